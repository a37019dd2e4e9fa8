#pragma once
// TVidaCliente, the customer account desk: the one customer picker of the
// program.  A caller opens it with VidaMostrar; the user finds a customer by
// name, legal name, code, CPF, CNPJ, identity or document number, the first
// Enter shows the customer's open receivables and credit figures, the second
// runs the credit gate, which hands the customer over through the hand-over
// fields of FormProceda and closes the desk.  The rules live in
// customers/ContaCliente.h; this window asks the questions and wires them.

#include "core/Dinheiro.h"
#include "customers/BaixaVida.h"
#include "customers/ContaCliente.h"
#include "platform/db/Consulta.h"

#include <QSet>
#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class EditDados;
class GradeDados;
class Relatorio;
class MemoDados;

// What VidaMostrar tells its caller, besides the hand-over fields.
struct ResultadoVida {
    bool escolhido = false;   // a customer was handed over
    bool liberado = false;    // the gate released it
    QString cliente;          // its trade name
    Dinheiro aberto;          // open balance
    Dinheiro corrigido;       // with fine and interest
};

class TVidaCliente : public QWidget {
    Q_OBJECT
public:
    explicit TVidaCliente(QWidget* pai = nullptr);
    ~TVidaCliente() override;

    // Opens the desk on a customer (may be empty) and shows it modally;
    // returns when it closes.  `tipo` "P": prospects (clipot).
    ResultadoVida VidaMostrar(const QString& cliente, const QString& empresa, const QString& reservado1,
                              const QString& reservado2, const QString& tipo, const QString& modulo);
    // VidaMostrar without showing the window (its first nine steps).
    void Prepara(const QString& cliente, const QString& empresa, const QString& reservado1,
                 const QString& reservado2, const QString& tipo, const QString& modulo);
    const ResultadoVida& resultado() const { return resultado_; }

    // Search: Enter and typing in a search edit or the customer grid; true
    // when the key was consumed.
    bool NomePesquisaClienteKeyPress(QWidget* campo, int tecla, const QString& texto);
    void ImSigaClick();
    void DbgClienteDblClick();

    // Gate and buttons.
    enum class Origem { Nenhuma, RecPag, EdMulta };
    void SigaClienteClick();
    void AnalisaCredito(Origem origem);
    bool AtividadeLiberada();
    void RejeitadoClick();
    void SaidaClienteClick();
    void AcessoCompletoClick();

    // Open receivables.
    void DbgDebitosDblClick();
    void SelecionarClick();
    void EdMultaExit();
    void EdJurosExit();
    void CkProjetarClick();
    QString SomaMarca() const;
    void PageChange();

    // Settlement counter, payment lines and distribution (VidaBaixa.cpp).
    void BaixaClick();
    void BaixaUnica();
    void BaixaMultipla();
    void SigaBaixaClick();
    void SaidaBaixaClick();
    void EdDataVencimentoChange();
    void DistribuirClick();
    void SaidaDistribuirClick();
    void SigaDistribuirClick();
    void IncluirClick();
    void GravarClick();
    void CancelarClick();
    void ExcluirClick();
    // Receipts, printed raw twice (RecibosVida).
    void ImprimirReciboTotal(Dinheiro valor);
    void ImprimirReciboProrrogacaoUnico();
    void ImprimirReciboProrrogacaoDistribuido();
    // Where receipt lines go; the default prints them (ImprimeMemo).
    std::function<void(const QStringList& linhas, const QString& tipo, int fonte)> imprimeMemo;

    // Booklet, statement, paid page and the other pages (VidaPaginas.cpp).
    void BtCarneClick();
    void CbTipoCarneClick();
    void SigaImprimeCarneClick();
    void SaidaImprimeCarneClick();
    void BtExtratoClick();
    void DbgPagoTitleClick(const QString& campo);
    void PgFidelidadeTotalChange();
    void RelatoClick();
    void RelatoSigaClick();
    void RelMovimentoGeralAnalitico();
    // Where the purchase history goes; the default previews it.
    std::function<void(Relatorio& relatorio)> mostraRelatorio;
    QPushButton* ImRelatorio{};
    QFrame* PnRelatorio = nullptr;
    QLineEdit *InicioRelato{}, *FimRelato{};
    QPushButton* RelatoSiga{};
    void BtBoletoClick();
    void ImFaturaClick();
    void ImContratoClick();
    void ImUploadClick();
    // Where the statement and the invoice go; the defaults show the text
    // viewer and preview the invoice template.
    std::function<void(const QStringList& linhas, const QString& titulo)> mostraExtrato;
    std::function<void(const QString& tabela)> mostraFatura;
    QPushButton *ImCarne{}, *ImExtrato{}, *ImBoleto{}, *ImFatura{}, *ImContrato{}, *ImUpload{};
    QFrame* PnTipoCarne = nullptr;
    QLineEdit *CarneEmissao{}, *CarneVenda{};
    QComboBox *CbTipoCarne{}, *NomeImpressora{};
    QLabel* LbNomeImpressora{};
    QPushButton *SigaImprimeCarne{}, *SaidaImprimeCarne{};
    QWidget *PgCreditos{}, *PgFidelidade{};
    QTabWidget* PgFidelidadeTotal{};
    QWidget *PgFidelidadeDisponivel{}, *PgFidelidadeUsado{};
    GradeDados *DbgCreditos{}, *DbgFidelidadeDisponivel{}, *DbgFidelidadeUsado{};
    Consulta Creditos, ClienteFidelidade, ClienteFidelidadeUsado;

