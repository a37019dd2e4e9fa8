#pragma once
// The text routines' counterparts on controls: lists, memos, the status bar.

#include "core/RotinasTexto.h"

#include <QString>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QStatusBar;
class QWidget;

// Panel 1: "MAIÚSCULAS" / "minúsculas"; panel 2: "NUM" / nothing.  A state
// the platform does not give shows nothing.  The panels are two labels kept
// at the right of the bar; font size 8.
void MostraEstadoTeclado(QStatusBar* barra);
void MostraEstadoTeclado(QStatusBar* barra, const EstadoTeclado& estado);

// The list and memo forms of ExisteNaLista and ProcuraNaLista.
bool ExisteNaLista(const QListWidget* lista, const QString& texto);
int ProcuraNaLista(const QListWidget* lista, const QString& texto);
int ProcuraNoMemo(const QPlainTextEdit* memo, const QString& texto);
// True when at least one item is checked.
bool AlgumMarcado(const QListWidget* lista);
// A new item with a tick box at the end of the list.
QListWidgetItem* ItemMarcavel(QListWidget* lista, const QString& texto, bool marcado = false);
// The texts of the ticked items, in the list's order.
QStringList TextosMarcados(const QListWidget* lista);
void MarcaTodos(QListWidget* lista, bool marcado);
// The edit when it is a line edit not hidden, the check box when it is a line
// edit that is hidden, nothing otherwise.
QWidget* ControleVisivel(QWidget* edit, QWidget* caixa);
// True when an open window has exactly this title.
bool FormAbertoPorTitulo(const QString& titulo);
