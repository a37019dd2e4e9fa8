// The editor's pages with rules of their own: print layouts and the movement
// print lists, the document counters, the scale's serial line and parameter
// file, and the serial reader's live test over a pseudo-terminal pair.

#include "maintenance/AmbienteConfiguracao.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "maintenance/DispositivosConfig.h"
#include "maintenance/ImpressaoConfig.h"
#include "platform/sys/Apresentador.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Opens the editor's rows with no messages pending, for pages whose rules work apart from the
// common save. Layout rows are checked when they are posted, counters are written as they are
// typed, and the scale and the reader lead from settings to a file or a serial port. The tests
// change a field or call the page's function and then look at the tables, the files or the open
// port.
class PaginasProprias : public AmbienteConfiguracao {
protected:
    void SetUp() override {
        AmbienteConfiguracao::SetUp();
        // Keeps AbrirArquivos from running after a base set-up that was skipped or failed.
        if (IsSkipped() || HasFatalFailure()) return;
        registros.AbrirArquivos();
        apresentador.limpa();
    }
    // Posts the layout row, a refusal being the silent abort after its message.
    bool posta() {
        try {
            return registros.ImpressaoTipo.grava();
        } catch (const AbortoSilencioso&) {
            // Only the silent abort is turned into false; another exception leaves the helper and
            // fails the test.
            return false;
        }
    }
    RegistrosConfig registros;
};

TEST(NomeFormulario, EndsInFr3InLowerCase) {
    struct Caso {
        const char *digitado, *gravado;
    };
    for (const Caso& c : {Caso{"Nota.FR3", "nota.fr3"}, Caso{"Nota.txt", "nota.fr3"}, Caso{"nota", "nota.fr3"},
                          Caso{"Caixa.Novo.fr3", "caixa.novo.fr3"}, Caso{"a.b.txt", "a.fr3"}, Caso{"ok.fr3", "ok.fr3"}})
        EXPECT_EQ(NormalizaNomeFormulario(QString::fromLatin1(c.digitado)), QString::fromLatin1(c.gravado)) << c.digitado;
}

// One field is filled at a time and the row is posted after each, so the message moves from the
// missing module to the missing form name until the row is complete. Values from the refused steps
// carry over to the next.
TEST_F(PaginasProprias, PrintLayoutRowsAreCheckedBeforeTheyArePosted) {
    registros.AbreImpressaoTipo();
    Consulta& q = registros.ImpressaoTipo;
    q.anexa();
    // A new row starts as active, which is why the steps below can leave this field alone although
    // it is checked on posting.
    EXPECT_EQ(q.campo(u"ativo").comoTexto(), QStringLiteral("S"));
    struct Passo {
        const char16_t* coluna;
        const char* valor;
        const char16_t* mensagem;  // nullptr: posted
    };
    const Passo passos[] = {
        {u"tituloformulario", "Cupom", u"MARIA, o nome do módulo deve ser preenchido !!!"},
        {u"modulo", "Caixa", u"MARIA, o nome do formulário deve ser preenchido !!!"},
        {u"nomeformulario", "Cupom.TXT", nullptr},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.valor);
        apresentador.limpa();
        // An edit is started only from the browsing state, so a row still being inserted after a
        // refusal keeps what was entered so far.
        if (q.estado() == EstadoConsulta::Navegacao) q.edita();
        q.campo(QStringView(p.coluna)).defineTexto(QString::fromLatin1(p.valor));
        EXPECT_EQ(posta(), p.mensagem == nullptr);
        if (p.mensagem) EXPECT_EQ(apresentador.textos(), QStringList{QString::fromUtf16(p.mensagem)});
    }
    // Posting also normalises the form name: Cupom.TXT was typed and cupom.fr3 is stored.
    EXPECT_EQ(Rede(QStringLiteral("select nomeformulario from impressaotipo")), QStringLiteral("cupom.fr3"));

    // A module typed outside the list is not taken; `ativo` must be S or N.
    q.edita();
    apresentador.limpa();
    // This refusal comes from the typing itself, before any post, and the field keeps its old
    // value. The X goes in through define instead and is caught only on posting.
    EXPECT_THROW(q.campo(u"modulo").defineTexto(QStringLiteral("Padaria")), AbortoSilencioso);
    EXPECT_EQ(q.campo(u"modulo").comoTexto(), QStringLiteral("Caixa"));
    q.campo(u"ativo").define(QStringLiteral("X"));
    apresentador.limpa();
    EXPECT_FALSE(posta());
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("MARIA, Ativo tem que ser [ S ou N ] !!!")});
}

