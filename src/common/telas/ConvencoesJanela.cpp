#include "common/telas/ConvencoesJanela.h"

#include "common/Sessao.h"
#include "core/Servicos.h"
#include "core/Variaveis.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace {

// The help topic of a control is its own name; Qt's inner parts (a grid's
// cells, a scroll bar) carry names of Qt's own, so they take the name of the
// control they belong to.
QString NomeDeAjuda(const QObject* alvo) {
    for (const QObject* o = alvo; o; o = o->parent()) {
        const QString nome = o->objectName();
        if (!nome.isEmpty() && !nome.startsWith(QLatin1String("qt_"))) return nome;
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) break;
    }
    return QString();
}

class VigiaJanela final : public QObject {
public:
    explicit VigiaJanela(QWidget* janela) : QObject(janela) { observa(janela); }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        switch (evento->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
            // Activity: the idle film waits again.
            if (Variaveis) ReiniciaTimer(Variaveis->TempoFilme);
            break;
        case QEvent::ContextMenu: {
            const QString topico = NomeDeAjuda(alvo);
            if (!topico.isEmpty() && AbreAjudaGancho) {
                AbreAjudaGancho(topico, QString());
                return true;
            }
            break;
        }
        case QEvent::ChildAdded:
            if (auto* filho = qobject_cast<QWidget*>(static_cast<QChildEvent*>(evento)->child())) observa(filho);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Qt hands a move without a button only to widgets that track the mouse,
    // and a move over a grid's cells does not travel on to the window: every
    // control tracks, or moving over a grid would never count as activity.
    void observa(QWidget* w) {
        w->installEventFilter(this);
        w->setMouseTracking(true);
        for (QWidget* filho : w->findChildren<QWidget*>()) {
            filho->installEventFilter(this);
            filho->setMouseTracking(true);
        }
    }
};

}  // namespace

void InstalaConvencoesJanela(QWidget* janela) {
    if (!janela || janela->property("convencoesJanela").toBool()) return;
    janela->setProperty("convencoesJanela", true);
    new VigiaJanela(janela);
}
