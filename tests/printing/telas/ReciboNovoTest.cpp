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
