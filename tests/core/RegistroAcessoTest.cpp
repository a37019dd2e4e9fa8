// Record access: look-ups, openers, inserting and updating a dataset's
// record, and the tests of tables and columns.

#include "core/DiarioSemSenhas.h"
#include "support/SqlTeste.h"

#include <thread>

namespace {
// Combines a single quote, a backslash, double quotes, a statement separator and a comment marker.
// Pasted unquoted into a statement, it would end the text early and could drop the venda table.
const QString Hostil = QStringLiteral("O'Brien \\ \"x\"; drop table venda; --");
}

// Gives each test an empty cliente table with text, number, date and long-text columns, and a
// venda table with one row whose survival shows that no stored text was run as a statement.
class RegistroTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral(
            "create table cliente (recno int auto_increment primary key, empresa varchar(15), codigo int,"
            " nome varchar(60), cidade varchar(40), limite double(16,2), nascimento date, observacao text)"));
        banco().executa(QStringLiteral("create table venda (recno int auto_increment primary key, cliente varchar(60))"));
        banco().executa(QStringLiteral("insert into venda (cliente) values ('A')"));
    }
    // Joins the columns of one row with "|". concat_ws leaves out null columns, so later fields
    // move up: a row without a birth date reads "MATRIZ|8|Pedro|Feira|10.00|<null>". Only
    // observacao shows its null. A missing row gives an empty string.
    QString linhaCliente(const QString& recno) {
        return banco()
            .consulta(QStringLiteral("select concat_ws('|', empresa, codigo, nome, cidade, limite, nascimento, "
                                     "ifnull(observacao,'<null>')) from cliente where recno=") + recno)
            .value(0);
    }
};

