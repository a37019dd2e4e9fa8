// Sign-in, first access, leaving, password change and e-mail signature,
// driven through the real login frame offscreen.

#include "support/AmbienteLogin.h"

#include "schema/Replicacao.h"
#include "core/RotinasTexto.h"
#include "shell/SenhaEntrada.h"
#include "shell/TrocaSenha.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

namespace {

void Espera(int ms) {
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

class LoginTeste : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        frame = std::make_unique<TFrameSenhaEntrada>();
        QObject::connect(frame.get(), &TFrameSenhaEntrada::sessaoIniciada, [this] { ++sessoes; });
    }
    void TearDown() override {
        frame.reset();
        AmbienteLogin::TearDown();
    }
    // The users table without its seed rows.
    void Vazia() {
        ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("vendedor")));
        rede->executa("delete from vendedor");
    }
    void Usuario(const QString& apelido, const QString& senhaArmazenada, const QString& tipo = QStringLiteral("VENDEDOR")) {
        if (Rede("show tables like 'vendedor'").isEmpty()) Vazia();
        rede->executa(QStringLiteral("insert into vendedor (apelido,nome,tipousuario,direitosenha) values (%1,%1,'%3',%2)")
                          .arg(Lit(apelido), Lit(senhaArmazenada), tipo));
        rede->executa(QStringLiteral("update vendedor set id_vendedor=recno"));
    }
    static QString Lit(const QString& s) {
        QString t = s;
        t.replace(QStringLiteral("\\"), QStringLiteral("\\\\")).replace(QStringLiteral("'"), QStringLiteral("\\'"));
        return QStringLiteral("'") + t + QStringLiteral("'");
    }
    bool Entra(const QString& nome, const QString& senha) {
        frame->ApelidoAcesso->setEditText(nome);
        frame->SenhaAcesso->setText(senha);
        return !Recusou([&] { frame->EntradaSenhaSiga(); });
    }
    std::unique_ptr<TFrameSenhaEntrada> frame;
    int sessoes = 0;
};

TEST_F(LoginTeste, PrimeiroAcesso_CriaSupervisorComTodosOsDireitos) {
    Vazia();
    frame->EditarSenha();
    EXPECT_EQ(frame->caption(), " Primeira Senha");
    EXPECT_TRUE(apresentador.algumContem("este é seu primeiro acesso"));

    ASSERT_TRUE(Entra("ADMIN", "123"));
    EXPECT_EQ(Rede("select concat_ws('|',tipousuario,cast(salario as signed),apelido,nome,empresa,sexo) from vendedor"),
              QStringList{"SUPERVISOR|1|ADMIN|ADMIN|Empresa|M"});
    EXPECT_EQ(Valor("select direitosenha from vendedor"), CodificaSenha("123", 20));
    const QString id = Valor("select id_vendedor from vendedor");
    EXPECT_FALSE(id.isEmpty());
    // One row per catalogue key, all granted.
    QSet<QString> chaves;
    for (const QString& l : proceda->SenhaBase)
        if (!l.trimmed().isEmpty()) chaves.insert(InterpretaLinhaCatalogo(l, false).nome.trimmed().toLower());
    chaves.remove(QString());
    EXPECT_EQ(Valor("select count(*) from vensenblob where id_vendedor=" + id).toInt(), chaves.size());
    EXPECT_EQ(Valor("select count(distinct nome) from vensenblob where status<>'T'").toInt(), 0);
    EXPECT_EQ(proceda->ListaDireitos.size(), chaves.size());
    EXPECT_EQ(UsuarioLogado, "ADMIN");
    EXPECT_EQ(TipoUsuarioLogado, "SUPERVISOR");
    EXPECT_EQ(Log("Senha"), QStringList{"Inclusão de Primeira Senha [ZELVAR ERP]"});
    EXPECT_EQ(sessoes, 1);
}

TEST_F(LoginTeste, SoModelosComSenha_ContaComoPrimeiroAcessoNasDuasTelas) {
    Usuario("MODELO1", CodificaSenha("X", 20), "MODELO");
    EXPECT_FALSE(ExisteUsuarioComSenha());
    frame->EditarSenha();
    EXPECT_EQ(frame->caption(), " Primeira Senha");
    // The model's own name is never taken over by a first access.
    EXPECT_FALSE(Entra("MODELO1", "QUALQUER"));
    EXPECT_EQ(Valor("select count(*) from vendedor").toInt(), 1);
    ASSERT_TRUE(Entra("CHEFE", "9")) << apresentador.textos().join(" / ").toStdString();
    EXPECT_EQ(Valor("select tipousuario from vendedor where apelido='CHEFE'"), "SUPERVISOR");
    EXPECT_TRUE(ExisteUsuarioComSenha());
}

