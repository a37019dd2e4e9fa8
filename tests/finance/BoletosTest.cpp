// Boletos of the open receivables on the test server: the nosso número counter.

#include "finance/Boletos.h"
#include "common/Contadores.h"
#include "platform/db/Conexao.h"
#include "support/SqlTeste.h"

#include <QSet>
#include <atomic>
#include <thread>

namespace {

class NossoNumeroTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("create table conta (recno int not null auto_increment primary key,"
                                       " ClienteConta varchar(20), NossoNumero varchar(30)) engine=InnoDB"));
        banco().executa(QStringLiteral("create table recpag (recno int not null auto_increment primary key,"
                                       " tipo varchar(1), NumeroDocumento varchar(30), ClienteConta varchar(20))"
                                       " engine=InnoDB"));
        banco().executa(QStringLiteral("insert into conta (ClienteConta, NossoNumero) values ('BB 1', '00041'),"
                                       " ('ITAU', '7'), ('VAZIA', null)"));
    }
    QString nossoNumero(const QString& conta) {
        return um(QStringLiteral("select NossoNumero from conta where ClienteConta='") + conta + u'\'');
    }
};

TEST_F(NossoNumeroTeste, NextNumberSkipsTitlesOfTheSameAccountOnly) {
    // 42 is held by an open receivable, 43 by a received one, "00000044" by a
    // received one too (compared as numbers); 45 only by a paid bill (type 3)
    // and 46 by a title of another account: neither blocks.
    banco().executa(QStringLiteral(
        "insert into recpag (tipo, NumeroDocumento, ClienteConta) values ('2','42','BB 1'), ('4','43','BB 1'),"
        " ('4','00000044','BB 1'), ('3','45','BB 1'), ('2','46','ITAU')"));
    EXPECT_EQ(ProximoNossoNumero(QStringLiteral("BB 1")), QStringLiteral("45"));
    EXPECT_EQ(nossoNumero(QStringLiteral("BB 1")), QStringLiteral("45"));  // stored without leading zeros
    EXPECT_EQ(ProximoNossoNumero(QStringLiteral("BB 1")), QStringLiteral("46"));
    EXPECT_EQ(ProximoNossoNumero(QStringLiteral("VAZIA")), QStringLiteral("1"));
    EXPECT_EQ(nossoNumero(QStringLiteral("ITAU")), QStringLiteral("7"));  // other accounts untouched
    EXPECT_TRUE(apresentador_.pedidos().empty());
}

TEST_F(NossoNumeroTeste, UnknownAccountAndExhaustedSearchAreToldAndGiveNothing) {
    EXPECT_EQ(ProximoNossoNumero(QStringLiteral("NENHUMA")), QString());
    EXPECT_EQ(apresentador_.pedidos().size(), 1);
    banco().executa(QStringLiteral("insert into recpag (tipo, NumeroDocumento, ClienteConta) select '2', seq, 'ITAU'"
                                   " from seq_8_to_1100"));
    EXPECT_EQ(ProximoNossoNumero(QStringLiteral("ITAU")), QString());
    EXPECT_EQ(apresentador_.pedidos().size(), 2);
    // The account's name with a quote goes in as a literal.
    banco().executa(QStringLiteral("insert into conta (ClienteConta, NossoNumero) values ('D''AVILA', '9')"));
    EXPECT_EQ(ProximoNossoNumero(QStringLiteral("D'AVILA")), QStringLiteral("10"));
}

// Eight workstations issuing 1,000 boletos each on one account never share a
// number.
TEST_F(NossoNumeroTeste, ConcurrentWorkstationsGetDistinctNumbers) {
    constexpr int Estacoes = 8, PorEstacao = 1000;
    std::vector<QStringList> numeros(Estacoes);
    std::atomic<int> falhas{0};
    std::vector<std::thread> fios;
    const QString nomeBanco = banco().nome();
    for (int e = 0; e < Estacoes; ++e) {
        fios.emplace_back([&, e] {
            Conexao c(QStringLiteral("Estacao"));
            ApontaServidorTeste(c, nomeBanco);
            if (!c.conecta()) {
                ++falhas;
                return;
            }
            for (int i = 0; i < PorEstacao; ++i) {
                const QString n = ProximoNossoNumero(QStringLiteral("BB 1"), &c);
                if (n.isEmpty()) ++falhas;
                numeros[e] << n;
            }
        });
    }
    for (auto& f : fios) f.join();
    EXPECT_EQ(falhas.load(), 0);
    QStringList todos;
    for (const auto& l : numeros) todos << l;
    EXPECT_EQ(QSet<QString>(todos.begin(), todos.end()).size(), Estacoes * PorEstacao);
    EXPECT_EQ(nossoNumero(QStringLiteral("BB 1")), QString::number(41 + Estacoes * PorEstacao));
}

}  // namespace
