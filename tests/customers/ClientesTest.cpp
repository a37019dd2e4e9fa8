// The customer register's writing rules on the test server: typed values,
// the save's checks, the write under the lock (two stations at once), the
// rename cascade in one unit with the row, and the deletion guards.

#include "support/SqlTeste.h"

#include "core/Globais.h"
#include "customers/Clientes.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaMovimento.h"
#include "schema/EsquemaUsuarios.h"

#include <QSet>

#include <atomic>
#include <thread>

namespace {

// Each test starts from an emptied customer table and known settings. The helpers insert rows
// directly through banco(), while the code under test works through rede(), so a test can compare
// what the register did with what the server really holds.
class CadastroClientes : public SqlTeste {
protected:
    // The customer, supplier and contact tables come from the program's own declarations. Sales,
    // receivables and activities are cut down to the columns these tests read, so a statement
    // naming another column of theirs would fail here.
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested again here before any table is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "cliente"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "fornec"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "contat"));
        // Counts and max(id_cliente)+1 are compared with exact numbers later, so the table must
        // hold no rows at the start.
        banco().executa(QStringLiteral("delete from cliente"));
        for (const char* sql : {
                 "create table venda (recno int auto_increment primary key, numero varchar(10), cliente varchar(60),"
                 " tipo varchar(1)) engine=InnoDB",
                 "create table recpag (recno int auto_increment primary key, documento varchar(20), cliente varchar(60),"
                 " tipo varchar(1)) engine=InnoDB",
                 "create table atividad (recno int auto_increment primary key, atividade varchar(20))",
             })
            banco().executa(QString::fromUtf8(sql));
        // The settings are global and some tests change them, such as the e-mail alert, so each
        // SetUp resets the whole structure before choosing its own switches.
        ConfigModulo = ChavesModulo{};
        ConfigModulo.clienteemailigual = true;
        ConfigModulo.clientepermitecpfigual = false;
        ConfigModulo.clientepermitecnpjigual = false;
        NomeModulo = QStringLiteral("ZELVAR ERP");
        // The document test switches the country to ANGOLA, and the CPF and CNPJ digits are
        // checked only for BRASIL, so the country is set again for each test.
        proceda().GlobalPais = QStringLiteral("BRASIL");
    }
    Conexao& rede() { return proceda().ZelvarRede; }
    // Inserts a customer behind the register's back, numbered one above the highest id, or 1 in an
    // empty table. A non-empty extra adds both the codigo column and its value: cliente("JOSE",
    // "0000000042") ends in "id_cliente,codigo) values (...,'0000000042')". The texts are pasted
    // between quotes as they are, so a name with an apostrophe would break the statement.
    void cliente(const char* fantasia, const char* extra = "") {
        banco().executa(QStringLiteral("insert into cliente (fantasia,nome,empresa,ativo,id_cliente%1) values ('%2','%2','MATRIZ','S',"
                                       "(select ifnull(max(c.id_cliente),0)+1 from cliente c)%3)")
                            .arg(QString::fromUtf8(*extra ? ",codigo" : ""), QString::fromUtf8(fantasia),
                                 *extra ? QStringLiteral(",'") + QString::fromUtf8(extra) + u'\'' : QString()));
    }
    qint64 recnoDe(const char* fantasia) {
        return um(QStringLiteral("select recno from cliente where fantasia='") + QString::fromUtf8(fantasia) + u'\'').toLongLong();
    }
    // A customer being typed: the register's dataset in insert state.
    void novo(Consulta& q, const QString& fantasia) {
        // The condition matches no row, so the dataset opens with the table's columns and nothing
        // in it, ready for the appended record.
        q.setSql(QStringLiteral("select * from cliente where 1=0"));
        // ASSERT returns only from this helper, which is why it must be void. The calling test
        // carries on after a failure here.
        ASSERT_TRUE(q.abre()) << q.erro().mensagem.toStdString();
        q.anexa();
        q.campo(u"fantasia").define(fantasia);
        q.campo(u"nome").define(fantasia);
        q.campo(u"empresa").define(QStringLiteral("MATRIZ"));
        q.campo(u"ativo").define(QStringLiteral("S"));
    }
    // Builds a row that passes the save's checks, then lays the given pairs over it. A case
    // therefore names only the value it is about: {"empresa", ""} leaves everything else valid and
    // blanks the company.
    LinhaCliente linha(std::initializer_list<std::pair<const char*, const char*>> valores) {
        LinhaCliente l{{QStringLiteral("empresa"), QStringLiteral("MATRIZ")}, {QStringLiteral("ativo"), QStringLiteral("S")},
                       {QStringLiteral("fantasia"), QStringLiteral("NOVO")}, {QStringLiteral("nome"), QStringLiteral("NOVO")}};
        for (const auto& [c, v] : valores) l.insert(QString::fromLatin1(c), QString::fromUtf8(v));
        return l;
    }
};