// Sends the same difficult text through three writing paths, an insert from a dataset, an update
// of changed columns and a hand-built statement using Aspas, and reads it back after each one.
TEST_F(RegistroTeste, HostileTextGoesInAndComesBackExactlyThroughEveryWriter) {
    // InsereRegistro
    Consulta q(&rede(), QStringLiteral("Cliente"));
    // The limit returns no rows but still delivers the columns, which is all that is needed to
    // append a record and fill its fields.
    ASSERT_TRUE(AbreSql(q, rede(), QStringLiteral("select * from cliente limit 0,0")));
    q.anexa();
    q.define(u"empresa", QStringLiteral("MATRIZ"));
    q.define(u"codigo", 7);
    q.define(u"nome", Hostil);
    q.define(u"cidade", QStringLiteral("Salvador"));
    q.define(u"limite", 1234.5);
    q.define(u"nascimento", QDate(1980, 2, 29));
    q.define(u"observacao", QStringLiteral("C:\\pasta\\arquivo.txt"));
    const QString id = InsereRegistro(q);  // table from the dataset's name
    // InsereRegistro returns the new recno as text and "0" on failure, so the log is printed when
    // that happens.
    ASSERT_NE(id, QStringLiteral("0")) << detalhesLog().join(u'\n').toStdString();
    // Drops the pending record in the dataset only. The row is already in the table, as the next
    // check shows.
    q.cancela();
    EXPECT_EQ(linhaCliente(id), QStringLiteral("MATRIZ|7|") + Hostil +
                                    QStringLiteral("|Salvador|1234.50|1980-02-29|C:\\pasta\\arquivo.txt"));
    // The venda table still exists with its single row, so the drop inside the text stayed text.
    EXPECT_EQ(banco().consulta(QStringLiteral("select count(*) from venda")), QStringList{QStringLiteral("1")});

    // GravaAlteracoes: only the changed columns, backslashes saved
    banco().executa(QStringLiteral("insert into cliente (empresa, codigo, nome, cidade, limite) "
                                   "values ('MATRIZ', 8, 'Pedro', 'Feira', 10)"));
    const QString outro = banco().consulta(QStringLiteral("select max(recno) from cliente")).value(0);
    Consulta e(&rede());
    ASSERT_TRUE(AbreSql(e, rede(), QStringLiteral("select * from cliente where recno=") + outro));
    e.edita();
    e.define(u"nome", Hostil);
    // In memory this is \\servidor\fotos\a.jpg e \n literal, where the last backslash and the n
    // are two characters. They must not come back as a line break.
    e.define(u"observacao", QStringLiteral("\\\\servidor\\fotos\\a.jpg e \\n literal"));
    // Taken after the fields were defined but before saving, so it still shows the stored values.
    const QString antes = linhaCliente(outro);
    ASSERT_TRUE(GravaAlteracoes(e, QStringLiteral("Cliente"), outro));
    e.cancela();
    EXPECT_EQ(linhaCliente(outro), QStringLiteral("MATRIZ|8|") + Hostil +
                                       QStringLiteral("|Feira|10.00|\\\\servidor\\fotos\\a.jpg e \\n literal"));
    // Fields 3 and 4 are cidade and limite here, since the null birth date takes no place. Neither
    // was defined, so both must be unchanged.
    EXPECT_EQ(linhaCliente(outro).section(u'|', 3, 4), antes.section(u'|', 3, 4));
    // the change lines: two columns and the title
    const QStringList memo = FormProceda->MemoApoio;
    // The size is asserted first because the lines are then read by index. The title comes last,
    // after the lines of the changed columns.
    ASSERT_EQ(memo.size(), 3) << memo.join(u'\n').toStdString();
    EXPECT_EQ(memo[0], QStringLiteral("Campo [nome] (Pedro) ==>  (") + Hostil + u')');
    EXPECT_EQ(memo[2], QStringLiteral("Alteração ") + PrimeiraMaiuscula(QStringLiteral("cliente")) +
                           QStringLiteral(" (Registro=") + outro + u')');
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("alteração arquivo")));

    // ExecutaSql with the value quoted by Aspas
    ASSERT_TRUE(ExecutaSql(QStringLiteral("update cliente set cidade=") + Aspas(Hostil) +
                           QStringLiteral(" where recno=") + Aspas(outro)));
    // Field 3 is cidade. The next check confirms that the columns before it kept their values
    // through the hand-built update.
    EXPECT_EQ(linhaCliente(outro).section(u'|', 3, 3), Hostil);
    EXPECT_EQ(linhaCliente(outro).section(u'|', 0, 2), QStringLiteral("MATRIZ|8|") + Hostil);
    EXPECT_EQ(banco().consulta(QStringLiteral("select count(*) from venda")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(banco().consulta(QStringLiteral("select count(*) from cliente")), QStringList{QStringLiteral("2")});
}

// Having nothing to write counts as success: the call returns true but sends no update, leaves no
// change lines and makes no log entry.
TEST_F(RegistroTeste, GravaAlteracoes_NothingChangedWritesNothing) {
    banco().executa(QStringLiteral("insert into cliente (nome) values ('Ana')"));
    Consulta e(&rede());
    ASSERT_TRUE(AbreSql(e, rede(), QStringLiteral("select * from cliente")));
    QStringList enviados;
    // The observer receives the statements sent on this connection and writes to a local list, so
    // it is removed as soon as the call is over.
    rede().setObservador([&](const QString& s) { enviados << s; });
    EXPECT_TRUE(GravaAlteracoes(e, QStringLiteral("cliente"), e.campo(u"recno").comoTexto()));
    rede().setObservador(nullptr);
    EXPECT_TRUE(enviados.filter(QStringLiteral("update")).isEmpty());
    EXPECT_TRUE(FormProceda->MemoApoio.isEmpty());
    EXPECT_TRUE(operacoesLog().isEmpty());
}

// Logging the bytes of a picture would fill the change lines with unreadable data, so both the old
// and the new value appear as sizes.
TEST_F(RegistroTeste, GravaAlteracoes_APictureIsLoggedByItsSizeNotItsBytes) {
    banco().executa(QStringLiteral("alter table cliente add foto mediumblob"));
    banco().executa(QStringLiteral("insert into cliente (nome, foto) values ('Ana', x'FFD8FF00E0')"));
    Consulta e(&rede());
    ASSERT_TRUE(AbreSql(e, rede(), QStringLiteral("select * from cliente")));
    e.edita();
    // 26 hex digits make 13 bytes, and 300 zero bytes follow, giving the 313 expected in the log.
    // The zeros also show that the data is not cut at the first null byte.
    const QByteArray jpeg = QByteArray::fromHex("FFD8FFE000104A464946000101") + QByteArray(300, '\0');
    e.define(u"foto", jpeg);
    ASSERT_TRUE(GravaAlteracoes(e, QStringLiteral("cliente"), e.campo(u"recno").comoTexto()));
    e.cancela();
    // The server's hex() writes capitals, so the expected text is raised to capitals as well.
    EXPECT_EQ(banco().consulta(QStringLiteral("select hex(foto) from cliente")).value(0),
              QString::fromLatin1(jpeg.toHex().toUpper()));
    ASSERT_FALSE(FormProceda->MemoApoio.isEmpty());
    EXPECT_EQ(FormProceda->MemoApoio.first(), QStringLiteral("Campo [foto] (5 bytes) ==>  (313 bytes)"));
}

// The guard's state belongs to one thread: another thread started while it is held sees it as off,
// and it ends with the scope of the object.
TEST(DiarioSemSenhasTeste, TheGuardHoldsOnlyOnTheThreadThatMadeIt) {
    EXPECT_FALSE(DiarioSemSenhas::ativo());
    {
        const DiarioSemSenhas guarda;
        // Starts as true, so the check fails if the other thread never wrote its result. The join
        // makes the value ready before it is read.
        bool noOutro = true;
        std::thread([&] { noOutro = DiarioSemSenhas::ativo(); }).join();
        EXPECT_TRUE(DiarioSemSenhas::ativo());
        EXPECT_FALSE(noOutro);
    }
    EXPECT_FALSE(DiarioSemSenhas::ativo());
}

// The name comes back in lower case and without backquotes. It may be followed by a blank, a line
// break or an opening bracket, and a statement without a table gives an empty string.
TEST_F(RegistroTeste, TabelaDoSql_FindsTheTableOfAStatement) {
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("select * from Venda where recno=1"), QStringLiteral("venda")},
        {QStringLiteral("insert into vendadet (a,b) values (1,2)"), QStringLiteral("vendadet")},
        {QStringLiteral("insert into vendadet(a,b) values (1,2)"), QStringLiteral("vendadet")},
        {QStringLiteral("UPDATE Cliente set nome='x'"), QStringLiteral("cliente")},
        {QStringLiteral("delete from `caixa`\nwhere recno=3"), QStringLiteral("caixa")},
        {QStringLiteral("select now()"), QString()},
    };
    for (const auto& [sql, tabela] : casos) EXPECT_EQ(TabelaDoSql(sql), tabela) << sql.toStdString();
}

