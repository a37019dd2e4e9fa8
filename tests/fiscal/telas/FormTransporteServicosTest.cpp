// The desks' web-service bar against the tax authority's stand-in: the
// settings panel, a send that authorises and prints, the refused second
// send, the cancellation panel's reason, and a CT-e and an MDF-e typed half
// done, whose send lists every gap at once by tab and label and takes no
// number, then filled in on the same screens until their XML passes the
// published schemas.
#include "common/PesquisaF3.h"
#include "core/Globais.h"
#include "core/Progresso.h"
#include "core/Proceda.h"
#include "fiscal/telas/FormTransporte.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/DisplayZelvar.h"
#include "platform/ui/GradeDados.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaEnderecos.h"
#include "schema/EsquemaFiscal.h"
#include "schema/EsquemaTransporte.h"
#include "schema/EsquemaUsuarios.h"
#include "support/AmbienteDados.h"
#include "support/AutoridadeTransporteTeste.h"
#include "support/CapturaTela.h"
#include "support/CertificadosTeste.h"
#include "support/DocumentosTransporteTeste.h"
#include "support/EsquemaTeste.h"
#include "support/PastaTeste.h"
#include "support/SqlTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using fiscal::TipoTransporte;

namespace desk_servicos_teste {

// Fixture for the CT-e and MDF-e desks. It fills the database with one company, its counters,
// cities, a nature, a client and one CT-e complete enough to be authorised, and registers the desk
// classes. A test opens a desk with abre, drives its controls and then reads four places: the
// tables through banco(), the dialogs through apresentador_, the received messages through
// sefaz.requisicoes() and the printed keys in impressos.
class DeskServicos : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or fatal failure in the base setup returns from that function alone, so without
        // this check the statements below would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(sefaz.ativo());
        EnsinaTransporte(sefaz);
        // Five schema lists are joined so that the loop can pick tables by name. danfemdfe is
        // created but gets no row here; a test that wants a manifest from the start inserts its
        // own.
        const auto declaracoes = DeclaracoesDasListas({&DeclaracoesUsuarios(), &DeclaracoesFiscal(), &DeclaracoesEnderecos(),
                                                       &DeclaracoesClientes(), &DeclaracoesTransporte()});
        for (const char* t : {"empresa", "contador", "natureza", "cidade", "cliente", "pais", "danfecte", "danfemdfe",
                              "detalhecarga"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoEntre(declaracoes, QString::fromLatin1(t)))) << t;
        // The service taker (the sender, by default), with its CNPJ.
        banco().executa(QStringLiteral("delete from cliente"));
        // The tables are emptied before the inserts, so that queries without a where clause, such
        // as those on danfecte or contador, have one known answer.
        banco().executa(QStringLiteral("delete from pais"));
        banco().executa(QStringLiteral("insert into pais (pais, codigo) values ('BRASIL','1058')"));
        banco().executa(QStringLiteral(
            "insert into cliente (codigo, fantasia, nome, cgc, inscricaoestadual, endereco, numero, bairro, cidade, uf, cep, "
            "pais) values ('1','REMET','REMETENTE LTDA','11.222.333/0001-81','987654321','RUA A','1','CENTRO','SALVADOR',"
            "'BA','40000000','BRASIL')"));
        banco().executa(QStringLiteral("delete from empresa"));
        banco().executa(QStringLiteral("delete from contador"));
        banco().executa(QStringLiteral("delete from cidade"));
        // Both counters start at zero, which is how later tests prove that a refused send took no
        // number: they read the same zeros again.
        banco().executa(QStringLiteral("insert into contador (NumCTe, NumMDFe) values (0, 0)"));
        // The company carries the CT-e series and an RNTRC but no MDF-e series. Tests that send a
        // manifest set seriemdfe themselves, and DeskLacunas blanks the RNTRC to make it a gap.
        banco().executa(QStringLiteral(
            "insert into empresa (descricao, cnpj, razaosocial, InscricaoEstadual, Endereco, Numero, Bairro, Cidade, cep, "
            "SiglaEstado, seriecte, rntrc) values ('LOJA','12345678000195','TRANSPORTES DE TESTE LTDA','123456789',"
            "'RUA DAS FLORES','100','CENTRO','SALVADOR','40000000','BA','1','12345678')"));
        // Cities go in with their codes because the documents name them by text. The MDF-e tests
        // unload in RECIFE and have to add that city first.
        banco().executa(QStringLiteral("insert into cidade (cidade, cidadecodigo) values ('SALVADOR','2927408'),"
                                       "('FEIRA DE SANTANA','2910800')"));
        banco().executa(QStringLiteral("insert into natureza (codigo, descricao) values ('5353','FRETE')"));
        // This CT-e is ready to send. Its texts are the links to the other rows: empresa 'LOJA',
        // natureza '5353', the two cities above, and fantasiaremetente 'REMET', which is the
        // client's fantasia. Renaming one side alone breaks the link.
        banco().executa(QStringLiteral(
            "insert into danfecte (id_cte, empresa, natureza, serie, uf, cidade, ufdescarregamento, cidadedescarregamento, "
            "modalidade, rntrc, valortotalcarga, propred, operador, fantasiaremetente, valorprestacao) values (1,'LOJA',"
            "'5353','1','BA','SALVADOR','BA','FEIRA DE SANTANA','Rodoviário','12345678',1500,'MOVEIS','ANA','REMET',350)"));
        // The cargo line belongs to the CT-e through id_tabela 1 together with tipo 'CTe'; the
        // same id with tipo 'MDFe' would belong to a manifest.
        banco().executa(QStringLiteral("insert into detalhecarga (id_tabela, tipo, cunid, tpmed, qcarga) values "
                                       "(1,'CTe','KG','PESO',1200)"));
        // The table's name comes from a global, so it is spliced into the statement. It holds the
        // company LOJA by its description.
        banco().executa(QStringLiteral("create table ") + TabelaTempEmpresaV +
                        QStringLiteral(" (recno int not null auto_increment primary key, Descricao varchar(60), id_empresa int)"));
        banco().executa(QStringLiteral("insert into ") + TabelaTempEmpresaV + QStringLiteral(" (Descricao) values ('LOJA')"));
        // These two globals reach the desks from outside the form. The user's name is why the
        // messages expected below begin with "ANA, ".
        proceda().EmpresaPadrao = QStringLiteral("LOJA");
        UsuarioLogado = QStringLiteral("ANA");
        // The registry is cleared before it is filled, so that the classes abre asks for are the
        // ones registered here and nothing remains from an earlier test.
        LimpaRegistroFormularios();
        RegistraTelasTransporte();
    }
    void TearDown() override {
        LimpaRegistroFormularios();
        SqlTeste::TearDown();
    }

    // Creates the desk by its registered class name, shows it and installs the test hooks. It
    // returns nullptr when the class gives no TFormTransporte, so callers assert on the result.
    // The caller owns the form and deletes it before the test ends, since the hooks keep a pointer
    // to the fixture. They are set after creation and show, so whatever the form does in those
    // steps runs without them.
    TFormTransporte* abre(const QString& classe) {
        auto* f = qobject_cast<TFormTransporte*>(CriaFormulario(classe));
        if (!f) return nullptr;
        f->show();
        QApplication::processEvents();
        // Taken as a value and copied into the hook, which runs long after this function has
        // returned.
        const ModeloTransporte modelo = f->tipo() == TipoTransporte::CTe ? ModeloTransporte::CTe : ModeloTransporte::MDFe;
        // Puts the test certificate, the client of the test authority, the test schemas and the QR
        // code address into the context that the desk hands over. A test that needs one more
        // change wraps this hook rather than replacing it, or the desk loses these settings.
        f->ajustaContexto = [this, modelo](fiscal::ContextoTransporte& c) {
            const auto& certs = CertificadosTeste::padrao();
            c.certificado.carregaArquivo(certs.pfxLegado, certs.senha);
            // A new client is built on each run of the hook and the previous one is destroyed. The
            // context gets a plain pointer into the fixture, so a context filled earlier must not
            // be used after the hook has run again.
            cliente.emplace(ClienteTransporteTeste(sefaz, modelo));
            c.cliente = &*cliente;
            c.pastaSchemas = modelo == ModeloTransporte::CTe ? PastaSchemasCteTeste() : PastaSchemasMdfeTeste();
            c.cte.urlQrCode = UrlQrCodeCteTeste();
        };
        // Nothing goes to a printer: the document's key is noted instead, so the length of
        // impressos is the number of printouts.
        f->imprime = [this](const fiscal::ImpressaoTransporte& d, bool) { impressos << d.chave; };
        return f;
    }

    // Folder where the tests look for the settings files, the default log folder and the Schemas
    // folder.
    PastaTeste pasta;
    AutoridadeFiscalTeste sefaz;
    // Declared after sefaz, so it is destroyed before the authority it was built on. Keep that
    // order.
    std::optional<ClienteTransporte> cliente;
    QStringList impressos;
};

