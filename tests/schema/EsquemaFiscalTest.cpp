// Declarations of the fiscal documents and tax tables, the transport
// documents, the tax-file registers and the scratch tables of sales,
// payment, stock work, reports and listings, run through the registry on new
// databases of the test server; and the registry passes and rebuilds that
// reach them.

#include "support/ImprimeQString.h"
#include "support/EsquemaTeste.h"

#include "core/Empresas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaFiscal.h"
#include "schema/EsquemaSped.h"
#include "schema/EsquemaTemporarias.h"
#include "schema/EsquemaTransporte.h"
#include "schema/MaquinaTabelas.h"
#include "schema/MotorTabelas.h"
#include "schema/RegistroTabelas.h"
#include "schema/ReparosDados.h"

#include <QRegularExpression>
#include <QSet>
#include <map>


namespace {

// The four lists are joined here and nowhere else, so a declaration added to one of them comes
// under the loops over every declaration without a change to those tests. Tests that need fixed
// counts or names keep their own tables of cases.
std::vector<const DeclaracaoTabela*> Todas() {
    return DeclaracoesDasListas({&DeclaracoesFiscal(), &DeclaracoesTransporte(), &DeclaracoesSped(), &DeclaracoesTemporarias()});
}

// The joined vector lives only until the end of this statement. The reference must therefore lead
// to the declaration behind one of its pointers, which outlives the vector.
const DeclaracaoTabela& Declaracao(const QString& chave) { return DeclaracaoEntre(Todas(), chave); }

// The table a declaration leaves: the scratch copy of the sale lines is
// declared with four decimals for IcmsSubstituicao and then widened.
DeclaracaoTabela Esperada(const DeclaracaoTabela& d) {
    // Works on a copy, since the declarations belong to the lists that the registry also reads; a
    // change made in place would reach the later runs and comparisons.
    DeclaracaoTabela e = d;
    // Both comparisons are case-sensitive, so the literals must be spelled as the declaration
    // spells them. If they no longer matched, the copy would keep four decimals and the comparison
    // with the widened table would report a difference.
    if (d.chave == u"tmp\\vendadet")
        for (auto& c : e.colunas)
            if (c.nome == u"icmssubstituicao") c.tamanho = QStringLiteral("16,7");
    return e;
}

// Fixture of all the tests here. The base class supplies the databases rede, local and tmp and the
// connections in proceda; this class adds two recorders, ddl_ for the statements that change
// structure and janelas for the progress window. The hooks and machine names it touches are
// globals, so whatever SetUp or a test sets there has to be undone in TearDown.
class EsquemaFiscal : public AmbienteBancoEsquema {
protected:
    void SetUp() override {
        AmbienteBancoEsquema::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked about
        // here. Without this line the code below would go on to use proceda when there may be no
        // connection behind it.
        if (IsSkipped()) return;
        RegistroTabelas();
        // The hook is a global function pointer or functor that the schema code calls to
        // restructure a table by name; here it leads straight to the real routine, so rebuilds
        // really happen in these tests.
        ReestruturaTabelaGancho = [](const QString& nome) { return ReestruturaTabela(nome); };
        // No window is shown: only the action is kept, such as "andamento" or "fechar", and the
        // other arguments are dropped. The lambda holds this, so it must not outlive the fixture
        // object.
        JanelaProgressoGancho = [this](const QString&, const QString& acao, const QString&, int, int) { janelas << acao; };
        // The three connections share one observer list, so a statement is caught whichever
        // database it goes to.
        for (Conexao* c : {&proceda->ZelvarRede, &proceda->ZelvarLocal, &proceda->Tmp})
            c->setObservador([this](const QString& sql) {
                // Only statements that begin with CREATE or ALTER count as structure changes;
                // DROP, INSERT and UPDATE pass unrecorded. The expressions are static so that they
                // are built once and not for every statement observed.
                static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter)\\s"),
                                                    QRegularExpression::CaseInsensitiveOption);
                // Creating a table whose name starts with lg and a digit is not recorded: "create
                // table if not exists lg2 (...)" is left out, while "create table lgx (...)" is
                // kept, and so is an ALTER of an lg table.
                static const QRegularExpression log(QStringLiteral("^\\s*create table (if not exists )?lg\\d"),
                                                    QRegularExpression::CaseInsensitiveOption);
                if (ddl.match(sql).hasMatch() && !log.match(sql).hasMatch()) ddl_ << sql;
            });
    }
    // Runs after a skipped SetUp too, which is why proceda is tested before its connections are
    // used. The observers and hooks capture this or serve this test alone, so they are removed
    // before the base class takes its own part down.
    void TearDown() override {
        if (proceda)
            for (Conexao* c : {&proceda->ZelvarRede, &proceda->ZelvarLocal, &proceda->Tmp}) c->setObservador(nullptr);
        ReestruturaTabelaGancho = nullptr;
        JanelaProgressoGancho = nullptr;
        UsuarioLogado.clear();
        TipoUsuarioLogado.clear();
        NomesTabelasMaquinaPadrao();
        AmbienteBancoEsquema::TearDown();
    }
    // Puts the machine globals back to number a0 and to names without a suffix. Tests that call
    // NomesTabelasMaquina or set a name themselves leave other values there, and the next test
    // would otherwise start from them.
    static void NomesTabelasMaquinaPadrao() {
        NumeroMaquina = QStringLiteral("a0");
        TabelaMarca = QStringLiteral("marca");
        TabelaVentp = QStringLiteral("ventp");
        TabelaTempDre = QStringLiteral("tempdre");
        TabelaTempAnalitic = QStringLiteral("tempanalitic");
        TabelaTempEmpresaV = QStringLiteral("tempempresav");
    }

    // Chooses the database from the declaration's type. Anything other than "tmp" or "local" falls
    // to rede, so a type spelled differently would be looked for there.
    const BancoTemporario& Banco(const DeclaracaoTabela& d) const {
        return d.tipo == u"tmp" ? *tmp : d.tipo == u"local" ? *local : *rede;
    }
    // The ASSERT leaves only this helper, at the first declaration that fails; the calling test
    // goes on with the tables made so far. The key in the message tells which declaration stopped
    // the run.
    void RodaTodas() {
        for (const auto* d : Todas()) ASSERT_TRUE(ExecutaDeclaracaoRegistrada(d->chave)) << d->chave.toStdString();
    }
    // The column names are read from the catalogue in table order, so the helper needs no
    // knowledge of the table beyond its having a recno column, which fixes the order of the rows.
    QStringList Linhas(const BancoTemporario& b, const QString& tabela) const {
        // every column of every row, so that any changed value shows
        const QStringList colunas = b.consulta(QStringLiteral("select column_name from information_schema.columns where "
                                                              "table_schema='%1' and table_name='%2' order by ordinal_position")
                                                   .arg(b.nome(), tabela.toLower()));
        QStringList partes;
        // concat_ws leaves nulls out, so without the marker the rows (a, null, b) and (a, b, null)
        // would both read "a|b". With it they read "a|<null>|b" and "a|b|<null>", and a null also
        // differs from an empty string.
        for (const QString& c : colunas) partes << QStringLiteral("ifnull(`%1`,'<null>')").arg(c);
        return b.consulta(QStringLiteral("select concat_ws('|',%1) from %2 order by recno").arg(partes.join(u','), tabela));
    }
    // Takes the first value of the result as a number. An empty result gives 0, since value(0) of
    // an empty list is an empty string.
    int Conta(const BancoTemporario& b, const QString& sql) const { return b.consulta(sql).value(0).toInt(); }
    // The query returns one row when the table is in the catalogue and none otherwise, so an empty
    // list means it is absent. The name is passed as given, without lower-casing.
    bool Existe(const BancoTemporario& b, const QString& tabela) const {
        return !b.consulta(QStringLiteral("select 1 from information_schema.tables where table_schema='%1' and table_name='%2'")
                               .arg(b.nome(), tabela)).isEmpty();
    }
    // Gives the full type, such as "double(16,7)", so that decimals can be compared. A missing
    // table or column gives an empty string, which a test below uses to prove that a column was
    // not added.
    QString TipoColuna(const BancoTemporario& b, const QString& tabela, const QString& coluna) const {
        return b.consulta(QStringLiteral("select column_type from information_schema.columns where table_schema='%1'"
                                         " and table_name='%2' and column_name='%3'").arg(b.nome(), tabela, coluna)).value(0);
    }
    // Joins the index's columns in their order within the index, because (cliente, datavencimento)
    // and the reverse are different indexes. The names are lower-cased, so the spelling used in
    // the declaration does not matter to the comparison.
    QString ColunasIndice(const BancoTemporario& b, const QString& tabela, const QString& indice) const {
        return b.consulta(QStringLiteral("select group_concat(lower(column_name) order by seq_in_index) from information_schema.statistics"
                                         " where table_schema='%1' and table_name='%2' and index_name='%3'")
                              .arg(b.nome(), tabela, indice)).value(0);
    }

    // Statements in the order they were sent. A test that measures one run clears the list just
    // before it, since the runs that prepare the tables fill it as well.
    QStringList ddl_;
    QStringList janelas;
};

