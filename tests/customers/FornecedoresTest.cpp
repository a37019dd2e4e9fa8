// The supplier register's rules on the test server: the save's checks with
// the first failing one reported, the write under the lock (stations saving
// one name at once), the rename cascade in one unit with the row, the
// deletion guards, and the list's filter, order and titles; the shared
// outputs (label rows and settings, the e-mail list file).

#include "support/SqlTeste.h"

#include "core/Globais.h"
#include "core/Variaveis.h"
#include "customers/Fornecedores.h"
#include "customers/SaidasCadastro.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace {

// Base fixture of these tests: on top of the connection SqlTeste provides, it gives each test an
// emptied fornec table, the small tables that the supplier rules read or rewrite, and the global
// company settings.
class CadastroFornecedores : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A return inside the base SetUp leaves just that function, so its skip or fatal failure
        // has to be tested here; otherwise the statements below would run without a prepared
        // database.
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "fornec"));
        banco().executa(QStringLiteral("delete from fornec"));
        // The rollback test needs a transactional engine: on a table without transactions the
        // supplier's row would keep its new name after a failed rename.
        banco().executa(QStringLiteral("alter table fornec engine=InnoDB"));
        // These tables carry no more than the columns the tests touch. The single atividad row,
        // COMERCIO, is the activity that linha() and fornecedor() use, so removing it would make
        // otherwise valid rows fail the activity check.
        for (const char* sql : {
                 "create table estoque (recno int auto_increment primary key, codigo varchar(11), fornecedor varchar(60))"
                 " engine=InnoDB",
                 "create table venda (recno int auto_increment primary key, numero varchar(10), cliente varchar(60),"
                 " tipo varchar(1)) engine=InnoDB",
                 "create table movihst (recno int auto_increment primary key, cliente varchar(60), tipo varchar(1))"
                 " engine=InnoDB",
                 "create table hstconta (recno int auto_increment primary key, cliente varchar(60), tipo varchar(1))"
                 " engine=InnoDB",
                 "create table recpag (recno int auto_increment primary key, cliente varchar(60), tipo varchar(1))"
                 " engine=InnoDB",
                 "create table cotacao (recno int auto_increment primary key, fornecedor varchar(60)) engine=InnoDB",
                 "create table atividad (recno int auto_increment primary key, atividade varchar(20))",
                 "create table cfblob (recno int auto_increment primary key, nome varchar(60), status char(1))",
                 "insert into atividad (atividade) values ('COMERCIO')",
             })
            banco().executa(QString::fromUtf8(sql));
        proceda().GlobalPais = QStringLiteral("BRASIL");
        variaveis_ = std::make_unique<TVariaveis>();
        // The global is a plain pointer into the object this fixture owns, so it is valid just as
        // long as the fixture lives.
        Variaveis = variaveis_.get();
        // FILIAL belongs to the group but is not visible, which is what lets a test tell a company
        // that exists from one this station may use.
        Variaveis->EmpresaVisivel = {QStringLiteral("MATRIZ")};
        Variaveis->EmpresaGrupo = {QStringLiteral("MATRIZ"), QStringLiteral("FILIAL")};
    }
    void TearDown() override {
        // The fixture is destroyed after TearDown, and variaveis_ with it. Clearing the global
        // first keeps it from pointing at a deleted object.
        Variaveis = nullptr;
        SqlTeste::TearDown();
    }
    Conexao& rede() { return proceda().ZelvarRede; }
    // Inserts a supplier whose id_fornecedor is the highest one plus 1, so the first row of an
    // empty table gets 1. A non-empty extra is stored as cgc: it adds both the column name and its
    // value, which must go together. The texts are pasted into the SQL unescaped, so they must
    // hold no apostrophe.
    void fornecedor(const char* fantasia, const char* extra = "") {
        banco().executa(QStringLiteral("insert into fornec (fantasia,nome,empresa,id_fornecedor,estado,atividade%1) values "
                                       "('%2','%2 LTDA','MATRIZ',(select ifnull(max(f.id_fornecedor),0)+1 from fornec f),"
                                       "'PARANA','COMERCIO'%3)")
                            .arg(QString::fromUtf8(*extra ? ",cgc" : ""), QString::fromUtf8(fantasia),
                                 *extra ? QStringLiteral(",'") + QString::fromUtf8(extra) + u'\'' : QString()));
    }
    // The name is pasted between quotes as it stands, so it must hold no apostrophe.
    qint64 recnoDe(const char* fantasia) {
        return um(QStringLiteral("select recno from fornec where fantasia='") + QString::fromUtf8(fantasia) + u'\'').toLongLong();
    }
    // Builds a new-supplier row that passes the checks as the fixture leaves them, then applies
    // the given values over it. A case therefore states just the fields it is about, and a refusal
    // can be put down to them.
    LinhaCadastro linha(std::initializer_list<std::pair<const char*, const char*>> valores) {
        LinhaCadastro l{{QStringLiteral("empresa"), QStringLiteral("MATRIZ")},
                        {QStringLiteral("fantasia"), QStringLiteral("NOVO")},
                        {QStringLiteral("nome"), QStringLiteral("NOVO LTDA")},
                        {QStringLiteral("atividade"), QStringLiteral("COMERCIO")},
                        {QStringLiteral("estado"), QStringLiteral("PARANA")}};
        // Inserting an existing key replaces its value, so {"estado", ""} blanks the default
        // PARANA. Values are read as UTF-8 because they may carry accents; the keys are plain
        // column names.
        for (const auto& [c, v] : valores) l.insert(QString::fromLatin1(c), QString::fromUtf8(v));
        return l;
    }
    std::unique_ptr<TVariaveis> variaveis_;
};

