/*
 * Runs the Consulta dataset against a live test server and checks what it reads, what it writes
 * and which handlers it calls. The fixture builds a temporary database with a four-row produto
 * table, connects to it and logs the SQL texts the connection reports. A test opens datasets on
 * that shared connection, moves or edits them, then compares three views of the result: the
 * dataset's own fields, the logged texts in enviados, and the stored rows read back through banco.
 * Expected values come straight from the seed rows, so changing a seed changes many tests. The log
 * keeps growing, so a test clears it just before the step it measures.
 */
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/db/ValorRecusado.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ConsultaTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUER_SERVIDOR_TESTE();
        // Created ahead of the connection because setBanco below needs the name of a database that
        // exists.
        banco = std::make_unique<BancoTemporario>();
        const auto e = ServidorTeste();
        c = std::make_unique<Conexao>(QStringLiteral("ZelvarRede"));
        c->setHost(e.host);
        c->setPorta(e.port);
        c->setUsuario(e.usuario);
        c->setSenha(e.senha);
        c->setBanco(banco->nome());
        // A fatal assertion in SetUp keeps googletest from running the test body, so the tests use
        // c without checking it again.
        ASSERT_TRUE(c->conecta()) << c->erro().mensagem.toStdString();
        // Installed after conecta, so whatever connecting sends stays out of the log. The lambda
        // holds the fixture's this, which ties the observer to the fixture's lifetime.
        c->setObservador([this](const QString& sql) { enviados << sql; });
        // Rows get recno 1 to 4 in insert order, and the tests count on it. The data is uneven on
        // purpose: "Arroz" and "arroz integral" differ in case, qtde is positive, zero and
        // negative, nulls stand beside an empty obs in row 4, and foto is null throughout.
        banco->executa(QStringLiteral(
            "create table produto (recno int auto_increment primary key, codigo varchar(20),"
            " nome varchar(60), preco decimal(16,4), qtde int, data date, hora time,"
            " momento datetime, obs text, foto longblob) engine=InnoDB;"
            "insert into produto (codigo, nome, preco, qtde, data, hora, momento, obs) values"
            " ('001', 'Arroz', 12.5, 10, '2024-12-25', '08:05:09', '2024-12-25 13:45:00', 'linha 1'),"
            " ('002', 'Feijão', 8.9, 0, '2024-01-02', null, null, null),"
            " ('003', 'arroz integral', 1234.5678, -3, null, null, null, null),"
            " ('004', 'Café', 0, 7, '2023-06-30', '23:59:59', '2023-06-30 00:00:00', '')"));
    }
    // Picks the logged commands that begin with inicio, in any letter case and in sending order,
    // so a test can ignore other statements logged in between.
    QStringList comandosCom(const QString& inicio) const {
        QStringList l;
        for (const auto& s : enviados)
            if (s.startsWith(inicio, Qt::CaseInsensitive)) l << s;
        return l;
    }
    // Declared before c, hence destroyed after it: the connection is gone before the database
    // object it points at.
    std::unique_ptr<BancoTemporario> banco;
    std::unique_ptr<Conexao> c;
    // Holds statement texts, not what travels on the wire: an insert executed as a prepared
    // statement still appears here with its values written in.
    QStringList enviados;
};

} // namespace

// Walks the four rows by recno to check how each column kind is typed and turned into text, then
// reuses the same dataset for an aggregate query.
TEST_F(ConsultaTest, FieldsByNameWithKindsSizesAndBrazilianTexts) {
    Consulta q(c.get());
    q.setSql(QStringLiteral("select * from produto order by recno"));
    ASSERT_TRUE(q.abre()) << q.erro().mensagem.toStdString();
    EXPECT_TRUE(q.ativo());
    EXPECT_EQ(q.totalRegistros(), 4);
    // The column is nome, so this also shows that field names match in any letter case.
    EXPECT_TRUE(q.temCampo(u"NOME"));
    EXPECT_FALSE(q.temCampo(u"naoha"));
    // A missing field can be asked for in three ways: temCampo answers false, campo throws, and
    // campoSeExiste returns a Campo that is not valido().
    EXPECT_THROW(q.campo(u"naoha"), ErroConsulta);
    EXPECT_FALSE(q.campoSeExiste(u"naoha").valido());

    // Listed in the column order of the create table, since the loop compares by index. Just the
    // two varchar columns carry a size, 20 and 60; decimal(16,4) is a Real with size 0.
    const struct { const char* nome; TipoCampo tipo; int tamanho; const char* tipoMotor; } defs[] = {
        {"recno", TipoCampo::Inteiro, 0, "integer"}, {"codigo", TipoCampo::Texto, 20, "string"},
        {"nome", TipoCampo::Texto, 60, "string"},    {"preco", TipoCampo::Real, 0, "float"},
        {"qtde", TipoCampo::Inteiro, 0, "integer"},  {"data", TipoCampo::Data, 0, "date"},
        {"hora", TipoCampo::Hora, 0, "time"},        {"momento", TipoCampo::DataHora, 0, "datetime"},
        {"obs", TipoCampo::Memo, 0, "memo"},         {"foto", TipoCampo::Blob, 0, "blob"},
    };
    // An ASSERT because the loop below indexes definicoes() up to 9; a shorter list has to stop
    // the test here.
    ASSERT_EQ(q.quantidadeCampos(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(defs[i].nome);
        const auto& d = q.definicoes()[i];
        EXPECT_EQ(d.nome, QString::fromLatin1(defs[i].nome));
        EXPECT_EQ(d.tipo, defs[i].tipo);
        EXPECT_EQ(d.tamanho, defs[i].tamanho);
        EXPECT_STREQ(NomeTipoCampo(d.tipo), defs[i].tipoMotor);
    }

    EXPECT_EQ(q.campo(u"Codigo").comoTexto(), QStringLiteral("001"));
    // One stored value, two texts: comoTexto drops the trailing zeros and uses a decimal comma,
    // while comoTextoSql keeps the column's four decimals and the point.
    EXPECT_EQ(q.campo(u"preco").comoTexto(), QStringLiteral("12,5"));
    EXPECT_EQ(q.campo(u"preco").comoTextoSql(), QStringLiteral("12.5000"));
    EXPECT_DOUBLE_EQ(q.campo(u"preco").comoReal(), 12.5);
    EXPECT_EQ(q.campo(u"qtde").comoInteiro(), 10);
    EXPECT_EQ(q.campo(u"data").comoTexto(), QStringLiteral("25/12/2024"));
    EXPECT_EQ(q.campo(u"data").comoData(), QDate(2024, 12, 25));
    EXPECT_EQ(q.campo(u"hora").comoTexto(), QStringLiteral("08:05:09"));
    EXPECT_EQ(q.campo(u"momento").comoTexto(), QStringLiteral("25/12/2024 13:45:00"));
    EXPECT_EQ(q.campo(u"momento").comoDataHora(), QDateTime(QDate(2024, 12, 25), QTime(13, 45)));
    EXPECT_TRUE(q.campo(u"foto").isNull());
    // QString() compares equal to an empty text, so this line alone would not tell null from
    // empty; the isNull check above does that.
    EXPECT_EQ(q.campo(u"foto").comoTexto(), QString());

    q.proximo();
    EXPECT_EQ(q.campo(u"nome").comoTexto(), QStringLiteral("Feijão"));
    EXPECT_TRUE(q.campo(u"hora").isNull());
    // A null time gives an invalid QTime rather than midnight, which would be a real value.
    EXPECT_FALSE(q.campo(u"hora").comoHora().isValid());
    EXPECT_EQ(q.campo(u"momento").comoTexto(), QString());
    EXPECT_EQ(q.campo(u"preco").comoTexto(), QStringLiteral("8,9"));
    q.proximo();
    // The field's text has no thousands separator; the grid model, tested further down, shows the
    // same price as "1.234,5678".
    EXPECT_EQ(q.campo(u"preco").comoTexto(), QStringLiteral("1234,5678"));
    EXPECT_EQ(q.campo(u"qtde").comoInteiro(), -3);
    // Row 3 has a null date, and reading it as an integer gives 0 instead of throwing.
    EXPECT_EQ(q.campo(u"data").comoInteiro(), 0);
    q.proximo();
    EXPECT_EQ(q.campo(u"preco").comoTexto(), QStringLiteral("0"));
    EXPECT_FALSE(q.campo(u"obs").isNull());  // an empty text is not null
    // A midnight time is written out in full, so a datetime is not shortened to its date.
    EXPECT_EQ(q.campo(u"momento").comoTexto(), QStringLiteral("30/06/2023 00:00:00"));

    // aggregate and expression columns
    q.setSql(QStringLiteral("select count(*) as n, sum(preco) as total, max(data) as ultima from produto"));
    // Opening again with a new SQL replaces both rows and fields without a fecha in between.
    ASSERT_TRUE(q.abre());
    EXPECT_EQ(q.campo(u"n").comoInteiro(), 4);
    EXPECT_EQ(q.campo(u"total").tipo(), TipoCampo::Real);
    // The seed prices add up as 12.5 + 8.9 + 1234.5678 + 0 = 1255.9678, and the sum keeps the Real
    // kind of its column.
    EXPECT_EQ(q.campo(u"total").comoTexto(), QStringLiteral("1255,9678"));
    EXPECT_EQ(q.campo(u"ultima").comoData(), QDate(2024, 12, 25));
}

// Pins down the end flags: stepping onto the last row does not raise eof, trying to go past it
// does, and the cursor stays on a real row meanwhile. The usual "while not eof" loop depends on
// this to visit row 4.
TEST_F(ConsultaTest, NavigationEofBofAndPositions) {
    Consulta q(c.get());
    q.setSql(QStringLiteral("select codigo from produto order by codigo"));
    ASSERT_TRUE(q.abre());
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    QStringList vistos;
    for (q.primeiro(); !q.eof(); q.proximo()) vistos << q.campo(u"codigo").comoTexto();
    EXPECT_EQ(vistos, (QStringList{"001", "002", "003", "004"}));
    EXPECT_EQ(q.numeroRegistro(), 4);  // stays on the last row
    q.ultimo();
    // ultimo raises eof at once although the cursor stands on row 4. The backward loop tests bof
    // instead, so it still sees that row.
    EXPECT_TRUE(q.eof());
    EXPECT_FALSE(q.bof());
    vistos.clear();
    for (; !q.bof(); q.anterior()) vistos << q.campo(u"codigo").comoTexto();
    EXPECT_EQ(vistos, (QStringList{"004", "003", "002", "001"}));
    EXPECT_TRUE(q.vaiPara(3));
    EXPECT_EQ(q.campo(u"codigo").comoTexto(), QStringLiteral("003"));
    // There are four rows, so position 5 is refused with false rather than clamped.
    EXPECT_FALSE(q.vaiPara(5));
    // Relative moves are clamped, unlike vaiPara: from row 3 a step of 10 ends on row 4 with eof
    // set, and a step of -10 then ends on row 1 with bof set.
    q.moveDe(10);
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.numeroRegistro(), 4);
    q.moveDe(-10);
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.numeroRegistro(), 1);

    q.setSql(QStringLiteral("select * from produto where 1=0"));
    ASSERT_TRUE(q.abre());
    EXPECT_TRUE(q.vazio());
    // With no rows both flags are up together and the record number is 0, so loops in either
    // direction run zero times.
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.numeroRegistro(), 0);
    EXPECT_TRUE(q.campo(u"nome").isNull());  // reading an empty result gives empty values
    EXPECT_EQ(q.campo(u"nome").comoTexto(), QString());
    // Moving on an empty result is harmless to the state: eof simply stays set.
    q.proximo();
    EXPECT_TRUE(q.eof());
    q.fecha();
    EXPECT_FALSE(q.ativo());
    EXPECT_EQ(q.totalRegistros(), 0);
}