// Saving without a company must be refused with a message and leave no file. With LOJA chosen the
// same button writes the file, which is then read back.
TEST_F(DeskServicos, ConfiguracoesSoComEmpresaEmArquivoPrivado) {
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    const QString arquivo = pasta.caminho(QStringLiteral("ZelvarCTeConfig.ini"));
    f->BtnConfigurarClick();
    EXPECT_TRUE(f->PnConfiguracao->isVisible());
    f->BtGravarConfigClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, selecione uma empresa!")));
    EXPECT_FALSE(QFile::exists(arquivo));

    // Choosing the company is what loads its settings into the panel: the certificate notice and
    // the environment checked next come from this step.
    f->CbEmpresa->setCurrentText(QStringLiteral("LOJA"));
    // No certificate yet: the panel says where to choose one.
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("nenhum certificado foi informado")));
    EXPECT_EQ(f->rgTipoAmb->currentIndex(), 1);  // a CT-e without a section: "Homologação"
    f->edtProxySenha->setText(QStringLiteral("senha-proxy"));
    f->edtSmtpHost->setText(QStringLiteral("smtp.local"));
    SalvaCaptura(f, QStringLiteral("cte-configuracao"));
    f->BtGravarConfigClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, configurações salvas!")));
    ASSERT_TRUE(QFile::exists(arquivo));
    // Keeps the two read bits of group and others and expects neither. A file of mode 0600 leaves
    // an empty set, while 0644 would leave both bits and fail. The file holds what was typed on
    // the panel, a proxy password among it.
    EXPECT_EQ(QFile::permissions(arquivo) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(f->edtProxySenha->echoMode(), QLineEdit::Password);
    // Read back through the settings reader and not from the screen, so it proves what the file
    // holds under the company's section.
    EXPECT_EQ(fiscal::LeConfiguracaoTransporte(TipoTransporte::CTe, arquivo, QStringLiteral("LOJA")).emailHost,
              QStringLiteral("smtp.local"));
    delete f;
}

