// The money of a document: header totals by kind, line totals, the re-total
// by SQL, the discount ceiling, the surcharge and the invoice number.

#include "EstMovDbTeste.h"
#include "movement/ImpostosItens.h"
#include "movement/TotaisMovimento.h"

namespace {

// Takes the decimal comma, as in 7,5. The parse result is dereferenced without a test, so only
// well-formed literals may be passed.
Dinheiro R(const char* texto) { return *Dinheiro::deTexto(QString::fromLatin1(texto)); }

}  // namespace

// Each case is one sum that can be followed by hand. The consignment is 100 lines + 5 IPI + 2
// surcharge - 10 discount + 10 freight + 3 ST = 110. The lines' ST is 4 and the routine's is 3, so
// a total that took the wrong one would be off by 1.
TEST(TotaisMovimento, TheHeaderTotalFollowsTheKind) {
    const struct {
        const char* caso;
        const char16_t* textoTipo;
        const char* tipo;
        ValoresCabecalho cabecalho;  // importacao, acrescimo, desconto, frete
        SomasLinhas somas;           // linhas, ipi, descontos, st
        const char* p;
        const char* icmsSt;
        const char* total;
    } casos[] = {
        {"consignment carries its freight and the routine's ST", u"Venda Consignada", "A",
         {R("0"), R("2"), R("10"), R("10")}, {R("100"), R("5"), R("0"), R("4")}, "0", "3", "110,00"},
        {"a discounted sale takes the routine's ST, not the lines'", u"Venda", "1",
         {R("1"), R("0"), R("10"), R("10")}, {R("100"), R("5"), R("0"), R("4")}, "0", "3", "99,00"},
        {"an undiscounted sale takes the lines' ST and no freight", u"Venda", "1",
         {R("0"), R("0"), R("0"), R("10")}, {R("100"), R("5"), R("0"), R("4")}, "0", "3", "109,00"},
        {"a purchase adds its import costs", u"Compra", "2",
         {R("0"), R("0"), R("0"), R("10")}, {R("100"), R("0"), R("0"), R("0")}, "7,5", "0", "107,50"},
        {"a customer return carries its freight", u"Devolução do Cliente", "7",
         {R("0"), R("0"), R("0"), R("2,5")}, {R("40"), R("0"), R("0"), R("0")}, "0", "0", "42,50"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(TotalCabecalho(QString::fromUtf16(c.textoTipo), QLatin1String(c.tipo), c.cabecalho, c.somas, R(c.p),
                                 R(c.icmsSt))
                      .texto(2),
                  QLatin1String(c.total));
    }
}

// Discount and surcharge act as percentages of the price: 10 less 3,335 % is 9,6665, which is cut
// to 9,66 or rounded to 9,67. A surcharge of 10 % makes the unit 11, and 11 x 2 days x 3 items is
// 66. The cut comes after the quantity: 9,6667 x 3 = 29,0001 gives 29,00, where cutting the unit
// first would give 28,98.
TEST(TotaisMovimento, ALineTotalIsCutUnlessTheSettingRoundsIt) {
    const struct {
        const char* metodo;
        double preco, desconto, acrescimo;
        qint64 dias;
        double qtde;
        const char* total;
    } casos[] = {
        {"T", 10, 3.335, 0, 1, 1, "9,66"},  // 9,665 cut
        {"A", 10, 3.335, 0, 1, 1, "9,67"},  // rounded half up
        {"X", 10, 3.335, 0, 1, 1, "9,66"},  // any other value cuts
        {"T", 10, 0, 10, 2, 3, "66,00"},    // surcharge per unit, two days, three items
        {"T", 10, 3.333, 0, 1, 3, "29,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.metodo), QLatin1String(c.total)).toStdString());
        // TotalLinha takes the method from this global and not from an argument, so it is set
        // before each call.
        ConfigGlobal.metodoaproximacao = QLatin1String(c.metodo);
        EXPECT_EQ(TotalLinha(c.preco, c.desconto, c.acrescimo, c.dias, c.qtde).texto(2), QLatin1String(c.total));
    }
}

namespace {

// Fixture for the header and its lines: venda() stores a document and leaves the cursor on it,
// digita() types into its header, and totalGravado() reads what the table holds. Keep apart the
// value shown in arq_->Venda, which may be an edit still open, and the stored one.
class TotaisTeste : public EstMovDbTeste {
protected:
    // A saved sale of JOSE with the lines given (total, detalhada, tipo).
    QString venda(const QString& tipoCodigo, std::initializer_list<std::tuple<double, const char*, const char*>> linhas,
                  double desconto = 0) {
        // The number is fixed, so a test that calls this twice must first delete the earlier
        // document.
        const QString numero = QStringLiteral("VN-00000009/") + yy();
        // The total is stored as 0, so another value found later was put there by the routine
        // under test.
        sql(QStringLiteral("insert into venda (empresa, Numero, tipo, cliente, data, descontototal, total) values"
                           " ('LOJA','%1','%2','JOSE',curdate(),%3,0)")
                .arg(numero, tipoCodigo, QString::number(desconto)));
        // Quantity is 1 and the price equals the total, so each figure given is exactly what its
        // line adds.
        for (const auto& [total, detalhada, tipo] : linhas)
            sql(QStringLiteral("insert into vendadet (empresa, numero, tipo, codigo, descricao, detalhada, qtde, precovenda,"
                               " total, vldesconto) values ('LOJA','%1','%2','P1','P 1','%3',1,%4,%4,0)")
                    .arg(numero, QLatin1String(tipo), QLatin1String(detalhada), QString::number(total)));
        // The rows were inserted past the open list, so it must be read again before the document
        // can be found in it.
        arq_->Venda.atualiza();
        arq_->Venda.localiza(QStringLiteral("Numero"), numero);
        return numero;
    }
    double totalGravado(const QString& numero) {
        return valor(QStringLiteral("select total from venda where numero='") + numero + u'\'').toDouble();
    }
    // Types into a header column as the grid does; true when accepted.
    bool digita(const char16_t* coluna, const QString& texto) {
        // A refusal arrives as AbortoSilencioso, thrown either when the edit opens or when the
        // text is set, and both count as not accepted. Nothing is posted here: after an accepted
        // text the header stays in edit, and the next call types into the same edit.
        try {
            if (arq_->Venda.estado() == EstadoConsulta::Navegacao) arq_->Venda.edita();
            arq_->Venda.campo(coluna).defineTexto(texto);
            return true;
        } catch (const AbortoSilencioso&) {
            return false;
        }
    }
};

}  // namespace

TEST_F(TotaisTeste, ExchangeAndRemovedLinesCountInNoTotal) {
    const QString numero = venda(QStringLiteral("1"), {{60, "Camisa", "1"}, {40, "Calça [Troca]", "1"}, {999, "x", "R"}});
    // Of 60, 40 and 999 only the first counts: the second line is marked [Troca] in its
    // description and the third is of kind R.
    EXPECT_TRUE(arq_->TotalizaMovimento(arq_->Venda.campo(u"recno").comoTexto()));
    EXPECT_DOUBLE_EQ(totalGravado(numero), 60);
    EXPECT_EQ(arq_->Venda.campo(u"Numero").comoTexto(), numero);  // back on the document

    ASSERT_TRUE(digita(u"descontototal", QStringLiteral("5")));
    // Typing the discount recalculates the header shown: 60 - 5 = 55, plus the ST global, which a
    // discounted sale takes.
    EXPECT_DOUBLE_EQ(arq_->Venda.campo(u"total").comoReal(), 55 + TotalIcmsSt);
    // The sum that other routines ask for must leave out the same two lines.
    const SomasLinhas s = SomaLinhasDocumento(QStringLiteral("vendadet"), QStringLiteral("LOJA"), numero);
    EXPECT_EQ(s.linhas.texto(), QStringLiteral("60,00"));
}

// After a line save only the document's row of the list is refreshed, from
// the row read with the lines' sum: it must end as the whole re-read would
// leave it, with what the save wrote to the header before the total too.
TEST_F(TotaisTeste, TheListRowEndsAsStoredWhicheverWayItIsRefreshed) {
    for (const bool soCabecalho : {false, true}) {
        SCOPED_TRACE(soCabecalho ? "only the header row" : "the whole list");
        const QString numero = venda(QStringLiteral("1"), {{60.25, "Camisa", "1"}, {40, "Calça [Troca]", "1"}, {999, "x", "R"}});
        const QString recno = arq_->Venda.campo(u"recno").comoTexto();
        // Changed directly in the table, so the open list still holds the old values. A refresh
        // that copied only the total would miss these columns, and the null shows whether an
        // absent value stays absent.
        sql(QStringLiteral("update venda set ValorBCIcms=12.5, ValorIcms=null, observacao='outra' where recno=") + recno);
        arq_->Venda.primeiro();  // the cursor elsewhere: the routine goes back to the document
        EXPECT_TRUE(arq_->TotalizaMovimento(recno, soCabecalho));
        EXPECT_DOUBLE_EQ(totalGravado(numero), 60.25);
        // The comparison below reads the current row, so it means nothing unless the cursor is on
        // this document.
        ASSERT_EQ(arq_->Venda.campo(u"recno").comoTexto(), recno);
        EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Navegacao);
        // A separate query reads the stored row, and the loop goes through its columns, so a
        // column added to venda later is compared as well.
        Consulta gravado(&rede());
        ASSERT_TRUE(AbreSql(gravado, rede(), QStringLiteral("select * from venda where recno=") + recno));
        for (int i = 0; i < gravado.quantidadeCampos(); ++i) {
            const QString nome = gravado.campo(i).nome();
            // Null is compared apart from the text, because a null and an empty value can read
            // alike.
            EXPECT_EQ(arq_->Venda.campo(nome).isNull(), gravado.campo(i).isNull()) << nome.toStdString();
            EXPECT_EQ(arq_->Venda.campo(nome).comoTexto(), gravado.campo(i).comoTexto()) << nome.toStdString();
        }
        // The second pass stores the same number again, so both tables are emptied and the list is
        // read anew.
        sql(QStringLiteral("delete from vendadet"));
        sql(QStringLiteral("delete from venda"));
        arq_->Venda.atualiza();
    }
}

TEST_F(TotaisTeste, ADiscountAboveTheCeilingNeedsTheSupervisor) {
    // The ceiling is a percentage: 15 on a document of 100 is 15 %, above the 10 % allowed.
    ConfigGlobal.DescontoMaximo = 10;
    venda(QStringLiteral("1"), {{100, "Camisa", "1"}});
    liberar_ = false;
    EXPECT_FALSE(digita(u"descontototal", QStringLiteral("15")));
    EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Navegacao);  // the header edit is cancelled
    // The release is asked once, with its title and the name of the permission; a header edit
    // cancelled without asking would not pass.
    EXPECT_EQ(liberacoes_, QStringList{QStringLiteral("Liberação de Desconto|liberadescontomovimentosuperior")});
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" Desconto superior ao Máximo permitido na configuração que é de (10,00 %).")));
    liberar_ = true;
    // The refusal closed the edit, so digita() opens a new one; with the release given, 100 - 15
    // is accepted.
    ASSERT_TRUE(digita(u"descontototal", QStringLiteral("15")));
    EXPECT_DOUBLE_EQ(arq_->Venda.campo(u"total").comoReal(), 85);
    // Within the ceiling nobody is asked.
    liberacoes_.clear();
    // Exactly 10 % is still within the ceiling. The list of releases was cleared just before, so
    // an entry in it could only come from this typing.
    ASSERT_TRUE(digita(u"descontototal", QStringLiteral("10")));
    EXPECT_TRUE(liberacoes_.isEmpty());
}

