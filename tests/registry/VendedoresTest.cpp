// The users register's writing rules: identifiers and nicknames under the
// server lock, the password only as its code, the rename cascade and the
// deletion each as one unit.

#include "support/SqlTeste.h"

#include "core/RotinasTexto.h"
#include "registry/Vendedores.h"
#include "platform/db/Consulta.h"

#include <QSet>

#include <atomic>
#include <thread>

namespace {

// Prepares a users table with two people and a resellers table with one entry, the starting point
// for the identifier and nickname rules. The tests write through the register's own functions on
// rede() and read the outcome back with plain SQL, so that a result reported as saved is also
// checked in the table.
class Vendedores : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or a fatal failure in the base SetUp only leaves that function, so it has to be
        // asked about here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // Only recno has a key. The table itself would accept a repeated nickname or id_vendedor,
        // so the refusals and distinct numbers seen in the tests come from the register's code.
        banco().executa(QStringLiteral(
            "create table vendedor (recno int auto_increment primary key, id_vendedor int, empresa varchar(15),"
            " nome varchar(40), apelido varchar(40), tipousuario varchar(10), direitosenha varchar(20),"
            " Algoritimo varchar(60), demissao date) engine=InnoDB"));
        banco().executa(QStringLiteral("create table revenda (recno int auto_increment primary key, id_revenda int)"));
        // Ana gets recno 1 and Rui recno 2. Rui has a demissao date, yet his nickname must still
        // count as taken.
        banco().executa(QStringLiteral("insert into vendedor (id_vendedor,nome,apelido,demissao) values"
                                       " (7,'Ana Souza','Ana',null),(3,'Rui Dias','Rui','2020-01-01')"));
        // Lies above the highest user number, 7, so a new number of 41 proves that both tables
        // were looked at.
        banco().executa(QStringLiteral("insert into revenda (id_revenda) values (40)"));
    }
    Conexao& rede() { return proceda().ZelvarRede; }
    // Inserts a user through the register with the three text fields. The password travels as a
    // separate argument and not among the fields, because it is stored in coded form.
    VendedorGravado insere(const char* nome, const char* apelido, const char* tipo = "NORMAL",
                           const QString& senha = QStringLiteral("SEGREDO")) {
        return InsereVendedor(rede(),
                              {{QStringLiteral("nome"), QString::fromUtf8(nome)},
                               {QStringLiteral("apelido"), QString::fromUtf8(apelido)},
                               {QStringLiteral("tipousuario"), QString::fromUtf8(tipo)}},
                              senha);
    }
};

TEST_F(Vendedores, NewUserGetsAnIdAboveUsersAndResellersAndTheCodedPassword) {
    const VendedorGravado r = insere("Bia Luz", "Bia");
    ASSERT_TRUE(r.gravado) << r.recusa.toStdString();
    // One above the larger of 7 and 40.
    EXPECT_EQ(r.idVendedor, 41);
    // The stored value must equal the code cut for 20, which is also the width of the column.
    EXPECT_EQ(um(QStringLiteral("select direitosenha from vendedor where apelido='Bia'")),
              CodificaSenha(QStringLiteral("SEGREDO"), 20));
    EXPECT_EQ(um(QStringLiteral("select recno from vendedor where id_vendedor=41")), QString::number(r.recno));

    // The helper passes the same password for a MODELO user, but none is stored. The ifnull lets
    // the check accept NULL as well as an empty text.
    const VendedorGravado m = insere("Modelo Caixa", "CAIXA", "MODELO");
    ASSERT_TRUE(m.gravado);
    EXPECT_EQ(m.idVendedor, 42);
    EXPECT_EQ(um(QStringLiteral("select ifnull(direitosenha,'') from vendedor where apelido='CAIXA'")), QString());
    // Even the coded form must stay out of the log's details.
    EXPECT_FALSE(detalhesLog().join(u'\n').contains(CodificaSenha(QStringLiteral("SEGREDO"), 20)));
}

