#pragma once
// A customer's files beside its data: the PDF document kept in the
// company's cloud FTP space (one archive arq<id>.zip per customer, unpacked
// locally into nuvem/clipdf/), and the clone that starts a new customer from
// a copy of the current one.  No widgets: the screens open files and ask
// their questions.

#include <QString>

class Conexao;
class Consulta;

// The cloud space's settings (configventro, loaded into the global state).
struct ContaNuvemCliente {
    QString endereco, pasta, login, senha;
};
ContaNuvemCliente ContaNuvemConfigurada();
// The local folder of the documents, ending in "/".
QString PastaNuvemClientes();
// "arq" + the customer's id.
QString ArquivoNuvemCliente(const QString& idCliente);
// The first missing setting (address, folder, login, password) as the
// message to show after the nickname; empty when all are set.
QString FaltaContaNuvemCliente(const ContaNuvemCliente& conta);

// Sending: the chosen PDF copied over arq<id>.pdf, packed into arq<id>.zip
// and the archive uploaded.  False when a step failed (the transfer reports
// its own missing settings and errors).
bool EnviaDocumentoCliente(const QString& pdfEscolhido, const QString& idCliente, const ContaNuvemCliente& conta);
// Fetching: the archive downloaded and unpacked.  False when it did not come.
bool TrazDocumentoCliente(const QString& idCliente, const ContaNuvemCliente& conta);
// The local document ready to open: the PDF when it is there, else the
// archive unpacked; empty when neither is there (nothing is transferred).
QString DocumentoLocalCliente(const QString& idCliente);

// The clone.  Refused (the pending clone's existence) while a customer
// still carries the clone marker; otherwise the current row of `cliente` is
// copied into a new customer named by the marker, with a number of its own
// and today as `clientedesde`, under the customers' lock in one unit.  On
// failure `erro` holds the reason in Portuguese; the server's text is
// logged.
enum class ResultadoClone { Clonado, Pendente, Falhou };
ResultadoClone ClonaCliente(Conexao& conexao, Consulta& cliente, QString* erro = nullptr);

// A picture as stored: JPEG bytes of the image file (a bitmap, or any other
// kind, converted at quality 100); empty when the file is no picture.
QByteArray ImagemComoJpeg(const QString& arquivo);
// Writes the picture of the file into the customer's `foto` or `assinatura`
// (an empty file name clears it).  False when the file is no picture or the
// write failed.
bool GravaImagemCliente(Conexao& conexao, qint64 recno, const QString& coluna, const QString& arquivo);
