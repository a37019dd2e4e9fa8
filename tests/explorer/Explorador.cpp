#include "explorer/Explorador.h"

#include "support/FilhoMorto.h"

#include "core/Mensagem.h"
#include "core/Temporizadores.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/AplicacaoZelvar.h"
#include "platform/ui/DisplayZelvar.h"
#include "platform/ui/RegrasJanelas.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace explorador {

namespace {

// What a window manager's title bar adds to a window drawn without a frame.
constexpr int BarraTitulo = 30;
// The actions told with a failure.
constexpr int AcoesContadas = 20;

// ---- the journal ------------------------------------------------------------------------------
// One line per event, written straight to the file (no buffer to lose in a
// crash): "A action", "F rule<TAB>detail", "N note", "S sequences actions",
// "FIM".

int& DiarioFd() {
    static int fd = -1;
    return fd;
}

QString UmaLinha(QString t) {
    t.replace(u'\n', QStringLiteral(" ⏎ "));
    t.replace(u'\r', u' ');
    return t;
}

void Escreve(char tipo, const QString& texto) {
    const QByteArray linha = QByteArray(1, tipo) + ' ' + UmaLinha(texto).toUtf8() + '\n';
    if (DiarioFd() < 0) return;
    const char* p = linha.constData();
    qsizetype falta = linha.size();
    while (falta > 0) {
        const ssize_t n = ::write(DiarioFd(), p, size_t(falta));
        if (n <= 0) return;
        p += n;
        falta -= n;
    }
}

// A crash seen only on another machine (a corrupted allocator, say) is told
// with the frames the child died in: written to the journal from the signal
// handler, one "P" line each, with nothing that allocates, then the signal
// ends the child as it would have.  Left to the sanitizers in their builds:
// their own report says more.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_EXPLORADOR_SANITIZADO 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZV_EXPLORADOR_SANITIZADO 1
#endif

void PilhaAoSinalFatal(int sinal) {
    const int fd = DiarioFd();
    if (fd >= 0) {
        void* quadros[40];
        const int n = ::backtrace(quadros, 40);
        for (int i = 0; i < n; ++i) {
            if (::write(fd, "P ", 2) != 2) break;
            ::backtrace_symbols_fd(&quadros[i], 1, fd);
        }
    }
    ::signal(sinal, SIG_DFL);
    ::raise(sinal);
}

void GuardaPilhaAoCair() {
#ifndef ZV_EXPLORADOR_SANITIZADO
    // backtrace() loads its unwinder on first use, which allocates: done
    // here, while the allocator is sound.
    void* um[1];
    ::backtrace(um, 1);
    for (const int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) ::signal(s, PilhaAoSinalFatal);
#endif
}

void Acao(const QString& texto) { Escreve('A', texto); }

}  // namespace

// ---- keys ---------------------------------------------------------------------------------------
// QTest sends a key's modifiers, the key and their releases to one window
// pointer without asking whether the window is still there: a window that a
// modifier's press closes and frees (the inactivity film, at any key) had the
// rest sent to freed memory, and the pointer guard each event takes wrote
// into it.  Each event here goes only to a window still alive, as the window
// system's own queue sends them; the sequence and the states are QTest's.
void TeclaNaJanelaViva(QWindow* janela, Qt::Key k, Qt::KeyboardModifiers m, const QString& texto) {
    QPointer<QWindow> w(janela);
    QString t = texto;
    if (t.isEmpty())
        if (const char c = QTest::keyToAscii(k)) t = QString(QChar::fromLatin1(c));
    const auto envia = [&w](QEvent::Type tipo, int codigo, Qt::KeyboardModifiers estado, const QString& txt) {
        if (!w) return false;
        qt_handleKeyEvent(w, tipo, codigo, estado, txt);
        QCoreApplication::processEvents();
        return true;
    };
    const std::pair<Qt::KeyboardModifier, Qt::Key> modificadores[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                                                                      {Qt::ControlModifier, Qt::Key_Control},
                                                                      {Qt::AltModifier, Qt::Key_Alt},
                                                                      {Qt::MetaModifier, Qt::Key_Meta}};
    Qt::KeyboardModifiers estado;
    for (const auto& [modificador, tecla] : modificadores) {
        if (!(m & modificador)) continue;
        if (!envia(QEvent::KeyPress, tecla, estado, QString())) return;
        estado |= modificador;
    }
    if (!envia(QEvent::KeyPress, k, m, t) || !envia(QEvent::KeyRelease, k, m, t)) return;
    for (auto i = std::size(modificadores); i-- > 0;) {
        if (!(m & modificadores[i].first)) continue;
        if (!envia(QEvent::KeyRelease, modificadores[i].second, estado, QString())) return;
        estado &= ~modificadores[i].first;
    }
}

namespace {

void Nota(const QString& texto) { Escreve('N', texto); }
void FalhaNoDiario(const QString& regra, const QString& detalhe) { Escreve('F', regra + u'\t' + detalhe); }

// ---- names --------------------------------------------------------------------------------------

QString SemAtalho(QString t) {
    t.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return t.simplified();
}

QString Nome(const QWidget* w) {
    if (!w) return QStringLiteral("-");
    QString n = w->objectName();
    if (n.isEmpty()) n = QString::fromLatin1(w->metaObject()->className());
    QString texto;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) texto = SemAtalho(b->text());
    if (texto.isEmpty() && !w->toolTip().isEmpty() && qobject_cast<const QAbstractButton*>(w))
        texto = w->toolTip().section(u'\n', 0, 0).left(30);
    return texto.isEmpty() ? n : n + QStringLiteral(" \"") + texto.left(30) + u'"';
}

QString NomeJanela(const QWidget* w) {
    if (!w) return QStringLiteral("-");
    QString n = QString::fromLatin1(w->metaObject()->className());
    if (!w->windowTitle().isEmpty()) n += QStringLiteral(" \"") + w->windowTitle().simplified().left(40) + u'"';
    return n;
}

bool Mostrando(const QWidget* w) { return w && w->isVisible(); }

