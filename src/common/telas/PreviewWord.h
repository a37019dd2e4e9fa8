#pragma once
// The rich-text preview (platform/report/PreviewGenWord.h) as the program's
// screens open it: on the current printer, with failures told through
// Mensagem after the user's nickname.  For the screens that keep formatted
// documents (the registration word pages, the operating procedures).

class QString;
class QTextDocument;
class QWidget;
class TPreviewGenWord;

// Creates the one preview window over a copy of the document, owned by
// `dono`, ready to be shown (the caller shows it, normally modally).
TPreviewGenWord* CriaPreviewWord(QWidget* dono, const QTextDocument& documento, const QString& titulo);
