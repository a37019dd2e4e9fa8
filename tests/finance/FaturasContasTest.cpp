// Documents made from receivable entries, on the test server: the client
// invoice of the marked entries of one customer, and the service order an
// entry becomes, written with the entry's link in one transaction.

#include "finance/AmbienteContas.h"

#include "finance/FaturasContas.h"
#include "platform/db/Conexao.h"

// These tests turn receivable entries into documents and check both what comes back and what stays
// in the database. SetUp adds to the base schema a configured service code, the matching stock
// item and an order table, and replaces the order writer with a hook that records its requests.
// The invoice test marks entries in marcaa0 and reads the table built from them. The service order
// tests line up the user's answer first, then call OrdemServicoDoLancamento and look at the
// recorded requests, the os rows and the entry's link.
class FaturasTeste : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("alter table configtavimax add CprNfeServicoCodigoServico varchar(20)"));
        // The code must equal that of the stock row inserted below, as the service is looked up by
        // it.
        banco().executa(QStringLiteral("update configtavimax set CprNfeServicoCodigoServico='SRV01'"));
        banco().executa(QStringLiteral(
            "create table estoque (recno int not null auto_increment primary key, codigo varchar(20), descricao varchar(60),"
            " detalhada varchar(100), iss double, unidade varchar(3), tributaria varchar(3), classificacaofiscal varchar(10),"
            " tipoproduto varchar(20)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into estoque (codigo,descricao,detalhada,iss,unidade,tributaria,tipoproduto)"
                                       " values ('SRV01','CONSULTORIA','CONSULTORIA MENSAL',5,'UN','S','SERVICO')"));
        // InnoDB matters here: the failed-line case expects a header row to be rolled back, which
        // a table without transactions would not do.
        banco().executa(QStringLiteral("create table os (recno int not null auto_increment primary key, numero varchar(20),"
                                       " total double) engine=InnoDB"));
        // The order's writer of the movement area stands in: a header row,
        // and the line's outcome as the test says.
        FaturasContas::GerarOrdemServicoGancho = [this](const FaturasContas::PedidoOrdemServico& p) {
            pedidos.push_back(p);
            rede().executa(QStringLiteral("insert into os (numero,total) values ('OS-000007',") + QString::number(p.valor) + u')');
            // An empty number tells the caller that the line was not written.
            return linhaFalha ? QString() : QStringLiteral("OS-000007");
        };
    }
    // Requests in call order, recorded even when the line then fails; an empty vector shows that
    // the writer was not reached.
    std::vector<FaturasContas::PedidoOrdemServico> pedidos;
    bool linhaFalha = false;
};

TEST_F(FaturasTeste, InvoiceNeedsMarksOfOneCustomerAndWritesTheAmountsInWords) {
    const QString a = entrada(QStringLiteral("2"), 100, QDate(2024, 5, 10));
    const QString b = entrada(QStringLiteral("2"), 35.5, QDate(2024, 6, 10));
    const QString c = entrada(QStringLiteral("2"), 10, QDate(2024, 6, 10));
    // The lower-case name must still count as the customer of entry a: the invoice of both comes
    // out under JOAO.
    banco().executa(QStringLiteral("update recpag set Cliente='joao' where recno=") + b);
    banco().executa(QStringLiteral("update recpag set Cliente='MARIA' where recno=") + c);

    // Nothing is marked yet, so there is no table name and the user is told to select entries
    // first.
    EXPECT_TRUE(FaturasContas::PreparaFaturaCompleta().tabela.isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("selecione primeiro os lançamentos a serem impressos !!!")));

    // Entry c belongs to MARIA and a does not, so the mixed selection is refused.
    banco().executa(QStringLiteral("insert into marcaa0 values (") + Aspas(c) + QStringLiteral("),(") + Aspas(a) + u')');
    EXPECT_TRUE(FaturasContas::PreparaFaturaCompleta().tabela.isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("diferentes para emissão da fatura, resolva isso !!!")));

    // The mark on c has to go, or the next call would meet two customers again.
    banco().executa(QStringLiteral("delete from marcaa0"));
    banco().executa(QStringLiteral("insert into marcaa0 values (") + Aspas(b) + QStringLiteral("),(") + Aspas(a) + u')');
    const FaturasContas::Fatura f = FaturasContas::PreparaFaturaCompleta();
    ASSERT_FALSE(f.tabela.isEmpty());
    EXPECT_EQ(f.cliente, QStringLiteral("JOAO"));
    EXPECT_EQ(f.linhas, 2);
    // Ordering by due date puts the May entry of 100 before the June one of 35.5, although b was
    // marked first. The second text shows the cents written out.
    EXPECT_EQ(banco().consulta(QStringLiteral("select valorextenso from ") + f.tabela + QStringLiteral(" order by datavencimento")),
              (QStringList{QStringLiteral("CEM REAIS"), QStringLiteral("TRINTA E CINCO REAIS E CINQUENTA CENTAVOS")}));
    // The invoice table lasts until it is discarded, so its contents are read before this call.
    FaturasContas::DescartaFatura(f);
    EXPECT_FALSE(existeTabela(f.tabela));
}

