#include "platform/boleto/Cnab.h"

#include "platform/boleto/CnabBancos.h"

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
// FEBRABAN, "Layout Padrão de Arquivos CNAB 240", versão 08.4 (file header
// version 084, batch 042): header, batch header, segments P, Q, R, T, U and
// the trailers, positions 1-based and inclusive as the manual writes them.
// Records: header and headerLote (remittance and return alike), segments
// P, Q and R of a registered title, T and U of a returned one, the batch's
// and the file's trailers.  Positions 38 to 57 of P and T hold the bank's
// own nosso número (below).

// The fields every detail segment of the batch opens with, then its own.
Campos Segmento240(const char* s, const Campos& proprios) {
    const QByteArray letra = QByteArray("=") + s;
    return Campos{
        C(s, "Banco", 1, 3, '9', "banco"), C(s, "Lote", 4, 7, '9', "=0001"), C(s, "Registro", 8, 8, '9', "=3"),
        C(s, "Sequencial", 9, 13, '9', "sequencial"), C(s, "Segmento", 14, 14, 'X', letra.constData()),
        C(s, "Brancos1", 15, 15, 'X', "="), C(s, "Movimento", 16, 17, '9', "ocorrencia"),
    } + proprios;
}

Campos Febraban240() {
    return Campos{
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
    } + Segmento240("P", {
        // segment P: the title
        C("P", "Agencia", 18, 22, '9', "agencia"), C("P", "DvAgencia", 23, 23, 'X', "agenciaDV"),
        C("P", "Conta", 24, 35, '9', "conta"), C("P", "DvConta", 36, 36, 'X', "contaDV"),
        C("P", "DvAgenciaConta", 37, 37, 'X', "="), C("P", "Carteira", 58, 58, '9', "caracteristica"),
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
    }) +
           Segmento240("Q", {
        // segment Q: the payer
        C("Q", "TipoInscricao", 18, 18, '9', "sacadoTipo"), C("Q", "Inscricao", 19, 33, '9', "sacadoInscricao"),
        C("Q", "Nome", 34, 73, 'X', "sacadoNome"), C("Q", "Endereco", 74, 113, 'X', "sacadoEndereco"),
        C("Q", "Bairro", 114, 128, 'X', "sacadoBairro"), C("Q", "Cep", 129, 136, '9', "sacadoCep"),
        C("Q", "Cidade", 137, 151, 'X', "sacadoCidade"), C("Q", "Uf", 152, 153, 'X', "sacadoUf"),
        C("Q", "TipoAvalista", 154, 154, '9', "=0"), C("Q", "InscricaoAvalista", 155, 169, '9', "=0"),
        C("Q", "NomeAvalista", 170, 209, 'X', "="), C("Q", "BancoCorrespondente", 210, 212, '9', "=000"),
        C("Q", "NossoNumeroCorrespondente", 213, 232, 'X', "="), C("Q", "Brancos2", 233, 240, 'X', "="),
    }) +
           Segmento240("R", {
        // segment R: the fine
        C("R", "Desconto2", 18, 41, '9', "=0"), C("R", "Desconto3", 42, 65, '9', "=0"),
        C("R", "CodigoMulta", 66, 66, '9', "codigoMulta"), C("R", "DataMulta", 67, 74, '9', "dataMulta"),
        C("R", "Multa", 75, 89, '9', "multa"), C("R", "Brancos2", 90, 240, 'X', "="),
    }) +
           Campos{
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
    } + Segmento240("T", {
        // segment T: the returned title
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
    }) +
           Segmento240("U", {
        // segment U: what was paid
        C("U", "Acrescimos", 18, 32, '9', "jurosPagos"), C("U", "Desconto", 33, 47, '9', "=0"),
        C("U", "Abatimento", 48, 62, '9', "=0"), C("U", "Iof", 63, 77, '9', "=0"),
        C("U", "ValorPago", 78, 92, '9', "valorPago"), C("U", "ValorLiquido", 93, 107, '9', "valorLiquido"),
        C("U", "OutrasDespesas", 108, 122, '9', "=0"), C("U", "OutrosCreditos", 123, 137, '9', "=0"),
        C("U", "DataOcorrencia", 138, 145, '9', "dataOcorrencia"), C("U", "DataCredito", 146, 153, '9', "dataCredito"),
        C("U", "OcorrenciaSacado", 154, 157, 'X', "="), C("U", "DataOcorrenciaSacado", 158, 165, '9', "=00000000"),
        C("U", "ValorOcorrenciaSacado", 166, 180, '9', "=0"), C("U", "Complemento", 181, 210, 'X', "="),
        C("U", "BancoCorrespondente", 211, 213, '9', "=000"), C("U", "NossoNumeroCorrespondente", 214, 233, 'X', "="),
        C("U", "Brancos2", 234, 240, 'X', "="),
    });
}

// Each bank's nosso número in positions 38 to 57 of segments P and T.
Campos NossoNumero240(TipoCobranca tipo) {
    Campos z;
    auto ambos = [&z](const char* campo, int inicio, int fim, char pic, const char* fonte) {
        z << C("P", campo, inicio, fim, pic, fonte) << C("T", campo, inicio, fim, pic, fonte);
    };
    switch (tipo) {
    case TipoCobranca::BancoDoBrasil:  // agreement of 7 and the 10-digit sequence
        // Another agreement's nosso número is built otherwise: refused, not padded.
        z << C("P", "ConvenioNossoNumero", 38, 44, 'N', "convenioNN")
          << C("T", "ConvenioNossoNumero", 38, 44, '9', "convenioNN");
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
    case TipoCobranca::Bancoob:
        // Sicoob, "Layout CNAB 240 – Cobrança Bancária", segments P and T,
        // field "Nosso Número" 38–57: the number with its check digit in ten
        // positions (38–47), instalment 48–49, modality 50–51, form 52
        // ("4": A4 sheet, no envelope), blanks 53–57.
        ambos("NossoNumero", 38, 46, '9', "nossoNumero");
        ambos("DvNossoNumero", 47, 47, 'X', "nnDigito");
        ambos("Parcela", 48, 49, '9', "=01");
        ambos("ModalidadeNossoNumero", 50, 51, '9', "modalidade");
        ambos("Formulario", 52, 52, '9', "=4");
        ambos("BrancosNossoNumero", 53, 57, 'X', "=");
        break;
    default: break;
    }
    return z;
}

// Where a bank's 240 differs from FEBRABAN's beyond positions 38–57, its
// own fields, put in place of the generic ones they overlap.
Campos Proprios240(TipoCobranca tipo) {
    switch (tipo) {
    case TipoCobranca::Santander:
        // Santander, "Layout de Arquivo Padrão 240 – Cobrança", versão 2.5
        // (setembro/2014).  "Registro header do arquivo remessa": the
        // payee's kind at 17 (not FEBRABAN's 18), its CNPJ or CPF in 15 at
        // 18–32, the transmission code in 15 at 33–47, file layout 040;
        // "Registro header do lote remessa": the transmission code at 54–68,
        // batch layout 030.  No branch or account in either header: the
        // bank knows the payee by that code alone.  Segments P and T: P
        // keeps branch 4, account 9 and the collection account 9 before the
        // nosso número (45–57); T has the nosso número at 41–53 and the fee
        // at 194–208.  Both header tables, 1 to 240, agree with the same
        // manual's edition of setembro/2009 (batch header: reserved 34–53
        // and 69–73, blanks 200–240).  The batch trailer is not replaced:
        // the manual's "registro trailer de lote" was not at hand, so it
        // keeps FEBRABAN's count of titles and their total at 24–46 until
        // someone reads Santander's table (whether it reserves them is open).
        return {
            C("header", "Brancos1", 9, 16, 'X', "="), C("header", "TipoInscricao", 17, 17, '9', "inscricaoTipo"),
            C("header", "Inscricao", 18, 32, '9', "inscricao"),
            C("header", "CodigoTransmissao", 33, 47, '9', "codigoTransmissao240"),
            C("header", "Brancos2", 48, 72, 'X', "="), C("header", "NomeEmpresa", 73, 102, 'X', "nomeEmpresa"),
            C("header", "NomeBanco", 103, 132, 'X', "=BANCO SANTANDER"), C("header", "Brancos3", 133, 142, 'X', "="),
            C("header", "CodigoArquivo", 143, 143, '9', "codigoArquivo"),
            C("header", "DataGeracao", 144, 151, '9', "dataGeracao"), C("header", "Brancos4", 152, 157, 'X', "="),
            C("header", "Sequencial", 158, 163, '9', "numeroRemessa"), C("header", "VersaoLayout", 164, 166, '9', "=040"),
            C("header", "Brancos5", 167, 240, 'X', "="),

            C("headerLote", "Operacao", 9, 9, 'X', "operacao"), C("headerLote", "Servico", 10, 11, '9', "=01"),
            C("headerLote", "Brancos1", 12, 13, 'X', "="), C("headerLote", "VersaoLote", 14, 16, '9', "=030"),
            C("headerLote", "Brancos2", 17, 17, 'X', "="), C("headerLote", "TipoInscricao", 18, 18, '9', "inscricaoTipo"),
            C("headerLote", "Inscricao", 19, 33, '9', "inscricao"), C("headerLote", "Brancos3", 34, 53, 'X', "="),
            C("headerLote", "CodigoTransmissao", 54, 68, '9', "codigoTransmissao240"),
            C("headerLote", "Brancos4", 69, 73, 'X', "="), C("headerLote", "NomeEmpresa", 74, 103, 'X', "nomeEmpresa"),
            C("headerLote", "Mensagem1", 104, 143, 'X', "="), C("headerLote", "Mensagem2", 144, 183, 'X', "="),
            C("headerLote", "NumeroRemessa", 184, 191, '9', "numeroRemessa"),
            C("headerLote", "DataGravacao", 192, 199, '9', "dataGeracao"), C("headerLote", "Brancos5", 200, 240, 'X', "="),

            C("P", "Agencia", 18, 21, '9', "agencia"), C("P", "DvAgencia", 22, 22, 'X', "agenciaDV"),
            C("P", "Conta", 23, 31, '9', "conta"), C("P", "DvConta", 32, 32, 'X', "contaDV"),
            C("P", "ContaCobranca", 33, 41, '9', "conta"), C("P", "DvContaCobranca", 42, 42, 'X', "contaDV"),
            C("P", "BrancosNossoNumero", 43, 44, 'X', "="), C("P", "NossoNumero", 45, 56, '9', "nossoNumero"),
            C("P", "DvNossoNumero", 57, 57, 'X', "nnDigito"),

            C("T", "Agencia", 18, 21, '9', "agencia"), C("T", "DvAgencia", 22, 22, 'X', "agenciaDV"),
            C("T", "Conta", 23, 31, '9', "conta"), C("T", "DvConta", 32, 32, 'X', "contaDV"),
            C("T", "Brancos1", 33, 40, 'X', "="), C("T", "NossoNumero", 41, 52, '9', "nossoNumero"),
            C("T", "DvNossoNumero", 53, 53, 'X', "nnDigito"), C("T", "Carteira", 54, 54, '9', "=5"),
            C("T", "NumeroDocumento", 55, 69, 'X', "numeroDocumento"), C("T", "Vencimento", 70, 77, '9', "vencimento"),
            C("T", "Valor", 78, 92, '9', "valor"), C("T", "BancoCobrador", 93, 95, '9', "banco"),
            C("T", "AgenciaCobradora", 96, 99, '9', "=0000"), C("T", "DvAgenciaCobradora", 100, 100, 'X', "="),
            C("T", "UsoEmpresa", 101, 125, 'X', "usoEmpresa"), C("T", "Moeda", 126, 127, '9', "=09"),
            C("T", "TipoInscricao", 128, 128, '9', "sacadoTipo"), C("T", "Inscricao", 129, 143, '9', "sacadoInscricao"),
            C("T", "Nome", 144, 183, 'X', "sacadoNome"), C("T", "ContaCobranca", 184, 193, '9', "=0"),
            C("T", "Tarifa", 194, 208, '9', "tarifa"), C("T", "Motivo", 209, 218, 'X', "="),
            C("T", "Brancos2", 219, 240, 'X', "="),
        };
    case TipoCobranca::CaixaEconomica:
        // CAIXA, "Leiaute de Arquivos CNAB240 – Cobrança Bancária no SIGCB"
        // (14/10/2015), segments P (3.3) and T (3.5): the agreement (payee
        // code, six digits) at 24–29, CAIXA's zeros, the modality ("14",
        // registered, issued by the payee) and the fifteen digits of the
        // nosso número; the document number is eleven positions.
        return {
            C("P", "Agencia", 18, 22, '9', "agencia"), C("P", "DvAgencia", 23, 23, 'X', "agenciaDV"),
            C("P", "Convenio", 24, 29, '9', "codigoCedente"), C("P", "UsoCaixa1", 30, 40, '9', "=0"),
            C("P", "ModalidadeNossoNumero", 41, 42, '9', "=14"), C("P", "NossoNumero", 43, 57, '9', "nossoNumero"),
            C("P", "EntregaBoleto", 62, 62, 'X', "=0"), C("P", "NumeroDocumento", 63, 73, 'X', "numeroDocumento"),
            C("P", "UsoCaixa2", 74, 77, 'X', "="),

            C("T", "Agencia", 18, 22, '9', "agencia"), C("T", "DvAgencia", 23, 23, 'X', "agenciaDV"),
            C("T", "Convenio", 24, 29, '9', "codigoCedente"), C("T", "UsoCaixa1", 30, 32, '9', "=0"),
            C("T", "BancoSacados", 33, 35, '9', "=0"), C("T", "UsoCaixa2", 36, 39, '9', "=0"),
            C("T", "ModalidadeNossoNumero", 40, 41, '9', "=14"), C("T", "NossoNumero", 42, 56, '9', "nossoNumero"),
            C("T", "UsoCaixa3", 57, 57, 'X', "="), C("T", "Carteira", 58, 58, '9', "=1"),
            C("T", "NumeroDocumento", 59, 69, 'X', "numeroDocumento"), C("T", "UsoCaixa4", 70, 73, 'X', "="),
        };
    case TipoCobranca::Banestes: return CamposBanestes240();
    case TipoCobranca::Banrisul: return CamposBanrisul240();
    default: return {};
    }
}

