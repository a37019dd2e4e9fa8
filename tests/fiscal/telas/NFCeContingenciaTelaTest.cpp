// The NFC-e screen's issue with the tax authority out of reach, as a person
// sees it: the progress window is up when the question whether to
// issue in contingency comes, and the question's Sim/Não must not lie under
// it (docs/screenshots/laptop-nfce-pergunta-contingencia.png when
// ZELVAR_CAPTURAS names a folder, the test program then run on the laptop's
// display: QT_QPA_PLATFORM=offscreen:configfile=tests/support/tela-laptop.json).

#include "fiscal/AmbienteNfce.h"

#include "common/telas/ZelvarProgresso.h"
#include "fiscal/telas/NFCe.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/DisplayZelvar.h"
#include "support/CapturaTela.h"
#include "support/ConferenciaNotaTeste.h"
#include "support/RespostasNaTela.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <functional>


namespace nfce_teste {

namespace {

// The space a window takes on the display, a title bar counted where the
// platform draws no frame.
QRect Moldura(const QWidget* w) {
    // Where the platform draws a frame, frameGeometry() is larger than the widget and is used as
    // it is. Where the two sizes match, 30 pixels are added to the height while the top left
    // corner stays at pos(): a 400x200 window at (10,20) counts as 400x230 from that same point.
    const QRect f = w->frameGeometry();
    return f.size() != w->size() ? f : QRect(w->pos(), w->size() + QSize(0, 30));
}

// Runs on the NFC-e environment of the base class and adds the fiscal screens to the form
// registry, so a test can open them by class name. Screens are closed and destroyed before the
// base takes its environment down.
class ContingenciaNaTela : public AmbienteNfce {
protected:
    void SetUp() override {
        AmbienteNfce::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be tested again here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        RegistraTelasFiscal();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
        // Deletions posted with deleteLater are not delivered by a plain processEvents(), so they
        // are sent by type. This must come before the base TearDown, or a screen could outlive the
        // environment it was opened on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AmbienteNfce::TearDown();
    }
};

}  // namespace

TEST_F(ContingenciaNaTela, TheContingencyQuestionIsNotCoveredByTheProgressWindow) {
    PedidoEntrada pedido;
    pedido.entrada = QStringLiteral("MostrarNotaFiscal");
    // The arguments go by position. The fourth is the number of the sale, and the check on
    // EdtNumeroDocumento below proves that it reached the note before anything is issued.
    pedido.argumentos = {QStringLiteral("EstoqueSaida"), QString(), QStringLiteral("LOJA"), tela_.numeroDocumento,
                         QStringLiteral("5102"), QStringLiteral("CONSUMIDOR"), QStringLiteral("ESTOQUE"),
                         QStringLiteral("codigo"), QStringLiteral("N"), QString()};
    AbreEntrada(QStringLiteral("TNotaFiscalEletronicaConsumidor"), pedido);
    auto* tela = qobject_cast<TNotaFiscalEletronicaConsumidor*>(InstanciaFormulario(QStringLiteral("TNotaFiscalEletronicaConsumidor")));
    ASSERT_NE(tela, nullptr);
    ASSERT_EQ(tela->nota().r.EdtNumeroDocumento, tela_.numeroDocumento);
    tela->show();
    QApplication::processEvents();

    // The authority is stopped before the issue starts, which is what leads the screen to the
    // contingency question. Both answers have to be registered beforehand, because the questions
    // come up inside the action's own call.
    sefaz_->para();
    responde(QStringLiteral("deseja entrar em contingência?"), QStringLiteral("SIM"));
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    bool perguntou = false, progressoAberto = false;
    QStringList cobertos;
    // The callback looks at the display at the moment a question is up, as nothing could be
    // measured once it is answered. It leaves early for the other questions, so the flags and the
    // capture belong to the contingency question alone.
    RespostasNaTela naTela(respostas_, [&](TDisplayZelvar* d) {
        if (!d->MemoMensagem->toPlainText().contains(QStringLiteral("deseja entrar em contingência?"))) return;
        perguntou = true;
        const TZelvarProgresso* progresso = ProgressoAberto();
        progressoAberto = progresso != nullptr;
        // A progress window that is open but hidden covers nothing, so its place is compared when
        // visible. Both rectangles are in global coordinates: a 300x100 window at (400,300)
        // without a frame reaches down to y 429, and a button starting at (450,420) is counted as
        // covered.
        if (progresso && progresso->isVisible())
            for (const QPushButton* b : {d->BtSim, d->BtNao})
                if (Moldura(progresso).intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                    cobertos << b->objectName();
        EXPECT_TRUE(d->BtSim->isVisible() && d->BtNao->isVisible());
        SalvaCaptura(CapturaDaTela(), QStringLiteral("laptop-nfce-pergunta-contingencia"));
    });
    // The presenter is a local object that writes to local variables, so respostas_ is put back
    // right after the action, before any assertion can leave the test.
    DefineApresentador(&naTela);
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    DefineApresentador(&respostas_);

    // This comes first because cobertos is also empty when the question never appeared. On failure
    // the first recorded request is printed, and value(0) gives an empty one if there was none.
    ASSERT_TRUE(perguntou) << respostas_.pedidos.value(0).texto.toStdString();
    EXPECT_TRUE(progressoAberto) << "the question comes while the issue's progress window is up";
    EXPECT_TRUE(cobertos.isEmpty()) << cobertos.join(u' ').toStdString();
    // The "Sim" clicked on the dialog took: the settings issue offline now.
    EXPECT_EQ(fiscal::FormasEmissao().value(fiscal::LerConfiguracao(fiscal::TelaFiscal::Nfce, QStringLiteral("LOJA")).formaEmissao),
              QStringLiteral("teOffLine"));
}

// The day's offline notes sent from the screen's contingency panel: the end
// tells how many went, were refused by the authority or still wait, and the
// panel lists each note under what became of it
// (docs/screenshots/laptop-nfce-contingencia-conta.png).
TEST_F(ContingenciaNaTela, EnvioDoDiaPeloPainelContaCadaNota) {
    QStringList numeros;
    for (int i = 1; i <= 3; ++i) {
        // The counter is padded to eight digits: i = 1 gives "VN-00000011/26", and the last note
        // is "VN-00000013/26".
        const QString numero = QStringLiteral("VN-%1/26").arg(i + 10, 8, 10, QLatin1Char('0'));
        venda(numero);
        tela_.formaEmissao = 8;
        tela_.motivoContingencia = QStringLiteral("Sem acesso a internet");
        tela_.dataHoraContingencia = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
        // Answering no keeps the contingency on while the remaining notes are issued.
        responde(QStringLiteral("deseja sair da contingência?"), QStringLiteral("NAO"));
        ASSERT_TRUE(fiscal::EmitirNfce(tela_)) << numero.toStdString();
        numeros << numero;
    }
    auto* tela = qobject_cast<TNotaFiscalEletronicaConsumidor*>(CriaFormulario(QStringLiteral("TNotaFiscalEletronicaConsumidor")));
    ASSERT_NE(tela, nullptr);
    tela->resize(1366, 738);
    tela->show();
    QApplication::processEvents();
    // One scripted reply for each note, used in sending order: the default one authorizes the
    // first, 539 refuses the second and 103 leaves the third waiting. The order matters, since the
    // checks below tie numeros[0], [1] and [2] to these outcomes.
    sefaz_->roteiro(QStringLiteral("enviNFe"), RespostaRoteiro{});
    sefaz_->roteiro(QStringLiteral("enviNFe"), {0, 539, 0, QStringLiteral("Rejeicao: Duplicidade de NF-e com diferenca")});
    sefaz_->roteiro(QStringLiteral("enviNFe"), {103});
    // The waiting note raises the question whether to keep trying; "no" ends the sending with that
    // note still pending.
    responde(QStringLiteral("deseja continuar tentando?"), QStringLiteral("NAO"));
    // Drops what was asked while the three notes were issued, so the search for the closing
    // message sees this sending alone.
    respostas_.pedidos.clear();
    tela->acoes.value(QStringLiteral("DanfEnviaContingencia"))();
    tela->findChild<QRadioButton*>(QStringLiteral("CkEnviarContingenciaPeriodo"))->setChecked(true);
    auto* empresa = tela->findChild<QComboBox*>(QStringLiteral("CbEmpresaContingencia"));
    empresa->setCurrentIndex(empresa->findText(QStringLiteral("LOJA")));
    tela->findChild<QPushButton*>(QStringLiteral("ImgEnviarContigencia"))->click();
    QApplication::processEvents();

    QString fim;
    // The last matching message wins. If none came, fim stays empty and the expectation fails with
    // the messages printed.
    for (const auto& p : respostas_.pedidos)
        if (p.texto.contains(QStringLiteral("foi encontrado erros"))) fim = p.texto;
    EXPECT_TRUE(fim.contains(QStringLiteral("Enviadas e autorizadas: 1; recusadas pela SEFAZ: 1; ainda pendentes: 1.")))
        << mensagens().toStdString();
    auto* conta = tela->findChild<QPlainTextEdit*>(QStringLiteral("MemoContaEnvio"));
    ASSERT_NE(conta, nullptr);
    EXPECT_TRUE(conta->isVisible());
    const QStringList linhas = conta->toPlainText().split(u'\n');
    // Looks at the line directly under the heading, which is enough with one note per group. A
    // missing heading gives -1 and a heading on the last line has nothing below it; both return
    // false.
    const auto abaixoDe = [&](const QString& titulo, const QString& numero) {
        const qsizetype t = linhas.indexOf(titulo);
        return t >= 0 && t + 1 < linhas.size() && linhas[t + 1].contains(numero);
    };
    EXPECT_TRUE(abaixoDe(QStringLiteral("Enviadas e autorizadas (1):"), numeros[0])) << conta->toPlainText().toStdString();
    EXPECT_TRUE(abaixoDe(QStringLiteral("Recusadas pela SEFAZ (continuam em contingência) (1):"), numeros[1]))
        << conta->toPlainText().toStdString();
    EXPECT_TRUE(conta->toPlainText().contains(QStringLiteral("539 - Rejeicao: Duplicidade de NF-e com diferenca")));
    EXPECT_TRUE(abaixoDe(QStringLiteral("Ainda pendentes de envio (1):"), numeros[2])) << conta->toPlainText().toStdString();
    SalvaCaptura(CapturaDaTela(), QStringLiteral("laptop-nfce-contingencia-conta"));
    // The stored XML of all three notes is checked, the refused and the waiting one included. An
    // empty result from either tool means it had no complaint.
    for (const QString& numero : numeros) {
        const QByteArray xml =
            valor(QStringLiteral("select xmlx from danfe where numero='%1' and tiponfcnfe='NFC'").arg(numero)).toUtf8();
        EXPECT_EQ(XmllintNfe(xml), QString()) << numero.toStdString();
        EXPECT_EQ(Xmlsec1Nfe(xml), QString()) << numero.toStdString();
    }
    for (const auto& r : sefaz_->requisicoes()) {
        EXPECT_TRUE(r.schemaValido) << r.mensagem.toStdString() << r.errosSchema.join(u'\n').toStdString();
        // The signature is checked just on requests marked as signed, as the others carry none to
        // verify.
        if (r.assinada) EXPECT_TRUE(r.assinaturaValida);
    }
}

}  // namespace nfce_teste
