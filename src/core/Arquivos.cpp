/*
 * Gathers the file work of the program: copying, text files, zip archives, picture and PDF
 * conversion, starting and finding programs, and FTP transfers. Local names are mostly resolved
 * through Caminho before use. The transfer routines build an account, from atualizacao.ini or from
 * the caller's cloud settings, and pass it to TransfereFtp, which applies the file type rule to
 * downloads and then uses either an installed hook or the FTP client. Failures come back as a
 * false result, a message or an exception, depending on the routine.
 */
#include "core/Arquivos.h"

#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/net/Curl.h"
#include "platform/net/ClienteFtp.h"
#include "platform/net/FalhaRede.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/ArquivoTexto.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/Processo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <zip.h>

#include <stdexcept>

namespace {

QString Caminho(const QString& arquivo) { return JuntaCaminho(arquivo); }

QString Apelido() { return UsuarioLogado; }

void Aviso(const QString& texto, const QString& titulo = QStringLiteral("Atenção")) {
    Mensagem(texto, titulo, QStringLiteral("OK"), 0, 255);
}

// Reports a transfer failure: to the user when asked to, always to the log
// (never with the account's password).
void RelataFalhaTransferencia(const QString& host, const QString& caminho, const ResultadoFtp& r, bool mostra) {
    const QString url = UrlFtp(host, 21, caminho, QString());
    if (mostra)
        Aviso(Apelido() + QStringLiteral(", não foi possível transferir o arquivo (") + url + QStringLiteral(") ") + r.erro);
    // A log that cannot be written must not replace the transfer failure being reported, so its
    // exception ends here.
    try {
        RegistraLog(QStringLiteral("Transferência FTP"), url + QStringLiteral(" ") + TextoRegistroFalha(r.erro, r.detalhe));
    } catch (...) {
    }
}

// Tests all four settings instead of stopping at the first blank one, so the user gets a message
// for each one missing. Text made only of spaces counts as blank.
bool ConfiguracaoNuvemCompleta(const QString& endereco, const QString& pastaRemota, const QString& login,
                               const QString& senha) {
    const QString inicio = Apelido() + QStringLiteral(", defina primeiro na configuração ");
    bool ok = true;
    const struct {
        const QString& valor;
        const char* texto;
    } itens[] = {
        {endereco, "de FTP na aba nuvens qual o endereço na web para armazenar os arquivos !!!"},
        {pastaRemota, "de FTP na aba nuvens qual a pasta na web para armazenar os arquivos !!!"},
        {login, "de FTP na aba nuvens qual o login na web para armazenar os arquivos !!!"},
        {senha, "de FTP na aba nuvens qual a senha na web para armazenar os arquivos !!!"},
    };
    for (const auto& item : itens) {
        if (item.valor.trimmed().isEmpty()) {
            Aviso(inicio + QString::fromUtf8(item.texto));
            ok = false;
        }
    }
    return ok;
}

QString ComBarra(const QString& pasta) {
    QString p = Caminho(pasta);
    // An empty path gets no slash, as a lone "/" would mean the root of the disk.
    if (!p.isEmpty() && !p.endsWith(u'/')) p += u'/';
    return p;
}

} // namespace

// ---- small file routines ----------------------------------------------------------------

void ApagaArquivo(const QString& arquivo) {
    const QString c = Caminho(arquivo);
    // A missing file is no error, and a folder of that name is left alone. The result of the
    // removal is not reported.
    if (QFileInfo(c).isFile()) QFile::remove(c);
}

