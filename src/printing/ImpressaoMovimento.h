#pragma once
// The sales screen's own text layouts, without a window: the 10 cm and 12 cm
// roll receipts and the 80-column and compressed letters, each a function
// from the movement's data to the lines the raw printer gets; and the
// payment lines the A5 and A4 notes write in their memo.  Columns and
// numbers come from the receipts' one line builder (LinhasRecibo.h), so an
// amount is never written in exponent form.
//
// The loaders read what the screen has open (header row, line list,
// receivables list) into these plain values; a layout then reads nothing
// else, and its golden file pins it byte for byte.

#include <QString>
#include <QStringList>

#include <vector>

class Consulta;
class TRAWPrinter;

// The company texts of the logged-in company.
struct EmpresaImpressao {
    QString nome, endereco1, endereco2, titulo, moeda = QStringLiteral("R$");
    int decimais = 2;
};

// The movement header.
struct CabecalhoImpressao {
    QString empresa, numero, data, cliente, vendedor, observacao, nf, tipo, maquina;
    double desconto = 0, acrescimo = 0, total = 0, frete = 0;
};

// One line of the movement; `tipo` "R" is a removed line.  `localizacao` and
// `fornecedor` are of the line's product (empty when it is gone).
struct LinhaImpressao {
    QString tipo, codigo, codigoFornecedor, descricao, qtde, unidade, ipi, localizacao, fornecedor;
    double quantidade = 0, precoVenda = 0, vlDesconto = 0, total = 0;
};

// The customer row of the movement's name; `existe` false when there is none.
struct ClienteMovimento {
    bool existe = false;
    QString nome, fantasia, cpf, cgc, inscricao, foneResidencial, foneComercial, logradouro, endereco, numero, bairro,
        cep, referencia, cidade, estado, apelido;
};

// One receivable or payable of the movement.  `previsto` and `real` are the
// stored values; `previstoTaxa` and `realTaxa` the values grossed up by the
// payment form's administration fee (ValorComTaxaAdministracao).
struct ParcelaImpressao {
    QString empresa, documento, tipo, vencimento, pagamento, forma, numeroDocumento, recno;
    double previsto = 0, real = 0, previstoTaxa = 0, realTaxa = 0;
};

struct MovimentoImpressao {
    EmpresaImpressao empresa;
    CabecalhoImpressao cabecalho;
    std::vector<LinhaImpressao> linhas;
    ClienteMovimento cliente;
    std::vector<ParcelaImpressao> parcelas;
    QString dataAtual, horaAtual;   // the server's date and the workstation's time (letters)
};

// ---- the layouts ------------------------------------------------------------------------------
// Lines without their line ends; the first printable line of the receipts
// starts with byte 15.
QStringList Bobina10(const MovimentoImpressao& m);
QStringList Bobina12(const MovimentoImpressao& m);
// The 80-column letter: its title is the configured title of the kind's
// group (empty for the others); its payment lines are the rows found by
// number prefix and customer.
QStringList CartaRapido(const MovimentoImpressao& m, const QString& tituloTipo);
// The 135-column compressed letter of a customer return.
QStringList CartaRapidaComprimida(const MovimentoImpressao& m);

// Sends the lines as one raw job.  A printer that cannot be opened is told
// to the user and written to the activity log, and nothing is sent (false).
bool ImprimeLinhasBrutas(TRAWPrinter& impressora, const QStringList& linhas, const QString& titulo);

// ---- the notes' payment lines ---------------------------------------------------------------
// The A5 note's walk over the receivables from the current row: it stops at
// another company's row, and at a row that is not the movement's (by number,
// or by "<nf>-F" for a document that does not begin with "VN"); it lists the
// rows the movement's kind code pays or receives.
QStringList LinhasPagamentoA5(const CabecalhoImpressao& c, const std::vector<ParcelaImpressao>& parcelas,
                              const QString& moeda);
// The memo's height for k payment lines (one more than those listed) and an
// observation of m lines.
int AlturaMemoA5(int linhasPagamento, int linhasObservacao);
// The related-unit and rental notes' line of one receivable: "Pag Doc:" ...
// "  Doc.:" and, when paid, "  Pago:" with date and amount.
QString LinhaPagamentoA4(const ParcelaImpressao& p, const QString& moeda);

// ---- the loaders ------------------------------------------------------------------------------
EmpresaImpressao EmpresaAtual();
CabecalhoImpressao LeCabecalho(Consulta& venda);
// The lines from the first row (the dataset is left on its first row);
// `produtos` reads each line's product (location and supplier).
std::vector<LinhaImpressao> LeLinhas(Consulta& linhas, bool produtos);
ClienteMovimento LeCliente(const QString& fantasia);
// The rows from the first (or from the current one), with their grossed-up
// values for the dataset's SQL text; the dataset is put back on its first row.
std::vector<ParcelaImpressao> LeParcelas(Consulta& recpag, bool doAtual = false);
