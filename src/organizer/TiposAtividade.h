#pragma once
// The activity types (`icatividade`) and their operating procedures: the
// scratch tree by sector, the checks of the register grid, the delete
// guard, and the two procedure documents kept zipped on the program's file
// server ("/public/procedimentos/doc" and ".../pdf") with their upload logs,
// newest entry first.

#include <QString>
#include <QStringList>

class Consulta;

QStringList OpcoesTipoAtividade();   // "Operação Manual", "Automática Ventro"
QStringList OpcoesPeriodicidade();   // "Mensal" ... "240 min"

// A typed "Tipo" or "Periodicidade": empty, or a piece of the pick list's
// text (case ignored).  A refusal is told.
bool AceitaOpcaoLista(const QString& digitado, const QStringList& opcoes);

// The tree picture of a type: 4 for an automatic type; else 2 with both
// documents, 0 with the PDF only, 1 without a PDF.
int FiguraTipoAtividade(const QString& tipoAtividade, const QString& linkDoc, const QString& linkPdf);
// Rebuilds the scratch `tree` (on Tmp) with one row per type under its
// sector ("Vazio" when it has none).  The number of types; -1 when the table
// could not be filled (shown by the executor).
[[nodiscard]] int MontaTreeTiposAtividade();
// The type number of a tree entry ("NOME [12]" → "12"), empty for a sector.
QString RecnoEntradaTipo(const QString& entrada);

// The checks before a type is saved, in order; the offending field's name,
// empty when it may be saved.  An empty kind becomes "Operação Manual".
QString ValidaGravacaoTipo(Consulta& registro);
// Whether the type may be deleted: no document on the server, not in the
// service profiles, and the user's yes when open activities use its name.
bool PodeExcluirTipo(const QString& nome, const QString& linkDoc, const QString& linkPdf);

// "doc" or "pdf": the local folder (program folder + procedimentos/<tipo>),
// the remote folder and the archive's name ("doc12.zip").
QString PastaLocalProcedimento(const QString& tipo);
QString PastaRemotaProcedimento(const QString& tipo);
QString ArquivoProcedimento(const QString& tipo, const QString& recno);
// Copies the chosen file as <tipo><recno><extension>, zips it, sends the
// archive, and on success records its name and prepends the log entry.
bool EnviaDocumentoTipo(const QString& recno, const QString& tipo, const QString& arquivo);
// Records a sent archive: the link and the entry "[ moment - user ] Upload DOC".
bool RegistraEnvioDocumento(const QString& recno, const QString& tipo, const QString& arquivoZip);
// After the yes, removes the archive from the server; the link is cleared
// whatever the server said.
bool RemoveDocumentoTipo(const QString& recno, const QString& tipo, const QString& nome, const QString& link);
// Fetches and unpacks the archive; the unpacked file's path, or empty.
QString BaixaDocumentoTipo(const QString& recno, const QString& tipo, const QString& link, const QString& extensao);