// Each failure returns false from abre and leaves its class in erro(), which is what callers
// branch on instead of the message text.
TEST_F(ConsultaTest, OpenFailuresKeepTheErrorClass) {
    Consulta q(c.get());
    // Blanks count as no command at all, so the class is ComandoVazio rather than a syntax error.
    q.setSql(QStringLiteral("  "));
    EXPECT_FALSE(q.abre());
    EXPECT_EQ(q.erro().classe, ClasseErroBanco::ComandoVazio);
    EXPECT_TRUE(q.erro().mensagem.contains(QLatin1String("is empty")));
    q.setSql(QStringLiteral("select * from naoexiste"));
    EXPECT_FALSE(q.abre());
    EXPECT_FALSE(q.ativo());
    EXPECT_EQ(q.erro().classe, ClasseErroBanco::TabelaAusente);
    // Matches the tail of "doesn't exist", which avoids depending on the apostrophe.
    EXPECT_TRUE(q.erro().mensagem.toLower().contains(QLatin1String("t exist")));
    // The subquery yields four rows where one value is needed. The server refuses it, and as a
    // failure with no class of its own it lands in Outro.
    q.setSql(QStringLiteral("select * from produto where codigo = (select codigo from produto)"));
    EXPECT_FALSE(q.abre());
    EXPECT_EQ(q.erro().classe, ClasseErroBanco::Outro);
    // conecta is not called on this connection, so the open fails for want of a link, and the
    // error reports itself as one that may be repeated.
    Conexao fechada(QStringLiteral("Tmp"));
    Consulta q2(&fechada);
    q2.setSql(QStringLiteral("select 1"));
    EXPECT_FALSE(q2.abre());
    EXPECT_TRUE(q2.erro().repetivel());
}

TEST_F(ConsultaTest, LocateByTextNumberDateAndSeveralFields) {
    Consulta q(c.get());
    q.setSql(QStringLiteral("select * from produto order by recno"));
    ASSERT_TRUE(q.abre());
    // campos may join several names with ";", and valores then holds one value for each name in
    // the same order.
    struct Caso { const char* campos; QStringList valores; unsigned opcoes; const char* codigo; };
    // Partial match alone still heeds case: "arroz" passes over "Arroz" in row 1 and stops at 003.
    // Ignoring case alone still needs the whole text, so "ARROZ" finds 001. Numbers are taken with
    // comma or point, dates as day/month/year or in ISO order.
    const Caso casos[] = {
        {"nome", {"arroz integral"}, LocalizaExato, "003"},
        {"nome", {"arroz"}, LocalizaParcial, "003"},               // letter case counts
        {"nome", {"ARROZ"}, LocalizaSemCaixa, "001"},
        {"nome", {"arroz i"}, LocalizaSemCaixa | LocalizaParcial, "003"},
        {"nome", {"Fei"}, LocalizaParcial, "002"},
        {"preco", {"1234,5678"}, LocalizaExato, "003"},
        {"preco", {"8.9"}, LocalizaExato, "002"},
        {"data", {"30/06/2023"}, LocalizaExato, "004"},
        {"data", {"2024-01-02"}, LocalizaExato, "002"},
        {"nome;qtde", {"café", "7"}, LocalizaSemCaixa, "004"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.campos);
        // Back to row 1 before each search, so that no case leans on where the one before it
        // stopped.
        q.primeiro();
        ASSERT_TRUE(q.localiza(QString::fromUtf8(caso.campos), caso.valores, caso.opcoes));
        EXPECT_EQ(q.campo(u"codigo").comoTexto(), QString::fromLatin1(caso.codigo));
    }
    // Parked on a row that neither search below would give, so a stray move would show.
    q.vaiPara(2);
    EXPECT_FALSE(q.localiza(QStringLiteral("nome"), QStringLiteral("Trigo")));
    // "Café" alone matches row 4, but its qtde is 7, not 8: the fields have to match together on
    // the same row.
    EXPECT_FALSE(q.localiza(QStringLiteral("nome;qtde"), QStringList{"Café", "8"}));
    EXPECT_EQ(q.numeroRegistro(), 2);  // not found: no move
}

TEST_F(ConsultaTest, FilterShowsOnlyAcceptedRows) {
    Consulta q(c.get());
    q.setSql(QStringLiteral("select * from produto order by recno"));
    ASSERT_TRUE(q.abre());
    // Taken once, outside the filter. The Campo reads from whichever row is being tested, so the
    // one handle serves for the whole pass.
    const Campo qtde = q.campo(u"qtde");
    q.setFiltro([&](Consulta&) { return qtde.comoInteiro() > 0; });
    // Setting the function and switching filtering on are separate steps. The quantities are 10,
    // 0, -3 and 7, so rows 1 and 4 pass and the total becomes 2.
    q.setFiltrado(true);
    EXPECT_EQ(q.totalRegistros(), 2);
    QStringList vistos;
    for (q.primeiro(); !q.eof(); q.proximo()) vistos << q.campo(u"codigo").comoTexto();
    EXPECT_EQ(vistos, (QStringList{"001", "004"}));
    // Code 002 is in the result but hidden by the filter, and a search does not reach hidden rows.
    EXPECT_FALSE(q.localiza(QStringLiteral("codigo"), QStringLiteral("002")));
    q.setFiltrado(false);
    EXPECT_EQ(q.totalRegistros(), 4);
}

