/*
 * Runs a desk calculator with a running tape. The arithmetic and its state sit in one
 * MotorCalculadora that outlives the window, while TCalculadora only shows it. Button clicks go
 * straight to Tecla and typed keys go through Digita first; after either, Atualiza copies the
 * display, the operation sign and the tape to the widgets. AbreCalculadora reuses the open window,
 * clears the engine and shows the window with or without blocking, and RegistraTelaCalculadora
 * makes it available by name.
 */
#include "common/telas/Calculadora.h"
#include "formularios/RegistroFormularios.h"

#include "core/Mensagem.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/Variaveis.h"
#include "common/Sessao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

namespace {

// Set by the constructor and null again once the window is gone, so there is no need to ask
// whether it still exists.
QPointer<TCalculadora> janelaAberta;

bool EhOperacao(const QString& t) {
    return t == u"+" || t == u"-" || t == u"*" || t == u"/" || t == u"=" || t == u"%";
}

bool EhDigitoOuVirgula(const QString& t) { return t.size() == 1 && (t[0].isDigit() || t[0] == u','); }

void ErroConversao(const QString& texto) {
    Mensagem(QStringLiteral("'") + texto + QStringLiteral("' não é um valor numérico válido"), QStringLiteral("Atenção"),
             QStringLiteral("OK"), 0, 255);
}

} // namespace

// One engine for the whole program. It also keeps the window's last position, which has to survive
// the window itself.
MotorCalculadora& EstadoCalculadora() {
    static MotorCalculadora m;
    return m;
}

// Falls back to 2 when the global form is absent or its setting is blank, not a number or
// negative: "3" gives 3, "-1" gives 2.
int MotorCalculadora::casasDecimais() const {
    bool ok = false;
    const int d = FormProceda ? FormProceda->Decimais.trimmed().toInt(&ok) : 2;
    return ok && d >= 0 ? d : 2;
}

// Writes a number with points between thousands and a decimal comma: 1234567.891 with 2 places
// becomes "1.234.567,89".
QString MotorCalculadora::FormaNumero(double valor, int casas) {
    QString t = QString::number(std::fabs(valor), 'f', casas);
    QString inteira = t.section(u'.', 0, 0);
    const QString decimais = t.section(u'.', 1);
    // Goes from right to left, so an inserted point does not shift the places still to come: for
    // "1234567" the points go in at 4 and then at 1.
    for (int i = int(inteira.size()) - 3; i > 0; i -= 3) inteira.insert(i, u'.');
    QString r = inteira;
    if (casas > 0) r += u',' + decimais;
    // True when only zeros are left after rounding. Thus -0.001 with 2 places shows as "0,00" and
    // not "-0,00".
    const bool zero = t.count(u'0') + t.count(u'.') == t.size();
    return (valor < 0 && !zero ? QStringLiteral("-") : QString()) + r;
}

// Up to 15 significant digits and no thousands points, so 0.1 + 0.2 shows as "0,3". Very large
// values read like "1E20".
QString MotorCalculadora::FormaGeral(double valor) {
    QString t = QString::number(valor, 'g', 15);
    if (t.contains(u'e')) t = t.toUpper().replace(QStringLiteral("E+"), QStringLiteral("E"));
    return t.replace(u'.', u',');
}

