// The bank's return file settling the receivables on the test server.

#include "finance/AmbienteContas.h"
#include "finance/RetornoBoletos.h"
#include "platform/boleto/RetornoTeste.h"
#include "platform/sys/Caminhos.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class RetornoBoletosTeste : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* sql : {
                 "alter table conta add NomeBanco varchar(30), add layoutcnab varchar(10)",
                 "create table banco (recno int not null auto_increment primary key, codigo varchar(3),"
                 " descricao varchar(30)) engine=InnoDB",
                 "insert into banco (codigo, descricao) values ('237','BRADESCO'), ('021','BANESTES'),"
                 " ('389','MERCANTIL')",
                 "insert into conta (ClienteConta, ativa, NomeBanco, layoutcnab) values ('BRAD','S','BRADESCO','400'),"
                 " ('BRAD2','S','BRADESCO','240'), ('BANES','S','BANESTES','400'), ('BANES2','S','BANESTES','240'),"
                 " ('MERC','S','MERCANTIL','400')",
             })
            banco().executa(QString::fromUtf8(sql));
        DataAtual = QStringLiteral("20/04/2024");
        DataHoraAtual = QStringLiteral("20/04/2024 10:00:00");
    }
    QString titulo(const QString& nosso, double valor, const QString& conta = QStringLiteral("BRAD")) {
        const QString r = entrada(QStringLiteral("2"), valor, hoje);
        banco().executa(QStringLiteral("update recpag set NumeroDocumento=") + Aspas(nosso) + QStringLiteral(", ClienteConta=") +
                        Aspas(conta) + QStringLiteral(", Documento=concat('DOC-', recno) where recno=") + r);
        return r;
    }
    QString grava(const QByteArray& bytes, const QString& nome = QStringLiteral("RET.ret")) {
        QFile f(pasta_.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return nome;
    }
    bool le(const QString& nome, const ContasRetorno& contas, bool credito = false, const QString& conta = QStringLiteral("BRAD")) {
        memo_.clear();
        return LerRetornoBaixa(nome, pasta_.path(), conta, contas, memo_, credito);
    }
    QString linhaDe(const QString& r) {
        return coluna(r, QStringLiteral("concat_ws('|',tipo,datapagamento,cast(valorreal as decimal(12,2)),conciliado)"));
    }
    QString lancamentos(const QString& tipo) {
        return um(QStringLiteral("select group_concat(concat_ws('|',cast(ValorPrevisto as decimal(12,2)),CustoSecundario,"
                                 "CustoPrincipal,NumeroDocumento,FormaPagamento,Historico,ClienteConta,Documento) order by recno)"
                                 " from recpag where Tipo=") +
                  Aspas(tipo) + QStringLiteral(" and Historico like '%Baixa Automática'"));
    }
    static ContasRetorno todas() {
        return {QStringLiteral("TARIFAS"), QStringLiteral("DESPESAS"), QStringLiteral("JUROS"), QStringLiteral("RECEITAS")};
    }
    QTemporaryDir pasta_;
    QStringList memo_;
};

TEST_F(RetornoBoletosTeste, PaidTitleSettlesWithFeeAndInterestRows) {
    const QString a = titulo(QStringLiteral("123"), 100);
    const QString b = titulo(QStringLiteral("124"), 50);
    const QString nome = grava(RetornoCnabTeste(TipoCobranca::Bradesco, true,
                                                {{0, 10000, 10150, 150, 345, QStringLiteral("00000123")},
                                                 {124, 5000, 5000, 0, 0},
                                                 {999, 1000, 1000, 0, 0},
                                                 {125, 700, 0, 0, 0}}));
    ASSERT_TRUE(le(nome, todas())) << apresentador_.textos().join(u'|').toStdString();
    // With interest posting: the receivable at its face value, the interest apart.
    EXPECT_EQ(linhaDe(a), QStringLiteral("4|2024-04-15|100.00|SIM"));
    EXPECT_EQ(linhaDe(b), QStringLiteral("4|2024-04-15|50.00|SIM"));
    EXPECT_TRUE(lancamentos(QStringLiteral("3")).startsWith(
        QStringLiteral("3.45|TARIFAS|DESPESAS|123|DINHEIRO|Tarifa Bancária lançada por Baixa Automática|BRAD|")));
    EXPECT_TRUE(lancamentos(QStringLiteral("4")).startsWith(
        QStringLiteral("1.50|JUROS|RECEITAS|123|DINHEIRO|Juros pago por cliente lançada por Baixa Automática|BRAD|")));
    // A title paid 0 leaves no line.
    EXPECT_EQ(memo_, (QStringList{QStringLiteral(" Localizado Boleto :123"), QStringLiteral("    Documento: DOC-") + a,
                                  QStringLiteral("    Valor recebido diferente do previsto: 101,50"), QString(),
                                  QStringLiteral(" Localizado Boleto :124"), QStringLiteral("    Documento: DOC-") + b,
                                  QString(), QStringLiteral(" Nao encontrado 999")}));
    const QString registro = detalhesLog().filter(QStringLiteral("Arquivo:RET.ret")).value(0);
    EXPECT_TRUE(registro.contains(QStringLiteral("Localizado Boleto :123"))) << detalhesLog().join(u'|').toStdString();
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("baixa banco automática")));

    // The same file again settles nothing twice.
    ASSERT_TRUE(le(nome, todas()));
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where Historico like '%Baixa Automática'")), QStringLiteral("2"));
    EXPECT_EQ(memo_.value(0), QStringLiteral(" Título encontra-se baixado :123"));
    EXPECT_EQ(memo_.value(2), QStringLiteral(" Cliente :JOAO"));
}

