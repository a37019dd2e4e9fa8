#include "support/ApresentadorRoteirizado.h"

ApresentadorRoteirizado::ApresentadorRoteirizado() : anterior_(nullptr) {
    DefineApresentador(this);
}

ApresentadorRoteirizado::~ApresentadorRoteirizado() { DefineApresentador(nullptr); }

QString ApresentadorRoteirizado::apresenta(const PedidoMensagem& pedido) {
    pedidos_.append(pedido);
    if (!respostas_.isEmpty()) return respostas_.takeFirst();
    return pedido.tempoResposta > 0 ? QStringLiteral("SIM") : QStringLiteral("NAO");
}

QStringList ApresentadorRoteirizado::textos() const {
    QStringList t;
    for (const auto& p : pedidos_) t << p.texto;
    return t;
}

bool ApresentadorRoteirizado::algumContem(const QString& trecho) const {
    for (const auto& p : pedidos_)
        if (p.texto.contains(trecho)) return true;
    return false;
}
