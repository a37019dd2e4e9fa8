/*
 * Gives the form registry two callbacks: one builds a plain dialog from a class name, the other
 * writes the request text into that dialog, which shows no request until then.
 */
#include "shell/FormularioProvisorio.h"

#include "formularios/RegistroFormularios.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The window that stands in for a screen not built yet: its class name as the
// title, and the routine and arguments the menu asked for.
class TFormularioProvisorio : public QDialog {
public:
    // The dialog has no parent to delete it, while its labels and button are its children and go
    // with it.
    explicit TFormularioProvisorio(const QString& classe) : QDialog(nullptr) {
        setWindowTitle(classe);
        setMinimumSize(420, 180);
        auto* l = new QVBoxLayout(this);
        titulo_ = new QLabel(this);
        titulo_->setObjectName(QStringLiteral("LbTela"));
        titulo_->setStyleSheet(QStringLiteral("font-size:18px;font-weight:bold;color:#1d3f74;"));
        titulo_->setText(classe);
        detalhe_ = new QLabel(this);
        detalhe_->setObjectName(QStringLiteral("LbEntrada"));
        // A long request wraps onto further lines instead of widening the window.
        detalhe_->setWordWrap(true);
        aviso_ = new QLabel(QStringLiteral("Esta tela ainda não está disponível nesta versão."), this);
        auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
        fechar->setObjectName(QStringLiteral("BtFechar"));
        // Closing only hides the window unless WA_DeleteOnClose is set, which this class does not
        // do.
        connect(fechar, &QPushButton::clicked, this, &QWidget::close);
        l->addWidget(titulo_);
        l->addWidget(detalhe_);
        l->addWidget(aviso_);
        l->addStretch();
        l->addWidget(fechar, 0, Qt::AlignRight);
    }

    void mostraPedido(const QString& texto) { detalhe_->setText(texto); }

private:
    QLabel* titulo_;
    QLabel* detalhe_;
    QLabel* aviso_;
};

}  // namespace

void InstalaFormularioProvisorio() {
    DefineProvisorioFormulario({[](const QString& classe) -> QWidget* { return new TFormularioProvisorio(classe); },
                                [](QWidget* form, const QString& pedido) {
                                    // A null pointer or a form of another class fails the cast and
                                    // is left untouched; without Q_OBJECT, qobject_cast could not
                                    // tell this class apart.
                                    if (auto* provisorio = dynamic_cast<TFormularioProvisorio*>(form))
                                        provisorio->mostraPedido(pedido);
                                }});
}
