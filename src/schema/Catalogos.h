#pragma once
// The three catalogues of rights and options and the routines that turn them
// into rows.
//
// The catalogues travel with the program as text (src/schema/catalogos/,
// compiled in as resources) and are read into FormProceda at start-up:
//   SenhaBase       rights          -> vensenblob, one row per user and key
//   ConfigBase      network options -> cfblob, one row per key
//   ConfigBaseLocal machine options -> cfgrlblob<n>, one row per key
// A line is
//   [group]<screen>(action)|detail!{key}#T  &VM        (a right)
//   [group]<screen>(action){key}/F\   &VM              (an option)
// with every part but group and key optional.  Each part is taken between
// the first occurrence of its opening and of its closing character.
//
// The checks compare the stored rows with a catalogue in memory: one read of
// the rows, then at most a handful of statements for what changed.  The
// catalogues have thousands of lines and the rights check runs at every
// login, so the number of statements must not grow with them.

#include <QString>
#include <functional>
#include <QStringList>

class TFormProceda;

struct LinhaCatalogo {
    QString principal, secundario, terciario, quaternario, nome, status, mobile;
};

// Parts of a catalogue line.  For a right (`opcao` false) the status is the
// character after the first "#", or the line's first character when it has
// none (a "[" that grants nothing); for an option, the text between the first
// "/" and the first "\".  The mobile tag is up to 50 characters after the
// first "&", trimmed.
LinhaCatalogo InterpretaLinhaCatalogo(const QString& linha, bool opcao);

// The catalogue texts as compiled into the program, one entry per line.
QStringList CatalogoDireitos();
QStringList CatalogoOpcoesRede();
QStringList CatalogoOpcoesLocal();

// Fills SenhaBase, ConfigBase and ConfigBaseLocal of the form.
void CarregaCatalogos(TFormProceda& proceda);
// At start-up, once FormProceda exists: loads the catalogues into it and
// plugs the option checks into the declarations of cfblob and cfgrlblob<n>.
void InstalaCatalogos();

// Gives the user (by nickname) a row with the given status ("T" or "F") for
// every right of the catalogue the user lacks.  False when the user has no
// id or a statement failed (inside a transaction: the caller's to undo).
// `mostra` false keeps failures off the screen: a caller inside a
// transaction tells the user after its rollback.
bool CriarPrimeiroDireito(const QString& apelido, const QString& status, bool mostra = true);
// Brings a user's rights rows in line with the catalogue: missing keys are
// added with the catalogue's default, stored ones keep their status and take
// the catalogue's tree levels and mobile tag, keys no longer listed (and
// duplicate rows of one key) are deleted.  `andamento`, when given, hears
// (0, total) before the catalogue is read and (n, total) after each line.
// False when the rows could not be read or written (logged as "Direitos");
// the next sign-in compares them again.
[[nodiscard]] bool VerificaDireitosNovos(const QString& idVendedor,
                                         const QString& tabela = QStringLiteral("vensenblob"),
                                         const std::function<void(int feito, int total)>& andamento = {});
// Moves the rights of the user's earlier text column vendedor.direitos into
// vensenblob (a line holding "[T]" was granted).  False when the rows could
// not be written (shown).
[[nodiscard]] bool TransfereDireitoAntigo(const QString& idVendedor);
// Brings cfblob / cfgrlblob<n> in line with their catalogue; does nothing
// while every row carries the catalogue's date.  False when the rows could
// not be read or written (shown or logged); the next start tries again.
[[nodiscard]] bool VerificaConfiguracaoRedeNova();
[[nodiscard]] bool VerificaConfiguracaoLocalNova();
// Reloads ListaConfigRede(Total) from cfblob and ListaConfigLocal(Total) from
// cfgrlblob<n>.
void MontaMemoConfigoRedeLocalDireito();
// Fills ListaDireitos with the lower-cased keys the user holds (status "T").
void CarregaListaDireitos(const QString& idVendedor);
