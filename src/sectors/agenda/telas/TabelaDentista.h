#pragma once
// TTabelaDentista: the professionals register in its four variants (dental,
// pet clinic, law office, others), the weekly shift template, the slot
// generation panel "Montar Agenda" and the read-only slot view per weekday.

#include "platform/db/Consulta.h"

#include <QWidget>

#include <array>

class EditDados;
class GradeDados;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class ModeloConsulta;

class TTabelaDentista : public QWidget {
    Q_OBJECT
public:
    explicit TTabelaDentista(QWidget* parent = nullptr);
    ~TTabelaDentista() override;

    // Picks the variant, tests the view right, opens the data and shows the
    // window; false (window closed) without the right.
    bool EditarDentista(bool modal = false);

    QPushButton *BtSair = nullptr, *BtMontarAgenda = nullptr, *BtGravar = nullptr, *BtIncluir = nullptr, *BtEditar = nullptr,
                *BtCancelar = nullptr, *BtExcluir = nullptr;
    GradeDados* DbgDentista = nullptr;
    QTabWidget* Pg = nullptr;
    QWidget* TabHorario = nullptr;
    QWidget* TabAgendaTotal = nullptr;
    // Template edits by day (0 Monday) and period (0 morning).
    std::array<std::array<EditDados*, 3>, 7> EdInicio{}, EdFim{}, EdIntervalo{}, EdCadeiras{};
    EditDados* EdCpf = nullptr;
    EditDados* EdEmail = nullptr;
    QLabel* LbStatus = nullptr;
    // Generation panel.
    QGroupBox* PnMontar = nullptr;
    QLabel* LbProfissional = nullptr;
    QLabel* LbProgresso = nullptr;
    QLineEdit* MontarInicio = nullptr;
    QLineEdit* MontarFim = nullptr;
    QPushButton* BtMontarEnter = nullptr;
    QPushButton* BtMontarEsc = nullptr;
    // Slot view.
    QTabWidget* PgDias = nullptr;
    std::array<QTableView*, 7> DbgDia{};

    Consulta Dentista;
    Consulta Dia;

public slots:
    void GravarClick();
    void IncluirClick();
    void EditarClick();
    void CancelarClick();
    void ExcluirClick();
    void MontarAgendaClick();
    void MontarEnterClick();
    void ExcluirSlotClick();
    void MostraDia();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString palavra_, palavraPlural_;
    QString nomeAntigo_;
    bool inserindo_ = false;
    ModeloConsulta* modeloDia_ = nullptr;
};

void RegistraTelasDentista();
