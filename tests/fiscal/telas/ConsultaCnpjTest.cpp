// The CNPJ look-up: the JSON answer, the copy into a register's record, the
// alternative service from the form (one request per query), the captcha
// mode on configured addresses, the addresses typed and saved on the form,
// and the register's hook.
#include "customers/Clientes.h"
#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/ConsultaCnpj.h"
#include "fiscal/telas/FormConsultaCnpj.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/ArquivoIni.h"
#include "support/ApresentadorPorTexto.h"
#include "support/AutoridadeFiscalTeste.h"
#include "support/CapturaTela.h"
#include "support/Pessoa.h"
#include "support/PastaTeste.h"
#include "support/SqlTeste.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The company that the service returns unless a test replaces the answer. It gives the state only
// as "BA" and the postal code with a dot, so both have to be converted on the way into a record.
const QByteArray JsonEncontrado =
    R"({"status":"OK","tipo":"MATRIZ","nome":"EMPRESA EXEMPLO LTDA","data_situacao":"03/11/2005",
        "fantasia":"EXEMPLO","logradouro":"RUA DAS FLORES","numero":"100","complemento":"SALA 2",
        "bairro":"CENTRO","municipio":"SALVADOR","uf":"BA","cep":"40.000-123","situacao":"ATIVA"})";

// An answer counts as found only with an OK status. An error keeps its message for the user, and
// text that is not JSON at all ends as not found too.
TEST(ConsultaCnpjRegras, ReadsTheMembersAndAMissingOneIsEmpty) {
    const auto r = fiscal::LeRespostaCnpj(R"({"status":"OK","nome":"X LTDA","uf":"SP"})");
    EXPECT_TRUE(r.encontrado());
    EXPECT_EQ(r.dados.nome, QStringLiteral("X LTDA"));
    EXPECT_EQ(r.dados.uf, QStringLiteral("SP"));
    EXPECT_TRUE(r.dados.logradouro.isEmpty());
    EXPECT_TRUE(r.dados.fantasia.isEmpty());
    const auto erro = fiscal::LeRespostaCnpj(R"({"status":"ERROR","message":"CNPJ inválido"})");
    EXPECT_FALSE(erro.encontrado());
    EXPECT_EQ(erro.mensagem, QStringLiteral("CNPJ inválido"));
    EXPECT_FALSE(fiscal::LeRespostaCnpj("não é json").encontrado());
}

// The digits are regrouped as five, a hyphen and three, whatever punctuation came in. Empty input
// still yields the bare hyphen.
TEST(ConsultaCnpjRegras, PostalCodeForm) {
    EXPECT_EQ(fiscal::CepCnpj(QStringLiteral("40000123")), QStringLiteral("40000-123"));
    EXPECT_EQ(fiscal::CepCnpj(QStringLiteral("40.000-123")), QStringLiteral("40000-123"));
    EXPECT_EQ(fiscal::CepCnpj(QString()), QStringLiteral("-"));
}

