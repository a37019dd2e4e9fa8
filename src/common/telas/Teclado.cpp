/*
 * Shows an on-screen keyboard and writes what is typed on it into another control. AbreTeclado
 * decides whether to open it; Executar has Prepara store the target, pick the number or letter
 * panel and clear confirmado_, then shows the dialog. The keys fill MemoNumero or MemoTexto, and a
 * panel's Executar button sends that text through Devolve, which writes it to the target, sets
 * confirmado_ and closes. Leaving by Saída or Escape writes nothing to the target.
 */
#include "common/telas/Teclado.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "common/Sessao.h"
#include "core/Variaveis.h"
#include "common/telas/Calculadora.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"

#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QThread>
#include <QVBoxLayout>

namespace {

QPixmap Placa(const QString& texto, const QColor& cor) {
    QPixmap p(64, 40);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(cor);
    g.setPen(cor.darker(140));
    g.drawRoundedRect(QRectF(1, 1, 62, 38), 5, 5);
    g.setPen(Qt::white);
    g.drawText(p.rect(), Qt::AlignCenter, texto);
    return p;
}

TImageGen* Botao(QWidget* pai, const char* nome, const QString& dica, const QColor& cor) {
    auto* b = new TImageGen(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setFixedSize(64, 40);
    // A click must not take the focus from the text box, or typing on the real keyboard would stop
    // reaching it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setPicture1(Placa(dica, cor));
    return b;
}

void Estilo(QLabel* k, bool aceso) {
    k->setStyleSheet(aceso ? QStringLiteral("background:rgb(255,255,0);color:black;border:2px inset gray;")
                           : QStringLiteral("background:rgb(128,0,0);color:white;border:2px outset gray;"));
}

} // namespace

TGeralTeclado::TGeralTeclado(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("TGeralTeclado"));
    setWindowTitle(QStringLiteral("Teclado"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* l = new QVBoxLayout(this);
    const QColor verde(30, 120, 60), vermelho(150, 30, 30), azul(29, 63, 116);

    PnNumeros = new QFrame(this);
    PnNumeros->setObjectName(QStringLiteral("PnNumeros"));
    {
        auto* g = new QGridLayout(PnNumeros);
        MemoNumero = new QPlainTextEdit(PnNumeros);
        MemoNumero->setObjectName(QStringLiteral("MemoNumero"));
        MemoNumero->setFixedHeight(40);
        MemoNumero->installEventFilter(this);
        g->addWidget(MemoNumero, 0, 0, 1, 4);
        // teclas and nomes run in step, fifteen entries each, and the loop bound must follow them.
        // Keys go four to a row from row 1: "M" at index 11 lands in row 3, column 3, and "P" at
        // 14 in row 4, column 2. Row 0 holds the text box and row 5 the command buttons.
        const char* teclas[] = {"1", "2", "3", "F", "4", "5", "6", "G", "7", "8", "9", "M", "0", ",", "P"};
        const char* nomes[] = {"Bt1", "Bt2", "Bt3", "BtF", "Bt4", "Bt5", "Bt6", "BtG", "Bt7", "Bt8", "Bt9", "BtM", "Bt0", "BtVirgula", "BtP"};
        for (int i = 0; i < 15; ++i) {
            const QString t = QString::fromLatin1(teclas[i]);
            auto* b = Botao(PnNumeros, nomes[i], t, azul);
            g->addWidget(b, 1 + i / 4, i % 4);
            connect(b, &QAbstractButton::clicked, this, [this, t] { TeclaNumero(t); });
        }
        NumeroSiga = Botao(PnNumeros, "NumeroSiga", QStringLiteral("Executar"), verde);
        ImagemLimparNumero = Botao(PnNumeros, "ImagemLimparNumero", QStringLiteral("Cancelar"), azul);
        ImagemSaidaNumero = Botao(PnNumeros, "ImagemSaidaNumero", QStringLiteral("Saída"), vermelho);
        ImCalculo = Botao(PnNumeros, "ImCalculo", QStringLiteral("Calculadora"), azul);
        auto* h = new QHBoxLayout;
        for (auto* b : {NumeroSiga, ImagemLimparNumero, ImagemSaidaNumero, ImCalculo}) h->addWidget(b);
        g->addLayout(h, 5, 0, 1, 4);
        connect(NumeroSiga, &QAbstractButton::clicked, this, &TGeralTeclado::NumeroSigaClick);
        // Cancelar only empties the text; the keyboard stays open.
        connect(ImagemLimparNumero, &QAbstractButton::clicked, MemoNumero, &QPlainTextEdit::clear);
        connect(ImagemSaidaNumero, &QAbstractButton::clicked, this, &QDialog::close);
        connect(ImCalculo, &QAbstractButton::clicked, this, [] { AbreCalculadora(QStringLiteral("M")); });
    }

    PnLetras = new QFrame(this);
    PnLetras->setObjectName(QStringLiteral("PnLetras"));
    {
        auto* g = new QGridLayout(PnLetras);
        MemoTexto = new QLineEdit(PnLetras);
        MemoTexto->setObjectName(QStringLiteral("MemoTexto"));
        connect(MemoTexto, &QLineEdit::textChanged, MemoTexto, [this](const QString& t) {
            // setText fires textChanged again; the second pass finds the text already in upper
            // case and stops there.
            if (t != t.toUpper()) MemoTexto->setText(t.toUpper());
        });
        g->addWidget(MemoTexto, 0, 0, 1, 10);
        // Forty keys in rows of ten: Q at index 10 is row 2, column 0, and the space at 39 is row
        // 4, column 9. A longer string would run into the buttons in row 5.
        const QString linhas = QStringLiteral("1234567890QWERTYUIOPASDFGHJKL/ZXCVBNM,. ");
        for (int i = 0; i < linhas.size(); ++i) {
            const QString t(linhas[i]);
            auto* k = new QLabel(t == u" " ? QStringLiteral("Espaço") : t, PnLetras);
            k->setObjectName(QStringLiteral("Tecla%1").arg(i));
            // TeclaLetra types the tool tip, not the caption, so the key captioned Espaço gives a
            // space.
            k->setToolTip(t);
            k->setAlignment(Qt::AlignCenter);
            k->setFixedSize(t == u" " ? 90 : 40, 40);
            Estilo(k, false);
            k->installEventFilter(this);
            g->addWidget(k, 1 + i / 10, i % 10);
        }
        LetraSiga = Botao(PnLetras, "LetraSiga", QStringLiteral("Executar"), verde);
        LetraLimpar = Botao(PnLetras, "LetraLimpar", QStringLiteral("Cancelar"), azul);
        LetraSaida = Botao(PnLetras, "LetraSaida", QStringLiteral("Saída"), vermelho);
        auto* h = new QHBoxLayout;
        for (auto* b : {LetraSiga, LetraLimpar, LetraSaida}) h->addWidget(b);
        g->addLayout(h, 5, 0, 1, 10);
        connect(LetraSiga, &QAbstractButton::clicked, this, &TGeralTeclado::LetraSigaClick);
        connect(LetraLimpar, &QAbstractButton::clicked, MemoTexto, &QLineEdit::clear);
        connect(LetraSaida, &QAbstractButton::clicked, this, &QDialog::close);
    }
    l->addWidget(PnNumeros);
    l->addWidget(PnLetras);
}

void TGeralTeclado::Prepara(QWidget* controle, int topo, const QString& campo, const QString& modo, int esquerda) {
    controle_ = controle;
    campo_ = campo;
    modo_ = modo;
    confirmado_ = false;
    // "A" selects the letters; any other mode gets the number panel.
    const bool letras = modo == u"A";
    PnNumeros->setVisible(!letras);
    PnLetras->setVisible(letras);
    if (letras) {
        if (campo.compare(u"senha", Qt::CaseInsensitive) == 0) {
            MemoTexto->setEchoMode(QLineEdit::Password);
            MemoTexto->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));
        }
        MemoTexto->setFocus();
    } else {
        // This is an exact class-name match, so a QLineEdit subclass with its own meta-object gets
        // no such title, though Devolve still writes to it.
        if (controle && controle->metaObject()->className() == QByteArray("QLineEdit") && !controle->toolTip().isEmpty())
            setWindowTitle(QStringLiteral("Digite ") + PrimeiraMaiuscula(controle->toolTip()));
        MemoNumero->setFocus();
    }
    adjustSize();
    move(esquerda + 100, topo);
}

