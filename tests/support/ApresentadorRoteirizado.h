#pragma once
// Scripted presenter for tests: records every message and answers from a queue
// (an empty queue answers "NAO", or "SIM" when the message has a reply
// time-out, as the dialog would once the time runs out).

#include "platform/sys/Apresentador.h"

#include <QList>
#include <QStringList>

class ApresentadorRoteirizado final : public ApresentadorMensagem {
public:
    ApresentadorRoteirizado();
    ~ApresentadorRoteirizado() override;

    QString apresenta(const PedidoMensagem& pedido) override;

    void responde(const QString& resposta) { respostas_.append(resposta); }
    const QList<PedidoMensagem>& pedidos() const { return pedidos_; }
    QStringList textos() const;
    bool algumContem(const QString& trecho) const;
    void limpa() { pedidos_.clear(); respostas_.clear(); }

private:
    QList<PedidoMensagem> pedidos_;
    QStringList respostas_;
    ApresentadorMensagem* anterior_;
};