// Gives each test three register tables, a state table, a temporary folder, scripted answers to
// the program's questions and a local HTTPS server standing for the alternative service. The
// settings are written before the test body runs, so a form created there already finds the
// server's address and its CA.
class ConsultaCnpjTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"cliente", "fornec", "clipot"})
            banco().executa(QStringLiteral("create table %1 (recno int not null auto_increment primary key, nome varchar(60),"
                                           " fantasia varchar(60), endereco varchar(60), numero varchar(10), bairro varchar(30),"
                                           " cidade varchar(30), uf varchar(2), cep varchar(10), estado varchar(30),"
                                           " referencia varchar(60))")
                                .arg(QLatin1String(t)));
        banco().executa(QStringLiteral("create table estado (recno int not null auto_increment primary key, codigo varchar(2),"
                                       " descricao varchar(30))"));
        // The state names that the copy puts in "estado": an answer with "BA" ends as "BAHIA" in
        // the record.
        banco().executa(QStringLiteral("insert into estado (codigo, descricao) values ('BA','BAHIA'), ('SP','SAO PAULO')"));
        pasta_ = std::make_unique<PastaTeste>(QStringLiteral("zvcnpj-XXXXXX"));
        DefineApresentador(&respostas_);
        servidor_ = std::make_unique<AutoridadeFiscalTeste>();
        ASSERT_TRUE(servidor_->ativo());
        servidor_->aceitaSemCertificado(true);
        // The handler reads resposta_ when a request arrives, not when it is defined, so a test
        // can change the answer after SetUp. It holds this fixture's pointer, so the server must
        // not outlive the fixture.
        servidor_->defineHttp(QStringLiteral("/v1/cnpj/"), [this](const QByteArray&, const QByteArray&, const QByteArray&) {
            return AutoridadeFiscalTeste::RespostaHttp{200, "application/json", resposta_};
        });
        // Only the alternative service's address and the CA are set. The captcha addresses stay
        // out, and the test that needs them adds them itself.
        configura(QStringLiteral("enderecoalternativo"), servidor_->url(QString()));
        configura(QStringLiteral("ArquivoCA"), servidor_->arquivoCa());
    }
    void TearDown() override {
        // The server goes first because its handler uses the fixture. The presenter is then unset,
        // since respostas_ is a member and the global pointer would otherwise dangle after the
        // test.
        servidor_.reset();
        DefineApresentador(nullptr);
        pasta_.reset();
        SqlTeste::TearDown();
    }
    // Rewrites one key of the look-up's section and saves at once. The assertion inside leaves
    // only this helper: a failed save marks the test as failed but does not stop its body.
    void configura(const QString& chave, const QString& valor) {
        ArquivoIni ini(fiscal::ArquivoConfiguracaoFiscal());
        ini.escreve(QStringLiteral("consultarcnpj"), chave, valor);
        ASSERT_TRUE(ini.grava());
    }
    // Counts requests whose text starts with the given method and path. A prefix such as "GET
    // /v1/cnpj/" counts queries for whatever CNPJ, a longer one only those for the number given.
    int pedidos(const QString& inicio) {
        int n = 0;
        for (const auto& r : servidor_->requisicoes())
            if (r.mensagem.startsWith(inicio)) ++n;
        return n;
    }
    // Inserts a row with a recognisable old address and opens the whole table on it. "VELHA" still
    // in the record afterwards proves that nothing was copied. The query has no filter or order,
    // so the table should hold no other row when a test relies on the one just inserted.
    std::unique_ptr<Consulta> registro(const QString& tabela, const QString& nome = QString(), const QString& fantasia = QString()) {
        banco().executa(QStringLiteral("insert into %1 (nome, fantasia, endereco, cep) values ('%2','%3','VELHA','00000-000')")
                            .arg(tabela, nome, fantasia));
        auto q = std::make_unique<Consulta>(&rede());
        q->setSql(QStringLiteral("select * from ") + tabela);
        EXPECT_TRUE(q->abre());
        return q;
    }
    // Queues the reply to a question that contains the given fragment; the whole text is not
    // needed.
    void responde(const QString& trecho, const QString& r) { respostas_.roteiro << qMakePair(trecho, r); }

    QByteArray resposta_ = JsonEncontrado;
    ApresentadorPorTexto respostas_;
    std::unique_ptr<PastaTeste> pasta_;
    std::unique_ptr<AutoridadeFiscalTeste> servidor_;
};

