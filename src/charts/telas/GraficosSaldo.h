/*
 * Declares four chart forms that differ in their calculation and their print companion. A caller
 * creates a form and calls its one calculation method, which computes and shows the chart; for
 * printing, the form supplies its companion through NovaImpressao. The macro that makes the
 * companion classes is also used by other chart headers.
 */
#pragma once
// The ledger charts of the financial tab that group revenue, expenses and
// commissions by period or company: annual comparison, net balance, net
// balance by company and profit forecast, with their print companions.

#include "charts/telas/FormGrafico.h"

// Makes a companion class that passes its own name, as text, to the base:
// ZV_IMPRESSAO_GRAFICO(TGraficoPrevisaoLucroImpressao) passes "TGraficoPrevisaoLucroImpressao".
// Renaming a class therefore changes that text too. The expansion ends in its own semicolon, so
// the uses have none.
#define ZV_IMPRESSAO_GRAFICO(Classe)                                                  \
    class Classe : public TGraficoImpressao {                                         \
    public:                                                                           \
        Classe() : TGraficoImpressao(QStringLiteral(#Classe)) {}                      \
    };

// The companions keep the names the printed reports are known by.
ZV_IMPRESSAO_GRAFICO(TGraficoAnuallmpressao)
ZV_IMPRESSAO_GRAFICO(TGraficoSaldoLiquidoImpressao)
ZV_IMPRESSAO_GRAFICO(TGraficoSaldoLiquidoEmpImpressao)
ZV_IMPRESSAO_GRAFICO(TGraficoPrevisaoLucroImpressao)

class TGraficoAnual : public TFormGrafico {
    Q_OBJECT
public:
    explicit TGraficoAnual(QWidget* pai = nullptr);
    void GerarGraficoAnual(const PeriodosGrafico& periodos, const ProgressoGrafico& progresso,
                           const EmpresasGrafico& empresas);

protected:
    // Calculates the percentages and opens the data again; false when the percentages could not be
    // calculated. Needs a chart already generated, since it works on that run's table and order.
    bool AntesImpressao() override;
    // Each call makes a new companion, owned by the caller.
    std::unique_ptr<TGraficoImpressao> NovaImpressao() override { return std::make_unique<TGraficoAnuallmpressao>(); }
};

class TGraficoCalculaSaldoLiquido : public TFormGrafico {
    Q_OBJECT
public:
    explicit TGraficoCalculaSaldoLiquido(QWidget* pai = nullptr);
    // `tipo`: "barra" or "linear".
    void CalculaSaldoLiquido(const PeriodosGrafico& periodos, const ProgressoGrafico& progresso,
                             const EmpresasGrafico& empresas, const QString& tipo);
    // The model of the last call, empty before the first. It is set even when the work table can't
    // be created.
    QString tipo;

protected:
    std::unique_ptr<TGraficoImpressao> NovaImpressao() override {
        return std::make_unique<TGraficoSaldoLiquidoImpressao>();
    }
};

// Compares companies rather than months: the label column is the company, and the series are fixed
// in the constructor.
class TGraficoCalculaSaldoLiquidoEmp : public TFormGrafico {
    Q_OBJECT
public:
    explicit TGraficoCalculaSaldoLiquidoEmp(QWidget* pai = nullptr);
    void CalculaSaldoLiquidoEmp(const PeriodosGrafico& periodos, const ProgressoGrafico& progresso,
                                const EmpresasGrafico& empresas);

protected:
    std::unique_ptr<TGraficoImpressao> NovaImpressao() override {
        return std::make_unique<TGraficoSaldoLiquidoEmpImpressao>();
    }
};

class TGraficoPrevisaoLucro : public TFormGrafico {
    Q_OBJECT
public:
    explicit TGraficoPrevisaoLucro(QWidget* pai = nullptr);
    // Draws bars by month. The run replaces the order, the subtitle and the totals; title and
    // series stay as the constructor set them.
    void CalculaPrevisao(const PeriodosGrafico& periodos, const ProgressoGrafico& progresso,
                         const EmpresasGrafico& empresas);

protected:
    std::unique_ptr<TGraficoImpressao> NovaImpressao() override {
        return std::make_unique<TGraficoPrevisaoLucroImpressao>();
    }
};
