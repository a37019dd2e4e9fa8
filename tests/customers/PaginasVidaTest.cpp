// The desk's other pages without their window: the booklet's sale and
// coupons, the statement's values, the paid page's punctuality, the payments
// of a movement (current and archived, bounded to the document and its
// instalments) and the invoice's work table, dropped on every path.

#include "support/SqlTeste.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "customers/PaginasVida.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaMovimento.h"
#include "schema/EsquemaTemporarias.h"

namespace {

// Checks the Vida functions from two sides: calculations compared with fixed dates and amounts,
// and routines that read and fill real tables. The database tests share PaginasVidaBanco, which
// creates the finance and temporary tables, sets the machine number that names the sangria table
// and seeds one document there. A test adds instalments through parcela, calls one routine and
// reads the tables back with SQL that joins the columns into text, so values, nulls and row order
// are compared together. Tables a routine needs beyond those of SetUp are created by the test
// before the call.
Dinheiro Reais(double v) { return Dinheiro::deDouble(v); }
Decimal10 Taxa(double v) { return Decimal10::deDouble(v); }

// Covers the functions that need no database; dates are counted from a constant day, so the
// expected texts and amounts don't depend on when the test runs.
TEST(PaginasVida, SaleStatementValueAndPunctuality) {
    // The instalment suffix is cut to get the sale's number. A number without such a suffix gives
    // an empty string, not the number itself, so a caller has to tell the two cases apart.
    EXPECT_EQ(Vida::VendaDoDocumento(QStringLiteral("VN-000123-F02")), QStringLiteral("VN-000123"));
    EXPECT_EQ(Vida::VendaDoDocumento(QStringLiteral("VN-000123")), QString());
    const QDate hoje(2024, 5, 20);
    // Ten days overdue: the first rate is charged once and the second per day, both on the
    // original value, so 100 + 2 + 10 x 1 = 112. Interest on top of the fine would give 112.20
    // instead.
    EXPECT_EQ(Vida::ValorExtrato(Reais(100), Taxa(2), Taxa(1), hoje.addDays(-10), hoje, false), Reais(112));
    // Not yet due, yet the last argument forces the flat 2 percent: 100 becomes 102, with no daily
    // part because no day is overdue. The next line is the same call without it and leaves 100.
    EXPECT_EQ(Vida::ValorExtrato(Reais(100), Taxa(2), Taxa(1), hoje.addDays(5), hoje, true), Reais(102));
    EXPECT_EQ(Vida::ValorExtrato(Reais(100), Taxa(2), Taxa(1), hoje.addDays(5), hoje, false), Reais(100));
    // With both rates at zero, ten days of delay add nothing.
    EXPECT_EQ(Vida::ValorExtrato(Reais(100), Taxa(0), Taxa(0), hoje.addDays(-10), hoje, false), Reais(100));
    // The first date is compared with the second: three days earlier reads as early, the same day
    // as punctual, twelve days later as late. The day count is positive in both directions and
    // padded to four digits.
    EXPECT_EQ(Vida::SituacaoPago(hoje.addDays(-3), hoje), QStringLiteral("Ótimo   = 0003"));
    EXPECT_EQ(Vida::SituacaoPago(hoje, hoje), QStringLiteral("Pontual = 0000"));
    EXPECT_EQ(Vida::SituacaoPago(hoje.addDays(12), hoje), QStringLiteral("Atraso  = 0012"));
    // The colours are chosen from the text that SituacaoPago returns, so a change in that wording
    // reaches this function as well. The early and punctual texts are told apart by background,
    // the late one by its text colour.
    EXPECT_EQ(Vida::CoresDaSituacaoPago(QStringLiteral("Ótimo   = 0003")).fundo, 0x00FFFF00);
    EXPECT_EQ(Vida::CoresDaSituacaoPago(QStringLiteral("Pontual = 0000")).fundo, 0x0000FF00);
    EXPECT_EQ(Vida::CoresDaSituacaoPago(QStringLiteral("Atraso  = 0012")).texto, 0x000000FF);
    // A sale and its instalments; never a longer number.
    const QString sql = Vida::SqlCarne(QStringLiteral("D'A"), QStringLiteral("VN-12"), hoje);
    // The hyphen before the percent sign is what keeps other sales out: VN-12-F01 matches,
    // VN-123-F01 does not. The parentheses keep the "or" from loosening the remaining conditions
    // of the statement.
    EXPECT_TRUE(sql.contains(QStringLiteral("(documento='VN-12' or documento like 'VN-12-%')"))) << sql.toStdString();
    // The apostrophe in the customer's name must reach the statement escaped, otherwise it would
    // end the SQL string early.
    EXPECT_TRUE(sql.contains(QStringLiteral("Cliente='D\\'A'")));
    // An empty document drops the condition altogether instead of comparing with an empty number,
    // so the statement covers the customer's documents in general.
    EXPECT_FALSE(Vida::SqlCarne(QStringLiteral("X"), QString(), hoje).contains(QStringLiteral("documento")));
}

// Fixture for the routines that touch the database; it prepares the tables the payment tests read
// and write, and offers parcela to fill them.
class PaginasVidaBanco : public SqlTeste {
protected:
    // The base class may skip the test or fail. That only ends its own function, so the state is
    // checked here before any table is created.
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The declarations are the program's own schema, so a column renamed there shows up in
        // these tests. A failed creation ends SetUp, since nothing after it could work.
        for (const char* chave : {"recpag", "hstconta", "formapag"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), chave))) << chave;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\recetmp")));
        // The machine number is the suffix of the per-machine table: "a1" makes it sangriaa1. It
        // has to agree with the table created on the next line.
        NumeroMaquina = QStringLiteral("a1");
        // Built by hand with just the document and the two totals, which is enough for the
        // payments test. The purchase history test drops it and creates the full table from its
        // declaration.
        banco().executa(QStringLiteral("create table sangriaa1 (recno int auto_increment primary key, documento "
                                       "varchar(20), TotalPagamentosPrevisto double(16,4), TotalPagamentosRealizado "
                                       "double(16,4))"));
        // Document 12 is the row whose expected and paid totals the payments test looks at
        // afterwards.
        banco().executa(QStringLiteral("insert into sangriaa1 (documento) values ('12')"));
    }
    // Inserts one instalment of customer D'A. The table name is a parameter because recpag and
    // hstconta take the same columns here; a null pagamento means unpaid and is written as SQL
    // null, not as an empty date.
    void parcela(const char* tabela, const char* doc, const char* venc, double previsto, const char* pagamento,
                 double real) {
        // The customer's apostrophe is doubled by hand inside the literal, while the document and
        // the dates go through Aspas, which quotes them.
        banco().executa(QStringLiteral("insert into ") + QString::fromLatin1(tabela) +
                        QStringLiteral(" (empresa,cliente,documento,datavencimento,valorprevisto,datapagamento,valorreal,"
                                       "formapagamento,tipo) values ('MATRIZ','D''A',") +
                        Aspas(QString::fromLatin1(doc)) + u',' + Aspas(QString::fromLatin1(venc)) + u',' +
                        QString::number(previsto) + u',' +
                        (pagamento ? Aspas(QString::fromLatin1(pagamento)) : QStringLiteral("null")) + u',' +
                        QString::number(real) + QStringLiteral(",'BOLETO','2')"));
    }
};

