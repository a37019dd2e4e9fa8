#pragma once
// The statements of one unit of work on the shared connection (a transfer, a
// join, a copy): each one is checked, the first failure gives the unit up and
// is kept so that it can be told once, after the rollback.  Statements that
// the stock and line routines run for the unit are watched too (their
// failures inside a transaction are counted by VigiaFalhasSql instead of
// being shown).
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"

#include <QString>
#include <functional>

class UnidadeSql {
public:
    // `gancho` (may be empty) is asked at the named steps; false stops the
    // unit there, as a failure.
    explicit UnidadeSql(const std::function<bool(const QString&)>& gancho = {}) : gancho_(gancho) {}
    bool executa(const QString& sql) {
        if (!ok()) return false;
        if (!ExecutaSql(sql, nullptr, false) && falha_.isEmpty()) {
            falha_ = sql;
            erro_ = FormProceda->ZelvarRede.erro().mensagem;
        }
        return ok();
    }
    bool ok() const { return falha_.isEmpty() && vigia_.falhas() == 0; }
    void falhou(const QString& motivo) {
        if (falha_.isEmpty()) falha_ = motivo;
    }
    bool etapa(const QString& nome) {
        if (ok() && gancho_ && !gancho_(nome)) falhou(QStringLiteral("interrompida em ") + nome);
        return ok();
    }
    // The last step: "fim" asked of the hook, then the commit.  True when the
    // unit stands; otherwise it is rolled back now.
    bool conclui(Transacao& t) {
        bool feito = false;
        if (etapa(QStringLiteral("fim"))) {
            feito = t.confirma();
            if (!feito) falhou(QStringLiteral("COMMIT: ") + FormProceda->ZelvarRede.erro().mensagem);
        }
        if (!feito) t.desfaz();
        return feito;
    }
    // What failed, for the activity log.
    QString relato() const {
        if (!falha_.isEmpty()) return falha_ + (erro_.isEmpty() ? QString() : QStringLiteral("\n") + erro_);
        return vigia_.comando() + QStringLiteral("\n") + vigia_.erro();
    }
    // Why, for the user.
    QString erro() const { return !falha_.isEmpty() ? (erro_.isEmpty() ? falha_ : erro_) : vigia_.erro(); }

private:
    VigiaFalhasSql vigia_;
    std::function<bool(const QString&)> gancho_;
    QString falha_, erro_;
};
