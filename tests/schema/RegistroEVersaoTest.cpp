/*
 * Exercises the table registry, the repairs of old data, the per-machine configuration and the
 * version upgrade that ties them together, against real databases. The fixtures build on one
 * another: Registro fills the registry with the declarations, Reparos and ConfigMaquina start from
 * that, and Atualizacao adds a machine role and the global GenericoDb object. Most tests build
 * tables as an earlier version left them, run one routine and query the result. Several then run
 * the routine again, because these steps happen at program start and must leave an up-to-date
 * database alone.
 */
#include "AmbienteEsquema.h"

#include "schema/MaquinaTabelas.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaMaquina.h"
#include "schema/GenericoDb.h"
#include "schema/RegistroTabelas.h"
#include "schema/ReparosDados.h"
#include "schema/Versao.h"

#include <QSet>

namespace {

class Registro : public AmbienteEsquema {
protected:
    void SetUp() override {
        AmbienteEsquema::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it has to be
        // checked here before going on without a database.
        if (IsSkipped() || HasFatalFailure()) return;
        RegistroTabelas();
    }
    // A scratch declaration standing in for those the scratch schema declares.
    static void RegistraTmp(const QString& base) {
        DeclaracaoTabela d;
        d.chave = QStringLiteral("tmp\\") + base;
        d.tabela = base;
        d.tipo = QStringLiteral("tmp");
        d.colunas = Colunas(QStringLiteral("recno int, empresa varchar(15)"));
        RegistraDeclaracao(d);
    }
};

TEST_F(Registro, RebuildOnDemandRunsEveryDeclarationTheNameReaches) {
    // One name is the beginning of the other, so that asking for tmp\venda must build both tables.
    RegistraTmp(QStringLiteral("venda"));
    RegistraTmp(QStringLiteral("vendadet"));
    DeclaracaoTabela sped;
    // The capital F is deliberate test data: the case below asks for spedf100 and must still reach
    // this declaration.
    sped.chave = QStringLiteral("spedF100");
    sped.tabela = QStringLiteral("spedf100");
    sped.tipo = QStringLiteral("rede");
    sped.colunas = Colunas(QStringLiteral("recno int, registro varchar(4)"));
    RegistraDeclaracao(sped);

    // conhecido is the answer expected from ReestruturaTabela. The letter before the colon in
    // criadas says where the table must appear: L for local, T for tmp, R for rede.
    struct Caso { const char* nome; bool conhecido; QStringList criadas; };
    const Caso casos[] = {
        {"loc\\ajustea0", true, {QStringLiteral("L:ajustea0"), QStringLiteral("L:ajustepreco a0")}},
        {"tmp\\venda", true, {QStringLiteral("T:venda"), QStringLiteral("T:vendadet")}},
        {"spedf100", true, {QStringLiteral("R:spedf100")}},  // the shared match ignores letter case
        {"tabelaqualquer", false, {}},
        {"lg", false, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ReestruturaTabela(QString::fromLatin1(c.nome)), c.conhecido);
        // Takes a copy of the text, because the next line removes blanks from it: "L:ajustepreco
        // a0" becomes "L:ajusteprecoa0", and mid(2) then leaves the table name.
        for (QString t : c.criadas) {
            t.remove(QLatin1Char(' '));
            const auto& banco = t[0] == u'L' ? *local : t[0] == u'T' ? *tmp : *rede;
            EXPECT_TRUE(Existe(banco, t.mid(2))) << t.toStdString();
        }
    }
    // The machine tables not asked for stay missing: a rebuild on demand is not a whole pass.
    EXPECT_FALSE(Existe(*local, QStringLiteral("cfbalcaoa0")));
}

// The profile and data-dictionary tables, which their screens open as
// existing tables, are in the shared list: the upgrade's pass creates them
// and a query that finds one missing has it rebuilt.
TEST_F(Registro, ProfileAndDictionaryTablesAreCreatedByTheUpgradeAndRebuiltOnDemand) {
    const char* const tabelas[] = {"perfilgrupo", "perfilbase", "perfilbanconome", "perfilbancostr"};
    for (const char* t : tabelas) {
        SCOPED_TRACE(t);
        // Being in this list is what brings a table into the upgrade's pass; the call below covers
        // the other way, a rebuild when it is asked for by name.
        EXPECT_TRUE(TabelasRede().contains(QLatin1String(t), Qt::CaseInsensitive));
        EXPECT_TRUE(ReestruturaTabela(QLatin1String(t)));
        EXPECT_TRUE(Existe(*rede, QLatin1String(t)));
    }
}

// Every registered declaration runs from a registry list (the upgrade's
// passes and the rebuild of a missing table) or from a routine of its own:
// one in neither is a table no database ever gets.
TEST_F(Registro, EveryDeclarationIsReachedByAListOrARoutineOfItsOwn) {
    // The exceptions, written in lower case because the look-up below lowers the key first. A new
    // declaration belongs in one of the registry lists, and comes here only when a routine of its
    // own creates the table.
    const QSet<QString> proprias = {
        // This machine's configuration row and switches: their own loaders.
        QStringLiteral("configgrl"), QStringLiteral("cfgrlblob"),
        // The replication journal, its peers and its pending record: the replication's.
        QStringLiteral("sincronia"), QStringLiteral("ipsincronia"), QStringLiteral("sincroniapendente"),
        // The resellers' rights: the declaration of `revenda`.
        QStringLiteral("revsenblob"),
        // The support server's tables, declared for their layout only.
        QStringLiteral("net\\atendimento"), QStringLiteral("net\\requisicao"),
    };
    // The three registry lists merged in lower case, so that a difference in capitals between a
    // list and a registered key does not count as a gap.
    QSet<QString> listadas;
    for (const QStringList* lista : {&TabelasRede(), &TabelasMaquina(), &TabelasTmp()})
        for (const QString& nome : *lista) listadas.insert(nome.toLower());
    QStringList fora;
    for (const QString& chave : ChavesRegistradas())
        if (!listadas.contains(chave.toLower()) && !proprias.contains(chave.toLower())) fora << chave;
    // Sorted so that a failure prints the forgotten keys in the same order on each run.
    fora.sort();
    EXPECT_TRUE(fora.isEmpty()) << fora.join(QStringLiteral(", ")).toStdString();
}

TEST_F(Registro, PerMachineAndScratchPassesCreateOnlyWhatIsMissing) {
    RegistraTmp(QStringLiteral("venda"));
    CriaTabelasLocaisMaquina();
    CriaTabelasTmp();
    for (const char* t : {"ondrelalertaa0", "impdupa0", "ajustea0", "ajusteprecoa0", "cfbalcaoa0", "itbalcaoa0",
                          "dadosnfa0", "petservicoa0", "itpeta0", "impcarne", "configversao", "maq"})
        EXPECT_TRUE(Existe(*local, QLatin1String(t))) << t;
    EXPECT_TRUE(Existe(*tmp, QStringLiteral("venda")));
    // The passes ran once and the tables are there; a second run over them must send no DDL at
    // all.
    comandosDdl.clear();
    CriaTabelasLocaisMaquina();
    CriaTabelasTmp();
    EXPECT_TRUE(comandosDdl.isEmpty()) << comandosDdl.join(QLatin1Char('\n')).toStdString();
    // "maq" is tested under its own name: a second pass adds no row
    EXPECT_EQ(local->consulta(QStringLiteral("select count(*) from maq")).value(0), QStringLiteral("1"));
}

TEST(VersaoNumericaTest, NormalisesAndNumbersVersionTexts) {
    struct Caso { const char* texto; const char* normal; qint64 numero; qint64 principal; };
    // The part after the dash is brought to three digits: 7 is padded to 007, and 0771 is cut to
    // 077. The number is all the digits read together, so 4.90.000-077 gives 490000077, and the
    // main number leaves the last three out, giving 490000. Without a dash the last part counts as
    // 000.
    const Caso casos[] = {
        {"4.90.000-77", "4.90.000-077", 490000077, 490000},
        {"4.90.000-7", "4.90.000-007", 490000007, 490000},
        {"4.90.000-007", "4.90.000-007", 490000007, 490000},
        {"4.90.000", "4.90.000-000", 490000000, 490000},
        {"4.90.000-0771", "4.90.000-077", 490000077, 490000},
        {"", "", 0, 0},
        {"4.90.000-7x", "", 0, 0},   // damaged: taken as 0, not a stop
        {"versao-1", "", 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // The numbers are taken from the normalised text, not from the raw one. A damaged text has
        // already become empty there and so counts as 0, below any real version.
        const QString n = TGenericoDb::VersaoNumerica(QString::fromLatin1(c.texto));
        EXPECT_EQ(n, QLatin1String(c.normal));
        EXPECT_EQ(NumeroVersao(n), c.numero);
        EXPECT_EQ(NumeroPrincipalVersao(n), c.principal);
    }
}

class Reparos : public Registro {};

TEST_F(Reparos, RepeatedCustomerIdsGetNewIdsAndSalesFollowByName) {
    rede->executa(QStringLiteral("create table cliente (recno int not null auto_increment primary key, id_cliente int, fantasia varchar(40))"));
    // ANA and BETO share id 5, and the highest id in use is 7. Both get new ones, 8 and 9, so that
    // 5 no longer stands for either of them, while CAIO keeps 7.
    rede->executa(QStringLiteral("insert into cliente (id_cliente,fantasia) values (5,'ANA'),(5,'BETO'),(7,'CAIO')"));
    rede->executa(QStringLiteral("create table venda (recno int not null auto_increment primary key, cliente varchar(40), id_cliente int,"
                                 " id_fornecedor int, tipo varchar(1))"));
    // Two sales carry the id 5, which cannot tell whose they are. The customer's name decides:
    // ANA's sale goes to 8 and BETO's to 9.
    rede->executa(QStringLiteral("insert into venda (cliente,id_cliente,tipo) values ('ANA',5,'1'),('BETO',5,'1'),('CAIO',7,'1')"));
    EXPECT_TRUE(CorrigeIdDuplicado());
    EXPECT_EQ(rede->consulta(QStringLiteral("select group_concat(id_cliente order by recno) from cliente")).value(0), QStringLiteral("8,9,7"));
    EXPECT_EQ(rede->consulta(QStringLiteral("select group_concat(id_cliente order by recno) from venda")).value(0), QStringLiteral("8,9,7"));
    EXPECT_TRUE(CorrigeIdDuplicado());  // nothing repeated any more
    EXPECT_EQ(rede->consulta(QStringLiteral("select group_concat(id_cliente order by recno) from cliente")).value(0), QStringLiteral("8,9,7"));
}

TEST_F(Reparos, OldDocumentNumbersWidenToEightDigitsOnce) {
    local->executa(QStringLiteral("create table venda (recno int not null auto_increment primary key, numero varchar(20), placa varchar(20),"
                                  " data date, empresa varchar(15))"));
    struct Caso { const char* antes; const char* depois; };
    // The first case pads 12345 to 00012345 and keeps its year 17. The second has its eight digits
    // but a blank for the year, which is filled from the date 2024-05-02 as 24.
    const Caso casos[] = {
        {"VN-12345/17", "VN-00012345/17"},
        {"VN-00012345/ ", "VN-00012345/24"},   // the year of the row's date
        {"VN-00012345/19", "VN-00012345/19"},  // already current
    };
    // arg replaces both places marked %1, so numero and placa start with the same text. empresa is
    // not given and starts as null.
    for (const auto& c : casos)
        local->executa(QStringLiteral("insert into venda (numero,placa,data) values ('%1','%1','2024-05-02')").arg(QLatin1String(c.antes)));
    // Run twice on purpose: a number already widened must not be padded or given a year again.
    EXPECT_TRUE(AjustaNumero());
    EXPECT_TRUE(AjustaNumero());
    const auto numeros = local->consulta(QStringLiteral("select concat(numero,'|',placa,'|',empresa) from venda order by recno"));
    ASSERT_EQ(numeros.size(), 3);
    // The bar at the end also tests empresa: concat gives null as soon as one part is null, so the
    // repair must have replaced the null there.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(numeros[i], QStringLiteral("%1|%1|").arg(QLatin1String(casos[i].depois)));
}

TEST_F(Reparos, SingleTablesOfEarlierVersionsGiveWayToMachineTablesOnce) {
    local->executa(QStringLiteral("create table ajuste (recno int, codigo varchar(11))"));
    local->executa(QStringLiteral("insert into ajuste values (1,'X')"));
    local->executa(QStringLiteral("create table impdup (recno int)"));
    // The old tables are replaced, not copied: ajuste had one row, and ajustea0 starts with none.
    EXPECT_TRUE(MigraTabelasLocaisMaquina());
    EXPECT_FALSE(Existe(*local, QStringLiteral("ajuste")));
    EXPECT_FALSE(Existe(*local, QStringLiteral("impdup")));
    EXPECT_TRUE(Existe(*local, QStringLiteral("ajustea0")));
    EXPECT_EQ(local->consulta(QStringLiteral("select count(*) from ajustea0")).value(0), QStringLiteral("0"));

    local->executa(QStringLiteral("create table ajuste (recno int)"));  // as if left behind again
    comandosDdl.clear();
    EXPECT_TRUE(MigraTabelasLocaisMaquina());
    EXPECT_TRUE(comandosDdl.isEmpty()) << comandosDdl.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Existe(*local, QStringLiteral("ajuste")));  // the tests found recno: nothing dropped
}

class ConfigMaquina : public Registro {};

TEST_F(ConfigMaquina, OldConfigurationMovesWithItsRowAndKeyAndIsDroppedOnlyAfterTheCopy) {
    local->executa(QStringLiteral("create table configgrl (recno int, numerocaixa varchar(2), EmpresaLocal varchar(15),"
                                  " configuracaolocal longblob)"));
    // The cash desk number is empty here and the company is set, so the test can tell a value that
    // is filled in from one that is carried over.
    local->executa(QStringLiteral("insert into configgrl values (1,'',  'MATRIZ', null)"));
    local->executa(QStringLiteral("create table cfgrlblob (recno int not null auto_increment primary key, id_cfblob int, nome varchar(80),"
                                  " status varchar(1))"));
    local->executa(QStringLiteral("insert into cfgrlblob (id_cfblob,nome,status) values (1,'x','T'),(2,'y','F')"));
    // Creates the tables that bear the machine number, copies the old rows into them and then
    // drops the old tables.
    EXPECT_TRUE(CriaConfigMaq());
    EXPECT_FALSE(Existe(*local, QStringLiteral("configgrl")));
    EXPECT_FALSE(Existe(*local, QStringLiteral("cfgrlblob")));
    // One row, with MATRIZ carried over and the empty cash desk number filled with the machine's
    // own, a0.
    EXPECT_EQ(local->consulta(QStringLiteral("select concat(count(*),'|',max(empresalocal),'|',max(numerocaixa)) from configgrla0")).value(0),
              QStringLiteral("1|MATRIZ|a0"));
    EXPECT_EQ(local->consulta(QStringLiteral("select count(*) from cfgrlbloba0")).value(0), QStringLiteral("2"));
    // The old table had no such column, so finding it shows that the copied table was also brought
    // up to its declaration.
    EXPECT_EQ(TipoColuna(*local, QStringLiteral("configgrla0"), QStringLiteral("modelodocfiscalcx")), QStringLiteral("varchar(20)"));
    // The reseller shown at login and on the editor's page is part of the row.
    EXPECT_EQ(TipoColuna(*local, QStringLiteral("configgrla0"), QStringLiteral("revendanome")), QStringLiteral("varchar(60)"));
    EXPECT_EQ(TipoColuna(*local, QStringLiteral("configgrla0"), QStringLiteral("revendaemail")), QStringLiteral("varchar(100)"));
    // recno was a plain int in the old table; the move makes it the numbered key.
    EXPECT_EQ(local->consulta(QStringLiteral("select concat(column_key,extra) from information_schema.columns where table_schema=database()"
                                             " and table_name='configgrla0' and column_name='recno'")).value(0),
              QStringLiteral("PRIauto_increment"));
    comandosDdl.clear();
    EXPECT_TRUE(CriaConfigMaq());
    EXPECT_TRUE(comandosDdl.isEmpty()) << comandosDdl.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(local->consulta(QStringLiteral("select count(*) from configgrla0")).value(0), QStringLiteral("1"));
}

TEST_F(ConfigMaquina, FailedCopyKeepsTheOldRow) {
    local->executa(QStringLiteral("create table configgrl (recno int, numerocaixa varchar(2), EmpresaLocal varchar(15))"));
    local->executa(QStringLiteral("insert into configgrl values (1,'', 'MATRIZ')"));
    // an object of the new name that is not a table makes the copy fail
    local->executa(QStringLiteral("create view configgrla0 as select 1 as x"));
    // The copy fails and the call says so. Because the drop comes after the copy, the old row is
    // still there to be tried again.
    EXPECT_FALSE(CriaConfigMaq());
    EXPECT_EQ(local->consulta(QStringLiteral("select empresalocal from configgrl")).value(0), QStringLiteral("MATRIZ"));
}

TEST_F(ConfigMaquina, OptionRowsComeOneEachFromTheCatalogue) {
    // The first line holds all the parts: [principal], <secundario>, (terciario), the quaternario
    // between the bar and the exclamation mark, {key}, the default after the slash and the mobile
    // mark after the ampersand. The other lines leave parts out.
    proceda->ConfigBaseLocal = QStringList{
        QStringLiteral("[Caixa]<Impressão>(Cupom)|Via!{caixaimprime}/T\\&mobile"),
        QStringLiteral("[Caixa]{caixagaveta}/F\\"),
        QStringLiteral("   "),
        QStringLiteral("[Caixa]<Outra>{caixaimprime}/F\\"),  // the key listed twice gets one row
        QStringLiteral("[Balança]{balancaserial}/T\\"),
    };
    EXPECT_TRUE(CriaConfigMaq());
    // The last item compares id_cfblob with recno and gives 1 when they are equal. concat_ws skips
    // nulls, so the row of bars expected for caixagaveta also proves that missing parts are stored
    // as empty texts.
    const auto linhas = local->consulta(QStringLiteral(
        "select concat_ws('|',nome,status,principal,secundario,terciario,quaternario,mobile,id_cfblob=recno) from cfgrlbloba0 order by recno"));
    // Five lines, three rows: the blank line is skipped, and the second caixaimprime adds nothing.
    // The first listing wins, which is why that row is T under Impressão and not F under Outra.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0], QStringLiteral("caixaimprime|T|Caixa|Impressão|Cupom|Via|mobile|1"));
    EXPECT_EQ(linhas[1], QStringLiteral("caixagaveta|F|Caixa|||||1"));
    EXPECT_EQ(linhas[2], QStringLiteral("balancaserial|T|Balança|||||1"));
    // The catalogue grows by one option while the table already has rows. This routine fills an
    // empty table and does not compare it with the catalogue.
    proceda->ConfigBaseLocal << QStringLiteral("[Caixa]{novo}/T\\");
    EXPECT_TRUE(CriaMaqCfGrlBlob());  // has rows: nothing added
    EXPECT_EQ(local->consulta(QStringLiteral("select count(*) from cfgrlbloba0")).value(0), QStringLiteral("3"));
}

TEST_F(ConfigMaquina, MachineNumberInCapitalsGivesLowerCaseTableNames) {
    local->executa(QStringLiteral("create table maq (recno int not null auto_increment primary key, numero varchar(2))"));
    local->executa(QStringLiteral("insert into maq (numero) values ('A1')"));
    // Reads A1 from maq and puts it in lower case before the table names are built from it. On
    // servers where table names are case-sensitive, configgrlA1 and configgrla1 would be two
    // tables.
    EXPECT_TRUE(VerificaNumeroMaquina());
    EXPECT_EQ(NumeroMaquina, QStringLiteral("a1"));
    EXPECT_EQ(TabelaConfigGrl, QStringLiteral("configgrla1"));
    EXPECT_EQ(TabelaCfgrlBlob, QStringLiteral("cfgrlbloba1"));
    EXPECT_EQ(TabelaImpDup, QStringLiteral("impdupa1"));
    // The configuration row is created in the same call and already holds the number in lower
    // case.
    EXPECT_EQ(local->consulta(QStringLiteral("select concat(count(*),'|',max(numerocaixa)) from configgrla1")).value(0), QStringLiteral("1|a1"));
    EXPECT_TRUE(Existe(*local, QStringLiteral("ajustea1")));
    EXPECT_TRUE(Existe(*local, QStringLiteral("cfbalcaoa1")));
}

TEST_F(ConfigMaquina, NoMachineNumberAndNoAnswerEndsTheProgram) {
    bool encerrou = false;
    // Takes the place of ending the process, which would end the test run too. It holds a
    // reference to encerrou and is therefore removed before that variable goes out of scope.
    EncerraProgramaGancho = [&] { encerrou = true; };
    // Has to be set before the call, since the question is asked during it.
    apresentador.responde(QStringLiteral("NAO"));
    // With the hook in place the routine returns normally, and it returns true even here; the flag
    // and the message are what show that the program would have ended.
    EXPECT_TRUE(VerificaNumeroMaquina());
    EncerraProgramaGancho = nullptr;
    EXPECT_TRUE(encerrou);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("você não definiu o número da máquina")));
}

