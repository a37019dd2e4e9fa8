#pragma once
// TVariaveis: the second hidden form of the program (single instance
// Variaveis), created by the start-up before the global-state form.  Creating
// it prepares the workstation (defaults of the globals, the working folders
// and pictures of the program folder, the machine fingerprint); it then holds
// the active module with its look (colours and background picture), the
// company lists, the users lists and the five timers of the heartbeat, the
// update lock, the idle film, the assistant and the lesson download.
//
// Edits whose change re-applies the module look (SistemaAtivo, the replication
// edits, the company edits and the hand-over edits named by the original) are
// written through Altera(); TipoNegocio through DefineTipoNegocio().

#include "core/Temporizadores.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// One item of a picture chooser's list view: its caption and the number of
// its picture in the image list.
struct ItemImagemFast {
    QString legenda;
    int imagem = 0;
    bool operator==(const ItemImagemFast&) const = default;
};

class TVariaveis {
public:
    TVariaveis();
    ~TVariaveis();
    TVariaveis(const TVariaveis&) = delete;
    TVariaveis& operator=(const TVariaveis&) = delete;

    // The workstation start-up: separators and menu width, printer check,
    // defaults, program folder, working folders and pictures, fingerprint.
    void FormCreate();

    // ---- edits -------------------------------------------------------------------------
    QString SistemaAtivo;
    QString TipoNegocio;
    QString DriveLocal = QStringLiteral("C:");
    QString DiretorioControl;
    QString ReplicacaoHostName, ReplicacaoDataBaseRemota, ReplicacaoUser, ReplicacaPassword;
    QString NumeroMovimentoConvertido;
    QString NumeroDanfeZ, NfeDuplicidadeZ, NfeErroZ;
    QString UltimaDataVenda;
    QString EmpresaFantasia, EmpresaRazaoSocial, EmpresaCnpj, EmpresaInscricaoEstadual, EmpresaEndereco,
        EmpresaNumero, EmpresaBairro, EmpresaCep, EmpresaTelefone;
    QImage EmpresaLogomarca;
    QString CapturouXml, NomeVariavelVersaoConfig, NomeVariavelVersaoRede, TipoOficina, ResultadoPagamento;

    // Writes an edit; when its value changed and it is one of the edits that
    // carry the look, the look is applied again.
    void Altera(QString TVariaveis::*edit, const QString& valor);
    // Writes TipoNegocio and applies the business type.
    void DefineTipoNegocio(const QString& valor);

    // ---- the module look ------------------------------------------------------------------
    // Colours are 24-bit values blue × 65536 + green × 256 + red.
    long long CorSolida = 5723991;           // panel CorSolida: the module's solid colour
    long long CorSolidaFonte = 16777215;     // text over the solid colour
    long long CorLetraDegradee = 0;          // text over the gradient
    QImage DegradeePadrao;                   // the module's background picture
    // Where the background came from: a picture file relative to the program
    // folder ("\btn\parvim\fundo.jpg") or the name of a gradient ("DegradeeAzul").
    QString OrigemDegradee;
    QImage DegradeeAzul, DegradeeVermelho, DegradeeVerde, DegradeeAmarelo, DegradeeLaranja, DegradeeMusgo,
        DegradeeLilaz, DegradeeRosa;
    QImage LogoEmpresa;
    // The symbol the clinic's findings and procedures are drawn with on an
    // odontogram; the first rows of those lists carry it.
    QImage SimboloDental;

    void SistemaAtivoChange();
    void TipoNegocioChange();
    // The "Indefinido" placeholder buttons of every module folder and the
    // few fixed buttons; rewritten every time.
    void CriarBotoesFaltantes();
    // The module logos in bmp/.
    void CriarLogomarca();

    // ---- workstation -----------------------------------------------------------------------
    // Computes AssinaturaMaquina from this machine's identity.
    void DefinirHardware();
    // The program always has a printer to print on (the system's default or
    // the built-in PDF printer): true, never ends the program.
    bool ExisteImpressoraWindows();
    // The program's libraries are part of the installation: true.
    bool VerificarDll();