// Runs AdicionaPagamento twice, once for a document still in recpag and once for one found in
// hstconta, and reads what it puts in recetmp.
TEST_F(PaginasVidaBanco, PaymentsOfADocumentCurrentOrArchived) {
    parcela("recpag", "12-F01", "2024-05-10", 50, "2024-05-09", 50);
    parcela("recpag", "12-F02", "2024-06-10", 50, nullptr, 0);
    parcela("recpag", "123-F01", "2024-05-10", 999, nullptr, 0);  // a longer number: not this document
    // Called with the bare number 12 although the rows are stored as 12-F01 and 12-F02; the
    // routine has to find the instalments itself.
    EXPECT_TRUE(Vida::AdicionaPagamento(QStringLiteral("D'A"), QStringLiteral("12"), QString(),
                                        QStringLiteral("MATRIZ"), QStringLiteral("1"), QStringLiteral("1")));
    // Two rows are expected, both carrying the bare document number in custoprincipal. The 999 of
    // document 123 must not be among them, and the unpaid instalment keeps a null payment date.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',custoprincipal,data,round(valorprevisto,2),"
                                              "ifnull(datapagamento,'-'),round(ifnull(valorreal,0),2)) from recetmp "
                                              "order by recno")),
              (QStringList{QStringLiteral("12|2024-05-10|50.00|2024-05-09|50.00"),
                           QStringLiteral("12|2024-06-10|50.00|-|0.00")}));
    // The unpaid one counts in the expected total only.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',round(TotalPagamentosPrevisto,2),round(TotalPagamentosRealizado,2)) "
                                "from sangriaa1")),
              QStringLiteral("100.00|50.00"));

    // Archived: from hstconta, in payment-date order.
    banco().executa(QStringLiteral("delete from recetmp"));
    // Stored in the opposite order of payment: F01 was paid on 20 March, F02 on 1 March. Reading
    // them in insertion order would therefore give the wrong sequence below.
    parcela("hstconta", "77-F01", "2024-03-10", 30, "2024-03-20", 30);
    parcela("hstconta", "77-F02", "2024-02-10", 30, "2024-03-01", 30);
    // Document 77 has no row in recpag, so its instalments come from hstconta. It has no row in
    // sangriaa1 either, and the call still reports success.
    EXPECT_TRUE(Vida::AdicionaPagamento(QStringLiteral("D'A"), QStringLiteral("77"), QString(),
                                        QStringLiteral("MATRIZ"), QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_EQ(banco().consulta(QStringLiteral("select datapagamento from recetmp order by recno")),
              (QStringList{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-20")}));
}

// MontaFatura builds a work table, hands it to the callback and drops it afterwards; the test
// looks at the table during the callback and after it, on the normal path and on an exception.
TEST_F(PaginasVidaBanco, InvoiceWorkTableIsDroppedOnEveryPath) {
    parcela("recpag", "VN-1-F01", "2024-05-10", 100, nullptr, 0);
    parcela("recpag", "VN-1-F02", "2024-06-10", 100, nullptr, 0);
    parcela("recpag", "VN-1-F03", "2024-07-10", 100, nullptr, 0);
    // The instalments are passed by their recno as text, in the order they were stored.
    const QStringList marcas = banco().consulta(QStringLiteral("select recno from recpag order by recno"));
    int vistas = 0;
    QStringList extensos;
    // The contents have to be copied out inside the callback, because the table is gone once
    // MontaFatura returns.
    const Vida::ResultadoFatura r = Vida::MontaFatura(marcas, [&](const Vida::ResultadoFatura& f) {
        ++vistas;
        extensos = banco().consulta(QStringLiteral("select valorextenso from ") + f.tabela);
    });
    EXPECT_EQ(r.linhas, 3);
    // The callback runs once for the whole invoice, not once for each of its three lines.
    EXPECT_EQ(vistas, 1);
    ASSERT_EQ(extensos.size(), 3);
    // Each line carries its value in words; the first must not be blank.
    EXPECT_FALSE(extensos[0].trimmed().isEmpty());
    // The result still holds the table's name after the drop, which is what makes this check
    // possible.
    EXPECT_FALSE(existeTabela(r.tabela));
    // A preview that fails still leaves no table behind.
    QString tabela;
    // The exception of the callback must come through to the caller, after the table has been
    // dropped. As nothing is returned in that case, the name is kept in a variable outside.
    EXPECT_THROW(Vida::MontaFatura(marcas,
                                   [&](const Vida::ResultadoFatura& f) {
                                       tabela = f.tabela;
                                       throw std::runtime_error("falhou");
                                   }),
                 std::runtime_error);
    // Without this check an empty name would make the next line pass without proving anything.
    EXPECT_FALSE(tabela.isEmpty());
    EXPECT_FALSE(existeTabela(tabela));
}

// A printed row holds four coupons, that is two instalments in two copies each. Five instalments
// give two full rows and one half row, so three.
TEST_F(PaginasVidaBanco, FiveInstalmentsMakeThreeBookletRows) {
    banco().executa(QStringLiteral("create table impcarne (recno int auto_increment primary key, Cli1 varchar(60), "
                                   "end1 varchar(100), emi1 date, ven1 date, doc1 varchar(40), tot1 double(16,4), val1 "
                                   "double(16,4), Cli2 varchar(60), end2 varchar(100), emi2 date, ven2 date, doc2 "
                                   "varchar(40), tot2 double(16,4), val2 double(16,4), Cli3 varchar(60), end3 varchar(100), "
                                   "emi3 date, ven3 date, doc3 varchar(40), tot3 double(16,4), val3 double(16,4), Cli4 "
                                   "varchar(60), end4 varchar(100), emi4 date, ven4 date, doc4 varchar(40), tot4 "
                                   "double(16,4), val4 double(16,4))"));
    // Five coupons of one sale, VN-1-F01 to VN-1-F05, due from 1 June to 1 October 2024, each of
    // 100 with the sale's total of 500.
    std::vector<Vida::CupomCarne> cupons;
    for (int i = 1; i <= 5; ++i)
        cupons.push_back({QStringLiteral("D'A"), QStringLiteral("RUA A CENTRO"), QStringLiteral("VN-1-F0%1").arg(i),
                          QDate(2024, 5, 1), QDate(2024, 5, 1).addMonths(i), Reais(100), Reais(500)});
    // The returned number counts the rows written, not the coupons. In the last row the third and
    // fourth places stay null, which the query shows as a hyphen.
    EXPECT_EQ(Vida::GravaImpCarne(cupons), 3);
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',doc1,doc2,ifnull(doc3,'-'),ifnull(doc4,'-'),"
                                              "round(tot1,2)) from impcarne order by recno")),
              (QStringList{QStringLiteral("VN-1-F01|VN-1-F01|VN-1-F02|VN-1-F02|500.00"),
                           QStringLiteral("VN-1-F03|VN-1-F03|VN-1-F04|VN-1-F04|500.00"),
                           QStringLiteral("VN-1-F05|VN-1-F05|-|-|500.00")}));
}

// The marks of a booklet printed from marks go all together or not at all;
// other marks stay.
TEST_F(PaginasVidaBanco, BookletMarksAreConsumedAllOrNone) {
    // Three documents, of which D1 and D2 get the mark C and D3 the mark Z on the next line; D3 is
    // the one that must survive.
    for (const char* doc : {"D1", "D2", "D3"}) parcela("recpag", doc, "2024-05-10", 10, nullptr, 0);
    banco().executa(QStringLiteral("update recpag set anexado=if(documento='D3','Z','C')"));
    // All three numbers are handed over, D3 included, so it is the mark itself and not the list
    // that protects D3.
    const QStringList recnos = banco().consulta(QStringLiteral("select recno from recpag order by documento"));
    ASSERT_EQ(recnos.size(), 3);
    // Gives documents and marks as one text. A null mark would drop its document from
    // group_concat, so the "D1:" expected at the end also shows that the mark is emptied, not set
    // to null.
    const auto marcas = [&] {
        return banco().consulta(QStringLiteral("select group_concat(concat(documento,':',anexado) order by documento) from recpag")).value(0);
    };
    // The trigger refuses the update of D2 alone. D1 could already have been changed by then, so
    // the unchanged marks below prove that the whole operation is undone.
    banco().executa(QStringLiteral("create trigger falha before update on recpag for each row "
                                   "if new.documento='D2' then signal sqlstate '45000' set message_text='travado'; end if"));
    EXPECT_FALSE(Vida::ConsomeMarcasCarne(recnos));
    EXPECT_EQ(marcas(), QStringLiteral("D1:C,D2:C,D3:Z"));
    // The trigger has to go before the second attempt, which uses the same list and must now
    // succeed.
    banco().executa(QStringLiteral("drop trigger falha"));
    EXPECT_TRUE(Vida::ConsomeMarcasCarne(recnos));
    EXPECT_EQ(marcas(), QStringLiteral("D1:,D2:,D3:Z"));
}

// MontaHistoricoCompras is run over one month with data on both sides: current documents in venda
// and recpag, archived ones in movihst and hstconta.
TEST_F(PaginasVidaBanco, PurchaseHistoryGathersDocumentsLinesAndInstalments) {
    for (const char* t : {"venda", "vendadet", "movihst", "dethst"})
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesMovimento(), t))) << t;
    // The narrow table from SetUp lacks columns this routine fills, so it is replaced by the
    // complete one under the same machine name.
    banco().executa(QStringLiteral("drop table sangriaa1"));
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "sangria"), QStringLiteral("sangriaa1")));
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\moviment")));
    // Type 1 ends up in the sales total and type 7 in the returns. VN-2 lies outside May 2024, so
    // its 999 would stand out in the total if the period were ignored.
    banco().executa(QStringLiteral("insert into venda (empresa,numero,cliente,data,tipo,total,nf) values "
                                   "('MATRIZ','VN-1','D''A','2024-05-02','1',200,''),"
                                   "('MATRIZ','DV-1','D''A','2024-05-03','7',50,''),"
                                   "('MATRIZ','VN-2','D''A','2023-01-01','1',999,'')"));
    banco().executa(QStringLiteral("insert into vendadet (empresa,numero,codigo,descricao,qtde,precovenda,total,desconto) "
                                   "values ('MATRIZ','VN-1','0001','CANETA',2,100,180,10)"));
    banco().executa(QStringLiteral("insert into movihst (empresa,numero,cliente,data,tipo,total,nf) values "
                                   "('MATRIZ','VN-0','D''A','2024-05-01','1',80,'')"));
    parcela("recpag", "VN-1-F01", "2024-06-02", 200, nullptr, 0);
    parcela("hstconta", "VN-0-F01", "2024-05-20", 80, "2024-05-19", 80);
    // Both limits belong to the period asked for; VN-0 is dated on its first day and is still
    // counted.
    const Vida::ResumoHistorico r =
        Vida::MontaHistoricoCompras(QStringLiteral("D'A"), QDate(2024, 5, 1), QDate(2024, 5, 31));
    EXPECT_TRUE(r.completo);
    // The three documents are the archived VN-0 and the current VN-1 and DV-1.
    EXPECT_EQ(r.documentos, 3);
    // 200 from the current sale plus 80 from the archived one. The return of 50 is kept in its own
    // total and not subtracted here.
    EXPECT_EQ(r.vendas, Reais(280));
    EXPECT_EQ(r.devolucao, Reais(50));
    EXPECT_EQ(r.ordensServico, Dinheiro());
    // Archives first, then the current documents; the line's discount grows its document's.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',documento,round(descontos,2),"
                                              "round(ifnull(TotalPagamentosPrevisto,0),2),"
                                              "round(ifnull(TotalPagamentosRealizado,0),2)) from sangriaa1 order by recno")),
              (QStringList{QStringLiteral("VN-0|0.00|80.00|80.00"), QStringLiteral("VN-1|10.00|200.00|0.00"),
                           QStringLiteral("DV-1|0.00|0.00|0.00")}));
    // The single product line comes from vendadet: quantity 2 and total 180. VN-0 has no stored
    // line and adds none.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',codigo,documento,round(qtdeentrada,2),round(valorsaida,2)) from moviment")),
              QStringLiteral("0001|VN-1|2.00|180.00"));
    // Nobody in the period: no document, every total 0.
    const Vida::ResumoHistorico vazio = Vida::MontaHistoricoCompras(QStringLiteral("NINGUEM"), QDate(2024, 5, 1),
                                                                    QDate(2024, 5, 31));
    EXPECT_TRUE(vazio.completo);
    EXPECT_EQ(vazio.documentos, 0);
    EXPECT_EQ(vazio.vendas, Dinheiro());
    // The earlier call left three rows in this table, so a count of zero shows that they are
    // cleared even when nothing is found.
    EXPECT_EQ(um(QStringLiteral("select count(*) from sangriaa1")), QStringLiteral("0"));
}

}  // namespace
