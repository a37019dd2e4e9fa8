#pragma once
// The check of one open window on a shop laptop's 1366×768 display: the
// window fits, every control can be reached, texts and column titles are not
// cut, fonts are readable, controls do not lie over each other and no English
// word is left on screen.  Shared by the walk over every registered screen
// and by the main window's module pages.

#include <QFont>
#include <QString>
#include <QWidget>

#include <vector>

namespace telas_cabem {

// The display of the common shop laptop, and what a window manager's title
// bar takes of it where the platform draws no frame (offscreen).
constexpr int LarguraTela = 1366;
constexpr int AlturaTela = 768;
constexpr int BarraTitulo = 30;

struct Problema {
    QString regra;   // janela, fora, texto, titulo, fonte, sobreposicao, ingles
    QString onde;    // the widget, as the user would find it
    QString detalhe;
};

QString SemAtalho(QString t);
// How a widget is found on its window: its name, else its class and text.
QString Nome(const QWidget* w);
// A font's size in points, whether it was given in points or pixels.
double Pontos(const QFont& f);
// Everything that stops a user of a 1366×768 display on one open window.
std::vector<Problema> ExaminaJanela(QWidget* janela);

}  // namespace telas_cabem
