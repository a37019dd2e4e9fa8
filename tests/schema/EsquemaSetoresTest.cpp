// Declarations of the sector modules (restaurant, reconciliation, fuel
// station, union, pet and dental clinics, the smaller sector tables) and of
// the software supplier's back office, run through the registry on new
// databases of the test server: their tables as declared, their first rows
// and fix-ups, and a second run that changes nothing.

#include "support/ImprimeQString.h"
#include "AmbienteEsquema.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaCombustivel.h"
#include "schema/EsquemaOdonto.h"
#include "schema/EsquemaPet.h"
#include "schema/EsquemaRestaurante.h"
#include "schema/EsquemaServico.h"
#include "schema/EsquemaSetores.h"
#include "schema/EsquemaSindicato.h"
#include "schema/MotorTabelas.h"
#include "schema/RegistroTabelas.h"

#include <QImage>
#include <QSet>
#include <map>

namespace EsquemaSetoresTeste {

// Gathers the declaration lists of the seven modules into the one list that the tests walk. A
// module whose list is not named here is left out of the catalogue comparison and of the
// second-run test, and both would still pass without it.
std::vector<const DeclaracaoTabela*> Todas() {
    return DeclaracoesDasListas({&DeclaracoesRestaurante(), &DeclaracoesCombustivel(), &DeclaracoesSindicato(),
                                 &DeclaracoesPet(), &DeclaracoesOdonto(), &DeclaracoesSetores(), &DeclaracoesServico()});
}

// Searches only the modules gathered by Todas, so a case table in these tests has to use keys from
// those seven lists, prefix included, such as "loc\\movtanque".
const DeclaracaoTabela& Declaracao(const QString& chave) { return DeclaracaoEntre(Todas(), chave); }

// Fixture for tests that mostly share one rhythm: a first run creates and seeds a table, the test
// inserts or alters rows, and a second run has to apply the fix-ups to them. Results are read back
// as text, so one string list compares several rows and columns at once.
class EsquemaSetores : public AmbienteEsquema {
protected:
    // Prepares the databases through the base class first, then the tables the fix-ups read and
    // the two global hooks. The hooks come last because the tables created here do not need the
    // counting one.
    void SetUp() override {
        AmbienteEsquema::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked again here. Without this return the declarations below would run without a
        // prepared database.
        if (IsSkipped() || HasFatalFailure()) return;
        RegistroTabelas();
        // the tables the fix-ups join: customers, users
        for (const char* t : {"cliente", "vendedor"}) ExecutaDeclaracaoRegistrada(QLatin1String(t));
        // Stands in for the table recovery and only counts its calls. Returning true reports
        // success, and the restaurant tests read the counter to see whether the first hundred
        // tables were created.
        RecuperaMesasGancho = [this] {
            ++mesasRecuperadas;
            return true;
        };
        ReestruturaTabelaGancho = [](const QString& nome) { return ReestruturaTabela(nome); };
    }
    // Undoes the global state before the base class takes its part down. The recovery hook
    // captures this fixture, so leaving it set would give the next test a pointer to a destroyed
    // object; the replication flag goes back to "0" because the journal test switches it on.
    // GoogleTest also calls this after a skipped SetUp, where the assignments do no harm.
    void TearDown() override {
        ReestruturaTabelaGancho = nullptr;
        RecuperaMesasGancho = nullptr;
        ReplicacaoAtiva = QStringLiteral("0");
        AmbienteEsquema::TearDown();
    }

    // Chooses the database from the declaration's type: "tmp" and "local" have their own, and
    // every other value falls to the network database. The support server's "net\\" tables are
    // therefore looked for there too, unless their type says otherwise.
    const BancoTemporario& Banco(const DeclaracaoTabela& d) const {
        return d.tipo == u"tmp" ? *tmp : d.tipo == u"local" ? *local : *rede;
    }
    // Stops at the first declaration that fails and prints its key. The ASSERT only returns from
    // this helper, not from the test that called it, so the checks after the call still run and
    // may fail as a consequence.
    void RodaTodas() {
        for (const auto* d : Todas()) ASSERT_TRUE(ExecutaDeclaracaoRegistrada(d->chave)) << d->chave.toStdString();
    }
    // Runs one declaration by its key. As in RodaTodas, a failure marks the test as failed but
    // does not end the caller.
    void Roda(const char* chave) { ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QLatin1String(chave))) << chave; }
    // Reads the first value of the result as a number. An empty result or text that is no number
    // also gives 0, so an expected 0 does not by itself prove that the query returned a row.
    int Conta(const BancoTemporario& b, const QString& sql) const { return b.consulta(sql).value(0).toInt(); }
    int Linhas(const char* tabela) const { return Conta(*rede, QStringLiteral("select count(*) from ") + QLatin1String(tabela)); }
    QStringList Coluna(const QString& sql) const { return rede->consulta(sql); }

    // GoogleTest builds a new fixture object for each test, so the count starts at 0 every time
    // and covers the calls of one test only.
    int mesasRecuperadas = 0;
};

// ---- every declaration equals the catalogue ---------------------------------------

