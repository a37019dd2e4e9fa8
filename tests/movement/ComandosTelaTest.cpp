// The sales screen's commands without the window: the price formulas, the
// consignment relation and the dispatch, and the look-up lists of the F3 key.
#include "AmbienteMovimento.h"

#include "core/Direitos.h"
#include "movement/AtalhosMovimento.h"
#include "movement/ConsignacaoMovimento.h"
#include "movement/FormulaPreco.h"
#include "movement/NotaMovimento.h"
#include "movement/PainelImpressao.h"
#include "platform/db/Consulta.h"
#include "schema/EsquemaUsuarios.h"

#include <functional>

namespace {

// Clears the three price formulas, which are global, so a test begins with none configured and
// sets just those it needs.
class ComandosTelaTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ConfigGlobal.FormulaCalculo.clear();
        ConfigGlobal.FormulaCalculoPro.clear();
        ConfigGlobal.FormulaCalculoProRev.clear();
    }
    // Puts sale, resale, old and promotional price in one string, in that order, with two
    // decimals. A NULL price drops out together with its separator, so a short string means a
    // price that was never filled.
    QString precos(const QString& codigo) {
        return valor(QStringLiteral("select concat_ws('|', format(precovenda,2), format(precorevenda,2), "
                                    "format(precovendaantigo,2), format(precopromocao,2)) from estoque where codigo='%1'")
                         .arg(codigo));
    }
};

TEST_F(ComandosTelaTeste, FormulasFillTheLettersAndWriteTheRoundedPrices) {
    // Each part is found by its letter, V for sale and R for resale, and a text with no letter
    // counts as the sale formula.
    EXPECT_EQ(SeparaFormulaPreco(QStringLiteral("V=10*1.5;R=10*1.3")).venda, QStringLiteral("10*1.5"));
    EXPECT_EQ(SeparaFormulaPreco(QStringLiteral("V=10*1.5;R=10*1.3")).revenda, QStringLiteral("10*1.3"));
    EXPECT_EQ(SeparaFormulaPreco(QStringLiteral("20")).venda, QStringLiteral("20"));
    EXPECT_EQ(SeparaFormulaPreco(QStringLiteral("R=7")).revenda, QStringLiteral("7"));
    // Letters are upper case only; the value carries a decimal point.
    EXPECT_EQ(PreencheFormulaPreco(QStringLiteral("C*2+c"), {{u'C', 10.25}}), QStringLiteral("10.25*2+c"));
    EXPECT_EQ(AvaliaFormulaPreco(QStringLiteral("10.25*2")), 20.5);
    EXPECT_EQ(AvaliaFormulaPreco(QStringLiteral("10*")), 0.0) << "what cannot be evaluated gives 0";

    EXPECT_FALSE(CalcularPrecoMovimento(QStringLiteral("vendadet"), QStringLiteral("LOJA"), QStringLiteral("CP-1")))
        << "no formula configured";
    sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,precocusto,precovenda,precovendaantigo) values "
                       "('LOJA','1','P 1',10,12,0), ('LOJA','2','P 2',10.20,15,9)"));
    // Product 2 stands on two lines, so its prices are worked out twice in one run. That is what
    // exposes a routine that moves the old price again on the second pass.
    for (const char* c : {"1", "2", "2"})
        sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,qtde) values ('LOJA','CP-1','%1',1)").arg(QLatin1String(c)));
    ConfigGlobal.FormulaCalculo = QStringLiteral("V=C*1.5;R=C*1.3");
    ConfigGlobal.FormulaCalculoPro = QStringLiteral("X=C*1.1");
    ASSERT_TRUE(CalcularPrecoMovimento(QStringLiteral("vendadet"), QStringLiteral("LOJA"), QStringLiteral("CP-1")));
    // Product 1 costs 10: sale 10*1.5 = 15, resale 10*1.3 = 13, promotion 10*1.1 = 11, and the
    // former sale price 12 becomes the old one. Product 2 costs 10.20, giving 15.30, 13.26 and
    // 11.22. Its old price is 15, the former sale price, in place of the recorded 9. Had the
    // second line moved it again it would read 15.30.
    EXPECT_EQ(precos(QStringLiteral("1")), QStringLiteral("15.00|13.00|12.00|11.00"));
    // The old price moved once; the second line of the product gives the same result.
    EXPECT_EQ(precos(QStringLiteral("2")), QStringLiteral("15.30|13.26|15.00|11.22"));

    // An unchanged sale price with an old price recorded keeps the old price.
    sql(QStringLiteral("update estoque set precovenda=15, precovendaantigo=9 where codigo='1'"));
    // The formula gives 15 again, equal to the stored sale price, so there is no former price to
    // move and the 9 stays.
    ASSERT_TRUE(CalcularPrecoMovimento(QStringLiteral("vendadet"), QStringLiteral("LOJA"), QStringLiteral("CP-1")));
    EXPECT_EQ(precos(QStringLiteral("1")), QStringLiteral("15.00|13.00|9.00|11.00"));
}

