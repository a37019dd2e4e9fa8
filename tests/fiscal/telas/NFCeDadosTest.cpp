// The NFC-e screen's pages of referenced documents, transport and import
// declaration, offscreen over the database (and docs/screenshots/
// nfce-referencias.png, nfce-transporte.png and nfce-importacao.png when
// ZV_CAPTURA_TELAS names a folder).

#include "fiscal/AmbienteNotaFiscal.h"

#include "core/Globais.h"
#include "fiscal/EmissaoNfce.h"
#include "fiscal/telas/NFCe.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "schema/EsquemaFiscal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// Prepares a customer, a sale and a product with weights, then lets the tests work the screen
// without a person: abre() loads a movement, w() finds a field by object name, digita() and sai()
// imitate typing and leaving. Results are read from the widgets, from the database or from the
// note handed to the issue.
class TelaNfceDados : public AmbienteNotaFiscal {
protected:
    void SetUp() override {
        AmbienteNotaFiscal::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // These two tables are created before any screen is opened, as the tests insert into them
        // and the reference and transport pages work on them.
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFiscal(), "nfeconhecimento")));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesClientes(), "transpor")));
        cliente(QStringLiteral("JOSE"));
        venda(QStringLiteral("VE-000090"));
        produto(QStringLiteral("P1"), 10);
        // Gross 2 and net 1.8 per unit are the figures behind the totals that the transport test
        // expects.
        sql(QStringLiteral("update estoque set peso=2, pesoliquido=1.8 where codigo='P1'"));
    }
    void TearDown() override {
        // The pointer is null when a test opened no screen or has already closed it itself, as the
        // import test does.
        if (tela_) {
            tela_->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        AmbienteNotaFiscal::TearDown();
    }
    // Inserts a movement line of type '1' with a fixed total of 10. The optional extra is one
    // "column=value" pair split at the first equals sign: "valorfrete=4" adds ",valorfrete" to the
    // columns and ",4" to the values. The value goes into the SQL as written, so a text needs its
    // own quotes.
    void linha(const QString& numero, const QString& codigo, double qtde, const QString& extra = QString()) {
        sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,descricao,qtde,unidade,total,tipo%4) values "
                           "('LOJA','%1','%2','PRODUTO %2',%3,'UN',10,'1'%5)")
                .arg(numero, codigo, QString::number(qtde), extra.isEmpty() ? QString() : QStringLiteral(",") + extra.section(u'=', 0, 0),
                     extra.isEmpty() ? QString() : QStringLiteral(",") + extra.section(u'=', 1)));
    }
    // Opens a movement in a new screen and keeps it in tela_, where the other helpers look. The
    // pointer is overwritten, so a screen already open has to be closed first.
    TNotaFiscalEletronicaConsumidor* abre(const QString& numero, const QString& cliente = QStringLiteral("JOSE")) {
        tela_ = new TNotaFiscalEletronicaConsumidor;
        tela_->DefineParametros({});
        fiscal::ArgumentosNota a;
        a.empresa = QStringLiteral("LOJA");
        a.numero = numero;
        a.cliente = cliente;
        // The lines are asked for in order of code; the import test relies on this.
        a.ordem = QStringLiteral("codigo");
        // An ASSERT would not compile here because the function returns a value, so a failed load
        // is recorded and the test goes on.
        EXPECT_TRUE(tela_->MostrarNotaFiscal(a));
        tela_->resize(1180, 680);
        tela_->show();
        QApplication::processEvents();
        tela_->BtnConfigurarClick();
        return tela_;
    }
    // Finds a child by object name and type, a line edit unless told otherwise. A wrong name or a
    // wrong type gives a null pointer, and the recorded failure carries the name so the culprit
    // can be told.
    template <class T = QLineEdit>
    T* w(const QString& nome) {
        T* x = tela_->findChild<T*>(nome);
        EXPECT_NE(x, nullptr) << nome.toStdString();
        return x;
    }
    // QLineEdit::setText() emits neither textEdited nor editingFinished, so both are emitted by
    // hand to make the screen react as it does to a person typing.
    void digita(const QString& nome, const QString& texto) {
        QLineEdit* e = w(nome);
        e->setText(texto);
        emit e->textEdited(texto);
        emit e->editingFinished();
    }
    // Leaving a field, as the focus moving on does.
    void sai(const QString& nome) {
        // The event is sent straight to the field, so the test does not depend on the window
        // really holding the focus, which cannot be counted on offscreen.
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w(nome), &saida);
    }
    // The data pages are tabs within a tab: the outer one is brought forward first, then the inner
    // one is chosen by its title. A title that is not found leaves the current page as it was.
    void paginaDados(const QString& titulo) {
        auto* page = w<QTabWidget>(QStringLiteral("Page"));
        auto* dados = w<QTabWidget>(QStringLiteral("PgDados"));
        page->setCurrentWidget(dados);
        for (int i = 0; i < dados->count(); ++i)
            if (dados->tabText(i) == titulo) dados->setCurrentIndex(i);
        QApplication::processEvents();
    }
    void paginaTransporte() {
        auto* page = w<QTabWidget>(QStringLiteral("Page"));
        for (int i = 0; i < page->count(); ++i)
            if (page->tabText(i) == u"Transportadora") page->setCurrentIndex(i);
        QApplication::processEvents();
    }
    void captura(const QString& arquivo) {
        // Without the variable no picture is written and the tests run the same.
        const QString pasta = qEnvironmentVariable("ZV_CAPTURA_TELAS");
        if (pasta.isEmpty()) return;
        // Pending layout and paint events are handled first so that the picture shows the final
        // state.
        QApplication::processEvents();
        tela_->grab().save(pasta + u'/' + arquivo);
    }
    int linhasGrade(const QString& nome) { return w<GradeDados>(nome)->model()->rowCount(); }

    // Set by abre() and closed by TearDown, unless the test closes the screen and sets it back to
    // null.
    TNotaFiscalEletronicaConsumidor* tela_ = nullptr;
};

