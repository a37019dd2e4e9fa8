// Declarations of the movement documents, products, grids, finance tables and
// customers, run on new databases and on databases of an older shape.

#include "support/ImprimeQString.h"
#include "support/EsquemaTeste.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaGrades.h"
#include "schema/EsquemaMovimento.h"
#include "schema/EsquemaProdutos.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/MotorTabelas.h"
#include "schema/RegistroTabelas.h"
#include "common/CreditoCliente.h"
#include "platform/db/Consulta.h"
#include "platform/boleto/Bancos.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <functional>


namespace {

// Runs the table declarations of five schema groups against a test database and compares the
// result with expected structure, seed rows and repaired values. Todas gathers the five lists, and
// the fixture fixes the clock, adds small company and seller tables, and records the DDL sent
// through proceda's connection. A typical test runs declarations once, inserts rows of an older
// kind, runs the same declarations again, and reads back what the repairs made of them. The tests
// depend on that order, since seeds enter on the first run and repairs act on the rows found by
// the next one. Expected rows are mostly compared as one text built by the server with concat_ws
// or group_concat.
std::vector<const DeclaracaoTabela*> Todas() {
    return DeclaracoesDasListas({&DeclaracoesMovimento(), &DeclaracoesProdutos(), &DeclaracoesGrades(),
                                 &DeclaracoesFinanceiro(), &DeclaracoesClientes()});
}

// Looks a declaration up by its key, not by its table name. The vector handed over is a temporary
// of pointers, so the reference returned has to be to the declaration itself and not to an element
// of the vector.
const DeclaracaoTabela& Declaracao(const QString& chave) { return DeclaracaoEntre(Todas(), chave); }

// archive → live table
const char* const Gemeas[][2] = {{"movihst", "venda"}, {"dethst", "vendadet"}, {"oshst", "os"},
                                 {"osdethst", "osdet"}, {"hstconta", "recpag"}, {"caixahst", "caixa"}};

// Derived tests use rede to prepare and read tables, while the declarations under test send their
// statements through proceda's connection, which is the one being observed.
class EsquemaCoreB : public AmbienteBancoEsquema {
protected:
    void SetUp() override {
        AmbienteBancoEsquema::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function alone, so
        // control still arrives here. Without this test the lines below would use a database that
        // was not set up.
        if (IsSkipped() || HasFatalFailure()) return;
        RegistroTabelas();
        // The clock is fixed in two forms, as text and as a QDateTime. Expected stamps such as
        // 2024-05-10 14:30:00 in the seeded customer depend on these values, so a change here must
        // be carried into the expected texts.
        DataHoraAtual = QStringLiteral("10/05/2024 14:30:00");
        DataHoraHoje = QDateTime(QDate(2024, 5, 10), QTime(14, 30));
        NomeModulo = QStringLiteral("ZELVAR ERP");
        // the company and user tables the repairs join with, as other schemas leave them
        rede->executa(QStringLiteral("create table empresa (recno int not null auto_increment primary key, id_empresa int,"
                                     " descricao varchar(15))"));
        // The id 7 differs from this row's recno, which is 1. A repair that copied the recno
        // instead of the company id would therefore show wherever 7 is expected. The seller below
        // works the same way, with id 12 on recno 1.
        rede->executa(QStringLiteral("insert into empresa (id_empresa,descricao) values (7,'Empresa')"));
        rede->executa(QStringLiteral("create table vendedor (recno int not null auto_increment primary key, id_vendedor int,"
                                     " apelido varchar(40))"));
        rede->executa(QStringLiteral("insert into vendedor (id_vendedor,apelido) values (12,'ANA')"));
        proceda->ZelvarRede.setObservador([this](const QString& sql) {
            // The pattern is anchored at the start, so a create, alter or drop counts only as the
            // first word of a statement, in upper or lower case. An insert whose text contains the
            // word drop is not recorded.
            static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter|drop)\\s"), QRegularExpression::CaseInsensitiveOption);
            if (ddl.match(sql).hasMatch()) ddlRede << sql;
        });
    }
    // Also runs when SetUp stopped early, hence the test for proceda. The observer holds a pointer
    // to this fixture and is removed before the base class takes the database down. The two clock
    // globals are emptied so that the next test does not inherit this date.
    void TearDown() override {
        if (proceda) proceda->ZelvarRede.setObservador(nullptr);
        DataHoraAtual.clear();
        DataHoraHoje = QDateTime();
        AmbienteBancoEsquema::TearDown();
    }

    // Every declaration of these tables through the catalogue, in the
    // registry's order, then those that no list holds.
    void RodaTodas() {
        // minhas holds the keys of the five lists and feitas those already run. Together they pass
        // over catalogue entries of other groups and keep a key that the catalogue names twice
        // from running twice.
        QSet<QString> minhas, feitas;
        for (const auto* d : Todas()) minhas.insert(d->chave);
        for (const QString& chave : TabelasRede())
            if (minhas.contains(chave) && !feitas.contains(chave)) {
                // A failed ASSERT leaves RodaTodas but not the test that called it. The failure is
                // recorded and the test goes on with the remaining tables undeclared, so the first
                // failure in the output is the one to read.
                ASSERT_TRUE(ExecutaDeclaracaoRegistrada(chave)) << chave.toStdString();
                feitas.insert(chave);
            }
        // Catches declarations that TabelasRede does not name. They run last, when the tables
        // named there already exist for their repairs to join with.
        for (const auto* d : Todas())
            if (!feitas.contains(d->chave)) {
                ASSERT_TRUE(ExecutaDeclaracaoRegistrada(d->chave)) << d->chave.toStdString();
            }
    }
    // Takes the declaration's key and goes through the catalogue, the same path as RodaTodas, but
    // for one table. Tests use it to choose the order in which tables appear or are repaired.
    void Roda(const char* chave) { ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QString::fromLatin1(chave))) << chave; }

    // Gives the first value of the result, or an empty text when no row comes back. An expected
    // value should therefore not be empty, or a query that finds nothing would pass.
    QString Valor(const QString& sql) const { return rede->consulta(sql).value(0); }
    QString Valor(const char* sql) const { return Valor(QString::fromUtf8(sql)); }

    // Every row of the table as one text (nulls told from empty texts), by recno.
    QStringList Conteudo(const QString& tabela) const {
        // The column names come from the server and not from the declaration, so a column the
        // declaration does not know is compared too. Ordering by position keeps the text the same
        // between two calls on an unchanged table.
        const QStringList cols = rede->consulta(QStringLiteral("select column_name from information_schema.columns where table_schema='%1'"
                                                               " and table_name='%2' order by ordinal_position").arg(rede->nome(), tabela));
        QStringList partes;
        // Hexadecimal keeps the separator out of the text values: a field holding A|B becomes
        // 417C42 and can't be mistaken for two fields. An empty text gives an empty hex while a
        // null gives <null>, so the two stay apart.
        for (const QString& c : cols) partes << QStringLiteral("ifnull(hex(`%1`),'<null>')").arg(c);
        return rede->consulta(QStringLiteral("select concat_ws('|',%1) from `%2` order by recno").arg(partes.join(QLatin1Char(',')), tabela));
    }

    // The activity-log rows of an operation.
    QStringList Log(const QString& operacao) const {
        // The log table is found by its lg prefix instead of a fixed name. The operation is then
        // matched whole, accents included.
        const QString tabela = Valor(QStringLiteral("select table_name from information_schema.tables where table_schema='%1'"
                                                    " and table_name like 'lg%%'").arg(rede->nome()));
        // With no log table there is nothing to read, and an empty list lets the caller's check on
        // the number of entries fail plainly instead of through a query on a table without a name.
        if (tabela.isEmpty()) return {};
        return rede->consulta(QStringLiteral("select detalhe from %1 where operacao='%2' order by recno").arg(tabela, operacao));
    }

    // Grows from the end of SetUp on, including the statements that create the tables. A test that
    // measures one run must clear it just before that run.
    QStringList ddlRede;
};