    // ---- update site and archives ---------------------------------------------------------
    // Whether the file exists on the vendor's update site (the account of
    // atualizacao.ini).  With the banner flag the wait is shown.  A refusal is
    // told with the server's text, a site out of reach with "Não foi possível
    // conectar ao Provedor de Internet"; both answer false.
    bool ExisteArquivoInternet(const QString& caminhoRemoto, bool banner);
    // Connects to the update site with the account (hourglass meanwhile).
    bool ConexaoProvedor(const QString& host, const QString& usuario, const QString& senha);
    // Unpacks pasta + arquivo into destino, replacing files, with the banner
    // "Descomprimindo <arquivo>" and the assistant's and clock's timers paused.
    // Errors are not reported: the answer is always true.
    bool Descompactar(const QString& pasta, const QString& arquivo, const QString& destino,
                      const QString& sinal = QString());

    // ---- fast-food pictures ----------------------------------------------------------------
    // The built-in pictures of the touch screens: foods and product groups.
    // A picture's number is its place in the image list; the user's own
    // pictures (imgfastfood, imggrupofastfood) are numbered after these.
    const QList<QImage>& AlimentosBase();
    const QList<QImage>& GrupoBase();
    // The food pictures followed by those of imgfastfood.
    void MontaImagemFast(QList<QImage>& lista);
    // The group pictures followed by those of imggrupofastfood.  With a list
    // view: one item per picture captioned with its number, or, with a
    // selector text, one item per group that has a picture.
    void MontaImagemGrupoFast(QList<QImage>& lista, QList<ItemImagemFast>* itens, const QString& naoLido = QString(),
                              const QString& seletor = QString());

    // ---- lists --------------------------------------------------------------------------------
    QStringList EmpresaVisivel;  // companies the user may see (upper case)
    QStringList EmpresaGrupo;    // companies of the group (upper case)
    QStringList LbxUsuarios, LbxUsuariosAtivos, LbxUsuariosTotal, LbxSetor, LbxUsuariosProjeto;
    QStringList Lb1, CkFiltro;
    // The backup catalogue (core/CatalogoBackup.h) with the monthly log lines
    // the backups of this run have found.
    QStringList ArqBkp;
    QImage Eu32;
    // Users lists of the organizer and the shell.
    void MontaUsuarios();
    void MontaRevenda();

    // ---- timers ---------------------------------------------------------------------------------
    Temporizador TmRelogio{QStringLiteral("TmRelogio"), 60000};
    Temporizador BloqueioAtualizacao{QStringLiteral("BloqueioAtualizacao"), 50000};
    Temporizador TempoFilme{QStringLiteral("TempoFilme"), 100000000};
    Temporizador TimerOndrel{QStringLiteral("TimerOndrel"), 3000};
    Temporizador TmDownload{QStringLiteral("TmDownload"), 2000};
    // Lesson waited for by TmDownload (the hint of the lesson menu item).
    QString LicaoBaixando;
    // The lesson menu item of this form: \curso\wmv\<lesson>.wmv.
    void Cursoaudiovisual1Click(const QString& licao);

private:
    bool provedorConectado_ = false;
    QList<QImage> alimentosBase_, grupoBase_;
    void escreveBotoesModulo();
    void aplicaFundo(const QString& arquivoOuDegradee, bool arquivo);
};

// The single instance (nullptr until the start-up created it).
extern TVariaveis* Variaveis;

// The fingerprint of a serial text and a processor number: S = serial +
// decimal text of the number, followed by the decimal character codes of
// every character of S.
QString AssinaturaDe(const QString& serial, qint64 processador);
// This machine's serial (8 hexadecimal digits of the root file system's UUID,
// else of /etc/machine-id) and processor number (revision + type from
// /proc/cpuinfo: model × 256 + stepping + family).
QString SerialMaquina();
qint64 NumeroProcessador();

// The unpacking of the global-variables form, usable before it exists (then
// without the timers to pause).
bool Descompactar(const QString& pasta, const QString& arquivo, const QString& destino,
                  const QString& sinal = QString());
// The internet check behind InternetAtiva: a TCP connection, within
// TempoLimiteProvedor seconds, to the host and port of atualizacao.ini's
// [internet] section, by default the update site's host on port 80.  With no
// host configured the program probes nothing and does not call the line
// dead: true.
bool TestaConexaoInternet();

// A path inside the program folder (DriveSistema + PastaSistema + relative).
QString CaminhoPrograma(const QString& relativo);
