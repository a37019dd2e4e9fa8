/*
 * Checks how a supplier's note in XML becomes a purchase in the database. The discount, mask and
 * file name rules are tested on their own; the other tests write a NotaTeste to a temporary
 * folder, run CapturarXmlCompra on it and read back the supplier, header, line, stock and payable
 * tables. Questions put to the user are answered from a script of text fragments, and the same
 * presenter keeps the messages for later checks. The last two tests fork child processes, to run
 * two captures at once and to kill a capture halfway, so the connection must be closed before the
 * fork and reopened after it.
 */
#include "fiscal/CompraXml.h"
#include "support/FilhoMorto.h"

#include "movement/AmbienteMovimento.h"
#include "platform/fiscaldoc/NotaCompraXml.h"
#include "platform/sys/Apresentador.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaConfiguracao.h"
#include "support/EsquemaTeste.h"
#include "support/ApresentadorPorTexto.h"
#include "support/NotaCompraTeste.h"
#include "support/PastaTeste.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using compra_teste::ItemTeste;
using compra_teste::NotaTeste;
using fiscal::BuscaProdutoXml;
using fiscal::CapturarXmlCompra;
using fiscal::OpcoesCapturaXml;

// Gives every test two companies, one product P1 with no stock and a scripted presenter. The
// presenter and the line hook are globals, so TearDown must undo them before the members they rely
// on are destroyed.
class CompraXmlTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // A skip or failure in the base set-up returns only from that function, so it has to be
        // tested here; the statements below need the database it prepares.
        if (IsSkipped() || HasFatalFailure()) return;
        const auto declaracoes = DeclaracoesDasListas({&DeclaracoesConfiguracao(), &DeclaracoesUsuarios(), &DeclaracoesProdutos(),
                                                       &DeclaracoesClientes(), &DeclaracoesGrades()});
        for (const char* t : {"empresa", "fornec", "codorigfornec", "grade", "configgeral"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoEntre(declaracoes, QString::fromLatin1(t)))) << t;
        // Rows left by an earlier test would upset the counts and the single-row reads, so the
        // tables are emptied as well as declared.
        for (const char* t : {"empresa", "fornec", "codorigfornec", "grade", "estoque", "configgeral"})
            sql(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // LOJA is the default company of captura() and OUTRA serves the cross-company cases. With
        // cnpj blank the recipient is not held against the company;
        // RecipientOfAnotherCompanyIsRefused fills it in to bring that check into play.
        sql(QStringLiteral("insert into empresa (descricao, cnpj) values ('LOJA',''), ('OUTRA','')"));
        sql(QStringLiteral("insert into configgeral () values ()"));
        // Purchase numbers come from this row. It is added only when the table is empty, since
        // contador() reads the table without a filter and expects one row.
        if (valor(QStringLiteral("select count(*) from contador")) == u"0") sql(QStringLiteral("insert into contador () values ()"));
        DefineApresentador(&respostas_);
        pasta_ = std::make_unique<PastaTeste>(QStringLiteral("zvcompraxml-XXXXXX"));
        // The balance starts at zero, so saldo() afterwards equals exactly what the captures
        // brought in.
        produto(QStringLiteral("P1"), 0);
        sql(QStringLiteral("update estoque set unidade='UN', codigofornecedor='FAB1' where codigo='P1'"));
        fiscal::LinhaCompraXmlGravadaGancho = nullptr;
    }
    // Runs after a failed ASSERT too. The presenter is detached while respostas_ still exists, and
    // the folder goes before the base tears down what was set up first.
    void TearDown() override {
        fiscal::LinhaCompraXmlGravadaGancho = nullptr;
        DefineApresentador(nullptr);
        pasta_.reset();
        AmbienteMovimento::TearDown();
    }

    // With the default name a second call overwrites the first note, so a test that needs two
    // files at once must name them.
    QString arquivo(const NotaTeste& n, const QString& nome = QStringLiteral("nota.xml")) {
        pasta_->escreve(nome, n.xml().toUtf8());
        return pasta_->caminho(nome);
    }
    // Fills in company and file only when they are empty. A test about a bad company or file calls
    // CapturarXmlCompra itself, so that these defaults cannot get in its way.
    fiscal::ResultadoCapturaXml captura(const NotaTeste& n, OpcoesCapturaXml o = {},
                                        const fiscal::JanelasCapturaXml& j = {}) {
        if (o.empresa.isEmpty()) o.empresa = QStringLiteral("LOJA");
        if (o.arquivo.isEmpty()) o.arquivo = arquivo(n);
        return CapturarXmlCompra(o, j);
    }
    // Pairs a fragment of a question with its answer. A question that no fragment matches is not
    // taken as a yes, which DecliningTheNewSupplierWritesNothing relies on.
    void responde(const QString& trecho, const QString& resposta) { respostas_.roteiro << qMakePair(trecho, resposta); }
    // Says yes to two questions only: creating an unknown supplier and generating the payables.
    // Any other question needs its own responde().
    void aceitaTudo() {
        responde(QStringLiteral("deseja incluir automaticamente"), QStringLiteral("SIM"));
        responde(QStringLiteral("contas à pagar"), QStringLiteral("SIM"));
    }
    int contagem(const QString& tabela) { return valor(QStringLiteral("select count(*) from ") + tabela).toInt(); }
    // The column is pasted in as an SQL expression, so callers can pass round(...) or
    // concat_ws(...). A null comes back as the text NULL, which tells it apart from zero and from
    // an empty string.
    QString linha(const QString& coluna, const QString& codigo = QStringLiteral("P1")) {
        return valor(QStringLiteral("select ifnull(%1,'NULL') from vendadet where codigo='%2'").arg(coluna, codigo));
    }
    // Comparing this before and after a capture shows whether a purchase number was used up.
    QString contador() { return valor(QStringLiteral("select compra from contador")); }

    ApresentadorPorTexto respostas_;
    std::unique_ptr<PastaTeste> pasta_;
};

