// The SMS composer's counting and checks, and the enlarged text viewer.

#include "crm/AmbienteCrm.h"
#include "crm/Torpedo.h"
#include "crm/Visualizar.h"
#include "crm/telas/GrTorpedo.h"
#include "crm/telas/Visualizar.h"
#include "platform/db/Consulta.h"
#include "schema/CarregaConfigLocal.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Tests two things against a database: queuing an SMS in the torpedo table, and showing a long
// text in a viewer that can save it back. The SMS tests call the plain functions first and then
// drive the window, which has to reach the same count and store the values it displays. Refusals
// are read back from apresentador, which collects the messages meant for the user. The viewer
// tests schedule their action before calling MostrarTexto, because that call does not return until
// the viewer is closed. The SMS limit and the signature are globals, so a test sets them before
// the call that reads them.
class Torpedo : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // tested again here before the tables are made.
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"torpedo"});
        ConfigLocal.SmsQtCaracter = QStringLiteral("160");
    }
    // The members are filled by position and all are text, so the compiler cannot notice a swap.
    // The order is document table, column and id, then recipient table, column, id and name, then
    // subject and origin.
    DestinoSms destino() const {
        return {QStringLiteral("recpag"), QStringLiteral("recno"), QStringLiteral("15"), QStringLiteral("cliente"),
                QStringLiteral("id_cliente"), QStringLiteral("42"), QStringLiteral("Maria Souza"),
                QStringLiteral("Cobrando cliente"), QStringLiteral("Cobrança")};
    }
};

// The ":" between text and signature is counted: 160 − ":" − "LOJA" = 155.
TEST_F(Torpedo, TheJoiningColonCountsSoAFullMessageIsTheMaximum) {
    // The signature is trimmed before it is counted; with its two outer spaces the result would be
    // 153. The empty message takes nothing.
    EXPECT_EQ(RestanteSms(160, QStringLiteral(" LOJA "), QString()), 155);
    // With the setting blank, the maximum falls back to 160, so the rest of the test runs on the
    // default.
    ConfigLocal.SmsQtCaracter.clear();
    EXPECT_EQ(MaximoCaracteresSms(), 160);
    const QString cheio(155, u'a');
    // One character more than the full message: 156 + 1 + 4 = 161, which is refused.
    EXPECT_FALSE(EnfileiraSms(destino(), QStringLiteral("11987654321"), cheio + u'b'));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, tamanho da mensagem + assinatura não pode superior ao "
                                                        "máximo permitido que é [160] !!!")));
    ASSERT_TRUE(EnfileiraSms(destino(), QStringLiteral("11987654321"), cheio));
    // The stored message already holds the colon and the signature. MySQL's length() counts bytes,
    // which equals characters here because the text is plain ASCII.
    EXPECT_EQ(Valor(QStringLiteral("select length(mensagem) from torpedo")), QStringLiteral("160"));
    // concat_ws skips nulls, so a column left null would shorten the joined text and fail the
    // comparison just as a wrong value would.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',NomeArqDoc,CampoArqDoc,Id_ArqDoc,Nomedestino,Nomearqdestino,"
                                  "id_destino,CampoArqDestino,Origem,assunto,Telefone) from torpedo")),
              QStringList{"recpag|recno|15|Maria Souza|cliente|42|id_cliente|Cobrança|Cobrando cliente|11987654321"});
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, SMS incluído na lista de disparo !!!")));
}

