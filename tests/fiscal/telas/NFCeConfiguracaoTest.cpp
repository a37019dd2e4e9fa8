// The settings page of the invoice screens, driven by its widgets: from a
// workstation that was never set up (no settings file, a company without
// CSC, series or address) to a first NFC-e authorised by the tax-authority
// stand-in, without editing any file (docs/screenshots/nfce-configuracao.png
// when ZELVAR_CAPTURAS names a folder).

#include "fiscal/AmbienteNfce.h"

#include "core/Proceda.h"
#include "core/Variaveis.h"
#include "fiscal/ConfiguracaoTelaFiscal.h"
#include "fiscal/telas/NFCe.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/ImageGen.h"
#include "support/CapturaTela.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace fiscal;

namespace nfce_teste {

namespace {

// Takes the ready NFC-e environment of the base class back to a workstation that was never set up:
// address tables present, settings and secrets files gone, the company without CSC or series. The
// helpers then work the screen as a user would, finding widgets by object name. botaoNfceDaVenda()
// opens the screen from the sale, digita() fills a field, salva() presses a save button, and
// ultimaMensagem() tells what that save answered.
class ConfiguracaoTelaNfce : public AmbienteNfce {
protected:
    void SetUp() override {
        AmbienteNfce::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A new installation: the program ships its address tables, nothing else was set.
        ASSERT_TRUE(QFile::link(QStringLiteral(ZELVAR_SOURCE_DIR "/resources/fiscal-webservices"),
                                pasta_->caminho(QStringLiteral("WebServices"))));
        // The settings file has to be there to be removed, or the test would not start from the
        // state it means to undo. The secrets file may be absent, so its removal is not asserted.
        ASSERT_TRUE(QFile::remove(ArquivoConfiguracaoFiscal()));
        QFile::remove(ArquivoSenhasFiscais());
        sql(QStringLiteral("update empresa set NfceToken=null, NfceCSC=null, serienotafiscal=null"));
        // The base schema may already have this table, hence "if not exists". The row matches the
        // SALVADOR and BA typed on the page later.
        sql(QStringLiteral("create table if not exists cidade (recno int not null auto_increment primary key, "
                           "cidade varchar(60), cidadecodigo varchar(10), uf varchar(2))"));
        sql(QStringLiteral("insert into cidade (cidade, cidadecodigo, uf) values ('SALVADOR','2927408','BA')"));
        // The same 5102 that botaoNfceDaVenda() passes as an argument, set on the sale and on its
        // items.
        sql(QStringLiteral("update venda set natureza='5102'"));
        sql(QStringLiteral("update vendadet set natureza='5102'"));
        RegistraTelasFiscal();
    }
    void TearDown() override {
        // The screens are gathered first and deleted afterwards. Deleting one may take another
        // with it; its QPointer then turns null, and deleting null does nothing.
        QList<QPointer<TNotaFiscalEletronicaConsumidor>> telas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<TNotaFiscalEletronicaConsumidor*>(w)) telas << t;
        for (const auto& t : telas) delete t.data();
        // The base environment goes last, after the screens that were opened on it.
        AmbienteNfce::TearDown();
    }
    // The sales screen's NFC-e button for the fixture's sale.
    void botaoNfceDaVenda() {
        PedidoEntrada pedido;
        pedido.entrada = QStringLiteral("MostrarNotaFiscal");
        // The arguments are read by position, so the empty ones must stay in place.
        pedido.argumentos = {QStringLiteral("EstoqueSaida"), QString(), QStringLiteral("LOJA"), tela_.numeroDocumento,
                             QStringLiteral("5102"), QStringLiteral("CONSUMIDOR"), QStringLiteral("ESTOQUE"),
                             QStringLiteral("codigo"), QStringLiteral("N"), QString()};
        AbreEntrada(QStringLiteral("TNotaFiscalEletronicaConsumidor"), pedido);
        // No event loop runs between the steps of a test, so a screen closed with deleteLater
        // would linger. This destroys it now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A missing widget is reported but does not stop the test, as ASSERT cannot be used in a
    // function that returns a value. The result may be null, so callers either check it or rely on
    // the widget being there.
    template <class T>
    T* campo(QWidget* tela, const char* nome) {
        T* w = tela->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    void digita(QWidget* tela, const char* nome, const QString& texto) {
        if (auto* e = campo<QLineEdit>(tela, nome)) {
            e->setText(texto);
            // setText does not emit editingFinished, which a user causes by leaving the field. It
            // is emitted by hand so that handlers tied to it run.
            emit e->editingFinished();
        }
    }
    void salva(QWidget* tela, const char* botao) {
        // Clearing first makes ultimaMensagem() speak of this save alone. No message at all then
        // gives an empty text.
        respostas_.pedidos.clear();
        if (auto* b = campo<QPushButton>(tela, botao)) b->click();
    }
    QString ultimaMensagem() const { return respostas_.pedidos.isEmpty() ? QString() : respostas_.pedidos.last().texto; }
};

}  // namespace

// The sale's button shows the movement's list first and hands it to the
// screen: the refusal's question then offers the settings without listing
// the company's missing fields a second time; without that list it names them.
TEST_F(ConfiguracaoTelaNfce, AListAlreadyShownIsNotRepeatedByTheSettingsQuestion) {
    // The same entry runs twice, with and without a list already shown, and the two questions must
    // differ in exactly the two sentences checked at the end.
    for (const bool listaMostrada : {true, false}) {
        SCOPED_TRACE(listaMostrada);
        // Without this, the question from the first pass would still be found in the second.
        respostas_.pedidos.clear();
        // Answering no keeps the settings page out of this test, which is only about the wording
        // of the question.
        responde(QStringLiteral("a NFC-e ainda não está configurada neste computador"), QStringLiteral("NAO"));
        QVariant resposta;
        // The entry receives the list through its reply. Left invalid in the second pass, the
        // variant says that no list was shown.
        if (listaMostrada) resposta = QStringLiteral("ANA, foi encontrado inconsistências no movimento ...");
        PedidoEntrada pedido;
        pedido.entrada = QStringLiteral("MostrarNotaFiscal");
        pedido.argumentos = {QStringLiteral("EstoqueSaida"), QString(), QStringLiteral("LOJA"), tela_.numeroDocumento,
                             QStringLiteral("5102"), QStringLiteral("CONSUMIDOR"), QStringLiteral("ESTOQUE"),
                             QStringLiteral("codigo"), QStringLiteral("N"), QString()};
        // Points to a local, which stays alive until AbreEntrada has returned.
        pedido.resposta = &resposta;
        AbreEntrada(QStringLiteral("TNotaFiscalEletronicaConsumidor"), pedido);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QString pergunta;
        for (const auto& p : respostas_.pedidos)
            if (p.texto.contains(QStringLiteral("a NFC-e ainda não está configurada neste computador"))) pergunta = p.texto;
        ASSERT_FALSE(pergunta.isEmpty()) << mensagens().toStdString();
        EXPECT_TRUE(pergunta.contains(QStringLiteral("As configurações da NFC-e deste computador não foram gravadas.")));
        // The two sentences exclude each other: after a list, the question refers back to it;
        // without one, it names the missing CSC field itself.
        EXPECT_EQ(pergunta.contains(QStringLiteral("O campo ID CSC da empresa não está preenchido.")), !listaMostrada)
            << pergunta.toStdString();
        EXPECT_EQ(pergunta.contains(QStringLiteral("Os campos da empresa que faltam são os da lista mostrada antes.")),
                  listaMostrada)
            << pergunta.toStdString();
    }
}

// One long path in which each stage needs the one before: the sale is refused and opens the
// settings, the page is filled in, two bad saves are turned away, a good one is stored and read
// back, and the same sale is then issued.
TEST_F(ConfiguracaoTelaNfce, DeUmaInstalacaoNovaAPrimeiraNfceAutorizadaPelaTela) {
    const auto& certs = CertificadosTeste::padrao();
    // The sale's button: the loading refuses (no series) and offers the settings.
    responde(QStringLiteral("a NFC-e ainda não está configurada neste computador"), QStringLiteral("SIM"));
    botaoNfceDaVenda();
    ASSERT_TRUE(respostas_.algumContem(QStringLiteral("O campo ID CSC da empresa não está preenchido.")));
    auto* tela = qobject_cast<TNotaFiscalEletronicaConsumidor*>(InstanciaFormulario(QStringLiteral("TNotaFiscalEletronicaConsumidor")));
    ASSERT_NE(tela, nullptr);
    ASSERT_TRUE(tela->isVisible()) << "the screen opens on its settings page";
    auto* page = campo<QTabWidget>(tela, "Page");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->currentWidget(), campo<QTabWidget>(tela, "PgConfiguracao"));
    // The company was not chosen on the page. It came along with the sale's arguments.
    EXPECT_EQ(tela->empresaConfiguracao(), QStringLiteral("LOJA"));

