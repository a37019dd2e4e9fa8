// The start-up against a server: databases created and connections pointed;
// the module option switches; the global-state form's panels, catalogues and
// crash marker.

#include "support/AmbienteInicio.h"

#include "core/ConexaoBanco.h"
#include "core/ConfigModulo.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Conexao.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drops the databases a start-up created for the folder.
struct BancosDaPasta {
    NomesBanco nomes;
    // Destructors are noexcept by default, so an exception leaving this one would end the whole
    // test program; a failed drop is therefore ignored. "if exists" covers names the start-up
    // never created, and empty names are skipped.
    ~BancosDaPasta() {
        try {
            for (const QString& b : {nomes.nome20, nomes.tmp(), nomes.nome30})
                if (!b.isEmpty()) ExecutaNoServidorTeste(QStringLiteral("drop database if exists `%1`").arg(b));
        } catch (...) {
        }
    }
};

} // namespace

TEST(Inicio, CreatesTheDatabasesAndConnectsEveryRoleOfALongFolder) {
    REQUER_SERVIDOR_TESTE();
    // A folder name longer than 30 characters once its separators are gone.
    AmbienteInicio a(QStringLiteral("zvboot-pasta-com-nome-bem-comprido-XXXXXX"));
    // Built before the start-up runs, so the databases are dropped even when an ASSERT ends the
    // test early. It is declared after the environment and is therefore destroyed before it.
    BancosDaPasta bancos{NomesBancoDaPasta(QDir(a.pasta()).absolutePath())};
    // Checks the premise of the test: the full name really passes 30 characters.
    ASSERT_GT(bancos.nomes.completo.size(), 30);
    // Must be on disk before FormCreate runs. With this content the machine takes the role
    // SERVIDOR, checked below.
    a.escreve(QStringLiteral("zelvar.ini"), QStringLiteral("LOCAL IP\n"));

    FormProceda->FormCreate();

    const QStringList existentes = ConsultaNoServidorTeste(QStringLiteral("show databases"));
    EXPECT_TRUE(existentes.contains(bancos.nomes.nome20));
    EXPECT_TRUE(existentes.contains(bancos.nomes.tmp()));
    TFormProceda& f = *FormProceda;
    EXPECT_TRUE(f.ZelvarRede.conectado());
    EXPECT_TRUE(f.ZelvarLocal.conectado());
    EXPECT_TRUE(f.Tmp.conectado());
    // One database for the shared and the local tables of a server.
    EXPECT_EQ(f.ZelvarRede.banco(), bancos.nomes.nome20);
    EXPECT_EQ(f.ZelvarLocal.banco(), bancos.nomes.nome20);
    // The temporary tables live in a database of their own, named after the main one with "tmp"
    // added; both temporary connections share it.
    EXPECT_EQ(f.Tmp.banco(), bancos.nomes.nome20 + QStringLiteral("tmp"));
    EXPECT_EQ(f.TmpRede.banco(), bancos.nomes.nome20 + QStringLiteral("tmp"));
    EXPECT_EQ(NomeBanco, bancos.nomes.nome20);
    EXPECT_EQ(PapelMaquina, QStringLiteral("SERVIDOR"));
    EXPECT_EQ(PastaSistema, QDir(a.pasta()).absolutePath());
    EXPECT_EQ(DriveSistema, QString());
    EXPECT_FALSE(DataAtual.isEmpty());  // the server date, read after connecting
    EXPECT_FALSE(f.ModuloCodigo.isEmpty());
    // Codes and names are parallel lists matched by index, so their sizes must agree.
    EXPECT_EQ(f.ModuloCodigo.size(), f.ModuloNome.size());
    // The start must not ask the user anything; if it does, the texts shown are printed with the
    // failure.
    EXPECT_TRUE(a.apresentador.pedidos().isEmpty()) << a.apresentador.textos().join(QStringLiteral(" | ")).toStdString();
    // No global variable of the server was touched by the start.
    EXPECT_EQ(ConsultaNoServidorTeste(QStringLiteral("select @@global.max_allowed_packet")).value(0),
              QStringLiteral("16777216"));

    // A second start finds everything in place.
    FormProceda->FormCreate();
    EXPECT_TRUE(f.ZelvarRede.conectado());
}

TEST(Inicio, ServerWithoutLowerCaseTableNamesIsRefused) {
    // The test server keeps names in lower case: the refusal text is checked
    // here, the check itself on every connection of the start above.
    const QString m = MensagemServidorSemMinusculas(QStringLiteral("10.0.0.1"));
    // The message has to name the setting to change and, in brackets, the server that was refused.
    EXPECT_TRUE(m.contains(QStringLiteral("lower_case_table_names=1")));
    EXPECT_TRUE(m.contains(QStringLiteral("[10.0.0.1]")));
}