// A fresh installation sends nothing of fiscal value: both desks start in
// homologation, and their documents go so, until someone saves
// production; a settings file that says production keeps it.
TEST_F(DeskServicos, InstalacaoNovaComecaEmHomologacaoEArquivoExistenteMantem) {
    // A null ambiente means that no settings file exists; otherwise it is the text after
    // "Ambiente=". In the file "0" is production and "1" homologation, the same numbers as the
    // positions on the panel, and no file must come out as 1.
    const struct {
        const char *classe, *arquivo, *ambiente;
        int indice;
    } casos[] = {{"TFormCTe", "ZelvarCTeConfig.ini", nullptr, 1},  {"TFormCTe", "ZelvarCTeConfig.ini", "0", 0},
                 {"TFormCTe", "ZelvarCTeConfig.ini", "1", 1},      {"TFormMDFe", "ZelvarMDFeConfig.ini", nullptr, 1},
                 {"TFormMDFe", "ZelvarMDFeConfig.ini", "0", 0}};
    for (const auto& c : casos) {
        // A null pointer may not be appended to a std::string, so the case without a file gets its
        // own words.
        SCOPED_TRACE(std::string(c.classe) + " Ambiente=" + (c.ambiente ? c.ambiente : "(sem arquivo)"));
        const QString arquivo = pasta.caminho(QString::fromLatin1(c.arquivo));
        // The folder serves all the cases, so a file written by one case would otherwise be read
        // by the next that expects none.
        QFile::remove(arquivo);
        // The file has to be there before the company is chosen. For the second case it reads
        // "[LOJA]" and then "Ambiente=0", which the panel must show as "Produção".
        if (c.ambiente)
            pasta.escreve(QString::fromLatin1(c.arquivo), QByteArray("[LOJA]\nAmbiente=") + c.ambiente + "\n");
        TFormTransporte* f = abre(QString::fromLatin1(c.classe));
        ASSERT_NE(f, nullptr);
        f->BtnConfigurarClick();
        f->CbEmpresa->setCurrentText(QStringLiteral("LOJA"));
        // Compared by text, so that a change in the order of the two options cannot pass
        // unnoticed.
        EXPECT_EQ(f->rgTipoAmb->currentText(), c.indice == 1 ? QStringLiteral("Homologação") : QStringLiteral("Produção"));
        delete f;
    }
    // Sent from a desk no one has set up: the document and its record say homologation.
    QFile::remove(pasta.caminho(QStringLiteral("ZelvarCTeConfig.ini")));
    // The settings panel is not opened this time, so the environment comes from the desk's default
    // alone and not from a choice made on the panel.
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    f->btnCriarEnviarClick();
    // A send that stops early explains itself in a dialog, so the dialogs are printed when no
    // request arrived. The assertion is fatal because first() needs a non-empty list.
    ASSERT_FALSE(sefaz.requisicoes().isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
    // Homologation has two codes: position 1 on the panel and in the file, but 2 in the document's
    // tpAmb. Reading both the XML and the stored record catches a mix-up between them.
    EXPECT_TRUE(sefaz.requisicoes().first().xml.contains("<tpAmb>2</tpAmb>"));
    EXPECT_EQ(banco().consulta(QStringLiteral("select ambiente from danfecte")).value(0), QStringLiteral("Homologação"));
    delete f;
}

// The settings panel keeps the mail's subject, security and body, the logo
// and (MDF-e) the stretched logo and the schemas folder, and shows the
// issuer of the chosen company; the MDF-e follows its first record's company.
TEST_F(DeskServicos, PainelGuardaEmailLogoEPastasEMostraOEmitente) {
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    QStringList titulos;
    // Takes the place of the file dialog and notes its title. Asked for a folder it returns an
    // empty text, as if cancelled; asked for a file it returns the logo's path.
    f->escolheCaminho = [&titulos](const QString& titulo, const QString&, bool pasta) {
        titulos << titulo;
        return pasta ? QString() : QStringLiteral("/opt/loja/logo.bmp");
    };
    f->BtnConfigurarClick();
    f->CbEmpresa->setCurrentText(QStringLiteral("LOJA"));
    // Finds the issuer fields by object name. A field that isn't found gives a marker text, so the
    // comparison fails with a readable value instead of following a null pointer.
    const auto emitente = [f](const char* nome) {
        auto* e = f->PnConfiguracao->findChild<QLineEdit*>(QString::fromLatin1(nome));
        return e ? e->text() : QStringLiteral("<sem campo>");
    };
    // Nobody types these values: they are the company row of the setup, loaded by the choice of
    // LOJA.
    EXPECT_EQ(emitente("EdtEmitCnpj"), QStringLiteral("12345678000195"));
    EXPECT_EQ(emitente("EdtEmitRazaoSocial"), QStringLiteral("TRANSPORTES DE TESTE LTDA"));
    EXPECT_EQ(emitente("EdtEmitUf"), QStringLiteral("BA"));
    // The log folder is filled in without being typed. It is saved with the rest and comes back
    // below as pathSalvar.
    EXPECT_EQ(f->edtPathLogs->text(), pasta.caminho(QStringLiteral("cte")));
    auto* abas = f->PnConfiguracao->findChild<QTabWidget*>();
    ASSERT_NE(abas, nullptr);
    abas->setCurrentIndex(1);
    SalvaCaptura(f, QStringLiteral("cte-configuracao-emitente"));
    f->findChild<QPushButton*>(QStringLiteral("sbtnLogoMarca"))->click();
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Selecione o Logo")});
    f->edtEmailAssunto->setText(QStringLiteral("XML do CT-e"));
    f->cbEmailSSL->setChecked(true);
    f->mmEmailMsg->setPlainText(QStringLiteral("Segue o XML.\nAtenciosamente"));
    abas->setCurrentIndex(abas->count() - 1);
    SalvaCaptura(f, QStringLiteral("cte-configuracao-email"));
    f->BtGravarConfigClick();
    const QString arquivoCte = pasta.caminho(QStringLiteral("ZelvarCTeConfig.ini"));
    const fiscal::ConfiguracaoTransporte cte = fiscal::LeConfiguracaoTransporte(TipoTransporte::CTe, arquivoCte, QStringLiteral("LOJA"));
    EXPECT_EQ(cte.logoMarca, QStringLiteral("/opt/loja/logo.bmp"));
    EXPECT_EQ(cte.assunto, QStringLiteral("XML do CT-e"));
    EXPECT_TRUE(cte.ssl);
    // The mail body is stored line by line: the text typed with one line break returns as a list
    // of two entries.
    EXPECT_EQ(cte.mensagem, (QStringList{QStringLiteral("Segue o XML."), QStringLiteral("Atenciosamente")}));
    EXPECT_EQ(cte.pathSalvar, pasta.caminho(QStringLiteral("cte")));
    delete f;

    // The manifest must exist before the desk opens, because the desk takes its company from the
    // first record. That is why the next check finds LOJA although the test chose nothing.
    banco().executa(QStringLiteral("insert into danfemdfe (id_mdfe, empresa, serie, autorizacao) values (1,'LOJA','1','')"));
    f = abre(QStringLiteral("TFormMDFe"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CbEmpresa->currentText(), QStringLiteral("LOJA"));
    // An empty path is a cancelled choice. The desk must then say so and fall back to its default
    // schemas folder, whose path ends in mdfe-3.00.
    f->escolheCaminho = [](const QString&, const QString&, bool) { return QString(); };
    apresentador_.limpa();
    f->findChild<QPushButton*>(QStringLiteral("sbPathSchemas"))->click();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, nenhuma pasta foi selecionada, será definida a padrão[")));
    EXPECT_TRUE(f->edtPathSchemas->text().endsWith(QStringLiteral("mdfe-3.00"))) << f->edtPathSchemas->text().toStdString();
    f->ckExpandirLogo->setChecked(true);
    f->BtGravarConfigClick();
    EXPECT_TRUE(fiscal::LeConfiguracaoTransporte(TipoTransporte::MDFe, pasta.caminho(QStringLiteral("ZelvarMDFeConfig.ini")),
                                                 QStringLiteral("LOJA"))
                    .expandirLogo);
    delete f;
}

// The desk says where its schema package must be when it is not there;
// it fetches and unpacks nothing.
TEST_F(DeskServicos, SemOsSchemasInstaladosDizOndeDevemEstar) {
    // For each desk, the schema folder it expects and the file inside it whose presence ends the
    // warning.
    const struct {
        const char *classe, *pasta, *marcador;
    } casos[] = {{"TFormCTe", "Schemas/cte-4.00", "cte_v4.00.xsd"}, {"TFormMDFe", "Schemas/mdfe-3.00", "enviMDFe_v3.00.xsd"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classe);
        // The whole text is built, path included, because contains() on the list of texts below
        // matches entire messages and not fragments.
        const QString aviso = QStringLiteral("ANA, é necessário a existência da pasta de schemas atualizado no seguinte caminho:") +
                              pasta.caminho(QString::fromLatin1(c.pasta));
        apresentador_.limpa();
        // The form is deleted without being shown: the check for the schemas belongs to its
        // creation, and abre would add nothing to it.
        delete CriaFormulario(QString::fromLatin1(c.classe));
        EXPECT_TRUE(apresentador_.textos().contains(aviso)) << apresentador_.textos().join(u'\n').toStdString();
        // The folder must still not exist after the warning, which proves that the desk created
        // nothing.
        EXPECT_FALSE(QFileInfo::exists(pasta.caminho(QString::fromLatin1(c.pasta))));
        // A bare schema element is enough here, since the desk looks at this point for the file
        // and not for usable rules. With it in place a new form must stay silent.
        pasta.escreve(QString::fromLatin1(c.pasta) + u'/' + QString::fromLatin1(c.marcador), QByteArray("<xs:schema/>"));
        apresentador_.limpa();
        delete CriaFormulario(QString::fromLatin1(c.classe));
        EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("pasta de schemas")));
    }
}

// An unexpected error of a desk action is shown and logged, and stays in
// the desk.
TEST_F(DeskServicos, ErroInesperadoDeUmaAcaoEMostradoERegistrado) {
    TFormTransporte* f = abre(QStringLiteral("TFormMDFe"));
    ASSERT_NE(f, nullptr);
    // The exception starts inside the context hook, which the status button reaches. Qt does not
    // support exceptions that leave a slot, so the desk has to catch it within the action.
    f->ajustaContexto = [](fiscal::ContextoTransporte&) { throw std::runtime_error("falhou a leitura "); };
    auto* status = f->findChild<QPushButton*>(QStringLiteral("btnStatusServ"));
    ASSERT_NE(status, nullptr);
    apresentador_.limpa();
    status->click();
    // Exactly one dialog: the error is neither swallowed nor shown twice. The assertion is fatal
    // because the lines below read the first entry.
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    // The exception text ends in a blank, yet the dialog must show it without one; an exact
    // comparison proves the trimming.
    EXPECT_EQ(apresentador_.pedidos()[0].texto, QStringLiteral("ANA, aconteceu o seguinte erro: \r\nfalhou a leitura"));
    EXPECT_EQ(apresentador_.pedidos()[0].tempoResposta, 15);
    // The log keeps more than the dialog does: the operation's name and the exception's type in
    // front of its text.
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("mdfe-erro")));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("std::runtime_error - falhou a leitura")));
    delete f;
}

// The first click authorises and prints. The second finds the document authorised, so neither
// another printout nor another CT-e message may follow.
TEST_F(DeskServicos, EnviaAutorizaImprimeERecusaSegundoEnvio) {
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->Lista.vazio());
    f->btnCriarEnviarClick();
    EXPECT_EQ(banco().consulta(QStringLiteral("select autorizacao from danfecte")).value(0), QStringLiteral("Autorizado"));
    ASSERT_EQ(impressos.size(), 1);
    // An access key has 44 digits, so the length shows that a full key reached the printing step.
    EXPECT_EQ(impressos.first().size(), 44);
    EXPECT_FALSE(f->MemoResp->toPlainText().isEmpty());
    SalvaCaptura(f, QStringLiteral("cte-desk-servicos"));

    apresentador_.limpa();
    // The answers are prepared before the click, because the dialogs open while it is being
    // handled. The OK meets the notice that the CT-e is already authorised; the NAO declines what
    // is asked next, so impressos stays at one.
    apresentador_.responde(QStringLiteral("OK"));
    apresentador_.responde(QStringLiteral("NAO"));
    f->btnCriarEnviarClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("já está autorizado")));
    EXPECT_EQ(impressos.size(), 1);
    // The authority may have received other messages as well, so only those of kind "CTe" are
    // counted. The comparison adds 1 or 0 for each request.
    int envios = 0;
    for (const auto& r : sefaz.requisicoes()) envios += r.mensagem == u"CTe";
    EXPECT_EQ(envios, 1);
    delete f;
}

