// The table backup: the catalogue, the lists by machine, the copy from one
// snapshot and the restore that is whole or nothing (the client's exit code
// and every table checked, the account off the command line), the presence
// check before a restore, kills halfway and what the next start does.

#include "support/AmbienteLogin.h"

#include "common/CargaServidor.h"
#include "core/Arquivos.h"
#include "core/RegistroLog.h"
#include "core/CatalogoBackup.h"
#include "maintenance/Backup.h"
#include "maintenance/CopiaTabelas.h"
#include "platform/sys/Processo.h"
#include "schema/RegistroTabelas.h"
#include "support/FilhoMorto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace backup_teste {

// The totals fit together: 437 shared, 23 local and 2 site names make 462, and the two further
// dentista lines and the one further preco line bring the catalogue to 465. Adding or removing a
// catalogue line therefore means changing the size here and the count of the set it falls in.
TEST(CatalogoBackupTeste, LinhasOrdenadasComLocaisENomesRepetidos) {
    const QStringList c = CatalogoBackup();
    ASSERT_EQ(c.size(), 465);
    QStringList ordenado = c;
    // Sorting a copy and comparing it with the catalogue proves the order without fixing any
    // line's text. The comparison ignores case, so a new catalogue line has to be inserted where a
    // case-blind sort would put it.
    std::sort(ordenado.begin(), ordenado.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(c, ordenado);
    QSet<QString> rede, local, site;
    QHash<QString, int> linhas;
    // The accepted form is three letters or blanks, a dash, a description without a closing
    // parenthesis, an upper-case table name and the location R or L. A two-letter group is padded
    // to three, which is why "Cx" is followed by two blanks before its dash.
    const QRegularExpression forma(QStringLiteral(R"(^\([A-Za-z ]{3} - [^)]+\)\s+\[[A-Z0-9_]+(<N>)?\]\s+@[RL](\s+<C>)?$)"));
    for (const QString& linha : c) {
        EXPECT_TRUE(forma.match(linha).hasMatch()) << linha.toStdString();
        LinhaCatalogoBackup l;
        ASSERT_TRUE(LeLinhaCatalogoBackup(linha, l)) << linha.toStdString();
        ++linhas[l.tabela];
        // The site flag is looked at before the location, so a site table enters neither of the
        // other two sets and the three sizes add up without counting it twice.
        if (l.site) site.insert(l.tabela);
        else if (l.local == u'L') local.insert(l.tabela);
        else rede.insert(l.tabela);
    }
    EXPECT_EQ(rede.size(), 437);
    EXPECT_EQ(local.size(), 23);
    EXPECT_EQ(site, (QSet<QString>{QStringLiteral("util"), QStringLiteral("homologada")}));
    // A table may be described on several lines, so a repeated name is legal. Code that works from
    // the catalogue has to expect dentista three times and still copy it once, which the list test
    // below checks.
    EXPECT_EQ(linhas.value(QStringLiteral("dentista")), 3);
    EXPECT_EQ(linhas.value(QStringLiteral("preco")), 2);
    // The booklet and note layouts live in both databases, each copy on a line of its own.
    for (const char* t : {"configcarne", "configdp"}) {
        EXPECT_EQ(linhas.value(QLatin1String(t)), 2) << t;
        EXPECT_TRUE(rede.contains(QLatin1String(t)) && local.contains(QLatin1String(t))) << t;
    }
    // Per-machine tables by this machine's real name.
    EXPECT_TRUE(local.contains(QStringLiteral("configgrla0")) && local.contains(QStringLiteral("registroe250")));
    EXPECT_TRUE(local.contains(QStringLiteral("configdp")) && rede.contains(QStringLiteral("etentrega")));

    // One line is taken apart by hand to fix what each field holds: the description keeps its
    // double blank and plus signs as written between the parentheses, the name comes out in lower
    // case and the location is the letter after the at sign.
    LinhaCatalogoBackup caixa;
    ASSERT_TRUE(LeLinhaCatalogoBackup(
        QStringLiteral("(Cx  - Vendas do Caixa + Retiradas + Recebimentos)   [CAIXA]      @R"), caixa));
    EXPECT_EQ(caixa.descricao, QStringLiteral("Cx  - Vendas do Caixa + Retiradas + Recebimentos"));
    EXPECT_EQ(caixa.tabela, QStringLiteral("caixa"));
    EXPECT_EQ(caixa.local, u'R');
    // A table name that is not an identifier never reaches a command.
    EXPECT_FALSE(LeLinhaCatalogoBackup(QStringLiteral("(Ger - x)   [A;DROP]   @R"), caixa));

    QStringList cat = c;
    // Two dates of the same month build the same line, and the second call must add nothing: 465
    // lines grow to 466, not 467. The month goes into the table name as two digits and the year as
    // four, so February 2024 gives lg022024.
    AcrescentaLinhaCatalogo(cat, LinhaLogBackup(QDate(2024, 2, 10)));
    AcrescentaLinhaCatalogo(cat, LinhaLogBackup(QDate(2024, 2, 28)));
    EXPECT_EQ(cat.size(), 466);
    EXPECT_TRUE(cat.contains(QStringLiteral("(Ger - Log de Atividades Mês/Ano 02/2024)   [lg022024]      @R  <C>")));
}

// Fixture with a shared database (rede) and a machine database (local), both small and filled with
// awkward values. The code under test reaches them through the connections in proceda, so a test
// changes source or target by pointing those connections at another database and reconnecting.
// Tests also change global settings such as the machine's signature or the client program, and the
// set-up gives the settings that decide the lists known values again.
class BackupBanco : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        // A skip or a fatal failure in the base set-up returns here like a normal call, because
        // the test macros leave just the function they stand in. Without this check the statements
        // below would run on databases that may not have been made.
        if (IsSkipped() || HasFatalFailure()) return;
        // The logged-in user has a row in usuario with activity of this very moment. Restores
        // still go ahead, so the presence check must leave the user who runs it out of the count.
        UsuarioLogado = QStringLiteral("ANA");
        // With no server address this machine counts as the server, and with no backup machine
        // named it counts as the backup machine too. Tests that want a workstation set these
        // values themselves.
        MicroBackupRede.clear();
        proceda->IpServidor.clear();
        rede->executa(QStringLiteral("create table usuario (recno int auto_increment primary key, usuario varchar(40),"
                                     " dataatividade datetime)"));
        // BIA starts without any activity, so she stands in nobody's way. The presence test gives
        // her a recent time to make the restore refuse.
        rede->executa(QStringLiteral("insert into usuario (usuario, dataatividade) values ('ANA', now()), ('BIA', null)"));
        // The columns cover a wide spread of types, among them exact and approximate numbers,
        // bits, binary, sets and a text column in latin1 inside a table of another character set.
        // A writer that treats all values as text in one encoding would change at least one of
        // them.
        rede->executa(QStringLiteral(
            "create table cliente (recno int auto_increment primary key, nome varchar(60), obs mediumtext, foto longblob,"
            " valor decimal(16,4), taxa double, peso float, qtde bigint, pequeno tinyint, data date, momento datetime,"
            " hora time, ano year, letra char(1), bits bit(8), bin varbinary(16), escolha enum('a','b'),"
            " conj set('x','y'), latino varchar(20) character set latin1, marca timestamp null,"
            " pouco float(7,3)) engine=InnoDB"));
        // The values sit where conversions lose something. -9007199254740993 is one past what a
        // double holds exactly, so a bigint read through a double would come back as another
        // number; the times are at both ends of the TIME range; the long text is 5 characters
        // times 14000, or 70000, too much for a plain TEXT column. The third row is null in each
        // named column but taxa, so null and empty must stay apart.
        rede->executa(QStringLiteral(
            "insert into cliente (nome, obs, foto, valor, taxa, peso, qtde, pequeno, data, momento, hora, ano, letra,"
            " bits, bin, escolha, conj, latino, marca, pouco) values"
            " ('O''Brien \\\\ \"x\" 100% 😀', concat('a', char(0), 'b\\r\\n\\Z'), unhex('00FF27225C0A0D1A00'),"
            "  1234.5678, 0.1 + 0.2, 16777217, -9007199254740993, -128, '2024-02-29', '2023-12-31 23:59:59',"
            "  '-838:59:59', 2155, 'ç', b'10100101', unhex('00005C27'), 'b', 'x,y', 'ção ÿ«»', '2038-01-19 03:14:07',"
            "  3.14159),"
            " ('', repeat('ç\\\\''😀\\n', 14000), '', 0, 1e308, 1.17549435e-38, 9223372036854775807, 127,"
            "  '0000-00-00', '0000-00-00 00:00:00', '838:59:59', 0, '', 0, '', 'a', '', '', '1970-01-01 00:00:01', -0.001),"
            " (null, null, null, null, 2.2250738585072014e-308, null, null, null, null, null, null, null, null, null,"
            "  null, null, null, null, null, null)"));
        // MyISAM here against InnoDB for cliente: the engine is part of what retrato compares, so
        // a restore that recreated the table under the server's default engine would be noticed.
        rede->executa(QStringLiteral("create table dentista (recno int auto_increment primary key, nome varchar(30))"
                                     " engine=MyISAM"));
        rede->executa(QStringLiteral("insert into dentista (nome) values ('Dra. Lú'), ('Dr. \\\\ Zé')"));
        local->executa(QStringLiteral("create table ajustea0 (recno int auto_increment primary key, dados longblob)"));
        // The three blobs are 6, 70000 and 256 bytes long, and the last is built from the byte
        // values 0 to 255. The sequence table it reads comes with MariaDB's Sequence engine, so
        // the test server needs that engine.
        local->executa(QStringLiteral("insert into ajustea0 (dados) values (unhex('0001027F80FF')), (repeat('z', 70000)),"
                                      " ((select group_concat(char(seq) separator '') from seq_0_to_255))"));
        local->executa(QStringLiteral("create table configgrla0 (recno int auto_increment primary key,"
                                      " ultimobackup datetime)"));
        // The row must exist for a stamp to have somewhere to go, and it starts as null so that a
        // test can tell a stamped backup from one that left the column alone.
        local->executa(QStringLiteral("insert into configgrla0 (ultimobackup) values (null)"));
        ASSERT_TRUE(proceda->ZelvarLocal.conecta());
        // The list functions add the log lines to the catalogue they are handed, so each test
        // begins with a fresh one.
        catalogo = CatalogoBackup();
    }
    // Both program names are globals that some tests point at a spy or at a path that does not
    // exist; leaving them changed would break whichever test runs next in the same process. The
    // framework calls this after a failed or skipped set-up as well, when the account list is
    // still empty.
    void TearDown() override {
        ProgramaDumpMariaDb = QStringLiteral("mariadb-dump");
        ProgramaClienteMariaDb = QStringLiteral("mariadb");
        // Accounts belong to the server and not to a temporary database, so dropping the databases
        // would leave them behind. An error while dropping one is swallowed so that the remaining
        // accounts and the base class's own clean-up still get their turn.
        for (const QString& u : usuarios) {
            try {
                ExecutaNoServidorTeste(QStringLiteral("drop user if exists '%1'@'%', '%1'@'localhost'").arg(u));
            } catch (...) {
            }
        }
        AmbienteLogin::TearDown();
    }

    // Turns a list into sorted texts such as "L:ajustea0" and "R:cliente". The location is kept
    // because one table name can occur in both databases, and sorting makes the comparison
    // independent of the order in which the list was built.
    QStringList tabelas(const QList<ItemBackup>& itens) const {
        QStringList t;
        for (const ItemBackup& i : itens) t << QString(i.local) + u':' + i.tabela;
        t.sort();
        return t;
    }
    // Rows, checksum and definition of a table: equal only when the two
    // tables hold the same bytes under the same declaration.
    QString retrato(const QString& banco, const QString& tabela) {
        // Columns are joined in their declared order, since a restore that swapped two of them
        // must not pass. concat_ws drops null arguments, so a missing collation or default is
        // replaced by a filler; otherwise the parts after it would move up and two different
        // declarations could read alike.
        const QString colunas = ConsultaNoServidorTeste(
            QStringLiteral("select group_concat(concat_ws('|', column_name, column_type, ifnull(collation_name,''),"
                           " is_nullable, ifnull(column_default,'-'), extra) order by ordinal_position separator ';')"
                           " from information_schema.columns where table_schema='%1' and table_name='%2'")
                .arg(banco, tabela)).value(0);
        const QString tabelaDef = ConsultaNoServidorTeste(
            QStringLiteral("select concat_ws('|', engine, row_format, table_collation) from information_schema.tables"
                           " where table_schema='%1' and table_name='%2'").arg(banco, tabela)).value(0);
        // The parts are joined by "#", for example "3#<checksum>#<engine and
        // collation>#<columns>". With the row count first, a failed comparison shows straight away
        // whether rows are missing or just differ.
        return ConsultaNoServidorTeste(QStringLiteral("select count(*) from `%1`.`%2`").arg(banco, tabela)).value(0) +
               u'#' + checksum(banco, tabela) + u'#' + tabelaDef + u'#' + colunas;
    }
    // Gives the permission bits alone, or -1 when the path cannot be examined, so a file that is
    // missing fails the comparison with 0600 or 0700 instead of matching it.
    static int ModoDe(const QString& caminho) {
        struct stat st {};
        return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }
    // EXTENDED makes the server read the table row by row instead of answering from a stored
    // value. The answer's first column is the table name and the second the sum. The query runs on
    // the shared connection even for a local table, which works because the name carries its
    // database; that connection must be open.
    QString checksum(const QString& banco, const QString& tabela) {
        Consulta q(&proceda->ZelvarRede);
        q.setSql(QStringLiteral("checksum table `%1`.`%2` extended").arg(banco, tabela));
        if (!q.abre() || q.vazio()) return QStringLiteral("?");
        return q.campo(1).comoTexto();
    }
    // An account of the test server with the grants given, that the
    // connections then use.
    QString criaUsuario(const QString& senha, const QString& grants) {
        // The process number keeps two test runs on one server apart, and the count of accounts
        // made so far keeps accounts within a test apart: process 1234567 gives zbk345670 first
        // and zbk345671 next.
        const QString u = QStringLiteral("zbk%1").arg(QCoreApplication::applicationPid() % 100000) +
                          QString::number(usuarios.size());
        // Noted before the account is created, so that the clean-up also drops one whose second
        // host entry or grants failed.
        usuarios << u;
        // The server matches an account by name and host together, and a connection over the
        // socket comes from localhost. Both entries get the same password and grants, so a test
        // does not depend on how it connects.
        for (const char* h : {"%", "localhost"}) {
            // The password goes into the SQL literal as it is, so the caller has to pass it
            // already escaped when it holds quotes or backslashes.
            ExecutaNoServidorTeste(
                QStringLiteral("create or replace user '%1'@'%2' identified by '%3'").arg(u, QLatin1String(h), senha));
            // Several grants come in one text, separated by semicolons, each with its own places
            // for the account and the host. A grant can therefore not contain a semicolon itself.
            for (const QString& g : grants.split(u';', Qt::SkipEmptyParts))
                ExecutaNoServidorTeste(QString(g).arg(u, QLatin1String(h)));
        }
        return u;
    }
    QString pastaDia() const { return pasta.filePath(QStringLiteral("backupScp/hoje")); }

    QStringList catalogo;
    QStringList usuarios;
};