TEST_F(RegistroTeste, BuscaValor_FillsTheSlotsInTheOrderAsked) {
    banco().executa(QStringLiteral("insert into cliente (empresa, codigo, nome, cidade) values "
                                   "('MATRIZ', 1, 'Ana', 'Salvador'), ('MATRIZ', 2, ' Bruno ', NULL),"
                                   "('FILIAL', 3, 'Carla', ''), ('MATRIZ', 4, 'O''Brien', 'Ilhéus'), (NULL, 5, 'Edu', 'Lauro')"));
    // Keys and values are matched by position and separated by semicolons, while the wanted
    // columns are separated by commas.
    struct Caso {
        QString chaves, valores, colunas, condicao;
        QStringList esperado;  // slots 1..n; empty: no row
    };
    // "Car%" is matched as a pattern, and " Bruno " comes back without its outer blanks. The
    // condition may carry its own ordering: of the MATRIZ rows 1, 2 and 4, "codigo>1 order by
    // codigo" leaves 2 first, so Bruno is returned.
    const Caso casos[] = {
        {"codigo", "2", "nome,cidade,empresa", "", {"Bruno", "", "MATRIZ"}},
        {"nome", "O'Brien", "codigo, cidade", "", {"4", "Ilhéus"}},
        {"nome", "Car%", "codigo", "", {"3"}},
        {"empresa;cidade", "FILIAL", "nome", "", {"Carla"}},             // empty or null second key
        {"empresa;cidade", ";Lauro", "nome", "", {"Edu"}},               // only the second value
        {"empresa;cidade", ";Salvador", "nome", "", {}},                 // ... and an empty or null first key
        {"empresa;cidade", "MATRIZ;Ilhéus", "nome", "", {"O'Brien"}},
        {"", "", "nome", "codigo=4", {"O'Brien"}},
        {"empresa", "MATRIZ", "nome", "codigo>1 order by codigo", {"Bruno"}},
        {"codigo", "99", "nome,cidade", "", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.chaves + u'=' + c.valores).toStdString());
        // Filled with junk before each look-up, so that a slot left over from earlier would be
        // noticed.
        ValoresBusca.fill(QStringLiteral("lixo"));
        const QString primeiro = BuscaValor(QStringLiteral("Cliente"), nullptr, c.chaves, c.valores, c.colunas, c.condicao);
        // The return value repeats the first slot and is empty when no row was found.
        EXPECT_EQ(primeiro, c.esperado.value(0));
        // Slots count from 1, so slot i holds the column at position i - 1. For codigo 2 they are
        // "Bruno", empty for the null city, then "MATRIZ"; every later slot up to 15 must have
        // been emptied.
        for (int i = 1; i < 16; ++i) EXPECT_EQ(ValoresBusca[i], c.esperado.value(i - 1)) << "slot " << i;
    }
    // the twin keeps the first array untouched
    BuscaValor(QStringLiteral("cliente"), nullptr, QStringLiteral("codigo"), QStringLiteral("1"), QStringLiteral("nome"));
    // BuscaValorAux has its own result array, so a second look-up can be made while the results of
    // the first are still needed.
    BuscaValorAux(QStringLiteral("cliente"), nullptr, QStringLiteral("codigo"), QStringLiteral("3"), QStringLiteral("nome"));
    EXPECT_EQ(ValoresBusca[1], QStringLiteral("Ana"));
    EXPECT_EQ(ValoresBuscaAux[1], QStringLiteral("Carla"));
}

