#pragma once
// TGraficoMidiaIndicacao: the business closed per referral medium, as a pie,
// bars, or one line per medium over the months.  It reads and keeps its work
// table on a connection of its own to the shared database, and drops the
// table when it closes.

#include "charts/GraficoMidia.h"
#include "charts/telas/FormGrafico.h"
#include "charts/telas/GraficosSaldo.h"
#include "platform/db/Conexao.h"

ZV_IMPRESSAO_GRAFICO(TGraficoMidiaIndicacaoImpressao)

class TGraficoMidiaIndicacao : public TFormGrafico {
    Q_OBJECT
public:
    explicit TGraficoMidiaIndicacao(QWidget* pai = nullptr);
    ~TGraficoMidiaIndicacao() override;
    // `foco`: "valor" or "qtde"; `modelo`: "Pizza", "Barra" or "Linear".  False
    // (after the message, with the table dropped) when there is no business.
    bool GeraGraficoMidia(const QString& inicio, const QString& fim, const QString& foco, const QString& modelo,
                          const QString& legenda, const EmpresasGrafico& empresas,
                          const ProgressoGrafico& progresso = {});
    Conexao zcMidiaIndicacao{QStringLiteral("zcMidiaIndicacao")};
    QString foco, modelo;
    QStringList midias;

protected:
    QChart* NovoGrafico() override;
    std::unique_ptr<TGraficoImpressao> NovaImpressao() override {
        return std::make_unique<TGraficoMidiaIndicacaoImpressao>();
    }
};
