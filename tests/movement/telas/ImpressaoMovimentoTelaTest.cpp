// The sales screen's print panel runs the chosen model: a sale prints as the
// 10 cm roll to a file and as the A5 note to the PDF printer, the A4 note
// reaches the shared note printer through the registry, and a name that no
// routine serves is told.
#include "../AmbienteMovimento.h"
#include "support/CapturaTela.h"
#include "support/PastaTeste.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "formularios/RegistroFormularios.h"
#include "movement/EstMovDb.h"
#include "movement/telas/EstMov.h"
#include "platform/rawprint/RAWPrinter.h"
#include "platform/sys/Apresentador.h"

#include <QFile>
#include <QListWidget>
#include <QComboBox>
#include <QProcess>

namespace {

class ImpressaoTela : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* chave : {"movimentover", "vendaver", "vendaimprimir", "vendavisualizar", "compraver"})
            proceda().ListaDireitos << QString::fromLatin1(chave);
        proceda().NomeEmpresa = QStringLiteral("LOJA DO CENTRO LTDA");
        proceda().EnderecoEmpresa1 = QStringLiteral("Rua das Flores, 100");
        proceda().EnderecoEmpresa2 = QStringLiteral("Salvador - BA");
        proceda().TituloNotaA4 = QStringLiteral("Pedido de Venda");
        proceda().Moeda = QStringLiteral("R$");
        sql(QStringLiteral("insert into cliente (fantasia, nome, cpf, limitecredito) values ('JOSE', 'JOSÉ DA SILVA', '123.456.789-09', 0)"));
        sql(QStringLiteral("insert into venda (empresa, numero, tipo, cliente, vendedor, total, descontototal, data) values"
                           " ('LOJA', 'VN-00000001/24', '1', 'JOSE', 'ANA', 100, 10, '2024-03-10')"));
        sql(QStringLiteral("insert into vendadet (empresa, numero, codigo, descricao, detalhada, qtde, precovenda, total, tipo)"
                           " values ('LOJA', 'VN-00000001/24', '0001', 'ARROZ TIPO 1', 'ARROZ TIPO 1', 2, 30, 60, '1'),"
                           " ('LOJA', 'VN-00000001/24', '0002', 'FEIJÃO', 'FEIJÃO', 1, 40, 40, '1'),"
                           " ('LOJA', 'VN-00000001/24', '0003', 'REMOVIDO', 'REMOVIDO', 1, 99, 99, 'R')"));
        sql(QStringLiteral("insert into recpag (empresa, documento, tipo, cliente, datavencimento, valorprevisto, valorreal,"
                           " formapagamento) values ('LOJA', 'VN-00000001/24-F01', '2', 'JOSE', '2024-04-10', 90, 0, 'BOLETO')"));
        proceda().GravaImpressao = {QStringLiteral("[Venda] Bobina 10 cm"), QStringLiteral("[Venda] Nota Simples A5"),
                                    QStringLiteral("[Venda] Nota Simples A4"), QStringLiteral("[Venda] Modelo Inexistente")};
        sql(QStringLiteral("create table if not exists impressaotipo (modulo varchar(30), ativo varchar(1), "
                           "tituloformulario varchar(50), nomeformulario varchar(50))"));
        LimpaRegistroFormularios();
    }
    void TearDown() override {
        delete tela;
        LimpaRegistroFormularios();
        proceda().PrintDos.PrinterName.clear();
        AmbienteMovimento::TearDown();
    }
    void abre() {
        RegistraTelasMovimento();
        tela = qobject_cast<TEstoqueSaida*>(CriaFormulario(QStringLiteral("TEstoqueSaida")));
        tela->setAttribute(Qt::WA_DeleteOnClose, false);
        PedidoEntrada p;
        p.entrada = QStringLiteral("Show");
        ChamaEntrada(tela, QStringLiteral("TEstoqueSaida"), p);
        tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24"));
        tela->PreviewGeralClick();
    }
    void escolhe(const QString& modelo) {
        const auto itens = tela->CbTipoListagem->findItems(modelo, Qt::MatchExactly);
        ASSERT_FALSE(itens.isEmpty()) << modelo.toStdString();
        tela->CbTipoListagem->setCurrentItem(itens.first());
    }
    static QString TextoPdf(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    TEstoqueSaida* tela = nullptr;
    PastaTeste pasta_;
};

