// The F3 search window and the drop-down pick list: the statements they
// compose, the rows they list as the user types, and what reaches the field or
// the edit that asked.

#include "common/PesquisaF3.h"
#include "support/SqlTeste.h"
#include "common/telas/AjudaSql.h"
#include "common/telas/ComboSql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Citacao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaEnderecos.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTest>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// ---- statements ------------------------------------------------------------------------

TEST(ComandoPesquisa, ComposesTheLookUpStatements) {
    // The fields follow the order of ComandoPesquisa's arguments after the columns and the table.
    // An empty prefixo adds no like condition, and limite is appended as it stands, so it brings
    // its own leading space.
    struct Caso {
        const char* nome;
        QString filtro, coluna, prefixo, ordem, limite, esperado;
    };
    // Where typed text joins a filter, the brackets matter because "and" binds tighter than "or":
    // without them "ativo<>'N' or ativo is null and fantasia like 'AB%'" would let through each
    // row with ativo<>'N', whatever was typed.
    const QString L = QStringLiteral("select fantasia,recno from cliente");
    const Caso casos[] = {
        {"opening, ordered and limited", {}, {}, {}, "fantasia", " limit 0,50",
         L + " order by fantasia limit 0,50"},
        {"typed text without a filter", {}, "fantasia", "AB", "fantasia", " limit 0,50",
         L + " where fantasia like 'AB%' order by fantasia limit 0,50"},
        {"typed quote is escaped", {}, "fantasia", "D'A", "fantasia", " limit 0,50",
         L + " where fantasia like 'D\\'A%' order by fantasia limit 0,50"},
        {"typed backslash is escaped for the string and for like", {}, "fantasia", "A\\", "fantasia", "",
         L + " where fantasia like 'A\\\\\\\\%' order by fantasia"},
        {"typed wildcards are literal", {}, "fantasia", "5%_", "fantasia", "",
         L + " where fantasia like '5\\\\%\\\\_%' order by fantasia"},
        {"filter with where takes the text in brackets", " where ativo<>'N' or ativo is null", "fantasia", "AB",
         "fantasia", " limit 0,50",
         L + " where (ativo<>'N' or ativo is null) and fantasia like 'AB%' order by fantasia limit 0,50"},
        {"filter's own order stays last, no order added", " where empresa='X' order by codigo", {}, {}, "fantasia",
         " limit 0,50", L + " where empresa='X' order by codigo limit 0,50"},
        {"typed text goes before the filter's own order", " where empresa='X' ORDER BY codigo", "fantasia", "B",
         "fantasia", " limit 0,50",
         L + " where (empresa='X') and fantasia like 'B%' ORDER BY codigo limit 0,50"},
        {"filter that is only an order", " order by codigo desc", "fantasia", "B", "fantasia", "",
         L + " where fantasia like 'B%' order by codigo desc"},
        {"group by without order gets the column's order", " where a=1 group by fantasia", {}, {}, "fantasia", "",
         L + " where a=1 group by fantasia order by fantasia"},
        {"words inside a quoted value do not split the filter", " where obs='x order by y'", "fantasia", "C",
         "fantasia", "", L + " where (obs='x order by y') and fantasia like 'C%' order by fantasia"},
        {"a column named like the keyword is not it", " where ordered=1", {}, {}, "fantasia", "",
         L + " where ordered=1 order by fantasia"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ComandoPesquisa(QStringLiteral("fantasia,recno"), QStringLiteral("cliente"), c.filtro, c.coluna,
                                  c.prefixo, c.ordem, c.limite),
                  c.esperado);
    }
}

TEST(ComandoPesquisa, UnionFilterTakesTheTypedTextInBothBranches) {
    // A union statement is narrowed by replacing its "like '%'" marks, one in each branch, so the
    // author of such a filter has to write the mark wherever typed text should apply.
    const QString uniao = QStringLiteral("select fantasia from cliente where fantasia like '%' union "
                                         "select fantasia from clipot where fantasia like '%'");
    EXPECT_EQ(ComandoUniaoPesquisa(uniao, QStringLiteral("JO")),
              QStringLiteral("select fantasia from cliente where fantasia like 'JO%' union "
                             "select fantasia from clipot where fantasia like 'JO%'"));
    EXPECT_EQ(ComandoUniaoPesquisa(uniao, QStringLiteral("O'B")),
              QStringLiteral("select fantasia from cliente where fantasia like 'O\\'B%' union "
                             "select fantasia from clipot where fantasia like 'O\\'B%'"));
    // With no mark to replace, the statement comes back unchanged and the typed text narrows
    // nothing.
    const QString sem = QStringLiteral("select a from b union select c from d");
    EXPECT_EQ(ComandoUniaoPesquisa(sem, QStringLiteral("X")), sem);
}

TEST(NomeSqlValido, AcceptsPlainAndQualifiedNamesOnly) {
    // Table and column names are put into the statement outside quotes, where escaping a value
    // does not help, so their form is what gets checked. One dot is accepted, for a database and
    // its table; two are not.
    for (const char* bom : {"cliente", "tempempresava0", "rede.cliente", "Fantasia"})
        EXPECT_TRUE(NomeSqlValido(QString::fromLatin1(bom))) << bom;
    for (const char* mau : {"", "cliente;drop table x", "a.b.c", "nome,(select 1)", "a b", "x'"})
        EXPECT_FALSE(NomeSqlValido(QString::fromLatin1(mau))) << mau;
}

// ---- windows on a database -----------------------------------------------------------------------

void Tecla(QWidget* w, int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& texto = QString()) {
    // The event goes straight to the widget and is handled before sendEvent returns, so callers
    // can check the effect on the next line. It needs no focus, but it also bypasses QShortcut; a
    // key meant for a shortcut has to go through QTest::keyClick.
    QKeyEvent e(QEvent::KeyPress, tecla, mods, texto);
    QApplication::sendEvent(w, &e);
}

