// "Entrada de nota pelo Xml - mod. 55": opened through the registry as the
// sales screen's purchase button does, a note downloaded by its key through
// the key panel and captured with "Executar".
#include "fiscal/AmbienteNfce.h"
#include "fiscal/AquisicaoXml.h"
#include "fiscal/telas/NotaEntradaXml.h"
#include "formularios/RegistroFormularios.h"
#include "platform/fiscaldoc/DistribuicaoNfe.h"
#include "support/CapturaTela.h"
#include "support/NotaCompraTeste.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the purchase XML window from opening to captured purchase, against a test database and a
// local server that plays the distribution service. SetUp prepares the tables, the service
// address, the scripted reply and the registry, and a test then gets its window from abre(). The
// tests call the click handlers directly and judge the outcome by the widgets, the messages kept
// in respostas_ and the rows in venda. The window must go before the registry is cleared and the
// base environment is taken down, which is the order TearDown keeps.
class TelaNotaEntradaXml : public nfce_teste::AmbienteNfce {
protected:
    void SetUp() override {
        AmbienteNfce::SetUp();
        // A skip or fatal failure in the base SetUp merely returns from it, so it has to be
        // checked here before the database and server are used.
        if (IsSkipped() || HasFatalFailure()) return;
        const auto declaracoes = DeclaracoesDasListas({&DeclaracoesProdutos(), &DeclaracoesClientes(), &DeclaracoesGrades()});
        for (const char* t : {"fornec", "codorigfornec", "grade"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoEntre(declaracoes, QString::fromLatin1(t)))) << t;
        // An update, not an insert: LOJA has to exist already from the base environment, otherwise
        // this changes nothing and the findText check below fails.
        sql(QStringLiteral("update empresa set cnpj='12.345.678/0001-95' where descricao='LOJA'"));
        ArquivoIni ini(fiscal::ArquivoConfiguracaoFiscal());
        // The address must be in the file before a test downloads anything. The 2 is the same
        // environment the reply declares in tpAmb.
        ini.escreve(QStringLiteral("WebServices"), fiscal::ChaveEnderecoDistribuicao(2), sefaz_->url());
        ASSERT_TRUE(ini.grava());
        const QByteArray nota = nota_.xml().toUtf8();
        // The note is captured by value because the reply is built during the test, after this
        // local is gone. The request is ignored, so whatever key is asked for gets this note.
        sefaz_->defineResposta(QStringLiteral("distDFeInt"), [nota](const RequisicaoRegistrada&, const RespostaRoteiro&) {
            // Status 138 means a document was found, and ultNSU equal to maxNSU says nothing
            // further is waiting. The note travels gzipped and then in base64 inside docZip.
            return QStringLiteral("<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</tpAmb>"
                                  "<verAplic>AN</verAplic><cStat>138</cStat><xMotivo>Documento localizado</xMotivo>"
                                  "<dhResp>2026-12-13T10:00:00-03:00</dhResp><ultNSU>000000000000001</ultNSU>"
                                  "<maxNSU>000000000000001</maxNSU><loteDistDFeInt><docZip NSU=\"000000000000001\" "
                                  "schema=\"procNFe_v4.00.xsd\">%1</docZip></loteDistDFeInt></retDistDFeInt>")
                .arg(QString::fromLatin1(CompactaGzip(nota).toBase64()))
                .toUtf8();
        });
        RegistraTelaNotaEntradaXml();
        responde(QStringLiteral("deseja incluir automaticamente"), QStringLiteral("SIM"));
    }
    void TearDown() override {
        // The guarded pointer is null when the window has already freed itself, so nothing is
        // deleted twice.
        if (tela_) delete tela_.data();
        LimpaRegistroFormularios();
        AmbienteNfce::TearDown();
    }
    TNotaEntradaXml* abre() {
        QWidget* f = CriaFormulario(QStringLiteral("TNotaEntradaXml"));
        ChamaEntrada(f, QStringLiteral("TNotaEntradaXml"), PedidoEntrada{QStringLiteral("NotaEletronicaCompra"), {}, false, 0, nullptr});
        // The cast gives null when the registry returned some other class, which is why each test
        // checks the result of abre() before using it.
        tela_ = qobject_cast<TNotaEntradaXml*>(f);
        return tela_;
    }

    compra_teste::NotaTeste nota_;
    QPointer<TNotaEntradaXml> tela_;
};

