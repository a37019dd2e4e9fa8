#pragma once
// The activity register: the tree of the activities the filter selects, the
// selected activity's pages, its progress rows, and the floating panels that
// filter, create, forward, comment, alert and conclude.  The rules live in
// organizer/ (FiltroAtividade, ArvoreAtividade, MovimentoAtividade); this
// window wires its widgets to them.

#include "organizer/Atividades.h"
#include "organizer/FiltroAtividade.h"

#include <QWidget>
#include <memory>

class Consulta;
class GradeDados;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TParlexOrganizerGestaoAtividade : public QWidget {
    Q_OBJECT
public:
    explicit TParlexOrganizerGestaoAtividade(QWidget* pai = nullptr);
    ~TParlexOrganizerGestaoAtividade() override;

    // Entry of the menus and openers: "FtRecno=<n>", "IncluirDocumento=...",
    // "IncluirCliente=..." set those fields first.
    void MostraTela(const QStringList& argumentos = {});
    void IncluirClick();

    // toolbar and tree
    QPushButton *BtSalvar{}, *Incluir{}, *FiltroOff{}, *BtAgenda{}, *BtAtivo{}, *Velocidade{}, *BtVisita{}, *BtSair{};
    QTreeWidget* TreeAtividade{};
    QPushButton *Excluir{}, *Refresh{}, *BtCancelar{};
    QTabWidget *PgEsquerdo{}, *PgSub{};
    QPlainTextEdit *RicAndamento{}, *RicCompleto{}, *MemoDescricao{}, *MemoSolucao{};
    GradeDados* DbgAcompanhamento{};
    QPushButton *BtCapturar{}, *BtExcluirAndamento{}, *BtAcompanhamento{}, *BtResponsabilizar{};
    // filter panel
    QFrame* PnFiltro{};
    QLineEdit *FtRecno{}, *FtCliente{}, *FtContato{}, *FtDocumento{}, *FtNumero{}, *FtAviso{}, *FtResumoProblema{},
        *FtAssunto{}, *FtEmpresa{};
    QLineEdit *InicioAbertura{}, *FimAbertura{}, *InicioConclusao{}, *FimConclusao{}, *Inicioalerta{}, *FimAlerta{};
    QComboBox *FtOperador{}, *CbTecnico{}, *FtSetor{}, *FtAcompanhamento{}, *FtPrioridade{};
    QCheckBox *CkAtraso{}, *CkNaoConcluido{}, *CkExibir50{};
    QRadioButton *RbNaoVisto{}, *RbPendente{}, *RbNaoCiente{}, *RbConcluido{}, *RbNaoConcluidoAnd{};
    QPushButton *BtFiltrar{}, *BtLimpar{}, *BtAnular{};
    // creation panel
    QFrame* PnInclusao{};
    QLineEdit *IncluirCliente{}, *IncluirProblema{}, *IncluirAssunto{}, *IncluirContato{}, *IncluirValor{},
        *IncluirDocumento{};
    QComboBox *IncluirPrioridade{}, *IncluirResponsavel{};
    QDateTimeEdit* IncluirPrazo{};
    QCheckBox* CkPrivado{};
    QPlainTextEdit* IncluirDescricaoProblema{};
    QListWidget *ListaNomes{}, *ListaSetores{};
    QTabWidget* PgCopia{};
    QPushButton* SigaInclusao{};
    // forwarding panel
    QFrame* PnNovoAndamento{};
    QLabel* LbResponsavel{};
    QComboBox* CbResponsavel{};
    QListWidget *EncNomes{}, *EncSetores{};
    QTabWidget* PgEncaminha{};
    QLineEdit* PrazoAcompanhamento{};
    QPlainTextEdit* MemoAndamento{};
    QPushButton* SigaEncaminha{};
    // attachments page
    GradeDados* DbgAtendAnexo{};
    QPushButton *BtEnviarAnexo{}, *BtTrazerAnexo{}, *BtRemoverAnexo{};
    // comment, alert and conclusion panels
    QFrame *PnAndamento{}, *PnPrimeiroLembrete{}, *PnConclusao{};
    QLabel *PnTitulo{}, *PnDisplayAlerta{}, *LbAlerta{}, *LbConclusaoAtividade{};
    QPlainTextEdit *DadosAndamento{}, *DadosConclusao{};
    QLineEdit *EdNovoPrazo{}, *AlertaData{};
    QPushButton *SigaComentario{}, *SigaAlerta{}, *SigaConclusao{};

