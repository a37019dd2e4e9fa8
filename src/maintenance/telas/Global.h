#pragma once
// The configuration editor: a navigation tree of the pages on the left, the
// chosen page on the right, and the top bar with the save, the tree search
// and the exit.  The ordinary settings of a page are drawn from the settings
// catalogue (maintenance/CatalogoConfig.h); option trees, the country, the
// activity list and the automatic login's password are the pages' own.

#include "maintenance/ConfiguracaoGlobal.h"

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>

#include <functional>

class QLabel;
class QLineEdit;
class QComboBox;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class ComboDados;
class GradeDados;
class ImagemDados;
class QRadioButton;
class QTabWidget;
class EditorRicoDados;
class QTimer;
class QToolButton;
class QVBoxLayout;
class TesteLeitorSerial;
struct CampoConfig;

class TConfiguracaoGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TConfiguracaoGlobal(QWidget* pai = nullptr);
    ~TConfiguracaoGlobal() override;

    // The control whose picture the company logo replaces when the editor
    // closes (none from the menu).
    void MontaTela(QLabel* figura);

    RegistrosConfig& Registros() { return registros_; }
    // The page by name, without regard to case; nullptr when there is none.
    QWidget* Pagina(const QString& nome) const;
    QString PaginaAtiva() const;
    // Chooses a navigation entry, as a click on the tree does.
    void EscolheEntrada(const QString& entrada);
    // The edit of a setting ("configgrl.caixavendedor").
    QWidget* CampoConfigurado(const QString& tabela, const QString& coluna) const;
    // Builds a page tree when it is empty; the number of leaves matching the
    // search text.
    int MontaTreeGlobal(QTreeWidget* arvore);
    void MontaTreeVm();

    // The file dialogs of the pages (folders, pictures, programs); tests put
    // in their own.  Empty when the user cancelled.
    std::function<QString(const QString& titulo, const QString& filtro, const QString& inicio)> escolheArquivo;
    QString EscolheArquivo(const QString& titulo, const QString& filtro, const QString& inicio);
    // The picture viewer of a picture file (tests put their own).
    std::function<void(const QString& arquivo)> visualizaImagem;
    void VisualizaImagem(const QString& arquivo);

    QTreeWidget* tree = nullptr;
    QStackedWidget* PgConfig = nullptr;
    QPushButton* GravarConfig = nullptr;
    QPushButton* Del = nullptr;
    QPushButton* Saida = nullptr;
    QLabel* LbLocalizar = nullptr;
    QLineEdit* EdLocalizar = nullptr;
    QComboBox* CbPais = nullptr;
    QLineEdit* EdSenhaLogin = nullptr;
    QListWidget* ListaAtividades = nullptr;
    QComboBox* CbAtividade = nullptr;
    // Page "Balança".
    ComboDados* CbBalanca = nullptr;
    ComboDados *CbBaud = nullptr, *CbDados = nullptr, *CbParada = nullptr, *CbParidade = nullptr;
    QLabel* LbParada = nullptr;
    QPushButton* CxCfBtRestauraBalanca = nullptr;
    // Page "Leitor Serial".
    QPushButton* CxCfBtTestarLeitor = nullptr;
    QLineEdit* EdResultadoLeitor = nullptr;
    TesteLeitorSerial* ComPort1 = nullptr;
    // Page "Impressão Extra".
    GradeDados* DbgImpressao = nullptr;
    // Page "Importar TXT".
    QListWidget* LxArquivo = nullptr;
    QListWidget* CkCampo = nullptr;
    QLineEdit *EdDescartar = nullptr, *EdPosicao = nullptr, *EdComprimento = nullptr;
    // Page "Logomarca".
    ImagemDados* ImLogo = nullptr;
    QPushButton* BtLogo = nullptr;
    // Page "Oficina": the kind buttons and the printouts offered.
    QList<QRadioButton*> RbOficina;
    QListWidget* CkImp = nullptr;
    // Page "Movimentação de Estoque", sub-page "Impressão e Conversão": the
    // movement types and, for the chosen one, the layouts and conversions the
    // sales screen offers.
    ComboDados* DbImpressaoPadraoMovimento = nullptr;
    QListWidget* TipoMovimentacao = nullptr;
    QListWidget* TipoImpressao = nullptr;
    QListWidget* TipoConversao = nullptr;
    // Page "Botões de Atalho": the pictures of the five shortcut buttons.
    QList<QLabel*> ImBotao;
    // Page "Clínica": the clinic's logo file.
    QLabel* ImLogoDental = nullptr;
    // Page "Morneta": the counter picture beside its path.
    QToolButton* ImBalcao = nullptr;
    // Page "Timbrado": the letterhead's top and bottom.
    ImagemDados *ImTimbradoTopo = nullptr, *ImTimbradoRodape = nullptr;
    // Page "Micro Local": the caption that opens the machine-number form.
    QLabel* LbNumeroMaquina = nullptr;
    // Page "Contrato": the four contract models, each with the customer of
    // its test print.
    QTabWidget* PgContrato1 = nullptr;
    QList<QLineEdit*> EdClienteContrato;
    QList<EditorRicoDados*> ModeloContrato;
    // How a model's preview runs (the report engine's template preview);
    // tests put their own.
    std::function<bool(const QString& modelo, const QString& titulo1, const QString& titulo2, const QString& titulo3)>
        executaContrato;
    // The font dialog of "Fonte"; false when cancelled.  Tests put their own.
    std::function<bool(QFont& fonte)> escolheFonte;
    // Page "Replicação".
    GradeDados* DbgSincronia = nullptr;

