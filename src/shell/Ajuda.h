#pragma once
// Help: HTML pages under the program folder, one folder per help file and
// one page per help context:
//     help/<file>/<context>.html     (context 0, the first page: index.html)
// "help_zelvar_operacional" is the default help file.  A context is a text:
// a positive number opens that page, "comousar", empty or "0" the first page,
// and any other text is a keyword looked up in the pages of the default file.

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

inline const QString ArquivoAjudaPadrao = QStringLiteral("help_zelvar_operacional");

// The folder of a help file (empty name: the default one).
QString PastaAjuda(const QString& arquivo);
// The page to open for the context, or empty when none applies: a missing
// page, a keyword in a named file, or a keyword found in no page.
QString PaginaAjuda(const QString& contexto, const QString& arquivo);
// Opens the help at the context.  A help file that is not installed is told to
// the user (", não foi possivel fazer download do arquivo de HELP (...)").
void AbreAjuda(const QString& contexto, const QString& arquivo);
// Right mouse button on a help button: pops up "Como funciona ?" for the
// control's help context in the named help file.  Other buttons do nothing.
// The control's help context is its "helpContext" property.
void MenuAjuda(QWidget* controle, QWidget* form, Qt::MouseButton botao, const QString& nomeAjuda);

// Who shows a page (the desktop's browser); tests replace it.
std::function<bool(const QUrl&)>& AbridorAjuda();