TEST_F(Vendedores, NicknameOfAnyOtherRowIsRefusedWhateverTheCase) {
    // Neither letter case nor surrounding spaces make a nickname different, so " Ana " collides
    // with "Ana".
    for (const char* apelido : {"ana", "RUI", " Ana "}) {
        SCOPED_TRACE(apelido);
        const VendedorGravado r = insere("Outra Pessoa", apelido);
        EXPECT_FALSE(r.gravado);
        // The text is the same for all three nicknames, "RUI" included, so the name at its start
        // does not come from the nickname that was typed.
        EXPECT_EQ(r.recusa, QStringLiteral("ANA, já existe funcionário com este apelido !!!"));
    }
    EXPECT_EQ(um(QStringLiteral("select count(*) from vendedor")), QStringLiteral("2"));
    // The last argument is the recno to leave out of the search; without it, saving a user under
    // an unchanged nickname would be refused.
    EXPECT_FALSE(ApelidoEmUso(rede(), QStringLiteral("ANA"), 1));  // its own row
}

TEST_F(Vendedores, StationsSavingAtOnceGetDistinctIds) {
    constexpr int Estacoes = 4, PorEstacao = 10;
    // Sized before the threads start, and each thread appends only to its own list, so the lists
    // need no lock.
    std::vector<std::vector<qint64>> ids(Estacoes);
    std::atomic<int> falhas{0};
    std::vector<std::thread> fios;
    // The station number is copied into each thread because the loop goes on changing it. The rest
    // is captured by reference, which holds because the threads are joined before the function
    // ends.
    for (int e = 0; e < Estacoes; ++e)
        fios.emplace_back([&, e] {
            // Each station opens its own connection, so the server sees four sessions competing
            // for the next number as separate machines would.
            Conexao c(QStringLiteral("Estacao"));
            ApontaServidorTeste(c, banco().nome());
            // A failed connection is counted here and reported by the main thread after the join.
            if (!c.conecta()) {
                ++falhas;
                return;
            }
            for (int i = 0; i < PorEstacao; ++i) {
                // Nicknames such as "E2N7" are unique across stations, so no insert can be refused
                // for its nickname and only the numbering is contested.
                const QString apelido = QStringLiteral("E%1N%2").arg(e).arg(i);
                const VendedorGravado r = InsereVendedor(c, {{QStringLiteral("apelido"), apelido}}, QString());
                if (!r.gravado) ++falhas;
                ids[e].push_back(r.idVendedor);
            }
        });
    // The failure count and the lists are complete only after every thread has been joined.
    for (auto& f : fios) f.join();
    EXPECT_EQ(falhas.load(), 0);
    QSet<qint64> todos;
    for (const auto& l : ids)
        for (qint64 id : l) {
            EXPECT_GT(id, 40);
            todos.insert(id);
        }
    // The set drops repeated numbers, so its size reaches 4 × 10 = 40 only if all of them differ.
    EXPECT_EQ(todos.size(), Estacoes * PorEstacao);
}

TEST_F(Vendedores, BirthdayRangeComparesMonthAndDayAndWraps) {
    // The fixture's table has no birthday column. Ana and Rui get NULL in it and must not appear
    // in any of the ranges.
    banco().executa(QStringLiteral("alter table vendedor add aniversario date"));
    // The years differ on purpose, since only month and day may count.
    banco().executa(QStringLiteral("insert into vendedor (nome,aniversario) values ('fev','1990-02-25'),"
                                   "('jan5','1980-01-05'),('jan10','1980-01-10'),('mar21','1970-03-21'),('dez','1999-12-15')"));
    // Dates are day/month, and the names are in alphabetical order, as the query sorts them. From
    // 10/01 to 20/03 takes jan10 and fev but not mar21, one day too late. From 01/12 to 09/01
    // starts after it ends, so it runs over the new year and takes dez and jan5. Equal dates take
    // that single day, so both ends are included.
    struct Caso {
        const char *de, *ate, *nomes;
    } casos[] = {{"10/01", "20/03", "fev,jan10"}, {"01/12", "09/01", "dez,jan5"}, {"25/02", "25/02", "fev"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.de);
        const QString condicao = CondicaoAniversario(QString::fromLatin1(c.de), QString::fromLatin1(c.ate));
        EXPECT_EQ(um(QStringLiteral("select group_concat(nome order by nome) from vendedor where ") + condicao),
                  QString::fromLatin1(c.nomes));
    }
    // A blank date mask or an impossible day such as 31/02 gives an empty condition instead of
    // invalid SQL.
    EXPECT_TRUE(CondicaoAniversario(QStringLiteral("  /  "), QStringLiteral("20/03")).isEmpty());
    EXPECT_TRUE(CondicaoAniversario(QStringLiteral("31/02"), QStringLiteral("20/03")).isEmpty());
    // Codes are filled with zeros to four digits, but a blank one stays empty and does not become
    // "0000".
    EXPECT_EQ(CodigoVendedor(QStringLiteral("5")), QStringLiteral("0005"));
    EXPECT_EQ(CodigoVendedor(QStringLiteral(" ")), QString());
}

