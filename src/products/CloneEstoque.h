#pragma once
// Copying product rows ("Clonar estoque"): the product in focus into new
// codes of its company, the listed products into another company, the
// product in focus into every company of the group, or the listed products'
// prices and classification brought in line with another company.  A copy
// is a new `estoque` row with the balance at zero plus copies of the
// product's grid rows.  Each run writes in one unit.

#include <QString>
#include <functional>

enum class OpcaoClone { Unico, Empresa, Todas, IgualarPreco };
// The input a refusal sends the user back to.
enum class CampoClone { Nenhum, Quantidade, Codigo, EmpresaDestino, EmpresaOrigem };

struct PedidoCloneEstoque {
    OpcaoClone opcao = OpcaoClone::Unico;
    QString quantidade, codigo, empresaDestino, empresaOrigem;
};

// The code of clone `i` (from 0): the box's number plus i, zero-padded to
// the length of the trimmed box text; one clone of a box that is not a
// number above zero keeps the text itself.
QString CodigoClone(const QString& caixa, int i, int quantidade);

// Runs the option on the register's list statement and the product in
// focus, after the confirmation question.  False when it stopped (the
// message was shown; `campo` says where the user goes back to) or the
// unit failed.  `progresso`(position, maximum) follows the alignment.
bool ExecutaClone(const QString& sqlLista, const QString& recnoFoco, const PedidoCloneEstoque& pedido, CampoClone* campo = nullptr,
                  const std::function<void(int, int)>& progresso = {});