TEST(Modulos, ErpModuleCodesAndOrder) {
    const QList<ModuloInstalado> erp = ModulosInstalados(QStringLiteral("ZELVAR ERP"));
    const QList<ModuloInstalado> caixa = ModulosInstalados(QStringLiteral("ZELVAR CAIXA"));
    // Stops the test before the list is indexed if it is too short.
    ASSERT_GE(erp.size(), 24);
    // The ERP shares its first modules with the cash register program, but the codes of the first
    // two carry the suffix "ERP"; from the third on the plain code is expected, checked here for
    // that one.
    EXPECT_EQ(erp[0].codigo, caixa[0].codigo + QStringLiteral("ERP"));
    EXPECT_EQ(erp[1].codigo, caixa[1].codigo + QStringLiteral("ERP"));
    EXPECT_EQ(erp[2].codigo, caixa[2].codigo);
}

// ---- module option switches -------------------------------------------------------

TEST(ConfigModulo, LoadsEachGroupFromItsOwnSource) {
    REQUER_SERVIDOR_TESTE();
    AmbienteInicio a;
    BancoTemporario banco(QStringLiteral("zvboot"));
    banco.executa(QStringLiteral("create table cfblob (recno int auto_increment primary key, nome varchar(60), "
                                 "status char(1))"));
    // The rows belong to different groups and one is 'F', so the test can tell a switch that is
    // off from one whose group has not been loaded yet.
    banco.executa(QStringLiteral("insert into cfblob (nome, status) values ('vidasenhacredito','T'), "
                                 "('tipobackup','T'), ('xmlatualizencm','F'), ('ClienteCpfObriga','T'), "
                                 "('petchipobriga','T'), ('producaoprodutoscomprimento','T')"));
    banco.executa(QStringLiteral("create table configgrla7 (recno int auto_increment primary key, "
                                 "CaixaPapelOrdemServico varchar(30))"));
    // Second source: a single row whose column holds a text value rather than a 'T' or 'F' switch.
    banco.executa(QStringLiteral("insert into configgrla7 (CaixaPapelOrdemServico) values ('Bobina 80mm')"));
    TFormProceda& f = *FormProceda;
    // Both connections point at the same temporary database, so the result does not depend on
    // which one a group reads from.
    for (Conexao* c : {&f.ZelvarRede, &f.ZelvarLocal}) {
        ApontaServidorLocal(*c);
        c->setBanco(banco.nome());
        ASSERT_TRUE(c->conecta());
    }
    // Third source: a switch is on simply because its name is in this list; neither name has a row
    // in cfblob.
    f.ListaConfigLocal = QStringList{QStringLiteral("poyntativo"), QStringLiteral("paisvidatitular")};
    const QString tabelaAntes = TabelaConfigGrl;
    TabelaConfigGrl = QStringLiteral("configgrla7");
    // Clears the switches, so a true value below can only come from the loads that follow.
    ConfigModulo = ChavesModulo();

    CarregaConfigModulo(QStringLiteral("Todos"));  // the group name is exact
    EXPECT_FALSE(ConfigModulo.vidasenhacredito);

    CarregaConfigModulo(QStringLiteral("todos"));
    EXPECT_TRUE(ConfigModulo.vidasenhacredito);
    EXPECT_FALSE(ConfigModulo.xmlatualizencm);
    EXPECT_FALSE(ConfigModulo.financeirohistoricoincremental);  // no row
    EXPECT_TRUE(ConfigModulo.poyntativo);                       // machine list
    EXPECT_FALSE(ConfigModulo.ClienteCpfObriga);                // another group
    // This row does not end up as a plain switch: 'T' becomes "zip", and 'F', set further down,
    // becomes "scp".
    EXPECT_EQ(TipoBackup, QStringLiteral("zip"));

    banco.executa(QStringLiteral("update cfblob set status='F' where nome='tipobackup'"));
    // The group is loaded again because a change in the table reaches the globals only through a
    // load.
    CarregaConfigModulo(QStringLiteral("todos"));
    EXPECT_EQ(TipoBackup, QStringLiteral("scp"));

    CarregaConfigModulo(QStringLiteral("cliente"));
    EXPECT_TRUE(ConfigModulo.ClienteCpfObriga);
    // Belongs to the customer group in spite of its "pet" prefix.
    EXPECT_TRUE(ConfigModulo.petchipobriga);
    EXPECT_FALSE(ConfigModulo.ClienteCnpjObriga);
    EXPECT_TRUE(ConfigModulo.paisvidatitular);

    CarregaConfigModulo(QStringLiteral("pet"));
    // The "pet" group is the one that reads the text column of the table named in TabelaConfigGrl.
    EXPECT_EQ(ConfigModulo.CaixaPapelOrdemServico, QStringLiteral("Bobina 80mm"));
    CarregaConfigModulo(QStringLiteral("producao"));
    EXPECT_TRUE(ConfigModulo.producaoprodutoscomprimento);

    // These globals outlive the test, so they are put back for the tests that run after it.
    TabelaConfigGrl = tabelaAntes;
    ConfigModulo = ChavesModulo();
    TipoBackup.clear();
}

// ---- the global-state form ------------------------------------------------------------