TEST_F(RetornoBoletosTeste, WithoutInterestPostingTheAmountPaidSettles) {
    const QString a = titulo(QStringLiteral("123"), 100);
    const QString nome = grava(RetornoCnabTeste(TipoCobranca::Bradesco, false, {{123, 10000, 10150, 150, 345}}));
    banco().executa(QStringLiteral("update conta set layoutcnab='' where ClienteConta='BRAD'"));
    ASSERT_TRUE(le(nome, ContasRetorno{QStringLiteral("TARIFAS"), QString(), QStringLiteral("JUROS"), QString()}, true));
    EXPECT_EQ(linhaDe(a), QStringLiteral("4|2024-04-16|101.50|SIM"));  // the credit date
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where Historico like '%Baixa Automática'")), QStringLiteral("0"));
}

// Each title settles in a transaction of its own: a title whose fee row the
// server refuses keeps neither its settlement nor its interest row, the title
// before it stays settled, the one after it is not read; read again after the
// fault is gone, the file settles the rest and nothing twice.
TEST_F(RetornoBoletosTeste, ATitleThatCannotBeWrittenStopsTheReadingAndKeepsTheTitlesBefore) {
    const QString a = titulo(QStringLiteral("123"), 100);
    const QString b = titulo(QStringLiteral("124"), 50);
    const QString c = titulo(QStringLiteral("125"), 70);
    banco().executa(QStringLiteral(
        "create trigger recusa_tarifa before insert on recpag for each row "
        "if new.NumeroDocumento='124' and new.Historico like 'Tarifa%' then "
        "signal sqlstate '45000' set message_text='tarifa recusada'; end if"));
    const QString nome = grava(RetornoCnabTeste(TipoCobranca::Bradesco, true,
                                                {{123, 10000, 10000, 0, 100},
                                                 {124, 5000, 5150, 150, 200},
                                                 {125, 7000, 7000, 0, 300}}));
    ASSERT_FALSE(le(nome, todas()));
    EXPECT_EQ(linhaDe(a), QStringLiteral("4|2024-04-15|100.00|SIM"));
    EXPECT_EQ(linhaDe(b), QStringLiteral("2|0.00|NÃO"));
    EXPECT_EQ(linhaDe(c), QStringLiteral("2|0.00|NÃO"));
    EXPECT_EQ(um(QStringLiteral("select group_concat(NumeroDocumento order by recno) from recpag where Historico like "
                                "'%Baixa Automática'")),
              QStringLiteral("123"));
    EXPECT_EQ(memo_, (QStringList{QStringLiteral(" Localizado Boleto :123"), QStringLiteral("    Documento: DOC-") + a,
                                  QString()}));
    ASSERT_FALSE(apresentador_.pedidos().isEmpty());
    EXPECT_TRUE(apresentador_.pedidos().last().texto.contains(QStringLiteral("a baixa do título 124 do arquivo RET.ret")))
        << apresentador_.pedidos().last().texto.toStdString();

    banco().executa(QStringLiteral("drop trigger recusa_tarifa"));
    ASSERT_TRUE(le(nome, todas()));
    EXPECT_EQ(linhaDe(b), QStringLiteral("4|2024-04-15|50.00|SIM"));
    EXPECT_EQ(linhaDe(c), QStringLiteral("4|2024-04-15|70.00|SIM"));
    EXPECT_EQ(memo_.value(0), QStringLiteral(" Título encontra-se baixado :123"));
    EXPECT_EQ(um(QStringLiteral("select group_concat(concat(NumeroDocumento,'/',Tipo) order by NumeroDocumento,Tipo) "
                                "from recpag where Historico like '%Baixa Automática'")),
              QStringLiteral("123/3,124/3,124/4,125/3"));
}