bool CopiaArquivo(const QString& origem, const QString& destino) {
    // Callers pass names relative to the program folder.
    if (QDir::currentPath().toLower() != PastaPrograma().toLower()) QDir::setCurrent(PastaPrograma());
    const QString o = Caminho(origem);
    const QString d = Caminho(destino);
    bool ok = QFileInfo(o).isFile();
    if (ok) {
        // Copying a file onto itself counts as done, with nothing touched.
        if (QFileInfo(o).absoluteFilePath() == QFileInfo(d).absoluteFilePath()) return true;
        // Copy beside the destination and then replace it, so that a failed
        // copy never leaves the destination half written or gone.
        const QString lado = d + QStringLiteral(".copiando");
        // QFile::copy refuses an existing target, so a leftover from an interrupted copy has to go
        // first.
        QFile::remove(lado);
        ok = QFile::copy(o, lado);
        if (ok) {
            // QFile::rename does not overwrite either, so the old destination is removed just
            // before the finished copy takes its name.
            QFile::remove(d);
            ok = QFile::rename(lado, d);
        }
        if (!ok) QFile::remove(lado);
    }
    if (!ok)
        Mensagem(QStringLiteral("Não foi possível fazer a cópia do arquivo (") + origem + QStringLiteral(") para (") + destino +
                     QStringLiteral(")"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255);
    return ok;
}

qint64 TamanhoArquivo(const QString& arquivo) {
    const QFileInfo info(Caminho(arquivo));
    // A missing file, or a folder, answers 50 rather than 0 or -1, so this size does not tell a
    // caller whether the file exists.
    if (!info.isFile()) return 50;
    return info.size();
}

// Writes UTF-8 and ends the text with CR LF, so even an empty text gives a file of two bytes.
// Failure to write throws.
void GravaArquivoTexto(const QString& arquivo, const QString& texto) {
    QByteArray conteudo = texto.toUtf8();
    conteudo += "\r\n";
    if (!GravaArquivo(Caminho(arquivo), conteudo))
        throw std::runtime_error((QStringLiteral("Não foi possível gravar o arquivo ") + arquivo).toStdString());
}

void GravaMemoApoio(const QString& arquivo) {
    QByteArray conteudo;
    // Each line gets its own CR LF. Without a FormProceda the file is still written, empty.
    if (FormProceda)
        for (const QString& linha : FormProceda->MemoApoio) conteudo += linha.toUtf8() + "\r\n";
    if (!GravaArquivo(Caminho(arquivo), conteudo))
        throw std::runtime_error((QStringLiteral("Não foi possível gravar o arquivo ") + arquivo).toStdString());
}

// Mode "N" loads all the lines into MemoApoio and returns the last one; other modes return the
// first and leave MemoApoio alone. For lines A, B, C that is C against A. A missing file gives an
// empty text without an error, while one that cannot be read throws.
void LeArquivoTexto(const QString& arquivo, const QString& modo, QString& texto) {
    texto.clear();
    const QString c = Caminho(arquivo);
    if (!QFileInfo(c).isFile()) return;
    bool ok = false;
    const QStringList linhas = LeLinhas(c, &ok);
    if (!ok) throw std::runtime_error((QStringLiteral("Não foi possível ler o arquivo ") + arquivo).toStdString());
    if (modo == u"N") {
        if (FormProceda) FormProceda->MemoApoio = linhas;
        texto = linhas.isEmpty() ? QString() : linhas.last();
    } else {
        texto = linhas.value(0);
    }
}

void CriaArquivoDb(const QString& nome, const QString& pasta) {
    GravaArquivoTexto(nome, QString());
    const QString destino = ComBarra(pasta) + Caminho(nome) + QStringLiteral(".db");
    // The copy below would fail on an existing file, so the old one is removed first.
    QFile::remove(destino);
    QFile::copy(Caminho(nome), destino);
}

// The current folder belongs to the whole process, so relative paths used anywhere afterwards are
// affected.
void MudaPasta(const QString& pasta) { QDir::setCurrent(Caminho(pasta)); }

void CriaPastaSistema(const QString& pasta) {
    const QString programa = PastaPrograma();
    QString c = Caminho(pasta);
    // Only the part under the program folder is the program's own naming and
    // goes to lower case; the installation's own path keeps its letters.
    if (c.startsWith(programa + u'/')) c = programa + c.mid(programa.size()).toLower();
    else if (!c.startsWith(u'/')) c = JuntaCaminho(programa, c.toLower());
    // mkdir creates one level only, so the parent folder must already exist. With the program in
    // /opt/Zelvar, /opt/Zelvar/Fotos becomes /opt/Zelvar/fotos, while an absolute path elsewhere
    // keeps its letters.
    if (!QFileInfo(c).isDir()) QDir().mkdir(c);
}

// Puts one file into the archive under its bare name, without folders. The archive is created if
// needed, and an entry of the same name is replaced.
bool CompactaArquivo(const QString& arquivo, const QString& zip) {
    const QString origem = Caminho(arquivo);
    if (!QFileInfo(origem).isFile()) return false;
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(Caminho(zip)).constData(), ZIP_CREATE, &erro);
    if (!z) return false;
    // Start 0 and length -1 mean the whole file. libzip reads it when the archive is closed, so
    // the source must stay in place until then.
    zip_source_t* fonte = zip_source_file(z, QFile::encodeName(origem).constData(), 0, -1);
    bool ok = fonte != nullptr;
    if (ok) {
        const QByteArray nome = QFileInfo(origem).fileName().toUtf8();
        const zip_int64_t indice = zip_file_add(z, nome.constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        ok = indice >= 0;
        // A successful zip_file_add takes ownership of the source; only after a failed one must it
        // be freed here.
        if (!ok) zip_source_free(fonte);
        else zip_set_file_compression(z, zip_uint64_t(indice), ZIP_CM_DEFLATE, 9);
    }
    // The archive is really written at this point, so success is not known before. A failed
    // zip_close leaves the handle open, and zip_discard has to release it.
    if (zip_close(z) != 0) {
        zip_discard(z);
        ok = false;
    }
    return ok;
}

// Returns how many files were written, or -1 when the archive does not open. Entries that are
// skipped or fail are simply not counted, so 0 can also mean that soMembro was not found.
int ExtraiZip(const QString& zip, const QString& destino, const QString& soMembro) {
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(Caminho(zip)).constData(), ZIP_RDONLY, &erro);
    if (!z) return -1;
    const QString pasta = QDir::cleanPath(Caminho(destino));
    QDir().mkpath(pasta);
    const QString prefixo = pasta.endsWith(u'/') ? pasta : pasta + u'/';
    int gravados = 0;
    const zip_int64_t total = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < total; ++i) {
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat_index(z, zip_uint64_t(i), 0, &info) != 0 || !info.name) continue;
        QString nome = QString::fromUtf8(info.name);
        // Some archives store backslashes. They are turned round before the comparison, so
        // soMembro must be given with forward slashes.
        nome.replace(u'\\', u'/');
        if (!soMembro.isEmpty() && nome != soMembro) continue;
        // An archive made elsewhere must not write outside the folder it is
        // unpacked into.
        if (nome.startsWith(u'/') || (nome.size() > 1 && nome.at(1) == u':')) continue;
        // Cleaning the path resolves ".." before the prefix test. Unpacking into /dados/x,
        // "a/../b.txt" becomes /dados/x/b.txt and is kept, while "../b.txt" becomes /dados/b.txt
        // and is skipped. The slash ending prefixo also keeps /dados/xy from passing as /dados/x.
        const QString alvo = QDir::cleanPath(prefixo + nome);
        if (!alvo.startsWith(prefixo)) continue;
        // A name ending in a slash is a folder entry: it is created but not counted.
        if (nome.endsWith(u'/')) {
            QDir().mkpath(alvo);
            continue;
        }
        // Archives need not contain entries for their folders, so the parent is created for each
        // file.
        QDir().mkpath(QFileInfo(alvo).absolutePath());
        zip_file_t* membro = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!membro) continue;
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a
        // damaged entry leaves an existing file as it was.
        QSaveFile saida(alvo);
        bool ok = saida.open(QIODevice::WriteOnly);
        char bloco[65536];
        zip_int64_t lidos = 0;
        while (ok && (lidos = zip_fread(membro, bloco, sizeof bloco)) > 0)
            ok = saida.write(bloco, lidos) == lidos;
        zip_fclose(membro);
        // zip_fread ends with 0 at the end of the entry and with a negative value on an error, so
        // both the writes and the last read must be good before the commit.
        if (ok && lidos == 0 && saida.commit()) ++gravados;
        else saida.cancelWriting();
    }
    // Nothing was changed in the archive, so it is released without any attempt to write it.
    zip_discard(z);
    return gravados;
}