struct CasoSenha {
    const char* armazenada;  // "#20:x" / "#10:x": the code of x
    const char* digitada;
    bool aceita;
};

QString Forma(const char* a) {
    const QString s = QString::fromUtf8(a);
    if (s.startsWith("#20:")) return CodificaSenha(s.mid(4), 20);
    if (s.startsWith("#10:")) return CodificaSenha(s.mid(4), 10);
    return s;
}

class FormasSenha : public LoginTeste, public ::testing::WithParamInterface<CasoSenha> {};

TEST_P(FormasSenha, AceitaAsFormasGuardadas) {
    Usuario("MARIA", Forma(GetParam().armazenada));
    Usuario("OUTRO", CodificaSenha("ZZ", 20));
    const bool entrou = Entra("MARIA", QString::fromUtf8(GetParam().digitada));
    EXPECT_EQ(entrou, GetParam().aceita);
    if (entrou) {
        EXPECT_EQ(UsuarioLogado, "MARIA");
        EXPECT_EQ(Valor("select count(*) from usuario where usuario='MARIA' and dataatividade is not null").toInt(), 1);
    } else {
        EXPECT_TRUE(apresentador.algumContem("MARIA Sua senha não confere, Fale com seu Gerente."));
        EXPECT_EQ(Log("Senha"), QStringList{"Senha Incorreta"});
        EXPECT_TRUE(UsuarioLogado.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, FormasSenha,
                         ::testing::Values(CasoSenha{"#20:SEGREDO", "SEGREDO", true},
                                           CasoSenha{"#10:SEGREDO", "SEGREDO", true},
                                           CasoSenha{"PLANA", "PLANA", true},
                                           CasoSenha{"#20:SEGREDO", "ERRADA", false},
                                           CasoSenha{"", "", false}));

TEST_F(LoginTeste, Recusas_BloqueadoDesconhecidoEForaDaLista) {
    Usuario("ANA", CodificaSenha("1", 20));
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("usuario")));
    rede->executa("insert into usuario (usuario,bloqueio) values ('ANA','S')");
    EXPECT_FALSE(Entra("ANA", "1"));
    EXPECT_TRUE(apresentador.algumContem("ANA, este usuário foi bloqueado pelo supervisor, "));

    apresentador.limpa();
    EXPECT_FALSE(Entra("NINGUEM", "1"));
    EXPECT_TRUE(apresentador.algumContem("Nome de Usuário não Encontrado"));
    EXPECT_EQ(Log("Senha"), QStringList{"Usuário Incorreto"});

    apresentador.limpa();
    frame->ApelidoAcesso->addItem("ANA");
    EXPECT_FALSE(Entra("PEDRO", "1"));
    EXPECT_TRUE(apresentador.algumContem("PEDRO, usuário não encontrado !!!"));

    apresentador.limpa();
    EXPECT_FALSE(Entra("", "1"));
    EXPECT_TRUE(apresentador.algumContem("defina primeiro o nome do usuário !!!"));
    EXPECT_TRUE(UsuarioLogado.isEmpty());
}

TEST_F(LoginTeste, NomeHostil_NaoQuebraAsConsultas) {
    Usuario("O'BRIEN\\", CodificaSenha("1", 20));
    ASSERT_TRUE(Entra("O'BRIEN\\", "1"));
    EXPECT_EQ(UsuarioLogado, "O'BRIEN\\");
    EXPECT_FALSE(Entra("X' OR '1'='1", "1"));
    EXPECT_TRUE(apresentador.algumContem("Nome de Usuário não Encontrado"));
}

TEST_F(LoginTeste, Revenda_ComparaASenhaPelaMesmaRegra) {
    Usuario("ANA", CodificaSenha("1", 20));
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("revenda")));
    rede->executa("insert into revenda (apelido,direitosenha) values ('LOJAX'," + Lit(CodificaSenha("R1", 20)) + ")");
    EXPECT_FALSE(Entra("LOJAX", "ERRADA"));
    EXPECT_TRUE(apresentador.algumContem("LOJAX Sua senha não confere, Fale com seu Gerente."));
    EXPECT_TRUE(UsuarioLogado.isEmpty());
    ASSERT_TRUE(Entra("LOJAX", "R1"));
    EXPECT_EQ(UsuarioLogado, "LOJAX");
    EXPECT_EQ(TipoUsuarioLogado, "Revenda");
    EXPECT_TRUE(proceda->ListaDireitos.isEmpty());
}

