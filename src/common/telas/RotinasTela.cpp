/*
 * Reads and marks list widgets, searches lists and memos, and shows the keyboard state on a status
 * bar. The searches copy the control's text into a QStringList and pass it to the overload that
 * takes one, so the matching rules are that overload's. Nothing is remembered here: the two status
 * labels belong to their bar.
 */
#include "common/telas/RotinasTela.h"

#include "core/RotinasTexto.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>

namespace {

// Creates the label on the first call for a name; later calls find it by that name, so a refresh
// never adds a second one.
QLabel* Painel(QStatusBar* barra, const QString& nome) {
    auto* painel = barra->findChild<QLabel*>(nome);
    if (!painel) {
        painel = new QLabel(barra);
        painel->setObjectName(nome);
        barra->addPermanentWidget(painel);
    }
    return painel;
}

QStringList ItensDe(const QListWidget* lista) {
    QStringList itens;
    if (!lista) return itens;
    for (int i = 0; i < lista->count(); ++i) itens.append(lista->item(i)->text());
    return itens;
}

}  // namespace

void MostraEstadoTeclado(QStatusBar* barra) { MostraEstadoTeclado(barra, LeEstadoTeclado()); }

void MostraEstadoTeclado(QStatusBar* barra, const EstadoTeclado& estado) {
    if (!barra) return;
    QFont fonte = barra->font();
    fonte.setPointSize(8);
    barra->setFont(fonte);
    QString maiusculas;
    if (estado.maiusculas)
        maiusculas = *estado.maiusculas ? QStringLiteral("MAIÚSCULAS") : QStringLiteral("minúsculas");
    Painel(barra, QStringLiteral("PainelMaiusculas"))->setText(maiusculas);
    Painel(barra, QStringLiteral("PainelNumerico"))
        ->setText(estado.numerico.value_or(false) ? QStringLiteral("NUM") : QString());
}

bool ExisteNaLista(const QListWidget* lista, const QString& texto) { return ExisteNaLista(ItensDe(lista), texto); }

int ProcuraNaLista(const QListWidget* lista, const QString& texto) { return ProcuraNaLista(ItensDe(lista), texto); }

int ProcuraNoMemo(const QPlainTextEdit* memo, const QString& texto) {
    if (!memo) return -1;
    // An empty memo still splits into one empty line, so the text is compared with that line and
    // not with an empty list.
    return ProcuraNaLista(memo->toPlainText().split(u'\n'), texto);
}

bool AlgumMarcado(const QListWidget* lista) {
    if (!lista) return false;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked) return true;
    return false;
}

QListWidgetItem* ItemMarcavel(QListWidget* lista, const QString& texto, bool marcado) {
    // Passing the list as parent both appends the item and hands its ownership to the list.
    auto* item = new QListWidgetItem(texto, lista);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    return item;
}

QStringList TextosMarcados(const QListWidget* lista) {
    QStringList r;
    if (!lista) return r;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked) r << lista->item(i)->text();
    return r;
}

void MarcaTodos(QListWidget* lista, bool marcado) {
    if (!lista) return;
    for (int i = 0; i < lista->count(); ++i) lista->item(i)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

QWidget* ControleVisivel(QWidget* edit, QWidget* caixa) {
    if (!qobject_cast<QLineEdit*>(edit)) return nullptr;
    // isHidden() tells whether the edit itself was hidden: one that is off screen just because its
    // window is hidden is still returned.
    return edit->isHidden() ? caixa : edit;
}

bool FormAbertoPorTitulo(const QString& titulo) {
    // Minimised windows still count as visible.
    for (const QWidget* janela : QApplication::topLevelWidgets())
        if (janela->isWindow() && janela->isVisible() && janela->windowTitle() == titulo) return true;
    return false;
}