void Digita(QWidget* w, const QString& texto) {
    // Qt's codes for letter keys are those of the capitals, so the code is taken from the
    // upper-case letter while the text keeps the character as typed. Capitals that later show up
    // in a box are therefore the box's own doing.
    for (const QChar c : texto) Tecla(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// The visible column's texts, row by row.
QStringList Linhas(QTableView* grade, int coluna = -1) {
    // With no column given, the first one not hidden is read; a column named by its index is read
    // even when the grid hides it. Only the rows the model holds at that moment are listed.
    QAbstractItemModel* m = grade->model();
    if (coluna < 0)
        for (int i = 0; i < m->columnCount() && coluna < 0; ++i)
            if (!grade->isColumnHidden(i)) coluna = i;
    QStringList r;
    for (int i = 0; i < m->rowCount(); ++i) r << m->data(m->index(i, coluna)).toString();
    return r;
}

// The visible text of the grid's current row, empty when none is current.
QString Atual(QTableView* grade) {
    // Only the row is taken from the current index, since its column may be another than the
    // visible one that Linhas reads.
    const QModelIndex i = grade->currentIndex();
    return i.isValid() ? Linhas(grade).value(i.row()) : QString();
}

// Six customers are shared by the tests below, and their checks depend on these rows: one name
// holds a quote, ABRAAO alone is inactive, and SALVADOR is the only city that appears twice.
class PesquisaF3Teste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // The base may have skipped or failed without a usable database, and that does not stop
        // this method by itself.
        if (IsSkipped() || HasFatalFailure()) return;
        InstalaPesquisasF3();
        banco().executa(QStringLiteral("create table cliente (recno int not null auto_increment primary key,"
                                       " fantasia varchar(40), cidade varchar(30), ativo char(1)) engine=InnoDB"));
        banco().executa(QStringLiteral(
            "insert into cliente (fantasia, cidade, ativo) values ('DANIEL','SALVADOR','S'),('ABEL','RECIFE','S'),"
            "('D''AVILA','NATAL','S'),('ABRAAO','SALVADOR','N'),('BRUNO','ARACAJU','S'),('DA SILVA','FEIRA','S')"));
    }
    void TearDown() override {
        // The hooks are globals that outlive a test. One test stores a lambda that holds
        // references to its own locals, so leaving it in place would let a later test call into
        // variables that are gone.
        PesquisaF3Gancho = nullptr;
        PesquisaComboGancho = nullptr;
        AbreTabelaCadastroGancho = nullptr;
        SqlTeste::TearDown();
    }

    // Runs the look-up, acting on its window once it is up; a window the
    // action left open is closed, so that a failed check cannot hang the test.
    QString ComJanela(const std::function<void(TF3AjudaSql&)>& acao, const std::function<QString()>& abre) {
        // The look-up does not return until its window closes, so the action cannot simply follow
        // the call. A timer started beforehand fires inside the window's own event loop, finds the
        // window among the top-level widgets and acts on it there.
        bool apareceu = false;
        // A timer of this call only: when no window comes up, it must not
        // fire later inside another test's window.
        QTimer relogio;
        relogio.setSingleShot(true);
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            TF3AjudaSql* j = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TF3AjudaSql*>(w); f && f->isVisible()) j = f;
            // With no window visible the action is not run, so checks placed inside it do not
            // count either; a test that relies on them should look at janelaApareceu_ as well.
            if (!j) return;
            apareceu = true;
            acao(*j);
            if (j->isVisible()) j->reject();
        });
        // A delay of 0 fires as soon as events are processed, which first happens inside abre,
        // when its window runs its loop.
        relogio.start(0);
        const QString r = abre();
        janelaApareceu_ = apareceu;
        return r;
    }
    // Runs the look-up and presses Enter in its first box, noting the
    // grid's current row first (empty: none).
    QString EnterNaJanela(QString* atual, const std::function<QString()>& abre) {
        // The pointer's target is written only when a window appears; otherwise it keeps what the
        // caller put there. The row has to be read before Enter, since that key may close the
        // window.
        return ComJanela(
            [atual](TF3AjudaSql& j) {
                *atual = Atual(j.DbgF3);
                Tecla(j.EditF2, Qt::Key_Return);
            },
            abre);
    }
    // Overwritten by each ComJanela call, so it speaks only of the latest look-up.
    bool janelaApareceu_ = false;
};

TEST_F(PesquisaF3Teste, TypingNarrowsTheRowsAndEnterHandsBackTheChosenValue) {
    QLineEdit alvo;
    QStringList antes, depoisD, depoisAspas, enviados;
    QString comando;
    const QString r = ComJanela(
        [&](TF3AjudaSql& j) {
            // The lists are copied while the window is up and compared after it closes, because
            // the grid belongs to the window.
            antes = Linhas(j.DbgF3);
            Digita(j.EditF2, QStringLiteral("d"));
            depoisD = Linhas(j.DbgF3);
            // The observer is on only while the second piece is typed, so the opening statement
            // and the one for "d" are not among those collected. It is removed before Enter
            // because it refers to a local list.
            rede().setObservador([&](const QString& sql) { enviados << sql; });
            Digita(j.EditF2, QStringLiteral("'a"));
            rede().setObservador(nullptr);
            depoisAspas = Linhas(j.DbgF3);
            // The text was typed in lower case; the box itself turns it into capitals.
            EXPECT_EQ(j.EditF2->text(), QStringLiteral("D'A"));
            Tecla(j.EditF2, Qt::Key_Return);
        },
        [&] {
            // The shown column and the one handed back differ only in case and count as one: the
            // statement expected below selects a single column. It also shows the table name in
            // lower case, while the column keeps its capital.
            return PesquisaF3(QStringLiteral("Cliente"), QStringLiteral("ZelvarRede"), QStringLiteral("Fantasia"),
                              QString(), QString(), QStringLiteral("Relação de Clientes"), 100, 0, 0, 300, Campo(),
                              QStringLiteral("fantasia"), QString(), &alvo);
        });
    EXPECT_EQ(antes, (QStringList{"ABEL", "ABRAAO", "BRUNO", "D'AVILA", "DA SILVA", "DANIEL"}));
    EXPECT_EQ(depoisD, (QStringList{"D'AVILA", "DA SILVA", "DANIEL"}));
    EXPECT_EQ(depoisAspas, QStringList{"D'AVILA"});
    // Each key sends its own statement, one for "D'" and one for "D'A", so the check looks for the
    // last among them instead of comparing the whole list.
    EXPECT_TRUE(enviados.contains(
        QStringLiteral("select Fantasia from cliente where Fantasia like 'D\\'A%' order by Fantasia limit 0,50")))
        << enviados.join(u'\n').toStdString();
    EXPECT_EQ(r, QStringLiteral("D'AVILA"));
    EXPECT_EQ(alvo.text(), QStringLiteral("D'AVILA"));
}

TEST_F(PesquisaF3Teste, EscapeHandsBackNothingAndLeavesTheTargetAlone) {
    QLineEdit alvo(QStringLiteral("ANTIGO"));
    // Starts with a text so that the check after the look-up shows that leaving the window empties
    // it.
    QString resultado = QStringLiteral("x");
    // Two ways out are tried: Escape in the search box and Ctrl+S in the grid.
    for (auto sair : {std::function<void(TF3AjudaSql&)>([](TF3AjudaSql& j) { Tecla(j.EditF2, Qt::Key_Escape); }),
                      std::function<void(TF3AjudaSql&)>([](TF3AjudaSql& j) {
                          Tecla(j.DbgF3, Qt::Key_S, Qt::ControlModifier);
                      })}) {
        const QString r = ComJanela(
            [&](TF3AjudaSql& j) {
                // BRUNO is listed when the window is left, so an empty answer cannot come from
                // having nothing to choose.
                Digita(j.EditF2, QStringLiteral("B"));
                sair(j);
                // Checked inside the action, since ComJanela would close a window the key had left
                // open and hide the difference.
                EXPECT_FALSE(j.isVisible());
            },
            [&] {
                return PesquisaF3(QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("fantasia"),
                                  QString(), QString(), QStringLiteral("Clientes"), 100, 0, 0, 300, Campo(), QString(),
                                  QString(), &alvo, QString(), true, QString(), QString(), &resultado);
            });
        // Empty results would also come from a look-up that opened nothing, so the window's
        // appearance is checked first.
        EXPECT_TRUE(janelaApareceu_);
        EXPECT_TRUE(r.isEmpty());
        EXPECT_TRUE(resultado.isEmpty());
        EXPECT_EQ(alvo.text(), QStringLiteral("ANTIGO"));
    }
}

