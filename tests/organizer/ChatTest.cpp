// The chat and the presence pass on the test server: what a reading stamps
// and archives, what a send stores, and which users a pass lists and expires.

#include "core/Globais.h"
#include "core/Proceda.h"
#include "organizer/Chat.h"
#include "organizer/Presenca.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaOrganizador.h"
#include "schema/EsquemaUsuarios.h"
#include "support/EstacoesSimultaneas.h"
#include "support/SqlTeste.h"

namespace {

// Fixture for tests that call the chat and presence functions on a real test database and then
// look at the rows left behind. Messages go in through chega(), the functions under test run on
// rede(), and um() reads back a single value to compare.
class ChatTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or fatal failure inside the base SetUp ends just that function, so control still
        // comes back here. Without this check the statements below would run with no usable
        // database.
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesOrganizador(), "conversa"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesOrganizador(), "conversahst"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesUsuarios(), "usuario"));
        // The moment is passed to the functions as an argument, so a stamp can be compared with a
        // literal such as 2024-06-03 10:00:00.
        agora = QDateTime(QDate(2024, 6, 3), QTime(10, 0, 0));
    }
    Conexao& rede() { return FormProceda->ZelvarRede; }
    // Leaves datahorarecebido unset, which is what makes the row unread. The recipient is stored
    // as Ana while the readings ask for ANA, so the tests also rely on names matching whatever
    // their case.
    void chega(const char* de, const char* texto, const char* quando = "2024-06-03 09:00:00") {
        banco().executa(QStringLiteral("insert into conversa (usuarioorigem,usuariodestino,datahoraenviado,assunto) values ('") +
                        QString::fromUtf8(de) + QStringLiteral("','Ana','") + QString::fromUtf8(quando) + QStringLiteral("','") +
                        QString::fromUtf8(texto) + QStringLiteral("')"));
    }
    static std::vector<qint64> Recnos(const std::vector<MensagemChat>& m) {
        std::vector<qint64> r;
        for (const auto& x : m) r.push_back(x.recno);
        return r;
    }
    QDateTime agora;
};

