#pragma once
// The two panels the stock work lists (adjustment, batch prices) show over
// their grid: "Capturar produtos cadastro estoque" (group, subgroup,
// description and supplier, the first three with their drop-down pick
// lists) and "Localizar produto" (item number, code, description or an item
// range; typing in one criterion empties the others, the range excepted);
// and the pieces those screens share around the grid.
#include <QList>
#include <QString>

#include <functional>

class Consulta;
class QBoxLayout;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

struct PainelCaptura {
    QGroupBox* painel = nullptr;
    QLineEdit *grupo = nullptr, *subGrupo = nullptr, *descricao = nullptr, *fornecedor = nullptr;
    QPushButton *siga = nullptr, *saida = nullptr;
};
// Hidden until shown; its "Saída" only hides it.
PainelCaptura CriaPainelCaptura(QWidget* pai);

struct PainelBusca {
    QGroupBox* painel = nullptr;
    QLineEdit *numero = nullptr, *codigo = nullptr, *descricao = nullptr, *inicial = nullptr, *final_ = nullptr;
    QPushButton *siga = nullptr, *saida = nullptr;
};
// `nomeInicial`/`nomeFinal`: the object names of the range edits.
PainelBusca CriaPainelBusca(QWidget* pai, const QString& nomeInicial, const QString& nomeFinal);

// Runs the search on the list: moves to the item, code or description
// (refusing, after the message and with the focus on the edit, when there is
// none), or answers the range's where clause (" where recno>='1' and ...")
// for the caller to reopen the list with; empty otherwise.
QString BuscaNaLista(Consulta& lista, const PainelBusca& busca);

// ---- around the grid --------------------------------------------------------------

// A button with its object name and hint.
QPushButton* BotaoLista(const QString& texto, const QString& nome, const QString& dica, QWidget* pai);
// The button runs `acao` as a user action: a refusal ends it quietly.
void LigaAcao(QPushButton* botao, QObject* dono, std::function<void()> acao);
// The row "Empresa" with its box above the list; the box.
QComboBox* LinhaEmpresa(QBoxLayout* raiz, QWidget* pai);
// The buttons' row under the list: `esquerda` from the left, `direita` kept
// at the right edge.
void BarraBotoes(QBoxLayout* raiz, const QList<QPushButton*>& esquerda, const QList<QPushButton*>& direita);
// The bold navy hint ("Rodape") under the buttons.
QLabel* RodapeLista(QBoxLayout* raiz, const QString& texto, QWidget* pai);

// True while a row is being typed or inserted.
bool EdicaoPendente(const Consulta& lista);
// Before the list is used: the pending row is dropped when it has no
// description yet, stored otherwise.  False (told) when it was not stored:
// the row stays in edit and the list is not to be used as it stands.
[[nodiscard]] bool TerminaPendente(Consulta& lista);
// On leaving the screen: the pending row is dropped and the list closed.
void FechaLista(Consulta& lista);
