#pragma once
// Keeps a plain table view over a ModeloConsulta on its dataset's current
// row, as GradeDados does for itself:
//
//   CursorDaGrade cursor(vista);
//   vista->setModel(modelo);
//   cursor.liga(&consulta, modelo);      // again after every setModel
//
// The person's move (a click, an arrow, a page key) moves the dataset, so
// that whatever shows or edits the current row (the edits of a form page,
// a detail grid, a save) works on the row the person sees; a move of the
// dataset by the program moves the view.  A row in edit is posted before the
// dataset leaves it, once the view's own event is over (a refusal's message
// never opens inside it); a refused post puts the view back on that row, and
// a post the register made itself, reading its rows again, goes on to the
// chosen record and field (SegueRegistroDaLinha).
// While the model adds, removes or resets rows the view's own moves are not
// the person's and move nothing.  A post of the dataset, and an insert into
// it, first end the cell being typed in, as leaving it would: the view's
// delegate writes it to its row (ConfirmaEditorDaVista), and a refusal stops
// them.
//
// A click follows the record and the field the person clicked, not the place
// on the screen.  A click that leaves a cell being typed in saves it, and a
// save of a sorted register reads the rows again in their order before the
// click itself is handled: the row under the pointer is then another record.
// The cells as they stood when the rows began to change are remembered, and
// the click (and a double click on the same spot) goes to the clicked cell's
// record, found by its recno (a new row: the one the save stored), and to its
// field's column.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <vector>

class Consulta;
class ModeloConsulta;
class QAbstractItemView;
class QModelIndex;

// Moves the dataset to the record on row `linha` of a grid, the person's
// choice: a row in edit is posted first, as every move posts it.  A register
// that stores the row itself ends that post silently, having read its rows
// again and put the dataset back on the record it stored: its edit is over
// all the same, so the move goes on to the chosen record, found again by its
// recno wherever the new order put it (a dataset without recnos stays on
// the stored record, and the grid shows it there).  A refused post leaves
// the dataset on the row in edit.  Grid, form and cell editor then stand on
// the one record the dataset stands on.
struct RegistroSeguido {
    bool chegou = false;  // the dataset stands on the chosen record
    QString falha;        // why not, still to be told (empty: nothing, or told already)
};
RegistroSeguido SegueRegistroDaLinha(Consulta& consulta, int linha);

class CursorDaGrade : public QObject {
public:
    explicit CursorDaGrade(QAbstractItemView* vista);
    ~CursorDaGrade() override;
    CursorDaGrade(const CursorDaGrade&) = delete;
    CursorDaGrade& operator=(const CursorDaGrade&) = delete;

    // Binds to the view's current model and its dataset (nullptr unbinds).
    void liga(Consulta* consulta, ModeloConsulta* modelo);

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    // The cells shown when the rows began to change under a gesture.
    struct Retrato {
        struct Linha {
            int topo = 0, altura = 0;
            QVariant recno;        // invalid: a row not yet stored
            bool editada = false;  // the row being edited or inserted
        };
        struct Coluna {
            int esquerda = 0, largura = 0;
            QString campo;
        };
        bool valido = false;
        std::vector<Linha> linhas;
        std::vector<Coluna> colunas;
    };
    void retrata();
    // The cell the click at `ponto` meant, by the cells remembered; invalid
    // when nothing moved under it or it cannot be found.
    QModelIndex celulaPretendida(const QPoint& ponto) const;
    void aoMudarLinhaDaVista(const QModelIndex& atual);
    // Moves the dataset to the view's current row.
    void segueVista();
    // Puts the view on the dataset's current row, keeping its column.
    void sincroniza();
    // The same, on the column of `campo` (kept when the field is not shown).
    void poeNoCampo(const QString& campo);
    // Whether the view has a cell editor open.
    bool editorAberto() const;
    void desliga();

    QAbstractItemView* vista_;
    Consulta* consulta_ = nullptr;
    QPointer<ModeloConsulta> modelo_;
    int observador_ = 0;
    QList<QMetaObject::Connection> conexoes_;
    bool movendo_ = false;     // one side is being moved after the other
    int mudandoLinhas_ = 0;    // the model is adding, removing or resetting rows
    bool pendente_ = false;    // a posting move waits for the view's event to end
    bool adiada_ = false;      // a move of the view waits for the cell editor
    Retrato retrato_;
    // The last click sent to another cell, for the double click that follows.
    QPoint pontoDesviado_;
    QPersistentModelIndex desviada_;
};
