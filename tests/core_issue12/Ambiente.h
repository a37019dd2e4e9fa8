#pragma once
// A global-state form whose shared, local and scratch connections all point
// at one throw-away database, the scripted presenter, and the logged user.

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "support/AmbienteBanco.h"

class BancoNegocio : public AmbienteBanco {
protected:
    BancoNegocio() : AmbienteBanco(QStringLiteral("z12")) {}

    void SetUp() override {
        AmbienteBanco::SetUp();
        if (!preparado()) return;
        guardado_ = true;
        usuario_ = UsuarioLogado;
        UsuarioLogado = QStringLiteral("ANA");
        ReestruturaTabelaGancho = nullptr;
        CriaLogGancho = nullptr;
    }
    void TearDown() override {
        if (guardado_) UsuarioLogado = usuario_;
        AmbienteBanco::TearDown();
    }

    QString um(const QString& sql) { return banco().consulta(sql).value(0); }

private:
    bool guardado_ = false;
    QString usuario_;
};