TEST_F(ImpressaoTela, ASalePrintsAsTheRollToAFileAndAsTheA5NoteToThePdfPrinter) {
    abre();
    // The print panel with its model list, for the documentation.
    if (!PastaCapturas().isEmpty()) {
        tela->resize(1280, 720);
        SalvaCaptura(tela, QStringLiteral("impressao-movimento"));
    }
    const QString arquivo = pasta_.caminho(QStringLiteral("bobina.txt"));
    proceda().PrintDos.PrinterName = PrefixoArquivoImpressora + arquivo;
    escolhe(QStringLiteral("Bobina 10 cm"));
    tela->ModoImpressao = QStringLiteral("P");
    tela->SigaImprimirClick();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << apresentador_.textos().join(u'|').toStdString();
    const QString bobina = TextoDaImpressora(f.readAll());
    EXPECT_TRUE(bobina.contains(QStringLiteral("\x0F") + QString(23, u' ') + QStringLiteral("LOJA DO CENTRO LTDA\n\r")));
    EXPECT_TRUE(bobina.contains(QStringLiteral("0001  |")));
    EXPECT_FALSE(bobina.contains(QStringLiteral("REMOVIDO"))) << "a removed line is not printed";
    EXPECT_TRUE(bobina.contains(QStringLiteral("Qtde Itens: 2")));
    EXPECT_TRUE(bobina.contains(QStringLiteral("    Desconto: 10,00     Total a Pagar: 100,00")));
    EXPECT_TRUE(bobina.contains(QStringLiteral(" Vencimento:10/04/2024  Em BOLETO R$:90,00")));
    EXPECT_EQ(tela->dados().VendaDet.numeroRegistro(), 1) << "the lines back on their first row";

    // The A5 note on the PDF printer.
    const QString antes = UltimoPdfImpresso();
    escolhe(QStringLiteral("Nota Simples A5"));
    tela->SigaImprimirClick();
    const QString pdf = UltimoPdfImpresso();
    ASSERT_NE(pdf, antes);
    const QString texto = TextoPdf(pdf);
    for (const char* trecho : {"LOJA DO CENTRO LTDA", "VN-00000001/24", "ARROZ TIPO 1", "FEIJÃO", "JOSÉ DA SILVA", "110,00", "10,00",
                               "100,00", "Pag a Vencer", "VN-00000001/24-F01 Venc:10/04/2024"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << " in\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("REMOVIDO")));
    EXPECT_EQ(tela->LinhasPagamento, 2);
}

TEST_F(ImpressaoTela, TheA4NoteReachesTheNotePrinterAndAnUnknownModelIsTold) {
    QStringList recebido;
    RegistraFormulario(QStringLiteral("TNotaSimplesA4"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TNotaSimplesA4"), QStringLiteral("ImprimeNotaSimplesA4"),
                    [&recebido](QWidget* f, const PedidoEntrada& p) {
                        recebido = p.argumentos;
                        f->deleteLater();
                    });
    abre();
    escolhe(QStringLiteral("Nota Simples A4"));
    tela->ModoImpressao = QStringLiteral("P");
    tela->SigaImprimirClick();
    ASSERT_EQ(recebido.size(), 13);
    EXPECT_EQ(recebido.mid(0, 4), (QStringList{QStringLiteral("Venda"), QStringLiteral("Nota Simples A4"), QStringLiteral("LOJA"),
                                               QStringLiteral("VN-00000001/24")}));
    EXPECT_EQ(recebido.at(5), tela->dados().VendaDet.sql());
    EXPECT_EQ(recebido.at(10), QStringLiteral("P"));

    apresentador_.limpa();
    escolhe(QStringLiteral("Modelo Inexistente"));
    tela->SigaImprimirClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", o modelo de impressão [Modelo Inexistente] não foi encontrado !!!")));
}

}  // namespace
