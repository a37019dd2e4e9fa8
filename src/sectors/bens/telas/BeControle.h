#pragma once
// TControleBens ("Cadastro de Bens Patrimôniais"): the assets grid with its
// complementary tabs and photos, the occurrences of the current asset, the
// filter panel, the three reports and the lease contract.  Not modal; frees
// itself when closed.

#include "platform/db/Consulta.h"

#include <QWidget>

class EditDados;
class GradeDados;
class ImagemDados;
class MemoDados;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TControleBens : public QWidget {
    Q_OBJECT
public:
    explicit TControleBens(QWidget* parent = nullptr);
    ~TControleBens() override;

    QPushButton* BtCancelar = nullptr;
    QPushButton* BtIns = nullptr;
    QPushButton* BtData = nullptr;
    QPushButton* BtCliente = nullptr;
    QPushButton* BtRelatorio = nullptr;
    QPushButton* BtEsc = nullptr;
    QPushButton* BtExcluir = nullptr;
    QPushButton* BtSalvar = nullptr;
    QPushButton* BtTotal = nullptr;
    QPushButton* BtFornecedor = nullptr;
    QPushButton* BtFiltroOff = nullptr;
    QPushButton* BtFiltroOn = nullptr;
    QRadioButton* RbAtivo = nullptr;
    QRadioButton* RbLiquidado = nullptr;
    GradeDados* DbgBens = nullptr;
    GradeDados* DbgBensDet = nullptr;
    QTabWidget* PgDados = nullptr;
    EditDados* EdGrupo = nullptr;
    EditDados* EdSubGrupo = nullptr;
    EditDados* EdDataCompra = nullptr;
    EditDados* EdSeguradora = nullptr;
    EditDados* EdEspecie = nullptr;
    EditDados* EdSerial = nullptr;
    EditDados* EdHistorico = nullptr;
    EditDados* EdLocatario = nullptr;
    MemoDados* MmObservacao = nullptr;
    ImagemDados* ImFotoBem = nullptr;
    ImagemDados* ImFotoDocumento = nullptr;
    ImagemDados* ImFotoOcorrencia = nullptr;
    QPushButton* BtContrato = nullptr;
    QLabel* LbStatus = nullptr;

    // The filter panel.
    QGroupBox* PnFiltro = nullptr;
    QLineEdit *FiltroNumero = nullptr, *FiltroTombamento = nullptr, *FiltroBem = nullptr, *FiltroFornecedor = nullptr,
              *FiltroGrupo = nullptr, *FiltroSubGrupo = nullptr, *FiltroEmpresa = nullptr, *FiltroSeguradora = nullptr,
              *FiltroCliente = nullptr, *FiltroSerial = nullptr, *FiltroInicio = nullptr, *FiltroFim = nullptr;
    QPushButton *BtFiltrar = nullptr, *BtCancelarFiltro = nullptr, *BtLimparFiltro = nullptr, *BtEscFiltro = nullptr;

    // The print panel.
    QGroupBox* PnImpressao = nullptr;
    QRadioButton *RbContrato = nullptr, *RbOcorrencias = nullptr, *RbSintetica = nullptr;
    QPushButton *BtPreview = nullptr, *BtEscImpressao = nullptr;

    Consulta Bens;
    Consulta BensDet;

    const QString& descricaoFiltro() const { return descricao_; }
    Consulta* atual() const { return atual_; }

public slots:
    void FormShow();
    void MontaTela();
    void InsClick();
    void SalvarClick();
    void CancelarClick();
    void ExcluirClick();
    void EscClick();
    // "&Data": the calendar for the date where the person stands (the date
    // column under the asset grid's cursor, else the purchase date; the
    // occurrence's date on the occurrences), the row put into edit for it.
    void DataClick();
    void FiltroClick();
    void FiltroSigaClick();
    void CancelarFiltroClick();
    void LimparFiltroClick();
    void PreviewClick();
    void ContratoClick();
    void CapturarFotoClick(const QString& campo, const QString& arquivo);
    // The picture on the clipboard (a camera's capture copied there).
    void ColarFotoClick(const QString& campo);
    // Stores a picture as JPEG into the photo column and saves the row;
    // false (shown) when the save failed.
    [[nodiscard]] bool GravaFoto(const QString& campo, const QImage& imagem);
    void ApagarFotoClick(const QString& campo);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Every showing by the program (not the window system's restore of a
    // minimised window) runs FormShow: the lists are open whoever shows it.
    void showEvent(QShowEvent* e) override;

private:
    void carregaOcorrencias();
    void defineAtual(Consulta* c);
    // Saves the asset left for its occurrences' grid; refused, the focus goes
    // back to the asset's grid.
    [[nodiscard]] bool gravaBemPendente();
    void fechaFiltro();

    Consulta* atual_ = &Bens;
    QString condicao_, descricao_;
    QString ordem_ = QStringLiteral("Numero");
    QString empresaOriginal_;
    bool inserindo_ = false;
    bool bemAGravar_ = false;
};

void RegistraTelasBens();
// The main window's assets button: one register, maximised when already open.
void AbreControleBens();
