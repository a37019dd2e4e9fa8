// The receipt of marked finance rows and the promissory notes of a
// document, read back from their PDF text.

#include "common/telas/ImpressaoRelatorio.h"
#include "formularios/RegistroFormularios.h"
#include "movement/FinanceiroMovimento.h"
#include "core/Globais.h"
#include "core/Impressoras.h"
#include "core/Proceda.h"
#include "platform/report/Relatorio.h"
#include "platform/db/Consulta.h"
#include "platform/report/Modelo.h"
#include "platform/report/Paginas.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/ReciboNovo.h"
#include "schema/CarregaConfiguracao.h"
#include "support/CapturaTela.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaTemporarias.h"
#include "support/PastaTeste.h"
#include "support/SqlTeste.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>

namespace {

// Takes the path of a finished PDF and not a report, so it serves both the files written by the
// fixture and the last PDF sent to the printer.
QString TextoDoRecibo(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    // One blank between words whatever the layout did.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Sets up what both receipts and promissory notes read: finance entries, a customer and the table
// of marks that says which entries a receipt covers.
class ReciboTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), "recpag")));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesClientes(), "cliente")));
        // The declaration is listed as tmp\marca but the table is created under the plain name
        // marca, and TabelaMarca is pointed at it below. The two names must agree, or the form
        // would look for marks in another table.
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\marca"), QStringLiteral("marca")));
        TabelaMarca = QStringLiteral("marca");
        proceda().NomeEmpresa = QStringLiteral("LOJA DO CENTRO LTDA");
        // A fixed day makes the overdue charges predictable: an entry due on 2023-12-31 is 10 days
        // late.
        DataHoje = QDate(2024, 1, 10);
        banco().executa(QStringLiteral("insert into cliente (fantasia,nome,cpf,endereco,cidade) values "
                                       "('JOSE','JOSE DA SILVA','123.456.789-09','RUA A, 10','SALVADOR')"));
        // Entries 1 and 2 are the instalments of VN-1 and entry 3 belongs to VN-2. Only the first
        // has an amount received and type 4, the type that a settlement also sets.
        banco().executa(QStringLiteral(
            "insert into recpag (recno,empresa,cliente,documento,tipo,datavencimento,valorprevisto,valorreal,"
            "formapagamento) values (1,'LOJA','JOSE','VN-1-F01','4','2024-01-10',100,100,'DINHEIRO'),"
            "(2,'LOJA','JOSE','VN-1-F02','2','2024-02-09',50.5,null,'BOLETO'),"
            "(3,'LOJA','JOSE','VN-2-F01','2','2024-02-09',7,null,'BOLETO')"));
    }
    // Each call writes the same saida.pdf, so the text must be taken before the next call replaces
    // it, as is done here.
    QString pdf(Relatorio& r) {
        const QString caminho = pasta_.caminho(QStringLiteral("saida.pdf"));
        EXPECT_TRUE(r.gravaPdf(caminho));
        return TextoDoRecibo(caminho);
    }
    PastaTeste pasta_;
};

// What a run of the receipt handed its template: the texts of the one row
// of Frx01 by column, and the signature caption.
struct DadosRecibo {
    // Keyed by column name. A name that was never captured yields an empty text, so a check
    // against a non-empty value fails for it.
    QHash<QString, QString> texto;
    QString visto;
    QString modo;
    // Tells a run that never happened (0) from one that delivered empty texts.
    int execucoes = 0;
};
// Replaces the form's print step with one that only records. The texts are copied during the call,
// while the data module still holds the receipt's rows. The lambda keeps a reference to d, so d
// must still exist whenever r emits.
void CapturaRecibo(TReciboNovo& r, DadosRecibo& d) {
    r.executa = [&d](const QString&, const QString&, const QString& modo) {
        ++d.execucoes;
        d.modo = modo;
        Consulta* q = DbFrp()->Zq(1);
        for (const char* c : {"RcRodape", "RcData", "RcNumero", "RcNotaFiscal", "RcCorpo", "RcCheque", "QrMoeda", "RcPrincipal",
                              "RcTotal", "RcJuros", "RcMulta", "RcTaxas", "RcOutros", "RcProtesto", "RcValor", "QrDataPagamento"})
            d.texto.insert(QLatin1String(c), q->campo(QString::fromLatin1(c)).comoTexto());
        d.visto = DbFrp()->Zq(2)->campo(0).comoTexto();
        // Reports the print as successful, so the form goes on with what follows a good print,
        // such as clearing the marks.
        return true;
    };
}