class Atualizacao : public Registro {
protected:
    // On a server the local and the shared connection reach one database.
    void Prepara(const QString& papel) {
        PapelMaquina = papel;
        // In any role but ESTACAO the local connection is closed and pointed at the shared
        // database, and bancoLocal makes the helpers below look there too. Left as it was, the
        // test would query a local database that the upgrade does not touch.
        if (papel != u"ESTACAO") {
            proceda->ZelvarLocal.desconecta();
            Aponta(proceda->ZelvarLocal, rede->nome());
            bancoLocal = rede.get();
        }
        // the machine chooser: this machine is "a0"
        EscolheMaquinaGancho = [] {
            // The number is set before CriaMaq, so the chooser ends with both the global and its
            // table in place.
            NumeroMaquina = QStringLiteral("a0");
            EXPECT_TRUE(CriaMaq());
        };
        // The parameters, program folder and lock wait are set before DataModuleCreate runs, so
        // nothing of the test program's own start reaches it.
        GenericoDb = new TGenericoDb();
        GenericoDb->Parametros.clear();
        GenericoDb->PastaPrograma.clear();
        // Keeps the test with a held lock short: the wait gives up after one second.
        GenericoDb->EsperaBloqueioSegundos = 1;
        GenericoDb->DataModuleCreate();
    }
    // The hook and the global object go first, while the databases they use are still there; the
    // base class clears up after them.
    void TearDown() override {
        EscolheMaquinaGancho = nullptr;
        delete GenericoDb;
        GenericoDb = nullptr;
        Registro::TearDown();
    }
    QString VersaoRede() { return rede->consulta(QStringLiteral("select VersaoRedeZelvarErp from configversao")).value(0); }
    BancoTemporario* bancoLocal = nullptr;
    // The database that holds the machine's tables: the shared one after Prepara with a server
    // role, otherwise the separate local one.
    BancoTemporario& L() { return bancoLocal ? *bancoLocal : *local; }
    // The local and the shared version sit in different columns of configversao, so on a server,
    // where both are in one database, they can still be told apart.
    QString VersaoLocal() { return L().consulta(QStringLiteral("select VersaoZelvarErp from configversao")).value(0); }
    bool Atualiza(const QString& v) {
        return GenericoDb->AtualizaVersao(v, QStringLiteral("configversao"), QStringLiteral("VersaoZelvarErp"),
                                          QStringLiteral("configversao"), QStringLiteral("VersaoRedeZelvarErp"));
    }
};