TEST_F(RetornoBoletosTeste, ABadFileSettlesNothingAndNamesTheLine) {
    const QString a = titulo(QStringLiteral("123"), 100);
    QByteArray bytes = RetornoCnabTeste(TipoCobranca::Bradesco, true, {{123, 10000, 10000, 0, 0}, {124, 100, 100, 0, 0}});
    bytes.remove(2 * 402 + 10, 1);  // the second title's record is short
    ASSERT_FALSE(le(grava(bytes), todas()));
    EXPECT_EQ(linhaDe(a), QStringLiteral("2|0.00|NÃO"));
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_TRUE(apresentador_.pedidos()[0].texto.contains(QStringLiteral("linha 3: registro com 399 posições")))
        << apresentador_.pedidos()[0].texto.toStdString();
    EXPECT_TRUE(memo_.isEmpty());
    // Another bank's file, a bank whose files the system does not read and
    // a layout of a bank it reads only in the other one: each named with
    // its reason.
    ASSERT_FALSE(le(grava(RetornoCnabTeste(TipoCobranca::Itau, true, {{123, 10000, 10000, 0, 0}})), todas()));
    EXPECT_TRUE(apresentador_.pedidos().last().texto.contains(QStringLiteral("linha 1: o arquivo é do banco 341")));
    banco().executa(QStringLiteral("insert into banco (codigo, descricao) values ('004','NORDESTE')"));
    banco().executa(QStringLiteral("insert into conta (ClienteConta, ativa, NomeBanco, layoutcnab) values"
                                   " ('BNB240','S','NORDESTE','240')"));
    const struct {
        const char *conta, *motivo;
    } recusados[] = {
        {"MERC", "Banco Mercantil não está disponível: nenhum leiaute publicado"},
        {"BNB240", "Banco do Nordeste não está disponível: o sistema gera e lê só o CNAB 400"},
    };
    for (const auto& c : recusados) {
        ASSERT_FALSE(le(grava(RetornoCnabTeste(TipoCobranca::Bradesco, true, {{123, 10000, 10000, 0, 0}})), todas(), false,
                        QString::fromLatin1(c.conta)));
        EXPECT_TRUE(apresentador_.pedidos().last().texto.contains(QString::fromUtf8(c.motivo)))
            << apresentador_.pedidos().last().texto.toStdString();
    }
    EXPECT_EQ(linhaDe(a), QStringLiteral("2|0.00|NÃO"));
}

TEST_F(RetornoBoletosTeste, EachBanksCnab400ReturnSettlesItsTitle) {
    struct Banco {
        const char *codigo, *conta;
        TipoCobranca tipo;
    };
    const Banco bancos[] = {
        {"001", "BB", TipoCobranca::BancoDoBrasil}, {"104", "CEF", TipoCobranca::CaixaEconomica},
        {"033", "SANTANDER", TipoCobranca::Santander}, {"748", "SICREDI", TipoCobranca::Sicred},
        {"756", "SICOOB", TipoCobranca::Bancoob},
    };
    for (const Banco& b : bancos) {
        const QString conta = QString::fromLatin1(b.conta);
        banco().executa(QStringLiteral("insert into banco (codigo, descricao) values (") + Aspas(QString::fromLatin1(b.codigo)) +
                        QStringLiteral(", ") + Aspas(conta) + u')');
        banco().executa(QStringLiteral("insert into conta (ClienteConta, ativa, NomeBanco, layoutcnab) values (") + Aspas(conta) +
                        QStringLiteral(", 'S', ") + Aspas(conta) + QStringLiteral(", 'CNAB 400')"));
        const QString r = titulo(QStringLiteral("123"), 100, conta);
        const QString nome = grava(RetornoCnabTeste(b.tipo, true, {{123, 10000, 10150, 150, 345}}), conta + QStringLiteral(".ret"));
        ASSERT_TRUE(le(nome, todas(), true, conta)) << b.conta << " " << apresentador_.textos().join(u'|').toStdString();
        // settled on the credit date each bank writes in its own place
        EXPECT_EQ(linhaDe(r), QStringLiteral("4|2024-04-16|100.00|SIM")) << b.conta;
        EXPECT_EQ(memo_.value(0), QStringLiteral(" Localizado Boleto :123")) << b.conta;
    }
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where Tipo='3' and Historico like '%Baixa Automática'")),
              QStringLiteral("5"));
}

