// Document numbers and free codes on the test server.

#include "common/Contadores.h"
#include "support/SqlTeste.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"

#include <QSet>
#include <atomic>
#include <thread>

namespace {

// Runs the numbering and code routines against real tables and checks both the returned text and
// what is left in the database. The first fixture creates the one-row contador table, the company
// counters in empresa, and the venda and danfe tables where a number can already be taken. Tests
// store a starting value, ask for a number through numero() and read the counter back. DataHoje,
// NumeracaoMultiEmpresa and UltimoNumero are globals shared with the routines, so the fixture sets
// or restores them around a test. Two tests number from eight threads, and a second fixture covers
// codes derived from the highest stored value.
class ContadoresTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or fatal failure in the base set-up does not leave this method by itself, so it
        // is checked before any table is created.
        if (IsSkipped() || HasFatalFailure()) return;
        guardaData_ = DataHoje;
        DataHoje = QDate(2024, 5, 10);
        NumeracaoMultiEmpresa = false;
        banco().executa(QStringLiteral(
            "create table contador (recno int not null auto_increment primary key, anoatual char(2),"
            " Venda int, RateioAutomatico int, NumNotaFiscalEletronica int, NumNotaFiscalConsumidorEletronica int,"
            " Prevenda bigint, dav bigint, cobranca int, NumCTe int, NumDocumento int, pesquisa int, Ventro int)"
            " engine=InnoDB"));
        // anoatual matches the fixed date in 2024, so no change of year is seen unless a test asks
        // for one. The counters not named here stay null until defineContador fills them.
        banco().executa(QStringLiteral("insert into contador (anoatual, Venda) values ('24', 0)"));
        banco().executa(QStringLiteral("create table concluid (recno int not null auto_increment primary key,"
                                       " Numero varchar(20)) engine=InnoDB"));
        banco().executa(QStringLiteral("create table atendcli like concluid"));
        banco().executa(QStringLiteral(
            "create table empresa (recno int not null auto_increment primary key, descricao varchar(60),"
            " numerovenda bigint, NumCTe bigint) engine=InnoDB"));
        // The key on Numero is not unique: two companies may hold the same sale number, and it is
        // the pair of company and number that counts as taken.
        banco().executa(QStringLiteral("create table venda (recno int not null auto_increment primary key,"
                                       " Empresa varchar(60), Numero varchar(20), key(Numero)) engine=InnoDB"));
        banco().executa(QStringLiteral(
            "create table danfe (recno int not null auto_increment primary key, Empresa varchar(60),"
            " notafiscal varchar(12), danfe varchar(44), tiponfcnfe varchar(3), key(notafiscal)) engine=InnoDB"));
    }
    // These globals outlive the fixture object, so a value left in them would reach the next test.
    void TearDown() override {
        DataHoje = guardaData_;
        NumeracaoMultiEmpresa = false;
        UltimoNumero.clear();
        SqlTeste::TearDown();
    }
    // The activity log refreshes the server date; the tests keep it in 2024.
    QString numero(const QString& empresa, const QString& tipo, const QString& tabela) {
        DataHoje = dia_;
        return ProximoNumero(empresa, tipo, tabela);
    }
    // No where clause is needed while contador has one row. value(0) gives an empty string once
    // that row is gone, instead of failing.
    QString contador(const QString& coluna) {
        return banco().consulta(QStringLiteral("select ") + coluna + QStringLiteral(" from contador")).value(0);
    }
    // The value goes into the statement unquoted, so that "null" becomes SQL null and not text;
    // pass digits or null.
    void defineContador(const QString& coluna, const QString& valor) {
        banco().executa(QStringLiteral("update contador set ") + coluna + u'=' + valor);
    }
    QDate guardaData_;
    QDate dia_{2024, 5, 10};
};

struct CasoNumero {
    const char* tipo;
    const char* tabela;
    const char* coluna;
    const char* valor;  // stored before the call ("null" allowed)
    const char* numero;
    const char* gravado;
};

