// The backup form: opened by the heartbeat, the logout and the menu, its
// checks before a job, and a restore driven from the form.

#include "support/AmbienteLogin.h"
#include "support/CapturaTela.h"

#include "common/CargaServidor.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "maintenance/telas/BackupScript.h"
#include "schema/CarregaConfigLocal.h"

#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>

namespace backup_tela_teste {

class TelaBackup : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UsuarioLogado = QStringLiteral("ANA");
        MicroBackupRede.clear();
        AssinaturaMaquina = QStringLiteral("MAQ1");
        proceda->IpServidor.clear();
        rede->executa("create table usuario (recno int auto_increment primary key, usuario varchar(40),"
                      " data datetime, dataatividade datetime, bloqueio varchar(1))");
        rede->executa("insert into usuario (usuario) values ('ANA')");
        rede->executa("create table configgeral (recno int auto_increment primary key, microbackuprede varchar(200))");
        rede->executa("insert into configgeral (microbackuprede) values ('')");
        rede->executa("create table cliente (recno int auto_increment primary key, nome varchar(60))");
        rede->executa("insert into cliente (nome) values ('O''Brien'), ('Zé \\\\ Lú')");
        local->executa("create table configgrla0 (recno int auto_increment primary key, ultimobackup datetime)");
        local->executa("insert into configgrla0 (ultimobackup) values (null)");
        ASSERT_TRUE(proceda->ZelvarLocal.conecta());
        // A spy in front of the dump tool counts its runs.
        espiao = pasta.filePath(QStringLiteral("espiao-dump"));
        registro = pasta.filePath(QStringLiteral("espiao.txt"));
        QFile f(espiao);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"$#\" >> '%1'\nexec '%2' \"$@\"\n")
                    .arg(registro, QStandardPaths::findExecutable(QStringLiteral("mariadb-dump")))
                    .toUtf8());
        f.close();
        QFile::setPermissions(espiao, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ProgramaDumpMariaDb = espiao;
        RegistraTelasBackup();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TBackupScript*>(w)) delete w;
        LimpaRegistroFormularios();
        ProgramaDumpMariaDb = QStringLiteral("mariadb-dump");
        ProgramaClienteMariaDb = QStringLiteral("mariadb");
        AmbienteLogin::TearDown();
    }
    // Tables copied: the program writes each table itself and logs it.
    int execucoes() const {
        int n = 0;
        for (const QString& d : Log(QStringLiteral("Backup")))
            if (!d.contains(u' ')) ++n;
        return n;
    }
    QString base() const { return pasta.path(); }
    QString doDia(const QString& raiz = QStringLiteral("backupScp")) const {
        return QDir(base()).filePath(raiz + u'/' + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    }
    QString carimbo() const { return local->consulta("select ifnull(ultimobackup,'nulo') from configgrla0").value(0); }

    QString espiao, registro;
};

TEST_F(TelaBackup, NadaMarcado_MensagemENenhumProcesso) {
    TBackupScript form;
    form.Prepara(QStringLiteral("1"), base());
    form.PrimeiraPintura();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Backup de Arquivos"));
    ASSERT_GE(form.Box->count(), 3);  // cliente, configgeral, usuario
    EXPECT_EQ(form.Marcar->text(), QStringLiteral("Desmarcar Tudo"));
    form.MarcarClick();
    form.ExecutaBackupClick();
    EXPECT_TRUE(apresentador.algumContem(
        "ANA, não existem arquivos selecionados, impossível continuar, operação não concluída !!!"));
    EXPECT_EQ(execucoes(), 0);
    EXPECT_EQ(carimbo(), QStringLiteral("nulo"));
    EXPECT_TRUE(form.ExecutaBackup->isEnabled());
}

TEST_F(TelaBackup, CopiaManual_ArquivosDoDiaECarimbo_ECaptura) {
    TBackupScript form;
    form.Prepara(QStringLiteral("1"), base());
    form.show();
    form.PrimeiraPintura();
    EXPECT_TRUE(form.TituloArquivos->text().endsWith(QStringLiteral("Total = ") + QString::number(form.itens().size())));
    form.MarcarClick();
    form.Marca(QStringLiteral("cliente"), true);
    SalvaCaptura(&form, QStringLiteral("backup"));
    form.ExecutaBackupClick();
    EXPECT_EQ(execucoes(), 1);
    EXPECT_TRUE(QFile::exists(doDia() + QStringLiteral("/cliente.sql")));
    EXPECT_FALSE(QFile::exists(doDia() + QStringLiteral("/usuario.sql")));
    EXPECT_NE(carimbo(), QStringLiteral("nulo"));
    EXPECT_FALSE(UltimoBackup.isEmpty());
}

