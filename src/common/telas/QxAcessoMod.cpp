/*
 * Looks up the records a reference text names and offers them in a pop-up menu, then hands a
 * chosen one to the record opener. VerificarModulos builds the menu and closes its own form at
 * once, so that form cannot serve a later click: each menu entry carries its own copy of its data
 * and a guarded pointer to the caller, and opens through a temporary object calling EntrarModulo.
 * The registry entry leads to the same method for callers that know only the class name.
 */
#include "common/telas/QxAcessoMod.h"

#include "common/telas/AcessoRegistro.h"
#include "core/Mensagem.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/EntregaJanela.h"

#include <QApplication>
#include <QMenu>

TQxAcessoModulo::TQxAcessoModulo(QWidget* pai) : QWidget(pai, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("QxAcessoModulo"));
    setWindowTitle(QStringLiteral("Dúvidas"));
    setAttribute(Qt::WA_DeleteOnClose);
}

QMenu* TQxAcessoModulo::VerificarModulos(const QString& referencia, const QString& empresa, int x, int y,
                                         QWidget* chamador) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    chamador_ = chamador;
    const DocumentosRelacionados docs = ModulosRelacionados(referencia, empresa);
    QApplication::restoreOverrideCursor();
    QMenu* menu = nullptr;
    if (!docs.entradas.isEmpty()) {
        // The pop-up outlives the form: an entry chosen after the form
        // closed still opens its record.
        menu = new QMenu();
        menu->setObjectName(QStringLiteral("ModuloVinculado"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The caller may be destroyed while the menu is still open; the QPointer captured by each
        // entry then reads null instead of dangling.
        QPointer<QWidget> quemChamou = chamador;
        for (const EntradaModulo& e : docs.entradas) {
            QAction* acao = menu->addAction(e.titulo);
            acao->setToolTip(e.tipo);
            acao->setData(e.registro);
            // An image number of 0 or more is used as it is; a negative one gives way to the
            // module's index plus one, so index 4 becomes 5.
            acao->setProperty("imagem", e.imagem >= 0 ? e.imagem : IndiceModulo(e.modulo) + 1);
            QObject::connect(acao, &QAction::triggered, menu, [e, quemChamou] {
                TQxAcessoModulo abridor;
                abridor.chamador_ = quemChamou;
                abridor.EntrarModulo(e);
            });
        }
        menu->popup(QPoint(x, y));
    } else {
        move(x, -50000);
        Mensagem(docs.mensagem(), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
    }
    close();
    return menu;
}

void TQxAcessoModulo::EntrarModulo(const EntradaModulo& entrada) {
    // Minimised as the entry is chosen, and maximised again once the
    // record's window has left the screen; at once for the workshop, which
    // has no opener in this system, rather than left where no one reaches it.
    EntregaJanela entrega(chamador_, Qt::WindowMaximized);
    if (entrada.tipo.toLower() == u"oficina") return;
    AbreRegistro(entrada.tipo, QString::number(entrada.registro), chamador_);
}

void RegistraQxAcessoModulo() {
    RegistraFormulario(QStringLiteral("TQxAcessoModulo"), [] { return new TQxAcessoModulo(); });
    // value() gives a default for a missing argument, so a short list means empty texts and
    // position 0.
    RegistraEntrada(QStringLiteral("TQxAcessoModulo"), QStringLiteral("VerificarModulos"),
                    [](QWidget* form, const PedidoEntrada& p) {
                        if (auto* abridor = qobject_cast<TQxAcessoModulo*>(form))
                            abridor->VerificarModulos(p.argumentos.value(0), p.argumentos.value(1),
                                                      p.argumentos.value(2).toInt(), p.argumentos.value(3).toInt(),
                                                      QApplication::activeWindow());
                    });
}
