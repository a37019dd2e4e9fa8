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
#include "support/RespostasNaTela.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>


namespace nfce_teste {

namespace {

// The space a window takes on the display, a title bar counted where the
// platform draws no frame.
QRect Moldura(const QWidget* w) {
    const QRect f = w->frameGeometry();
    return f.size() != w->size() ? f : QRect(w->pos(), w->size() + QSize(0, 30));
}

class ContingenciaNaTela : public AmbienteNfce {
protected:
    void SetUp() override {
        AmbienteNfce::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegistraTelasFiscal();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AmbienteNfce::TearDown();
    }
};

}  // namespace

TEST_F(ContingenciaNaTela, TheContingencyQuestionIsNotCoveredByTheProgressWindow) {
    PedidoEntrada pedido;
    pedido.entrada = QStringLiteral("MostrarNotaFiscal");
    pedido.argumentos = {QStringLiteral("EstoqueSaida"), QString(), QStringLiteral("LOJA"), tela_.numeroDocumento,
                         QStringLiteral("5102"), QStringLiteral("CONSUMIDOR"), QStringLiteral("ESTOQUE"),
                         QStringLiteral("codigo"), QStringLiteral("N"), QString()};
    AbreEntrada(QStringLiteral("TNotaFiscalEletronicaConsumidor"), pedido);
    auto* tela = qobject_cast<TNotaFiscalEletronicaConsumidor*>(InstanciaFormulario(QStringLiteral("TNotaFiscalEletronicaConsumidor")));
    ASSERT_NE(tela, nullptr);
    ASSERT_EQ(tela->nota().r.EdtNumeroDocumento, tela_.numeroDocumento);
    tela->show();
    QApplication::processEvents();

    sefaz_->para();
    responde(QStringLiteral("deseja entrar em contingência?"), QStringLiteral("SIM"));
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    bool perguntou = false, progressoAberto = false;
    QStringList cobertos;
    RespostasNaTela naTela(respostas_, [&](TDisplayZelvar* d) {
        if (!d->MemoMensagem->toPlainText().contains(QStringLiteral("deseja entrar em contingência?"))) return;
        perguntou = true;
        const TZelvarProgresso* progresso = ProgressoAberto();
        progressoAberto = progresso != nullptr;
        if (progresso && progresso->isVisible())
            for (const QPushButton* b : {d->BtSim, d->BtNao})
                if (Moldura(progresso).intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                    cobertos << b->objectName();
        EXPECT_TRUE(d->BtSim->isVisible() && d->BtNao->isVisible());
        SalvaCaptura(CapturaDaTela(), QStringLiteral("laptop-nfce-pergunta-contingencia"));
    });
    DefineApresentador(&naTela);
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    DefineApresentador(&respostas_);

    ASSERT_TRUE(perguntou) << respostas_.pedidos.value(0).texto.toStdString();
    EXPECT_TRUE(progressoAberto) << "the question comes while the issue's progress window is up";
    EXPECT_TRUE(cobertos.isEmpty()) << cobertos.join(u' ').toStdString();
    // The "Sim" clicked on the dialog took: the settings issue offline now.
    EXPECT_EQ(fiscal::FormasEmissao().value(fiscal::LerConfiguracao(fiscal::TelaFiscal::Nfce, QStringLiteral("LOJA")).formaEmissao),
              QStringLiteral("teOffLine"));
}

}  // namespace nfce_teste
