#include "core/Sql.h"

#include "core/ConexaoBanco.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/DiarioSemSenhas.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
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
    // A repair that fails is logged by the executor; the statement that
    // found the table crashed runs again next and reports if it still is.
    switch (PapelDe(c)) {
    case Papel::Rede:
        (void)ExecutaSql(reparo, &c, false);
        break;
    case Papel::Local:
        (void)ExecutaSqlLocal(reparo, false, true);
        break;
    case Papel::Tmp:
        (void)ExecutaSqlTmpLocal(reparo, false, true);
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
    // What the log and the user see: a secret of the statement, or its echo
    // in the server's message, stays out.
    const QString sqlVisivel = OcultaSenhas(sql);
    const QString mensagemVisivel = OcultaSenhasMensagem(mensagem, sql);
    const QString detalhe = sqlVisivel + FimLinhaLog + mensagemVisivel;

    if (mensagem.toLower().contains(QLatin1String("type mismatch"))) {
        RegistraLog(QStringLiteral("estrutura errada"), detalhe);
        Mensagem(UsuarioLogado + QStringLiteral(" o arquivo [") + tabela + QStringLiteral("] ") +
                     QStringLiteral("está com estrututa incorreta verifique a mensagem original ") +
                     QStringLiteral("abaixo e veja com o suporte técnico como corrigir esse problema !!!") +
                     FimLinha + sqlVisivel + FimLinha + mensagemVisivel,
                 QStringLiteral("Muito importante !!!"), QStringLiteral("ERRO"));
        return true;
    }

    switch (erro.classe) {
    case ClasseErroBanco::TabelaCorrompida: {
        MandaReparo(c, tabela);
        RegistraLog(QStringLiteral("Tentando reparar"), tabela + FimLinhaLog + mensagemVisivel);
        q.fecha();
        if (!q.abre()) {
            const ErroBanco outra = q.erro();
            if (outra.classe == ClasseErroBanco::TabelaCorrompida ||
                outra.mensagem.toLower().contains(QLatin1String("crashed"))) {
                const QString outraVisivel = OcultaSenhasMensagem(outra.mensagem, sql);
                RegistraLog(QStringLiteral("Arquivo crashed"), sqlVisivel + FimLinhaLog + outraVisivel);
                Mensagem(UsuarioLogado + QStringLiteral(" o arquivo [") + tabela + QStringLiteral("] ") +
                             QStringLiteral("está corrompido, tentei reparar mas não tive sucesso ") +
                             QStringLiteral("provavelmente será necessário restaurar backup desse arquivo ") +
                             QStringLiteral("não será possível continuar o sistema será encerrado !!!") +
                             FimLinha + sqlVisivel + FimLinha + outraVisivel,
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
        if (!q.abre())
            RegistraLog(QStringLiteral("Arquivo ausente"),
                        sqlVisivel + FimLinhaLog + OcultaSenhasMensagem(q.erro().mensagem, sql));
        return true;
    }
    case ClasseErroBanco::ComandoVazio:
        RegistraLog(QStringLiteral("Sql erro"), detalhe);
        return true;
    case ClasseErroBanco::ColunaDesconhecida: {
        Mensagem(mensagemVisivel + FimLinha + sqlVisivel, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 5);
        const QString nome = NomeRegistro(c, tabela, true);
        if (!nome.isEmpty()) Reestrutura(nome);
        q.fecha();
        if (!q.abre()) {
            RegistraLog(QStringLiteral("Sql erro"), sqlVisivel + FimLinhaLog + OcultaSenhasMensagem(q.erro().mensagem, sql));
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
    const QString primeiraMensagem = OcultaSenhasMensagem(q.erro().mensagem, sql);
    if (c.profundidadeTransacao() > 0) {
        // The unit went with the link: a new one would run the rest of it in
        // autocommit.  The owner of the transaction sees the failure.
        RegistraLog(QStringLiteral("lost connection"), OcultaSenhas(sql) + FimLinhaLog + primeiraMensagem);
        return false;
    }
    QElapsedTimer relogio;
    relogio.start();
    if (!ReconectaBanco(c)) return false;
    int falhas = 1;
    for (;;) {
        EsperaMilissegundos(500);
        if (!ReconectaBanco(c)) return false;
        q.fecha();
        if (q.abre()) return true;
        // Back on a server that now refuses the statement for another
        // reason: that is not a connection matter any more.
        if (!q.erro().repetivel()) return TrataFalhaAbertura(q, c, sql, false);
        ++falhas;
        // A server that takes the link but drops every query would keep us
        // here for ever.
        if (relogio.elapsed() >= LimiteReconexaoMs) {
            RegistraLog(QStringLiteral("lost connection"), OcultaSenhas(sql) + FimLinhaLog + primeiraMensagem);
            return false;
        }
        if (falhas > 5) {
            falhas = 1;
            RegistraLog(QStringLiteral("lost connection"), OcultaSenhas(sql) + FimLinhaLog + primeiraMensagem);
            const QString resposta =
                Mensagem(UsuarioLogado + QStringLiteral(" instabilidade na conexão ") +
                             QStringLiteral("com o serviço do MySql se continuar informe ao Técnico de TI") +
                             FimLinha + OcultaSenhas(sql) + FimLinha + OcultaSenhasMensagem(q.erro().mensagem, sql) +
                             FimLinha +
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

// Before a statement: a link the server dropped (restart, idle time-out) is
// replaced once.  Never inside a transaction: the unit is gone with the link,
// so the statement must fail there and its owner see it.  A statement whose
// link breaks while it runs has an unknown outcome; the executors report it
// as failed and never send it again.
void PreparaLink(Conexao& c) {
    if (c.profundidadeTransacao() > 0) return;
    if (c.conectado() && c.linkVivo()) return;
    if (TentaReconectar(c)) return;
    // Our own server, killed or crashed, comes back before anything fails.
    if (ReativaServidorLocal(c)) TentaReconectar(c);
}

// What a person reads of a statement the server refused: the reason in
// Portuguese.  The server's text names tables and statements in English: it
// is the activity log's.
QString FalhaSqlDita(const ErroBanco& erro) {
    return UsuarioLogado + QStringLiteral(", a operação não foi feita no banco de dados: ") + MotivoFalhaBanco(erro) +
           QStringLiteral(" !!!");
}

// Runs a statement without journal; logs and shows as asked.
bool ExecutaSemDiario(Conexao& c, const QString& sql, bool mostra, bool registra, const QString& operacao) {
    PreparaLink(c);
    if (c.executa(sql)) return true;
    const ErroBanco erro = c.erro();
    const QString mensagem = OcultaSenhasMensagem(erro.mensagem, sql);
    if (registra) RegistraLog(operacao, OcultaSenhas(sql) + FimLinhaLog + mensagem);
    if (VigiaFalhasSql* vigia = c.profundidadeTransacao() > 0 ? VigiaFalhasSql::atual() : nullptr) vigia->anota(OcultaSenhas(sql), mensagem);
    else if (mostra) Mensagem(FalhaSqlDita(erro), QStringLiteral("Atenção"), QStringLiteral("OK"));
    return false;
}

// The first column of the first row, or nothing when the query fails.
bool PrimeiroValor(Conexao& c, const QString& sql, QString& valor, ErroBanco* erro = nullptr) {
    valor.clear();
    PreparaLink(c);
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

// Columns that hold a secret: user, mailbox (Emailsenha, SmtpSenha,
// Pop3Senha), FTP, certificate, network and replication-peer passwords are
// all named with "senha"; "password"/"passwd"/"pwd" cover names taken from
// elsewhere.  A user's remote-password formula (vendedor.Algoritimo) gives
// anyone who reads it every release code, so it is as secret as a password.
bool ColunaDeSenha(const QString& nome) {
    const QString n = nome.toLower();
    return n.contains(QLatin1String("senha")) || n == QLatin1String("algoritimo") || n.contains(QLatin1String("password")) ||
           n.contains(QLatin1String("passwd")) || n.contains(QLatin1String("pwd"));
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
    if (!conexao.conectado() && !conexao.conecta() && !(ReativaServidorLocal(conexao) && conexao.conecta()))
        return false;
    consulta.setSql(sql);
    if (consulta.abre()) return true;
    return TrataFalhaAbertura(consulta, conexao, sql, repete);
}

bool ReconectaBanco(Conexao& conexao) {
    // A transaction does not survive its link; reconnecting under it would
    // run the rest of the unit in autocommit.
    if (conexao.profundidadeTransacao() > 0) return false;
    QElapsedTimer relogio;
    relogio.start();
    if (TentaReconectar(conexao)) return true;
    // This machine's own server, killed or crashed: started again (same data
    // folder, same settings) before the user is asked anything.
    if (ReativaServidorLocal(conexao) && TentaReconectar(conexao)) return true;
    int tentativa = 1;
    while (tentativa < 5) {
        // The countdown of the question answers by itself: without a limit of
        // our own an absent user would keep the workstation here for ever.
        if (relogio.elapsed() >= LimiteReconexaoMs) {
            const QString retorno = conexao.erro().mensagem;
            RegistraLog(QStringLiteral("Reconecta desistiu"), conexao.nome() + FimLinhaLog + retorno);
            Mensagem(UsuarioLogado + QStringLiteral(", não foi possível conectar ao MySql em ") +
                         QString::number(LimiteReconexaoMs / 1000) + QStringLiteral(" segundos, com o retorno:") +
                         FimLinha + retorno + FimLinha +
                         QStringLiteral("Desisti de tentar: o que depende do banco de dados vai falhar até ele voltar. ") +
                         QStringLiteral("Salve o que for possível e feche o sistema."),
                     QStringLiteral("Reconecta importante !!!"), QStringLiteral("ERRO"));
            return false;
        }
        EsperaMilissegundos(PausaReconexaoMs);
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
            Mensagem(UsuarioLogado + QStringLiteral(" ") + OcultaSenhas(sql) + FimLinha +
                         OcultaSenhasMensagem(e.mensagem, sql) +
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
                Mensagem(UsuarioLogado + QStringLiteral(" ") + OcultaSenhas(sql) + FimLinha +
                             OcultaSenhasMensagem(erro.mensagem, sql) + QStringLiteral(", por favor Verifique."),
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
            // Only lifts a server's block on this host; the retry below is
            // what reports whether the query runs.
            (void)ExecutaSqlSemReplicacao(QStringLiteral("flush hosts"), &conexao, false, true);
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
        const QString mensagem = OcultaSenhasMensagem(consulta.erro().mensagem, sql);
        if (!mensagem.toLower().contains(QLatin1String("is empty")))
            Mensagem(UsuarioLogado + QStringLiteral(" ") + OcultaSenhas(sql) + FimLinha + mensagem +
                         QStringLiteral(", por favor Verifique."),
                     QStringLiteral("Arquivo Incorreto !!!"), QStringLiteral("OK"));
        RegistraLog(QStringLiteral("system open 3"), OcultaSenhas(sql) + FimLinhaLog + mensagem);
    }
    return false;
}

// ---- executing -----------------------------------------------------------------------------

namespace {
thread_local VigiaFalhasSql* VigiaAtual = nullptr;
}

VigiaFalhasSql::VigiaFalhasSql() : anterior_(VigiaAtual) { VigiaAtual = this; }
VigiaFalhasSql::~VigiaFalhasSql() { VigiaAtual = anterior_; }
VigiaFalhasSql* VigiaFalhasSql::atual() { return VigiaAtual; }
void VigiaFalhasSql::anota(const QString& comando, const QString& erro) {
    if (falhas_++ == 0) {
        comando_ = comando;
        erro_ = erro;
    }
}

namespace {

// A statement the server refused: logged under `operacao`; inside a unit
// counted by its watch (the unit's owner tells the user after the
// rollback), else told when `mostra`.
void RelataFalhaSql(Conexao& c, const QString& operacao, const QString& sql, const ErroBanco& erro, bool mostra) {
    const QString mensagem = OcultaSenhasMensagem(erro.mensagem, sql);
    RegistraLog(operacao, OcultaSenhas(sql) + FimLinhaLog + mensagem);
    if (VigiaFalhasSql* vigia = c.profundidadeTransacao() > 0 ? VigiaFalhasSql::atual() : nullptr)
        vigia->anota(OcultaSenhas(sql), mensagem);
    else if (mostra)
        Mensagem(FalhaSqlDita(erro), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 10);
}

// A statement the server kept, for the peer to replay when replication is
// on and the statement touched a table.  False when its journal row could
// not be written (RegistraSincronia has logged why).
bool JournalizaSql(Conexao& c, const QString& sql) {
    if (ReplicacaoAtiva != QLatin1String("1")) return true;
    QString tabela;
    if (!DestinoDoDiario(sql, tabela)) return true;
    return RegistraSincronia(c, QStringLiteral("sql"), tabela, QString(), sql, QString());
}

}  // namespace

namespace {

// ExecutaSql's work for a text, or for a statement sent prepared when
// `preparado` is given (`sql` is then its text with the values written in).
bool ExecutaNoDiario(Conexao& c, const QString& sql, const ComandoSql* preparado, bool mostra, bool registraTudo,
                     bool rastro, Conexao::Preparo preparo = Conexao::Preparo::Sempre) {
    const QString operacao = OperacaoPorPapel(c, QStringLiteral("Executa Sql Rede"), QStringLiteral("Executa Sql Tmp"),
                                              QStringLiteral("Executa Sql Temporary"));
    bool sucesso = false;
    bool tabelaAusente = false;
    try {
        PreparaLink(c);
        sucesso = preparado ? c.executa(*preparado, preparo) : c.executa(sql);
        if (!sucesso) {
            const ErroBanco erro = c.erro();
            const QString mensagem = OcultaSenhasMensagem(erro.mensagem, sql);
            if (ErroTabelaAusente(erro)) {
                RegistraLog(QStringLiteral("Executa update"), OcultaSenhas(sql) + FimLinhaLog + mensagem);
                sucesso = true;
                tabelaAusente = true;
            } else {
                RelataFalhaSql(c, operacao, sql, erro, mostra);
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
    // Inside a transaction the row waits for the commit, and a rollback drops
    // it: the peer must replay only what this server kept.
    // Outside a unit the statement has already committed on its own and
    // stands: answering false would have the caller take a kept change for a
    // lost one, so a journal row that could not be written is only logged
    // ("Sincronia").  Inside a unit the statement fails with its row: the
    // unit must not commit without its journal.
    if (sucesso && !tabelaAusente && !JournalizaSql(c, sql) && c.profundidadeTransacao() > 0) sucesso = false;
    return sucesso;
}

}  // namespace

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
    const bool sucesso = ExecutaNoDiario(c, sql, nullptr, mostra, registraTudo, rastro);
    if (atualizar) {
        atualizar->atualiza();
        if (!campoLocaliza.isEmpty()) atualizar->localiza(campoLocaliza, valorLocaliza, LocalizaSemCaixa);
    }
    return sucesso;
}

bool ExecutaSql(const ComandoSql& comando, Conexao* conexao, bool mostra) {
    // The log and the peer get the text as the server would have had it.
    return ExecutaNoDiario(ConexaoOuRede(conexao), comando.texto(), &comando, mostra, false, false);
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

QStringList ValoresSql(const QString& sql, Conexao* conexao) {
    Conexao& c = ConexaoOuRede(conexao);
    QStringList valores;
    Consulta q(&c);
    if (AbreSql(q, c, sql, false) && q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) valores << q.campo(0).comoTexto();
    return valores;
}

Existencia AbreExistencia(Consulta& consulta, Conexao& conexao, const QString& sql) {
    if (AbreSql(consulta, conexao, sql) && consulta.ativo())
        return consulta.vazio() ? Existencia::Nao : Existencia::Sim;
    // AbreSql has logged the failure and done what it could about it.
    if (ErroTabelaAusente(consulta.erro())) return Existencia::Nao;
    return Existencia::Falha;
}

bool LeituraFalhou(const Consulta& consulta) {
    if (consulta.ativo()) return false;
    // AbreSql gives up before the dataset when no link can be made.
    if (!consulta.conexao() || !consulta.conexao()->conectado()) return true;
    const ErroBanco& e = consulta.erro();
    return e.houve() && !ErroTabelaAusente(e) && e.classe != ClasseErroBanco::ComandoVazio;
}

bool AbreLeitura(Consulta& consulta, Conexao& conexao, const QString& sql) {
    if (conexao.profundidadeTransacao() == 0) {
        if (AbreSql(consulta, conexao, sql) && consulta.ativo()) return true;
    } else {
        consulta.fecha();
        consulta.setConexao(&conexao);
        consulta.setSql(sql);
        if (consulta.abre()) return true;
        RegistraLog(QStringLiteral("Sql erro"),
                    OcultaSenhas(sql) + FimLinhaLog + OcultaSenhasMensagem(consulta.erro().mensagem, sql));
    }
    // A table that does not exist has no rows (as for ExisteLinha).
    return ErroTabelaAusente(consulta.erro());
}

Existencia ExisteLinha(const QString& sql, Conexao* conexao) {
    Conexao& c = ConexaoOuRede(conexao);
    Consulta q(&c);
    return AbreExistencia(q, c, sql);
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

bool AplicaDataHoraServidor(const QString& texto) {
    QDateTime momento = QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (!momento.isValid()) momento = TextoParaDataHora(texto);
    if (!momento.isValid() || momento.date() <= QDate(1900, 1, 1)) return false;
    DataHoje = momento.date();
    DataAtual = momento.toString(QStringLiteral("dd/MM/yyyy"));
    DataHoraHoje = momento;
    DataHoraAtual = momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    HoraAtual = momento.toString(QStringLiteral("hh:mm"));
    return true;
}

QString DataServidor() {
    AplicaDataHoraServidor(DataHoraServidor(&Proceda().ZelvarRede, QStringLiteral("datahora")));
    return DataAtual.section(u' ', 0, 0);
}

bool ExecutaSqlRetornando(const QString& sql, QStringList& valores, Conexao* conexao, bool mostra) {
    valores.clear();
    Conexao& c = ConexaoOuRede(conexao);
    PreparaLink(c);
    Consulta q(&c);
    q.setSql(sql);
    if (q.abre() && !q.vazio()) {
        for (int i = 0; i < q.quantidadeCampos(); ++i) valores << q.campo(i).comoTexto();
        return true;
    }
    if (!q.erro().mensagem.isEmpty()) {
        const QString mensagem = OcultaSenhasMensagem(q.erro().mensagem, sql);
        if (VigiaFalhasSql* vigia = c.profundidadeTransacao() > 0 ? VigiaFalhasSql::atual() : nullptr)
            vigia->anota(OcultaSenhas(sql), mensagem);
        else if (mostra)
            Mensagem(mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"));
    }
    return false;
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
    const QStringList colunasChave = divide(chaves);
    // A value is cut only where there is another key column to give the rest
    // to: a single key's value (a trade name typed with ";") is taken whole.
    QStringList partes;
    if (colunasChave.size() == 1) {
        partes << valores;
    } else {
        const qsizetype pv = valores.indexOf(u';');
        partes << valores.left(pv < 0 ? valores.size() : pv);
        const QString resto = pv < 0 ? QString() : valores.mid(pv + 1);
        if (colunasChave.size() == 2) {
            partes << resto.trimmed();
        } else {
            const qsizetype pb = resto.indexOf(u'|');
            partes << (pb < 0 ? resto : resto.left(pb)).trimmed() << (pb < 0 ? QString() : resto.mid(pb + 1).trimmed());
        }
    }
    return AbreTabela(consulta, conexao, tabela0, colunas, colunasChave, partes, condicao0, ordem0);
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
        RegistraLog(QStringLiteral("localizar unico"),
                    OcultaSenhas(consulta.sql()) + FimLinhaLog + OcultaSenhasMensagem(consulta.erro().mensagem, consulta.sql()));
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

namespace {
// The value a statement sent prepared takes for a literal LiteralDoCampo
// wrote: NULL, a blob's bytes, or a quoted text with its escapes undone.
// Anything else has no such value: the statement then goes as text.
std::optional<ParametroSql> ValorDoLiteral(const QString& literal) {
    if (literal.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return ParametroSql::nulo();
    if (literal.startsWith(QLatin1String("0x"))) {
        // A blob's bytes, as the hex literal put them into the blob or text column.
        const QByteArray hex = literal.mid(2).toLatin1();
        const bool valido = hex.size() % 2 == 0 && std::all_of(hex.cbegin(), hex.cend(), [](char h) {
                                return (h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F');
                            });
        if (!valido) return std::nullopt;
        return ParametroSql::binario(QByteArray::fromHex(hex));
    }
    if (literal.size() < 2 || !literal.startsWith(u'\'') || !literal.endsWith(u'\'')) return std::nullopt;
    const qsizetype fim = literal.size() - 1;
    QString texto;
    texto.reserve(fim);
    for (qsizetype i = 1; i < fim; ++i) {
        QChar ch = literal[i];
        if (ch == u'\'') return std::nullopt;
        if (ch == u'\\') {
            if (++i >= fim) return std::nullopt;
            switch (literal[i].unicode()) {
            case '0': ch = QChar(0); break;
            case 'n': ch = u'\n'; break;
            case 'r': ch = u'\r'; break;
            case 'Z': ch = QChar(0x1a); break;
            case '\\': case '\'': case '"': ch = literal[i]; break;
            default: return std::nullopt;
            }
        }
        texto += ch;
    }
    return ParametroSql::texto(texto);
}

// The insert of the dataset's current record into `tabela`; empty when there
// is no record or column to insert.  With `preparado`, the same insert with
// its values as marks, when every value has one (else its modelo is empty).
QString SqlInsereRegistro(Consulta& dados, const QString& tabela, ComandoSql* preparado = nullptr) {
    if (!NomeTabelaValido(tabela) || !dados.ativo()) return QString();
    // Browsing an empty dataset there is no record to insert.
    if (dados.estado() == EstadoConsulta::Navegacao && dados.vazio()) return QString();
    QStringList nomes, valores;
    const auto& defs = dados.definicoes();
    for (int i = 0; i < int(defs.size()); ++i) {
        const DefinicaoCampo& d = defs[i];
        if (d.calculado || d.nome.compare(QLatin1String("recno"), Qt::CaseInsensitive) == 0) continue;
        if (d.colunaOrigem.isEmpty() || !IdentificadorSqlValido(d.nome)) continue;  // expressions
        nomes << d.nome;
        valores << LiteralDoCampo(dados.campo(i), d.tipo);
    }
    if (nomes.isEmpty()) return QString();
    const QString inicio = QStringLiteral("insert into ") + tabela + QStringLiteral(" (") + nomes.join(u',') +
                           QStringLiteral(") VALUES (");
    if (preparado) {
        preparado->modelo.clear();
        preparado->valores.clear();
        for (const QString& literal : valores) {
            std::optional<ParametroSql> v = ValorDoLiteral(literal);
            if (!v) {
                preparado->valores.clear();
                break;
            }
            preparado->valores.push_back(std::move(*v));
        }
        if (int(preparado->valores.size()) == valores.size())
            preparado->modelo = inicio + QStringList(valores.size(), QStringLiteral("?")).join(u',') + u')';
    }
    return inicio + valores.join(u',') + QStringLiteral(")");
}
}  // namespace

QString InsereRegistro(Consulta& dados, const QString& tabela0, bool mostra) {
    const QString tabela = tabela0.isEmpty() ? dados.nome().toLower() : tabela0;
    // A document's lines come one after another with the same columns: sent
    // prepared from the second, logged and journalled as the text.
    ComandoSql comando;
    const QString sql = SqlInsereRegistro(dados, tabela, &comando);
    if (sql.isEmpty()) return QStringLiteral("0");
    Conexao& c = ConexaoOuRede(dados.conexao());
    const unsigned long long antes = c.ultimoIdInserido();
    if (!ExecutaNoDiario(c, sql, comando.modelo.isEmpty() ? nullptr : &comando, mostra, false, false,
                         Conexao::Preparo::SeRepete))
        return QStringLiteral("0");
    // The id the insert generated comes back with its answer; only when none
    // came is the server asked.
    if (const unsigned long long id = c.ultimoIdInserido(); id != antes) return QString::number(id);
    return UltimoIdInserido(c);
}

QString InsereRegistroRetornando(Consulta& dados, const QString& tabela, const QString& colunas, Consulta& gravado,
                                 bool mostra) {
    const QString sql = SqlInsereRegistro(dados, tabela);
    if (sql.isEmpty()) return QStringLiteral("0");
    for (const QString& coluna : colunas.split(u','))
        if (!IdentificadorSqlValido(coluna.trimmed())) return QStringLiteral("0");
    Conexao& c = ConexaoOuRede(dados.conexao());
    PreparaLink(c);
    gravado.fecha();
    gravado.setConexao(&c);
    gravado.setSql(sql + QStringLiteral(" returning recno,") + colunas);
    if (!gravado.abre() || gravado.vazio()) {
        // Told and logged as ExecutaSql tells and logs a failed insert.
        RelataFalhaSql(c,
                       OperacaoPorPapel(c, QStringLiteral("Executa Sql Rede"), QStringLiteral("Executa Sql Tmp"),
                                        QStringLiteral("Executa Sql Temporary")),
                       sql, gravado.erro(), mostra);
        gravado.fecha();
        return QStringLiteral("0");
    }
    // The peer replays the insert itself; the answer is this session's own.
    JournalizaSql(c, sql);
    return gravado.campo(0).comoTexto();
}

namespace {
// Per thread: a save running on another thread while the editor saves keeps
// journaling its password columns as before.
thread_local int profundidadeSemSenhas = 0;
}  // namespace

DiarioSemSenhas::DiarioSemSenhas() { ++profundidadeSemSenhas; }
DiarioSemSenhas::~DiarioSemSenhas() { --profundidadeSemSenhas; }
bool DiarioSemSenhas::ativo() { return profundidadeSemSenhas > 0; }

bool ApagaRegistro(Consulta& dados) {
    if (dados.apaga()) return true;
    if (dados.erro().classe == ClasseErroBanco::Nenhum) return false;
    Mensagem(UsuarioLogado + QStringLiteral(", o registro não foi excluído: ") +
                 MotivoFalhaRegistrada(QStringLiteral("Exclusão"), dados.erro()) + QStringLiteral(" !!!"),
             QStringLiteral("Atenção"), QStringLiteral("ERRO"));
    return false;
}

bool GravaAlteracoes(Consulta& dados, const QString& tabela0, const QString& recno, const QHash<QString, QString>* inicio) {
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

    QStringList alteracoes, secretas;
    const bool senhasForaDoDiario = DiarioSemSenhas::ativo();
    const auto& defs = gravado.definicoes();
    for (int i = 0; i < int(defs.size()); ++i) {
        const DefinicaoCampo& d = defs[i];
        if (!IdentificadorSqlValido(d.nome)) continue;
        const Campo novo = dados.campoSeExiste(d.nome);
        // A calculated field that stands in for a stored column of its name
        // shows a derived text; it is never what the row stores.
        if (!novo.valido() || novo.calculado()) continue;
        const QString chave = d.nome.toLower();
        const bool peloInicio = inicio && inicio->contains(chave);
        const QString antes = peloInicio ? inicio->value(chave) : gravado.campo(i).comoTexto();
        const QString depois = novo.comoTexto();
        const bool mudou = d.tipo == TipoCampo::Blob && !peloInicio ? gravado.campo(i).comoBytes() != novo.comoBytes()
                                                                    : antes != depois;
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
        // Passwords never reach the activity log, and a picture's bytes are
        // no text to read there: its size tells the change.
        const bool oculta = ColunaDeSenha(d.nome);
        (oculta && senhasForaDoDiario ? secretas : alteracoes) << d.nome + QStringLiteral("=") + literal;
        auto tamanho = [](const QByteArray& b) { return QString::number(b.size()) + QStringLiteral(" bytes"); };
        const bool binario = d.tipo == TipoCampo::Blob;
        const QString antesLog =
            oculta ? QStringLiteral("***") : binario ? tamanho(gravado.campo(i).comoBytes()) : antes;
        const QString depoisLog = oculta ? QStringLiteral("***") : binario ? tamanho(novo.comoBytes()) : depois;
        proceda.MemoApoio << QStringLiteral("Campo [") + d.nome + QStringLiteral("] (") + antesLog +
                                 QStringLiteral(") ==> ") + QStringLiteral(" (") + depoisLog + QStringLiteral(")");
    }
    if (alteracoes.isEmpty() && secretas.isEmpty()) return true;

    proceda.MemoApoio << QStringLiteral("Alteração ") + PrimeiraMaiuscula(tabela) + QStringLiteral(" (Registro=") + recno +
                             QStringLiteral(")");
    const QString detalhe = proceda.MemoApoio.join(FimLinhaLog);
    if (c.profundidadeTransacao() > 0) {
        // The change is told only when its unit keeps it: a rolled-back
        // update changed nothing.
        c.depoisDaTransacao([detalhe](bool confirmada) {
            if (confirmada) RegistraLog(QStringLiteral("Alteração Arquivo"), detalhe);
        });
    } else {
        RegistraLog(QStringLiteral("Alteração Arquivo"), detalhe);
    }
    const QString onde = QStringLiteral(" where recno=") + Aspas(recno);
    if (!secretas.isEmpty() &&
        !ExecutaSqlSemReplicacao(QStringLiteral("update ") + tabela + QStringLiteral(" set ") + secretas.join(u',') + onde,
                                 &c, false, true))
        return false;
    if (alteracoes.isEmpty()) return true;
    return ExecutaSql(QStringLiteral("update ") + tabela + QStringLiteral(" set ") + alteracoes.join(u',') + onde, &c,
                      false, true);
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
    // The server compares column names without case and without trailing
    // blanks; so does the kept list.
    QString procurado = campo.toLower();
    while (procurado.endsWith(u' ')) procurado.chop(1);
    const QString nomeTabela = tabela.toLower();
    // A sale asks about the company's optional columns at every line: the
    // table's columns are listed once per session (the connection drops the
    // list when any structure changes).
    if (const QSet<QString>* colunas = conexao.colunasGuardadas(nomeTabela)) return colunas->contains(procurado);
    const QString banco = conexao.banco().isEmpty() ? QStringLiteral("database()") : Aspas(conexao.banco());
    Consulta q(&conexao);
    AbreSql(q, conexao,
            QStringLiteral("select column_name from INFORMATION_SCHEMA.COLUMNS WHERE  table_schema=") + banco +
                QStringLiteral(" and table_name=") + Aspas(nomeTabela),
            true);
    if (!q.ativo()) return false;
    QSet<QString> colunas;
    for (q.primeiro(); !q.eof(); q.proximo()) colunas.insert(q.campo(0).comoTexto().toLower());
    const bool existe = colunas.contains(procurado);
    conexao.guardaColunas(nomeTabela, std::move(colunas));
    return existe;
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

bool LimpaTabelaTmp(const QString& tabela0, const QString& tipo) {
    const QString tabela = tabela0.toLower();
    TFormProceda& p = Proceda();
    if (!NomeTabelaValido(tabela)) return false;
    // Rows left in a work table end up in the next report built on it: the
    // failure is logged by the executor and told to the user, unless a unit
    // is open on the shared connection (no message inside a transaction).
    const auto avisa = [&p, &tabela] {
        if (p.ZelvarRede.profundidadeTransacao() > 0) return;
        Mensagem(UsuarioLogado + QStringLiteral(", a tabela de trabalho ") + tabela +
                     QStringLiteral(" não pôde ser limpa; o relatório pode trazer linhas anteriores."),
                 QStringLiteral("Atenção"));
    };
    const bool tmp = tipo.toLower() == QLatin1String("tmp");
    // A table that is not there holds no earlier rows: the registry builds it
    // (when it knows it), and the first statement on a table still missing
    // reports it.
    if (!TabelaExiste(tmp ? p.Tmp : p.ZelvarLocal, QStringLiteral("select * from ") + tabela)) {
        Reestrutura((tmp ? QStringLiteral("tmp\\") : QStringLiteral("loc\\")) + tabela);
        return true;
    }
    const QString sql = QStringLiteral("delete from ") + tabela;
    if (tmp ? ExecutaSqlTmpLocal(sql, false, true) : ExecutaSqlLocal(sql, false, true)) return true;
    avisa();
    return false;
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

namespace {

// A statement cut into words, quoted texts and single signs, enough to find
// the table it writes to and the values it gives to each column without
// being fooled by what the values say.
struct Ficha {
    enum Tipo { Palavra, Texto, Sinal };
    Tipo tipo;
    QString texto;  // a word lower-cased (unquoted when `quoted`), a text as written between its quotes, a sign
    qsizetype inicio = 0, fim = 0;  // span in the statement, quotes included
};

std::vector<Ficha> Fichas(const QString& sql) {
    std::vector<Ficha> r;
    const qsizetype n = sql.size();
    auto palavra = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = sql[i];
        if (ch.isSpace()) {
            ++i;
        } else if (ch == u'#' || (ch == u'-' && i + 1 < n && sql[i + 1] == u'-' && (i + 2 >= n || sql[i + 2].isSpace()))) {
            while (i < n && sql[i] != u'\n') ++i;
        } else if (ch == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype f = sql.indexOf(QLatin1String("*/"), i + 2);
            i = f < 0 ? n : f + 2;
        } else if (ch == u'\'' || ch == u'"') {
            // Without ANSI_QUOTES both quotes delimit texts.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == u'\\') {
                    j += 2;
                } else if (sql[j] == ch) {
                    if (j + 1 < n && sql[j + 1] == ch) {
                        j += 2;
                        continue;
                    }
                    break;
                } else {
                    ++j;
                }
            }
            j = std::min(j, n);
            const qsizetype fim = std::min(j + 1, n);
            r.push_back({Ficha::Texto, sql.mid(i + 1, j - i - 1), i, fim});
            i = fim;
        } else if (ch == u'`') {
            qsizetype j = sql.indexOf(u'`', i + 1);
            if (j < 0) j = n;
            const qsizetype fim = std::min(j + 1, n);
            r.push_back({Ficha::Palavra, sql.mid(i + 1, j - i - 1).toLower(), i, fim});
            i = fim;
        } else if (palavra(ch)) {
            qsizetype j = i;
            while (j < n && palavra(sql[j])) ++j;
            r.push_back({Ficha::Palavra, sql.mid(i, j - i).toLower(), i, j});
            i = j;
        } else {
            r.push_back({Ficha::Sinal, QString(ch), i, i + 1});
            ++i;
        }
    }
    return r;
}

// What a statement does, as far as the journal and the log care.
struct Alvo {
    QString banco;   // database qualifier of the target, when written
    QString tabela;  // the table written to, lower case; empty when none
    bool temporaria = false;  // CREATE/DROP TEMPORARY TABLE
    bool conta = false;       // account statements: they carry a server password
};

Alvo AlvoDoComando(const std::vector<Ficha>& f) {
    Alvo a;
    size_t k = 0;
    auto palavra = [&](size_t i) { return i < f.size() && f[i].tipo == Ficha::Palavra ? f[i].texto : QString(); };
    auto pula = [&](std::initializer_list<const char*> palavras) {
        for (bool achou = true; achou && k < f.size();) {
            achou = false;
            for (const char* p : palavras)
                if (palavra(k) == QLatin1String(p)) {
                    ++k;
                    achou = true;
                    break;
                }
        }
    };
    auto le = [&] {
        if (palavra(k).isEmpty()) return;
        a.tabela = f[k].texto;
        if (k + 2 < f.size() && f[k + 1].tipo == Ficha::Sinal && f[k + 1].texto == u'.' &&
            f[k + 2].tipo == Ficha::Palavra) {
            a.banco = a.tabela;
            a.tabela = f[k + 2].texto;
            k += 2;
        }
        ++k;
    };
    const QString verbo = palavra(k++);
    if (verbo == QLatin1String("insert") || verbo == QLatin1String("replace")) {
        pula({"low_priority", "delayed", "high_priority", "ignore", "into"});
        le();
    } else if (verbo == QLatin1String("update")) {
        pula({"low_priority", "ignore"});
        le();
    } else if (verbo == QLatin1String("delete")) {
        pula({"low_priority", "quick", "ignore", "from"});
        le();
    } else if (verbo == QLatin1String("create") || verbo == QLatin1String("drop") || verbo == QLatin1String("alter")) {
        pula({"or", "replace", "online", "offline", "ignore"});
        if (palavra(k) == QLatin1String("temporary")) {
            a.temporaria = true;
            ++k;
        }
        pula({"unique", "fulltext", "spatial"});
        const QString objeto = palavra(k++);
        if (objeto == QLatin1String("table")) {
            pula({"if", "not", "exists"});
            le();
        } else if (objeto == QLatin1String("index")) {
            while (k < f.size() && palavra(k) != QLatin1String("on")) ++k;
            ++k;
            le();
        } else if (objeto == QLatin1String("user")) {
            a.conta = true;
        }
    } else if (verbo == QLatin1String("truncate")) {
        pula({"table"});
        le();
    } else if (verbo == QLatin1String("rename")) {
        if (palavra(k) == QLatin1String("user")) a.conta = true;
        pula({"table"});
        if (!a.conta) le();
    } else if (verbo == QLatin1String("repair") || verbo == QLatin1String("optimize") ||
               verbo == QLatin1String("analyze") || verbo == QLatin1String("check")) {
        pula({"no_write_to_binlog", "local", "table"});
        le();
    } else if (verbo == QLatin1String("grant") || verbo == QLatin1String("revoke")) {
        a.conta = true;
    } else if (verbo == QLatin1String("set") && palavra(k) == QLatin1String("password")) {
        a.conta = true;
    }
    // "identified by" and PASSWORD() as words of the statement, never inside
    // a value.
    for (const Ficha& x : f)
        if (x.tipo == Ficha::Palavra && (x.texto == QLatin1String("identified") || x.texto == QLatin1String("password")))
            a.conta = true;
    return a;
}

// The spans of the texts that are secrets: every text of an account
// statement; otherwise the texts given to, or compared with, a secret column
// (col='x', col like 'x', and by position in insert (cols) values (...)).
std::vector<std::pair<qsizetype, qsizetype>> TextosSecretos(const std::vector<Ficha>& f, const Alvo& alvo) {
    std::vector<std::pair<qsizetype, qsizetype>> r;
    if (alvo.conta) {
        for (const Ficha& x : f)
            if (x.tipo == Ficha::Texto) r.emplace_back(x.inicio, x.fim);
        return r;
    }
    for (size_t i = 0; i + 2 < f.size(); ++i) {
        const Ficha& col = f[i];
        if (col.tipo != Ficha::Palavra || !ColunaDeSenha(col.texto)) continue;
        size_t j = i + 1;
        if (f[j].tipo == Ficha::Sinal && (f[j].texto == u'=' || f[j].texto == u'<' || f[j].texto == u'>' ||
                                          f[j].texto == u'!')) {
            while (j < f.size() && f[j].tipo == Ficha::Sinal && f[j].texto != u'(') ++j;
        } else if (f[j].tipo == Ficha::Palavra && f[j].texto == QLatin1String("like")) {
            ++j;
        } else {
            continue;
        }
        // col=concat('a','b') and the like: every text up to the end of the term
        int nivel = 0;
        for (; j < f.size(); ++j) {
            const Ficha& v = f[j];
            const bool abre = v.tipo == Ficha::Sinal && v.texto == u'(';
            const bool funcao = v.tipo == Ficha::Palavra && j + 1 < f.size() && f[j + 1].tipo == Ficha::Sinal &&
                                f[j + 1].texto == u'(';
            if (v.tipo == Ficha::Texto)
                r.emplace_back(v.inicio, v.fim);
            else if (abre)
                ++nivel;
            else if (v.tipo == Ficha::Sinal && v.texto == u')')
                --nivel;
            if (nivel <= 0 && !abre && !funcao) break;
        }
    }
    // insert into t (a,b,...) values (...),(...)
    const QString verbo = f.empty() || f[0].tipo != Ficha::Palavra ? QString() : f[0].texto;
    if (verbo != QLatin1String("insert") && verbo != QLatin1String("replace")) return r;
    size_t k = 1;
    while (k < f.size() && !(f[k].tipo == Ficha::Sinal && f[k].texto == u'(') &&
           !(f[k].tipo == Ficha::Palavra && (f[k].texto == QLatin1String("values") || f[k].texto == QLatin1String("value") ||
                                             f[k].texto == QLatin1String("set") || f[k].texto == QLatin1String("select"))))
        ++k;
    if (k >= f.size() || f[k].tipo != Ficha::Sinal) return r;
    std::vector<bool> secreta;
    for (++k; k < f.size() && !(f[k].tipo == Ficha::Sinal && f[k].texto == u')'); ++k)
        if (f[k].tipo == Ficha::Palavra && (k + 1 >= f.size() || f[k + 1].texto != u'.'))
            secreta.push_back(ColunaDeSenha(f[k].texto));
    if (std::find(secreta.begin(), secreta.end(), true) == secreta.end()) return r;
    while (k < f.size() && f[k].texto != QLatin1String("values") && f[k].texto != QLatin1String("value")) ++k;
    int nivel = 0;
    size_t posicao = 0;
    for (++k; k < f.size(); ++k) {
        const Ficha& v = f[k];
        if (v.tipo == Ficha::Sinal && v.texto == u'(') {
            if (nivel++ == 0) posicao = 0;
        } else if (v.tipo == Ficha::Sinal && v.texto == u')') {
            --nivel;
        } else if (v.tipo == Ficha::Sinal && v.texto == u',' && nivel == 1) {
            ++posicao;
        } else if (v.tipo == Ficha::Texto && nivel >= 1 && posicao < secreta.size() && secreta[posicao]) {
            r.emplace_back(v.inicio, v.fim);
        } else if (nivel == 0 && v.tipo == Ficha::Palavra) {
            break;  // on duplicate key update ...: covered by col=value above
        }
    }
    return r;
}

} // namespace

bool DestinoDoDiario(const QString& sql, QString& tabela) {
    const Alvo a = AlvoDoComando(Fichas(sql));
    tabela = a.tabela;
    if (a.temporaria || a.conta) return false;
    // The working tables ("tmp" + user + "g" + number) and the scratch
    // database (the shared one's name + "tmp") live on each server alone.
    if (a.tabela.startsWith(QLatin1String("tmp")) || a.banco.endsWith(QLatin1String("tmp"))) return false;
    return true;
}

bool ComandoComSenha(const QString& sql) {
    const auto f = Fichas(sql);
    const Alvo a = AlvoDoComando(f);
    return a.conta || !TextosSecretos(f, a).empty();
}

QString OcultaSenhas(const QString& sql) {
    const auto f = Fichas(sql);
    auto trechos = TextosSecretos(f, AlvoDoComando(f));
    if (trechos.empty()) return sql;
    std::sort(trechos.begin(), trechos.end());
    trechos.erase(std::unique(trechos.begin(), trechos.end()), trechos.end());
    QString r = sql;
    for (auto it = trechos.rbegin(); it != trechos.rend(); ++it)
        r.replace(it->first, it->second - it->first, QStringLiteral("'***'"));
    return r;
}

QString OcultaSenhasMensagem(const QString& mensagem, const QString& sql) {
    const auto f = Fichas(sql);
    const auto trechos = TextosSecretos(f, AlvoDoComando(f));
    if (trechos.empty()) return mensagem;
    QString r = mensagem;
    // "... near '<the rest of the statement>' at line 1" may cut a secret
    // anywhere: the whole quote goes.
    const qsizetype perto = r.indexOf(QLatin1String("near '"));
    if (perto >= 0) {
        const qsizetype fim = r.lastIndexOf(QLatin1String("' at line"));
        r = r.left(perto + 6) + QStringLiteral("***") + (fim > perto ? r.mid(fim) : QStringLiteral("'"));
    }
    for (const auto& [inicio, fim] : trechos) {
        const QString escrito = sql.mid(inicio + 1, fim - inicio - 2);
        QString valor = escrito;
        valor.replace(QLatin1String("''"), QLatin1String("'")).replace(QLatin1String("\\'"), QLatin1String("'"))
            .replace(QLatin1String("\\\\"), QLatin1String("\\"));
        for (const QString& v : {escrito, valor})
            if (!v.isEmpty()) r.replace(v, QStringLiteral("***"));
    }
    return r;
}
