#include "platform/fiscaldoc/ChaveAcesso.h"

#include <QRandomGenerator>

int DigitoModulo11(const QString& digitos) {
    if (digitos.isEmpty()) return -1;
    int soma = 0, peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const QChar c = digitos.at(i);
        if (c < u'0' || c > u'9') return -1;
        soma += (c.unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

namespace {
QString Campo(qint64 valor, int largura) {
    if (valor < 0) return {};
    const QString t = QString::number(valor).rightJustified(largura, u'0');
    return t.size() == largura ? t : QString();
}
}  // namespace

QString MontaChaveAcesso(const PartesChaveAcesso& p) {
    QString doc = p.cnpjCpf;
    doc.removeIf([](QChar c) { return !c.isDigit(); });
    if (doc.isEmpty() || doc.size() > 14 || !p.emissao.isValid()) return {};
    const QStringList partes{Campo(p.cUF, 2), Campo(p.emissao.year() % 100, 2), Campo(p.emissao.month(), 2),
                             doc.rightJustified(14, u'0'), Campo(p.modelo, 2), Campo(p.serie, 3),
                             Campo(p.numero, 9), Campo(p.tpEmis, 1), Campo(p.codigoNumerico, 8)};
    QString chave;
    for (const QString& parte : partes) {
        if (parte.isEmpty()) return {};
        chave += parte;
    }
    return chave + QString::number(DigitoModulo11(chave));
}

bool ChaveAcessoValida(const QString& chave) {
    if (chave.size() != 44) return false;
    const int dv = DigitoModulo11(chave.left(43));
    return dv >= 0 && chave.at(43) == QChar(u'0' + dv);
}

QString ChaveEmGrupos(const QString& chave) {
    QStringList grupos;
    for (qsizetype i = 0; i < chave.size(); i += 4) grupos << chave.mid(i, 4);
    return grupos.join(u' ');
}

bool CodigoNumericoValido(qint64 codigo, qint64 numero) {
    if (codigo < 0 || codigo > 99999999) return false;
    if (codigo == numero % 100000000) return false;
    const QString d = QString::number(codigo).rightJustified(8, u'0');
    bool igual = true, sobe = true, desce = true;
    for (int i = 1; i < d.size(); ++i) {
        const int a = d.at(i - 1).unicode() - u'0', b = d.at(i).unicode() - u'0';
        igual = igual && a == b;
        sobe = sobe && b == (a + 1) % 10;
        desce = desce && b == (a + 9) % 10;
    }
    return !igual && !sobe && !desce;
}

int SorteiaCodigoNumerico(qint64 numero) {
    for (;;) {
        const int codigo = int(QRandomGenerator::system()->bounded(100000000));
        if (CodigoNumericoValido(codigo, numero)) return codigo;
    }
}
