// The line rules of the movement data module through its line dataset:
// quantity entry, the save with its stock effects, and the deletion.

#include "RegrasLinhaTeste.h"
#include "core/Mensagem.h"
#include "platform/db/ValorRecusado.h"
#include "support/BloqueioForcado.h"
#include "support/FilhoMorto.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST_F(RegrasLinhaTeste, StockMovesByBaseQuantityOnSaveEditAndDelete) {
    documento(u"Venda");
    novaLinha(QStringLiteral("P1"), QStringLiteral("3"), QStringLiteral("12"));
    grava();
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 64);
    ASSERT_EQ(linhas().totalRegistros(), 1);
    EXPECT_EQ(linhas().estado(), EstadoConsulta::Navegacao);
    linhas().edita();
    linhas().campo(u"Qtde").define(QStringLiteral("2"));
    grava();
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 76);
    EXPECT_EQ(valor(QStringLiteral("select qtde from vendadet")), QStringLiteral("2.0000"));
    apaga();
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 100);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("Número:VN-1\r\nCódido:P1")));
}

// A saved line reaches the line list from the header's read inside its unit,
// in the list's order, instead of the list being read again: the list then
// holds what the server would give it, row for row and column for column.
// Anything sent after the line's own write that names the lines' table (a
// stale line's taxes put right) has the list read again.
TEST_F(RegrasLinhaTeste, TheLineListTakesTheSavedLineAsTheServerWouldListIt) {
    produto(QStringLiteral("P2"), 100);
    sql(QStringLiteral("update estoque set unidade='UN'"));
    const auto comoNoServidor = [&](const QString& sqlLista) {
        Consulta lida(&rede());
        EXPECT_TRUE(AbreSql(lida, rede(), sqlLista));
        QStringList esperadas, vistas;
        const auto linhasDe = [](Consulta& q, QStringList& saida) {
            for (int p = 0; p < q.totalRegistros(); ++p) {
                QStringList colunas;
                for (int i = 0; i < q.quantidadeCampos(); ++i)
                    if (!q.campo(i).calculado())
                        colunas << q.campo(i).nome() + u'=' +
                                       (q.valorNaLinha(p, i).isNull() ? QStringLiteral("<null>") : q.textoNaLinha(p, i));
                saida << colunas.join(u'|');
            }
        };
        linhasDe(lida, esperadas);
        linhasDe(linhas(), vistas);
        EXPECT_EQ(vistas, esperadas);
    };
    const struct {
        const char* ordem;
        const char* numero;
    } ordens[] = {{"", "VN-A"}, {" order by recno", "VN-B"}, {" order by Codigo", "VN-C"}, {" order by Codigo asc", "VN-D"}};
    for (const auto& o : ordens) {
        SCOPED_TRACE(o.ordem);
        documento(u"Venda", QLatin1String(o.numero));
        const QString sqlLista = QStringLiteral("select * from vendadet where numero='") + QLatin1String(o.numero) +
                                 QStringLiteral("' and empresa='LOJA'") + QLatin1String(o.ordem);
        ASSERT_TRUE(AbreSql(linhas(), rede(), sqlLista));
        QStringList enviados;
        rede().setObservador([&](const QString& s) { enviados << s; });
        const auto leuALista = [&] { return enviados.contains(sqlLista); };

        novaLinha(QStringLiteral("P2"), QStringLiteral("2"));
        grava();
        EXPECT_FALSE(leuALista());
        comoNoServidor(sqlLista);
        enviados.clear();
        novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
        grava();
        EXPECT_FALSE(leuALista());
        comoNoServidor(sqlLista);
        EXPECT_EQ(linhas().totalRegistros(), 2);
        EXPECT_EQ(linhas().campo(u"Codigo").comoTexto(), QStringLiteral("P1"));  // the saved line is current

        // A changed line whose empty lot is written again inside the unit:
        // the list is read again.
        enviados.clear();
        ASSERT_TRUE(linhas().localiza(QStringLiteral("Codigo"), QStringLiteral("P2")));
        linhas().edita();
        linhas().campo(u"Qtde").define(QStringLiteral("3"));
        grava();
        EXPECT_TRUE(leuALista());
        comoNoServidor(sqlLista);

        // Another line's stored taxes gone stale are put right by the save:
        // the list is read again and shows them right too.
        sql(QStringLiteral("update vendadet set ValorIcms=999 where codigo='P1' and numero='%1'").arg(QLatin1String(o.numero)));
        enviados.clear();
        ASSERT_TRUE(linhas().localiza(QStringLiteral("Codigo"), QStringLiteral("P2")));
        linhas().edita();
        linhas().campo(u"Qtde").define(QStringLiteral("4"));
        grava();
        rede().setObservador({});
        EXPECT_TRUE(leuALista());
        EXPECT_NE(valor(QStringLiteral("select ValorIcms from vendadet where codigo='P1' and numero='%1'").arg(QLatin1String(o.numero))),
                  QStringLiteral("999.0000"));
        comoNoServidor(sqlLista);
    }
}

TEST_F(RegrasLinhaTeste, KindsAndRelatedUnitsDecideWhatMoves) {
    struct Caso { const char16_t* nome; const char* numero; const char* relacionada; const char* tipoProduto; double saldo; };
    const Caso casos[] = {
        {u"Compra", "CP-1", "", "Produto", 105},
        {u"Venda", "VN-2", "0", "Produto", 95},
        {u"Venda", "VN-3", "0,5", "Produto", 95},
        {u"Venda", "VN-4", "", "Serviço", 100},
        {u"Orçamento", "OR-1", "", "Produto", 100},
        {u"Pedido para Fornecedor", "PF-1", "", "Produto", 100},
        {u"Transportes", "TR-1", "", "Produto", 100},
    };
    for (const Caso& c : casos) {
        sql(QStringLiteral("update estoque set saldo=100, tipoproduto='%1'").arg(QString::fromUtf8(c.tipoProduto)));
        documento(c.nome, QLatin1String(c.numero));
        novaLinha(QStringLiteral("P1"), QStringLiteral("5"), QLatin1String(c.relacionada));
        grava();
        EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), c.saldo) << QString::fromUtf16(c.nome).toStdString() << " " << c.relacionada;
        if (c.nome == std::u16string_view(u"Compra")) {  // and deleting the purchase line takes it off again
            linhas().primeiro();
            apaga();
            EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 100);
        }
    }
}

