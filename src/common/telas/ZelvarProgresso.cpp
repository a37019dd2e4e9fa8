/*
 * Keeps one shared progress window and changes it according to the action word passed to
 * MostraJanelaProgresso. The first "criar" or "andamento" builds and shows the window, later ones
 * update it, and "fechar" or the end of its work closes it. The open window is remembered in a
 * single guarded pointer, which the calls and the owner's event filter both consult, so a window
 * already closing is not taken for the open one.
 */
#include "common/telas/ZelvarProgresso.h"

#include "core/Progresso.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/RegrasJanelas.h"

#include <QEvent>

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Being a QPointer, it turns null by itself if the window is destroyed in some other way than
// through FechaJanela.
QPointer<TZelvarProgresso>& Janela() {
    static QPointer<TZelvarProgresso> janela;
    return janela;
}

// Closes the open window: freed on the next pass of the event loop, it
// counts as closed from now on.
void FechaJanela() {
    QPointer<TZelvarProgresso>& janela = Janela();
    if (!janela) return;
    TZelvarProgresso* j = janela;
    // Cleared before close(), because closing runs event handlers; whatever they call already
    // finds no open window, and a new one may be created.
    janela = nullptr;
    j->close();
}

// Advances a bar by one without passing its maximum.
void Avanca(QProgressBar* barra) { barra->setValue(qMin(barra->value() + 1, barra->maximum())); }

QPixmap Degrade(const QSize& tamanho) {
    QPixmap p(tamanho);
    QPainter pintor(&p);
    QLinearGradient g(0, 0, tamanho.width(), 0);
    g.setColorAt(0, QColor(0, 0, 128));
    g.setColorAt(1, QColor(90, 140, 220));
    pintor.fillRect(p.rect(), g);
    return p;
}

}  // namespace

TZelvarProgresso::TZelvarProgresso(QWidget* pai) : QWidget(pai, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ZelvarProgresso"));
    setWindowTitle(QStringLiteral("Zelvar Progresso"));
    setAttribute(Qt::WA_DeleteOnClose);
    MarcaJanelaProgresso(this);
    // The work is noted once, at construction; "fimtrabalho" later compares its number with this
    // one.
    trabalho_ = TrabalhoProgressoAtual();

    PnGeral = new QFrame(this);
    PnGeral->setObjectName(QStringLiteral("PnGeral"));
    PnGeral->resize(483, 87);
    // The picture is the panel's background, under the laid-out controls.
    ImTitulo2 = new QLabel(PnGeral);
    ImTitulo2->setObjectName(QStringLiteral("ImTitulo2"));
    ImTitulo2->setScaledContents(true);
    ImTitulo2->setPixmap(Degrade(QSize(483, 87)));
    ImTitulo2->lower();
    LbProgresso = new QLabel(PnGeral);
    LbProgresso->setObjectName(QStringLiteral("LbProgresso"));
    LbProgresso->setStyleSheet(QStringLiteral("color: rgb(255,255,128); font-weight: bold;"));
    AndamentoX = new QProgressBar(PnGeral);
    AndamentoX->setObjectName(QStringLiteral("AndamentoX"));
    Progresso = new QProgressBar(PnGeral);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    Progresso->setMaximumHeight(18);
    for (QProgressBar* b : {AndamentoX, Progresso}) {
        b->setOrientation(Qt::Horizontal);
        b->setTextVisible(true);
        b->setRange(0, 100);
        b->setValue(0);
    }
    auto* conteudo = new QVBoxLayout(PnGeral);
    conteudo->setContentsMargins(8, 6, 8, 6);
    conteudo->addWidget(LbProgresso);
    conteudo->addWidget(AndamentoX);
    conteudo->addWidget(Progresso);
    auto* leiaute = new QVBoxLayout(this);
    leiaute->setContentsMargins(0, 0, 0, 0);
    leiaute->addWidget(PnGeral);
}

