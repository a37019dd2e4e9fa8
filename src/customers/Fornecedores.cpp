#include "customers/Fornecedores.h"

#include "common/BuscaDocumento.h"
#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/LeituraDireta.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "core/Variaveis.h"
#include "customers/FiltroClientes.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "schema/MotorTabelas.h"

namespace {

QString Primeiro(Conexao& conexao, const QString& sql, bool* ok = nullptr) { return PrimeiroValorDireto(conexao, sql, ok); }

bool Existe(Conexao& conexao, const QString& sql) { return !Primeiro(conexao, sql).isEmpty(); }

QString V(const LinhaCadastro& l, const char* coluna) { return l.value(QString::fromLatin1(coluna).toLower()); }

bool Brasil() { return (FormProceda ? FormProceda->GlobalPais : QStringLiteral("BRASIL")).trimmed().toUpper() == u"BRASIL"; }

// A refusal whose text carries no nickname.
RecusaCadastro RecusaSemApelido(const QString& texto, const QString& coluna) {
    RecusaCadastro r = MontaRecusa(QString(), QString(), QString(), coluna);
    r.mensagem = texto;
    return r;
}

const QString OcupadoFornecedor = QStringLiteral(", outra estação está gravando fornecedores, tente novamente !!!");

RegrasCadastro RegrasFornecedor() {
    RegrasCadastro r;
    r.tabela = QStringLiteral("fornec");
    r.bloqueio = BloqueioFornecedor;
    r.ocupado = OcupadoFornecedor;
    r.unicidade = [](Conexao& c, const LinhaCadastro& l, qint64 recno) { return ConfereUnicidadeFornecedor(c, l, recno); };
    r.prepara = [](Consulta& dados, Conexao& c, bool novo) {
        if (novo) {
            // Kept when no other supplier has it, else the highest + 1: taken
            // under the lock, so two stations never share it.
            const qint64 proposto = dados.campo(u"id_fornecedor").comoInteiro();
            qint64 id = proposto > 0 ? CodigoLivre(QStringLiteral("fornec"), QStringLiteral("rede"),
                                                   QStringLiteral("id_fornecedor"), QString::number(proposto), &c)
                                     : 0;
            if (id <= 0)
                id = TextoParaInteiro(Primeiro(c, QStringLiteral("select ifnull(max(id_fornecedor),0)+1 from fornec")));
            dados.campo(u"id_fornecedor").defineInteiro(id);
        }
        if (dados.campo(u"codigoparticipante").comoTexto().trimmed().isEmpty())
            dados.campo(u"codigoparticipante").define(QString::number(ProximoCodigoParticipante(&c)));
        return true;
    };
    return r;
}

}  // namespace

// ---- typed values ------------------------------------------------------------------------------

bool LeDataFornecedor(const QString& texto, QDate* data) {
    *data = QDate();
    if (TextoParaInteiro(SoNumeros(texto.left(2))) == 0) return true;
    *data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!data->isValid()) *data = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yy")).addYears(100);
    return data->isValid();
}

bool CnpjFornecedorPreenchido(const QString& texto) {
    const QString t = texto.trimmed();
    return !t.isEmpty() && !t.startsWith(u'/') && !SoNumeros(t).isEmpty();
}

bool CpfFornecedorPreenchido(const QString& texto) { return TextoParaInteiro(SoNumeros(texto).left(8)) > 0; }

QString FornecedorComValor(Conexao& conexao, const QString& coluna, const QString& valor, qint64 recno) {
    if (!IdentificadorSqlValido(coluna)) return {};
    // A CPF or CNPJ is the same number masked or in bare digits.
    Consulta q(&conexao);
    q.setSql(QStringLiteral("select fantasia,nome from fornec where ") + CondicaoIgualOuDocumento(coluna, valor) +
             QStringLiteral(" and recno<>") + QString::number(recno) + QStringLiteral(" order by recno limit 1"));
    // A look-up that failed must not let a duplicate through.
    if (!q.abre()) return QStringLiteral("?");
    if (q.vazio()) return {};
    const QString fantasia = q.campo(0).comoTexto().trimmed();
    if (coluna.compare(QLatin1String("cgc"), Qt::CaseInsensitive) == 0)
        return fantasia + QStringLiteral(" - ") + q.campo(1).comoTexto().trimmed();
    return fantasia.isEmpty() ? QStringLiteral(" ") : fantasia;
}

