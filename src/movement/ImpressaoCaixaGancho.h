#pragma once
// How the movement screens reach the cash-register printing (which lives in
// the printing area, above this one): its print object fills these hooks at
// start-up.  Unset: nothing prints.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// NotaVenda's arguments, in their order.
struct PedidoNotaVenda {
    QString TabelaMovimento, TabelaItens, Empresa, Numero, Modo;
    QWidget* FormOrigem = nullptr;
    double ValorTroco = 0;
    QString PapelForcado, TabelaFinanceiro, TituloDocumento;
};
inline std::function<void(const PedidoNotaVenda& pedido)> NotaVendaGancho;
// A receipt layout called directly by name ("TermicaBobina4200_48col_7pixs",
// "TermicaBobina4200_41col_8pixs", "BobinaComprovanteServico",
// "ImpNotaExpedicao") with its text arguments in order.  False when the
// layout is not there.
inline std::function<bool(const QString& layout, const QStringList& argumentos)> LayoutCaixaGancho;