TEST_F(PesquisaF3Teste, KeyColumnGoesIntoTheFieldUnderAFilterWithItsOwnOrder) {
    banco().executa(QStringLiteral("create table visita (recno int not null auto_increment primary key,"
                                   " id_cliente int) engine=InnoDB"));
    banco().executa(QStringLiteral("insert into visita (id_cliente) values (0)"));
    Consulta visita(&rede());
    visita.setSql(QStringLiteral("select * from visita"));
    ASSERT_TRUE(visita.abre());
    // The key is read back from the table rather than assumed from the order of the inserts.
    const QString recnoBruno = banco().consulta(QStringLiteral("select recno from cliente where fantasia='BRUNO'")).value(0);

    QStringList linhas;
    const QString r = ComJanela(
        [&](TF3AjudaSql& j) {
            // The filter's own order decides the rows' order; the typed text still narrows them.
            Digita(j.EditF2, QStringLiteral("b"));
            linhas = Linhas(j.DbgF3);
            // Down moves from the box to the grid, and Alt+S there takes the row; Ctrl+S in the
            // same grid leaves without one, as the Escape test shows.
            Tecla(j.EditF2, Qt::Key_Down);
            Tecla(j.DbgF3, Qt::Key_S, Qt::AltModifier);
        },
        [&] {
            // The names are shown, but recno is the column handed back and written. The filter
            // brings its own order by cidade, so the typed "b" has to be placed before that order
            // in the statement.
            return PesquisaF3(QStringLiteral("cliente"), QStringLiteral("ZelvarRede"), QStringLiteral("fantasia"),
                              QStringLiteral("cidade"), QString(), QStringLiteral("Clientes"), 50, 50, 0, 300,
                              visita.campo(u"id_cliente"), QStringLiteral("recno"),
                              QStringLiteral(" where ativo='S' order by cidade"));
        });
    // The typed text is matched from the beginning of the name: ABEL and ABRAAO contain a B but do
    // not start with one.
    EXPECT_EQ(linhas, QStringList{"BRUNO"});
    EXPECT_EQ(r, recnoBruno);
    // The choice puts the browsing record into edit by itself and leaves it there; saving it is
    // still up to the caller.
    EXPECT_EQ(visita.estado(), EstadoConsulta::Edicao);
    EXPECT_EQ(visita.campo(u"id_cliente").comoTexto(), recnoBruno);
}

TEST_F(PesquisaF3Teste, ReadOnlyFieldIsRefusedOutsideAnInsert) {
    banco().executa(QStringLiteral("create table visita (recno int not null auto_increment primary key,"
                                   " fantasia varchar(40)) engine=InnoDB"));
    banco().executa(QStringLiteral("insert into visita (fantasia) values ('VELHO')"));
    Consulta visita(&rede());
    visita.setSql(QStringLiteral("select * from visita"));
    ASSERT_TRUE(visita.abre());
    // The "N" marks the field as one that may not be changed, which the look-up has to respect
    // when it writes its result.
    DefineEventoCampo(visita.campo(u"fantasia"), QStringLiteral("N"), nullptr);

    // The field is fetched anew at each call, so the same lambda serves the stored record first
    // and the inserted one afterwards.
    const auto abre = [&] {
        return PesquisaF3(QStringLiteral("cliente"), QStringLiteral("ZelvarRede"), QStringLiteral("fantasia"), QString(),
                          QString(), QStringLiteral("Clientes"), 100, 0, 0, 300, visita.campo(u"fantasia"));
    };
    // A customer chosen on the grid (the field's own value is in no row).
    const QString r = ComJanela(
        [](TF3AjudaSql& j) {
            Tecla(j.EditF2, Qt::Key_Down);
            Tecla(j.DbgF3, Qt::Key_Return);
        },
        abre);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(visita.campo(u"fantasia").comoTexto(), QStringLiteral("VELHO"));
    // Exactly one message is expected, so a refusal told twice would fail as well.
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_EQ(apresentador_.pedidos()[0].texto,
              QStringLiteral("ANA o campo [fantasia] está definido pra não permitir alteração, sua solicitação não "
                             "será efetivada."));

    // While inserting the field takes the choice.
    visita.anexa();
    // The new record's field is empty, so there is no value to look for and Enter takes the first
    // row without a Down before it.
    const QString r2 = ComJanela([](TF3AjudaSql& j) { Tecla(j.EditF2, Qt::Key_Return); }, abre);
    EXPECT_EQ(r2, QStringLiteral("ABEL"));
    EXPECT_EQ(visita.campo(u"fantasia").comoTexto(), QStringLiteral("ABEL"));
    // Drops the inserted record, which was never saved.
    visita.cancela();
}

// A value the field cannot take -- letters for a number, a name for a date
// -- is refused by the typed text (Aceitar) and by a row's value (Siga)
// alike, naming the field as the person reads it where the look-up was
// opened: nothing is written, the record is left as it was, and the window
// stays open on the text, to be corrected or another row chosen.
TEST_F(PesquisaF3Teste, AValueTheFieldCannotTakeIsRefusedNamingItAndTheWindowStays) {
    banco().executa(QStringLiteral("create table visita (recno int not null auto_increment primary key,"
                                   " id_cliente int, valor double, data date) engine=InnoDB"));
    banco().executa(QStringLiteral("insert into visita (id_cliente, valor, data) values (7, 1.5, '2024-03-01')"));
    Consulta visita(&rede());
    visita.setSql(QStringLiteral("select * from visita"));
    ASSERT_TRUE(visita.abre());
    // The refusal takes the field's name from this box's "rotulo" property, not from the column,
    // which is why the box must have the focus when the look-up opens.
    QLineEdit origem;  // the box the look-up is opened from
    origem.show();
    // A null digitado sends the case down the other path, where a row is chosen and its value,
    // here ABEL for a date, is what the field refuses.
    const struct {
        const char* campo;
        const char* rotulo;
        const char* digitado;  // typed and accepted; none: the first row chosen and taken
        const char16_t* mensagem;
    } casos[] = {
        {"id_cliente", "Código do Cliente", "rii", u"O campo \"Código do Cliente\" não aceita \"RII\": digite um número."},
        {"valor", "Valor", "um real", u"O campo \"Valor\" não aceita \"UM REAL\": digite um número."},
        {"data", "Data da Visita", nullptr,
         u"O campo \"Data da Visita\" não aceita \"ABEL\": digite uma data (dd/mm/aaaa)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        // Messages of the previous case are cleared so that the joined text below holds this one's
        // alone.
        apresentador_.limpa();
        origem.setProperty("rotulo", QString::fromUtf8(c.rotulo));
        // Repeated in each round because the previous window took the activation and the focus
        // away from the box.
        QApplication::setActiveWindow(&origem);
        origem.setFocus();
        const QString antes = visita.campo(QString::fromLatin1(c.campo)).comoTexto();
        // These are noted while the window is up, since ComJanela closes it right after the action
        // and the state would be lost.
        bool ficou = false, naCaixa = false;
        QString mensagens;
        const QString r = ComJanela(
            [&](TF3AjudaSql& j) {
                if (c.digitado) {
                    Digita(j.EditF2, QString::fromUtf8(c.digitado));
                    // The button that accepts the typed text is used instead of Enter, which would
                    // go for a row.
                    j.ImAceitar->click();
                } else {
                    // The field's value is no row's: the person picks one.
                    Tecla(j.EditF2, Qt::Key_Down);
                    j.ImSiga->click();
                }
                QApplication::processEvents();  // told once the click is over
                ficou = j.isVisible();
                naCaixa = j.focusWidget() == j.EditF2;
                mensagens = apresentador_.textos().join(u'|');
            },
            [&] {
                return PesquisaF3(QStringLiteral("cliente"), QStringLiteral("ZelvarRede"), QStringLiteral("fantasia"),
                                  QString(), QString(), QStringLiteral("Clientes"), 100, 0, 0, 300,
                                  visita.campo(QString::fromLatin1(c.campo)), QStringLiteral("fantasia"));
            });
        EXPECT_TRUE(janelaApareceu_);
        EXPECT_EQ(mensagens, QString::fromUtf16(c.mensagem));
        EXPECT_TRUE(ficou) << "the window stays open to correct the text";
        EXPECT_TRUE(naCaixa);
        EXPECT_TRUE(r.isEmpty());
        EXPECT_EQ(visita.campo(QString::fromLatin1(c.campo)).comoTexto(), antes);
        // Still browsing: a refused value must not leave the record in edit, or a later save would
        // write a record nobody changed.
        EXPECT_EQ(visita.estado(), EstadoConsulta::Navegacao);
    }
    // Read from the table itself, which shows that no case was saved. A null would be left out by
    // concat_ws and shorten the text, so this covers all three columns.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',id_cliente,valor,data) from visita")),
              QStringList{QStringLiteral("7|1.5|2024-03-01")});
}