TEST_F(Atualizacao, FirstRunOfAStandAloneMachineStoresTheVersionAndTheNextRunUpgradesNothing) {
    Prepara(QStringLiteral("SERVIDOR"));
    // Given as 4.90.000-77 and stored as 4.90.000-077: the normalised form is what later runs
    // compare with.
    ASSERT_TRUE(Atualiza(QStringLiteral("4.90.000-77")));
    EXPECT_EQ(VersaoLocal(), QStringLiteral("4.90.000-077"));
    EXPECT_EQ(VersaoRede(), QStringLiteral("4.90.000-077"));
    EXPECT_TRUE(Existe(L(), QStringLiteral("configgrla0")));
    EXPECT_TRUE(Existe(*rede, TabelaLog));
    comandosDdl.clear();
    // The same version again: the stored number equals the program's, so no table is touched.
    ASSERT_TRUE(Atualiza(QStringLiteral("4.90.000-77")));
    EXPECT_TRUE(comandosDdl.isEmpty()) << comandosDdl.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Atualizacao, DamagedStoredVersionCountsAsZeroAndIsUpgraded) {
    Prepara(QStringLiteral("SERVIDOR"));
    // Damages both versions after Prepara has created the row. An unreadable version becomes 0,
    // which is lower than 490000077, so the upgrade runs and replaces it instead of stopping.
    rede->executa(QStringLiteral("update configversao set VersaoZelvarErp='lixo-x', VersaoRedeZelvarErp='lixo-x'"));
    ASSERT_TRUE(Atualiza(QStringLiteral("4.90.000-77")));
    EXPECT_EQ(VersaoLocal(), QStringLiteral("4.90.000-077"));
}

