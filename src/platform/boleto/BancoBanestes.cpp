// Banestes (021): the boleto's key and nosso número, and the bank's CNAB
// 400 and 240 files.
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
//
// The files follow that manual (400: 5.1.1 header, 5.1.2 the title's
// record, 5.1.6 trailer; 6.1.1-6.1.3 the return) and its 240 companion,
// "Cobrança Simples e Parcelada Padrão CNAB 240 Posições" (5.1.1-5.1.11).
// The bank knows the payee by the account alone: the eleven digits of the
// key stand wherever the manuals write "Conta Corrente", the branch fields
// are zeros.  The nosso número travels with its two digits (10).  The
// wallet of the files (annexes III and IX: 1 simple, 3 pledged) follows the
// kind R of the key, so that the file and the barcode say the same; the
// 240's "forma de cadastro" is 2 only for R 2 (no registration).  The
// payee prints and delivers the slips: praça "00501" and the client's
// species codes in the 400, emission and distribution "2" in the 240.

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

namespace {

using Campos = QVector<CampoCnab>;

const auto C = CampoCnabDe;

// ---- the 400 files -----------------------------------------------------------------

Campos Cnab400() {
    const char* d = "detalhe";
    const char* r = "detalheRetorno";
    return {
        // header, after the convention's 1-26 (5.1.1; the return's, 6.1.1, is the same read back)
        C("header", "ContaCorrente", 27, 37, 'N', "contaBanestes"), C("header", "Brancos1", 38, 46, 'X', "="),
        C("header", "NomeEmpresa", 47, 76, 'X', "nomeEmpresa"), C("header", "Banco", 77, 79, '9', "banco"),
        C("header", "NomeBanco", 80, 87, 'X', "=BANESTES"), C("header", "Brancos2", 88, 94, 'X', "="),
        C("header", "DataGravacao", 95, 100, '9', "dataGeracao"), C("header", "Brancos3", 101, 394, 'X', "="),
        C("header", "Sequencial", 395, 400, '9', "sequencial"),

        // the title (5.1.2); the payer's address, 275-351, is the convention's
        C(d, "Registro", 1, 1, '9', "=1"), C(d, "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C(d, "Inscricao", 4, 17, '9', "inscricao"), C(d, "ContaCorrente", 18, 28, 'N', "contaBanestes"),
        C(d, "Brancos1", 29, 37, 'X', "="), C(d, "UsoEmpresa", 38, 62, 'X', "usoEmpresa"),
        C(d, "NossoNumero", 63, 72, 'N', "nnBanestes"),
        // annex XVIII: 1, a rate on the title's value (two places); 0, reais
        C(d, "CodigoMulta", 73, 73, '9', "codigoMultaBanestes"), C(d, "Multa", 74, 82, '9', "multa"),
        C(d, "Carne", 83, 88, 'X', "="), C(d, "ParcelaCarne", 89, 90, '9', "=00"),
        C(d, "QtdeParcelasCarne", 91, 92, '9', "=00"), C(d, "TipoAvalista", 93, 93, '9', "=0"),
        C(d, "InscricaoAvalista", 94, 107, '9', "=0"), C(d, "Carteira", 108, 108, '9', "carteiraBanestes"),
        C(d, "Ocorrencia", 109, 110, '9', "ocorrencia"), C(d, "NumeroDocumento", 111, 120, 'X', "numeroDocumento"),
        C(d, "Vencimento", 121, 126, '9', "vencimento"), C(d, "Zeros1", 127, 129, '9', "=000"),
        C(d, "Valor", 130, 139, '9', "valor"), C(d, "Banco", 140, 142, '9', "banco"),
        // annex VI: the payee delivers the slips it prints
        C(d, "PracaCobranca", 143, 147, '9', "=00501"), C(d, "Especie", 148, 149, '9', "especieBanestes"),
        C(d, "Aceite", 150, 150, 'X', "aceite"), C(d, "Emissao", 151, 156, '9', "emissao"),
        // annex VIII: "P6" and the days, or "P7" and zeros
        C(d, "Instrucao1", 157, 158, 'X', "instrucaoProtestoBanestes"),
        C(d, "Instrucao2", 159, 160, '9', "prazoProtestoBanestes"),
        // annex IX: 0, the interest in reais a day
        C(d, "CodigoMora", 161, 161, '9', "=0"), C(d, "Mora", 162, 173, '9', "juros"),
        C(d, "DataDesconto", 174, 179, '9', "=000000"), C(d, "Desconto", 180, 192, '9', "=0"),
        C(d, "Ioc", 193, 205, '9', "=0"), C(d, "Abatimento", 206, 218, '9', "=0"),
        C(d, "TipoInscricaoSacado", 219, 220, '9', "sacadoTipo2"),
        C(d, "InscricaoSacado", 221, 234, '9', "sacadoInscricao"), C(d, "Nome", 235, 274, 'X', "sacadoNome"),
        C(d, "Mensagem", 352, 391, 'X', "="), C(d, "Zeros2", 392, 393, '9', "=00"),
        // annex XI: 0, reais
        C(d, "Moeda", 394, 394, '9', "=0"), C(d, "Sequencial", 395, 400, '9', "sequencial"),

        // the returned title (6.1.2); 215-279 are the convention's charges
        C(r, "Registro", 1, 1, '9', "=1"), C(r, "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C(r, "Inscricao", 4, 17, '9', "inscricao"), C(r, "ContaCorrente", 18, 28, '9', "contaBanestes"),
        C(r, "Brancos1", 29, 37, 'X', "="), C(r, "UsoEmpresa", 38, 62, 'X', "usoEmpresa"),
        C(r, "NossoNumero", 63, 70, '9', "nossoNumero"), C(r, "DvNossoNumero", 71, 72, 'X', "nnDigito"),
        C(r, "Brancos2", 73, 82, 'X', "="), C(r, "CodigoLancamento", 83, 84, '9', "lancamento"),
        C(r, "UsoBanco", 85, 107, 'X', "="), C(r, "Carteira", 108, 108, '9', "carteiraBanestes"),
        C(r, "Ocorrencia", 109, 110, '9', "ocorrencia"), C(r, "DataOcorrencia", 111, 116, '9', "dataOcorrencia"),
        C(r, "NumeroDocumento", 117, 126, 'X', "numeroDocumento"), C(r, "Brancos3", 127, 146, 'X', "="),
        C(r, "Vencimento", 147, 152, '9', "vencimento"), C(r, "FatorVencimento", 153, 155, '9', "=000"),
        C(r, "Valor", 156, 165, '9', "valor"), C(r, "BancoRecebedor", 166, 168, '9', "bancoRecebedor"),
        C(r, "AgenciaRecebedora", 169, 173, '9', "agenciaRecebedora"), C(r, "Especie", 174, 175, '9', "especie"),
        C(r, "Tarifa", 176, 188, '9', "tarifa"), C(r, "OutrasDespesas", 189, 201, '9', "outrasDespesas"),
        C(r, "Zeros1", 202, 214, '9', "=0"),
        // read, unlike the convention's: added to the interest (below)
        C(r, "OutrosCreditos", 280, 292, '9', "outrosCreditos"), C(r, "PagoEmCartorio", 293, 293, '9', "cartorio"),
        C(r, "Brancos4", 294, 318, 'X', "="), C(r, "Motivo1", 319, 320, '9', "motivo1"),
        C(r, "Motivo2", 321, 322, '9', "motivo2"), C(r, "Motivo3", 323, 324, '9', "motivo3"),
        C(r, "Motivo4", 325, 326, '9', "motivo4"), C(r, "Motivo5", 327, 328, '9', "motivo5"),
        C(r, "Brancos5", 329, 376, 'X', "="), C(r, "NumeroRemessa", 377, 382, '9', "numeroRemessa"),
        C(r, "DataRemessa", 383, 390, '9', "dataRemessa"), C(r, "SequenciaEdi", 391, 393, 'X', "sequenciaEdi"),
        C(r, "Moeda", 394, 394, '9', "moeda"), C(r, "Sequencial", 395, 400, '9', "sequencial"),
    };
}

// ---- the 240 files: where they differ from FEBRABAN's ----------------------------------
// The account (11 digits, the key's) is right-aligned in the manual's
// twelve positions with the zero in front written apart, so that it must
// be whole.

Campos Cnab240() {
    Campos c = {
        // 5.1.1 file header
        C("header", "Convenio", 33, 52, 'X', "="), C("header", "Agencia", 53, 57, '9', "=0"),
        C("header", "DvAgencia", 58, 58, 'X', "="), C("header", "ZeroConta", 59, 59, '9', "=0"),
        C("header", "Conta", 60, 70, 'N', "contaBanestes"), C("header", "DvConta", 71, 71, '9', "=0"),
        C("header", "DvAgenciaConta", 72, 72, '9', "=0"), C("header", "NomeBanco", 103, 132, 'X', "=BANESTES"),
        C("header", "VersaoLayout", 164, 166, '9', "=040"),
        // annex II: REMESSA (simple collection); annex III: blanks, slips printed by the payee
        C("header", "LiteralArquivo", 172, 178, 'X', "literalArquivo"),
        C("header", "CodigoImpressao", 179, 184, 'X', "="), C("header", "UsoDesconto", 185, 194, 'X', "="),
        C("header", "ReservadoEmpresa", 195, 214, 'X', "="), C("header", "Brancos3", 215, 240, 'X', "="),
        // 5.1.2 batch header
        C("headerLote", "VersaoLote", 14, 16, '9', "=040"), C("headerLote", "Convenio", 34, 53, 'X', "="),
        C("headerLote", "Agencia", 54, 58, '9', "=0"), C("headerLote", "DvAgencia", 59, 59, 'X', "="),
        C("headerLote", "ZeroConta", 60, 60, '9', "=0"), C("headerLote", "Conta", 61, 71, 'N', "contaBanestes"),
        C("headerLote", "DvConta", 72, 72, '9', "=0"),
        // 5.1.3 segment P: annex IX wallet, annex XI species
        C("P", "Carteira", 58, 58, '9', "carteiraBanestes"), C("P", "Cadastramento", 59, 59, '9', "cadastroBanestes"),
        C("P", "TipoDocumento", 60, 60, 'X', "="), C("P", "DvAgenciaCobradora", 106, 106, '9', "=0"),
        C("P", "Especie", 107, 108, '9', "especieBanestes"),
        // 5.1.4 segment Q: no instalment book, no correspondent bank
        C("Q", "Carne", 213, 218, 'X', "="), C("Q", "ParcelaCarne", 219, 220, '9', "=00"),
        C("Q", "QtdeParcelasCarne", 221, 222, '9', "=00"), C("Q", "NossoNumeroCorrespondente", 223, 232, 'X', "="),
        // 5.1.5 segment R, after the fine: no messages, no debit
        C("R", "InformacaoSacado", 90, 99, 'X', "="), C("R", "Mensagem3", 100, 139, 'X', "="),
        C("R", "Mensagem4", 140, 179, 'X', "="), C("R", "Brancos2", 180, 199, 'X', "="),
        C("R", "OcorrenciaSacado", 200, 207, '9', "=0"), C("R", "BancoDebito", 208, 210, '9', "=0"),
        C("R", "AgenciaDebito", 211, 215, '9', "=0"), C("R", "DvAgenciaDebito", 216, 216, 'X', "="),
        C("R", "ContaDebito", 217, 228, '9', "=0"), C("R", "DvContaDebito", 229, 229, '9', "=0"),
        C("R", "DvAgenciaContaDebito", 230, 230, '9', "=0"), C("R", "AvisoDebito", 231, 231, '9', "=0"),
        C("R", "Brancos3", 232, 240, 'X', "="),
        // 5.1.8 segment T: the bank's own tail
        C("T", "NumeroRemessa", 224, 229, '9', "numeroRemessa"), C("T", "DataRemessa", 230, 237, '9', "dataRemessa"),
        C("T", "SequenciaEdi", 238, 240, 'X', "sequenciaEdi"),
        // 5.1.10 batch trailer: the other portfolios' counts and sums
        C("trailerLote", "AvisoSimples", 47, 49, '9', "=0"), C("trailerLote", "QtdeVinculada", 50, 55, '9', "=0"),
        C("trailerLote", "ValorVinculada", 56, 72, '9', "=0"), C("trailerLote", "AvisoVinculada", 73, 75, '9', "=0"),
        C("trailerLote", "QtdeCaucionada", 76, 81, '9', "=0"), C("trailerLote", "ValorCaucionada", 82, 98, '9', "=0"),
        C("trailerLote", "AvisoCaucionada", 99, 101, '9', "=0"), C("trailerLote", "QtdeDesconto", 102, 107, '9', "=0"),
        C("trailerLote", "ValorDesconto", 108, 124, '9', "=0"), C("trailerLote", "AvisoDesconto", 125, 127, 'X', "="),
        C("trailerLote", "Brancos2", 128, 240, 'X', "="),
    };
    // The account and nosso número stretch of P (written) and T (read).
    for (const char* s : {"P", "T"}) {
        const bool p = s[0] == 'P';
        c << C(s, "Agencia", 18, 22, '9', "=0") << C(s, "DvAgencia", 23, 23, 'X', "=")
          << C(s, "ZeroConta", 24, 24, '9', "=0") << C(s, "Conta", 25, 35, p ? 'N' : '9', "contaBanestes")
          << C(s, "DvConta", 36, 36, '9', "=0") << C(s, "DvAgenciaConta", 37, 37, 'X', "=")
          << C(s, "BrancosNossoNumero", 48, 57, 'X', "=");
        if (p)
            c << C(s, "NossoNumero", 38, 47, 'N', "nnBanestes");
        else
            c << C(s, "NossoNumero", 38, 45, '9', "nossoNumero") << C(s, "DvNossoNumero", 46, 47, 'X', "nnDigito");
    }
    return c;
}

// ---- codes --------------------------------------------------------------------------

// The species of the title by its initials: the 400's codes of a slip the
// payee prints (annex VII), the 240's table (annex XI); others "99".
QString EspecieBanestes(const QString& especie, bool cnab400) {
    static const QHash<QString, QString> de400 = {
        {QStringLiteral("DM"), QStringLiteral("01")}, {QStringLiteral("NP"), QStringLiteral("02")},
        {QStringLiteral("NS"), QStringLiteral("03")}, {QStringLiteral("RC"), QStringLiteral("05")},
        {QStringLiteral("LC"), QStringLiteral("10")}, {QStringLiteral("DS"), QStringLiteral("11")},
    };
    static const QHash<QString, QString> de240 = {
        {QStringLiteral("CH"), QStringLiteral("01")}, {QStringLiteral("DM"), QStringLiteral("02")},
        {QStringLiteral("DS"), QStringLiteral("04")}, {QStringLiteral("DR"), QStringLiteral("06")},
        {QStringLiteral("LC"), QStringLiteral("07")}, {QStringLiteral("NP"), QStringLiteral("12")},
        {QStringLiteral("TM"), QStringLiteral("14")}, {QStringLiteral("TS"), QStringLiteral("15")},
        {QStringLiteral("NS"), QStringLiteral("16")}, {QStringLiteral("RC"), QStringLiteral("17")},
        {QStringLiteral("ND"), QStringLiteral("19")}, {QStringLiteral("AP"), QStringLiteral("20")},
        {QStringLiteral("ME"), QStringLiteral("21")}, {QStringLiteral("PC"), QStringLiteral("22")},
        {QStringLiteral("NF"), QStringLiteral("23")}, {QStringLiteral("DD"), QStringLiteral("24")},
    };
    return (cnab400 ? de400 : de240).value(especie.trimmed().toUpper(), QStringLiteral("99"));
}

// The occurrences of the return (400: annex XIII; 240: annex XXVII) and the
// layouts that carry each.  Only a liquidation settles a title.
struct OcorrenciaRetorno {
    const char* codigo;
    const char* descricao;
    bool em400, em240, liquidacao;
};

constexpr OcorrenciaRetorno Ocorrencias[] = {
    {"02", "Entrada confirmada", true, true, false},
    {"03", "Entrada rejeitada", true, true, false},
    {"04", "Transferência de carteira - entrada", true, true, false},
    {"05", "Transferência de carteira - baixa", true, true, false},
    {"06", "Liquidação", true, true, true},
    {"07", "Confirmação do recebimento da instrução de desconto", true, true, false},
    {"08", "Confirmação do recebimento do cancelamento do desconto", true, true, false},
    {"09", "Baixa", true, true, false},
    {"11", "Título em carteira (em ser)", true, true, false},
    {"12", "Confirmação do recebimento de instrução de abatimento", true, true, false},
    {"13", "Confirmação do recebimento de instrução de cancelamento de abatimento", true, true, false},
    {"14", "Confirmação do recebimento de instrução de alteração de vencimento", true, true, false},
    {"15", "Franco de pagamento", false, true, false},
    {"17", "Liquidação após baixa ou liquidação de título não registrado", true, true, true},
    {"19", "Confirmação de recebimento de instrução de protesto", true, true, false},
    {"20", "Confirmação de recebimento de instrução de sustação/cancelamento de protesto", true, true, false},
    {"21", "Solicitação de 2ª via de instrumento de protesto", true, true, false},
    {"22", "2ª via de instrumento de protesto emitida pelo cartório", true, true, false},
    {"23", "Remessa a cartório", true, true, false},
    {"24", "Retirada de cartório e manutenção em carteira", true, true, false},
    {"25", "Protestado e baixado", true, true, false},
    {"26", "Instrução rejeitada", true, true, false},
    {"27", "Confirmação do pedido de alteração de outros dados", true, true, false},
    {"28", "Débito de tarifas/custas", true, true, false},
    {"29", "Ocorrências do sacado", false, true, false},
    {"30", "Alteração de outros dados rejeitada", true, true, false},
    {"33", "Confirmação da alteração dos dados do rateio de crédito", false, true, false},
    {"34", "Confirmação do cancelamento dos dados do rateio de crédito", false, true, false},
    {"35", "Confirmação do cancelamento do débito automático agendado", false, true, false},
    {"40", "Confirmação da alteração do número do título dado pelo cedente", true, true, false},
    {"42", "Confirmação da alteração dos dados do sacado", true, true, false},
    {"43", "Confirmação da alteração dos dados do sacador avalista", true, true, false},
    {"51", "Título DDA reconhecido pelo sacado", true, true, false},
    {"52", "Título DDA não reconhecido pelo sacado", true, true, false},
    {"53", "Título DDA recusado pela CIP", true, true, false},
    {"98", "Instrução de protesto processada", true, true, false},
    {"99", "Remessa rejeitada", true, true, false},
};

const OcorrenciaRetorno* OcorrenciaDoRetorno(const QString& codigo, bool cnab400) {
    for (const OcorrenciaRetorno& o : Ocorrencias)
        if (codigo == QLatin1String(o.codigo) && (cnab400 ? o.em400 : o.em240)) return &o;
    return nullptr;
}

// A record that is no liquidation settles nothing, whatever amount it
// carries: such an amount, or an occurrence the bank's table does not
// have, is named for the report.
QString LeTituloBanestes(TituloRetorno& t, const ValoresCnab& v, bool cnab400) {
    // Of the 400, what was paid beyond the value besides the interest (the
    // fine) is received from the payer as the interest is.
    t.jurosCentavos += campolivre::Digitos(v.value(QStringLiteral("outrosCreditos"))).toLongLong();
    const QString numero = QStringLiteral(" do nosso número ") + QString::number(t.nossoNumero);
    const OcorrenciaRetorno* o = OcorrenciaDoRetorno(t.ocorrencia, cnab400);
    if (!o) {
        const bool pago = t.valorPagoCentavos > 0;
        t.valorPagoCentavos = 0;
        return QStringLiteral("ocorrência ") + t.ocorrencia + numero +
               QStringLiteral(" fora da tabela de ocorrências do banco") +
               (pago ? QStringLiteral(": o valor pago do registro não baixa o título") : QString());
    }
    if (o->liquidacao || t.valorPagoCentavos <= 0) return {};
    t.valorPagoCentavos = 0;
    return QStringLiteral("ocorrência ") + t.ocorrencia + QStringLiteral(" (") + QString::fromUtf8(o->descricao) +
           QStringLiteral(")") + numero +
           QStringLiteral(" não é liquidação: o valor pago do registro não baixa o título");
}

}  // namespace

QVector<CampoCnab> CamposBanestes400() { return Cnab400(); }
QVector<CampoCnab> CamposBanestes240() { return Cnab240(); }

void CompletaLeiauteBanestes(LayoutCnab& l, bool cnab400) {
    l.valoresDoArquivo = [](ValoresCnab& v, const RemessaCnab& r) {
        const CedenteCnab& c = r.cedente;
        // empty when the account has no digits or more than eleven: the
        // field then refuses the file
        v[QStringLiteral("contaBanestes")] = campolivre::Zeros(c.conta + c.contaDigito, 11);
        const QString tipo = campolivre::Digitos(c.modalidade);
        v[QStringLiteral("carteiraBanestes")] = tipo == u"3" ? QStringLiteral("3") : QStringLiteral("1");
        v[QStringLiteral("cadastroBanestes")] = tipo == u"2" ? QStringLiteral("2") : QStringLiteral("1");
        return QString();
    };
    l.valoresDoTitulo = [cnab400](ValoresCnab& v, const TituloCnab& t) {
        v[QStringLiteral("nnBanestes")] = campolivre::Digitos(t.nossoNumero);
        v[QStringLiteral("especieBanestes")] = EspecieBanestes(t.especie, cnab400);
        v[QStringLiteral("codigoMultaBanestes")] = t.multaPercentual > 0 ? QStringLiteral("1") : QStringLiteral("0");
        v[QStringLiteral("instrucaoProtestoBanestes")] =
            t.diasProtesto > 0 ? QStringLiteral("P6") : QStringLiteral("P7");
        v[QStringLiteral("prazoProtestoBanestes")] = QString::number(t.diasProtesto > 0 ? t.diasProtesto : 0);
        return QString();
    };
    l.leTitulo = [cnab400](TituloRetorno& t, const ValoresCnab& v) { return LeTituloBanestes(t, v, cnab400); };
    if (!cnab400) {
        // Segment R is optional: written for a title with a fine.
        l.condicionais.insert(QStringLiteral("R"), QStringLiteral("multa"));
        l.trailerSemContagem = true;
    }
}