// Follows one consignment from its returns to its dispatch. The order matters: the relation
// rewrites the consignment's total and recipient, and the dispatch then copies from rows read
// after that.
TEST_F(ComandosTelaTeste, TheConsignmentRelationSubtractsItsReturnsAndTheDispatchIsMadeOnce) {
    sql(QStringLiteral("insert into venda (empresa,numero,tipo,cliente,total,data) values "
                       "('LOJA','VC-00000001/24','A','JOSE',100,curdate()),"
                       "('LOJA','CD-00000001/24','B','JOSE',30,curdate()),"
                       "('LOJA','CD-00000002/24','B','JOSE',20,curdate())"));
    // The column placa carries the link between movements: a return holds there the number of the
    // consignment it belongs to. Without this update the relation would find no returns to
    // subtract.
    sql(QStringLiteral("update venda set placa='VC-00000001/24' where numero like 'CD-%'"));
    sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,descricao,qtde,precovenda,total) values "
                       "('LOJA','VC-00000001/24','1','P 1',10,10,100),"
                       "('LOJA','CD-00000001/24','1','P 1',3,10,30),"
                       "('LOJA','CD-00000002/24','1','P 1',2,10,20)"));
    double devolvido = 0, total = 0;
    EXPECT_FALSE(CriaRelacaoDevolucaoConsignacao(QStringLiteral("LOJA"), QString(), 0, 0, 0));
    // The three figures adjust the total with the signs +, - and +: 100 - 50 returned + 5 - 2 + 1
    // = 54. The two pointers receive the returned value and the new total, which must agree with
    // what is stored in the header. An empty number is refused, as the call before shows.
    ASSERT_TRUE(CriaRelacaoDevolucaoConsignacao(QStringLiteral("LOJA"), QStringLiteral("VC-00000001/24"), 5, 2, 1, &devolvido,
                                                &total));
    // Of the 10 units, 3 and 2 came back, which makes 5 returned and 5 left.
    EXPECT_EQ(banco().consulta(QStringLiteral("select qtde from detx")), QStringList{QStringLiteral("5.0000")});
    EXPECT_EQ(valor(QStringLiteral("select reducaobase from vendadet where numero='VC-00000001/24'")).toDouble(), 5.0);
    // The consignment's recipient field is overwritten with the numbers of its returns, each in
    // brackets.
    EXPECT_EQ(valor(QStringLiteral("select destinatario from venda where numero='VC-00000001/24'")),
              QStringLiteral("[CD-00000001/24][CD-00000002/24]"));
    // IcmsFrete keeps the value of the returns, 30 + 20 = 50, next to the total it was taken from.
    EXPECT_EQ(valor(QStringLiteral("select IcmsFrete from venda where numero='VC-00000001/24'")).toDouble(), 50.0);
    EXPECT_EQ(devolvido, 50.0);
    EXPECT_EQ(total, 100 - 50 + 5 - 2 + 1);
    EXPECT_EQ(valor(QStringLiteral("select total from venda where numero='VC-00000001/24'")).toDouble(), 54.0);

    // The dispatch: copied once, the two linked.
    sql(QStringLiteral("insert into contador (AnoAtual) values ('") + yy() + QStringLiteral("')"));
    Consulta cab(&proceda().ZelvarRede), linhas(&proceda().ZelvarRede);
    // Both queries are opened only now, because EnviaExpedicao works from the rows they hold.
    // Opened before the relation ran, they would still carry the old total.
    ASSERT_TRUE(AbreSql(cab, proceda().ZelvarRede, QStringLiteral("select * from venda where numero='VC-00000001/24'")));
    ASSERT_TRUE(AbreSql(linhas, proceda().ZelvarRede, QStringLiteral("select * from vendadet where numero='VC-00000001/24'")));
    // The refusal is decided from the text passed in, the consignment's placa: empty lets the
    // dispatch go ahead, and the number of an earlier dispatch, as at the end of this test, stops
    // it.
    EXPECT_EQ(RecusaExpedicao(QString(), true), QString());
    const QString novo = EnviaExpedicao(cab, linhas, QStringLiteral("venda"));
    ASSERT_TRUE(novo.startsWith(QStringLiteral("EX"))) << qPrintable(novo);
    // The link is written on both sides: the consignment's placa names the dispatch and the
    // dispatch's placa names the consignment. The first of these is what blocks a second dispatch.
    EXPECT_EQ(valor(QStringLiteral("select placa from venda where numero='VC-00000001/24'")), novo);
    EXPECT_EQ(valor(QStringLiteral("select concat(tipo,'|',placa) from venda where numero='%1'").arg(novo)),
              QStringLiteral("E|VC-00000001/24"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where numero='%1' and tipo='E'").arg(novo)), QStringLiteral("1"));
    EXPECT_EQ(RecusaExpedicao(novo, true), QStringLiteral(" este evento já foi enviado para a expedição !!!"));
}

// The server refusing a write (a trigger stands for any refusal): the user is
// shown why, in Portuguese (the server's words go to the activity log), and
// the command no longer answers true as if it had stored.
TEST_F(ComandosTelaTeste, ARefusedWriteIsShownAndNotAnsweredAsDone) {
    sql(QStringLiteral("insert into venda (empresa,numero,tipo,cliente,total,data) values "
                       "('LOJA','VC-00000001/24','A','JOSE',100,curdate())"));
    // One statement serves both cases: the VC line belongs to the consignment relation, the CP
    // line to the price calculation.
    sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,descricao,qtde,precovenda,total) values "
                       "('LOJA','VC-00000001/24','1','P 1',10,10,100), ('LOJA','CP-1','1','P 1',1,10,10)"));
    sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,precocusto,precovenda) values ('LOJA','1','P 1',10,12)"));
    ConfigGlobal.FormulaCalculo = QStringLiteral("V=C*1.5;R=C*1.3");
    // The triggers fire on updates alone and come after the inserts, so the rows exist and just
    // the commands' own writes are refused. Sqlstate 45000 is the server's general state for an
    // error raised by a user's own code.
    for (const char* tabela : {"venda", "estoque"})
        sql(QStringLiteral("create trigger recusa_%1 before update on %1 for each row "
                           "signal sqlstate '45000' set message_text='recusado pelo servidor'")
                .arg(QLatin1String(tabela)));
    // A case holds the command, the query for the value it would write and the value that must
    // still be there afterwards.
    struct Caso {
        const char* nome;
        std::function<bool()> faz;
        const char* guardado;
        double valorGuardado;
    };
    // The formula would raise the price from 12 to 10*1.5 = 15, so finding 12 shows that nothing
    // was stored. The consignment has no returns or adjustments here and its total works out at
    // 100 either way, so in that case the refusal shows in the false answer and in the message.
    const Caso casos[] = {
        {"prices from the formula",
         [] { return CalcularPrecoMovimento(QStringLiteral("vendadet"), QStringLiteral("LOJA"), QStringLiteral("CP-1")); },
         "select precovenda from estoque where codigo='1'", 12},
        {"consignment relation",
         [] { return CriaRelacaoDevolucaoConsignacao(QStringLiteral("LOJA"), QStringLiteral("VC-00000001/24"), 0, 0, 0); },
         "select total from venda where numero='VC-00000001/24'", 100},
    };
    for (const Caso& c : casos) {
        // Messages pile up between cases, so without clearing them the second case could pass on
        // the first one's notice.
        apresentador_.limpa();
        EXPECT_FALSE(c.faz()) << c.nome;
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("a operação não foi feita no banco de dados: o banco de dados "
                                                             "recusou a gravação")))
            << c.nome;
        EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("recusado pelo servidor"))) << c.nome;
        EXPECT_EQ(valor(QString::fromLatin1(c.guardado)).toDouble(), c.valorGuardado) << c.nome;
    }
    // The server's own words are kept away from the screen but not lost: they must be found in the
    // log.
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("recusado pelo servidor")));
}

