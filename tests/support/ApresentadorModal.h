#pragma once
// A presenter that does to a screen what the program's message dialog does:
// each message opens a real modal window running a loop of its own, so the
// control that had the focus loses it and the events posted meanwhile run;
// when it closes, the window it covered is active again and its control gets
// the focus back, as a window manager does.  Answers come from a script
// ("NAO" when it is empty, "SIM" for a message with a reply time-out).
//
// For each message it notes whether some item view of the application still
// had a cell editor showing, and which control held the focus before the
// window opened.  A message shown more than `limite` times running is an
// endless one: it is noted and the covered window is not given back the
// focus, so that the test ends instead of looping.
//
// AvisosDeVisao collects, while it lives, what Qt warns of a view or editor
// used wrongly ("closeEditor called with an editor that does not belong to
// this view", "edit: editing failed").

#include "platform/sys/Apresentador.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class ApresentadorModal final : public ApresentadorMensagem {
public:
    ApresentadorModal();
    ~ApresentadorModal() override;
    ApresentadorModal(const ApresentadorModal&) = delete;
    ApresentadorModal& operator=(const ApresentadorModal&) = delete;

    QString apresenta(const PedidoMensagem& pedido) override;

    struct Registro {
        QString texto;
        bool editorAberto = false;  // a view still showed a cell editor
        QString foco;               // objectName of the control that had the focus
    };
    void responde(const QString& resposta) { respostas_ << resposta; }
    const QList<Registro>& registros() const { return registros_; }
    QStringList textos() const;
    // Messages that came while a cell editor was still showing.
    QStringList comEditorAberto() const;
    bool semFim() const { return semFim_; }
    void limpa();
    // Runs inside the window's own loop, before it closes (a person's key there).
    std::function<void(QWidget* janela)> dentro;
    int limite = 3;

private:
    QList<Registro> registros_;
    QStringList respostas_;
    bool semFim_ = false;
    int seguidas_ = 0;
    int profundidade_ = 0;
    ApresentadorMensagem* anterior_;
};

// Any visible cell editor of an item view of the application.
bool AlgumEditorDeCelulaAberto();

class AvisosDeVisao {
public:
    AvisosDeVisao();
    ~AvisosDeVisao();
    AvisosDeVisao(const AvisosDeVisao&) = delete;
    AvisosDeVisao& operator=(const AvisosDeVisao&) = delete;
    QStringList avisos() const;
};