TEST_F(Torpedo, TextLengthSignatureAndPhoneChecks) {
    // Twelve characters as typed but ten once trimmed, which is still too short. The eleven digits
    // sent next are accepted, so the limit lies between ten and eleven.
    EXPECT_FALSE(EnfileiraSms(destino(), QStringLiteral("11987654321"), QStringLiteral(" 0123456789 ")));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, o texto não parece suficiente para enviar um torpedo !!!")));
    EXPECT_TRUE(EnfileiraSms(destino(), QStringLiteral("11987654321"), QStringLiteral("01234567890")));
    // A signature made of spaces counts as undefined. The text is the one just accepted, so the
    // signature alone causes this refusal.
    AssinaturaTorpedo = QStringLiteral("  ");
    EXPECT_FALSE(EnfileiraSms(destino(), QStringLiteral("11987654321"), QStringLiteral("01234567890")));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, assinatura do torpedo não foi definida informe ao "
                                                        "supervisor para enviar um torpedo !!!")));
    // Of the three attempts, the accepted one left a row; the two refusals wrote nothing.
    EXPECT_EQ(Conta(QStringLiteral("torpedo")), 1);

    // Punctuation and spaces are dropped and the eleven digits that remain are returned.
    EXPECT_EQ(CelularSms(QStringLiteral(" (11) 98765-4321 ")), QStringLiteral("11987654321"));
    // Numbers of 9, 10 and 13 digits. The refusal shows the bare digits padded with spaces to 14
    // places, so 9 digits are followed by 5 spaces. A country code is not removed, which makes the
    // last number too long.
    struct Caso {
        const char* telefone;
        const char* mostrado;
    } casos[] = {{"98765-4321", "987654321     "}, {"(11) 8765-4321", "1187654321    "}, {"+55 11 98765-4321", "5511987654321 "}};
    for (const Caso& c : casos) {
        // The whole message list is compared below, so the message from the previous number has to
        // go first.
        apresentador.limpa();
        EXPECT_TRUE(CelularSms(QString::fromUtf8(c.telefone)).isEmpty()) << c.telefone;
        EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("ANA, celular ") + QLatin1String(c.mostrado) +
                                                     QStringLiteral(" tem que ter 11 dígitos 2 do DDD e 9 do telefone !!!")});
    }
}

TEST_F(Torpedo, WindowCountsDownAndQueuesWhatIsShown) {
    AssinaturaTorpedo = QStringLiteral("LOJA");
    TGeralTorpedo f;
    // The checks that follow read fields which Executar fills, so there is no point in going on if
    // it refuses.
    ASSERT_TRUE(f.Executar(QStringLiteral("cliente"), QStringLiteral("id_cliente"), QStringLiteral("Comunicação com cliente"),
                           QStringLiteral("(11) 98765-4321"), QStringLiteral("REVENDA"), QStringLiteral("id_cliente"),
                           QStringLiteral("42"), QStringLiteral("cliente"), QStringLiteral("MARIA SOUZA"),
                           QStringLiteral("42"), false));
    EXPECT_EQ(f.EdQtde->text(), QStringLiteral("155"));
    // REVENDA and MARIA SOUZA come in as capitals and are shown with only the initials in upper
    // case; the row queued later keeps this form.
    EXPECT_EQ(f.EdDestino->text(), QStringLiteral("Revenda"));
    EXPECT_EQ(f.EdNome->text(), QStringLiteral("Maria Souza"));
    EXPECT_EQ(f.LbAssinaturaTorpedo->text(), QStringLiteral(" :LOJA"));
    f.DbMensagem->setPlainText(QStringLiteral("Seu pedido chegou à loja."));
    // The text has 25 characters, so 155 - 25 = 130. The accented letter counts as one, although
    // it takes two bytes in UTF-8.
    EXPECT_EQ(f.EdQtde->text(), QStringLiteral("130"));
    f.show();
    SalvaCaptura(&f, QStringLiteral("TGeralTorpedo"));
    f.BtSiga->click();
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',origem,nomedestino,telefone) from torpedo")),
              QStringLiteral("Revenda|Maria Souza|11987654321"));
    // A refused phone closes the window before it shows.
    TGeralTorpedo g;
    EXPECT_FALSE(g.Executar({}, {}, {}, QStringLiteral("1234"), {}, {}, {}, {}, {}, {}, false));
}

class Visualizar : public AmbienteCrm {
protected:
    // Runs `acao` on the viewer once it shows, then closes it (Esc).
    void comViewer(std::function<void(TVisualizar&)> acao) {
        // The zero timer fires once an event loop runs, which happens inside MostrarTexto. The
        // action is copied into the lambda because comViewer returns before that moment.
        QTimer::singleShot(0, [acao] {
            TVisualizar* v = TVisualizar::Aberto();
            // If no viewer is open the action is silently dropped, so a test needs some other sign
            // that it ran, such as a flag or a saved value.
            if (!v) return;
            acao(*v);
            // The action may have closed the viewer itself, so it is looked up again before v is
            // used.
            if (TVisualizar::Aberto()) v->close();
        });
    }
};