    // Certificate: chosen through the file button, checked with its password.
    tela->escolheArquivo = [&](const QString& titulo, const QString&, const QString&) {
        // Replaces the file dialog. Only the certificate's title gets a path; another dialog would
        // get an empty text, as if it had been cancelled.
        return titulo == u"Selecione o Certificado" ? certs.pfxAes : QString();
    };
    campo<QToolButton>(tela, "ImCertificado")->click();
    EXPECT_EQ(campo<QLineEdit>(tela, "edtCaminho")->text(), certs.pfxAes);
    EXPECT_EQ(campo<QLineEdit>(tela, "edtSenha")->echoMode(), QLineEdit::Password);
    digita(tela, "edtSenha", certs.senha);
    campo<QPushButton>(tela, "btnCertificado")->click();
    // Nobody typed this number: it was read from the certificate once the password opened it. The
    // same digits, with punctuation, are typed below as the company's CNPJ.
    EXPECT_EQ(campo<QLineEdit>(tela, "edtCnpjCertificado")->text(), QStringLiteral("12345678000195"));
    EXPECT_FALSE(campo<QLineEdit>(tela, "edtValidade")->text().isEmpty()) << "the expiry shown";

    // The company data the readiness names, completed from the page.
    const std::pair<const char*, const char*> empresa[] = {
        {"EdtIdCsc", "000001"},        {"EdtCsc", "ABCDEF0123456789"},   {"EdtEmpresaCnpj", "12.345.678/0001-95"},
        {"EdtEmpresaIE", "123456789"}, {"EdtEmpresaRazao", "EMPRESA TESTE LTDA"}, {"EdtEmpresaFantasia", "LOJA TESTE"},
        {"EdtEmpresaEndereco", "RUA DAS FLORES"}, {"EdtEmpresaNumero", "100"}, {"EdtEmpresaBairro", "CENTRO"},
        {"EdtEmpresaCidade", "SALVADOR"}, {"EdtEmpresaUF", "BA"},     {"EdtEmpresaCep", "40000-000"},
        {"EdtEmpresaTelefone", "(71) 3333-4444"}, {"EdtEmpresaSerie", "1"}};
    for (const auto& [nome, texto] : empresa) digita(tela, nome, QString::fromUtf8(texto));
    // The position in the list is what gets stored: index 1 is read back below as ambiente 1,
    // while the address keys in the settings file carry a 2.
    campo<QComboBox>(tela, "cbAmbiente")->setCurrentIndex(1);
    digita(tela, "EdtLarguraPagina", QStringLiteral("300"));
    digita(tela, "EdtCRTCodigo", QStringLiteral("1"));
    digita(tela, "edtArquivoCa", sefaz_->arquivoCa());
    // The shipped addresses of Bahia's NFC-e authority in homologation, the
    // stand-in typed over the services'.
    auto* enderecos = campo<QTableWidget>(tela, "TbEnderecos");
    ASSERT_NE(enderecos, nullptr);
    // Rows 0 to 5 are written below, and item() returns null for a cell that does not exist.
    ASSERT_GE(enderecos->rowCount(), 6);
    // Column 1 shows the shipped address and column 2 takes the typed one. Row 1 is the
    // authorisation service, as the saved key below confirms.
    EXPECT_EQ(enderecos->item(1, 1)->text(),
              QStringLiteral("https://nfce-homologacao.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx"));
    // Each row gets its own path, ws0 to ws5, so the path of a request later tells which row it
    // was sent from.
    for (int i = 0; i < 6; ++i) enderecos->item(i, 2)->setText(sefaz_->url(QStringLiteral("ws%1").arg(i)));

