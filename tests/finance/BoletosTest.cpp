// Boletos of the open receivables on the test server: the nosso número counter.

#include "finance/Boletos.h"
#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "formularios/RegistroFormularios.h"
#include "platform/boleto/CodigoBarras.h"
#include "platform/boleto/RetornoTeste.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "platform/sys/Caminhos.h"
#include "core/Globais.h"
#include "support/SqlTeste.h"
#include "TabelasBoleto.h"

#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <atomic>
#include <thread>

namespace {

// Two small tables are enough to draw numbers: conta holds each account's counter and recpag the
// numbers already given to titles. The three accounts cover a counter with leading zeros, a plain
// one and a null one, and a test adds the titles that stand in the way.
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
    // From the counter 00041 the candidates are 42, 43 and 44, each held by a type 2 or type 4
    // title of this account, so 45 is the first free one. The number is both returned and stored
    // as the new counter.
    EXPECT_EQ(ProximoNossoNumero(QStringLiteral("BB 1")), QStringLiteral("45"));
    EXPECT_EQ(nossoNumero(QStringLiteral("BB 1")), QStringLiteral("45"));  // stored without leading zeros
    // The second call starts from the stored 45 and takes 46, although a title of the ITAU account
    // has that number: titles are compared within one account.
    EXPECT_EQ(ProximoNossoNumero(QStringLiteral("BB 1")), QStringLiteral("46"));
    // A null counter is read as 0, so the account's first number is 1.
    EXPECT_EQ(ProximoNossoNumero(QStringLiteral("VAZIA")), QStringLiteral("1"));
    EXPECT_EQ(nossoNumero(QStringLiteral("ITAU")), QStringLiteral("7"));  // other accounts untouched
    EXPECT_TRUE(apresentador_.pedidos().empty());
}

TEST_F(NossoNumeroTeste, UnknownAccountAndExhaustedSearchAreToldAndGiveNothing) {
    // An unknown account yields an empty string and one message. Callers can therefore test for
    // emptiness and need not tell the user again.
    EXPECT_EQ(ProximoNossoNumero(QStringLiteral("NENHUMA")), QString());
    EXPECT_EQ(apresentador_.pedidos().size(), 1);
    // Uses MariaDB's sequence tables to hold every number from 8 to 1100, which is 1,093 titles.
    // The counter stands at 7, so the search meets nothing but taken numbers and must give up
    // before passing 1100, with a second message.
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
    // The outer vector gets its full size before any thread starts and each thread writes just its
    // own element, so the lists need no lock. They are read after the joins.
    std::vector<QStringList> numeros(Estacoes);
    std::atomic<int> falhas{0};
    std::vector<std::thread> fios;
    // The database name is read here, before the threads start, so that they do not share the
    // test's own connection object.
    const QString nomeBanco = banco().nome();
    for (int e = 0; e < Estacoes; ++e) {
        fios.emplace_back([&, e] {
            // Each thread opens a connection of its own and gives it to ProximoNossoNumero, so the
            // threads compete in the database as separate workstations would. A failed connection
            // is counted and the thread ends; the check of falhas after the joins reports it.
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
    // A set drops duplicates, so its size equals 8,000 just when no number came out twice.
    EXPECT_EQ(QSet<QString>(todos.begin(), todos.end()).size(), Estacoes * PorEstacao);
    // From 41, with no titles in the way, 8,000 draws must leave 8041. A higher value would mean
    // skipped numbers, a lower one a lost update.
    EXPECT_EQ(nossoNumero(QStringLiteral("BB 1")), QString::number(41 + Estacoes * PorEstacao));
}

// ---- the issue run ----------------------------------------------------------------

class EmissaoBoletosTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const QString& sql : TabelasBoletoTeste()) banco().executa(sql);
        TabelaMarca = QStringLiteral("marcaa0");
        // A fixed clock makes the names predictable: its digits, without the separators, become
        // 05032024143015 in the name of the PDF.
        DataHoraAtual = QStringLiteral("05/03/2024 14:30:15");
        // Replaces the printing step. Returning true tells the run that the job was printed; an
        // issue that is refused leaves trabalhos_ empty, which the tests use as proof that nothing
        // was drawn.
        ImprimeBoletosGancho = [this](const TrabalhoBoletos& t) {
            trabalhos_.push_back(t);
            return true;
        };
    }
    // Writes an open receivable, type 2, dated 1 March 2024 and due 10 April 2024. The expected
    // texts further down count from that due date: fine and interest from 11/04, protest on 15/04.
    // Without nosso the number is left blank and the run has to draw one. The value is written
    // with two decimals. Returns the new recno.
    QString titulo(const QString& cliente, const QString& documento, const QString& conta, double valor,
                   const QString& nosso = QString(), const QString& nf = QString()) {
        banco().executa(QStringLiteral("insert into recpag (tipo, DataDocumento, DataVencimento, NumeroDocumento, nf,"
                                       " ValorPrevisto, Documento, Cliente, ClienteConta) values ('2', '2024-03-01',"
                                       " '2024-04-10', ") +
                        Aspas(nosso) + u',' + Aspas(nf) + u',' + QString::number(valor, 'f', 2) + u',' +
                        Aspas(documento) + u',' + Aspas(cliente) + u',' + Aspas(conta) + u')');
        return um(QStringLiteral("select max(recno) from recpag"));
    }
    // Selects a receivable for the run by putting its recno, as text, in the mark table that
    // TabelaMarca names.
    void marca(const QString& recno) {
        banco().executa(QStringLiteral("insert into marcaa0 (marca) values (") + Aspas(recno) + u')');
    }
    QString col(const QString& sql) { return um(sql); }
    // A Banrisul account (branch 1102, payee code 9000150 and its control
    // digits 46) and a Banco do Nordeste one (branch 0016, account 0001193-2,
    // operation 21, remittance wallet 4), both with the BB account's interest,
    // fine and protest.
    void contasBanrisulNordeste() {
        // Adds one bank row and two accounts whose counters stand just below the numbers the tests
        // expect: 9273, so that BANRI draws 9274, and 9, so that BNB draws 10. Both begin in the
        // 400 layout; tests that need the 240 one change the account first.
        banco().executa(QStringLiteral("insert into banco (codigo, descricao) values ('041','BANRISUL')"));
        banco().executa(QStringLiteral(
            "insert into conta (ClienteConta, NomeBanco, NomeCedente, CpfCnpj, Agencia, NumeroConta, CodigoCedente,"
            " Empresa, Carteira, JurosMora, Multa, diasprotesto, NossoNumero, layoutboleto, layoutcnab,"
            " ModalidadeCobrancaoutros) values"
            " ('BANRI', 'BANRISUL', 'LOJA MODELO LTDA', '12345678000199', '1102-48', '1454204-1', '900015046',"
            " 'MATRIZ', '1', 3, 2, '5', '9273', 'lPadrao', '400', ''),"
            " ('BNB', 'NORDESTE', 'LOJA MODELO LTDA', '12345678000199', '0016-0', '0001193-2', '', 'MATRIZ', '21',"
            " 3, 2, '5', '9', 'lPadrao', '400', '4')"));
    }
    QString nossoNumero(const char* conta) {
        return col(QStringLiteral("select NossoNumero from conta where ClienteConta='") + QString::fromLatin1(conta) + u'\'');
    }
    // The print jobs in the order they were handed over. Tests that run the issue more than once
    // clear it between runs, or the size checks would count old jobs.
    std::vector<TrabalhoBoletos> trabalhos_;
};

TEST_F(EmissaoBoletosTeste, PayerBlockCnpjCpfAndCollectionAddress) {
    ClienteBoleto c{QStringLiteral("JOAO DA SILVA ME"), QStringLiteral("JOAO SILVA COMERCIO"), QStringLiteral("12345678/0001-95")};
    c.endereco = QStringLiteral("RUA B");
    c.numero = QStringLiteral("10");
    c.bairro = QStringLiteral("VILA");
    c.cidade = QStringLiteral("SANTOS");
    c.uf = QStringLiteral("SP");
    c.cep = QStringLiteral("11000-000");
    // The second name differs from the first, so it follows in brackets, shortened to JOAO SILVA,
    // its first ten characters. The tax number comes in with part of its punctuation and leaves
    // fully punctuated. Lines are parted by CR LF.
    EXPECT_EQ(BlocoSacado(c), QStringLiteral("JOAO DA SILVA ME (JOAO SILVA)   CNPJ:12.345.678/0001-95\r\n"
                                             "RUA B,10 VILA\r\nSANTOS - SP - Cep:11000-000"));
    // With both names equal the bracketed part disappears.
    c.fantasia = c.nome;
    EXPECT_TRUE(BlocoSacado(c).startsWith(QStringLiteral("JOAO DA SILVA ME  CNPJ:12.345.678/0001-95\r\n")));
    ClienteBoleto p{QStringLiteral("MARIA"), QStringLiteral("MARIA"), QString(), QStringLiteral("123.456.789-09")};
    // The main address of this customer is empty and the collection one is filled, and the block
    // shows the latter. With no CNPJ given, the CPF is printed under its own label.
    p.enderecocob = QStringLiteral("CAIXA POSTAL 9");
    p.bairrocob = QStringLiteral("CENTRO");
    p.cidadecob = QStringLiteral("RECIFE");
    p.ufcob = QStringLiteral("PE");
    p.cepcob = QStringLiteral("50001-000");
    EXPECT_EQ(BlocoSacado(p), QStringLiteral("MARIA   CPF:123.456.789-09\r\nCAIXA POSTAL 9 CENTRO\r\n"
                                             "RECIFE - PE - Cep:50001-000"));
}

