#pragma once
// TAgendaPosVenda, "Acompanhamento Pós Venda": the follow-up calls of
// `posvenda` with their contact dates and occurrences, the generation panel,
// the filter and the synthetic listing.  Rules in crm/PosVenda.h.  Menus
// open it through the form registry (entry "EditarCliente").

#include "crm/PosVenda.h"
#include "platform/db/Consulta.h"

#include <QWidget>

class ComboDados;
class EditDados;
class GradeDados;
class QFrame;
class QGroupBox;
class QLineEdit;
class QComboBox;
class QProgressBar;
class QPushButton;

class TAgendaPosVenda : public QWidget {
    Q_OBJECT
public:
    explicit TAgendaPosVenda(QWidget* pai = nullptr);
    ~TAgendaPosVenda() override;

    void EditarCliente();
    void MontaIndice(const QString& coluna);
    void PosVendaSigaClick();
    void SigaFiltroClick();
    void CancelarFiltroClick();
    void SigaImprimirClick();
    void InsertClick();
    // F3 on the customer column: the customer search, its choice into the row.
    void PesquisaClienteF3();
    void ExcluirClick();

    Consulta PosVenda;
    GradeDados* DbgPosVenda = nullptr;
    EditDados *DbVendedorPosVenda = nullptr, *DbVendedor = nullptr, *DbDataVenda = nullptr, *DbContato = nullptr,
              *DbTelefones = nullptr;
    ComboDados* DbSituacao = nullptr;
    QPushButton *BtExcluir = nullptr, *BtCancelar = nullptr, *BtInsert = nullptr, *BtSalvar = nullptr,
                *BtPreview = nullptr, *BtEsc = nullptr, *BtBusca = nullptr, *BtFiltro = nullptr, *BtRefresh = nullptr,
                *BtGerar = nullptr;
    // Generation panel.
    QGroupBox* PainelGerar = nullptr;
    QLineEdit *EdInicio = nullptr, *EdFim = nullptr, *EdCliente = nullptr, *EdFrequencia = nullptr, *EdDataFim = nullptr;
    QComboBox* CbVendedor = nullptr;
    QLineEdit* EdDias[5] = {};
    QProgressBar* Progresso = nullptr;
    // Filter panel.
    QGroupBox* PainelFiltro = nullptr;
    QLineEdit *FtCliente = nullptr, *FtVendedor = nullptr, *FtVendedorPosVenda = nullptr, *FtSituacao = nullptr,
              *FtContatoDe = nullptr, *FtContatoAte = nullptr, *FtVendaDe = nullptr, *FtVendaAte = nullptr;
    // Search panel.
    QFrame* PainelBusca = nullptr;
    QLineEdit* EdBusca = nullptr;

    const QString& condicao() const { return condicao_; }
    const QString& descricao() const { return descricao_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    QString condicao_, descricao_, ordem_ = QStringLiteral("DataPosVenda");
};

void RegistraTelasPosVenda();
