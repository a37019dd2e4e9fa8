// The DACTE and the DAMDFE checked through the text of their PDFs: key,
// protocol, participants and documents, and the flags of the stored status
// ("Encerramento", what a consultation stores, prints as closed too).

#include "fiscal/telas/DacteDamdfe.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/report/Paginas.h"
#include "platform/report/Relatorio.h"
#include "support/CapturaTela.h"
#include "support/DocumentosTransporteTeste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Runs pdftotext with "-" as the output file, so the text arrives on standard output, and
// "-layout" keeps the placement of the printed columns. If the tool is absent or fails, the result
// is an empty string and the callers' searches for expected text fail.
QString TextoPdfTransporte(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Builds the input of a printout for one of the two documents: cte or mdfe is filled, never both.
// The key is computed from the document itself, so the tests compare the PDF with the same key and
// need no copy of it. Only the CT-e brings a QR code text.
fiscal::ImpressaoTransporte DadosImpressaoTeste(bool cte, const QString& autorizacao) {
    fiscal::ImpressaoTransporte d;
    if (cte) {
        d.cte = CteTeste();
        d.chave = cte::ChaveDocumento(*d.cte);
        d.qrCode = d.cte->qrCodCTe;
    } else {
        d.mdfe = MdfeTeste();
        d.chave = mdfe::ChaveDocumento(*d.mdfe);
    }
    d.nProt = QStringLiteral("129260000000001");
    d.dhRecbto = QDateTime(QDate(2026, 12, 12), QTime(10, 16));
    // The status text is not kept in the structure; it survives only as the cancelled and closed
    // flags derived here.
    d.marcas = fiscal::MarcasDaImpressao(cte ? fiscal::TipoTransporte::CTe : fiscal::TipoTransporte::MDFe, autorizacao);
    return d;
}

}  // namespace

TEST(DacteDamdfe, MarcasDoStatus) {
    using fiscal::TipoTransporte;
    // The flags depend on the kind as well as on the status: "Encerrado" closes an MDF-e but means
    // nothing for a CT-e, where both flags stay false. "Encerramento" gives the same result as
    // "Encerrado" for an MDF-e.
    const struct { TipoTransporte tipo; const char* status; bool cancelado, encerrado; } casos[] = {
        {TipoTransporte::CTe, "Cancelado", true, false},  {TipoTransporte::CTe, "Encerrado", false, false},
        {TipoTransporte::CTe, "Autorizado", false, false}, {TipoTransporte::MDFe, "Cancelado", true, false},
        {TipoTransporte::MDFe, "Encerrado", false, true},  {TipoTransporte::MDFe, "Encerramento", false, true},
        {TipoTransporte::MDFe, "Autorizado", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        const auto m = fiscal::MarcasDaImpressao(c.tipo, QString::fromUtf8(c.status));
        EXPECT_EQ(m.cancelado, c.cancelado);
        EXPECT_EQ(m.encerrado, c.encerrado);
    }
}

TEST(DacteDamdfe, PdfTrazChaveProtocoloEMarcas) {
    QTemporaryDir pasta;
    // Each case lists texts that must be printed and texts that must not. The absent ones matter
    // as much: an authorised CT-e or a closed manifest showing "CANCELADO" would be a wrong
    // document.
    const struct { bool cte; QString status; QStringList presentes, ausentes; } casos[] = {
        {true, QStringLiteral("Autorizado"),
         {QStringLiteral("DACTE"), QStringLiteral("REMETENTE DE TESTE LTDA"), QStringLiteral("129260000000001"),
          QStringLiteral("MOVEIS")},
         {QStringLiteral("CANCELADO")}},
        {true, QStringLiteral("Cancelado"), {QStringLiteral("DOCUMENTO CANCELADO")}, {}},
        {false, QStringLiteral("Encerramento"),
         {QStringLiteral("DAMDFE"), QStringLiteral("MANIFESTO ENCERRADO"), QStringLiteral("ABC1234"), QStringLiteral("JOSE MOTORISTA"),
          QStringLiteral("RECIFE")},
         {QStringLiteral("CANCELADO")}},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status.toStdString());
        const fiscal::ImpressaoTransporte d = DadosImpressaoTeste(c.cte, c.status);
        const QString arquivo = pasta.filePath(QStringLiteral("doc%1.pdf").arg(n++));
        // Asserted because the checks below have nothing to read without the file.
        ASSERT_TRUE(GravaDocumentoTransportePdf(d, arquivo));
        const QString texto = TextoPdfTransporte(arquivo);
        // The key is printed in groups, so it is searched for in that form; the unbroken digits
        // would not match. On failure the PDF's whole text is shown.
        EXPECT_TRUE(texto.contains(ChaveEmGrupos(d.chave))) << texto.toStdString();
        for (const QString& p : c.presentes) EXPECT_TRUE(texto.contains(p)) << p.toStdString();
        for (const QString& a : c.ausentes) EXPECT_FALSE(texto.contains(a)) << a.toStdString();
    }
    // The first pages as pictures, to look at.
    auto dacte = MontaDacte(DadosImpressaoTeste(true, QStringLiteral("Autorizado")));
    SalvaCaptura(dacte->prepara()->imagem(1, 100), QStringLiteral("dacte"));
    auto damdfe = MontaDamdfe(DadosImpressaoTeste(false, QStringLiteral("Encerrado")));
    SalvaCaptura(damdfe->prepara()->imagem(1, 100), QStringLiteral("damdfe"));
}

