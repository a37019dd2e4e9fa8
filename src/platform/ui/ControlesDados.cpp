#include "platform/ui/ControlesDados.h"

#include "platform/db/ValorRecusado.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QWheelEvent>

#include <stdexcept>

// ---- EditDados ------------------------------------------------------------------

EditDados::EditDados(QWidget* pai) : QLineEdit(pai), ligacao_(this, this) {
    // textEdited comes from the user only; setText() while showing does not
    // emit it, so a shown value is never taken for a typed one.
    connect(this, &QLineEdit::textEdited, this, [this] { ligacao_.alteradoPeloUsuario(); });
    connect(this, &QLineEdit::editingFinished, this, [this] { ligacao_.confirma(); });
    ligacao_.desliga();
}

EditDados::~EditDados() {
    // The base classes still emit while they are torn down; nothing of the
    // binding may answer by then.
    blockSignals(true);
}

QString EditDados::textoDoCampo(const Campo& campo) const { return campo.comoTexto(); }

namespace {

// Decimals typed after the decimal separator, trailing zeros left out.  The
// separator is read as the dataset reads typed numbers: the comma when there
// is one, else the point.
int CasasDecimaisDigitadas(const QString& texto) {
    QString t = texto.trimmed();
    t.remove(QLatin1Char(' '));
    const int separador = t.contains(QLatin1Char(',')) ? t.lastIndexOf(QLatin1Char(',')) : t.lastIndexOf(QLatin1Char('.'));
    if (separador < 0) return 0;
    int fim = separador + 1;
    while (fim < t.size() && t.at(fim).isDigit()) ++fim;
    int casas = fim - separador - 1;
    while (casas > 0 && t.at(separador + casas) == QLatin1Char('0')) --casas;
    return casas;
}

}  // namespace

void EditDados::gravaTexto(const Campo& campo, const QString& texto) {
    // A decimal column keeps a fixed number of places; the server would
    // round the rest away and "1.234" typed with the point as the decimal
    // comma would be stored as 1,23 without a word.
    if (campo.tipo() == TipoCampo::Real) {
        const int casas = campo.definicao().casasDecimais;
        if (casas > 0 && CasasDecimaisDigitadas(texto) > casas)
            throw ValorRecusado(campo.nome(), texto, ValorRecusado::Motivo::Outro, 0,
                                QStringLiteral("use no máximo ") + QString::number(casas) +
                                    (casas == 1 ? QStringLiteral(" casa decimal !!!") : QStringLiteral(" casas decimais !!!")));
    }
    campo.defineTexto(texto);
}

void EditDados::mostraCampo(const Campo& campo) {
    if (!campo.valido()) {
        setMaxLength(32767);
        clear();
        return;
    }
    // No typing limit of the column's size: a box that stops taking keys, or
    // cuts a pasted text, changes what the person typed without a word.  A
    // text longer than its column is refused when it is written, naming the
    // field, and stays in the box to be corrected.
    setMaxLength(32767);
    setText(textoDoCampo(campo));
    setCursorPosition(0);
}

void EditDados::gravaCampo(const Campo& campo) { gravaTexto(campo, text()); }

// ---- MemoDados ------------------------------------------------------------------

MemoDados::MemoDados(QWidget* pai) : QPlainTextEdit(pai), ligacao_(this, this) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!mostrando_) ligacao_.alteradoPeloUsuario();
    });
    ligacao_.desliga();
}

MemoDados::~MemoDados() { blockSignals(true); }

void MemoDados::focusOutEvent(QFocusEvent* evento) {
    QPlainTextEdit::focusOutEvent(evento);
    ligacao_.confirma();
}

void MemoDados::mostraCampo(const Campo& campo) {
    mostrando_ = true;
    if (!campo.valido())
        clear();
    else if (campo.tipo() == TipoCampo::Blob)
        setPlainText(QString::fromUtf8(campo.comoBytes()));
    else
        setPlainText(campo.comoTexto());
    mostrando_ = false;
}

void MemoDados::gravaCampo(const Campo& campo) { campo.defineTexto(toPlainText()); }

// ---- MarcacaoDados ----------------------------------------------------------------

MarcacaoDados::MarcacaoDados(const QString& texto, QWidget* pai) : QCheckBox(texto, pai), ligacao_(this, this) {
    // clicked comes from the user only (setChecked() while showing does not
    // emit it).
    connect(this, &QCheckBox::clicked, this, [this] {
        ligacao_.alteradoPeloUsuario();
        ligacao_.confirma();
    });
    ligacao_.desliga();
}

