// The whole start-up on a database of the test server: creation order,
// captions, gauge, the splash freed at the first show, the login frame at the
// first activation, a sign-in that shows the module list; and the folder
// guard.

#include "support/PastaTeste.h"

#include "core/ConexaoBanco.h"
#include "core/Globais.h"
#include "schema/MaquinaTabelas.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "common/telas/ConfigMySql.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaFiscal.h"
#include "schema/EsquemaMaquina.h"
#include "schema/EsquemaSped.h"
#include "schema/EsquemaTemporarias.h"
#include "schema/EsquemaTransporte.h"
#include "schema/GenericoDb.h"
#include "shell/Inicio.h"
#include "shell/Menu.h"
#include "shell/Splash.h"
#include "support/AmbienteBanco.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A program folder whose local server is the test server; drops the
// databases the start-up made for it.
class InicioNoBanco : public ::testing::Test {
protected:
    void SetUp() override {
        REQUER_SERVIDOR_TESTE();
    }
    void Prepara(const QString& modelo) {
        pasta = std::make_unique<PastaTeste>(modelo);
        ServidorLocalNoServidorTeste();
        EncerraProcessoGancho = [](int) {};
        EscolheMaquinaGancho = [] {
            NumeroMaquina = QStringLiteral("a0");
            EXPECT_TRUE(CriaMaq());
        };
        pasta->escreve(QStringLiteral("zelvar.ini"), QByteArray("LOCAL IP\n"));
        nomes = NomesBancoDaPasta(QDir(pasta->caminho()).absolutePath());
    }
    void TearDown() override {
        if (!pasta) return;
        EncerraInicio();
        delete FormProceda;
        FormProceda = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EscolheMaquinaGancho = nullptr;
        EncerraProcessoGancho = nullptr;
        RestauraServidorLocalPadrao();
        UsuarioLogado.clear();
        NomeModulo = QStringLiteral("ZELVAR ERP");
        try {
            for (const QString& b : {nomes.nome20, nomes.tmp(), nomes.nome30})
                if (!b.isEmpty()) ExecutaNoServidorTeste(QStringLiteral("drop database if exists `%1`").arg(b));
        } catch (...) {
        }
        pasta.reset();
    }

    std::unique_ptr<PastaTeste> pasta;
    NomesBanco nomes;
    ApresentadorRoteirizado apresentador;
};

} // namespace

TEST_F(InicioNoBanco, StartsCreatesTheFormsInOrderAndShowsTheModuleListAfterASignIn) {
    Prepara(QStringLiteral("zvinicio-XXXXXX"));
    int codigo = -1;
    ASSERT_TRUE(PreparaInicio(&codigo)) << apresentador.textos().join(u'\n').toStdString();
    EXPECT_EQ(OrdemCriacaoInicio(), (QStringList{QStringLiteral("TMarketing"), QStringLiteral("tMenuPrincipal"),
                                                 QStringLiteral("TVariaveis"), QStringLiteral("TQxAcessoModulo"),
                                                 QStringLiteral("TFormProceda"), QStringLiteral("TGenericoDb")}));
    EXPECT_EQ(VersaoSistema, QStringLiteral("4.90.000-77"));
    ASSERT_NE(MenuPrincipal, nullptr);
    EXPECT_EQ(MenuPrincipal->windowTitle(), QStringLiteral(" Tobrix ERP - Castellany Resource Planning 4.90.000-77"));
    EXPECT_EQ(NomeModulo, QStringLiteral("TOBRIX ERP"));
    EXPECT_EQ(ModuloAtivo().FamiliaNome, QStringLiteral("Erp"));
    EXPECT_TRUE(QFileInfo(pasta->caminho(QStringLiteral("Schemas/ve400"))).isDir());
    // The first show ran the version check and freed the splash.
    EXPECT_EQ(Marketing, nullptr);
    EXPECT_EQ(MenuPrincipal->fechamento(), tMenuPrincipal::Fechamento::FormClose);
    EXPECT_FALSE(ValorSql(QStringLiteral("select VersaoRedeZelvarErp from configversao")).isEmpty());
    // The fiscal, transport, tax-file and scratch tables are all there, each
    // in the database its declaration names.
    for (const auto* lista : {&DeclaracoesFiscal(), &DeclaracoesTransporte(), &DeclaracoesSped(), &DeclaracoesTemporarias()})
        for (const auto& d : *lista) {
            const QString banco = d.tipo == u"tmp" ? nomes.tmp() : nomes.nome20;
            EXPECT_FALSE(ConsultaNoServidorTeste(QStringLiteral("select 1 from information_schema.tables where table_schema='%1'"
                                                                " and table_name='%2'").arg(banco, d.nomeAtual()))
                             .isEmpty())
                << d.chave.toStdString();
        }

    QApplication::setActiveWindow(MenuPrincipal);
    QCoreApplication::processEvents();
    QWidget* login = MenuPrincipal->frameLogin();
    ASSERT_NE(login, nullptr);

    ASSERT_TRUE(ExecutaSql(QStringLiteral("insert into vendedor (Apelido,direitosenha) values ('BETO','1')")));
    login->findChild<QComboBox*>(QStringLiteral("ApelidoAcesso"))->setEditText(QStringLiteral("BETO"));
    login->findChild<QLineEdit*>(QStringLiteral("SenhaAcesso"))->setText(QStringLiteral("1"));
    qobject_cast<QAbstractButton*>(login->findChild<QWidget*>(QStringLiteral("SigaSenha")))->click();
    EXPECT_EQ(UsuarioLogado, QStringLiteral("BETO"));
    EXPECT_TRUE(MenuPrincipal->MenuErp->isVisible());
    EXPECT_EQ(MenuPrincipal->MenuErp->count(), 5);
}

