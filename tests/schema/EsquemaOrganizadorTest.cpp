// Declarations of the organizer, help desk and chat, projects and collection
// contacts, production, addresses and reference lists and relationship
// marketing, run through the catalogue on new databases and on databases of
// an older shape.

#include "support/ImprimeQString.h"
#include "support/EsquemaTeste.h"

#include "core/Globais.h"
#include "core/RotinasBanco.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaEnderecos.h"
#include "schema/EsquemaMarketing.h"
#include "schema/EsquemaOrganizador.h"
#include "schema/EsquemaProducao.h"
#include "schema/EsquemaProjetos.h"
#include "schema/MotorTabelas.h"
#include "schema/RegistroTabelas.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>
#include <map>

namespace {

// The five lists are joined afresh on each call, and the result holds pointers to the declarations
// rather than copies. Tests that loop over it therefore cover whatever those lists hold, without
// naming the tables.
std::vector<const DeclaracaoTabela*> Todas() {
    return DeclaracoesDasListas({&DeclaracoesOrganizador(), &DeclaracoesProjetos(), &DeclaracoesProducao(),
                                 &DeclaracoesEnderecos(), &DeclaracoesMarketing()});
}

// The vector from Todas() is a temporary, but it carries pointers, so the reference handed back is
// to a declaration kept by the schema lists and outlives the call.
const DeclaracaoTabela& Declaracao(const QString& chave) { return DeclaracaoEntre(Todas(), chave); }

// The table a declaration leaves: the two rates of `estado` are widened to
// seven decimals after the declaration.
DeclaracaoTabela Esperada(const DeclaracaoTabela& d) {
    // Works on a copy, because the declaration itself is shared with the code under test and must
    // stay as it was declared. For `estado` the copy expects "16,7" in `icmssubstituicao` and
    // `mva`; other tables come back unchanged.
    DeclaracaoTabela e = d;
    if (d.chave == u"estado")
        for (auto& c : e.colunas)
            if (c.nome == u"icmssubstituicao" || c.nome == u"mva") c.tamanho = QStringLiteral("16,7");
    return e;
}

class EsquemaOrganizador : public AmbienteBancoEsquema {
protected:
    void SetUp() override {
        AmbienteBancoEsquema::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so control
        // still arrives here. Without this test the lines below would go on to use databases that
        // may not have been set up.
        if (IsSkipped() || HasFatalFailure()) return;
        RegistroTabelas();
        // The clock is fixed so that stamps written by the declarations can be compared as text.
        // The value is day first: "10/05/2024 14:30:00" is expected in the tables as 2024-05-10
        // 14:30:00.
        DataHoraAtual = QStringLiteral("10/05/2024 14:30:00");
        // Keeps the progress messages as "action:text", for example "andamento:montando tabela de
        // bairros cobrança"; calls with an empty text are left out. The hook is global and
        // captures this fixture, so TearDown has to clear it.
        JanelaProgressoGancho = [this](const QString&, const QString& acao, const QString& texto, int, int) {
            if (!texto.isEmpty()) janelas << acao + QLatin1Char(':') + texto;
        };
        // the tables of other schemas that the repairs join with, as small as the joins need
        rede->executa(QStringLiteral("create table vendedor (recno int not null auto_increment primary key, id_vendedor int,"
                                     " apelido varchar(40), setor varchar(30), id_setor int)"));
        // The three district columns and `cidade` are what the address declarations read and
        // clean, `atividade` feeds the lines of business, and `id_cliente` with `fantasia` lets
        // the contact repairs turn a customer's name into an id.
        rede->executa(QStringLiteral("create table cliente (recno int not null auto_increment primary key, id_cliente int,"
                                     " fantasia varchar(60), atividade varchar(20), cidade varchar(30), bairro varchar(30),"
                                     " bairrocomercial varchar(30), bairrocob varchar(30))"));
        rede->executa(QStringLiteral("create table operador (recno int not null auto_increment primary key, id_operador int,"
                                     " operador varchar(40))"));
        rede->executa(QStringLiteral("create table maquina (recno int not null auto_increment primary key, id_maquina int,"
                                     " maquina varchar(40))"));
        // One observer per connection. `c` is captured by value, so each lambda still knows which
        // connection it serves after the loop has ended. Statements that change a table's
        // structure go to ddl_ from the three connections, while local_ takes any statement sent
        // to ZelvarLocal, reads included.
        for (Conexao* c : {&proceda->ZelvarRede, &proceda->ZelvarLocal, &proceda->Tmp})
            c->setObservador([this, c](const QString& sql) {
                // Anchored at the start of the statement and asking for a space after the verb, so
                // a row whose text merely contains "create" is not counted as DDL. Being static,
                // the two patterns are compiled once and shared by the observers.
                static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter|drop)\\s"), QRegularExpression::CaseInsensitiveOption);
                // Creating an activity-log table, named `lg` and a digit, is a side effect of
                // logging a row and not a change to a declared table, so it is kept out of ddl_.
                // Only the create is excused: an alter or a drop of such a table would still be
                // recorded.
                static const QRegularExpression log(QStringLiteral("^\\s*create table (if not exists )?lg\\d"),
                                                    QRegularExpression::CaseInsensitiveOption);
                if (ddl.match(sql).hasMatch() && !log.match(sql).hasMatch()) ddl_ << sql;
                if (c == &proceda->ZelvarLocal) local_ << sql;
            });
    }
    void TearDown() override {
        // `proceda` may be null when SetUp was skipped. The observers point at this fixture and
        // its lists, so they are taken off before the base class tears down and before the fixture
        // is destroyed.
        if (proceda)
            for (Conexao* c : {&proceda->ZelvarRede, &proceda->ZelvarLocal, &proceda->Tmp}) c->setObservador(nullptr);
        JanelaProgressoGancho = nullptr;
        DataHoraAtual.clear();
        AmbienteBancoEsquema::TearDown();
    }

