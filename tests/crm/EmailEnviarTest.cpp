// The e-mail composer: suggestions, look-up lists, settings, send checks and
// the immediate mode.

#include "crm/AmbienteCrm.h"
#include "crm/EmailEnviar.h"
#include "crm/telas/GrEmailEnviar.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"
#include "support/PastaTeste.h"
#include "support/ServidorLoopback.h"
#include "support/SinkSmtp.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>

namespace {

// Drives the e-mail composer TFormEmailEnviar and its helper functions against a real database,
// checking what the user would see and what gets stored. A typical test inserts rows, sets shared
// globals such as proceda->ClienteEmail, AssinaturaEmail or TipoUsuarioLogado, then builds the
// form and works its widgets directly. Results are read back from the widgets, the tables, the
// log, the messages gathered by apresentador and, for real sends, a local SMTP sink. The form
// keeps its own copy of the account in configgeral, so a test that changes that row under an open
// form must call AssimilaConfigEmail before sending.
class EmailEnviar : public AmbienteCrm {
protected:
    // The base set-up may skip or fail, and in GoogleTest that leaves just the function where it
    // happened, so the state is tested again here before any table is touched.
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"configgeral", "email", "cliente", "clipot", "fornec", "vendedor", "revenda", "contat", "indica",
                 "amigos", "atendcli", "andamat", "concluid", "contador", "icatividade"});
        // The account is emptied first so that configgeral holds exactly one row; the tests update
        // and select it without a where clause.
        Sql(QStringLiteral("delete from configgeral"));
        // The port is left blank on purpose: SendChecksInOrderAndTheSupervisorVariant expects the
        // form to turn it into 25.
        Sql(QStringLiteral("insert into configgeral (conta,senha,servidor,emailporta,emailprotocolossl) values "
                           "('loja@loja.com.br','Segr3do!','127.0.0.1','','Não usar')"));
    }
    // Being a member, it exists before SetUp runs and outlives any form a test builds on the
    // stack. ArquivoCorpoEmail finds the body files written through it.
    PastaTeste pastaPrograma_;
};

// The steps build on one another: the same customer row, SEM NADA, is asked for again after each
// change to the prospect and supplier tables.
TEST_F(EmailEnviar, SuggestionsFallBackFromCustomerToProspectThenSupplier) {
    Sql(QStringLiteral("insert into vendedor (nome,email,apelido) values ('JOAO SILVA','Joao@Loja.com','JOAO')"));
    // The first customer points to its seller and its indicator by name; the second has every link
    // blank, which is what forces the fallback.
    Sql(QStringLiteral("insert into cliente (fantasia,email,vendedor,indicacao) values "
                       "('MERCADO BOM','compras@bom.com','JOAO SILVA','ZECA'), ('SEM NADA','','','')"));
    Sql(QStringLiteral("insert into contat (fantasia,contato,setor,email) values ('MERCADO BOM','RITA','COMPRAS','rita@bom.com')"));
    Sql(QStringLiteral("insert into indica (indicacao,email) values ('ZECA','zeca@ind.com')"));
    // The order is part of the result: main address, seller, contact, indicator. Names come out
    // capitalised and addresses in lower case, so the seller's mixed-case address is expected
    // entirely in lower case.
    EXPECT_EQ(SugestoesEmail(QStringLiteral("MERCADO BOM"), QString()),
              (QStringList{"Mercado Bom [email principal] < compras@bom.com >",
                           "Joao Silva [vendedor cad cliente] < joao@loja.com >",
                           "Rita - Compras [Contato Cliente] < rita@bom.com >", "Zeca [Indicador] < zeca@ind.com >"}));

    // Neither address nor seller: the prospect of the same name ...
    Sql(QStringLiteral("insert into clipot (fantasia,email,vendedor) values ('SEM NADA','pot@sem.com','JOAO SILVA')"));
    // The seller is now reached through the prospect, and the label says so: [vendedor] instead of
    // [vendedor cad cliente].
    EXPECT_EQ(SugestoesEmail(QStringLiteral("SEM NADA"), QString()),
              (QStringList{"Sem Nada [email principal] < pot@sem.com >", "Joao Silva [vendedor] < joao@loja.com >"}));
    // ... then the supplier, when the prospect has no address.
    Sql(QStringLiteral("update clipot set email=''"));
    Sql(QStringLiteral("insert into fornec (fantasia,email) values ('SEM NADA','forn@sem.com')"));
    // The prospect still names its seller, yet no seller is listed: a prospect without an address
    // is passed over whole, and the supplier's address stands alone.
    EXPECT_EQ(SugestoesEmail(QStringLiteral("SEM NADA"), QString()),
              QStringList{"Sem Nada [email principal] < forn@sem.com >"});
    // A name without a customer row: only the seller's.
    EXPECT_EQ(SugestoesEmail(QStringLiteral("NINGUEM"), QStringLiteral("JOAO SILVA")),
              QStringList{"Joao Silva [vendedor associado] < joao@loja.com >"});
}