TEST_F(CadastroClientes, TypedValuesBecomeTheirStoredForms) {
    const struct {
        // A code made only of digits is trimmed and padded with zeros to ten places, so " 7 "
        // becomes "0000000007". One with other characters keeps its length and goes to upper case,
        // and an empty one stays empty rather than becoming ten zeros.
        const char *codigo, *guardado;
    } codigos[] = {{"42", "0000000042"}, {"a-1", "A-1"}, {"", ""}, {" 7 ", "0000000007"}, {"1/2", "1/2"}};
    for (const auto& c : codigos) EXPECT_EQ(CodigoCliente(QString::fromUtf8(c.codigo)), QString::fromUtf8(c.guardado)) << c.codigo;
    const struct {
        const char* dia;
        // An empty due day is accepted because the field is optional; a filled one must be a
        // number from 1 to 31.
        bool aceito;
    } dias[] = {{"31", true}, {"1", true}, {"", true}, {"0", false}, {"32", false}, {"x", false}};
    for (const auto& d : dias) EXPECT_EQ(VencimentoValido(QString::fromLatin1(d.dia)), d.aceito) << d.dia;
    QString preco;
    // Price type 0 is valid but is handed back as an empty text, so "no special price" has a
    // single stored form. The types 1 to 4 are returned as typed.
    EXPECT_TRUE(PrecoClienteValido(QStringLiteral("0"), &preco));
    EXPECT_EQ(preco, QString());
    EXPECT_TRUE(PrecoClienteValido(QStringLiteral("4"), &preco));
    EXPECT_EQ(preco, QStringLiteral("4"));
    EXPECT_FALSE(PrecoClienteValido(QStringLiteral("5")));
    EXPECT_TRUE(CodigoParticipanteValido(QStringLiteral(" 12 ")));
    EXPECT_FALSE(CodigoParticipanteValido(QStringLiteral("-3")));
    EXPECT_FALSE(CodigoParticipanteValido(QStringLiteral("1a")));
    // Only day and month are kept, day first, so the year of birth plays no part in the birthday.
    EXPECT_EQ(AniversarioCliente(QDate(1990, 2, 28)), QStringLiteral("28/02"));
}

TEST_F(CadastroClientes, CpfAndCnpjAreTestedOnlyWhenFilledInBrazil) {
    // ANA holds a valid CPF, so the first case meets both a correct check digit and a repeat.
    cliente("ANA");
    banco().executa(QStringLiteral("update cliente set cpf='111.444.777-35' where fantasia='ANA'"));
    // The last two digits are modulo 11 checks. For 111.444.777 the weights 10 to 2 give 162,
    // remainder 8, so the first digit is 11-8=3; with it the weights 11 to 2 give 204, remainder
    // 6, so the second is 5. That makes 35 valid and 36 wrong. An empty or all-zero CPF counts as
    // not filled: it is reported as untested and still valid.
    const struct {
        const char* pais;
        const char *coluna, *valor;
        bool testado, valido;
        const char* outro;
    } casos[] = {
        {"BRASIL", "cpf", "111.444.777-35", true, true, "ANA"},
        {"BRASIL", "cpf", "111.444.777-36", true, false, ""},
        {"BRASIL", "cpf", "", false, true, ""},
        {"BRASIL", "cpf", "000.000.000-00", false, true, ""},
        {"BRASIL", "cgc", "11222333/0001-81", true, true, ""},
        {"BRASIL", "cgc", "11222333/0001-82", true, false, ""},
        {"ANGOLA", "cpf", "111.444.777-36", false, true, ""},
        {"ANGOLA", "cgc", "11222333/0001-82", false, true, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.pais) + " " + c.valor);
        proceda().GlobalPais = QString::fromLatin1(c.pais);
        // Record number 0 stands for a customer not yet stored, so no row is excluded from the
        // search and ANA is reported as the other holder of the CPF.
        const DocumentoCliente d =
            ConfereDocumentoCliente(rede(), QString::fromLatin1(c.coluna), QString::fromLatin1(c.valor), 0);
        EXPECT_EQ(d.testado, c.testado);
        EXPECT_EQ(d.digitoValido, c.valido);
        EXPECT_EQ(d.outroCliente, QString::fromLatin1(c.outro));
    }
    // Its own row is no repeat.
    proceda().GlobalPais = QStringLiteral("BRASIL");
    // Passing ANA's own record number leaves her row out of the search. Without that, saving an
    // existing customer again would be refused for its own CPF.
    EXPECT_EQ(ConfereDocumentoCliente(rede(), QStringLiteral("cpf"), QStringLiteral("111.444.777-35"), recnoDe("ANA")).outroCliente,
              QString());
}