    // A declaration of kind "tmp" lives in the temporary database; any other kind is looked up in
    // the shared one. Checks that read the catalogue must go through here, or they would search
    // the wrong schema name.
    const BancoTemporario& Banco(const DeclaracaoTabela& d) const { return d.tipo == u"tmp" ? *tmp : *rede; }
    // Runs the declarations in list order and stops at the first that fails. A fatal assertion
    // inside a helper leaves the helper only: the test is marked as failed, but the calling test
    // body goes on with its next line.
    void RodaTodas() {
        for (const auto* d : Todas()) ASSERT_TRUE(ExecutaDeclaracaoRegistrada(d->chave)) << d->chave.toStdString();
    }
    void Roda(const char* chave) { ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QString::fromLatin1(chave))) << chave; }
    // First value of the result, or an empty text when no row came back, since value(0) on an
    // empty list gives a default QString. An expectation of "" therefore cannot tell a missing row
    // from an empty value.
    QString Valor(const QString& sql) const { return rede->consulta(sql).value(0); }
    // The literals are read as UTF-8 because several queries contain accented names such as
    // 'JAPÃO' or 'PASSAPORTE' lists with Portuguese text.
    QString Valor(const char* sql) const { return Valor(QString::fromUtf8(sql)); }
    // Gives one text per row. Tests that need several columns join them with concat_ws, which
    // leaves out null arguments together with their separator: "X|" means an empty second column,
    // whereas a bare "X" would mean null.
    QStringList Coluna(const char* sql) const { return rede->consulta(QString::fromUtf8(sql)); }
    int Conta(const QString& tabela) const { return Valor(QStringLiteral("select count(*) from ") + tabela).toInt(); }
    // Asks the catalogue rather than the table, so a column that is gone gives false instead of an
    // SQL error.
    bool TemColuna(const QString& tabela, const QString& coluna) const {
        return !Valor(QStringLiteral("select 1 from information_schema.columns where table_schema='%1' and table_name='%2'"
                                     " and column_name='%3'").arg(rede->nome(), tabela, coluna)).isEmpty();
    }
    // Every row of the table as one text (nulls told from empty texts), by recno.
    QStringList Conteudo(const BancoTemporario& b, const QString& tabela) const {
        // The column list is read in table order on each call, so the snapshot also covers columns
        // that a declaration has just added. A snapshot taken before such a change will differ
        // from one taken after it, even if no value was touched.
        const QStringList cols = b.consulta(QStringLiteral("select column_name from information_schema.columns where table_schema='%1'"
                                                           " and table_name='%2' order by ordinal_position").arg(b.nome(), tabela.toLower()));
        QStringList partes;
        // Hex output contains neither the "|" separator nor "<null>", so a value cannot be
        // mistaken for either. Without ifnull, concat_ws would skip a null and shift the columns
        // after it.
        for (const QString& c : cols) partes << QStringLiteral("ifnull(hex(`%1`),'<null>')").arg(c);
        return b.consulta(QStringLiteral("select concat_ws('|',%1) from `%2` order by recno").arg(partes.join(QLatin1Char(',')), tabela));
    }
    // The activity-log rows of an operation, in the order written.
    QStringList Log(const QString& operacao) const {
        // The log table is found by its prefix, since its full name is not fixed here.
        // QString::arg leaves "%%" as it stands, and two wildcards in a LIKE match the same names
        // as one. When nothing has been logged there is no such table and the result is an empty
        // list.
        const QString tabela = Valor(QStringLiteral("select table_name from information_schema.tables where table_schema='%1'"
                                                    " and table_name like 'lg%%'").arg(rede->nome()));
        if (tabela.isEmpty()) return {};
        return rede->consulta(QStringLiteral("select detalhe from %1 where operacao='%2' order by recno").arg(tabela, operacao));
    }

    // Filled by the observers and the progress hook from the end of SetUp onwards. A test clears
    // ddl_ before the pass it wants to measure; local_ is not cleared by any test, so finding it
    // empty speaks for the whole test up to that point.
    QStringList ddl_, local_, janelas;
};

// ---- every declaration equals the catalogue ---------------------------------------

TEST_F(EsquemaOrganizador, EveryDeclarationLeavesItsTableAsDeclaredAndASecondPassSendsNoDdl) {
    // The first pass creates the tables, and the comparison with the catalogue comes before the
    // second pass, so a difference cannot be hidden by a repair made on the second run.
    RodaTodas();
    for (const auto* d : Todas()) {
        SCOPED_TRACE(d->chave.toStdString());
        EXPECT_EQ(DiferencasDeclaracao(Banco(*d).nome(), Esperada(*d)).join(u'\n').toStdString(), "");
    }
    // Drops the statements of the first pass; what is left after the next run belongs to the
    // second alone. A declaration whose text the server stores in another form would show up here
    // as an alter repeated on each start.
    ddl_.clear();
    RodaTodas();
    EXPECT_EQ(ddl_, QStringList());
    // the address lists are completed on the shared connection only
    EXPECT_EQ(local_, QStringList());
}