TEST_F(EmissaoBoletosTeste, AgencyAndAccountSplitAndInterestPerDay) {
    QString n, d;
    SeparaDigito(QStringLiteral("1234-5"), n, d);
    EXPECT_EQ(n, QStringLiteral("1234"));
    EXPECT_EQ(d, QStringLiteral("5"));
    // Without a hyphen the whole text lands in the digit and the number is left empty. Later cases
    // depend on this rule: an agency typed as 0057 leaves the run without an agency number.
    SeparaDigito(QStringLiteral("1234"), n, d);
    EXPECT_EQ(n, QString());
    EXPECT_EQ(d, QStringLiteral("1234"));
    // Values are in cents, interest in percent a month, spread over 30 days and rounded to the
    // nearest cent. For 123456 at 2.5 the month gives 3086.4 and the day 102.88, so 103; for 100
    // at 1 the day gives 0.03, so 0; for 5000 at 0.99 it gives 1.65, so 2.
    struct {
        qint64 valor;
        double juros;
        qint64 dia;
    } casos[] = {{10000, 3, 10}, {10000, 0, 0}, {123456, 2.5, 103}, {100, 1, 0}, {5000, 0.99, 2}};
    for (const auto& c : casos) EXPECT_EQ(JurosDiaCentavos(c.valor, c.juros), c.dia) << c.valor << " " << c.juros;
}

TEST_F(EmissaoBoletosTeste, MarkedReceivablesAreNumberedAndIssuedAsAPdf) {
    // Two obstacles for the draw: 42 on the account itself, which must be skipped, and 43 on
    // another account, which must not matter.
    banco().executa(QStringLiteral("insert into recpag (tipo, NumeroDocumento, ClienteConta) values ('4', '42', 'BB'),"
                                   " ('2', '43', 'BB2')"));
    const QString a = titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000012/24"), QStringLiteral("BB"), 100, QString(),
                             QStringLiteral("123"));
    // Already has number 77, which the run keeps instead of drawing another. Its document sorts
    // before the other one, so it comes first in the job although it was created second.
    const QString b = titulo(QStringLiteral("D'AVILA"), QStringLiteral("VN-00000010/24"), QStringLiteral("BB"), 250.5,
                             QStringLiteral("77"));
    marca(a);
    marca(b);
    // The three flags are preview, remittance and PDF, in that order, followed by the PDF's path
    // and a free instruction. An empty path leaves the naming to the run.
    ASSERT_TRUE(EmitirBoletos(true, false, true, QString(), QStringLiteral("Não receber após 30 dias")));
    ASSERT_EQ(trabalhos_.size(), 1u);
    const TrabalhoBoletos& t = trabalhos_[0];
    // Preview and PDF together: the PDF only, named by the clock's 14 digits.
    EXPECT_FALSE(t.visualizar);
    EXPECT_TRUE(t.arquivoPdf.endsWith(QStringLiteral("pdf/boleto_05032024143015.pdf"))) << t.arquivoPdf.toStdString();
    EXPECT_EQ(t.layout, QStringLiteral("lPadrao"));
    ASSERT_EQ(t.boletos.size(), 2);
    // Document order; 42 is held by a received title of the account, 43 only
    // by another account's.
    EXPECT_EQ(t.boletos[0].nossoNumero, QStringLiteral("12345670000000077"));
    EXPECT_EQ(t.boletos[1].nossoNumero, QStringLiteral("12345670000000043"));
    // The receivable keeps the bare 43 and not the printed form. The account's counter moves to
    // the same value, so the next draw starts from there.
    EXPECT_EQ(col(QStringLiteral("select NumeroDocumento from recpag where recno=") + a), QStringLiteral("43"));
    EXPECT_EQ(col(QStringLiteral("select NossoNumero from conta where ClienteConta='BB'")), QStringLiteral("43"));
    const BoletoImpresso& j = t.boletos[1];
    // Of VN-00000012/24, the characters from the hyphen to the end are read and the hyphen and
    // slash dropped: 00000012 and 24 join to 0000001224.
    EXPECT_EQ(j.numeroDocumento, QStringLiteral("0000001224"));  // the digits of characters 3 to 14
    EXPECT_EQ(j.valorCentavos, 10000);
    EXPECT_EQ(j.codigoBarras.size(), 44);
    // Rebuilds the barcode from the typed line. The two are printed side by side and must name the
    // same title, so this catches a mistake in either.
    EXPECT_EQ(CodigoBarrasDaLinha(j.linhaDigitavel), j.codigoBarras);
    EXPECT_EQ(j.codigoBanco, QStringLiteral("001-9"));
    EXPECT_EQ(j.sacado, QStringLiteral("JOAO DA SILVA ME (JOAO)   CNPJ:12.345.678/0001-95\r\nRUA B,10 VILA\r\n"
                                  "SANTOS - SP - Cep:11000-000"));
    // Order and content both count here. The free instruction comes first and then the invoice.
    // Interest is 100,00 at 3 % a month over 30 days, so 0,10 a day. Interest and fine start on
    // the day after the due date of 10/04, and protest is five days after it.
    EXPECT_EQ(j.instrucoes,
              (QStringList{QStringLiteral("Não receber após 30 dias"), QStringLiteral("Nota Fiscal:123"),
                           QStringLiteral("Cobrar juros de R$ 0,10 por dia de atraso a partir de 11/04/2024"),
                           QStringLiteral("Cobrar multa de 2,00% a partir de 11/04/2024"),
                           QStringLiteral("Protestar em 15/04/2024")}));
    // No protest for "N"; the collection address in the payer block.
    const BoletoImpresso& m = t.boletos[0];
    EXPECT_FALSE(m.instrucoes.join(u'|').contains(QStringLiteral("Protestar")));
    // The slip names the payer at the main address, as the remittance does;
    // the collection address stays in the work row's payer block.
    EXPECT_TRUE(m.sacado.contains(QStringLiteral("RUA C,2 SUL"))) << m.sacado.toStdString();
    EXPECT_FALSE(m.sacado.contains(QStringLiteral("CAIXA POSTAL")));
    EXPECT_TRUE(col(QStringLiteral("select group_concat(Complemento) from boleto")).contains(QStringLiteral("CAIXA POSTAL 9 CENTRO")));
    EXPECT_EQ(col(QStringLiteral("select count(*) from boleto")), QStringLiteral("2"));
    EXPECT_EQ(col(QStringLiteral("select count(*) from marcaa0")), QStringLiteral("2"));  // marks untouched
}

TEST_F(EmissaoBoletosTeste, BankOutsideTheCompleteListIsRefusedBeforeAnyNumber) {
    // One receivable on the RURAL account is enough: the checks below show that the refusal leaves
    // the counter at 9, the receivable without a number and the printer unused.
    marca(titulo(QStringLiteral("JOAO"), QStringLiteral("VN-1"), QStringLiteral("RURAL"), 10));
    EXPECT_FALSE(EmitirBoletos(false, false, true, QStringLiteral("/tmp/x.pdf"), QString()));
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.contains(QStringLiteral("boletos do banco RURAL")));
    EXPECT_EQ(col(QStringLiteral("select NossoNumero from conta where ClienteConta='RURAL'")), QStringLiteral("9"));
    // Qt treats a null and an empty QString as equal, so this accepts either form of a blank
    // number.
    EXPECT_EQ(col(QStringLiteral("select NumeroDocumento from recpag where Documento='VN-1'")), QString());
    EXPECT_TRUE(trabalhos_.empty());
}

// A receivable without a collection account, or with one that is not
// registered, is refused with what to fill in, never a blank bank name.
TEST_F(EmissaoBoletosTeste, MissingOrUnknownCollectionAccountTellsWhatToFill) {
    // Pairs an account name with the text its refusal must hold: a blank account first, then a
    // name that has no row in conta.
    const struct {
        const char* conta;
        const char* esperado;
    } casos[] = {
        {"", "a conta a receber não tem Conta Depósito"},
        {"SUMIDA", "a Conta Depósito SUMIDA da conta a receber não está cadastrada"},
    };
    for (const auto& caso : casos) {
        apresentador_.limpa();
        // The marks are emptied in each round; otherwise the title of the round before would still
        // be part of the set and could be the one refused.
        banco().executa(QStringLiteral("delete from marcaa0"));
        marca(titulo(QStringLiteral("JOAO"), QStringLiteral("VN-9"), QString::fromUtf8(caso.conta), 10));
        EXPECT_FALSE(EmitirBoletos(false, false, true, QStringLiteral("/tmp/x.pdf"), QString()));
        ASSERT_EQ(apresentador_.pedidos().size(), 1) << caso.conta;
        const QString texto = apresentador_.pedidos()[0].texto;
        EXPECT_TRUE(texto.contains(QString::fromUtf8(caso.esperado))) << texto.toStdString();
        // The message about an unsupported bank would be the wrong one here, since no bank is
        // known, so its absence is checked as well as the right text.
        EXPECT_FALSE(texto.contains(QStringLiteral("boletos do banco"))) << texto.toStdString();
        EXPECT_TRUE(trabalhos_.empty());
    }
}

