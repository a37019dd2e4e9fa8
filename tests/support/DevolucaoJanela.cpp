#include "support/DevolucaoJanela.h"

#include "platform/sys/Apresentador.h"
#include "support/Pessoa.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

const QString ComOutra = QStringLiteral("com a outra na tela");
const QString DepoisDaOutra = QStringLiteral("depois da outra");

QWidget* OutraNaTela(const std::function<bool(QWidget*)>& ehOutra) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && ehOutra(w)) return w;
    return nullptr;
}

// The screen's returns from the minimised state, each with whether the
// other window was on the screen then.
class Voltas : public QObject {
public:
    Voltas(QWidget* tela, std::function<bool(QWidget*)> ehOutra, QStringList* voltas)
        : tela_(tela), ehOutra_(std::move(ehOutra)), voltas_(voltas) {
        tela_->installEventFilter(this);
    }
    ~Voltas() override {
        if (tela_) tela_->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange && tela_ &&
            (static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMinimized) && !tela_->isMinimized())
            *voltas_ << (OutraNaTela(ehOutra_) ? ComOutra : DepoisDaOutra);
        return false;
    }

private:
    QPointer<QWidget> tela_;
    std::function<bool(QWidget*)> ehOutra_;
    QStringList* voltas_;
};

void Sai(QWidget* outra, SaidaJanela saida, const QString& botao) {
    switch (saida) {
    case SaidaJanela::Botao: {
        QWidget* controle = outra->findChild<QWidget*>(botao);
        if (!controle) {
            ADD_FAILURE_AT(__FILE__, __LINE__) << "sem o botão " << botao.toStdString();
            return;
        }
        if (auto* b = qobject_cast<QAbstractButton*>(controle))
            b->click();
        else
            Pessoa::Clica(controle, controle->rect().center());
        return;
    }
    case SaidaJanela::Esc: {
        // To the control with the keyboard in that window, from which an
        // unused key goes up to the window, as a display delivers it.
        QWidget* alvo = outra->focusWidget() && outra->focusWidget()->isVisible() ? outra->focusWidget() : outra;
        const QPointer<QWidget> destino = alvo;
        QKeyEvent aperta(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(alvo, &aperta);
        if (destino) {
            QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(destino, &solta);
        }
        return;
    }
    case SaidaJanela::Fechar:
        // The title bar's close.
        if (outra->windowHandle()) outra->windowHandle()->close();
        return;
    }
}

}  // namespace

const char* NomeSaida(SaidaJanela saida) {
    switch (saida) {
    case SaidaJanela::Botao: return "botão";
    case SaidaJanela::Esc: return "Esc";
    case SaidaJanela::Fechar: return "fechar a janela";
    }
    return "";
}

bool DevolucaoVista::boa() const {
    return outraApareceu && saiuPelaEstrada && minimizadaDurante && !voltas.isEmpty() && !voltas.contains(ComOutra) &&
           naTela && !minimizada && ativa;
}

QString DevolucaoVista::descricao() const {
    return QStringLiteral("outra apareceu: %1, saiu pela estrada: %7; minimizada enquanto isso: %2; voltas: [%3]; "
                          "no fim na tela: %4, minimizada: %5, ativa: %6")
        .arg(outraApareceu)
        .arg(minimizadaDurante)
        .arg(voltas.join(QStringLiteral(", ")))
        .arg(naTela)
        .arg(minimizada)
        .arg(ativa)
        .arg(saiuPelaEstrada);
}

DevolucaoVista ConfereDevolucao(QWidget* tela, const std::function<void()>& aciona,
                                const std::function<bool(QWidget*)>& ehOutra, SaidaJanela saida,
                                const QString& botao) {
    DevolucaoVista vista;
    const QPointer<QWidget> guarda(tela);
    Voltas voltas(tela, ehOutra, &vista.voltas);
    bool saiu = false, forcada = false;
    QPointer<QWidget> saindo;
    QObject contexto;
    QElapsedTimer relogio;
    relogio.start();
    std::function<void()> olha;
    olha = [&] {
        if (saiu || relogio.elapsed() > 5000) return;
        QWidget* outra = OutraNaTela(ehOutra);
        if (!outra) {
            QTimer::singleShot(10, &contexto, olha);
            return;
        }
        if (!vista.outraApareceu) {
            vista.outraApareceu = true;
            vista.minimizadaDurante = guarda && guarda->isMinimized();
            // What showing it left queued runs first, as before a person's
            // first key.
            QTimer::singleShot(20, &contexto, olha);
            return;
        }
        saiu = true;
        saindo = outra;
        try {
            Sai(outra, saida, botao);
        } catch (const AbortoSilencioso&) {
        }
        // A road that did not take it off the screen fails the case, which
        // must not then wait for ever on a modal window.
        QTimer::singleShot(2000, &contexto, [&] {
            if (!saindo || !saindo->isVisible()) return;
            forcada = true;
            saindo->hide();
        });
    };
    QTimer::singleShot(10, &contexto, olha);
    try {
        aciona();
    } catch (const AbortoSilencioso&) {
    }
    // A window shown without waiting for it is still left by the road.
    while (!saiu && relogio.elapsed() <= 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    QElapsedTimer prazo;
    prazo.start();
    while (saindo && saindo->isVisible() && prazo.elapsed() < 2500) QApplication::processEvents(QEventLoop::AllEvents, 20);
    vista.saiuPelaEstrada = saiu && !forcada && (!saindo || !saindo->isVisible());
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QApplication::processEvents();
    if (guarda) {
        vista.naTela = guarda->isVisible();
        vista.minimizada = guarda->isMinimized();
        vista.ativa = QApplication::activeWindow() == guarda;
    }
    return vista;
}

JanelaEntregue::JanelaEntregue() : QWidget(nullptr, Qt::Window) {
    auto* saida = new QPushButton(QStringLiteral("Saída"), this);
    saida->setObjectName(QStringLiteral("BtSaida"));
    connect(saida, &QPushButton::clicked, this, &QWidget::close);
    resize(400, 300);
}

void JanelaEntregue::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(e);
}
