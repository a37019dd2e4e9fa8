// The payment dialog's rules on the test server: opening modes, the rows each
// tab prepares, the row rules, the discount's maximum, and the posting to
// recpag and caixa as one unit.

#include "AmbientePagamento.h"
#include "core/Sql.h"
#include "movement/PagamentoVenda.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "support/BloqueioForcado.h"
#include "support/FilhoMorto.h"
#include "support/VigiaMensagensUnidade.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The row documents are built from this number by adding the instalment, as in VN-00000001/24-F01,
// and the history texts end with it.
const QString kVenda = QStringLiteral("VN-00000001/24");
// The label has to agree with the kind of the header: the tests pair this one with tipo 1 and 3,
// and kRotuloPagar with tipo 2.
const QString kRotuloReceber = QStringLiteral("F8 - distribua os valores acima para contas a receber / recebidas");
const QString kRotuloPagar = QStringLiteral("F8 - distribua os valores acima para contas a pagar / pagas");

// Keeps one dialog open on a fresh sales header and reads back the tables it writes. A test calls
// abre, may change the tab and the fields, lets SigaPagamentoClick fill pagartmp, and then lets
// EnviarParaContasClick post those rows to recpag and caixa. The tables are read with plain
// selects, so a check does not rest on what the dialog believes it wrote.
class PagamentoTeste : public AmbientePagamento {
protected:
    void SetUp() override {
        AmbientePagamento::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so this
        // one has to stop by itself or it would run its SQL without a prepared server.
        if (IsSkipped() || HasFatalFailure()) return;
        // The three terms are what a purchase from ACME finds in its day fields as it opens: P1
        // starts as 10 there.
        sql(QStringLiteral("insert into fornec (fantasia,diaspagar1,diaspagar2,diaspagar3) values ('ACME',10,20,30)"));
        // Each test starts without a hook; the one test that needs it sets it in its child
        // process.
        LancamentoGravadoGancho = nullptr;
    }

    // A document row and the dialog opened on it as the sales screen opens it.
    PagamentoVenda& abre(const QString& numero, const QString& total, const QString& tipo = QStringLiteral("1"),
                         const QString& cliente = QStringLiteral("JOSE"), const QString& rotulo = kRotuloReceber,
                         const QString& abas = QStringLiteral("Vista-Pre-Cartao-Conta"),
                         const QString& empresaCabecalho = QStringLiteral("LOJA")) {
        // The total goes into the statement unquoted, so it must be written with a decimal point:
        // 100.01, not 100,01. The arguments are replaced in a single arg call, so a percent sign
        // inside a value is not taken for a placeholder.
        sql(QStringLiteral("insert into venda (numero,empresa,cliente,total,descontototal,tipo,data,vendedor,maquina) "
                           "values ('%1','%2','%3',%4,0,'%5','2024-01-10','BETO','a3')")
                .arg(numero, empresaCabecalho, cliente, total, tipo));
        ArgumentosPagamento a;
        // Stays LOJA even when empresaCabecalho names another company, which lets a test tell the
        // company of the screen from the company of the header.
        a.empresa = QStringLiteral("LOJA");
        a.numero = numero;
        a.principal = QStringLiteral("VENDAS");
        a.secundario = QStringLiteral("MERCADORIAS");
        a.conta = QStringLiteral("CAIXA");
        a.forma = QStringLiteral("DINHEIRO");
        a.abas = abas;
        a.parceiro = cliente;
        a.vendedor = QStringLiteral("BETO");
        a.emissao = DataHoje;
        a.maquina = QStringLiteral("a3");
        // The dialog finds its header again through this select. Loops that open the same number
        // again empty venda first, so that there is one row for it to find.
        a.sqlCabecalho = QStringLiteral("select * from venda where Numero='") + numero +
                         QStringLiteral("' and Empresa='") + empresaCabecalho + u'\'';
        a.rotuloF8 = rotulo;
        // The new dialog replaces the one before it, so a reference returned by an earlier abre is
        // dead after this line. A test that needs the same dialog opened twice calls
        // PagamentoMostrar on *pag_ instead.
        pag_ = std::make_unique<PagamentoVenda>();
        pag_->PagamentoMostrar(a);
        return *pag_;
    }
    // Runs a rule the way the dialog does: a refusal ends it silently.
    template <class F>
    bool tenta(F f) {
        // Only the silent abort counts as a refusal; any other exception passes through and fails
        // the test. What f returns is dropped, so a test that needs the result of the posting
        // stores it from inside its lambda.
        try {
            f();
            return true;
        } catch (const AbortoSilencioso&) {
            return false;
        }
    }
    // The work rows as "documento|vencimento|valor|pago|historico".
    QStringList trabalho() {
        // concat_ws skips nulls, so the payment date is turned into a word; otherwise an open row
        // would come out one field short. A cash sale of 100 reads
        // "VN-00000001/24-F01|10/01/2024|100,00|pago|" followed by its history.
        return banco().consulta(QStringLiteral(
            "select concat_ws('|', documento, date_format(datavencimento,'%d/%m/%Y'), format(valorprevisto,2,'pt_BR'),"
            " if(datapagamento is null,'aberto','pago'), historico) from pagartmp order by recno"));
    }
    QStringList recpag() {
        // An unpaid row has no ValorReal and shows the word null in that place, which keeps the
        // number of fields fixed: "...-F01|2|291,00|300,00|null|LOJA" is a row expected at 291,00
        // with an original value of 300,00 and nothing received yet.
        return banco().consulta(QStringLiteral(
            "select concat_ws('|', Documento, Tipo, format(ValorPrevisto,2,'pt_BR'), format(valororiginal,2,'pt_BR'),"
            " coalesce(format(ValorReal,2,'pt_BR'),'null'), Empresa) from recpag order by recno"));
    }
    // After a loop this still holds the dialog of its last case, and several tests go on with that
    // one.
    std::unique_ptr<PagamentoVenda> pag_;
};

// ---- opening -----------------------------------------------------------------------

TEST_F(PagamentoTeste, OpeningDecidesTheModeFromTheDocument) {
    struct Caso {
        QString nome;
        QString tipo, cliente, rotulo, abas;
        bool receber;
        QString caption;
        bool melhorDia;
        // P1 comes from the partner as the dialog opens: 30 for JOSE, 10 for ACME, and nothing
        // when the document names no customer.
        QString p1;
        // The positions follow the numeric order of AbaPagamento, because the loop below casts 0
        // to 3 to that type. The names in abas switch them on: "Vista-Pre-Cartao" gives true,
        // true, true, false.
        std::array<bool, 4> visiveis;
        AbaPagamento ativa;
    } casos[] = {
        {u"sale without customer"_s, u"1"_s, u""_s, kRotuloReceber, u"Vista-Pre-Cartao-Conta"_s, true,
         u"Lançar Recebimentos [VN-1] [LOJA]"_s, true, u""_s, {true, true, true, true}, AbaPagamento::Vista},
        {u"purchase"_s, u"2"_s, u"ACME"_s, kRotuloPagar, u"Vista-Pre-Cartao"_s, false, u"Lançar Pagamento [VN-1] [LOJA]"_s, false, u"10"_s,
         {true, true, true, false}, AbaPagamento::Vista},
        {u"organizer's tabs"_s, u"1"_s, u"JOSE"_s, kRotuloReceber, u"Pre"_s, true, u"Lançar Recebimentos [VN-1] [LOJA]"_s, true, u"30"_s,
         {false, true, false, false}, AbaPagamento::PreDatado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        // Each case opens VN-1, so the header of the case before has to go first.
        sql(QStringLiteral("delete from venda"));
        auto& p = abre(QStringLiteral("VN-1"), QStringLiteral("100"), c.tipo, c.cliente, c.rotulo, c.abas);
        EXPECT_EQ(p.modoReceber(), c.receber);
        EXPECT_EQ(p.caption(), c.caption);
        EXPECT_EQ(p.melhorDiaVisivel(), c.melhorDia);
        EXPECT_EQ(p.campos.P[0], c.p1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p.abaVisivel(AbaPagamento(i)), c.visiveis[size_t(i)]) << i;
        // The dialog opens on the first tab it shows: with "Pre" as the whole list that is
        // PreDatado, in the other cases Vista.
        EXPECT_EQ(p.aba(), c.ativa);
        EXPECT_EQ(p.campos.DataContagem, QStringLiteral("10/01/2024"));
    }
}

// ---- F2 and the posting of a sale ----------------------------------------------------------

// The rows an earlier payment left are gone when the dialog opens: its work
// table is open, empty, and takes this document's row.
TEST_F(PagamentoTeste, OpeningStartsFromAnEmptyWorkTable) {
    abre(kVenda, QStringLiteral("35"));
    // Written straight into the table while a dialog is open on it, as rows that the next opening
    // must clear.
    sql(QStringLiteral("insert into pagartmp (documento, valorprevisto) values ('VN-X-F01', 5), ('VN-X-F02', 7)"));
    PagamentoVenda& p = abre(QStringLiteral("VN-00000002/24"), QStringLiteral("35"));
    EXPECT_TRUE(p.PagarTmp.ativo());
    EXPECT_TRUE(p.PagarTmp.vazio());
    // The two checks above ask the dialog's own dataset and this one the table; either could be
    // empty while the other is not.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pagartmp")), QStringLiteral("0"));
    ASSERT_TRUE(tenta([&] { p.SigaPagamentoClick(); }));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pagartmp")), QStringLiteral("1"));
}

// The work table the dialog has just emptied on its link is not read back:
// a later opening takes the columns an earlier read gave, and the cash row
// F7 prepares reaches the table and the grid as after a read.  After a
// change of structure announced in between, it is read again.
TEST_F(PagamentoTeste, TheEmptiedWorkTableIsNotReadBack) {
    // This opening reads the work table once and so supplies the columns that the later openings
    // reuse. pag_ owns it, and the dialogs made in the loop are separate objects, so lida stays
    // valid to the end.
    const PagamentoVenda& lida = abre(kVenda, QStringLiteral("35"));
    ASSERT_TRUE(lida.PagarTmp.ativo());
    struct Caso {
        const char* nome;
        bool mudancaDeEstrutura;
        int leituras;
    } const casos[] = {{"nothing in between", false, 0}, {"a change of structure in between", true, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Announcing the change makes the remembered columns unusable, so the next opening has to
        // issue its select once more.
        if (c.mudancaDeEstrutura) Conexao::avisaMudancaExterna();
        int leituras = 0;
        // Spaces are collapsed and case is ignored before the comparison, so the count does not
        // depend on how the select is laid out. The lambda holds a reference to leituras, a local
        // of this pass.
        proceda().Tmp.setObservador([&](const QString& s) {
            if (s.simplified().startsWith(QLatin1String("select * from pagartmp"), Qt::CaseInsensitive)) ++leituras;
        });
        PagamentoVenda p;
        // The arguments of the first dialog are reused, so the header already in venda serves and
        // no second one is inserted.
        p.PagamentoMostrar(lida.argumentos());
        // The observer is removed before leituras goes out of scope, and before the statements of
        // F7, which are not part of the count.
        proceda().Tmp.setObservador({});
        EXPECT_EQ(leituras, c.leituras);
        ASSERT_TRUE(p.PagarTmp.ativo());
        EXPECT_TRUE(p.PagarTmp.vazio());
        // An opening that skipped the read must still know every column, otherwise the row
        // prepared below would have no fields to go into.
        EXPECT_EQ(p.PagarTmp.nomesCampos(), lida.PagarTmp.nomesCampos());
        EXPECT_EQ(valor(QStringLiteral("select count(*) from pagartmp")), QStringLiteral("0"));
        ASSERT_TRUE(tenta([&] { p.SigaPagamentoClick(); }));
        EXPECT_EQ(trabalho(), QStringList{kVenda + QStringLiteral("-F01|10/01/2024|35,00|pago|Pg a Vista Ref.:") + kVenda});
        // trabalho above proved the row in the table; these two lines prove it in the dataset that
        // the grid shows.
        ASSERT_EQ(p.PagarTmp.totalRegistros(), 1);
        EXPECT_EQ(p.PagarTmp.campo(u"documento").comoTexto(), kVenda + QStringLiteral("-F01"));
    }
}

TEST_F(PagamentoTeste, CashSalePostsOneReceivedRowAndItsCashRow) {
    // The header's company differs from the one the screen opened with: the
    // ledger takes the header's, the cash register the screen's.
    auto& p = abre(kVenda, QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("JOSE"), kRotuloReceber,
                   QStringLiteral("Vista-Pre-Cartao-Conta"), QStringLiteral("FILIAL"));
    // The dialog opens on the cash tab with CAIXA and DINHEIRO from the arguments, so no field
    // needs to be filled before F2.
    p.SigaPagamentoClick();
    EXPECT_EQ(trabalho(), QStringList{kVenda + QStringLiteral("-F01|10/01/2024|100,00|pago|Pg a Vista Ref.:") + kVenda});
    ASSERT_TRUE(p.EnviarParaContasClick());
    // Expected, original and received value are all 100,00, since cash has no fee and is paid at
    // once; a row still open would show null in the fifth field.
    EXPECT_EQ(recpag(), QStringList{kVenda + QStringLiteral("-F01|4|100,00|100,00|100,00|FILIAL")});
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',Historico,Operador,maquina,ClienteConta) from recpag")),
              QStringLiteral("Pg a Vista Ref.:") + kVenda + QStringLiteral("|ANA|a3|CAIXA"));
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',NumeroCaixa,NumeroDocumento,Empresa,Documento,"
                                              "format(Valor,2,'pt_BR'),vendedor) from caixa")),
              QStringList{QStringLiteral("a3|PRODUTO|LOJA|") + kVenda + QStringLiteral("-F01|100,00|BETO")});
}

