/*
 * Tells stored HTML from other text, asking about RTF first, and leaves plain-text extraction to
 * the RTF reader.
 */
#include "registry/TextoRico.h"

#include "platform/texto/Rtf.h"

bool ConteudoHtml(const QString& conteudo) {
    const QString t = conteudo.trimmed();
    return !EhRtf(t) && (t.startsWith(u'<') || t.contains(u"<html", Qt::CaseInsensitive));
}

QString TextoSimplesRico(const QString& conteudo) { return TextoRtf(conteudo); }
