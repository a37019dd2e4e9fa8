#pragma once
// Files, programs and transfers that every module uses: small file routines,
// picture conversions, starting and finding programs, and the FTP transfers
// to the update server and to the customer's own "cloud" space.
//
// Paths may come in the Windows form the screens compose ("\txt\x.txt"
// under the program folder); they go through JuntaCaminho.  Everything runs
// on the user-interface thread and blocks it while it works.

#include <QString>
#include <QStringList>

#include "platform/net/ClienteFtp.h"

#include <functional>

// ---- small file routines ----------------------------------------------------------

// Deletes the file when it exists.
void ApagaArquivo(const QString& arquivo);
// Copies source over destination (an existing destination is replaced).  On
// failure tells the user "Não foi possível fazer a cópia do arquivo (...) para
// (...)" and answers false.
bool CopiaArquivo(const QString& origem, const QString& destino);
// Size in bytes; 50 for a missing file (callers test "< 100" for "no file").
qint64 TamanhoArquivo(const QString& arquivo);
// Writes the text as the whole file, followed by CR LF.  Throws
// std::runtime_error when the file cannot be written.
void GravaArquivoTexto(const QString& arquivo, const QString& texto);
// Writes every line of FormProceda->MemoApoio, each followed by CR LF.
void GravaMemoApoio(const QString& arquivo);
// Mode "N": every line into FormProceda->MemoApoio, and the last line into
// texto; any other mode: the first line.  A missing file gives an empty text.
void LeArquivoTexto(const QString& arquivo, const QString& modo, QString& texto);
// A file named nome in the current folder holding one empty line, and its copy
// pasta + nome + ".db".
void CriaArquivoDb(const QString& nome, const QString& pasta);
// Makes the folder current; errors are ignored.
void MudaPasta(const QString& pasta);
// Creates a working folder under the program folder when it is missing: the
// relative part is taken in lower case (the program folder keeps its case).
// Errors are ignored.  An absolute path outside the program folder is created
// as given.
void CriaPastaSistema(const QString& pasta);
// Adds the file to the zip archive (created when missing; an entry of the same
// name is replaced).  False when the archive cannot be written.
bool CompactaArquivo(const QString& arquivo, const QString& zip);
// Extracts every member of the zip archive into the folder (made when
// missing), replacing files of the same name.  A member whose name would
// land outside the folder (absolute, or climbing with "..") is skipped.
// The number of files written; -1 when the archive cannot be read.  With
// `soMembro`, only the member of exactly that name is extracted.
int ExtraiZip(const QString& zip, const QString& destino, const QString& soMembro = QString());
// True when every member of the archive stays inside the folder it is
// unpacked into: no absolute name, no drive, no "..", no symbolic link.
// False also when the archive cannot be read.  For archives that came from
// elsewhere and are refused whole rather than unpacked in part.
bool ZipSeguro(const QString& zip);

// ---- conversions and programs ------------------------------------------------------

// Writes a JPEG of quality 100 next to the bitmap, extension ".JPG".
bool BmpParaJpg(const QString& bitmap);
// Renders every page of the PDF to folder-of-jpg + "p001" + name-of-jpg,
// "p002" + ..., at the resolution ("150x150" or "150").  A missing renderer is
// told to the user; a failed conversion throws std::runtime_error
// ("ERRO: init_args: Access violation.").
void PdfParaJpg(const QString& pdf, const QString& jpg, const QString& resolucao);
// Whether a spreadsheet program is installed (LibreOffice Calc stands for
// Excel); tells the user when it is not.
bool TemExcel();
// Starts the command line and returns at once; errors are not reported.
void ExecutaPrograma(const QString& linhaComando);
// Whether a running process has that executable (file name or whole path,
// letter case ignored).
bool ProcessoAtivo(const QString& programa);

// ---- transfers -----------------------------------------------------------------------

// The update server's account, read from "atualizacao.ini" in the program
// folder, section [servidor]: host, porta, usuario, senha.  It is kept mode
// 0600 by whoever installs it and is never built into the program.
// The key arquivoca names a PEM bundle trusted for the FTP servers'
// certificates (this one's and the customer's cloud space); empty: the
// system's store.
struct ContaAtualizacao {
    QString host;
    int porta = 21;
    QString usuario;
    QString senha;
    QString arquivoCa;
    bool valida() const { return !host.trimmed().isEmpty() && !usuario.isEmpty(); }
    ContaFtp ftp() const { return ContaFtp{host, porta, usuario, senha, arquivoCa, 20}; }
};
ContaAtualizacao ContaServidorAtualizacao();

// The address of a path on the update server.  A host written with "http://"
// or "https://" is taken as a web address; any other is the FTP server (TLS).
QString UrlServidorAtualizacao(const ContaAtualizacao& conta, const QString& caminho);

// Probing the update site, never longer than TempoLimiteProvedor seconds.
// soConecta: only the connection (and the FTP login); otherwise the file
// itself is asked for, without fetching it.
enum class RespostaProvedor { Respondeu, SemConexao, Recusou };
inline int TempoLimiteProvedor = 8;
RespostaProvedor ConsultaProvedor(const QString& url, const QString& usuario, const QString& senha, bool soConecta,
                                  QString* erro = nullptr);

// Whether a file of that name may be fetched: programs, libraries, scripts and
// installer packages are never fetched (the program never runs code it
// downloaded).
bool ArquivoPodeSerBaixado(const QString& arquivo);

QString ArquivoCaFtp();

// One FTP operation of the wrappers below: through the transfer window when
// it has installed itself (progress, cancel, protocol log), otherwise on this
// thread.  A download of a program is refused before any connection.
enum class OperacaoFtp { Enviar, Receber, Remover };
using FuncaoTransfereFtp = std::function<ResultadoFtp(OperacaoFtp operacao, const ContaFtp& conta, const QString& pastaRemota,
                                                      const QString& arquivo, const QString& arquivoLocal)>;
inline FuncaoTransfereFtp TransfereFtpGancho;
ResultadoFtp TransfereFtp(OperacaoFtp operacao, const ContaFtp& conta, const QString& pastaRemota, const QString& arquivo,
                          const QString& arquivoLocal);

// Fetches a missing file from the update server into local folder + file.
// semPergunta "S": no question; interativo "S": asks first (unless
// semPergunta) and shows transfer errors; visivel is kept for the callers.
// True when the file is there afterwards.
bool BaixaArquivo(const QString& pastaLocal, const QString& caminhoRemoto, const QString& arquivo,
                  const QString& semPergunta, const QString& interativo, const QString& visivel);
// Upload to / delete on the update server.
bool EnviaArquivoInternet(const QString& pastaLocal, const QString& pastaRemota, const QString& arquivo,
                          const QString& = QString());
bool RemoveArquivoInternet(const QString& pastaLocal, const QString& pastaRemota, const QString& arquivo,
                           const QString& = QString());
// The customer's cloud FTP space (settings of the "nuvens" tab).  Each empty
// setting is told to the user and the call fails without transferring.
bool EnviaArquivoNuvem(const QString& pastaLocal, const QString& pastaRemota, const QString& arquivo,
                       const QString& endereco, const QString& login, const QString& senha);
bool RecebeArquivoNuvem(const QString& pastaLocal, const QString& pastaRemota, const QString& arquivo,
                        const QString& endereco, const QString& login, const QString& senha);
bool RemoveArquivosInternet(const QString& pastaRemota, const QString& arquivo, const QString& endereco,
                            const QString& login, const QString& senha);