// A pair of what to look up and the text expected for it. consulta is a whole query in most tests,
// but the movement header test puts only a document number there and builds the query itself.
struct Caso {
    const char* consulta;
    const char* esperado;
};

// ---- structure -------------------------------------------------------------------

TEST_F(EsquemaCoreB, EveryTableHoldsExactlyItsDeclaredColumnsAndIndexes) {
    RodaTodas();
    for (const auto* d : Todas()) {
        SCOPED_TRACE(d->chave.toStdString());
        // Both sides start from the same declaration, so this proves that the server built what
        // was declared. A column forgotten in the declaration itself stays unseen here and is left
        // to the column counts of the next test.
        const QStringList dif = DiferencasDeclaracao(rede->nome(), *d);
        EXPECT_TRUE(dif.isEmpty()) << dif.join(QLatin1Char('\n')).toStdString();
    }
}

// Counted from the column lists the tables were designed with: a column lost
// or doubled in a declaration shows here.  The ledger and its archive carry
// one more, the mark of a projected fine.
TEST_F(EsquemaCoreB, ColumnCountsMatchTheDesignedTables) {
    // Keys are lower case because the declared names are lowered before the lookup. A live table
    // and its archive carry equal numbers, such as 82 for venda and movihst, so a column added to
    // one means raising both.
    const QMap<QString, int> esperadas = {
        {"venda", 82}, {"vendadet", 135}, {"os", 72}, {"osdet", 138}, {"movihst", 82}, {"dethst", 135}, {"oshst", 72},
        {"osdethst", 138}, {"estoque", 133}, {"unidade", 5}, {"grupo", 7}, {"estoqueunidade", 11}, {"estoquepreco", 10},
        {"codorigfornec", 12}, {"promocoes", 14}, {"grademovimento", 9}, {"kit", 13}, {"transfere", 16}, {"recpag", 37},
        {"hstconta", 37}, {"recpageco", 38}, {"caixa", 13}, {"caixahst", 13}, {"conta", 46}, {"formapag", 75},
        {"banco", 22}, {"cliente", 119}, {"fornec", 53}, {"revenda", 83}, {"revendapot", 27}, {"contat", 15},
    };
    QMap<QString, int> declaradas;
    for (const auto* d : Todas()) declaradas.insert(d->tabela.toLower(), int(d->colunas.size()));
    // A table that is no longer declared gives 0 from value() and fails against its expected
    // count. Tables outside this map have no column count checked and take part only in the total
    // below.
    for (auto it = esperadas.cbegin(); it != esperadas.cend(); ++it)
        EXPECT_EQ(declaradas.value(it.key()), it.value()) << it.key().toStdString();
    // One addend for each list in Todas, 67 declarations together. Adding or removing a
    // declaration means changing the addend of its list.
    EXPECT_EQ(int(Todas().size()), 8 + 16 + 11 + 18 + 14);
}

// An archive table must hold every column of its live table under the same
// name and type, or archiving and bringing back loses or cuts values.
TEST_F(EsquemaCoreB, EveryHistoryTwinHasExactlyItsLiveTablesColumns) {
    RodaTodas();
    for (const auto& par : Gemeas) {
        SCOPED_TRACE(std::string(par[0]) + "/" + par[1]);
        // Names are lowered and the list is sorted, so a difference in letter case or column order
        // between the twins is accepted. The full column type is kept, so double(16,4) against
        // double(16,7) is reported although both are doubles.
        auto colunas = [&](const char* t) {
            QStringList l = rede->consulta(QStringLiteral("select concat(lower(column_name),' ',column_type) from information_schema.columns"
                                                          " where table_schema='%1' and table_name='%2'").arg(rede->nome(), QLatin1String(t)));
            l.sort();
            return l;
        };
        const QStringList arquivo = colunas(par[0]), viva = colunas(par[1]);
        // Two tables that are both missing would give two empty lists, which are equal. Requiring
        // columns in the live table rules that out.
        ASSERT_FALSE(viva.isEmpty());
        EXPECT_EQ(arquivo, viva);
    }
}

// ---- a new database ------------------------------------------------------------------