// Itaú's wallet 196 builds its free field with the document number and the
// client code: refused, naming the wallet, before a number is taken.
TEST_F(EmissaoBoletosTeste, AWalletWhoseBarcodeIsNotBuiltIsRefusedBeforeAnyNumber) {
    banco().executa(QStringLiteral("insert into banco (codigo, descricao) values ('341','ITAU')"));
    banco().executa(QStringLiteral("insert into conta (ClienteConta, NomeBanco, NomeCedente, Agencia, NumeroConta, Empresa,"
                                   " Carteira, NossoNumero) values ('IT', 'ITAU', 'LOJA', '0057-0', '12345-7', 'MATRIZ',"
                                   " '196', '5')"));
    marca(titulo(QStringLiteral("JOAO"), QStringLiteral("VN-9"), QStringLiteral("IT"), 10));
    EXPECT_FALSE(EmitirBoletos(false, false, true, QStringLiteral("/tmp/x.pdf"), QString()));
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.contains(QStringLiteral("a carteira 196 do Itaú")))
        << apresentador_.pedidos()[0].texto.toStdString();
    EXPECT_EQ(col(QStringLiteral("select NossoNumero from conta where ClienteConta='IT'")), QStringLiteral("5"));
    EXPECT_EQ(col(QStringLiteral("select NumeroDocumento from recpag where Documento='VN-9'")), QString());
    EXPECT_TRUE(trabalhos_.empty());
    // An ordinary wallet of the same account is issued.
    banco().executa(QStringLiteral("update conta set Carteira='109' where ClienteConta='IT'"));
    apresentador_.limpa();
    EXPECT_TRUE(EmitirBoletos(false, false, true, QStringLiteral("/tmp/x.pdf"), QString()))
        << apresentador_.textos().join(u'|').toStdString();
    ASSERT_EQ(trabalhos_.size(), 1u);
    // The counter goes from 5 to 6, printed as eight digits after the wallet. The check digit is
    // worked out over agency 0057, account 12345, wallet 109 and number 00000006 joined in that
    // order, with the account's own digit left out.
    EXPECT_EQ(trabalhos_[0].boletos[0].nossoNumero, QStringLiteral("109/00000006-") +
                                                        QString::number(Modulo10(QStringLiteral("00571234510900000006"))));
    // the bank's code with Itaú's check digit, not the barcode's currency
    EXPECT_EQ(trabalhos_[0].boletos[0].codigoBanco, QStringLiteral("341-7"));
    // The agency typed without its "-" reads as no agency at all: the slip
    // is refused with that reason, not drawn with agency 0000.
    banco().executa(QStringLiteral("update conta set Agencia='0057' where ClienteConta='IT'"));
    apresentador_.limpa();
    trabalhos_.clear();
    EXPECT_FALSE(EmitirBoletos(false, false, true, QStringLiteral("/tmp/x.pdf"), QString()));
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.contains(QStringLiteral("a agência 0057 está sem o \"-\"")))
        << apresentador_.pedidos()[0].texto.toStdString();
    EXPECT_TRUE(trabalhos_.empty());
}

// An agency typed without its "-" and digit is no agency to the register:
// the refusal says so, with what to type, instead of asking for the four
// digits the person did type.  Another refusal of the same account keeps
// its own reason.
TEST_F(EmissaoBoletosTeste, AnAgencyTypedWithoutItsDigitIsNamedAsTheCause) {
    contasBanrisulNordeste();
    banco().executa(QStringLiteral("insert into banco (codigo, descricao) values ('748','SICREDI'), ('341','ITAU')"));
    banco().executa(QStringLiteral(
        "insert into conta (ClienteConta, NomeBanco, NomeCedente, Agencia, NumeroConta, CodigoCedente, Empresa, Carteira,"
        " NossoNumero) values ('SIC', 'SICREDI', 'LOJA', '0165-02', '12345-6', '12345', 'MATRIZ', '1', '5'),"
        " ('IT', 'ITAU', 'LOJA', '0057-0', '12345-7', '', 'MATRIZ', '109', '5')"));
    // A blank carteira leaves the wallet as it stands, and the update made by the last row is not
    // undone. The row with wallet 196 therefore has to stay last: a plain IT row after it would be
    // refused for the wallet and not for the agency.
    const struct {
        const char* conta;
        const char* agencia;
        const char* carteira;  // empty: the account's own
        const char* esperado;
    } casos[] = {
        {"BANRI", "1102", "",
         "ANA, a agência 1102 está sem o \"-\" e o dígito, e sem o \"-\" o número da agência não é lido: no cadastro "
         "da conta digite 1102-<dígito>, ou 1102- quando a agência não tem dígito (conta BANRI). Nenhum boleto foi gerado."},
        {"SIC", "0165", "",
         "ANA, a agência 0165 está sem o \"-\" e o posto, e sem o \"-\" o número da agência não é lido: no cadastro "
         "da conta digite 0165-<posto> (conta SIC). Nenhum boleto foi gerado."},
        {"IT", "0057", "", "a agência 0057 está sem o \"-\" e o dígito"},
        // the wallet is refused whatever the agency: its reason stands
        {"IT", "0057", "196", "a carteira 196 do Itaú"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.conta) + " " + c.agencia + " " + c.carteira);
        banco().executa(QStringLiteral("delete from marcaa0"));
        banco().executa(QStringLiteral("update conta set Agencia='%1' where ClienteConta='%2'")
                            .arg(QLatin1String(c.agencia), QLatin1String(c.conta)));
        if (*c.carteira)
            banco().executa(QStringLiteral("update conta set Carteira='%1' where ClienteConta='%2'")
                                .arg(QLatin1String(c.carteira), QLatin1String(c.conta)));
        // Read before the run, so that the comparison after it holds for whatever counter the
        // account happens to have.
        const QString antes = nossoNumero(c.conta);
        apresentador_.limpa();
        marca(titulo(QStringLiteral("JOAO"), QStringLiteral("AG-1"), QString::fromLatin1(c.conta), 10));
        EXPECT_FALSE(EmitirBoletos(false, false, true, QStringLiteral("/tmp/x.pdf"), QString()));
        ASSERT_EQ(apresentador_.pedidos().size(), 1);
        const QString texto = apresentador_.pedidos()[0].texto;
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.esperado))) << texto.toStdString();
        // The general text about a four-digit agency must not appear: four digits were typed, and
        // what lacks is the hyphen and what follows it.
        EXPECT_FALSE(texto.contains(QStringLiteral("agência de 4"))) << texto.toStdString();
        EXPECT_EQ(nossoNumero(c.conta), antes);
        EXPECT_TRUE(trabalhos_.empty());
    }
}

TEST_F(EmissaoBoletosTeste, NoFlagEmptySetAndRemittanceAreTold) {
    // Three calls that must each give one message: no flag set, a PDF with nothing marked, and a
    // remittance with nothing marked. The messages are checked in the order of the calls, so the
    // calls cannot be moved apart from the indexes below.
    EXPECT_FALSE(EmitirBoletos(false, false, false, QString(), QString()));
    EXPECT_FALSE(EmitirBoletos(false, false, true, QString(), QString()));
    EXPECT_FALSE(EmitirBoletos(false, true, false, QString(), QString()));
    ASSERT_EQ(apresentador_.pedidos().size(), 3);
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.startsWith(QStringLiteral("Deve ser passado")));
    EXPECT_EQ(apresentador_.pedidos()[1].texto,
              QStringLiteral("ANA, não exite nenhum registro marcado ou posicionado para geração!"));
    EXPECT_TRUE(trabalhos_.empty());
}

TEST_F(EmissaoBoletosTeste, WorkRowWithoutNumberIsNumberedOnlyWhenItsReceivableIsKnown) {
    // A work table filled by a caller: the first row names a single open
    // receivable; the marks are not read while the table holds rows.
    const QString a = titulo(QStringLiteral("JOAO"), QStringLiteral("DOC-1"), QStringLiteral("BB2"), 10);
    marca(titulo(QStringLiteral("JOAO"), QStringLiteral("DOC-9"), QStringLiteral("BB2"), 10));
    banco().executa(QStringLiteral("insert into boleto (DataDocumento, DataVencimento, ValorPrevisto, Documento,"
                                   " ClienteConta, Cliente, NumeroDocumento) values ('2024-03-01', '2024-04-10', 10,"
                                   " 'DOC-1', 'BB2', 'JOAO', '')"));
    ASSERT_TRUE(EmitirBoletos(true, false, false, QString(), QString()));
    ASSERT_EQ(trabalhos_.size(), 1u);
    EXPECT_TRUE(trabalhos_[0].visualizar);
    EXPECT_TRUE(trabalhos_[0].arquivoPdf.isEmpty());
    ASSERT_EQ(trabalhos_[0].boletos.size(), 1);
    // The drawn number is written to the receivable and to the work row, so a later run over the
    // same row finds it numbered.
    EXPECT_EQ(col(QStringLiteral("select NumeroDocumento from recpag where recno=") + a), QStringLiteral("1"));
    EXPECT_EQ(col(QStringLiteral("select NumeroDocumento from boleto")), QStringLiteral("1"));
    // An agency without "-": its whole text is the check digit.
    EXPECT_TRUE(trabalhos_[0].boletos[0].agenciaCodigoCedente.startsWith(QStringLiteral("1234/")));
    // Two open receivables with that document: refused, naming it, no number taken.
    titulo(QStringLiteral("JOAO"), QStringLiteral("DOC-2"), QStringLiteral("BB2"), 10);
    titulo(QStringLiteral("JOAO"), QStringLiteral("DOC-2"), QStringLiteral("BB2"), 20);
    banco().executa(QStringLiteral("delete from boleto"));
    banco().executa(QStringLiteral("insert into boleto (DataVencimento, ValorPrevisto, Documento, ClienteConta, Cliente)"
                                   " values ('2024-04-10', 10, 'DOC-2', 'BB2', 'JOAO')"));
    EXPECT_FALSE(EmitirBoletos(false, false, true, QStringLiteral("/tmp/y.pdf"), QString()));
    ASSERT_FALSE(apresentador_.pedidos().empty());
    EXPECT_TRUE(apresentador_.pedidos().back().texto.contains(QStringLiteral("DOC-2")));
    EXPECT_EQ(col(QStringLiteral("select NossoNumero from conta where ClienteConta='BB2'")), QStringLiteral("1"));
}

