// The NFC-e screen's after-issue panels offscreen: contingency sending,
// voiding and the readers of the XML (and their screenshots when
// ZV_CAPTURA_TELAS names a folder).

#include "fiscal/AmbienteNotaFiscal.h"

#include "fiscal/telas/NFCe.h"
#include "support/CapturaTela.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Drives the NFC-e screen through its own widgets, looked up by object name, and checks what its
// panels show, refuse and keep. The fixture adds a customer and a sale to the inherited
// environment and shows the screen, so a test starts from a visible window. Tests click or call
// entries of `acoes`, then read the widgets, the record in `nota().r` and the messages gathered in
// `apresentador_`. The helpers and TearDown work on `tela_`, so a test that reopens the screen
// must store the new one there.
class PaineisNfce : public AmbienteNotaFiscal {
protected:
    void SetUp() override {
        AmbienteNotaFiscal::SetUp();
        // A fatal failure or a skip in the base only returns from the base's own SetUp, so it is
        // asked about again here; `tela_` then stays null.
        if (IsSkipped() || HasFatalFailure()) return;
        cliente(QStringLiteral("JOSE"));
        venda(QStringLiteral("VE-000090"));
        tela_ = new TNotaFiscalEletronicaConsumidor;
        tela_->DefineParametros({});
        tela_->resize(1100, 720);
        tela_->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when SetUp stopped early, and then there is no screen to
        // close.
        if (tela_) {
            tela_->close();
            // The closed screen is deleted through a posted event, sent here by hand so that the
            // widget is gone before the base environment is taken down.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        AmbienteNotaFiscal::TearDown();
    }
    // EXPECT is used because GoogleTest's fatal asserts need a void function. A miss is recorded
    // and null is returned, so a caller that must stop there asserts on the pointer itself.
    template <class T>
    T* filho(const char* nome) {
        T* w = tela_->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    // Does nothing when the variable is unset or empty. The folder must already exist, since
    // saving an image creates no directories.
    void captura(const QString& nome) {
        const QString pasta = qEnvironmentVariable("ZV_CAPTURA_TELAS");
        if (pasta.isEmpty()) return;
        QApplication::processEvents();
        tela_->grab().save(pasta + u'/' + nome);
    }
    TNotaFiscalEletronicaConsumidor* tela_ = nullptr;
};

}  // namespace

TEST_F(PaineisNfce, ContingenciaMostraODiaSoNasFormasDoDia) {
    tela_->acoes.value(QStringLiteral("DanfEnviaContingencia"))();
    auto* painel = filho<QFrame>("PnContingencia");
    ASSERT_TRUE(painel && painel->isVisible());
    auto* empresa = filho<QComboBox>("CbEmpresaContingencia");
    // findText gives -1 for a missing text; the company must be listed because it is selected
    // again further down.
    EXPECT_GE(empresa->findText(QStringLiteral("LOJA")), 0);
    EXPECT_TRUE(filho<QRadioButton>("CkEnviarContingenciaFocada")->isChecked());
    auto* data = filho<QLineEdit>("MkEdtEvioContingencia");
    // The date belongs to the period choice: it is hidden under the choice checked at the start
    // and appears, already holding today, once the other one is checked.
    EXPECT_FALSE(data->isVisible());
    filho<QRadioButton>("CkEnviarContingenciaPeriodo")->setChecked(true);
    EXPECT_TRUE(data->isVisible());
    EXPECT_EQ(data->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // Without a company the day's run refuses.
    empresa->setCurrentIndex(-1);
    filho<QPushButton>("ImgEnviarContigencia")->click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Selecione a emrpesa para continuar!")));
    empresa->setCurrentIndex(empresa->findText(QStringLiteral("LOJA")));
    captura(QStringLiteral("nfce-contingencia.png"));
    filho<QPushButton>("ImgSairContingencia")->click();
    EXPECT_FALSE(painel->isVisible());
}

TEST_F(PaineisNfce, InutilizacaoContaOMotivoEFocaOCampoRecusado) {
    tela_->acoes.value(QStringLiteral("btnInutilizar"))();
    auto* painel = filho<QFrame>("PnInutiliza");
    ASSERT_TRUE(painel && painel->isVisible());
    // Nothing has been typed yet, so the model and the series come from the screen itself.
    EXPECT_EQ(filho<QLineEdit>("EdInutilizaModelo")->text(), QStringLiteral("65"));
    EXPECT_EQ(filho<QLineEdit>("EdInutilizaSerie")->text(), QStringLiteral("1"));
    filho<QPlainTextEdit>("MeInutilizaMotivo")->setPlainText(QStringLiteral("Numeracao pulada"));
    // "Numeracao pulada" has 9 + 1 + 6 = 16 characters, the space included, which is enough for
    // the label to change to its "reached" wording.
    EXPECT_EQ(filho<QLabel>("Lbcaracteres")->text(),
              QStringLiteral("Caracteres digitados: 16, mínimo obrigatório já foi atingindo"));
    filho<QLineEdit>("EdInutilizaAno")->setText(QStringLiteral("26"));
    filho<QLineEdit>("EdInutilizaInicio")->setText(QStringLiteral("10"));
    // The range 10 to 9 is reversed by just one number. The reason and the year are already filled
    // in, so the refusal concerns the end of the range.
    filho<QLineEdit>("EdInutilizaFim")->setText(QStringLiteral("9"));
    captura(QStringLiteral("nfce-inutilizar.png"));
    filho<QPushButton>("ImSigaInutilizar")->click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", o número final não pode ser menor que o incial, Verifique !!!")));
    EXPECT_TRUE(painel->isVisible()) << "stays open after a refusal";
    EXPECT_EQ(QApplication::focusWidget(), filho<QLineEdit>("EdInutilizaFim"));
}