// The counts are written out by hand and checked twice, against the declaration and against the
// real table. A column lost from a declaration would otherwise go unnoticed, because table and
// declaration would still agree with each other. Changing the columns of a listed table means
// changing its number here.
TEST_F(EsquemaOrganizador, ColumnCountsPlacesAndRegistryEntriesFollowTheCatalogue) {
    RodaTodas();
    const struct {
        const char* chave;
        const char* banco;
        const char* tabela;
        int colunas;
    } casos[] = {
        {"atendcli", "rede", "atendcli", 37},   {"concluid", "rede", "concluid", 37},     {"andamat", "rede", "andamat", 23},
        {"icatividade", "rede", "icatividade", 28}, {"biblia", "rede", "biblia", 2},      {"lembretehst", "rede", "lembretehst", 12},
        {"tmp\\icexecutando", "tmp", "icexecutando", 10}, {"tmp\\velocidade", "tmp", "velocidade", 13},
        {"tmp\\tree", "tmp", "tree", 14},       {"projetoetapa", "rede", "projetoetapa", 30}, {"ocorreu", "rede", "ocorreu", 14},
        {"ocorreuhst", "rede", "ocorreuhst", 10}, {"taboco", "rede", "taboco", 2},       {"agenda", "rede", "agenda", 22},
        {"producao", "rede", "producao", 62},   {"produtos", "rede", "produtos", 69},     {"prodhst", "rede", "prodhst", 62},
        {"prodthst", "rede", "prodthst", 69},   {"matprima", "rede", "matprima", 29},     {"matphst", "rede", "matphst", 29},
        {"processo", "rede", "processo", 14},   {"prochst", "rede", "prochst", 14},       {"estado", "rede", "estado", 11},
        {"profissao", "rede", "profissao", 2},  {"clipot", "rede", "clipot", 80},         {"clistdby", "rede", "clistdby", 36},
        {"torpedo", "rede", "torpedo", 21},     {"malaclidet", "rede", "malaclidet", 8},
    };
    QSet<QString> principal(TabelasRede().begin(), TabelasRede().end()), temporarias(TabelasTmp().begin(), TabelasTmp().end());
    // The key and the table name are not the same thing: the key "tmp\\tree" is `tmp\tree` once
    // the compiler has read it, its table is `tree` and its kind is "tmp". For tables of the
    // shared database the two names coincide in this list.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        const auto& d = Declaracao(QString::fromLatin1(c.chave));
        EXPECT_EQ(d.nomeAtual(), QLatin1String(c.tabela));
        EXPECT_EQ(d.tipo, QLatin1String(c.banco));
        EXPECT_EQ(int(d.colunas.size()), c.colunas);
        EXPECT_EQ(Banco(d).consulta(QStringLiteral("select count(*) from information_schema.columns where table_schema='%1' and "
                                                   "table_name='%2'").arg(Banco(d).nome(), QLatin1String(c.tabela))).value(0).toInt(),
                  c.colunas);
    }
    // every declaration is reached by a registry list, those that were in none included
    for (const auto* d : Todas()) {
        SCOPED_TRACE(d->chave.toStdString());
        EXPECT_TRUE(d->tipo == u"tmp" ? temporarias.contains(d->chave) : principal.contains(d->chave));
    }
    // The total of the five lists. Adding or removing a declaration in any of them has to be
    // matched here, which makes a list that was dropped or joined twice visible.
    EXPECT_EQ(Todas().size(), 100u);
    // tables without an index have only the engine's key
    for (const char* t : {"torpedo", "email", "posvenda", "logradouro", "pais"})
        EXPECT_EQ(Valor(QStringLiteral("select count(distinct index_name) from information_schema.statistics where table_schema='%1'"
                                       " and table_name='%2'").arg(rede->nome(), QLatin1String(t))),
                  QStringLiteral("1")) << t;
}

// ---- first rows ---------------------------------------------------------------------

TEST_F(EsquemaOrganizador, NewDatabaseGetsTheFirstRowsOnceAndASecondRunChangesNoRow) {
    RodaTodas();
    const struct {
        const char* tabela;
        int linhas;
    } casos[] = {
        {"priori", 3},     {"assunto", 3},    {"setor", 3},          {"icatividade", 6},           {"taboco", 26},
        {"tipoimp", 6},    {"estado", 29},    {"pais", 248},         {"logradouro", 3},            {"orgaoexpedidor", 6},
        {"documentoidentificacao", 6},        {"profissao", 6},      {"instrucao", 6},             {"religiao", 19},
        {"situacao", 0},   {"idioma", 0},     {"clipot", 0},         {"producao", 0},
    };
    // Snapshots of the seeded tables, taken before the second run at the end of this test. They
    // include `recno`, so rows deleted and inserted again with equal values would still be
    // noticed.
    std::map<QString, QStringList> antes;
    for (const auto& c : casos) {
        const QString t = QLatin1String(c.tabela);
        EXPECT_EQ(Conta(t), c.linhas) << c.tabela;
        antes[t] = Conteudo(*rede, t);
    }
    EXPECT_EQ(Coluna("select prioridade from priori order by recno"),
              (QStringList{QStringLiteral("URGENTE"), QStringLiteral("IMEDIATO"), QStringLiteral("NORMAL")}));
    EXPECT_EQ(Coluna("select assunto from assunto order by recno").value(2), QStringLiteral("MARCAÇÃO DE REUNIÃO"));
    EXPECT_EQ(Coluna("select concat_ws('|',nomeatividade,visivel,programada) from icatividade order by recno"),
              (QStringList{QStringLiteral("Descartar Orçamento|S|S"), QStringLiteral("Descartar Reserva|S|S"),
                           QStringLiteral("Assuntos Internos|S|N"), QStringLiteral("Ata de Reunião|S|N"),
                           QStringLiteral("Marcação de Reunião|S|N"), QStringLiteral("Agendamento de Visita|S|N")}));
    // Index 25 is the last of the 26 rows counted above, so this fixes both ends of the list: the
    // number of rows and which one closes it.
    EXPECT_EQ(Coluna("select ocorrencia from taboco order by recno").value(25), QStringLiteral("TÍTULO RENEGOCIADO"));
    EXPECT_EQ(Coluna("select concat_ws('|',tipo,financeiro,diasentrega) from tipoimp order by recno").value(2),
              QStringLiteral("Criação|N|0"));
    // Brazil with the code the NFC-e readiness and the notes' cPais need.
    EXPECT_EQ(Coluna("select concat_ws('|',id_pais,pais,codigo) from pais order by recno").value(0), QStringLiteral("1|BRASIL|01058"));
    EXPECT_EQ(Coluna("select concat_ws('|',pais,codigo) from pais where pais in ('JAPÃO','ANGOLA') order by pais"),
              (QStringList{QStringLiteral("ANGOLA|00400"), QStringLiteral("JAPÃO|03999")}));
    EXPECT_EQ(Coluna("select logradouro from logradouro order by recno"),
              (QStringList{QStringLiteral("Rua"), QStringLiteral("Trav"), QStringLiteral("Av")}));
    EXPECT_EQ(Valor("select concat_ws('|',descricao,sigla) from orgaoexpedidor order by recno desc limit 1"),
              QStringLiteral("AGÊNCIA NACIONAL DE VIGILÂNCIA SANITÁRIA|ANVISA"));
    EXPECT_EQ(Valor("select codigo from documentoidentificacao where descricao='PASSAPORTE'"), QStringLiteral("13"));
    EXPECT_EQ(Valor("select descricao from religiao order by recno limit 1"), QStringLiteral("Congregação Cristã"));
    // states: the table's rates, interstate 7 for the six southern and south-eastern states, 12 for the rest
    EXPECT_EQ(Valor("select concat_ws('|',descricao,icmsvenda,icmscompra) from estado where codigo='RO'"),
              QStringLiteral("RONDÔNIA|17.50|0.00"));
    // Together with the next count this accounts for the whole table: 6 states at 7 and 23 at 12
    // make the 29 rows, so no state is left with another rate or with none.
    EXPECT_EQ(Valor("select group_concat(codigo order by codigo) from estado where picmsinter=7"), QStringLiteral("MG,PR,RJ,RS,SC,SP"));
    EXPECT_EQ(Valor("select count(*) from estado where picmsinter=12"), QStringLiteral("23"));
    EXPECT_EQ(Valor("select count(*) from estado where pfcpufdest=2"), QStringLiteral("29"));

    // On this run the lists are already filled. Tables that started with 0 rows, such as `clipot`,
    // are compared too, so a seed that appeared only on a second start would be caught.
    RodaTodas();
    for (const auto& [t, linhas] : antes) EXPECT_EQ(Conteudo(*rede, t), linhas) << t.toStdString();
}

