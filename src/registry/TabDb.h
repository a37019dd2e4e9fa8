#pragma once
// TTabela: the data module behind one registration window.  It owns the
// datasets the window shows (the generic TabGen and its detail AuxGen, and
// the dedicated datasets of the tables with fixed columns), one set of
// record handlers shared by all of them, the field catalogue's settings per
// dataset, the pick lists and the calculated fields.  Every window has its
// own module: two registration windows open at once never share a dataset,
// a handler or a remembered key.
//
// Nothing here needs a widget.  The window plugs in what the module asks of
// it: whether its include and edit buttons are usable, the control a refusal
// focuses, and where the status texts go.

#include "registry/CatalogoCampos.h"
#include "registry/LayoutCampos.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>

class Conexao;
class QWidget;

// What the last saves left for the next new row (kept for the rest of the
// run; written by the after-save effects).
inline QString UltimoKitCodigo;
inline QString UltimoKitDescricao;
inline QString UltimoKitEmpresa;
inline QString UltimoRateioConta;
inline QString UltimoRateioEmpresa;
inline QString UltimaEmpresaBaixa;

class TTabela {
public:
    explicit TTabela(Conexao* rede = nullptr, const CatalogoCampos* catalogo = nullptr);
    ~TTabela();
    TTabela(const TTabela&) = delete;
    TTabela& operator=(const TTabela&) = delete;

    Consulta TabGen, AuxGen;
    // A dedicated dataset by its name ("Convenio", "bordero", "Rateio" ...);
    // nullptr when the module has none of that name.
    Consulta* conjunto(const QString& nome);
    QStringList nomesConjuntos() const;
    Conexao* rede() const { return rede_; }

    // The table behind a dataset: for TabGen and AuxGen the table of its
    // statement, for a dedicated dataset its name.
    QString tabelaDe(const Consulta& consulta) const;
    bool generico(const Consulta& consulta) const { return &consulta == &TabGen || &consulta == &AuxGen; }

    // ---- field catalogue ------------------------------------------------------------
    LayoutCampos& layout(Consulta& consulta);
    // Applies the catalogue's settings of the table to TabGen (and AuxGen),
    // after TabGen has been opened.  A table the catalogue does not hold
    // keeps the raw fields, unless TabGen's statement marks a SPED register.
    void MontaTabela(const QString& tabela);
    // The same for an open dedicated dataset over a table the catalogue
    // holds (read from its statement): its columns, headings and formats.
    void MontaConjunto(Consulta& conjunto);
    // Set once the fixed field set of a table exists in this module.
    bool camposCriados() const { return camposCriados_; }
    // Run-time labels: the currency symbol and the four price-level names.
    QString moeda() const;
    QString nomeNivelPreco(int nivel) const;  // 1..4; an empty name gives the currency + " Venda" ...

    // ---- pick lists -----------------------------------------------------------------
    // Fills the pick lists of the grid's dataset: for TabGen by its table,
    // for a dedicated dataset by the column's place among the visible ones.
    void MontaPickup(Consulta& grade, const QString& destinoUnidade = QString());
    // The list of a column (letter case ignored); empty when it has none.
    QStringList listaDe(const QString& campo) const;
    const QHash<QString, QStringList>& listas() const { return listas_; }
    // The extra card networks of the workstation, one per ";"-piece of the
    // configured text (upper-cased, trimmed; blanks after a ";" dropped).
    static QStringList RedesCartaoExtras(const QString& texto);
    // Where the extra networks are read from; tests put their own text.
    std::function<QString()> leRedesExtras;

    // ---- record life cycle ------------------------------------------------------------
    // The include button: a new row only while the button may be used.
    bool Incluir(Consulta& consulta);
    // The frame's wishes: whether its include and edit buttons are usable,
    // and its cancel action.
    std::function<bool()> podeIncluir, podeEditar;
    std::function<void()> cancelaAlteracao;
    // The control a refusal focuses (the main grid); may be null.
    QWidget* grade = nullptr;

    void Inserir(Consulta& consulta);            // after insert: defaults
    void AntesEditar(Consulta& consulta);        // refuses by message + silent abort
    void Alterar(Consulta& consulta);            // after edit: remembers the key text
    void Cancel(Consulta* consulta);
    void Scroll(Consulta* consulta);
    void LimparVar(const QString& tabela);

    // The key text remembered when an edit began, by table (rename cascade).
    QString chaveAnterior(const QString& tabela) const { return chaveAnterior_.value(tabela); }
    QString ChaveAnteriorDedicada;
    QString UltimaEmpresaKitPrima;
    // The sort of the chart-of-accounts detail.
    QString OrdemPlanoContas = QStringLiteral("secundario");
    int ColunaOrdemPlanoContas = 0;

    // Status texts (panels 0-3) and who hears them.
    std::array<QString, 4> status;
    std::function<void(int painel, const QString& texto)> aoMudarStatus;
    void defineStatus(int painel, const QString& texto);