// EPEC from the desk's own controls: the settings panel's emission form
// "4 = EPEC" with its reason and time, saved; "Gerar e enviar" registers the
// EPEC at the contingency authority and prints the DACTE of the pending
// CT-e; back on "1 = Normal", the same button delivers that CT-e.
TEST_F(DeskServicos, EpecPelasConfiguracoesEDepoisEnvioNormal) {
    // The EPEC names the service taker: the fixture's sender.
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    // Clicks a button by object name, as the person would, and lets pending events run. An ASSERT
    // inside a lambda needs it to return void and leaves the lambda alone, so a wrong name is
    // reported but the test goes on.
    const auto clica = [f](const char* nome) {
        auto* b = f->findChild<QPushButton*>(QString::fromLatin1(nome));
        ASSERT_NE(b, nullptr) << nome;
        b->click();
        QApplication::processEvents();
    };
    clica("BtnConfigurar");
    ASSERT_TRUE(f->PnConfiguracao->isVisible());
    f->CbEmpresa->setCurrentText(QStringLiteral("LOJA"));
    f->rgTipoAmb->setCurrentIndex(1);
    f->rgFormaEmissao->setCurrentText(QStringLiteral("4 = EPEC"));
    // The position in the list is not the emission code: "4 = EPEC" is the second entry, position
    // 1. The check also proves that the text set above was found in the list.
    ASSERT_EQ(f->rgFormaEmissao->currentIndex(), 1);
    f->EdtMotivoContingencia->setText(QStringLiteral("SEFAZ autorizadora fora do ar"));
    // Five minutes ago, so the contingency has already begun when the send runs. The text follows
    // the day-first format used by the field.
    f->EdtDataHoraContingencia->setText(QDateTime::currentDateTime().addSecs(-300).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    clica("BtGravarConfig");
    SalvaCaptura(f, QStringLiteral("cte-configuracao-epec"));
    f->PnConfiguracao->hide();

    apresentador_.limpa();
    clica("btnCriarEnviar");
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("EPEC registrado pela SVC")))
        << apresentador_.textos().join(u'\n').toStdString();
    // One request in all: while EPEC is chosen, the event is sent and the CT-e itself is not.
    ASSERT_EQ(sefaz.requisicoes().size(), 1);
    EXPECT_EQ(sefaz.requisicoes().first().caminho, QByteArray("/SVC-RecepcaoEvento"));
    EXPECT_TRUE(sefaz.requisicoes().first().xml.contains("<tpEvento>110113</tpEvento>"));
    // EPEC does not authorise the document. It remains pending, to be delivered by the normal send
    // further down.
    EXPECT_EQ(banco().consulta(QStringLiteral("select autorizacao from danfecte")).value(0), QStringLiteral("Pendente"));
    // Kept for the second half: the normal send must deliver this very document under the same
    // key, not create a new one.
    const QString chave = banco().consulta(QStringLiteral("select CHV_CTe from danfecte")).value(0);
    EXPECT_EQ(impressos, QStringList{chave});  // the DACTE that travels with the cargo

    clica("BtnConfigurar");
    f->rgFormaEmissao->setCurrentText(QStringLiteral("1 = Normal"));
    clica("BtGravarConfig");
    f->PnConfiguracao->hide();
    clica("btnCriarEnviar");
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(autorizacao,'|',CHV_CTe) from danfecte")).value(0),
              QStringLiteral("Autorizado|") + chave);
    ASSERT_EQ(sefaz.requisicoes().size(), 2);
    EXPECT_EQ(sefaz.requisicoes().last().mensagem, QStringLiteral("CTe"));
    // The panel says "1 = Normal" by now, but the CT-e was issued under EPEC. The emission type is
    // part of the access key, so changing it to 1 would change the key that the EPEC registered
    // and the printed DACTE carries.
    EXPECT_TRUE(sefaz.requisicoes().last().xml.contains("<tpEmis>4</tpEmis>"));
    delete f;
}

// A registered cancellation offers the event's printout.
TEST_F(DeskServicos, CancelamentoRegistradoOfereceImprimirOEvento) {
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    f->btnCriarEnviarClick();
    // The cancellation needs an authorised CT-e, so the test stops here if the send did not give
    // one.
    ASSERT_EQ(banco().consulta(QStringLiteral("select autorizacao from danfecte")).value(0), QStringLiteral("Autorizado"));
    QList<fiscal::EventoImpressao> eventos;
    // Collects the event printouts in place of printing them. The list is local to the test, so
    // the form is deleted before it goes.
    f->imprimeEvento = [&eventos](const fiscal::EventoImpressao& e) { eventos << e; };
    f->btnCancNFClick();
    f->EdMotivoCancelamento->setPlainText(QStringLiteral("Erro na digitação do valor"));
    apresentador_.limpa();
    // Two answers for one click: OK, then SIM to the question about printing the event. With NAO
    // in the second place the eventos list would stay empty.
    apresentador_.responde(QStringLiteral("OK"));
    apresentador_.responde(QStringLiteral("SIM"));
    f->CancelamentoSigaClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Deseja imprimir este evento?")));
    ASSERT_EQ(eventos.size(), 1);
    // 110111 is the cancellation event, as 110113 is the EPEC.
    EXPECT_EQ(eventos[0].tpEvento, QStringLiteral("110111"));
    EXPECT_EQ(eventos[0].chave, banco().consulta(QStringLiteral("select chv_cte from danfecte")).value(0));
    EXPECT_EQ(banco().consulta(QStringLiteral("select autorizacao from danfecte")).value(0), QStringLiteral("Cancelado"));
    delete f;
}

// The label follows the text while it is typed, and a short reason is refused on the desk itself,
// before a request goes out.
TEST_F(DeskServicos, CancelamentoContaCaracteresERecusaMotivoCurto) {
    TFormTransporte* f = abre(QStringLiteral("TFormCTe"));
    ASSERT_NE(f, nullptr);
    f->btnCancNFClick();
    EXPECT_TRUE(f->PnCancelamento->isVisible());
    f->EdMotivoCancelamento->setPlainText(QStringLiteral("curto"));
    EXPECT_EQ(f->LbCaracteresCancelar->text(), QStringLiteral("Caracteres digitados: 5, Não atingiu o mínimo obrigatório de 15"));
    f->CancelamentoSigaClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("mínimo 15 caracteres")));
    // The refusal must come before the send: the authority has received nothing.
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());
    f->EdMotivoCancelamento->setPlainText(QStringLiteral("Erro na digitação do valor"));
    // The text has 26 characters but 28 bytes in UTF-8, because ç and ã take two each. The
    // expected 26 shows that characters are counted, not bytes. The limit of 15 is passed, so the
    // label's second half changes.
    EXPECT_EQ(f->LbCaracteresCancelar->text(), QStringLiteral("Caracteres digitados: 26, mínimo obrigatório já foi atingindo"));
    delete f;
}

