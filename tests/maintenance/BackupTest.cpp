// The table backup: the catalogue, the lists by machine, the copy and the
// restore by the database tools (their exit codes read, the account off the
// command line), the presence check before a restore.

#include "support/AmbienteLogin.h"

#include "common/CargaServidor.h"
#include "core/Arquivos.h"
#include "core/CatalogoBackup.h"
#include "maintenance/Backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace backup_teste {

TEST(CatalogoBackupTeste, QuatrocentasEDezLinhasOrdenadasComLocaisENomesRepetidos) {
    const QStringList c = CatalogoBackup();
    ASSERT_EQ(c.size(), 410);
    QStringList ordenado = c;
    std::sort(ordenado.begin(), ordenado.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(c, ordenado);
    QSet<QString> rede, local, site;
    QHash<QString, int> linhas;
    const QRegularExpression forma(QStringLiteral(R"(^\([A-Za-z ]{3} - [^)]+\)\s+\[[A-Z0-9_]+\]\s+@[RL](\s+<C>)?$)"));
    for (const QString& linha : c) {
        EXPECT_TRUE(forma.match(linha).hasMatch()) << linha.toStdString();
        LinhaCatalogoBackup l;
        ASSERT_TRUE(LeLinhaCatalogoBackup(linha, l)) << linha.toStdString();
        ++linhas[l.tabela];
        if (l.site) site.insert(l.tabela);
        else if (l.local == u'L') local.insert(l.tabela);
        else rede.insert(l.tabela);
    }
    EXPECT_EQ(rede.size(), 389);
    EXPECT_EQ(local.size(), 16);
    EXPECT_EQ(site, (QSet<QString>{QStringLiteral("util"), QStringLiteral("homologada")}));
    EXPECT_EQ(linhas.value(QStringLiteral("dentista")), 3);
    EXPECT_EQ(linhas.value(QStringLiteral("preco")), 2);
    EXPECT_TRUE(local.contains(QStringLiteral("configgrl")) && local.contains(QStringLiteral("registroe250")));

    LinhaCatalogoBackup caixa;
    ASSERT_TRUE(LeLinhaCatalogoBackup(
        QStringLiteral("(Cx  - Vendas do Caixa + Retiradas + Recebimentos)   [CAIXA]      @R"), caixa));
    EXPECT_EQ(caixa.descricao, QStringLiteral("Cx  - Vendas do Caixa + Retiradas + Recebimentos"));
    EXPECT_EQ(caixa.tabela, QStringLiteral("caixa"));
    EXPECT_EQ(caixa.local, u'R');
    // A table name that is not an identifier never reaches a command.
    EXPECT_FALSE(LeLinhaCatalogoBackup(QStringLiteral("(Ger - x)   [A;DROP]   @R"), caixa));

    QStringList cat = c;
    AcrescentaLinhaCatalogo(cat, LinhaLogBackup(QDate(2024, 2, 10)));
    AcrescentaLinhaCatalogo(cat, LinhaLogBackup(QDate(2024, 2, 28)));
    EXPECT_EQ(cat.size(), 411);
    EXPECT_TRUE(cat.contains(QStringLiteral("(Ger - Log de Atividades Mês/Ano 02/2024)   [lg022024]      @R  <C>")));
}

class BackupBanco : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UsuarioLogado = QStringLiteral("ANA");
        MicroBackupRede.clear();
        proceda->IpServidor.clear();
        rede->executa(QStringLiteral("create table usuario (recno int auto_increment primary key, usuario varchar(40),"
                                     " dataatividade datetime)"));
        rede->executa(QStringLiteral("insert into usuario (usuario, dataatividade) values ('ANA', now()), ('BIA', null)"));
        rede->executa(QStringLiteral(
            "create table cliente (recno int auto_increment primary key, nome varchar(60), obs text, foto longblob,"
            " valor decimal(16,4), taxa double, peso float, qtde bigint, pequeno tinyint, data date, momento datetime,"
            " hora time, ano year, letra char(1), bits bit(8), bin varbinary(16), escolha enum('a','b'),"
            " conj set('x','y')) engine=InnoDB"));
        rede->executa(QStringLiteral(
            "insert into cliente (nome, obs, foto, valor, taxa, peso, qtde, pequeno, data, momento, hora, ano, letra,"
            " bits, bin, escolha, conj) values"
            " ('O''Brien \\\\ \"x\" 100%', concat('a', char(0), 'b\\r\\n\\Z'), unhex('00FF27225C0A0D1A00'),"
            "  1234.5678, 0.1 + 0.2, 3.14159, -9007199254740993, -128, '2024-02-29', '2023-12-31 23:59:59',"
            "  '-838:59:59', 2155, 'ç', b'10100101', unhex('00005C27'), 'b', 'x,y'),"
            " ('', '', '', 0, 1e308, -0.0, 0, 0, null, null, null, null, null, null, null, null, ''),"
            " (null, null, null, null, 2.2250738585072014e-308, null, null, null, null, null, null, null, null, null,"
            "  null, null, null)"));
        rede->executa(QStringLiteral("create table dentista (recno int auto_increment primary key, nome varchar(30))"
                                     " engine=MyISAM"));
        rede->executa(QStringLiteral("insert into dentista (nome) values ('Dra. Lú'), ('Dr. \\\\ Zé')"));
        local->executa(QStringLiteral("create table ajuste (recno int auto_increment primary key, dados longblob)"));
        local->executa(QStringLiteral("insert into ajuste (dados) values (unhex('0001027F80FF')), (repeat('z', 70000))"));
        local->executa(QStringLiteral("create table configgrla0 (recno int auto_increment primary key,"
                                      " ultimobackup datetime)"));
        local->executa(QStringLiteral("insert into configgrla0 (ultimobackup) values (null)"));
        ASSERT_TRUE(proceda->ZelvarLocal.conecta());
        catalogo = CatalogoBackup();
    }
    void TearDown() override {
        ProgramaDumpMariaDb = QStringLiteral("mariadb-dump");
        ProgramaClienteMariaDb = QStringLiteral("mariadb");
        for (const QString& u : usuarios) {
            try {
                ExecutaNoServidorTeste(QStringLiteral("drop user if exists '%1'@'%', '%1'@'localhost'").arg(u));
            } catch (...) {
            }
        }
        AmbienteLogin::TearDown();
    }

    QStringList tabelas(const QList<ItemBackup>& itens) const {
        QStringList t;
        for (const ItemBackup& i : itens) t << QString(i.local) + u':' + i.tabela;
        t.sort();
        return t;
    }
    QString checksum(const QString& banco, const QString& tabela) {
        Consulta q(&proceda->ZelvarRede);
        q.setSql(QStringLiteral("checksum table `%1`.`%2` extended").arg(banco, tabela));
        if (!q.abre() || q.vazio()) return QStringLiteral("?");
        return q.campo(1).comoTexto();
    }
    // An account of the test server with the grants given, that the
    // connections then use.
    QString criaUsuario(const QString& senha, const QString& grants) {
        const QString u = QStringLiteral("zbk%1").arg(QCoreApplication::applicationPid() % 100000) +
                          QString::number(usuarios.size());
        usuarios << u;
        for (const char* h : {"%", "localhost"}) {
            ExecutaNoServidorTeste(
                QStringLiteral("create or replace user '%1'@'%2' identified by '%3'").arg(u, QLatin1String(h), senha));
            for (const QString& g : grants.split(u';', Qt::SkipEmptyParts))
                ExecutaNoServidorTeste(QString(g).arg(u, QLatin1String(h)));
        }
        return u;
    }
    QString pastaDia() const { return pasta.filePath(QStringLiteral("backupScp/hoje")); }

    QStringList catalogo;
    QStringList usuarios;
};

