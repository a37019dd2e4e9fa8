/*
 * Checks the service invoice screen, first its plain rules on text values and then the whole form
 * against a database, a working folder and a test server playing the national API. The fixture
 * builds the company, a client, products, certificates and settings files, and each test adds its
 * own movement, usually stores the company's settings, opens the form and presses its buttons.
 * Results are read back from four places: the form's fields, the messages shown, the database rows
 * and the requests the server recorded. The order matters: settings are read as the form opens, so
 * they go into the tables first, and messages are cleared just before the action whose texts are
 * checked.
 */
#include "fiscal/AmbienteNotaFiscal.h"
#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/NotaServico.h"
#include "fiscal/telas/NFSEletronica.h"
#include "formularios/RegistroFormularios.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/sys/ArquivoIni.h"
#include "support/CapturaTela.h"
#include "support/CertificadosTeste.h"
#include "support/NfseNacionalTeste.h"
#include "support/SinkSmtp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace fiscal;

namespace nfse_tela {

TEST(NfseRegras, MovementNumberChoosesTablesAndTakerAndTotals) {
    // The prefix counts together with its hyphen: OPOS-1 begins with the letters OP and still
    // expects os and osdet, not the production tables. VN and CP share venda and vendadet, so the
    // tables alone cannot tell a sale from a purchase; that is the job of the fornecedor column.
    const struct {
        const char* numero;
        const char* cabecalho;
        const char* linhas;
        bool fornecedor;
    } casos[] = {{"OS-000012/26", "os", "osdet", false},
                 {"OP-000003/26", "producao", "produtos", false},
                 {"OPOS-1", "os", "osdet", false},
                 {"VN-00000123/26", "venda", "vendadet", false},
                 {"CP-00000007/26", "venda", "vendadet", true}};
    for (const auto& c : casos) {
        const TabelasNfse t = TabelasMovimentoNfse(QString::fromLatin1(c.numero));
        EXPECT_EQ(t.cabecalho, QString::fromLatin1(c.cabecalho)) << c.numero;
        EXPECT_EQ(t.linhas, QString::fromLatin1(c.linhas)) << c.numero;
        EXPECT_EQ(TomadorFornecedorNfse(QString::fromLatin1(c.numero)), c.fornecedor) << c.numero;
    }
    // A taker stored with the state "ex" gives 3 whatever the second state is; two equal states
    // give 1 and two different ones give 2.
    EXPECT_EQ(IdDestinoNfse(QStringLiteral("ex"), QStringLiteral("SC")), u"3");
    EXPECT_EQ(IdDestinoNfse(QStringLiteral("SC"), QStringLiteral("SC")), u"1");
    EXPECT_EQ(IdDestinoNfse(QStringLiteral("PR"), QStringLiteral("SC")), u"2");
    // Zero and negative totals are refused, read with their decimals.
    for (const char* t : {"0", "0.00", "-10.5", "-0.01", ""}) EXPECT_TRUE(TotalRecusadoNfse(QString::fromLatin1(t))) << t;
    // The 0.5 case guards the decimals: cut to a whole number it would read as 0 and be refused.
    for (const char* t : {"0.5", "150.00", "1"}) EXPECT_FALSE(TotalRecusadoNfse(QString::fromLatin1(t))) << t;
    // The backslashes travel to the database as bars because MySQL takes a backslash inside a
    // quoted literal as an escape, which would eat the separators of a path. The two functions
    // must stay inverses of each other.
    EXPECT_EQ(LogoParaBancoNfse(QStringLiteral("C:\\logos\\a.bmp")), u"C:|logos|a.bmp");
    EXPECT_EQ(LogoDoBancoNfse(QStringLiteral("C:|logos|a.bmp")), u"C:\\logos\\a.bmp");
}

TEST(NfseRegras, EmailBodyRefersToEachPageByItsImage) {
    // Three pages must give the references IMAGE1 to IMAGE3 and no fourth, so the numbering starts
    // at 1 and follows the order of the list.
    const QStringList paginas{QStringLiteral("/p/p001pdfrel.jpg"), QStringLiteral("/p/p002pdfrel.jpg"),
                              QStringLiteral("/p/p003pdfrel.jpg")};
    const QStringList corpo = CorpoEmailNfse(paginas);
    EXPECT_EQ(corpo.at(2), u"<title>Nota Simples</title>");
    EXPECT_TRUE(corpo.contains(QStringLiteral("src=\"cid:IMAGE2\" alt=p002pdfrel.jpg><o:p></o:p></p>")));
    EXPECT_TRUE(corpo.contains(QStringLiteral("src=\"cid:IMAGE3\" alt=p003pdfrel.jpg><o:p></o:p></p>")));
    EXPECT_FALSE(corpo.join(u'\n').contains(u"IMAGE4"));
    // The preview points at the picture's path on disk, since a cid: reference can be resolved
    // only inside a mail that carries the picture as a part.
    EXPECT_TRUE(PreviaEmailNfse(paginas).contains(QStringLiteral("<img src=\"/p/p001pdfrel.jpg\">")));
    EXPECT_EQ(corpo.last(), u"</html>");
}

// What the independent tools say of a DPS: xmllint against the national
// schema, xmlsec1 of its signature over infDPS.
int FerramentaDps(const QByteArray& xml, bool assinatura) {
    // The folder removes itself on return, so each call leaves nothing behind and cannot pick up
    // the XML of an earlier one.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("dps.xml"));
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(xml);
    // Closed before the tool starts, so that buffered bytes are on disk when the other process
    // opens the file.
    f.close();
    QProcess p;
    // With no DTD to say which attribute is an identifier, xmlsec1 has to be told that Id of
    // infDPS is one, or the signature's reference finds nothing. The key comes from the X509 data
    // in the XML, and --insecure leaves the certificate's chain out of the question: what is
    // checked is the signature itself.
    if (assinatura)
        p.start(QStringLiteral("xmlsec1"),
                {QStringLiteral("--verify"), QStringLiteral("--insecure"), QStringLiteral("--enabled-key-data"),
                 QStringLiteral("x509"), QStringLiteral("--id-attr:Id"),
                 QStringLiteral("http://www.sped.fazenda.gov.br/nfse:infDPS"), arquivo});
    else
        p.start(QStringLiteral("xmllint"),
                {QStringLiteral("--noout"), QStringLiteral("--schema"),
                 QStringLiteral(ZELVAR_SCHEMAS_DIR "/nfse-nacional-1.00/DPS_v1.00.xsd"), arquivo});
    // A tool that is not installed ends here too, since waiting on a process that never started
    // returns false. Callers compare with 0, so -1 counts as a failure and never as a valid
    // document.
    if (!p.waitForFinished(30000)) return -1;
    return p.exitCode();
}

// Fixture of the form tests. GoogleTest builds a new one for each test, so the API server, its
// list of requests and the open forms start empty every time. The helpers insert a movement, store
// the company's settings and open the form, normally in that order.
class NFSEletronica : public AmbienteNotaFiscal {
protected:
    // Prepares everything the form reads on opening: tables and rows, the schemas, the API
    // address, and the certificate with its password. It runs on top of the base environment,
    // which supplies the database and the folder.
    void SetUp() override {
        AmbienteNotaFiscal::SetUp();
        // An ASSERT or a skip inside the base's SetUp leaves only that function, so the state has
        // to be looked at here, or the lines below would run without a database.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(nfse_.ativo());
        // The messages address the user by this name, which is why the expected texts below begin
        // with "ANA, ".
        UsuarioLogado = QStringLiteral("ANA");
        sql(QStringLiteral("create table producao (recno int not null auto_increment primary key, numero varchar(20),"
                           " empresa varchar(15), total double, rps varchar(10), loterecibo int, protocolo varchar(60),"
                           " nf varchar(25), emissao datetime, tiponota varchar(1))"));
        sql(QStringLiteral("create table configgeral (recno int not null auto_increment primary key, conta varchar(60),"
                           " senha varchar(60), servidor varchar(60), emailporta varchar(10), emailprotocolossl varchar(20))"));
        // One row with an empty account. The mail tests change it with an update that has no where
        // clause, so the row must exist already; left empty, it makes the screen ask for the
        // e-mail settings.
        sql(QStringLiteral("insert into configgeral (conta) values ('')"));
        // The city is stored here without accents while the company row says São José; the lookup
        // must still match them and give 4216602.
        sql(QStringLiteral("insert into cidade (cidade, cidadecodigo, uf) values ('SAO JOSE', '4216602', 'SC'),"
                           " ('FLORIANOPOLIS', '4205407', 'SC')"));
        sql(QStringLiteral("update empresa set cidade='São José', SiglaEstado='SC', InscricaoMunicipal='112233',"
                           " RazaoSocial='Empresa Teste Ltda', telefone='(48) 3333-4444' where descricao='LOJA'"));
        // The CNPJ is stored with its punctuation on purpose: the form shows it as it is, and the
        // DPS must carry 98765432000110.
        sql(QStringLiteral("insert into cliente (fantasia, nome, cgc, cpf, uf, cidade, endereco, numero, email)"
                           " values ('JOSE', 'Jose da Silva', '98.765.432/0001-10', '', 'SC', 'FLORIANOPOLIS',"
                           " 'Rua das Flores', '120', 'jose@cliente.com.br')"));
        // S1 has a weight and both service codes, S2 weighs 0 and has blank codes. The difference
        // lets the tests tell a weight of zero from a missing product, and show which line the
        // form takes its CNAE from.
        sql(QStringLiteral("insert into estoque (empresa, codigo, descricao, peso, codigocnae, codigoservico) values"
                           " ('LOJA', 'S1', 'Instalacao', 2, '4321500', '0701'), ('LOJA', 'S2', 'Manutencao', 0, '', '')"));
        // The installation's files: the working folder, the national schemas,
        // and the national API's address pointing at the stand-in.
        QDir().mkpath(pasta_->caminho(QStringLiteral("Arquivos")));
        QDir().mkpath(pasta_->caminho(QStringLiteral("Schemas")));
        // A link and not a copy, so the program and xmllint judge the XML by the same schema
        // files. The Schemas folder has to exist before it.
        ASSERT_TRUE(QFile::link(QStringLiteral(ZELVAR_SCHEMAS_DIR "/nfse-nacional-1.00"),
                                pasta_->caminho(QStringLiteral("Schemas/nfse-nacional-1.00"))));
        // The form's totals are read back from dadosnf with no where clause, so the tests count on
        // this single row.
        sql(QStringLiteral("insert into dadosnf (TransQtde) values ('0')"));
        // Both environments lead to the test server, so a test that sends in production also stays
        // on this machine.
        pasta_->escreve(QStringLiteral("nfseConfig.ini"), "[NFSE]\r\nUrlHomologacao=" + nfse_.url().toUtf8() +
                                                              "\r\nUrlProducao=" + nfse_.url().toUtf8() + "\r\n");
        const auto& certs = CertificadosTeste::padrao();
        ArquivoIni ini(ArquivoConfiguracaoFiscal());
        // The certificate's path and its password live in two separate files. Both are saved here,
        // before a form opens, because the program reads them from disk.
        ini.escreve(QStringLiteral("Certificado"), QStringLiteral("Caminho"), certs.pfxAes);
        ini.escreve(QStringLiteral("Geral"), QStringLiteral("ArquivoCA"), nfse_.sefaz.arquivoCa());
        ini.grava();
        ArquivoIni senhas(ArquivoSenhasFiscais());
        senhas.escreve(QStringLiteral("Certificado"), QStringLiteral("Senha"), certs.senha);
        senhas.grava();
        // Loaded only to learn its common name, which configura stores in the company's row as the
        // chosen certificate.
        CertificadoA1 c;
        ASSERT_TRUE(c.carregaArquivo(certs.pfxAes, certs.senha));
        nomeCertificado_ = c.nomeComum();
        // A real picture on disk: a stored logo whose file is missing is cleared on opening, with
        // a message the other tests do not want.
        QImage logo(20, 10, QImage::Format_RGB32);
        logo.fill(QColor(0x2F, 0x4F, 0x7F));
        logo.save(pasta_->caminho(QStringLiteral("logo.png")));
    }
    void TearDown() override {
        // Some forms delete themselves while the test runs. The QPointer is then null and deleting
        // it does nothing, where a plain pointer would be freed twice. The forms go before the
        // base takes down the database and folder they use.
        for (QPointer<TNFSEletronica>& f : telas_) delete f.data();
        AmbienteNotaFiscal::TearDown();
    }