TEST_F(EsquemaCoreB, NewDatabaseReceivesTheSeedRows) {
    RodaTodas();
    // concat_ws leaves out a null together with its separator, so a null in a listed column
    // shortens the text and fails the comparison. Where count(*) stands beside plain columns, the
    // count of 1 ensures that the values belong to the only row. In the bank case 27 rows carry 26
    // codes because two banks share 033.
    const Caso casos[] = {
        {"select concat_ws('|',count(*),codigo,descricao,detalhada,empresa,unidade,ativo,precovenda,imfast,pesavel,imprimeprecocozinha)"
         " from estoque",
         "1|00001|Teste de Produto|Teste de Produto|Empresa|UND|S|10.0000|0|N|N"},
        {"select group_concat(concat(descricao,':',descricaounidade,':',relacao,':[',unidade,']') order by recno) from unidade",
         "L:Litro:0.0000:[],G:Grama:0.0000:[],KG:Kilo:0.0000:[],CX:Caixa:0.0000:[],TON:Tonelada:0.0000:[],UND:Unidade:0.0000:[]"},
        {"select group_concat(concat(descricao,':',administracao,':',dias,':',ativo,usarvenda,usarboleto) order by recno) from formapag",
         "DINHEIRO:0.00:0:SSS,VISA:3.50:30:SSS,REDESHOP:2.20:2:SSS,CREDICARD:4.00:30:SSS,AMERICAN:3.00:30:SSS,"
         "MASTER DINNER:4.00:30:SSS,BOLETO:0.00:0:SSS,TROCA:0.00:0:SSS,CHEQUE:0.00:0:SSS,TICKET ELETRONICO:0.00:0:SSS"},
        {"select concat_ws('|',count(*),clienteconta,ativa,ativavendas,tipo,tipoinscricao,limite) from conta", "1|CAIXA|S|S|C|F|0.00"},
        {"select group_concat(concat(descricao,':',tipox,':',ativo) order by recno) from ccustop",
         "ADMINISTRATIVO:D:S,PESSOAL:D:S,DESPESAS:D:S,COMPRAS:D:S,COMERCIAL:R:S,VENDAS:R:S"},
        {"select concat(count(*),'/',sum(tipox='D'),'/',group_concat(if(tipox<>'D',concat(descricao,':',tipox),null) order by recno)) from ccustos",
         "11/9/VENDA DE PRODUTOS:R,SERVICOS PRESTADOS:A"},
        {"select group_concat(concat(principal,'>',secundario) order by recno) from prisec",
         "ADMINISTRATIVO>ALUGUEL,ADMINISTRATIVO>TELEFONE,ADMINISTRATIVO>ELETRICIDADE,PESSOAL>FGTS,PESSOAL>INSS,PESSOAL>FERIAS,"
         "PESSOAL>SALARIO,VENDAS>VENDA DE PRODUTOS,COMERCIAL>SERVICOS PRESTADOS"},
        // every pair carries the ids of its centre and its account
        {"select count(*) from prisec p join ccustop c on c.descricao=p.principal and c.id_centroresultado=p.id_centroresultado"
         " join ccustos s on s.descricao=p.secundario and s.id_planoconta=p.id_planoconta",
         "9"},
        {"select concat(count(*),'/',count(distinct codigo),'/',sum(codigo='033'),'/',sum(emitirlocal='F' and instrucao=''"
         " and chequevalorleft=516 and chequeanoleft=622 and chequeextenso2top=70 and chequeextensowidth is null)) from banco",
         "27/26/2/27"},
        {"select group_concat(descricao order by recno) from banco where codigo in ('001','341','033')", "BANCO DO BRASIL,BANESPA,ITAÚ,SANTANDER"},
        {"select concat_ws('|',count(*),planosaude,tipo,tabelaprocedimento,indicerelacionado,regrafaturamento) from convenio",
         "1|PARTICULAR|CLINICA|PARTICULAR|PARTICULAR|PAGAR REALIZADO"},
        {"select concat_ws('|',count(*),tipocli,cidade,id_pais,pais,uf,estado,ativo,atualizado) from cliente",
         "1|BOM|SALVADOR|1|BRASIL|BA|BAHIA|S|2024-05-10 14:30:00"},
        {"select group_concat(tipo order by recno) from tipocli", "ATRASA,BOM,DEVEDOR,INTERNET,OFICIAL,OTIMO,POTENCIAL,REGULAR,RUIM"},
        {"select group_concat(fantasia order by recno separator ';') from cliapoio", "Transferência entre contas;Saida Matéria Prima"},
        {"select concat_ws('|',count(*),empresa,fantasia,nome,tipocli,cidade,uf,estado) from fornec",
         "1|Empresa|Zelvar|Zelvar Software Company|BOM|SALVADOR|BA|BAHIA"},
        // the resellers' rights table is declared with them
        {"select count(*) from information_schema.tables where table_schema=database() and table_name='revsenblob'", "1"},
    };
    for (const auto& c : casos) EXPECT_EQ(Valor(c.consulta), QString::fromUtf8(c.esperado)) << c.consulta;

    const char* const idsIguaisAoRecno[][2] = {{"conta", "id_ContaCorrente"}, {"ccustop", "id_CentroResultado"},
                                               {"ccustos", "id_PlanoConta"}, {"formapag", "id_formapag"},
                                               {"cliente", "id_cliente"}, {"fornec", "id_fornecedor"}};
    // The null-safe <=> matters here. With a plain =, a null id would make the condition null and
    // the row would not be counted, while null <=> 5 is 0, its negation is 1, and the row is
    // reported.
    for (const auto& t : idsIguaisAoRecno)
        EXPECT_EQ(Valor(QStringLiteral("select count(*) from %1 where not (%2 <=> recno)").arg(QLatin1String(t[0]), QLatin1String(t[1]))),
                  QStringLiteral("0")) << t[0];
}

// Every seed and repair statement is accepted by the server: a mistyped
// statement would only leave a row in the activity log.  (On the first pass
// a repair may find a table that comes later in the registry's order still
// missing; the second pass has them all.)
TEST_F(EsquemaCoreB, DeclarationsLogNoFailedStatementOnceAllTablesExist) {
    RodaTodas();
    const QString tabela = Valor(QStringLiteral("select table_name from information_schema.tables where table_schema='%1'"
                                                " and table_name like 'lg%'").arg(rede->nome()));
    if (!tabela.isEmpty()) rede->executa(QStringLiteral("delete from ") + tabela);
    RodaTodas();
    // The rows are read whatever their operation, so a repair that logs ordinary work on an
    // already complete database would fail this test just as a refused statement does.
    const QStringList linhas = tabela.isEmpty() ? QStringList()
                                                : rede->consulta(QStringLiteral("select concat(operacao,': ',detalhe) from ") + tabela);
    EXPECT_TRUE(linhas.isEmpty()) << linhas.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EsquemaCoreB, SecondRunAddsNoRowChangesNoValueAndSendsNoDdl) {
    RodaTodas();
    QMap<QString, QStringList> antes;
    // The snapshot is keyed by the current table name and must be taken between the two runs. It
    // covers seeded tables and empty ones alike.
    for (const auto* d : Todas()) antes.insert(d->nomeAtual(), Conteudo(d->nomeAtual()));
    // The first run creates the tables, and those statements would be counted as well if the list
    // were not emptied here.
    ddlRede.clear();
    RodaTodas();
    // The recno is among the compared columns, so a row deleted and inserted again under a new
    // number is noticed even when its other values are the same.
    for (const auto* d : Todas()) EXPECT_EQ(Conteudo(d->nomeAtual()), antes.value(d->nomeAtual())) << d->chave.toStdString();
    // only the empty grid-quantity table is made afresh, as it is on every run
    for (const QString& sql : ddlRede)
        EXPECT_TRUE(sql.contains(QLatin1String("grademovimento"))) << sql.toStdString();
    // Making the grid-quantity table afresh takes two statements. The exact number also fails when
    // that remake no longer happens, which the loop above would let pass.
    EXPECT_EQ(ddlRede.size(), 2) << ddlRede.join(QLatin1Char('\n')).toStdString();
}

// ---- repairs of rows ------------------------------------------------------------------