TEST_F(CadastroClientes, SaveRulesRefuseInTheirOrder) {
    // JOSE supplies both the trade name and the code that the cases below try to repeat.
    cliente("JOSE", "0000000042");
    banco().executa(QStringLiteral("insert into atividad (atividade) values ('COMERCIO')"));
    const qint64 jose = recnoDe("JOSE");
    const struct {
        const char* caso;
        // Every row differs from an acceptable one only in the values listed, so the expected
        // message can be put down to a single rule. The same name JOSE is refused with record 0
        // and accepted with JOSE's own record.
        LinhaCliente linha;
        qint64 recno;
        const char* mensagem;  // empty: accepted
        const char* coluna;
    } casos[] = {
        {"nome de outro", linha({{"fantasia", "JOSE"}}), 0, "ANA, Existe cliente com esse nome fantasia !!!", "fantasia"},
        {"o próprio nome", linha({{"fantasia", "JOSE"}, {"nome", "JOSE"}}), jose, "", ""},
        {"empresa vazia", linha({{"empresa", ""}}), 0, "ANA,Empresa não Pode Ficar em branco !!!", "empresa"},
        {"ativo X", linha({{"ativo", "X"}}), 0, "ANA, ativo só pode ser S=sim ou N=não !!!", "ativo"},
        {"preço 5", linha({{"preco", "5"}}), 0, "ANA, Tipo de Preço do Cliente só pode ser (0,1,2,3 ou 4) !!!", ""},
        {"preço 0", linha({{"preco", "0"}}), 0, "", ""},
        {"código repetido", linha({{"codigo", "0000000042"}}), 0, "ANA, código já Cadastrado no cliente [JOSE] !!!", ""},
        {"atividade sem tabela", linha({{"atividade", "PESCA"}}), 0, "ANA, Atividade não Cadastrado na Tabela de Atividade.",
         "atividade"},
        {"atividade", linha({{"atividade", "COMERCIO"}}), 0, "", ""},
        {"matriz", linha({{"matriz", "NINGUEM"}}), 0, "ANA, empresa matriz não existe !!!", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const RecusaCliente r = ConfereCliente(rede(), c.linha, c.recno, false, {});
        // The first character tells whether a message is expected: an empty text means the row
        // must be accepted, and then the returned message must be empty too.
        EXPECT_EQ(r.recusado, *c.mensagem != 0);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
        // An empty column in the table means the case does not look at it, not that the refusal
        // must come without one.
        if (*c.coluna) {
            EXPECT_EQ(r.coluna, QString::fromLatin1(c.coluna));
        }
    }
    // With the alert on, an empty e-mail asks; "SIM" ends the save on the box.
    ConfigModulo.clientealertaemail = true;
    QStringList perguntas;
    // The callback stands in for the question box. Returning true means the user wants to fill the
    // e-mail in, so the save stops and names the control to go to; returning false lets it go on.
    const RecusaCliente sim = ConfereCliente(rede(), linha({}), 0, false, [&](const QString& p) {
        perguntas << p;
        return true;
    });
    EXPECT_TRUE(sim.recusado);
    EXPECT_EQ(sim.controle, QStringLiteral("email"));
    EXPECT_FALSE(ConfereCliente(rede(), linha({}), 0, false, [](const QString&) { return false; }).recusado);
    // The second call uses a callback that records nothing, so the single entry belongs to the
    // first save. The size is asserted because the next line indexes the list.
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas[0].endsWith(QStringLiteral("gostaria de preencher ?")));
}

