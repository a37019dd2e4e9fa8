/*
 * Draws the start-up splash and offers a few version and text helpers as static methods of the
 * same class. The constructor lays out the picture and a fixed-width gauge panel side by side, and
 * showEvent then derives the window's size from those two parts and centres it. AvancaAndamento
 * moves the gauge one step at a time. The helpers touch no window state, and three of them only
 * forward to shared routines of the program.
 */
#include "shell/Splash.h"

#include "core/Servicos.h"

#include "core/Conversoes.h"
#include "platform/ui/Formularios.h"
#include "core/Globais.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>

// The constructor does not set this pointer, so the code that creates the splash has to assign it.
TMarketing* Marketing = nullptr;

namespace {

// The splash picture: the product's name over a blue band, drawn here so that
// the program carries no artwork of anyone else.
QPixmap FiguraSplash() {
    QPixmap p(520, 300);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient faixa(0, 0, 520, 0);
    faixa.setColorAt(0, QColor(0x1d, 0x3f, 0x74));
    faixa.setColorAt(1, QColor(0x4f, 0x86, 0xc6));
    g.fillRect(QRect(0, 90, 520, 110), faixa);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(54);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 90, 520, 80), Qt::AlignCenter, QStringLiteral("Tobrix ERP"));
    // QPainter keeps its own copy of the font, so a change to f shows only after the next setFont.
    f.setPixelSize(16);
    f.setBold(false);
    g.setFont(f);
    g.drawText(QRect(0, 160, 520, 30), Qt::AlignCenter, QStringLiteral("Castellany Resource Planning"));
    // This last line lies below the band, which ends at y = 200, so the pen leaves white for the
    // band's dark blue.
    g.setPen(QColor(0x1d, 0x3f, 0x74));
    g.drawText(QRect(0, 230, 520, 30), Qt::AlignCenter, QStringLiteral("Iniciando o sistema..."));
    return p;
}

} // namespace

TMarketing::TMarketing(QWidget* pai) : QWidget(pai, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Marketing"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* linha = new QHBoxLayout(this);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(0);
    Figura = new QLabel(this);
    Figura->setObjectName(QStringLiteral("PnOndrel"));
    Figura->setAlignment(Qt::AlignCenter);
    Figura->setPixmap(FiguraSplash());
    // The picture has stretch 1 and takes the spare room, while the gauge panel stays 58 pixels
    // wide.
    linha->addWidget(Figura, 1);
    PnAndamento = new QWidget(this);
    PnAndamento->setObjectName(QStringLiteral("PnAndamento"));
    PnAndamento->setFixedWidth(58);
    auto* coluna = new QHBoxLayout(PnAndamento);
    Andamento = new QProgressBar(PnAndamento);
    Andamento->setObjectName(QStringLiteral("Andamento"));
    Andamento->setOrientation(Qt::Vertical);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(19);
    Andamento->setFont(f);
    Andamento->setStyleSheet(QStringLiteral(
        "QProgressBar{background:white;border:1px solid #808080;color:white;text-align:center;}"
        "QProgressBar::chunk{background:#004080;}"));
    coluna->addWidget(Andamento);
    linha->addWidget(PnAndamento);
    AjustaForm(this);
    // VersaoSistema is no member: building the splash also fills this shared text.
    VersaoSistema = PegaVersao();
}

TMarketing::~TMarketing() {
    // The test keeps the pointer intact when it refers to another splash than the one being freed.
    if (Marketing == this) Marketing = nullptr;
}

void TMarketing::showEvent(QShowEvent* e) {
    // The window takes the picture's size plus the gauge, and sits centred.
    const QSize figura = Figura->pixmap().size();
    // With the 520 by 300 picture this gives 58 + 520 = 578 by 300 + 40 = 340. It must precede the
    // move, which reads rect() to find the centre.
    setFixedSize(PnAndamento->width() + figura.width(), figura.height() + 40);
    if (QScreen* tela = screen()) move(tela->geometry().center() - rect().center());
    QWidget::showEvent(e);
}

// A bar that was never given a value reads -1, so the first step shows 0. QProgressBar ignores a
// value beyond its maximum, so surplus steps change nothing.
void TMarketing::AvancaAndamento() { Andamento->setValue(Andamento->value() + 1); }

QString TMarketing::VersaoDoArquivo(const QString& valor) { return FormataVersao(valor); }

// The leading :: picks the global routine; without it the method would call itself without end.
QString TMarketing::PegaVersao() { return ::PegaVersao(); }

QString TMarketing::StrZero(qint64 n, int largura) {
    // The sign uses one place of the width: StrZero(-7, 4) pads "7" to "007" and returns "-007".
    if (n < 0) return u'-' + QString::number(-n).rightJustified(largura - 1, u'0');
    return QString::number(n).rightJustified(largura, u'0');
}

QString TMarketing::Replicate(const QString& s, int vezes) { return vezes > 0 ? s.repeated(vezes) : QString(); }

qint64 TMarketing::StringParaInteiro(const QString& texto) { return TextoParaInteiro(texto); }