TEST_F(RegrasLinhaTeste, ASaleLineWhoseLotIsNotRegisteredLosesItsLot) {
    sql(QStringLiteral("insert into validade (Empresa,Codigo,Lote,Saldo) values ('LOJA','P1','L1',10)"));
    documento(u"Venda");
    novaLinha(QStringLiteral("P1"), QStringLiteral("2"));
    linhas().campo(u"Lote").define(QStringLiteral("L9"));
    grava();
    EXPECT_EQ(valor(QStringLiteral("select lote from vendadet")), QString());
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 98);
    novaLinha(QStringLiteral("P1"), QStringLiteral("2,5"));
    linhas().campo(u"Lote").define(QStringLiteral("L1"));
    grava();
    EXPECT_EQ(valor(QStringLiteral("select saldo from validade")), QStringLiteral("7.5"));
    // the lot has no expiry yet: its window is asked once the line is written
    EXPECT_EQ(validades_, QStringList{QStringLiteral("P1|LOJA|L1|Venda")});
}

TEST_F(RegrasLinhaTeste, APurchaseSetsThePurchasePriceNetOfDiscountPerBaseUnit) {
    ConfigGlobal.compramudavalor = true;
    documento(u"Compra", QStringLiteral("CP-1"));
    novaLinha(QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("6"));
    linhas().campo(u"Desconto").defineReal(10);
    grava();
    EXPECT_EQ(valor(QStringLiteral("select precocompra from estoque where codigo='P1'")), QStringLiteral("1.5000"));
}

TEST_F(RegrasLinhaTeste, AnUnregisteredUnitOrAnUncompletedGridRefusesBeforeAnythingIsWritten) {
    documento(u"Venda");
    novaLinha(QStringLiteral("P1"), QStringLiteral("3"));
    grava();
    linhas().edita();
    linhas().campo(u"Qtde").define(QStringLiteral("5"));
    linhas().campo(u"Unidade").define(QStringLiteral("ZZ"));  // as stored: the unit rule refuses typing it here
    EXPECT_FALSE(grava());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, Unidade [ZZ] não Cadastrada !!!")));
    EXPECT_EQ(linhas().estado(), EstadoConsulta::Edicao);  // still in the grid, refused
    EXPECT_EQ(valor(QStringLiteral("select qtde from vendadet")), QStringLiteral("3.0000"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 97);
    linhas().cancela();

    // A grid product whose distribution the user leaves: nothing written.
    sql(QStringLiteral("insert into grade (id_estoque) select recno from estoque where codigo='P1'"));
    QString resposta = QStringLiteral("0");
    QStringList pedidos;
    RegistraFormulario(QStringLiteral("TGradeLancamento"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TGradeLancamento"), QStringLiteral("AbrirCamposGrade"),
                    [&](QWidget* w, const PedidoEntrada& p) {
                        pedidos << p.argumentos.join(u'|');
                        if (p.resposta) *p.resposta = resposta;
                        delete w;
                    });
    linhas().primeiro();
    linhas().edita();
    linhas().campo(u"Qtde").define(QStringLiteral("4"));
    EXPECT_FALSE(grava());
    EXPECT_EQ(valor(QStringLiteral("select qtde from vendadet")), QStringLiteral("3.0000"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 97);
    linhas().cancela();
    novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
    EXPECT_FALSE(grava());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 97);
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_TRUE(pedidos[0].endsWith(QStringLiteral("|P1|LOJA|VN-1|4|1|")));
    linhas().cancela();
    resposta = QStringLiteral("1");
    novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
    EXPECT_TRUE(!grava() && linhas().estado() == EstadoConsulta::Navegacao);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 96);
}

TEST_F(RegrasLinhaTeste, ChecksBeforeTheWriteRefuseAndKeepTheLineInTheGrid) {
    sql(QStringLiteral("update estoque set precominimo=10 where codigo='P1'"));
    documento(u"Venda");
    struct Caso { const char* codigo; const char* qtde; double preco; const char* mensagem; };
    const Caso casos[] = {
        {"NADA", "1", 10, "ANA código de Produto não Existe !!!"},
        {"P1", "0", 10, "ANA quantidade do Produto tem que ser Maior que zero !!!"},
        {"P1", "1", 9.999, "O Valor unitário do Produto [9,9900] está menor que o mínimo definido no Cadastro de Estoque que é [10,00] !!!"},
    };
    for (const Caso& c : casos) {
        apresentador_.limpa();
        novaLinha(QLatin1String(c.codigo), QLatin1String(c.qtde));
        linhas().campo(u"PrecoVenda").defineReal(c.preco);
        EXPECT_FALSE(grava());
        EXPECT_EQ(apresentador_.textos().value(0), QString::fromUtf8(c.mensagem)) << c.codigo << " " << c.qtde;
        EXPECT_EQ(linhas().estado(), EstadoConsulta::Insercao);
        linhas().cancela();
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 100);
    novaLinha(QStringLiteral("P1"), QStringLiteral("2"));
    grava();
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',descricao,total,empresa,tipo) from vendadet")), QStringLiteral("P P1|20.0000|LOJA|1"));
}

TEST_F(RegrasLinhaTeste, APurchaseRegistersANewLotAndItsCostInTheSameUnit) {
    ConfigGlobal.CustoMudaValor = true;
    sql(QStringLiteral("update estoque set precocusto=4, customedio=4 where codigo='P1'"));
    documento(u"Compra", QStringLiteral("CP-1"));
    novaLinha(QStringLiteral("P1"), QStringLiteral("3"));
    linhas().campo(u"PrecoVenda").defineReal(6);
    linhas().campo(u"Lote").define(QStringLiteral("L5"));
    grava();
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',Empresa,Codigo,Lote,Saldo) from validade")), QStringLiteral("LOJA|P1|L5|3"));
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',precocusto,customedio) from estoque where codigo='P1'")),
              QStringLiteral("6.0000|5.0000"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 103);
}

TEST_F(RegrasLinhaTeste, QuantityEntryAgainstTheBalance) {
    sql(QStringLiteral("update estoque set saldo=4"));
    documento(u"Venda");
    struct Caso { const char* texto; bool nova; double esperado; bool recusa; };
    const Caso casos[] = {
        {"6", false, 6, false},   // a saved line of 3 raised to 6: the increase 3 fits in 4
        {"8", false, 3, true},    // raised to 8: refused, the message shows 4
        {"5", true, 0, true},     // a new line of 5 does not fit
        {"4", true, 4, false},
        {",5", true, 0.5, false},
    };
    sql(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo,tipo,qtde,precovenda,unidade) values ('LOJA','VN-1','a3','P1','1',3,10,'UN')"));
    for (const Caso& c : casos) {
        apresentador_.limpa();
        abreLinhas();
        if (c.nova) {
            linhas().anexa();
            linhas().campo(u"Codigo").define(QStringLiteral("P1"));
            linhas().campo(u"PrecoVenda").defineReal(10);
        } else {
            linhas().edita();
        }
        quantidade(QLatin1String(c.texto));
        EXPECT_DOUBLE_EQ(linhas().campo(u"Qtde").comoReal(), c.esperado) << c.texto;
        EXPECT_DOUBLE_EQ(linhas().campo(u"Total").comoReal(), c.esperado * 10) << c.texto;
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral("ANA, saldo de estoque insuficiente. Disponível apenas: 4")), c.recusa)
            << c.texto;
        linhas().cancela();
    }
    // thousands points are dropped; a purchase takes any quantity
    sql(QStringLiteral("delete from vendadet"));
    documento(u"Compra", QStringLiteral("CP-1"));
    linhas().anexa();
    linhas().campo(u"Codigo").define(QStringLiteral("P1"));
    quantidade(QStringLiteral("1.500"));
    EXPECT_DOUBLE_EQ(linhas().campo(u"Qtde").comoReal(), 1500);
}