    // Inserts one movement of the client JOSE with two lines, 3 units of S1 for 100 and 1 unit of
    // S2 for 50, both at 5% ISS. The default total of 150 is their sum; a test may pass another
    // total, and the lines stay as they are.
    void movimento(const QString& numero, const QString& tabela = QStringLiteral("venda"),
                   const QString& total = QStringLiteral("150")) {
        sql(QStringLiteral("insert into %1 (empresa, numero, tipo, cliente, natureza, total) values"
                           " ('LOJA', '%2', '1', 'JOSE', '5933', %3)")
                .arg(tabela, numero, total));
        // Anything other than os gets its lines in vendadet, so the helper serves these two kinds
        // of movement and not the production tables.
        const QString det = tabela == u"os" ? QStringLiteral("osdet") : QStringLiteral("vendadet");
        // The doubled backslashes reach MySQL as \r\n and become a real line break there. In the
        // TX2 the break and the accents are gone and the lines are joined by a bar:
        // "Instalacaoeletrica|Manutencao".
        sql(QStringLiteral("insert into %1 (empresa, numero, codigo, descricao, qtde, total, iss, detalhada) values"
                           " ('LOJA', '%2', 'S1', 'Instalacao', 3, 100, 5, 'Instalação\\r\\nelétrica'),"
                           " ('LOJA', '%2', 'S2', 'Manutencao', 1, 50, 5, 'Manutenção')")
                .arg(det, numero));
    }
    // Stores a complete set of choices in the company's row. For ambiente, 0 is production and 1
    // is test; for envio, 0 is synchronous and 1 asynchronous. Call it before abre, since a form
    // already open keeps what it loaded.
    void configura(const QString& ambiente = QStringLiteral("1"), const QString& envio = QStringLiteral("1")) {
        // The blank that ends nfseTipo belongs to the value: the combo's item has it, and a text
        // without it matches no item.
        sql(QStringLiteral("update empresa set nfseNatureza='1 - Simples Nacional', nfseTipo='6 - Tributável dentro do"
                           " município ', nfseIss='2 - Não retido', nfseIncentivo='2 - Não', nfseEmail='S',"
                           " nfseNomeCertificado='%1', nfseNomePrestadorLogo='%2', nfseAmbiente='%3',"
                           " nfseTipoEnvio='%4', nfseImpressao='0' where descricao='LOJA'")
                .arg(nomeCertificado_, LogoParaBancoNfse(pasta_->caminho(QStringLiteral("logo.png"))), ambiente, envio));
    }
    // Opens the form on a movement of the client JOSE, and returns null when the loading refuses
    // it. Without mostra the form is loaded but not shown, so whatever it does on being shown is
    // left out.
    TNFSEletronica* abre(const QString& numero, bool mostra = true) {
        auto* f = new TNFSEletronica;
        // Listed before the loading is tried, so that a refused form is also freed at the end.
        telas_ << f;
        if (!f->MostrarNotaFiscal(nullptr, QStringLiteral("codigo"), QStringLiteral("JOSE"), numero,
                                  QStringLiteral("LOJA")))
            return nullptr;
        if (mostra) f->show();
        return f;
    }
    QString texto(TNFSEletronica* f, const char* edit) { return f->edit(QString::fromLatin1(edit))->text(); }

    // The national API's last DPS (or event), as the stand-in unpacked it.
    QByteArray ultimoXml() const { return nfse_.requisicoes().isEmpty() ? QByteArray() : nfse_.requisicoes().last().xml; }
    // The note's key as stored in the sale, or an empty text when there is none. It looks in venda
    // only, so it does not serve service orders.
    QString chave(const char* numero) {
        return valor(QStringLiteral("select ifnull(protocolo,'') from venda where numero='%1'").arg(QLatin1String(numero)));
    }

