#include "platform/ui/Formularios.h"

#include "platform/sys/Apresentador.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/Cores.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QHeaderView>
#include <QTableView>
#include <QTextEdit>

namespace {

// What a window manager's title bar takes of the display's height.
constexpr int BarraTituloJanela = 30;

Qt::WindowStates EstadoJanela(int estado) {
    switch (estado) {
    case 1: return Qt::WindowMinimized;
    case 2: return Qt::WindowMaximized;
    default: return Qt::WindowNoState;
    }
}

// The forms of the program: top-level windows, not menus, tool tips or the
// like that Qt also lists.
QList<QPointer<QWidget>> FormsAbertos() {
    QList<QPointer<QWidget>> forms;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType tipo = w->windowType();
        if (tipo == Qt::Popup || tipo == Qt::ToolTip || tipo == Qt::SplashScreen || tipo == Qt::Desktop) continue;
        forms << QPointer<QWidget>(w);
    }
    return forms;
}

int Escalado(int valor, int multiplicador, int divisor) {
    return int((static_cast<long long>(valor) * multiplicador + divisor / 2) / divisor);
}

QSize Escalado(QSize tamanho, int multiplicador, int divisor) {
    auto um = [&](int v) { return v >= QWIDGETSIZE_MAX ? v : Escalado(v, multiplicador, divisor); };
    return {um(tamanho.width()), um(tamanho.height())};
}

void EscalaFonte(QWidget* w, int multiplicador, int divisor) {
    QFont f = w->font();
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * multiplicador / divisor);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, Escalado(f.pixelSize(), multiplicador, divisor)));
    w->setFont(f);
}

void EscalaWidget(QWidget* w, int multiplicador, int divisor, bool raiz) {
    // Children that set no font of their own follow the form's.
    if (raiz || w->testAttribute(Qt::WA_SetFont)) EscalaFonte(w, multiplicador, divisor);

    const QSize minimo = Escalado(w->minimumSize(), multiplicador, divisor);
    const QSize maximo = Escalado(w->maximumSize(), multiplicador, divisor);
    if (multiplicador >= divisor) {
        w->setMaximumSize(maximo);
        w->setMinimumSize(minimo);
    } else {
        w->setMinimumSize(minimo);
        w->setMaximumSize(maximo);
    }

    if (raiz) {
        // A window nobody sized yet has Qt's default 640×480, no size of its
        // own: scaled, it would open at that whatever its contents ask.  It
        // keeps taking the size of its (scaled) contents when it shows.
        if (!w->isWindow() || w->testAttribute(Qt::WA_Resized)) w->resize(Escalado(w->size(), multiplicador, divisor));
    } else if (!w->parentWidget() || !w->parentWidget()->layout()) {
        // Placed by hand: its position scales as well.
        const QRect g = w->geometry();
        w->setGeometry(Escalado(g.x(), multiplicador, divisor), Escalado(g.y(), multiplicador, divisor),
                       Escalado(g.width(), multiplicador, divisor), Escalado(g.height(), multiplicador, divisor));
    }
    // A grid's columns grow with its font, so that their titles stay whole.
    if (auto* grade = qobject_cast<QTableView*>(w)) {
        QHeaderView* h = grade->horizontalHeader();
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c)) h->resizeSection(c, Escalado(h->sectionSize(c), multiplicador, divisor));
    }
    for (QObject* o : w->children())
        if (auto* filho = qobject_cast<QWidget*>(o); filho && !filho->isWindow())
            EscalaWidget(filho, multiplicador, divisor, false);
}

void PintaFundo(QWidget* controle, long long cor) {
    QPalette p = controle->palette();
    p.setColor(QPalette::Base, CorDeInteiro(cor));
    controle->setPalette(p);
}

} // namespace

EscalaTela EscalaDaTela(int largura, int altura) {
    struct Linha { int largura, altura, divisor; };
    static constexpr Linha tabela[] = {
        {1600, 900, 70}, {1440, 900, 70}, {1366, 768, 90}, {1360, 768, 85}, {1280, 800, 80},
        {1280, 768, 85}, {1280, 720, 90}, {1024, 768, 83}, {960, 600, 107}, {800, 600, 112},
    };
    for (const Linha& l : tabela)
        if (l.largura == largura && l.altura == altura) return {true, l.divisor, false};
    if (largura == 640) return {false, 100, true};
    if (altura <= 0) return {};
    // Ratios compared in integers: 1680 x 1050 is exactly 1.6 and not scaled.
    const long long w10 = 10LL * largura;
    if (w10 > 17LL * altura) return {true, 70, false};
    if (w10 > 16LL * altura) return {true, 80, false};
    return {};
}