    Vida::EstadoBaixa Baixa;
    QPushButton* ImBaixa{};
    QFrame* PnBaixa = nullptr;
    QLabel *LbBaixaVencimento{}, *LbBaixaPagamento{}, *LbBaixaDesconto{};
    QLineEdit *DbValorPrevisto{}, *EdBaixaDesconto{}, *EdDataVencimento{}, *EdDataPagamento{}, *EdBaixaDocumento{},
        *EdForma{}, *EdQtde{}, *EdValorReal{}, *EdDataPagamentoDiferenca{};
    QGroupBox* GrDiferenca = nullptr;
    QComboBox* DbFormaPagamentoDiferenca{};
    QPushButton *BtSigaBaixa{}, *BtDistribuir{}, *BtSaidaBaixa{};
    QFrame* PnDistribuir{};
    QWidget* PnItemDistribuir{};  // the single item's fields, hidden by the multiple settlement
    QLineEdit *EdValorPrevisto{}, *EdVencimento{}, *EdDocumento{}, *EdFormaPagamento{}, *DtValorAtual{},
        *DtValorDistribuir{};
    GradeDados* DbgPagarTmp = nullptr;
    QPushButton *Incluir{}, *Gravar{}, *Cancelar{}, *Excluir{}, *SigaDistribuir{}, *SaidaDistribuir{};
    Consulta PagarTmp;

    // The rows.
    Consulta Cliente;
    Consulta RecPag;
    Consulta Pago;
    Consulta Contat;
    Consulta PetAnimal;

    // Controls by the names the rules speak of.
    QLabel *LbFantasia{}, *LbRazaoSocial{}, *LbDoc{}, *LbCodigo{}, *LbIdentidade{}, *LbCPF{}, *LbCnpj{};
    // How the customer is taken back to the screen that opened the desk.
    QLabel* LbComoEscolher{};
    QLineEdit *NomePesquisaCliente{}, *RazaoSocialCliente{}, *DocumentoFinanceiro{}, *CodigoCliente{},
        *IdentidadeCliente{}, *CpfCliente{}, *CnpjCliente{};
    QPushButton *SaidaCliente{}, *ImSiga{}, *ImSelecionar{}, *ImRecusado{}, *ImAcessoCompleto{};
    // The customer's photo, its signature (page 4) and the pet's photo (page 7).
    QLabel *ImFoto{}, *ImAss{}, *ImAnimal{};
    GradeDados *DbgCliente{}, *DbgDebitos{}, *DbgPago{}, *DbgContato{}, *DbgPetAnimal{};
    QTabWidget* Page{};
    QWidget *PgDebitos{}, *PgPago{}, *PgContatos{}, *PgAssinatura{}, *PgAnimal{};
    // The commercial address of page 4, the only customer fields edited here.
    EditDados *DbEnderecoComercial{}, *DBEdit33{}, *EdCep{}, *DBEdit31{}, *DBEdit30{};
    // The footer: the customer's and the current receivable's read-only data.
    QFrame* PnRodape{};
    MemoDados *Historico{}, *DBMemo1{};
    QLabel* LbAtividade{};
    EditDados* DbAtividade{};
    QFrame* PnSaldo{};
    QLabel *LbLimite{}, *SaldoDisponivel{}, *Saldo{}, *SaldoCorrigidoLb{}, *LbSelecionado{}, *EdSelecionado{};
    QLineEdit *EdMulta{}, *EdJuros{};
    QCheckBox* CkProjetar{};

    // State.
    QString TabelaCliente = QStringLiteral("cliente");
    QString ClientePassado, Empresa, Modulo, Reservado1, Reservado2;
    bool ModoTelefone = false;
    bool FocoCpf = false;
    bool PodeCadastrar = false;
    QString OperadorBaixa;
    Vida::FigurasCredito Figuras;
    Vida::MarcasRecebiveis Marcas;
    // The texts of this country, workstation and product.
    Vida::RotulosDesk Rotulos;

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void montaTela();
    void FormResize();
    void escondeDebitos(const QString& tituloPagina);
    bool abreClientes(const QString& sql);
    bool perfilRecusado();
    Vida::ClienteGate clienteAtual() const;
    void entregaNovo();
    void abreCadastro(const QString& nome, const QString& modo);
    void abreProspecto(const QString& nome);
    void aposLeitura();
    void focaPesquisa();
    void pintaFiguras();
    bool teclaAlt(int tecla);
    void defineTaxas(bool manterDigitadas);
    void montaPaginasCliente();
    void montaRodape(QBoxLayout* raiz);
    bool AssKeyPress(QWidget* campo, int tecla);
    void carregaAnimais();
    void aplicaRotulos();
    void Socorro();
    void montaPainelBaixa();
    void montaBotoesOutros(QBoxLayout* icones);
    void montaPaginasOutras();
    void carregaCreditos();
    void montaPainelDistribuir();
    bool BaixaKeyPress(QWidget* campo, int tecla);
    bool PagarTmpKeyPress(int tecla);
    void saidaBaixaExit(QWidget* campo);
    bool descontoAceito(bool mostra);
    void mostraDiferenca();
    void depoisLinhaPagamento();
    void antesGravarLinha(Consulta& q);
    Vida::RecusaLinha recusaLinha_;
    void imprimeDuasVezes(const QStringList& linhas, bool termica);
    QString recnoBaixa_;
    bool vencimentoLigado_ = false;
    bool preenchendo_ = false;

    QString multaEntrada_, jurosEntrada_;
    bool marcando_ = false;
    bool repassando_ = false;
    bool enterVidaMostrar_ = false;
    ResultadoVida resultado_;
    ResultadoVida* destino_ = nullptr;
    bool fechado_ = false;
};

void RegistraTelasVida();