// Follows edits from define to the stored row, checking that the update names just the columns
// whose value differs and finds its row by recno.
TEST_F(ConsultaTest, PostUpdatesOnlyChangedColumnsByRecno) {
    Consulta q(c.get());
    q.setSql(QStringLiteral("select * from produto order by recno"));
    ASSERT_TRUE(q.abre());
    // Nobody called setTabela: the name is worked out from the select, which reads a single table.
    EXPECT_EQ(q.tabelaDeGravacao(), QStringLiteral("produto"));
    q.vaiPara(2);
    q.edita();
    EXPECT_EQ(q.estado(), EstadoConsulta::Edicao);
    q.define(u"nome", QStringLiteral("Feijão preto"));
    // The point separates thousands and the comma decimals, so this becomes 1234.5 and is sent as
    // '1234.5'.
    q.define(u"preco", QStringLiteral("1.234,5"));   // typed Brazilian number
    q.define(u"data", QStringLiteral("31/01/2025"));
    q.define(u"codigo", QStringLiteral("002"));      // same value: not written
    // Cleared here so that the count below covers what grava sends and nothing from the open.
    enviados.clear();
    ASSERT_TRUE(q.grava()) << q.erro().mensagem.toStdString();
    EXPECT_EQ(q.estado(), EstadoConsulta::Navegacao);
    ASSERT_EQ(enviados.size(), 1);
    // The whole text is compared, so codigo, defined with the value it already had, must be absent
    // from the set list.
    EXPECT_EQ(enviados[0], QStringLiteral(
        "update produto set `nome`='Feijão preto',`preco`='1234.5',`data`='2025-01-31' where `recno`='2'"));
    EXPECT_EQ(banco->consulta(QStringLiteral("select concat_ws('|', nome, preco, data) from produto where recno=2")),
              QStringList{QStringLiteral("Feijão preto|1234.5000|2025-01-31")});
    EXPECT_EQ(q.campo(u"preco").comoTexto(), QStringLiteral("1234,5"));

    // nothing changed: nothing sent
    q.edita();
    // Same name as just stored. grava still succeeds and ends the edit, but it has no column to
    // write and sends no statement.
    q.define(u"nome", QStringLiteral("Feijão preto"));
    enviados.clear();
    EXPECT_TRUE(q.grava());
    EXPECT_TRUE(enviados.isEmpty());

    // null, and a date cleared through an empty mask
    q.edita();
    // A date mask with nothing but blanks and slashes means no date, so the field becomes null
    // instead of being refused as a bad date.
    q.campo(u"data").define(QStringLiteral("  /  /    "));
    q.campo(u"qtde").defineNulo();
    ASSERT_TRUE(q.grava());
    // ifnull is applied to each column because concat returns null as soon as one argument is
    // null; "NN" proves that both columns were cleared.
    EXPECT_EQ(banco->consulta(QStringLiteral("select concat(ifnull(data,'N'), ifnull(qtde,'N')) from produto where recno=2")),
              QStringList{QStringLiteral("NN")});

    // a cancelled edit leaves the row as stored
    q.edita();
    q.define(u"nome", QStringLiteral("outro"));
    q.cancela();
    EXPECT_EQ(q.campo(u"nome").comoTexto(), QStringLiteral("Feijão preto"));

    // a bad typed number is refused at define
    q.edita();
    // Refused when the value is defined, not when the row is posted, so the caller learns which
    // write was at fault.
    EXPECT_THROW(q.define(u"preco", QStringLiteral("doze")), ErroConsulta);
    // Ends the edit so that the next line tries define while browsing, which has to throw as well.
    q.cancela();
    EXPECT_THROW(q.define(u"nome", QStringLiteral("x")), ErroConsulta);  // not editing
}

TEST_F(ConsultaTest, InsertAppendFetchRecnoAndDelete) {
    Consulta q(c.get());
    // The condition matches 003 and 004, so the dataset starts with two rows, and the order by
    // codigo fixes their positions for the steps below.
    q.setSql(QStringLiteral("select recno, codigo, nome, preco from produto where codigo >= '003' order by codigo"));
    ASSERT_TRUE(q.abre());
    q.anexa();
    EXPECT_EQ(q.estado(), EstadoConsulta::Insercao);
    // The new row counts as soon as it is appended, before anything has been sent.
    EXPECT_EQ(q.totalRegistros(), 3);
    q.define(u"codigo", QStringLiteral("005"));
    q.define(u"nome", QStringLiteral("Açúcar"));
    enviados.clear();
    ASSERT_TRUE(q.grava()) << q.erro().mensagem.toStdString();
    ASSERT_EQ(enviados.size(), 1);
    // Columns that were not defined are left out, so the server fills recno and the default of
    // preco.
    EXPECT_EQ(enviados[0], QStringLiteral("insert into produto (`codigo`,`nome`) values ('005','Açúcar')"));
    const QString novo = banco->consulta(QStringLiteral("select recno from produto where codigo='005'")).value(0);
    // The dataset knows the generated recno although the log shows just the insert: no select was
    // logged to fetch it.
    EXPECT_EQ(q.campo(u"recno").comoTextoSql(), novo);
    EXPECT_EQ(q.numeroRegistro(), 3);

    // and the new row can be edited right away: it has its recno
    q.edita();
    q.define(u"preco", 2.5);
    ASSERT_TRUE(q.grava());
    EXPECT_EQ(banco->consulta(QStringLiteral("select preco from produto where codigo='005'")).value(0),
              QStringLiteral("2.5000"));

    // insert before the current row; cancel puts the cursor back
    q.vaiPara(2);
    // The new row takes position 2 and pushes 004 down to 3. Cancelling removes it, so the total
    // goes from 4 back to 3 and the cursor is on 004 again.
    q.insere();
    EXPECT_EQ(q.numeroRegistro(), 2);
    EXPECT_EQ(q.totalRegistros(), 4);
    q.cancela();
    EXPECT_EQ(q.totalRegistros(), 3);
    EXPECT_EQ(q.campo(u"codigo").comoTexto(), QStringLiteral("004"));

    // delete by recno
    ASSERT_TRUE(q.apaga()) << q.erro().mensagem.toStdString();
    EXPECT_EQ(q.totalRegistros(), 2);
    EXPECT_EQ(q.campo(u"codigo").comoTexto(), QStringLiteral("005"));
    EXPECT_EQ(banco->consulta(QStringLiteral("select count(*) from produto where codigo='004'")).value(0),
              QStringLiteral("0"));

    // edita on an empty result starts an insert
    q.setSql(QStringLiteral("select * from produto where codigo='999'"));
    ASSERT_TRUE(q.abre());
    // There is no row to change, so the state becomes Insercao and grava below stores a new row.
    q.edita();
    EXPECT_EQ(q.estado(), EstadoConsulta::Insercao);
    q.define(u"codigo", QStringLiteral("999"));
    ASSERT_TRUE(q.grava());
    EXPECT_EQ(banco->consulta(QStringLiteral("select count(*) from produto where codigo='999'")).value(0),
              QStringLiteral("1"));
}

