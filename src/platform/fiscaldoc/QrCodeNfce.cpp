#include "platform/fiscaldoc/QrCodeNfce.h"

#include <QCryptographicHash>

#include <zint.h>

#include <memory>

namespace {
QString SemZerosAEsquerda(const QString& t) {
    qsizetype i = 0;
    while (i < t.size() - 1 && t.at(i) == u'0') ++i;
    return t.mid(i);
}
}  // namespace

QString TextoQrCodeNfce(const DadosQrCodeNfce& d) {
    if (d.chave.size() != 44 || d.idToken.trimmed().isEmpty() || d.csc.isEmpty()) return {};
    const QString token = SemZerosAEsquerda(d.idToken.trimmed());
    QString parametros = d.chave + QStringLiteral("|2|") + QString::number(d.tpAmb) + u'|';
    if (d.offline) {
        const QString digValHex = QString::fromLatin1(d.digestValue.toLatin1().toHex());
        parametros += d.dhEmi.toString(QStringLiteral("dd")) + u'|' + d.vNF + u'|' + digValHex + u'|' + token;
    } else {
        parametros += token;
    }
    const QByteArray hash =
        QCryptographicHash::hash((parametros + d.csc).toUtf8(), QCryptographicHash::Sha1).toHex().toUpper();
    return d.urlConsulta + QStringLiteral("?p=") + parametros + u'|' + QString::fromLatin1(hash);
}

QImage DesenhaQrCode(const QString& texto, int escala) {
    struct Libera { void operator()(zint_symbol* s) const { ZBarcode_Delete(s); } };
    std::unique_ptr<zint_symbol, Libera> s(ZBarcode_Create());
    if (!s) return {};
    s->symbology = BARCODE_QRCODE;
    s->scale = float(escala) / 2.0f;  // zint's scale 1 is two pixels a module
    s->option_1 = 2;                   // error correction M, as the layout's samples
    s->input_mode = UNICODE_MODE;
    const QByteArray dados = texto.toUtf8();
    if (ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char*>(dados.constData()),
                                   int(dados.size()), 0) >= ZINT_ERROR)
        return {};
    QImage img(s->bitmap_width, s->bitmap_height, QImage::Format_RGB32);
    const unsigned char* p = s->bitmap;
    for (int y = 0; y < s->bitmap_height; ++y)
        for (int x = 0; x < s->bitmap_width; ++x, p += 3) img.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    return img;
}

QImage DesenhaCodigoBarras128(const QString& texto, int alturaModulos) {
    struct Libera { void operator()(zint_symbol* s) const { ZBarcode_Delete(s); } };
    std::unique_ptr<zint_symbol, Libera> s(ZBarcode_Create());
    if (!s) return {};
    s->symbology = BARCODE_CODE128;
    s->height = float(alturaModulos);
    s->show_hrt = 0;
    const QByteArray dados = texto.toLatin1();
    if (ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char*>(dados.constData()),
                                   int(dados.size()), 0) >= ZINT_ERROR)
        return {};
    QImage img(s->bitmap_width, s->bitmap_height, QImage::Format_RGB32);
    const unsigned char* p = s->bitmap;
    for (int y = 0; y < s->bitmap_height; ++y)
        for (int x = 0; x < s->bitmap_width; ++x, p += 3) img.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    return img;
}
