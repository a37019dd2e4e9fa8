// Fill, sum, copy and naming routines around the query layer, and the shared
// progress window.

#include "common/telas/ListasTabela.h"
#include "common/telas/ZelvarProgresso.h"
#include "core/Progresso.h"
#include "common/RotinasSql.h"
#include "support/SqlTeste.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QLabel>
#include <QRegularExpression>

namespace {

// Returns the texts in box order, so one comparison covers content, order and repeated entries.
QStringList Itens(const QComboBox& c) {
    QStringList r;
    for (int i = 0; i < c.count(); ++i) r << c.itemText(i);
    return r;
}

// Fixture with a small cidade table. The pair A/BA is stored twice, so a routine that does not
// remove duplicates shows it at once.
class RotinasSqlTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that method, so it is
        // checked here before any statement is sent.
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("create table cidade (recno int not null auto_increment primary key,"
                                       " nome varchar(40), uf char(2)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into cidade (nome, uf) values ('A','BA'),('A','BA'),('B','SP'),"
                                       "('SAO PAULO','SP')"));
    }
};

TEST_F(RotinasSqlTeste, ComboWithoutDuplicatesBlankFirst) {
    QComboBox combo;
    PreencheCombo(&combo, rede(), QStringLiteral("CIDADE"), QStringLiteral("nome"), QStringLiteral("uf='BA' or uf='SP'"),
                  QString(), true, true);
    EXPECT_EQ(Itens(combo), (QStringList{QStringLiteral(" "), QStringLiteral("A"), QStringLiteral("B"),
                                         QStringLiteral("SAO PAULO")}));
    // The condition may bring its own "where". This call adds to the box: A is already listed and
    // does not come again, while another blank entry does, so four items become five.
    PreencheCombo(&combo, rede(), QStringLiteral("cidade"), QStringLiteral("nome"), QStringLiteral("where uf='ba'"),
                  QStringLiteral("desc"), true, false);
    EXPECT_EQ(Itens(combo), (QStringList{QStringLiteral(" "), QStringLiteral("A"), QStringLiteral("B"),
                                         QStringLiteral("SAO PAULO"), QStringLiteral(" ")}));
    // A failed query leaves the box as it was.
    PreencheCombo(&combo, rede(), QStringLiteral("cidade"), QStringLiteral("naoexiste"), QString(), QString(), true, true);
    // The flags are those of the first call, yet the unknown column neither empties the box nor
    // adds a blank entry.
    EXPECT_EQ(combo.count(), 5);
}