// The generic table with `proprios` in place of every field they overlap.
Campos Substitui(Campos campos, const Campos& proprios) {
    for (const CampoCnab& n : proprios) {
        const int fim = n.posicao + n.tamanho - 1;
        campos.erase(std::remove_if(campos.begin(), campos.end(),
                                    [&](const CampoCnab& c) {
                                        return c.registro == n.registro && c.posicao <= fim &&
                                               c.posicao + c.tamanho - 1 >= n.posicao;
                                    }),
                     campos.end());
    }
    return campos + proprios;
}

// The return trailer most banks share: the counts and values it carries are
// those of the whole portfolio at the bank, not of the file, so they are
// read but never checked against the records.
Campos TrailerRetornoCarteira400() {
    return {
        C("trailerRetorno", "Registro", 1, 1, '9', "=9"), C("trailerRetorno", "Retorno", 2, 2, '9', "=2"),
        C("trailerRetorno", "Servico", 3, 4, '9', "=01"), C("trailerRetorno", "Banco", 5, 7, '9', "banco"),
        C("trailerRetorno", "Brancos1", 8, 17, 'X', "="), C("trailerRetorno", "QtdeCobranca", 18, 25, '9', "qtdeCobranca"),
        C("trailerRetorno", "ValorCobranca", 26, 39, '9', "valorCobranca"), C("trailerRetorno", "Brancos2", 40, 394, 'X', "="),
        C("trailerRetorno", "Sequencial", 395, 400, '9', "sequencial"),
    };
}

Campos TrailerSimples400() {
    return {C("trailer", "Registro", 1, 1, '9', "=9"), C("trailer", "Brancos", 2, 394, 'X', "="),
            C("trailer", "Sequencial", 395, 400, '9', "sequencial")};
}

// From position 107 on, Banco do Brasil's return detail and Sicoob's (which
// follows it) are the same; only the wallet comes from another column.
Campos RetornoConvenio400(const char* carteira) {
    const char* r = "detalheRetorno";
    return {
        C(r, "Carteira", 107, 108, '9', carteira), C(r, "Ocorrencia", 109, 110, '9', "ocorrencia"),
        C(r, "DataOcorrencia", 111, 116, '9', "dataOcorrencia"), C(r, "NumeroDocumento", 117, 126, 'X', "numeroDocumento"),
        C(r, "Brancos1", 127, 146, 'X', "="), C(r, "Vencimento", 147, 152, '9', "vencimento"),
        C(r, "Valor", 153, 165, '9', "valor"), C(r, "BancoRecebedor", 166, 168, '9', "banco"),
        C(r, "AgenciaRecebedora", 169, 172, '9', "=0"), C(r, "DvAgenciaRecebedora", 173, 173, 'X', "="),
        C(r, "Especie", 174, 175, 'X', "="), C(r, "DataCredito", 176, 181, '9', "dataCredito"),
        C(r, "Tarifa", 182, 188, '9', "tarifa"), C(r, "OutrasDespesas", 189, 201, '9', "=0"),
        C(r, "JurosDesconto", 202, 214, '9', "=0"), C(r, "IofDesconto", 215, 227, '9', "=0"),
        C(r, "Abatimento", 228, 240, '9', "=0"), C(r, "Desconto", 241, 253, '9', "=0"),
        C(r, "ValorPago", 254, 266, '9', "valorPago"), C(r, "JurosMora", 267, 279, '9', "jurosPagos"),
        C(r, "OutrosRecebimentos", 280, 292, '9', "=0"), C(r, "AbatimentoNaoAproveitado", 293, 305, '9', "=0"),
        C(r, "ValorLancamento", 306, 318, '9', "=0"), C(r, "IndicativoDebitoCredito", 319, 319, 'X', "="),
        C(r, "IndicadorValor", 320, 320, 'X', "="), C(r, "ValorAjuste", 321, 332, '9', "=0"),
        C(r, "Brancos2", 333, 394, 'X', "="), C(r, "Sequencial", 395, 400, '9', "sequencial"),
    };
}

// ---- CNAB 400, what the banks' layouts share ---------------------------------------------
// Stretches of the common 400 convention that several banks keep at the
// same positions with the same sources, written once so a fix reaches every
// bank that shares them.  A bank that differs in any field of a stretch
// keeps its own rows for it.

// Positions 1-26 of the header (and of a return header written apart).
Campos AberturaHeader400(const char* r) {
    return {C(r, "Registro", 1, 1, '9', "=0"), C(r, "Operacao", 2, 2, '9', "codigoArquivo"),
            C(r, "Literal", 3, 9, 'X', "literalArquivo"), C(r, "Servico", 10, 11, '9', "=01"),
            C(r, "LiteralServico", 12, 26, 'X', "=COBRANCA")};
}

// The remittance detail's 109-142: movement, document, due date, value
// and the collecting bank.
Campos TituloNoBanco400() {
    return {C("detalhe", "Ocorrencia", 109, 110, '9', "ocorrencia"),
            C("detalhe", "NumeroDocumento", 111, 120, 'X', "numeroDocumento"),
            C("detalhe", "Vencimento", 121, 126, '9', "vencimento"), C("detalhe", "Valor", 127, 139, '9', "valor"),
            C("detalhe", "BancoCobrador", 140, 142, '9', "banco")};
}

// The remittance detail's 151-218: issue date, instructions, interest, and
// the discount, IOF and rebate the program never grants.
Campos InstrucoesTitulo400() {
    return {C("detalhe", "Emissao", 151, 156, '9', "emissao"), C("detalhe", "Instrucao1", 157, 158, '9', "instrucao1"),
            C("detalhe", "Instrucao2", 159, 160, '9', "instrucao2"), C("detalhe", "JurosDia", 161, 173, '9', "juros"),
            C("detalhe", "DataDesconto", 174, 179, '9', "=000000"), C("detalhe", "Desconto", 180, 192, '9', "=0"),
            C("detalhe", "Iof", 193, 205, '9', "=0"), C("detalhe", "Abatimento", 206, 218, '9', "=0")};
}

// The remittance detail's 275-351: the payer's address.
Campos EnderecoSacado400() {
    return {C("detalhe", "Endereco", 275, 314, 'X', "sacadoEndereco"),
            C("detalhe", "Bairro", 315, 326, 'X', "sacadoBairro"), C("detalhe", "Cep", 327, 334, '9', "sacadoCep"),
            C("detalhe", "Cidade", 335, 349, 'X', "sacadoCidade"), C("detalhe", "Uf", 350, 351, 'X', "sacadoUf")};
}

// The remittance detail's 109-351 as Caixa and Santander write it: the
// common convention's, field for field.
Campos TituloESacado400() {
    return TituloNoBanco400() +
           Campos{C("detalhe", "AgenciaCobradora", 143, 147, '9', "=0"),
                  C("detalhe", "Especie", 148, 149, '9', "especie"), C("detalhe", "Aceite", 150, 150, 'X', "aceite")} +
           InstrucoesTitulo400() +
           Campos{C("detalhe", "TipoInscricaoSacado", 219, 220, '9', "sacadoTipo2"),
                  C("detalhe", "InscricaoSacado", 221, 234, '9', "sacadoInscricao"),
                  C("detalhe", "Nome", 235, 274, 'X', "sacadoNome")} +
           EnderecoSacado400();
}

// The return detail's 215-292: what was charged and paid besides the value.
Campos EncargosRetorno400() {
    const char* r = "detalheRetorno";
    return {C(r, "Iof", 215, 227, '9', "=0"), C(r, "Abatimento", 228, 240, '9', "=0"),
            C(r, "Desconto", 241, 253, '9', "=0"), C(r, "ValorPago", 254, 266, '9', "valorPago"),
            C(r, "JurosMora", 267, 279, '9', "jurosPagos"), C(r, "OutrosCreditos", 280, 292, '9', "=0")};
}

// ---- CNAB 400, Bradesco ------------------------------------------------------------------
// Bradesco, "Cobrança Bancária – Layout do Arquivo Remessa / Retorno CNAB
// 400", registro 0 (header), registro 1 (transação) and registro 9; the
// return detail: fee 176–188, amount paid 254–266, credit date 296–301.

