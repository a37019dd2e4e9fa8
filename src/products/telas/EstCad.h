#pragma once
// The product register "Cadastro de Estoque" (TEstoqueCadastro): the product
// grid over the data module's list, the pages of the current product, the
// tool bar's commands, the filter panel and the keyboard.  The rules live in
// TEstoqueArquivos (products/EstDb.h), the filter in products/FiltroEstoque.h
// and the keys in products/AtalhosCadastro.h.
#include "products/AtalhosCadastro.h"
#include "products/FiltroEstoque.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QWidget>

#include <memory>

class GradeDados;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TEstoqueArquivos;
class Consulta;

class TEstoqueCadastro : public QWidget {
    Q_OBJECT
public:
    explicit TEstoqueCadastro(QWidget* pai = nullptr);
    ~TEstoqueCadastro() override;

    // Opens the list (FormShow); false when it could not be opened (the form closes).
    bool Abre();

    // --- state ---
    QString CamposSelect = QStringLiteral("*");
    QString OrdemCampo = QStringLiteral("Codigo");
    int OrdemIndice = 1;
    // The current condition, shared with the data module and the openers.
    std::shared_ptr<CondicaoFiltro> Filtro;
    std::unique_ptr<TEstoqueArquivos> Arquivos;
    Consulta* QueryAtual = nullptr;

    // --- commands ---
    void BtIncluirClick();
    void BtAlterarClick();
    void ExcluirClick();
    void BtGravarClick();
    void CancelarClick();
    void BtFiltroClick();
    // Runs the filter; `remetente` null: the panel stays open (Alt+S);
    // the Preview button also prints.
    void FiltroSigaClick(QObject* remetente);
    void CancelaFiltroClick();
    void LimpaCamposClick();
    // Unticks every company (picture 5 → 6) or ticks them all (6 → 5).
    void ImEmpresaEstoqueClick();
    void DbgEstoqueTitleClick(const QString& campo);
    void DefineImprimir();
    void SaidaObjetosClick();
    void BtReferenciaClick();
    // Opens the register filtered, the way other screens do: code and company.
    void FiltraPorProduto(const QString& codigo, const QString& empresa);
    // The register as the XML purchase's association opens it: the filter,
    // clone, preview, delete, label and include commands off, the code read
    // only and the product put into edit at once.
    void ModoImportacaoXml();
    // "Saída": while the XML purchase's product is being edited, asks first.
    void SaidaClick();
    bool Atalho(int tecla, Qt::KeyboardModifiers mods);
    // The filter boxes as the filter reads them.
    CaixasFiltroEstoque CaixasFiltro() const;

    // --- field entry and look-ups ---
    // Entering a box: its drop-down list, or the tax situation search.
    void EntraCaixa(QWidget* caixa);
    // A label (or its folder picture) that opens a table's editor.
    void RotuloClick(const QString& controle);
    // The tax situation search of the product's company (consumer's or not).
    void LbSituacaoTributariaClick(bool consumidor);
    // The Simples Nacional situations (CSOSN) of the product's company, into
    // `tributariasimples`; entering the box opens it for a Simples Nacional
    // company.
    void LbCsosnClick();
    // F3 on the grid's current column.
    void PesquisaGrade(GradeDados* grade);
    // Enter on one of the register's grids.
    void EnterGrade(GradeDados* grade);
    // Leaving a date box of the filter: a wrong date is refused.
    void TesteData(QLineEdit* caixa);
    // The calendar of a date label: a filter box or a promotion date.
    void CalendarioRotulo(QWidget* rotulo);
    // The supplier search of the filter's supplier label.
    void LbFornecedorFiltroClick();

    // --- widgets the tests and callers reach ---
    GradeDados* DbgEstoque;
    QTabWidget* Pagina;
    QStatusBar* Status;
    QLabel* StatusPainel;  // its first panel: "Inclusão", "Alteração", "Gravado"
    QFrame* PnFiltro;
    QHash<QString, QPushButton*> Botoes;
    QLineEdit *CodigoFiltro, *CodigoFabricaFiltro, *DescricaoFiltro, *GrupoFiltro, *SubGrupoFiltro, *LocalFiltro,
        *Extra1Filtro, *Extra2Filtro, *Extra3Filtro, *FornecedorFiltro, *RegistroFiltro, *MenorVenda, *MaiorVenda,
        *MenorCompra, *MaiorCompra, *InicioAtualizado, *FimAtualizado, *InicioCompraFiltro, *FimCompraFiltro,
        *EdCodigoReferencia;
    QPlainTextEdit* FornecedorMemo;
    QListWidget* CbEmpresaEstoque;
    QComboBox *CbTipoProduto, *CbPesavel, *CbAtivo, *ComoFiltrar, *SituacaoSaldo;
    QCheckBox* CkPromocao;
    QLabel* LbEmpresaFiltro;
    QPushButton *FiltroSiga, *Preview, *LbMetodoFiltro;
    // The editor of each product column on the pages.
    QHash<QString, QWidget*> Editores;
    // The page grids.
    GradeDados *DbgGradeNovo = nullptr, *DbgEstoqueUnidade = nullptr, *DbgCotacao = nullptr, *DbgPrecoHora = nullptr,
               *DbgComissao = nullptr;
    // The boxes that show costs (hidden without the right VerCustos).
    QList<QWidget*> Custos;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void montaBarra();
    void montaGrade();
    void montaPaginas();
    void montaFiltro();
    void ligaTela();
    void paginaMudou(int indice, bool entrada = true);
    void salvaProdutoEMonta(void (TEstoqueArquivos::*monta)());
    void abreLista(const QString& sql);
    void coloreTitulos();
    EstadoAtalho estadoAtalho() const;
    void mostraEstadoFiltro();
    bool teclaGrade(GradeDados* grade, int tecla, Qt::KeyboardModifiers mods);
    bool teclaComboFiltro(QObject* objeto, int tecla, Qt::KeyboardModifiers mods);
    void focaPorNome(const QString& nome);
    bool poeProdutoEmEdicao();
    bool TabelaIbptExiste();
    void CarregaTabelaCest();

    int imagemEmpresa_ = 5;
    bool aberto_ = false;
    // The company search edits the product without the edit check.
    bool semChecarEdicao_ = false;
    bool salvaAgendada_ = false;  // a save of the product before its lines waits to run
    QObject* observador_ = nullptr;
};

// Registers the register and its entries with the form registry.
void RegistraTelaCadastroEstoque();