// Judges the archive as a whole from its entries, without unpacking: one unacceptable entry
// refuses it all, where ExtraiZip would just skip an entry with such a path. An archive that does
// not open is refused too.
bool ZipSeguro(const QString& zip) {
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(Caminho(zip)).constData(), ZIP_RDONLY, &erro);
    if (!z) return false;
    bool seguro = true;
    const zip_int64_t total = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; seguro && i < total; ++i) {
        const char* bruto = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        // A name that cannot be read cannot be judged, so it refuses the archive.
        if (!bruto) {
            seguro = false;
            break;
        }
        QString nome = QString::fromUtf8(bruto);
        nome.replace(u'\\', u'/');
        // ".." is looked for as a whole path part: "a/../b" is refused even though it would stay
        // inside the folder, while "a..b" passes.
        if (nome.startsWith(u'/') || (nome.size() > 1 && nome.at(1) == u':') || nome.split(u'/').contains(QStringLiteral("..")))
            seguro = false;
        // The top four bits of a Unix mode give the file type: a link of mode 0120777 masks to
        // 0120000 and is refused, a plain file of mode 0100644 masks to 0100000 and passes.
        zip_uint8_t sistema = 0;
        zip_uint32_t atributos = 0;
        // A member stored as a symbolic link (Unix mode in the high bits).
        if (zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &sistema, &atributos) == 0 &&
            sistema == ZIP_OPSYS_UNIX && ((atributos >> 16) & 0170000) == 0120000)
            seguro = false;
    }
    zip_discard(z);
    return seguro;
}