TEST_F(EsquemaCoreB, MovementHeadersTakeStatusOrderColumnsAndEmissionFromTheirOldPlaces) {
    RodaTodas();
    for (const char* t : {"venda", "movihst"}) {
        // In VN-1 the status word sits in nf, while the digits of VN-2 belong there. VN-3 has an
        // order for a table in placa, so its 45 and 3 move to pedidoduracao and qtdepessoas and
        // both freight columns become null. VN-4 has an ordinary plate and its 3 stays in frete.
        const QString insere = QStringLiteral("insert into %1 (empresa,numero,nf,placa,icmsfrete,frete,emissao) values ").arg(QLatin1String(t));
        rede->executa(insere + QStringLiteral(
            "('Empresa','VN-1','FAZENDO','',null,null,'2024-01-01 08:00:00'),"
            "('Empresa','VN-2','000123','',null,null,'2024-01-01 08:00:00'),"
            "('Empresa','VN-3','','mesa 5',45,3,'2024-01-01 08:00:00'),"
            "('Empresa','VN-4','','ABC1234',null,3,'2024-01-01 08:00:00'),"
            "('Empresa','VN-123','','',null,null,null),"
            "('Empresa','VN-124','','',null,null,null),"
            "('Empresa','VN-00000000125','','',null,null,null),"
            "('Outra','VN-126','','',null,null,null),"
            "('Empresa','VN-127','','',null,null,'2023-12-31 23:00:00')"));
    }
    // These rows feed the missing emission dates. VN-00000000125 is 14 characters long, so the
    // cash document with -F01 equals it once cut to 14, while VN-124-F01 has only 10 characters
    // and stays different from VN-124. VN-127 has a cash row too, but its header already holds a
    // date, which must survive.
    rede->executa(QStringLiteral("insert into caixa (empresa,documento,datahoraemissao) values"
                                 " ('Empresa','VN-123','2024-02-01 10:00:00'), ('Empresa','VN-124-F01','2024-02-02 10:00:00'),"
                                 " ('Empresa','VN-00000000125-F01','2024-02-03 10:00:00'), ('Empresa','VN-126','2024-02-04 10:00:00'),"
                                 " ('Empresa','VN-127','2024-02-05 10:00:00')"));
    // OS-1 has a word where the coupon number belongs and OS-2 has digits. Only the word is copied
    // to status, and unlike nf in venda, cupomfiscal keeps its text afterwards.
    rede->executa(QStringLiteral("insert into os (empresa,numero,cupomfiscal,status) values ('Empresa','OS-1','ok','ABERTA'),"
                                 " ('Empresa','OS-2','12345','ABERTA')"));
    for (int vez = 0; vez < 2; ++vez) {  // a second run changes nothing more
        for (const char* chave : {"venda", "movihst", "os"}) Roda(chave);
        for (const char* t : {"venda", "movihst"}) {
            SCOPED_TRACE(std::string(t) + " run " + std::to_string(vez + 1));
            // Both tables receive the same rows and go through the same repairs but for the status
            // move, so this flag selects the expected text of VN-1 alone.
            const bool venda = QLatin1String(t) == QLatin1String("venda");
            const Caso casos[] = {
                // the status move is the live table's only
                {"VN-1", venda ? "FAZENDO||null|null|null|null|2024-01-01 08:00:00" : "null|FAZENDO|null|null|null|null|2024-01-01 08:00:00"},
                {"VN-2", "null|000123|null|null|null|null|2024-01-01 08:00:00"},
                {"VN-3", "null||null|null|45.0000|3|2024-01-01 08:00:00"},
                {"VN-4", "null||3.0000|null|null|null|2024-01-01 08:00:00"},
                {"VN-123", "null||null|null|null|null|2024-02-01 10:00:00"},
                {"VN-124", "null||null|null|null|null|null"},  // VN-124-F01 is another document
                {"VN-00000000125", "null||null|null|null|null|2024-02-03 10:00:00"},  // matched on 14 characters
                {"VN-126", "null||null|null|null|null|null"},  // another company's cash row
                {"VN-127", "null||null|null|null|null|2023-12-31 23:00:00"},
            };
            // The ifnull around the fields holds them in place, since concat_ws would drop a null
            // and let the following values slide left. An empty nf therefore reads as nothing
            // between two bars and a null one as the word null.
            for (const auto& c : casos)
                EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',ifnull(status,'null'),ifnull(nf,'null'),ifnull(frete,'null'),"
                                               "ifnull(icmsfrete,'null'),ifnull(pedidoduracao,'null'),ifnull(qtdepessoas,'null'),"
                                               "ifnull(emissao,'null')) from %1 where numero='%2'").arg(QLatin1String(t), QLatin1String(c.consulta))),
                          QLatin1String(c.esperado)) << c.consulta;
        }
        EXPECT_EQ(Valor("select group_concat(concat(numero,':',status,':',cupomfiscal) order by recno) from os"),
                  QStringLiteral("OS-1:ok:ok,OS-2:ABERTA:12345"));
    }
}