// BRB's returns as the sources publish them (tests/platform/boleto/cnab/
// publicados).  The manual's example settles its paid titles on the
// credit date, or on the occurrence date where the file has none; the
// interest a title was paid with ("outros créditos") is posted apart; the
// Ruby library's real file, cut down, settles its title and says records
// are missing.
TEST_F(RetornoBoletosTeste, BrbReturnsOfTheSourcesSettleTheirTitles) {
    banco().executa(QStringLiteral("insert into banco (codigo, descricao) values ('070','BRB')"));
    banco().executa(QStringLiteral("insert into conta (ClienteConta, ativa, NomeBanco, layoutcnab) values ('BRBC','S','BRB','400')"));
    const QString devolvido = titulo(QStringLiteral("1000584"), 100, QStringLiteral("BRBC"));  // increment 001
    const QString a = titulo(QStringLiteral("42654"), 22683.90, QStringLiteral("BRBC"));
    const QString b = titulo(QStringLiteral("42655"), 22683.90, QStringLiteral("BRBC"));
    const QString c = titulo(QStringLiteral("100039"), 1580.92, QStringLiteral("BRBC"));
    QByteArray manual = ArquivoPublicado("manual-brb-retorno.ret");
    ASSERT_TRUE(le(grava(manual, QStringLiteral("DCB_2400044990_15062016_021153.txt")), todas(), true, QStringLiteral("BRBC")))
        << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(linhaDe(a), QStringLiteral("4|2016-06-16|22683.90|SIM"));
    EXPECT_EQ(linhaDe(b), QStringLiteral("4|2016-06-16|22683.90|SIM"));
    EXPECT_EQ(linhaDe(c), QStringLiteral("4|2016-06-23|1580.92|SIM"));
    EXPECT_EQ(linhaDe(devolvido), QStringLiteral("2|0.00|NÃO"));  // returned unpaid: nothing to settle
    EXPECT_TRUE(memo_.contains(QStringLiteral(" Nao encontrado 42656")));
    EXPECT_TRUE(memo_.contains(QStringLiteral("    Sem data de crédito no arquivo: baixado na data da ocorrência 23/06/2016")));
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where Historico like '%Baixa Automática'")), QStringLiteral("0"));

    // The third settlement of the example paid 1,50 more, as interest.
    const QString d = titulo(QStringLiteral("42656"), 22683.90, QStringLiteral("BRBC"));
    manual.replace(7 * 402 + 257, 13, "0000002268540");
    manual.replace(7 * 402 + 283, 13, "0000000000150");
    ASSERT_TRUE(le(grava(manual), todas(), true, QStringLiteral("BRBC"))) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(linhaDe(d), QStringLiteral("4|2016-06-16|22683.90|SIM"));
    EXPECT_EQ(lancamentos(QStringLiteral("4")).section(u'|', 0, 6),
              QStringLiteral("1.50|JUROS|RECEITAS|42656|DINHEIRO|Juros pago por cliente lançada por Baixa Automática|BRBC"));
    EXPECT_EQ(lancamentos(QStringLiteral("3")), QString());  // BRB's return reports no fee
    EXPECT_EQ(linhaDe(a), QStringLiteral("4|2016-06-16|22683.90|SIM"));

    const QString e = titulo(QStringLiteral("78519"), 264.92, QStringLiteral("BRBC"));
    ASSERT_TRUE(le(grava(ArquivoPublicado("brcobranca-CNAB400BANCOBRASILIA.RET"), QStringLiteral("CNAB400BANCOBRASILIA.RET")), todas(), true,
                   QStringLiteral("BRBC")))
        << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(linhaDe(e), QStringLiteral("4|2012-07-26|264.92|SIM"));
    ASSERT_FALSE(memo_.isEmpty());
    EXPECT_TRUE(memo_[0].startsWith(QStringLiteral(" Arquivo linha 3: o trailer tem o número sequencial 30"))) << memo_[0].toStdString();
}

