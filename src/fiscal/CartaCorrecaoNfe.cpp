/*
 * Backs the correction-letter page: it builds the counter and result texts, fetches missing schema
 * files and reads the letters stored for a document. CartasDoDocumento runs the select that
 * SqlCartasDoDocumento composes and copies each row out of the query. The result text is not
 * stored in the copy; it is worked out from the raw answer by ResultadoCartaCorrecao when asked
 * for.
 */
#include "fiscal/CartaCorrecaoNfe.h"
#include "movement/CamposConsulta.h"

#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"

#include <QDir>
#include <QFile>

namespace fiscal {

QString ContadorCartaCorrecao(const QString& texto) {
    return QStringLiteral("Preenchido: ") + QString::number(texto.size()) + QStringLiteral(" caraceteres.");
}

QString ResultadoCartaCorrecao(const QByteArray& xmlResposta) {
    return xmlResposta.contains("<cStat>135</cStat>") ? QStringLiteral("Enviada com sucesso")
                                                      : QStringLiteral("Falha ao enviar");
}

const QStringList& SchemasCartaCorrecao() {
    static const QStringList nomes{QStringLiteral("envCCe_v1.00.xsd"), QStringLiteral("retEnvCCe_v1.00.xsd"),
                                   QStringLiteral("procCCeNFe_v1.00.xsd"), QStringLiteral("leiauteCCe_v1.00.xsd"),
                                   QStringLiteral("CCe_v1.00.xsd")};
    return nomes;
}

bool PreparaSchemasCartaCorrecao() {
    const QString pasta = JuntaCaminho(PastaPrograma(), QStringLiteral("schemas"));
    QDir().mkpath(pasta);
    bool todos = true;
    for (const QString& nome : SchemasCartaCorrecao()) {
        if (QFile::exists(JuntaCaminho(pasta, nome))) continue;
        todos = BaixaArquivo(pasta, QStringLiteral("schemas"), nome, QStringLiteral("N"), QStringLiteral("S"),
                             QStringLiteral("S")) &&
                todos;
    }
    return todos;
}

QString SqlCartasDoDocumento(const QString& danfe) {
    return QStringLiteral("select * from danfecc where danfe=") + Aspas(danfe) + QStringLiteral(" order by nseqevento desc");
}

QVector<CartaEnviada> CartasDoDocumento(const QString& danfe) {
    QVector<CartaEnviada> cartas;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    // A failed select gives the same empty list as a document without letters.
    if (!AbreSql(q, rede, SqlCartasDoDocumento(danfe)) || !q.ativo()) return cartas;
    for (q.primeiro(); !q.eof(); q.proximo())
        cartas << CartaEnviada{campos::T(q, u"recno"), int(TextoParaInteiro(campos::T(q, u"nseqevento"))),
                               campos::T(q, u"correcao"), q.campo(u"xmlresp").comoBytes()};
    return cartas;
}

}  // namespace fiscal