TEST_F(RegistroTeste, OpenersAndTableTests) {
    banco().executa(QStringLiteral("insert into cliente (empresa, codigo, nome) values "
                                   "('MATRIZ', 1, 'Ana'), ('MATRIZ', 2, 'Bruno'), ('FILIAL', 2, 'Carla')"));
    Consulta q(&rede());
    // Code 2 exists in both companies, so both keys must take part to find Carla. The blank before
    // the 2 does not prevent the match.
    EXPECT_TRUE(AbreTabela(q, rede(), QStringLiteral("CLIENTE"), QStringLiteral("*"), QStringLiteral("empresa;codigo"),
                           QStringLiteral("FILIAL; 2")));
    EXPECT_EQ(q.campo(u"nome").comoTexto(), QStringLiteral("Carla"));
    EXPECT_TRUE(AbreTabela(q, rede(), QStringLiteral("cliente"), QStringLiteral("nome"), QStringLiteral("empresa"),
                           QStringLiteral("MATRIZ"), QStringLiteral("codigo>0"), QStringLiteral("nome desc")));
    EXPECT_EQ(q.campo(u"nome").comoTexto(), QStringLiteral("Bruno"));
    // An opener returns false when the statement ran but found no row.
    EXPECT_FALSE(AbreTabela(q, rede(), QStringLiteral("cliente"), QStringLiteral("*"), QStringLiteral("codigo"),
                            QStringLiteral("9")));
    // A single key's value is taken whole, ";" and "|" included.
    banco().executa(QStringLiteral("insert into cliente (empresa, codigo, nome) values ('MATRIZ', 4, 'Bar; Lanches|24h')"));
    EXPECT_TRUE(AbreTabela(q, rede(), QStringLiteral("cliente"), QStringLiteral("codigo"), QStringLiteral("nome"),
                           QStringLiteral("Bar; Lanches|24h")));
    EXPECT_EQ(q.campo(u"codigo").comoTexto(), QStringLiteral("4"));
    // Had the value been cut at the semicolon, searching for "Bar" would behave like the search
    // above. It finds nothing, so the comparison uses the whole text.
    EXPECT_FALSE(AbreTabela(q, rede(), QStringLiteral("cliente"), QStringLiteral("codigo"), QStringLiteral("nome"),
                            QStringLiteral("Bar")));
    // Removed because the later checks expect 3 as the highest recno in this table.
    banco().executa(QStringLiteral("delete from cliente where codigo=4"));

    Consulta l(&rede());
    EXPECT_TRUE(LocalizaRegistro(l, QStringLiteral("cliente"), QStringLiteral("empresa;codigo"), QStringLiteral("MATRIZ;2")));
    EXPECT_EQ(l.campo(u"nome").comoTexto(), QStringLiteral("Bruno"));
    EXPECT_TRUE(TemCampo(l, QStringLiteral("NOME")));
    EXPECT_FALSE(TemCampo(l, QStringLiteral("apelido")));
    // A missing table is reported as a record not found, and the failure goes to the operation
    // log.
    EXPECT_FALSE(LocalizaRegistro(l, QStringLiteral("naoexiste"), QStringLiteral("codigo"), QStringLiteral("1")));
    EXPECT_EQ(operacoesLog().last(), QStringLiteral("localizar unico"));

    EXPECT_TRUE(TabelaExiste(rede(), QStringLiteral("select * from cliente")));
    EXPECT_FALSE(TabelaExiste(rede(), QStringLiteral("select * from naoexiste")));
    EXPECT_TRUE(TabelaExiste(rede(), QStringLiteral("selec * from cliente")));  // only a missing table says no
    EXPECT_TRUE(ExisteCampo(rede(), QStringLiteral("Cliente"), QStringLiteral("nome")));
    EXPECT_FALSE(ExisteCampo(rede(), QStringLiteral("cliente"), QStringLiteral("apelido")));

    EXPECT_FALSE(TabelaVazia(QStringLiteral("cliente")));
    // The condition brings its own "where", and a table counts as empty when no row meets it.
    EXPECT_TRUE(TabelaVazia(QStringLiteral("cliente"), QStringLiteral("recno"), QStringLiteral("where codigo=9")));
    // A table that cannot be read is not reported as empty, so a caller does not take a failed
    // query for an absence of rows.
    EXPECT_FALSE(TabelaVazia(QStringLiteral("naoexiste")));
    EXPECT_FALSE(TabelaLocalVazia(QStringLiteral("cliente"), QStringLiteral("local")));
    EXPECT_FALSE(TabelaLocalVazia(QStringLiteral("naoexiste"), QStringLiteral("tmp")));  // cannot be opened: not empty
    banco().executa(QStringLiteral("create table vazia (recno int primary key)"));
    EXPECT_TRUE(TabelaLocalVazia(QStringLiteral("Vazia"), QStringLiteral("tmp")));

    EXPECT_EQ(UltimoRecno(nullptr, QStringLiteral("cliente")), 3);
    Consulta todos(&rede());
    todos.setSql(QStringLiteral("select * from cliente"));
    // Given a dataset, the function works from that dataset's statement and leaves it closed.
    EXPECT_EQ(UltimoRecno(&todos), 3);
    EXPECT_FALSE(todos.ativo());
    EXPECT_EQ(UltimoRecno(nullptr, QStringLiteral("venda")), 1);
    banco().executa(QStringLiteral("delete from venda"));
    // The highest recno is read from the rows present, so an emptied table gives 0 whatever its
    // auto-increment counter has reached.
    EXPECT_EQ(UltimoRecno(nullptr, QStringLiteral("venda")), 0);

    EXPECT_EQ(ValorSql(QStringLiteral("select nome from cliente where codigo=1")), QStringLiteral("Ana"));
    EXPECT_EQ(ValorSql(QStringLiteral("select nome from naoexiste")), QString());
    // The numeric form turns a failed query into "0", so the result can go straight into a
    // calculation.
    EXPECT_EQ(ValorSqlNumerico(QStringLiteral("select nome from naoexiste")), QStringLiteral("0"));
    // Several calls above meet a missing table, yet only one message was presented in the whole
    // test.
    EXPECT_EQ(apresentador_.pedidos().size(), 1);
    ASSERT_TRUE(ExecutaSql(QStringLiteral("insert into venda (cliente) values ('Z')")));
    // Deleting rows does not restart the auto-increment counter, so the expected id is read from
    // the table instead of being written as 1.
    EXPECT_EQ(UltimoIdInserido(rede()), banco().consulta(QStringLiteral("select max(recno) from venda")).value(0));
}

