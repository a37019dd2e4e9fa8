/*
 * Defines two button menus, utilities and reports, and holds the handlers for buttons that need
 * more than a plain form opening. DefinicaoMenuUtil and DefinicaoMenuRelato return the button
 * tables. The handlers in the unnamed namespace mostly find or create a form by class name and
 * send it a PedidoEntrada with the entry to run. The replication load is the longest path: it
 * checks the workstation's setting and the peer's address, tests access to the peer's base, asks
 * for confirmation and then loads. The utilities frame also gets a row of user buttons after it is
 * built; their commands come from LeBotoesUsuario, stay in the frame and are started by
 * IniciaComandoUsuario.
 */
#include "shell/MenuUtilitarios.h"

#include "common/CargaServidor.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "platform/ui/Formularios.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "schema/Replicacao.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/Processo.h"
#include "platform/sys/Apresentador.h"
#include "schema/CarregaConfiguracao.h"
#include "platform/ui/ImageGen.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QToolButton>

namespace {

// ---- utilities menu ---------------------------------------------------------------------------

void ConfigClick(TFrameMenu&, TImageGen*) {
    const QString classe = QStringLiteral("TConfiguracaoGlobal");
    // An existing instance that FormAberto accepts ends the click here, so no second log entry is
    // written and no second form is created.
    if (QWidget* aberto = InstanciaFormulario(classe); aberto && FormAberto(aberto, 0, true)) return;
    RegistraLog(QStringLiteral("Configuração"), QStringLiteral("Configuração Global"));
    CriaEChama(classe, QStringLiteral("MontaTela"), {}, true);
    // Runs after the MontaTela call has returned. Both hooks may be unset, so each is tested
    // before it is called; calling an empty std::function would throw.
    if (Ambiente().assistenteAtivo && Ambiente().assistenteAtivo())
        FormAbertoNome(QStringLiteral("OndrelUsuario"), 0, true);
    if (Ambiente().janelaPrincipal)
        if (QWidget* principal = Ambiente().janelaPrincipal()) FormAberto(principal, 2, true);
}

void RedeClick(TFrameMenu&, TImageGen*) {
    const QString classe = QStringLiteral("TConfiguracaoMySql");
    QWidget* f = CriaFormulario(classe);
    // 768 stands in for the screen height when Qt reports no primary screen.
    int alturaTela = 768;
    if (QScreen* t = QGuiApplication::primaryScreen()) alturaTela = t->geometry().height();
    const QWidget* painel = f->findChild<QWidget*>(QStringLiteral("PnConfigSql"));
    // Centres the panel vertically, or the whole form when it has no PnConfigSql. A 1080-pixel
    // screen and a 400-pixel panel give (1080 - 400) / 2 = 340, which travels to the entry as the
    // text "340". A panel taller than the screen gives a negative top.
    const int topo = (alturaTela - (painel ? painel->height() : f->height())) / 2;
    ChamaEntrada(f, classe,
                 PedidoEntrada{QStringLiteral("ConfigMySql"), {QString::number(topo), QStringLiteral("EDICAO")}, true});
}

void LogClick(TFrameMenu&, TImageGen*) {
    const QString classe = QStringLiteral("TCadastroLog");
    QWidget* f = InstanciaFormulario(classe);
    // A new form is created both when there is no instance and when FormAberto does not accept the
    // one found.
    if (!(f && FormAberto(f, 0, true))) f = CriaFormulario(classe);
    // isVisible is true only when the panel and its parents are shown, so a form that is still
    // hidden gets EditarLog, while a log already on screen is left as it is.
    const QWidget* painel = f->findChild<QWidget*>(QStringLiteral("PnLog"));
    if (!painel || !painel->isVisible()) ChamaEntrada(f, classe, PedidoEntrada{QStringLiteral("EditarLog")});
}

void RecontagemImediata() {
    // The QPointer becomes null if the form is destroyed while MostraContagem runs; the second
    // entry is then skipped instead of being called on a dead pointer.
    QPointer<QWidget> contagem =
        CriaEChama(QStringLiteral("TFrmContagemEstoque"), QStringLiteral("MostraContagem"), {QString(), QString()});
    if (contagem)
        ChamaEntrada(contagem, QStringLiteral("TFrmContagemEstoque"), PedidoEntrada{QStringLiteral("BtSigaClick")});
}

void FtpClick(TFrameMenu&, TImageGen*) {
    QVariant recebeu;
    PedidoEntrada p{QStringLiteral("MostraAntena"), {QStringLiteral("MATRIZ")}, true};
    // The entry writes its answer straight into this local variable, so the answer must be there
    // by the time AbreEntrada returns. If nothing is written the QVariant stays invalid, toBool
    // gives false and the click ends without a recount.
    p.resposta = &recebeu;
    AbreEntrada(QStringLiteral("TAutoria"), p);
    if (!recebeu.toBool()) return;
    RecontagemImediata();
    // The current directory belongs to the whole process. It is set to the program's folder last,
    // after the reception and the recount, so that relative paths resolve from there afterwards.
    QDir::setCurrent(PastaPrograma());
}

// Returns the recno of one row of cliente on the peer. No connection, a query that does not open
// and a table without rows all give an empty string, which the caller reads as no access.
QString TestaAcessoPadrao(QString* ipServidor) {
    BuscaValor(QStringLiteral("ipsincronia"), FormProceda ? &FormProceda->ZelvarLocal : nullptr, QString(), QString(),
               QStringLiteral("ipdatabase,ipservidor,login,senha"));
    // Positions 1 to 4 follow the order of the column list passed to BuscaValor, so the two must
    // change together. The values are copied at once because ValoresBusca is shared and another
    // search may replace them.
    const QString banco = ValoresBusca[1], host = ValoresBusca[2], login = ValoresBusca[3], senha = ValoresBusca[4];
    // Handed out before the connection is tried, so that the caller can name the address in its
    // message even when the test fails.
    if (ipServidor) *ipServidor = host;
    Conexao temporaria(QStringLiteral("ConexaoCarga"));
    // The copy has to come before the setters below: it brings the general parameters of the
    // network connection, and the peer's own base, host, user and password then replace the copied
    // ones.
    if (FormProceda) temporaria.copiaParametrosDe(FormProceda->ZelvarRede);
    temporaria.setBanco(banco);
    temporaria.setHost(host);
    temporaria.setUsuario(login);
    temporaria.setSenha(senha);
    temporaria.setSocket(QString());
    if (!temporaria.conecta()) return QString();
    // Declared after the connection it uses, so it is destroyed first when the function returns.
    Consulta q(&temporaria, QStringLiteral("QueryCarga"));
    q.setSql(QStringLiteral("select recno from cliente limit 0,1"));
    if (!q.abre() || q.vazio()) return QString();
    return q.campo(QStringLiteral("recno")).comoTexto();
}

void CargaServidorClick(TFrameMenu& frame, TImageGen*) {
    // ERRO messages end the click once shown, as every refusal returned to
    // this frame does.
    auto erro = [&frame](const QString& texto, bool termina) {
        // The user's name goes in front of the text, which is why the messages begin with a comma.
        // With termina set the frame is passed along; otherwise the argument is nullptr.
        Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0,
                 termina ? &frame : nullptr);
    };
    if (ReplicacaoAtiva != u"1") {
        erro(QStringLiteral(", esse micro não está configurado ") + QStringLiteral(" pra fazer carga de replicação !!!"),
             true);
        return;
    }
    const QString endereco = Variaveis ? Variaveis->ReplicacaoHostName : QString();
    bool alcancou = false;
    // Makes up to three attempts and stops at the first success: a failure followed by an answer
    // costs two calls. When Variaveis is null the address is empty but is still tried.
    for (int i = 0; i < 3 && !alcancou; ++i) alcancou = TestaIpReplicacao(endereco);
    if (!alcancou) {
        erro(QStringLiteral(", não foi possível estabelecer ") + QStringLiteral("conexão com o IP [") + endereco +
                 QStringLiteral("] verifique !!!"),
             true);
        return;
    }
    QString ipServidor;
    bool acesso = false;
    try {
        // The hook replaces the default test completely. It reports success as a bool, while the
        // default reports it as a non-empty recno; both may fill ipServidor for the message.
        acesso = TestaAcessoReplicacaoGancho ? TestaAcessoReplicacaoGancho(&ipServidor)
                                             : !TestaAcessoPadrao(&ipServidor).isEmpty();
    } catch (const AbortoSilencioso&) {
        // This handler must stay before the general one, which would otherwise swallow the silent
        // abort and let the click go on. Any other exception just counts as no access.
        throw;
    } catch (...) {
        acesso = false;
    }
    if (!acesso)
        erro(QStringLiteral(", não foi possível acessar a base de ") + QStringLiteral("dados Zelvar no o IP [") +
                 ipServidor + QStringLiteral("] verifique !!!"),
             false);
    QString resposta;
    Mensagem(UsuarioLogado + QStringLiteral(", deseja fazer carga de servidor ") + QStringLiteral("de replicação !!!"),
             QStringLiteral("Atenção  !!!"), QStringLiteral("?"), 0, 0, 0, 0, nullptr, false, nullptr, nullptr, 0,
             &resposta);
    // Only the exact answer "SIM" goes on. If the message leaves resposta untouched it is still
    // empty, and nothing is loaded.
    if (resposta != u"SIM") return;
    // Logged before the load starts, so a load that fails or is interrupted still leaves its
    // trace.
    RegistraLog(QStringLiteral("Carga servidor manual"), QString());
    const bool carregou = CargaServidor(ConfigGlobal.TabelasCargaServidor);
    // The load is done; a date not written (shown by the executor) only
    // shows an older last load.
    if (carregou)
        (void)ExecutaSqlSemReplicacao(QStringLiteral("update ") + TabelaConfigGrl +
                                          QStringLiteral(" set ultimacarga=") + DataHoraSql(DataHoraAtual),
                                      nullptr, true, true);
}

