// The restricted browser: the deposit alone without the right, typing only
// for supervisors, the home of a page kept across openings, the caption cut.

#include "support/AmbienteLogin.h"
#include "support/CapturaTela.h"

#include "maintenance/Navegador.h"
#include "maintenance/telas/Web.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace web_teste {

// The fixture gives ANA, an operator with two home addresses, a deposit of 510 messages of her
// own, and replaces the external opening of addresses with a list the tests can read.
class Navegador : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UsuarioLogado = QStringLiteral("ANA");
        rede->executa("create table vendedor (recno int auto_increment primary key, apelido varchar(20), homepage text,"
                      " tipousuario varchar(20))");
        // Both of ANA's addresses sit in one homepage field. The doubled backslashes leave the
        // escapes for the SQL server, which stores a real line break between them.
        rede->executa("insert into vendedor (apelido, homepage, tipousuario) values"
                      " ('ANA', 'https://exemplo.com.br\\r\\nhttps://receita.fazenda.gov.br/um/endereco/bem/comprido',"
                      "  'OPERADOR'), ('CHEFE', 'https://exemplo.com.br', 'SUPERVISOR')");
        rede->executa("create table email (recno int auto_increment primary key, datahora datetime, usuario varchar(20),"
                      " assunto varchar(60), destino varchar(60), copia varchar(60), corpo text, assinatura varchar(60))");
        // seq_1_to_510 is a virtual table of MariaDB's sequence engine. The rows are one minute
        // apart, so number 510 is the newest and ten rows exceed the 500 expected on the page.
        rede->executa("insert into email (datahora, usuario, assunto, corpo)"
                      " select '2024-01-01' + interval seq minute, 'ANA', concat('assunto ', seq),"
                      " '<p>corpo <img src=\"http://fora/x.png\"></p>' from seq_1_to_510");
        // This message is newer than all of ANA's; were the deposit not filtered by user, it would
        // come first.
        rede->executa("insert into email (datahora, usuario, assunto) values ('2030-01-01', 'BIA', 'de outro')");
        AbreEnderecoExternoGancho = [this](const QString& e) {
            abertos << e;
            return true;
        };
        // EnderecosWeb is global and outlives the forms, so it is emptied here or the homes set by
        // one test would reach the next.
        EnderecosWeb = {};
    }
    void tecla(QWidget* w, int k, const QString& texto = QString()) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QCoreApplication::sendEvent(w, &e);
    }
    QStringList abertos;
};

TEST_F(Navegador, SemDireito_SoODepositoComOs500MaisNovos) {
    TWebZelvar f;
    f.FormShow();
    for (int i = 0; i < f.WebPage->count(); ++i)
        EXPECT_EQ(f.WebPage->isTabVisible(i), f.WebPage->widget(i) == f.PgEmail) << i;
    ASSERT_TRUE(f.Email.ativo());
    // Of the 510 messages the ten oldest stay out, and the open record is the newest one.
    EXPECT_EQ(f.Email.totalRegistros(), 500);
    EXPECT_EQ(f.Email.campo(u"assunto").comoTexto(), "assunto 510");
    EXPECT_TRUE(QFile::exists(pasta.filePath("tmp/depemail.htm")));
    f.show();
    SalvaCaptura(&f, QStringLiteral("web-deposito"));
}

// The security notice is offered with the sites only, a warning in
// yellow.
TEST_F(Navegador, AvisoDeSeguranca_SoComOsSites) {
    // The list is cleared in each pass because << appends. The last pass leaves webacesso in
    // place, and the form built after the loop depends on it.
    for (const bool direito : {false, true}) {
        SCOPED_TRACE(direito);
        proceda->ListaDireitos.clear();
        if (direito) proceda->ListaDireitos << "webacesso";
        TWebZelvar f;
        f.FormShow();
        // The form is never shown here, so isVisible would be false both times; isVisibleTo tells
        // whether the button would appear along with the form.
        EXPECT_EQ(f.Seguranca->isVisibleTo(&f), direito);
    }
    TWebZelvar f;
    f.FormShow();
    // Messages from the opening are dropped, so the single request counted below is the one the
    // click made.
    apresentador.limpa();
    f.Seguranca->click();
    ASSERT_EQ(apresentador.pedidos().size(), 1);
    const PedidoMensagem& m = apresentador.pedidos()[0];
    EXPECT_EQ(m.texto, "ANA, o objetivo deste Web Browser é permitir que você limite a cada usuário do Sistema entrar nos "
                       "Sites que você definir em Direitos do Usuário, certifique-se que tais sites são seguros !!! ");
    EXPECT_EQ(m.titulo, "Aviso Importante de Segurança");
    EXPECT_EQ(m.tipo, "ERRO");
    EXPECT_EQ(m.corTexto, 0x00FFFF);
}

TEST_F(Navegador, OperadorEscolheDaLista_NaoDigita_LegendaDe30) {
    proceda->ListaDireitos << "webacesso";
    TWebZelvar f;
    f.FormShow();
    EXPECT_EQ(f.paginaAtiva(), 1);
    EXPECT_FALSE(f.CbPage->isEditable());
    ASSERT_EQ(f.CbPage->count(), 2);
    // Neither a letter nor Return may open anything when the list cannot be edited; the choice by
    // index below then opens exactly one address.
    tecla(f.CbPage, Qt::Key_X, "x");
    tecla(f.CbPage, Qt::Key_Return);
    EXPECT_TRUE(abertos.isEmpty());
    f.CbPage->setCurrentIndex(f.CbPage->findText("https://receita.fazenda.gov.br/um/endereco/bem/comprido"));
    f.AtivaPaginaClick();
    EXPECT_EQ(abertos, QStringList{"https://receita.fazenda.gov.br/um/endereco/bem/comprido"});
    EXPECT_EQ(f.WebPage->tabText(f.WebPage->indexOf(f.Pages[1])), "https://receita.fazenda.gov.br");
    // The cut falls right after the host name: 8 characters up to the double slash plus 22 of host
    // make 30.
    EXPECT_EQ(f.WebPage->tabText(f.WebPage->indexOf(f.Pages[1])).size(), 30);
}

TEST_F(Navegador, SupervisorDigita_EnderecoEntraNaLista_EPrimeiroFicaComoInicio) {
    proceda->ListaDireitos << "webacesso";
    UsuarioLogado = QStringLiteral("CHEFE");
    {
        // The block destroys the first form, so the second can know the earlier addresses only
        // through EnderecosWeb.
        TWebZelvar f;
        f.FormShow();
        ASSERT_TRUE(f.CbPage->isEditable());
        f.CbPage->setEditText("https://novo.com.br");
        tecla(f.CbPage, Qt::Key_Return);
        EXPECT_GE(f.CbPage->findText("https://novo.com.br"), 0);
        f.CbPage->setEditText("https://depois.com.br");
        tecla(f.CbPage, Qt::Key_Return);
        f.show();
        SalvaCaptura(&f, QStringLiteral("web-navegador"));
    }
    EXPECT_EQ(abertos, (QStringList{"https://novo.com.br", "https://depois.com.br"}));
    // Opened again in the same run: page 1's home is still the first address.
    TWebZelvar outra;
    outra.FormShow();
    outra.PrincipalClick();
    EXPECT_EQ(abertos.last(), "https://novo.com.br");
    // Going home opens the first address but leaves atual at the last one typed.
    EXPECT_EQ(EnderecosWeb[1].atual, "https://depois.com.br");
}

} // namespace web_teste