// ---- rules ------------------------------------------------------------------------------------

TEST(CompraXmlRegras, DiscountPerUnitAndItsPercentage) {
    // The percentage comes from the unit discount after rounding, not from the raw quotient: 1.00
    // / 3 gives 0.33, and 0.33 on 10.00 is 3.3, not 3.3333. Likewise 0.05 / 2 becomes 0.03, hence
    // 3 and not 2.5. The last case shows four decimals kept: 2.5 / 12.3456 is 20.2501 percent.
    const struct {
        const char *vDesc, *qCom, *vUnCom, *unitario, *percentual;
    } casos[] = {
        {"1.00", "3", "10.00", "0.33", "3.3"},
        {"0", "3", "10.00", "0", "0"},
        {"0.05", "2", "1.00", "0.03", "3"},      // 0.025 rounds half up
        {"10.00", "4", "12.3456", "2.5", "20.2501"},
    };
    for (const auto& c : casos) {
        const auto d = fiscal::DescontoItemXml(*Dinheiro::deTextoSql(QString::fromLatin1(c.vDesc)),
                                               *Decimal10::deTextoSql(QString::fromLatin1(c.qCom)),
                                               *Decimal10::deTextoSql(QString::fromLatin1(c.vUnCom)));
        EXPECT_EQ(d.unitario, *Dinheiro::deTextoSql(QString::fromLatin1(c.unitario))) << c.vDesc << "/" << c.qCom;
        EXPECT_EQ(d.percentual, *Dinheiro::deTextoSql(QString::fromLatin1(c.percentual))) << c.vDesc << "/" << c.qCom;
    }
}