// The space a window takes on the display, its title bar included.
QRect Moldura(const QWidget* w) {
    const QRect m = w->frameGeometry();
    // A maximized window has its bar inside the display.
    if (m.size() != w->size() || w->windowFlags().testFlag(Qt::FramelessWindowHint) || w->isMaximized() ||
        w->isFullScreen())
        return m;
    return QRect(w->pos(), w->size() + QSize(0, BarraTitulo));
}

bool EhMensagem(const QWidget* w) { return qobject_cast<const TDisplayZelvar*>(w) != nullptr; }
bool EhProgresso(const QWidget* w) { return w && w->property("zelvarJanelaProgresso").toBool(); }

bool EhJanelaComum(const QWidget* w) {
    if (!w || !w->isWindow()) return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

void Processa() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// A window that cannot be left holds the walk inside its loop: the child
// ends here, its journal complete.
[[noreturn]] void Encerra() {
    Escreve('Z', QString());
    ::_exit(0);
}

// ---- Qt's warnings ---------------------------------------------------------------------------

QtMessageHandler& AvisoAnterior() {
    static QtMessageHandler h = nullptr;
    return h;
}

void TrataAviso(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    static const char* const sinais[] = {"closeEditor", "edit: editing failed", "commitData called with an editor",
                                         "QObject::connect: No such signal", "QObject::connect: No such slot"};
    if (tipo != QtDebugMsg)
        for (const char* s : sinais)
            if (texto.contains(QLatin1String(s))) {
                FalhaNoDiario(QStringLiteral("aviso-qt"), texto);
                break;
            }
    // What the offscreen display cannot do (raise a window, grab the
    // keyboard) is no news, thousands of times over.
    if (texto.startsWith(QLatin1String("This plugin does not support"))) return;
    if (AvisoAnterior()) AvisoAnterior()(tipo, contexto, texto);
}

// ---- the walk ----------------------------------------------------------------------------------

class Explorador;

// Answers every message and question through the program's own dialog:
// Enter (the default button) and Escape by turns, each once the dialog has
// taken the keyboard from the window it covers; the covered window gets it
// back afterwards, as a window manager gives it.
class Respondedor final : public ApresentadorMensagem {
public:
    explicit Respondedor(Explorador& e) : explorador_(e), anterior_(Apresentador()) { DefineApresentador(this); }
    ~Respondedor() override { DefineApresentador(anterior_); }
    QString apresenta(const PedidoMensagem& pedido) override;

private:
    Explorador& explorador_;
    ApresentadorMensagem* anterior_;
    QString ultima_;
    int repeticoes_ = 0;
    long long acaoDaUltima_ = -1;
    int vez_ = 0;
    QStringList caladas_;
};

class Explorador : public QObject {
public:
    Explorador(const TelaParaExame& tela, const Opcoes& opcoes)
        : tela_(tela), opcoes_(opcoes), rng_(SementeDaTela(opcoes.semente, tela.nome)) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) antigas_ << w;
        // The program's own timers keep the walk's time, not the wall's: they
        // stand still, so that how fast the machine is never decides whether
        // a tick came between two actions.
        UsaRelogioManualTemporizadores(true);
        qApp->installEventFilter(this);
    }
    ~Explorador() override { qApp->removeEventFilter(this); }

    void executa();

    long long acoesDaPessoa() const { return acoesPessoa_; }
    void mensagemMostrada() { ++mensagens_; }
    bool abrindo() const { return abrindo_; }
    // An endless message ends the sequence it came in.
    void encerraSequencia() { restantes_ = 0; }
    void verificaJanelas();
    void falha(const QString& regra, const QString& detalhe) {
        const QString chave = regra + u'\t' + detalhe;
        if (vistas_.contains(chave)) return;
        vistas_ << chave;
        FalhaNoDiario(regra, detalhe);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void anda();
    void exploraRaiz(QWidget* janela);
    void exploraModal(QPointer<QWidget> modal);
    void vigia();
    void joga();
    void clicaNumaLista(QWidget* janela, QWidget* alvo, const QString& onde);
    QWidget* frente() const;
    void ativa(QWidget* janela);
    bool sai(QPointer<QWidget> janela);
    void fechaOQueAbriu();
    void fechaPopups();
    // The person's gestures.
    void tecla(QWidget* alvo, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& texto = QString());
    void digita(QWidget* alvo, const QString& texto);
    void clica(QWidget* alvo, QPoint ponto, bool duplo = false);
    int sorteia(int n) { return n <= 0 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(rng_)); }
    template <class T> QList<T*> visiveis(QWidget* janela) const;
    QWidget* alvoDasTeclas(QWidget* janela) const;
    bool janelaNossa(const QWidget* w) const { return w && !antigas_.contains(const_cast<QWidget*>(w)); }

    TelaParaExame tela_;
    Opcoes opcoes_;
    std::mt19937_64 rng_;
    QList<QWidget*> antigas_;
    QPointer<QWidget> raiz_;
    QList<QWidget*> emExploracao_;
    bool esperandoRaiz_ = false;
    bool abrindo_ = false;
    int restantes_ = 0;
    int sequencia_ = 0;
    int exploradas_ = 0;  // the openings that showed a window
    long long acoesPessoa_ = 0;
    int mensagens_ = 0;  // messages shown so far
    QStringList vistas_;
    QList<int> inicioGestos_;  // the event loop level each gesture still running began in
    bool bloqueio_ = false;
};

