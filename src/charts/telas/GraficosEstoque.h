#pragma once
// The charts of the stock tab: the best seller's pie and the invoicing of a
// range of months against the year before; and the two chart forms of the
// union and law-office tabs, which draw nothing.

#include "charts/GraficosMovimento.h"
#include "charts/telas/FormGrafico.h"
#include "charts/telas/GraficosSaldo.h"

ZV_IMPRESSAO_GRAFICO(TGraficoMelhorVendedorImpressao)
// The companion keeps the name the printed report is known by.
ZV_IMPRESSAO_GRAFICO(TGraficoFaturamentolmpressao)

class QLineEdit;

class TGraficoMelhorVendedor : public TFormGrafico {
    Q_OBJECT
public:
    explicit TGraficoMelhorVendedor(QWidget* pai = nullptr);
    // `modo`: "ambos", "total" or "produto".
    void Gerar(const QString& inicio, const QString& fim, const EmpresasGrafico& empresas,
               const ProgressoGrafico& progresso, const QString& modo);
    QLineEdit* TeclaSaida = nullptr;

protected:
    std::unique_ptr<TGraficoImpressao> NovaImpressao() override {
        return std::make_unique<TGraficoMelhorVendedorImpressao>();
    }
};

class TGraficoFaturamento : public TFormGrafico {
    Q_OBJECT
public:
    explicit TGraficoFaturamento(QWidget* pai = nullptr);
    void GerarGrafico(const QString& inicio, const QString& fim, const QString& tipos, const EmpresasGrafico& empresas,
                      const ProgressoGrafico& progresso = {});
    ResultadoFaturamento resultado;

protected:
    std::unique_ptr<TGraficoImpressao> NovaImpressao() override {
        return std::make_unique<TGraficoFaturamentolmpressao>();
    }
};

// The union tab's "Evolução de contribuição": nothing is charted yet.
class TGraficoTrabalhadorObra : public TFormGrafico {
    Q_OBJECT
public:
    explicit TGraficoTrabalhadorObra(QWidget* pai = nullptr);
    void Executar(const ProgressoGrafico&, const QString&) {}
};

// The law-office tab's productivity and activity entries: nothing is charted yet.
class TGraficoProdutividadeAdvogado : public TFormGrafico {
    Q_OBJECT
public:
    explicit TGraficoProdutividadeAdvogado(QWidget* pai = nullptr);
    void Executar() {}
    void ExecutarAtividade() {}
};