// The MDF-e's send shows its steps in the progress window, which closes
// however the send ends.
TEST_F(DeskServicos, EnvioDoMDFeMostraPassosNaJanelaDeProgresso) {
    // The tables a manifest reads beyond those of the common setup: drivers, seals, vehicles,
    // trailers, referenced notes, tolls, route and places.
    const auto declaracoes = DeclaracoesDasListas({&DeclaracoesUsuarios(), &DeclaracoesTransporte()});
    for (const char* t : {"condutores", "lacres", "veiculofiscal", "relacaoreboque", "unidadetransportecarga", "notareferencia",
                          "valepedagio", "ufpercurso", "localcargadescarga", "autorizadownload"})
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoEntre(declaracoes, QString::fromLatin1(t)))) << t;
    const auto sql = [this](const char* t) { banco().executa(QString::fromUtf8(t)); };
    // The setup leaves the company without an MDF-e series.
    sql("update empresa set seriemdfe='1'");
    sql("insert into cidade (cidade, cidadecodigo) values ('RECIFE','2611606')");
    sql("insert into danfemdfe (id_mdfe, empresa, serie, id_veiculo, uf, ufdescarregamento, rntrc, emitprestaservicotransp, "
        "modalidade, valortotalcarga, undmedidapeso, pesototalcarga) values (1,'LOJA','1',1,'BA','PE','12345678',"
        "'Transportadora','Rodoviário',1500,'KG',1200)");
    sql("insert into VeiculoFiscal (id_veiculo, tipoveiculo, placa, tarakg, capacidadekg, tiporodado, tipocarroceria, uf) "
        "values (1,'Veículo Tração','ABC1234',8000,20000,'Cavalo mecânico','Fechada/Baú','BA')");
    sql("insert into condutores (id_tabela, tipo, nome, Cpf) values (1,'MDFe','JOSE','529.982.247-25')");
    // The recno values are given explicitly because the referenced note below points at one of
    // them. Place 10 is the loading ('C') in SALVADOR and place 11 the unloading ('D') in RECIFE.
    sql("insert into localcargadescarga (recno, id_tabela, tipo, cargadescarga, cidade, uf) values "
        "(10,1,'MDFe','C','SALVADOR','BA'),(11,1,'MDFe','D','RECIFE','PE')");
    // Here id_tabela is 11, the recno of the unloading place, and not the manifest's id 1: a
    // referenced note hangs on the municipality where it is unloaded.
    sql("insert into notareferencia (id_tabela, tipo, id_referencia, chave) values "
        "(11,'MDFe',150,'29261212345678000195550010000000011000000010')");
    QStringList passos;
    // Notes each step as "action|title|text|maximum". The current position, the unnamed number, is
    // left out so that the expected texts do not depend on it.
    JanelaProgressoGancho = [&passos](const QString& titulo, const QString& acao, const QString& texto, int, int maximo) {
        passos << acao + u'|' + titulo + u'|' + texto + u'|' + QString::number(maximo);
    };
    TFormTransporte* f = abre(QStringLiteral("TFormMDFe"));
    ASSERT_NE(f, nullptr);
    // The hook set by abre is copied and called first, and the extra setting follows. Assigning a
    // new hook without it would lose the test client, certificate and schemas.
    const auto ajuste = f->ajustaContexto;
    f->ajustaContexto = [ajuste](fiscal::ContextoTransporte& c) {
        ajuste(c);
        c.versaoDf = 1;
    };
    ASSERT_FALSE(f->Lista.vazio());
    f->btnCriarEnviarClick();
    // The hook is global and refers to the local list, so it is removed before that list goes out
    // of scope.
    JanelaProgressoGancho = nullptr;
    EXPECT_EQ(banco().consulta(QStringLiteral("select autorizacao from danfemdfe")).value(0), QStringLiteral("Autorizado"));
    // Fatal, because first() and last() below need entries: at least an opening, a step and a
    // closing.
    ASSERT_GE(passos.size(), 3);
    EXPECT_EQ(passos.first(), QStringLiteral("criar|Gerando MDFe...|Gerando MDFe...|7"));
    // The maximum belongs to the step and not to the window: the window opens with 7, and this
    // step is reported with 1.
    EXPECT_TRUE(passos.contains(QStringLiteral("andamento|Gerando MDFe...|Iniciando envio...|1")));
    // The last thing noted must be the closing, so no step is reported after the window has gone.
    EXPECT_TRUE(passos.last().startsWith(QStringLiteral("fechar|")));
    delete f;
}

// Turns a UTF-8 literal into a QString. The texts of these tests have accents, bullets and the ›
// sign, which fromLatin1 would garble.
QString Q(const char* t) { return QString::fromUtf8(t); }

// Fixture for documents typed half done. It adds the tables of both desks, leaves known gaps in
// the register data and answers the pick lists and registration windows itself, so a test can go
// from an empty document to an authorised one through the desk's own buttons. Its helpers click,
// type, read the list of gaps and check the stored XML.
class DeskLacunas : public DeskServicos {
protected:
    void SetUp() override {
        DeskServicos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The function returns an error text, and an empty one means that the tables were created.
        ASSERT_EQ(CriaTabelasDesksTransporte(), QString());
        // The company is complete but for its RNTRC, which the CT-e takes from it.
        sql(Q("update empresa set rntrc='', seriemdfe='1'"));
        sql(Q("insert into cidade (cidade, cidadecodigo) values ('RECIFE','2611606')"));
        // A plate typed with its dash: the layout takes letters and digits only.
        sql(Q("insert into veiculofiscal (id_veiculo, tipoveiculo, placa, tarakg, capacidadekg, tiporodado, tipocarroceria) "
              "values (1,'Veículo Tração','ABC-1234',8000,20000,'Cavalo mecânico','Fechada/Baú')"));
        // The member is read at the moment of the F3, so a test sets respostaF3_ just before the
        // key or button that opens the search, and may change it between two searches.
        PesquisaF3Gancho = [this](const ArgumentosPesquisaF3&) { return respostaF3_; };
        // The parties' pick list opens on entry; here the name is typed.
        PesquisaComboGancho = [](const ArgumentosPesquisaCombo&) {};
        // The registration window stands here as what it stores for the
        // key and kind its opener is given.
        RegistraFormulario(Q("TTabelasAdmin"), [] { return new QWidget; });
        // The three entries share one handler, which branches on p.entrada. Their arguments begin
        // with the owner's id and its kind ('CTe' or 'MDFe'), and the row inserted under that pair
        // is what the desk finds when it reads its lists again.
        for (const char* nome : {"EditarCondutores", "Editarlocalcargadescarga", "EditarReferenciada"})
            RegistraEntrada(Q("TTabelasAdmin"), QString::fromLatin1(nome), [this](QWidget* w, const PedidoEntrada& p) {
                const QStringList& a = p.argumentos;
                // The third argument tells the kind of place: 'C' stores SALVADOR/BA as the
                // loading, and another value stores RECIFE/PE as the unloading. value(2) gives an
                // empty text when there is no such argument, so reading it does no harm in the
                // other entries.
                const bool carga = a.value(2) == u"C";
                if (p.entrada == u"EditarCondutores")
                    sql(Q("insert into condutores (id_tabela, tipo, nome, Cpf) values (%1,'%2','JOSE MOTORISTA',"
                          "'52998224725')")
                            .arg(a.value(0), a.value(1)));
                else if (p.entrada == u"EditarReferenciada")
                    sql(Q("insert into notareferencia (id_tabela, tipo, id_referencia, chave) values (%1,'%2',900,"
                          "'29261212345678000195550010000000011000000010')")
                            .arg(a.value(0), a.value(1)));
                else
                    sql(Q("insert into localcargadescarga (id_tabela, tipo, cargadescarga, cidade, uf) values "
                          "(%1,'%2','%3','%4','%5')")
                            .arg(a.value(0), a.value(1), a.value(2), carga ? Q("SALVADOR") : Q("RECIFE"),
                                 carga ? Q("BA") : Q("PE")));
                // The opener may still be using the window when the entry returns, so it is freed
                // later by the event loop and not deleted at once.
                w->deleteLater();
            });
    }
    // Both hooks are global, and the F3 one holds a pointer to this fixture, so they are cleared
    // before the object goes.
    void TearDown() override {
        PesquisaF3Gancho = nullptr;
        PesquisaComboGancho = nullptr;
        DeskServicos::TearDown();
    }

