/*
 * Makes three contact windows available by class name, each with an "EditarCliente" entry that
 * forwards the request to the window. Callers therefore need neither the headers nor the types.
 */
#include "crm/telas/TelasContatos.h"

#include "crm/telas/MktCliBy.h"
#include "crm/telas/MktCliMkt.h"
#include "crm/telas/MktCliPot.h"
#include "formularios/RegistroFormularios.h"

namespace {

// T must be a widget with a default constructor. Every request builds a new window, which deletes
// itself on closing.
template <class T>
void Registra(const QString& classe) {
    RegistraFormulario(classe, [] {
        auto* f = new T;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
}

} // namespace

void RegistraTelasContatos() {
    Registra<TClientePotencial>(QStringLiteral("TClientePotencial"));
    RegistraEntrada(QStringLiteral("TClientePotencial"), QStringLiteral("EditarCliente"), [](QWidget* w, const PedidoEntrada& p) {
        // value() gives an empty argument when the request carries fewer than two, and a widget of
        // another class is ignored.
        if (auto* f = dynamic_cast<TClientePotencial*>(w)) f->EditarCliente(p.argumentos.value(0), p.argumentos.value(1));
    });
    Registra<TClienteMarketing>(QStringLiteral("TClienteMarketing"));
    RegistraEntrada(QStringLiteral("TClienteMarketing"), QStringLiteral("EditarCliente"), [](QWidget* w, const PedidoEntrada&) {
        if (auto* f = dynamic_cast<TClienteMarketing*>(w)) f->EditarCliente();
    });
    Registra<TClienteStandBy>(QStringLiteral("TClienteStandBy"));
    RegistraEntrada(QStringLiteral("TClienteStandBy"), QStringLiteral("EditarCliente"), [](QWidget* w, const PedidoEntrada&) {
        if (auto* f = dynamic_cast<TClienteStandBy*>(w)) f->EditarCliente();
    });
}