TEST_F(EsquemaSetores, EveryDeclarationLeavesItsTableAsDeclaredInTheListOfItsDatabase) {
    RodaTodas();
    // Each set is built from the begin of one call and the end of another, so the list functions
    // have to return the same container each time, not a fresh copy.
    const QSet<QString> rede_(TabelasRede().begin(), TabelasRede().end()), tmp_(TabelasTmp().begin(), TabelasTmp().end()),
        maquina(TabelasMaquina().begin(), TabelasMaquina().end());
    for (const auto* d : Todas()) {
        SCOPED_TRACE(d->chave.toStdString());
        // An empty list means that the table in the database and its declaration agree. On failure
        // the differences themselves are printed, under the key set by the trace above.
        EXPECT_EQ(DiferencasDeclaracao(Banco(*d).nome(), *d), QStringList());
        ASSERT_NE(BuscaDeclaracao(d->chave), nullptr);
        // the support server's tables are in no list: no pass creates them here
        if (d->chave.startsWith(u"net\\")) {
            // Looks for both spellings, since a list could hold the full key, such as
            // "net\\requisicao", or the bare table name "requisicao".
            EXPECT_FALSE(rede_.contains(d->chave) || rede_.contains(d->tabela.toLower()));
            continue;
        }
        if (d->tipo == u"tmp") EXPECT_TRUE(tmp_.contains(d->chave));
        else if (d->tipo == u"local") EXPECT_TRUE(maquina.contains(d->chave));
        else EXPECT_TRUE(rede_.contains(d->chave));
    }
}

