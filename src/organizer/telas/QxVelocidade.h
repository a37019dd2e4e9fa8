#pragma once
// TQxVelocidade (" Statistica de Atividades da Zelvar"): the organizer's
// statistics for a period typed on top, in four pages: mean durations per
// responsible user and company with their activities, the activity types,
// the state of the attendance, and the ranking by points per day.

#include "organizer/EstatisticaAtividade.h"
#include "platform/db/Consulta.h"

#include <QWidget>

#include <memory>
#include <vector>

class GradeDados;
class QChartView;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TQxVelocidade : public QWidget {
    Q_OBJECT
public:
    explicit TQxVelocidade(QWidget* pai = nullptr);
    ~TQxVelocidade() override;

    QLineEdit *GraficoInicio, *GraficoFim;
    QPushButton *SigaGrafico, *Esc;
    QTabWidget* PageControl;
    GradeDados *DbgResponsavel, *DbgEmpresa, *DbgAtividades, *DbgRanking;
    QLabel* PnMediaEmpresa;
    // Tempo Médio: Responsável, Tempo Médio; Atividades: two pies;
    // Situação do Atendimento: Não Ciente, Não Visto, Pendente, Concluído,
    // Criação; Médias e Ranking.
    QChartView *GrResponsavel, *GrTempoMedio, *GrAtividades, *GrVentro, *GrNaoCiente, *GrNaoVisto, *GrPendente,
        *GrConcluido, *GrCriacao, *GrRanking;

    EstatisticaAtividade& estatistica() { return estatistica_; }

public slots:
    void SigaGraficoClick();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void mostra(QChartView* vista, const QString& tabela, const QString& rotulo, const QString& x, const QString& y,
                bool pizza, const QString& titulo);
    void atividadesDoResponsavel();
    EstatisticaAtividade estatistica_;
    // Each grid's and chart's rows (shared connection; the ranking on Tmp).
    std::vector<std::unique_ptr<Consulta>> consultas_;
    Consulta *responsaveis_ = nullptr, *empresas_ = nullptr, *atividades_ = nullptr, *ranking_ = nullptr;
};
