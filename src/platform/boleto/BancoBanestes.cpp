// Banestes (021): the boleto's key and nosso número.
//
// Banestes, "Layout de Arquivo – Cobrança Simples e Parcelada Padrão CNAB
// 400 Posições": the key of the barcode ("Chave ASBACE", 25 digits) is the
// nosso número without its digits (8), the account with its check digit
// (11), the kind of collection R (2 without registration, 3 pledged, 4 to 7
// registered), the bank "021" and two check digits (8.2.1-8.2.3); the nosso
// número carries two check digits of its own (annex II): D1 modulo 11 with
// weights 9 down to 2 from the left, D2 the same over the number and D1 with
// weights 10 down to 2, a rest of 0 or 1 giving 0.
//
// The kind of collection R is the account's payee modality
// ("ModalidadeCobrancaCedente").

#include "platform/boleto/CampoLivre.h"
#include "platform/boleto/CnabBancos.h"

namespace campolivre {

Parte Banestes(const ContaCedente& c, const TituloCobranca& t) {
    const QString conta = Zeros(c.conta + c.contaDigito, 11);
    if (conta.isEmpty()) return Falta(QStringLiteral("conta de até 11 dígitos com o dígito verificador"));
    const QString tipo = Zeros(c.modalidade, 1);
    if (tipo.isEmpty() || tipo.toInt() < 2 || tipo.toInt() > 7)
        return Falta(QStringLiteral("tipo de cobrança (modalidade do cedente) de 2 a 7: 2 sem registro, 3 caucionada, "
                                    "4 a 7 com registro"));
    const QString numero = Zeros(t.sequencia, 8);
    if (numero.isEmpty()) return Falta(QStringLiteral("nosso número com mais de 8 dígitos"));
    const QString d1 = QString::number(Modulo11Resto01Zero(numero));
    // Nine digits: weights 2 to 10 from the right, no repeat.
    const int r = SomaPesos(numero + d1, 10) % 11;
    const QString d2 = QString::number(r <= 1 ? 0 : 11 - r);
    const QString chave = numero + conta + tipo + QStringLiteral("021");
    return {chave + DuploDigito(chave), numero + u'-' + d1 + d2, {}};
}

}  // namespace campolivre

// The bank's CNAB 400 and 240 manuals are published, but their tables
// (annexes of codes for the place of collection, species, instructions,
// interest and fine) are not built here yet.
QString MotivoLeiauteBanestes(bool) {
    return QStringLiteral(": os arquivos do Banestes ainda não são montados por este sistema; registre os títulos "
                          "pelo sistema de cobrança do banco");
}
