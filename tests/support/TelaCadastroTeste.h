#pragma once
// The database fixture for a register screen driven offscreen: the user's
// rights, a workstation of its own, the screen opened through the form
// registry as the menus open it, its actions run as its buttons run them and
// keys sent to its controls.  What each test opened is closed at the end.

#include "support/SqlTeste.h"

#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "schema/CarregaConfiguracao.h"
#include "platform/sys/Apresentador.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

template <class Tela>
class TelaCadastroTeste : public SqlTeste {
protected:
    void TearDown() override {
        delete tela.data();
        LimpaRegistroFormularios();
        Variaveis = nullptr;
        SqlTeste::TearDown();
    }
    // The rights are kept sorted and in lower case, as the program looks them up.
    void direitos(QStringList chaves) {
        for (QString& c : chaves) c = c.toLower();
        chaves.sort();
        proceda().ListaDireitos = chaves;
    }
    // Fresh settings and workstation variables for the test.
    void novaEstacao() {
        ConfigGlobal = TConfigGlobal{};
        variaveis_ = std::make_unique<TVariaveis>();
        Variaveis = variaveis_.get();
    }
    // Opens `classe` through the registry and calls its entry with the
    // arguments; a modal display is looked at by `durante` and then closed.
    Tela* abreCadastro(const QString& classe, const QString& entrada, const QStringList& argumentos,
                       std::function<void(Tela*)> durante = {}) {
        QWidget* f = CriaFormulario(classe);
        tela = qobject_cast<Tela*>(f);
        if (!tela) return nullptr;
        QTimer::singleShot(0, f, [this, durante] {
            if (!tela) return;
            modal_ = tela->isModal() || tela->windowModality() != Qt::NonModal;
            if (durante) durante(tela);
            if (tela && modal_) tela->hide();
        });
        ChamaEntrada(f, classe, PedidoEntrada{entrada, argumentos});
        QCoreApplication::processEvents();
        return tela;
    }
    // Runs an action the way its button does: a refusal ends it silently.
    template <class F>
    void acao(F f) {
        try {
            f();
        } catch (const AbortoSilencioso&) {
        }
    }
    // True when the control took the key.
    bool tecla(QWidget* w, int codigo, const QString& texto = QString(), Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, codigo, m, texto);
        return QApplication::sendEvent(w, &e) && e.isAccepted();
    }

    QPointer<Tela> tela;
    std::unique_ptr<TVariaveis> variaveis_;
    bool modal_ = false;
};
