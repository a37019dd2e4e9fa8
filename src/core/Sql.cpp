#include "core/Sql.h"

#include "common/Conversoes.h"
#include "common/Datas.h"
#include "common/Mensagem.h"
#include "common/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/ui/Apresentador.h"

#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <cstdlib>
#include <map>
#include <stdexcept>

namespace {

// Log details keep the line break of the log viewer; messages use a plain one.
const QString FimLinhaLog = QStringLiteral("\r\n");
const QString FimLinha = QStringLiteral("\n");

enum class Papel { Rede, Local, Tmp, Captura, Outra };

Papel PapelDe(const Conexao& c) {
    if (!FormProceda) return Papel::Outra;
    if (&c == &FormProceda->ZelvarRede) return Papel::Rede;
    if (&c == &FormProceda->ZelvarLocal) return Papel::Local;
    if (&c == &FormProceda->Tmp) return Papel::Tmp;
    if (&c == &FormProceda->ZelvarCaptura) return Papel::Captura;
    return Papel::Outra;
}

TFormProceda& Proceda() {
    if (!FormProceda) throw std::logic_error("FormProceda ainda não foi criado");
    return *FormProceda;
}

Conexao& ConexaoOuRede(Conexao* c) { return c ? *c : Proceda().ZelvarRede; }

// A table name as a statement may carry it: "tabela" or "banco.tabela".
bool NomeTabelaValido(const QString& nome) {
    if (nome.isEmpty()) return false;
    const QStringList partes = nome.split(u'.');
    if (partes.size() > 2) return false;
    for (const QString& p : partes)
        if (!IdentificadorSqlValido(p)) return false;
    return true;
}

void Reestrutura(const QString& nome) {
    if (ReestruturaTabelaGancho) ReestruturaTabelaGancho(nome);
}

// The table the server complains about: joins and sub-queries make the
// statement's first table a poor guess, the message names the right one.
QString TabelaDoErro(const QString& mensagem, const QString& sql) {
    static const QRegularExpression re(QStringLiteral("[Tt]able '([^']+)'"));
    const auto m = re.match(mensagem);
    if (m.hasMatch()) {
        QString nome = m.captured(1);
        const qsizetype corte = std::max(nome.lastIndexOf(u'/'), nome.lastIndexOf(u'.'));
        if (corte >= 0) nome = nome.mid(corte + 1);
        nome = nome.toLower();
        if (IdentificadorSqlValido(nome)) return nome;
    }
    return TabelaDoSql(sql);
}

// Missing-table errors that the executor counts as done; an unknown database
// is a real failure.
bool ErroTabelaAusente(const ErroBanco& e) {
    return e.classe == ClasseErroBanco::TabelaAusente && e.numero != 1049;
}

void MandaReparo(Conexao& c, const QString& tabela) {
    if (!NomeTabelaValido(tabela)) return;
    const QString reparo = QStringLiteral("repair Table ") + tabela;
    switch (PapelDe(c)) {
    case Papel::Rede:
        ExecutaSql(reparo, &c, false);
        break;
    case Papel::Local:
        ExecutaSqlLocal(reparo, false, true);
        break;
    case Papel::Tmp:
        ExecutaSqlTmpLocal(reparo, false, true);
        break;
    default:
        break;
    }
}

// The registry's name of a table on the connection: shared tables by their
// name, per-machine and scratch tables with their prefix.  Empty: the
// connection's tables are not the registry's.
QString NomeRegistro(const Conexao& c, const QString& tabela, bool incluiRede) {
    switch (PapelDe(c)) {
    case Papel::Rede:
        return incluiRede ? tabela : QString();
    case Papel::Local:
        return QStringLiteral("loc\\") + tabela;
    case Papel::Tmp:
        return QStringLiteral("tmp\\") + tabela;
    default:
        return QString();
    }
}

bool RepeteConexaoPerdida(Consulta& q, Conexao& c, const QString& sql);

// What AbreSql does after a failed open.
bool TrataFalhaAbertura(Consulta& q, Conexao& c, const QString& sql, bool repete) {
    const ErroBanco erro = q.erro();
    const QString mensagem = erro.mensagem;
    const QString tabela = TabelaDoErro(mensagem, sql);
    const QString detalhe = sql + FimLinhaLog + mensagem;

    if (mensagem.toLower().contains(QLatin1String("type mismatch"))) {
        RegistraLog(QStringLiteral("estrutura errada"), detalhe);
        Mensagem(UsuarioLogado + QStringLiteral(" o arquivo [") + tabela + QStringLiteral("] ") +
                     QStringLiteral("está com estrututa incorreta verifique a mensagem original ") +
                     QStringLiteral("abaixo e veja com o suporte técnico como corrigir esse problema !!!") +
                     FimLinha + sql + FimLinha + mensagem,
                 QStringLiteral("Muito importante !!!"), QStringLiteral("ERRO"));
        return true;
    }

    switch (erro.classe) {
    case ClasseErroBanco::TabelaCorrompida: {
        MandaReparo(c, tabela);
        RegistraLog(QStringLiteral("Tentando reparar"), tabela + FimLinhaLog + mensagem);
        q.fecha();
        if (!q.abre()) {
            const ErroBanco outra = q.erro();
            if (outra.classe == ClasseErroBanco::TabelaCorrompida ||
                outra.mensagem.toLower().contains(QLatin1String("crashed"))) {
                RegistraLog(QStringLiteral("Arquivo crashed"), sql + FimLinhaLog + outra.mensagem);
                Mensagem(UsuarioLogado + QStringLiteral(" o arquivo [") + tabela + QStringLiteral("] ") +
                             QStringLiteral("está corrompido, tentei reparar mas não tive sucesso ") +
                             QStringLiteral("provavelmente será necessário restaurar backup desse arquivo ") +
                             QStringLiteral("não será possível continuar o sistema será encerrado !!!") +
                             FimLinha + sql + FimLinha + outra.mensagem,
                         QStringLiteral("Muito importante !!!"), QStringLiteral("ERRO"));
                EncerraProcesso(1);
                return false;
            }
        }
        return true;
    }
    case ClasseErroBanco::TabelaAusente: {
        const QString nome = NomeRegistro(c, tabela, false);
        if (!nome.isEmpty()) Reestrutura(nome);
        q.fecha();
        if (!q.abre()) RegistraLog(QStringLiteral("Arquivo ausente"), sql + FimLinhaLog + q.erro().mensagem);
        return true;
    }
    case ClasseErroBanco::ComandoVazio:
        RegistraLog(QStringLiteral("Sql erro"), detalhe);
        return true;
    case ClasseErroBanco::ColunaDesconhecida: {
        Mensagem(mensagem + FimLinha + sql, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 5);
        const QString nome = NomeRegistro(c, tabela, true);
        if (!nome.isEmpty()) Reestrutura(nome);
        q.fecha();
        if (!q.abre()) {
            RegistraLog(QStringLiteral("Sql erro"), sql + FimLinhaLog + q.erro().mensagem);
            return false;
        }
        return true;
    }
    case ClasseErroBanco::ConexaoPerdida:
        if (!repete) return false;
        return RepeteConexaoPerdida(q, c, sql);
    default:
        // A wrong statement stays wrong: retrying it would only hang the
        // workstation.
        RegistraLog(QStringLiteral("Sql erro"), detalhe);
        return false;
    }
}

bool RepeteConexaoPerdida(Consulta& q, Conexao& c, const QString& sql) {
    const QString primeiraMensagem = q.erro().mensagem;
    ReconectaBanco(c);
    int falhas = 1;
    for (;;) {
        EsperaMilissegundos(500);
        ReconectaBanco(c);
        q.fecha();
        if (q.abre()) return true;
        // Back on a server that now refuses the statement for another
        // reason: that is not a connection matter any more.
        if (!q.erro().repetivel()) return TrataFalhaAbertura(q, c, sql, false);
        ++falhas;
        if (falhas > 5) {
            falhas = 1;
            RegistraLog(QStringLiteral("lost connection"), sql + FimLinhaLog + primeiraMensagem);
            const QString resposta =
                Mensagem(UsuarioLogado + QStringLiteral(" instabilidade na conexão ") +
                             QStringLiteral("com o serviço do MySql se continuar informe ao Técnico de TI") +
                             FimLinha + sql + FimLinha + q.erro().mensagem + FimLinha +
                             QStringLiteral(" devo tentar outra vez ? ") +
                             QStringLiteral("se a resposta for não o sistema será encerrado !!!"),
                         QStringLiteral("Muito importante !!!"), QStringLiteral("?"), 0, 0, 5);
            if (resposta != QLatin1String("SIM")) {
                RegistraLog(QStringLiteral("Desconexão forçada"),
                            QStringLiteral("usuário optou em desconectar por instabilidade na conexão da rede !!!"));
                EncerraProcesso(0);
                return false;
            }
        }
    }
}

// Tries once: a live link is closed and reopened, a link that an earlier
// failed attempt left closed is opened again.
bool TentaReconectar(Conexao& c) { return c.conectado() ? c.reconecta() : c.conecta(); }

QString OperacaoPorPapel(const Conexao& c, const QString& rede, const QString& tmp, const QString& outra) {
    switch (PapelDe(c)) {
    case Papel::Rede:
        return rede;
    case Papel::Tmp:
        return tmp;
    default:
        return outra;
    }
}

// Runs a statement without journal; logs and shows as asked.
bool ExecutaSemDiario(Conexao& c, const QString& sql, bool mostra, bool registra, const QString& operacao) {
    if (!c.conectado()) c.conecta();
    if (c.executa(sql)) return true;
    const ErroBanco erro = c.erro();
    if (registra) RegistraLog(operacao, OcultaSenhas(sql) + FimLinhaLog + erro.mensagem);
    if (mostra) Mensagem(erro.mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"));
    return false;
}

// The first column of the first row, or nothing when the query fails.
bool PrimeiroValor(Conexao& c, const QString& sql, QString& valor, ErroBanco* erro = nullptr) {
    valor.clear();
    if (!c.conectado()) c.conecta();
    Consulta q(&c);
    q.setSql(sql);
    if (!q.abre()) {
        if (erro) *erro = q.erro();
        return false;
    }
    if (!q.vazio() && q.quantidadeCampos() > 0) valor = q.campo(0).comoTexto();
    return true;
}

// The result field a requested column text names: "t.col" gives "col",
// "expr as nome" gives "nome".
QString NomeDoResultado(const QString& coluna) {
    QString nome = coluna.trimmed();
    static const QRegularExpression apelido(QStringLiteral("\\s+as\\s+"), QRegularExpression::CaseInsensitiveOption);
    const auto partes = nome.split(apelido);
    if (partes.size() > 1) nome = partes.last().trimmed();
    const qsizetype ponto = nome.lastIndexOf(u'.');
    if (ponto >= 0 && !nome.contains(u'(')) nome = nome.mid(ponto + 1);
    return nome;
}

QString BuscaEm(std::array<QString, 16>& resultado, const QString& tabela0, Conexao* conexao,
                const QString& chaves, const QString& valores, const QString& colunas,
                const QString& condicao0) {
    Conexao& c = ConexaoOuRede(conexao);
    QString condicao = condicao0.trimmed();
    if (!condicao.isEmpty())
        condicao = (chaves.trimmed().isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + condicao;
    for (QString& s : resultado) s.clear();
    const QString tabela = tabela0.toLower();

    QStringList nomes = colunas.split(u',');
    while (nomes.size() > 11) nomes.removeLast();

    const QString sel = QStringLiteral("select ") + colunas + QStringLiteral(" from ") + tabela;
    const QString fim = QStringLiteral(" ") + condicao + QStringLiteral(" limit 0,1");
    QString sql;
    if (chaves.trimmed().isEmpty()) {
        sql = sel + fim;
    } else if (chaves.contains(u';')) {
        // Two keys; a value left empty matches an empty or null column.
        const qsizetype pc = chaves.indexOf(u';'), pv = valores.indexOf(u';');
        const QString k1 = chaves.left(pc).trimmed(), k2 = chaves.mid(pc + 1, 40).trimmed();
        const QString v1 = pv >= 0 ? valores.left(pv) : valores;
        const QString v2 = pv >= 0 ? valores.mid(pv + 1, 100) : QString();
        auto vazioOuNulo = [](const QString& k) {
            return QStringLiteral(" and (") + k + QStringLiteral("=") + Aspas(QString()) + QStringLiteral(" or ") + k +
                   QStringLiteral(" is null) ");
        };
        if (!v1.isEmpty() && !v2.isEmpty())
            sql = sel + QStringLiteral(" where ") + k1 + QStringLiteral("=") + Aspas(v1) + QStringLiteral(" and ") + k2 +
                  QStringLiteral("=") + Aspas(v2) + fim;
        else if (!v1.isEmpty())
            sql = sel + QStringLiteral(" where ") + k1 + QStringLiteral("=") + Aspas(v1) + vazioOuNulo(k2) + fim;
        else if (!v2.isEmpty())
            sql = sel + QStringLiteral(" where ") + k2 + QStringLiteral("=") + Aspas(v2) + vazioOuNulo(k1) + fim;
        // neither: no statement, the open fails as empty
    } else if (valores.contains(u'%')) {
        sql = sel + QStringLiteral(" where ") + chaves.trimmed() + QStringLiteral(" like ") + Aspas(valores) + fim;
    } else {
        sql = sel + QStringLiteral(" where ") + chaves.trimmed() + QStringLiteral("=") + Aspas(valores) + fim;
    }

    Consulta q(&c);
    QString primeiro;
    if (AbreSql(q, c, sql, true) && q.ativo() && !q.vazio()) {
        if (q.quantidadeCampos() > 0) primeiro = q.campo(0).comoTexto().trimmed();
        if (!colunas.trimmed().isEmpty()) {
            for (int i = 0; i < nomes.size(); ++i) {
                Campo campo = q.campoSeExiste(NomeDoResultado(nomes[i]));
                if (!campo.valido() && i < q.quantidadeCampos()) campo = q.campo(i);
                if (campo.valido()) resultado[i + 1] = campo.comoTexto().trimmed();
            }
        }
    }
    return primeiro;
}

// The SQL literal of a field's current value, by its kind.
QString LiteralDoCampo(const Campo& campo, TipoCampo tipo) {
    switch (tipo) {
    case TipoCampo::Inteiro:
        return Aspas(campo.isNull() ? QStringLiteral("0") : QString::number(campo.comoInteiro()));
    case TipoCampo::Real:
        return Aspas(FloatSql(TextoParaFloat(campo.comoTexto())));
    case TipoCampo::Data:
        return DataSql(campo.comoTexto());
    case TipoCampo::Hora:
        return HoraSql(campo.comoTexto());
    case TipoCampo::DataHora:
        return DataHoraSql(campo.comoTexto());
    case TipoCampo::Blob: {
        const QByteArray b = campo.comoBytes();
        return b.isEmpty() ? QStringLiteral("''") : QStringLiteral("0x") + QString::fromLatin1(b.toHex());
    }
    default:
        return Aspas(campo.comoTexto());
    }
}

bool ColunaDeSenha(const QString& nome) {
    const QString n = nome.toLower();
    return n.contains(QLatin1String("senha")) || n.contains(QLatin1String("password"));
}

// Origin marks of dataset fields (DefineEventoCampo), by dataset and name.
std::map<const Consulta*, QHash<QString, QString>>& MarcasOrigem() {
    static std::map<const Consulta*, QHash<QString, QString>> marcas;
    return marcas;
}

} // namespace

// ---- hooks ---------------------------------------------------------------------------

void EncerraProcesso(int codigo) {
    if (EncerraProcessoGancho) {
        EncerraProcessoGancho(codigo);
        return;
    }
    std::exit(codigo);
}

void EsperaMilissegundos(int milissegundos) {
    if (EsperaGancho) {
        EsperaGancho(milissegundos);
        return;
    }
    QThread::msleep(static_cast<unsigned long>(milissegundos));
}

// ---- opening ----------------------------------------------------------------------------

bool AbreSql(Consulta& consulta, Conexao& conexao, const QString& sql, bool repete) {
    consulta.fecha();
    consulta.setConexao(&conexao);
    // A connection that cannot be made at all is the caller's matter (the
    // start-up decides what to do without a server).
    if (!conexao.conectado() && !conexao.conecta()) return false;
    consulta.setSql(sql);
    if (consulta.abre()) return true;
    return TrataFalhaAbertura(consulta, conexao, sql, repete);
}

bool ReconectaBanco(Conexao& conexao) {
    if (TentaReconectar(conexao)) return true;
    int tentativa = 1;
    while (tentativa < 5) {
        ++tentativa;
        if (TentaReconectar(conexao)) return true;
        if (tentativa == 5) {
            const QString resposta =
                Mensagem(UsuarioLogado + QStringLiteral(", não foi possível conectar ao ") +
                             QStringLiteral("MySql com o retorno:") + FimLinha + conexao.erro().mensagem + FimLinha +
                             QStringLiteral("Atenção !!! Devo continuar tentando ?"),
                         QStringLiteral("Reconecta importante !!!"), QStringLiteral("?"), 0, 0, 5);
            if (resposta != QLatin1String("SIM")) {
                EncerraProcesso(0);
                return false;
            }
            tentativa = 1;
        }
    }
    return false;
}

bool AbreSqlRepetindo(Consulta& consulta, Conexao& conexao, const QString& sql, bool mostra) {
    consulta.fecha();
    consulta.setConexao(&conexao);
    consulta.setSql(sql);
    if (consulta.abre()) return true;

    const QString tabela = TabelaDoErro(consulta.erro().mensagem, sql);
    if (tabela.contains(QLatin1String("tmp"))) return false;

    auto semSaida = [](const ErroBanco& e) {
        // Errors that neither a repair nor a rebuild nor a new link can mend.
        return e.classe == ClasseErroBanco::Sintaxe || e.classe == ClasseErroBanco::ChaveDuplicada ||
               e.classe == ClasseErroBanco::ComandoVazio || e.classe == ClasseErroBanco::Outro;
    };
    auto avisoFinal = [&](const ErroBanco& e) {
        if (mostra && !e.mensagem.toLower().contains(QLatin1String("is empty")))
            Mensagem(UsuarioLogado + QStringLiteral(" ") + sql + FimLinha + e.mensagem +
                         QStringLiteral(", por favor Verifique."),
                     QStringLiteral("Arquivo Incorreto !!!"), QStringLiteral("OK"));
    };
    if (semSaida(consulta.erro())) {
        avisoFinal(consulta.erro());
        return false;
    }

    int falhas = 0;
    bool resultado = false;
    while (falhas < 5) {
        if (!consulta.abre()) {
            const ErroBanco erro = consulta.erro();
            consulta.fecha();
            EsperaMilissegundos(2000);
            ++falhas;
            if (falhas == 1) MandaReparo(conexao, tabela);
            if (falhas == 2 || falhas == 3) {
                Mensagem(UsuarioLogado + QStringLiteral(" ") + sql + FimLinha + erro.mensagem +
                             QStringLiteral(", por favor Verifique."),
                         QStringLiteral("Atenção !!!"), QStringLiteral("OK"));
                // Its callers read the activity log: a missing log table is
                // created; any other missing table or column goes to the
                // registry.
                if (erro.classe == ClasseErroBanco::TabelaAusente ||
                    erro.classe == ClasseErroBanco::ColunaDesconhecida) {
                    if (tabela.startsWith(QLatin1String("lg")) && PapelDe(conexao) == Papel::Rede)
                        GaranteTabelaLog(conexao, tabela);
                    else if (const QString nome = NomeRegistro(conexao, tabela, true); !nome.isEmpty())
                        Reestrutura(nome);
                }
            }
            if (falhas == 5) avisoFinal(erro);
            consulta.fecha();
            ExecutaSqlSemReplicacao(QStringLiteral("flush hosts"), &conexao, false, true);
        }
        consulta.fecha();
        consulta.setSql(sql);
        if (consulta.abre()) {
            resultado = true;
            break;
        }
        ++falhas;
        resultado = false;
        if (semSaida(consulta.erro())) {
            avisoFinal(consulta.erro());
            break;
        }
    }
    return resultado;
}

bool AbreConsulta(Consulta& consulta, Conexao& conexao, const QString& sql, bool mostra) {
    consulta.fecha();
    consulta.setConexao(&conexao);
    consulta.setSql(sql);
    if (consulta.abre()) return true;
    if (mostra) {
        const QString mensagem = consulta.erro().mensagem;
        if (!mensagem.toLower().contains(QLatin1String("is empty")))
            Mensagem(UsuarioLogado + QStringLiteral(" ") + sql + FimLinha + mensagem +
                         QStringLiteral(", por favor Verifique."),
                     QStringLiteral("Arquivo Incorreto !!!"), QStringLiteral("OK"));
        RegistraLog(QStringLiteral("system open 3"), sql + FimLinhaLog + mensagem);
    }
    return false;
}

// ---- executing -----------------------------------------------------------------------------

bool ExecutaSql(const QString& sql0, Conexao* conexao, bool mostra, bool registraTudo, bool rastro,
                Consulta* atualizar, const QString& campoLocaliza, const QString& valorLocaliza) {
    Conexao& c = ConexaoOuRede(conexao);
    QString sql = sql0;
    // Only a statement that is a drop: the words inside a quoted value (a
    // customer's note, say) must not rewrite an insert into a drop.
    if (sql.trimmed().startsWith(QLatin1String("drop table")) && !sql.contains(QLatin1String("exists"))) {
        const QString texto = sql.trimmed();
        sql = QStringLiteral("drop table if exists ") + texto.mid(10, 200);
    }

    const QString operacao = OperacaoPorPapel(c, QStringLiteral("Executa Sql Rede"), QStringLiteral("Executa Sql Tmp"),
                                              QStringLiteral("Executa Sql Temporary"));
    bool sucesso = false;
    bool tabelaAusente = false;
    try {
        if (!c.conectado()) c.conecta();
        sucesso = c.executa(sql);
        if (!sucesso) {
            const ErroBanco erro = c.erro();
            if (ErroTabelaAusente(erro)) {
                RegistraLog(QStringLiteral("Executa update"), OcultaSenhas(sql) + FimLinhaLog + erro.mensagem);
                sucesso = true;
                tabelaAusente = true;
            } else {
                RegistraLog(operacao, OcultaSenhas(sql) + FimLinhaLog + erro.mensagem);
                if (mostra) Mensagem(erro.mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 10);
            }
        }
    } catch (const AbortoSilencioso&) {
        throw;
    } catch (const std::exception&) {
        if (registraTudo) RegistraLog(operacao, OcultaSenhas(sql));
        sucesso = false;
    }

    if (rastro) RegistraLog(QStringLiteral("Executa Sql rastro"), OcultaSenhas(sql));

    // A statement that touched no table has nothing for the peer to replay.
    if (sucesso && !tabelaAusente && ReplicacaoAtiva == QLatin1String("1")) {
        const QString tabela = TabelaDoSql(sql).trimmed().toLower();
        const QString baixo = sql.toLower();
        if (!baixo.contains(QLatin1String(" tmp")) && !baixo.contains(QLatin1String("temporary")))
            RegistraSincronia(QStringLiteral("sql"), tabela, QString(), sql, QString());
    }

    if (atualizar) {
        atualizar->atualiza();
        if (!campoLocaliza.isEmpty()) atualizar->localiza(campoLocaliza, valorLocaliza, LocalizaSemCaixa);
    }
    return sucesso;
}

bool ExecutaSqlSemReplicacao(const QString& sql, Conexao* conexao, bool mostra, bool registra) {
    Conexao& c = ConexaoOuRede(conexao);
    return ExecutaSemDiario(c, sql, mostra, registra,
                            OperacaoPorPapel(c, QStringLiteral("Sql sem repl Rede"), QStringLiteral("Sql sem repl  Tmp"),
                                             QStringLiteral("Sql sem repl Temporary")));
}

bool ExecutaSqlLocal(const QString& sql, bool mostra, bool registra) {
    return ExecutaSemDiario(Proceda().ZelvarLocal, sql, mostra, registra, QStringLiteral("Executa Sql Local"));
}

bool ExecutaSqlTmpLocal(const QString& sql, bool mostra, bool registra) {
    return ExecutaSemDiario(Proceda().Tmp, sql, mostra, registra, QStringLiteral("Executa Sql Tmp Local "));
}

bool ExecutaSqlCaptura(const QString& sql) {
    return ExecutaSemDiario(Proceda().ZelvarCaptura, sql, false, !sql.contains(QLatin1String("drop")),
                            QStringLiteral("Executa Sql Captura"));
}

// ---- single values -------------------------------------------------------------------------

QString ValorSql(const QString& sql, Conexao* conexao) {
    QString valor;
    PrimeiroValor(ConexaoOuRede(conexao), sql, valor);
    return valor;
}

QString ValorSqlNumerico(const QString& sql, Conexao* conexao) {
    QString valor;
    ErroBanco erro;
    if (!PrimeiroValor(ConexaoOuRede(conexao), sql, valor, &erro)) {
        Mensagem(erro.mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"));
        return QStringLiteral("0");
    }
    return valor;
}

QString UltimoIdInserido(Conexao& conexao) {
    QString valor;
    ErroBanco erro;
    if (!PrimeiroValor(conexao, QStringLiteral("select LAST_INSERT_ID()"), valor, &erro)) {
        Mensagem(erro.mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"));
        return QString();
    }
    return valor;
}

QString DataHoraServidor(Conexao* conexao, const QString& tipo, const QString& complemento) {
    Conexao& c = ConexaoOuRede(conexao);
    if (!c.conectado() && !c.conecta()) return QString();
    const QString t = tipo.toLower();
    QString sql;
    if (t == QLatin1String("datahora") || t == QLatin1String("data") || t == QLatin1String("hora"))
        sql = QStringLiteral("select localtimestamp");
    else if (t == QLatin1String("versao"))
        sql = QStringLiteral("select version()");
    else if (t == QLatin1String("contagem"))
        sql = QStringLiteral("select count(recno) ") + complemento;
    else
        return QString();
    QString valor;
    PrimeiroValor(c, sql, valor);
    return valor;
}

QString DataServidor() {
    const QString texto = DataHoraServidor(&Proceda().ZelvarRede, QStringLiteral("datahora"));
    QDateTime momento = QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (!momento.isValid()) momento = TextoParaDataHora(texto);
    if (momento.isValid() && momento.date() > QDate(1900, 1, 1)) {
        DataHoje = momento.date();
        DataAtual = momento.toString(QStringLiteral("dd/MM/yyyy"));
        DataHoraHoje = momento;
        DataHoraAtual = momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        HoraAtual = momento.toString(QStringLiteral("hh:mm"));
    }
    return DataAtual.section(u' ', 0, 0);
}

// ---- look-ups and openers --------------------------------------------------------------------

QString BuscaValor(const QString& tabela, Conexao* conexao, const QString& chaves, const QString& valores,
                   const QString& colunas, const QString& condicao) {
    return BuscaEm(ValoresBusca, tabela, conexao, chaves, valores, colunas, condicao);
}

QString BuscaValorAux(const QString& tabela, Conexao* conexao, const QString& chaves, const QString& valores,
                      const QString& colunas, const QString& condicao) {
    return BuscaEm(ValoresBuscaAux, tabela, conexao, chaves, valores, colunas, condicao);
}

bool AbreTabela(Consulta& consulta, Conexao& conexao, const QString& tabela0, const QString& colunas,
                const QString& chaves, const QString& valores, const QString& condicao0, const QString& ordem0) {
    // "a", "a;b" or "a;b|c", the values written alike.
    auto divide = [](const QString& texto) {
        QStringList partes;
        const qsizetype pv = texto.indexOf(u';');
        if (pv < 0) {
            partes << texto;
            return partes;
        }
        partes << texto.left(pv);
        const QString resto = texto.mid(pv + 1);
        const qsizetype pb = resto.indexOf(u'|');
        if (pb < 0) {
            partes << resto.trimmed();
        } else {
            partes << resto.left(pb).trimmed() << resto.mid(pb + 1).trimmed();
        }
        return partes;
    };
    if (chaves.trimmed().isEmpty())
        return AbreTabela(consulta, conexao, tabela0, colunas, QStringList(), QStringList(), condicao0, ordem0);
    return AbreTabela(consulta, conexao, tabela0, colunas, divide(chaves), divide(valores), condicao0, ordem0);
}

bool AbreTabela(Consulta& consulta, Conexao& conexao, const QString& tabela0, const QString& colunas,
                const QStringList& chaves, const QStringList& valores, const QString& condicao0,
                const QString& ordem0) {
    QString ordem = ordem0;
    if (!ordem.trimmed().isEmpty() && !ordem.contains(QLatin1String("order"))) ordem = QStringLiteral("order by ") + ordem;
    const QString tabela = tabela0.toLower();

    QString chave;
    {
        QStringList termos;
        for (int i = 0; i < chaves.size(); ++i)
            termos << chaves[i].trimmed() + QStringLiteral("=") + Aspas(i < valores.size() ? valores[i] : QString());
        chave = termos.join(QStringLiteral(" and "));
    }
    QString condicao = condicao0;
    if (!condicao.trimmed().isEmpty() && !condicao.toLower().contains(QLatin1String("where")))
        condicao = QStringLiteral(" where ") + condicao;

    const QString sel = QStringLiteral("select ") + colunas + QStringLiteral(" from ") + tabela;
    QString sql;
    if (chave.isEmpty())
        sql = sel + QStringLiteral(" ") + condicao + QStringLiteral(" ") + ordem;
    else if (!condicao.trimmed().isEmpty())
        sql = sel + QStringLiteral(" ") + condicao + QStringLiteral(" and ") + chave + QStringLiteral(" ") + ordem;
    else
        sql = sel + QStringLiteral(" where ") + chave + QStringLiteral(" ") + ordem;

    AbreSql(consulta, conexao, sql, true);
    return consulta.ativo() && !consulta.vazio();
}

bool LocalizaRegistro(Consulta& consulta, const QString& tabela, const QString& chave, const QString& valor) {
    QString condicao;
    if (chave.contains(u';')) {
        const qsizetype pc = chave.indexOf(u';'), pv = valor.indexOf(u';');
        const QString v1 = pv >= 0 ? valor.left(pv) : valor;
        const QString v2 = pv >= 0 ? valor.mid(pv + 1).trimmed() : QString();
        condicao = chave.left(pc) + QStringLiteral("=") + Aspas(v1) + QStringLiteral(" and ") +
                   chave.mid(pc + 1).trimmed() + QStringLiteral("=") + Aspas(v2);
    } else {
        condicao = chave + QStringLiteral("=") + Aspas(valor);
    }
    consulta.fecha();
    consulta.setSql(QStringLiteral("select * from ") + tabela.toLower() + QStringLiteral(" where ") + condicao);
    if (consulta.conexao() && !consulta.conexao()->conectado()) consulta.conexao()->conecta();
    if (!consulta.abre()) {
        RegistraLog(QStringLiteral("localizar unico"), consulta.sql() + FimLinhaLog + consulta.erro().mensagem);
        return false;
    }
    return !consulta.vazio();
}

QString TabelaDoSql(const QString& sql) {
    const QString baixo = sql.toLower();
    QString resto;
    for (const QLatin1String palavra : {QLatin1String("from "), QLatin1String("into "), QLatin1String("update ")}) {
        const qsizetype p = baixo.indexOf(palavra);
        if (p >= 0) {
            resto = baixo.mid(p + palavra.size(), 1000).trimmed();
            break;
        }
    }
    if (resto.isEmpty()) return QString();
    const qsizetype branco = resto.indexOf(u' ');
    if (branco >= 0) resto = resto.left(branco);
    resto = SoCaracteresPermitidos(resto);
    // A column list glued to the name ("vendadet(a,b)") or a line break
    // after it leaves blanks: the name is the first word.
    const qsizetype outro = resto.indexOf(u' ');
    if (outro >= 0) resto = resto.left(outro);
    return resto;
}

// ---- record writes -----------------------------------------------------------------------------

QString InsereRegistro(Consulta& dados, const QString& tabela0) {
    const QString tabela = tabela0.isEmpty() ? dados.nome().toLower() : tabela0;
    if (!NomeTabelaValido(tabela) || !dados.ativo()) return QStringLiteral("0");
    // Browsing an empty dataset there is no record to insert.
    if (dados.estado() == EstadoConsulta::Navegacao && dados.vazio()) return QStringLiteral("0");
    QStringList nomes, valores;
    const auto& defs = dados.definicoes();
    for (int i = 0; i < int(defs.size()); ++i) {
        const DefinicaoCampo& d = defs[i];
        if (d.calculado || d.nome.compare(QLatin1String("recno"), Qt::CaseInsensitive) == 0) continue;
        if (d.colunaOrigem.isEmpty() || !IdentificadorSqlValido(d.nome)) continue;  // expressions
        nomes << d.nome;
        valores << LiteralDoCampo(dados.campo(i), d.tipo);
    }
    if (nomes.isEmpty()) return QStringLiteral("0");
    Conexao& c = ConexaoOuRede(dados.conexao());
    const QString sql = QStringLiteral("insert into ") + tabela + QStringLiteral(" (") + nomes.join(u',') +
                        QStringLiteral(") VALUES (") + valores.join(u',') + QStringLiteral(")");
    if (!ExecutaSql(sql, &c, true)) return QStringLiteral("0");
    return UltimoIdInserido(c);
}

bool GravaAlteracoes(Consulta& dados, const QString& tabela0, const QString& recno) {
    const QString tabela = tabela0.toLower();
    TFormProceda& proceda = Proceda();
    proceda.MemoApoio.clear();
    if (!NomeTabelaValido(tabela)) return false;
    Conexao& c = ConexaoOuRede(dados.conexao());
    Consulta gravado(&c);
    if (!AbreSql(gravado, c, QStringLiteral("select * from ") + tabela + QStringLiteral(" where recno=") + Aspas(recno),
                 true) ||
        !gravado.ativo() || gravado.vazio())
        return false;

    QStringList alteracoes;
    const auto& defs = gravado.definicoes();
    for (int i = 0; i < int(defs.size()); ++i) {
        const DefinicaoCampo& d = defs[i];
        if (!IdentificadorSqlValido(d.nome)) continue;
        const Campo novo = dados.campoSeExiste(d.nome);
        if (!novo.valido()) continue;
        const QString antes = gravado.campo(i).comoTexto();
        const QString depois = novo.comoTexto();
        const bool mudou = d.tipo == TipoCampo::Blob ? gravado.campo(i).comoBytes() != novo.comoBytes() : antes != depois;
        if (!mudou) continue;
        QString literal;
        switch (d.tipo) {
        case TipoCampo::Data:
            literal = DataSql(depois);
            break;
        case TipoCampo::DataHora:
            literal = DataHoraSql(depois);
            break;
        case TipoCampo::Real:
        case TipoCampo::Inteiro:
            literal = LiteralDoCampo(novo, d.tipo);
            break;
        case TipoCampo::Blob:
            literal = LiteralDoCampo(novo, d.tipo);
            break;
        default:
            literal = Aspas(depois);
            break;
        }
        alteracoes << d.nome + QStringLiteral("=") + literal;
        // Passwords never reach the activity log.
        const bool oculta = ColunaDeSenha(d.nome);
        proceda.MemoApoio << QStringLiteral("Campo [") + d.nome + QStringLiteral("] (") +
                                 (oculta ? QStringLiteral("***") : antes) + QStringLiteral(") ==> ") +
                                 QStringLiteral(" (") + (oculta ? QStringLiteral("***") : depois) + QStringLiteral(")");
    }
    if (alteracoes.isEmpty()) return true;

    proceda.MemoApoio << QStringLiteral("Alteração ") + PrimeiraMaiuscula(tabela) + QStringLiteral(" (Registro=") + recno +
                             QStringLiteral(")");
    RegistraLog(QStringLiteral("Alteração Arquivo"), proceda.MemoApoio.join(FimLinhaLog));
    return ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set ") + alteracoes.join(u',') +
                          QStringLiteral(" where recno=") + Aspas(recno),
                      &c, false, true);
}

// ---- tests -------------------------------------------------------------------------------------

bool TabelaExiste(Conexao& conexao, const QString& sql) {
    if (!conexao.conectado()) conexao.conecta();
    Consulta q(&conexao);
    q.setSql(sql);
    if (q.abre()) return true;
    return !ErroTabelaAusente(q.erro());
}

bool ExisteCampo(Conexao& conexao, const QString& tabela, const QString& campo) {
    const QString banco = conexao.banco().isEmpty() ? QStringLiteral("database()") : Aspas(conexao.banco());
    Consulta q(&conexao);
    AbreSql(q, conexao,
            QStringLiteral("select * from INFORMATION_SCHEMA.COLUMNS WHERE  table_schema=") + banco +
                QStringLiteral(" and table_name=") + Aspas(tabela.toLower()) + QStringLiteral(" and column_name=") +
                Aspas(campo),
            true);
    return q.ativo() && !q.vazio();
}

bool TemCampo(const Consulta& dados, const QString& nome) { return dados.temCampo(nome); }

bool TabelaVazia(const QString& tabela0, const QString& coluna, const QString& condicao, Conexao* conexao) {
    Conexao& c = ConexaoOuRede(conexao);
    const QString tabela = tabela0.toLower();
    const QString col = coluna.isEmpty() ? QStringLiteral("recno") : coluna;
    Consulta q(&c);
    AbreSql(q, c,
            QStringLiteral("select ") + col + QStringLiteral(" from ") + tabela + QStringLiteral(" ") + condicao +
                QStringLiteral(" limit 0,1"),
            true);
    if (!q.ativo())
        AbreSql(q, c, QStringLiteral("select * from ") + tabela + QStringLiteral(" ") + condicao + QStringLiteral(" limit 0,1"),
                true);
    if (!q.ativo()) return false;
    return q.vazio();
}

bool TabelaLocalVazia(const QString& tabela, const QString& tipo, const QString& coluna) {
    TFormProceda& p = Proceda();
    const QString t = tipo.toLower();
    Conexao& c = t == QLatin1String("tmp") ? p.Tmp : t == QLatin1String("captura") ? p.ZelvarCaptura : p.ZelvarLocal;
    Consulta q(&c);
    AbreSql(q, c,
            QStringLiteral("select ") + (coluna.isEmpty() ? QStringLiteral("recno") : coluna) + QStringLiteral(" from ") +
                tabela.toLower() + QStringLiteral(" limit 0,1"),
            false);
    return q.ativo() && q.vazio();
}

qint64 UltimoRecno(Consulta* dados, const QString& tabela, const QString& coluna, Conexao* conexao) {
    if (!tabela.isEmpty()) {
        Conexao& c = ConexaoOuRede(conexao);
        Consulta q(&c);
        AbreSql(q, c,
                QStringLiteral("select ") + (coluna.isEmpty() ? QStringLiteral("recno") : coluna) +
                    QStringLiteral(" from ") + tabela.toLower() + QStringLiteral(" order by recno desc limit 0,1"),
                true);
        if (!q.ativo() || q.vazio() || q.quantidadeCampos() == 0) return 0;
        Campo recno = q.campoSeExiste(QStringLiteral("recno"));
        return (recno.valido() ? recno : q.campo(0)).comoInteiro();
    }
    if (!dados) return 0;
    if (dados->ativo()) {
        const qint64 total = dados->totalRegistros();
        dados->primeiro();
        return total;
    }
    Conexao& c = ConexaoOuRede(dados->conexao());
    if (!AbreSql(*dados, c, dados->sql(), true) || !dados->ativo()) return 0;
    const qint64 total = dados->totalRegistros();
    dados->fecha();
    return total;
}

void LimpaTabelaTmp(const QString& tabela0, const QString& tipo) {
    const QString tabela = tabela0.toLower();
    TFormProceda& p = Proceda();
    if (!NomeTabelaValido(tabela)) return;
    if (tipo.toLower() == QLatin1String("tmp")) {
        if (TabelaExiste(p.Tmp, QStringLiteral("select * from ") + tabela))
            ExecutaSqlTmpLocal(QStringLiteral("delete from ") + tabela, false, true);
        else
            Reestrutura(QStringLiteral("tmp\\") + tabela);
    } else {
        if (TabelaExiste(p.ZelvarLocal, QStringLiteral("select * from ") + tabela))
            ExecutaSqlLocal(QStringLiteral("delete from ") + tabela, false, true);
        else
            Reestrutura(QStringLiteral("loc\\") + tabela);
    }
}

// ---- fields --------------------------------------------------------------------------------------

void DefineEventoCampo(const Campo& campo, const QString& modo, Consulta::AoDefinirTexto tratador) {
    if (!campo.valido()) return;
    const QString m = modo.trimmed().toUpper();
    if (m != QLatin1String("S") && !m.isEmpty() && m != QLatin1String("N")) return;
    Consulta& dados = campo.consulta();
    auto& marcas = MarcasOrigem()[&dados];
    const QString nome = campo.nome().toLower();
    if (m == QLatin1String("N"))
        marcas.insert(nome, QStringLiteral("R"));
    else
        marcas.remove(nome);
    dados.setAoDefinirTexto(campo.nome(), std::move(tratador));
}

QString OrigemCampo(const Campo& campo) {
    if (!campo.valido()) return QString();
    const auto& marcas = MarcasOrigem();
    const auto it = marcas.find(&campo.consulta());
    if (it == marcas.end()) return QString();
    return it->second.value(campo.nome().toLower());
}

// ---- text ------------------------------------------------------------------------------------------

QString TrocaAspasDuplas(const QString& texto) {
    QString r = texto;
    r.replace(u'"', u'\'');
    return r;
}

bool ComandoComSenha(const QString& sql) {
    const QString baixo = sql.toLower();
    return baixo.contains(QLatin1String("password")) || baixo.contains(QLatin1String("identified"));
}

QString OcultaSenhas(const QString& sql) {
    if (!ComandoComSenha(sql)) return sql;
    // Every quoted value (escapes included) becomes '***'.
    static const QRegularExpression literal(QStringLiteral(R"('(?:[^'\\]|\\.|'')*')"));
    QString r = sql;
    r.replace(literal, QStringLiteral("'***'"));
    return r;
}