TEST_F(CadastroFornecedores, SaveRulesReportTheFirstFailingCheck) {
    fornecedor("ACME", "11222333/0001-81");
    const qint64 acme = recnoDe("ACME");
    const struct {
        const char* caso;
        LinhaCadastro linha;
        // Record number of the row being saved, 0 for a new one. It lets the duplicate check leave
        // out the row itself: ACME is refused with 0 and accepted with ACME's own number.
        qint64 recno;
        const char* mensagem;  // empty: accepted
        const char* foco;      // the column selected or the control focused
    } casos[] = {
        // Empty company and empty state: the company, the first one, is named.
        {"empresa e estado vazios", linha({{"empresa", ""}, {"estado", ""}}), 0,
         "Empresa não Pode Ficar em branco, você está em ambiente Multi-Empresa !!!", "empresa"},
        {"empresa que não vê", linha({{"empresa", "FILIAL"}}), 0,
         "Nome da empresa não cadastrado na tabela de grupo de empresas !!!", "empresa"},
        {"apóstrofo na razão", linha({{"nome", "D'ORO"}, {"fantasia", "D'ORO"}}), 0,
         "ANA, não é permitido Apóstrofo na Razão Social do Fornecedor !!!", "nome"},
        {"apóstrofo no nome", linha({{"fantasia", "D'ORO"}}), 0,
         "ANA, não é permitido Apóstrofo no nome Fantasia do Fornecedor !!!", "fantasia"},
        {"razão vazia", linha({{"nome", " "}}), 0, "ANA, a Razão Social do Fornecedor não pode Ficar em Branco. Verifique.",
         "nome"},
        {"nome vazio", linha({{"fantasia", ""}}), 0, "ANA, o nome Fantasia do Fornecedor não pode Ficar em Branco. Verifique.",
         "fantasia"},
        {"nome de outro", linha({{"fantasia", "ACME"}}), 0, "ANA, fornecedor já cadastrado, verifique !!!", "fantasia"},
        {"o próprio nome", linha({{"fantasia", "ACME"}}), acme, "", ""},
        {"atividade vazia", linha({{"atividade", ""}}), 0, "ANA, atividade não cadastrada, verifique !!!", "atividade"},
        {"atividade sem tabela", linha({{"atividade", "PESCA"}}), 0, "ANA, atividade não cadastrada, verifique !!!",
         "atividade"},
        {"dígito do CNPJ", linha({{"cgc", "11222333/0001-82"}}), 0, "Dígito Verificador do CGC Incorreto. Verifique !!!",
         "cgc"},
        {"máscara vazia do CNPJ", linha({{"cgc", " /    -  "}}), 0, "", ""},
        {"estado vazio", linha({{"estado", ""}}), 0,
         "ANA, o Estado do fornecedor deve ser preenchido para tributação de ICMS. Verifique !!!", "estado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The empty last argument supplies no callbacks, so these cases cover the rules that need
        // no answer from a person.
        const RecusaCadastro r = ConfereFornecedor(rede(), c.linha, c.recno, {});
        // An expected text that is not empty means a refusal, so the table needs no separate flag.
        EXPECT_EQ(r.recusado, *c.mensagem != 0);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
        if (*c.foco) {
            // A refusal names either a column or a control and leaves the other empty. Joining the
            // two lets one expected word cover both, and would fail if both were filled.
            EXPECT_EQ(r.coluna + r.controle, QString::fromLatin1(c.foco));
        }
    }
    // A repeated CNPJ asks before anything is written; only "SIM" goes on.
    QStringList perguntas;
    // The callback captures resposta by reference, so changing the variable later changes the
    // answer without building the callback again. Each question is kept in perguntas to check its
    // wording and how often it was asked.
    ChecagemFornecedor k;
    bool resposta = false;
    k.pergunta = [&](const QString& p) {
        perguntas << p;
        return resposta;
    };
    const LinhaCadastro repetido = linha({{"cgc", "11222333/0001-81"}});
    const RecusaCadastro nao = ConfereFornecedor(rede(), repetido, 0, k);
    // Answering no counts as a refusal, but with an empty message: the person has already seen the
    // question, so just the control to return to is given.
    EXPECT_TRUE(nao.recusado);
    EXPECT_EQ(nao.controle, QStringLiteral("cgc"));
    EXPECT_TRUE(nao.mensagem.isEmpty());
    resposta = true;
    EXPECT_FALSE(ConfereFornecedor(rede(), repetido, 0, k).recusado);
    // Two saves must have asked twice, meaning the first answer is not remembered. This is an
    // ASSERT because the next line indexes the list.
    ASSERT_EQ(perguntas.size(), 2);
    EXPECT_EQ(perguntas[0], QStringLiteral("ANA, CNPJ de Número [ 11222333/0001-81 ] já existe para o Fornecedor [ACME - ACME "
                                           "LTDA] deseja realmente duplicar ?"));
    // The options that require a phone and a contact.
    banco().executa(QStringLiteral("insert into cfblob (nome,status) values ('fornecedorcontatoobriga','T')"));
    // The same default row is now refused because the option row with status T makes the contact
    // mandatory. The option stays on for the rest of the test, so the later rows carry a contact.
    const RecusaCadastro contato = ConfereFornecedor(rede(), linha({}), 0, {});
    EXPECT_EQ(contato.mensagem, QStringLiteral("ANA, obrigatório preencher o nome do contato. Verifique."));
    EXPECT_FALSE(ConfereFornecedor(rede(), linha({{"contato", "RUI"}}), 0, {}).recusado);
    // A bad address stops on the e-mail box (the check shows its own message).
    k.validaEmail = [](const QString& e) { return e.contains(u'@'); };
    // The contact is filled so that its rule does not refuse the row, leaving the address without
    // an @ as the cause.
    const RecusaCadastro email = ConfereFornecedor(rede(), linha({{"contato", "RUI"}, {"email", "rui.acme"}}), 0, k);
    EXPECT_TRUE(email.recusado);
    EXPECT_EQ(email.controle, QStringLiteral("email"));
    EXPECT_TRUE(email.mensagem.isEmpty());
}

TEST_F(CadastroFornecedores, ChildRowsNeedTheirFields) {
    // An empty row has no contato key at all, and a missing key is treated like a blank value.
    EXPECT_EQ(ConfereContatoFornecedor({}).mensagem, QStringLiteral("ANA , defina o nome do contato desse registro."));
    EXPECT_FALSE(ConfereContatoFornecedor({{QStringLiteral("contato"), QStringLiteral("RUI")}}).recusado);
    // This row is complete except for the score of 0, so the refusal can come from the score
    // alone. The steps below change one field at a time: 7 makes the row valid, and blanking the
    // author makes it fail on that column.
    LinhaCadastro a{{QStringLiteral("ocorrenciaquem"), QStringLiteral("RUI")},
                    {QStringLiteral("ocorrenciaquando"), QStringLiteral("2026-12-01 10:00:00")},
                    {QStringLiteral("pontuacao"), QStringLiteral("0")},
                    {QStringLiteral("descricao"), QStringLiteral("atraso")}};
    EXPECT_EQ(ConfereAvaliacaoFornecedor(a).mensagem, QStringLiteral("ANA , a pontuação não pode ser menor ou igual a zero."));
    a.insert(QStringLiteral("pontuacao"), QStringLiteral("7"));
    EXPECT_FALSE(ConfereAvaliacaoFornecedor(a).recusado);
    a.insert(QStringLiteral("ocorrenciaquem"), QString());
    EXPECT_EQ(ConfereAvaliacaoFornecedor(a).coluna, QStringLiteral("ocorrenciaquem"));
}

TEST_F(CadastroFornecedores, TypedDatesAndDocuments) {
    QDate d;
    // The return value and the date are two separate answers. True with an invalid date means
    // nothing was typed, true with a valid date means it was read, and false means the text is no
    // date.
    EXPECT_TRUE(LeDataFornecedor(QStringLiteral("  /  /    "), &d));
    EXPECT_FALSE(d.isValid());
    // A day of 00 is taken as a blank date, not as a mistake.
    EXPECT_TRUE(LeDataFornecedor(QStringLiteral("00/05/2020"), &d));
    EXPECT_FALSE(d.isValid());
    EXPECT_TRUE(LeDataFornecedor(QStringLiteral("10/05/2020"), &d));
    EXPECT_EQ(d, QDate(2020, 5, 10));
    // February has no day 31, so this is an error. The variable still held 10/05/2020 from the
    // call before, so the check below also shows that a failed read clears it instead of leaving
    // the old date.
    EXPECT_FALSE(LeDataFornecedor(QStringLiteral("31/02/2020"), &d));
    EXPECT_FALSE(d.isValid());
    // The empty CNPJ mask is neither checked nor looked up.
    for (const char* vazio : {"", " /    -  ", "/-"}) {
        // What counts is whether digits were typed: the mask's blanks, slash and dash alone are an
        // empty document, whatever their spacing.
        EXPECT_FALSE(CnpjFornecedorPreenchido(QString::fromLatin1(vazio))) << vazio;
        EXPECT_FALSE(ConfereDocumentoFornecedor(rede(), QStringLiteral("cgc"), QString::fromLatin1(vazio), 0).testado);
    }
    fornecedor("ACME");
    // The update has no condition because ACME is the single row in the table.
    banco().executa(QStringLiteral("update fornec set cpf='111.444.777-35'"));
    const DocumentoFornecedor cpf = ConfereDocumentoFornecedor(rede(), QStringLiteral("cpf"), QStringLiteral("111.444.777-35"), 0);
    // Both flags are checked because testado tells whether the check ran at all; digitoValido
    // means something once it did.
    EXPECT_TRUE(cpf.testado && cpf.digitoValido);
    EXPECT_EQ(cpf.outro, QStringLiteral("ACME"));
    // With the supplier's own record number the same CPF finds no other holder, so saving a
    // supplier unchanged does not report itself as a duplicate.
    EXPECT_TRUE(ConfereDocumentoFornecedor(rede(), QStringLiteral("cpf"), QStringLiteral("111.444.777-35"), recnoDe("ACME"))
                    .outro.isEmpty());
    // The last check digit worked out for 111.444.777 is 5, so ending in 6 breaks the number while
    // the rest stays the same.
    EXPECT_FALSE(ConfereDocumentoFornecedor(rede(), QStringLiteral("cpf"), QStringLiteral("111.444.777-36"), 0).digitoValido);
    // A document of zeros is treated like an empty mask and is not tested.
    EXPECT_FALSE(ConfereDocumentoFornecedor(rede(), QStringLiteral("cpf"), QStringLiteral("000.000.00-00"), 0).testado);
}

TEST_F(CadastroFornecedores, NewSupplierTakesAFreeNumberAndAParticipantCode) {
    fornecedor("ACME");
    Consulta q(&rede());
    // The zero limit brings the columns without any row, which is enough to append a new record.
    q.setSql(QStringLiteral("select * from fornec limit 0,0"));
    ASSERT_TRUE(q.abre());
    q.anexa();
    // The surrounding blanks must be gone from the stored name: the result below expects BETA
    // exactly.
    q.campo(u"fantasia").define(QStringLiteral(" BETA "));
    q.campo(u"nome").define(QStringLiteral("BETA SA"));
    // ACME already holds number 1, so the save has to replace this proposal with the next free
    // one, 2.
    q.campo(u"id_fornecedor").defineInteiro(1);  // another station took it meanwhile
    // An empty previous name and an empty set of starting values mark a new record, so there is
    // nothing to rename.
    const CadastroGravado g = GravaFornecedor(q, QString(), {});
    ASSERT_TRUE(g.gravado) << g.erro.toStdString();
    EXPECT_FALSE(g.renomeado);
    // The last part is a comparison, giving 1 when a participant code was assigned. A null code
    // would be skipped by concat_ws and leave BETA|2, so a missing code fails too.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',fantasia,id_fornecedor,codigoparticipante>0) from fornec where recno=") +
                 QString::number(g.recno)),
              QStringLiteral("BETA|2|1"));
}

