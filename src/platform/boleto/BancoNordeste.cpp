// Banco do Nordeste (004): the boleto's free field and nosso número, and
// the bank's own fields of its CNAB 400 file.
//
// Banco do Nordeste, "Leiaute de Arquivo Eletrônico Padrão CNAB 400 –
// Cobrança Bancária" (versão 2.0, julho/2011), checked against the bank's
// older "Padrão CNAB – Manual de Instruções e Geração dos Arquivos":
// positions 1-based and inclusive as the manuals write them.  Nota 01 gives
// the nosso número's check digit (0000010 is 8; 9061138, rest 10, is 1).
//
// The account's `Carteira` is the two-digit operation code the barcode
// carries ("21": cobrança simples); the remittance's one-character wallet
// ("4": cobrança simples, the slip printed by the payee) comes from
// `ModalidadeCobrancaoutros`.  `NumeroConta` is the seven-digit account and
// its check digit after the "-".

#include "platform/boleto/CampoLivre.h"
#include "platform/boleto/CnabBancos.h"

#include <QHash>
#include <cmath>

namespace campolivre {

int DigitoNossoNumeroNordeste(const QString& seteDigitos) {
    const int resto = SomaPesos(seteDigitos, 8) % 11;
    return resto <= 1 ? 0 : 11 - resto;
}

Parte Nordeste(const ContaCedente& c, const TituloCobranca& t) {
    const QString agencia = Zeros(c.agencia, 4), conta = Zeros(c.conta, 7);
    const QString digito = c.contaDigito.trimmed(), carteira = Zeros(c.carteira, 2);
    if (agencia.isEmpty() || conta.isEmpty() || digito.size() != 1 || !digito.at(0).isDigit() || carteira.isEmpty())
        return Falta(QStringLiteral("agência de 4 dígitos, conta de 7 dígitos com o seu dígito e carteira (tipo de "
                                    "operação) de 2 dígitos"));
    const QString nn = Zeros(t.sequencia, 7);
    if (nn.isEmpty()) return Falta(QStringLiteral("nosso número com mais de 7 dígitos"));
    const QString dv = QString::number(DigitoNossoNumeroNordeste(nn));
    return {agencia + conta + digito + nn + dv + carteira + QStringLiteral("000"), nn + u'-' + dv, {}};
}

}  // namespace campolivre

