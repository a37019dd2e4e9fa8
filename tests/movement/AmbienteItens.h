#pragma once
// The movement database plus what the item routines read: tax codes, PIS/
// COFINS classes, states, companies, suppliers, sellers, units, price tables,
// payment forms and the history twins of the movement tables.  The company
// "LOJA" is in Bahia; the customer "JOAO" is a natural person of Bahia.
#include "AmbienteMovimento.h"
#include "schema/EsquemaEnderecos.h"

class AmbienteItens : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const auto& [lista, chave] : std::initializer_list<std::pair<const std::vector<DeclaracaoTabela>*, const char*>>{
                 {&DeclaracoesFiscal(), "tributo"}, {&DeclaracoesFiscal(), "tribpiscofins"},
                 {&DeclaracoesEnderecos(), "estado"}, {&DeclaracoesUsuarios(), "empresa"},
                 {&DeclaracoesClientes(), "fornec"}, {&DeclaracoesUsuarios(), "vendedor"},
                 {&DeclaracoesProdutos(), "unidade"}, {&DeclaracoesProdutos(), "precohora"},
                 {&DeclaracoesProdutos(), "promocoes"}, {&DeclaracoesProdutos(), "estoquepreco"},
                 {&DeclaracoesFinanceiro(), "formapag"}, {&DeclaracoesMovimento(), "movihst"},
                 {&DeclaracoesMovimento(), "dethst"}, {&DeclaracoesMovimento(), "oshst"},
                 {&DeclaracoesMovimento(), "osdethst"}})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave))) << chave;
        // The seeds of the declarations are not wanted: each test says what it reads.
        for (const char* t : {"tributo", "tribpiscofins", "estado", "empresa", "formapag", "unidade"})
            sql(QStringLiteral("delete from ") + QLatin1String(t));
        sql(QStringLiteral("insert into empresa (descricao, siglaestado) values ('LOJA','BA')"));
        sql(QStringLiteral("insert into estado (codigo, descricao, icmsvenda, icmscompra, picmsinter, picmsinterpart, mva)"
                           " values ('BA','Bahia',18,12,12,100,0)"));
        sql(QStringLiteral("insert into cliente (fantasia, cpf, uf, estado, contribuinte) values ('JOAO','111.222.333-44','BA','Bahia','')"));
        ConfigGlobal.metodoaproximacao = QStringLiteral("T");
    }

    void opcaoEmpresa(const char* opcao, bool ligada) {
        sql(QStringLiteral("update empresa set %1='%2'").arg(QLatin1String(opcao), ligada ? QStringLiteral("T") : QStringLiteral("F")));
    }
    // A sale header and its lines' recnos.
    void cabecalho(const QString& numero, const QString& tipo = QStringLiteral("1"), const QString& cliente = QStringLiteral("JOAO"),
                   const QString& tabela = QStringLiteral("venda")) {
        sql(QStringLiteral("insert into %1 (empresa,numero,maquina,tipo,cliente,data) values ('LOJA','%2','a3','%3','%4',curdate())")
                .arg(tabela, numero, tipo, cliente));
    }
    QString linha(const QString& numero, const QString& colunas, const QString& valores,
                  const QString& tabela = QStringLiteral("vendadet")) {
        sql(QStringLiteral("insert into %1 (empresa,numero,maquina,%2) values ('LOJA','%3','a3',%4)")
                .arg(tabela, colunas, numero, valores));
        return valor(QStringLiteral("select max(recno) from ") + tabela);
    }
};