    // Records every request in order, which the tests use both to read the DPS sent and to prove
    // that nothing went out.
    NfseNacionalTeste nfse_;
    QString nomeCertificado_;
    // Guarded pointers, because closing a form may destroy it before the test ends.
    QList<QPointer<TNFSEletronica>> telas_;
};

TEST_F(NFSEletronica, LoadsTakerIssuerAndWeightsOfTheMovement) {
    movimento(QStringLiteral("VN-00000001/26"));
    // A supplier abroad, stored with the state "ex", to be reached through the purchase
    // CP-00000002/26.
    sql(QStringLiteral("insert into fornec (fantasia, nome, cgc, uf, cidade) values ('FORN', 'Fornecedor Sa', "
                       "'11.222.333/0001-44', 'ex', 'MIAMI')"));
    sql(QStringLiteral("insert into venda (empresa, numero, tipo, cliente, total) values ('LOJA', 'CP-00000002/26', '2',"
                       " 'FORN', 80)"));
    TNFSEletronica* f = abre(QStringLiteral("VN-00000001/26"), false);
    ASSERT_TRUE(f);
    EXPECT_EQ(texto(f, "EdtArquivo"), u"venda");
    EXPECT_EQ(texto(f, "EdtClienteCnpj"), u"98.765.432/0001-10");
    EXPECT_EQ(texto(f, "EdtDestIdDest"), u"1");
    // Found by the company's city and state in the table of cities, not stored in the company's
    // row.
    EXPECT_EQ(texto(f, "edtEmitCodCidade"), u"4216602");
    EXPECT_EQ(texto(f, "EdtEmitCodCNAE"), u"");  // the last line's product has none
    // S1 weighs 2 per unit (3 units), S2 weighs 0: 6.
    EXPECT_EQ(valor(QStringLiteral("select TransPesoBruto+0 from dadosnf")).toDouble(), 6.0);
    // Takes the second product out of the register while its line stays in the movement: 3 x 2 for
    // S1 plus 1 x 1 for the missing S2 gives 7.
    sql(QStringLiteral("delete from estoque where codigo='S2'"));
    // Opening again must replace the weight kept in dadosnf; adding to it would give 13.
    ASSERT_TRUE(abre(QStringLiteral("VN-00000001/26"), false));
    // A product gone from the register weighs 1 per unit.
    EXPECT_EQ(valor(QStringLiteral("select TransPesoBruto+0 from dadosnf")).toDouble(), 7.0);

    // Opened directly, because abre always passes the client JOSE and a purchase needs the
    // supplier's name.
    auto* fornecedor = new TNFSEletronica;
    telas_ << fornecedor;
    ASSERT_TRUE(fornecedor->MostrarNotaFiscal(nullptr, QString(), QStringLiteral("FORN"),
                                              QStringLiteral("CP-00000002/26"), QStringLiteral("LOJA")));
    EXPECT_EQ(texto(fornecedor, "EdtClienteCnpj"), u"11.222.333/0001-44");
    // Stays blank for the supplier, although its state is "ex" and the rule alone would give 3.
    EXPECT_EQ(texto(fornecedor, "EdtDestIdDest"), u"");

    // A service order is read from its own tables: one more line of S1 there.
    movimento(QStringLiteral("OS-00000011/26"), QStringLiteral("os"));
    // Exists only in osdet, so reading the lines of the wrong table would show in both the weight
    // and the quantity.
    sql(QStringLiteral("insert into osdet (empresa, numero, codigo, qtde, total) values ('LOJA', 'OS-00000011/26', 'S1',"
                       " 1, 10)"));
    TNFSEletronica* os = abre(QStringLiteral("OS-00000011/26"), false);
    ASSERT_TRUE(os);
    EXPECT_EQ(texto(os, "EdtArquivo"), u"os");
    EXPECT_EQ(texto(os, "EdtArquivoDet"), u"osdet");
    EXPECT_EQ(texto(os, "EdtRecno"), valor(QStringLiteral("select recno from os where numero='OS-00000011/26'")));
    // S1 weighs 3 x 2, S2, already gone from the register, 1 x 1, and the extra line of S1 1 x 2:
    // 6 + 1 + 2 = 9. The quantity below is 3 + 1 + 1 = 5.
    EXPECT_EQ(valor(QStringLiteral("select TransPesoBruto+0 from dadosnf")).toDouble(), 9.0);
    EXPECT_EQ(valor(QStringLiteral("select TransQtde+0 from dadosnf")).toDouble(), 5.0);
}

TEST_F(NFSEletronica, ZeroTotalClosesTheFormWithTheMessage) {
    // The lines still add up to 150, so it is the movement's own total that closes the form.
    movimento(QStringLiteral("VN-00000003/26"), QStringLiteral("venda"), QStringLiteral("0"));
    apresentador_.limpa();
    EXPECT_EQ(abre(QStringLiteral("VN-00000003/26"), false), nullptr);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, o valor total do movimento está zerado. Favor verifique!.")));
}

TEST_F(NFSEletronica, SettingsSurviveSaveAndReload) {
    movimento(QStringLiteral("VN-00000004/26"));
    // The two columns show what is made of stored values: a blank nfseEmail counts as yes, while
    // an explicit 0 in nfseAmbiente selects production.
    sql(QStringLiteral("update empresa set nfseEmail='', nfseAmbiente='0' where descricao='LOJA'"));
    TNFSEletronica* f = abre(QStringLiteral("VN-00000004/26"));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->ckbEnviarEmailPDF->isChecked());
    EXPECT_EQ(f->rgTipoAmb->checkedId(), 0);
    EXPECT_EQ(f->CidadeNfse(), u"SAOJOSESC");
    // The file numbers the environments differently from the screen: 0 on the screen is production
    // and is written as 1, and 1 on the screen is test and is written as 2.
    EXPECT_EQ(ArquivoIni(pasta_->caminho(QStringLiteral("nfseConfig.ini"))).le(QStringLiteral("NFSE"), QStringLiteral("Ambiente")), u"1");
    f->cbRegEspTrib->setCurrentIndex(6);  // "7 - Lucro Real. "
    f->cbTipoTrib->setCurrentIndex(5);    // "6 - Tributável dentro do município "
    f->cbIssRetido->setCurrentIndex(1);
    f->cbIncCultural->setCurrentIndex(1);
    f->edtLogoMarca->setText(QStringLiteral("C:\\logos\\a.bmp"));
    f->rgTipoAmb->button(1)->setChecked(true);
    f->ckbEnviarEmailPDF->setChecked(false);
    f->btnSalvarConfigClick();
    EXPECT_EQ(valor(QStringLiteral("select nfseNomePrestadorLogo from empresa where descricao='LOJA'")), u"C:|logos|a.bmp");
    // The '#' makes the trailing blank part of the comparison; without something after it, a lost
    // blank could go unnoticed.
    EXPECT_EQ(valor(QStringLiteral("select concat(nfseTipo,'#') from empresa where descricao='LOJA'")),
              u"6 - Tributável dentro do município #");
    // Emptied so that the text seen after the reading can only come from the database. This
    // reading does not look for the file on disk; the next opening does, and clears the path.
    f->edtLogoMarca->clear();
    f->LerConfiguracao();
    EXPECT_EQ(f->edtLogoMarca->text(), u"C:\\logos\\a.bmp");

    TNFSEletronica* g = abre(QStringLiteral("VN-00000004/26"));
    EXPECT_EQ(g->cbRegEspTrib->currentText(), u"7 - Lucro Real. ");
    EXPECT_EQ(g->cbTipoTrib->currentIndex(), 5);
    // The file is not there: the loading cleared it, as it does for any missing logo.
    EXPECT_EQ(g->edtLogoMarca->text(), u"");
    EXPECT_EQ(g->rgTipoAmb->checkedId(), 1);
    EXPECT_FALSE(g->ckbEnviarEmailPDF->isChecked());

    // A type stored without its trailing blank matches no item, and the
    // generation stops on it.
    sql(QStringLiteral("update empresa set nfseTipo='6 - Tributável dentro do município', nfseAmbiente=''"));
    TNFSEletronica* h = abre(QStringLiteral("VN-00000004/26"));
    EXPECT_EQ(h->cbTipoTrib->currentIndex(), -1);
    // A blank environment opens as test, so an unset company does not send real notes by default.
    EXPECT_EQ(h->rgTipoAmb->checkedId(), 1);
    apresentador_.limpa();
    // The answer has to be queued before the call, because the question comes up in the middle of
    // the generation.
    apresentador_.responde(QStringLiteral("NAO"));  // no logo: go on without
    EXPECT_FALSE(h->GerarTx2(QStringLiteral("PRÉVIA")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, necessário informar qual Tipo de Tributação.")));
    // The missing type is noticed before the movement gets its RPS, so no number is spent on it.
    EXPECT_EQ(valor(QStringLiteral("select ifnull(rps,'') from venda where numero='VN-00000004/26'")), u"");
}

// A preview and a real generation go through the same GerarTx2, told apart by its argument. Both
// number the movement if it has no RPS yet, and both leave the XML in the editor and in
// nfsetemp1.xml.
TEST_F(NFSEletronica, PreviewNumbersTheRpsOnceAndOnlyTheSendSigns) {
    movimento(QStringLiteral("VN-00000005/26"));
    configura();
    TNFSEletronica* f = abre(QStringLiteral("VN-00000005/26"));
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->GerarTx2(QStringLiteral("PRÉVIA")));
    const QString rps = valor(QStringLiteral("select rps from venda where numero='VN-00000005/26'"));
    // The number is stored as text of six characters and again as an integer in loterecibo. The
    // DPS takes the integer: a stored 000012 goes out as 12.
    EXPECT_EQ(rps.size(), 6);
    EXPECT_EQ(valor(QStringLiteral("select loterecibo from venda where numero='VN-00000005/26'")).toInt(), rps.toInt());
    const QByteArray previa = f->mmXML->toPlainText().toUtf8();
    // The preview has no signature and must still pass the schema, so the checks below are run on
    // it as it is.
    EXPECT_FALSE(previa.contains("Signature"));
    EXPECT_TRUE(previa.contains("<vServ>150.00</vServ>")) << previa.toStdString();
    EXPECT_TRUE(previa.contains("<nDPS>" + QByteArray::number(rps.toInt()) + "</nDPS>"));
    EXPECT_EQ(FerramentaDps(previa, false), 0) << previa.toStdString();
    QFile tx2(pasta_->caminho(QStringLiteral("Arquivos/TecnoNFSe.tx2")));
    ASSERT_TRUE(tx2.open(QIODevice::ReadOnly));
    EXPECT_TRUE(tx2.readAll().contains("DiscriminacaoServico=Instalacaoeletrica|Manutencao\r\n"));
    EXPECT_TRUE(QFile::exists(pasta_->caminho(QStringLiteral("nfsetemp1.xml"))));

    // A second preview and then the real generation on the same form: each finds the RPS already
    // in the movement and keeps it.
    ASSERT_TRUE(f->GerarTx2(QStringLiteral("PRÉVIA")));
    ASSERT_TRUE(f->GerarTx2(QStringLiteral("GERAR")));
    EXPECT_EQ(texto(f, "EdtNumeroRPS"), rps);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where rps<>''")), u"1");
    const QByteArray assinada = f->mmXML->toPlainText().toUtf8();
    // The closing tag is counted, so a document signed twice, or one that kept an older signature,
    // fails here.
    EXPECT_EQ(assinada.count("</Signature>"), 1);
    EXPECT_EQ(FerramentaDps(assinada, true), 0);
    EXPECT_EQ(FerramentaDps(assinada, false), 0);
    // The file held the unsigned preview until now, so this also shows that it was rewritten with
    // the signed text.
    EXPECT_EQ(pasta_->le(QStringLiteral("nfsetemp1.xml")), assinada);
}
// The screen's send reaches the national API with the signed DPS in its
// JSON packing; the accepted note's key and number go to the movement and
// its receivables; the consult after it reads the note back.
TEST_F(NFSEletronica, SendStoresTheNotesKeyAndNumberAndTheConsultReadsItBack) {
    movimento(QStringLiteral("VN-00000006/26"));
    // Two receivables belong to this movement. The third has the same document in another company,
    // the fourth another document in the same company; neither may receive the number, so both
    // counts below must be 2.
    sql(QStringLiteral("insert into recpag (empresa, documentoauxiliar) values ('LOJA', 'VN-00000006/26'),"
                       " ('LOJA', 'VN-00000006/26'), ('FILIAL', 'VN-00000006/26'), ('LOJA', 'VN-00000099/26')"));
    configura();  // "Assíncrono": the same call
    // The number the server will give to the next note it accepts.
    nfse_.proximoNumero = QStringLiteral("987");
    TNFSEletronica* f = abre(QStringLiteral("VN-00000006/26"));
    ASSERT_TRUE(f);
    apresentador_.limpa();
    f->btnCriarEnviarClick();
    const auto reqs = nfse_.requisicoes();
    // One POST with the DPS and one GET for the consult that the send makes by itself. The list is
    // copied before it is indexed, and the size is asserted so the indexes below exist.
    ASSERT_EQ(reqs.size(), 2) << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_EQ(reqs[0].metodo, u"POST");
    EXPECT_EQ(reqs[0].caminho, u"/SefinNacional/nfse");
    EXPECT_EQ(reqs[0].chavesJson, QStringList{QStringLiteral("dpsXmlGZipB64")});
    EXPECT_TRUE(reqs[0].schemaValido) << reqs[0].errosSchema.join(u'\n').toStdString();
    EXPECT_TRUE(reqs[0].assinaturaValida);
    // The DPS the authority got, checked by the independent tools.
    EXPECT_EQ(FerramentaDps(reqs[0].xml, false), 0);
    EXPECT_EQ(FerramentaDps(reqs[0].xml, true), 0);
    // Each fragment follows a stored value through to the XML: the CNPJ loses its punctuation, the
    // service code 0701 goes out as 070101, the rate 5 as 5.00, and the choice "2 - Não retido" as
    // code 1 of tpRetISSQN.
    for (const char* trecho : {"<prest><CNPJ>12345678000195</CNPJ><IM>112233</IM>", "<cTribNac>070101</cTribNac>",
                               "<toma><CNPJ>98765432000110</CNPJ>", "<vServ>150.00</vServ>", "<pAliq>5.00</pAliq>",
                               "<tpRetISSQN>1</tpRetISSQN>", "<xDescServ>Instalacaoeletrica|Manutencao</xDescServ>"})
        EXPECT_TRUE(reqs[0].xml.contains(trecho)) << trecho;

    const QString k = chave("VN-00000006/26");
    // A national key has 50 characters. The tests use this length to tell a stored key from an
    // empty column or a municipal protocol.
    EXPECT_EQ(k.size(), 50);
    EXPECT_EQ(reqs[1].metodo, u"GET");
    EXPECT_EQ(reqs[1].caminho, QStringLiteral("/SefinNacional/nfse/") + k);
    EXPECT_EQ(texto(f, "EdtClienteProtocolo"), k);
    EXPECT_EQ(texto(f, "EdtNumeroNF"), u"987");
    EXPECT_EQ(valor(QStringLiteral("select nf from venda where numero='VN-00000006/26'")), u"987");
    EXPECT_EQ(valor(QStringLiteral("select tiponota from venda where numero='VN-00000006/26'")), u"E");
    EXPECT_FALSE(valor(QStringLiteral("select emissao from venda where numero='VN-00000006/26'")).isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recpag where nf='987'")), u"2");
    // The two receivables that are not of this movement stay without a number.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recpag where ifnull(nf,'')=''")), u"2");
    EXPECT_TRUE(f->mmTipado->toPlainText().contains(QStringLiteral("Número da NFS-e: 987")));
    EXPECT_TRUE(f->mmXML->toPlainText().contains(QStringLiteral("<infNFSe Id=\"NFS") + k));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, deseja visualizar a nota fiscal eletrônica de serviço?")));
    // The e-mail after the send wants the company's account.
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, preencha os dados de E-mail na configuração geral do sistema.")));
    SalvaCaptura(f, QStringLiteral("nfse-respostas"));

    // A movement with its note is not invoiced twice.
    apresentador_.limpa();
    // The movement now has its key, so the refusal comes before any contact with the server: the
    // count of requests stays at 2.
    f->btnCriarEnviarClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("este movimento já tem NFS-e autorizada")));
    EXPECT_EQ(nfse_.requisicoes().size(), 2);

