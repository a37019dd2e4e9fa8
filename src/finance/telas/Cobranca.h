#pragma once
// TCobranca, the collection desk: the list of overdue debts with their age
// totals, the contact panel and the occurrence pages below it, the filter
// panel and the payment panel of the renegotiation.  The rules live in
// TCobrancaArquivos and the renegotiation routines; this screen wires
// widgets to them.

#include "finance/CobrancaArquivos.h"
#include "finance/CobrancaParcelamento.h"

#include <QWidget>
#include <memory>

class GradeDados;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QComboBox;
class QTabWidget;

class TCobranca : public QWidget {
    Q_OBJECT
public:
    explicit TCobranca(QWidget* pai = nullptr);
    ~TCobranca() override;

    TCobrancaArquivos& dados() { return *dados_; }

    // The entry of the menus and of the record opener: registro empty or a
    // receivable's recno.
    void EditarCobranca(const QString& registro);

    // Filter panel.
    void FiltroOffClick();
    void FiltroSigaClick(bool peloOperador = true);
    void LimpaCamposClick();
    // Marks (double click on the list).
    void MarcaClick();
    // Occurrences.
    void IncluirClick();
    void GravarClick();
    void ExcluirClick();
    // The generic buttons act on the dataset of the focused grid (or the
    // list, for edits and memos): the active dataset.
    Consulta* ConsultaAtiva() const { return ativa_; }
    void CancelarClick();
    void RefreshClick();
    void EscolheOcorrencia();  // F3 on the kind column
    // Payment panel.
    void BtPagamentoClick();
    void CorSaida();
    void PagamentoSigaClick();
    void EfetivarParcelamentoClick();
    void FechaPaineis();
    // Printing: the print panel and its dispatch (naImpressora: "&Print"),
    // the agreement of the payment panel and the receipt.
    void EscolheImpressao();
    void ImprimirClick(bool naImpressora = false);
    void BtParcelamentoClick();
    void BtReciboClick();
    // The receivable and its customer in other modules' windows.
    void TorpedoClick(const QString& telefone);
    void BtParlexClick();
    void BtEditarFinanceiroClick();
    void BtServicoMaximizarClick();
    void CadastroClienteClick();
    void ImResumoClick();
    // The contact panel and the lower pages follow the current receivable.
    void AtualizaContato();
    void DbgCobrancaTitleClick(int coluna, const QString& campo);

    // Controls tests and the payment rules read.
    GradeDados* DbgCobranca = nullptr;
    GradeDados* DbgOcorrencia = nullptr;
    GradeDados* DbgOcorrenciaHst = nullptr;
    GradeDados* DbgParcelamento = nullptr;
    GradeDados *DbgTorpedo = nullptr, *DbgAtendimento = nullptr;
    QPushButton *BtIncluir = nullptr, *BtGravar = nullptr, *BtCancelar = nullptr, *BtExcluir = nullptr, *BtRefresh = nullptr,
                *BtCalculadora = nullptr;
    QTabWidget* PgSubCob = nullptr;
    QFrame *PnFiltro = nullptr, *PnPagamento = nullptr, *PnImprimir = nullptr;
    QListWidget* CbTipoListagem = nullptr;
    QLineEdit* EdRemetente = nullptr;
    QPushButton* BtFiltro = nullptr;
    QLabel *Ate30 = nullptr, *Maior30 = nullptr, *Maior60 = nullptr, *Maior90 = nullptr;
    QLineEdit *Telefones = nullptr, *EdCelular = nullptr, *EdCelularCob = nullptr, *NomeVendedor = nullptr,
              *TelefoneVendedor = nullptr;
    QPlainTextEdit *ObsCliente = nullptr, *DbHistorico = nullptr, *MemoOcorrencia = nullptr, *DbResumo = nullptr;
    // Filter criteria.
    QLineEdit *ClienteFilter = nullptr, *RegistroFilter = nullptr, *ChequeFilter = nullptr, *CustoPrincipalFilter = nullptr,
              *CustoSecundarioFilter = nullptr, *InicioPrevisto = nullptr, *FimPrevisto = nullptr, *InicioRealizado = nullptr,
              *FimRealizado = nullptr, *HistoricoFilter = nullptr, *FormaPagFilter = nullptr, *DocumentoFilter = nullptr,
              *MenorValor = nullptr, *MaiorValor = nullptr, *InicioEmissao = nullptr, *FimEmissao = nullptr,
              *DiasFilter = nullptr, *DataRetorno = nullptr, *DataContato = nullptr, *VendedorFilter = nullptr;
    QListWidget* CbEmpresa = nullptr;
    QCheckBox *CkPerdido = nullptr, *CkVencido = nullptr, *CkNaoCobrado = nullptr;
    // Payment panel.
    QLineEdit *PgCliente = nullptr, *PgEmpresa = nullptr, *PgValorDivida = nullptr, *PgValorCorrigido = nullptr,
              *PgEncargos = nullptr, *PgDesconto = nullptr, *PgValorEntrada = nullptr, *DataEntrada = nullptr,
              *PagamentoParcelas = nullptr, *PagamentoJuros = nullptr, *PrimeiraParcela = nullptr;
    QPlainTextEdit* MemoOrigemDebito = nullptr;
    QComboBox *EdPrincipal = nullptr, *EdSecundario = nullptr, *EdFormaPagamento = nullptr;
    QLabel* TotalParcelamento = nullptr;

    // Values of configventro loaded at creation.
    QString CobCidadeEstado, CobEndereco, CobCep, CobTelefone, CobEmail, CobMensagemCarta;
    double CobEncargos = 0;
    bool FiltroAtivo = false;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void montaTela();
    QWidget* montaFiltro();
    QWidget* montaPagamento();
    QWidget* montaImpressao();
    void mostraPainel(QFrame* painel);
    void configuraGrades();
    void mostraTotais(const TotaisCobranca& t);
    void ajustaColunas();
    void abrePaginaAtual();
    void carregaConfiguracao();
    void preencheEmpresas();
    void vigiaFoco();
    void ligaMenuAjuda();
    // direito: "true" frees the record buttons, "false" shows them as
    // without right, empty leaves them as they are.
    void ativaConsulta(Consulta* q, const QString& direito);

    std::unique_ptr<TCobrancaArquivos> dados_;
    std::unique_ptr<Consulta> torpedo_, atendcli_, parcela_;
    Consulta* ativa_ = nullptr;
    Dinheiro k_;  // the marked debts' corrected total before charges
    Dinheiro d_;  // their original total
    QString nomeCliente_;
    bool atualizando_ = false;
};

void RegistraTelaCobranca();