// ---- every declaration equals the catalogue ---------------------------------------

TEST_F(EsquemaFiscal, EveryDeclarationRunThroughTheRegistryLeavesItsTableAsDeclared) {
    // All the tables are made first and compared afterwards, so a later declaration that disturbed
    // an earlier one's table would show as well.
    RodaTodas();
    for (const auto* d : Todas()) {
        SCOPED_TRACE(d->chave.toStdString());
        // The comparison returns the differences as a list, so a failure prints what differs and
        // not merely that something does.
        EXPECT_EQ(DiferencasDeclaracao(Banco(*d).nome(), Esperada(*d)), QStringList());
    }
}

TEST_F(EsquemaFiscal, EveryKeyIsAnEntryOfTheRegistryListOfItsDatabase) {
    // Each list function is called twice, once for begin and once for end, so it must return a
    // reference to one lasting list; with a returned copy the two iterators would belong to
    // different lists. The trailing underscores keep the sets from hiding the fixture's rede and
    // tmp.
    QSet<QString> rede_(TabelasRede().begin(), TabelasRede().end()), maquina(TabelasMaquina().begin(), TabelasMaquina().end()),
        tmp_(TabelasTmp().begin(), TabelasTmp().end());
    for (const auto* d : Todas()) {
        SCOPED_TRACE(d->chave.toStdString());
        // The key's list does not always follow from the type: ventp and sangria lie in the tmp
        // database but are entries of the machine list, so they are named before the rest of tmp
        // is sent to its own list.
        if (d->tipo == u"rede") EXPECT_TRUE(rede_.contains(d->chave));
        else if (d->chave == u"ventp" || d->chave == u"sangria" || d->tipo == u"local") EXPECT_TRUE(maquina.contains(d->chave));
        else EXPECT_TRUE(tmp_.contains(d->chave));
        // Asserted and not merely expected, because the next line dereferences the result. That
        // line compares table names, so a registry entry of the same key leading to another table
        // is caught.
        ASSERT_NE(BuscaDeclaracao(d->chave), nullptr);
        EXPECT_EQ(BuscaDeclaracao(d->chave)->nomeAtual(), d->nomeAtual());
    }
}