TEST(CompraXmlRegras, DocumentMasksAndSafeFileNames) {
    // Each 0 of the mask takes the next digit and the other characters are copied: 98765432 fills
    // the first eight places, then come the slash, 0001, the dash and 98.
    EXPECT_EQ(fiscal::MascaraDigitos(QStringLiteral("98765432000198"), QStringLiteral("00000000/0000-00")),
              QStringLiteral("98765432/0001-98"));
    EXPECT_EQ(fiscal::CpfFornecedor(QStringLiteral("12345678909")), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(fiscal::MascaraDigitos(QStringLiteral("40000123"), QStringLiteral("00000-000")), QStringLiteral("40000-123"));
    // Slashes, backslashes, tabs and runs of dots are dropped rather than replaced, so the
    // remaining letters close up.
    EXPECT_EQ(fiscal::NomeArquivoSeguro(QStringLiteral("../x/y")), QStringLiteral("xy"));
    EXPECT_EQ(fiscal::NomeArquivoSeguro(QStringLiteral("A\\B\tC....D")), QStringLiteral("ABCD"));
    // Must exist before ArquivoXmlCompra is called, because the path that function builds is
    // expected to lie under this folder.
    PastaTeste pasta(QStringLiteral("zvnome-XXXXXX"));
    const QString f = fiscal::ArquivoXmlCompra(QStringLiteral("../../etc/x"), QStringLiteral("123"));
    EXPECT_TRUE(f.startsWith(pasta.caminho(QStringLiteral("nfe/XmlCompra/")))) << f.toStdString();
    // The company part loses its dots and slashes, so "../../etc/x" turns into "etcx" and stays a
    // plain file name instead of climbing out of the folder.
    EXPECT_EQ(QFileInfo(f).fileName(), QStringLiteral("etcx - 123.xml"));
}

// ---- the capture --------------------------------------------------------------------------------

TEST_F(CompraXmlTeste, WritesSupplierHeaderLinesStockAndPayables) {
    aceitaTudo();
    NotaTeste n;
    // With no trade name the supplier's fantasia must fall back to its name, which is why both
    // columns are compared with xNome below.
    n.emitente.xFant.clear();
    // Quotes, a backslash and SQL text in the name must reach the table unchanged, in the supplier
    // record as well as in the header and the payables that repeat it.
    n.emitente.xNome = QStringLiteral("D'Ávila \\ Ltda \"X\"; drop table venda; --");
    n.emitente.xBairro = QStringLiteral("BAIRRO DE NOME MUITO COMPRIDO PARA A COLUNA");
    n.itens[0].vDesc = QStringLiteral("1.00");
    n.itens[0].pMVAST = QStringLiteral("40.0000");
    n.itens[0].vBCST = QStringLiteral("0.00");
    n.itens[0].vFrete = QStringLiteral("2.50");
    n.infCpl = QStringLiteral("PEDIDO 5; 10% 'A'");
    n.infAdFisco = QStringLiteral("FISCO\\\"");
    n.dups = {{QStringLiteral("1"), QStringLiteral("2027-01-10"), QStringLiteral("10.00")},
              {QStringLiteral("2"), QStringLiteral("2027-02-10"), QStringLiteral("10.00")},
              {QStringLiteral("3"), QStringLiteral("2027-03-10"), QStringLiteral("10.00")}};
    OpcoesCapturaXml o;
    // The note gives the MVA as 40.0000 percent; with this option the line stores it divided by
    // 100, as 0.4000.
    o.dividirMva = true;
    const auto r = captura(n, o);
    ASSERT_TRUE(r.capturada);
    // The first number of a fresh counter, padded to eight digits and followed by the two-digit
    // year.
    EXPECT_EQ(r.numero, QStringLiteral("CP-00000001/") + yy());

    // The supplier, stored exactly as the note names it.
    EXPECT_EQ(valor(QStringLiteral("select nome from fornec")), n.emitente.xNome);
    EXPECT_EQ(valor(QStringLiteral("select fantasia from fornec")), n.emitente.xNome);
    EXPECT_EQ(valor(QStringLiteral("select cgc from fornec")), QStringLiteral("98765432/0001-98"));
    EXPECT_EQ(valor(QStringLiteral("select cep from fornec")), QStringLiteral("40000-000"));
    // The text is longer than the column takes and must be cut, not refused: 29 characters are
    // left, with no trailing blank.
    EXPECT_EQ(valor(QStringLiteral("select bairro from fornec")), QStringLiteral("BAIRRO DE NOME MUITO COMPRIDO"));
    EXPECT_NE(valor(QStringLiteral("select id_fornecedor from fornec")), QStringLiteral("0"));
    EXPECT_EQ(contagem(QStringLiteral("venda")), 1);

    // The header.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',tipo,cliente,ifnull(descontototal,'NULL'),nf,modelo,danfe,"
                                   "date_format(emissao,'%Y-%m-%d %H:%i:%s'),operador) from venda")),
              QStringLiteral("2|") + n.emitente.xNome + QStringLiteral("|NULL|000123|55|") + n.chave +
                  QStringLiteral("|2026-12-10 09:30:15|ANA"));
    // Semicolon, percent sign, quotes and backslash are stripped from both note texts, which are
    // then joined with the complementary text first and two blanks in between.
    EXPECT_EQ(valor(QStringLiteral("select observacao from venda")), QStringLiteral("PEDIDO 5 10 A  FISCO"));

    // The line: discount, MVA, the five values null when zero, stock.
    EXPECT_EQ(linha(QStringLiteral("round(vldesconto,2)")), QStringLiteral("0.33"));
    EXPECT_EQ(linha(QStringLiteral("round(desconto,4)")), QStringLiteral("3.3000"));
    EXPECT_EQ(linha(QStringLiteral("round(mva,4)")), QStringLiteral("0.4000"));
    EXPECT_EQ(linha(QStringLiteral("sittrib")), QStringLiteral("000"));
    EXPECT_EQ(linha(QStringLiteral("round(valorfrete,2)")), QStringLiteral("2.50"));
    // A zero tax base is stored as null, not 0.00. The discount follows the opposite rule, shown
    // in the next test.
    EXPECT_EQ(linha(QStringLiteral("valorbcicmsst")), QStringLiteral("NULL"));
    EXPECT_EQ(linha(QStringLiteral("valoricmsst")), QStringLiteral("NULL"));
    EXPECT_EQ(linha(QStringLiteral("round(valoricms,2)")), QStringLiteral("5.40"));
    // Null because the product was found without the relation table, so no conversion quantity
    // applies and the stock rises by the note's own 3.
    EXPECT_EQ(linha(QStringLiteral("qtderelacionada")), QStringLiteral("NULL"));
    EXPECT_EQ(linha(QStringLiteral("codigofornecedor")), QStringLiteral("FAB1"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 3.0);
    // The product gets the day of the capture here, not a date from the note.
    EXPECT_EQ(valor(QStringLiteral("select validade from estoque where codigo='P1'")),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

    // Three instalments.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(documento,' ',historico) from recpag order by documento")),
              (QStringList{r.numero + QStringLiteral("-F01 Pag. Pré, Prestação 01/03 Ref.: ") + r.numero +
                               QStringLiteral(" Associado a NFe: NFe") + n.chave,
                           r.numero + QStringLiteral("-F02 Pag. Pré, Prestação 02/03 Ref.: ") + r.numero +
                               QStringLiteral(" Associado a NFe: NFe") + n.chave,
                           r.numero + QStringLiteral("-F03 Pag. Pré, Prestação 03/03 Ref.: ") + r.numero +
                               QStringLiteral(" Associado a NFe: NFe") + n.chave}));
    // No ordering is needed with limit 1, as the three instalments share all of these values.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',tipo,cliente,conciliado,nf,tipolancamento) from recpag limit 1")),
              QStringLiteral("1|") + n.emitente.xNome + QStringLiteral("|NÃO|000123|NORMAL"));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("com o número [") + r.numero + QStringLiteral("]!")));
}

