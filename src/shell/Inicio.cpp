#include "shell/Inicio.h"
#include "maintenance/Backup.h"

#include "common/VerificacoesNegocio.h"
#include "common/telas/TelasBase.h"
#include "schema/Catalogos.h"

#include "core/Figuras.h"
#include "core/Servicos.h"
#include "core/Mensagem.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/Apresentador.h"
#include "schema/EsquemaRestaurante.h"
#include "schema/GenericoDb.h"
#include "shell/Ajuda.h"
#include "shell/FormularioProvisorio.h"
#include "shell/FramesMenu.h"
#include "shell/Menu.h"
#include "shell/Splash.h"
#include "shell/TelasAreas.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>
#include <QGuiApplication>
#include <memory>
#include <stdexcept>

// The pictures are resources of the shell library: a static library's
// resources are registered by name.
static void RegistraRecursosShell() { Q_INIT_RESOURCE(figuras); }

namespace {

QStringList ordem;
std::unique_ptr<TFormProceda> procedaProprio;
std::unique_ptr<TVariaveis> variaveisProprias;

void Anota(const QString& forma) { ordem << forma; }

void Avanca() {
    if (Marketing) Marketing->AvancaAndamento();
}

void Repinta() {
    if (Marketing) Marketing->repaint();
}

// A step that ended the start with the silent abort and put no message
// before the person since it began: the program would vanish without a
// word.  The start says so, and which step stopped it.
void AvisaFimSemMotivo(int mensagensAntes, const QString& etapa) {
    if (MensagensApresentadas() != mensagensAntes) return;
    Mensagem(QStringLiteral("O sistema não pôde ser iniciado: %1 foi interrompida sem dizer o motivo. Entre de novo "
                            "no sistema e, se isto se repetir, chame o suporte técnico !!!")
                 .arg(etapa),
             QStringLiteral("Atenção"), QStringLiteral("ERRO"));
}

} // namespace

QString TituloSplash(const QString& versao) { return QStringLiteral(" Tobrix ERP ") + versao; }

QString TituloMenuPrincipal(const QString& versao) {
    return QStringLiteral(" Tobrix ERP - Castellany Resource Planning ") + versao;
}

bool PastaProibida(const QString& pasta) { return pasta.toLower().contains(PalavraPastaProibida); }

IdentidadeModulo& ModuloAtivo() {
    static IdentidadeModulo m;
    return m;
}

QString ArquivoMarcadorQueda() {
    return JuntaCaminho(PastaPrograma(), QString(NomeModulo).toLower().remove(u' ') + QStringLiteral(".txt"));
}

void ApagaMarcadorQueda() { QFile::remove(ArquivoMarcadorQueda()); }

GanchosInicio& Ganchos() {
    static GanchosInicio g;
    return g;
}

void DesligaTemporizadoresInicio() {
    if (Ganchos().desligaTemporizadores) Ganchos().desligaTemporizadores();
    else DesligaTemporizadores();
}

const QStringList& OrdemCriacaoInicio() { return ordem; }

void InstalaServicosPrograma() {
    AbreAjudaGancho = [](const QString& topico, const QString& arquivo) { AbreAjuda(topico, arquivo); };
    MenuAjudaGancho = [](QWidget* controle, const QString& arquivo) {
        MenuAjuda(controle, controle ? controle->window() : nullptr, Qt::RightButton, arquivo);
    };
    TestaInternetGancho = TestaConexaoInternet;
    ExisteArquivoInternetGancho = [](const QString& caminhoRemoto, bool banner) {
        return Variaveis && Variaveis->ExisteArquivoInternet(caminhoRemoto, banner);
    };
    RecuperaMesasGancho = RecuperaMesas;
}

