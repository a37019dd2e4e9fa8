// The e-mail campaign's queue: send times, due rows, the purge of the queue,
// deletion and clone of a campaign, the working list, and the send run.

#include "crm/AmbienteCrm.h"
#include "crm/MalaCliente.h"
#include "core/Sql.h"
#include "support/ImprimeQString.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <optional>

namespace {

class MalaCliente : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"malacli", "malaclidet"});
        // Both clock globals are pinned to the same morning. DataHoraAtual is what the clone test
        // expects as the new creation time, so changing it here changes that result.
        DataHoje = QDate(2024, 4, 10);
        DataHoraAtual = QStringLiteral("10/04/2024 09:30:00");
        Sql(QStringLiteral("insert into malacli (recno,Assunto,nomeimagem,DataHoraCriacao,Conteudo) VALUES "
                           "(1,'Promoção de \\'Abril\\' \\\\ 10%','mala1.jpg','2024-01-01 08:00:00','<p>oi</p>'),"
                           "(2,'Vazia',null,'2024-01-01 08:00:00',null)"));
    }
};

// The message and its preview are the same page around the picture: the
// message points at the inline attachment, the preview at the local file.
TEST(MalaClienteHtml, MessageAndPreviewDifferOnlyInThePicture) {
    const QString arquivo = QStringLiteral("/opt/zelvar/nuvem/mala/mala7.jpg");
    const QStringList mensagem = HtmlMensagemMala(arquivo), previa = HtmlPreviaMala(arquivo);
    ASSERT_EQ(mensagem.size(), 13);
    ASSERT_EQ(previa.size(), 12);
    EXPECT_EQ(mensagem.mid(0, 6), previa.mid(0, 6));
    EXPECT_EQ(mensagem.mid(8), previa.mid(7));
    EXPECT_EQ(mensagem[7], QStringLiteral("src=\"cid:IMAGE1\" alt=") + arquivo + QStringLiteral("><o:p></o:p></p>"));
    EXPECT_EQ(previa[6], QStringLiteral("<img src=\"") + arquivo + QStringLiteral("\">"));
    EXPECT_TRUE(previa[8].contains(QStringLiteral("Enviado pelo Zelvar")));
    EXPECT_EQ(previa.last(), QStringLiteral("</html>"));
}

TEST_F(MalaCliente, QueueSpacesTheLinesAndOnlyDueRowsAreSent) {
    // The trailing blank of the line must not end up in the address.
    EXPECT_EQ(LeLinhaMala(QStringLiteral("Cliente : Maria Souza = maria@x.com.br ")).email, QStringLiteral("maria@x.com.br"));
    // The 900 ms matter: they carry the first row's send time over to 09:30:01, so a lookup at
    // this very instant still finds nothing due.
    const QDateTime instante(QDate(2024, 4, 10), QTime(9, 30, 0, 900));
    EXPECT_EQ(EnfileiraMala(QStringLiteral("1"),
                            {QStringLiteral("Cliente : Maria = maria@x.com.br"), QStringLiteral("Revenda : Loja B = b@x.com"),
                             QStringLiteral("contat : Zé = ze@x.com")},
                            instante),
              3);
    // 0.432 s apart from the server's moment, kept to the second by the column.
    EXPECT_EQ(Rede(QStringLiteral("select concat(arquivo,'|',nome,'|',email,'|',enviar,'|',datacriacao) from malaclidet order by recno")),
              (QStringList{QStringLiteral("Cliente|Maria|maria@x.com.br|2024-04-10 09:30:01|2024-04-10"),
                           QStringLiteral("Revenda|Loja B|b@x.com|2024-04-10 09:30:01|2024-04-10"),
                           QStringLiteral("contat|Zé|ze@x.com|2024-04-10 09:30:02|2024-04-10")}));
    // naFila reports the rows waiting whether due or not, which lets a caller tell "too early"
    // (empty list, 3) from "nothing queued" (empty list, 0).
    int naFila = 0;
    EXPECT_TRUE(PendentesMala(QStringLiteral("1"), instante, &naFila).isEmpty()) << "nothing is due yet";
    EXPECT_EQ(naFila, 3);
    // One second later is 09:30:01.900, which reaches the two rows stamped 09:30:01 but not the
    // one stamped 09:30:02.
    EXPECT_EQ(PendentesMala(QStringLiteral("1"), instante.addSecs(1)).size(), 2);
    EXPECT_EQ(PendentesMala(QStringLiteral("1"), instante.addSecs(5)).size(), 3);
}