// Adds what the form needs beyond the base fixture: the charge rates, the payment methods,
// suppliers, sellers and the company tables.
class ReciboFormTeste : public ReciboTeste {
protected:
    void SetUp() override {
        ReciboTeste::SetUp();
        if (!preparado()) return;
        // With these rates an entry of 100 that is 10 days late carries a fine of 2% = 2,00 and
        // interest of 0.033% x 10 days = 0,33.
        ConfigGlobal.MultaAtraso = 2;
        ConfigGlobal.JurosMora = 0.033;
        // Entries 5, 6 and 7 cover the three kinds of counterpart: a customer (type 2), a supplier
        // (type 1) and a seller (type 5), each with a matching row in its own table. The doubled
        // quote in entry 5 stores one apostrophe, to see whether it survives the form's own SQL.
        banco().executa(QStringLiteral(
            "create table formapag (recno int auto_increment primary key, Descricao varchar(30), Administracao double) engine=InnoDB;"
            "insert into formapag (Descricao,Administracao) values ('DINHEIRO',0),('BOLETO',0),('CARTAO',5);"
            "insert into recpag (recno,empresa,cliente,documento,tipo,datavencimento,valorprevisto,formapagamento,historico,nf,"
            "numerodocumento) values (5,'LOJA','JOSE','VN-5-F01','2','2023-12-31',100,'DINHEIRO','VENDA D''AGUA 5','000777','CH-1'),"
            " (6,'LOJA','ATACADO','CP-6-F01','1','2023-12-31',80,'DINHEIRO','COMPRA 6','',''),"
            " (7,'LOJA','PEDRO','CM-7','5','2024-01-05',40,'DINHEIRO','COMISSAO','','');"
            "create table fornec (recno int auto_increment primary key, fantasia varchar(60), cpf varchar(14), cgc varchar(20))"
            " engine=InnoDB;"
            "insert into fornec (fantasia,cgc) values ('ATACADO','98.765.432/0001-10');"
            "create table vendedor (recno int auto_increment primary key, nome varchar(60), cpf varchar(14)) engine=InnoDB;"
            "insert into vendedor (nome,cpf) values ('PEDRO','111.222.333-44');"
            "create table empresa (recno int auto_increment primary key, descricao varchar(15), logomarca longblob,"
            " empresanomecompleto varchar(80)) engine=InnoDB;"
            "insert into empresa (descricao,empresanomecompleto) values ('LOJA','LOJA DO CENTRO LTDA');"
            "create table configgeral (recno int auto_increment primary key, logomarca longblob, empresa varchar(80)) engine=InnoDB;"
            "insert into configgeral (empresa) values ('LOJA DO CENTRO')"));
    }
    // The count comes back as text, hence the comparisons with "0" and "3". It tells whether the
    // marks were used up or kept.
    QString marcas() { return um(QStringLiteral("select count(*) from marca")); }
};