QVector<CampoCnab> CamposNordeste400() {
    const auto C = CampoCnabDe;
    return {
        // 6.1 registro header, after the common opening (1-26); the return's
        // header is read as this one (the bank's code at 77-79)
        C("header", "Agencia", 27, 30, '9', "agencia"), C("header", "Zeros", 31, 32, '9', "=00"),
        C("header", "Conta", 33, 39, '9', "conta"), C("header", "DvConta", 40, 40, 'X', "contaDV"),
        C("header", "Brancos1", 41, 46, 'X', "="), C("header", "NomeEmpresa", 47, 76, 'X', "nomeEmpresa"),
        C("header", "Banco", 77, 79, '9', "banco"), C("header", "NomeBanco", 80, 94, 'X', "=B.DO NORDESTE"),
        C("header", "DataGeracao", 95, 100, '9', "dataGeracao"),
        // 101-103: the EDI mailbox code the bank hands out, left blank
        C("header", "Brancos2", 101, 394, 'X', "="), C("header", "Sequencial", 395, 400, '9', "sequencial"),

        // 6.2 registro transação
        C("detalhe", "Registro", 1, 1, '9', "=1"), C("detalhe", "Brancos1", 2, 17, 'X', "="),
        C("detalhe", "Agencia", 18, 21, '9', "agencia"), C("detalhe", "Zeros", 22, 23, '9', "=00"),
        C("detalhe", "Conta", 24, 30, '9', "conta"), C("detalhe", "DvConta", 31, 31, 'N', "contaDV"),
        C("detalhe", "TaxaMulta", 32, 33, '9', "nordeste.multa"), C("detalhe", "Brancos2", 34, 37, 'X', "="),
        C("detalhe", "NumeroControle", 38, 62, 'X', "usoEmpresa"),
        C("detalhe", "NossoNumero", 63, 69, '9', "nossoNumero"), C("detalhe", "DvNossoNumero", 70, 70, 'N', "nordeste.dv"),
        C("detalhe", "Contrato", 71, 80, '9', "=0"), C("detalhe", "DataSegundoDesconto", 81, 86, '9', "=000000"),
        C("detalhe", "SegundoDesconto", 87, 99, '9', "=0"), C("detalhe", "Brancos3", 100, 107, 'X', "="),
        C("detalhe", "Carteira", 108, 108, 'X', "nordeste.carteira"),
        C("detalhe", "Ocorrencia", 109, 110, '9', "ocorrencia"),
        C("detalhe", "SeuNumero", 111, 120, 'X', "numeroDocumento"),
        C("detalhe", "Vencimento", 121, 126, '9', "vencimento"), C("detalhe", "Valor", 127, 139, '9', "valor"),
        // the collecting bank and branch are the bank's choice, by the payer's postcode
        C("detalhe", "BancoCobrador", 140, 142, '9', "=000"), C("detalhe", "AgenciaCobradora", 143, 146, '9', "=0000"),
        C("detalhe", "Brancos4", 147, 147, 'X', "="), C("detalhe", "Especie", 148, 149, '9', "nordeste.especie"),
        C("detalhe", "Aceite", 150, 150, 'X', "aceite"), C("detalhe", "Emissao", 151, 156, '9', "emissao"),
        C("detalhe", "Instrucao", 157, 160, '9', "instrucao1"), C("detalhe", "JurosDia", 161, 173, '9', "juros"),
        C("detalhe", "DataDesconto", 174, 179, '9', "=000000"), C("detalhe", "Desconto", 180, 192, '9', "=0"),
        C("detalhe", "Ioc", 193, 205, '9', "=0"), C("detalhe", "Abatimento", 206, 218, '9', "=0"),
        C("detalhe", "TipoInscricaoSacado", 219, 220, '9', "sacadoTipo2"),
        C("detalhe", "InscricaoSacado", 221, 234, '9', "sacadoInscricao"),
        C("detalhe", "Nome", 235, 274, 'X', "sacadoNome"), C("detalhe", "Endereco", 275, 314, 'X', "sacadoEndereco"),
        C("detalhe", "Complemento", 315, 326, 'X', "sacadoBairro"), C("detalhe", "Cep", 327, 334, '9', "sacadoCep"),
        C("detalhe", "Cidade", 335, 349, 'X', "sacadoCidade"), C("detalhe", "Uf", 350, 351, 'X', "sacadoUf"),
        C("detalhe", "Mensagem", 352, 391, 'X', "="), C("detalhe", "Prazo", 392, 393, '9', "nordeste.prazo"),
        C("detalhe", "Moeda", 394, 394, 'X', "=0"), C("detalhe", "Sequencial", 395, 400, '9', "sequencial"),

        // 7.2 registro transação of the return: fee 176-188, amount paid
        // 254-266, interest 267-279; no credit date (the version 2.0 table has
        // none, and the older one's note of one at 296-301 falls inside the
        // error table that 280-394 now are)
        C("detalheRetorno", "Registro", 1, 1, '9', "=1"),
        C("detalheRetorno", "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C("detalheRetorno", "Inscricao", 4, 17, '9', "inscricao"), C("detalheRetorno", "Agencia", 18, 21, '9', "agencia"),
        C("detalheRetorno", "Zeros", 22, 23, '9', "=00"), C("detalheRetorno", "Conta", 24, 30, '9', "conta"),
        C("detalheRetorno", "DvConta", 31, 31, 'X', "contaDV"), C("detalheRetorno", "Brancos1", 32, 37, 'X', "="),
        C("detalheRetorno", "NumeroControle", 38, 62, 'X', "usoEmpresa"),
        C("detalheRetorno", "NossoNumero", 63, 69, '9', "nossoNumero"),
        C("detalheRetorno", "DvNossoNumero", 70, 70, 'X', "nnDigito"),
        C("detalheRetorno", "Contrato", 71, 80, '9', "=0"), C("detalheRetorno", "Brancos2", 81, 107, 'X', "="),
        C("detalheRetorno", "Carteira", 108, 108, 'X', "="), C("detalheRetorno", "Ocorrencia", 109, 110, '9', "ocorrencia"),
        C("detalheRetorno", "DataOcorrencia", 111, 116, '9', "dataOcorrencia"),
        C("detalheRetorno", "SeuNumero", 117, 126, 'X', "numeroDocumento"),
        C("detalheRetorno", "ConfirmacaoNossoNumero", 127, 134, 'X', "="),
        C("detalheRetorno", "Brancos3", 135, 146, 'X', "="), C("detalheRetorno", "Vencimento", 147, 152, '9', "vencimento"),
        C("detalheRetorno", "Valor", 153, 165, '9', "valor"), C("detalheRetorno", "BancoCobrador", 166, 168, '9', "=0"),
        C("detalheRetorno", "AgenciaCobradora", 169, 172, '9', "=0"), C("detalheRetorno", "Brancos4", 173, 173, 'X', "="),
        C("detalheRetorno", "Especie", 174, 175, 'X', "="), C("detalheRetorno", "Tarifa", 176, 188, '9', "tarifa"),
        C("detalheRetorno", "OutrasDespesas", 189, 201, '9', "=0"), C("detalheRetorno", "JurosDesconto", 202, 214, '9', "=0"),
        C("detalheRetorno", "Ioc", 215, 227, '9', "=0"), C("detalheRetorno", "Abatimento", 228, 240, '9', "=0"),
        C("detalheRetorno", "Desconto", 241, 253, '9', "=0"), C("detalheRetorno", "ValorPago", 254, 266, '9', "valorPago"),
        C("detalheRetorno", "JurosMora", 267, 279, '9', "jurosPagos"), C("detalheRetorno", "Erros", 280, 394, 'X', "="),
        C("detalheRetorno", "Sequencial", 395, 400, '9', "sequencial"),
    };
}

void CompletaLeiauteNordeste(LayoutCnab& l) {
    l.valoresDoArquivo = [](ValoresCnab& v, const RemessaCnab& r) {
        // Nota 02: the wallets of the remittance (1 and 2 printed by the bank,
        // 4 and 5 by the payee, I without registration).
        const QString carteira = r.cedente.carteira.trimmed().toUpper();
        if (carteira.size() != 1 || !QStringLiteral("1245I").contains(carteira))
            return QStringLiteral("carteira da remessa (modalidade de cobrança \"outros\" da conta) ") +
                   (carteira.isEmpty() ? QStringLiteral("em branco") : QStringLiteral("\"") + carteira + u'"') +
                   QStringLiteral("; o banco aceita 1, 2, 4, 5 ou I");
        v[QStringLiteral("nordeste.carteira")] = carteira;
        return QString();
    };
    l.valoresDoTitulo = [](ValoresCnab& v, const TituloCnab& t) {
        const QString nn = campolivre::Zeros(t.sequencia, 7);
        if (nn.isEmpty()) return QStringLiteral("nosso número com mais de 7 dígitos");
        v[QStringLiteral("nordeste.dv")] = QString::number(campolivre::DigitoNossoNumeroNordeste(nn));
        // The fine is a whole percentage (00 to 99): another would be charged
        // otherwise than the slip says.
        const qint64 centesimos = std::llround(t.multaPercentual * 100);
        if (centesimos < 0 || centesimos % 100 != 0 || centesimos >= 10000)
            return QStringLiteral("multa de ") + QString::number(t.multaPercentual, 'f', 2).replace(u'.', u',') +
                   QStringLiteral("%: o Banco do Nordeste recebe só percentuais inteiros, de 0 a 99");
        v[QStringLiteral("nordeste.multa")] = QString::number(centesimos / 100);
        static const QHash<QString, QString> especies{{QStringLiteral("DM"), QStringLiteral("01")},
                                                      {QStringLiteral("NP"), QStringLiteral("02")},
                                                      {QStringLiteral("CH"), QStringLiteral("03")},
                                                      {QStringLiteral("RC"), QStringLiteral("05")},
                                                      {QStringLiteral("DS"), QStringLiteral("06")}};
        v[QStringLiteral("nordeste.especie")] = especies.value(t.especie.trimmed().toUpper(), QStringLiteral("19"));
        // 99: not to be protested
        v[QStringLiteral("nordeste.prazo")] =
            t.diasProtesto > 0 && t.diasProtesto < 99 ? QString::number(t.diasProtesto) : QStringLiteral("99");
        return QString();
    };
}

QString MotivoLeiauteNordeste(bool cnab400) {
    if (cnab400) return {};
    return QStringLiteral(": o sistema gera e lê só o CNAB 400 deste banco, o único leiaute de cobrança dele "
                          "publicado; marque o leiaute CNAB 400 na conta");
}