QString Respondedor::apresenta(const PedidoMensagem& pedido) {
    const QString texto = pedido.texto.simplified();
    Acao(QStringLiteral("» mensagem: ") + texto.left(160));
    explorador_.mensagemMostrada();
    if (caladas_.contains(texto)) return QStringLiteral("NAO");
    if (texto == ultima_ && acaoDaUltima_ == explorador_.acoesDaPessoa()) ++repeticoes_;
    else {
        ultima_ = texto;
        repeticoes_ = 1;
        acaoDaUltima_ = explorador_.acoesDaPessoa();
    }
    if (repeticoes_ > 3) {
        explorador_.falha(QStringLiteral("mensagem-sem-fim"), texto.left(200));
        // Shown no more: the walk goes on with the next sequence.
        caladas_ << texto;
        explorador_.encerraSequencia();
        return QStringLiteral("NAO");
    }
    if (explorador_.abrindo() && ErroDoServidor(pedido.texto))
        explorador_.falha(QStringLiteral("erro-servidor"), texto.left(300));
    else if (ErroDoServidor(pedido.texto))
        Nota(QStringLiteral("erro do servidor depois de ações: ") + texto.left(300));

    const bool padrao = vez_++ % 2 == 0;
    QPointer<QWidget> coberta = QApplication::activeWindow();
    // The program's own dialog, shown as its presenter shows it; this
    // message's answer comes from inside the dialog's loop, once the dialog
    // has the keyboard (a message opened meanwhile over it is answered by
    // its own turn first).
    QPointer<TDisplayZelvar> dialogo = new TDisplayZelvar(JanelaDona());
    dialogo->Pergunta(pedido);
    auto voltas = std::make_shared<int>(0);
    auto responde = std::make_shared<std::function<void()>>();
    *responde = [this, dialogo, voltas, responde, padrao] {
        if (!dialogo || !dialogo->isVisible()) {
            if (dialogo && ++*voltas < 5000) QTimer::singleShot(1, qApp, *responde);
            return;
        }
        if (QApplication::activeModalWidget() != dialogo) {
            QTimer::singleShot(1, qApp, *responde);
            return;
        }
        // The window manager gives the new window the keyboard (taking it
        // from the control the message covers) before the person answers.
        if (QApplication::activeWindow() != dialogo) {
            QApplication::setActiveWindow(dialogo);
            QCoreApplication::processEvents();
            if (!dialogo || !dialogo->isVisible()) return;
        }
        explorador_.verificaJanelas();
        Acao(QStringLiteral("» responde ") + (padrao ? QStringLiteral("Enter") : QStringLiteral("Esc")));
        TeclaNaJanelaViva(dialogo->windowHandle(), padrao ? Qt::Key_Return : Qt::Key_Escape);
        // A dialog that took neither key is closed as its title bar would.
        if (dialogo && dialogo->isVisible() && QApplication::activeModalWidget() == dialogo) dialogo->reject();
    };
    QTimer::singleShot(0, qApp, *responde);
    dialogo->exec();
    QString resposta = QStringLiteral("NAO");
    if (dialogo) {
        resposta = dialogo->resposta();
        delete dialogo.data();
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (coberta && coberta->isVisible() && QApplication::activeWindow() != coberta && (!modal || modal == coberta)) {
        QApplication::setActiveWindow(coberta);
        QCoreApplication::processEvents();
    }
    return resposta;
}

// A timer of a window counts its time on the wall's clock, and a person's
// actions come as fast as the machine plays them: whether it fired between
// two actions would depend on the machine's load, and the rest of the walk
// with it.  So the person is faster than every timer a window sets: the ones
// due at once (or within a few milliseconds, as the explorer's own) still
// run, the longer ones never come.
bool TimerDeEspera(QObject* objeto, QEvent* evento) {
    // The explorer's own timers, and what a window posts for "as soon as the
    // loop is free", wait no longer than this.
    constexpr int EsperaCurta = 25;
    const int id = static_cast<QTimerEvent*>(evento)->timerId();
    QAbstractEventDispatcher* despachante = QAbstractEventDispatcher::instance();
    if (!despachante) return false;
    for (const QAbstractEventDispatcher::TimerInfo& t : despachante->registeredTimers(objeto))
        if (t.timerId == id) return t.interval > EsperaCurta;
    return false;
}

bool Explorador::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::Timer) return TimerDeEspera(objeto, evento);
    if (evento->type() != QEvent::Show || !objeto->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(objeto);
    // A pick list or a menu: what is done next is done in it (a menu may
    // hold the action that opened it in a loop of its own).
    if (w->isWindow() && w->windowType() == Qt::Popup && !esperandoRaiz_) {
        QPointer<QWidget> guarda(w);
        QTimer::singleShot(0, this, [this, guarda] { exploraModal(guarda); });
        return false;
    }
    if (!w->isWindow() || !EhJanelaComum(w) || EhMensagem(w) || EhProgresso(w) || !janelaNossa(w)) return false;
    if (esperandoRaiz_) {
        // The window opened by its entry routine; a modal one is walked from
        // inside its own loop.
        if (!w->isModal()) return false;
        esperandoRaiz_ = false;
        QPointer<QWidget> guarda(w);
        QTimer::singleShot(0, this, [this, guarda] {
            if (Mostrando(guarda)) exploraRaiz(guarda);
        });
        return false;
    }
    if (w->isModal() && !emExploracao_.contains(w) && w != raiz_) {
        QPointer<QWidget> guarda(w);
        QTimer::singleShot(0, this, [this, guarda] { exploraModal(guarda); });
    }
    return false;
}

void Explorador::executa() {
    AvisoAnterior() = qInstallMessageHandler(&TrataAviso);
    DefineRegistroErro([this](const QString& detalhe) { falha(QStringLiteral("excecao"), detalhe.left(300)); });
    MensagemDentroDaTransacao = [this](const QString& texto) {
        falha(QStringLiteral("mensagem-em-transacao"), texto.simplified().left(200));
    };
    Respondedor respondedor(*this);
    vigia();
    // The walk runs inside an event loop, as the program's screens run inside
    // its main loop: what a window frees "later" waits for that loop (or
    // the next action), not for the first dialog that opens meanwhile.
    QEventLoop principal;
    QTimer::singleShot(0, &principal, [this, &principal] {
        anda();
        principal.quit();
    });
    principal.exec();
    Escreve('S', QString::number(sequencia_) + u' ' + QString::number(acoesPessoa_));
}