TEST_F(RegistroTeste, LimpaTabelaTmp_EmptiesAnExistingTableOrHasTheRegistryBuildIt) {
    banco().executa(QStringLiteral("create table tempvenda (recno int auto_increment primary key, x int)"));
    banco().executa(QStringLiteral("insert into tempvenda (x) values (1),(2)"));
    QStringList pedidos;
    // Stands in for the table registry: it only notes the name it was asked to build and reports
    // success.
    ReestruturaTabelaGancho = [&](const QString& nome) { pedidos << nome; return true; };
    EXPECT_TRUE(LimpaTabelaTmp(QStringLiteral("TempVenda"), QStringLiteral("TMP")));
    EXPECT_EQ(banco().consulta(QStringLiteral("select count(*) from tempvenda")), QStringList{QStringLiteral("0")});
    EXPECT_TRUE(LimpaTabelaTmp(QStringLiteral("tempausente"), QStringLiteral("tmp")));
    EXPECT_TRUE(LimpaTabelaTmp(QStringLiteral("cfbalcaoa0"), QStringLiteral("local")));
    // The existing table does not appear, so it was emptied without a rebuild. The missing ones
    // are asked for with a folder prefix, where "local" is shortened to "loc".
    EXPECT_EQ(pedidos, (QStringList{QStringLiteral("tmp\\tempausente"), QStringLiteral("loc\\cfbalcaoa0")}));
}

