#pragma once
// The distribution pie of the ledger's outgoing or incoming amounts
// (TGraficoDespesaGlobal) and the split of one result centre over its
// accounts that a click on its slice opens (TGraficoSegundoNivel).

#include "charts/DistribuicaoGrafico.h"
#include "charts/telas/FormGrafico.h"
#include "charts/telas/GraficosSaldo.h"

ZV_IMPRESSAO_GRAFICO(TGraficoDespesaGlobalImpressao)

class TGraficoSegundoNivel;

class TGraficoDespesaGlobal : public TFormGrafico {
    Q_OBJECT
public:
    explicit TGraficoDespesaGlobal(QWidget* pai = nullptr);
    void CalculoDespesa(const EntradaDistribuicao& entrada, const ProgressoGrafico& progresso = {});
    // A click on a slice: the split of that result centre, or nothing for the
    // merged slice and for a chart of accounts.
    TGraficoSegundoNivel* Grafico1ClickSeries(const QString& rotulo);
    EntradaDistribuicao entrada;

protected:
    void GraficoMontado(QChart* chart) override;
    bool AntesImpressao() override;
    std::unique_ptr<TGraficoImpressao> NovaImpressao() override {
        return std::make_unique<TGraficoDespesaGlobalImpressao>();
    }
};

class TGraficoSegundoNivel : public TFormGrafico {
    Q_OBJECT
public:
    explicit TGraficoSegundoNivel(QWidget* pai = nullptr);
    void PlanoConta(bool saidas, const QString& rotulo, const PeriodosGrafico& periodos,
                    const EmpresasGrafico& empresas);
};
