#include "platform/ui/Cores.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// System colours are looked up in the application's palette, so that they
// follow the desktop theme as they did on the original platform.
QColor CorDoSistema(int indice) {
    const QPalette paleta = QGuiApplication::palette();
    switch (indice) {
    case 5:  return paleta.color(QPalette::Base);             // window background
    case 8:  return paleta.color(QPalette::Text);             // window text
    case 13: return paleta.color(QPalette::Highlight);
    case 14: return paleta.color(QPalette::HighlightedText);
    case 15: return paleta.color(QPalette::Button);           // button face
    case 18: return paleta.color(QPalette::ButtonText);
    case 4:  return paleta.color(QPalette::Window);           // menu
    case 7:  return paleta.color(QPalette::WindowText);       // menu text
    case 17: return paleta.color(QPalette::Disabled, QPalette::Text);
    case 24: return paleta.color(QPalette::ToolTipBase);
    case 23: return paleta.color(QPalette::ToolTipText);
    default: return paleta.color(QPalette::Window);
    }
}

} // namespace

QColor CorDeInteiro(long long cor) {
    if ((cor & 0xFF000000LL) == 0xFF000000LL) return CorDoSistema(int(cor & 0xFF));
    return QColor(int(cor & 0xFF), int((cor >> 8) & 0xFF), int((cor >> 16) & 0xFF));
}

long long InteiroDeCor(const QColor& cor) {
    const QColor rgb = cor.toRgb();
    return (long long)rgb.red() | ((long long)rgb.green() << 8) | ((long long)rgb.blue() << 16);
}