// Every table the program's schema creates in the shared and in this
// machine's database is offered for backup, from the database the schema
// puts it in and under its real name (per-machine tables with the machine's
// number); only the scratch database is left out.
TEST_F(BackupBanco, CatalogoCobreTodasAsTabelasDoEsquema) {
    // Number a7 instead of the fixture's a0 proves that the names follow the machine's number. The
    // three names are set before the tables are created, so that creation and catalogue speak of
    // the same ones.
    NumeroMaquina = QStringLiteral("a7");
    TabelaConfigGrl = QStringLiteral("configgrla7");
    TabelaCfgrlBlob = QStringLiteral("cfgrlbloba7");
    CriaTodasTabelas();
    CriaTabelasLocaisMaquina();
    for (const char* chave : {"configgrl", "cfgrlblob", "loc\\ajuste"}) ExecutaDeclaracaoRegistrada(QLatin1String(chave));
    // What the databases really hold is written the way tabelas writes the offered list, location
    // first and name in lower case, so the two can be compared as plain texts.
    QStringList noBanco;
    for (const QString& t : rede->consulta("show tables")) noBanco << QStringLiteral("R:") + t.toLower();
    for (const QString& t : local->consulta("show tables")) noBanco << QStringLiteral("L:") + t.toLower();
    // The log tables are taken out on both sides, because which of them exist or are offered
    // depends on the date the test runs.
    noBanco.removeIf([](const QString& t) { return t.startsWith(QLatin1String("R:lg")); });
    // The fixture's own tables of other machines.
    noBanco.removeAll(QStringLiteral("L:configgrla0"));
    noBanco.removeAll(QStringLiteral("L:ajustea0"));
    noBanco.sort();
    QStringList oferecidas = tabelas(ListaBackup(catalogo, QDate::currentDate()));
    oferecidas.removeIf([](const QString& t) { return t.startsWith(QLatin1String("R:lg")); });
    // A table the program keeps in both databases is copied from each.
    QStringList faltam;
    // The comparison goes one way: a table that exists but is not offered is a failure and is
    // named in the message. A new table in the schema therefore needs a catalogue line, or this
    // test fails with its name.
    for (const QString& t : noBanco)
        if (!oferecidas.contains(t)) faltam << t;
    EXPECT_TRUE(faltam.isEmpty()) << faltam.join(u' ').toStdString();
    // Without a lower bound an empty schema would pass, since nothing could be missing from
    // nothing.
    EXPECT_GE(noBanco.size(), 430);
    EXPECT_TRUE(oferecidas.contains(QStringLiteral("L:configgrla7")));
    EXPECT_TRUE(oferecidas.contains(QStringLiteral("L:cfgrlbloba7")));
    EXPECT_TRUE(oferecidas.contains(QStringLiteral("L:ajustea7")));
    EXPECT_TRUE(oferecidas.contains(QStringLiteral("R:cliente")));
}

TEST_F(BackupBanco, ListasPorMaquina_OServidorTudoUmaVezAEstacaoSoOsLocais) {
    // The server (no server address): every table of both databases, dentista once.
    QStringList t = tabelas(ListaBackup(catalogo, QDate(2024, 3, 15)));
    t.removeIf([](const QString& x) { return x.startsWith("R:lg"); });
    // The catalogue names hundreds of tables, but a list holds those that exist in the database
    // their line points to. Five remain here, with dentista once in spite of its three lines.
    EXPECT_EQ(t, (QStringList{"L:ajustea0", "L:configgrla0", "R:cliente", "R:dentista", "R:usuario"}));

    // A workstation that is not the backup machine: only its own tables.
    proceda->IpServidor = QStringLiteral("10.0.0.1");
    IpMicro = QStringLiteral("10.0.0.5");
    AssinaturaMaquina = QStringLiteral("AAA111");
    MicroBackupRede = QStringLiteral("BBB222");
    EXPECT_FALSE(EhMaquinaBackup());
    EXPECT_EQ(tabelas(ListaBackup(catalogo, QDate(2024, 3, 15))), (QStringList{"L:ajustea0", "L:configgrla0"}));
    // The same workstation chosen for the network backup lists every table.
    MicroBackupRede = QStringLiteral("BBB222;AAA111");
    EXPECT_TRUE(EhMaquinaBackup());
    // Just a lower bound is asked for, since a log table may join the list.
    EXPECT_GE(tabelas(ListaBackup(catalogo, QDate(2024, 3, 15))).size(), 4);
}