Campos Bradesco400() {
    return AberturaHeader400("header") + Campos{
        C("header", "CodigoEmpresa", 27, 46, '9', "codigoCedente"),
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
    } + InstrucoesTitulo400() + Campos{
        C("detalhe", "TipoInscricao", 219, 220, '9', "sacadoTipo2"), C("detalhe", "Inscricao", 221, 234, '9', "sacadoInscricao"),
        C("detalhe", "Nome", 235, 274, 'X', "sacadoNome"), C("detalhe", "Endereco", 275, 314, 'X', "sacadoEndereco"),
        C("detalhe", "Mensagem1", 315, 326, 'X', "="), C("detalhe", "Cep", 327, 334, '9', "sacadoCep"),
        C("detalhe", "Mensagem2", 335, 394, 'X', "="), C("detalhe", "Sequencial", 395, 400, '9', "sequencial"),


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
        C("detalheRetorno", "JurosAtraso", 202, 214, '9', "=0"),
    } + EncargosRetorno400() + Campos{
        C("detalheRetorno", "Brancos1", 293, 294, 'X', "="),
        C("detalheRetorno", "Motivo", 295, 295, 'X', "="), C("detalheRetorno", "DataCredito", 296, 301, '9', "dataCredito"),
        C("detalheRetorno", "Brancos2", 302, 394, 'X', "="), C("detalheRetorno", "Sequencial", 395, 400, '9', "sequencial"),

    } + TrailerSimples400() + TrailerRetornoCarteira400();
}

// ---- CNAB 400, Itaú -----------------------------------------------------------------------
// Itaú, "Cobrança Bancária – Intercâmbio Eletrônico de Arquivos, Layout de
// Arquivos CNAB 400" (fevereiro/2016): 3.1 arquivo remessa (header and
// detail record 1), 3.2 arquivo retorno (detail record 1).  The title is
// known by the nosso número at 63–70; the copies at 86–93 (after the
// wallet) and 127–134 are the bank's and not read as the key.

