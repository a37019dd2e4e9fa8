#pragma once
// TTabelasAdmin ("Tabelas"): the one window on which the simple registration
// tables are browsed and edited.  An opener (EditarVersao, EditarBordero ...)
// resets the frame (Geral), sets the rights of the toolbar, prepares the
// pages and the dataset and calls DefineTabela, which opens the table,
// applies the field catalogue and the pick lists and shows the window.
//
// Every window owns its data module and its own frame state, so several
// registration windows may stay open side by side, each on its own table.

#include "registry/Abridores.h"
#include "registry/FiltrosTabelas.h"
#include "registry/JanelaTabelas.h"
#include "registry/PinturaTabelas.h"
#include "registry/TabDb.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class CabecalhoColorido;
class CursorDaGrade;
class QBoxLayout;
class EditDados;
class EditorRicoDados;
class ImagemDados;
class MemoDados;
class TPreviewGenWord;
class ModeloConsulta;
class QFrame;
class QKeyEvent;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class PaginaWebDados;
class QTextEdit;
class QModelIndex;
class QPushButton;
class FormRelatorio;
class QListWidget;
class QStackedWidget;
class TGenerico;
class QTabWidget;
class QTableView;
class TImageGen;

class TTabelasAdmin : public QWidget {
    Q_OBJECT
public:
    explicit TTabelasAdmin(QWidget* pai = nullptr);
    ~TTabelasAdmin() override;

    TTabela& Tabela() { return *tabela_; }

    // ---- frame state of this window ---------------------------------------------------------
    CamposComplementaresSlots CamposComplementares;
    QString TituloTabela, OrdemTabela, FiltroTabela, CondicaoFiltro;
    int ColunaDestaque = 0;
    QString ModoJanela, ChavePai, TipoPai, DestinoUnidade, MarcaCargaDescarga;

    // ---- the protocol of the openers -----------------------------------------------------------
    void Geral();
    // True while the window is still there afterwards: a modal display
    // returns only once the person has closed the window, and closing frees
    // it, so an opener's steps after the binding run only on a true answer.
    bool DefineTabela(Consulta* query, const QString& titulo, const QString& modo, const QString& sufixoSql = QString(),
                      bool manterLargura = false, const QString& palavraJanela = QString(),
                      const QString& tabela = QString());
    void MontaPaginaComplementar();
    void MontaPickup();
    // The first grid column showing the field (letter case ignored), or -1.
    int IndexFieldGrid(const QString& campo) const;

    // ---- the openers of this frame ---------------------------------------------------------------
    void EditarVersao();
    void EditarDentalConvenio(const QString& modo);
    void EditarBordero();
    void EditarAgendaHistorico();
    void EditarOndrelAlerta();
    // The carriers (`transpor`), for the transport tab of the invoice screens.
    void EditarTransportadora();
    // The one opener routine of the catalogue's rows: `argumento` is the
    // display mode the caller passed (used by the rows that pass it on).
    // True, as DefineTabela, while the window is still there.
    bool AbreTabela(const DefinicaoAbridor& d, const QString& argumento = QString());
    // A list of one transport document: the key, kind and part narrow it and
    // stay with this window, whose saves stamp them on every row.
    void AbreTabelaDocumento(const DefinicaoAbridor& d, const QString& chave, const QString& tipo,
                             const QString& parte);
    // One follow-up record of the union office, by its number.
    void AbreTabelaSindicato(const DefinicaoAbridor& d, const QString& modo, const QString& registro);
    void EditarSpedE520_E530(const QString& registro);
    void EditarAssunto(const QString& assunto);
    void EditarPerfilBase();
    void EditarCursoAudioVisual();
    // The columns of the word pages 1..4, as the opener named them.
    std::array<QString, 4> ColunasWord;
    // The word pages: a word processor over the column of the current record
    // (stored as RTF), with its buttons: zoom, picture, preview, printer, print.
    std::array<QWidget*, 4> PgWord{};
    std::array<EditorRicoDados*, 4> DbWord{};
    std::array<QPushButton*, 4> BtWordZoom{};
    std::array<QPushButton*, 4> BtWordFoto{};
    std::array<QPushButton*, 4> BtWordPreview{};
    std::array<QPushButton*, 4> BtWordImpressora{};
    std::array<QPushButton*, 4> BtWordImprimir{};
    // The auxiliary pages under the detail grid: the memo of a detail column
    // (bound by the opener) and a smaller word processor whose column an
    // opener names in ColunaWordAux3, over the detail dataset.
    QTabWidget* PgAux = nullptr;
    QWidget* PgAux1 = nullptr;
    QWidget* PgAux3 = nullptr;
    MemoDados* MemoAux1 = nullptr;
    EditorRicoDados* DbWordAux3 = nullptr;
    QString ColunaWordAux3;
    QPushButton* BtWordZoomAux3 = nullptr;
    QPushButton* BtWordPreviewAux3 = nullptr;
    QPushButton* BtWordImpressoraAux3 = nullptr;
    QPushButton* BtWordImprimirAux3 = nullptr;
    // Grows or shrinks the page area by the zoom button's hint.
    void BtWordZoom1Click(QPushButton* botao);
    // A picture file into the text at the cursor of the button's editor.
    void BtWordFoto1Click(QPushButton* botao);
    // The preview of the button's editor (a page's, or the auxiliary one),
    // from which it prints; print now brings an open preview forward.
    void BtWordPreviewClick(QPushButton* botao);
    void BtWordImprimirClick(QPushButton* botao);
    // The editor a word button acts on.
    EditorRicoDados* editorWord(QPushButton* botao) const;
    // Picks the picture file (a file dialog unless a caller sets it).
    std::function<QString()> escolheImagemWord;
    // Shows the preview window (modal unless a caller sets it).
    std::function<void(TPreviewGenWord*)> exibePreviewWord;
    // The page area at the right of the grid (else below it).
    bool PgDireita = false;
    // The page area's share of the window (PgTag), across or down.
    void AplicaParticao();
    // The filter page the filter button opens (empty: none), as the opener left it.
    QString PaginaFiltro;

