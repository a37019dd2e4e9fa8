#pragma once
// The sales and purchase screen "Compra e Venda de Produtos": one window on
// which every movement kind is entered.  The kind box turns it into the
// screen of a kind (movement/DefinicaoTipos.h, movement/LayoutTipos.h); the
// list and line texts come from movement/ListaMovimento.h and the command
// rules from movement/ComandosMovimento.h.  The window owns the movement data
// module for as long as it lives.
#include "movement/DefinicaoTipos.h"
#include "movement/LayoutTipos.h"
#include "movement/ListaMovimento.h"
#include "movement/AtalhosMovimento.h"
#include "movement/FiltroMovimento.h"

#include <QHash>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include <memory>

class Consulta;
class EditDados;
class GradeDados;
class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QRadioButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QKeyEvent;
class TEstoqueArq;
class TImageGen;

class TEstoqueSaida : public QWidget {
    Q_OBJECT
public:
    explicit TEstoqueSaida(QWidget* pai = nullptr);
    ~TEstoqueSaida() override;

    TEstoqueArq& dados() { return *Dados; }
    ConfiguracaoMovimento& tipo();

    // Hand-over values of the openers, read at show time.
    QString DocumentoNumero;  // the hint of CkDecrescente: restricts the screen to the number's kind
    QString RecnoFiltro;      // the header to stand on
    QString DocumentoFiltro;  // a document number to filter the list by
    QString TipoFiltro;       // the kind the list opens on ("CbTipo=<kind>")

    void FormShow();
    void DefineNota();
    void MontaTelaEspecial(const QString& numero);
    void MontaMovimento(const QString& colunaOrdem);
    void MontaDetalhe(const QString& ordem);
    QString MontaOrdem() const;

    // Commands.
    void IncluirClick();
    void GravarClick();
    void BtCancelarClick();
    void BtExcluirClick();
    void BtRefreshClick();
    void HistoricoClick();
    void AtivoClick();
    void SaidaGeralClick();
    void BtComoPagarClick();
    void BtConverterClick();
    void BtCancelaVendaClick();
    void BtTransfereClick();
    void BtEntregaClick();
    void BtClonarClick();
    void BtVidroClick();
    void SigaImprimirClick();
    // The print panel: "PreviewGeral" shows it for a choice of layout;
    // "BtImprimir" prints the configured default layout at once.
    void PreviewGeralClick();
    void BtImprimirClick();
    void SaidaImprimirClick();
    // The consignment contract (a layout of the print panel).
    void ImprimirContrato3();
    // The movement's print layouts, run by the dispatcher (ImpressaoMovimento.cpp).
    void NotaA5();
    void NotaA5Letter();
    void NotaA4();
    void NotaA4UnidadeRelacionada();
    // False (told) when its scratch lines could not be written.
    [[nodiscard]] bool NotaA4Foto();
    void GerarOrcamentoModeloNovo();
    void Bobina10();
    void Bobina12();
    void CartaRapido();
    void CartaRapidaComprimida();
    void NotaA4Locacao();
    // The invoice duplicate (a movement with receivables only), the complete
    // invoice, product labels of the lines, address labels of the listed
    // movements, the boletos of the receivables.
    void BtFaturaClick();
    void FaturaCompleta();
    void BtEtiquetaClick();
    // False (told) when its scratch rows could not be written.
    [[nodiscard]] bool MontaEtiqueta();
    void BtBoletoClick();
    void CbTipoListagemDblClick();
    // Payment lines the last A5 note placed, plus one.
    int LinhasPagamento = 0;
    // The escape key on a browsing grid: asks, then closes the screen.
    void SairClick();
    // The key-press side of the keyboard (Enter, Esc, the decimal key) of the
    // total edits and the panels; true when the key was used up.
    bool AtalhoPress(QObject* origem, QKeyEvent* tecla);
    // The loss-reason pick list of the item grid ("Perdas").
    void MontaPicktListDetalhe();
    void MouseHelpClick();
    // Hand-overs to the other modules.
    void BtNfeClick();
    void BtNfcClick();
    void BtNfeSeClick();
    void BtCapturaXmlCompraClick();
    void BtMenuClienteClick();
    // The customer desk on the header's customer, "C" customers or "P" prospects.
    void ChamaCliente(const QString& cadastro);
    void BtClientePotencialClick();
    void BtMenuEstoqueClick();
    void BtImpostoClick();
    void ImDespesaImportacaoClick();
    void BtPisCofinsClick();
    void ParlexClick();
    void BtExpedicaoClick();
    void CalcularPrecoClick();
    void CalcularPrecoSilencioso();
    // What a consignment sale still has out, shown in the two boxes.
    void RelacaoConsignacao(const QString& empresa, const QString& numero);
    // The key-down commands of the screen (shortcuts, arrow guards, look-ups);
    // true when the key was used up.
    bool AtalhoDawn(QObject* origem, int tecla, Qt::KeyboardModifiers modificadores);
    // The double click of the grids: a look-up column acts as F3; a line's
    // price opens the price editor or chooser; another line column marks the
    // line for a conversion (or cancels the whole quantity of a supplier order).
    void DuploClick(QObject* origem);
    // The product list, its chosen product written into the pending line.
    void VerProdutosClick();
    // The serial numbers of the current line (the serial form, through the registry).
    void BtSerieClick();
    // The kit chooser: its components posted as lines of the movement.
    void BtKitClick();
    // The lot and expiry of the current line.
    void BtValidadeClick();
    // The size/colour distribution of the current line.
    void BtGradeClick();
    // F3 on a consignment return's code: the items still out.  False when
    // their scratch list was not cleaned (shown by the executor; no look-up).
    [[nodiscard]] bool PesquisaDevolucaoConsignacao();
    // F11/F12 in the discount: the profit margins of the lines' products.
    // False when an update was refused (shown by the executor; the margins
    // not reached stay as they were).
    [[nodiscard]] bool AtualizaMargens();
    void DbgVendaEnter();
    void DbgVendaDetalheEnter();
    // The header still pending when the item grid was entered, written once
    // that focus change is over; refused, the focus goes back to the header.
    void GravaCabecalhoPendente();
    // The header saved now; false when its save refused or failed (the save
    // tells why, and the header stays in edit).
    [[nodiscard]] bool gravaCabecalhoAgora();
    // Leaving the item grid: the product register no longer opens on the line's product.
    void DbgVendaDetalheExit();
    // The calculator, beside the screen (not modal).
    void CalcularClick();
    // The printer the movement's layouts print on.
    void DefineImpressoraClick();
    void DescontoPercentualExit();
    void DescontoTotalExit();