// Covers both ways to fill an address box: picking from the suggestion combo, and searching the
// look-up list and transferring the row in focus.
TEST_F(EmailEnviar, TwoSuggestionsFillTheDestinationAndTheLookUpSearchesWhatWasTyped) {
    // DAVILA without the apostrophe is a decoy: a search that dropped punctuation would return two
    // rows instead of one.
    Sql(QStringLiteral("insert into cliente (fantasia,email) values ('MERCADO BOM','compras@bom.com'), "
                       "('D''AVILA R$ 1,50','davila@x.com'), ('DAVILA','outro@x.com')"));
    Sql(QStringLiteral("insert into contat (fantasia,contato,setor,email) values ('MERCADO BOM','RITA','COMPRAS','rita@bom.com')"));
    proceda->ClienteEmail = QStringLiteral("MERCADO BOM");
    TFormEmailEnviar f;
    // Two suggestions give three entries, because the combo has one entry ahead of them; the
    // suggestions start at index 1.
    ASSERT_EQ(f.ListaDestino->count(), 3);
    f.ListaDestinoChange(1);
    // The second pick is added after a semicolon and does not replace the first.
    f.ListaDestinoChange(2);
    EXPECT_EQ(f.EdDestino->toPlainText(), QStringLiteral("compras@bom.com;rita@bom.com"));

    f.BtListaClick();
    // Typed in lower case and cut short: the apostrophe must not break the query, and 1,5 must
    // match as text the start of 1,50.
    f.EdPesquisa->setText(QStringLiteral("d'avila r$ 1,5"));
    f.Pesquisa();
    ASSERT_EQ(f.GrLista->rowCount(), 1);
    EXPECT_EQ(f.GrLista->item(0, 0)->text(), QStringLiteral("D'AVILA R$ 1,50"));
    EXPECT_EQ(f.EdEmailLista->text(), QStringLiteral("davila@x.com"));
    // With the first argument false the address goes to the copy box; EdDestino keeps the two
    // picked above.
    f.TransfereLista(false, false);
    EXPECT_EQ(f.Copia->toPlainText(), QStringLiteral("davila@x.com"));
    // Customer mode lists the contacts of the row in focus.
    f.EdPesquisa->setText(QStringLiteral("MERC"));
    f.Pesquisa();
    EXPECT_EQ(f.EdEmailContato->text(), QStringLiteral("rita@bom.com"));
    // Emptied so that switching to suppliers gives a list with no row in focus.
    Sql(QStringLiteral("delete from fornec"));
    f.ModoLista(QStringLiteral("fornec"));
    EXPECT_TRUE(f.GrContatos->isHidden());
    EXPECT_EQ(f.GrLista->rowCount(), 0);
    // With no row there is nothing to transfer, so the user is told; the address found by the
    // earlier customer search must not be used.
    f.TransfereLista(true, false);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, não existe email para Transferir !!!")));
}

