#pragma once
// The tie between one widget and one field of a Consulta, shared by every
// data-aware edit (and by a grid's cell editor, which is one of those edits
// bound to the dataset while the cell is edited).
//
//   EditDados nome;                         // the edit owns its LigacaoCampo
//   nome.liga(&q, QStringLiteral("nome"));
//
// Showing.  The widget shows the current row's value whenever the dataset
// opens, closes, refreshes, scrolls, or the row changes (a change handler
// setting another field shows at once).  Showing never writes: a row that is
// only scrolled through stays unedited.  A value the user has typed and not
// yet committed is kept when another field of the same row changes, and
// dropped when the row itself changes (scroll, reopen, end of the edit) or
// the program gives this field a value.
//
// Writing.  A committed value (Enter or leaving a line edit, a click on a
// check, a choice in a combo) goes through the field's set-text path
// (Campo::defineTexto or the edit's own conversion), so set-text, validate
// and change handlers run.  A refused value (a handler or the conversion
// throws) shows its message to the user (caption "Atenção", as Mensagem does);
// a value the field cannot take (ValorRecusado) is named by the caption the
// person reads: the widget's "rotulo" property, the label whose buddy it is,
// the grid column it edits.  The field keeps its stored value and the widget
// the text typed, still to be written, with the focus back on it to be
// corrected, unless the handler stored another value or left the row.  The
// rest of the row's edit is kept.  A handler that has already told the user
// and ended the action (the silent abort) is not told twice.
//
// States.  No dataset, a closed one, or a field it does not have: the widget
// is empty and disabled.  Editing or inserting: editable.  Browsing: editable
// when auto-edit is on (the default), and the edit begins when the typed
// value is committed, as in a grid cell; the row then stays in edit until the
// screen posts or cancels it.  With auto-edit off, browsing is read-only.  A
// calculated field is always read-only.  A value the user typed and then put
// back as it was writes nothing.
//
// Before a post.  A post of the dataset (grava(), a move that posts) first
// writes what the person typed here and has not yet left, as leaving would
// (MudancaConsulta::AtualizaRegistro); so do a click on a button, before
// the press moves the focus, a shortcut, a command key and a window's close
// (InstalaConfirmacaoDigitacao).
// A refused value stops the post: told once, the text stays with the focus
// back on it, and while it stays as it is every post stops at it quietly.
// A grid's cell editor is left to its grid, which ends the cell first.
//
// Lifetimes.  The widget owns its LigacaoCampo.  A dataset destroyed first
// leaves the widget empty and disabled; a widget destroyed first stops
// watching the dataset.

#include "platform/db/Consulta.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

// What a LigacaoCampo needs from the widget it drives.
class ControleDados {
public:
    virtual ~ControleDados() = default;
    // Shows the field's value; an invalid Campo empties the widget.
    virtual void mostraCampo(const Campo& campo) = 0;
    // Writes the widget's value into the field (the dataset is in edit or
    // insert state).  Throws to refuse; the exception's text is shown.
    virtual void gravaCampo(const Campo& campo) = 0;
    // The widget's value as a text, to tell whether the user changed it.
    virtual QString valorControle() const = 0;
    virtual void defineSomenteLeitura(bool somenteLeitura) = 0;
};

class LigacaoCampo {
public:
    LigacaoCampo(QWidget* widget, ControleDados* controle);
    ~LigacaoCampo();
    LigacaoCampo(const LigacaoCampo&) = delete;
    LigacaoCampo& operator=(const LigacaoCampo&) = delete;

    // Binds to the field named `campo` of the dataset (nullptr unbinds) and
    // shows it.
    void liga(Consulta* consulta, const QString& campo);
    void desliga() { liga(nullptr, QString()); }
    // Null once the dataset has been destroyed.
    Consulta* consulta() const { return consulta_; }
    const QString& nomeCampo() const { return nomeCampo_; }
    // Invalid when unbound, closed, or the field is not in the result.
    Campo campo() const;

    void setAutoEdicao(bool autoEdicao);
    bool autoEdicao() const { return autoEdicao_; }
    // Read-only whatever the dataset's state.
    void setSomenteLeitura(bool somenteLeitura);
    // Whether the user may change the value now.
    bool editavel() const;

