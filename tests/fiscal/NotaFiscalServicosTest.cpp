// The document list's actions: service status, consultation and its
// write-back, printing, the accountant's export and deleting a record.

#include "AmbienteNotaFiscal.h"

#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/LeituraNfe.h"
#include "support/AutoridadeFiscalTeste.h"
#include "support/CertificadosTeste.h"

#include <QDir>

namespace {

// Runs the document list's service actions against a test authority held by the fixture, which
// supplies the certificate, the state and the service addresses. A test may store rows and load
// them with carrega or FiltroSiga, since the actions on a document work on the loaded list. It
// then calls the action on nota_ and compares what is left: the requests the authority received,
// the rows and files written, and the messages kept by apresentador_. Scripted replies and answers
// to questions have to be queued before the call that uses them.
class ServicosNotaFiscal : public AmbienteNotaFiscal {
protected:
    void SetUp() override {
        AmbienteNotaFiscal::SetUp();
        // A skip or a fatal assertion in the base SetUp only returns from that function, so it has
        // to be checked here before nota_ is used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(sefaz.ativo()) << sefaz.erro().toStdString();
        const auto& c = CertificadosTeste::padrao();
        CertificadoA1 certificado;
        ASSERT_TRUE(certificado.carregaArquivo(c.pfxLegado, c.senha));
        nota_->certificadoTeste_ = certificado;
        nota_->config.arquivoCa = sefaz.arquivoCa();
        nota_->config.uf = QStringLiteral("BA");
        nota_->ambiente = 1;
        // The address is worked out at each call, so a test can swap this function and send one
        // service elsewhere while the others still reach sefaz.
        nota_->enderecoServico = [this](ServicoNfe s) { return sefaz.url(NomeServico(s)); };
    }
    // GoogleTest builds a new fixture for each test, so the request counts start from zero in
    // every one of them.
    AutoridadeFiscalTeste sefaz;
};

}  // namespace

// The authorisation host is tried first, and the status service is asked only if that host can be
// reached. The argument is the number of attempts.
TEST_F(ServicosNotaFiscal, Status_UnreachableHostAnswersFalseWithoutCallingTheService) {
    // the authorisation host refuses connections; the status address would answer
    nota_->enderecoServico = [this](ServicoNfe s) {
        return s == ServicoNfe::Autorizacao ? QStringLiteral("https://127.0.0.1:1/ws") : sefaz.url(NomeServico(s));
    };
    EXPECT_FALSE(nota_->StatusServicoTentativas(2));
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());
    // reachable: one request in operation is enough
    nota_->enderecoServico = [this](ServicoNfe s) { return sefaz.url(NomeServico(s)); };
    EXPECT_TRUE(nota_->StatusServicoTentativas(2));
    EXPECT_EQ(sefaz.requisicoes().size(), 1);
    // paralysed twice: two attempts, false
    sefaz.roteiro(QStringLiteral("consStatServ"), {108});
    sefaz.roteiro(QStringLiteral("consStatServ"), {108});
    EXPECT_FALSE(nota_->StatusServicoTentativas(2));
    // The list is cumulative: 1 request from the reachable case plus 2 from the paralysed one.
    EXPECT_EQ(sefaz.requisicoes().size(), 3);
}