// AlterarDesign saves the pending edits before it refuses, so the new title reaches the table
// although the user lacks the right. In the second call the statement has no * from, and the
// message about it appears in place of the one about the right, so the statement is tested first.
TEST_F(PaginasProprias, DesignerButtonSavesTheRowEvenWithoutTheRight) {
    rede->executa(QStringLiteral("insert into impressaotipo (modulo,tituloformulario,nomeformulario,ativo,sintaxesql) "
                                 "values ('Venda','Nota','nota.fr3','S','select * from venda')"));
    registros.AbreImpressaoTipo();
    QStringList abertos;
    // The hook notes each form name the designer would be opened with, so an empty list shows that
    // the refusal came before the opening.
    AbreDesignerGancho = [&](const QString& nome, const QString&) { abertos << nome; };
    Consulta& q = registros.ImpressaoTipo;
    q.edita();
    q.campo(u"tituloformulario").define(QStringLiteral("Nota Nova"));
    EXPECT_FALSE(AlterarDesign(q));
    EXPECT_EQ(Rede(QStringLiteral("select tituloformulario from impressaotipo")), QStringLiteral("Nota Nova"));
    EXPECT_EQ(apresentador.textos(),
              QStringList{QStringLiteral("MARIA, você não tem direito a alterar formulários em FastReport !!!")});
    EXPECT_TRUE(abertos.isEmpty());

    apresentador.limpa();
    q.edita();
    q.campo(u"sintaxesql").define(QStringLiteral("select codigo from venda"));
    EXPECT_FALSE(AlterarDesign(q));
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("MARIA, não encontrei (* from_ na sintaxe do sql verifique !!!")});
}

// An empty tipoimpressao means that everything is checked, so unchecking one line cannot be stored
// by removing it from the text. The whole catalogue has to be written out, including the types
// other than Venda, with just that line left out.
TEST_F(PaginasProprias, UncheckingOneLayoutOfAnEmptyListStoresTheCatalogueLessThatLine) {
    const QStringList catalogo = FormProceda->TotalImpressao;
    const QStringList venda = ItensDoTipo(catalogo, QStringLiteral("Venda"));
    ASSERT_GT(venda.size(), 2);
    const QString gravado = registros.ConfigGeral.campo(u"tipoimpressao").comoTexto();
    ASSERT_TRUE(gravado.isEmpty());
    for (const QString& item : venda) EXPECT_TRUE(ItemMarcado(gravado, {}, QStringLiteral("Venda"), item));
    QStringList marcados = venda;
    // takeAt removes the second item and returns it, so marcados is what stays checked and fora is
    // the one unchecked. The size assertion above makes sure that index 1 exists.
    const QString fora = marcados.takeAt(1);
    QStringList copia;
    EXPECT_TRUE(GravaMarcacoes(registros.ConfigGeral, QStringLiteral("tipoimpressao"), copia, catalogo,
                               QStringLiteral("Venda"), marcados));
    QStringList esperado = catalogo;
    // The stored lines carry the type in brackets, whereas ItensDoTipo gives the bare items, so
    // the prefix is put back before the line is removed.
    esperado.removeAll(QStringLiteral("[Venda] ") + fora);
    QStringList guardado = geral(QStringLiteral("tipoimpressao")).split(QStringLiteral("\r\n"));
    // Both lists are sorted, so the comparison does not depend on the order in which the lines
    // were written.
    std::sort(esperado.begin(), esperado.end());
    std::sort(guardado.begin(), guardado.end());
    EXPECT_EQ(guardado, esperado);
    const QString agora = geral(QStringLiteral("tipoimpressao"));
    EXPECT_FALSE(ItemMarcado(agora, copia, QStringLiteral("Venda"), fora));
    EXPECT_TRUE(ItemMarcado(agora, copia, QStringLiteral("Venda"), venda.first()));
}

// No save is called: the table is read straight after each entry. The dot in 1.234 is taken as a
// thousands separator and 1234 is stored, while an empty entry leaves the stored 20 as it was.
TEST_F(PaginasProprias, TypedCountersAreWrittenAtOnceAsWholeNumbers) {
    rede->executa(QStringLiteral("update contador set venda=10, compra=20"));
    registros.Contador.fecha();
    registros.Garante(QStringLiteral("contador"));
    Consulta& c = registros.Contador;
    c.edita();
    c.campo(u"venda").defineTexto(QStringLiteral("1.234"));
    EXPECT_EQ(Rede(QStringLiteral("select venda from contador")), QStringLiteral("1234"));
    c.campo(u"compra").defineTexto(QString());
    EXPECT_EQ(Rede(QStringLiteral("select compra from contador")), QStringLiteral("20"));
}