bool PreparaInicio(int* codigo) {
    RegistraRecursosShell();
    // The windows the base routines show (messages' focus, progress, set-up
    // form, searches, choosers) and the stand-in of screens not built yet.
    InstalaTelasBase();
    InstalaServicosPrograma();
    InstalaFormularioProvisorio();
    RegistraTelasDasAreas();
    // The module menu frames and the side sub-menu, built from their tables.
    RegistraFramesMenu([](const QString& classe, std::function<QWidget*(QWidget*)> fabrica) {
        RegistraFrame(classe, std::move(fabrica));
    });
    ordem.clear();
    *codigo = 0;
    // The application
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(TituloAplicacao);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/figuras/icones/package-x-generic.png")));

    // The splash, which computes the version text
    Marketing = new TMarketing();
    Anota(QStringLiteral("TMarketing"));
    Marketing->setWindowTitle(TituloSplash(VersaoSistema));
    Marketing->show();
    Marketing->repaint();
    Marketing->Andamento->setMaximum(20);
    Marketing->Andamento->setValue(0);
    Avanca();

    // The main window, first so that it is the application's main window
    auto* menu = new tMenuPrincipal();
    Anota(QStringLiteral("tMenuPrincipal"));

    // The global variables (working folders and pictures among them)
    Anota(QStringLiteral("TVariaveis"));
    if (Ganchos().criaVariaveis) {
        Ganchos().criaVariaveis();
    } else {
        if (!Variaveis) {
            variaveisProprias = std::make_unique<TVariaveis>();
            Variaveis = variaveisProprias.get();
        }
        Variaveis->FormCreate();
        TFrmIcones::Executa();
    }

    menu->setWindowTitle(TituloMenuPrincipal(VersaoSistema));
    Avanca();

    // The document opener
    Anota(QStringLiteral("TQxAcessoModulo"));
    if (Ganchos().criaAcessoModulo) Ganchos().criaAcessoModulo();
    Avanca();
    Repinta();

    // The global state, which finds the program folder and connects
    Anota(QStringLiteral("TFormProceda"));
    if (!FormProceda) {
        procedaProprio = std::make_unique<TFormProceda>();
        FormProceda = procedaProprio.get();
    }
    const int mensagensConexao = MensagensApresentadas();
    try {
        FormProceda->FormCreate();
        // The catalogues of rights and options are bound once the global
        // state exists.
        InstalaCatalogos();
    } catch (const AbortoSilencioso&) {
        AvisaFimSemMotivo(mensagensConexao, QStringLiteral("a conexão com o banco de dados"));
        *codigo = 1;
        return false;
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), QStringLiteral("Erro"), QStringLiteral("ERRO"));
        *codigo = 1;
        return false;
    }
    Avanca();

    // A backup restore that a kill stopped halfway: finished or undone now,
    // before anything reads or changes a table, and the user told which.
    if (const QString aviso = RetomaRestauracaoInterrompida(); !aviso.isEmpty())
        Mensagem(aviso, QStringLiteral("Atenção"), QStringLiteral("OK"));

    // The folder guard
    if (PastaProibida(FormProceda->DiretorioControl)) {
        Mensagem(QStringLiteral("este sistema não pode rodar nesta pasta"), QStringLiteral("Sistema Operacional Incorreto"),
                 QStringLiteral("ERRO"), 0, 65535);
        *codigo = 0;
        return false;
    }

    if (Marketing) Marketing->setWindowTitle(TituloSplash(VersaoSistema));
    Avanca();

    // The identity of the running module
    IdentidadeModulo& m = ModuloAtivo();
    m.FamiliaNome = QStringLiteral("Erp");
    m.SistemaAtivo = QStringLiteral("Erp");
    NomeModulo = QStringLiteral("TOBRIX ERP");
    m.NomeVariavelVersaoConfig = QStringLiteral("VersaoZelvarErp");
    m.NomeVariavelVersaoRede = QStringLiteral("VersaoRedeZelvarErp");
    if (Variaveis) {
        Variaveis->Altera(&TVariaveis::SistemaAtivo, m.SistemaAtivo);
        Variaveis->NomeVariavelVersaoConfig = m.NomeVariavelVersaoConfig;
        Variaveis->NomeVariavelVersaoRede = m.NomeVariavelVersaoRede;
    }
    Avanca();
    Repinta();

    // The data module
    Anota(QStringLiteral("TGenericoDb"));
    const int mensagensTabelas = MensagensApresentadas();
    try {
        if (Ganchos().criaGenericoDb) Ganchos().criaGenericoDb();
        else CriaGenericoDb();
    } catch (const AbortoSilencioso&) {
        AvisaFimSemMotivo(mensagensTabelas, QStringLiteral("a preparação das tabelas do sistema"));
        *codigo = 1;
        return false;
    }
    if (GenericoDb) GenericoDb->SistemaAtivo = m.SistemaAtivo;
    Avanca();
    Repinta();
    Avanca();

    // The event loop shows the main window maximised (sized to the screen
    // first: without a window manager "maximised" changes nothing)
    if (QScreen* tela = QGuiApplication::primaryScreen()) menu->setGeometry(tela->availableGeometry());
    menu->showMaximized();
    return true;
}

void EncerraInicio() {
    delete MenuPrincipal;
    delete Marketing;
    delete GenericoDb;
    GenericoDb = nullptr;
    if (variaveisProprias) {
        if (Variaveis == variaveisProprias.get()) Variaveis = nullptr;
        variaveisProprias.reset();
    }
    if (procedaProprio) {
        if (FormProceda == procedaProprio.get()) FormProceda = nullptr;
        procedaProprio.reset();
    }
}