void TZelvarProgresso::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    // The picture is not in the layout, so it has to be stretched by hand whenever the panel
    // changes size.
    ImTitulo2->setGeometry(PnGeral->rect());
}

void TZelvarProgresso::defineDona(QWidget* dona) {
    // The former owner must stop being watched, or hiding it would still close this window.
    if (dona_) dona_->removeEventFilter(this);
    dona_ = dona;
    if (!dona) return;
    dona->installEventFilter(this);
    // Passing this as context drops the connection when the progress window dies first. The
    // comparison with Janela() keeps a window that is closed but not yet freed from closing its
    // successor.
    connect(dona, &QObject::destroyed, this, [this] {
        if (Janela() == this) FechaJanela();
    });
}

bool TZelvarProgresso::eventFilter(QObject* objeto, QEvent* evento) {
    // A window minimised by the system is still open; one hidden by the
    // program, or closed, has been left.
    if (objeto == dona_ && evento->type() == QEvent::Hide && !evento->spontaneous() && !dona_->isVisible() &&
        Janela() == this)
        FechaJanela();
    return QWidget::eventFilter(objeto, evento);
}

TZelvarProgresso* ProgressoAberto() { return Janela().data(); }

void MostraJanelaProgresso(const QString& titulo, const QString& acao0, const QString& texto, int passo, int maximo) {
    try {
        const QString acao = acao0.toLower();
        QPointer<TZelvarProgresso>& janela = Janela();
        if (acao == QLatin1String("fechar")) {
            FechaJanela();
            return;
        }
        // The end of a work closes the window it opened, not one opened
        // before it began.
        if (acao == QLatin1String("fimtrabalho")) {
            // For this action passo carries the number of the work that ended, not a step. A
            // window opened outside any work has number 0 and is left open.
            if (janela && janela->trabalho() != 0 && janela->trabalho() == passo) FechaJanela();
            return;
        }
        if (acao == QLatin1String("remontar")) {
            if (janela) janela->AndamentoX->setMaximum(maximo);
            return;
        }
        // Unknown actions are ignored before a window could be created for them.
        if (acao != QLatin1String("criar") && acao != QLatin1String("andamento")) return;

        if (!janela) {
            janela = new TZelvarProgresso;
            janela->defineDona(JanelaDona());
            AjustaForm(janela);
            const int largura = janela->PnGeral->width();
            // The 30 pixels of the caption belong to the window manager's frame here.
            const int altura = janela->PnGeral->height() + 30;
            janela->resize(largura, janela->PnGeral->height());
            if (const QScreen* tela = QGuiApplication::primaryScreen()) {
                const QRect r = tela->geometry();
                // Centred with the caption counted in: a 483 x 87 panel gives altura 117, so on a
                // 1920 x 1080 screen the window goes to x = (1920 - 483) / 2 = 718 and y = (1080 -
                // 144) / 2 = 468.
                janela->move((r.width() - largura) / 2, (r.height() - (altura + 27)) / 2);
            }
            janela->show();
            janela->raise();
        }
        // maximo has two meanings: above 1 it sets a new range for the small bar and restarts it,
        // exactly 1 advances the main bar, and 0 touches neither.
        if (maximo > 1) {
            janela->Progresso->setMaximum(maximo);
            janela->Progresso->setValue(0);
        }
        if (!titulo.isEmpty()) janela->setWindowTitle(u' ' + titulo);
        if (!texto.isEmpty()) janela->LbProgresso->setText(texto);
        if (maximo == 1) Avanca(janela->AndamentoX);
        if (passo == 1) {
            Avanca(janela->Progresso);
            // The small bar goes back to zero on reaching its maximum: with a maximum of 3,
            // successive steps leave it at 1, 2, 0, 1.
            if (janela->Progresso->value() >= janela->Progresso->maximum()) janela->Progresso->setValue(0);
        }
    } catch (...) {
        // The window only informs; the work it follows goes on regardless.
    }
}
