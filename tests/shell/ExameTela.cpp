/*
 * Walks the widgets of one open window and collects findings, each made of a rule name, the widget
 * concerned and a measured detail. ExaminaJanela drives the work: it judges the outer size and the
 * title first, then visits the window and its visible descendants and applies the font, reach,
 * text, column title and overlap rules to each. The small predicates decide which widgets a rule
 * concerns, and the measuring helpers compare the pixels a text needs with those the layout gave
 * it. Geometry is read as it stands, so the findings mean something only after the window has been
 * laid out.
 */
#include "shell/ExameTela.h"

#include "platform/db/Consulta.h"
#include "platform/db/ModeloConsulta.h"
#include "registry/CatalogoCampos.h"
#include "platform/db/TituloCampo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace telas_cabem {

// Gives the caption as it is painted. The doubled ampersand is parked in \x01 first, or the
// removal of the shortcut marks would eat it too: "&Abrir" becomes "Abrir" and "P && D" becomes "P
// & D".
QString SemAtalho(QString t) {
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    return t;
}

// How a widget is found on its window: its name, else its class and text.
QString Nome(const QWidget* w) {
    QString texto;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) texto = SemAtalho(b->text());
    else if (auto* l = qobject_cast<const QLabel*>(w)) texto = l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) texto = g->title();
    // Line breaks collapse to spaces and the text stops at 40 characters, so a finding stays on
    // one line.
    texto = texto.simplified().left(40);
    // Names starting with "qt_" are the ones Qt gives its own inner widgets; the class name says
    // more than they do.
    QString nome = w->objectName().isEmpty() || w->objectName().startsWith(QStringLiteral("qt_"))
                       ? QString::fromLatin1(w->metaObject()->className())
                       : w->objectName();
    if (!texto.isEmpty()) nome += QStringLiteral(" \"") + texto + u'"';
    return nome;
}

// The climb starts at the parent and stops short of janela, so neither a widget that scrolls
// itself nor a window that is a scroll area counts.
bool DentroDeRolagem(const QWidget* w, const QWidget* janela) {
    for (const QWidget* p = w->parentWidget(); p && p != janela; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    return false;
}

// Parts of a composite widget (a combo's edit, a spin box's arrows, a scroll
// area's bars) are the composite's business, not the screen's.
bool Interno(const QWidget* w) {
    const QWidget* p = w->parentWidget();
    if (w->objectName().startsWith(QStringLiteral("qt_"))) return true;
    // The last test looks one level higher because widgets placed in an item view are children of
    // its viewport, not of the view. A parent without a parent of its own is fine there, as
    // qobject_cast of null yields null.
    return p && (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
                 qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QTabBar*>(p) ||
                 qobject_cast<const QAbstractItemView*>(p->parentWidget()));
}

// The kinds of widget the reach rule covers. Labels and group boxes are left out, so one lying off
// the screen is not reported as "fora".
bool Controle(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTabBar*>(w);
}

// pointSizeF is -1 for a font set in pixels, which is then converted at 96 dots per inch. Against
// the font rule's limit of 7.95, 10 px gives 7.5 and is reported, while 11 px gives 8.25 and
// passes.
double Pontos(const QFont& f) {
    if (f.pointSizeF() > 0) return f.pointSizeF();
    return f.pixelSize() * 72.0 / 96.0;
}

// Only the widest line counts, since the lines of a text are stacked; an empty text measures 0.
int LarguraTexto(const QFontMetrics& fm, const QString& texto) {
    int maior = 0;
    for (const QString& linha : texto.split(u'\n')) maior = std::max(maior, fm.horizontalAdvance(linha));
    return maior;
}

// The room a button's text needs besides the text: its picture and the
// padding a style gives every button.
int ExtraBotao(const QAbstractButton* b) {
    int extra = 6;
    // A tool button needs extra width for its icon only when the text sits beside it. The
    // static_cast is reached only after the qobject_cast has shown that b is a tool button.
    const bool mostraFigura = !b->icon().isNull() &&
                              (!qobject_cast<const QToolButton*>(b) ||
                               static_cast<const QToolButton*>(b)->toolButtonStyle() == Qt::ToolButtonTextBesideIcon);
    // With a 16 px icon the total is 6 + 16 + 4 = 26 px besides the text.
    if (mostraFigura) extra += b->iconSize().width() + 4;
    return extra;
}

bool TextoVisivel(const QAbstractButton* b) {
    // An icon-only tool button that has no icon falls back to painting its text, so that text
    // still has to fit.
    if (auto* t = qobject_cast<const QToolButton*>(b)) return t->toolButtonStyle() != Qt::ToolButtonIconOnly || t->icon().isNull();
    return true;
}

// Compiled once and shared by later calls. The match is case-sensitive and on whole words: "Save"
// is caught, "Saved" and "save" are not.
const QRegularExpression& PalavrasIngles() {
    static const QRegularExpression re(
        QStringLiteral("\\b(Insert|Refresh|Click|Cancel|Save|Look in|File name)\\b"));
    return re;
}

// The shortcut marks go first, or "Can&cel" would slip through. Only the first match is reported,
// so one text yields at most one finding.
void Ingles(std::vector<Problema>& p, const QWidget* w, const QString& texto) {
    const auto m = PalavrasIngles().match(SemAtalho(texto));
    if (m.hasMatch()) p.push_back({QStringLiteral("ingles"), Nome(w), m.captured(1)});
}

// A column titled with its field's raw name ("nomebanco", "VL_SD_ANT_IPI")
// while the field catalogue has a caption for it: the caption, else empty.
QString LegendaDoCampoCru(const QAbstractItemModel* modelo, int coluna, const QString& titulo) {
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(modelo)) modelo = proxy->sourceModel();
    auto* m = qobject_cast<const ModeloConsulta*>(modelo);
    if (!m || !m->consulta()) return {};
    const int campo = m->campoDaColuna(coluna);
    if (campo < 0) return {};
    const DefinicaoCampo& d = m->consulta()->definicoes()[campo];
    // Only a title equal to the field's name, whatever the case, is raw. Without a source table
    // there is nothing to look up in the catalogue.
    if (titulo.compare(d.nome, Qt::CaseInsensitive) != 0 || d.tabelaOrigem.isEmpty()) return {};
    const QString legenda =
        TituloCatalogo(CatalogoCamposRegistro(), d.tabelaOrigem, d.colunaOrigem.isEmpty() ? d.nome : d.colunaOrigem);
    // A caption that differs from the title only in case is no improvement and counts as none.
    return legenda.compare(titulo, Qt::CaseInsensitive) == 0 ? QString() : legenda;
}

