// The replication peer is stored only when its server answers and holds a
// Zelvar database (a second private MariaDB plays the peer); the text-import
// map's lines and refusals.

#include "maintenance/AmbienteConfiguracao.h"

#include "core/ConexaoBanco.h"
#include "maintenance/ReplicacaoConfig.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/ServidorMariaDbPrivado.h"
#include "schema/Replicacao.h"

#include <QHostAddress>
#include <QTcpServer>

namespace {

// Outside the system's outgoing range, as the program chooses one.
unsigned PortaLivrePeer() { return PortaLivreForaDaFaixaEfemera(); }

TEST(MapaTxt, LinesAndRefusals) {
    // The name is lowered and padded: "(fantasia)" has 10 characters, and 17 blanks bring the
    // bracket to the 28th. Both numbers are written with three digits.
    EXPECT_EQ(LinhaMapaTxt(QStringLiteral("Fantasia"), 1, 40),
              QStringLiteral("(fantasia)") + QString(17, u' ') + QStringLiteral("[Ini=001 Fim=040]"));
    // The refusals open with this global. A plain TEST has no fixture to sign a user in, so it is
    // set by hand.
    UsuarioLogado = QStringLiteral("MARIA");
    EXPECT_EQ(RecusaMapaTxt(QStringLiteral("0"), QStringLiteral("10")),
              QStringLiteral("MARIA, Posição do Campo tem que ser maior que zero !!!"));
    // An empty length is refused with the same message as one that is not above zero.
    EXPECT_EQ(RecusaMapaTxt(QStringLiteral("3"), QStringLiteral("")),
              QStringLiteral("MARIA, Comprimento do Campo tem que ser maior que zero !!!"));
    // An empty result means that the field is accepted.
    EXPECT_EQ(RecusaMapaTxt(QStringLiteral("3"), QStringLiteral("12")), QString());
}

TEST(MapaTxt, StoredMapChecksItsColumnsWhateverTheirCase) {
    const QString mapa = QStringLiteral("descartar[TOTAL,---]\r\n") + LinhaMapaTxt(QStringLiteral("fantasia"), 1, 40) +
                         QStringLiteral("\r\n") + LinhaMapaTxt(QStringLiteral("cgc"), 41, 14);
    // Four columns give three items, because recno is left out. Items follow the order of the
    // column list, not of the map, and a column missing from the map comes back unmarked with
    // position and length 0.
    const QList<ItemMapaTxt> itens =
        ItensMapaTxt({QStringLiteral("recno"), QStringLiteral("Fantasia"), QStringLiteral("Cidade"), QStringLiteral("CGC")}, mapa);
    ASSERT_EQ(itens.size(), 3);
    EXPECT_TRUE(itens[0].marcado);
    EXPECT_EQ(itens[0].texto, LinhaMapaTxt(QStringLiteral("fantasia"), 1, 40));
    EXPECT_FALSE(itens[1].marcado);
    EXPECT_EQ(itens[1].texto, LinhaMapaTxt(QStringLiteral("cidade"), 0, 0));
    EXPECT_TRUE(itens[2].marcado);
    EXPECT_EQ(itens[2].texto, LinhaMapaTxt(QStringLiteral("cgc"), 41, 14));
    EXPECT_EQ(DescarteMapaTxt(mapa), QStringLiteral("TOTAL,---"));
    // The round trip is exact: unmarked cidade is not written, lines are joined by CR LF, and none
    // follows the last one.
    EXPECT_EQ(TextoMapaTxt(DescarteMapaTxt(mapa), itens), mapa);
}

// Starts a private MariaDB server holding a zelvarpeer database whose cliente table is empty, and
// turns the replication port to it. A test then calls insereCliente to make that peer acceptable.
// The port and server address are process-wide settings, so TearDown has to put them back for the
// tests that follow.
class PeerReplicacao : public AmbienteConfiguracao {
protected:
    void SetUp() override {
        AmbienteConfiguracao::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (LocalizaPrograma(QStringLiteral("mariadbd")).isEmpty() ||
            LocalizaPrograma(QStringLiteral("mariadb-install-db")).isEmpty())
            GTEST_SKIP() << "mariadb-server not installed";
        // Saved before anything changes it; TearDown takes zero to mean that SetUp never got this
        // far.
        portaAnterior_ = PortaReplicacao();
        RestauraEnderecoServidorLocal();
        // The port is chosen before the server starts, since the server listens on the port it is
        // started with.
        ASSERT_TRUE(ServidorLocal().definePorta(PortaLivrePeer()));
        QString erro;
        ASSERT_TRUE(IniciaServidorLocal(&erro)) << erro.toStdString();
        iniciado_ = true;
        Conexao c;
        ApontaServidorLocal(c);
        c.setUsuario(QStringLiteral("root"));
        c.setSenha(ServidorLocal().senha());
        ASSERT_TRUE(c.conecta()) << c.erro().mensagem.toStdString();
        ASSERT_TRUE(c.executa(QStringLiteral("create database zelvarpeer")));
        ASSERT_TRUE(c.executa(QStringLiteral("create table zelvarpeer.cliente (recno int not null auto_increment primary key,"
                                             " fantasia varchar(40)) engine=InnoDB")));
        // The peer is reached over TCP with an account of its own.
        for (const char* h : {"127.0.0.1", "localhost", "%"}) {
            const QString conta = QStringLiteral("'replica'@'") + QString::fromLatin1(h) + u'\'';
            ASSERT_TRUE(c.executa(QStringLiteral("create user ") + conta + QStringLiteral(" identified by 'segredo-peer'")));
            ASSERT_TRUE(c.executa(QStringLiteral("grant all on zelvarpeer.* to ") + conta));
        }
        // RecusaPeerReplicacao receives no port, so this setting is what leads it to the private
        // server.
        DefinePortaReplicacao(ServidorLocal().porta());
        GaranteTabelasReplicacao();
        // Messages raised during the setup are dropped, so a test sees only its own.
        apresentador.limpa();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a skipped or failed SetUp, so the server is stopped
        // only if it was started.
        if (iniciado_) ParaServidorLocal();
        if (portaAnterior_) DefinePortaReplicacao(portaAnterior_);
        RestauraEnderecoServidorLocal();
        AmbienteConfiguracao::TearDown();
    }
    void insereCliente() {
        Conexao c;
        ApontaServidorLocal(c);
        c.setUsuario(QStringLiteral("root"));
        c.setSenha(ServidorLocal().senha());
        ASSERT_TRUE(c.conecta());
        ASSERT_TRUE(c.executa(QStringLiteral("insert into zelvarpeer.cliente (fantasia) values ('ANA')")));
    }
    unsigned portaAnterior_ = 0;
    bool iniciado_ = false;
};

TEST_F(PeerReplicacao, PeerWithoutCustomersIsRefusedAndWithOneIsStored) {
    const QString senha = QStringLiteral("segredo-peer");
    // Server, login and database are all good here; the empty cliente table alone causes the
    // refusal.
    EXPECT_EQ(RecusaPeerReplicacao(QStringLiteral("127.0.0.1"), QStringLiteral("replica"), senha, QStringLiteral("zelvarpeer")),
              QStringLiteral("MARIA, não foi possível acessar a base de dados Zelvar no o IP [127.0.0.1] verifique !!!"));
    // A blank address has a message of its own, and a single space counts as blank.
    EXPECT_EQ(RecusaPeerReplicacao(QStringLiteral(" "), QStringLiteral("root"), senha, QStringLiteral("zelvarpeer")),
              QStringLiteral("MARIA, Ip do servidor não pode ficar em branco verifique !!!"));

    // Through the page's dataset: the refused row is not posted.
    RegistrosConfig r;
    r.AbreIpSincronia();
    Consulta& q = r.IpSincronia;
    q.anexa();
    // Appending a row already fills in the login and the database name, before the page's user
    // types anything.
    EXPECT_EQ(q.campo(u"login").comoTexto(), QStringLiteral("root"));
    EXPECT_EQ(q.campo(u"ipdatabase").comoTexto(), BancoPadraoReplicacao());
    q.campo(u"ipservidor").define(QStringLiteral("127.0.0.1"));
    q.campo(u"login").define(QStringLiteral("replica"));
    q.campo(u"senha").define(senha);
    q.campo(u"ipdatabase").define(QStringLiteral("zelvarpeer"));
    // The refusal leaves grava as an exception, and the row stays in the dataset with its values:
    // the second grava below succeeds without any field being filled again.
    EXPECT_THROW(q.grava(), AbortoSilencioso);
    EXPECT_EQ(Local(QStringLiteral("select count(*) from ipsincronia")), QStringLiteral("0"));

    // One customer is the only change between the refused post and the accepted one.
    insereCliente();
    apresentador.limpa();
    // Catching the exception turns a refusal into a failure that prints the messages shown, which
    // would otherwise be lost.
    try {
        EXPECT_TRUE(q.grava());
    } catch (const AbortoSilencioso&) {
        ADD_FAILURE() << apresentador.textos().join(u'|').toStdString();
    }
    EXPECT_EQ(Local(QStringLiteral("select ipdatabase from ipsincronia")), QStringLiteral("zelvarpeer"));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("a configuração de replicação foi feita com sucesso")));
    // The peer's password never reaches the activity log.
    EXPECT_FALSE(detalhesDoLog().join(u'\n').contains(senha));

    // A closed port is refused before any connection is tried.
    DefinePortaReplicacao(PortaLivrePeer());
    // Nothing listens on the new port, so the message speaks of the connection, while the empty
    // peer above was told that its database could not be accessed.
    EXPECT_EQ(RecusaPeerReplicacao(QStringLiteral("127.0.0.1"), QStringLiteral("replica"), senha, QStringLiteral("zelvarpeer")),
              QStringLiteral("MARIA, não foi possível estabelecer conexão com o IP [127.0.0.1] verifique !!!"));
}

}  // namespace
