/*
 * Builds the two unsigned XML messages of the national service note, the declaration and the
 * cancellation request, from plain structs. GeraXmlDps and GeraXmlPedidoCancelamento each put an
 * Escritor over a local byte array and write straight through, so the order of the statements is
 * the order of the elements and each abre needs its own fecha. Values are tidied on the way out,
 * by keeping digits, trimming or cutting to length. Neither function reports an error: the caller
 * has to fill the required fields beforehand.
 */
#include "platform/fiscaldoc/DpsNacional.h"

#include "platform/fiscaldoc/DocumentoNfe.h"

#include <QXmlStreamWriter>

namespace nfsenac {

namespace {

// Keeps the digits and drops the rest: "01001-000" becomes "01001000". Text without a digit gives
// an empty string, which the callers take as "not given".
QString Digitos(const QString& t) {
    QString r;
    for (const QChar c : t)
        if (c.isDigit()) r += c;
    return r;
}

QString Valor(Dinheiro v) { return nfe::DecimalXml(v, 2); }

// Thin layer over the stream writer. It writes into the caller's array, which must outlive it.
// fecha takes no name and closes the innermost open element, so a missing or extra call shifts the
// nesting of what follows.
class Escritor {
public:
    explicit Escritor(QByteArray* destino) : w_(destino) {}
    QXmlStreamWriter& w() { return w_; }
    void abre(const char* nome) { w_.writeStartElement(QString::fromLatin1(nome)); }
    void fecha() { w_.writeEndElement(); }
    void campo(const char* nome, const QString& valor) { w_.writeTextElement(QString::fromLatin1(nome), valor); }
    // A blank value leaves the element out altogether instead of writing it empty.
    void opcional(const char* nome, const QString& valor) {
        if (!valor.trimmed().isEmpty()) campo(nome, valor.trimmed());
    }

private:
    QXmlStreamWriter w_;
};

void EscreveDocumento(Escritor& x, const Pessoa& p) {
    // The choice rests on the digits, not on the raw text: a CNPJ field holding only punctuation
    // falls through to the CPF.
    const QString cnpj = Digitos(p.CNPJ);
    if (!cnpj.isEmpty()) x.campo("CNPJ", cnpj);
    else x.campo("CPF", Digitos(p.CPF));
}

void EscreveEndereco(Escritor& x, const Endereco& e) {
    x.abre("end");
    x.abre("endNac");
    x.campo("cMun", e.cMun);
    x.campo("CEP", Digitos(e.CEP));
    x.fecha();
    x.campo("xLgr", e.xLgr);
    // The number is written even when the address has none; "S/N" (sem número) stands in for a
    // blank.
    x.campo("nro", e.nro.trimmed().isEmpty() ? QStringLiteral("S/N") : e.nro.trimmed());
    x.opcional("xCpl", e.xCpl);
    x.campo("xBairro", e.xBairro);
    x.fecha();
}

}  // namespace

// Each part is padded with zeros and then cut from the left, so its width is fixed whatever the
// input: nDPS 42 becomes 000000000000042. The total is 3 + 7 + 1 + 14 + 5 + 15 = 45 characters. A
// part longer than its width keeps its last digits.
QString IdDps(const Dps& d) {
    const QString cnpj = Digitos(d.prest.CNPJ);
    const bool pj = !cnpj.isEmpty();
    return QStringLiteral("DPS") + Digitos(d.cLocEmi).rightJustified(7, u'0').right(7) +
           (pj ? QStringLiteral("2") : QStringLiteral("1")) +
           (pj ? cnpj : Digitos(d.prest.CPF)).rightJustified(14, u'0').right(14) +
           Digitos(d.serie).rightJustified(5, u'0').right(5) + QString::number(d.nDPS).rightJustified(15, u'0').right(15);
}

QByteArray GeraXmlDps(const Dps& d) {
    QByteArray saida;
    Escritor x(&saida);
    x.w().writeStartDocument();
    // No element is open yet, so the writer holds the declaration and puts it on the next one,
    // DPS; the elements inside inherit it.
    x.w().writeDefaultNamespace(QString::fromLatin1(Ns));
    x.abre("DPS");
    x.w().writeAttribute(QStringLiteral("versao"), QString::fromLatin1(VersaoLeiaute));
    x.abre("infDPS");
    x.w().writeAttribute(QStringLiteral("Id"), IdDps(d));
    x.campo("tpAmb", QString::number(d.tpAmb));
    x.campo("dhEmi", nfe::DataHoraXml(d.dhEmi));
    x.campo("verAplic", d.verAplic.left(20));
    // Written as a number, without leading zeros: series "007" comes out as 7 here, while IdDps
    // pads it to 00007.
    x.campo("serie", Digitos(d.serie).isEmpty() ? QStringLiteral("1") : QString::number(Digitos(d.serie).toInt()));
    x.campo("nDPS", QString::number(d.nDPS));
    x.campo("dCompet", d.dCompet.toString(QStringLiteral("yyyy-MM-dd")));
    x.campo("tpEmit", QStringLiteral("1"));
    x.campo("cLocEmi", d.cLocEmi);

    // The issuing provider: its registration, not its name and address,
    // which the authority takes from its own register.
    x.abre("prest");
    EscreveDocumento(x, d.prest);
    x.opcional("IM", Digitos(d.prest.IM));
    x.opcional("fone", Digitos(d.prest.fone));
    x.opcional("email", d.prest.email);
    x.abre("regTrib");
    x.campo("opSimpNac", QString::number(d.opSimpNac));
    // Only option 3 carries this field, and 0 means it was not set.
    if (d.opSimpNac == 3 && d.regApTribSN > 0) x.campo("regApTribSN", QString::number(d.regApTribSN));
    x.campo("regEspTrib", QString::number(d.regEspTrib));
    x.fecha();
    x.fecha();

    if (d.toma) {
        const Pessoa& t = *d.toma;
        x.abre("toma");
        EscreveDocumento(x, t);
        x.opcional("IM", Digitos(t.IM));
        // Trimmed before the cut, so outer blanks do not use up the 300 characters.
        x.campo("xNome", t.xNome.trimmed().left(300));
        if (t.end) EscreveEndereco(x, *t.end);
        x.opcional("fone", Digitos(t.fone));
        x.opcional("email", t.email);
        x.fecha();
    }

    x.abre("serv");
    x.abre("locPrest");
    x.campo("cLocPrestacao", d.cLocPrestacao);
    x.fecha();
    x.abre("cServ");
    x.campo("cTribNac", Digitos(d.cTribNac));
    x.opcional("cTribMun", Digitos(d.cTribMun));
    x.campo("xDescServ", d.xDescServ.trimmed().left(2000));
    x.fecha();
    if (!d.xInfComp.trimmed().isEmpty()) {
        x.abre("infoCompl");
        x.campo("xInfComp", d.xInfComp.trimmed().left(2000));
        x.fecha();
    }
    x.fecha();

    x.abre("valores");
    x.abre("vServPrest");
    x.campo("vServ", Valor(d.vServ));
    x.fecha();
    // The group is opened only when at least one discount is non-zero, so it never comes out
    // empty; inside it each zero discount is left out.
    if (d.vDescIncond != Dinheiro() || d.vDescCond != Dinheiro()) {
        x.abre("vDescCondIncond");
        if (d.vDescIncond != Dinheiro()) x.campo("vDescIncond", Valor(d.vDescIncond));
        if (d.vDescCond != Dinheiro()) x.campo("vDescCond", Valor(d.vDescCond));
        x.fecha();
    }
    x.abre("trib");
    x.abre("tribMun");
    x.campo("tribISSQN", QString::number(d.tribISSQN));
    // Unset and zero differ here: a rate of 0 is still written.
    if (d.pAliq) x.campo("pAliq", nfe::DecimalXml(*d.pAliq, 2));
    x.campo("tpRetISSQN", QString::number(d.tpRetISSQN));
    x.fecha();
    // The approximate taxes are not computed here: the indicator says so
    // (the Simples' providers give its percentage instead, none here).
    x.abre("totTrib");
    x.campo("indTotTrib", QStringLiteral("0"));
    x.fecha();
    x.fecha();
    x.fecha();

    x.fecha();  // infDPS
    x.fecha();  // DPS
    x.w().writeEndDocument();
    return saida;
}

QByteArray GeraXmlPedidoCancelamento(const PedidoCancelamento& p) {
    QByteArray saida;
    Escritor x(&saida);
    x.w().writeStartDocument();
    x.w().writeDefaultNamespace(QString::fromLatin1(Ns));
    x.abre("pedRegEvento");
    x.w().writeAttribute(QStringLiteral("versao"), QString::fromLatin1(VersaoLeiaute));
    x.abre("infPedReg");
    // "PRE" + key + event + request number (the cancellation happens once: 001).
    x.w().writeAttribute(QStringLiteral("Id"), QStringLiteral("PRE") + p.chNFSe + QStringLiteral("101101001"));
    x.campo("tpAmb", QString::number(p.tpAmb));
    x.campo("verAplic", p.verAplic.left(20));
    x.campo("dhEvento", nfe::DataHoraXml(p.dhEvento));
    if (!Digitos(p.CNPJAutor).isEmpty()) x.campo("CNPJAutor", Digitos(p.CNPJAutor));
    else x.campo("CPFAutor", Digitos(p.CPFAutor));
    x.campo("chNFSe", p.chNFSe);
    x.campo("nPedRegEvento", QStringLiteral("1"));
    // The element's name carries the event code, so it has to agree with the 101101 inside the Id
    // above.
    x.abre("e101101");
    x.campo("xDesc", QStringLiteral("Cancelamento de NFS-e"));
    x.campo("cMotivo", QString::number(p.cMotivo));
    x.campo("xMotivo", p.xMotivo.trimmed().left(255));
    x.fecha();
    x.fecha();
    x.fecha();
    x.w().writeEndDocument();
    return saida;
}

}  // namespace nfsenac
