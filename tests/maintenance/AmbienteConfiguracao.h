#pragma once
// The databases of one installation with every configuration table the
// editor opens, the user "MARIA" signed in and a program folder of its own
// (the country profile is written there).

#include "schema/AmbienteConfig.h"
#include "support/PastaTeste.h"

#include "core/Servicos.h"
#include "maintenance/ConfiguracaoGlobal.h"

#include <memory>

class AmbienteConfiguracao : public AmbienteConfig {
protected:
    void SetUp() override {
        AmbienteConfig::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        pasta_ = std::make_unique<PastaTeste>(QStringLiteral("zvcfg-XXXXXX"));
        for (const char* chave :
             {"configgrl", "cfgrlblob", "configgeral", "configventro", "configtavimax", "configdedized", "configproducao",
              "configfuvela", "configoficina", "contador", "configsped", "configpet", "configsindicato", "configparvim",
              "configtablet", "vendedor", "estoque", "cfblob", "impressaotipo", "mesas", "empresa", "migratxt", "cliente"})
            Declara(chave);
        GravaPerfilPais(QStringLiteral("BRASIL"));
        CarregaPerfilPais();
    }
    void TearDown() override {
        pasta_.reset();
        AmbienteConfig::TearDown();
    }
    QString maquina(const QString& coluna) { return Local(QStringLiteral("select ") + coluna + QStringLiteral(" from configgrla0")); }
    QString geral(const QString& coluna) { return Rede(QStringLiteral("select ") + coluna + QStringLiteral(" from configgeral")); }
    // The activity-log details written so far (the log is a table of this month).
    QStringList detalhesDoLog() {
        QStringList d;
        for (const QString& t : rede->consulta(QStringLiteral("select table_name from information_schema.tables where "
                                                              "table_schema=database() and table_name like 'lg%'")))
            d << rede->consulta(QStringLiteral("select concat(operacao,'|',detalhe) from ") + t);
        return d;
    }

    std::unique_ptr<PastaTeste> pasta_;
};
