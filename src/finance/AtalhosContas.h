#pragma once
// The finance entries screen's Alt+letter keys as data: which button a key
// runs in each state of the screen.  The screen runs the button only while
// it is visible and (unless the row says otherwise) enabled; Alt with Shift
// or Ctrl is no shortcut.

#include "common/PesquisaF3.h"

#include <QString>
#include <Qt>
#include <optional>

namespace AtalhosContas {

enum class Painel { Nenhum, Distribuir, Filtro };

struct Atalho {
    QString botao;              // the button's object name; empty: no shortcut
    bool exigeHabilitado = true;
};

Atalho BotaoDoAtalho(int tecla, Qt::KeyboardModifiers modificadores, Painel painel);

// The search windows of the F3 to F6 keys on the list grid and on the
// distribution grid.  The client column searches by the label the entry type
// gave it ("Cliente[F3] Func[F4] Reven[F5]", "Fornec[F3] Funcion[F4]
// Indica[F5] Reven[F6]", "Revenda [ F3 ] Funcionário [ F4 ]").
enum class Grade { Lista, Distribuicao };

struct Pesquisa {
    ArgumentosPesquisaF3 argumentos;  // without the receiving field
    QString destino;                  // the column that receives the value
    // The chosen record's company, looked up by name in `tabelaEmpresa` (its
    // column `colunaNome`), is offered to the entry; `quem` names it in the
    // question ("cliente", "funcionário", "fornecedor").  Empty: no check.
    QString tabelaEmpresa, colunaNome, quem;
    bool fichaCliente = false;  // the customer desk instead of a window
    bool soAvanca = false;      // no search; the grid only moves on
};

// Nothing when the key opens no search on that column.  `empresa` is the
// entry's company (it narrows the employees), quoted here.
std::optional<Pesquisa> PesquisaDaTecla(Grade grade, const QString& campo, const QString& rotuloCliente, int tecla,
                                        const QString& empresa);

// The question asked when the chosen record's company differs from the entry's.
QString PerguntaEmpresa(const QString& usuario, const QString& empresaLancamento, const QString& quem,
                        const QString& empresaEscolhida);

}  // namespace AtalhosContas
