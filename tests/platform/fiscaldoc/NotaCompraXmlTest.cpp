#include "platform/fiscaldoc/NotaCompraXml.h"

#include "support/NotaCompraTeste.h"
#include "support/PastaTeste.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using compra_teste::DupTeste;
using compra_teste::ItemTeste;
using compra_teste::NotaTeste;

Dinheiro D(const char* t) { return *Dinheiro::deTextoSql(QString::fromLatin1(t)); }
Decimal10 D10(const char* t) { return *Decimal10::deTextoSql(QString::fromLatin1(t)); }

// The same note reads alike alone and processed, in either layout.
TEST(NotaCompraXml, ReadsEveryValueOfThePurchaseFromEitherLayoutAloneOrProcessed) {
    for (const char* versao : {"3.10", "4.00"}) {
        for (bool processada : {false, true}) {
            NotaTeste t;
            t.versao = QString::fromLatin1(versao);
            t.processada = processada;
            t.natOp = QStringLiteral("COMPRA & VENDA");
            t.emitente.xFant.clear();
            t.emitente.xNome = QStringLiteral("D'Ávila \\ Ltda \"X\"");
            ItemTeste i;
            i.cProd = QStringLiteral("A-01");
            i.vDesc = QStringLiteral("1.00");
            i.vFrete = QStringLiteral("2.50");
            i.grupo = QStringLiteral("ICMS10");
            i.CST = QStringLiteral("10");
            i.pRedBC = QStringLiteral("10.0000");
            i.pMVAST = QStringLiteral("40.0000");
            i.pRedBCST = QStringLiteral("5.0000");
            i.vBCST = QStringLiteral("42.00");
            i.pICMSST = QStringLiteral("18.0000");
            i.vICMSST = QStringLiteral("2.16");
            i.pIPI = QStringLiteral("5.0000");
            i.vIPI = QStringLiteral("1.50");
            i.infAdProd = QStringLiteral("LOTE 7");
            ItemTeste sn;
            sn.cProd = QStringLiteral("B-02");
            sn.grupo = QStringLiteral("ICMSSN102");
            sn.CST.clear();
            sn.CSOSN = QStringLiteral("102");
            sn.orig = QStringLiteral("2");
            sn.vBC.clear();
            sn.pICMS.clear();
            sn.vICMS.clear();
            t.itens = {i, sn};
            t.vII = QStringLiteral("3.33");
            t.vOutro = QStringLiteral("0.10");
            t.vNF = QStringLiteral("1234.56");
            t.dups = {{QStringLiteral("001"), QStringLiteral("2027-01-10"), QStringLiteral("600.00")},
                      {QStringLiteral("002"), QStringLiteral("2027-02-10"), QStringLiteral("634.56")}};
            t.infAdFisco = QStringLiteral("FISCO");
            t.infCpl = QStringLiteral("COMPLEMENTO");

            const nfe::LeituraNotaCompra r = nfe::LeNotaCompra(t.xml().toUtf8());
            SCOPED_TRACE(std::string(versao) + (processada ? " nfeProc" : " NFe"));
            ASSERT_TRUE(r.ok) << r.erro.toStdString();
            const nfe::NotaCompra& n = r.nota;
            EXPECT_EQ(n.versao, QString::fromLatin1(versao));
            EXPECT_EQ(n.id, QStringLiteral("NFe") + t.chave);
            EXPECT_EQ(n.chave, t.chave);
            EXPECT_EQ(n.natOp, QStringLiteral("COMPRA & VENDA"));
            EXPECT_EQ(n.nNF, QStringLiteral("123"));
            EXPECT_EQ(n.serie, QStringLiteral("1"));
            EXPECT_EQ(n.emissao, QDateTime(QDate(2026, 12, 10), QTime(9, 30, 15)));
            EXPECT_EQ(n.emitente.documento(), QStringLiteral("98765432000198"));
            EXPECT_EQ(n.emitente.xNome, QStringLiteral("D'Ávila \\ Ltda \"X\""));
            EXPECT_TRUE(n.emitente.xFant.isEmpty());
            EXPECT_EQ(n.emitente.endereco.CEP, QStringLiteral("40000000"));
            EXPECT_EQ(n.emitente.endereco.fone, QStringLiteral("7133334444"));
            EXPECT_EQ(n.dest.CNPJ, QStringLiteral("12345678000195"));
            ASSERT_EQ(n.itens.size(), 2);
            const nfe::ItemCompra& a = n.itens[0];
            EXPECT_EQ(a.cProd, QStringLiteral("A-01"));
            EXPECT_EQ(a.qCom, D10("3"));
            EXPECT_EQ(a.vUnCom, D10("10"));
            EXPECT_EQ(a.vProd, D("30"));
            EXPECT_EQ(a.vDesc, D("1"));
            EXPECT_EQ(a.vFrete, D("2.5"));
            EXPECT_EQ(a.orig, QStringLiteral("0"));
            EXPECT_EQ(a.CST, QStringLiteral("10"));
            EXPECT_EQ(a.pRedBC, D10("10"));
            EXPECT_EQ(a.pMVAST, D10("40"));
            EXPECT_EQ(a.pRedBCST, D10("5"));
            EXPECT_EQ(a.vBCST, D("42"));
            EXPECT_EQ(a.pICMSST, D10("18"));
            EXPECT_EQ(a.vICMSST, D("2.16"));
            EXPECT_EQ(a.pIPI, D10("5"));
            EXPECT_EQ(a.vIPI, D("1.5"));
            EXPECT_EQ(a.infAdProd, QStringLiteral("LOTE 7"));
            const nfe::ItemCompra& b = n.itens[1];
            EXPECT_EQ(b.orig, QStringLiteral("2"));
            EXPECT_TRUE(b.CST.isEmpty());
            EXPECT_EQ(b.CSOSN, QStringLiteral("102"));
            EXPECT_EQ(b.vICMS, Dinheiro());
            EXPECT_EQ(b.vIPI, Dinheiro());
            EXPECT_EQ(n.total.vII, D("3.33"));
            EXPECT_EQ(n.total.vOutro, D("0.1"));
            EXPECT_EQ(n.total.vNF, D("1234.56"));
            ASSERT_EQ(n.duplicatas.size(), 2);
            EXPECT_EQ(n.duplicatas[1].dVenc, QDate(2027, 2, 10));
            EXPECT_EQ(n.duplicatas[1].vDup, D("634.56"));
            EXPECT_EQ(n.infAdFisco, QStringLiteral("FISCO"));
            EXPECT_EQ(n.infCpl, QStringLiteral("COMPLEMENTO"));
        }
    }
}

