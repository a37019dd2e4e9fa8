#pragma once
// The replication peer of this workstation (local table `ipsincronia`) and
// the column map of the text import (`migratxt`), as the configuration
// editor writes them.  A peer is stored only once its server answers and
// holds a Zelvar database; the workstation replicates to it after the next
// start.

#include <QList>
#include <QString>
#include <QStringList>

class Consulta;

// The default database of a new peer: this installation's own name.
QString BancoPadraoReplicacao();
// Defaults of a new peer row and the checks before it is posted: a refusal
// is shown and the post does not happen.
void InstalaRegrasIpSincronia(Consulta& ipSincronia);
// Why the peer cannot be stored (empty: it can): the address answers, and a
// connection with the row's user, password and database reads a customer.
QString RecusaPeerReplicacao(const QString& ip, const QString& login, const QString& senha, const QString& banco);

// One line of the text-import map: "(<column>)", blanks up to the 25th
// character after the parenthesis, "[Ini=<nnn> Fim=<nnn>]".
QString LinhaMapaTxt(const QString& coluna, int inicio, int comprimento);
// The refusal of a position or a length that is not above zero (empty: taken).
QString RecusaMapaTxt(const QString& posicao, const QString& comprimento);

// The map's items for a target table's columns (recno left out), each
// "(<column>)" with its padding and "[Ini=nnn Fim=nnn]": the stored numbers
// and checked when the stored map names the column, zeros and unchecked
// otherwise.  The discard texts are the part between the brackets of a line
// "descartar[...]".
struct ItemMapaTxt {
    QString texto;
    bool marcado = false;
};
QList<ItemMapaTxt> ItensMapaTxt(const QStringList& colunas, const QString& mapa);
QString DescarteMapaTxt(const QString& mapa);
// The stored text: the discard line when there are discard texts, then the
// checked items, one per line.
QString TextoMapaTxt(const QString& descartar, const QList<ItemMapaTxt>& itens);
