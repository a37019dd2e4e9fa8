// Freight, the object column of a consignment return, the company change,
// the corrected value of overdue instalments and the purchase costs.

#include "EstMovDbTeste.h"
#include "common/TrocaEmpresa.h"
#include "movement/ImpostosItens.h"

namespace {

// Shared helpers for tests that drive the movement form's datasets against a database. Rows are
// written with raw SQL, the dataset is refreshed to see them, and text is then set through the
// field so that the form's handlers run.
class FreteEmpresaTeste : public EstMovDbTeste {
protected:
    // Returns false only when the input is refused by AbortoSilencioso; other exceptions escape
    // and fail the test. Edit mode is entered only from browse, so a pending insertion stays an
    // insertion. After a refusal the dataset is left as the handler left it, which lets tests
    // check the state.
    bool digita(Consulta& c, const char16_t* coluna, const QString& texto) {
        try {
            if (c.estado() == EstadoConsulta::Navegacao) c.edita();
            c.campo(coluna).defineTexto(texto);
            return true;
        } catch (const AbortoSilencioso&) {
            return false;
        }
    }
    // The third argument lands in placa, the column that holds the document's object, such as the
    // number of a production order. Left out, it stores an empty text.
    void documento(const QString& numero, const QString& tipoCodigo, const QString& extra = QString()) {
        sql(QStringLiteral("insert into venda (empresa, Numero, tipo, cliente, vendedor, natureza, data, placa) values"
                           " ('LOJA','%1','%2','JOSE','Pedro','5102',curdate(),'%3')")
                .arg(numero, tipoCodigo, extra));
    }
};

}  // namespace

TEST_F(FreteEmpresaTeste, FreightOnAConsignmentEntersItsTotalAndANegativeOneIsIgnored) {
    tipo(u"Venda Consignada");
    documento(QStringLiteral("VC-00000001/24"), QStringLiteral("A"));
    sql(QStringLiteral("update venda set acrescimototal=2, descontototal=10"));
    // The third line has type R while the header has type A, so its 500 and its IPI of 50 must
    // stay out of the total. If the lines were summed by number alone, the result would be far
    // above 107.
    sql(QStringLiteral("insert into vendadet (empresa, numero, tipo, codigo, qtde, total, vlipi) values"
                       " ('LOJA','VC-00000001/24','A','P1',1,60,3), ('LOJA','VC-00000001/24','A','P2',1,40,2),"
                       " ('LOJA','VC-00000001/24','R','P3',1,500,50)"));
    arq_->Venda.atualiza();
    // Connects typed freight to the routine under test, which both stores the freight and works
    // out the total.
    arq_->Venda.setAoDefinirTexto(QStringLiteral("frete"),
                                  [this](Campo c, const QString& t) { arq_->VendaFRETESetText(c, t); });
    ASSERT_TRUE(digita(arq_->Venda, u"frete", QStringLiteral("10")));
    EXPECT_DOUBLE_EQ(arq_->Venda.campo(u"frete").comoReal(), 10);
    // lines 100 + IPI 5 + freight 10 + surcharge 2 - discount 10, plus the routine's ICMS-ST
    EXPECT_DOUBLE_EQ(arq_->Venda.campo(u"total").comoReal(), 107 + TotalIcmsSt);
    // Drops earlier messages so that the final check proves the negative freight is refused
    // without telling the user anything.
    apresentador_.limpa();
    EXPECT_FALSE(digita(arq_->Venda, u"frete", QStringLiteral("-1")));
    EXPECT_DOUBLE_EQ(arq_->Venda.campo(u"frete").comoReal(), 10);
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
}