// The lists do not share one rule for coming back. `setor` is filled again once it is empty,
// `icatividade` gets back its two missing "Descartar" rows one by one, and `tipoimp` and `taboco`
// are left alone as long as a single row remains.
TEST_F(EsquemaOrganizador, EmptiedOrMissingListRowsComeBackAndAnyKeptRowStopsTheSeed) {
    RodaTodas();
    // ANA's text names a seeded sector and her id is null, so she is the one to be linked. BETO's
    // "Oficina" matches none of the three, and his 44 must survive the run.
    rede->executa(QStringLiteral("insert into vendedor (id_vendedor,apelido,setor,id_setor) values (1,'ANA','Diretoria',null),"
                                 " (2,'BETO','Oficina',44)"));
    rede->executa(QStringLiteral("delete from setor"));
    Roda("setor");
    EXPECT_EQ(Coluna("select descricao from setor order by recno"),
              (QStringList{QStringLiteral("Financeiro"), QStringLiteral("Administração"), QStringLiteral("Diretoria")}));
    // staff are linked to their sector; a sector text that names none keeps its id
    EXPECT_EQ(Valor("select id_setor from vendedor where apelido='ANA'"), Valor("select recno from setor where descricao='Diretoria'"));
    EXPECT_EQ(Valor("select id_setor from vendedor where apelido='BETO'"), QStringLiteral("44"));

    // Of the 6 rows, 2 are deleted and 1 is renamed, which leaves 4. The run puts back the two
    // "Descartar" rows and gives 6 again; had the renamed "Agendamento de Visita" been added as
    // missing, the count would be 7.
    rede->executa(QStringLiteral("delete from icatividade where nomeatividade like 'Descartar%'"));
    rede->executa(QStringLiteral("update icatividade set nomeatividade='Visita' where nomeatividade='Agendamento de Visita'"));
    Roda("icatividade");
    EXPECT_EQ(Coluna("select concat_ws('|',nomeatividade,visivel,programada) from icatividade where nomeatividade like 'Descartar%' order by recno"),
              (QStringList{QStringLiteral("Descartar Orçamento|S|S"), QStringLiteral("Descartar Reserva|S|S")}));
    EXPECT_EQ(Conta(QStringLiteral("icatividade")), 6);

    // One row stays in each table, "Silk" here and the first outcome in `taboco`. Both counts must
    // still be 1 afterwards: a list that a shop has shortened is not filled up again.
    rede->executa(QStringLiteral("delete from tipoimp where tipo<>'Silk'"));
    rede->executa(QStringLiteral("delete from taboco where recno>1"));
    Roda("tipoimp");
    Roda("taboco");
    EXPECT_EQ(Conta(QStringLiteral("tipoimp")), 1);
    EXPECT_EQ(Conta(QStringLiteral("taboco")), 1);

    // A country table seeded without codes gets Brazil's; a code typed stays.
    rede->executa(QStringLiteral("update pais set codigo=null where pais='BRASIL'"));
    // The typed '3999' differs from the '03999' of the list by its leading zero, so the check
    // below shows that the run neither replaced nor padded it.
    rede->executa(QStringLiteral("update pais set codigo='3999' where pais='JAPÃO'"));
    Roda("pais");
    EXPECT_EQ(Coluna("select concat_ws('|',pais,codigo) from pais where pais in ('BRASIL','JAPÃO','ANGOLA') order by pais"),
              (QStringList{QStringLiteral("ANGOLA|00400"), QStringLiteral("BRASIL|01058"), QStringLiteral("JAPÃO|3999")}));
}

TEST_F(EsquemaOrganizador, MarketingDeclarationsTouchNoRow) {
    RodaTodas();
    // The rows mix empty texts with nulls on purpose. A declaration that turned '' into null, or
    // the reverse, would leave them looking alike in a plain select but not in the snapshot.
    rede->executa(QStringLiteral("insert into clipot (fantasia,cpf,nascimento) values ('PROSPECTO','',null)"));
    rede->executa(QStringLiteral("insert into torpedo (telefone,enviado) values ('4899',null)"));
    rede->executa(QStringLiteral("insert into pesquisa (numero,resposta) values ('PESQ1','')"));
    std::map<QString, QStringList> antes;
    for (const auto& d : DeclaracoesMarketing()) antes[d.nomeAtual()] = Conteudo(*rede, d.nomeAtual());
    for (const auto& d : DeclaracoesMarketing()) ASSERT_TRUE(ExecutaDeclaracaoRegistrada(d.chave));
    for (const auto& [t, linhas] : antes) EXPECT_EQ(Conteudo(*rede, t), linhas) << t.toStdString();
}

// ---- production ------------------------------------------------------------------