    // A consult keeps the first emission date.
    sql(QStringLiteral("update venda set emissao='2020-01-02 03:04:05' where numero='VN-00000006/26'"));
    f->btnConsultarClick();
    EXPECT_EQ(valor(QStringLiteral("select date_format(emissao,'%Y-%m-%d %T') from venda where numero='VN-00000006/26'")),
              u"2020-01-02 03:04:05");
    // The key went to this movement only, and the consult added no other.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where protocolo<>''")), u"1");
}
// An authorised note the movement refuses (a trigger of the server): the
// unit is rolled back, the receivables keep no number, the screen says so,
// a second send is refused, and the consult stores it once the record takes
// it again.
TEST_F(NFSEletronica, AuthorisedNoteTheRecordRefusesIsToldAndRepairedByTheConsult) {
    movimento(QStringLiteral("VN-00000011/26"));
    // This receivable is updated together with the movement, so an empty number here after the
    // trigger's error proves that the two are undone as one.
    sql(QStringLiteral("insert into recpag (empresa, documentoauxiliar) values ('LOJA', 'VN-00000011/26')"));
    configura(QStringLiteral("1"), QStringLiteral("0"));
    nfse_.proximoNumero = QStringLiteral("555");
    TNFSEletronica* f = abre(QStringLiteral("VN-00000011/26"));
    ASSERT_TRUE(f);
    // Created after the form is open, and it objects only to the number 555. The update that gives
    // the same row its RPS still goes through, so the send gets as far as the authorisation.
    sql(QStringLiteral("create trigger recusa_nf_venda before update on venda for each row begin "
                       "if new.nf='555' then signal sqlstate '45000' set message_text='numero recusado pelo servidor'; "
                       "end if; end"));
    apresentador_.limpa();
    f->btnCriarEnviarClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("A NFS-e 555 foi autorizada, mas não foi gravada no movimento: ")))
        << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("numero recusado pelo servidor")));
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("deseja visualizar")));
    // A lone '#' means that both columns are empty.
    EXPECT_EQ(valor(QStringLiteral("select concat(ifnull(nf,''),'#',ifnull(protocolo,'')) from venda where"
                                   " numero='VN-00000011/26'")),
              u"#");
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recpag where ifnull(nf,'')<>''")), u"0");
    // The form keeps the key although the row could not take it, and that key is what makes the
    // later consult possible.
    const QString k = texto(f, "EdtClienteProtocolo");
    ASSERT_EQ(k.size(), 50);
    // Logged after the rollback, once by the send and once by the consult
    // that followed it.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ") + TabelaLog +
                    QStringLiteral(" where Operacao='NFSE-ERRO' and Detalhe like '%") + k + QStringLiteral("%'")),
              u"2");

    apresentador_.limpa();
    const qsizetype pedidos = nfse_.requisicoes().size();
    // The row has no key at this point, so looking at the table alone would let a second note out.
    // The refusal names the key the form still shows.
    f->btnCriarEnviarClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("este movimento já tem NFS-e autorizada (chave ") + k));
    EXPECT_EQ(nfse_.requisicoes().size(), pedidos);

    // With the trigger gone, the consult writes what the send could not: key, number and
    // receivables, without a new DPS.
    sql(QStringLiteral("drop trigger recusa_nf_venda"));
    f->btnConsultarClick();
    EXPECT_EQ(chave("VN-00000011/26"), k);
    EXPECT_EQ(valor(QStringLiteral("select nf from venda where numero='VN-00000011/26'")), u"555");
    EXPECT_EQ(valor(QStringLiteral("select nf from recpag where documentoauxiliar='VN-00000011/26'")), u"555");
}
TEST_F(NFSEletronica, RefusedSendListsTheRejectionsAndStoresNothing) {
    movimento(QStringLiteral("VN-00000007/26"));
    // The asynchronous choice is stored here, and the failure text still speaks of the synchronous
    // mode: both choices make the same call.
    configura();
    // Two reasons at once, so the test sees whether the screen lists them all or stops at the
    // first.
    nfse_.rejeicoes = {{QStringLiteral("E0312"), QStringLiteral("CNPJ do prestador não cadastrado")},
                       {QStringLiteral("E0600"), QStringLiteral("Código de tributação nacional inexistente")}};
    TNFSEletronica* f = abre(QStringLiteral("VN-00000007/26"));
    f->btnCriarEnviarClick();
    const QString prefixo = QStringLiteral("Envio de RPS no modo Síncrono sem sucesso. A resposta do servidor está gravada "
                                           "no arquivo de log localizado em: ");
    ASSERT_TRUE(f->mmXMLFormatado->toPlainText().startsWith(prefixo)) << f->mmXMLFormatado->toPlainText().toStdString();
    EXPECT_TRUE(f->mmXMLFormatado->styleSheet().contains(u"red"));
    // The message ends with the path of the log, so the rest of the text after the prefix is
    // opened as a file. This is why the prefix is asserted first.
    QFile log(f->mmXMLFormatado->toPlainText().mid(prefixo.size()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("E0600"));
    // One reason per line, as code, dash and text, in the order the server gave them.
    EXPECT_EQ(f->mmTipado->toPlainText(), QStringLiteral("Status: ERRO\nMotivo: E0312 - CNPJ do prestador não cadastrado\n"
                                                         "E0600 - Código de tributação nacional inexistente"));
    EXPECT_EQ(valor(QStringLiteral("select concat(ifnull(protocolo,''),ifnull(nf,'')) from venda where"
                                   " numero='VN-00000007/26'")),
              u"");
    EXPECT_EQ(nfse_.requisicoes().size(), 1);  // no consult without a key

    // Refused, the movement may be sent again: the same RPS number.
    const QString rps = texto(f, "EdtNumeroRPS");
    // The rejections were good for one answer: the test does not clear them, and this send is
    // accepted. Request 1 is this second POST, since the refused one was followed by no consult.
    f->btnCriarEnviarClick();
    EXPECT_EQ(chave("VN-00000007/26").size(), 50);
    EXPECT_TRUE(nfse_.requisicoes().at(1).xml.contains("<nDPS>" + QByteArray::number(rps.toInt()) + "</nDPS>"));
}
TEST_F(NFSEletronica, SyncSendStoresTheNoteAndProductionAsksFirst) {
    movimento(QStringLiteral("VN-00000008/26"));
    sql(QStringLiteral("insert into recpag (empresa, documentoauxiliar) values ('LOJA', 'VN-00000008/26')"));
    // The synchronous choice goes to the same address as the asynchronous one.
    configura(QStringLiteral("1"), QStringLiteral("0"));
    nfse_.proximoNumero = QStringLiteral("988");
    TNFSEletronica* f = abre(QStringLiteral("VN-00000008/26"));
    f->btnCriarEnviarClick();
    EXPECT_EQ(nfse_.requisicoes().first().caminho, u"/SefinNacional/nfse");
    // In the DPS 1 is production and 2 is test, so the screen's 1 has to go out as 2.
    EXPECT_TRUE(nfse_.requisicoes().first().xml.contains("<tpAmb>2</tpAmb>"));
    EXPECT_EQ(valor(QStringLiteral("select nf from venda where numero='VN-00000008/26'")), u"988");
    EXPECT_EQ(valor(QStringLiteral("select nf from recpag where documentoauxiliar='VN-00000008/26'")), u"988");

    movimento(QStringLiteral("VN-00000009/26"));
    // Changes the company's row for the next form; the one already open keeps its test
    // environment.
    configura(QStringLiteral("0"));
    TNFSEletronica* p = abre(QStringLiteral("VN-00000009/26"));
    apresentador_.limpa();
    // Queued after the clearing and before the button, to answer the production question.
    apresentador_.responde(QStringLiteral("NAO"));
    const qsizetype pedidos = nfse_.requisicoes().size();
    p->btnCriarEnviarClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("para enviar em ambiente de produção, deseja continuar?")));
    // The question comes before the numbering, so a "NAO" costs no RPS and sends no request.
    EXPECT_EQ(valor(QStringLiteral("select ifnull(rps,'') from venda where numero='VN-00000009/26'")), u"");
    EXPECT_EQ(nfse_.requisicoes().size(), pedidos);
    // "SIM": the DPS of production.
    apresentador_.limpa();
    apresentador_.responde(QStringLiteral("SIM"));
    p->btnCriarEnviarClick();
    // Asserted because the next line reads the request at index pedidos, the first one made after
    // the count was taken.
    ASSERT_GT(nfse_.requisicoes().size(), pedidos);
    EXPECT_TRUE(nfse_.requisicoes().at(pedidos).xml.contains("<tpAmb>1</tpAmb>"));
}
TEST_F(NFSEletronica, MovementWithANoteOpensIntoTheConsultAndMailsItsPages) {
    movimento(QStringLiteral("VN-00000010/26"));
    configura();
    nfse_.proximoNumero = QStringLiteral("987");
    TNFSEletronica* emissao = abre(QStringLiteral("VN-00000010/26"));
    ASSERT_TRUE(emissao);
    emissao->btnCriarEnviarClick();
    const QString k = chave("VN-00000010/26");
    ASSERT_EQ(k.size(), 50);
    QStringList pedido;
    // A bare widget takes the place of the mail screen, and its entry keeps the arguments it is
    // called with, so the test can read what the invoice hands over without sending anything.
    RegistraFormulario(QStringLiteral("TFormEmailEnviar"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TFormEmailEnviar"), QStringLiteral("CriarEmailUnico"),
                    [&pedido](QWidget* w, const PedidoEntrada& p) {
                        pedido = p.argumentos;
                        w->deleteLater();
                    });
    // Counted after the send, so that the one request more can only be the consult made by the
    // opening.
    const qsizetype antes = nfse_.requisicoes().size();
    TNFSEletronica* f = abre(QStringLiteral("VN-00000010/26"));
    ASSERT_EQ(nfse_.requisicoes().size(), antes + 1);
    EXPECT_EQ(nfse_.requisicoes().last().caminho, QStringLiteral("/SefinNacional/nfse/") + k);
    EXPECT_EQ(texto(f, "EdtNumeroNF"), u"987");
    f->Page->setCurrentIndex(0);
    SalvaCaptura(f, QStringLiteral("nfse"));

    // The PDF dialog proposes the city key.
    QString proposto;
    // Takes the place of the file dialog: keeps the name proposed and returns a path in the test's
    // folder.
    f->escolheArquivoPdf = [&](const QString& p) {
        proposto = p;
        return pasta_->caminho(QStringLiteral("saida.pdf"));
    };
    // An empty recipient means no mail. The PDF must be written all the same.
    f->pedeDestinatario = [] { return QString(); };
    f->btConvetPdfClick();
    EXPECT_EQ(proposto, u"SAOJOSESC.pdf");
    EXPECT_TRUE(QFile::exists(pasta_->caminho(QStringLiteral("saida.pdf"))));

    apresentador_.limpa();
    // The account in configgeral is still empty, so the button stops with the message before any
    // page is handed over.
    f->ImEmailClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, preencha os dados de E-mail na configuração geral do sistema.")));
    sql(QStringLiteral("update configgeral set conta='loja@exemplo.com.br', senha='x', servidor='127.0.0.1',"
                       " emailporta='25', emailprotocolossl='Não usar'"));
    // A long description makes three pages; a picture of an earlier, longer print goes.
    QString longo;
    // The bar separates the items of a description, so each turn adds one more line to the printed
    // note.
    for (int i = 0; i < 110; ++i) longo += QStringLiteral("|Item de servico %1").arg(i);
    // The pages are drawn from the XML in the editor, so changing the text there is enough to
    // lengthen the print.
    f->mmXML->setPlainText(f->mmXML->toPlainText().replace(QStringLiteral("</xDescServ>"),
                                                           longo + QStringLiteral("</xDescServ>")));
    // Four old pictures for a print of three pages: the first three are written over and the
    // fourth has to be deleted, or it would look like a page of this note.
    for (int n = 1; n <= 4; ++n) pasta_->escreve(ArquivoPaginaNfse(n), "velha");
    f->ImEmailClick();
    // The arguments are read by position up to index 10, so fewer than eleven must stop the test
    // here.
    ASSERT_GE(pedido.size(), 11);
    EXPECT_EQ(pedido.at(8), u"jose@cliente.com.br");
    EXPECT_EQ(pedido.at(9), u"Nota Fiscal Eletrônica de Serviço");
    // The pictures come as one argument, a path per line and in page order.
    const QStringList figuras = pedido.at(10).split(u'\n');
    ASSERT_EQ(figuras.size(), 3) << pedido.at(10).toStdString();
    EXPECT_TRUE(figuras.at(2).endsWith(u"p003pdfrel.jpg"));
    EXPECT_FALSE(QFile::exists(pasta_->caminho(QStringLiteral("p004pdfrel.jpg"))));
    // The first argument is the path of a file with the HTML body, not the body itself. Its
    // references must match the three pictures handed over with it.
    QFile corpo(pedido.at(0));
    ASSERT_TRUE(corpo.open(QIODevice::ReadOnly));
    const QByteArray html = corpo.readAll();
    EXPECT_TRUE(html.contains("src=\"cid:IMAGE3\" alt=p003pdfrel.jpg><o:p></o:p></p>"));
    EXPECT_FALSE(html.contains("IMAGE4"));

    // The address was loaded from the client; without it the mail is refused although the account
    // is now filled in.
    f->edit(QStringLiteral("EdtClienteEmail"))->clear();
    apresentador_.limpa();
    f->ImEmailClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, o e-mail do destinatário não está configurado. ")));
}

// A note of the municipal layer of earlier versions keeps its columns; its
// protocol is not asked of the national API.
TEST_F(NFSEletronica, MunicipalProtocolOfEarlierVersionsIsNotAskedOfTheNationalApi) {
    movimento(QStringLiteral("VN-00000012/26"));
    configura();
    // The protocol has 7 characters against the 50 of a national key, and the note has a number
    // already, as a movement from before would.
    sql(QStringLiteral("update venda set protocolo='0123456', nf='000000987' where numero='VN-00000012/26'"));
    apresentador_.limpa();
    TNFSEletronica* f = abre(QStringLiteral("VN-00000012/26"));
    ASSERT_TRUE(f);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(
        "ANA, erro ao consultar NFS-e para o protocolo de número: 0123456 (protocolo municipal")));
    EXPECT_TRUE(nfse_.requisicoes().isEmpty());
    // The failed consult must not blank or rewrite what the movement had.
    EXPECT_EQ(valor(QStringLiteral("select concat(protocolo,'#',nf) from venda where numero='VN-00000012/26'")),
              u"0123456#000000987");
    apresentador_.limpa();
    // Cancelling needs a national key as well, so a municipal protocol counts here as having no
    // authorised note.
    f->btnCancelarClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não existe NFS-e autorizada para este movimento.")));
    EXPECT_TRUE(nfse_.requisicoes().isEmpty());
}