void BotaoUsuarioClick(TFrameMenu& frame, int i) {
    // The right is tested again at the click, because the enabled state of the button dates from
    // the last time the row was filled.
    if (!TemDireito(QStringLiteral("utilitarioconfigurar"))) return;
    // value() gives an empty string for an index outside the list, so the blank test below covers
    // both a missing and an unconfigured command.
    const QString comando = frame.comandos.value(i);
    if (comando.trimmed().isEmpty()) return;
    // Override cursors form a stack, so this call needs its matching restore. The program is not
    // waited for, so the wait cursor covers only the start.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    IniciaComandoUsuario(comando);
    QApplication::restoreOverrideCursor();
}

// The five buttons of the workstation's own programs.
void MontaBotoesUsuario(TFrameMenu& frame) {
    // Called through aposMontar once the frame is built. Rows count from 0, so 2 is the third; a
    // frame without that row gets no user buttons.
    QWidget* linha = frame.linha(2);
    if (!linha) return;
    // The buttons are created and connected once. Later calls only refresh them, otherwise the row
    // would fill up with duplicates.
    if (frame.botoesUsuario.isEmpty()) {
        for (int i = 0; i < 5; ++i) {
            auto* b = new QToolButton(linha);
            b->setObjectName(QStringLiteral("BtMenuBotao%1").arg(i + 1));
            b->setFixedSize(90, 60);
            b->setAutoRaise(true);
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setStyleSheet(QStringLiteral("QToolButton{color:white;font-family:'Comic Sans MS';}"));
            // The index is captured by value and the command is looked up at the click, so a
            // refreshed list takes effect without reconnecting. The frame is the context object,
            // which ends the connection when the frame is destroyed.
            QObject::connect(b, &QToolButton::clicked, &frame, [&frame, i] { BotaoUsuarioClick(frame, i); });
            frame.botoesUsuario << b;
        }
    }
    const QList<BotaoUsuario> dados = LeBotoesUsuario();
    // Running a program of one's choice is the configuration editor's right,
    // where the commands are written.
    const bool permitido = TemDireito(QStringLiteral("utilitarioconfigurar"));
    // Position i of this list must match button i. Without the clear, a second call would append
    // the new commands at 5 to 9 and the clicks would still run the old ones at 0 to 4.
    frame.comandos.clear();
    for (int i = 0; i < 5; ++i) {
        QToolButton* b = frame.botoesUsuario.at(i);
        QString figura = JuntaCaminho(PastaPrograma(), QStringLiteral("bmp/botao%1.bmp").arg(i + 1));
        // Button 1 looks for bmp/botao1.bmp; when the workstation has no such picture, the common
        // foto.bmp is used.
        if (!ArquivoExiste(figura)) figura = JuntaCaminho(PastaPrograma(), QStringLiteral("bmp/foto.bmp"));
        b->setIcon(QIcon(figura));
        b->setIconSize(QSize(40, 36));
        const BotaoUsuario d = dados.value(i);
        b->setToolTip(d.dica + (permitido ? QString() : SufixoSemDireito));
        b->setText(d.legenda);
        b->setEnabled(permitido);
        frame.comandos << d.comando;
    }
}

