/*
 * Turns the fields of a movement filter into SQL text and chooses the figures and colours with
 * which movements and their lines are shown. MontaFiltroMovimento gives two separate results, a
 * list of conditions on the movement table and a complete select for filters that need another
 * table, or a refusal when a date cannot be read. The functions after it limit users without a
 * retroactive right to movements dated from today on. Nothing here runs a query or keeps state:
 * the rights check and today's date are handed in by the caller.
 */
#include "movement/FiltroMovimento.h"

#include "core/Conversoes.h"
#include "platform/db/Citacao.h"
#include "platform/sys/CoresPadrao.h"

#include <QDateTime>

namespace {

// Colours of the lines' marks, 0x00BBGGRR.
constexpr long long CorAzul = 0xFF0000;
// Blue sits in the high byte, so this is blue plus green, a cyan; read as RRGGBB it would be
// yellow.
constexpr long long CorAgua = 0xFFFF00;

// Turns 05/03/2024 into the quoted text 2024-03-05. An impossible date such as 31/02/2024 sets ok
// to false and still returns a quoted text, so the caller must test ok before using it.
QString DataSqlDe(const QString& texto, bool* ok) {
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    *ok = d.isValid();
    return Aspas(d.toString(QStringLiteral("yyyy-MM-dd")));
}

// Filled as the panel counts it: documents without trailing blanks, dates
// by their first character.
bool Preenchido(const QString& t) { return !t.isEmpty(); }
// Only trailing blanks are ignored, and only for this test: a field of blanks counts as empty,
// while the filter receives the text as typed.
bool PreenchidoSemFim(const QString& t) {
    QString s = t;
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return !s.isEmpty();
}
// An untouched date mask starts with a blank, so it counts as empty and is not refused as a bad
// date. The same holds for a day typed with a leading blank, as in " 5/03/2024".
bool DataPreenchida(const QString& t) { return !t.isEmpty() && !t.at(0).isSpace() && t.trimmed() != u"/  /"; }

}  // namespace

