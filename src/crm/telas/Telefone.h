/*
 * A Qt widget's declaration: the queries, grids, buttons and tab pages are public members, while
 * the register being shown and the field list are private. The three queries are held by value,
 * which is why the query header is included; the widget classes are only forward declared because
 * they are used as pointers. The widget pointers start null, so code reaching in from outside must
 * not use them before they have been assigned.
 */
#pragma once
// The phone book "Agenda ": phones, address and e-mail of one register at a
// time, read-only where the register's own right says so; partners are kept
// here.

#include "crm/AgendaTelefone.h"
#include "platform/db/Consulta.h"

#include <QWidget>

class EditDados;
class GradeDados;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TAgenda : public QWidget {
    Q_OBJECT
public:
    explicit TAgenda(QWidget* pai = nullptr);
    ~TAgenda() override;

    Consulta Registro, Indica, Contat;
    GradeDados *DbgLista = nullptr, *DbgContato = nullptr;
    QLineEdit *EdPesquisa = nullptr, *EdEmail = nullptr;
    QPushButton *BtCliente = nullptr, *BtFornecedor = nullptr, *BtFuncionario = nullptr, *BtRevenda = nullptr,
                *BtPotencial = nullptr, *BtParceiro = nullptr, *BtIndicador = nullptr;
    QPushButton *Salvar = nullptr, *Incluir = nullptr, *Excluir = nullptr, *BtSiga = nullptr;
    QTabWidget* Paginas = nullptr;

    RegistroAgenda registro() const { return registro_; }
    EditDados* campo(const QString& coluna) const;

public slots:
    void MostraRegistro(RegistroAgenda registro);
    void PesquisaNome(const QString& texto);
    void SalvarClick();
    void IncluirClick();
    void ExcluirClick();
    void SigaEmailClick();

private:
    void carregaCliente();
    // The register held before any other is chosen; registro() returns this value.
    RegistroAgenda registro_ = RegistroAgenda::Funcionario;
    QWidget *paginaDados_ = nullptr, *paginaContato_ = nullptr, *paginaIndicador_ = nullptr;
    // Column name paired with its editor. A list, unlike a map, keeps insertion order and would
    // accept the same column twice.
    QList<QPair<QString, EditDados*>> dados_;
    QLabel *rotuloExtra_ = nullptr, *rotuloFax_ = nullptr, *rotuloUf_ = nullptr;
};

void RegistraTelaAgenda();