public slots:
    void FormShow();
    void treeChange();
    void PgConfigChange();
    void GravarConfigClick();
    void SaidaClick();
    void CbBalancaChange();
    void CxCfBtRestauraBalancaClick();
    void CxCfBtTestarLeitorClick();
    void BtImpExtraIncluirClick();
    void BtImpExtraSalvarClick();
    void BtImpExtraExcluirClick();
    void BtImpExtraDesignClick();
    void LxArquivoClick();
    void CkCampoClickCheck();
    void GravarImportacaoClick();
    void BtSincroniaIncluirClick();
    void BtSincroniaSalvarClick();
    void BtSincroniaExcluirClick();
    void BtLogoClick();
    void CkCarroClick();
    void CkImpClickCheck();
    void TipoMovimentacaoClick();
    void TipoImpressaoClickCheck();
    void TipoConversaoClickCheck();
    void EscolheIcone(int botao);
    void LimparBotar();
    void EscolheExecutavel();
    void ImagemClick();
    void ImBalcaoClick();
    void LbNumeroMaquinaClick();
    // "Grade": a caption opens the register of its description table.
    void LbTituloGradeClick(int qual);
    // "Boleto bancário": the cheque and booklet layout editors.
    void ConfigurarChequeClick();
    void ConfigurarCarneClick();
    void PreviewContratoClick(int modelo);
    void FonteContrato1Click();

protected:
    void showEvent(QShowEvent* evento) override;
    void done(int resultado) override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    QWidget* montaPagina(const QString& entrada);
    QWidget* montaCampo(const CampoConfig& c, QWidget* pai);
    void montaBalanca(QWidget* pagina, QVBoxLayout* v);
    void montaLeitor(QWidget* pagina, QVBoxLayout* v);
    void montaImpressaoExtra(QWidget* pagina, QVBoxLayout* v);
    void montaImportacao(QWidget* pagina, QVBoxLayout* v);
    void montaReplicacao(QWidget* pagina, QVBoxLayout* v);
    void montaSom(QWidget* pagina, QVBoxLayout* v);
    // The folder button: the chosen folder into the column (the law office's
    // saved at once); false (shown) when that save failed.
    [[nodiscard]] bool escolhePasta(const QString& tabela, const QString& coluna);
    void montaLogomarca(QWidget* pagina, QVBoxLayout* v);
    void montaOficina(QWidget* pagina, QVBoxLayout* v);
    void mostraOficina();
    void montaMovimentacao(QWidget* pagina, QVBoxLayout* v);
    void mostraMovimentacao();
    // A picture control that takes a pasted picture into its column.
    void aceitaColagem(QWidget* imagem, const QString& tabela, const QString& coluna);
    void montaContratos(QWidget* pagina, QVBoxLayout* v);
    void legendaContratos();
    void montaAtalhos(QWidget* pagina, QVBoxLayout* v);
    void mostraAtalhos();
    void montaClinica(QWidget* pagina, QVBoxLayout* v);
    void mostraLogoDental();
    void montaTimbrado(QWidget* pagina, QVBoxLayout* v);
    void mostraBalcao();
    void gravaMarcacoes(QListWidget* lista, const QString& coluna, QStringList& copia, const QStringList& catalogo);
    // Tells that a row written at once was not (its server's message).
    void avisaNaoGravado(const Consulta& linha);
    QTreeWidget* novaArvore(const QString& nome, QWidget* pai);
    void arvoreDuploClique(QTreeWidget* arvore, QTreeWidgetItem* item);
    void localiza();
    // Shows the page a control lives on, its entry chosen in the page list.
    void mostraPaginaDe(QWidget* controle);
    void saidaCampo(QWidget* campo);
    void entradaCampo(QWidget* campo);
    void mostraAtividades();
    void FormClose();
    void CarregaLabelImposto();

    QHash<QString, QWidget*> paginas_;           // page name in lower case
    QHash<QString, QWidget*> campos_;            // "table.column" in lower case
    QList<QWidget*> todosCampos_;                // every edit of a setting, on every page
    QHash<QString, QTreeWidget*> arvores_;       // tree name
    QPointer<QTreeWidget> arvoreBusca_;
    QPointer<QLabel> figura_;
    QList<QIcon> figuras_;
    QTimer* cliqueBotao1_ = nullptr;  // a click on the first button waits for a double click
    bool ignoraSoltura_ = false;
    bool mostrado_ = false;
    bool fechado_ = false;
    // The save checks the look-up fields itself: the focus it takes from the
    // box being typed in does not check that box too.
    bool gravando_ = false;
    // The look-up box whose text was last refused, and that text: told once,
    // not again while it stays as it is.
    QPointer<QWidget> caixaRecusada_;
    QString textoRecusado_;
    // Last: the datasets go first, while the maps their widgets' events
    // reach here still exist.
    RegistrosConfig registros_;
};

void RegistraTelasConfiguracao();