// The record has no key, so Consultar has to take it from the stored XML before it can ask. The
// answer then reaches the danfe row, its XML, the movement and the backup folder.
TEST_F(ServicosNotaFiscal, Consultation_RepairsTheKeyAndWritesTheProtocolBackInOneUnit) {
    cliente(QStringLiteral("JOSE"));
    venda(QStringLiteral("VE-000060"));
    venda(QStringLiteral("VE-000061"));
    const QString chave = chaveNfce(60);
    // a record with XML and no key
    danfe(QStringLiteral("VE-000060"), QStringLiteral("00000060"), QString(), xmlNfce(60), QStringLiteral("Pendente Autorização"));
    ASSERT_TRUE(carrega(QStringLiteral("VE-000060")));
    EXPECT_TRUE(nota_->Consultar(false));
    const auto reqs = sefaz.requisicoes();
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].mensagem, QStringLiteral("consSitNFe"));
    EXPECT_TRUE(reqs[0].xml.contains(chave.toUtf8()));
    EXPECT_EQ(valor(QStringLiteral("select danfe from danfe")), chave + QStringLiteral("-nfe"));
    EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfe")), QStringLiteral("Autorizado"));
    // The protocol is looked for inside the stored XML, because the status column alone would not
    // show that the document was rewritten with it.
    const NotaLida gravada = LeNotaXml(banco().consulta(QStringLiteral("select xmlx from danfe")).value(0).toUtf8());
    ASSERT_TRUE(gravada.protocolo.has_value());
    EXPECT_EQ(gravada.protocolo->nProt, QStringLiteral("129260000000001"));
    // In MySQL concat gives null when an argument is null, so this text also proves that both
    // columns were filled.
    EXPECT_EQ(valor(QStringLiteral("select concat(tiponota,'|',Protocolo,'|',emissao is not null) from venda where numero='VE-000060'")),
              QStringLiteral("E|129260000000001|1"));
    // The other movement must keep its empty columns. Without coalesce a single null would turn
    // the whole text into null.
    EXPECT_EQ(valor(QStringLiteral("select concat(coalesce(tiponota,''),'|',coalesce(Protocolo,''),'|',emissao is null) from venda"
                                   " where numero='VE-000061'")),
              QStringLiteral("||1"));
    EXPECT_TRUE(QFile::exists(pasta_->caminho(QStringLiteral("nfe/Backup/") + chave + QStringLiteral("-nfe.xml"))));
}

// This reply settles nothing about the note, so status, protocol and backup folder stay as they
// were. Consultar still returns true, so its result does not tell whether the note is authorised.
TEST_F(ServicosNotaFiscal, Consultation_UndeterminedAnswerChangesNothing) {
    cliente(QStringLiteral("JOSE"));
    venda(QStringLiteral("VE-000062"));
    const QString chave = chaveNfce(62);
    danfe(QStringLiteral("VE-000062"), QStringLiteral("00000062"), chave + QStringLiteral("-nfe"), xmlNfce(62),
          QStringLiteral("Pendente Autorização"));
    sefaz.roteiro(QStringLiteral("consSitNFe"), {217});
    ASSERT_TRUE(carrega(QStringLiteral("VE-000062")));
    EXPECT_TRUE(nota_->Consultar(false));
    EXPECT_EQ(valor(QStringLiteral("select autorizacao from danfe")), QStringLiteral("Pendente Autorização"));
    EXPECT_EQ(valor(QStringLiteral("select coalesce(Protocolo,'') from venda")), QString());
    EXPECT_FALSE(QFile::exists(pasta_->caminho(QStringLiteral("nfe/Backup/") + chave + QStringLiteral("-nfe.xml"))));
    // from the issue (not the button) the reason is not shown
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("Rejeicao")));
}

// Of three records one has no key, so 2 keyed records times 2 files give the 4 expected. One file
// is named by the key and holds the XML unchanged, the other by the note number and ends in a line
// break.
TEST_F(ServicosNotaFiscal, Export_WritesTwoFilesPerKeyedRecordAndMovesTheGaugeForEach) {
    danfe(QStringLiteral("VE-1"), QStringLiteral("00000001"), QStringLiteral("111-nfe"), "<a/>", QStringLiteral("Autorizado"));
    danfe(QStringLiteral("VE-2"), QStringLiteral("00000002"), QString(), "<b/>", QStringLiteral("Autorizado"));
    danfe(QStringLiteral("VE-3"), QStringLiteral("00000003"), QStringLiteral("333-nfe"), "<c/>", QStringLiteral("Autorizado"));
    fiscal::FiltroDanfe f;
    f.status.clear();
    ASSERT_TRUE(nota_->FiltroSiga(f));
    // Leaves the list away from its first record. The export must still begin there, or
    // 111-nfe.xml would be missing.
    nota_->Danfe.vaiPara(2);
    QList<int> passos;
    nota_->ganchos.progresso = [&](int atual, int) { passos << atual; };
    apresentador_.responde(QStringLiteral("SIM"));
    nota_->ExportarXml();
    const QDir pasta(pasta_->caminho(QStringLiteral("xml/contabilidade")));
    EXPECT_EQ(pasta.entryList(QDir::Files).size(), 4);
    EXPECT_EQ(pasta_->le(QStringLiteral("xml/contabilidade/111-nfe.xml")), QByteArray("<a/>"));
    EXPECT_EQ(pasta_->le(QStringLiteral("xml/contabilidade/xml00000003.xml")), QByteArray("<c/>\r\n"));
    // The gauge starts at 0, moves for the record without a key too, and gets -1 at the end.
    EXPECT_EQ(passos, (QList<int>{0, 1, 2, 3, -1}));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Arquivo XML gerado na pasta")));
}