// The zip kind: no backup-machine exception, and a table without rows is left
// out unless it is a "Site" table.
TEST_F(BackupBanco, ListaZip_SemExcecaoDaMaquinaDeBackupNemTabelasVazias) {
    // Both new tables are empty. They differ in that util is a site table and banco is not, so the
    // zip list must drop banco and keep util.
    rede->executa(QStringLiteral("create table banco (recno int auto_increment primary key)"));
    rede->executa(QStringLiteral("create table util (recno int auto_increment primary key)"));
    const auto semLogs = [](QStringList t) {
        t.removeIf([](const QString& x) { return x.startsWith("R:lg"); });
        return t;
    };
    // Each case crosses the machine's role with the kind of backup. The script list takes empty
    // tables, so banco is there; the zip list on a workstation stops at the machine's own tables,
    // although the loop makes sure the machine counts as the backup machine.
    struct Caso {
        const char* nome;
        bool estacao;
        FormatoBackup formato;
        QStringList esperado;
    } const casos[] = {
        {"server, script", false, FormatoBackup::Script,
         {"L:ajustea0", "L:configgrla0", "R:banco", "R:cliente", "R:dentista", "R:usuario", "R:util"}},
        {"server, zip", false, FormatoBackup::Zip,
         {"L:ajustea0", "L:configgrla0", "R:cliente", "R:dentista", "R:usuario", "R:util"}},
        {"backup workstation, script", true, FormatoBackup::Script,
         {"L:ajustea0", "L:configgrla0", "R:banco", "R:cliente", "R:dentista", "R:usuario", "R:util"}},
        {"backup workstation, zip", true, FormatoBackup::Zip, {"L:ajustea0", "L:configgrla0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The server address alone decides the role: empty for the server, another machine's for
        // the workstation. The other settings stay the same in all four cases, so a difference in
        // the lists comes from role and format.
        proceda->IpServidor = c.estacao ? QStringLiteral("10.0.0.1") : QString();
        IpMicro = QStringLiteral("10.0.0.5");
        MicroBackupRede.clear();
        // Naming no backup machine makes even the workstation count as one. If this did not hold,
        // the short zip list would prove nothing about the missing exception.
        ASSERT_TRUE(EhMaquinaBackup());
        EXPECT_EQ(semLogs(tabelas(ListaBackup(catalogo, QDate(2024, 3, 15), c.formato))), c.esperado);
    }
}

TEST_F(BackupBanco, LogsMensais_OsDosUltimos31PassosDe31Dias) {
    // Steps from 15/03/2024 back by 31 days land in every month but one of
    // the span; that month and months beyond the last step are not offered.
    QSet<QString> alcancados;
    // From 15/03/2024 the steps go to 13/02/2024, 13/01/2024 and so on; the last, 30 times 31 or
    // 930 days back, lands on 28/08/2021. That makes 31 dates over a span of 32 months.
    for (int i = 0; i <= 30; ++i) alcancados.insert(QDate(2024, 3, 15).addDays(-31 * i).toString("MMyyyy"));
    QString pulado;
    // The gap is found by walking the months rather than written down. The step from 02/03/2022
    // goes to 30/01/2022 and jumps over February, so the name looked for becomes lg022022.
    for (QDate m(2021, 9, 1); m <= QDate(2024, 3, 1); m = m.addMonths(1))
        if (!alcancados.contains(m.toString("MMyyyy"))) pulado = m.toString("MMyyyy");
    ASSERT_FALSE(pulado.isEmpty());
    // Two tables of months that are reached, the one that is jumped over, and one from years
    // before the last step. All four exist, so a table missing from the list was left out for its
    // month and not for want of a table.
    for (const QString& lg : {QStringLiteral("lg032024"), QStringLiteral("lg012024"), QStringLiteral("lg") + pulado,
                              QStringLiteral("lg012019")})
        rede->executa(QStringLiteral("create table %1 (recno int auto_increment primary key)").arg(lg));
    const QStringList t = tabelas(ListaBackup(catalogo, QDate(2024, 3, 15)));
    EXPECT_TRUE(t.contains("R:lg032024"));
    EXPECT_TRUE(t.contains("R:lg012024"));
    EXPECT_FALSE(t.contains("R:lg" + pulado));
    EXPECT_FALSE(t.contains("R:lg012019"));
    // The log lines stay in the catalogue, once.
    const qsizetype tamanho = catalogo.size();
    EXPECT_GE(tamanho, 412);
    ListaBackup(catalogo, QDate(2024, 3, 15));
    EXPECT_EQ(catalogo.size(), tamanho);
}

// Every column type at its limits, NUL, quote, backslash, emoji and Latin-1
// texts, every byte in a blob, and the program's widest table (refused under
// the server's strict InnoDB mode): a backup restored into empty databases
// has the same rows, checksum and definition, table by table, in both kinds;
// its files and folders are the owner's alone.
TEST_F(BackupBanco, CopiaERestauracao_TabelasIdenticasEmBancosVazios_NosDoisFormatos) {
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("configgeral")));
    {
        // Each text column gets an assignment that fills it to its declared length. The repeated
        // piece has five characters, a quote, a backslash, a NUL, a double quote and an x, so 2000
        // copies give 10000 characters, which are then cut to the length the server reports.
        QStringList sets;
        for (const QString& linha : rede->consulta(
                 "select concat(column_name, ':', character_maximum_length) from information_schema.columns"
                 " where table_schema=database() and table_name='configgeral' and data_type in ('varchar','char')"))
            sets << QStringLiteral("`%1`=left(repeat(concat(char(39), '\\\\', char(0), '\"x'), 2000), %2)")
                        .arg(linha.section(u':', 0, 0), linha.section(u':', 1));
        rede->executa("insert into configgeral (recno) values (null)");
        rede->executa("update configgeral set " + sets.join(u','));
    }
    for (const FormatoBackup formato : {FormatoBackup::Script, FormatoBackup::Zip}) {
        SCOPED_TRACE(formato == FormatoBackup::Zip ? "zip" : "script");
        // The turn before left the connections on databases that went out of scope with it. Each
        // turn has to go back to the source databases and reconnect before it lists or copies
        // anything.
        ApontaServidorTeste(proceda->ZelvarRede, rede->nome());
        ApontaServidorTeste(proceda->ZelvarLocal, local->nome());
        ASSERT_TRUE(proceda->ZelvarRede.reconecta());
        ASSERT_TRUE(proceda->ZelvarLocal.reconecta());
        // The activity log takes rows while the copy runs: it is left out.
        QList<ItemBackup> itens;
        // The log is written to during the run, so its picture from before the copy could not
        // match the restored one.
        for (const ItemBackup& i : ListaBackup(catalogo, QDate::currentDate()))
            if (!i.tabela.startsWith(QLatin1String("lg"))) itens << i;
        ASSERT_EQ(tabelas(itens),
                  (QStringList{"L:ajustea0", "L:configgrla0", "R:cfblob", "R:cliente", "R:configgeral", "R:dentista",
                               "R:usuario"}));
        const QString raiz = pasta.filePath(formato == FormatoBackup::Zip ? "Backup" : "backupScp");
        const QString destino = raiz + "/dia";
        // The pictures are taken before the copy and in the order of itens; the comparison after
        // the restore goes by position, so the list must not be sorted or changed in between.
        QStringList antes;
        for (const ItemBackup& i : itens) antes << retrato(i.local == u'L' ? local->nome() : rede->nome(), i.tabela);
        const ResultadoBackup r = ExecutaBackup(itens, destino, formato);
        ASSERT_TRUE(r.ok()) << r.falhas.join("\n").toStdString();
        EXPECT_EQ(r.feitas, itens.size());
        // Folder and files are checked by exact mode, because the copies hold the tables' full
        // contents: any bit for the group or for others fails.
        EXPECT_EQ(ModoDe(destino), 0700);
        for (const ItemBackup& i : itens) {
            EXPECT_TRUE(QFile::exists(ArquivoBackup(destino, i.tabela, formato)));
            EXPECT_EQ(ModoDe(ArquivoBackup(destino, i.tabela, formato)), 0600) << i.tabela.toStdString();
        }
        // The stamp is written to configgrla0, which is itself one of the copied tables. The
        // restored copy must still match the picture taken before the run, so the stamp has to be
        // set after that table was read.
        EXPECT_NE(local->consulta("select ifnull(ultimobackup,'') from configgrla0").value(0), QString());

        // Empty target databases rule out that a table passes because its old rows were still
        // lying there. The pointing and reconnecting happens before the restore list is made.
        BancoTemporario rede2(QStringLiteral("zl_rede2")), local2(QStringLiteral("zl_local2"));
        ApontaServidorTeste(proceda->ZelvarRede, rede2.nome());
        ApontaServidorTeste(proceda->ZelvarLocal, local2.nome());
        ASSERT_TRUE(proceda->ZelvarRede.reconecta());
        ASSERT_TRUE(proceda->ZelvarLocal.reconecta());
        // This list is built from the files in the folder and not from the tables in a database;
        // the target is still empty, so a list made from its tables would come out empty.
        QList<ItemBackup> achados;
        for (const ItemBackup& i : ListaRestauracao(catalogo, destino, formato, QDate::currentDate()))
            if (!i.tabela.startsWith(QLatin1String("lg"))) achados << i;
        EXPECT_EQ(tabelas(achados), tabelas(itens));
        const ResultadoBackup rr = ExecutaRestauracao(achados, destino, formato);
        ASSERT_TRUE(rr.ok()) << rr.falhas.join("\n").toStdString();
        for (int k = 0; k < itens.size(); ++k) {
            const ItemBackup& i = itens[k];
            EXPECT_EQ(retrato(i.local == u'L' ? local2.nome() : rede2.nome(), i.tabela), antes.value(k))
                << i.tabela.toStdString();
        }
        // Each table went to the database of its location only, and the
        // restore left no database of its own behind.
        EXPECT_TRUE(rede2.consulta("show tables like 'ajustea0'").isEmpty());
        EXPECT_TRUE(local2.consulta("show tables like 'cliente'").isEmpty());
        EXPECT_EQ(local2.consulta("select length(dados) from ajustea0 order by recno"), (QStringList{"6", "70000", "256"}));
        EXPECT_EQ(rede2.consulta("select hex(nome) from cliente order by recno").value(0),
                  rede->consulta("select hex(nome) from cliente order by recno").value(0));
        // The underscore is escaped because it stands for any character in LIKE. The result is
        // narrowed to this test's database name, since other runs may have work databases of their
        // own on the same server.
        EXPECT_TRUE(ConsultaNoServidorTeste("show databases like '%\\_zrst'").filter(rede2.nome()).isEmpty());
        EXPECT_TRUE(ConsultaNoServidorTeste("show databases like '%\\_zant'").filter(rede2.nome()).isEmpty());
        EXPECT_TRUE(QDir(pasta.filePath("tmp/copia")).entryList(QDir::Files).isEmpty());
    }
}

