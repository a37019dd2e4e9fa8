#pragma once
// The price levels of a product as the sales screen's two small dialogs see
// them: the level choice (six levels: 1 sale, 2 resale, 3 cost, 4
// promotional sale, 5 promotional resale, 6 purchase) and the price edit
// (the four sale levels).  Which levels appear depends on the user's rights
// and the network options; the chosen price is handed over multiplied by
// the day's dollar factor.
#include <QList>
#include <QString>

#include <array>

// The six prices of a product's `estoque` row, by level (index 1 to 6).
struct PrecosNiveis {
    bool achado = false;
    std::array<double, 7> preco{};
};
// The column of `estoque` of a level (1 to 6); empty for any other number.
QString ColunaNivelPreco(int nivel);
// Reads the six prices of the product row with that recno.
PrecosNiveis LePrecosNiveis(const QString& recno);

// The level a customer's price level takes without a choice: "1" sale (1),
// "2" promotional sale (4), "3" resale (2), "4" promotional resale (5); 0
// for any other text or number.
int NivelDoCliente(const QString& precoCliente);

// A level the choice offers, with its caption
// "   <n> - <name> = <price>".
struct NivelOferecido {
    int nivel = 0;
    QString legenda;
    double preco = 0;
};
// The levels offered, in order 1 to 6: level 1 whenever the option
// "VisivelPrecoVenda" is on; the others with their right and option and a
// price above 0.
QList<NivelOferecido> NiveisOferecidos(const PrecosNiveis& precos);

// The price handed over for a level: the price times the dollar factor, as
// the screens read a typed number ("52", "12,5"); "0" for nothing.
QString PrecoEntregue(double preco);

// The four sale levels of the price edit (columns precovenda,
// precorevenda, precopromocao, precopromocaorevenda), each with its caption
// ("   " + the level's name) and whether the user may change it.
struct NivelEditavel {
    QString coluna, legenda;
    bool visivel = false;
};
std::array<NivelEditavel, 4> NiveisEditaveis();