    void sql(const QString& s) { banco().executa(s); }
    QString um(const QString& s) { return banco().consulta(s).value(0); }

    // Finds the button by object name in the whole desk. The ASSERT leaves this helper and not the
    // test, so a wrong name shows up as a failure while the caller continues.
    static void clica(TFormTransporte* f, const char* nome) {
        auto* b = f->findChild<QPushButton*>(QString::fromLatin1(nome));
        ASSERT_NE(b, nullptr) << nome;
        b->click();
        QApplication::processEvents();
    }
    // Types into a field of the detail and leaves it, as a person does.
    static void digita(TFormTransporte* f, const char* nome, const QString& texto) {
        // The search is confined to the detail panel, so a control of the same name elsewhere on
        // the desk is not taken.
        auto* w = f->PnDetalhe->findChild<QWidget*>(QString::fromLatin1(nome));
        ASSERT_NE(w, nullptr) << nome;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            Digita(e, texto);
            SaiDoControle(e);
        } else {
            // A control that is not a line edit gets one key press per character: "BA" arrives as
            // B and then A, the way a person picks an entry by typing.
            for (const QChar c : texto) Tecla(w, c.unicode(), QString(c));
        }
    }
    // Writes into the grid's current row, so the row has to be added or selected beforehand. The
    // column is chosen by field name, and a value the grid refuses is reported without ending the
    // test.
    static void celula(GradeDados* g, const char* campo, const QString& texto) {
        g->selecionaColuna(QString::fromLatin1(campo));
        EXPECT_TRUE(g->gravaTextoCelula(texto)) << campo;
    }

    // The messages that list gaps.
    QStringList lacunas() const {
        // The fragment searched for is common to the CT-e and MDF-e wordings and to both ways the
        // sentence ends, so one filter serves all the tests.
        QStringList r;
        for (const QString& t : apresentador_.textos())
            if (t.contains(Q("não foi numerado nem enviado"))) r << t;
        return r;
    }

    // The tab path and the label the message names are on the desk: each
    // step of the path a tab of the one before, the label a text of that
    // page (a label, a box title or a column title).
    static bool naTela(TFormTransporte* f, const QString& caminho, const QString& rotulo) {
        // A path such as "CTe Normal › Inf. Carga" becomes two steps, followed from the detail
        // panel inwards. Two first steps are special: the settings start from their own panel, and
        // the document list has no tabs at all. Hidden pages count too, since findChildren ignores
        // visibility.
        QStringList passos = caminho.split(Q(" › "));
        QWidget* pagina = f->PnDetalhe;
        if (passos.first() == u"Configurações") {
            pagina = f->PnConfiguracao;
            passos.removeFirst();
        } else if (passos.first() == u"Lista de documentos") {
            // In the document list the label is a column title of the grid, so the answer is given
            // here without following tabs.
            for (int c = 0; c < f->DbgNFE->model()->columnCount(); ++c)
                if (f->DbgNFE->model()->headerData(c, Qt::Horizontal).toString() == rotulo) return true;
            return false;
        }
        for (const QString& passo : passos) {
            QList<QTabWidget*> abas = pagina->findChildren<QTabWidget*>();
            // findChildren returns descendants and not the widget itself, so a page that is itself
            // a tab widget is added by hand. Without this its own tabs would not be found.
            if (auto* propria = qobject_cast<QTabWidget*>(pagina)) abas.prepend(propria);
            QWidget* proxima = nullptr;
            // The first tab with the wanted text wins; once proxima is set, the inner condition
            // stops the remaining tab widgets from replacing it.
            for (QTabWidget* t : abas)
                for (int i = 0; i < t->count() && !proxima; ++i)
                    if (t->tabText(i) == passo) proxima = t->widget(i);
            if (!proxima) return false;
            pagina = proxima;
        }
        // A label matches when it is equal or goes on after a space: for "Remetente", the text
        // "Remetente [F3]" passes and "Remetentes" does not.
        for (QLabel* l : pagina->findChildren<QLabel*>())
            if (l->text() == rotulo || l->text().startsWith(rotulo + u' ')) return true;
        for (QGroupBox* b : pagina->findChildren<QGroupBox*>())
            if (b->title() == rotulo) return true;
        for (GradeDados* g : pagina->findChildren<GradeDados*>())
            for (int c = 0; c < g->model()->columnCount(); ++c)
                if (g->model()->headerData(c, Qt::Horizontal).toString() == rotulo) return true;
        return false;
    }

    // The message window over the desk, as the person sees it at 1366×768.
    void capturaMensagem(TFormTransporte* f, const QString& nome) {
        PedidoMensagem p;
        // The loop does not stop at a match, so the last message that lists gaps is the one shown.
        for (const PedidoMensagem& q : apresentador_.pedidos())
            if (q.texto.contains(Q("não foi numerado nem enviado"))) p = q;
        // A maximised window has to return to its normal state before the size set next can take
        // effect.
        f->showNormal();
        f->resize(1366, 768 - 30);
        QApplication::processEvents();
        TDisplayZelvar dialogo(f);
        dialogo.Pergunta(p);
        // Inside the display (the pictures: the test program run on the
        // laptop's, QT_QPA_PLATFORM=offscreen:configfile=tests/support/tela-laptop.json).
        EXPECT_LE(dialogo.width(), 1366);
        EXPECT_LE(dialogo.height(), 768);
        // The size checks above run in any case; the picture is put together only when a folder
        // for captures is set.
        if (PastaCapturas().isEmpty()) return;
        const QImage d = dialogo.grab().toImage();
        QImage tela = f->grab().toImage();
        QPainter pintor(&tela);
        // Centres the dialog on the desk's picture: a dialog 800 wide on a picture 1366 wide
        // starts at (1366 - 800) / 2 = 283.
        pintor.drawImage((tela.width() - d.width()) / 2, (tela.height() - d.height()) / 2, d);
        pintor.end();
        SalvaCaptura(tela, nome);
    }

    // The stored document against the published schema, by xmllint.
    static int xmllint(const QByteArray& xml, const QString& xsd) {
        // The folder and the document in it vanish when the function returns, so xmllint has to
        // finish before that. The result is 0 for a valid document, -1 when the file could not be
        // written or xmllint did not start or finish, and otherwise xmllint's own exit code.
        QTemporaryDir pasta;
        QFile f(pasta.filePath(Q("doc.xml")));
        if (!f.open(QIODevice::WriteOnly)) return -1;
        f.write(xml);
        // Closing writes out what is still buffered; the other process could otherwise read a cut
        // document.
        f.close();
        QProcess p;
        p.start(Q("xmllint"), {Q("--noout"), Q("--schema"), xsd, f.fileName()});
        if (!p.waitForFinished(30000)) return -1;
        // The validator's complaints are added to the test's output here, because the caller sees
        // nothing but the number.
        if (p.exitCode() != 0) ADD_FAILURE() << p.readAllStandardError().toStdString();
        return p.exitCode();
    }

    // The detail saved and left, the send lists no gap and the authority
    // authorises: the stored XML (its signed document).
    QByteArray gravaEEnviaAutorizado(TFormTransporte* f, const QString& tabela) {
        // The order matters: the detail is saved and left first, so that the send reads the stored
        // values, and the dialogs are cleared just before the click, so that the gaps listed by an
        // earlier send are not counted again.
        clica(f, "btnSalvarDetalhe");
        clica(f, "btnSaidaConfig");
        apresentador_.limpa();
        clica(f, "btnCriarEnviar");
        EXPECT_TRUE(lacunas().isEmpty()) << lacunas().join(u'\n').toStdString();
        // The newest row is the document under test. In the test that adds a CT-e, the table also
        // holds the one from the setup.
        EXPECT_EQ(um(Q("select autorizacao from %1 order by recno desc limit 1").arg(tabela)), Q("Autorizado"))
            << apresentador_.textos().join(u'\n').toStdString();
        return um(Q("select xml from %1 order by recno desc limit 1").arg(tabela)).toUtf8();
    }

    // One expected gap: the tab path, the label that must exist on that page, and the words of the
    // message. The label and the words are kept apart because the message adds the reason after
    // the label.
    struct Lacuna {
        const char* aba;
        const char* campo;
        const char* linha;  // as the message shows it, after the bullet
    };
    // Checks that the send gave a single message with the expected opening, that each expected gap
    // stands on the line of its own tab, and that the tab and label named there exist on the desk.
    // Gaps beyond the expected ones are not reported.
    void confereMensagem(TFormTransporte* f, const QString& inicio, const std::vector<Lacuna>& esperadas) {
        const QStringList msgs = lacunas();
        ASSERT_EQ(msgs.size(), 1) << apresentador_.textos().join(Q("\n----\n")).toStdString();
        const QString& m = msgs.first();
        EXPECT_TRUE(m.startsWith(inicio)) << m.toStdString();
        for (const Lacuna& l : esperadas) {
            SCOPED_TRACE(l.linha);
            // On its tab's line.
            const int aba = m.indexOf(Q("\n• ") + Q(l.aba) + Q(" › "));
            ASSERT_GE(aba, 0) << m.toStdString();
            // Cuts out the one line of that tab, without the line break before it. With the break
            // at 20 and the next one at 70, it takes 70 - 20 - 1 = 49 characters from position 21.
            // A gap listed under another tab therefore does not pass.
            const QString linha = m.mid(aba + 1, m.indexOf(u'\n', aba + 1) - aba - 1);
            EXPECT_TRUE(linha.contains(Q(l.linha))) << linha.toStdString();
            EXPECT_TRUE(naTela(f, Q(l.aba), Q(l.campo))) << l.aba << " / " << l.campo;
        }
    }

    // What the next F3 search returns; empty until a test sets it.
    QString respostaF3_;
};

