#pragma once
// The movement data module: the datasets of the movement open on the sales
// screen (header, lines, financial rows, product row, freight row) and the
// events that carry the header rules: defaults of a new document, the
// ordered checks, numbering and writing of a save, the deletion of a
// document with its financial rows, lines and linked documents.
//
// The screen writes the kind settings (`tipo()`) at every change of kind;
// every rule reads them when it runs.  The header and its lines are written
// by SQL from the before-post (see common/GravacaoPropria.h); the dataset's
// own post and delete end silently.
#include "core/Dinheiro.h"
#include "platform/db/Consulta.h"

#include <QString>
#include <functional>
#include <optional>

struct SomasLinhas;
struct LeiturasDoDocumento;
class LinhaSalva;

class Conexao;

// What the screen's kind definition hands to the data module.
struct ConfiguracaoMovimento {
    QString TextoTipo;                 // the kind box's text ("Venda", "Compra Consignada")
    QString TipoMovimento;             // its one-character code
    QString TabelaMovimento = QStringLiteral("venda");
    QString TabelaDetalhe = QStringLiteral("vendadet");
    QString DireitoExcluir, DireitoCancelar;
    bool PodeAlterar = true, PodeAlterarValor = true, PodeMudarAntigo = true, PodeExcluirItem = false;
    int LimiteLista = 0;
    QString MovimentosIncluidos, FiltroMovimento, FiltroItens;
    int ColunaOrdem = 0;
    QString OrdemDetalhe = QStringLiteral("Codigo");
    int TotalMovimentos = 0;

    // The state of the screen's controls the rules read.
    bool Historico = false;            // the history button is shown
    bool IncluirVisivel = true;        // the include button
    bool ExcluirHabilitado = true;     // the delete button, enabled and shown
    bool EmpresaVisivel = true, NaturezaVisivel = false, ModeloVisivel = false, SerieVisivel = false,
         DestinatarioVisivel = false, ChaveAcessoVisivel = false;
    QString RotuloDestinatario;
    bool GradeItensAtiva = false;      // the item grid is the active grid
    bool MargemVisivel = false;        // the line column `margem` is shown
};

// Values kept across screens, cleared when the program ends.
inline QString VendedorAnterior, VendedorAtual, UltimaSerie;
inline double TotalAnterior = 0;
inline bool MetodoIcmsSubstituicao = false;
// The seller of the last saved line, which the next new line takes; cleared
// when a new document is started.
inline QString VendedorItem;

// Whether the kind keeps its freight in the freight record `Frete` (purchase
// and internal entry) rather than on the header.
inline bool FreteProprio(const QString& tipoMovimento) {
    return tipoMovimento == QLatin1String("2") || tipoMovimento == QLatin1String("4");
}

// What is wrong with the access key typed on a header (a third party's
// invoice): the save's checks in their order, which the screen also tells as
// the key is typed.  An empty key is none of them.
enum class FalhaChaveNota { Nenhuma, Letras, Tamanho, Digito };
FalhaChaveNota ConfereChaveNota(const QString& chave);

class TEstoqueArq {
public:
    TEstoqueArq();
    ~TEstoqueArq();
    TEstoqueArq(const TEstoqueArq&) = delete;
    TEstoqueArq& operator=(const TEstoqueArq&) = delete;

    ConfiguracaoMovimento& tipo() { return tipo_; }

    Consulta Venda, VendaDet, OsDet, RecPag, Estoque, Frete;
    // The lines dataset in use: VendaDet, or OsDet for service orders,
    // quotations and subscriptions.
    Consulta* DetalheAtivo = &VendaDet;

