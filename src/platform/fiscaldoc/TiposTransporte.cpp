#include "platform/fiscaldoc/TiposTransporte.h"

#include "platform/fiscaldoc/DocumentoNfe.h"
#include "platform/fiscaldoc/LibXml.h"
#include "platform/fiscaldoc/MensagensSchema.h"
#include "platform/fiscaldoc/ValidadorXsd.h"

#include <QDir>
#include <QRegularExpression>

using namespace fiscaldoc_detalhe;

namespace transporte {

namespace {

xmlNode* Primeiro(xmlNode* n, const char* nome) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (xmlStrEqual(n->name, X(nome))) return n;
        if (xmlNode* f = Primeiro(n->children, nome)) return f;
    }
    return nullptr;
}

// The element copied into a document of its own, its namespace kept.
QByteArray Extrai(const QByteArray& xml, const char* nome) {
    Doc doc = LeDoc(xml);
    if (!doc) return {};
    xmlNode* no = Primeiro(xmlDocGetRootElement(doc.get()), nome);
    if (!no) return {};
    Doc novo(xmlNewDoc(X("1.0")));
    xmlNode* copia = xmlDocCopyNode(no, novo.get(), 1);
    xmlDocSetRootElement(novo.get(), copia);
    xmlReconciliateNs(novo.get(), copia);
    return EscreveDoc(novo.get(), true);
}

bool SoFaltaAssinatura(const QString& erro) {
    return erro.contains(QStringLiteral("Missing child element")) &&
           erro.contains(QStringLiteral("xmldsig#}Signature"));
}

}  // namespace

QString ResultadoConferencia::mensagem() const {
    if (valido) return {};
    QString motivo = TraduzErroSchema(erros.value(0));
    if (!motivo.isEmpty()) motivo[0] = motivo[0].toUpper();
    return QStringLiteral("o documento não passou na conferência do leiaute %1. %2").arg(versao, motivo);
}

QString CampoDoErro(const QString& erro) {
    // An element found where a required one was due names the missing one:
    // the last of the expected list (the optional ones come before it).
    static const QRegularExpression faltou(QStringLiteral("This element is not expected\\. Expected is (?:one of )?\\(([^)]*)\\)"));
    if (const auto m = faltou.match(erro); m.hasMatch()) {
        QString ultimo = m.captured(1).split(u',').last().trimmed();
        return ultimo.mid(ultimo.indexOf(u'}') + 1);
    }
    static const QRegularExpression re(QStringLiteral("Element '(?:\\{[^}]*\\})?([^']+)'"));
    const auto m = re.match(erro);
    return m.hasMatch() ? m.captured(1) : QString();
}

ResultadoConferencia ConfereLeiaute(const QByteArray& xml, const QString& arquivoXsd, const char* elemento) {
    ResultadoConferencia r;
    // The package's files carry their layout version in the name ("cte_v4.00.xsd").
    static const QRegularExpression versao(QStringLiteral("_v(\\d+\\.\\d+)\\.xsd$"));
    if (const auto m = versao.match(arquivoXsd); m.hasMatch()) r.versao = m.captured(1);
    QByteArray alvo = xml;
    if (elemento) {
        alvo = Extrai(xml, elemento);
        if (alvo.isEmpty()) {
            r.campo = QString::fromLatin1(elemento);
            r.erros << QStringLiteral("elemento %1 ausente").arg(r.campo);
            return r;
        }
    }
    const ResultadoValidacao v = ValidaXml(alvo, arquivoXsd);
    const bool assinado = xml.contains("Signature");
    for (const QString& e : v.erros)
        if (assinado || !SoFaltaAssinatura(e)) r.erros << e;
    r.valido = r.erros.isEmpty() && (v.valido || !assinado);
    if (!r.valido && r.erros.isEmpty()) r.erros << QStringLiteral("documento não validado");
    if (!r.valido) r.campo = CampoDoErro(r.erros.first());
    return r;
}

ResultadoConferencia Junta(const ResultadoConferencia& a, const ResultadoConferencia& b) {
    if (!a.valido) return a;
    return b;
}

