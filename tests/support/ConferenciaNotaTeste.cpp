#include "support/ConferenciaNotaTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString RodaFerramenta(const QString& programa, const QStringList& argumentos, const QByteArray& xml) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("nfe.xml"));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("arquivo temporário");
    f.write(xml);
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, QStringList(argumentos) << arquivo);
    if (!p.waitForFinished(60000)) return programa + QStringLiteral(" não terminou");
    const QString saida = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? QString() : saida;
}

}  // namespace

QByteArray ElementoNfe(const QByteArray& xml) {
    const qsizetype ini = xml.indexOf("<NFe");
    const qsizetype fim = xml.indexOf("</NFe>");
    if (ini < 0 || fim < ini) return xml;
    QByteArray nfe = xml.mid(ini, fim + 6 - ini);
    // Taken out of a batch or a processed note, the element keeps its namespace.
    if (!nfe.left(nfe.indexOf('>')).contains("xmlns="))
        nfe.replace(0, 4, "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nfe;
}

QString XmllintNfe(const QByteArray& xml) {
    return RodaFerramenta(QStringLiteral("xmllint"),
                          {QStringLiteral("--noout"), QStringLiteral("--schema"),
                           QStringLiteral(ZELVAR_SCHEMAS_DIR "/nfe-4.00/nfe_v4.00.xsd")},
                          ElementoNfe(xml));
}

QString Xmlsec1Nfe(const QByteArray& xml) {
    return RodaFerramenta(QStringLiteral("xmlsec1"),
                          {QStringLiteral("--verify"), QStringLiteral("--insecure"), QStringLiteral("--enabled-key-data"),
                           QStringLiteral("x509"), QStringLiteral("--id-attr:Id"),
                           QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe")},
                          ElementoNfe(xml));
}

QString XmllintEsquema(const QByteArray& xml, const QString& xsd) {
    return RodaFerramenta(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), xsd}, xml);
}
