// The service order a finance entry becomes: its header from the company's
// "OS" counter and its one service line, inside the caller's transaction.

#include "AmbienteItens.h"
#include "movement/OrdemServicoFinanceiro.h"
#include "platform/db/Transacao.h"

namespace {

class OrdemServicoFinanceiroTeste : public AmbienteItens {
protected:
    // valor is the one amount in the request, and the test finds it again in the header's total
    // and in the line's price and total. documento comes back as the header's placa, and the first
    // and last texts of servico as the line's codigo and converte.
    FaturasContas::PedidoOrdemServico pedido() {
        FaturasContas::PedidoOrdemServico p;
        p.empresa = QStringLiteral("LOJA");
        p.maquina = QStringLiteral("a3");
        p.documento = QStringLiteral("VN-9-F1");
        p.cliente = QStringLiteral("JOAO");
        p.operador = QStringLiteral("ANA");
        p.valor = 280.5;
        p.servico = {QStringLiteral("TXSERVICO"), QStringLiteral("CONSULTORIA"), QStringLiteral("CONSULTORIA MENSAL"),
                     QString(), QStringLiteral("000"), QStringLiteral("UN"), QStringLiteral("5"), QStringLiteral("S")};
        return p;
    }
};

TEST_F(OrdemServicoFinanceiroTeste, HeaderAndServiceLineAtTheEntrysAmountStandOrFallTogether) {
    {
        Transacao t(proceda().ZelvarRede);
        const QString numero = GerarOrdemServicoFinanceiro(pedido());
        ASSERT_FALSE(numero.isEmpty());
        EXPECT_TRUE(numero.startsWith(QStringLiteral("OS-")));
        ASSERT_TRUE(t.confirma());
        // Both tables are read after confirma, so the values compared are the ones the transaction
        // kept. concat_ws leaves a null column out together with its separator, so a column left
        // null also breaks the comparison.
        EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',placa,cliente,tipo,total) from os where numero='") + numero + u'\''),
                  QStringLiteral("VN-9-F1|JOAO|0|280.5000"));
        EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',codigo,qtde,precovenda,total,converte) from osdet where numero='") +
                        numero + u'\''),
                  QStringLiteral("TXSERVICO|1.0000|280.5000|280.5000|S"));
    }
    {
        // Undone by the caller: neither header nor line stays.
        Transacao t(proceda().ZelvarRede);
        // The number is handed out before the caller decides, so a non-empty result does not mean
        // that the order will stay.
        ASSERT_FALSE(GerarOrdemServicoFinanceiro(pedido()).isEmpty());
        t.desfaz();
    }
    // One row in each table is the order confirmed in the first block; two would mean that the
    // second order outlived desfaz.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from os")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from osdet")), QStringLiteral("1"));
}

}  // namespace
