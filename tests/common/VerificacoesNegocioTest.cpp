// Business checks of the data module: tax situation tests, margin and profit
// checks with the supervisor release, the lost-debt warning and the rebuild
// of the dining tables.

#include "support/SqlTeste.h"

#include "core/RotinasTexto.h"
#include "platform/sys/Apresentador.h"
#include "common/VerificacoesNegocio.h"
#include "common/telas/ImpressaoRelatorio.h"

#include <QWidget>

namespace {

// Covers the business checks: reading tax situation codes, the group margin warning, sale profit
// with supervisor release, the lost-debt text and the rebuild of the dining tables from the day's
// open sales. Negocio and Mesas create just the columns their routines need and seed rows through
// small helpers. Negocio also replaces the release prompt with a hook that records the request and
// answers with liberar, so no dialog is needed. The hooks, DataAtual and the default company are
// shared state that must be set before the routine runs. CasoCst pairs a code with the three
// answers expected for it.
struct CasoCst {
    const char* situacao;
    bool destaca, substituicao, retida;
};

TEST(SituacaoTributaria, CsosnAndCstFollowTheTable) {
    // Four-character entries are CSOSN codes and three-character ones CST codes, both led by the
    // origin digit. "60" shows that the origin may be missing, " 0500 " that blanks around the
    // code are ignored, and "0sn" that lower case gives the same answers as "0SN".
    const CasoCst casos[] = {
        {"0101", true, false, false},  {"0102", false, false, false}, {"0201", true, true, false},
        {"0202", true, true, false},   {"0203", false, true, false},  {"0900", true, true, false},
        {"0500", false, false, true},  {"0300", false, false, false}, {"060", false, false, true},
        {"000", true, false, false},   {"010", true, true, false},    {"030", false, true, false},
        {"070", true, true, false},    {"090", true, true, false},    {"041", true, false, false},
        {"080", false, false, false},  {"091", false, false, false},  {"0SN", false, false, false},
        {"0sn", false, false, false},  {"0X9", true, false, false},   {"0999", false, false, false},
        {"60", false, false, true},    {" 0500 ", false, false, true},
    };
    for (const CasoCst& c : casos) {
        // Names the code in a failure message, which the loop would otherwise hide.
        SCOPED_TRACE(c.situacao);
        const QString s = QString::fromLatin1(c.situacao);
        EXPECT_EQ(CstDestacaIcms(s), c.destaca);
        EXPECT_EQ(CstComSubstituicao(s), c.substituicao);
        EXPECT_EQ(CstSubstituicaoRetida(s), c.retida);
    }
}

class Negocio : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral(
            "create table estoque (recno int auto_increment primary key, Codigo varchar(22), Empresa varchar(15),"
            " grupo varchar(30), precocompra double(16,4), PrecoVenda double(16,4), PrecoPromocao double(16,4),"
            " PrecoRevenda double(16,4), PrecoPromocaoRevenda double(16,4))"));
        banco().executa(QStringLiteral(
            "create table grupo (recno int auto_increment primary key, descricao varchar(30), margemlucro double(10,2))"));
        banco().executa(QStringLiteral(
            "create table vendadet (recno int auto_increment primary key, Numero varchar(20), Empresa varchar(15),"
            " codigo varchar(22), total double(16,4), qtde double(16,4))"));
        banco().executa(QStringLiteral("create table configgeral (recno int auto_increment primary key,"
                                       " lucrominimovenda double(10,2))"));
        // The hook captures this, so it sees the current value of liberar at each call and must be
        // removed before the fixture is destroyed.
        LiberacaoSupervisorGancho = [this](const PedidoLiberacao& p) {
            pedidos.push_back(p);
            return liberar;
        };
        // With no hook set, the minimum profit is read from configgeral.
        LucroMinimoVendaGancho = nullptr;
    }
    void TearDown() override {
        // The hooks are globals; left in place, the first would point at a fixture that no longer
        // exists.
        LiberacaoSupervisorGancho = nullptr;
        LucroMinimoVendaGancho = nullptr;
        SqlTeste::TearDown();
    }
    // Aspas quotes the texts, so codes such as P'1 can be stored. QString::number writes a decimal
    // point whatever the locale, as SQL needs.
    void produto(const QString& codigo, const QString& grupo, double compra, const QString& empresa = "MATRIZ") {
        banco().executa(QStringLiteral("insert into estoque (Codigo,Empresa,grupo,precocompra) values (") +
                        Aspas(codigo) + u',' + Aspas(empresa) + u',' + Aspas(grupo) + u',' +
                        QString::number(compra) + u')');
    }
    // Writes a sale line for MATRIZ; total is the amount of the whole line, not the unit price.
    void linha(const QString& numero, const QString& codigo, double total, double qtde) {
        banco().executa(QStringLiteral("insert into vendadet (Numero,Empresa,codigo,total,qtde) values (") +
                        Aspas(numero) + QStringLiteral(",'MATRIZ',") + Aspas(codigo) + u',' +
                        QString::number(total) + u',' + QString::number(qtde) + u')');
    }

    // Collects the release requests over a whole test, refused ones included; it is not emptied
    // between calls.
    std::vector<PedidoLiberacao> pedidos;
    bool liberar = false;
};

