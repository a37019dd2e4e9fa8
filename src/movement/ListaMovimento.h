#pragma once
// The texts the sales screen opens: the movement list of the current kind
// (with its filter, the movements included since the kind was chosen, its
// order and row limit), the count of the kind's movements, the lines of one
// movement; the caption after a scroll; the percentage discount field.
#include "movement/EstMovDb.h"

#include <QString>

struct ParametrosLista {
    QString colunaOrdem = QStringLiteral("data");  // a column of the header table
    QString direcao = QStringLiteral("desc");      // "desc" or empty
    bool mostrar10 = true;                         // "Mostrar 10 Registros"
    bool filtroItensEmUso = false;                 // a product field of the filter panel is filled
    bool filtroAtivo = false;                      // the filter panel's conditions are applied
};

// The list statement (opened on the header dataset).
QString MontaMovimento(const ConfiguracaoMovimento& cfg, const ParametrosLista& p);
// The statement that counts what the list statement finds, without its order
// and limit.
QString ContaMovimentos(const QString& sqlLista, const QString& tabelaMovimento);
// The lines of one movement, ordered by `ordem` ("Recno" when none is given,
// except for quotations and a list sorted by the item grid's title); an empty
// result of the kind's line table when there is no movement or no order.
QString MontaDetalhe(const ConfiguracaoMovimento& cfg, const QString& empresa, const QString& numero,
                     const QString& ordem, bool ordemItens = false);
// The order column of the list for the field of the header grid's sort column.
QString MontaOrdem(const QString& campoColuna);

// The caption after a scroll: the kind's caption up to "(Qtde Itens=", then
// the line count and the list total.
QString LegendaComItens(const QString& legenda, int itens, bool historico, int totalMovimentos);

// The percentage discount field.
QString PercentualDesconto(double total, double descontoTotal);  // 2 decimals; "0,00" without discount
struct ResultadoPercentual {
    bool altera = false;    // the header takes `descontoTotal`
    bool recusado = false;  // refused: show `mensagem`, field back to `mostrado`
    QString descontoTotal;  // "#,##0.00"
    QString mostrado;
    QString mensagem;       // without the user's name in front
};
ResultadoPercentual AplicaPercentualDesconto(double total, double descontoTotal, const QString& digitado,
                                             bool temReceber, const QString& numero);
