#pragma once
// Movement rows written straight into the database by other modules, without
// the sales screen: one line with its checks, completion from the product,
// price by time of day, commission, PIS/COFINS codes and stock move; one
// header numbered from the document counters.  Both join a transaction the
// caller has open on the shared connection.
#include <QString>

// The line's values as display text ("1.250,5", "dd/mm/yyyy"); empty means
// the caller gives none.
struct ItemMovimento {
    QString Numero, Maquina, Codigo, Tipo, Descricao, CodigoFornecedor, Detalhada, ClassificacaoFiscal;
    QString PrecoVenda, Total, Icms, ReducaoBase, Qtde, Desconto, Acrescimo, VlDesconto, VlAcrescimo;
    QString SitTrib, Unidade, Vendedor, totalizador, indicador_cancelado, qtd_cancelado, valor_cancelado;
    QString canc_acres_item, iss, indic_arrend_truc, indic_producao, Comissao, VlComissao, converte, natureza;
    QString ipi, vlipi, Data, inicioservico, empresabaixa, IcmsSubstituicao, mva, qtderelacionada;
    QString reducaoicmssubstituicao;
};

// Inserts the line into `tabela` and returns its recno; empty when a check
// refused it (after its message) or the insert failed.  `estoque` "S" (any
// case) moves the stock of the stock-bearing company.  `validaSaldo` false
// skips the balance checks of an exit line (a line that moves no stock, such
// as a joined pre-order's, needs none, and its caller's unit may ask nothing).
QString IncluirItemMovimento(const QString& tabela, const QString& estoque, const QString& empresa,
                             const ItemMovimento& item, bool validaSaldo = true);

struct CabecalhoMovimento {
    QString placa, Cliente, Operador, Tipo, TipoContador, vendedor, descontototal, acrescimototal, Total;
    QString comissao, frete, serie, modelo, observacao, natureza, nf, Numero, abertura, destinatario;
    QString defeitoreclamado;
};

// Inserts a header and returns its number (the given one, else the next of
// the counter kind); empty when the insert failed.
QString GerarMovimento(const QString& tabela, const QString& empresa, const QString& maquina,
                       const CabecalhoMovimento& cabecalho);

// Whether the product may be used: it exists, is active and, unless negative
// stock is allowed, has the quantity (the user may have the balance
// recounted).  By recno when given, else by company and code.
bool ValidarItemEstoque(const QString& recno, const QString& empresa, const QString& codigo,
                        const QString& quantidade);

// False, after a message, when the product's unit takes only whole
// quantities (UnidadeInteira) and the quantity has a fraction.
bool ValidarQuantidadeInteira(const QString& empresa, const QString& codigo, const QString& quantidade);