TEST_F(Atualizacao, WorkstationWaitsForAnotherUpgradeOfTheServerAndThenFindsItDone) {
    Prepara(QStringLiteral("ESTACAO"));
    // another workstation holds the upgrade lock
    Conexao outra(QStringLiteral("outra"));
    Aponta(outra, rede->nome());
    ASSERT_TRUE(outra.conecta());
    // The 0 means no waiting: the lock is taken at once or not at all.
    ASSERT_TRUE(outra.executa(QStringLiteral("do get_lock('%1', 0)").arg(NomeBloqueioAtualizacao())));
    // Returns true although the wait ran out: a workstation that finds another upgrade at work is
    // not stopped by it.
    ASSERT_TRUE(Atualiza(QStringLiteral("4.90.000-77")));
    EXPECT_TRUE(VersaoRede().isEmpty());  // nothing upgraded while the other one works

    // the other one finishes: it stored its version and let go
    ASSERT_TRUE(outra.executa(QStringLiteral("update configversao set VersaoRedeZelvarErp='4.90.000-077'")));
    ASSERT_TRUE(outra.executa(QStringLiteral("do release_lock('%1')").arg(NomeBloqueioAtualizacao())));
    ASSERT_TRUE(Atualiza(QStringLiteral("4.90.000-77")));
    EXPECT_EQ(VersaoLocal(), QStringLiteral("4.90.000-077"));  // only the local upgrade ran
    EXPECT_EQ(VersaoRede(), QStringLiteral("4.90.000-077"));
}

