/*
 * Gives schema tests a complete set of connections and globals on temporary databases, and records
 * the create and alter commands sent through them. SetUp makes the databases first, then the
 * TFormProceda whose connections are aimed at them, and last publishes it through the global
 * FormProceda; TearDown undoes this in reverse. The observer installed by Aponta fills
 * comandosDdl, so a test can clear the list, run a routine and see whether it changed the schema.
 */
#pragma once
// A FormProceda whose shared, local and scratch connections point at three
// throw-away databases of the test server, with the DDL each sends counted.

#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <memory>

class AmbienteEsquema : public ::testing::Test {
protected:
    void SetUp() override {
        REQUER_SERVIDOR_TESTE();
        rede = std::make_unique<BancoTemporario>(QStringLiteral("zt_rede"));
        local = std::make_unique<BancoTemporario>(QStringLiteral("zt_local"));
        tmp = std::make_unique<BancoTemporario>(QStringLiteral("zt_tmp"));
        proceda = std::make_unique<TFormProceda>();
        Aponta(proceda->ZelvarRede, rede->nome());
        Aponta(proceda->ZelvarLocal, local->nome());
        Aponta(proceda->Tmp, tmp->nome());
        // Both scratch connections share one database, so a table made through one is visible
        // through the other.
        Aponta(proceda->TmpRede, tmp->nome());
        FormProceda = proceda.get();
        NumeroMaquina = QStringLiteral("a0");
        PapelMaquina = QStringLiteral("SERVIDOR");
        TabelaConfigGrl = QStringLiteral("configgrla0");
        TabelaCfgrlBlob = QStringLiteral("cfgrlbloba0");
        TabelaLog.clear();
    }
    void TearDown() override {
        // The global is cleared before its object dies, and the connections are destroyed before
        // the databases they use. Resetting an empty unique_ptr does nothing, so this also works
        // when SetUp stopped early.
        FormProceda = nullptr;
        proceda.reset();
        tmp.reset();
        local.reset();
        rede.reset();
    }

    void Aponta(Conexao& c, const QString& banco) {
        const auto e = ServidorTeste();
        c.setHost(e.host);
        c.setPorta(e.port);
        c.setUsuario(e.usuario);
        c.setSenha(e.senha);
        c.setBanco(banco);
        c.setTempoLimiteConexao(5);
        // The observer captures the fixture, which outlives the connections because TearDown
        // destroys them first.
        c.setObservador([this](const QString& sql) {
            static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter)\\s"),
                                                QRegularExpression::CaseInsensitiveOption);
            // the activity log makes its monthly table on its own; not counted
            static const QRegularExpression log(QStringLiteral("^\\s*create table (if not exists )?lg\\d"),
                                                QRegularExpression::CaseInsensitiveOption);
            // "ALTER TABLE x" is recorded whatever its case; "create table if not exists lg2" and
            // "drop table x" are not.
            if (ddl.match(sql).hasMatch() && !log.match(sql).hasMatch()) comandosDdl << sql;
        });
    }

    // column_type of a column ("" when missing)
    QString TipoColuna(const BancoTemporario& b, const QString& tabela, const QString& coluna) const {
        const auto l = b.consulta(QStringLiteral("select column_type from information_schema.columns where table_schema='%1'"
                                                 " and table_name='%2' and column_name='%3'").arg(b.nome(), tabela, coluna));
        // value(0) yields an empty string when the query returned no row.
        return l.value(0);
    }
    bool Existe(const BancoTemporario& b, const QString& tabela) const {
        return !b.consulta(QStringLiteral("select 1 from information_schema.tables where table_schema='%1' and table_name='%2'")
                               .arg(b.nome(), tabela)).isEmpty();
    }

    std::unique_ptr<BancoTemporario> rede, local, tmp;
    std::unique_ptr<TFormProceda> proceda;
    ApresentadorRoteirizado apresentador;
    QStringList comandosDdl;
};