TEST_F(CadastroClientes, NewCustomerIsWrittenWithItsDerivedValuesAndLogged) {
    Consulta q(&rede());
    novo(q, QStringLiteral("MARIA"));
    q.campo(u"codigo").define(CodigoCliente(QStringLiteral("42")));
    q.campo(u"preco").define(QStringLiteral("0"));
    q.campo(u"limitecredito").define(QStringLiteral("1500"));
    // A leap day shows that the birthday is taken from the typed date itself: 29/02/1988 must be
    // stored as 29/02.
    q.campo(u"nascimento").define(QStringLiteral("29/02/1988"));
    q.campo(u"vencimento").define(QStringLiteral("10"));
    // The apostrophe and the backslash both have a meaning inside an SQL text, so they must come
    // back unchanged for the quoting to be right.
    q.campo(u"apelido").define(QStringLiteral("D'Ávila \\ x"));
    // Another station took the proposed number meanwhile.
    cliente("OUTRO");
    // OUTRO was the first row and holds id 1, and the new record now proposes the same 1. The save
    // has to replace it with the next free number, which is the 2 expected below.
    q.campo(u"id_cliente").defineInteiro(um(QStringLiteral("select id_cliente from cliente")).toLongLong());
    // The empty second argument means there are no previous values, as for a new customer. The old
    // credit limit and due day therefore appear as [] and () in the log.
    const ClienteGravado g = GravaCliente(q, {});
    ASSERT_TRUE(g.gravado) << g.erro.toStdString() << g.recusa.mensagem.toStdString();
    // concat_ws drops null arguments together with their separator, so ifnull keeps the place of
    // the price. The double bar in the expected text is that empty price; without it the later
    // values would shift.
    const QStringList l = banco().consulta(QStringLiteral(
        "select concat_ws('|',codigo,ifnull(preco,''),aniversario,id_cliente,codigoparticipante,atualizado is not null)"
        " from cliente where recno=") + QString::number(g.recno));
    EXPECT_EQ(l.value(0), QStringLiteral("0000000042||29/02|2|1|1"));
    EXPECT_EQ(um(QStringLiteral("select apelido from cliente where fantasia='MARIA'")), QStringLiteral("D'Ávila \\ x"));
    // One save leaves three entries in this order: the inclusion, then the credit limit and the
    // due day, each logged as a change from nothing to its first value.
    EXPECT_EQ(operacoesLog(), (QStringList{QStringLiteral("inclusão de clientes"), QStringLiteral("alteração cliente"),
                                           QStringLiteral("alteração cliente")}));
    const QStringList detalhes = detalhesLog();
    // Each detail follows the log's own heading line.
    EXPECT_TRUE(detalhes.value(0).endsWith(QStringLiteral("\nIncluído cliente MARIA Vencimento=10 Limite=1500")));
    EXPECT_TRUE(detalhes.value(1).endsWith(QStringLiteral("\nAlterado Limite de Crédito do Cliente [MARIA] de [] para [1500] !!!!")));
    EXPECT_TRUE(detalhes.value(2).endsWith(QStringLiteral("\nAlterado Vencimento do Cliente (MARIA) de () para (10) !!!!")));
}

