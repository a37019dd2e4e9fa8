/*
 * Checks, on a real server, that a row read by one query can be placed in the rows of another open
 * query, either over its current row or as a new last one. Two routes reach the same tables: banco
 * writes behind the list's back, while c carries the list and the read and reports its SQL to
 * enviados. Clearing enviados right before the call under test and finding it empty afterwards is
 * the proof that the values came from memory. Editing through the list and reading back through
 * banco then shows that the row still stands for the stored one.
 */
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/LinhaLida.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class LinhaLidaTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUER_SERVIDOR_TESTE();
        banco = std::make_unique<BancoTemporario>();
        const auto e = ServidorTeste();
        c = std::make_unique<Conexao>(QStringLiteral("ZelvarRede"));
        c->setHost(e.host);
        c->setPorta(e.port);
        c->setUsuario(e.usuario);
        c->setSenha(e.senha);
        c->setBanco(banco->nome());
        ASSERT_TRUE(c->conecta()) << c->erro().mensagem.toStdString();
        // B starts with null obs and data, so a value arriving there later is easy to tell from
        // the old one. cli holds a single row, which keeps a join without a condition at one line
        // per doc row.
        banco->executa(QStringLiteral(
            "create table doc (recno int auto_increment primary key, numero varchar(20), total double(16,4),"
            " obs text, data date) engine=InnoDB;"
            "create table cli (recno int auto_increment primary key, nome varchar(20)) engine=InnoDB;"
            "insert into cli (nome) values ('ANA');"
            "insert into doc (numero, total, obs, data) values ('A', 10, 'primeira', '2026-01-02'), ('B', 20, null, null)"));
        c->setObservador([this](const QString& sql) { enviados << sql; });
    }
    // The list as a screen keeps it, on its second row.
    void abreLista(Consulta& lista, const QString& sql = QStringLiteral("select * from doc order by recno")) {
        lista.setSql(sql);
        ASSERT_TRUE(lista.abre()) << lista.erro().mensagem.toStdString();
        // The cursor is left on B, the second row, so a call that wrongly touched the first row
        // would show up there.
        ASSERT_TRUE(lista.localiza(QStringLiteral("numero"), QStringLiteral("B")));
    }
    void leDoc(Consulta& lida, const QString& colunas = QStringLiteral("*")) {
        lida.setSql(QStringLiteral("select ") + colunas + QStringLiteral(" from doc where numero='B'"));
        ASSERT_TRUE(lida.abre()) << lida.erro().mensagem.toStdString();
    }
    // Members are destroyed in reverse order, so the connection goes before the temporary database
    // it uses.
    std::unique_ptr<BancoTemporario> banco;
    std::unique_ptr<Conexao> c;
    QStringList enviados;
};

}  // namespace