TEST_F(LoginTeste, Marcador_QuedaAvisadaAteUmFimNormal_VoltaAoLoginESaida) {
    Usuario("ANA", CodificaSenha("1", 20));
    const QString marcador = ArquivoMarcaModulo(NomeModulo);
    ASSERT_TRUE(Entra("ANA", "1"));
    EXPECT_TRUE(QFile::exists(marcador));
    EXPECT_TRUE(Log("ERRO").isEmpty());

    // No orderly end: the next sign-in reports it and keeps the marker.
    ASSERT_TRUE(Entra("ANA", "1"));
    EXPECT_EQ(Log("ERRO").size(), 1);
    EXPECT_TRUE(Log("ERRO").value(0).contains("Micro [a0]"));
    EXPECT_TRUE(apresentador.algumContem("foi desligado de maneira incorreta"));
    EXPECT_TRUE(QFile::exists(marcador));
    EXPECT_EQ(Valor("select count(*) from usuario where usuario='ANA'").toInt(), 1);

    // Back to the login screen: the session ends in order.
    auto novo = std::make_unique<TFrameSenhaEntrada>();
    novo->EditarSenha();
    EXPECT_FALSE(QFile::exists(marcador));
    EXPECT_EQ(Valor("select ifnull(dataatividade,'nulo') from usuario where usuario='ANA'"), "nulo");
    EXPECT_EQ(Log("Saída").size(), 1);
    EXPECT_TRUE(UsuarioLogado.isEmpty());

    // The next sign-in is silent, and leaving ends the process with 0.
    novo->ApelidoAcesso->setEditText("ANA");
    novo->SenhaAcesso->setText("1");
    ASSERT_FALSE(Recusou([&] { novo->EntradaSenhaSiga(); }));
    EXPECT_EQ(Log("ERRO").size(), 1);
    novo->SaidaClick();
    EXPECT_FALSE(codigoSaida.has_value());  // after the handler returned
    Espera(30);
    ASSERT_TRUE(codigoSaida.has_value());
    EXPECT_EQ(*codigoSaida, 0);
    EXPECT_FALSE(QFile::exists(marcador));
    EXPECT_EQ(Valor("select ifnull(dataatividade,'nulo') from usuario where usuario='ANA'"), "nulo");
}

TEST_F(LoginTeste, DemitidoPerdeAPresenca) {
    Usuario("ANA", CodificaSenha("1", 20));
    Usuario("VELHO", CodificaSenha("1", 20));
    rede->executa("update vendedor set demissao='2020-01-01' where apelido='VELHO'");
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("usuario")));
    rede->executa("insert into usuario (usuario) values ('VELHO')");
    ASSERT_TRUE(Entra("ANA", "1"));
    EXPECT_EQ(Rede("select usuario from usuario order by usuario"), QStringList{"ANA"});
}

TEST_F(LoginTeste, TrocaDeSenha_Casos) {
    Usuario("ANA", "VELHA");  // an old plain-text password
    frame->ApelidoAcesso->setEditText("ANA");
    frame->MudarSenhaClick();
    ASSERT_FALSE(frame->PnSenhaNova->isHidden());
    EXPECT_EQ(frame->ApelidoNovo->text(), "ANA");

    struct Caso {
        const char *antiga, *nova, *repita, *mensagem;
    } casos[] = {
        {"ERRADA", "N1", "N1", "ANA sua senha não confere, verifique !!!"},
        {"VELHA", "", "N1", "ANA senha nova não pode ficar em branco !!!"},
        {"VELHA", "N1", "N2", "ANA a senha nova está diferente do valor repetido !!!"},
    };
    for (const Caso& c : casos) {
        apresentador.limpa();
        frame->MudarSenhaClick();
        frame->SenhaAntiga->setText(c.antiga);
        frame->SenhaNova->setText(c.nova);
        frame->RepitaSenha->setText(c.repita);
        EXPECT_TRUE(Recusou([&] { frame->GravarNovaClick(); })) << c.mensagem;
        EXPECT_TRUE(apresentador.algumContem(QString::fromUtf8(c.mensagem))) << c.mensagem;
        EXPECT_EQ(Valor("select direitosenha from vendedor"), "VELHA");
    }
    // Both empty: nothing saved, back to the login panel.
    apresentador.limpa();
    frame->MudarSenhaClick();
    frame->SenhaAntiga->setText("VELHA");
    EXPECT_FALSE(Recusou([&] { frame->GravarNovaClick(); }));
    EXPECT_TRUE(apresentador.pedidos().isEmpty());
    EXPECT_TRUE(frame->PnSenhaNova->isHidden());
    EXPECT_EQ(Valor("select direitosenha from vendedor"), "VELHA");

    // Saved as its stored code, logged, and journalled on a replicating machine.
    GaranteTabelasReplicacao();
    ReplicacaoAtiva = "1";
    frame->MudarSenhaClick();
    frame->SenhaAntiga->setText("VELHA");
    frame->SenhaNova->setText("NOVA");
    frame->RepitaSenha->setText("NOVA");
    EXPECT_FALSE(Recusou([&] { frame->GravarNovaClick(); }));
    EXPECT_TRUE(apresentador.algumContem("sua senha foi alterada tecle (enter) !!!"));
    EXPECT_EQ(Valor("select direitosenha from vendedor"), CodificaSenha("NOVA", 20));
    EXPECT_EQ(Log("Senha Alterar"), (QStringList{"Senha Incorreta", "Alteração de Senha"}));
    EXPECT_EQ(local->consulta("select count(*) from sincronia where arquivo='vendedor'").value(0).toInt(), 1);
}