// Old tables held the tax rates with four decimals; the change is made once,
// and a table that already has seven decimals is not rebuilt again.
TEST_F(EsquemaCoreB, TaxRatesWidenToSevenDecimalsOnceAndOnlyWhenNeeded) {
    const char* const tabelas[] = {"vendadet", "osdet", "dethst", "osdethst"};
    // Only a few columns of the old shape are made, and the declaration has to add the others.
    // With the two rates at four decimals from the start, the run must change existing columns as
    // well as add missing ones.
    for (const char* t : tabelas)
        rede->executa(QStringLiteral("create table %1 (recno int not null auto_increment primary key, numero varchar(20),"
                                     " mva double(16,4), IcmsSubstituicao double(16,4))").arg(QLatin1String(t)));
    rede->executa(QStringLiteral("create table estoque (recno int not null auto_increment primary key, codigo varchar(11), mva double(16,4))"));
    // Gives the conversion something to preserve. After the widening the value must read
    // 12.3456000, the same number with three more decimals shown.
    rede->executa(QStringLiteral("insert into vendadet (numero,mva) values ('VN-1',12.3456)"));
    for (const char* chave : {"vendadet", "osdet", "dethst", "osdethst", "estoque"}) Roda(chave);
    for (const char* t : tabelas) {
        EXPECT_EQ(Valor(QStringLiteral("select column_type from information_schema.columns where table_schema=database()"
                                       " and table_name='%1' and column_name='mva'").arg(QLatin1String(t))), QStringLiteral("double(16,7)")) << t;
        // The column was created as IcmsSubstituicao and is looked up in lower case. The server
        // compares column names without regard to case, so the query finds it.
        EXPECT_EQ(Valor(QStringLiteral("select column_type from information_schema.columns where table_schema=database()"
                                       " and table_name='%1' and column_name='icmssubstituicao'").arg(QLatin1String(t))),
                  QStringLiteral("double(16,7)")) << t;
    }
    EXPECT_EQ(Valor("select column_type from information_schema.columns where table_schema=database() and table_name='estoque'"
                    " and column_name='mva'"), QStringLiteral("double(16,7)"));
    EXPECT_EQ(Valor("select mva from vendadet"), QStringLiteral("12.3456000"));
    // Cleared after the widening, so that the list holds what a repeated run sends. It must stay
    // empty, which also rules out columns or indexes being added again on these five tables.
    ddlRede.clear();
    for (const char* chave : {"vendadet", "osdet", "dethst", "osdethst", "estoque"}) Roda(chave);
    EXPECT_TRUE(ddlRede.isEmpty()) << ddlRede.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EsquemaCoreB, ProductRepairsCompleteOnlyWhatIsMissing) {
    RodaTodas();
    // Product A lacks the three values, B has its own, and C has empty texts instead of nulls. The
    // expected results show null and empty filled alike, N and 2 on B left as they are, and a null
    // id_empresa on C because the company Outra is not in the table.
    rede->executa(QStringLiteral("insert into estoque (codigo,descricao,detalhada,empresa,ativo,imfast) values"
                                 " ('A','Arroz',null,'Empresa',null,null), ('B','Feijão','Feijão carioca','Empresa','N',2),"
                                 " ('C','Milho','','Outra','',0)"));
    // Only FD, 12 of another unit, is a usable conversion. PCT with a relation of 1 and DZ
    // measured in itself are both reset to 0 and an empty unit. The query below skips the six
    // seeded units with recno>6.
    rede->executa(QStringLiteral("insert into unidade (descricao,relacao,unidade) values ('PCT',1,'UND'), ('DZ',12,'DZ'), ('FD',12,'UND')"));
    const QString idB = Valor("select recno from estoque where codigo='B'");
    // The line points at product B by recno but names another company. The repair has to take the
    // company from the product, so Errada becomes Empresa.
    rede->executa(QStringLiteral("insert into estoqueunidade (id_estoque,empresa,unidade,qtde) values (%1,'Errada','CX',12)").arg(idB));
    rede->executa(QStringLiteral("insert into estoquepreco (codigo,preco) values ('A',5)"));
    // The price row was inserted without a time, and this is the moment it is expected to receive.
    // The clock is set again here because other declarations have run since SetUp.
    DataHoraHoje = QDateTime(QDate(2024, 5, 10), QTime(14, 30));
    for (const char* chave : {"estoque", "unidade", "estoqueunidade", "estoquepreco"}) Roda(chave);
    const Caso casos[] = {
        {"select concat_ws('|',ativo,detalhada,imfast,imprimeprecocozinha,ifnull(id_empresa,'null')) from estoque where codigo='A'",
         "S|Arroz|0|N|7"},
        {"select concat_ws('|',ativo,detalhada,imfast) from estoque where codigo='B'", "N|Feijão carioca|2"},
        {"select concat_ws('|',ativo,detalhada,ifnull(id_empresa,'null')) from estoque where codigo='C'", "S|Milho|null"},
        {"select count(*) from estoque where codigo='00001'", "1"},  // no second test product
        {"select group_concat(concat(descricao,':',relacao,':[',unidade,']') order by recno) from unidade where recno>6",
         "PCT:0.0000:[],DZ:0.0000:[],FD:12.0000:[UND]"},
        {"select empresa from estoqueunidade", "Empresa"},
        {"select atualizado from estoquepreco", "2024-05-10 14:30:00"},
    };
    for (const auto& c : casos) EXPECT_EQ(Valor(c.consulta), QString::fromUtf8(c.esperado)) << c.consulta;
}

// ---- grids and kits -------------------------------------------------------------------

TEST_F(EsquemaCoreB, EmptyGridQuantityTableIsMadeAfreshAndOneWithRowsIsCompleted) {
    // an old, empty table in another column order
    rede->executa(QStringLiteral("create table grademovimento (recno int not null auto_increment primary key, qtde double(10,4),"
                                 " id_grade int, id_vendadet varchar(20))"));
    Roda("grademovimento");
    EXPECT_TRUE(DiferencasDeclaracao(rede->nome(), Declaracao(QStringLiteral("grademovimento"))).isEmpty());

    // an old table with rows keeps them; rows of an existing line take its document
    rede->executa(QStringLiteral("drop table grademovimento"));
    // This table has the four columns of an old one beside recno and lacks empresa, numero,
    // maquina and codigo. It differs from the first case in receiving rows before its declaration
    // runs, so it must be altered in place.
    rede->executa(QStringLiteral("create table grademovimento (recno int not null auto_increment primary key, id_vendadet varchar(20),"
                                 " id_grade int, tipo varchar(1), qtde double(10,4))"));
    // The sale lines must exist before the next grid run, because the grid rows take their
    // document from them.
    Roda("vendadet");
    rede->executa(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo) values ('Empresa','VN-9','03','P1')"));
    const QString linha = Valor("select recno from vendadet");
    // id_vendadet is a text column holding the recno of a sale line. The first row points at the
    // line just inserted, while 999 matches none: that row must be kept with its quantity of 5 and
    // its document fields left null.
    rede->executa(QStringLiteral("insert into grademovimento (id_vendadet,id_grade,tipo,qtde) values ('%1',1,'1',2), ('999',2,'1',5)").arg(linha));
    Roda("grademovimento");
    EXPECT_EQ(Valor("select group_concat(concat_ws('|',id_vendadet,ifnull(empresa,'null'),ifnull(numero,'null'),ifnull(maquina,'null'),"
                    "ifnull(codigo,'null'),qtde) order by recno separator ';') from grademovimento"),
              linha + QStringLiteral("|Empresa|VN-9|03|P1|2.0000;999|null|null|null|null|5.0000"));
    // Five old columns and the four added ones make nine, so the repaired table ends with the same
    // number as a new one.
    EXPECT_EQ(Valor("select count(*) from information_schema.columns where table_schema=database() and table_name='grademovimento'"),
              QStringLiteral("9"));
}

TEST_F(EsquemaCoreB, KitLinesTakeTheirWholeQuantityOnlyWhenTheyHaveNone) {
    Roda("kit");
    // K1 has no fractional quantity and takes the whole one, so 3 becomes 3.0000. K2 already has
    // 2.5 and must keep it although its whole quantity is 3.
    rede->executa(QStringLiteral("insert into kit (kitcodigo,kitqtde,kitdoubleqtde) values ('K1',3,null), ('K2',3,2.5)"));
    Roda("kit");
    EXPECT_EQ(Valor("select group_concat(kitdoubleqtde order by recno) from kit"), QStringLiteral("3.0000,2.5000"));
}

TEST_F(EsquemaCoreB, TransferTableStartsEmptyWithTheDeclaredColumns) {
    // The old table has just a key and a code. CriaTransfere is called directly instead of through
    // the catalogue, so its own return value is tested too.
    rede->executa(QStringLiteral("create table transfere (recno int not null auto_increment primary key, codigo varchar(11))"));
    EXPECT_TRUE(CriaTransfere());
    EXPECT_TRUE(DiferencasDeclaracao(rede->nome(), Declaracao(QStringLiteral("transfere"))).isEmpty());
}

