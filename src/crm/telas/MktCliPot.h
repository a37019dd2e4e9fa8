#pragma once
// The prospect register: the prospects' list with their full data, the
// moves to stand-by and to customer, and the entry point other screens use
// to look up or register a prospect by name.

#include "crm/telas/ListaContatos.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

class TClientePotencial : public TListaContatos {
    Q_OBJECT
public:
    explicit TClientePotencial(QWidget* pai = nullptr);

    // mode empty: a window of its own; any text: modal ("Modal" also hands
    // the saved name back in FormProceda->VidaCliente).  name: a prospect's
    // Fantasia to show, or to register when none has it.
    void EditarCliente(const QString& modo, const QString& nome);

    QPushButton *BtStandBy = nullptr, *BtConverter = nullptr, *BtAgendaVisita = nullptr;
    QComboBox* FtTipoPessoa = nullptr;
    // The name-and-phone import and the prospecting of the filtered list.
    QPushButton *BtImportar = nullptr, *BtParlex = nullptr;
    QGroupBox* PnImportarTxt = nullptr;
    QLineEdit *EdLocalArquivo = nullptr, *EdProcessando = nullptr;
    QComboBox *CbAtividade = nullptr, *CbVendedor = nullptr;
    QPushButton* SigaTxt = nullptr;
    QGroupBox* PnProspeccao = nullptr;
    QComboBox* CbAtividadeProspectar = nullptr;
    QLineEdit* EdProc = nullptr;
    QPushButton* SigaProspectar = nullptr;

public slots:
    void StandByClick();
    void ConverterClick();
    void CancelaFiltroClick() override;
    void BtImportarClick();
    void EscolheArquivoClick();
    void SigaTxtClick();
    void BtParlexClick();
    void SigaProspectarClick();
    void SaidaPaineisClick();

protected:
    void completaFiltro(FiltroContatos& f) override;
    bool apagaLinha() override;
    bool gravaLinha() override;
    bool podeOrdenar() override;

private:
    void focaCampo(const QString& coluna);
    void montaPaineisLote();
    QString modo_;
    QString fantasiaAnterior_;  // the name when the edit began: the rename rule
};