TEST_F(InicioNoBanco, SplashCarriesTheVersionAndTheGaugeUntilTheDataModule) {
    Prepara(QStringLiteral("zvsplash-XXXXXX"));
    QString titulo;
    int valor = -1, maximo = -1;
    // Seen from the data module's creation, the last step before the loop.
    Ganchos().criaGenericoDb = [&] {
        if (Marketing) {
            titulo = Marketing->windowTitle();
            valor = Marketing->Andamento->value();
            maximo = Marketing->Andamento->maximum();
        }
        CriaGenericoDb();
    };
    int codigo = -1;
    const bool ok = PreparaInicio(&codigo);
    Ganchos().criaGenericoDb = nullptr;
    ASSERT_TRUE(ok);
    EXPECT_EQ(titulo, QStringLiteral(" Tobrix ERP 4.90.000-77"));
    EXPECT_EQ(maximo, 20);
    EXPECT_EQ(valor, 6);  // two more steps follow: 8 of 20 when the loop starts
    EXPECT_EQ(Marketing, nullptr);  // freed by the main window's first show
}

TEST_F(InicioNoBanco, FolderHoldingTheProductNameIsRefusedWithExitCodeZero) {
    Prepara(QStringLiteral("Loja-TobrixErp-XXXXXX"));
    int codigo = -1;
    EXPECT_FALSE(PreparaInicio(&codigo));
    EXPECT_EQ(codigo, 0);
    ASSERT_EQ(apresentador.pedidos().size(), 1);
    const PedidoMensagem& m = apresentador.pedidos()[0];
    EXPECT_EQ(m.texto, QStringLiteral("este sistema não pode rodar nesta pasta"));
    EXPECT_EQ(m.titulo, QStringLiteral("Sistema Operacional Incorreto"));
    EXPECT_EQ(m.tipo, QStringLiteral("ERRO"));
    EXPECT_EQ(m.corTexto, 65535);
    EXPECT_EQ(OrdemCriacaoInicio().last(), QStringLiteral("TFormProceda"));  // no data module
}

// A step that ends the start with the silent abort and never says why (here
// the machine chooser of the data module): the program does not vanish
// without a word, the start tells which step stopped it.
TEST_F(InicioNoBanco, AStepThatEndsTheStartWithoutAWordIsToldByTheStart) {
    Prepara(QStringLiteral("zvsilencio-XXXXXX"));
    EscolheMaquinaGancho = [] { AbortaSilenciosamente(); };
    int codigo = -1;
    EXPECT_FALSE(PreparaInicio(&codigo));
    EXPECT_EQ(codigo, 1);
    ASSERT_EQ(apresentador.pedidos().size(), 1) << apresentador.textos().join(u'\n').toStdString();
    const PedidoMensagem& m = apresentador.pedidos()[0];
    EXPECT_TRUE(m.texto.startsWith(QStringLiteral("O sistema não pôde ser iniciado: a preparação das tabelas do sistema "
                                                  "foi interrompida")))
        << m.texto.toStdString();
    EXPECT_EQ(m.tipo, QStringLiteral("ERRO"));
}