// Four threads stand for four stations, each saving the same new name. The outcomes are counted in
// atomics and asserted after the joins, on the main thread.
TEST_F(CadastroFornecedores, StationsSavingTheSameNameAtOnceStoreOne) {
    constexpr int Estacoes = 4;
    std::atomic<int> gravados{0}, recusados{0}, falhas{0};
    std::vector<std::thread> fios;
    for (int e = 0; e < Estacoes; ++e)
        fios.emplace_back([&] {
            // Each thread opens its own connection, as a station would. Sharing one would put all
            // the saves in a single server session, where a lock does not hold one back from
            // another.
            Conexao c(QStringLiteral("Estacao"));
            ApontaServidorTeste(c, banco().nome());
            if (!c.conecta()) return void(++falhas);
            Consulta q(&c);
            q.setSql(QStringLiteral("select * from fornec where 1=0"));
            if (!q.abre()) return void(++falhas);
            q.anexa();
            q.campo(u"fantasia").define(QStringLiteral("DISPUTADO"));
            q.campo(u"nome").define(QStringLiteral("DISPUTADO"));
            // All the stations propose the same number as well, as they would if each had opened
            // its form before any of them saved.
            q.campo(u"id_fornecedor").defineInteiro(1);
            const CadastroGravado g = GravaFornecedorEm(q, QString(), {});
            // A save that neither succeeded nor was refused by a rule, such as one stopped by a
            // database error, counts as a failure, so it cannot pass for a proper duplicate
            // refusal.
            if (g.gravado) ++gravados;
            else if (g.recusa.recusado) ++recusados;
            else ++falhas;
        });
    // The threads use the counters and this test's objects by reference, so they must end before
    // the results are read or the function returns.
    for (auto& f : fios) f.join();
    EXPECT_EQ(falhas.load(), 0);
    // The four outcomes have to split into 1 saved, 3 refused and 0 failed. The row count below
    // confirms it from the table itself, not just from what the saves reported.
    EXPECT_EQ(gravados.load(), 1);
    EXPECT_EQ(recusados.load(), Estacoes - 1);
    EXPECT_EQ(um(QStringLiteral("select count(*) from fornec")), QStringLiteral("1"));
}