TEST_F(TelaNotaEntradaXml, DownloadsByKeyAndCapturesThePurchase) {
    TNotaEntradaXml* t = abre();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Entrada de nota pelo Xml - mod. 55"));
    EXPECT_TRUE(t->CkProdInterno->isChecked());
    ASSERT_GE(t->CbEmpresa->findText(QStringLiteral("LOJA")), 0);

    // The key panel without a company refuses and hides.
    t->CapturarXmlOnLineClick();
    EXPECT_FALSE(t->pnChaveAcesso->isHidden());
    t->BtnCapturarXmlCertificadoClick();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Selecione uma empresa antes de continuar!")));
    EXPECT_TRUE(t->pnChaveAcesso->isHidden());

    // With the company chosen, the same two clicks get one check further and stop at the empty
    // key. The panel has to be opened again because the first refusal hid it.
    t->CbEmpresa->setCurrentText(QStringLiteral("LOJA"));
    t->CapturarXmlOnLineClick();
    t->BtnCapturarXmlCertificadoClick();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Favor preencher a chave de acesso!")));
    t->EdtChaveDeAcesso->setText(nota_.chave);
    SalvaCaptura(t, QStringLiteral("entrada-nota-xml-chave"));
    t->BtnCapturarXmlCertificadoClick();
    EXPECT_TRUE(t->pnChaveAcesso->isHidden());
    EXPECT_TRUE(t->BtCapturarXmlCertificado->isEnabled());
    // Just the end of the path is compared, since the folder in front depends on the run. The file
    // name is the issuer's name, " - " and the access key.
    EXPECT_TRUE(t->EdNomeXml->text().endsWith(QStringLiteral("nfe/XmlCompra/FORNECEDOR TESTE LTDA - ") + nota_.chave +
                                              QStringLiteral(".xml")))
        << t->EdNomeXml->text().toStdString();
    SalvaCaptura(t, QStringLiteral("entrada-nota-xml"));

    t->SigaCapturaXmlClick();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where danfe='%1' and tipo='2'").arg(nota_.chave)), QStringLiteral("1"));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Arquivo XML incluido no movimento de estoque/Compra")));
    // The same file again is refused by its key.
    t->SigaCapturaXmlClick();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("foi encontrado uma entrada com a mesma chave de acesso")));
}

// Closing the window tells an open sales screen to show the current kind of
// movement again, so the purchase just captured is in its list; once, even
// when the close comes twice.
TEST_F(TelaNotaEntradaXml, ClosingRefreshesAnOpenSalesScreenOnce) {
    QStringList pedidos;
    RegistraFormulario(QStringLiteral("TEstoqueSaida"), [] { return new QWidget; });
    // A plain widget can play the sales screen because the notice goes through the registry by
    // class and entry name; the routine just records which entry was called.
    RegistraEntrada(QStringLiteral("TEstoqueSaida"), QStringLiteral("DefineNota"),
                    [&pedidos](QWidget*, const PedidoEntrada& p) { pedidos << p.entrada; });
    TNotaEntradaXml* t = abre();
    ASSERT_NE(t, nullptr);
    // Whether or not the close already freed the window, deleting through the guarded pointer is
    // right, as deleting null does nothing.
    QPointer<TNotaEntradaXml> primeira(t);
    t->SaidaCapturaXmlClick();
    EXPECT_TRUE(pedidos.isEmpty());  // no sales screen open: nothing to tell
    delete primeira.data();

    std::unique_ptr<QWidget> vendas(CriaFormulario(QStringLiteral("TEstoqueSaida")));
    t = abre();
    ASSERT_NE(t, nullptr);
    QPointer<TNotaEntradaXml> segunda(t);
    t->SaidaCapturaXmlClick();
    // The second close happens only if the window still exists. Either way the list must hold a
    // single DefineNota.
    if (segunda) segunda->close();
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("DefineNota")});
}

TEST_F(TelaNotaEntradaXml, ChoosingAFileNeedsACompany) {
    TNotaEntradaXml* t = abre();
    int dialogos = 0;
    // Replaces the file dialog, so no one has to answer it; the counter shows whether the screen
    // got as far as asking.
    t->escolheArquivo = [&](const QString& titulo, const QString& pasta) {
        ++dialogos;
        EXPECT_EQ(titulo, QStringLiteral("Selecione a NFE de compra"));
        EXPECT_TRUE(pasta.endsWith(QStringLiteral("nfe/XmlCompra")));
        return QStringLiteral("/tmp/nota.xml");
    };
    t->CapturarXMLClick();
    // Zero calls prove that the company is checked before the dialog opens.
    EXPECT_EQ(dialogos, 0);
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral(", selecione uma empresa para continuar!")));
    t->CbEmpresa->setCurrentText(QStringLiteral("LOJA"));
    t->CapturarXMLClick();
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(t->EdNomeXml->text(), QStringLiteral("/tmp/nota.xml"));
}

}  // namespace
