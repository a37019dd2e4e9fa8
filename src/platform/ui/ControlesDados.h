#pragma once
// The data-aware controls every screen uses over a Consulta: a line edit, a
// memo, an S/N check and a combo with a fixed list.  Each owns a LigacaoCampo
// (see LigacaoCampo.h for when values are shown and written, and how states
// and refusals are handled); liga() binds it to a field.  The typed edits of
// the base (money, dates, CPF/CNPJ, look-ups) derive from EditDados.

#include "platform/ui/LigacaoCampo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

// A line edit over a field.  A text field limits the typing to its size.
// The value is written when the user presses Enter or leaves the edit.
class EditDados : public QLineEdit, protected ControleDados {
    Q_OBJECT
public:
    explicit EditDados(QWidget* pai = nullptr);
    ~EditDados() override;

    void liga(Consulta* consulta, const QString& campo) { ligacao_.liga(consulta, campo); }
    LigacaoCampo& ligacao() { return ligacao_; }

protected:
    // The text the edit shows for the field (default: the field's Brazilian
    // display text).
    virtual QString textoDoCampo(const Campo& campo) const;
    // Writes what was typed; throws with a message for the user to refuse
    // (default: the field's set-text path).
    virtual void gravaTexto(const Campo& campo, const QString& texto);

    void mostraCampo(const Campo& campo) override;
    void gravaCampo(const Campo& campo) override;
    QString valorControle() const override { return text(); }
    void defineSomenteLeitura(bool somenteLeitura) override { setReadOnly(somenteLeitura); }

private:
    LigacaoCampo ligacao_;
};

// A multi-line text over a text, memo or blob field (blobs as UTF-8 text),
// written when the user leaves it.
class MemoDados : public QPlainTextEdit, protected ControleDados {
    Q_OBJECT
public:
    explicit MemoDados(QWidget* pai = nullptr);
    ~MemoDados() override;

    void liga(Consulta* consulta, const QString& campo) { ligacao_.liga(consulta, campo); }
    LigacaoCampo& ligacao() { return ligacao_; }

protected:
    void focusOutEvent(QFocusEvent* evento) override;
    void mostraCampo(const Campo& campo) override;
    void gravaCampo(const Campo& campo) override;
    QString valorControle() const override { return toPlainText(); }
    void defineSomenteLeitura(bool somenteLeitura) override { setReadOnly(somenteLeitura); }

private:
    LigacaoCampo ligacao_;
    bool mostrando_ = false;  // setPlainText also says the text changed
};

// A check over a field holding "S" or "N" (the texts can be changed).  Checked
// when the field holds the "S" text, whatever its case and blanks; a click
// writes at once.
class MarcacaoDados : public QCheckBox, protected ControleDados {
    Q_OBJECT
public:
    explicit MarcacaoDados(const QString& texto = QString(), QWidget* pai = nullptr);
    ~MarcacaoDados() override;

    void liga(Consulta* consulta, const QString& campo) { ligacao_.liga(consulta, campo); }
    LigacaoCampo& ligacao() { return ligacao_; }
    void setValores(const QString& marcado, const QString& desmarcado);

protected:
    void nextCheckState() override;
    void mostraCampo(const Campo& campo) override;
    void gravaCampo(const Campo& campo) override;
    QString valorControle() const override { return isChecked() ? marcado_ : desmarcado_; }
    void defineSomenteLeitura(bool somenteLeitura) override { somenteLeitura_ = somenteLeitura; }

private:
    LigacaoCampo ligacao_;
    QString marcado_ = QStringLiteral("S");
    QString desmarcado_ = QStringLiteral("N");
    bool somenteLeitura_ = false;
};

// A drop-down list of fixed values over a field.  Each item shows a text and
// stores a value (the same text unless given).  A stored value that is not in
// the list shows as no choice and stays as it is; a choice writes at once.
class ComboDados : public QComboBox, protected ControleDados {
    Q_OBJECT
public:
    explicit ComboDados(QWidget* pai = nullptr);
    ~ComboDados() override;

    void liga(Consulta* consulta, const QString& campo) { ligacao_.liga(consulta, campo); }
    LigacaoCampo& ligacao() { return ligacao_; }
    // Replaces the list and shows the field again.
    void setItens(const QStringList& textos);
    void setItens(const QStringList& textos, const QStringList& valores);
    // The value stored for the item shown ("" for none).
    QString valorAtual() const;

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void mostraCampo(const Campo& campo) override;
    void gravaCampo(const Campo& campo) override;
    QString valorControle() const override { return QString::number(currentIndex()); }
    void defineSomenteLeitura(bool somenteLeitura) override { somenteLeitura_ = somenteLeitura; }

private:
    LigacaoCampo ligacao_;
    bool somenteLeitura_ = false;
};

// A picture kept in a blob field (JPEG, PNG, bitmap), shown scaled to the
// label with its proportions.  It never writes: the screens store pictures
// through the field themselves, since a picture comes from a file or the
// clipboard rather than from typing.
class ImagemDados : public QLabel, protected ControleDados {
    Q_OBJECT
public:
    explicit ImagemDados(QWidget* pai = nullptr);
    ~ImagemDados() override;

    void liga(Consulta* consulta, const QString& campo) { ligacao_.liga(consulta, campo); }
    LigacaoCampo& ligacao() { return ligacao_; }
    // The picture shown at its own size (null when the field holds none).
    const QImage& imagem() const { return imagem_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void mostraCampo(const Campo& campo) override;
    void gravaCampo(const Campo&) override {}
    QString valorControle() const override { return QString(); }
    void defineSomenteLeitura(bool) override {}

private:
    void ajusta();
    LigacaoCampo ligacao_;
    QImage imagem_;
};