// The cases fix the text format and the upper bound of the kinds. VN, with eight digits, restarts
// at 1 after 99999999, and RTA, with five, after 99999. PV pads to ten digits but goes on to
// eleven, and the pesquisa kind passes from 99999999 to 100000000 without restarting. A null
// counter counts as 0, so its first number is 1.
TEST_F(ContadoresTeste, NumberTextAndBoundsPerKind) {
    // tipo, tabela and coluna must be kept in step: AT with concluid counts in the Ventro column,
    // and an empty tipo with pesquisa gives the PESQ prefix.
    const CasoNumero casos[] = {
        {"VN", "Venda", "Venda", "122", "VN-00000123/24", "123"},
        {"VN", "Venda", "Venda", "99999999", "VN-00000001/24", "1"},
        {"VN", "Venda", "Venda", "null", "VN-00000001/24", "1"},
        {"RTA", "", "RateioAutomatico", "99999", "RTA-00001/24", "1"},
        {"NFE", "", "NumNotaFiscalEletronica", "122", "000123", "123"},
        {"PV", "Venda", "Prevenda", "41", "PV0000000042", "42"},
        {"PV", "Venda", "Prevenda", "12345678901", "PV12345678902", "12345678902"},
        {"CO", "", "cobranca", "7", "-00000008", "8"},
        {"CTE", "", "NumCTe", "5", "00000006", "6"},
        {"DC", "recpag", "NumDocumento", "99999999", "DC-00000001/24", "1"},
        {"", "pesquisa", "pesquisa", "99999999", "PESQ-100000000/24", "100000000"},
        {"AT", "concluid", "Ventro", "3", "AT-00000004/24", "4"},
    };
    for (const CasoNumero& c : casos) {
        defineContador(QString::fromUtf8(c.coluna), QString::fromUtf8(c.valor));
        const QString obtido =
            numero(QStringLiteral("Loja 1"), QString::fromUtf8(c.tipo), QString::fromUtf8(c.tabela));
        EXPECT_EQ(obtido, QString::fromUtf8(c.numero)) << c.tipo << " " << c.valor;
        EXPECT_EQ(UltimoNumero, obtido);
        EXPECT_EQ(contador(QString::fromUtf8(c.coluna)), QString::fromUtf8(c.gravado)) << c.tipo;
    }
    // Restarting at the bound or starting from null is normal work, so the user is told nothing.
    EXPECT_TRUE(apresentador_.textos().isEmpty());
}

// From 122 the first candidate is 123, which Loja 1 has saved, so 124 is returned. The second call
// tries 125 and keeps it.
TEST_F(ContadoresTeste, SavedSaleOfTheSameCompanyIsSkipped) {
    defineContador(QStringLiteral("Venda"), QStringLiteral("122"));
    banco().executa(QStringLiteral("insert into venda (Empresa, Numero) values ('Loja 1','VN-00000123/24'),"
                                   " ('Loja 9','VN-00000125/24')"));
    EXPECT_EQ(numero(QStringLiteral("Loja 1"), QStringLiteral("VN"), QStringLiteral("Venda")),
              QStringLiteral("VN-00000124/24"));
    EXPECT_EQ(contador(QStringLiteral("Venda")), QStringLiteral("124"));
    // Another company's sale does not make the number taken.
    EXPECT_EQ(numero(QStringLiteral("Loja 1"), QStringLiteral("VN"), QStringLiteral("Venda")),
              QStringLiteral("VN-00000125/24"));
}