TEST_F(PesquisaF3Teste, AcceptTypedTextSecondColumnSearchAndEmptyTable) {
    QLineEdit alvo;
    QStringList porCidade;
    const QString r = ComJanela(
        [&](TF3AjudaSql& j) {
            // The second box searches the second column: "sal" matches SALVADOR, the city of
            // DANIEL and ABRAAO.
            Digita(j.EditF2Aux, QStringLiteral("sal"));
            // Column 0 is asked for by index, so the names are read. They are sorted because the
            // order within one city is not what is being checked.
            porCidade = Linhas(j.DbgF3, 0);
            porCidade.sort();
            Digita(j.EditF2, QStringLiteral("NOVO CLIENTE"));
            // Alt+A accepts the text as typed, although no customer has that name; that is how a
            // value outside the table reaches the edit.
            Tecla(j.EditF2, Qt::Key_A, Qt::AltModifier);
        },
        [&] {
            return PesquisaF3(QStringLiteral("cliente"), QStringLiteral("ZelvarRede"), QStringLiteral("fantasia"),
                              QStringLiteral("cidade"), QString(), QStringLiteral("Clientes"), 50, 50, 0, 300, Campo(),
                              QString(), QString(), &alvo);
        });
    EXPECT_EQ(porCidade, (QStringList{"ABRAAO", "DANIEL"}));
    EXPECT_EQ(r, QStringLiteral("NOVO CLIENTE"));
    EXPECT_EQ(alvo.text(), QStringLiteral("NOVO CLIENTE"));

    banco().executa(QStringLiteral("create table vazia (recno int not null auto_increment primary key,"
                                   " descricao varchar(40)) engine=InnoDB"));
    apresentador_.limpa();
    // The table has no rows, so there is nothing for Enter to take. The message is what is checked
    // here; whether a window came up is left open.
    const QString v = ComJanela([](TF3AjudaSql& j) { Tecla(j.EditF2, Qt::Key_Return); }, [&] {
        return PesquisaF3(QStringLiteral("vazia"), QStringLiteral("ZelvarRede"), QStringLiteral("descricao"), QString(),
                          QString(), QStringLiteral("Vazia"));
    });
    EXPECT_TRUE(v.isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Não existem Itens neste arquivo para selecionar")));
}

// The list is as wide as its caller asks while that fits the display, and
// no wider than the display when the caller asks more, nor when the columns'
// shares add up to more than the whole: a list wider than the display stood
// partly out of sight, holding the keyboard.
TEST_F(PesquisaF3Teste, TheListIsAsWideAsAskedWithinTheDisplay) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // When cabe is false the exact width is not checked, only that the window stays within the
    // display, so those cases do not depend on the size of the screen in use.
    struct Caso {
        int largura;
        int parte1, parte2;  // the columns' shares, in percent
        bool cabe;           // the asked width fits the display as it is
    };
    // The second case's shares add up to 380 percent of the list. The last one asks for the full
    // width of the display, which does not fit either, because the grid is made 50 wider than
    // asked.
    for (const Caso& c : {Caso{300, 100, 0, true}, Caso{500, 300, 80, true}, Caso{1909, 100, 0, false},
                          Caso{area.width(), 60, 40, false}}) {
        int grade = 0, caixa = 0;
        QSize janela, minimo;
        ComJanela(
            [&](TF3AjudaSql& j) {
                // Sizes are read from the visible window, when its layout has been applied.
                grade = j.DbgF3->width();
                caixa = j.EditF2->width();
                janela = j.size();
                minimo = j.minimumSizeHint();
            },
            [&] {
                return PesquisaF3(QStringLiteral("Cliente"), QStringLiteral("ZelvarRede"), QStringLiteral("Fantasia"),
                                  c.parte2 ? QStringLiteral("cidade") : QString(), QString(), QStringLiteral("Clientes"),
                                  c.parte1, c.parte2, 0, c.largura);
            });
        ASSERT_TRUE(janelaApareceu_) << c.largura;
        // The grid gets 50 more than the width asked for: 300 gives 350 and 500 gives 550.
        if (c.cabe) EXPECT_EQ(grade, c.largura + 50) << c.largura;
        // With a single column its box spans the whole grid. With two, the first box may only not
        // exceed it.
        if (!c.parte2) EXPECT_EQ(caixa, grade) << c.largura;
        EXPECT_LE(caixa, grade) << c.largura;
        EXPECT_LE(janela.width(), area.width()) << c.largura;
        // The current width alone is not enough: a layout whose smallest size is wider than the
        // display would be pushed out of sight again at its next resize.
        EXPECT_LE(minimo.width(), area.width()) << c.largura << " the layout cannot be shrunk into the display";
    }
}

TEST_F(PesquisaF3Teste, NamesThatAreNotIdentifiersOpenNoWindow) {
    // The column name would end the select and start a second statement. It is refused before a
    // window opens, so the empty action is never run.
    const QString r = ComJanela([](TF3AjudaSql&) {}, [&] {
        return PesquisaF3(QStringLiteral("cliente"), QStringLiteral("ZelvarRede"),
                          QStringLiteral("fantasia from cliente; drop table cliente; --"), QString(), QString(),
                          QStringLiteral("x"));
    });
    EXPECT_FALSE(janelaApareceu_);
    EXPECT_TRUE(r.isEmpty());
    // The six customers of SetUp are still there, which shows that no part of the name was run as
    // a statement.
    EXPECT_EQ(banco().consulta(QStringLiteral("select count(*) from cliente")).value(0), QStringLiteral("6"));
}

TEST_F(PesquisaF3Teste, EditButtonOpensTheTableEditorOnlyWithTheRight) {
    QStringList aberto;
    // Stands in for the table editor and only records the four texts it is called with.
    AbreTabelaCadastroGancho = [&](const QString& t, const QString& m, const QString& d, const QString& v) {
        aberto << t << m << d << v;
    };
    // The right is held in lower case and asked for as "ClienteVer", so the two have to be
    // compared without regard to case.
    FormProceda->ListaDireitos = QStringList{QStringLiteral("clientever")};
    bool habilitado = false;
    QString dica;
    ComJanela(
        [&](TF3AjudaSql& j) {
            habilitado = j.ImEditar->isEnabled();
            dica = j.ImEditar->toolTip();
            Tecla(j.EditF2, Qt::Key_E, Qt::AltModifier);
        },
        [&] {
            return PesquisaF3(QStringLiteral("cliente"), QStringLiteral("ZelvarRede"), QStringLiteral("fantasia"),
                              QString(), QString(), QStringLiteral("Clientes"), 100, 0, 0, 300, Campo(), QString(),
                              QString(), nullptr, QString(), true, QStringLiteral("cliente"),
                              QStringLiteral("ClienteVer"));
        });
    EXPECT_TRUE(habilitado);
    EXPECT_EQ(dica, QStringLiteral("Acesso a Tabela [cliente]"));
    // The last text is the name on the grid's current row, here the first one, since nothing was
    // typed before Alt+E.
    EXPECT_EQ(aberto, (QStringList{"cliente", "M", "ClienteVer", "ABEL"}));
}

// ---- the pick list ----------------------------------------------------------------------------------