TEST_F(TotaisTeste, ASurchargeIsAMoneyTextWithoutThousandPoints) {
    venda(QStringLiteral("1"), {{100, "Camisa", "1"}});
    // The point is refused instead of being dropped, and the same amount without it passes two
    // lines below.
    EXPECT_FALSE(digita(u"acrescimototal", QStringLiteral("1.000,00")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Valor Acréscimo está Incorreto")));
    ASSERT_TRUE(digita(u"acrescimototal", QStringLiteral("1000,00")));
    EXPECT_DOUBLE_EQ(arq_->Venda.campo(u"acrescimototal").comoReal(), 1000);
    // The surcharge is added to the lines: 100 + 1000, plus the ST global.
    EXPECT_DOUBLE_EQ(arq_->Venda.campo(u"total").comoReal(), 1100 + TotalIcmsSt);
    // A negative surcharge is refused too, and the 1000 accepted before it remains in the field.
    EXPECT_FALSE(digita(u"acrescimototal", QStringLiteral("-1")));
    EXPECT_DOUBLE_EQ(arq_->Venda.campo(u"acrescimototal").comoReal(), 1000);
}

TEST_F(TotaisTeste, ValuesOfAMovementWithInstalmentsCannotChange) {
    const QString numero = venda(QStringLiteral("1"), {{100, "Camisa", "1"}});
    // An instalment belongs to a document by its own number followed by -F and a sequence, here
    // -F01.
    sql(QStringLiteral("insert into recpag (Documento, Empresa, Cliente, tipo, valorprevisto) values ('%1-F01','LOJA','JOSE','2',100)")
            .arg(numero));
    // Debitos fills RecPag for the document under the cursor. The assertion makes sure the
    // instalment was found, since the refusals below are about a document that has one.
    arq_->Debitos();
    ASSERT_FALSE(arq_->RecPag.vazio());
    EXPECT_FALSE(digita(u"descontototal", QStringLiteral("5")));
    EXPECT_FALSE(digita(u"acrescimototal", QStringLiteral("5")));
    // A refusal must not leave the header half open in edit.
    EXPECT_EQ(arq_->Venda.estado(), EstadoConsulta::Navegacao);
    abreLinhas();
    // The line does not even open for change.
    EXPECT_THROW(arq_->VendaDet.edita(), AbortoSilencioso);
    EXPECT_EQ(arq_->VendaDet.estado(), EstadoConsulta::Navegacao);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("excluir todos os pagamentos referentes a [") + numero));
}