// A document's lines are inserted row after row with the same columns: the
// first goes as text, the server parses the rest once; an edit of other
// columns is a text of its own.  Every row gets its recno back.
TEST_F(ConsultaTest, RowsInsertedWithTheSameColumnsAreSentPreparedFromTheSecond) {
    // Has to share c with the dataset under test, because the server keeps these counters per
    // session. Being a separate Consulta, it can be reopened without disturbing q.
    Consulta status(c.get());
    const auto sessao = [&](const char* nome) {
        status.setSql(QStringLiteral("show session status like '%1'").arg(QLatin1String(nome)));
        // The result has the counter's name in column 0 and its value in column 1. A failed or
        // empty read gives -1.
        return status.abre() && !status.vazio() ? status.campo(1).comoTexto().toLongLong() : -1;
    };
    // Starting values. The counters already include earlier statements of this session, so the
    // test compares differences.
    const long long insercoes = sessao("Com_insert"), preparos = sessao("Com_stmt_prepare"),
                    execucoes = sessao("Com_stmt_execute");
    Consulta q(c.get());
    q.setSql(QStringLiteral("select recno, codigo, nome, preco from produto where 1=0"));
    ASSERT_TRUE(q.abre());
    enviados.clear();
    QStringList recnos;
    for (const char* codigo : {"101", "102", "103"}) {
        q.anexa();
        q.define(u"codigo", QString::fromLatin1(codigo));
        q.define(u"preco", QStringLiteral("1,5"));
        ASSERT_TRUE(q.grava()) << q.erro().mensagem.toStdString();
        recnos << q.campo(u"recno").comoTextoSql();
    }
    // Three rows make three inserts, however they were sent: 101 went as text, then one prepare
    // served the two executes for 102 and 103.
    EXPECT_EQ(sessao("Com_insert") - insercoes, 3);
    EXPECT_EQ(sessao("Com_stmt_prepare") - preparos, 1);
    EXPECT_EQ(sessao("Com_stmt_execute") - execucoes, 2);
    // The filter by "insert" is needed because the status queries above run on the same connection
    // and are logged too.
    EXPECT_EQ(comandosCom(QStringLiteral("insert")),
              (QStringList{QStringLiteral("insert into produto (`codigo`,`preco`) values ('101','1.5')"),
                           QStringLiteral("insert into produto (`codigo`,`preco`) values ('102','1.5')"),
                           QStringLiteral("insert into produto (`codigo`,`preco`) values ('103','1.5')")}));
    // Codes are compared as text, so the seeds "001" to "004" stay below '100' and just the three
    // new rows come back.
    EXPECT_EQ(recnos, banco->consulta(QStringLiteral("select recno from produto where codigo>'100' order by recno")));
    EXPECT_EQ(banco->consulta(QStringLiteral("select preco from produto where codigo>'100'")),
              (QStringList{QStringLiteral("1.5000"), QStringLiteral("1.5000"), QStringLiteral("1.5000")}));
}

TEST_F(ConsultaTest, JoinsNeedAnExplicitTableAndWriteOnlyItsColumns) {
    // The single group has code 001, so the join yields one row: Arroz, recno 1.
    banco->executa(QStringLiteral("create table grupo (recno int auto_increment primary key, codigo varchar(20), descr varchar(30));"
                                  "insert into grupo (codigo, descr) values ('001', 'Grãos')"));
    Consulta q(c.get());
    q.setSql(QStringLiteral("select p.recno, p.nome, g.descr, concat(p.codigo, '-') as rotulo"
                            " from produto p join grupo g on g.codigo = p.codigo"));
    ASSERT_TRUE(q.abre());
    // With two tables in the from clause no target is chosen, and the name stays empty until
    // setTabela gives one.
    EXPECT_TRUE(q.tabelaDeGravacao().isEmpty());
    q.edita();
    q.define(u"nome", QStringLiteral("Arroz agulha"));
    // The refused post leaves the edit open with its values, so the test can name the table and
    // post again without another edita.
    EXPECT_FALSE(q.grava());
    q.setTabela(QStringLiteral("produto"));
    // descr belongs to grupo and rotulo is an expression. Both accept a value in the dataset, but
    // neither is a column of produto, so the update below must leave them out.
    q.define(u"descr", QStringLiteral("não vai"));
    q.define(u"rotulo", QStringLiteral("nem isso"));
    enviados.clear();
    ASSERT_TRUE(q.grava()) << q.erro().mensagem.toStdString();
    EXPECT_EQ(enviados, QStringList{QStringLiteral("update produto set `nome`='Arroz agulha' where `recno`='1'")});
}

TEST_F(ConsultaTest, HostileTextsAndBytesRoundTripExactly) {
    // Quotes, backslashes, a NUL, line ends, control characters and a four-byte emoji: characters
    // that end or change an SQL literal, or get lost in a character set conversion, unless they
    // are escaped and encoded correctly.
    const QString hostis[] = {
        QStringLiteral("O'Brien \\ \"x\"; drop table venda; --"),
        QString(QStringLiteral("nul[") + QChar(0) + QStringLiteral("]\r\nlinha\n\ttab\x1a fim")),
        QStringLiteral("\\'; select 1; -- ' \\\\"),
        QStringLiteral("ç ã é 😀 €"),
    };
    QByteArray bytes;
    // One byte of each value from 0 to 255, so the blob column meets the same special characters
    // as raw bytes.
    for (int i = 0; i < 256; ++i) bytes.append(char(i));

    Consulta q(c.get());
    q.setSql(QStringLiteral("select recno, nome, obs, foto from produto where 1=0"));
    ASSERT_TRUE(q.abre());
    // Four inserts with the same columns, so by the rule of the prepared rows test the first goes
    // as text and the later ones as prepared executions; the texts must survive both ways.
    for (const QString& h : hostis) {
        q.anexa();
        // nome is a varchar(60), hence the cut; obs is a text column and takes the whole string.
        q.define(u"nome", h.left(60));
        q.define(u"obs", h);
        q.campo(u"foto").defineBytes(bytes);
        ASSERT_TRUE(q.grava()) << q.erro().mensagem.toStdString();
    }
    // updates carry them too
    q.primeiro();
    q.edita();
    // Joins two of the texts in one update of the first inserted row. Its foto is not defined here
    // and has to come back unchanged.
    q.define(u"obs", hostis[1] + hostis[0]);
    ASSERT_TRUE(q.grava()) << q.erro().mensagem.toStdString();

    Consulta volta(c.get());
    // The seeds hold recno 1 to 4, so this reads exactly the rows inserted above, in the order of
    // hostis.
    volta.setSql(QStringLiteral("select nome, obs, foto from produto where recno > 4 order by recno"));
    ASSERT_TRUE(volta.abre());
    ASSERT_EQ(volta.totalRegistros(), 4);
    for (int i = 0; i < 4; ++i, volta.proximo()) {
        SCOPED_TRACE(i);
        EXPECT_EQ(volta.campo(u"nome").comoTexto(), hostis[i].left(60));
        EXPECT_EQ(volta.campo(u"obs").comoTexto(), i == 0 ? hostis[1] + hostis[0] : hostis[i]);
        EXPECT_EQ(volta.campo(u"foto").comoBytes(), bytes);
    }
    // Four seeds plus four inserts. The table still being there with 8 rows shows that no text was
    // run as a command.
    EXPECT_EQ(banco->consulta(QStringLiteral("select count(*) from produto")).value(0), QStringLiteral("8"));
}

TEST_F(ConsultaTest, ZeroDatesReadAsNull) {
    // The first row has explicit zero dates and the second empty texts in date columns; both are
    // expected to read alike.
    banco->executa(QStringLiteral(
        "create table datas (recno int auto_increment primary key, d date, m datetime);"
        "insert into datas (d, m) values ('0000-00-00', '0000-00-00 00:00:00'), ('', '')"));
    Consulta q(c.get());
    q.setSql(QStringLiteral("select * from datas"));
    ASSERT_TRUE(q.abre());
    for (q.primeiro(); !q.eof(); q.proximo()) {
        for (const auto* nome : {u"d", u"m"}) {
            const Campo f = q.campo(nome);
            EXPECT_TRUE(f.isNull());
            EXPECT_FALSE(f.comoData().isValid());
            EXPECT_FALSE(f.comoDataHora().isValid());
            EXPECT_EQ(f.comoTexto(), QString());
            // The five ways of reading agree on "no value", so a caller may use whichever suits it
            // without meeting a zero date.
            EXPECT_FALSE(f.valor().isValid());
        }
    }
}

TEST_F(ConsultaTest, EditEventsSurroundTheEditAndABeforeEditRefusalKeepsTheRowBrowsing) {
    Consulta q(c.get());
    q.setSql(QStringLiteral("select * from produto order by recno"));
    ASSERT_TRUE(q.abre());
    QStringList ev;
    bool recusa = true;
    // Gives "E" for an open edit and "N" for anything else, so the log shows the state each
    // handler found.
    const auto estado = [](const Consulta& d) {
        return d.estado() == EstadoConsulta::Edicao ? QStringLiteral("E") : QStringLiteral("N");
    };
    q.eventos().antesEditar = [&](Consulta& d) {
        ev << QStringLiteral("antesEditar:") + estado(d);
        // The exception passes through edita to its caller, and the dataset must still be browsing
        // afterwards.
        if (recusa) throw std::runtime_error("recusado");
    };
    q.eventos().depoisEditar = [&](Consulta& d) { ev << QStringLiteral("depoisEditar:") + estado(d); };
    EXPECT_THROW(q.edita(), std::runtime_error);
    EXPECT_EQ(q.estado(), EstadoConsulta::Navegacao);
    recusa = false;
    q.edita();
    EXPECT_EQ(q.estado(), EstadoConsulta::Edicao);
    q.edita();  // already editing: nothing runs again
    q.cancela();
    q.anexa();  // a new row is no edit
    q.cancela();
    // The refused try leaves one antesEditar, the accepted one a pair. Before the edit the state
    // is still N, after it E. The second edita and the appended row add nothing.
    EXPECT_EQ(ev, (QStringList{"antesEditar:N", "antesEditar:N", "depoisEditar:E"}));
}