TEST_F(EsquemaOrganizador, ProductionKindsAreRenamedAndRowsWithoutNumberAreLoggedBeforeTheyGo) {
    // The tables must exist before old-style rows can be put in, so the declarations run once on
    // the empty database and again, table by table, after the inserts.
    RodaTodas();
    // Kind "2" becomes "Z" and "0" becomes "3" in `producao` and `produtos`. The last two rows
    // have an empty and a null number, the two forms of "no number" that the clean-up has to
    // recognise.
    rede->executa(QStringLiteral("insert into producao (empresa,numero,tipo,cliente,total) values ('E1','P1','2','ANA',10),"
                                 " ('E1','P2','0','BETO',20), ('E1','','Z','SEM NÚMERO',30), ('E1',null,'Z','NULO',40)"));
    rede->executa(QStringLiteral("insert into produtos (empresa,numero,item,tipo,codigo) values ('E1','P1','1','2','A1'),"
                                 " ('E1','P2','1','0','A2'), ('E1','','1','Z','ÓRFÃO')"));
    rede->executa(QStringLiteral("insert into matprima (empresa,numero,tipo,codigo) values ('E1','P1','2','M1'), ('E1','P1','0','M2'),"
                                 " ('E1','','Z','M3')"));
    for (const char* t : {"producao", "produtos", "matprima"}) Roda(t);
    EXPECT_EQ(Coluna("select concat_ws('|',numero,tipo) from producao order by recno"),
              (QStringList{QStringLiteral("P1|Z"), QStringLiteral("P2|3")}));
    EXPECT_EQ(Coluna("select concat_ws('|',numero,tipo) from produtos order by recno"),
              (QStringList{QStringLiteral("P1|Z"), QStringLiteral("P2|3")}));
    // a raw material of kind "0" keeps it
    EXPECT_EQ(Coluna("select concat_ws('|',codigo,tipo) from matprima order by recno"),
              (QStringList{QStringLiteral("M1|Z"), QStringLiteral("M2|0")}));
    const QStringList log = Log(QStringLiteral("Exclusão Produção sem Número"));
    // Two rows from `producao`, one from `produtos` and one from `matprima`, in the order in which
    // the three declarations ran. The pairs below use these positions as the first value.
    ASSERT_EQ(log.size(), 4);
    // Each pair is a log position and a piece of text it must contain. "numero=null" shows that a
    // null is written out by name, and "total=30.0000" that values are logged along with the
    // names, so a deleted row can be read back from the log.
    for (const auto& [linha, trecho] : std::vector<std::pair<int, QString>>{
             {0, QStringLiteral("SEM NÚMERO")}, {0, QStringLiteral("total=30.0000")}, {1, QStringLiteral("numero=null")},
             {1, QStringLiteral("NULO")}, {2, QStringLiteral("ÓRFÃO")}, {3, QStringLiteral("codigo=M3")}})
        EXPECT_TRUE(log[linha].contains(trecho)) << trecho.toStdString() << " in " << log[linha].toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("producao excluído por não ter número: ")));
    EXPECT_TRUE(log[3].contains(QStringLiteral("matprima excluído por não ter número: ")));
}

TEST_F(EsquemaOrganizador, OldProcessColumnsMoveToTheirIdsAndAreDroppedOnlyAfterTheMove) {
    rede->executa(QStringLiteral("insert into operador (id_operador,operador) values (5,'JOSÉ')"));
    rede->executa(QStringLiteral("insert into maquina (id_maquina,maquina) values (9,'PRENSA')"));
    // The older layout, with names where the declared table keeps ids. JOSÉ has to be found in
    // `operador` and become 5 before the text column goes, since the name is stored nowhere else
    // in this row.
    rede->executa(QStringLiteral("create table processo (recno int not null auto_increment primary key, empresa varchar(15),"
                                 " numero varchar(20), codigo varchar(11), operador varchar(40), maquina varchar(2))"));
    rede->executa(QStringLiteral("insert into processo (empresa,numero,codigo,operador,maquina) values ('E1','P1','A1','JOSÉ','01')"));
    rede->executa(QStringLiteral("create table kitprocesso (recno int not null auto_increment primary key, codigoproduto varchar(11),"
                                 " maquina varchar(40), codigokit varchar(11))"));
    rede->executa(QStringLiteral("insert into kitprocesso (codigoproduto,maquina,codigokit) values ('A1','PRENSA','K')"));
    Roda("processo");
    Roda("kitprocesso");
    EXPECT_EQ(Valor("select id_operador from processo"), QStringLiteral("5"));
    EXPECT_FALSE(TemColuna(QStringLiteral("processo"), QStringLiteral("operador")));
    EXPECT_FALSE(TemColuna(QStringLiteral("processo"), QStringLiteral("maquina")));
    EXPECT_EQ(Valor("select id_maquina from kitprocesso"), QStringLiteral("9"));
    EXPECT_FALSE(TemColuna(QStringLiteral("kitprocesso"), QStringLiteral("maquina")));
    EXPECT_FALSE(TemColuna(QStringLiteral("kitprocesso"), QStringLiteral("codigokit")));

    // without `operador`, `maquina` stays
    rede->executa(QStringLiteral("drop table processo"));
    // Same old `maquina` column, but without `operador` beside it. The drop of `maquina` belongs
    // to the move of `operador`, so a table without that text column keeps it.
    rede->executa(QStringLiteral("create table processo (recno int not null auto_increment primary key, maquina varchar(2))"));
    Roda("processo");
    EXPECT_TRUE(TemColuna(QStringLiteral("processo"), QStringLiteral("maquina")));

    // a move whose update fails keeps the old column for the next declaration
    rede->executa(QStringLiteral("drop table processo"));
    rede->executa(QStringLiteral("create table processo (recno int not null auto_increment primary key, operador varchar(40),"
                                 " maquina varchar(2))"));
    rede->executa(QStringLiteral("insert into processo (operador) values ('JOSÉ')"));
    // The trigger makes any update of a row in `processo` fail, while the alters that add columns
    // still work. Dropping `operador` after such a failure would lose the name for good, so both
    // old columns must still be there. The declaration itself is nonetheless expected to return
    // true.
    rede->executa(QStringLiteral("create trigger recusa before update on processo for each row"
                                 " signal sqlstate '45000' set message_text='recusado'"));
    Roda("processo");
    EXPECT_TRUE(TemColuna(QStringLiteral("processo"), QStringLiteral("operador")));
    EXPECT_TRUE(TemColuna(QStringLiteral("processo"), QStringLiteral("maquina")));
    EXPECT_EQ(Valor("select operador from processo"), QStringLiteral("JOSÉ"));
}