// Banestes' returns built from the tables of its manuals (tests/platform/
// boleto/cnab/publicados).  The layouts carry no credit date: the
// paid titles settle on the occurrence date, and the memo says so.  Of the
// 400, the interest and the other credits (the fine) over the face value
// are posted as the interest, the fee apart; an entry confirmed and a fee
// debited on an unpaid title settle nothing.
TEST_F(RetornoBoletosTeste, BanestesReturnsBuiltFromTheManualsSettleTheirTitles) {
    const QString a = titulo(QStringLiteral("178"), 75, QStringLiteral("BANES"));
    const QString b = titulo(QStringLiteral("179"), 120, QStringLiteral("BANES"));
    const QString c = titulo(QStringLiteral("180"), 45.90, QStringLiteral("BANES"));
    const QString d = titulo(QStringLiteral("181"), 99, QStringLiteral("BANES"));
    ASSERT_TRUE(le(grava(ArquivoPublicado("manual-banestes-retorno-400.ret")), todas(), true, QStringLiteral("BANES")))
        << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(linhaDe(a), QStringLiteral("4|2000-07-31|75.00|SIM"));
    EXPECT_EQ(linhaDe(b), QStringLiteral("2|0.00|NÃO"));
    EXPECT_EQ(linhaDe(c), QStringLiteral("4|2000-07-31|45.90|SIM"));
    EXPECT_EQ(linhaDe(d), QStringLiteral("2|0.00|NÃO"));
    EXPECT_EQ(lancamentos(QStringLiteral("4")).section(u'|', 0, 6),
              QStringLiteral("1.60|JUROS|RECEITAS|178|DINHEIRO|Juros pago por cliente lançada por Baixa Automática|BANES"));
    const QStringList tarifas = lancamentos(QStringLiteral("3")).split(u',');
    ASSERT_EQ(tarifas.size(), 2);
    EXPECT_EQ(tarifas[0].section(u'|', 0, 3), QStringLiteral("1.50|TARIFAS|DESPESAS|178"));
    EXPECT_EQ(tarifas[1].section(u'|', 0, 3), QStringLiteral("1.50|TARIFAS|DESPESAS|180"));
    EXPECT_EQ(memo_, (QStringList{QStringLiteral(" Localizado Boleto :178"), QStringLiteral("    Documento: DOC-") + a,
                                  QStringLiteral("    Valor recebido diferente do previsto: 76,60"),
                                  QStringLiteral("    Sem data de crédito no arquivo: baixado na data da ocorrência 31/07/2000"),
                                  QString(), QStringLiteral(" Localizado Boleto :180"),
                                  QStringLiteral("    Documento: DOC-") + c,
                                  QStringLiteral("    Sem data de crédito no arquivo: baixado na data da ocorrência 31/07/2000"),
                                  QString()}));

    // The 240 file, without interest posting: the amount paid settles.
    const QString e = titulo(QStringLiteral("178"), 75, QStringLiteral("BANES2"));
    const QString f = titulo(QStringLiteral("179"), 120, QStringLiteral("BANES2"));
    ASSERT_TRUE(le(grava(ArquivoPublicado("manual-banestes-retorno-240.ret")),
                   ContasRetorno{QStringLiteral("TARIFAS"), QStringLiteral("DESPESAS"), QString(), QString()}, false,
                   QStringLiteral("BANES2")))
        << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(linhaDe(e), QStringLiteral("4|2000-07-31|76.60|SIM"));
    EXPECT_EQ(linhaDe(f), QStringLiteral("2|0.00|NÃO"));
    EXPECT_EQ(lancamentos(QStringLiteral("3")).split(u',').size(), 3);
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where Tipo='4' and Historico like '%Baixa Automática'")),
              QStringLiteral("1"));
    EXPECT_EQ(linhaDe(a), QStringLiteral("4|2000-07-31|75.00|SIM"));  // the other account's title is not touched
}

