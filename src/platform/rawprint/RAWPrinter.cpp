#include "platform/rawprint/RAWPrinter.h"

#include "platform/sys/ListaImpressoras.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cups/cups.h>

// ---- code page ------------------------------------------------------------------------

namespace {

// The upper half of code page 850, the one ESC/P text printers use for
// Portuguese; the lower half is ASCII.
const char16_t MetadeSuperior850[129] =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜø£Ø×ƒáíóúñÑªº¿®¬½¼¡«»░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐└┴┬├─┼ãÃ╚╔╩╦╠═╬¤ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀"
    u"ÓßÔÒõÕµþÞÚÛÙýÝ¯´\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0";

}  // namespace

QByteArray TextoParaImpressora(const QString& texto) {
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            bytes.append(char(u));
            continue;
        }
        int posicao = -1;
        for (int i = 0; i < 128; ++i)
            if (MetadeSuperior850[i] == u) {
                posicao = i;
                break;
            }
        bytes.append(posicao < 0 ? '?' : char(0x80 + posicao));
    }
    return bytes;
}

QString TextoDaImpressora(const QByteArray& bytes) {
    QString texto;
    texto.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        texto.append(u < 0x80 ? QChar(char16_t(u)) : QChar(MetadeSuperior850[u - 0x80]));
    }
    return texto;
}

QString NomeImpressoraDoPerfil(const QString& valor) {
    // The profile buffer held 79 characters with the terminating zero.
    QString texto = valor.left(78);
    int i = 0;
    while (i < texto.size() && texto[i].isSpace()) ++i;
    texto = texto.mid(i);
    const int virgula = texto.indexOf(u',');
    return virgula < 0 ? texto : texto.left(virgula);
}

// ---- targets --------------------------------------------------------------------------

class DestinoBruto {
public:
    virtual ~DestinoBruto() = default;
    virtual bool iniciaDocumento(const QString& titulo) = 0;
    virtual bool iniciaPagina() { return true; }
    virtual qint64 grava(const char* dados, qint64 quantidade) = 0;
    virtual bool terminaPagina() { return true; }
    virtual bool terminaDocumento() = 0;
    virtual bool aborta() = 0;
    virtual bool fecha() { return true; }
};

namespace {

// A target that keeps the job's bytes until its document ends, so that an
// aborted job leaves nothing behind.
class DestinoAcumulado : public DestinoBruto {
public:
    bool iniciaDocumento(const QString&) override {
        dados_.clear();
        return true;
    }
    qint64 grava(const char* dados, qint64 quantidade) override {
        dados_.append(dados, quantidade);
        return quantidade;
    }
    bool aborta() override {
        dados_.clear();
        return true;
    }

protected:
    QByteArray dados_;
};

// A device or a file.
class DestinoArquivo final : public DestinoAcumulado {
public:
    explicit DestinoArquivo(QString caminho) : caminho_(std::move(caminho)) {}
    bool terminaDocumento() override {
        QFile arquivo(caminho_);
        if (!arquivo.open(QIODevice::WriteOnly)) return false;
        const bool ok = arquivo.write(dados_) == dados_.size();
        arquivo.close();
        dados_.clear();
        return ok;
    }

private:
    QString caminho_;
};

// The built-in PDF printer: the job's text drawn line by line.
class DestinoPdf final : public DestinoAcumulado {
public:
    explicit DestinoPdf(QString caminho) : caminho_(std::move(caminho)) {}
    bool terminaDocumento() override {
        QDir().mkpath(QFileInfo(caminho_).absolutePath());
        QPdfWriter pdf(caminho_);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(300);
        QPainter pintor;
        if (!pintor.begin(&pdf)) return false;
        QFont fonte(QStringLiteral("DejaVu Sans Mono"));
        fonte.setStyleHint(QFont::Monospace);
        fonte.setPointSizeF(9);
        pintor.setFont(fonte);
        const QFontMetricsF medida(fonte, &pdf);
        const double altura = medida.lineSpacing();
        const double fim = pdf.height();
        double y = medida.ascent();
        for (const Linha& linha : linhas()) {
            if (linha.novaPagina || y > fim) {
                pdf.newPage();
                y = medida.ascent();
            }
            pintor.drawText(QPointF(0, y), linha.texto);
            y += altura;
        }
        pintor.end();
        dados_.clear();
        return true;
    }

private:
    struct Linha {
        QString texto;
        bool novaPagina = false;
    };
    // Printer commands have no meaning on paper drawn by us: an escape and
    // the byte after it are dropped, as are the other control codes; a form
    // feed starts a new page.
    std::vector<Linha> linhas() const {
        std::vector<Linha> resultado;
        QByteArray atual;
        bool quebra = false;
        auto fechaLinha = [&] {
            resultado.push_back({TextoDaImpressora(atual), quebra});
            atual.clear();
            quebra = false;
        };
        for (qsizetype i = 0; i < dados_.size(); ++i) {
            const auto b = static_cast<unsigned char>(dados_[i]);
            if (b == 0x1B) {
                ++i;
            } else if (b == '\n') {
                fechaLinha();
            } else if (b == 0x0C) {
                if (!atual.isEmpty()) fechaLinha();
                quebra = true;
            } else if (b >= 0x20) {
                atual.append(char(b));
            }
        }
        if (!atual.isEmpty()) fechaLinha();
        return resultado;
    }