// ---- conversions and programs -------------------------------------------------------------

bool BmpParaJpg(const QString& bitmap) {
    const QString origem = Caminho(bitmap);
    QImage imagem(origem);
    if (imagem.isNull()) return false;
    const QFileInfo info(origem);
    // The JPG goes beside the source. Only the last extension is dropped, so "foto.loja.bmp" gives
    // "foto.loja.JPG".
    const QString destino = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".JPG");
    return imagem.save(destino, "JPG", 100);
}

// Renders the pages into a temporary folder and then copies them to the names callers expect. A
// missing pdftoppm only shows a message and returns normally; a failed rendering or copy throws.
void PdfParaJpg(const QString& pdf, const QString& jpg, const QString& resolucao) {
    // The pages are drawn by poppler's pdftoppm, a program of the system: the
    // program never fetches or loads a renderer of its own.
    const QString renderizador = LocalizaPrograma(QStringLiteral("pdftoppm"));
    if (renderizador.isEmpty()) {
        Mensagem(Apelido() + QStringLiteral(", é necessário que o programa [pdftoppm] (pacote poppler-utils) esteja "
                                            "instalado, sem ele a função de gravar em formato JPG não funciona !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return;
    }
    // "200x100" gives 200 across and 100 down, "200" gives 200 both ways, and an empty text gives
    // 150 both ways.
    const QStringList r = QString(resolucao).toLower().split(u'x');
    const QString rx = r.value(0).trimmed().isEmpty() ? QStringLiteral("150") : r.value(0).trimmed();
    const QString ry = r.value(1).trimmed().isEmpty() ? rx : r.value(1).trimmed();
    const QFileInfo destino(Caminho(jpg));
    // The folder and the rendered pages in it are deleted when this object goes out of scope, on
    // the exceptions as well.
    QTemporaryDir temporaria;
    if (!temporaria.isValid()) throw std::runtime_error("ERRO: init_args: Access violation.");
    const QString prefixo = temporaria.filePath(QStringLiteral("p"));
    OpcoesProcesso opcoes;
    // Five minutes, in milliseconds, for the whole document.
    opcoes.tempoLimiteMs = 300000;
    const ResultadoProcesso res = ExecutaProcesso(
        renderizador,
        {QStringLiteral("-q"), QStringLiteral("-jpeg"), QStringLiteral("-rx"), rx, QStringLiteral("-ry"), ry,
         Caminho(pdf), prefixo},
        opcoes);
    if (!res.sucesso()) throw std::runtime_error("ERRO: init_args: Access violation.");
    // pdftoppm numbers its pages "p-1.jpg" or "p-01.jpg" by the page count;
    // the callers expect "p001" + the name they gave.
    const QFileInfoList paginas = QDir(temporaria.path()).entryInfoList({QStringLiteral("p-*.jpg")}, QDir::Files);
    if (paginas.isEmpty()) throw std::runtime_error("ERRO: init_args: Access violation.");
    for (const QFileInfo& pagina : paginas) {
        bool ok = false;
        // Skips the "p-" and reads the number, so both "p-7.jpg" and "p-07.jpg" give 7. With the
        // target name "nota.jpg" the page becomes "p007nota.jpg".
        const int numero = pagina.completeBaseName().mid(2).toInt(&ok);
        if (!ok) continue;
        const QString alvo = destino.path() + QStringLiteral("/p") + QString::number(numero).rightJustified(3, u'0') +
                             destino.fileName();
        // QFile::copy does not overwrite, so a page from an earlier run is removed first.
        QFile::remove(alvo);
        if (!QFile::copy(pagina.filePath(), alvo)) throw std::runtime_error("ERRO: init_args: Access violation.");
    }
}

bool TemExcel() {
    // Any one of these names is enough. If none is found the message is shown here, so callers
    // only need to give up.
    for (const char* programa : {"localc", "libreoffice", "soffice"})
        if (!LocalizaPrograma(QString::fromLatin1(programa)).isEmpty()) return true;
    Mensagem(Apelido() + QStringLiteral(", pacote Office (planilha) necessário, não foi encontrado no sistema"),
             QStringLiteral("Falta de Dados !!!"), QStringLiteral("OK"));
    return false;
}

void ExecutaPrograma(const QString& linhaComando) {
    // Splits the line as QProcess does, keeping double-quoted parts together: a "b c" is the
    // program a with one argument, b c.
    const QStringList partes = QProcess::splitCommand(linhaComando);
    if (partes.isEmpty()) return;
    OpcoesProcesso opcoes;
    // The program is started without waiting for it, and the result of starting it is not passed
    // on.
    opcoes.esperar = false;
    ExecutaProcesso(partes.first(), partes.mid(1), opcoes);
}

// Compares without regard to case against either the bare file name or the full path of each
// running executable. The match must be complete; part of a name does not count.
bool ProcessoAtivo(const QString& programa) {
    const QString procurado = programa.trimmed().toUpper();
    if (procurado.isEmpty()) return false;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool numero = false;
        pid.toLongLong(&numero);
        // In /proc only the folders named by a number are processes.
        if (!numero) continue;
        const QString exe = QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).symLinkTarget();
        QString nome = QFileInfo(exe).fileName();
        if (nome.isEmpty()) {
            // Processes of other users hide their executable; their name stays readable.
            nome = LePrimeiraLinha(QStringLiteral("/proc/") + pid + QStringLiteral("/comm")).trimmed();
        }
        if ((!nome.isEmpty() && nome.toUpper() == procurado) || (!exe.isEmpty() && exe.toUpper() == procurado))
            return true;
    }
    return false;
}

