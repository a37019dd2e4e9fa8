#pragma once
// A page taller (or wider) than a 1366×768 display leaves would push the
// window past the screen's edge: inside a frameless scroll area it keeps its
// layout and the window keeps a size the display can show.
#include <QFrame>
#include <QScrollArea>

inline QScrollArea* EmRolagem(QWidget* conteudo, QWidget* pai = nullptr) {
    auto* area = new QScrollArea(pai);
    area->setObjectName(conteudo->objectName().isEmpty() ? QStringLiteral("Rolagem")
                                                          : QStringLiteral("Rolagem") + conteudo->objectName());
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(conteudo);
    return area;
}
