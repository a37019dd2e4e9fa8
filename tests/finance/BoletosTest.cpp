// Boletos of the open receivables on the test server: the nosso número counter.

#include "finance/Boletos.h"
#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "platform/boleto/CodigoBarras.h"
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

// ---- the issue run ----------------------------------------------------------------

class EmissaoBoletosTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* sql : {
                 "create table conta (recno int not null auto_increment primary key, ClienteConta varchar(20),"
                 " NomeBanco varchar(30), NomeCedente varchar(60), CpfCnpj varchar(20), Agencia varchar(20),"
                 " NumeroConta varchar(20), CodigoCedente varchar(30), Convenio varchar(30), Empresa varchar(15),"
                 " especie varchar(2), aceite varchar(1), layoutboleto varchar(20), localpagamento varchar(120),"
                 " Multa double(16,2), JurosMora double(16,2), layoutcnab varchar(10),"
                 " ModalidadeCobrancaCedente varchar(3), ModalidadeCobrancaoutros varchar(3), Carteira varchar(30),"
                 " codinstrucao1 varchar(2), codinstrucao2 varchar(2), NumeroLote int, diasprotesto varchar(2),"
                 " NossoNumero varchar(30)) engine=InnoDB",
                 "create table banco (recno int not null auto_increment primary key, codigo varchar(3),"
                 " descricao varchar(30)) engine=InnoDB",
                 "create table cliente (recno int not null auto_increment primary key, fantasia varchar(60),"
                 " nome varchar(60), cgc varchar(20), cpf varchar(20), endereco varchar(60), numero varchar(10),"
                 " bairro varchar(40), cidade varchar(40), uf varchar(2), cep varchar(10), enderecocob varchar(60),"
                 " bairrocob varchar(40), cidadecob varchar(40), ufcob varchar(2), cepcob varchar(10),"
                 " Extra2 varchar(1)) engine=InnoDB",
                 "create table empresa (recno int not null auto_increment primary key, Descricao varchar(15),"
                 " endereco varchar(60), bairro varchar(40), cep varchar(10), siglaestado varchar(2),"
                 " telefone varchar(20)) engine=InnoDB",
                 "create table recpag (recno int not null auto_increment primary key, tipo varchar(1),"
                 " DataDocumento date, NumeroDocumento varchar(30), DataVencimento date, nf varchar(10),"
                 " ValorPrevisto double(16,4), Documento varchar(20), Cliente varchar(60), ClienteConta varchar(20))"
                 " engine=InnoDB",
                 "create table boleto (Recno int not null auto_increment primary key, DataDocumento date,"
                 " DataVencimento date, ValorPrevisto double(16,4), Documento varchar(20), Complemento blob,"
                 " Instrucao blob, ClienteConta varchar(20), Cliente varchar(60), NumeroDocumento varchar(30),"
                 " nf varchar(10)) engine=InnoDB",
                 "create table cfblob (recno int not null auto_increment primary key, nome varchar(60), status char(1))"
                 " engine=InnoDB",
                 "create table marcaa0 (marca varchar(20)) engine=InnoDB",
                 "insert into banco (codigo, descricao) values ('001','BANCO DO BRASIL'), ('004','NORDESTE'),"
                 " ('453','RURAL')",
                 "insert into conta (ClienteConta, NomeBanco, NomeCedente, CpfCnpj, Agencia, NumeroConta, Convenio,"
                 " Empresa, Carteira, JurosMora, Multa, diasprotesto, NossoNumero, layoutboleto) values"
                 " ('BB', 'BANCO DO BRASIL', 'LOJA MODELO LTDA', '12345678000199', '1234-5', '12345678-9',"
                 " '1234567', 'MATRIZ', '17', 3, 2, '5', '41', 'lPadrao'),"
                 " ('BNB', 'NORDESTE', 'LOJA MODELO LTDA', '', '1234-5', '1-1', '', 'MATRIZ', '1', 0, 0, '', '9', ''),"
                 " ('BB2', 'BANCO DO BRASIL', 'OUTRA', '', '1234', '99', '7654321', 'MATRIZ', '17', 0, 0, '', '0', '')",
                 "insert into empresa (Descricao, endereco, bairro, cep, siglaestado) values"
                 " ('MATRIZ', 'RUA A, 1', 'CENTRO', '01000-000', 'SP')",
                 "insert into cliente (fantasia, nome, cgc, endereco, numero, bairro, cidade, uf, cep, Extra2) values"
                 " ('JOAO', 'JOAO DA SILVA ME', '12345678/0001-95', 'RUA B', '10', 'VILA', 'SANTOS', 'SP', '11000-000', 's'),"
                 " ('D''AVILA', 'MARIA D''AVILA', '', 'RUA C', '2', 'SUL', 'RECIFE', 'PE', '50000-000', 'N')",
                 "update cliente set cpf='123.456.789-09', enderecocob='CAIXA POSTAL 9', bairrocob='CENTRO',"
                 " cidadecob='RECIFE', ufcob='PE', cepcob='50001-000' where fantasia='D''AVILA'",
             })
            banco().executa(QString::fromUtf8(sql));
        TabelaMarca = QStringLiteral("marcaa0");
        DataHoraAtual = QStringLiteral("05/03/2024 14:30:15");
        ImprimeBoletosGancho = [this](const TrabalhoBoletos& t) {
            trabalhos_.push_back(t);
            return true;
        };
    }
    QString titulo(const QString& cliente, const QString& documento, const QString& conta, double valor,
                   const QString& nosso = QString(), const QString& nf = QString()) {
        banco().executa(QStringLiteral("insert into recpag (tipo, DataDocumento, DataVencimento, NumeroDocumento, nf,"
                                       " ValorPrevisto, Documento, Cliente, ClienteConta) values ('2', '2024-03-01',"
                                       " '2024-04-10', ") +
                        Aspas(nosso) + u',' + Aspas(nf) + u',' + QString::number(valor, 'f', 2) + u',' +
                        Aspas(documento) + u',' + Aspas(cliente) + u',' + Aspas(conta) + u')');
        return um(QStringLiteral("select max(recno) from recpag"));
    }
    void marca(const QString& recno) {
        banco().executa(QStringLiteral("insert into marcaa0 (marca) values (") + Aspas(recno) + u')');
    }
    QString col(const QString& sql) { return um(sql); }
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
    EXPECT_EQ(BlocoSacado(c), QStringLiteral("JOAO DA SILVA ME (JOAO SILVA)   CNPJ:12.345.678/0001-95\r\n"
                                             "RUA B,10 VILA\r\nSANTOS - SP - Cep:11000-000"));
    c.fantasia = c.nome;
    EXPECT_TRUE(BlocoSacado(c).startsWith(QStringLiteral("JOAO DA SILVA ME  CNPJ:12.345.678/0001-95\r\n")));
    ClienteBoleto p{QStringLiteral("MARIA"), QStringLiteral("MARIA"), QString(), QStringLiteral("123.456.789-09")};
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
    SeparaDigito(QStringLiteral("1234"), n, d);
    EXPECT_EQ(n, QString());
    EXPECT_EQ(d, QStringLiteral("1234"));
    struct {
        qint64 valor;
        double juros;
        qint64 dia;
    } casos[] = {{10000, 3, 10}, {10000, 0, 0}, {123456, 2.5, 103}, {100, 1, 0}, {5000, 0.99, 2}};
    for (const auto& c : casos) EXPECT_EQ(JurosDiaCentavos(c.valor, c.juros), c.dia) << c.valor << " " << c.juros;
}

