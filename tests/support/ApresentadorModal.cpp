#include "support/ApresentadorModal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

bool AlgumEditorDeCelulaAberto() {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* visao = qobject_cast<QAbstractItemView*>(w);
        if (!visao || !visao->isVisible()) continue;
        // A view's cell editors are the widgets on its viewport.
        for (QWidget* filho : visao->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (filho->isVisible()) return true;
    }
    return false;
}

ApresentadorModal::ApresentadorModal() : anterior_(Apresentador()) { DefineApresentador(this); }

ApresentadorModal::~ApresentadorModal() { DefineApresentador(anterior_); }

QStringList ApresentadorModal::textos() const {
    QStringList t;
    for (const Registro& r : registros_) t << r.texto;
    return t;
}

QStringList ApresentadorModal::comEditorAberto() const {
    QStringList t;
    for (const Registro& r : registros_)
        if (r.editorAberto) t << r.texto;
    return t;
}

void ApresentadorModal::limpa() {
    registros_.clear();
    respostas_.clear();
    semFim_ = false;
    seguidas_ = 0;
}

QString ApresentadorModal::apresenta(const PedidoMensagem& pedido) {
    Registro r;
    r.texto = pedido.texto;
    r.editorAberto = AlgumEditorDeCelulaAberto();
    if (QWidget* f = QApplication::focusWidget()) r.foco = f->objectName();
    seguidas_ = !registros_.isEmpty() && registros_.last().texto == pedido.texto ? seguidas_ + 1 : 1;
    registros_ << r;
    if (seguidas_ > limite) semFim_ = true;
    QString resposta = pedido.tempoResposta > 0 ? QStringLiteral("SIM") : QStringLiteral("NAO");
    if (!respostas_.isEmpty()) resposta = respostas_.takeFirst();
    // An endless message (or one of many nested in each other) opens no more
    // windows: the test has seen enough.
    if (semFim_ || profundidade_ > 8) return resposta;

    QPointer<QWidget> coberta = QApplication::activeWindow();
    QDialog janela(coberta);
    janela.setObjectName(QStringLiteral("MensagemModal"));
    janela.setWindowTitle(pedido.titulo);
    auto* layout = new QHBoxLayout(&janela);
    layout->addWidget(new QLabel(pedido.texto, &janela));
    auto* ok = new QPushButton(QStringLiteral("OK"), &janela);
    layout->addWidget(ok);
    // The window closes once it has really taken the keyboard (the platform
    // activates it a moment after it shows), so that the covered control has
    // lost the focus as it would on a desktop.
    int voltas = 0;
    std::function<void()> fecha = [&] {
        if (QApplication::activeWindow() != &janela && ++voltas < 50) {
            QTimer::singleShot(1, &janela, fecha);
            return;
        }
        if (dentro) dentro(&janela);
        janela.accept();
    };
    QTimer::singleShot(0, &janela, fecha);
    ++profundidade_;
    janela.exec();
    --profundidade_;
    // The window manager gives the keyboard back to the window the message
    // covered, whose control takes the focus again.
    if (coberta && !semFim_) {
        QApplication::setActiveWindow(coberta);
        QCoreApplication::processEvents();
    }
    return resposta;
}

namespace {

QStringList& Avisos() {
    static QStringList a;
    return a;
}
QtMessageHandler& AnteriorAvisos() {
    static QtMessageHandler h = nullptr;
    return h;
}

void TrataAviso(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (tipo != QtDebugMsg && (texto.contains(QStringLiteral("closeEditor")) || texto.contains(QStringLiteral("edit: editing failed")) ||
                               texto.contains(QStringLiteral("commitData called with an editor"))))
        Avisos() << texto;
    if (AnteriorAvisos()) AnteriorAvisos()(tipo, contexto, texto);
}

}  // namespace

AvisosDeVisao::AvisosDeVisao() {
    Avisos().clear();
    AnteriorAvisos() = qInstallMessageHandler(&TrataAviso);
}

AvisosDeVisao::~AvisosDeVisao() { qInstallMessageHandler(AnteriorAvisos()); }

QStringList AvisosDeVisao::avisos() const { return Avisos(); }