// The instalments shown are always the document's own: moving to a document
// without any leaves none of the one before, and no document leaves the
// list empty with its columns.
TEST_F(TotaisTeste, TheInstalmentListNeverKeepsAnotherDocumentsRows) {
    const QString numero = venda(QStringLiteral("1"), {{100, "Camisa", "1"}});
    sql(QStringLiteral("insert into recpag (Documento, Empresa, Cliente, tipo, valorprevisto) values ('%1-F01','LOJA','JOSE','2',100)")
            .arg(numero));
    // A second document, this one without instalments, to move to from the first.
    sql(QStringLiteral("insert into venda (empresa, Numero, tipo, cliente, data, total) values"
                       " ('LOJA','VN-00000010/%1','1','JOSE',curdate(),0)").arg(yy()));
    arq_->Venda.atualiza();
    ASSERT_TRUE(arq_->Venda.localiza(QStringLiteral("Numero"), numero));
    arq_->Debitos();
    // Shows that the list was filled, so finding it empty after the move means something.
    ASSERT_EQ(arq_->RecPag.totalRegistros(), 1);
    ASSERT_TRUE(arq_->Venda.localiza(QStringLiteral("Numero"), QStringLiteral("VN-00000010/") + yy()));
    arq_->Debitos();
    EXPECT_TRUE(arq_->RecPag.ativo());
    EXPECT_TRUE(arq_->RecPag.vazio());
    // With venda empty there is no current document, yet the instalment row is still in recpag; a
    // read without a document filter would bring it back.
    sql(QStringLiteral("delete from venda"));
    arq_->Venda.atualiza();
    arq_->Debitos();
    EXPECT_TRUE(arq_->RecPag.ativo());
    EXPECT_TRUE(arq_->RecPag.vazio());
    // An empty list must keep its columns, because code that reads them by name would otherwise
    // fail.
    EXPECT_TRUE(arq_->RecPag.temCampo(u"valorprevisto"));
}

