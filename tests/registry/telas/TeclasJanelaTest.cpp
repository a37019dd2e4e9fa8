// The registration window from the keyboard, on the test server (offscreen):
// F3 look-ups by column (the window itself is replaced by a scripted one),
// Ctrl+Delete, Enter through the columns and the decimal comma.

#include "support/ImprimeQString.h"
#include "support/SqlTeste.h"

#include "common/PesquisaF3.h"
#include "common/telas/AjudaSql.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/ImageGen.h"
#include "registry/telas/TabelasAdmin.h"
#include "schema/CarregaConfiguracao.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// Decodes the literal as UTF-8, which the accented messages compared further down depend on.
QString K(const char* t) { return QString::fromUtf8(t); }

// Fixture that builds a registration window over a test table and stands in for the F3 look-up. A
// test sets resposta_, sends a key with tecla(), then reads pedidos_ and argumentos_ to see what
// the window asked for.
class TeclasJanela : public SqlTeste {
protected:
    // The base set-up runs first; when preparado() is false it returns before the hook is
    // installed.
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        // Each request is recorded, then answered with resposta_. A non-empty answer is also
        // written into the field that asked, through its own query, as a person's choice would be.
        // With resposta_ empty the request is recorded but no field changes.
        PesquisaF3Gancho = [this](const ArgumentosPesquisaF3& a) {
            pedidos_ << a.titulo;
            argumentos_ = a;
            if (!resposta_.isEmpty() && a.campo.valido()) a.campo.consulta().define(a.campo.nome(), resposta_);
            return resposta_;
        };
    }
    // Builds a window over one query and hands its ownership to the test. With conjunto empty the
    // SQL goes into TabGen and the table name is passed on; with a named set, that set's query is
    // used and the table name goes in empty, so whatever tabela holds is ignored.
    std::unique_ptr<TTabelasAdmin> janela(const QString& sql, const QString& tabela, const QString& conjunto = QString()) {
        auto w = std::make_unique<TTabelasAdmin>();
        w->Geral();
        for (const char* b : {"BtIncluir", "BtEditar", "BtExcluir"}) ConfiguraBotao(w->botao(K(b)), K("true"), K("40"));
        Consulta* q = conjunto.isEmpty() ? &w->Tabela().TabGen : w->Tabela().conjunto(conjunto);
        q->setSql(sql);
        w->DefineTabela(q, K("Tabela"), QString(), QString(), false, QString(), conjunto.isEmpty() ? tabela : QString());
        return w;
    }
    // sendEvent delivers the key synchronously, so the effects of a direct handler can be checked
    // on the next line. Work the handler queues still needs processEvents().
    void tecla(QObject* alvo, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& texto = QString()) {
        QKeyEvent e(QEvent::KeyPress, k, m, texto);
        QApplication::sendEvent(alvo, &e);
    }
    // Picks the cell by field name, so tests do not depend on column order; linha counts from 0.
    // The ASSERT leaves this helper only: the calling test records the failure but carries on.
    void seleciona(TTabelasAdmin& w, const char* campo, int linha = 0) {
        const int c = w.IndexFieldGrid(K(campo));
        ASSERT_GE(c, 0) << campo;
        w.Grid1->setCurrentIndex(w.modeloGrade()->index(linha, c));
    }
    // Titles of the look-ups requested, in order; empty means that none reached the scripted hook.
    QStringList pedidos_;
    // Arguments of the latest request, overwritten by each new one.
    ArgumentosPesquisaF3 argumentos_;
    QString resposta_;
};

}  // namespace

