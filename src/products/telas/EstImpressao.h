#pragma once
// "Estoque Impressão" (TEstoqueImpressao): the stock listings of the product
// register.  The register hands over its statement, its filter description
// and its sort column (Executar); the user picks a company and a listing
// type and runs it, as often as wanted, until closing the dialog.
#include <QDialog>

#include <memory>

class Consulta;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QFrame;
class TImpGenerico02;
class TImpGenerico03;

class TEstoqueImpressao : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueImpressao(QWidget* pai = nullptr);
    ~TEstoqueImpressao() override;
    void Executar(const QString& filtroSql, const QString& filtroDescricao, const QString& colunaOrdem,
                  bool modal = true);

    QFrame* PnEstoque = nullptr;
    QLabel *LbSelecao = nullptr, *LbEmpresa = nullptr;
    QComboBox* CbEmpresaPreview = nullptr;
    QListWidget* CbTipoListagem = nullptr;
    QProgressBar* ProgressoImpressao = nullptr;
    QPushButton *BtSiga = nullptr, *BtDefineImpressora = nullptr, *BtSaida = nullptr;
    // Hidden: the picture routine shows each product picture it stores here.
    QLabel* ImLogo = nullptr;

    // The product query of the last run: the register's statement narrowed to the company.
    Consulta& Estoque() { return *estoque_; }
    QString FiltroSql, FiltroDescricao, ColunaOrdem, SubTitulo, TituloEmpresa;

    // The layouts of the analytic listing (type 01) and of the price list by
    // group (type 30, over the scratch rows already written); the caller
    // previews and frees them.
    std::unique_ptr<TImpGenerico03> MontaImpressao03();
    std::unique_ptr<TImpGenerico02> MontaImpressao02QR();
    // The scratch totals and rows the price list by group reads.
    Consulta& MoviTot() { return *moviTot_; }
    Consulta& Moviment() { return *moviment_; }

public slots:
    void BtSigaClick();
    void SigaImprimirClick();
    void BtDefineImpressoraClick();
    void BtSairClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void imprimeAnalitica();
    void imprimeListaPrecoPorGrupo();
    void imprimeModelo(int tipo);
    void imprimeGrade();
    // The product pictures listing's rows; false when they could not be written.
    bool preparaFotos();
    bool semDados();
    std::unique_ptr<Consulta> estoque_, moviTot_, moviment_;
};

void RegistraTelaEstoqueImpressao();