// A quantity the line cannot take is refused with a message naming the
// field, never dropped or read as 0 in silence; the line keeps its quantity.
TEST_F(RegrasLinhaTeste, QuantityThatCannotBeTakenIsRefusedWithAMessage) {
    documento(u"Venda");
    const struct {
        const char* texto;
        const char* mensagem;  // part of the message
    } casos[] = {
        {"-1", "ANA, o campo \"Qtde\" não aceita \"-1\": digite uma quantidade maior que zero !!!"},
        {"0", "ANA, o campo \"Qtde\" não aceita \"0\": digite uma quantidade maior que zero !!!"},
        {"abc", "não aceita \"abc\": digite um número."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        apresentador_.limpa();
        novaLinha(QStringLiteral("P1"), QStringLiteral("2"));
        linhas().campo(u"PrecoVenda").defineReal(10);
        QString recusa;
        try {
            EscopoDigitacao digitando;  // typed into the line's cell
            const bool aceito = quantidade(QLatin1String(c.texto));
            EXPECT_FALSE(aceito);
            recusa = apresentador_.textos().join(u'|');
        } catch (const ValorRecusado& e) {
            recusa = QString::fromUtf8(e.what());
        }
        EXPECT_TRUE(recusa.contains(QString::fromUtf8(c.mensagem))) << recusa.toStdString();
        EXPECT_DOUBLE_EQ(linhas().campo(u"Qtde").comoReal(), 2);
        linhas().cancela();
    }
}

TEST_F(RegrasLinhaTeste, DiscountAndIpiRulesKeepTheLineConsistent) {
    documento(u"Compra", QStringLiteral("CP-1"));
    struct Caso { const char* metodo; double vlDesconto; double total; };
    for (const Caso& c : {Caso{"T", 0.33, 9.67}, Caso{"A", 0.34, 9.66}}) {
        ConfigGlobal.metodoaproximacao = QLatin1String(c.metodo);
        novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
        linhas().campo(u"Desconto").defineTexto(QStringLiteral("3,36"));
        TotalizaLinha(linhas());
        EXPECT_DOUBLE_EQ(linhas().campo(u"VlDesconto").comoReal(), c.vlDesconto) << c.metodo;
        EXPECT_DOUBLE_EQ(linhas().campo(u"Total").comoReal(), c.total) << c.metodo;
        linhas().cancela();
    }
    novaLinha(QStringLiteral("P1"), QStringLiteral("10"));
    TotalizaLinha(linhas());
    linhas().campo(u"VlIpi").defineTexto(QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(linhas().campo(u"Ipi").comoReal(), 5);
    linhas().campo(u"valorfrete").defineReal(10);
    for (bool frete : {false, true}) {
        opcaoEmpresa("nfebasecalculocomfrete", frete);
        linhas().campo(u"Ipi").defineTexto(QStringLiteral("10"));
        EXPECT_DOUBLE_EQ(linhas().campo(u"VlIpi").comoReal(), frete ? 11 : 10);
    }
    linhas().campo(u"Ipi").defineTexto(QStringLiteral("101"));
    EXPECT_TRUE(linhas().campo(u"VlIpi").isNull());
    // a discount value above price × quantity is taken as 0, with the message
    linhas().campo(u"VlDesconto").defineTexto(QStringLiteral("120"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" desconto não pode ser maior que o total. Tecle (Enter) !!!")));
    EXPECT_DOUBLE_EQ(linhas().campo(u"VlDesconto").comoReal(), 0);
    linhas().cancela();
}

// The stored header total is what its lines add up to after every save, so
// that the payment and the invoice read the document's real value.
TEST_F(RegrasLinhaTeste, TheHeaderTotalFollowsItsLinesOnEverySave) {
    documento(u"Venda");
    novaLinha(QStringLiteral("P1"), QStringLiteral("3"));
    grava();
    EXPECT_EQ(valor(QStringLiteral("select total from venda")), QStringLiteral("30.0000"));
    novaLinha(QStringLiteral("P1"), QStringLiteral("2"));
    grava();
    EXPECT_EQ(valor(QStringLiteral("select total from venda")), QStringLiteral("50.0000"));
    ASSERT_TRUE(linhas().localiza(QStringLiteral("qtde"), QStringLiteral("3")));
    linhas().edita();
    linhas().campo(u"Qtde").define(QStringLiteral("1"));
    grava();
    EXPECT_EQ(valor(QStringLiteral("select total from venda")), QStringLiteral("30.0000"));
}

// The stored total is the document's whole value: a line of 200 under ICMS-ST
// (10 %, no MVA: 20) with import costs of 20, and a line of 100 typed with
// 10 % IPI.  A purchase carries its import costs; a sale and a return do not;
// a return carries its freight; a discount comes off every kind, and the
// part of it the line of 200 carries (20 of 30) comes off that line's ST
// base, the operation's value: its ST is then 18.
TEST_F(RegrasLinhaTeste, TheHeaderTotalCarriesIpiStImportCostsFreightAndDiscount) {
    struct Caso { const char16_t* nome; const char* numero; double desconto; const char* total; };
    const Caso casos[] = {
        {u"Compra", "CP-1", 0, "350.0000"},  {u"Compra", "CP-2", 30, "320.0000"},
        {u"Venda", "VN-1", 0, "330.0000"},   {u"Venda", "VN-2", 30, "298.0000"},
        {u"Devolução do Cliente", "DV-1", 0, "342.0000"}, {u"Devolução do Cliente", "DV-2", 30, "310.0000"},
    };
    for (const Caso& c : casos) {
        const QString numero = QLatin1String(c.numero);
        documento(c.nome, numero);
        sql(QStringLiteral("update venda set descontototal=%1, frete=12 where numero='%2'").arg(c.desconto).arg(numero));
        linha(numero, QStringLiteral("codigo,qtde,precovenda,total,tipo,sittrib,icmssubstituicao,mva,despesaaduaneira,valorimportacao"),
              QStringLiteral("'P1',20,10,200,'%1','10',10,0,5,15").arg(arq_->tipo().TipoMovimento));
        ASSERT_TRUE(AbreSql(arq_->Venda, rede(), QStringLiteral("select * from venda where numero=") + Aspas(numero)));
        abreLinhas();
        novaLinha(QStringLiteral("P1"), QStringLiteral("10"));
        linhas().campo(u"Ipi").defineReal(10);
        grava();  // the save ends silently once the line is written
        ASSERT_EQ(linhas().estado(), EstadoConsulta::Navegacao) << numero.toStdString() << apresentador_.textos().join(u'|').toStdString();
        EXPECT_DOUBLE_EQ(
            valor(QStringLiteral("select vlipi from vendadet where numero='%1' and coalesce(sittrib,'')=''").arg(numero)).toDouble(),
            10);
        EXPECT_EQ(valor(QStringLiteral("select total from venda where numero=") + Aspas(numero)), QLatin1String(c.total))
            << numero.toStdString();
        // the header the screen shows holds what was stored
        EXPECT_DOUBLE_EQ(arq_->Venda.campo(u"total").comoReal(), QString::fromLatin1(c.total).toDouble()) << numero.toStdString();
    }
}

// A new line is refused before anything is put in it: on a document with an
// internal twin, with payments, with an invoice number, or back-dated without
// the right; with the right a back-dated sale takes it.
TEST_F(RegrasLinhaTeste, ANewLineIsRefusedByEachInsertGuard) {
    struct Caso {
        const char16_t* nome;
        const char* numero;
        const char* mudanca;  // of the header
        bool pago;
        const char* direito;
        const char16_t* texto;  // empty: the line is taken
    };
    const Caso casos[] = {
        {u"Venda", "VN-1", "placa='SI-9'", false, "",
         u" não é possível incluir itens em um movimento que tenha outro movimento vínculado crie outra Movimento de "
         u"Venda e inclua o novo ítem !!!"},
        {u"Venda", "VN-2", "placa=''", true, "",
         u" não é possível incluir itens em um movimento que já tenha pagamentos associados a ele, para tal é "
         u"necessário excluir todos os pagamentos referentes a [VN-2] no Módulo Financeiro."},
        {u"Venda", "VN-3", "nf='123'", false, "",
         u" não é possível incluir um ítem no movimento com documento fiscal associada !!!"},
        {u"Compra", "CP-3", "nf='123'", false, "", u""},
        {u"Venda", "VN-4", "data=curdate()-interval 1 day", false, "",
         u" você não tem direito a alterar retroativo (1) !!!"},
        {u"Ordem de Serviço", "OS-4", "data=curdate()-interval 1 day", false, "",
         u" você não tem direito a alterar retroativo (2) !!!"},
        {u"Venda", "VN-5", "data=curdate()-interval 1 day", false, "vendaretroativoalterar", u""},
    };
    const QStringList direitos = proceda().ListaDireitos;
    for (const Caso& c : casos) {
        const QString numero = QLatin1String(c.numero);
        documento(c.nome, numero);
        sql(QStringLiteral("update %1 set %2 where numero='%3'").arg(arq_->tipo().TabelaMovimento, QLatin1String(c.mudanca), numero));
        ASSERT_TRUE(AbreSql(arq_->Venda, rede(), QStringLiteral("select * from ") + arq_->tipo().TabelaMovimento +
                                                     QStringLiteral(" where numero=") + Aspas(numero)));
        sql(QStringLiteral("delete from recpag"));
        if (c.pago)
            sql(QStringLiteral("insert into recpag (Documento, Empresa, Cliente, tipo, valorprevisto) values ('%1-F01','LOJA','JOAO','2',10)")
                    .arg(numero));
        ASSERT_TRUE(AbreSql(arq_->RecPag, rede(), QStringLiteral("select * from recpag")));
        proceda().ListaDireitos = direitos;
        if (*c.direito) proceda().ListaDireitos << QLatin1String(c.direito);
        apresentador_.limpa();
        const bool tomou = acao([&] { linhas().anexa(); });
        const QString texto = QString::fromUtf16(c.texto);
        EXPECT_EQ(tomou, texto.isEmpty()) << numero.toStdString();
        if (texto.isEmpty()) {
            EXPECT_EQ(linhas().estado(), EstadoConsulta::Insercao) << numero.toStdString();
            linhas().cancela();
        } else {
            EXPECT_EQ(linhas().estado(), EstadoConsulta::Navegacao) << numero.toStdString();
            ASSERT_FALSE(apresentador_.pedidos().isEmpty()) << numero.toStdString();
            EXPECT_EQ(apresentador_.pedidos().last().texto, UsuarioLogado + texto) << numero.toStdString();
        }
    }
    proceda().ListaDireitos = direitos;
}

// A purchase's freight lives in its own record: saving it spreads the freight
// over the product costs; once its payable ("-FR") exists it is locked.  A
// consignment sale's freight on the header re-totals the header.
TEST_F(RegrasLinhaTeste, FreightRecalculatesCostsLocksWithItsPayableAndRetotals) {
    ConfigGlobal.CustoMudaValor = true;
    sql(QStringLiteral("update estoque set precocusto=10, customedio=10 where codigo='P1'"));
    documento(u"Compra", QStringLiteral("CP-1"));
    linha(QStringLiteral("CP-1"), QStringLiteral("codigo,qtde,precovenda,total,tipo"), QStringLiteral("'P1',10,10,100,'2'"));
    arq_->AbrirFrete();
    ASSERT_TRUE(arq_->Frete.ativo());
    ASSERT_FALSE(arq_->Frete.vazio());
    ASSERT_TRUE(acao([&] {
        arq_->Frete.edita();
        arq_->Frete.campo(u"frete").defineTexto(QStringLiteral("20"));
        arq_->Frete.grava();
    })) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select frete from venda where numero='CP-1'")).toDouble(), 20);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select precocusto from estoque where codigo='P1' and empresa='LOJA'")).toDouble(), 12);
    sql(QStringLiteral("insert into recpag (Documento, Empresa, Cliente, tipo, valorprevisto) values ('CP-1-FR','LOJA','JOAO','1',20)"));
    apresentador_.limpa();
    EXPECT_FALSE(acao([&] { arq_->Frete.edita(); }));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", já existe lançamento de frete para esse movimento não será possível "
                                                         "alterar esse valor, será necessário excluir no financeiro o Frete lançado !!!")));
    EXPECT_EQ(arq_->Frete.estado(), EstadoConsulta::Navegacao);

    documento(u"Venda Consignada", QStringLiteral("VC-1"));
    linha(QStringLiteral("VC-1"), QStringLiteral("codigo,qtde,precovenda,total,tipo"), QStringLiteral("'P1',3,10,30,'A'"));
    ASSERT_TRUE(acao([&] {
        arq_->Venda.edita();
        arq_->Venda.campo(u"frete").defineTexto(QStringLiteral("5"));
    }));
    EXPECT_DOUBLE_EQ(arq_->Venda.campo(u"total").comoReal(), 35);
    arq_->Venda.cancela();
}