TEST_F(EsquemaSetores, ColumnCountsFollowTheCatalogue) {
    RodaTodas();
    // Each case gives the key, the bare table name and the number of columns. Key and name differ
    // where the key has a prefix: "tmp\\agendatmp" is the table agendatmp. Adding or removing a
    // column in one of these declarations means changing its number here as well.
    const struct {
        const char* chave;
        const char* tabela;
        int colunas;
    } casos[] = {
        {"clicont", "clicont", 67},          {"modulos", "modulos", 16},   {"webcliente", "webcliente", 23},
        {"dskpasta", "dskpasta", 9},         {"manual", "manual", 6},      {"util", "util", 6},
        {"beta", "beta", 8},                 {"net\\requisicao", "requisicao", 8},
        {"net\\atendimento", "atendimento", 15},
        {"mesas", "mesas", 26},              {"movdet", "movdet", 68},     {"trabalhador", "trabalhador", 42},
        {"dentista", "dentista", 112},       {"selecao", "selecao", 109},  {"intervencao", "intervencao", 73},
        {"loc\\movtanque", "movtanque", 8}, {"tmp\\agendatmp", "agendatmp", 26}, {"tmp\\radiotmp", "radiotmp", 7},
        {"domingo", "domingo", 23},          {"agnhst", "agnhst", 23},     {"imggrupofastfood", "imggrupofastfood", 3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        const auto& d = Declaracao(QString::fromLatin1(c.chave));
        EXPECT_EQ(d.nomeAtual(), QLatin1String(c.tabela));
        // The number is compared twice, with the declaration here and with the created table
        // below. Agreement of both shows that the run neither dropped a declared column nor added
        // one of its own.
        EXPECT_EQ(int(d.colunas.size()), c.colunas);
        // information_schema describes every database of the server, so the schema name has to be
        // part of the condition; a table of the same name elsewhere would otherwise add its
        // columns to the count.
        EXPECT_EQ(Conta(Banco(d), QStringLiteral("select count(*) from information_schema.columns where table_schema='%1' and "
                                                 "table_name='%2'").arg(Banco(d).nome(), QLatin1String(c.tabela))),
                  c.colunas);
    }
}

TEST_F(EsquemaSetores, IndexesCoverTheirColumns) {
    RodaTodas();
    // The column list is compared as one string, so the order inside an index counts too:
    // "mesa,empresa" would not match an index on "empresa,mesa".
    const struct {
        const char* tabela;
        const char* indice;
        const char* colunas;
    } casos[] = {
        {"clicont", "numcont", "numerocontrato"},
        // the declared column `Pasta` does not exist: the folder's database name
        {"dskpasta", "dskPasta", "mysqlpasta"},
        {"webcontador", "webcontador", "pais,estado"},
        {"mesas", "mesaempresa", "mesa,empresa"},
        {"bomba", "NomeEmp", "nome,empresa"},
        // the worker index is the employment's; the worker keeps its own two
        {"sindicatoemprego", "id_trabalhador", "id_trabalhador"},
        {"segunda", "SegPac", "paciente"},
        {"quinta", "QuiPac", "paciente"},
        {"domingo", "DomPac", "paciente"},
        {"sabado", "DentData", "dentista,data"},
        {"petanimal", "clianimal", "id_cliente,nome"},
    };
    // The statistics view has one row for each column of an index, so only distinct names count
    // the indexes themselves. The primary key is left out, which leaves the two of the worker.
    EXPECT_EQ(Conta(*rede, QStringLiteral("select count(distinct index_name) from information_schema.statistics where "
                                          "table_schema='%1' and table_name='trabalhador' and index_name<>'PRIMARY'")
                               .arg(rede->nome())),
              2);
    // An empty column list is expected because id_trabalhador must not exist as an index on this
    // table; the same name is required on sindicatoemprego in the cases above.
    EXPECT_EQ(ColunasIndice(*rede, QStringLiteral("trabalhador"), QStringLiteral("id_trabalhador")), QString());
    for (const auto& c : casos)
        EXPECT_EQ(ColunasIndice(*rede, QLatin1String(c.tabela), QLatin1String(c.indice)), QLatin1String(c.colunas))
            << c.tabela << "." << c.indice;
}

// ---- fix-ups -----------------------------------------------------------------------

TEST_F(EsquemaSetores, ContractWithoutFirstContractDateTakesItsStart) {
    Roda("clicont");
    // Three cases: SEM lacks the first contract date and has to take its start, COM has both and
    // must keep the older date, and NADA has neither, so there is nothing to copy and it stays
    // null.
    rede->executa(QStringLiteral("insert into clicont (cliente,inicio,dataprimeirocontrato) values "
                                 "('SEM','2021-03-04',null),('COM','2022-01-01','2019-05-06'),('NADA',null,null)"));
    // Forgets the statements that created the table, so the check at the end sees only what the
    // second run sent.
    comandosDdl.clear();
    Roda("clicont");
    // The ifnull is needed because concat gives null as soon as one part is null, and the NADA row
    // could then not be told by its name.
    EXPECT_EQ(Coluna(QStringLiteral("select concat(cliente,'=',ifnull(dataprimeirocontrato,'-')) from clicont order by recno")),
              (QStringList{QStringLiteral("SEM=2021-03-04"), QStringLiteral("COM=2019-05-06"), QStringLiteral("NADA=-")}));
    // Filling in the date changes rows only. A statement logged here would mean that the run still
    // found the structure different from the declaration.
    EXPECT_TRUE(comandosDdl.isEmpty()) << comandosDdl.join(u'\n').toStdString();
}

// ---- restaurant ----------------------------------------------------------------------

TEST_F(EsquemaSetores, NewRestaurantGetsAHundredFreeTablesOnceAndTheKitchenNotes) {
    Roda("mesas");
    Roda("obscoz");
    EXPECT_EQ(Linhas("mesas"), 100);
    // The recovery hook belongs to the creation of the first tables and has run once by now,
    // although obscoz was run as well.
    EXPECT_EQ(mesasRecuperadas, 1);
    // concat_ws leaves out nulls but keeps empty strings. The gap in "L||S" therefore shows that
    // empresa is an empty string; a null would give "L|S".
    const QStringList mesas = Coluna(QStringLiteral("select concat_ws('|',mesa,mesanumero,situacao,empresa,cobrarservicos,fumante) "
                                                    "from mesas order by recno"));
    ASSERT_EQ(mesas.size(), 100);
    EXPECT_EQ(mesas.first(), QStringLiteral("001|1|L||S|N"));
    // Position 11 is the twelfth row: the name is padded to three digits, "012", while the number
    // beside it is a plain 12.
    EXPECT_EQ(mesas.value(11), QStringLiteral("012|12|L||S|N"));
    EXPECT_EQ(mesas.last(), QStringLiteral("100|100|L||S|N"));

    const QStringList notas = Coluna(QStringLiteral("select concat(codigo,'=',descricao) from obscoz order by recno"));
    EXPECT_EQ(notas.size(), 22);
    EXPECT_EQ(notas.first(), QStringLiteral("1=VIAGEM"));
    EXPECT_EQ(notas.last(), QStringLiteral("56=NA REFEICAO"));
    // The codes of the notes are not a continuous series: 22 rows end at code 56. BEM PASSADO
    // appears under 15, 16 and 18 but not under 17, so the codes cannot be replaced by a running
    // count.
    EXPECT_FALSE(notas.contains(QStringLiteral("17=BEM PASSADO")));
    for (const char* n : {"15=BEM PASSADO", "16=BEM PASSADO", "18=BEM PASSADO"}) EXPECT_TRUE(notas.contains(QLatin1String(n))) << n;

    // a numbered table keeps its number from its name, the counter row has none
    rede->executa(QStringLiteral("update mesas set mesanumero=null where mesa='012'"));
    // BLC contains no number, so the next run has to give it 0, while table 012, emptied just
    // above, gets 12 back from its name.
    rede->executa(QStringLiteral("insert into mesas (mesa,empresa,situacao) values ('BLC','LOJA','L')"));
    Roda("mesas");
    EXPECT_EQ(Coluna(QStringLiteral("select mesanumero from mesas where mesa in ('012','BLC') order by recno")),
              (QStringList{QStringLiteral("12"), QStringLiteral("0")}));
    // The hundred tables plus BLC. A second seeding would show here as 201 rows, and as another
    // call in the counter below.
    EXPECT_EQ(Linhas("mesas"), 101);
    EXPECT_EQ(mesasRecuperadas, 1);
}

TEST_F(EsquemaSetores, RestaurantWithAnyTableGetsNoneOfTheFirstOnes) {
    // An existing table with only two columns. The run has to add the missing ones, mesanumero
    // among them, before the fix-up can number the row.
    rede->executa(QStringLiteral("create table mesas (recno int not null auto_increment primary key, mesa varchar(4))"));
    rede->executa(QStringLiteral("insert into mesas (mesa) values ('BLC')"));
    Roda("mesas");
    EXPECT_EQ(Coluna(QStringLiteral("select concat(mesa,'=',mesanumero) from mesas")), QStringList{QStringLiteral("BLC=0")});
    // One row of any kind is enough to stop the seeding, and without seeding the recovery hook is
    // not called either.
    EXPECT_EQ(mesasRecuperadas, 0);
}

// ---- fuel station ----------------------------------------------------------------------

TEST_F(EsquemaSetores, FuelLinesArePurchasesAndTakeTheProductOfTheirCompanysTank) {
    Roda("tanque");
    Roda("bomba");
    Roda("movdet");
    // Both companies have a tank called T1 with different products. A join on the tank name alone
    // could give a line the other company's product.
    rede->executa(QStringLiteral("insert into tanque (empresa,nome,codigo) values ('ALFA','T1','000001'),('BETA','T1','000002')"));
    rede->executa(QStringLiteral("insert into bomba (empresa,nome,tanque) values ('ALFA','01','T1'),('BETA','01','T1')"));
    // The first two lines lack type and product, once as null and once as an empty string, and
    // have to become type 2 with 000001 for ALFA and 000002 for BETA. The third names a tank that
    // does not exist and the fourth a company without tanks; both already have values, which must
    // survive.
    rede->executa(QStringLiteral("insert into movdet (empresa,numero,tanque,tipo,codigo) values "
                                 "('ALFA','1','T1',null,''),('BETA','2','T1','',''),('BETA','3','T9','1','X'),"
                                 "('GAMA','4','T1','2','Y')"));
    Roda("movdet");
    EXPECT_EQ(Coluna(QStringLiteral("select concat_ws('|',empresa,numero,tipo,codigo) from movdet order by recno")),
              (QStringList{QStringLiteral("ALFA|1|2|000001"), QStringLiteral("BETA|2|2|000002"), QStringLiteral("BETA|3|1|X"),
                           QStringLiteral("GAMA|4|2|Y")}));
    // a pump and a tank of one name stay one per company
    EXPECT_EQ(Coluna(QStringLiteral("select concat(b.empresa,'=',t.codigo) from bomba b join tanque t on t.nome=b.tanque and "
                                    "t.empresa=b.empresa order by b.recno")),
              (QStringList{QStringLiteral("ALFA=000001"), QStringLiteral("BETA=000002")}));
}

TEST_F(EsquemaSetores, RatesOfOlderFuelLinesAndBloodCountsAreChangedOnlyWhileTheyDiffer) {
    // Builds both tables with older column types before the declarations run: fewer decimals in
    // movdet, text and whole numbers in pethemograma. The mixed case of IcmsSubstituicao also
    // checks that the column is found whatever its case, as column names ignore it.
    rede->executa(QStringLiteral("create table movdet (recno int not null auto_increment primary key, mva double(16,4),"
                                 " IcmsSubstituicao double(12,4))"));
    rede->executa(QStringLiteral("create table pethemograma (recno int not null auto_increment primary key,"
                                 " plaquetas varchar(20), leucocitos int)"));
    rede->executa(QStringLiteral("insert into movdet (mva,icmssubstituicao) values (1.1234,2.5)"));
    rede->executa(QStringLiteral("insert into pethemograma (plaquetas,leucocitos) values ('250000',8000)"));
    // The first pass has to change the types and the second has to find nothing left to do. The
    // statement log is cleared at the start of each pass, so the check on the second does not see
    // the changes of the first.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        comandosDdl.clear();
        Roda("movdet");
        Roda("pethemograma");
        for (const char* c : {"movdet.mva", "movdet.icmssubstituicao", "pethemograma.plaquetas", "pethemograma.leucocitos"}) {
            // Splits an entry such as "movdet.mva" into table and column for the query below.
            const QStringList tc = QString::fromLatin1(c).split(u'.');
            // The expected type follows from the first letter of the column: plaquetas and
            // leucocitos begin with p or l and expect double(16,4), the two rates double(16,7). A
            // column added to the list has to fit this rule or the rule has to change.
            EXPECT_EQ(rede->consulta(QStringLiteral("select column_type from information_schema.columns where table_schema='%1'"
                                                    " and table_name='%2' and column_name='%3'").arg(rede->nome(), tc[0], tc[1])),
                      QStringList{tc[1].startsWith(u"p") || tc[1].startsWith(u"l") ? QStringLiteral("double(16,4)")
                                                                                   : QStringLiteral("double(16,7)")})
                << c;
        }
        if (vez == 1) EXPECT_TRUE(comandosDdl.isEmpty()) << comandosDdl.join(u'\n').toStdString();
    }
    // The values must survive the change of type; only the number of decimals shown grows, from
    // 1.1234 to 1.1234000.
    EXPECT_EQ(Coluna(QStringLiteral("select concat(mva,'|',icmssubstituicao) from movdet")),
              QStringList{QStringLiteral("1.1234000|2.5000000")});
    // The platelet count was stored as text, so this also covers the conversion of '250000' to a
    // number.
    EXPECT_EQ(Coluna(QStringLiteral("select concat(plaquetas,'|',leucocitos) from pethemograma")),
              QStringList{QStringLiteral("250000.0000|8000.0000")});
}

