#pragma once
// TF3AjudaSql: the F3 search window.  Lists up to 50 rows of a table in a
// grid, narrows them as the user types the beginning of a value into one of up
// to three search boxes (one per display column), and hands back the chosen
// row's key value, or the typed text, to the field or edit that asked.
// Opened modally through PesquisaF3 (common/PesquisaF3.h).

#include "common/PesquisaF3.h"
#include "platform/db/Consulta.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class Conexao;
class ModeloConsulta;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

// Installs the F3 search window and the drop-down pick list behind
// PesquisaF3 and PesquisaCombo.  Called once at start-up.
void InstalaPesquisasF3();

// The registration editor of a table, opened by the window's edit button
// (table, mode "M", rights key, value of the row to show).  Set by the owner
// of the registration screens; unset, the button does nothing.
inline std::function<void(const QString& tabela, const QString& modo, const QString& direito, const QString& valor)>
    AbreTabelaCadastroGancho;

class TF3AjudaSql : public QDialog {
    Q_OBJECT
public:
    explicit TF3AjudaSql(QWidget* pai = nullptr);
    ~TF3AjudaSql() override;

    // Opens the table, shows the window modally and answers the transferred
    // text (empty when the window was left without a choice).
    QString VerTabelaNovoSql(const ArgumentosPesquisaF3& argumentos);

    // The statement of the grid now.
    const QString& ComandoAtual() const { return sqlAtual_; }

    QLineEdit* EditF2 = nullptr;
    QLineEdit* EditF2Aux = nullptr;
    QLineEdit* EditF2Aux1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QTableView* DbgF3 = nullptr;
    QToolButton* ImSiga = nullptr;
    QToolButton* ImAceitar = nullptr;
    QToolButton* ImEditar = nullptr;
    QToolButton* ImSaida = nullptr;
    Consulta Query;

public slots:
    void ImSigaClick();
    void ImAceitarClick();
    void ImEditarClick();
    void ImSaidaClick();
    // Closing the window by any way hands back nothing.
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QLineEdit* Caixa(int k) const;
    QString Coluna(int k) const;
    int Largura(int k) const;
    QString ComandoColuna(int k, const QString& prefixo) const;
    void Abre(const QString& sql, int destaque);
    void EntraCaixa(int k);
    void Digitou(int k, const QString& texto);
    void Organiza();
    int ColunaDestaque() const;
    bool TrataTecla(QObject* objeto, QKeyEvent* tecla);
    QString ValorChave();
    // Feita: the value reached its target.  Falhou: it did not (the target
    // said why); the window closes handing back nothing.  Corrige: the field
    // cannot take it; the window stays open on the text.
    enum class Transferencia { Feita, Falhou, Corrige };
    Transferencia Transfere(const QString& valor);
    void Entrega(const QString& valor);
    QString LeAlvo() const;

    ArgumentosPesquisaF3 a_;
    Conexao* conexao_ = nullptr;
    ModeloConsulta* modelo_ = nullptr;
    QString colunas_;      // the select list: display columns, extra and key
    QString sqlAbertura_;  // ordered by column 1, at most 50 rows
    QString sqlAtual_;
    int destaque_ = 0;     // 1-based search column highlighted in the grid
    QString resultado_;
    // The control that had the focus when the window opened: its caption
    // names the field in a refusal.
    QPointer<QWidget> origem_;
};
