#pragma once
// The pieces under the backup: each table written as an SQL script from one
// snapshot of its database, and a restore that loads the scripts into a
// scratch database, checks them and swaps them in with one RENAME TABLE.
//
// A script is what the server's dump tool writes (it loads with the mariadb
// client), ending with the line "-- Conferencia: linhas=<n> checksum=<c>":
// the rows and the CHECKSUM TABLE of the table at the snapshot.  A restore
// refuses a script whose table comes out otherwise; scripts of earlier
// versions, which carry no such line, must at least end as the dump tool
// ends them.
//
// The scratch database of a restore is <database>_zrst, the replaced tables
// wait in <database>_zant until the swap stood.  A marker table in the
// scratch database tells a later start how far a killed restore got.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Conexao;

// The folder of the option files and the unpacked scripts:
// <program folder>/tmp/copia, only its owner may enter (0700).  Empty when it
// cannot be made so.
QString PastaTrabalhoBackup();
// Makes the folder (and its parents) and closes it to anyone but the owner.
bool CriaPastaPrivada(const QString& pasta);

// One snapshot of one database, read on links of its own.  Tables that are
// not transactional (MyISAM of older databases) are read under a read lock
// of their own instead.
class InstantaneoBanco {
public:
    explicit InstantaneoBanco(const Conexao& origem);
    ~InstantaneoBanco();
    InstantaneoBanco(const InstantaneoBanco&) = delete;
    InstantaneoBanco& operator=(const InstantaneoBanco&) = delete;

    // Opens the links and takes the snapshot; false with erro().
    bool abre();
    const QString& erro() const { return erro_; }
    // Writes the table's script into `arquivo` (mode 0600, replaced).  False
    // with `erro`; a partial file is removed.
    bool copia(const QString& tabela, const QString& arquivo, QString* erro);

private:
    bool transacional(const QString& tabela);
    std::unique_ptr<Conexao> instantaneo_, trava_;
    QString erro_;
    QHash<QString, QString> motores_;
};

// The check line of a script: rows and checksum; false when the script has
// none (`completo` then tells whether it ends as a finished dump does).
struct ConferenciaScript {
    bool temConferencia = false;
    bool completo = false;
    qint64 linhas = -1;
    QString checksum;
};
ConferenciaScript LeConferencia(const QString& arquivo);

// The scratch and the holding database of a restore over `banco`.
QString BancoRestauracao(const QString& banco);
QString BancoAnterior(const QString& banco);

// A restore that a kill stopped halfway, finished or undone, for each
// database of the connections given (duplicates are looked at once).  One
// line per database in which something was found; a restore still running
// (its lock held) is left alone.
QStringList RetomaRestauracoes(const QList<Conexao*>& conexoes);

// ---- the steps of a restore over one database, on the restore's own link ----
// Where the server keeps its data: two links that give the same text reach
// the same server, and one RENAME TABLE can swap the tables of both.
QString IdentidadeServidor(Conexao& c);
// A fresh scratch database (the live one's character set) with its marker
// "carregando"; an earlier holding database must be gone or empty.
bool PreparaBancoRestauracao(Conexao& controle, const QString& banco, QString* erro);
// The table as loaded into the scratch database against the script's check
// line.  False with what differs.
bool ConfereTabelaRestaurada(Conexao& controle, const QString& banco, const QString& tabela,
                             const ConferenciaScript& esperado, QString* erro);
// Every table checked: the markers of the server's databases say so (a
// later start finishes the swap).
bool MarcaRestauracaoConferida(Conexao& controle, const QStringList& bancos);
// One RENAME TABLE on the server: each live table to the holding database,
// each restored one into its place.  `bancos` maps a live database to its
// tables.  All or nothing, as the server does it.
bool TrocaTabelasRestauradas(Conexao& controle, const QList<QPair<QString, QStringList>>& bancos, QString* erro);
// The reverse of a swap that stood on one server while another failed.
bool DesfazTroca(Conexao& controle, const QList<QPair<QString, QStringList>>& bancos, QString* erro);
// Drops the holding and scratch databases of a restore over `banco`.  False
// when one stays (the next start's RetomaRestauracoes meets it again).
[[nodiscard]] bool LimpaBancosRestauracao(Conexao& controle, const QString& banco);
// The named lock a restore over `banco` holds while it runs.
QString NomeTravaRestauracao(const QString& banco);