// One screen is taken through the paper note, the electronic key, the producer's note and the
// coupon, and the rows pile up in nfeconhecimento. The counts further down depend on every earlier
// step, so a step added or removed changes them.
TEST_F(TelaNfceDados, ReferencesOpenInTheCouponViewWhenCitedAndIncludeEachKindThroughTheirPanels) {
    // The coupon is there before the screen opens, which is why the page starts on the coupon view
    // with one row.
    sql(QStringLiteral("insert into nfeconhecimento (empresa,numero,modelo,numecf,tipo,numcoo) values "
                       "('LOJA','VE-000090','2C','001','Cupom','000777')"));
    abre(QStringLiteral("VE-000090"));
    paginaDados(QStringLiteral("Documentos de Referência"));
    auto* visao = w<QComboBox>(QStringLiteral("CbTipoReferencia"));
    EXPECT_EQ(visao->currentText(), QStringLiteral("Cupons Fiscais Vinculado"));
    EXPECT_EQ(linhasGrade(QStringLiteral("DBGrid1")), 1);

    // A paper note: series 1 and number 1234 are rewritten on leaving; a
    // letter is refused with the focus back on the field.
    visao->setCurrentText(QStringLiteral("Notas e Conhecimentos Fiscais"));
    // Changing a combo box from code does not emit activated(), the signal of a person's choice,
    // so the test calls the handlers itself throughout.
    tela_->ListarReferencias();
    tela_->SpeedButton2Click();
    ASSERT_TRUE(w<QFrame>(QStringLiteral("PnReferencias"))->isVisible());
    w<QComboBox>(QStringLiteral("CbRefTipoConhecimento"))->setCurrentText(QStringLiteral("Nota Fiscal"));
    tela_->CbRefTipoConhecimentoChange();
    EXPECT_TRUE(w<QGroupBox>(QStringLiteral("GroupBox4"))->isVisible());
    EXPECT_FALSE(w<QGroupBox>(QStringLiteral("GroupBox3"))->isVisible());
    EXPECT_EQ(w(QStringLiteral("Edtref01Modelo"))->text(), QStringLiteral("01"));
    // The cases run in order on the same fields. Series are filled to three digits, with an empty
    // one becoming "000", and numbers to nine. The last case puts a valid number back after the
    // refused "12a4", as the note is saved with it.
    const struct {
        const char* campo;
        const char* digitado;
        const char* guardado;  // nullptr: refused
    } casos[] = {{"Edtref01serie", "1", "001"},
                 {"Edtref01serie", "", "000"},
                 {"Edtref01Numero", "1234", "000001234"},
                 {"Edtref01Numero", "12a4", nullptr},
                 {"Edtref01Numero", "1234", "000001234"}};
    for (const auto& c : casos) {
        // Forgets the messages of the previous case, so that an accepted value can be held to none
        // and a refused one to exactly one.
        apresentador_.limpa();
        w(QString::fromLatin1(c.campo))->setText(QString::fromLatin1(c.digitado));
        sai(QString::fromLatin1(c.campo));
        if (c.guardado) {
            EXPECT_EQ(w(QString::fromLatin1(c.campo))->text(), QString::fromLatin1(c.guardado)) << c.campo << " " << c.digitado;
            EXPECT_TRUE(apresentador_.pedidos().isEmpty());
        } else {
            ASSERT_EQ(apresentador_.pedidos().size(), 1);
            EXPECT_EQ(apresentador_.pedidos()[0].texto, QStringLiteral("ANA, erro na formatação do campo, é permitido apenas números!"));
            EXPECT_EQ(apresentador_.pedidos()[0].titulo, QStringLiteral("ERRO"));
            EXPECT_EQ(w(QString::fromLatin1(c.campo))->text(), QString::fromLatin1(c.digitado));
        }
    }
    // The table left the series at "000", from its empty case; it is set again so that the saved
    // row carries "001".
    w(QStringLiteral("Edtref01serie"))->setText(QStringLiteral("1"));
    sai(QStringLiteral("Edtref01serie"));
    w(QStringLiteral("Edtref01UF"))->setText(QStringLiteral("BA"));
    captura(QStringLiteral("nfce-referencias.png"));
    tela_->SpeedButton3Click();
    EXPECT_FALSE(w<QFrame>(QStringLiteral("PnReferencias"))->isVisible());
    // In MySQL concat() gives null when one part is null, so this match also proves that the key
    // was saved as an empty text.
    EXPECT_EQ(valor(QStringLiteral("select concat(tipo,'|',serie,'|',numeronf,'|',modelo,'|',uf,'|',chvacesso) from nfeconhecimento"
                                   " where numero='VE-000090' and tipo='Nota Fiscal'")),
              QStringLiteral("Nota Fiscal|001|000001234|01|BA|"));
    EXPECT_EQ(linhasGrade(QStringLiteral("DBGrid1")), 2) << "every view lists all the movement's rows";

    // A key another movement of the company cites is refused and the panel keeps it.
    const QString chave = QStringLiteral("29261212345678000195650010000000071000000070");
    // The key is planted under another movement. After the refusal the count must still be 1,
    // which is this row.
    sql(QStringLiteral("insert into nfeconhecimento (empresa,numero,tipo,chvacesso) values ('LOJA','VE-OUTRA','NF-e','%1')").arg(chave));
    tela_->SpeedButton2Click();
    w<QComboBox>(QStringLiteral("CbRefTipoConhecimento"))->setCurrentText(QStringLiteral("NF-e"));
    tela_->CbRefTipoConhecimentoChange();
    EXPECT_TRUE(w<QGroupBox>(QStringLiteral("GroupBox3"))->isVisible());
    w(QStringLiteral("EdtRefChaveAcesso"))->setText(chave);
    apresentador_.limpa();
    tela_->SpeedButton3Click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, Este registro já foi inserido!")));
    EXPECT_TRUE(w<QFrame>(QStringLiteral("PnReferencias"))->isVisible());
    EXPECT_EQ(w(QStringLiteral("EdtRefChaveAcesso"))->text(), chave);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfeconhecimento where chvacesso='%1'").arg(chave)), QStringLiteral("1"));
    // This button closes the panel without saving, and the next kind starts from a closed panel.
    tela_->SpeedButton4Click();
    EXPECT_FALSE(w<QFrame>(QStringLiteral("PnReferencias"))->isVisible());

    // A producer's note, exempt: the 27 states and "ISENTO".
    visao->setCurrentText(QStringLiteral("Notas Fiscais de Produtor"));
    tela_->ListarReferencias();
    tela_->SpeedButton2Click();
    auto* ufs = w<QComboBox>(QStringLiteral("ComboRefNFPUF"));
    ASSERT_EQ(ufs->count(), 27);
    EXPECT_EQ(ufs->itemText(0), QStringLiteral("AC"));
    EXPECT_EQ(ufs->itemText(26), QStringLiteral("TO"));
    ufs->setCurrentText(QStringLiteral("BA"));
    digita(QStringLiteral("EdtRefNFPSerie"), QStringLiteral("2"));
    digita(QStringLiteral("EdtRefNFPnNF"), QStringLiteral("88"));
    digita(QStringLiteral("EdtRefNFPAAMM"), QStringLiteral("2612"));
    // A registration is typed before the exemption is ticked, to prove that "ISENTO" is what gets
    // saved and not the 999 left in the field.
    digita(QStringLiteral("EdtRefNFPIE"), QStringLiteral("999"));
    w<QCheckBox>(QStringLiteral("CheckRefNFPIsento"))->setChecked(true);
    // setChecked() does not emit clicked(), so the handler that disables the registration field is
    // called directly.
    tela_->CheckRefNFPIsentoClick();
    EXPECT_FALSE(w(QStringLiteral("EdtRefNFPIE"))->isEnabled());
    tela_->SpeedReferenciasProdutorOKClick();
    EXPECT_EQ(valor(QStringLiteral("select concat(modelo,'|',uf,'|',mesemis,'|',inscestadual) from nfeconhecimento where tipo='Produtor'")),
              QStringLiteral("04|BA|2612|ISENTO"));
    EXPECT_FALSE(w<QFrame>(QStringLiteral("PnReferenciasProdutor"))->isVisible());

    // Coupons: by hand (ECF preset "001", model 2C); a period ending before it starts adds nothing.
    visao->setCurrentText(QStringLiteral("Cupons Fiscais Vinculado"));
    tela_->ListarReferencias();
    sql(QStringLiteral("update venda set cupomfiscal='000123', data=curdate() where numero='VE-000090'"));
    tela_->SpeedButton2Click();
    // The period is proposed from the first day of a month.
    EXPECT_TRUE(w(QStringLiteral("DocumentoInicio"))->text().startsWith(QStringLiteral("01/")));
    w<QComboBox>(QStringLiteral("CbTipoIncCupom"))->setCurrentText(QStringLiteral("Por Periódo"));
    tela_->CbTipoIncCupomChange();
    w(QStringLiteral("DocumentoInicio"))->setText(QStringLiteral("10/01/2026"));
    w(QStringLiteral("DocumentoFim"))->setText(QStringLiteral("01/01/2026"));
    // The whole table is counted, not just this movement, so a row added under any number would
    // show.
    const QString antes = valor(QStringLiteral("select count(*) from nfeconhecimento"));
    tela_->SpeedButton9Click();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfeconhecimento")), antes);
    // The panel is asked for again after the period attempt, before the manual way of including is
    // chosen.
    tela_->SpeedButton2Click();
    w<QComboBox>(QStringLiteral("CbTipoIncCupom"))->setCurrentText(QStringLiteral("Manualmente"));
    tela_->CbTipoIncCupomChange();
    EXPECT_EQ(w(QStringLiteral("EdtNumEcf"))->text(), QStringLiteral("001"));
    EXPECT_EQ(w<QComboBox>(QStringLiteral("CbModeloCupom"))->currentText(), QStringLiteral("2C"));
    digita(QStringLiteral("EdtNumCOO"), QStringLiteral("000555"));
    tela_->SpeedButton9Click();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from nfeconhecimento where numero='VE-000090' and numcoo='000555' and numecf='001'")),
              QStringLiteral("1"));
    const int linhas = linhasGrade(QStringLiteral("DBGrid1"));
    // The four rows are the coupon planted at the start, the paper note, the producer's note and
    // the coupon typed by hand. The key under VE-OUTRA is not among them, as it belongs to another
    // movement.
    EXPECT_EQ(linhas, 4);

    // Delete asks first: "no" keeps the row, "yes" removes it.
    apresentador_.limpa();
    apresentador_.responde(QStringLiteral("NAO"));
    tela_->SpeedButton7Click();
    EXPECT_EQ(linhasGrade(QStringLiteral("DBGrid1")), linhas);
    ASSERT_FALSE(apresentador_.pedidos().isEmpty());
    // The text is compared whole, with its leading space.
    EXPECT_EQ(apresentador_.pedidos()[0].texto, QStringLiteral(" ANA, deseja realmente excluir"));
    apresentador_.responde(QStringLiteral("SIM"));
    tela_->SpeedButton7Click();
    EXPECT_EQ(linhasGrade(QStringLiteral("DBGrid1")), linhas - 1);
}