TEST_F(RotinasSqlTeste, ListInCapitalisedModeUsesNoCondition) {
    QStringList enviados;
    // The observer writes to a local list by reference, so it has to be removed before that list
    // goes out of scope.
    rede().setObservador([&](const QString& sql) { enviados << sql; });
    QComboBox combo;
    combo.addItem(QStringLiteral("velho"));
    // The text in the place of the condition is a mode here: it changes SAO PAULO to Sao Paulo and
    // must not reach the SQL as a where clause. The final true drops the old entry "velho".
    PreencheLista(&combo, rede(), QStringLiteral("cidade"), QStringLiteral("nome"), QStringLiteral("Primeira Maiuscula"),
                  true);
    rede().setObservador(nullptr);
    EXPECT_EQ(Itens(combo), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Sao Paulo")}));
    EXPECT_TRUE(enviados.contains(QStringLiteral("select distinct nome from cidade order by nome")));

    // With false the three entries stay and the new ones follow, which is why the check starts at
    // position 3. B now appears twice, as entries already in the box are not compared, and SAO
    // PAULO keeps its capitals without the mode.
    PreencheLista(&combo, rede(), QStringLiteral("cidade"), QStringLiteral("nome"), QStringLiteral("uf='SP'"), false);
    EXPECT_EQ(Itens(combo).mid(3), (QStringList{QStringLiteral("B"), QStringLiteral("SAO PAULO")}));
}

TEST_F(RotinasSqlTeste, CheckListMarksByRowPosition) {
    QListWidget lista;
    // Four rows hold only two different uf values, hence two entries.
    PreencheCheckList(&lista, rede(), QStringLiteral("cidade"), QStringLiteral("uf"), QString(), true);
    ASSERT_EQ(lista.count(), 2);
    EXPECT_EQ(lista.item(0)->checkState(), Qt::Checked);
    // With false the list is not filled again. The condition only decides the marks: the first
    // entry loses its mark and the second has one.
    PreencheCheckList(&lista, rede(), QStringLiteral("cidade"), QStringLiteral("uf"), QStringLiteral("uf='SP'"), false);
    EXPECT_EQ(lista.count(), 2);
    EXPECT_EQ(lista.item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(lista.item(1)->checkState(), Qt::Checked);
}

TEST_F(RotinasSqlTeste, SumOfAColumnOnTheKindsConnection) {
    banco().executa(QStringLiteral("create table pagartmp (recno int not null auto_increment primary key,"
                                   " ValorPrevisto double, tipo char(1)) engine=InnoDB"));
    // SQL gives NULL for the sum of no rows, and the caller must receive 0.
    EXPECT_EQ(SomaCampo(QStringLiteral("pagartmp"), QStringLiteral("ValorPrevisto"), QString(), QStringLiteral("tmp")), 0);
    banco().executa(QStringLiteral("insert into pagartmp (ValorPrevisto, tipo) values (10.25, '3'), (1000, '4'), (2, '3')"));
    EXPECT_DOUBLE_EQ(SomaCampo(QStringLiteral("pagartmp"), QStringLiteral("ValorPrevisto"), QString(),
                               QStringLiteral("tmp")),
                     1012.25);
    // The field may be an expression: the rows of tipo 3 hold 10.25 and 2, and 12.25 * 2 = 24.5.
    EXPECT_DOUBLE_EQ(SomaCampo(QStringLiteral("pagartmp"), QStringLiteral("ValorPrevisto*2"), QStringLiteral("tipo='3'"),
                               QStringLiteral("rede")),
                     24.5);
    // A connection of the caller's own has to point to the test database first, as pagartmp exists
    // only there.
    Conexao propria(QStringLiteral("Propria"));
    ApontaServidorTeste(propria, banco().nome());
    ErroBanco erro;
    EXPECT_DOUBLE_EQ(SomaCampo(QStringLiteral("pagartmp"), QStringLiteral("ValorPrevisto"),
                               QStringLiteral("WHERE tipo='4'"), QStringLiteral("temporary"), &propria, &erro),
                     1000);
    // A failed query also returns 0, the same as an empty table. Only the error object tells the
    // two apart.
    EXPECT_EQ(SomaCampo(QStringLiteral("naoexiste"), QStringLiteral("x"), QString(), QStringLiteral("rede"), nullptr,
                        &erro),
              0);
    EXPECT_EQ(erro.classe, ClasseErroBanco::TabelaAusente);
}

TEST_F(RotinasSqlTeste, SumOverADatasetWithProgress) {
    banco().executa(QStringLiteral("create table itens (recno int not null auto_increment primary key, total double)"
                                   " engine=InnoDB"));
    banco().executa(QStringLiteral("insert into itens (total) values (1.5), (2.25), (3)"));
    Consulta q(&rede());
    // The query is deliberately not opened here: the sum opens it and leaves it active on record
    // 1. 1.5 + 2.25 + 3 = 6.75, and the progress window is gone afterwards.
    q.setSql(QStringLiteral("SELECT * FROM ITENS"));
    EXPECT_DOUBLE_EQ(SomaCampoDataSet(q, QStringLiteral("total"), QString(), QStringLiteral("Somando")), 6.75);
    EXPECT_TRUE(q.ativo());
    EXPECT_EQ(q.numeroRegistro(), 1);
    EXPECT_EQ(ProgressoAberto(), nullptr);
    // Starting from the last record, a sum that did not go back to the first would give only 3.
    // The earlier position is not restored: the query ends on record 1.
    q.ultimo();
    EXPECT_DOUBLE_EQ(SomaCampoDataSet(q, QStringLiteral("total")), 6.75);
    EXPECT_EQ(q.numeroRegistro(), 1);
}

TEST_F(RotinasSqlTeste, ScratchNameForTheUserLeavesNoTable) {
    // The user id is a global, so it is put back straight after the call, before any check can
    // fail.
    const QString guarda = IdUsuarioLogado;
    IdUsuarioLogado = QStringLiteral("12");
    const QString nome = NomeTabelaTmp();
    IdUsuarioLogado = guarda;
    // The name is "tmp", the user id 12, "g" and seven digits. Only a name is produced, so the
    // caller still has to create the table.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tmp12g\\d{7}$")).match(nome).hasMatch()) << nome.toStdString();
    EXPECT_FALSE(existeTabela(nome));
}

TEST_F(RotinasSqlTeste, SharedColumnsOfTwoTables) {
    banco().executa(QStringLiteral("create table caixa (recno int not null auto_increment primary key, numero varchar(20),"
                                   " empresa varchar(60), historico varchar(40), total double) engine=InnoDB"));
    banco().executa(QStringLiteral("create table ftpcaixa (RECNO int not null auto_increment primary key, total double,"
                                   " Numero varchar(20), empresa varchar(60)) engine=InnoDB"));
    // The tables differ in column order and letter case. The result follows the order of caixa,
    // matches Numero with numero, leaves out historico because ftpcaixa lacks it, and leaves out
    // recno although both have it.
    EXPECT_EQ(ListaCamposTabela(QStringLiteral("ftpcaixa"), QStringLiteral("caixa"), QStringLiteral("captura"),
                                QStringLiteral("rede")),
              QStringLiteral(" numero , empresa , total "));
}

// Adds a venda table with two rows, recno 1 and 2, so the first successful copy gets recno 3. The
// tests rely on that number.
class ClonaTeste : public RotinasSqlTeste {
protected:
    void SetUp() override {
        RotinasSqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("create table venda (recno int not null auto_increment primary key,"
                                       " numero varchar(20), Tipo char(1), total double, data date, perfil varchar(10))"
                                       " engine=InnoDB"));
        banco().executa(QStringLiteral("insert into venda (numero, Tipo, total, data, perfil) values"
                                       " ('VN-00000001/24','V',10.5,'2024-03-01','X'), ('VN-00000002/24','V',7,null,'Y')"));
    }
};

TEST_F(ClonaTeste, CurrentRecordWithNewNumberAndKind) {
    Consulta origem(&rede());
    ASSERT_TRUE(AbreSql(origem, rede(), QStringLiteral("select * from venda order by recno")));
    // The final "1" copies only the current record, which is the first one after opening. Two
    // field and value pairs replace numero and Tipo; total and data are carried over, but perfil
    // is left NULL although the source has 'X'.
    EXPECT_TRUE(ClonaRegistro(origem, rede(), QStringLiteral("venda"), QStringLiteral("numero"),
                              QStringLiteral("CV-00000009/24"), QStringLiteral("Tipo"), QStringLiteral("C"),
                              QStringLiteral("1")));
    EXPECT_EQ(RecnoClonado, QStringLiteral("3"));
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',numero,Tipo,total,data,ifnull(perfil,'-')) from venda"
                                              " where recno=3")),
              QStringList{QStringLiteral("CV-00000009/24|C|10.5|2024-03-01|-")});

    // Without "1" each record of the open query is copied. The query was opened before the first
    // copy and holds two records, so two rows with Tipo D appear, not three.
    EXPECT_TRUE(ClonaRegistro(origem, rede(), QStringLiteral("venda"), QStringLiteral("Tipo"), QStringLiteral("D"),
                              QString(), QString(), QString()));
    EXPECT_EQ(banco().consulta(QStringLiteral("select count(*) from venda where Tipo='D'")).value(0), QStringLiteral("2"));
}