TEST_F(LoginTeste, AssinaturaDeEmail) {
    Usuario("ANA", CodificaSenha("1", 10));
    frame->ConfigurarClick();
    EXPECT_EQ(frame->ApelidoConfig->count(), 1);
    frame->ApelidoConfig->setEditText("ANA");
    frame->SenhaConfig->setText("2");
    frame->EmailAssinatura->setText("ana@loja.com.br");
    EXPECT_TRUE(Recusou([&] { frame->GravarEmailClick(); }));
    EXPECT_TRUE(apresentador.algumContem("ANA sua senha não confere, fale com seu gerente."));

    frame->SenhaConfig->setText("1");
    EXPECT_FALSE(Recusou([&] { frame->GravarEmailClick(); }));
    EXPECT_EQ(Valor("select EmailAssinatura from vendedor"), "ana@loja.com.br");
    EXPECT_TRUE(apresentador.algumContem("Sua assinatura de e-mail foi alterada !!!"));

    // Enter in the password field shows the stored signature.
    frame->ConfigurarClick();
    frame->ApelidoConfig->setEditText("ANA");
    frame->SenhaConfig->setText("1");
    frame->TeclaPrecionada(frame->SenhaConfig, Qt::Key_Return);
    EXPECT_EQ(frame->EmailAssinatura->text(), "ana@loja.com.br");

    // An empty signature only after "SIM".
    frame->EmailAssinatura->clear();
    EXPECT_TRUE(Recusou([&] { frame->GravarEmailClick(); }));
    EXPECT_EQ(Valor("select EmailAssinatura from vendedor"), "ana@loja.com.br");
    apresentador.responde("SIM");
    EXPECT_FALSE(Recusou([&] { frame->GravarEmailClick(); }));
    EXPECT_EQ(Valor("select ifnull(EmailAssinatura,'')  from vendedor"), "");
}

TEST_F(LoginTeste, EscNoCampoDeSenhaEncerraOPrograma) {
    frame->SenhaAcesso->setText("X");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(frame->SenhaAcesso, &esc);
    Espera(30);
    ASSERT_TRUE(codigoSaida.has_value());
    EXPECT_EQ(*codigoSaida, 0);
}

} // namespace

namespace {

TEST_F(LoginTeste, JanelaPrincipal_PrimeiroAcessoMostraModulosEAbreOPrimeiro) {
    Vazia();
    tMenuPrincipal menu;
    menu.VerificaVersao = [] { return true; };
    menu.resize(1024, 700);
    menu.EntradaSenha();
    auto* login = qobject_cast<TFrameSenhaEntrada*>(menu.frameLogin());
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->caption(), " Primeira Senha");
    login->ApelidoAcesso->setEditText("ADMIN");
    login->SenhaAcesso->setText("123");
    ASSERT_FALSE(Recusou([&] { login->EntradaSenhaSiga(); }));
    EXPECT_EQ(menu.frameLogin(), nullptr);
    EXPECT_GT(menu.MenuErp->count(), 0);
    EXPECT_EQ(menu.MenuErp->currentRow(), 0);
    EXPECT_EQ(menu.MenuErp->count(), ModulosVisiveis().size());
}

} // namespace
