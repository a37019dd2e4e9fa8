#pragma once
// TCprArquivos, the finance data module: the entries dataset `RecPag` with
// its field rules, the save (checks, completion and the write), the edit and
// delete guards, the automatic apportionment and the distribution lines.
// It runs without a window: what it tells the entries screen goes through
// TelaContas, whose defaults do nothing, so the rules are driven headless.
//
// Every save and every delete is one transaction: the entry with its "DOC"
// partner or with its apportionment shares, the deleted entry with its
// partner or shares and its archived copy.  Questions and releases are asked
// before the unit opens and numbers are drawn just before it (the counter row
// would otherwise stay locked for every workstation until the commit).

#include "core/Dinheiro.h"
#include "platform/db/Consulta.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace Contas { struct TaxasCliente; }

// The entries screen's state that the module, the list, the filter and the
// later finance operations read and set.
struct EstadoContas {
    QString TipoAtual;                 // "1" to "6", "8"
    QString ColunaData;                // "recpag.DataVencimento" ...
    QString OrdemAtual = QStringLiteral("recpag.datavencimento");
    QString OrdemPadrao = QStringLiteral("desc");
    QString CondicaoTipo;              // "(recpag.tipo=1 or recpag.tipo='A')"
    QString CondicaoFiltro;            // empty or " and ..." (plus " or recno=" of saved entries)
    QString JuncaoFiltro;
    QString TextoFiltro = QStringLiteral("Todo o Arquivo");
    QString TituloTipo, TituloListagem, TipoXConta, ArquivoTxt;
    QString TotalEventos = QStringLiteral("0,00");
    qint64 QuantidadeEventos = 0;
    int ColunaOrdenada = 0;
    bool LancamentoGravado = false;
    bool RateioAtivo = false;
    bool FiltroAtivo = false;          // the filter button says "Filtro ativo"
    bool Historico = false;            // the list reads hstconta
    bool AgruparSelecionados = false;
    bool Decrescente = false;          // CkSentido
    bool Primeiros50 = false;          // CkFirst50
    bool SemLote = false;              // "Sem Lote" checked in the special kinds
    QString NomeRazao;                 // legal name of the last "Cliente Razão Social" search
};

// What the module asks of the entries screen.
class TelaContas {
public:
    virtual ~TelaContas() = default;
    virtual void mostraStatus(int painel, const QString& texto) {}
    virtual QString textoStatus(int painel) const { return {}; }
    // The grid column or footer edit of a field to correct ("ValorReal", "ECheque" ...).
    virtual void focaCampo(const QString& nome) {}
    // Whether a button is enabled and visible ("BtIncluir", "BtAlterar", "BtExcluir", "BtConciliado").
    virtual bool botaoUsavel(const QString& nome) const { return true; }
    // The list panel PnDbgRecPag is enabled (the save came from the list).
    virtual bool listaHabilitada() const { return true; }
    virtual bool diferencaVisivel() const { return false; }
    virtual bool colunaVisivel(const QString& campo) const { return true; }
    // Opens the difference posting with the text of DfDiferenca.
    virtual void abreDiferenca(const QString& texto) {}
    virtual void defineDicas(const QString& rateio, const QString& distribuir) {}
    virtual void atualizaTitulo() {}
    virtual void cancelar() {}
    virtual void recarrega() {}
    virtual QString rotuloDocumento() const { return QStringLiteral("Chq / Crt / Bol / Banco / Agência"); }
    virtual void minimiza(bool minimizar) {}
    // The company of a new entry (the chooser); empty when none was chosen.
    virtual QString escolheEmpresa(const QString& padrao) const;
};

// Insertion defaults of configtavimax.
struct PadroesContas {
    QString PrincipalP, SecundarioP, FormaP, ContaP, HistoricoP, ClienteP, LancamentoP;
    QString PrincipalR, SecundarioR, FormaR, ContaR, HistoricoR, ClienteR, LancamentoR;
    QString ComissaoPrincipal, ComissaoSecundario, ComissaoForma, ComissaoConta, ComissaoLancamento, HistoricoC;
};

// Distribution totals shown by LBDistribuido and LBRestante.
struct TotaisDistribuicao {
    QString distribuir, distribuido, restante;
    bool executaHabilitado = false;
};

class TCprArquivos {
public:
    explicit TCprArquivos(EstadoContas& estado, TelaContas* tela = nullptr);
    ~TCprArquivos();
    TCprArquivos(const TCprArquivos&) = delete;
    TCprArquivos& operator=(const TCprArquivos&) = delete;