    const TabelasAtividade& tabelas() const { return tabelas_; }
    const FiltroComposto& filtro() const { return filtro_; }
    Consulta* atividade() const { return atividade_.get(); }
    Consulta* andamentos() const { return andamento_.get(); }

    // The actions, as the buttons and keys run them.
    void FiltrarClick();
    void AtivoClick();
    void RefreshClick();
    void SelecionaAtividade(const QString& numero);
    // Leaving the customer field while the creation panel is shown.
    void SaiIncluirCliente();
    void SigaInclusaoClick();
    void ResponsabilizarClick();
    void AcompanhamentoClick();
    void SigaEncaminhaClick();
    void CapturarClick();
    void DuploCliqueAndamento(const QString& campo);
    void SigaComentarioClick();
    void SigaAlertaClick();
    void SigaConclusaoClick();
    // Double-click on the conclusion field of the details.
    void ConcluirPelosDetalhes();
    // Double-click on the return field of the conclusion panel (`doPainel`)
    // or on another field of the details: the return to the customer.
    void RetornarAoCliente(bool doPainel);
    // A click on a label of subjects, priorities or activity names
    // (its object name): that table's editor, for those with the right.
    void EditarTabela(const QString& rotulo);
    // The document images of the details: the activity's linked document
    // in its module, popped up at `onde` (screen coordinates).
    void AbreDocumentoAssociado(const QPoint& onde);
    // The calendar image beside the details' deadline: the creator's only.
    void CalendarioPrazo();
    // F3 (with the supervisor's release) or F4 in the details' customer
    // field: the customer desk, whose choice becomes the pending customer.
    void EscolheCliente(bool comLiberacao);
    // F3 (customers), F4 (prospects), F5 (resellers), F6 (suppliers) in the
    // creation panel's customer field.
    void PesquisaClienteInclusao(int tecla);
    // Double-click on the description: the complement panel, for the
    // creator or the responsible of an open activity.
    void ComplementarDescricao();
    // "Enviar" with the file chosen (empty: the open-file dialog asks),
    // "Trazer" and "Remover" on the selected attachment.
    void EnviarAnexoClick(const QString& arquivo = QString());
    void TrazerAnexoClick();
    void RemoverAnexoClick();
    Consulta* anexos() const { return anexo_.get(); }
    // The "Pagamento" page: the activity's receivables, the payment dialog
    // limited to instalments, and the listed receivables sent to the boletos.
    GradeDados* DbgRecPag{};
    QPushButton *BtBoleto{}, *BtPagamento{};
    void PagamentoClick();
    void BoletoClick();
    Consulta* recebimentos() const { return recebimento_.get(); }
    // The print panel: the listings over the filter and the service note.
    QPushButton* BtPreview{};
    QFrame* PnImprimir{};
    QListWidget* CbTipoListagem{};
    QPushButton* SigaImprimir{};
    void PreviewClick();
    void SigaImprimirClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void montaFiltro(QWidget* pai);
    void montaInclusao(QWidget* pai);
    void montaEncaminha(QWidget* pai);
    void montaPaineis(QWidget* pai);
    void carregaListas();
    void aplicaOpcoes();
    void reconstroiArvore();
    void mostraDetalhes();
    void leAndamentos();
    void leAnexos();
    void leRecebimentos();
    void imprimeListagem(const QString& tipo);
    void imprimeNotaServico();
    void imprimeOrdemExterna();
    void mostraPainel(QFrame* painel, QWidget* foco);
    QString numeroAtual() const;
    QString recnoLinha() const;
    bool linhaPropria() const;
    QStringList marcados(QListWidget* nomes, QListWidget* setores, QTabWidget* paginas) const;
    // A detail field typed into and left (or Enter): its rule decides, and a
    // refusal puts the record's value back.
    void alteraDetalhe(QLineEdit* edit);
    // A key that would change a detail field: false when it must be swallowed.
    bool aceitaTeclaDetalhe(QLineEdit* edit, QKeyEvent* tecla);

    TabelasAtividade tabelas_;
    FiltroComposto filtro_;
    std::unique_ptr<Consulta> atividade_, andamento_, anexo_, recebimento_, listagem_;
    QString setorResponsavel_;
    bool supervisor_ = false;
    bool verificandoCliente_ = false;
    QString avisosInclusao_;  // warnings found when the customer was left, kept in `situacao`
    // A refusal's message takes the focus, which would finish the edit again.
    bool alterandoDetalhe_ = false;
};

#include "organizer/telas/RegistroOrganizador.h"