// Follows one late entry through the form: the amounts proposed, the edited rates, the
// recalculation, and finally a print with settlement, checked both in the data given to the
// template and in the stored row.
TEST_F(ReciboFormTeste, AnOverdueReceivableCarriesItsChargesAndTheBoxSettlesIt) {
    banco().executa(QStringLiteral("insert into marca (marca) values ('5')"));
    // The right to settle is granted before the form is prepared; the check on CkBaixaAutomatica
    // below expects the box to be enabled with it.
    proceda().ListaDireitos << QStringLiteral("recibobaixafinanceiro");
    TReciboNovo r;
    ASSERT_TRUE(r.prepara(QStringLiteral("JOSE"), QStringLiteral("2")));
    EXPECT_EQ(r.windowTitle(), QStringLiteral("Emitir Recibo Para Cliente"));
    EXPECT_EQ(r.RcPrincipal->text(), QStringLiteral("100,00"));
    // 2% of 100 is 2,00, and 0.033% a day over 10 days is 0,33. With the principal that gives the
    // total of 102,33, which the body text repeats in words.
    EXPECT_EQ(r.RcMulta->text(), QStringLiteral("2,00"));
    EXPECT_EQ(r.RcJuros->text(), QStringLiteral("0,33"));
    EXPECT_EQ(r.RcTotal->text(), QStringLiteral("102,33"));
    EXPECT_EQ(r.RcNumero->text(), QStringLiteral("VN-5-F01"));
    EXPECT_EQ(r.RcNotaFiscal->text(), QStringLiteral("000777"));
    EXPECT_EQ(r.RcCheque->text(), QStringLiteral("CH-1"));
    EXPECT_TRUE(r.RcPrincipal->isReadOnly());
    EXPECT_FALSE(r.RcTaxas->isReadOnly());
    EXPECT_TRUE(r.CkBaixaAutomatica->isEnabled());
    const QString corpo = r.RcCorpo->toPlainText();
    EXPECT_TRUE(corpo.startsWith(QStringLiteral("Recebemos de JOSE a importância de R$ 102,33 (CENTO E DOIS REAIS E TRINTA E TRES CENTAVOS)"
                                                " referente a VENDA D'AGUA 5.")))
        << corpo.toStdString();
    // Leaving the percentages recomputes their amounts: the fine on the
    // principal, the interest per day overdue on the entry.
    r.EdMulta->setText(QStringLiteral("3"));
    // Called directly in place of moving the focus. 3% of the principal of 100 gives 3,00.
    r.SaiMulta();
    EXPECT_EQ(r.RcMulta->text(), QStringLiteral("3,00"));
    r.EdJuros->setText(QStringLiteral("0,1"));
    // 0.1% a day over the 10 days late gives 1,00 on 100. The total keeps its old 102,33, because
    // leaving a field changes only that field's amount.
    r.SaiJuros();
    EXPECT_EQ(r.RcJuros->text(), QStringLiteral("1,00"));
    EXPECT_EQ(r.RcTotal->text(), QStringLiteral("102,33"));  // until the next recalculation
    // Now the total follows: 100 + 3 + 1 = 104,00.
    r.Recalcular();
    EXPECT_EQ(r.RcTotal->text(), QStringLiteral("104,00"));
    // Puts the original rates back, so the later figures start from 102,33 again.
    r.EdMulta->setText(QStringLiteral("2"));
    r.SaiMulta();
    r.EdJuros->setText(QStringLiteral("0,033"));
    r.SaiJuros();
    // A typed service fee counts after the recalculation.
    r.RcTaxas->setText(QStringLiteral("10"));
    // 100 + 2 + 0,33 + 10 = 112,33: the typed fee is added on top of the charges.
    r.Recalcular();
    EXPECT_EQ(r.RcTotal->text(), QStringLiteral("112,33"));
    // The total on screen is still 112,33 at this point. The 102,33 expected in the print and in
    // the stored row requires it to be worked out again before they are written.
    r.RcTaxas->setText(QStringLiteral("0"));
    r.RcCheque->setText(QStringLiteral("CH-9"));
    r.CkBaixaAutomatica->setChecked(true);
    DadosRecibo d;
    CapturaRecibo(r, d);
    // True asks for the printer and reaches the template run as mode "P"; the tests with false
    // expect "S".
    EXPECT_TRUE(r.Emite(true));
    ASSERT_EQ(d.execucoes, 1);
    EXPECT_EQ(d.modo, QStringLiteral("P"));
    EXPECT_EQ(d.texto.value(QStringLiteral("RcTotal")), QStringLiteral("102,33"));
    EXPECT_EQ(d.texto.value(QStringLiteral("RcValor")), QStringLiteral("R$ 102,33"));
    EXPECT_TRUE(d.texto.value(QStringLiteral("RcCorpo")).endsWith(QStringLiteral("\nCPF:123.456.789-09")));
    EXPECT_TRUE(d.texto.value(QStringLiteral("RcCorpo")).contains(QStringLiteral("VENDA D'AGUA 5")));  // quoted, not broken
    EXPECT_EQ(d.texto.value(QStringLiteral("QrDataPagamento")), QStringLiteral("Pagamento:"));  // as stored before the print
    EXPECT_TRUE(d.texto.value(QStringLiteral("RcCheque")).contains(QStringLiteral("CH-9")));
    EXPECT_EQ(d.visto, QStringLiteral("Visto"));
    // concat yields null as soon as one part is null, so this also proves that all five columns
    // were filled. The amount stored is the total with charges, the date is DataHoje, the type
    // went from 2 to 4, and the check number is the one typed in the form.
    EXPECT_EQ(um(QStringLiteral("select concat(valorreal,'|',datapagamento,'|',tipo,'|',numerodocumento,'|',operador) from recpag where recno=5")),
              QStringLiteral("102.3300|2024-01-10|4|CH-9|ANA"));
    // After a successful print the marks are used up, so the same entry is not picked up by the
    // next receipt.
    EXPECT_EQ(marcas(), QStringLiteral("0"));
    EXPECT_TRUE(detalhesLog().join(u'|').contains(QStringLiteral("Baixa via Recibo, Registro=5 Cliente=JOSE")));
    EXPECT_EQ(operacoesLog(), QStringList{QStringLiteral("baixa pagamento")});
}