TEST_F(ComandosTelaTeste, EachColumnsF3OpensItsOwnList) {
    struct Caso {
        const char *coluna, *tabela, *titulo, *destino;
    };
    // A fixed day, so that the expiry date inside the lot filter can be compared as literal text.
    const QDate hoje(2024, 5, 10);
    // The last column is the field that receives the choice, and it need not be the column where
    // the key was pressed: "fornecedor" fills id_fornecedor.
    const Caso linhas[] = {
        {"unidade", "Unidade", "Unidade Relacionada", "unidade"},
        {"ipicst", "ipi", "Situação tributária do IPI", "ipicst"},
        {"sittrib", "tributo", "Situação tributária", "sittrib"},
        {"lote", "Validade", "Lote de Validade", "lote"},
        {"vendedor", "Vendedor", "Relação de Funcionários", "vendedor"},
        {"fornecedor", "fornec", "Tabela de Fornecedores", "id_fornecedor"},
    };
    for (const Caso& c : linhas) {
        const auto p = PesquisaLinhaF3(QStringLiteral("Venda"), QString::fromLatin1(c.coluna), QStringLiteral("7"),
                                       QStringLiteral("LOJA"), hoje);
        // The result is empty for a column without a list, so it has to be asserted before the
        // lines below dereference it.
        ASSERT_TRUE(p) << c.coluna;
        EXPECT_EQ(p->argumentos.tabela, QString::fromLatin1(c.tabela)) << c.coluna;
        // Titles carry accents and the source text is UTF-8. Read as Latin-1, each accented letter
        // would turn into two wrong ones and the comparison would fail.
        EXPECT_EQ(p->argumentos.titulo, QString::fromUtf8(c.titulo)) << c.coluna;
        EXPECT_EQ(p->destino, QString::fromLatin1(c.destino)) << c.coluna;
    }
    EXPECT_FALSE(PesquisaLinhaF3(QStringLiteral("Venda"), QStringLiteral("qtde"), {}, {}, hoje));
    // A sale offers lots that have not expired; a purchase every lot.
    EXPECT_TRUE(PesquisaLinhaF3(QStringLiteral("Venda"), QStringLiteral("lote"), QStringLiteral("7"), QStringLiteral("LOJA"), hoje)
                    ->argumentos.filtro.endsWith(QStringLiteral(" and validade>='2024-05-10'")));
    EXPECT_FALSE(PesquisaLinhaF3(QStringLiteral("Compra"), QStringLiteral("lote"), QStringLiteral("7"), QStringLiteral("LOJA"), hoje)
                     ->argumentos.filtro.contains(QStringLiteral("validade>=")));

    // The header has its own table of lists. On a purchase the name column leads to the suppliers
    // and fills id_fornecedor.
    const Caso cabecalho[] = {
        {"natureza", "Natureza", "Natureza da Operação", "natureza"},
        {"vendedor", "Vendedor", "Relação de Funcionários", "vendedor"},
        {"nomecliente", "Fornec", "Relação de Fornecedores", "id_fornecedor"},
    };
    for (const Caso& c : cabecalho) {
        const auto p = PesquisaCabecalhoF3(QStringLiteral("Compra"), QString::fromLatin1(c.coluna), QStringLiteral("Fornecedor [F3]"));
        ASSERT_TRUE(p) << c.coluna;
        EXPECT_EQ(p->argumentos.tabela, QString::fromLatin1(c.tabela)) << c.coluna;
        EXPECT_EQ(p->argumentos.titulo, QString::fromUtf8(c.titulo)) << c.coluna;
        EXPECT_EQ(p->destino, QString::fromLatin1(c.destino)) << c.coluna;
    }
    EXPECT_FALSE(PesquisaCabecalhoF3(QStringLiteral("Venda"), QStringLiteral("nomecliente"), QStringLiteral("Cliente [F3]")))
        << "the customer desk, not a list";
    // The same column can have a list for one kind and none for another: placa offers nothing on a
    // sale, but on a consignment return it offers the consignments, kind 'A', leaving out those
    // whose placa contains "VN", since locate gives 0 when the text is absent.
    EXPECT_FALSE(PesquisaCabecalhoF3(QStringLiteral("Venda"), QStringLiteral("placa"), QString()));
    EXPECT_EQ(PesquisaCabecalhoF3(QStringLiteral("Devolução Venda Consignada"), QStringLiteral("placa"), QString())->argumentos.filtro,
              QStringLiteral("where Tipo='A' and locate('VN',placa)=0"));
    EXPECT_EQ(PesquisaLinhaF4(QStringLiteral("vendedor"))->argumentos.titulo, QStringLiteral("Relação de Revendas"));

    // The decimal key is swapped in numeric columns: a point becomes a comma, except in the item
    // column, where a comma becomes a point. With the flag false the key passes unchanged, so text
    // can contain either.
    EXPECT_EQ(TeclaDecimal(QStringLiteral("Qtde"), true, QStringLiteral(".")), QStringLiteral(","));
    EXPECT_EQ(TeclaDecimal(QStringLiteral("Ítem"), true, QStringLiteral(",")), QStringLiteral("."));
    EXPECT_EQ(TeclaDecimal(QStringLiteral("Descrição"), false, QStringLiteral(".")), QStringLiteral("."));
}

}  // namespace