TEST_F(Negocio, VerificaMargemGrupo_WarnsOnlyBelowAPositiveGroupMargin) {
    banco().executa(QStringLiteral("insert into grupo (descricao,margemlucro) values ('FERRAGEM',30),('ZERO',0)"));
    produto(QStringLiteral("P'1"), QStringLiteral("FERRAGEM"), 100);
    produto(QStringLiteral("P2"), QStringLiteral("ZERO"), 100);
    produto(QStringLiteral("P3"), QString(), 100);
    // P'1 costs 100 and its group asks for 30 %: at 125 the margin is 25 % and the warning comes,
    // at 130 it is exactly 30 % and none does. A group margin of zero, a product without group and
    // an unknown code stay silent.
    struct Caso {
        const char* codigo;
        double preco;
        bool avisa;
    } casos[] = {
        {"P'1", 125, true}, {"P'1", 130, false}, {"P2", 50, false}, {"P3", 50, false}, {"NAOEXISTE", 1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Drops the messages of the case before, as the count below is for one case.
        apresentador_.limpa();
        VerificaMargemGrupo(QString::fromUtf8(c.codigo), QStringLiteral("MATRIZ"), c.preco);
        // Must be an ASSERT: the texts below index the first message, which would not exist if the
        // count were wrong.
        ASSERT_EQ(apresentador_.pedidos().size(), c.avisa ? 1 : 0);
        if (c.avisa) {
            EXPECT_EQ(apresentador_.pedidos()[0].texto,
                      QStringLiteral("ANA, a margem de lucro desse produto está inferior a margem definida na tabela de grupo !!!"));
            EXPECT_EQ(apresentador_.pedidos()[0].titulo, QStringLiteral("Atenção !!!"));
        }
    }
}

TEST_F(Negocio, VerificaLucroVenda_AveragesLineMarginsAndAsksReleaseBelowMinimum) {
    // Margins 10 % and 50 %: profit 30 %.  The number and the customer carry
    // a quote, which must reach SQL escaped.
    produto(QStringLiteral("A"), QString(), 100);
    produto(QStringLiteral("B"), QString(), 100);
    produto(QStringLiteral("SEMCUSTO"), QString(), 0);
    const QString numero = QStringLiteral("V'0001");
    linha(numero, QStringLiteral("A"), 220, 2);  // 110 each
    linha(numero, QStringLiteral("B"), 150, 1);
    linha(numero, QStringLiteral("SEMCUSTO"), 999, 1);  // no purchase price: left out
    linha(numero, QStringLiteral("A"), 50, 0);          // no quantity: left out
    linha(numero, QStringLiteral("FANTASMA"), 10, 1);   // no product: left out
    // The plain mean of the line margins, (10 + 50) / 2. Weighing by value would give 70 on a cost
    // of 300, about 23 %. Lines left out do not count in the divisor either.
    EXPECT_NEAR(LucroVenda(numero, QStringLiteral("MATRIZ")), 30.0, 1e-9);

    // A profit equal to the minimum passes, so no release is requested.
    LucroMinimoVendaGancho = [] { return 30.0; };
    EXPECT_NO_THROW(VerificaLucroVenda(QStringLiteral("D'Ávila"), numero, QStringLiteral("MATRIZ")));
    EXPECT_TRUE(pedidos.empty());

    // Now 30 lies below the minimum. The refused release ends in AbortoSilencioso, which the
    // caller has to let through for the sale to stop.
    LucroMinimoVendaGancho = [] { return 31.0; };
    liberar = false;
    EXPECT_THROW(VerificaLucroVenda(QStringLiteral("D'Ávila"), numero, QStringLiteral("MATRIZ")), AbortoSilencioso);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].titulo, QStringLiteral("Liberação de Venda Lucro Baixo"));
    EXPECT_EQ(pedidos[0].chave, QStringLiteral("liberavendalucroabaixo"));
    // The profit is written with two decimals and a decimal comma, and the quotes in name and
    // number appear as typed, not doubled as in SQL.
    EXPECT_EQ(pedidos[0].texto, QStringLiteral("Liberada Venda com lucro abaixo da configuração.\nCliente:D'Ávila\n"
                                               "Número:V'0001 Lucro de 30,00%"));

    liberar = true;
    EXPECT_NO_THROW(VerificaLucroVenda(QStringLiteral("D'Ávila"), numero, QStringLiteral("MATRIZ")));
    // Two requests, because the refused one from above is still in the list.
    EXPECT_EQ(pedidos.size(), 2u);
}