TEST_F(EmissaoBoletosTeste, MarkedReceivablesAreNumberedAndIssuedAsAPdf) {
    banco().executa(QStringLiteral("insert into recpag (tipo, NumeroDocumento, ClienteConta) values ('4', '42', 'BB'),"
                                   " ('2', '43', 'BB2')"));
    const QString a = titulo(QStringLiteral("JOAO"), QStringLiteral("VN-00000012/24"), QStringLiteral("BB"), 100, QString(),
                             QStringLiteral("123"));
    const QString b = titulo(QStringLiteral("D'AVILA"), QStringLiteral("VN-00000010/24"), QStringLiteral("BB"), 250.5,
                             QStringLiteral("77"));
    marca(a);
    marca(b);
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
    EXPECT_EQ(col(QStringLiteral("select NumeroDocumento from recpag where recno=") + a), QStringLiteral("43"));
    EXPECT_EQ(col(QStringLiteral("select NossoNumero from conta where ClienteConta='BB'")), QStringLiteral("43"));
    const BoletoImpresso& j = t.boletos[1];
    EXPECT_EQ(j.numeroDocumento, QStringLiteral("0000001224"));  // the digits of characters 3 to 14
    EXPECT_EQ(j.valorCentavos, 10000);
    EXPECT_EQ(j.codigoBarras.size(), 44);
    EXPECT_EQ(CodigoBarrasDaLinha(j.linhaDigitavel), j.codigoBarras);
    EXPECT_EQ(j.codigoBanco, QStringLiteral("001-9"));
    EXPECT_EQ(j.sacado, QStringLiteral("JOAO DA SILVA ME (JOAO)   CNPJ:12.345.678/0001-95\r\nRUA B,10 VILA\r\n"
                                  "SANTOS - SP - Cep:11000-000"));
    EXPECT_EQ(j.instrucoes,
              (QStringList{QStringLiteral("Não receber após 30 dias"), QStringLiteral("Nota Fiscal:123"),
                           QStringLiteral("Cobrar juros de R$ 0,10 por dia de atraso a partir de 11/04/2024"),
                           QStringLiteral("Cobrar multa de 2,00% a partir de 11/04/2024"),
                           QStringLiteral("Protestar em 15/04/2024")}));
    // No protest for "N"; the collection address in the payer block.
    const BoletoImpresso& m = t.boletos[0];
    EXPECT_FALSE(m.instrucoes.join(u'|').contains(QStringLiteral("Protestar")));
    EXPECT_TRUE(m.sacado.contains(QStringLiteral("CAIXA POSTAL 9 CENTRO")));
    EXPECT_EQ(col(QStringLiteral("select count(*) from boleto")), QStringLiteral("2"));
    EXPECT_EQ(col(QStringLiteral("select count(*) from marcaa0")), QStringLiteral("2"));  // marks untouched
}

