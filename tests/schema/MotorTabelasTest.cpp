/*
 * Feeds table declarations to the schema code and checks two things afterwards: the DDL statements
 * it sent, collected in comandosDdl, and the structure the server then reports through
 * information_schema. A declaration arrives either through the column buffer (DefineCampo, then
 * CriaTabela) or whole, through CriaTabelaDeclarada. Statements that a test runs directly on rede
 * or local to build an old table do not enter comandosDdl, so a count speaks for the schema code
 * alone. The list grows through a test, so it has to be cleared before a later step is counted
 * from zero.
 */
#include "AmbienteEsquema.h"

#include "schema/Declaracao.h"
#include "schema/EsquemaMaquina.h"
#include "schema/MotorTabelas.h"
#include "schema/RegistroTabelas.h"

namespace {

class Motor : public AmbienteEsquema {};

TEST_F(Motor, MissingTableIsCreatedInOneInnoDbStatementWithRecnoKey) {
    // The capital S in the fourth argument starts a fresh column list. The four calls after it
    // leave that argument out and append, so their order becomes the order of the columns in the
    // table.
    DefineCampo(QStringLiteral("Recno"), QStringLiteral("int"), QString(), QStringLiteral("S"));
    DefineCampo(QStringLiteral("Empresa"), QStringLiteral("varchar"), QStringLiteral("15"));
    DefineCampo(QStringLiteral("Valor"), QStringLiteral("double"), QStringLiteral("16,4"));
    DefineCampo(QStringLiteral("Data"), QStringLiteral("date"));
    DefineCampo(QStringLiteral("Obs"), QStringLiteral("longblob"), QStringLiteral("10"));
    ASSERT_TRUE(CriaTabela(QStringLiteral("Rede"), QStringLiteral("Nova")));
    // A fatal assertion, because the next check reads element 0. One statement for the whole table
    // means that the key and the engine are part of the CREATE and do not follow in an ALTER.
    ASSERT_EQ(comandosDdl.size(), 1) << comandosDdl.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(comandosDdl[0].startsWith(QLatin1String("create table nova")));
    EXPECT_TRUE(CamposDefinidos().empty());

    // Recno was declared as a plain int, so the primary key and auto_increment seen here come from
    // the schema code. Joining engine, key and extra with bars lets one comparison cover all
    // three.
    const auto info = rede->consulta(QStringLiteral(
        "select concat(t.engine,'|',c.column_key,'|',c.extra) from information_schema.tables t join information_schema.columns c"
        " on c.table_schema=t.table_schema and c.table_name=t.table_name where t.table_schema=database() and t.table_name='nova'"
        " and c.column_name='recno'"));
    EXPECT_EQ(info.value(0), QStringLiteral("InnoDB|PRI|auto_increment"));
    // The server's own spelling of the types: int without a size shows as int(11), the size 16,4
    // becomes double(16,4), and the 10 declared for the longblob leaves no trace. Ordering by
    // ordinal_position also pins the column order to that of the DefineCampo calls.
    EXPECT_EQ(rede->consulta(QStringLiteral("select group_concat(column_type order by ordinal_position) from information_schema.columns"
                                            " where table_schema=database() and table_name='nova'")).value(0),
              QStringLiteral("int(11),varchar(15),double(16,4),date,longblob"));
}

// One existing column against its declaration: what the server holds
// afterwards and whether an ALTER was sent.
struct CasoColuna {
    const char* existente;  // column definition in the old table
    const char* tipo;
    // Kept apart from the type, as a declaration holds it; an empty text means that no size is
    // declared.
    const char* tamanho;
    const char* esperado;   // column_type afterwards
    // True expects exactly one statement, false expects none.
    bool altera;
};

TEST_F(Motor, ExistingColumnsChangeOnlyForCharacterLengthAndLongText) {
    // Reading a row: the column exists as varchar(30) and is declared varchar(20), so one ALTER
    // narrows it to varchar(20). With double(10,2) declared as 16,4 the difference is seen but
    // left, and no statement goes out. A text column declared varchar(40) also stays text.
    const CasoColuna casos[] = {
        {"varchar(30)", "varchar", "40", "varchar(40)", true},   // wider
        {"varchar(30)", "varchar", "20", "varchar(20)", true},   // narrower
        {"char(1)", "char", "1", "char(1)", false},
        {"double(10,2)", "double", "16,4", "double(10,2)", false},  // doubles are never changed back
        {"int(11)", "int", "2", "int(11)", false},                // int sizes cause no ALTER
        {"int(11)", "int", "", "int(11)", false},
        {"text", "longblob", "", "longblob", true},
        {"text", "varchar", "40", "text", false},
        {"text", "text", "", "text", false},
        {"date", "date", "", "date", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.existente) + " declared " + c.tipo + "(" + c.tamanho + ")");
        // Each case needs the old column type again; without the drop, the CREATE below would meet
        // the table of the case before.
        rede->executa(QStringLiteral("drop table if exists t"));
        // recno already has its final form here, so a statement counted below can only be due to
        // x.
        rede->executa(QStringLiteral("create table t (recno int not null auto_increment primary key, x %1) engine=InnoDB")
                          .arg(QLatin1String(c.existente)));
        comandosDdl.clear();
        ASSERT_TRUE(CriaTabelaDeclarada(QStringLiteral("rede"), QStringLiteral("t"),
                                        {{QStringLiteral("recno"), QStringLiteral("int"), QString()},
                                         {QStringLiteral("x"), QLatin1String(c.tipo), QLatin1String(c.tamanho)}}));
        EXPECT_EQ(TipoColuna(*rede, QStringLiteral("t"), QStringLiteral("x")), QLatin1String(c.esperado));
        // The count adds what the type check cannot see: an ALTER that sets a column to the type
        // it already has would leave the type right and still rebuild or lock the table on every
        // start.
        EXPECT_EQ(comandosDdl.size(), c.altera ? 1 : 0) << comandosDdl.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(Motor, ChangesToOneTableGoInOneAlterAndUndeclaredColumnsDropOnlyWhenPruning) {
    rede->executa(QStringLiteral("create table t (recno int not null auto_increment primary key, a varchar(5), velha int)"));
    // Column a is wider than in the table, b and c are new, and velha is left out. The comma
    // inside double(16,4) belongs to the size and does not begin another column.
    const auto colunas = Colunas(QStringLiteral("Recno int, a varchar(10), b date, c double(16,4)"));
    ASSERT_TRUE(CriaTabelaDeclarada(QStringLiteral("rede"), QStringLiteral("t"), colunas));
    // Three differences, one statement: widening a and adding b and c share a single ALTER. velha,
    // which the declaration does not name, survives because pruning is off.
    ASSERT_EQ(comandosDdl.size(), 1);
    EXPECT_TRUE(comandosDdl[0].startsWith(QLatin1String("alter table t ")));
    EXPECT_EQ(TipoColuna(*rede, QStringLiteral("t"), QStringLiteral("velha")), QStringLiteral("int(11)"));

    // The one thing that differs from the first pass. The declaration is the same and a, b and c
    // now match it, so the single statement expected below is the one that drops velha.
    proceda->LimparFields = QStringLiteral("S");
    comandosDdl.clear();
    ASSERT_TRUE(CriaTabelaDeclarada(QStringLiteral("rede"), QStringLiteral("t"), colunas));
    EXPECT_EQ(comandosDdl.size(), 1);
    // TipoColuna gives an empty text for a column that is not there; the check on b shows that
    // pruning spared a declared column.
    EXPECT_TRUE(TipoColuna(*rede, QStringLiteral("t"), QStringLiteral("velha")).isEmpty());
    EXPECT_EQ(TipoColuna(*rede, QStringLiteral("t"), QStringLiteral("b")), QStringLiteral("date"));
}

TEST_F(Motor, RecnoWithoutAutoIncrementIsRepairedAndBadNumbersRenumbered) {
    // linhas is a VALUES list without column names, so its items must follow the column order in
    // criacao. esperado lists the recno values after the repair, in ascending order.
    struct Caso { const char* criacao; const char* linhas; const char* esperado; };
    const Caso casos[] = {
        {"create table t (recno int, a varchar(3))", "(0,'x'),(0,'y'),(null,'z')", "1,2,3"},
        {"create table t (recno int, a varchar(3))", "(5,'x'),(9,'y')", "5,9"},          // good numbers kept
        {"create table t (a varchar(3))", "('x'),('y')", "1,2"},                         // no recno at all
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.criacao);
        rede->executa(QStringLiteral("drop table if exists t"));
        rede->executa(QLatin1String(c.criacao));
        rede->executa(QStringLiteral("insert into t values ") + QLatin1String(c.linhas));
        // For the first case the numbers 0, 0 and null cannot serve as a key, so the rows become
        // 1, 2, 3. In the second, 5 and 9 are distinct and positive and stay, gap included. In the
        // third the column itself is added and numbers the two rows 1 and 2.
        ASSERT_TRUE(CriaTabelaDeclarada(QStringLiteral("rede"), QStringLiteral("t"), Colunas(QStringLiteral("recno int, a varchar(3)"))));
        EXPECT_EQ(rede->consulta(QStringLiteral("select group_concat(recno order by recno) from t")).value(0), QLatin1String(c.esperado));
        EXPECT_EQ(rede->consulta(QStringLiteral("select concat(column_key,extra) from information_schema.columns where table_schema=database()"
                                                " and table_name='t' and column_name='recno'")).value(0),
                  QStringLiteral("PRIauto_increment"));
        // A second pass over the repaired table must find nothing to do; a repair that left any
        // difference behind would be repeated at each pass.
        comandosDdl.clear();
        CriaTabelaDeclarada(QStringLiteral("rede"), QStringLiteral("t"), Colunas(QStringLiteral("recno int, a varchar(3)")));
        EXPECT_TRUE(comandosDdl.isEmpty()) << comandosDdl.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(Motor, IndexTooLongForTheEngineIndexesAPrefixAndExistingIndexIsLeftAlone) {
    // Four columns of 250 characters and an int are together too long for one key, while so_e, on
    // the int alone, fits as it is.
    const auto colunas = Colunas(QStringLiteral("recno int, a varchar(250), b varchar(250), c varchar(250), d varchar(250), e int"));
    ASSERT_TRUE(CriaTabelaDeclarada(QStringLiteral("local"), QStringLiteral("largo"), colunas,
                                    {{QStringLiteral("todos"), QStringLiteral("a,b,c,d,e")}, {QStringLiteral("so_e"), QStringLiteral("e")}}));
    // sub_part holds the prefix length in characters and is null where the whole column is
    // indexed, so coalesce turns the int column into "e:". Ordering by seq_in_index makes element
    // 0 the first column of the index and element 4 the last.
    const auto partes = local->consulta(QStringLiteral(
        "select concat(column_name,':',coalesce(sub_part,'')) from information_schema.statistics where table_schema=database()"
        " and table_name='largo' and index_name='todos' order by seq_in_index"));
    ASSERT_EQ(partes.size(), 5);
    // At four bytes a character, 191 characters take 764 bytes, within InnoDB's classic limit of
    // 767 for a column in a key; 192 would take 768.
    EXPECT_EQ(partes.value(0), QStringLiteral("a:191"));
    EXPECT_EQ(partes.value(4), QStringLiteral("e:"));

    comandosDdl.clear();
    // so_e was made along with the table, so the call reports success without sending anything.
    EXPECT_TRUE(CriaIndice(QStringLiteral("local"), QStringLiteral("largo"), QStringLiteral("so_e"), nullptr,
                           QStringLiteral("e")));
    EXPECT_TRUE(comandosDdl.isEmpty());
    // an old MyISAM table keeps its engine and gets the index within MyISAM's shorter key
    local->executa(QStringLiteral("create table velha (recno int not null auto_increment primary key, a varchar(200), b varchar(200)) engine=MyISAM"));
    // Two prefixes of 125 characters make 250, which at four bytes a character is 1000 bytes, the
    // MyISAM limit for a whole key. The length is therefore shared between the columns, where
    // InnoDB's 191 applied to each column. The blank after the comma in the list does no harm.
    EXPECT_TRUE(CriaIndice(QStringLiteral("local"), QStringLiteral("velha"), QStringLiteral("ab"), nullptr,
                           QStringLiteral("a, b")));
    EXPECT_EQ(local->consulta(QStringLiteral("select group_concat(coalesce(sub_part,'-')) from information_schema.statistics"
                                             " where table_schema=database() and table_name='velha' and index_name='ab'")).value(0),
              QStringLiteral("125,125"));
    EXPECT_EQ(local->consulta(QStringLiteral("select engine from information_schema.tables where table_schema=database() and table_name='velha'")).value(0),
              QStringLiteral("MyISAM"));
}

// The column buffer outlives a single call, so these checks fix when it is emptied: by a capital
// S, and by CriaTabela whether it succeeds or fails. A leftover column would otherwise slip into
// the next table declared.
TEST_F(Motor, BufferKeepsEarlierColumnsOnLowerCaseResetAndIsEmptyAfterAnyEnd) {
    DefineCampo(QStringLiteral("recno"), QStringLiteral("int"), QString(), QStringLiteral("S"));
    // The lower-case s does not reset, so recno is still there and the count is 2.
    DefineCampo(QStringLiteral("a"), QStringLiteral("int"), QString(), QStringLiteral("s"));
    EXPECT_EQ(CamposDefinidos().size(), 2u);
    // The blank in the name makes it invalid. The call fails, yet it still empties the buffer.
    EXPECT_FALSE(CriaTabela(QStringLiteral("rede"), QStringLiteral("nome invalido")));
    EXPECT_TRUE(CamposDefinidos().empty());
    // Fills the buffer again, so that the next failure, an unknown database name, has something to
    // empty.
    DefineCampo(QStringLiteral("recno"), QStringLiteral("int"));
    EXPECT_FALSE(CriaTabela(QStringLiteral("nenhum"), QStringLiteral("t")));
    EXPECT_TRUE(CamposDefinidos().empty());
}

TEST_F(Motor, SecondDeclarationPassOnCurrentDatabaseSendsNoDdl) {
    // The registry has to be filled first: the pass below takes its keys from it.
    RegistroTabelas();
    auto passa = [] {
        for (const QString& chave : TabelasMaquina())
            if (chave.startsWith(QLatin1String("loc\\")) || chave == u"maq") ExecutaDeclaracaoRegistrada(chave);
        EXPECT_TRUE(CriaConfigMaq());
        EXPECT_TRUE(CriaConfigVersao(true));
        EXPECT_TRUE(CriaLog());
    };
    passa();
    // The statements sent are shown when this fails, cut to 3000 characters because a first pass
    // sends a great many.
    EXPECT_TRUE(Existe(*local, QStringLiteral("impdupa0"))) << comandosDdl.join(QLatin1Char('\n')).toStdString().substr(0, 3000);
    EXPECT_TRUE(Existe(*local, QStringLiteral("configgrla0")));
    EXPECT_TRUE(Existe(*local, QStringLiteral("cfbalcaoa0")));
    EXPECT_TRUE(Existe(*rede, TabelaLog));
    comandosDdl.clear();
    passa();
    EXPECT_TRUE(comandosDdl.isEmpty()) << comandosDdl.join(QLatin1Char('\n')).toStdString();
    // Neither pass may show the user a message, the first one included.
    EXPECT_TRUE(apresentador.textos().isEmpty()) << apresentador.textos().join(QLatin1Char('\n')).toStdString();
    // seeds ran once: one first row each
    EXPECT_EQ(local->consulta(QStringLiteral("select count(*) from cfbalcaoa0")).value(0), QStringLiteral("1"));
    EXPECT_EQ(local->consulta(QStringLiteral("select count(*) from dadosnfa0")).value(0), QStringLiteral("1"));
    EXPECT_EQ(local->consulta(QStringLiteral("select count(*) from configgrla0")).value(0), QStringLiteral("1"));
}

TEST_F(Motor, PassReadsStructureOnceAndRereadsTablesItChanges) {
    rede->executa(QStringLiteral("create table velha (recno int not null auto_increment primary key, a varchar(5))"));
    // Lives until the end of the test, so the declarations below share one pass and what it knows
    // of the structure. The danger tested is a stale picture: nova is missing when the pass begins
    // and exists after its first declaration.
    PassagemEstrutura passagem;
    const auto colunas = Colunas(QStringLiteral("recno int, a varchar(5)"));
    ASSERT_TRUE(CriaTabelaDeclarada(QStringLiteral("rede"), QStringLiteral("velha"), colunas));
    ASSERT_TRUE(CriaTabelaDeclarada(QStringLiteral("rede"), QStringLiteral("nova"), colunas));
    EXPECT_EQ(comandosDdl.size(), 1);  // only the CREATE of nova
    // Had the pass still believed nova to be missing, a second CREATE would go out here. Instead
    // it sees the table it has just made, and the new column b and the index ia travel in one
    // ALTER.
    ASSERT_TRUE(CriaTabelaDeclarada(QStringLiteral("rede"), QStringLiteral("nova"),
                                    Colunas(QStringLiteral("recno int, a varchar(5), b int")), {{QStringLiteral("ia"), QStringLiteral("a")}}));
    ASSERT_EQ(comandosDdl.size(), 2);
    EXPECT_TRUE(comandosDdl[1].startsWith(QLatin1String("alter table nova")));
    // ia came with that ALTER, so it has to be known already; the count stays at 2.
    EXPECT_TRUE(
        CriaIndice(QStringLiteral("rede"), QStringLiteral("nova"), QStringLiteral("ia"), nullptr, QStringLiteral("a")));
    EXPECT_EQ(comandosDdl.size(), 2);
}

// A unique index joins an existing table only once no two rows repeat its
// values; until then each pass lists the repeats in the activity log and
// changes no row.  Rows with a null in the index never count as repeats.
TEST_F(Motor, UniqueIndexWaitsForRepeatedRowsToGoAndLogsThem) {
    const std::vector<IndiceDeclarado> indices{IndiceUnicoDe("EmpCodUnico", "Empresa, codigo")};
    const auto colunas = Colunas(QStringLiteral("Recno int, Empresa varchar(15), codigo varchar(11)"));
    rede->executa(QStringLiteral("create table t (recno int not null auto_increment primary key, Empresa varchar(15),"
                                 " codigo varchar(11)) engine=InnoDB"));
    // Seven rows with one real repeat, LOJA with 00010. FILIAL shares only the code, and the two
    // pairs with a null do not collide, since a MySQL unique index accepts any number of nulls.
    rede->executa(QStringLiteral("insert into t (Empresa, codigo) values ('LOJA','00010'),('LOJA','00010'),"
                                 "('FILIAL','00010'),(null,'7'),(null,'7'),('LOJA',null),('LOJA',null)"));
    // Gives no row while the index is absent and 0 once it is there and unique. The limit is
    // needed because statistics holds one row for each column of an index.
    const QString indice = QStringLiteral("select non_unique from information_schema.statistics where table_schema=database()"
                                          " and table_name='t' and index_name='empcodunico' limit 1");
    // Putting the index off is not a failure: the declaration still returns true, and the seven
    // rows stay as they were.
    ASSERT_TRUE(CriaTabelaDeclarada(QStringLiteral("rede"), QStringLiteral("t"), colunas, indices));
    EXPECT_TRUE(rede->consulta(indice).isEmpty());
    EXPECT_EQ(rede->consulta(QStringLiteral("select count(*) from t")).value(0), QStringLiteral("7"));
    // The log table is looked up by its prefix in the database, so the check does not depend on
    // its full name.
    const QString tabelaLog = rede->consulta(QStringLiteral(
        "select table_name from information_schema.tables where table_schema=database() and table_name like 'lg%'")).value(0);
    ASSERT_FALSE(tabelaLog.isEmpty());
    const QStringList detalhes = rede->consulta(QStringLiteral("select detalhe from ") + tabelaLog +
                                                QStringLiteral(" where operacao='Indice Unico Duplicados'"));
    // One log entry carries the whole list of repeats. In it the column names are in lower case,
    // the values stand in brackets and x2 is the number of rows that share them.
    ASSERT_EQ(detalhes.size(), 1);
    EXPECT_TRUE(detalhes[0].contains(QStringLiteral("empresa=[LOJA] codigo=[00010] x2"))) << detalhes[0].toStdString();
    EXPECT_FALSE(detalhes[0].contains(QStringLiteral("FILIAL")));

    // The repeat is sorted out by hand: the next pass adds the index.
    rede->executa(QStringLiteral("delete from t where Empresa='LOJA' and codigo='00010' order by recno desc limit 1"));
    comandosDdl.clear();
    // With the younger of the two LOJA rows deleted, no values repeat, and the same declaration as
    // before now sends a single statement, the one that adds the index.
    ASSERT_TRUE(CriaTabelaDeclarada(QStringLiteral("rede"), QStringLiteral("t"), colunas, indices));
    EXPECT_EQ(rede->consulta(indice).value(0), QStringLiteral("0"));
    EXPECT_EQ(comandosDdl.size(), 1);
    // One LOJA row with 00010 is still in the table, so a second one must be refused by the
    // server; executa reports that as an exception.
    EXPECT_THROW(rede->executa(QStringLiteral("insert into t (Empresa, codigo) values ('LOJA','00010')")), std::runtime_error);

    // A new table is created with it.
    ASSERT_TRUE(CriaTabelaDeclarada(QStringLiteral("rede"), QStringLiteral("nova"), colunas, indices));
    EXPECT_EQ(rede->consulta(QStringLiteral("select non_unique from information_schema.statistics where table_schema=database()"
                                            " and table_name='nova' and index_name='empcodunico' limit 1")).value(0),
              QStringLiteral("0"));
}

} // namespace
