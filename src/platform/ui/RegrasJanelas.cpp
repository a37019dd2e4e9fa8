#include "platform/ui/RegrasJanelas.h"

#include "platform/ui/DisplayZelvar.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

const char* const PropriedadeProgresso = "zelvarJanelaProgresso";
// Hidden by the rule, to be shown again when the window that hid it closes.
const char* const PropriedadeSuspensa = "zelvarProgressoSuspenso";

// What a window manager's title bar adds to a window that has no frame yet
// (not mapped, or a platform that draws none).
constexpr int BarraTitulo = 30;

QPointer<QWidget>& Principal() {
    static QPointer<QWidget> principal;
    return principal;
}

// The windows the person worked in, the last one at the end.  Between two
// messages no window is active (the window system gives the activation back
// a moment later): the second one still belongs to the window the person
// was in, not to the main window behind it.
QList<QPointer<QWidget>>& Ativadas() {
    static QList<QPointer<QWidget>> ativadas;
    return ativadas;
}

// The windows the rules look after: not menus, pop-ups, tool tips, splash
// screens or the desktop.
bool JanelaCoberta(const QWidget* w) {
    if (!w || !w->isWindow() || w->testAttribute(Qt::WA_DontShowOnScreen)) return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

bool Modal(const QWidget* w) { return w->isModal(); }

bool Progresso(const QWidget* w) { return w && w->property(PropriedadeProgresso).toBool(); }

bool Solta(const QWidget* w) {
    return !w->isMaximized() && !w->isFullScreen() && !w->isMinimized();
}

QRect AreaLivre(const QWidget* w) {
    const QScreen* tela = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return tela ? tela->availableGeometry() : QRect();
}

// The space a window takes on the display, its frame included; pos() is the
// frame's corner.
QRect Moldura(const QWidget* w) {
    const QRect moldura = w->frameGeometry();
    if (moldura.size() != w->size() || w->windowFlags().testFlag(Qt::FramelessWindowHint)) return moldura;
    return QRect(w->pos(), w->size() + QSize(0, BarraTitulo));
}

// Moves (and, when it is larger, shrinks) a window into the free area.
void ColocaNaArea(QWidget* w) {
    if (!Solta(w)) return;
    const QRect area = AreaLivre(w);
    if (area.isEmpty()) return;
    const QRect moldura = Moldura(w);
    if (area.contains(moldura)) return;
    const QRect destino = GeometriaDentroDaArea(moldura, area);
    const QSize extra = moldura.size() - w->size();
    if (destino.size() != moldura.size()) {
        const QSize tamanho = (destino.size() - extra).expandedTo(w->minimumSize());
        if (tamanho != w->size()) w->resize(tamanho);
    }
    if (destino.topLeft() != w->pos()) w->move(destino.topLeft());
}

// A window its code did not size opens at what its layout asks; a page in a
// scroll area asks for little, so such a window would open with its page
// to be scrolled on a display that has the room.  It grows by what its
// scroll areas lack, within the free area.
void CabeConteudo(QWidget* w) {
    if (w->testAttribute(Qt::WA_Resized) || !Solta(w) || !w->layout()) return;
    QSize falta(0, 0);
    for (const QAbstractScrollArea* a : w->findChildren<QAbstractScrollArea*>()) {
        const auto* rolagem = qobject_cast<const QScrollArea*>(a);
        if (!rolagem || !rolagem->widget() || !rolagem->isVisibleTo(w)) continue;
        bool dentroDeOutra = false;
        for (const QWidget* p = rolagem->parentWidget(); p && p != w; p = p->parentWidget())
            dentroDeOutra = dentroDeOutra || qobject_cast<const QAbstractScrollArea*>(p);
        if (dentroDeOutra) continue;
        const QSize pede = rolagem->widget()->sizeHint().expandedTo(rolagem->widget()->minimumSizeHint());
        const QSize tem = rolagem->viewport()->size();
        falta = falta.expandedTo(pede - tem);
    }
    if (falta.width() <= 0 && falta.height() <= 0) return;
    const QRect area = AreaLivre(w);
    const QSize moldura = Moldura(w).size() - w->size();
    const QSize tamanho = (w->size() + falta.expandedTo(QSize(0, 0))).boundedTo(area.size() - moldura);
    if (tamanho != w->size()) w->resize(tamanho);
}

bool Descendente(const QWidget* janela, const QWidget* candidato) {
    const QWindow* a = janela->windowHandle();
    const QWindow* b = candidato->windowHandle();
    return a && b && a->isAncestorOf(b, QWindow::IncludeTransients);
}

// Not a minimised window either: one handed over to the window opening is
// out of the way, and a window manager keeps the windows above it out of
// sight with it.
bool BomDono(const QWidget* w, QWidget* candidato) {
    return candidato && candidato != w && candidato->isVisible() && !candidato->isMinimized() && JanelaCoberta(candidato) &&
           !Progresso(candidato) && candidato->windowHandle() && !Descendente(w, candidato);
}

void NotaAtivada(QWidget* w) {
    if (!JanelaCoberta(w) || Progresso(w)) return;
    QList<QPointer<QWidget>>& lista = Ativadas();
    lista.removeIf([w](const QPointer<QWidget>& p) { return !p || p == w; });
    lista.push_back(w);
    constexpr int Guardadas = 16;
    while (lista.size() > Guardadas) lista.removeFirst();
}

// The last window the person worked in that is still there to own another.
QWidget* UltimaAtivada(const QWidget* w = nullptr) {
    const QList<QPointer<QWidget>>& lista = Ativadas();
    for (auto it = lista.crbegin(); it != lista.crend(); ++it) {
        QWidget* c = it->data();
        if (c && c != w && c->isVisible() && JanelaCoberta(c) && !Progresso(c)) return c;
    }
    return nullptr;
}

// The window a parentless window opens above.
void DaDono(QWidget* w) {
    if (w->parentWidget() || w == Principal()) return;
    QWindow* handle = w->windowHandle();
    if (!handle) return;
    if (const QWindow* atual = handle->transientParent(); atual && atual->isVisible()) return;
    QWidget* candidatos[] = {QApplication::activeModalWidget(), Modal(w) ? QApplication::activeWindow() : nullptr,
                             Modal(w) ? UltimaAtivada(w) : nullptr, Principal().data()};
    for (QWidget* c : candidatos)
        if (BomDono(w, c)) {
            handle->setTransientParent(c->windowHandle());
            return;
        }
}

class Regras : public QObject {
public:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        const QEvent::Type tipo = evento->type();
        if (tipo != QEvent::Show && tipo != QEvent::Move && tipo != QEvent::Resize && tipo != QEvent::Hide &&
            tipo != QEvent::WindowActivate)
            return false;
        if (!objeto->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(objeto);
        if (!JanelaCoberta(w)) return false;
        switch (tipo) {
        case QEvent::WindowActivate:
            NotaAtivada(w);
            break;
        case QEvent::Show:
            DaDono(w);
            CabeConteudo(w);
            ColocaNaArea(w);
            if (Modal(w)) afasta(w);
            else if (Progresso(w)) afastaDaPergunta();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // Moved, or grown (a panel that opens, a size it gives itself
            // once shown), it is brought back inside.
            if (Modal(w) && w->isVisible()) {
                // After the move that brought it here has ended.
                QPointer<QWidget> guarda(w);
                QTimer::singleShot(0, this, [this, guarda] {
                    if (!guarda || !guarda->isVisible()) return;
                    ColocaNaArea(guarda);
                    afasta(guarda);
                });
            }
            break;
        case QEvent::Hide:
            devolve(w);
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Afastada {
        QPointer<QWidget> janela;
        QPoint lugar;
        bool escondida = false;
    };

    // The progress windows that cover the modal window step aside.
    void afasta(QWidget* modal) {
        const QRect m = Moldura(modal);
        const QRect area = AreaLivre(modal);
        for (QWidget* p : QApplication::topLevelWidgets()) {
            if (p == modal || !Progresso(p) || !p->isVisible() || !Moldura(p).intersects(m)) continue;
            QList<Afastada>& lista = afastadas_[modal];
            if (lista.isEmpty())
                connect(modal, &QObject::destroyed, this, [this, modal] { devolve(modal); });
            const bool nova = std::none_of(lista.cbegin(), lista.cend(), [p](const Afastada& a) { return a.janela == p; });
            if (nova) lista.push_back({p, p->pos(), false});
            const QRect lugar = LugarAfastado(Moldura(p).size(), m, area);
            if (!lugar.isEmpty()) {
                p->move(lugar.topLeft());
                continue;
            }
            for (Afastada& a : lista)
                if (a.janela == p) a.escondida = true;
            p->setProperty(PropriedadeSuspensa, true);
            p->hide();
        }
    }

    // A progress window that opens while a message waits for its answer
    // does not cover it either.
    void afastaDaPergunta() {
        QWidget* modal = QApplication::activeModalWidget();
        if (qobject_cast<TDisplayZelvar*>(modal) && modal->isVisible()) afasta(modal);
    }

    // The modal window closed: what stepped aside for it comes back.
    void devolve(QWidget* modal) {
        const auto it = afastadas_.find(modal);
        if (it == afastadas_.end()) return;
        const QList<Afastada> lista = *it;
        afastadas_.erase(it);
        for (const Afastada& a : lista) {
            QWidget* p = a.janela;
            if (!p) continue;
            if (a.escondida) {
                if (!p->property(PropriedadeSuspensa).toBool()) continue;
                p->setProperty(PropriedadeSuspensa, false);
                p->move(a.lugar);
                p->show();
            } else if (p->isVisible()) {
                p->move(a.lugar);
            }
        }
        // A modal window still open below gets the same care.
        QWidget* outro = QApplication::activeModalWidget();
        if (outro && outro != modal && outro->isVisible()) afasta(outro);
    }

    QHash<QWidget*, QList<Afastada>> afastadas_;
};

Regras*& Instalada() {
    static Regras* regras = nullptr;
    return regras;
}

}  // namespace

QWidget* JanelaDona() {
    for (QWidget* c : {QApplication::activeWindow(), QApplication::activeModalWidget(), UltimaAtivada(), Principal().data()})
        if (c && c->isVisible() && JanelaCoberta(c) && !Progresso(c)) return c;
    return nullptr;
}

void InstalaRegrasJanelas() {
    if (Instalada() || !qApp) return;
    Instalada() = new Regras;
    Instalada()->setParent(qApp);
    qApp->installEventFilter(Instalada());
}

void DefineJanelaPrincipal(QWidget* janela) { Principal() = janela; }

void MarcaJanelaProgresso(QWidget* janela) {
    if (janela) janela->setProperty(PropriedadeProgresso, true);
}

void EscondeJanelaProgresso(QWidget* janela) {
    if (!janela) return;
    janela->setProperty(PropriedadeSuspensa, false);
    janela->hide();
}

QRect GeometriaDentroDaArea(const QRect& janela, const QRect& area) {
    const QSize tamanho = janela.size().boundedTo(area.size());
    const int x = std::clamp(janela.x(), area.left(), area.left() + area.width() - tamanho.width());
    const int y = std::clamp(janela.y(), area.top(), area.top() + area.height() - tamanho.height());
    return QRect(QPoint(x, y), tamanho);
}

QRect LugarAfastado(const QSize& tamanho, const QRect& evitar, const QRect& area) {
    const int centroX = evitar.center().x() - tamanho.width() / 2;
    const int centroY = evitar.center().y() - tamanho.height() / 2;
    const QPoint tentativas[] = {
        {centroX, evitar.top() - tamanho.height()},  // above
        {centroX, evitar.bottom() + 1},              // below
        {evitar.left() - tamanho.width(), centroY},  // left
        {evitar.right() + 1, centroY},               // right
    };
    for (const QPoint& p : tentativas) {
        const QRect lugar = GeometriaDentroDaArea(QRect(p, tamanho), area);
        if (lugar.size() == tamanho && !lugar.intersects(evitar)) return lugar;
    }
    return {};
}
