// BRB (Banco de Brasília, 070): the boleto's key and nosso número, and the
// bank's own 400-position files.
//
// BRB, "Leiaute da Cobrança BRB", versão 077 (maio/2017): the key of the
// barcode ("Chave BRB", 25 digits) is the increment of the number's free
// part (3), the payee code (10: branch 3 and account 7), the nosso número
// MSSSSSS070 (modality, six digits of the free part, the bank) and two
// check digits; the remittance is a header and one record 01 a title, no
// trailer, no line numbers; the return is the 400 convention's header,
// record 1 and trailer.  The increment and the six digits together are the
// account's sequence (up to 999.999.999): the increment comes back in the
// return's positions 25-27.

#include "platform/boleto/CampoLivre.h"
#include "platform/boleto/CnabBancos.h"

namespace campolivre {

QString CodigoBeneficiarioBrb(const QString& codigoCedente, const QString& agencia, const QString& conta) {
    if (!Digitos(codigoCedente).isEmpty()) return Zeros(codigoCedente, 10);
    const QString a = Zeros(agencia, 3), c = Zeros(conta, 7);
    return a.isEmpty() || c.isEmpty() ? QString() : a + c;
}

QString ModalidadeBrbRecusada(const QString& carteira) {
    const QString m = Zeros(carteira, 1);
    if (m == u"1" || m == u"2") return {};
    if (m == u"3")
        return QStringLiteral("a carteira 3 do BRB (modalidade 3) é impressa e numerada pelo próprio banco, e não é "
                              "emitida por este sistema; use a modalidade 1 ou 2");
    return QStringLiteral("a carteira \"") + carteira.trimmed() +
           QStringLiteral("\" não é uma modalidade de cobrança do BRB; use 1 ou 2");
}

Parte Brb(const ContaCedente& c, const TituloCobranca& t) {
    const QString codigo = CodigoBeneficiarioBrb(c.codigoCedente, c.agencia + c.agenciaDigito, c.conta + c.contaDigito);
    if (codigo.isEmpty())
        return Falta(QStringLiteral("código do beneficiário de 10 dígitos (agência de 3 e conta de 7 com o dígito)"));
    const QString recusa = ModalidadeBrbRecusada(c.carteira);
    if (!recusa.isEmpty()) return Falta(recusa);
    const QString sequencia = Zeros(t.sequencia, 9);
    if (sequencia.isEmpty()) return Falta(QStringLiteral("nosso número com mais de 9 dígitos"));
    const QString nosso = Zeros(c.carteira, 1) + sequencia.mid(3) + QStringLiteral("070");
    const QString chave = sequencia.left(3) + codigo + nosso;
    const QString digitos = DuploDigito(chave);
    return {chave + digitos, nosso + digitos, {}};
}

}  // namespace campolivre