DocumentoFornecedor ConfereDocumentoFornecedor(Conexao& conexao, const QString& coluna, const QString& valor, qint64 recno) {
    DocumentoFornecedor r;
    const bool cnpj = coluna.compare(QLatin1String("cgc"), Qt::CaseInsensitive) == 0;
    if (!(cnpj ? CnpjFornecedorPreenchido(valor) : CpfFornecedorPreenchido(valor)) || !Brasil()) return r;
    r.testado = true;
    r.digitoValido = cnpj ? ValidaCnpj(valor) : ValidaCpf(valor);
    if (r.digitoValido) r.outro = FornecedorComValor(conexao, coluna.toLower(), valor, recno);
    return r;
}

// ---- the save's rules --------------------------------------------------------------------------

RecusaCadastro ConfereUnicidadeFornecedor(Conexao& conexao, const LinhaCadastro& l, qint64 recno) {
    const QString fantasia = V(l, "fantasia").trimmed();
    if (!fantasia.isEmpty() && !FornecedorComValor(conexao, QStringLiteral("fantasia"), fantasia, recno).isEmpty())
        return MontaRecusa(QStringLiteral(", fornecedor já cadastrado, verifique !!!"), QString(), QString(),
                           QStringLiteral("fantasia"));
    const QString cpf = V(l, "cpf");
    if (CpfFornecedorPreenchido(cpf) && Brasil()) {
        const QString outro = FornecedorComValor(conexao, QStringLiteral("cpf"), cpf, recno);
        if (!outro.isEmpty())
            return MontaRecusa(QStringLiteral(", CPF de Número [ ") + cpf + QStringLiteral(" ] já existe para o Cliente [ ") +
                                   outro.trimmed() + QStringLiteral(" ] impossível duplicar !!!"),
                               AbaComplementoFornecedor, QStringLiteral("cpf"), QString(), QStringLiteral("ERRO"));
    }
    return {};
}

RecusaCadastro ConfereFornecedor(Conexao& conexao, const LinhaCadastro& l, qint64 recno, const ChecagemFornecedor& k) {
    const QString empresa = V(l, "empresa").trimmed();
    const QString nome = V(l, "nome"), fantasia = V(l, "fantasia");
    // The first failing rule is shown and its control focused: the user
    // corrects what is named, not only the last of several problems.
    if (empresa.isEmpty())
        return RecusaSemApelido(QStringLiteral("Empresa não Pode Ficar em branco, você está em ambiente Multi-Empresa !!!"),
                                QStringLiteral("empresa"));
    if (Variaveis && !Variaveis->EmpresaVisivel.contains(Maiusculo(empresa)))
        return RecusaSemApelido(QStringLiteral("Nome da empresa não cadastrado na tabela de grupo de empresas !!!"),
                                QStringLiteral("empresa"));
    if (nome.contains(u'\''))
        return MontaRecusa(QStringLiteral(", não é permitido Apóstrofo na Razão Social do Fornecedor !!!"), QString(),
                           QString(), QStringLiteral("nome"));
    if (fantasia.contains(u'\''))
        return MontaRecusa(QStringLiteral(", não é permitido Apóstrofo no nome Fantasia do Fornecedor !!!"), QString(),
                           QString(), QStringLiteral("fantasia"));
    if (k.colunaEmpresaVisivel && Variaveis && !Variaveis->EmpresaGrupo.isEmpty() &&
        !Variaveis->EmpresaGrupo.contains(Maiusculo(empresa)))
        return MontaRecusa(
            QStringLiteral(", o nome da Empresa não está Cadastrado na Tabela de Grupo de Empresas. Verifique !!!"), QString(),
            QString(), QStringLiteral("empresa"));
    if (nome.trimmed().isEmpty())
        return MontaRecusa(QStringLiteral(", a Razão Social do Fornecedor não pode Ficar em Branco. Verifique."), QString(),
                           QString(), QStringLiteral("nome"));
    if (fantasia.trimmed().isEmpty())
        return MontaRecusa(QStringLiteral(", o nome Fantasia do Fornecedor não pode Ficar em Branco. Verifique."), QString(),
                           QString(), QStringLiteral("fantasia"));
    if (!FornecedorComValor(conexao, QStringLiteral("fantasia"), fantasia.trimmed(), recno).isEmpty())
        return MontaRecusa(QStringLiteral(", fornecedor já cadastrado, verifique !!!"), QString(), QString(),
                           QStringLiteral("fantasia"));
    const QString atividade = V(l, "atividade").trimmed();
    if (!Existe(conexao, QStringLiteral("select 1 from atividad where atividade=") + Aspas(atividade) +
                             QStringLiteral(" limit 1")))
        return MontaRecusa(QStringLiteral(", atividade não cadastrada, verifique !!!"), AbaComplementoFornecedor,
                           QStringLiteral("atividade"));
    if (V(l, "fonecomercial").trimmed().isEmpty() && ConfigAtiva(QStringLiteral("fornecedorfonecomercialobriga")))
        return MontaRecusa(QStringLiteral(", obrigatório preencher o Telefone Comercial. Verifique."),
                           AbaComplementoFornecedor, QStringLiteral("fonecomercial"));
    if (V(l, "contato").trimmed().isEmpty() && ConfigAtiva(QStringLiteral("fornecedorcontatoobriga")))
        return MontaRecusa(QStringLiteral(", obrigatório preencher o nome do contato. Verifique."), QString(), QString(),
                           QStringLiteral("contato"));
    const QString email = V(l, "email").trimmed();
    if (!email.isEmpty()) {
        if (k.validaEmail && !k.validaEmail(email)) return MontaRecusa(QString(), AbaComplementoFornecedor, QStringLiteral("email"));
        if (k.confereEmail && !k.confereEmail(QStringLiteral("Fornecedor=") + fantasia.trimmed(), email))
            return MontaRecusa(QString(), AbaComplementoFornecedor, QStringLiteral("email"));
    }
    const QString cgc = V(l, "cgc");
    if (CnpjFornecedorPreenchido(cgc)) {
        if (!ValidaCnpj(cgc)) {
            RecusaCadastro r = RecusaSemApelido(QStringLiteral("Dígito Verificador do CGC Incorreto. Verifique !!!"), QString());
            r.aba = AbaComplementoFornecedor;
            r.controle = QStringLiteral("cgc");
            return r;
        }
        const QString outro = FornecedorComValor(conexao, QStringLiteral("cgc"), cgc, recno);
        if (!outro.isEmpty() &&
            !(k.pergunta && k.pergunta(UsuarioLogado + QStringLiteral(", CNPJ de Número [ ") + cgc +
                                       QStringLiteral(" ] já existe para o Fornecedor [") + outro +
                                       QStringLiteral("] deseja realmente duplicar ?"))))
            return MontaRecusa(QString(), AbaComplementoFornecedor, QStringLiteral("cgc"));
    }
    if (V(l, "estado").trimmed().isEmpty())
        return MontaRecusa(QStringLiteral(", o Estado do fornecedor deve ser preenchido para tributação de ICMS. Verifique !!!"),
                           AbaComplementoFornecedor, QStringLiteral("estado"));
    return {};
}