TEST_F(EsquemaFiscal, ColumnCountsAndPlacesFollowTheCatalogue) {
    RodaTodas();
    // Each row ties a key to its database, to the table name in use and to its number of columns.
    // The name is not always the key: tmp\tmpsolicitacaotablet makes solicitacaotablet, and the
    // per-machine tables carry the number, as tmp\marca makes marcaa0. A column added to one of
    // these declarations needs its count raised here.
    const struct {
        const char* chave;
        const char* banco;
        const char* tabela;
        int colunas;
    } casos[] = {
        {"danfe", "rede", "danfe", 15},
        {"sint60a", "rede", "sint60a", 36},
        {"farmaciapopular", "rede", "farmaciapopular", 29},
        {"danfecte", "rede", "danfecte", 49},  // the catalogue's 48 and the value of the service (valorprestacao)
        {"danfemdfe", "rede", "danfemdfe", 26},
        {"spedF130", "rede", "spedf130", 23},
        {"Sped1200_1210", "rede", "sped1200_1210", 13},
        {"danfecfe", "rede", "danfecfe", 15},
        {"registroe250", "local", "registroe250", 12},
        {"registroe116", "local", "registroe116", 11},
        {"tmp\\vendadet", "tmp", "vendadet", 46},
        {"tmp\\codbarra", "tmp", "codbarra", 112},
        {"tmp\\moviment", "tmp", "moviment", 127},
        {"tmp\\recetmp", "tmp", "recetmp", 38},
        {"tmp\\recpagtp", "tmp", "recpagtp", 27},
        {"tmp\\totmes", "tmp", "totmes", 98},
        {"tmp\\venda", "tmp", "venda", 32},
        {"tmp\\precos", "tmp", "precos", 22},
        {"tmp\\tmpsolicitacaotablet", "tmp", "solicitacaotablet", 15},
        {"tmp\\empresav", "tmp", "tempempresava0", 3},
        {"tmp\\dre", "tmp", "tempdrea0", 6},
        {"tmp\\analitic", "tmp", "tempanalitica0", 27},
        {"tmp\\marca", "tmp", "marcaa0", 2},
        {"ventp", "tmp", "ventpa0", 3},
        {"sangria", "tmp", "sangriaa0", 21},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        const auto& d = Declaracao(QString::fromLatin1(c.chave));
        EXPECT_EQ(d.nomeAtual(), QLatin1String(c.tabela));
        EXPECT_EQ(d.tipo, QLatin1String(c.banco));
        EXPECT_EQ(int(d.colunas.size()), c.colunas);
        // The count is taken from the database as well as from the declaration, so a column that
        // the declaration holds but the table lacks, or the reverse, fails on one side.
        EXPECT_EQ(Conta(Banco(d), QStringLiteral("select count(*) from information_schema.columns where table_schema='%1' and "
                                                 "table_name='%2'").arg(Banco(d).nome(), QLatin1String(c.tabela))),
                  c.colunas);
    }
    // the scratch copies are other tables than the shared ones of their name
    for (const char* t : {"vendadet", "moviment", "venda", "master", "lmc"}) EXPECT_FALSE(Existe(*rede, QLatin1String(t))) << t;
}

// ---- first rows and fix-ups ------------------------------------------------------