// T is the table selected from, D the line table joined to it and K the value its tipo must have.
// T and D enter the SQL unquoted, so they must be table names chosen by the program; typed values
// go through Aspas or the Like helpers.
FiltroDaLista MontaFiltroMovimento(const CamposFiltro& c, const QString& T, const QString& D, const QString& K,
                            const QString& tipoTexto) {
    FiltroDaLista r;
    // Slots 1 to 11 fix the order of the conditions; slot 0 stays unused.
    QString posicoes[12];
    // A later field of the same slot replaces an earlier one.
    if (PreenchidoSemFim(c.documento)) posicoes[1] = T + QStringLiteral(".Numero like ") + LikePrefixo(c.documento);
    // Shares slot 1 with the document: with both filled, only the machine condition is left.
    if (PreenchidoSemFim(c.maquina)) posicoes[1] = T + QStringLiteral(".maquina=") + Aspas(c.maquina);
    if (PreenchidoSemFim(c.recno)) posicoes[2] = T + QStringLiteral(".recno=") + Aspas(c.recno);
    if (PreenchidoSemFim(c.notaFiscal)) posicoes[2] = T + QStringLiteral(".NF like ") + LikePrefixo(c.notaFiscal);
    // The return dates share slots 3 and 4 with the movement dates and stand after them, so they
    // win when both are filled. Moving the rows would change which one applies.
    const std::tuple<const QString*, int, const char*, const char*, const char*> datas[] = {
        {&c.inicio, 3, ".Data>=", "a data Inicial", "InicioFiltro"},
        {&c.fim, 4, ".Data<=", "a data Final", "FimFiltro"},
        {&c.retornoInicio, 3, ".Dataretorno>=", "a data Inicial", "FtRetornoInicio"},
        {&c.retornoFim, 4, ".Dataretorno<=", "a data Final", "FtRetornoFim"}};
    for (const auto& [texto, slot, condicao, rotulo, campo] : datas) {
        if (!DataPreenchida(*texto)) continue;
        bool ok = false;
        const QString sql = DataSqlDe(*texto, &ok);
        // The first unreadable date ends the work, with the message and the name of its field; no
        // condition has been joined yet.
        if (!ok) {
            r.recusa = u' ' + QLatin1String(rotulo) + QStringLiteral(" está Incorreta, por favor Verifique.");
            r.campoRecusado = QLatin1String(campo);
            return r;
        }
        posicoes[slot] = T + QLatin1String(condicao) + sql;
    }
    if (Preenchido(c.cliFor)) posicoes[5] = T + QStringLiteral(".Cliente like ") + LikePrefixo(c.cliFor);
    if (Preenchido(c.funcionario)) posicoes[6] = T + QStringLiteral(".Vendedor like ") + LikePrefixo(c.funcionario);
    if (Preenchido(c.empresa)) posicoes[7] = T + QStringLiteral(".Empresa like ") + LikePrefixo(c.empresa);
    // A plate counts only while its field is visible, so a value left in a hidden field does not
    // filter. When it counts, it takes the place of the company condition.
    if (c.placaVisivel && Preenchido(c.placa)) posicoes[7] = T + QStringLiteral(".Placa like ") + LikePrefixo(c.placa);
    if (Preenchido(c.observacao)) posicoes[8] = T + QStringLiteral(".Observacao like ") + LikeContem(c.observacao);
    if (Preenchido(c.operador)) posicoes[9] = T + QStringLiteral(".Operador like ") + LikePrefixo(c.operador);
    if (Preenchido(c.modelo)) posicoes[10] = T + QStringLiteral(".modelo like ") + LikePrefixo(c.modelo);
    if (Preenchido(c.natureza)) posicoes[11] = T + QStringLiteral(".natureza like ") + LikePrefixo(c.natureza);
    QStringList partes;
    // Empty slots are left out so that no stray "and" appears; with no field filled the result is
    // an empty text, without a leading "where".
    for (int i = 1; i < 12; ++i)
        if (!posicoes[i].isEmpty()) partes << posicoes[i];
    r.movimento = partes.join(QStringLiteral(" and "));

    // A join yields one row for each matching line, so distinct is needed to list a movement with
    // three matching lines once.
    const QString todos = QStringLiteral("select distinct ") + T + QStringLiteral(".* from ") + T;
    const QString doTipo = QStringLiteral(" and ") + T + QStringLiteral(".tipo=") + Aspas(K);
    // Builds the select for a condition on a line, tying line and movement by company and number.
    // The condition must already name D's column in full.
    auto porLinha = [&](const QString& condicao) {
        return todos + QStringLiteral(" inner join ") + D + QStringLiteral(" on ") + condicao + QStringLiteral(" and ") + D +
               QStringLiteral(".empresa=") + T + QStringLiteral(".empresa where ") + T + QStringLiteral(".numero=") + D +
               QStringLiteral(".numero") + doTipo;
    };
    // The last filled one wins.
    if (Preenchido(c.atividadePotencial))
        r.itens = todos + QStringLiteral(" inner join clipot on ") + T +
                  QStringLiteral(".cliente=clipot.fantasia where clipot.atividade like ") + LikePrefixo(c.atividadePotencial) +
                  doTipo;
    const std::pair<const QString*, const char*> extras[] = {{&c.extra1, "extra1"}, {&c.extra2, "extra2"}, {&c.extra3, "extra3"}};
    // These three also require the line's machine to equal the movement's, unless the movement has
    // none recorded.
    for (const auto& [texto, coluna] : extras)
        if (Preenchido(*texto))
            r.itens = todos + QStringLiteral(" inner join ") + D + QStringLiteral(" on ") + D + u'.' + QLatin1String(coluna) +
                      u'=' + Aspas(*texto) + QStringLiteral(" and ") + D + QStringLiteral(".empresa=") + T +
                      QStringLiteral(".empresa where ") + T + QStringLiteral(".numero=") + D + QStringLiteral(".numero and (") +
                      T + QStringLiteral(".maquina=") + D + QStringLiteral(".maquina or ") + T +
                      QStringLiteral(".maquina is null)") + doTipo;
    if (Preenchido(c.codigoProduto))
        r.itens = todos + QStringLiteral(" inner join ") + D + QStringLiteral(" on ") + D + QStringLiteral(".empresa=") + T +
                  QStringLiteral(".empresa and ") + D + QStringLiteral(".numero=") + T + QStringLiteral(".numero where ") + D +
                  QStringLiteral(".codigo like ") + LikePrefixo(c.codigoProduto) + doTipo;
    if (Preenchido(c.fornecedor)) r.itens = porLinha(D + QStringLiteral(".fornecedor=") + Aspas(c.fornecedor));
    if (Preenchido(c.descricaoProduto)) r.itens = porLinha(D + QStringLiteral(".descricao like ") + LikePrefixo(c.descricaoProduto));
    if (Preenchido(c.descricaoDetalhada))
        r.itens = porLinha(D + QStringLiteral(".detalhada like ") + LikeContem(c.descricaoDetalhada));
    if (Preenchido(c.codigoFabrica)) r.itens = porLinha(D + QStringLiteral(".codigofornecedor=") + Aspas(c.codigoFabrica));
    if (DataPreenchida(c.dataDevolucaoConsignacao)) {
        const QDateTime d = QDateTime::fromString(c.dataDevolucaoConsignacao.trimmed(), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        // Without a readable time the first ten characters are taken as a date at midnight:
        // 05/03/2024 searches for 2024-03-05 00:00:00. The comparison is an exact equality, so a
        // line ending later that day is not found this way.
        const QDateTime quando = d.isValid() ? d : QDateTime(QDate::fromString(c.dataDevolucaoConsignacao.trimmed().left(10),
                                                                                 QStringLiteral("dd/MM/yyyy")),
                                                             QTime(0, 0));
        // The movement conditions are already filled at this point, so a caller must look at
        // recusa first and not judge by the other results being empty.
        if (!quando.isValid()) {
            r.recusa = QStringLiteral(" a data Inicial está Incorreta, por favor Verifique.");
            r.campoRecusado = QStringLiteral("FtDataDevolucaoConsignacao");
            return r;
        }
        r.itens = todos + QStringLiteral(" inner join ") + D + QStringLiteral(" on ") + D + QStringLiteral(".TerminoServico=") +
                  Aspas(quando.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))) + QStringLiteral(" where ") + T +
                  QStringLiteral(".numero=") + D + QStringLiteral(".numero") + doTipo;
    }
    if (Preenchido(c.serialCompra)) {
        // Only the exact type text "Venda" searches the sold serials; any other type searches the
        // purchased ones. This is the one select built here without the tipo condition.
        const QString tabelaSerie = tipoTexto == u"Venda" ? QStringLiteral("serievn") : QStringLiteral("seriecp");
        r.itens = todos + QStringLiteral(" inner join ") + tabelaSerie + QStringLiteral(" on ") + T + QStringLiteral(".numero=") +
                  tabelaSerie + QStringLiteral(".numero where ") + tabelaSerie + QStringLiteral(".codigobarra=") +
                  Aspas(c.serialCompra);
    }
    return r;
}