// ---- finance ---------------------------------------------------------------------------

TEST_F(EsquemaCoreB, LedgerRowWithoutKindIsLoggedWithItsValuesBeforeItIsDeleted) {
    RodaTodas();
    // The doubled quote is SQL for a single one, so the stored name contains an apostrophe. The
    // repair has to quote it again when it writes the values to the log, or the log entry would be
    // refused. The second row has a kind and must survive.
    rede->executa(QStringLiteral("insert into recpag (tipo,cliente,documento,valorprevisto,datavencimento,valororiginal) values"
                                 " (null,'JOÃO D''ÁVILA','NF-77',123.45,'2024-03-01',123.45),"
                                 " ('2','MARIA','NF-78',50,'2024-04-10',null)"));
    // Read before the repair, because afterwards the row is gone and its number can be found only
    // in the log text.
    const QString recnoSemTipo = Valor("select recno from recpag where tipo is null");
    Roda("recpag");
    EXPECT_EQ(Valor("select count(*) from recpag where tipo is null"), QStringLiteral("0"));
    const QStringList log = Log(QStringLiteral("Exclusão Lançamento sem Tipo"));
    ASSERT_EQ(log.size(), 1);
    // The name is looked for in two halves, which leaves open how the log writes the apostrophe
    // between them. The space after the recno stops 1 from matching 12. The value 123.45 appears
    // as 123.4500 because the column holds four decimals.
    for (const QString& trecho : {QStringLiteral("recno=%1 ").arg(recnoSemTipo), QStringLiteral("JOÃO D"), QStringLiteral("ÁVILA"),
                                  QStringLiteral("documento=NF-77"), QStringLiteral("valorprevisto=123.4500"),
                                  QStringLiteral("tipo=null")})
        EXPECT_TRUE(log[0].contains(trecho)) << trecho.toStdString() << " in " << log[0].toStdString();
    // The surviving row had neither an original value nor a competence date. They are taken from
    // its expected value of 50 and its due date.
    EXPECT_EQ(Valor("select concat_ws('|',valororiginal,datacompetencia) from recpag where documento='NF-78'"),
              QStringLiteral("50.0000|2024-04-10"));
}

// A customer's credit is read from the open instalments alone, however long
// the customer's paid history: the server reaches the open rows, not the
// paid ones of a counter customer's years of sales.
TEST_F(EsquemaCoreB, TheCreditReadReachesOnlyTheCustomersOpenInstalments) {
    RodaTodas();
    // seq_1_to_2000 is a MariaDB sequence table that yields the numbers 1 to 2000 as rows. These
    // are the paid instalments of the customer being read, so an index on the customer alone would
    // reach about 2000 rows.
    rede->executa(QStringLiteral("insert into recpag (tipo,cliente,documento,valorprevisto,datavencimento) select '1','JOAO',"
                                 "concat('VN-',seq),10,'2024-04-01' from seq_1_to_2000"));
    // Open instalments of another customer. They make an index on the kind alone a poor choice
    // too, since it would reach these 500 rows, and only customer and kind together lead to few.
    rede->executa(QStringLiteral("insert into recpag (tipo,cliente,documento,valorprevisto,datavencimento) select '8','MARIA',"
                                 "concat('VN-',seq),10,'2024-04-01' from seq_1_to_500"));
    rede->executa(QStringLiteral("insert into recpag (tipo,cliente,documento,valorprevisto,datavencimento) values"
                                 " ('8','JOAO','VN-A',10,'2024-04-01'),('2','JOAO','VN-B',20,'2024-04-01')"));
    // Refreshes the table's statistics after the bulk inserts, so that the server chooses its
    // access path from the present row counts.
    rede->executa(QStringLiteral("analyze table recpag"));
    QString leitura;
    // Replaces the fixture's observer for this one read and keeps the last statement that contains
    // from recpag. The statement measured below is therefore the very one the program sent, not a
    // copy written in the test.
    proceda->ZelvarRede.setObservador([&](const QString& sql) {
        if (sql.contains(QLatin1String("from recpag"))) leitura = sql;
    });
    Consulta recebiveis;
    ASSERT_TRUE(AbreRecebiveisCredito(recebiveis, QStringLiteral("JOAO")));
    // The observer refers to the local leitura, so it is removed as soon as the read is done and
    // before further statements could change the captured text.
    proceda->ZelvarRede.setObservador({});
    EXPECT_EQ(recebiveis.totalRegistros(), 2);
    ASSERT_FALSE(leitura.isEmpty());
    // What the server reached to answer, from its own account of the read.
    const QJsonObject plano = QJsonDocument::fromJson(Valor(QStringLiteral("analyze format=json ") + leitura).toUtf8()).object();
    // Stays at -1 when the plan has no entry for recpag or the entry has no row count, and the
    // lower limit below then fails instead of letting a missing figure pass as a small one.
    double alcancadas = -1;
    // The table entry may lie at any depth of the plan, so objects and arrays are searched
    // recursively. It is a std::function because the lambda has to call itself by name. r_rows is
    // what the server really read while running the statement, not its estimate.
    std::function<void(const QJsonValue&)> procura = [&](const QJsonValue& v) {
        if (v.isObject()) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("table_name")).toString() == QLatin1String("recpag"))
                alcancadas = o.value(QStringLiteral("r_rows")).toDouble(-1);
            for (const QJsonValue& filho : o) procura(filho);
        } else if (v.isArray()) {
            for (const QJsonValue& filho : v.toArray()) procura(filho);
        }
    };
    procura(plano);
    EXPECT_GE(alcancadas, 2);
    // Two rows are wanted and up to 10 are accepted, which leaves the server a little room.
    // Reading by customer alone would give 2002, far beyond the limit.
    EXPECT_LE(alcancadas, 10) << Valor(QStringLiteral("analyze format=json ") + leitura).toStdString();
}

