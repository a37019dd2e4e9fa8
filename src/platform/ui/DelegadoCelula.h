#pragma once
// The one rule of every grid's cell editor: what was typed is written only
// once the view has let the editor go.
//
// A view asks its delegate to write an editor's value while the editor is
// still its own (Enter, Tab, an arrow, a click elsewhere, the window losing
// the keyboard), and closes the editor right after.  A write runs the
// field's rules, and a rule may show a message or ask a question: a message
// window takes the keyboard from the editor, the view is told that focus
// left it and closes it again from inside the first close, and the editor is
// destroyed under the running write (Qt: "closeEditor called with an editor
// that does not belong to this view", then a crash).  Here the view's
// request only marks the editor; the value is written when the view hands
// the editor back to be destroyed -- it is then hidden, out of the view's
// books and no longer watched -- and the editor is deleted after the write.
//
// Enter in a one-line editor ends the cell at once.  Qt's own delegate only
// queues the commit and lets the key go on; a screen that moves to the next
// cell on that Enter closes the editor first (writing it), and the queued
// commit then reaches a view that no longer knows the editor -- or, once its
// memory is taken by the next cell's editor, commits and closes that one.
//
//   class MeuDelegado : public DelegadoCelula {
//       bool gravaEditor(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override;
//   };
//
// Grids with their own delegates derive from this one; GradeDados does.

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <QHash>

class QAbstractItemView;

class DelegadoCelula : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Marks the editor's value to be written once the view lets it go.
    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const final;
    // Writes a marked editor's value, then deletes the editor.
    void destroyEditor(QWidget* editor, const QModelIndex& indice) const override;
    // Whether the last write was taken (true when there was nothing to write).
    bool ultimaGravacaoAceita() const { return aceita_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    // Writes the editor's value into the cell: the view has let the editor go
    // and it is hidden, still alive.  False when the value was refused.  The
    // default writes the editor's user property through the model.
    virtual bool gravaEditor(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const;

private:
    mutable QHash<QWidget*, QPersistentModelIndex> aGravar_;
    mutable bool aceita_ = true;
};

// Ends the cell being typed in on a view as leaving it would: the view lets
// the editor go and its delegate writes what was typed.  True when no
// editor was open or the write was taken; false when it was refused (and
// told by the write).  For the roads that would otherwise leave the typing
// behind: a post or an insert of the dataset the view shows, a command that
// takes no focus, a close.
bool ConfirmaEditorDaVista(QAbstractItemView* vista);