TEST(FormProceda, CataloguesHoldTheirLinesInOrder) {
    // FormCreate is not called: the constructor alone has to fill the catalogues.
    TFormProceda f;
    EXPECT_EQ(f.TotalConversao.size(), 23);
    EXPECT_EQ(f.TotalConversao.front(), QStringLiteral("[Devolução Venda Consignada] Devolução de Venda Consignada -> Pedido"));
    EXPECT_EQ(f.TotalConversao.back(), QStringLiteral("[Venda] Venda -> Simples Remessa"));
    EXPECT_EQ(f.CampoConversao.size(), 9);
    EXPECT_EQ(f.CampoConversao[4], QStringLiteral("[FUNCIONÁRIO] (vendedor)"));
    EXPECT_EQ(f.PetServico.size(), 21);
    EXPECT_EQ(f.PetServico.back(), QStringLiteral("Acessórios coleira"));
    ASSERT_EQ(f.TotalImpressao.size(), 217);
    EXPECT_EQ(f.TotalImpressao.front(), QStringLiteral("[Cancelada] Nota Simples A4"));
    EXPECT_EQ(f.TotalImpressao.back(), QStringLiteral("[Venda] Recibo"));
    QStringList tipos;
    for (const QString& linha : f.TotalImpressao) {
        // Takes the text before the first "]" as the kind, so "[Venda] Recibo" gives "[Venda".
        // Collecting each kind once shows that the 217 lines cover 24 kinds.
        const QString tipo = linha.section(QLatin1Char(']'), 0, 0);
        if (!tipos.contains(tipo)) tipos.append(tipo);
    }
    EXPECT_EQ(tipos.size(), 24);
    // filter() matches anywhere in a line; the brackets and the blank keep out lines that only
    // mention the word in their description.
    EXPECT_EQ(f.TotalImpressao.filter(QStringLiteral("[Orçamento] ")).size(), 20);
}

TEST(FormProceda, ObservationKeepsTheTextOnlyWhenConfirmed) {
    TFormProceda f;
    struct Caso {
        const char* botao;
        const char* esperado;
    } casos[] = {{"MemoObservacaoSiga", "primeira linha\nsegunda linha"}, {"MemoObservacaoSaida", ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao);
        // Text left from an earlier use: on cancel the result must be empty, neither this text nor
        // the one just typed.
        f.MemoDescricao = QStringLiteral("sobra de antes");
        QString titulo;
        // Fires inside the event loop of the panel that PedeObservacao opens. Capturing by
        // reference works because that call blocks until the button closes the panel, so the
        // locals are still alive.
        QTimer::singleShot(50, [&] {
            QWidget* painel = QApplication::activeModalWidget();
            ASSERT_NE(painel, nullptr);
            // The title is copied while the panel is open and compared only after the call has
            // returned.
            titulo = painel->findChild<QLabel*>(QStringLiteral("LbObservacao"))->text();
            painel->findChild<QPlainTextEdit*>(QStringLiteral("MemoDescricao"))
                ->setPlainText(QStringLiteral("primeira linha\nsegunda linha"));
            painel->findChild<QPushButton*>(QString::fromLatin1(c.botao))->click();
        });
        f.PedeObservacao(QStringLiteral("Motivo do cancelamento"), 255, 100);
        EXPECT_EQ(titulo, QStringLiteral("Motivo do cancelamento"));
        EXPECT_EQ(f.MemoDescricao, QString::fromUtf8(c.esperado));
    }
}

TEST(FormProceda, BannerShowsAndHides) {
    TFormProceda f;
    f.MostrarAvisoProcesso(QString());  // nothing shown yet: nothing changes
    f.MostrarAvisoProcesso(QStringLiteral("Aguarde, processando"));
    QWidget* banner = nullptr;
    // The banner is a window of its own, so it is looked up by object name among the top-level
    // widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("PnAlerta")) banner = w;
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    // The text is shown with one blank added on each side.
    EXPECT_EQ(banner->findChild<QLabel*>(QStringLiteral("AlertaLabel"))->text(), QStringLiteral(" Aguarde, processando "));
    f.MostrarAvisoProcesso(QString());
    // An empty text hides the banner without deleting it, so the pointer found above can still be
    // used.
    EXPECT_FALSE(banner->isVisible());
}

TEST(FormProceda, DestroyDeletesTheCrashMarkerOfTheRunningModule) {
    AmbienteInicio a;
    const QString antes = NomeModulo;
    NomeModulo = QStringLiteral("ZELVAR CAIXA");
    // The marker's file name is the module name in lower case without blanks: "ZELVAR CAIXA" gives
    // zelvarcaixa.txt.
    a.escreve(QStringLiteral("zelvarcaixa.txt"), QStringLiteral("x"));
    // A second text file shows that only the running module's marker is deleted.
    a.escreve(QStringLiteral("outro.txt"), QStringLiteral("x"));
    FormProceda->FormDestroy();
    FormProceda->FormDestroy();  // already gone: no error
    EXPECT_FALSE(QFileInfo::exists(a.arquivo(QStringLiteral("zelvarcaixa.txt"))));
    EXPECT_TRUE(QFileInfo::exists(a.arquivo(QStringLiteral("outro.txt"))));
    NomeModulo = antes;
}