TEST_F(EsquemaFiscal, NewDatabaseGetsTheFirstRowsOnceWithoutCompanyAndASecondRunChangesNoRow) {
    RodaTodas();
    // The number of first rows expected in each table; the last field marks the tables whose rows
    // must also carry no company. The 56 rows of tributo are 30 four-character codes, listed in a
    // test further down, and 26 others.
    const struct {
        const char* tabela;
        int linhas;
        bool empresa;
    } casos[] = {
        {"tributo", 56, true},      {"tribpiscofins", 32, true}, {"ipi", 10, false},        {"tribipi", 14, false},
        {"natureza", 7, false},     {"generoitem", 19, false},   {"pisservico", 10, false}, {"pisanp", 2, false},
        {"pisretencao", 6, false},  {"piscredito", 18, false},   {"motivocancela", 3, false},
    };
    std::map<QString, QStringList> antes;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabela);
        const QString t = QLatin1String(c.tabela);
        EXPECT_EQ(Conta(*rede, QStringLiteral("select count(*) from ") + t), c.linhas);
        if (c.empresa) EXPECT_EQ(Conta(*rede, QStringLiteral("select count(*) from %1 where empresa is not null").arg(t)), 0);
        antes[t] = Linhas(*rede, t);
    }
    const QStringList tributos = rede->consulta(QStringLiteral("select codigo from tributo order by recno"));
    EXPECT_FALSE(tributos.contains(QStringLiteral("290")));
    // Index 25 is the 26th row in recno order, so this fixes the place of the code as well as its
    // presence.
    EXPECT_EQ(tributos.value(25), QStringLiteral("270"));
    // accents and the dash survive the trip through the quoting routine
    EXPECT_EQ(rede->consulta(QStringLiteral("select descricao from tributo where codigo='010'")),
              QStringList{QStringLiteral("Nacional - Tributada e Cobrança de Icms por Substituição")});
    EXPECT_EQ(rede->consulta(QStringLiteral("select descricao from piscredito where codigo='14'")),
              QStringList{QStringLiteral("Atividade de Transporte de Cargas – Subcontratação")});
    EXPECT_EQ(rede->consulta(QStringLiteral("select descricao from motivocancela order by recno")),
              (QStringList{QStringLiteral("Custos"), QStringLiteral("Suporte nao atende"), QStringLiteral("Demora resolver bugs")}));

    RodaTodas();
    // Whole rows are compared, not counts. As recno is among the columns, rows deleted and
    // inserted again under new numbers would show even if their contents were equal.
    for (const auto& [t, linhas] : antes) EXPECT_EQ(Linhas(*rede, t), linhas) << t.toStdString();

    // an emptied table is seeded again; one with a row the users kept is not
    // (but for the interstate twin of the sale code kept, see below)
    rede->executa(QStringLiteral("delete from ipi"));
    // One row is left out of seven. The run after it adds 6.102, the twin of the code that stayed,
    // but brings back neither 5.120 nor 6.120: the first rows are for an empty table, and a twin
    // needs its internal code present.
    rede->executa(QStringLiteral("delete from natureza where codigo<>'5.102'"));
    ExecutaDeclaracaoRegistrada(QStringLiteral("ipi"));
    ExecutaDeclaracaoRegistrada(QStringLiteral("natureza"));
    EXPECT_EQ(Conta(*rede, QStringLiteral("select count(*) from ipi")), 10);
    EXPECT_EQ(rede->consulta(QStringLiteral("select codigoipi from ipi order by recno")).join(u','),
              QStringLiteral("01,02,03,04,05,51,52,53,54,55"));
    EXPECT_EQ(rede->consulta(QStringLiteral("select codigo from natureza order by recno")).join(u','),
              QStringLiteral("5.102,6.102"));
}

// The interstate sale codes stand beside the internal ones: a new database
// has them with the first rows; an older one, whose table has rows, gets
// each beside its internal code when it lacks it, and the shop's own rows
// (a code typed without its dot, another description) stay as they are.
TEST_F(EsquemaFiscal, InterstateSaleCodesStandBesideTheInternalOnesInNewAndUpgradedDatabases) {
    RodaTodas();
    // The whole state of the sale codes comes back as one string, "codigo=descricao" pairs joined
    // by "|". A code typed without its dot also matches the pattern, and "6.102" sorts before
    // "6120" because the dot comes before the digits.
    const QString lista = QStringLiteral("select group_concat(concat(codigo,'=',descricao) order by codigo separator '|') "
                                         "from natureza where codigo like '5%' or codigo like '6%'");
    EXPECT_EQ(rede->consulta(lista).value(0),
              QStringLiteral("5.102=VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS|5.120=VENDA DE MERCADORIA ADQUIRIDA NAO "
                             "INDUSTRIAL|6.102=VENDA INTERESTADUAL DE MERCADORIA ADQUIRIDA DE TERCEIROS|6.120=VENDA "
                             "INTERESTADUAL DE MERCADORIA ADQUIRIDA NAO INDUSTRIAL"));
    // their descriptions fit the note's nature of operation (60 characters)
    EXPECT_EQ(Conta(*rede, QStringLiteral("select count(*) from natureza where codigo like '6%' and char_length(descricao)>60")), 0);

    // an older database: the internal codes only, one twin of the shop's own
    rede->executa(QStringLiteral("delete from natureza where codigo like '6%'"));
    // This row counts as the twin of 5.120 although it has no dot, so no 6.120 may be added beside
    // it. The code 5.102 has no twin and must get 6.102, and its changed description must neither
    // prevent that nor be overwritten.
    rede->executa(QStringLiteral("insert into natureza (codigo, descricao) values ('6120','VENDA A ORDEM OUTRO ESTADO')"));
    rede->executa(QStringLiteral("update natureza set descricao='VENDA NO BALCAO' where codigo='5.102'"));
    ExecutaDeclaracaoRegistrada(QStringLiteral("natureza"));
    EXPECT_EQ(rede->consulta(lista).value(0),
              QStringLiteral("5.102=VENDA NO BALCAO|5.120=VENDA DE MERCADORIA ADQUIRIDA NAO INDUSTRIAL|"
                             "6.102=VENDA INTERESTADUAL DE MERCADORIA ADQUIRIDA DE TERCEIROS|6120=VENDA A ORDEM OUTRO ESTADO"));
    // a second run adds nothing
    ExecutaDeclaracaoRegistrada(QStringLiteral("natureza"));
    // The two are the added 6.102 and the shop's 6120.
    EXPECT_EQ(Conta(*rede, QStringLiteral("select count(*) from natureza where codigo like '6%'")), 2);
}

