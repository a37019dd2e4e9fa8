/*
 * Checks the printed NFC-e roll in two ways: by the text read back from its PDF, and by the pieces
 * of the page prepared in memory. A single builder makes the note's data for each test from two
 * flags, contingency and items. The PDF test writes real files and needs the pdftotext program,
 * while the layout test stops at the prepared pages and looks at paper size and images. The last
 * test draws the same prepared page into a picture on request.
 */
#include "fiscal/telas/DanfeNfce.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/fiscaldoc/QrCodeNfce.h"
#include "platform/report/Paginas.h"
#include "platform/report/Relatorio.h"
#include "support/DocumentoNfeTeste.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The final "-" sends the text to standard output, where it is read once the process ends or 30
// seconds pass. If the tool cannot start, the result is empty, so a check for expected text fails
// rather than passes.
QString TextoPdf(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

DadosDanfeNfce Dados(bool contingencia, bool itens) {
    DadosDanfeNfce d;
    d.documento = DocumentoNfeTeste(65, PagamentoTeste::Dinheiro, DestinatarioTeste::Cpf, 2);
    // Set before the key is computed, because the emission type is one of the parts of an access
    // key; the QR text below then takes that same key.
    d.documento.ide.tpEmis = contingencia ? 9 : 1;
    d.chave = nfe::ChaveDocumento(d.documento);
    DadosQrCodeNfce qr;
    qr.urlConsulta = QStringLiteral("https://hom.sefaz.ba.gov.br/nfce/qrcode");
    qr.chave = d.chave;
    qr.idToken = QStringLiteral("1");
    qr.csc = QStringLiteral("ABCDEF0123456789");
    d.qrCode = TextoQrCodeNfce(qr);
    d.urlConsulta = QStringLiteral("http://hom.sefaz.ba.gov.br/nfce/consulta");
    d.contingencia = contingencia;
    // A contingency note has no protocol yet, so both fields keep their defaults.
    if (!contingencia) {
        d.nProt = QStringLiteral("129260000000001");
        d.dhRecbto = QDateTime(QDate(2026, 12, 10), QTime(10, 16));
    }
    d.exibirItens = itens;
    d.casasQtde = 3;
    return d;
}

TEST(DanfeNfce, PdfDoRoloEmContingenciaEAutorizado) {
    QTemporaryDir dir;
    // Both flags flip between the cases, so each conditional text is checked once as present and
    // once as absent.
    const struct { bool contingencia, itens; } casos[] = {{true, false}, {false, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.contingencia ? "contingência" : "autorizada");
        const DadosDanfeNfce d = Dados(c.contingencia, c.itens);
        // The flag formats as 1 or 0, giving danfe1.pdf and danfe0.pdf, so the cases do not share
        // a file.
        const QString pdf = dir.filePath(QStringLiteral("danfe%1.pdf").arg(c.contingencia));
        ASSERT_TRUE(GravaDanfeNfcePdf(d, pdf));
        const QString texto = TextoPdf(pdf);
        EXPECT_TRUE(texto.contains(ChaveEmGrupos(d.chave))) << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("EMITIDA EM CONTINGÊNCIA")), c.contingencia);
        EXPECT_EQ(texto.contains(QStringLiteral("129260000000001")), !c.contingencia);
        EXPECT_EQ(texto.contains(QStringLiteral("PRODUTO DE TESTE 2")), c.itens) << "items only with nfceexibiritens";
        EXPECT_TRUE(texto.contains(QStringLiteral("CONSUMIDOR CPF: 123.456.789-09")));
        EXPECT_TRUE(texto.contains(QStringLiteral("40,00"))) << "the total, Brazilian format";
    }
}

// One page as long as the note, as wide as the setting, and the QR code
// drawn from exactly the text the note carries.
TEST(DanfeNfce, RoloComLarguraDaConfiguracaoEQrCode) {
    const DadosDanfeNfce d = Dados(false, true);
    auto r = MontaDanfeNfce(d);
    const auto paginas = r->prepara();
    ASSERT_EQ(paginas->total(), 1);
    const QSizeF papel = paginas->paginas.front().papel;
    // The paper is in millimetres: 280 pixels at 96 per inch make about 74.08.
    EXPECT_NEAR(papel.width(), 280 * 25.4 / 96, 0.01);
    EXPECT_LT(papel.height(), 250.0);
    EXPECT_GT(papel.height(), 60.0);
    const QImage esperado = DesenhaQrCode(d.qrCode);
    int imagens = 0;
    for (const PecaPagina& p : paginas->pecas(1)) {
        if (p.tipo != PecaPagina::Tipo::Imagem) continue;
        ++imagens;
        // QImage equality compares the pixels, so the piece must hold the code as drawn, not a
        // rescaled copy.
        EXPECT_EQ(p.imagem, esperado);
    }
    EXPECT_EQ(imagens, 1);
}

}  // namespace

// The picture of the roll for the documentation: runs only when
// ZELVAR_CAPTURA_DANFE names the file to write.
TEST(CapturaDanfe, RoloNfce) {
    const QString destino = qEnvironmentVariable("ZELVAR_CAPTURA_DANFE");
    if (destino.isEmpty()) GTEST_SKIP() << "ZELVAR_CAPTURA_DANFE not set";
    auto r = MontaDanfeNfce(Dados(false, true));
    const auto paginas = r->prepara();
    const QSizeF papel = paginas->paginas.front().papel;
    const double escala = 2.0;
    QImage imagem(QSize(int(PaginasPreparadas::px(papel.width()) * escala),
                        int(PaginasPreparadas::px(papel.height()) * escala)),
                  QImage::Format_RGB32);
    // A new QImage starts with uninitialised pixels.
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    // Matches the doubled image size, so the page fills it.
    pintor.scale(escala, escala);
    paginas->desenha(pintor, 1);
    pintor.end();
    EXPECT_TRUE(imagem.save(destino));
}