TEST_F(NFSEletronica, CancellationGoesAsTheSignedEventOfTheNote) {
    movimento(QStringLiteral("VN-00000013/26"));
    configura();
    nfse_.proximoNumero = QStringLiteral("321");
    TNFSEletronica* f = abre(QStringLiteral("VN-00000013/26"));
    ASSERT_TRUE(f);
    f->btnCriarEnviarClick();
    const QString k = chave("VN-00000013/26");
    ASSERT_EQ(k.size(), 50);
    // Leaves out the requests of the send, so that both refusals can be compared with the same
    // number.
    const qsizetype antes = nfse_.requisicoes().size();
    // Too short a reason, then a "NAO" to the confirmation: nothing goes.
    f->pedeMotivoCancelamento = [] { return QStringLiteral("erro"); };
    apresentador_.limpa();
    // "erro" has 4 characters, below the minimum of 15, and is turned down before the confirmation
    // is asked.
    f->btnCancelarClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, o motivo do cancelamento deve ter pelo menos 15 caracteres.")));
    f->pedeMotivoCancelamento = [] { return QStringLiteral("Serviço cobrado em duplicidade"); };
    // The reason is long enough now, so this answer goes to the confirmation and ends the attempt.
    apresentador_.responde(QStringLiteral("NAO"));
    f->btnCancelarClick();
    EXPECT_EQ(nfse_.requisicoes().size(), antes);

    apresentador_.limpa();
    apresentador_.responde(QStringLiteral("SIM"));
    f->btnCancelarClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, confirma o cancelamento da NFS-e 321?")));
    ASSERT_EQ(nfse_.requisicoes().size(), antes + 1);
    const RequisicaoNfseNacional e = nfse_.requisicoes().last();
    // The event goes below the address of the note itself, the key being part of the path, and is
    // packed under a JSON name of its own.
    EXPECT_EQ(e.caminho, QStringLiteral("/SefinNacional/nfse/") + k + QStringLiteral("/eventos"));
    EXPECT_EQ(e.chavesJson, QStringList{QStringLiteral("pedidoRegistroEventoXmlGZipB64")});
    EXPECT_TRUE(e.schemaValido) << e.errosSchema.join(u'\n').toStdString();
    EXPECT_TRUE(e.assinaturaValida);
    EXPECT_TRUE(e.xml.contains("<xMotivo>Serviço cobrado em duplicidade</xMotivo>"));
    // The key inside the signed XML has to be the one of the address.
    EXPECT_TRUE(e.xml.contains("<chNFSe>" + k.toLatin1() + "</chNFSe>"));
    EXPECT_TRUE(f->mmTipado->toPlainText().startsWith(QStringLiteral("Status: SUCESSO\nMotivo: NFS-e cancelada")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, NFS-e 321 cancelada.")));
    // One entry for the cancellation that happened; the two attempts given up are not logged as
    // cancelled.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ") + TabelaLog +
                    QStringLiteral(" where Operacao='NFSE' and Detalhe like '%321%cancelada%'")),
              u"1");
}