void Explorador::anda() {
    int aberturas = 0;
    while (sequencia_ < opcoes_.sequencias && aberturas < opcoes_.sequencias + 2) {
        ++aberturas;
        Acao(QStringLiteral("abre ") + tela_.nome);
        esperandoRaiz_ = true;
        abrindo_ = true;
        const int antes = exploradas_;
        QPointer<QWidget> janela;
        inicioGestos_ << QThread::currentThread()->loopLevel();
        EntregaProtegida([&] {
            janela = tela_.abre();
            return true;
        });
        inicioGestos_.removeLast();
        if (esperandoRaiz_) {
            // Made but not shown: shown here, and still the window to walk
            // (a modal one is walked from the call its showing posts).
            if (janela && !janela->isVisible()) EntregaProtegida([&] {
                janela->show();
                return true;
            });
            Processa();
            if (esperandoRaiz_) {
                esperandoRaiz_ = false;
                if (Mostrando(janela)) exploraRaiz(janela);
            }
        }
        abrindo_ = false;
        // The windows closed meanwhile are freed, as the event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (exploradas_ == antes) {
            // Nothing opened (a refusal, a window that closed itself).
            if (aberturas == 1) Nota(QStringLiteral("não abriu (fechou-se ao abrir)"));
            break;
        }
    }
    // Whatever the window left open is left too.
    fechaOQueAbriu();
}

void Explorador::exploraRaiz(QWidget* janela) {
    ++exploradas_;
    raiz_ = janela;
    emExploracao_ << janela;
    ativa(janela);
    Processa();
    abrindo_ = false;
    Escreve('O', NomeJanela(janela));
    verificaJanelas();
    while (sequencia_ < opcoes_.sequencias && Mostrando(raiz_)) {
        ++sequencia_;
        restantes_ = opcoes_.acoesPorSequencia;
        Acao(QStringLiteral("sequência %1").arg(sequencia_));
        while (restantes_ > 0 && Mostrando(raiz_)) joga();
        fechaOQueAbriu();
    }
    if (Mostrando(raiz_) && sequencia_ >= opcoes_.sequencias) {
        QPointer<QWidget> r = raiz_;
        if (!sai(r)) {
            falha(QStringLiteral("sem-saida"), NomeJanela(r));
            Encerra();
        }
    }
    emExploracao_.removeAll(janela);
}

void Explorador::exploraModal(QPointer<QWidget> modal) {
    // The window may be freed meanwhile, and another take its address.
    QWidget* const chave = modal.data();
    if (!Mostrando(modal) || emExploracao_.contains(chave)) return;
    emExploracao_ << chave;
    const bool popup = modal->windowType() == Qt::Popup;
    if (!popup) Acao(QStringLiteral("janela ") + NomeJanela(modal));
    // What its showing set going (its placement among it) runs first.
    Processa();
    if (!Mostrando(modal)) {
        emExploracao_.removeAll(chave);
        return;
    }
    verificaJanelas();
    // Qt's own dialogs (choosing a file, a colour, a font, a printer) are
    // Qt's to test, and a file dialog clicked at random walks into /dev,
    // where reading a file to show its icon never ends: left at once.
    const bool dialogoDoQt = qobject_cast<QFileDialog*>(modal) || qobject_cast<QColorDialog*>(modal) ||
                             qobject_cast<QFontDialog*>(modal) || qobject_cast<QPrintDialog*>(modal) ||
                             qobject_cast<QPageSetupDialog*>(modal);
    while (!dialogoDoQt && restantes_ > 0 && Mostrando(modal)) joga();
    if (popup) {
        if (Mostrando(modal)) fechaPopups();
    } else if (Mostrando(modal) && !sai(modal)) {
        falha(QStringLiteral("sem-saida"), NomeJanela(modal));
        Encerra();
    }
    emExploracao_.removeAll(chave);
}

// A gesture that has not come back: the program waits in a loop of its own
// (a menu, a window it waits on, a modal one already shown).  The person
// goes on with what is in front, and leaves it.
void Explorador::vigia() {
    QTimer::singleShot(25, this, [this] { vigia(); });
    // Only a gesture held in an event loop of its own counts (not one still
    // at work): what the walk does must not hang on how fast the machine is.
    if (inicioGestos_.isEmpty() || bloqueio_) return;
    if (QThread::currentThread()->loopLevel() <= inicioGestos_.last()) return;
    QWidget* w = frente();
    if (!Mostrando(w) || emExploracao_.contains(w) || w == raiz_ || EhMensagem(w)) return;
    if (esperandoRaiz_ && janelaNossa(w) && EhJanelaComum(w)) {
        // The window its entry holds in a loop of its own, made modal after
        // it showed.
        esperandoRaiz_ = false;
        bloqueio_ = true;
        exploraRaiz(w);
        bloqueio_ = false;
        return;
    }
    bloqueio_ = true;
    Acao(QStringLiteral("a ação espera: segue em ") + NomeJanela(w));
    exploraModal(w);
    bloqueio_ = false;
}

QWidget* Explorador::frente() const {
    if (QWidget* p = QApplication::activePopupWidget()) return p;
    if (QWidget* m = QApplication::activeModalWidget(); Mostrando(m)) return m;
    QWidget* a = QApplication::activeWindow();
    if (Mostrando(a) && janelaNossa(a) && !EhProgresso(a)) return a;
    return Mostrando(raiz_) ? raiz_.data() : nullptr;
}

void Explorador::ativa(QWidget* janela) {
    if (!Mostrando(janela) || QApplication::activePopupWidget()) return;
    if (QApplication::activeWindow() != janela) {
        QApplication::setActiveWindow(janela);
        QCoreApplication::processEvents();
    }
}

template <class T>
QList<T*> Explorador::visiveis(QWidget* janela) const {
    QList<T*> r;
    if (!janela) return r;
    for (T* w : janela->findChildren<T*>()) {
        if (w->window() != janela || !w->isVisible() || !w->isEnabled()) continue;
        if (w->width() <= 0 || w->height() <= 0 || w->visibleRegion().isEmpty()) continue;
        r << w;
    }
    return r;
}

QWidget* Explorador::alvoDasTeclas(QWidget* janela) const {
    if (QWidget* p = QApplication::activePopupWidget()) return p->focusWidget() ? p->focusWidget() : p;
    QWidget* f = QApplication::focusWidget();
    if (f && f->window() == janela) return f;
    return janela;
}

