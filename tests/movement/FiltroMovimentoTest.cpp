// The movement list's filter panel: each field's condition, fields sharing a
// slot, the line queries, typed wildcards and quotes matched literally on the
// server, the start-date restriction, and what the grids paint.
#include "AmbienteMovimento.h"

#include "movement/FiltroMovimento.h"
#include "platform/db/Citacao.h"
#include "platform/sys/CoresPadrao.h"
#include "support/ImprimeQString.h"

namespace {

// Checks how the filter panel's fields become SQL text, and how the list's start date, figures and
// colours are chosen. Two helpers fill a CamposFiltro, pass it to MontaFiltroMovimento and return
// either the condition on the movement table or the full query that goes through the lines. Those
// tests compare plain text and need no database; the fixture serves the last test, which runs the
// built condition on the server. Dates are passed in as fixed values, so no result depends on the
// day of the run.
class FiltroMovimentoTeste : public AmbienteMovimento {};

// Returns just the condition on the header table; a refusal is not looked at here, so a test about
// a wrong date must call MontaFiltroMovimento itself.
QString FiltroDoPainel(const std::function<void(CamposFiltro&)>& preenche, const QString& tipo = QStringLiteral("Venda")) {
    CamposFiltro c;
    preenche(c);
    return MontaFiltroMovimento(c, QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("1"), tipo).movimento;
}
// Same call as above, but returns the complete select built from the line and serial fields, which
// is empty when none of them is filled.
QString ItensDoPainel(const std::function<void(CamposFiltro&)>& preenche, const QString& tipo = QStringLiteral("Venda")) {
    CamposFiltro c;
    preenche(c);
    return MontaFiltroMovimento(c, QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("1"), tipo).itens;
}

TEST(FiltroMovimento, EachFieldGivesItsConditionAndALaterFieldOfTheSameSlotWins) {
    struct Caso {
        const char* nome;
        std::function<void(CamposFiltro&)> preenche;
        const char* esperado;
    };
    // Fields that share a slot overwrite one another, so the earlier one disappears from the
    // condition and is not joined with "and": document plus machine leaves just the machine. Text
    // fields mostly match by prefix, the machine matches exactly, and the free text matches
    // anywhere.
    const Caso casos[] = {
        {"document", [](CamposFiltro& c) { c.documento = QStringLiteral("VN-1"); }, "venda.Numero like 'VN-1%'"},
        {"document and machine", [](CamposFiltro& c) { c.documento = QStringLiteral("VN"); c.maquina = QStringLiteral("a3"); },
         "venda.maquina='a3'"},
        {"record and invoice", [](CamposFiltro& c) { c.recno = QStringLiteral("7"); c.notaFiscal = QStringLiteral("12"); },
         "venda.NF like '12%'"},
        {"both date ranges",
         [](CamposFiltro& c) {
             // All four dates are valid, and 29/02 exists because 2024 is a leap year. The return
             // dates take the slot from the first range, both ends are inclusive, and the typed
             // day/month/year becomes year-month-day for SQL.
             c.inicio = QStringLiteral("01/01/2024");
             c.fim = QStringLiteral("31/01/2024");
             c.retornoInicio = QStringLiteral("01/02/2024");
             c.retornoFim = QStringLiteral("29/02/2024");
         },
         "venda.Dataretorno>='2024-02-01' and venda.Dataretorno<='2024-02-29'"},
        {"company and a shown object",
         [](CamposFiltro& c) { c.empresa = QStringLiteral("LO"); c.placa = QStringLiteral("VC-"); c.placaVisivel = true; },
         "venda.Placa like 'VC-%'"},
        {"company and a hidden object", [](CamposFiltro& c) { c.empresa = QStringLiteral("LO"); c.placa = QStringLiteral("VC-"); },
         "venda.Empresa like 'LO%'"},
        {"free text anywhere", [](CamposFiltro& c) { c.observacao = QStringLiteral("urgente"); },
         "venda.Observacao like '%urgente%'"},
        {"slots in order",
         [](CamposFiltro& c) {
             // The nature is filled first but comes last in the result: the order follows the
             // slots, not the order of filling.
             c.natureza = QStringLiteral("5102");
             c.cliFor = QStringLiteral("JO");
             c.operador = QStringLiteral("ANA");
         },
         "venda.Cliente like 'JO%' and venda.Operador like 'ANA%' and venda.natureza like '5102%'"},
        {"typed wildcards and quote", [](CamposFiltro& c) { c.cliFor = QStringLiteral("50%_D'A"); },
         "venda.Cliente like '50\\\\%\\\\_D\\'A%'"},
    };
    // In the wildcard case the escaped text holds two backslashes before the percent sign and the
    // underscore. The SQL string literal uses up one of them, and LIKE needs the other to read the
    // sign as an ordinary character.
    for (const Caso& c : casos) EXPECT_EQ(FiltroDoPainel(c.preenche), QString::fromUtf8(c.esperado)) << c.nome;

    // February has no 31st day, so the date is refused: the result carries the message, whose
    // leading space is part of the comparison, and the name of the field at fault.
    CamposFiltro errada;
    errada.inicio = QStringLiteral("31/02/2024");
    const FiltroDaLista r = MontaFiltroMovimento(errada, QStringLiteral("venda"), QStringLiteral("vendadet"), QStringLiteral("1"),
                                          QStringLiteral("Venda"));
    EXPECT_EQ(r.recusa, QStringLiteral(" a data Inicial está Incorreta, por favor Verifique."));
    EXPECT_EQ(r.campoRecusado, QStringLiteral("InicioFiltro"));
}

TEST(FiltroMovimento, TheLastFilledLineFieldGivesTheLineQuery) {
    // A movement with several matching lines would come back once per line from the join, hence
    // the distinct. The join needs both company and number, since the number alone could pair
    // lines with another company's movement.
    EXPECT_EQ(ItensDoPainel([](CamposFiltro& c) { c.codigoProduto = QStringLiteral("12"); }),
              QStringLiteral("select distinct venda.* from venda inner join vendadet on vendadet.empresa=venda.empresa and "
                             "vendadet.numero=venda.numero where vendadet.codigo like '12%' and venda.tipo='1'"));
    // The product code and the serial: only the serial.
    EXPECT_EQ(ItensDoPainel([](CamposFiltro& c) { c.codigoProduto = QStringLiteral("12"); c.serialCompra = QStringLiteral("SN9"); }),
              QStringLiteral("select distinct venda.* from venda inner join serievn on venda.numero=serievn.numero where "
                             "serievn.codigobarra='SN9'"));
    // The kind selects the serial table: the same field reads serievn for a sale and seriecp for a
    // purchase.
    EXPECT_TRUE(ItensDoPainel([](CamposFiltro& c) { c.serialCompra = QStringLiteral("SN9"); }, QStringLiteral("Compra"))
                    .contains(QStringLiteral("inner join seriecp")));
    EXPECT_EQ(ItensDoPainel([](CamposFiltro& c) { c.descricaoDetalhada = QStringLiteral("azul"); }),
              QStringLiteral("select distinct venda.* from venda inner join vendadet on vendadet.detalhada like '%azul%' and "
                             "vendadet.empresa=venda.empresa where venda.numero=vendadet.numero and venda.tipo='1'"));
    // The extra field is compared for equality, while the detailed description above is searched
    // anywhere in the text.
    EXPECT_TRUE(ItensDoPainel([](CamposFiltro& c) { c.extra2 = QStringLiteral("X"); })
                    .contains(QStringLiteral("vendadet.extra2='X' and vendadet.empresa=venda.empresa")));
    EXPECT_EQ(ItensDoPainel([](CamposFiltro&) {}), QString());
}

TEST(FiltroMovimento, CancellingKeepsTodayOnlyForAUserWithoutTheKindsRight) {
    const QDate hoje(2024, 5, 10);
    // These stand in for the rights check: one denies and the other grants whatever right is asked
    // for.
    auto sem = [](const QString&) { return false; };
    auto com = [](const QString&) { return true; };
    EXPECT_EQ(FiltroCancelado(QStringLiteral("Venda"), QStringLiteral("venda"), sem, hoje), QStringLiteral("venda.Data>='2024-05-10'"));
    EXPECT_EQ(FiltroCancelado(QStringLiteral("Venda"), QStringLiteral("venda"), com, hoje), QString());
    EXPECT_EQ(DireitoRetroativo(QStringLiteral("Frete / Remessa")), QStringLiteral("freteretroativo"));
    // Even with the right denied, a quotation gets no date condition, so the kind is what lifts
    // the limit here.
    EXPECT_EQ(FiltroCancelado(QStringLiteral("Orçamento"), QStringLiteral("os"), sem, hoje), QString()) << "no restriction";
}

TEST(FiltroMovimento, WithoutTheRightThePastCannotBeAskedFor) {
    const QDate hoje(2024, 3, 5);
    struct Caso { const char* inicio; bool livre; const char* esperado; };
    // Without the right, an empty or past start becomes today, 05/03/2024, while a later day such
    // as 06/03 is kept. With the right, the typed text comes back unchanged, even when empty.
    const Caso casos[] = {
        {"", false, "05/03/2024"},          {"01/01/2000", false, "05/03/2024"}, {"06/03/2024", false, "06/03/2024"},
        {"31/02/2024", false, "31/02/2024"},  // not a date: the filter refuses it
        {"", true, ""},                     {"01/01/2000", true, "01/01/2000"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(InicioFiltroPermitido(QLatin1String(c.inicio), c.livre, hoje), QLatin1String(c.esperado)) << c.inicio << c.livre;
    // The list's opening condition follows the same rule: today onwards without the right, no
    // condition with it.
    EXPECT_EQ(FiltroInicialMovimento(false, QStringLiteral("venda"), hoje), QStringLiteral("venda.Data>='2024-03-05'"));
    EXPECT_EQ(FiltroInicialMovimento(true, QStringLiteral("venda"), hoje), QString());
}

TEST(FiltroMovimento, TheGridsPaintTheFiscalStatusAndTheLineMarks) {
    // A rejected note shares the pending figure, and an empty status has no figure at all.
    const std::pair<const char*, FiguraNota> status[] = {
        {"AUTORIZADO O USO [100]", FiguraNota::Autorizada}, {"PENDENTE", FiguraNota::Pendente},
        {"EMITIDA EM FSDA", FiguraNota::Contingencia},       {"NOTA CANCELADA", FiguraNota::Cancelada},
        {"REJEITADA", FiguraNota::Pendente},                 {"", FiguraNota::Nenhuma}};
    for (const auto& [texto, figura] : status) EXPECT_EQ(FiguraDoStatus(QString::fromLatin1(texto)), figura) << texto;
    EXPECT_EQ(FiguraDaOrdem(0, 5), FiguraNota::Pendente);
    EXPECT_EQ(FiguraDaOrdem(12, 5), FiguraNota::Autorizada);

    LinhaPintada marcada;
    marcada.converte = QStringLiteral("*");
    // The colour value is in blue-green-red order, which is why 0xFFFF00 is aqua and not yellow;
    // by the same order 0xFF0000 further down is blue.
    EXPECT_EQ(CoresLinhaMovimento(QStringLiteral("Venda"), marcada, false, false, false).fundo, 0xFFFF00) << "aqua";
    // The copy keeps the "*" mark, so the line is both marked and removed and the test shows that
    // the removed style still applies.
    LinhaPintada removida = marcada;
    removida.tipo = QStringLiteral("R");
    const CoresCelulaMovimento r = CoresLinhaMovimento(QStringLiteral("Venda"), removida, false, false, false);
    EXPECT_TRUE(r.riscado && r.negrito && r.italico) << "struck out even when marked";
    // The first flag stands for the selected cell, whose yellow background applies even to a
    // removed and marked line.
    EXPECT_EQ(CoresLinhaMovimento(QStringLiteral("Venda"), removida, true, false, false).fundo, CorAmarela) << "the selected cell";
    EXPECT_EQ(CoresCabecalhoMovimento(QStringLiteral("Expedição"), QString(), false, false, false).texto, 0xFF0000) << "not dispatched";
    EXPECT_EQ(CoresCabecalhoMovimento(QStringLiteral("Venda"), QString(), true, true, false).fundo, CorPrata) << "grey wins";
}

TEST_F(FiltroMovimentoTeste, TypedWildcardsMatchLiterallyOnTheServer) {
    int n = 0;
    // The first four names form two pairs that differ just where a wildcard would match: an
    // unescaped "50%" would also find "50X DESCONTO", and an unescaped "A_" would also find "AXB".
    for (const char* c : {"50% DESCONTO", "50X DESCONTO", "A_B", "AXB", "D'AVILA"})
        sql(QStringLiteral("insert into venda (empresa, numero, tipo, cliente) values ('LOJA', 'VN-%1', '1', %2)")
                .arg(++n)
                .arg(CitaTextoSql(QString::fromLatin1(c))));
    // The built condition goes straight after "where", so this also proves that the server accepts
    // its quoting.
    auto achados = [this](const char* texto) {
        const QString w = FiltroDoPainel([&](CamposFiltro& c) { c.cliFor = QString::fromLatin1(texto); });
        return banco().consulta(QStringLiteral("select cliente from venda where ") + w + QStringLiteral(" order by cliente"));
    };
    EXPECT_EQ(achados("50%"), QStringList{QStringLiteral("50% DESCONTO")});
    EXPECT_EQ(achados("A_"), QStringList{QStringLiteral("A_B")});
    // The quote must reach the server as part of the text; unescaped, it would end the string
    // early and break the statement.
    EXPECT_EQ(achados("D'A"), QStringList{QStringLiteral("D'AVILA")});
}

}  // namespace
