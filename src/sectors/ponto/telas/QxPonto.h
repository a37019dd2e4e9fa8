/*
 * Declares one form that keeps its two tabs, its queries and its permission flags in a single
 * object, so handlers on either tab work on the same state. The widgets are public pointers that
 * start null and can be used only once they have been assigned. The queries are held by value and
 * live exactly as long as the form. Public slots take the user's actions, while the private
 * methods load, calculate and total.
 */
#pragma once
// TPontoEletronico ("Ponto Eletrônico"): the punch station and the sheet of
// an employee's period with the corrections and the balance report.  Modal;
// frees itself when closed.

#include "platform/db/Consulta.h"
#include "sectors/ponto/Ponto.h"

#include <QMap>
#include <QWidget>

#include <array>

class ModeloConsulta;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class TPontoEletronico : public QWidget {
    Q_OBJECT
public:
    explicit TPontoEletronico(QWidget* parent = nullptr);
    ~TPontoEletronico() override;

    // The punch tab
    QTabWidget* Pg = nullptr;
    QWidget* TabRegistro = nullptr;
    QWidget* TabCompleto = nullptr;
    QComboBox* CbNome = nullptr;
    QLineEdit* SenhaAcesso = nullptr;
    QLabel* LbDataPonto = nullptr;
    QLabel* FotoPonto = nullptr;
    QGroupBox* GbManha = nullptr;
    QGroupBox* GbTarde = nullptr;
    // Both arrays have SlotsPonto entries, as EdCorrecao does, so valid indexes run from 0 to
    // SlotsPonto - 1. Entries are null until assigned.
    std::array<QLineEdit*, SlotsPonto> EdBatida{};
    std::array<QPushButton*, SlotsPonto> BtSiga{};
    QPushButton* BtEscRegistro = nullptr;

    // The sheet tab
    QComboBox* CbFuncionario = nullptr;
    QLineEdit* DataPonto = nullptr;
    QLineEdit* DataInicio = nullptr;
    QLineEdit* DataFim = nullptr;
    QLabel* FotoFicha = nullptr;
    QPushButton* BtMontar = nullptr;
    QPushButton* BtSalvar = nullptr;
    QPushButton* BtCancelar = nullptr;
    QPushButton* BtImprimir = nullptr;
    QPushButton* BtOcorrencia = nullptr;
    QPushButton* BtEscCompleto = nullptr;
    QTableView* DbgPonto = nullptr;
    QTableView* DbgAjustado = nullptr;
    std::array<QLineEdit*, SlotsPonto> EdCorrecao{};
    QLineEdit* DbMotivo = nullptr;
    QLineEdit* DbOcorrencia = nullptr;
    QLabel* DbUsuarioOcorrencia = nullptr;
    QLabel* LbPrevisto = nullptr;
    QLabel* LbRealizado = nullptr;
    QLabel* LbDebito = nullptr;
    QLabel* LbCredito = nullptr;
    QLabel* LbFaltas = nullptr;
    QLabel* LbForaHorario = nullptr;
    QLabel* LbAjustes = nullptr;
    QLabel* LbAjustesPercentual = nullptr;

    // Being members, these queries are destroyed before the QWidget base deletes the child
    // widgets, so a child's destructor must not read them.
    Consulta Ponto;
    Consulta DbPontoAjustado;
    Consulta ImpPonto;

    // The prepared punch (resultado NadaAPreparar when none).
    const BatidaPonto& batida() const { return batida_; }

public slots:
    void FormShow();
    void SenhaAcessoEnter();
    // A button's clicked signal carries only a bool, so each connection has to bind the slot
    // number itself.
    void SigaClick(int slot);
    void MontarClick();
    void SalvarClick();
    void CancelarClick();
    // With `imprimir` computes and prints; without, only refreshes "Ajustes".
    void PreviewClick(bool imprimir);
    void OcorrenciaClick();
    void PgChange();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Receives events only from objects on which this form was installed as a filter.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void carregaFuncionario(const QString& apelido);
    void mostraFoto(QLabel* destino);
    void carregaFrequencia();
    void mostraDiaPunch();
    void mostraCorrecaoAtual();
    void calculaLinha(Consulta& c);
    void totaliza();
    QDate inicio() const;
    QDate fim() const;
    QDateTime agora() const;

    Consulta vendedor_;
    ModeloConsulta* modeloPonto_ = nullptr;
    ModeloConsulta* modeloAjustado_ = nullptr;
    // Handed out by batida() as a const reference: a caller that keeps it sees later changes and
    // must not outlive the form.
    BatidaPonto batida_;
    // Reading a missing key with operator[] would insert a zero entry; value() leaves the map
    // unchanged.
    QMap<int, qint64> previstos_, realizados_;
    bool administra_ = false;
    bool alteraPrevisto_ = false;
    bool alteraCorrecao_ = false;
    bool mostrado_ = false;
};

void RegistraTelasPonto();