// ---- transfers ------------------------------------------------------------------------------

ContaAtualizacao ContaServidorAtualizacao() {
    // The file is read on each call, so an edited setting counts from the next transfer on.
    const ArquivoIni ini(JuntaCaminho(PastaPrograma(), QStringLiteral("atualizacao.ini")));
    ContaAtualizacao conta;
    conta.host = ini.le(QStringLiteral("servidor"), QStringLiteral("host")).trimmed();
    // A missing port means 21, but text that is not a number becomes 0.
    conta.porta = ini.le(QStringLiteral("servidor"), QStringLiteral("porta"), QStringLiteral("21")).toInt();
    conta.usuario = ini.le(QStringLiteral("servidor"), QStringLiteral("usuario"));
    conta.senha = ini.le(QStringLiteral("servidor"), QStringLiteral("senha"));
    conta.arquivoCa = ArquivoCaFtp();
    return conta;
}

// A host written as a web address is joined to the path with exactly one slash, and backslashes
// are turned round: a host ending in "site//" with "pub\a.zip" ends in "site/pub/a.zip". Any other
// host gets an FTP address with the account's port.
QString UrlServidorAtualizacao(const ContaAtualizacao& conta, const QString& caminho) {
    QString h = conta.host.trimmed();
    if (!h.startsWith(u"http://", Qt::CaseInsensitive) && !h.startsWith(u"https://", Qt::CaseInsensitive))
        return UrlFtp(h, conta.porta, caminho, QString());
    while (h.endsWith(u'/')) h.chop(1);
    QString c = QString(caminho).replace(u'\\', u'/');
    if (!c.startsWith(u'/')) c.prepend(u'/');
    return h + c;
}

