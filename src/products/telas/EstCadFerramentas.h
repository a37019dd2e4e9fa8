#pragma once
// The product register's tools, attached to the register when it is made:
// the price formula buttons and the custom formula page, the barcode panel
// with its label job and grid generator, the photo page's picture, and the
// side commands (clone, recount, serial numbers, label set-up).
#include <QFrame>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QComboBox;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class TEstoqueCadastro;

// The panel "Geração de Código de Barras" and, inside it, "Combinar Grade".
class PainelCodigoBarra : public QFrame {
    Q_OBJECT
public:
    PainelCodigoBarra(TEstoqueCadastro* cadastro);
    void Mostra();
    QRadioButton *CodigoInterno, *CodigoFabrica;
    QCheckBox *CkUmaEtiqueta, *CkGerarCompra, *CkGerarEntradaInterna, *CkGerarPorGrade, *Zerar;
    QLineEdit *InicioCompra, *FimCompra;
    QProgressBar* Progresso;
    QFrame* PnCombinarGrade;
    QComboBox *CbGradeDesc1, *CbGradeDesc2;
    QListWidget *ListGrade01, *ListGrade02;

public slots:
    void SigaCodigoBarraClick();
    void SpeedButton1Click();
    void BtGradeSigaClick();

private:
    TEstoqueCadastro* cadastro_;
    QListWidget* listaExcluir_ = nullptr;
};

// The custom formula page's widgets.
struct PaginaFormulas {
    QPlainTextEdit *MemoFormula = nullptr, *MemoFormulaPro = nullptr, *MemoFormulaProRev = nullptr;
    QPlainTextEdit *Transformado = nullptr, *TransformadoPro = nullptr, *TransformadoProRev = nullptr;
    QLineEdit *ResultadoVenda = nullptr, *ResultadoRevenda = nullptr, *ResultadoPromocao = nullptr,
              *ResultadoPromocaoRevenda = nullptr;
};

// Attaches the tools; called once by the register's constructor.
void LigaFerramentasCadastro(TEstoqueCadastro* cadastro);
// The tools of a register (null before they are attached).
PainelCodigoBarra* PainelCodigoBarraDe(TEstoqueCadastro* cadastro);
PaginaFormulas* PaginaFormulasDe(TEstoqueCadastro* cadastro);
// The commands, by their handler names.
void BtEstoqueClonarClick(TEstoqueCadastro* cadastro);
void BtContarProdutoClick(TEstoqueCadastro* cadastro);
// "Testar Fórmula" of a sub-tab (0 sale, 1 promotion, 2 resale promotion); `salvar` first saves the three.
void TestarFormula(TEstoqueCadastro* cadastro, int qual, bool salvar);
// A click on the average cost's label: the product saved, its average cost
// recomputed from the movement history, the list read again and the result told.
void LbCustoMedioClick(TEstoqueCadastro* cadastro);
// The tax page's captions from the tax configuration, once per register
// (the capture button's hint is empty until then).
void CarregaLabelImposto(TEstoqueCadastro* cadastro);
// Choosing a fast-food picture: asked, then only the product's picture
// number changes.  Choosing the picture it has asks nothing.
void EscolheImagemFast(TEstoqueCadastro* cadastro, int numero);
// "Limpar Imagem": the product left without a fast-food picture (-1), saved.
void NewLimpaClick(TEstoqueCadastro* cadastro);
// "Capturar imposto": the product's tax percentages from the configuration.
void BtCapturarImpostoClick(TEstoqueCadastro* cadastro);
void FormulaPersonalizadaClick(TEstoqueCadastro* cadastro);
