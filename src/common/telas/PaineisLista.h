#pragma once
// The two panels the stock work lists (adjustment, batch prices) show over
// their grid: "Capturar produtos cadastro estoque" (group, subgroup,
// description and supplier, the first three with their drop-down pick
// lists) and "Localizar produto" (item number, code, description or an item
// range; typing in one criterion empties the others, the range excepted).
#include <QString>

class Consulta;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

struct PainelCaptura {
    QGroupBox* painel = nullptr;
    QLineEdit *grupo = nullptr, *subGrupo = nullptr, *descricao = nullptr, *fornecedor = nullptr;
    QPushButton *siga = nullptr, *saida = nullptr;
};
// Hidden until shown; its "Saída" only hides it.
PainelCaptura CriaPainelCaptura(QWidget* pai);

struct PainelBusca {
    QGroupBox* painel = nullptr;
    QLineEdit *numero = nullptr, *codigo = nullptr, *descricao = nullptr, *inicial = nullptr, *final_ = nullptr;
    QPushButton *siga = nullptr, *saida = nullptr;
};
// `nomeInicial`/`nomeFinal`: the object names of the range edits.
PainelBusca CriaPainelBusca(QWidget* pai, const QString& nomeInicial, const QString& nomeFinal);

// Runs the search on the list: moves to the item, code or description
// (refusing, after the message and with the focus on the edit, when there is
// none), or answers the range's where clause (" where recno>='1' and ...")
// for the caller to reopen the list with; empty otherwise.
QString BuscaNaLista(Consulta& lista, const PainelBusca& busca);
