#include "shell/RegistroFormularios.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

struct Registro {
    FabricaFormulario fabrica;
    QString nomeComponente;
    QHash<QString, EntradaFormulario> entradas;  // by lower-cased routine name
};

QHash<QString, Registro>& Registros() {
    static QHash<QString, Registro> r;
    return r;
}

QHash<QString, QPointer<QWidget>>& Instancias() {
    static QHash<QString, QPointer<QWidget>> i;
    return i;
}

const char* const PropriedadeProvisorio = "formularioProvisorio";

// The window that stands in for a screen not built yet: its class name as the
// title, and the routine and arguments the menu asked for.
class TFormularioProvisorio : public QDialog {
public:
    explicit TFormularioProvisorio(const QString& classe) : QDialog(nullptr) {
        setProperty(PropriedadeProvisorio, true);
        setWindowTitle(classe);
        setMinimumSize(420, 180);
        auto* l = new QVBoxLayout(this);
        titulo_ = new QLabel(this);
        titulo_->setObjectName(QStringLiteral("LbTela"));
        titulo_->setStyleSheet(QStringLiteral("font-size:18px;font-weight:bold;color:#1d3f74;"));
        titulo_->setText(classe);
        detalhe_ = new QLabel(this);
        detalhe_->setObjectName(QStringLiteral("LbEntrada"));
        detalhe_->setWordWrap(true);
        aviso_ = new QLabel(QStringLiteral("Esta tela ainda não está disponível nesta versão."), this);
        auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
        fechar->setObjectName(QStringLiteral("BtFechar"));
        connect(fechar, &QPushButton::clicked, this, &QWidget::close);
        l->addWidget(titulo_);
        l->addWidget(detalhe_);
        l->addWidget(aviso_);
        l->addStretch();
        l->addWidget(fechar, 0, Qt::AlignRight);
        classe_ = classe;
    }

    void mostraPedido(const PedidoEntrada& p) {
        QString texto = p.entrada.isEmpty() ? QStringLiteral("Show") : p.entrada;
        texto += QLatin1Char('(') + p.argumentos.join(QStringLiteral(", ")) + QLatin1Char(')');
        detalhe_->setText(texto);
        setProperty("descricao", classe_ + QLatin1Char('.') + texto);
    }

private:
    QString classe_;
    QLabel* titulo_;
    QLabel* detalhe_;
    QLabel* aviso_;
};

} // namespace

void RegistraFormulario(const QString& classe, FabricaFormulario fabrica, const QString& nomeComponente) {
    Registro& r = Registros()[classe];
    r.fabrica = std::move(fabrica);
    r.nomeComponente = nomeComponente;
}

void RegistraEntrada(const QString& classe, const QString& entrada, EntradaFormulario rotina) {
    Registros()[classe].entradas.insert(entrada.toLower(), std::move(rotina));
}

bool FormularioRegistrado(const QString& classe) {
    const auto it = Registros().constFind(classe);
    return it != Registros().constEnd() && it->fabrica;
}

bool EntradaRegistrada(const QString& classe, const QString& entrada) {
    const auto it = Registros().constFind(classe);
    return it != Registros().constEnd() && it->entradas.contains(entrada.toLower());
}

void LimpaRegistroFormularios() {
    Registros().clear();
    Instancias().clear();
}

QString NomeComponenteFormulario(const QString& classe) {
    const auto it = Registros().constFind(classe);
    if (it != Registros().constEnd() && !it->nomeComponente.isEmpty()) return it->nomeComponente;
    return classe.startsWith(QLatin1Char('T')) ? classe.mid(1) : classe;
}

QWidget* CriaFormulario(const QString& classe) {
    QWidget* form = nullptr;
    const auto it = Registros().constFind(classe);
    if (it != Registros().constEnd() && it->fabrica) form = it->fabrica();
    if (!form) form = new TFormularioProvisorio(classe);
    if (form->objectName().isEmpty()) form->setObjectName(NomeComponenteFormulario(classe));
    // Owned by the application: freed when closed, as every form of the program.
    form->setAttribute(Qt::WA_DeleteOnClose);
    Instancias().insert(classe, form);
    return form;
}

QWidget* InstanciaFormulario(const QString& classe) {
    const auto it = Instancias().constFind(classe);
    return it == Instancias().constEnd() ? nullptr : it->data();
}

void ExibeFormulario(QWidget* form, bool modal, int estado) {
    if (!form) return;
    const Qt::WindowStates estados = estado == 2 ? Qt::WindowMaximized
                                    : estado == 1 ? Qt::WindowMinimized
                                                  : Qt::WindowNoState;
    if (!modal) {
        form->setWindowState(estados);
        form->show();
        form->raise();
        form->activateWindow();
        return;
    }
    // Modal: the rest of the program waits, timers keep running.
    QPointer<QWidget> guarda(form);
    form->setWindowModality(Qt::ApplicationModal);
    form->setWindowState(estados);
    if (auto* dialogo = qobject_cast<QDialog*>(form)) {
        dialogo->exec();
        return;
    }
    QEventLoop laco;
    QObject::connect(form, &QObject::destroyed, &laco, &QEventLoop::quit);
    form->show();
    // Hidden without being freed also ends the wait.
    struct Vigia : QObject {
        QEventLoop* laco;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide) laco->quit();
            return false;
        }
    } vigia;
    vigia.laco = &laco;
    form->installEventFilter(&vigia);
    laco.exec();
    if (guarda) guarda->removeEventFilter(&vigia);
}

void ChamaEntrada(QWidget* form, const QString& classe, const PedidoEntrada& pedido) {
    if (!form) return;
    const auto it = Registros().constFind(classe);
    if (it != Registros().constEnd()) {
        const auto rotina = it->entradas.constFind(pedido.entrada.toLower());
        if (rotina != it->entradas.constEnd() && rotina.value()) {
            rotina.value()(form, pedido);
            return;
        }
    }
    if (auto* provisorio = dynamic_cast<TFormularioProvisorio*>(form)) provisorio->mostraPedido(pedido);
    ExibeFormulario(form, pedido.modal, pedido.estado);
}

bool EhFormularioProvisorio(const QWidget* form) {
    return form && form->property(PropriedadeProvisorio).toBool();
}

QString DescricaoProvisorio(const QWidget* form) {
    return form ? form->property("descricao").toString() : QString();
}