// The taken-check compares each value whole: a company name with ";" or "|"
// must not be split into a different company and number.
TEST_F(ContadoresTeste, CompanyNameWithSeparatorsChecksItsOwnNumber) {
    // If a name were cut at a separator, the saved row would no longer match the company asked for
    // and 123 would be handed out again.
    for (const QString empresa : {QStringLiteral("Loja;1"), QStringLiteral("Loja 1|B"), QStringLiteral("A;B|C")}) {
        SCOPED_TRACE(empresa.toStdString());
        banco().executa(QStringLiteral("delete from venda"));
        defineContador(QStringLiteral("Venda"), QStringLiteral("122"));
        banco().executa(QStringLiteral("insert into venda (Empresa, Numero) values (%1,'VN-00000123/24')")
                            .arg(CitaTextoSql(empresa)));
        EXPECT_EQ(numero(empresa, QStringLiteral("VN"), QStringLiteral("Venda")), QStringLiteral("VN-00000124/24"));
    }
}

// notafiscal holds eight digits while the returned number has six, so 00000123 has to match
// 000123. NFE goes from 122 past 123 and 124 to 125. NFCE goes past 123, held by its own NFC row,
// and takes 124, because the row with that number belongs to NFE.
TEST_F(ContadoresTeste, FiscalNumbersCheckedAgainstDanfeOfTheirModel) {
    defineContador(QStringLiteral("NumNotaFiscalEletronica"), QStringLiteral("122"));
    defineContador(QStringLiteral("NumNotaFiscalConsumidorEletronica"), QStringLiteral("122"));
    // The two digits after the first twenty give the model, 55 or 65, and that is where these keys
    // tell the two kinds of note apart.
    const QString chave55 = QStringLiteral("29240512345678000199550010000001231000001234");
    const QString chave65 = QStringLiteral("29240512345678000199650010000001241000001234");
    banco().executa(QStringLiteral("insert into danfe (Empresa, notafiscal, danfe, tiponfcnfe) values"
                                   " ('Loja 1','00000123','") + chave55 + QStringLiteral("','NFE'),"
                                   " ('Loja 1','00000124',null,'NFE'),"
                                   " ('Loja 1','00000125','") + chave65 + QStringLiteral("','NFE'),"
                                   " ('Loja 1','00000123','") + chave65 + QStringLiteral("','NFC')"));
    // 123 (model 55) and 124 (no key yet) are taken; 125 carries an NFC-e key.
    EXPECT_EQ(numero(QStringLiteral("Loja 1"), QStringLiteral("NFE"), QString()), QStringLiteral("000125"));
    EXPECT_EQ(numero(QStringLiteral("Loja 1"), QStringLiteral("NFCE"), QString()), QStringLiteral("000124"));
}

TEST_F(ContadoresTeste, CompanyCountersWhenTheOptionIsOn) {
    NumeracaoMultiEmpresa = true;
    defineContador(QStringLiteral("Venda"), QStringLiteral("500"));
    defineContador(QStringLiteral("NumCTe"), QStringLiteral("5"));
    banco().executa(QStringLiteral("insert into empresa (descricao, numerovenda, NumCTe) values ('Loja 2', 9, 5)"));
    EXPECT_EQ(numero(QStringLiteral("Loja 2"), QStringLiteral("VN"), QStringLiteral("Venda")),
              QStringLiteral("VN-00000010/24"));
    EXPECT_EQ(banco().consulta(QStringLiteral("select numerovenda from empresa")).value(0), QStringLiteral("10"));
    EXPECT_EQ(contador(QStringLiteral("Venda")), QStringLiteral("500"));
    // Both counters hold 5 here, so the width tells them apart: the company's number has six
    // digits, while the shared counter in the table test gives eight.
    EXPECT_EQ(numero(QStringLiteral("Loja 2"), QStringLiteral("CTE"), QString()), QStringLiteral("000006"));

    // Without a company the shared counter serves, and each pass is logged.
    EXPECT_EQ(numero(QString(), QStringLiteral("VN"), QStringLiteral("Venda")), QStringLiteral("VN-00000501/24"));
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("contador multi empresa")));
    EXPECT_TRUE(detalhesLog().last().endsWith(QStringLiteral("Tipo=VN  Valor=501")));

    // A company without its row cannot be numbered: told, nothing handed out.
    EXPECT_EQ(numero(QStringLiteral("Loja 7"), QStringLiteral("VN"), QStringLiteral("Venda")), QString());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Loja 7")));
}