// A Simples Nacional shop finds its situations (CSOSN) among the tax codes,
// stored as the CSTs are, origin digit first: a new table and one an older
// version seeded with the CSTs alone; a CSOSN a shop typed stops the rows.
TEST_F(EsquemaFiscal, TaxCodesHoldTheSimplesNacionalSituationsWithTheOriginsOfTheCsts) {
    RodaTodas();
    // The length tells the two kinds apart: an origin digit before a three-digit CSOSN makes four
    // characters, as 0 and 102 make 0102.
    const QStringList csosn = rede->consulta(QStringLiteral("select codigo from tributo where char_length(codigo)=4 order by recno"));
    // Three origins times ten situations give 30 codes. The origin is the outer loop, so the
    // expected order is 0101, 0102 up to 0900, then 1101 and so on, and the recno order of the
    // table has to match it.
    QStringList esperados;
    for (const char* origem : {"0", "1", "2"})
        for (const char* c : {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"})
            esperados << QLatin1String(origem) + QLatin1String(c);
    EXPECT_EQ(csosn, esperados);
    EXPECT_EQ(rede->consulta(QStringLiteral("select concat_ws('|',ifnull(empresa,'<null>'),descricao) from tributo where codigo='0102'")),
              QStringList{QStringLiteral("<null>|Nacional - Simples Nacional sem permissão de crédito")});
    // The length is counted in characters, not bytes, since the descriptions hold accented
    // letters.
    EXPECT_EQ(rede->consulta(QStringLiteral("select max(char_length(descricao))<=70 from tributo")), QStringList{QStringLiteral("1")});

    // Leaves the 26 other codes, as in a table seeded before these situations existed. The run
    // must add all 30 in the same order and nothing else, which brings the total back to 56.
    rede->executa(QStringLiteral("delete from tributo where char_length(codigo)=4"));
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("tributo")));
    EXPECT_EQ(rede->consulta(QStringLiteral("select codigo from tributo where char_length(codigo)=4 order by recno")), esperados);
    EXPECT_EQ(Conta(*rede, QStringLiteral("select count(*) from tributo")), 56);

    // A single four-character code is enough to hold back all 30 rows, even one that belongs to a
    // company. The declaration still reports success, so leaving the rows out is not treated as a
    // failure.
    rede->executa(QStringLiteral("delete from tributo where char_length(codigo)=4"));
    rede->executa(QStringLiteral("insert into tributo (empresa,codigo,reducao,icms) values ('LOJA','0102',0,0)"));
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("tributo")));
    EXPECT_EQ(rede->consulta(QStringLiteral("select concat_ws('|',empresa,codigo) from tributo where char_length(codigo)=4")),
              QStringList{QStringLiteral("LOJA|0102")});
}

TEST_F(EsquemaFiscal, DocumentsWithoutEnvironmentAndDayRecordsWithoutDayAreCompletedOthersKept) {
    RodaTodas();
    // Only a null environment is completed. The empty string of document 3 is a value already
    // present and stays, just as Homologacao does.
    rede->executa(QStringLiteral("insert into danfe (numero,ambiente) values ('1',null),('2','Homologacao'),('3','')"));
    // A day that is null or the zero date takes the date of issue; a real one stays, even when it
    // differs from the issue date, as 2024-01-31 does beside 2024-02-03. The insert needs a
    // session mode that accepts zero dates.
    rede->executa(QStringLiteral("insert into sint60a (numeroserie,emissao,datamovimento) values "
                                 "('Z','2024-02-01','0000-00-00'),('N','2024-02-02',null),('D','2024-02-03','2024-01-31')"));
    // RodaTodas has recorded the creation of every table, so the list is emptied here to show that
    // completing the rows changes no structure.
    ddl_.clear();
    ExecutaDeclaracaoRegistrada(QStringLiteral("danfe"));
    ExecutaDeclaracaoRegistrada(QStringLiteral("sint60a"));
    EXPECT_EQ(rede->consulta(QStringLiteral("select concat(numero,'=',ambiente) from danfe order by recno")),
              (QStringList{QStringLiteral("1=Producao"), QStringLiteral("2=Homologacao"), QStringLiteral("3=")}));
    EXPECT_EQ(rede->consulta(QStringLiteral("select concat(numeroserie,'=',datamovimento) from sint60a order by recno")),
              (QStringList{QStringLiteral("Z=2024-02-01"), QStringLiteral("N=2024-02-02"), QStringLiteral("D=2024-01-31")}));
    EXPECT_TRUE(ddl_.isEmpty()) << ddl_.join(u'\n').toStdString();
}