TEST_F(Visualizar, ViewOnlyIsTrimmedWithoutSaveAndLeavesTheTextBehind) {
    bool visto = false;
    comViewer([&](TVisualizar& v) {
        visto = true;
        EXPECT_EQ(v.MemoView->toPlainText(), QStringLiteral("linha 1\nlinha 2"));
        EXPECT_TRUE(v.MemoView->isReadOnly());
        EXPECT_TRUE(v.BtSalvar->isHidden());
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Observações do financeiro"));
        SalvaCaptura(&v, QStringLiteral("TVisualizar"));
    });
    // With no table, column or dataset given there is nowhere to save, and the viewer comes up
    // read-only with its save button hidden.
    TVisualizar::MostrarTexto(QStringLiteral("  \n linha 1\nlinha 2 \n\n"), QStringLiteral("Observações do financeiro"));
    // Proves that the action ran; without this the checks inside it could be skipped unnoticed.
    EXPECT_TRUE(visto);
    // The trimmed text stays in MemoApoio, one entry per line, after the viewer has closed.
    EXPECT_EQ(proceda->MemoApoio, (QStringList{"linha 1", "linha 2"}));
    EXPECT_EQ(TVisualizar::Aberto(), nullptr);
}

TEST_F(Visualizar, SqlTargetKeepsQuotesAndBackslashesAndRefusesUnknownNames) {
    Tabelas({"atendcli"});
    Sql(QStringLiteral("insert into atendcli (numero,problema) values ('AT-1','')"));
    // Mixes characters that have a meaning in SQL strings or in LIKE patterns; the column must
    // give back exactly this text.
    const QString texto = QStringLiteral("O'Brien disse \"R$ 1,50\"; C:\\pasta\\novo % _");
    comViewer([&](TVisualizar& v) {
        EXPECT_FALSE(v.BtSalvar->isHidden());
        EXPECT_FALSE(v.MemoView->isReadOnly());
        v.MemoView->setPlainText(texto);
        v.BtSalvar->click();
    });
    // The last three arguments name the table, the column and the row condition, which together
    // make the text editable.
    TVisualizar::MostrarTexto(QStringLiteral("antes"), QStringLiteral("Resumo"), nullptr, QStringLiteral("atendcli"),
                              QStringLiteral("problema"), QStringLiteral("numero='AT-1'"));
    EXPECT_EQ(Valor(QStringLiteral("select problema from atendcli")), texto);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, alterações gravadas !!!")));
    // An empty statement means refusal. The table and the condition are valid here, so it is the
    // column argument, which is more than one plain name, that is turned down. The next two calls
    // vary the table and then use a well-formed column that does not exist.
    EXPECT_TRUE(SqlSalvaTexto(QStringLiteral("atendcli"), QStringLiteral("problema=problema,numero"), QStringLiteral("1"),
                              texto).isEmpty());
    EXPECT_TRUE(SqlSalvaTexto(QStringLiteral("atendcli; drop table x"), QStringLiteral("problema"), QStringLiteral("1"),
                              texto).isEmpty());
    EXPECT_TRUE(SqlSalvaTexto(QStringLiteral("atendcli"), QStringLiteral("naoexiste"), QStringLiteral("1"), texto).isEmpty());
}

TEST_F(Visualizar, DatasetTargetTakesEverySaveAndStaysOpen) {
    Tabelas({"atendcli"});
    Sql(QStringLiteral("insert into atendcli (numero,solucao) values ('AT-2','velho')"));
    Consulta q(&proceda->ZelvarRede);
    q.setSql(QStringLiteral("select * from atendcli"));
    ASSERT_TRUE(q.abre());
    // The dataset is put in edit state beforehand, since the viewer writes into its current row.
    q.edita();
    comViewer([&](TVisualizar& v) {
        v.MemoView->setPlainText(QStringLiteral("primeiro"));
        v.BtSalvar->click();
        // Saving does not close the viewer, so the second text goes through the same window and
        // replaces the first.
        EXPECT_EQ(TVisualizar::Aberto(), &v);
        v.MemoView->setPlainText(QStringLiteral("segundo"));
        v.BtSalvar->click();
    });
    TVisualizar::MostrarTexto(QStringLiteral("velho"), QStringLiteral("Conclusão do agendamento"), nullptr, QString(),
                              QStringLiteral("solucao"), QString(), &q);
    EXPECT_EQ(q.campo(QStringLiteral("solucao")).comoTexto(), QStringLiteral("segundo"));
    // Saving sets the field without posting the row; the dataset is still being edited, and
    // posting is left to whoever opened it.
    EXPECT_EQ(q.estado(), EstadoConsulta::Edicao);
}

}  // namespace
