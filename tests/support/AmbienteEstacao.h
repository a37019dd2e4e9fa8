#pragma once
// The workstation fixture: a program folder of its own (a temporary folder),
// the global-variables form, the global-state form pointed at a throw-away
// database of the test server (when the test asks for one), the scripted
// presenter, a manual clock for the timers and a process end that throws.
// The program-wide values it changes are put back by the program-state copy
// every test gets (support/EstadoPrograma.h).

#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "platform/db/Conexao.h"
#include "support/AmbienteBanco.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class AmbienteEstacao : public ::testing::Test {
protected:
    // Tests that need the database call this first.
    bool comBanco_ = false;

    void SetUp() override {
        ASSERT_TRUE(pasta_.isValid());
        DriveSistema.clear();
        PastaSistema = pasta_.path();
        PastaModulo.clear();
        proceda_ = std::make_unique<TFormProceda>();
        FormProceda = proceda_.get();
        variaveis_ = std::make_unique<TVariaveis>();
        Variaveis = variaveis_.get();
        UsaRelogioManualTemporizadores(true);
        EncerraProcessoGancho = [](int codigo) { throw ProcessoEncerrado{codigo}; };
    }

    bool ligaBanco() {
        if (!ServidorTesteDisponivel()) return false;
        banco_ = std::make_unique<BancoTemporario>(QStringLiteral("zw"));
        ApontaServidorTeste({&proceda_->ZelvarRede, &proceda_->ZelvarLocal, &proceda_->Tmp, &proceda_->ZelvarCaptura},
                            banco_->nome());
        return proceda_->ZelvarRede.conecta();
    }

    void TearDown() override {
        // The timers of the forms stop before the forms go.
        DesligaTemporizadores();
        Variaveis = nullptr;
        variaveis_.reset();
        FormProceda = nullptr;
        proceda_.reset();
        banco_.reset();
    }

    QString arquivo(const QString& relativo) const { return QDir(pasta_.path()).filePath(relativo); }
    bool existe(const QString& relativo) const { return QFile::exists(arquivo(relativo)); }
    void escreve(const QString& relativo, const QByteArray& conteudo) const {
        QDir().mkpath(QFileInfo(arquivo(relativo)).absolutePath());
        QFile f(arquivo(relativo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    BancoTemporario& banco() { return *banco_; }
    QStringList consulta(const QString& sql) { return banco_->consulta(sql); }
    QString tabelaLog() {
        return QStringLiteral("lg") + banco_->consulta(QStringLiteral("select date_format(now(),'%m%Y')")).value(0);
    }
    // Activity-log details holding the text (empty when there is no log yet).
    QStringList detalhesLog(const QString& trecho) {
        try {
            return banco_->consulta(QStringLiteral("select Detalhe from ") + tabelaLog() +
                                    QStringLiteral(" where Detalhe like '%") + trecho +
                                    QStringLiteral("%' order by recno"));
        } catch (const std::exception&) {
            return {};
        }
    }

    QTemporaryDir pasta_;
    ApresentadorRoteirizado apresentador_;
    std::unique_ptr<TFormProceda> proceda_;
    std::unique_ptr<TVariaveis> variaveis_;

private:
    std::unique_ptr<BancoTemporario> banco_;
};
