#pragma once
// The numbers behind the registration window, kept apart from its widgets so
// that they can be checked without a screen: how a display mode opens and
// shows the table, how wide the window gets, and where the labelled edits of
// the complementary page go.

#include <QString>
#include <array>
#include <functional>
#include <vector>

// What a display mode of DefineTabela asks: "" or "M" or a whole number above
// 0 open the dataset; "M" and every mode that does not open it show the
// window modally.
struct ModoExibicao {
    bool abre = false;
    bool modal = false;
};
ModoExibicao InterpretaModoExibicao(const QString& modo);

// The counting caption: a blank, the title, " - ", the rows and " Registro(s)".
QString LegendaContagem(const QString& titulo, int registros);

// The window width: the grid's columns plus 80, at most the screen less 30;
// three datasets take 90 % of the screen; `envelope` just the toolbar up to
// the number button plus 5.  `direitaGeraNumero` is that button's right edge.
int LarguraJanelaTabelas(int larguraTela, int somaColunas, const QString& conjunto, const QString& tabela,
                         int direitaGeraNumero);

// The complementary page: 52 column campos in five rows (0-10, 11-19, 21-29,
// 31-40, 41-51; campos 20 and 30 are never laid out).
inline constexpr int SlotsComplementares = 52;
using CamposComplementaresSlots = std::array<QString, SlotsComplementares>;

struct ItemComplemento {
    int slot = 0;
    int linha = 0;     // 1..5
    int esquerda = 0;
    int largura = 0;
};
struct LayoutComplemento {
    std::vector<ItemComplemento> itens;
    std::array<bool, 5> linhas{};  // rows shown
    bool pagina = false;           // the page (and the page control) shown
    int alturaPg = 0;
};
// `largura` gives a column's display width in characters.  A row is shown
// when its first slot holds a column; the page control then gets the last
// shown row's height times (its number + 1), or 30 % of the window without
// any row.
LayoutComplemento CalculaPaginaComplementar(const CamposComplementaresSlots& campos,
                                            const std::function<int(const QString&)>& largura, int larguraPainel,
                                            int alturaLinha, int alturaJanela);

// The picture page of the registration window: its caption, the picture
// column it shows and stores, whether it becomes the active page, and the
// largest picture taken (pixels each way).  By the table of the generic
// dataset, or by the breed dataset; an empty column means no picture page.
struct PaginaImagemTabela {
    QString legenda;
    QString coluna;
    bool ativa = false;
    int lado = 400;
};
PaginaImagemTabela PaginaImagemDe(const QString& tabela, const QString& conjunto);
