// The cell editor's one rule: what was typed is written once the view has
// let the editor go, and no commit of it is left behind to reach the view
// later -- whatever the screen does with the key that ended the cell.
#include "support/ApresentadorModal.h"
#include "support/Pessoa.h"

#include "platform/sys/Apresentador.h"
#include "platform/ui/DelegadoCelula.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// A model whose writes may be refused with a message, as a register's save
// rule refuses a row.
class ModeloComRegra : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    bool setData(const QModelIndex& i, const QVariant& v, int papel) override {
        if (papel == Qt::EditRole) {
            gravacoes << v.toString();
            if (v.toString().isEmpty()) {
                PedidoMensagem p;
                p.texto = QStringLiteral("nome não pode ficar em branco !!!");
                Apresentador()->apresenta(p);
                return false;
            }
        }
        return QStandardItemModel::setData(i, v, papel);
    }
    QStringList gravacoes;
};

// The screen hears its cell editors' keys (as the registration window does)
// and moves on to the next cell on Enter, or does nothing with it.
class DelegadoDaTela : public DelegadoCelula {
public:
    DelegadoDaTela(QTableView* grade, bool enterMove) : DelegadoCelula(grade), grade_(grade), enterMove_(enterMove) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QWidget* e = DelegadoCelula::createEditor(pai, o, i);
        e->installEventFilter(const_cast<DelegadoDaTela*>(this)->ouvinte());
        return e;
    }
    QObject* ouvinte() {
        struct Ouvinte : QObject {
            DelegadoDaTela* d;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::KeyPress && d->enterMove_ &&
                    static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) {
                    const QModelIndex atual = d->grade_->currentIndex();
                    d->grade_->setCurrentIndex(atual.sibling(atual.row(), atual.column() + 1));
                }
                return false;
            }
        };
        if (!ouvinte_) {
            auto* o = new Ouvinte;
            o->d = this;
            o->setParent(this);
            ouvinte_ = o;
        }
        return ouvinte_;
    }

private:
    QTableView* grade_;
    bool enterMove_;
    QObject* ouvinte_ = nullptr;
};

}  // namespace

// Enter in a cell whose write is refused with a message: the message comes
// with the editor already closed, once, and Qt never hears of an editor it
// no longer has -- whether or not the screen moves on with the same Enter.
TEST(DelegadoCelula, EnterEndsTheCellOnceWhateverTheScreenDoesWithTheKey) {
    const struct {
        const char* caso;
        bool enterMove;
        QString texto;
        QStringList mensagens;
    } casos[] = {
        {"a tela segue para a próxima célula, recusada", true, QString(), {QStringLiteral("nome não pode ficar em branco !!!")}},
        {"a tela segue para a próxima célula, aceita", true, QStringLiteral("Ana"), {}},
        {"a tela não faz nada com o Enter, recusada", false, QString(), {QStringLiteral("nome não pode ficar em branco !!!")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTableView grade;
        ModeloComRegra modelo(2, 3);
        for (int l = 0; l < 2; ++l)
            for (int col = 0; col < 3; ++col) modelo.setItem(l, col, new QStandardItem(QStringLiteral("x%1%2").arg(l).arg(col)));
        modelo.gravacoes.clear();
        grade.setModel(&modelo);
        grade.setItemDelegate(new DelegadoDaTela(&grade, c.enterMove));
        grade.resize(400, 200);
        grade.show();
        QApplication::setActiveWindow(&grade);
        grade.setFocus();
        grade.setCurrentIndex(modelo.index(0, 0));
        Pessoa::Espera();
        ApresentadorModal modal;
        AvisosDeVisao avisos;
        grade.edit(grade.currentIndex());
        Pessoa::Espera();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setText(c.texto);
        Pessoa::Enter();
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
        EXPECT_EQ(modelo.gravacoes, QStringList{c.texto});
        EXPECT_EQ(modal.textos(), c.mensagens);
        EXPECT_TRUE(modal.comEditorAberto().isEmpty()) << "a message came over an open cell editor";
        EXPECT_EQ(grade.currentIndex().column(), c.enterMove ? 1 : 0);
    }
}
