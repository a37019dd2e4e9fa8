// Banrisul (041): the boleto's free field and nosso número, and the bank's
// own fields of its CNAB 400 and 240 files.
//
// Banrisul, "Leiaute CNAB 400 Posições Padrão Febraban com Código de
// Agência com 4 Dígitos" (edição 06, julho/2015) and "Leiaute CNAB 240
// Posições Padrão Febraban" (outubro/2013): positions 1-based and inclusive
// as the manuals write them.  Both manuals give the control digits and the
// free field the same way, with a worked example each (the nosso número
// 00009274 is 22, 00009194 is 38; the free field 21110290001502283256340
// is 59): the state banks' double digit (campolivre::DuploDigito).
//
// The account keeps the payee code the bank hands out in `CodigoCedente`:
// seven digits and their two control digits ("900015046"; the seven alone
// get the control digits computed, and "1102900015046", the branch in front
// as the files write it, is read as well).  `Carteira` is the bank's one-
// character wallet type of the files ("1": cobrança simples).

#include "platform/boleto/CampoLivre.h"
#include "platform/boleto/CnabBancos.h"

#include <cmath>

namespace {

const char* const FaltaCodigo =
    "agência de 4 dígitos e código do beneficiário de 7 dígitos, ou de 9 com o número de controle";

// The branch, the payee code the bank knows and its two control digits,
// thirteen digits as the files write them; empty when the account does not
// give them.
QString CodigoBeneficiarioBanrisul(const QString& agenciaConta, const QString& codigoCedente) {
    const QString d = campolivre::Digitos(codigoCedente);
    const QString agencia = campolivre::Zeros(agenciaConta, 4);
    if (agencia.isEmpty()) return {};
    if (d.size() == 7) return agencia + d + campolivre::DuploDigito(d);
    if (d.size() == 9) return agencia + d;
    // The files write the branch in front: taken only when it is this branch.
    if (d.size() == 13 && d.left(4) == agencia) return d;
    return {};
}

QString Numero(qint64 n, int tamanho) { return QStringLiteral("%1").arg(n, tamanho, 10, QLatin1Char('0')); }

}  // namespace

namespace campolivre {

Parte Banrisul(const ContaCedente& c, const TituloCobranca& t) {
    const QString codigo = CodigoBeneficiarioBanrisul(c.agencia, c.codigoCedente);
    if (codigo.isEmpty()) return Falta(QString::fromUtf8(FaltaCodigo));
    if (c.carteira.trimmed().size() != 1) return Falta(QStringLiteral("carteira de 1 caractere (1: cobrança simples)"));
    const QString nn = Zeros(t.sequencia, 8);
    if (nn.isEmpty()) return Falta(QStringLiteral("nosso número com mais de 8 dígitos"));
    // Product 2: the slip is printed by the payee, not by the bank; system 1
    // and "40" (four-digit branches) are constants of the layout.
    const QString campo = QStringLiteral("21") + codigo.left(11) + nn + QStringLiteral("40");
    return {campo + DuploDigito(campo), nn + u'-' + DuploDigito(nn), {}};
}

QString CarteiraBanrisulRecusada(const QString& carteira) {
    const QString c = carteira.trimmed().toUpper();
    QString motivo;
    if (c.size() == 1 && QStringLiteral("NPQRSX").contains(c))
        motivo = QStringLiteral("pede a taxa da operação de crédito com o banco");
    else if (c == u"H")
        motivo = QStringLiteral("é cobrada em dólar");
    else if (c == u"M")
        motivo = QStringLiteral("pede os registros de rateio do crédito");
    if (motivo.isEmpty()) return {};
    return QStringLiteral("a carteira ") + c + QStringLiteral(" do Banrisul ") + motivo +
           QStringLiteral(" e não é emitida por este sistema");
}

}  // namespace campolivre