// Real threads with their own connections compete for the same name or CPF. Checking before
// writing is not enough here, as all of them could find the value free; check and write must
// happen as one step on the server.
TEST_F(CadastroClientes, StationsSavingTheSameNameOrCpfAtOnceStoreOne) {
    struct Caso {
        const char* nome;
        bool mesmoCpf;
    } casos[] = {{"mesmo nome", false}, {"mesmo cpf", true}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        banco().executa(QStringLiteral("delete from cliente"));
        constexpr int Estacoes = 4;
        // Several threads add to these counters at once, hence the atomics. Each attempt ends in
        // just one of them, so together they must account for every station.
        std::atomic<int> gravados{0}, recusados{0}, falhas{0};
        std::vector<qint64> ids(Estacoes);
        std::vector<std::thread> fios;
        for (int e = 0; e < Estacoes; ++e)
            fios.emplace_back([&, e] {
                // Each thread opens its own connection, as a separate workstation would, so the
                // stations meet at the server and not inside a shared object.
                Conexao c(QStringLiteral("Estacao"));
                ApontaServidorTeste(c, banco().nome());
                if (!c.conecta()) {
                    ++falhas;
                    return;
                }
                Consulta q(&c);
                q.setSql(QStringLiteral("select * from cliente where 1=0"));
                if (!q.abre()) {
                    ++falhas;
                    return;
                }
                q.anexa();
                // For the CPF case each station gets a different name, so only the CPF can cause
                // the refusal.
                const QString nome = caso.mesmoCpf ? QStringLiteral("CLIENTE %1").arg(e) : QStringLiteral("DISPUTADO");
                q.campo(u"fantasia").define(nome);
                q.campo(u"nome").define(nome);
                q.campo(u"cpf").define(QStringLiteral("111.444.777-35"));
                // Every station proposes id 1, as if all had opened the form before anyone saved.
                q.campo(u"id_cliente").defineInteiro(1);
                const ClienteGravado g = GravaClienteEm(q, {});
                if (g.gravado) {
                    ++gravados;
                    ids[size_t(e)] = q.campo(u"id_cliente").comoInteiro();
                } else if (g.recusa.recusado) {
                    // A refusal by a rule is the right outcome for the losers and is counted apart
                    // from an error, so a deadlock or lost connection cannot pass for a refusal.
                    ++recusados;
                } else {
                    ++falhas;
                }
            });
        // The threads use local variables by reference, so they must all have ended before the
        // results are read and the scope closes.
        for (auto& f : fios) f.join();
        EXPECT_EQ(falhas.load(), 0);
        EXPECT_EQ(gravados.load(), 1);
        // With four stations, one is stored and the other three are refused.
        EXPECT_EQ(recusados.load(), Estacoes - 1);
        EXPECT_EQ(um(QStringLiteral("select count(*) from cliente")), QStringLiteral("1"));
    }
    // Different customers saved at once never share an id.
    banco().executa(QStringLiteral("delete from cliente"));
    std::vector<std::thread> fios;
    std::atomic<int> falhas{0};
    // Four stations save five customers each under different names, from "E0 N0" to "E3 N4", so
    // nothing is refused. All propose id 1, and 20 distinct ids show that the number is settled at
    // the write.
    for (int e = 0; e < 4; ++e)
        fios.emplace_back([&, e] {
            Conexao c(QStringLiteral("Estacao"));
            ApontaServidorTeste(c, banco().nome());
            // The cast lets one statement count the failure and leave a lambda that returns
            // nothing.
            if (!c.conecta()) return void(++falhas);
            for (int i = 0; i < 5; ++i) {
                Consulta q(&c);
                q.setSql(QStringLiteral("select * from cliente where 1=0"));
                if (!q.abre()) return void(++falhas);
                q.anexa();
                q.campo(u"fantasia").define(QStringLiteral("E%1 N%2").arg(e).arg(i));
                q.campo(u"id_cliente").defineInteiro(1);
                if (!GravaClienteEm(q, {}).gravado) ++falhas;
            }
        });
    for (auto& f : fios) f.join();
    EXPECT_EQ(falhas.load(), 0);
    EXPECT_EQ(um(QStringLiteral("select count(distinct id_cliente) from cliente")), QStringLiteral("20"));
}