// The lists and the defaults depend on the model. Toledo Prix 4 offers no stop bits and its
// defaults leave that column empty, while the Filizola models have them, and the texts differ in
// form too: 0 - 2400 against 3 - cbr9600.
TEST_F(PaginasProprias, ScaleListsAndDefaults) {
    const ListasSerialBalanca toledo = ListasBalanca(QStringLiteral("Toledo Prix 4"));
    EXPECT_FALSE(toledo.paradaVisivel);
    EXPECT_EQ(toledo.baud.size(), 3);
    EXPECT_TRUE(ListasBalanca(QStringLiteral("Filizola BP15")).paradaVisivel);
    EXPECT_EQ(ModelosBalanca().size(), 15);

    struct Caso {
        const char* modelo;
        const char *baud, *parada, *dados, *paridade;
    };
    const Caso casos[] = {
        {"Toledo Prix 4", "0 - 2400", "", "1 - 8", "0 - Nula"},
        {"Filizola BP15", "3 - cbr9600", "0 - sb10", "4 - da8", "0 - paNone"},
        {"Filizola MF-C 30", "3 - cbr9600", "0 - sb10", "4 - da8", "0 - paNone"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.modelo);
        // The four columns are emptied and the row is reopened for each model, so the values read
        // back cannot be left over from the previous one.
        local->executa(QStringLiteral("update configgrla0 set balancabaudrate='',balancastopbits='',balancadatabits='',"
                                      "balancaparity=''"));
        registros.ConfigMaq.cancela();
        registros.ConfigMaq.fecha();
        registros.Garante(QStringLiteral("configgrl"));
        ASSERT_TRUE(RestauraPadraoBalanca(registros.ConfigMaq, QString::fromLatin1(c.modelo)));
        ASSERT_TRUE(registros.GravaLinhaMaquina());
        EXPECT_EQ(maquina(QStringLiteral("balancabaudrate")), QString::fromLatin1(c.baud));
        EXPECT_EQ(maquina(QStringLiteral("balancastopbits")), QString::fromLatin1(c.parada));
        EXPECT_EQ(maquina(QStringLiteral("balancadatabits")), QString::fromLatin1(c.dados));
        EXPECT_EQ(maquina(QStringLiteral("balancaparity")), QString::fromLatin1(c.paridade));
    }
    EXPECT_FALSE(RestauraPadraoBalanca(registros.ConfigMaq, QStringLiteral("Urano Genérica")));
}

// The table holds port 1 when the row is opened and 3 is only entered in the editor, so the file
// written during the save has to come from the edited row.
TEST_F(PaginasProprias, ScaleFileHoldsTheEditedPort) {
    local->executa(QStringLiteral("update configgrla0 set balanca='Filizola BPS15', portabalanca=1"));
    registros.ConfigMaq.fecha();
    registros.Garante(QStringLiteral("configgrl"));
    registros.ConfigMaq.edita();
    registros.ConfigMaq.campo(u"portabalanca").define(QStringLiteral("3"));
    ASSERT_TRUE(GravarConfiguracao(registros).gravado);
    EXPECT_EQ(pasta_->le(QStringLiteral("Sclpars0.sys")).trimmed(), QByteArray("053096000000.000.000.0000000"));
}

// socat joins two pseudo-terminals, so bytes written to scanner arrive at leitor as if a device
// had sent them. serial.ini maps com2 to leitor, and the reader opens the port by that name.
TEST_F(PaginasProprias, ReaderTestShowsTheDigitsAtTheRowsSettings) {
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty()) GTEST_SKIP() << "socat is not installed";
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("leitor")), b = dir.filePath(QStringLiteral("scanner"));
    QProcess par;
    par.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + a, QStringLiteral("pty,raw,echo=0,link=") + b});
    ASSERT_TRUE(par.waitForStarted());
    // The process can be running before it has created both links, so the test polls for them with
    // a limit of ten seconds.
    const QDeadlineTimer prazo(10000);
    while (!(QFile::exists(a) && QFile::exists(b)) && !prazo.hasExpired()) QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(a) && QFile::exists(b));
    pasta_->escreve(QStringLiteral("serial.ini"), (QStringLiteral("[Portas]\ncom2=") + a + u'\n').toUtf8());
    // com2 has an entry in serial.ini. com4 has none and falls back to the system device, which
    // counts from zero, so 4 becomes ttyS3.
    EXPECT_EQ(DispositivoPortaSerial(QStringLiteral("com2")), a);
    EXPECT_EQ(DispositivoPortaSerial(QStringLiteral("com4")), QStringLiteral("/dev/ttyS3"));

    TesteLeitorSerial teste;
    ASSERT_TRUE(teste.abre(QStringLiteral("com2"), QStringLiteral("19200"), QStringLiteral("7"), QStringLiteral("2"),
                           QStringLiteral("Even")))
        << teste.porta()->errorString().toStdString();
    // The settings were passed as texts and are read back from the port itself, so Even must have
    // become EvenParity, 7 Data7 and 2 TwoStop.
    EXPECT_EQ(teste.porta()->baudRate(), 19200);
    EXPECT_EQ(teste.porta()->parity(), QSerialPort::EvenParity);
    EXPECT_EQ(teste.porta()->dataBits(), QSerialPort::Data7);
    EXPECT_EQ(teste.porta()->stopBits(), QSerialPort::TwoStop);
    {
        QFile leitor(b);
        ASSERT_TRUE(leitor.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // The hyphen and the line end are there to be dropped: 7891-0001 must show as 78910001.
        leitor.write("7891-0001\r\n");
    }
    const QDeadlineTimer espera(10000);
    // QSerialPort delivers incoming data through the event loop, so it has to be run while
    // waiting. The bytes may arrive in pieces, hence the wait for the whole number.
    while (teste.resultado().trimmed() != QLatin1String("78910001") && !espera.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(teste.resultado(), SoNumeros(QStringLiteral("78910001"), 50));
    // The port is closed before socat ends, so its device does not disappear while still in use.
    teste.fecha();
    par.terminate();
    par.waitForFinished();
}

}  // namespace