TEST_F(Negocio, VerificaLucroVenda_SaleWithoutPurchasePricesHasNoProfit) {
    produto(QStringLiteral("A"), QString(), 0);
    linha(QStringLiteral("9"), QStringLiteral("A"), 100, 1);
    // The only line has no purchase price, so nothing is left to average and the result is 0
    // instead of a division by zero.
    EXPECT_EQ(LucroVenda(QStringLiteral("9"), QStringLiteral("MATRIZ")), 0.0);
    // the minimum comes from the settings table when no loader set it
    banco().executa(QStringLiteral("insert into configgeral (lucrominimovenda) values (0.5)"));
    // SetUp cleared the hook, so this value has to come from the row just inserted.
    EXPECT_DOUBLE_EQ(LucroMinimoVenda(), 0.5);
    liberar = false;
    // A profit of 0 is below 0.5, so a sale without known costs needs a release too.
    EXPECT_THROW(VerificaLucroVenda(QStringLiteral("C"), QStringLiteral("9"), QStringLiteral("MATRIZ")), AbortoSilencioso);
    EXPECT_EQ(pedidos.size(), 1u);
}

TEST_F(Negocio, VerificaLucroVenda_CounterSaleReadsThisMachinesItems) {
    // This table has no number or company column, so its rows are taken as one sale.
    banco().executa(QStringLiteral("create table ") + TabelaItBalcao +
                    QStringLiteral(" (recno int auto_increment primary key, codigo varchar(22), total double, qtde double)"));
    banco().executa(QStringLiteral("insert into ") + TabelaItBalcao + QStringLiteral(" (codigo,total,qtde) values ('A',120,1)"));
    produto(QStringLiteral("A"), QString(), 100);
    // "itbalcao" in place of a sale number selects the counter table. Sold at 120 with a cost of
    // 100, the margin is 20 %.
    EXPECT_NEAR(LucroVenda(QStringLiteral("itbalcao"), QStringLiteral("MATRIZ")), 20.0, 1e-9);
}