// ---- addresses -----------------------------------------------------------------------

// What a note needs of the address tables on a new installation: every IBGE
// municipality with its code (the state is its first two digits) and the
// central bank's countries, each list written in one statement.
TEST_F(EsquemaOrganizador, NewDatabaseHoldsEveryMunicipalityAndCountryWithItsCodeInOneStatementEach) {
    QStringList insercoes;
    // Sets this test's own observer on the shared connection. It captures a local list by
    // reference, so nothing should be sent through ZelvarRede between the end of the test body and
    // TearDown, which removes it.
    proceda->ZelvarRede.setObservador([&](const QString& sql) {
        if (sql.startsWith(QStringLiteral("insert into cidade")) || sql.startsWith(QStringLiteral("insert into pais")))
            insercoes << sql.left(18);
    });
    QElapsedTimer relogio;
    relogio.start();
    Roda("cidade");
    Roda("pais");
    const qint64 ms = relogio.elapsed();
    EXPECT_EQ(insercoes, (QStringList{QStringLiteral("insert into cidade"), QStringLiteral("insert into pais (")}));
    EXPECT_LT(ms, 5000) << "the two lists of a new database";
    std::printf("cidade e pais de um banco novo: %lld ms\n", static_cast<long long>(ms));

    EXPECT_EQ(Valor("select count(*) from cidade"), QStringLiteral("5571"));
    // Counting distinct codes that fit the pattern, seven digits starting with 1 to 5, gives the
    // same 5571 as the row count. So no code is repeated and no row lacks one.
    EXPECT_EQ(Valor("select count(distinct cidadecodigo) from cidade where cidadecodigo regexp '^[1-5][0-9]{6}$'"),
              QStringLiteral("5571"));
    // every code of a state of the IBGE's table
    EXPECT_EQ(Valor("select count(*) from cidade where left(cidadecodigo,2) not in ('11','12','13','14','15','16','17','21',"
                    "'22','23','24','25','26','27','28','29','31','32','33','35','41','42','43','50','51','52','53')"),
              QStringLiteral("0"));
    const struct {
        const char* codigo;
        const char* cidade;
    } municipios[] = {{"3550308", "São Paulo"},    {"3509502", "Campinas"},   {"2927408", "Salvador"},
                      {"5300108", "Brasília"},     {"4209300", "Lages"},      {"5101837", "Boa Esperança do Norte"},
                      {"2401305", "Campo Grande"}, {"5002704", "Campo Grande"},
                      // cut at the column's 30 characters, as a customer's city is
                      {"5105507", "Vila Bela da Santíssima Trinda"}};
    // Comparing with a list of one element also requires the code to occur in a single row. Campo
    // Grande stands there twice because two states have a city of that name, each with its own
    // code.
    for (const auto& m : municipios)
        EXPECT_EQ(Coluna(QStringLiteral("select cidade from cidade where cidadecodigo='%1'").arg(QLatin1String(m.codigo)).toUtf8()),
                  QStringList{QString::fromUtf8(m.cidade)})
            << m.codigo;
    // the look-up the notes make, by the customer's text and state
    EXPECT_EQ(CodigoCidadeIbge(QStringLiteral("SALVADOR"), QStringLiteral("BA")), QStringLiteral("2927408"));
    // The name alone would fit two rows, 2401305 and 5002704. The state decides, as codes of MS
    // begin with 50. The next call leaves out the accent of São Paulo and must find it all the
    // same.
    EXPECT_EQ(CodigoCidadeIbge(QStringLiteral("CAMPO GRANDE"), QStringLiteral("MS")), QStringLiteral("5002704"));
    EXPECT_EQ(CodigoCidadeIbge(QStringLiteral("SAO PAULO"), QStringLiteral("SP")), QStringLiteral("3550308"));

    EXPECT_EQ(Valor("select concat_ws('|',recno,id_pais,pais,codigo) from pais where codigo='01058'"),
              QStringLiteral("1|1|BRASIL|01058"));
    EXPECT_EQ(Valor("select count(*) from pais where codigo regexp '^[0-9]{5}$' and codigo<>'00000'"), QStringLiteral("248"));
    // Equal to the count of well-formed codes above, so two countries cannot share one.
    EXPECT_EQ(Valor("select count(distinct codigo) from pais"), QStringLiteral("248"));
    for (const auto& [pais, codigo] : {std::pair{"ARGENTINA", "00639"}, std::pair{"ESTADOS UNIDOS", "02496"},
                                       std::pair{"PORTUGAL", "06076"}, std::pair{"JAPÃO", "03999"}})
        EXPECT_EQ(Valor(QStringLiteral("select codigo from pais where pais='%1'").arg(QString::fromUtf8(pais))),
                  QLatin1String(codigo)) << pais;
}

