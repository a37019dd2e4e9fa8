#pragma once
// TCadastroVendedor, the users register: the list of staff (each row at once
// an employee, a salesperson and a user of the program), the row's tabs, the
// filter, the save with its checks, the rename cascade and the deletion, the
// rights editor and its tablet tree, the activities, accessible companies
// and routines, the pictures, the remote-password test, the e-mail list and
// the listings.  The writing rules live in registry/Vendedores.h and
// registry/DireitosUsuario.h; this screen asks its questions first and calls
// them.

#include "platform/db/Consulta.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class ModeloConsulta;
class TImageGen;
class EditDados;
class TImpGenerico03;

class TCadastroVendedor : public QWidget {
    Q_OBJECT
public:
    explicit TCadastroVendedor(QWidget* pai = nullptr);
    ~TCadastroVendedor() override;

    // Opens the register: with a name, filtered by it (with a control, shown
    // without blocking and the control focused; without one, modally);
    // without a name, the active staff.  Mode "senha" starts on "Internet".
    void EditarFuncionario(const QString& nome = QString(), QWidget* foco = nullptr, const QString& modo = QString());

    // Toolbar.
    void IncluirClick();
    void AlterarClick();
    void SalvarClick();
    void CancelarClick();
    void ExcluirClick();
    void SaidaClick();
    void ImprimirClick();
    void ListaEmailClick();

    // List and filter.
    void TituloClick(int coluna);
    void FiltroOffClick();
    void SigaFiltrarVendedorClick();
    void CancelaFiltroVendedorClick();
    void BtFiltrarLimparClick();
    void SaidaPesquisarClick();

    // Tabs.
    void PgVendedorChange();

    // Rights (tab "Direitos de uso no sistema" and the tablet tree).
    void MontaComboDireitos(const QString& modo);
    void LbTreeClick();
    void MontaTreeGlobal(const QString& grupo);
    void TreeDirClick();
    void TreeDirDblClick();
    void TreeTabletDblClick();
    void DireitoTotalClick();
    void NenhumDireitoClick();
    void Criardireitoatudo1Click();
    void Criardireitoszeradosparafediniragora1Click();
    void BtDireitosClonarClick();
    void MenuItem1Click();
    void BtEscolherVendedorSigaClick();
    void BtLocalizarClick();

    // Notes and SMS.
    void BtIncluirObsClick();
    void LbCelularClick();

    // Activities, companies.
    void BtAtividadeIncluirClick();
    void BtAtividadeSalvarClick();
    void BtAtividadeExcluirClick();
    void BtImportarSetorClick();
    void DbgAtividadeDblClick();
    void BtEmpresaIncluirClick();
    void BtEmpresaSalvarClick();
    void BtEmpresaExcluirClick();

    // Pictures and signature.
    void ImFotoAlterar(QWidget* alvo);
    void Comofunciona1Click();
    void AdicionarImagemClick();
    void LimparImagemClick();
    void CapturarAssinaturaClick();
    void LimparAssinaturaClick();

    // Remote password, e-mail list, listings.
    void TestarFormulaClick();
    void SigaListaEmailClick();
    void SigaImprimirClick();
    // The analytic listing: a card of sixteen captions and values per listed person.
    std::unique_ptr<TImpGenerico03> MontaImpressao();

    // The rows.
    Consulta Vendedor;
    Consulta Fotos;
    Consulta VendedorAtividade;
    Consulta VisiEmp;
    Consulta VendedorRotina;

    // The state kept besides the controls.
    QString CondicaoLista;
    QString ResumoFiltro;
    QString ColunaOrdem = QStringLiteral("Nome");
    QString NomeLembrado;

    QTableView* DbgVendedor = nullptr;
    QTabWidget* PgVendedor = nullptr;
    QHash<QString, QWidget*> Abas;  // by the tab's component name (PgSalario ...)
    QHash<QString, TImageGen*> Botoes;
    QHash<QString, QWidget*> Campos;  // the row's boxes by component name
    QLabel* Status = nullptr;
    QLineEdit* EditSenha = nullptr;
    // Filter panel.
    QFrame* PnFiltroVendedor = nullptr;
    QLineEdit *EdFtNome = nullptr, *EdFtSetor = nullptr, *EdFtFuncao = nullptr, *EdFtApelido = nullptr,
              *EdFtEmpresa = nullptr, *EdFtIdentidade = nullptr, *EdFtCpf = nullptr, *AniversarioInicio = nullptr,
              *AniversarioFim = nullptr, *AdmissaoInicio = nullptr, *AdmissaoFim = nullptr;
    QComboBox* CbFtMesContratacao = nullptr;
    QCheckBox *CkDemitido = nullptr, *CkAtivo = nullptr, *CkSalario = nullptr;
    // Rights.
    QListWidget* LbTree = nullptr;
    QTreeWidget* TreeDir = nullptr;
    QTreeWidget* TreeTablet = nullptr;
    QProgressBar* Progresso = nullptr;
    QFrame* PnProTablet = nullptr;
    QProgressBar* ProTablet = nullptr;
    QLineEdit* EdBusca = nullptr;
    QLineEdit* EdFiltroDireito = nullptr;
    QMenu* PoCopiarPerfil = nullptr;
    QFrame* PnPesquisar = nullptr;
    QLineEdit* EdVendedorClone = nullptr;
    QProgressBar* PrgClone = nullptr;
    // Side tabs.
    QTableView* DbgAtividade = nullptr;
    QTableView* DbgEmpresa = nullptr;
    QTableView* DbgRotina = nullptr;
    QPlainTextEdit* MeDescricaoAtividade = nullptr;
    QLineEdit* Transformado = nullptr;
    QLabel* LbNumero = nullptr;
    QLabel* LbSenhaCalculo = nullptr;
    QLabel *Im100 = nullptr, *Im48 = nullptr, *Im32 = nullptr, *Im22 = nullptr, *ImAssinatura = nullptr;
    QMenu* FotoBotaoDireito = nullptr;
    QWidget* AlvoFoto = nullptr;
    QFrame* PnImprimir = nullptr;
    QComboBox* CbTipoListagem = nullptr;
    QFrame* PnListaEmail = nullptr;
    QLineEdit* NomeLista = nullptr;
    QComboBox* CbSetor = nullptr;

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaTela();
    QWidget* montaAbas();
    void montaFiltro();
    void montaDireitos(QWidget* aba);
    void montaPaineis();
    void ligaCampos();
    void aplicaDireitos();
    void abreLista(const QString& sql);
    // Fills the sector choice from table setor.
    void preencheSetores();
    void Scroll();
    void Inclusao(Consulta& c);
    void AntesEditar();
    void AntesGravar();
    void Gravado(qint64 recno);
    void AtualizaFotos();
    void mostraFotos();
    void selecionaColuna(const QString& coluna);
    void mostraAba(const QString& aba);
    void tituloLista();
    QString texto(const char* campo) const;
    QString idVendedor() const { return texto("id_vendedor"); }
    qint64 recnoAtual() const;
    void marcaNo(QTreeWidget* arvore);
    void gravaLinhaPendente();
    void mostraStatus(const QString& texto);

    ModeloConsulta* modelo_ = nullptr;
    ModeloConsulta* modeloAtividade_ = nullptr;
    ModeloConsulta* modeloEmpresa_ = nullptr;
    ModeloConsulta* modeloRotina_ = nullptr;
    int observador_ = 0;
    bool editandoPorBotao_ = false;
    bool scrollLigado_ = false;
};

// Registers the users register with the form registry (the menus open it as
// TCadastroVendedor / EditarFuncionario).
void RegistraTelasCadastroUsuarios();