// The row a routine has just read and written replaces the list's row: its
// nulls, its texts and the value written after the read, with no statement,
// no event, and the list still writing to its own table afterwards.
TEST_F(LinhaLidaTest, TheListRowTakesTheReadRowWithoutAStatementOrAnEvent) {
    Consulta lista(c.get());
    abreLista(lista);
    // dobro exists only in the list and not in the read, so taking the row must get by without it
    // and calculate it again.
    lista.adicionaCampoCalculado(QStringLiteral("dobro"), TipoCampo::Real);
    lista.setCalculaCampos([](Consulta& q) { q.campo(u"dobro").defineReal(q.campo(u"total").comoReal() * 2); });
    ASSERT_TRUE(lista.atualiza());
    int eventos = 0;
    lista.eventos().antesEditar = [&](Consulta&) { ++eventos; };
    lista.eventos().antesGravar = [&](Consulta&) { ++eventos; };
    // obs does change in this test, from null to 'nova', so a count of zero means the change was
    // made silently and not that nothing changed.
    lista.setAoAlterar(QStringLiteral("obs"), [&](Campo) { ++eventos; });
    int linhasMudadas = 0;
    lista.adicionaObservador([&](MudancaConsulta m, int) { linhasMudadas += m == MudancaConsulta::LinhaAlterada; });

    // The open list still holds null, null and 20 for these three fields; only the read that
    // follows sees the new values.
    banco->executa(QStringLiteral("update doc set obs='nova', data='2026-03-04', total=25.5 where numero='B'"));
    Consulta lida(c.get());
    leDoc(lida);
    // Written after the read, so lida keeps 25.5 while the server has 30. The newer value reaches
    // the list only through the replacement argument.
    banco->executa(QStringLiteral("update doc set total=30 where numero='B'"));
    enviados.clear();
    // The replacement is named TOTAL and the column total, so the names must match without regard
    // to case.
    ASSERT_TRUE(TomaLinhaLida(lista, lida, {{QStringLiteral("TOTAL"), QByteArrayLiteral("30.0000")}}));
    EXPECT_TRUE(enviados.isEmpty()) << enviados.join(u'\n').toStdString();
    EXPECT_EQ(eventos, 0);
    EXPECT_GT(linhasMudadas, 0);  // a grid shows the new values
    EXPECT_EQ(lista.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(lista.campo(u"obs").comoTexto(), QStringLiteral("nova"));
    EXPECT_EQ(lista.campo(u"data").comoData(), QDate(2026, 3, 4));
    EXPECT_EQ(lista.campo(u"total").comoTextoSql(), QStringLiteral("30.0000"));
    // 30 * 2 = 60. A calculation on the read value would give 51, and one on the list's old value
    // 40.
    EXPECT_DOUBLE_EQ(lista.campo(u"dobro").comoReal(), 60);
    lista.primeiro();
    EXPECT_EQ(lista.campo(u"obs").comoTexto(), QStringLiteral("primeira"));  // the other row as it was read

    // The list writes to its own table again.
    lista.eventos() = EventosConsulta{};
    // The cursor was moved to the first row above, so B has to be found again before the edit.
    ASSERT_TRUE(lista.localiza(QStringLiteral("numero"), QStringLiteral("B")));
    lista.edita();
    lista.campo(u"obs").define(QStringLiteral("depois"));
    ASSERT_TRUE(lista.grava()) << lista.erro().mensagem.toStdString();
    // Asked through banco, so the answer is what the server stored and not what the list holds in
    // memory.
    EXPECT_EQ(banco->consulta(QStringLiteral("select obs from doc where numero='B'")).value(0), QStringLiteral("depois"));
}

// Whenever the row cannot be taken whole, nothing changes and the caller
// reads the list again.
TEST_F(LinhaLidaTest, ARowThatCannotBeTakenWholeLeavesTheListAsItWas) {
    const struct {
        const char* caso;
        QString lista;
        QString colunas;
        QString troca;
        bool editando;
    } casos[] = {
        {"the read lacks a column of the list", QStringLiteral("select * from doc order by recno"),
         QStringLiteral("recno,numero,total"), QStringLiteral("total"), false},
        {"the list joins another table", QStringLiteral("select d.*,k.nome from doc d join cli k order by d.recno"),
         QStringLiteral("*"), QStringLiteral("total"), false},
        {"a replaced value is no field of the list", QStringLiteral("select * from doc order by recno"),
         QStringLiteral("*"), QStringLiteral("naoha"), false},
        {"the list is being edited", QStringLiteral("select * from doc order by recno"), QStringLiteral("*"),
         QStringLiteral("total"), true},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        // The previous case left obs as 'nova'. It goes back to null before the list opens and
        // changes again after, so the list and the read differ in every case.
        banco->executa(QStringLiteral("update doc set obs=null where numero='B'"));
        Consulta lista(c.get());
        abreLista(lista, k.lista);
        banco->executa(QStringLiteral("update doc set obs='nova' where numero='B'"));
        if (k.editando) {
            lista.edita();
            // Leaves an unsaved change pending, which the refused call must not end: the state is
            // still Edicao below.
            lista.campo(u"numero").define(QStringLiteral("B2"));
        }
        Consulta lida(c.get());
        leDoc(lida, k.colunas);
        enviados.clear();
        EXPECT_FALSE(TomaLinhaLida(lista, lida, {{k.troca, QByteArrayLiteral("99.0000")}}));
        EXPECT_TRUE(enviados.isEmpty()) << enviados.join(u'\n').toStdString();
        EXPECT_EQ(lista.estado(), k.editando ? EstadoConsulta::Edicao : EstadoConsulta::Navegacao);
        // 99 was only offered as a replacement and never stored. The two value checks complete
        // each other: the first case reads no obs, so only total could betray a partial change,
        // while the case with the unknown name can show one only in obs.
        EXPECT_DOUBLE_EQ(lista.campo(u"total").comoReal(), 20);
        EXPECT_TRUE(lista.campo(u"obs").comoTexto().isEmpty());
    }
}

// A row the routine has just inserted and read, with another table's row in
// the same read under its own names, is appended to the list: empty or not,
// with no statement and no event, current, and the list's other rows and
// later writes as before.  A filtered list is read again instead.
TEST_F(LinhaLidaTest, ANewRowReadUnderAPrefixIsAppendedWithoutAStatementOrAnEvent) {
    for (const bool vazia : {false, true}) {
        SCOPED_TRACE(vazia ? "an empty list" : "a list with rows");
        Consulta lista(c.get());
        lista.setSql(vazia ? QStringLiteral("select * from doc where numero='C'") : QStringLiteral("select * from doc"));
        ASSERT_TRUE(lista.abre()) << lista.erro().mensagem.toStdString();
        // 2 for the list with rows and 0 for the empty one, so the totals expected below are 3 and
        // 1.
        const int antes = lista.totalRegistros();
        int eventos = 0, inseridas = 0;
        lista.adicionaObservador([&](MudancaConsulta m, int) { inseridas += m == MudancaConsulta::LinhaInserida; });
        lista.eventos().novoRegistro = [&](Consulta&) { ++eventos; };
        lista.eventos().antesRolar = [&](Consulta&) { ++eventos; };
        lista.eventos().antesGravar = [&](Consulta&) { ++eventos; };

        banco->executa(QStringLiteral("insert into doc (numero,total,obs,data) values ('C',7,null,'2026-05-06')"));
        Consulta lida(c.get());
        // The read also carries cli's own recno, without the prefix. Taking that one instead of
        // zl_recno would tie the new row to another key, which the recno comparison and the final
        // update would reveal.
        lida.setSql(QStringLiteral("select k.*,d.recno as zl_recno,d.numero as zl_numero,d.total as zl_total,d.obs as zl_obs,"
                                   "d.data as zl_data from cli k join doc d on d.numero='C'"));
        ASSERT_TRUE(lida.abre()) << lida.erro().mensagem.toStdString();
        enviados.clear();
        ASSERT_TRUE(AnexaLinhaLida(lista, lida, QStringLiteral("zl_")));
        EXPECT_TRUE(enviados.isEmpty()) << enviados.join(u'\n').toStdString();
        EXPECT_EQ(eventos, 0);
        EXPECT_EQ(lista.estado(), EstadoConsulta::Navegacao);
        EXPECT_EQ(lista.totalRegistros(), antes + 1);
        EXPECT_GT(inseridas, 0);  // a grid shows the new row
        EXPECT_EQ(lista.campo(u"numero").comoTexto(), QStringLiteral("C"));  // the appended row is current
        // A null in the read has to stay a null in the list, not turn into an empty text.
        EXPECT_TRUE(lista.campo(u"obs").isNull());
        EXPECT_EQ(lista.campo(u"data").comoData(), QDate(2026, 5, 6));
        EXPECT_EQ(lista.campo(u"recno").comoTexto(), lida.campo(u"zl_recno").comoTexto());
        if (!vazia) {
            lista.primeiro();
            EXPECT_EQ(lista.campo(u"numero").comoTexto(), QStringLiteral("A"));
        }
        // The appended row is the stored one: the list changes it on the server.
        lista.eventos() = EventosConsulta{};
        ASSERT_TRUE(lista.localiza(QStringLiteral("numero"), QStringLiteral("C")));
        lista.edita();
        lista.campo(u"obs").define(QStringLiteral("gravada"));
        ASSERT_TRUE(lista.grava()) << lista.erro().mensagem.toStdString();
        EXPECT_EQ(banco->consulta(QStringLiteral("select obs from doc where numero='C'")).value(0), QStringLiteral("gravada"));
        // Removes C so that the second pass, whose list selects only C, really opens empty.
        banco->executa(QStringLiteral("delete from doc where numero='C'"));
    }

    Consulta filtrada(c.get());
    filtrada.setSql(QStringLiteral("select * from doc"));
    ASSERT_TRUE(filtrada.abre());
    // Lets A and B through and rejects C, the very row about to be offered.
    filtrada.setFiltro([](Consulta& q) { return q.campo(u"numero").comoTexto() != QLatin1String("C"); });
    filtrada.setFiltrado(true);
    banco->executa(QStringLiteral("insert into doc (numero,total) values ('C',7)"));
    Consulta lida(c.get());
    // Reads all the columns of doc under their plain names, so a missing column cannot be the
    // reason for the refusal.
    lida.setSql(QStringLiteral("select recno,numero,total,obs,data from doc where numero='C'"));
    ASSERT_TRUE(lida.abre());
    EXPECT_FALSE(AnexaLinhaLida(filtrada, lida));
    // Still A and B, the two rows it opened with.
    EXPECT_EQ(filtrada.totalRegistros(), 2);
}
