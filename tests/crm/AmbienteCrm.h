#pragma once
// The marketing tests' fixture: the login fixture's databases with the
// declared tables made on demand, the user "ANA" signed in with her
// signatures, and the server's moment fixed.

#include "core/Globais.h"
#include "schema/RegistroTabelas.h"
#include "support/AmbienteLogin.h"

class AmbienteCrm : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UsuarioLogado = QStringLiteral("ANA");
        IdUsuarioLogado = QStringLiteral("7");
        TipoUsuarioLogado = QStringLiteral("VENDEDOR");
        AssinaturaEmail = QStringLiteral("ana@loja.com.br");
        AssinaturaTorpedo = QStringLiteral("LOJA");
        DataHoraAtual = QStringLiteral("10/04/2024 09:30:00");
        DataHoje = QDate(2024, 4, 10);
    }
    // The declared tables, made now.
    void Tabelas(std::initializer_list<const char*> nomes) {
        for (const char* n : nomes) ASSERT_TRUE(ReestruturaTabela(QLatin1String(n))) << n;
    }
    // Runs a statement on the shared database (the table made first when missing).
    void Sql(const QString& sql) { ASSERT_TRUE(ExecutaSql(sql)) << sql.toStdString(); }
    int Conta(const QString& tabela, const QString& condicao = QString()) {
        return Valor(QStringLiteral("select count(*) from ") + tabela +
                     (condicao.isEmpty() ? QString() : QStringLiteral(" where ") + condicao))
            .toInt();
    }
};
