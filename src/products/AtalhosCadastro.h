#pragma once
// The product register's keyboard: which command a key runs, decided from the
// key, its modifiers and the register's state, apart from the window so the
// table can be checked whole.
#include <QString>
#include <Qt>

enum class AcaoAtalho {
    Nenhuma,         // the key goes on to the control
    Engole,          // swallowed, nothing runs
    Encerra,         // Ctrl+Delete: the action ends silently
    Ajuda,
    FocaPrecoVenda,  // Alt+V
    Calendario,
    Excluir,
    FiltraFechando,  // the filter with the "Filtrar Agora" button as sender
    AbreFiltro,
    LimpaFiltro,
    CancelaAtual,
    FiltraImprime,
    Imprime,
    FiltraAberto,    // the filter without a sender: the panel stays open
    Gravar,
    Clonar,
    Calculadora,
    Pagina,          // Alt+1 ... Alt+9 (see `pagina`)
    Incluir,
};

struct EstadoAtalho {
    bool painelFiltro = false;
    bool calendario = true, excluir = true, imprimir = true, gravar = true, clonar = true, calculadora = true,
         incluir = true;
};

struct DecisaoAtalho {
    AcaoAtalho acao = AcaoAtalho::Nenhuma;
    int pagina = 0;  // 1 to 9 for AcaoAtalho::Pagina
    bool operator==(const DecisaoAtalho&) const = default;
};

// The key-down handler's table (F3, Delete in boxes and Tab at the grid's
// last column depend on the control and are the screen's).
DecisaoAtalho DecideAtalhoCadastro(int tecla, Qt::KeyboardModifiers modificadores, const EstadoAtalho& estado);

// The boxes where a typed "." is the decimal comma.
bool CaixaDecimal(const QString& nomeControle);
// "." typed into the box (or anywhere while the product grid stands on
// "Mínimo" or the quotation grid on its sale price) becomes ",".
bool PontoViraVirgula(const QString& nomeControle, const QString& colunaProduto, const QString& colunaCotacao,
                      bool paginaImpostosEditavel);