ResultadoConferencia ConfereDocumento(const QByteArray& xml, const QString& pastaSchemas, const QString& principal,
                                      const QString& modal) {
    const QDir pasta(pastaSchemas);
    const auto documento = ConfereLeiaute(xml, pasta.filePath(principal));
    const auto rodo = ConfereLeiaute(xml, pasta.filePath(modal), "rodo");
    return Junta(documento, rodo);
}

void AbreDocumento(EscritorXml& x, bool declaracao, const QString& raiz, const QString& ns, const QString& grupo,
                   const char* versao, const QString& id) {
    if (declaracao) x.w().writeStartDocument(QStringLiteral("1.0"));
    x.abre(raiz);
    x.w().writeDefaultNamespace(ns);
    x.abre(grupo);
    x.w().writeAttribute(QStringLiteral("versao"), QString::fromLatin1(versao));
    x.w().writeAttribute(QStringLiteral("Id"), id);
}

void FechaDocumento(EscritorXml& x) {
    x.fecha();
    x.fecha();
    x.w().writeEndDocument();
}

void EscritorXml::lacres(const QString& grupo, const QStringList& numeros) {
    for (const QString& l : numeros) {
        abre(grupo);
        campo(QStringLiteral("nLacre"), l);
        fecha();
    }
}

void EscreveEmitente(EscritorXml& x, const Emitente& e, bool comEmail, int crt) {
    x.abre(QStringLiteral("emit"));
    if (!e.CNPJ.isEmpty() || e.CPF.isEmpty()) x.campo(QStringLiteral("CNPJ"), e.CNPJ);
    else x.campo(QStringLiteral("CPF"), e.CPF);
    x.opcional(QStringLiteral("IE"), e.IE);
    x.campo(QStringLiteral("xNome"), e.xNome);
    x.opcional(QStringLiteral("xFant"), e.xFant);
    x.abre(QStringLiteral("enderEmit"));
    const Endereco& en = e.endereco;
    x.campo(QStringLiteral("xLgr"), en.xLgr);
    x.campo(QStringLiteral("nro"), en.nro);
    x.opcional(QStringLiteral("xCpl"), en.xCpl);
    x.campo(QStringLiteral("xBairro"), en.xBairro);
    x.campo(QStringLiteral("cMun"), en.cMun);
    x.campo(QStringLiteral("xMun"), en.xMun);
    x.opcional(QStringLiteral("CEP"), en.CEP);
    x.campo(QStringLiteral("UF"), en.UF);
    x.opcional(QStringLiteral("fone"), en.fone);
    if (comEmail) x.opcional(QStringLiteral("email"), en.email);
    x.fecha();
    if (crt > 0) x.numero(QStringLiteral("CRT"), crt);
    x.fecha();
}

void EscreveAutXml(EscritorXml& x, const QStringList& documentos) {
    for (const QString& a : documentos) {
        x.abre(QStringLiteral("autXML"));
        x.campo(a.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"), a);
        x.fecha();
    }
}

void EscreveUnidadeTransporte(EscritorXml& x, const UnidadeTransporte& u) {
    x.abre(QStringLiteral("infUnidTransp"));
    x.numero(QStringLiteral("tpUnidTransp"), u.tpUnidTransp);
    x.campo(QStringLiteral("idUnidTransp"), u.idUnidTransp);
    x.lacres(QStringLiteral("lacUnidTransp"), u.lacres);
    for (const UnidadeCarga& c : u.cargas) {
        x.abre(QStringLiteral("infUnidCarga"));
        x.numero(QStringLiteral("tpUnidCarga"), c.tpUnidCarga);
        x.campo(QStringLiteral("idUnidCarga"), c.idUnidCarga);
        x.lacres(QStringLiteral("lacUnidCarga"), c.lacres);
        if (c.qtdRat) x.campo(QStringLiteral("qtdRat"), Decimal(*c.qtdRat, 2));
        x.fecha();
    }
    if (u.qtdRat) x.campo(QStringLiteral("qtdRat"), Decimal(*u.qtdRat, 2));
    x.fecha();
}

QString Decimal(Dinheiro v, int casas) { return nfe::DecimalXml(v, casas); }
QString Decimal(Decimal10 v, int casas) { return nfe::DecimalXml(v, casas); }

}  // namespace transporte