// Adds supplier ACME and rows naming it in the tables a rename or a deletion looks at. Where a
// table has kinds, it gets one row of each listed kind, so a test can see which kinds are treated
// as the supplier's and which are left alone.
class RenomeiaFornecedor : public CadastroFornecedores {
protected:
    void SetUp() override {
        CadastroFornecedores::SetUp();
        // The parent's early return does not stop this method, so the state is tested again before
        // inserting.
        if (IsSkipped() || HasFatalFailure()) return;
        fornecedor("ACME");
        banco().executa(QStringLiteral("insert into estoque (codigo,fornecedor) values ('1','ACME')"));
        for (const char* t : {"venda", "movihst"})
            banco().executa(QStringLiteral("insert into %1 (cliente,tipo) values ('ACME','1'),('ACME','2'),('ACME','4'),"
                                           "('ACME','8'),('ACME','9'),('ACME','F')")
                                .arg(QString::fromLatin1(t)));
        for (const char* t : {"recpag", "hstconta"})
            banco().executa(QStringLiteral("insert into %1 (cliente,tipo) values ('ACME','1'),('ACME','2'),('ACME','3'),"
                                           "('ACME','4')")
                                .arg(QString::fromLatin1(t)));
        banco().executa(QStringLiteral("insert into cotacao (fornecedor) values ('ACME')"));
    }
    // Edits ACME's trade name as the register does and saves it.
    CadastroGravado renomeia(const char* novo) {
        Consulta q(&rede());
        q.setSql(QStringLiteral("select * from fornec where fantasia='ACME'"));
        EXPECT_TRUE(q.abre());
        // Name and starting values are taken before edita(), since define() overwrites the field
        // and the save needs the old name to know what to rewrite.
        const QString anterior = q.campo(u"fantasia").comoTexto();
        QHash<QString, QString> inicio;
        // Keys are in lower case so that a lookup does not depend on how the table spells its
        // columns.
        for (int i = 0; i < q.quantidadeCampos(); ++i) inicio.insert(q.definicoes()[size_t(i)].nome.toLower(), q.campo(i).comoTexto());
        q.edita();
        q.campo(u"fantasia").define(QString::fromUtf8(novo));
        return GravaFornecedor(q, anterior, inicio);
    }
    // Folds a table into one ordered text such as 1=ACME,2=ACME LTDA, so one comparison shows
    // which kinds were rewritten.
    QString porTipo(const char* tabela) {
        return um(QStringLiteral("select group_concat(concat(tipo,'=',cliente) order by tipo) from ") + QString::fromLatin1(tabela));
    }
    // One line per table, in the order fornec, venda, movihst, recpag, hstconta, estoque, cotacao.
    // Expected values must follow that order, and comparing two of these texts shows whether
    // anything changed.
    QString estado() {
        return QStringList{um(QStringLiteral("select group_concat(fantasia) from fornec")), porTipo("venda"), porTipo("movihst"),
                           porTipo("recpag"), porTipo("hstconta"), um(QStringLiteral("select fornecedor from estoque")),
                           um(QStringLiteral("select fornecedor from cotacao"))}
            .join(u'\n');
    }
};

