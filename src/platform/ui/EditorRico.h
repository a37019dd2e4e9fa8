#pragma once
// The word processor of the screens that keep formatted documents (letters,
// opinions, minutes, operating procedures): a rich-text editor with its tool
// strip (bold, italic, underline, the four alignments, font, size from 6
// upward, a 16-colour box, insert picture).  The content is kept as RTF
// (platform/texto/Rtf.h); HTML found in a column is read as HTML.  A screen
// puts its own buttons at the left of the strip (barra()->insertWidget).
//
// EditorRicoDados is the same editor over a long-text field of a Consulta
// (see LigacaoCampo.h): it shows the row's document and writes RTF when the
// user leaves the text.

#include "platform/ui/LigacaoCampo.h"

#include <QWidget>

class QComboBox;
class QFontComboBox;
class QHBoxLayout;
class QTextCharFormat;
class QTextDocument;
class QTextEdit;
class QToolButton;

class EditorRico : public QWidget {
    Q_OBJECT
public:
    explicit EditorRico(QWidget* pai = nullptr);

    QTextEdit* texto() const { return texto_; }
    QTextDocument* documento() const;
    QHBoxLayout* barra() const { return barra_; }

    // Shows a stored text: RTF, HTML, or plain text.
    void defineConteudo(const QString& armazenado);
    // The document as RTF, as it is stored.
    QString rtf() const;
    // Puts the picture of a file at the cursor, at its own size in pixels.
    // False when the file is not a picture the program reads.
    bool insereImagem(const QString& arquivo);
    void setSomenteLeitura(bool somenteLeitura);

    QToolButton* BtNegrito = nullptr;
    QToolButton* BtItalico = nullptr;
    QToolButton* BtSublinhado = nullptr;
    QToolButton* BtEsquerda = nullptr;
    QToolButton* BtCentro = nullptr;
    QToolButton* BtDireita = nullptr;
    QToolButton* BtJustificado = nullptr;
    QFontComboBox* CbFonte = nullptr;
    QComboBox* CbTamanho = nullptr;
    QComboBox* CbCor = nullptr;

signals:
    // The user changed the document (typing, a format, a picture).
    void alterado();
    // The person entered the text (its focus coming back with the window
    // or from a pop-up is no entry), or the text lost the focus.
    void entrou();
    void saiu();

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;
    // Set while the screen, not the user, replaces the document.
    bool carregando_ = false;

private:
    void aplicaFormato(const QTextCharFormat& f);
    void mostraFormatoAtual();
    void alinha(Qt::Alignment a);

    QTextEdit* texto_ = nullptr;
    QHBoxLayout* barra_ = nullptr;
};

class EditorRicoDados : public EditorRico, protected ControleDados {
    Q_OBJECT
public:
    explicit EditorRicoDados(QWidget* pai = nullptr);
    ~EditorRicoDados() override;

    void liga(Consulta* consulta, const QString& campo) { ligacao_.liga(consulta, campo); }
    LigacaoCampo& ligacao() { return ligacao_; }

protected:
    void mostraCampo(const Campo& campo) override;
    void gravaCampo(const Campo& campo) override;
    QString valorControle() const override { return rtf(); }
    void defineSomenteLeitura(bool somenteLeitura) override { setSomenteLeitura(somenteLeitura); }

private:
    LigacaoCampo ligacao_;
};