bool TGeralTeclado::Executar(QWidget* controle, int topo, const QString& campo, const QString& modo, int esquerda) {
    Prepara(controle, topo, campo, modo, esquerda);
    MostraDialogo(this);
    return confirmado_;
}

void TGeralTeclado::TeclaNumero(const QString& texto) { MemoNumero->insertPlainText(texto); }

void TGeralTeclado::TeclaLetra(QWidget* tecla) {
    auto* k = qobject_cast<QLabel*>(tecla);
    if (!k) return;
    // Appends at the end wherever the cursor is, unlike TeclaNumero, which inserts at the cursor.
    MemoTexto->setText(MemoTexto->text() + k->toolTip());
    Estilo(k, true);
    // No events are processed during the 100 ms sleep, so the lit key has to be painted at once;
    // without repaint() the flash would not be seen.
    k->repaint();
    QThread::msleep(100);
    Estilo(k, false);
}

// QLineEdit::setText does not fire textEdited, so the upper-casing in the release window does not
// run on this text; the letter panel has already done it.
void TGeralTeclado::Devolve(const QString& texto) {
    if (controle_) {
        // A grid takes the text into its current cell as typing would.
        if (auto* g = qobject_cast<GradeDados*>(controle_.data())) g->gravaTextoCelula(texto);
        else if (auto* e = qobject_cast<QLineEdit*>(controle_.data())) e->setText(texto);
        else if (auto* p = qobject_cast<QLabel*>(controle_.data())) p->setText(texto);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(controle_.data())) m->setPlainText(texto);
        // Any other control: nothing is written.
    }
    // Set before close(), and also when there was no control to write to: it means confirmed, not
    // written.
    confirmado_ = true;
    close();
}

