#pragma once
// The prospect register: the prospects' list with their full data, the
// moves to stand-by and to customer, and the entry point other screens use
// to look up or register a prospect by name.

#include "crm/telas/ListaContatos.h"
#include "platform/db/Consulta.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

class TClientePotencial : public TListaContatos {
    Q_OBJECT
public:
    explicit TClientePotencial(QWidget* pai = nullptr);
    ~TClientePotencial() override;

    // mode empty: a window of its own; any text: modal ("Modal" also hands
    // the saved name back in FormProceda->VidaCliente).  name: a prospect's
    // Fantasia to show, or to register when none has it.
    void EditarCliente(const QString& modo, const QString& nome);

    QPushButton *BtStandBy = nullptr, *BtConverter = nullptr, *BtAgendaVisita = nullptr, *BtEmail = nullptr;
    // The page of the prospect's visits: the list, read-only but for its
    // seller (F3), and the selected visit's notes.
    Consulta Visitas;
    QWidget* PgVisitas = nullptr;
    GradeDados* DbgVisitas = nullptr;
    QPlainTextEdit* MemoVisita = nullptr;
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
    void BtEmailClick();
    // Reads the current prospect's visits (its page shows them).
    void CarregaVisitas();
    // F3 on the visits' seller column: a visit first, then the seller.
    void PesquisaVendedorVisita();
    void ExcluirClick() override;

protected:
    void completaFiltro(FiltroContatos& f) override;
    bool apagaLinha() override;
    bool gravaLinha() override;
    bool podeOrdenar() override;

private:
    void focaCampo(const QString& coluna);
    void montaPaineisLote();
    void montaVisitas();
    QString modo_;
    QString fantasiaAnterior_;  // the name when the edit began: the rename rule
};