// Maps the type text to the right that allows older dates; some types share one, as "Adesão" does
// with "Ordem de Serviço". The match is exact, accents and case included. A type not listed gives
// an empty text, which FiltroCancelado takes as no restriction, so a new type that needs the limit
// must get a row here.
QString DireitoRetroativo(const QString& t) {
    static const std::pair<const char16_t*, const char16_t*> direitos[] = {
        {u"Venda", u"vendaretroativo"},
        {u"Compra", u"compraretroativo"},
        {u"Cancelada", u"canceladaretroativo"},
        {u"Ordem de Serviço", u"osretroativo"},
        {u"Adesão", u"osretroativo"},
        {u"Venda Consignada", u"consignacaoretroativo"},
        {u"Locação", u"locacaoretroativo"},
        {u"Pedido Cliente", u"pedidoretroativo"},
        {u"Desenvolvimento", u"pedidoretroativo"},
        {u"Transportes", u"transportesretroativo"},
        {u"Frete / Remessa", u"freteretroativo"},
        {u"Consumo", u"consumoretroativo"},
        {u"Compra Consignada", u"compraconsignadaretroativo"},
        {u"Entrada Interna", u"internoentretroativo"},
        {u"Transferência Entrada", u"internoentretroativo"},
        {u"Saída Interna", u"internosairetroativo"},
        {u"Transferência Saída", u"internosairetroativo"},
        {u"Perdas", u"perdaretroativo"},
        {u"Grade Entrada", u"gradeentradaretroativo"},
        {u"Grade Saída", u"gradesaidaretroativo"},
        {u"Devolução do Cliente", u"devclienteretroativo"},
        {u"Devolução para Fornecedor", u"devolucaofornecedorretroativo"},
        {u"Devolução Venda Consignada", u"devconsignacaoretroativo"},
        {u"Pedido para Fornecedor", u"pedidofornretroativo"},
        {u"Expedição", u"expedicaoretroativo"}};
    for (const auto& [tipo, direito] : direitos)
        if (t == QString::fromUtf16(tipo)) return QString::fromUtf16(direito);
    return QString();
}

// The result is a bare condition without "and" or "where", or an empty text when no limit applies.
// temDireito is not asked for a type that has no right assigned.
QString FiltroCancelado(const QString& tipoTexto, const QString& T, const std::function<bool(const QString&)>& temDireito,
                        const QDate& hoje) {
    const QString direito = DireitoRetroativo(tipoTexto);
    if (direito.isEmpty() || temDireito(direito)) return QString();
    return T + QStringLiteral(".Data>=") + Aspas(hoje.toString(QStringLiteral("yyyy-MM-dd")));
}