TEST_F(ConsultaTest, EventsRunInOrderCanBeSwappedSuspendedAndCancel) {
    Consulta q(c.get());
    q.setSql(QStringLiteral("select * from produto order by recno"));
    QStringList ev;
    // A reference to the dataset's own set of handlers, so assigning to a member later in the test
    // swaps the live handler.
    auto& e = q.eventos();
    e.antesAbrir = [&](Consulta&) { ev << "antesAbrir"; };
    e.depoisAbrir = [&](Consulta&) { ev << "depoisAbrir"; };
    e.antesRolar = [&](Consulta&) { ev << "antesRolar"; };
    e.depoisRolar = [&](Consulta& d) { ev << "depoisRolar:" + d.campo(u"codigo").comoTexto(); };
    e.antesGravar = [&](Consulta&) { ev << "antesGravar"; };
    e.depoisGravar = [&](Consulta&) { ev << "depoisGravar"; };
    e.antesApagar = [&](Consulta&) { ev << "antesApagar"; };
    e.depoisApagar = [&](Consulta&) { ev << "depoisApagar"; };
    // define inside this handler goes through the field handlers, which is why validar and alterar
    // show up in the log of the append below.
    e.novoRegistro = [&](Consulta& d) { ev << "novoRegistro"; d.define(u"qtde", 1); };
    // Runs with the proposed value already readable through f; throwing from it makes the field
    // return to what it had before.
    q.setAoValidar(QStringLiteral("QTDE"), [&](Campo f) {
        ev << "validar";
        if (f.comoInteiro() < 0) throw std::runtime_error("negativo");
    });
    q.setAoAlterar(QStringLiteral("qtde"), [&](Campo f) { ev << "alterar:" + f.comoTexto(); });
    // Reached through defineTexto, and responsible for storing the value itself. It stores with
    // define, which does not come back to this handler.
    q.setAoDefinirTexto(QStringLiteral("nome"), [&](Campo f, const QString& t) { f.define(t.toUpper()); });

    ASSERT_TRUE(q.abre());
    q.proximo();
    // Opening logs a depoisRolar for row 1 without an antesRolar, since there was no row to leave.
    EXPECT_EQ(ev, (QStringList{"antesAbrir", "depoisAbrir", "depoisRolar:001", "antesRolar", "depoisRolar:002"}));

    ev.clear();
    q.edita();
    EXPECT_THROW(q.campo(u"qtde").defineInteiro(-1), std::runtime_error);
    EXPECT_EQ(q.campo(u"qtde").comoInteiro(), 0);  // refused value not kept
    q.campo(u"qtde").defineInteiro(5);
    q.campo(u"nome").defineTexto(QStringLiteral("feijão"));
    EXPECT_EQ(q.campo(u"nome").comoTexto(), QStringLiteral("FEIJÃO"));
    ASSERT_TRUE(q.grava());
    // validar appears twice, for the refused -1 and for 5, but alterar once, because a refused
    // value changes nothing.
    EXPECT_EQ(ev, (QStringList{"validar", "validar", "alterar:5", "antesGravar", "depoisGravar"}));

    ev.clear();
    q.anexa();
    EXPECT_EQ(q.campo(u"qtde").comoInteiro(), 1);  // default from the new-record handler
    q.define(u"codigo", QStringLiteral("010"));
    ASSERT_TRUE(q.grava());
    // depoisRolar comes after the defaults are in, and its code is empty because 010 is defined
    // later. Posting adds no scroll.
    EXPECT_EQ(ev, (QStringList{"antesRolar", "novoRegistro", "validar", "alterar:1", "depoisRolar:", "antesGravar",
                               "depoisGravar"}));
    ev.clear();
    ASSERT_TRUE(q.apaga());
    // Deleting leaves the cursor on another row, yet no scroll event is logged: code that follows
    // the current row must listen to depoisApagar too.
    EXPECT_EQ(ev, (QStringList{"antesApagar", "depoisApagar"}));

    // a before-post handler that throws cancels the post and keeps the edit
    const auto antigo = e.antesGravar;
    e.antesGravar = [](Consulta&) { throw std::runtime_error("recusado"); };
    q.primeiro();
    q.edita();
    q.define(u"nome", QStringLiteral("mudou"));
    enviados.clear();
    EXPECT_THROW(q.grava(), std::runtime_error);
    EXPECT_EQ(q.estado(), EstadoConsulta::Edicao);
    // The exception came before anything was sent, so the stored row is untouched.
    EXPECT_TRUE(comandosCom(QStringLiteral("update")).isEmpty());
    e.antesGravar = antigo;  // put the old one back
    ev.clear();
    // No new edita is needed: the refused post kept the edit open, and the same values go out now.
    ASSERT_TRUE(q.grava());
    EXPECT_EQ(ev, (QStringList{"antesGravar", "depoisGravar"}));

    // suspended: no event, no field handler
    ev.clear();
    {
        EventosSuspensos s(q);
        q.proximo();
        q.edita();
        // The validate handler would refuse -7. With events suspended the value is stored
        // unchecked, so whoever opens such a scope answers for what is written inside it.
        q.campo(u"qtde").defineInteiro(-7);
        q.campo(u"nome").defineTexto(QStringLiteral("minúsculo"));
        ASSERT_TRUE(q.grava());
    }
    EXPECT_TRUE(ev.isEmpty());
    EXPECT_EQ(q.campo(u"nome").comoTexto(), QStringLiteral("minúsculo"));
    // The scope has ended, so a plain move is enough to fill the log again.
    q.proximo();
    EXPECT_FALSE(ev.isEmpty());
}

// A new row moves the cursor as a scroll does: whatever follows the current
// row (a document's lines and payments) is told before the row is left and
// once the new row stands with its defaults; dropping the new row moves the
// cursor back, and is told as well.  On an empty list too.
TEST_F(ConsultaTest, InsertAndAppendScrollToTheNewRowAndDroppingItScrollsBack) {
    for (const bool vazia : {false, true}) {
        SCOPED_TRACE(vazia ? "empty list" : "list of four");
        Consulta q(c.get());
        q.setSql(vazia ? QStringLiteral("select * from produto where recno=0")
                       : QStringLiteral("select * from produto order by recno"));
        QStringList ev;
        auto& e = q.eventos();
        e.antesRolar = [&](Consulta& d) { ev << "antesRolar:" + d.campo(u"codigo").comoTexto(); };
        e.depoisRolar = [&](Consulta& d) { ev << "depoisRolar:" + d.campo(u"codigo").comoTexto(); };
        e.novoRegistro = [&](Consulta& d) {
            ev << "novoRegistro";
            d.define(u"codigo", QStringLiteral("NOVO"));
        };
        ASSERT_TRUE(q.abre());
        if (!vazia) q.proximo();
        // The code of the row the cursor starts on. On the empty list a field reads as empty text,
        // so the same expected strings serve for both rounds.
        const QString atual = vazia ? QString() : QStringLiteral("002");
        // Pointers to the two methods, so that inserting before the row and appending at the end
        // go through identical checks.
        for (auto entra : {&Consulta::insere, &Consulta::anexa}) {
            ev.clear();
            (q.*entra)();
            EXPECT_EQ(ev, (QStringList{"antesRolar:" + atual, "novoRegistro", "depoisRolar:NOVO"}));
            ev.clear();
            q.cancela();
            // The order mirrors the entry: antesRolar still reads the new row, NOVO, and
            // depoisRolar already reads the row returned to.
            EXPECT_EQ(ev, (QStringList{"antesRolar:NOVO", "depoisRolar:" + atual}));
            EXPECT_EQ(q.campo(u"codigo").comoTexto(), atual);
        }
        // A new row stored stays where it is: no move.
        q.anexa();
        ev.clear();
        ASSERT_TRUE(q.grava());
        EXPECT_TRUE(ev.isEmpty()) << ev.join(u'|').toStdString();
    }
}

