#pragma once
// Pieces the register screens share: actions that end silently on a refusal,
// the toolbar of picture buttons kept by name, and the work pages (search,
// print, labels, e-mail list) shown over a register.

#include "platform/sys/Apresentador.h"
#include "platform/ui/BarraBotoes.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>

#include <cstddef>
#include <functional>
#include <utility>

class Consulta;
class GradeDados;
class QBoxLayout;
class QTabWidget;
class TImageGen;

// An action for a button or key: a refusal that ends it silently
// (AbortoSilencioso) stops there.
template <class F>
auto Protegido(F f) {
    return [f] { ExecutaSemAborto(f); };
}

// A toolbar button of a register: kept in `botoes` by its object name, so
// that the rights and the keys find it, put in `barra` at `posicao` (at the
// end when negative), its click running `acao` while `contexto` lives.
TImageGen* NovoBotaoCadastro(QObject* contexto, QWidget* pai, QBoxLayout* barra, QHash<QString, TImageGen*>& botoes,
                             const char* nome, const char* texto, const char* dica, std::function<void()> acao,
                             int posicao = -1);

// A row of a register's toolbar table: the toolbars' own row.
template <class Tela>
using BotaoCadastro = BotaoDaBarra<Tela>;

// Toolbar buttons in the order given from `posicao` on (at the end when
// negative), each running its action of `tela` with a refusal ending it
// silently.
template <class Tela, std::size_t N>
void InsereBotoesCadastro(Tela* tela, QWidget* pai, QBoxLayout* barra, QHash<QString, TImageGen*>& botoes,
                          const BotaoCadastro<Tela> (&bts)[N], int posicao = -1) {
    for (const BotaoCadastro<Tela>& d : bts)
        NovoBotaoCadastro(tela, pai, barra, botoes, d.nome, d.texto, d.dica,
                          Protegido([tela, a = d.acao] { (tela->*a)(); }), posicao < 0 ? -1 : posicao++);
}

// The toolbar row; the stretch keeps the buttons at the left.
template <class Tela, std::size_t N>
void MontaBotoesCadastro(Tela* tela, QWidget* pai, QBoxLayout* barra, QHash<QString, TImageGen*>& botoes,
                         const BotaoCadastro<Tela> (&bts)[N]) {
    InsereBotoesCadastro(tela, pai, barra, botoes, bts);
    barra->addStretch();
}

// A column of the current record as text; empty without a record or without
// that column in the statement.
QString TextoDoAtual(const Consulta& tabela, const char* campo);
// The current record's recno; 0 while a new one is being inserted, since it
// has none yet and a rule must not find it among the stored ones.
qint64 RecnoDoAtual(const Consulta& tabela);

// The grid's columns in the order given, each with its caption.
void DefineColunasGrade(GradeDados* grade, const QList<std::pair<QString, QString>>& colunas);
// The same from a screen's table of {campo, rotulo}.
template <class Tabela>
void DefineColunasGrade(GradeDados* grade, const Tabela& tabela) {
    QList<std::pair<QString, QString>> colunas;
    for (const auto& c : tabela) colunas.append({QString::fromUtf8(c.campo), QString::fromUtf8(c.rotulo)});
    DefineColunasGrade(grade, colunas);
}

// A value still being typed in the box that has the focus goes into its
// record first; one the box refuses ends the action silently.
void ConfirmaDigitacaoPendente();

// A refusal of a register's rule: the tab of that caption shown, the column
// selected in the grid, the message in red "Atenção", the focus on the box of
// `controle` (the grid without one) and the action ended silently.
[[noreturn]] void RecusaNoCadastro(QTabWidget* pagina, const QHash<QString, QWidget*>& abas,
                                   const QHash<QString, QWidget*>& campos, GradeDados* grade, const QString& mensagem,
                                   const QString& aba, const QString& controle, const QString& coluna, const QString& tipo);

// A hidden work page with its title bar; its layout is a QVBoxLayout.
inline QFrame* NovoPainelCadastro(QWidget* pai, const QString& titulo, const QString& nome) {
    auto* p = new QFrame(pai);
    p->setObjectName(nome);
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(p);
    auto* t = new QLabel(titulo, p);
    t->setStyleSheet(QStringLiteral("background-color: rgb(0,0,128); color: white; font-weight: bold; padding: 3px"));
    l->addWidget(t);
    p->hide();
    return p;
}

// The right button on any control of the form opens that control's help
// page through `abre`; a grid's viewport answers for its grid.  Controls that
// already have a menu of their own keep it.
template <class F>
void LigaAjudaDireita(QWidget* form, F abre) {
    for (QWidget* w : form->findChildren<QWidget*>()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        if ((area && area->viewport() == w) || w->contextMenuPolicy() == Qt::CustomContextMenu) continue;
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(w, &QWidget::customContextMenuRequested, form, [abre, w] { abre(w); });
    }
}

