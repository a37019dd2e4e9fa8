#pragma once
// The one place where the menus find the screens they open.
//
// A menu button names a form class ("TEstoqueSaida", "TTabelasAdmin") and, when
// the form has one, the entry routine to call on it ("EditarGrupo",
// "MostraAjuste") with its arguments.  The subsystem that owns the screen
// registers a factory for the class and its entry routines here; until it
// does, the menus get a stand-in window that shows the name of the screen
// that will live there.  So the menus never include a screen's header and a
// new screen plugs in without touching them.
//
// The stand-in window is the shell's, installed at start-up
// (DefineProvisorioFormulario); before that a bare window stands in.
//
// Forms made here belong to the application: they are top-level windows and
// free themselves when closed.  The registry keeps one guarded reference per
// class, the "instance" that the single-form buttons look for.  A form an
// entry routine runs is kept until the routine returns, closed or not, so
// that the routine (and a method of the form that ran it modally) may read
// what it answered; a form closed by then is freed as the routine returns
// when it closed as the modal window, otherwise once the event loop takes
// over again (as a closed window always was).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWidget;

// What a button asks of an entry routine.
struct PedidoEntrada {
    QString entrada;         // the routine's name; "Show" or empty: just show the form
    QStringList argumentos;  // as the menu passes them ("M" for modal openers ...)
    bool modal = false;      // how the menu expects the form to be shown
    int estado = 0;          // window state: 0 normal, 1 minimized, 2 maximized
    // Where an entry that answers something (MostraAntena: data received)
    // leaves its answer; may be null.
    QVariant* resposta = nullptr;
};

using FabricaFormulario = std::function<QWidget*()>;
using EntradaFormulario = std::function<void(QWidget* form, const PedidoEntrada& pedido)>;

// Registers the factory of a form class.  `nomeComponente` is the component
// name the form carries (found by FormAbertoNome); empty: the class name
// without its leading "T".
void RegistraFormulario(const QString& classe, FabricaFormulario fabrica, const QString& nomeComponente = QString());
// Registers an entry routine of a form class.  An entry routine shows the form
// itself, modally or not, as its own rules say.
void RegistraEntrada(const QString& classe, const QString& entrada, EntradaFormulario rotina);
bool FormularioRegistrado(const QString& classe);
// For a class whose entry routines come one by one (one window, many tables):
// an entry routine asked of it that is not registered yet gets the stand-in,
// as the class did before its factory existed, instead of an empty real form.
void ExigeEntradaRegistrada(const QString& classe);
bool EntradaRegistrada(const QString& classe, const QString& entrada);
// Forgets every registration (a test's clean slate).
void LimpaRegistroFormularios();

// The component name of a class's forms.
QString NomeComponenteFormulario(const QString& classe);

// Creates a new form of the class (the stand-in when no factory is registered)
// and remembers it as the class's instance.  Never null.
QWidget* CriaFormulario(const QString& classe);
// The open form of the class made last through CriaFormulario, or nullptr.
QWidget* InstanciaFormulario(const QString& classe);

// Calls the entry routine on a form of the class.  Without a registered
// routine, the form is shown as the request says (the stand-in shows the
// routine's name and arguments).  A modal display returns when the form has
// been closed; a form closed as the modal window is freed as the routine
// returns, so the caller reads it only through a guarded pointer.
void ChamaEntrada(QWidget* form, const QString& classe, const PedidoEntrada& pedido);
// Makes a form of the class and calls the entry routine on it: how a screen
// reaches a routine that another module owns (its stand-in answers until that
// module registers it).
void AbreEntrada(const QString& classe, const PedidoEntrada& pedido);
void AbreEntrada(const QString& classe, const QString& entrada, const QStringList& argumentos = {}, bool modal = true,
                 QVariant* resposta = nullptr);

// Shows a form without blocking, or modally (returning when it is closed or
// hidden), in the window state given.  A form that frees itself on close is
// still there when a modal display returns, and is freed once the event loop
// takes over again (at the routine's end, under an entry routine).
void ExibeFormulario(QWidget* form, bool modal, int estado = 0);

// Whether the form is a stand-in, and the class, routine and arguments it
// stands for (as shown on it).
bool EhFormularioProvisorio(const QWidget* form);
QString DescricaoProvisorio(const QWidget* form);

// The window that stands in for a screen not built yet: how to make one for
// a class, and how it shows what the menu asked of it (routine and
// arguments as "Rotina(arg1, arg2)").
struct ProvisorioFormulario {
    std::function<QWidget*(const QString& classe)> fabrica;
    std::function<void(QWidget* form, const QString& pedido)> mostraPedido;
};
void DefineProvisorioFormulario(ProvisorioFormulario provisorio);
