/*
 * Gives each SQL test its own temporary database and a form whose connections lead to it. SetUp
 * makes the database first, then the form, points the connections, opens the shared one, and last
 * replaces the globals and hooks; TearDown undoes this and frees the form before the database. A
 * test runs program routines against rede(), then inspects the result through banco(), the log
 * readers, the recorded pauses or a caught ProcessoEncerrado.
 */
#pragma once
// A global-state form whose shared, local and scratch connections point at a
// throw-away database of the test server, the scripted message presenter, and
// hooks that make the process end and the pauses observable instead of real.

#include "common/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Thrown by the test's process-end hook: the routine's "end the program now".
struct ProcessoEncerrado {
    // The exit code the routine passed, so a test can check it after catching.
    int codigo;
};

// Only fills in the settings; opening the connection is left to the caller.
inline void ApontaParaServidorTeste(Conexao& c, const QString& banco) {
    const auto e = ServidorTeste();
    c.setHost(e.host);
    c.setPorta(e.port);
    c.setUsuario(e.usuario);
    c.setSenha(e.senha);
    c.setBanco(banco);
    c.setTempoLimiteConexao(5);
}

class SqlTeste : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once, but TearDown still runs, so it has to cope with a missing
        // form and database.
        if (!ServidorTesteDisponivel()) GTEST_SKIP() << "no test server (scripts/test)";
        banco_ = std::make_unique<BancoTemporario>(QStringLiteral("zq"));
        proceda_ = std::make_unique<TFormProceda>();
        // The program reaches the form through this global pointer, while proceda_ stays its
        // owner.
        FormProceda = proceda_.get();
        for (Conexao* c : {&rede(), &local(), &tmp(), &proceda_->ZelvarCaptura})
            ApontaParaServidorTeste(*c, banco_->nome());
        // Of the four connections only the shared one is opened here.
        ASSERT_TRUE(rede().conecta()) << rede().erro().mensagem.toStdString();

        guardaUsuario_ = UsuarioLogado;
        guardaReplicacao_ = ReplicacaoAtiva;
        guardaExclusao_ = ListaExclusaoSincronia;
        UsuarioLogado = QStringLiteral("ANA");
        ReplicacaoAtiva.clear();
        ListaExclusaoSincronia.clear();
        // The hook holds this fixture's address, so TearDown must clear it before esperas_ goes
        // away.
        EsperaGancho = [this](int ms) { esperas_.push_back(ms); };
        // Throwing leaves the routine at this point, so nothing after the "end" runs, just as if
        // the process had stopped.
        EncerraProcessoGancho = [](int codigo) { throw ProcessoEncerrado{codigo}; };
        ReestruturaTabelaGancho = nullptr;
        CriaLogGancho = nullptr;
    }

    void TearDown() override {
        EsperaGancho = nullptr;
        EncerraProcessoGancho = nullptr;
        ReestruturaTabelaGancho = nullptr;
        CriaLogGancho = nullptr;
        // After a skipped SetUp there is no form and nothing was saved; restoring then would blank
        // the globals.
        if (proceda_) {
            UsuarioLogado = guardaUsuario_;
            ReplicacaoAtiva = guardaReplicacao_;
            ListaExclusaoSincronia = guardaExclusao_;
        }
        // The global is cleared before the form is freed, so it never points at a dead object.
        FormProceda = nullptr;
        proceda_.reset();
        banco_.reset();
    }

    Conexao& rede() { return proceda_->ZelvarRede; }
    Conexao& local() { return proceda_->ZelvarLocal; }
    Conexao& tmp() { return proceda_->Tmp; }
    BancoTemporario& banco() { return *banco_; }

    // This month's activity-log table, by the server's clock.
    QString tabelaLog() {
        // In April 2024 this gives lg042024.
        return QStringLiteral("lg") + banco_->consulta(QStringLiteral("select date_format(now(),'%m%Y')")).value(0);
    }
    bool existeTabela(const QString& tabela) {
        return !banco_->consulta(QStringLiteral("select table_name from information_schema.tables where "
                                                "table_schema=database() and table_name='") + tabela + u'\'')
                    .isEmpty();
    }
    // Operations logged so far, lower case, in order.
    QStringList operacoesLog() {
        // The log table may not exist yet, and querying it would fail; a missing table reads as
        // nothing logged.
        if (!existeTabela(tabelaLog())) return {};
        return banco_->consulta(QStringLiteral("select lower(Operacao) from ") + tabelaLog() +
                                QStringLiteral(" order by recno"));
    }
    QStringList detalhesLog() {
        if (!existeTabela(tabelaLog())) return {};
        return banco_->consulta(QStringLiteral("select Detalhe from ") + tabelaLog() + QStringLiteral(" order by recno"));
    }
    void criaSincronia() {
        banco_->executa(QStringLiteral(
            "create table sincronia (Recno int not null auto_increment primary key, RegistroOrigem varchar(15),"
            " arquivo varchar(30), funcao varchar(30), campopesquisa varchar(100), conteudospesquisacomando longblob,"
            " quandoorigem datetime, quandodestino datetime, retorno longblob, microorigem varchar(3),"
            " microexecutor varchar(3), microcapturou varchar(200), escreveuservidor datetime) engine=InnoDB"));
    }

    ApresentadorRoteirizado apresentador_;
    std::vector<int> esperas_;

private:
    std::unique_ptr<BancoTemporario> banco_;
    std::unique_ptr<TFormProceda> proceda_;
    QString guardaUsuario_, guardaReplicacao_, guardaExclusao_;
};
