#pragma once
// Every message in the program's own dialog over the screens, answered by its
// text (the script of an ApresentadorPorTexto, which also records it) after
// `olha` has had a look at the dialog as the person sees it: a picture of
// the display, the buttons it shows, what covers them.
#include "platform/sys/Apresentador.h"
#include "platform/ui/DisplayZelvar.h"
#include "support/ApresentadorPorTexto.h"

#include <QApplication>
#include <QObject>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <utility>

class RespostasNaTela final : public ApresentadorMensagem {
public:
    RespostasNaTela(ApresentadorPorTexto& roteiro, std::function<void(TDisplayZelvar*)> olha)
        : roteiro_(roteiro), olha_(std::move(olha)) {}
    QString apresenta(const PedidoMensagem& p) override {
        const QString resposta = roteiro_.apresenta(p);
        QTimer vigia;
        vigia.setInterval(20);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto* d = qobject_cast<TDisplayZelvar*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            vigia.stop();
            olha_(d);
            if (d->BtSim->isVisible()) (resposta == u"SIM" ? d->BtSim : d->BtNao)->click();
            else d->BtOk->click();
        });
        vigia.start();
        ApresentadorDialogo dialogo;
        return dialogo.apresenta(p);
    }

private:
    ApresentadorPorTexto& roteiro_;
    std::function<void(TDisplayZelvar*)> olha_;
};