// A new CT-e is saved with little more than its company, and the send must list all its gaps in
// one message. The same document is then completed through the controls the message named, and
// sent.
TEST_F(DeskLacunas, CteIncompletoListaTudoDeUmaVezECompletadoNaTelaPassaNoEsquema) {
    TFormTransporte* f = abre(Q("TFormCTe"));
    ASSERT_NE(f, nullptr);
    respostaF3_ = Q("LOJA");
    clica(f, "btnIncluir");
    clica(f, "btnSalvarDanfe");
    ASSERT_TRUE(f->PnDetalhe->isVisible());
    clica(f, "btnSaidaConfig");

    apresentador_.limpa();
    clica(f, "btnCriarEnviar");
    // The RNTRC is among the gaps because the fixture blanked the company's. The sender is named
    // as the taker although no taker type was chosen, since the sender is the default.
    confereMensagem(f, Q("ANA, o CT-e não foi numerado nem enviado: o leiaute 4.00 exige o que falta abaixo."),
                    {{"Lista de documentos", "Natureza [F3]", "Natureza [F3]: em branco"},
                     {"Dados › Dados CTe", "Cidade início", "Cidade início: em branco"},
                     {"Dados › Dados CTe", "UF início", "UF início: em branco"},
                     {"Dados › Dados CTe", "Cidade fim", "Cidade fim: em branco"},
                     {"Dados › Dados CTe", "UF fim", "UF fim: em branco"},
                     {"Rodoviário › Dados Gerais", "RNTRC", "RNTRC: em branco"},
                     {"Dados › Dados CTe", "Valor da prestação", "Valor da prestação: em branco ou zero"},
                     {"Dados › Tomador/Remetente/Expedidor/Recebedor/Destinatário", "Remetente",
                      "Remetente: em branco, e é o tomador do serviço"},
                     {"CTe Normal › Inf. Carga", "Produto predominante", "Produto predominante: em branco"},
                     {"CTe Normal › Inf. Carga", "Quantidades da carga", "Quantidades da carga: nenhuma linha"}});
    capturaMensagem(f, Q("cte-lacunas-antes-do-envio"));
    // Neither this CT-e nor the one from the setup may have a number, and the counters checked
    // next must not have moved: the list of gaps comes before the numbering.
    EXPECT_EQ(um(Q("select count(*) from danfecte where nf is not null and nf<>''")), Q("0"));
    EXPECT_EQ(um(Q("select concat(NumCTe,'|',NumMDFe) from contador")), Q("0|0"));
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());

    // Filled in where the message says.
    f->DbgNFE->focaGrade();
    // The F3 acts on the selected column, so natureza is selected and the answer set before the
    // key is pressed.
    f->DbgNFE->selecionaColuna(Q("natureza"));
    respostaF3_ = Q("5353");
    Tecla(f->DbgNFE, Qt::Key_F3);
    clica(f, "Detalhar");
    ASSERT_TRUE(f->PnDetalhe->isVisible());
    digita(f, "Dbcidade", Q("SALVADOR"));
    digita(f, "DbCombouf", Q("BA"));
    digita(f, "Dbcidadedescarregamento", Q("FEIRA DE SANTANA"));
    digita(f, "DbComboufdescarregamento", Q("BA"));
    digita(f, "Dbvalorprestacao", Q("350,00"));
    digita(f, "DbEdFantasiaRemetente", Q("REMET"));
    digita(f, "Dbrntrc", Q("12345678"));
    digita(f, "Dbpropred", Q("MOVEIS"));
    clica(f, "ImgIncluirInfQtdeCarda");
    // The grid is fetched after the click that adds a row, and the three cells go into that row.
    // The save click below then stores it; until then the quantity exists on the screen alone.
    GradeDados* q = f->GradeFilha(fiscal::ListaTransporte::InfQtdeCarga);
    ASSERT_NE(q, nullptr);
    celula(q, "cunid", Q("KG"));
    celula(q, "tpmed", Q("PESO BRUTO"));
    celula(q, "qcarga", Q("1200"));
    clica(f, "ImfSalvarInfQtdeCarda");
    const QByteArray xml = gravaEEnviaAutorizado(f, Q("danfecte"));
    // The setup's CT-e has id 1, so id 2 shows that the new document was the one sent and the
    // older one stayed as it was.
    EXPECT_EQ(um(Q("select id_cte from danfecte where autorizacao='Autorizado'")), Q("2"));
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_EQ(xmllint(xml, PastaSchemasCteTeste() + Q("/cte_v4.00.xsd")), 0);
    // Beyond the stored document, the messages that carried it were checked against their schemas
    // by the authority, and the errors are printed if one fails.
    for (const auto& r : sefaz.requisicoes()) EXPECT_TRUE(r.schemaValido) << r.errosSchema.join(u'\n').toStdString();
    delete f;
}

