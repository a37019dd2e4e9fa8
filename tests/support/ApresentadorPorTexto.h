#pragma once
// A presenter that answers each question by the first scripted piece its
// text contains ("NAO" when none) and records every message: for roads where
// the order of the questions is the program's business, not the test's.
#include "platform/sys/Apresentador.h"

#include <QList>
#include <QPair>
#include <QString>

class ApresentadorPorTexto final : public ApresentadorMensagem {
public:
    QString apresenta(const PedidoMensagem& p) override {
        pedidos << p;
        for (const auto& [trecho, resposta] : roteiro)
            if (p.texto.contains(trecho)) return resposta;
        return QStringLiteral("NAO");
    }
    bool algumContem(const QString& trecho) const {
        for (const auto& p : pedidos)
            if (p.texto.contains(trecho)) return true;
        return false;
    }
    QList<QPair<QString, QString>> roteiro;
    QList<PedidoMensagem> pedidos;
};
