// The receipt of marked finance rows and the promissory notes of a
// document, read back from their PDF text.

#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/report/Relatorio.h"
#include "printing/telas/ReciboNovo.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFinanceiro.h"
#include "schema/EsquemaTemporarias.h"
#include "support/PastaTeste.h"
#include "support/SqlTeste.h"

#include <QProcess>

namespace {

QString TextoDoRecibo(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    // One blank between words whatever the layout did.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

class ReciboTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), "recpag")));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesClientes(), "cliente")));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\marca"), QStringLiteral("marca")));
        TabelaMarca = QStringLiteral("marca");
        proceda().NomeEmpresa = QStringLiteral("LOJA DO CENTRO LTDA");
        DataHoje = QDate(2024, 1, 10);
        banco().executa(QStringLiteral("insert into cliente (fantasia,nome,cpf,endereco,cidade) values "
                                       "('JOSE','JOSE DA SILVA','123.456.789-09','RUA A, 10','SALVADOR')"));
        banco().executa(QStringLiteral(
            "insert into recpag (recno,empresa,cliente,documento,tipo,datavencimento,valorprevisto,valorreal,"
            "formapagamento) values (1,'LOJA','JOSE','VN-1-F01','4','2024-01-10',100,100,'DINHEIRO'),"
            "(2,'LOJA','JOSE','VN-1-F02','2','2024-02-09',50.5,null,'BOLETO'),"
            "(3,'LOJA','JOSE','VN-2-F01','2','2024-02-09',7,null,'BOLETO')"));
    }
    QString pdf(Relatorio& r) {
        const QString caminho = pasta_.caminho(QStringLiteral("saida.pdf"));
        EXPECT_TRUE(r.gravaPdf(caminho));
        return TextoDoRecibo(caminho);
    }
    PastaTeste pasta_;
};