TEST_F(EmissaoBoletosTeste, BankOutsideTheCompleteListIsRefusedBeforeAnyNumber) {
    marca(titulo(QStringLiteral("JOAO"), QStringLiteral("VN-1"), QStringLiteral("BNB"), 10));
    EXPECT_FALSE(EmitirBoletos(false, false, true, QStringLiteral("/tmp/x.pdf"), QString()));
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.contains(QStringLiteral("Banco do Nordeste")));
    EXPECT_EQ(col(QStringLiteral("select NossoNumero from conta where ClienteConta='BNB'")), QStringLiteral("9"));
    EXPECT_EQ(col(QStringLiteral("select NumeroDocumento from recpag where Documento='VN-1'")), QString());
    EXPECT_TRUE(trabalhos_.empty());
}

TEST_F(EmissaoBoletosTeste, NoFlagEmptySetAndRemittanceAreTold) {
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

TEST_F(EmissaoBoletosTeste, InvoiceCallerEmptiesALeftoverWorkTable) {
    banco().executa(QStringLiteral("insert into boleto (DataVencimento, ValorPrevisto, Documento, ClienteConta, Cliente,"
                                   " NumeroDocumento) values ('2024-04-10', 10, 'VELHO', 'BB', 'JOAO', '5')"));
    marca(titulo(QStringLiteral("JOAO"), QStringLiteral("NOVO"), QStringLiteral("BB"), 30, QStringLiteral("50")));
    ASSERT_TRUE(EmitirBoletosDasMarcas(QStringLiteral("/tmp/boletorel-teste.pdf"))) << apresentador_.textos().join(u'|').toStdString();
    ASSERT_EQ(trabalhos_.size(), 1u);
    ASSERT_EQ(trabalhos_[0].boletos.size(), 1);
    EXPECT_EQ(trabalhos_[0].boletos[0].valorCentavos, 3000);
    EXPECT_EQ(trabalhos_[0].arquivoPdf, QStringLiteral("/tmp/boletorel-teste.pdf"));
}

}  // namespace