// Each receivable is numbered on its own account: every account of a set is
// asked before the first number is drawn, whether the set comes from the
// marks or from a work table a caller filled, so a second account of a bank
// the system does not issue for is named and nothing is numbered.
TEST_F(EmissaoBoletosTeste, AnUnsupportedSecondBankOfASetDrawsNoNumberAndIsNamed) {
    // The issuable account comes first on purpose. If numbers were drawn row by row, BB would
    // already stand at 42 when RURAL was refused; the checks expect 41 and 9.
    const QString a = titulo(QStringLiteral("JOAO"), QStringLiteral("VN-1"), QStringLiteral("BB"), 10);
    const QString b = titulo(QStringLiteral("JOAO"), QStringLiteral("VN-2"), QStringLiteral("RURAL"), 20);
    // The same two receivables are offered twice, by marks with an empty work table and then by
    // work rows with no marks. Nothing has to be restored between rounds, because a refused round
    // leaves the receivables without numbers.
    for (const bool dasMarcas : {true, false}) {
        banco().executa(QStringLiteral("delete from marcaa0"));
        banco().executa(QStringLiteral("delete from boleto"));
        apresentador_.limpa();
        if (dasMarcas) {
            marca(a);
            marca(b);
        } else {
            banco().executa(QStringLiteral("insert into boleto (DataVencimento, ValorPrevisto, Documento, ClienteConta,"
                                           " Cliente, NumeroDocumento) values ('2024-04-10', 10, 'VN-1', 'BB', 'JOAO', ''),"
                                           " ('2024-04-10', 20, 'VN-2', 'RURAL', 'JOAO', '')"));
        }
        EXPECT_FALSE(EmitirBoletos(false, false, true, QStringLiteral("/tmp/x.pdf"), QString())) << dasMarcas;
        // A single message for the whole set, naming the account at fault, and not one for each
        // receivable.
        ASSERT_EQ(apresentador_.pedidos().size(), 1) << dasMarcas;
        EXPECT_TRUE(apresentador_.pedidos()[0].texto.contains(QStringLiteral("boletos do banco RURAL (conta RURAL)")))
            << apresentador_.pedidos()[0].texto.toStdString();
        EXPECT_EQ(nossoNumero("BB"), QStringLiteral("41")) << dasMarcas;
        EXPECT_EQ(nossoNumero("RURAL"), QStringLiteral("9")) << dasMarcas;
        EXPECT_EQ(col(QStringLiteral("select count(*) from recpag where NumeroDocumento<>''")), QStringLiteral("0"));
        EXPECT_TRUE(trabalhos_.empty());
    }
}