TEST_F(RegrasLinhaTeste, TheCommissionComesOffOnceFromTheOriginal) {
    ConfigGlobal.AbateDescontoComissao = true;
    documento(u"Venda");
    // A line of 100 and a discount of 10: each new line of 10 re-totals the
    // header (100, 110, 120) and the discount's share comes off the original 5.
    linha(QStringLiteral("VN-1"), QStringLiteral("codigo,qtde,precovenda,total,tipo"), QStringLiteral("'P1',10,10,100,'1'"));
    sql(QStringLiteral("update venda set descontototal=10, total=90, comissao=5"));
    ASSERT_TRUE(AbreSql(arq_->Venda, rede(), QStringLiteral("select * from venda")));
    abreLinhas();
    const char* esperadas[] = {"4.50", "4.55", "4.58"};
    for (int i = 0; i < 3; ++i) {
        novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
        grava();
        arq_->Venda.atualiza();
        EXPECT_EQ(valor(QStringLiteral("select comissao from venda")), QString::fromLatin1(esperadas[i])) << i;
    }
}

TEST_F(RegrasLinhaTeste, TheTwinEntryOfAnInternalExitFollowsItsLine) {
    produto(QStringLiteral("P1"), 50, QStringLiteral("Produto"), QStringLiteral("FILIAL"));
    sql(QStringLiteral("insert into venda (empresa,numero,maquina,tipo,placa,total) values ('FILIAL','EI-1','a3','4','SI-1',30)"));
    sql(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo,tipo,qtde,precovenda,total) "
                       "values ('FILIAL','EI-1','a3','P1','4',3,10,30)"));
    documento(u"Saída Interna", QStringLiteral("SI-1"), QStringLiteral("EI-1"));
    sql(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo,tipo,qtde,precovenda,total,unidade) "
                       "values ('LOJA','SI-1','a3','P1','5',3,10,30,'UN')"));
    abreLinhas();
    linhas().edita();
    linhas().campo(u"Qtde").define(QStringLiteral("5"));
    grava();
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',qtde,total) from vendadet where empresa='FILIAL'")),
              QStringLiteral("5.0000|50.0000"));
    EXPECT_EQ(valor(QStringLiteral("select total from venda where numero='EI-1'")), QStringLiteral("50.0000"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select saldo from estoque where empresa='FILIAL'")).toDouble(), 52);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select saldo from estoque where empresa='LOJA' and codigo='P1'")).toDouble(), 98);
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("alterando vínculo")));
}