// The booklet and note layouts are read from this machine's own database:
// those copies are backed up on a workstation; the backup machine copies the
// shared ones as well.
TEST_F(BackupBanco, LayoutsDoCarneEDaNota_CopiadosDoBancoDaEstacao) {
    for (const char* t : {"configcarne", "configdp"}) {
        // Both databases get the two tables without rows, which is enough here: the script list
        // goes by existence and takes empty tables too.
        local->executa(QStringLiteral("create table %1 (recno int auto_increment primary key)").arg(QLatin1String(t)));
        rede->executa(QStringLiteral("create table %1 (recno int auto_increment primary key)").arg(QLatin1String(t)));
    }
    proceda->IpServidor = QStringLiteral("10.0.0.1");
    IpMicro = QStringLiteral("10.0.0.5");
    AssinaturaMaquina = QStringLiteral("AAA111");
    MicroBackupRede = QStringLiteral("BBB222");
    EXPECT_EQ(tabelas(ListaBackup(catalogo, QDate(2024, 3, 15))),
              (QStringList{"L:ajustea0", "L:configcarne", "L:configdp", "L:configgrla0"}));
    MicroBackupRede = QStringLiteral("BBB222;AAA111");
    const QStringList t = tabelas(ListaBackup(catalogo, QDate(2024, 3, 15)));
    // Once the machine is chosen for the network backup, the same name is listed twice, once for
    // each location. This is the case in which two copies would compete for one file name.
    EXPECT_TRUE(t.contains("L:configcarne") && t.contains("L:configdp")) << t.join(u' ').toStdString();
    EXPECT_TRUE(t.contains("R:configcarne") && t.contains("R:configdp")) << t.join(u' ').toStdString();
    // One database for both (a server whose folder gives both the same
    // name): the table once, in the file of its name.
    ApontaServidorTeste(proceda->ZelvarLocal, rede->nome());
    // The local connection now leads into the shared database, so both locations of the name mean
    // one physical table. Listing both would copy the same rows twice.
    ASSERT_TRUE(proceda->ZelvarLocal.reconecta());
    proceda->IpServidor.clear();
    QStringList arquivos;
    for (const ItemBackup& i : ListaBackup(catalogo, QDate(2024, 3, 15)))
        if (i.tabela.startsWith(QLatin1String("config"))) arquivos << i.nomeArquivo();
    // The file names carry no suffix here, since there is just one copy of each table and nothing
    // to tell it apart from.
    EXPECT_EQ(arquivos, (QStringList{"configcarne", "configdp"}));
}

// The shared booklet and note layouts survive a backup and a restore into
// fresh databases, beside this machine's own, in both kinds of backup: the
// shared copy goes to "<table>.rede".
TEST_F(BackupBanco, LayoutsDoCarneEDaNota_AsDuasCopiasVoltamNaRestauracao) {
    for (const char* t : {"configcarne", "configdp"}) {
        for (BancoTemporario* b : {rede.get(), local.get()})
            b->executa(QStringLiteral("create table %1 (recno int auto_increment primary key, maquina varchar(5))")
                           .arg(QLatin1String(t)));
        // The two copies get contents that cannot be confused: a1 to a8 in the shared table, a0 in
        // the machine's own. A restore that crossed them or loaded one file into both would show
        // in the values, even with the right tables present.
        rede->executa(QStringLiteral("insert into %1 (maquina) select concat('a', seq) from seq_1_to_8").arg(QLatin1String(t)));
        local->executa(QStringLiteral("insert into %1 (maquina) values ('a0')").arg(QLatin1String(t)));
    }
    for (const FormatoBackup formato : {FormatoBackup::Script, FormatoBackup::Zip}) {
        SCOPED_TRACE(formato == FormatoBackup::Zip ? "zip" : "script");
        ApontaServidorTeste(proceda->ZelvarRede, rede->nome());
        ApontaServidorTeste(proceda->ZelvarLocal, local->nome());
        ASSERT_TRUE(proceda->ZelvarRede.reconecta());
        ASSERT_TRUE(proceda->ZelvarLocal.reconecta());
        QList<ItemBackup> itens;
        for (const ItemBackup& i : ListaBackup(catalogo, QDate::currentDate(), formato))
            if (i.tabela.startsWith(QLatin1String("configcarne")) || i.tabela.startsWith(QLatin1String("configdp")))
                itens << i;
        ASSERT_EQ(tabelas(itens), (QStringList{"L:configcarne", "L:configdp", "R:configcarne", "R:configdp"}));
        const QString destino = pasta.filePath(formato == FormatoBackup::Zip ? "Backup/dia" : "backupScp/dia");
        const ResultadoBackup r = ExecutaBackup(itens, destino, formato);
        ASSERT_TRUE(r.ok()) << r.falhas.join("\n").toStdString();
        const QString ext = formato == FormatoBackup::Zip ? QStringLiteral(".zip") : QStringLiteral(".sql");
        // The machine's copy keeps the plain name and the shared one gets the suffix. With one
        // name for both, the second copy would write over the first and the backup would still
        // look complete.
        for (const char* f : {"configcarne", "configcarne.rede", "configdp", "configdp.rede"})
            EXPECT_TRUE(QFile::exists(destino + u'/' + QLatin1String(f) + ext)) << f;

        BancoTemporario rede2(QStringLiteral("zl_rede2")), local2(QStringLiteral("zl_local2"));
        ApontaServidorTeste(proceda->ZelvarRede, rede2.nome());
        ApontaServidorTeste(proceda->ZelvarLocal, local2.nome());
        ASSERT_TRUE(proceda->ZelvarRede.reconecta());
        ASSERT_TRUE(proceda->ZelvarLocal.reconecta());
        QList<ItemBackup> achados;
        for (const ItemBackup& i : ListaRestauracao(catalogo, destino, formato, QDate::currentDate()))
            if (!i.tabela.startsWith(QLatin1String("lg"))) achados << i;
        EXPECT_EQ(tabelas(achados), tabelas(itens));
        const ResultadoBackup rr = ExecutaRestauracao(achados, destino, formato);
        ASSERT_TRUE(rr.ok()) << rr.falhas.join("\n").toStdString();
        // The row order is fixed inside group_concat for the shared copy, because without it the
        // server may join the eight values in any order.
        for (const char* t : {"configcarne", "configdp"}) {
            EXPECT_EQ(rede2.consulta(QStringLiteral("select group_concat(maquina order by recno) from %1").arg(QLatin1String(t))),
                      QStringList{"a1,a2,a3,a4,a5,a6,a7,a8"}) << t;
            EXPECT_EQ(local2.consulta(QStringLiteral("select group_concat(maquina) from %1").arg(QLatin1String(t))),
                      QStringList{"a0"}) << t;
        }
    }
}

// A text column gives back every byte it holds: a value that begins with a
// byte-order mark, one with a NUL, and bytes of another character set (one
// pair of them reads as UTF-8 and must not be taken for it).  Restored from
// either kind of backup, the table has the checksum and the bytes it had.
TEST_F(BackupBanco, TextosHostis_VoltamByteAByte_NosDoisFormatos) {
    // The enum has a latin1 set of its own and a member outside ASCII, so the definition has to
    // survive the encoding as well as the rows: a member that comes back altered changes the
    // column type that retrato compares.
    rede->executa(QStringLiteral(
        "create table hostil (recno int auto_increment primary key, texto mediumtext, curto varchar(20),"
        " latino varchar(20) character set latin1, escolha enum('a','ç') character set latin1) engine=InnoDB"));
    rede->executa(QStringLiteral(
        "insert into hostil (texto, curto, latino, escolha) values"
        " (concat(_utf8mb4 0xEFBBBF, 'início'), _utf8mb4 0xEFBBBF, _latin1 0xE9, 'ç'),"
        " (concat('a', char(0 using utf8mb4), 'b'), char(0 using utf8mb4), _latin1 0xC3A9, 'a'),"
        " ('😀 \\\\ '' \"', '', _latin1 0x8190FF00, null)"));
    const QString antes = retrato(rede->nome(), QStringLiteral("hostil"));
    // The hex form is kept beside the checksum because a differing checksum only says that
    // something changed, while these texts show the row and the bytes.
    const QStringList bytes = rede->consulta(
        "select concat_ws('|', hex(texto), hex(curto), hex(latino), hex(escolha)) from hostil order by recno");
    // Makes sure that the server really stored the leading mark. Had it been dropped on the way
    // in, the comparison after the restore would pass without having tested it.
    ASSERT_EQ(bytes.value(0).left(6), QStringLiteral("EFBBBF"));
    // The list is written by hand, since this table exists for the test alone; backup and restore
    // take what they are given and need no catalogue line for it.
    const QList<ItemBackup> itens{{QStringLiteral("Hostil"), QStringLiteral("hostil"), u'R'}};
    for (const FormatoBackup formato : {FormatoBackup::Script, FormatoBackup::Zip}) {
        SCOPED_TRACE(formato == FormatoBackup::Zip ? "zip" : "script");
        ApontaServidorTeste(proceda->ZelvarRede, rede->nome());
        ASSERT_TRUE(proceda->ZelvarRede.reconecta());
        const QString destino = pasta.filePath(formato == FormatoBackup::Zip ? "Backup/hostil" : "backupScp/hostil");
        const ResultadoBackup r = ExecutaBackup(itens, destino, formato);
        ASSERT_TRUE(r.ok()) << r.falhas.join("\n").toStdString();

        BancoTemporario rede2(QStringLiteral("zl_hostil"));
        ApontaServidorTeste(proceda->ZelvarRede, rede2.nome());
        ASSERT_TRUE(proceda->ZelvarRede.reconecta());
        const ResultadoBackup rr = ExecutaRestauracao(itens, destino, formato);
        ASSERT_TRUE(rr.ok()) << rr.falhas.join("\n").toStdString();
        EXPECT_EQ(retrato(rede2.nome(), QStringLiteral("hostil")), antes);
        EXPECT_EQ(rede2.consulta("select concat_ws('|', hex(texto), hex(curto), hex(latino), hex(escolha)) from hostil"
                                 " order by recno"),
                  bytes);
    }
}

