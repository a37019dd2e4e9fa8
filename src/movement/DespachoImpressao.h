#pragma once
// What the sales screen's print dispatcher does for each print model: a
// table, read in order, from the model name the user picked to the one print
// routine that serves it (and, for the template models, the template and the
// data sets it reads).  The list of models a kind offers is PainelImpressao.h.
//
// The names are compared exactly, letter case included, in the table's
// order; a name that contains "ZOQ" is an in-house contract model; any other
// name is an installation-defined template (`impressaotipo`).

#include <QString>
#include <QStringList>

#include <vector>

enum class AcaoImpressao {
    ListagemProdutos,       // product listing by date and customer
    CompromissoDeposito,    // the deposit commitment of the collection
    FastReport,             // a template of ours over the report data module
    Nenhuma,                // prints nothing, on purpose
    ContratoInterno,        // the in-house contract templates ("ZOQ")
    NotaExpedicao,
    NotaCustodia,
    NotaLocacao,
    Contrato,               // the consignment contract
    NotaA4Foto,
    NotaA4UnidadeRelacionada,
    NotaA5,
    NotaA5Letter,
    ModeloNovo,             // the new-model quotation
    NotaA4,                 // the simple A4 note family
    CartaRapidaComprimida,
    FaturaPreImpressa,      // the invoice duplicate
    FaturaCompleta,
    Recibo,
    Etiqueta,               // address labels
    Bobina12,
    Bobina10,
    CaixaNotaVenda,         // the receipt printer's NotaVenda with the model as layout name
    CaixaTermica48,
    CaixaTermica41,
    CaixaComprovanteServico,
    CartaRapido,
    Boleto,
    FormularioInstalacao,   // installation-defined template (`impressaotipo`)
};

// One row of the dispatch.
struct ModeloDespacho {
    QString nome;            // the model name (empty on the rows found by rule)
    AcaoImpressao acao = AcaoImpressao::FormularioInstalacao;
    QString modelo;          // template file of the template models
    QChar conjunto;          // data-set family of the template models: A, B, C, D, E
};

// The named rows, in the order the dispatcher compares them.
const std::vector<ModeloDespacho>& TabelaDespachoImpressao();
// The row that runs for a model name: a named row, else the in-house
// contract row for a name containing "ZOQ" (with that model's template),
// else the installation-defined row.
ModeloDespacho DespachoDoModelo(const QString& nome);

// Whether the kind's party is a supplier for the prints: the kind's text
// occurs in "Compra,Pedido para Fornecedor,Frete / Remessa,Entrada Interna,
// Transferência Entrada,Devolução para Fornecedor" (a substring test, so
// "Compra Consignada" is a customer's kind and "Entrada" a supplier's).
bool LadoFornecedorImpressao(const QString& tipoTexto);

// What a template model opens before it runs: the query of each slot of the
// report data module ("Frx01" is slot 1).  `alternativa`: the query that
// replaces it when the first finds no row (a party that is only a prospect)
// or when the named column of its first row is empty (a company without a
// logo).
struct ConsultaModelo {
    int slot = 0;
    QString sql;
    QString alternativa;
    QString colunaVazia;     // empty: the alternative runs when the first gives no row
    bool local = false;      // on the workstation's local connection
};
// The movement that a template model reads.
struct MovimentoModelo {
    QString tabela, tabelaDetalhe;   // H and D of the screen's kind and mode
    QString empresa, numero, cliente, vendedor;
    QString sqlLinhas;               // the SQL text of the screen's line list
    bool ladoFornecedor = false;
};
// The queries of the family A..E (see the template models' table); every
// value through the quoting routine.
std::vector<ConsultaModelo> ConsultasModelo(QChar conjunto, const MovimentoModelo& m);

// The in-house contract models: the template of a "ZOQ" model name.
QString ModeloContratoInterno(const QString& nome);