// Itaú's return written by hand at the manual's positions (detail record:
// nosso número 63–70, fee 176–188, amount paid 254–266, interest 267–279,
// credit date 296–301): a title of 37,90 paid on time with a fee of 1,95
// settles at 37,90 on the credit date, with a fee row of 1,95.
TEST_F(RetornoBoletosTeste, ItauReturnIsReadAtTheManualsPositions) {
    banco().executa(QStringLiteral("insert into banco (codigo, descricao) values ('341','ITAU')"));
    banco().executa(QStringLiteral("insert into conta (ClienteConta, ativa, NomeBanco, layoutcnab) values ('IT','S','ITAU','400')"));
    const QString r = titulo(QStringLiteral("4321"), 37.90, QStringLiteral("IT"));
    auto coloca = [](QString& linha, int posicao, const QString& texto) { linha.replace(posicao - 1, texto.size(), texto); };
    QString header(400, u' '), detalhe(400, u' '), trailer(400, u' ');
    coloca(header, 1, QStringLiteral("02RETORNO01COBRANCA"));
    coloca(header, 77, QStringLiteral("341BANCO ITAU SA"));
    coloca(header, 395, QStringLiteral("000001"));
    coloca(detalhe, 1, QStringLiteral("102"));
    coloca(detalhe, 63, QStringLiteral("00004321"));
    coloca(detalhe, 83, QStringLiteral("10900004321"));
    coloca(detalhe, 108, QStringLiteral("I06150424"));
    coloca(detalhe, 153, QStringLiteral("0000000003790341"));
    coloca(detalhe, 169, QStringLiteral("12345"));  // collecting branch 1234, DAC 5
    coloca(detalhe, 174, QStringLiteral("010000000000195"));
    coloca(detalhe, 254, QStringLiteral("0000000003790"));
    coloca(detalhe, 267, QStringLiteral("0000000000000"));
    coloca(detalhe, 296, QStringLiteral("160424"));
    coloca(detalhe, 395, QStringLiteral("000002"));
    coloca(trailer, 1, QStringLiteral("9201341"));
    coloca(trailer, 395, QStringLiteral("000003"));
    const QString nome =
        grava((header + QStringLiteral("\r\n") + detalhe + QStringLiteral("\r\n") + trailer + QStringLiteral("\r\n")).toLatin1());
    ASSERT_TRUE(le(nome, todas(), true, QStringLiteral("IT"))) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(linhaDe(r), QStringLiteral("4|2024-04-16|37.90|SIM"));
    EXPECT_TRUE(lancamentos(QStringLiteral("3")).startsWith(QStringLiteral("1.95|TARIFAS|DESPESAS|4321|")))
        << lancamentos(QStringLiteral("3")).toStdString();
    EXPECT_EQ(memo_, (QStringList{QStringLiteral(" Localizado Boleto :4321"), QStringLiteral("    Documento: DOC-") + r,
                                  QString()}));
}

// Settling by credit date, a paid record without one settles on its
// occurrence date and the memo says so.
TEST_F(RetornoBoletosTeste, ARecordWithoutCreditDateSettlesOnItsOccurrenceDate) {
    const QString a = titulo(QStringLiteral("123"), 100);
    const QString b = titulo(QStringLiteral("124"), 50);
    QByteArray bytes = RetornoCnabTeste(TipoCobranca::Bradesco, true, {{123, 10000, 10000, 0, 0}, {124, 5000, 5000, 0, 0}});
    bytes.replace(402 + 295, 6, "000000");  // the first title's credit date (296–301)
    ASSERT_TRUE(le(grava(bytes), todas(), true)) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(linhaDe(a), QStringLiteral("4|2024-04-15|100.00|SIM"));
    EXPECT_EQ(linhaDe(b), QStringLiteral("4|2024-04-16|50.00|SIM"));
    EXPECT_EQ(memo_.mid(0, 4), (QStringList{QStringLiteral(" Localizado Boleto :123"), QStringLiteral("    Documento: DOC-") + a,
                                            QStringLiteral("    Sem data de crédito no arquivo: baixado na data da ocorrência "
                                                           "15/04/2024"),
                                            QString()}));
}

