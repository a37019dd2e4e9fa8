#include "platform/boleto/CodigoBarras.h"

#include <zint.h>

#include <memory>

namespace {

bool SoDigitos(const QString& t) {
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return !t.isEmpty();
}

const QDate BaseFator(1997, 10, 7);

}  // namespace

int Modulo10(const QString& digitos) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        int p = (digitos.at(i).unicode() - u'0') * peso;
        soma += p > 9 ? p / 10 + p % 10 : p;
        peso = peso == 2 ? 1 : 2;
    }
    return (10 - soma % 10) % 10;
}

int DigitoGeralCodigoBarras(const QString& digitos43) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos43.size() - 1; i >= 0; --i) {
        soma += (digitos43.at(i).unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int dv = 11 - soma % 11;
    return dv == 0 || dv == 10 || dv == 11 ? 1 : dv;
}

int FatorVencimento(const QDate& vencimento) {
    if (!vencimento.isValid()) return 0;
    const qint64 dias = BaseFator.daysTo(vencimento);
    if (dias < 1000) return 0;
    // The four digits ran out on 21/02/2025 (9999); the count went back to
    // 1000 and runs over the same 9000 values again.
    return int((dias - 1000) % 9000 + 1000);
}

QString MontaCodigoBarras(const QString& banco, int fator, qint64 valorCentavos, const QString& campoLivre, QChar moeda) {
    if (banco.size() != 3 || !SoDigitos(banco) || campoLivre.size() != 25 || !SoDigitos(campoLivre)) return {};
    if (fator < 1000 || fator > 9999 || valorCentavos < 0 || valorCentavos > 9999999999LL) return {};
    if (moeda < u'0' || moeda > u'9') return {};
    const QString sem = banco + moeda + QString::number(fator) +
                        QStringLiteral("%1").arg(valorCentavos, 10, 10, QLatin1Char('0')) + campoLivre;
    return sem.left(4) + QString::number(DigitoGeralCodigoBarras(sem)) + sem.mid(4);
}

QString LinhaDigitavel(const QString& c) {
    if (c.size() != 44 || !SoDigitos(c)) return {};
    const QString livre = c.mid(19);
    const QString campo1 = c.left(4) + livre.left(5);
    const QString campo2 = livre.mid(5, 10);
    const QString campo3 = livre.mid(15, 10);
    return campo1 + QString::number(Modulo10(campo1)) + campo2 + QString::number(Modulo10(campo2)) + campo3 +
           QString::number(Modulo10(campo3)) + c.at(4) + c.mid(5, 14);
}

QString LinhaDigitavelFormatada(const QString& codigoBarras) {
    const QString l = LinhaDigitavel(codigoBarras);
    if (l.isEmpty()) return {};
    return l.left(5) + u'.' + l.mid(5, 5) + u' ' + l.mid(10, 5) + u'.' + l.mid(15, 6) + u' ' + l.mid(21, 5) + u'.' +
           l.mid(26, 6) + u' ' + l.at(32) + u' ' + l.mid(33);
}

QString CodigoBarrasDaLinha(const QString& linha) {
    QString l;
    for (QChar ch : linha)
        if (ch.isDigit()) l += ch;
        else if (ch != u' ' && ch != u'.') return {};
    if (l.size() != 47) return {};
    const QString campo1 = l.left(9), campo2 = l.mid(10, 10), campo3 = l.mid(21, 10);
    if (Modulo10(campo1) != l.at(9).digitValue() || Modulo10(campo2) != l.at(20).digitValue() ||
        Modulo10(campo3) != l.at(31).digitValue())
        return {};
    const QString c = campo1.left(4) + l.at(32) + l.mid(33) + campo1.mid(4) + campo2 + campo3;
    if (DigitoGeralCodigoBarras(c.left(4) + c.mid(5)) != c.at(4).digitValue()) return {};
    return c;
}

QImage DesenhaCodigoBarrasBoleto(const QString& codigoBarras, int modulo, int altura) {
    if (codigoBarras.size() != 44 || !SoDigitos(codigoBarras) || modulo < 1) return {};
    struct Libera {
        void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
    };
    std::unique_ptr<zint_symbol, Libera> s(ZBarcode_Create());
    if (!s) return {};
    s->symbology = BARCODE_C25INTER;
    s->scale = float(modulo) / 2.0f;  // zint's scale 1 is two pixels a module
    s->height = float(altura) / float(modulo);
    s->whitespace_width = 10;  // the quiet zones a reader needs on both sides
    s->show_hrt = 0;
    const QByteArray dados = codigoBarras.toLatin1();
    if (ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char*>(dados.constData()), int(dados.size()),
                                   0) >= ZINT_ERROR)
        return {};
    QImage img(s->bitmap_width, s->bitmap_height, QImage::Format_RGB32);
    const unsigned char* p = s->bitmap;
    for (int y = 0; y < s->bitmap_height; ++y)
        for (int x = 0; x < s->bitmap_width; ++x, p += 3) img.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    return img;
}