// Runs the same steps for a supplier and a seller. The document has to come from the right table,
// the payee's name replaces "Visto" as signature, and the entry stays open.
TEST_F(ReciboFormTeste, APayableReceiptIsSignedByThePayeeAndSettlesNothing) {
    const struct {
        const char* marca;
        const char* nome;
        const char* tipo;
        const char* documento;
    } casos[] = {{"6", "ATACADO", "1", "CNPJ:98.765.432/0001-10"}, {"7", "PEDRO", "5", "CPF:111.222.333-44"}};
    for (const auto& k : casos) {
        // Each case starts with exactly one mark, whatever the previous one left.
        banco().executa(QStringLiteral("delete from marca; insert into marca (marca) values ('") + QLatin1String(k.marca) +
                        QStringLiteral("')"));
        TReciboNovo r;
        ASSERT_TRUE(r.prepara(QLatin1String(k.nome), QLatin1String(k.tipo))) << k.nome;
        EXPECT_EQ(r.windowTitle(), QStringLiteral("Emitir Recibo Para Fornecedor / Funcionário"));
        EXPECT_TRUE(r.CkBaixaAutomatica->isHidden());
        EXPECT_TRUE(r.CkDadosCliente->isHidden());
        EXPECT_EQ(r.ReciboDocumento, QLatin1String(k.documento));
        // The roles are turned round: the payee speaks and names the company as the payer, where
        // the customer's receipt begins with "Recebemos de".
        EXPECT_TRUE(r.RcCorpo->toPlainText().startsWith(QStringLiteral("Eu, ") + QLatin1String(k.nome) +
                                                        QStringLiteral(", Recebi de LOJA DO CENTRO LTDA a importância de R$ ")))
            << r.RcCorpo->toPlainText().toStdString();
        // The box is hidden here but can still be checked from code. Doing so proves that a
        // payable entry is not settled whatever the box says.
        r.CkBaixaAutomatica->setChecked(true);
        DadosRecibo d;
        CapturaRecibo(r, d);
        EXPECT_TRUE(r.Emite(false));
        EXPECT_EQ(d.modo, QStringLiteral("S"));
        EXPECT_EQ(d.visto, QLatin1String(k.nome));
        // ifnull keeps the concat from turning null on the empty payment date. "-1" and "-5"
        // therefore mean no payment date and an unchanged type.
        EXPECT_EQ(um(QStringLiteral("select concat(ifnull(datapagamento,'-'),tipo) from recpag where recno=") + QLatin1String(k.marca)),
                  QStringLiteral("-") + QLatin1String(k.tipo));
    }
    // Nobody of that name anywhere: told, and no receipt.
    TReciboNovo r;
    // The same name is tried with both types, because the type decides where the name is looked up
    // and which of the two messages the user gets.
    EXPECT_FALSE(r.prepara(QStringLiteral("NINGUEM"), QStringLiteral("1")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(
        "ANA, Fornecedor / Funcionário [NINGUEM] não Cadastrado, use tecla de atalho para Pesquisar. É necessário que esteja "
        "cadastrado para emissão do Recibo.")));
    EXPECT_FALSE(r.prepara(QStringLiteral("NINGUEM"), QStringLiteral("2")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(
        "ANA, Cliente [NINGUEM] não Cadastrado, use F3 para Pesquisar Clientes. É necessário que o Cliente Esteja Cadastrado para "
        "emissão do Recibo.")));
}

