#pragma once
// A toolbar of text picture buttons written as a table, one row a button.
// Each click runs a member of the screen as a user action, so a refusal that
// has told the user why ends there; the screen keeps the buttons by name for
// the rights marking and for wiring the rows left without a member.

#include "platform/sys/Apresentador.h"
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/ImageGen.h"

#include <QBoxLayout>
#include <QHash>
#include <QString>

#include <cstddef>

template <class Tela>
struct BotaoDaBarra {
    const char* nome;   // UTF-8, as the following too
    const char* texto;
    const char* dica;
    void (Tela::*acao)();  // none for a button the screen wires itself
};

template <class Tela, std::size_t N>
void MontaBotoesBarra(Tela* tela, QWidget* pai, QBoxLayout* barra, const BotaoDaBarra<Tela> (&botoes)[N], QSize tamanho,
                      QHash<QString, TImageGen*>& porNome) {
    for (const BotaoDaBarra<Tela>& d : botoes) {
        const QString nome = QString::fromUtf8(d.nome);
        TImageGen* b = NovoBotaoTexto(pai, nome, QString::fromUtf8(d.texto), QString::fromUtf8(d.dica), tamanho);
        if (const auto acao = d.acao)
            QObject::connect(b, &QAbstractButton::clicked, tela,
                             [tela, acao] { ExecutaSemAborto([tela, acao] { (tela->*acao)(); }); });
        porNome.insert(nome, b);
        barra->addWidget(b);
    }
}