// Money stays exact where a double would drift.
TEST(NotaCompraXml, KeepsMoneyExact) {
    NotaTeste t;
    t.vNF = QStringLiteral("0.10");
    t.itens[0].qCom = QStringLiteral("0.3333");
    t.itens[0].vUnCom = QStringLiteral("0.1234567891");
    const auto r = nfe::LeNotaCompra(t.xml().toUtf8());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.nota.total.vNF.unidades(), 1000);
    EXPECT_EQ(r.nota.itens[0].qCom.unidades(), 3333000000LL);
    EXPECT_EQ(r.nota.itens[0].vUnCom.unidades(), 1234567891LL);
}

TEST(NotaCompraXml, RefusesWhatIsNotAReadableNote) {
    NotaTeste versao2;
    versao2.versao = QStringLiteral("2.00");
    NotaTeste semChave;
    semChave.chave = QStringLiteral("123");
    const struct {
        const char* caso;
        QByteArray xml;
        const char* trecho;
    } casos[] = {
        {"not XML", "isto não é xml", "não é um XML"},
        {"other document", "<?xml version=\"1.0\"?><CTe><infCte versao=\"3.00\"/></CTe>", "não contém uma NF-e"},
        {"old layout", versao2.xml().toUtf8(), "não suportada"},
        {"bad key", semChave.xml().toUtf8(), "Chave de acesso inválida"},
    };
    for (const auto& c : casos) {
        const auto r = nfe::LeNotaCompra(c.xml);
        EXPECT_FALSE(r.ok) << c.caso;
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.trecho))) << c.caso << ": " << r.erro.toStdString();
    }
    PastaTeste pasta(QStringLiteral("zvcompra-XXXXXX"));
    const auto ausente = nfe::LeArquivoNotaCompra(pasta.caminho(QStringLiteral("nao-existe.xml")));
    EXPECT_FALSE(ausente.ok);
    EXPECT_TRUE(ausente.erro.contains(QStringLiteral("Não foi possível ler"))) << ausente.erro.toStdString();
    QFile f(pasta.caminho(QStringLiteral("nota.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(NotaTeste{}.xml().toUtf8());
    f.close();
    EXPECT_TRUE(nfe::LeArquivoNotaCompra(f.fileName()).ok);
}

}  // namespace
