#pragma once
// TCprContas, the finance entries screen: one entry type at a time (payables,
// receivables, settled ones, commissions, lost funds), its list with counts,
// totals and colours, the filter panel and the operations on the current
// entry.  The rules live in the data module TCprArquivos; this screen wires
// widgets to them and keeps the state the later finance screens read
// (`Estado`: TipoAtual, CondicaoFiltro, TextoFiltro ...).

#include "finance/CprDB.h"
#include "finance/FiltroContas.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;
class TImageGen;
class ModeloConsulta;
class CabecalhoColorido;
class EditDados;
class ComboDados;
class OperacoesContas;
class PainelClonar;
class PainelDistribuir;
class PainelDiferenca;

class TCprContas : public QWidget, public TelaContas {
    Q_OBJECT
public:
    explicit TCprContas(QWidget* pai = nullptr);
    ~TCprContas() override;

    EstadoContas Estado;
    TCprArquivos& dados() { return *dados_; }

    // The entry-type switch: the combo's current text decides the type.
    void CbTipoContaChange();
    void EditarContasRecPag(const QString& tipo, const QString& colunaData);

    // Operations (buttons).
    void IncluirClick();
    void BtAlterarClick();
    void GravarClick();
    void CancelarClick();
    void ExcluirClick();
    void RefreshClick();
    void PerdidoClick();
    void AtivarPerdidoClick();
    void ConciliarClick();
    void BtRealizarClick();
    void BtVinculadoClick();
    // The organizer activity of the entry (Alt+K).
    void ParlexClick();
    // Lists the marked entries first at the next load.
    void BtAgruparClick();
    void VerClienteClick();
    void DuploClick();
    void HistoricoClick();
    void AtivoClick();
    void SairClick();
    void BtCalculadoraClick();
    void ClonarClick();
    void CustodiaClick();
    void ComissaoClick();
    void BtBaixaMultiplaClick();
    void ChequeClick();
    void BtDistribuirClick();
    // From the button (doBotao) or the keyboard, which skips the undo and the kind check.
    void DistribuirClick(bool doBotao);
    void BtRateioClick();
    // The payment receipt of the marked entries of one counterpart.
    void BtReciboClick();
    // The entry's service order (made on demand) opened on the sales screen.
    void BtNfeServicoClick();
    // Boletos of the marked entries, or of the whole list.
    void BtBoletoClick();

    // The print panel: its menu by entry type, the chosen output run.
    void EscolheImpressao(QObject* remetente = nullptr);
    void imprimirClick();
    void SaidaImprimirClick();
    void CbTipoListagemClick();
    void PreencheImpressao();
    QFrame* PnImprimir = nullptr;
    QListWidget* CbTipoListagem = nullptr;
    QCheckBox* CkApenasSelecionado = nullptr;
    QString ModoImpressao = QStringLiteral("V");
    // The trade notes of the list, one row per entry, in the machine's duplicate table.
    int MontaDuplicata();
    // The screen's keys (Alt+letter buttons, Insert, Esc, Enter, search
    // keys); true when the key was taken.
    bool AtalhoDown(QObject* alvo, QKeyEvent* evento);

    // The filter.
    void FiltroOffClick();
    void FiltroSigaClick(QObject* remetente = nullptr);
    void LimpaCamposClick();
    void CancelaFiltroEstoqueClick();
    void ImagemFiltro(const QString& estado);
    QString EmpresaSelecionada() const;
    void TituloFormulario();

    // TelaContas
    void mostraStatus(int painel, const QString& texto) override;
    QString textoStatus(int painel) const override;
    void focaCampo(const QString& nome) override;
    bool botaoUsavel(const QString& nome) const override;
    bool listaHabilitada() const override;
    void defineDicas(const QString& rateio, const QString& distribuir) override;
    bool diferencaVisivel() const override;
    void abreDiferenca(const QString& texto) override;
    void atualizaTitulo() override { TituloFormulario(); }
    void cancelar() override { CancelarClick(); }
    void recarrega() override { RefreshClick(); }
    QString escolheEmpresa(const QString& padrao) const override;

protected:
    void closeEvent(QCloseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaTela();
    void montaFiltro();
    void aplicaTipo(const QString& tipo);
    void MontaDbg();
    void ColorirRecpag();
    ControlesFiltro controlesFiltro() const;
    TImageGen* botao(const QString& nome, const QString& texto, const QString& dica);
    void configuraBotao(TImageGen* b, const QString& chave);
    void SaidaObjetos();
    void criaPaineis();
    void RefreshMarcas();
    void instalaAtalhos();
    void montaImprimir();
    void MontaImpressao(const QString& tipoListagem);
    QString tituloCliente() const;
    bool PesquisaTecla(QObject* alvo, int tecla);
    bool colunaEmpresaVisivel() const;

    std::unique_ptr<TCprArquivos> dados_;
    std::unique_ptr<OperacoesContas> ops_;   // after dados_: it holds a reference to it
    PainelClonar* PnClonar = nullptr;
    PainelDistribuir* PnDistribuir = nullptr;
    PainelDiferenca* Pndiferenca = nullptr;
    ModeloConsulta* modelo_ = nullptr;
    CabecalhoColorido* cabecalho_ = nullptr;
    QComboBox* CbTipoConta = nullptr;
    QTableView* DbgRecPag = nullptr;
    QFrame* PnIconis = nullptr;
    QFrame* PnDbgRecPag = nullptr;
    QFrame* PnRodape = nullptr;
    QFrame* PnFiltro = nullptr;
    QList<QLabel*> status_;
    QHash<QString, TImageGen*> botoes_;
    QHash<QString, QWidget*> campos_;
    QLabel* LbDeposito = nullptr;
    // Filter controls.
    QComboBox *EdPrincipal = nullptr, *EdSecundario = nullptr, *EdConta = nullptr, *EdVendedorFiltro = nullptr,
              *EdVendedorCliente = nullptr, *EdAtividadeFiltro = nullptr;
    QLineEdit *ClienteFilter = nullptr, *HistoricoFilter = nullptr, *DocumentoFilter = nullptr, *ChequeFilter = nullptr,
              *RegistroFilter = nullptr, *EdIndicacaoFiltro = nullptr, *EdOperador = nullptr, *NotaFiscalFilter = nullptr,
              *DocAuxiliarFiltro = nullptr, *LoteFilter = nullptr, *FtOperadorVenda = nullptr, *FtMenorValor = nullptr,
              *FtMaiorValor = nullptr, *InicioPrevisto = nullptr, *FimPrevisto = nullptr, *InicioRealizado = nullptr,
              *FimRealizado = nullptr, *InicioEmissao = nullptr, *FimEmissao = nullptr, *InicioAtualizado = nullptr,
              *FimAtualizado = nullptr, *FtCodigoCliente = nullptr;
    QLabel *LbFiltroEmpresa = nullptr, *LbFiltroFormaPagamento = nullptr;
    QCheckBox *CkRazao = nullptr, *CkChequeBranco = nullptr, *CkSentido = nullptr, *CkFirst50 = nullptr;
    QListWidget *CbTipoEspecial = nullptr, *CbEmpresa = nullptr, *CbFormaPag = nullptr;
    QString corLabel_ = QStringLiteral("#000080");
    bool jaExibido_ = false;
};

// Registers the finance screens with the form registry.
void RegistraTelasFinanceiro();