RecusaCadastro ConfereContatoFornecedor(const LinhaCadastro& l) {
    if (V(l, "contato").trimmed().isEmpty())
        return MontaRecusa(QStringLiteral(" , defina o nome do contato desse registro."), QString(), QString(),
                           QStringLiteral("contato"));
    return {};
}

RecusaCadastro ConfereAvaliacaoFornecedor(const LinhaCadastro& l) {
    if (V(l, "ocorrenciaquem").trimmed().isEmpty())
        return MontaRecusa(QStringLiteral(" , defina o nome do responsável desse registro."), QString(), QString(),
                           QStringLiteral("ocorrenciaquem"));
    if (V(l, "ocorrenciaquando").trimmed().isEmpty())
        return MontaRecusa(QStringLiteral(" , a data da ocorrência não pode ficar em branco."), QString(), QString(),
                           QStringLiteral("ocorrenciaquando"));
    if (TextoParaInteiro(V(l, "pontuacao")) <= 0)
        return MontaRecusa(QStringLiteral(" , a pontuação não pode ser menor ou igual a zero."), QString(), QString(),
                           QStringLiteral("pontuacao"));
    if (V(l, "descricao").trimmed().isEmpty())
        return MontaRecusa(QStringLiteral(" , descrição da avaliação não pode ficar em branco."), QString(), QString(),
                           QStringLiteral("descricao"));
    return {};
}

// ---- the rename cascade ---------------------------------------------------------------------------