QVector<CampoCnab> CamposBanrisul400() {
    const auto C = CampoCnabDe;
    return {
        // 2.1 header
        C("header", "Registro", 1, 1, '9', "=0"), C("header", "Operacao", 2, 2, '9', "codigoArquivo"),
        C("header", "Literal", 3, 9, 'X', "literalArquivo"), C("header", "Brancos1", 10, 26, 'X', "="),
        C("header", "CodigoCedente", 27, 39, 'N', "banrisul.codigo"), C("header", "Brancos2", 40, 46, 'X', "="),
        C("header", "NomeEmpresa", 47, 76, 'X', "nomeEmpresa"), C("header", "Banco", 77, 79, '9', "banco"),
        C("header", "NomeBanco", 80, 87, 'X', "=BANRISUL"), C("header", "Brancos3", 88, 94, 'X', "="),
        C("header", "DataGeracao", 95, 100, '9', "dataGeracao"),
        // 110-126 are for wallets R, S and X only, which are not issued
        C("header", "Brancos4", 101, 394, 'X', "="), C("header", "Sequencial", 395, 400, '9', "sequencial"),

        // 2.2 transação tipo 1, dados do título.  Numeric fields not used
        // stay blank, as the manual asks ("Quando não utilizados, devem
        // permanecer em branco"): they are written already formatted.
        C("detalhe", "Registro", 1, 1, '9', "=1"), C("detalhe", "Brancos1", 2, 17, 'X', "="),
        C("detalhe", "CodigoCedente", 18, 30, 'N', "banrisul.codigo"), C("detalhe", "Brancos2", 31, 37, 'X', "="),
        C("detalhe", "UsoEmpresa", 38, 62, 'X', "usoEmpresa"), C("detalhe", "NossoNumero", 63, 70, '9', "nossoNumero"),
        C("detalhe", "ControleNossoNumero", 71, 72, 'N', "banrisul.nc"), C("detalhe", "Mensagem", 73, 104, 'X', "="),
        C("detalhe", "Brancos3", 105, 107, 'X', "="), C("detalhe", "Carteira", 108, 108, 'X', "carteira"),
        C("detalhe", "Ocorrencia", 109, 110, '9', "ocorrencia"),
        C("detalhe", "NumeroDocumento", 111, 120, 'X', "numeroDocumento"),
        C("detalhe", "Vencimento", 121, 126, '9', "vencimento"), C("detalhe", "Valor", 127, 139, '9', "valor"),
        C("detalhe", "BancoCobrador", 140, 142, '9', "banco"), C("detalhe", "Brancos4", 143, 147, 'X', "="),
        // 08: Cobrança Credenciada Banrisul, the slip printed by the payee
        C("detalhe", "TipoDocumento", 148, 149, '9', "=08"), C("detalhe", "Aceite", 150, 150, 'X', "aceite"),
        C("detalhe", "Emissao", 151, 156, '9', "emissao"),
        C("detalhe", "Instrucao1", 157, 158, 'X', "banrisul.instrucao1"),
        C("detalhe", "Instrucao2", 159, 160, 'X', "banrisul.instrucao2"),
        C("detalhe", "CodigoMora", 161, 161, 'X', "banrisul.codigoMora"),
        C("detalhe", "JurosDia", 162, 173, 'X', "banrisul.juros"),
        // discount date and value, IOF and rebate: never granted
        C("detalhe", "NaoConcedidos", 174, 218, 'X', "="),
        C("detalhe", "TipoInscricaoSacado", 219, 220, '9', "sacadoTipo2"),
        C("detalhe", "InscricaoSacado", 221, 234, '9', "sacadoInscricao"),
        C("detalhe", "Nome", 235, 269, 'X', "sacadoNome"), C("detalhe", "Brancos5", 270, 274, 'X', "="),
        C("detalhe", "Endereco", 275, 314, 'X', "sacadoEndereco"), C("detalhe", "Brancos6", 315, 321, 'X', "="),
        C("detalhe", "TaxaMulta", 322, 324, 'X', "banrisul.multa"),
        C("detalhe", "DiasMulta", 325, 326, 'X', "banrisul.diasMulta"),
        C("detalhe", "Cep", 327, 334, '9', "sacadoCep"), C("detalhe", "Cidade", 335, 349, 'X', "sacadoCidade"),
        C("detalhe", "Uf", 350, 351, 'X', "sacadoUf"),
        // early-payment rate, a blank and the value for the discount
        C("detalhe", "Antecipacao", 352, 369, 'X', "="),
        C("detalhe", "Prazo", 370, 371, 'X', "banrisul.prazoProtesto"), C("detalhe", "Brancos7", 372, 394, 'X', "="),
        C("detalhe", "Sequencial", 395, 400, '9', "sequencial"),

        // 2.7 trailler
        C("trailer", "Registro", 1, 1, '9', "=9"), C("trailer", "Brancos1", 2, 27, 'X', "="),
        C("trailer", "ValorTotal", 28, 40, '9', "valorTotal"), C("trailer", "Brancos2", 41, 394, 'X', "="),
        C("trailer", "Sequencial", 395, 400, '9', "sequencial"),

        // 3.1 header of the return
        C("headerRetorno", "Registro", 1, 1, '9', "=0"), C("headerRetorno", "Operacao", 2, 2, '9', "codigoArquivo"),
        C("headerRetorno", "Literal", 3, 9, 'X', "literalArquivo"), C("headerRetorno", "Servico", 10, 11, '9', "=01"),
        C("headerRetorno", "LiteralServico", 12, 26, 'X', "=COBRANCA"),
        C("headerRetorno", "CodigoCedente", 27, 39, 'X', "banrisul.codigo"),
        C("headerRetorno", "Brancos1", 40, 46, 'X', "="), C("headerRetorno", "NomeEmpresa", 47, 76, 'X', "nomeEmpresa"),
        C("headerRetorno", "Banco", 77, 79, '9', "banco"), C("headerRetorno", "NomeBanco", 80, 87, 'X', "=BANRISUL"),
        C("headerRetorno", "Brancos2", 88, 94, 'X', "="), C("headerRetorno", "DataGeracao", 95, 100, '9', "dataGeracao"),
        C("headerRetorno", "Brancos3", 101, 385, 'X', "="), C("headerRetorno", "Nsa", 386, 394, 'X', "="),
        C("headerRetorno", "Sequencial", 395, 400, '9', "sequencial"),

        // 3.2 transação tipo 1 of the return: fee 176-188, amount paid
        // 254-266 (by default without the interest, 267-279), credit date
        // 296-301.  Records of types 3 and 8 (credit sharing) are not read.
        C("detalheRetorno", "Registro", 1, 1, '9', "=1"),
        C("detalheRetorno", "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C("detalheRetorno", "Inscricao", 4, 17, '9', "inscricao"),
        C("detalheRetorno", "CodigoCedente", 18, 30, 'X', "banrisul.codigo"),
        C("detalheRetorno", "EspecieCobranca", 31, 36, 'X', "="), C("detalheRetorno", "Brancos1", 37, 37, 'X', "="),
        C("detalheRetorno", "UsoEmpresa", 38, 62, 'X', "usoEmpresa"),
        C("detalheRetorno", "NossoNumero", 63, 70, '9', "nossoNumero"),
        C("detalheRetorno", "ControleNossoNumero", 71, 72, 'X', "nnDigito"),
        C("detalheRetorno", "NossoNumeroGarantia", 73, 82, 'X', "="),
        C("detalheRetorno", "ContratoGarantia", 83, 104, 'X', "="), C("detalheRetorno", "Brancos2", 105, 107, 'X', "="),
        C("detalheRetorno", "Carteira", 108, 108, 'X', "="), C("detalheRetorno", "Ocorrencia", 109, 110, '9', "ocorrencia"),
        C("detalheRetorno", "DataOcorrencia", 111, 116, '9', "dataOcorrencia"),
        C("detalheRetorno", "NumeroDocumento", 117, 126, 'X', "numeroDocumento"),
        C("detalheRetorno", "NossoNumeroBanco", 127, 146, 'X', "="),
        // "SEMREG" for a title without registration
        C("detalheRetorno", "Vencimento", 147, 152, 'X', "vencimento"),
        C("detalheRetorno", "Valor", 153, 165, '9', "valor"), C("detalheRetorno", "BancoCobrador", 166, 168, '9', "=0"),
        C("detalheRetorno", "AgenciaCobradora", 169, 173, 'X', "="),
        C("detalheRetorno", "TipoDocumento", 174, 175, 'X', "="), C("detalheRetorno", "Tarifa", 176, 188, '9', "tarifa"),
        C("detalheRetorno", "OutrasDespesas", 189, 201, '9', "=0"), C("detalheRetorno", "Zeros", 202, 227, '9', "=0"),
        C("detalheRetorno", "Abatimento", 228, 240, '9', "=0"), C("detalheRetorno", "Desconto", 241, 253, '9', "=0"),
        C("detalheRetorno", "ValorPago", 254, 266, '9', "valorPago"),
        C("detalheRetorno", "JurosMora", 267, 279, '9', "jurosPagos"),
        C("detalheRetorno", "OutrosRecebimentos", 280, 292, '9', "=0"),
        C("detalheRetorno", "Brancos3", 293, 295, 'X', "="),
        C("detalheRetorno", "DataCredito", 296, 301, '9', "dataCredito"),
        C("detalheRetorno", "Partilha", 302, 342, 'X', "="), C("detalheRetorno", "FormaPagamento", 343, 343, 'X', "="),
        C("detalheRetorno", "CanalPagamento", 344, 344, 'X', "="), C("detalheRetorno", "Brancos4", 345, 382, 'X', "="),
        C("detalheRetorno", "Motivos", 383, 392, 'X', "="), C("detalheRetorno", "Brancos5", 393, 394, 'X', "="),
        C("detalheRetorno", "Sequencial", 395, 400, '9', "sequencial"),

        // 3.5 trailler of the return: the counts are the portfolio's
        C("trailerRetorno", "Registro", 1, 1, '9', "=9"), C("trailerRetorno", "Brancos1", 2, 17, 'X', "="),
        C("trailerRetorno", "QtdeCobranca", 18, 25, '9', "qtdeCobranca"),
        C("trailerRetorno", "ValorCobranca", 26, 39, '9', "valorCobranca"),
        C("trailerRetorno", "Nsa", 40, 47, 'X', "="), C("trailerRetorno", "Brancos2", 48, 48, 'X', "="),
        C("trailerRetorno", "Registrados", 49, 70, '9', "=0"), C("trailerRetorno", "Liquidados", 71, 92, '9', "=0"),
        C("trailerRetorno", "Brancos3", 93, 361, 'X', "="), C("trailerRetorno", "Rateios", 362, 394, '9', "=0"),
        C("trailerRetorno", "Sequencial", 395, 400, '9', "sequencial"),
    };
}

QVector<CampoCnab> CamposBanrisul240() {
    const auto C = CampoCnabDe;
    return {
        // 3.1 header de arquivo: the payee code (branch and the nine digits)
        // in the first thirteen of 33-52, no branch check digit, layout 040
        C("header", "Convenio", 33, 52, 'X', "banrisul.codigo"), C("header", "DvAgencia", 58, 58, 'X', "="),
        C("header", "NomeBanco", 103, 132, 'X', "=BANRISUL"), C("header", "VersaoLayout", 164, 166, '9', "=040"),
        C("header", "ReservadoBanco", 172, 179, 'X', "="), C("header", "ReservadoRemessa", 180, 181, 'X', "=BE"),
        C("header", "ReservadoBanco2", 182, 191, 'X', "="),
        // 3.2 header de lote: form 00, layout 020
        C("headerLote", "FormaLancamento", 12, 13, '9', "=00"), C("headerLote", "VersaoLote", 14, 16, '9', "=020"),
        C("headerLote", "Convenio", 34, 53, 'X', "banrisul.codigo"),
        // 3.3 segmento P: the first ten of 38-57 are the number and its two
        // control digits; the wallet type; AA, the slip printed by the payee;
        // interest 1 (a value a day) or nothing
        C("P", "NossoNumero", 38, 45, '9', "nossoNumero"), C("P", "ControleNossoNumero", 46, 47, 'N', "banrisul.nc"),
        C("P", "RestoNossoNumero", 48, 57, '9', "=0"), C("P", "Carteira", 58, 58, 'X', "carteira"),
        C("P", "Especie", 107, 108, 'X', "=AA"), C("P", "CodigoJuros", 118, 118, '9', "banrisul.codigoJuros"),
        // 3.5 segmento R: the fine as a percentage (code 3, one decimal place)
        C("R", "CodigoMulta", 66, 66, '9', "banrisul.codigoMulta"), C("R", "Multa", 75, 89, '9', "banrisul.multa240"),
        // 3.8 segmento T
        C("T", "NossoNumero", 38, 45, '9', "nossoNumero"), C("T", "ControleNossoNumero", 46, 47, 'X', "nnDigito"),
        C("T", "RestoNossoNumero", 48, 57, 'X', "="),
        // 3.10 trailler de lote: the other portfolios' counts and totals are numbers
        C("trailerLote", "Vinculada", 47, 69, '9', "=0"), C("trailerLote", "Caucionada", 70, 92, '9', "=0"),
        C("trailerLote", "Descontada", 93, 115, '9', "=0"), C("trailerLote", "Aviso", 116, 123, 'X', "="),
        C("trailerLote", "Brancos2", 124, 240, 'X', "="),
    };
}

void CompletaLeiauteBanrisul(LayoutCnab& l, bool cnab400) {
    l.valoresDoArquivo = [](ValoresCnab& v, const RemessaCnab& r) {
        const QString codigo = CodigoBeneficiarioBanrisul(r.cedente.agencia, r.cedente.codigoCedente);
        if (codigo.isEmpty()) return QString::fromUtf8(FaltaCodigo);
        v[QStringLiteral("banrisul.codigo")] = codigo;
        return QString();
    };
    l.valoresDoTitulo = [cnab400](ValoresCnab& v, const TituloCnab& t) {
        const QString nn = campolivre::Zeros(t.sequencia, 8);
        if (nn.isEmpty()) return QStringLiteral("nosso número com mais de 8 dígitos");
        v[QStringLiteral("banrisul.nc")] = campolivre::DuploDigito(nn);
        // The fine goes as a rate with one decimal place; a rate with a second
        // one would be charged otherwise than the slip says.
        const qint64 centesimos = std::llround(t.multaPercentual * 100);
        const bool multa = centesimos > 0;
        if (multa && (centesimos % 10 != 0 || centesimos / 10 > 999))
            return QStringLiteral("multa de ") + QString::number(t.multaPercentual, 'f', 2).replace(u'.', u',') +
                   QStringLiteral("%: o Banrisul recebe a taxa com uma casa decimal, até 99,9%");
        const bool juros = t.jurosDiaCentavos > 0;
        const bool protesto = t.diasProtesto > 0;
        if (cnab400) {
            auto instrucao = [](const QString& conta) { return campolivre::Zeros(conta, 2); };
            // Protest (09, with its days at 370-371) and the fine (18, with the
            // rate at 322-324) need their instruction codes; the account's own
            // codes go where they leave room.
            v[QStringLiteral("banrisul.instrucao1")] = protesto ? QStringLiteral("09") : instrucao(t.instrucao1);
            v[QStringLiteral("banrisul.instrucao2")] = multa ? QStringLiteral("18") : instrucao(t.instrucao2);
            v[QStringLiteral("banrisul.codigoMora")] = juros ? QStringLiteral("0") : QString();  // 0: a value a day
            v[QStringLiteral("banrisul.juros")] = juros ? Numero(t.jurosDiaCentavos, 12) : QString();
            v[QStringLiteral("banrisul.multa")] = multa ? Numero(centesimos / 10, 3) : QString();
            v[QStringLiteral("banrisul.diasMulta")] = multa ? QStringLiteral("00") : QString();  // from the due date
            v[QStringLiteral("banrisul.prazoProtesto")] = protesto ? Numero(t.diasProtesto, 2) : QString();
            return QString();
        }
        v[QStringLiteral("banrisul.codigoJuros")] = juros ? QStringLiteral("1") : QStringLiteral("0");
        v[QStringLiteral("banrisul.codigoMulta")] = multa ? QStringLiteral("3") : QStringLiteral("0");
        v[QStringLiteral("banrisul.multa240")] = QString::number(multa ? centesimos / 10 : 0);
        return QString();
    };
}
