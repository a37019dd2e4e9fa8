/*
 * Builds the label text with carriage returns; an empty field still keeps its line, so later lines
 * never shift.
 */
#include "crm/EtiquetasContato.h"

QString EtiquetaMarketing(const EnderecoEtiqueta& e, bool usarContato) {
    const QChar cr(13);
    QString t = e.nome + cr + e.endereco + cr + e.bairro + cr + QStringLiteral("Cep:") + e.cep + u' ' + e.cidade +
                QStringLiteral(" - ") + e.uf + cr;
    if (usarContato) t += QStringLiteral("Atenção de:") + e.contato;
    return t;
}
