#pragma once
// Backup and restore of the databases, one table at a time, for the script
// form (TBackupScript: "<base>/backupScp/<yyyymmdd>/<table>.sql") and the zip
// form (TBackupArq: "<base>/Backup/<yyyymmdd>/<table>.zip" holding the one
// member "<table>.sql").
//
// The program writes each table's script itself, every table of a database
// from one snapshot of it (a sale and its lines as they stood together), the
// files readable by their owner only (0600, in 0700 folders).  A restore
// loads the scripts with the mariadb client into a scratch database, with
// the session the program creates its tables with, checks each table
// against the rows and checksum its script recorded, and only then puts
// them in place of the live ones with one RENAME TABLE: it is whole or it
// did not happen.  A kill halfway is sorted out at the next start
// (RetomaRestauracaoInterrompida).  The client gets the account in a 0600
// option file in the program's own 0700 folder, never on the command line.
// A restore is refused while any other user has been active within the
// presence limit.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Conexao;

enum class FormatoBackup { Script, Zip };

// One catalogue line as the forms read it.
struct LinhaCatalogoBackup {
    QString descricao;  // between the first "(" and the next ")", trimmed
    QString tabela;     // between "[" and "]", trimmed, lower case
    QChar local;        // the letter after "@": 'R' or 'L'
    bool site = false;  // the line holds "Site"
};
bool LeLinhaCatalogoBackup(const QString& linha, LinhaCatalogoBackup& lida);

// The catalogue line of a month's activity log, and its insertion into the
// catalogue (kept sorted; a line already there is not added again).
QString LinhaLogBackup(const QDate& mes);
void AcrescentaLinhaCatalogo(QStringList& catalogo, const QString& linha);

// A table offered by the form.
struct ItemBackup {
    QString descricao;
    QString tabela;
    QChar local;  // 'R' shared database, 'L' this machine's own
    // The file's name without its extension; empty: the table's.  A table
    // kept in both databases (the booklet and note layouts) has its shared
    // copy in "<table>.rede" beside this machine's "<table>".
    QString arquivo;
    QString nomeArquivo() const { return arquivo.isEmpty() ? tabela : arquivo; }
    bool operator==(const ItemBackup&) const = default;
};

// This machine makes the network's backup: none is designated, or the
// designated value holds this machine's fingerprint.
bool EhMaquinaBackup();

// The tables to back up: the monthly logs of the last 31 steps of 31 days
// are added to the catalogue first; a machine that is not the backup machine
// gets only the tables of its own database (on a workstation: the "@L"
// lines); a table is listed once, and only when it exists in its database.
// A table the catalogue names in both databases is listed from each when this
// machine's database is another than the shared one (a workstation's, or a
// server's whose long folder name gives it a longer name), and once otherwise.
// The zip kind knows no backup machine (a workstation always copies only its
// own tables) and leaves out tables without rows, "Site" tables excepted.
QList<ItemBackup> ListaBackup(QStringList& catalogo, const QDate& hoje, FormatoBackup formato = FormatoBackup::Script);
// The tables whose file is in the folder (the logs of the last 41 steps of 31
// days added to the catalogue first), under the same machine rule.
QList<ItemBackup> ListaRestauracao(QStringList& catalogo, const QString& pasta, FormatoBackup formato,
                                   const QDate& hoje);

// The folder of a day's backup: <base>/backupScp/<yyyymmdd> or
// <base>/Backup/<yyyymmdd>.
QString PastaRaizBackup(const QString& base, FormatoBackup formato);
QString PastaBackupDoDia(const QString& base, FormatoBackup formato, const QDate& dia);
// The folder of a new backup of the day: the day's folder while it holds no
// backup file, else the first of <yyyymmdd>-2, <yyyymmdd>-3 ... that holds
// none.  A second backup of a day never replaces the first.
QString PastaNovaBackup(const QString& base, FormatoBackup formato, const QDate& dia);
// Whether a folder holds a backup file of the kind (*.sql or *.zip).
bool PastaTemBackup(const QString& pasta, FormatoBackup formato);
// The file of a table in a folder: <table>.sql or <table>.zip.
QString ArquivoBackup(const QString& pasta, const QString& tabela, FormatoBackup formato);
// The file of an item: its own name, or its table's.
QString ArquivoBackup(const QString& pasta, const ItemBackup& item, FormatoBackup formato);

// What a job did.
struct ResultadoBackup {
    int feitas = 0;
    QStringList falhas;  // "<table>: <what the tool said>"
    bool ferramentaAusente = false;
    QString ferramenta;  // the missing program
    bool recusado = false;
    bool ok() const { return !ferramentaAusente && !recusado && falhas.isEmpty(); }
};

// Called after each table (index, count) and while a tool runs (-1, -1).
using AndamentoBackup = std::function<void(int feitos, int total)>;

// Dumps the tables into the folder.  Every table is tried; a table that
// fails loses its partial file and is named in `falhas`.  Only when all
// succeeded is ultimobackup of this machine's configuration stamped with the
// server's date and time (and UltimoBackup with it).
ResultadoBackup ExecutaBackup(const QList<ItemBackup>& itens, const QString& pasta, FormatoBackup formato,
                              const AndamentoBackup& andamento = {});

// Asks the server to repair each table before a zip copy ("repair table"),
// on the database the table lives in; `aviso` is told each table first.
// Tables the server could not repair are in `falhas` with its text; an
// engine that repairs nothing (InnoDB) only says so and counts as done.
ResultadoBackup ReparaTabelas(const QList<ItemBackup>& itens,
                              const std::function<void(const QString& tabela)>& aviso = {});

// The users other than the logged one whose presence stamp is within the
// limit of the heartbeat (60.48 s), by the server's clock.
QStringList OutrosUsuariosAtivos();

// Loads the tables' files from the folder into their databases, refused
// (nothing loaded) while another user is active.  All tables or none: on
// any failure `falhas` names the table and the live data are as they were
// (`feitas` 0).  `observador` sees each statement of the restore's own links.
ResultadoBackup ExecutaRestauracao(const QList<ItemBackup>& itens, const QString& pasta, FormatoBackup formato,
                                   const AndamentoBackup& andamento = {},
                                   const std::function<void(const QString&)>& observador = {});

// At the start: removes what a killed backup or restore left in the
// program's folder and finishes or undoes a restore a kill interrupted.
// The text to tell the user (empty when there was none).
QString RetomaRestauracaoInterrompida();

// After a restore: the marker "<base>/restaura.txt" that makes the next
// start run the version fix-ups.
bool GravaMarcaRestauracao(const QString& base);