TEST_F(RegistroTeste, DataServidor_RefreshesTheServerDateValues) {
    DataAtual.clear();
    // The expected date is read from the server, so a different clock on the test machine does not
    // matter.
    const QString hoje = banco().consulta(QStringLiteral("select date_format(now(),'%d/%m/%Y')")).value(0);
    EXPECT_EQ(DataServidor(), hoje);
    EXPECT_EQ(DataAtual, hoje);
    EXPECT_EQ(DataHoje.toString(QStringLiteral("dd/MM/yyyy")), hoje);
    EXPECT_TRUE(DataHoraAtual.startsWith(hoje + u' '));
    EXPECT_EQ(HoraAtual.size(), 5);
    // The extra text is used as the source of the query, so the count covers the single row of
    // venda.
    EXPECT_EQ(DataHoraServidor(nullptr, QStringLiteral("CONTAGEM"), QStringLiteral("from venda")), QStringLiteral("1"));
    EXPECT_TRUE(DataHoraServidor(nullptr, QStringLiteral("versao")).contains(QLatin1String("MariaDB")));
}

// Mode "N" marks the field with origin "R" and routes text through the handler; mode "S" clears
// the mark and, with a null handler, lets text reach the field again.
TEST_F(RegistroTeste, DefineEventoCampo_MarksReadOnlyFieldsAndAttachesTheHandler) {
    banco().executa(QStringLiteral("insert into cliente (nome) values ('Ana')"));
    Consulta q(&rede());
    ASSERT_TRUE(AbreSql(q, rede(), QStringLiteral("select * from cliente")));
    QStringList recebidos;
    // Only records the text and never stores it, which is why the field still reads "Ana"
    // afterwards.
    auto tratador = [&](Campo, const QString& texto) { recebidos << texto; };
    DefineEventoCampo(q.campo(u"nome"), QStringLiteral("N"), tratador);
    EXPECT_EQ(OrigemCampo(q.campo(u"NOME")), QStringLiteral("R"));
    q.edita();
    q.campo(u"nome").defineTexto(QStringLiteral("Bia"));
    EXPECT_EQ(recebidos, QStringList{QStringLiteral("Bia")});
    EXPECT_EQ(q.campo(u"nome").comoTexto(), QStringLiteral("Ana"));  // the handler kept it
    DefineEventoCampo(q.campo(u"nome"), QStringLiteral("X"), nullptr);  // other modes do nothing
    EXPECT_EQ(OrigemCampo(q.campo(u"nome")), QStringLiteral("R"));
    DefineEventoCampo(q.campo(u"nome"), QStringLiteral("S"), nullptr);
    EXPECT_EQ(OrigemCampo(q.campo(u"nome")), QString());
    q.campo(u"nome").defineTexto(QStringLiteral("Bia"));
    EXPECT_EQ(q.campo(u"nome").comoTexto(), QStringLiteral("Bia"));
    q.cancela();
    EXPECT_EQ(TrocaAspasDuplas(QStringLiteral("a \"b\" c")), QStringLiteral("a 'b' c"));
}