// A new year does not restart the count: 812 stored under 23 gives 813 with the suffix 24.
TEST_F(ContadoresTeste, NewYearContinuesWithTheNewSuffix) {
    banco().executa(QStringLiteral("update contador set anoatual='23', Venda=812"));
    dia_ = QDate(2024, 1, 2);
    EXPECT_EQ(numero(QStringLiteral("Loja 1"), QStringLiteral("VN"), QStringLiteral("Venda")),
              QStringLiteral("VN-00000813/24"));
    EXPECT_EQ(contador(QStringLiteral("anoatual")), QStringLiteral("24"));

    // Counters per company record the year in contador all the same.
    banco().executa(QStringLiteral("update contador set anoatual='23'"));
    banco().executa(QStringLiteral("insert into empresa (descricao, numerovenda) values ('Loja 2', 9)"));
    NumeracaoMultiEmpresa = true;
    EXPECT_EQ(numero(QStringLiteral("Loja 2"), QStringLiteral("VN"), QStringLiteral("Venda")),
              QStringLiteral("VN-00000010/24"));
    EXPECT_EQ(contador(QStringLiteral("anoatual")), QStringLiteral("24"));
}

// Sales 1 to 1001 are saved and the counter starts at 0, so the first call uses up its passes
// without finding a free number. That needs LimitePassagensContador to be no higher than 1001; a
// higher limit would reach the free 1002 in the first call.
TEST_F(ContadoresTeste, SearchForAFreeNumberIsBoundedAndTold) {
    // seq_1_to_1001 is a virtual table of MariaDB's Sequence engine, so the server needs that
    // engine. lpad gives the eight digits of a sale number.
    banco().executa(QStringLiteral("insert into venda (Empresa, Numero) select 'Loja 1', concat('VN-', lpad(seq,8,'0'),"
                                   " '/24') from seq_1_to_1001"));
    EXPECT_EQ(numero(QStringLiteral("Loja 1"), QStringLiteral("VN"), QStringLiteral("Venda")), QString());
    EXPECT_EQ(UltimoNumero, QString());
    EXPECT_EQ(apresentador_.pedidos().size(), 1);
    // The numbers looked at stay consumed; the next call goes on from there.
    EXPECT_EQ(contador(QStringLiteral("Venda")), QString::number(LimitePassagensContador));
    EXPECT_EQ(numero(QStringLiteral("Loja 1"), QStringLiteral("VN"), QStringLiteral("Venda")),
              QStringLiteral("VN-00001002/24"));
}

TEST_F(ContadoresTeste, MissingCounterRowAndUnknownKindGiveNothing) {
    EXPECT_EQ(numero(QStringLiteral("Loja 1"), QStringLiteral("XX"), QStringLiteral("Venda")), QString());
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("contador")));
    banco().executa(QStringLiteral("delete from contador"));
    EXPECT_EQ(numero(QStringLiteral("Loja 1"), QStringLiteral("VN"), QStringLiteral("Venda")), QString());
    // This count covers both calls above, so just one of them may speak to the user.
    EXPECT_EQ(apresentador_.pedidos().size(), 1);
}