// A workstation that is not the backup machine, without tables of its own:
// the scheduled job has nothing to copy, starts no tool and still stamps.
TEST_F(TelaBackup, Programado_ListaVazia_CarimbaSemProcesso) {
    // Its own per-machine tables are not in its database either.
    NumeroMaquina = QStringLiteral("b1");
    proceda->IpServidor = QStringLiteral("10.0.0.1");
    IpMicro = QStringLiteral("10.0.0.5");
    MicroBackupRede = QStringLiteral("OUTRA");
    ASSERT_TRUE(BackupGenerico(QStringLiteral("script"), 6, DriveSistema, PastaSistema));
    EXPECT_EQ(execucoes(), 0);
    EXPECT_NE(carimbo(), QStringLiteral("nulo"));
    EXPECT_FALSE(apresentador.algumContem("não existem arquivos selecionados"));
}

// The heartbeat on a manual clock: past the scheduled time the day's files
// and the stamp; a second tick that day nothing; another machine nothing.
TEST_F(TelaBackup, RelogioManual_BackupProgramadoUmaVezSoNaMaquinaEscolhida) {
    HoraBackupProgramado = QStringLiteral("00:00");
    TmRelogioTimer();
    const int feitas = execucoes();
    EXPECT_GE(feitas, 3);
    EXPECT_TRUE(QFile::exists(doDia() + QStringLiteral("/cliente.sql")));
    EXPECT_TRUE(QFile::exists(doDia() + QStringLiteral("/usuario.sql")));
    EXPECT_NE(carimbo(), QStringLiteral("nulo"));
    TmRelogioTimer();
    EXPECT_EQ(execucoes(), feitas);

    // Another machine is the backup machine: this one copies nothing.
    UltimoBackup.clear();
    rede->executa("update configgeral set microbackuprede='OUTRA'");
    TmRelogioTimer();
    EXPECT_EQ(execucoes(), feitas);
}

// The time the page "Backup Programado" keeps in this machine's row reaches
// the heartbeat through the sign-in's load: nothing before it, the day's
// copy at it, and a time whose hour reads as zero (which the page refuses)
// is no schedule.  A copy made by hand then tells the schedule as it ends.
TEST_F(TelaBackup, HorarioDaConfiguracao_CopiaNaHoraECopiaManualDizOHorario) {
    local->executa("alter table configgrla0 add backupprogramado time");
    QTime agora;
    RelogioServidorGancho = [&agora] { return QDateTime(QDate::currentDate(), agora); };
    struct Caso {
        const char* programado;
        QTime relogio;
        bool copia;
    };
    const Caso casos[] = {
        {"18:00:00", QTime(17, 59), false},
        {"18:00:00", QTime(18, 0), true},
        {"00:00:00", QTime(23, 59), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.programado);
        local->executa(QStringLiteral("update configgrla0 set ultimobackup=null, backupprogramado='%1'")
                           .arg(QLatin1String(c.programado)));
        SetConfiguracaoLocal();
        UltimoBackup.clear();
        const int antes = execucoes();
        agora = c.relogio;
        TmRelogioTimer();
        EXPECT_EQ(execucoes() > antes, c.copia);
        EXPECT_EQ(QFile::exists(doDia() + QStringLiteral("/cliente.sql")), c.copia || antes > 0);
    }
    RelogioServidorGancho = nullptr;

    local->executa("update configgrla0 set backupprogramado='18:00:00'");
    SetConfiguracaoLocal();
    TBackupScript form;
    form.Prepara(QStringLiteral("1"), base());
    form.PrimeiraPintura();
    form.ExecutaBackupClick();
    EXPECT_TRUE(apresentador.algumContem("backup concluído"));
    EXPECT_TRUE(apresentador.algumContem("( Backup Programado 18:00:00 ) "));
}

TEST_F(TelaBackup, SaidaComBackupAutomatico_CopiaDoTipo3) {
    proceda->ListaConfigLocal << QStringLiteral("backupautomatico");
    EncerraSessao();
    EXPECT_GE(execucoes(), 3);
    EXPECT_TRUE(QFile::exists(doDia() + QStringLiteral("/cliente.sql")));
    // The advice of an external copy follows; answered "NAO", nothing more.
    EXPECT_TRUE(apresentador.algumContem("Gostaria de fazer backup"));
}