// Adds the tables that refer to a user by name, which a rename has to follow and a deletion has to
// consult. Tests compare retrato() before and after a call to see which tables changed.
class Renomeia : public Vendedores {
protected:
    void SetUp() override {
        Vendedores::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"venda", "vendadet", "os", "osdet", "movihst", "dethst", "oshst", "osdethst", "cliente", "clipot",
                              "producao", "prodhst", "produtos", "prodthst"})
            banco().executa(QStringLiteral("create table %1 (recno int auto_increment primary key, Vendedor varchar(40))"
                                           " engine=InnoDB").arg(QString::fromLatin1(t)));
        banco().executa(QStringLiteral("create table vendedorcom (recno int auto_increment primary key, nome varchar(40))"));
        for (const char* t : {"hstconta", "recpag"})
            banco().executa(QStringLiteral("create table %1 (recno int auto_increment primary key, Cliente varchar(40),"
                                           " Tipo int, documento varchar(20))").arg(QString::fromLatin1(t)));
        // Starts empty; the tests that need a table with waiters insert their own row.
        banco().executa(QStringLiteral("create table mesas (recno int auto_increment primary key, mesa varchar(4),"
                                       " Garcom varchar(40), GarcomPadrao varchar(40))"));
        // The producao table is missing from this list and stays empty, and the rename test
        // depends on that. The "Outro" rows show that only the matching name is replaced.
        for (const char* t : {"venda", "vendadet", "os", "osdet", "movihst", "dethst", "oshst", "osdethst", "cliente", "clipot",
                              "prodhst", "produtos", "prodthst"})
            banco().executa(QStringLiteral("insert into %1 (Vendedor) values ('Ana Souza'),('Outro')").arg(QString::fromLatin1(t)));
        banco().executa(QStringLiteral("insert into vendedorcom (nome) values ('Ana Souza')"));
        // The same name appears under three values of Tipo, because the rename is expected to
        // touch 5 and 6 and to leave 2 alone.
        for (const char* t : {"hstconta", "recpag"})
            banco().executa(QStringLiteral("insert into %1 (Cliente,Tipo) values ('Ana Souza',5),('Ana Souza',6),"
                                           "('Ana Souza',2)").arg(QString::fromLatin1(t)));
    }
    // Where the old and the new name stand now, table by table.
    QStringList retrato() {
        // Gives one text per table, venda first, with the names in row order; for recpag and
        // hstconta the Tipo follows the name directly, as in "Ana Souza5". The ifnull keeps an
        // empty mesas from turning its whole line into NULL. Both waiter columns must exist for
        // this query to run.
        return banco().consulta(QStringLiteral(
            "select concat('venda:',group_concat(Vendedor order by recno)) from venda union all "
            "select concat('vendadet:',group_concat(Vendedor order by recno)) from vendadet union all "
            "select concat('osdethst:',group_concat(Vendedor order by recno)) from osdethst union all "
            "select concat('vendedorcom:',group_concat(nome)) from vendedorcom union all "
            "select concat('recpag:',group_concat(Cliente,Tipo order by recno)) from recpag union all "
            "select concat('hstconta:',group_concat(Cliente,Tipo order by recno)) from hstconta union all "
            "select concat('cliente:',group_concat(Vendedor order by recno)) from cliente union all "
            "select concat('clipot:',group_concat(Vendedor order by recno)) from clipot union all "
            "select concat('produtos:',group_concat(Vendedor order by recno)) from produtos union all "
            "select concat('mesas:',ifnull(group_concat(Garcom,'/',GarcomPadrao),'')) from mesas"));
    }
};

TEST_F(Renomeia, RewritesExactlyTheNamedColumnsInOneUnit) {
    banco().executa(QStringLiteral("insert into mesas (mesa,Garcom,GarcomPadrao) values ('1','Ana Souza','Ana Souza')"));
    ASSERT_TRUE(RenomeiaVendedor(rede(), QStringLiteral("Ana Souza"), QStringLiteral("Ana Lima")));
    EXPECT_EQ(retrato(), (QStringList{
                             QStringLiteral("venda:Ana Lima,Outro"), QStringLiteral("vendadet:Ana Lima,Outro"),
                             QStringLiteral("osdethst:Ana Lima,Outro"), QStringLiteral("vendedorcom:Ana Lima"),
                             QStringLiteral("recpag:Ana Lima5,Ana Lima6,Ana Souza2"),
                             QStringLiteral("hstconta:Ana Lima5,Ana Lima6,Ana Souza2"),
                             QStringLiteral("cliente:Ana Lima,Outro"), QStringLiteral("clipot:Ana Lima,Outro"),
                             // no production order: the production tables keep the old name
                             QStringLiteral("produtos:Ana Souza,Outro"), QStringLiteral("mesas:Ana Lima/Ana Lima")}));
}

