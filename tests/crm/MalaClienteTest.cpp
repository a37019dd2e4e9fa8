// The e-mail campaign's queue: send times, due rows, the purge of the queue,
// deletion and clone of a campaign.

#include "crm/AmbienteCrm.h"
#include "crm/MalaCliente.h"
#include "core/Sql.h"
#include "support/ImprimeQString.h"

namespace {

class MalaCliente : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"malacli", "malaclidet"});
        DataHoje = QDate(2024, 4, 10);
        DataHoraAtual = QStringLiteral("10/04/2024 09:30:00");
        Sql(QStringLiteral("insert into malacli (recno,Assunto,nomeimagem,DataHoraCriacao,Conteudo) VALUES "
                           "(1,'Promoção de \\'Abril\\' \\\\ 10%','mala1.jpg','2024-01-01 08:00:00','<p>oi</p>'),"
                           "(2,'Vazia',null,'2024-01-01 08:00:00',null)"));
    }
};

TEST_F(MalaCliente, QueueSpacesTheLinesAndOnlyDueRowsAreSent) {
    EXPECT_EQ(LeLinhaMala(QStringLiteral("Cliente : Maria Souza = maria@x.com.br ")).email, QStringLiteral("maria@x.com.br"));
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
    int naFila = 0;
    EXPECT_TRUE(PendentesMala(QStringLiteral("1"), instante, &naFila).isEmpty()) << "nothing is due yet";
    EXPECT_EQ(naFila, 3);
    EXPECT_EQ(PendentesMala(QStringLiteral("1"), instante.addSecs(1)).size(), 2);
    EXPECT_EQ(PendentesMala(QStringLiteral("1"), instante.addSecs(5)).size(), 3);
}

TEST_F(MalaCliente, PurgeKeepsAttemptedRowsAndACampaignWithRecipientsStays) {
    Sql(QStringLiteral("insert into malaclidet (Id_MalaCli,email,enviar,enviado) VALUES "
                       "(1,'a@x','2024-04-10 09:00:00',null),(1,'b@x','2024-04-10 09:00:00','2024-04-10 09:01:00'),"
                       "(2,'c@x',null,null),(3,'d@x','2024-04-10 09:00:00',null)"));
    apresentador.responde(QStringLiteral("NAO"));
    EXPECT_EQ(ApagaFilaMala(), -1);
    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_EQ(ApagaFilaMala(), 2);
    EXPECT_EQ(Rede(QStringLiteral("select email from malaclidet order by recno")),
              (QStringList{QStringLiteral("b@x"), QStringLiteral("c@x")}));

    EXPECT_FALSE(ExcluiMala(QStringLiteral("1"), QStringLiteral("Promoção")));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("Existem mala de email anexado a esse assunto impossível excluir")));
    Sql(QStringLiteral("insert into malacli (recno,Assunto) VALUES (4,'Sem lista')"));
    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_TRUE(ExcluiMala(QStringLiteral("4"), QStringLiteral("Sem lista")));
    EXPECT_EQ(Conta(QStringLiteral("malacli")), 2);
}

TEST_F(MalaCliente, CloneHasItsOwnSubjectNoPictureAndANewCreationTime) {
    const QString recno = ClonaMala(QStringLiteral("1"));
    ASSERT_FALSE(recno.isEmpty());
    EXPECT_EQ(Valor(QStringLiteral("select concat(assunto,'|',ifnull(nomeimagem,'-'),'|',datahoracriacao,'|',conteudo) "
                                   "from malacli where recno=") + recno),
              QStringLiteral("clone|-|2024-04-10 09:30:00|<p>oi</p>"));
    EXPECT_EQ(Valor(QStringLiteral("select assunto from malacli where recno=1")), QStringLiteral("Promoção de 'Abril' \\ 10%"));
}

} // namespace