void EscalaForm(QWidget* form, int multiplicador, int divisor) {
    if (!form || divisor <= 0 || multiplicador == divisor) return;
    EscalaWidget(form, multiplicador, divisor, true);
}

void AjustaForm(QWidget* form) {
    if (!form) return;
    // Thousands ".", decimals ",", dates "/": the Brazilian conventions, for
    // every editor of the form whatever the machine's own locale.  (Scroll
    // ranges and double buffering need nothing here: Qt forms have neither
    // problem.)
    form->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));

    QScreen* tela = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!tela) return;
    const EscalaTela e = EscalaDaTela(tela->geometry().width(), tela->geometry().height());
    if (e.fontePequena) {
        QFont f(QStringLiteral("Sans Serif"));
        f.setPointSize(7);
        form->setFont(f);
    } else if (e.escala) {
        EscalaForm(form, 100, e.divisor);
        // Grown with a larger display, a window still opens inside it, its
        // title bar included.
        if (form->isWindow() && e.divisor < 100 && form->testAttribute(Qt::WA_Resized))
            form->resize(form->size()
                             .boundedTo(tela->availableGeometry().size() - QSize(0, BarraTituloJanela))
                             .expandedTo(form->minimumSize()));
    }
}

void CorEntradaSaida(const QString& modo, QWidget* controle, long long corEditavelEntrada,
                     long long corEditavelSaida, long long corSomenteLeituraEntrada,
                     long long corSomenteLeituraSaida) {
    if (!controle) return;
    const bool entrando = modo == QLatin1String("1");
    bool somenteLeitura = false;
    std::function<void()> seleciona;
    if (auto* e = qobject_cast<QLineEdit*>(controle)) {
        somenteLeitura = e->isReadOnly();
        seleciona = [e] { e->selectAll(); };
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(controle)) {
        somenteLeitura = m->isReadOnly();
        seleciona = [m] { m->selectAll(); };
    } else if (auto* t = qobject_cast<QTextEdit*>(controle)) {
        somenteLeitura = t->isReadOnly();
        seleciona = [t] { t->selectAll(); };
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(controle)) {
        somenteLeitura = s->isReadOnly();
        seleciona = [s] { s->selectAll(); };
    } else if (auto* c = qobject_cast<QComboBox*>(controle)) {
        // A combo box counts as editable.
        if (c->lineEdit()) seleciona = [c] { c->lineEdit()->selectAll(); };
    } else if (auto* g = qobject_cast<QAbstractItemView*>(controle)) {
        // A grid changes colour only when it loses the focus, without selecting.
        if (!entrando)
            PintaFundo(g, g->editTriggers() == QAbstractItemView::NoEditTriggers ? corSomenteLeituraSaida
                                                                                 : corEditavelSaida);
        return;
    } else {
        return;
    }
    if (entrando)
        PintaFundo(controle, somenteLeitura ? corSomenteLeituraEntrada : corEditavelEntrada);
    else
        PintaFundo(controle, somenteLeitura ? corSomenteLeituraSaida : corEditavelSaida);
    if (seleciona) seleciona();
}

void CorTituloGrade(QTableView* grade, long long corTitulo, long long corTextoTitulo, int coluna) {
    if (!grade) return;
    auto* cabecalho = qobject_cast<CabecalhoColorido*>(grade->horizontalHeader());
    if (!cabecalho) {
        QHeaderView* antigo = grade->horizontalHeader();
        cabecalho = new CabecalhoColorido(grade);
        cabecalho->setStretchLastSection(antigo->stretchLastSection());
        cabecalho->setSectionsMovable(antigo->sectionsMovable());
        QList<int> larguras;
        QList<bool> ocultas;
        for (int i = 0; i < antigo->count(); ++i) {
            larguras << antigo->sectionSize(i);
            ocultas << antigo->isSectionHidden(i);
        }
        grade->setHorizontalHeader(cabecalho);
        for (int i = 0; i < larguras.size() && i < cabecalho->count(); ++i) {
            cabecalho->resizeSection(i, larguras[i]);
            cabecalho->setSectionHidden(i, ocultas[i]);
        }
    }
    cabecalho->defineCores(CorDeInteiro(corTitulo), CorDeInteiro(corTextoTitulo));
    if (coluna >= 0)
        cabecalho->defineDestaque(coluna, CorDeInteiro(CorVerde), CorDeInteiro(CorBranca));
    else
        cabecalho->defineDestaque(-1, QColor(), QColor());
}

