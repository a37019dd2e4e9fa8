#pragma once
// The login fixture: a program folder of its own, the global-variables and
// global-state forms with the shared, local and scratch connections on
// throw-away databases of the test server, the table registry building
// missing tables on demand, the rights catalogue loaded, the scripted
// presenter, a manual timer clock and a process end that is recorded.  The
// program-wide values it changes are put back by the program-state copy every
// test gets (support/EstadoPrograma.h).

#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "platform/sys/Apresentador.h"
#include "schema/Catalogos.h"
#include "schema/Declaracao.h"
#include "schema/RegistroTabelas.h"
#include "support/AmbienteBanco.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <optional>

class AmbienteLogin : public ::testing::Test {
protected:
    void SetUp() override {
        REQUER_SERVIDOR_TESTE();
        ASSERT_TRUE(pasta.isValid());
        DriveSistema.clear();
        PastaSistema = pasta.path();
        rede = std::make_unique<BancoTemporario>(QStringLiteral("zl_rede"));
        local = std::make_unique<BancoTemporario>(QStringLiteral("zl_local"));
        tmp = std::make_unique<BancoTemporario>(QStringLiteral("zl_tmp"));
        UsaRelogioManualTemporizadores(true);
        variaveis = std::make_unique<TVariaveis>();
        Variaveis = variaveis.get();
        proceda = std::make_unique<TFormProceda>();
        ApontaServidorTeste(proceda->ZelvarRede, rede->nome());
        ApontaServidorTeste(proceda->ZelvarLocal, local->nome());
        ApontaServidorTeste(proceda->Tmp, tmp->nome());
        ApontaServidorTeste(proceda->TmpRede, tmp->nome());
        FormProceda = proceda.get();
        ASSERT_TRUE(proceda->ZelvarRede.conecta());
        NumeroMaquina = QStringLiteral("a0");
        PapelMaquina = QStringLiteral("SERVIDOR");
        TabelaConfigGrl = QStringLiteral("configgrla0");
        TabelaCfgrlBlob = QStringLiteral("cfgrlbloba0");
        TabelaTempEmpresaV = QStringLiteral("tempempresava0");
        TabelaLog.clear();
        NomeModulo = QStringLiteral("ZELVAR ERP");
        NomeMicro = QStringLiteral("micro-teste");
        ReplicacaoAtiva = QStringLiteral("0");
        UsuarioLogado.clear();
        IdUsuarioLogado.clear();
        TipoUsuarioLogado.clear();
        RegistroTabelas();
        ReestruturaTabelaGancho = [](const QString& nome) { return ReestruturaTabela(nome); };
        // With the server down the log's table is not made: the login tests
        // read what the login did, not this.
        CriaLogGancho = [](const QString&) { static_cast<void>(CriaLog()); };
        EncerraProcessoGancho = [this](int codigo) { codigoSaida = codigo; };
        CarregaCatalogos(*proceda);
    }
    void TearDown() override {
        FormProceda = nullptr;
        proceda.reset();
        Variaveis = nullptr;
        variaveis.reset();
        tmp.reset();
        local.reset();
        rede.reset();
    }

    QStringList Rede(const QString& sql) const { return rede->consulta(sql); }
    QString Valor(const QString& sql) const { return rede->consulta(sql).value(0); }
    // The activity-log details of an operation, in order.
    QStringList Log(const QString& operacao) const {
        const QString tabela = Valor(QStringLiteral(
            "select table_name from information_schema.tables where table_schema=database() and table_name like 'lg%' limit 1"));
        if (tabela.isEmpty()) return {};
        QStringList r = Rede(QStringLiteral("select detalhe from %1 where operacao='%2' order by recno").arg(tabela, operacao));
        // Rows start with the version and machine line.
        for (QString& d : r)
            if (d.startsWith(QLatin1String("[Vers"))) d = d.section(QStringLiteral("\r\n"), 1);
        return r;
    }

    QTemporaryDir pasta;
    std::unique_ptr<BancoTemporario> rede, local, tmp;
    std::unique_ptr<TVariaveis> variaveis;
    std::unique_ptr<TFormProceda> proceda;
    ApresentadorRoteirizado apresentador;
    std::optional<int> codigoSaida;
};

// Runs a handler that may end at a refusal (the silent abort).
template <class F>
bool Recusou(F&& f) {
    try {
        f();
    } catch (const AbortoSilencioso&) {
        return true;
    }
    return false;
}
