/*
 * Reads one NFe into a flat table from element path to values and runs the authority's checks over
 * it until one fails. ConfereRegrasNota is the entry: Le fills a LidoDaNota, and the key, emission
 * form, totals, destination, references and CSOSN are checked in that order, with payments and QR
 * code added for model 65. Amounts are compared as whole ten-thousandths, so sums are exact; only
 * the share computed per item in Destino uses doubles. The order matters, because a note with
 * several errors is answered with the first one's code alone.
 */
#include "support/RegrasAutoridadeTeste.h"

#include <QCryptographicHash>
#include <QList>
#include <QXmlStreamReader>

namespace {

// What the checks read from the note, by the element's path below infNFe
// ("ide/cNF", "det/prod/vProd"), one entry per occurrence in document order.
struct LidoDaNota {
    QString id;
    // These lists do not tell which item a value came from, so itens keeps the same values apart
    // for checks that need two elements of one item.
    QHash<QString, QStringList> valores;
    QString qrCode, digestValue;
    // Each item (det) by the element's path below it ("prod/CFOP",
    // "imposto/ICMS/ICMSSN101/CSOSN").
    QList<QHash<QString, QString>> itens;
    bool respTec = false;
    // A missing path gives an empty string, so the checks treat an absent element and an empty one
    // alike.
    QString primeiro(const QString& caminho) const { return valores.value(caminho).value(0); }
};

// Keeps in pilha the names of the open elements below infNFe: a start tag pushes, an end tag pops,
// and text is stored under the joined stack, so det, prod and vProd give "det/prod/vProd". Names
// are compared without their namespace prefix. Malformed XML ends the loop, and what was read up
// to there is returned with no error reported.
LidoDaNota Le(const QByteArray& xml) {
    LidoDaNota n;
    QXmlStreamReader r(xml);
    QStringList pilha;
    bool dentroNfe = false, feita = false;
    while (!r.atEnd() && !feita) {
        r.readNext();
        if (r.isStartElement()) {
            const QString nome = r.name().toString();
            if (nome == u"infNFe" && !dentroNfe) {
                dentroNfe = true;
                n.id = r.attributes().value(QStringLiteral("Id")).toString();
                // infNFe itself is never pushed, so an empty stack means "directly below infNFe";
                // the tests for det and infRespTec rely on it.
                pilha.clear();
                continue;
            }
            // readElementText also consumes the end tag, so these elements must not be pushed:
            // nothing would pop them.
            if (nome == u"qrCode") n.qrCode = r.readElementText().trimmed();
            else if (nome == u"DigestValue" && n.digestValue.isEmpty()) n.digestValue = r.readElementText().trimmed();
            else if (dentroNfe) {
                if (nome == u"infRespTec" && pilha.isEmpty()) n.respTec = true;
                if (nome == u"det" && pilha.isEmpty()) n.itens.append(QHash<QString, QString>());
                pilha << nome;
            }
        } else if (r.isEndElement()) {
            const QString nome = r.name().toString();
            // The end of NFe stops the reading, so a protocol that follows it in a nfeProc never
            // mixes with the note's values.
            if (nome == u"infNFe" && dentroNfe && pilha.isEmpty()) dentroNfe = false;
            else if (nome == u"NFe") feita = true;
            else if (dentroNfe && !pilha.isEmpty()) pilha.removeLast();
        } else if (r.isCharacters() && !r.isWhitespace() && dentroNfe && !pilha.isEmpty()) {
            n.valores[pilha.join(u'/')] << r.text().toString();
            // The path loses its leading "det" here. A path repeated inside one item keeps its
            // last text, while valores keeps them all.
            if (pilha.first() == u"det" && pilha.size() > 1 && !n.itens.isEmpty())
                n.itens.last().insert(pilha.mid(1).join(u'/'), r.text().toString());
        }
    }
    return n;
}

// A decimal of the layout ("123.45", "0.5") in hundredths of a cent, exact.
qint64 Unidades(const QString& texto) {
    // "123.45" gives 123 and "4500", so 1234500; "0.5" gives 5000. Decimals past the fourth are
    // cut, not rounded: "1.23456" gives 12345. Empty text counts as zero, which lets absent totals
    // enter the sums.
    const QString t = texto.trimmed();
    if (t.isEmpty()) return 0;
    const qsizetype ponto = t.indexOf(u'.');
    const QString inteira = ponto < 0 ? t : t.left(ponto);
    const QString fracao = (ponto < 0 ? QString() : t.mid(ponto + 1)).leftJustified(4, u'0').left(4);
    // The sign is read from the text because the whole part of "-0.50" converts to 0 and would
    // lose it; this way it gives -5000.
    const qint64 sinal = inteira.startsWith(u'-') ? -1 : 1;
    return sinal * (qAbs(inteira.toLongLong()) * 10000 + fracao.toLongLong());
}

qint64 Soma(const LidoDaNota& n, const QString& caminho) {
    // Adds every occurrence in the note; a path that never occurs sums to zero.
    qint64 s = 0;
    for (const QString& v : n.valores.value(caminho)) s += Unidades(v);
    return s;
}

// The sum of an element of every item's ICMS group, whichever group the
// item's code writes ("det/imposto/ICMS/ICMS00/vBC", ".../ICMSSN900/vBC").
qint64 SomaIcms(const LidoDaNota& n, const char* campo) {
    qint64 s = 0;
    // The leading slash makes the whole element name match, not just its ending. The count of four
    // slashes keeps to elements directly inside the group, as in "det/imposto/ICMS/ICMS00/vBC".
    const QString fim = u'/' + QLatin1String(campo);
    for (auto it = n.valores.cbegin(); it != n.valores.cend(); ++it)
        if (it.key().startsWith(u"det/imposto/ICMS/") && it.key().endsWith(fim) && it.key().count(u'/') == 4)
            for (const QString& v : it.value()) s += Unidades(v);
    return s;
}

QString Texto(qint64 unidades) {
    // The way back from Unidades, with two decimals and the rest cut: 1234567 gives "123.45" and
    // 500 gives "0.05". The sign is written apart because -5000 / 10000 is 0, and "-0.50" would
    // come out positive.
    return QStringLiteral("%1%2.%3")
        .arg(unidades < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(unidades) / 10000)
        .arg((qAbs(unidades) % 10000) / 100, 2, 10, QLatin1Char('0'));
}

int Modulo11(const QString& d) {
    // Weights run 2 to 9 from the right and start again at 2. For "12" the sum is 2*2 + 1*3 = 7,
    // so the digit is 11 - 7 = 4; for "6" it is 12, remainder 1, and remainders 0 and 1 give 0.
    // The text must hold digits only.
    int soma = 0, peso = 2;
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        soma += (d.at(i).unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool CodigoAceito(const QString& cNF, const QString& nNF) {
    const QString c = cNF.rightJustified(8, u'0');
    // Compared as numbers, so the padding does not matter: code 00000123 is refused for note 123.
    // A nine-digit note number counts by its last eight digits.
    if (c.toLongLong() == nNF.toLongLong() % 100000000) return false;
    // Each flag survives only while all neighbouring pairs fit its pattern, so one break is enough
    // to accept the code: 12345678 is a run, 12345679 is not. Runs wrap around: 89012345 still
    // rises, because (9 + 1) % 10 is 0, and adding 9 is the step down, from 0 to 9.
    bool igual = true, sobe = true, desce = true;
    for (int i = 1; i < 8; ++i) {
        const int a = c.at(i - 1).unicode() - u'0', b = c.at(i).unicode() - u'0';
        igual = igual && a == b;
        sobe = sobe && b == (a + 1) % 10;
        desce = desce && b == (a + 9) % 10;
    }
    return !igual && !sobe && !desce;
}

// A check that passes returns {} instead, whose cStat of 0 is what aceita() looks for.
RejeicaoAutoridadeTeste Rejeita(int cStat, const QString& motivo) { return {cStat, motivo}; }

RejeicaoAutoridadeTeste QrCode(const LidoDaNota& n, const QString& chave, const RegrasAutoridadeTeste& regras) {
    const qsizetype p = n.qrCode.indexOf(QStringLiteral("p="));
    if (n.qrCode.isEmpty() || p < 0) return Rejeita(464, QStringLiteral("Rejeicao: QR-Code ausente"));
    QString parametros = n.qrCode.mid(p + 2);
    // Only the p parameter counts; anything after an ampersand belongs to another one.
    if (const qsizetype fim = parametros.indexOf(u'&'); fim >= 0) parametros = parametros.left(fim);
    const QStringList c = parametros.split(u'|');
    const bool offline = n.primeiro(QStringLiteral("ide/tpEmis")) == u"9";
    // The online form has five fields: key, version, environment, CSC identifier and hash. The
    // offline form puts day, total and digest before the identifier, which makes eight. The count
    // is checked first, so the fixed positions used below exist.
    if (c.size() != (offline ? 8 : 5) || c.value(0) != chave || c.value(1) != u"2" ||
        c.value(2) != n.primeiro(QStringLiteral("ide/tpAmb")))
        return Rejeita(464, QStringLiteral("Rejeicao: Parametros do QR-Code divergem da NFC-e"));
    if (offline) {
        // Characters 8 and 9 of the date are the day: "2024-05-17T10:00:00-03:00" gives "17".
        const QString dia = n.primeiro(QStringLiteral("ide/dhEmi")).mid(8, 2);
        const QString vNF = Texto(Unidades(n.primeiro(QStringLiteral("total/ICMSTot/vNF"))));
        // The hexadecimal is of the digest's Base64 characters, not of the bytes they encode: a
        // digest text starting "AB" starts "4142" here.
        const QString digVal = QString::fromLatin1(n.digestValue.toLatin1().toHex());
        if (c.value(3) != dia || c.value(4) != vNF || c.value(5).compare(digVal, Qt::CaseInsensitive) != 0)
            return Rejeita(464, QStringLiteral("Rejeicao: Parametros do QR-Code offline divergem da NFC-e"));
    }
    const QString idToken = c.value(offline ? 6 : 3);
    // Looked up as a number, so "000001" and "1" find the same code. An unknown identifier gives
    // an empty code, which is refused below whatever the hash says.
    const QString csc = regras.csc.value(idToken.toInt());
    // The hash covers all the fields but itself, still joined by bars, with the security code
    // added directly at the end and no bar before it.
    const QString semHash = c.mid(0, c.size() - 1).join(u'|');
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash((semHash + csc).toUtf8(), QCryptographicHash::Sha1).toHex());
    if (csc.isEmpty() || c.last().compare(hash, Qt::CaseInsensitive) != 0)
        return Rejeita(464, QStringLiteral("Rejeicao: Codigo de Hash no QR-Code difere do calculado"));
    return {};
}

// Where the goods go (NT 2015.003): the items' CFOP against idDest, idDest
// against the states with the exceptions of a place of delivery or of
// withdrawal, and the destination state's share of an interstate sale to a
// final consumer who pays no ICMS.
RejeicaoAutoridadeTeste Destino(const LidoDaNota& n) {
    auto v = [&n](const char* caminho) { return n.primeiro(QString::fromLatin1(caminho)); };
    const QString idDest = v("ide/idDest"), tpNF = v("ide/tpNF");
    const QString ufEmit = v("emit/enderEmit/UF"), ufDest = v("dest/enderDest/UF");
    const QString ufEntrega = v("entrega/UF"), ufRetirada = v("retirada/UF");
    const QStringList ufCons = n.valores.value(QStringLiteral("det/prod/comb/UFCons"));
    const QStringList cfops = n.valores.value(QStringLiteral("det/prod/CFOP"));
    for (const QString& cfop : cfops) {
        // The first digit tells the reach of the operation: 1 and 5 inside the state, 2 and 6
        // between states, 3 and 7 abroad. CFOP 6102 with idDest 1 is therefore refused with 732.
        // An empty CFOP matches none of them.
        const QChar c = cfop.isEmpty() ? QChar() : cfop.at(0);
        if ((c == u'3' || c == u'7') && idDest != u"3" && !(c == u'7' && ufCons.contains(QStringLiteral("EX"))))
            return Rejeita(731, QStringLiteral("Rejeicao: CFOP de operacao com Exterior e idDest <> 3"));
        if ((c == u'2' || c == u'6') && idDest != u"2")
            return Rejeita(732, QStringLiteral("Rejeicao: CFOP de operacao interestadual e idDest <> 2"));
        if ((c == u'1' || c == u'5') && idDest != u"1")
            return Rejeita(733, QStringLiteral("Rejeicao: CFOP de operacao interna e idDest <> 1"));
    }
    // The remaining checks compare states, so a note without the recipient's address ends here as
    // accepted.
    if (ufDest.isEmpty()) return {};
    const bool saida = tpNF == u"1";
    const bool soEntrega = !ufEntrega.isEmpty() && ufRetirada.isEmpty();
    const bool soRetirada = ufEntrega.isEmpty() && !ufRetirada.isEmpty();
    if (idDest == u"2" && ufDest == ufEmit) {
        // The goods still cross a border when they are delivered to or
        // withdrawn from another state.
        const QString ladoEntrega = saida ? ufEmit : ufDest, ladoRetirada = saida ? ufDest : ufEmit;
        // With issuer and recipient both in SP, a delivery in RJ makes the operation interstate
        // after all, and so does a withdrawal there. When both places are given they are compared
        // only with each other.
        const bool excecao = (soEntrega && ufEntrega != ladoEntrega) || (soRetirada && ufRetirada != ladoRetirada) ||
                             (!ufEntrega.isEmpty() && !ufRetirada.isEmpty() && ufEntrega != ufRetirada);
        if (!excecao)
            return Rejeita(772, QStringLiteral("Rejeicao: Operacao Interestadual e UF de destino igual a UF do emitente"));
    }
    // The opposite case: the note says internal, but the recipient is in another state. An issuer
    // in SP selling to RJ passes if the goods are delivered in SP or withdrawn in RJ. Sales to a
    // final consumer and recipients abroad ("EX") are left out.
    if (idDest == u"1" && v("ide/indFinal") == u"0" && ufDest != ufEmit && ufDest != u"EX") {
        const bool excecao = ufCons.contains(ufEmit) || (soEntrega && ufEntrega == ufEmit) ||
                             (soRetirada && ufRetirada == ufDest) ||
                             (!ufEntrega.isEmpty() && !ufRetirada.isEmpty() && ufEntrega == ufRetirada);
        if (!excecao)
            return Rejeita(773, QStringLiteral("Rejeicao: Operacao Interna e UF de destino difere da UF do emitente"));
    }
    if (v("ide/mod") != u"55") return {};
    // The share applies to an interstate sale to a final consumer marked as paying no ICMS
    // (indIEDest 9).
    const bool partilha = idDest == u"2" && v("ide/indFinal") == u"1" && v("dest/indIEDest") == u"9";
    const bool temGrupo = n.valores.contains(QStringLiteral("det/imposto/ICMSUFDest/vBCUFDest"));
    // Outside that case the group is tolerated only when the goods are delivered in a state other
    // than the issuer's.
    if (temGrupo && !partilha && !(!ufEntrega.isEmpty() && ufEntrega != ufEmit))
        return Rejeita(695, QStringLiteral("Rejeicao: Informado indevidamente o grupo de ICMS para a UF de destino"));
    // Stays true only if every item has one of the three CFOPs, so a single item with another code
    // can make the group required.
    bool semPartilha = true;
    for (const QString& cfop : cfops)
        semPartilha = semPartilha && (cfop == u"6552" || cfop == u"6922" || cfop == u"6929");
    // Required only on an outgoing note of normal purpose, from an issuer whose CRT is not 1, with
    // ICMS in the total and no delivery in the issuer's own state.
    const bool exigido = partilha && saida && v("ide/finNFe") == u"1" && v("emit/CRT") != u"1" && !semPartilha &&
                         !(!ufEntrega.isEmpty() && ufEntrega == ufEmit) && Soma(n, QStringLiteral("total/ICMSTot/vICMS")) > 0;
    if (exigido && !temGrupo)
        return Rejeita(694, QStringLiteral("Rejeicao: Nao informado o grupo de ICMS para a UF de destino"));
    if (temGrupo) {
        // Each item's share is its base times the difference of the rates,
        // all of it to the destination since 2019 (a cent of rounding allowed).
        const auto lista = [&](const char* campo) {
            return n.valores.value(QStringLiteral("det/imposto/ICMSUFDest/") + QLatin1String(campo));
        };
        // The five lists are read in step by index, and a value missing from one of them counts as
        // zero.
        const QStringList bases = lista("vBCUFDest"), internas = lista("pICMSUFDest"), inter = lista("pICMSInter"),
                          partes = lista("pICMSInterPart"), valores = lista("vICMSUFDest");
        for (qsizetype i = 0; i < bases.size(); ++i) {
            // A base of 1000.00 with rates of 18 and 12 and a part of 100 gives 1000 * 6 / 100 *
            // 100 / 100 = 60.00. The limit sits just over a cent so that floating-point error does
            // not refuse a difference of exactly one: 60.01 passes and 60.02 does not.
            const double esperado = bases.value(i).toDouble() * (internas.value(i).toDouble() - inter.value(i).toDouble()) /
                                    100 * partes.value(i).toDouble() / 100;
            if (qAbs(esperado - valores.value(i).toDouble()) > 0.011)
                return Rejeita(815, QStringLiteral("Rejeicao: Valor do ICMS Interestadual para a UF de destino difere do "
                                                   "calculado"));
        }
        // The note's totals of the share are the sums of its items'.
        const auto confere = [&](const char* campo) {
            // 100 units are one cent, the same rounding allowance as above.
            return qAbs(Soma(n, QStringLiteral("det/imposto/ICMSUFDest/") + QLatin1String(campo)) -
                        Unidades(n.primeiro(QStringLiteral("total/ICMSTot/") + QLatin1String(campo)))) <= 100;
        };
        if (!confere("vICMSUFDest"))
            return Rejeita(799, QStringLiteral("Rejeicao: Valor total do ICMS Interestadual da UF de destino difere do "
                                               "somatorio dos itens"));
        if (!confere("vICMSUFRemet"))
            return Rejeita(800, QStringLiteral("Rejeicao: Valor total do ICMS Interestadual da UF do remetente difere do "
                                               "somatorio dos itens"));
    }
    return {};
}

// A Simples Nacional issuer's items: the NFC-e's CSOSN (383; 900 each state
// may take, and this one does) and an NF-e's to a recipient who pays no ICMS
// (600, NT 2015.003), save an entry and the repair and demonstration CFOPs.
RejeicaoAutoridadeTeste Csosn(const LidoDaNota& n) {
    const QString mod = n.primeiro(QStringLiteral("ide/mod"));
    const bool naoContribuinte = n.primeiro(QStringLiteral("dest/indIEDest")) == u"9";
    const bool entrada = n.primeiro(QStringLiteral("ide/tpNF")) == u"0";
    for (const QHash<QString, QString>& item : n.itens) {
        QString csosn;
        // The group's name changes with the code (ICMSSN101, ICMSSN900), so the item's paths are
        // searched by their two ends. An item without CSOSN is skipped.
        for (auto it = item.cbegin(); it != item.cend(); ++it)
            if (it.key().startsWith(u"imposto/ICMS/") && it.key().endsWith(u"/CSOSN")) csosn = it.value();
        if (csosn.isEmpty()) continue;
        if (mod == u"65" && !QStringLiteral("102,103,300,400,500,900").split(u',').contains(csosn))
            return Rejeita(383, QStringLiteral("Rejeicao: Item com CSOSN indevido"));
        const QString cfop = item.value(QStringLiteral("prod/CFOP"));
        // CSOSN 101 to a recipient with indIEDest 9 is refused under CFOP 5102 but passes under
        // 5915. Code 900 passes on an NFC-e and not here.
        if (mod == u"55" && naoContribuinte && !entrada &&
            !QStringLiteral("5912,5913,5915,5916,6915,6916").split(u',').contains(cfop) &&
            !QStringLiteral("102,103,300,400,500").split(u',').contains(csosn))
            return Rejeita(600, QStringLiteral("Rejeicao: CSOSN incompativel na operacao com Nao Contribuinte"));
    }
    return {};
}

// A return cites the note it returns (321), a complementary note the one it
// completes (254).
RejeicaoAutoridadeTeste Referencias(const LidoDaNota& n) {
    const QString finNFe = n.primeiro(QStringLiteral("ide/finNFe"));
    bool referencia = false;
    // Any element with text below NFref counts, whatever kind of document it cites; the cited key
    // itself is not checked.
    for (auto it = n.valores.cbegin(); it != n.valores.cend(); ++it) referencia = referencia || it.key().startsWith(u"ide/NFref/");
    if (finNFe == u"4" && !referencia)
        return Rejeita(321, QStringLiteral("Rejeicao: NF-e de devolucao de mercadoria nao possui documento fiscal referenciado"));
    if (finNFe == u"2" && !referencia)
        return Rejeita(254, QStringLiteral("Rejeicao: NF-e complementar nao possui NF referenciada"));
    return {};
}

}  // namespace

RejeicaoAutoridadeTeste ConfereRegrasNota(const QByteArray& xml, const RegrasAutoridadeTeste& regras) {
    const LidoDaNota n = Le(xml);
    auto v = [&n](const char* caminho) { return n.primeiro(QString::fromLatin1(caminho)); };
    // The Id attribute carries "NFe" before the 44 digits.
    const QString chave = n.id.startsWith(u"NFe") ? n.id.mid(3) : n.id;
    const QString mod = v("ide/mod"), tpEmis = v("ide/tpEmis");

    // The key: its fields one after the other, and its check digit.
    QString doc = v("emit/CNPJ");
    // The key always has 14 places for the issuer's document, so a CPF is filled with zeros on the
    // left.
    if (doc.isEmpty()) doc = v("emit/CPF").rightJustified(14, u'0');
    const QString dhEmi = v("ide/dhEmi");
    // The widths add up to 44: state 2, year and month 4, document 14, model 2, series 3, number
    // 9, emission form 1, code 8 and check digit 1. A dhEmi starting "2024-05" supplies "24" and
    // "05".
    const QString montada = v("ide/cUF").rightJustified(2, u'0') + dhEmi.mid(2, 2) + dhEmi.mid(5, 2) + doc +
                            mod.rightJustified(2, u'0') + v("ide/serie").rightJustified(3, u'0') +
                            v("ide/nNF").rightJustified(9, u'0') + tpEmis + v("ide/cNF").rightJustified(8, u'0') + v("ide/cDV");
    // Padding never shortens a field, so one that is too long makes the two keys differ. The check
    // digit is computed over the first 43 digits; comparing the fields alone would accept a wrong
    // cDV repeated in the Id.
    if (chave.size() != 44 || montada != chave || Modulo11(chave.left(43)) != chave.right(1).toInt())
        return Rejeita(502, QStringLiteral("Rejeicao: Erro na Chave de Acesso - Campo Id nao corresponde a concatenacao "
                                           "dos campos correspondentes"));
    if (!CodigoAceito(v("ide/cNF"), v("ide/nNF")))
        return Rejeita(897, QStringLiteral("Rejeicao: Codigo numerico em formato invalido"));

    // The emission form against the service that received it.
    const int forma = tpEmis.toInt();
    // A contingency service takes its own form and nothing else, whatever the model. Otherwise an
    // NFC-e may use 1 or 9, and other models any form but 6, 7 and 9.
    const bool formaAceita = regras.contingencia != 0 ? forma == regras.contingencia
                             : mod == u"65"           ? (forma == 1 || forma == 9)
                                                      : (forma != 6 && forma != 7 && forma != 9);
    if (!formaAceita)
        return Rejeita(570, QStringLiteral("Rejeicao: Tipo de Emissao %1 nao e valido neste servico").arg(tpEmis));
    const bool contingencia = !v("ide/dhCont").isEmpty() || !v("ide/xJust").isEmpty();
    if (forma == 1 && contingencia)
        return Rejeita(556, QStringLiteral("Rejeicao: Justificativa de entrada em contingencia nao deve ser informada para "
                                           "tipo de emissao normal"));
    // Each form but 1 needs both the time and a reason of at least 15 characters, counted after
    // trimming so that spaces do not fill it up.
    if (forma != 1 && (v("ide/dhCont").isEmpty() || v("ide/xJust").trimmed().size() < 15))
        return Rejeita(557, QStringLiteral("Rejeicao: A Justificativa de entrada em contingencia deve ser informada"));

    // Totals: the items' sums and the note's total.
    qint64 produtos = 0;
    const QStringList vProd = n.valores.value(QStringLiteral("det/prod/vProd"));
    const QStringList indTot = n.valores.value(QStringLiteral("det/prod/indTot"));
    // Only items marked indTot 1 enter the total of products. The two lists are paired by
    // position, which relies on each item writing both elements.
    for (qsizetype i = 0; i < vProd.size(); ++i)
        if (indTot.value(i) == u"1") produtos += Unidades(vProd.at(i));
    const auto total = [&](const char* campo) { return Unidades(n.primeiro(QStringLiteral("total/ICMSTot/") + QLatin1String(campo))); };
    // The item and the note name the same amount differently in the last row: the items' vICMSST
    // adds up to the note's vST.
    const struct {
        int cStat;
        const char *item, *nota, *nome;
    } icms[] = {{531, "vBC", "vBC", "BC ICMS"}, {532, "vICMS", "vICMS", "ICMS"},
                {533, "vBCST", "vBCST", "BC ICMS-ST"}, {534, "vICMSST", "vST", "ICMS-ST"}};
    // Compared exactly, with no cent of tolerance; the message shows the sum that was found.
    for (const auto& c : icms)
        if (SomaIcms(n, c.item) != total(c.nota))
            return Rejeita(c.cStat, QStringLiteral("Rejeicao: Total da %1 difere do somatorio dos itens (%2)")
                                        .arg(QLatin1String(c.nome), Texto(SomaIcms(n, c.item))));
    if (produtos != total("vProd"))
        return Rejeita(564, QStringLiteral("Rejeicao: Total do Produto / Servico difere do somatorio dos itens (%1)").arg(Texto(produtos)));
    if (Soma(n, QStringLiteral("det/prod/vFrete")) != total("vFrete"))
        return Rejeita(535, QStringLiteral("Rejeicao: Total do Frete difere do somatorio dos itens"));
    if (Soma(n, QStringLiteral("det/prod/vDesc")) != total("vDesc"))
        return Rejeita(537, QStringLiteral("Rejeicao: Total do Desconto difere do somatorio dos itens"));
    // Products of 100.00 with a discount of 10.00 and freight of 5.00 must give 95.00. Totals the
    // note does not write count as zero.
    const qint64 vNF = total("vProd") - total("vDesc") - total("vICMSDeson") + total("vST") + total("vFCPST") +
                       total("vFrete") + total("vSeg") + total("vOutro") + total("vII") + total("vIPI") + total("vIPIDevol");
    const qint64 servicos = Unidades(v("total/ISSQNtot/vServ"));
    // The total may leave out the services or include them: with 20.00 of services, both 95.00 and
    // 115.00 pass.
    if (total("vNF") != vNF && total("vNF") != vNF + servicos)
        return Rejeita(610, QStringLiteral("Rejeicao: Total da NF difere do somatorio dos Valores compoe o valor Total da NF (%1)")
                                .arg(Texto(vNF)));

    const RejeicaoAutoridadeTeste destino = Destino(n);
    if (!destino.aceita()) return destino;
    // An NFC-e is only ever a normal note: its purpose is refused before what
    // a return or a complement would have to cite.
    if (mod == u"65" && v("ide/finNFe") != u"1") return Rejeita(715, QStringLiteral("Rejeicao: NFC-e com finalidade invalida"));
    if (const RejeicaoAutoridadeTeste r = Referencias(n); !r.aceita()) return r;
    if (const RejeicaoAutoridadeTeste r = Csosn(n); !r.aceita()) return r;

    if (mod == u"65") {
        // Payments and change.
        const qint64 pago = Soma(n, QStringLiteral("pag/detPag/vPag"));
        // An empty text means no change was declared, which is refused only when the payments
        // exceed the total.
        const QString troco = v("pag/vTroco");
        if (pago < total("vNF")) return Rejeita(865, QStringLiteral("Rejeicao: Total dos pagamentos menor que o total da nota"));
        if (pago > total("vNF") && troco.isEmpty())
            return Rejeita(866, QStringLiteral("Rejeicao: Ausencia de troco quando o valor dos pagamentos informados for maior "
                                               "que o total da nota"));
        // Paying 50.00 for a note of 47.30 needs a change of exactly 2.70; with an exact payment a
        // written change must be 0.00.
        if (!troco.isEmpty() && Unidades(troco) != pago - total("vNF"))
            return Rejeita(869, QStringLiteral("Rejeicao: Valor do troco incorreto"));
        const RejeicaoAutoridadeTeste qr = QrCode(n, chave, regras);
        if (!qr.aceita()) return qr;
    }

    // Applies to both models and comes last, so any other refusal hides this one.
    if (!n.respTec && regras.ufsResponsavelTecnico.contains(v("emit/enderEmit/UF")))
        return Rejeita(972, QStringLiteral("Rejeicao: Obrigatoria as informacoes do responsavel tecnico"));
    return {};
}
