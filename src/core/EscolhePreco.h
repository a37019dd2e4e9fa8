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

#include <QDialog>
#include <QString>
#include <QVector>

#include <array>
#include <functional>

class QLabel;
class QTableWidget;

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

// The chooser window ("PnPreco" of the global-state form).
class TEscolhePreco : public QDialog {
    Q_OBJECT
public:
    TEscolhePreco(const QVector<LinhaPreco>& linhas, long long corModulo, QWidget* pai = nullptr);

    // The key handler of the grid: Enter takes the current row, "1" to "4"
    // that row, Esc row 1; a row whose price is 0 is refused with a message.
    // Any other key moves to the first row whose key begins with it.
    void DbgPrecoKeyPress(int tecla, const QString& texto);

    // The chosen price (trimmed); empty while nothing was chosen.
    const QString& escolhido() const { return escolhido_; }

    QLabel* TituloPreco = nullptr;
    QTableWidget* DbgPreco = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    // The price cell of row n (1-based); "0" for a row the grid does not have.
    QString precoDaLinha(int n) const;
    void escolhe(int n);

    QVector<LinhaPreco> linhas_;
    QString escolhido_;
};