// Points are taken as thousands separators and dropped, and the comma becomes the decimal point:
// "1.234,50" reads as 1234.5. Text that is not a number, and infinities, give nullopt.
std::optional<double> MotorCalculadora::LeNumero(const QString& texto) {
    QString t = texto.trimmed();
    t.remove(u'.');
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> MotorCalculadora::valorDisplay() {
    const auto v = LeNumero(display);
    if (!v) ErroConversao(display);
    return v;
}

// Empties the tape too, which matters to the steps below: an empty tape is how they recognise a
// first value. The saved window position is kept.
void MotorCalculadora::Limpa() {
    display = QStringLiteral("0");
    acumulador = 0;
    bobina.clear();
    indicador.clear();
}

void MotorCalculadora::Retrocede() {
    if (display.size() <= 1) display = QStringLiteral("0");
    else display.chop(1);
}

void MotorCalculadora::MaisMenos() {
    // A lone zero gets no sign, so "-0" never shows.
    if (display == u"0") return;
    const int i = int(display.indexOf(u'-'));
    if (i < 0) display.prepend(u'-');
    else display = display.mid(i + 1, 30);
}

// Adds the display to the running total and writes it on the tape. Returns false, with nothing
// changed, when the display is not a number.
bool MotorCalculadora::passoSoma() {
    // Pressing the same sign twice must not count the value twice, and after "=" the display is
    // already the total. In both cases there is nothing to add.
    if (ultimaTecla == u"+" || indicador == u"=") return true;
    const auto d = valorDisplay();
    if (!d) return false;
    acumulador = *d + acumulador;
    bobina << (bobina.isEmpty() ? QStringLiteral("   ") : QStringLiteral(" + ")) + display;
    novaEntrada = true;
    display = FormaGeral(acumulador);
    return true;
}

bool MotorCalculadora::passoSubtrai() {
    if (ultimaTecla == u"-" || indicador == u"=") return true;
    const auto d = valorDisplay();
    if (!d) return false;
    // The first value is taken as it stands; subtracting it from the empty total would turn 9 into
    // -9.
    if (bobina.isEmpty()) {
        acumulador = TruncaDecimais(*d, casasDecimais());
        bobina << QStringLiteral("   ") + display;
    } else {
        bobina << QStringLiteral(" - ") + display;
        acumulador = TruncaDecimais(acumulador - *d, casasDecimais());
    }
    novaEntrada = true;
    display = FormaGeral(acumulador);
    return true;
}

bool MotorCalculadora::passoMultiplica() {
    if (ultimaTecla == u"*" || indicador == u"=") return true;
    const auto d = valorDisplay();
    if (!d) return false;
    // A first value multiplied by the initial zero would give zero, so it just becomes the total.
    if (bobina.isEmpty()) {
        acumulador = *d;
        bobina << QStringLiteral("   ") + display;
    } else {
        acumulador = *d * acumulador;
        bobina << QStringLiteral(" * ") + display;
    }
    novaEntrada = true;
    display = FormaGeral(acumulador);
    return true;
}

bool MotorCalculadora::passoDivide() {
    if (ultimaTecla == u"/" || indicador == u"=") return true;
    const auto d = valorDisplay();
    if (!d) return false;
    if (bobina.isEmpty()) {
        acumulador = *d;
        bobina << QStringLiteral("   ") + display;
    } else {
        // Checked before the total and the tape are touched, so after the message the user can
        // type another divisor. A zero as the first value is fine, because nothing is divided yet.
        if (*d == 0) {
            Mensagem(QStringLiteral("Divisão por zero"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
            return false;
        }
        acumulador = acumulador / *d;
        bobina << QStringLiteral(" / ") + display;
    }
    novaEntrada = true;
    display = FormaGeral(acumulador);
    return true;
}

// Closes the calculation with the pending sign. For 5 + 3 = the total is 5 and indicador is "+",
// so the result is 8; with 2 decimals the display shows "8,00" and the tape gains " + 3", " =
// 8,00" and a spacing line. encerra turns true only when a percentage was completed here.
bool MotorCalculadora::passoTotal(bool* encerra) {
    *encerra = false;
    if (ultimaTecla == u"=") return true;
    const auto d = valorDisplay();
    if (!d) return false;
    const double p = TruncaDecimais(*d, casasDecimais());
    double novo = acumulador;
    if (indicador == u"=" || indicador == u"+") novo = acumulador + p;
    else if (indicador == u"-") novo = acumulador - operando;
    else if (indicador == u"*") novo = acumulador * operando;
    else if (indicador == u"/") {
        if (operando == 0) {
            Mensagem(QStringLiteral("Divisão por zero"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
            return false;
        }
        novo = acumulador / operando;
    }
    acumulador = novo;
    const int casas = casasDecimais();
    if (indicador != u"%") {
        novaEntrada = true;
        bobina << u' ' + indicador + u' ' + FormaGeral(p);
        display = FormaNumero(acumulador, casas);
        bobina << QStringLiteral(" = ") + display << QStringLiteral("   ");
        return true;
    }
    // At this point the total holds the percentage itself and basePercentual the amount it was
    // taken from. For 200 + 10 % those are 20 and 200, giving 220; with minus the result is 180,
    // and with times it stays 20.
    if (operacaoPendente == u"-") acumulador = basePercentual - acumulador;
    else if (operacaoPendente == u"+") acumulador = acumulador + basePercentual;
    else if (operacaoPendente != u"*") return true;
    basePercentual = 0;
    novaEntrada = true;
    bobina << QStringLiteral(" % ") + FormaGeral(p);
    display = FormaNumero(acumulador, casas);
    bobina << QStringLiteral(" = ") + display << QStringLiteral("   ");
    indicador = QStringLiteral("=");
    operacaoPendente.clear();
    *encerra = true;
    return true;
}

// Turns the last typed number into a percentage of the running total, then lets passoTotal combine
// the two. The old total is saved first because the next lines overwrite it.
bool MotorCalculadora::passoPercentual(bool* encerra) {
    basePercentual = acumulador;
    indicador = QStringLiteral("%");
    acumulador = acumulador / 100 * operando;
    if (!passoTotal(encerra)) return false;
    indicador = QStringLiteral("=");
    return true;
}

// Takes one key, an operation or a character for the display. False means that a message was shown
// and the operation was not carried out.
bool MotorCalculadora::Tecla(const QString& tecla) {
    if (EhOperacao(tecla)) {
        bool ok = true, encerra = false;
        if (tecla == u"=") {
            ok = passoTotal(&encerra);
        } else if (tecla == u"%") {
            ok = passoPercentual(&encerra);
        } else {
            // Remembered apart from indicador, which passoPercentual overwrites with "%" before
            // the sign is needed.
            operacaoPendente = tecla;
            if (tecla == u"+") ok = passoSoma();
            else if (tecla == u"-") ok = passoSubtrai();
            else if (tecla == u"*") ok = passoMultiplica();
            else ok = passoDivide();
        }
        if (!ok) return false;
        // passoTotal has already set indicador to "="; going on would replace it with "%".
        if (encerra) return true;
        indicador = tecla;
    } else {
        // A fresh number replaces the initial zero or the result on show; after that, digits are
        // appended.
        if (display == u"0" || novaEntrada) {
            display.clear();
            novaEntrada = false;
        }
        display += tecla;
    }
    if (EhDigitoOuVirgula(tecla)) {
        const auto v = LeNumero(display);
        if (!v) {
            ErroConversao(display);
            return false;
        }
        // The typed number is kept apart from the display, because an operation replaces the
        // display with the running total, while "=" and "%" still need the number.
        operando = *v;
    }
    if (EhDigitoOuVirgula(tecla) || EhOperacao(tecla)) ultimaTecla = tecla;
    return true;
}

// Translates typed characters into calculator keys. A point becomes a comma, since LeNumero drops
// points and would read 2.5 as 25; a second comma in the same number is ignored.
bool MotorCalculadora::Digita(QChar c) {
    if (c == u'\r' || c == u'\n') return Tecla(QStringLiteral("="));
    if (c == u'\b') {
        Retrocede();
        return true;
    }
    if (c == u'.' || c == u',') {
        if (display.contains(u',')) return true;
        return Tecla(QStringLiteral(","));
    }
    return Tecla(QString(c));
}

// ---- the window ----------------------------------------------------------------------------------

TCalculadora::TCalculadora(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("TCalculadora"));
    setWindowTitle(QStringLiteral("Calculadora"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* g = new QGridLayout(this);
    HpDisplay = new QLineEdit(this);
    HpDisplay->setObjectName(QStringLiteral("HpDisplay"));
    HpDisplay->setReadOnly(true);
    HpDisplay->setAlignment(Qt::AlignRight);
    HpDisplay->setFocusPolicy(Qt::NoFocus);
    HpOperacao = new QLabel(this);
    HpOperacao->setObjectName(QStringLiteral("HpOperacao"));
    HpOperacao->setFixedWidth(24);
    Bobina = new QPlainTextEdit(this);
    Bobina->setObjectName(QStringLiteral("Bobina"));
    Bobina->setReadOnly(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // A one-pixel field whose only work is to hold the keyboard focus; its key presses are caught
    // by the event filter and never reach it as text.
    Edit1->setFixedSize(1, 1);
    Edit1->installEventFilter(this);
    Bobina->installEventFilter(this);
    g->addWidget(HpDisplay, 0, 0, 1, 4);
    g->addWidget(HpOperacao, 0, 4);
    const char* teclas[5][4] = {{"7", "8", "9", "/"}, {"4", "5", "6", "*"}, {"1", "2", "3", "-"}, {"0", ",", "=", "+"},
                                {"%", "1/x", "", ""}};
    for (int l = 0; l < 5; ++l)
        for (int c = 0; c < 4; ++c) {
            const QString t = QString::fromLatin1(teclas[l][c]);
            if (l == 4 && c >= 2) continue;
            auto* b = new QPushButton(t, this);
            // No button may take the focus, or typed digits would stop reaching the calculator
            // after a click.
            b->setFocusPolicy(Qt::NoFocus);
            b->setFixedSize(48, 36);
            g->addWidget(b, l + 1, c);
            if (t == u"1/x" || t.isEmpty()) continue;  // keys without an action
            connect(b, &QPushButton::clicked, this, [this, t] { ClicaTecla(t); });
        }
    auto* limpar = new QPushButton(QStringLiteral("&Limpar"), this);
    limpar->setObjectName(QStringLiteral("HpClear"));
    auto* retro = new QPushButton(QStringLiteral("&Retroceder"), this);
    retro->setObjectName(QStringLiteral("HpRetrocede"));
    auto* maisMenos = new QPushButton(QStringLiteral("+/-"), this);
    maisMenos->setObjectName(QStringLiteral("HpMaisMenos"));
    auto* off = new QPushButton(QStringLiteral("&OFF"), this);
    off->setObjectName(QStringLiteral("HpOff"));
    for (auto* b : {limpar, retro, maisMenos, off}) b->setFocusPolicy(Qt::NoFocus);
    g->addWidget(limpar, 5, 2);
    g->addWidget(retro, 5, 3);
    g->addWidget(maisMenos, 1, 4);
    g->addWidget(off, 2, 4);
    g->addWidget(Bobina, 6, 0, 1, 5);
    g->addWidget(Edit1, 7, 0);
    connect(limpar, &QPushButton::clicked, this, [this] {
        EstadoCalculadora().Limpa();
        Atualiza();
    });
    connect(retro, &QPushButton::clicked, this, [this] {
        EstadoCalculadora().Retrocede();
        Atualiza();
    });
    connect(maisMenos, &QPushButton::clicked, this, [this] {
        EstadoCalculadora().MaisMenos();
        Atualiza();
    });
    connect(off, &QPushButton::clicked, this, &QDialog::close);
    janelaAberta = this;
    Atualiza();
}

TCalculadora::~TCalculadora() {
    // Each new calculator claims the pointer, so it is cleared only if it still refers to this
    // one.
    if (janelaAberta == this) janelaAberta = nullptr;
}

void TCalculadora::ClicaTecla(const QString& tecla) {
    EstadoCalculadora().Tecla(tecla);
    Atualiza();
}

void TCalculadora::Atualiza() {
    const MotorCalculadora& m = EstadoCalculadora();
    HpDisplay->setText(m.display);
    HpOperacao->setText(m.indicador);
    Bobina->setPlainText(m.bobina.join(u'\n'));
    // The scroll bar appears from 16 tape lines on, and the view is then moved to the end so the
    // latest entry stays in sight.
    Bobina->setVerticalScrollBarPolicy(m.bobina.size() >= 16 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Bobina->verticalScrollBar()->setValue(Bobina->verticalScrollBar()->maximum());
}

// Sends every key press of Edit1 and the tape to keyPressEvent and swallows it, so neither widget
// acts on it as well.
bool TCalculadora::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(evento));
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TCalculadora::keyPressEvent(QKeyEvent* e) {
    if (Variaveis) ReiniciaTimer(Variaveis->TempoFilme);
    switch (e->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EstadoCalculadora().Digita(u'\r');
        break;
    case Qt::Key_Backspace:
        EstadoCalculadora().Digita(u'\b');
        break;
    default:
        // Keys without a printable character, such as arrows and function keys, do nothing.
        if (e->text().size() == 1 && e->text()[0].isPrint()) EstadoCalculadora().Digita(e->text()[0]);
        break;
    }
    Atualiza();
}

void TCalculadora::closeEvent(QCloseEvent* e) {
    // Saved in the engine because the window is deleted on closing; AbreCalculadora reads it for
    // the next one.
    EstadoCalculadora().posicaoSalva = pos();
    QDialog::closeEvent(e);
}

TCalculadora* CalculadoraAberta() { return janelaAberta; }

void AbreCalculadora(const QString& modo) {
    TCalculadora* c = janelaAberta;
    if (!c) c = new TCalculadora;
    const auto& salva = EstadoCalculadora().posicaoSalva;
    // A saved top coordinate of 0 counts as no position, and the window is centred instead.
    if (salva && salva->y() != 0) {
        c->move(*salva);
    } else if (QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect r = tela->availableGeometry();
        c->adjustSize();
        c->move((r.width() - c->width()) / 2, (r.height() - c->height()) / 2);
    }
    // Every opening starts from zero, even when the window was already up with a calculation under
    // way.
    EstadoCalculadora().Limpa();
    c->Atualiza();
    if (modo == u"N") {
        c->show();
        c->raise();
        c->Edit1->setFocus();
        return;
    }
    // Already waited on modally: it is in front, above whatever asks again.
    if (c->isModal() && c->isVisible()) {
        c->raise();
        c->activateWindow();
        return;
    }
    // Modality takes at the showing: a calculator left open without it is
    // shown again, or it would wait behind a modal window (a report preview)
    // that keeps every key and click from it.
    if (c->isVisible()) c->hide();
    // Blocks until the window closes and then, through WA_DeleteOnClose, frees it, so c must not
    // be used after this line.
    c->exec();
}

void RegistraTelaCalculadora() {
    RegistraFormulario(QStringLiteral("TCalculadora"), [] {
        TCalculadora* aberta = CalculadoraAberta();
        // Hands out the open window when there is one, so asking for the form does not make a
        // second calculator on the shared engine.
        return aberta ? static_cast<QWidget*>(aberta) : new TCalculadora;
    });
    // The widget passed in is not used, as AbreCalculadora finds or makes the window itself. The
    // request's modal flag decides whether the call blocks.
    RegistraEntrada(QStringLiteral("TCalculadora"), QStringLiteral("Show"), [](QWidget*, const PedidoEntrada& p) {
        AbreCalculadora(p.modal ? QStringLiteral("M") : QStringLiteral("N"));
    });
}
