#pragma once
// Watches the messages a rule shows while it runs: each goes on to the
// presenter that was there before (the test's scripted one, which records it
// and answers), and one shown while the connection is inside a unit of work
// is counted apart.  Such a message would wait for the user with the unit's
// rows locked: a unit decides first, writes after, and tells a failure once
// it is undone.
//
//   VigiaMensagensUnidade vigia(rede());
//   regra();
//   EXPECT_EQ(vigia.dentro(), QStringList{});
//   EXPECT_EQ(vigia.mostradas(), 1);

#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"

#include <QStringList>

class VigiaMensagensUnidade final : public ApresentadorMensagem {
public:
    explicit VigiaMensagensUnidade(const Conexao& conexao) : conexao_(conexao), anterior_(Apresentador()) {
        DefineApresentador(this);
    }
    ~VigiaMensagensUnidade() override { DefineApresentador(anterior_); }
    VigiaMensagensUnidade(const VigiaMensagensUnidade&) = delete;
    VigiaMensagensUnidade& operator=(const VigiaMensagensUnidade&) = delete;

    QString apresenta(const PedidoMensagem& pedido) override {
        ++mostradas_;
        if (conexao_.profundidadeTransacao() > 0) dentro_ << pedido.texto;
        return anterior_ ? anterior_->apresenta(pedido) : QStringLiteral("NAO");
    }
    // The texts shown inside a unit, and how many were shown in all.
    const QStringList& dentro() const { return dentro_; }
    int mostradas() const { return mostradas_; }

private:
    const Conexao& conexao_;
    ApresentadorMensagem* anterior_;
    QStringList dentro_;
    int mostradas_ = 0;
};