    // Whether a picture page of the fast-food kind is the active page, and
    // the frame's routine that shows picture n.
    std::function<bool()> paginaFiguraAtiva;
    std::function<void(qint64 numero)> colocaImagem;
    // How many built-in pictures a kind has ("alimentos", "grupo"): the first
    // own picture of an empty table is numbered after them.
    std::function<int(const QString& tipo)> contaFiguras;

    // ---- save, after-save effects and delete ------------------------------------------------
    // The before-post handler of the main and dedicated datasets.  The rules of
    // the row's table run first (a refusal: message, the row stays in edit);
    // then one transaction holds the row's write and its after-save effects
    // (the rename cascade above all), under the waiting banner; when any
    // statement fails everything is rolled back, the user is told and the row
    // stays in edit.  On success the dataset is reopened on the saved row and
    // the post ends silently: the dataset never writes the row by itself.
    void AntesGravar(Consulta& consulta);
    // The same for the detail grid's dataset (AuxGen).
    void AuxAntesGravar(Consulta& consulta);
    // The after-save effects that write: the rename cascade of the table (or of
    // the dedicated dataset) and the kit clean-ups.  Runs inside the save's
    // transaction; false (and `falha` says why) when a statement failed.
    bool Gravado(Consulta& consulta, const QString& tabela, QString* falha);
    // The before-delete handler: the table's guards (a refusal: message, the
    // delete ends silently) and the log row some tables keep of a delete.
    void AntesExcluir(Consulta& consulta);
    // The detail grid's include button: refused while the current raw-material
    // component has no company to debit; the new row takes its header's link.
    bool IncluirDetalhe(Consulta& detalhe);
    void AuxDepoisIncluir(Consulta& detalhe);
    // The detail grid's delete, followed by the effects of a save (the kit's
    // incomplete lines go), in one transaction.
    bool ExcluirDetalhe(Consulta& detalhe);
    // Whether the last post ended because the module wrote the row itself.
    bool gravouPorConta() const { return gravouPorConta_; }
    // The frame's delete button; the control that the detail grid's refusals
    // focus; the selection of a grid column before a refusal names it.
    std::function<bool()> podeExcluir;
    QWidget* gradeDetalhe = nullptr;
    std::function<void(Consulta& consulta, const QString& coluna)> selecionaColuna;
    // Called after a save reopened a dataset (the window rebinds its grid).
    std::function<void(Consulta& consulta)> aposGravar;
    // The frame's texts that the openers of child tables set.
    QString ChavePai, TipoPai, MarcaCargaDescarga, DestinoUnidade;
    // The own-id column a rule of the row being saved filled with the highest
    // + 1 (empty when none): the save takes a fresh one should it be taken.
    QString IdProprioPreenchido;

    // ---- calculated fields ---------------------------------------------------------------
    void CalcFieldGenerico(Consulta& consulta);
    // Look-ups the calculated fields of a dataset ran in its last open.
    int consultasCalculo(const Consulta& consulta) const;

    // A refusal: the nickname and the text, the grid focused; with `termina`
    // the current action ends (silent abort).
    void recusa(const QString& texto, bool termina, bool erro = false);

    // The rules of a list against the row; a refusal ends the save (throws).
    // Fills of ids that need the named lock are left to `preencheIds`.
    void verificaRegras(Consulta& consulta, const std::vector<RegraGravacao>& regras, const QString& tabela,
                        QWidget* foco);
    void preencheIds(Consulta& consulta, const std::vector<RegraGravacao>& regras, const QString& tabela);

private:
    void gravaLinha(Consulta& consulta, const QString& tabela, const RegrasCatalogo* regras, bool detalhe);
    bool cascata(const std::vector<PassoCascata>& passos, const QString& antiga, const QString& nova,
                 const QString& empresa, QString* falha, bool* relocaliza, bool* limpa);
    void criaCampos(const EntradaCatalogo& entrada);
    void aplica(Consulta& consulta, const GradeCatalogo& grade);
    void aplicaAjuste(Consulta& consulta, LayoutCampos& lay, int indice, const AjusteCatalogo& a);
    void ligaEventos(Consulta& c, bool padrao, bool calc);
    QString busca(const QString& tabela, const QString& chaves, const QString& valores, const QString& colunas,
                  QStringList* valoresLidos = nullptr);
    void abreDetalhe(const QString& sql);
    QString maiorMaisUm(const QString& tabela, const QString& coluna);

    Conexao* rede_;
    const CatalogoCampos& catalogo_;
    std::map<QString, std::unique_ptr<Consulta>> dedicados_;
    std::map<const Consulta*, LayoutCampos> layouts_;
    QHash<QString, QStringList> listas_;
    QHash<QString, QString> chaveAnterior_;
    bool camposCriados_ = false;
    bool gravouPorConta_ = false;
    // Look-ups of the calculated fields within one fetch.
    QHash<QString, QStringList> cache_;
    std::map<const Consulta*, int> consultasCalculo_;
    const Consulta* emCalculo_ = nullptr;
};

// The key by which an organizer activity belongs to a record of the union
// office ("Com=12[12]", a document "Sdc=<numero>[<recno>]"); empty for the
// other datasets.
QString ChaveOrganizador(const Consulta& registro);