// The form is open: a scheduled tick does not start a second job.
TEST_F(TelaBackup, FormAberto_SegundoTrabalhoNaoComeca) {
    QWidget* form = CriaFormulario(QStringLiteral("TBackupScript"));
    form->show();
    EXPECT_TRUE(FormBackupAberto(QStringLiteral("script")));
    HoraBackupProgramado = QStringLiteral("00:00");
    TmRelogioTimer();
    EXPECT_EQ(execucoes(), 0);
    form->close();
}

TEST_F(TelaBackup, RestauracaoPeloFormulario) {
    {
        TBackupScript copia;
        copia.Prepara(QStringLiteral("1"), base());
        copia.PrimeiraPintura();
        copia.ExecutaBackupClick();
    }
    ASSERT_TRUE(QFile::exists(doDia() + QStringLiteral("/cliente.sql")));
    rede->executa("delete from cliente");

    TBackupScript form;
    form.Prepara(QStringLiteral("2"), base());
    form.PrimeiraPintura();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Restaurar BackUp"));
    EXPECT_EQ(form.Box->count(), 0);  // the root of the backups holds no files
    form.MudaPasta(doDia());
    ASSERT_GE(form.Box->count(), 3);
    form.Marca(QStringLiteral("cliente"), true);
    EXPECT_TRUE(form.Marcado(QStringLiteral("cliente")));
    EXPECT_FALSE(form.Marcado(QStringLiteral("usuario")));
    apresentador.responde(QStringLiteral("SIM"));  // dangerous operation
    apresentador.responde(QStringLiteral("SIM"));  // everybody out
    apresentador.responde(QStringLiteral("OK"));   // done
    apresentador.responde(QStringLiteral("NAO"));  // no verification now
    form.ExecutaBackupClick();
    EXPECT_EQ(Rede("select nome from cliente order by recno"), (QStringList{"O'Brien", "Zé \\ Lú"}));
    EXPECT_TRUE(apresentador.algumContem("ANA a restauração foi efetivado"));
    EXPECT_FALSE(QFile::exists(QDir(base()).filePath("restaura.txt")));
}

