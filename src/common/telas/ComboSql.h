#pragma once
// TF3ComboSql: the drop-down pick list a screen opens right under a field to
// pick one value of a column, with a search box on top that narrows the list
// as the user types.  Not modal: it shows itself and returns, and the choice
// reaches the field or the edit when the user picks a row.  A click anywhere
// outside closes it.  Opened through PesquisaCombo (common/PesquisaF3.h).
//
// A click elsewhere closes the list and then does what it was aimed at (a
// "Salvar" clicked while the list is open saves), and a text typed in the
// search box of a field that takes free text is kept in the field, as Enter
// would keep it: nothing typed is lost to the click.  A command key of the
// screen (Alt+S, a function key) does the same: the list closes with what
// was typed kept, and the key goes on to the screen.
//
// A list that closed stays closed: the control it belonged to (and the one
// that took the focus when it was left without a choice) does not open it
// again when the focus comes back, as a screen that opens its list on entry
// would, until the user asks for it there (F3, the down arrow, a typed
// letter, which reopens it with the letter in the search box), clicks, or
// the focus goes elsewhere.  So Escape pressed again reaches the window, and
// a list left with a click elsewhere hands the focus to no next list.

#include "common/PesquisaF3.h"
#include "platform/db/Consulta.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class Conexao;
class ModeloConsulta;
class QLineEdit;
class QTableView;
class QToolButton;

class TF3ComboSql : public QWidget {
    Q_OBJECT
public:
    explicit TF3ComboSql(QWidget* pai = nullptr);
    ~TF3ComboSql() override;

    // Opens the list at the given place and shows it; frees itself on close.
    void VerTabelaCombo(const ArgumentosPesquisaCombo& argumentos);

    // Whether a list for this control would be refused now: its list closed
    // while it kept the focus, and the user has not asked for it again.
    static bool ListaSuspensa(const QWidget* controle);
    // Opens a list anew as the user asked for it, with `digitado` already in
    // the search box (empty: none).
    static void Reabre(const ArgumentosPesquisaCombo& argumentos, const QString& digitado);

    // The statement of the list now.
    const QString& ComandoAtual() const { return sqlAtual_; }

    QLineEdit* EditF2 = nullptr;
    QToolButton* BtFechar = nullptr;
    QTableView* Lista = nullptr;
    Consulta Query;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void Abre(const QString& sql);
    void Digitou(const QString& texto);
    void Enter(bool naLista);
    bool PegaLinha();
    void LimpaAlvo();
    void Escreve(const QString& valor);
    // What was typed in the search box of a field that takes free text goes
    // into it, as Enter would put it (leaving by a click or a command key).
    void GuardaDigitado();
    QString LeAlvo() const;
    int LinhaAtual() const;

    ArgumentosPesquisaCombo a_;
    Conexao* conexao_ = nullptr;
    ModeloConsulta* modelo_ = nullptr;
    QPointer<QWidget> controle_, focoEscolha_, focoCancela_;
    // The control that had the focus when the list opened: where it goes back.
    QPointer<QWidget> origem_;
    QString colunas_;
    QString sqlAbertura_;
    QString sqlAtual_;
    bool uniao_ = false;
    bool tinhaValor_ = false;
    bool escolheu_ = false;
    bool fechado_ = false;
    bool porTeclado_ = false;  // left with Escape (not with a click elsewhere)
    bool digitou_ = false;     // the user typed in the search box
    bool comando_ = false;     // closed by a command key whose press is still to come
    QString recusa_;           // why the field refused the value written, told after the close
};