    QString caminho_;
};

// A CUPS queue, as a raw job.
class DestinoCups final : public DestinoBruto {
public:
    explicit DestinoCups(QByteArray fila) : fila_(std::move(fila)) {}
    ~DestinoCups() override { aborta(); }
    bool iniciaDocumento(const QString& titulo) override {
        const QByteArray t = titulo.toUtf8();
        job_ = cupsCreateJob(CUPS_HTTP_DEFAULT, fila_.constData(), t.constData(), 0, nullptr);
        if (job_ <= 0) {
            job_ = 0;
            return false;
        }
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, fila_.constData(), job_, t.constData(), CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE) {
            aborta();
            return false;
        }
        return true;
    }
    qint64 grava(const char* dados, qint64 quantidade) override {
        if (job_ == 0) return 0;
        return cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados, size_t(quantidade)) == HTTP_STATUS_CONTINUE ? quantidade
                                                                                                            : 0;
    }
    bool terminaDocumento() override {
        if (job_ == 0) return true;
        const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, fila_.constData());
        job_ = 0;
        return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }
    bool aborta() override {
        if (job_ == 0) return true;
        cupsFinishDocument(CUPS_HTTP_DEFAULT, fila_.constData());
        const int ok = cupsCancelJob2(CUPS_HTTP_DEFAULT, fila_.constData(), job_, 1);
        job_ = 0;
        return ok == IPP_STATUS_OK || ok == 1;
    }

    static bool existe(const QByteArray& fila) {
        cups_dest_t* destino = cupsGetNamedDest(CUPS_HTTP_DEFAULT, fila.constData(), nullptr);
        if (!destino) return false;
        cupsFreeDests(1, destino);
        return true;
    }

private:
    QByteArray fila_;
    int job_ = 0;
};

}  // namespace

// ---- the component ----------------------------------------------------------------------

TRAWPrinter::TRAWPrinter() = default;

TRAWPrinter::~TRAWPrinter() {
    if (estado_ > 0) CancelarImpressao();
}

bool TRAWPrinter::LerImpressoraPadrao() {
    PrinterName = NomeImpressoraDoPerfil(LePerfilPadrao ? LePerfilPadrao() : ImpressoraPadraoSistema());
    return !PrinterName.isEmpty();
}

bool TRAWPrinter::IniciarImpressao() {
    if (estado_ == 0) {
        if (PrinterName.isEmpty()) LerImpressoraPadrao();
        const QString nome = PrinterName;
        if (nome.startsWith(PrefixoArquivoImpressora)) {
            const QString caminho = nome.mid(PrefixoArquivoImpressora.size());
            if (!caminho.isEmpty()) destino_ = std::make_unique<DestinoArquivo>(caminho);
        } else if (EhImpressoraPdf(nome)) {
            const QString caminho = CaminhoPdfInterno(DocumentTitle.isEmpty() ? QStringLiteral("impressao") : DocumentTitle);
            destino_ = std::make_unique<DestinoPdf>(caminho);
            ultimoPdf_ = caminho;
        } else if (!nome.trimmed().isEmpty() && DestinoCups::existe(nome.toUtf8())) {
            destino_ = std::make_unique<DestinoCups>(nome.toUtf8());
        }
        if (destino_) estado_ = 1;
    }
    if (estado_ == 1 && destino_->iniciaDocumento(DocumentTitle)) estado_ = 2;
    if (estado_ == 2 && destino_->iniciaPagina()) estado_ = 3;
    return estado_ == 3;
}

qint64 TRAWPrinter::GravarDados(const char* dados, qint64 quantidade) {
    if (estado_ != 3 || quantidade <= 0) return 0;
    return destino_->grava(dados, quantidade);
}

bool TRAWPrinter::ImprimirBytes(const QByteArray& bytes) {
    if (bytes.isEmpty()) return true;
    return GravarDados(bytes.constData(), bytes.size()) == bytes.size();
}

bool TRAWPrinter::ImprimirTexto(const QString& texto) { return ImprimirBytes(TextoParaImpressora(texto)); }

bool TRAWPrinter::ImprimirLinha(const QString& texto) {
    // Line feed before carriage return, as the till printers expect.
    return ImprimirBytes(TextoParaImpressora(texto) + QByteArray("\n\r", 2));
}

bool TRAWPrinter::FinalizarImpressao() {
    if (estado_ == 3 && destino_->terminaPagina()) estado_ = 2;
    if (estado_ == 2 && destino_->terminaDocumento()) estado_ = 1;
    if (estado_ == 1 && destino_->fecha()) {
        destino_.reset();
        estado_ = 0;
    }
    return estado_ == 0;
}

bool TRAWPrinter::CancelarImpressao() {
    if ((estado_ == 2 || estado_ == 3) && destino_->aborta()) estado_ = 1;
    if (estado_ == 1 && destino_->fecha()) {
        destino_.reset();
        estado_ = 0;
    }
    return estado_ == 0;
}