// Gives JOSE a row in each place that refers to a customer by name: another customer's father,
// sales, receivables and contacts. The link is the text of the name and not an id, which is why a
// rename has to rewrite them.
class RenomeiaCliente : public CadastroClientes {
protected:
    void SetUp() override {
        CadastroClientes::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        cliente("JOSE");
        cliente("FILHO");
        banco().executa(QStringLiteral("update cliente set pai='JOSE' where fantasia='FILHO'"));
        // The same name appears under several kinds because only some belong to the customer; the
        // others must keep the old name after a rename.
        banco().executa(QStringLiteral("insert into venda (numero,cliente,tipo) values ('V1','JOSE','1'),('C2','JOSE','2'),"
                                       "('P9','JOSE','9')"));
        banco().executa(QStringLiteral("insert into recpag (documento,cliente,tipo) values ('R1','JOSE','1'),('R2','JOSE','2'),"
                                       "('R3','JOSE','3'),('R4','JOSE','4'),('R8','JOSE','8')"));
        banco().executa(QStringLiteral("insert into contat (fantasia,contato,msg) values ('JOSE','MARIA','N')"));
    }
    // Edits JOSE's trade name as the register does and saves it.
    ClienteGravado renomeia(const char* novo) {
        Consulta q(&rede());
        q.setSql(QStringLiteral("select * from cliente where fantasia='JOSE'"));
        // The function returns a value, so ASSERT cannot be used here.
        EXPECT_TRUE(q.abre());
        // The old values must be copied before the field is overwritten, since the cascade
        // searches the other tables by the old name.
        ClienteAnterior anterior;
        anterior.fantasia = q.campo(u"fantasia").comoTexto();
        anterior.limite = q.campo(u"limitecredito").comoTexto();
        anterior.vencimento = q.campo(u"vencimento").comoTexto();
        q.edita();
        q.campo(u"fantasia").define(QString::fromUtf8(novo));
        return GravaCliente(q, anterior);
    }
    // Puts the whole table in one line sorted by kind, such as "1=JOSE,2=JOSE,9=JOSE", so one
    // comparison shows both the rows that changed and those that had to stay.
    QString porTipo(const char* tabela) {
        return um(QStringLiteral("select group_concat(concat(tipo,'=',cliente) order by tipo) from ") + QString::fromLatin1(tabela));
    }
};

TEST_F(RenomeiaCliente, RenameRewritesSalesReceivablesAndFiliationOnly) {
    const ClienteGravado g = renomeia("JOSE SILVA");
    ASSERT_TRUE(g.gravado) << g.erro.toStdString();
    EXPECT_TRUE(g.renomeado);
    // Among the sales only kind 1 follows the customer; kinds 2 and 9 keep the old name.
    EXPECT_EQ(porTipo("venda"), QStringLiteral("1=JOSE SILVA,2=JOSE,9=JOSE"));
    // Here the rule is the other way round: kind 1, a bill to pay, stays, and all the other kinds
    // follow.
    EXPECT_EQ(porTipo("recpag"), QStringLiteral("1=JOSE,2=JOSE SILVA,3=JOSE SILVA,4=JOSE SILVA,8=JOSE SILVA"));
    EXPECT_EQ(um(QStringLiteral("select pai from cliente where fantasia='FILHO'")), QStringLiteral("JOSE SILVA"));
    EXPECT_EQ(um(QStringLiteral("select fantasia from contat")), QStringLiteral("JOSE SILVA"));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("\nAlterado Nome Fantasia de [JOSE] para [JOSE SILVA] !!!!")));
}

TEST_F(RenomeiaCliente, UnchangedNameOrNewCustomerRunsNoCascade) {
    EXPECT_TRUE(ComandosRenomeiaCliente(rede(), QStringLiteral("JOSE"), QStringLiteral("JOSE")).empty());
    // An empty old name is how a new customer looks to the cascade. Without this exception it
    // would search the tables for rows with a blank name.
    EXPECT_TRUE(ComandosRenomeiaCliente(rede(), QString(), QStringLiteral("JOSE")).empty());
    const ClienteGravado g = renomeia("JOSE");
    ASSERT_TRUE(g.gravado);
    // The save itself succeeds; only the renamed flag and the cascade depend on the name having
    // changed.
    EXPECT_FALSE(g.renomeado);
    Consulta q(&rede());
    novo(q, QStringLiteral("NOVO"));
    ASSERT_TRUE(GravaCliente(q, {}).gravado);
    EXPECT_EQ(porTipo("venda"), QStringLiteral("1=JOSE,2=JOSE,9=JOSE"));
    for (const QString& d : detalhesLog()) EXPECT_FALSE(d.contains(QStringLiteral("Nome Fantasia"))) << d.toStdString();
}