// A table the dump cannot read: named, its partial file removed, the others
// copied, the stamp left as it was.
TEST_F(BackupBanco, TabelaIlegivel_NomeadaSemArquivoESemCarimbo) {
    // The grants cover cliente and usuario and leave out dentista, which makes just that table
    // unreadable. The three-argument arg fills its places in one pass, putting the database name
    // in and leaving "%1" and "%2" in the text for criaUsuario to replace with account and host.
    const QString u = criaUsuario(QStringLiteral("s3nha"),
                                  QStringLiteral("grant select on `%1`.`cliente` to '%2'@'%3';"
                                                 "grant select on `%1`.`usuario` to '%2'@'%3'")
                                      .arg(rede->nome(), QStringLiteral("%1"), QStringLiteral("%2")));
    QList<ItemBackup> itens;
    for (const ItemBackup& i : ListaBackup(catalogo, QDate::currentDate()))
        if (i.local == u'R' && !i.tabela.startsWith(QLatin1String("lg"))) itens << i;
    // The list is made while the connection still has its full rights. Under the limited account
    // dentista might not be visible, and there would be no failure to observe.
    ASSERT_EQ(tabelas(itens), (QStringList{"R:cliente", "R:dentista", "R:usuario"}));
    proceda->ZelvarRede.setUsuario(u);
    proceda->ZelvarRede.setSenha(QStringLiteral("s3nha"));
    const ResultadoBackup r = ExecutaBackup(itens, pastaDia(), FormatoBackup::Script);
    EXPECT_FALSE(r.ok());
    // One entry for one unreadable table: the tables before and after it must be copied without
    // adding failures of their own.
    ASSERT_EQ(r.falhas.size(), 1) << r.falhas.join("\n").toStdString();
    EXPECT_TRUE(r.falhas.value(0).startsWith(QStringLiteral("dentista: ")));
    EXPECT_FALSE(QFile::exists(pastaDia() + "/dentista.sql"));
    EXPECT_TRUE(QFile::exists(pastaDia() + "/cliente.sql"));
    // The null is turned into a word, so that an untouched stamp can be told from a missing row,
    // for which the lookup would give an empty text. A partial backup must not look like a recent
    // one.
    EXPECT_EQ(local->consulta("select ifnull(ultimobackup,'nulo') from configgrla0").value(0), QStringLiteral("nulo"));
    EXPECT_TRUE(UltimoBackup.isEmpty());
    EXPECT_TRUE(Log("Backup").join("|").contains("backup não concluído"));
}