TEST_F(CompraXmlTeste, NoInstalmentsAskNothingAndZeroDiscountStaysZero) {
    aceitaTudo();
    NotaTeste n;
    n.itens[0].vDesc = QStringLiteral("0.00");
    ASSERT_TRUE(captura(n).capturada);
    // The script would have answered yes, so it is the missing instalments that keep the question
    // from being asked and recpag from being filled.
    EXPECT_FALSE(respostas_.algumContem(QStringLiteral("contas à pagar")));
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 0);
    EXPECT_EQ(linha(QStringLiteral("round(vldesconto,2)")), QStringLiteral("0.00"));
    EXPECT_EQ(linha(QStringLiteral("round(desconto,2)")), QStringLiteral("0.00"));
    EXPECT_EQ(linha(QStringLiteral("round(mva,2)")), QStringLiteral("0.00"));
}

TEST_F(CompraXmlTeste, DuplicateKeyIsRefusedBeforeAnythingIsTaken) {
    aceitaTudo();
    // The key is already on a movement of another company and of type 1, not a purchase. It still
    // blocks the capture, so the search for duplicates must not be narrowed by company or type.
    sql(QStringLiteral("insert into venda (empresa,numero,tipo,data,danfe) values ('OUTRA','VN-00000009/26','1','2026-12-01','%1')")
            .arg(NotaTeste{}.chave));
    const QString antes = contador();
    const auto r = captura(NotaTeste{});
    EXPECT_FALSE(r.capturada);
    EXPECT_EQ(r.foco, QStringLiteral("EdNomeXml"));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Número do movimento [VN-00000009/26] data [01/12/2026]")));
    // The refusal comes before a number is taken, so a rejected note leaves no gap in the
    // numbering.
    EXPECT_EQ(contador(), antes);
    EXPECT_EQ(contagem(QStringLiteral("fornec")), 0);
    EXPECT_EQ(contagem(QStringLiteral("vendadet")), 0);
}

TEST_F(CompraXmlTeste, ProductOfAnotherCompanyDoesNotCount) {
    aceitaTudo();
    NotaTeste n;
    n.itens[0].cProd = QStringLiteral("P2");
    // P2 exists, but only in OUTRA, while the capture runs for LOJA. A lookup by code alone would
    // find it and wrongly let the note in.
    produto(QStringLiteral("P2"), 0, QStringLiteral("Produto"), QStringLiteral("OUTRA"));
    const auto r = captura(n);
    EXPECT_FALSE(r.capturada);
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral(", não foi encontrado codigo [ P2 ] no cadastro de estoque")));
    EXPECT_EQ(contagem(QStringLiteral("venda")), 0);
    EXPECT_EQ(contagem(QStringLiteral("fornec")), 0);
}

