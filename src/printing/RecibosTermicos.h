#pragma once
// The counter's text receipts of 46 and 48 columns and the debt
// acknowledgement term, each built as the list of its lines from the
// document in the database.  Printing the lines is the cash-register
// printing form's business (printing/telas/CxCaixaImp.h): here nothing
// prints, so every layout can be compared line by line with what it must
// give.
//
// None of these look-ups touches the shared look-up result ValoresBusca: each
// reads into a small value of its own.

#include <QString>
#include <QStringList>

// The document a receipt prints: its header and line tables ("venda" and
// "vendadet", or "os" and "osdet"), company and number.
struct DocumentoCaixa {
    QString tabelaMovimento, tabelaItens, empresa, numero;
};

// The workstation's counter row (cfbalcao<n>): the consumer identified at
// the counter and the amounts received there.  pagamento[0] is cash,
// forma[1..3] the names of the forms 2 to 4.
struct ConsumidorBalcao {
    QString cpf, cliente, endereco;
    double pagamento[4] = {0, 0, 0, 0};
    QString forma[4];
};
ConsumidorBalcao LeConsumidorBalcao();

// A receipt's lines and whether one of its payment forms asks for the
// signed debt acknowledgement.
struct ReciboTexto {
    QStringList linhas;
    bool termo = false;
    QString cliente;  // the document's customer, whom the term names
};

// Whether a payment form asks for the term: its upper-cased name occurs
// anywhere in the workstation's list (FormaPagamentoComprovante, upper
// case), so a short name inside a longer listed one counts too; an empty
// name never does.
bool FormaPedeTermo(const QString& formaPagamento, const QString& lista);

// The document titles of the workstation (configgrl<n>): "caixa" takes
// TituloCaixa, "balcao" TituloBalcao, any other selector is the title.
QString TituloRecibo(const QString& seletor);

// The 46-column thermal receipt, one line per item (or, with
// `descricaoPropria`, the supplier-code member whose description has
// lines of its own).  `modoFinanceiro` "recpag" says "no finance rows" in
// words instead of listing the counter amounts.
ReciboTexto MontaTermica46(const QString& titulo, const DocumentoCaixa& doc, const QString& modoFinanceiro,
                           double valorTroco, bool descricaoPropria);
// The 48-column thermal receipt with the description on a second line.
ReciboTexto MontaTermica48Desc2Linhas(const QString& titulo, const DocumentoCaixa& doc,
                                      const QString& tabelaFinanceiro, double valorTroco);
// The 48-column receipt of the 7 cm coil, sent raw (it has no term).
QStringList MontaBobina7cm(const DocumentoCaixa& doc, double valorTroco);

// The payment text of the counter receipt printed through its template: the
// change first, then a line per finance row of the document (paid, paid in
// cash with the change added, or open with its due date), or "no finance"
// when it has none; `termo` when a paid non-cash or an open row's form asks
// for the signed acknowledgement.  Lines end with "\n" between them.
struct PagamentoModelo {
    QString texto;
    bool termo = false;
};
PagamentoModelo MontaPagamentoModelo(const QString& numero, const QString& cliente, double valorTroco);

// The debt acknowledgement term for a document and its customer (the name
// looked up exactly in the customer register for its code and activity).
QStringList TermoReconhecimentoDivida(const QString& numero, const QString& cliente);

// The thermal printer kind the 48-column members hand their lines to, and
// the font size.
inline const QString TipoImpressoraTermica48 = QStringLiteral("Bematech - MP4200TH");
inline constexpr int FonteTermica48 = 7;

// ---- raw coil receipts -----------------------------------------------------
// The coil layouts of dot-matrix and older thermal printers, each the list of
// its lines (printer control bytes included).  They read the document with
// look-ups of their own; the ones that printed the name the counter gave
// (ClienteImpressao) still do.  None of them touches the printer.

// Coil with a 15-column margin, centred on 46 ("BOBINA").
QStringList MontaBobina(const DocumentoCaixa& doc);
// The same sent straight to the port, with the customer's address block.
QStringList MontaBobinaDiretoImpressora(const QString& titulo, const DocumentoCaixa& doc);
// 12 cm coil, 79 columns, with the supplier's code.
QStringList MontaBobina12cm(const DocumentoCaixa& doc);
// 16 cm coil, 80 columns.
QStringList MontaBobina16(const DocumentoCaixa& doc);

// The coil with exchange lines: "CaixaMI" (48 columns, a second signed copy
// when the counter's second form asks for it) or "CaixaCI" (79 columns).
// Each entry is one printer job; between two jobs the operator tears off the
// first copy.  Any other variant gives no job.
QList<QStringList> MontaBobina12cmSemBarra(const QString& variante, const DocumentoCaixa& doc);

// The 41-column thermal receipt (memo printer, kind "Bematech - MP4200TH",
// size 8).
ReciboTexto MontaTermica41(const QString& titulo, const DocumentoCaixa& doc, const QString& tabelaFinanceiro,
                           double valorTroco);
// The generic 48-column receipt with the description on a line of its own
// (raw, kind "Generica"); `termo` asks for the term and a second copy.
ReciboTexto MontaGenerica48Desc2Linhas(const QString& titulo, const DocumentoCaixa& doc,
                                       const QString& tabelaFinanceiro, double valorTroco);

inline const QString TipoImpressoraTermica41 = QStringLiteral("Bematech - MP4200TH");
inline constexpr int FonteTermica41 = 8;
inline const QString TipoImpressoraGenerica = QStringLiteral("Generica");

// The Epson TM-T20's 42-column receipt (memo printer, "Bematech -
// MP4200TH", size 7) and the 35-column credit-card slip (memo printer,
// "cartaocredito", size 7).
QStringList MontaEpsonT20(const DocumentoCaixa& doc, double valorTroco);
QStringList MontaBobinaCartao(const DocumentoCaixa& doc, double valorTroco);
// The 10 cm coil, 65 columns, sent raw: the register data of the customer,
// the product's location and the document's payments.
QStringList MontaBobina10Cm(const DocumentoCaixa& doc);
// The service order's 42-column voucher, sent raw.
QStringList MontaComprovanteServico(const QString& numero, const QString& empresa);

inline const QString TipoImpressoraCartao = QStringLiteral("cartaocredito");

// The letter-width receipts of continuous-form printers: 80 columns, and
// 135 in condensed print with the customer's register data, the finance rows
// in full and, by the workstation's option, a signature line.
QStringList MontaCartaRapido(const QString& titulo, const DocumentoCaixa& doc);
QStringList MontaCartaRapidoComprimida(const QString& titulo, const QString& numero, const DocumentoCaixa& doc);
