#pragma once
// The price chooser of the sales screens: which of a product's four price
// levels applies.  A caller that knows the customer's level gets that price
// at once; otherwise the chooser lists the levels that have a price and the
// user picks one with a key.  The chosen price goes, as text, to
// FormProceda->PrecoEscolhido (left as it was when nothing was chosen).
//
// Levels: 1 PrecoVenda, 2 PrecoPromocao, 3 PrecoRevenda, 4
// PrecoPromocaoRevenda (columns of `estoque`).  The kind a caller hands over
// is "1" to "4", "0" or empty for every level, or a list such as "1,3".

#include <QString>
#include <QVector>

#include <array>
#include <functional>

struct PrecosProduto {
    double venda = 0.0;
    double promocao = 0.0;
    double revenda = 0.0;
    double promocaoRevenda = 0.0;
    double nivel(int n) const;  // 1..4
};

// One row of the chooser: the key to press, the level's name, the price text
// (right-aligned by blanks to 10 characters).
struct LinhaPreco {
    QString tipo;
    QString nome;
    QString preco;
};

struct EscolhaPreco {
    enum class Acao {
        Direto,   // `preco` is the answer
        Nenhum,   // a kind that names no level: nothing is chosen
        Painel,   // show the chooser with `linhas`
        Fechar,   // fewer than two rows: nothing is chosen
    };
    Acao acao = Acao::Nenhum;
    QString preco;
    QVector<LinhaPreco> linhas;
};

// The price as the chooser writes it: cut (not rounded) to `decimais`
// decimals, with thousands points and a decimal comma.
QString TextoPreco(double valor, int decimais);

// The names of the four levels: the configured names (the settings loader
// sets the hook), each empty one replaced by the currency symbol followed by
// " Venda", " Promoção", " Revenda" and " Prom Revenda".
inline std::function<std::array<QString, 4>()> NomesPrecoGancho;
std::array<QString, 4> NomesPreco();

// What the chooser does for these prices and this kind.
EscolhaPreco MontaEscolhaPreco(const PrecosProduto& precos, const QString& tipoPreco,
                               const std::array<QString, 4>& nomes, int decimais);

// Sets FormProceda->PrecoEscolhido for the product of `estoque` with that
// recno, or shows the chooser (modal).  Nothing happens for a product that
// does not exist.  `corModulo`: the colour of the chooser's title.
void EscolhePrecoProduto(qint64 recno, const QString& tipoPreco, long long corModulo = 5723991);

// The chooser window: shows the rows and answers the chosen price, empty
// when nothing was chosen.  Installed by the screens at start-up; without it
// nothing is chosen.
inline std::function<QString(const QVector<LinhaPreco>& linhas, long long corModulo)> JanelaEscolhePrecoGancho;