void TGeralTeclado::NumeroSigaClick() { Devolve(MemoNumero->toPlainText()); }
void TGeralTeclado::LetraSigaClick() { Devolve(MemoTexto->text()); }

void TGeralTeclado::keyPressEvent(QKeyEvent* e) {
    if (Variaveis) ReiniciaTimer(Variaveis->TempoFilme);
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        NumeroSigaClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TGeralTeclado::eventFilter(QObject* objeto, QEvent* evento) {
    // The letter keys are plain labels with no click signal, so their presses are caught here.
    if (evento->type() == QEvent::MouseButtonPress && qobject_cast<QLabel*>(objeto)) {
        TeclaLetra(static_cast<QWidget*>(objeto));
        return true;
    }
    if (objeto == MemoNumero && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // The memo would take Return as a new line, so these keys go to keyPressEvent instead.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape) {
            keyPressEvent(k);
            return true;
        }
        // The memo uses up ordinary typing before it can reach keyPressEvent, so the timer is
        // restarted here as well.
        if (Variaveis) ReiniciaTimer(Variaveis->TempoFilme);
    }
    return QDialog::eventFilter(objeto, evento);
}

// False means that nothing was confirmed: the keyboard was not opened, or it was left without
// confirming. It opens when UsoTouchScreen is set or forca is exactly "S"; a combo box does not
// get it even when forced.
bool AbreTeclado(QWidget* controle, int topo, int esquerda, const QString& campo, const QString& forca,
                 const QString& modo) {
    if (!TemConfigLocal(QStringLiteral("UsoTouchScreen")) && forca != u"S") return false;
    if (qobject_cast<QComboBox*>(controle)) return false;
    auto* t = new TGeralTeclado;
    return t->Executar(controle, topo, campo, modo, esquerda);
}