// A document's lines go one after another through InsereRegistro: from the
// second the insert is sent prepared, and the row it stores is the one the
// text stored (escapes, bytes, numbers, dates and NULL alike).
TEST_F(RegistroTeste, ARepeatedRecordInsertIsSentPreparedAndStoresTheSameRow) {
    banco().executa(QStringLiteral("create table ficha (recno int auto_increment primary key, nome varchar(60), "
                                   "valor double(16,2), qtde int, dia date, foto blob, obs text)"));
    // The counter belongs to one session, so it must be read through the same connection that does
    // the inserts. A failed read gives -1.
    const auto execucoes = [this] {
        Consulta s(&rede());
        s.setSql(QStringLiteral("show session status like 'Com_stmt_execute'"));
        return s.abre() && !s.vazio() ? s.campo(1).comoTexto().toLongLong() : -1;
    };
    Consulta q(&rede(), QStringLiteral("Ficha"));
    ASSERT_TRUE(AbreSql(q, rede(), QStringLiteral("select * from ficha limit 0,0")));
    q.anexa();
    // Adds a line break, a tab, the byte 0x1a, and a backslash followed by the digit 0, characters
    // that need care in quoted text.
    q.define(u"nome", Hostil + QStringLiteral("\n\t\x1a\\0"));
    q.define(u"valor", 1234.555);
    // The length is given explicitly because the data begins with a zero byte, where a plain C
    // string would end.
    q.campo(u"foto").defineBytes(QByteArray("\0\x01\xff'\\", 5));
    const long long antes = execucoes();
    const QString primeiro = InsereRegistro(q);
    // The pending record is still in place after the first insert, so the same call stores a
    // second row with identical values.
    const QString segundo = InsereRegistro(q);
    ASSERT_NE(primeiro, QStringLiteral("0")) << detalhesLog().join(u'\n').toStdString();
    ASSERT_NE(segundo, QStringLiteral("0")) << detalhesLog().join(u'\n').toStdString();
    EXPECT_NE(primeiro, segundo);
    // Two inserts but only one prepared execution: the first went as text and the second as a
    // prepared statement.
    EXPECT_EQ(execucoes() - antes, 1);
    q.cancela();
    // Names and pictures are compared in hex so that each byte counts. Null columns become "N",
    // since concat_ws would otherwise leave them out and hide a difference.
    const auto linha = [this](const QString& recno) {
        return banco().consulta(QStringLiteral("select concat_ws('|', hex(nome), ifnull(valor,'N'), ifnull(qtde,'N'), "
                                               "ifnull(dia,'N'), hex(foto), ifnull(obs,'N')) from ficha where recno=") + recno);
    };
    // Without this, two empty results would count as equal in the next check.
    ASSERT_EQ(linha(primeiro).size(), 1);
    EXPECT_EQ(linha(segundo), linha(primeiro));
    // Compares with the original text as well, because the two rows could agree and still both be
    // wrong.
    EXPECT_EQ(banco().consulta(QStringLiteral("select nome from ficha where recno=") + segundo),
              QStringList{Hostil + QStringLiteral("\n\t\x1a\\0")});
}