TEST_F(ConsultaCnpjTeste, CopyKeepsNamesReplacesTheAddressAndGivesTheComplementOnlyToCustomers) {
    const auto r = fiscal::LeRespostaCnpj(JsonEncontrado);
    // Each row gives the names before and after the copy. A name already filled stays, as "JA
    // TINHA" does, and an empty one takes the service's value. The last column is the complement,
    // which only "cliente" receives.
    struct Caso {
        const char* tabela;
        const char *nome, *fantasia;
        const char *nomeFinal, *fantasiaFinal, *referencia;
    } casos[] = {
        {"cliente", "", "", "EMPRESA EXEMPLO LTDA", "EXEMPLO", "SALA 2"},
        {"fornec", "JA TINHA", "", "JA TINHA", "EXEMPLO", ""},
        {"clipot", "", "MEU NOME", "EMPRESA EXEMPLO LTDA", "MEU NOME", ""},
    };
    for (const Caso& c : casos) {
        auto q = registro(QString::fromLatin1(c.tabela), QString::fromLatin1(c.nome), QString::fromLatin1(c.fantasia));
        fiscal::CopiaDadosCnpj(r.dados, *q, QString::fromLatin1(c.tabela));
        // The copy puts the record in edit mode, and the checks below read the values from this
        // open record, not from the database.
        EXPECT_EQ(q->estado(), EstadoConsulta::Edicao) << c.tabela;
        auto t = [&](const char* col) { return q->campo(QString::fromLatin1(col)).comoTexto(); };
        EXPECT_EQ(t("nome"), QString::fromUtf8(c.nomeFinal)) << c.tabela;
        EXPECT_EQ(t("fantasia"), QString::fromUtf8(c.fantasiaFinal)) << c.tabela;
        EXPECT_EQ(t("referencia"), QString::fromUtf8(c.referencia)) << c.tabela;
        EXPECT_EQ(t("endereco"), QStringLiteral("RUA DAS FLORES")) << c.tabela;
        EXPECT_EQ(t("cep"), QStringLiteral("40000-123")) << c.tabela;
        EXPECT_EQ(t("cidade"), QStringLiteral("SALVADOR")) << c.tabela;
        EXPECT_EQ(t("estado"), QStringLiteral("BAHIA")) << c.tabela;
    }
    // No street: nothing is copied.
    auto q = registro(QStringLiteral("fornec"));
    // The name is filled on purpose: the missing street alone must stop the copy, leaving the old
    // address and a record that is not even in edit mode.
    fiscal::DadosCnpj vazio;
    vazio.nome = QStringLiteral("IGNORADO");
    fiscal::CopiaDadosCnpj(vazio, *q, QStringLiteral("fornec"));
    EXPECT_EQ(q->campo(u"endereco").comoTexto(), QStringLiteral("VELHA"));
    EXPECT_NE(q->estado(), EstadoConsulta::Edicao);
}

// With the option stored on, the form queries at once, asks to proceed and
// the register's record gets the data; the service saw one request.
TEST_F(ConsultaCnpjTeste, StoredOptionQueriesAtOnceThroughTheRegistersHook) {
    configura(QStringLiteral("usarenderalternativo"), QStringLiteral("1"));
    responde(QStringLiteral("deseja prosseguir?"), QStringLiteral("SIM"));
    // Registering the screen also installs the hook that the registers call, so the look-up is
    // reached here without naming the form's class.
    RegistraTelaConsultaCnpj();
    ASSERT_TRUE(FormularioRegistrado(QStringLiteral("TFormConsultaCnpj")));
    ASSERT_TRUE(bool(ConsultarCnpjGancho));
    auto q = registro(QStringLiteral("cliente"));
    ConsultarCnpjGancho(QStringLiteral("12.345.678/0001-95"), *q, QStringLiteral("cliente"));
    // The hook and the form registry are global, so both are cleared for the tests that follow.
    // This comes before the expectations, which may then fail without leaving them set.
    ConsultarCnpjGancho = nullptr;
    LimpaRegistroFormularios();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral(", os dados foram obtidos com sucesso, deseja prosseguir?")));
    EXPECT_EQ(q->campo(u"nome").comoTexto(), QStringLiteral("EMPRESA EXEMPLO LTDA"));
    EXPECT_EQ(q->campo(u"referencia").comoTexto(), QStringLiteral("SALA 2"));
    EXPECT_EQ(pedidos(QStringLiteral("GET /v1/cnpj/12345678000195")), 1);
    // The total is checked next to the count by path, so a request to some other address would
    // show as well.
    EXPECT_EQ(servidor_->requisicoes().size(), 1);
}

