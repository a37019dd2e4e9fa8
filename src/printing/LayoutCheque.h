#pragma once
// Where each item of a bank's cheque prints: the sixteen position columns of
// the bank's `banco` row, in report pixels from the cheque's top left corner
// (the editor's cheque picture and the print surface share that origin and
// scale, so a saved value is the printed label's place unchanged).

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

class Conexao;

namespace LayoutCheque {

struct Posicao {
    int topo = 0, esquerda = 0;
    bool operator==(const Posicao&) const = default;
};
using Layout = QHash<QString, Posicao>;

// The editor's eight items, in order: "Valor", "Extenso1", "Extenso2",
// "Nominal", "Cidade", "Dia", "Mes", "Ano".
const QStringList& Itens();
// The stem of an item's two columns ("Extenso1" → "ChequeExtenso").
QString Coluna(const QString& item);
// The layout a bank gets the first time it is shown.
Layout Padrao();

// Reads the layout of the bank row (by recno).  A bank without a city top
// gets the default city, one without an amount top the defaults of the other
// six, both stored at once; a second words line at top 0 is placed at its
// default on screen only.  `atualizado` gets the row's last save.  False
// with the reason when the row cannot be read or written.
bool Carrega(Conexao& conexao, qint64 recno, Layout& layout, QDateTime* atualizado = nullptr, QString* erro = nullptr);
// Writes the eight items' positions and the time of the save into the row:
// only the columns that changed, logged.
bool Grava(Conexao& conexao, qint64 recno, const Layout& layout, QDateTime* quando = nullptr, QString* erro = nullptr);

// The bank row of an account (conta.clienteconta; the bank name of the
// account found in banco.descricao whatever its case).
enum class Busca { ContaAusente, BancoAusente, Encontrado };
Busca BancoDaConta(Conexao& conexao, const QString& conta, qint64* recno, QString* nomeBanco = nullptr);

}  // namespace LayoutCheque
