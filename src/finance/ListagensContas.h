#pragma once
// The print panel of the finance entries screen as data: the menu of
// outputs of each entry type, the column listings' layouts (headings,
// widths, fields, totals) and the scratch rows (`recpagtp`, scratch
// database) they are printed from.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <Qt>

class Consulta;

namespace ListagensContas {

// The menu of an entry type, in alphabetical order, then the user's
// template reports registered for the finance module.
QStringList ItensImpressao(const QString& tipo, const QStringList& modelosUsuario = {});
// The templates of `impressaotipo` for the finance module.
QStringList ModelosUsuario();
// Whether "Apenas os selecionados" is offered for the item.
bool OfereceApenasSelecionados(const QString& item, const QStringList& modelosUsuario = {});
// The report kind of a column listing item; empty for the other items.
QString TipoListagem(const QString& item);

// The listing's third title: the filter text and, with only the marked
// entries, " (apenas selecionados)".
QString SubtituloListagem(const QString& textoFiltro, bool apenasSelecionados);

// Empties `recpagtp` and writes one row per list row (only the marked ones
// when asked), with the counterpart's address and phone by entry type.
// Returns the rows written, or -1 when a row could not be written (the
// executor showed why).
int PreencheRecPagTp(Consulta& lista, const QString& tipo, bool apenasSelecionados, const QSet<QString>& marcas);
// The route sheet's average delay of each customer over the last 180 days.
// False when a row could not be read or written (shown): no sheet then.
[[nodiscard]] bool AtrasoMedioRomaneio(const QDate& hoje);

struct Coluna {
    QString titulo;
    int largura = 0;
    QString campo;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    QString mascara;
    bool pequena = true;  // 7-point type
};
struct Total {
    QString rotulo, campo;
};
struct Layout {
    QString titulo;
    QList<Coluna> colunas;
    QList<Total> totais;
    bool historico = false;   // a detail line with the history under each row
    bool quebraTexto = true;  // rows grow with long texts
    bool doRecPag = false;    // printed from the list itself, not the scratch rows
};
// The layout of a column listing kind for an entry type.
Layout LayoutListagem(const QString& tipoListagem, const QString& tipo, const QString& tituloListagem,
                      const QString& moeda);

}  // namespace ListagensContas