    // What the screen does when the data module asks (unset: nothing).
    struct Tela {
        std::function<void(const QString& colunaOrdem)> MontaMovimento;
        std::function<void(const QString& ordem)> MontaDetalhe;
        std::function<void(const QString& empresa, const QString& numero, const QString& modo)>
            CriaRelacaoDevolucaoConsignacao;
        std::function<void(const QString& texto)> Status;
        std::function<void(const QString& coluna)> SelecionaColuna;  // of the item grid
        // Where a refused header save is corrected: the header grid takes
        // the focus on that column (empty: where it stands), or, for a sale
        // beyond the customer's credit, the item grid does.
        std::function<void(const QString& coluna)> SelecionaColunaCabecalho;
        std::function<void()> VaiParaItens;
        std::function<void()> FocaGradeItens, FocaGradeCabecalho;
        std::function<void()> ImFreteClick;  // offers to post the freight payable
        // Of the item grid: whether a line column is shown (unset: every
        // column the lines dataset has), the column the cursor is in, the
        // serial-number entry of the current line, and the look-up key F3.
        std::function<bool(const QString& coluna)> ColunaItemVisivel;
        std::function<QString()> ColunaGradeItens;
        // Where a header edit starts: the header grid's column under the
        // cursor, or "observacao" from the observation memo (unset: none).
        std::function<QString()> ColunaCabecalho;
        std::function<void()> BtSerieClick;
        std::function<void()> AtalhoF3Itens;
        // The pick list of a column of the header grid (cabecalho) or of the
        // item grid; unset: no list binds the entry.
        std::function<QStringList(bool cabecalho, const QString& coluna)> ListaColuna;
        // Whether the screen's include button is enabled and shown.  Set, it
        // turns on the header's insert guard: a document comes only from the
        // screen's include command (LiberaInclusao) or into an empty list.
        std::function<bool()> IncluirDisponivel;
    } tela;
    // Inserts the screen's commands make while this is above zero pass the guard.
    int InclusoesLiberadas = 0;
    // The header's insert guard (after-insert, before the defaults): an
    // insert that did not come from the include command passes only into an
    // empty list with the include button enabled and shown; any other (a key
    // past the last row) ends silently.
    void AborteInclusao(Consulta& dados);
    // Entry of a column the user fills from its pick list (`tipoemissaonota`,
    // the line `motivoperda`): a text the list does not hold is refused.
    void ExigePickup(Campo campo, const QString& texto);
    // Before the lines scroll: the status panel forgets the last line's state.
    void DetalheScroll();
    // Read at creation: the user may change the emission time (`emissao`).
    bool EmissaoLivre = false;
    // Whether the item grid shows the line column (see tela.ColunaItemVisivel).
    bool ColunaItemVisivel(const QString& coluna) const;

    // Options read at creation.
    bool ExibirMargemAbaixo = false, ItemJaLancado = false, LancarKitProducao = false, IncluirFornecedorVenda = false;
    // A purchase line's save applies the price formulas to its products.
    bool CompraCalculaVenda = false;

    // The header column a new document starts on, set by its after-insert
    // (empty: the first column); the screen puts its grid there once the
    // insert is over.
    QString ColunaNovoDocumento;

    // --- header events ---------------------------------------------------------
    void VendaAfterInsert();
    void VendaBeforeEdit();
    void VendaAfterEdit();
    // Checks, numbers and writes the header; the dataset ends browsing on
    // the written row.  Called from the header's before-post (which then
    // ends the post silently) or by the line after-save (returns normally).
    void VendaBeforePost(Consulta& origem);
    // The after-save work on the header row as stored (`gravado`, with the
    // columns of ColunasGravado); `linhasPossiveis` false for a header whose
    // number was drawn by this very save, which no line can carry yet.
    // False when the purchase's cost recomputation failed: the save's unit
    // is given up.
    [[nodiscard]] bool VendaGravado(const QString& modo, Consulta& gravado, bool linhasPossiveis = true);
    void Cancel();
    void ScrollVenda();
    // Deletes the current document with its financial rows, lines and linked
    // documents, in one transaction.
    void VendaBeforeDelete();

    // --- header field rules ----------------------------------------------------------
    // The screen attaches the customer rule that fits the kind: sale-like
    // kinds VendaClienteValidate, purchase-like ones CompraFornecedorValidate.
    void VendaClienteValidate(Campo campo);
    void CompraFornecedorValidate(Campo campo);
    void VendadestinatarioValidate(Campo campo);
    void VendaVendedorSetText(Campo campo, const QString& texto);
    void VendaVendedorValidate(Campo campo);
    void VendaVENDEDORChange(Campo campo);
    void VendaComissaoValidate(Campo campo);
    void VendaVlComissaoSetText(Campo campo, const QString& texto);
    void AlteraLivre(Campo campo, const QString& texto);
    void VendaOBSERVACAOChange(Campo campo);
    // The label of the recipient column ("Animal" in the pet-clinic layout).
    QString RotuloDestinatario() const { return tipo_.RotuloDestinatario; }