// The DACTE of a 4.00 document carries its QR code: the first page drawn at
// 300 dpi and read by zbarimg gives back the qrCodCTe text; a document
// stored without one (a 3.00 CT-e) prints none.
TEST(DacteDamdfe, DacteTrazQrCodeLegivel) {
    const QString imagem = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString leitor = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // Both tools are looked up first, and a machine without them skips the test, because an empty
    // reading there would look like a missing QR code.
    if (imagem.isEmpty() || leitor.isEmpty()) GTEST_SKIP() << "poppler-utils or zbar-tools not installed";
    QTemporaryDir pasta;
    // Goes from the document to the decoded text in three steps: write the PDF, draw its first
    // page as a PNG, read the picture. It returns an empty string when no code is found.
    const auto le = [&](const fiscal::ImpressaoTransporte& d, const QString& nome) {
        const QString pdf = pasta.filePath(nome + QStringLiteral(".pdf"));
        EXPECT_TRUE(GravaDocumentoTransportePdf(d, pdf));
        QProcess p;
        p.start(imagem, {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QStringLiteral("1"),
                         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf, pasta.filePath(nome)});
        p.waitForFinished(60000);
        QString png;
        // pdftoppm adds the page number to the name it is given, so the picture is found by
        // pattern. The two calls use different names, so neither can pick up the other's picture
        // in the shared folder.
        for (const QString& n : QDir(pasta.path()).entryList({nome + QStringLiteral("*.png")})) png = pasta.filePath(n);
        EXPECT_FALSE(png.isEmpty());
        QProcess z;
        // Every kind of code is switched off and only QR switched back on, so no other barcode on
        // the page can be read in its place. "--raw" leaves out the type prefix, and the trim
        // below removes the final line break.
        z.start(leitor, {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                         QStringLiteral("-Sqrcode.enable"), png});
        z.waitForFinished(60000);
        return QString::fromUtf8(z.readAllStandardOutput()).trimmed();
    };
    fiscal::ImpressaoTransporte d = DadosImpressaoTeste(true, QStringLiteral("Autorizado"));
    // Makes sure the sample has a real QR text that carries its own key; with an empty one the
    // comparison below would prove nothing.
    ASSERT_TRUE(d.qrCode.contains(QStringLiteral("?chCTe=") + d.chave));
    EXPECT_EQ(le(d, QStringLiteral("com-qr")), d.qrCode);
    d.qrCode.clear();
    // An empty reading could also mean an illegible code. The reading just before, of the same
    // document with its code, shows that the whole path works.
    EXPECT_EQ(le(d, QStringLiteral("sem-qr")), QString());
}

