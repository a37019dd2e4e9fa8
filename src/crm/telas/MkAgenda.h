#pragma once
// TAgendaVisita, the visit board: a week of visits by seller and hour, the
// panel that schedules, changes, confirms, concludes and deletes a visit,
// and the print panel of the scheduled-customers listing.  The rules live in
// crm/AgendaVisitas.h; this is the window over them.  Menus open it through
// the form registry ("TAgendaVisita", entry "AgendaExecutar" with the
// user's full name).

#include "crm/AgendaVisitas.h"
#include "platform/db/Consulta.h"

#include <QWidget>

class GradeDados;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TGenerico02;

class TAgendaVisita : public QWidget {
    Q_OBJECT
public:
    explicit TAgendaVisita(QWidget* pai = nullptr);
    ~TAgendaVisita() override;

    // Loads the staff, preselects the name (none when absent), sets the week
    // to today and shows the board, built at once when a seller is chosen.
    void AgendaExecutar(const QString& vendedor);
    void BtMontarClick();
    void MontaPrincipal();
    // A weekday cell (row, field "cliseg" ... "clidom") or, with an empty
    // field, the "Incluir" button: opens the edit panel.
    void AbrePainel(int linha, const QString& campo);
    void SigaDadosClick(bool incluirNovo);
    void BtConfirmadoClick();
    void BtExcluirClick();
    void DbDataConclusaoDblClick();
    void SigaAndamentoClick();
    void BtImprimirClick();
    void SigaImprimirClick();
    void DocumentoAssociadoClick();

    const QDate& segunda() const { return segunda_; }
    const QString& tabelaQuadro() const { return tabelaQuadro_; }
    bool alteracao() const { return alteracao_; }
    const VisitaAgenda& visita() const { return visita_; }

    QLineEdit* DataInicial = nullptr;
    QComboBox *CbVendedor = nullptr, *CbSetor = nullptr;
    QPushButton *BtMontar = nullptr, *BtIncluir = nullptr, *BtImprimir = nullptr, *BtFiltro = nullptr,
                *BtRefresh = nullptr;
    QLabel *LbVendedor = nullptr, *LbSetor = nullptr;
    GradeDados* DbgAgenda = nullptr;
    QFrame* PainelFiltro = nullptr;

    // The edit panel.
    QGroupBox* PainelDados = nullptr;
    QTabWidget* Paginas = nullptr;
    QLineEdit *EdCliente = nullptr, *EdClientePotencial = nullptr, *EdVendedor = nullptr, *DbHoraInicio = nullptr,
              *DbDataConclusao = nullptr, *DbValor = nullptr, *DbContato = nullptr, *DbLocal = nullptr,
              *DbDocumento = nullptr, *Marcou = nullptr, *Confirmou = nullptr;
    QPlainTextEdit *EdObservacao = nullptr, *DbConclusao = nullptr;
    // The magnifiers beside the observation and the conclusion.
    QPushButton *BtLupaObservacao = nullptr, *BtLupaConclusao = nullptr;
    // Page "Parlex": picked for the user's reference, never stored with the visit.
    QLineEdit *DbAtividade = nullptr, *DbAssunto = nullptr, *DbAtendimento = nullptr;
    QPushButton *BtConfirmado = nullptr, *BtIncluirNovo = nullptr, *BtGravar = nullptr, *BtExcluir = nullptr,
                *BtEscDados = nullptr;
    QGroupBox* GbCliente = nullptr;
    QLabel* DadosCliente = nullptr;
    // The comment panel.
    QFrame* PainelComentario = nullptr;
    QPlainTextEdit* DadosObservacao = nullptr;

    // The print panel.
    QGroupBox* PainelImpressao = nullptr;
    QComboBox *CbVendedorImpressao = nullptr, *CbTipoListagem = nullptr;
    QLineEdit *DataInicioImp = nullptr, *DataFimImp = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void aplicaRotulos();
    void leVisita();
    void escreveVisita();
    void habilitaCampos(bool habilita);
    // The customer group from the first row of `tabela` ("cliente" or
    // "clipot") whose trade name matches `condicao` (" where ...").
    void mostraCliente(const QString& tabela, const QString& condicao);
    void entrouNoCampo(QObject* campo);
    void saiuDoCliente(QLineEdit* campo);
    void abreLista(QLineEdit* campo, const QString& tabela, const QString& conexao, const QString& coluna,
                   const QString& filtro, QWidget* focoEscolha, QWidget* focoCancela = nullptr);
    void lupa(QPlainTextEdit* memo, const QString& titulo);
    void fechaPainel();
    void focaCampo(CampoVisita campo);
    bool direitoAlterar();
    // The day, seller and start a new appointment from "Incluir" is proposed
    // with: the current cell's day, seller and hour; without one, the day
    // chosen above the board and its seller.
    QDate diaDaInclusao(QString* vendedor, QString* hora) const;

    QDate segunda_;
    QString tabelaQuadro_;
    QString ordem_ = QStringLiteral("vendedor,datainicio");
    Consulta quadro_;
    VisitaAgenda visita_;
    bool alteracao_ = false;
};

// The listing's layout on the generic two-level form: sellers with their
// visit count, the visits under each.
void PreparaListagemAgendados(TGenerico02& g, Consulta* vendedores, Consulta* visitas);

void RegistraTelasAgendaVisita();