TEST_F(CompraXmlTeste, EachSearchModeFindsTheProductByItsKey) {
    aceitaTudo();
    // The factory code is made to look like a barcode, so that one value can serve both the
    // factory code and the factory EAN modes.
    sql(QStringLiteral("update estoque set codigofornecedor='7890000000017' where codigo='P1'"));
    // The field a mode should not look at holds X, which matches no product. A search by the wrong
    // field therefore fails instead of passing by luck.
    const struct {
        BuscaProdutoXml busca;
        const char *cProd, *cEAN;
    } casos[] = {
        {BuscaProdutoXml::CodigoInterno, "P1", "X"},
        {BuscaProdutoXml::CodigoFabrica, "7890000000017", "X"},
        {BuscaProdutoXml::EanInterno, "X", "P1"},
        {BuscaProdutoXml::EanFabrica, "X", "7890000000017"},
    };
    int i = 0;
    for (const auto& c : casos) {
        NotaTeste n;
        // A repeated key would be refused as a duplicate, so the counter supplies the last of the
        // 44 digits and makes each key different.
        n.chave = QStringLiteral("2926121234567800019555001000000123100000123") + QString::number(i++);
        n.itens[0].cProd = QString::fromLatin1(c.cProd);
        n.itens[0].cEAN = QString::fromLatin1(c.cEAN);
        OpcoesCapturaXml o;
        o.busca = c.busca;
        EXPECT_TRUE(captura(n, o).capturada) << i;
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where codigo='P1'")), QStringLiteral("4"));
}

TEST_F(CompraXmlTeste, SupplierDocumentFormsAndTradeName) {
    aceitaTudo();
    NotaTeste cpf;
    cpf.emitente.CNPJ.clear();
    cpf.emitente.CPF = QStringLiteral("12345678909");
    // A trade name of blanks alone counts as missing, and the supplier's name is stored in its
    // place.
    cpf.emitente.xFant = QStringLiteral("   ");
    ASSERT_TRUE(captura(cpf).capturada);
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',cpf,ifnull(cgc,''),fantasia) from fornec")),
              QStringLiteral("123.456.789-09||") + cpf.emitente.xNome);
    // Known by its document: no question, the stored trade name.
    respostas_.roteiro.clear();
    NotaTeste outra;
    outra.chave = QStringLiteral("29261212345678000195550010000001241000001240");
    outra.emitente = cpf.emitente;
    // Changes the stored trade name so that it differs from the note's; the header must then carry
    // the stored one.
    sql(QStringLiteral("update fornec set fantasia='JA CADASTRADO'"));
    ASSERT_TRUE(captura(outra).capturada);
    EXPECT_EQ(contagem(QStringLiteral("fornec")), 1);
    EXPECT_EQ(valor(QStringLiteral("select cliente from venda where danfe='%1'").arg(outra.chave)), QStringLiteral("JA CADASTRADO"));
}

TEST_F(CompraXmlTeste, DecliningTheNewSupplierWritesNothing) {
    // No answers are scripted, so the question about creating the supplier gets no yes and the
    // capture ends there.
    const auto r = captura(NotaTeste{});
    EXPECT_FALSE(r.capturada);
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral(", cadastre o fornecedor e volte a realizar a captura do XML !!!")));
    EXPECT_EQ(contagem(QStringLiteral("fornec")), 0);
    EXPECT_EQ(contagem(QStringLiteral("venda")), 0);
}

TEST_F(CompraXmlTeste, ImportNoteTakesSupplierFromRecipientButRelationKeyFromIssuer) {
    aceitaTudo();
    NotaTeste n;
    // This operation name makes the recipient the supplier. The relation table is still searched
    // by the issuer's document, which is why the row below carries 98765432/0001-98 and not the
    // recipient's number.
    n.natOp = QStringLiteral("IMPORTACAO");
    n.dest.CNPJ = QStringLiteral("55555555000155");
    n.dest.xNome = QStringLiteral("EXPORTER INC");
    sql(QStringLiteral("insert into codorigfornec (empresa,fornecedor,codigobarra,cfopfornec,codigo,cst,cfop,unidade,"
                       "qtderelacionada) values ('LOJA','98765432/0001-98','P1','5102','P1','090','1102','CX',0)"));
    QString fornecedorRelacao;
    fiscal::JanelasCapturaXml j;
    // Stands in for the window that links products: it records the supplier key it is given, and
    // returning true lets the capture go on.
    j.associaProdutos = [&](const nfe::NotaCompra&, const QString&, bool, const QString& f) {
        fornecedorRelacao = f;
        return true;
    };
    OpcoesCapturaXml o;
    o.busca = BuscaProdutoXml::Relacionamento;
    ASSERT_TRUE(captura(n, o, j).capturada);
    EXPECT_EQ(fornecedorRelacao, QStringLiteral("98765432/0001-98"));
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',cgc,nome,fantasia) from fornec")),
              QStringLiteral("55555555/0001-55|EXPORTER INC|EXPORTER INC"));
    // Tax code and CFOP come from the relation row, yet the unit stays UN and not the row's CX,
    // whose related quantity is 0. In the next test the quantity is 6 and the row's unit is used.
    EXPECT_EQ(linha(QStringLiteral("concat_ws('|',sittrib,natureza,unidade)")), QStringLiteral("090|1102|UN"));
}