// Banrisul's and Banco do Nordeste's slips from the run: the bank's code
// with its check digit, the nosso número with the bank's control digits
// (numbers the banks' manuals work out: Banrisul 00009274-22, Banco do
// Nordeste 0000010-8) and a barcode whose typed line reads back.
TEST_F(EmissaoBoletosTeste, BanrisulAndNordesteSlipsFromTheRun) {
    contasBanrisulNordeste();
    // inicio is the start of the barcode: the three digits of the bank, then the currency digit 9.
    // The digit after the hyphen in banco is printed on the slip and does not enter the barcode,
    // so 041-8 goes with 0419.
    const struct {
        const char *conta, *banco, *nosso, *inicio;
    } casos[] = {{"BANRI", "041-8", "00009274-22", "0419"}, {"BNB", "004-3", "0000010-8", "0049"}};
    for (const auto& c : casos) {
        banco().executa(QStringLiteral("delete from marcaa0"));
        // A finished run leaves its rows in the work table, and a filled work table is used before
        // the marks. Without this delete the second bank's round would issue the first bank's slip
        // again.
        banco().executa(QStringLiteral("delete from boleto"));
        trabalhos_.clear();
        marca(titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000012/24"), QString::fromLatin1(c.conta), 100));
        ASSERT_TRUE(EmitirBoletos(false, false, true, QStringLiteral("/tmp/x.pdf"), QString()))
            << c.conta << " " << apresentador_.textos().join(u'|').toStdString();
        ASSERT_EQ(trabalhos_.size(), 1u);
        ASSERT_EQ(trabalhos_[0].boletos.size(), 1);
        const BoletoImpresso& b = trabalhos_[0].boletos[0];
        EXPECT_EQ(b.codigoBanco, QLatin1String(c.banco));
        EXPECT_EQ(b.nossoNumero, QLatin1String(c.nosso));
        EXPECT_TRUE(b.codigoBarras.startsWith(QLatin1String(c.inicio))) << b.codigoBarras.toStdString();
        EXPECT_EQ(CodigoBarrasDaLinha(b.linhaDigitavel), b.codigoBarras);
    }
    EXPECT_TRUE(apresentador_.pedidos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();
}

TEST_F(EmissaoBoletosTeste, InvoiceCallerEmptiesALeftoverWorkTable) {
    // A row left by an earlier use, worth 10,00. EmitirBoletos would issue this row and pass over
    // the marks; the call below has to drop it.
    banco().executa(QStringLiteral("insert into boleto (DataVencimento, ValorPrevisto, Documento, ClienteConta, Cliente,"
                                   " NumeroDocumento) values ('2024-04-10', 10, 'VELHO', 'BB', 'JOAO', '5')"));
    marca(titulo(QStringLiteral("JOAO"), QStringLiteral("NOVO"), QStringLiteral("BB"), 30, QStringLiteral("50")));
    ASSERT_TRUE(EmitirBoletosDasMarcas(QStringLiteral("/tmp/boletorel-teste.pdf"))) << apresentador_.textos().join(u'|').toStdString();
    ASSERT_EQ(trabalhos_.size(), 1u);
    ASSERT_EQ(trabalhos_[0].boletos.size(), 1);
    // 3,000 cents is the marked receivable of 30,00, which shows that the leftover row was not the
    // one issued.
    EXPECT_EQ(trabalhos_[0].boletos[0].valorCentavos, 3000);
    EXPECT_EQ(trabalhos_[0].arquivoPdf, QStringLiteral("/tmp/boletorel-teste.pdf"));
}

}  // namespace

// ---- preparation from the ledgers -------------------------------------------------

namespace {

// Tests the step before the issue: choosing receivables from a list query, checking their payment
// form and account, and filling the work table. The screen is replaced by a bare widget whose
// entry notes its arguments in aberturas_, so a test can see whether, and with what, it would have
// opened.
class PreparacaoBoletosTeste : public EmissaoBoletosTeste {
protected:
    void SetUp() override {
        EmissaoBoletosTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Just BOLETO BANCARIO has both flags at S. DINHEIRO is active but not meant for slips,
        // and BOLETO VELHO is meant for slips but inactive, so each flag has a form that fails on
        // it alone.
        for (const char* sql : {
                 "alter table recpag add formapagamento varchar(30)",
                 "create table formapag (recno int not null auto_increment primary key, descricao varchar(30),"
                 " usarboleto varchar(1), ativo varchar(1)) engine=InnoDB",
                 "insert into formapag (descricao, usarboleto, ativo) values ('BOLETO BANCARIO','S','S'),"
                 " ('DINHEIRO','N','S'), ('BOLETO VELHO','S','N')",
             })
            banco().executa(QString::fromUtf8(sql));
        // The entry receives the widget and deletes it, since no window is shown that could own
        // it. Its lambda holds this fixture's address, which is why the registry is emptied in
        // TearDown.
        RegistraFormulario(QStringLiteral("TBoletoBancario"), [] { return new QWidget; });
        RegistraEntrada(QStringLiteral("TBoletoBancario"), QStringLiteral("MostraBoletos"),
                        [this](QWidget* w, const PedidoEntrada& p) {
                            aberturas_ << p.argumentos.join(u',');
                            delete w;
                        });
    }
    // A receivable of JOAO worth 10 with a payment form. The form is set by a second statement
    // because titulo() does not know that column.
    QString titulo2(const QString& documento, const QString& conta, const QString& forma,
                    const QString& nosso = QString()) {
        const QString r = titulo(QStringLiteral("JOAO"), documento, conta, 10, nosso);
        banco().executa(QStringLiteral("update recpag set formapagamento=") + Aspas(forma) +
                        QStringLiteral(" where recno=") + r);
        return r;
    }
    void TearDown() override {
        // Runs before the base teardown, so that no registered entry keeps pointing at a fixture
        // that is going away.
        LimpaRegistroFormularios();
        EmissaoBoletosTeste::TearDown();
    }
    // Stands for the query behind the caller's screen. Ordering by document makes the first
    // receivable the one with the lowest document.
    static QString lista() { return QStringLiteral("select * from recpag where tipo='2' order by documento"); }
    QStringList aberturas_;
};

TEST_F(PreparacaoBoletosTeste, MarksRestrictTheListAndBlankNumbersAreTaken) {
    // The form is in mixed case here and in capitals in the table; the receivable is accepted all
    // the same, so the comparison ignores case.
    const QString a = titulo2(QStringLiteral("A-1"), QStringLiteral("BB"), QStringLiteral("Boleto Bancario"));
    const QString b = titulo2(QStringLiteral("A-2"), QStringLiteral("BB"), QStringLiteral("BOLETO BANCARIO"),
                              QStringLiteral("90"));
    titulo2(QStringLiteral("A-3"), QStringLiteral("BB"), QStringLiteral("BOLETO BANCARIO"));
    // Without marks every row of the list becomes a boleto.
    QString saida = QStringLiteral("x");
    GerarBoletos(lista(), QStringLiteral("CprContas"), saida);
    EXPECT_TRUE(saida.isEmpty());
    // One opening for the three receivables together, with the single argument lote.
    EXPECT_EQ(aberturas_, QStringList{QStringLiteral("lote")});
    EXPECT_EQ(col(QStringLiteral("select group_concat(Documento order by Documento) from boleto")),
              QStringLiteral("A-1,A-2,A-3"));
    // A-1 had no number, so one was drawn during preparation and written to both tables. A-2 came
    // with 90 and keeps it.
    EXPECT_EQ(col(QStringLiteral("select NumeroDocumento from boleto where Documento='A-1'")),
              col(QStringLiteral("select NumeroDocumento from recpag where recno=") + a));
    EXPECT_EQ(col(QStringLiteral("select NumeroDocumento from boleto where Documento='A-2'")), QStringLiteral("90"));
    EXPECT_TRUE(col(QStringLiteral("select Complemento from boleto where Documento='A-1'")).startsWith(QStringLiteral("JOAO DA SILVA ME")));
    // With marks only the marked ones, even when the list holds more.
    marca(b);
    // The second preparation replaces the three earlier work rows with the single marked one. The
    // query still returns all three receivables, so it is the mark that narrows the set.
    ASSERT_TRUE(PreparaBoletos(lista()));
    EXPECT_EQ(col(QStringLiteral("select group_concat(Documento) from boleto")), QStringLiteral("A-2"));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();
}

TEST_F(PreparacaoBoletosTeste, RefusalsLeaveTheWorkTableAndNumbersAlone) {
    // A row that each refusal must leave standing: the work table may be emptied only after every
    // check has passed.
    banco().executa(QStringLiteral("insert into boleto (Documento, ClienteConta) values ('ANTES', 'BB')"));
    // forma1 belongs to the first receivable, on account BB, and conta2 and forma2 to the second.
    // In the last row both the form and the second account are at fault, and the single expected
    // message is the one about the form, so that check answers first.
    struct Caso {
        const char* forma1;
        const char* conta2;
        const char* forma2;
        QStringList mensagens;
    } casos[] = {
        {"BOLETO BANCARIO", "BB2", "BOLETO BANCARIO", {QStringLiteral("ANA existem contas diferentes para geração de boleto !!!")}},
        // A whole entry of the allowed list, not a part of one.
        {"BOLETO BANCARIO", "BB", "BOLETO",
         {QStringLiteral("ANA forma de pagamento BOLETO não autorizada para geração de boleto !!!")}},
        // a blank form is told as blank, with the forms that are allowed
        {"", "BB", "BOLETO BANCARIO",
         {QStringLiteral("ANA a forma de pagamento da conta a receber está em branco: informe nela uma forma de "
                         "pagamento autorizada para geração de boleto (BOLETO BANCARIO) !!!")}},
        {"BOLETO VELHO", "BB", "BOLETO BANCARIO",
         {QStringLiteral("ANA forma de pagamento BOLETO VELHO não autorizada para geração de boleto !!!")}},
        {"DINHEIRO", "BB2", "BOLETO BANCARIO",
         {QStringLiteral("ANA forma de pagamento DINHEIRO não autorizada para geração de boleto !!!")}},
    };
    for (const Caso& c : casos) {
        // Each round has its own pair of receivables; rows left from the round before would enter
        // the list and change which fault is met first.
        banco().executa(QStringLiteral("delete from recpag"));
        apresentador_.limpa();
        titulo2(QStringLiteral("B-1"), QStringLiteral("BB"), QString::fromUtf8(c.forma1));
        titulo2(QStringLiteral("B-2"), QString::fromUtf8(c.conta2), QString::fromUtf8(c.forma2));
        EXPECT_FALSE(PreparaBoletos(lista())) << c.forma1 << " " << c.conta2 << " " << c.forma2;
        EXPECT_EQ(apresentador_.textos(), c.mensagens);
        EXPECT_EQ(col(QStringLiteral("select group_concat(Documento) from boleto")), QStringLiteral("ANTES"));
        // No receivable may carry a number after a refusal, not even the first of the pair, which
        // in some rows has nothing wrong with it.
        EXPECT_EQ(col(QStringLiteral("select count(*) from recpag where NumeroDocumento<>''")), QStringLiteral("0"));
    }
    // Nothing to check; a bank the system does not issue for, before any number.
    banco().executa(QStringLiteral("delete from recpag"));
    apresentador_.limpa();
    EXPECT_FALSE(PreparaBoletos(lista()));
    EXPECT_EQ(apresentador_.textos(),
              QStringList{QStringLiteral("ANA não foram encontrados registros para gerar boleto !!!")});
    // The payment form is allowed here, so the refusal can come just from the bank. The form does
    // not open and the counter stays at 9.
    titulo2(QStringLiteral("C-1"), QStringLiteral("RURAL"), QStringLiteral("BOLETO BANCARIO"));
    QString saida;
    GerarBoletos(lista(), QString(), saida);
    EXPECT_TRUE(aberturas_.isEmpty());
    EXPECT_TRUE(apresentador_.pedidos().last().texto.contains(QStringLiteral("boletos do banco RURAL")));
    EXPECT_EQ(col(QStringLiteral("select NossoNumero from conta where ClienteConta='RURAL'")), QStringLiteral("9"));
}

}  // namespace

// ---- the remittance run -----------------------------------------------------------

namespace {

// Runs remittances into a temporary program folder, where the files land under txt, and reads them
// back. Each complete file raises the account's batch counter, and that number is part of the file
// name, so tests expect names in the order of their runs. Printing is turned into a failure.
class RemessaBoletosTeste : public EmissaoBoletosTeste {
protected:
    void SetUp() override {
        EmissaoBoletosTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        DefinePastaPrograma(pasta_.path());
        // File names carry this day as 050324. A refusal writes to the log, which reads the
        // server's date again, so tests that go on after a refusal have to set the day once more.
        DataAtual = QStringLiteral("05/03/2024");
        // The remittance does not print: a print would fail the test.
        ImprimeBoletosGancho = [](const TrabalhoBoletos&) {
            ADD_FAILURE() << "printed";
            return false;
        };
    }
    QString lote() { return col(QStringLiteral("select NumeroLote from conta where ClienteConta='BB'")); }
    QString arquivo(const QString& nome) { return pasta_.filePath(QStringLiteral("txt/") + nome); }
    // The records of a file the run wrote.
    QStringList registros(const QString& nome) {
        // The open is checked without a fatal assertion because those return nothing and cannot
        // stand in a function that returns a value. An absent file therefore gives a reported
        // failure and an empty list, and the size check in the caller ends the test.
        QFile f(arquivo(nome));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
        return RegistrosCnab(f.readAll());
    }
    // The folder is deleted together with the fixture, so one test's files cannot make the next
    // test's names look taken.
    QTemporaryDir pasta_;
};

TEST_F(RemessaBoletosTeste, FileNamesByBankBatchAndDay) {
    const QDate dia(2024, 3, 5);
    // The name is a prefix for the bank, the batch without leading zeros and the day as ddMMyy, so
    // CB, 7 and 050324 make CB7050324.rem. Other banks get Remessa and the batch, with no day. The
    // code is compared as text: 1 is not 001 and falls in that second group.
    EXPECT_EQ(NomeArqRemessa(QStringLiteral("237"), 7, dia), QStringLiteral("CB7050324.rem"));
    EXPECT_EQ(NomeArqRemessa(QStringLiteral("237"), 8, dia), QStringLiteral("CB8050324.rem"));
    EXPECT_EQ(NomeArqRemessa(QStringLiteral("001"), 12, dia), QStringLiteral("CBB12050324.rem"));
    EXPECT_EQ(NomeArqRemessa(QStringLiteral("341"), 1, dia), QStringLiteral("LT1050324.rem"));
    EXPECT_EQ(NomeArqRemessa(QStringLiteral("033"), 1, dia), QStringLiteral("LT1050324.rem"));
    EXPECT_EQ(NomeArqRemessa(QStringLiteral("1"), 7, dia), QStringLiteral("Remessa7.rem"));
    EXPECT_EQ(NomeArqRemessa(QStringLiteral("104"), 3, dia), QStringLiteral("Remessa3.rem"));
}

TEST_F(RemessaBoletosTeste, BatchRisesOnlyWithACompleteFile) {
    marca(titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000012/24"), QStringLiteral("BB"), 100));
    marca(titulo(QStringLiteral("D'AVILA"), QStringLiteral("VN-00000013/24"), QStringLiteral("BB"), 250.5));
    ASSERT_TRUE(EmitirBoletos(false, true, false, QString(), QString())) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(lote(), QStringLiteral("1"));
    QFile f(arquivo(QStringLiteral("CBB1050324.rem")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Each record is 240 characters and CR LF. Ten records are the file header, the batch header,
    // three segments for each of the two titles, and the two trailers.
    EXPECT_EQ(bytes.size(), 10 * 242);
    // The file header carries the batch number, the same 1 that is now in the account and in the
    // file name.
    EXPECT_EQ(bytes.mid(157, 6), QByteArray("000001"));
    // The run writes under a temporary name first; once the file is complete, none of that name is
    // left.
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("CBB1050324.rem.parcial"))));
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_EQ(apresentador_.pedidos()[0].texto,
              QStringLiteral("ANA, Arquivo de Lote Gerado com Sucesso na Pasta ") + pasta_.filePath(QStringLiteral("txt")) +
                  QStringLiteral(" !!!"));
    EXPECT_EQ(apresentador_.pedidos()[0].tipo, QStringLiteral("ERRO"));

    // The work table stays: a second batch the same day differs by its number.
    ASSERT_TRUE(EmitirBoletos(false, true, false, QString(), QString()));
    EXPECT_EQ(lote(), QStringLiteral("2"));
    EXPECT_TRUE(QFile::exists(arquivo(QStringLiteral("CBB2050324.rem"))));

    // A writer that refuses (an agreement the file cannot carry) or a file
    // already there: the counter stays.
    banco().executa(QStringLiteral("update conta set Convenio='123456' where ClienteConta='BB'"));
    apresentador_.limpa();
    EXPECT_FALSE(EmitirBoletos(false, true, false, QString(), QString()));
    EXPECT_EQ(lote(), QStringLiteral("2"));
    EXPECT_TRUE(apresentador_.textos().join(u'|').contains(QStringLiteral("o banco pede 7")))
        << apresentador_.textos().join(u'|').toStdString();
    banco().executa(QStringLiteral("update conta set Convenio='1234567' where ClienteConta='BB'"));

    // "400" anywhere in the account's layout: the bank's CNAB 400 file.
    banco().executa(QStringLiteral("update conta set layoutcnab='CNAB400' where ClienteConta='BB'"));
    // Needed because the refusal just above changed the day; the file name checked below depends
    // on it.
    DataAtual = QStringLiteral("05/03/2024");
    ASSERT_TRUE(EmitirBoletos(false, true, false, QString(), QString())) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(lote(), QStringLiteral("3"));
    QFile f400(arquivo(QStringLiteral("CBB3050324.rem")));
    ASSERT_TRUE(f400.open(QIODevice::ReadOnly));
    const QList<QByteArray> registros = f400.readAll().split('\n');
    ASSERT_GE(registros.size(), 5);
    // Every record ends in CR LF, so splitting at the line feed leaves an empty last piece, and
    // the loop stops before it.
    for (int i = 0; i + 1 < registros.size(); ++i) EXPECT_EQ(registros[i].size(), 401) << i;  // 400 and the CR
    EXPECT_TRUE(registros[0].startsWith("01REMESSA01COBRANCA"));
    // Batch 3 follows the two files in the 240 layout: the account has one counter for both
    // layouts.
    EXPECT_EQ(registros[0].mid(100, 7), QByteArray("0000003"));
    EXPECT_EQ(registros[1].left(1), QByteArray("7"));
    EXPECT_EQ(registros[1].mid(63, 7), QByteArray("1234567"));

    banco().executa(QStringLiteral("update conta set layoutcnab='240' where ClienteConta='BB'"));
    // An empty file takes the name that batch 4 would get. The run must refuse, leave the counter
    // at 3 and keep the file as it is, which its size of 0 shows.
    QFile ocupado(arquivo(QStringLiteral("CBB4050324.rem")));
    ASSERT_TRUE(ocupado.open(QIODevice::WriteOnly));
    ocupado.close();
    DataAtual = QStringLiteral("05/03/2024");  // the log of the refusal read the server's date again
    EXPECT_FALSE(EmitirBoletos(false, true, false, QString(), QString())) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(lote(), QStringLiteral("3"));
    EXPECT_EQ(QFileInfo(arquivo(QStringLiteral("CBB4050324.rem"))).size(), 0);
}

// The account's fine and interest reach the file; a fine of 0 leaves no
// fine date and, for Banco do Brasil's 400 file, no fine record.
TEST_F(RemessaBoletosTeste, FineAndInterestOfTheAccountInBothLayouts) {
    marca(titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000012/24"), QStringLiteral("BB"), 100));
    struct Caso {
        const char *multa, *layout, *nome;
        int registros;
        const char *fine;  // the fine's record (240 segment R from 66, 400 record 5)
    };
    // Each run raises the batch, so the four names count from 1 to 4 and the rows cannot change
    // places. In the 240 layout a title takes three segments with or without a fine, hence 7
    // records both times; in the 400 layout the fine is a record of its own, hence 4 and 3.
    const Caso casos[] = {
        {"2", "240", "CBB1050324.rem", 7, "211042024000000000000200"},
        {"0", "240", "CBB2050324.rem", 7, "000000000000000000000000"},
        {"2", "400", "CBB3050324.rem", 4, "5992110424000000000200"},
        {"0", "400", "CBB4050324.rem", 3, nullptr},
    };
    for (const Caso& c : casos) {
        banco().executa(QStringLiteral("update conta set Multa=") + QString::fromLatin1(c.multa) +
                        QStringLiteral(", layoutcnab=") + Aspas(QString::fromLatin1(c.layout)) +
                        QStringLiteral(" where ClienteConta='BB'"));
        DataAtual = QStringLiteral("05/03/2024");
        ASSERT_TRUE(EmitirBoletos(false, true, false, QString(), QString())) << apresentador_.textos().join(u'|').toStdString();
        QFile f(arquivo(QString::fromLatin1(c.nome)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.nome;
        const QList<QByteArray> r = f.readAll().split('\n');
        ASSERT_EQ(r.size(), c.registros + 1) << c.nome;  // the last CR LF leaves an empty piece
        if (QByteArray(c.layout) == "240") {
            // The 24 characters are the fine's code 2, its date 11042024 and fifteen digits for
            // 2,00. With no fine the code, date and value are all zeros.
            EXPECT_EQ(r[4].mid(65, 24), QByteArray(c.fine)) << c.nome;
            EXPECT_EQ(r[2].mid(126, 15), QByteArray("000000000000010")) << c.nome;  // 100,00 × 3 % / 30 a day
        } else {
            EXPECT_EQ(r[1].mid(160, 13), QByteArray("0000000000010")) << c.nome;
            // In the 400 layout the fine follows its title as the third record: 5992, then the
            // date 110424 and twelve digits for 2,00.
            if (c.fine) EXPECT_EQ(r[2].left(22), QByteArray(c.fine)) << c.nome;
        }
    }
}

// The account's title characteristic is the wallet code of segment P
// (position 58): 1 to 5 as set, anything else a discounted title.
TEST_F(RemessaBoletosTeste, TitleCharacteristicOfTheAccountGoesToSegmentP) {
    marca(titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000012/24"), QStringLiteral("BB"), 100));
    const struct {
        const char* modalidade;
        char codigo;
    } casos[] = {{"1", '1'}, {"5", '5'}, {"", '4'}, {"9", '4'}};
    // Counts the batches along with the account: each round reuses the work row, writes a new file
    // and raises the number in its name by one.
    int n = 0;
    for (const auto& c : casos) {
        banco().executa(QStringLiteral("update conta set layoutcnab='240', ModalidadeCobrancaoutros=") +
                        Aspas(QString::fromLatin1(c.modalidade)) + QStringLiteral(" where ClienteConta='BB'"));
        ASSERT_TRUE(EmitirBoletos(false, true, false, QString(), QString())) << apresentador_.textos().join(u'|').toStdString();
        QFile f(arquivo(QStringLiteral("CBB") + QString::number(++n) + QStringLiteral("050324.rem")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << n;
        const QList<QByteArray> r = f.readAll().split('\n');
        ASSERT_GT(r.size(), 2);
        // The third record is the first after the file header and the batch header. Its segment
        // letter is checked first, so that the next check reads position 58 of the right kind of
        // record. Positions count from 1 and at() from 0, hence 57.
        EXPECT_EQ(r[2].at(13), 'P');
        EXPECT_EQ(r[2].at(57), c.codigo) << c.modalidade;
    }
}

// BRB, Banestes and Banco Mercantil accounts issue their slips with the
// number the account's counter gives, in each bank's own nosso número.
TEST_F(EmissaoBoletosTeste, BrbBanestesAndMercantilAccountsIssueTheirSlips) {
    banco().executa(QStringLiteral("insert into banco (codigo, descricao) values ('070','BRB'), ('021','BANESTES'),"
                                   " ('389','MERCANTIL')"));
    banco().executa(QStringLiteral(
        "insert into conta (ClienteConta, NomeBanco, NomeCedente, Agencia, NumeroConta, CodigoCedente, Empresa, Carteira,"
        " ModalidadeCobrancaCedente, NossoNumero) values"
        " ('BRBC', 'BRB', 'LOJA', '', '', '2400044990', 'MATRIZ', '1', '', '2000000'),"
        " ('BANES', 'BANESTES', 'LOJA', '', '1454204-7', '', 'MATRIZ', '11', '4', '69240100'),"
        " ('MERC', 'MERCANTIL', 'LOJA', '0165-0', '25179-1', '', 'MATRIZ', '06', '', '82474')"));
    // sequencia is the counter after one draw and nosso the form on the slip. For BRBC the printed
    // form is modality 1, the sequence 000001, the bank's 070 and the digits 70. A null campoLivre
    // means that the free field of that account is not compared.
    const struct {
        const char *conta, *sequencia, *nosso, *campoLivre;
    } casos[] = {
        // the key of BRB's manual: increment 002, payee 2400044990, modality 1
        {"BRBC", "2000001", "100000107070", "0022400044990100000107070"},
        {"BANES", "69240101", "69240101-64", nullptr},
        {"MERC", "82475", "0000082475-4", "0165000008247540000251792"},
    };
    for (const auto& c : casos) {
        banco().executa(QStringLiteral("delete from boleto"));
        banco().executa(QStringLiteral("delete from marcaa0"));
        const QString r = titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000012/24"), QString::fromLatin1(c.conta), 100);
        marca(r);
        trabalhos_.clear();
        ASSERT_TRUE(EmitirBoletos(false, false, true, QStringLiteral("/tmp/x.pdf"), QString()))
            << c.conta << " " << apresentador_.textos().join(u'|').toStdString();
        ASSERT_EQ(trabalhos_.size(), 1u);
        const BoletoImpresso& b = trabalhos_[0].boletos.at(0);
        // The receivable stores the plain counter value, not the printed form with its control
        // digits, so the next draw can compare numbers.
        EXPECT_EQ(col(QStringLiteral("select NumeroDocumento from recpag where recno=") + r), QLatin1String(c.sequencia));
        EXPECT_EQ(b.nossoNumero, QLatin1String(c.nosso)) << c.conta;
        EXPECT_EQ(CodigoBarrasDaLinha(b.linhaDigitavel), b.codigoBarras) << c.conta;
        // The free field is the last 25 of the barcode's 44 digits, hence the cut at 19. For BRBC
        // it is 002, the payee code 2400044990 and the twelve digits of the printed number.
        if (c.campoLivre) EXPECT_EQ(b.codigoBarras.mid(19), QLatin1String(c.campoLivre)) << c.conta;
    }
    // BRB's modality 3 is printed and numbered by the bank: refused as a
    // wallet, before a number is taken.
    banco().executa(QStringLiteral("update conta set Carteira='3' where ClienteConta='BRBC'"));
    banco().executa(QStringLiteral("delete from boleto"));
    banco().executa(QStringLiteral("delete from marcaa0"));
    const QString r = titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000013/24"), QStringLiteral("BRBC"), 100);
    marca(r);
    apresentador_.limpa();
    EXPECT_FALSE(EmitirBoletos(false, false, true, QStringLiteral("/tmp/x.pdf"), QString()));
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.contains(QStringLiteral("a carteira 3 do BRB (modalidade 3)")))
        << apresentador_.pedidos()[0].texto.toStdString();
    // The counter still has the 2000001 drawn in the loop above, so the refused modality took
    // nothing from it.
    EXPECT_EQ(col(QStringLiteral("select NossoNumero from conta where ClienteConta='BRBC'")), QStringLiteral("2000001"));
    EXPECT_EQ(col(QStringLiteral("select NumeroDocumento from recpag where recno=") + r), QString());
}

// BRB's account writes the bank's own file; Banco Mercantil's remittance,
// and BRB's in CNAB 240, layouts no source gives, are refused before any
// number, nosso número or batch, is taken, from the marks and from a work
// table left filled alike.
TEST_F(RemessaBoletosTeste, BrbWritesItsOwnFileAndLayoutsNoSourceGivesAreRefusedBeforeAnyNumber) {
    banco().executa(QStringLiteral("insert into banco (codigo, descricao) values ('070','BRB'), ('389','MERCANTIL')"));
    banco().executa(QStringLiteral(
        "insert into conta (ClienteConta, NomeBanco, NomeCedente, CpfCnpj, Agencia, NumeroConta, CodigoCedente, Empresa,"
        " Carteira, NossoNumero, layoutcnab, Multa, JurosMora, diasprotesto) values"
        " ('BRBC', 'BRB', 'LOJA MODELO', '12345678000199', '', '', '2400044990', 'MATRIZ', '1', '2000000', '400', 2, 3,"
        " '5'),"
        " ('MERC', 'MERCANTIL', 'LOJA', '', '0165-0', '25179-1', '', 'MATRIZ', '06', '82474', '400', 0, 0, '')"));
    // Joins both counters of an account in one text, so that 2000001|1 means one number and one
    // batch drawn. The coalesce is needed because concat_ws leaves nulls out, and an account
    // without a batch would lose its second part.
    const auto numeros = [this](const QString& conta) {
        return col(QStringLiteral("select concat_ws('|', NossoNumero, coalesce(NumeroLote, 0)) from conta where ClienteConta=") +
                   Aspas(conta));
    };
    const QString a = titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000012/24"), QStringLiteral("BRBC"), 372.77);
    marca(a);
    ASSERT_TRUE(EmitirBoletos(false, true, false, QString(), QString())) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(numeros(QStringLiteral("BRBC")), QStringLiteral("2000001|1"));
    const QStringList l = registros(QStringLiteral("Remessa1.rem"));
    // the header and one record, no trailer
    ASSERT_EQ(l.size(), 2);
    // The header carries the payee code 2400044990 and ends here with the day, year first, as
    // 20240305.
    EXPECT_EQ(l[0].left(27), QStringLiteral("DCB001077240004499020240305"));
    EXPECT_EQ(l[0].mid(33, 6), QStringLiteral("000002"));
    // The record starts with 01 and the same 25 digits as the barcode's free field, then the
    // document's ten digits and blanks.
    EXPECT_EQ(l[1].left(52), QStringLiteral("010022400044990100000107070") + QStringLiteral("0000001224") + QString(15, u' '));
    // Due date 10042024 and fifteen digits for 372,77.
    EXPECT_EQ(l[1].mid(242, 23), QStringLiteral("10042024000000000037277"));
    // interest 372,77 × 3 % / 30 = 0,37 a day; the fine 2,00 % as instruction 3; protest in 5 days
    EXPECT_EQ(l[1].mid(295, 12), QStringLiteral("120000000037"));
    EXPECT_EQ(l[1].mid(372, 16), QStringLiteral("0300000000200005"));

    // The work table left filled, the account now in CNAB 240.
    banco().executa(QStringLiteral("update conta set layoutcnab='240' where ClienteConta='BRBC'"));
    apresentador_.limpa();
    EXPECT_FALSE(EmitirBoletos(false, true, false, QString(), QString()));
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.contains(QStringLiteral("o arquivo de remessa não pode ser gerado: o "
                                                                         "leiaute CNAB 240 do banco BRB não está disponível: "
                                                                         "o BRB só troca arquivos no leiaute próprio de 400 "
                                                                         "posições")))
        << apresentador_.pedidos()[0].texto.toStdString();
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.contains(QStringLiteral("(conta BRBC)")));
    EXPECT_EQ(numeros(QStringLiteral("BRBC")), QStringLiteral("2000001|1"));

    // Marked receivables of Banco Mercantil: no number drawn.
    banco().executa(QStringLiteral("delete from boleto"));
    banco().executa(QStringLiteral("delete from marcaa0"));
    const QString m = titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000013/24"), QStringLiteral("MERC"), 50);
    marca(m);
    apresentador_.limpa();
    EXPECT_FALSE(EmitirBoletos(false, true, false, QString(), QString()));
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    const QString texto = apresentador_.pedidos()[0].texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("o arquivo de remessa não pode ser gerado: o leiaute CNAB 400 do banco Banco "
                                              "Mercantil não está disponível: nenhum leiaute publicado")))
        << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(QStringLiteral("(conta MERC). Nenhum boleto foi gerado."))) << texto.toStdString();
    // Unlike the first refusal, this one meets a receivable without a number, so both counters are
    // at stake: 82474 stays and the batch is still 0. The work table is also left empty.
    EXPECT_EQ(numeros(QStringLiteral("MERC")), QStringLiteral("82474|0"));
    EXPECT_EQ(col(QStringLiteral("select NumeroDocumento from recpag where recno=") + m), QString());
    EXPECT_EQ(col(QStringLiteral("select count(*) from boleto")), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("Remessa2.rem"))));
}