// With more than one mark the form shows the sum and locks the charge fields. Closing it must keep
// the marks, and only the later print may clear them.
TEST_F(ReciboFormTeste, SeveralEntriesLockTheChargesAndClosingWithoutPrintingKeepsTheMarks) {
    banco().executa(QStringLiteral("insert into marca (marca) values ('1'),('2'),('3')"));
    {
        // The first form lives in its own block, so it is gone before the marks are counted and
        // before the second form opens.
        TReciboNovo r;
        ASSERT_TRUE(r.prepara(QStringLiteral("JOSE"), QStringLiteral("2")));
        EXPECT_TRUE(r.ReciboVarios);
        for (QLineEdit* e : {r.EdMulta, r.EdJuros, r.RcTaxas, r.RcMulta, r.RcJuros, r.RcOutros, r.RcProtesto})
            EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
        // 100 + 50,50 + 7 = 157,50. Entry 1 counts as well, although it is already of type 4.
        EXPECT_EQ(r.RcPrincipal->text(), QStringLiteral("157,50"));
        EXPECT_EQ(r.RcNumero->text(), QStringLiteral("VN-2-F01"));  // the last marked entry stands for the receipt
        r.reject();
    }
    // The first use of a connection reads the server's date again.
    DataHoje = QDate(2024, 1, 10);
    EXPECT_EQ(marcas(), QStringLiteral("3"));
    TReciboNovo r;
    ASSERT_TRUE(r.prepara(QStringLiteral("JOSE"), QStringLiteral("2")));
    DadosRecibo d;
    CapturaRecibo(r, d);
    r.Emite(false);
    // The fixture stores no payment date for these three entries, so the date printed is DataHoje.
    // The single entry in the earlier test printed the caption with nothing after it.
    EXPECT_EQ(d.texto.value(QStringLiteral("QrDataPagamento")), QStringLiteral("Pagamento:10/01/2024"));
    EXPECT_EQ(marcas(), QStringLiteral("0"));
}

// Makes the database refuse one of three entries and checks that the settlement is all or nothing:
// no entry changed, no print, marks still there for another try.
TEST_F(ReciboFormTeste, ASettlementThatFailsOnOneEntrySettlesNoneAndKeepsTheMarks) {
    // Opens all three entries again, since entry 1 starts out as type 4. This has to run before
    // the trigger exists, because it updates entry 2 itself.
    banco().executa(QStringLiteral("update recpag set tipo='2', valorreal=null, datavencimento='2023-12-31' where recno in (1,2,3)"));
    banco().executa(QStringLiteral("insert into marca (marca) values ('1'),('2'),('3')"));
    // SQLSTATE 45000 is the one for user-defined errors, and it makes the update of entry 2 fail.
    // With 1 and 3 on either side of it, an entry changed before the failure would be left behind
    // unless it is rolled back.
    banco().executa(QStringLiteral("create trigger recusa before update on recpag for each row begin if new.recno = 2 then "
                                   "signal sqlstate '45000' set message_text = 'recusado'; end if; end"));
    proceda().ListaDireitos << QStringLiteral("recibobaixafinanceiro");
    TReciboNovo r;
    ASSERT_TRUE(r.prepara(QStringLiteral("JOSE"), QStringLiteral("2")));
    r.CkBaixaAutomatica->setChecked(true);
    DadosRecibo d;
    CapturaRecibo(r, d);
    EXPECT_FALSE(r.Emite(true));
    // The settlement comes before the print, so when it fails the template is not run at all and
    // no receipt exists for an unpaid entry.
    EXPECT_EQ(d.execucoes, 0);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, o recibo não foi gravado, nenhum lançamento foi alterado")));
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where tipo='4' or datapagamento is not null")), QStringLiteral("0"));
    EXPECT_EQ(marcas(), QStringLiteral("3"));
}