TEST_F(FreteEmpresaTeste, TheFreightRecordOfAPurchaseIsLockedOnceItsPayableExists) {
    tipo(u"Compra");
    documento(QStringLiteral("CP-00000001/24"), QStringLiteral("2"));
    arq_->Venda.atualiza();
    arq_->AbrirFrete();
    ASSERT_TRUE(arq_->Frete.ativo());
    EXPECT_EQ(arq_->Frete.campo(u"numero").comoTexto(), QStringLiteral("CP-00000001/24"));
    EXPECT_NO_THROW(arq_->FreteBeforeEdit());
    // Tried before the payable exists, so this refusal comes from the negative value and not from
    // the lock.
    EXPECT_FALSE(digita(arq_->Frete, u"frete", QStringLiteral("-3")));
    // The lock is found through the payable's document, which is the purchase number followed by
    // -FR.
    sql(QStringLiteral("insert into recpag (Documento, Empresa, Cliente, tipo) values ('CP-00000001/24-FR','LOJA','JOSE','1')"));
    EXPECT_THROW(arq_->FreteBeforeEdit(), AbortoSilencioso);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", já existe lançamento de frete para esse movimento")));
}

TEST_F(FreteEmpresaTeste, AConsignmentReturnTakesTheSalesCustomerWithoutTheCreditCheck) {
    // A customer rule that refuses everyone: the return must still take the sale's customer.
    int validacoes = 0;
    // Counts each run of the customer rule and refuses whatever it is given. A return that copied
    // the customer through normal validation would raise the count and abort.
    arq_->Venda.setAoValidar(QStringLiteral("cliente"), [&](Campo) {
        ++validacoes;
        AbortaSilenciosamente();
    });
    sql(QStringLiteral("insert into venda (empresa, Numero, tipo, cliente, vendedor, natureza) values"
                       " ('LOJA','VC-00000007/24','A','BLOQUEADO','Pedro','5917')"));
    tipo(u"Devolução Venda Consignada");
    arq_->Venda.anexa();
    // The company is set before the object because the sale is looked up by company and number
    // together, as the not-found message below shows.
    arq_->Venda.campo(u"empresa").define(QStringLiteral("LOJA"));
    QStringList montagens;
    arq_->tela.MontaDetalhe = [&](const QString& ordem) { montagens << ordem; };
    ASSERT_TRUE(digita(arq_->Venda, u"placa", QStringLiteral("VC-00000007/24")));
    EXPECT_EQ(arq_->Venda.campo(u"cliente").comoTexto(), QStringLiteral("BLOQUEADO"));
    EXPECT_EQ(arq_->Venda.campo(u"vendedor").comoTexto(), QStringLiteral("Pedro"));
    EXPECT_EQ(arq_->Venda.campo(u"natureza").comoTexto(), QStringLiteral("5917"));
    // Taking over the sale must rebuild the detail grid exactly once.
    EXPECT_EQ(montagens.size(), 1);
    EXPECT_EQ(validacoes, 0);
    // The customer rule is back for what is typed afterwards.
    EXPECT_FALSE(digita(arq_->Venda, u"cliente", QStringLiteral("OUTRO")));
    EXPECT_EQ(validacoes, 1);

    apresentador_.limpa();
    EXPECT_FALSE(digita(arq_->Venda, u"placa", QStringLiteral("VC-99")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" a Venda consignada de número [LOJA  VC-99] não existe. Verifique !!!")));
    // An unknown sale does more than refuse the text: no insertion is left pending.
    EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Navegacao);
}

TEST_F(FreteEmpresaTeste, TheObjectOfADocumentFromAProductionOrderCannotChange) {
    documento(QStringLiteral("VN-00000003/24"), QStringLiteral("1"), QStringLiteral("OP-00000001/24"));
    arq_->Venda.atualiza();
    // The helper opens an edit before setting the text, so the browse state expected next shows
    // that the refusal also closes that edit.
    EXPECT_FALSE(digita(arq_->Venda, u"placa", QStringLiteral("outro")));
    EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(arq_->Venda.campo(u"placa").comoTexto(), QStringLiteral("OP-00000001/24"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("pois essa venda foi convertida de uma Ordem de Produção !!!")));
}