TEST_F(RenomeiaCliente, FailedStatementRollsBackTheRowAndEveryTable) {
    // The contacts are rewritten after sales and receivables: its failure
    // must take them back.
    banco().executa(QStringLiteral("alter table contat engine=InnoDB"));
    // The trigger makes the server raise an error on any update of a contact. It runs once per
    // row, so it relies on JOSE's contact from SetUp.
    banco().executa(QStringLiteral("create trigger contat_falha before update on contat for each row "
                                   "signal sqlstate '45000' set message_text='contato bloqueado'"));
    const ClienteGravado g = renomeia("JOSE SILVA");
    EXPECT_FALSE(g.gravado);
    EXPECT_TRUE(g.erro.contains(QStringLiteral("contato bloqueado"))) << g.erro.toStdString();
    // The customer's own row is in the same transaction, so the old name must be back there as
    // well.
    EXPECT_EQ(um(QStringLiteral("select count(*) from cliente where fantasia='JOSE'")), QStringLiteral("1"));
    EXPECT_EQ(porTipo("venda"), QStringLiteral("1=JOSE,2=JOSE,9=JOSE"));
    EXPECT_EQ(porTipo("recpag"), QStringLiteral("1=JOSE,2=JOSE,3=JOSE,4=JOSE,8=JOSE"));
    EXPECT_EQ(um(QStringLiteral("select pai from cliente where fantasia='FILHO'")), QStringLiteral("JOSE"));
    // The failure is logged even though the data was rolled back, and it is the only entry:
    // nothing may claim a rename that did not last.
    EXPECT_EQ(operacoesLog(), QStringList{QStringLiteral("alteração cliente")});
    EXPECT_TRUE(detalhesLog().value(0).contains(QStringLiteral("contato bloqueado")));
}

