#include "platform/fiscaldoc/ValidadorXsd.h"

#include "platform/fiscaldoc/LibXml.h"

#include <libxml/xmlschemas.h>

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

using namespace fiscaldoc_detalhe;

namespace {

struct LiberaSchema { void operator()(xmlSchema* s) const { xmlSchemaFree(s); } };

// Compiled schemas by canonical path, for the life of the process.
QMutex g_mutex;
QHash<QString, std::shared_ptr<xmlSchema>>& Compilados() {
    static QHash<QString, std::shared_ptr<xmlSchema>> h;
    return h;
}

void GuardaErro(void* dados, const xmlError* erro) {
    auto* lista = static_cast<QStringList*>(dados);
    QString msg = QString::fromUtf8(erro->message ? erro->message : "").trimmed();
    lista->append(erro->line > 0 ? QStringLiteral("linha %1: %2").arg(erro->line).arg(msg) : msg);
}
void GuardaErroNaoConst(void* dados, xmlError* erro) { GuardaErro(dados, erro); }

std::shared_ptr<xmlSchema> Schema(const QString& arquivoXsd, QStringList* erros) {
    const QFileInfo info(arquivoXsd);
    const QString chave = info.canonicalFilePath();
    QMutexLocker trava(&g_mutex);
    if (!chave.isEmpty()) {
        if (auto it = Compilados().constFind(chave); it != Compilados().constEnd()) return *it;
    }
    QStringList locais;
    QStringList& destino = erros ? *erros : locais;
    if (chave.isEmpty()) {
        destino << QStringLiteral("arquivo de schema não encontrado: %1").arg(arquivoXsd);
        return nullptr;
    }
    IniciaLibXml();
    xmlSchemaParserCtxt* ctx = xmlSchemaNewParserCtxt(chave.toUtf8().constData());
    xmlSchemaSetParserStructuredErrors(ctx, GuardaErroNaoConst, &destino);
    std::shared_ptr<xmlSchema> schema(xmlSchemaParse(ctx), LiberaSchema());
    xmlSchemaFreeParserCtxt(ctx);
    if (!schema) {
        if (destino.isEmpty()) destino << QStringLiteral("schema inválido: %1").arg(arquivoXsd);
        return nullptr;
    }
    Compilados().insert(chave, schema);
    return schema;
}

}  // namespace

bool CarregaSchema(const QString& arquivoXsd, QStringList* erros) {
    return Schema(arquivoXsd, erros) != nullptr;
}

ResultadoValidacao ValidaXml(const QByteArray& xml, const QString& arquivoXsd) {
    ResultadoValidacao r;
    auto schema = Schema(arquivoXsd, &r.erros);
    if (!schema) {
        // Said of the schema package, not of the document.
        for (QString& e : r.erros) e = QStringLiteral("o schema %1 não compila: %2").arg(arquivoXsd, e);
        return r;
    }
    Doc doc = LeDoc(xml);
    if (!doc) {
        r.erros << QStringLiteral("XML mal formado");
        return r;
    }
    // A validation context is cheap and not shareable between threads; the
    // compiled schema is.
    xmlSchemaValidCtxt* v = xmlSchemaNewValidCtxt(schema.get());
    xmlSchemaSetValidStructuredErrors(v, GuardaErroNaoConst, &r.erros);
    r.valido = xmlSchemaValidateDoc(v, doc.get()) == 0;
    xmlSchemaFreeValidCtxt(v);
    return r;
}
