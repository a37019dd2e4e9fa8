#pragma once
// The product pick list "Relação de Produtos e Serviços" (TListaProdutosCaixa):
// the caller creates it, may enable the price panel, calls Mostrar and reads
// the choice from FormProceda (Produto, EmpresaCaptura, EmpresaBaixa,
// FormaPagamento, PrecoVenda).  The rules are in products/ListaProdutos.h.
#include "platform/db/Consulta.h"
#include "products/ListaProdutos.h"

#include <QDialog>

class GradeDados;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TListaProdutosCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TListaProdutosCaixa(QWidget* pai = nullptr);
    ~TListaProdutosCaixa() override;

    // Shows the window modally (or, with `modal` false, without blocking: tests).
    void Mostrar(const QString& empresa, const QString& modulo, const QString& filtroExtra, const QString& captura,
                 bool modal = true);

    // The caller may enable the price panel before Mostrar.
    bool PrecoHabilitado = false;

    QLineEdit *DescricaoProduto, *CodProduto, *SubGrupo, *CodExtra1, *CodFornecedor, *EdFornecedor, *EdReferencia,
        *EdLeitor, *EdEmpresa;
    QComboBox* ComoFiltrar;
    GradeDados* DbgProduto;
    QFrame *PnEscolha, *PnPreco, *PnCaptura;
    QTableWidget *GradePreco, *DbgCaptura, *DbgEstoqueUnidade;
    QLabel *LbCodigoInterno, *LbCodigoFabrica, *LbPrecoEscolha, *LbDescricaoEscolha, *LbEmpresaEscolha, *LbUnidades;
    QPushButton *BtTransfere, *BtFinalizar, *BtRefazer;

    Consulta Lista;
    // How many list statements ran (a superseded search never runs).
    int BuscasExecutadas = 0;

    // Commands.
    void Escolher();          // "Transfere produto", Enter or double click in the list
    void TransfereClick();    // "&Transfere" of the choice panel
    void FinalizarClick();    // "&Finalizar Pesquisa"
    void RefazerClick();      // "&Refazer Pesquisa"
    void CapturaClick();      // Alt+T
    void CapturaEnter();      // Enter in the other-company grid
    void PrecoTecla(int tecla, const QString& texto);  // a key in the price panel
    void RecontaClick();
    void SaldoGradeClick();
    void TituloClick(const QString& campo);
    void ReferenciaSaida();   // leaving the reference box
    void LeitorEnter();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void montaTela();
    void abreLista(const QString& sql);
    void agendaBusca(const QString& sql);
    void digitou(int caixa, const QString& tecla);
    void enterBusca(int caixa);
    void atualizaCampos();
    void mostraEscolha(const QString& empresa, const QString& preco = QString());
    void mostraPreco();
    void montaUnidades();
    QString campo(const char16_t* nome) const;

    QString empresa_, baseFiltro_, filtro_, ordem_, sqlAtual_;
    MetodoBusca metodo_;
    bool capturaPermitida_ = true, soEnter_ = false, saldoMaior_ = false;
    int indiceTitulo_ = 3;
    SequenciaBuscas buscas_;
    QList<PrecoForma> precos_;
    QWidget* campos_ = nullptr;
    QLabel *extra1_, *local_, *embalagem_, *fornecedor_, *historico_, *detalhada_;
};

// Registers the product windows of this area with the form registry.
void RegistraTelasListaProdutos();
