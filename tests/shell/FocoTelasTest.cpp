// The focus walk over every registered screen: each edit of the screen as it
// opens is entered, left with Escape and left again.  A pick list that opened
// on entry must close with Escape and stay closed (it opens again only when
// the user asks: F3, the arrow, a typed letter), and the second Escape must
// reach the window itself, whatever the edit.  The edits that do not yet are
// listed in foco-excecoes.txt, each with its reason; the list may only shrink.

#include "support/AmbienteLogin.h"
#include "support/CapturaTela.h"

#include "common/telas/TelasBase.h"
#include "formularios/RegistroFormularios.h"
#include "formularios/ClassesRegistradas.h"
#include "shell/TelasAreas.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QShortcut>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>

#include <iostream>

namespace {

// "Class.edit" -> reason, from the checked-in list.
QHash<QString, QString> ExcecoesFoco() {
    QHash<QString, QString> r;
    QFile f(QStringLiteral(ZELVAR_SOURCE_DIR "/tests/shell/foco-excecoes.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString l = in.readLine().trimmed();
        if (l.isEmpty() || l.startsWith(u'#')) continue;
        const int corte = l.indexOf(u' ');
        EXPECT_GT(corte, 0) << "exceção sem motivo: " << l.toStdString();
        r.insert(l.left(corte), corte > 0 ? l.mid(corte + 1).trimmed() : QString());
    }
    return r;
}

// What reaches the window under test: an Escape delivered to the window
// itself, or its close (held back, so that the walk goes on over the same
// window).
class OuveJanela : public QObject {
public:
    bool chegou = false;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
            chegou = true;
            return true;
        }
        if (evento->type() == QEvent::Close) {
            chegou = true;
            evento->ignore();
            return true;
        }
        return QObject::eventFilter(objeto, evento);
    }
};

bool EhEdicao(QWidget* w) {
    if (qobject_cast<QComboBox*>(w)) return true;
    if (qobject_cast<QAbstractSpinBox*>(w)) return true;
    if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) return true;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The line edit inside a combo or a spin box is walked as its owner.
        QWidget* pai = e->parentWidget();
        return !qobject_cast<QComboBox*>(pai) && !qobject_cast<QAbstractSpinBox*>(pai);
    }
    return false;
}

// An unnamed edit goes by its class: the exceptions file names it so.
QString NomeEdicao(QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    return QString::fromLatin1(w->metaObject()->className());
}

void Processa() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void Tecla(int k) {
    // Where a display sends a key: the open pop-up, else the focused control.
    QWidget* alvo = QApplication::activePopupWidget();
    if (alvo && alvo->focusWidget()) alvo = alvo->focusWidget();
    if (!alvo) alvo = QApplication::focusWidget();
    if (!alvo) return;
    // As the display's key handling does: a control that does not claim the
    // key leaves it to its window's shortcuts first.
    if (!QApplication::activePopupWidget()) {
        QKeyEvent sobrepoe(QEvent::ShortcutOverride, k, Qt::NoModifier);
        sobrepoe.ignore();
        QCoreApplication::sendEvent(alvo, &sobrepoe);
        if (!sobrepoe.isAccepted())
            for (QShortcut* atalho : alvo->window()->findChildren<QShortcut*>())
                if (atalho->isEnabled() && atalho->key() == QKeySequence(k)) {
                    Q_EMIT atalho->activated();
                    Processa();
                    return;
                }
    }
    QKeyEvent aperta(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(alvo, &aperta);
    QKeyEvent solta(QEvent::KeyRelease, k, Qt::NoModifier);
    if (QApplication::focusWidget()) QCoreApplication::sendEvent(QApplication::focusWidget(), &solta);
    Processa();
}

void FechaPopups() {
    for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i) {
        QApplication::activePopupWidget()->close();
        Processa();
    }
}

class FocoTelas : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UsuarioLogado = QStringLiteral("ADMIN");
        InstalaTelasBase();
        RegistraTelasDasAreas();
        // A window that a screen opens modally on entering an edit (an F3
        // search, a calendar) is closed as soon as it shows: the walk is
        // about what the screen does with the focus, not what that window does.
        fechaModais.setInterval(50);
        QObject::connect(&fechaModais, &QTimer::timeout, [] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
                else m->close();
            }
        });
        fechaModais.start();
    }
    void TearDown() override {
        fechaModais.stop();
        FechaPopups();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LimpaRegistroFormularios();
        AmbienteLogin::TearDown();
    }
    QTimer fechaModais;
};

}  // namespace