TEST_F(RegrasLinhaTeste, KitRawMaterialsAreInsertedOnceAndFollowTheQuantity) {
    arq_->LancarKitProducao = true;
    produto(QStringLiteral("M1"), 100);
    sql(QStringLiteral("insert into kitprima (empresa,codigoproduto,codigo,qtde,precocusto) values ('LOJA','P1','M1',2,1.5)"));
    documento(u"Venda");
    novaLinha(QStringLiteral("P1"), QStringLiteral("3"));
    grava();
    EXPECT_EQ(valor(QStringLiteral("select qtde from vendadet where codigo='M1'")), QStringLiteral("6.0000"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("M1")), 94);
    abreLinhas();
    linhas().localiza(QStringLiteral("Codigo"), QStringLiteral("P1"));
    linhas().edita();
    linhas().campo(u"Qtde").define(QStringLiteral("4"));
    grava();
    EXPECT_EQ(banco().consulta(QStringLiteral("select qtde from vendadet where codigo='M1'")), QStringList{QStringLiteral("8.0000")});
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("M1")), 92);
    abreLinhas();
    linhas().localiza(QStringLiteral("Codigo"), QStringLiteral("P1"));
    apaga();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("M1")), 100);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 100);
}

TEST_F(RegrasLinhaTeste, DescriptionsAndObservationsAreStoredExactly) {
    documento(u"Venda");
    const QString texto = QStringLiteral("Caixa d'água 1/2\" \\ 100% (ç)");
    // A line's description is its product's: the product carries the text.
    sql(QStringLiteral("update estoque set descricao=") + Aspas(texto) + QStringLiteral(" where codigo='P1'"));
    novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
    linhas().campo(u"Descricao").define(texto.left(80));  // fills the line from the product: quantity 0
    linhas().campo(u"Unidade").define(QStringLiteral("UN"));
    linhas().campo(u"Qtde").define(QStringLiteral("1"));
    linhas().campo(u"Detalhada").define(texto);
    grava();
    EXPECT_EQ(linhas().estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(valor(QStringLiteral("select concat(descricao,'|',detalhada) from vendadet")), texto + u'|' + texto);
}

TEST_F(RegrasLinhaTeste, AConsignmentLineShowsWhatIsStillOutAndARentalItsDays) {
    documento(u"Venda Consignada", QStringLiteral("VC-1"));
    sql(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo,tipo,qtde,precovenda,desconto,total) "
                       "values ('LOJA','VC-1','a3','P1','A',10,10,10,90)"));
    sql(QStringLiteral("insert into venda (empresa,numero,maquina,tipo,placa) values ('LOJA','CD-1','a3','B','VC-1')"));
    sql(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo,tipo,qtde,precovenda,total) "
                       "values ('LOJA','CD-1','a3','P1','B',4,9,36)"));
    // The relation is rebuilt as the lines open: the rows read show the return.
    abreLinhas();
    EXPECT_DOUBLE_EQ(linhas().campo(u"QtdeAtual").comoReal(), 6);
    EXPECT_DOUBLE_EQ(linhas().campo(u"QtdeDev").comoReal(), 4);
    EXPECT_DOUBLE_EQ(linhas().campo(u"TotalAtual").comoReal(), 54);
    EXPECT_TRUE(linhas().campo(u"dias").isNull());

    documento(u"Locação", QStringLiteral("LC-1"));
    sql(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo,tipo,qtde,precovenda,total,unidade,"
                       "inicioservico,terminoservico) values ('LOJA','LC-1','a3','P1','L',1,10,30,'UN',"
                       "'2026-03-01 00:00','2026-03-04 00:00')"));
    abreLinhas();
    EXPECT_EQ(linhas().campo(u"dias").comoInteiro(), 3);
    // The line total counts the days.
    linhas().edita();
    ASSERT_TRUE(quantidade(QStringLiteral("2")));
    EXPECT_DOUBLE_EQ(linhas().campo(u"Total").comoReal(), 60);
    linhas().cancela();

    struct Caso { const char* inicio; const char* termino; qint64 dias; };
    const Caso casos[] = {
        {"2026-03-01T00:00", "2026-03-04T00:00", 3},
        {"2026-03-01T08:00", "2026-03-01T20:00", 1},   // half a day is charged as a day, not as none
        {"2026-03-01T00:00", "2026-03-02T06:00", 2},
        {"2026-03-01T00:00", "2026-03-01T00:00", 0},
        {"2026-03-04T00:00", "2026-03-01T00:00", -1},  // an end before the start gives no days
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DiasLocacao(QDateTime::fromString(QLatin1String(c.inicio), Qt::ISODate),
                              QDateTime::fromString(QLatin1String(c.termino), Qt::ISODate)),
                  c.dias)
            << c.inicio << " " << c.termino;
}

