#pragma once
// The workstation's layout of the pre-printed booklet form (`configcarne`,
// local database): the paper's height and width and, for each of the four
// coupons of a sheet, the left, top and width of its seven fields, in report
// pixels.  Also the daily late interest the standard booklet prints.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

class Conexao;

namespace LayoutCarne {

struct Campo {
    const char* campo;    // the column stem ("cli", "End" ...)
    const char* amostra;  // the editor's sample caption and hint
};
// The seven fields in the order the table declares them.
const Campo* Campos();
constexpr int TotalCampos = 7;
// The 28 items, coupon by coupon field: "Cli1", "End1" ... "Val1", "cli2" ... "Val4".
const QStringList& Itens();
// The item's field stem and coupon ("Doc3" → "Doc", 3).
QString CampoDoItem(const QString& item);
int CupomDoItem(const QString& item);

struct Posicao {
    int esquerda = 0, topo = 0, largura = 0;
    bool operator==(const Posicao&) const = default;
};

struct Layout {
    QHash<QString, Posicao> itens;  // by item name
    double papelAlt = 0;
    int papelLargura = 0;
    QDateTime atualizado;
    bool existe = false;  // the row is there (an empty table shows every item at 0, 0)
};

// Reads the row ("select * from configcarne").  False when the table cannot
// be read; an empty table is not a failure.
bool Carrega(Conexao& local, Layout& layout, QString* erro = nullptr);
// Writes the 84 positions, the paper's size and the time of the save
// (`agora`) into the row, inserting it when the table is empty; only the
// columns that changed are written to an existing row.
bool Grava(Conexao& local, const Layout& layout, const QDateTime& agora, QString* erro = nullptr);

// Fills `impcarne` with two sheets of sample coupons (the editor's test print).
bool PreencheTeste(const QDate& hoje);

// The standard booklet's daily late interest of a coupon: the value times the
// monthly rate over the days of the due month, written "#,##0.00000".
double JurosDiario(double valorPrevisto, double jurosMoraMensal, const QDate& vencimento);
QString TextoJurosDiario(double valorPrevisto, double jurosMoraMensal, const QDate& vencimento);

}  // namespace LayoutCarne