TEST_F(ServicosNotaFiscal, Printing_AsksForUnauthorisedOnlyAndDeletingNeedsARelease) {
    cliente(QStringLiteral("JOSE"));
    venda(QStringLiteral("VE-000070"));
    const QString chave = chaveNfce(70);
    danfe(QStringLiteral("VE-000070"), QStringLiteral("00000070"), chave + QStringLiteral("-nfe"), xmlNfce(70),
          QStringLiteral("Pendente Autorização"));
    ASSERT_TRUE(carrega(QStringLiteral("VE-000070")));
    int impressos = 0;
    // Stands where the printer would be: the count shows whether Imprimir got as far as printing,
    // the number that it read the right note.
    nota_->ganchos.imprimir = [&](const nfe::Documento& d, const fiscal::NotaComponente&, const QString&) {
        EXPECT_EQ(d.ide.nNF, 70);
        ++impressos;
        return true;
    };
    apresentador_.limpa();
    apresentador_.responde(QStringLiteral("NAO"));
    nota_->Imprimir();
    EXPECT_EQ(impressos, 0);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("possivelmente está sem autorização")));
    apresentador_.limpa();
    // Changed straight in the table with no reload here, so Imprimir has to see the present status
    // by itself. A cancelled note prints without a question.
    sql(QStringLiteral("update danfe set autorizacao='Cancelada'"));
    nota_->Imprimir();
    EXPECT_EQ(impressos, 1);
    EXPECT_TRUE(apresentador_.pedidos().isEmpty()) << apresentador_.textos().join(u'|').toStdString();
    // no file is left in the working folders
    EXPECT_TRUE(QDir(pasta_->caminho(QStringLiteral("nfe"))).entryList(QDir::Files).isEmpty());

    // a record without a key cannot be printed
    sql(QStringLiteral("update danfe set danfe=''"));
    nota_->Imprimir();
    EXPECT_EQ(impressos, 1);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("para imprimir envie a Nota Fiscal.")));

    // deleting: refused, then released
    liberar_ = false;
    // liberar_ is the answer given to the release request; while it is false the row must survive.
    nota_->ExcluirDanfe();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe")), QStringLiteral("1"));
    liberar_ = true;
    nota_->ExcluirDanfe();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe")), QStringLiteral("0"));
    // Both attempts ask for the release, the refused one included.
    EXPECT_EQ(liberacoes_, (QStringList{QStringLiteral("Excluir danfe NFCe|nfceexcluirdanfe"),
                                        QStringLiteral("Excluir danfe NFCe|nfceexcluirdanfe")}));
}

TEST_F(ServicosNotaFiscal, StatusButton_ShowsTheAnswerOrTheTransportError) {
    apresentador_.limpa();
    nota_->StatusServico();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("107 - Servico em Operacao"))) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_TRUE(nota_->r.MemoResp.contains(QStringLiteral("retConsStatServ")));
    // With the authority stopped there is no status code to show, so the failure has to come out
    // as one message with a text of its own.
    sefaz.para();
    apresentador_.limpa();
    nota_->StatusServico();
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    EXPECT_EQ(apresentador_.pedidos()[0].titulo, QStringLiteral("Atenção"));
    EXPECT_FALSE(apresentador_.pedidos()[0].texto.isEmpty());
}
