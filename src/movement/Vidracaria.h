#pragma once
// The glass cutting sheet's rules: how a piece's sizes are charged (rounded
// up by the product's cutting rule, with a minimum charged height for tall
// pieces), the row's price and total, and the transfer of the sheet's pieces
// into a movement (or onto the counter's line list) as item lines.
//
// The sheet itself is the workstation's scratch table `vidro`.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

enum class RegraCorte { Nenhuma, Dez, Cinco };

// The product's rule from its `EstoqueExtra3`: "10" the 10 cm rule, a text
// whose integer value is 5 the 5 cm rule, anything else none.
RegraCorte RegraCorteProduto(const QString& estoqueExtra3);

// A size in metres rounded up to the next 10 cm (Arredonda100) or 5 cm
// (Arredonda50), worked on whole millimetres.  Sizes from 0.001 to 0.009 m
// and from 1.001 to 1.009 m come back unchanged.
double Arredonda100(double metros);
double Arredonda50(double metros);
double ArredondaCorte(RegraCorte regra, double metros);

struct PecaVidro {
    double qtde = 1, altura = 0, largura = 0, unitario = 0;  // sizes in metres, price per m²
};
struct CalculoVidro {
    double alturaCobrada = 0, larguraCobrada = 0;
    double cortar = 0;  // m² to cut
    double cobrar = 0;  // m² to charge
    double base = 0;    // price of one piece
};
// Pieces taller than 1.91 m are charged at least 2.2 m high.
CalculoVidro CalculaVidro(RegraCorte regra, const PecaVidro& peca);
// What the "Centro" display shows after the height (`altura` true) or the
// width was edited.
double CentroVidro(RegraCorte regra, const PecaVidro& peca, bool altura);
// The row's total: charged area times price, cut to 2 decimals with the
// round-off method "T" (any method but "A" counts as "T"), rounded with "A".
double TotalVidro(double cobrar, double unitario, const QString& metodoAproximacao);

// The text a transferred line carries: " [Q=2 A=1,250 L=0,800]".
QString SufixoVidro(double qtde, double altura, double largura);

// Why a row cannot be saved (the message after the nickname), empty when it
// can.  `campo` tells the column to select: "codigo", "altura", "largura".
QString RecusaLinhaVidro(const QString& codigo, double altura, double largura, QString* campo = nullptr);

// The cutting table's printout (raw text, 79 columns): the company, the
// party lines, the delivery forecast as typed and one line per piece.
struct LinhaCorte {
    double qtde = 0, altura = 0, largura = 0, cobrar = 0, total = 0;
    QString descricao;
};
QStringList LinhasCorteVidro(const QString& nomeEmpresa, const QString& cliente, const QString& vendedor,
                             const QString& previsaoEntrega, const QList<LinhaCorte>& linhas, int decimais);

// The movement the sheet was opened for (the sales screen's hand-over).
struct MovimentoVidro {
    QString usuario, modo, tipo, maquina, numero, empresa;
};

// Moves the sheet's pieces into the movement as item lines (quantity = the
// charged area), moving stock by the kind, in one unit; then empties the
// sheet.  Without a movement number the pieces go to the counter's line list
// (`itbalcao<n>`), equal codes adding up.  False after telling why.
bool TransferirVidro(const MovimentoVidro& movimento);

// Asked after each line of a transfer into a movement; false gives it up.
inline std::function<bool(const QString& etapa)> EtapaVidroGancho;