// Eight workstations numbering at once never share a number.
void NumeraEmParalelo(ContadoresTeste* t, const QString& banco, const QString& tipo, QStringList& todos) {
    constexpr int Estacoes = 8, PorEstacao = 1000;
    // One list per thread, created before the threads start, lets each thread write to its own
    // element without a lock. falhas is shared by the threads and therefore atomic.
    std::vector<QStringList> numeros(Estacoes);
    std::atomic<int> falhas{0};
    std::vector<std::thread> fios;
    for (int e = 0; e < Estacoes; ++e) {
        // e is captured by value because the loop goes on changing it. The references stay valid
        // because the threads are joined before this function returns.
        fios.emplace_back([&, e] {
            // Each thread numbers over a connection of its own, so the threads compete at the
            // server as separate workstations would.
            Conexao c(QStringLiteral("Estacao"));
            ApontaServidorTeste(c, banco);
            if (!c.conecta()) {
                ++falhas;
                return;
            }
            for (int i = 0; i < PorEstacao; ++i) {
                const QString n = ProximoNumero(QStringLiteral("Loja 1"), tipo, QStringLiteral("Venda"), &c);
                if (n.isEmpty()) ++falhas;
                numeros[e] << n;
            }
        });
    }
    for (auto& f : fios) f.join();
    EXPECT_EQ(falhas.load(), 0);
    for (const auto& l : numeros) todos << l;
}

TEST_F(ContadoresTeste, ConcurrentWorkstationsGetDistinctSaleNumbers) {
    QStringList todos;
    NumeraEmParalelo(this, banco().nome(), QStringLiteral("VN"), todos);
    EXPECT_EQ(todos.size(), 8000);
    EXPECT_EQ(QSet<QString>(todos.begin(), todos.end()).size(), 8000);
    // 8000 distinct numbers with the counter at 8000, from a start of 0, mean that no value was
    // skipped or used twice.
    EXPECT_EQ(contador(QStringLiteral("Venda")), QStringLiteral("8000"));
}

TEST_F(ContadoresTeste, ConcurrentWorkstationsGetDistinctNfeNumbers) {
    defineContador(QStringLiteral("NumNotaFiscalEletronica"), QStringLiteral("0"));
    QStringList todos;
    NumeraEmParalelo(this, banco().nome(), QStringLiteral("NFE"), todos);
    EXPECT_EQ(QSet<QString>(todos.begin(), todos.end()).size(), 8000);
    EXPECT_TRUE(todos.contains(QStringLiteral("008000")));
}

// ---- codes ---------------------------------------------------------------------

class CodigosTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("create table cliente (recno int not null auto_increment primary key,"
                                       " codigo varchar(10), id_cliente int, codigoparticipante int, nome varchar(40))"
                                       " engine=InnoDB"));
        banco().executa(QStringLiteral("create table fornec (recno int not null auto_increment primary key,"
                                       " codigoparticipante int) engine=InnoDB"));
        banco().executa(QStringLiteral("create table petanimal (recno int not null auto_increment primary key,"
                                       " codigo varchar(10)) engine=InnoDB"));
    }
};

// Codes are text, but the highest is found by number: among 12, 0007 and 100, text order would put
// 12 on top and give 13 where 101 is expected. Customer codes are padded to ten digits, pet codes
// are not.
TEST_F(CodigosTeste, NextCustomerAndPetCodes) {
    EXPECT_EQ(ProximoCodigo(QStringLiteral("cliente")), QStringLiteral("0000000001"));
    banco().executa(QStringLiteral("insert into cliente (codigo) values ('12'),('0007'),('100')"));
    EXPECT_EQ(ProximoCodigo(QStringLiteral("cliente")), QStringLiteral("0000000101"));
    banco().executa(QStringLiteral("insert into petanimal (codigo) values ('9'),('41')"));
    EXPECT_EQ(ProximoCodigo(QStringLiteral("pet")), QStringLiteral("42"));
    EXPECT_EQ(ProximoCodigo(QStringLiteral("fornec")), QString());
}