TEST_F(RegrasLinhaTeste, APurchaseLineShowsTheRegisteredPriceTheNetPriceAndTheMargin) {
    sql(QStringLiteral("update estoque set precovenda=15 where codigo='P1'"));
    documento(u"Compra", QStringLiteral("CP-1"));
    sql(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo,tipo,qtde,precovenda,vldesconto) values "
                       "('LOJA','CP-1','a3','P1','2',1,10,0), ('LOJA','CP-1','a3','XX','2',1,8,0.5)"));
    const auto auxilios = [&] {
        return QStringList{linhas().campo(u"CpPrecoVenda").comoTexto(), linhas().campo(u"CpPrecoLiquido").comoTexto(),
                           linhas().campo(u"CpMargemLucro").comoTexto()}
            .join(u'|');
    };
    abreLinhas();
    EXPECT_EQ(auxilios(), QStringLiteral("15,00|10,00|50,00"));
    linhas().proximo();
    EXPECT_EQ(auxilios(), QStringLiteral("|7,50|")) << "a code without a product has no price and no margin";
    // Not shown (the user may not see the sale price): nothing is read.
    arq_->tela.ColunaItemVisivel = [](const QString&) { return false; };
    abreLinhas();
    EXPECT_EQ(auxilios(), QStringLiteral("||"));
}

TEST_F(RegrasLinhaTeste, AServiceOrderLineShowsItsSuppliersName) {
    sql(QStringLiteral("insert into fornec (fantasia,id_fornecedor) values ('ACME',7)"));
    documento(u"Orçamento", QStringLiteral("OR-1"));
    sql(QStringLiteral("insert into osdet (empresa,numero,maquina,codigo,id_fornecedor) values "
                       "('LOJA','OR-1','a3','P1',7), ('LOJA','OR-1','a3','P1',NULL), ('LOJA','OR-1','a3','P1',99)"));
    abreLinhas();
    QStringList nomes;
    for (linhas().primeiro(); !linhas().eof(); linhas().proximo()) nomes << linhas().campo(u"fornecedor").comoTexto();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("ACME"), QString(), QString()}));
}

TEST_F(RegrasLinhaTeste, APurchaseLinesSaveAppliesThePriceFormulaWhenTheOptionAsks) {
    arq_->CompraCalculaVenda = true;
    sql(QStringLiteral("update estoque set precocusto=4, precovenda=5 where codigo='P1'"));
    ConfigGlobal.FormulaCalculo = QStringLiteral("V=C*2");
    documento(u"Compra", QStringLiteral("CP-1"));
    novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
    grava();
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',precovenda,precovendaantigo) from estoque where codigo='P1'")),
              QStringLiteral("8.0000|5.0000"));
    // Without any formula the line is still saved and the user told why no price changed.
    ConfigGlobal.FormulaCalculo.clear();
    sql(QStringLiteral("update estoque set precocusto=6 where codigo='P1'"));
    novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
    grava();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("select precovenda from estoque where codigo='P1'")), QStringLiteral("8.0000"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" essa função só pode ser executada se você definir no cadastro de Estoque a "
                                                          "Fórmula de Calculo Personalizada.")));
    // A sale never applies it.
    ConfigGlobal.FormulaCalculo = QStringLiteral("V=C*3");
    documento(u"Venda", QStringLiteral("VN-9"));
    novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
    grava();
    EXPECT_EQ(valor(QStringLiteral("select precovenda from estoque where codigo='P1'")), QStringLiteral("8.0000"));
}

// The reserved quantities are rebuilt from the reservation lines inside the
// line's unit, so the line just written counts and nothing waits on the
// product row the unit holds.
TEST_F(RegrasLinhaTeste, AReservationLineRebuildsTheReservedQuantityWithItself) {
    documento(u"Reserva", QStringLiteral("RS-1"));
    sql(QStringLiteral("update venda set pedidofim=date_add(curdate(), interval 3 day)"));
    const auto reservado = [&] { return valor(QStringLiteral("select reservado from estoque where codigo='P1'")).toDouble(); };
    novaLinha(QStringLiteral("P1"), QStringLiteral("3"));
    grava();
    EXPECT_DOUBLE_EQ(reservado(), 3);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 97);
    novaLinha(QStringLiteral("P1"), QStringLiteral("1"), QStringLiteral("12"));
    grava();
    EXPECT_DOUBLE_EQ(reservado(), 4) << "the rebuild counts lines, a related unit as one";
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 85);
    abreLinhas();
    linhas().edita();
    linhas().campo(u"Qtde").define(QStringLiteral("2"));
    grava();
    EXPECT_DOUBLE_EQ(reservado(), 3);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 86);
}