TEST_F(BackupBanco, ListasPorMaquina_OServidorTudoUmaVezAEstacaoSoOsLocais) {
    // The server (no server address): every table of both databases, dentista once.
    QStringList t = tabelas(ListaBackup(catalogo, QDate(2024, 3, 15)));
    t.removeIf([](const QString& x) { return x.startsWith("R:lg"); });
    EXPECT_EQ(t, (QStringList{"L:ajuste", "R:cliente", "R:dentista", "R:usuario"}));

    // A workstation that is not the backup machine: only its own tables.
    proceda->IpServidor = QStringLiteral("10.0.0.1");
    IpMicro = QStringLiteral("10.0.0.5");
    AssinaturaMaquina = QStringLiteral("AAA111");
    MicroBackupRede = QStringLiteral("BBB222");
    EXPECT_FALSE(EhMaquinaBackup());
    EXPECT_EQ(tabelas(ListaBackup(catalogo, QDate(2024, 3, 15))), QStringList{"L:ajuste"});
    // The same workstation chosen for the network backup lists every table.
    MicroBackupRede = QStringLiteral("BBB222;AAA111");
    EXPECT_TRUE(EhMaquinaBackup());
    EXPECT_GE(tabelas(ListaBackup(catalogo, QDate(2024, 3, 15))).size(), 4);
}