TEST_F(FreteEmpresaTeste, TheCompanyChangeShowsWhatTheChooserLeftStored) {
    documento(QStringLiteral("VN-00000004/24"), QStringLiteral("1"));
    arq_->Venda.atualiza();
    QStringList pedidos;
    QString resposta = QStringLiteral("LOJA");
    // Replaces the company chooser and records its arguments as one joined text. On FILIAL it
    // moves the stored header itself, so the form has to read the row again to show the new
    // company.
    EscolheEmpresaGancho = [&](const QString& antiga, const QString& pre, const QString& numero, const QString& cab,
                               const QString& det) {
        pedidos << QStringList{antiga, pre, numero, cab, det}.join(u'|');
        if (resposta == QLatin1String("FILIAL"))
            sql(QStringLiteral("update venda set empresa='FILIAL' where numero='VN-00000004/24'"));
        return resposta;
    };
    // The typed text is irrelevant: the company comes from the chooser's answer.
    ASSERT_TRUE(digita(arq_->Venda, u"empresa", QStringLiteral("qualquer")));
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("LOJA|LOJA|VN-00000004/24|venda|vendadet")});
    EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Edicao);  // same company: nothing else
    EXPECT_EQ(arq_->Venda.campo(u"empresa").comoTexto(), QStringLiteral("LOJA"));
    // Leaves edit mode so that the loop starts from browse again.
    arq_->Venda.cancela();

    // The order matters. FILIAL moves the row, and the second answer moves nothing, so both passes
    // expect FILIAL from what is stored. With the passes swapped, the first would still find LOJA.
    for (const char* r : {"FILIAL", ""}) {
        SCOPED_TRACE(r);
        resposta = QLatin1String(r);
        ASSERT_TRUE(digita(arq_->Venda, u"empresa", QString()));
        EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Navegacao);
        EXPECT_EQ(arq_->Venda.campo(u"Numero").comoTexto(), QStringLiteral("VN-00000004/24"));
        EXPECT_EQ(arq_->Venda.campo(u"empresa").comoTexto(), QStringLiteral("FILIAL"));
    }
    // A document not yet written takes the chosen company.
    resposta = QStringLiteral("LOJA");
    arq_->Venda.anexa();
    ASSERT_TRUE(digita(arq_->Venda, u"empresa", QString()));
    EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(arq_->Venda.campo(u"empresa").comoTexto(), QStringLiteral("LOJA"));
    arq_->Venda.cancela();
}

TEST_F(FreteEmpresaTeste, AnOverdueInstalmentShowsItsCorrectedValue) {
    ConfigGlobal.MultaAtraso = 2;
    ConfigGlobal.JurosMora = 0.1;
    documento(QStringLiteral("VN-00000005/24"), QStringLiteral("1"));
    arq_->Venda.atualiza();
    // With a fine of 2 percent and interest of 0.1 percent a day, F01 is ten days late: 100 + 2 +
    // 1 = 103. F02 is not yet due, and F03 is past due but already paid, so both stay at 100.
    sql(QStringLiteral("insert into recpag (Documento, Empresa, Cliente, tipo, valorprevisto, datavencimento, datapagamento)"
                       " values ('VN-00000005/24-F01','LOJA','JOSE','2',100,curdate() - interval 10 day, null),"
                       " ('VN-00000005/24-F02','LOJA','JOSE','2',100,curdate() + interval 10 day, null),"
                       " ('VN-00000005/24-F03','LOJA','JOSE','4',100,curdate() - interval 10 day, curdate())"));
    arq_->Debitos();
    QStringList corrigidos;
    for (arq_->RecPag.primeiro(); !arq_->RecPag.eof(); arq_->RecPag.proximo())
        corrigidos << arq_->RecPag.campo(u"documento").comoTexto().right(3) + u'=' +
                          arq_->RecPag.campo(u"corrigido").comoTexto();
    // The comparison also fixes the order in which the instalments are listed.
    EXPECT_EQ(corrigidos, (QStringList{QStringLiteral("F01=103"), QStringLiteral("F02=100"), QStringLiteral("F03=100")}));
}