// ---- scratch tables --------------------------------------------------------------------

TEST_F(EsquemaFiscal, RatesOfTheScratchLinesHaveSevenDecimalsAndAreChangedOnlyWhenTheyDiffer) {
    // an older scratch database: the rates with four decimals
    tmp->executa(QStringLiteral("create table vendadet (recno int not null auto_increment primary key, Mva double(16,4),"
                                " IcmsSubstituicao double(16,4))"));
    // This table is made without IcmsSubstituicao, so that the run can be seen to widen mva
    // without adding the other rate.
    tmp->executa(QStringLiteral("create table detalhe (recno int not null auto_increment primary key, mva double(16,4))"));
    tmp->executa(QStringLiteral("insert into vendadet (mva,icmssubstituicao) values (1.1234,2.5)"));
    // The first pass converts the old tables and the second finds them converted. The second must
    // send no DDL even though IcmsSubstituicao is declared with four decimals and stands at seven;
    // narrowing and widening it again on each run would show here.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        ddl_.clear();
        ExecutaDeclaracaoRegistrada(QStringLiteral("tmp\\vendadet"));
        ExecutaDeclaracaoRegistrada(QStringLiteral("tmp\\detalhe"));
        EXPECT_EQ(TipoColuna(*tmp, QStringLiteral("vendadet"), QStringLiteral("Mva")), QStringLiteral("double(16,7)"));
        EXPECT_EQ(TipoColuna(*tmp, QStringLiteral("vendadet"), QStringLiteral("IcmsSubstituicao")), QStringLiteral("double(16,7)"));
        EXPECT_EQ(TipoColuna(*tmp, QStringLiteral("detalhe"), QStringLiteral("mva")), QStringLiteral("double(16,7)"));
        // An empty type means that the column does not exist.
        EXPECT_EQ(TipoColuna(*tmp, QStringLiteral("detalhe"), QStringLiteral("IcmsSubstituicao")), QString());
        if (vez == 1) EXPECT_TRUE(ddl_.isEmpty()) << ddl_.join(u'\n').toStdString();
    }
    // The values stored before the change must survive it and only gain zeros, 1.1234 becoming
    // 1.1234000.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(mva,'|',icmssubstituicao) from vendadet")),
              QStringList{QStringLiteral("1.1234000|2.5000000")});
}

TEST_F(EsquemaFiscal, PassesOverCurrentDatabasesRunNothingAndOpenNoWindow) {
    // On new databases both passes have tables to make, which gives the two pairs of open and
    // close expected below.
    CriaTabelasLocaisMaquina();
    CriaTabelasTmp();
    // the first passes created tables, each with its window opened and closed
    EXPECT_EQ(janelas, (QStringList{QStringLiteral("andamento"), QStringLiteral("fechar"), QStringLiteral("andamento"),
                                    QStringLiteral("fechar")}));
    // Tables of type rede are left out, because these two passes serve the local and tmp
    // databases.
    for (const auto* d : Todas())
        if (d->tipo != u"rede") EXPECT_TRUE(Existe(Banco(*d), d->nomeAtual())) << d->chave.toStdString();
    // Both recorders are emptied so that what follows speaks only of the second passes, which must
    // find every table in place.
    janelas.clear();
    ddl_.clear();
    CriaTabelasLocaisMaquina();
    CriaTabelasTmp();
    // every entry's table is found where its declaration puts it
    EXPECT_TRUE(janelas.isEmpty()) << janelas.join(u',').toStdString();
    EXPECT_TRUE(ddl_.isEmpty()) << ddl_.join(u'\n').toStdString();
    // and running the scratch declarations themselves sends no DDL either
    for (const auto* d : Todas())
        if (d->tipo == u"tmp") ExecutaDeclaracaoRegistrada(d->chave);
    EXPECT_TRUE(ddl_.isEmpty()) << ddl_.join(u'\n').toStdString();
}