TEST_F(TeclasJanela, F3OpensTheLookUpOfTheSelectedColumnOnlyWhereThereIsOne) {
    banco().executa(K("create table transpor (recno int auto_increment primary key, Nome varchar(60), uf varchar(2), "
                      "uf2 varchar(2))"));
    banco().executa(K("insert into transpor (Nome, uf) values ('RAPIDO','SP')"));
    auto w = janela(K("select * from transpor"), K("transpor"));
    // A column without a look-up: nothing at all.
    seleciona(*w, "Nome");
    tecla(w->Grid1, Qt::Key_F3);
    EXPECT_TRUE(pedidos_.isEmpty());
    // The ignored F3 must not have opened the record for editing either.
    EXPECT_EQ(w->consultaGrade()->estado(), EstadoConsulta::Navegacao);
    // F3 in an edit of the complementary page looks up the grid's column.
    seleciona(*w, "uf");
    resposta_ = K("BA");
    tecla(w->Db[0], Qt::Key_F3);
    EXPECT_EQ(pedidos_, QStringList{K("Tabela de Estados")});
    EXPECT_EQ(argumentos_.tabela + u'/' + argumentos_.colunaChave, K("estado/codigo"));
    EXPECT_EQ(argumentos_.largura, 400);
    // The answer is in the field but the record is still in edit: a look-up fills the value
    // without saving it.
    EXPECT_EQ(w->consultaGrade()->estado(), EstadoConsulta::Edicao);
    EXPECT_EQ(w->consultaGrade()->campo(u"uf").comoTexto(), K("BA"));
}

TEST_F(TeclasJanela, KitComponentNeedsTheCompanyFirst) {
    banco().executa(K("create table kit (recno int auto_increment primary key, kitcodigo varchar(11), sequencia int, "
                      "empresa varchar(15), codigoproduto varchar(11), descricao varchar(60), kitqtde double, "
                      "valor double, tipopreco varchar(20), imfast int)"));
    // The company is left blank, the condition that makes the product look-up refuse to open.
    banco().executa(K("insert into kit (kitcodigo, sequencia, empresa, codigoproduto) values ('K1',1,'','')"));
    auto w = janela(K("select * from kit"), K("kit"), K("Kit"));
    // The final check compares the current column with this index, so the column has to exist in
    // the grid first.
    ASSERT_GE(w->IndexFieldGrid(K("empresa")), 0);
    seleciona(*w, "codigoproduto");
    apresentador_.limpa();
    tecla(w->Grid1, Qt::Key_F3);
    EXPECT_TRUE(pedidos_.isEmpty());
    EXPECT_EQ(apresentador_.textos(), QStringList{K("ANA, defina primeiro qual a empresa !!!")});
    // Besides the message, the cursor is taken to the column that has to be filled first.
    EXPECT_EQ(w->Grid1->currentIndex().column(), w->IndexFieldGrid(K("empresa")));
}

