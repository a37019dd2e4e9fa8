/*
 * Runs every event delivery inside a guard, so an exception that escapes a handler stops there
 * instead of unwinding through Qt's event loop. The application's notify hands each event to
 * EntregaProtegida, which drops a silent abort and passes other exceptions to InformaErro. That
 * writes to stderr, calls the recorder, then gives the error to the newest installed handler or,
 * with none, to the message presenter. Recorder, handler list and translator live in
 * function-level statics shared by the free functions.
 */
#include "platform/ui/AplicacaoZelvar.h"

#include "platform/sys/Apresentador.h"
#include "platform/ui/AltSemLetra.h"
#include "platform/ui/Cores.h"
#include "platform/ui/DisplayZelvar.h"
#include "platform/ui/LigacaoCampo.h"
#include "platform/ui/RegrasJanelas.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>
#include <QVector>
#include <cxxabi.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>
#include <utility>

namespace {

std::function<void(const QString&)>& RegistroErro() {
    static std::function<void(const QString&)> registro;
    return registro;
}

struct TratadorInstalado {
    int id;
    TratadorErro tratador;
};
QVector<TratadorInstalado>& Tratadores() {
    static QVector<TratadorInstalado> lista;
    return lista;
}

// The demangled name is allocated with malloc, hence the free, after QString has copied it. If
// demangling fails the raw type name is used.
QString NomeClasse(const std::type_info& tipo) {
    int estado = 0;
    char* nome = abi::__cxa_demangle(tipo.name(), nullptr, nullptr, &estado);
    const QString r = QString::fromLatin1(estado == 0 && nome ? nome : tipo.name());
    std::free(nome);
    return r;
}

void InformaErro(const QString& texto, const QString& classe = QString()) {
    // A failing report must not throw out of the event loop again.
    static bool informando = false;
    // Written before the re-entry check, so an error raised during a report still leaves its line
    // here, though it goes no further.
    QTextStream(stderr) << "zelvar: " << texto << '\n';
    if (informando) return;
    informando = true;
    try {
        if (RegistroErro()) RegistroErro()(texto);
        if (!Tratadores().isEmpty()) {
            // Copied: the handler may close its screen and remove itself.
            const TratadorErro tratador = Tratadores().last().tratador;
            tratador(classe, texto);
            informando = false;
            return;
        }
        PedidoMensagem pedido;
        pedido.texto = texto;
        pedido.titulo = QStringLiteral("Erro");
        pedido.tipo = QStringLiteral("ERRO");
        pedido.corTexto = CorVermelha;
        Apresentador()->apresenta(pedido);
    } catch (...) {
    }
    informando = false;
}

} // namespace

// Ids start at 1 and are not reused. With handlers 1 and 2 installed, 2 answers; removing 1
// changes nothing for the user, removing 2 as well brings back the default message.
int InstalaTratadorErro(TratadorErro tratador) {
    static int proximo = 0;
    Tratadores().push_back({++proximo, std::move(tratador)});
    return proximo;
}

void RemoveTratadorErro(int identificador) {
    auto& l = Tratadores();
    for (int i = 0; i < l.size(); ++i)
        if (l[i].id == identificador) {
            l.remove(i);
            return;
        }
}

void DefineRegistroErro(std::function<void(const QString&)> registro) { RegistroErro() = std::move(registro); }

bool EntregaProtegida(const std::function<bool()>& entrega) {
    try {
        return entrega();
    } catch (const AbortoSilencioso&) {
        return true;
    } catch (const std::exception& e) {
        // typeid on the reference gives the thrown object's own class, so a std::runtime_error is
        // reported by that name, not as std::exception.
        InformaErro(QString::fromUtf8(e.what()), NomeClasse(typeid(e)));
        return true;
    } catch (...) {
        InformaErro(QStringLiteral("Erro desconhecido"));
        return true;
    }
}

namespace {

QTranslator*& TradutorQt() {
    static QTranslator* t = nullptr;
    return t;
}

}  // namespace

bool InstalaTraducoesQt() {
    if (TradutorQt()) return true;
    auto* t = new QTranslator(qApp);
    // Builds the name from the prefix, the separator and the locale: qtbase_pt_BR.
    if (!t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    TradutorQt() = t;
    return true;
}

void RemoveTraducoesQt() {
    if (!TradutorQt()) return;
    QCoreApplication::removeTranslator(TradutorQt());
    delete TradutorQt();
    TradutorQt() = nullptr;
}

AplicacaoZelvar::AplicacaoZelvar(int& argc, char** argv) : QApplication(argc, argv) {
    // The QApplication base is complete by now, which InstalaAltSemLetra needs: without qApp it
    // installs nothing.
    InstalaDialogoMensagem();
    InstalaRegrasJanelas();
    InstalaConfirmacaoDigitacao();
    InstalaAltSemLetra();
    // Without them the file dialog says "Look in" and "Cancel" in a
    // Portuguese program; the program still runs when they are missing.
    if (!InstalaTraducoesQt())
        std::fprintf(stderr, "zelvar: traduções do Qt (qtbase_pt_BR) não encontradas em %s\n",
                     qUtf8Printable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
}

// Events sent from inside a handler pass here again, so their exceptions stop at the inner
// delivery and the outer handler carries on after its send.
bool AplicacaoZelvar::notify(QObject* receptor, QEvent* evento) {
    return EntregaProtegida([&] { return QApplication::notify(receptor, evento); });
}
