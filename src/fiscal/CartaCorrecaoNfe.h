#pragma once
// What the correction-letter page shows and prepares, without a window: the
// counter, the result of each letter sent, the letters of a document and the
// schema files the letter is validated with.  The letter itself is sent by
// the issue routine's correction branch (EnviarCartaCorrecaoNfce).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace fiscal {

// "Preenchido: <n> caraceteres."
QString ContadorCartaCorrecao(const QString& texto);
// "Enviada com sucesso" when the answer holds "<cStat>135</cStat>", else "Falha ao enviar".
QString ResultadoCartaCorrecao(const QByteArray& xmlResposta);

// The five schema files of the letter, in the program folder's "schemas".
const QStringList& SchemasCartaCorrecao();
// Fetches each missing one from the update server (the download asks the
// user first); true when all five are there.
bool PreparaSchemasCartaCorrecao();

struct CartaEnviada {
    QString recno;
    int nSeqEvento = 0;
    QString correcao;
    QByteArray xmlResp;
    QString resultado() const { return ResultadoCartaCorrecao(xmlResp); }
};
// The letters of a document (its `danfe` text), newest first.
QVector<CartaEnviada> CartasDoDocumento(const QString& danfe);
// The select of the letters grid for that document.
QString SqlCartasDoDocumento(const QString& danfe);

}  // namespace fiscal