namespace {

TEST_F(ComandosTelaTeste, EnterGoesToTheCustomerOnToTheItemsAndANewLineAsTheReceivablesAllow) {
    // The column's name is tried before its position: operador at position 8 goes to the customer,
    // while vendedor at the same position goes on to the items and at 7 just moves one column.
    // Upper and lower case in the names vary here on purpose.
    EXPECT_EQ(DestinoEnterCabecalho(QStringLiteral("Numero"), 1, 10), EnterCabecalho::Cliente);
    EXPECT_EQ(DestinoEnterCabecalho(QStringLiteral("operador"), 8, 10), EnterCabecalho::Cliente);
    EXPECT_EQ(DestinoEnterCabecalho(QStringLiteral("vendedor"), 7, 10), EnterCabecalho::ProximaColuna);
    EXPECT_EQ(DestinoEnterCabecalho(QStringLiteral("vendedor"), 8, 10), EnterCabecalho::GradeItens);
    struct Caso {
        const char *coluna, *descricao;
        bool ultima;
        const char* tipo;
        bool receber, direito;
        EnterItens esperado;
    };
    // An empty description drops the line, and a filled one moves on until the last column, which
    // opens a new line. The exception is a sale with receivables and without the right: the cursor
    // stays. The right lifts that hold, and a purchase is not subject to it.
    const Caso casos[] = {
        {"Descricao", "", false, "Venda", false, false, EnterItens::DescartaLinha},
        {"descricao", "ARROZ", false, "Venda", false, false, EnterItens::ProximaColuna},
        {"total", "ARROZ", true, "Venda", false, false, EnterItens::NovaLinha},
        {"total", "ARROZ", true, "Venda", true, false, EnterItens::Fica},
        {"total", "ARROZ", true, "Venda", true, true, EnterItens::NovaLinha},
        {"total", "ARROZ", true, "Compra", true, false, EnterItens::NovaLinha},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DestinoEnterItens(QString::fromLatin1(c.coluna), QString::fromLatin1(c.descricao), c.ultima,
                                    QString::fromLatin1(c.tipo), c.receber, c.direito),
                  c.esperado)
            << c.coluna << " " << c.tipo << " " << c.receber << c.direito;
    // Loss reasons exist for the kind "Perdas" and are empty for a sale, so a caller can take an
    // empty list as nothing to choose.
    EXPECT_EQ(MotivosPerda(QStringLiteral("Perdas")).size(), 5);
    EXPECT_TRUE(MotivosPerda(QStringLiteral("Venda")).isEmpty());
}

TEST_F(ComandosTelaTeste, TheKindsPrintLayoutsComeSortedFromTheChosenOrTheWholeCatalogue) {
    // "[Vendas] Outra" is a near miss: the kind has to match the whole text between the brackets,
    // so a search for "Venda" must not pick it up.
    const QStringList escolhidos{QStringLiteral("[Venda] Recibo"), QStringLiteral("[Ordem de Serviço] Nota OS"),
                                 QStringLiteral("[Venda] Nota Simples fr3"), QStringLiteral("[Vendas] Outra")};
    const QStringList catalogo{QStringLiteral("[Venda] Bobina 10 cm")};
    // The extra layout is merged in before sorting, which puts "Alvará" first. The catalogue's
    // "Bobina 10 cm" stays out because the installation has chosen entries of its own.
    EXPECT_EQ(ModelosImpressaoTipo(QStringLiteral("Venda"), QStringLiteral("Venda"), escolhidos, catalogo, {QStringLiteral("Alvará")},
                                   QStringLiteral("ZELVAR ERP")),
              (QStringList{QStringLiteral("Alvará"), QStringLiteral("Nota Simples fr3"), QStringLiteral("Recibo")}));
    EXPECT_EQ(ModelosImpressaoTipo(QStringLiteral("Venda"), QStringLiteral("Venda"), {}, catalogo, {}, QStringLiteral("ZELVAR ERP")),
              QStringList{QStringLiteral("Bobina 10 cm")})
        << "the whole catalogue when the installation chose none";
    // "Adesão" reads the service order's entries; the contract edition adds its seven, duplicates kept.
    const QStringList castellany = ModelosImpressaoTipo(QStringLiteral("Ordem de Serviço"), QStringLiteral("Adesão"), escolhidos,
                                                        catalogo, {}, QStringLiteral("ZelvarCastellany"));
    // One chosen entry for the service order, "Nota OS", plus the seven of the edition make 8.
    EXPECT_EQ(castellany.size(), 8);
    EXPECT_TRUE(castellany.contains(QStringLiteral("Nota OS")));
    EXPECT_TRUE(castellany.contains(QStringLiteral("ZOQ contrato")));
    // Once from the chosen entries and once from the edition's own. The edition's name is written
    // here in capitals and above in mixed case, and both must be recognised.
    EXPECT_EQ(ModelosImpressaoTipo(QStringLiteral("Venda"), QStringLiteral("Venda"), escolhidos, catalogo, {},
                                   QStringLiteral("ZELVARCASTELLANY"))
                  .count(QStringLiteral("Nota Simples fr3")),
              2);
    EXPECT_EQ(ModelosImpressaoTipo(QStringLiteral("Compra"), QStringLiteral("Compra"), escolhidos, catalogo, {},
                                   QStringLiteral("ZELVARCASTELLANY")),
              QStringList{}) << "not a contract kind";

    // Three outcomes: no default configured, a default that is not among the kind's layouts, and a
    // usable one. The first two fill recusa, the last gives the layout in modelo.
    EXPECT_TRUE(ImpressaoPadrao(QString(), {QStringLiteral("Recibo")}, QStringLiteral("Venda")).recusa.startsWith(
        QStringLiteral(" não foi definido na configuração o tipo de impressão padrão")));
    EXPECT_FALSE(ImpressaoPadrao(QStringLiteral("Etiqueta"), {QStringLiteral("Recibo")}, QStringLiteral("Venda")).recusa.isEmpty());
    EXPECT_EQ(ImpressaoPadrao(QStringLiteral("Recibo"), {QStringLiteral("Recibo")}, QStringLiteral("Venda")).modelo,
              QStringLiteral("Recibo"));
}

// The contract's document label and logo; the service order's picture from its own row.
TEST_F(ComandosTelaTeste, TheContractReadsTheCustomersDocumentAndTheServiceOrderItsOwnInvoice) {
    // Each customer has just one of the two documents filled, so the label can be traced to it:
    // ACME must give CGC and ANA must give CPF.
    sql(QStringLiteral("insert into cliente (fantasia, cgc, cpf) values ('ACME', '12.345.678/0001-90', ''), ('ANA', '', '123')"));
    // The base fixture does not create the empresa table, and the contract looks there for the
    // logo. The row has none, which leads the third query to the general configuration.
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesUsuarios(), "empresa")));
    sql(QStringLiteral("insert into empresa (descricao) values ('LOJA')"));
    EXPECT_EQ(DadosContrato3(QStringLiteral("ACME"), QStringLiteral("LOJA")).rotuloDocumento, QStringLiteral("CGC"));
    const DadosContrato ana = DadosContrato3(QStringLiteral("ANA"), QStringLiteral("LOJA"));
    EXPECT_EQ(ana.rotuloDocumento, QStringLiteral("CPF"));
    // Asserted and not merely expected, because at() with an index past the end would abort the
    // whole test program.
    ASSERT_EQ(ana.consultas.size(), 3);
    EXPECT_EQ(ana.consultas.at(1), QStringLiteral("select * from cliente where fantasia='ANA'"));
    EXPECT_EQ(ana.consultas.at(2), QStringLiteral("select logomarca,empresa from configgeral")) << "the company has no logo";

    sql(QStringLiteral("insert into os (empresa, numero, nf, protocolo) values ('LOJA', 'OS-00000001/24', '', '77'),"
                       " ('LOJA', 'OS-00000002/24', '15', '')"));
    // The protocol is not among the arguments, so it has to come from the order's row: order 1 has
    // protocol 77 and no invoice and is pending, order 2 has invoice 15 and is authorised. The
    // last call repeats order 2 without the "E" and gets no picture, so the invoice number alone
    // is not enough.
    EXPECT_EQ(FiguraNotaMovimento(QStringLiteral("LOJA"), QStringLiteral("OS-00000001/24"), QString(), QStringLiteral("E")),
              FiguraNota::Pendente);
    EXPECT_EQ(FiguraNotaMovimento(QStringLiteral("LOJA"), QStringLiteral("OS-00000002/24"), QStringLiteral("15"), QStringLiteral("E")),
              FiguraNota::Autorizada);
    EXPECT_EQ(FiguraNotaMovimento(QStringLiteral("LOJA"), QStringLiteral("OS-00000002/24"), QStringLiteral("15"), QString()),
              FiguraNota::Nenhuma);
}

}  // namespace