TEST_F(RegrasLinhaTeste, ADispatchIsMarkedDoneOnceEveryLineWentOutInFull) {
    documento(u"Expedição", QStringLiteral("EX-1"));
    sql(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo,tipo,qtde,lucropresumido,precovenda,unidade) values "
                       "('LOJA','EX-1','a3','P1','E',2,2,10,'UN'), ('LOJA','EX-1','a3','P1','R',5,0,10,'UN')"));
    const auto serie = [&] { return valor(QStringLiteral("select coalesce(serie,'') from venda where numero='EX-1'")); };
    novaLinha(QStringLiteral("P1"), QStringLiteral("3"));
    linhas().campo(u"lucropresumido").defineReal(1);
    grava();
    EXPECT_EQ(serie(), QString()) << "a line still partly out";
    abreLinhas();
    ASSERT_TRUE(linhas().localiza(QStringLiteral("lucropresumido"), QStringLiteral("1")));
    linhas().edita();
    linhas().campo(u"lucropresumido").defineReal(3);
    grava();
    EXPECT_EQ(serie(), QStringLiteral("OK")) << "the removed line does not count";
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 100) << "a dispatch moves no stock";
}

// A save killed between the line's write and its stock update leaves either
// both or neither: the stock always matches the lines.
TEST_F(RegrasLinhaTeste, AKilledSaveNeverLeavesALineWithoutItsStock) {
    documento(u"Venda");
    for (int volta = 0; volta < 20; ++volta) {
        rede().desconecta();
        const pid_t filho = BifurcaSemPiscina();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            rede().conecta();
            for (;;) {
                novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
                grava();
            }
        }
        usleep(useconds_t(150000 + (volta * 7919) % 250000));
        kill(filho, SIGKILL);
        waitpid(filho, nullptr, 0);
        ASSERT_TRUE(rede().conecta());
        // The server notices the dead session and undoes its open work.
        for (int i = 0; i < 100 && valor(QStringLiteral("select count(*) from information_schema.innodb_trx")).toInt() > 0; ++i)
            usleep(50000);
        const double gravadas = valor(QStringLiteral("select coalesce(sum(qtde),0) from vendadet")).toDouble();
        EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")) + gravadas, 100) << volta;
    }
    const double linhasGravadas = valor(QStringLiteral("select coalesce(sum(qtde),0) from vendadet")).toDouble();
    EXPECT_GT(linhasGravadas, 0);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")) + linhasGravadas, 100);
}

// What a line's save writes stands or falls with the line: a write the
// server refuses anywhere in it (here by a trigger) leaves the line, its
// stock and its header as they were, for a new line and for a changed one.
// The refusal is told once, after the unit is rolled back: a message shown
// inside it would hold its locks while the user reads.
TEST_F(RegrasLinhaTeste, AWriteRefusedInsideALineSaveLeavesNothingAndIsToldAfterTheRollback) {
    struct Caso {
        const char* nome;
        const char* gatilho;  // the writes the server refuses
        bool alterada;        // a saved line's quantity changed, else a new line
    };
    const Caso casos[] = {
        {"estoque de uma linha nova", "before update on estoque", false},
        {"estoque de uma linha alterada", "before update on estoque", true},
        {"total do cabeçalho", "before update on venda", false},
    };
    QStringList dentro;
    MensagemDentroDaTransacao = [&](const QString& texto) { dentro << texto; };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        vendaNova();
        if (caso.alterada) {
            novaLinha(QStringLiteral("P1"), QStringLiteral("3"));
            grava();
            ASSERT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("1"));
        }
        const QString antes = valor(QStringLiteral("select concat(saldo,'|',(select coalesce(group_concat(qtde),'') from vendadet),"
                                                   "'|',(select total from venda)) from estoque where codigo='P1'"));
        sql(QStringLiteral("create trigger recusa %1 for each row signal sqlstate '45000' set message_text='gravação recusada'")
                .arg(QLatin1String(caso.gatilho)));
        apresentador_.limpa();
        dentro.clear();
        if (caso.alterada) {
            linhas().edita();
            linhas().campo(u"Qtde").define(QStringLiteral("5"));
        } else {
            novaLinha(QStringLiteral("P1"), QStringLiteral("2"));
        }
        grava();
        sql(QStringLiteral("drop trigger recusa"));
        EXPECT_EQ(valor(QStringLiteral("select concat(saldo,'|',(select coalesce(group_concat(qtde),'') from vendadet),"
                                       "'|',(select total from venda)) from estoque where codigo='P1'")),
                  antes);
        EXPECT_EQ(dentro, QStringList());
        EXPECT_EQ(rede().profundidadeTransacao(), 0);
        ASSERT_EQ(apresentador_.pedidos().size(), 1) << apresentador_.textos().join(u'\n').toStdString();
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" o ítem não foi gravado, nada foi alterado. Verifique !!!")));
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("gravação recusada")));
        if (linhas().estado() != EstadoConsulta::Navegacao) linhas().cancela();
    }
}

// A line's save that a deadlock ends is run once more, whole: the other
// workstation has had its rows by then.  Ended so twice, nothing of it
// stays and the user is told once, after the rollback.
TEST_F(RegrasLinhaTeste, ALineSaveThatADeadlockEndsIsRunOnceMore) {
    struct Caso {
        int deadlocks;
        bool gravada;
    };
    const Caso casos[] = {{1, true}, {2, false}};
    QStringList dentro;
    MensagemDentroDaTransacao = [&](const QString& texto) { dentro << texto; };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.deadlocks);
        vendaNova();
        apresentador_.limpa();
        dentro.clear();
        BloqueioForcado bloqueio(banco().nome(), QStringLiteral("estoque"), QStringLiteral("update"), caso.deadlocks);
        novaLinha(QStringLiteral("P1"), QStringLiteral("3"));
        grava();
        EXPECT_EQ(bloqueio.vistas(), 2);  // run twice either way
        EXPECT_EQ(dentro, QStringList());
        if (caso.gravada) {
            EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("1"));
            EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 97);
            EXPECT_EQ(valor(QStringLiteral("select total from venda")), QStringLiteral("30.0000"));
            EXPECT_TRUE(apresentador_.pedidos().isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
            ASSERT_EQ(linhas().totalRegistros(), 1);
            EXPECT_EQ(linhas().campo(u"recno").comoTexto(), valor(QStringLiteral("select recno from vendadet")));
        } else {
            EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
            EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 100);
            EXPECT_EQ(valor(QStringLiteral("select coalesce(total,0) from venda")).toDouble(), 0);
            ASSERT_EQ(apresentador_.pedidos().size(), 1) << apresentador_.textos().join(u'\n').toStdString();
            EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" o ítem não foi gravado, nada foi alterado. Verifique !!!")));
            EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Deadlock")));
            if (linhas().estado() != EstadoConsulta::Navegacao) linhas().cancela();
        }
    }
}

