#include "formularios/RegistroFormularios.h"
#include "formularios/ClassesRegistradas.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

struct Registro {
    FabricaFormulario fabrica;
    QString nomeComponente;
    QHash<QString, EntradaFormulario> entradas;  // by lower-cased routine name
    bool exigeEntrada = false;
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

ProvisorioFormulario& Provisorio() {
    static ProvisorioFormulario p;
    return p;
}

// Until the shell installs its stand-in: a bare window titled with the class.
QWidget* ProvisorioMinimo(const QString& classe) {
    auto* form = new QWidget(nullptr, Qt::Window);
    form->setWindowTitle(classe);
    return form;
}

}  // namespace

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

QStringList ClassesRegistradas() {
    QStringList classes;
    for (auto it = Registros().cbegin(); it != Registros().cend(); ++it)
        if (it->fabrica) classes << it.key();
    classes.sort();
    return classes;
}

void ExigeEntradaRegistrada(const QString& classe) { Registros()[classe].exigeEntrada = true; }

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

namespace {

QWidget* Adota(const QString& classe, QWidget* form) {
    if (form->objectName().isEmpty()) form->setObjectName(NomeComponenteFormulario(classe));
    // Owned by the application: freed when closed, as every form of the program.
    form->setAttribute(Qt::WA_DeleteOnClose);
    Instancias().insert(classe, form);
    return form;
}

// A form the registry made frees itself on close, and a modal run frees it
// before it returns: QDialog::exec() deletes such a dialog, and another
// window goes within the wait.  The routine that ran it, or the form's own
// method that did (one that answers what the person chose), would then read
// its answer from freed memory.  So while a routine runs a form, the form is
// kept; once the routine is over, a form closed meanwhile is freed as it
// would have been (at once when it closed as the window the program waited
// on, else once the event loop takes over again), or, for a caller that
// reads it afterwards, always once the event loop takes over; a form still
// open frees itself on close again.
class RetemFormulario : public QObject {
public:
    enum class Libera { ComoFechou, NoLacoDeEventos };

    RetemFormulario(QWidget* form, Libera libera) : form_(form), libera_(libera) {
        // Not the registry's to free, or kept already by a routine further out.
        if (!form || !form->testAttribute(Qt::WA_DeleteOnClose)) return;
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->installEventFilter(this);
        retido_ = true;
    }
    ~RetemFormulario() override {
        if (!retido_ || !form_) return;
        form_->removeEventFilter(this);
        if (!fechado_ || form_->isVisible())
            form_->setAttribute(Qt::WA_DeleteOnClose);
        else if (fechouModal_ && libera_ == Libera::ComoFechou)
            delete form_.data();
        else
            form_->deleteLater();
    }
    RetemFormulario(const RetemFormulario&) = delete;
    RetemFormulario& operator=(const RetemFormulario&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // A dialog's modal run ends hidden however it ended (exec() frees it
        // whatever the button, and its buttons close it unseen here); another
        // window goes when it is closed.
        if (e->type() == QEvent::Close) {
            fechado_ = true;
            if (QApplication::activeModalWidget() == form_) fechouModal_ = true;
        } else if (e->type() == QEvent::Hide && qobject_cast<QDialog*>(form_.data()) && form_->isModal()) {
            fechado_ = fechouModal_ = true;
        }
        return false;
    }

private:
    QPointer<QWidget> form_;
    Libera libera_;
    bool retido_ = false;
    bool fechado_ = false;
    bool fechouModal_ = false;
};

QWidget* NovoProvisorio(const QString& classe) {
    QWidget* form = Provisorio().fabrica ? Provisorio().fabrica(classe) : ProvisorioMinimo(classe);
    form->setProperty(PropriedadeProvisorio, true);
    return form;
}

}  // namespace

QWidget* CriaFormulario(const QString& classe) {
    QWidget* form = nullptr;
    const auto it = Registros().constFind(classe);
    if (it != Registros().constEnd() && it->fabrica) form = it->fabrica();
    if (!form) form = NovoProvisorio(classe);
    return Adota(classe, form);
}

QWidget* InstanciaFormulario(const QString& classe) {
    const auto it = Instancias().constFind(classe);
    return it == Instancias().constEnd() ? nullptr : it->data();
}

void ExibeFormulario(QWidget* form, bool modal, int estado) {
    if (!form) return;
    const Qt::WindowStates estados = estado == 2   ? Qt::WindowMaximized
                                     : estado == 1 ? Qt::WindowMinimized
                                                   : Qt::WindowNoState;
    if (!modal) {
        form->setWindowState(estados);
        form->show();
        form->raise();
        form->activateWindow();
        return;
    }
    // Modal: the rest of the program waits, timers keep running.  The caller
    // may still read the form when the wait is over.
    RetemFormulario retem(form, RetemFormulario::Libera::NoLacoDeEventos);
    QPointer<QWidget> guarda(form);
    // Modality takes at the show: a form already shown is shown again.
    if (form->isVisible() && !form->isModal()) form->hide();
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
            RetemFormulario retem(form, RetemFormulario::Libera::ComoFechou);
            rotina.value()(form, pedido);
            return;
        }
        const bool soMostra = pedido.entrada.isEmpty() || pedido.entrada.compare(u"Show", Qt::CaseInsensitive) == 0;
        if (it->exigeEntrada && !soMostra && !EhFormularioProvisorio(form)) {
            // The real form has nothing to show for this routine yet.
            QWidget* real = form;
            form = Adota(classe, NovoProvisorio(classe));
            real->hide();
            real->deleteLater();
        }
    }
    if (EhFormularioProvisorio(form)) {
        QString texto = pedido.entrada.isEmpty() ? QStringLiteral("Show") : pedido.entrada;
        texto += QLatin1Char('(') + pedido.argumentos.join(QStringLiteral(", ")) + QLatin1Char(')');
        form->setProperty("descricao", classe + QLatin1Char('.') + texto);
        if (Provisorio().mostraPedido) Provisorio().mostraPedido(form, texto);
    }
    RetemFormulario retem(form, RetemFormulario::Libera::ComoFechou);
    ExibeFormulario(form, pedido.modal, pedido.estado);
}

void AbreEntrada(const QString& classe, const PedidoEntrada& pedido) { ChamaEntrada(CriaFormulario(classe), classe, pedido); }

void AbreEntrada(const QString& classe, const QString& entrada, const QStringList& argumentos, bool modal,
                 QVariant* resposta) {
    PedidoEntrada pedido;
    pedido.entrada = entrada;
    pedido.argumentos = argumentos;
    pedido.modal = modal;
    pedido.resposta = resposta;
    AbreEntrada(classe, pedido);
}

bool EhFormularioProvisorio(const QWidget* form) { return form && form->property(PropriedadeProvisorio).toBool(); }

void DefineProvisorioFormulario(ProvisorioFormulario provisorio) { Provisorio() = std::move(provisorio); }

QString DescricaoProvisorio(const QWidget* form) { return form ? form->property("descricao").toString() : QString(); }
