/*
 * Shared pieces for record forms: toolbar buttons, reading the current row, grid columns, and the
 * checks around saving. ConfirmaDigitacaoPendente and RecusaNoCadastro stop the running action by
 * throwing AbortoSilencioso, so they must be called where that exception is caught.
 */
#include "common/telas/PecasCadastro.h"

#include "core/Conversoes.h"
#include "core/Mensagem.h"
#include "platform/db/Consulta.h"
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"

#include <QApplication>
#include <QBoxLayout>
#include <QTabWidget>

TImageGen* NovoBotaoCadastro(QObject* contexto, QWidget* pai, QBoxLayout* barra, QHash<QString, TImageGen*>& botoes,
                             const char* nome, const char* texto, const char* dica, std::function<void()> acao,
                             int posicao) {
    TImageGen* b = NovoBotaoTexto(pai, QString::fromUtf8(nome), QString::fromUtf8(texto), QString::fromUtf8(dica));
    // Buttons are looked up by nome, so a repeated name replaces the earlier entry.
    botoes.insert(QString::fromUtf8(nome), b);
    QObject::connect(b, &QAbstractButton::clicked, contexto, std::move(acao));
    // A negative posicao appends the button at the end of the bar.
    barra->insertWidget(posicao, b);
    return b;
}

QString TextoDoAtual(const Consulta& tabela, const char* campo) {
    // A closed query, an empty one and an unknown field all give an empty string.
    if (!tabela.ativo() || tabela.vazio()) return {};
    const Campo c = tabela.campoSeExiste(QString::fromUtf8(campo));
    return c.valido() ? c.comoTexto() : QString();
}

qint64 RecnoDoAtual(const Consulta& tabela) {
    // A row still being inserted answers 0, whatever its recno field holds.
    if (tabela.estado() == EstadoConsulta::Insercao) return 0;
    return TextoParaInteiro(TextoDoAtual(tabela, "recno"));
}

void DefineColunasGrade(GradeDados* grade, const QList<std::pair<QString, QString>>& colunas) {
    QStringList campos;
    for (const auto& c : colunas) campos << c.first;
    // The columns are set before the titles, which are assigned by field name.
    grade->setColunas(campos);
    for (const auto& c : colunas) grade->setTitulo(c.first, c.second);
}

void ConfirmaDigitacaoPendente() {
    // Only the focused control is looked at; one without pending typing is left alone.
    if (auto* e = qobject_cast<EditDados*>(QApplication::focusWidget()))
        if (e->ligacao().pendente() && !e->ligacao().confirma()) throw AbortoSilencioso();
}

void RecusaNoCadastro(QTabWidget* pagina, const QHash<QString, QWidget*>& abas, const QHash<QString, QWidget*>& campos,
                      GradeDados* grade, const QString& mensagem, const QString& aba, const QString& controle,
                      const QString& coluna, const QString& tipo) {
    constexpr long long CorRecusa = 255;
    if (!aba.isEmpty())
        if (QWidget* w = abas.value(aba)) pagina->setCurrentWidget(w);
    if (!coluna.isEmpty()) grade->selecionaColuna(coluna);
    // The name is lower-cased for the lookup, so the keys of campos must be lower-case; an unknown
    // or empty name falls back to the grid.
    QWidget* foco = controle.isEmpty() ? static_cast<QWidget*>(grade) : campos.value(controle.toLower(), grade);
    if (!mensagem.isEmpty()) Mensagem(mensagem, QStringLiteral("Atenção"), tipo, 0, CorRecusa);
    // Focus comes last, after the page is in front and the message has been closed.
    if (foco) foco->setFocus();
    throw AbortoSilencioso();
}