TEST_F(RenomeiaFornecedor, RenameRewritesPurchasesAndPayablesOfTheirKindsOnly) {
    // The same name in other letter case rewrites nothing.
    EXPECT_TRUE(ComandosRenomeiaFornecedor(rede(), QStringLiteral("ACME"), QStringLiteral("Acme")).empty());
    // The save itself goes through and stores the new letter case; it is just not reported as a
    // rename.
    const CadastroGravado igual = renomeia("Acme");
    ASSERT_TRUE(igual.gravado);
    EXPECT_FALSE(igual.renomeado);
    // Puts the capitals back, because the expected rows and the log line below quote the old name
    // exactly as ACME.
    banco().executa(QStringLiteral("update fornec set fantasia='ACME'"));

    const CadastroGravado g = renomeia("ACME LTDA");
    ASSERT_TRUE(g.gravado) << g.erro.toStdString();
    EXPECT_TRUE(g.renomeado);
    // In venda and movihst kinds 2, 4, 8 and 9 follow the supplier, while 1 and F keep the old
    // name. In recpag and hstconta, kinds 1 and 3 follow and 2 and 4 stay, since the same name
    // there may belong to a customer.
    const QString compras = QStringLiteral("1=ACME,2=ACME LTDA,4=ACME LTDA,8=ACME LTDA,9=ACME LTDA,F=ACME");
    const QString contas = QStringLiteral("1=ACME LTDA,2=ACME,3=ACME LTDA,4=ACME");
    EXPECT_EQ(estado(), QStringList({QStringLiteral("ACME LTDA"), compras, compras, contas, contas, QStringLiteral("ACME LTDA"),
                                     QStringLiteral("ACME LTDA")})
                            .join(u'\n'));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("Alterado Nome Fantasia de [ACME] para [ACME LTDA] !!!!")));
}