TEST_F(FaturasTeste, ServiceOrderOfAnEntry) {
    const QString aberta = entrada(QStringLiteral("2"), 250, QDate(2024, 5, 10));
    const QString paga = entrada(QStringLiteral("4"), 300, QDate(2024, 5, 10));
    // The settled amount differs from the forecast of 300, so the request shows which of the two
    // was used.
    banco().executa(QStringLiteral("update recpag set ValorReal=280, DataPagamento='2024-05-10' where recno=") + paga);
    // The last two arguments extend the column list and the value list of the insert, which is why
    // both begin with a comma.
    const QString ligada = entrada(QStringLiteral("2"), 90, QDate(2024, 5, 10), QStringLiteral(",documentoauxiliar"),
                                   QStringLiteral(",'OS-000003'"));

    // A linked entry opens its order without asking.
    EXPECT_EQ(FaturasContas::OrdemServicoDoLancamento(ligada), QStringLiteral("OS-000003"));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());

    // "Não" leaves the entry unlinked and writes nothing.
    apresentador_.responde(QStringLiteral("NÃO"));
    EXPECT_TRUE(FaturasContas::OrdemServicoDoLancamento(aberta).isEmpty());
    EXPECT_TRUE(pedidos.empty());
    EXPECT_EQ(coluna(aberta, QStringLiteral("documentoauxiliar")), QString());

    // An open entry at its forecast amount, a settled one at its settled amount.
    apresentador_.responde(QStringLiteral("SIM"));
    EXPECT_EQ(FaturasContas::OrdemServicoDoLancamento(aberta), QStringLiteral("OS-000007"));
    apresentador_.responde(QStringLiteral("SIM"));
    EXPECT_EQ(FaturasContas::OrdemServicoDoLancamento(paga), QStringLiteral("OS-000007"));
    // The hook returns the same number for both entries, so the recorded requests are what tells
    // them apart. The size is asserted first because the lines below index into the vector.
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_DOUBLE_EQ(pedidos[0].valor, 250);
    EXPECT_DOUBLE_EQ(pedidos[1].valor, 280);
    EXPECT_EQ(pedidos[0].servico.descricao, QStringLiteral("CONSULTORIA"));
    // SetUp stored this S in the tributaria column of the stock row.
    EXPECT_EQ(pedidos[0].servico.converte, QStringLiteral("S"));
    EXPECT_EQ(coluna(aberta, QStringLiteral("documentoauxiliar")), QStringLiteral("OS-000007"));

    // A line that is not written takes the header with it: one transaction.
    const QString outra = entrada(QStringLiteral("2"), 40, QDate(2024, 5, 10));
    // From here the hook still inserts its os row but returns an empty number.
    linhaFalha = true;
    apresentador_.responde(QStringLiteral("SIM"));
    EXPECT_TRUE(FaturasContas::OrdemServicoDoLancamento(outra).isEmpty());
    // The two orders are those of aberta and paga; the header inserted for outra is gone again.
    EXPECT_EQ(um(QStringLiteral("select count(*) from os")), QStringLiteral("2"));
    EXPECT_EQ(coluna(outra, QStringLiteral("documentoauxiliar")), QString());
}

TEST_F(FaturasTeste, ServiceOrderNeedsTheConfiguredService) {
    const QString r = entrada(QStringLiteral("2"), 250, QDate(2024, 5, 10));
    // The code is filled in but no stock row has it, and the message quotes it in brackets. A
    // blank code, tried further down, gets a message of its own.
    banco().executa(QStringLiteral("update configtavimax set CprNfeServicoCodigoServico='NADA'"));
    EXPECT_TRUE(FaturasContas::OrdemServicoDoLancamento(r).isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("encontrado o serviço configurado [NADA] no cadastro de estoque !!!")));
    banco().executa(QStringLiteral("update configtavimax set CprNfeServicoCodigoServico=''"));
    // The same entry serves twice because the refused call left it unlinked; a linked one would
    // return its order number.
    EXPECT_TRUE(FaturasContas::OrdemServicoDoLancamento(r).isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não foi configurado qual o código do serviço que deve")));
    // Both refusals come before the order writer is called, so no header needs undoing.
    EXPECT_TRUE(pedidos.empty());
}