void Explorador::tecla(QWidget* alvo, Qt::Key k, Qt::KeyboardModifiers m, const QString& texto) {
    QWidget* janela = alvo ? alvo->window() : nullptr;
    if (!janela || !janela->windowHandle()) return;
    QWindow* w = janela->windowHandle();
    inicioGestos_ << QThread::currentThread()->loopLevel();
    TeclaNaJanelaViva(w, k, m, texto);
    Processa();
    inicioGestos_.removeLast();
}

void Explorador::digita(QWidget* alvo, const QString& texto) {
    QPointer<QWidget> guarda(alvo);
    QWidget* janela = alvo->window();
    const int mensagens = mensagens_;
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // Typing goes on only where it started, and stops at a message (the
        // person reads it first).  Each key is an action of its own.
        if (!guarda || !guarda->isVisible() || QApplication::activePopupWidget() || mensagens_ != mensagens) break;
        if (QWidget* m = QApplication::activeModalWidget(); m && m != janela) break;
        if (i > 0) ++acoesPessoa_;
        Qt::Key k = Qt::Key_unknown;
        const QChar maiuscula = c.toUpper();
        if (maiuscula.unicode() < 128 && maiuscula.unicode() > 32) k = Qt::Key(maiuscula.unicode());
        else if (c == u' ') k = Qt::Key_Space;
        tecla(guarda, k, Qt::NoModifier, QString(c));
    }
}

void Explorador::clica(QWidget* alvo, QPoint ponto, bool duplo) {
    QWidget* janela = alvo->window();
    QWindow* w = janela->windowHandle();
    if (!w) return;
    const QPoint p = alvo->mapTo(janela, ponto);
    if (!janela->rect().contains(p)) return;
    inicioGestos_ << QThread::currentThread()->loopLevel();
    if (duplo) QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, p);
    else QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p);
    Processa();
    inicioGestos_.removeLast();
}