TEST_F(PagamentoTeste, PostingByKindOfDocument) {
    struct Caso {
        QString nome;
        QString numero, tipo, cliente, rotulo, forma;
        // The ledger type follows both the kind of document and whether it is paid: a quotation
        // gives 0, an open purchase 1, an open sale 2, a purchase paid at once 3, and the cash
        // sale of the test before this one 4.
        QString tipoLedger, previsto, original;
        // In these cases the sale on tipo 1 writes a cash row, while the quotation and both
        // purchases write none, even the purchase that is paid at once.
        int caixas;
        bool aVista = false;  // F2 (paid at once) instead of one instalment in 30 days
        QString real = u"null"_s;
    } casos[] = {
        {u"quotation"_s, u"OR-00000001/24"_s, u"3"_s, u"JOSE"_s, kRotuloReceber, u"BOLETO"_s, u"0"_s, u"100,00"_s, u"100,00"_s, 0},
        {u"purchase"_s, u"CP-00000001/24"_s, u"2"_s, u"ACME"_s, kRotuloPagar, u"BOLETO"_s, u"1"_s, u"100,00"_s, u"100,00"_s, 0},
        {u"purchase paid at once"_s, u"CP-00000002/24"_s, u"2"_s, u"ACME"_s, kRotuloPagar, u"DINHEIRO"_s, u"3"_s, u"100,00"_s,
         u"100,00"_s, 0, true, u"100,00"_s},
        {u"fee of the form"_s, u"VN-00000002/24"_s, u"1"_s, u"JOSE"_s, kRotuloReceber, u"MASTER"_s, u"2"_s, u"95,00"_s, u"100,00"_s, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        // The comparison takes the whole ledger as a list of one row, so the rows of the case
        // before must go. venda can keep its rows, because each case has its own number.
        sql(QStringLiteral("delete from recpag"));
        sql(QStringLiteral("delete from caixa"));
        auto& p = abre(c.numero, QStringLiteral("100"), c.tipo, c.cliente, c.rotulo);
        if (c.aVista) {
            p.campos.CbForma = c.forma;
        } else {
            p.MudaAba(AbaPagamento::PreDatado);
            // Assigning a braced list to the array also empties the positions it does not name.
            // For ACME the opening has filled in terms from the register, and any left in P2 or P3
            // would add instalments to the one that is wanted.
            p.campos.P = {QStringLiteral("30")};
            p.campos.CbFormaParcela = c.forma;
        }
        p.SigaPagamentoClick();
        ASSERT_TRUE(p.EnviarParaContasClick());
        EXPECT_EQ(recpag(), QStringList{c.numero + QStringLiteral("-F01|") + c.tipoLedger + u'|' + c.previsto + u'|' +
                                        c.original + u'|' + c.real + QStringLiteral("|LOJA")});
        EXPECT_EQ(contagem(QStringLiteral("caixa")), c.caixas);
        if (c.caixas) {
            // The cash row carries the gross amount: for MASTER, with its fee of 5 %, the ledger
            // expects 95,00 while the cash register shows 100.00.
            EXPECT_EQ(valor(QStringLiteral("select format(Valor,2) from caixa")), QStringLiteral("100.00"));
        }
    }
}

// With "atualizarformapagcliente" the customer's usual form becomes the one
// of the last work row, not of the first.
TEST_F(PagamentoTeste, LastRowsFormBecomesTheCustomersDefaultWhenAsked) {
    for (bool atualiza : {false, true}) {
        SCOPED_TRACE(atualiza);
        sql(QStringLiteral("delete from venda"));
        sql(QStringLiteral("delete from recpag"));
        // Set again for each pass, so that CHEQUE in the first pass and BOLETO in the second can
        // be told apart from what was there before.
        sql(QStringLiteral("update cliente set formapagamento='CHEQUE'"));
        ConfigModulo.atualizarformapagcliente = atualiza;
        auto& p = abre(kVenda, QStringLiteral("100"));
        p.MudaAba(AbaPagamento::PreDatado);
        // An entry of 10 in cash leaves 90 for the instalment, which makes two work rows. The
        // first has DINHEIRO and the last BOLETO, so the result shows which of them was taken.
        p.campos.Entrada = QStringLiteral("10");
        p.campos.CbFormaEntrada = QStringLiteral("DINHEIRO");
        p.campos.P = {QStringLiteral("30")};
        p.campos.CbFormaParcela = QStringLiteral("BOLETO");
        p.SigaPagamentoClick();
        ASSERT_TRUE(p.EnviarParaContasClick());
        EXPECT_EQ(valor(QStringLiteral("select formapagamento from cliente where fantasia='JOSE'")),
                  atualiza ? QStringLiteral("BOLETO") : QStringLiteral("CHEQUE"));
    }
}

TEST_F(PagamentoTeste, PurchaseOfAnUnknownSupplierIsRefusedBeforeAnythingIsWritten) {
    auto& p = abre(QStringLiteral("CP-00000001/24"), QStringLiteral("100"), QStringLiteral("2"), QStringLiteral("NINGUEM"),
                   kRotuloPagar);
    p.MudaAba(AbaPagamento::PreDatado);
    p.campos.P = {QStringLiteral("30")};
    // F7 accepts the unknown supplier. The call stands outside tenta, so an abort here would fail
    // the test; the refusal belongs to F8.
    p.SigaPagamentoClick();
    // The refusal ends the click by the silent abort and not by a false result, hence tenta.
    EXPECT_FALSE(tenta([&] { p.EnviarParaContasClick(); }));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("O Fornecedor [NINGUEM] não foi encontrado")));
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 0);
}