namespace {

using Campos = QVector<CampoCnab>;

const auto Campo = CampoCnabDe;

QString Data8(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QString(); }

// The document species of the remittance table: duplicata mercantil 21,
// de serviço 22, nota promissória 25, others 39.
QString EspecieBrb(const QString& especie) {
    if (especie == u"DM") return QStringLiteral("21");
    if (especie == u"DS") return QStringLiteral("22");
    if (especie == u"NP") return QStringLiteral("25");
    return QStringLiteral("39");
}

Campos Remessa() {
    return {
        Campo("header", "LiteralDcb", 1, 3, 'X', "=DCB"), Campo("header", "Versao", 4, 6, '9', "=001"),
        Campo("header", "Arquivo", 7, 9, '9', "=077"), Campo("header", "CodigoBeneficiario", 10, 19, 'N', "codigoBrb"),
        Campo("header", "DataFormatacao", 20, 27, '9', "dataGeracaoAMD"),
        Campo("header", "HoraFormatacao", 28, 33, '9', "horaGeracao"),
        Campo("header", "QtdeRegistros", 34, 39, '9', "qtdeRegistrosBrb"), Campo("header", "Brancos", 40, 400, 'X', "="),

        Campo("detalhe", "Registro", 1, 2, '9', "=01"), Campo("detalhe", "Incremento", 3, 5, '9', "nnIncremento"),
        Campo("detalhe", "CodigoBeneficiario", 6, 15, 'N', "codigoBrb"),
        Campo("detalhe", "NossoNumero", 16, 27, 'N', "nnImpresso"),
        Campo("detalhe", "SeuNumero", 28, 52, 'X', "numeroDocumento"), Campo("detalhe", "Nome", 53, 97, 'X', "sacadoNome"),
        Campo("detalhe", "Endereco", 98, 157, 'X', "sacadoEndereco"),
        Campo("detalhe", "Bairro", 158, 172, 'X', "sacadoBairro"), Campo("detalhe", "Cidade", 173, 194, 'X', "sacadoCidade"),
        Campo("detalhe", "Uf", 195, 196, 'X', "sacadoUf"), Campo("detalhe", "Cep", 197, 204, '9', "sacadoCep"),
        Campo("detalhe", "TipoPagador", 205, 205, '9', "sacadoTipo"),
        // a CPF fills 206-216 and leaves the rest blank
        Campo("detalhe", "InscricaoPagador", 206, 219, 'X', "sacadoInscricao"),
        Campo("detalhe", "Carne", 220, 223, '9', "=0"), Campo("detalhe", "TipoCobranca", 224, 224, '9', "=0"),
        Campo("detalhe", "Especie", 225, 226, '9', "especieBrb"), Campo("detalhe", "Moeda", 227, 228, '9', "=02"),
        // printed by the payee
        Campo("detalhe", "Impressao", 229, 229, '9', "=2"), Campo("detalhe", "AgenciaCobradora", 230, 233, '9', "agenciaBrb"),
        Campo("detalhe", "Emissao", 234, 241, '9', "emissao8"), Campo("detalhe", "CondicaoPagamento", 242, 242, '9', "=0"),
        Campo("detalhe", "Vencimento", 243, 250, '9', "vencimento8"), Campo("detalhe", "Valor", 251, 265, '9', "valor"),
        Campo("detalhe", "Abatimento", 266, 275, '9', "=0"), Campo("detalhe", "DescontoAntecipacao", 276, 285, '9', "=0"),
        Campo("detalhe", "Iof", 286, 292, '9', "=0"), Campo("detalhe", "PrazoJuros", 293, 295, '9', "=0"),
        // 12: reais a day
        Campo("detalhe", "TipoJuros", 296, 297, '9', "tipoJurosBrb"), Campo("detalhe", "Juros", 298, 307, '9', "juros"),
        Campo("detalhe", "TipoDesconto", 308, 308, '9', "=0"), Campo("detalhe", "Desconto1", 309, 318, '9', "=0"),
        Campo("detalhe", "DataDesconto1", 319, 326, '9', "=0"), Campo("detalhe", "Desconto2", 327, 336, '9', "=0"),
        Campo("detalhe", "DataDesconto2", 337, 344, '9', "=0"), Campo("detalhe", "Desconto3", 345, 354, '9', "=0"),
        Campo("detalhe", "DataDesconto3", 355, 362, '9', "=0"), Campo("detalhe", "Instrucao1", 363, 364, '9', "instrucao1"),
        Campo("detalhe", "PrazoInstrucao1", 365, 367, '9', "=0"), Campo("detalhe", "Instrucao2", 368, 369, '9', "instrucao2"),
        Campo("detalhe", "PrazoInstrucao2", 370, 372, '9', "=0"),
        // 03: a fine of a percentage of the title, its rate in 378-385
        Campo("detalhe", "Instrucao3", 373, 374, '9', "instrucaoMultaBrb"),
        Campo("detalhe", "PrazoInstrucao3", 375, 377, '9', "=0"), Campo("detalhe", "TaxaInstrucao", 378, 385, '9', "multa"),
        Campo("detalhe", "PrazoProtesto", 386, 388, '9', "prazoProtesto"),
        // 01: any bank until the due date, BRB after it; 0: printed by the payee
        Campo("detalhe", "LocalPagamento", 389, 390, '9', "=01"), Campo("detalhe", "Distribuicao", 391, 391, '9', "=0"),
        Campo("detalhe", "Brancos", 392, 400, 'X', "="),
    };
}

Campos Retorno() {
    const char* h = "headerRetorno";
    const char* d = "detalheRetorno";
    const char* t = "trailerRetorno";
    return {
        Campo(h, "Registro", 1, 1, '9', "=0"), Campo(h, "Operacao", 2, 2, '9', "codigoArquivo"),
        Campo(h, "Literal", 3, 9, 'X', "literalArquivo"), Campo(h, "Servico", 10, 11, '9', "=01"),
        Campo(h, "LiteralServico", 12, 26, 'X', "=COBRANCA"), Campo(h, "CodigoBeneficiario", 27, 46, '9', "codigoBrb"),
        Campo(h, "NomeEmpresa", 47, 76, 'X', "nomeEmpresa"), Campo(h, "Banco", 77, 79, '9', "banco"),
        Campo(h, "NomeBanco", 80, 82, 'X', "=BRB"), Campo(h, "Brancos1", 83, 94, 'X', "="),
        Campo(h, "DataGravacao", 95, 102, '9', "=0"), Campo(h, "Brancos2", 103, 379, 'X', "="),
        Campo(h, "DataMovimento", 380, 387, '9', "=0"), Campo(h, "Brancos3", 388, 394, 'X', "="),
        Campo(h, "Sequencial", 395, 400, '9', "sequencial"),

        Campo(d, "Registro", 1, 1, '9', "=1"), Campo(d, "TipoInscricao", 2, 3, '9', "=0"),
        Campo(d, "InscricaoPagador", 4, 17, '9', "=0"), Campo(d, "Brancos1", 18, 20, 'X', "="),
        Campo(d, "Zeros1", 21, 24, '9', "=0"), Campo(d, "Incremento", 25, 27, '9', "nnIncremento"),
        Campo(d, "CodigoBeneficiario", 28, 37, '9', "codigoBrb"), Campo(d, "Brancos2", 38, 45, 'X', "="),
        Campo(d, "SeuNumero", 46, 70, 'X', "numeroDocumento"),
        // the nosso número MSSSSSS070dd: modality, the six digits, the bank, the digits
        Campo(d, "Modalidade", 71, 71, '9', "nnModalidade"), Campo(d, "NossoNumero", 72, 77, '9', "nossoNumero"),
        Campo(d, "BancoNossoNumero", 78, 80, '9', "=070"), Campo(d, "DvNossoNumero", 81, 82, 'X', "nnDigito"),
        Campo(d, "Centralizador", 83, 92, '9', "=0"), Campo(d, "SeuNumero2", 93, 105, 'X', "="),
        Campo(d, "Brancos3", 106, 107, 'X', "="), Campo(d, "Dda", 108, 108, 'X', "="),
        Campo(d, "Ocorrencia", 109, 110, '9', "ocorrencia"), Campo(d, "DataOcorrencia", 111, 118, '9', "dataOcorrencia"),
        Campo(d, "DataCredito", 119, 126, '9', "dataCredito"), Campo(d, "TipoBaixa", 127, 128, 'X', "="),
        Campo(d, "NossoNumero2", 129, 140, '9', "=0"), Campo(d, "Rateio", 141, 144, 'X', "="),
        Campo(d, "Brancos4", 145, 148, 'X', "="), Campo(d, "Vencimento", 149, 156, '9', "vencimento"),
        Campo(d, "Valor", 157, 169, '9', "valor"), Campo(d, "BancoCobrador", 170, 172, '9', "banco"),
        Campo(d, "AgenciaCobradora", 173, 177, '9', "=0"), Campo(d, "Especie", 178, 179, '9', "=0"),
        // zeros: BRB reports no fee in the return
        Campo(d, "Zeros2", 180, 218, '9', "=0"), Campo(d, "Iof", 219, 231, '9', "=0"),
        Campo(d, "Zeros3", 232, 244, '9', "=0"), Campo(d, "Desconto", 245, 257, '9', "=0"),
        Campo(d, "ValorPago", 258, 270, '9', "valorPago"),
        // rebates and discounts granted
        Campo(d, "OutrosDebitos", 271, 283, '9', "=0"),
        // interest and fine paid
        Campo(d, "OutrosCreditos", 284, 296, '9', "jurosPagos"), Campo(d, "Brancos5", 297, 299, 'X', "="),
        Campo(d, "DataPagamento", 300, 307, '9', "=0"), Campo(d, "UsoBrb", 308, 364, 'X', "="),
        Campo(d, "MotivoRejeicao", 365, 394, 'X', "="), Campo(d, "Sequencial", 395, 400, '9', "sequencial"),

        Campo(t, "Registro", 1, 1, '9', "=9"), Campo(t, "Retorno", 2, 2, '9', "=2"), Campo(t, "Servico", 3, 4, '9', "=01"),
        Campo(t, "Banco", 5, 7, '9', "banco"), Campo(t, "Brancos1", 8, 57, 'X', "="),
        Campo(t, "QtdeEntradas", 58, 62, '9', "=0"), Campo(t, "ValorEntradas", 63, 74, '9', "=0"),
        Campo(t, "Brancos2", 75, 86, 'X', "="), Campo(t, "QtdeCobranca", 87, 91, '9', "qtdeCobranca"),
        Campo(t, "ValorCobranca", 92, 103, '9', "valorCobranca"), Campo(t, "Brancos3", 104, 394, 'X', "="),
        Campo(t, "Sequencial", 395, 400, '9', "sequencial"),
    };
}

}  // namespace