// The zip kind asks for a mark whoever started it: a scheduled run with
// nothing to copy says so, writes nothing and stamps nothing, and the
// heartbeat waits for the next day.
TEST_F(TelaBackup, ZipProgramado_ListaVazia_MensagemSemArquivoNemCarimbo) {
    NumeroMaquina = QStringLiteral("b1");
    proceda->IpServidor = QStringLiteral("10.0.0.1");
    IpMicro = QStringLiteral("10.0.0.5");
    UltimoBackup.clear();
    ASSERT_TRUE(BackupGenerico(QStringLiteral("zip"), 6, DriveSistema, PastaSistema));
    EXPECT_TRUE(apresentador.algumContem(
        "ANA, não existe arquivos selecionados, impossível continuar, operação não concluída !!!"));
    EXPECT_EQ(execucoes(), 0);
    EXPECT_EQ(carimbo(), QStringLiteral("nulo"));
    EXPECT_TRUE(QDir(doDia(QStringLiteral("Backup"))).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(UltimoBackup.isEmpty());
}

// The zip copy asks the server to repair each marked table before its
// snapshot is taken, unless the box is cleared; a table the server cannot
// repair is named and the others are copied.
TEST_F(TelaBackup, ZipReparaAntesDeCopiar_SoComACaixaMarcada) {
    rede->executa("create table avulsa (recno int auto_increment primary key, nome varchar(10)) engine=Aria");
    for (const bool repara : {true, false}) {
        SCOPED_TRACE(repara);
        QStringList comandos;
        proceda->ZelvarRede.setObservador([&comandos](const QString& sql) { comandos << sql; });
        {
            TBackupArq form;
            form.Prepara(QStringLiteral("1"), base());
            form.PrimeiraPintura();
            ASSERT_TRUE(form.CkReparar->isVisibleTo(&form));
            EXPECT_TRUE(form.CkReparar->isChecked());
            form.CkReparar->setChecked(repara);
            form.MarcarClick();
            form.Marca(QStringLiteral("cliente"), true);
            if (repara) {
                form.show();
                SalvaCaptura(&form, QStringLiteral("backup-zip"));
            }
            form.ExecutaBackupClick();
        }
        proceda->ZelvarRede.setObservador({});
        const qsizetype reparo = comandos.indexOf(QStringLiteral("repair table `cliente`"));
        EXPECT_EQ(reparo >= 0, repara) << comandos.join(u'|').toStdString();
        EXPECT_TRUE(QFile::exists(doDia(QStringLiteral("Backup")) + QStringLiteral("/cliente.zip")));
    }
    TBackupScript script;
    script.Prepara(QStringLiteral("1"), base());
    script.PrimeiraPintura();
    EXPECT_FALSE(script.CkReparar->isVisibleTo(&script));

    const ResultadoBackup r = ReparaTabelas({{QStringLiteral("x"), QStringLiteral("avulsa"), u'R'},
                                             {QStringLiteral("y"), QStringLiteral("sumida"), u'R'}});
    EXPECT_EQ(r.feitas, 1);
    ASSERT_EQ(r.falhas.size(), 1);
    EXPECT_TRUE(r.falhas[0].startsWith(QStringLiteral("sumida: "))) << r.falhas[0].toStdString();
}

// A zip restore: a mark is not checked against the folder; an archive gone
// by the time the restore runs is named and nothing is loaded or ended.
TEST_F(TelaBackup, ZipRestauracao_ArquivoSumidoNomeadoENadaCarregado) {
    {
        TBackupArq copia;
        copia.Prepara(QStringLiteral("1"), base());
        copia.PrimeiraPintura();
        EXPECT_TRUE(copia.TituloArquivos->text().startsWith(QStringLiteral("Selecione os Arquivos Total = ")));
        copia.MarcarClick();
        copia.Marca(QStringLiteral("cliente"), true);
        copia.ExecutaBackupClick();
    }
    const QString arquivo = doDia(QStringLiteral("Backup")) + QStringLiteral("/cliente.zip");
    ASSERT_TRUE(QFile::exists(arquivo));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("backup concluído: os arquivos foram gravados na pasta ") +
                                         doDia(QStringLiteral("Backup"))));
    apresentador.limpa();  // the copy's report; what follows is the restore's
    rede->executa("delete from cliente");

    TBackupArq form;
    form.Prepara(QStringLiteral("2"), base());
    form.PrimeiraPintura();
    form.MudaPasta(doDia(QStringLiteral("Backup")));
    ASSERT_EQ(form.Box->count(), 1);
    QFile::remove(arquivo);
    form.Marca(QStringLiteral("cliente"), true);
    EXPECT_TRUE(form.Marcado(QStringLiteral("cliente")));
    EXPECT_TRUE(apresentador.textos().isEmpty()) << apresentador.textos().join(u'|').toStdString();
    apresentador.responde(QStringLiteral("SIM"));  // dangerous operation
    apresentador.responde(QStringLiteral("SIM"));  // the restore's steps
    form.ExecutaBackupClick();
    ASSERT_GE(apresentador.pedidos().size(), 3);
    EXPECT_EQ(apresentador.pedidos()[1].codigoEspecial, 1234) << "the steps question is not kept on top";
    EXPECT_EQ(apresentador.pedidos()[2].texto, QStringLiteral("Atenção: ") + arquivo + QStringLiteral(" não encontrado, não Restaurado."));
    EXPECT_EQ(Rede("select count(*) from cliente"), QStringList{"0"});
    EXPECT_FALSE(QFile::exists(QDir(base()).filePath("restaura.txt")));
}

// A script that does not load: the form names the table, says the restore
// was not made, never that it was done, and the live table stays.
TEST_F(TelaBackup, RestauracaoComCargaFalha_NomeiaATabelaSemDizerEfetivado) {
    {
        TBackupScript copia;
        copia.Prepara(QStringLiteral("1"), base());
        copia.PrimeiraPintura();
        copia.ExecutaBackupClick();
    }
    const QString arquivo = doDia() + QStringLiteral("/cliente.sql");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray sql = f.readAll();
    f.close();
    sql.replace("INSERT INTO `cliente`", "INSERT INTO `cliente` (nada) VALUES (1);\nINSERT INTO `cliente`");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(sql);
    f.close();
    rede->executa("update cliente set nome='VIVO'");

    TBackupScript form;
    form.Prepara(QStringLiteral("2"), base());
    form.PrimeiraPintura();
    form.MudaPasta(doDia());
    form.Marca(QStringLiteral("cliente"), true);
    form.Marca(QStringLiteral("usuario"), true);
    apresentador.responde(QStringLiteral("SIM"));  // dangerous operation
    apresentador.responde(QStringLiteral("SIM"));  // everybody out
    form.ExecutaBackupClick();
    EXPECT_TRUE(apresentador.algumContem("ANA, a restauração não foi feita")) << apresentador.textos().join(u'|').toStdString();
    EXPECT_TRUE(apresentador.algumContem("cliente: ERROR")) << apresentador.textos().join(u'|').toStdString();
    EXPECT_FALSE(apresentador.algumContem("efetivado"));
    EXPECT_EQ(Rede("select distinct nome from cliente"), QStringList{"VIVO"});
}