// ---- reports menu --------------------------------------------------------------------------------

// The separate programs of the product family are Windows programs that this
// system does not ship; the buttons say so and start nothing.  (The reports
// program also took the user's password on its command line, where any user
// of the machine could read it: nothing of the kind is built here.)
void ProgramaAusente(const QString& programa, const QString& descricao) {
    Mensagem(TextoProgramaAusente(programa, descricao), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
}

void GraficoClick(TFrameMenu&, TImageGen*) {
    const QString classe = QStringLiteral("TFrmMenuGrafico");
    // The search for an open form uses the name without the leading T, while creation uses the
    // class name with it.
    if (FormAbertoNome(QStringLiteral("FrmMenuGrafico"), 0, true)) return;
    QWidget* f = CriaFormulario(classe);
    // These two pages are hidden before Show runs, so they do not appear on screen first; a page
    // the form does not have is skipped.
    for (const char* pagina : {"PgParvim", "PgSindicato"})
        if (QWidget* p = f->findChild<QWidget*>(QLatin1String(pagina))) p->setVisible(false);
    ChamaEntrada(f, classe, PedidoEntrada{QStringLiteral("Show")});
}

} // namespace

// The result has five entries in every case, so callers may index 0 to 4. Without the data module,
// or when the query does not open, they stay blank.
QList<BotaoUsuario> LeBotoesUsuario() {
    QList<BotaoUsuario> r(5);
    bool abriu = false;
    if (FormProceda) {
        Consulta q(&FormProceda->ZelvarLocal, QStringLiteral("ConfigFree"));
        q.setSql(QStringLiteral("select HintBotao1,HintBotao2,HintBotao3,HintBotao4,HintBotao5,ExecBotao1,ExecBotao2,"
                                "ExecBotao3,ExecBotao4,ExecBotao5 from ") +
                 TabelaConfigGrl + QStringLiteral(" limit 0,1"));
        // A silent abort of the query only leaves the buttons blank, so the rest of the menu can
        // still be built. Other exceptions pass on to the caller.
        try {
            abriu = q.abre();
        } catch (const AbortoSilencioso&) {
            abriu = false;
        }
        if (abriu) {
            for (int i = 0; i < 5; ++i) {
                // The list counts from 0 and the columns from 1: entry 0 takes HintBotao1 and
                // ExecBotao1, entry 4 takes HintBotao5 and ExecBotao5.
                r[i].dica = q.campo(QStringLiteral("HintBotao%1").arg(i + 1)).comoTexto();
                r[i].comando = q.campo(QStringLiteral("ExecBotao%1").arg(i + 1)).comoTexto();
            }
        }
    }
    if (abriu)
        for (BotaoUsuario& b : r)
            if (b.dica.isEmpty()) {
                // Only hint and caption are filled in; a command stored without a hint is kept.
                // This happens only after the query opened, so a failed read is not presented as a
                // missing configuration.
                b.dica = DicaBotaoSemConfiguracao;
                b.legenda = QStringLiteral("Configure");
            }
    return r;
}