std::vector<Problema> ExaminaJanela(QWidget* janela) {
    std::vector<Problema> p;
    // Equal frame and client sizes mean that no frame was drawn, so the title bar is added by
    // hand: a 1366×740 window becomes 770 high and is reported. Maximized and full-screen windows
    // get no such addition.
    QSize tamanho = janela->frameGeometry().size();
    if (tamanho == janela->size() && !janela->isMaximized() && !janela->isFullScreen())
        tamanho.rheight() += BarraTitulo;
    if (tamanho.width() > LarguraTela || tamanho.height() > AlturaTela)
        p.push_back({QStringLiteral("janela"), QStringLiteral("(janela)"),
                     QStringLiteral("%1×%2 com moldura").arg(tamanho.width()).arg(tamanho.height())});
    Ingles(p, janela, janela->windowTitle());
    // The part of the client area that the display can show with the window at its top left
    // corner. An unframed window 800 high counts as 830, which leaves 768 - 30 = 738 rows visible.
    const QRect visivel = QRect(QPoint(0, 0), janela->size())
                              .intersected(QRect(0, 0, LarguraTela, AlturaTela - (tamanho.height() - janela->height())));

    QList<QWidget*> todos = janela->findChildren<QWidget*>();
    todos.prepend(janela);
    for (QWidget* w : todos) {
        // Child dialogs are windows of their own and are skipped. isVisibleTo also drops the
        // contents of hidden pages.
        if ((w != janela && w->isWindow()) || !w->isVisibleTo(janela) || w->width() <= 0 || w->height() <= 0) continue;
        // Fonts: every visible piece of text.
        if (Pontos(w->font()) < 7.95 && !Interno(w))
            p.push_back({QStringLiteral("fonte"), Nome(w), QString::number(Pontos(w->font())) + QStringLiteral(" pt")});

        // A control inside a scroll area can be scrolled into view, so its position proves
        // nothing.
        if (Controle(w) && !Interno(w) && !DentroDeRolagem(w, janela)) {
            QRect r(w->mapTo(janela, QPoint(0, 0)), w->size());
            QRect alcancavel = r;
            // Each ancestor clips its children, so the reachable part shrinks at every level;
            // visivel then does the same for the window itself.
            for (QWidget* pai = w->parentWidget(); pai && pai != janela; pai = pai->parentWidget())
                alcancavel &= QRect(pai->mapTo(janela, QPoint(0, 0)), pai->size());
            alcancavel &= visivel;
            // Two pixels of loss are tolerated: of a button 100 px wide, 98 reachable pixels pass
            // and 97 are reported. A control wholly outside leaves an empty rectangle and is
            // reported too.
            if (alcancavel.width() < r.width() - 2 || alcancavel.height() < r.height() - 2)
                p.push_back({QStringLiteral("fora"), Nome(w),
                             QStringLiteral("em %1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())});
        }

        if (auto* b = qobject_cast<QAbstractButton*>(w); b && TextoVisivel(b) && !b->text().isEmpty()) {
            Ingles(p, b, b->text());
            // A check box asks exactly for what it needs; a push button's
            // hint has a minimum width of its own, so its text is measured.
            const bool marca = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
            const int precisa = marca ? b->sizeHint().width()
                                      : LarguraTexto(b->fontMetrics(), SemAtalho(b->text())) + ExtraBotao(b);
            // A tooltip holding the whole caption excuses the cut. Otherwise a 60 px text without
            // an icon needs 66 px, so a push button 64 px wide is reported.
            if (precisa > b->width() && !b->toolTip().contains(SemAtalho(b->text())))
                p.push_back({QStringLiteral("texto"), Nome(b), QStringLiteral("%1 px em %2").arg(precisa).arg(b->width())});
        } else if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
            QString texto = l->text();
            // Markup is reduced to its plain text, or the tags would count as width and be
            // searched for English words.
            if (Qt::mightBeRichText(texto)) {
                QTextDocument d;
                d.setHtml(texto);
                texto = d.toPlainText();
            }
            Ingles(p, l, texto);
            // A label's indent is -1 when unset, hence the floor of 0.
            const int precisa = LarguraTexto(l->fontMetrics(), texto) + 2 * l->margin() + std::max(0, l->indent());
            // A wrapping label can grow in lines instead of width, so it is not measured.
            if (!l->wordWrap() && precisa > l->contentsRect().width() + 1 && !l->toolTip().contains(texto.trimmed()))
                p.push_back({QStringLiteral("texto"), Nome(l),
                             QStringLiteral("%1 px em %2").arg(precisa).arg(l->contentsRect().width())});
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            Ingles(p, g, g->title());
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i) Ingles(p, t, t->tabText(i));
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            Ingles(p, e, e->placeholderText());
        }

        // Column titles cut at the width the grid opens with.
        if (auto* v = qobject_cast<QTableView*>(w); v && v->horizontalHeader()->isVisible() && v->model()) {
            QHeaderView* h = v->horizontalHeader();
            // The style's margin applies on both sides of the title: a margin of 4 gives 2 * 4 + 2
            // = 10 px.
            const int margem = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 2;
            // c is the logical index, which the header calls and headerData share, so columns
            // moved by the user still match their titles.
            for (int c = 0; c < h->count(); ++c) {
                if (h->isSectionHidden(c) || h->sectionSize(c) <= 0) continue;
                const QString titulo = v->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                if (titulo.isEmpty()) continue;
                Ingles(p, v, titulo);
                QFont f = h->font();
                // The model may give a column its own font, such as bold, and the title must be
                // measured in it.
                const QVariant fonte = v->model()->headerData(c, Qt::Horizontal, Qt::FontRole);
                if (fonte.canConvert<QFont>()) f = fonte.value<QFont>();
                if (const QString legenda = LegendaDoCampoCru(v->model(), c, titulo); !legenda.isEmpty())
                    p.push_back({QStringLiteral("titulo"), Nome(v) + QStringLiteral(" [") + titulo + u']',
                                 QStringLiteral("nome do campo; o catálogo o chama \"%1\"").arg(legenda)});
                const int precisa = LarguraTexto(QFontMetrics(f), titulo) + margem;
                if (precisa > h->sectionSize(c))
                    p.push_back({QStringLiteral("titulo"), Nome(v) + QStringLiteral(" [") + titulo + u']',
                                 QStringLiteral("%1 px em %2").arg(precisa).arg(h->sectionSize(c))});
            }
        }

        // Visible siblings lying over each other.
        if (!qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QComboBox*>(w) &&
            !qobject_cast<QAbstractSpinBox*>(w)) {
            // Only direct children are compared, as widgets with different parents are not in the
            // same coordinates.
            QList<QWidget*> filhos;
            for (QObject* o : w->children())
                if (auto* f = qobject_cast<QWidget*>(o);
                    f && !f->isWindow() && f->isVisibleTo(janela) && !Interno(f) && f->width() > 0 && f->height() > 0)
                    filhos << f;
            // j starts after i, so each pair is compared once and no widget with itself.
            for (int i = 0; i < filhos.size(); ++i)
                for (int j = i + 1; j < filhos.size(); ++j) {
                    const QRect a = filhos[i]->geometry().intersected(filhos[j]->geometry());
                    // An overlap must exceed 2 px both ways: 3×3 is reported, while a shared edge
                    // of 2×40 is not.
                    if (a.width() > 2 && a.height() > 2)
                        p.push_back({QStringLiteral("sobreposicao"), Nome(filhos[i]) + QStringLiteral(" / ") + Nome(filhos[j]),
                                     QStringLiteral("%1×%2").arg(a.width()).arg(a.height())});
                }
        }
    }
    return p;
}

}  // namespace telas_cabem
