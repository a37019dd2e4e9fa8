#pragma once
// The payment dialog: turns the total of one document into finance entries.
// A thin window over PagamentoVenda (movement/PagamentoVenda.h): the edits
// are copied into its fields before each command and back after it.

#include "movement/PagamentoVenda.h"

#include <QDialog>
#include <QHash>

#include <optional>

class GradeDados;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TPagamentoVenda : public QDialog {
    Q_OBJECT
public:
    explicit TPagamentoVenda(QWidget* pai = nullptr);
    ~TPagamentoVenda() override;

    // Sets the dialog up for the document and shows it modally; the dialog
    // frees itself when it closes.
    void PagamentoMostrar(const ArgumentosPagamento& argumentos);
    // The same set-up without showing it (tests and the screenshot).
    void Prepara(const ArgumentosPagamento& argumentos);

    PagamentoVenda& regras() { return regras_; }
    // A control by the name the rules give it ("CbForma", "DbgPagar" ...).
    QWidget* controle(const QString& nome) const;
    GradeDados* grade() const { return DbgPagar; }
    // Offers under "Plano de Contas" the entries of the result centre shown.
    void ListaSecundario();

public slots:
    void SigaPagamentoClick();
    void EnviarParaContasClick();
    void IncluirClick();
    void ExcluirPagarClick();
    void GravarPagarClick();
    void RealizarPagarClick();
    void SaidaPagamentoClick();
    void TSFormaChange(int indice);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void monta();
    void leCampos();
    void mostraCampos();
    void mostraCabecalho();
    void teclaAba(AbaPagamento aba);
    // Runs a command of the rules: a refusal has been shown and ends it.
    template <class F>
    bool executa(F f);

    PagamentoVenda regras_;
    bool mudandoAba_ = false;
    std::optional<QString> principalDasContas_;  // the result centre whose entries CbSecundario offers

    QLabel *ValorTotal, *LbTotal, *StatusPagar;
    QLineEdit *DataEmissao, *DbDesconto, *DescontoPercentual, *EdMelhorDia;
    QComboBox *CbPrincipal, *CbSecundario, *CbConta;
    QTabWidget* TSForma;
    // F2
    QComboBox* CbForma;
    QLineEdit* ChequeBanco;
    // F3
    QLineEdit *DataEntrada, *Entrada, *DataContagem, *EdFrequencia, *EdQtdeParcelas, *juros;
    QComboBox *CbFormaEntrada, *CbFormaParcela;
    QCheckBox* IncrementarMes;
    QLineEdit* P[7];
    // F4
    QComboBox *NomeCartaoPre, *CartaoPreEntrada;
    QLineEdit *NumeroCartaoPre, *DataContagemCartao, *DataEntradaCartao, *ValorEntradaCartao;
    QLineEdit* CartaoP[6];
    // F5
    QLineEdit *CCFantasia, *CCSaldo, *CCCredito, *CCDia;
    QComboBox* CbFormaCc;

    GradeDados* DbgPagar;
    QPlainTextEdit* Historico;
    QPushButton *BtIncluir, *BtExcluir, *BtGravar, *BtRealizar, *SigaPagamento, *EnviarParaContas, *BtSair;
    QPushButton *BtCalculadora = nullptr, *BtHelp = nullptr;
    QHash<QString, QWidget*> controles_;
};

// Registers TPagamentoVenda and its entry PagamentoMostrar: arguments as
// ArgumentosPagamento::comoLista gives them (the caller has run its own
// checks; the sales screen's are PreparaPagamento).
void RegistraTelasPagamento();