// The header is saved again with every line: its commission value follows
// the total, net of the lines' IPI, and is not written again when it stays.
TEST_F(RegrasLinhaTeste, TheHeadersCommissionValueFollowsItsTotalOnEveryLineSave) {
    documento(u"Venda");
    sql(QStringLiteral("update venda set comissao=5"));
    ASSERT_TRUE(AbreSql(arq_->Venda, rede(), QStringLiteral("select * from venda")));
    abreLinhas();
    const auto cabecalho = [&] { return valor(QStringLiteral("select concat(total,'|',coalesce(vlcomissao,'-')) from venda")); };
    novaLinha(QStringLiteral("P1"), QStringLiteral("3"));
    grava();
    EXPECT_EQ(cabecalho(), QStringLiteral("30.0000|1.5000"));
    // 20 with 10 % IPI: the total carries the IPI, the commission does not.
    novaLinha(QStringLiteral("P1"), QStringLiteral("2"));
    linhas().campo(u"Ipi").defineReal(10);
    grava();
    EXPECT_EQ(cabecalho(), QStringLiteral("52.0000|2.5000"));
    ASSERT_TRUE(linhas().localiza(QStringLiteral("qtde"), QStringLiteral("3")));
    linhas().edita();
    linhas().campo(u"Qtde").define(QStringLiteral("1"));
    grava();
    EXPECT_EQ(cabecalho(), QStringLiteral("32.0000|1.5000"));
    // Saved again as it is: nothing of the header changes, nothing is written to it.
    QStringList escritas;
    rede().setObservador([&](const QString& s) {
        if (s.startsWith(QLatin1String("update"), Qt::CaseInsensitive) &&
            s.contains(QLatin1String("vlcomissao"), Qt::CaseInsensitive))
            escritas << s;
    });
    ASSERT_TRUE(linhas().localiza(QStringLiteral("qtde"), QStringLiteral("1")));
    linhas().edita();
    grava();
    rede().setObservador({});
    EXPECT_EQ(escritas, QStringList());
    EXPECT_EQ(cabecalho(), QStringLiteral("32.0000|1.5000"));
}

// The header's discount is held against its lines on every line save.  A
// line that takes it above the ceiling has the supervisor asked once the
// line's unit is rolled back (nothing is held while the question waits):
// released, the line is saved; refused, nothing of it stays.
TEST_F(RegrasLinhaTeste, ALineThatTakesTheHeadersDiscountAboveTheCeilingAsksTheSupervisorAfterTheRollback) {
    ConfigGlobal.DescontoMaximo = 10;
    struct Caso {
        const char* nome;
        bool nova;     // a new line of 3, else a line of 10 changed to 3
        bool libera;
        const char* depois;  // stock|quantities|header total
    };
    const Caso casos[] = {
        {"linha nova recusada", true, false, "100.0000||0.0000"},
        {"linha nova liberada", true, true, "97.0000|3.0000|25.0000"},
        {"linha alterada recusada", false, false, "90.0000|10.0000|95.0000"},
    };
    QStringList dentro;
    MensagemDentroDaTransacao = [&](const QString& texto) { dentro << texto; };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        vendaNova();
        sql(QStringLiteral("update venda set descontototal=5, total=0"));
        ASSERT_TRUE(AbreSql(arq_->Venda, rede(), QStringLiteral("select * from venda")));
        abreLinhas();
        QList<int> unidades;  // the unit's depth at each question
        LiberacaoSupervisorGancho = [&](const PedidoLiberacao& p) {
            EXPECT_EQ(p.titulo, QStringLiteral("Liberação de Desconto"));
            unidades << rede().profundidadeTransacao();
            return caso.libera;
        };
        if (!caso.nova) {
            novaLinha(QStringLiteral("P1"), QStringLiteral("10"));  // 5 of 100: within the ceiling
            grava();
            ASSERT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("1"));
            ASSERT_TRUE(unidades.isEmpty());
        }
        apresentador_.limpa();
        dentro.clear();
        if (caso.nova) {
            novaLinha(QStringLiteral("P1"), QStringLiteral("3"));
        } else {
            linhas().edita();
            linhas().campo(u"Qtde").define(QStringLiteral("3"));
        }
        grava();
        EXPECT_EQ(unidades, QList<int>{0});
        EXPECT_EQ(dentro, QStringList());
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" Desconto superior ao Máximo permitido na configuração que é de (10,00 %).")))
            << apresentador_.textos().join(u'\n').toStdString();
        EXPECT_EQ(valor(QStringLiteral("select concat(saldo,'|',(select coalesce(group_concat(qtde),'') from vendadet),"
                                       "'|',(select coalesce(total,0) from venda)) from estoque where codigo='P1'")),
                  QLatin1String(caso.depois));
        if (linhas().estado() != EstadoConsulta::Navegacao) linhas().cancela();
    }
}

}  // namespace

// Typed into a line: the operation nature and the lot are kept trimmed, in
// capitals and without the characters that break composed text; a service
// start or end that is no date is told "Data Hora Invalida !!!" and left
// empty, a blank one empties it, a good one is kept.
TEST_F(RegrasLinhaTeste, LineCodesAreCleanedAndABadServiceDateIsToldByName) {
    documento(u"Locação", QStringLiteral("LO-1"));
    novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
    const struct {
        const char* campo;
        const char* digitado;
        const char* guardado;  // dd/MM/yyyy HH:mm for the dates
        const char* aviso;
    } casos[] = {
        {"natureza", " 5.102';", "5.102", nullptr},
        {"lote", " lt-7%a\"", "LT-7A", nullptr},
        {"inicioservico", "05/03/2024 08:30", "05/03/2024 08:30", nullptr},
        {"inicioservico", "32/13/2024 10:00", "", "Data Hora Invalida !!!"},
        {"terminoservico", "06/03/2024 18:00", "06/03/2024 18:00", nullptr},
        {"terminoservico", "  /  /       :  ", "", nullptr},
        {"terminoservico", "amanhã", "", "Data Hora Invalida !!!"},
    };
    for (const auto& c : casos) {
        apresentador_.limpa();
        Campo campo = linhas().campo(QString::fromLatin1(c.campo));
        acao([&] { campo.defineTexto(QString::fromUtf8(c.digitado)); });
        const QString guardado = campo.tipo() == TipoCampo::DataHora
                                     ? campo.comoDataHora().toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                     : campo.comoTexto();
        EXPECT_EQ(guardado, QString::fromUtf8(c.guardado)) << c.campo << " " << c.digitado;
        EXPECT_EQ(apresentador_.textos(), c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList())
            << c.campo << " " << c.digitado;
    }
    linhas().cancela();
}
