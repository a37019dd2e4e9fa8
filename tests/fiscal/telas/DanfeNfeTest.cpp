// The page DANFE: portrait and landscape (with the EAN codes) checked through
// the text of their PDFs.

#include "fiscal/telas/DanfeNfe.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/report/PreImprime.h"
#include "support/CapturaTela.h"
#include "support/DocumentoNfeTeste.h"
#include "support/VistaPrevia.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QString TextoPdfNfe(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

DadosDanfeNfe DadosA4(bool paisagem) {
    DadosDanfeNfe d;
    d.documento = DocumentoNfeTeste(55, PagamentoTeste::Dinheiro, DestinatarioTeste::Cnpj, 2);
    d.documento.itens[0].cEAN = QStringLiteral("7891234567895");
    d.chave = nfe::ChaveDocumento(d.documento);
    d.nProt = QStringLiteral("129260000000001");
    d.dhRecbto = QDateTime(QDate(2026, 12, 10), QTime(10, 16));
    d.paisagem = paisagem;
    return d;
}

}  // namespace

TEST(DanfeNfe, PortraitAndLandscapeCarryTheKeyProtocolAndItems) {
    QTemporaryDir pasta;
    for (bool paisagem : {false, true}) {
        const DadosDanfeNfe d = DadosA4(paisagem);
        const QString arquivo = pasta.filePath(paisagem ? QStringLiteral("paisagem.pdf") : QStringLiteral("retrato.pdf"));
        ASSERT_TRUE(GravaDanfeNfePdf(d, arquivo));
        const QString texto = TextoPdfNfe(arquivo);
        EXPECT_TRUE(texto.contains(QStringLiteral("DANFE - Documento Auxiliar da Nota Fiscal Eletrônica"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(ChaveEmGrupos(d.chave))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("129260000000001"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(d.documento.itens[1].xProd.left(10))) << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("7891234567895")), paisagem) << texto.toStdString();
    }
}

// A note printed before any authorisation, on the security form (FS, FS-DA),
// carries the expression such a DANFE must show; one authorised in normal
// or in a virtual contingency service does not.
TEST(DanfeNfe, SecurityFormContingencyCarriesItsExpression) {
    QTemporaryDir pasta;
    const struct {
        int tpEmis;
        bool legenda;
    } casos[] = {{1, false}, {2, true}, {5, true}, {6, false}, {7, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tpEmis);
        DadosDanfeNfe d = DadosA4(false);
        d.documento.ide.tpEmis = c.tpEmis;
        d.chave = nfe::ChaveDocumento(d.documento);
        if (c.legenda) d.nProt.clear();
        const QString arquivo = pasta.filePath(QStringLiteral("danfe%1.pdf").arg(c.tpEmis));
        ASSERT_TRUE(GravaDanfeNfePdf(d, arquivo));
        const QString texto = TextoPdfNfe(arquivo).simplified();
        EXPECT_EQ(texto.contains(QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos")),
                  c.legenda)
            << texto.toStdString();
    }
}

// The DANFE of a note issued in FS-DA contingency previewed from the NF-e
// screen: the preview opens on the page's top at the zoom its box shows
// (the note's header in sight, not a blank corner of a page drawn twelve
// times its size), and "-" takes 30 points off it.
TEST(DanfeNfe, PreviewOpensOnThePagesTopAtTheZoomItShows) {
    DadosDanfeNfe d = DadosA4(false);
    d.documento.ide.tpEmis = 5;
    d.chave = nfe::ChaveDocumento(d.documento);
    d.nProt.clear();
    struct Visto {
        bool aberta = false;
        QString caixa, caixaMenos;
        double zoom = 0, zoomMenos = 0;
        bool canto = false;
        double papelVisto = 0;
    } visto;
    QTimer::singleShot(0, [&visto] {
        auto* janela = qobject_cast<TPreImprime*>(QApplication::activeModalWidget());
        ASSERT_NE(janela, nullptr);
        QCoreApplication::processEvents();
        visto.aberta = true;
        visto.caixa = janela->spZoom->text();
        visto.zoom = ZoomDesenhado(*janela);
        const QRectF papel = PapelPrimeiraPagina(*janela);
        const QRectF area = AreaVistaPrevia(*janela);
        visto.canto = area.contains(papel.topLeft()) && area.left() < papel.left() && area.top() < papel.top();
        visto.papelVisto = area.intersected(papel).height() / area.height();
        SalvaCaptura(janela, QStringLiteral("danfe-previa-aberta"));
        janela->findChild<QPushButton*>(QStringLiteral("BtZoomMenus"))->click();
        visto.caixaMenos = janela->spZoom->text();
        visto.zoomMenos = ZoomDesenhado(*janela);
        SalvaCaptura(janela, QStringLiteral("danfe-previa-menos"));
        janela->reject();
    });
    VisualizaDanfeNfe(d, nullptr);
    ASSERT_TRUE(visto.aberta);
    EXPECT_EQ(visto.caixa, QStringLiteral("100 %"));
    EXPECT_NEAR(visto.zoom, 100, 1);
    EXPECT_TRUE(visto.canto) << "the page's top left corner in sight";
    EXPECT_GT(visto.papelVisto, 0.8);
    EXPECT_EQ(visto.caixaMenos, QStringLiteral("70 %"));
    EXPECT_NEAR(visto.zoomMenos, 70, 1);
}
