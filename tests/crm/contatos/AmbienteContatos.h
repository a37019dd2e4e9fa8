#pragma once
// The contact lists' fixture: the marketing fixture with the three lists,
// the customers and the documents that name a prospect made, and a dataset
// on one list.

#include "crm/AmbienteCrm.h"
#include "platform/db/Consulta.h"

#include <memory>

class AmbienteContatos : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"climkt", "clipot", "clistdby", "cliente", "venda", "os", "clicont", "agenda"});
        // Where software installations are registered (only whether it has rows matters).
        // The network-wide options (no declared table keeps them).
        rede->executa(QStringLiteral("create table if not exists cfblob (recno int not null auto_increment primary key, "
                                     "id_cfblob int, nome varchar(80), status varchar(1))"));
        rede->executa(QStringLiteral("create table if not exists software (recno int auto_increment primary key, "
                                     "cliente varchar(60))"));
        NomeUsuario = QStringLiteral("ANA PAULA");
        proceda->EmpresaPadrao = QStringLiteral("MATRIZ");
    }
    void TearDown() override {
        lista.reset();
        AmbienteCrm::TearDown();
    }
    // The whole table as a list, on its first row (or the row named).
    Consulta& Lista(const QString& tabela, const QString& condicao = QString()) {
        lista = std::make_unique<Consulta>(&proceda->ZelvarRede);
        lista->setSql(QStringLiteral("select * from ") + tabela + condicao);
        lista->setTabela(tabela);
        EXPECT_TRUE(lista->abre()) << lista->erro().mensagem.toStdString();
        return *lista;
    }
    void Opcao(const char* nome) {
        Sql(QStringLiteral("insert into cfblob (nome,status) values ('%1','T')").arg(QLatin1String(nome)));
    }
    std::unique_ptr<Consulta> lista;
};
