#pragma once
// What a note cites and how it travels, as both invoice screens keep them:
// the referenced documents of a movement (`nfeconhecimento`, shared) and the
// transport row of the workstation (`dadosnf<n>`, local).  The screens'
// panels call these; the NFC-e and NF-e builders read the same rows.

#include <QDate>
#include <QString>

#include <utility>

namespace fiscal {

class NotaFiscal;

// ---- referenced documents -------------------------------------------------------------

// The paper note's series and number as the fields store them on leaving:
// series "000", number "000000000".  False (nothing rewritten) when the
// text holds anything but digits, "/" and "\".
bool FormataSerieReferencia(QString& texto);
bool FormataNumeroReferencia(QString& texto);
// The message of a field that failed the formatting (after the nickname).
QString MensagemFormatoReferencia();

struct ReferenciaNota {
    QString tipo;  // "NF-e", "CT-e", "Nota Fiscal"
    QString chave, serie, numeronf, modelo, uf, mesemis, cnpj;
};

// "OK" of the keys-and-notes panel.  The NFC-e screen refuses a key or a
// number that any movement of the company already cites; the NF-e screen
// only within the same movement.  A duplicate is shown (", Este registro já
// foi inserido!" / "..., verifique na lista em tela!") and answers false.
bool IncluirReferencia(bool telaNfce, const QString& numero, const QString& empresa, const ReferenciaNota& r);

struct ReferenciaProdutor {
    QString serie, numeronf, modelo /* "04 - NF de Produtor" or "01 - NF avulsa" */, uf, aamm, cnpj, ie;
    bool isento = false;
};
// The CNPJ or CPF is kept as its digits; an exempt producer's inscription as "ISENTO".
bool IncluirReferenciaProdutor(const QString& numero, const QString& empresa, const ReferenciaProdutor& r);

// Coupons: one typed by hand, or every sale of the period with a coupon.
bool IncluirCupomManual(const QString& numero, const QString& empresa, const QString& modelo, const QString& ecf,
                        const QString& coo);
int IncluirCuponsPeriodo(const QString& numero, const QString& empresa, const QString& modelo, const QDate& inicio,
                         const QDate& fim);

// The list's statement for a view ("Notas e Conhecimentos Fiscais", "Notas
// Fiscais de Produtor", "Cupons Fiscais Vinculado"), and the view the list
// opens in the first time: the coupon view when the movement cites coupons.
QString SqlListaReferencias(const QString& visao, const QString& numero, const QString& empresa);
QString VisaoInicialReferencias(const QString& numero, const QString& empresa);

// The table, created when it is missing.
void GaranteTabelaReferencias();

// The list's delete button: asks, then deletes the row.  False when not confirmed.
bool ExcluirReferencia(const QString& recno);
// The coupon period the panel opens with: the first of the server's month
// and the server's date ("dd/mm/yyyy").
std::pair<QString, QString> PeriodoCuponsInicial();

// The lines the "Importação" page lists: manufacturer code, description and
// discount of the movement's lines (removed ones left out), in the screen's
// order (the code when none).
QString SqlLinhasImportacao(const QString& tabelaDetalhe, const QString& numero, const QString& empresa,
                            const QString& ordem);

// The key search of the reference panel: the screen's list shows the last
// fifty documents of the screen's kind, the latest first.
void AbreDocumentosReferenciaveis(NotaFiscal& nota);

// ---- transport -------------------------------------------------------------------------

struct TransporteMovimento {
    double quantidade = 0, pesoBruto = 0, pesoLiquido = 0;
};
// Quantity (cut to whole units) and weights of the movement's lines (type
// "R" left out); a line whose product is missing weighs one per unit.
TransporteMovimento CalculaTransporteMovimento(const QString& tabelaDetalhe, const QString& numero,
                                               const QString& empresa);
// Writes them into every row of the workstation's table.
bool GravaTransporteMovimento(const TransporteMovimento& t);
// The freight spread on the lines, and whether the freight field is then read only.
double FreteDasLinhas(const QString& tabelaDetalhe, const QString& numero, const QString& empresa);
// Copies the carrier of that name (any case); false when it is not registered.
bool EscolheTransportadora(const QString& nome);
// Clears the carrier of the workstation's row, keeping freight payer and weights.
bool LimpaTransportadora();
// The "Transportadora" button: the carrier register (TTabelasAdmin's
// EditarTransportadora, through the form registry).
void AbrirCadastroTransportadoras();
// The hidden payer buttons: "0" issuer, "1" recipient.
bool DefineFretePorConta(const QString& valor);

}  // namespace fiscal
