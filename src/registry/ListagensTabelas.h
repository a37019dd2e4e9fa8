#pragma once
// The listings of the registration window as data: a listing key names a
// fixed column layout (title, field, width in report units, alignment,
// format, font, detail text, picture) poured into the portrait or landscape
// generic report; the print button chooses the key by the grid's dataset or
// by the table's name, some tables first laid out four or two records to a
// line in the scratch table `imptab`.
//
// Nothing here needs a widget: the layouts, the choice and the line
// preparation are checked without a report.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class Consulta;

struct ColunaListagemTabela {
    QString titulo;
    QString campo;
    int largura = 0;
    char alinha = 'L';      // L, R (right), C (centred)
    bool cresce = false;    // the cell grows with its text
    bool moeda = false;     // "#,##0.00"
    int fonte = 0;          // points; 0 keeps the report's
    QString formula;        // a computed column: "a-b-c" of fields (the net sale)
};

enum class DadosListagem { Grade, ImpTab, GradePropria };

struct LayoutListagem {
    QString chave;
    bool paisagem = false;
    DadosListagem dados = DadosListagem::Grade;
    std::vector<ColunaListagemTabela> colunas;
    QString memo;           // detail text under each row
    bool memoRico = false;  // ... as rich text
    QString imagem;         // picture field of each row (width 74, band 43)
    int fonteDados = 0;     // data rows' font
    QString tituloPrincipal; // overrides the table's caption
    bool terceiroLegenda = false;  // third title: the window's caption
};

// The layout of a key (exact, case counts), or nullptr.
const LayoutListagem* LayoutDeListagem(const QString& chave);
// The keys of the four-up listings and the titles of their four columns
// (`moeda`: the currency symbol for "Dolar").
bool ListagemQuatroColunas(const QString& chave, const QString& moeda, std::array<QString, 4>* titulos);

// How the print button lays a table out before the listing.
enum class PreparoImpressao { Nenhum, QuatroPorLinha, DoisPorLinha, PainelSemTipo, LinhasKit };

struct ImpressaoTabela {
    QString tabela;     // the table (or a dedicated dataset's name)
    PreparoImpressao preparo = PreparoImpressao::Nenhum;
    QString listagem;   // the listing key
    // The value(s) of one record: one for four-up, two for two-up.
    std::function<QStringList(const Consulta& registro, const QString& moeda)> valores;
};

// By the dedicated dataset on the grid (its name), then by the table name of
// the generic dataset; nullptr prints nothing.
const ImpressaoTabela* ImpressaoPorConjunto(const QString& conjunto);
const ImpressaoTabela* ImpressaoPorTabela(const QString& tabela);

// The scratch rows of the small tables: four values to a line, or two
// records of two values each; the last line keeps its empty places.
std::vector<std::array<QString, 4>> LinhasQuatroPorLinha(const QStringList& valores);
std::vector<std::array<QString, 4>> LinhasDoisPorLinha(const std::vector<QStringList>& registros);

// The price of a kit line: its own `valor` when above 0; otherwise the
// product's price of the level the first character of `tipopreco` names
// ("1".."4": sale, promotion, resale, resale promotion); with neither, 0.
double PrecoLinhaKit(double valor, const QString& tipopreco, const std::array<double, 4>& precos);