TEST_F(MalaCliente, PurgeKeepsAttemptedRowsAndACampaignWithRecipientsStays) {
    // Each row stands for one case of the purge: a@x is scheduled and unsent, b@x was attempted,
    // c@x has no send time, and d@x is scheduled for a campaign 3 that has no malacli row.
    Sql(QStringLiteral("insert into malaclidet (Id_MalaCli,email,enviar,enviado) VALUES "
                       "(1,'a@x','2024-04-10 09:00:00',null),(1,'b@x','2024-04-10 09:00:00','2024-04-10 09:01:00'),"
                       "(2,'c@x',null,null),(3,'d@x','2024-04-10 09:00:00',null)"));
    // The answer has to be set before the call, because the question is asked inside it.
    apresentador.responde(QStringLiteral("NAO"));
    // A declined purge returns -1, which keeps it apart from a purge that ran and found 0 rows.
    EXPECT_EQ(ApagaFilaMala(), -1);
    apresentador.responde(QStringLiteral("SIM"));
    // Rows a@x and d@x go, so the purge crosses campaigns and needs both a send time and an empty
    // enviado. The row without a send time is not part of the queue it clears.
    EXPECT_EQ(ApagaFilaMala(), 2);
    EXPECT_EQ(Rede(QStringLiteral("select email from malaclidet order by recno")),
              (QStringList{QStringLiteral("b@x"), QStringLiteral("c@x")}));

    // Campaign 1 is still held by b@x: an attempted row counts as a recipient just as a waiting
    // one does.
    EXPECT_FALSE(ExcluiMala(QStringLiteral("1"), QStringLiteral("Promoção")));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("Existem mala de email anexado a esse assunto impossível excluir")));
    Sql(QStringLiteral("insert into malacli (recno,Assunto) VALUES (4,'Sem lista')"));
    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_TRUE(ExcluiMala(QStringLiteral("4"), QStringLiteral("Sem lista")));
    // Campaigns 1 and 2 from SetUp remain; only number 4, which has no recipients, was removed.
    EXPECT_EQ(Conta(QStringLiteral("malacli")), 2);
}

TEST_F(MalaCliente, CloneHasItsOwnSubjectNoPictureAndANewCreationTime) {
    const QString recno = ClonaMala(QStringLiteral("1"));
    // Fatal because recno is appended to the next query, which would be malformed with an empty
    // one.
    ASSERT_FALSE(recno.isEmpty());
    // ifnull is needed because concat returns null as soon as one argument is null, and the
    // clone's picture is expected to be null. The time is DataHoraAtual turned from day/month/year
    // into the column's form.
    EXPECT_EQ(Valor(QStringLiteral("select concat(assunto,'|',ifnull(nomeimagem,'-'),'|',datahoracriacao,'|',conteudo) "
                                   "from malacli where recno=") + recno),
              QStringLiteral("clone|-|2024-04-10 09:30:00|<p>oi</p>"));
    // The source must keep its subject, quotes and backslash included.
    EXPECT_EQ(Valor(QStringLiteral("select assunto from malacli where recno=1")), QStringLiteral("Promoção de 'Abril' \\ 10%"));
}