// Each click on send stops at the first missing item, so the test mends one at a time:
// destination, subject, account, then signature. The account message depends on the user type,
// which is why a second form is built as SUPERVISOR.
TEST_F(EmailEnviar, SendChecksInOrderAndTheSupervisorVariant) {
    AssinaturaEmail = QStringLiteral("ana@loja.com.br");
    TFormEmailEnviar f;
    // Building the form is enough to replace the blank port: 25 is both in the form's copy and
    // written back to the row.
    EXPECT_EQ(f.conta().porta, QStringLiteral("25"));
    EXPECT_EQ(Valor(QStringLiteral("select emailporta from configgeral")), QStringLiteral("25"));
    f.BtEnviarClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("o destino deve ser preenchido !!!")));
    f.EdDestino->setPlainText(QStringLiteral("x@y.com"));
    // Two spaces count as an empty subject.
    f.Assunto->setText(QStringLiteral("  "));
    f.BtEnviarClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("O Assunto deve ser Preenchido !!!")));
    f.Assunto->setText(QStringLiteral("Pedido"));
    Sql(QStringLiteral("update configgeral set servidor=''"));
    // The update above changed the table alone; without this reread the form would go on with the
    // old server and pass the check.
    f.AssimilaConfigEmail();
    f.BtEnviarClick();
    // A user who is not a supervisor is sent to one, and the settings stay out of reach: panel
    // hidden, button disabled.
    EXPECT_TRUE(apresentador.textos().last().endsWith(QStringLiteral("em direitos] antes de Enviar , fale com seu supervisor !!!")));
    EXPECT_TRUE(f.PnConfig->isHidden());
    EXPECT_FALSE(f.BtConfig->isEnabled());

    // Changed before the form is built. The server in configgeral is still blank, so this form
    // meets the account check as well.
    TipoUsuarioLogado = QStringLiteral("SUPERVISOR");
    TFormEmailEnviar s;
    s.EdDestino->setPlainText(QStringLiteral("x@y.com"));
    s.Assunto->setText(QStringLiteral("Pedido"));
    s.BtEnviarClick();
    EXPECT_EQ(apresentador.textos().last(),
              QStringLiteral("ANA você tem que cadastrar os dados da configuração do email [servidor SMTP, conta, porta e "
                             "senha de acesso ao provedor de email global ou do usuário em direitos] antes de Enviar !!!"));
    // For a supervisor the refused send opens the settings panel, so the account can be filled in
    // at once.
    EXPECT_FALSE(s.PnConfig->isHidden());
    EXPECT_EQ(s.EdSenha->echoMode(), QLineEdit::Password);
    s.EdServidor->setText(QStringLiteral("smtp.loja.com.br"));
    // A quote and a backslash are the characters that would break or alter a MySQL string literal
    // if they were not escaped; the select below proves they are stored as typed.
    s.EdSenha->setText(QStringLiteral("N0va'Senha\\"));
    // Index 2 is stored as the text Explicit (STARTTLS), so reordering the combo entries would
    // change what gets saved.
    s.CbProtocolo->setCurrentIndex(2);
    s.SalvarConfigClick();
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',servidor,senha,emailprotocolossl,emailporta) from configgeral")),
              QStringList{"smtp.loja.com.br|N0va'Senha\\|Explicit (STARTTLS)|25"});
    EXPECT_TRUE(s.PnConfig->isHidden());
    // The password does not linger in its box after a save.
    EXPECT_TRUE(s.EdSenha->text().isEmpty());
    // The fragment stops before the quote and the backslash, so it would be found whether the
    // logged statement was escaped or not.
    for (const QString& d : Log(QStringLiteral("Executa Sql Rede"))) EXPECT_FALSE(d.contains(QStringLiteral("N0va")));

    // The account is now complete, so the send gets as far as the last check, which sees the
    // signature as it is at the click and not as it was when the form was built.
    AssinaturaEmail.clear();
    s.BtEnviarClick();
    EXPECT_TRUE(apresentador.textos().last().endsWith(QStringLiteral("[assinatura do email], fale com seu supervisor !!!")));
}