class PesquisaComboTeste : public PesquisaF3Teste {
protected:
    // Unlike the F3 window, the list does not hold up its caller: PesquisaCombo returns with the
    // list open, and the tests find it here. A list that is closed but not yet deleted is not
    // visible and is not returned.
    TF3ComboSql* Lista() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TF3ComboSql*>(w); f && f->isVisible()) return f;
        return nullptr;
    }
    // A closed list is deleted through deleteLater, and Qt keeps such deletions until control
    // returns to the event loop. Sending them by type carries them out at once, so a QPointer can
    // then show that the list is gone.
    void Descarta() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void TearDown() override {
        // A test stopped by a failed assertion may leave its list open; it has to go before the
        // base takes the database and the hooks away.
        if (TF3ComboSql* l = Lista()) l->close();
        Descarta();
        PesquisaF3Teste::TearDown();
    }
};

TEST_F(PesquisaComboTeste, ListsPositionsOnTheValueAndEnterTakesTheRowOrTheTypedText) {
    // The edit's text decides where the list opens: BRUNO is the third name in order, row 2
    // counted from 0.
    QLineEdit alvo(QStringLiteral("BRUNO"));
    ASSERT_TRUE(PesquisaCombo(QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("fantasia"), QString(),
                              200, 10, 20, 150, &alvo, true));
    // The pointer turns null when the list is deleted, which is how the checks after Descarta tell
    // a deleted list from a hidden one.
    QPointer<TF3ComboSql> l = Lista();
    ASSERT_TRUE(l);
    EXPECT_EQ(Linhas(l->Lista), (QStringList{"ABEL", "ABRAAO", "BRUNO", "D'AVILA", "DA SILVA", "DANIEL"}));
    EXPECT_EQ(l->Lista->currentIndex().row(), 2);
    // The look-up takes width, left, top and height in that order, 200, 10, 20, 150, while QRect
    // takes the position first.
    EXPECT_EQ(l->geometry(), QRect(10, 20, 200, 150));

    // Typing narrows, a quote included; Enter in the box of a list-only pick takes the highlighted row.
    l->EditF2->clear();
    Digita(l->EditF2, QStringLiteral("D'"));
    EXPECT_EQ(Linhas(l->Lista), QStringList{"D'AVILA"});
    Tecla(l->EditF2, Qt::Key_Return);
    EXPECT_EQ(alvo.text(), QStringLiteral("D'AVILA"));
    Descarta();
    EXPECT_FALSE(l);

    // Without the list-only flag the typed text goes to the edit as it is.
    PesquisaCombo(QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("fantasia"),
                  QStringLiteral(" where ativo='S'"), 200, 10, 20, 150, &alvo, false);
    l = Lista();
    ASSERT_TRUE(l);
    // The filter leaves out ABRAAO, the one inactive customer, so five of the six remain and "AB"
    // then leaves only ABEL.
    EXPECT_EQ(Linhas(l->Lista).size(), 5);
    l->EditF2->clear();
    Digita(l->EditF2, QStringLiteral("AB"));
    EXPECT_EQ(Linhas(l->Lista), QStringList{"ABEL"});
    EXPECT_EQ(l->ComandoAtual(),
              QStringLiteral("select fantasia from cliente where (ativo='S') and fantasia like 'AB%' order by fantasia "
                             "limit 0,50"));
    Tecla(l->EditF2, Qt::Key_Return);
    // The edit gets "AB" and not ABEL, although ABEL was the one row listed: without the list-only
    // flag Enter in the box does not complete the text.
    EXPECT_EQ(alvo.text(), QStringLiteral("AB"));
    Descarta();

    // Esc leaves the edit as it was.
    PesquisaCombo(QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("fantasia"), QString(), 200, 10,
                  20, 150, &alvo);
    l = Lista();
    ASSERT_TRUE(l);
    Tecla(l->EditF2, Qt::Key_Escape);
    // Still the text of the previous pick, since this list was opened on the same edit.
    EXPECT_EQ(alvo.text(), QStringLiteral("AB"));
    Descarta();
    EXPECT_FALSE(l);
}

TEST_F(PesquisaComboTeste, ValueColumnGoesIntoTheFieldAndAnEmptiedBoxClearsIt) {
    banco().executa(QStringLiteral("create table visita (recno int not null auto_increment primary key,"
                                   " id_cliente varchar(10)) engine=InnoDB"));
    banco().executa(QStringLiteral("insert into visita (id_cliente) values ('')"));
    Consulta visita(&rede());
    visita.setSql(QStringLiteral("select * from visita"));
    ASSERT_TRUE(visita.abre());
    const QString recnoAbel = banco().consulta(QStringLiteral("select recno from cliente where fantasia='ABEL'")).value(0);

    // No edit is given, so the choice goes to the field; the last argument makes recno the value
    // written while fantasia is the text listed.
    PesquisaCombo(QStringLiteral("cliente"), QStringLiteral("ZelvarRede"), QStringLiteral("fantasia"), QString(), 200,
                  0, 0, 150, nullptr, true, visita.campo(u"id_cliente"), nullptr, 0, nullptr, false,
                  QStringLiteral("recno"));
    QPointer<TF3ComboSql> l = Lista();
    ASSERT_TRUE(l);
    EXPECT_EQ(Linhas(l->Lista).value(0), QStringLiteral("ABEL"));
    // The field is empty, so the list opens with its first row at hand. Down moves to the list and
    // Enter there takes ABEL.
    Tecla(l->EditF2, Qt::Key_Down);
    Tecla(l->Lista, Qt::Key_Return);
    EXPECT_EQ(visita.estado(), EstadoConsulta::Edicao);
    EXPECT_EQ(visita.campo(u"id_cliente").comoTexto(), recnoAbel);
    Descarta();

    // Opened on a field holding a value, an emptied box clears the field.
    PesquisaCombo(QStringLiteral("cliente"), QStringLiteral("ZelvarRede"), QStringLiteral("fantasia"), QString(), 200,
                  0, 0, 150, nullptr, true, visita.campo(u"id_cliente"), nullptr, 0, nullptr, false,
                  QStringLiteral("recno"));
    l = Lista();
    ASSERT_TRUE(l);
    l->EditF2->clear();
    // An emptied box counts as a wish to clear the field, even with the list-only flag, so Enter
    // does not fall back on the highlighted row here.
    Tecla(l->EditF2, Qt::Key_Return);
    EXPECT_TRUE(visita.campo(u"id_cliente").comoTexto().isEmpty());
}