// The next code is one above the highest of both tables together: 15 and 9 give 16, a second 15
// changes nothing, and 20 in fornec gives 21. Empty tables give 1.
TEST_F(CodigosTeste, ParticipantCodeSpansCustomersAndSuppliersWithoutAWorkTable) {
    EXPECT_EQ(ProximoCodigoParticipante(), 1);
    banco().executa(QStringLiteral("insert into cliente (codigoparticipante) values (15),(3)"));
    banco().executa(QStringLiteral("insert into fornec (codigoparticipante) values (9)"));
    EXPECT_EQ(ProximoCodigoParticipante(), 16);
    banco().executa(QStringLiteral("insert into fornec (codigoparticipante) values (15)"));
    EXPECT_EQ(ProximoCodigoParticipante(), 16);
    banco().executa(QStringLiteral("insert into fornec (codigoparticipante) values (20)"));
    EXPECT_EQ(ProximoCodigoParticipante(), 21);
    EXPECT_FALSE(existeTabela(QStringLiteral("participante")));
    EXPECT_TRUE(operacoesLog().isEmpty());
}

// The proposed 40 is returned while no row holds it. Once it is taken the result is 58, one past
// the highest 57, and not the free 41.
TEST_F(CodigosTeste, FreeCodeKeepsTheProposalOrGoesPastTheHighest) {
    EXPECT_EQ(CodigoLivre(QStringLiteral("cliente"), QStringLiteral("REDE"), QStringLiteral("id_cliente"),
                          QStringLiteral("40")),
              40);
    banco().executa(QStringLiteral("insert into cliente (id_cliente) values (40),(57),(12)"));
    EXPECT_EQ(CodigoLivre(QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("id_cliente"),
                          QStringLiteral("40")),
              58);
    EXPECT_EQ(CodigoLivre(QStringLiteral("cliente"), QStringLiteral("local"), QStringLiteral("id_cliente"),
                          QStringLiteral("40")),
              0);
    EXPECT_TRUE(esperas_.empty());
}

// 57 is stored, so the first try is offered 58. Another row takes 58 inside the lambda, the
// lambda's own insert then fails, and the second try gets 59.
TEST_F(CodigosTeste, SaveWithFreeCodeRetriesWhenAnotherWorkstationTookIt) {
    // The retry depends on this key: without it both rows with 58 would be accepted and the clash
    // would go unseen.
    banco().executa(QStringLiteral("alter table cliente add unique key (id_cliente)"));
    banco().executa(QStringLiteral("insert into cliente (id_cliente) values (57)"));
    int tentativas = 0;
    const qint64 codigo = GravaComCodigoLivre(
        QStringLiteral("cliente"), QStringLiteral("id_cliente"), QStringLiteral("57"), [&](qint64 c) {
            if (++tentativas == 1)  // the other workstation saves 58 just before us
                banco().executa(QStringLiteral("insert into cliente (id_cliente, nome) values (58, 'OUTRA')"));
            return rede().executa(QStringLiteral("insert into cliente (id_cliente, nome) values (") +
                                  QString::number(c) + QStringLiteral(", 'NOSSA')"));
        });
    EXPECT_EQ(codigo, 59);
    EXPECT_EQ(tentativas, 2);
    EXPECT_EQ(banco().consulta(QStringLiteral("select id_cliente from cliente where nome='NOSSA'")),
              QStringList{QStringLiteral("59")});
}

TEST_F(CodigosTeste, HighestValueOfAColumn) {
    EXPECT_EQ(UltimoValorCampo(QStringLiteral("cliente"), QStringLiteral("rede"), QString()), 0);
    banco().executa(QStringLiteral("insert into cliente (codigo, id_cliente) values ('9', 5),('10', 7),('2', 3)"));
    EXPECT_EQ(UltimoValorCampo(QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("id_cliente")), 7);
    // Without a column name the highest recno is used: three rows give 3, where id_cliente would
    // give 7.
    EXPECT_EQ(UltimoValorCampo(QStringLiteral("cliente"), QStringLiteral("tmp"), QString()), 3);
    // A text column is ordered as text.
    EXPECT_EQ(UltimoValorCampo(QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("codigo")), 9);
    EXPECT_EQ(UltimoValorCampo(QStringLiteral("cliente"), QStringLiteral("local"), QStringLiteral("id_cliente"),
                               QStringLiteral("where id_cliente<7")),
              5);
}

}  // namespace