// With replication on, the settings save replays nowhere with the
// password, and the activity log never shows it; the other columns of the
// account still change.
TEST_F(EmailEnviar, TheAccountPasswordStaysOutOfTheJournalAndTheLog) {
    // The journal lives in the workstation's local database.
    local->executa(QStringLiteral(
        "create table sincronia (Recno int not null auto_increment primary key, RegistroOrigem varchar(15),"
        " arquivo varchar(30), funcao varchar(30), campopesquisa varchar(100), conteudospesquisacomando longblob,"
        " quandoorigem datetime, quandodestino datetime, retorno longblob, microorigem varchar(3),"
        " microexecutor varchar(3), microcapturou varchar(200), escreveuservidor datetime) engine=InnoDB"));
    // Counts the journal rows whose recorded statement contains the fragment; an empty answer
    // counts as 0.
    const auto diario = [&](const QString& trecho) {
        return local->consulta(QStringLiteral("select count(*) from sincronia where conteudospesquisacomando like '%") +
                               trecho + QStringLiteral("%'"))
            .value(0)
            .toInt();
    };
    ReplicacaoAtiva = QStringLiteral("1");
    ListaExclusaoSincronia.clear();
    Sql(QStringLiteral("update configgeral set servidor='smtp.velho.com.br'"));
    // A control: an ordinary update must leave one journal row, otherwise the zero expected for
    // the password further down would prove nothing.
    ASSERT_EQ(diario(QStringLiteral("smtp.velho")), 1) << "the journal is not active";
    const QString senha = QStringLiteral("Jrn'Segr3do\\");
    ASSERT_TRUE(SalvaConfigEmail({QStringLiteral("loja@loja.com.br"), senha, QStringLiteral("smtp.novo.com.br"),
                                  QStringLiteral("587"), QStringLiteral("Explicit (STARTTLS)")}));
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',servidor,senha) from configgeral")),
              QStringList{QStringLiteral("smtp.novo.com.br|") + senha});
    // The columns did change, as the select above shows, but no journal row carries the password.
    // The fragment again ends before the characters that escaping would alter.
    EXPECT_EQ(diario(QStringLiteral("Jrn")), 0);
    // A failing save is logged with the statement, never with the password.
    Sql(QStringLiteral("alter table configgeral rename column servidor to servidor2"));
    // With the column renamed the statement cannot run, which leads the save into its error
    // logging.
    EXPECT_FALSE(SalvaConfigEmail({QStringLiteral("loja@loja.com.br"), senha, QStringLiteral("smtp.outro.com.br"),
                                   QStringLiteral("587"), QStringLiteral("Não usar")}));
    const QStringList falhas = Log(QStringLiteral("Sql sem repl Rede"));
    ASSERT_FALSE(falhas.isEmpty());
    // Finding the new server name shows that this very statement was logged, so the missing
    // password is not just a missing entry.
    EXPECT_TRUE(falhas.last().contains(QStringLiteral("smtp.outro.com.br"))) << falhas.last().toStdString();
    // The log table is found by its prefix, so the test does not depend on its full name.
    const QString tabelaLog = Valor(QStringLiteral(
        "select table_name from information_schema.tables where table_schema=database() and table_name like 'lg%' limit 1"));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from ") + tabelaLog + QStringLiteral(" where detalhe like '%Jrn%'")),
              QStringLiteral("0"));
}