TEST_F(EsquemaCoreB, FinanceDefaultsAndIdsCompleteExistingRows) {
    RodaTodas();
    // Mixes values that are set with ones that are not: both N flags must remain, the empty kind
    // becomes C, the null registration kind becomes F, and the id of 0 is replaced by the recno.
    rede->executa(QStringLiteral("insert into conta (clienteconta,ativa,tipo,tipoinscricao,ativavendas,id_contacorrente) values"
                                 " ('BANCO X','N','',null,'N',0)"));
    rede->executa(QStringLiteral("insert into formapag (descricao,ativo,usarvenda,usarboleto) values ('PIX','N','',null)"));
    // Here a null becomes an empty text and not a default such as S. The query puts brackets
    // around the fields to prove it: concat with a null is null and would vanish from concat_ws,
    // so [] can come only from an empty text.
    rede->executa(QStringLiteral("insert into ccustop (descricao,ativo,empresa,codigo) values ('OBRAS',null,null,null)"));
    // The first row uses names that exist in the related tables and must receive their ids, with 7
    // for the company and 12 for the seller. The second uses names found nowhere, and its ids must
    // stay null while the row itself remains.
    rede->executa(QStringLiteral("insert into recpageco (custoprincipal,custosecundario,clienteconta,operador,empresa) values"
                                 " ('VENDAS','ALUGUEL','CAIXA','ANA','Empresa'), ('NADA','NADA','NADA','NINGUEM','Outra')"));
    for (const char* chave : {"conta", "formapag", "ccustop", "recpageco"}) Roda(chave);
    const Caso casos[] = {
        {"select concat_ws('|',ativa,tipo,tipoinscricao,ativavendas,id_contacorrente=recno) from conta where clienteconta='BANCO X'",
         "N|C|F|N|1"},
        {"select concat_ws('|',ativo,usarvenda,usarboleto,id_formapag=recno) from formapag where descricao='PIX'", "N|S|S|1"},
        {"select concat_ws('|',concat('[',ativo,']'),concat('[',empresa,']'),concat('[',codigo,']'),id_centroresultado=recno) from ccustop"
         " where descricao='OBRAS'",
         "[]|[]|[]|1"},
        {"select concat_ws('|',id_empresa,id_centroresultado=(select id_centroresultado from ccustop where descricao='VENDAS'),"
         "id_planoconta=(select id_planoconta from ccustos where descricao='ALUGUEL'),"
         "id_contacorrente=(select id_contacorrente from conta where clienteconta='CAIXA'),id_vendedor) from recpageco where empresa='Empresa'",
         "7|1|1|1|12"},
        {"select concat_ws('|',ifnull(id_empresa,'null'),ifnull(id_centroresultado,'null'),ifnull(id_planoconta,'null'),"
         "ifnull(id_contacorrente,'null'),ifnull(id_vendedor,'null')) from recpageco where empresa='Outra'",
         "null|null|null|null|null"},
    };
    for (const auto& c : casos) EXPECT_EQ(Valor(c.consulta), QString::fromUtf8(c.esperado)) << c.consulta;
}

// Every bank whose boletos the program makes is in the bank table an
// account picks its bank from, in a new database and in one whose table was
// filled before those banks were added; a bank a shop typed in itself, by
// code or by name, is not doubled, and one typed without a code gets it.
TEST_F(EsquemaCoreB, TheBankTableHoldsEveryBankTheBoletoRunIssuesFor) {
    QMap<QString, TipoCobranca> suportados;
    // Tries the codes 0 to 999, the whole range of three digits. The map is keyed by the code
    // text, so different numbers that lead to the same bank would fold into one entry.
    for (int codigo = 0; codigo < 1000; ++codigo) {
        const TipoCobranca tipo = TipoCobrancaDoBanco(codigo);
        if (BancoSuportado(tipo)) suportados.insert(CodigoCompensacao(tipo), tipo);
    }
    // Pins the number of supported banks. When support for another is added, this count rises and
    // the bank table needs its row too.
    ASSERT_EQ(suportados.size(), 12);
    const auto confere = [&](const char* quando) {
        for (auto it = suportados.cbegin(); it != suportados.cend(); ++it) {
            SCOPED_TRACE(std::string(quando) + " " + it.key().toStdString());
            const QStringList linhas = rede->consulta(QStringLiteral("select codigo from banco where codigo='%1'").arg(it.key()));
            ASSERT_FALSE(linhas.isEmpty());
            // Goes back from the stored text to the collection type, with 041 read as the number
            // 41. This proves that the code in the table leads an account to the right bank, not
            // just that a row exists.
            EXPECT_EQ(TipoCobrancaDoBanco(linhas.first().toInt()), it.value());
        }
        // an account's bank is joined by its name: one row a name
        EXPECT_EQ(Valor("select count(*)-count(distinct descricao) from banco"), QStringLiteral("0")) << quando;
    };
    RodaTodas();
    confere("new");

    // A table of the first list only, where the shop typed Banrisul under its
    // own name and Sicredi without a code.
    rede->executa(QStringLiteral("delete from banco where recno>20"));
    // The first row must be recognised by its code in spite of its different name. The second has
    // no code and must be recognised by name, although it is in lower case, and then receive 748.
    rede->executa(QStringLiteral("insert into banco (codigo,descricao) values ('041','BANRISUL S.A.'),('','sicredi')"));
    Roda("banco");
    confere("upgraded");
    // A count of 2 shows that neither bank was inserted a second time. The descriptions are
    // compared as well, because the repair may fill the code but must leave the name as the shop
    // typed it.
    EXPECT_EQ(Valor("select concat(count(*),'/',group_concat(concat(codigo,':',descricao) order by recno)) from banco"
                    " where codigo in ('041','748') or descricao like 'sicredi%'"),
              QStringLiteral("2/041:BANRISUL S.A.,748:sicredi"));
}

TEST_F(EsquemaCoreB, PairsWhoseCentreIsMissingAreSkippedAndNotRetriedOnceTheTableHasRows) {
    Roda("ccustop");
    Roda("ccustos");
    rede->executa(QStringLiteral("delete from ccustop where descricao='PESSOAL'"));
    // Of the nine seed pairs four belong to the centre PESSOAL, which was just deleted, so five
    // remain. Centres and accounts have to be declared first because a pair takes its ids from
    // them.
    Roda("prisec");
    EXPECT_EQ(Valor("select count(*) from prisec"), QStringLiteral("5"));
    EXPECT_EQ(Valor("select count(*) from prisec where principal='PESSOAL'"), QStringLiteral("0"));
    rede->executa(QStringLiteral("insert into ccustop (descricao) values ('PESSOAL')"));
    // Running the centre's declaration again completes the row just inserted. The pairs could now
    // be made, yet the count stays at 5, since pairs are seeded only into an empty table.
    Roda("ccustop");
    Roda("prisec");
    EXPECT_EQ(Valor("select count(*) from prisec"), QStringLiteral("5"));
}

TEST_F(EsquemaCoreB, LongChartAccountNamesAreCutBeforeTheColumnNarrows) {
    rede->executa(QStringLiteral("create table ccustos (recno int not null auto_increment primary key, descricao varchar(60))"));
    // The first name has 44 characters and is cut to 30, ending in VEÍ. The cut counts characters
    // and not bytes: those 30 take 33 bytes in UTF-8 because of the three accented letters. LUZ
    // fits and stays as it is.
    rede->executa(QStringLiteral("insert into ccustos (descricao) values ('DESPESAS COM MANUTENÇÃO DE VEÍCULOS DA FROTA'), ('LUZ')"));
    EXPECT_TRUE(CriaCcustos());
    EXPECT_EQ(Valor("select group_concat(descricao order by recno separator ';') from ccustos"),
              QStringLiteral("DESPESAS COM MANUTENÇÃO DE VEÍ;LUZ"));
    EXPECT_EQ(Valor("select column_type from information_schema.columns where table_schema=database() and table_name='ccustos'"
                    " and column_name='descricao'"), QStringLiteral("varchar(30)"));
    EXPECT_EQ(Valor("select count(*) from ccustos"), QStringLiteral("2"));  // not empty: no seed rows
}