    // --- totals ---------------------------------------------------------------------
    // Validate of `descontototal` (also run by the line after-save): the
    // header total, with the supervisor's release above DescontoMaximo.
    void VendaDESCONTOTOTALValidate(Campo campo);
    // The same header total without the discount ceiling's question (the
    // discount was released when it was typed), for a line save whose unit
    // of work is open.  `icmsSt`: the document ICMS-ST of a tax run the
    // caller has just made; without it the taxes are run again.
    // `lidas`: the lines' sums when the caller has just read the lines in
    // the same unit and nothing it wrote since changes them.  Nothing when
    // a read it is worked out from, or the taxes' run, failed.  `usadas`:
    // the lines' sums it was worked out from.
    std::optional<Dinheiro> TotalRecalculado(std::optional<double> icmsSt = std::nullopt, const SomasLinhas* lidas = nullptr,
                                             SomasLinhas* usadas = nullptr);
    // The header total recomputed by SQL and written to the header row; the
    // dataset is refreshed on that recno.  soCabecalho: only the header's row
    // of the list is refreshed, from the row read with the lines' sum (one
    // statement for both); the other rows stay as the list last read them.
    // `lidas`: the taxes' read of the document that JuntaLeituraTotais gave
    // the same columns; its row serves when it came with them.  False when
    // the header's total could not be written (shown by the executor, or
    // counted by the watch of the unit it runs in).
    [[nodiscard]] bool TotalizaMovimento(const QString& recno, bool soCabecalho = false,
                                         const LeiturasDoDocumento* lidas = nullptr);
    // A line save's taxes read every line of the document right before the
    // totalling: the header row, the lines' sum and the saved line's row
    // (`recnoLinha`, for LinhaSalvaAtual) join that read instead of being
    // read apart.
    void JuntaLeituraTotais(const QString& recnoCabecalho, const QString& recnoLinha, LeiturasDoDocumento& leituras);
    // Set-text of the line price: price, discount and surcharge values, total.
    void TotalProduto(Campo campo, const QString& texto);
    // Set-text of the line total: the price from the typed total.
    void TotalInvertido(Campo campo, const QString& texto);
    void VendaCalcFields(Consulta& venda);
    // Runs the item tax routine over the document and answers its ICMS-ST;
    // nothing, logged, when the routine failed.
    std::optional<double> IcmsStDocumento(const QString& acrescimo);

    // --- discount, surcharge, invoice number -----------------------------------------
    bool TemFinanceiro() const;
    // On a document with payments, a user without `VendaMudaVendaPaga` may
    // change only the object (`movimentoobjetoaltera`) or a sale's
    // observation (`vendaalteralivre`): whether `coluna` is one of those.
    bool ColunaLivreComFinanceiro(const QString& coluna) const;
    void NaoAlteraComFinanceiro(Campo campo);
    void VendaDescontoTotalSetText(Campo campo, const QString& texto);
    void VendaAcrescimoTotalSetText(Campo campo, const QString& texto);
    void VendaNFSetText(Campo campo, const QString& texto);

    // --- freight, object, company, costs -------------------------------------------------
    // The screen attaches it to the header `frete` of the kinds whose total
    // carries the freight.
    void VendaFRETESetText(Campo campo, const QString& texto);
    void AbrirFrete();
    void FreteBeforeEdit();  // the screen calls it before editing `Frete`
    void FretefreteSetText(Campo campo, const QString& texto);
    void FreteAfterPost();
    // The costs of a purchase's products from its lines, in one unit; false
    // when nothing changed (told after the rollback when it ran on its own;
    // inside the caller's unit that unit fails and its owner tells).
    [[nodiscard]] bool RecalcularCusto(const QString& empresa, const QString& numero, const QString& recno);
    void VendaPlacaValidate(Campo campo);
    void VendaPLACAChange(Campo campo);
    void MudaEmpresa(Campo campo, const QString& texto);
    void RecPagCalcFields(Consulta& recpag);

    // --- financial rows and links ------------------------------------------------
    void Debitos(const QString& colunaOrdem = QString());
    bool TestaVinculoConsignacao(const QString& empresa, const QString& objeto, const QString& tipo);
    void ExisteExpedicao(const QString& empresa, const QString& objeto);

    // --- shared field handlers -----------------------------------------------------
    static void ReadOnly(Campo campo, const QString& texto);
    // A date or date-time typed blank is cleared; one that reads as none is
    // told ("Data Invalida !!!", "Data Hora Invalida !!!") and cleared.
    static void DataNula(Campo campo, const QString& texto);
    static void DataHoraNula(Campo campo, const QString& texto) { DataNula(campo, texto); }
    void Maiusculas(Campo campo, const QString& texto);
    void DataValida(Campo campo, const QString& texto);