TEST_F(CompraXmlTeste, RelationRowOfTheItemsOwnCfop) {
    aceitaTudo();
    // The first two rows link the same supplier code A1 and differ in the supplier's CFOP, so the
    // item's 5405 must pick the second. The other three have no product code: only the YY row
    // matches both this company and this supplier.
    for (const char* v : {"('LOJA','98765432/0001-98','A1','5102','P1','000','1102','CX',12)",
                          "('LOJA','98765432/0001-98','A1','5405','P1','060','1403','FD',6)",
                          "('OUTRA','98765432/0001-98','ZZ','5102','',  '',   '',    '',  0)",
                          "('LOJA','11111111/1111-11','ZZ','5102','',  '',   '',    '',  0)",
                          "('LOJA','98765432/0001-98','YY','5102','',  '',   '',    '',  0)"})
        sql(QStringLiteral("insert into codorigfornec (empresa,fornecedor,codigobarra,cfopfornec,codigo,cst,cfop,unidade,"
                           "qtderelacionada) values ") + QString::fromLatin1(v));
    NotaTeste n;
    n.itens[0].cProd = QStringLiteral("A1");
    n.itens[0].CFOP = QStringLiteral("5405");
    fiscal::JanelasCapturaXml j;
    // Agrees without linking anything, so the unlinked rows are left for the capture itself to
    // deal with.
    j.associaProdutos = [](const nfe::NotaCompra&, const QString&, bool, const QString&) { return true; };
    OpcoesCapturaXml o;
    o.busca = BuscaProdutoXml::Relacionamento;
    // The unlinked row of this supplier and company blocks the capture and is
    // removed; other suppliers' and companies' unlinked rows stay.
    EXPECT_FALSE(captura(n, o, j).capturada);
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(empresa,' ',fornecedor) from codorigfornec where codigo='' "
                                              "order by empresa,fornecedor")),
              (QStringList{QStringLiteral("LOJA 11111111/1111-11"), QStringLiteral("OUTRA 98765432/0001-98")}));
    // The same note now passes: the blocking row is gone, and the refused attempt left no purchase
    // that would count as a duplicate.
    ASSERT_TRUE(captura(n, o, j).capturada);
    EXPECT_EQ(linha(QStringLiteral("concat_ws('|',sittrib,natureza,unidade,round(qtderelacionada,2))")),
              QStringLiteral("060|1403|FD|6.00"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 18.0);  // 3 × 6
}

TEST_F(CompraXmlTeste, LinkedCodeMissingInTheCompanyIsRefusedBeforeWriting) {
    aceitaTudo();
    // The relation points to a product code that does not exist in the stock table. This has to be
    // noticed before the supplier, the header or the number is written.
    sql(QStringLiteral("insert into codorigfornec (empresa,fornecedor,codigobarra,cfopfornec,codigo,cst,cfop,unidade,"
                       "qtderelacionada) values ('LOJA','98765432/0001-98','P1','5102','SUMIU','000','1102','UN',0)"));
    fiscal::JanelasCapturaXml j;
    j.associaProdutos = [](const nfe::NotaCompra&, const QString&, bool, const QString&) { return true; };
    OpcoesCapturaXml o;
    o.busca = BuscaProdutoXml::Relacionamento;
    const QString antes = contador();
    EXPECT_FALSE(captura(NotaTeste{}, o, j).capturada);
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("relacionado ao código [ SUMIU ]")));
    EXPECT_EQ(contagem(QStringLiteral("venda")) + contagem(QStringLiteral("fornec")), 0);
    EXPECT_EQ(contador(), antes);
}

TEST_F(CompraXmlTeste, RecipientOfAnotherCompanyIsRefused) {
    aceitaTudo();
    // The company's cnpj is stored with punctuation and the note's has digits alone. The refusal
    // and the later success with 12.345.678/0001-95 show that only the digits are compared.
    sql(QStringLiteral("update empresa set cnpj='11.111.111/0001-11' where descricao='LOJA'"));
    const auto r = captura(NotaTeste{});
    EXPECT_FALSE(r.capturada);
    EXPECT_EQ(r.foco, QStringLiteral("CbEmpresa"));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("o destinatário desta nota[12345678000195] não pertence a empresa")));
    sql(QStringLiteral("update empresa set cnpj='12.345.678/0001-95' where descricao='LOJA'"));
    EXPECT_TRUE(captura(NotaTeste{}).capturada);
}

