#pragma once
// The services of the start, the login and the logout: the first-access
// welcome, the end of a user's work, the forced end after a server failure,
// the country profile (Perfil.ini) with its currency, the program's version
// text, the module index, the help and lesson menu.
//
// It also holds the stand-ins for the work of other parts of the program that
// these services and the timers start (backups, the stock recount, the idle
// film, the assistant's alert, the lesson player, the file transfer): each is
// a hook that its owner installs; until then a plain default runs, told
// below.

#include <QString>
#include <functional>

class QWidget;

// ---- stand-ins for neighbouring services -----------------------------------------------
// The generic backup of the script ("script") or zip ("zip") backup form, in
// mode 1 (on request), 3 (at logout) or 6 (scheduled), on the program drive
// and folder.  On success it records the new UltimoBackup.  The backup
// forms install it at start-up; unset, nothing is copied and it answers false.
using FuncaoBackup = std::function<bool(const QString& tipo, int modo, const QString& drive, const QString& pasta)>;
inline FuncaoBackup BackupGenericoGancho;
bool BackupGenerico(const QString& tipo, int modo, const QString& drive, const QString& pasta);
// Whether the backup form of that kind is already open (a scheduled backup
// then waits for the next tick).  Unset: false.
inline std::function<bool(const QString& tipo)> FormBackupAbertoGancho;
bool FormBackupAberto(const QString& tipo);
// The balance recount of all products up to the date (stock maintenance).
// Unset: nothing is recounted.
inline std::function<void(const QString& tabela, const QString& ultimaData)> ContagemSaldoGancho;
// The idle film.  Unset: nothing is shown.
inline std::function<void()> ExibirFilmeInatividadeGancho;
// The assistant's alert window: show (title words, message, colours, tag) and close.
inline std::function<void(const QString& titulo1, const QString& titulo2, const QString& mensagem,
                          long long cor1, long long cor2, int tag)>
    MostraAlertaOndrelGancho;
inline std::function<void()> FechaAlertaOndrelGancho;
// Internet test: true at once when the option "testeinternetligada" is off
// and the call is not forced; otherwise the hook's answer (unset: false, the
// program never probes a public host by itself).
inline std::function<bool()> TestaInternetGancho;
bool InternetAtiva(bool forca = false);
// Whether the file exists on the vendor's update site.  Unset: false.
inline std::function<bool(const QString& caminhoRemoto, bool banner)> ExisteArquivoInternetGancho;
// The lesson player: open state, and playing one lesson or a module's list.
inline std::function<bool()> ProfessorAbertoGancho;
inline std::function<void(const QString& modulo, const QString& tipo, const QString& licao, const QString& pasta)>
    MostraProfessorGancho;
// The file transfer form: open state, receiving one file (local folder,
// remote path, remote folder, file name), the lesson download of a ".wmv".
inline std::function<bool()> TransferirAbertoGancho;
inline std::function<void(const QString& pastaLocal, const QString& caminhoRemoto, const QString& pastaRemota,
                          const QString& arquivo)>
    InternetReceberGancho;
inline std::function<void(const QString& licao)> BaixarCursoWmvGancho;
// The shared help: topic ("COMOUSAR" or a context number) and file.
inline std::function<void(const QString& topico, const QString& arquivo)> AbreAjudaGancho;
// The shared help menu ("Como funciona ?", "Curso Áudio-visual") of a control,
// popped up at the mouse for the control's help context ("helpContext"
// property) in the help file.  Unset: nothing pops up.
inline std::function<void(QWidget* controle, const QString& arquivo)> MenuAjudaGancho;
// Fetches a file of the update site into a folder (asks first).  Unset: false.
inline std::function<bool(const QString& pastaLocal, const QString& caminhoRemoto, const QString& arquivo)>
    BaixaArquivoGancho;
// Plays a sound file.  Unset: nothing.
inline std::function<void(const QString& arquivo)> TocaSomGancho;

// True in the auxiliary modules (SPED, SPED PIS/COFINS, Sintegra, the
// separate report program, the charts, the service module "VENTRO"); set by
// the network-wide configuration loader.  They make no backup at logout.
inline bool ModuloAuxiliar = false;

// ---- the services ---------------------------------------------------------------------------
// The first-access welcome (kind "Primeiro").
void MensagemSistema(const QString& modulo, const QString& tipo);
// The end of a user's work: crash marker, automatic backup and the advice of
// an external one, heartbeat off, presence stamp cleared.
void EncerraSessao();
void RecomendaBackupExterno();
// Stops the timers, deletes the crash marker, ends the process.
void EncerraSistema();
// The certificate libraries of Windows: nothing to install here, so the
// registration always succeeds.
bool RegistraDll();
// The vendor's site (sitezelvar.ini) and the country profile (Perfil.ini) with
// its currency.
void CarregaPerfilPais();
void GravaPerfilPais(const QString& pais);
// The currency of a country: symbol into FormProceda->Moeda, names into
// MoedaSingular/MoedaPlural; any other country changes nothing.
void AplicaMoedaPais(const QString& pais);
// The program's version text: 4.90.0.77 → "4.90.000-77".  The argument (the
// program file) is not read on Linux: the build's version is the file version.
QString PegaVersao(const QString& arquivoPrograma = QString());
QString FormataVersao(const QString& versao);
// The position (0..23) of a module among the first 24 installed modules,
// compared in upper case without digits, "/" and "\"; 24 when absent.
int IndiceModulo(const QString& nomeModulo);
void TocaSom(const QString& arquivo);

// ---- help and lessons menu --------------------------------------------------------------------
// What a module form writes into the menu's hints before popping it up.
struct MenuCurso {
    QString topico;      // hint of "Como funciona ?"
    QString arquivoHelp; // hint of NomeHelp1
    QString licao;       // hint of "Curso Áudio-visual"
};
inline MenuCurso MenuCursoAtual;
void Comofunciona1Click();
void Cursoaudiovisual1Click();
void DownloadversonovadoCursoudiovisual1Click();
void Vertodososcursos1Click();