bool IniciaComandoUsuario(const QString& comando) {
    // For example, "/opt/my app/run" -a 2, with the quotes around the path, splits into three
    // parts: the program /opt/my app/run and the arguments -a and 2.
    const QStringList partes = QProcess::splitCommand(comando.trimmed());
    // A blank command gives an empty list, and first() below must not be called on one.
    if (partes.isEmpty()) return false;
    OpcoesProcesso o;
    // Without waiting, iniciou tells only that the program started, not how it ended.
    o.esperar = false;
    return ExecutaProcesso(partes.first(), partes.mid(1), o).iniciou;
}

DefinicaoMenu DefinicaoMenuUtil() {
    DefinicaoMenu d;
    d.classe = QStringLiteral("TFrameMenuUtil");
    d.fimLinha = {QStringLiteral("Ftp")};
    d.margemLinha = 20;
    d.alturaExtra = 60;
    d.linhas = 3;  // the third row holds the five user-defined buttons
    d.aposMontar = MontaBotoesUsuario;
    // Passed as the second argument of BackupGenerico. The first one separates the two buttons
    // that share the entry: "1" for the backup, "2" for the restore.
    const QString dono = PastaPrograma();
    d.botoes = {
        B(1, "Config", "Configuração", "\\Config", "utilitarioconfigurar", 25).L("Configuração")
            .P(ConfigClick, "TConfiguracaoGlobal.MontaTela"),
        B(1, "Rede", "Configurar o sistema em rede", "\\Rede", "systemrede", 26).L("Rede")
            .P(RedeClick, "TConfiguracaoMySql.ConfigMySql"),
        B(1, "Direito", "Usuários e Direitos", "\\Direito", "utilitariodireitos", 27).L("Direitos")
            .C("Funcionário(s)", 2, "EditarFuncionario", {QString(), QStringLiteral("TreeDir"), QStringLiteral("senha")}),
        B(1, "Arquivar", "Enviar do ativo para histórico", "\\Arquivar", "utilitarioarquivar", 28).L("Arquivar")
            .T("MostraArquivarAtivar", {QStringLiteral("0"), QStringLiteral("Enviar para Histórico")})
            .Modal(),
        B(1, "Ativar", "Trazer do histórico para ativo", "\\Ativar", "utilitarioativar", 29).L("Ativar")
            .T("MostraArquivarAtivar", {QStringLiteral("0"), QStringLiteral("Trazer do Histórico")})
            .Modal(),
        B(1, "Log", "Relação das principais atividades do sistema", "\\Log", "verlog", 50).L("Log")
            .P(LogClick, "TCadastroLog.EditarLog"),
        B(1, "CargaServidor", "Carga de dados servidor remoto - replicação", "\\CargaServidor", "replicacaocargadados",
          30).L("Carga Remota")
            .P(CargaServidorClick, "CargaServidor"),
        B(1, "Ftp", "Transferir dados via internet", "\\ftp", "utilitarioftp", 349).L("FTP")
            .P(FtpClick, "TAutoria.MostraAntena")
            .SemEspaco(),
        B(2, "Backup", "Backup - cópia de segurança dos arquivos", "\\Backup", "utilitariofazerbackup", 43).L("Backup")
            .T("BackupGenerico", {QStringLiteral("1"), dono}),
        B(2, "Restaura", "Restaurar backup", "\\Restaura", "utilitariorestaurarbackup", 45).L("Restaurar")
            .T("BackupGenerico", {QStringLiteral("2"), dono}),
        B(2, "BtUsuario", "Usuários ativos", "\\usuario", "systemusuario", 31).L("Usuários").T("EditarUsuarios"),
        B(2, "ComandoSql", "Executa comandos sql", "\\ComandoSql", "systemsql", 350)
            .L("Comando SQL").F("TFormSql", 0, "Show"),
        B(2, "ImportarTxt", "Importa arquivos txt", "\\ImportarTxt", "utilitarioimportartxt", 351).L("Importar TXT")
            .T("MostraCapturarTxt"),
        B(2, "Sincronizar", "Editar arquivo de comandos de replicação", "\\Sincronizar", "systemsincronizar", 352)
            .L("Sincronizar")
            .T("EditarSincronia"),
        B(2, "CapturarEmpresa", "Capturar dados de empresa remota", "\\CapturarEmpresa", "utilitariocapturarempresa", 353)
            .L("Capturar Empresa")
            .T("MostraAntena", {QStringLiteral("LOCAL")})
            .Modal()
            .SemBusca(),
        B(2, "BtSysMsg", "Arquivo de mensagens do sistema", "\\sysmsg", "").L("Mensagens")
            .C("Mensagens do sistema", 0, "EditarSysInt")
            .SemEspaco(),
    };
    // The forms behind these openers are not the generic registration form.
    for (BotaoMenu& b : d.botoes) {
        // Matched by entry and not by button, so buttons that share an entry get the same class:
        // Arquivar and Ativar, or Backup and Restaura. A new button that uses one of these entries
        // is covered too; the others keep the class they were built with.
        if (b.entrada == u"MostraArquivarAtivar") b.classe = QStringLiteral("TArquivamento");
        else if (b.entrada == u"BackupGenerico") b.classe = QStringLiteral("TBackupScript");
        else if (b.entrada == u"MostraCapturarTxt" || b.entrada == u"MostraAntena") b.classe = QStringLiteral("TAutoria");
        else if (b.entrada == u"EditarFuncionario") b.classe = QStringLiteral("TCadastroVendedor");
    }
    return d;
}

