#pragma once
// The tax groups of one NFC-e item and the payment kinds of the note, as
// plain calculations over the line's columns: the issue reads the line,
// fills these values and copies the result into the document.  Money is the
// program's fixed point with 4 decimals (the fiscal component's own
// precision); "rounded to cents" below is a 2-decimal rounding.

#include "core/Dinheiro.h"
#include "platform/fiscaldoc/DocumentoNfe.h"

#include <QString>

#include <optional>

namespace fiscal {

// The issuer's tax regime as typed on the screen: "1" Simples Nacional,
// "2" Simples Nacional above the revenue limit, anything else normal regime.
enum class RegimeCrt { Simples = 0, SimplesExcesso = 1, Normal = 2 };
RegimeCrt RegimeDoCrt(const QString& crt);
// The layout's CRT value (1, 2 or 3).
inline int CrtLayout(RegimeCrt r) { return int(r) + 1; }

// The line columns the taxes read (`vendadet`/`osdet`).
struct LinhaImpostoNfce {
    QString sittrib, tipo, ipicst;
    Dinheiro total, valorfrete, vlipi, valorimportacao, despesaaduaneira;
    Decimal10 qtde, icms, reducaoBase, icmsSubstituicao, mva, reducaoIcmsSt, ipi, iss;
    // PIS and COFINS
    QString piscst, tipoCalculoPis, tipoCalculoPisSt, cofcst, tipoCalculoCofins, tipoCalculoCofinsSt;
    Dinheiro pisvbc, pisvpis, pisstvbc, pisstvpis, cofvbc, cofvcofins, cofstvbc, cofstvcofins;
    Decimal10 pisppis, pisvaliqprod, pisstppis, pisstvaliqprod, cofpcofins, cofvaliqprod, cofstpcofins, cofstvaliqprod;
    // values the user or the item calculation stored on the line: each one
    // present replaces what the rules computed (under the company's formulas
    // only the ones the person typed are kept, see LinhaImposto)
    std::optional<Dinheiro> valorBCIcms, valorIcms, valorBCIcmsST, valorIcmsST;
    // the company's own formulas (`impostoformula`), already evaluated for
    // this line; used only when `formula` is on
    bool formula = false;
    Dinheiro formulaBaseIcms, formulaIcms, formulaBaseIcmsSt, formulaIcmsSt;
    // the product's service code: not blank makes the item a service
    QString codigoServico, codigoCnae;
    // The line's part of the header's freight (when the note carries it),
    // discount on the total and surcharge (RateioCabecalho), as its item
    // declares them: the base takes the line's part, never the whole value.
    Dinheiro freteCabecalho, descontoCabecalho, acrescimoCabecalho;
};

// What the note and the company say around the line.
struct ContextoImpostoNfce {
    // 55: the NF-e's Simples Nacional base with IPI is the IPI plus the
    // line total (the NFC-e's adds the freights instead).
    int modelo = 65;
    RegimeCrt crt = RegimeCrt::Simples;
    QString tipoMovimento;          // first two characters of the movement number
    bool clienteComCpf = false;     // EdtClienteCpf not empty
    bool atividadeBaseIpi = false;  // the customer's activity is in atividadenfeipibaseicms
    bool estrangeiro = false;       // recipient's country not empty and not "BRASIL"
    // venda.frete, which the alternative import spreads by its own rule;
    // every other base takes the line's part (LinhaImpostoNfce)
    Dinheiro freteCabecalho;
    // company options
    bool baseComIpi = false, baseComFrete = false, baseComAcrescimo = false, calcularIcmsRetido = false,
         destacarIcmsNormal = false;
    // configgeral's default codes, for lines without their own
    QString cstPisPadrao, cstCofinsPadrao;
    // the company option nfecalcimportacaoalternativo, with what it spreads
    // over the lines: the sum of the movement's line totals and the screen's
    // import value (EdtValorImportacao)
    bool importacaoAlternativa = false;
    Dinheiro somaTotaisLinhas, valorImportacao;
};

struct ImpostoItemNfce {
    QString recusa;  // not empty: the refusal (after the user's nickname), nothing else is valid
    bool servico = false;
    nfe::Icms icms;
    Dinheiro vBCSTRet, vICMSSTRet;
    // ISSQN of a service
    Dinheiro vBCIss, vISSQN;
    Decimal10 aliquotaIss;
    // IPI and import tax
    bool temIpi = false;
    Dinheiro vIPI, vBCIpi;
    Decimal10 pIPI;
    bool temImportacao = false;  // the import group (II) is written
    Dinheiro vII, vBCImportacao, vDespAdu;
    // the alternative import calculation ran: the line's share of the header
    // freight, and its customs expense for the note's total
    bool importacaoAlternativa = false;
    Dinheiro freteRateado, despesaAduaneira;
    nfe::Contribuicao pis, cofins;
    Dinheiro vPISST, vCOFINSST;
};

// Tax code tests of the schema's tax-code tables: the code highlights ICMS /
// has substitution.  `sittrib` is origin + CST (3) or origin + CSOSN (4).
bool CodigoDestacaIcms(const QString& sittrib);
bool CodigoComSubstituicao(const QString& sittrib);

ImpostoItemNfce CalculaImpostoItemNfce(const LinhaImpostoNfce& linha, const ContextoImpostoNfce& contexto);

// ---- payments ----------------------------------------------------------------------

// The layout's tPag ("01" cash, "02" cheque, "03" credit card, "04" debit
// card, "05" store credit, "10" to "13" vouchers, "15" boleto/duplicate,
// "90" no payment, "99" other) of a payment form.
QString TipoPagamentoNfce(const QString& tipoPagamento);
// By the name of a payment form without a kind.
QString TipoPagamentoPorNome(const QString& descricao);
// The card brand ("01" Visa ... "99" others) by the payment form's name;
// `semTipo`: the form has no kind, and "mastercard" is looked for instead
// of "master".
QString BandeiraCartao(const QString& descricao, bool semTipo);

}  // namespace fiscal