// A record the layout does not read is skipped and a return that lost its
// trailing blanks is completed: the titles they carry settle, and the memo
// names the skipped or completed lines first.
TEST_F(RetornoBoletosTeste, SkippedAndCompletedLinesAreNamedAndTheTitlesSettle) {
    const QString a = titulo(QStringLiteral("123"), 100);
    const QString b = titulo(QStringLiteral("124"), 50);
    // 400: a record of type 8 between the details, in sequence
    QStringList l400 = QString::fromLatin1(RetornoCnabTeste(TipoCobranca::Bradesco, true,
                                                            {{123, 10000, 10000, 0, 0}, {124, 5000, 5000, 0, 0}}))
                           .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    l400.insert(2, u'8' + QString(393, u' ') + QStringLiteral("000003"));
    for (int i = 3; i < l400.size(); ++i) l400[i].replace(394, 6, QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
    ASSERT_TRUE(le(grava((l400.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1()), todas()))
        << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(linhaDe(a), QStringLiteral("4|2024-04-15|100.00|SIM"));
    EXPECT_EQ(linhaDe(b), QStringLiteral("4|2024-04-15|50.00|SIM"));
    ASSERT_GE(memo_.size(), 3);
    EXPECT_TRUE(memo_[0].startsWith(QStringLiteral(" Arquivo linha 3: registro do tipo 8 ignorado"))) << memo_[0].toStdString();
    EXPECT_EQ(memo_[1], QString());
    EXPECT_EQ(memo_[2], QStringLiteral(" Localizado Boleto :123"));

    // 240 with every trailing blank stripped
    const QString c = titulo(QStringLiteral("125"), 70, QStringLiteral("BRAD2"));
    QStringList l240 = QString::fromLatin1(RetornoCnabTeste(TipoCobranca::Bradesco, false, {{125, 7000, 7000, 0, 0}}))
                           .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QString& l : l240)
        while (l.endsWith(u' ')) l.chop(1);
    ASSERT_TRUE(le(grava((l240.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(), QStringLiteral("RET2.ret")),
                   todas(), false, QStringLiteral("BRAD2")))
        << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(linhaDe(c), QStringLiteral("4|2024-04-15|70.00|SIM"));
    EXPECT_TRUE(memo_.value(0).startsWith(QStringLiteral(" Arquivo linha 1: registro com ")) &&
                memo_.value(0).endsWith(QStringLiteral("faltavam só brancos no fim, completado")))
        << memo_.value(0).toStdString();
    EXPECT_TRUE(memo_.contains(QStringLiteral(" Localizado Boleto :125")));
}

// The return files of Banrisul and Banco do Nordeste that brcobranca and
// laravel-boleto publish settle the titles they report paid: the amount
// received on the credit date (Banrisul), or on the occurrence date where
// the bank's layout has no credit date (Banco do Nordeste, told in the
// memo), each with the bank's fee posted and no interest row.
TEST_F(RetornoBoletosTeste, PublishedBanrisulAndNordesteReturnsSettleTheirTitles) {
    banco().executa(QStringLiteral("insert into banco (codigo, descricao) values ('041','BANRISUL'), ('004','NORDESTE')"));
    banco().executa(QStringLiteral("insert into conta (ClienteConta, ativa, NomeBanco, layoutcnab) values"
                                   " ('BANRI','S','BANRISUL','400'), ('BNB','S','NORDESTE','400')"));
    auto publicado = [&](const char* nome) { return grava(ArquivoPublicado(nome), QString::fromLatin1(nome)); };
    const QString banrisul = titulo(QStringLiteral("22832563"), 1450, QStringLiteral("BANRI"));
    ASSERT_TRUE(le(publicado("brcobranca-CNAB400BANRISUL.RET"), todas(), true, QStringLiteral("BANRI")))
        << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(linhaDe(banrisul), QStringLiteral("4|2015-05-15|1450.00|SIM"));
    EXPECT_EQ(memo_, (QStringList{QStringLiteral(" Localizado Boleto :22832563"),
                                  QStringLiteral("    Documento: DOC-") + banrisul, QString()}));

    const QString nordeste = titulo(QStringLiteral("11"), 175, QStringLiteral("BNB"));
    ASSERT_TRUE(le(publicado("brcobranca-CNAB400BANCONORDESTE.RET"), todas(), true, QStringLiteral("BNB")))
        << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(linhaDe(nordeste), QStringLiteral("4|2014-11-19|175.00|SIM"));
    EXPECT_EQ(memo_.value(2),
              QStringLiteral("    Sem data de crédito no arquivo: baixado na data da ocorrência 19/11/2014"));

    // laravel-boleto's: of ten titles three are entries (nothing received)
    // and seven are paid; two of them are this account's.
    const QString entrada = titulo(QStringLiteral("990871"), 442.81, QStringLiteral("BNB"));
    const QString pago = titulo(QStringLiteral("990798"), 2345.25, QStringLiteral("BNB"));
    const QString outro = titulo(QStringLiteral("990797"), 4723.64, QStringLiteral("BNB"));
    ASSERT_TRUE(le(publicado("laravel-boleto-bnb.ret"), todas(), false, QStringLiteral("BNB")))
        << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(linhaDe(entrada), QStringLiteral("2|0.00|NÃO"));
    EXPECT_EQ(linhaDe(pago), QStringLiteral("4|2017-03-07|2345.25|SIM"));
    EXPECT_EQ(linhaDe(outro), QStringLiteral("4|2017-03-07|4723.64|SIM"));
    EXPECT_EQ(memo_.filter(QStringLiteral("Nao encontrado")).size(), 5);

    // Fees: Banrisul's 1,60 and Banco do Nordeste's 2,60; no interest was paid.
    EXPECT_EQ(um(QStringLiteral("select group_concat(concat(NumeroDocumento,'=',cast(ValorPrevisto as decimal(12,2)))"
                                " order by recno) from recpag where Tipo='3' and Historico like '%Baixa Automática'")),
              QStringLiteral("22832563=1.60,11=2.60"));
    EXPECT_EQ(lancamentos(QStringLiteral("4")), QString());
}

// A late payment written at each manual's positions: 100,00 due, 1,50 of
// interest, a fee of 2,00.  Banrisul reports the amount paid without the
// interest (its standard "valor pago") and a credit date; Banco do
// Nordeste the amount received with it and no credit date.  With interest
// posting each receivable settles at its face value and the interest is an
// entry of its own.
TEST_F(RetornoBoletosTeste, BanrisulAndNordesteLatePaymentsPostTheirInterest) {
    banco().executa(QStringLiteral("insert into banco (codigo, descricao) values ('041','BANRISUL'), ('004','NORDESTE')"));
    banco().executa(QStringLiteral("insert into conta (ClienteConta, ativa, NomeBanco, layoutcnab) values"
                                   " ('BANRI','S','BANRISUL','400'), ('BNB','S','NORDESTE','400')"));
    auto coloca = [](QString& linha, int posicao, const QString& texto) { linha.replace(posicao - 1, texto.size(), texto); };
    auto arquivo = [&](const char* banco, int nosso, int tamanho, const char* pago, const char* credito) {
        QString header(400, u' '), detalhe(400, u' '), trailer(400, u' ');
        coloca(header, 1, QStringLiteral("02RETORNO01COBRANCA"));
        coloca(header, 77, QString::fromLatin1(banco));
        coloca(header, 395, QStringLiteral("000001"));
        coloca(detalhe, 1, QStringLiteral("1"));
        coloca(detalhe, nosso, QStringLiteral("%1").arg(4321, tamanho, 10, QLatin1Char('0')));
        coloca(detalhe, 109, QStringLiteral("06150424"));
        coloca(detalhe, 153, QStringLiteral("0000000010000"));
        coloca(detalhe, 176, QStringLiteral("0000000000200"));
        coloca(detalhe, 254, QString::fromLatin1(pago));
        coloca(detalhe, 267, QStringLiteral("0000000000150"));
        if (credito) coloca(detalhe, 296, QString::fromLatin1(credito));
        coloca(detalhe, 395, QStringLiteral("000002"));
        coloca(trailer, 1, QStringLiteral("9"));
        coloca(trailer, 395, QStringLiteral("000003"));
        return (header + QStringLiteral("\r\n") + detalhe + QStringLiteral("\r\n") + trailer + QStringLiteral("\r\n"))
            .toLatin1();
    };
    const QString banrisul = titulo(QStringLiteral("4321"), 100, QStringLiteral("BANRI"));
    ASSERT_TRUE(le(grava(arquivo("041BANRISUL", 63, 8, "0000000010000", "160424"), QStringLiteral("B.ret")), todas(),
                   true, QStringLiteral("BANRI")))
        << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(linhaDe(banrisul), QStringLiteral("4|2024-04-16|100.00|SIM"));
    const QString nordeste = titulo(QStringLiteral("4321"), 100, QStringLiteral("BNB"));
    ASSERT_TRUE(le(grava(arquivo("004B.DO NORDESTE", 63, 7, "0000000010150", nullptr), QStringLiteral("N.ret")),
                   todas(), false, QStringLiteral("BNB")))
        << apresentador_.textos().join(u'|').toStdString();
    EXPECT_EQ(linhaDe(nordeste), QStringLiteral("4|2024-04-15|100.00|SIM"));
    EXPECT_EQ(lancamentos(QStringLiteral("3")).count(QStringLiteral("2.00|TARIFAS|DESPESAS|4321|")), 2)
        << lancamentos(QStringLiteral("3")).toStdString();
    EXPECT_EQ(lancamentos(QStringLiteral("4")).count(QStringLiteral("1.50|JUROS|RECEITAS|4321|")), 2)
        << lancamentos(QStringLiteral("4")).toStdString();
}

}  // namespace