TEST_F(ConsultaTest, OneHandlerSlotSuspendedForAScopeWhileTheOthersRun) {
    Consulta q(c.get());
    q.setSql(QStringLiteral("select * from produto order by recno"));
    QStringList ev;
    q.setAoValidar(QStringLiteral("qtde"), [&](Campo) { ev << "validar"; });
    q.setAoAlterar(QStringLiteral("qtde"), [&](Campo) { ev << "alterar"; });
    q.setAoDefinirTexto(QStringLiteral("nome"), [&](Campo f, const QString& t) { ev << "texto"; f.define(t.toUpper()); });
    q.eventos().antesGravar = [&](Consulta&) { ev << "antesGravar"; };
    q.eventos().depoisGravar = [&](Consulta&) { ev << "depoisGravar"; };
    ASSERT_TRUE(q.abre());

    // Writes the same two fields, posts, and returns the log of that round alone. From the second
    // call on qtde is already 3, yet validar, alterar and the post events are still expected:
    // handlers run for a write or a post even when the value is the same.
    const auto escreveEGrava = [&] {
        ev.clear();
        q.edita();
        q.campo(u"qtde").defineInteiro(3);
        q.campo(u"nome").defineTexto(QStringLiteral("arroz"));
        EXPECT_TRUE(q.grava());
        return ev;
    };
    const QStringList todos{"validar", "alterar", "texto", "antesGravar", "depoisGravar"};
    using S = Consulta::SlotCampo;
    {
        // Pauses one slot of one field until the scope ends; validar on the same field goes on
        // running.
        ManipuladorSuspenso p(q, QStringLiteral("QTDE"), S::Alterar);  // name in any case
        EXPECT_TRUE(q.manipuladorSuspenso(QStringLiteral("qtde"), S::Alterar));
        EXPECT_FALSE(q.manipuladorSuspenso(QStringLiteral("qtde"), S::Validar));
        EXPECT_EQ(escreveEGrava(), (QStringList{"validar", "texto", "antesGravar", "depoisGravar"}));
    }
    EXPECT_EQ(escreveEGrava(), todos);
    {
        ManipuladorSuspenso p(q, QStringLiteral("nome"), S::DefinirTexto);
        EXPECT_EQ(escreveEGrava(), (QStringList{"validar", "alterar", "antesGravar", "depoisGravar"}));
        // With its handler paused defineTexto stores the text directly, so the name stays in lower
        // case where the other rounds give "ARROZ".
        EXPECT_EQ(q.campo(u"nome").comoTexto(), QStringLiteral("arroz"));  // stored as typed
    }
    {
        // Dataset events are named by a pointer to the member of EventosConsulta, field handlers
        // by field name and slot.
        ManipuladorSuspenso p(q, &EventosConsulta::antesGravar);
        EXPECT_TRUE(q.eventoSuspenso(&EventosConsulta::antesGravar));
        EXPECT_FALSE(q.eventoSuspenso(&EventosConsulta::depoisGravar));
        EXPECT_EQ(escreveEGrava(), (QStringList{"validar", "alterar", "texto", "depoisGravar"}));
    }
    EXPECT_EQ(escreveEGrava(), todos);

    // Pauses nest, and a handler swapped in during the pause stays paused
    // until the outer scope ends; the one put back afterwards runs again.
    {
        ManipuladorSuspenso fora(q, QStringLiteral("qtde"), S::Validar);
        {
            ManipuladorSuspenso dentro(q, QStringLiteral("qtde"), S::Validar);
            q.setAoValidar(QStringLiteral("qtde"), [&](Campo) { ev << "trocado"; });
        }
        // The inner scope has ended but the outer one still holds the slot, so neither the
        // original handler nor "trocado" may appear.
        EXPECT_EQ(escreveEGrava(), (QStringList{"alterar", "texto", "antesGravar", "depoisGravar"}));
        // Set while the slot is still paused, so it starts to run when fora is destroyed, as the
        // next check shows.
        q.setAoValidar(QStringLiteral("qtde"), [&](Campo) { ev << "validar"; });
    }
    EXPECT_EQ(escreveEGrava(), todos);

    // A pause of a field with no handler yet covers the one set inside it.
    {
        ManipuladorSuspenso p(q, QStringLiteral("preco"), S::Alterar);
        q.setAoAlterar(QStringLiteral("preco"), [&](Campo) { ev << "preco"; });
        ev.clear();
        q.edita();
        q.campo(u"preco").defineReal(2);
        // Drops the price of 2, which was written just to provoke the handler.
        q.cancela();
        EXPECT_TRUE(ev.isEmpty());
    }
    // Composes with the whole-dataset suspension: leaving it does not resume
    // the slot that is still paused.
    {
        ManipuladorSuspenso p(q, &EventosConsulta::depoisGravar);
        { EventosSuspensos s(q); EXPECT_TRUE(escreveEGrava().isEmpty()); }
        // EventosSuspensos has ended, so the others run again, while depoisGravar stays out
        // because p still pauses it.
        EXPECT_EQ(escreveEGrava(), (QStringList{"validar", "alterar", "texto", "antesGravar"}));
    }
    // A refusal thrown through the scope still resumes the slot.
    try {
        ManipuladorSuspenso p(q, QStringLiteral("qtde"), S::Alterar);
        throw std::runtime_error("recusa");
    } catch (const std::runtime_error&) {
    }
    // Leaving the block by exception ran the destructor of p, which released the slot.
    EXPECT_FALSE(q.manipuladorSuspenso(QStringLiteral("qtde"), S::Alterar));
    EXPECT_EQ(escreveEGrava(), todos);
}

TEST_F(ConsultaTest, AValidateHandlerThatCancelsTheEditBeforeRefusingLeavesTheDatasetBrowsing) {
    Consulta q(c.get());
    q.setSql(QStringLiteral("select * from produto order by recno"));
    q.setAoValidar(QStringLiteral("qtde"), [&](Campo f) {
        // The edit disappears while defineInteiro is still in progress. When the refusal returns
        // to it, the old value must not be written back into a row that is no longer being edited.
        f.consulta().cancela();
        // Throws just when the cancel has taken effect, so the EXPECT_THROW below also proves that
        // the handler saw the browsing state.
        if (f.consulta().estado() == EstadoConsulta::Navegacao) throw std::runtime_error("recusado");
    });
    ASSERT_TRUE(q.abre());
    // Two rounds: cancelling an edit keeps the row, cancelling an append removes it. Both must end
    // with 4 rows and on row 1, whose qtde is 10.
    for (const bool inserindo : {false, true}) {
        SCOPED_TRACE(inserindo);
        if (inserindo) q.anexa();
        else q.edita();
        EXPECT_THROW(q.campo(u"qtde").defineInteiro(9), std::runtime_error);
        EXPECT_EQ(q.estado(), EstadoConsulta::Navegacao);
        EXPECT_EQ(q.totalRegistros(), 4);
        EXPECT_EQ(q.campo(u"qtde").comoInteiro(), 10);
    }
}

TEST_F(ConsultaTest, CalculatedFieldsFollowRowsAndEdits) {
    Consulta q(c.get());
    // Added before abre, so that the open lays out the calculated fields together with those of
    // the server.
    q.adicionaCampoCalculado(QStringLiteral("total"), TipoCampo::Real);
    q.adicionaCampoCalculado(QStringLiteral("rotulo"), TipoCampo::Texto, 40);
    q.setCalculaCampos([](Consulta& d) {
        // Writes to calculated fields are accepted here while the dataset is browsing, where
        // define on a server column would throw.
        d.campo(u"total").defineReal(d.campo(u"preco").comoReal() * d.campo(u"qtde").comoInteiro());
        d.campo(u"rotulo").define(d.campo(u"codigo").comoTexto() + " " + d.campo(u"nome").comoTexto());
    });
    q.setSql(QStringLiteral("select * from produto order by recno"));
    ASSERT_TRUE(q.abre());
    ASSERT_TRUE(q.temCampo(u"total"));
    EXPECT_TRUE(q.campo(u"total").calculado());
    // 12.5 times 10 gives 125; in the last row a price of 0 times 7 gives 0.
    EXPECT_EQ(q.campo(u"total").comoTexto(), QStringLiteral("125"));
    EXPECT_EQ(q.campo(u"rotulo").comoTexto(), QStringLiteral("001 Arroz"));
    q.ultimo();
    EXPECT_EQ(q.campo(u"rotulo").comoTexto(), QStringLiteral("004 Café"));
    EXPECT_DOUBLE_EQ(q.campo(u"total").comoReal(), 0);

    q.primeiro();
    q.edita();
    q.define(u"qtde", 2);
    // 12.5 times 2 gives 25 before any post: defining qtde is enough to have the row calculated
    // again.
    EXPECT_DOUBLE_EQ(q.campo(u"total").comoReal(), 25);  // follows the edit
    enviados.clear();
    ASSERT_TRUE(q.grava());
    ASSERT_EQ(enviados.size(), 1);
    // A calculated field has no column in the table, so it must not reach the update.
    EXPECT_FALSE(enviados[0].contains(QLatin1String("total")));
    EXPECT_DOUBLE_EQ(q.campo(u"total").comoReal(), 25);
    q.proximo();
    // Leaving the row and coming back calculates from the stored qtde, which is now 2.
    q.anterior();
    EXPECT_DOUBLE_EQ(q.campo(u"total").comoReal(), 25);
}