// Follows the transport page from the totals it opens with, through the freight and the choice of
// a carrier, to clearing it. The steps share one row of dadosnf, and what is checked after
// clearing depends on what was filled in before.
TEST_F(TelaNfceDados, TransportPageShowsTheLoadedWeightsPicksClearsAndTakesTheFreight) {
    linha(QStringLiteral("VE-000090"), QStringLiteral("P1"), 1.5);
    linha(QStringLiteral("VE-000090"), QStringLiteral("P1"), 1.5);
    linha(QStringLiteral("VE-000090"), QStringLiteral("P1"), 9);
    // The line of 9 is turned into type 'R', which the totals leave out. That leaves 1.5 + 1.5 = 3
    // units, 3 x 2 = 6 gross and 3 x 1.8 = 5.4 net.
    sql(QStringLiteral("update vendadet set tipo='R' where qtde=9"));
    // The plate is stored in lower case and uf differs from uf2, so the checks can tell that the
    // plate was upper-cased and that the state shown beside it came from uf2.
    sql(QStringLiteral("insert into transpor (nome, placa, endereco, municipio, uf, uf2, cnpj, inscricaoestadual) values "
                       "('Rápido Ltda','abc1234','Rua A','SALVADOR','BA','SE','11.222.333/0001-81','123')"));
    QStringList entradas;
    // A plain widget takes the place of the register form. Its entry point notes the name it was
    // called with and posts its own deletion, so the test can see the call without the real form.
    RegistraFormulario(QStringLiteral("TTabelasAdmin"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TTabelasAdmin"), QStringLiteral("EditarTransportadora"),
                    [&entradas](QWidget* f, const PedidoEntrada& p) {
                        entradas << p.entrada;
                        f->deleteLater();
                    });
    abre(QStringLiteral("VE-000090"));
    paginaTransporte();
    EXPECT_EQ(w(QStringLiteral("DbQuantidade"))->text(), QStringLiteral("3"));
    EXPECT_EQ(w(QStringLiteral("DBEdit22"))->text(), QStringLiteral("6"));
    EXPECT_EQ(w(QStringLiteral("DBEdit27"))->text(), QStringLiteral("5.4"));
    // no freight on the lines: "0,00", typed freely and rewritten on leaving
    auto* frete = w(QStringLiteral("EdtFreteValor"));
    EXPECT_EQ(frete->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(frete->isReadOnly());
    frete->setText(QStringLiteral("1234,5"));
    tela_->EdtFreteValorExit();
    EXPECT_EQ(frete->text(), QStringLiteral("1.234,50"));
    // The freight must also reach the note that is issued, already in the rewritten form and not
    // marked as read-only.
    EXPECT_EQ(fiscal::TelaDaNota(tela_->nota()).freteValor, QStringLiteral("1.234,50"));
    EXPECT_FALSE(fiscal::TelaDaNota(tela_->nota()).freteSomenteLeitura);

    // the carrier picked by name, whatever the case; its plate upper-cased
    auto* transportadora = w<QComboBox>(QStringLiteral("DbgTransportadora"));
    EXPECT_EQ(transportadora->findText(QStringLiteral("Rápido Ltda")), 0);
    // The name is given in capitals, accent included, yet the registered carrier is found and the
    // box goes back to the registered spelling.
    transportadora->setCurrentText(QStringLiteral("RÁPIDO LTDA"));
    tela_->DbgTransportadoraCloseUp();
    EXPECT_EQ(w(QStringLiteral("DBEdit30"))->text(), QStringLiteral("ABC1234"));
    EXPECT_EQ(transportadora->currentText(), QStringLiteral("Rápido Ltda"));
    EXPECT_EQ(w(QStringLiteral("DBEdit29"))->text(), QStringLiteral("SE"));
    EXPECT_EQ(valor(QStringLiteral("select concat(transnome,'|',transmun,'|',transcgc) from dadosnf")),
              QStringLiteral("Rápido Ltda|SALVADOR|11.222.333/0001-81"));
    // typed fields are on the row when left
    digita(QStringLiteral("DbEspecie"), QStringLiteral("CAIXA"));
    digita(QStringLiteral("DBEdit20"), QStringLiteral("ZV"));
    // The row is read at once, with no save in between: finishing a field is enough to write it.
    EXPECT_EQ(valor(QStringLiteral("select concat(transespecie,'|',transmarca) from dadosnf")), QStringLiteral("CAIXA|ZV"));
    tela_->RdDestinatarioClick();
    EXPECT_EQ(valor(QStringLiteral("select frete from dadosnf")), QStringLiteral("1"));
    captura(QStringLiteral("nfce-transporte.png"));
    // "Limpar": the carrier and the volume texts go, the payer and weights stay
    tela_->BtLimparDadosClick();
    // The first four parts, plate, name, kind and brand, are empty. After them come the payer 1
    // chosen above, the gross weight 6 and the quantity 3.
    EXPECT_EQ(valor(QStringLiteral("select concat(placa,'|',transnome,'|',transespecie,'|',transmarca,'|',frete,'|',transpesobruto,'|',"
                                   "transqtde) from dadosnf")),
              QStringLiteral("||||1|6|3"));
    EXPECT_TRUE(w(QStringLiteral("DBEdit30"))->text().isEmpty());
    // the carrier register opens through the registry
    tela_->CaminhaoClick();
    EXPECT_EQ(entradas, QStringList{QStringLiteral("EditarTransportadora")});
    // All the changes above went to a single row; none of them added a second one.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dadosnf")), QStringLiteral("1"));
}

// Here the lines carry their own freight, 4 + 6 = 10, so the field shows the sum and takes no
// typing.
TEST_F(TelaNfceDados, FreightSpreadOnTheLinesIsShownReadOnly) {
    linha(QStringLiteral("VE-000090"), QStringLiteral("P1"), 1, QStringLiteral("valorfrete=4"));
    linha(QStringLiteral("VE-000090"), QStringLiteral("P1"), 1, QStringLiteral("valorfrete=6"));
    abre(QStringLiteral("VE-000090"));
    auto* frete = w(QStringLiteral("EdtFreteValor"));
    EXPECT_EQ(frete->text(), QStringLiteral("10,00"));
    EXPECT_TRUE(frete->isReadOnly());
    // A read-only field still accepts setText() from code. The test uses this to put in 99 and
    // prove that leaving the field does not carry it into the note.
    frete->setText(QStringLiteral("99"));
    tela_->EdtFreteValorExit();
    const fiscal::TelaNfce t = fiscal::TelaDaNota(tela_->nota());
    EXPECT_EQ(t.freteValor, QStringLiteral("10,00"));
    EXPECT_TRUE(t.freteSomenteLeitura) << "already in the movement's total";
}

// Opens a sale and then a purchase, each in its own screen. The import tab must be hidden for the
// first and shown for the second, where the lines and the declaration fields are also checked.
TEST_F(TelaNfceDados, ImportPageOnlyForPurchasesListsTheLinesAndHandsTheDeclarationToTheIssue) {
    const struct {
        const char* numero;
        bool pagina;
    } casos[] = {{"VE-000090", false}, {"CP-000007", true}};
    cliente(QStringLiteral("EXPORT CO"), QStringLiteral("fornec"));
    venda(QStringLiteral("CP-000007"), QStringLiteral("EXPORT CO"));
    // P2 is inserted before P1 on purpose: the grid must show FAB-1 first, which proves the order
    // by code and not by insertion.
    linha(QStringLiteral("CP-000007"), QStringLiteral("P2"), 1, QStringLiteral("codigofornecedor='FAB-2'"));
    linha(QStringLiteral("CP-000007"), QStringLiteral("P1"), 1, QStringLiteral("codigofornecedor='FAB-1'"));
    linha(QStringLiteral("CP-000007"), QStringLiteral("P3"), 1);
    // With type 'R' the P3 line drops out of the list, so two of the three lines remain.
    sql(QStringLiteral("update vendadet set tipo='R' where codigo='P3'"));
    for (const auto& c : casos) {
        abre(QString::fromLatin1(c.numero), c.pagina ? QStringLiteral("EXPORT CO") : QStringLiteral("JOSE"));
        auto* dados = w<QTabWidget>(QStringLiteral("PgDados"));
        // The tab is looked up through its page widget, so the check holds whatever its title or
        // position.
        const int i = dados->indexOf(w<QWidget>(QStringLiteral("TbImportacao")));
        EXPECT_EQ(dados->isTabVisible(i), c.pagina) << c.numero;
        if (c.pagina) {
            auto* grade = w<GradeDados>(QStringLiteral("GradeImportacao"));
            ASSERT_EQ(grade->model()->rowCount(), 2);
            EXPECT_EQ(grade->model()->index(0, 0).data().toString(), QStringLiteral("FAB-1")) << "in the screen's order";
            EXPECT_EQ(grade->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Cod.Fab."));
            w(QStringLiteral("EdtDeclaNumerodi"))->setText(QStringLiteral("26/0001234-5"));
            w(QStringLiteral("EdtDeclaDatadi"))->setText(QStringLiteral("02/12/2026"));
            w(QStringLiteral("EdtDeclaLocal"))->setText(QStringLiteral("PORTO DE SALVADOR"));
            w(QStringLiteral("EdtDeclaUF"))->setText(QStringLiteral("BA"));
            w(QStringLiteral("EdtDeclaDataDesem"))->setText(QStringLiteral("05/12/2026"));
            w(QStringLiteral("EdtDeclaCodExportador"))->setText(QStringLiteral("EXP-9"));
            w(QStringLiteral("EdtCodigoFabricante"))->setText(QStringLiteral("FAB-0"));
            paginaDados(QStringLiteral("Importação"));
            captura(QStringLiteral("nfce-importacao.png"));
            // No handler is called after the fields are filled: the values must be picked up when
            // the note is turned into the data for the issue.
            const fiscal::TelaNfce t = fiscal::TelaDaNota(tela_->nota());
            EXPECT_EQ(t.declaracaoNumero, QStringLiteral("26/0001234-5"));
            EXPECT_EQ(t.declaracaoData, QStringLiteral("02/12/2026"));
            EXPECT_EQ(t.declaracaoLocal, QStringLiteral("PORTO DE SALVADOR"));
            EXPECT_EQ(t.declaracaoUf, QStringLiteral("BA"));
            EXPECT_EQ(t.declaracaoDataDesembaraco, QStringLiteral("05/12/2026"));
            EXPECT_EQ(t.declaracaoCodigoExportador, QStringLiteral("EXP-9"));
            EXPECT_EQ(t.codigoFabricante, QStringLiteral("FAB-0"));
        } else {
            // an untouched date mask is no date
            EXPECT_TRUE(fiscal::TelaDaNota(tela_->nota()).declaracaoData.isEmpty());
        }
        // The screen has to be gone before the next case overwrites the pointer, and the null
        // tells TearDown that nothing is left to close.
        tela_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tela_ = nullptr;
    }
}

}  // namespace