DefinicaoMenu DefinicaoMenuRelato() {
    DefinicaoMenu d;
    d.classe = QStringLiteral("TFrameMenuRelato");
    d.fimLinha = {QStringLiteral("BtDre")};
    // Builds the click handler for a program that is not available here. Both texts are captured
    // by value because the handler outlives this function, and references to them would dangle.
    auto ausente = [](const QString& programa, const QString& descricao) {
        return [programa, descricao](TFrameMenu&, TImageGen*) { ProgramaAusente(programa, descricao); };
    };
    // Only GraficoNovo and BtDre open a form; the other four buttons end in the message of
    // ProgramaAusente.
    d.botoes = {
        B(1, "BtSpedPisCofins", "Gerar Sped Pis Cofins", "\\sped", "relatoriospedpiscofins").L("Sped Pis Cofins")
            .P(ausente(QStringLiteral("zelvarspedpiscofins.exe"), QStringLiteral("Gerar Sped Pis Cofins")),
               QStringLiteral("zelvarspedpiscofins.exe"))
            .SemEspaco(),
        B(1, "GraficoNovo", "Gráficos", "\\grafico", "graficover", 355)
            .L("Gráficos").P(GraficoClick, "TFrmMenuGrafico.Show"),
        B(1, "Relatorio", "Relatórios", "\\relatorio", "geralrelatoriover", 345).L("Relatórios")
            .P(ausente(QStringLiteral("tobrixrelato.exe"), QStringLiteral("Relatórios")),
               QStringLiteral("tobrixrelato.exe")),
        B(1, "BtSped", "Gerar Sped Fiscal", "\\sped", "relatoriospedfiscal").L("Sped Fiscal")
            .P(ausente(QStringLiteral("zelvarsped.exe"), QStringLiteral("Gerar Sped Fiscal")),
               QStringLiteral("zelvarsped.exe")),
        B(1, "Sintegra", "Gerar Sintegra", "\\sintegra", "relatoriosintegra").L("Sintegra")
            .P(ausente(QStringLiteral("zelvarsintegra.exe"), QStringLiteral("Gerar Sintegra")),
               QStringLiteral("zelvarsintegra.exe")),
        B(1, "BtDre", "DRE", "\\dre", "drever").L("DRE").N("FormDre", 2, "TFormDre", "Show").SemAjuda(),
    };
    return d;
}
