#include "platform/boleto/Cnab.h"

#include <QMap>
#include <algorithm>

QVector<CampoCnab> LayoutCnab::doRegistro(const QString& registro) const {
    QVector<CampoCnab> r;
    for (const CampoCnab& c : campos)
        if (c.registro == registro) r << c;
    std::sort(r.begin(), r.end(), [](const CampoCnab& a, const CampoCnab& b) { return a.posicao < b.posicao; });
    return r;
}

namespace {

using Campos = QVector<CampoCnab>;

CampoCnab C(const char* reg, const char* campo, int inicio, int fim, char pic, const char* fonte) {
    return {QString::fromLatin1(reg), QString::fromLatin1(campo), inicio, fim - inicio + 1, pic,
            QString::fromLatin1(fonte)};
}

// ---- CNAB 240, FEBRABAN ------------------------------------------------------------------
// Records: header and headerLote (remittance and return alike), segments
// P, Q and R of a registered title, T and U of a returned one, the batch's
// and the file's trailers.  Positions 38 to 57 of P and T hold the bank's
// own nosso número (below).

Campos Febraban240() {
    return {
        // file header
        C("header", "Banco", 1, 3, '9', "banco"), C("header", "Lote", 4, 7, '9', "=0000"),
        C("header", "Registro", 8, 8, '9', "=0"), C("header", "Brancos1", 9, 17, 'X', "="),
        C("header", "TipoInscricao", 18, 18, '9', "inscricaoTipo"), C("header", "Inscricao", 19, 32, '9', "inscricao"),
        C("header", "Convenio", 33, 52, 'X', "convenio"), C("header", "Agencia", 53, 57, '9', "agencia"),
        C("header", "DvAgencia", 58, 58, 'X', "agenciaDV"), C("header", "Conta", 59, 70, '9', "conta"),
        C("header", "DvConta", 71, 71, 'X', "contaDV"), C("header", "DvAgenciaConta", 72, 72, 'X', "="),
        C("header", "NomeEmpresa", 73, 102, 'X', "nomeEmpresa"), C("header", "NomeBanco", 103, 132, 'X', "nomeBanco"),
        C("header", "Brancos2", 133, 142, 'X', "="), C("header", "CodigoArquivo", 143, 143, '9', "codigoArquivo"),
        C("header", "DataGeracao", 144, 151, '9', "dataGeracao"), C("header", "HoraGeracao", 152, 157, '9', "horaGeracao"),
        C("header", "Sequencial", 158, 163, '9', "numeroRemessa"), C("header", "VersaoLayout", 164, 166, '9', "=084"),
        C("header", "Densidade", 167, 171, '9', "=00000"), C("header", "ReservadoBanco", 172, 191, 'X', "="),
        C("header", "ReservadoEmpresa", 192, 211, 'X', "="), C("header", "Brancos3", 212, 240, 'X', "="),
        // batch header
        C("headerLote", "Banco", 1, 3, '9', "banco"), C("headerLote", "Lote", 4, 7, '9', "=0001"),
        C("headerLote", "Registro", 8, 8, '9', "=1"), C("headerLote", "Operacao", 9, 9, 'X', "operacao"),
        C("headerLote", "Servico", 10, 11, '9', "=01"), C("headerLote", "Brancos1", 12, 13, 'X', "="),
        C("headerLote", "VersaoLote", 14, 16, '9', "=042"), C("headerLote", "Brancos2", 17, 17, 'X', "="),
        C("headerLote", "TipoInscricao", 18, 18, '9', "inscricaoTipo"),
        C("headerLote", "Inscricao", 19, 33, '9', "inscricao"), C("headerLote", "Convenio", 34, 53, 'X', "convenio"),
        C("headerLote", "Agencia", 54, 58, '9', "agencia"), C("headerLote", "DvAgencia", 59, 59, 'X', "agenciaDV"),
        C("headerLote", "Conta", 60, 71, '9', "conta"), C("headerLote", "DvConta", 72, 72, 'X', "contaDV"),
        C("headerLote", "DvAgenciaConta", 73, 73, 'X', "="), C("headerLote", "NomeEmpresa", 74, 103, 'X', "nomeEmpresa"),
        C("headerLote", "Mensagem1", 104, 143, 'X', "="), C("headerLote", "Mensagem2", 144, 183, 'X', "="),
        C("headerLote", "NumeroRemessa", 184, 191, '9', "numeroRemessa"),
        C("headerLote", "DataGravacao", 192, 199, '9', "dataGeracao"), C("headerLote", "DataCredito", 200, 207, '9', "=00000000"),
        C("headerLote", "Brancos3", 208, 240, 'X', "="),
        // segment P: the title
        C("P", "Banco", 1, 3, '9', "banco"), C("P", "Lote", 4, 7, '9', "=0001"), C("P", "Registro", 8, 8, '9', "=3"),
        C("P", "Sequencial", 9, 13, '9', "sequencial"), C("P", "Segmento", 14, 14, 'X', "=P"),
        C("P", "Brancos1", 15, 15, 'X', "="), C("P", "Movimento", 16, 17, '9', "ocorrencia"),
        C("P", "Agencia", 18, 22, '9', "agencia"), C("P", "DvAgencia", 23, 23, 'X', "agenciaDV"),
        C("P", "Conta", 24, 35, '9', "conta"), C("P", "DvConta", 36, 36, 'X', "contaDV"),
        C("P", "DvAgenciaConta", 37, 37, 'X', "="), C("P", "Carteira", 58, 58, '9', "=1"),
        C("P", "Cadastramento", 59, 59, '9', "=1"), C("P", "TipoDocumento", 60, 60, 'X', "=1"),
        C("P", "EmissaoBoleto", 61, 61, '9', "=2"), C("P", "Distribuicao", 62, 62, 'X', "=2"),
        C("P", "NumeroDocumento", 63, 77, 'X', "numeroDocumento"), C("P", "Vencimento", 78, 85, '9', "vencimento"),
        C("P", "Valor", 86, 100, '9', "valor"), C("P", "AgenciaCobradora", 101, 105, '9', "=00000"),
        C("P", "DvAgenciaCobradora", 106, 106, 'X', "="), C("P", "Especie", 107, 108, '9', "especie"),
        C("P", "Aceite", 109, 109, 'X', "aceite"), C("P", "Emissao", 110, 117, '9', "emissao"),
        C("P", "CodigoJuros", 118, 118, '9', "codigoJuros"), C("P", "DataJuros", 119, 126, '9', "dataJuros"),
        C("P", "JurosDia", 127, 141, '9', "juros"), C("P", "CodigoDesconto", 142, 142, '9', "=0"),
        C("P", "DataDesconto", 143, 150, '9', "=00000000"), C("P", "Desconto", 151, 165, '9', "=0"),
        C("P", "Iof", 166, 180, '9', "=0"), C("P", "Abatimento", 181, 195, '9', "=0"),
        C("P", "UsoEmpresa", 196, 220, 'X', "usoEmpresa"), C("P", "CodigoProtesto", 221, 221, '9', "codigoProtesto"),
        C("P", "PrazoProtesto", 222, 223, '9', "prazoProtesto"), C("P", "CodigoBaixa", 224, 224, '9', "=1"),
        C("P", "PrazoBaixa", 225, 227, 'X', "=060"), C("P", "Moeda", 228, 229, '9', "=09"),
        C("P", "Contrato", 230, 239, '9', "=0"), C("P", "Brancos2", 240, 240, 'X', "="),
        // segment Q: the payer
        C("Q", "Banco", 1, 3, '9', "banco"), C("Q", "Lote", 4, 7, '9', "=0001"), C("Q", "Registro", 8, 8, '9', "=3"),
        C("Q", "Sequencial", 9, 13, '9', "sequencial"), C("Q", "Segmento", 14, 14, 'X', "=Q"),
        C("Q", "Brancos1", 15, 15, 'X', "="), C("Q", "Movimento", 16, 17, '9', "ocorrencia"),
        C("Q", "TipoInscricao", 18, 18, '9', "sacadoTipo"), C("Q", "Inscricao", 19, 33, '9', "sacadoInscricao"),
        C("Q", "Nome", 34, 73, 'X', "sacadoNome"), C("Q", "Endereco", 74, 113, 'X', "sacadoEndereco"),
        C("Q", "Bairro", 114, 128, 'X', "sacadoBairro"), C("Q", "Cep", 129, 136, '9', "sacadoCep"),
        C("Q", "Cidade", 137, 151, 'X', "sacadoCidade"), C("Q", "Uf", 152, 153, 'X', "sacadoUf"),
        C("Q", "TipoAvalista", 154, 154, '9', "=0"), C("Q", "InscricaoAvalista", 155, 169, '9', "=0"),
        C("Q", "NomeAvalista", 170, 209, 'X', "="), C("Q", "BancoCorrespondente", 210, 212, '9', "=000"),
        C("Q", "NossoNumeroCorrespondente", 213, 232, 'X', "="), C("Q", "Brancos2", 233, 240, 'X', "="),
        // segment R: the fine
        C("R", "Banco", 1, 3, '9', "banco"), C("R", "Lote", 4, 7, '9', "=0001"), C("R", "Registro", 8, 8, '9', "=3"),
        C("R", "Sequencial", 9, 13, '9', "sequencial"), C("R", "Segmento", 14, 14, 'X', "=R"),
        C("R", "Brancos1", 15, 15, 'X', "="), C("R", "Movimento", 16, 17, '9', "ocorrencia"),
        C("R", "Desconto2", 18, 41, '9', "=0"), C("R", "Desconto3", 42, 65, '9', "=0"),
        C("R", "CodigoMulta", 66, 66, '9', "codigoMulta"), C("R", "DataMulta", 67, 74, '9', "dataMulta"),
        C("R", "Multa", 75, 89, '9', "multa"), C("R", "Brancos2", 90, 240, 'X', "="),
        // batch trailer
        C("trailerLote", "Banco", 1, 3, '9', "banco"), C("trailerLote", "Lote", 4, 7, '9', "=0001"),
        C("trailerLote", "Registro", 8, 8, '9', "=5"), C("trailerLote", "Brancos1", 9, 17, 'X', "="),
        C("trailerLote", "QtdeRegistros", 18, 23, '9', "qtdeRegistrosLote"),
        C("trailerLote", "QtdeTitulos", 24, 29, '9', "qtdeTitulos"), C("trailerLote", "ValorTotal", 30, 46, '9', "valorTotal"),
        C("trailerLote", "Brancos2", 47, 240, 'X', "="),
        // file trailer
        C("trailer", "Banco", 1, 3, '9', "banco"), C("trailer", "Lote", 4, 7, '9', "=9999"),
        C("trailer", "Registro", 8, 8, '9', "=9"), C("trailer", "Brancos1", 9, 17, 'X', "="),
        C("trailer", "QtdeLotes", 18, 23, '9', "=000001"), C("trailer", "QtdeRegistros", 24, 29, '9', "qtdeRegistros"),
        C("trailer", "QtdeContas", 30, 35, '9', "=000000"), C("trailer", "Brancos2", 36, 240, 'X', "="),
        // segment T: the returned title
        C("T", "Banco", 1, 3, '9', "banco"), C("T", "Lote", 4, 7, '9', "=0001"), C("T", "Registro", 8, 8, '9', "=3"),
        C("T", "Sequencial", 9, 13, '9', "sequencial"), C("T", "Segmento", 14, 14, 'X', "=T"),
        C("T", "Brancos1", 15, 15, 'X', "="), C("T", "Movimento", 16, 17, '9', "ocorrencia"),
        C("T", "Agencia", 18, 22, '9', "agencia"), C("T", "DvAgencia", 23, 23, 'X', "agenciaDV"),
        C("T", "Conta", 24, 35, '9', "conta"), C("T", "DvConta", 36, 36, 'X', "contaDV"),
        C("T", "DvAgenciaConta", 37, 37, 'X', "="), C("T", "Carteira", 58, 58, '9', "=1"),
        C("T", "NumeroDocumento", 59, 73, 'X', "numeroDocumento"), C("T", "Vencimento", 74, 81, '9', "vencimento"),
        C("T", "Valor", 82, 96, '9', "valor"), C("T", "BancoCobrador", 97, 99, '9', "banco"),
        C("T", "AgenciaCobradora", 100, 104, '9', "=00000"), C("T", "DvAgenciaCobradora", 105, 105, 'X', "="),
        C("T", "UsoEmpresa", 106, 130, 'X', "usoEmpresa"), C("T", "Moeda", 131, 132, '9', "=09"),
        C("T", "TipoInscricao", 133, 133, '9', "sacadoTipo"), C("T", "Inscricao", 134, 148, '9', "sacadoInscricao"),
        C("T", "Nome", 149, 188, 'X', "sacadoNome"), C("T", "Contrato", 189, 198, '9', "=0"),
        C("T", "Tarifa", 199, 213, '9', "tarifa"), C("T", "Motivo", 214, 223, 'X', "="),
        C("T", "Brancos2", 224, 240, 'X', "="),
        // segment U: what was paid
        C("U", "Banco", 1, 3, '9', "banco"), C("U", "Lote", 4, 7, '9', "=0001"), C("U", "Registro", 8, 8, '9', "=3"),
        C("U", "Sequencial", 9, 13, '9', "sequencial"), C("U", "Segmento", 14, 14, 'X', "=U"),
        C("U", "Brancos1", 15, 15, 'X', "="), C("U", "Movimento", 16, 17, '9', "ocorrencia"),
        C("U", "Acrescimos", 18, 32, '9', "jurosPagos"), C("U", "Desconto", 33, 47, '9', "=0"),
        C("U", "Abatimento", 48, 62, '9', "=0"), C("U", "Iof", 63, 77, '9', "=0"),
        C("U", "ValorPago", 78, 92, '9', "valorPago"), C("U", "ValorLiquido", 93, 107, '9', "valorLiquido"),
        C("U", "OutrasDespesas", 108, 122, '9', "=0"), C("U", "OutrosCreditos", 123, 137, '9', "=0"),
        C("U", "DataOcorrencia", 138, 145, '9', "dataOcorrencia"), C("U", "DataCredito", 146, 153, '9', "dataCredito"),
        C("U", "OcorrenciaSacado", 154, 157, 'X', "="), C("U", "DataOcorrenciaSacado", 158, 165, '9', "=00000000"),
        C("U", "ValorOcorrenciaSacado", 166, 180, '9', "=0"), C("U", "Complemento", 181, 210, 'X', "="),
        C("U", "BancoCorrespondente", 211, 213, '9', "=000"), C("U", "NossoNumeroCorrespondente", 214, 233, 'X', "="),
        C("U", "Brancos2", 234, 240, 'X', "="),
    };
}

// Each bank's nosso número in positions 38 to 57 of segments P and T.
Campos NossoNumero240(TipoCobranca tipo) {
    Campos z;
    auto ambos = [&z](const char* campo, int inicio, int fim, char pic, const char* fonte) {
        z << C("P", campo, inicio, fim, pic, fonte) << C("T", campo, inicio, fim, pic, fonte);
    };
    switch (tipo) {
    case TipoCobranca::BancoDoBrasil:  // agreement of 7 and the 10-digit sequence
        ambos("ConvenioNossoNumero", 38, 44, '9', "convenioNN");
        ambos("NossoNumero", 45, 54, '9', "nossoNumero");
        ambos("BrancosNossoNumero", 55, 57, 'X', "=");
        break;
    case TipoCobranca::Bradesco:  // product (wallet), zeros, number and digit
        ambos("Produto", 38, 40, '9', "carteira");
        ambos("ZerosNossoNumero", 41, 45, '9', "=00000");
        ambos("NossoNumero", 46, 56, '9', "nossoNumero");
        ambos("DvNossoNumero", 57, 57, 'X', "nnDigito");
        break;
    case TipoCobranca::Itau:  // wallet, number and its DAC
        ambos("CarteiraNossoNumero", 38, 40, '9', "carteira");
        ambos("NossoNumero", 41, 48, '9', "nossoNumero");
        ambos("DvNossoNumero", 49, 49, 'X', "nnDigito");
        ambos("BrancosNossoNumero", 50, 57, 'X', "=");
        break;
    case TipoCobranca::CaixaEconomica:  // modality 14 and 15 digits
        ambos("ModalidadeNossoNumero", 38, 39, '9', "=14");
        ambos("NossoNumero", 40, 54, '9', "nossoNumero");
        ambos("BrancosNossoNumero", 55, 57, 'X', "=");
        break;
    case TipoCobranca::Santander:  // 12 digits and the check digit at the end
        ambos("BrancosNossoNumero", 38, 44, 'X', "=");
        ambos("NossoNumero", 45, 56, '9', "nossoNumero");
        ambos("DvNossoNumero", 57, 57, 'X', "nnDigito");
        break;
    case TipoCobranca::Sicred:  // year, byte 2, five digits, check digit
        ambos("AnoNossoNumero", 38, 39, '9', "anoNN");
        ambos("ByteNossoNumero", 40, 40, '9', "=2");
        ambos("NossoNumero", 41, 45, '9', "nossoNumero");
        ambos("DvNossoNumero", 46, 46, 'X', "nnDigito");
        ambos("BrancosNossoNumero", 47, 57, 'X', "=");
        break;
    case TipoCobranca::Bancoob:  // number and digit, instalment, modality, form
        ambos("NossoNumero", 38, 44, '9', "nossoNumero");
        ambos("DvNossoNumero", 45, 45, 'X', "nnDigito");
        ambos("Parcela", 46, 47, '9', "=01");
        ambos("ModalidadeNossoNumero", 48, 49, '9', "modalidade");
        ambos("Formulario", 50, 50, '9', "=4");
        ambos("BrancosNossoNumero", 51, 57, 'X', "=");
        break;
    default: break;
    }
    return z;
}

// ---- CNAB 400, Bradesco ------------------------------------------------------------------

Campos Bradesco400() {
    return {
        C("header", "Registro", 1, 1, '9', "=0"), C("header", "Operacao", 2, 2, '9', "codigoArquivo"),
        C("header", "Literal", 3, 9, 'X', "literalArquivo"), C("header", "Servico", 10, 11, '9', "=01"),
        C("header", "LiteralServico", 12, 26, 'X', "=COBRANCA"), C("header", "CodigoEmpresa", 27, 46, '9', "codigoCedente"),
        C("header", "NomeEmpresa", 47, 76, 'X', "nomeEmpresa"), C("header", "Banco", 77, 79, '9', "banco"),
        C("header", "NomeBanco", 80, 94, 'X', "=BRADESCO"), C("header", "DataGeracao", 95, 100, '9', "dataGeracao"),
        C("header", "Brancos1", 101, 108, 'X', "="), C("header", "Sistema", 109, 110, 'X', "=MX"),
        C("header", "NumeroRemessa", 111, 117, '9', "numeroRemessa"), C("header", "Brancos2", 118, 379, 'X', "="),
        C("header", "DataCredito", 380, 385, '9', "=000000"), C("header", "Brancos3", 386, 394, 'X', "="),
        C("header", "Sequencial", 395, 400, '9', "sequencial"),

        C("detalhe", "Registro", 1, 1, '9', "=1"), C("detalhe", "AgenciaDebito", 2, 6, '9', "=0"),
        C("detalhe", "DvAgenciaDebito", 7, 7, 'X', "=0"), C("detalhe", "RazaoDebito", 8, 12, '9', "=0"),
        C("detalhe", "ContaDebito", 13, 19, '9', "=0"), C("detalhe", "DvContaDebito", 20, 20, 'X', "=0"),
        C("detalhe", "Zero", 21, 21, '9', "=0"), C("detalhe", "Carteira", 22, 24, '9', "carteira"),
        C("detalhe", "Agencia", 25, 29, '9', "agencia"), C("detalhe", "Conta", 30, 36, '9', "conta"),
        C("detalhe", "DvConta", 37, 37, 'X', "contaDV"), C("detalhe", "UsoEmpresa", 38, 62, 'X', "usoEmpresa"),
        C("detalhe", "BancoDebito", 63, 65, '9', "=000"), C("detalhe", "CodigoMulta", 66, 66, '9', "codigoMulta400"),
        C("detalhe", "Multa", 67, 70, '9', "multa4"), C("detalhe", "NossoNumero", 71, 81, '9', "nossoNumero"),
        C("detalhe", "DvNossoNumero", 82, 82, 'X', "nnDigito"), C("detalhe", "Bonificacao", 83, 92, '9', "=0"),
        C("detalhe", "CondicaoEmissao", 93, 93, '9', "=2"), C("detalhe", "DebitoAutomatico", 94, 94, 'X', "=N"),
        C("detalhe", "Brancos1", 95, 104, 'X', "="), C("detalhe", "Rateio", 105, 105, 'X', "="),
        C("detalhe", "AvisoDebito", 106, 106, '9', "=2"), C("detalhe", "Brancos2", 107, 108, 'X', "="),
        C("detalhe", "Ocorrencia", 109, 110, '9', "ocorrencia"), C("detalhe", "NumeroDocumento", 111, 120, 'X', "numeroDocumento"),
        C("detalhe", "Vencimento", 121, 126, '9', "vencimento"), C("detalhe", "Valor", 127, 139, '9', "valor"),
        C("detalhe", "BancoCobranca", 140, 142, '9', "=000"), C("detalhe", "AgenciaDepositaria", 143, 147, '9', "=00000"),
        C("detalhe", "Especie", 148, 149, '9', "especie"), C("detalhe", "Identificacao", 150, 150, 'X', "=N"),
        C("detalhe", "Emissao", 151, 156, '9', "emissao"), C("detalhe", "Instrucao1", 157, 158, '9', "instrucao1"),
        C("detalhe", "Instrucao2", 159, 160, '9', "instrucao2"), C("detalhe", "JurosDia", 161, 173, '9', "juros"),
        C("detalhe", "DataDesconto", 174, 179, '9', "=000000"), C("detalhe", "Desconto", 180, 192, '9', "=0"),
        C("detalhe", "Iof", 193, 205, '9', "=0"), C("detalhe", "Abatimento", 206, 218, '9', "=0"),
        C("detalhe", "TipoInscricao", 219, 220, '9', "sacadoTipo2"), C("detalhe", "Inscricao", 221, 234, '9', "sacadoInscricao"),
        C("detalhe", "Nome", 235, 274, 'X', "sacadoNome"), C("detalhe", "Endereco", 275, 314, 'X', "sacadoEndereco"),
        C("detalhe", "Mensagem1", 315, 326, 'X', "="), C("detalhe", "Cep", 327, 334, '9', "sacadoCep"),
        C("detalhe", "Mensagem2", 335, 394, 'X', "="), C("detalhe", "Sequencial", 395, 400, '9', "sequencial"),

        C("trailer", "Registro", 1, 1, '9', "=9"), C("trailer", "Brancos", 2, 394, 'X', "="),
        C("trailer", "Sequencial", 395, 400, '9', "sequencial"),

        // the return
        C("detalheRetorno", "Registro", 1, 1, '9', "=1"), C("detalheRetorno", "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C("detalheRetorno", "Inscricao", 4, 17, '9', "inscricao"), C("detalheRetorno", "Zeros1", 18, 20, '9', "=000"),
        C("detalheRetorno", "Zero", 21, 21, '9', "=0"), C("detalheRetorno", "Carteira", 22, 24, '9', "carteira"),
        C("detalheRetorno", "Agencia", 25, 29, '9', "agencia"), C("detalheRetorno", "Conta", 30, 36, '9', "conta"),
        C("detalheRetorno", "DvConta", 37, 37, 'X', "contaDV"), C("detalheRetorno", "UsoEmpresa", 38, 62, 'X', "usoEmpresa"),
        C("detalheRetorno", "Zeros2", 63, 70, '9', "=0"), C("detalheRetorno", "NossoNumero", 71, 81, '9', "nossoNumero"),
        C("detalheRetorno", "DvNossoNumero", 82, 82, 'X', "nnDigito"), C("detalheRetorno", "UsoBanco", 83, 104, 'X', "="),
        C("detalheRetorno", "Rateio", 105, 105, 'X', "="), C("detalheRetorno", "PagamentoParcial", 106, 107, '9', "=00"),
        C("detalheRetorno", "CarteiraCodigo", 108, 108, '9', "=9"), C("detalheRetorno", "Ocorrencia", 109, 110, '9', "ocorrencia"),
        C("detalheRetorno", "DataOcorrencia", 111, 116, '9', "dataOcorrencia"),
        C("detalheRetorno", "NumeroDocumento", 117, 126, 'X', "numeroDocumento"),
        C("detalheRetorno", "IdentificacaoBanco", 127, 146, 'X', "="), C("detalheRetorno", "Vencimento", 147, 152, '9', "vencimento"),
        C("detalheRetorno", "Valor", 153, 165, '9', "valor"), C("detalheRetorno", "BancoCobrador", 166, 168, '9', "banco"),
        C("detalheRetorno", "AgenciaCobradora", 169, 173, '9', "=00000"), C("detalheRetorno", "Especie", 174, 175, 'X', "="),
        C("detalheRetorno", "Tarifa", 176, 188, '9', "tarifa"), C("detalheRetorno", "OutrasDespesas", 189, 201, '9', "=0"),
        C("detalheRetorno", "JurosAtraso", 202, 214, '9', "=0"), C("detalheRetorno", "Iof", 215, 227, '9', "=0"),
        C("detalheRetorno", "Abatimento", 228, 240, '9', "=0"), C("detalheRetorno", "Desconto", 241, 253, '9', "=0"),
        C("detalheRetorno", "ValorPago", 254, 266, '9', "valorPago"), C("detalheRetorno", "JurosMora", 267, 279, '9', "jurosPagos"),
        C("detalheRetorno", "OutrosCreditos", 280, 292, '9', "=0"), C("detalheRetorno", "Brancos1", 293, 294, 'X', "="),
        C("detalheRetorno", "Motivo", 295, 295, 'X', "="), C("detalheRetorno", "DataCredito", 296, 301, '9', "dataCredito"),
        C("detalheRetorno", "Brancos2", 302, 394, 'X', "="), C("detalheRetorno", "Sequencial", 395, 400, '9', "sequencial"),

        C("trailerRetorno", "Registro", 1, 1, '9', "=9"), C("trailerRetorno", "Retorno", 2, 2, '9', "=2"),
        C("trailerRetorno", "Servico", 3, 4, '9', "=01"), C("trailerRetorno", "Banco", 5, 7, '9', "banco"),
        C("trailerRetorno", "Brancos1", 8, 17, 'X', "="), C("trailerRetorno", "QtdeTitulos", 18, 25, '9', "qtdeTitulos"),
        C("trailerRetorno", "ValorTotal", 26, 39, '9', "valorTotal"), C("trailerRetorno", "Brancos2", 40, 394, 'X', "="),
        C("trailerRetorno", "Sequencial", 395, 400, '9', "sequencial"),
    };
}

// ---- CNAB 400, Itaú -----------------------------------------------------------------------

Campos Itau400() {
    return {
        C("header", "Registro", 1, 1, '9', "=0"), C("header", "Operacao", 2, 2, '9', "codigoArquivo"),
        C("header", "Literal", 3, 9, 'X', "literalArquivo"), C("header", "Servico", 10, 11, '9', "=01"),
        C("header", "LiteralServico", 12, 26, 'X', "=COBRANCA"), C("header", "Agencia", 27, 30, '9', "agencia"),
        C("header", "Zeros", 31, 32, '9', "=00"), C("header", "Conta", 33, 37, '9', "conta"),
        C("header", "DvConta", 38, 38, 'X', "contaDV"), C("header", "Brancos1", 39, 46, 'X', "="),
        C("header", "NomeEmpresa", 47, 76, 'X', "nomeEmpresa"), C("header", "Banco", 77, 79, '9', "banco"),
        C("header", "NomeBanco", 80, 94, 'X', "=BANCO ITAU SA"), C("header", "DataGeracao", 95, 100, '9', "dataGeracao"),
        C("header", "Densidade", 101, 105, '9', "=0"), C("header", "UnidadeDensidade", 106, 108, 'X', "=BPI"),
        C("header", "NumeroRemessa", 109, 113, '9', "numeroRemessa"), C("header", "DataCredito", 114, 119, '9', "=000000"),
        C("header", "Brancos2", 120, 394, 'X', "="), C("header", "Sequencial", 395, 400, '9', "sequencial"),

        C("detalhe", "Registro", 1, 1, '9', "=1"), C("detalhe", "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C("detalhe", "Inscricao", 4, 17, '9', "inscricao"), C("detalhe", "Agencia", 18, 21, '9', "agencia"),
        C("detalhe", "Zeros", 22, 23, '9', "=00"), C("detalhe", "Conta", 24, 28, '9', "conta"),
        C("detalhe", "DvConta", 29, 29, 'X', "contaDV"), C("detalhe", "Brancos1", 30, 33, 'X', "="),
        C("detalhe", "InstrucaoCancelada", 34, 37, '9', "=0000"), C("detalhe", "UsoEmpresa", 38, 62, 'X', "usoEmpresa"),
        C("detalhe", "NossoNumero", 63, 70, '9', "nossoNumero"), C("detalhe", "QuantidadeMoeda", 71, 83, '9', "=0"),
        C("detalhe", "Carteira", 84, 86, '9', "carteira"), C("detalhe", "UsoBanco", 87, 107, 'X', "="),
        C("detalhe", "CodigoCarteira", 108, 108, 'X', "=I"), C("detalhe", "Ocorrencia", 109, 110, '9', "ocorrencia"),
        C("detalhe", "NumeroDocumento", 111, 120, 'X', "numeroDocumento"), C("detalhe", "Vencimento", 121, 126, '9', "vencimento"),
        C("detalhe", "Valor", 127, 139, '9', "valor"), C("detalhe", "Banco", 140, 142, '9', "banco"),
        C("detalhe", "AgenciaCobradora", 143, 147, '9', "=00000"), C("detalhe", "Especie", 148, 149, '9', "especie"),
        C("detalhe", "Aceite", 150, 150, 'X', "aceite"), C("detalhe", "Emissao", 151, 156, '9', "emissao"),
        C("detalhe", "Instrucao1", 157, 158, '9', "instrucao1"), C("detalhe", "Instrucao2", 159, 160, '9', "instrucao2"),
        C("detalhe", "JurosDia", 161, 173, '9', "juros"), C("detalhe", "DataDesconto", 174, 179, '9', "=000000"),
        C("detalhe", "Desconto", 180, 192, '9', "=0"), C("detalhe", "Iof", 193, 205, '9', "=0"),
        C("detalhe", "Abatimento", 206, 218, '9', "=0"), C("detalhe", "TipoInscricaoSacado", 219, 220, '9', "sacadoTipo2"),
        C("detalhe", "InscricaoSacado", 221, 234, '9', "sacadoInscricao"), C("detalhe", "Nome", 235, 264, 'X', "sacadoNome"),
        C("detalhe", "Brancos2", 265, 274, 'X', "="), C("detalhe", "Endereco", 275, 314, 'X', "sacadoEndereco"),
        C("detalhe", "Bairro", 315, 326, 'X', "sacadoBairro"), C("detalhe", "Cep", 327, 334, '9', "sacadoCep"),
        C("detalhe", "Cidade", 335, 349, 'X', "sacadoCidade"), C("detalhe", "Uf", 350, 351, 'X', "sacadoUf"),
        C("detalhe", "Avalista", 352, 381, 'X', "="), C("detalhe", "Brancos3", 382, 385, 'X', "="),
        C("detalhe", "DataMora", 386, 391, '9', "dataJuros6"), C("detalhe", "Prazo", 392, 393, '9', "prazoProtesto"),
        C("detalhe", "Brancos4", 394, 394, 'X', "="), C("detalhe", "Sequencial", 395, 400, '9', "sequencial"),

        C("trailer", "Registro", 1, 1, '9', "=9"), C("trailer", "Brancos", 2, 394, 'X', "="),
        C("trailer", "Sequencial", 395, 400, '9', "sequencial"),

        C("detalheRetorno", "Registro", 1, 1, '9', "=1"), C("detalheRetorno", "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C("detalheRetorno", "Inscricao", 4, 17, '9', "inscricao"), C("detalheRetorno", "Agencia", 18, 21, '9', "agencia"),
        C("detalheRetorno", "Zeros", 22, 23, '9', "=00"), C("detalheRetorno", "Conta", 24, 28, '9', "conta"),
        C("detalheRetorno", "DvConta", 29, 29, 'X', "contaDV"), C("detalheRetorno", "Brancos1", 30, 37, 'X', "="),
        C("detalheRetorno", "UsoEmpresa", 38, 62, 'X', "usoEmpresa"), C("detalheRetorno", "NossoNumero", 63, 70, '9', "nossoNumero"),
        C("detalheRetorno", "Brancos2", 71, 82, 'X', "="), C("detalheRetorno", "Carteira", 83, 85, '9', "carteira"),
        C("detalheRetorno", "NossoNumero2", 86, 93, '9', "nossoNumero"), C("detalheRetorno", "DvNossoNumero", 94, 94, 'X', "nnDigito"),
        C("detalheRetorno", "Brancos3", 95, 107, 'X', "="), C("detalheRetorno", "CodigoCarteira", 108, 108, 'X', "=I"),
        C("detalheRetorno", "Ocorrencia", 109, 110, '9', "ocorrencia"), C("detalheRetorno", "DataOcorrencia", 111, 116, '9', "dataOcorrencia"),
        C("detalheRetorno", "NumeroDocumento", 117, 126, 'X', "numeroDocumento"),
        C("detalheRetorno", "NossoNumero3", 127, 134, '9', "nossoNumero"), C("detalheRetorno", "Brancos4", 135, 146, 'X', "="),
        C("detalheRetorno", "Vencimento", 147, 152, '9', "vencimento"), C("detalheRetorno", "Valor", 153, 165, '9', "valor"),
        C("detalheRetorno", "Banco", 166, 168, '9', "banco"), C("detalheRetorno", "AgenciaCobradora", 169, 173, '9', "=00000"),
        C("detalheRetorno", "DvAgenciaCobradora", 174, 174, 'X', "="), C("detalheRetorno", "Especie", 175, 176, 'X', "="),
        C("detalheRetorno", "Tarifa", 177, 189, '9', "tarifa"), C("detalheRetorno", "Brancos5", 190, 215, 'X', "="),
        C("detalheRetorno", "Iof", 216, 228, '9', "=0"), C("detalheRetorno", "Abatimento", 229, 241, '9', "=0"),
        C("detalheRetorno", "Desconto", 242, 254, '9', "=0"), C("detalheRetorno", "ValorPago", 255, 267, '9', "valorPago"),
        C("detalheRetorno", "JurosMora", 268, 280, '9', "jurosPagos"), C("detalheRetorno", "OutrosCreditos", 281, 293, '9', "=0"),
        C("detalheRetorno", "Dda", 294, 294, 'X', "="), C("detalheRetorno", "Brancos6", 295, 296, 'X', "="),
        C("detalheRetorno", "DataCredito", 297, 302, '9', "dataCredito"), C("detalheRetorno", "Brancos7", 303, 394, 'X', "="),
        C("detalheRetorno", "Sequencial", 395, 400, '9', "sequencial"),

        C("trailerRetorno", "Registro", 1, 1, '9', "=9"), C("trailerRetorno", "Retorno", 2, 2, '9', "=2"),
        C("trailerRetorno", "Servico", 3, 4, '9', "=01"), C("trailerRetorno", "Banco", 5, 7, '9', "banco"),
        C("trailerRetorno", "Brancos1", 8, 17, 'X', "="), C("trailerRetorno", "QtdeTitulos", 18, 25, '9', "qtdeTitulos"),
        C("trailerRetorno", "ValorTotal", 26, 39, '9', "valorTotal"), C("trailerRetorno", "Brancos2", 40, 394, 'X', "="),
        C("trailerRetorno", "Sequencial", 395, 400, '9', "sequencial"),
    };
}

// The 400 return's header is the remittance header read with "2" and "RETORNO".
void HeaderRetorno400(Campos& campos) {
    Campos extra;
    for (const CampoCnab& c : campos)
        if (c.registro == u"header") {
            CampoCnab r = c;
            r.registro = QStringLiteral("headerRetorno");
            extra << r;
        }
    campos << extra;
}

QString SemAcentos(const QString& t) {
    const QString d = t.normalized(QString::NormalizationForm_D);
    QString r;
    for (QChar c : d) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        const ushort u = c.unicode();
        r += (u >= 32 && u < 127) ? c.toUpper() : QChar(u' ');
    }
    return r;
}

QString Digitos(const QString& t) {
    QString d;
    for (QChar c : t)
        if (c.isDigit()) d += c;
    return d;
}

}  // namespace

const LayoutCnab* LayoutDoBanco(TipoCobranca tipo, bool cnab400) {
    static const QMap<int, LayoutCnab> tabelas = [] {
        QMap<int, LayoutCnab> t;
        for (TipoCobranca b : {TipoCobranca::BancoDoBrasil, TipoCobranca::Bradesco, TipoCobranca::Itau,
                               TipoCobranca::CaixaEconomica, TipoCobranca::Santander, TipoCobranca::Sicred,
                               TipoCobranca::Bancoob}) {
            LayoutCnab l{240, Febraban240() + NossoNumero240(b)};
            t.insert(int(b) * 2, l);
        }
        Campos bradesco = Bradesco400();
        HeaderRetorno400(bradesco);
        t.insert(int(TipoCobranca::Bradesco) * 2 + 1, LayoutCnab{400, bradesco});
        Campos itau = Itau400();
        HeaderRetorno400(itau);
        t.insert(int(TipoCobranca::Itau) * 2 + 1, LayoutCnab{400, itau});
        return t;
    }();
    auto it = tabelas.constFind(int(tipo) * 2 + (cnab400 ? 1 : 0));
    return it == tabelas.constEnd() ? nullptr : &it.value();
}

QString MontaRegistroCnab(const LayoutCnab& layout, const QString& registro, const ValoresCnab& valores,
                          QString* erro) {
    QString linha(layout.largura, QLatin1Char(' '));
    const QVector<CampoCnab> campos = layout.doRegistro(registro);
    if (campos.isEmpty()) {
        if (erro) *erro = QStringLiteral("registro ") + registro + QStringLiteral(" fora do leiaute");
        return QString();
    }
    for (const CampoCnab& c : campos) {
        QString v = c.fonte.startsWith(u'=') ? c.fonte.mid(1) : valores.value(c.fonte);
        if (c.picture == '9') {
            v = Digitos(v);
            while (v.size() > c.tamanho && v.startsWith(u'0')) v.remove(0, 1);
            if (v.size() > c.tamanho) {
                if (erro) *erro = QStringLiteral("campo ") + c.campo + QStringLiteral(" com mais de ") +
                                  QString::number(c.tamanho) + QStringLiteral(" dígitos");
                return QString();
            }
            v = QString(c.tamanho - v.size(), QLatin1Char('0')) + v;
        } else {
            v = SemAcentos(v).left(c.tamanho);
            v += QString(c.tamanho - v.size(), QLatin1Char(' '));
        }
        linha.replace(c.posicao - 1, c.tamanho, v);
    }
    return linha;
}

ValoresCnab LeRegistroCnab(const LayoutCnab& layout, const QString& registro, const QString& linha) {
    ValoresCnab v;
    for (const CampoCnab& c : layout.doRegistro(registro)) {
        if (c.fonte.startsWith(u'=')) continue;
        v.insert(c.fonte, linha.mid(c.posicao - 1, c.tamanho).trimmed());
    }
    return v;
}

// ---- remittance -------------------------------------------------------------------------

namespace {

QString D8(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QStringLiteral("00000000"); }
QString D6(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QStringLiteral("000000"); }

QDate LeData(const QString& t) {
    if (t.size() == 8) return QDate::fromString(t, QStringLiteral("ddMMyyyy"));
    if (t.size() == 6) {
        const QDate d = QDate::fromString(t.left(4) + QStringLiteral("20") + t.mid(4), QStringLiteral("ddMMyyyy"));
        return d;
    }
    return {};
}

qint64 Centavos(const QString& t) {
    const QString d = Digitos(t);
    return d.isEmpty() ? 0 : d.toLongLong();
}

// The check digit the bank prints after the nosso número ("09/00000000123-P": "P").
QString DigitoImpresso(const QString& nosso) {
    const int traco = nosso.lastIndexOf(u'-');
    return traco < 0 ? QString() : nosso.mid(traco + 1);
}

ValoresCnab ValoresCedente(TipoCobranca tipo, bool cnab400, const RemessaCnab& r) {
    const CedenteCnab& c = r.cedente;
    ValoresCnab v;
    v[QStringLiteral("banco")] = CodigoCompensacao(tipo);
    const QString doc = Digitos(c.documento);
    v[QStringLiteral("inscricaoTipo")] = doc.size() == 11 ? QStringLiteral("1") : QStringLiteral("2");
    v[QStringLiteral("inscricaoTipo2")] = doc.size() == 11 ? QStringLiteral("01") : QStringLiteral("02");
    v[QStringLiteral("inscricao")] = doc;
    v[QStringLiteral("convenio")] = !c.convenio.isEmpty() ? c.convenio : c.codigoCedente;
    v[QStringLiteral("convenioNN")] = c.convenio;
    v[QStringLiteral("codigoCedente")] = c.codigoCedente;
    v[QStringLiteral("agencia")] = c.agencia;
    v[QStringLiteral("agenciaDV")] = c.agenciaDigito.left(1);
    v[QStringLiteral("conta")] = c.conta;
    v[QStringLiteral("contaDV")] = c.contaDigito.left(1);
    v[QStringLiteral("carteira")] = c.carteira;
    v[QStringLiteral("modalidade")] = c.modalidade;
    v[QStringLiteral("nomeEmpresa")] = c.nome;
    v[QStringLiteral("nomeBanco")] = c.nomeBanco;
    v[QStringLiteral("codigoArquivo")] = QStringLiteral("1");
    v[QStringLiteral("literalArquivo")] = QStringLiteral("REMESSA");
    v[QStringLiteral("operacao")] = QStringLiteral("R");
    v[QStringLiteral("dataGeracao")] = cnab400 ? D6(r.geracao.date()) : D8(r.geracao.date());
    v[QStringLiteral("horaGeracao")] = r.geracao.time().toString(QStringLiteral("HHmmss"));
    v[QStringLiteral("numeroRemessa")] = QString::number(r.numeroRemessa);
    return v;
}

void ValoresTitulo(ValoresCnab& v, bool cnab400, const TituloCnab& t) {
    auto d = [cnab400](const QDate& x) { return cnab400 ? D6(x) : D8(x); };
    v[QStringLiteral("ocorrencia")] = t.ocorrencia;
    v[QStringLiteral("nossoNumero")] = QString::number(t.sequencia);
    v[QStringLiteral("nnDigito")] = DigitoImpresso(t.nossoNumero);
    v[QStringLiteral("anoNN")] = (t.emissao.isValid() ? t.emissao : QDate::currentDate()).toString(QStringLiteral("yy"));
    v[QStringLiteral("numeroDocumento")] = t.numeroDocumento;
    v[QStringLiteral("usoEmpresa")] = t.usoEmpresa;
    v[QStringLiteral("vencimento")] = d(t.vencimento);
    v[QStringLiteral("emissao")] = d(t.emissao);
    v[QStringLiteral("valor")] = QString::number(t.valorCentavos);
    v[QStringLiteral("especie")] = t.especie == u"DM" ? QStringLiteral("02") : QStringLiteral("99");
    if (cnab400) v[QStringLiteral("especie")] = t.especie == u"DM" ? QStringLiteral("01") : QStringLiteral("99");
    v[QStringLiteral("aceite")] = t.aceite ? QStringLiteral("A") : QStringLiteral("N");
    v[QStringLiteral("codigoJuros")] = t.jurosDiaCentavos > 0 ? QStringLiteral("1") : QStringLiteral("3");
    v[QStringLiteral("dataJuros")] = t.jurosDiaCentavos > 0 ? D8(t.dataJuros) : QStringLiteral("00000000");
    v[QStringLiteral("dataJuros6")] = t.jurosDiaCentavos > 0 ? D6(t.dataJuros) : QStringLiteral("000000");
    v[QStringLiteral("juros")] = QString::number(t.jurosDiaCentavos);
    v[QStringLiteral("codigoProtesto")] = t.diasProtesto > 0 ? QStringLiteral("1") : QStringLiteral("3");
    v[QStringLiteral("prazoProtesto")] = QString::number(t.diasProtesto);
    const qint64 multa = qint64(t.multaPercentual * 100 + 0.5);  // percent with two places
    v[QStringLiteral("codigoMulta")] = multa > 0 ? QStringLiteral("2") : QStringLiteral("0");
    v[QStringLiteral("codigoMulta400")] = multa > 0 ? QStringLiteral("2") : QStringLiteral("0");
    v[QStringLiteral("dataMulta")] = multa > 0 ? D8(t.dataMulta) : QStringLiteral("00000000");
    v[QStringLiteral("multa")] = QString::number(multa);
    v[QStringLiteral("multa4")] = QString::number(multa);
    v[QStringLiteral("instrucao1")] = t.instrucao1;
    v[QStringLiteral("instrucao2")] = t.instrucao2;
    const QString doc = Digitos(t.sacadoDocumento);
    v[QStringLiteral("sacadoTipo")] = doc.size() == 11 ? QStringLiteral("1") : QStringLiteral("2");
    v[QStringLiteral("sacadoTipo2")] = doc.size() == 11 ? QStringLiteral("01") : QStringLiteral("02");
    v[QStringLiteral("sacadoInscricao")] = doc;
    v[QStringLiteral("sacadoNome")] = t.sacadoNome;
    v[QStringLiteral("sacadoEndereco")] = t.sacadoEndereco;
    v[QStringLiteral("sacadoBairro")] = t.sacadoBairro;
    v[QStringLiteral("sacadoCep")] = Digitos(t.sacadoCep);
    v[QStringLiteral("sacadoCidade")] = t.sacadoCidade;
    v[QStringLiteral("sacadoUf")] = t.sacadoUf;
}

}  // namespace

QByteArray EscreveRemessaCnab(TipoCobranca tipo, bool cnab400, const RemessaCnab& remessa, QString* erro) {
    const LayoutCnab* layout = LayoutDoBanco(tipo, cnab400);
    if (!layout) {
        if (erro)
            *erro = QStringLiteral("o leiaute CNAB ") + (cnab400 ? QStringLiteral("400") : QStringLiteral("240")) +
                    QStringLiteral(" do banco ") + NomeBancoCobranca(tipo) + QStringLiteral(" não está disponível");
        return {};
    }
    QStringList linhas;
    QString falha;
    auto junta = [&](const QString& registro, const ValoresCnab& v) {
        const QString l = MontaRegistroCnab(*layout, registro, v, &falha);
        if (l.isEmpty()) return false;
        linhas << l;
        return true;
    };
    ValoresCnab base = ValoresCedente(tipo, cnab400, remessa);
    qint64 total = 0;
    for (const TituloCnab& t : remessa.titulos) total += t.valorCentavos;
    const bool escrito = [&] {
        if (cnab400) {
            base[QStringLiteral("sequencial")] = QStringLiteral("1");
            if (!junta(QStringLiteral("header"), base)) return false;
            for (const TituloCnab& t : remessa.titulos) {
                ValoresCnab v = base;
                ValoresTitulo(v, true, t);
                v[QStringLiteral("sequencial")] = QString::number(linhas.size() + 1);
                if (!junta(QStringLiteral("detalhe"), v)) {
                    falha = QStringLiteral("título ") + t.numeroDocumento + QStringLiteral(": ") + falha;
                    return false;
                }
            }
            base[QStringLiteral("sequencial")] = QString::number(linhas.size() + 1);
            return junta(QStringLiteral("trailer"), base);
        }
        if (!junta(QStringLiteral("header"), base) || !junta(QStringLiteral("headerLote"), base)) return false;
        int seq = 0;
        for (const TituloCnab& t : remessa.titulos) {
            ValoresCnab v = base;
            ValoresTitulo(v, false, t);
            for (const char* seg : {"P", "Q", "R"}) {
                v[QStringLiteral("sequencial")] = QString::number(++seq);
                if (!junta(QString::fromLatin1(seg), v)) {
                    falha = QStringLiteral("título ") + t.numeroDocumento + QStringLiteral(": ") + falha;
                    return false;
                }
            }
        }
        base[QStringLiteral("qtdeRegistrosLote")] = QString::number(seq + 2);
        base[QStringLiteral("qtdeTitulos")] = QString::number(remessa.titulos.size());
        base[QStringLiteral("valorTotal")] = QString::number(total);
        base[QStringLiteral("qtdeRegistros")] = QString::number(seq + 4);
        return junta(QStringLiteral("trailerLote"), base) && junta(QStringLiteral("trailer"), base);
    }();
    if (!escrito) {
        if (erro) *erro = falha;
        return {};
    }
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// ---- return ----------------------------------------------------------------------------------

RetornoCnab LeRetornoCnab(TipoCobranca tipo, bool cnab400, const QByteArray& conteudo) {
    RetornoCnab r;
    const LayoutCnab* layout = LayoutDoBanco(tipo, cnab400);
    if (!layout) {
        r.erro = QStringLiteral("o leiaute CNAB ") + (cnab400 ? QStringLiteral("400") : QStringLiteral("240")) +
                 QStringLiteral(" do banco ") + NomeBancoCobranca(tipo) + QStringLiteral(" não está disponível");
        return r;
    }
    QStringList linhas = QString::fromLatin1(conteudo).split(u'\n');
    while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty()) linhas.removeLast();
    auto falha = [&r](int n, const QString& texto) {
        r.titulos.clear();
        r.erro = QStringLiteral("linha ") + QString::number(n) + QStringLiteral(": ") + texto;
        return r;
    };
    if (linhas.isEmpty()) return falha(1, QStringLiteral("arquivo vazio"));
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas[i].endsWith(u'\r')) linhas[i].chop(1);
        if (linhas[i].size() != layout->largura)
            return falha(i + 1, QStringLiteral("registro com ") + QString::number(linhas[i].size()) +
                                    QStringLiteral(" posições; o leiaute CNAB ") + QString::number(layout->largura) +
                                    QStringLiteral(" pede ") + QString::number(layout->largura));
    }
    const QString banco = CodigoCompensacao(tipo);
    if (cnab400) {
        const ValoresCnab h = LeRegistroCnab(*layout, QStringLiteral("headerRetorno"), linhas[0]);
        if (!linhas[0].startsWith(QStringLiteral("02RETORNO")))
            return falha(1, QStringLiteral("o arquivo não é um retorno de cobrança"));
        if (h.value(QStringLiteral("banco")) != banco)
            return falha(1, QStringLiteral("o arquivo é do banco ") + h.value(QStringLiteral("banco")) +
                                QStringLiteral(", não do ") + banco);
        qint64 titulos = 0, soma = 0;
        bool trailer = false;
        for (int i = 0; i < linhas.size(); ++i) {
            const QString& l = linhas[i];
            if (Digitos(l.mid(394, 6)).toLongLong() != i + 1)
                return falha(i + 1, QStringLiteral("número sequencial do registro fora de ordem"));
            if (i == 0) continue;
            const QChar tipoRegistro = l.at(0);
            if (tipoRegistro == u'9') {
                const ValoresCnab t = LeRegistroCnab(*layout, QStringLiteral("trailerRetorno"), l);
                if (i != linhas.size() - 1) return falha(i + 1, QStringLiteral("registro após o trailer"));
                if (Centavos(t.value(QStringLiteral("qtdeTitulos"))) != titulos)
                    return falha(i + 1, QStringLiteral("o trailer conta ") + QString::number(Centavos(t.value(QStringLiteral("qtdeTitulos")))) +
                                            QStringLiteral(" títulos e o arquivo tem ") + QString::number(titulos));
                Q_UNUSED(soma);
                trailer = true;
                continue;
            }
            if (tipoRegistro != u'1') return falha(i + 1, QStringLiteral("tipo de registro desconhecido"));
            const ValoresCnab v = LeRegistroCnab(*layout, QStringLiteral("detalheRetorno"), l);
            TituloRetorno t;
            t.linha = i + 1;
            t.nossoNumero = Centavos(v.value(QStringLiteral("nossoNumero")));
            t.ocorrencia = v.value(QStringLiteral("ocorrencia"));
            t.valorPagoCentavos = Centavos(v.value(QStringLiteral("valorPago")));
            t.tarifaCentavos = Centavos(v.value(QStringLiteral("tarifa")));
            t.jurosCentavos = Centavos(v.value(QStringLiteral("jurosPagos")));
            t.dataOcorrencia = LeData(v.value(QStringLiteral("dataOcorrencia")));
            t.dataCredito = LeData(v.value(QStringLiteral("dataCredito")));
            soma += Centavos(v.value(QStringLiteral("valor")));
            ++titulos;
            r.titulos << t;
        }
        if (!trailer) return falha(linhas.size(), QStringLiteral("falta o trailer do arquivo"));
        return r;
    }
    // 240
    const ValoresCnab h = LeRegistroCnab(*layout, QStringLiteral("header"), linhas[0]);
    if (linhas[0].at(7) != u'0') return falha(1, QStringLiteral("o primeiro registro não é o header do arquivo"));
    if (h.value(QStringLiteral("banco")) != banco)
        return falha(1, QStringLiteral("o arquivo é do banco ") + h.value(QStringLiteral("banco")) + QStringLiteral(", não do ") +
                            banco);
    if (h.value(QStringLiteral("codigoArquivo")) != u"2")
        return falha(1, QStringLiteral("o arquivo não é um retorno de cobrança"));
    int noLote = 0, titulos = 0, lotes = 0;
    bool trailer = false;
    TituloRetorno atual;
    bool temT = false;
    for (int i = 1; i < linhas.size(); ++i) {
        const QString& l = linhas[i];
        if (l.left(3) != banco) return falha(i + 1, QStringLiteral("registro de outro banco"));
        const QChar tipoRegistro = l.at(7);
        if (tipoRegistro == u'1') {
            noLote = 1;
            ++lotes;
        } else if (tipoRegistro == u'3') {
            ++noLote;
            const QChar segmento = l.at(13);
            if (segmento == u'T') {
                const ValoresCnab v = LeRegistroCnab(*layout, QStringLiteral("T"), l);
                atual = TituloRetorno{};
                atual.linha = i + 1;
                atual.nossoNumero = Centavos(v.value(QStringLiteral("nossoNumero")));
                atual.ocorrencia = v.value(QStringLiteral("ocorrencia"));
                atual.tarifaCentavos = Centavos(v.value(QStringLiteral("tarifa")));
                temT = true;
            } else if (segmento == u'U') {
                if (!temT) return falha(i + 1, QStringLiteral("segmento U sem o segmento T"));
                const ValoresCnab v = LeRegistroCnab(*layout, QStringLiteral("U"), l);
                atual.valorPagoCentavos = Centavos(v.value(QStringLiteral("valorPago")));
                atual.jurosCentavos = Centavos(v.value(QStringLiteral("jurosPagos")));
                atual.dataOcorrencia = LeData(v.value(QStringLiteral("dataOcorrencia")));
                atual.dataCredito = LeData(v.value(QStringLiteral("dataCredito")));
                r.titulos << atual;
                ++titulos;
                temT = false;
            } else {
                return falha(i + 1, QStringLiteral("segmento ") + segmento + QStringLiteral(" não é de retorno"));
            }
        } else if (tipoRegistro == u'5') {
            ++noLote;
            const ValoresCnab t = LeRegistroCnab(*layout, QStringLiteral("trailerLote"), l);
            if (Centavos(t.value(QStringLiteral("qtdeRegistrosLote"))) != noLote)
                return falha(i + 1, QStringLiteral("o trailer do lote conta ") + QString::number(Centavos(t.value(QStringLiteral("qtdeRegistrosLote")))) +
                                        QStringLiteral(" registros e o lote tem ") + QString::number(noLote));
        } else if (tipoRegistro == u'9') {
            const ValoresCnab t = LeRegistroCnab(*layout, QStringLiteral("trailer"), l);
            if (i != linhas.size() - 1) return falha(i + 1, QStringLiteral("registro após o trailer"));
            if (Centavos(t.value(QStringLiteral("qtdeRegistros"))) != linhas.size())
                return falha(i + 1, QStringLiteral("o trailer conta ") + QString::number(Centavos(t.value(QStringLiteral("qtdeRegistros")))) +
                                        QStringLiteral(" registros e o arquivo tem ") + QString::number(linhas.size()));
            trailer = true;
        } else {
            return falha(i + 1, QStringLiteral("tipo de registro desconhecido"));
        }
    }
    Q_UNUSED(titulos);
    Q_UNUSED(lotes);
    if (!trailer) return falha(linhas.size(), QStringLiteral("falta o trailer do arquivo"));
    return r;
}