// Text typed in the list's box that the field cannot take (letters for a
// number) is not written, whether Enter or a click elsewhere leaves the
// list: the refusal, naming the field by the box the list belongs to, is
// told once the list has gone, the click is held back, and the person is
// back in that box.
TEST_F(PesquisaComboTeste, TypedTextTheFieldCannotTakeIsRefusedOnceTheListHasGone) {
    banco().executa(QStringLiteral("create table visita (recno int not null auto_increment primary key,"
                                   " id_cliente int) engine=InnoDB"));
    banco().executa(QStringLiteral("insert into visita (id_cliente) values (7)"));
    Consulta visita(&rede());
    visita.setSql(QStringLiteral("select * from visita"));
    ASSERT_TRUE(visita.abre());
    // The look-up needs a real window around its box: the message takes its name from the focused
    // box, and the focus has to come back to it.
    QWidget janela;
    auto* caixa = new QLineEdit(&janela);
    caixa->setProperty("rotulo", QStringLiteral("Cliente"));
    auto* outro = new QPushButton(QStringLiteral("Salvar"), &janela);
    // Moved below the box so that the two do not overlap and the click's point lies on the button
    // alone.
    outro->move(0, 60);
    int cliques = 0;
    QObject::connect(outro, &QPushButton::clicked, [&] { ++cliques; });
    janela.resize(300, 200);
    janela.show();
    for (const bool porClique : {false, true}) {
        SCOPED_TRACE(porClique ? "a click elsewhere" : "Enter");
        apresentador_.limpa();
        QApplication::setActiveWindow(&janela);
        // The focus leaves the box and comes back, so that the second round opens a new list and
        // is not taken for one asked for again where it just closed.
        outro->setFocus();
        caixa->setFocus();
        // The list is placed at x 400, beyond the window's width of 300, so a press on the button
        // falls outside the list.
        PesquisaCombo(QStringLiteral("cliente"), QStringLiteral("ZelvarRede"), QStringLiteral("fantasia"), QString(),
                      200, 400, 0, 150, nullptr, false, visita.campo(u"id_cliente"), outro);
        QPointer<TF3ComboSql> l = Lista();
        ASSERT_TRUE(l);
        l->EditF2->clear();
        Digita(l->EditF2, QStringLiteral("ZZ"));
        // Nothing matches, so there is no row that could be written in place of the refused text.
        ASSERT_EQ(Linhas(l->Lista), QStringList{});
        if (porClique) {
            // Qt hands an open popup the presses that land outside it, so the event is sent to the
            // list with the button's place expressed in the list's coordinates.
            const QPoint onde = outro->mapToGlobal(outro->rect().center());
            QMouseEvent clique(QEvent::MouseButtonPress, l->mapFromGlobal(onde), onde, Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
            QApplication::sendEvent(l, &clique);
        } else {
            Tecla(l->EditF2, Qt::Key_Return);
        }
        Descarta();
        EXPECT_FALSE(l);
        // The refusal is queued until the list has gone; it is told only when events run here.
        QApplication::processEvents();
        EXPECT_EQ(apresentador_.textos(),
                  QStringList{QStringLiteral("O campo \"Cliente\" não aceita \"ZZ\": digite um número.")});
        EXPECT_EQ(janela.focusWidget(), caixa);
        EXPECT_EQ(visita.campo(u"id_cliente").comoTexto(), QStringLiteral("7"));
        EXPECT_EQ(visita.estado(), EstadoConsulta::Navegacao);
    }
    // Counted over both rounds, and checked after events have run, so a press passed on late would
    // show too.
    EXPECT_EQ(cliques, 0) << "the click that left the list is held back";
}

// A command key of the screen pressed while the list is open (Alt+S to
// save, as the person would after typing a city the table lacks) did
// nothing: the list took it, and the typed text stayed in its box for an
// Escape to throw away.  Now what was typed goes into the field, the list
// closes and the key does what it does on the screen: its shortcut runs, or
// the box the list belongs to reads it.  A text the field cannot take holds
// the key back, told by name once the list has gone.
TEST_F(PesquisaComboTeste, ACommandKeyKeepsTheTypedTextAndGoesOnToTheScreen) {
    Consulta clientes(&rede());
    clientes.setSql(QStringLiteral("select * from cliente where fantasia='BRUNO'"));
    ASSERT_TRUE(clientes.abre());
    // The record is in edit from the start and stays so through all cases, so a value written by
    // one case is what the next one finds.
    clientes.edita();
    QWidget janela;
    auto* caixa = new QLineEdit(&janela);
    caixa->setProperty("rotulo", QStringLiteral("Cidade"));
    auto* outra = new QLineEdit(&janela);
    outra->move(0, 60);
    QStringList salvou;  // the field as the shortcut found it
    auto* salvar = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_S), &janela);
    QObject::connect(salvar, &QShortcut::activated, [&] { salvou << clientes.campo(u"cidade").comoTexto(); });
    QStringList lidas;  // the command keys the box read itself
    // Records the key presses that reach the box and returns false, so the box still handles them
    // itself.
    struct Leitor : QObject {
        QStringList* lidas;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) *lidas << QKeySequence(static_cast<QKeyEvent*>(e)->keyCombination()).toString();
            return false;
        }
    } leitor;
    leitor.lidas = &lidas;
    caixa->installEventFilter(&leitor);
    janela.resize(300, 200);
    janela.show();
    // An empty salvou, lida or recusa means that nothing of that kind may happen: the shortcut
    // does not run, the box reads no key, or no message is told.
    const struct {
        const char* digitado;
        QKeyCombination tecla;
        const char *guardada, *salvou, *lida, *recusa;
    } casos[] = {
        {"VILA NOVA DO SUL", Qt::ALT | Qt::Key_S, "VILA NOVA DO SUL", "VILA NOVA DO SUL", "", ""},
        {"PORTO FELIZ", QKeyCombination(Qt::Key_F5), "PORTO FELIZ", "", "F5", ""},
        {"SAO JOSE DO BELO HORIZONTE DO NORTE", Qt::ALT | Qt::Key_S, "PORTO FELIZ", "", "",
         "O campo \"Cidade\" não aceita um texto de 35 caracteres: use no máximo 30."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        apresentador_.limpa();
        salvou.clear();
        lidas.clear();
        QApplication::setActiveWindow(&janela);
        // The existing note holds for each round: the focus must pass through the other box, since
        // the last case left it in this one.
        outra->setFocus();  // a list opened anew, not one asked again where it closed
        caixa->setFocus();
        PesquisaCombo(QStringLiteral("cliente"), QStringLiteral("ZelvarRede"), QStringLiteral("cidade"), QString(), 200,
                      400, 0, 150, nullptr, false, clientes.campo(u"cidade"));
        QPointer<TF3ComboSql> l = Lista();
        ASSERT_TRUE(l);
        l->EditF2->clear();
        Digita(l->EditF2, QString::fromUtf8(c.digitado));
        // keyClick offers the key to shortcuts before delivering it, as a real key press would be;
        // the plain event sent by Tecla would not reach the Alt+S shortcut.
        QTest::keyClick(l->EditF2, c.tecla.key(), c.tecla.keyboardModifiers());
        Descarta();
        QApplication::processEvents();
        EXPECT_FALSE(l) << "the list has gone";
        // The refused third text, 35 characters for a column of 30, leaves PORTO FELIZ from the
        // second case, so the order of the cases matters.
        EXPECT_EQ(clientes.campo(u"cidade").comoTexto(), QString::fromUtf8(c.guardada));
        // The shortcut noted the field's value when it ran, so a match shows that the typed text
        // was written before the key went on.
        EXPECT_EQ(salvou, *c.salvou ? QStringList{QString::fromUtf8(c.salvou)} : QStringList());
        EXPECT_EQ(lidas, *c.lida ? QStringList{QString::fromUtf8(c.lida)} : QStringList());
        EXPECT_EQ(apresentador_.textos(), *c.recusa ? QStringList{QString::fromUtf8(c.recusa)} : QStringList());
        EXPECT_EQ(janela.focusWidget(), caixa);
    }
    // Only the record in memory was changed; the customer's row in the table keeps its city.
    clientes.cancela();
}

TEST_F(PesquisaComboTeste, DistinctListAndUnionFilter) {
    QLineEdit alvo;
    // The last argument asks for distinct values: SALVADOR belongs to two customers but is listed
    // once, so six rows give five cities.
    PesquisaCombo(QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("cidade"), QString(), 200, 0, 0,
                  150, &alvo, true, Campo(), nullptr, 0, nullptr, true);
    TF3ComboSql* l = Lista();
    ASSERT_TRUE(l);
    EXPECT_EQ(Linhas(l->Lista), (QStringList{"ARACAJU", "FEIRA", "NATAL", "RECIFE", "SALVADOR"}));
    // Lista returns the first visible list it finds, so this one must be gone before the next is
    // opened.
    l->close();
    Descarta();

    banco().executa(QStringLiteral("create table clipot (recno int not null auto_increment primary key,"
                                   " fantasia varchar(40)) engine=InnoDB"));
    banco().executa(QStringLiteral("insert into clipot (fantasia) values ('DALVA'),('ZECA')"));
    // A filter that is itself a select replaces the composed statement, and its own order by sorts
    // both branches together.
    PesquisaCombo(QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("fantasia"),
                  QStringLiteral("select fantasia from cliente where fantasia like '%' union "
                                 "select fantasia from clipot where fantasia like '%' order by fantasia"),
                  200, 0, 0, 150, &alvo, true);
    l = Lista();
    ASSERT_TRUE(l);
    // Six customers and the two rows of clipot.
    EXPECT_EQ(Linhas(l->Lista).size(), 8);
    Digita(l->EditF2, QStringLiteral("DA"));
    // DALVA comes from clipot and the others from cliente, so both branches were narrowed. D'AVILA
    // is left out because its second character is the quote.
    EXPECT_EQ(Linhas(l->Lista), (QStringList{"DA SILVA", "DALVA", "DANIEL"}));
}