// A manual copy ends saying where it was written.  In the restore, the
// folder the arrows reach loads its files; the question before the restore
// says what each answer does; a restore that loaded nothing leaves no count
// of files that are gone.
TEST_F(TelaBackup, CopiaDizOndeGravou_PastaPeloTecladoCarrega_RestauracaoSemTotalVelho) {
    {
        TBackupScript copia;
        copia.Prepara(QStringLiteral("1"), base());
        copia.PrimeiraPintura();
        copia.ExecutaBackupClick();
    }
    ASSERT_TRUE(QFile::exists(doDia() + QStringLiteral("/cliente.sql")));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, backup concluído: os arquivos foram gravados na pasta ") +
                                         doDia() + u'.'))
        << apresentador.textos().join(u'|').toStdString();

    TBackupScript form;
    form.Prepara(QStringLiteral("2"), base());
    form.show();
    form.PrimeiraPintura();
    EXPECT_EQ(form.Box->count(), 0);
    // The cursor moved onto the day's folder, as the arrow keys move it.
    auto* modelo = qobject_cast<QFileSystemModel*>(form.Diretorio->model());
    ASSERT_TRUE(modelo);
    form.Diretorio->selectionModel()->setCurrentIndex(modelo->index(doDia()), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(form.NomeDiretorio->text(), doDia());
    ASSERT_GE(form.Box->count(), 3);
    EXPECT_TRUE(form.TituloArquivos->text().endsWith(QStringLiteral("Total = ") + QString::number(form.Box->count())));

    // The day's script made unreadable: nothing is restored.
    QFile::remove(doDia() + QStringLiteral("/cliente.sql"));
    QFile vazio(doDia() + QStringLiteral("/cliente.sql"));
    ASSERT_TRUE(vazio.open(QIODevice::WriteOnly));
    vazio.write("INSERT INTO `cliente` (nada) VALUES (1);\n");
    vazio.close();
    form.Marca(QStringLiteral("cliente"), true);
    apresentador.limpa();
    apresentador.responde(QStringLiteral("SIM"));  // dangerous operation
    apresentador.responde(QStringLiteral("NAO"));  // everybody out: no
    form.ExecutaBackupClick();
    ASSERT_EQ(apresentador.textos().size(), 2) << apresentador.textos().join(u'|').toStdString();
    EXPECT_TRUE(apresentador.textos()[1].contains(QStringLiteral("Não: cancelar a restauração sem alterar nenhum arquivo.")))
        << apresentador.textos()[1].toStdString();
    apresentador.limpa();
    apresentador.responde(QStringLiteral("SIM"));
    apresentador.responde(QStringLiteral("SIM"));
    form.ExecutaBackupClick();
    EXPECT_TRUE(apresentador.algumContem("ANA, a restauração não foi feita")) << apresentador.textos().join(u'|').toStdString();
    EXPECT_EQ(form.Box->count(), 0);
    EXPECT_TRUE(form.TituloArquivos->text().endsWith(QStringLiteral("Total = 0"))) << form.TituloArquivos->text().toStdString();
}

// The folders of the day's copy and its files are the owner's alone.
TEST_F(TelaBackup, PastasEArquivosSoDoDono) {
    for (const char* classe : {"TBackupScript", "TBackupArq"}) {
        SCOPED_TRACE(classe);
        std::unique_ptr<TBackupScript> form(QLatin1String(classe) == u"TBackupArq" ? new TBackupArq : new TBackupScript);
        form->Prepara(QStringLiteral("1"), base());
        form->PrimeiraPintura();
        form->ExecutaBackupClick();
        const QString raiz = QLatin1String(classe) == u"TBackupArq" ? QStringLiteral("Backup") : QStringLiteral("backupScp");
        for (const QString& pasta : {QDir(base()).filePath(raiz), doDia(raiz)})
            EXPECT_EQ(QFile::permissions(pasta) & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                               QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)
                << pasta.toStdString();
        const QStringList arquivos = QDir(doDia(raiz)).entryList(QDir::Files);
        EXPECT_GE(arquivos.size(), 3);
        for (const QString& a : arquivos)
            EXPECT_EQ(QFile::permissions(QDir(doDia(raiz)).filePath(a)) & 0x7777,
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
                << a.toStdString();
    }
}

} // namespace backup_tela_teste
