#pragma once
// Files attached to an activity, kept zipped in the installation's cloud
// FTP space and listed in the attachment table of the list shown.
//
// Every file sent gets a name of its own (the activity's digits, then a
// number free in that activity), so that a second file never replaces the
// first.  A fetched archive is unpacked only when none of its members could
// land outside the activity's folder, and that folder's name is built from
// customer, number and sender reduced to plain characters.  The FTP
// password travels only to the transfer routine, never to the log.

#include <QString>

struct TabelasAtividade;

struct ContaNuvem {
    QString pasta, endereco, login, senha;
    // The "nuvens" settings of the global configuration.
    static ContaNuvem DaConfiguracao();
};

// The name under which a file is sent: "AT" + the number's digits + the
// selected attachment's record number (none: empty), made distinct with
// "-2", "-3" ... from the names the activity already has.
QString NomeBaseAnexo(const QString& numero, const QString& recnoSelecionado, const QString& recnoAtividade,
                      const QString& tabelaAnexo);
// Copies, zips and sends the file; on success records the attachment row.
// The name sent, or empty (a failed transfer is told and writes nothing).
QString EnviaAnexo(const TabelasAtividade& tabelas, const QString& recnoAtividade, const QString& numero,
                   const QString& arquivo, const QString& recnoSelecionado, const ContaNuvem& conta);
// The folder a fetched attachment is unpacked into:
// parlex/anexo/recebido/<customer>_<number>_<sender>, each part reduced to
// letters, digits, "-" and "_".
QString PastaRecebimentoAnexo(const QString& cliente, const QString& numero, const QString& remetente);
// Fetches "<nome>.zip" and unpacks it in the folder above; the folder, or
// empty when the transfer failed or the archive was refused.
QString TrazAnexo(const QString& nome, const QString& cliente, const QString& numero, const QString& remetente,
                  const ContaNuvem& conta);
// Whether the user may remove the attachment: its sender or the activity's creator.
bool PodeRemoverAnexo(const QString& usuario, const QString& remetente, const QString& criador);
// Removes "<nome>.zip" from the cloud space and then its row.
bool RemoveAnexo(const QString& tabelaAnexo, const QString& recnoAnexo, const QString& nome, const ContaNuvem& conta);