Campos Itau400() {
    return AberturaHeader400("header") + Campos{
        C("header", "Agencia", 27, 30, '9', "agencia"),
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
        C("detalhe", "Aceite", 150, 150, 'X', "aceite"),
    } + InstrucoesTitulo400() + Campos{
        C("detalhe", "TipoInscricaoSacado", 219, 220, '9', "sacadoTipo2"),
        C("detalhe", "InscricaoSacado", 221, 234, '9', "sacadoInscricao"), C("detalhe", "Nome", 235, 264, 'X', "sacadoNome"),
        C("detalhe", "Brancos2", 265, 274, 'X', "="),
    } + EnderecoSacado400() + Campos{
        C("detalhe", "Avalista", 352, 381, 'X', "="), C("detalhe", "Brancos3", 382, 385, 'X', "="),
        C("detalhe", "DataMora", 386, 391, '9', "dataJuros6"), C("detalhe", "Prazo", 392, 393, '9', "prazoProtesto"),
        C("detalhe", "Brancos4", 394, 394, 'X', "="), C("detalhe", "Sequencial", 395, 400, '9', "sequencial"),


        C("detalheRetorno", "Registro", 1, 1, '9', "=1"), C("detalheRetorno", "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C("detalheRetorno", "Inscricao", 4, 17, '9', "inscricao"), C("detalheRetorno", "Agencia", 18, 21, '9', "agencia"),
        C("detalheRetorno", "Zeros", 22, 23, '9', "=00"), C("detalheRetorno", "Conta", 24, 28, '9', "conta"),
        C("detalheRetorno", "DvConta", 29, 29, 'X', "contaDV"), C("detalheRetorno", "Brancos1", 30, 37, 'X', "="),
        C("detalheRetorno", "UsoEmpresa", 38, 62, 'X', "usoEmpresa"), C("detalheRetorno", "NossoNumero", 63, 70, '9', "nossoNumero"),
        C("detalheRetorno", "Brancos2", 71, 82, 'X', "="), C("detalheRetorno", "Carteira", 83, 85, '9', "carteira"),
        C("detalheRetorno", "NossoNumero2", 86, 93, '9', "nossoNumeroCarteira"), C("detalheRetorno", "DvNossoNumero", 94, 94, 'X', "nnDigito"),
        C("detalheRetorno", "Brancos3", 95, 107, 'X', "="), C("detalheRetorno", "CodigoCarteira", 108, 108, 'X', "=I"),
        C("detalheRetorno", "Ocorrencia", 109, 110, '9', "ocorrencia"), C("detalheRetorno", "DataOcorrencia", 111, 116, '9', "dataOcorrencia"),
        C("detalheRetorno", "NumeroDocumento", 117, 126, 'X', "numeroDocumento"),
        C("detalheRetorno", "NossoNumero3", 127, 134, '9', "nossoNumeroBanco"), C("detalheRetorno", "Brancos4", 135, 146, 'X', "="),
        C("detalheRetorno", "Vencimento", 147, 152, '9', "vencimento"), C("detalheRetorno", "Valor", 153, 165, '9', "valor"),
        // The collecting branch is four digits and its DAC: a five-wide
        // branch here moves every field after it one place.
        C("detalheRetorno", "Banco", 166, 168, '9', "banco"), C("detalheRetorno", "AgenciaCobradora", 169, 172, '9', "=0000"),
        C("detalheRetorno", "DvAgenciaCobradora", 173, 173, 'X', "="), C("detalheRetorno", "Especie", 174, 175, 'X', "="),
        C("detalheRetorno", "Tarifa", 176, 188, '9', "tarifa"), C("detalheRetorno", "Brancos5", 189, 214, 'X', "="),
    } + EncargosRetorno400() + Campos{
        C("detalheRetorno", "Dda", 293, 293, 'X', "="), C("detalheRetorno", "Brancos6", 294, 295, 'X', "="),
        C("detalheRetorno", "DataCredito", 296, 301, '9', "dataCredito"),
        C("detalheRetorno", "InstrucaoCancelada", 302, 305, 'X', "="), C("detalheRetorno", "Brancos7", 306, 311, 'X', "="),
        C("detalheRetorno", "Zeros", 312, 324, '9', "=0"), C("detalheRetorno", "NomeSacado", 325, 354, 'X', "="),
        C("detalheRetorno", "Brancos8", 355, 377, 'X', "="), C("detalheRetorno", "Erros", 378, 385, 'X', "="),
        C("detalheRetorno", "Brancos9", 386, 392, 'X', "="), C("detalheRetorno", "CodigoLiquidacao", 393, 394, 'X', "="),
        C("detalheRetorno", "Sequencial", 395, 400, '9', "sequencial"),

    } + TrailerSimples400() + TrailerRetornoCarteira400();
}

// ---- CNAB 400, Banco do Brasil (agreements of seven digits) ---------------------------------
// Banco do Brasil, "Leiaute de Arquivo – CNAB 400, convênios de 7
// posições" (registro detalhe 7, registro 5 de multa; retorno detalhe 7:
// fee 182–188, amount paid 254–266, credit date 176–181).
// The detail is record 7: the nosso número is the agreement and ten digits.
// The fine travels in the optional record 5, written only for a title with
// a fine.  The account's collection modality holds the wallet's variation.

Campos BancoDoBrasil400() {
    Campos c = AberturaHeader400("header") + Campos{
        C("header", "Agencia", 27, 30, '9', "agencia"),
        C("header", "DvAgencia", 31, 31, 'X', "agenciaDV"), C("header", "Conta", 32, 39, '9', "conta"),
        C("header", "DvConta", 40, 40, 'X', "contaDV"), C("header", "Zeros", 41, 46, '9', "=0"),
        C("header", "NomeEmpresa", 47, 76, 'X', "nomeEmpresa"), C("header", "Banco", 77, 79, '9', "banco"),
        C("header", "NomeBanco", 80, 94, 'X', "=BANCODOBRASIL"), C("header", "DataGeracao", 95, 100, '9', "dataGeracao"),
        C("header", "NumeroRemessa", 101, 107, '9', "numeroRemessa"), C("header", "Brancos1", 108, 129, 'X', "="),
        C("header", "ConvenioLider", 130, 136, 'N', "convenioNN"), C("header", "Brancos2", 137, 394, 'X', "="),
        C("header", "Sequencial", 395, 400, '9', "sequencial"),

        C("detalhe", "Registro", 1, 1, '9', "=7"), C("detalhe", "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C("detalhe", "Inscricao", 4, 17, '9', "inscricao"), C("detalhe", "Agencia", 18, 21, '9', "agencia"),
        C("detalhe", "DvAgencia", 22, 22, 'X', "agenciaDV"), C("detalhe", "Conta", 23, 30, '9', "conta"),
        C("detalhe", "DvConta", 31, 31, 'X', "contaDV"), C("detalhe", "Convenio", 32, 38, 'N', "convenioNN"),
        C("detalhe", "UsoEmpresa", 39, 63, 'X', "usoEmpresa"), C("detalhe", "ConvenioNossoNumero", 64, 70, 'N', "convenioNN"),
        C("detalhe", "NossoNumero", 71, 80, '9', "nossoNumero"), C("detalhe", "Prestacao", 81, 82, '9', "=00"),
        C("detalhe", "GrupoValor", 83, 84, '9', "=00"), C("detalhe", "Brancos1", 85, 87, 'X', "="),
        C("detalhe", "IndicativoMensagem", 88, 88, 'X', "="), C("detalhe", "PrefixoTitulo", 89, 91, 'X', "="),
        C("detalhe", "Variacao", 92, 94, '9', "modalidade"), C("detalhe", "ContaCaucao", 95, 95, '9', "=0"),
        C("detalhe", "Bordero", 96, 101, '9', "=0"), C("detalhe", "TipoCobranca", 102, 106, 'X', "="),
        C("detalhe", "Carteira", 107, 108, '9', "carteira"),
    } + TituloNoBanco400() + Campos{
        C("detalhe", "AgenciaCobradora", 143, 146, '9', "=0"), C("detalhe", "DvAgenciaCobradora", 147, 147, 'X', "="),
        C("detalhe", "Especie", 148, 149, '9', "especie"), C("detalhe", "Aceite", 150, 150, 'X', "aceite"),
    } + InstrucoesTitulo400() + Campos{
        C("detalhe", "TipoInscricaoSacado", 219, 220, '9', "sacadoTipo2"),
        C("detalhe", "InscricaoSacado", 221, 234, '9', "sacadoInscricao"), C("detalhe", "Nome", 235, 271, 'X', "sacadoNome"),
        C("detalhe", "Brancos2", 272, 274, 'X', "="),
    } + EnderecoSacado400() + Campos{
        C("detalhe", "Observacoes", 352, 391, 'X', "="), C("detalhe", "Prazo", 392, 393, '9', "prazoProtesto"),
        C("detalhe", "Brancos3", 394, 394, 'X', "="), C("detalhe", "Sequencial", 395, 400, '9', "sequencial"),

        // percent with two places, from the day after the due date
        C("multa", "Registro", 1, 1, '9', "=5"), C("multa", "TipoServico", 2, 3, '9', "=99"),
        C("multa", "CodigoMulta", 4, 4, '9', "=2"), C("multa", "DataMulta", 5, 10, '9', "dataMulta6"),
        C("multa", "Multa", 11, 22, '9', "multa"), C("multa", "Brancos", 23, 394, 'X', "="),
        C("multa", "Sequencial", 395, 400, '9', "sequencial"),

    } + AberturaHeader400("headerRetorno") + Campos{
        C("headerRetorno", "Agencia", 27, 30, '9', "agencia"),
        C("headerRetorno", "DvAgencia", 31, 31, 'X', "agenciaDV"), C("headerRetorno", "Conta", 32, 39, '9', "conta"),
        C("headerRetorno", "DvConta", 40, 40, 'X', "contaDV"), C("headerRetorno", "Zeros", 41, 46, '9', "=0"),
        C("headerRetorno", "NomeEmpresa", 47, 76, 'X', "nomeEmpresa"), C("headerRetorno", "Banco", 77, 79, '9', "banco"),
        C("headerRetorno", "NomeBanco", 80, 94, 'X', "=BANCODOBRASIL"),
        C("headerRetorno", "DataGeracao", 95, 100, '9', "dataGeracao"),
        C("headerRetorno", "NumeroRetorno", 101, 107, '9', "numeroRemessa"), C("headerRetorno", "Brancos1", 108, 149, 'X', "="),
        C("headerRetorno", "Convenio", 150, 156, '9', "convenioNN"), C("headerRetorno", "Brancos2", 157, 394, 'X', "="),
        C("headerRetorno", "Sequencial", 395, 400, '9', "sequencial"),

        C("detalheRetorno", "Registro", 1, 1, '9', "=7"), C("detalheRetorno", "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C("detalheRetorno", "Inscricao", 4, 17, '9', "inscricao"), C("detalheRetorno", "Agencia", 18, 21, '9', "agencia"),
        C("detalheRetorno", "DvAgencia", 22, 22, 'X', "agenciaDV"), C("detalheRetorno", "Conta", 23, 30, '9', "conta"),
        C("detalheRetorno", "DvConta", 31, 31, 'X', "contaDV"), C("detalheRetorno", "Convenio", 32, 38, '9', "convenioNN"),
        C("detalheRetorno", "UsoEmpresa", 39, 63, 'X', "usoEmpresa"),
        C("detalheRetorno", "ConvenioNossoNumero", 64, 70, '9', "convenioNN"),
        C("detalheRetorno", "NossoNumero", 71, 80, '9', "nossoNumero"), C("detalheRetorno", "TipoCobranca", 81, 81, 'X', "="),
        C("detalheRetorno", "TipoCobrancaComando", 82, 82, 'X', "="), C("detalheRetorno", "DiasCalculo", 83, 86, '9', "=0"),
        C("detalheRetorno", "Natureza", 87, 88, '9', "=00"), C("detalheRetorno", "PrefixoTitulo", 89, 91, 'X', "="),
        C("detalheRetorno", "Variacao", 92, 94, '9', "modalidade"), C("detalheRetorno", "ContaCaucao", 95, 95, '9', "=0"),
        C("detalheRetorno", "TaxaDesconto", 96, 100, '9', "=0"), C("detalheRetorno", "TaxaIof", 101, 105, '9', "=0"),
        C("detalheRetorno", "Brancos", 106, 106, 'X', "="),
    };
    return c + RetornoConvenio400("carteira") + TrailerSimples400() + TrailerRetornoCarteira400();
}

// ---- CNAB 400, Caixa (the SIGCB layout) ------------------------------------------------------
// CAIXA, "Leiaute de Arquivo Eletrônico CNAB 400 – Cobrança Bancária
// SIGCB": header, registro tipo 1 and trailer; retorno tipo 1: fee 176–188,
// amount paid 253–265, credit date 293–298.
// The nosso número is modality 14 and fifteen digits; the fine is a value
// in reais, not a percentage.

Campos Caixa400() {
    Campos c = AberturaHeader400("header") + Campos{
        C("header", "Agencia", 27, 30, '9', "agencia"),
        C("header", "CodigoBeneficiario", 31, 36, '9', "codigoCedente"), C("header", "UsoCaixa", 37, 46, 'X', "="),
        C("header", "NomeEmpresa", 47, 76, 'X', "nomeEmpresa"), C("header", "Banco", 77, 79, '9', "banco"),
        C("header", "NomeBanco", 80, 94, 'X', "=C ECON FEDERAL"), C("header", "DataGeracao", 95, 100, '9', "dataGeracao"),
        C("header", "Brancos", 101, 389, 'X', "="), C("header", "NumeroRemessa", 390, 394, '9', "numeroRemessa"),
        C("header", "Sequencial", 395, 400, '9', "sequencial"),

        C("detalhe", "Registro", 1, 1, '9', "=1"), C("detalhe", "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C("detalhe", "Inscricao", 4, 17, '9', "inscricao"), C("detalhe", "Agencia", 18, 21, '9', "agencia"),
        C("detalhe", "CodigoBeneficiario", 22, 27, '9', "codigoCedente"), C("detalhe", "EmissaoBoleto", 28, 28, '9', "=2"),
        C("detalhe", "Postagem", 29, 29, '9', "=0"), C("detalhe", "ComissaoPermanencia", 30, 31, '9', "=00"),
        C("detalhe", "UsoEmpresa", 32, 56, 'X', "usoEmpresa"), C("detalhe", "ModalidadeNossoNumero", 57, 58, '9', "=14"),
        C("detalhe", "NossoNumero", 59, 73, '9', "nossoNumero"), C("detalhe", "Brancos1", 74, 76, 'X', "="),
        C("detalhe", "Mensagem", 77, 106, 'X', "="), C("detalhe", "Carteira", 107, 108, '9', "=01"),
    } + TituloESacado400() + Campos{
        C("detalhe", "DataMulta", 352, 357, '9', "dataMulta6"),
        C("detalhe", "ValorMulta", 358, 367, '9', "multaValor"), C("detalhe", "Avalista", 368, 389, 'X', "="),
        C("detalhe", "Instrucao3", 390, 391, '9', "=00"), C("detalhe", "Prazo", 392, 393, '9', "prazoProtesto"),
        C("detalhe", "Moeda", 394, 394, '9', "=1"), C("detalhe", "Sequencial", 395, 400, '9', "sequencial"),

        C("detalheRetorno", "Registro", 1, 1, '9', "=1"), C("detalheRetorno", "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C("detalheRetorno", "Inscricao", 4, 17, '9', "inscricao"), C("detalheRetorno", "Agencia", 18, 21, '9', "agencia"),
        C("detalheRetorno", "CodigoBeneficiario", 22, 27, '9', "codigoCedente"),
        C("detalheRetorno", "Brancos1", 28, 31, 'X', "="), C("detalheRetorno", "UsoEmpresa", 32, 56, 'X', "usoEmpresa"),
        C("detalheRetorno", "ModalidadeNossoNumero", 57, 58, '9', "=14"),
        C("detalheRetorno", "NossoNumero", 59, 73, '9', "nossoNumero"), C("detalheRetorno", "Brancos2", 74, 106, 'X', "="),
        C("detalheRetorno", "Carteira", 107, 108, '9', "=01"), C("detalheRetorno", "Ocorrencia", 109, 110, '9', "ocorrencia"),
        C("detalheRetorno", "DataOcorrencia", 111, 116, '9', "dataOcorrencia"),
        C("detalheRetorno", "NumeroDocumento", 117, 126, 'X', "numeroDocumento"),
        C("detalheRetorno", "Brancos3", 127, 146, 'X', "="), C("detalheRetorno", "Vencimento", 147, 152, '9', "vencimento"),
        C("detalheRetorno", "Valor", 153, 165, '9', "valor"), C("detalheRetorno", "BancoCobrador", 166, 168, '9', "banco"),
        C("detalheRetorno", "AgenciaCobradora", 169, 173, '9', "=0"), C("detalheRetorno", "Especie", 174, 175, 'X', "="),
        C("detalheRetorno", "Tarifa", 176, 188, '9', "tarifa"), C("detalheRetorno", "CodigoLiquidacao", 189, 189, 'X', "="),
        C("detalheRetorno", "FormaPagamento", 190, 190, 'X', "="), C("detalheRetorno", "Float", 191, 192, '9', "=00"),
        C("detalheRetorno", "DataDebitoTarifa", 193, 198, '9', "=000000"), C("detalheRetorno", "Brancos4", 199, 213, 'X', "="),
        C("detalheRetorno", "Iof", 214, 226, '9', "=0"), C("detalheRetorno", "Abatimento", 227, 239, '9', "=0"),
        C("detalheRetorno", "Desconto", 240, 252, '9', "=0"), C("detalheRetorno", "ValorPago", 253, 265, '9', "valorPago"),
        C("detalheRetorno", "JurosMora", 266, 278, '9', "jurosPagos"), C("detalheRetorno", "Multa", 279, 291, '9', "=0"),
        C("detalheRetorno", "Moeda", 292, 292, '9', "=1"), C("detalheRetorno", "DataCredito", 293, 298, '9', "dataCredito"),
        C("detalheRetorno", "Brancos5", 299, 394, 'X', "="), C("detalheRetorno", "Sequencial", 395, 400, '9', "sequencial"),

        C("trailerRetorno", "Registro", 1, 1, '9', "=9"), C("trailerRetorno", "Retorno", 2, 2, '9', "=2"),
        C("trailerRetorno", "Servico", 3, 4, '9', "=01"), C("trailerRetorno", "Banco", 5, 7, '9', "banco"),
        C("trailerRetorno", "Brancos", 8, 394, 'X', "="), C("trailerRetorno", "Sequencial", 395, 400, '9', "sequencial"),
    };
    return c + TrailerSimples400();
}

// ---- CNAB 400, Santander ---------------------------------------------------------------------
// Santander, "Layout de Arquivo Padrão 400 – Cobrança": header, registro de
// movimento 1, trailer; retorno: fee 176–188, amount paid 254–266, credit
// date 296–301.
// The payee is known by its transmission code; the nosso número is seven
// digits and the check digit.  Titles are registered in wallet 5, the
// boleto printed by the payee.  The trailer counts the file's records and
// adds up its values.

Campos Santander400() {
    return AberturaHeader400("header") + Campos{
        C("header", "CodigoTransmissao", 27, 46, '9', "codigoTransmissao"),
        C("header", "NomeEmpresa", 47, 76, 'X', "nomeEmpresa"), C("header", "Banco", 77, 79, '9', "banco"),
        C("header", "NomeBanco", 80, 94, 'X', "=SANTANDER"), C("header", "DataGeracao", 95, 100, '9', "dataGeracao"),
        C("header", "Zeros", 101, 116, '9', "=0"), C("header", "Mensagens", 117, 391, 'X', "="),
        C("header", "Versao", 392, 394, 'X', "="), C("header", "Sequencial", 395, 400, '9', "sequencial"),

        C("detalhe", "Registro", 1, 1, '9', "=1"), C("detalhe", "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C("detalhe", "Inscricao", 4, 17, '9', "inscricao"), C("detalhe", "CodigoTransmissao", 18, 37, '9', "codigoTransmissao"),
        C("detalhe", "UsoEmpresa", 38, 62, 'X', "usoEmpresa"), C("detalhe", "NossoNumero", 63, 69, '9', "nossoNumero"),
        C("detalhe", "DvNossoNumero", 70, 70, 'X', "nnDigito"), C("detalhe", "DataSegundoDesconto", 71, 76, '9', "=000000"),
        C("detalhe", "Brancos1", 77, 77, 'X', "="), C("detalhe", "InformacaoMulta", 78, 78, '9', "indicaMulta"),
        C("detalhe", "Multa", 79, 82, '9', "multa4"), C("detalhe", "UnidadeValor", 83, 84, '9', "=00"),
        C("detalhe", "ValorOutraUnidade", 85, 97, '9', "=0"), C("detalhe", "Brancos2", 98, 101, 'X', "="),
        C("detalhe", "DataMulta", 102, 107, '9', "dataMulta6"), C("detalhe", "CodigoCarteira", 108, 108, '9', "=5"),
    } + TituloESacado400() + Campos{
        C("detalhe", "Avalista", 352, 381, 'X', "="),
        C("detalhe", "Brancos3", 382, 382, 'X', "="), C("detalhe", "IdentificadorComplemento", 383, 383, 'X', "=I"),
        C("detalhe", "Complemento", 384, 385, '9', "complementoConta"), C("detalhe", "Brancos4", 386, 391, 'X', "="),
        C("detalhe", "Prazo", 392, 393, '9', "prazoProtesto"), C("detalhe", "Brancos5", 394, 394, 'X', "="),
        C("detalhe", "Sequencial", 395, 400, '9', "sequencial"),

        C("trailer", "Registro", 1, 1, '9', "=9"), C("trailer", "QtdeRegistros", 2, 7, '9', "qtdeRegistros"),
        C("trailer", "ValorTotal", 8, 20, '9', "valorTotal"), C("trailer", "Zeros", 21, 394, '9', "=0"),
        C("trailer", "Sequencial", 395, 400, '9', "sequencial"),

    } + AberturaHeader400("headerRetorno") + Campos{
        C("headerRetorno", "Agencia", 27, 30, '9', "agencia"),
        C("headerRetorno", "ContaMovimento", 31, 38, '9', "conta"), C("headerRetorno", "ContaCobranca", 39, 46, '9', "=0"),
        C("headerRetorno", "NomeEmpresa", 47, 76, 'X', "nomeEmpresa"), C("headerRetorno", "Banco", 77, 79, '9', "banco"),
        C("headerRetorno", "NomeBanco", 80, 94, 'X', "=SANTANDER"), C("headerRetorno", "DataGeracao", 95, 100, '9', "dataGeracao"),
        C("headerRetorno", "Zeros", 101, 108, '9', "=0"), C("headerRetorno", "Brancos", 109, 391, 'X', "="),
        C("headerRetorno", "Versao", 392, 394, 'X', "="), C("headerRetorno", "Sequencial", 395, 400, '9', "sequencial"),

        C("detalheRetorno", "Registro", 1, 1, '9', "=1"), C("detalheRetorno", "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C("detalheRetorno", "Inscricao", 4, 17, '9', "inscricao"), C("detalheRetorno", "Agencia", 18, 21, '9', "agencia"),
        C("detalheRetorno", "ContaMovimento", 22, 29, '9', "conta"), C("detalheRetorno", "ContaCobranca", 30, 37, '9', "=0"),
        C("detalheRetorno", "UsoEmpresa", 38, 62, 'X', "usoEmpresa"), C("detalheRetorno", "NossoNumero", 63, 69, '9', "nossoNumero"),
        C("detalheRetorno", "DvNossoNumero", 70, 70, 'X', "nnDigito"), C("detalheRetorno", "Brancos1", 71, 107, 'X', "="),
        C("detalheRetorno", "CodigoCarteira", 108, 108, '9', "=5"), C("detalheRetorno", "Ocorrencia", 109, 110, '9', "ocorrencia"),
        C("detalheRetorno", "DataOcorrencia", 111, 116, '9', "dataOcorrencia"),
        C("detalheRetorno", "NumeroDocumento", 117, 126, 'X', "numeroDocumento"),
        // the bank's own copy of the number, not read
        C("detalheRetorno", "NossoNumeroBanco", 127, 134, 'X', "nossoNumeroBanco"),
        C("detalheRetorno", "CodigoOriginal", 135, 136, '9', "=00"), C("detalheRetorno", "Brancos2", 137, 146, 'X', "="),
        C("detalheRetorno", "Vencimento", 147, 152, '9', "vencimento"), C("detalheRetorno", "Valor", 153, 165, '9', "valor"),
        C("detalheRetorno", "BancoCobrador", 166, 168, '9', "banco"), C("detalheRetorno", "AgenciaCobradora", 169, 173, '9', "=0"),
        C("detalheRetorno", "Especie", 174, 175, 'X', "="), C("detalheRetorno", "Tarifa", 176, 188, '9', "tarifa"),
        C("detalheRetorno", "OutrasDespesas", 189, 201, '9', "=0"), C("detalheRetorno", "JurosAtraso", 202, 214, '9', "=0"),
    } + EncargosRetorno400() + Campos{
        C("detalheRetorno", "Brancos3", 293, 293, 'X', "="), C("detalheRetorno", "Aceite", 294, 294, 'X', "="),
        C("detalheRetorno", "Brancos4", 295, 295, 'X', "="), C("detalheRetorno", "DataCredito", 296, 301, '9', "dataCredito"),
        C("detalheRetorno", "NomeSacado", 302, 337, 'X', "="), C("detalheRetorno", "Brancos5", 338, 394, 'X', "="),
        C("detalheRetorno", "Sequencial", 395, 400, '9', "sequencial"),
    } + TrailerRetornoCarteira400();
}

// ---- CNAB 400, Sicredi -----------------------------------------------------------------------
// Sicredi, "Manual Cobrança – Layout CNAB 400", versão 2.00 (header 391–394):
// header, registro detalhe 1, trailer; retorno: fee 176–188, amount paid
// 254–266, credit date 329–336 year first.
// Dates of the header and of the credit are year first (AAAAMMDD); the
// nosso número is the year, byte 2, five digits and the check digit.

Campos Sicredi400() {
    return AberturaHeader400("header") + Campos{
        C("header", "CodigoBeneficiario", 27, 31, '9', "codigoCedente"), C("header", "Inscricao", 32, 45, '9', "inscricao"),
        C("header", "Brancos1", 46, 76, 'X', "="), C("header", "Banco", 77, 79, '9', "banco"),
        C("header", "NomeBanco", 80, 94, 'X', "=SICREDI"), C("header", "DataGeracao", 95, 102, '9', "dataGeracaoAMD"),
        C("header", "Brancos2", 103, 110, 'X', "="), C("header", "NumeroRemessa", 111, 117, '9', "numeroRemessa"),
        C("header", "Brancos3", 118, 390, 'X', "="), C("header", "Versao", 391, 394, 'X', "=2.00"),
        C("header", "Sequencial", 395, 400, '9', "sequencial"),

        C("detalhe", "Registro", 1, 1, '9', "=1"), C("detalhe", "TipoCobranca", 2, 2, 'X', "=A"),
        C("detalhe", "TipoCarteira", 3, 3, 'X', "=A"), C("detalhe", "TipoImpressao", 4, 4, 'X', "=A"),
        C("detalhe", "Brancos1", 5, 16, 'X', "="), C("detalhe", "TipoMoeda", 17, 17, 'X', "=A"),
        C("detalhe", "TipoDesconto", 18, 18, 'X', "=A"), C("detalhe", "TipoJuros", 19, 19, 'X', "=A"),
        C("detalhe", "Brancos2", 20, 47, 'X', "="), C("detalhe", "AnoNossoNumero", 48, 49, '9', "anoNN"),
        C("detalhe", "ByteNossoNumero", 50, 50, '9', "=2"), C("detalhe", "NossoNumero", 51, 55, '9', "nossoNumero"),
        C("detalhe", "DvNossoNumero", 56, 56, 'X', "nnDigito"), C("detalhe", "Brancos3", 57, 62, 'X', "="),
        C("detalhe", "DataInstrucao", 63, 70, '9', "dataGeracaoAMD"), C("detalhe", "CampoAlterado", 71, 71, 'X', "="),
        C("detalhe", "Postagem", 72, 72, 'X', "=N"), C("detalhe", "Brancos4", 73, 73, 'X', "="),
        C("detalhe", "EmissaoBoleto", 74, 74, 'X', "=B"), C("detalhe", "Parcela", 75, 76, '9', "=00"),
        C("detalhe", "TotalParcelas", 77, 78, '9', "=00"), C("detalhe", "Brancos5", 79, 82, 'X', "="),
        C("detalhe", "DescontoDia", 83, 92, '9', "=0"), C("detalhe", "Multa", 93, 96, '9', "multa4"),
        C("detalhe", "Brancos6", 97, 108, 'X', "="), C("detalhe", "Ocorrencia", 109, 110, '9', "ocorrencia"),
        C("detalhe", "NumeroDocumento", 111, 120, 'X', "numeroDocumento"), C("detalhe", "Vencimento", 121, 126, '9', "vencimento"),
        C("detalhe", "Valor", 127, 139, '9', "valor"), C("detalhe", "Brancos7", 140, 148, 'X', "="),
        C("detalhe", "Especie", 149, 149, 'X', "especieLetra"), C("detalhe", "Aceite", 150, 150, 'X', "aceiteSN"),
        C("detalhe", "Emissao", 151, 156, '9', "emissao"), C("detalhe", "Protesto", 157, 158, '9', "codigoProtesto06"),
        C("detalhe", "Prazo", 159, 160, '9', "prazoProtesto"), C("detalhe", "JurosDia", 161, 173, '9', "juros"),
        C("detalhe", "DataDesconto", 174, 179, '9', "=000000"), C("detalhe", "Desconto", 180, 192, '9', "=0"),
        C("detalhe", "Zeros1", 193, 205, '9', "=0"), C("detalhe", "Abatimento", 206, 218, '9', "=0"),
        C("detalhe", "TipoPessoa", 219, 219, '9', "sacadoTipo"), C("detalhe", "Zero", 220, 220, '9', "=0"),
        C("detalhe", "InscricaoSacado", 221, 234, '9', "sacadoInscricao"), C("detalhe", "Nome", 235, 274, 'X', "sacadoNome"),
        C("detalhe", "Endereco", 275, 314, 'X', "sacadoEndereco"), C("detalhe", "CodigoSacadoCooperativa", 315, 319, '9', "=0"),
        C("detalhe", "Zeros2", 320, 325, '9', "=0"), C("detalhe", "Brancos8", 326, 326, 'X', "="),
        C("detalhe", "Cep", 327, 334, '9', "sacadoCep"), C("detalhe", "CodigoSacadoCliente", 335, 339, '9', "=0"),
        C("detalhe", "InscricaoAvalista", 340, 353, '9', "=0"), C("detalhe", "NomeAvalista", 354, 394, 'X', "="),
        C("detalhe", "Sequencial", 395, 400, '9', "sequencial"),

        C("trailer", "Registro", 1, 1, '9', "=9"), C("trailer", "Remessa", 2, 2, '9', "=1"),
        C("trailer", "Banco", 3, 5, '9', "banco"), C("trailer", "CodigoBeneficiario", 6, 10, '9', "codigoCedente"),
        C("trailer", "Brancos", 11, 394, 'X', "="), C("trailer", "Sequencial", 395, 400, '9', "sequencial"),

        C("detalheRetorno", "Registro", 1, 1, '9', "=1"), C("detalheRetorno", "Brancos1", 2, 13, 'X', "="),
        C("detalheRetorno", "TipoCobranca", 14, 14, 'X', "=A"), C("detalheRetorno", "CodigoSacadoCooperativa", 15, 19, '9', "=0"),
        C("detalheRetorno", "CodigoSacadoCliente", 20, 24, '9', "=0"), C("detalheRetorno", "Dda", 25, 25, 'X', "="),
        C("detalheRetorno", "Brancos2", 26, 47, 'X', "="), C("detalheRetorno", "AnoNossoNumero", 48, 49, '9', "anoNN"),
        C("detalheRetorno", "ByteNossoNumero", 50, 50, '9', "=2"), C("detalheRetorno", "NossoNumero", 51, 55, '9', "nossoNumero"),
        C("detalheRetorno", "DvNossoNumero", 56, 56, 'X', "nnDigito"), C("detalheRetorno", "Brancos3", 57, 108, 'X', "="),
        C("detalheRetorno", "Ocorrencia", 109, 110, '9', "ocorrencia"),
        C("detalheRetorno", "DataOcorrencia", 111, 116, '9', "dataOcorrencia"),
        C("detalheRetorno", "NumeroDocumento", 117, 126, 'X', "numeroDocumento"),
        C("detalheRetorno", "Brancos4", 127, 146, 'X', "="), C("detalheRetorno", "Vencimento", 147, 152, '9', "vencimento"),
        C("detalheRetorno", "Valor", 153, 165, '9', "valor"), C("detalheRetorno", "Brancos5", 166, 174, 'X', "="),
        C("detalheRetorno", "Especie", 175, 175, 'X', "="), C("detalheRetorno", "Tarifa", 176, 188, '9', "tarifa"),
        C("detalheRetorno", "CustasProtesto", 189, 201, '9', "=0"), C("detalheRetorno", "Brancos6", 202, 227, 'X', "="),
        C("detalheRetorno", "Abatimento", 228, 240, '9', "=0"), C("detalheRetorno", "Desconto", 241, 253, '9', "=0"),
        C("detalheRetorno", "ValorPago", 254, 266, '9', "valorPago"), C("detalheRetorno", "JurosMora", 267, 279, '9', "jurosPagos"),
        C("detalheRetorno", "Multa", 280, 292, '9', "=0"), C("detalheRetorno", "Brancos7", 293, 318, 'X', "="),
        C("detalheRetorno", "Motivos", 319, 328, 'X', "="), C("detalheRetorno", "DataCredito", 329, 336, '9', "dataCreditoAMD"),
        C("detalheRetorno", "Brancos8", 337, 394, 'X', "="), C("detalheRetorno", "Sequencial", 395, 400, '9', "sequencial"),

        C("trailerRetorno", "Registro", 1, 1, '9', "=9"), C("trailerRetorno", "Retorno", 2, 2, '9', "=2"),
        C("trailerRetorno", "Banco", 3, 5, '9', "banco"), C("trailerRetorno", "CodigoBeneficiario", 6, 10, '9', "codigoCedente"),
        C("trailerRetorno", "Brancos", 11, 394, 'X', "="), C("trailerRetorno", "Sequencial", 395, 400, '9', "sequencial"),
    };
}

// ---- CNAB 400, Sicoob ------------------------------------------------------------------------
// Sicoob, "Layout CNAB 400 – Cobrança" (sistema próprio, BANCOOBCED):
// header, registro 1 and trailer; the return detail follows Banco do
// Brasil's from position 107 (fee 182–188, credit date 176–181).
// Built on Banco do Brasil's: the cooperative's prefix as the branch, the
// client code with its digit; interest and fine go as rates with four
// places (interest a month).

Campos Sicoob400() {
    Campos c = AberturaHeader400("header") + Campos{
        C("header", "Agencia", 27, 30, '9', "agencia"),
        C("header", "DvAgencia", 31, 31, 'X', "agenciaDV"), C("header", "CodigoCliente", 32, 40, '9', "codigoCedente"),
        C("header", "ConvenioLider", 41, 46, 'X', "="), C("header", "NomeEmpresa", 47, 76, 'X', "nomeEmpresa"),
        C("header", "Banco", 77, 79, '9', "banco"), C("header", "NomeBanco", 80, 94, 'X', "=BANCOOBCED"),
        C("header", "DataGeracao", 95, 100, '9', "dataGeracao"), C("header", "NumeroRemessa", 101, 107, '9', "numeroRemessa"),
        C("header", "Brancos", 108, 394, 'X', "="), C("header", "Sequencial", 395, 400, '9', "sequencial"),

        C("detalhe", "Registro", 1, 1, '9', "=1"), C("detalhe", "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C("detalhe", "Inscricao", 4, 17, '9', "inscricao"), C("detalhe", "Agencia", 18, 21, '9', "agencia"),
        C("detalhe", "DvAgencia", 22, 22, 'X', "agenciaDV"), C("detalhe", "Conta", 23, 30, '9', "conta"),
        C("detalhe", "DvConta", 31, 31, 'X', "contaDV"), C("detalhe", "Convenio", 32, 37, '9', "=0"),
        C("detalhe", "UsoEmpresa", 38, 62, 'X', "usoEmpresa"), C("detalhe", "NossoNumero", 63, 73, '9', "nossoNumero"),
        C("detalhe", "DvNossoNumero", 74, 74, 'X', "nnDigito"), C("detalhe", "Parcela", 75, 76, '9', "=01"),
        C("detalhe", "GrupoValor", 77, 78, '9', "=00"), C("detalhe", "Brancos1", 79, 81, 'X', "="),
        C("detalhe", "IndicativoMensagem", 82, 82, 'X', "="), C("detalhe", "PrefixoTitulo", 83, 85, 'X', "="),
        C("detalhe", "Variacao", 86, 88, '9', "=000"), C("detalhe", "ContaCaucao", 89, 89, '9', "=0"),
        C("detalhe", "Contrato", 90, 94, '9', "=0"), C("detalhe", "DvContrato", 95, 95, '9', "=0"),
        C("detalhe", "Bordero", 96, 101, '9', "=0"), C("detalhe", "Brancos2", 102, 105, 'X', "="),
        C("detalhe", "TipoEmissao", 106, 106, '9', "=2"), C("detalhe", "Modalidade", 107, 108, '9', "modalidade"),
    } + TituloNoBanco400() + Campos{
        C("detalhe", "AgenciaCobradora", 143, 146, '9', "agencia"),
        C("detalhe", "DvAgenciaCobradora", 147, 147, 'X', "agenciaDV"), C("detalhe", "Especie", 148, 149, '9', "especie"),
        C("detalhe", "Aceite", 150, 150, '9', "aceite01"), C("detalhe", "Emissao", 151, 156, '9', "emissao"),
        C("detalhe", "Instrucao1", 157, 158, '9', "instrucao1"), C("detalhe", "Instrucao2", 159, 160, '9', "instrucao2"),
        C("detalhe", "TaxaMora", 161, 166, '9', "taxaMora4"), C("detalhe", "TaxaMulta", 167, 172, '9', "taxaMulta4"),
        C("detalhe", "Distribuicao", 173, 173, '9', "=2"), C("detalhe", "DataDesconto", 174, 179, '9', "=000000"),
        C("detalhe", "Desconto", 180, 192, '9', "=0"), C("detalhe", "Moeda", 193, 193, '9', "=9"),
        C("detalhe", "Iof", 194, 205, '9', "=0"), C("detalhe", "Abatimento", 206, 218, '9', "=0"),
        C("detalhe", "TipoInscricaoSacado", 219, 220, '9', "sacadoTipo2"),
        C("detalhe", "InscricaoSacado", 221, 234, '9', "sacadoInscricao"), C("detalhe", "Nome", 235, 274, 'X', "sacadoNome"),
        C("detalhe", "Endereco", 275, 311, 'X', "sacadoEndereco"), C("detalhe", "Bairro", 312, 326, 'X', "sacadoBairro"),
        C("detalhe", "Cep", 327, 334, '9', "sacadoCep"), C("detalhe", "Cidade", 335, 349, 'X', "sacadoCidade"),
        C("detalhe", "Uf", 350, 351, 'X', "sacadoUf"), C("detalhe", "Observacoes", 352, 391, 'X', "="),
        C("detalhe", "Prazo", 392, 393, '9', "prazoProtesto"), C("detalhe", "Brancos3", 394, 394, 'X', "="),
        C("detalhe", "Sequencial", 395, 400, '9', "sequencial"),

        C("detalheRetorno", "Registro", 1, 1, '9', "=1"), C("detalheRetorno", "TipoInscricao", 2, 3, '9', "inscricaoTipo2"),
        C("detalheRetorno", "Inscricao", 4, 17, '9', "inscricao"), C("detalheRetorno", "Agencia", 18, 21, '9', "agencia"),
        C("detalheRetorno", "DvAgencia", 22, 22, 'X', "agenciaDV"), C("detalheRetorno", "Conta", 23, 30, '9', "conta"),
        C("detalheRetorno", "DvConta", 31, 31, 'X', "contaDV"), C("detalheRetorno", "Convenio", 32, 37, '9', "=0"),
        C("detalheRetorno", "UsoEmpresa", 38, 62, 'X', "usoEmpresa"), C("detalheRetorno", "NossoNumero", 63, 73, '9', "nossoNumero"),
        C("detalheRetorno", "DvNossoNumero", 74, 74, 'X', "nnDigito"), C("detalheRetorno", "Parcela", 75, 76, '9', "=01"),
        C("detalheRetorno", "GrupoValor", 77, 78, '9', "=00"), C("detalheRetorno", "CodigoBaixa", 79, 81, 'X', "="),
        C("detalheRetorno", "IndicativoMensagem", 82, 82, 'X', "="), C("detalheRetorno", "PrefixoTitulo", 83, 85, 'X', "="),
        C("detalheRetorno", "Variacao", 86, 88, '9', "=000"), C("detalheRetorno", "ContaCaucao", 89, 89, '9', "=0"),
        C("detalheRetorno", "Responsabilidade", 90, 94, '9', "=0"), C("detalheRetorno", "DvResponsabilidade", 95, 95, '9', "=0"),
        C("detalheRetorno", "TaxaDesconto", 96, 100, '9', "=0"), C("detalheRetorno", "TaxaIof", 101, 105, '9', "=0"),
        C("detalheRetorno", "Brancos", 106, 106, 'X', "="),
    };
    return c + RetornoConvenio400("modalidade") + TrailerSimples400() + TrailerRetornoCarteira400();
}

// A 400 layout: header, the detail of each title (and its optional
// records), trailer.  A bank whose return header is its remittance header
// read with "2" and "RETORNO" gets it copied.
LayoutCnab Layout400(Campos campos, const QStringList& porTitulo = {QStringLiteral("detalhe")},
                     const QHash<QString, QString>& condicionais = {}) {
    const bool temHeaderRetorno = std::any_of(campos.cbegin(), campos.cend(), [](const CampoCnab& c) {
        return c.registro == u"headerRetorno";
    });
    if (!temHeaderRetorno) {
        Campos extra;
        for (const CampoCnab& c : campos)
            if (c.registro == u"header") {
                CampoCnab r = c;
                r.registro = QStringLiteral("headerRetorno");
                extra << r;
            }
        campos << extra;
    }
    LayoutCnab l{400, campos};
    l.cabecalhos = {QStringLiteral("header")};
    l.porTitulo = porTitulo;
    l.rodapes = {QStringLiteral("trailer")};
    l.condicionais = condicionais;
    l.sequenciaNoArquivo = true;
    return l;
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

CampoCnab CampoCnabDe(const char* registro, const char* campo, int inicio, int fim, char picture, const char* fonte) {
    return C(registro, campo, inicio, fim, picture, fonte);
}

const LayoutCnab* LayoutDoBanco(TipoCobranca tipo, bool cnab400) {
    static const QMap<int, LayoutCnab> tabelas = [] {
        QMap<int, LayoutCnab> t;
        for (TipoCobranca b : {TipoCobranca::BancoDoBrasil, TipoCobranca::Bradesco, TipoCobranca::Itau,
                               TipoCobranca::CaixaEconomica, TipoCobranca::Santander, TipoCobranca::Sicred,
                               TipoCobranca::Bancoob, TipoCobranca::Banestes, TipoCobranca::Banrisul}) {
            LayoutCnab l{240, Substitui(Febraban240() + NossoNumero240(b), Proprios240(b))};
            l.cabecalhos = {QStringLiteral("header"), QStringLiteral("headerLote")};
            l.porTitulo = {QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("R")};
            l.rodapes = {QStringLiteral("trailerLote"), QStringLiteral("trailer")};
            t.insert(int(b) * 2, l);
        }
        t.insert(int(TipoCobranca::Bradesco) * 2 + 1, Layout400(Bradesco400()));
        t.insert(int(TipoCobranca::Itau) * 2 + 1, Layout400(Itau400()));
        t.insert(int(TipoCobranca::BancoDoBrasil) * 2 + 1,
                 Layout400(BancoDoBrasil400(), {QStringLiteral("detalhe"), QStringLiteral("multa")},
                           {{QStringLiteral("multa"), QStringLiteral("multa")}}));
        t.insert(int(TipoCobranca::CaixaEconomica) * 2 + 1, Layout400(Caixa400()));
        t.insert(int(TipoCobranca::Santander) * 2 + 1, Layout400(Santander400()));
        t.insert(int(TipoCobranca::Sicred) * 2 + 1, Layout400(Sicredi400()));
        t.insert(int(TipoCobranca::Bancoob) * 2 + 1, Layout400(Sicoob400()));
        t.insert(int(TipoCobranca::BRB) * 2 + 1, LeiauteBrb400());
        // Banestes keeps the convention's opening of the header, the payer's
        // address and the charges of the return; its own fields take the
        // place of those they overlap.
        t.insert(int(TipoCobranca::Banestes) * 2 + 1,
                 Layout400(Substitui(AberturaHeader400("header") + EnderecoSacado400() + EncargosRetorno400() +
                                         TrailerSimples400() + TrailerRetornoCarteira400(),
                                     CamposBanestes400())));
        t.insert(int(TipoCobranca::Banrisul) * 2 + 1, Layout400(CamposBanrisul400()));
        t.insert(int(TipoCobranca::BancoDoNordeste) * 2 + 1,
                 Layout400(AberturaHeader400("header") + CamposNordeste400() + TrailerSimples400() +
                           TrailerRetornoCarteira400()));
        // What these banks' files write and read beyond their tables.
        for (const bool cnab400 : {false, true}) {
            CompletaLeiauteBanestes(t[int(TipoCobranca::Banestes) * 2 + (cnab400 ? 1 : 0)], cnab400);
            CompletaLeiauteBanrisul(t[int(TipoCobranca::Banrisul) * 2 + (cnab400 ? 1 : 0)], cnab400);
        }
        CompletaLeiauteNordeste(t[int(TipoCobranca::BancoDoNordeste) * 2 + 1]);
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
        if (c.picture == 'N') {
            v = Digitos(v);
            if (v.size() != c.tamanho) {
                if (erro) *erro = QStringLiteral("campo ") + c.campo + QStringLiteral(" com ") + QString::number(v.size()) +
                                  QStringLiteral(" dígitos; o banco pede ") + QString::number(c.tamanho);
                return QString();
            }
        } else if (c.picture == '9') {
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
QString AMD(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000"); }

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

QString LeiauteIndisponivel(TipoCobranca tipo, bool cnab400) {
    QString motivo;
    switch (tipo) {
    case TipoCobranca::BancoDoNordeste: motivo = MotivoLeiauteNordeste(cnab400); break;
    case TipoCobranca::BRB: motivo = MotivoLeiauteBrb(cnab400); break;
    case TipoCobranca::BancoMercantil: motivo = MotivoLeiauteMercantil(cnab400); break;
    default: break;
    }
    return QStringLiteral("o leiaute CNAB ") + (cnab400 ? QStringLiteral("400") : QStringLiteral("240")) +
           QStringLiteral(" do banco ") + NomeBancoCobranca(tipo) + QStringLiteral(" não está disponível") + motivo;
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
    // The payee's transmission code: branch, payee code and account, digits only.
    v[QStringLiteral("codigoTransmissao")] =
        Digitos(c.agencia + c.agenciaDigito) + Digitos(c.codigoCedente) + Digitos(c.conta + c.contaDigito);
    // Santander's 240 headers carry the transmission code the bank hands
    // out with the agreement, fifteen digits; an account without an
    // agreement number falls back on the composed code above, and a code
    // longer than the field refuses the file rather than lose digits.
    v[QStringLiteral("codigoTransmissao240")] =
        Digitos(c.convenio).isEmpty() ? v.value(QStringLiteral("codigoTransmissao")) : Digitos(c.convenio);
    // The account's last digit and its check digit.
    v[QStringLiteral("complementoConta")] = Digitos(c.conta).right(1) + Digitos(c.contaDigito).left(1);
    v[QStringLiteral("carteira")] = c.carteira;
    v[QStringLiteral("caracteristica")] = c.caracteristica.isEmpty() ? QStringLiteral("1") : c.caracteristica;
    v[QStringLiteral("modalidade")] = c.modalidade;
    v[QStringLiteral("nomeEmpresa")] = c.nome;
    v[QStringLiteral("nomeBanco")] = c.nomeBanco;
    v[QStringLiteral("codigoArquivo")] = QStringLiteral("1");
    v[QStringLiteral("literalArquivo")] = QStringLiteral("REMESSA");
    v[QStringLiteral("operacao")] = QStringLiteral("R");
    v[QStringLiteral("dataGeracao")] = cnab400 ? D6(r.geracao.date()) : D8(r.geracao.date());
    v[QStringLiteral("dataGeracaoAMD")] = AMD(r.geracao.date());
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
    v[QStringLiteral("especieLetra")] = t.especie == u"DM"   ? QStringLiteral("A")
                                        : t.especie == u"DS" ? QStringLiteral("J")
                                                             : QStringLiteral("K");
    v[QStringLiteral("aceite")] = t.aceite ? QStringLiteral("A") : QStringLiteral("N");
    v[QStringLiteral("aceiteSN")] = t.aceite ? QStringLiteral("S") : QStringLiteral("N");
    v[QStringLiteral("aceite01")] = t.aceite ? QStringLiteral("1") : QStringLiteral("0");
    v[QStringLiteral("codigoJuros")] = t.jurosDiaCentavos > 0 ? QStringLiteral("1") : QStringLiteral("3");
    v[QStringLiteral("dataJuros")] = t.jurosDiaCentavos > 0 ? D8(t.dataJuros) : QStringLiteral("00000000");
    v[QStringLiteral("dataJuros6")] = t.jurosDiaCentavos > 0 ? D6(t.dataJuros) : QStringLiteral("000000");
    v[QStringLiteral("juros")] = QString::number(t.jurosDiaCentavos);
    // percent a month with four places
    v[QStringLiteral("taxaMora4")] = QString::number(qint64(t.jurosMoraPercentual * 10000 + 0.5));
    v[QStringLiteral("codigoProtesto")] = t.diasProtesto > 0 ? QStringLiteral("1") : QStringLiteral("3");
    v[QStringLiteral("codigoProtesto06")] = t.diasProtesto > 0 ? QStringLiteral("06") : QStringLiteral("00");
    v[QStringLiteral("prazoProtesto")] = QString::number(t.diasProtesto);
    const qint64 multa = qint64(t.multaPercentual * 100 + 0.5);  // percent with two places
    v[QStringLiteral("codigoMulta")] = multa > 0 ? QStringLiteral("2") : QStringLiteral("0");
    v[QStringLiteral("codigoMulta400")] = multa > 0 ? QStringLiteral("2") : QStringLiteral("0");
    v[QStringLiteral("indicaMulta")] = multa > 0 ? QStringLiteral("4") : QStringLiteral("0");
    v[QStringLiteral("dataMulta")] = multa > 0 ? D8(t.dataMulta) : QStringLiteral("00000000");
    v[QStringLiteral("dataMulta6")] = multa > 0 ? D6(t.dataMulta) : QStringLiteral("000000");
    v[QStringLiteral("multa")] = QString::number(multa);
    v[QStringLiteral("multa4")] = QString::number(multa);
    v[QStringLiteral("taxaMulta4")] = QString::number(multa * 100);
    // the fine in reais, rounded to the cent
    v[QStringLiteral("multaValor")] = QString::number((t.valorCentavos * multa + 5000) / 10000);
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

QString LeiauteRecusado(TipoCobranca tipo, bool cnab400) {
    return LayoutDoBanco(tipo, cnab400) ? QString() : LeiauteIndisponivel(tipo, cnab400);
}

QByteArray EscreveRemessaCnab(TipoCobranca tipo, bool cnab400, const RemessaCnab& remessa, QString* erro) {
    const LayoutCnab* layout = LayoutDoBanco(tipo, cnab400);
    if (!layout) {
        if (erro) *erro = LeiauteIndisponivel(tipo, cnab400);
        return {};
    }
    QStringList linhas;
    QString falha;
    int noLote = 0;  // the titles' records, numbered within the batch
    auto junta = [&](const QString& registro, ValoresCnab& v) {
        if (layout->sequenciaNoArquivo) v[QStringLiteral("sequencial")] = QString::number(linhas.size() + 1);
        const QString l = MontaRegistroCnab(*layout, registro, v, &falha);
        if (l.isEmpty()) return false;
        linhas << l;
        return true;
    };
    // What the bank's own values refuse is told with the bank's name.
    const auto doBanco = [&](const QString& motivo) {
        return motivo.isEmpty() ? motivo : NomeBancoCobranca(tipo) + QStringLiteral(": ") + motivo;
    };
    ValoresCnab base = ValoresCedente(tipo, cnab400, remessa);
    if (layout->valoresDoArquivo) falha = doBanco(layout->valoresDoArquivo(base, remessa));
    if (!falha.isEmpty()) {
        if (erro) *erro = falha;
        return {};
    }
    qint64 total = 0;
    for (const TituloCnab& t : remessa.titulos) total += t.valorCentavos;
    for (const QString& registro : layout->cabecalhos)
        if (!junta(registro, base)) {
            if (erro) *erro = falha;
            return {};
        }
    for (const TituloCnab& t : remessa.titulos) {
        ValoresCnab v = base;
        ValoresTitulo(v, cnab400, t);
        const auto recusa = [&] {
            if (erro)
                *erro = QStringLiteral("título ") + (t.documento.isEmpty() ? t.numeroDocumento : t.documento) +
                        QStringLiteral(": ") + falha;
            return QByteArray();
        };
        if (layout->valoresDoTitulo) falha = doBanco(layout->valoresDoTitulo(v, t));
        if (!falha.isEmpty()) return recusa();
        for (const QString& registro : layout->porTitulo) {
            const QString condicao = layout->condicionais.value(registro);
            if (!condicao.isEmpty() && Centavos(v.value(condicao)) == 0) continue;
            if (!layout->sequenciaNoArquivo) v[QStringLiteral("sequencial")] = QString::number(++noLote);
            if (!junta(registro, v)) return recusa();
        }
    }
    base[QStringLiteral("qtdeRegistrosLote")] = QString::number(noLote + 2);
    base[QStringLiteral("qtdeTitulos")] = QString::number(remessa.titulos.size());
    base[QStringLiteral("valorTotal")] = QString::number(total);
    base[QStringLiteral("qtdeRegistros")] = QString::number(linhas.size() + layout->rodapes.size());
    for (const QString& registro : layout->rodapes)
        if (!junta(registro, base)) {
            if (erro) *erro = falha;
            return {};
        }
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// ---- return ----------------------------------------------------------------------------------

namespace {

// Whatever of the title the record carries (a 240 title comes in two
// segments, a 400 one in one record).
void LeCamposTitulo(TituloRetorno& t, const ValoresCnab& v) {
    auto tem = [&v](const char* nome) { return v.contains(QLatin1String(nome)); };
    if (tem("nossoNumero")) t.nossoNumero = Centavos(v.value(QStringLiteral("nossoNumero")));
    if (tem("ocorrencia")) t.ocorrencia = v.value(QStringLiteral("ocorrencia"));
    if (tem("tarifa")) t.tarifaCentavos = Centavos(v.value(QStringLiteral("tarifa")));
    if (tem("valorPago")) t.valorPagoCentavos = Centavos(v.value(QStringLiteral("valorPago")));
    if (tem("jurosPagos")) t.jurosCentavos = Centavos(v.value(QStringLiteral("jurosPagos")));
    if (tem("dataOcorrencia")) t.dataOcorrencia = LeData(v.value(QStringLiteral("dataOcorrencia")));
    if (tem("dataCredito")) t.dataCredito = LeData(v.value(QStringLiteral("dataCredito")));
    if (tem("dataCreditoAMD"))
        t.dataCredito = QDate::fromString(v.value(QStringLiteral("dataCreditoAMD")), QStringLiteral("yyyyMMdd"));
}

// The fixed record type of a record kind ("1", or "7" for Banco do Brasil's detail).
QString TipoDoRegistro(const LayoutCnab& layout, const QString& registro) {
    for (const CampoCnab& c : layout.doRegistro(registro))
        if (c.posicao == 1 && c.fonte.startsWith(u'=')) return c.fonte.mid(1);
    return {};
}

// The layout record a return line is (empty: a kind the layout does not read).
QString RegistroDaLinha(const LayoutCnab& layout, bool cnab400, const QString& linha, bool primeira) {
    if (linha.isEmpty()) return {};
    if (cnab400) {
        if (primeira) return QStringLiteral("headerRetorno");
        if (linha.at(0) == u'9')
            return layout.doRegistro(QStringLiteral("trailerRetorno")).isEmpty() ? QStringLiteral("trailer")
                                                                                 : QStringLiteral("trailerRetorno");
        const QString detalhe = TipoDoRegistro(layout, QStringLiteral("detalheRetorno"));
        return linha.startsWith(detalhe) ? QStringLiteral("detalheRetorno") : QString();
    }
    if (linha.size() < 8) return {};
    switch (linha.at(7).unicode()) {
    case u'0': return QStringLiteral("header");
    case u'1': return QStringLiteral("headerLote");
    case u'3':
        if (linha.size() < 14) return {};
        if (linha.at(13) == u'T') return QStringLiteral("T");
        if (linha.at(13) == u'U') return QStringLiteral("U");
        return {};
    case u'5': return QStringLiteral("trailerLote");
    case u'9': return QStringLiteral("trailer");
    default: return {};
    }
}

// Whether what a record lacks up to the layout's width could only have been
// blanks a transfer stripped: text fields, and the bank's reserved or
// constant fields that some banks leave blank.  A missing field the reader
// takes a value from (an amount, a date, the line's number) is lost data.
bool FaltamSoBrancos(const LayoutCnab& layout, const QString& registro, int tamanho) {
    if (registro.isEmpty()) return false;
    const QVector<CampoCnab> campos = layout.doRegistro(registro);
    if (campos.isEmpty()) return false;
    for (const CampoCnab& c : campos)
        if (c.posicao + c.tamanho - 1 > tamanho && c.picture != 'X' && !c.fonte.startsWith(u'=')) return false;
    return true;
}

}  // namespace

RetornoCnab LeRetornoCnab(TipoCobranca tipo, bool cnab400, const QByteArray& conteudo) {
    RetornoCnab r;
    const LayoutCnab* layout = LayoutDoBanco(tipo, cnab400);
    if (!layout) {
        r.erro = LeiauteIndisponivel(tipo, cnab400);
        return r;
    }
    QStringList linhas = QString::fromLatin1(conteudo).split(u'\n');
    while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty()) linhas.removeLast();
    auto falha = [&r](int n, const QString& texto) {
        r.titulos.clear();
        r.avisos.clear();
        r.erro = QStringLiteral("linha ") + QString::number(n) + QStringLiteral(": ") + texto;
        return r;
    };
    auto aviso = [&r](int n, const QString& texto) {
        r.avisos << QStringLiteral("linha ") + QString::number(n) + QStringLiteral(": ") + texto;
    };
    if (linhas.isEmpty()) return falha(1, QStringLiteral("arquivo vazio"));
    const QString largura = QString::number(layout->largura);
    for (int i = 0; i < linhas.size(); ++i) {
        QString& l = linhas[i];
        if (l.endsWith(u'\r')) l.chop(1);
        if (l.size() == layout->largura) continue;
        const QString medida = QStringLiteral("registro com ") + QString::number(l.size()) +
                               QStringLiteral(" posições; o leiaute CNAB ") + largura + QStringLiteral(" pede ") + largura;
        if (l.size() > layout->largura ||
            !FaltamSoBrancos(*layout, RegistroDaLinha(*layout, cnab400, l, i == 0), int(l.size())))
            return falha(i + 1, medida);
        aviso(i + 1, medida + QStringLiteral(": faltavam só brancos no fim, completado"));
        l += QString(layout->largura - l.size(), QLatin1Char(' '));
    }
    const QString banco = CodigoCompensacao(tipo);
    const QString fora = QStringLiteral(" ignorado: o leiaute de retorno do banco não o lê");
    // Skipping a record the layout does not read is for a bank's optional
    // extras beside its titles.  A file of which not one title could be read
    // (another bank's records under this bank's header, or only the count of
    // records that never came) is no empty return: it is refused, naming the
    // first record it could not read.
    int primeiroIgnorado = 0;
    QString ignorado;
    const auto ignora = [&](int n, const QString& texto) {
        aviso(n, texto);
        if (primeiroIgnorado == 0) {
            primeiroIgnorado = n;
            ignorado = texto;
        }
    };
    const auto semTitulo = [&]() -> bool { return r.titulos.isEmpty() && primeiroIgnorado > 0; };
    const auto recusaSemTitulo = [&] {
        return falha(primeiroIgnorado, ignorado + QStringLiteral("; nenhum título do arquivo pôde ser lido"));
    };
    if (cnab400) {
        const ValoresCnab h = LeRegistroCnab(*layout, QStringLiteral("headerRetorno"), linhas[0]);
        // Banestes' manual writes the literal "Retorno": the case is not the bank's mark.
        if (!linhas[0].startsWith(QStringLiteral("02RETORNO"), Qt::CaseInsensitive))
            return falha(1, QStringLiteral("o arquivo não é um retorno de cobrança"));
        if (h.value(QStringLiteral("banco")) != banco)
            return falha(1, QStringLiteral("o arquivo é do banco ") + h.value(QStringLiteral("banco")) +
                                QStringLiteral(", não do ") + banco);
        // Every record carries its line number, so a lost or repeated line
        // shows; the trailer's counts are the bank's portfolio, not the file.
        bool trailer = false;
        for (int i = 0; i < linhas.size(); ++i) {
            const QString& l = linhas[i];
            const qint64 numero = Digitos(l.mid(394, 6)).toLongLong();
            // A trailer numbered past its line, after records all in order,
            // says the bank numbered records the file does not hold: what is
            // here is whole and is read; the titles that did not come are
            // named as missing, to be read from a complete file.
            const bool trailerAdiante = numero > i + 1 && i > 0 && i == linhas.size() - 1 && l.at(0) == u'9';
            if (trailerAdiante)
                ignora(i + 1, QStringLiteral("o trailer tem o número sequencial ") + QString::number(numero) +
                                  QStringLiteral(" e é o registro ") + QString::number(i + 1) +
                                  QStringLiteral(" do arquivo: faltam ") + QString::number(numero - i - 1) +
                                  QStringLiteral(" registro(s) do banco antes dele, cujos títulos não foram lidos"));
            else if (numero != i + 1)
                return falha(i + 1, QStringLiteral("número sequencial do registro fora de ordem"));
            if (i == 0) continue;
            if (l.at(0) == u'9') {
                if (i != linhas.size() - 1) return falha(i + 1, QStringLiteral("registro após o trailer"));
                trailer = true;
                continue;
            }
            if (RegistroDaLinha(*layout, true, l, false).isEmpty()) {
                ignora(i + 1, QStringLiteral("registro do tipo ") + l.at(0) + fora);
                continue;
            }
            TituloRetorno t;
            t.linha = i + 1;
            const ValoresCnab v = LeRegistroCnab(*layout, QStringLiteral("detalheRetorno"), l);
            LeCamposTitulo(t, v);
            if (layout->leTitulo) {
                const QString nota = layout->leTitulo(t, v);
                if (!nota.isEmpty()) aviso(i + 1, nota);
            }
            r.titulos << t;
        }
        if (!trailer) return falha(linhas.size(), QStringLiteral("falta o trailer do arquivo"));
        if (semTitulo()) return recusaSemTitulo();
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
    int noLote = 0;
    bool trailer = false;
    TituloRetorno atual;
    ValoresCnab doTitulo;  // segment T's and U's values, for the bank's own reading
    bool temT = false;
    for (int i = 1; i < linhas.size(); ++i) {
        const QString& l = linhas[i];
        if (l.left(3) != banco) return falha(i + 1, QStringLiteral("registro de outro banco"));
        const QChar tipoRegistro = l.at(7);
        if (tipoRegistro == u'1') {
            noLote = 1;
        } else if (tipoRegistro == u'3') {
            ++noLote;
            const QChar segmento = l.at(13);
            if (segmento == u'T') {
                atual = TituloRetorno{};
                atual.linha = i + 1;
                doTitulo = LeRegistroCnab(*layout, QStringLiteral("T"), l);
                LeCamposTitulo(atual, doTitulo);
                temT = true;
            } else if (segmento == u'U') {
                if (!temT) return falha(i + 1, QStringLiteral("segmento U sem o segmento T"));
                ValoresCnab u = LeRegistroCnab(*layout, QStringLiteral("U"), l);
                u.remove(QStringLiteral("ocorrencia"));  // the T segment's stands
                LeCamposTitulo(atual, u);
                if (layout->leTitulo) {
                    doTitulo.insert(u);
                    const QString nota = layout->leTitulo(atual, doTitulo);
                    if (!nota.isEmpty()) aviso(atual.linha, nota);
                }
                r.titulos << atual;
                temT = false;
            } else {
                // A bank's optional segment (Y, for a PIX key) belongs to the
                // batch's count but says nothing the settlement reads.
                ignora(i + 1, QStringLiteral("segmento ") + segmento + fora);
            }
        } else if (tipoRegistro == u'2' || tipoRegistro == u'4') {
            ++noLote;  // a batch's opening or closing records count in it
            aviso(i + 1, QStringLiteral("registro do tipo ") + tipoRegistro + fora);
        } else if (tipoRegistro == u'5') {
            ++noLote;
            const ValoresCnab t = LeRegistroCnab(*layout, QStringLiteral("trailerLote"), l);
            if (Centavos(t.value(QStringLiteral("qtdeRegistrosLote"))) != noLote)
                return falha(i + 1, QStringLiteral("o trailer do lote conta ") + QString::number(Centavos(t.value(QStringLiteral("qtdeRegistrosLote")))) +
                                        QStringLiteral(" registros e o lote tem ") + QString::number(noLote));
        } else if (tipoRegistro == u'9') {
            const ValoresCnab t = LeRegistroCnab(*layout, QStringLiteral("trailer"), l);
            if (i != linhas.size() - 1) return falha(i + 1, QStringLiteral("registro após o trailer"));
            const qint64 contados = Centavos(t.value(QStringLiteral("qtdeRegistros")));
            if (contados != linhas.size() && !(layout->trailerSemContagem && contados == 0))
                return falha(i + 1, QStringLiteral("o trailer conta ") + QString::number(contados) +
                                        QStringLiteral(" registros e o arquivo tem ") + QString::number(linhas.size()));
            trailer = true;
        } else {
            ignora(i + 1, QStringLiteral("registro do tipo ") + tipoRegistro + fora);
        }
    }
    if (!trailer) return falha(linhas.size(), QStringLiteral("falta o trailer do arquivo"));
    if (semTitulo()) return recusaSemTitulo();
    return r;
}