// Without instalments of its own, a document lists the customer's credit of
// its value ("C.CLIENTE") in their place; with them, only they are listed.
// One read answers both, and the rows it lists are the table's own to write.
TEST_F(TotaisTeste, TheCustomersCreditOfTheDocumentsValueStandsInForItsInstalments) {
    // No lines are given, so the document's value stays 0 and a credit of 0 is the one that
    // matches.
    const QString numero = venda(QStringLiteral("1"), {});
    const struct {
        const char* nome;
        const char* linhas;  // cliente, documento ("#" the document's number), tipo, valor
        // Documents in the order they must be listed. F02 is inserted before F01 but expected
        // after it, so the order comes from the read and not from the insertion. Kinds 2 and 4 are
        // listed and kind 1 is not, which is why a lone instalment of kind 1 still gives way to
        // the credit.
        const char* esperado;
    } casos[] = {
        {"credit of the value", "JOSE|C.CLIENTE|2|0", "C.CLIENTE"},
        {"credit of another value", "JOSE|C.CLIENTE|2|5", ""},
        {"another customer's credit", "MARIA|C.CLIENTE|2|0", ""},
        {"instalments and credit", "JOSE|C.CLIENTE|2|0;JOSE|#-F02|2|7;JOSE|#-F01|4|3", "#-F01;#-F02"},
        {"instalments of a kind not listed", "JOSE|C.CLIENTE|2|0;JOSE|#-F01|1|3", "C.CLIENTE"},
        {"nothing", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("delete from recpag"));
        // Empty parts are skipped so that the last case inserts no row at all.
        for (const QString& linha : QString::fromUtf8(c.linhas).split(u';', Qt::SkipEmptyParts)) {
            const QStringList v = QString(linha).replace(u'#', numero).split(u'|');
            sql(QStringLiteral("insert into recpag (Empresa, Cliente, Documento, tipo, valorprevisto) values ('LOJA','%1','%2','%3',%4)")
                    .arg(v[0], v[1], v[2], v[3]));
        }
        int comandos = 0;
        // The observer surrounds Debitos alone, so the inserts are not counted. It is removed at
        // once because it refers to the local counter.
        rede().setObservador([&](const QString&) { ++comandos; });
        arq_->Debitos();
        rede().setObservador(nullptr);
        EXPECT_EQ(comandos, 1);
        ASSERT_TRUE(arq_->RecPag.ativo());
        QStringList documentos;
        for (arq_->RecPag.primeiro(); !arq_->RecPag.eof(); arq_->RecPag.proximo())
            documentos << arq_->RecPag.campo(u"Documento").comoTexto();
        EXPECT_EQ(documentos.join(u';'), QString::fromUtf8(c.esperado).replace(u'#', numero));
        // Whichever rows are listed, changes to them must be written to recpag.
        EXPECT_EQ(arq_->RecPag.tabelaDeGravacao(), QStringLiteral("recpag"));
    }
}