TEST_F(ChatTeste, ReadingShowsInSendingOrderThenArchivesWhatItShowed) {
    // Inserted against their sending times, so a reading that merely followed insertion order
    // would fail.
    chega("BETO", "segunda", "2024-06-03 09:00:05");
    chega("BETO", "primeira", "2024-06-03 09:00:01");
    chega("CARLA", "de outra conversa");
    const auto lidas = LeMensagensNaoLidas(rede(), QStringLiteral("ANA"), QStringLiteral("Beto"));
    ASSERT_EQ(lidas.size(), 2u);
    EXPECT_EQ(lidas[0].assunto, QStringLiteral("primeira"));
    EXPECT_EQ(lidas[1].assunto, QStringLiteral("segunda"));

    // A message that arrives after the read is not stamped with the others.
    chega("BETO", "chegou depois");
    // Archiving works from the recnos the first reading returned, not from a fresh search. That is
    // why the row added just above stays unread although it has the same sender and recipient.
    ASSERT_TRUE(RecebeMensagens(rede(), QStringLiteral("ANA"), Recnos(lidas), agora));
    EXPECT_EQ(um(QStringLiteral("select group_concat(assunto order by datahoraenviado) from conversahst")),
              QStringLiteral("primeira,segunda"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from conversahst where datahorarecebido='2024-06-03 10:00:00'")),
              QStringLiteral("2"));
    EXPECT_EQ(um(QStringLiteral("select group_concat(assunto order by assunto) from conversa where datahorarecebido is null")),
              QStringLiteral("chegou depois,de outra conversa"));
    const auto depois = LeMensagensNaoLidas(rede(), QStringLiteral("ANA"), QStringLiteral("Beto"));
    ASSERT_EQ(depois.size(), 1u);
    EXPECT_EQ(depois[0].assunto, QStringLiteral("chegou depois"));
}

TEST_F(ChatTeste, TwoWindowsArchivingAtOnceMoveEachRowOnce) {
    for (int i = 0; i < 20; ++i) chega(i % 2 ? "BETO" : "CARLA", "oi");
    banco().executa(QStringLiteral("update conversa set datahorarecebido='2024-06-03 09:30:00'"));
    const QStringList recnos = banco().consulta(QStringLiteral("select recno from conversa order by recno"));
    // Each station runs the lambda on its own connection and reports success as an empty string.
    // Station 0 takes list positions 0, 2, 4 and so on, station 1 takes 1, 3, 5, so each passes
    // ten recnos for the same user.
    const auto falhas = EstacoesSimultaneas(banco().nome(), 2, [&](Conexao& c, int estacao) {
        std::vector<qint64> meus;
        for (int i = estacao; i < recnos.size(); i += 2) meus.push_back(recnos[i].toLongLong());
        return RecebeMensagens(c, QStringLiteral("ANA"), meus, agora) ? QString() : QStringLiteral("falhou");
    });
    for (const QString& f : falhas) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(um(QStringLiteral("select count(*) from conversa")), QStringLiteral("0"));
    // With conversa empty, exactly 20 here rules out both errors: a lost row would give fewer, a
    // row copied by both stations more.
    EXPECT_EQ(um(QStringLiteral("select count(*) from conversahst")), QStringLiteral("20"));
}

TEST_F(ChatTeste, SentTextArrivesExactly) {
    // Holds a quote, one backslash and a semicolon. Text pasted raw into the statement would end
    // the literal early or lose the backslash.
    const QString texto = QStringLiteral("a'b\\c; drop table conversa");
    ASSERT_TRUE(EnviaMensagem(rede(), QStringLiteral("ANA"), QStringLiteral("Beto"), texto, agora));
    const auto lidas = LeMensagensNaoLidas(rede(), QStringLiteral("BETO"), QStringLiteral("Ana"));
    ASSERT_EQ(lidas.size(), 1u);
    EXPECT_EQ(lidas[0].assunto, texto);
    // A store that fails says so.
    banco().executa(QStringLiteral("alter table conversa drop column assunto"));
    // The dropped column makes the insert fail, which must come back as false. This stays last
    // because the table can no longer store messages.
    EXPECT_FALSE(EnviaMensagem(rede(), QStringLiteral("ANA"), QStringLiteral("Beto"), QStringLiteral("oi"), agora));
}

TEST_F(ChatTeste, VentroSenderAndDistributionList) {
    EXPECT_TRUE(RemetenteVentro({{1, QStringLiteral("Ventro2"), {}, {}, {}}}));
    EXPECT_FALSE(RemetenteVentro({{1, QStringLiteral("Ventro2"), {}, {}, {}}, {2, QStringLiteral("Beto"), {}, {}, {}}}));
    banco().executa(QStringLiteral("insert into usuario (usuario, dataatividade) values ('ANA', now()), ('BETO', now()),"
                                   " ('CARLA', null), ('VENTRO1', now()), ('VENTROX', null)"));
    QStringList obtido;
    for (const DestinoChat& d : DestinosDistribuicao(rede(), QStringLiteral("ANA")))
        obtido << d.nome + (d.presente ? QStringLiteral("+") : QStringLiteral("-"));
    // ANA, who asks, and both Ventro users are left out. CARLA has no activity stamp, so she is
    // listed as absent rather than dropped.
    EXPECT_EQ(obtido, (QStringList{QStringLiteral("Beto+"), QStringLiteral("Carla-")}));
}

TEST_F(ChatTeste, PresencePassExpiresStaleStampsAndNamesOneUnreadSender) {
    const QDateTime servidor(QDate(2024, 6, 3), QTime(10, 0, 0));
    const auto s = [](const QDateTime& d) { return u'\'' + d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\''; };
    // The stamps sit on both sides of the limit: 61 seconds old is expired, 59 still counts as
    // present. DAVI has no stamp at all.
    banco().executa(QStringLiteral("insert into usuario (usuario, dataatividade) values ('ANA',") + s(servidor) +
                    QStringLiteral("), ('BETO',") + s(servidor.addSecs(-61)) + QStringLiteral("), ('CARLA',") +
                    s(servidor.addSecs(-59)) + QStringLiteral("), ('DAVI', null)"));
    chega("BETO", "um");
    chega("DAVI", "dois");
    PassoPresenca p = MontaPresenca(rede(), QStringLiteral("ANA"), servidor);
    QStringList lista;
    for (const auto& u : p.usuarios) lista << u.nome + (u.presente ? QStringLiteral("+") : QStringLiteral("-"));
    // Present users come first, then the absent ones by name, so Carla precedes Beto. ANA does not
    // see herself.
    EXPECT_EQ(lista, (QStringList{QStringLiteral("Carla+"), QStringLiteral("Beto-"), QStringLiteral("Davi-")}));
    EXPECT_EQ(um(QStringLiteral("select dataatividade is null from usuario where usuario='BETO'")), QStringLiteral("1"));
    // Two senders have unread messages and the pass names one. Which one is left open, so either
    // name is accepted.
    EXPECT_TRUE(p.remetente == u"Beto" || p.remetente == u"Davi") << p.remetente.toStdString();

    const auto retratos = MontaRetratos(rede());
    ASSERT_EQ(retratos.size(), 4u);
    // Numbers run from 6 in user order: ANA 6, BETO 7, CARLA 8, DAVI 9. Here ANA is included,
    // unlike in the presence list.
    EXPECT_EQ(um(QStringLiteral("select group_concat(IdFoto22 order by usuario) from usuario")), QStringLiteral("6,7,8,9"));
}

}  // namespace