std::vector<ComandoCascata> ComandosRenomeiaFornecedor(Conexao& conexao, const QString& antigo, const QString& novo) {
    std::vector<ComandoCascata> comandos;
    if (antigo.trimmed().isEmpty() || novo.trimmed().isEmpty() || Maiusculo(antigo) == Maiusculo(novo)) return comandos;
    const QString n = Aspas(novo), a = Aspas(antigo);
    const struct {
        const char *tabela, *coluna, *aviso, *cauda;
    } passos[] = {
        {"estoque", "Fornecedor", "Alterando Fornecedor em Estoque. Aguarde um Instante !!!", ""},
        {"venda", "Cliente", "Alterando Fornecedor em Movimento de Estoque. Aguarde um Instante !!!",
         " and (Tipo=2 or Tipo=9 or Tipo=4 or Tipo=8)"},
        {"movihst", "Cliente", "Alterando Fornecedor em Histórico de Movimento de Estoque. Aguarde um Instante !!!",
         " and (Tipo=2 or Tipo=9 or Tipo=4 or Tipo=8)"},
        {"hstconta", "Cliente", "Alterando Fornecedor no Financeiro. Aguarde um Instante !!!", " and (Tipo=1 or Tipo=3)"},
        {"recpag", "Cliente", "Alterando Fornecedor no Financeiro. Aguarde um Instante !!!", " and (Tipo=1 or Tipo=3)"},
        {"cotacao", "Fornecedor", "Alterando Tabela de Cotação. Aguarde um Instante !!!", ""},
    };
    for (const auto& p : passos) {
        const QString t = QString::fromLatin1(p.tabela), col = QString::fromLatin1(p.coluna);
        // A table or column this installation lacks holds no name to rewrite.
        if (!ExisteColuna(conexao, t, col)) continue;
        comandos.push_back({t, QString::fromUtf8(p.aviso),
                            QStringLiteral("update ") + t + QStringLiteral(" set ") + col + QStringLiteral(" = ") + n +
                                QStringLiteral(" where ") + col + QStringLiteral(" = ") + a + QString::fromLatin1(p.cauda)});
    }
    return comandos;
}

// ---- the write -------------------------------------------------------------------------------------

CadastroGravado GravaFornecedorEm(Consulta& dados, const QString& fantasiaAnterior, const QHash<QString, QString>& inicio,
                                  const std::function<void(const QString&)>& aviso) {
    if (!dados.ativo() || !dados.conexao()) return {};
    const bool novo = dados.estado() == EstadoConsulta::Insercao;
    {
        EventosSuspensos pausa(dados);
        dados.campo(u"fantasia").define(dados.campo(u"fantasia").comoTexto().trimmed());
    }
    // Asked before the unit opens: which tables the cascade rewrites.
    const std::vector<ComandoCascata> cascata =
        novo ? std::vector<ComandoCascata>{}
             : ComandosRenomeiaFornecedor(*dados.conexao(), fantasiaAnterior, dados.campo(u"fantasia").comoTexto());
    return GravaCadastroEm(dados, RegrasFornecedor(), &inicio, cascata, aviso);
}

CadastroGravado GravaFornecedor(Consulta& dados, const QString& fantasiaAnterior, const QHash<QString, QString>& inicio,
                                const std::function<void(const QString&)>& aviso) {
    CadastroGravado r = GravaFornecedorEm(dados, fantasiaAnterior, inicio, aviso);
    if (aviso) aviso(QString());
    if (r.gravado && r.renomeado)
        RegistraLog(QStringLiteral("Alteração Fornecedor"), QStringLiteral("Alterado Nome Fantasia de [") + fantasiaAnterior +
                                                                QStringLiteral("] para [") +
                                                                dados.campo(u"fantasia").comoTexto() + QStringLiteral("] !!!!"));
    if (!r.gravado && !r.comandoFalho.isEmpty())
        // Told after the rollback, so that the line survives it.
        RegistraLog(QStringLiteral("Alteração Fornecedor"),
                    QStringLiteral("Falha ao alterar o nome fantasia de [") + fantasiaAnterior + QStringLiteral("] para [") +
                        dados.campo(u"fantasia").comoTexto() + QStringLiteral("], nada foi gravado: ") + r.comandoFalho +
                        QStringLiteral("\r\n") + r.erro);
    return r;
}

// ---- deletion ---------------------------------------------------------------------------------------