// ---- customers ----------------------------------------------------------------------------

TEST_F(EsquemaCoreB, MobileNumbersBecomeDigitsAndOtherCustomerFieldsAreCompleted) {
    RodaTodas();
    // Four backslashes in the source are two in the SQL and one in the stored number, so
    // 71.9988/77\66 has to become 7199887766. Customers A and B share the id 100, which shows up a
    // repair that selects rows by id and gives both the same number. ISENTO has no digits to keep
    // and is left alone.
    rede->executa(QStringLiteral("insert into cliente (fantasia,id_cliente,celular,celularcob,codigoparticipante,ativo,atualizado) values"
                                 " ('A',100,'(71) 9988-7766','71.9988/77\\\\66','0',null,null),"
                                 " ('B',100,'7133334444','7/1','-3','N','2020-01-01 00:00:00'),"
                                 " ('C',0,'ISENTO','','ABC','','2020-01-01 00:00:00')"));
    // A participant code of 0 means none here and becomes null, as -3 does for customers, while
    // 123 is kept.
    rede->executa(QStringLiteral("insert into fornec (fantasia,codigoparticipante) values ('F','0'), ('G','123')"));
    // R has an id of 0 and takes its recno. S keeps its 5, which is why the comparison with recno
    // is expected to give 0 for it, while its phone still loses the space.
    rede->executa(QStringLiteral("insert into revenda (fantasia,celular,id_revenda) values ('R','(71) 3333-2222',0), ('S','71 1',5)"));
    DataHoraAtual = QStringLiteral("10/05/2024 14:30:00");
    EXPECT_TRUE(CriaCliente());
    Roda("fornec");
    Roda("revenda");
    const QString idC = Valor("select recno from cliente where fantasia='C'");
    const Caso casos[] = {
        // two customers sharing an id keep their own numbers
        {"select concat_ws('|',celular,celularcob,ifnull(codigoparticipante,'null'),ativo,atualizado) from cliente where fantasia='A'",
         "7199887766|7199887766|null|S|2024-05-10 14:30:00"},
        {"select concat_ws('|',celular,celularcob,ifnull(codigoparticipante,'null'),ativo,atualizado) from cliente where fantasia='B'",
         "7133334444|71|null|N|2020-01-01 00:00:00"},
        {"select concat_ws('|',celular,ativo) from cliente where fantasia='C'", "ISENTO|S"},
        {"select group_concat(concat(fantasia,':',ifnull(codigoparticipante,'null')) order by recno) from fornec where fantasia in ('F','G')",
         "F:null,G:123"},
        {"select group_concat(concat(fantasia,':',celular,':',id_revenda=recno) order by recno) from revenda", "R:7133332222:1,S:711:0"},
    };
    for (const auto& c : casos) EXPECT_EQ(Valor(c.consulta), QString::fromUtf8(c.esperado)) << c.consulta;
    // C was inserted with an id of 0 and must end with its own recno, read beforehand. A and B
    // keep the id they share.
    EXPECT_EQ(Valor("select id_cliente from cliente where fantasia='C'"), idC);
}

TEST_F(EsquemaCoreB, CustomersWithoutTimeStampAreRunOnceMoreWithTheServersTimeAndNoMore) {
    Roda("cliente");
    // The row is inserted past the declaration, so its time stamp is null and waits for the next
    // run.
    rede->executa(QStringLiteral("insert into cliente (fantasia) values ('SEM DATA')"));
    DataHoraAtual.clear();  // the server's time not read yet
    DataHoraHoje = QDateTime();
    // Counts the stamp updates by the start of their text. A change in how that statement begins
    // would leave this at zero and fail the test, so the two must be kept in step.
    int atualizacoes = 0;
    proceda->ZelvarRede.setObservador([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("update cliente set atualizado="))) ++atualizacoes;
    });
    EXPECT_TRUE(CriaCliente());
    EXPECT_EQ(Valor("select count(*) from cliente where atualizado is null"), QStringLiteral("0"));
    // One update goes out while no time is known, and a second follows with the server's time.
    // More than two would mean that the declaration goes on repeating itself.
    EXPECT_EQ(atualizacoes, 2);
    EXPECT_FALSE(DataHoraAtual.isEmpty());
}

TEST_F(EsquemaCoreB, CustomerTypesInUseJoinTheListOnceAndQuoted) {
    RodaTodas();
    // Six customers bring two new types. VIP is used twice but joins once, BOM is already in the
    // list, and the blank and the null are passed over. The apostrophe in D'OURO has to be quoted
    // when the type is inserted.
    rede->executa(QStringLiteral("insert into cliente (fantasia,tipocli) values ('X','VIP'), ('Y','VIP'), ('Z',' '), ('W','D''OURO'),"
                                 " ('V','BOM'), ('U',null)"));
    Roda("tipocli");
    Roda("tipocli");
    // The nine seeded types and the two new ones make 11. The declaration ran twice, so this also
    // shows that a type added by the first run is not added again.
    EXPECT_EQ(Valor("select count(*) from tipocli"), QStringLiteral("11"));
    EXPECT_EQ(Valor("select group_concat(tipo order by recno) from tipocli where recno>9"), QStringLiteral("D'OURO,VIP"));

    // an empty list takes the nine types only
    rede->executa(QStringLiteral("delete from tipocli"));
    // The customers with VIP and D'OURO are still there, yet the refilled list holds nine types.
    // Types in use are collected only when the list already had rows at the start of the run.
    Roda("tipocli");
    EXPECT_EQ(Valor("select count(*) from tipocli"), QStringLiteral("9"));
}

TEST_F(EsquemaCoreB, ReferrersAndSupplierIdsAreCompleted) {
    RodaTodas();
    // I1 has nothing set and receives S and its recno. I2 keeps both N and its id of 40, so its
    // comparison with recno gives 0. The suppliers below follow the same rule for their ids.
    rede->executa(QStringLiteral("insert into indica (indicacao,ativo,id_indica) values ('I1',null,null), ('I2','N',40)"));
    rede->executa(QStringLiteral("insert into fornec (fantasia,id_fornecedor) values ('F0',0), ('F9',90)"));
    Roda("indica");
    Roda("fornec");
    EXPECT_EQ(Valor("select group_concat(concat(indicacao,':',ativo,':',id_indica=recno) order by recno) from indica"),
              QStringLiteral("I1:S:1,I2:N:0"));
    EXPECT_EQ(Valor("select group_concat(concat(fantasia,':',id_fornecedor=recno) order by recno) from fornec where fantasia like 'F%'"),
              QStringLiteral("F0:1,F9:0"));
}

} // namespace
