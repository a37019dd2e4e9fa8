#pragma once
// The panels the entries screen raises over its list: cloning into
// instalments (PnClonar, with its "Marcar" page) and the distribution panel
// (PnDistribuir) shared by the distribution and the apportionment.  They
// only gather what the user types; OperacoesContas does the work.

#include <QFrame>

#include <functional>

class GradeDados;
class OperacoesContas;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QPushButton;
class QComboBox;
class TCprArquivos;
class EditDados;
class ComboDados;

// What a panel asks of the screen when it ends.
struct RetornoPainel {
    std::function<void()> recarrega;   // the list's reload
    std::function<void()> fecha;       // the screen's panel exit
};

class PainelClonar : public QFrame {
    Q_OBJECT
public:
    PainelClonar(QWidget* pai, OperacoesContas& ops, RetornoPainel retorno);
    void abre();
    void SigaClonarClick();

    QTabWidget* Paginas = nullptr;
    QLineEdit *EdQtde = nullptr, *EdJuros = nullptr, *EdDias = nullptr, *EdCloneHistorico = nullptr;
    QRadioButton *CkClonarDias = nullptr, *CkClonarMes = nullptr;
    QCheckBox *IncrementarDocumento = nullptr, *IncrementarEmissao = nullptr;
    QPushButton *SigaClonar = nullptr, *SaidaClonar = nullptr;

private:
    OperacoesContas& ops_;
    RetornoPainel retorno_;
};

class PainelDiferenca : public QFrame {
    Q_OBJECT
public:
    PainelDiferenca(QWidget* pai, OperacoesContas& ops, RetornoPainel retorno);
    // Shows the panel for the current entry with the difference's text.
    void abre(const QString& texto);
    void SigaDiferencaClick();
    // Esc: the posting is abandoned and the entry stays in edit.
    void SaidaDiferencaClick();
    QString destino() const;

    QLabel* DfDiferenca = nullptr;
    QLineEdit *DfDataVencimento = nullptr, *DfSecundario = nullptr, *DfPrincipal = nullptr;
    QComboBox* DfTipoLancamento = nullptr;
    QRadioButton *DfPagar = nullptr, *DfReceber = nullptr, *DfComPagar = nullptr, *DfPago = nullptr, *DfRecebido = nullptr,
                 *DfComPaga = nullptr;
    QPushButton *SigaDiferenca = nullptr, *SaidaDiferenca = nullptr;

private:
    QList<QRadioButton*> destinos() const;
    OperacoesContas& ops_;
    RetornoPainel retorno_;
};

class PainelDistribuir : public QFrame {
    Q_OBJECT
public:
    enum class Modo { Distribuir, Ratear, Custodia };
    PainelDistribuir(QWidget* pai, TCprArquivos& dados, OperacoesContas& ops, RetornoPainel retorno);
    // Prepares the lines for the amount and shows the panel; the client
    // column takes the list's label.
    bool abre(Modo modo, double valor, const QString& tituloCliente, bool colunaEmpresa);
    // The custody list of the marked entries (or the whole list).
    bool abreCustodia();
    void SigaCustodiaClick();
    // The simulation on the generic listing ("P" prints, otherwise the preview).
    void PreviewCustodiaClick(const QString& modo = QStringLiteral("V"));
    void BtExecutaDistribuicaoClick();
    void BtIncluirDistribuirClick();
    void BtGravarDistribuirClick();
    void CancelarDistribuirClick();
    void BtExcluirDistribuirClick();
    void atualizaTotais();

    QLabel *PnLbDistribuir = nullptr, *LBDistribuir = nullptr, *LBDistribuido = nullptr, *LBRestante = nullptr;
    GradeDados* DbgDistribuir = nullptr;
    EditDados *DistribuirPrincipal = nullptr, *DistribuirSecundario = nullptr, *HistoricoDistribuir = nullptr, *NCheque = nullptr;
    ComboDados* DistribuirConta = nullptr;
    QLabel *RotuloNCheque = nullptr, *RotuloConta = nullptr;
    QWidget *PnRateio = nullptr, *PnCustodia = nullptr;
    QLineEdit *DataCustodia = nullptr, *TaxaCustodia = nullptr, *CustodiaTotal = nullptr, *CustodiaLiquido = nullptr,
              *CustodiaPerda = nullptr;
    QComboBox *ContaCustodia = nullptr, *FormaCustodia = nullptr;
    QPushButton *SigaCustodia = nullptr, *PreviewCustodia = nullptr;
    QPushButton *BtIncluirDistribuir = nullptr, *BtGravarDistribuir = nullptr, *BtCancelarDistribuir = nullptr,
                *BtExcluirDistribuir = nullptr, *BtExecutaDistribuicao = nullptr, *BtSairDistribuir = nullptr;

private:
    void larguras();
    void mostra(QWidget* foco);
    TCprArquivos& dados_;
    OperacoesContas& ops_;
    RetornoPainel retorno_;
    Modo modo_ = Modo::Distribuir;
    double valor_ = 0;
    bool colunaEmpresa_ = false;
};