TEST_F(TeclasJanela, CtrlDeleteNeverDeletesAndEnterOnTheLastColumnSaves) {
    banco().executa(K("create table pais (recno int auto_increment primary key, descricao varchar(30), taxa double)"));
    banco().executa(K("insert into pais (descricao, taxa) values ('BRASIL',1),('CHILE',2)"));
    auto w = janela(K("select * from pais order by recno"), K("pais"));
    // With the confirmation switched off, no question could stop a deletion, so the two rows still
    // counted below show that the key itself does nothing.
    ConfigGlobal.confirmaexclusao = false;
    // Grid rows count from 0, so row 1 is CHILE, the record with recno 2 that the last query
    // reads.
    seleciona(*w, "descricao", 1);
    w->consultaGrade()->vaiPara(2);
    tecla(w->Grid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(banco().consulta(K("select count(*) from pais")), QStringList{K("2")});
    // Enter walks the columns; on the last one it saves and goes back to the first.
    ModeloConsulta* m = w->modeloGrade();
    const int ultima = m->columnCount() - 1;
    // Starts one column before the last: the first Enter moves to ultima, and the second, pressed
    // there, saves.
    w->Grid1->setCurrentIndex(m->index(1, ultima - 1));
    tecla(w->Grid1, Qt::Key_Return);
    EXPECT_EQ(w->Grid1->currentIndex().column(), ultima);
    // The record is opened for editing and changed so that the second Enter has something to save.
    w->AlterarClick();
    w->consultaGrade()->define(u"descricao", K("CHILE NOVO"));
    tecla(w->Grid1, Qt::Key_Return);
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(w->consultaGrade()->estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(w->Grid1->currentIndex().column(), 0);
    // upper() keeps the check independent of the letter case in which the window stored the text.
    EXPECT_EQ(banco().consulta(K("select upper(descricao) from pais where recno=2")), QStringList{K("CHILE NOVO")});
}

TEST_F(TeclasJanela, ADecimalPointInAFloatColumnIsTheDecimalComma) {
    banco().executa(K("create table pais (recno int auto_increment primary key, descricao varchar(30), taxa double)"));
    banco().executa(K("insert into pais (descricao, taxa) values ('BRASIL',1)"));
    auto w = janela(K("select * from pais"), K("pais"));
    w->show();
    seleciona(*w, "taxa");
    w->Grid1->setFocus();
    // The key goes to the grid, not to an editor: typing on the cell opens one, and its first
    // character should already be the comma.
    tecla(w->Grid1, Qt::Key_Period, Qt::NoModifier, K("."));
    QWidget* editor = nullptr;
    // The cell editor is a child of the viewport and may be a line edit or a spin box, so both are
    // accepted; the last match is kept.
    for (QWidget* c : w->Grid1->viewport()->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractSpinBox*>(c)) editor = c;
    QString texto;
    if (auto* e = qobject_cast<QLineEdit*>(editor)) texto = e->text();
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(editor)) texto = s->text();
    // If no editor opened, texto is empty and this check fails, printing "none" as the class name.
    EXPECT_TRUE(texto.contains(u',')) << texto.toStdString() << (editor ? editor->metaObject()->className() : "none");
    EXPECT_FALSE(texto.contains(u'.')) << texto.toStdString();
    // Typed inside the cell too.
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        // setText leaves the cursor at the end, so the point and the 5 typed next follow the 2.
        e->setText(K("2"));
        tecla(e, Qt::Key_Period, Qt::NoModifier, K("."));
        tecla(e, Qt::Key_5, Qt::NoModifier, K("5"));
        EXPECT_EQ(e->text(), K("2,5"));
        // Committed, the comma is read as the decimal mark.
        tecla(e, Qt::Key_Return);
        // Lets any commit queued by the Enter run before the database is read.
        QApplication::processEvents();
        // Multiplying by 10 gives a whole number to compare: 2,5 read as 2.5 yields 25, whereas a
        // lost comma would store 25 and yield 250.
        EXPECT_EQ(banco().consulta(K("select taxa*10 from pais")), QStringList{K("25")});
    }
}