    // ---- filter panel, sorting ------------------------------------------------------------------
    // The readable filter description of the listings, and the column whose
    // title was clicked last.  The order column is OrdemTabela.
    QString DescricaoFiltro;
    int ColunaClicada = 0;
    QFrame* PnFiltrar = nullptr;
    QLabel* LbFiltro = nullptr;
    QStackedWidget* PgFiltro = nullptr;
    // The table on the grid: the generic dataset's by its statement, a
    // dedicated dataset's by its name.
    QString TabelaAtual() const;
    // A field of a filter page by its component name ("FtCidadeCodigo").
    QWidget* campoFiltro(const QString& componente) const { return camposFiltro_.value(componente); }
    void FiltroClick();
    void SigaFiltrarClick();
    void FtCancelarClick();
    void SaidaFiltrarClick();
    // ---- record tools -----------------------------------------------------------------------------
    void BtParlexClick();
    void BtBloqueioClick();
    void BtValidarClick();
    void BtUploadClick();
    // The fast-food pictures of product groups and kits: the page an opener
    // shows, a choice from it (asked first), and the picture shown.
    QWidget* PgImagemFast = nullptr;
    QListWidget* ImagemFast = nullptr;
    QPushButton* BtImagemAtual = nullptr;
    void MostraPaginaImagemFast();
    void MontaImagensFast();
    // The picture chosen for the current group or kit, saved at once; false
    // (shown) when that save failed.
    [[nodiscard]] bool ImagemFastSelectItem(int numero);
    void ColocaImagem(int numero);
    void BtAlterarImagemClick();
    // "Limpar Imagem" of the visit reasons: the record's symbol emptied.
    void LimparClick();
    // The picture page of the tables with a picture column (groups,
    // sub-groups, fast-food pictures, dental symbols and visit reasons, and
    // breeds): the current row's picture, a picture taken from a file, and
    // the picture emptied.
    QWidget* PgImagem = nullptr;
    ImagemDados* ImFoto = nullptr;
    QPushButton* AdicionarImagem = nullptr;
    QPushButton* LimparImagem = nullptr;
    void AdicionarImagemClick();
    void LimparImagemClick();
    // The tablet picture of product groups (and of a kit when the grid
    // shows one): its code, the picture, one read from a file, and the
    // picture emptied.  EditarGrupo shows the page.
    QWidget* PgTablet = nullptr;
    EditDados* DbImagemTablet = nullptr;
    ImagemDados* ImTablet = nullptr;
    QPushButton* CapturarFoto1 = nullptr;
    QPushButton* LimparImagem1 = nullptr;
    void MostraPaginaTablet();
    void CapturarFoto1Click();
    void LimparImagem1Click();
    // The tablet picture's file (a file dialog unless a caller sets it).
    std::function<QString()> escolheFiguraTablet;
    // The web pages of the program's modules: the two descriptions as the
    // site shows them.
    QWidget* PgSite = nullptr;
    QWidget* PgSite1 = nullptr;
    PaginaWebDados* NavSite = nullptr;
    PaginaWebDados* NavSite1 = nullptr;
    void MostraPaginasSite();
    // A title click on the detail grid: the accounts of a result centre sorted by it.
    void DbgQueryTitleClick(int coluna);
    // The file the upload sends (a file dialog unless a caller sets it).
    std::function<QString()> escolheArquivoEnvio;