void Explorador::joga() {
    QWidget* janela = frente();
    if (!janela) {
        restantes_ = 0;
        return;
    }
    --restantes_;
    ++acoesPessoa_;
    // Between two actions the loop the person acts in frees what the last
    // one closed, as it would on its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    janela = frente();
    if (!janela) return;
    if (!QApplication::activePopupWidget()) ativa(janela->window());
    verificaJanelas();
    const QString onde = u'[' + QString::fromLatin1(janela->metaObject()->className()) + QStringLiteral("] ");

    // An open pick list or menu: choose in it or leave it.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        QWidget* alvo = alvoDasTeclas(popup);
        switch (sorteia(6)) {
        case 0:
            Acao(onde + QStringLiteral("Esc na lista"));
            tecla(alvo, Qt::Key_Escape);
            return;
        case 1:
            Acao(onde + QStringLiteral("Enter na lista"));
            tecla(alvo, Qt::Key_Return);
            return;
        case 2:
            Acao(onde + QStringLiteral("seta para baixo na lista"));
            tecla(alvo, Qt::Key_Down);
            return;
        case 3: {
            const QChar c = QChar(u'A' + sorteia(26));
            Acao(onde + QStringLiteral("letra %1 na lista").arg(c));
            tecla(alvo, Qt::Key(c.unicode()), Qt::NoModifier, QString(c));
            return;
        }
        default: {
            QList<QAbstractItemView*> vistas = visiveis<QAbstractItemView>(popup);
            if (auto* v = qobject_cast<QAbstractItemView*>(popup)) vistas.prepend(v);
            if (vistas.isEmpty() || !vistas.first()->model() || vistas.first()->model()->rowCount() == 0) {
                Acao(onde + QStringLiteral("Esc na lista"));
                tecla(alvo, Qt::Key_Escape);
                return;
            }
            QAbstractItemView* v = vistas.first();
            const int linhas = v->model()->rowCount(v->rootIndex());
            const QModelIndex i = v->model()->index(sorteia(linhas), 0, v->rootIndex());
            const QRect r = v->visualRect(i);
            Acao(onde + QStringLiteral("escolhe \"%1\" na lista").arg(i.data().toString().left(30)));
            if (r.isEmpty() || !v->viewport()->rect().contains(r.center())) tecla(alvo, Qt::Key_Return);
            else clica(v->viewport(), r.center());
            return;
        }
        }
    }

    QWidget* alvo = alvoDasTeclas(janela);
    const QString foco = Nome(alvo);
    const int sorte = sorteia(100);
    if (sorte < 12) {
        Acao(onde + QStringLiteral("Tab em ") + foco);
        tecla(alvo, Qt::Key_Tab);
    } else if (sorte < 17) {
        Acao(onde + QStringLiteral("Shift+Tab em ") + foco);
        tecla(alvo, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (sorte < 27) {
        Acao(onde + QStringLiteral("Enter em ") + foco);
        tecla(alvo, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    } else if (sorte < 30) {
        Acao(onde + QStringLiteral("Esc em ") + foco);
        tecla(alvo, Qt::Key_Escape);
    } else if (sorte < 33) {
        Acao(onde + QStringLiteral("Insert em ") + foco);
        tecla(alvo, Qt::Key_Insert);
    } else if (sorte < 36) {
        Acao(onde + QStringLiteral("Delete em ") + foco);
        tecla(alvo, Qt::Key_Delete);
    } else if (sorte < 44) {
        const int f = 2 + sorteia(11);
        Acao(onde + QStringLiteral("F%1 em ").arg(f) + foco);
        tecla(alvo, Qt::Key(Qt::Key_F1 + f - 1));
    } else if (sorte < 49) {
        // An Alt+letter the window shows (a button's, a tab's, a label's).
        QStringList letras;
        static const QRegularExpression atalho(QStringLiteral("&([^& ])"));
        auto junta = [&](const QString& t) {
            const auto m = atalho.match(t);
            if (m.hasMatch() && m.captured(1).at(0).isLetterOrNumber()) letras << m.captured(1).toUpper();
        };
        for (auto* b : visiveis<QAbstractButton>(janela)) junta(b->text());
        for (auto* l : visiveis<QLabel>(janela)) junta(l->text());
        for (auto* g : visiveis<QGroupBox>(janela)) junta(g->title());
        for (auto* t : visiveis<QTabBar>(janela))
            for (int i = 0; i < t->count(); ++i) junta(t->tabText(i));
        letras.removeDuplicates();
        const QString l = letras.isEmpty() ? QString(QChar(u'A' + sorteia(26))) : letras.at(sorteia(int(letras.size())));
        const QChar c = l.at(0).toUpper();
        const Qt::Key k = c.unicode() < 128 ? Qt::Key(c.unicode()) : Qt::Key_unknown;
        Acao(onde + QStringLiteral("Alt+%1").arg(c));
        tecla(alvo, k, Qt::AltModifier);
    } else if (sorte < 58) {
        static const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzçãé'");
        QString t;
        const int n = 1 + sorteia(4);
        for (int i = 0; i < n; ++i) t += letras.at(sorteia(int(letras.size())));
        Acao(onde + QStringLiteral("digita \"%1\" em ").arg(t) + foco);
        digita(alvo, t);
    } else if (sorte < 64) {
        static const QString digitos = QStringLiteral("0123456789,.-");
        QString t;
        const int n = 1 + sorteia(6);
        for (int i = 0; i < n; ++i) t += digitos.at(sorteia(i == 0 ? 10 : int(digitos.size())));
        Acao(onde + QStringLiteral("digita \"%1\" em ").arg(t) + foco);
        digita(alvo, t);
    } else if (sorte < 66) {
        QString t;
        static const QString letras = QStringLiteral("ABCDEFGHIJ KLMNOPQRST UVWXYZ 0123456789 ç'%");
        for (int i = 0; i < 90; ++i) t += letras.at(sorteia(int(letras.size())));
        Acao(onde + QStringLiteral("digita um texto longo em ") + foco);
        digita(alvo, t);
    } else if (sorte < 81) {
        QList<QAbstractButton*> botoes = visiveis<QAbstractButton>(janela);
        // The tabs of a tab bar are clicked as tabs; a combo's arrow as a list.
        botoes.erase(std::remove_if(botoes.begin(), botoes.end(),
                                    [](QAbstractButton* b) {
                                        return qobject_cast<QTabBar*>(b->parentWidget()) != nullptr;
                                    }),
                     botoes.end());
        if (botoes.isEmpty()) {
            Acao(onde + QStringLiteral("Tab em ") + foco);
            tecla(alvo, Qt::Key_Tab);
            return;
        }
        QAbstractButton* b = botoes.at(sorteia(int(botoes.size())));
        Acao(onde + QStringLiteral("clique em ") + Nome(b));
        const QRect r = b->visibleRegion().boundingRect();
        clica(b, r.center());
    } else if (sorte < 85) {
        const QList<QTabBar*> barras = visiveis<QTabBar>(janela);
        if (barras.isEmpty()) {
            Acao(onde + QStringLiteral("Shift+Tab em ") + foco);
            tecla(alvo, Qt::Key_Backtab, Qt::ShiftModifier);
            return;
        }
        QTabBar* barra = barras.at(sorteia(int(barras.size())));
        QList<int> abas;
        for (int i = 0; i < barra->count(); ++i)
            if (barra->isTabEnabled(i) && barra->isTabVisible(i) && !barra->tabRect(i).isEmpty()) abas << i;
        if (abas.isEmpty()) return;
        const int i = abas.at(sorteia(int(abas.size())));
        Acao(onde + QStringLiteral("clique na aba \"%1\"").arg(SemAtalho(barra->tabText(i))));
        clica(barra, barra->tabRect(i).center());
    } else if (sorte < 97) {
        QList<QAbstractItemView*> grades = visiveis<QAbstractItemView>(janela);
        // A browser of the disk's folders is not clicked at random: as the
        // test machine's root user it reaches /proc, where reading a file to
        // choose its icon never returns.
        grades.erase(std::remove_if(grades.begin(), grades.end(),
                                    [](QAbstractItemView* v) { return qobject_cast<QFileSystemModel*>(v->model()); }),
                     grades.end());
        const bool duplo = sorte >= 94;
        if (grades.isEmpty()) {
            // No grid: a pick list, if the window has one.
            clicaNumaLista(janela, alvo, onde);
            return;
        }
        QAbstractItemView* v = grades.at(sorteia(int(grades.size())));
        QAbstractItemModel* m = v->model();
        const int linhas = m ? m->rowCount(v->rootIndex()) : 0;
        const int colunas = m ? m->columnCount(v->rootIndex()) : 0;
        QPoint ponto(sorteia(v->viewport()->width()), sorteia(v->viewport()->height()));
        QString celula = QStringLiteral("um ponto vazio");
        if (linhas > 0 && colunas > 0) {
            QList<int> visiveisCol;
            for (int c = 0; c < colunas; ++c) {
                auto* tabela = qobject_cast<QTableView*>(v);
                if (tabela && tabela->isColumnHidden(c)) continue;
                visiveisCol << c;
            }
            const int l = sorteia(std::min(linhas, 12));
            const int c = visiveisCol.isEmpty() ? 0 : visiveisCol.at(sorteia(int(visiveisCol.size())));
            const QRect r = v->visualRect(m->index(l, c, v->rootIndex()));
            if (!r.isEmpty() && v->viewport()->rect().contains(r.center())) {
                ponto = r.center();
                celula = QStringLiteral("a célula %1,%2").arg(l).arg(c);
            }
        }
        Acao(onde + (duplo ? QStringLiteral("duplo clique em ") : QStringLiteral("clique em ")) + celula +
             QStringLiteral(" de ") + Nome(v));
        clica(v->viewport(), ponto, duplo);
    } else {
        clicaNumaLista(janela, alvo, onde);
    }
}

// A click on one of the window's pick lists (Enter where it has none).
void Explorador::clicaNumaLista(QWidget* janela, QWidget* alvo, const QString& onde) {
    const QList<QComboBox*> listas = visiveis<QComboBox>(janela);
    if (listas.isEmpty()) {
        Acao(onde + QStringLiteral("Enter em ") + Nome(alvo));
        tecla(alvo, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        return;
    }
    QComboBox* c = listas.at(sorteia(int(listas.size())));
    Acao(onde + QStringLiteral("clique na lista ") + Nome(c));
    clica(c, c->rect().center());
}

void Explorador::fechaPopups() {
    for (int i = 0; i < 6 && QApplication::activePopupWidget(); ++i) {
        QWidget* p = QApplication::activePopupWidget();
        Acao(QStringLiteral("Esc fecha a lista"));
        tecla(alvoDasTeclas(p), Qt::Key_Escape);
        if (QApplication::activePopupWidget() == p) p->close();
        Processa();
    }
}

bool Explorador::sai(QPointer<QWidget> janela) {
    static const QRegularExpression saida(QStringLiteral("^(bt|btn|sb)?(sair|fechar|retornar|voltar)"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (int volta = 0; volta < 2; ++volta)
        for (int modo = 0; modo < 3; ++modo) {
            fechaPopups();
            if (!Mostrando(janela)) return true;
            // A modal window above it is left first.
            if (QWidget* m = QApplication::activeModalWidget(); Mostrando(m) && m != janela && !EhMensagem(m)) {
                QPointer<QWidget> acima(m);
                if (!emExploracao_.contains(m) && !sai(acima)) return false;
            }
            ++acoesPessoa_;
            ativa(janela);
            if (modo == 0) {
                QAbstractButton* botao = nullptr;
                for (QAbstractButton* b : visiveis<QAbstractButton>(janela))
                    if (saida.match(b->objectName()).hasMatch() || saida.match(SemAtalho(b->text())).hasMatch() ||
                        saida.match(b->toolTip()).hasMatch()) {
                        botao = b;
                        break;
                    }
                if (!botao) continue;
                Acao(QStringLiteral("sai pelo botão ") + Nome(botao) + QStringLiteral(" de ") + NomeJanela(janela));
                clica(botao, botao->visibleRegion().boundingRect().center());
            } else if (modo == 1) {
                Acao(QStringLiteral("sai com Esc de ") + NomeJanela(janela));
                tecla(alvoDasTeclas(janela), Qt::Key_Escape);
            } else {
                Acao(QStringLiteral("fecha ") + NomeJanela(janela));
                inicioGestos_ << QThread::currentThread()->loopLevel();
                EntregaProtegida([&] {
                    janela->close();
                    return true;
                });
                inicioGestos_.removeLast();
            }
            Processa();
        }
    return !Mostrando(janela);
}

void Explorador::fechaOQueAbriu() {
    fechaPopups();
    for (int volta = 0; volta < 10; ++volta) {
        QPointer<QWidget> outra;
        if (QWidget* m = QApplication::activeModalWidget(); Mostrando(m) && m != raiz_ && !EhMensagem(m) &&
                                                               !emExploracao_.contains(m))
            outra = m;
        else
            for (QWidget* w : QApplication::topLevelWidgets())
                if (Mostrando(w) && janelaNossa(w) && w != raiz_ && EhJanelaComum(w) && !EhProgresso(w) &&
                    !EhMensagem(w) && !emExploracao_.contains(w)) {
                    outra = w;
                    break;
                }
        if (!outra) return;
        const QString nome = NomeJanela(outra);
        if (!sai(outra)) {
            falha(QStringLiteral("sem-saida"), nome);
            Encerra();
        }
    }
}

void Explorador::verificaJanelas() {
    const QScreen* tela = QGuiApplication::primaryScreen();
    if (!tela) return;
    const QRect area = tela->geometry();
    QList<QWidget*> perguntas, progressos;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!Mostrando(w) || !EhJanelaComum(w)) continue;
        // A maximized window is the window manager's to place (over the whole
        // display, its bar included).
        if (w->isModal() && !w->isMaximized() && !w->isFullScreen() && !area.contains(Moldura(w))) {
            const QRect m = Moldura(w);
            QString detalhe = NomeJanela(w) + QStringLiteral(" em %1,%2 %3×%4").arg(m.x()).arg(m.y()).arg(m.width()).arg(m.height());
            if (w->minimumWidth() > area.width() || w->minimumHeight() > area.height() - BarraTitulo)
                detalhe += QStringLiteral(", mínimo %1×%2").arg(w->minimumWidth()).arg(w->minimumHeight());
            falha(QStringLiteral("modal-fora"), detalhe);
        }
        if (EhMensagem(w)) perguntas << w;
        if (EhProgresso(w)) progressos << w;
    }
    for (QWidget* p : progressos)
        for (QWidget* q : perguntas)
            if (Moldura(p).intersects(Moldura(q)))
                falha(QStringLiteral("progresso-sobre-pergunta"), NomeJanela(p) + QStringLiteral(" sobre ") + NomeJanela(q));
}

// ---- reading the child's journal --------------------------------------------------------------

QString NomeSinal(int sinal) {
    const char* d = strsignal(sinal);
    return QStringLiteral("sinal %1 (%2)").arg(sinal).arg(QString::fromLocal8Bit(d ? d : "?"));
}

}  // namespace

std::uint64_t SementeDaTela(std::uint64_t semente, const QString& tela) {
    // FNV-1a over the name, mixed with the run's seed: the same in every
    // process and every build.
    std::uint64_t h = 1469598103934665603ull ^ (semente * 0x9E3779B97F4A7C15ull);
    for (const QChar c : tela) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return h;
}

bool ErroDoServidor(const QString& texto) {
    static const char* const sinais[] = {
        "error in your SQL syntax", "Unknown column", "doesn't exist", "Unknown table", "Duplicate entry",
        "Data too long", "Column count doesn't match", "Out of range value", "Truncated incorrect", "Illegal mix of",
        "Subquery returns more than", "Operand should contain", "is marked as crashed", "Lost connection",
        "server has gone away", "Can't connect", "Access denied", "Unknown database", "Lock wait timeout",
        "Deadlock found", "Invalid use of group function", "isn't in GROUP BY", "is ambiguous",
        "Incorrect datetime value", "Incorrect integer value", "Incorrect decimal value", "Incorrect date value",
        "Incorrect string value", "Unknown function", "FUNCTION ", "Can't find", "Table '"};
    for (const char* s : sinais)
        if (texto.contains(QLatin1String(s), Qt::CaseInsensitive)) return true;
    return false;
}

Desfecho ExploraEmFilho(const TelaParaExame& tela, const Opcoes& opcoes, const std::function<void()>& antes,
                        const std::function<void()>& preparaFilho, const std::function<void()>& depois) {
    Desfecho d;
    d.tela = tela.nome;
    QTemporaryFile arquivo(QDir::tempPath() + QStringLiteral("/zelvar-explorador-XXXXXX.txt"));
    if (!arquivo.open()) {
        d.falhas << Falha{QStringLiteral("queda"), QStringLiteral("sem arquivo de diário")};
        return d;
    }
    QElapsedTimer relogio;
    relogio.start();
    if (antes) antes();
    const pid_t filho = BifurcaSemPiscina();
    if (filho == 0) {
        // The child: its own process group, so that what it starts goes with
        // it; and it goes with the parent, whatever ends the parent.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        DiarioFd() = ::open(arquivo.fileName().toLocal8Bit().constData(), O_WRONLY | O_APPEND);
        GuardaPilhaAoCair();
        // No request leaves the machine: a click on a button that reaches the
        // tax authority or a mail server fails at once, the same on every
        // run, instead of whenever the network answers.
        for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "ftp_proxy"})
            qputenv(v, "http://127.0.0.1:9");
        qunsetenv("no_proxy");
        qunsetenv("NO_PROXY");
        try {
            Acao(QStringLiteral("prepara o processo da janela"));
            if (preparaFilho) preparaFilho();
            Explorador e(tela, opcoes);
            e.executa();
        } catch (const std::exception& ex) {
            FalhaNoDiario(QStringLiteral("excecao"), QString::fromUtf8(ex.what()));
        } catch (...) {
            FalhaNoDiario(QStringLiteral("excecao"), QStringLiteral("exceção desconhecida"));
        }
        Escreve('Z', QString());
        ::_exit(0);
    }
    int estado = 0;
    bool terminou = false, travou = false;
    if (filho < 0) {
        d.falhas << Falha{QStringLiteral("queda"), QStringLiteral("fork falhou")};
    } else {
        for (;;) {
            const pid_t r = ::waitpid(filho, &estado, WNOHANG);
            if (r == filho) {
                terminou = true;
                break;
            }
            if (r < 0) break;
            if (relogio.elapsed() > qint64(opcoes.limiteSegundos) * 1000) {
                travou = true;
                ::kill(-filho, SIGKILL);
                ::kill(filho, SIGKILL);
                ::waitpid(filho, &estado, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // What the child started goes with it.
        ::kill(-filho, SIGKILL);
    }
    if (depois) depois();
    d.segundos = relogio.elapsed() / 1000.0;

    QFile leitura(arquivo.fileName());
    bool fim = false;
    if (leitura.open(QIODevice::ReadOnly)) {
        for (const QByteArray& bruta : leitura.readAll().split('\n')) {
            if (bruta.size() < 1) continue;
            const QString texto = QString::fromUtf8(bruta.mid(2));
            switch (bruta.at(0)) {
            case 'A':
                d.acoes << texto;
                break;
            case 'N':
                d.notas << texto;
                break;
            case 'O':
                d.abriu = true;
                break;
            case 'F':
                d.falhas << Falha{texto.section(u'\t', 0, 0), texto.section(u'\t', 1), int(d.acoes.size())};
                break;
            case 'S':
                if (!texto.isEmpty()) {
                    d.sequencias = texto.section(u' ', 0, 0).toInt();
                    d.jogadas = texto.section(u' ', 1, 1).toInt();
                }
                break;
            case 'P':
                d.pilha << texto;
                break;
            case 'Z':
                fim = true;
                break;
            default:
                break;
            }
        }
    }
    // A child that ended early said nothing of its count: its journal has it.
    if (d.jogadas == 0)
        for (const QString& a : d.acoes)
            if (a.startsWith(QLatin1String("[")) || a.startsWith(QLatin1String("sai ")) || a.startsWith(QLatin1String("fecha ")))
                ++d.jogadas;
    for (const QString& a : d.acoes)
        if (a.startsWith(QLatin1String("sequência ")) && d.sequencias == 0) d.sequencias = -1;
    if (d.sequencias < 0) {
        d.sequencias = 0;
        for (const QString& a : d.acoes)
            if (a.startsWith(QLatin1String("sequência "))) ++d.sequencias;
    }
    if (travou)
        d.falhas << Falha{QStringLiteral("travou"), QStringLiteral("mais de %1 s").arg(opcoes.limiteSegundos)};
    else if (terminou && WIFSIGNALED(estado))
        d.falhas << Falha{QStringLiteral("queda"), NomeSinal(WTERMSIG(estado))};
    else if (terminou && (!fim || WEXITSTATUS(estado) != 0))
        d.falhas << Falha{QStringLiteral("queda"), QStringLiteral("saiu com %1").arg(WEXITSTATUS(estado))};
    return d;
}

bool PilhaNasQuedas() {
#ifdef ZV_EXPLORADOR_SANITIZADO
    return false;
#else
    return true;
#endif
}

QString DescreveFalha(const Desfecho& d, const Falha& f, std::uint64_t sementeDaCorrida) {
    QString r = d.tela + u' ' + f.regra + QStringLiteral(": ") + f.detalhe + u'\n';
    r += QStringLiteral("  de novo: ZELVAR_EXPLORER_SEED=%1 ZELVAR_EXPLORER_TELA=%2 test_explorer\n")
             .arg(sementeDaCorrida)
             .arg(d.tela);
    r += QStringLiteral("  últimas ações:\n");
    const qsizetype fim = f.posicao < 0 ? d.acoes.size() : std::min<qsizetype>(f.posicao, d.acoes.size());
    const qsizetype inicio = std::max<qsizetype>(0, fim - AcoesContadas);
    for (qsizetype i = inicio; i < fim; ++i) r += QStringLiteral("    ") + d.acoes.at(i) + u'\n';
    if (f.regra == u"queda" && !d.pilha.isEmpty()) {
        r += QStringLiteral("  pilha do processo da janela:\n");
        for (const QString& q : d.pilha) r += QStringLiteral("    ") + q + u'\n';
    }
    return r;
}

}  // namespace explorador