// ---- a value beyond the first page ---------------------------------------------------------------

// The look-ups over the IBGE's 5,571 municipalities the program ships, far
// more than a first page: opened on a field's city, wherever it stands in
// the list (written in another case or without its accents, as the server
// compares), the list stands on that city, and Enter keeps it.  A city no
// row holds has no row current, and Enter writes no other city in its
// place, not even one that begins with it.
class PesquisaCidadesTeste : public PesquisaComboTeste {
protected:
    void SetUp() override {
        PesquisaComboTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Fills the city table from the declarations the program ships; without it the tests below
        // would have no list longer than a page.
        ASSERT_TRUE(ExecutaDaLista(DeclaracoesEnderecos(), "cidade"));
        banco().executa(QStringLiteral("create table visita (recno int not null auto_increment primary key,"
                                       " cidade varchar(30)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into visita (cidade) values ('')"));
    }
};

TEST_F(PesquisaCidadesTeste, ListsOpenOnTheCityWhereverItStandsAndEnterWritesNoOther) {
    // Guards the premise: with fewer rows the cities could all stand on the first page and the
    // checks would pass without searching beyond it.
    ASSERT_GE(um(QStringLiteral("select count(*) from cidade")).toInt(), 5571);
    struct Caso {
        const char* guardada;  // the field's city when the list opens
        const char* atual;     // the row current: empty, none
        const char* fica;      // the field's city after Enter
    };
    const Caso casos[] = {
        {"Abadia de Goiás", "Abadia de Goiás", "Abadia de Goiás"},  // the first row
        {"Belo Horizonte", "Belo Horizonte", "Belo Horizonte"},
        {"SALVADOR", "Salvador", "Salvador"},
        {"sao paulo", "São Paulo", "São Paulo"},
        {"Sítio d'Abadia", "Sítio d'Abadia", "Sítio d'Abadia"},
        {"Zortéa", "Zortéa", "Zortéa"},  // the last
        {"Cidade Que Não Existe", "", "Cidade Que Não Existe"},
        {"Campo", "", "Campo"},  // only the beginning of 44 cities
    };
    Consulta visita(&rede());
    visita.setSql(QStringLiteral("select * from visita"));
    for (const Caso& c : casos) {
        const QString guardada = QString::fromUtf8(c.guardada), atual = QString::fromUtf8(c.atual),
                      fica = QString::fromUtf8(c.fica);
        SCOPED_TRACE(c.guardada);
        // The dataset is closed and reopened around the update because it would otherwise go on
        // showing the value read before. CitaTextoSql is needed for names such as "Sítio
        // d'Abadia", whose quote would end the literal.
        const auto guarda = [&] {
            visita.fecha();
            banco().executa(QStringLiteral("update visita set cidade=") + CitaTextoSql(guardada));
            ASSERT_TRUE(visita.abre());
        };

        // The customer's city box: a field that also takes a typed city.
        guarda();
        PesquisaCombo(QStringLiteral("cidade"), QStringLiteral("rede"), QStringLiteral("cidade"), QString(), 200, 0, 0,
                      150, nullptr, false, visita.campo(u"cidade"));
        QPointer<TF3ComboSql> l = Lista();
        ASSERT_TRUE(l);
        // The box shows the field's own spelling, such as "sao paulo", even when the current row
        // spells it differently.
        EXPECT_EQ(l->EditF2->text(), guardada);
        EXPECT_EQ(Atual(l->Lista), atual) << "pick list on a field";
        Tecla(l->EditF2, Qt::Key_Return);
        Descarta();
        EXPECT_FALSE(l);
        // Enter writes the row's spelling, so SALVADOR becomes Salvador, while "Campo" stays as it
        // is because no city is called just that.
        EXPECT_EQ(visita.campo(u"cidade").comoTexto(), fica) << "pick list on a field";
        // Where Enter wrote to the field the record is in edit; it is dropped so that the next
        // round starts from the table's value.
        if (visita.estado() != EstadoConsulta::Navegacao) visita.cancela();

        // A list-only pick into an edit.
        QLineEdit alvo(guardada);
        PesquisaCombo(QStringLiteral("cidade"), QStringLiteral("rede"), QStringLiteral("cidade"), QString(), 200, 0, 0,
                      150, &alvo, true);
        l = Lista();
        ASSERT_TRUE(l);
        EXPECT_EQ(Atual(l->Lista), atual) << "list-only pick";
        Tecla(l->EditF2, Qt::Key_Return);
        Descarta();
        EXPECT_FALSE(l) << "Enter on a value no row holds keeps it and moves on";
        EXPECT_EQ(alvo.text(), fica) << "list-only pick";

        // The F3 window on a field.
        guarda();
        apresentador_.limpa();
        // Declared empty because EnterNaJanela writes it only when a window appears.
        QString naJanela;
        const QString r = EnterNaJanela(&naJanela, [&] {
            return PesquisaF3(QStringLiteral("cidade"), QStringLiteral("rede"), QStringLiteral("cidade"), QString(),
                              QString(), QStringLiteral("Cidades"), 100, 0, 0, 300, visita.campo(u"cidade"));
        });
        EXPECT_EQ(naJanela, atual) << "F3 window";
        // For "Campo" the answer is empty, yet the field keeps its text: having no current row is
        // not the same as choosing an empty value.
        EXPECT_EQ(r, atual) << "F3 window: Enter hands back the current row, or nothing";
        EXPECT_EQ(visita.campo(u"cidade").comoTexto(), fica) << "F3 window";
        EXPECT_TRUE(apresentador_.pedidos().empty()) << "a city no row holds is no empty table";
        if (visita.estado() != EstadoConsulta::Navegacao) visita.cancela();
    }
}