TEST_F(EsquemaSetores, TankDayBalanceLivesInTheWorkstationsLocalDatabase) {
    // Membership in the machine list is a condition for the rest: the pass further down could
    // otherwise leave movtanque alone simply because it does not know it.
    ASSERT_TRUE(TabelasMaquina().contains(QStringLiteral("loc\\movtanque")));
    Roda("loc\\movtanque");
    EXPECT_TRUE(Existe(*local, QStringLiteral("movtanque")));
    EXPECT_FALSE(Existe(*rede, QStringLiteral("movtanque")));
    // the per-machine pass finds it there and runs nothing more
    comandosDdl.clear();
    // This pass may create other local tables, so the log is filtered by name and only statements
    // that mention movtanque count.
    CriaTabelasLocaisMaquina();
    EXPECT_TRUE(comandosDdl.filter(QStringLiteral("movtanque"), Qt::CaseInsensitive).isEmpty()) << comandosDdl.join(u'\n').toStdString();
}

// ---- union -----------------------------------------------------------------------------

TEST_F(EsquemaSetores, KinshipDegreesAndWorkerIdsFollowTheirKeys) {
    Roda("parentesco");
    Roda("trabalhador");
    Roda("cargocipa");
    // The condition on the id is part of the check: a row whose id differs from its recno would be
    // missing from the result, so the list proves both texts and ids.
    EXPECT_EQ(Coluna(QStringLiteral("select descricao from parentesco where id_parentesco=recno order by recno")),
              (QStringList{QStringLiteral("Pai"), QStringLiteral("Mãe"), QStringLiteral("Filho(a)"), QStringLiteral("Sobrinho(a)"),
                           QStringLiteral("Cunhado(a)"), QStringLiteral("Genro"), QStringLiteral("Nora"), QStringLiteral("Neto(a)")}));
    // The explicit record numbers make the source of the id visible: 0 becomes 10 and null becomes
    // 11, while 99 is already an id and stays although it differs from record 12.
    rede->executa(QStringLiteral("insert into trabalhador (recno,nome,id_trabalhador) values (10,'A',0),(11,'B',null),(12,'C',99)"));
    rede->executa(QStringLiteral("insert into cargocipa (recno,descricao,id_cargocipa) values (5,'X',null)"));
    Roda("trabalhador");
    Roda("cargocipa");
    EXPECT_EQ(Coluna(QStringLiteral("select concat(nome,'=',id_trabalhador) from trabalhador order by recno")),
              (QStringList{QStringLiteral("A=10"), QStringLiteral("B=11"), QStringLiteral("C=99")}));
    EXPECT_EQ(Coluna(QStringLiteral("select id_cargocipa from cargocipa")), QStringList{QStringLiteral("5")});
}

