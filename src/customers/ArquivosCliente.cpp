/*
 * Moves a customer's PDF between the local folder and the FTP space, clones a customer row and
 * stores customer pictures. The document functions share one folder and one base name per
 * customer, so sending, fetching and opening locally all meet at the same pdf and zip files.
 * Cloning runs under a named lock with a transaction inside it and reads the new row's key from a
 * global that the cloning routine fills. Pictures are turned into JPEG bytes before the row is
 * opened for editing.
 */
#include "customers/ArquivosCliente.h"

#include "common/RotinasSql.h"
#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/LeituraDireta.h"
#include "core/Mensagem.h"
#include "core/Variaveis.h"
#include "customers/Clientes.h"
#include "customers/FiltroClientes.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "schema/CarregaConfiguracao.h"

#include <QDate>
#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

// Trimming here makes a setting of blanks count as missing in FaltaContaNuvemCliente, which only
// tests for empty.
ContaNuvemCliente ContaNuvemConfigurada() {
    return {ConfigGlobal.FtpEnderecoCliente.trimmed(), ConfigGlobal.FtpPastaCliente.trimmed(),
            ConfigGlobal.FtpUsuarioCliente.trimmed(), ConfigGlobal.FTPSenhaCliente.trimmed()};
}

QString PastaNuvemClientes() { return CaminhoPrograma(QStringLiteral("nuvem/clipdf")) + u'/'; }

QString ArquivoNuvemCliente(const QString& idCliente) { return QStringLiteral("arq") + idCliente.trimmed(); }

QString FaltaContaNuvemCliente(const ContaNuvemCliente& c) {
    // The entries refer to the strings of c without copying them, which holds because c outlives
    // this call. Their order decides which missing setting is reported first.
    const struct {
        const QString& valor;
        const char* texto;
    } itens[] = {
        {c.endereco, "de FTP do cliente qual o endereço na web para armazenar os arquivos !!!"},
        {c.pasta, "de FTP do cliente qual a pasta na web para armazenar os arquivos !!!"},
        {c.login, "de FTP do cliente qual o login na web para armazenar os arquivos !!!"},
        {c.senha, "de FTP do cliente qual a senha na web para armazenar os arquivos !!!"},
    };
    for (const auto& i : itens)
        if (i.valor.isEmpty()) return QStringLiteral(", defina primeiro na configuração ") + QString::fromUtf8(i.texto);
    return {};
}

bool EnviaDocumentoCliente(const QString& pdfEscolhido, const QString& idCliente, const ContaNuvemCliente& c) {
    const QString pasta = PastaNuvemClientes(), nome = ArquivoNuvemCliente(idCliente);
    QDir().mkpath(pasta);
    const QString pdf = pasta + nome + QStringLiteral(".pdf"), zip = pasta + nome + QStringLiteral(".zip");
    // When the chosen file already is the local copy, the remove below would delete the very
    // document to be sent.
    if (QFileInfo(pdfEscolhido).absoluteFilePath() != QFileInfo(pdf).absoluteFilePath()) {
        // QFile::copy does not overwrite, so an earlier document has to go first.
        QFile::remove(pdf);
        if (!QFile::copy(pdfEscolhido, pdf)) return false;
    }
    // Sending again replaces the customer's document: a fresh archive.
    QFile::remove(zip);
    if (!CompactaArquivo(pdf, zip)) return false;
    return EnviaArquivoNuvem(pasta, c.pasta, nome + QStringLiteral(".zip"), c.endereco, c.login, c.senha);
}

bool TrazDocumentoCliente(const QString& idCliente, const ContaNuvemCliente& c) {
    const QString pasta = PastaNuvemClientes(), nome = ArquivoNuvemCliente(idCliente);
    QDir().mkpath(pasta);
    if (!RecebeArquivoNuvem(pasta, c.pasta, nome + QStringLiteral(".zip"), c.endereco, c.login, c.senha)) return false;
    // A result of zero or more from the unpacking is not enough: the archive must also have left
    // the expected PDF in the folder.
    return ExtraiZip(pasta + nome + QStringLiteral(".zip"), pasta) >= 0 && QFile::exists(pasta + nome + QStringLiteral(".pdf"));
}

QString DocumentoLocalCliente(const QString& idCliente) {
    const QString pasta = PastaNuvemClientes(), nome = ArquivoNuvemCliente(idCliente);
    const QString pdf = pasta + nome + QStringLiteral(".pdf");
    if (QFile::exists(pdf)) return pdf;
    // Reached when the PDF is gone but its archive remains, so the document can be opened without
    // a download.
    if (QFile::exists(pasta + nome + QStringLiteral(".zip")) && ExtraiZip(pasta + nome + QStringLiteral(".zip"), pasta) >= 0 &&
        QFile::exists(pdf))
        return pdf;
    return {};
}