TEST_F(TotaisTeste, TheInvoiceNumberIsZeroFilledAndCheckedAgainstOtherDocuments) {
    venda(QStringLiteral("1"), {});
    // Only the digits are kept and filled with zeros to six places; a longer number is not cut, as
    // 1234567 shows. A text without digits becomes 000000, while blanks alone clear the field.
    const struct { const char* digitado; const char* gravado; } casos[] = {
        {"12", "000012"}, {"NF 1234567", "1234567"}, {"sem", "000000"}, {"  ", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        ASSERT_TRUE(digita(u"nf", QLatin1String(c.digitado)));
        EXPECT_EQ(arq_->Venda.campo(u"nf").comoTexto(), QLatin1String(c.gravado));
    }
    // A sale's NF-e number held by another movement's fiscal record is refused.
    sql(QStringLiteral("insert into danfe (empresa, notafiscal, numero) values ('LOJA','00000077','VN-00000001/20')"));
    // The model is typed first because it decides the check: with 55 the number is filled to eight
    // places and looked for in danfe, so 77 meets the stored 00000077.
    ASSERT_TRUE(digita(u"modelo", QStringLiteral("55")));
    EXPECT_FALSE(digita(u"nf", QStringLiteral("77")));
    EXPECT_EQ(arq_->Venda.campo(u"nf").comoTexto(), QString());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", este número de nota fiscal [00000077] já existe no documento [VN-00000001/20]")));
    // Drops the open header edit, model included, before the screen changes to purchases.
    arq_->Venda.cancela();

    // A purchase is only asked, and only when another movement carries it.
    tipo(u"Compra");
    // The first purchase holds the number and the second, on which the cursor is placed, has none
    // yet.
    sql(QStringLiteral("insert into venda (empresa, Numero, tipo, cliente, nf) values ('LOJA','CP-00000001/20','2','ACME','000077'),"
                       " ('LOJA','CP-00000002/20','2','ACME','')"));
    arq_->Venda.atualiza();
    arq_->Venda.localiza(QStringLiteral("Numero"), QStringLiteral("CP-00000002/20"));
    apresentador_.limpa();
    // Answering no is not a refusal: digita() returns true and the field simply stays empty.
    // Answering yes stores the repeated number, filled to six places.
    apresentador_.responde(QStringLiteral("NAO"));
    ASSERT_TRUE(digita(u"nf", QStringLiteral("77")));
    EXPECT_EQ(arq_->Venda.campo(u"nf").comoTexto(), QString());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", número da nota fiscal já existe no documento [CP-00000001/20], tem certeza que quer repetir ?")));
    apresentador_.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(digita(u"nf", QStringLiteral("77")));
    EXPECT_EQ(arq_->Venda.campo(u"nf").comoTexto(), QStringLiteral("000077"));
}