QString RecusaExclusaoFornecedor(Conexao& conexao, const QString& fantasia, QString* tipo) {
    const QString f = Aspas(fantasia);
    const struct {
        const char *tabela, *sql, *mensagem, *tipo;
    } guardas[] = {
        {"recpag", "select 1 from recpag where cliente=%1 and (Tipo=1 or Tipo=3) limit 1",
         "Este Registro está sendo Utilizado em Contas Pagar / Pagas ?", "ERRO"},
        {"estoque", "select 1 from estoque where Fornecedor=%1 limit 1",
         "Este Registro está sendo utilizado no cadastro de Estoque, não é possivel excluir !!!", "OK"},
        {"venda", "select 1 from venda where Cliente=%1 and locate(tipo,'2FU84S9')>0 limit 1",
         "Este Registro está sendo Utilizado em Movimento de Estoque ?", "OK"},
    };
    for (const auto& g : guardas) {
        if (!TabelaNoBanco(conexao, QString::fromLatin1(g.tabela))) continue;
        bool ok = false;
        const QString sql = QString::fromLatin1(g.sql).arg(f);
        const QString achou = Primeiro(conexao, sql, &ok);
        // A check that failed must not let the row go.
        if (!ok) {
            if (tipo) *tipo = QStringLiteral("ERRO");
            return ExclusaoNaoVerificada(QStringLiteral("Exclusão Fornecedor"), conexao.erro(), sql);
        }
        if (!achou.isEmpty()) {
            if (tipo) *tipo = QString::fromLatin1(g.tipo);
            return QString::fromUtf8(g.mensagem);
        }
    }
    return {};
}

QString ExcluiFornecedor(Conexao& conexao, qint64 recno, QString* tipo) {
    const QString fantasia = Primeiro(conexao, QStringLiteral("select fantasia from fornec where recno=") + QString::number(recno));
    return ExcluiCadastro(
        conexao, RegrasFornecedor(), [&](Conexao& c) { return RecusaExclusaoFornecedor(c, fantasia, tipo); },
        [recno](Conexao&) {
            return std::vector<QString>{QStringLiteral("delete from fornec where recno=") + Aspas(QString::number(recno))};
        },
        QStringLiteral("Exclusão Fornecedor"));
}

// ---- the list ----------------------------------------------------------------------------------------

CondicaoFornecedor MontaFiltroFornecedor(const FiltroFornecedor& f) {
    MontagemFiltro m;
    m.texto(f.nome, QStringLiteral("Fantasia"), "v%", QStringLiteral("(Nome="));
    m.texto(f.qualidade, QStringLiteral("TipoCli"), "v%", QStringLiteral("(Tipo Cliente="));
    m.texto(f.empresa, QStringLiteral("Empresa"), "v%", QStringLiteral("(Empresa="));
    m.documento(f.cnpj, QStringLiteral("CGC"), QStringLiteral("(CGC="));
    m.texto(f.bairro, QStringLiteral("Bairro"), "v%", QStringLiteral("(Bairro="));
    m.texto(f.atividade, QStringLiteral("Atividade"), "v%", QStringLiteral("(Atividade="));
    m.texto(f.cidade, QStringLiteral("Cidade"), "v%", QStringLiteral("(Cidade="));
    m.texto(f.uf, QStringLiteral("UF"), "v%", QStringLiteral("(UF="));
    // Day and month compared each on its own: the year is not looked at.
    const auto data = [&m](const QString& t, const char* op) {
        const qint64 dia = TextoParaInteiro(SoNumeros(t.left(2)));
        const qint64 mes = TextoParaInteiro(SoNumeros(t.mid(3, 2)));
        if (dia <= 0) return;
        const QString o = QString::fromLatin1(op);
        m.junta(QStringLiteral("month(fundacao)") + o + QString::number(mes) + QStringLiteral(" and day(fundacao)") + o +
                    QString::number(dia),
                QStringLiteral("(fundação") + o + t.left(5) + u')');
    };
    data(f.fundacaoInicio, ">=");
    data(f.fundacaoFim, "<=");
    CondicaoFornecedor r;
    if (!m.sql.isEmpty()) r.sql = QStringLiteral("where ") + m.sql;
    r.descricao = m.descricao;
    return r;
}

QString SqlListaFornecedores(const QString& filtroSql, const QString& campoOrdem, bool limite500) {
    const QString campo = IdentificadorSqlValido(campoOrdem) ? campoOrdem : QStringLiteral("Fantasia");
    QString sql = QStringLiteral("select * from fornec ") + filtroSql + QStringLiteral(" order by ") + campo;
    if (limite500) sql += QStringLiteral(" limit 0,500");
    return sql;
}

QString TituloListaFornecedores(qint64 linhas) { return QString::number(linhas) + QStringLiteral(" Fornecedore(s)"); }

QString TituloListagemFornecedores(const QString& filtroDescricao, qint64 total) {
    return u'(' + (filtroDescricao.isEmpty() ? QStringLiteral("Todo o Arquivo") : filtroDescricao) +
           QStringLiteral(") (Total de Fornecedores ") + QString::number(total) + u')';
}