// A table an older version filled only with the customers' cities (no code)
// gets the list; a city typed without code takes its municipality's when the
// name is one municipality's, and a code a shop typed keeps its row alone.
TEST_F(EsquemaOrganizador, AnOlderCityTableGetsTheMunicipalitiesAndTheCodesOfItsNames) {
    rede->executa(QStringLiteral("create table cidade (recno int not null auto_increment primary key, cidade varchar(30),"
                                 " atualizado datetime, cidadecodigo varchar(10))"));
    // One row for each case: a name that fits one municipality, a name borne by several, a code
    // already typed, and a name that is in no list. Null and empty codes are both used, since
    // either means that no code was given.
    rede->executa(QStringLiteral("insert into cidade (cidade,cidadecodigo) values ('SALVADOR',null),('Bom Jesus',''),"
                                 "('SAO PAULO','3550308'),('Lugar Nenhum','')"));
    Roda("cidade");
    // The four old rows keep numbers 1 to 4, with the list added behind them. The bar after "Bom
    // Jesus" and "Lugar Nenhum" shows that their empty codes stayed empty texts; a null would have
    // left the bar out.
    EXPECT_EQ(Coluna("select concat_ws('|',cidade,cidadecodigo) from cidade where recno<=4 order by recno"),
              (QStringList{QStringLiteral("SALVADOR|2927408"), QStringLiteral("Bom Jesus|"),
                           QStringLiteral("SAO PAULO|3550308"), QStringLiteral("Lugar Nenhum|")}));
    EXPECT_EQ(Valor("select count(*) from cidade where cidadecodigo='3550308'"), QStringLiteral("1"));
    // The list less São Paulo, whose code was already typed, plus the four old rows: 5571 - 1 + 4
    // = 5574. SALVADOR does not reduce the number: it gets its code, but the list's own Salvador
    // is added as well.
    EXPECT_EQ(Valor("select count(*) from cidade"), QString::number(5571 - 1 + 4));
    // The NFC-e's check of the company's city finds the code by the name alone.
    EXPECT_EQ(Valor("select cidadecodigo from cidade where cidade='SALVADOR'"), QStringLiteral("2927408"));
    const QStringList antes = Conteudo(*rede, QStringLiteral("cidade"));
    Roda("cidade");
    EXPECT_EQ(Conteudo(*rede, QStringLiteral("cidade")), antes) << "a second run adds nothing";
}

TEST_F(EsquemaOrganizador, CustomerCitiesAndDistrictsAreCleanedAndAddedOnce) {
    rede->executa(QStringLiteral("insert into cliente (fantasia,cidade,bairro,bairrocomercial,bairrocob) values"
                                 " ('A',' Lages;','Centro','',''), ('B',' Lages;','','Centro',''), ('C','Lages','','','Centro'),"
                                 " ('D','D''Ávila','Vila \\\\ Nova','Vila \\\\ Nova','')"));
    // This older table has no `cidadecodigo`; the declaration has to add the column before it can
    // bring in the municipalities or compare the customers' cities with them.
    rede->executa(QStringLiteral("create table cidade (recno int not null auto_increment primary key, cidade varchar(30),"
                                 " atualizado datetime)"));
    rede->executa(QStringLiteral("insert into cidade (cidade,atualizado) values ('Antiga','2020-01-02 03:04:05')"));
    Roda("cidade");
    Roda("bairro");
    // The distinct select gives a single value for three customers, so the leading space and the
    // semicolon are gone from both dirty rows and the clean one was left as it was.
    EXPECT_EQ(Coluna("select distinct cidade from cliente where fantasia in ('A','B','C')"), QStringList{QStringLiteral("Lages")});
    EXPECT_EQ(Valor("select cidade from cliente where fantasia='D'"), QStringLiteral("DÁvila"));
    // Lages comes with the shipped municipalities (4209300): the customers' one is no second row.
    EXPECT_EQ(Coluna("select concat_ws('|',cidade,atualizado) from cidade where cidadecodigo is null order by recno"),
              (QStringList{QStringLiteral("Antiga|2020-01-02 03:04:05"), QStringLiteral("DÁvila|2024-05-10 14:30:00")}));
    EXPECT_EQ(Coluna("select concat_ws('|',cidade,cidadecodigo,atualizado) from cidade where cidade='Lages'"),
              QStringList{QStringLiteral("Lages|4209300|2024-05-10 14:30:00")});
    EXPECT_EQ(Coluna("select bairro from bairro order by recno"), (QStringList{QStringLiteral("Centro"), QStringLiteral("Vila  Nova")}));
    EXPECT_EQ(Coluna("select distinct concat_ws('|',bairro,bairrocomercial) from cliente where fantasia='D'"),
              QStringList{QStringLiteral("Vila  Nova|Vila  Nova")});
    EXPECT_EQ(Valor("select count(*) from bairro where atualizado is null"), QStringLiteral("0"));
    EXPECT_TRUE(janelas.contains(QStringLiteral("andamento:montando tabela de bairros cobrança")));
    // a second call finds nothing to clean or add
    const QStringList cidades = Conteudo(*rede, QStringLiteral("cidade")), bairros = Conteudo(*rede, QStringLiteral("bairro"));
    Roda("cidade");
    Roda("bairro");
    EXPECT_EQ(Conteudo(*rede, QStringLiteral("cidade")), cidades);
    EXPECT_EQ(Conteudo(*rede, QStringLiteral("bairro")), bairros);
    EXPECT_EQ(local_, QStringList());
}

TEST_F(EsquemaOrganizador, StatesWithoutTheShareColumnGetTheInterstateRatesOnceAndHandEditsStay) {
    // The share column `pfcpufdest` is missing, which marks a table from before the interstate
    // rates. Its two rates are also narrower, double(8,2), so the same run must widen them.
    rede->executa(QStringLiteral("create table estado (recno int not null auto_increment primary key, codigo varchar(2),"
                                 " descricao varchar(40), mva double(8,2), icmssubstituicao double(8,2), picmsinter double(10,4))"));
    rede->executa(QStringLiteral("insert into estado (codigo,descricao,picmsinter) values ('SP','SÃO PAULO',0), ('BA','BAHIA',0)"));
    Roda("estado");
    EXPECT_EQ(Coluna("select concat_ws('|',codigo,picmsinter+0,pfcpufdest+0) from estado order by recno"),
              (QStringList{QStringLiteral("SP|7.0000|2.0000"), QStringLiteral("BA|12.0000|2.0000")}));
    EXPECT_EQ(Valor(QStringLiteral("select group_concat(column_type order by column_name) from information_schema.columns where table_schema='%1'"
                                   " and table_name='estado' and column_name in ('mva','icmssubstituicao')").arg(rede->nome())),
              QStringLiteral("double(16,7),double(16,7)"));
    // The share column now exists, so the next run must not fill in the rates again. Otherwise the
    // 4 entered here would go back to 12 at each start.
    rede->executa(QStringLiteral("update estado set picmsinter=4 where codigo='BA'"));
    Roda("estado");
    EXPECT_EQ(Valor("select picmsinter+0 from estado where codigo='BA'"), QStringLiteral("4.0000"));
    // Still the two rows of the old table: the 29 states are seeded into an empty table, not added
    // to one that has rows.
    EXPECT_EQ(Conta(QStringLiteral("estado")), 2);
}