// Declining to proceed and then leaving by "Sair" or Esc still hands what
// the query found to the register's record.
TEST_F(ConsultaCnpjTeste, LeavingAfterAQueryStillCopiesTheData) {
    configura(QStringLiteral("usarenderalternativo"), QStringLiteral("1"));
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Sair");
        // The scripted answers and the table row of the first round must go: the round needs its
        // own "NAO", and registro() opens the whole table, where the old row would still be found.
        respostas_.roteiro.clear();
        responde(QStringLiteral("deseja prosseguir?"), QStringLiteral("NAO"));
        banco().executa(QStringLiteral("delete from fornec"));
        auto q = registro(QStringLiteral("fornec"));
        int voltas = 0, saidas = 0;
        QTimer vigia;
        // ConsultarCnpj returns only when its modal form closes, so the test has to act from
        // inside that form's event loop. The timer does so every 10 ms, and once the form is
        // filled it presses Esc or clicks the exit button.
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            // Ticks without the form on top are ignored and not counted. With the form open but
            // still empty, it waits up to 1000 ticks, about 10 seconds, and then leaves anyway, so
            // that the checks fail instead of the test hanging.
            auto* f = qobject_cast<TFormConsultaCnpj*>(QApplication::activeModalWidget());
            // A form that never fills must not hold the test forever.
            if (!f || (f->EditRazaoSocial->text().isEmpty() && ++voltas < 1000)) return;
            ++saidas;
            if (esc) {
                QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(f, &tecla);
            } else {
                f->BtConsultaCnpjSair->click();
            }
        });
        vigia.start(10);
        ConsultarCnpj(QStringLiteral("12.345.678/0001-95"), q.get(), QStringLiteral("fornec"));
        vigia.stop();
        // One exit action must be enough: a form that stayed open would be hit again at the next
        // tick and raise the count.
        EXPECT_EQ(saidas, 1);
        EXPECT_TRUE(respostas_.algumContem(QStringLiteral(", os dados foram obtidos com sucesso, deseja prosseguir?")));
        EXPECT_EQ(q->campo(u"nome").comoTexto(), QStringLiteral("EMPRESA EXEMPLO LTDA"));
        EXPECT_EQ(q->campo(u"endereco").comoTexto(), QStringLiteral("RUA DAS FLORES"));
    }
    // The server keeps its requests across both rounds, so one query in each adds up to two.
    EXPECT_EQ(pedidos(QStringLiteral("GET /v1/cnpj/12345678000195")), 2);
}

TEST_F(ConsultaCnpjTeste, StatusOtherThanOkShowsItsMessageAndFillsNothing) {
    resposta_ = R"({"status":"ERROR","message":"CNPJ rejeitado pela Receita"})";
    TFormConsultaCnpj form;
    form.CkEnderecoAlterntivo->setChecked(true);
    form.EditCNPJ->setText(QStringLiteral("12345678000195"));
    // The handler is called directly on a form that was never shown, so no timer or modal loop
    // takes part.
    form.BtConsultaCnpjConsultarClick();
    // The text is compared as the program writes it, including the spelling "menssagem" and the CR
    // LF between the two parts.
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Status: ERROR\r\nmenssagem: CNPJ rejeitado pela Receita")));
    EXPECT_TRUE(form.EditEndereco->text().isEmpty());
    EXPECT_EQ(pedidos(QStringLiteral("GET /v1/cnpj/")), 1);
    // The form's data after an error has no street, so passing it to the copy leaves the record as
    // it was.
    auto q = registro(QStringLiteral("fornec"));
    fiscal::CopiaDadosCnpj(form.dados(), *q, QStringLiteral("fornec"));
    EXPECT_EQ(q->campo(u"endereco").comoTexto(), QStringLiteral("VELHA"));
}