    // The finance grid and its panel.
    void DbgRecPagTitleClick(int coluna);
    void DbgRecPagDblClick();
    void BtRecPagEditarClick();
    void BtRecPagReciboClick();
    void BtRecPagPromissoriaClick();
    void BtRecPagExcluirClick();
    // "Distribuir Desconto Total": the header discount spread over the lines.
    void RatiarDescontoClick();
    // The list's filter panel.
    void FiltroOffClick();
    void FiltroSigaClick(bool doBotao = true);
    // "Limpar campos do filtro ( ALT + L )": the fields the user filled are
    // emptied; a field the rights lock keeps its value.
    void LimpaCamposClick();
    void CancelaFiltroClick(bool comLista = true);
    QFrame* PnFiltro = nullptr;
    QHash<QString, QLineEdit*> camposFiltro;
    QComboBox* CbOrdem = nullptr;
    QRadioButton *CkCrescente = nullptr, *CkDecrescente = nullptr;
    QFrame* PnImprimir = nullptr;
    QListWidget* CbTipoListagem = nullptr;
    QLineEdit *Att = nullptr, *EdCsll = nullptr, *EdPis = nullptr, *EdCofins = nullptr;
    // "V" on the screen, "P" to the printer; the kind under which the print
    // catalogue is searched.
    QString ModoImpressao = QStringLiteral("V"), TipoImpressaoCatalogo;
    // The freight payable of the document.
    void ImFreteClick();
    void SigaFreteClick();