TEST_F(RenomeiaCliente, DeletionIsRefusedWhileTheCustomerIsReferredTo) {
    // The guards answer one at a time, in the order filiation, stock movement, accounts. The test
    // removes each obstacle in turn to reach the next.
    EXPECT_EQ(RecusaExclusaoCliente(rede(), recnoDe("JOSE")),
              QStringLiteral("Impossível excluir. Registro usado na filiação [Pai] de [FILHO] !!!"));
    banco().executa(QStringLiteral("update cliente set pai=null"));
    EXPECT_EQ(RecusaExclusaoCliente(rede(), recnoDe("JOSE")),
              QStringLiteral("Impossível excluir. Registro usado em movimentação de estoque [V1 !!!"));
    banco().executa(QStringLiteral("delete from venda"));
    // The deletion runs the same guards itself and returns their text without deleting. Accounts
    // are gathered in one message with one document for each of the kinds 1 to 4; R8 is not
    // listed.
    EXPECT_EQ(ExcluiCliente(rede(), recnoDe("JOSE")),
              QStringLiteral("Impossível Excluir. Registro Usado em (Contas a Pagar [R1])(Contas a Receber [R2])"
                             "(Contas Pagas [R3])(Contas Recebidas [R4]) !!!"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from cliente where fantasia='JOSE'")), QStringLiteral("1"));
    // A written-off receivable alone does not hold the customer.
    banco().executa(QStringLiteral("delete from recpag where tipo<>'8'"));
    // An empty text means the customer was deleted. JOSE's contact is still there at this point,
    // so a contact does not prevent it either.
    EXPECT_EQ(ExcluiCliente(rede(), recnoDe("JOSE")), QString());
    EXPECT_EQ(um(QStringLiteral("select count(*) from cliente where fantasia='JOSE'")), QStringLiteral("0"));
}

// A deletion whose check cannot be read keeps the customer and is told in
// Portuguese; the server's words are the activity log's.
TEST_F(RenomeiaCliente, ADeletionWhoseCheckCannotBeReadIsToldInPortuguese) {
    // The father guard comes first and would answer before the sales were ever read.
    banco().executa(QStringLiteral("update cliente set pai=null"));
    ilegivel(QStringLiteral("venda"));
    const QString r = ExcluiCliente(rede(), recnoDe("JOSE"));
    // The table is made readable again before any expectation is checked, so the shortened run of
    // a failed test cannot leave it locked out.
    legivel(QStringLiteral("venda"));
    EXPECT_EQ(r, UsuarioLogado + QStringLiteral(", o registro não foi excluído, nada foi alterado: o banco de dados recusou a gravação "
                                "(o detalhe foi registrado no Log de Atividades) !!!"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from cliente where fantasia='JOSE'")), QStringLiteral("1"));
    // The failed query itself must be in the log, since the message shown to the user leaves out
    // the technical cause.
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("select numero from venda")))
        << detalhesLog().join(u'\n').toStdString();
}

// The tables as the program declares them, with the users the installation
// always has: a step of the cascade on a column one of them lacks undid the
// whole save.
class RenomeiaClienteComUsuarios : public RenomeiaCliente {
protected:
    void SetUp() override {
        RenomeiaCliente::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The cut-down tables of the base fixture have to go first, so that the program's own
        // declarations can create theirs under the same names.
        banco().executa(QStringLiteral("drop table venda"));
        banco().executa(QStringLiteral("drop table recpag"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesUsuarios(), "vendedor"));
        for (const char* t : {"venda", "os", "movihst"}) EXPECT_TRUE(ExecutaDaLista(DeclaracoesMovimento(), t)) << t;
        for (const char* t : {"recpag", "hstconta"}) EXPECT_TRUE(ExecutaDaLista(DeclaracoesFinanceiro(), t)) << t;
        // With no users the test would pass without touching the situation it exists for, so their
        // presence is a condition and not just an expectation.
        ASSERT_NE(um(QStringLiteral("select count(*) from vendedor")), QStringLiteral("0"));
        // The three tables share these columns, so the same pair of rows, a kind 1 and a kind 2,
        // serves for all of them.
        for (const char* t : {"venda", "os", "movihst"})
            banco().executa(QStringLiteral("insert into %1 (numero,cliente,tipo) values ('V1','JOSE','1'),('C2','JOSE','2')")
                                .arg(QString::fromLatin1(t)));
        for (const char* t : {"recpag", "hstconta"})
            banco().executa(QStringLiteral("insert into %1 (documento,cliente,tipo) values ('R1','JOSE','1'),('R2','JOSE','2'),"
                                           "('R4','JOSE','4')")
                                .arg(QString::fromLatin1(t)));
    }
};

// Service orders differ from sales: in "os" both kinds follow the customer, while in "venda" and
// "movihst" only kind 1 does. The table name is compared as std::string because two char pointers
// would compare addresses.
TEST_F(RenomeiaClienteComUsuarios, RenameCarriesTheNameToSalesReceivablesAndHistories) {
    const ClienteGravado g = renomeia("JOSE SILVA");
    ASSERT_TRUE(g.gravado) << g.erro.toStdString();
    EXPECT_TRUE(g.renomeado);
    EXPECT_EQ(um(QStringLiteral("select count(*) from cliente where fantasia='JOSE SILVA'")), QStringLiteral("1"));
    // Sales, orders and their history follow; a purchase (kind 2) is a supplier's.
    for (const char* t : {"venda", "os", "movihst"})
        EXPECT_EQ(porTipo(t), t == std::string("os") ? QStringLiteral("1=JOSE SILVA,2=JOSE SILVA")
                                                     : QStringLiteral("1=JOSE SILVA,2=JOSE"))
            << t;
    // Receivables follow; a payable (kind 1) is not the customer's.
    EXPECT_EQ(porTipo("recpag"), QStringLiteral("1=JOSE,2=JOSE SILVA,4=JOSE SILVA"));
    // The account history must follow the same rule as the open accounts, or the two would show
    // different names for one customer.
    EXPECT_EQ(porTipo("hstconta"), QStringLiteral("1=JOSE,2=JOSE SILVA,4=JOSE SILVA"));
    EXPECT_EQ(um(QStringLiteral("select pai from cliente where fantasia='FILHO'")), QStringLiteral("JOSE SILVA"));
    EXPECT_EQ(um(QStringLiteral("select fantasia from contat")), QStringLiteral("JOSE SILVA"));
}

}  // namespace