LayoutCnab LeiauteBrb400() {
    LayoutCnab l;
    l.largura = 400;
    l.campos = Remessa() + Retorno();
    l.cabecalhos = {QStringLiteral("header")};
    l.porTitulo = {QStringLiteral("detalhe")};
    l.valoresDoArquivo = [](ValoresCnab& v, const RemessaCnab& r) {
        const CedenteCnab& c = r.cedente;
        const QString codigo =
            campolivre::CodigoBeneficiarioBrb(c.codigoCedente, c.agencia + c.agenciaDigito, c.conta + c.contaDigito);
        v[QStringLiteral("codigoBrb")] = codigo;
        v[QStringLiteral("agenciaBrb")] = codigo.left(3);
        // the header and the titles' records
        v[QStringLiteral("qtdeRegistrosBrb")] = QString::number(1 + r.titulos.size());
        return QString();
    };
    l.valoresDoTitulo = [](ValoresCnab& v, const TituloCnab& t) {
        v[QStringLiteral("nnIncremento")] = QString::number(t.sequencia / 1000000);
        v[QStringLiteral("nnImpresso")] = campolivre::Digitos(t.nossoNumero);
        v[QStringLiteral("especieBrb")] = EspecieBrb(t.especie);
        v[QStringLiteral("emissao8")] = Data8(t.emissao);
        v[QStringLiteral("vencimento8")] = Data8(t.vencimento);
        v[QStringLiteral("tipoJurosBrb")] = t.jurosDiaCentavos > 0 ? QStringLiteral("12") : QStringLiteral("00");
        v[QStringLiteral("instrucaoMultaBrb")] = t.multaPercentual > 0 ? QStringLiteral("03") : QStringLiteral("00");
        return QString();
    };
    l.leTitulo = [](TituloRetorno& t, const ValoresCnab& v) {
        t.nossoNumero += v.value(QStringLiteral("nnIncremento")).toLongLong() * 1000000;
        return QString();
    };
    return l;
}

QString MotivoLeiauteBrb(bool cnab400) {
    if (cnab400) return {};
    return QStringLiteral(": o BRB só troca arquivos no leiaute próprio de 400 posições; cadastre a conta com o "
                          "leiaute CNAB 400");
}
