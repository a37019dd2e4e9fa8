#pragma once
// " Ajuste de Estoque": the list of products of one company and the balance
// each one must have, typed on the page "Padrão" or scanned on the page
// "Concumitante", captured from the product register or imported from the
// counted file; "Executar" posts it (movement/AjusteEstoque.h).
#include "common/telas/PaineisLista.h"
#include "platform/db/Consulta.h"

#include <QDialog>

class GradeDados;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TEstoqueAjuste : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueAjuste(QWidget* pai = nullptr);
    ~TEstoqueAjuste() override;

    // Offers a recount first, opens the list and shows the screen; `modal`
    // false leaves it open without blocking (tests).
    void MostraAjuste(bool modal = true);

    void IncluirClick();
    void GravarClick();
    void CancelarClick();
    void ExcluirClick();
    void LimparClick();
    void BuscaClick();
    void BuscaSigaClick();
    void PreviewClick();
    void ImpressaoSigaClick();
    void AjusteSigaClick();
    void AjusteSaidaClick();
    void CbEmpresaChange();
    void PgChange(int pagina);
    void EdCodigoEnter();
    void CapturaClick();
    void SigaFornecedorClick();
    void ImportarClick();
    void BtConfigClick();
    void ImConfigSalvarClick();

    Consulta Ajuste;
    QComboBox* CbEmpresa = nullptr;
    QTabWidget* Pg = nullptr;
    GradeDados *DbgAjuste = nullptr, *DbgEspecial = nullptr;
    QLineEdit* EdCodigo = nullptr;
    QPushButton *Incluir = nullptr, *Gravar = nullptr, *Cancelar = nullptr, *Excluir = nullptr, *Limpar = nullptr,
                *Busca = nullptr, *Preview = nullptr, *Captura = nullptr, *Importar = nullptr, *BtConfig = nullptr,
                *AjusteSiga = nullptr, *AjusteSaida = nullptr;
    QLabel* Rodape = nullptr;
    // Search panel "Localizar produto".
    QGroupBox* PnBusca = nullptr;
    QLineEdit *BuscaNumero = nullptr, *BuscaCodigo = nullptr, *BuscaDescricao = nullptr, *BuscaInicial = nullptr,
              *BuscaFinal = nullptr;
    // Print panel "Impressão".
    QGroupBox* PnImpressao = nullptr;
    QComboBox* CbTipoListagem = nullptr;
    // Capture panel.
    QGroupBox* PnCaptura = nullptr;
    QLineEdit *CapturaGrupo = nullptr, *CapturaSubGrupo = nullptr, *CapturaDescricao = nullptr,
              *CapturaFornecedor = nullptr;
    // Counted-file settings panel "Configuração".
    QGroupBox* PnConfig = nullptr;
    QLineEdit *CfgCodigoPosicao = nullptr, *CfgCodigoComprimento = nullptr, *CfgQtdePosicao = nullptr,
              *CfgQtdeComprimento = nullptr;

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void abreLista(const QString& complemento = QStringLiteral(" order by Codigo"));
    void preparaEventos();
    // The pending row stored (see TerminaPendente); false when it was not.
    [[nodiscard]] bool terminaPendente();
    void preencheProduto(const struct ProdutoAjuste& p, bool comCodigo);
    void antesGravar();
    bool teclaGrade(GradeDados* grade, int tecla);
    QString empresa() const;
    QString empresaAnterior_;
    QString faixa_;  // the item range of the last search, for the listings
    PainelBusca busca_;
};

void RegistraEstoqueAjuste();