// The service must prove who it is: a certificate of a CA the system and
// the settings do not trust ends the query before anything is asked.
TEST_F(ConsultaCnpjTeste, AnUntrustedServiceCertificateIsRefused) {
    // The test server's CA is trusted only through this setting. Emptying it is all that separates
    // this query from one that succeeds.
    configura(QStringLiteral("ArquivoCA"), QString());
    TFormConsultaCnpj form;
    form.CkEnderecoAlterntivo->setChecked(true);
    form.EditCNPJ->setText(QStringLiteral("12345678000195"));
    form.BtConsultaCnpjConsultarClick();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Erro ao tentar o link secundário: \n")));
    EXPECT_TRUE(form.EditRazaoSocial->text().isEmpty());
    // Zero requests shows that the connection ended during the TLS handshake, before the CNPJ was
    // sent.
    EXPECT_EQ(pedidos(QStringLiteral("GET /v1/cnpj/")), 0);
}

// Without a captcha address the refresh is a failed fetch: the question
// offers the alternative service, which then stays chosen.
TEST_F(ConsultaCnpjTeste, RefreshWithoutCaptchaAddressOffersTheAlternative) {
    responde(QStringLiteral("problemas com o link da Receita Federal"), QStringLiteral("SIM"));
    TFormConsultaCnpj form;
    form.EditCNPJ->setText(QStringLiteral("12345678000195"));
    // Accepting the offer does more than tick the box: it also runs the query, which is why the
    // company's name is there and one request is counted without a click on the query button.
    form.LabAtualizarCaptchaClick();
    EXPECT_TRUE(form.CkEnderecoAlterntivo->isChecked());
    // Read again from the settings file, so the choice holds for the next form too, not just for
    // this one.
    EXPECT_TRUE(fiscal::LeConfiguracaoCnpj().usarAlternativo);
    EXPECT_EQ(form.EditRazaoSocial->text(), QStringLiteral("EMPRESA EXEMPLO LTDA"));
    EXPECT_EQ(pedidos(QStringLiteral("GET /v1/cnpj/")), 1);
}

TEST_F(ConsultaCnpjTeste, CaptchaModeFetchesThePictureAndPostsTheTypedCharacters) {
    QImage figura(120, 40, QImage::Format_RGB32);
    figura.fill(Qt::white);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    figura.save(&b, "PNG");
    QByteArray postado;
    // The picture is captured by value. The handler below captures postado by reference, because
    // the test reads the posted body after the handler has stored it.
    servidor_->defineHttp(QStringLiteral("/captcha"), [png](const QByteArray&, const QByteArray&, const QByteArray&) {
        return AutoridadeFiscalTeste::RespostaHttp{200, "image/png", png};
    });
    servidor_->defineHttp(QStringLiteral("/consulta"), [&postado](const QByteArray&, const QByteArray&, const QByteArray& corpo) {
        postado = corpo;
        return AutoridadeFiscalTeste::RespostaHttp{200, "application/json", JsonEncontrado};
    });
    configura(QStringLiteral("enderecocaptcha"), servidor_->url(QStringLiteral("captcha")));
    configura(QStringLiteral("enderecoconsulta"), servidor_->url(QStringLiteral("consulta")));
    TFormConsultaCnpj form;
    form.EditCNPJ->setText(QStringLiteral("12345678000195"));
    form.LabAtualizarCaptchaClick();
    EXPECT_TRUE(QFile::exists(pasta_->caminho(QStringLiteral("captch.png"))));
    // The first click comes with no characters typed and must only ask for them. The single POST
    // counted at the end confirms that this click sent nothing.
    form.BtConsultaCnpjConsultarClick();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Preencha o código da imagem!")));
    form.EditCaptcha->setText(QStringLiteral("AB12"));
    form.BtConsultaCnpjConsultarClick();
    // The 14 typed digits are posted as 12345678/0001-95, without dots, and the slash is
    // percent-encoded as %2F because the body is form data.
    EXPECT_EQ(postado, QByteArray("cnpj=12345678%2F0001-95&captcha=AB12"));
    EXPECT_EQ(form.EditCidade->text(), QStringLiteral("SALVADOR"));
    EXPECT_EQ(pedidos(QStringLiteral("GET /captcha")), 1);
    EXPECT_EQ(pedidos(QStringLiteral("POST /consulta")), 1);
    // The form is shown only for the screenshot and only after the requests were counted, since
    // showing it starts a refresh of the picture.
    form.show();
    SalvaCaptura(&form, QStringLiteral("consulta-cnpj"));
}

