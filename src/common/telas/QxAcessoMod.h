#pragma once
// The document opener: a reference text becomes a small pop-up of the
// records it names (common/AcessoModulo.h), and the chosen one opens in the
// editor of its kind (AbreRegistro).  The organizer and the finance screens
// reach it through the form registry: class TQxAcessoModulo, entry
// VerificarModulos (reference, company, x, y); the calling form is the
// window active at the call.

#include "common/AcessoModulo.h"

#include <QPointer>
#include <QWidget>

class QMenu;

class TQxAcessoModulo : public QWidget {
    Q_OBJECT
public:
    explicit TQxAcessoModulo(QWidget* pai = nullptr);
    // Pops the entries up at (x, y), or says that nothing was found; then
    // closes the form.  Returns the pop-up (null when nothing was found).
    QMenu* VerificarModulos(const QString& referencia, const QString& empresa, int x, int y, QWidget* chamador);
    void EntrarModulo(const EntradaModulo& entrada);

private:
    QPointer<QWidget> chamador_;
};

// Registers the opener's class and entry with the form registry.
void RegistraQxAcessoModulo();
