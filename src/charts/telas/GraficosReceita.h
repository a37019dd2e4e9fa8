#pragma once
// One result centre (or account) against the total revenue, month by month,
// and the revenue and expenses of each day of the month.

#include "charts/GraficosReceita.h"
#include "charts/telas/FormGrafico.h"
#include "charts/telas/GraficosSaldo.h"

ZV_IMPRESSAO_GRAFICO(TGraficoReceitaDiariaImpressao)

class TGraficoCentroResultadoReceitaTotal : public TFormGrafico {
    Q_OBJECT
public:
    explicit TGraficoCentroResultadoReceitaTotal(QWidget* pai = nullptr);
    // Refuses (message, focus on the centre's edit) when neither a centre nor
    // an account is given.
    void GeraGraficoCentroResultadoReceitaTotal(const PeriodosGrafico& periodos, const EmpresasGrafico& empresas,
                                                const QString& centro, const QString& conta,
                                                const ProgressoGrafico& progresso = {}, QWidget* foco = nullptr);
};

class TGraficoReceitaDiaria : public TFormGrafico {
    Q_OBJECT
public:
    explicit TGraficoReceitaDiaria(QWidget* pai = nullptr);
    void CalculaReceitaDiaria(const PeriodosGrafico& periodos, const ProgressoGrafico& progresso = {});

protected:
    std::unique_ptr<TGraficoImpressao> NovaImpressao() override {
        return std::make_unique<TGraficoReceitaDiariaImpressao>();
    }
};