TEST_F(PagamentoTeste, DistributedSumMustCoverTheTotal) {
    struct Caso {
        // One cent to each side of a total of 100: 99,99 is refused, while 100,01 is posted, so
        // the sum may exceed the total but not fall below it.
        QString valor;
        bool lancado;
    } casos[] = {{u"99,99"_s, false}, {u"100,01"_s, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toStdString());
        sql(QStringLiteral("delete from venda"));
        sql(QStringLiteral("delete from recpag"));
        auto& p = abre(kVenda, QStringLiteral("100"));
        p.MudaAba(AbaPagamento::PreDatado);
        p.campos.P = {QStringLiteral("30")};
        p.SigaPagamentoClick();
        // F7 prepares one row of exactly 100,00. The test edits that row and saves it through the
        // dialog's own button, so the row rules run on the changed value as well.
        p.PagarTmp.edita();
        p.PagarTmp.campo(u"valorprevisto").define(c.valor);
        p.GravarPagarClick();
        // Cleared after the preparation, so that the text looked for below can come from F8 alone.
        apresentador_.limpa();
        // The inner expectation is reached when the posting returns; a refusal leaves by the abort
        // before it, and ok becomes false.
        const bool ok = tenta([&] { EXPECT_TRUE(p.EnviarParaContasClick()); });
        EXPECT_EQ(ok, c.lancado);
        EXPECT_EQ(contagem(QStringLiteral("recpag")), c.lancado ? 1 : 0);
        if (!c.lancado) {
            EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" O valor a ser distribuído para contas a pagar/receber é =99,99 e "
                                                                 "está menor do que o valor total da nota que é = 100,00")));
        }
    }
}

// F8 before anything was distributed tells the cashier to distribute with
// F7 first, once, with the focus on the tab's form of payment; no blank row
// is made and refused over a due date never shown.
TEST_F(PagamentoTeste, AnEmptyWorkTableTellsToDistributeWithF7First) {
    const struct {
        AbaPagamento aba;
        const char* foco;
    } casos[] = {{AbaPagamento::Vista, "CbForma"},
                 {AbaPagamento::PreDatado, "CbFormaParcela"},
                 {AbaPagamento::ContaCliente, "CbFormaCc"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.foco);
        sql(QStringLiteral("delete from venda"));
        auto& p = abre(kVenda, QStringLiteral("100"));
        p.MudaAba(c.aba);
        apresentador_.limpa();
        EXPECT_FALSE(tenta([&] { p.EnviarParaContasClick(); }));
        // The whole list is compared, so a second message would fail the test as well as a
        // different one.
        EXPECT_EQ(apresentador_.textos(),
                  QStringList{QStringLiteral("ANA, nenhum pagamento foi distribuído: escolha a forma de pagamento e tecle F7 "
                                             "para distribuir os valores antes de F8 !!!")});
        EXPECT_EQ(p.ultimoFoco(), QString::fromLatin1(c.foco));
        // The dataset is back to browsing: no new row was left waiting to be saved by the refused
        // F8.
        EXPECT_EQ(p.PagarTmp.estado(), EstadoConsulta::Navegacao);
        EXPECT_EQ(contagem(QStringLiteral("pagartmp")), 0);
        EXPECT_EQ(contagem(QStringLiteral("recpag")), 0);
    }
}

// A blank current account is asked about only where it can stand: rows paid
// now (cash, an entry paid today) are refused at F7, once, with the focus on
// the account and nothing distributed; rows all open ask the question, whose
// "Sim" keeps them and lets F8 post them.
TEST_F(PagamentoTeste, ABlankAccountIsRefusedAtF7ForRowsPaidNowAndAskedOtherwise) {
    const QString refusal = QStringLiteral("ANA, conta corrente deve ser preenchida para pagamentos a vista.");
    const QString question = QStringLiteral("ANA, conta corrente está em Branco isto está correto ?");
    const struct {
        const char* nome;
        AbaPagamento aba;
        const char* entrada;  // the pre-dated tab's entry, paid today
        bool recusada;
    } casos[] = {
        {"cash", AbaPagamento::Vista, "", true},
        {"pre-dated with an entry paid today", AbaPagamento::PreDatado, "40", true},
        {"pre-dated, all open", AbaPagamento::PreDatado, "", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("delete from venda"));
        sql(QStringLiteral("delete from recpag"));
        auto& p = abre(kVenda, QStringLiteral("100"));
        p.MudaAba(c.aba);
        // abre opens the dialog with CAIXA, so the blank account has to be made by hand.
        p.campos.CbConta.clear();
        if (c.aba == AbaPagamento::PreDatado) {
            // The day fields are emptied first because the opening puts the customer's own term
            // there; after that P1 is the one instalment.
            p.campos.P = {};
            p.campos.P[0] = QStringLiteral("30");
            p.campos.Entrada = QString::fromLatin1(c.entrada);
            // The entry falls on the day the test takes as today and therefore counts as paid now;
            // the instalment 30 days later stays open.
            p.campos.DataEntrada = QStringLiteral("10/01/2024");
            p.campos.CbFormaEntrada = QStringLiteral("DINHEIRO");
            p.campos.CbFormaParcela = QStringLiteral("BOLETO");
            p.campos.DataContagem = QStringLiteral("10/01/2024");
        }
        apresentador_.limpa();
        // The answer is prepared for the refused cases too. The text list below shows that the
        // question was not put to the user there.
        apresentador_.responde(QStringLiteral("SIM"));
        EXPECT_EQ(tenta([&] { p.SigaPagamentoClick(); }), !c.recusada);
        EXPECT_EQ(apresentador_.textos(), QStringList{c.recusada ? refusal : question});
        if (c.recusada) {
            EXPECT_EQ(p.ultimoFoco(), QStringLiteral("CbConta"));
            EXPECT_EQ(contagem(QStringLiteral("pagartmp")), 0);
            // A refused case has no work row to post, so the F8 checks below do not apply to it.
            continue;
        }
        EXPECT_EQ(contagem(QStringLiteral("pagartmp")), 1);
        apresentador_.limpa();
        EXPECT_TRUE(tenta([&] { EXPECT_TRUE(p.EnviarParaContasClick()); })) << apresentador_.textos().join(u'|').toStdString();
        EXPECT_EQ(contagem(QStringLiteral("recpag")), 1);
    }
}

TEST_F(PagamentoTeste, OpenInstalmentsReachingTheRemainingCreditNeedARelease) {
    // The open row of 100 uses part of the limit of 1000, which leaves 900. The sale below is for
    // exactly 900, so reaching the available credit is already enough to need a release.
    sql(QStringLiteral("update cliente set limitecredito=1000 where fantasia='JOSE'"));
    sql(QStringLiteral("insert into recpag (cliente,documento,tipo,valorprevisto,datavencimento,formapagamento) "
                       "values ('JOSE','X-F01','2',100,'2024-02-01','BOLETO')"));
    for (bool liberar : {false, true}) {
        SCOPED_TRACE(liberar);
        sql(QStringLiteral("delete from venda"));
        // X-F01 must survive each pass: without it the available credit would be 1000, the sale of
        // 900 would fit, and no release would be asked for.
        sql(QStringLiteral("delete from recpag where documento<>'X-F01'"));
        liberacoes_.clear();
        liberar_ = liberar;
        auto& p = abre(kVenda, QStringLiteral("900"));
        p.MudaAba(AbaPagamento::PreDatado);
        p.campos.P = {QStringLiteral("30")};
        p.campos.CbFormaParcela = QStringLiteral("BOLETO");
        p.SigaPagamentoClick();
        // Without the release the posting returns false instead of aborting, so the call needs no
        // tenta.
        EXPECT_EQ(p.EnviarParaContasClick(), liberar);
        EXPECT_EQ(liberacoes_, QStringList{QStringLiteral("Libera Limite Estourado|caixaliberalimite")});
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("a soma do(s) Pagamento(s) [900,00] estoura o limite de "
                                                             "crédito disponível [900,00]")));
        // X-F01 counts in both passes: 1 means that nothing was added to it, 2 that the sale's
        // single instalment went in.
        EXPECT_EQ(contagem(QStringLiteral("recpag")), liberar ? 2 : 1);
    }
}

// A ledger that refuses a row leaves nothing of the document behind, says
// why, and keeps the work rows for another try.
TEST_F(PagamentoTeste, FailingInsertWritesNothingAndKeepsTheWorkRows) {
    auto& p = abre(kVenda, QStringLiteral("100"));
    p.MudaAba(AbaPagamento::PreDatado);
    p.campos.P = {QStringLiteral("30"), QStringLiteral("60")};
    p.campos.CbFormaParcela = QStringLiteral("BOLETO");
    p.SigaPagamentoClick();
    // The cash register cannot be written: the ledger rows written before
    // it in the same unit must go too.
    sql(QStringLiteral("rename table caixa to caixa_fora"));
    // The missing table comes back as a false result and a message, not as an exception.
    EXPECT_FALSE(p.EnviarParaContasClick());
    // The table gets its name back before the checks, since the count of caixa below needs it.
    sql(QStringLiteral("rename table caixa_fora to caixa"));
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 0);
    EXPECT_EQ(contagem(QStringLiteral("caixa")), 0);
    // Both instalments are still in the work table, so F8 could be pressed again without
    // distributing anew.
    EXPECT_EQ(trabalho().size(), 2);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("nenhum pagamento do documento [") + kVenda));
}

TEST_F(PagamentoTeste, HistoryTextIsStoredExactly) {
    // Holds what could end or change an SQL text if it were pasted in unescaped: an apostrophe, a
    // backslash, double quotes, semicolons and a comment mark.
    const QString texto = QStringLiteral("O'Brien \\ \"x\"; drop table recpag; --");
    auto& p = abre(kVenda, QStringLiteral("100"));
    p.SigaPagamentoClick();
    p.PagarTmp.edita();
    p.PagarTmp.campo(u"historico").define(texto);
    // The first 30 characters still contain the apostrophe, the backslash and both double quotes,
    // so the second column is put to the same test.
    p.PagarTmp.campo(u"numerodocumento").define(texto.left(30));
    p.GravarPagarClick();
    ASSERT_TRUE(p.EnviarParaContasClick());
    EXPECT_EQ(valor(QStringLiteral("select Historico from recpag")), texto);
    EXPECT_EQ(valor(QStringLiteral("select numerodocumento from recpag")), texto.left(30));
}