TEST_F(ReciboTeste, ReceiptOfTheMarkedRowsNamesTheCustomerTheValuesAndTheWords) {
    banco().executa(QStringLiteral("insert into marca (marca) values ('1'),('2')"));
    Relatorio r;
    ASSERT_TRUE(TReciboNovo::PreparaRecibo(r, QStringLiteral("JOSE"), QStringLiteral("4")));
    const QString texto = pdf(r);
    for (const char* trecho : {"Recebemos de JOSE DA SILVA, CPF/CNPJ 123.456.789-09", "R$ 150,50",
                               "CENTO E CINQUENTA REAIS E CINQUENTA CENTAVOS", "VN-1-F01", "VN-1-F02", "R$ 100,00",
                               "R$ 50,50", "LOJA DO CENTRO LTDA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("VN-2-F01")));
}

TEST_F(ReciboTeste, ReceiptRefusesAPartnerNotRegisteredOrNothingMarked) {
    Relatorio r;
    EXPECT_FALSE(TReciboNovo::PreparaRecibo(r, QStringLiteral("JOSE"), QStringLiteral("4")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("duplo click")));
    banco().executa(QStringLiteral("insert into marca (marca) values ('1')"));
    EXPECT_FALSE(TReciboNovo::PreparaRecibo(r, QStringLiteral("NINGUEM"), QStringLiteral("4")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("o Cliente [NINGUEM] não está cadastrado")));
}

TEST_F(ReciboTeste, PromissoryNotesOnePerInstalmentWithTheValueInWords) {
    const auto notas = TRelNotaPromissoria::MontaNotaPromissoria(QStringLiteral("LOJA"), QStringLiteral("VN-1"));
    ASSERT_EQ(notas.size(), 2u);
    EXPECT_EQ(notas[1].extenso, QStringLiteral("CINQUENTA REAIS E CINQUENTA CENTAVOS"));
    Relatorio r;
    TRelNotaPromissoria::PreparaNotas(r, notas);
    const QString texto = pdf(r);
    for (const char* trecho : {"NOTA PROMISSÓRIA Nº VN-1-F01", "NOTA PROMISSÓRIA Nº VN-1-F02", "Vencimento: 09/02/2024",
                               "Ao(s) 09 dia(s) do mês de Fevereiro de 2024", "CEM REAIS", "R$ 50,50",
                               "Emitente: JOSE DA SILVA", "LOJA DO CENTRO LTDA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << texto.toStdString();
}

}  // namespace

namespace {

TEST_F(ReciboTeste, PromissoryNotesTakeTheDocumentsOwnInstalmentsAndTheRightPayeeAndIssuer) {
    banco().executa(QStringLiteral(
        "create table empresa (recno int auto_increment primary key, descricao varchar(15), razaosocial varchar(60),"
        " cnpj varchar(20), endereco varchar(60)) engine=InnoDB;"
        "insert into empresa (descricao,razaosocial,cnpj,endereco) values ('LOJA','LOJA DO CENTRO LTDA','11.111.111/0001-11','AV SETE');"
        "create table configgeral (recno int auto_increment primary key, razaosocial varchar(60), cnpjempresa varchar(20),"
        " endereco varchar(60)) engine=InnoDB;"
        "insert into configgeral (razaosocial,cnpjempresa,endereco) values ('MATRIZ GERAL SA','22.222.222/0001-22','RUA DA MATRIZ');"
        "insert into cliente (fantasia,nome,cpf,cgc,endereco) values ('FIRMA','FIRMA LTDA','123.456.789-09','33.333.333/0001-33','RUA B');"
        "insert into recpag (recno,empresa,cliente,documento,tipo,datavencimento,valorprevisto) values"
        " (10,'LOJA','FIRMA','VN-12-F01','2','2024-03-05',10),"
        " (11,'LOJA','FIRMA','VN-12-F02','2','2024-04-05',20),"
        " (12,'LOJA','FIRMA','VN-12-F03','2','2024-05-05',30),"
        " (13,'LOJA','FIRMA','VN-123-F01','2','2024-03-05',99),"
        " (14,'OUTRA','FIRMA','VN-12-F04','2','2024-06-05',40)"));
    auto notas = TRelNotaPromissoria::MontaNotaPromissoria(QStringLiteral("LOJA"), QStringLiteral("VN-12"));
    ASSERT_EQ(notas.size(), 3u);
    const char* extensos[] = {"DEZ REAIS", "VINTE REAIS", "TRINTA REAIS"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(notas[i].numero.startsWith(QStringLiteral("VN-12-F0"))) << notas[i].numero.toStdString();
        EXPECT_EQ(notas[i].extenso, QLatin1String(extensos[i]));
        EXPECT_EQ(notas[i].documentoEmitente, QStringLiteral("33.333.333/0001-33"));  // the CNPJ before the CPF
        EXPECT_EQ(notas[i].empresa, QStringLiteral("LOJA DO CENTRO LTDA"));
        EXPECT_EQ(notas[i].documentoEmpresa, QStringLiteral("11.111.111/0001-11"));
    }
    EXPECT_EQ(notas[0].dia, QStringLiteral("05"));
    EXPECT_EQ(notas[0].mes, QStringLiteral("Março"));
    EXPECT_EQ(notas[0].ano, QStringLiteral("2024"));
    // Without a company: the configuration's payee and every company's instalments.
    notas = TRelNotaPromissoria::MontaNotaPromissoria(QString(), QStringLiteral("VN-12"));
    ASSERT_EQ(notas.size(), 4u);
    EXPECT_EQ(notas[0].empresa, QStringLiteral("MATRIZ GERAL SA"));
    EXPECT_EQ(notas[0].documentoEmpresa, QStringLiteral("22.222.222/0001-22"));
    // A number with a wildcard character takes nothing it does not name.
    EXPECT_TRUE(TRelNotaPromissoria::MontaNotaPromissoria(QStringLiteral("LOJA"), QStringLiteral("VN-1_")).empty());
    Relatorio r;
    TRelNotaPromissoria::PreparaNotas(r, TRelNotaPromissoria::MontaNotaPromissoria(QStringLiteral("LOJA"), QStringLiteral("VN-12")));
    const QString texto = pdf(r);
    EXPECT_TRUE(texto.contains(QStringLiteral("LOJA DO CENTRO LTDA, CPF/CNPJ 11.111.111/0001-11"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("VN-123")));
}

}  // namespace