    // F3 on the column selected in the main grid (or in the detail grid):
    // the look-up of that column, when it has one.
    void PesquisaColunaF3(bool detalhe);
    // What the painter of the main grid needs of a cell.
    CelulaTabela celulaGrade(const QModelIndex& index, bool selecionada) const;
    // A click on the title of a grid column.
    void Grid1TitleClick(int coluna);

    // ---- price tables: adjustment and import of the items ------------------------------------
    QFrame* PnAjustarPreco = nullptr;
    QLineEdit* EdAjustePrecoSinal = nullptr;
    QLineEdit* EdAjustePreco = nullptr;
    QCheckBox* CkMargemLucro = nullptr;
    QLabel* LbMargemLucro = nullptr;
    QPushButton* BtAjusteSiga = nullptr;
    QPushButton* BtImportarAux = nullptr;
    QProgressBar* GaugePreco = nullptr;
    void EdAjustePrecoSinalExit();
    void LbMargemLucroClick();
    void EdAjustePrecoExit();
    void BtAjusteSigaClick();
    void BtImportarAuxClick();

    // ---- printing -------------------------------------------------------------------------------------
    // The listing types the opener offers (kept sorted) and their panel.
    QFrame* PnImprimir = nullptr;
    QListWidget* CbTipoListagem = nullptr;
    void ImprimirClick();
    // The fiscal-printer intervention's certificate of the current row.
    void ImprimeAtestadoIntervencao();
    void DefineImpressoraClick();
    void SigaImprimirClick();
    // The generic listings of a key, on the portrait and the landscape report.
    void ImpressaoGenerica(const QString& chave);
    void ImpressaoGenericaPaisagem(const QString& chave);
    // The report a key fills, not run yet (the caller owns it until it runs).
    TGenerico* MontaListagem(const QString& chave, bool paisagem);
    // What runs a prepared listing: the report viewer, which ends the
    // current action silently once it is open.
    std::function<void(FormRelatorio*)> executaListagem;
    // The analytic listing of the result centres or of the chart of accounts
    // on its template, through a working table made and dropped for it.
    // False when that table was not made or filled (shown by the executor;
    // nothing printed).
    [[nodiscard]] bool ListagemAnalitica(bool centros, const QString& tipo);
    // The letterhead: the plain text of word page 1 (2 for occupational safety).
    void PapelTimbrado();
    // What runs a template and a letterhead (the template preview and the
    // band viewer; tests put their own).
    std::function<bool(const QString& modelo, const QString& tipo)> executaModelo;
    std::function<void(FormRelatorio*)> executaTimbrado;

    // ---- toolbar and grid handlers --------------------------------------------------------------
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void CancelarClick();
    void GravarClick();
    // The detail grid: bound by an opener to AuxGen (or a dedicated detail),
    // driven by its own toolbar.
    void LigaDetalhe(Consulta* detalhe);
    Consulta* consultaDetalhe() const;
    void IncluirAuxClick();
    void SalvarAuxClick();
    void CancelarAuxClick();
    void ExcluirAuxClick();
    void AlterarAuxClick();
    void RefreshClick();
    void Saida();
    void BtClonarClick();
    void BtDesbloqueioClick();

    // Controls by their component name ("BtIncluir", "Grid1", "Pg" ...).
    TImageGen* botao(const QString& nome) const { return botoes_.value(nome); }
    QTableView* Grid1 = nullptr;
    QTableView* DbgQuery = nullptr;
    QTabWidget* Pg = nullptr;
    QWidget* PgComplemento = nullptr;
    QWidget* PgQuery = nullptr;
    QFrame* PnIconis = nullptr;
    QFrame* PnGeral = nullptr;
    QPushButton* BtGeraNumero = nullptr;
    QPushButton* BtBloqueio = nullptr;
    QPushButton* BtDesbloqueio = nullptr;
    std::array<QFrame*, 5> PnLinhas{};
    std::array<QLabel*, SlotsComplementares> Lb{};
    std::array<EditDados*, SlotsComplementares> Db{};
    // The memo pages (PgMemo, PgMemo1..PgMemo5): the opener names the column
    // in the editor's hint and the caption of the page.
    std::array<MemoDados*, 6> DbMemo{};
    std::array<QWidget*, 6> PgMemo{};
    std::array<QLabel*, 4> Status{};
    int PgTag = 0;