    // Kept values of the edit and the save.
    QString ClienteAnterior, EmpresaAnterior, NotaAnterior, SqlFinanceiroAnterior;
    QString RecnoGravado, EmpresaGravada, NumeroGravado, EstadoParticipante;
    double QtdeItemAnterior = 0, QtdeAntesEdicao = 0;
    bool TotalDigitado = false;
    // While a line is saved: where the header's totalling brings the line's
    // row along for the line list (see LinhaSalva.h).
    LinhaSalva* LinhaSalvaAtual = nullptr;
    // Set by the supplier-code entry when the product was found through a
    // further barcode or a related-unit code: the description check then
    // keeps the line's supplier code.
    bool CodigoAlternativo = false;
    // The open document and customer whose price level a new line read
    // empty (a customer without a level): not asked again at every line.
    QString PrecoClienteLidoPara;
    // How `Estoque` was last read by code and company for the line being
    // typed, with the link's marks taken just before: the quantity typed
    // next takes that row instead of reading it again while nothing sent on
    // the link since, nor a change announced from outside, could have
    // changed it (see ProdutoDoCodigoGuardado).
    struct ProdutoLidoPorCodigo {
        QString sql, codigo, empresa;
        MarcaLeitura marca;
    } ProdutoDoCodigo;
    // A quantity checked against the balance of that kept row rather than a
    // read of its own: what it decided from, for the save's own read of the
    // product to confirm before anything is written (see
    // RecusaSaldoNaGravacao).  Another workstation may have sold meanwhile.
    struct SaldoDaQuantidade {
        const Consulta* linha = nullptr;
        QString codigo, empresa, saldo, qtdeLinha;  // saldo as read; the quantity as the line holds it
        double qtde = 0, anterior = 0;               // typed, and the line's before
        bool servico = false;
    } QuantidadePeloGuardado;

    // Opens the lines' list `linhas` on `sql` (the screen's text of the
    // document's lines): the list of a header this module has just stored
    // under a number its own save drew has no line to give and is not read.
    void AbreLinhas(Consulta& linhas, const QString& sql);

    // The customer's row as the header's entry read it, kept for the sale it
    // was typed into: the save's check that the customer exists and the
    // first line's price level take it instead of reading the row again.
    struct ClienteDaVenda {
        QString cliente;
        QString recno;  // the header's; empty while it is being typed
        MarcaLeitura marca;
        bool achou = false;
        QString preco;
    };
    // The kept row when it answers for `cliente` in the header on screen and
    // nothing was written on the shared link since it was read (the save of
    // that header aside); nullptr otherwise.
    const ClienteDaVenda* ClienteGuardado(const QString& cliente) const;
    // Another workstation changed a customer, a company or a state since the
    // values this document keeps were read (core/MudancasCadastro.h): the
    // price level the document took from its customer's row is read again,
    // unless the information panel chose another since.
    void CadastroMudou();

    // Refuses, on the header grid, a blank header CFOP when it is shown and
    // required (option `cfopobrigatorio`); ends the caller silently.
    void TestaCFOP();

private:
    void ligaEventos();
    QString gravaCabecalho();
    // The saved header (not a new one) carries `nf` as the program's own
    // electronic issue numbered it (`tiponota` "E").
    bool NumeroDaEmissaoPropria(Conexao& rede, bool novo, const QString& nf) const;
    std::optional<ClienteDaVenda> clienteDaVenda_;
    // The price level (NivelPrecoAtual) the header's customer entry took
    // from that customer's row.
    struct NivelDoCliente {
        QString cliente, nivel;
    };
    std::optional<NivelDoCliente> nivelDoCliente_;
    // The workstation's company group as the new document's company was
    // chosen from it: the save's look-up of the company's id takes it.
    struct GrupoLido {
        QString descricao, id;
        MarcaLeitura marca;
    };
    std::optional<GrupoLido> grupoLido_;
    // The lines of the header this module has just stored under a number
    // its save drew: none, while nothing was written on the link since.
    struct SemLinhas {
        QString empresa, numero, tabela;
        MarcaLeitura marca;
    };
    std::optional<SemLinhas> semLinhas_;
    void excluiVinculos(const QString& empresa, const QString& numero, const QString& objeto);
    void excluiConsignacao(const QString& empresa, const QString& numero, const QString& objeto);
    // False when a line or the header could not be undone (shown by the
    // executor); the deletion's unit then rolls back.
    [[nodiscard]] bool estornaLinhasDe(const QString& recno, const QString& numero, const QString& empresa,
                                       const QString& tabelaLinhas, const QString& modo);
    ConfiguracaoMovimento tipo_;
};

// The screen's own include commands: their inserts pass the insert guard.
class LiberaInclusao {
public:
    explicit LiberaInclusao(TEstoqueArq& arq) : arq_(arq) { ++arq_.InclusoesLiberadas; }
    ~LiberaInclusao() { --arq_.InclusoesLiberadas; }
    LiberaInclusao(const LiberaInclusao&) = delete;
    LiberaInclusao& operator=(const LiberaInclusao&) = delete;

private:
    TEstoqueArq& arq_;
};
