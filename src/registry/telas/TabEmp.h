#pragma once
// TTabelaEmpresa (" Tabela de Empresas do Grupo"): the companies of the
// group with their fiscal data, document counters and logo.  The rules, the
// rename that follows a new name into the business tables and the delete
// check live in registry/EmpresasGrupo; this window only binds them.

#include "platform/db/Consulta.h"

#include <QHash>
#include <QWidget>

class EditDados;
class GradeDados;
class ModeloConsulta;
class QLabel;
class QTabWidget;
class TImageGen;

class TTabelaEmpresa : public QWidget {
    Q_OBJECT
public:
    explicit TTabelaEmpresa(QWidget* pai = nullptr);
    ~TTabelaEmpresa() override;

    Consulta Empresa, EmpNumero;
    GradeDados* DbgEmpresa = nullptr;
    GradeDados* DbgNumero = nullptr;
    QTabWidget* PgConfig = nullptr;
    QLabel* Foto = nullptr;
    TImageGen* botao(const QString& nome) const { return botoes_.value(nome); }
    ModeloConsulta* modeloEmpresa() const;
    // The company name as it was when the edit of the current row began.
    QString NomeAnterior;

    void GravarClick();
    void CancelarClick();
    void IncluirClick();
    void ExcluirClick();
    void SaidaClick();
    void LogoJPGClick();
    // The numbering page follows the current company.
    void PgConfigChange();
    // Before an edit of either dataset: the right, and the name remembered.
    void EmpresaBeforeEdit();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void montaTela();
    void antesGravar(Consulta& c);
    void antesApagar(Consulta& c);
    bool usavel(const QString& nome) const;
    void mostraFoto();
    // Enter over the grid (or ending a cell's edit) in the given column.
    void enterNaGrade(int coluna);
    // Enter in an edit of the pages.
    void enterNoEditor(EditDados* ed);

    QHash<QString, TImageGen*> botoes_;
    bool incluindoPeloBotao_ = false;
};

// Registers TTabelaEmpresa with the form registry.
void RegistraTelaEmpresas();
