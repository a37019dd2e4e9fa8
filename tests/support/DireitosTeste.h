#pragma once
// A global-state form of its own for the rights tests, with the scripted
// message presenter; the database variant points the shared connection at a
// throw-away database of the test server.

#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "support/AmbienteBanco.h"

#include <gtest/gtest.h>

#include <memory>

class DireitosTeste : public ::testing::Test {
protected:
    void SetUp() override {
        proceda_ = std::make_unique<TFormProceda>();
        anterior_ = FormProceda;
        FormProceda = proceda_.get();
        guardaUsuario_ = UsuarioLogado;
        UsuarioLogado = QStringLiteral("MARIA");
    }
    void TearDown() override {
        if (!proceda_) return;
        UsuarioLogado = guardaUsuario_;
        FormProceda = anterior_;
        proceda_.reset();
    }
    TFormProceda& proceda() { return *proceda_; }

    ApresentadorRoteirizado apresentador_;

private:
    std::unique_ptr<TFormProceda> proceda_;
    TFormProceda* anterior_ = nullptr;
    QString guardaUsuario_;
};

class DireitosBancoTeste : public DireitosTeste {
protected:
    void SetUp() override {
        REQUER_SERVIDOR_TESTE();
        DireitosTeste::SetUp();
        banco_ = std::make_unique<BancoTemporario>(QStringLiteral("zdir"));
        ApontaServidorTeste({&proceda().ZelvarRede, &proceda().ZelvarLocal, &proceda().Tmp}, banco_->nome());
        ASSERT_TRUE(proceda().ZelvarRede.conecta()) << proceda().ZelvarRede.erro().mensagem.toStdString();
        // Whatever the query routine would rebuild is recorded, not done.
        ReestruturaTabelaGancho = [this](const QString& nome) {
            reestruturadas_ << nome;
            return false;
        };
    }
    void TearDown() override {
        ReestruturaTabelaGancho = nullptr;
        if (banco_) proceda().ZelvarRede.desconecta();
        banco_.reset();
        DireitosTeste::TearDown();
    }
    BancoTemporario& banco() { return *banco_; }

    QStringList reestruturadas_;

private:
    std::unique_ptr<BancoTemporario> banco_;
};
