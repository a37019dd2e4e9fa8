#pragma once
// TCadastroCliente, the customer register: the list of customers over the
// tabs of the current customer's record, its contacts and its animals; the
// opening by name from other screens (EditarCliente), the save with its
// rules and rename cascade, the deletion guards, the keyboard, the F3
// look-ups, the grid colours, the quick search and the filter.  The rules
// live in customers/Clientes.h, customers/ContatosAnimais.h and
// customers/FiltroClientes.h; this screen asks its questions and wires them.

#include "platform/db/Consulta.h"

#include <QHash>
#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class ComboDados;
class GradeDados;
class ImagemDados;
class QHBoxLayout;
class MemoDados;
class TImageGen;
class QProgressBar;
class QRadioButton;
class TGenerico01;
class TImpGenerico03;
struct ListagemCliente;

class TCadastroCliente : public QWidget {
    Q_OBJECT
public:
    explicit TCadastroCliente(QWidget* pai = nullptr);
    ~TCadastroCliente() override;

    // Opens the register: with a name that exists, only that customer,
    // modally; with a name that does not, a new customer of that name; mode
    // "M" (or a name) shows it modally unless a control to focus is given.
    void EditarCliente(const QString& fantasiaCliente = QString(), const QString& empresaCliente = QString(),
                       const QString& cpfNovo = QString(), const QString& modo = QString(),
                       QWidget* controleFoco = nullptr);

    // Toolbar (acting on TabelaAtiva).
    void IncluirClick();
    void GravarClick();
    void CancelarClick();
    void ExcluirClick();
    void RefreshClick();
    void SaidaClick();
    // Search and filter.
    void PesquisarClick();
    void SigaPesquisarClick();
    void SaidaPesquisarClick();
    void BtFiltroClick();
    void SigaFiltroClick(bool doBotao);
    void CancelaFiltroClick();
    void LimpaCamposClick();
    void SaidaFiltrarClick();
    void DbgClienteTitleClick(int coluna);
    void MontaIndice(const QString& campo);
    // The title's count of customers, read again after a save or a deletion.
    void mostraTotal();
    // The filter page's "Empresa" caption ticks every company, then unticks
    // them all; its "cliente desde" captions open the calendar.
    void LbFt14Click();
    void LbFt22Click();
    void LbFt23Click();
    // Help: F1 opens the contents, the right button the control's page.
    void HelpVisual(QWidget* controle);
    // Tabs.
    void PaginaChange();
    // Listings, labels and the e-mail list over the customers the grid shows.
    void ImprimirClick();
    void SigaImprimirClick();
    void SaidaImprimirClick();
    std::unique_ptr<TImpGenerico03> MontaImpressao();
    std::unique_ptr<TGenerico01> MontaImpressao1N(const ListagemCliente& tipo);
    void MalaDireta1Click();
    void GerarMalaDiretaClick();
    void ListaEmailClick(const QString& fonte);
    void SigaListaEmailClick();
    void SaidaListaEmailClick();
    // The cloud document, the clone, the contract and the SMS form.
    void BtNetEnviarClick(const QString& pdfEscolhido = QString());
    void BtNetTrazerClick();
    void BtNetVerClick();
    void BtClienteClonarClick();
    void BtContratoClick();
    void BtTorpedoClick();
    // The photo and the signature ("foto", "assinatura") and the current
    // animal's photo ("animal"): from a file (asked for when none is given),
    // from the clipboard, cleared.
    void CapturarFotoClick(const QString& coluna, const QString& arquivoEscolhido = QString());
    void AdicionarImagemClick(const QString& coluna);
    void LimparImagemClick(const QString& coluna);

    // The rows.
    Consulta Cliente;
    Consulta Contat;
    Consulta PetAnimal;

    // Form state.
    Consulta* TabelaAtiva = nullptr;
    QString FantasiaAnterior, FantasiaNova, LimiteAnterior, VencimentoAnterior;
    QHash<QString, QString> InicioEdicao;
    bool PodeAlterar = false;
    bool PodeAlterarCampos = false;
    double LimiteInicial = 0;
    QString FiltroSql, FiltroDescricao, OrdemExtra;
    int ColunaOrdem = 1;
    QString CampoOrdem = QStringLiteral("Empresa");