// The zip kind: no backup-machine exception, and a table without rows is left
// out unless it is a "Site" table.
TEST_F(BackupBanco, ListaZip_SemExcecaoDaMaquinaDeBackupNemTabelasVazias) {
    rede->executa(QStringLiteral("create table banco (recno int auto_increment primary key)"));
    rede->executa(QStringLiteral("create table util (recno int auto_increment primary key)"));
    const auto semLogs = [](QStringList t) {
        t.removeIf([](const QString& x) { return x.startsWith("R:lg"); });
        return t;
    };
    struct Caso {
        const char* nome;
        bool estacao;
        FormatoBackup formato;
        QStringList esperado;
    } const casos[] = {
        {"server, script", false, FormatoBackup::Script,
         {"L:ajuste", "R:banco", "R:cliente", "R:dentista", "R:usuario", "R:util"}},
        {"server, zip", false, FormatoBackup::Zip, {"L:ajuste", "R:cliente", "R:dentista", "R:usuario", "R:util"}},
        {"backup workstation, script", true, FormatoBackup::Script,
         {"L:ajuste", "R:banco", "R:cliente", "R:dentista", "R:usuario", "R:util"}},
        {"backup workstation, zip", true, FormatoBackup::Zip, {"L:ajuste"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        proceda->IpServidor = c.estacao ? QStringLiteral("10.0.0.1") : QString();
        IpMicro = QStringLiteral("10.0.0.5");
        MicroBackupRede.clear();
        ASSERT_TRUE(EhMaquinaBackup());
        EXPECT_EQ(semLogs(tabelas(ListaBackup(catalogo, QDate(2024, 3, 15), c.formato))), c.esperado);
    }
}

TEST_F(BackupBanco, LogsMensais_OsDosUltimos31PassosDe31Dias) {
    // Steps from 15/03/2024 back by 31 days land in every month but one of
    // the span; that month and months beyond the last step are not offered.
    QSet<QString> alcancados;
    for (int i = 0; i <= 30; ++i) alcancados.insert(QDate(2024, 3, 15).addDays(-31 * i).toString("MMyyyy"));
    QString pulado;
    for (QDate m(2021, 9, 1); m <= QDate(2024, 3, 1); m = m.addMonths(1))
        if (!alcancados.contains(m.toString("MMyyyy"))) pulado = m.toString("MMyyyy");
    ASSERT_FALSE(pulado.isEmpty());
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

// Every column type, NUL, quote and backslash texts, blobs and doubles: a
// backup restored into empty databases has the same checksum, table by
// table, in both kinds.
TEST_F(BackupBanco, CopiaERestauracao_ChecksumIgualEmBancosVazios_NosDoisFormatos) {
    for (const FormatoBackup formato : {FormatoBackup::Script, FormatoBackup::Zip}) {
        SCOPED_TRACE(formato == FormatoBackup::Zip ? "zip" : "script");
        ApontaServidorTeste(proceda->ZelvarRede, rede->nome());
        ApontaServidorTeste(proceda->ZelvarLocal, local->nome());
        ASSERT_TRUE(proceda->ZelvarRede.reconecta());
        ASSERT_TRUE(proceda->ZelvarLocal.reconecta());
        // The activity log takes rows while the copy runs: it is left out.
        QList<ItemBackup> itens;
        for (const ItemBackup& i : ListaBackup(catalogo, QDate::currentDate()))
            if (!i.tabela.startsWith(QLatin1String("lg"))) itens << i;
        ASSERT_EQ(tabelas(itens), (QStringList{"L:ajuste", "R:cliente", "R:dentista", "R:usuario"}));
        const QString destino = pasta.filePath(formato == FormatoBackup::Zip ? "Backup/dia" : "backupScp/dia");
        QStringList antes;
        for (const ItemBackup& i : itens)
            antes << checksum(i.local == u'L' ? local->nome() : rede->nome(), i.tabela);
        const ResultadoBackup r = ExecutaBackup(itens, destino, formato);
        ASSERT_TRUE(r.ok()) << r.falhas.join("\n").toStdString();
        EXPECT_EQ(r.feitas, itens.size());
        for (const ItemBackup& i : itens) EXPECT_TRUE(QFile::exists(ArquivoBackup(destino, i.tabela, formato)));
        EXPECT_NE(local->consulta("select ifnull(ultimobackup,'') from configgrla0").value(0), QString());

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
        for (int k = 0; k < itens.size(); ++k) {
            const ItemBackup& i = itens[k];
            EXPECT_EQ(checksum(i.local == u'L' ? local2.nome() : rede2.nome(), i.tabela), antes.value(k))
                << i.tabela.toStdString();
        }
        // Each table went to the database of its location only.
        EXPECT_TRUE(rede2.consulta("show tables like 'ajuste'").isEmpty());
        EXPECT_TRUE(local2.consulta("show tables like 'cliente'").isEmpty());
        EXPECT_EQ(local2.consulta("select length(dados) from ajuste order by recno"), (QStringList{"6", "70000"}));
    }
}

// A table the dump cannot read: named, its partial file removed, the others
// copied, the stamp left as it was.
TEST_F(BackupBanco, TabelaIlegivel_NomeadaSemArquivoESemCarimbo) {
    const QString u = criaUsuario(QStringLiteral("s3nha"),
                                  QStringLiteral("grant select on `%1`.`cliente` to '%2'@'%3';"
                                                 "grant select on `%1`.`usuario` to '%2'@'%3'")
                                      .arg(rede->nome(), QStringLiteral("%1"), QStringLiteral("%2")));
    QList<ItemBackup> itens;
    for (const ItemBackup& i : ListaBackup(catalogo, QDate::currentDate()))
        if (i.local == u'R' && !i.tabela.startsWith(QLatin1String("lg"))) itens << i;
    ASSERT_EQ(tabelas(itens), (QStringList{"R:cliente", "R:dentista", "R:usuario"}));
    proceda->ZelvarRede.setUsuario(u);
    proceda->ZelvarRede.setSenha(QStringLiteral("s3nha"));
    const ResultadoBackup r = ExecutaBackup(itens, pastaDia(), FormatoBackup::Script);
    EXPECT_FALSE(r.ok());
    ASSERT_EQ(r.falhas.size(), 1) << r.falhas.join("\n").toStdString();
    EXPECT_TRUE(r.falhas.value(0).startsWith(QStringLiteral("dentista: ")));
    EXPECT_FALSE(QFile::exists(pastaDia() + "/dentista.sql"));
    EXPECT_TRUE(QFile::exists(pastaDia() + "/cliente.sql"));
    EXPECT_EQ(local->consulta("select ifnull(ultimobackup,'nulo') from configgrla0").value(0), QStringLiteral("nulo"));
    EXPECT_TRUE(UltimoBackup.isEmpty());
    EXPECT_TRUE(Log("Backup").join("|").contains("backup não concluído"));
}

// The dump tool sees the account only in its option file (mode 600): not in
// its arguments, nor in the activity log or the journal.
TEST_F(BackupBanco, SenhaSoNoArquivoDeOpcoes600) {
    const QString senha = QStringLiteral("segr3do-xyz");
    const QString u = criaUsuario(senha, QStringLiteral("grant all on `%1`.* to '%2'@'%3'")
                                             .arg(rede->nome(), QStringLiteral("%1"), QStringLiteral("%2")));
    const QString espiao = pasta.filePath(QStringLiteral("espiao-dump"));
    const QString registro = pasta.filePath(QStringLiteral("espiao.txt"));
    {
        QFile f(espiao);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\n"
                               "opcoes=${1#--defaults-file=}\n"
                               "{ echo \"$@\"; stat -c %a \"$opcoes\"; } >> '%1'\n"
                               "exec '%2' \"$@\"\n")
                    .arg(registro, QStandardPaths::findExecutable(QStringLiteral("mariadb-dump")))
                    .toUtf8());
    }
    QFile::setPermissions(espiao, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ProgramaDumpMariaDb = espiao;
    proceda->ZelvarRede.setUsuario(u);
    proceda->ZelvarRede.setSenha(senha);
    QList<ItemBackup> itens;
    for (const ItemBackup& i : ListaBackup(catalogo, QDate::currentDate()))
        if (i.local == u'R' && !i.tabela.startsWith(QLatin1String("lg"))) itens << i;
    const ResultadoBackup r = ExecutaBackup(itens, pastaDia(), FormatoBackup::Script);
    ASSERT_TRUE(r.ok()) << r.falhas.join("\n").toStdString();
    QFile f(registro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList visto = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(visto.size(), 2 * itens.size());
    for (int k = 0; k < visto.size(); k += 2) {
        EXPECT_FALSE(visto[k].contains(senha));
        EXPECT_TRUE(visto[k].contains("--single-transaction") || visto[k].contains("--lock-tables"));
        EXPECT_EQ(visto[k + 1], QStringLiteral("600"));
    }
    // The MyISAM table is read under a lock; the others in a snapshot.
    for (int k = 0; k < visto.size(); k += 2)
        EXPECT_EQ(visto[k].endsWith(" dentista"), visto[k].contains("--lock-tables")) << visto[k].toStdString();
    ApontaServidorTeste(proceda->ZelvarRede, rede->nome());
    const QString log = Valor(QStringLiteral(
        "select table_name from information_schema.tables where table_schema=database() and table_name like 'lg%' limit 1"));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(Valor("select count(*) from " + log + " where detalhe like '%" + senha + "%'"), "0");
    EXPECT_GT(Valor("select count(*) from " + log + " where operacao='Backup'").toInt(), 0);
    const QStringList journal = local->consulta("show tables like 'sincronia'");
    if (!journal.isEmpty())
        EXPECT_EQ(local->consulta("select count(*) from sincronia where conteudospesquisacomando like '%" + senha + "%'").value(0), "0");
}

TEST_F(BackupBanco, Restauracao_RecusadaComOutroUsuarioPresente) {
    const QList<ItemBackup> itens{{QStringLiteral("Clientes"), QStringLiteral("cliente"), u'R'}};
    ASSERT_TRUE(ExecutaBackup(itens, pastaDia(), FormatoBackup::Script).ok());
    rede->executa("update cliente set nome='NOVO'");
    rede->executa("update usuario set dataatividade=now() - interval 30 second where usuario='BIA'");
    ResultadoBackup r = ExecutaRestauracao(itens, pastaDia(), FormatoBackup::Script);
    EXPECT_TRUE(r.recusado);
    EXPECT_EQ(r.falhas, QStringList{"BIA"});
    EXPECT_EQ(Rede("select count(*) from cliente where nome='NOVO'"), QStringList{"3"});

    rede->executa("update usuario set dataatividade=now() - interval 5 minute where usuario='BIA'");
    r = ExecutaRestauracao(itens, pastaDia(), FormatoBackup::Script);
    EXPECT_TRUE(r.ok()) << r.falhas.join("\n").toStdString();
    EXPECT_EQ(Rede("select count(*) from cliente where nome='NOVO'"), QStringList{"0"});
    EXPECT_EQ(Log("Restauração"), (QStringList{"ANA restauração recusada, usuários ativos: BIA", "cliente"}));
}

TEST_F(BackupBanco, FerramentaAusente_NadaComecaNemCarimba) {
    ProgramaDumpMariaDb = QStringLiteral("/nao/existe/mariadb-dump");
    const QList<ItemBackup> itens{{QStringLiteral("Clientes"), QStringLiteral("cliente"), u'R'}};
    const ResultadoBackup r = ExecutaBackup(itens, pastaDia(), FormatoBackup::Script);
    EXPECT_TRUE(r.ferramentaAusente);
    EXPECT_EQ(r.ferramenta, QStringLiteral("/nao/existe/mariadb-dump"));
    EXPECT_FALSE(QFileInfo::exists(pastaDia()));
    EXPECT_EQ(local->consulta("select ifnull(ultimobackup,'nulo') from configgrla0").value(0), QStringLiteral("nulo"));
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
    intruso.write("drop table usuario;\n");
    intruso.close();
    ASSERT_TRUE(CompactaArquivo(intruso.fileName(), dia + "/cliente.zip"));
    rede->executa("delete from cliente");
    EXPECT_TRUE(ExecutaRestauracao(itens, dia, FormatoBackup::Zip).ok());
    EXPECT_EQ(Rede("select count(*) from cliente"), QStringList{"3"});
    EXPECT_EQ(Rede("select count(*) from usuario"), QStringList{"2"});
}

} // namespace backup_teste
