#pragma once
// " Ajuste de preço de produtos": this workstation's list of products and
// the new sale price of each, typed on the entry line or captured from the
// product register; "Executar" applies it (products/AjustePreco.h).
#include "common/telas/PaineisLista.h"
#include "platform/db/Consulta.h"
#include "products/AjustePreco.h"

#include <QDialog>

class GradeDados;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TEstoqueAjustePreco : public QDialog {
    Q_OBJECT
public:
    explicit TEstoqueAjustePreco(QWidget* pai = nullptr);
    ~TEstoqueAjustePreco() override;

    // Opens the list newest first and shows the screen; `modal` false leaves
    // it open without blocking (tests).
    void MostraAjuste(bool modal = true);

    void PegaPreco();
    void EdPrecoNovoEnter();
    // Enter on a new price of the list.
    void GradePrecoEnter();
    void AjusteSigaClick();
    void SigaFornecedorClick();
    void BuscaSigaClick();
    void LimparClick();
    void ExcluirClick();
    void GravarClick();
    void CancelarClick();
    void AjusteSaidaClick();
    void CbEmpresaChange();
    void F3Click();

    Consulta AjustePreco;
    QComboBox* CbEmpresa = nullptr;
    QLineEdit *EdCodigo = nullptr, *EdDescricao = nullptr, *EdPrecoAtual = nullptr, *EdPrecoNovo = nullptr;
    GradeDados* DbgEspecial = nullptr;
    QPushButton *Captura = nullptr, *Busca = nullptr, *Gravar = nullptr, *Cancelar = nullptr, *Excluir = nullptr,
                *Limpar = nullptr, *AjusteSiga = nullptr, *AjusteSaida = nullptr;
    QGroupBox* PnCaptura = nullptr;
    QLineEdit *CapturaGrupo = nullptr, *CapturaSubGrupo = nullptr, *CapturaDescricao = nullptr,
              *CapturaFornecedor = nullptr;
    QGroupBox* PnBusca = nullptr;
    QLineEdit *BuscaCodigo = nullptr, *BuscaNumero = nullptr, *BuscaDescricao = nullptr, *BuscaItemInicial = nullptr,
              *BuscaItemFinal = nullptr;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void abreLista(const QString& complemento);
    // The pending row stored (see TerminaPendente); false when it was not.
    [[nodiscard]] bool terminaPendente();
    QString empresa() const;
    QString ordem_ = QStringLiteral(" order by recno desc");
    ProdutoAjustePreco produto_;  // the last product the entry line read
    PainelBusca busca_;
};

void RegistraTelaAjustePreco();