TEST_F(NFSEletronica, MissingLogoFileIsToldLoggedAndClearedButABlankPathStays) {
    movimento(QStringLiteral("VN-00000014/26"));
    // For each stored path: whether a warning is expected, and what the column must hold
    // afterwards. Three blanks are not taken as a path to a missing file, so they bring no warning
    // and are left in place.
    const struct {
        const char* guardado;
        bool avisa;
        const char* fica;
    } casos[] = {{"C:|logos|sumiu.bmp", true, ""}, {"   ", false, "   "}};
    for (const auto& c : casos) {
        sql(QStringLiteral("update empresa set nfseNomePrestadorLogo='%1' where descricao='LOJA'")
                .arg(QLatin1String(c.guardado)));
        apresentador_.limpa();
        ASSERT_TRUE(abre(QStringLiteral("VN-00000014/26"), false)) << c.guardado;
        EXPECT_EQ(apresentador_.algumContem(
                      QStringLiteral("ANA, não foi encontrado o arquivo de logo difinido na configuração para a nota "
                                     "fiscal, favor verificar!\r\nO caminho e arquivo definido é C:\\logos\\sumiu.bmp, "
                                     "para evitar problemas o sistema irá deixar em branco!")),
                  c.avisa)
            << c.guardado;
        // The '#' keeps the three blanks apart from an empty text.
        EXPECT_EQ(valor(QStringLiteral("select concat(nfseNomePrestadorLogo,'#') from empresa where descricao='LOJA'")),
                  QLatin1String(c.fica) + u'#')
            << c.guardado;
    }
    // The name is joined into the SQL below, which would not be a valid statement without it.
    ASSERT_FALSE(TabelaLog.isEmpty());
    // Two openings were made and one entry is expected, since the second stored path did not lead
    // to a warning.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ") + TabelaLog +
                    QStringLiteral(" where Operacao='Nfe' and Detalhe like '%sumiu.bmp%'")),
              u"1");
}

TEST_F(NFSEletronica, RpsCounterAdvancesEvenWhenTheGenerationFails) {
    movimento(QStringLiteral("VN-00000015/26"));
    movimento(QStringLiteral("VN-00000016/26"));
    configura();
    TNFSEletronica* a = abre(QStringLiteral("VN-00000015/26"));
    ASSERT_TRUE(a);
    // Lines that cannot be read: numbered all the same, no TX2.
    a->edit(QStringLiteral("EdtArquivoDet"))->setText(QStringLiteral("semlinhas"));
    // A marker in the editor: finding it in the file afterwards shows that the failed generation
    // put no new XML in its place.
    a->mmXML->setPlainText(QStringLiteral("<anterior/>"));
    apresentador_.limpa();
    EXPECT_FALSE(a->GerarTx2(QStringLiteral("PRÉVIA")));
    const QString rps = valor(QStringLiteral("select rps from venda where numero='VN-00000015/26'"));
    // The number was given before the lines were read and stays with the movement although nothing
    // was generated.
    ASSERT_EQ(rps.size(), 6);
    EXPECT_EQ(texto(a, "EdtNumeroRPS"), rps);
    EXPECT_FALSE(QFile::exists(pasta_->caminho(QStringLiteral("Arquivos/TecnoNFSe.tx2"))));
    EXPECT_EQ(pasta_->le(QStringLiteral("nfsetemp1.xml")), QByteArray("<anterior/>"));

    TNFSEletronica* b = abre(QStringLiteral("VN-00000016/26"));
    ASSERT_TRUE(b && b->GerarTx2(QStringLiteral("PRÉVIA")));
    // The next movement gets the following number. The one held by the failed generation is not
    // handed out again, which would give two movements the same RPS.
    EXPECT_EQ(texto(b, "EdtNumeroRPS").toInt(), rps.toInt() + 1);
}

TEST_F(NFSEletronica, ComponentFileIsWrittenKeyByKeyAndKeepsTheOtherKeys) {
    movimento(QStringLiteral("VN-00000017/26"));
    configura();
    // An installation of the municipal layer: its city and server lists go.
    pasta_->escreve(QStringLiteral("nfseConfig.ini"),
                    "[NFSE]\r\nCNPJ=velho\r\nProxy=interno\r\nArquivoLocais=x\r\nArquivoServidoresHom=y\r\n"
                    "UrlHomologacao=" + nfse_.url().toUtf8() + "\r\n[OUTRA]\r\nChave=valor\r\n");
    // Opening the form is what rewrites the component file; nothing is saved by hand in this part.
    TNFSEletronica* f = abre(QStringLiteral("VN-00000017/26"));
    ASSERT_TRUE(f);
    const QString arquivos = pasta_->caminho(QStringLiteral("Arquivos"));
    // Used twice: for the value of each key and for the order in which the keys stand in the
    // section. Ambiente is 2 because configura stored the test environment.
    const QList<QPair<QString, QString>> chaves{
        {QStringLiteral("CNPJ"), QStringLiteral("12345678000195")},
        {QStringLiteral("InscricaoMunicipal"), QStringLiteral("112233")},
        {QStringLiteral("TipoCertificado"), QStringLiteral("File")},
        {QStringLiteral("DiretorioEsquemas"), pasta_->caminho(QStringLiteral("Schemas/nfse-nacional-1.00/"))},
        {QStringLiteral("DiretorioTemplates"), arquivos + QStringLiteral("/Templates/")},
        {QStringLiteral("DiretorioLog"), QStringLiteral("Log/")},
        {QStringLiteral("DiretorioXmlImpressao"), QStringLiteral("XmlImpressao/")},
        {QStringLiteral("Repositorio"), QStringLiteral("CURRENT_USER_STORE")},
        {QStringLiteral("ValidarEsquema"), QStringLiteral("1")},
        {QStringLiteral("MappingFileName"), QStringLiteral("Mapping.txt")},
        {QStringLiteral("DiretorioLogErro"), QStringLiteral("DiretorioLogErro/")},
        {QStringLiteral("Ambiente"), QStringLiteral("2")},
        {QStringLiteral("Impressao"), QStringLiteral("0")}};
    const ArquivoIni ini(pasta_->caminho(QStringLiteral("nfseConfig.ini")));
    QStringList ordem;
    for (const auto& [chave, esperado] : chaves) {
        EXPECT_EQ(ini.le(QStringLiteral("NFSE"), chave), esperado) << chave.toStdString();
        ordem << chave;
    }
    // Once the shop's own two keys are taken out, the rest must equal the list exactly. A
    // surviving ArquivoLocais or ArquivoServidoresHom would therefore fail the comparison.
    QStringList escritas = ini.chaves(QStringLiteral("NFSE"));
    EXPECT_TRUE(escritas.removeOne(QStringLiteral("Proxy")));
    // The shop's address of the national API stays and is the one shown.
    EXPECT_TRUE(escritas.removeOne(QStringLiteral("UrlHomologacao")));
    EXPECT_EQ(f->LbApiNacional->text(), QStringLiteral("API nacional da NFS-e: ") + nfse_.url());
    EXPECT_EQ(escritas, ordem);
    EXPECT_EQ(ini.le(QStringLiteral("NFSE"), QStringLiteral("Proxy")), u"interno");
    // A section the screen knows nothing about must come through the rewriting whole.
    EXPECT_EQ(ini.le(QStringLiteral("OUTRA"), QStringLiteral("Chave")), u"valor");
    f->Page->setCurrentIndex(1);
    SalvaCaptura(f, QStringLiteral("nfse-configuracao"));

    // Saving production rewrites the environment: 1 production, 2 test.
    f->rgTipoAmb->button(0)->setChecked(true);
    EXPECT_EQ(f->LbApiNacional->text(), QStringLiteral("API nacional da NFS-e: https://sefin.nfse.gov.br/SefinNacional"));
    f->btnSalvarConfigClick();
    EXPECT_EQ(ArquivoIni(pasta_->caminho(QStringLiteral("nfseConfig.ini"))).le(QStringLiteral("NFSE"), QStringLiteral("Ambiente")),
              u"1");
}

