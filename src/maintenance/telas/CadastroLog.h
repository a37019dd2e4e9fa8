#pragma once
// TCadastroLog ("Log de Atividades"): the activity log of a span of months,
// filtered into a temporary table of the viewer's own connection, shown in a
// grid with the detail of the current row, sorted by a title click and
// printed as a listing.

#include "maintenance/LogAtividades.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

#include <QWidget>

class ModeloConsulta;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QTextEdit;

class TCadastroLog : public QWidget {
    Q_OBJECT
public:
    explicit TCadastroLog(QWidget* parent = nullptr);
    ~TCadastroLog() override;

    void EditarLog();

    QPushButton* BtPreview = nullptr;
    QPushButton* BtFiltro = nullptr;
    QPushButton* BtSaida = nullptr;
    QPushButton* BtCalculadora = nullptr;
    QTableView* DbgLog = nullptr;
    QTextEdit* DbDetalhe = nullptr;
    QGroupBox* PnFiltroLog = nullptr;
    QComboBox* LogFiltroOperacao = nullptr;
    QLineEdit* LogFiltroUsuario = nullptr;
    QLineEdit* LogFiltroEmpresa = nullptr;
    QLineEdit* LogFiltroTexto = nullptr;
    QComboBox* LogFiltroSistema = nullptr;
    QLineEdit* LogFiltroInicio = nullptr;
    QLineEdit* LogFiltroFim = nullptr;
    QPushButton* BtFiltrar = nullptr;
    QPushButton* BtEscFiltro = nullptr;
    QPushButton* BtCancelar = nullptr;

    Consulta Log;
    // The months the last search read.
    QStringList mesesLidos() const { return meses_; }
    QString descricaoFiltro() const { return descricao_; }

public slots:
    void FiltrarClick();
    void CancelarClick();
    void TituloClick(int coluna);
    void BtPreviewClick();
    // Hides the filter and goes back to the grid's first column.
    void FechaFiltro();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void abre(const QString& sql);
    void mostraDetalhe();

    Conexao privada_{QStringLiteral("CadastroLog")};
    ModeloConsulta* modelo_ = nullptr;
    QString resultado_;
    QString coluna_ = QStringLiteral("data");
    QString descricao_;
    QStringList meses_;
    bool avisou_ = false;
};

void RegistraTelaCadastroLog();