TEST_F(RenomeiaFornecedor, FailedStatementRollsBackTheRowAndEveryTable) {
    // The price quotes come last: their failure must take back the row and
    // the five tables already rewritten.
    banco().executa(QStringLiteral("create trigger cotacao_falha before update on cotacao for each row "
                                   "signal sqlstate '45000' set message_text='cotacao bloqueada'"));
    // Taken after the trigger is created and before the save, so it is the state the rollback has
    // to restore.
    const QString antes = estado();
    const CadastroGravado g = renomeia("ACME LTDA");
    EXPECT_FALSE(g.gravado);
    EXPECT_TRUE(g.erro.contains(QStringLiteral("cotacao bloqueada"))) << g.erro.toStdString();
    // The failed statement is handed back along with the server's error, and its start shows that
    // the failure came from the quotes and not from an earlier table.
    EXPECT_TRUE(g.comandoFalho.startsWith(QStringLiteral("update cotacao")));
    EXPECT_EQ(estado(), antes);
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("nada foi gravado")));
}

TEST_F(RenomeiaFornecedor, DeletionIsRefusedWhilePayablesProductsOrPurchasesNameTheSupplier) {
    const qint64 acme = recnoDe("ACME");
    QString tipo;
    // The guards answer one at a time: payables, then products, then purchases. Each step below
    // removes the rows behind the current answer so that the next guard shows.
    EXPECT_EQ(ExcluiFornecedor(rede(), acme, &tipo), QStringLiteral("Este Registro está sendo Utilizado em Contas Pagar / Pagas ?"));
    EXPECT_EQ(tipo, QStringLiteral("ERRO"));
    // Kinds 2 and 4 stay in recpag, and the next answer is about products, so those kinds do not
    // block a deletion.
    banco().executa(QStringLiteral("delete from recpag where tipo in ('1','3')"));
    EXPECT_EQ(ExcluiFornecedor(rede(), acme),
              QStringLiteral("Este Registro está sendo utilizado no cadastro de Estoque, não é possivel excluir !!!"));
    banco().executa(QStringLiteral("delete from estoque"));
    // The sales rows of kinds 2, 4, 8 and 9 are still there and count as purchases from this
    // supplier.
    EXPECT_EQ(ExcluiFornecedor(rede(), acme), QStringLiteral("Este Registro está sendo Utilizado em Movimento de Estoque ?"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from fornec")), QStringLiteral("1"));
    // Named only in a sale (kind 1) and in receivables: it may go.
    banco().executa(QStringLiteral("delete from venda where tipo<>'1'"));
    // An empty text means the row was deleted. At this point movihst, hstconta and cotacao still
    // name ACME, so rows in those tables do not hold a deletion back.
    EXPECT_EQ(ExcluiFornecedor(rede(), acme), QString());
    EXPECT_EQ(um(QStringLiteral("select count(*) from fornec")), QStringLiteral("0"));
}

// A deletion the server refuses, or one whose check cannot be read, keeps
// the supplier and is told in Portuguese: the server's words (English, with
// the names of tables and statements) went to the person; they are the
// activity log's.
TEST_F(RenomeiaFornecedor, ADeletionTheServerRefusesIsToldInPortuguese) {
    // Clears the rows that the guards would find, so the first case gets as far as the delete
    // statement.
    for (const char* t : {"recpag", "estoque", "venda"}) banco().executa(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    const qint64 acme = recnoDe("ACME");
    const struct {
        const char* caso;
        std::function<void()> prepara, desfaz;
        // Words expected in the activity log, not in the answer: the trigger's message in one
        // case, the table's name in the other.
        const char* doServidor;
    } casos[] = {
        {"the delete refused",
         [this] {
             banco().executa(QStringLiteral("create trigger fornec_fica before delete on fornec for each row "
                                            "signal sqlstate '45000' set message_text='fornecedor travado'"));
         },
         [this] { banco().executa(QStringLiteral("drop trigger fornec_fica")); }, "fornecedor travado"},
        {"a check unreadable", [this] { ilegivel(QStringLiteral("estoque")); },
         [this] { legivel(QStringLiteral("estoque")); }, "estoque"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        c.prepara();
        // Remembers the log's length so that just the lines added by this deletion are searched;
        // an earlier line with the same words cannot satisfy the check.
        const int linhasLog = int(detalhesLog().size());
        QString tipo;
        const QString r = ExcluiFornecedor(rede(), acme, &tipo);
        // Undone before the checks, so that a failed expectation leaves nothing behind for the
        // next case.
        c.desfaz();
        // Both cases must give this same sentence, whether the server refused the delete or a
        // guard could not be read. A guard that fails to read counts as a refusal, not as
        // permission.
        EXPECT_EQ(r, UsuarioLogado + QStringLiteral(", o registro não foi excluído, nada foi alterado: o banco de dados recusou a gravação "
                                    "(o detalhe foi registrado no Log de Atividades) !!!"));
        EXPECT_EQ(um(QStringLiteral("select count(*) from fornec where recno=") + QString::number(acme)), QStringLiteral("1"));
        EXPECT_TRUE(detalhesLog().mid(linhasLog).join(u'\n').contains(QString::fromUtf8(c.doServidor)))
            << detalhesLog().join(u'\n').toStdString();
    }
}

TEST_F(CadastroFornecedores, FilterConditionsAndDescriptions) {
    FiltroFornecedor f;
    f.nome = QStringLiteral("AB");
    f.qualidade = QStringLiteral("BOM");
    CondicaoFornecedor c = MontaFiltroFornecedor(f);
    // Texts match by their beginning, and the description is built alongside, one bracket for each
    // filled field. With no field filled there is no where at all.
    EXPECT_EQ(c.sql, QStringLiteral("where Fantasia like 'AB%' and TipoCli like 'BOM%'"));
    EXPECT_EQ(c.descricao, QStringLiteral("(Nome=AB)(Tipo Cliente=BOM)"));
    EXPECT_TRUE(MontaFiltroFornecedor({}).sql.isEmpty());

    // Day and month are compared each on its own, the year not at all.
    for (const auto& [nome, fundacao] : {std::pair{"MAIO09", "2001-05-09"}, std::pair{"MAIO10", "1999-05-10"},
                                         std::pair{"DEZ31", "2010-12-31"}, std::pair{"ABRIL20", "2020-04-20"},
                                         std::pair{"JUNHO05", "2020-06-05"}})
        banco().executa(QStringLiteral("insert into fornec (fantasia,fundacao) values ('%1','%2')")
                            .arg(QString::fromLatin1(nome), QString::fromLatin1(fundacao)));
    FiltroFornecedor data;
    // With 10/05, a row needs a day of at least 10 and a month of at least 5. MAIO10 and DEZ31
    // pass, MAIO09 fails on the day and ABRIL20 on the month. JUNHO05 fails too: its day 5 is
    // below 10, although June comes after May.
    data.fundacaoInicio = QStringLiteral("10/05");
    c = MontaFiltroFornecedor(data);
    EXPECT_EQ(c.descricao, QStringLiteral("(fundação>=10/05)"));
    // The star is swapped for one column so that the result can be compared as a plain list of
    // names.
    EXPECT_EQ(banco().consulta(SqlListaFornecedores(c.sql, QStringLiteral("Fantasia")).replace(u'*', QStringLiteral("fantasia"))),
              (QStringList{QStringLiteral("DEZ31"), QStringLiteral("MAIO10")}));
    // A typed quote and wildcard match literally.
    banco().executa(QStringLiteral("insert into fornec (fantasia) values ('O''Brien %'),('O''Brien X'),('OBrien %')"));
    FiltroFornecedor aspas;
    // If the % acted as a wildcard, O'Brien X would come back as well; if the quote were dropped,
    // OBrien % would match.
    aspas.nome = QStringLiteral("O'Brien %");
    EXPECT_EQ(banco().consulta(SqlListaFornecedores(MontaFiltroFornecedor(aspas).sql, QStringLiteral("Fantasia"))
                                   .replace(u'*', QStringLiteral("fantasia"))),
              QStringList{QStringLiteral("O'Brien %")});

    // The third argument caps the list at 500 rows.
    EXPECT_EQ(SqlListaFornecedores(QStringLiteral("where x"), QStringLiteral("Nome"), true),
              QStringLiteral("select * from fornec where x order by Nome limit 0,500"));
    // The order column is checked against known names, and a text like this one falls back to
    // Fantasia instead of reaching the SQL. The double space is where the empty condition stands.
    EXPECT_EQ(SqlListaFornecedores(QString(), QStringLiteral("nome;drop"), false),
              QStringLiteral("select * from fornec  order by Fantasia"));
    EXPECT_EQ(TituloListaFornecedores(12), QStringLiteral("12 Fornecedore(s)"));
    EXPECT_EQ(TituloListagemFornecedores(QString(), 12), QStringLiteral("(Todo o Arquivo) (Total de Fornecedores 12)"));
    // The filter's description already has its own brackets, so the title shows them doubled.
    EXPECT_EQ(TituloListagemFornecedores(QStringLiteral("(Nome=AB)"), 2), QStringLiteral("((Nome=AB)) (Total de Fornecedores 2)"));
}

TEST_F(CadastroFornecedores, LabelRowsAndSettings) {
    QStringList sete;
    for (int i = 1; i <= 7; ++i) sete << QStringLiteral("E%1").arg(i);
    const std::vector<QStringList> linhas = LinhasEtiqueta(sete, 3);
    // Seven labels in three columns need three rows, 3 + 3 + 1. The last is filled up with blanks
    // so that each row has the same width. Stopping here on a wrong size protects the index below.
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[2], (QStringList{QStringLiteral("E7"), QString(), QString()}));
    // Columns run from 1 to 6, matching the etiqueta1 to etiqueta6 fields of the table. Outside
    // that range no rows are built, and the settings check refuses the same values.
    EXPECT_TRUE(LinhasEtiqueta(sete, 7).empty());
    EXPECT_TRUE(LinhasEtiqueta(sete, 0).empty());
    for (int colunas : {0, 7, -1}) {
        ConfigEtiqueta c;
        c.colunas = colunas;
        EXPECT_FALSE(RecusaConfigEtiqueta(c).isEmpty()) << colunas;
    }
    ConfigEtiqueta seis;
    seis.colunas = 6;
    EXPECT_TRUE(RecusaConfigEtiqueta(seis).isEmpty());

    banco().executa(QStringLiteral("create table configgrl9 (recno int, EtqColuna int, EtqAltura int, EtqComprimento int,"
                                   " EtqDistLat int, EtqDistAlt int, EtqTopo int, EtqMargem int, EtqAlturaPapel double(12,4),"
                                   " EtqLarguraPapel double(12,4))"));
    banco().executa(QStringLiteral("insert into configgrl9 values (1,3,80,250,15,10,5,60,29.7,21)"));
    const ConfigEtiqueta lida = LeConfigEtiqueta(rede(), QStringLiteral("configgrl9"));
    EXPECT_EQ(lida.colunas, 3);
    EXPECT_EQ(lida.comprimento, 250);
    EXPECT_DOUBLE_EQ(lida.alturaPapel, 29.7);
    EXPECT_TRUE(ArgumentosEtiqueta(lida).contains(QStringLiteral("EtqColuna=3")));

    banco().executa(QStringLiteral("create table etiqueta (recno int auto_increment primary key, tipo varchar(10),"
                                   " etiqueta1 blob, etiqueta2 blob, etiqueta3 blob, etiqueta4 blob, etiqueta5 blob,"
                                   " etiqueta6 blob)"));
    banco().executa(QStringLiteral("insert into etiqueta (etiqueta1) values ('velha')"));
    // The row already in the table must disappear: the result below lists just the three new ones.
    // It also shows that blanks are stored as empty texts, since concat_ws would skip nulls and
    // give E7 without the bars.
    ASSERT_TRUE(GravaEtiquetas(rede(), linhas));
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',etiqueta1,etiqueta2,etiqueta3) from etiqueta order by recno")),
              (QStringList{QStringLiteral("E1|E2|E3"), QStringLiteral("E4|E5|E6"), QStringLiteral("E7||")}));
}

TEST_F(CadastroFornecedores, EmailListFile) {
    // The extension is added when it is missing and not repeated when it is there.
    EXPECT_EQ(NomeArquivoListaEmail(QStringLiteral("clientes")), QStringLiteral("clientes.txt"));
    EXPECT_EQ(NomeArquivoListaEmail(QStringLiteral("lista.txt")), QStringLiteral("lista.txt"));
    fornecedor("ACME");
    fornecedor("BETA");
    fornecedor("GAMA");
    banco().executa(QStringLiteral("update fornec set email='a@x.com' where fantasia='ACME'"));
    banco().executa(QStringLiteral("update fornec set email='g@x.com' where fantasia='GAMA'"));
    Consulta q(&rede());
    q.setSql(QStringLiteral("select * from fornec order by fantasia"));
    ASSERT_TRUE(q.abre());
    // Leaves the query on the second record, so that the later check can tell whether writing the
    // list puts the position back after walking through the records.
    q.vaiPara(2);
    QTemporaryDir pasta;
    // The txt folder does not exist in the new temporary folder, so the writer has to create it.
    const QString arquivo = pasta.filePath(QStringLiteral("txt/lista.txt"));
    const auto le = [&] {
        QFile f(arquivo);
        // The question mark stands for a file that could not be opened, which keeps a missing file
        // apart from an empty one in the last check.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("?");
    };
    // The result counts the addresses written, not the records: BETA has none and is passed over,
    // so three suppliers give 2.
    EXPECT_EQ(GravaListaEmail(q, arquivo, QStringLiteral("fantasia")), 2);
    EXPECT_EQ(le(), QStringLiteral("ACME<a@x.com>;GAMA<g@x.com>;"));
    EXPECT_EQ(q.numeroRegistro(), 2);
    // With the last argument true each entry ends its own line. The exact comparison also shows
    // that the earlier content was replaced, not added to.
    EXPECT_EQ(GravaListaEmail(q, arquivo, QStringLiteral("fantasia"), true), 2);
    EXPECT_EQ(le(), QStringLiteral("ACME<a@x.com>;\r\nGAMA<g@x.com>;\r\n"));
    // No address at all still writes the (empty) file.
    banco().executa(QStringLiteral("update fornec set email=null"));
    // The open query still holds the old addresses until it is read again.
    q.atualiza();
    EXPECT_EQ(GravaListaEmail(q, arquivo, QStringLiteral("fantasia")), 0);
    EXPECT_EQ(le(), QString());
}

}  // namespace
