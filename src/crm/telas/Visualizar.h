#pragma once
// The enlarged text viewer "Visualizar ampliado": one long text at half the
// screen in a large font; editable and saved back when the caller names
// where it lives (a field of its open dataset, or a table, column and
// condition).  One at a time; freed when closed.  Other areas open it
// through the form registry ("TVisualizar", entry "MostrarTexto" with the
// text, caption, table, column and condition).

#include <QDialog>
#include <QPointer>

class Consulta;
class QPlainTextEdit;
class QPushButton;

class TVisualizar : public QDialog {
    Q_OBJECT
public:
    explicit TVisualizar(QWidget* pai = nullptr);

    // Shows the text (trimmed) and returns when the window closes.
    static void MostrarTexto(const QString& texto, const QString& titulo, QWidget* controle = nullptr,
                             const QString& tabela = QString(), const QString& coluna = QString(),
                             const QString& condicao = QString(), Consulta* dados = nullptr,
                             TVisualizar* novo = nullptr);
    // Shows a memo's text; while the memo may be changed the text can be
    // edited here and each save puts it back into the memo (the caller's
    // own save then stores it).
    static void MostrarTextoDoMemo(QPlainTextEdit* memo, const QString& titulo, TVisualizar* novo = nullptr);
    // The window shown now, if any.
    static TVisualizar* Aberto();

    QPlainTextEdit* MemoView = nullptr;
    QPushButton* BtSalvar = nullptr;

public slots:
    void BtSalvarClick();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void prepara(const QString& texto, const QString& titulo, QWidget* controle, const QString& tabela,
                 const QString& coluna, const QString& condicao, Consulta* dados);
    Consulta* dados_ = nullptr;
    QPointer<QWidget> controle_;
    QPointer<QPlainTextEdit> memo_;
    QString tabela_, coluna_, condicao_;
};

void RegistraTelasVisualizar();