// ---- collection contacts and lines of business --------------------------------------

TEST_F(EsquemaOrganizador, ContactsWithoutCustomerOrOutcomeAreLoggedWholeBeforeTheyGo) {
    RodaTodas();
    rede->executa(QStringLiteral("insert into cliente (id_cliente,fantasia) values (7,'ANA')"));
    rede->executa(QStringLiteral("insert into vendedor (id_vendedor,apelido) values (3,'BETO')"));
    // D1 can be resolved entirely from its texts. D2 has a customer name that no longer exists and
    // no outcome text, but its ids are filled and must win over the texts. D3 and D4 each lack one
    // of the two ids and have a text that matches nothing.
    rede->executa(QStringLiteral("insert into ocorreu (cliente,id_cliente,ocorrencia,id_ocorrencia,operador,documento) values"
                                 " ('ANA',null,'JUDICIAL',null,'BETO','D1'),"     // ids from the texts
                                 " ('RENOMEADA',7,'',4,'','D2'),"                  // keeps its ids
                                 " ('NINGUÉM',null,'JUDICIAL',null,'','D3'),"      // no customer
                                 " ('ANA',null,'INVENTADA',null,'','D4')"));       // no outcome
    Roda("ocorreu");
    // An outcome's id is its `recno` in `taboco`, so the expected value is looked up there. The
    // missing seller of D2 is shown as "-", because concat_ws would otherwise drop the null and
    // hide that the column is empty.
    EXPECT_EQ(Coluna("select concat_ws('|',documento,id_cliente,id_ocorrencia,ifnull(id_vendedor,'-')) from ocorreu order by recno"),
              (QStringList{QStringLiteral("D1|7|%1|3").arg(Valor("select recno from taboco where ocorrencia='JUDICIAL'")),
                           QStringLiteral("D2|7|4|-")}));
    const QStringList log = Log(QStringLiteral("Exclusão Ocorrência"));
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].contains(QStringLiteral("cliente=NINGUÉM")) && log[0].contains(QStringLiteral("documento=D3"))) << log[0].toStdString();
    EXPECT_TRUE(log[1].contains(QStringLiteral("ocorrencia=INVENTADA")) && log[1].contains(QStringLiteral("documento=D4"))) << log[1].toStdString();
}

TEST_F(EsquemaOrganizador, OldContactArchiveGetsItsIdsAndDropsTheTextsOnceTheNewLayoutIsLeftAlone) {
    // The outcomes have to be seeded first: the archive's texts are turned into ids through
    // `taboco`, and without its rows both contacts would count as having no outcome.
    Roda("taboco");
    rede->executa(QStringLiteral("insert into cliente (id_cliente,fantasia) values (7,'ANA')"));
    rede->executa(QStringLiteral("insert into vendedor (id_vendedor,apelido) values (3,'BETO')"));
    rede->executa(QStringLiteral("create table ocorreuhst (recno int not null auto_increment primary key, empresa varchar(15),"
                                 " documento varchar(20), cliente varchar(60), ocorrencia varchar(40), Operador varchar(40))"));
    // D1 resolves in all three texts. D2 differs from it by an unknown customer alone, which is
    // enough for the row to be logged and removed. The known seller does not save it.
    rede->executa(QStringLiteral("insert into ocorreuhst (documento,cliente,ocorrencia,operador) values ('D1','ANA','NEGOCIADO','BETO'),"
                                 " ('D2','NINGUÉM','NEGOCIADO','BETO')"));
    Roda("ocorreuhst");
    EXPECT_EQ(Coluna("select concat_ws('|',documento,id_cliente,id_ocorrencia,id_vendedor) from ocorreuhst"),
              QStringList{QStringLiteral("D1|7|%1|3").arg(Valor("select recno from taboco where ocorrencia='NEGOCIADO'"))});
    for (const char* c : {"cliente", "ocorrencia", "operador"}) EXPECT_FALSE(TemColuna(QStringLiteral("ocorreuhst"), QLatin1String(c))) << c;
    EXPECT_EQ(Log(QStringLiteral("Exclusão Ocorrência")).size(), 1);
    // Compared with the plain declaration, without Esperada, since only `estado` is altered after
    // being declared. The result covers the added id columns as well as the dropped texts.
    EXPECT_TRUE(DiferencasDeclaracao(rede->nome(), Declaracao(QStringLiteral("ocorreuhst"))).isEmpty());

    const QStringList linhas = Conteudo(*rede, QStringLiteral("ocorreuhst"));
    // From here on the table has the new layout and the text columns no longer exist. A second run
    // that still tried to read or drop them would show as DDL or as a changed row.
    ddl_.clear();
    Roda("ocorreuhst");
    EXPECT_EQ(Conteudo(*rede, QStringLiteral("ocorreuhst")), linhas);
    EXPECT_EQ(ddl_, QStringList());
}

TEST_F(EsquemaOrganizador, LinesOfBusinessOfTheCustomersAreAddedOnce) {
    // PADARIA occurs twice, MERCADO is already in the list, and the empty and null values must not
    // become rows. D'OURO keeps its apostrophe here, unlike the city names, so the value has to be
    // escaped when it is inserted. Three rows are expected in the end.
    rede->executa(QStringLiteral("insert into cliente (fantasia,atividade) values ('A','PADARIA'), ('B','PADARIA'), ('C','D''OURO'),"
                                 " ('D',''), ('E',null), ('F','MERCADO')"));
    rede->executa(QStringLiteral("create table atividad (recno int not null auto_increment primary key, atividade varchar(20))"));
    rede->executa(QStringLiteral("insert into atividad (atividade) values ('MERCADO')"));
    Roda("atividad");
    Roda("atividad");
    EXPECT_EQ(Coluna("select atividade from atividad order by atividade"),
              (QStringList{QStringLiteral("D'OURO"), QStringLiteral("MERCADO"), QStringLiteral("PADARIA")}));
    EXPECT_EQ(local_, QStringList());
}

} // namespace