TEST_F(EsquemaFiscal, PrintHeaderHoldsExactlyOneRow) {
    // The row is followed through three states: made with the table, not doubled by a second run,
    // and made again after it was deleted.
    const QString chave = QStringLiteral("tmp\\printtmp");
    ExecutaDeclaracaoRegistrada(chave);
    // concat gives null if any part is null, so the result "[||0]" proves that the texts and the
    // logo are empty and not null. The brackets keep the empty parts visible.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select concat('[',EmpresaNomeCompleto,'|',TituloVenda,'|',length(Logomarca),']') "
                                           "from printtmp")),
              QStringList{QStringLiteral("[||0]")});
    ExecutaDeclaracaoRegistrada(chave);
    EXPECT_EQ(Conta(*tmp, QStringLiteral("select count(*) from printtmp")), 1);
    tmp->executa(QStringLiteral("delete from printtmp"));
    ExecutaDeclaracaoRegistrada(chave);
    EXPECT_EQ(Conta(*tmp, QStringLiteral("select count(*) from printtmp")), 1);
}

TEST_F(EsquemaFiscal, IndexesNamingColumnsInAnotherCaseCoverThem) {
    RodaTodas();
    // The expected names are in lower case because ColunasIndice returns them so, and their order
    // is that of the index. A missing index gives an empty string and fails the comparison.
    const struct {
        const BancoTemporario* banco;
        const char* tabela;
        const char* indice;
        const char* colunas;
    } casos[] = {
        {tmp.get(), "recpagtp", "CliData", "cliente,datavencimento"},
        {tmp.get(), "recetmp", "ClienteData", "cliente,datavencimento"},
        {local.get(), "registroe250", "EmpNum", "empresa,dt_vcto"},
        {local.get(), "registroe116", "EmpNum", "empresa,dt_vcto"},
        {rede.get(), "ufpercurso", "idtabelaTipo", "id_tabela,tipo"},
        {rede.get(), "spede520_e530", "EmpReg", "empresa,registro"},
        {tmp.get(), "tempempresava0", "Descricao", "descricao"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ColunasIndice(*c.banco, QLatin1String(c.tabela), QLatin1String(c.indice)), QLatin1String(c.colunas))
            << c.tabela << "." << c.indice;
}

TEST_F(EsquemaFiscal, DroppedOrLostScratchTablesComeBackEmptyAndComplete) {
    CriaTabelasTmp();
    CriaTabelasLocaisMaquina();
    // Puts a row in before the drop, so that the count of 0 further down shows a table made anew.
    tmp->executa(QStringLiteral("insert into arqdistr (empresa) values ('A')"));
    tmp->executa(QStringLiteral("drop table arqdistr"));
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("tmp\\arqdistr")));
    EXPECT_EQ(DiferencasDeclaracao(tmp->nome(), Declaracao(QStringLiteral("tmp\\arqdistr"))), QStringList());
    EXPECT_EQ(Conta(*tmp, QStringLiteral("select count(*) from arqdistr")), 0);

    // a screen that empties a lost per-machine table has it declared again
    const struct {
        // The name in the database, with the machine number where there is one; it is what is
        // dropped and then emptied by name. The key beside it finds the declaration to compare
        // with.
        const char* tabela;
        const char* chave;
    } casos[] = {
        {"marcaa0", "tmp\\marca"},     {"tempempresava0", "tmp\\empresav"}, {"tempdrea0", "tmp\\dre"},
        {"tempanalitica0", "tmp\\analitic"}, {"ventpa0", "ventp"},       {"sangriaa0", "sangria"},
        {"vendadet", "tmp\\vendadet"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabela);
        tmp->executa(QStringLiteral("drop table ") + QLatin1String(c.tabela));
        EXPECT_TRUE(LimpaTabelaTmp(QLatin1String(c.tabela), QStringLiteral("tmp")));
        // Goes through Esperada because vendadet is among the cases and ends with a wider column
        // than it is declared with.
        EXPECT_EQ(DiferencasDeclaracao(tmp->nome(), Esperada(Declaracao(QLatin1String(c.chave)))), QStringList());
    }
}

TEST_F(EsquemaFiscal, MachineNumbersGiveLowerCaseTablesAndANewNumberLeavesTheOldOnes) {
    // Builds the names for a0, the number TearDown leaves set, and makes their tables, so that
    // there are old ones to keep when the number changes.
    EXPECT_TRUE(NomesTabelasMaquina());
    ASSERT_TRUE(Existe(*tmp, QStringLiteral("marcaa0")));
    // Given in upper case to show that the suffix is lower-cased. The names already end in a0 at
    // this point, so the new ones must be built from the plain names: marcaa1, not marcaa0a1.
    NumeroMaquina = QStringLiteral("A1");
    EXPECT_TRUE(NomesTabelasMaquina());
    EXPECT_EQ(TabelaMarca, QStringLiteral("marcaa1"));
    EXPECT_EQ(TabelaTempDre, QStringLiteral("tempdrea1"));
    for (const char* t : {"marcaa1", "tempdrea1", "tempempresava1", "tempanalitica1", "ventpa1",
                          "marcaa0", "tempdrea0", "tempempresava0", "tempanalitica0", "ventpa0"})
        EXPECT_TRUE(Existe(*tmp, QLatin1String(t))) << t;
    // The same declarations now answer with the new number, so the name of a per-machine table has
    // to be asked for at the time of use and not kept from before a change.
    for (const char* c : {"tmp\\marca", "tmp\\dre", "tmp\\empresav", "tmp\\analitic", "ventp", "sangria"})
        EXPECT_TRUE(Declaracao(QLatin1String(c)).nomeAtual().endsWith(u"a1")) << c;
}

