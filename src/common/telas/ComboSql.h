#pragma once
// TF3ComboSql: the drop-down pick list a screen opens right under a field to
// pick one value of a column, with a search box on top that narrows the list
// as the user types.  Not modal: it shows itself and returns, and the choice
// reaches the field or the edit when the user picks a row.  A click anywhere
// outside closes it.  Opened through PesquisaCombo (common/PesquisaF3.h).

#include "common/PesquisaF3.h"
#include "platform/db/Consulta.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class Conexao;
class ModeloConsulta;
class QLineEdit;
class QTableView;
class QToolButton;

class TF3ComboSql : public QWidget {
    Q_OBJECT
public:
    explicit TF3ComboSql(QWidget* pai = nullptr);
    ~TF3ComboSql() override;

    // Opens the list at the given place and shows it; frees itself on close.
    void VerTabelaCombo(const ArgumentosPesquisaCombo& argumentos);

    // The statement of the list now.
    const QString& ComandoAtual() const { return sqlAtual_; }

    QLineEdit* EditF2 = nullptr;
    QToolButton* BtFechar = nullptr;
    QTableView* Lista = nullptr;
    Consulta Query;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void Abre(const QString& sql);
    void Digitou(const QString& texto);
    void Enter(bool naLista);
    bool PegaLinha();
    void LimpaAlvo();
    void Escreve(const QString& valor);
    QString LeAlvo() const;
    int LinhaAtual() const;

    ArgumentosPesquisaCombo a_;
    Conexao* conexao_ = nullptr;
    ModeloConsulta* modelo_ = nullptr;
    QPointer<QWidget> controle_, focoEscolha_, focoCancela_;
    QString colunas_;
    QString sqlAbertura_;
    QString sqlAtual_;
    bool uniao_ = false;
    bool tinhaValor_ = false;
    bool escolheu_ = false;
    bool fechado_ = false;
};
