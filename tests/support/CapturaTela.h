#pragma once
// Pictures of screens and pages for docs/screenshots, written only when
// ZELVAR_CAPTURAS names a folder, so ordinary test runs write nothing.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

inline QString PastaCapturas() { return QString::fromLocal8Bit(qgetenv("ZELVAR_CAPTURAS")); }

inline void SalvaCaptura(const QImage& imagem, const QString& nome) {
    const QString pasta = PastaCapturas();
    if (pasta.isEmpty()) return;
    QDir().mkpath(pasta);
    imagem.save(pasta + u'/' + nome + QStringLiteral(".png"));
}

// Scrolls each area around the widget, the innermost first, until the
// widget is in sight: a picture of a field at the bottom of a long page.
inline void EmVista(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w, 0, 0);
    QApplication::processEvents();
}

inline void SalvaCaptura(QWidget* w, const QString& nome) {
    if (PastaCapturas().isEmpty()) return;
    QApplication::processEvents();
    SalvaCaptura(w->grab().toImage(), nome);
}

// The display as the person sees it, for a picture of several windows at
// once (the offscreen platform keeps no picture of its screen): each visible
// window with a plain title bar, the screens first, then the windows that
// only inform (progress), the modal windows, the one that has the keyboard
// in front.
inline QImage CapturaDaTela() {
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    QImage imagem(area.size(), QImage::Format_RGB32);
    imagem.fill(QColor(58, 110, 165));
    QPainter pintor(&imagem);
    QList<QWidget*> janelas;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) janelas << w;
    const auto nivel = [](const QWidget* w) {
        if (w == QApplication::activeModalWidget()) return 3;
        return w->isModal() ? 2 : w->testAttribute(Qt::WA_ShowWithoutActivating) ||
                                          w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? 1 : 0;
    };
    std::stable_sort(janelas.begin(), janelas.end(), [&](QWidget* a, QWidget* b) { return nivel(a) < nivel(b); });
    constexpr int barra = 30;  // a window manager's title bar
    for (QWidget* w : janelas) {
        const bool comMoldura = w->frameGeometry().size() == w->size() && !w->windowFlags().testFlag(Qt::FramelessWindowHint);
        const QPoint canto = w->pos();
        if (comMoldura) {
            pintor.fillRect(QRect(canto, QSize(w->width(), barra)), QColor(40, 40, 90));
            pintor.setPen(Qt::white);
            pintor.drawText(QRect(canto + QPoint(8, 0), QSize(w->width() - 16, barra)), Qt::AlignVCenter | Qt::AlignLeft,
                            w->windowTitle());
        }
        pintor.drawPixmap(canto + QPoint(0, comMoldura ? barra : 0), w->grab());
    }
    return imagem;
}
