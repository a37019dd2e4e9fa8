#include "platform/fiscaldoc/NotaCompraXml.h"

#include "platform/fiscaldoc/LeituraXml.h"

#include <QFile>
#include <QRegularExpression>

using namespace fiscaldoc_detalhe;
using namespace fiscaldoc_detalhe::leitura;

namespace nfe {

namespace {

ParteCompra Parte(xmlNode* p, const char* endereco) {
    ParteCompra r;
    if (!p) return r;
    r.CNPJ = TextoFilho(p, "CNPJ");
    r.CPF = TextoFilho(p, "CPF");
    r.xNome = TextoFilho(p, "xNome");
    r.xFant = TextoFilho(p, "xFant");
    r.IE = TextoFilho(p, "IE");
    xmlNode* e = Filho(p, endereco);
    r.endereco = {TextoFilho(e, "xLgr"), TextoFilho(e, "nro"),  TextoFilho(e, "xBairro"), TextoFilho(e, "xMun"),
                  TextoFilho(e, "UF"),   TextoFilho(e, "CEP"),  TextoFilho(e, "xPais"),   TextoFilho(e, "fone")};
    return r;
}

// The ICMS group of an item is one child of imposto/ICMS whose name tells the
// situation (ICMS00, ICMS10 ... ICMSSN900); every one of them names its
// values alike.
void Icms(xmlNode* icms, ItemCompra& it) {
    for (xmlNode* g = icms ? icms->children : nullptr; g; g = g->next) {
        if (g->type != XML_ELEMENT_NODE) continue;
        it.orig = TextoFilho(g, "orig");
        it.CST = TextoFilho(g, "CST");
        it.CSOSN = TextoFilho(g, "CSOSN");
        it.pRedBC = Valor10(g, "pRedBC");
        it.vBC = Valor(g, "vBC");
        it.pICMS = Valor10(g, "pICMS");
        it.vICMS = Valor(g, "vICMS");
        it.pMVAST = Valor10(g, "pMVAST");
        it.pRedBCST = Valor10(g, "pRedBCST");
        it.vBCST = Valor(g, "vBCST");
        it.pICMSST = Valor10(g, "pICMSST");
        it.vICMSST = Valor(g, "vICMSST");
        return;
    }
}

LeituraNotaCompra Recusa(const QString& erro) {
    LeituraNotaCompra r;
    r.erro = erro;
    return r;
}

}  // namespace

LeituraNotaCompra LeNotaCompra(const QByteArray& xml) {
    IniciaLibXml();
    // The note's own declaration names its encoding; parse errors are
    // answered here, not printed on the terminal.
    Doc doc(xmlReadMemory(xml.constData(), int(xml.size()), "nota.xml", nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) return Recusa(QStringLiteral("O arquivo não é um XML válido."));
    xmlNode* raiz = xmlDocGetRootElement(doc.get());
    xmlNode* nfe = Nome(raiz, "NFe") ? raiz : Procura(raiz, "NFe");
    xmlNode* inf = Filho(nfe, "infNFe");
    if (!inf) return Recusa(QStringLiteral("O arquivo não contém uma NF-e (elemento NFe/infNFe ausente)."));

    LeituraNotaCompra r;
    NotaCompra& n = r.nota;
    n.versao = Atributo(inf, "versao").trimmed();
    if (n.versao != u"3.10" && n.versao != u"4.00")
        return Recusa(QStringLiteral("Versão de leiaute da NF-e não suportada: [%1] (aceitas 3.10 e 4.00).").arg(n.versao));
    n.id = Atributo(inf, "Id").trimmed();
    static const QRegularExpression formaId(QStringLiteral("^NFe(\\d{44})$"));
    const auto m = formaId.match(n.id);
    if (!m.hasMatch()) return Recusa(QStringLiteral("Chave de acesso inválida no atributo Id: [%1].").arg(n.id));
    n.chave = m.captured(1);

    xmlNode* ide = Filho(inf, "ide");
    n.natOp = TextoFilho(ide, "natOp");
    n.serie = TextoFilho(ide, "serie");
    n.nNF = TextoFilho(ide, "nNF");
    n.mod = TextoFilho(ide, "mod");
    const QString dhEmi = TextoFilho(ide, "dhEmi");
    if (!dhEmi.isEmpty()) {
        // The written local time is the emission time; the offset only says where.
        n.emissao = QDateTime::fromString(dhEmi.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    } else {
        n.emissao = QDateTime(QDate::fromString(TextoFilho(ide, "dEmi"), Qt::ISODate), QTime(0, 0));
    }

    n.emitente = Parte(Filho(inf, "emit"), "enderEmit");
    n.dest = Parte(Filho(inf, "dest"), "enderDest");

    for (xmlNode* det = inf->children; det; det = det->next) {
        if (!Nome(det, "det")) continue;
        ItemCompra it;
        xmlNode* prod = Filho(det, "prod");
        it.cProd = TextoFilho(prod, "cProd");
        it.cEAN = TextoFilho(prod, "cEAN");
        it.xProd = TextoFilho(prod, "xProd");
        it.NCM = TextoFilho(prod, "NCM");
        it.CFOP = TextoFilho(prod, "CFOP");
        it.qCom = Valor10(prod, "qCom");
        it.vUnCom = Valor10(prod, "vUnCom");
        it.vProd = Valor(prod, "vProd");
        it.vFrete = Valor(prod, "vFrete");
        it.vDesc = Valor(prod, "vDesc");
        it.infAdProd = TextoFilho(det, "infAdProd");
        xmlNode* imposto = Filho(det, "imposto");
        Icms(Filho(imposto, "ICMS"), it);
        if (xmlNode* ipi = Filho(Filho(imposto, "IPI"), "IPITrib")) {
            it.pIPI = Valor10(ipi, "pIPI");
            it.vIPI = Valor(ipi, "vIPI");
        }
        n.itens.push_back(it);
    }

    xmlNode* tot = Filho(Filho(inf, "total"), "ICMSTot");
    n.total = {Valor(tot, "vBC"), Valor(tot, "vICMS"), Valor(tot, "vBCST"), Valor(tot, "vST"),
               Valor(tot, "vII"), Valor(tot, "vOutro"), Valor(tot, "vFrete"), Valor(tot, "vNF")};

    if (xmlNode* cobr = Filho(inf, "cobr"))
        for (xmlNode* dup = cobr->children; dup; dup = dup->next)
            if (Nome(dup, "dup"))
                n.duplicatas.push_back({TextoFilho(dup, "nDup"), QDate::fromString(TextoFilho(dup, "dVenc"), Qt::ISODate),
                                        Valor(dup, "vDup")});

    xmlNode* adic = Filho(inf, "infAdic");
    n.infAdFisco = TextoFilho(adic, "infAdFisco");
    n.infCpl = TextoFilho(adic, "infCpl");
    r.ok = true;
    return r;
}

LeituraNotaCompra LeArquivoNotaCompra(const QString& caminho) {
    QFile f(caminho);
    if (caminho.trimmed().isEmpty() || !f.open(QIODevice::ReadOnly))
        return Recusa(QStringLiteral("Não foi possível ler o arquivo [%1]: %2")
                          .arg(caminho, f.errorString()));
    return LeNotaCompra(f.readAll());
}

}  // namespace nfe