    // Controls (named as the rules and the tests know them).
    QComboBox* CbTipo = nullptr;
    QCheckBox* Ck10 = nullptr;
    QLabel* LbVenda = nullptr;
    GradeDados *DbgVenda = nullptr, *DbgVendaDetalhe = nullptr, *DbgRecPag = nullptr;
    QLineEdit* DescontoPercentual = nullptr;
    QLineEdit *QtConsignacaoDevolvida = nullptr, *VlConsignacaoTotal = nullptr;
    EditDados *DescontoTotal = nullptr, *TotalGeral = nullptr, *DbFrete = nullptr, *DbIcmsFrete = nullptr,
              *DbAcrescimo = nullptr;
    QWidget* PnRecibo = nullptr;
    // The access key of the invoice a supplier (or a customer returning
    // goods) issued, on the kinds whose save asks for it, with what its check
    // tells as it is typed.
    QWidget* PnChaveAcesso = nullptr;
    EditDados* DbChaveAcesso = nullptr;
    QLabel* LbConfereChave = nullptr;
    QFrame* PnFrete = nullptr;
    QLineEdit *FornecedorFrete = nullptr, *ChequeFrete = nullptr, *ValorFrete = nullptr, *VencimentoFrete = nullptr,
              *PagamentoFrete = nullptr, *HistoricoFrete = nullptr;
    QComboBox *ContaFrete = nullptr, *FormaFrete = nullptr, *PrincipalFrete = nullptr, *SecundarioFrete = nullptr;
    QRadioButton* ConciliadoFrete = nullptr;
    QHash<QString, QLabel*> rotulos;
    // The first panel of the status line ("Inclusão" while a document or line is new).
    QLabel* PainelStatus = nullptr;
    TImageGen* botao(const QString& nome) const { return botoes_.value(nome); }
    const LayoutTela& layout() const { return layout_; }
    const EstadoTipoTela& estadoTipo() const { return estado_; }
    bool historico() const { return historico_; }
    // Delete mode: 1 movements, 2 lines.
    int modoExclusao() const { return modoExclusao_; }
    QString legendaBase() const { return estado_.legenda; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void montaTela();
    TImageGen* criaBotao(const QString& nome, const QString& texto, const QString& dica, void (TEstoqueSaida::*acao)());
    void aplicaDireito(const QString& botao, const QString& chave);
    void aplicaLayout();
    void formataGrade(GradeDados* grade, const QMap<QString, ColunaLayout>& colunas, const QStringList& ordem);
    void atualizaLegenda();
    void mostraPercentual();
    // The double click on a line's price: the product's price editor on a
    // purchase, the price chooser on the other kinds.
    void precoPorDuploClique(Consulta& linha);
    // Another screen opened on one of its entries, through the form registry.
    void abreTela(const QString& classe, const QString& entrada, const QStringList& argumentos, bool modal,
                  QVariant* resposta = nullptr);
    bool temReceber() const;
    // The invoice number passed to an invoice screen, synchronised with the
    // fiscal record; false when the action ends (told).
    bool numeroNotaHandover(QString* nota, QString* recno);
    void retornaDaNota(const QString& recno);
    // Header asks before an invoice without receivables; false ends the action.
    bool confereFinanceiroNota();
    void pesquisaCabecalho(const QString& coluna, bool f4);
    void pesquisaLinha(const QString& coluna, bool f4);
    void abrePesquisa(Consulta& dados, GradeDados* grade, const PesquisaColunaLinha& p);
    void recebeClienteDaVida(bool prospecto);
    void recarregaFinanceiro();
    void montaPainelFrete();
    void montaPainelChave(QHBoxLayout* linha);
    void mostraConferenciaChave(const QString& chave);
    void montaPainelFiltro();
    // The filter's start date: free with the kind's right to past movements
    // (or in history), else today and locked, and the list from today on.
    void aplicaInicioFiltro();
    // "Ver Fornecedor": the supplier register, for browsing.
    void BtFornecedorClick();
    bool inicioLivre() const;
    QDate hoje() const;
    void montaPainelImpressao();
    // Pending edits saved and the print panel filled; false when an edit was
    // not saved (told by its save): the layouts print what is on the server.
    [[nodiscard]] bool preparaImpressao();
    // The dispatcher's own models (ImpressaoMovimento.cpp).
    void imprimeModeloFast(const QString& modelo, QChar conjunto);
    // False when its scratch table was not filled (shown by the executor;
    // nothing printed).
    [[nodiscard]] bool listagemProdutos(const QString& modelo);
    void contratoInterno(const QString& modelo);
    void notaExpedicao(bool custodia);
    void reciboMovimento();
    void formularioInstalacao(const QString& nome);
    // False when declined, or when its lines could not be written (told).
    [[nodiscard]] bool imprimeNotaA5(bool letter);
    // Enter on the header and the item grid: true when the screen moved the cursor.
    bool enterCabecalho();
    bool enterItens();
    // The status picture of a listed movement's invoice number (read once per list).
    FiguraNota figuraNota(const QString& empresa, const QString& numero, const QString& nf, const QString& tiponota) const;

    std::unique_ptr<TEstoqueArq> Dados;
    QHash<QString, TImageGen*> botoes_;
    EstadoTipoTela estado_;
    LayoutTela layout_;
    ParametrosLista lista_;
    bool historico_ = false;
    bool mostrado_ = false;
    bool excluirLembrado_ = true;
    int modoExclusao_ = 1;
    // The finance grid's sort column, kept while the screen lives.
    int colunaRecPag_ = 0;
    QSet<QString> marcasRecibo_;
    bool saindoDesconto_ = false;
    bool cabecalhoAGravar_ = false;  // the item grid was entered with the header pending
    bool excluirDesligado_ = false, excluirAntes_ = true;
    mutable QHash<QString, FiguraNota> figurasNota_;
};

// Registers the screen with the form registry: "Show" (menus, the record
// opener's "CkDecrescente.Hint=<number>" and "RecnoFiltro=<recno>",
// "DocumentoFiltro=<number>", "CbTipo=<kind>") and "MontaTelaEspecial" (one document number).
void RegistraTelasMovimento();