TEST_F(CompraXmlTeste, BadInputGetsAClearMessageAndWritesNothing) {
    aceitaTudo();
    const QString antes = contador();
    // Well-formed XML of another document type, so the refusal comes from the missing NF-e and not
    // from a parsing error.
    pasta_->escreve(QStringLiteral("cte.xml"), "<CTe><infCte versao=\"3.00\"/></CTe>");
    const struct {
        const char* caso;
        QString empresa, arquivo, trecho, foco;
    } casos[] = {
        {"not an NF-e", QStringLiteral("LOJA"), pasta_->caminho(QStringLiteral("cte.xml")), QStringLiteral("não contém uma NF-e"),
         QStringLiteral("EdNomeXml")},
        {"unreadable", QStringLiteral("LOJA"), pasta_->caminho(QStringLiteral("nada.xml")),
         QStringLiteral("Não foi possível ler o arquivo"), QStringLiteral("EdNomeXml")},
        {"missing company", QStringLiteral("FANTASMA"), arquivo(NotaTeste{}),
         QStringLiteral("a empresa [FANTASMA] não foi encontrada"), QStringLiteral("CbEmpresa")},
        {"no company", QStringLiteral(" "), arquivo(NotaTeste{}), QStringLiteral(", selecione uma empresa para continuar!"),
         QStringLiteral("CbEmpresa")},
    };
    for (const auto& c : casos) {
        OpcoesCapturaXml o;
        o.empresa = c.empresa;
        o.arquivo = c.arquivo;
        const auto r = CapturarXmlCompra(o);
        EXPECT_FALSE(r.capturada) << c.caso;
        EXPECT_EQ(r.foco, c.foco) << c.caso;
        // The presenter keeps messages from earlier cases too; this check holds because each case
        // looks for a different text.
        EXPECT_TRUE(respostas_.algumContem(c.trecho)) << c.caso;
    }
    EXPECT_EQ(contagem(QStringLiteral("venda")) + contagem(QStringLiteral("fornec")) + contagem(QStringLiteral("recpag")), 0);
    EXPECT_EQ(contador(), antes);
}

TEST_F(CompraXmlTeste, GridDistributionOpensAfterTheCommitAndLogsAnAbandonedOne) {
    aceitaTudo();
    // Must remain the last entry of the script, because the window callback below removes it with
    // removeLast().
    responde(QStringLiteral("Deseja voltar e completar"), QStringLiteral("SIM"));
    // A grid row tied to P1's record is what makes the capture open the distribution window for
    // its line.
    sql(QStringLiteral("insert into grade (id_estoque) select recno from estoque where codigo='P1'"));
    int aberturas = 0;
    bool gravadaAoAbrir = false;
    fiscal::JanelasCapturaXml j;
    // Returns 0 on both calls, so the distribution stays incomplete and the capture asks whether
    // to go back. The first time the script says yes and the window opens again; by the second the
    // answer has been removed, which ends the loop.
    j.distribuiGrade = [&](const QString& recno, const QString& codigo, const QString&, const QString&, const QString& qtde,
                           const QString& tipo) {
        ++aberturas;
        // Another connection sees the line: the unit was committed before.
        gravadaAoAbrir = !banco().consulta(QStringLiteral("select recno from vendadet where recno=") + recno).isEmpty();
        EXPECT_EQ(codigo, QStringLiteral("P1"));
        EXPECT_EQ(tipo, QStringLiteral("2"));
        EXPECT_EQ(TextoParaFloat(qtde), 3.0);
        // The user goes back once, then gives up.
        if (aberturas == 2) respostas_.roteiro.removeLast();
        return QStringLiteral("0");
    };
    // Giving up on the grid does not undo the purchase: the capture still reports success and the
    // omission goes to the log.
    ASSERT_TRUE(captura(NotaTeste{}, {}, j).capturada);
    EXPECT_TRUE(gravadaAoAbrir);
    EXPECT_EQ(aberturas, 2);
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("o usuário não continuou com o lançamento da grade")));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("foi registrado no log o seu comprometimento")));
}

// ---- concurrency and interruption ---------------------------------------------------------------