MarcacaoDados::~MarcacaoDados() { blockSignals(true); }

void MarcacaoDados::setValores(const QString& marcado, const QString& desmarcado) {
    marcado_ = marcado;
    desmarcado_ = desmarcado;
    ligacao_.recarrega();
}

void MarcacaoDados::nextCheckState() {
    if (!somenteLeitura_) QCheckBox::nextCheckState();
}

void MarcacaoDados::mostraCampo(const Campo& campo) {
    setChecked(campo.valido() && campo.comoTexto().trimmed().compare(marcado_, Qt::CaseInsensitive) == 0);
}

void MarcacaoDados::gravaCampo(const Campo& campo) { campo.defineTexto(isChecked() ? marcado_ : desmarcado_); }

// ---- ComboDados -------------------------------------------------------------------

ComboDados::ComboDados(QWidget* pai) : QComboBox(pai), ligacao_(this, this) {
    setEditable(false);
    // Focus by click or keyboard only, never by the wheel passing over it.
    setFocusPolicy(Qt::StrongFocus);
    // activated comes from the user only.
    connect(this, &QComboBox::activated, this, [this] {
        ligacao_.alteradoPeloUsuario();
        ligacao_.confirma();
    });
    ligacao_.desliga();
}

ComboDados::~ComboDados() { blockSignals(true); }

void ComboDados::setItens(const QStringList& textos) { setItens(textos, textos); }

void ComboDados::setItens(const QStringList& textos, const QStringList& valores) {
    clear();
    for (qsizetype i = 0; i < textos.size(); ++i) addItem(textos[i], i < valores.size() ? valores[i] : textos[i]);
    ligacao_.recarrega();
}

QString ComboDados::valorAtual() const { return currentIndex() < 0 ? QString() : currentData().toString(); }

void ComboDados::showPopup() {
    if (!somenteLeitura_) QComboBox::showPopup();
}

void ComboDados::keyPressEvent(QKeyEvent* evento) {
    if (somenteLeitura_) {
        // Tab and the like still move on; nothing changes the choice.
        evento->ignore();
        return;
    }
    QComboBox::keyPressEvent(evento);
}

void ComboDados::wheelEvent(QWheelEvent* evento) {
    // A choice writes at once: the wheel that scrolls a page must not change
    // a list the pointer only passes over.  Only the list the person is in
    // takes it; otherwise the page behind scrolls.
    if (somenteLeitura_ || !hasFocus()) {
        evento->ignore();
        return;
    }
    QComboBox::wheelEvent(evento);
}

void ComboDados::mostraCampo(const Campo& campo) {
    if (!campo.valido() || campo.isNull()) {
        setCurrentIndex(-1);
        return;
    }
    const QString valor = campo.comoTexto();
    int i = findData(valor, Qt::UserRole, Qt::MatchExactly);
    // The server compares texts without case and trailing blanks; a value
    // stored so still picks its item.
    if (i < 0) {
        const QString limpo = valor.trimmed();
        for (int k = 0; k < count() && i < 0; ++k)
            if (itemData(k).toString().trimmed().compare(limpo, Qt::CaseInsensitive) == 0) i = k;
    }
    setCurrentIndex(i);
}

void ComboDados::gravaCampo(const Campo& campo) { campo.defineTexto(valorAtual()); }

// ---- ImagemDados ------------------------------------------------------------------

ImagemDados::ImagemDados(QWidget* pai) : QLabel(pai), ligacao_(this, this) {
    setAlignment(Qt::AlignCenter);
    // The scaled picture must not push the layout to grow with it.
    setMinimumSize(1, 1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    ligacao_.desliga();
}

ImagemDados::~ImagemDados() = default;

void ImagemDados::mostraCampo(const Campo& campo) {
    imagem_ = QImage();
    if (campo.valido() && !campo.isNull()) imagem_.loadFromData(campo.comoBytes());
    ajusta();
}

void ImagemDados::resizeEvent(QResizeEvent* evento) {
    QLabel::resizeEvent(evento);
    ajusta();
}

void ImagemDados::ajusta() {
    if (imagem_.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    setPixmap(QPixmap::fromImage(imagem_).scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