TEST_F(Atualizacao, WorkstationWithoutSharedVersionRowStopsTheProgram) {
    Prepara(QStringLiteral("ESTACAO"));
    // The row exists after Prepara, so it is deleted here. A workstation does not create the
    // shared row itself: it reports the damage and returns false.
    rede->executa(QStringLiteral("delete from configversao"));
    EXPECT_FALSE(Atualiza(QStringLiteral("4.90.000-77")));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("o arquivo de configuração de rede pode estar corrompido")));
}

TEST_F(Atualizacao, ParameterDTurnsColumnPruningOn) {
    Prepara(QStringLiteral("SERVIDOR"));
    // The d is in lower case and comes second, so the switch must be found in any place and in
    // either case.
    GenericoDb->Parametros = {QStringLiteral("N"), QStringLiteral("d")};
    // A column that no declaration names, added to a table Prepara has already created.
    L().executa(QStringLiteral("alter table cfbalcaoa0 add sobra int"));
    // A version one higher than in the other tests; the upgrade reads the parameter and turns
    // pruning on for the declarations that follow.
    ASSERT_TRUE(Atualiza(QStringLiteral("4.90.000-78")));
    EXPECT_EQ(proceda->LimparFields, QStringLiteral("S"));
    // Runs this table's declaration once more with pruning on, so the result does not depend on
    // whether the upgrade had already reached it.
    ReestruturaTabela(QStringLiteral("loc\\cfbalcaoa0"));
    EXPECT_TRUE(TipoColuna(L(), QStringLiteral("cfbalcaoa0"), QStringLiteral("sobra")).isEmpty());
}

} // namespace
