// The account desk's payment and prorogation receipts, byte for byte against
// their golden files, and the line rules that matter on paper: centring of
// long names, long documents pushing their dates, sections without rows,
// balance and limit lines only when above zero.

#include "printing/RecibosVida.h"

#include "Golden.h"

#include <gtest/gtest.h>

namespace {

using RecibosVida::DadosRecibo;
using RecibosVida::Parcela;

DadosRecibo Base() {
    DadosRecibo d;
    d.empresa = QStringLiteral("Comércio Teste");
    d.endereco = QStringLiteral("Rua das Acácias, 10");
    d.moeda = QStringLiteral("R$");
    d.cidade = QStringLiteral("SALVADOR");
    d.apelido = QStringLiteral("ANA");
    d.maquina = QStringLiteral("a1");
    d.cliente = QStringLiteral("JOSE DA SILVA");
    d.hoje = QStringLiteral("20/05/2024");
    d.hora = QStringLiteral("10:00:00");
    d.valorPago = 1234.5;
    return d;
}

Parcela Linha(const char* doc, double valor, const char* tipo) {
    return {QString::fromLatin1(doc), QDate(2024, 4, 1), QDate(2024, 5, 10), valor, QString::fromLatin1(tipo)};
}

TEST(RecibosVida, PaymentReceiptFullAndPartial) {
    DadosRecibo d = Base();
    d.parcelas = {Linha("VN-000123-F01", 1234.5, "NORMAL")};
    EXPECT_TRUE(ConfereGolden(QStringLiteral("vida-recibo-total.golden"), BytesDasLinhas(RecibosVida::ReciboPagamento(d))));
    // A single settlement without balance prints no balance lines.
    EXPECT_FALSE(RecibosVida::ReciboPagamento(d).join(u'\n').contains(QStringLiteral("saldo devedor")));

    d.parcial = true;
    d.saldo = 500;
    d.limite = 1000;
    d.parcelas = {Linha("VN-1", 300, "DISTRIBUIDO"), Linha("VN-2", 1000, "DISTRIBUIDO"),
                  Linha("VN-2D1", 1234.5, "DISTRIBUIDOR")};
    EXPECT_TRUE(
        ConfereGolden(QStringLiteral("vida-recibo-parcial.golden"), BytesDasLinhas(RecibosVida::ReciboPagamento(d))));
    EXPECT_TRUE(RecibosVida::ReciboPagamento(d).contains(QStringLiteral("  Saldo Devedor...............: 500,00")));
}

TEST(RecibosVida, LineRules) {
    DadosRecibo d = Base();
    // 46 characters or more: only the single leading blank.
    d.empresa = QString(46, u'X');
    EXPECT_EQ(RecibosVida::ReciboPagamento(d).at(3), u' ' + d.empresa);
    EXPECT_EQ(RecibosVida::Centrado(QStringLiteral("ÁB")), QStringLiteral(" ") + QString(22, u' ') + QStringLiteral("AB"));
    // A document of 15 characters or more pushes its dates right, uncut.
    EXPECT_EQ(RecibosVida::LinhaParcela(Linha("VN-000123456789-F", 12.5, "NORMAL")),
              QStringLiteral(" VN-000123456789-F 01/04/24 10/05/24    12,50"));
    EXPECT_EQ(RecibosVida::LinhaParcela(Linha("VN-1", 12.5, "NORMAL")),
              QStringLiteral(" VN-1            01/04/24 10/05/24    12,50"));
    // No scratch row: the headings only; no limit: no limit lines.
    const QStringList semLinhas = RecibosVida::ReciboPagamento(d);
    const int i = int(semLinhas.indexOf(QStringLiteral("                Parcelas Baixadas               ")));
    ASSERT_GT(i, 0);
    EXPECT_EQ(semLinhas.at(i + 3), QStringLiteral("  ----------------------------------------------"));
    EXPECT_EQ(semLinhas.at(i + 4), QStringLiteral("  ----------------------------------------------"));
    EXPECT_EQ(semLinhas.at(i + 5), QStringLiteral("              Documento do Pagamento            "));
    EXPECT_FALSE(semLinhas.join(u'\n').contains(QStringLiteral("Limite de Credito")));
    d.limite = 10;
    EXPECT_TRUE(RecibosVida::ReciboPagamento(d).contains(QStringLiteral("  Limite de Credito...........: 10,00")));
}

TEST(RecibosVida, ProrogationCopiesAndVariants) {
    DadosRecibo d = Base();
    d.saldo = 160;
    d.parcelas = {Linha("VN-3D", 60, "NORMAL")};
    EXPECT_TRUE(ConfereGolden(QStringLiteral("vida-prorrogacao-cliente.golden"),
                              BytesDasLinhas(RecibosVida::ReciboProrrogacao(d, RecibosVida::Via::Cliente, false))));
    const QStringList caixa = RecibosVida::ReciboProrrogacao(d, RecibosVida::Via::Caixa, false);
    EXPECT_TRUE(caixa.contains(QStringLiteral("                Via do Caixa  ")));
    EXPECT_TRUE(caixa.contains(QStringLiteral("    JOSE DA SILVA")));

    // The single variant prints its section even without rows.
    d.parcelas.clear();
    d.saldo = 0;
    const QStringList vazio = RecibosVida::ReciboProrrogacao(d, RecibosVida::Via::Cliente, false);
    EXPECT_TRUE(vazio.contains(QStringLiteral("               Parcelas Prorrogadas             ")));
    EXPECT_FALSE(vazio.join(u'\n').contains(QStringLiteral("Totalizando")));
    // The distributed one: two unpaid lines under "Documento do Pagamento" only.
    d.parcelas = {Linha("VN-4D1", 50, "DISTRIBUIDOR"), Linha("VN-4D2", 50, "DISTRIBUIDOR")};
    const QStringList dist = RecibosVida::ReciboProrrogacao(d, RecibosVida::Via::Cliente, true);
    EXPECT_FALSE(dist.contains(QStringLiteral("               Parcelas Prorrogadas             ")));
    EXPECT_TRUE(dist.contains(QStringLiteral("              Documento do Pagamento            ")));
    d.parcelas.clear();
    const QStringList nada = RecibosVida::ReciboProrrogacao(d, RecibosVida::Via::Cliente, true);
    EXPECT_FALSE(nada.join(u'\n').contains(QStringLiteral("Fatura             Emissao")));
}

TEST(RecibosVida, StatementOfPendingAccounts) {
    RecibosVida::DadosExtrato d;
    d.empresa = QStringLiteral("Comércio Teste");
    d.endereco = QStringLiteral("Rua das Acácias, 10");
    d.hoje = QStringLiteral("20/05/2024");
    d.hora = QStringLiteral("10:00");
    d.codigo = QStringLiteral("0000000001");
    d.cliente = QStringLiteral("JOSE");
    d.limite = 1000;
    d.disponivel = QStringLiteral("786,00 ");
    d.itens = {{QStringLiteral("VN-000123-F01"), QDate(2024, 4, 1), QDate(2024, 5, 10), 112},
               {QStringLiteral("NF-0000000000123456789"), QDate(2024, 4, 2), QDate(2024, 6, 10), 102}};
    const QStringList linhas = RecibosVida::ExtratoPendentes(d);
    EXPECT_TRUE(ConfereGolden(QStringLiteral("vida-extrato.golden"), BytesDasLinhas(linhas)));
    // A document over 19 characters is cut and the columns stay.
    EXPECT_TRUE(linhas.contains(QStringLiteral("  NF-0000000000123456 02/04/24 10/06/24   102,00")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("  VN-000123-F01       01/04/24 10/05/24   112,00")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("  Saldo Devedor...............:     214,00")));
}

}  // namespace