// The posting takes the work rows as the table keeps them: the server cuts a
// text to its column, and a statement on the work table that is not the
// dialog's own changes what is there; the rows the dialog holds would then
// post something else.
TEST_F(PagamentoTeste, PostingTakesTheWorkRowsAsTheTableKeepsThem) {
    const QString longo = QStringLiteral("VENDAS DE BALCAO DA LOJA DO CENTRO!");  // 35 characters, the work column 30
    struct Caso {
        QString nome;
        QString principal;
        // The third case changes the rows through ExecutaSqlTmpLocal and the fourth through sql.
        // The posting has to see both, so it cannot rely on being told about the change.
        std::function<void()> entre;  // between F7 and F8
        QString esperado;
    } casos[] = {
        {u"nothing between"_s, u"VENDAS"_s, [] {}, u"VENDAS|Pg a Vista Ref.:"_s + kVenda},
        {u"a result centre longer than its work column"_s, longo, [] {}, longo.left(30) + u"|Pg a Vista Ref.:"_s + kVenda},
        {u"a statement of the program on the work table's link"_s, u"VENDAS"_s,
         [] { ASSERT_TRUE(ExecutaSqlTmpLocal(QStringLiteral("update pagartmp set historico='MUDADO'"))); },
         u"VENDAS|MUDADO"_s},
        {u"a write behind the program's links"_s, u"VENDAS"_s,
         [this] { sql(QStringLiteral("update pagartmp set historico='DE FORA'")); }, u"VENDAS|DE FORA"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        sql(QStringLiteral("delete from venda"));
        sql(QStringLiteral("delete from recpag"));
        auto& p = abre(kVenda, QStringLiteral("100"));
        // Set before F7, because the work row takes its result centre from this field. For longo
        // the field holds 35 characters and the table keeps 30, and the ledger must get those 30.
        p.campos.CbPrincipal = c.principal;
        ASSERT_TRUE(tenta([&] { p.SigaPagamentoClick(); }));
        // In the third case the lambda holds its own ASSERT, which leaves the lambda and not this
        // test; the comparison below would still show that the change did not arrive.
        c.entre();
        ASSERT_TRUE(p.EnviarParaContasClick());
        EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',CustoPrincipal,Historico) from recpag")), c.esperado);
    }
}

// Each row's customer must be registered; the document's own customer was
// found as the dialog opened, any other is looked for at the posting.
TEST_F(PagamentoTeste, PostingRefusesARowOfAnUnregisteredCustomer) {
    struct Caso {
        QString nome;
        QString parceiro, cliente;  // the document's customer, the row's
        bool lancado;
    } casos[] = {
        {u"the document's registered customer"_s, u"JOSE"_s, u"JOSE"_s, true},
        {u"an unregistered document customer"_s, u"NINGUEM"_s, u"NINGUEM"_s, false},
        {u"the row moved to an unregistered customer"_s, u"JOSE"_s, u"ZEFERINO"_s, false},
        {u"the row moved to another registered customer"_s, u"JOSE"_s, u"PEDRO"_s, true},
    };
    // PEDRO is registered once for all the cases; JOSE is already there, while NINGUEM and
    // ZEFERINO stay unknown on purpose.
    sql(QStringLiteral("insert into cliente (fantasia,limitecredito) values ('PEDRO',0)"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        sql(QStringLiteral("delete from venda"));
        sql(QStringLiteral("delete from recpag"));
        apresentador_.limpa();
        auto& p = abre(kVenda, QStringLiteral("100"), QStringLiteral("1"), c.parceiro);
        // F7 succeeds in every case, even for NINGUEM: the register decides at the posting, not
        // when the rows are prepared.
        ASSERT_TRUE(tenta([&] { p.SigaPagamentoClick(); }));
        // When both names are equal the row stays as F7 wrote it, and the answer found at the
        // opening is what counts. Otherwise the customer is changed through an edit of the row.
        if (c.cliente != c.parceiro) {
            p.PagarTmp.edita();
            p.PagarTmp.campo(u"cliente").define(c.cliente);
            p.GravarPagarClick();
        }
        EXPECT_EQ(tenta([&] { EXPECT_TRUE(p.EnviarParaContasClick()); }), c.lancado);
        EXPECT_EQ(contagem(QStringLiteral("recpag")), c.lancado ? 1 : 0);
        // The message must be absent from an accepted case as well as present in a refused one,
        // and it must name the customer of the row, not that of the document.
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral("O Cliente [") + c.cliente +
                                            QStringLiteral("] não foi encontrado no cadastro de Clientes")),
                  !c.lancado);
    }
    // The same dialog opened again looks for its customer again.
    sql(QStringLiteral("delete from cliente where fantasia='JOSE'"));
    sql(QStringLiteral("delete from recpag"));
    apresentador_.limpa();
    // abre would build a new dialog. Here the one from the last case is used again, so an answer
    // it kept about JOSE would still be in it.
    PagamentoVenda& p = *pag_;
    // A copy of the arguments is passed, so that the dialog is not given its own arguments to read
    // while it opens again. The header from the last case is still in venda for the select to
    // find.
    p.PagamentoMostrar(ArgumentosPagamento(p.argumentos()));
    ASSERT_TRUE(tenta([&] { p.SigaPagamentoClick(); }));
    EXPECT_FALSE(tenta([&] { p.EnviarParaContasClick(); }));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("O Cliente [JOSE] não foi encontrado")));
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 0);
}

// ---- drop-downs --------------------------------------------------------------------------------

// The chart-of-accounts entries follow the result centre through its pairs in
// prisec; a centre without pairs, or none, offers every entry of the mode.
TEST_F(PagamentoTeste, DropDownsOfferTheChoicesOfTheMode) {
    // prisec is created here from the program's own declaration before the rows below are put into
    // it; the test cannot go on without the table.
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), "prisec")));
    for (const char* t : {"delete from ccustos", "delete from prisec", "delete from ccustop where descricao<>'VENDAS'"})
        sql(QString::fromLatin1(t));
    sql(QStringLiteral("insert into ccustop (descricao,tipox) values ('DESPESAS','D')"));
    sql(QStringLiteral("insert into ccustos (descricao,tipox) values ('MERCADORIAS','R'),('SERVICOS','R'),"
                       "('ALUGUEL','D')"));
    sql(QStringLiteral("insert into prisec (principal,secundario) values ('VENDAS','MERCADORIAS'),"
                       "('DESPESAS','ALUGUEL')"));
    // One account for each reason to be left out: FECHADA is not active, INTERNA has another tipo,
    // and SO COMPRAS is not open to sales. BANCO passes all three and appears beside CAIXA.
    sql(QStringLiteral("insert into conta (clienteconta,tipo,ativa,ativavendas) values ('BANCO','C','S','S'),"
                       "('FECHADA','C','N','S'),('INTERNA','I','S','S'),('SO COMPRAS','C','S','N')"));
    struct Caso {
        QString nome;
        QString tipo, cliente, rotulo, principal;
        // The mode picks by tipox, R for sales and D for purchases. VENDAS has one pair and gives
        // MERCADORIAS alone; a centre without pairs gives MERCADORIAS and SERVICOS, but not
        // ALUGUEL, which is a D entry.
        QStringList principais, secundarios;
    } casos[] = {
        {u"sale, centre with pairs"_s, u"1"_s, u"JOSE"_s, kRotuloReceber, u"VENDAS"_s, {u"VENDAS"_s}, {u"MERCADORIAS"_s}},
        {u"sale, centre without pairs"_s, u"1"_s, u"JOSE"_s, kRotuloReceber, u"O'Brien \\ x"_s, {u"VENDAS"_s},
         {u"MERCADORIAS"_s, u"SERVICOS"_s}},
        {u"sale, no centre"_s, u"1"_s, u"JOSE"_s, kRotuloReceber, u""_s, {u"VENDAS"_s}, {u"MERCADORIAS"_s, u"SERVICOS"_s}},
        {u"purchase"_s, u"2"_s, u"ACME"_s, kRotuloPagar, u""_s, {u"DESPESAS"_s}, {u"ALUGUEL"_s}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        sql(QStringLiteral("delete from venda"));
        auto& p = abre(QStringLiteral("VN-1"), QStringLiteral("100"), c.tipo, c.cliente, c.rotulo);
        EXPECT_EQ(p.ListaPrincipal(), c.principais);
        // One of the centres asked for contains an apostrophe and a backslash: it must count as a
        // centre without pairs and not break the query.
        EXPECT_EQ(p.ListaSecundario(c.principal), c.secundarios);
    }
    // Called on the class without a dialog: the list of accounts does not depend on the mode of
    // the document.
    EXPECT_EQ(PagamentoVenda::ListaConta(), (QStringList{u"BANCO"_s, u"CAIXA"_s}));
    // The grid's columns with a pick list; the others are typed or searched.
    EXPECT_EQ(pag_->ListaColuna(u"conciliado"_s), (QStringList{u"SIM"_s, u"NÃO"_s}));
    EXPECT_EQ(pag_->ListaColuna(u"FormaPagamento"_s), (QStringList{u"BOLETO"_s, u"DINHEIRO"_s, u"MASTER"_s, u"VISA"_s}));
    for (const char* campo : {"cliente", "clienteconta", "custoprincipal", "valorprevisto"})
        EXPECT_TRUE(pag_->ListaColuna(QLatin1String(campo)).isEmpty()) << campo;
}

// ---- F3 ---------------------------------------------------------------------------------------------