void FocaCampo(QWidget* controle, const QString& aborta) {
    if (controle && controle->isVisible() && controle->isEnabled() && controle->focusPolicy() != Qt::NoFocus)
        controle->setFocus(Qt::OtherFocusReason);
    if (aborta.toUpper() == QLatin1String("S")) AbortaSilenciosamente();
}

bool FormAberto(const QWidget* form, int estado, bool trazFrente, const QString&) {
    if (!form) return false;
    // Compared by address only: a form already freed is simply not found.
    for (const QPointer<QWidget>& w : FormsAbertos()) {
        if (w.data() != form) continue;
        if (trazFrente) {
            w->setWindowState(EstadoJanela(estado));
            w->raise();
            w->activateWindow();
            if (estado == 1 && (w->windowFlags() & Qt::FramelessWindowHint))
                w->hide();
            else
                w->show();
        }
        return true;
    }
    return false;
}

bool FormAbertoNome(const QString& nome, int estado, bool trazFrente) {
    const QString procurado = nome.toLower();
    for (const QPointer<QWidget>& w : FormsAbertos()) {
        if (!w || w->objectName().toLower() != procurado) continue;
        if (trazFrente) {
            w->show();
            w->setWindowState(EstadoJanela(estado));
            w->raise();
            if (estado != 1) w->activateWindow();
        }
        return true;
    }
    return false;
}

bool ProcuraFormTitulo(const QString& titulo, int estado, bool fecha, const QString& exato) {
    bool achou = false;
    const bool inteiro = exato == QLatin1String("S");
    for (const QPointer<QWidget>& w : FormsAbertos()) {
        // Closing one form may free another; each is checked again.
        if (!w) continue;
        const QString legenda = w->windowTitle();
        if (legenda.trimmed().isEmpty()) continue;
        const bool casa = inteiro ? titulo.toLower() == legenda.toLower() : legenda.contains(titulo);
        if (!casa) continue;
        achou = true;
        if (fecha) {
            w->close();
        } else {
            w->activateWindow();
            w->setWindowState(EstadoJanela(estado));
        }
    }
    return achou;
}

void MostraPainel(QWidget* painel, QWidget* foco, int larguraArea, int alturaArea, bool mostra, const QString&) {
    if (!painel) return;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    painel->setEnabled(true);
    // A panel nobody sized takes the size its layout asks for, within the
    // area: a child kept out of its window's layout would otherwise show at
    // Qt's default 100x30, its fields cut away.
    if (!painel->testAttribute(Qt::WA_Resized) && painel->layout()) {
        QSize tamanho = painel->sizeHint().expandedTo(painel->minimumSizeHint());
        if (larguraArea > 0) tamanho.setWidth(qMin(tamanho.width(), larguraArea));
        if (alturaArea > 0) tamanho.setHeight(qMin(tamanho.height(), alturaArea));
        painel->resize(tamanho);
    }
    painel->move((larguraArea - painel->width()) / 2, (alturaArea - painel->height()) / 2);
    if (!mostra) return;
    painel->show();
    painel->setEnabled(true);
    painel->raise();
    if (foco) FocaCampo(foco, QStringLiteral("N"));
}

void MostraDialogo(QDialog* janela, bool modal) {
    if (!janela) return;
    if (!modal) {
        janela->show();
        return;
    }
    janela->setAttribute(Qt::WA_DeleteOnClose);
    ExecutaDialogo(janela);
}

int ExecutaDialogo(QDialog* janela) {
    if (!janela) return QDialog::Rejected;
    const bool libera = janela->testAttribute(Qt::WA_DeleteOnClose);
    janela->setAttribute(Qt::WA_DeleteOnClose, false);
    // A window shown before it was made modal would not be registered as
    // modal: the window behind it would keep the keyboard.
    if (janela->isVisible() && !janela->isModal()) janela->hide();
    const QPointer<QDialog> vivo(janela);
    const int resultado = janela->exec();
    if (vivo && libera) vivo->deleteLater();
    return resultado;
}
