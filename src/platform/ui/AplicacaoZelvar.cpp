#include "platform/ui/AplicacaoZelvar.h"

#include "platform/sys/Apresentador.h"
#include "platform/ui/Cores.h"
#include "platform/ui/DisplayZelvar.h"

#include <QTextStream>
#include <exception>

namespace {

std::function<void(const QString&)>& RegistroErro() {
    static std::function<void(const QString&)> registro;
    return registro;
}

void InformaErro(const QString& texto) {
    // A failing report must not throw out of the event loop again.
    static bool informando = false;
    QTextStream(stderr) << "zelvar: " << texto << '\n';
    if (informando) return;
    informando = true;
    try {
        if (RegistroErro()) RegistroErro()(texto);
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

void DefineRegistroErro(std::function<void(const QString&)> registro) { RegistroErro() = std::move(registro); }

bool EntregaProtegida(const std::function<bool()>& entrega) {
    try {
        return entrega();
    } catch (const AbortoSilencioso&) {
        return true;
    } catch (const std::exception& e) {
        InformaErro(QString::fromUtf8(e.what()));
        return true;
    } catch (...) {
        InformaErro(QStringLiteral("Erro desconhecido"));
        return true;
    }
}

AplicacaoZelvar::AplicacaoZelvar(int& argc, char** argv) : QApplication(argc, argv) {
    InstalaDialogoMensagem();
}

bool AplicacaoZelvar::notify(QObject* receptor, QEvent* evento) {
    return EntregaProtegida([&] { return QApplication::notify(receptor, evento); });
}
