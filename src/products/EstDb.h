#pragma once
// The product data module: the datasets through which the product register
// reads and edits products (`estoque`, one row per company and code) and their
// satellite lists, and every rule that runs while a product is inserted,
// edited, saved or deleted: defaults, field entry rules, the checks before a
// save, price and margin arithmetic, the save itself with its after-save
// cascade, the satellites and the calculated view.
//
// The register screen owns the module, opens `Estoque` with its own filters,
// keeps `tela` up to date (its company list, active page, command states)
// and calls the module's commands: Incluir, Alterar, Cancelar and the
// dataset's grava()/apaga().  The product row is written by the module itself
// from the before-post (InsereRegistro or GravaAlteracoes); the dataset's own
// post then ends silently and the list is refreshed on the saved row.
//
// A refusal is a message (nickname first, caption "Atenção") after which the
// screen focuses the named place and the action ends silently: the dataset
// stays in insert or edit mode with the user's values.
#include "platform/db/Consulta.h"
#include "products/FiltroEstoque.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The pages of the register the rules name.
namespace PaginasEstoque {
inline const QString Complementar = QStringLiteral("1 - Dados Complementares");
inline const QString Fiscal = QStringLiteral("2 - Fiscal");
inline const QString Grade = QStringLiteral("3 - Grade");
inline const QString Unidade = QStringLiteral("4 - Unidade Relacionada");
inline const QString Foto = QStringLiteral("5 - Foto");
inline const QString Cotacao = QStringLiteral("7 - Cotação");
inline const QString Morneta = QStringLiteral("8 - Morneta");
inline const QString Consumidor = QStringLiteral("NFC-e");
inline const QString PrecoHora = QStringLiteral("Preço Hora");
inline const QString Comissao = QStringLiteral("Comissão Vendedor");
inline const QString Tablet = QStringLiteral("Tablet");
inline const QString Impostos = QStringLiteral("Impostos / custos");
}  // namespace PaginasEstoque

// Options read once, when the module is created.
struct OpcoesEstoque {
    bool estoquencmobrigatorio = false, cadestoquecstobrigatorio = false,
         cadestoquecstpiscofinsipiobrigatorio = false, estoquecfopsaidaobrigatorio = false,
         estoquecfopentradaobrigatorio = false, estoquenaosincronizarpreco = false,
         estoquesincronizarpeso = false, estoquesincronizartipo = false, estoquesincronizarunidade = false,
         estoquesincronizardetalhada = false, estoquesincronizarlocalizacao = false,
         estoquesincronizargrupo = true, estoquesincronizarsubgrupo = true, estoquesincronizarncm = true,
         estoquesincronizarfornecedor = true, EstoqueLucroIpi = false, estoquealterardetalhada = true;
};

class TEstoqueArquivos {
public:
    // EstoqueArquivosCreate: reads the options, wires the datasets' events
    // and field rules, declares the calculated columns.
    TEstoqueArquivos();
    ~TEstoqueArquivos();
    TEstoqueArquivos(const TEstoqueArquivos&) = delete;
    TEstoqueArquivos& operator=(const TEstoqueArquivos&) = delete;

    Consulta Estoque, EstoqueImagem, GradeNovo, EstUnidade, PrecoHora, Cotacao, VendedorCom, Natureza;

    // What the register screen shows and does, as the rules need it.  The
    // screen keeps the state current; unset actions do nothing.
    struct Tela {
        QStringList Empresas;              // the register's company list
        QString PaginaAtiva;               // caption of the page in front
        bool EmpresaBaixaVisivel = false;  // the register shows `empresabaixa`
        bool PaginaMornetaVisivel = false;
        bool EditarHabilitado = true;      // the edit command
        bool EditarMarcado = false;        // the edit command is starting this edit
        bool FiltroHabilitado = false;     // the filter command
        bool FiltroAtivo = false;          // it reads "Filtro ativo"
        bool IncluirHabilitado = true;     // the insert command, enabled and visible
        bool Desabilitada = false;         // the screen is busy
        bool SugerirCodigo = false;        // option estoquesugerircodigo
        bool CodigoAlteravel = true;       // codes may be typed
        // The register's current condition, one object shared with the
        // register and the screens that open it filtered.
        std::shared_ptr<CondicaoFiltro> Filtro = std::make_shared<CondicaoFiltro>();
        QString SqlLista;                  // the product list's statement

        std::function<void(const QString& coluna)> SelecionaColuna;  // product grid column, grid focused
        std::function<void()> FocaGrade;                            // product grid
        // Turns to the page (when not empty) and focuses the named box.
        std::function<void(const QString& pagina, const QString& controle)> FocaControle;
        std::function<void(const QString& grade)> FocaSatelite;      // "GradeNovo", "EstUnidade" ...
        std::function<void(int painel, const QString& texto)> Status;  // status panels 1 to 3
        std::function<void(const QString& texto)> Titulo;
        std::function<void(int numero)> ColocaImagem;                 // fast-food picture
        // Loads the photo file into the register's image (empty: clears it);
        // answers the error text, empty when loaded.
        std::function<QString(const QString& arquivo)> CarregaFoto;
        // Shows the stored photo and the tablet picture of the picture query,
        // each time it is read.
        std::function<void()> MostraImagens;
    } tela;

    OpcoesEstoque opcoes;