// The working list takes the ticked sources in their order; a customer brings
// its first contact, a contract its customer and contact.
TEST_F(MalaCliente, WorkingListFollowsTheTickedSources) {
    Tabelas({"cliente", "contat", "clicont", "revenda", "vendedor", "clipot", "fornec"});
    // The three customers differ on purpose: one with an address and contacts, one without an
    // address but with a contact, and one with an address, no contact and a quote in the name.
    Sql(QStringLiteral("insert into cliente (fantasia,email) values ('MERCADO BOM','compras@bom.com'),"
                       "('SEM EMAIL',''),('D\\'ÁVILA','davila@x.com')"));
    // MERCADO BOM has two contacts so that the list can show that only the first, RITA, is taken.
    Sql(QStringLiteral("insert into contat (fantasia,contato,email) values ('MERCADO BOM','RITA','rita@bom.com'),"
                       "('MERCADO BOM','JOSE','jose@bom.com'),('SEM EMAIL','LIA','lia@sem.com')"));
    // The second contract has a status other than Ativo and must bring nothing, or MERCADO BOM
    // would appear again under the contracts.
    Sql(QStringLiteral("insert into clicont (cliente,status) values ('SEM EMAIL','Ativo'),('MERCADO BOM','sumiu')"));
    // REV B has a demissao date and is left out of the list for it.
    Sql(QStringLiteral("insert into revenda (nome,email,demissao) values ('REV A','a@rev.com',null),"
                       "('REV B','b@rev.com','2020-01-01')"));
    PedidoListaMala p;
    // The order written here is not the order of the result: the lines come out as Sql, Revendas,
    // Clientes, ContratoAtivo.
    p.fontes = {FonteMala::ContratoAtivo, FonteMala::Clientes, FonteMala::Revendas, FonteMala::Sql};
    // The command has to yield the column named in nomeCampo and one called email; tipoDestino
    // becomes the label of its lines.
    p.comandoSql = QStringLiteral("select fantasia as nome,email from cliente where fantasia like 'D%'");
    p.tipoDestino = QStringLiteral("Especial");
    p.nomeCampo = QStringLiteral("nome");
    QList<int> contagens;
    const QStringList linhas = MontaListaMala(p, [&](int n) { contagens << n; });
    // D'ÁVILA appears twice because two sources bring it and repeated addresses are not merged.
    // SEM EMAIL gives nothing as a plain customer, not even its contact, and enters only through
    // its active contract.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("Especial : D'ÁVILA = davila@x.com"),
                                   QStringLiteral("Revenda : REV A = a@rev.com"),
                                   QStringLiteral("Cliente : D'ÁVILA = davila@x.com"),
                                   QStringLiteral("Cliente : MERCADO BOM = compras@bom.com"),
                                   QStringLiteral("contat : MERCADO BOM = rita@bom.com"),
                                   // the contract whose customer has no address still brings its contact
                                   QStringLiteral("contat : SEM EMAIL = lia@sem.com")}));
    // The callback receives the running total of lines: 3 when D'ÁVILA joins the Sql and Revenda
    // lines, 5 after MERCADO BOM and its contact, 6 after the contract's contact. The first two
    // lines are not reported on their own.
    EXPECT_EQ(contagens, (QList<int>{3, 5, 6}));

    // Queued as read back: label, the name without the blank before " = ", the address.
    ASSERT_EQ(EnfileiraMala(QStringLiteral("1"), linhas, QDateTime(QDate(2024, 4, 10), QTime(9, 30))), 6);
    EXPECT_EQ(Valor(QStringLiteral("select concat(arquivo,'|',nome,'|',email) from malaclidet where recno=(select min(recno) "
                                   "from malaclidet)")),
              QStringLiteral("Especial|D'ÁVILA|davila@x.com"));
}

class EnvioMalaTeste : public MalaCliente {
protected:
    void SetUp() override {
        MalaCliente::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Four queued rows of campaign 1, the third not due until 10:00; one
        // of campaign 2 and one already attempted.
        Sql(QStringLiteral("insert into malaclidet (recno,Id_MalaCli,Nome,email,enviar,enviado) VALUES "
                           "(1,1,'A','a@x','2024-04-10 09:00:00',null),(2,1,'B','b@x','2024-04-10 09:00:01',null),"
                           "(3,1,'C','c@x','2024-04-10 10:00:00',null),(4,1,'D','d@x','2024-04-10 09:00:02',null),"
                           "(5,2,'E','e@x','2024-04-10 09:00:00',null),(6,1,'F','f@x','2024-04-10 08:00:00','2024-04-10 08:00:01')"));
        // At a fixed 09:30 rows 1, 2 and 4 are due and row 3 is not. The same clock supplies the
        // value written to enviado.
        envio.relogio = [] { return QDateTime(QDate(2024, 4, 10), QTime(9, 30)); };
        envio.intervaloMs = 0;
        // fim stays empty until a run ends, and an empty optional never equals a Fim value, so a
        // run that ends without reporting fails the comparisons.
        envio.aoTerminar = [this](EnvioMala::Fim f) { fim = f; };
    }
    // A run advances through the Qt event loop, so a test has to pump events for anything to be
    // sent. The 30 s limit turns a stuck run into a failure instead of a hang. The ASSERT leaves
    // only this helper; the calling test goes on.
    void Espera() {
        const QDeadlineTimer limite(30000);
        while (envio.executando() && !limite.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(envio.executando());
    }
    // Row 6 carried its mark before any run and is excluded, so the result holds only what the
    // test itself sent.
    QStringList Enviados() {
        return Rede(QStringLiteral("select email from malaclidet where enviado is not null and recno<>6 order by recno"));
    }
    EnvioMala envio;
    std::optional<EnvioMala::Fim> fim;
    QStringList tentados;
};

TEST_F(EnvioMalaTeste, DueRowsAreSentAndMarkedTheOthersStayQueued) {
    envio.envia = [this](const PendenteMala& p) {
        tentados << p.email;
        return EnvioMala::Resultado::Tentado;
    };
    ASSERT_TRUE(envio.inicia(QStringLiteral("1")));
    Espera();
    EXPECT_EQ(fim, EnvioMala::Fim::Concluido);
    EXPECT_EQ(tentados, (QStringList{"a@x", "b@x", "d@x"}));
    EXPECT_EQ(Enviados(), (QStringList{"a@x", "b@x", "d@x"}));
    // The mark is the run's own clock, not the row's scheduled 09:00:00.
    EXPECT_EQ(Valor(QStringLiteral("select enviado from malaclidet where recno=1")), QStringLiteral("2024-04-10 09:30:00"));
    EXPECT_TRUE(apresentador.textos().isEmpty()) << "a run that sent rows ends quietly";

    // Only the row of 10:00 is left: a run before its time sends nothing and says nothing.
    tentados.clear();
    // The start still succeeds because row 3 is queued, only not due; campaign 3 below has no rows
    // at all and is refused with a message.
    ASSERT_TRUE(envio.inicia(QStringLiteral("1")));
    Espera();
    EXPECT_TRUE(tentados.isEmpty());
    EXPECT_TRUE(apresentador.textos().isEmpty());

    // With nothing queued at all the user is told that nothing went, not that it went well.
    EXPECT_FALSE(envio.inicia(QStringLiteral("3")));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("nada foi enviado")));
    EXPECT_FALSE(apresentador.algumContem(QStringLiteral("concluído com sucesso")));
}