TEST_F(TeclasJanela, AltShortcutsFollowTheirButtonsAndEscClosesPanelsFirst) {
    banco().executa(K("create table cidade (recno int auto_increment primary key, cidadecodigo varchar(10), "
                      "cidade varchar(40))"));
    banco().executa(K("insert into cidade (cidadecodigo, cidade) values ('1','Campinas')"));
    auto w = janela(K("select * from cidade"), K("cidade"));
    // A child widget counts as visible only when its window is shown, so without this the panel
    // checks would say nothing about the shortcut.
    w->show();
    // Hidden filter button: Alt+F does nothing.
    tecla(w->Grid1, Qt::Key_F, Qt::AltModifier);
    EXPECT_FALSE(w->PnFiltrar->isVisible());
    w->botao(K("BtFiltro"))->show();
    tecla(w->Grid1, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(w->PnFiltrar->isVisible());
    // Esc hides the panel, and only the next one closes the window.
    tecla(w->Grid1, Qt::Key_Escape);
    EXPECT_FALSE(w->PnFiltrar->isVisible());
    EXPECT_TRUE(w->isVisible());
    // Not while a record is being edited.
    w->AlterarClick();
    tecla(w->Grid1, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    // Cancelling leaves edit mode, and the same Esc that was ignored a moment ago now closes the
    // window.
    w->CancelarClick();
    tecla(w->Grid1, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(TeclasJanela, DoubleClickOnTheDetailGridChecksItsRightsLikeF3) {
    banco().executa(K("create table estoquepreco (recno int auto_increment primary key, tabelacodigo varchar(5), "
                      "empresa varchar(15), codigo varchar(11), descricao varchar(40))"));
    banco().executa(K("insert into estoquepreco (tabelacodigo, empresa, codigo) values ('1','LOJA','P1')"));
    auto w = janela(K("select * from estoquepreco"), K("estoquepreco"));
    Consulta& aux = w->Tabela().AuxGen;
    AbreSql(aux, FormProceda->ZelvarRede, K("select * from estoquepreco"));
    w->LigaDetalhe(&aux);
    // The right is read from this button: disabled stands for a person who may not alter the
    // detail table.
    w->botao(K("BtAlterarAux"))->setEnabled(false);
    // The detail record is already in edit, so the refusal below comes from the right and not from
    // the record's state.
    aux.edita();
    // Finds the grid column by going from model column to field position to field name, since the
    // two orders need not match. It gives -1 when the field is not shown, which the next check
    // stops on.
    const int coluna = [&] {
        for (int c = 0; c < w->modeloDetalhe()->columnCount(); ++c)
            if (aux.definicoes()[w->modeloDetalhe()->campoDaColuna(c)].nome == u"codigo") return c;
        return -1;
    }();
    ASSERT_GE(coluna, 0);
    w->DbgQuery->setCurrentIndex(w->modeloDetalhe()->index(0, coluna));
    apresentador_.limpa();
    // The signal is emitted directly, which runs the window's double-click handler without
    // simulating the mouse.
    emit w->DbgQuery->doubleClicked(w->DbgQuery->currentIndex());
    EXPECT_EQ(apresentador_.textos(), QStringList{K("você não tem direito a alterar essa tabela !!!")});
    EXPECT_TRUE(pedidos_.isEmpty());
    // With the right: the products of the price table's company.
    w->botao(K("BtAlterarAux"))->setEnabled(true);
    emit w->DbgQuery->doubleClicked(w->DbgQuery->currentIndex());
    EXPECT_EQ(pedidos_, QStringList{K("Tabela de Produtos")});
}

// The vaccines' product looked up with F3: letters typed in the look-up and
// accepted ("Aceitar o que foi digitado") are refused naming the column the
// person is on, and nothing is written; the look-up stays open on them.
TEST_F(TeclasJanela, LettersAcceptedInTheVaccinesProductLookUpAreRefusedNamingTheColumn) {
    banco().executa(K("create table petvacina (recno int auto_increment primary key, id_estoque int, "
                      "descricao varchar(80), dose int, peridodias int, aplicacao longblob, tipo varchar(10), "
                      "codigo varchar(80))"));
    banco().executa(K("create table estoque (recno int auto_increment primary key, descricao varchar(60), "
                      "empresa varchar(15))"));
    banco().executa(K("insert into estoque (descricao, empresa) values ('V10','LOJA')"));
    banco().executa(K("insert into petvacina (id_estoque, descricao, dose, tipo, codigo) values (1,'V10',1,'Adulto','1')"));
    // From here F3 opens the real look-up window instead of the fixture's scripted answer, so the
    // test has to operate that window itself.
    InstalaPesquisasF3();
    auto w = janela(K("select * from petvacina order by descricao"), QString(), K("PetVacina"));
    w->show();
    // Keyboard focus takes effect only in the active window, so it is activated before setFocus().
    QApplication::setActiveWindow(w.get());
    seleciona(*w, "codigo");
    w->Grid1->setFocus();
    bool abriu = false, ficou = false;
    QStringList mensagens;
    QTimer relogio;
    relogio.setSingleShot(true);
    // The look-up holds the F3 call until it closes, so its script is prepared beforehand and runs
    // from the look-up's own event loop. The results are copied into locals because the window is
    // gone by the time they are checked.
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        for (QWidget* j : QApplication::topLevelWidgets()) {
            auto* f = qobject_cast<TF3AjudaSql*>(j);
            if (!f || !f->isVisible()) continue;
            abriu = true;
            // Selecting everything makes the first typed letter replace the text already there.
            f->EditF2->selectAll();
            // Qt's key codes for letters are those of the capitals, hence toUpper() for the code,
            // while the event's text stays lower case.
            for (const QChar c : K("rii")) tecla(f->EditF2, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            f->ImAceitar->click();
            QApplication::processEvents();  // told once the click is over
            ficou = f->isVisible();
            mensagens = apresentador_.textos();
            // Closes the look-up so that the F3 call can return; the messages and the visibility
            // are read before this.
            f->reject();
        }
    });
    // A zero timeout does not fire here but once events are processed, which happens inside the
    // look-up opened below.
    relogio.start(0);
    apresentador_.limpa();
    EXPECT_NO_THROW(tecla(w->Grid1, Qt::Key_F3));
    PesquisaComboGancho = nullptr;
    EXPECT_TRUE(abriu);
    EXPECT_EQ(mensagens, QStringList{K("O campo \"codigo\" não aceita \"RII\": digite um número.")});
    EXPECT_TRUE(ficou) << "the look-up stays open on the text to correct it";
    EXPECT_FALSE(w->consultaGrade()->modificado());
    EXPECT_EQ(banco().consulta(K("select concat_ws('|',id_estoque,codigo) from petvacina")), QStringList{K("1|1")});
}

// A cell typed with what its field cannot take -- letters for a number, a
// text longer than its column -- is refused once the cell is left, naming
// the column by its title; nothing is written.
TEST_F(TeclasJanela, ACellTypedWithWhatItsFieldCannotTakeIsRefusedNamingTheColumn) {
    banco().executa(K("create table pais (recno int auto_increment primary key, pais varchar(30), codigo int)"));
    banco().executa(K("insert into pais (pais, codigo) values ('Brasil',1058)"));
    banco().executa(K("create table cidade (recno int auto_increment primary key, cidadecodigo varchar(7), "
                      "cidade varchar(40))"));
    banco().executa(K("insert into cidade (cidadecodigo, cidade) values ('2927408','Salvador')"));
    // One case per kind of refusal: "10x8" is not a number for an int column, and "29274080001"
    // has 11 characters for a varchar(7). Each message carries the column's title, such as "Código
    // Nacional", rather than the field name cidadecodigo.
    const struct {
        const char *tabela, *campo, *texto, *mensagem, *linha;
    } casos[] = {
        {"pais", "codigo", "10x8", "O campo \"código\" não aceita \"10x8\": digite um número.",
         "select concat_ws('|',pais,codigo) from pais"},
        {"cidade", "cidadecodigo", "29274080001",
         "O campo \"Código Nacional\" não aceita um texto de 11 caracteres: use no máximo 7.",
         "select concat_ws('|',cidadecodigo,cidade) from cidade"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabela);
        // The row as stored before the attempt, compared at the end to show that nothing was
        // written.
        const QStringList antes = banco().consulta(K(c.linha));
        auto w = janela(K("select * from ") + K(c.tabela), K(c.tabela));
        w->show();
        QApplication::setActiveWindow(w.get());
        seleciona(*w, c.campo);
        w->Grid1->setFocus();
        w->Grid1->edit(w->Grid1->currentIndex());
        QLineEdit* editor = nullptr;
        // Hidden line edits are skipped, so the one kept is the editor open on the cell.
        for (QLineEdit* e : w->Grid1->viewport()->findChildren<QLineEdit*>())
            if (e->isVisibleTo(w->Grid1)) editor = e;
        ASSERT_TRUE(editor);
        // The text is put in whole, without key events, so the refusal is tested when the cell is
        // left and not while typing.
        editor->setText(K(c.texto));
        apresentador_.limpa();
        tecla(editor, Qt::Key_Return);
        // Gives a refusal that is queued until the editor has closed the chance to be shown before
        // the messages are read.
        QApplication::processEvents();
        EXPECT_EQ(apresentador_.textos(), QStringList{K(c.mensagem)});
        EXPECT_FALSE(w->consultaGrade()->modificado());
        EXPECT_EQ(banco().consulta(K(c.linha)), antes);
    }
}