// A copy the server refuses is a failed clone: a cancellation copies a
// service order and then deletes it, and must not delete what was not copied.
TEST_F(ClonaTeste, RefusedCopyIsAFailureNotASuccess) {
    // The trigger raises an error for any inserted row of Tipo C, so the refusal comes from the
    // server while the statement itself is valid.
    banco().executa(
        QStringLiteral("create trigger venda_recusa before insert on venda for each row"
                       " if new.Tipo='C' then signal sqlstate '45000' set message_text='recusada'; end if"));
    Consulta origem(&rede());
    ASSERT_TRUE(AbreSql(origem, rede(), QStringLiteral("select * from venda order by recno")));
    // One record and all records are separate modes of the routine, and both have to report the
    // refusal.
    const struct {
        const char* modo;
        const char* nome;
    } casos[] = {{"1", "current record"}, {"", "every record"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(ClonaRegistro(origem, rede(), QStringLiteral("venda"), QStringLiteral("Tipo"), QStringLiteral("C"),
                                   QString(), QString(), QString::fromLatin1(c.modo)));
    }
    // Only the two rows from SetUp remain, so a refused copy leaves no partial row behind.
    EXPECT_EQ(banco().consulta(QStringLiteral("select count(*) from venda")).value(0), QStringLiteral("2"));
}

TEST_F(ClonaTeste, UpdateFormFillsTheRowOfItsOwnInsert) {
    banco().executa(QStringLiteral("create table cliente (recno int not null auto_increment primary key, id_cliente int,"
                                   " nome varchar(40), fantasia varchar(40), clientedesde date, limite double,"
                                   " logomarca varchar(10)) engine=InnoDB"));
    banco().executa(QStringLiteral("insert into cliente (id_cliente, nome, fantasia, clientedesde, limite, logomarca)"
                                   " values (7, 'JOANA D''ARC', 'JD', '2001-01-01', 1500.5, 'L')"));
    Consulta origem(&rede());
    ASSERT_TRUE(AbreSql(origem, rede(), QStringLiteral("select * from cliente")));
    // Another workstation's insert after ours must not receive our values.
    rede().setObservador([this, feito = false](const QString& sql) mutable {
        if (!feito && sql.startsWith(QLatin1String("update cliente set id_cliente"))) {
            feito = true;
            banco().executa(QStringLiteral("insert into cliente (nome) values ('OUTRA ESTACAO')"));
        }
    });
    // The clone takes its clientedesde from this global, so a fixed day makes the expected text
    // predictable.
    DataHoje = QDate(2024, 5, 10);
    EXPECT_TRUE(ClonaRegistro(origem, rede(), QStringLiteral("cliente"), QString(), QString(), QString(), QString(),
                              QStringLiteral("1"), QStringLiteral("update")));
    rede().setObservador(nullptr);
    EXPECT_EQ(RecnoClonado, QStringLiteral("2"));
    // The copy is not literal: id_cliente goes from 7 to 8, fantasia becomes a prompt to the user,
    // clientedesde becomes the current day and logomarca stays NULL. The apostrophe in nome has to
    // survive the quoting.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',id_cliente,nome,fantasia,clientedesde,limite,"
                                              "ifnull(logomarca,'-')) from cliente where recno=2")),
              QStringList{QStringLiteral("8|JOANA D'ARC|CLONE ALTERE AQUI O NOME FANTASIA|2024-05-10|1500.5|-")});
    // The foreign row still has no id_cliente, so none of our values went there.
    EXPECT_EQ(banco().consulta(QStringLiteral("select ifnull(id_cliente,'-') from cliente where recno=3")),
              QStringList{QStringLiteral("-")});
    EXPECT_TRUE(apresentador_.textos().isEmpty());
}

