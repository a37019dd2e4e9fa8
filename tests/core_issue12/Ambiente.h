#pragma once
// A global-state form whose shared, local and scratch connections all point
// at one throw-away database, the scripted presenter, and the logged user.

#include "common/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

#include <memory>

inline void ApontaConexao(Conexao& c, const QString& banco) {
    const auto e = ServidorTeste();
    c.setHost(e.host);
    c.setPorta(e.port);
    c.setUsuario(e.usuario);
    c.setSenha(e.senha);
    c.setBanco(banco);
    c.setTempoLimiteConexao(5);
}

class BancoNegocio : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ServidorTesteDisponivel()) GTEST_SKIP() << "no test server (scripts/test)";
        banco_ = std::make_unique<BancoTemporario>(QStringLiteral("z12"));
        proceda_ = std::make_unique<TFormProceda>();
        anterior_ = FormProceda;
        FormProceda = proceda_.get();
        for (Conexao* c : {&proceda_->ZelvarRede, &proceda_->ZelvarLocal, &proceda_->Tmp})
            ApontaConexao(*c, banco_->nome());
        ASSERT_TRUE(proceda_->ZelvarRede.conecta()) << proceda_->ZelvarRede.erro().mensagem.toStdString();
        usuario_ = UsuarioLogado;
        UsuarioLogado = QStringLiteral("ANA");
        ReestruturaTabelaGancho = nullptr;
        CriaLogGancho = nullptr;
    }
    void TearDown() override {
        if (proceda_) {
            UsuarioLogado = usuario_;
            FormProceda = anterior_;
        }
        proceda_.reset();
        banco_.reset();
    }

    BancoTemporario& banco() { return *banco_; }
    TFormProceda& proceda() { return *proceda_; }
    QString um(const QString& sql) { return banco_->consulta(sql).value(0); }

    ApresentadorRoteirizado apresentador_;

private:
    std::unique_ptr<BancoTemporario> banco_;
    std::unique_ptr<TFormProceda> proceda_;
    TFormProceda* anterior_ = nullptr;
    QString usuario_;
};