    // --- state (see the rules) --------------------------------------------------------
    QString EmpresaAnterior;
    int TamanhoCodigo = 0;
    QString CodigoAntigo, DescricaoAntiga, UnidadeAntiga, TipoAntigo, PesoAntigo, LocalizacaoAntiga,
        DetalhadaAntiga, FornecedorAntigo, GrupoAntigo, SubGrupoAntigo, NcmAntigo;
    QString EmpresaGravada, CodigoNovo, DescricaoNova;
    bool AlterouPrecoCompra = false, AlterouPrecoCusto = false, AlterouPrecoVenda = false,
         AlterouPrecoRevenda = false, AlterouPrecoPromocao = false, AlterouPrecoPromocaoRevenda = false,
         AlterouPrecoMinimo = false, AlterouCustoMedio = false, AlterouTributaria = false,
         AlterouTributariaConsumidor = false;
    bool SemImpostosPadrao = false;
    int TotalProdutos = 0;
    // The titles of the grid's two description columns (configured titles + " [F3]").
    QString TituloDescricao1, TituloDescricao2;

    // --- commands of the register -------------------------------------------------------
    // The insert command: a new row with the company, defaults, suggested
    // code and default taxes.
    void Incluir();
    // The start of an edit: by the edit command (`peloComando`) or by typing
    // into a bound control (then a question).  False when it did not start.
    bool Alterar(bool peloComando = true);
    void Cancelar();
    // The grid's own key that would append a row: only into an empty list,
    // with the insert command available (AborteInclusao).
    void AborteInclusao();

    // --- loaders of the satellite pages ---------------------------------------------------
    void MontaGrade();
    void MontaEstoqueUnidade();
    void MontaPrecoHora();
    void MontaCotacao();
    void MontaComissao();

    // --- satellite commands ------------------------------------------------------------------
    // A new row of a satellite list, after its insert guard (rights, a
    // product code, the product saved first).
    void IncluiSatelite(Consulta& lista);
    // The start of an edit of a satellite row, after its guard; false when refused.
    bool EditaSatelite(Consulta& lista);
    // Saves the product row when it is being inserted or edited; false when
    // the save was refused (the row is still being edited).
    bool SalvaProdutoPrimeiro();

    // --- rules called from outside ------------------------------------------------------------
    // The next code of the company, padded to its width; sets TamanhoCodigo.
    QString SugerirCodigoProduto(const QString& empresa);
    void ResetarVariaveis();
    // Forgets the values the current edit started from (code, description, unit ...).
    void LimpaValoresAntigos();
    void IncluirImpostos();
    void EstoqueCalcFields(Consulta& estoque);
    void EstoqueAfterScroll();
    // Installed by the screen as the code's set-text when codes are automatic and locked.
    void AlteracaoBloqueada(Campo campo, const QString& texto);
    // Installed by the screen on every column when the user may not change products.
    void AlteracaoValidateNegada(Campo campo);
    // The rule of typing `saldo`; the screen removes it with `estoquealterarsaldo`.
    void EstoqueSaldoSetText(Campo campo, const QString& texto);

    // --- dataset events (wired by the constructor) -----------------------------------------------
    void EstoqueBeforeInsert();
    void EstoqueAfterInsert();
    void EstoqueBeforeEdit(bool peloComando);
    void EstoqueAfterEdit();
    void EstoqueAfterCancel();
    void EstoqueBeforePost();
    void EstoqueBeforeDelete();
    void EstoqueAfterDelete();

    // The save after the checks (the tail of EstoqueBeforePost): writes the
    // row and runs the cascade; answers the recno written.
    QString Gravar();
    // The after-save cascade, run inside the save's transaction.
    bool AposGravar(const QString& codigoAtual, const QString& unidadeNova);

private:
    friend struct RegrasPrecosEstoque;
    void ligaEventos();
    void ligaCampos();
    void ligaPrecos();
    void ligaSatelites();
    void montaLegenda();
    // A refusal: message, the place focused, the action ended.
    [[noreturn]] void recusa(const QString& texto, const QString& coluna = QString(),
                             const QString& pagina = QString(), const QString& controle = QString(),
                             const QString& tipo = QStringLiteral("OK"));
    [[noreturn]] void recusaSatelite(const QString& texto, const QString& grade,
                                     const QString& tipo = QStringLiteral("OK"));
    void status(int painel, const QString& texto);
    void validaAntesGravar();
    void GradeGravar(Consulta& grade);
    void EstUnidadeBeforePost(Consulta& unidade);
    void PrecoHoraBeforePost(Consulta& preco);
    void perguntaLargura();
    bool editando() const;

    // The row's texts when its edit began, for the changed-column save.
    QHash<QString, QString> inicioEdicao_;
    // The code the last suggestion gave, to suggest again when another
    // workstation saves it first.
    QString codigoSugerido_;
    bool paginaUnidadeMarcada_ = false, paginaPrecoHoraMarcada_ = false;
    QHash<QString, QString> cacheTributo_;
};

// The warning of a product saved with an ICMS rate and a tax code that
// declares its own ICMS charged (CstCobraIcmsProprio) while the switch that
// lets its lines take the rate is off (ProdutoCobraIcms): its lines would go
// out at 0 and its notes be refused.  The text follows the nickname; empty
// when there is nothing to tell.
QString AvisoIcmsNaoCobrado(const Consulta& produto);
