#include "platform/ui/DelegadoCelula.h"

#include "platform/db/Consulta.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/ui/LigacaoCampo.h"

#include <QAbstractItemView>
#include <QItemEditorFactory>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QValidator>
#include <QMetaProperty>
#include <QPointer>
#include <QWidget>

void DelegadoCelula::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& indice) const {
    if (editor) aGravar_.insert(editor, QPersistentModelIndex(indice));
}

void DelegadoCelula::destroyEditor(QWidget* editor, const QModelIndex& indice) const {
    const auto marcado = aGravar_.find(editor);
    if (marcado == aGravar_.end()) {
        aceita_ = true;
        QStyledItemDelegate::destroyEditor(editor, indice);
        return;
    }
    const QPersistentModelIndex celula = marcado.value();
    aGravar_.erase(marcado);
    // Silent from now on: its own signals would write again, or reach a view
    // that no longer knows it.
    editor->blockSignals(true);
    // A rule of the write may close the window, taking this delegate and the
    // editor with it.
    const QPointer<const DelegadoCelula> vivo(this);
    const QPointer<QWidget> ed(editor);
    QPointer<QAbstractItemView> visao = editor->parentWidget() ? qobject_cast<QAbstractItemView*>(editor->parentWidget()->parentWidget()) : nullptr;
    const int coluna = celula.column();
    const QVariant recno = celula.data(ModeloConsulta::PapelRecno);
    bool releu = false;
    QMetaObject::Connection releitura;
    if (visao && visao->model())
        releitura = connect(visao->model(), &QAbstractItemModel::modelReset, [&releu] { releu = true; });
    bool aceita = true;
    if (celula.isValid()) aceita = gravaEditor(editor, const_cast<QAbstractItemModel*>(celula.model()), celula);
    disconnect(releitura);
    if (vivo) aceita_ = aceita;
    if (ed) ed->deleteLater();
    // A write that read the rows again (a save that reopens the table) took
    // the view's cursor with them: unless it was put on the written row, it
    // goes back to the written cell, found by its row's record number, so
    // that what the person does next (a Tab, the next typing) starts from
    // there and not from the first cell.  A new row had no record number
    // before this write stored it, and the order of the rows read again may
    // have put it anywhere: the save leaves the dataset on the row it stored,
    // and the cursor goes there.
    if (!visao || !releu || !visao->model()) return;
    QAbstractItemModel* m = visao->model();
    if (recno.isValid() && !recno.isNull()) {
        if (visao->currentIndex().data(ModeloConsulta::PapelRecno) == recno) return;
        const QModelIndexList achadas = m->match(m->index(0, coluna), ModeloConsulta::PapelRecno, recno, 1, Qt::MatchExactly);
        if (!achadas.isEmpty()) visao->setCurrentIndex(achadas.first());
        return;
    }
    const auto* modelo = qobject_cast<const ModeloConsulta*>(m);
    const Consulta* dados = modelo ? modelo->consulta() : nullptr;
    if (!dados || !dados->ativo() || dados->vazio()) return;
    const int linha = dados->posicaoAtual();
    if (linha >= 0 && linha < m->rowCount() && coluna < m->columnCount())
        visao->setCurrentIndex(m->index(linha, coluna));
}

bool DelegadoCelula::eventFilter(QObject* objeto, QEvent* evento) {
    auto* editor = qobject_cast<QWidget*>(objeto);
    if (!editor || evento->type() != QEvent::KeyPress) return QStyledItemDelegate::eventFilter(objeto, evento);
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    // A text box keeps its Enter: it is a new line there.
    if ((tecla != Qt::Key_Return && tecla != Qt::Key_Enter) || qobject_cast<QTextEdit*>(editor) ||
        qobject_cast<QPlainTextEdit*>(editor))
        return QStyledItemDelegate::eventFilter(objeto, evento);
    // A text its validator does not take stays in the editor, as Qt keeps it.
    if (auto* linha = qobject_cast<QLineEdit*>(editor); linha && !linha->hasAcceptableInput()) {
        if (const QValidator* validador = linha->validator()) {
            QString texto = linha->text();
            validador->fixup(texto);
            linha->setText(texto);
        }
        if (!linha->hasAcceptableInput()) return true;
    }
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    // The key goes on to the screen (its Enter may move on to the next
    // cell), with no editor left open to close again.
    return false;
}

bool DelegadoCelula::gravaEditor(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const {
    // The property a plain editor keeps its value in, as Qt's own delegate reads it.
    QByteArray nome = editor->metaObject()->userProperty().name();
    if (nome.isEmpty()) {
        const QItemEditorFactory* fabrica = itemEditorFactory() ? itemEditorFactory() : QItemEditorFactory::defaultFactory();
        nome = fabrica->valuePropertyName(modelo->data(indice, Qt::EditRole).userType());
    }
    if (nome.isEmpty()) return true;
    const bool aceito = modelo->setData(indice, editor->property(nome), Qt::EditRole);
    // A typed text the cell's field cannot take was refused before anything
    // was written, and no one has told it: the editor has left the view by
    // now, so the message opens with nothing of it under it.
    if (auto* m = dynamic_cast<ModeloConsulta*>(modelo))
        if (const QString recusa = m->tomaRecusaDigitada(); !recusa.isEmpty()) {
            AvisaRecusa(recusa);
            return false;
        }
    return aceito;
}

bool ConfirmaEditorDaVista(QAbstractItemView* vista) {
    if (!vista || !vista->model()) return true;
    const QModelIndex celula = vista->currentIndex();
    QWidget* editor = celula.isValid() ? vista->indexWidget(celula) : nullptr;
    // A hidden editor has been let go already: its write is under way.
    if (!editor || editor->isHidden()) return true;
    QAbstractItemDelegate* delegado = vista->itemDelegateForIndex(celula);
    if (!delegado) return true;
    // Through the delegate, as its own Enter ends the cell: the view keeps
    // the value, lets the editor go, and the delegate writes it.
    const QPointer<QAbstractItemDelegate> vivo(delegado);
    emit delegado->commitData(editor);
    emit delegado->closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!vivo) return false;
    const auto* celulas = qobject_cast<const DelegadoCelula*>(vivo.data());
    return !celulas || celulas->ultimaGravacaoAceita();
}