// A Banestes account writes the bank's file in the layout it is set to:
// the 400 (header, a record a title, trailer) and the 240 (FEBRABAN's, the
// segment R only for a title with a fine), each batch numbered, the key's
// account and nosso número with its two digits in every record.
TEST_F(RemessaBoletosTeste, BanestesWritesItsFilesInBothLayouts) {
    banco().executa(QStringLiteral("insert into banco (codigo, descricao) values ('021','BANESTES')"));
    banco().executa(QStringLiteral(
        "insert into conta (ClienteConta, NomeBanco, NomeCedente, CpfCnpj, Agencia, NumeroConta, CodigoCedente, Empresa,"
        " Carteira, ModalidadeCobrancaCedente, NossoNumero, layoutcnab, Multa, JurosMora, diasprotesto) values"
        " ('BANES', 'BANESTES', 'LOJA MODELO', '12345678000199', '', '1454204-7', '', 'MATRIZ', '11', '4', '69240100',"
        " '400', 2, 3, '5')"));
    marca(titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000012/24"), QStringLiteral("BANES"), 372.77));
    ASSERT_TRUE(EmitirBoletos(false, true, false, QString(), QString())) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(col(QStringLiteral("select concat_ws('|', NossoNumero, NumeroLote) from conta where ClienteConta='BANES'")),
              QStringLiteral("69240101|1"));
    QStringList l = registros(QStringLiteral("Remessa1.rem"));
    ASSERT_EQ(l.size(), 3);
    // The account 1454204-7 is written without its hyphen and filled with zeros to eleven digits.
    EXPECT_EQ(l[0].left(46), QStringLiteral("01REMESSA01COBRANCA       00014542047         "));
    EXPECT_EQ(l[0].mid(76, 24), QStringLiteral("021BANESTES       050324"));
    // account, nosso número 69240101-64, a fine of 2 %, simple wallet, entry
    EXPECT_EQ(l[1].mid(17, 11), QStringLiteral("00014542047"));
    // The number 69240101, its control digits 64, the code 1 and nine digits for a fine of 2,00.
    EXPECT_EQ(l[1].mid(62, 20), QStringLiteral("69240101641000000200"));
    EXPECT_EQ(l[1].mid(107, 3), QStringLiteral("101"));
    // due 10/04/2024, 372,77, the payee delivers (00501), duplicata (01)
    EXPECT_EQ(l[1].mid(120, 29), QStringLiteral("10042400000000372770210050101"));
    // 372,77 × 3 % / 30 = 0,37 a day, code 0
    EXPECT_EQ(l[1].mid(160, 13), QStringLiteral("0000000000037"));
    // The trailer is a 9, 393 blanks and its own position in the file, 3, which makes up the 400
    // characters.
    EXPECT_EQ(l[2], QStringLiteral("9") + QString(393, u' ') + QStringLiteral("000003"));

    banco().executa(QStringLiteral("update conta set layoutcnab='240' where ClienteConta='BANES'"));
    // Work rows and marks are both emptied so that the new receivable is the whole set. It draws
    // 69240102, and its file is batch 2 even though the layout has changed.
    banco().executa(QStringLiteral("delete from boleto"));
    banco().executa(QStringLiteral("delete from marcaa0"));
    marca(titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000013/24"), QStringLiteral("BANES"), 100));
    ASSERT_TRUE(EmitirBoletos(false, true, false, QString(), QString())) << apresentador_.textos().join(u'|').toStdString();
    l = registros(QStringLiteral("Remessa2.rem"));
    // header, batch header, P Q R, the trailers
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l[0].mid(52, 20), QStringLiteral("00000 00001454204700"));
    EXPECT_EQ(l[0].mid(157, 9), QStringLiteral("000002040"));
    EXPECT_EQ(l[2].mid(13, 1) + l[3].mid(13, 1) + l[4].mid(13, 1), QStringLiteral("PQR"));
    // The account without its hyphen, then the new number 69240102 with its own control digits,
    // 45.
    EXPECT_EQ(l[2].mid(23, 24), QStringLiteral("0000145420470 6924010245"));
    // The batch trailer counts five records, from the batch header through P, Q and R to itself.
    // The file trailer counts one batch and all seven records.
    EXPECT_EQ(l[5].mid(17, 6), QStringLiteral("000005"));
    EXPECT_EQ(l[6].mid(17, 12), QStringLiteral("000001000007"));
}

// The screen's once-a-day rule finds the batch the run wrote today, whatever
// its number; another day's or another bank's file does not count.
TEST_F(RemessaBoletosTeste, OnceADayRuleFindsTodaysBatchOfTheBank) {
    EXPECT_TRUE(RecusaLoteDoDia(QStringLiteral("001")).isEmpty());
    marca(titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000012/24"), QStringLiteral("BB"), 100));
    ASSERT_TRUE(EmitirBoletos(false, true, false, QString(), QString())) << apresentador_.textos().join(u'|').toStdString();
    ASSERT_TRUE(QFile::exists(arquivo(QStringLiteral("CBB1050324.rem"))));
    // The refusal names the file that was found, so the expected text is put together from the
    // same folder and name.
    EXPECT_EQ(RecusaLoteDoDia(QStringLiteral("001")),
              QStringLiteral("Já foi gerado Lote com a data de hoje [ ") + arquivo(QStringLiteral("CBB1050324.rem")) +
                  QStringLiteral(" ] não é possível Gerar dois lotes por dia !!!"));
    EXPECT_TRUE(RecusaLoteDoDia(QStringLiteral("237")).isEmpty());  // "CB" is not "CBB1"
    // Moving the clock by a day is enough to lift the refusal, since the day is part of the file
    // name being looked for.
    DataAtual = QStringLiteral("06/03/2024");
    EXPECT_TRUE(RecusaLoteDoDia(QStringLiteral("001")).isEmpty());
}

// An account whose data its bank cannot take is refused, with the reason,
// before any nosso número is drawn (and, for a remittance, before the batch
// counter moves): an agreement of the wrong length for the slip or for the
// file, a payee code of the wrong length, a wallet or a layout the bank's
// file does not have, a fine the file cannot carry.
TEST_F(RemessaBoletosTeste, AnAccountTheBankCannotTakeDrawsNoNumber) {
    contasBanrisulNordeste();
    // ajuste is the list of columns to set on the account, and remessa chooses between a
    // remittance and a slip. Changes pile up on an account from row to row, so a later row also
    // repairs what an earlier one spoiled: BANRI gets its full payee code back before the fine of
    // 2.25 is tried, and BNB its modality 4 before the 240 layout.
    const struct {
        const char *conta, *ajuste;
        bool remessa;
        const char* motivo;
    } casos[] = {
        {"BB", "Convenio='12345'", false, "convênio de 4, 6 ou 7 dígitos"},
        {"BB", "Convenio='123456', layoutcnab='400'", true, "com 6 dígitos; o banco pede 7"},
        {"BANRI", "CodigoCedente='90001504'", false, "código do beneficiário de 7 dígitos"},
        {"BANRI", "CodigoCedente='900015046', Multa=2.25", true, "o Banrisul recebe a taxa com uma casa decimal"},
        {"BNB", "ModalidadeCobrancaoutros='9'", true, "o banco aceita 1, 2, 4, 5 ou I"},
        {"BNB", "ModalidadeCobrancaoutros='4', layoutcnab='240'", true, "marque o leiaute CNAB 400 na conta"},
    };
    for (const auto& c : casos) {
        const QString conta = QString::fromLatin1(c.conta);
        banco().executa(QStringLiteral("delete from marcaa0"));
        banco().executa(QStringLiteral("delete from boleto"));
        apresentador_.limpa();
        const QString antes = nossoNumero(c.conta);
        banco().executa(QStringLiteral("update conta set ") + QString::fromLatin1(c.ajuste) +
                        QStringLiteral(" where ClienteConta=") + Aspas(conta));
        const QString r = titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000012/24"), conta, 100);
        marca(r);
        // Exactly one of the remittance and PDF flags is set. The slip cases show that the
        // account's data is checked there too, and not just when a file is written.
        EXPECT_FALSE(EmitirBoletos(false, c.remessa, !c.remessa, QString(), QString())) << c.ajuste;
        ASSERT_EQ(apresentador_.pedidos().size(), 1) << c.ajuste;
        EXPECT_TRUE(apresentador_.pedidos()[0].texto.contains(QString::fromUtf8(c.motivo)))
            << apresentador_.pedidos()[0].texto.toStdString();
        EXPECT_TRUE(apresentador_.pedidos()[0].texto.contains(QStringLiteral("(conta ") + conta + u')'));
        EXPECT_EQ(nossoNumero(c.conta), antes) << c.ajuste;
        EXPECT_EQ(col(QStringLiteral("select NumeroDocumento from recpag where recno=") + r), QString()) << c.ajuste;
        // A batch never drawn may be null, so it is read as 0; no row of this table may raise it.
        EXPECT_EQ(col(QStringLiteral("select coalesce(NumeroLote,0) from conta where ClienteConta=") + Aspas(conta)),
                  QStringLiteral("0"));
        // Takes the refused title away so that the next round starts without it.
        banco().executa(QStringLiteral("delete from recpag where recno=") + r);
    }
    // After all the rounds the folder must hold no file at all, neither a finished remittance nor
    // a partial one.
    EXPECT_TRUE(QDir(pasta_.filePath(QStringLiteral("txt"))).entryList(QDir::Files).isEmpty());
}

// The run writes Banrisul's 400 and 240 files (the 240 one with the
// extension its manual asks for) and Banco do Nordeste's 400 file with the
// remittance wallet of the account's collection modality.
TEST_F(RemessaBoletosTeste, BanrisulAndNordesteRemittancesFromTheRun) {
    contasBanrisulNordeste();
    // Both banks' files are "Remessa<batch>": the counters start apart.
    banco().executa(QStringLiteral("update conta set NumeroLote=10 where ClienteConta='BNB'"));
    marca(titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000012/24"), QStringLiteral("BANRI"), 100));
    ASSERT_TRUE(EmitirBoletos(false, true, false, QString(), QString())) << apresentador_.textos().join(u'|').toStdString();
    const QStringList b400 = registros(QStringLiteral("Remessa1.rem"));
    ASSERT_EQ(b400.size(), 3);
    // The agency 1102 and the payee code 900015046 side by side, the agency without its own
    // control digits.
    EXPECT_EQ(b400[0].mid(26, 13), QStringLiteral("1102900015046"));
    EXPECT_EQ(b400[1].mid(62, 10), QStringLiteral("0000927422"));  // 9274 and its control digits
    EXPECT_EQ(b400[1].mid(107, 1), QStringLiteral("1"));
    // the customer is protested (Extra2 "s", 5 days) and the account fines 2 %
    EXPECT_EQ(b400[1].mid(156, 17), QStringLiteral("09180000000000010"));
    EXPECT_EQ(b400[1].mid(321, 5), QStringLiteral("02000"));
    EXPECT_EQ(b400[1].mid(369, 2), QStringLiteral("05"));

    banco().executa(QStringLiteral("update conta set layoutcnab='240' where ClienteConta='BANRI'"));
    // The same work row again, now in the other layout: the title keeps 9274 and its digits, as
    // the 240 record shows below, while the batch moves to 2.
    ASSERT_TRUE(EmitirBoletos(false, true, false, QString(), QString())) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("Remessa2.rem"))));
    const QStringList b240 = registros(QStringLiteral("Remessa2.240"));
    ASSERT_EQ(b240.size(), 7);
    EXPECT_EQ(b240[2].mid(37, 21), QStringLiteral("0000927422") + QString(10, u'0') + u'1');

    banco().executa(QStringLiteral("delete from marcaa0"));
    banco().executa(QStringLiteral("delete from boleto"));
    marca(titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000013/24"), QStringLiteral("BNB"), 100));
    ASSERT_TRUE(EmitirBoletos(false, true, false, QString(), QString())) << apresentador_.textos().join(u'|').toStdString();
    const QStringList n400 = registros(QStringLiteral("Remessa11.rem"));
    ASSERT_EQ(n400.size(), 3);
    // Branch 0016, two zeros, account 0001193 with its digit 2, and the fine as 02.
    EXPECT_EQ(n400[1].mid(17, 16), QStringLiteral("0016000001193202"));  // branch, account, digit, fine 2 %
    EXPECT_EQ(n400[1].mid(62, 8), QStringLiteral("00000108"));           // 10 and its digit
    EXPECT_EQ(n400[1].mid(107, 1), QStringLiteral("4"));
    EXPECT_EQ(n400[1].mid(391, 2), QStringLiteral("05"));
}

// Eight connections draw fifty batches each on one account. Every draw has its own transaction,
// confirmed before the next begins, so another station can take its turn in between.
TEST_F(RemessaBoletosTeste, ConcurrentRemittancesGetDistinctBatches) {
    constexpr int Estacoes = 8, PorEstacao = 50;
    std::vector<QList<qint64>> lotes(Estacoes);
    std::atomic<int> falhas{0};
    std::vector<std::thread> fios;
    const QString nomeBanco = banco().nome();
    for (int e = 0; e < Estacoes; ++e)
        fios.emplace_back([&, e] {
            Conexao c(QStringLiteral("Estacao"));
            ApontaServidorTeste(c, nomeBanco);
            if (!c.conecta()) {
                ++falhas;
                return;
            }
            for (int i = 0; i < PorEstacao; ++i) {
                Transacao t(c);
                const qint64 n = TomaNumeroLote(c, QStringLiteral("BB"));
                // A draw that gives no positive number and one whose transaction cannot be
                // confirmed count alike as failures.
                if (n <= 0 || !t.confirma()) ++falhas;
                lotes[e] << n;
            }
        });
    for (auto& f : fios) f.join();
    EXPECT_EQ(falhas.load(), 0);
    QSet<qint64> todos;
    for (const auto& l : lotes) todos.unite(QSet<qint64>(l.begin(), l.end()));
    // 400 different numbers mean that no two stations shared one. The counter ending at 400 as
    // well means that no number was skipped either.
    EXPECT_EQ(todos.size(), Estacoes * PorEstacao);
    EXPECT_EQ(lote(), QString::number(Estacoes * PorEstacao));
}

}  // namespace
