#pragma once
// The taxes of movement lines: ICMS and ICMS-ST of a movement's lines and
// header, the interstate rate difference (DIFAL) for a non-contributor of
// another state, the tax codes a line takes from the product, the customer
// and the tax code table, the PIS/COFINS codes and values, and the landed
// unit cost of a purchase line.
//
// Numbers cross these routines as display text ("1.250,5"); statements go
// to the shared database through ExecutaSql, so a caller's Transacao on the
// shared connection takes them in.
#include "movement/TotaisMovimento.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class Conexao;
class Consulta;

// The document totals the last CalcularIcmsItens left, read by its caller
// right after the call (set to 0 at the start of every call).
inline double TotalBaseIcms = 0, TotalIcms = 0, TotalBaseIcmsSt = 0, TotalIcmsSt = 0, TotalIpi = 0;

// ICMS and ICMS-ST bases and values of every line of the movement (or of the
// one line `linha`, a recno), written into the lines and into the header of
// the line table ("vendadet" → "venda", "dethst" → "movihst" ...).  Lines
// and headers whose values the user typed (userAltBaseReg "S") keep them,
// and the header totals are the sums of what the lines hold.  A Simples
// Nacional company stores nulls; the totals above still hold the figures.
// False when a statement failed or a read the values come from did (the
// customer, the state, the lines, the header, the products): a unit it
// runs in must not stand with taxes worked out from what was not read.
// `leituras`, for the whole document on the shared connection: what a
// line's save takes from the same read.
struct LeiturasDoDocumento {
    // Out: what the lines read add up to (as SomaLinhasDocumento sums
    // them); left empty when the read failed.
    std::optional<SomasLinhas> somas;
    // In: the line whose tax type, PIS/COFINS and DIFAL read (as
    // DefinirCstPisCofins makes it, rewriting) joins the read, and where
    // the rows read are kept (on that line when it was read).
    QString linhaPis;
    Consulta* linhas = nullptr;
    // In: what another read of one line would bring (its columns and joins,
    // each join kept to that line's row by "l.recno=... and "), and the
    // sale header table whose row the joins bring.
    QString colunasJuntas, juncoesJuntas, cabecalhoJunto;
    // Out: whether they came with the document's only sale header, with
    // what the routine wrote to that header after the read (its fields and
    // the server's text of their new values, a null array for a null).
    bool juntasLidas = false;
    QList<QPair<QString, QByteArray>> escritasCabecalho;
};
[[nodiscard]] bool CalcularIcmsItens(const QString& tabela, const QString& cliente, const QString& empresa,
                       const QString& numero, const QString& acrescimo, const QString& importacao,
                       const QString& linha = QString(), Conexao* conexao = nullptr,
                       LeiturasDoDocumento* leituras = nullptr);

// The DIFAL group of one line sold to a non-contributor of another state,
// and the three value totals of its header; a company of the Simples
// Nacional owes none, and its line gets the values of a line without ICMS.
// The regime code is the company's (CrtDaEmpresa) unless the caller, who
// knows it already (the note's), gives it.  False when a read or a write
// failed.
[[nodiscard]] bool CalcularDifalItem(const QString& tabela, const QString& recno, const QString& crt = QString());

// "[<reducao>](<icms>)" of the tax code, the company's row first, else any
// row of the code; "[-](-)" when there is none.
QString BuscarTributo(const QString& empresa, const QString& codigo);
// The reduction and the rate of an answer of BuscarTributo; false for "[-](-)".
bool LeTributo(const QString& resposta, QString* reducao, QString* aliquota);

// Whether the product is charged ICMS, by its switches: "Cobrar ICMS"
// (`CobrarIcms`) for a product without a Simples Nacional code, "Cobrar ICMS
// Simples Nacional" (`CobrarIcmsSN`) for one with it (`tributariasimples`).
// Only then does a line take the product's own rate.
bool ProdutoCobraIcms(const QString& cobrarIcms, const QString& cobrarIcmsSN, const QString& tributariaSimples);

// Sets IcmsSubstituicao, LucroPresumido, Icms, mva and ReducaoBase of the
// current line (in edit) from the product, its tax code and the states of
// the partner and of the company; FormProceda->PrecoCliente receives the
// customer's price level.  Nothing when the ICMS column is not shown.
void DefinirIcmsCliente(const QString& empresa, const QString& codigo, bool mensagens, bool icmsVisivel,
                        Consulta& linha, const QString& nomeTipo, const QString& cliente);

// The interstate rate a line of the movement `numero` (its kind's code
// `tipo`, its tax code `sittrib`) takes when the movement's partner -- the
// header's customer, or its supplier for the kinds of a supplier -- holds a
// state registration in another state: the law's for the two states and the
// goods' origin (AliquotaInterestadualDoMovimento).  0 for any other line,
// a Simples Nacional company's and a CSOSN's included, and when the header
// or its partner cannot be read.
double AliquotaEntreContribuintesDoMovimento(const QString& tabelaLinhas, const QString& empresa, const QString& numero,
                                             const QString& tipo, const QString& sittrib);

// What the user is told when the taxes of a movement's items could not be
// worked out (the statement that failed is in the activity log).
QString TextoImpostosNaoCalculados(const QString& numero);

// Brings the rate, tax code, CFOP, NCM and base reduction of every line of a
// sale in line with the product and its tax code.  The rate is the tax
// code's when the code's row holds one, else the product's own when the
// product is charged ICMS (ProdutoCobraIcms), else 0.  False when a read or
// a write failed.
[[nodiscard]] bool AtualizarTributacaoItens(const QString& empresa, const QString& numero);

// The tax type, DIFAL and PIS/COFINS data of one line.  The kind chooses the
// table ("0", "3": osdet; "fuvelacompra": movdet; otherwise vendadet) and,
// for a purchase ("2"), the product's purchase classes.  Without
// `sobrescreve` a line that has a PIS code keeps its PIS/COFINS data.
// `lida`: the line's row of that read already made (CalcularIcmsItens with
// `linhaPis`), on the line.  False when a read or a write failed.
[[nodiscard]] bool DefinirCstPisCofins(const QString& recno, const QString& tipo, bool sobrescreve, const Consulta* lida = nullptr);
// The line table of a kind as DefinirCstPisCofins chooses it.
QString TabelaPisCofins(const QString& tipo);

// The landed unit cost of the current purchase line: price less discount
// plus IPI, ICMS-ST, PIS and COFINS (rates `taxa1`, `taxa2`, %), its share
// of the header's freight, surcharge and import charges less its share of
// the header's discount, and the ICMS difference of products so marked.
// With a third dataset, a value that cannot be read gives 0.
double CustoUnitarioCompra(Consulta& cabecalho, Consulta& linha, Consulta* terceiro, double mva,
                           double quantidade, const QString& taxa1, const QString& taxa2);
