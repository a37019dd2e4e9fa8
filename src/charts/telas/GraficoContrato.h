#pragma once
// TGraficoAnaliseContrato ("Analise de Contratos"): the contracts starting in
// a range by status and month, as bars, a line or a pie of contracts coming
// in against going out.  Its work table lives on its own connection to the
// shared database and is dropped when the form closes.

#include "charts/GraficoContrato.h"
#include "charts/telas/FormGrafico.h"
#include "charts/telas/GraficosSaldo.h"
#include "platform/db/Conexao.h"

ZV_IMPRESSAO_GRAFICO(TGraficoAnaliseContratoImpressao)

class TGraficoAnaliseContrato : public TFormGrafico {
    Q_OBJECT
public:
    explicit TGraficoAnaliseContrato(QWidget* pai = nullptr);
    ~TGraficoAnaliseContrato() override;
    void GeraAnaliseContrato(const QString& titulo, const QString& foco, const QString& modelo, const QString& inicio,
                             const QString& fim, const QString& statusPadrao, const EmpresasGrafico& status,
                             const EmpresasGrafico& empresas);
    Conexao zcMidiaIndicacao{QStringLiteral("zcMidiaIndicacao")};
    QString foco, modelo;
    EstadoContrato estado;

protected:
    QChart* NovoGrafico() override;
    std::unique_ptr<TGraficoImpressao> NovaImpressao() override {
        return std::make_unique<TGraficoAnaliseContratoImpressao>();
    }
};