ResultadoClone ClonaCliente(Conexao& conexao, Consulta& cliente, QString* erro) {
    const QString marca = CitaTextoSql(NomeClonePendente);
    // Taken before the pending check and held to the end of the function, so the check, the new
    // number and the insert form one step for stations using this lock.
    BloqueioNomeado trava(conexao, BloqueioCliente, 15);
    if (!trava.obtido()) {
        if (erro) *erro = QStringLiteral("outra estação está gravando clientes, tente novamente");
        return ResultadoClone::Falhou;
    }
    // Checked under the lock: two stations never leave two pending clones.
    bool ok = false;
    const QString pendente = PrimeiroValorDireto(conexao, QStringLiteral("select recno from cliente where fantasia=") + marca +
                                                              QStringLiteral(" limit 1"),
                                                 &ok);
    // A failed query also gives an empty value; without this test it would pass for "no pending
    // clone".
    if (!ok) {
        if (erro) *erro = MotivoFalhaRegistrada(QStringLiteral("Clone Cliente"), conexao.erro());
        return ResultadoClone::Falhou;
    }
    if (!pendente.isEmpty()) return ResultadoClone::Pendente;
    // Declared after the lock and therefore destroyed before it, so the lock outlives the
    // transaction.
    Transacao t(conexao);
    if (!t.iniciada()) {
        if (erro) *erro = MotivoFalhaRegistrada(QStringLiteral("Clone Cliente"), conexao.erro());
        return ResultadoClone::Falhou;
    }
    // A number of its own: the source's animals and accounts stay the source's.
    const QString id = PrimeiroValorDireto(conexao, QStringLiteral("select ifnull(max(id_cliente),0)+1 from cliente"));
    // A global result: cleared first, so a value left by an earlier clone cannot pass for the
    // success of this one.
    RecnoClonado.clear();
    ClonaRegistro(cliente, conexao, QStringLiteral("cliente"), QStringLiteral("fantasia"), NomeClonePendente,
                  QStringLiteral("id_cliente"), id, QStringLiteral("1"));
    // Evaluated left to right: the date is written only if a row was cloned, and the commit is
    // tried only if the date was written.
    if (RecnoClonado.isEmpty() || RecnoClonado == u"0" ||
        !conexao.executa(QStringLiteral("update cliente set clientedesde=") + CitaTextoSql(QDate::currentDate().toString(Qt::ISODate)) +
                         QStringLiteral(" where recno=") + CitaTextoSql(RecnoClonado)) ||
        !t.confirma()) {
        if (erro) *erro = MotivoFalhaRegistrada(QStringLiteral("Clone Cliente"), conexao.erro());
        return ResultadoClone::Falhou;
    }
    return ResultadoClone::Clonado;
}

QByteArray ImagemComoJpeg(const QString& arquivo) {
    QImageReader leitor(arquivo);
    // A JPEG is returned byte for byte, since encoding it again would lose quality.
    if (leitor.format() == "jpeg") {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    const QImage imagem = leitor.read();
    if (imagem.isNull()) return {};
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    // JPEG has no transparency, so the image is brought to an opaque format before encoding.
    if (!imagem.convertToFormat(QImage::Format_RGB32).save(&b, "JPG", 100)) return {};
    return jpeg;
}

bool GravaImagemCliente(Conexao& conexao, qint64 recno, const QString& coluna, const QString& arquivo) {
    const QString c = coluna.toLower();
    // The column name goes into the SQL as plain text, so only these two names may pass.
    if (c != u"foto" && c != u"assinatura") return false;
    QByteArray jpeg;
    if (!arquivo.isEmpty()) {
        jpeg = ImagemComoJpeg(arquivo);
        // Empty bytes mean "clear the picture" further down, so an unreadable file has to stop
        // here or it would erase the stored one.
        if (jpeg.isEmpty()) return false;
    }
    Consulta q(&conexao);
    q.setSql(QStringLiteral("select recno,") + c + QStringLiteral(" from cliente where recno=") + QString::number(recno));
    q.setTabela(QStringLiteral("cliente"));
    if (!q.abre() || q.vazio()) return false;
    q.edita();
    if (jpeg.isEmpty()) q.campo(c).defineNulo();
    else q.campo(c).defineBytes(jpeg);
    return q.grava();
}