TEST_F(EsquemaSetores, DuesWithoutDateGetTheFirstDayOfAProcessingMonthFrom2014On) {
    Roda("sindicatomensalidade");
    // Year and month are text, so the cases cover spelling as well as range. "3", "03" and " 1"
    // count as months, and 2014 is the first year accepted. An earlier year, a month of 0, 13 or
    // -1, letters and empty text leave the date null, shown as "-".
    const struct {
        const char* ano;
        const char* mes;
        const char* data;
    } casos[] = {
        {"2015", "3", "2015-03-01"}, {"2015", "03", "2015-03-01"}, {"2014", "12", "2014-12-01"}, {"2016", " 1", "2016-01-01"},
        {"2013", "5", "-"},          {"2015", "0", "-"},           {"2015", "13", "-"},          {"abcd", "3", "-"},
        {"2015", "x", "-"},          {"", "", "-"},                {"2015", "-1", "-"},
    };
    for (const auto& c : casos)
        rede->executa(QStringLiteral("insert into sindicatomensalidade (ano,mesprocesso) values ('%1','%2')")
                          .arg(QLatin1String(c.ano), QLatin1String(c.mes)));
    // A line that already has a date and a quantity; the run must keep both, even though its year
    // and month alone would give 2015-03-01.
    rede->executa(QStringLiteral("insert into sindicatomensalidade (ano,mesprocesso,data,qtde) values ('2015','3','2020-07-09',4)"));
    Roda("sindicatomensalidade");
    const QStringList datas = Coluna(QStringLiteral("select ifnull(data,'-') from sindicatomensalidade order by recno"));
    // The rows were inserted in the order of the cases and are read by recno, so position i in the
    // result belongs to case i.
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(datas.value(int(i)), QLatin1String(casos[i].data)) << casos[i].ano << "/" << casos[i].mes;
    EXPECT_EQ(datas.last(), QStringLiteral("2020-07-09"));
    // The lines inserted without a quantity all show 1, and the one entered as 4 keeps it.
    EXPECT_EQ(Coluna(QStringLiteral("select distinct qtde from sindicatomensalidade order by qtde")),
              (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
}

TEST_F(EsquemaSetores, SitesAreActiveByDefaultAndTakeTheirCustomersCnpjEveryTime) {
    Roda("sindicatoobra");
    rede->executa(QStringLiteral("insert into cliente (id_cliente,fantasia,cgc) values (7,'CONSTRUTORA','11.111.111/0001-11')"));
    // One site points to customer 7 but has a typed number and no status; the other has no
    // customer and keeps both its own number and the status Parada.
    rede->executa(QStringLiteral("insert into sindicatoobra (nome,id_cliente,cnpjexecutora,status) values "
                                 "('COM CLIENTE',7,'digitado',null),('SEM CLIENTE',0,'22.222.222/0001-22','Parada')"));
    Roda("sindicatoobra");
    // The number changes after a run has already copied the first one. A fix-up that only filled
    // empty fields would leave the old number, so the result has to show 33.333.333/0001-33.
    rede->executa(QStringLiteral("update cliente set cgc='33.333.333/0001-33' where id_cliente=7"));
    Roda("sindicatoobra");
    EXPECT_EQ(Coluna(QStringLiteral("select concat_ws('|',nome,cnpjexecutora,status) from sindicatoobra order by recno")),
              (QStringList{QStringLiteral("COM CLIENTE|33.333.333/0001-33|Ativa"),
                           QStringLiteral("SEM CLIENTE|22.222.222/0001-22|Parada")}));
}

// ---- pet clinic ----------------------------------------------------------------------

TEST_F(EsquemaSetores, PetListsAreSeededAndRecordsWithoutIdOrKindAreCompleted) {
    // Creates all six tables before rows are inserted. The first three lists are checked as
    // seeded, the other three tables serve the completion of records below.
    for (const char* t : {"pethabitacao", "petlaboratorio", "petsituacao", "petvacina", "petanimal", "petmedicamento"}) Roda(t);
    EXPECT_EQ(Coluna(QStringLiteral("select descricao from pethabitacao where id_habitacao=recno order by recno")),
              (QStringList{QStringLiteral("Apartamento"), QStringLiteral("Casa"), QStringLiteral("Fazenda")}));
    EXPECT_EQ(Coluna(QStringLiteral("select descricao from petlaboratorio where id_laboratorio=recno order by recno")),
              (QStringList{QStringLiteral("Pfizer"), QStringLiteral("Virbac"), QStringLiteral("Basken")}));
    EXPECT_EQ(Coluna(QStringLiteral("select descricao from petsituacao order by recno")),
              (QStringList{QStringLiteral("Em Atendimento"), QStringLiteral("Concluído"), QStringLiteral("Finalizado"),
                           // the list's column holds 20 characters
                           QStringLiteral("Pendente de Pagament"), QStringLiteral("Hora Marcada"),
                           QStringLiteral("Aguardando Dono"), QStringLiteral("Leva e Traz"), QStringLiteral("Pendente Produto")}));

    rede->executa(QStringLiteral("insert into petvacina (descricao,tipo) values ('V8',null),('RAIVA','Filhote')"));
    // REX with 0 and MIA with null take their record numbers, 20 and 21; TOM keeps 5 although its
    // record is 22.
    rede->executa(QStringLiteral("insert into petanimal (recno,nome,id_animal) values (20,'REX',0),(21,'MIA',null),(22,'TOM',5)"));
    rede->executa(QStringLiteral("insert into petmedicamento (recno,nomecomercial,id_medicamento) values (3,'X',0)"));
    for (const char* t : {"petvacina", "petanimal", "petmedicamento"}) Roda(t);
    EXPECT_EQ(Coluna(QStringLiteral("select concat(descricao,'=',tipo) from petvacina order by recno")),
              (QStringList{QStringLiteral("V8=Adulto"), QStringLiteral("RAIVA=Filhote")}));
    EXPECT_EQ(Coluna(QStringLiteral("select concat(nome,'=',id_animal) from petanimal order by recno")),
              (QStringList{QStringLiteral("REX=20"), QStringLiteral("MIA=21"), QStringLiteral("TOM=5")}));
    EXPECT_EQ(Coluna(QStringLiteral("select id_medicamento from petmedicamento")), QStringList{QStringLiteral("3")});
}

// ---- dental clinic ---------------------------------------------------------------------

TEST_F(EsquemaSetores, ClinicalListsAreSeededInOrderAndFindingsCarryTheDentalSymbol) {
    for (const char* t : {"motivo", "periodonto", "anomalia", "periapic", "outros", "procede", "convenious", "espdente", "dentista"})
        Roda(t);
    const QStringList motivos = Coluna(QStringLiteral("select descricao from motivo order by recno"));
    // Has to stop the test when the size is wrong, because first and last below may not be called
    // on an empty list.
    ASSERT_EQ(motivos.size(), 20);
    EXPECT_EQ(motivos.first(), QStringLiteral("ARCO LINGUAL"));
    EXPECT_EQ(motivos.value(6), QStringLiteral("CONTENÇÃO"));
    EXPECT_EQ(motivos.last(), QStringLiteral("TROCA DE RETRAÇÃO"));

    const QByteArray simbolo = BytesSimboloDental();
    // An empty symbol would make the comparison by hex further down meaningless, so the test ends
    // here. The next check makes sure that Qt can read the bytes as a BMP picture.
    ASSERT_FALSE(simbolo.isEmpty());
    EXPECT_FALSE(QImage::fromData(simbolo, "BMP").isNull());
    const struct {
        const char* tabela;
        int linhas;
        const char* primeira;
        const char* ultima;
    } casos[] = {
        {"periodonto", 12, "Cálculo dentário", "Perda óssea Localizada (Vestibular/lingual)"},
        {"anomalia", 20, "Anodontia", "Transposição"},
        {"periapic", 5, "Aumento  do espaço periamentário", "Rarefação óssea periapical difusa"},
        {"outros", 1, "Outros", "Outros"},
        {"procede", 3, "IMPLANTE STANDARD", "COROA CERAMICA"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabela);
        const QString t = QLatin1String(c.tabela);
        const QStringList d = Coluna(QStringLiteral("select descricao from %1 order by recno").arg(t));
        ASSERT_EQ(d.size(), c.linhas);
        EXPECT_EQ(d.first(), QString::fromUtf8(c.primeira));
        EXPECT_EQ(d.last(), QString::fromUtf8(c.ultima));
        // the picture by its bytes
        EXPECT_EQ(Coluna(QStringLiteral("select distinct hex(simbolo) from %1").arg(t)),
                  QStringList{QString::fromLatin1(simbolo.toHex().toUpper())});
    }
    EXPECT_EQ(Coluna(QStringLiteral("select concat_ws('|',descricao,valor,planosaude,indicerelacionado) from procede order by recno")),
              (QStringList{QStringLiteral("IMPLANTE STANDARD|900.0000|PARTICULAR|PARTICULAR"),
                           QStringLiteral("IMPLANTE OSSEOTITE|1900.0000|PARTICULAR|PARTICULAR"),
                           QStringLiteral("COROA CERAMICA|990.0000|PARTICULAR|PARTICULAR")}));
    EXPECT_EQ(Coluna(QStringLiteral("select concat(planosaude,'=',indice) from convenious")),
              QStringList{QStringLiteral("PARTICULAR=1.0000")});
    EXPECT_EQ(Coluna(QStringLiteral("select descricao from espdente")), QStringList{QStringLiteral("Cirurgião Dentista")});
    // The comparison inside concat gives 1 when the id equals the record number, so
    // "PROFISSIONAL=1" does not mean that the id itself is 1.
    EXPECT_EQ(Coluna(QStringLiteral("select concat(nome,'=',id_dentista=recno) from dentista")),
              QStringList{QStringLiteral("PROFISSIONAL=1")});
}

TEST_F(EsquemaSetores, ProceduresWithoutPlanAndProfessionalsWithoutIdAreCompleted) {
    Roda("procede");
    Roda("dentista");
    // Procedure A has a null plan and an empty index name, and both have to become PARTICULAR. B
    // belongs to another plan and must not change.
    rede->executa(QStringLiteral("insert into procede (descricao,planosaude,indicerelacionado) values "
                                 "('A',null,''),('B','UNIMED','UNIMED')"));
    // Record numbers from 30 on keep these two apart from the professional created by the first
    // run, and let the query below select them.
    rede->executa(QStringLiteral("insert into dentista (recno,nome,id_dentista) values (30,'DRA',0),(31,'DR',7)"));
    Roda("procede");
    Roda("dentista");
    // The first run seeds three procedures, so the inserted ones are the records after 3.
    EXPECT_EQ(Coluna(QStringLiteral("select concat_ws('|',descricao,planosaude,indicerelacionado) from procede where recno>3 "
                                    "order by recno")),
              (QStringList{QStringLiteral("A|PARTICULAR|PARTICULAR"), QStringLiteral("B|UNIMED|UNIMED")}));
    EXPECT_EQ(Coluna(QStringLiteral("select concat(nome,'=',id_dentista) from dentista where recno>=30 order by recno")),
              (QStringList{QStringLiteral("DRA=30"), QStringLiteral("DR=7")}));
    // Three seeded and two inserted: the second run must not add its procedures again.
    EXPECT_EQ(Linhas("procede"), 5);
}

// ---- sector tables ---------------------------------------------------------------------

TEST_F(EsquemaSetores, ShortListsAreSeededOnceAndMediaGetTheirIds) {
    for (const char* t : {"pontooco", "tiposer", "civil", "ciente"}) Roda(t);
    EXPECT_EQ(Coluna(QStringLiteral("select descricao from pontooco order by recno")),
              (QStringList{QStringLiteral("Médico"), QStringLiteral("Dentista"), QStringLiteral("Greve de Onibus")}));
    EXPECT_EQ(Coluna(QStringLiteral("select descricao from tiposer order by recno")),
              (QStringList{QStringLiteral("GARANTIA"), QStringLiteral("CONTRATO"), QStringLiteral("REVISÃO"),
                           QStringLiteral("MANUTENÇÃO")}));
    EXPECT_EQ(Linhas("civil"), 5);
    EXPECT_EQ(Coluna(QStringLiteral("select concat(id_MidiaIndicacao,'=',descricao) from ciente where id_midiaindicacao=recno "
                                    "order by recno")),
              (QStringList{QStringLiteral("1=JORNAL"), QStringLiteral("2=OUTDOOR"), QStringLiteral("3=REVISTA"),
                           QStringLiteral("4=AMIGO"), QStringLiteral("5=BUSDOOR"), QStringLiteral("6=FOLDER"),
                           QStringLiteral("7=CONGRESSO")}));
    // Inserted without an id after the seven seeded media. It becomes record 8, and the next run
    // has to copy that number into its id.
    rede->executa(QStringLiteral("insert into ciente (descricao) values ('RADIO')"));
    for (const char* t : {"pontooco", "tiposer", "civil", "ciente"}) Roda(t);
    EXPECT_EQ(Coluna(QStringLiteral("select id_midiaindicacao from ciente where descricao='RADIO'")), QStringList{QStringLiteral("8")});
    // The media count is 8 because of RADIO; the other three lists keep the size they were seeded
    // with.
    EXPECT_EQ(Linhas("pontooco") + Linhas("tiposer") + Linhas("civil") + Linhas("ciente"), 3 + 4 + 5 + 8);
}

TEST_F(EsquemaSetores, LawyersActivityWithoutCompanyTakesItsLawyers) {
    Roda("jusatividade");
    rede->executa(QStringLiteral("insert into vendedor (id_vendedor,apelido,empresa) values (4,'DRA','MATRIZ')"));
    // The first two lines have no company, once empty and once null, and take MATRIZ from lawyer
    // 4. FILIAL is kept, and lawyer 9 has no user record, so his line stays an empty string, shown
    // as "9=" and not as "9=-".
    rede->executa(QStringLiteral("insert into jusatividade (id_advogado,empresa) values (4,''),(4,null),(4,'FILIAL'),(9,'')"));
    Roda("jusatividade");
    EXPECT_EQ(Coluna(QStringLiteral("select concat(id_advogado,'=',ifnull(empresa,'-')) from jusatividade order by recno")),
              (QStringList{QStringLiteral("4=MATRIZ"), QStringLiteral("4=MATRIZ"), QStringLiteral("4=FILIAL"), QStringLiteral("9=")}));
}

// ---- journal ---------------------------------------------------------------------------

TEST_F(EsquemaSetores, SeedsAndFixUpsOfAReplicatingMachineAreNotJournalled) {
    // The journal table has to exist before replication is switched on; the count at the end reads
    // it in the local database.
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("sincronia")));
    ReplicacaoAtiva = QStringLiteral("1");
    // An older worker table with a row lacking its id, so that the run adds columns and applies a
    // fix-up while replication is on, besides seeding the new tables.
    rede->executa(QStringLiteral("create table trabalhador (recno int not null auto_increment primary key, id_trabalhador int)"));
    rede->executa(QStringLiteral("insert into trabalhador (id_trabalhador) values (0)"));
    for (const char* t : {"trabalhador", "parentesco", "cargocipa", "ciente", "movdet", "sindicatomensalidade", "mesas", "procede"})
        Roda(t);
    // These two checks show that the fix-up and the seeds really took place. Without them an empty
    // journal could also mean that nothing was written.
    EXPECT_EQ(Coluna(QStringLiteral("select id_trabalhador from trabalhador")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Linhas("parentesco"), 8);
    EXPECT_EQ(local->consulta(QStringLiteral("select count(*) from sincronia")), QStringList{QStringLiteral("0")});
}

// ---- a second pass -------------------------------------------------------------------

TEST_F(EsquemaSetores, SecondRunSendsNoDdlAndChangesNoRow) {
    RodaTodas();
    std::map<QString, QStringList> antes;
    // Keeps the rows of every table after the first run, under the declaration's key and not the
    // table name, since a bare name could occur in more than one database.
    for (const auto* d : Todas()) antes[d->chave] = ConteudoTabela(Banco(*d), d->nomeAtual());
    // The first run's statements have to be forgotten here, or the check after the second run
    // would always fail.
    comandosDdl.clear();
    RodaTodas();
    EXPECT_TRUE(comandosDdl.isEmpty()) << comandosDdl.join(u'\n').toStdString();
    // Comparing the contents catches what the statement log cannot: a seed inserted twice, or a
    // fix-up that changes a row again although it was already complete.
    for (const auto* d : Todas()) EXPECT_EQ(ConteudoTabela(Banco(*d), d->nomeAtual()), antes[d->chave]) << d->chave.toStdString();
}

} // namespace EsquemaSetoresTeste