TEST_F(NFSEletronica, WithoutItsFilesFolderTheFormClosesAlsoWhenOpenedModally) {
    movimento(QStringLiteral("VN-00000018/26"));
    configura();
    // Removed after SetUp created it and before the form opens, so the form meets an installation
    // without its working folder.
    ASSERT_TRUE(QDir(pasta_->caminho(QStringLiteral("Arquivos"))).removeRecursively());
    // Held by a guarded pointer, because the test has to see that the form destroyed itself.
    // Loading succeeds; the closing comes when the form is shown.
    QPointer<TNFSEletronica> f = abre(QStringLiteral("VN-00000018/26"), false);
    ASSERT_TRUE(f);
    // Returns: the form leaves its modal loop by itself.
    ExibeFormulario(f, true);
    // A deleteLater takes effect only when its event is delivered, and no event loop runs here, so
    // the pending deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    // The component file is not written (it holds only the shop's address).
    EXPECT_EQ(ArquivoIni(pasta_->caminho(QStringLiteral("nfseConfig.ini"))).le(QStringLiteral("NFSE"), QStringLiteral("CNPJ")),
              u"");
}

// A note declares one ISS rate: lines of different rates are refused before
// the movement's RPS is numbered, and nothing goes out.
TEST_F(NFSEletronica, MixedIssRatesAreRefusedBeforeTheRpsIsNumbered) {
    movimento(QStringLiteral("VN-00000030/26"));
    // One line stays at 5% and the other goes to 2%; the message must name both.
    sql(QStringLiteral("update vendadet set iss=2 where numero='VN-00000030/26' and codigo='S2'"));
    configura();
    TNFSEletronica* f = abre(QStringLiteral("VN-00000030/26"));
    ASSERT_TRUE(f);
    apresentador_.limpa();
    f->btnCriarEnviarClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("têm alíquotas de ISS diferentes (5,00%, 2,00%)")))
        << apresentador_.textos().join(u'\n').toStdString();
    // Still empty after the send was tried: the rates are compared before a number is taken.
    EXPECT_EQ(valor(QStringLiteral("select ifnull(rps,'') from venda where numero='VN-00000030/26'")), QString());
    EXPECT_TRUE(nfse_.requisicoes().isEmpty());
}

// Two workstations with the same movement on their forms: the second one
// finds the RPS the first gave and the note it issued, and sends nothing;
// the movement keeps the first note.
TEST_F(NFSEletronica, TwoWorkstationsNeverIssueTwoNotesForOneMovement) {
    movimento(QStringLiteral("VN-00000031/26"));
    configura();
    // Both forms load the movement while it has neither RPS nor note, so whatever one does later
    // is unknown to the fields of the other.
    TNFSEletronica* a = abre(QStringLiteral("VN-00000031/26"));
    TNFSEletronica* b = abre(QStringLiteral("VN-00000031/26"));
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->GerarTx2(QStringLiteral("PRÉVIA")));
    ASSERT_TRUE(b->GerarTx2(QStringLiteral("PRÉVIA")));
    // The second form has to read the number from the database at the time of generating. Trusting
    // its own empty field, it would take a new one.
    EXPECT_EQ(texto(b, "EdtNumeroRPS"), texto(a, "EdtNumeroRPS")) << "one RPS for the movement";
    apresentador_.limpa();
    a->btnCriarEnviarClick();
    const QString primeira = chave("VN-00000031/26");
    ASSERT_EQ(primeira.size(), 50) << apresentador_.textos().join(u'\n').toStdString();
    const qsizetype enviados = nfse_.requisicoes().size();
    apresentador_.limpa();
    // The form b still has an empty key from its loading, so it can refuse only by looking at the
    // movement again.
    b->btnCriarEnviarClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("este movimento já tem NFS-e autorizada")))
        << apresentador_.textos().join(u'\n').toStdString();
    // The POSTs are counted apart, because b may make a consult of the note it found, which is
    // harmless; a second DPS is not.
    int posts = 0;
    for (const auto& r : nfse_.requisicoes())
        if (r.metodo == u"POST") ++posts;
    EXPECT_EQ(posts, 1) << "one DPS sent";
    EXPECT_LE(nfse_.requisicoes().size(), enviados + 1) << "at most the consult of the note found";
    EXPECT_EQ(chave("VN-00000031/26"), primeira);
    // After the refusal the form shows the first note's key, ready to be consulted.
    EXPECT_EQ(texto(b, "EdtClienteProtocolo"), primeira);
}

// A settings file that cannot be written is told, and the opening goes on:
// the certificate question is still asked.
TEST_F(NFSEletronica, AnUnwritableSettingsFileIsToldAndTheOpeningGoesOn) {
    movimento(QStringLiteral("VN-00000032/26"));
    // A folder where the file should be: nothing can be written over it.
    QFile::remove(pasta_->caminho(QStringLiteral("nfseConfig.ini")));
    // A file written below that name makes a folder of it. A folder with contents cannot be
    // replaced by a file, whatever the permissions of the user running the tests.
    pasta_->escreve(QStringLiteral("nfseConfig.ini/ocupado"), "x");
    apresentador_.limpa();
    // No configura here: the company has no certificate chosen, which is what brings the second
    // message.
    TNFSEletronica* f = abre(QStringLiteral("VN-00000032/26"));
    ASSERT_TRUE(f);
    // Lets the events queued by showing the form run before the messages are read.
    QApplication::processEvents();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não foi possível gravar o arquivo de configuração da NFS-e")))
        << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("você deve selecionar o certificado para que seja possível gerar NFS-e")))
        << apresentador_.textos().join(u'\n').toStdString();
    EXPECT_TRUE(f->isVisible());
}

TEST_F(NFSEletronica, CertificateListNamesTheFiscalCertificatesAndTheChosenOneSigns) {
    movimento(QStringLiteral("VN-00000019/26"));
    configura();
    const auto& certs = CertificadosTeste::padrao();
    // A branch of the company: the same CNPJ root signs for it.
    const QString filial = QStringLiteral("FILIAL SERVICOS LTDA:12345678000276");
    // The common name ends in a colon and the CNPJ. The root 12345678 is the company's own, and
    // only the branch digits differ.
    const QString pfx = certs.geraCliente(QStringLiteral("filialnfse"), filial, 30, false);
    ASSERT_FALSE(pfx.isEmpty());
    {
        // Each company has a section of its own in both files, the path in one and the password in
        // the other. They are saved before the list is asked for.
        ArquivoIni ini(ArquivoConfiguracaoFiscal());
        ini.escreve(SecaoEmpresa(QStringLiteral("FILIAL")), QStringLiteral("Caminho"), pfx);
        ini.grava();
        ArquivoIni senhas(ArquivoSenhasFiscais());
        senhas.escreve(SecaoEmpresa(QStringLiteral("FILIAL")), QStringLiteral("Senha"), certs.senha);
        senhas.grava();
    }
    // The general certificate comes first and the one of the company's section after it; the index
    // 1 used below depends on this order.
    EXPECT_EQ(CertificadosNfse(), QStringList({nomeCertificado_, filial}));

    TNFSEletronica* f = abre(QStringLiteral("VN-00000019/26"));
    ASSERT_TRUE(f);
    f->cbListaCertificados->showPopup();
    f->cbListaCertificados->hidePopup();
    ASSERT_EQ(f->cbListaCertificados->count(), 2);
    f->cbListaCertificados->setCurrentIndex(1);
    apresentador_.limpa();
    // Validating also saves the settings, so the chosen name has to be in the company's row right
    // after it.
    f->btValidarCertificadoClick();
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("aconteceu um erro inesperado")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, configurações salvas com sucesso !!!")));
    EXPECT_EQ(valor(QStringLiteral("select nfseNomeCertificado from empresa where descricao='LOJA'")), filial);

    // Both signatures carry the chosen certificate.
    ASSERT_TRUE(f->GerarTx2(QStringLiteral("GERAR")));
    CertificadoA1 escolhido;
    ASSERT_TRUE(escolhido.carregaArquivo(pfx, certs.senha));
    // The XML carries the certificate as bare base64. The PEM's begin and end lines and its line
    // breaks are removed so that the two texts can be compared.
    const QString corpo = QString::fromLatin1(escolhido.certificadoPem())
                              .remove(QRegularExpression(QStringLiteral("-----[A-Z ]+-----|\\s")));
    const QString xml = f->mmXML->toPlainText();
    QStringList assinantes;
    // The pattern finds the text after any X509Certificate tag, closing ones included. There it
    // catches at most the blanks before the next tag, which the loop drops once the spaces are
    // removed.
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("X509Certificate>([^<]+)<")).globalMatch(xml);
    while (it.hasNext()) {
        const QString c = it.next().captured(1).remove(QRegularExpression(QStringLiteral("\\s")));
        if (!c.isEmpty()) assinantes << c;  // the closing tags match too
    }
    // A single entry, equal to the branch's certificate: neither the general one nor a second one
    // appears in the XML.
    EXPECT_EQ(assinantes, QStringList({corpo}));

    // A name the fiscal settings no longer know signs nothing.
    f->cbListaCertificados->setEditText(QStringLiteral("OUTRO"));
    // An unknown name must stop with an error and not fall back to the general certificate, which
    // would sign with another one than the user chose.
    EXPECT_THROW(f->GerarTx2(QStringLiteral("GERAR")), std::runtime_error);
    // The editor held a signed DPS from the step before; it must not be left there after the
    // failure.
    EXPECT_FALSE(f->mmXML->toPlainText().contains(QStringLiteral("Signature")));
}