TEST_F(ReciboFormTeste, TheTemplatePrintsTheReceipt) {
    banco().executa(QStringLiteral("insert into marca (marca) values ('5')"));
    // Gives the customer a billing address next to the main one, so the count below can show that
    // the main address enters the body just once.
    banco().executa(QStringLiteral("update cliente set enderecocob='RUA DA COBRANCA', bairrocob='BARRA', foneresidencial='3333-4444'"));
    TReciboNovo r;
    ASSERT_TRUE(r.prepara(QStringLiteral("JOSE"), QStringLiteral("2")));
    r.CkDadosCliente->setChecked(true);
    EXPECT_EQ(r.RcCorpo->toPlainText().count(QStringLiteral("Endereço:RUA A, 10")), 1);
    // Screenshots are saved only when a capture folder is set; an ordinary run neither shows the
    // window nor writes images.
    if (!PastaCapturas().isEmpty()) {
        r.show();
        SalvaCaptura(&r, QStringLiteral("emitir-recibo"));
    }
    QString texto;
    // Takes over the print step: finds the template by its base name, binds it to the data
    // module's sets and lays it out in memory. This must happen inside the call, since DbFrp()
    // supplies the rows.
    r.executa = [&](const QString& modelo, const QString& titulo, const QString&) {
        IniciaModelosImpressao();
        const QString arquivo = LocalizaModelo(QFileInfo(modelo).completeBaseName(), QString());
        Relatorio rel;
        // A template that cannot be loaded makes the step return false, and the check on Emite
        // then reports it.
        if (!CarregaModelo(rel, arquivo, [](const QString& n) { return DbFrp()->conjunto(n); }, {})) return false;
        const auto p = rel.prepara();
        // The texts of page 1 are joined with a bar, so each expected string has to lie within one
        // printed piece and cannot match across two.
        texto = p->textos(1).join(u'|');
        if (!PastaCapturas().isEmpty()) SalvaCaptura(p->imagem(1, 96), QStringLiteral("recibo-financeiro"));
        // Success also depends on the title, so an empty one would make the Emite check fail.
        return !titulo.isEmpty();
    };
    EXPECT_TRUE(r.Emite(false));
    for (const char* s : {"RECIBO", "R$ 102,33", "VN-5-F01", "000777", "Visto", "Total Geral", "Nome :JOSE DA SILVA",
                          "Faça a presente quitação Totalmente nula."})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("Endereço:RUA A, 10")), 1) << "the customer's block once";
}