    // A mode the NFC-e cannot send, and a wrong password: refused, nothing written.
    campo<QComboBox>(tela, "cbFormaEmissao")->setCurrentIndex(1);
    salva(tela, "btnSalvarConfig1");
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, as opções para uso disponibilizada pelo sistema é NORMAL ou OFF-Line! "
                                               "A forma de emissão voltou para Normal e nada foi gravado."));
    EXPECT_EQ(campo<QComboBox>(tela, "cbFormaEmissao")->currentIndex(), 0) << "back to the first mode";
    // The mode is valid again by now, so the password is the only reason left to refuse. A
    // different save button is used, so the check is not tied to one of them.
    digita(tela, "edtSenha", QStringLiteral("outra"));
    salva(tela, "btnSalvarConfig");
    EXPECT_TRUE(ultimaMensagem().contains(QStringLiteral("o certificado não abriu com a senha informada"))) << ultimaMensagem().toStdString();
    // SetUp removed the file, so its absence shows that neither refused save wrote anything.
    EXPECT_FALSE(QFileInfo::exists(ArquivoConfiguracaoFiscal()));
    // The CSC was already typed when the saves were refused, yet the company's row is still empty.
    // ifnull turns the null into an empty text to compare.
    EXPECT_EQ(valor(QStringLiteral("select ifnull(NfceCSC,'') from empresa")), QString());

    digita(tela, "edtSenha", certs.senha);
    tela->resize(1366, 768);
    SalvaCaptura(tela, QStringLiteral("nfce-configuracao"));
    salva(tela, "BtnSalvarConfig4");
    // A good save says nothing, so any message here means it was refused.
    EXPECT_TRUE(respostas_.pedidos.isEmpty()) << ultimaMensagem().toStdString();

    // Read back as the issue reads it.
    const ConfiguracaoFiscal c = LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA"));
    EXPECT_EQ(c.caminhoCertificado, certs.pfxAes);
    EXPECT_EQ(c.senhaCertificado, certs.senha);
    EXPECT_EQ(c.ambiente, 1);
    EXPECT_EQ(c.larguraPagina, 300);
    EXPECT_EQ(c.uf, QStringLiteral("BA"));
    QFile ini(ArquivoConfiguracaoFiscal());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The raw text is read as well, since LerConfiguracao returns the password without telling
    // which file it came from.
    const QString texto = QString::fromUtf8(ini.readAll());
    EXPECT_FALSE(texto.contains(certs.senha)) << "the password only in the secrets file";
    EXPECT_TRUE(texto.contains(QStringLiteral("NFCe.BA.2.Autorizacao=") + sefaz_->url(QStringLiteral("ws1"))));
    EXPECT_FALSE(texto.contains(QStringLiteral("NFCe.BA.2.QrCode"))) << "an address left alone is not copied";
    // The CNPJ is stored as typed, punctuation included.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',NfceToken,NfceCSC,cnpj,serienotafiscal) from empresa")),
              QStringLiteral("000001|ABCDEF0123456789|12.345.678/0001-95|1"));
    EXPECT_TRUE(PendenciasConfiguracaoNfce(QStringLiteral("LOJA")).isEmpty()) << PendenciasConfiguracaoNfce(QStringLiteral("LOJA")).toStdString();
    // The closed screen is destroyed before the sale's button is pressed again. The tela pointer
    // must not be used until it is assigned anew.
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The sale's button again: loaded, issued, authorised.
    respostas_.pedidos.clear();
    botaoNfceDaVenda();
    tela = qobject_cast<TNotaFiscalEletronicaConsumidor*>(InstanciaFormulario(QStringLiteral("TNotaFiscalEletronicaConsumidor")));
    ASSERT_NE(tela, nullptr);
    // On the first visit the loading was refused. The sale's number on the note proves that it now
    // went through, and issuing makes no sense without it.
    ASSERT_EQ(tela->nota().r.EdtNumeroDocumento, tela_.numeroDocumento) << ultimaMensagem().toStdString();
    // A counter sale that issues at its end: the screen closes after the issue.
    TVariaveis variaveis;
    // The global points to a local object and is reset after the issue. No ASSERT stands in
    // between, as its early return would leave the global pointing to a destroyed object.
    Variaveis = &variaveis;
    variaveis.SistemaAtivo = QStringLiteral("Frente de Caixa");
    // Turns on issuing at the end of the sale. The entry is taken out again below, since the list
    // belongs to the shared FormProceda.
    FormProceda->ListaConfigLocal << QStringLiteral("emitirnfcefinalvenda");
    tela->destinoPdf = pasta_->caminho(QStringLiteral("danfe.pdf"));
    // The issue may close and destroy the screen, and a QPointer turns null where a plain pointer
    // would dangle.
    QPointer<TNotaFiscalEletronicaConsumidor> viva = tela;
    tela->show();
    QApplication::processEvents();
    // value() hands back a copy of the action, so the callable stays alive even if the screen that
    // owns the map is destroyed while it runs.
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    FormProceda->ListaConfigLocal.removeAll(QStringLiteral("emitirnfcefinalvenda"));
    Variaveis = nullptr;
    EXPECT_TRUE(viva.isNull() || !viva->isVisible()) << "back to the sale";
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado")) << ultimaMensagem().toStdString();
    // Exactly one submission. Being fatal, it also guarantees that the checks inside the loop
    // below run at least once.
    ASSERT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
    for (const auto& r : sefaz_->requisicoes()) {
        // Applies to each request the server received, not only the submission.
        EXPECT_TRUE(r.schemaValido) << r.mensagem.toStdString() << r.errosSchema.join(u'\n').toStdString();
        if (r.mensagem == u"enviNFe") {
            // The path ws1 was typed in row 1, so the saved address was used for sending and not
            // merely stored.
            EXPECT_EQ(r.caminho, QByteArray("/ws1")) << "the address typed over the shipped one";
            EXPECT_TRUE(r.assinaturaValida);
            // Either scheme is accepted; what matters is that the look-up address, which was left
            // alone on the page, still comes from the shipped tables.
            EXPECT_TRUE(r.xml.contains("https://hinternet.sefaz.ba.gov.br/nfce/consulta") ||
                        r.xml.contains("http://hinternet.sefaz.ba.gov.br/nfce/consulta"))
                << "the shipped look-up address under the QR code";
        }
    }
}

}  // namespace nfce_teste
