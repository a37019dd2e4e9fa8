#pragma once
// The database bootstrap: where the program is installed, which account it
// uses, whether this machine is the server, a workstation or a stand-alone
// machine, and which host and database every connection of FormProceda
// points at.  TFormProceda::FormCreate and TFormProceda::CarregaSenha run the
// sequence; the routines below are its steps, also called by the database
// set-up form after it saved the two files:
//
//   zelvar.ini  first line "SERVIDOR IP...", "REDE IPSERVIDOR=<ip>  IPLOCAL=<ip>"
//               or "LOCAL IP" (which machine holds the shared database)
//   zelsql.ini  the scrambled account (see RotinasTexto.h)
//
// The local MySQL server of each machine is the private MariaDB of the
// program folder (<program folder>/mysql), started when nothing answers.
// Every connection must come from a server that keeps table names in lower
// case (lower_case_table_names=1); another one is refused.

#include <QList>
#include <QString>
#include <functional>

class Conexao;
struct ParametrosConexao;
class ServidorMariaDbPrivado;

// The database set-up form, opened in mode "CRIACAO" (a new server) or
// "EDICAO" (the account no longer works); installed by the screens.
inline std::function<void(const QString& modo)> ConfigMySqlGancho;

// ---- names -------------------------------------------------------------------

// The database names of a program folder: the path without its leading "/"
// (and without a drive), separators removed, lower case; characters that
// cannot stand unquoted in a database name are dropped too, since other
// routines write "<name>tmp.<table>" as it is.  The connections use its first
// 20 or 30 characters.
struct NomesBanco {
    QString completo;  // every character
    QString nome20;    // first 20: the local, scratch and (from start-up on) shared database
    QString nome30;    // first 30: the shared database before start-up chose
    QString tmp() const { return nome20 + QStringLiteral("tmp"); }
};
NomesBanco NomesBancoDaPasta(const QString& pasta);

// The folder the databases are named after: a companion analysis program in
// "analise/zelvarspedpiscofins" uses its parent's databases (the start folder
// loses its last 20 characters).
QString PastaDeControle(const QString& pastaInicial);

// The names of this run (from the program folder at start-up).
const NomesBanco& NomesBancoAtual();
void DefineNomesBanco(const NomesBanco& nomes);

// ---- zelvar.ini ----------------------------------------------------------------

// The server address of a workstation line: from the 17th character up to the
// one before "IPLOCAL", trimmed.
QString EnderecoServidorDaLinha(const QString& linha);

// The role and server address that a first line of zelvar.ini gives, on a
// machine whose own address is ipMicro.  existe false: no file.  ipServidor
// comes in with the current value (kept by a line that names no server) and
// goes out as the new one; papel goes out "SERVIDOR" or "ESTACAO".
void InterpretaArquivoServidor(bool existe, const QString& linha, const QString& ipMicro,
                               QString& ipServidor, QString& papel);

// Reads zelvar.ini of the program folder into FormProceda->IpServidor and
// PapelMaquina.  A file that cannot be read leaves both as they were.
void LeArquivoServidor();

QString CaminhoZelvarIni();
QString CaminhoZelsqlIni();

// ---- servers and connections ----------------------------------------------------

// Where the local server is reached: by default the private server of the
// program folder (its socket and port).  Tests point it at the test server.
ParametrosConexao EnderecoServidorLocal();
void DefineEnderecoServidorLocal(const ParametrosConexao& endereco);
void RestauraEnderecoServidorLocal();
// The TCP port of the shared server of a network (3306); tests change it.
unsigned PortaServidorRede();
void DefinePortaServidorRede(unsigned porta);

// The private server of this program folder (created on first ask; started
// only by IniciaServidorLocal).
ServidorMariaDbPrivado& ServidorLocal();
// Starts the private server when it does not answer; false with the reason in
// *erro.
bool IniciaServidorLocal(QString* erro = nullptr);
// Leaves the private server: it stops when no other session of the program
// uses it (ServidorMariaDbPrivado::para).
void ParaServidorLocal();
// The start-up's step: joins the sessions of the program folder's private
// server, starting it when nothing answers (IniciaServidorLocal); false, with
// the reason in *erro, when the local server does not answer afterwards.
bool UsaServidorLocal(QString* erro = nullptr);
// How this run's first start of the private server found it.
enum class ServidorLocalAoIniciar {
    NaoUsado,      // not started by this run (another server, or not yet)
    Iniciado,      // it was not running: this run started it
    DeixadoAtivo,  // running, used by no session: the previous one ended without stopping it
    EmUso,         // running for another session of the program on this machine
};
ServidorLocalAoIniciar SituacaoServidorLocalAoIniciar();
// Set by IniciaServidorLocal; a test sets it to stand for a start.
void DefineSituacaoServidorLocalAoIniciar(ServidorLocalAoIniciar situacao);
// The reconnection's first step when a link fails: when the connection
// points at this machine's private server (one that IniciaServidorLocal
// brought up in this process) and that server no longer answers (killed,
// crashed), starts it again with the same data folder and settings.  True
// when it was started again; false at once for any other server.
bool ReativaServidorLocal(const Conexao& conexao);

// Points a connection at the local server (host, port, socket), keeping its
// account and database.
void ApontaServidorLocal(Conexao& conexao);
// Points a connection at the shared server of a network.
void ApontaServidorRede(Conexao& conexao, const QString& ip);

// The refusal of a server that does not keep table names in lower case.
QString MensagemServidorSemMinusculas(const QString& host);
// Connects and checks the server: a server without lower_case_table_names=1
// is disconnected again and the call fails with the message above in *erro.
// Other failures give why in Portuguese (refused account, missing database,
// server that does not answer) with the error's number.
bool ConectaVerificando(Conexao& conexao, QString* erro = nullptr);
// Connects when not connected yet; true when the connection is up.
bool ConectaSeNecessario(Conexao& conexao);

// Creates, when missing, the local database and the scratch database on the
// local server ("create database if not exists").  False with the server's
// message in *erro.
bool CriaBancosLocais(QString* erro = nullptr);

// The local server's version text ("select version()"), empty when it does
// not answer with the account of the run.
QString VersaoServidorLocal();
// The digits of a version text as one number (5.0.51 gives 5051).
long long VersaoNumerica(const QString& versao);

// ---- the steps -----------------------------------------------------------------------

// Points ZelvarRede and TmpRede at the server of IpServidor, tests the link
// and closes it again; on failure asks whether to open the set-up form (any
// answer but "SIM" ends the program).  Nothing when IpServidor is empty.
void ConectaRede();
// Points ZelvarLocal at the local database and connects it, starting the
// local server when it does not answer.  When nothing helps, tells the user
// and ends the current action silently.
void AtivaMySqlLocal();
// The drive of the local MySQL installation: Linux has no drives, so always
// empty (the program folder's drive, also empty, stands for it).
QString DescobreDriveMySql();
// Copies host, port, socket, database and account of ZelvarRede.
void CopiaConexaoRede(Conexao& conexao);

// Ending the program (a workstation without its server, a refused set-up)
// goes through EncerraProcesso of core/Sql.h; when a test's handler returns,
// the refused action still ends there, silently.
[[noreturn]] void EncerraPrograma();

// ---- installed modules ------------------------------------------------------------------

// Short code and name of the program's modules and editions, in the order the
// shell and the document opener use; the first two codes take "ERP" when the
// running module is the ERP module.
struct ModuloInstalado {
    QString codigo;
    QString nome;
};
QList<ModuloInstalado> ModulosInstalados(const QString& nomeModuloAtivo);