// The printout of a registered event: the document's key, the event and
// what only its kind has (the reason, the place of closing).
TEST(DacteDamdfe, EventoImpressoTrazChaveProtocoloEDetalhe) {
    QTemporaryDir pasta;
    fiscal::EventoImpressao cancelamento;
    cancelamento.tipo = fiscal::TipoTransporte::CTe;
    cancelamento.tpEvento = QStringLiteral("110111");
    cancelamento.chave = cte::ChaveDocumento(CteTeste());
    cancelamento.cnpj = QStringLiteral("12345678000195");
    cancelamento.nProtDocumento = QStringLiteral("129260000000001");
    cancelamento.nProtEvento = QStringLiteral("129260000000777");
    cancelamento.dhEvento = QDateTime(QDate(2026, 12, 12), QTime(11, 0));
    cancelamento.dhRegistro = QDateTime(QDate(2026, 12, 12), QTime(11, 1));
    // This environment value is what makes the printout carry "HOMOLOGAÇÃO", which the first case
    // looks for.
    cancelamento.tpAmb = 2;
    cancelamento.cStat = 135;
    cancelamento.xMotivo = QStringLiteral("Evento registrado e vinculado");
    cancelamento.xJust = QStringLiteral("Erro na digitação do valor");
    // The closing starts as a copy of the cancellation, so whatever is not reassigned below, such
    // as protocols, times and CNPJ, is the same in both. The kind, the event code and the key must
    // change together, or the printout would mix two documents.
    fiscal::EventoImpressao encerramento = cancelamento;
    encerramento.tipo = fiscal::TipoTransporte::MDFe;
    encerramento.tpEvento = QStringLiteral("110112");
    encerramento.chave = mdfe::ChaveDocumento(MdfeTeste());
    // The copied reason has to be cleared: the second case expects no "JUSTIFICATIVA" at all, so
    // an event without a reason must not print even the heading.
    encerramento.xJust.clear();
    encerramento.dtEnc = QDate(2026, 12, 12);
    encerramento.cUFEnc = 26;
    encerramento.cMunEnc = QStringLiteral("2611606");
    // The table holds pointers to the two events above, which must stay alive and unchanged while
    // the loop runs.
    const struct { const fiscal::EventoImpressao* evento; QStringList presentes, ausentes; } casos[] = {
        {&cancelamento,
         {QStringLiteral("CANCELAMENTO"), QStringLiteral("129260000000777"), QStringLiteral("129260000000001"),
          QStringLiteral("Erro na digitação do valor"), QStringLiteral("HOMOLOGAÇÃO"), QStringLiteral("12.345.678/0001-95")},
         {QStringLiteral("ENCERRAMENTO")}},
        {&encerramento, {QStringLiteral("ENCERRAMENTO"), QStringLiteral("2611606"), QStringLiteral("12/12/2026")},
         {QStringLiteral("JUSTIFICATIVA")}},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.evento->tpEvento.toStdString());
        // The counter gives each event its own file, so a failed write cannot be hidden by the PDF
        // of the previous case.
        const QString arquivo = pasta.filePath(QStringLiteral("evento%1.pdf").arg(n++));
        ASSERT_TRUE(MontaEventoTransporte(*c.evento)->gravaPdf(arquivo));
        const QString texto = TextoPdfTransporte(arquivo);
        EXPECT_TRUE(texto.contains(ChaveEmGrupos(c.evento->chave))) << texto.toStdString();
        for (const QString& p : c.presentes) EXPECT_TRUE(texto.contains(p)) << p.toStdString();
        for (const QString& a : c.ausentes) EXPECT_FALSE(texto.contains(a)) << a.toStdString();
    }
    SalvaCaptura(MontaEventoTransporte(cancelamento)->prepara()->imagem(1, 100), QStringLiteral("evento-cte-cancelamento"));
}