TEST_F(FocoTelas, EveryEditOfEveryScreen_EscapeClosesItsListAndThenReachesTheWindow) {
    const QHash<QString, QString> excecoes = ExcecoesFoco();
    QStringList falhas, excecoesQuePassam;
    QSet<QString> visitados;
    int telas = 0, edicoes = 0;
    for (const QString& classe : ClassesRegistradas()) {
        QPointer<QWidget> janela;
        try {
            janela = CriaFormulario(classe);
        } catch (const AbortoSilencioso&) {
            continue;
        }
        if (!janela || EhFormularioProvisorio(janela)) continue;
        janela->resize(janela->size().boundedTo(QSize(1366, 768)));
        try {
            janela->show();
            QApplication::setActiveWindow(janela);
            Processa();
        } catch (const AbortoSilencioso&) {
        }
        if (!janela || !janela->isVisible()) {
            if (janela) janela->deleteLater();
            continue;
        }
        ++telas;
        OuveJanela ouvido;
        QList<QPointer<QWidget>> campos;
        for (QWidget* w : janela->findChildren<QWidget*>())
            // A control of no size is the screen's own machinery, not an edit the user sees.
            if (EhEdicao(w) && w->isVisibleTo(janela) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                w->width() > 0 && w->height() > 0)
                campos << w;
        for (const QPointer<QWidget>& campo : campos) {
            if (!janela) break;
            if (!campo || !campo->isVisible() || !campo->isEnabled()) continue;
            ++edicoes;
            const QString chave = classe + u'.' + NomeEdicao(campo);
            visitados.insert(chave);
            QStringList problemas;
            try {
                FechaPopups();
                if (!janela->isActiveWindow()) QApplication::setActiveWindow(janela);
                campo->setFocus(Qt::TabFocusReason);
                Processa();
                if (QApplication::activePopupWidget()) {
                    Tecla(Qt::Key_Escape);
                    if (QApplication::activePopupWidget()) problemas << QStringLiteral("a lista não fecha com Esc");
                    else if (Processa(), QApplication::activePopupWidget())
                        problemas << QStringLiteral("a lista reabre depois de fechada");
                }
                FechaPopups();
                if (janela && !QApplication::focusWidget()) campo->setFocus(Qt::OtherFocusReason);
                janela->installEventFilter(&ouvido);
                ouvido.chegou = false;
                Tecla(Qt::Key_Escape);
                if (janela) {
                    janela->removeEventFilter(&ouvido);
                    if (!ouvido.chegou && janela->isVisible())
                        problemas << QStringLiteral("o Esc não chega à janela");
                }
                if (QApplication::activePopupWidget()) problemas << QStringLiteral("o Esc abriu uma lista");
                FechaPopups();
                if (janela && campo) {
                    if (!janela->isVisible()) janela->show();
                    campo->clearFocus();
                    Processa();
                    if (QApplication::activePopupWidget()) problemas << QStringLiteral("a saída do campo abriu uma lista");
                }
            } catch (const AbortoSilencioso&) {
            }
            FechaPopups();
            if (problemas.isEmpty()) {
                if (excecoes.contains(chave)) excecoesQuePassam << chave;
                continue;
            }
            if (excecoes.contains(chave)) continue;
            falhas << chave + QStringLiteral(": ") + problemas.join(QStringLiteral("; "));
        }
        if (janela) {
            janela->removeEventFilter(&ouvido);
            janela->close();
            if (janela) delete janela.data();
        }
        Processa();
    }
    std::cout << "foco: " << telas << " telas, " << edicoes << " campos, " << excecoes.size() << " exceções\n";
    EXPECT_GT(telas, 50);
    falhas.sort();
    EXPECT_TRUE(falhas.isEmpty()) << "campos que prendem o foco (tela.campo: problema):\n"
                                  << falhas.join(u'\n').toStdString();
    for (auto it = excecoes.cbegin(); it != excecoes.cend(); ++it)
        if (!visitados.contains(it.key())) excecoesQuePassam << it.key() + QStringLiteral(" (não existe mais)");
    excecoesQuePassam.sort();
    EXPECT_TRUE(excecoesQuePassam.isEmpty()) << "já passam: tire-os de foco-excecoes.txt:\n"
                                             << excecoesQuePassam.join(u'\n').toStdString();
}

// "Unir movimentação" opens with the focus on the customer's name, whose
// list opens on entry.  Left with Escape or with a row taken by Enter, the
// list stays closed while the focus is back on the name, and Escape then
// closes the window.
TEST_F(FocoTelas, JoiningWindow_CustomerListLetsEscapeReachTheWindow) {
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("cliente")));
    rede->executa("delete from cliente");
    rede->executa("insert into cliente (fantasia, nome) values ('ANA','ANA MARIA'),('BRUNO','BRUNO LIMA')");
    for (const bool escolhe : {false, true}) {
        SCOPED_TRACE(escolhe ? "Enter numa linha" : "Esc");
        ASSERT_TRUE(FormularioRegistrado(QStringLiteral("TNotaFiscalUnica")));
        QPointer<QWidget> janela = CriaFormulario(QStringLiteral("TNotaFiscalUnica"));
        ASSERT_TRUE(janela);
        janela->show();
        QApplication::setActiveWindow(janela);
        Processa();
        auto* nome = janela->findChild<QLineEdit*>(QStringLiteral("EdUnirVendaCliente"));
        ASSERT_NE(nome, nullptr);
        EXPECT_LE(janela->frameGeometry().width(), 1366);
        EXPECT_LE(janela->frameGeometry().height(), 768);
        if (!escolhe) SalvaCaptura(janela, QStringLiteral("unir-movimentacao"));
        // The window opens with the focus on the name, whose list opens.
        if (!QApplication::activePopupWidget()) {
            nome->setFocus(Qt::TabFocusReason);
            Processa();
        }
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        if (escolhe) {
            Tecla(Qt::Key_Down);
            Tecla(Qt::Key_Return);
        } else {
            Tecla(Qt::Key_Escape);
        }
        Processa();
        const auto nomeDe = [](QWidget* w) {
            return w ? (QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName()).toStdString() : std::string("-");
        };
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << nomeDe(QApplication::activePopupWidget());
        EXPECT_EQ(QApplication::focusWidget(), nome) << nomeDe(QApplication::focusWidget());
        EXPECT_EQ(nome->text(), escolhe ? QStringLiteral("ANA") : QString());
        Tecla(Qt::Key_Escape);
        EXPECT_TRUE(!janela || !janela->isVisible());
        FechaPopups();
        if (janela) delete janela.data();
    }
}