TEST_F(Negocio, ConfereLiberacao_NeedsPasswordAndRight) {
    banco().executa(QStringLiteral(
        "create table vendedor (recno int auto_increment primary key, id_vendedor int, apelido varchar(15),"
        " direitosenha varchar(20), tipousuario varchar(20), demissao date, algoritimo varchar(60))"));
    banco().executa(QStringLiteral(
        "create table vensenblob (recno int auto_increment primary key, id_vendedor int, nome varchar(60), status char(1))"));
    // Passwords are stored encoded with CodificaSenha at length 20, the width of the column, and a
    // check must encode the typed one the same way to match.
    banco().executa(QStringLiteral("insert into vendedor (id_vendedor,apelido,direitosenha,tipousuario,demissao) values (1,'CHEFE',") +
                    Aspas(CodificaSenha(QStringLiteral("s3gredo"), 20)) +
                    QStringLiteral(",'SUPERVISOR',null),(2,'JOAO',") + Aspas(CodificaSenha(QStringLiteral("abc"), 20)) +
                    QStringLiteral(",'Vendedor',null),(3,'SAIU',") + Aspas(CodificaSenha(QStringLiteral("x"), 20)) +
                    QStringLiteral(",'SUPERVISOR','2020-01-01')"));
    // Rights hang on id_vendedor: JOAO (2) has this one granted with 'T', CHEFE (1) has it
    // withheld with 'F'.
    banco().executa(QStringLiteral("insert into vensenblob (id_vendedor,nome,status) values "
                                   "(2,'liberavendalucroabaixo','T'),(1,'liberavendalucroabaixo','F')"));
    // The name of a right is matched without regard to case. "Supervisor" is no stored right but
    // is judged by the user type, and being a supervisor does not make up for a right switched
    // off. The last row carries SQL in the name and must match no user.
    struct Caso {
        const char *apelido, *senha, *chave;
        bool libera;
    } casos[] = {
        {"JOAO", "abc", "LiberaVendaLucroAbaixo", true},
        {"JOAO", "errada", "liberavendalucroabaixo", false},
        {"CHEFE", "s3gredo", "liberavendalucroabaixo", false},  // right switched off
        {"CHEFE", "s3gredo", "Supervisor", true},
        {"JOAO", "abc", "Supervisor", false},                    // not a supervisor
        {"SAIU", "x", "Supervisor", false},                      // dismissed
        {"NINGUEM", "", "Supervisor", false},
        {"JOAO' or '1'='1", "abc", "liberavendalucroabaixo", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.apelido) + " / " + c.chave);
        QString recusa;
        EXPECT_EQ(ConfereLiberacao(QString::fromUtf8(c.apelido), QString::fromUtf8(c.senha),
                                   QString::fromUtf8(c.chave), QString(), &recusa),
                  c.libera);
        // The reason for refusal is filled exactly when the release is denied.
        EXPECT_EQ(recusa.isEmpty(), c.libera);
    }
}

TEST_F(Negocio, ChecaDebito_OnlyLostReceivablesOfThatCustomer) {
    banco().executa(QStringLiteral(
        "create table recpag (recno int auto_increment primary key, Cliente varchar(60), Tipo char(1), documento varchar(20))"));
    // Type '8' is the one that counts as lost; MARIA has a receivable of another type and gets no
    // warning.
    banco().executa(QStringLiteral("insert into recpag (Cliente,Tipo) values ('D''Ávila','8'),('MARIA','1')"));
    EXPECT_EQ(ChecaDebito(QStringLiteral("D'Ávila")),
              QStringLiteral("Cliente encontra-se com Vencimentos em Fundos Perdidos !!!"));
    EXPECT_EQ(ChecaDebito(QStringLiteral("MARIA")), QString());
    // The whole text is taken as a customer name, so the condition inside it does not find the
    // type 8 row.
    EXPECT_EQ(ChecaDebito(QStringLiteral("x' or Tipo='8")), QString());
    // Filled beforehand to show that the second overload clears the text when there is no debt.
    QString texto = QStringLiteral("antigo");
    ChecaDebito(QStringLiteral("NINGUEM"), texto);
    EXPECT_TRUE(texto.isEmpty());
}

// Supplies the sales, receivables and table rows that RecuperaMesas reads, all placed on the
// database server's current day.
class Mesas : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("create table venda (recno int auto_increment primary key, numero varchar(20),"
                                       " placa varchar(10), observacao varchar(100), data date)"));
        banco().executa(QStringLiteral("create table vendadet (recno int auto_increment primary key, numero varchar(20))"));
        banco().executa(QStringLiteral("create table recpag (recno int auto_increment primary key, documento varchar(20))"));
        banco().executa(QStringLiteral("create table mesas (recno int auto_increment primary key, mesa varchar(4),"
                                       " situacao char(1), numerovenda varchar(20), empresa varchar(15), fumante char(1))"));
        // The date comes from the server rather than the local clock, so the seeded sales and
        // DataAtual agree on what today is.
        hoje_ = um(QStringLiteral("select curdate()"));
        // DataAtual holds the date as dd/MM/yyyy text, while SQL needs yyyy-MM-dd; hoje_ keeps the
        // SQL form for the inserts.
        DataAtual = QDate::fromString(hoje_, QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("dd/MM/yyyy"));
        proceda().EmpresaPadrao = QStringLiteral("MATRIZ");
    }
    // Writes a sale whose table is given in placa. An empty data means today; comLinha false
    // leaves it without items, which keeps it out of the rebuild.
    void venda(const QString& numero, const QString& placa, const QString& obs, bool comLinha = true,
               const QString& data = QString()) {
        banco().executa(QStringLiteral("insert into venda (numero,placa,observacao,data) values (") + Aspas(numero) +
                        u',' + Aspas(placa) + u',' + Aspas(obs) + u',' + Aspas(data.isEmpty() ? hoje_ : data) + u')');
        if (comLinha)
            banco().executa(QStringLiteral("insert into vendadet (numero) values (") + Aspas(numero) + u')');
    }
    QStringList estado() {
        // The brackets make padding in the table name visible, and ifnull keeps a missing sale
        // number from turning the whole text into null.
        return banco().consulta(QStringLiteral(
            "select concat('[',mesa,']',situacao,'|',ifnull(numerovenda,''),'|',empresa) from mesas order by recno"));
    }
    QString hoje_;
};

