/*
 * Holds the rules for CT-e and MDF-e records that their desks share: filling and checking a
 * record, saving it, listing, filtering and deleting. Each function takes the kind of document or
 * the record itself, and the differences in table and column names come from one definition per
 * kind. A save is expected to run the rules first, since they fill the id and series, and then the
 * write, which draws a new id if another station took the first. The selects are only built here
 * and are run by the caller.
 */
#include "fiscal/DocumentosTransporte.h"

#include "common/VerificacoesNegocio.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Variaveis.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/CorridaId.h"

#include <QStringList>

namespace fiscal {

namespace {

// One value read on the given connection, without the shared routines'
// messages and log: the desks' rules also run on a workstation's own
// connection, which may belong to another thread.
QString LeValor(Conexao& conexao, const QString& sql) {
    Consulta c(&conexao);
    c.setSql(sql);
    // A failed read, an empty result and an empty value all come back as an empty text, so each
    // caller has to choose a meaning that suits all three.
    if (!c.abre() || c.vazio()) return {};
    return c.campo(0).comoTexto();
}

// A column the query did not bring reads as blank instead of failing, so the rules can run on
// records with different column sets.
QString Texto(const Consulta& registro, const QString& coluna) {
    const Campo c = registro.campoSeExiste(coluna);
    return c.valido() ? c.comoTexto() : QString();
}

// The company is found by its descricao, which is quoted. The column name enters the statement as
// it is, so it must come from the code and never from typed text.
QString ColunaEmpresa(const QString& coluna, const QString& empresa, Conexao& conexao) {
    return LeValor(conexao, QStringLiteral("select %1 from empresa where descricao=%2").arg(coluna, CitaTextoSql(empresa)));
}

}  // namespace

// Both definitions are built once and live until the program ends, so callers may keep the
// reference.
const DefinicaoTransporte& Definicao(TipoTransporte tipo) {
    static const DefinicaoTransporte cte{QStringLiteral("danfecte"), QStringLiteral("id_cte"), QStringLiteral("CHV_CTe"),
                                         QStringLiteral("CTe"),      QStringLiteral("seriecte"), QStringLiteral("CTE")};
    static const DefinicaoTransporte mdfe{QStringLiteral("danfemdfe"), QStringLiteral("id_mdfe"), QStringLiteral("CHV_MDFe"),
                                          QStringLiteral("MDFe"),      QStringLiteral("seriemdfe"), QStringLiteral("MDFE")};
    return tipo == TipoTransporte::CTe ? cte : mdfe;
}

// The cast makes max() compare numbers; as text, "9" would rank above "10". A highest id of 41
// gives 42, and an empty table gives 0 + 1 = 1. Nothing is reserved: two stations can read the
// same number, which GravaRegistroTransporte settles at the save.
qint64 ProximoIdTransporte(TipoTransporte tipo, Conexao& conexao) {
    const auto& d = Definicao(tipo);
    const QString v = LeValor(conexao, QStringLiteral("select coalesce(max(CAST(%1 AS UNSIGNED)),0)+1 as %1 from %2")
                                           .arg(d.colunaId, d.tabela));
    const qint64 id = v.toLongLong();
    // An empty or unreadable value converts to 0 and becomes 1, so the id handed out is always
    // positive.
    return id > 0 ? id : 1;
}

// Fills what can be derived and stops at the first refusal, giving the message and, in most cases,
// the column at fault; an empty result means the record passed. Values filled before a refusal
// stay in the record, so a second attempt finds the operator and id already set.
RecusaTransporte RegrasRegistroTransporte(TipoTransporte tipo, Consulta& registro, Conexao& conexao,
                                          const QString& usuario) {
    const auto& d = Definicao(tipo);
    const QString empresa = Texto(registro, QStringLiteral("empresa"));

    // Written only when blank, so a later edit by someone else keeps the first operator.
    if (tipo == TipoTransporte::CTe && Texto(registro, QStringLiteral("operador")).isEmpty())
        registro.define(u"operador", usuario);
    // An id already present is never replaced, because the child rows are tied to the document
    // through it.
    if (Texto(registro, d.colunaId).trimmed().isEmpty() || registro.campo(d.colunaId).isNull())
        registro.define(d.colunaId, ProximoIdTransporte(tipo, conexao));

    if (tipo == TipoTransporte::CTe) {
        if (empresa.isEmpty()) return {QStringLiteral(", o campo empresa está em branco, deve ser preenchido!"), QString()};
    } else {
        if (empresa.isEmpty())
            return {QStringLiteral(", o campo empresa está em branco, deve ser preenchido!"), QStringLiteral("empresa")};
        if (Texto(registro, QStringLiteral("id_veiculo")).trimmed().isEmpty())
            return {QStringLiteral(", o veículo deve ser informado!"), QStringLiteral("id_veiculo")};
    }

    // A blank series is taken from the company's column for this kind of document, or is "1" when
    // the company has none. The flag then skips the check below, which is left for records whose
    // series could not be filled this way.
    bool serieDaEmpresa = false;
    if (Texto(registro, QStringLiteral("serie")).trimmed().isEmpty() && !empresa.trimmed().isEmpty()) {
        QString serie = ColunaEmpresa(d.colunaSerie, empresa, conexao).trimmed();
        if (serie.isEmpty()) serie = QStringLiteral("1");
        registro.define(u"serie", serie);
        serieDaEmpresa = true;
    }
    if (!serieDaEmpresa && Texto(registro, QStringLiteral("serie")).isEmpty())
        return {QStringLiteral(", série deve ser preenchida!"), QStringLiteral("serie")};
    // The MDF-e's rules end with the series; the CT-e goes on to the nature
    // and the RNTRC.
    if (tipo == TipoTransporte::MDFe) return {};

    const QString natureza = Texto(registro, QStringLiteral("natureza"));
    // A blank nature passes; a filled one must exist in the table. As LeValor gives an empty text
    // on failure, a failed read refuses the record too.
    if (!natureza.isEmpty()
        && LeValor(conexao, QStringLiteral("select codigo from natureza where codigo=%1 limit 1").arg(CitaTextoSql(natureza)))
               .isEmpty())
        return {QStringLiteral(", Natureza da Operação não existe, verifique !!!"), QStringLiteral("natureza")};

    // The company's RNTRC only fills a blank; a typed one stays. When the company has none the
    // field remains blank and the record still passes.
    if (!empresa.trimmed().isEmpty() && Texto(registro, QStringLiteral("rntrc")).trimmed().isEmpty()) {
        const QString rntrc = ColunaEmpresa(QStringLiteral("rntrc"), empresa, conexao);
        if (!rntrc.isEmpty()) registro.define(u"rntrc", rntrc);
    }
    return {};
}

// Hands the shared retry routine three functions: one saves and copies out the error, one judges
// from that error whether the id was lost to another station, and one puts a fresh id in the
// record before the next attempt.
bool GravaRegistroTransporte(TipoTransporte tipo, Consulta& registro) {
    const auto& d = Definicao(tipo);
    return GravaDisputandoId(
        [&](ErroBanco& erro) {
            if (registro.grava()) return true;
            erro = registro.erro();
            return false;
        },
        // Only an insert can lose the id; a failed edit of a stored record ends.
        // A deadlock that ended the unit the insert ran in ends the save too.
        [&](const ErroBanco& erro) {
            return registro.estado() == EstadoConsulta::Insercao && PerdeuCorridaDeId(erro) &&
                   !(registro.conexao() && registro.conexao()->unidadeCedeuBloqueio());
        },
        [&] { registro.define(d.colunaId, ProximoIdTransporte(tipo, *registro.conexao())); });
}

// Looks at the first two characters, the day: a text starting with "07" counts as filled, one
// starting with "00" as blank. The rest of the date is not checked.
bool DataFiltroPreenchida(const QString& texto) { return TextoParaInteiro(texto.left(2)) != 0; }

QString MensagemPeriodoFiltro() {
    return QStringLiteral(", quando escolher o período defina o início e fim para prosseguir ou deixe os dois campos de "
                          "data em branco!");
}

// An empty return means only one end of the period was filled. It is not a statement to run;
// MensagemPeriodoFiltro has the text for that case.
QString SqlFiltroTransporte(TipoTransporte tipo, const FiltroTransporte& f) {
    const bool inicio = DataFiltroPreenchida(f.emissaoInicio);
    const bool fim = DataFiltroPreenchida(f.emissaoFim);
    if (inicio != fim) return {};

    // Only filled fields add a condition, so a filter left wholly blank ends with no where clause
    // and lists the entire table.
    QStringList condicoes;
    if (!f.status.isEmpty()) condicoes << QStringLiteral("autorizacao like ") + LikePrefixo(f.status);
    if (!f.empresa.isEmpty()) condicoes << QStringLiteral("empresa=") + CitaTextoSql(f.empresa);
    if (!f.numero.isEmpty()) condicoes << QStringLiteral("nf like ") + LikeContem(f.numero.toUpper());
    if (!f.chave.isEmpty())
        condicoes << (tipo == TipoTransporte::CTe ? QStringLiteral("CHV_CTe like ") : QStringLiteral("chv_mdfe like "))
                         + LikePrefixo(f.chave.toUpper());
    for (QString& c : condicoes) c += QStringLiteral(" \n");
    const QString juntas = condicoes.join(QStringLiteral(" and "));

    QString clausula;
    // The period comes first and both ends are included; the other conditions follow it with
    // "and", or open the where themselves when there is no period.
    if (inicio && fim) {
        clausula = QStringLiteral(" where emissao>=%1 and emissao<=%2").arg(DataHoraSql(f.emissaoInicio), DataHoraSql(f.emissaoFim));
        if (!juntas.isEmpty()) clausula += QStringLiteral(" and ") + juntas;
    } else if (!juntas.isEmpty()) {
        clausula = QStringLiteral(" where ") + juntas;
    }
    // The clause is joined after arg() has run. It may carry LIKE patterns such as '%12%', and
    // arg() would take that "%12" for a place to fill.
    return QStringLiteral("select * from %1 ").arg(Definicao(tipo).tabela) + clausula;
}

// The CT-e desk opens on the default company's latest 50 records; the MDF-e desk takes the latest
// 50 of all companies and ignores empresaPadrao.
QString SqlListaInicialTransporte(TipoTransporte tipo, const QString& empresaPadrao) {
    if (tipo == TipoTransporte::CTe)
        return QStringLiteral("select * from danfecte where empresa=%1 order by recno desc limit 50").arg(CitaTextoSql(empresaPadrao));
    return QStringLiteral("select * from danfemdfe order by recno desc limit 50");
}

QString SqlListaCompletaTransporte(TipoTransporte tipo) {
    return QStringLiteral("select * from %1 order by recno desc").arg(Definicao(tipo).tabela);
}

// The order of the tests decides when a status holds more than one of the words: one with both
// "PENDENTE" and "DPEC" shows as pending, not contingency.
FiguraStatus FiguraDoStatus(const QString& autorizacao) {
    const QString s = Maiusculo(autorizacao);
    if (s.contains(u"AUTORIZADO")) return FiguraStatus::Emitida;
    if (s.contains(u"PENDENTE")) return FiguraStatus::Pendente;
    if (s.contains(u"DPEC") || s.contains(u"FSDA")) return FiguraStatus::Contingencia;
    // An empty or unknown status falls here and shows as pending, so the cancelled figure appears
    // only when the word itself is present.
    if (!s.contains(u"CANCELADO")) return FiguraStatus::Pendente;
    return FiguraStatus::Cancelada;
}

// False covers three cases: no current row, a release that was not given, and a delete that
// failed. The detail text is built beforehand because it reads the company and number from the row
// about to go.
bool ExcluiRegistroTransporte(Consulta& registro) {
    if (!registro.ativo() || registro.vazio()) return false;
    const QString detalhe = QStringLiteral("excluído danfe do movimento [%1 %2]")
                                .arg(Texto(registro, QStringLiteral("empresa")), Texto(registro, QStringLiteral("nf")));
    if (!LiberacaoSupervisor(QStringLiteral("Excluir danfe"), QStringLiteral("notaeletronicaexcluirdanfe"), detalhe, QString(),
                             0.0, Variaveis ? Variaveis->CorSolida : 0, true))
        return false;
    return registro.apaga();
}

}  // namespace fiscal