// A message typed from a prospect is about that prospect, whatever customer
// another screen left in focus: the window's "Foco" names the prospect and
// offers no address of the other customer.
TEST_F(EmailEnviar, AMessageFromAProspectIsAboutTheProspectNotTheLastCustomerInFocus) {
    // This customer plays the one left in focus by another screen; the prospect below has no
    // customer row.
    Sql(QStringLiteral("insert into cliente (fantasia,email) values ('JOAO','joao@cliente.com')"));
    Sql(QStringLiteral("insert into clipot (fantasia,email) values ('BAR D''ABRIL','bar@abril.com.br')"));
    proceda->ClienteEmail = QStringLiteral("JOAO");
    proceda->MemoDescricao = QStringLiteral("Segue a proposta.");
    TFormEmailEnviar f;
    // The form was built with the other customer in focus, so this call has to replace the focus
    // and also rebuild the suggestions.
    f.CriarEmail(QStringLiteral("Direto"), QStringLiteral("ANA"), QStringLiteral("BAR D'ABRIL"), false);
    EXPECT_EQ(f.EdFoco->text(), QStringLiteral("BAR D'ABRIL"));
    EXPECT_EQ(proceda->ClienteEmail, QStringLiteral("BAR D'ABRIL"));
    // Both combos are searched, since a leftover address in the copy list would misdirect the
    // message just as one in the destination list would.
    for (QComboBox* lista : {f.ListaDestino, f.ListaCopia})
        for (int i = 0; i < lista->count(); ++i)
            EXPECT_FALSE(lista->itemText(i).contains(QStringLiteral("joao@cliente.com")))
                << lista->itemText(i).toStdString();
    f.EdDestino->setPlainText(QStringLiteral("bar@abril.com.br"));
    f.Assunto->setText(QStringLiteral("(Retorno) BAR D'ABRIL"));
    f.show();
    SalvaCaptura(CapturaDaTela(), QStringLiteral("email-foco-potencial"));
    f.close();
    // A customer of that name gets its own suggestions.
    Sql(QStringLiteral("insert into cliente (fantasia,email) values ('MERCADO BOM','compras@bom.com')"));
    TFormEmailEnviar g;
    g.CriarEmail(QStringLiteral("Direto"), QStringLiteral("ANA"), QStringLiteral("MERCADO BOM"), false);
    EXPECT_EQ(g.EdFoco->text(), QStringLiteral("MERCADO BOM"));
    // The leading entry plus one address: this customer has neither seller nor contact.
    ASSERT_EQ(g.ListaDestino->count(), 2);
    EXPECT_EQ(g.ListaDestino->itemText(1), QStringLiteral("Mercado Bom [email principal] < compras@bom.com >"));
    EXPECT_EQ(g.ListaCopia->count(), 2);
}

// Two body files can exist. The stock one is chosen whenever it is there, while the typed text
// still goes to the common one.
TEST_F(EmailEnviar, TheStockBodyFileWinsInThePreview) {
    pastaPrograma_.escreve(QStringLiteral("email.htm"), "<html><body>corpo comum</body></html>");
    EXPECT_EQ(ArquivoCorpoEmail(), pastaPrograma_.caminho(QStringLiteral("email.htm")));
    pastaPrograma_.escreve(QStringLiteral("estoque/email.htm"), "<html><body>corpo do estoque</body></html>");
    EXPECT_EQ(ArquivoCorpoEmail(), pastaPrograma_.caminho(QStringLiteral("estoque/email.htm")));
    TFormEmailEnviar f;
    f.MemoEmail->setPlainText(QStringLiteral("<html><body>digitado</body></html>"));
    f.show();
    // The preview shows the stock file although other text was typed, because it follows the same
    // choice as ArquivoCorpoEmail.
    EXPECT_TRUE(f.WebBrowser1->toPlainText().contains(QStringLiteral("corpo do estoque")));
    // The typed body is still written where the sender reads it when the stock file is gone.
    EXPECT_EQ(pastaPrograma_.le(QStringLiteral("email.htm")), QByteArray("<html><body>digitado</body></html>"));
    f.close();
}

// The account comes in as arguments and not from configgeral, whose port is not the sink's: a
// message reaching the sink proves that the arguments were used.
TEST_F(EmailEnviar, ImmediateModeSendsWithTheGivenAccountWhichSignsUntilTheNextLogin) {
    SinkSmtp sink;
    if (!sink.ok()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
    pastaPrograma_.escreve(QStringLiteral("corpo.htm"), "<html><body>Segue o documento</body></html>");
    proceda->NumeroDocumento = QStringLiteral("NS-00000003/24");
    // On the heap because WA_DeleteOnClose makes Qt delete the form when it closes, which would be
    // wrong for a stack object. Nothing below touches f after the call, since it may be gone by
    // then.
    auto* f = new TFormEmailEnviar;
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->EdDestino->setPlainText(QStringLiteral("tomador@cliente.com"));
    f->Assunto->setText(QStringLiteral("Nota de serviço"));
    EXPECT_TRUE(f->CriarEmailUnico(pastaPrograma_.caminho(QStringLiteral("corpo.htm")),
                                   pastaPrograma_.caminho(QStringLiteral("corpo.htm")), QStringLiteral("Não usar"),
                                   QString::number(sink.porta()), QStringLiteral("127.0.0.1"), QStringLiteral("s3nha"),
                                   QStringLiteral("nfse@loja.com.br"), QStringLiteral("N")));
    // The sending account has replaced ANA's signature and is still in place after the call
    // returns.
    EXPECT_EQ(AssinaturaEmail, QStringLiteral("nfse@loja.com.br"));
    ASSERT_EQ(sink.mensagens().size(), 1);
    EXPECT_TRUE(sink.mensagens().first().contains("Segue o documento"));
    // The sent message is recorded under the number taken from proceda->NumeroDocumento.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',numero,destino,assunto) from email")),
              QStringList{"NS-00000003/24|tomador@cliente.com|Nota de serviço"});
}