TEST_F(FreteEmpresaTeste, WithoutCostChangesThePurchaseOnlyMovesTheAverageAndSkipsServices) {
    ConfigGlobal.CustoMudaValor = false;
    ConfigGlobal.metodocustomedio.clear();
    ConfigGlobal.metodocalculocustomedio = false;
    tipo(u"Compra");
    documento(QStringLiteral("CP-00000003/24"), QStringLiteral("2"));
    produto(QStringLiteral("P1"), 0);
    produto(QStringLiteral("S1"), 0, QStringLiteral("Serviço"));
    // Starts every product at a cost of 4 and an average of 0, so any movement of either value is
    // visible.
    sql(QStringLiteral("update estoque set precocusto=4, customedio=0"));
    sql(QStringLiteral("insert into vendadet (empresa, numero, tipo, codigo, qtde, precovenda, total) values"
                       " ('LOJA','CP-00000003/24','2','P1',2,10,20), ('LOJA','CP-00000003/24','2','S1',1,30,30)"));
    arq_->Venda.atualiza();
    EXPECT_TRUE(arq_->RecalcularCusto(QStringLiteral("LOJA"), QStringLiteral("CP-00000003/24"),
                                      arq_->Venda.campo(u"recno").comoTexto()));
    // The average is only tested for being above zero, which leaves its formula open. P1 gives 1
    // and the service gives 0 although its line is worth 30, while both keep the cost of 4.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|', codigo, precocusto, customedio > 0) from estoque where codigo in ('P1','S1') order by codigo")),
              (QStringList{QStringLiteral("P1|4.0000|1"), QStringLiteral("S1|4.0000|0")}));
}

TEST_F(FreteEmpresaTeste, ACostRecalculationThatFailsHalfWayChangesNoProduct) {
    ConfigGlobal.CustoMudaValor = true;
    ConfigGlobal.metodocustomedio.clear();
    ConfigGlobal.metodocalculocustomedio = false;
    tipo(u"Compra");
    documento(QStringLiteral("CP-00000006/24"), QStringLiteral("2"));
    produto(QStringLiteral("P1"), 0);
    produto(QStringLiteral("P2"), 0);
    // Both costs start at 4, away from the purchase prices of 10 and 20, so a write that survived
    // would show.
    sql(QStringLiteral("update estoque set precocusto=4, customedio=4"));
    sql(QStringLiteral("insert into vendadet (empresa, numero, tipo, codigo, qtde, precovenda, total) values"
                       " ('LOJA','CP-00000006/24','2','P1',1,10,10), ('LOJA','CP-00000006/24','2','P2',1,20,20)"));
    // Makes the database refuse any update of P2 while P1 can still be written. It must be created
    // after the seeding update above, which would otherwise be refused too.
    sql(QStringLiteral("create trigger recusa_p2 before update on estoque for each row begin"
                       " if new.codigo='P2' then signal sqlstate '45000' set message_text='recusado'; end if; end"));
    arq_->Venda.atualiza();
    EXPECT_FALSE(arq_->RecalcularCusto(QStringLiteral("LOJA"), QStringLiteral("CP-00000006/24"),
                                       arq_->Venda.campo(u"recno").comoTexto()));
    // P1 still holding 4 is the real proof: the trigger does not protect it, so the whole
    // recalculation has to be all or nothing.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|', codigo, precocusto, customedio) from estoque"
                                              " where codigo in ('P1','P2') order by codigo")),
              (QStringList{QStringLiteral("P1|4.0000|4.0000"), QStringLiteral("P2|4.0000|4.0000")}));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", os custos da compra [CP-00000006/24] não foram recalculados")));
    // The attempt is logged even though it failed.
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("recalcular custo")));
}