// A list the caller knows is empty opens on the columns an earlier read
// gave, sending nothing: the same fields, a calculated one after them, the
// open events, and rows added to it written as after a read.  Columns that
// are none, or a calculated one among them, are refused.
TEST_F(ConsultaTest, AListKnownEmptyOpensOnColumnsReadBeforeWithoutAStatement) {
    Consulta lida(c.get());
    lida.setSql(QStringLiteral("select * from produto where 1=0"));
    ASSERT_TRUE(lida.abre());
    const std::vector<DefinicaoCampo> colunas = lida.colunasDoServidor();
    // lida has no calculated field, so its server columns are its whole field list.
    ASSERT_EQ(int(colunas.size()), lida.quantidadeCampos());

    Consulta q(c.get());
    q.adicionaCampoCalculado(QStringLiteral("rotulo"), TipoCampo::Texto, 40);
    q.setCalculaCampos([](Consulta& d) { d.campo(u"rotulo").define(d.campo(u"codigo").comoTexto() + u'!'); });
    int aberturas = 0;
    q.eventos().depoisAbrir = [&](Consulta&) { ++aberturas; };
    enviados.clear();
    const QString sql = QStringLiteral("select * from produto where codigo='999'");
    ASSERT_TRUE(q.abreSemLinhas(sql, colunas));
    EXPECT_TRUE(enviados.isEmpty()) << enviados.join(u'\n').toStdString();
    EXPECT_EQ(aberturas, 1);
    EXPECT_TRUE(q.ativo());
    EXPECT_TRUE(q.vazio());
    EXPECT_TRUE(q.eof());
    // The SQL is kept although it was not run, because atualiza below needs it to read the list
    // for real.
    EXPECT_EQ(q.sql(), sql);
    EXPECT_EQ(q.nomesCampos(), lida.nomesCampos() + QStringList{QStringLiteral("rotulo")});
    EXPECT_TRUE(q.campo(u"rotulo").calculado());

    q.anexa();
    q.campo(u"codigo").define(QStringLiteral("999"));
    q.campo(u"nome").define(QStringLiteral("Sal"));
    ASSERT_TRUE(q.grava()) << q.erro().mensagem.toStdString();
    EXPECT_EQ(comandosCom(QStringLiteral("insert into")).size(), 1);
    EXPECT_EQ(q.totalRegistros(), 1);
    EXPECT_EQ(q.campo(u"rotulo").comoTexto(), QStringLiteral("999!"));
    // The first actual read: it runs the kept select and finds the row just posted, which
    // satisfies codigo='999'.
    ASSERT_TRUE(q.atualiza());
    EXPECT_EQ(q.totalRegistros(), 1);
    EXPECT_EQ(q.campo(u"nome").comoTexto(), QStringLiteral("Sal"));

    std::vector<DefinicaoCampo> comCalculado = colunas;
    // Marks one otherwise good column as calculated, so that the mark alone is the ground for
    // refusing the list.
    comCalculado.back().calculado = true;
    for (const auto& recusadas : {std::vector<DefinicaoCampo>{}, comCalculado}) {
        Consulta r(c.get());
        // A refusal is a false result and not an exception, and the dataset stays closed.
        EXPECT_FALSE(r.abreSemLinhas(sql, recusadas));
        EXPECT_FALSE(r.ativo());
    }
}

TEST_F(ConsultaTest, RefreshKeepsTheRowByRecno) {
    Consulta q(c.get());
    q.setSql(QStringLiteral("select * from produto order by nome"));
    ASSERT_TRUE(q.abre());
    ASSERT_TRUE(q.localiza(QStringLiteral("codigo"), QStringLiteral("004")));
    // Written behind the dataset's back, so q does not know of it until atualiza.
    banco->executa(QStringLiteral("update produto set nome='AAA' where codigo='004'"));
    ASSERT_TRUE(q.atualiza());
    EXPECT_EQ(q.campo(u"codigo").comoTexto(), QStringLiteral("004"));
    // "AAA" sorts first, so the row has moved to position 1. The cursor followed its recno, not
    // its old position.
    EXPECT_EQ(q.numeroRegistro(), 1);
    EXPECT_EQ(q.campo(u"nome").comoTexto(), QStringLiteral("AAA"));
}

TEST_F(ConsultaTest, GridModelShowsRowsAndPostsEdits) {
    Consulta q(c.get());
    q.setSql(QStringLiteral("select recno, codigo, preco, data from produto order by recno"));
    ASSERT_TRUE(q.abre());
    ModeloConsulta m(&q);
    // recno is not shown but stays in the select, since posting an edit finds the row by it.
    m.setColunas({QStringLiteral("codigo"), QStringLiteral("preco"), QStringLiteral("data")});
    m.setTitulo(QStringLiteral("preco"), QStringLiteral("Preço"));
    m.setEditavel(true);
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Preço"));
    // Cells show prices with a thousands separator, unlike comoTexto of the field.
    EXPECT_EQ(m.data(m.index(2, 1)).toString(), QStringLiteral("1.234,5678"));
    EXPECT_EQ(m.data(m.index(0, 2)).toString(), QStringLiteral("25/12/2024"));
    // The edit role hands out a real QDate, so an editor need not parse the displayed text.
    EXPECT_EQ(m.data(m.index(0, 2), Qt::EditRole).toDate(), QDate(2024, 12, 25));
    EXPECT_EQ(q.numeroRegistro(), 1);  // reading rows does not move the dataset

    // One call edits and posts, with no grava by the caller. It writes to grid row 1, code 002,
    // although the dataset was standing on its first record.
    ASSERT_TRUE(m.setData(m.index(1, 1), QStringLiteral("9,75")));
    EXPECT_EQ(banco->consulta(QStringLiteral("select preco from produto where codigo='002'")).value(0),
              QStringLiteral("9.7500"));
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("9,75"));

    int inseridas = 0;
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, [&] { ++inseridas; });
    q.anexa();
    // The model announces the appended row at once, before it is stored, so attached views stay in
    // step with the dataset.
    EXPECT_EQ(inseridas, 1);
    EXPECT_EQ(m.rowCount(), 5);
    q.cancela();
    EXPECT_EQ(m.rowCount(), 4);
    q.fecha();
    // Closing empties the model too; a view still attached sees no rows.
    EXPECT_EQ(m.rowCount(), 0);
}

