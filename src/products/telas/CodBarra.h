#pragma once
// " Geração de Etiqueta para Produto": the label job list of the workstation
// (scratch `detalhe`), its print options, and "Siga", which turns the list
// into label rows and previews the sheet.
#include "platform/db/Consulta.h"
#include "products/ConfiguracaoEtiqueta.h"

#include <QDialog>
#include <array>
#include <memory>

class GradeDados;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class FolhaEtiqueta;
struct OpcoesGeracaoEtiqueta;

class TCodigoBarra : public QDialog {
    Q_OBJECT
public:
    explicit TCodigoBarra(QWidget* pai = nullptr);
    ~TCodigoBarra() override;

    // Drops the lines without a description, opens the list and shows the
    // form; `modal` false leaves it open (tests).
    void MostraCpEtiqueta(bool modal = true);
    void CargaConfiguracaoEtiqueta();

    void BtEtiquetaSigaClick();
    void BtEtiquetaIncluirClick();
    void BtEtiquetaExcluirClick();
    void BtEtiquetaSalvarClick();
    void BtEtiquetaSerialClick();
    void BtEtiquetaLimparClick();
    void BtEtiquetaSaidaClick();
    // "Config Formulário": the label type's template in the designer, its
    // sheet's column count kept as the workstation's; false when the type
    // has no template (the user is told).
    bool ConfigFormClick();
    // Writes the label rows of the list and lays out the sheet of the
    // workstation's label type (not shown); the caller owns it.
    std::unique_ptr<FolhaEtiqueta> MontaFolha();
    // The test sheet of the label settings: sample labels previewed on the
    // workstation's label type (nothing for the types it does not print).
    void SigaCpTeste();
    // Writes the sample rows and lays out their sheet; null for a type the
    // test sheet does not print.
    std::unique_ptr<FolhaEtiqueta> MontaFolhaTeste();
    // "Siga" runs the test sheet instead of the list (the settings form's test).
    bool Teste = false;

    Consulta Lista, CodBarra;
    GradeDados* DbgEtiqueta = nullptr;
    QPushButton *BtEtiquetaSiga = nullptr, *BtEtiquetaIncluir = nullptr, *BtEtiquetaExcluir = nullptr,
                *BtEtiquetaSalvar = nullptr, *BtEtiquetaSerial = nullptr, *BtEtiquetaLimpar = nullptr,
                *BtEtiquetaSaida = nullptr, *ConfigForm = nullptr;
    QRadioButton *CodigoInterno = nullptr, *CodigoFabrica = nullptr;
    QCheckBox *CkSemPreco = nullptr, *CkImprimaPrecoAcima = nullptr, *CkImprimaPrecoAbaixo = nullptr,
              *CkCodigoFabrica = nullptr, *CkLocal = nullptr, *CkLinha = nullptr, *CKMostrarExtra = nullptr;
    QLineEdit *EdImpressoraBarra = nullptr, *FontSize = nullptr, *FontPreco = nullptr;
    std::array<QLineEdit*, 4> EdPreco{}, QtParcelas{};  // "Vários Preços": Qt1..Qt4

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void abreLista(const QString& sql);
    OpcoesGeracaoEtiqueta opcoesGeracao() const;
    std::unique_ptr<FolhaEtiqueta> criaFolha(const OpcoesGeracaoEtiqueta& o, bool teste);
    // A label type that names a template of `impressaotipo`: its preview over
    // the rows written; false when no template has that title.
    bool imprimeModelo();
    ConfiguracaoEtiqueta config_;
};

void RegistraTelaCodigoBarra();
