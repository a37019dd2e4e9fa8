// Banco Mercantil do Brasil (389): the boleto's free field and nosso número.
//
// The free field is the branch (4), the nosso número (10) and its check
// digit, the contract (9) and "2" (no discount): the nosso número's digit is
// modulo 11 with weights 2 to 9 from the right over the branch and the
// number, a rest of 0 or 1 giving 0.  The contract is the account's payee
// code when it holds one, else the account number without its check digit.
// No published layout of the bank's remittance and return files could be
// had: its files are refused (Cnab.cpp), with the reason.

#include "platform/boleto/CampoLivre.h"
#include "platform/boleto/CnabBancos.h"

namespace campolivre {

Parte Mercantil(const ContaCedente& c, const TituloCobranca& t) {
    const QString agencia = Zeros(c.agencia, 4);
    const QString contrato = Zeros(Digitos(c.codigoCedente).isEmpty() ? c.conta : c.codigoCedente, 9);
    if (agencia.isEmpty() || contrato.isEmpty())
        return Falta(QStringLiteral("agência de 4 dígitos e contrato (código do beneficiário ou conta) de 9"));
    const QString numero = Zeros(t.sequencia, 10);
    if (numero.isEmpty()) return Falta(QStringLiteral("nosso número com mais de 10 dígitos"));
    const QString dv = QString::number(Modulo11Resto01Zero(agencia + numero));
    return {agencia + numero + dv + contrato + u'2', numero + u'-' + dv, {}};
}

}  // namespace campolivre

QString MotivoLeiauteMercantil(bool) {
    return QStringLiteral(": nenhum leiaute publicado dos arquivos de remessa e retorno do Banco Mercantil pôde ser "
                          "obtido para montá-los; registre os títulos pelo sistema de cobrança do banco");
}
