#pragma once
// Pieces the register screens share: actions that end silently on a refusal,
// and the work pages (search, print, labels, e-mail list) shown over a
// register.

#include "platform/sys/Apresentador.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>

// An action for a button or key: a refusal that ends it silently
// (AbortoSilencioso) stops there.
template <class F>
auto Protegido(F f) {
    return [f] {
        try {
            f();
        } catch (const AbortoSilencioso&) {
        }
    };
}

// A hidden work page with its title bar; its layout is a QVBoxLayout.
inline QFrame* NovoPainelCadastro(QWidget* pai, const QString& titulo, const QString& nome) {
    auto* p = new QFrame(pai);
    p->setObjectName(nome);
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(p);
    auto* t = new QLabel(titulo, p);
    t->setStyleSheet(QStringLiteral("background-color: rgb(0,0,128); color: white; font-weight: bold; padding: 3px"));
    l->addWidget(t);
    p->hide();
    return p;
}

// The right button on any control of the form opens that control's help
// page through `abre`; a grid's viewport answers for its grid.  Controls that
// already have a menu of their own keep it.
template <class F>
void LigaAjudaDireita(QWidget* form, F abre) {
    for (QWidget* w : form->findChildren<QWidget*>()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        if ((area && area->viewport() == w) || w->contextMenuPolicy() == Qt::CustomContextMenu) continue;
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(w, &QWidget::customContextMenuRequested, form, [abre, w] { abre(w); });
    }
}