TEST_F(Renomeia, AFailureHalfWayLeavesEveryTableAsItWas) {
    // Taken before the trigger exists and compared after the failed call, so any table already
    // renamed when cliente refuses must have been put back.
    const QStringList antes = retrato();
    banco().executa(QStringLiteral("create trigger falha before update on cliente for each row "
                                   "signal sqlstate '45000' set message_text='cliente travado'"));
    QString erro;
    EXPECT_FALSE(RenomeiaVendedor(rede(), QStringLiteral("Ana Souza"), QStringLiteral("Ana Lima"), &erro));
    // The reason in Portuguese; the server's words are the activity log's.
    EXPECT_EQ(erro, QStringLiteral("o banco de dados recusou a gravação (o detalhe foi registrado no Log de Atividades)"));
    EXPECT_EQ(retrato(), antes);
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("alterando vendedor")));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("cliente travado")));
}

// The restaurant's tables kept by an older version without the standing
// waiter: that step is left out, the rest follows.
TEST_F(Renomeia, ATableKeptWithoutTheColumnIsLeftOut) {
    banco().executa(QStringLiteral("alter table mesas drop GarcomPadrao"));
    banco().executa(QStringLiteral("insert into mesas (mesa,Garcom) values ('1','Ana Souza')"));
    QString erro;
    EXPECT_TRUE(RenomeiaVendedor(rede(), QStringLiteral("Ana Souza"), QStringLiteral("Ana Lima"), &erro)) << erro.toStdString();
    // Read directly, since retrato() needs the column that was just dropped.
    EXPECT_EQ(um(QStringLiteral("select Garcom from mesas")), QStringLiteral("Ana Lima"));
    EXPECT_EQ(um(QStringLiteral("select group_concat(Vendedor order by recno) from venda")), QStringLiteral("Ana Lima,Outro"));
}

// The edited row and its new name's cascade are one unit: a cascade that
// fails leaves the old name on the row as well as everywhere else.
TEST_F(Renomeia, AFailedCascadeLeavesTheOldNameOnTheRowToo) {
    banco().executa(QStringLiteral("alter table vendedor add fonecelular varchar(20), add setor varchar(20)"));
    // Found by nickname, which the rename does not change, so the number serves for both attempts.
    const qint64 recno = um(QStringLiteral("select recno from vendedor where apelido='Ana'")).toLongLong();
    // Opens the row afresh on every call, puts the new name in the edit buffer and leaves the
    // saving to GravaVendedorComNome, which returns an empty text on success and the reason
    // otherwise. EXPECT is used because the fatal ASSERT macros cannot stand in a function that
    // returns a value.
    const auto grava = [&] {
        Consulta dados(&rede());
        dados.setSql(QStringLiteral("select * from vendedor where recno=") + QString::number(recno));
        EXPECT_TRUE(dados.abre());
        dados.edita();
        dados.define(u"nome", QStringLiteral("Ana Lima"));
        return GravaVendedorComNome(rede(), dados, recno, QStringLiteral("Ana Souza"), QStringLiteral("Ana Lima"));
    };
    const QStringList antes = retrato();
    banco().executa(QStringLiteral("create trigger falha before update on cliente for each row "
                                   "signal sqlstate '45000' set message_text='cliente travado'"));
    const QString erro = grava();
    EXPECT_TRUE(erro.contains(QStringLiteral("nada foi gravado: o banco de dados recusou a gravação"))) << erro.toStdString();
    EXPECT_FALSE(erro.contains(QStringLiteral("cliente travado"))) << erro.toStdString();
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("cliente travado")));
    // The row itself was part of the failed unit, so its new name must be gone too.
    EXPECT_EQ(um(QStringLiteral("select nome from vendedor where recno=") + QString::number(recno)), QStringLiteral("Ana Souza"));
    EXPECT_EQ(retrato(), antes);

    // With the trigger gone the identical call succeeds, which shows that the failed attempt left
    // nothing behind that blocks a later save.
    banco().executa(QStringLiteral("drop trigger falha"));
    EXPECT_EQ(grava(), QString());
    EXPECT_EQ(um(QStringLiteral("select nome from vendedor where recno=") + QString::number(recno)), QStringLiteral("Ana Lima"));
    EXPECT_EQ(retrato().value(0), QStringLiteral("venda:Ana Lima,Outro"));
}