// A certificate of another company (another CNPJ root) chosen to sign: the
// national API refuses the DPS, so the note is refused before the RPS is
// numbered, naming where the certificate is chosen; nothing is signed or
// sent.
TEST_F(NFSEletronica, ACertificateOfAnotherCompanyIsRefusedBeforeTheRpsIsNumbered) {
    movimento(QStringLiteral("VN-00000033/26"));
    configura();
    const auto& certs = CertificadosTeste::padrao();
    // The digits after the colon are the certificate's CNPJ. Their root 44555666 differs from the
    // company's 12345678, and the message has to show both numbers in full.
    const QString outra = QStringLiteral("OUTRA EMPRESA LTDA:44555666000181");
    const QString pfx = certs.geraCliente(QStringLiteral("outranfse"), outra, 30, false);
    ASSERT_FALSE(pfx.isEmpty());
    {
        ArquivoIni ini(ArquivoConfiguracaoFiscal());
        // Registered like any other company, with its password, so the refusal comes from the CNPJ
        // and not from a certificate that cannot be found or opened.
        ini.escreve(SecaoEmpresa(QStringLiteral("OUTRA")), QStringLiteral("Caminho"), pfx);
        ASSERT_TRUE(ini.grava());
        ArquivoIni senhas(ArquivoSenhasFiscais());
        senhas.escreve(SecaoEmpresa(QStringLiteral("OUTRA")), QStringLiteral("Senha"), certs.senha);
        ASSERT_TRUE(senhas.grava());
    }
    TNFSEletronica* f = abre(QStringLiteral("VN-00000033/26"));
    ASSERT_TRUE(f);
    // Typed into the combo without saving: the generation goes by the name on the screen.
    f->cbListaCertificados->setEditText(outra);
    // A marker, to show below that the refusal left the editor untouched.
    f->mmXML->setPlainText(QStringLiteral("<anterior/>"));
    apresentador_.limpa();
    EXPECT_FALSE(f->GerarTx2(QStringLiteral("GERAR")));
    for (const QString& t : {QStringLiteral("ANA, o certificado escolhido (") + outra +
                                 QStringLiteral(") é do CNPJ 44555666000181, de outra empresa que a prestadora (CNPJ "
                                                "12345678000195)"),
                             QStringLiteral("Configuração › Certificado"), QStringLiteral("O RPS não foi numerado.")})
        EXPECT_TRUE(apresentador_.algumContem(t)) << t.toStdString() << "\n" << apresentador_.textos().join(u'\n').toStdString();
    // Empty in the row and, on the next line, on the form: the check comes before the numbering.
    EXPECT_EQ(valor(QStringLiteral("select ifnull(rps,'') from venda where numero='VN-00000033/26'")), QString());
    EXPECT_EQ(texto(f, "EdtNumeroRPS"), QString());
    EXPECT_EQ(f->mmXML->toPlainText(), QStringLiteral("<anterior/>")) << "nothing signed";
    EXPECT_TRUE(nfse_.requisicoes().isEmpty());
}

TEST_F(NFSEletronica, PdfIsMailedThroughTheCompanyAccount) {
    SinkSmtp sink;
    // Skipped and not failed, because the mail server depends on a Python package that a machine
    // may not have.
    if (!sink.ok()) GTEST_SKIP() << "sem o servidor SMTP de teste (python3-aiosmtpd)";
    movimento(QStringLiteral("VN-00000020/26"));
    configura();
    sql(QStringLiteral("update configgeral set conta='loja@exemplo.com.br', senha='segredo-smtp-7',"
                       " servidor='127.0.0.1', emailporta='%1', emailprotocolossl='Não usar'")
            .arg(sink.porta()));
    TNFSEletronica* f = abre(QStringLiteral("VN-00000020/26"));
    // A preview is enough: it leaves in the editor the XML the PDF is made from, and nothing has
    // to be sent to the API.
    ASSERT_TRUE(f && f->GerarTx2(QStringLiteral("PRÉVIA")));
    f->escolheArquivoPdf = [this](const QString&) { return pasta_->caminho(QStringLiteral("rps.pdf")); };
    f->pedeDestinatario = [] { return QStringLiteral("cliente@exemplo.com.br"); };
    // Comes ticked from the nfseEmail value that configura stored; unticked, saving the PDF would
    // not be expected to mail it.
    ASSERT_TRUE(f->ckbEnviarEmailPDF->isChecked());
    apresentador_.limpa();
    f->btConvetPdfClick();
    ASSERT_EQ(sink.mensagens().size(), 1) << apresentador_.textos().join(u'\n').toStdString();
    const QByteArray m = sink.mensagens().first();
    EXPECT_TRUE(m.contains("X-RcptTo: cliente@exemplo.com.br")) << m.left(600).toStdString();
    EXPECT_TRUE(m.contains("From: loja@exemplo.com.br")) << m.left(600).toStdString();
    EXPECT_TRUE(m.contains("Subject: Teste envio de email"));
    EXPECT_TRUE(m.contains("rps.pdf"));
    // Shows that the account logged in to the server, so the password was really used before the
    // logs are searched for it.
    EXPECT_TRUE(sink.comandos().join(u' ').contains(u"AUTH"));
    // The account's password reached the server only.
    for (const QString& t : valor(QStringLiteral("select group_concat(table_name) from information_schema.tables where"
                                                 " table_schema=database() and table_name like 'lg%'"))
                                .split(u',', Qt::SkipEmptyParts))
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1 where Detalhe like '%segredo-smtp-7%'").arg(t)), u"0") << t.toStdString();

    // No recipient typed: nothing is sent.
    f->pedeDestinatario = [] { return QString(); };
    // The mail of the first call stays the only one in the server's list.
    f->btConvetPdfClick();
    EXPECT_EQ(sink.mensagens().size(), 1);
}

// The window that handed over to the service invoice (its caller, which
// the screen minimised) comes back by every road out of it -- its exit
// button, Esc, the window's close -- and only once the invoice is off the
// screen: brought back while the modal invoice was still up, a window
// manager left it iconified while the program believed it restored, and
// nothing (the menu's "Movimento" included) brought it back again.
TEST_F(NFSEletronica, TheCallerComesBackOnceTheScreenIsGoneByEveryRoad) {
    movimento(QStringLiteral("VN-00000031/26"));
    configura();
    // The registry is shared by the whole process and other tests add entries to it, so it is
    // emptied and filled again with the screen's own.
    LimpaRegistroFormularios();
    RegistraTelasNfse();
    // Watches the caller and notes, each time it stops being minimised, whether an invoice form
    // was still visible at that very moment. A look at the end would show the window restored in
    // both cases and miss the order.
    struct Vigia : QObject {
        QStringList voltas;
        bool eventFilter(QObject* o, QEvent* e) override {
            // The filter is installed on a QWidget only, so the cast holds.
            auto* w = static_cast<QWidget*>(o);
            if (e->type() == QEvent::WindowStateChange && !(w->windowState() & Qt::WindowMinimized)) {
                bool notaNaTela = false;
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (qobject_cast<TNFSEletronica*>(t) && t->isVisible()) notaNaTela = true;
                voltas << (notaNaTela ? QStringLiteral("com a nota na tela") : QStringLiteral("depois da nota"));
            }
            // The event goes on to the window; the filter only looks.
            return false;
        }
    };
    for (const char* saida : {"Saída", "Esc", "fechar"}) {
        SCOPED_TRACE(saida);
        QWidget chamador;
        // The invoice is told its caller by this object name, the first argument of AbreEntrada
        // below, so the two have to agree.
        chamador.setObjectName(QStringLiteral("EstoqueSaida"));
        chamador.showMaximized();
        // Adds the minimised state to the maximised one, as it would be after the screen put its
        // caller away.
        chamador.setWindowState(chamador.windowState() | Qt::WindowMinimized);
        Vigia vigia;
        chamador.installEventFilter(&vigia);
        int vez = 0;
        std::function<void()> sai;
        sai = [&] {
            // Runs from a timer inside the invoice's own modal loop. While there is no modal
            // invoice yet it tries again every 10 ms, up to about 3 seconds, and then gives up.
            auto* nota = qobject_cast<TNFSEletronica*>(QApplication::activeModalWidget());
            if (!nota) {
                if (++vez < 300) QTimer::singleShot(10, &chamador, sai);
                return;
            }
            // saida is a char pointer; building a std::string makes the comparison go by the text
            // and not by the address.
            if (saida == std::string("Saída")) {
                // The exit button asks for confirmation, so its answer is queued first.
                apresentador_.responde(QStringLiteral("SIM"));
                nota->BtnSaidaClick();
            } else if (saida == std::string("Esc")) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(nota, &esc);
            } else {
                QCloseEvent fecha;
                QApplication::sendEvent(nota, &fecha);
            }
        };
        // Scheduled before the invoice opens, because AbreEntrada opens it modally and does not
        // return until it has closed.
        QTimer::singleShot(10, &chamador, sai);
        AbreEntrada(QStringLiteral("TNFSEletronica"), QStringLiteral("MostrarNotaFiscal"),
                    {QStringLiteral("EstoqueSaida"), QString(), QStringLiteral("LOJA"), QStringLiteral("VN-00000031/26"),
                     QStringLiteral("5933"), QStringLiteral("JOSE"), QStringLiteral("ESTOQUE"), QStringLiteral("codigo")},
                    true);
        // Delivers the pending deletions, so that the form is really gone before the caller is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(chamador.windowState() & Qt::WindowMinimized);
        // Without this an empty list would pass the next check, although the caller had never come
        // back.
        EXPECT_FALSE(vigia.voltas.isEmpty());
        EXPECT_FALSE(vigia.voltas.contains(QStringLiteral("com a nota na tela"))) << vigia.voltas.join(u'|').toStdString();
        // The caller is destroyed after the watcher, being declared before it, so the filter is
        // taken off while both are alive.
        chamador.removeEventFilter(&vigia);
    }
}

}  // namespace nfse_tela