TEST_F(PagamentoTeste, InstalmentPlans) {
    struct Caso {
        QString nome;
        // The last instalment takes what rounding leaves over. 100 in six parts is 16,67 five
        // times, or 83,35, and then 16,65. Day offsets cut instead of rounding: 100,01 in two is
        // 50,005, which gives 50,00 and then 50,01.
        QString total, entrada, frequencia, parcelas, contagem;
        // Months are counted from the starting day and not from the previous due date: 31/01 gives
        // 29/02, 31/03 and 30/04. Going on from 29/02 would have given 29/03.
        bool incrementar;
        // Fields that hold no number of days are passed over: with an empty P1, 30 in P2 and "x"
        // in P3 there is one instalment, for the whole 100,00.
        std::array<QString, 7> p;
        // Each text is what follows the sale's number. With an entry of 10 the first row is paid
        // on the starting day and the other 90 are split into three of 30,00; with an entry but no
        // days, one paid row covers the whole 100,00.
        QStringList esperado;
    } casos[] = {
        {u"by frequency"_s, u"100"_s, u""_s, u"30"_s, u"3"_s, u"10/01/2024"_s, false, {},
         {u"-F01|09/02/2024|33,33|aberto|Pag. Pré, Prestação 01/03 Ref.:"_s, u"-F02|10/03/2024|33,33|aberto|Pag. Pré, Prestação 02/03 Ref.:"_s,
          u"-F03|09/04/2024|33,34|aberto|Pag. Pré, Prestação 03/03 Ref.:"_s}},
        {u"by month"_s, u"100"_s, u""_s, u""_s, u"3"_s, u"31/01/2024"_s, true, {},
         {u"-F01|29/02/2024|33,33|aberto|Pag. Pré, Prestação 01/03 Ref.:"_s, u"-F02|31/03/2024|33,33|aberto|Pag. Pré, Prestação 02/03 Ref.:"_s,
          u"-F03|30/04/2024|33,34|aberto|Pag. Pré, Prestação 03/03 Ref.:"_s}},
        {u"six rounded up"_s, u"100"_s, u""_s, u"30"_s, u"6"_s, u"10/01/2024"_s, false, {},
         {u"-F01|09/02/2024|16,67|aberto|Pag. Pré, Prestação 01/06 Ref.:"_s, u"-F02|10/03/2024|16,67|aberto|Pag. Pré, Prestação 02/06 Ref.:"_s,
          u"-F03|09/04/2024|16,67|aberto|Pag. Pré, Prestação 03/06 Ref.:"_s, u"-F04|09/05/2024|16,67|aberto|Pag. Pré, Prestação 04/06 Ref.:"_s,
          u"-F05|08/06/2024|16,67|aberto|Pag. Pré, Prestação 05/06 Ref.:"_s, u"-F06|08/07/2024|16,65|aberto|Pag. Pré, Prestação 06/06 Ref.:"_s}},
        {u"day offsets cut"_s, u"100,01"_s, u""_s, u""_s, u""_s, u"10/01/2024"_s, false, {u"30"_s, u"60"_s},
         {u"-F01|09/02/2024|50,00|aberto|Pag. Pré, Prestação 01/02 Ref.:"_s, u"-F02|10/03/2024|50,01|aberto|Pag. Pré, Prestação 02/02 Ref.:"_s}},
        {u"entry and offsets"_s, u"100"_s, u"10"_s, u""_s, u""_s, u"10/01/2024"_s, false, {u"30"_s, u"60"_s, u"90"_s},
         {u"-F01|10/01/2024|10,00|pago|Pag. à vista entrada Ref.:"_s, u"-F02|09/02/2024|30,00|aberto|Pag. Pré, Prestação 02/03 Ref.:"_s,
          u"-F03|10/03/2024|30,00|aberto|Pag. Pré, Prestação 03/03 Ref.:"_s, u"-F04|09/04/2024|30,00|aberto|Pag. Pré, Prestação 04/03 Ref.:"_s}},
        {u"only P2"_s, u"100"_s, u""_s, u""_s, u""_s, u"10/01/2024"_s, false, {u""_s, u"30"_s, u"x"_s},
         {u"-F01|09/02/2024|100,00|aberto|Pag. Pré, Prestação 01/01 Ref.:"_s}},
        {u"entry without days"_s, u"100"_s, u"10"_s, u""_s, u""_s, u"10/01/2024"_s, false, {},
         {u"-F01|10/01/2024|100,00|pago|Pag. à vista Ref.:"_s}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        sql(QStringLiteral("delete from venda"));
        // The cases write the total as the user would, with a comma, but abre puts it into the SQL
        // as a number, so 100,01 must become 100.01.
        auto& p = abre(kVenda, QString(c.total).replace(u',', u'.'));
        p.MudaAba(AbaPagamento::PreDatado);
        // Replaces all seven fields, including the term of 30 that JOSE's opening puts into P1;
        // left there, it would give the entry without days an instalment.
        p.campos.P = c.p;
        p.campos.Entrada = c.entrada;
        p.campos.CbFormaEntrada = QStringLiteral("DINHEIRO");
        p.campos.CbFormaParcela = QStringLiteral("BOLETO");
        p.campos.EdFrequencia = c.frequencia;
        p.campos.EdQtdeParcelas = c.parcelas;
        p.campos.DataContagem = c.contagem;
        p.campos.IncrementarMes = c.incrementar;
        p.SigaPagamentoClick();
        QStringList esperado;
        // The number of the sale goes in twice: in front it completes the row's document, at the
        // end the history text after "Ref.:".
        for (const QString& e : c.esperado) esperado << kVenda + e + (e.endsWith(u':') ? kVenda : QString());
        EXPECT_EQ(trabalho(), esperado);
    }
}

TEST_F(PagamentoTeste, InterestGrowsOpenInstalmentsByTheDaysTheyWait) {
    // Set before abre, which copies the date into the arguments as the day of issue.
    DataHoje = QDate(2024, 3, 31);  // due 30/04: thirty days into a thirty-day month
    auto& p = abre(kVenda, QStringLiteral("100"));
    p.MudaAba(AbaPagamento::PreDatado);
    p.campos.P = {QStringLiteral("30")};
    p.campos.DataContagem = QStringLiteral("31/03/2024");
    p.campos.CbFormaParcela = QStringLiteral("BOLETO");
    p.campos.juros = QStringLiteral("3");
    p.SigaPagamentoClick();
    // The rate of 3 applies to a full month here: 100 plus 3 % for 30 days of waiting is 103. Four
    // decimals are shown so that a small error in the day count would be seen.
    EXPECT_EQ(valor(QStringLiteral("select format(valorprevisto,4) from pagartmp")), QStringLiteral("103.0000"));
}

// ---- F4 ---------------------------------------------------------------------------------------------

TEST_F(PagamentoTeste, CardPayments) {
    struct Caso {
        QString nome;
        // An entry equal to the total puts everything on one card row due in 30 days, with no days
        // filled in. An empty entry leaves the whole total to be split over dias.
        QString total, entrada, cartao;
        std::array<QString, 6> dias;
        QStringList esperado;
        // The original values before the fee. VISA takes 3 %, so 300 becomes 291,00. MASTER takes
        // 5 % from each instalment after the split: 33,33 gives 31,66 and the last one, 33,34,
        // gives 31,67.
        QStringList originais;
    } casos[] = {
        {u"whole amount on the card"_s, u"300"_s, u"300"_s, u"VISA"_s, {},
         {u"-F01|09/02/2024|291,00|aberto|Pg Cartão Ref.:"_s}, {u"300.00"_s}},
        {u"three card instalments without fee"_s, u"100"_s, u""_s, u"DINHEIRO"_s, {u"30"_s, u"60"_s, u"90"_s},
         {u"-F01|09/02/2024|33,33|aberto|Ct Pré Parcela 01/03 Ref.:"_s, u"-F02|10/03/2024|33,33|aberto|Ct Pré Parcela 02/03 Ref.:"_s,
          u"-F03|09/04/2024|33,34|aberto|Ct Pré Parcela 03/03 Ref.:"_s},
         {u"33.33"_s, u"33.33"_s, u"33.34"_s}},
        {u"three card instalments with fee 5"_s, u"100"_s, u""_s, u"MASTER"_s, {u"30"_s, u"60"_s, u"90"_s},
         {u"-F01|09/02/2024|31,66|aberto|Ct Pré Parcela 01/03 Ref.:"_s, u"-F02|10/03/2024|31,66|aberto|Ct Pré Parcela 02/03 Ref.:"_s,
          u"-F03|09/04/2024|31,67|aberto|Ct Pré Parcela 03/03 Ref.:"_s},
         {u"33.33"_s, u"33.33"_s, u"33.34"_s}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        sql(QStringLiteral("delete from venda"));
        auto& p = abre(kVenda, c.total);
        p.MudaAba(AbaPagamento::Cartao);
        p.campos.ValorEntradaCartao = c.entrada;
        // The entry and the rest have separate card fields. Both get the same card, so each case
        // uses the one it needs without a branch here.
        p.campos.CartaoPreEntrada = c.cartao;
        p.campos.NomeCartaoPre = c.cartao;
        p.campos.NumeroCartaoPre = QStringLiteral("4111 12/29");
        p.campos.CartaoP = c.dias;
        p.SigaPagamentoClick();
        QStringList esperado;
        for (const QString& e : c.esperado) esperado << kVenda + e + kVenda;
        EXPECT_EQ(trabalho(), esperado);
        // A row without an original value answers with its expected value through the coalesce, so
        // cases with and without a fee can be compared in the same way.
        EXPECT_EQ(banco().consulta(QStringLiteral("select format(coalesce(ValorOriginal,valorprevisto),2) from pagartmp "
                                                  "order by recno")),
                  c.originais);
    }
}

// The card's fee is already out of the card rows: the posting takes them as
// they stand, skips the total check, and keeps what the customer paid as the
// original value.
TEST_F(PagamentoTeste, CardRowsPostNetWithTheGrossAsOriginal) {
    auto& p = abre(kVenda, QStringLiteral("300"));
    p.MudaAba(AbaPagamento::Cartao);
    // The entry equals the total, so nothing is left to split and the CartaoP fields can stay
    // empty.
    p.campos.ValorEntradaCartao = QStringLiteral("300");
    p.campos.CartaoPreEntrada = QStringLiteral("VISA");
    p.campos.NumeroCartaoPre = QStringLiteral("4111 12/29");
    p.SigaPagamentoClick();
    // The one work row is 291,00 against a total of 300,00, a gap that the check of the
    // distributed sum would refuse on the pre-dated tab.
    ASSERT_TRUE(p.EnviarParaContasClick());
    EXPECT_EQ(recpag(), QStringList{kVenda + QStringLiteral("-F01|2|291,00|300,00|null|LOJA")});
}

TEST_F(PagamentoTeste, CardWithoutDaysForTheRestEmptiesTheWorkTable) {
    auto& p = abre(kVenda, QStringLiteral("100"));
    p.MudaAba(AbaPagamento::Cartao);
    // With no entry the whole 100 is left to split, and with no days there is nowhere to put it,
    // so F4 stops before any row can stay.
    EXPECT_FALSE(tenta([&] { p.SigaPagamentoClick(); }));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não existe dados em P1,P2,P3")));
    EXPECT_EQ(p.ultimoFoco(), QStringLiteral("CartaoP1"));
    EXPECT_TRUE(trabalho().isEmpty());
}

// ---- F5 ---------------------------------------------------------------------------------------------

TEST_F(PagamentoTeste, AccountBalanceAgainstTheLimit) {
    // The balance takes the open charges on C.CLIENTE. A received value of 0 counts as open just
    // as null does, so 100 and 50 add up to 150,00; the 70 is already received and the 20 belongs
    // to another document.
    sql(QStringLiteral("insert into recpag (cliente,documento,tipo,valorprevisto,valorreal) values "
                       "('JOSE','C.CLIENTE','2',100,0),('JOSE','C.CLIENTE','2',50,null),('JOSE','C.CLIENTE','2',70,70),"
                       "('JOSE','X-F01','2',20,null)"));
    struct Caso {
        QString limite;
        // 150,00 is above a limit of 120 and gets the colour of the limit; a limit of 0 means that
        // there is none, so the same balance is shown as free.
        int cor;
    } casos[] = {{u"120"_s, CorSaldoLimite}, {u"0"_s, CorSaldoLivre}};
    for (const auto& c : casos) {
        sql(QStringLiteral("delete from venda"));
        // Changed before abre, because the dialog reads the customer as it opens.
        sql(QStringLiteral("update cliente set limitecredito=") + c.limite);
        auto& p = abre(kVenda, QStringLiteral("100"));
        p.MudaAba(AbaPagamento::ContaCliente, true);
        EXPECT_EQ(p.campos.CCSaldo, QStringLiteral("0"));  // a key does not compute it
        // The same tab is chosen a second time, now without the key flag, and the balance is
        // computed although the tab was already the current one.
        p.MudaAba(AbaPagamento::ContaCliente);
        EXPECT_EQ(p.campos.CCSaldo, QStringLiteral("150,00"));
        EXPECT_EQ(p.corSaldo(), c.cor);
    }
}

TEST_F(PagamentoTeste, AccountChargePostsTheDocumentValueOnly) {
    sql(QStringLiteral("insert into recpag (cliente,documento,tipo,valorprevisto) values ('JOSE','C.CLIENTE','2',40)"));
    auto& p = abre(kVenda, QStringLiteral("100"));
    p.MudaAba(AbaPagamento::ContaCliente);
    p.campos.CbFormaCc = QStringLiteral("BOLETO");
    p.SigaPagamentoClick();
    ASSERT_TRUE(p.EnviarParaContasClick());
    // The charge is entered under C.CLIENTE and not under the number of the sale. The new row is
    // 100.00, not 140.00: the balance already owed stays in its own row.
    EXPECT_EQ(banco().consulta(QStringLiteral("select format(valorprevisto,2) from recpag where documento='C.CLIENTE' "
                                              "order by recno")),
              (QStringList{QStringLiteral("40.00"), QStringLiteral("100.00")}));
    EXPECT_EQ(contagem(QStringLiteral("caixa")), 1);
}

// ---- discount --------------------------------------------------------------------------------------

TEST_F(PagamentoTeste, DiscountBeyondTheMaximumAsksTheSupervisorOnBothFields) {
    // The maximum is a percentage, so on the total of 1000 used below it allows a discount of up
    // to 100,00.
    ConfigGlobal.DescontoMaximo = 10;
    struct Caso {
        QString nome;
        QString dinheiro, percentual;
        bool pede;
    } casos[] = {
        {u"10 % in money"_s, u"100"_s, u""_s, false},
        {u"a cent above in money"_s, u"100,01"_s, u""_s, true},
        {u"15 % typed as percentage"_s, u""_s, u"15"_s, true},
        {u"10 % typed as percentage"_s, u""_s, u"10"_s, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        sql(QStringLiteral("delete from venda"));
        liberacoes_.clear();
        // The supervisor refuses in every case, so a discount above the maximum must leave the
        // header as it was.
        liberar_ = false;
        auto& p = abre(kVenda, QStringLiteral("1000"));
        // Money and percentage are separate fields, each with its own step on leaving it. Both
        // have to apply the same maximum, so each is tried on the limit and above it.
        if (!c.dinheiro.isEmpty()) {
            p.OSDescontoTotalSetText(c.dinheiro);
            p.SaiDescontoValor();
        } else {
            p.campos.DescontoPercentual = c.percentual;
            p.SaiDescontoPercentual();
        }
        EXPECT_EQ(liberacoes_.size(), c.pede ? 1 : 0);
        if (c.pede) {
            EXPECT_EQ(liberacoes_.value(0), QStringLiteral("Liberação de Desconto|Supervisor"));
        }
        // The discount is written to the sale's header as the field is left, without any posting:
        // 100.00 off leaves 900.00, and a refused one leaves 0.00 and the full total.
        const QString esperado = c.pede ? QStringLiteral("0.00|1,000.00") : QStringLiteral("100.00|900.00");
        EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',format(descontototal,2),format(total,2)) from venda")), esperado);
    }
}

TEST_F(PagamentoTeste, SettlementWithDiscountCutsThePaidValue) {
    auto& p = abre(kVenda, QStringLiteral("33.33"));
    p.MudaAba(AbaPagamento::PreDatado);
    p.campos.P = {QStringLiteral("30")};
    p.campos.CbFormaParcela = QStringLiteral("BOLETO");
    p.SigaPagamentoClick();
    // Ten per cent off 33,33 is 29,997, which reads 30.00 at two decimals. The row is also marked
    // as paid, on its due date 09/02 and not on the day of the settlement.
    p.PagamentoDescontoSigaClick(QStringLiteral("10"));
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',format(valorreal,2),datapagamento) from pagartmp")),
              QStringLiteral("30.00|2024-02-09"));
}

// ---- row rules ------------------------------------------------------------------------------------

TEST_F(PagamentoTeste, CashRowsDueByTodayArePaid) {
    struct Caso {
        // Today is 10/01/2024 in this test: a cash row due on that very day is paid at once, and
        // one due a day later stays open with neither date nor received value.
        QDate vencimento;
        QString esperado;
    } casos[] = {{QDate(2024, 1, 10), u"2024-01-10|100.0000"_s}, {QDate(2024, 1, 11), u"null|null"_s}};
    for (const auto& c : casos) {
        sql(QStringLiteral("delete from venda"));
        auto& p = abre(kVenda, QStringLiteral("100"));
        p.IncluirClick();
        p.PagarTmp.campo(u"datavencimento").defineData(c.vencimento);
        p.PagarTmp.campo(u"valorprevisto").define(QStringLiteral("100"));
        // Typed in small letters on purpose: the cash rule must still recognise it, and the row is
        // stored as DINHEIRO.
        p.PagarTmp.campo(u"formapagamento").define(QStringLiteral("dinheiro"));
        p.GravarPagarClick();
        EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',coalesce(datapagamento,'null'),coalesce(valorreal,'null'))"
                                       " from pagartmp")),
                  c.esperado);
        EXPECT_EQ(valor(QStringLiteral("select formapagamento from pagartmp")), QStringLiteral("DINHEIRO"));
    }
}