// A shop with no address configured: the look-up says so and asks nothing
// of the network.  The alternative service's address typed on the form and
// saved there (an address without https refused, one without a scheme taken
// as https) goes to the settings file, and the same form then fetches the
// company from the service over TLS at "/v1/cnpj/" and the 14 digits; the
// next look-up finds the address in its field.
TEST_F(ConsultaCnpjTeste, TheServicesAddressTypedOnTheFormIsSavedAndUsed) {
    // Removes the address that SetUp stored, so the form starts as in a shop that has configured
    // nothing.
    configura(QStringLiteral("enderecoalternativo"), QString());
    TFormConsultaCnpj form;
    form.show();
    // The picture's refresh that showing the form starts is not this test's.
    form.Timer1->stop();
    form.CkEnderecoAlterntivo->setChecked(true);
    form.EditCNPJ->setText(QStringLiteral("12345678000195"));
    form.BtConsultaCnpjConsultarClick();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("não configurado")));
    EXPECT_TRUE(servidor_->requisicoes().isEmpty());

    const QString url = servidor_->url(QString());
    // Replaces a field's text through key events, as a user would. The keyboard helpers are given
    // no widget, so the field needs the focus first, and deleting the selection keeps the old text
    // from being joined to the new one.
    const auto digita = [&](QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        Pessoa::Aperta(Qt::Key_Delete);
        Pessoa::Digita(texto);
    };
    // Earlier messages are dropped so that the one checked below can only come from this attempt
    // to save.
    respostas_.pedidos.clear();
    digita(form.EditEnderecoAlternativo, QString(url).replace(QStringLiteral("https://"), QStringLiteral("http://")));
    EXPECT_FALSE(form.GravarEnderecosClick());
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("a consulta só usa conexão segura (https://)")));
    // After the refusal the focus is back in the field at fault and the settings still hold no
    // address.
    EXPECT_EQ(QApplication::focusWidget(), form.EditEnderecoAlternativo);
    EXPECT_TRUE(fiscal::LeConfiguracaoCnpj().enderecoAlternativo.isEmpty());

    digita(form.EditEnderecoAlternativo, QString(url).remove(QStringLiteral("https://")));
    form.BtGravarEnderecos->click();
    EXPECT_EQ(form.EditEnderecoAlternativo->text(), url);
    EXPECT_EQ(fiscal::LeConfiguracaoCnpj().enderecoAlternativo, url);
    // The form, window frame included, must fit a 1366 by 768 screen.
    EXPECT_LE(form.frameGeometry().height(), 768);
    EXPECT_LE(form.frameGeometry().width(), 1366);

    respostas_.pedidos.clear();
    form.BtConsultaCnpjConsultar->click();
    SalvaCaptura(&form, QStringLiteral("consulta-cnpj-enderecos"));
    EXPECT_EQ(form.EditRazaoSocial->text(), QStringLiteral("EMPRESA EXEMPLO LTDA"));
    EXPECT_EQ(form.EditCidade->text(), QStringLiteral("SALVADOR"));
    EXPECT_EQ(pedidos(QStringLiteral("GET /v1/cnpj/12345678000195")), 1);
    // One request in all: neither the query without an address nor the two saves reached the
    // server.
    EXPECT_EQ(servidor_->requisicoes().size(), 1);
    // This query succeeds without a single message or question, and on failure the first one's
    // text is printed.
    EXPECT_TRUE(respostas_.pedidos.isEmpty()) << respostas_.pedidos.value(0).texto.toStdString();

    // A second form takes nothing from the first, so an address in its field must have come from
    // the settings file.
    TFormConsultaCnpj outra;
    EXPECT_EQ(outra.EditEnderecoAlternativo->text(), url);
}

}  // namespace