// What a field cannot hold is refused on the typed-text path of a person's
// typing, before any set-text handler reads it and before anything is stored: a handler reading
// "abc" as 0 or the server cutting a long name to its column would change
// the value without a word.
TEST_F(ConsultaTest, TypedTextTheFieldCannotHoldIsRefusedNamingTheField) {
    Consulta q(c.get());
    q.setSql(QStringLiteral("select * from produto order by recno"));
    QStringList lidos;  // what the price handler was given; it reads points as thousands
    // Removes the points before storing, so "1.234,56" is handed on as "1234,56".
    q.setAoDefinirTexto(QStringLiteral("preco"), [&](Campo f, const QString& t) {
        lidos << t;
        f.define(QString(t).remove(u'.'));
    });
    ASSERT_TRUE(q.abre());
    q.edita();
    // motivo matters just for refused texts. "2,5" is a number but not a whole one, so qtde gives
    // Inteiro and not Numero. The name with 60 letters and three blanks has 63 characters and
    // still fits its 60.
    const struct {
        const char16_t* campo;
        QString texto;
        bool aceito;
        ValorRecusado::Motivo motivo;
    } casos[] = {
        {u"preco", QStringLiteral("abc"), false, ValorRecusado::Motivo::Numero},
        {u"preco", QStringLiteral("12,5x"), false, ValorRecusado::Motivo::Numero},
        {u"preco", QStringLiteral("1.234,56"), true, {}},
        {u"preco", QStringLiteral("1.234.567"), true, {}},  // thousands, as the handlers read them
        {u"preco", QStringLiteral("-3,5"), true, {}},
        {u"qtde", QStringLiteral("dez"), false, ValorRecusado::Motivo::Numero},
        {u"qtde", QStringLiteral("2,5"), false, ValorRecusado::Motivo::Inteiro},
        {u"qtde", QStringLiteral("-1"), true, {}},
        {u"qtde", QString(), true, {}},  // an empty box clears the field
        {u"nome", QString(300, u'A'), false, ValorRecusado::Motivo::Tamanho},
        {u"nome", QString(60, u'É') + QStringLiteral("   "), true, {}},  // trailing blanks do not count
        {u"data", QStringLiteral("31/02/2024"), false, ValorRecusado::Motivo::Data},
        {u"hora", QStringLiteral("25:61"), false, ValorRecusado::Motivo::Hora},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(QString::fromUtf16(caso.campo).toStdString() + " <- " + caso.texto.left(20).toStdString());
        const Campo f = q.campo(caso.campo);
        const QString antes = f.comoTexto();
        lidos.clear();
        try {
            // The check applies while this object lives. The same defineTexto without it, as
            // further down, lets the text through.
            EscopoDigitacao digitando;  // as a data-aware box writes what was typed
            f.defineTexto(caso.texto);
            EXPECT_TRUE(caso.aceito);
        } catch (const ValorRecusado& e) {
            EXPECT_FALSE(caso.aceito) << e.what();
            EXPECT_EQ(e.motivo(), caso.motivo);
            EXPECT_EQ(f.comoTexto(), antes) << "a refused text changes nothing";
            EXPECT_TRUE(lidos.isEmpty()) << "a refused text reaches no handler";
            // The message names the field by its column name, followed by the reason.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("O campo \"") + QString::fromUtf16(caso.campo) + QStringLiteral("\" não aceita")))
                << e.what();
        }
    }
    // The program's own writes through the same path are its business (a
    // seed row longer than its column, a handler's text): not checked.
    lidos.clear();
    // 70 letters in a column of 60 pass, because no EscopoDigitacao is alive here.
    EXPECT_NO_THROW(q.campo(u"nome").defineTexto(QString(70, u'B')));
    EXPECT_NO_THROW(q.campo(u"preco").defineTexto(QStringLiteral("1,5")));
    EXPECT_EQ(lidos, QStringList{QStringLiteral("1,5")});
    EXPECT_EQ(ValorRecusado(QStringLiteral("Preço"), QStringLiteral("abc"), ValorRecusado::Motivo::Numero).what(),
              std::string("O campo \"Preço\" não aceita \"abc\": digite um número."));
    // mensagem puts the caller's label in place of the field name. For a text that is too long the
    // message gives its length and the limit instead of quoting it.
    EXPECT_EQ(ValorRecusado(QStringLiteral("Nome"), QString(300, u'A'), ValorRecusado::Motivo::Tamanho, 60).mensagem(
                  QStringLiteral("Razão Social")),
              QStringLiteral("O campo \"Razão Social\" não aceita um texto de 300 caracteres: use no máximo 60."));
    // Drops the values that are longer than their column; none of them is sent.
    q.cancela();
}

// A set-text handler that only reshapes what was typed (upper case, a
// character taken out) stored a text longer than its column, which the
// server cut without a word: the text it stores for the person's typing is
// held to the column, named as the typed text is; a handler that turns a
// long text into a short code, and whatever a handler writes into other
// fields, are the program's and pass.
TEST_F(ConsultaTest, ATextAHandlerStoresForWhatWasTypedIsHeldToItsColumn) {
    Consulta q(c.get());
    q.setSql(QStringLiteral("select * from produto order by recno"));
    // Upper-casing keeps the length, so the 63 typed characters are still 63 when stored, over the
    // limit of 60.
    q.setAoDefinirTexto(QStringLiteral("nome"), [](Campo f, const QString& t) {
        f.define(t.toUpper());
        f.consulta().campo(u"obs").define(QStringLiteral("nome digitado"));
    });
    // A typed text of more than 20 characters becomes its first three in upper case, here "UM "
    // with its blank. It is the stored result that must fit the column, so this one passes.
    q.setAoDefinirTexto(QStringLiteral("codigo"), [](Campo f, const QString& t) {
        f.define(t.size() > 20 ? t.left(3).toUpper() : t);
        // 80 letters in a column of 60, written while a person's typing is being handled, yet not
        // refused: the limit concerns the field that was typed into.
        f.consulta().campo(u"nome").define(QString(80, u'N'));  // another field: the program's
    });
    ASSERT_TRUE(q.abre());
    q.edita();
    const struct {
        const char16_t* campo;
        QString texto;
        const char* guardado;  // nullptr: refused, the field as it was
    } casos[] = {
        {u"nome", QStringLiteral("são josé do belo horizonte do norte de minas gerais e do brasil"), nullptr},
        {u"nome", QStringLiteral("arroz agulhinha"), "ARROZ AGULHINHA"},
        {u"codigo", QStringLiteral("um codigo longo demais para a coluna"), "UM "},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(QString::fromUtf16(caso.campo).toStdString() + " <- " + caso.texto.toStdString());
        const Campo f = q.campo(caso.campo);
        const QString antes = f.comoTexto();
        try {
            EscopoDigitacao digitando;
            f.defineTexto(caso.texto);
            EXPECT_NE(caso.guardado, nullptr) << "taken";
            if (caso.guardado) EXPECT_EQ(f.comoTexto(), QString::fromUtf8(caso.guardado));
        } catch (const ValorRecusado& e) {
            EXPECT_EQ(caso.guardado, nullptr) << e.what();
            EXPECT_EQ(e.motivo(), ValorRecusado::Motivo::Tamanho);
            // The limit comes from the column nome; the 63 in the message below counts the text
            // the handler tried to store.
            EXPECT_EQ(e.limite(), 60);
            EXPECT_EQ(f.comoTexto(), antes) << "a refused text changes nothing";
            EXPECT_EQ(e.mensagem(QStringLiteral("Descrição")),
                      QStringLiteral("O campo \"Descrição\" não aceita um texto de 63 caracteres: use no máximo 60."));
        }
    }
    // The program's own write through the handler is its business.
    EXPECT_NO_THROW(q.campo(u"nome").defineTexto(QString(70, u'b')));
    q.cancela();
}

// Whole thousands ("1.234.567"), which the check of typed text takes as the
// number they are, are stored as that number by a field without a set-text
// handler, typed or handed over by a look-up: the conversion used to refuse
// what the check had let through, with a message that named no field.
TEST_F(ConsultaTest, WholeThousandsTheCheckTakesAreStoredAsTheirNumber) {
    Consulta q(c.get());
    q.setSql(QStringLiteral("select * from produto order by recno"));
    ASSERT_TRUE(q.abre());
    q.edita();
    const struct {
        const char16_t* campo;
        QString texto;
        bool digitado;  // a person's typing (else a program's, as a look-up writes)
        double numero;
    } casos[] = {
        {u"qtde", QStringLiteral("1.234.567"), true, 1234567},
        {u"qtde", QStringLiteral("-2.000.000"), false, -2000000},
        {u"preco", QStringLiteral("12.345.678"), true, 12345678},
        {u"preco", QStringLiteral("3.000.000"), false, 3000000},
    };
    // The cases run inside one edit, so later ones overwrite earlier ones: qtde ends at -2000000
    // and preco at 3000000.
    for (const auto& caso : casos) {
        SCOPED_TRACE(QString::fromUtf16(caso.campo).toStdString() + " <- " + caso.texto.toStdString());
        const Campo f = q.campo(caso.campo);
        try {
            if (caso.digitado) {
                EscopoDigitacao digitando;
                f.defineTexto(caso.texto);
            } else {
                f.define(caso.texto);
            }
        } catch (const std::exception& e) {
            // Recorded as a failure instead of ending the test, so the remaining cases still run.
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(f.comoReal(), caso.numero);
    }
    ASSERT_TRUE(q.grava()) << q.erro().mensagem.toStdString();
    // A second dataset reads the row from the server, so the check does not rest on the values q
    // holds in memory.
    Consulta lido(c.get());
    lido.setSql(QStringLiteral("select qtde, preco from produto where codigo='001'"));
    ASSERT_TRUE(lido.abre());
    EXPECT_EQ(lido.campo(u"qtde").comoTextoSql(), QStringLiteral("-2000000"));
    EXPECT_EQ(lido.campo(u"preco").comoTextoSql(), QStringLiteral("3000000.0000"));
}