TEST_F(PaineisNfce, AutorizadosEntramSoComDigitos) {
    auto* dados = filho<QTabWidget>("PgDados");
    auto* pagina = filho<QWidget>("TbCpfCnpjAutXML");
    ASSERT_TRUE(dados && pagina);
    // Bringing the page to the front matters for the screenshot; the buttons answer click() on a
    // hidden page too.
    dados->setCurrentWidget(pagina);
    filho<QLineEdit>("EdtCnpjCpfAutXML")->setText(QStringLiteral("11.222.333/0001-81"));
    filho<QPushButton>("BtnIncluirAutXml")->click();
    auto* lista = filho<QListWidget>("LboxCpjCnpjAutXml");
    ASSERT_EQ(lista->count(), 1);
    EXPECT_EQ(lista->item(0)->text(), QStringLiteral("11222333000181"));
    // The widget and the note's record must hold the same digits, without the typed punctuation.
    EXPECT_EQ(tela_->nota().r.LboxCpjCnpjAutXml, QStringList{QStringLiteral("11222333000181")});
    filho<QPushButton>("BtnExcluirAutXml")->click();  // nothing selected: nothing removed
    EXPECT_EQ(lista->count(), 1);
    captura(QStringLiteral("nfce-autorizados-xml.png"));
    lista->setCurrentRow(0);
    filho<QPushButton>("BtnExcluirAutXml")->click();
    EXPECT_EQ(lista->count(), 0);
}

// The issue refused for want of a party allowed to download the XML opens
// the settings on that list with the focus in its CNPJ/CPF box: the box and
// its "Incluir" are in sight, not left below the list in the panel's scroll.
TEST_F(PaineisNfce, TheMissingDownloaderRefusalShowsTheBoxToTypeIt) {
    // Less height than the fixture's 720 leaves the panel less room, which makes a box lying
    // outside the scrolled area more likely to be noticed.
    tela_->resize(1280, 660);
    QApplication::processEvents();
    ASSERT_TRUE(tela_->nota().ganchos.abreAutorizados);
    tela_->nota().ganchos.abreAutorizados();
    QApplication::processEvents();
    for (const char* nome : {"EdtCnpjCpfAutXML", "BtnIncluirAutXml"}) {
        auto* w = filho<QWidget>(nome);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible()) << nome;
        // isVisible() stays true for a widget scrolled out of sight; only the visible region
        // shrinks when an ancestor clips it, so it must equal the whole rectangle.
        EXPECT_EQ(w->visibleRegion().boundingRect(), w->rect()) << nome << " is cut by the panel's scroll";
    }
    EXPECT_EQ(QApplication::focusWidget(), filho<QLineEdit>("EdtCnpjCpfAutXML"));
}

// The parties allowed to download the XML are typed once: the list is there
// again when the screen is opened on another day, and a removal lasts too.
TEST_F(PaineisNfce, AutorizadosFicamParaOProximoDia) {
    // Stands in for the next day: the old screen is destroyed and a new one built, so what the
    // list holds was stored outside the widget. Pointers to the old children dangle afterwards,
    // hence the returned list.
    const auto reabre = [this] {
        tela_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // closing frees it
        tela_ = new TNotaFiscalEletronicaConsumidor;
        tela_->DefineParametros({});
        tela_->show();
        QApplication::processEvents();
        return filho<QListWidget>("LboxCpjCnpjAutXml");
    };
    filho<QLineEdit>("EdtCnpjCpfAutXML")->setText(QStringLiteral("11.222.333/0001-81"));
    filho<QPushButton>("BtnIncluirAutXml")->click();
    filho<QLineEdit>("EdtCnpjCpfAutXML")->setText(QStringLiteral("529.982.247-25"));
    filho<QPushButton>("BtnIncluirAutXml")->click();
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();

    QListWidget* lista = reabre();
    if (!PastaCapturas().isEmpty()) {
        tela_->resize(1366, 768);
        tela_->AbreConfiguracao();
        // Every tab on the way to the list shows it.
        QWidget* pagina = filho<QWidget>("TbCpfCnpjAutXML");
        // A page's parent is the tab widget's internal stack, so the tab widget is the
        // grandparent. The walk climbs from the page to the window and selects the page at each
        // level of nested tabs.
        for (QWidget* w = pagina; w; w = w->parentWidget())
            if (auto* abas = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                if (abas->indexOf(w) >= 0) abas->setCurrentWidget(w);
        SalvaCaptura(tela_, QStringLiteral("nfce-autorizados-xml-reaberta"));
    }
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->item(0)->text(), QStringLiteral("11222333000181"));
    EXPECT_EQ(lista->item(1)->text(), QStringLiteral("52998224725"));
    // The record is filled on opening as well, in the order of typing.
    EXPECT_EQ(tela_->nota().r.LboxCpjCnpjAutXml, (QStringList{QStringLiteral("11222333000181"), QStringLiteral("52998224725")}));

    lista->setCurrentRow(0);
    filho<QPushButton>("BtnExcluirAutXml")->click();
    // The removal is checked on a fresh screen, since the old list would look right even if
    // nothing had been stored.
    lista = reabre();
    ASSERT_EQ(lista->count(), 1);
    EXPECT_EQ(lista->item(0)->text(), QStringLiteral("52998224725"));
}