QString InicioFiltroPermitido(const QString& inicio, bool livre, const QDate& hoje) {
    if (livre) return inicio;
    const QString t = inicio.trimmed();
    // Read strictly: a text the filter would refuse is left for it to refuse.
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    // With today at 10/03/2024 and no free access, an empty start or 01/03/2024 becomes
    // 10/03/2024, while 15/03/2024 stays as typed.
    if (t.isEmpty() || (d.isValid() && d < hoje)) return hoje.toString(QStringLiteral("dd/MM/yyyy"));
    return inicio;
}

// Sets the same lower limit as FiltroCancelado, but here the caller has already settled the right
// and passes it as livre.
QString FiltroInicialMovimento(bool livre, const QString& T, const QDate& hoje) {
    if (livre) return QString();
    return T + QStringLiteral(".Data>=") + Aspas(hoje.toString(QStringLiteral("yyyy-MM-dd")));
}

// The tests run in order and the first word found decides, so a status containing both AUTORIZADO
// and CANCELADA shows as authorised. A status that is filled but matches nothing counts as
// pending; only an empty one has no figure.
FiguraNota FiguraDoStatus(const QString& status) {
    const QString s = status.toUpper();
    if (s.isEmpty()) return FiguraNota::Nenhuma;
    if (s.contains(QLatin1String("AUTORIZADO"))) return FiguraNota::Autorizada;
    if (s.contains(QLatin1String("PENDENTE"))) return FiguraNota::Pendente;
    if (s.contains(QLatin1String("DPEC")) || s.contains(QLatin1String("FSDA")) || s.contains(QLatin1String("SVCRS")))
        return FiguraNota::Contingencia;
    if (s.contains(QLatin1String("CANCELADA"))) return FiguraNota::Cancelada;
    return FiguraNota::Pendente;
}

// The note number outranks the protocol: with both above zero the order shows as authorised. Zero
// or a negative value counts as absent.
FiguraNota FiguraDaOrdem(double nf, double protocolo) {
    if (nf > 0) return FiguraNota::Autorizada;
    if (protocolo > 0) return FiguraNota::Pendente;
    return FiguraNota::Nenhuma;
}

// Later rules overwrite earlier ones, so a read-only or historic list is silver even on the
// selected row. CoresLinhaMovimento puts these last two the other way round.
CoresCelulaMovimento CoresCabecalhoMovimento(const QString& tipoTexto, const QString& serie, bool selecionada, bool somenteLeitura,
                                    bool historico) {
    CoresCelulaMovimento c;
    if (tipoTexto == u"Expedição" && serie != u"OK") c.fundo = CorBranca, c.texto = CorAzul;
    if (selecionada) c.fundo = CorAmarela, c.texto = CorPreta;
    if (somenteLeitura || historico) c.fundo = CorPrata, c.texto = CorPreta;
    return c;
}

// The order of the tests is the priority, because each one that matches overwrites both colours.
// Bold, italic and strike-out are set only for type R and never cleared, so such a line keeps them
// when it is selected or shown as history.
CoresCelulaMovimento CoresLinhaMovimento(const QString& tipoTexto, const LinhaPintada& l, bool selecionada, bool somenteLeitura,
                                bool historico) {
    CoresCelulaMovimento c;
    if (l.tipo == u"R") c.fundo = CorBranca, c.texto = CorVermelha, c.negrito = c.italico = c.riscado = true;
    if (l.converte == u"M") c.fundo = CorBranca, c.texto = CorVermelha;
    if (l.converte == u"S") c.fundo = CorBranca, c.texto = CorAzul;
    if (l.converte == u"*" || l.tipo == u"X" || l.qtdCancelado != 0 || l.detalhada.contains(QLatin1String("[Troca]")))
        c.fundo = CorAgua, c.texto = CorPreta;
    // Stands before the tests for G and R, so an expedition line with either mark loses the green
    // background again.
    if (tipoTexto == u"Expedição" && l.lucroPresumido == l.qtde) c.fundo = CorVerde, c.texto = CorBranca;
    if (l.converte == u"G") c.fundo = CorBranca, c.texto = CorVerde;
    if (l.converte == u"R") c.fundo = CorBranca, c.texto = CorVermelha;
    if (somenteLeitura || historico) c.fundo = CorPrata, c.texto = CorPreta;
    // Selection comes last here, so the chosen line stays visible in yellow even in a read-only or
    // historic list.
    if (selecionada) c.fundo = CorAmarela, c.texto = CorPreta;
    return c;
}
