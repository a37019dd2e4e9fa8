#pragma once
// TTabelaAgenda: the reception's appointment agenda.  One week of slot rows
// in seven day grids for one professional or for all, coloured by the
// slot's state; the booking panel with the four steps, clearing, deleting,
// transfer (F6), extra times, the patient search and the printed listings.

#include "platform/db/Consulta.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <memory>

class GradeDados;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class TImageGen;

class TTabelaAgenda : public QWidget {
    Q_OBJECT
public:
    explicit TTabelaAgenda(QWidget* parent = nullptr);
    ~TTabelaAgenda() override;

    // Shows the window non-modal on today's week.  `rotulo` "Cliente" or
    // "Local" relabels it for the module menus that book customers (the
    // second also calls the reason "Local").
    void Mostrar(const QString& rotulo = QString());

    // Top bar.
    QPushButton* LbProfissional = nullptr;
    QComboBox* CbProfissional = nullptr;
    // A click opens the calendar for the date.
    QLabel* LbEscolherDia = nullptr;
    QLineEdit* EdData = nullptr;
    // Picture buttons: the module's pictures when installed, else a face
    // that names what the button does.
    TImageGen *BtSair = nullptr, *BtDomingo = nullptr, *BtSabado = nullptr, *BtAdicionar = nullptr, *BtBusca = nullptr,
              *BtExcluir = nullptr, *BtLimpar = nullptr, *BtImprimir = nullptr, *BtAtualizar = nullptr,
              *BtTransferir = nullptr, *BtPerfil = nullptr, *BtPaciente = nullptr, *BtClientePotencial = nullptr;
    // Day columns, Monday first, in a pane that scrolls sideways when the
    // machine sets a width per day.
    QScrollArea* RolagemDias = nullptr;
    QWidget* PnDias = nullptr;
    std::array<QPushButton*, 7> BtDia{};
    std::array<GradeDados*, 7> Grade{};
    std::array<std::unique_ptr<Consulta>, 7> Dia;
    std::array<QDate, 7> Datas;

    // Booking panel.
    QGroupBox* PnMarcacao = nullptr;
    QLabel *LbMarcaData = nullptr, *LbMarcaProfissional = nullptr, *LbMarcaPaciente = nullptr, *LbMarcaPotencial = nullptr,
           *LbMotivo = nullptr, *LbConvenio = nullptr, *LbConvenioPotencial = nullptr, *LbAtendente = nullptr, *LbRetorno = nullptr,
           *LbCarimbos = nullptr;
    QLineEdit *EdPaciente = nullptr, *EdPotencial = nullptr, *EdTelefone = nullptr, *EdObservacao = nullptr;
    // The booked customer's photo.
    QLabel* ImFoto = nullptr;
    QComboBox* CbMotivo = nullptr;
    QCheckBox *CkGerado = nullptr, *CkAgendado = nullptr, *CkConfirmado = nullptr, *CkChegou = nullptr, *CkAtendimento = nullptr,
              *CkTerminou = nullptr;
    QPushButton *BtGravar = nullptr, *BtMarcaEsc = nullptr, *BtMarcaPaciente = nullptr, *BtMarcaPotencial = nullptr,
                *BtMarcaPerfil = nullptr;

    // Patient profile panel.
    QGroupBox* PnPerfil = nullptr;
    QLabel *LbPerfilNome = nullptr, *LbPerfilMotivo = nullptr, *LbPerfilIndicacao = nullptr, *LbPerfilStatus = nullptr,
           *LbPerfilProcedimentos = nullptr;
    QLineEdit *EdPerfilTelefone = nullptr, *EdPerfilEndereco = nullptr;
    QPushButton* BtPerfilGravar = nullptr;
    GradeDados* GradePerfil = nullptr;
    Consulta Procedimentos;

    // Extra time panel.
    QGroupBox* PnHorario = nullptr;
    QLineEdit* EdHora = nullptr;
    QPushButton* BtHoraSiga = nullptr;

    // Patient search panel.
    QGroupBox* PnBusca = nullptr;
    QLineEdit *EdBuscaCliente = nullptr, *EdBuscaPotencial = nullptr;
    QCheckBox* CkRetroativas = nullptr;
    QPushButton* BtBuscaSiga = nullptr;
    GradeDados* GradeBusca = nullptr;
    Consulta Busca;

    // Print panel.
    QGroupBox* PnImprimir = nullptr;
    QListWidget* LsListagem = nullptr;
    QCheckBox *CkMarcados = nullptr, *CkConfirmados = nullptr, *CkLivre = nullptr;
    QLineEdit *EdInicio = nullptr, *EdFim = nullptr;
    QPushButton* BtImprimirSiga = nullptr;

    int DiaAtual() const { return diaAtual_; }
    // The machine's width of a day column ("tamanhocelulaagenda"); 0: the
    // shown days share the window.
    int LarguraDia() const { return larguraDia_; }

public slots:
    void EscolheSemana();
    void AtualizarClick();
    void AtivarSabadoClick();
    void AtivarDomingoClick();
    void AbreMarcacao(int dia);
    void PacienteDigitado();
    void GravarClick();
    void FechaMarcacao();
    void EtapaClick(int etapa, bool marcado);
    void LimparClick();
    void ExcluirClick();
    void TransferirClick();
    void AdicionarClick();
    void HoraSigaClick();
    void BuscaClick();
    void BuscaSigaClick();
    void ImprimirClick();
    void ImprimirSigaClick();
    void PerfilClick();
    void PerfilGravarClick();
    void ProcedimentoEscolhido();
    // The customer desk or the prospect register; a name they hand back
    // goes into the booking panel's patient or prospect edit.
    void PacienteClick(bool potencial);
    // The pick list of customers (or prospects) under the edit.
    void AbreListaPaciente(bool potencial);
    // A patient written into a slot row: the phone from the customer's (or
    // prospect's) numbers, the customer's attendant, who booked and when.
    void RegraPaciente(Campo f, const QString& texto);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void reabreDia(int dia);
    void mostraColunas();
    void mostraFoto(const QString& nome);
    qint64 recnoAtual(int dia) const;
    QString apelido() const;
    bool confereCliente(const QString& nome, const QString& profissional);

    int diaAtual_ = 0;
    int diaMarcacao_ = -1;
    qint64 recnoMarcacao_ = 0;
    bool sabado_ = false, domingo_ = false;
    bool haMarcas_ = false;
    int larguraDia_ = 0;
    // The reasons' symbols, drawn before the patient's name.
    QHash<QString, QPixmap> simbolos_;
    bool bloqueioOrcamento_ = false, senhaOutroProfissional_ = false;
    QString diasBloqueio_;
};

void RegistraTelasAgenda();