    // The widget calls this when the user changes its value.
    void alteradoPeloUsuario() {
        pendente_ = true;
        recusado_.reset();
    }
    bool pendente() const { return pendente_; }
    // Writes a value the user changed and has not committed yet (a screen
    // whose save action does not take the focus calls it first).  False when
    // the value was refused.
    bool confirma();
    // The same before a post or a command: a text already refused and told,
    // unchanged since, is refused again without telling it twice (the focus
    // goes back to it).  False when refused.
    bool confirmaAntesDeGravar();
    // Whether the text in the control is the one last refused and told.
    bool recusaJaDita() const;
    // The text in the control was refused and told already (a grid's cell
    // editor opened again with it).
    void marcaRecusado();
    // The binding of a widget (or of the data-aware control a widget is part
    // of, such as a rich editor's text), nullptr when none.
    static LigacaoCampo* doControle(QWidget* widget);
    QWidget* widget() const { return widget_; }
    // Shows the stored value again, dropping what was typed.
    void recarrega();
    // Writes through `define` as a commit does: begins the edit when
    // browsing with auto-edit, and handles a refusal (message, stored value
    // shown again, an edit begun here and left unchanged cancelled).  For
    // values that do not come from the widget's own typing (a look-up's
    // choice, a grid cell's editor).  False when refused or not editable.
    bool grava(const std::function<void(const Campo&)>& define);

private:
    void aoMudar(MudancaConsulta mudanca);
    // The field's stored bytes (nullopt: null or no field).
    std::optional<QByteArray> valorDoCampo() const;
    void mostra();
    void atualizaEstado();

    QWidget* widget_;
    ControleDados* controle_;
    Consulta* consulta_ = nullptr;
    QString nomeCampo_;
    int observador_ = 0;
    QString mostrado_;        // the widget's value as last shown
    std::optional<QByteArray> valorMostrado_;  // the field's value it showed
    bool pendente_ = false;   // the user changed the value, not written yet
    std::optional<QString> recusado_;  // the text last refused and told, while it stays as typed
    bool gravando_ = false;   // inside a write (a message may move the focus)
    bool iniciando_ = false;  // inside the edit a write begins
    bool autoEdicao_ = true;
    bool somenteLeitura_ = false;
    bool desabilitou_ = false;                               // the widget was disabled here, not by its screen
    std::shared_ptr<char> vida_ = std::make_shared<char>();  // watched across calls out
};

// Tells the user why a typed value was refused: the same request Mensagem
// makes (caption "Atenção", kind "OK", red text), through the presenter.
void AvisaRecusa(const QString& texto);

// The caption the person reads for a control that holds or edits the field:
// the control's own ("rotulo" property), the label that names it (its buddy,
// or the one laid out beside it), the column title of the grid it edits a
// cell of (or, for a grid itself, of its current cell); failing those, the
// field catalogue's caption, or the field's name.
QString RotuloDoControle(QWidget* controle, const Campo& campo);

// Tells a refusal once the event being handled is over (a key, a click, a
// view's or a pop-up's event: no message opens inside one), then puts the
// focus on `foco` (while it is still there), its text selected, to be
// corrected there.  The same text already on its way is not told twice.
void AvisaRecusaDepois(const QString& texto, QWidget* foco);

// Before a screen writes what a person typed or chose somewhere other than
// a data-aware control (a plain box read on a save, a look-up's search box or
// row) into a field with Campo::define: true when the field takes the text
// (RecusaTexto).  Otherwise nothing may be written: false, and the refusal,
// naming the field by the caption of `controle` (the box, or the control the
// look-up was opened from), is told after the event (AvisaRecusaDepois),
// the focus going to `foco` (`controle` when none).
bool AceitaDigitado(const Campo& campo, const QString& texto, QWidget* controle, QWidget* foco = nullptr);

// Writes what the person typed into the control with the focus (a box, or a
// grid's cell) and has not yet left; true when the command that asks may go
// on: nothing to write, written, or a text already refused and told (a post
// stops at that text by itself).  False when refused now (and told).
bool ConfirmaDigitacao();

// A key of a screen's command: Alt with a letter or a digit (Alt+S saves),
// or a function key; not F1 (help) nor F3 and F4 (the look-ups, which read
// what is typed themselves).
bool TeclaDeComando(const QKeyEvent* evento);

// Installed once on the application, by the program and the test programs:
// the roads to a save from a box or a grid's cell being typed in write what
// was typed first -- a click on a button (a toolbar's, an image button; one
// that takes the focus as its window gets the press, before the focus
// moves), a shortcut or a command key (Alt with a letter or a digit, F2 and
// F5 to F12; not Escape, F1, F3 or F4, which leave, help and look up), the
// close of the window.  A refused value holds the command back once, told;
// the same again goes on, so that a cancel or a close is never held by a
// text the field cannot take.
// A click whose write asked a question, whose window took the release, is
// delivered once the question is answered and the value written.
void InstalaConfirmacaoDigitacao();