TEST_F(Mesas, RecuperaMesas_OpenSalesMarkTheirTablesOfTheCompanyInUse) {
    venda(QStringLiteral("100"), QStringLiteral("M12"), QStringLiteral("Saida balcao"));
    venda(QStringLiteral("101"), QStringLiteral("7"), QStringLiteral("no salão"));
    venda(QStringLiteral("102"), QStringLiteral("8"), QStringLiteral("paga"));
    // The receivable is the sale number followed by a slash and a part, and its presence makes
    // sale 102 count as settled.
    banco().executa(QStringLiteral("insert into recpag (documento) values ('102/1')"));
    venda(QStringLiteral("103"), QStringLiteral("9"), QStringLiteral("sem itens"), false);
    venda(QStringLiteral("104"), QStringLiteral("10"), QStringLiteral("ontem"), true, QStringLiteral("2001-01-01"));
    // A table 7 of another company and one without company must stay as they are.
    banco().executa(QStringLiteral("insert into mesas (mesa,situacao,numerovenda,empresa,fumante) values "
                                   "('7','L','','FILIAL','N'),('12','L','','','N'),('12','L','','MATRIZ','N')"));
    EXPECT_TRUE(RecuperaMesas());
    // M12 loses its letter and updates the existing row 12 of MATRIZ. MATRIZ had no table 7, so a
    // row is added with the name padded to three characters. Sales 102 (settled), 103 (no items)
    // and 104 (an older day) mark nothing.
    EXPECT_EQ(estado(), (QStringList{QStringLiteral("[7]L||FILIAL"), QStringLiteral("[12]L||"),
                                     QStringLiteral("[12]C|100|MATRIZ"), QStringLiteral("[7  ]F|101|MATRIZ")}));
    // Running it again changes nothing: the same rows are found and updated.
    EXPECT_TRUE(RecuperaMesas());
    // Still four rows: the padded "7  " is found again instead of being added a second time.
    EXPECT_EQ(estado().size(), 4);
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
}

TEST_F(Mesas, RecuperaMesas_PaymentTestTakesTheNumberLiterally) {
    // "5_" must not be read as a pattern that matches the receivable "5X/1".
    venda(QStringLiteral("5_"), QStringLiteral("3"), QString());
    banco().executa(QStringLiteral("insert into recpag (documento) values ('5X/1')"));
    EXPECT_TRUE(RecuperaMesas());
    // Read as a pattern, "5_" would make the sale look paid and no table would be marked.
    EXPECT_EQ(estado(), QStringList{QStringLiteral("[3  ]F|5_|MATRIZ")});
}

TEST(PreviewVenda, FechaFormsMovimento_BringsTheSalesScreenBackMaximised) {
    QWidget vendas;
    // Starting minimised means that the maximised state can only come from the call under test.
    vendas.showMinimized();
    DefineFormVendaPreview(&vendas);
    FechaFormsMovimento();
    EXPECT_TRUE(vendas.windowState() & Qt::WindowMaximized);
    // The window is forgotten once restored, so no pointer to this local widget is kept.
    EXPECT_EQ(FormVendaPreview(), nullptr);
    // a second preview closing elsewhere leaves the window as it is
    vendas.showNormal();
    // No window is registered any more, so the call must leave the normal state alone.
    FechaFormsMovimento();
    EXPECT_FALSE(vendas.windowState() & Qt::WindowMaximized);
}

}  // namespace