// Covers both ways to the paper: a report prepared by the test, checked piece by piece against the
// form's positions, and the complete print call with its own data module.
TEST_F(ReciboTeste, PromissoryNotesOnePerInstalmentWithTheValueInWords) {
    const auto notas = TRelNotaPromissoria::MontaNotaPromissoria(QStringLiteral("LOJA"), QStringLiteral("VN-1"));
    // VN-1 has two instalments and VN-2-F01 is left out. The one already received still gets a
    // note, as its "CEM REAIS" among the expected texts shows.
    ASSERT_EQ(notas.size(), 2u);
    EXPECT_EQ(notas[1].extenso, QStringLiteral("CINQUENTA REAIS E CINQUENTA CENTAVOS"));
    Relatorio r;
    Consulta linhas(&rede());
    // The report draws its rows from linhas, so the query has to stay alive through both the
    // layout and the PDF further down.
    ASSERT_TRUE(TRelNotaPromissoria::PreparaNotas(r, linhas, notas));
    const auto p = r.prepara();
    // One note per band of 306 pixels, the data at the places of the printed form.
    const struct {
        // Positions in pixels from the corner of the piece "Formulario", with the first
        // instalment's values. The due month appears twice on the form, once in the date line and
        // once in the body, hence the two entries for it.
        const char* nome;
        double x, y;
        const char* texto;
    } pecas[] = {{"DiaVencimento1", 451, 9, "10"},     {"MesVencimento1", 495, 9, "Janeiro"},
                 {"AnoVencimento1", 646, 9, "2024"},   {"Documento", 194, 30, "VN-1-F01"},
                 {"ValorReal", 544, 30, "100,00"},     {"MesVencimento2", 350, 59, "Janeiro"},
                 {"EmpresaNome", 151, 105, "LOJA DO CENTRO LTDA"}, {"ValorExtenso", 204, 135, "CEM REAIS"},
                 {"EmitenteNome", 234, 210, "JOSE DA SILVA"},     {"EmitenteCpf", 192, 232, "123.456.789-09"},
                 {"EmitenteEndereco", 400, 232, "RUA A, 10"}};
    // Subtracting this corner removes the page margins, so the table can hold positions within the
    // form itself.
    const QPointF origem = p->peca(1, QStringLiteral("Formulario"))->area.topLeft();
    for (const auto& k : pecas) {
        const auto x = p->peca(1, QLatin1String(k.nome));
        ASSERT_TRUE(x.has_value()) << k.nome;
        EXPECT_NEAR(x->area.x() - origem.x(), k.x, 0.01) << k.nome;
        EXPECT_NEAR(x->area.y() - origem.y(), k.y, 0.01) << k.nome;
        EXPECT_EQ(x->texto, QString::fromUtf8(k.texto)) << k.nome;
    }
    // Collects the top of each "Documento" piece on page 1. Two are expected, and their distance
    // of 306 is the height of one note.
    QList<double> topos;
    for (const PecaPagina& x : p->pecas(1))
        if (x.nome == u"Documento") topos << x.area.y();
    ASSERT_EQ(topos.size(), 2);
    EXPECT_NEAR(topos[1] - topos[0], 306, 0.01);
    const QString texto = pdf(r);
    // These belong to the second instalment only, due 2024-02-09 with 50.5, so they prove that the
    // second band shows its own row and not a copy of the first.
    for (const char* trecho : {"VN-1-F02", "09 de Fevereiro de 2024", "CINQUENTA REAIS E CINQUENTA CENTAVOS", "50,50"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << texto.toStdString();
    if (!PastaCapturas().isEmpty()) SalvaCaptura(p->imagem(1, 96), QStringLiteral("nota-promissoria"));
    // The sales screen's road: the template run on the data module, printed.
    ReiniciaImpressoraCorrente();
    ASSERT_TRUE(TRelNotaPromissoria::ImprimeNotaPromissoria(notas, QStringLiteral("P")));
    EXPECT_TRUE(TextoDoRecibo(UltimoPdfImpresso()).contains(QStringLiteral("CINQUENTA REAIS E CINQUENTA CENTAVOS")));
    // The print call makes its own data module, and none may remain afterwards.
    EXPECT_EQ(DbFrp(), nullptr);
}

}  // namespace

namespace {

// Checks the selection of instalments against near misses and the choice of payee, both with a
// company and without one.
TEST_F(ReciboTeste, PromissoryNotesTakeTheDocumentsOwnInstalmentsAndTheRightPayeeAndIssuer) {
    // The near misses are VN-123-F01, which begins with the same characters as VN-12, and
    // VN-12-F04, which belongs to another company. The two payees have different names and
    // numbers, so a mix-up shows, and the customer has both a CPF and a CNPJ.
    banco().executa(QStringLiteral(
        "create table empresa (recno int auto_increment primary key, descricao varchar(15), razaosocial varchar(60),"
        " cnpj varchar(20), endereco varchar(60)) engine=InnoDB;"
        "insert into empresa (descricao,razaosocial,cnpj,endereco) values ('LOJA','LOJA DO CENTRO LTDA','11.111.111/0001-11','AV SETE');"
        "create table configgeral (recno int auto_increment primary key, razaosocial varchar(60), cnpjempresa varchar(20),"
        " endereco varchar(60)) engine=InnoDB;"
        "insert into configgeral (razaosocial,cnpjempresa,endereco) values ('MATRIZ GERAL SA','22.222.222/0001-22','RUA DA MATRIZ');"
        "insert into cliente (fantasia,nome,cpf,cgc,endereco) values ('FIRMA','FIRMA LTDA','123.456.789-09','33.333.333/0001-33','RUA B');"
        "insert into recpag (recno,empresa,cliente,documento,tipo,datavencimento,valorprevisto) values"
        " (10,'LOJA','FIRMA','VN-12-F01','2','2024-03-05',10),"
        " (11,'LOJA','FIRMA','VN-12-F02','2','2024-04-05',20),"
        " (12,'LOJA','FIRMA','VN-12-F03','2','2024-05-05',30),"
        " (13,'LOJA','FIRMA','VN-123-F01','2','2024-03-05',99),"
        " (14,'OUTRA','FIRMA','VN-12-F04','2','2024-06-05',40)"));
    // Leaves entries 10, 11 and 12: number 13 belongs to document VN-123 and number 14 to the
    // company OUTRA.
    auto notas = TRelNotaPromissoria::MontaNotaPromissoria(QStringLiteral("LOJA"), QStringLiteral("VN-12"));
    ASSERT_EQ(notas.size(), 3u);
    const char* extensos[] = {"DEZ REAIS", "VINTE REAIS", "TRINTA REAIS"};
    for (size_t i = 0; i < 3; ++i) {
        // The hyphen after 12 is what excludes VN-123-F01, which shares only the part before it.
        EXPECT_TRUE(notas[i].numero.startsWith(QStringLiteral("VN-12-F0"))) << notas[i].numero.toStdString();
        EXPECT_EQ(notas[i].extenso, QLatin1String(extensos[i]));
        EXPECT_EQ(notas[i].documentoEmitente, QStringLiteral("33.333.333/0001-33"));  // the CNPJ before the CPF
        EXPECT_EQ(notas[i].empresa, QStringLiteral("LOJA DO CENTRO LTDA"));
        EXPECT_EQ(notas[i].documentoEmpresa, QStringLiteral("11.111.111/0001-11"));
    }
    // The parts of the due date 2024-03-05 arrive as ready texts: the day keeps its leading zero
    // and the month is its Portuguese name.
    EXPECT_EQ(notas[0].dia, QStringLiteral("05"));
    EXPECT_EQ(notas[0].mes, QStringLiteral("Março"));
    EXPECT_EQ(notas[0].ano, QStringLiteral("2024"));
    // Without a company: the configuration's payee and every company's instalments.
    notas = TRelNotaPromissoria::MontaNotaPromissoria(QString(), QStringLiteral("VN-12"));
    // The three from before plus VN-12-F04 of the other company; VN-123-F01 stays out here too.
    ASSERT_EQ(notas.size(), 4u);
    EXPECT_EQ(notas[0].empresa, QStringLiteral("MATRIZ GERAL SA"));
    EXPECT_EQ(notas[0].documentoEmpresa, QStringLiteral("22.222.222/0001-22"));
    // A number with a wildcard character takes nothing it does not name.
    EXPECT_TRUE(TRelNotaPromissoria::MontaNotaPromissoria(QStringLiteral("LOJA"), QStringLiteral("VN-1_")).empty());
    // An apostrophe in a name reaches the template whole.
    banco().executa(QStringLiteral("update cliente set nome='FIRMA D''OESTE LTDA' where fantasia='FIRMA'"));
    Relatorio r;
    Consulta linhas(&rede());
    ASSERT_TRUE(TRelNotaPromissoria::PreparaNotas(
        r, linhas, TRelNotaPromissoria::MontaNotaPromissoria(QStringLiteral("LOJA"), QStringLiteral("VN-12"))));
    const QString texto = pdf(r);
    for (const char* trecho : {"LOJA DO CENTRO LTDA", "11.111.111/0001-11", "FIRMA D'OESTE LTDA", "VN-12-F03", "TRINTA REAIS"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("VN-123")));
    EXPECT_EQ(r.prepara()->total(), 1);  // three notes of 306 pixels on one A4 page
}

}  // namespace

namespace {

// Checks that the receipt form can be created from its class name alone, as a caller without the
// type would do.
TEST(ReciboRegistro, TheReceiptIsReachedByItsName) {
    // The registry outlives a single test, so it is emptied both before and after: entries from
    // elsewhere cannot make this pass, and these do not leak into other tests.
    LimpaRegistroFormularios();
    RegistraTelasRecibos();
    EXPECT_TRUE(EntradaRegistrada(QStringLiteral("TReciboNovo"), QStringLiteral("MontaRecibo")));
    QWidget* f = CriaFormulario(QStringLiteral("TReciboNovo"));
    // The factory returns a plain QWidget, and the cast gives null if the name led to another
    // class or to nothing.
    EXPECT_NE(dynamic_cast<TReciboNovo*>(f), nullptr);
    // The form has no parent here, so the test has to delete it.
    delete f;
    // The hook through which other code opens the receipt must hold a callable once the forms are
    // registered.
    EXPECT_TRUE(bool(MontaReciboGancho));
    LimpaRegistroFormularios();
}

}  // namespace