// Asks whether a server answers, without fetching content: soConecta stops after connecting,
// otherwise the address itself is checked too. Failures are logged, and erro, which may be null,
// receives the text for the user; on success it is left untouched.
RespostaProvedor ConsultaProvedor(const QString& url, const QString& usuario, const QString& senha, bool soConecta,
                                  QString* erro) {
    IniciaCurl();
    CURL* curl = curl_easy_init();
    if (!curl) {
        if (erro) *erro = QStringLiteral("libcurl indisponível");
        return RespostaProvedor::SemConexao;
    }
    const QByteArray u = url.toUtf8();
    const QByteArray conta = usuario.toUtf8();
    const QByteArray chave = senha.toUtf8();
    const bool web = url.startsWith(u"http", Qt::CaseInsensitive);
    const bool webSegura = url.startsWith(u"https://", Qt::CaseInsensitive);
    // libcurl writes its own explanation here. Starting it with zero lets the log fall back to the
    // general text when nothing was written.
    char mensagem[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, mensagem);
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A user waits on this: an unreachable site must answer "no" quickly.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(TempoLimiteProvedor));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(TempoLimiteProvedor));
    // The account travels only over TLS: FTP is always explicit FTPS, and a
    // plain web address gets no credentials at all.
    if (!web) curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if ((!web || webSegura) && !conta.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, conta.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, chave.constData());
    }
    if (soConecta) {
        curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        // Turns HTTP statuses of 400 and above into CURLE_HTTP_RETURNED_ERROR; without it a
        // missing page would count as an answer, and the status cases below would not be reached.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    }
    const CURLcode r = curl_easy_perform(curl);
    long http = 0;
    // The status must be read before the cleanup, which destroys the handle.
    if (r == CURLE_HTTP_RETURNED_ERROR) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http);
    curl_easy_cleanup(curl);
    if (r == CURLE_OK) return RespostaProvedor::Respondeu;
    // The person reads the failure in Portuguese; libcurl's English stays in
    // the activity log for whoever looks after the update site.
    const QString servidor = ServidorDoEndereco(url);
    // HTTP statuses borrow the wording of the matching FTP failures: 404 and 410 read as a missing
    // file, 401 and 403 as denied access. Others, such as 500, name the number, and failures
    // outside HTTP are worded from libcurl's code.
    QString texto;
    if (r == CURLE_HTTP_RETURNED_ERROR && (http == 404 || http == 410))
        texto = MensagemFalhaRede(CURLE_REMOTE_FILE_NOT_FOUND, servidor) + QStringLiteral(" (HTTP %1)").arg(http);
    else if (r == CURLE_HTTP_RETURNED_ERROR && (http == 401 || http == 403))
        texto = MensagemFalhaRede(CURLE_REMOTE_ACCESS_DENIED, servidor) + QStringLiteral(" (HTTP %1)").arg(http);
    else if (r == CURLE_HTTP_RETURNED_ERROR && http > 0)
        texto = QStringLiteral("o servidor %1 respondeu com o erro HTTP %2").arg(servidor).arg(http);
    else
        texto = MensagemFalhaRede(r, servidor);
    RegistraLog(QStringLiteral("Site de atualização"),
                url + QStringLiteral(" ") +
                    TextoRegistroFalha(texto, mensagem[0] ? QString::fromUtf8(mensagem)
                                                          : QString::fromUtf8(curl_easy_strerror(r))));
    if (erro) *erro = texto;
    // SemConexao covers a refused login, failed TLS and an unusable address as well as an
    // unreachable server. Codes not listed here, HTTP errors among them, count as Recusou.
    switch (r) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_LOGIN_DENIED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return RespostaProvedor::SemConexao;
    default:
        return RespostaProvedor::Recusou;
    }
}

// Decides by name alone, whatever the content. Folders are dropped and case is ignored, and an
// empty name is refused.
bool ArquivoPodeSerBaixado(const QString& arquivo) {
    static const QStringList proibidas = {
        QStringLiteral("exe"), QStringLiteral("dll"), QStringLiteral("so"),  QStringLiteral("msi"),
        QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("com"), QStringLiteral("scr"),
        QStringLiteral("sh"),  QStringLiteral("ps1"), QStringLiteral("vbs"), QStringLiteral("js"),
        QStringLiteral("jar"), QStringLiteral("ocx"), QStringLiteral("cpl"), QStringLiteral("py"),
        QStringLiteral("appimage"), QStringLiteral("deb"), QStringLiteral("run"), QStringLiteral("bin"),
    };
    const QString nome = QFileInfo(QString(arquivo).replace(u'\\', u'/')).fileName().trimmed().toLower();
    if (nome.isEmpty()) return false;
    // The part before the first dot is not tested, so a file called just "run" passes, while
    // "nota.exe.zip" is refused for its middle part.
    const QStringList partes = nome.split(u'.');
    // "x.so.1" and "x.dll" alike: any part after the first dot counts.
    for (int i = 1; i < partes.size(); ++i)
        if (proibidas.contains(partes[i])) return false;
    // The picture pack only carries an installer.
    if (nome == u"zelvarpicture.zip") return false;
    return true;
}