    GradeDados* DbgCliente = nullptr;
    GradeDados* DbgContato = nullptr;
    GradeDados* DbgPetAnimal = nullptr;
    ImagemDados* ImAnimal = nullptr;
    QTabWidget* Pagina = nullptr;
    QHash<QString, QWidget*> Abas;      // by caption
    QHash<QString, QWidget*> Campos;    // the record's boxes by column name (lower case)
    QHash<QString, MemoDados*> Notas;   // the several-line notes by column name (lower case)
    QHash<QString, QLabel*> Rotulos;    // their captions
    // The pictures beside "Pergunta 1" to "Pergunta 3": the questions' register.
    std::array<QLabel*, 3> ImPergunta{};
    QHash<QString, TImageGen*> Botoes;
    QLabel* Status = nullptr;
    QLabel* StatusInativo = nullptr;
    QLabel* LbTabelaPreco = nullptr;
    QLabel* LbConvenio = nullptr;
    // Price level 0 to 4 under the configured names; the extra sellers are
    // picked one at a time into their list.
    ComboDados* DbPreco = nullptr;
    QComboBox* CbVendedorAdicional = nullptr;
    MemoDados* DbVendedorAdicional = nullptr;
    // The one-page layout for restaurant and delivery work.
    QWidget* PgMorneta = nullptr;
    ComboDados* TipoClienteDedized = nullptr;
    ComboDados* VendedorDedized = nullptr;
    ComboDados* FormaPagamentoDedized = nullptr;
    QHash<QString, QWidget*> CamposRestaurante;  // by column name (lower case)
    // Search page.
    QFrame* PnPesquisar = nullptr;
    QLineEdit *EdCliente = nullptr, *EdRazaoSocial = nullptr, *BcCpf = nullptr, *BcCnpj = nullptr;
    // Filter page.
    QFrame* PnFiltro = nullptr;
    QHash<QString, QLineEdit*> Filtros;  // by component name (EdNomeCliente ...)
    QCheckBox *PessoaFisica = nullptr, *PessoaJuridica = nullptr;
    QListWidget* CbEmpresa = nullptr;
    QLabel* LbFt14 = nullptr;
    bool EmpresasMarcadas = false;  // what the next click on "Empresa" does: false ticks all
    // Print, label and e-mail list pages.
    QFrame* PnImprimir = nullptr;
    QListWidget* CbTipoListagem = nullptr;
    QFrame* PnMalaDireta = nullptr;
    QRadioButton *CkDestinatario = nullptr, *CkRemetente = nullptr;
    QLineEdit* QtdeEtiqueta = nullptr;
    QCheckBox *CkCobranca = nullptr, *CkUsarContato = nullptr;
    QProgressBar* ProgressoMala = nullptr;
    QFrame* PnListaEmail = nullptr;
    QLineEdit* NomeLista = nullptr;
    QCheckBox* CkPularlinha = nullptr;
    QProgressBar* ProgressoTxt = nullptr;
    QString FonteListaEmail;  // "Cliente" or "Contato"
    // The page "Arquivo Nuvens".
    QWidget* PgFtp = nullptr;
    QLabel *EdFtpEndereco = nullptr, *EdFtpPasta = nullptr;

protected:
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaTela();
    QWidget* montaAbas();
    QWidget* montaRestaurante();
    void preencheListas();
    void mostraAbaInclusao();
    void IncluiVendedorAdicional();
    void montaPesquisa();
    void montaFiltro();
    void montaSaidas();
    void montaArquivos();
    void abreDocumento(const QString& pdf);
    void mostraImagens();
    void gravaImagem(const QString& coluna, const QString& arquivo);
    // The animal's picture into its row, saved with `gravar`; false (told)
    // when that save failed.
    [[nodiscard]] bool poeImagemAnimal(const QByteArray& jpeg, bool gravar);
    QHBoxLayout* botoesImagem(QWidget* pai, const QString& coluna, const char* capturar, const char* adicionar,
                              const char* limpar);
    void ligaEventos();
    void ligaSeletores();
    void AbreSeletor(QLabel* rotulo);
    void AbreListaSuspensa(QWidget* caixa);
    void ConfirmaEmail(const QString& campoQuando);
    void GravarClickCliente();
    bool EnterNoRegistro(QWidget* w);
    void aplicaDireitos();
    void Scroll();
    void Inclusao(Consulta& c);
    void AntesEditar();
    void Alteracao();
    void AntesGravar();
    void AntesGravarAnimal();
    void limpaAnteriores();
    // Reads the customers again, back on the row of `recno` when given (else
    // on the row it was on); false after telling the person that the server
    // did not give them back, which would leave an empty grid as if the
    // customers were gone.
    bool releClientes(const QString& recno = QString());
    void mostraStatus(const QString& texto);
    void recusa(const QString& mensagem, const QString& aba, const QString& controle, const QString& coluna,
                const QString& tipo);
    void mostraAba(const QString& aba);
    void abreContatos();
    void mostraDescricoes();
    void abreAnimais();
    void preencheEmpresas();
    bool teclaTela(int tecla, Qt::KeyboardModifiers modificadores, GradeDados* grade);
    void pesquisaF3(GradeDados* grade);
    QString texto(const char* campo) const;
    qint64 recnoAtual() const;
    bool layoutRestaurante() const;

    bool incluindoPorBotao_ = false;
    bool scrollLigado_ = false;
    bool vendedorTravado_ = false;
};

// Registers the customer register with the form registry (the menus open it
// as TCadastroCliente / EditarCliente).
void RegistraTelasClientes();