// The CT-e of a shop's first try: the nature of a sale of goods, the
// addressee named as taker but left out, the service charged 0,00 and no
// certificate chosen.  The send lists all four under their tabs and labels
// and takes no number; mended on the desk, the CT-e is authorised and its
// XML passes the published schema.
TEST_F(DeskLacunas, CteDeVendaSemTomadorValorNemCertificadoListaAsLacunasAntesDoNumero) {
    // The nature is registered, so the gap is not an unknown code: 5102 exists but is no CFOP for
    // a transport service.
    sql(Q("insert into natureza (codigo, descricao) values ('5102','VENDA DE MERCADORIA')"));
    // Naming the addressee as the taker moves the demand: the addressee is now required, while the
    // sender of the setup is still filled in and is not a gap.
    sql(Q("update danfecte set natureza='5102', tipotomador='Destinatário', valorprestacao=0"));
    TFormTransporte* f = abre(Q("TFormCTe"));
    ASSERT_NE(f, nullptr);
    const auto ajuste = f->ajustaContexto;
    // The order counts: the usual hook loads the test certificate, and the empty one must replace
    // it afterwards.
    f->ajustaContexto = [ajuste](fiscal::ContextoTransporte& c) {
        ajuste(c);
        c.certificado = CertificadoA1();
    };
    apresentador_.limpa();
    clica(f, "btnCriarEnviar");
    // The opening sentence is longer than in the previous test, naming the signature and the send
    // besides the layout, because the certificate is a gap that the layout knows nothing of.
    confereMensagem(
        f, Q("ANA, o CT-e não foi numerado nem enviado: o leiaute 4.00, a assinatura e o envio exigem o que falta abaixo."),
        {{"Lista de documentos", "Natureza [F3]",
          "Natureza [F3]: «5102» não é um CFOP de prestação de serviço de transporte, que o CT-e exige"},
         {"Dados › Dados CTe", "Valor da prestação", "Valor da prestação: em branco ou zero"},
         {"Dados › Tomador/Remetente/Expedidor/Recebedor/Destinatário", "Destinatário",
          "Destinatário: em branco, e é o tomador do serviço (Tipo do tomador «Destinatário»)"},
         {"Configurações › Certificado", "Arquivo do certificado (.pfx)",
          "Arquivo do certificado (.pfx): nenhum certificado escolhido"}});
    capturaMensagem(f, Q("cte-lacunas-cfop-tomador-valor-certificado"));
    EXPECT_EQ(um(Q("select count(*) from danfecte where nf is not null and nf<>''")), Q("0"));
    EXPECT_EQ(um(Q("select NumCTe from contador")), Q("0"));
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());

    // Mended where the message says; the certificate chosen in the settings.
    f->ajustaContexto = ajuste;
    f->DbgNFE->focaGrade();
    f->DbgNFE->selecionaColuna(Q("natureza"));
    respostaF3_ = Q("5353");
    Tecla(f->DbgNFE, Qt::Key_F3);
    clica(f, "Detalhar");
    ASSERT_TRUE(f->PnDetalhe->isVisible());
    digita(f, "Dbvalorprestacao", Q("350,00"));
    SalvaCaptura(f, Q("cte-dados-valor-da-prestacao"));
    // The taker is now the client registered in the setup, the same one that is the sender; its
    // address and CNPJ come from that register.
    digita(f, "DbEdFantasiaDestinatario", Q("REMET"));
    const QByteArray xml = gravaEEnviaAutorizado(f, Q("danfecte"));
    // Typed as "350,00", the value is stored as 350.00 and goes into the XML with the point and
    // two decimals.
    EXPECT_EQ(um(Q("select valorprestacao from danfecte")), Q("350.00"));
    EXPECT_TRUE(xml.contains("<vTPrest>350.00</vTPrest>")) << xml.toStdString();
    EXPECT_EQ(xmllint(xml, PastaSchemasCteTeste() + Q("/cte_v4.00.xsd")), 0);
    delete f;
}

// The same course for a manifest, whose gaps also lie in another register (the vehicle's plate)
// and in child lists (places, drivers and unloading municipalities).
TEST_F(DeskLacunas, MdfeIncompletoListaTudoDeUmaVezECompletadoNaTelaPassaNoEsquema) {
    TFormTransporte* f = abre(Q("TFormMDFe"));
    ASSERT_NE(f, nullptr);
    const auto ajuste = f->ajustaContexto;
    f->ajustaContexto = [ajuste](fiscal::ContextoTransporte& c) {
        ajuste(c);
        c.versaoDf = 1;
    };
    // A new manifest: its traction vehicle and its company by F3.
    respostaF3_ = Q("1");
    // The first search, opened by adding the manifest, asks for the vehicle and gets its id 1. The
    // answer is changed before the company's F3, or the company would receive the "1" as well.
    clica(f, "btnIncluir");
    f->DbgNFE->selecionaColuna(Q("empresa"));
    respostaF3_ = Q("LOJA");
    Tecla(f->DbgNFE, Qt::Key_F3);
    clica(f, "btnSalvarDanfe");
    ASSERT_TRUE(f->PnDetalhe->isVisible()) << apresentador_.textos().join(u'\n').toStdString();
    clica(f, "btnSaidaConfig");

    apresentador_.limpa();
    clica(f, "btnCriarEnviar");
    // The plate is the one gap that is filled in: its dash makes it invalid, so the message quotes
    // the value instead of calling it blank.
    confereMensagem(
        f, Q("ANA, o MDF-e não foi numerado nem enviado: o leiaute 3.00 exige o que falta abaixo."),
        {{"Dados › Veículo de Tração", "Placa", "Placa: «ABC-1234» não é uma placa"},
         {"Dados › Dados MDFe", "UF carregamento", "UF carregamento: em branco"},
         {"Dados › Dados MDFe", "UF descarregamento", "UF descarregamento: em branco"},
         {"Dados › Carregamento e percurso", "Local de carregamento", "Local de carregamento: nenhum"},
         {"Dados › Condutores e reboques", "Condutores", "Condutores: nenhum"},
         {"Informações de documentos", "Municípios de descarregamento", "Municípios de descarregamento: nenhum"},
         {"Totalizadores", "Valor total da carga", "Valor total da carga: em branco ou zero"},
         {"Totalizadores", "Unidade de peso", "Unidade de peso: em branco"},
         {"Totalizadores", "Peso total da carga", "Peso total da carga: em branco ou zero"}});
    capturaMensagem(f, Q("mdfe-lacunas-antes-do-envio"));
    EXPECT_EQ(um(Q("select count(*) from danfemdfe where nf is not null and nf<>''")), Q("0"));
    EXPECT_EQ(um(Q("select concat(NumCTe,'|',NumMDFe) from contador")), Q("0|0"));
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());

    // The plate in the vehicle register, the rest on the desk.
    sql(Q("update veiculofiscal set placa='ABC1234'"));
    // The detail is opened again after the plate has been changed in the register, and the
    // remaining gaps are closed on the desk.
    clica(f, "Detalhar");
    ASSERT_TRUE(f->PnDetalhe->isVisible());
    digita(f, "DbCombouf", Q("BA"));
    digita(f, "DbComboufdescarregamento", Q("PE"));
    // This button and the next one open registration windows, which the fixture answers by storing
    // the loading place and the driver.
    clica(f, "btnIncluirCarregamento");
    clica(f, "BtnIncluirMotorista");
    // The same button adds at whichever level of the chain is entered: first the unloading
    // municipality, then, one level down, the note referenced under it. The municipality has to
    // exist first, because the note is stored against it.
    f->EntraGradeCadeia(fiscal::NivelCadeia::Descarregamento);
    clica(f, "btnLocalDescarregamento");
    f->EntraGradeCadeia(fiscal::NivelCadeia::Referenciada);
    clica(f, "btnLocalDescarregamento");
    digita(f, "EdtValorCarga", Q("1500"));
    digita(f, "DbComboundmedidapeso", Q("KG"));
    digita(f, "Dbpesototalcarga", Q("1200"));
    const QByteArray xml = gravaEEnviaAutorizado(f, Q("danfemdfe"));
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_EQ(xmllint(xml, PastaSchemasMdfeTeste() + Q("/mdfe_v3.00.xsd")), 0);
    for (const auto& r : sefaz.requisicoes()) EXPECT_TRUE(r.schemaValido) << r.errosSchema.join(u'\n').toStdString();
    delete f;
}

}  // namespace desk_servicos_teste