TEST_F(EnvioMalaTeste, AMailSentButNotMarkedStopsTheRun) {
    // The mark of the second mail refused: sent again next time, it must not
    // take every later mail with it.
    Sql(
        QStringLiteral("create trigger recusa before update on malaclidet for each row begin if new.email='b@x' then "
                       "signal sqlstate '45000' set message_text='recusado'; end if; end"));
    // The callback reports success for b@x, so the failure comes only from writing its mark, after
    // the mail has gone.
    envio.envia = [this](const PendenteMala& p) {
        tentados << p.email;
        return EnvioMala::Resultado::Tentado;
    };
    ASSERT_TRUE(envio.inicia(QStringLiteral("1")));
    Espera();
    Sql(QStringLiteral("drop trigger recusa"));
    EXPECT_EQ(fim, EnvioMala::Fim::Recusado);
    // d@x was due too but must not be tried once the mark of b@x has failed.
    EXPECT_EQ(tentados, (QStringList{"a@x", "b@x"}));
    // b@x has no mark and so remains in the queue, although its mail was already handed over.
    EXPECT_EQ(Enviados(), QStringList{"a@x"});
}

TEST_F(EnvioMalaTeste, RefusalAndCancelLeaveTheRestQueued) {
    struct Caso {
        const char* nome;
        int paraEm;            // the send (1-based) that refuses or cancels
        bool cancelaDurante;   // cancel from inside the send instead of refusing
        EnvioMala::Fim fim;
        QStringList enviados;
    } casos[] = {
        {"refused before the second send", 2, false, EnvioMala::Fim::Recusado, {"a@x"}},
        {"cancelled while the second send reports", 2, true, EnvioMala::Fim::Cancelado, {"a@x", "b@x"}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clearing the marks makes a@x, b@x and d@x due again for each case; row 6 keeps its mark
        // and stays out.
        Sql(QStringLiteral("update malaclidet set enviado=null where recno<>6"));
        n = 0;
        // Without the reset, the end value of the previous case could satisfy this one.
        fim.reset();
        // The lambda holds n and c by reference, which works because Espera waits for the run to
        // end within the same turn of the loop.
        envio.envia = [&](const PendenteMala&) {
            // With paraEm = 2 the first call makes n = 1 and goes through; the second makes n = 2
            // and refuses or cancels.
            if (++n < c.paraEm) return EnvioMala::Resultado::Tentado;
            if (!c.cancelaDurante) return EnvioMala::Resultado::Recusado;
            // The cancel arrives while the send is under way, yet the send still reports Tentado,
            // so b@x must be marked before the run stops. Otherwise it would be mailed again next
            // time.
            envio.cancela();
            return EnvioMala::Resultado::Tentado;
        };
        ASSERT_TRUE(envio.inicia(QStringLiteral("1")));
        Espera();
        EXPECT_EQ(fim, c.fim);
        EXPECT_EQ(Enviados(), c.enviados);
    }

    // Cancelled in the pause between two sends.
    Sql(QStringLiteral("update malaclidet set enviado=null where recno<>6"));
    // Ten minutes is far beyond the 30 s limit below, so after the first send the run is sure to
    // be sitting in its pause.
    envio.intervaloMs = 600000;
    n = 0;
    envio.envia = [&n](const PendenteMala&) {
        ++n;
        return EnvioMala::Resultado::Tentado;
    };
    ASSERT_TRUE(envio.inicia(QStringLiteral("1")));
    const QDeadlineTimer limite(30000);
    while (n == 0 && !limite.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The state is checked without pumping events again, so cancela has to stop the pause and
    // report the end before it returns.
    envio.cancela();
    EXPECT_EQ(fim, EnvioMala::Fim::Cancelado);
    EXPECT_FALSE(envio.executando());
    EXPECT_EQ(Enviados(), QStringList{"a@x"});
}

} // namespace