TEST_F(Renomeia, AnUnchangedNameRunsNoUpdate) {
    int updates = 0;
    // Each statement that begins with "update", in any letter case, adds one to the count.
    rede().setObservador([&](const QString& sql) { updates += sql.startsWith(QLatin1String("update"), Qt::CaseInsensitive); });
    EXPECT_TRUE(RenomeiaVendedor(rede(), QStringLiteral("Ana Souza"), QStringLiteral("Ana Souza")));
    // The observer refers to the local counter, so it has to be removed before the test returns.
    rede().setObservador(nullptr);
    EXPECT_EQ(updates, 0);
}

TEST_F(Renomeia, DeleteRefusedWhileNamedElseRemovesRowCompaniesAndRights) {
    // These rows belong to the user by different keys: visiemp by nickname and vensenblob by
    // id_vendedor, so the deletion needs both values from the user's row.
    banco().executa(QStringLiteral("create table visiemp (recno int auto_increment primary key, Apelido varchar(40))"));
    banco().executa(QStringLiteral("create table vensenblob (recno int auto_increment primary key, id_vendedor int,"
                                   " nome varchar(60), status char(1))"));
    banco().executa(QStringLiteral("insert into visiemp (Apelido) values ('Ana'),('Rui')"));
    banco().executa(QStringLiteral("insert into vensenblob (id_vendedor,nome,status) values (7,'a','T'),(3,'a','T')"));
    const qint64 ana = um(QStringLiteral("select recno from vendedor where apelido='Ana'")).toLongLong();
    // The cases run in order on the same data. First a Tipo 1 entry blocks the deletion and its
    // document number appears in the brackets; then the entry becomes Tipo 3 and still blocks;
    // then recpag is emptied and the name in venda is found instead. Only the beginning of each
    // message is compared.
    struct Caso {
        const char* sql;
        const char* comeco;
    } casos[] = {
        {"insert into recpag (Cliente,Tipo,documento) values ('Ana Souza',1,'PG-9')",
         "Este Registro está sendo Utilizado em Comissões Pagar / Pagas [PG-9]"},
        {"update recpag set Tipo=3", "Este Registro está sendo Utilizado em Comissões Pagar / Pagas ["},
        {"delete from recpag", "Este Registro está sendo Utilizado em Movimento de Estoque ["},
    };
    // Clears the fixture's entries so that the row inserted by the first case is the only one the
    // message can name.
    banco().executa(QStringLiteral("delete from recpag"));
    // The fixture's venda has no numero column, so it is added and filled before the deletion is
    // tried.
    banco().executa(QStringLiteral("alter table venda add numero varchar(20)"));
    banco().executa(QStringLiteral("update venda set numero='V1'"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        banco().executa(QString::fromUtf8(c.sql));
        EXPECT_TRUE(ExcluiVendedor(rede(), ana).startsWith(QString::fromUtf8(c.comeco)));
        // A refused deletion must leave both users in place.
        EXPECT_EQ(um(QStringLiteral("select count(*) from vendedor")), QStringLiteral("2"));
    }
    // Emptying venda is enough to let the deletion through, although tables such as vendadet, os
    // and cliente still carry "Ana Souza" from the fixture.
    banco().executa(QStringLiteral("delete from venda"));
    EXPECT_EQ(ExcluiVendedor(rede(), ana), QString());
    // Rui's entry must survive in each of the three tables, which shows that the deletion is
    // limited to Ana's nickname and to her number 7.
    EXPECT_EQ(banco().consulta(QStringLiteral("select apelido from vendedor")), QStringList{QStringLiteral("Rui")});
    EXPECT_EQ(banco().consulta(QStringLiteral("select Apelido from visiemp")), QStringList{QStringLiteral("Rui")});
    EXPECT_EQ(banco().consulta(QStringLiteral("select id_vendedor from vensenblob")), QStringList{QStringLiteral("3")});
}

}  // namespace