    // The dataset the grid shows (null before DefineTabela).
    Consulta* consultaGrade() const { return consulta_; }
    // The window's grid model.
    ModeloConsulta* modeloGrade() const { return modelo_; }
    ModeloConsulta* modeloDetalhe() const { return modeloDetalhe_; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void montaTela();
    void montaPainelFiltro();
    // A button of a floating panel running one of the window's actions.
    QPushButton* botaoPainel(QWidget* painel, const char* nome, const char* texto, const char* dica,
                             void (TTabelasAdmin::*acao)());
    void montaPainelImpressao();
    void montaPainelPreco();
    // The four-up rows of a list into the scratch table; false when a row
    // could not be written (the executor showed why).
    bool preparaQuatroPorLinha(const QStringList& valores);
    // The header of the price table on the grid; false (message shown, the
    // action ended) when it may not run.
    bool confereCabecalhoPreco(bool selecionaColuna);
    // After a tool: the gauge hidden, the items reloaded, the items grid focused.
    void terminaFerramentaPreco();
    // The window's key handler for its grids and edits; true when the key was taken.
    bool teclaJanela(QObject* alvo, QKeyEvent* e);
    // The Enter a cell editor had, while it goes on to its grid: the editor
    // already wrote (or was refused) the cell on that key.
    const QKeyEvent* enterDoEditor_ = nullptr;
    bool colunaReal(bool detalhe) const;
    // Drags the filter and print panels by their title; true when the mouse event was taken.
    void enterNaGrade(bool detalhe);
    // The kit lines into the scratch table; false as above.
    bool preparaLinhasKit();
    void montaTotaisSint60A(TGenerico& g);
    // Reopens the grid's dataset with a statement: the generic dataset gets
    // the catalogue of its table again; the model stays bound.  False when
    // the statement could not be opened.
    bool reabre(Consulta* q, const QString& sql, const QString& tabela);
    // The filter page's texts, by component ("S" for a checked box).
    QHash<QString, QString> valoresFiltro(const PaginaFiltroTabela& p) const;
    void mostraBotao(const QString& nome, bool visivel);
    // Marks a record button by a rights key, whatever mark the reset left.
    void marcaDireito(const QString& nome, const QString& chave);
    bool botaoUsavel(const QString& nome) const;
    // Applies a row's rights in their order.
    void aplicaDireitos(const DefinicaoAbridor& d);
    // The layout a row gives before the binding, and what it asks after it.
    void preparaAbridor(const DefinicaoAbridor& d);
    void concluiAbridor(const DefinicaoAbridor& d, const QString& modo);
    QBoxLayout* corpo_ = nullptr;
    // Captions for the result centres and their accounts, keys hidden.
    void MostraTitulosCentros();
    void aplicaLayout();
    void escondeAba(QWidget* pagina, bool visivel);
    int somaLarguraColunas() const;

    std::unique_ptr<TTabela> tabela_;
    QHash<QString, TImageGen*> botoes_;
    Consulta* consulta_ = nullptr;
    ModeloConsulta* modelo_ = nullptr;
    ModeloConsulta* modeloDetalhe_ = nullptr;
    // The grids' current rows kept on their datasets' rows.
    CursorDaGrade* cursorGrade_ = nullptr;
    CursorDaGrade* cursorDetalhe_ = nullptr;
    CabecalhoColorido* cabecalho_ = nullptr;
    QString tabelaNome_;
    // The statement the opener bound the generic dataset to (Cancelar reopens it).
    QString sqlAbertura_;
    QHash<QString, QWidget*> camposFiltro_;
    QHash<QString, int> paginasFiltro_;
    QList<QImage> imagensFast_;
    void montaPaginaImagemFast();
    // A word processor with the page buttons at the left of its strip.
    EditorRicoDados* montaEditorWord(QWidget* pagina, const QString& sufixo, QPushButton** zoom, QPushButton** foto,
                                     QPushButton** preview, QPushButton** impressora, QPushButton** imprimir);
    QHash<QPushButton*, EditorRicoDados*> editorDoBotao_;
    void montaPaginaImagem();
    void montaPaginaTablet();
    // The data set the tablet page works on: the groups of the generic query or the kit.
    Consulta* consultaTablet() const;
    bool tabletPedido_ = false;  // the opener shows the tablet page
    void montaPaginasSite();
    // The picture column and size limit the picture page stands for now.
    QString colunaImagem_;
    int ladoImagem_ = 400;
    bool sites_ = false;
};

// Registers TTabelasAdmin and its openers with the form registry.
void RegistraTelasTabelas();