// ---- transport and tax-file registers -------------------------------------------------

TEST_F(EsquemaFiscal, GroupRowsOfACteAndAnMdfeOfOneNumberStayApartByKind) {
    RodaTodas();
    const char* const grupos[] = {"relacaoreboque", "condutores", "notareferencia", "valepedagio", "ufpercurso",
                                  "localcargadescarga", "ordemcoleta", "seguro", "detalhecarga", "obscontribuinte", "obsfisco"};
    for (const char* g : grupos) {
        SCOPED_TRACE(g);
        const QString t = QLatin1String(g);
        // Both documents have the number 1, so id_tabela alone would bring the rows of the two
        // together. A query on these tables must also name the tipo.
        rede->executa(QStringLiteral("insert into %1 (id_tabela,tipo) values (1,'CTe'),(1,'MDFe')").arg(t));
        EXPECT_EQ(rede->consulta(QStringLiteral("select tipo from %1 where id_tabela=1 and tipo='MDFe'").arg(t)),
                  QStringList{QStringLiteral("MDFe")});
        EXPECT_EQ(Conta(*rede, QStringLiteral("select count(*) from %1 where id_tabela=1 and tipo='CTe'").arg(t)), 1);
    }
    // The two E530 rows are equal in company, day and record, and both must be accepted: those
    // columns do not identify a row on their own.
    rede->executa(QStringLiteral("insert into spedE520_E530 (empresa,data,registro,vl_deb_ipi) values "
                                 "('A','2024-05-01','E520',10),('A','2024-05-01','E530',null),('A','2024-05-01','E530',null)"));
    EXPECT_EQ(Conta(*rede, QStringLiteral("select count(*) from spede520_e530 where empresa='A' and data='2024-05-01' and registro='E520'")), 1);
    EXPECT_EQ(Conta(*rede, QStringLiteral("select count(*) from spede520_e530 where registro='E530'")), 2);
}

// ---- users of the scratch tables ---------------------------------------------------------

TEST_F(EsquemaFiscal, VisibleCompaniesFillTheTableItsDeclarationMakes) {
    // The companies table and the visibility table are made by hand with just these columns;
    // visiemp stays empty throughout the test.
    rede->executa(QStringLiteral("create table empresa (recno int not null auto_increment primary key, id_empresa int,"
                                 " descricao varchar(15), ativo varchar(1))"));
    // One company for each case of ativo: 'S' and the empty string are shown, 'N' is not, so Alfa
    // and Gama are expected and Beta is left out.
    rede->executa(QStringLiteral("insert into empresa (id_empresa,descricao,ativo) values (1,'Alfa','S'),(2,'Beta','N'),(3,'Gama','')"));
    rede->executa(QStringLiteral("create table visiemp (recno int not null auto_increment primary key, descricao varchar(15),"
                                 " apelido varchar(40))"));
    UsuarioLogado = QStringLiteral("ANA");
    // Set directly, without NomesTabelasMaquina, so the table does not exist yet and the call
    // below has to make it. The name must agree with the one the declaration gives for machine a0.
    TabelaTempEmpresaV = QStringLiteral("tempempresava0");
    // The second pass meets a table that is already filled and must leave the same two rows, not
    // four.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        EXPECT_TRUE(MontaEmpresasVisiveis());
        EXPECT_EQ(DiferencasDeclaracao(tmp->nome(), Declaracao(QStringLiteral("tmp\\empresav"))), QStringList());
        EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(id_empresa,'=',descricao) from tempempresava0 order by recno")),
                  (QStringList{QStringLiteral("1=Alfa"), QStringLiteral("3=Gama")}));
    }
}

TEST_F(EsquemaFiscal, StructureCheckAddsTheGroupColumnToAnOldScratchPaymentTable) {
    // The old form holds only the key and the payment name. The structure check has to complete it
    // without a prior run of the declaration, and the last comparison covers the whole table and
    // not just Grupo.
    tmp->executa(QStringLiteral("create table fpagar (recno int not null auto_increment primary key, FormaPagamento varchar(30))"));
    tmp->executa(QStringLiteral("insert into fpagar (formapagamento) values ('DINHEIRO')"));
    EXPECT_TRUE(AjustaEstruturaVersao());
    EXPECT_EQ(TipoColuna(*tmp, QStringLiteral("fpagar"), QStringLiteral("Grupo")), QStringLiteral("varchar(30)"));
    EXPECT_EQ(DiferencasDeclaracao(tmp->nome(), Declaracao(QStringLiteral("tmp\\fpagar"))), QStringList());
}

} // namespace