// A row's current account must be registered and open to sales.  The
// dialog's default account is asked as the window opens, with or without a
// registered customer, and asked again by the next window; an account typed
// into a row is asked when the row is written.
TEST_F(PagamentoTeste, RowsAccountMustBeOpenToSales) {
    const QString recusa = QStringLiteral("ANA, conta corrente não cadastrada !!!");
    struct Caso {
        QString nome;
        QString conta;  // the state of CAIXA: "S" open, "N" closed to sales, "" not registered
        QString cliente;
        // The first and the last case are alike, with closed and missing accounts between them: an
        // answer carried from one window to the next would give one of them the wrong result.
        bool aceita;
    } casos[] = {
        {u"open, registered customer"_s, u"S"_s, u"JOSE"_s, true},
        {u"closed to sales, registered customer"_s, u"N"_s, u"JOSE"_s, false},
        {u"not registered, registered customer"_s, u""_s, u"JOSE"_s, false},
        {u"closed to sales, no customer"_s, u"N"_s, u""_s, false},
        {u"open again, registered customer"_s, u"S"_s, u"JOSE"_s, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        sql(QStringLiteral("delete from venda"));
        // Removes the CAIXA that the other tests find ready, so that conta holds exactly the state
        // the case describes.
        sql(QStringLiteral("delete from conta"));
        if (!c.conta.isEmpty())
            sql(QStringLiteral("insert into conta (clienteconta,tipo,ativa,ativavendas) values ('CAIXA','C','S','%1')").arg(c.conta));
        apresentador_.limpa();
        auto& p = abre(kVenda, QStringLiteral("100"), QStringLiteral("1"), c.cliente);
        EXPECT_EQ(tenta([&] { p.SigaPagamentoClick(); }), c.aceita);
        EXPECT_EQ(contagem(QStringLiteral("pagartmp")), c.aceita ? 1 : 0);
        EXPECT_EQ(apresentador_.algumContem(recusa), !c.aceita);
    }
    // The account of a row changed to one that is not registered.
    apresentador_.limpa();
    // The last case was accepted, so this dialog still has its one work row, written with CAIXA.
    PagamentoVenda& p = *pag_;
    p.PagarTmp.edita();
    p.PagarTmp.campo(u"clienteconta").define(QStringLiteral("COFRE"));
    EXPECT_FALSE(tenta([&] { p.GravarPagarClick(); }));
    EXPECT_TRUE(apresentador_.algumContem(recusa));
    // The refused change did not reach the table: the row keeps the account it had.
    EXPECT_EQ(valor(QStringLiteral("select clienteconta from pagartmp")), QStringLiteral("CAIXA"));
    // The same dialog opened again asks again, here without a customer's row
    // to ask with.
    sql(QStringLiteral("update conta set ativavendas='N'"));
    sql(QStringLiteral("delete from cliente where fantasia='JOSE'"));
    apresentador_.limpa();
    // Neither the customer nor an open account is left, so a refusal now shows that the account
    // was asked about by itself and that the earlier good answer was not reused.
    p.PagamentoMostrar(ArgumentosPagamento(p.argumentos()));
    EXPECT_FALSE(tenta([&] { p.SigaPagamentoClick(); }));
    EXPECT_TRUE(apresentador_.algumContem(recusa));
}

TEST_F(PagamentoTeste, WeekendDueDateMovesToMondayWhenAccepted) {
    ConfigGlobal.mudadiautil = true;
    auto& p = abre(kVenda, QStringLiteral("100"));
    // The answer has to be ready before the row is saved, because the question comes up inside
    // GravarPagarClick.
    apresentador_.responde(QStringLiteral("SIM"));
    p.IncluirClick();
    p.PagarTmp.campo(u"datavencimento").defineData(QDate(2024, 8, 31));  // a Saturday
    p.PagarTmp.campo(u"valorprevisto").define(QStringLiteral("100"));
    p.GravarPagarClick();
    // Saturday 31/08 moves by two days to Monday 02/09, across the end of the month.
    EXPECT_EQ(valor(QStringLiteral("select datavencimento from pagartmp")), QStringLiteral("2024-09-02"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("definidade para um Sábado")));
}

TEST_F(PagamentoTeste, InsNumbersTheNextInstalmentWithTwoDigits) {
    struct Caso {
        // Two digits are the least, not a fixed width: F09 goes to F10 and F01 to F02 with its
        // zero, while F99 grows to F100.
        QString atual, proximo;
    } casos[] = {{u"VN-1-F09"_s, u"VN-1-F10"_s}, {u"VN-1-F01"_s, u"VN-1-F02"_s}, {u"VN-1-F99"_s, u"VN-1-F100"_s}};
    for (const auto& c : casos) {
        sql(QStringLiteral("delete from venda"));
        auto& p = abre(kVenda, QStringLiteral("100"));
        p.IncluirClick();
        // Replaces the number that the dialog proposed. Once this row is saved, the next Ins has
        // to count on from it.
        p.PagarTmp.campo(u"documento").define(c.atual);
        p.PagarTmp.campo(u"datavencimento").defineData(QDate(2024, 2, 1));
        p.PagarTmp.campo(u"valorprevisto").define(QStringLiteral("10"));
        p.GravarPagarClick();
        p.IncluirClick();
        EXPECT_EQ(p.PagarTmp.campo(u"documento").comoTexto(), c.proximo);
        EXPECT_EQ(p.PagarTmp.campo(u"conciliado").comoTexto(), QStringLiteral("NÃO"));
        EXPECT_EQ(p.PagarTmp.campo(u"cliente").comoTexto(), QStringLiteral("JOSE"));
        p.ExcluirPagarClick();
    }
}

// ---- a posting cut short ---------------------------------------------------------------------------

// The process dies between two instalment inserts: the server undoes the
// open unit, so no document is left with only some of its rows.
TEST_F(PagamentoTeste, KilledPostingLeavesNoDocumentHalfWritten) {
    int parciais = 0, vazios = 0;
    for (int rodada = 0; rodada < 20; ++rodada) {
        sql(QStringLiteral("delete from venda"));
        sql(QStringLiteral("delete from recpag"));
        sql(QStringLiteral("delete from caixa"));
        auto& p = abre(kVenda, QStringLiteral("100"));
        p.MudaAba(AbaPagamento::PreDatado);
        p.campos.P = {QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90")};
        p.campos.CbFormaParcela = QStringLiteral("BOLETO");
        p.SigaPagamentoClick();
        // Both links are closed before the process splits. Otherwise parent and child would share
        // the same connections, and the child's end would disturb the sessions of the parent.
        rede().desconecta();
        tmp().desconecta();
        const pid_t filho = BifurcaSemPiscina();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            rede().conecta();
            tmp().conecta();
            // Rounds take turns: round 0 dies after one row, round 1 after two. The document has
            // three, so the unit is open and incomplete at either point.
            const int corte = 1 + rodada % 2;  // after the first or the second row
            LancamentoGravadoGancho = [corte](int linhas) {
                // SIGKILL cannot be caught, so no destructor and no rollback of the program runs;
                // undoing the unit is left to the server.
                if (linhas == corte) raise(SIGKILL);
            };
            pag_->EnviarParaContasClick();
            // Reached when the hook did not fire. _exit ends the child without running the rest of
            // the test program in it, and the parent then notices that no signal ended it.
            _exit(0);
        }
        int estado = 0;
        waitpid(filho, &estado, 0);
        // Makes sure that the round really was cut short; a child that ended normally would prove
        // nothing about the undo.
        EXPECT_TRUE(WIFSIGNALED(estado));
        ASSERT_TRUE(rede().conecta());
        ASSERT_TRUE(tmp().conecta());
        // The server may still be undoing the unit after the child is gone. The loop waits until
        // it lists no open transaction, for at most 100 times 50 ms, about 5 seconds.
        for (int i = 0; i < 100 && valor(QStringLiteral("select count(*) from information_schema.innodb_trx")).toInt() > 0; ++i)
            usleep(50000);
        const int linhas = contagem(QStringLiteral("recpag"));
        const int caixas = contagem(QStringLiteral("caixa"));
        // An undone posting leaves both tables empty, a complete one has three rows in each, and
        // anything else is a half-written document. A complete one is in neither counter, so the
        // final demand for 20 empty rounds rejects it as well.
        if (linhas == 0 && caixas == 0)
            ++vazios;
        else if (linhas != 3 || caixas != 3)
            ++parciais;
    }
    EXPECT_EQ(parciais, 0);
    EXPECT_EQ(vazios, 20);
}

// The posting lost its rows to another workstation's unit (a deadlock): it
// is posted once more, whole, and stands; lost a second time, nothing of it
// is left and the user hears why, once the unit is undone.
TEST_F(PagamentoTeste, APostingThatLosesALockIsPostedOnceMore) {
    struct Caso {
        const char* nome;
        // How often the insert into caixa is refused. The posting makes two attempts in all, so
        // one deadlock is overcome by the second attempt and two use up both.
        int deadlocks;
        bool lancado;
        int linhas;
    } casos[] = {
        {"one deadlock", 1, true, 3},
        {"two deadlocks", 2, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char* t : {"venda", "recpag", "caixa"}) sql(QStringLiteral("delete from ") + QLatin1String(t));
        apresentador_.limpa();
        auto& p = abre(kVenda, QStringLiteral("100"));
        p.MudaAba(AbaPagamento::PreDatado);
        p.campos.P = {QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90")};
        p.campos.CbFormaParcela = QStringLiteral("BOLETO");
        p.SigaPagamentoClick();
        // The first cash row is refused as a deadlock's victim: a ledger row
        // of the unit is already written.
        BloqueioForcado bloqueio(banco().nome(), QStringLiteral("caixa"), QStringLiteral("insert"), c.deadlocks);
        bool lancado = false;
        {
            VigiaMensagensUnidade vigia(rede());
            // A posting given up after the second deadlock returns false and does not abort, so
            // tenta is true in both cases and the result has to be taken from lancado.
            EXPECT_TRUE(tenta([&] { lancado = p.EnviarParaContasClick(); }));
            // dentro lists the messages shown while the unit was still open. It must be empty,
            // since a message waiting for the user there would keep the rows locked for the other
            // workstations.
            EXPECT_EQ(vigia.dentro(), QStringList{});
            EXPECT_EQ(vigia.mostradas(), c.lancado ? 0 : 1);
        }
        EXPECT_EQ(lancado, c.lancado);
        EXPECT_EQ(contagem(QStringLiteral("recpag")), c.linhas);
        // Ledger and cash register must agree: three rows in each after the retry, so the first
        // attempt left none behind, or none in either.
        EXPECT_EQ(contagem(QStringLiteral("caixa")), c.linhas);
        if (!c.lancado)
            EXPECT_TRUE(apresentador_.algumContem(u"nenhum pagamento do documento ["_s + kVenda +
                                                  u"] foi lançado, o financeiro recusou a gravação: Deadlock"_s))
                << apresentador_.textos().join(u'\n').toStdString();
    }
}

// ---- card fees and what the posting cannot read ----------------------------------------------------

// The card-fee settings in place: result centres in the finance defaults and
// the option that also books the whole transaction as received.
class PagamentoCartaoTeste : public PagamentoTeste {
protected:
    void SetUp() override {
        PagamentoTeste::SetUp();
        // The base may have skipped or failed, and the tables below cannot be created without its
        // server.
        if (IsSkipped() || HasFatalFailure()) return;
        sql(QStringLiteral("create table configtavimax (recno int auto_increment primary key, CartaoPrincipal "
                           "varchar(40), CartaoSecundario varchar(40))"));
        sql(QStringLiteral("insert into configtavimax (CartaoPrincipal,CartaoSecundario) values ('CARTOES','TAXAS')"));
        sql(QStringLiteral("create table cfblob (recno int auto_increment primary key, nome varchar(60), status char(1))"));
        // With this option on, each card instalment gets an additional ledger row for its whole
        // value, booked as received.
        sql(QStringLiteral("insert into cfblob (nome,status) values ('vidaclientebaixacartaovalorcheio','T')"));
        ConfigGlobal.CartaoPrincipal = QStringLiteral("CARTOES");
    }
    // Three card instalments of 100,00 prepared on F3.
    PagamentoVenda& tresParcelasNoCartao() {
        auto& p = abre(kVenda, QStringLiteral("100"));
        p.MudaAba(AbaPagamento::PreDatado);
        p.campos.P = {QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90")};
        // VISA has a fee of 3 %, which is what makes the posting write fee entries next to the
        // instalments.
        p.campos.CbFormaParcela = QStringLiteral("VISA");
        p.SigaPagamentoClick();
        return p;
    }
};

// Each instalment takes its fee entries in the posting's own unit, with the
// result centres the settings give.
TEST_F(PagamentoCartaoTeste, FeeEntriesGoWithTheirInstalmentsAndCentres) {
    auto& p = tresParcelasNoCartao();
    VigiaMensagensUnidade vigia(rede());
    ASSERT_TRUE(p.EnviarParaContasClick());
    EXPECT_EQ(vigia.mostradas(), 0);
    // The filter leaves out the three instalments themselves. For each there remain the whole
    // value as received, type 4, and the fee as type 3: 3 % of 33,33 and of 33,34 both come to
    // 1,00.
    EXPECT_EQ(banco().consulta(QStringLiteral(
                  "select concat_ws('|', right(Documento,3), Tipo, TipoLancamento, CustoPrincipal, CustoSecundario,"
                  " format(ValorPrevisto,2,'pt_BR')) from recpag where TipoLancamento<>'NORMAL' or Tipo='4'"
                  " order by recno")),
              (QStringList{u"F01|4|NORMAL|CARTOES|TAXAS|33,33"_s, u"F01|3|DISTRIBUIDO|CARTOES|TAXAS|1,00"_s,
                           u"F02|4|NORMAL|CARTOES|TAXAS|33,33"_s, u"F02|3|DISTRIBUIDO|CARTOES|TAXAS|1,00"_s,
                           u"F03|4|NORMAL|CARTOES|TAXAS|33,34"_s, u"F03|3|DISTRIBUIDO|CARTOES|TAXAS|1,00"_s}));
    // Three ledger rows for each of the three instalments: the instalment, the whole value
    // received and the fee. The cash register gets one row per instalment and none for the fee.
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 9);
    EXPECT_EQ(contagem(QStringLiteral("caixa")), 3);
}

// A setting of the fee entries that cannot be read, or a fee entry the
// ledger refuses, leaves no row of the document: one message tells why,
// after the unit is undone, never while it holds its locks.
TEST_F(PagamentoCartaoTeste, AFeeEntryThatCannotBeReadOrWrittenSavesNothing) {
    struct Caso {
        const char* nome;
        // estraga runs after F7 has prepared the rows, so that the fault meets the posting alone;
        // conserta takes it away again before the tables are counted.
        std::function<void()> estraga, conserta;
        QString motivo;
    } casos[] = {
        {"the result centres cannot be read", [this] { ilegivel(u"configtavimax"_s); },
         [this] { legivel(u"configtavimax"_s); }, u"configtavimax"_s},
        {"the option table cannot be read", [this] { ilegivel(u"cfblob"_s); }, [this] { legivel(u"cfblob"_s); },
         u"cfblob"_s},
        {"the third instalment's fee entry is refused",
         [this] {
             // Refuses the fee of the third instalment alone. The rows of the first two are by
             // then written in the same unit, so the empty ledger below shows that they were
             // undone.
             sql(u"create trigger sem_taxa before insert on recpag for each row begin if new.TipoLancamento="
                 "'DISTRIBUIDO' and new.Documento like '%-F03' then signal sqlstate '45000' set message_text="
                 "'taxa recusada'; end if; end"_s);
         },
         [this] { sql(u"drop trigger sem_taxa"_s); }, u"taxa recusada"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char* t : {"venda", "recpag", "caixa"}) sql(QStringLiteral("delete from ") + QLatin1String(t));
        apresentador_.limpa();
        auto& p = tresParcelasNoCartao();
        c.estraga();
        // Starts as true, so a posting that ended before giving a result would fail the check
        // below instead of passing by accident.
        bool lancado = true;
        {
            VigiaMensagensUnidade vigia(rede());
            // The checks in this block are EXPECT and not ASSERT: a failed one still lets conserta
            // run, and the next case does not start with the fault in place.
            EXPECT_TRUE(tenta([&] { lancado = p.EnviarParaContasClick(); }));
            EXPECT_EQ(vigia.dentro(), QStringList{});
            EXPECT_EQ(vigia.mostradas(), 1);
        }
        c.conserta();
        EXPECT_FALSE(lancado);
        EXPECT_EQ(contagem(QStringLiteral("recpag")), 0);
        EXPECT_EQ(contagem(QStringLiteral("caixa")), 0);
        EXPECT_EQ(trabalho().size(), 3);
        const QString texto = apresentador_.textos().join(u'\n');
        // One text in all: the reason and the notice that nothing was posted must come together in
        // the same message.
        EXPECT_EQ(apresentador_.textos().size(), 1) << texto.toStdString();
        EXPECT_TRUE(texto.contains(u"nenhum pagamento do documento ["_s + kVenda)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.motivo)) << texto.toStdString();
    }
}

// What the posting checks before it writes must have been checked: a credit
// limit, a partner or the work rows that cannot be read refuse the posting
// with the reason, and nothing is written.
TEST_F(PagamentoTeste, AReadTheChecksNeedThatFailsRefusesThePosting) {
    sql(QStringLiteral("update cliente set limitecredito=1000 where fantasia='JOSE'"));
    struct Caso {
        const char* nome;
        QString tipo;        // the header's kind: "2" a purchase from ACME
        AbaPagamento aba;
        QString tabela;      // made unreadable between F7 and F8
        QString motivo;
        // Needed for the payment forms, which have to be unreadable from the opening on; in the
        // other cases the table is lost after F7 has done its work.
        bool antesDeAbrir = false;  // unreadable from before the dialog opened
    } casos[] = {
        {"the customer's credit limit", u"1"_s, AbaPagamento::PreDatado, u"cliente"_s,
         u"não foi possível verificar o limite de crédito de [JOSE]"_s},
        {"the supplier's register", u"2"_s, AbaPagamento::PreDatado, u"fornec"_s,
         u"o cadastro de [ACME] não pôde ser consultado"_s},
        {"the work rows on the card tab", u"1"_s, AbaPagamento::Cartao, u"pagartmp"_s,
         u"os pagamentos distribuídos não puderam ser lidos"_s},
        {"the payment forms and their fees", u"1"_s, AbaPagamento::Cartao, u"formapag"_s,
         u"as formas de pagamento não puderam ser lidas"_s, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char* t : {"venda", "recpag", "caixa"}) sql(QStringLiteral("delete from ") + QLatin1String(t));
        apresentador_.limpa();
        liberacoes_.clear();
        const bool compra = c.tipo == u"2";
        if (c.antesDeAbrir) ilegivel(c.tabela);
        auto& p = abre(kVenda, QStringLiteral("100"), c.tipo, compra ? u"ACME"_s : u"JOSE"_s,
                       compra ? kRotuloPagar : kRotuloReceber);
        p.MudaAba(c.aba);
        if (c.aba == AbaPagamento::Cartao) {
            // The entry covers the whole total, so F4 needs no days and gets through even when the
            // payment forms could not be read.
            p.campos.ValorEntradaCartao = QStringLiteral("100");
            p.campos.CartaoPreEntrada = QStringLiteral("VISA");
            p.campos.NumeroCartaoPre = QStringLiteral("4111 12/29");
        } else {
            p.campos.P = {QStringLiteral("30")};
            p.campos.CbFormaParcela = QStringLiteral("BOLETO");
        }
        ASSERT_TRUE(tenta([&] { p.SigaPagamentoClick(); }));
        if (!c.antesDeAbrir) ilegivel(c.tabela);
        bool lancado = false;
        // The result of tenta is ignored on purpose: whether the refusal comes as an abort or as a
        // false result, lancado stays false.
        tenta([&] { lancado = p.EnviarParaContasClick(); });
        legivel(c.tabela);
        EXPECT_FALSE(lancado);
        EXPECT_EQ(contagem(QStringLiteral("recpag")), 0);
        EXPECT_EQ(contagem(QStringLiteral("caixa")), 0);
        // An unreadable limit must not be treated as an exceeded one: no supervisor is asked to
        // release something that could not be checked.
        EXPECT_TRUE(liberacoes_.isEmpty());
        EXPECT_TRUE(apresentador_.algumContem(c.motivo)) << apresentador_.textos().join(u'\n').toStdString();
    }
}

// A customer the dialog could not read as it opened has its limit read by the
// posting: the check is made, not skipped.
TEST_F(PagamentoTeste, ACustomerUnreadAtTheOpeningIsCheckedAtThePosting) {
    sql(QStringLiteral("update cliente set limitecredito=1000 where fantasia='JOSE'"));
    sql(QStringLiteral("insert into recpag (cliente,documento,tipo,valorprevisto,datavencimento,formapagamento) "
                       "values ('JOSE','X-F01','2',100,'2024-02-01','BOLETO')"));
    // The customer table is unreadable for the opening alone and comes back before F7, so the
    // dialog starts without JOSE's limit while the posting is able to read it.
    ilegivel(u"cliente"_s);
    auto& p = abre(kVenda, QStringLiteral("900"));
    legivel(u"cliente"_s);
    p.MudaAba(AbaPagamento::PreDatado);
    p.campos.P = {QStringLiteral("30")};
    p.campos.CbFormaParcela = QStringLiteral("BOLETO");
    ASSERT_TRUE(tenta([&] { p.SigaPagamentoClick(); }));
    liberar_ = false;
    EXPECT_FALSE(p.EnviarParaContasClick());
    // Of the limit of 1000 the open row has taken 100, so the sale of 900 reaches the 900 left.
    // That the release is asked for shows that the posting read the limit itself.
    EXPECT_EQ(liberacoes_, QStringList{QStringLiteral("Libera Limite Estourado|caixaliberalimite")});
    // With the release denied, X-F01 from before is still the only row in the ledger.
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 1);
}

}  // namespace