// Two workstations capture the same note at the same moment: the key lock
// lets one through, the other then finds its purchase.
TEST_F(CompraXmlTeste, TwoCapturesOfOneNoteGiveOnePurchase) {
    aceitaTudo();
    // The supplier exists beforehand, so the two processes compete over the note alone and not
    // over creating its supplier.
    sql(QStringLiteral("insert into fornec (nome,fantasia,cgc) values ('F','F','98765432/0001-98')"));
    const QString caminho = arquivo(NotaTeste{});
    // A forked child would share the parent's open connection and both would write to the same
    // socket. It is closed first, and each process then opens its own.
    rede().desconecta();
    pid_t filhos[2];
    for (pid_t& f : filhos) {
        f = BifurcaSemPiscina();
        ASSERT_GE(f, 0);
        if (f == 0) {
            rede().conecta();
            OpcoesCapturaXml o;
            o.empresa = QStringLiteral("LOJA");
            o.arquivo = caminho;
            const auto r = CapturarXmlCompra(o);
            // Leaves at once with the outcome as exit code. A normal return would run the rest of
            // the test and the TearDown in the child, on resources that belong to the parent.
            _exit(r.capturada ? 0 : 1);
        }
    }
    int capturadas = 0;
    for (pid_t f : filhos) {
        int estado = 0;
        waitpid(f, &estado, 0);
        // A child that crashed must not pass for one that was refused, so a normal exit is
        // required before its code is read.
        ASSERT_TRUE(WIFEXITED(estado));
        if (WEXITSTATUS(estado) == 0) ++capturadas;
    }
    ASSERT_TRUE(rede().conecta());
    EXPECT_EQ(capturadas, 1);
    EXPECT_EQ(contagem(QStringLiteral("venda")), 1);
    EXPECT_EQ(contagem(QStringLiteral("vendadet")), 1);
    // A balance of 6 would mean that both captures had moved the stock.
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 3.0);
}

// The process dies in the middle of a capture: the server undoes the open
// unit, so a header never stands without its lines and payables, nor a
// balance without its line.
TEST_F(CompraXmlTeste, KilledCaptureLeavesNothingHalfWritten) {
    aceitaTudo();
    sql(QStringLiteral("insert into fornec (nome,fantasia,cgc) values ('F','F','98765432/0001-98')"));
    // A second product gives the note two lines, so the process can die between them as well as
    // after both.
    produto(QStringLiteral("P2"), 0);
    NotaTeste n;
    ItemTeste b;
    b.cProd = QStringLiteral("P2");
    n.itens << b;
    n.dups = {{QStringLiteral("1"), QStringLiteral("2027-01-10"), QStringLiteral("15.00")},
              {QStringLiteral("2"), QStringLiteral("2027-02-10"), QStringLiteral("15.00")}};
    const QString caminho = arquivo(n);
    const int numeroAntes = contador().toInt();
    int parciais = 0, vazios = 0;
    for (int rodada = 0; rodada < 20; ++rodada) {
        rede().desconecta();
        const pid_t filho = BifurcaSemPiscina();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            rede().conecta();
            // Even rounds die after line one and odd rounds after line two: ten of each in twenty.
            const int corte = 1 + rodada % 2;  // after the first or the second line
            // Set in the child's memory only; the parent's hook stays null, so the final capture
            // runs undisturbed. SIGKILL cannot be caught, so no clean-up code of the process runs
            // and the undoing is left to the server.
            fiscal::LinhaCompraXmlGravadaGancho = [corte](int linhas) {
                if (linhas == corte) raise(SIGKILL);
            };
            OpcoesCapturaXml o;
            o.empresa = QStringLiteral("LOJA");
            o.arquivo = caminho;
            CapturarXmlCompra(o);
            _exit(0);
        }
        int estado = 0;
        waitpid(filho, &estado, 0);
        // Also proves that the hook was reached: a capture that ran through would end in _exit(0)
        // and fail here.
        EXPECT_TRUE(WIFSIGNALED(estado));
        ASSERT_TRUE(rede().conecta());
        // The server may still be undoing the dead process's work, so this waits until no
        // transaction is open, for at most 100 pauses of 50 ms, about five seconds.
        for (int i = 0; i < 100 && valor(QStringLiteral("select count(*) from information_schema.innodb_trx")).toInt() > 0; ++i)
            usleep(50000);
        const int cabecalhos = contagem(QStringLiteral("venda"));
        const int linhas = contagem(QStringLiteral("vendadet"));
        const int pagar = contagem(QStringLiteral("recpag"));
        const double saldos = saldo(QStringLiteral("P1")) + saldo(QStringLiteral("P2"));
        // Anything left over counts as partial, even a complete purchase, since the process was
        // killed before it could commit.
        if (cabecalhos == 0 && linhas == 0 && pagar == 0 && saldos == 0)
            ++vazios;
        else
            ++parciais;
    }
    EXPECT_EQ(parciais, 0);
    EXPECT_EQ(vazios, 20);
    // Each dead capture had taken its number, which stays used.
    EXPECT_EQ(contador().toInt(), numeroAntes + 20);
    // The capture still runs whole afterwards.
    EXPECT_TRUE(captura(n).capturada);
    EXPECT_EQ(contagem(QStringLiteral("vendadet")), 2);
    EXPECT_EQ(contagem(QStringLiteral("recpag")), 2);
}

}  // namespace
