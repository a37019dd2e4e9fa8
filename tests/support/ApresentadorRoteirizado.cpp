#include "support/ApresentadorRoteirizado.h"

namespace {
// The presenters alive, innermost last: a test's own presenter hands back to
// the one that was there before it (the test program's fallback).
QList<ApresentadorRoteirizado*>& pilha() {
    static QList<ApresentadorRoteirizado*> p;
    return p;
}
} // namespace

ApresentadorRoteirizado::ApresentadorRoteirizado() : anterior_(nullptr) {
    pilha().append(this);
    DefineApresentador(this);
}

ApresentadorRoteirizado::~ApresentadorRoteirizado() {
    pilha().removeAll(this);
    DefineApresentador(pilha().isEmpty() ? nullptr : pilha().last());
}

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