bool BaixaArquivo(const QString& pastaLocal, const QString& caminhoRemoto, const QString& arquivo,
                  const QString& semPergunta, const QString& interativo, const QString& visivel) {
    Q_UNUSED(visivel);
    const QString local = ComBarra(pastaLocal) + arquivo;
    // A file already present ends the work at once: nothing is compared with the server, so an
    // older copy is never refreshed here.
    if (QFileInfo(local).isFile()) return true;
    if (!ArquivoPodeSerBaixado(arquivo) || !ArquivoPodeSerBaixado(caminhoRemoto)) {
        try {
            RegistraLog(QStringLiteral("Download recusado"), caminhoRemoto);
        } catch (...) {
        }
        return false;
    }
    const ContaAtualizacao conta = ContaServidorAtualizacao();
    if (!conta.valida()) return false;
    const bool mostraErros = interativo == u"S";
    if (interativo == u"S") {
        // The interactive path also moves the whole process to the program folder, and it stays
        // there afterwards.
        QDir::setCurrent(PastaPrograma());
        if (semPergunta != u"S") {
            const QString texto =
                QStringLiteral("  ") + Apelido() + QStringLiteral(", não encontrei o arquivo [ ") + arquivo +
                QStringLiteral(" ] sem esse arquivo não será possível executar a função solicitada ") +
                QStringLiteral("podemos resolver o problema com um dos passos a seguir.") + QStringLiteral("\n\n") +
                QStringLiteral("1 - posso baixar o arquivo imediatamente desde que você esteja conectado a internet.") +
                QStringLiteral("\n\n") +
                QStringLiteral("2 - baixe o arquivo na página de downloads de ") +
                (FormProceda ? FormProceda->SiteZelvar : QString()) + QStringLiteral(" e grave-o na pasta do sistema.") +
                QStringLiteral("\n\n") + QStringLiteral("       Para opção 1 click em SIM. ");
            QString resposta;
            int largura = 0;
            if (auto* tela = QGuiApplication::primaryScreen()) largura = tela->geometry().width() / 2;
            Mensagem(texto, QStringLiteral("Falta de Arquivo"), QStringLiteral("?"), 0, 0, 0, largura, nullptr, false,
                     nullptr, nullptr, 0, &resposta);
            // Anything but an explicit "SIM" cancels the download, including closing the question
            // without an answer.
            if (resposta != u"SIM") return false;
        }
    }
    // The remote path names the file itself ("/public/util/x.dll") or its
    // folder ("/public/btn/estoque/").
    QString pastaRemota = caminhoRemoto, nomeRemoto = arquivo;
    if (!caminhoRemoto.endsWith(u'/')) {
        // "/public/util/x.zip" splits into the folder "/public/util/" and the name "x.zip". The
        // local file keeps the name in arquivo, so the two may differ.
        const int barra = caminhoRemoto.lastIndexOf(u'/');
        pastaRemota = caminhoRemoto.left(barra + 1);
        nomeRemoto = caminhoRemoto.mid(barra + 1);
    }
    QDir().mkpath(QFileInfo(local).path());
    const ResultadoFtp r = TransfereFtp(OperacaoFtp::Receber, conta.ftp(), pastaRemota, nomeRemoto, local);
    if (!r.ok) RelataFalhaTransferencia(conta.host, pastaRemota + nomeRemoto, r, mostraErros);
    // The answer is whether the file is there now, which is what callers need, rather than the
    // transfer's own result.
    return QFileInfo(local).isFile();
}

// Sends to the update server's account. Without a valid account it answers false silently, but a
// failed transfer is always shown to the user.
bool EnviaArquivoInternet(const QString& pastaLocal, const QString& pastaRemota, const QString& arquivo, const QString&) {
    const ContaAtualizacao conta = ContaServidorAtualizacao();
    if (!conta.valida()) return false;
    const ResultadoFtp r = TransfereFtp(OperacaoFtp::Enviar, conta.ftp(), pastaRemota, arquivo, ComBarra(pastaLocal) + arquivo);
    if (!r.ok) RelataFalhaTransferencia(conta.host, pastaRemota + u'/' + arquivo, r, true);
    return r.ok;
}

// Only the remote folder and name matter here; the local folder and the last argument are accepted
// and ignored.
bool RemoveArquivoInternet(const QString&, const QString& pastaRemota, const QString& arquivo, const QString&) {
    const ContaAtualizacao conta = ContaServidorAtualizacao();
    if (!conta.valida()) return false;
    const ResultadoFtp r = TransfereFtp(OperacaoFtp::Remover, conta.ftp(), pastaRemota, arquivo, QString());
    if (!r.ok) RelataFalhaTransferencia(conta.host, pastaRemota + u'/' + arquivo, r, true);
    return r.ok;
}