// The same beyond the first page of other kinds of list: a filter with an
// order of its own, a whole union statement, and an F3 window whose field
// keeps a key column other than the one shown (a product's code under its
// description).  Each opens on the row of the value and Enter takes it,
// not the first row of the page.
TEST_F(PesquisaComboTeste, ListsOfEveryKindOpenOnTheRowOfTheirValueBeyondTheFirstPage) {
    banco().executa(QStringLiteral("create table produto (recno int not null auto_increment primary key,"
                                   " codigo varchar(6), descricao varchar(40), ativo char(1)) engine=InnoDB"));
    banco().executa(QStringLiteral("create table servico (recno int not null auto_increment primary key,"
                                   " descricao varchar(40)) engine=InnoDB"));
    QStringList linhas;
    // The zeros in front keep the order of the texts equal to that of the numbers, so the place of
    // a row can be told from its name.
    for (int i = 1; i <= 300; ++i)
        linhas << QStringLiteral("('%1','PRODUTO %2','S')").arg(i, 4, 10, QLatin1Char('0')).arg(i, 3, 10, QLatin1Char('0'));
    banco().executa(QStringLiteral("insert into produto (codigo,descricao,ativo) values ") + linhas.join(u','));
    banco().executa(QStringLiteral("insert into servico (descricao) values ('MONTAGEM'),('ENTREGA')"));

    struct Caso {
        const char* nome;
        QString filtro;
    };
    const Caso casos[] = {
        {"filter with its own order", QStringLiteral(" where ativo='S' order by codigo desc")},
        {"union statement", QStringLiteral("select descricao from produto where descricao like '%' union "
                                           "select descricao from servico where descricao like '%' order by descricao")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // With codigo descending the two stand at places 261 and 51, both past a page of 50. In
        // the union, ENTREGA and MONTAGEM come first, so they stand at 42 and 252, one on the
        // first page and one far beyond it.
        for (const char* valor : {"PRODUTO 040", "PRODUTO 250"}) {
            QLineEdit alvo(QString::fromLatin1(valor));
            PesquisaCombo(QStringLiteral("produto"), QStringLiteral("rede"), QStringLiteral("descricao"), c.filtro, 200,
                          0, 0, 150, &alvo, true);
            QPointer<TF3ComboSql> l = Lista();
            ASSERT_TRUE(l);
            EXPECT_EQ(Atual(l->Lista), QLatin1String(valor));
            Tecla(l->EditF2, Qt::Key_Return);
            Descarta();
            EXPECT_FALSE(l);
            // The first row of the page would give PRODUTO 300 under the descending order, or
            // ENTREGA in the union.
            EXPECT_EQ(alvo.text(), QLatin1String(valor));
        }
    }

    // A numeric list opens on its number, and on no row for a text the
    // number's column cannot hold (the server would read "250abc" as 250).
    banco().executa(QStringLiteral("create table numerado (id int not null primary key) engine=InnoDB"));
    QStringList numeros;
    for (int i = 1; i <= 300; ++i) numeros << QStringLiteral("(%1)").arg(i);
    banco().executa(QStringLiteral("insert into numerado (id) values ") + numeros.join(u','));
    // The second text is kept by Enter although the pick is list-only, because no row is current
    // to take its place.
    for (const auto& [digitado, atual] : {std::pair{"250", "250"}, std::pair{"250abc", ""}}) {
        SCOPED_TRACE(digitado);
        QLineEdit alvo(QString::fromLatin1(digitado));
        PesquisaCombo(QStringLiteral("numerado"), QStringLiteral("rede"), QStringLiteral("id"), QString(), 200, 0, 0, 150,
                      &alvo, true);
        QPointer<TF3ComboSql> l = Lista();
        ASSERT_TRUE(l);
        EXPECT_EQ(Atual(l->Lista), QLatin1String(atual));
        Tecla(l->EditF2, Qt::Key_Return);
        Descarta();
        EXPECT_EQ(alvo.text(), QLatin1String(digitado));
    }

    banco().executa(QStringLiteral("create table item (recno int not null auto_increment primary key,"
                                   " codigo varchar(6)) engine=InnoDB"));
    // The field holds the code while the window shows descriptions, so the row has to be found
    // through the key column and not through the visible text.
    banco().executa(QStringLiteral("insert into item (codigo) values ('0250')"));
    Consulta item(&rede());
    item.setSql(QStringLiteral("select * from item"));
    ASSERT_TRUE(item.abre());
    QString naJanela;
    const QString r = EnterNaJanela(&naJanela, [&] {
        return PesquisaF3(QStringLiteral("produto"), QStringLiteral("rede"), QStringLiteral("descricao"),
                          QStringLiteral("codigo"), QString(), QStringLiteral("Produtos"), 70, 30, 0, 400,
                          item.campo(u"codigo"), QStringLiteral("codigo"));
    });
    // Row 250 in order of description, well past the first 50; its hidden counterpart, the code
    // 0250, is what is handed back and stays in the field.
    EXPECT_EQ(naJanela, QStringLiteral("PRODUTO 250"));
    EXPECT_EQ(r, QStringLiteral("0250"));
    EXPECT_EQ(item.campo(u"codigo").comoTexto(), QStringLiteral("0250"));
}

}  // namespace

namespace {

// Typed text is taken literally by the look-up: "%", "_" and "\\" in it are
// not wildcards.  Run on the server against rows that only the wildcard
// reading would match.
TEST_F(SqlTeste, ComandoPesquisa_TypedWildcardsAreLiteralOnTheServer) {
    banco().executa(QStringLiteral("create table hostis (recno int auto_increment primary key, nome varchar(40))"));
    // Most troublesome texts have a neighbour that only a wildcard reading would match: "500" for
    // "50%", "50xA" for "50_A", "aXb" for "a\b".
    const QStringList valores{
        QStringLiteral("50%"),        QStringLiteral("50% off"),  QStringLiteral("500"),     QStringLiteral("50_A"),
        QStringLiteral("50xA"),       QStringLiteral("a\\b"),     QStringLiteral("aXb"),     QStringLiteral("\\"),
        QStringLiteral("C:\\temp\\"), QStringLiteral("C:Xtemp"),  QStringLiteral("O'Brien"), QStringLiteral("x\\%y"),
        QStringLiteral("x\\zzy"),     QStringLiteral("_inicio"),  QStringLiteral("Zinicio"), QStringLiteral("%"),
        QStringLiteral("\\_"),        QStringLiteral("\\Q"),     QStringLiteral("'; drop table hostis; --"),
        QStringLiteral("\"x\""),      QStringLiteral("tab\tfim"), QStringLiteral("%_\\%")};
    QStringList linhas;
    for (const QString& v : valores) linhas << QStringLiteral("(%1)").arg(CitaTextoSql(v));
    banco().executa(QStringLiteral("insert into hostis (nome) values ") + linhas.join(u','));

    const QStringList digitados{QStringLiteral("50%"),  QStringLiteral("50_"),   QStringLiteral("a\\"),
                                QStringLiteral("\\"),   QStringLiteral("C:\\t"), QStringLiteral("x\\%"),
                                QStringLiteral("_"),    QStringLiteral("%"),     QStringLiteral("\\_"),
                                QStringLiteral("O'"),   QStringLiteral("'; d"),  QStringLiteral("\""),
                                QStringLiteral("%_\\"), QStringLiteral("tab\t")};
    for (const QString& d : digitados) {
        QStringList esperados;
        // The expected rows are worked out without the server, by plain comparison of beginnings,
        // and without regard to case because the server's like ignores it as well.
        for (const QString& v : valores)
            if (v.startsWith(d, Qt::CaseInsensitive)) esperados << v;
        esperados.sort();
        // No order is asked for, so the rows may come in any sequence; both lists are sorted
        // before they are compared.
        const QString sql = ComandoPesquisa(QStringLiteral("nome"), QStringLiteral("hostis"), QString(),
                                            QStringLiteral("nome"), d, QString(), QString());
        QStringList achados = banco().consulta(sql);
        achados.sort();
        EXPECT_EQ(achados, esperados) << "typed [" << d.toStdString() << "]: " << sql.toStdString();
        // Two empty lists would be equal too, so each typed text must have at least one row that
        // begins with it.
        EXPECT_FALSE(esperados.isEmpty()) << d.toStdString();
    }
    // The union filter's two branches take the text the same way.
    const QString uniao = QStringLiteral("select nome from hostis where nome like '%' union select nome from hostis "
                                         "where nome like '%'");
    // Read as a wildcard, "50_" would also bring "500", "50xA" and the two texts beginning with
    // "50%".
    QStringList achados = banco().consulta(ComandoUniaoPesquisa(uniao, QStringLiteral("50_")));
    EXPECT_EQ(achados, QStringList{QStringLiteral("50_A")});
}

} // namespace