    EstadoContas& Estado;
    Consulta RecPag;
    Consulta ArqDistr;
    Consulta RecPagTp;   // scratch copy of entries for the listings
    PadroesContas Padroes;
    QString ValorPrevistoAntes, ValorRealAntes;
    // Statements the next save writes inside its own unit, after the entry
    // (cleared by every save, written or not).
    QStringList EscritasAdicionais;
    // The difference is being posted: the save does not ask for it again.
    bool DiferencaEmCurso = false;
    bool RefreshAutomatico = false;    // "financeirorefreshautomatico"
    bool Recarrega50 = false;          // "financeirorecarrega50"

    void defineTela(TelaContas* tela) { tela_ = tela ? tela : &semTela_; }
    TelaContas& tela() const { return *tela_; }

    // Reads configtavimax's defaults and whether `rateio` has rules.
    void CarregaPadroes();
    void LimparAntes();

    // ---- the list ------------------------------------------------------------------
    // Counts, totals and loads the entries of the current type and filter.
    bool AbrirContas(const QString& ordem);
    // The condition of the list: the type's, then the filter's; either may be
    // empty, and so may the whole.
    QString CondicaoLista() const;
    // The tail " where <condition>" after the join, as the list uses it (no
    // "where" when there is no condition).
    QString CaudaLista() const;

    // ---- record events ------------------------------------------------------------
    void RecPagAfterInsert(Consulta& q);
    void RecPagCalcFields(Consulta& q);
    void RecPagAfterScroll();
    // Before-insert guard: only on an empty list with the include button usable.
    bool AborteInclusao() const;
    // Starts an insert through the include button (the guard lifted once).
    bool Incluir();
    // Before-edit guard and the edit snapshot; false when refused.
    bool IniciaEdicao(bool comGuarda = true);
    // The save: checks, completion, one transaction, reload on the entry.
    // False when refused or failed: the entry stays in edit.
    bool Gravar();
    void Cancelar();
    // Delete with its guards (the include/delete screen's checks first).
    bool Excluir();

    // ---- operations on the current entry ----------------------------------------
    bool Conciliar();
    bool Realizar();
    bool EnviaPerdido();
    bool AtivaPerdido();
    // Marks or unmarks the entry in marca<n>; unmarking puts back the mark
    // `anexado` held before it.
    bool AlternaMarca();
    bool EstaMarcado(const QString& recno) const;
    // The chart-of-accounts edit got the focus: the side's history default
    // fills an empty history.
    void SecundarioEntrada();

    // The bank batch typed while "Sem Lote" is checked: offered to every
    // entry of the list shown.
    void RecPagLotecontaChange(const QString& lote);

    // ---- apportionment and distribution -------------------------------------------
    // The distribution totals for a value to distribute.
    TotaisDistribuicao CalculaRestanteDistribuir(Dinheiro distribuir);
    void ArqDistrAfterInsert(Consulta& q, Dinheiro restante);
    // Checks of a distribution line; false (after the message) when refused.
    bool ArqDistrBeforePost();

    // The customers' own rates for a filtered list, read once per load.
    void CarregaTaxasClientes(const QString& cauda);

private:
    bool ValidaGravacao(bool novo);
    bool EscreveLancamento(bool novo);
    bool Recusa(const QString& texto, const QString& foco, const QString& titulo = QStringLiteral("Atenção"),
                const QString& tipo = QStringLiteral("OK"), bool comApelido = true);
    void TravaCampos();
    void GuardaAlteracao(const Campo& campo);
    QString texto(const char* campo) const;
    double real(const char* campo) const;
    void define(const char* campo, const QVariant& valor);
    void posicionaEm(const QString& recno);
    QString apelidoTexto(const QString& t) const;
    // A settlement date typed into an entry or a distribution line: blank
    // clears it and the amount paid, a date with nothing paid takes the
    // expected amount.
    void DefineDataPagamento(Consulta& q, Campo c, const QString& t);

    TelaContas semTela_;
    TelaContas* tela_;
    QHash<QString, QString> antes_;   // edit snapshot
    QHash<QString, QString> inicio_;  // every column's text when the edit began
    QHash<QString, Contas::TaxasCliente>* taxas_ = nullptr;
    bool gravando_ = false;
    bool inclusaoLiberada_ = false;
    QHash<QString, QString> anexadoAntes_;  // recno -> anexado before it was marked
};
