#pragma once
// The movement database with what the payment dialog reads: payment forms
// (cash, a bank slip that debits the credit limit, two cards with fees), the
// account "CAIXA", the result centres, the work table `pagartmp`, and the
// customer "JOSE" (30 and 60 days) on 10/01/2024.
#include "AmbienteMovimento.h"
#include "schema/EsquemaTemporarias.h"

class AmbientePagamento : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* chave : {"formapag", "conta", "ccustop", "ccustos"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), chave))) << chave;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesClientes(), "fornec")));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\pagartmp")));
        sql(QStringLiteral("delete from conta"));
        sql(QStringLiteral("delete from formapag"));
        sql(QStringLiteral("insert into conta (clienteconta,tipo,ativa,ativavendas) values ('CAIXA','C','S','S')"));
        sql(QStringLiteral("insert into formapag (descricao,administracao,dias,DebitarLimiteCreditoCliente) values "
                           "('DINHEIRO',0,0,'N'),('BOLETO',0,0,'S'),('VISA',3,30,'N'),('MASTER',5,30,'N')"));
        sql(QStringLiteral("insert into ccustop (descricao,tipox) values ('VENDAS','R')"));
        sql(QStringLiteral("insert into cliente (fantasia,limitecredito,diaspagar1,diaspagar2) values ('JOSE',0,30,60)"));
        DataHoje = QDate(2024, 1, 10);
        ConfigGlobal.DescontoMaximo = 0;
        ConfigGlobal.mudadiautil = false;
        ConfigGlobal.CartaoPrincipal.clear();
    }
    int contagem(const QString& tabela) { return valor(QStringLiteral("select count(*) from ") + tabela).toInt(); }
};
