/*
 * Shows a bound field's text as a page, choosing HTML or plain text by its content.
 */
#include "platform/ui/PaginaWebDados.h"

PaginaWebDados::PaginaWebDados(QWidget* pai) : QTextBrowser(pai), ligacao_(this, this) {
    setOpenExternalLinks(true);
    setReadOnly(true);
    ligacao_.desliga();
}

PaginaWebDados::~PaginaWebDados() = default;

void PaginaWebDados::mostraCampo(const Campo& campo) {
    // An invalid field empties the page, so no earlier row's text lingers.
    const QString texto = campo.valido() ? campo.comoTexto() : QString();
    if (Qt::mightBeRichText(texto)) setHtml(texto);
    else setPlainText(texto);
    // The page stays readable whatever the dataset's state.
    setEnabled(true);
}