TEST(FechaLibera, ClosesAndFreesWhatItIsGiven) {
    // Any number of pointers may be given, null ones among them. The objects must come from new
    // because the routine frees them. There is nothing to compare: the test passes when the calls
    // return normally.
    FechaLibera(new Consulta, nullptr, new Consulta);
    FechaLibera(nullptr);
}

// ---- progress window ------------------------------------------------------------

class ProgressoTeste : public ::testing::Test {
protected:
    // The window is shared by all calls, so it is closed here even when a test stops halfway. No
    // event loop runs in the tests, and Qt would keep a deferred deletion waiting, so those events
    // are delivered by hand.
    void TearDown() override {
        JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(ProgressoTeste, ActionsDriveTheTwoBars) {
    // Asking for a rebuild before any window was created, and then closing, must leave no window
    // open.
    JanelaProgresso(QStringLiteral("remontar"), QStringLiteral("remontar"), QString(), 0, 10);
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    EXPECT_EQ(ProgressoAberto(), nullptr);

    // Actions are recognised in any letter case, as CRIAR here and Fechar below show. The last
    // number becomes the maximum of the small bar.
    JanelaProgresso(QStringLiteral("Enviando notas"), QStringLiteral("CRIAR"), QStringLiteral("Nota 1"), 0, 2);
    TZelvarProgresso* janela = ProgressoAberto();
    // A fatal check, because the pointer is dereferenced from here on.
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->windowTitle(), QStringLiteral(" Enviando notas"));
    EXPECT_EQ(janela->LbProgresso->text(), QStringLiteral("Nota 1"));
    EXPECT_EQ(janela->Progresso->maximum(), 2);
    EXPECT_EQ(janela->width(), janela->PnGeral->width());

    // The small bar starts over when full.
    JanelaProgresso(QString(), QStringLiteral("andamento"), QString(), 1, 0);
    // In "andamento" the fourth argument advances the small bar. With a maximum of 2 the first
    // step shows 1, and the second reaches 2 and is shown as 0. The empty title and text leave the
    // earlier ones in place.
    EXPECT_EQ(janela->Progresso->value(), 1);
    JanelaProgresso(QString(), QStringLiteral("andamento"), QString(), 1, 0);
    EXPECT_EQ(janela->Progresso->value(), 0);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral(" Enviando notas"));
    EXPECT_EQ(janela->LbProgresso->text(), QStringLiteral("Nota 1"));

    // The main bar stops at its maximum.
    JanelaProgresso(QString(), QStringLiteral("remontar"), QString(), 0, 2);
    // The last argument advances the main bar. Three steps against a maximum of 2 end at 2, so
    // unlike the small bar it does not start over.
    for (int i = 0; i < 3; ++i) JanelaProgresso(QString(), QStringLiteral("andamento"), QString(), 0, 1);
    EXPECT_EQ(janela->AndamentoX->value(), 2);
    // An unknown action is ignored completely: even its text "x" does not reach the label.
    JanelaProgresso(QString(), QStringLiteral("outra"), QStringLiteral("x"), 1, 1);
    EXPECT_EQ(janela->LbProgresso->text(), QStringLiteral("Nota 1"));

    JanelaProgresso(QString(), QStringLiteral("Fechar"), QString(), 0, 0);
    // The window counts as closed as soon as the call returns, without waiting for events to be
    // processed.
    EXPECT_EQ(ProgressoAberto(), nullptr);
}

}  // namespace