// The restore's client sees the account only in its option file (mode 600,
// in the program's own 0700 folder, gone afterwards): not in its arguments,
// nor in the activity log or the journal.  The backup starts no tool.
TEST_F(BackupBanco, SenhaSoNoArquivoDeOpcoes600) {
    // The quote, apostrophe and backslash are there for a reason: each needs care in an option
    // file, and a mistake in escaping would make the client's login fail instead of going
    // unnoticed.
    const QString senha = QStringLiteral("segr3do-xyz\"'\\");
    // This is the same password in its SQL form, since criaUsuario puts it into a literal
    // unchanged. The account also gets rights on the two work databases that the restore makes
    // beside the real one; their underscore is escaped because grants treat it as a wildcard too.
    const QString u = criaUsuario(QStringLiteral("segr3do-xyz\\\"''\\\\"),
                                  QStringLiteral("grant all on `%1`.* to '%2'@'%3';grant all on `%1\\_zrst`.* to '%2'@'%3';"
                                                 "grant all on `%1\\_zant`.* to '%2'@'%3'")
                                      .arg(rede->nome(), QStringLiteral("%1"), QStringLiteral("%2")));
    const QString espiao = pasta.filePath(QStringLiteral("espiao-cliente"));
    const QString registro = pasta.filePath(QStringLiteral("espiao.txt"));
    {
        QFile f(espiao);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The spy takes the path of the option file from its first argument, so that option has to
        // come first. It appends four lines for a run, the arguments, the mode of the file, the
        // mode of its folder and the folder, and then becomes the real client with the same
        // arguments, so the restore goes on as usual.
        f.write(QStringLiteral("#!/bin/sh\n"
                               "opcoes=${1#--defaults-file=}\n"
                               "{ echo \"$@\"; stat -c %a \"$opcoes\"; stat -c %a \"$(dirname \"$opcoes\")\"; "
                               "dirname \"$opcoes\"; } >> '%1'\n"
                               "exec '%2' \"$@\"\n")
                    .arg(registro, QStandardPaths::findExecutable(QStringLiteral("mariadb")))
                    .toUtf8());
    }
    // The block above has closed the file by now, so its text is complete before anything can run
    // it. The owner needs the right to execute, or the restore could not start it.
    QFile::setPermissions(espiao, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A path that cannot exist turns any attempt to start the dump tool into a failure, so the
    // backup's success shows that it read the tables itself.
    ProgramaDumpMariaDb = QStringLiteral("/nao/existe/mariadb-dump");
    ProgramaClienteMariaDb = espiao;
    proceda->ZelvarRede.setUsuario(u);
    proceda->ZelvarRede.setSenha(senha);
    // The open connection was made with the earlier account; the new name and password take effect
    // with a new connection.
    ASSERT_TRUE(proceda->ZelvarRede.reconecta());
    QList<ItemBackup> itens;
    for (const ItemBackup& i : ListaBackup(catalogo, QDate::currentDate()))
        if (i.local == u'R' && !i.tabela.startsWith(QLatin1String("lg"))) itens << i;
    const ResultadoBackup r = ExecutaBackup(itens, pastaDia(), FormatoBackup::Script);
    ASSERT_TRUE(r.ok()) << r.falhas.join("\n").toStdString();
    const ResultadoBackup rr = ExecutaRestauracao(itens, pastaDia(), FormatoBackup::Script);
    ASSERT_TRUE(rr.ok()) << rr.falhas.join("\n").toStdString();
    QFile f(registro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList visto = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Four lines for each table means one client run for each table, and the loop below reads them
    // in steps of four. Another number would also mean that the lines are out of step.
    ASSERT_EQ(visto.size(), 4 * itens.size());
    for (int k = 0; k < visto.size(); k += 4) {
        EXPECT_FALSE(visto[k].contains(QStringLiteral("segr3do"))) << visto[k].toStdString();
        EXPECT_TRUE(visto[k].contains("innodb_strict_mode=OFF")) << visto[k].toStdString();
        EXPECT_EQ(visto[k + 1], QStringLiteral("600"));
        EXPECT_EQ(visto[k + 2], QStringLiteral("700"));
        // Both paths are brought to their canonical form, because the temporary folder may itself
        // be reached through a link.
        EXPECT_EQ(QDir(visto[k + 3]).canonicalPath(), QDir(pasta.filePath("tmp/copia")).canonicalPath());
    }
    EXPECT_TRUE(QDir(pasta.filePath("tmp/copia")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // No script holds the password either.
    for (const QString& nome : QDir(pastaDia()).entryList(QDir::Files)) {
        QFile sql(QDir(pastaDia()).filePath(nome));
        ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
        EXPECT_FALSE(sql.readAll().contains("segr3do")) << nome.toStdString();
    }
    ApontaServidorTeste(proceda->ZelvarRede, rede->nome());
    const QString log = Valor(QStringLiteral(
        "select table_name from information_schema.tables where table_schema=database() and table_name like 'lg%' limit 1"));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(Valor("select count(*) from " + log + " where detalhe like '%segr3do%'"), "0");
    // Rows of the backup must exist, or the check above would pass on an empty log.
    EXPECT_GT(Valor("select count(*) from " + log + " where operacao='Backup'").toInt(), 0);
    // The journal table is not there in every set-up of the databases, so it is looked up first
    // and searched just when found.
    const QStringList journal = local->consulta("show tables like 'sincronia'");
    if (!journal.isEmpty())
        EXPECT_EQ(local->consulta("select count(*) from sincronia where conteudospesquisacomando like '%segr3do%'").value(0), "0");
}

TEST_F(BackupBanco, Restauracao_RecusadaComOutroUsuarioPresente) {
    const QList<ItemBackup> itens{{QStringLiteral("Clientes"), QStringLiteral("cliente"), u'R'}};
    ASSERT_TRUE(ExecutaBackup(itens, pastaDia(), FormatoBackup::Script).ok());
    // The live rows are changed after the backup, so the name tells which data is in place: three
    // rows with it mean that nothing was restored, none means that the backup's rows are back.
    rede->executa("update cliente set nome='NOVO'");
    // Thirty seconds ago counts as present and five minutes ago, further down, does not, so the
    // limit lies between the two. ANA is active at this moment and is not reported, because she is
    // the one restoring.
    rede->executa("update usuario set dataatividade=now() - interval 30 second where usuario='BIA'");
    ResultadoBackup r = ExecutaRestauracao(itens, pastaDia(), FormatoBackup::Script);
    EXPECT_TRUE(r.recusado);
    // On a refusal the list of failures holds the names of the users who are present, not tables;
    // callers have to look at recusado before they read it.
    EXPECT_EQ(r.falhas, QStringList{"BIA"});
    EXPECT_EQ(Rede("select count(*) from cliente where nome='NOVO'"), QStringList{"3"});

    rede->executa("update usuario set dataatividade=now() - interval 5 minute where usuario='BIA'");
    r = ExecutaRestauracao(itens, pastaDia(), FormatoBackup::Script);
    EXPECT_TRUE(r.ok()) << r.falhas.join("\n").toStdString();
    EXPECT_EQ(Rede("select count(*) from cliente where nome='NOVO'"), QStringList{"0"});
    // The refusal leaves one line with the user and the names, and the later success one line with
    // the table. A refused restore therefore leaves a trace even though it changed no data.
    EXPECT_EQ(Log("Restauração"), (QStringList{"ANA restauração recusada, usuários ativos: BIA", "cliente"}));
}

// The backup needs no tool; a restore without the client starts nothing.
TEST_F(BackupBanco, FerramentaAusente_RestauracaoNadaComeca) {
    // Both tools are made unreachable, which separates the two directions: the copy has to work
    // without them, the restore has to stop.
    ProgramaDumpMariaDb = QStringLiteral("/nao/existe/mariadb-dump");
    ProgramaClienteMariaDb = QStringLiteral("/nao/existe/mariadb");
    const QList<ItemBackup> itens{{QStringLiteral("Clientes"), QStringLiteral("cliente"), u'R'}};
    ASSERT_TRUE(ExecutaBackup(itens, pastaDia(), FormatoBackup::Script).ok());
    rede->executa("update cliente set nome='NOVO'");
    const ResultadoBackup r = ExecutaRestauracao(itens, pastaDia(), FormatoBackup::Script);
    EXPECT_TRUE(r.ferramentaAusente);
    // The result carries the path that was tried, so that a message can name what is missing
    // instead of reporting a failed table.
    EXPECT_EQ(r.ferramenta, QStringLiteral("/nao/existe/mariadb"));
    EXPECT_EQ(Rede("select count(*) from cliente where nome='NOVO'"), QStringList{"3"});
    EXPECT_TRUE(ConsultaNoServidorTeste("show databases like '%\\_zrst'").filter(rede->nome()).isEmpty());
}

// A script that does not load, one whose rows differ from what it recorded,
// one cut short: the restore names the table, and no table of the run is
// replaced, the ones loaded before it neither.
TEST_F(BackupBanco, CargaFalha_NomeiaATabelaENadaETrocado) {
    // The damaged table stands in the middle on purpose: cliente has been loaded when the fault
    // appears and ajustea0, in the other database, has not.
    const QList<ItemBackup> itens{{QStringLiteral("Clientes"), QStringLiteral("cliente"), u'R'},
                                  {QStringLiteral("Usuários"), QStringLiteral("usuario"), u'R'},
                                  {QStringLiteral("Ajustes"), QStringLiteral("ajustea0"), u'L'}};
    ASSERT_TRUE(ExecutaBackup(itens, pastaDia(), FormatoBackup::Script).ok());
    // Each live table is made to differ from its copy in a way that a count shows: three renamed
    // clients, three users against the two saved, and no rows in ajustea0 against three. If one of
    // them were replaced, its count would change.
    rede->executa("update cliente set nome='VIVO'");
    rede->executa("insert into usuario (usuario) values ('CIA')");
    local->executa("delete from ajustea0");
    const QString arquivo = pastaDia() + "/usuario.sql";
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    // Each case defeats a different check. The first puts in a statement with a column that does
    // not exist, so the client reports an error. The second keeps two rows but alters a name,
    // which a count cannot see. The third loads one row of two, and the fourth ends before the
    // first insert and so lacks the end of the script. The copies of original are needed because
    // replace changes its object in place.
    struct Caso {
        const char* nome;
        QByteArray texto;
        const char* motivo;
    } const casos[] = {
        {"does not load", QByteArray(original).replace("INSERT INTO `usuario`", "INSERT INTO `usuario` (nada) VALUES (1);\nINSERT INTO `usuario`"),
         "ERROR"},
        {"rows differ", QByteArray(original).replace("'BIA'", "'BEA'"), "checksum"},
        {"one row missing", QByteArray(original).replace(",(2,'BIA',NULL)", ""), "linhas carregadas"},
        {"cut short", original.left(original.indexOf("INSERT INTO")), "incompleto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The damage is done by searching for exact pieces of the script. If the writer's format
        // changes, a search finds nothing and the text stays intact; this stops the case before it
        // reports something misleading.
        ASSERT_NE(c.texto, original);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.texto);
        f.close();
        const ResultadoBackup r = ExecutaRestauracao(itens, pastaDia(), FormatoBackup::Script);
        EXPECT_FALSE(r.ok());
        // The count of finished tables stays at zero although cliente had loaded, because a table
        // counts as done when it is in place and not when it has been read.
        EXPECT_EQ(r.feitas, 0);
        ASSERT_EQ(r.falhas.size(), 1) << r.falhas.join("\n").toStdString();
        EXPECT_TRUE(r.falhas.value(0).startsWith("usuario: ")) << r.falhas.value(0).toStdString();
        EXPECT_TRUE(r.falhas.value(0).contains(QLatin1String(c.motivo))) << r.falhas.value(0).toStdString();
        EXPECT_EQ(Rede("select count(*) from cliente where nome='VIVO'"), QStringList{"3"});
        EXPECT_EQ(Rede("select count(*) from usuario"), QStringList{"3"});
        EXPECT_EQ(local->consulta("select count(*) from ajustea0"), QStringList{"0"});
        EXPECT_TRUE(ConsultaNoServidorTeste("show databases like '%\\_zrst'").filter(rede->nome()).isEmpty());
    }
}

// A zip archive whose other members climb out of the folder: only the
// table's own member is read.
TEST_F(BackupBanco, RestauracaoZip_SoOMembroDaTabela) {
    const QList<ItemBackup> itens{{QStringLiteral("Clientes"), QStringLiteral("cliente"), u'R'}};
    const QString dia = pasta.filePath("Backup/dia");
    ASSERT_TRUE(ExecutaBackup(itens, dia, FormatoBackup::Zip).ok());
    QDir().mkpath(pasta.filePath("intruso"));
    QFile intruso(pasta.filePath("intruso/outro.sql"));
    ASSERT_TRUE(intruso.open(QIODevice::WriteOnly));
    // The added member would drop usuario if it were run, so its effect would be plain to see. The
    // two rows counted at the end show that it was not.
    intruso.write("drop table usuario;\n");
    intruso.close();
    ASSERT_TRUE(CompactaArquivo(intruso.fileName(), dia + "/cliente.zip"));
    rede->executa("delete from cliente");
    EXPECT_TRUE(ExecutaRestauracao(itens, dia, FormatoBackup::Zip).ok());
    EXPECT_EQ(Rede("select count(*) from cliente"), QStringList{"3"});
    EXPECT_EQ(Rede("select count(*) from usuario"), QStringList{"2"});
}

// A backup of an earlier version (the dump tool's own file, without the
// check line) still restores; the same file cut short does not.
TEST_F(BackupBanco, ScriptDaFerramentaDeVersaoAnterior_Restaura) {
    const QList<ItemBackup> itens{{QStringLiteral("Clientes"), QStringLiteral("cliente"), u'R'}};
    QDir().mkpath(pastaDia());
    const QString arquivo = pastaDia() + "/cliente.sql";
    {
        // Host and socket exclude each other here: for localhost the socket is passed and the host
        // left empty, for any other server the reverse. The option file has to last as long as the
        // process that reads it, and the block ends after the run.
        const auto& p = proceda->ZelvarRede;
        ArquivoOpcoesMariaDb conta(p.usuario(), p.senha(), p.host() == u"localhost" ? p.socket() : QString(),
                                   p.host() == u"localhost" ? QString() : p.host(), p.porta());
        const ResultadoProcesso r = ExecutaProcesso(
            QStandardPaths::findExecutable(QStringLiteral("mariadb-dump")),
            {conta.argumento(), QStringLiteral("-c"), QStringLiteral("--result-file=") + arquivo, rede->nome(),
             QStringLiteral("cliente")});
        ASSERT_TRUE(r.sucesso()) << r.erros.toStdString();
    }
    // Texts and blobs byte for byte (that tool prints a FLOAT with six digits).
    const QString textos = QStringLiteral("select concat(count(*), '#', md5(group_concat(concat_ws('|', hex(nome),"
                                          " hex(obs), hex(foto), hex(bin), hex(latino), data, momento) order by recno)))"
                                          " from cliente");
    // The fingerprint is the row count and a hash over hex forms in recno order. The approximate
    // number columns are left out, since a file that rounds them could not match.
    const QStringList antes = Rede(textos);
    rede->executa("delete from cliente");
    ResultadoBackup r = ExecutaRestauracao(itens, pastaDia(), FormatoBackup::Script);
    ASSERT_TRUE(r.ok()) << r.falhas.join("\n").toStdString();
    EXPECT_EQ(Rede(textos), antes);

    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray texto = f.readAll();
    // Cutting at the tool's closing comment keeps all the inserts, so the rows alone would look
    // complete. The missing end mark is the one sign that the file may be cut short.
    f.resize(texto.indexOf("-- Dump completed"));
    f.close();
    rede->executa("delete from cliente");
    r = ExecutaRestauracao(itens, pastaDia(), FormatoBackup::Script);
    EXPECT_EQ(r.falhas, QStringList{"cliente: arquivo incompleto"});
    // The table was emptied just before, so no rows means that the refused file was not loaded
    // into it.
    EXPECT_EQ(Rede("select count(*) from cliente"), QStringList{"0"});
}

// The month's activity log restored with the rest: the restore's own rows
// land in the restored log, not in the table it replaced.
TEST_F(BackupBanco, LogDoMesRestaurado_GuardaAsLinhasDaRestauracao) {
    // Writing a line makes sure that the month's log table exists, and its name can then be looked
    // up instead of being worked out from the date.
    RegistraLog(QStringLiteral("Teste"), QStringLiteral("antes"));
    const QString lg = Valor(QStringLiteral(
        "select table_name from information_schema.tables where table_schema=database() and table_name like 'lg%' limit 1"));
    ASSERT_FALSE(lg.isEmpty());
    const QList<ItemBackup> itens{{QStringLiteral("Log"), lg, u'R'}};
    ASSERT_TRUE(ExecutaBackup(itens, pastaDia(), FormatoBackup::Script).ok());
    // Written after the copy, this line must be gone once the restored table is in place; if it
    // were still there, the table would not have been replaced.
    RegistraLog(QStringLiteral("Teste"), QStringLiteral("depois"));
    const ResultadoBackup r = ExecutaRestauracao(itens, pastaDia(), FormatoBackup::Script);
    ASSERT_TRUE(r.ok()) << r.falhas.join("\n").toStdString();
    EXPECT_EQ(Log(QStringLiteral("Teste")), QStringList{"antes"});
    // The restore's own line can be found in the table that is now live. Had it been written
    // before the exchange, it would have gone away with the old table.
    EXPECT_EQ(Log(QStringLiteral("Restauração")), QStringList{lg});
}

// A second workstation posts sales (a header and its lines in one unit)
// while the backup runs, the lines' table copied first: every restored
// header has all its lines and no line lacks its header.
TEST_F(BackupBanco, CopiaDuranteVendas_CadaCabecalhoComTodasAsLinhas) {
    rede->executa("create table venda (recno int auto_increment primary key, numero int, nlinhas int) engine=InnoDB");
    rede->executa("create table vendadet (recno int auto_increment primary key, numero int, obs varchar(200))"
                  " engine=InnoDB");
    // Twenty thousand rows of 200 characters make the copy of the first table take time, so that
    // sales can arrive while it runs. They carry the number 0, which keeps them out of the checks
    // on headers.
    rede->executa("insert into vendadet (numero, obs) select 0, repeat('x', 200) from seq_1_to_20000");
    // Both values are shared with the posting thread, one to stop it and one to count what it has
    // committed, so they have to be atomic.
    std::atomic<bool> para{false};
    std::atomic<int> unidades{0};
    // The thread opens a connection of its own, as another workstation would, and does not share
    // the program's. If it cannot connect it ends, and the wait below runs out instead of hanging.
    std::thread estacao([&] {
        Conexao c(QStringLiteral("OutraEstacao"));
        ApontaServidorTeste(c, rede->nome());
        if (!c.conecta()) return;
        for (int n = 1; !para; ++n) {
            bool ok = c.executa(QStringLiteral("START TRANSACTION")) &&
                      c.executa(QStringLiteral("insert into venda (numero, nlinhas) values (%1, 3)").arg(n));
            for (int l = 0; ok && l < 3; ++l)
                ok = c.executa(QStringLiteral("insert into vendadet (numero, obs) values (%1, 'linha')").arg(n));
            // A sale is counted once its commit has succeeded, so the counter stands for sales
            // that other connections can see.
            if (ok && c.executa(QStringLiteral("COMMIT"))) ++unidades;
        }
    });
    // Lines before headers is the order that exposes separate snapshots: a sale committed between
    // the two copies would have its header in the second and its lines missing from the first.
    const QList<ItemBackup> itens{{QStringLiteral("Itens"), QStringLiteral("vendadet"), u'R'},
                                  {QStringLiteral("Vendas"), QStringLiteral("venda"), u'R'}};
    // Some sales must stand before the copy starts, or a loaded machine may
    // copy an empty table: wait for them by time, not by a count of turns.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (unidades < 20 && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
    // The outcome is noted here and asserted after the join. An assertion that failed now would
    // leave the function with the thread still running, and destroying a joinable thread ends the
    // whole process.
    const bool comVendas = unidades >= 20;
    int durante = 0;
    ResultadoBackup r;
    // Until the other workstation posted while the copy ran (a few tries).
    for (int vez = 0; vez < 5 && durante == 0; ++vez) {
        const int antes = unidades;
        // Each try writes into the same folder, so the files and the result that are left belong
        // to the last run, the one during which sales were posted.
        r = ExecutaBackup(itens, pastaDia(), FormatoBackup::Script);
        durante = unidades - antes;
    }
    // The thread uses variables of this function and the test's database, so it is stopped and
    // joined before any assertion can leave the test.
    para = true;
    estacao.join();
    ASSERT_TRUE(comVendas) << "the other workstation posted no sales before the copy";
    ASSERT_TRUE(r.ok()) << r.falhas.join("\n").toStdString();
    ASSERT_GT(durante, 0) << "no sale was posted while the copy ran";

    BancoTemporario rede2(QStringLiteral("zl_rede2"));
    ApontaServidorTeste(proceda->ZelvarRede, rede2.nome());
    ASSERT_TRUE(proceda->ZelvarRede.reconecta());
    rede2.executa("create table usuario (recno int auto_increment primary key, usuario varchar(40), dataatividade datetime)");
    const ResultadoBackup rr = ExecutaRestauracao(itens, pastaDia(), FormatoBackup::Script);
    ASSERT_TRUE(rr.ok()) << rr.falhas.join("\n").toStdString();
    // The two checks below count errors and would both give zero on empty tables, so there must be
    // sales in the restored data.
    EXPECT_GT(rede2.consulta("select count(*) from venda").value(0).toInt(), 0);
    EXPECT_EQ(rede2.consulta("select count(*) from venda v where v.nlinhas <>"
                             " (select count(*) from vendadet d where d.numero=v.numero)"),
              QStringList{"0"});
    // This looks the other way, from line to header. The filler rows numbered 0 have no header by
    // design and are left out.
    EXPECT_EQ(rede2.consulta("select count(*) from vendadet d where d.numero>0 and not exists"
                             " (select 1 from venda v where v.numero=d.numero)"),
              QStringList{"0"});
}

// A restore over live data killed at points through its run (before it
// starts, while the client loads, while it checks, right before and right
// after the swap, while it cleans up), as a script and as zip: afterwards
// each time every table is the old one or every table is the backup's, and
// the next start says which, leaves no database of the restore and no
// option file behind.
TEST_F(BackupBanco, RestauracaoMorta_OuTudoAntigoOuTudoDoBackup) {
    const QList<ItemBackup> itens{{QStringLiteral("Clientes"), QStringLiteral("cliente"), u'R'},
                                  {QStringLiteral("Dentistas"), QStringLiteral("dentista"), u'R'},
                                  {QStringLiteral("Ajustes"), QStringLiteral("ajustea0"), u'L'}};
    // A snapshot of the three tables over both databases, in a fixed order. Comparing whole lists
    // is what detects a mixture: if one table is new and two are old, the list equals neither of
    // the two known states.
    const auto estado = [&] {
        QStringList e;
        for (const ItemBackup& i : itens) e << retrato(i.local == u'L' ? local->nome() : rede->nome(), i.tabela);
        return e;
    };
    const QString novo = pasta.filePath("backupScp/novo"), velho = pasta.filePath("backupScp/velho"),
                  novoZip = pasta.filePath("Backup/novo");
    ASSERT_TRUE(ExecutaBackup(itens, novo, FormatoBackup::Script).ok());
    ASSERT_TRUE(ExecutaBackup(itens, novoZip, FormatoBackup::Zip).ok());
    // Taken right after the two copies with no change in between, so this state is also the
    // content of both backups.
    const QStringList doBackup = estado();
    rede->executa("update cliente set nome='VELHO'");
    rede->executa("delete from dentista where recno=1");
    local->executa("insert into ajustea0 (dados) values ('velho')");
    // The changed data is saved as well, which gives each round a way back to the same starting
    // point.
    ASSERT_TRUE(ExecutaBackup(itens, velho, FormatoBackup::Script).ok());
    const QStringList antigo = estado();
    ASSERT_NE(antigo, doBackup);

    // A client that, the second time it runs, loads its table and then
    // stays, so that the child is killed while its client runs.
    const QString contador = pasta.filePath(QStringLiteral("cargas.txt"));
    const QString preso = pasta.filePath(QStringLiteral("cliente-preso"));
    {
        QFile f(preso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script keeps the number of its runs in a file, since each run is a new process. In
        // run 2 it loads the table and then turns into a long sleep by exec, so the process number
        // the test finds is that of the sleeper itself and killing it leaves nothing behind.
        f.write(QStringLiteral("#!/bin/sh\n"
                               "n=$(cat '%1' 2>/dev/null || echo 0); n=$((n+1)); echo $n > '%1'\n"
                               "if [ \"$n\" = 2 ]; then '%2' \"$@\"; exec sleep 600; fi\n"
                               "exec '%2' \"$@\"\n")
                    .arg(contador, QStandardPaths::findExecutable(QStringLiteral("mariadb")))
                    .toUtf8());
    }
    QFile::setPermissions(preso, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Starts this test program again with just the child test and passes its orders in the
    // environment. The counter file is removed first so that the client's second run is counted
    // from this child's start; the stalling client is used when parada is negative.
    const auto filho = [&](const QString& origem, const QString& formato, int parada, QProcess& p) {
        QFile::remove(contador);
        IniciaFilhoTeste(p, QStringLiteral("RestauracaoFilho.DISABLED_Restaura"),
                         {{QStringLiteral("ZELVAR_RST_REDE"), rede->nome()},
                          {QStringLiteral("ZELVAR_RST_LOCAL"), local->nome()},
                          {QStringLiteral("ZELVAR_RST_PASTA"), pasta.path()},
                          {QStringLiteral("ZELVAR_RST_ORIGEM"), origem},
                          {QStringLiteral("ZELVAR_RST_FORMATO"), formato},
                          {QStringLiteral("ZELVAR_RST_CLIENTE"), parada < 0 ? preso : QString()},
                          {QStringLiteral("ZELVAR_RST_PARADA"), QString::number(parada)}});
    };
    // A whole run counts the restore's statements and finds its swap.
    int total = 0, troca = 0;
    {
        QProcess p;
        // Stop number 0 cannot be reached, because the child's count begins at 1, so this run goes
        // through to its end.
        filho(novo, QStringLiteral("script"), 0, p);
        QByteArray saida = LeFilhoAte(p, {"feito"});
        p.waitForFinished(60000);
        saida += p.readAllStandardOutput();
        const int i = saida.indexOf("feito");
        // The line has the form "feito 25 18", for instance: 25 statements in all, of which the
        // 18th was the swap. The rest of the output is read after the child has ended, so that the
        // line is not taken while half of it is missing.
        const QList<QByteArray> partes = saida.mid(i, saida.indexOf('\n', i) - i).trimmed().split(' ');
        ASSERT_GE(partes.size(), 3) << saida.toStdString();
        total = partes[1].toInt();
        troca = partes[2].toInt();
        // The stops are worked out relative to these two numbers. If too few statements came
        // before or after the swap, some rounds would fall together or ask for a statement that
        // does not exist.
        ASSERT_GT(troca, 3) << saida.toStdString();
        ASSERT_GE(total, troca + 2);
        EXPECT_EQ(estado(), doBackup);
    }
    struct Rodada {
        const char* formato;
        int parada;  // a statement's number; -1 while the client loads the second table
    };
    // bounded gives 0 up to troca-2, so the stop is some statement from 1 to troca-1, before the
    // swap. It changes from run to run, and the trace prints the number so that a failure can be
    // repeated.
    const int meio = 1 + int(QRandomGenerator::global()->bounded(troca - 1));
    const Rodada rodadas[] = {{"script", 1},         {"script", -1},        {"script", meio},
                              {"script", troca - 1}, {"script", troca},     {"script", troca + 1},
                              {"script", troca + 3}, {"script", total},     {"zip", -1},
                              {"zip", troca + 1}};
    for (const Rodada& rodada : rodadas) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(rodada.formato)).arg(rodada.parada).toStdString());
        // The old data back in place (by the restore itself, not killed).
        ASSERT_TRUE(ExecutaRestauracao(itens, velho, FormatoBackup::Script).ok());
        ASSERT_EQ(estado(), antigo);
        QProcess p;
        filho(QLatin1String(rodada.formato) == u"zip" ? novoZip : novo, QLatin1String(rodada.formato), rodada.parada, p);
        const QByteArray saida = LeFilhoAte(p, {"pronto", "feito"});
        // "feito" would mean that the child finished without reaching its stop; there would be
        // nothing to kill and the round would prove nothing.
        ASSERT_TRUE(saida.contains("pronto")) << saida.toStdString();
        // The client the child started goes down with it.
        QFile filhos(QStringLiteral("/proc/%1/task/%1/children").arg(p.processId()));
        // The client's process number has to be read while the child lives, since after the kill
        // the client is no longer listed under it.
        QList<QByteArray> netos;
        if (filhos.open(QIODevice::ReadOnly)) netos = filhos.readAll().trimmed().split(' ');
        if (rodada.parada < 0) EXPECT_FALSE(netos.value(0).isEmpty()) << "no client running";
        MataFilho(p);
        // With no client running the list holds one empty text, which converts to 0. The check for
        // a positive number matters, because a signal sent to process 0 goes to the sender's own
        // process group.
        for (const QByteArray& n : netos)
            if (n.toInt() > 0) ::kill(pid_t(n.toInt()), SIGKILL);
        // Until the server has seen the dead link let go of the lock.
        for (const QString& b : {rede->nome(), local->nome()})
            for (int i = 0; i < 200 && Valor("select is_free_lock('" + NomeTravaRestauracao(b) + "')") != "1"; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));

        const QStringList depois = estado();
        // Both states are compared as a whole, before the next start does any repair: the kill by
        // itself must not leave a mixture.
        const bool velhos = depois == antigo, novos = depois == doBackup;
        EXPECT_TRUE(velhos || novos) << depois.join("\n").toStdString();
        // The next start: a restore whose tables were all checked is
        // finished, any other undone; never back from the backup's data.
        QStringList bancosAntes;
        // The work databases are named after the real ones with an ending added, so they are found
        // by prefix. They are listed before the next start runs, because it is expected to remove
        // them.
        for (const QString& b : ConsultaNoServidorTeste("show databases like 'zl\\_%'"))
            if (b.startsWith(rede->nome() + u'_') || b.startsWith(local->nome() + u'_')) bancosAntes << b;
        SCOPED_TRACE(bancosAntes.join(u' ').toStdString() + " troca " + std::to_string(troca));
        const QString aviso = RetomaRestauracaoInterrompida();
        const QStringList final = estado();
        EXPECT_TRUE(final == antigo || final == doBackup);
        if (novos) EXPECT_EQ(final, doBackup);
        // From the swap statement onwards the tables have all been loaded and checked, so the next
        // start has to arrive at the backup's data wherever the kill fell.
        if (rodada.parada >= troca) EXPECT_EQ(final, doBackup);
        // Whatever the kill left is told of; a finished restore is not.
        const bool sobrou = !bancosAntes.filter(QStringLiteral("_zrst")).isEmpty() ||
                            !bancosAntes.filter(QStringLiteral("_zant")).isEmpty();
        // A notice and leftovers go together. A notice without leftovers would alarm the user for
        // nothing, and leftovers without a notice would hide that a restore was broken off.
        EXPECT_EQ(aviso.isEmpty(), !sobrou) << aviso.toStdString();
        // For these stops leftovers are certain: while the client loads its table, and in the
        // first statements after the swap. For the others the test accepts either and just
        // compares with the notice.
        if (rodada.parada < 0 || (rodada.parada > troca && rodada.parada <= troca + 3)) EXPECT_TRUE(sobrou);
        if (!aviso.isEmpty())
            EXPECT_TRUE(aviso.contains(final == antigo ? "os dados são os de antes da restauração"
                                                       : "os dados são os do backup"))
                << aviso.toStdString();
        EXPECT_TRUE(ConsultaNoServidorTeste("show databases like '%\\_zrst'").filter(rede->nome()).isEmpty());
        EXPECT_TRUE(ConsultaNoServidorTeste("show databases like '%\\_zrst'").filter(local->nome()).isEmpty());
        EXPECT_TRUE(ConsultaNoServidorTeste("show databases like '%\\_zant'").filter(rede->nome()).isEmpty());
        EXPECT_TRUE(QDir(pasta.filePath("tmp/copia")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// The child of the test above: restores the folder it is given over the
// parent's databases, stopping for good at the statement asked for.
TEST(RestauracaoFilho, DISABLED_Restaura) {
    const QString banco = qEnvironmentVariable("ZELVAR_RST_REDE");
    // Without the parent's settings there is no database to work on, so a direct run of the
    // disabled tests skips this one instead of touching anything.
    if (banco.isEmpty()) GTEST_SKIP();
    // This is a new process without the fixture, so the connections, folder, user, table
    // declarations and log hook that a restore uses are put in place by hand.
    TFormProceda proceda;
    ApontaServidorTeste(proceda.ZelvarRede, banco);
    ApontaServidorTeste(proceda.ZelvarLocal, qEnvironmentVariable("ZELVAR_RST_LOCAL"));
    FormProceda = &proceda;
    ASSERT_TRUE(proceda.ZelvarRede.conecta());
    DriveSistema.clear();
    PastaSistema = qEnvironmentVariable("ZELVAR_RST_PASTA");
    UsuarioLogado = QStringLiteral("ANA");
    RegistroTabelas();
    CriaLogGancho = [](const QString&) { EXPECT_TRUE(CriaLog()); };
    const FormatoBackup formato =
        qEnvironmentVariable("ZELVAR_RST_FORMATO") == u"zip" ? FormatoBackup::Zip : FormatoBackup::Script;
    const int parada = qEnvironmentVariable("ZELVAR_RST_PARADA").toInt();
    if (!qEnvironmentVariable("ZELVAR_RST_CLIENTE").isEmpty()) ProgramaClienteMariaDb = qEnvironmentVariable("ZELVAR_RST_CLIENTE");
    const QList<ItemBackup> itens{{QStringLiteral("Clientes"), QStringLiteral("cliente"), u'R'},
                                  {QStringLiteral("Dentistas"), QStringLiteral("dentista"), u'R'},
                                  {QStringLiteral("Ajustes"), QStringLiteral("ajustea0"), u'L'}};
    // The flush is essential: output to a pipe is buffered, and the parent would wait for a word
    // that never left this process. After that the child sleeps without end, keeping its
    // connections and locks open until it is killed.
    const auto para = [] {
        fputs("pronto\n", stdout);
        fflush(stdout);
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    };
    int contados = 0, troca = 0, carregadas = 0;
    const ResultadoBackup r = ExecutaRestauracao(
        itens, qEnvironmentVariable("ZELVAR_RST_ORIGEM"), formato,
        [&](int feitos, int) {
            // A value of zero or more gives the number of tables loaded so far. A negative one
            // comes in between, and after one loaded table it falls in the loading of the second,
            // which is where the stalling client is at work.
            if (feitos >= 0) carregadas = feitos;
            else if (parada < 0 && carregadas == 1) para();
        },
        [&](const QString& sql) {
            // Statements are numbered from 1, and the position of the rename is kept as the swap.
            // With stop number 0 or -1 the comparison never holds, so those runs are not halted
            // here.
            ++contados;
            if (sql.startsWith(QLatin1String("RENAME TABLE"))) troca = contados;
            if (contados == parada) para();
        });
    // An expectation and not an assertion, so that the closing line is printed even after a failed
    // restore and the parent gets its answer instead of waiting.
    EXPECT_TRUE(r.ok()) << r.falhas.join("\n").toStdString();
    printf("feito %d %d\n", contados, troca);
    fflush(stdout);
    // The global points at an object on this function's stack, so it is cleared before that object
    // is gone.
    FormProceda = nullptr;
}

} // namespace backup_teste