static ContaFtp ContaFtpGeral(const QString& endereco, const QString& login, const QString& senha) {
    // The values are matched by position, so their order must follow the fields of ContaFtp. Cloud
    // accounts share the certificate file set for the update server.
    return ContaFtp{endereco, 21, login, senha, ArquivoCaFtp(), 20};
}

bool EnviaArquivoNuvem(const QString& pastaLocal, const QString& pastaRemota, const QString& arquivo,
                       const QString& endereco, const QString& login, const QString& senha) {
    // Incomplete settings end the call before any connection, with the user already told which
    // ones are missing.
    if (!ConfiguracaoNuvemCompleta(endereco, pastaRemota, login, senha)) return false;
    const ResultadoFtp r = TransfereFtp(OperacaoFtp::Enviar, ContaFtpGeral(endereco, login, senha), pastaRemota, arquivo,
                                        ComBarra(pastaLocal) + arquivo);
    if (!r.ok) RelataFalhaTransferencia(endereco, pastaRemota + u'/' + arquivo, r, true);
    return r.ok;
}

bool RecebeArquivoNuvem(const QString& pastaLocal, const QString& pastaRemota, const QString& arquivo,
                        const QString& endereco, const QString& login, const QString& senha) {
    if (!ConfiguracaoNuvemCompleta(endereco, pastaRemota, login, senha)) return false;
    const QString local = ComBarra(pastaLocal) + arquivo;
    const ResultadoFtp r = TransfereFtp(OperacaoFtp::Receber, ContaFtpGeral(endereco, login, senha), pastaRemota, arquivo, local);
    if (!r.ok) RelataFalhaTransferencia(endereco, pastaRemota + u'/' + arquivo, r, true);
    // Both are required: a transfer reported as good and a file really on disk.
    return r.ok && QFileInfo(local).isFile();
}

bool RemoveArquivosInternet(const QString& pastaRemota, const QString& arquivo, const QString& endereco,
                            const QString& login, const QString& senha) {
    // Goes straight to the transfer, without the messages about missing settings that sending and
    // receiving give first.
    const ResultadoFtp r = TransfereFtp(OperacaoFtp::Remover, ContaFtpGeral(endereco, login, senha), pastaRemota, arquivo, QString());
    if (!r.ok) RelataFalhaTransferencia(endereco, pastaRemota + u'/' + arquivo, r, true);
    return r.ok;
}

QString ArquivoCaFtp() {
    const ArquivoIni ini(JuntaCaminho(PastaPrograma(), QStringLiteral("atualizacao.ini")));
    const QString ca = ini.le(QStringLiteral("servidor"), QStringLiteral("arquivoca")).trimmed();
    // An empty result means that no certificate file was configured.
    return ca.isEmpty() ? QString() : JuntaCaminho(ca);
}

// The single point through which the transfers of this unit pass, whichever account they use.
ResultadoFtp TransfereFtp(OperacaoFtp operacao, const ContaFtp& conta, const QString& pastaRemota, const QString& arquivo,
                          const QString& arquivoLocal) {
    // Tested before the hook, so an installed replacement is bound by the same rule. It applies to
    // receiving only; files of those types may still be sent or removed.
    if (operacao == OperacaoFtp::Receber && !ArquivoPodeSerBaixado(arquivo)) {
        ResultadoFtp r;
        r.erro = QStringLiteral("arquivo recusado: ") + arquivo;
        return r;
    }
    // An installed hook takes over the whole operation, and no FTP client is created.
    if (TransfereFtpGancho) return TransfereFtpGancho(operacao, conta, pastaRemota, arquivo, arquivoLocal);
    ClienteFtp cliente(conta);
    switch (operacao) {
    case OperacaoFtp::Enviar:
        return cliente.Envia(arquivoLocal, pastaRemota, arquivo);
    case OperacaoFtp::Receber:
        return cliente.Recebe(pastaRemota, arquivo, arquivoLocal);
    case OperacaoFtp::Remover:
        // Removal leaves the switch and is done by the final return, which also gives the function
        // a result on every path.
        break;
    }
    return cliente.Remove(pastaRemota, arquivo);
}