// A typed message (a prospect's reply) that the server does not take is
// told on the screen and stays in the window, destination, subject and
// body as typed, to be sent again; sent, the window goes.
TEST_F(EmailEnviar, AFailedSendIsToldAndTheMessageStaysToBeSentAgain) {
    SinkSmtp sink;
    if (!sink.ok()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
    AssinaturaEmail = QStringLiteral("ana@loja.com.br");
    // Set before the form is built, so its copy of the account already points to the port that
    // refuses the message.
    Sql(QStringLiteral("update configgeral set emailporta='%1'").arg(PortaFechada()));
    proceda->MemoDescricao = QStringLiteral("Segue a proposta.");
    // QPointer turns null if the window deletes itself, so the checks below can tell a kept window
    // from a freed one.
    QPointer<TFormEmailEnviar> f = new TFormEmailEnviar;
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->EdDestino->setPlainText(QStringLiteral("bar@abril.com.br"));
    f->Assunto->setText(QStringLiteral("(Retorno) BAR D'ABRIL"));
    f->CriarEmail(QStringLiteral("Direto"), QStringLiteral("ANA"), QStringLiteral("BAR D'ABRIL"), false);
    f->show();
    // Kept to compare after the failure: the body must come back identical, not merely similar.
    const QString corpo = f->MemoEmail->toPlainText();
    ASSERT_TRUE(corpo.contains(QStringLiteral("Segue a proposta.")));
    f->BtSiga->click();
    // A window closed with WA_DeleteOnClose is deleted later, through a posted event; delivering
    // it here makes a wrongly closed window show up as a null pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(f && f->isVisible()) << "the window closed on a failed send";
    ASSERT_EQ(apresentador.pedidos().size(), 1);
    EXPECT_TRUE(apresentador.pedidos()[0].texto.startsWith(QStringLiteral("ANA, o e-mail não foi enviado (")))
        << apresentador.pedidos()[0].texto.toStdString();
    EXPECT_TRUE(apresentador.pedidos()[0].texto.endsWith(QStringLiteral("envie de novo !!!")));
    EXPECT_EQ(f->EdDestino->toPlainText(), QStringLiteral("bar@abril.com.br"));
    EXPECT_EQ(f->Assunto->text(), QStringLiteral("(Retorno) BAR D'ABRIL"));
    EXPECT_EQ(f->MemoEmail->toPlainText(), corpo);
    // Nothing is recorded for a failed send; the row in email appears only with the second,
    // successful one.
    EXPECT_EQ(Conta(QStringLiteral("email")), 0);
    f->resize(1000, 700);
    SalvaCaptura(f, QStringLiteral("email-nao-enviado"));

    // The server back: the same window sends it, records it and closes.
    Sql(QStringLiteral("update configgeral set emailporta='%1'").arg(sink.porta()));
    f->AssimilaConfigEmail();
    // Clears the failure message, so that the empty list expected below speaks for the second
    // click alone.
    apresentador.limpa();
    f->BtSiga->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(apresentador.pedidos().isEmpty()) << apresentador.textos().join(u'|').toStdString();
    EXPECT_EQ(sink.mensagens().size(), 1);
    // The like comparison yields 1 when the typed text is in the stored body, hence the 1 after
    // the bar.
    EXPECT_EQ(Rede(QStringLiteral("select concat(destino,'|',corpo like '%Segue a proposta.%') from email")),
              QStringList{QStringLiteral("bar@abril.com.br|1")});
    EXPECT_TRUE(!f || !f->isVisible());
    // If the window has already freed itself the pointer is null, and deleting null does nothing.
    delete f.data();
}

// Pins the exact line positions of the generated HTML: the text sits at index 9, right after the
// bold dashes, with its accent and R$ 1,50 unchanged.
TEST_F(EmailEnviar, DirectModeBuildsTheOneParagraphMessage) {
    const QStringList html = HtmlEmailDireto(QStringLiteral("Olá, R$ 1,50"));
    ASSERT_EQ(html.size(), 17);
    EXPECT_EQ(html[9], QStringLiteral("      <font size=\"2\" face=\"Arial\"><b>--</b>Olá, R$ 1,50</font>"));
    EXPECT_EQ(html[7], QStringLiteral("  <tr>"));
}

// The form freed while its Anexar file dialog is still open (another window
// closed it): the dialog goes with it, and what the click does afterwards
// touches neither.  The second round chooses files and lists each once.
TEST_F(EmailEnviar, AttachDialogSurvivesItsFormBeingFreedAndListsEachFileOnce) {
    // The file must exist on disk for the dialog to be able to select it.
    QFile arquivo(pastaPrograma_.caminho() + QStringLiteral("/proposta.pdf"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    for (bool libera : {true, false}) {
        SCOPED_TRACE(libera);
        QPointer<TFormEmailEnviar> f = new TFormEmailEnviar;
        // Listed beforehand, so choosing the same file in the second round would make two entries
        // if duplicates were not dropped.
        f->lstAnexos->addItem(arquivo.fileName());
        f->show();
        bool achou = false;
        // Queued before the click because the click does not return while the dialog is open; the
        // timer fires inside the dialog's own event loop. The captured locals are still alive
        // then, as the test is waiting in click().
        QTimer::singleShot(0, [&] {
            auto* dialogo = f ? f->findChild<QFileDialog*>() : nullptr;
            achou = dialogo != nullptr;
            if (!dialogo) return;
            if (libera) {
                // Deletes the form, and the dialog as its child, while the click handler is still
                // on the stack; the handler must not use either when it resumes.
                delete f.data();
            } else {
                dialogo->selectFile(arquivo.fileName());
                // accept() is protected in QFileDialog but public in QDialog. The cast gets past
                // the access rule, and the virtual call still runs the file dialog's version.
                static_cast<QDialog*>(dialogo)->accept();
            }
        });
        f->BtAnexar->click();
        EXPECT_TRUE(achou) << "the click opens its file dialog";
        // Freed in the first round, alive in the second; any other outcome means the form went, or
        // stayed, against the plan.
        EXPECT_EQ(f.isNull(), libera);
        if (!f) continue;
        ASSERT_EQ(f->lstAnexos->count(), 1) << "a file already listed is not listed again";
        EXPECT_EQ(f->lstAnexos->item(0)->text(), arquivo.fileName());
        delete f.data();
    }
}

// Has no expectations of its own: it fills the form with sample data and saves a picture of it.
TEST_F(EmailEnviar, Screenshot) {
    Sql(QStringLiteral("insert into cliente (fantasia,email) values ('MERCADO BOM','compras@bom.com')"));
    proceda->ClienteEmail = QStringLiteral("MERCADO BOM");
    AssinaturaEmail = QStringLiteral("ana@loja.com.br");
    proceda->MemoDescricao = QStringLiteral("Bom dia! Segue o orçamento combinado, com validade de 10 dias.");
    TFormEmailEnviar f;
    // HtmlEmailDireto returns separate lines, so they are joined into one text for the editor.
    f.MemoEmail->setPlainText(HtmlEmailDireto(proceda->MemoDescricao).join(u'\n'));
    f.EdDestino->setPlainText(QStringLiteral("compras@bom.com"));
    f.Assunto->setText(QStringLiteral("Orçamento OR-00000012/24"));
    f.lstAnexos->addItem(QStringLiteral("/opt/zelvar/pdf/orcamento12.pdf"));
    f.resize(1000, 700);
    f.show();
    SalvaCaptura(&f, QStringLiteral("TFormEmailEnviar"));
    f.close();
}

}  // namespace
