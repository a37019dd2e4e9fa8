#pragma once
// Label sheets from the label job list (`detalhe` of the scratch database):
// one label per unit of each line's quantity, up to seven side by side in
// one row of the scratch table `codbarra`, by the rules of the workstation's
// label type and settings.
#include <QList>
#include <QString>

#include <array>

// The fixed label types; any other text names a template (`impressaotipo`).
enum class TipoEtiqueta {
    Generica,        // "Genérica", or no type
    DuasColunas,     // "JetForm - 2 colunas"
    TresLinhas,      // "JetForm - 3 Linhas"
    TresLinhasII,    // "JetForm - 3 Linhas II"
    DuasLinhas,      // "JetForm - 2 Linhas"
    TresLinhasGrade, // "JetForm - 3 Linhas Grade"
    TresBarrasGrade, // "JetForm - 3 BARRAS Grade"
    VariosPrecos,    // "Vários Preços"
    Modelo,          // a template
};
TipoEtiqueta TipoDeEtiqueta(const QString& texto);
// How many labels a row of the type's sheet prints.
int PosicoesDaFolha(TipoEtiqueta tipo);

// One line of the job list.
struct LinhaEtiqueta {
    QString codigo, codigoFornecedor, descricao, local, extra1, extra2, extra3, grupo, gradeDesc1, gradeDesc2;
    double qtde = 0;
    std::array<double, 4> precos{};  // precovenda, precounitario, desconto, acrescimo
    double promocao = 0, revenda = 0, promocaoRevenda = 0;
};

// One label of a row (`codbarra` position k).
struct PosicaoEtiqueta {
    bool preenchida = false;
    QString cod, descricao, fab, local, fantasia, extra1, extra2, extra3, grupo, gradeDesc1, gradeDesc2;
    std::array<double, 4> precos{};  // Preco<k>, Preco<k>a, Preco<k>b, Preco<k>c
    double promocao = 0, revenda = 0, promocaoRevenda = 0;
};
struct LinhaFolha {
    std::array<PosicaoEtiqueta, 7> posicoes;
    // Written without the group, third extra and grid descriptions.
    bool curta = false;
    int etiquetas() const;
};

struct OpcoesGeracaoEtiqueta {
    TipoEtiqueta tipo = TipoEtiqueta::Generica;
    int qtdeColunas = 3;
    std::array<int, 4> parcelas{1, 1, 1, 1};  // "Vários Preços": Qt1..Qt4
    QString fantasia;                        // the company name on every label
};

// The labels a line gives: its quantity when it is a whole number, else 0.
int EtiquetasDaLinha(double qtde);
// The labels per row the type closes a row after, the settings' count
// limited to what its sheet prints.
int EtiquetasPorLinha(const OpcoesGeracaoEtiqueta& opcoes);
// The rows of the sheet, without an empty last row.
QList<LinhaFolha> MontaFolhaEtiquetas(const QList<LinhaEtiqueta>& linhas, const OpcoesGeracaoEtiqueta& opcoes);

// ---- on the scratch database ------------------------------------------------------------
// Reads the job list in `numero` order.
QList<LinhaEtiqueta> LeListaEtiquetas();
// Empties `codbarra` and writes the rows; the number of rows written (0 when
// the table could not be emptied).
int GravaFolhaEtiquetas(const QList<LinhaFolha>& folha);
// The whole print step's data: with the factory-code option the job list's
// codes become their factory codes first (and stay so); then the rows.
int GeraEtiquetas(const OpcoesGeracaoEtiqueta& opcoes, bool codigoFabrica);

// ---- the test sheet of the label settings ----------------------------------------------
// Seven rows of seven sample labels: numeric codes and factory codes drawn
// at random, a description long enough for two lines, row r priced r × 30,45,
// a location, the company and two extras.
QList<LinhaFolha> FolhaEtiquetasTeste();
// Whether the test sheet prints on the type: the tag sheets of two and three
// lines, the several-prices and generic sheets and the two-column sheet.
bool TipoImprimeTeste(TipoEtiqueta tipo);
