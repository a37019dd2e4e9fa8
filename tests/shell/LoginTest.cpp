// Sign-in, first access, leaving, password change and e-mail signature,
// driven through the real login frame offscreen.

#include "support/AmbienteLogin.h"

#include "schema/Replicacao.h"
#include "core/ConexaoBanco.h"
#include "core/RotinasTexto.h"
#include "shell/SenhaEntrada.h"
#include "common/Senhas.h"
#include "platform/db/Conexao.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTcpServer>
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
    EXPECT_EQ(ExisteUsuarioComSenha(), Existencia::Nao);
    frame->EditarSenha();
    EXPECT_EQ(frame->caption(), " Primeira Senha");
    // The model's own name is never taken over by a first access.
    EXPECT_FALSE(Entra("MODELO1", "QUALQUER"));
    EXPECT_EQ(Valor("select count(*) from vendedor").toInt(), 1);
    ASSERT_TRUE(Entra("CHEFE", "9")) << apresentador.textos().join(" / ").toStdString();
    EXPECT_EQ(Valor("select tipousuario from vendedor where apelido='CHEFE'"), "SUPERVISOR");
    EXPECT_EQ(ExisteUsuarioComSenha(), Existencia::Sim);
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
                                           // old forms of passwords longer than the code
                                           CasoSenha{"TEXTOPLANOLONGO", "TEXTOPLANOLONGO", true},
                                           CasoSenha{"#10:ABCDEFGH", "ABCDEFGH", true},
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

// The marker of a session that did not end in order blames a power cut only
// when this machine's database server did not outlive that session: a
// server still running at the start says the program alone ended.
TEST_F(LoginTeste, Marcador_SoCulpaAEnergiaQuandoOServidorTambemParou) {
    Usuario("ANA", CodificaSenha("1", 20));
    struct Volta {
        ~Volta() { DefineSituacaoServidorLocalAoIniciar(ServidorLocalAoIniciar::NaoUsado); }
    } volta;
    const QString marcador = ArquivoMarcaModulo(NomeModulo);
    const struct {
        const char* nome;
        ServidorLocalAoIniciar situacao;
        bool mensagem;       // the no-break notice
        const char* detalhe; // the ERRO row written, or none
    } casos[] = {
        {"iniciado agora", ServidorLocalAoIniciar::Iniciado, true, "por queda de energia ou travamento de micro"},
        {"outro servidor", ServidorLocalAoIniciar::NaoUsado, true, "por queda de energia ou travamento de micro"},
        {"deixado ativo", ServidorLocalAoIniciar::DeixadoAtivo, false, "não houve queda de energia"},
        {"em uso por outra sessão", ServidorLocalAoIniciar::EmUso, false, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile(marcador).open(QIODevice::WriteOnly);
        ASSERT_TRUE(QFile::exists(marcador));
        DefineSituacaoServidorLocalAoIniciar(c.situacao);
        apresentador.limpa();
        const qsizetype antes = Log("ERRO").size();
        ASSERT_TRUE(Entra("ANA", "1"));
        EXPECT_EQ(apresentador.algumContem("foi desligado de maneira incorreta"), c.mensagem);
        EXPECT_EQ(apresentador.algumContem("No-Break"), c.mensagem);
        const QStringList erros = Log("ERRO");
        ASSERT_EQ(erros.size(), antes + (c.detalhe ? 1 : 0));
        if (c.detalhe) {
            EXPECT_TRUE(erros.last().contains(QString::fromUtf8(c.detalhe))) << erros.last().toStdString();
            EXPECT_TRUE(erros.last().contains("Micro [a0]")) << erros.last().toStdString();
        }
        EXPECT_TRUE(QFile::exists(marcador));
    }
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

// Escape while a list of the user box is open closes the list, as on any
// other screen; only an Escape with no list open leaves the program.  The
// keys go where a real display sends them: to the open pop-up, else to the
// focused control.
TEST_F(LoginTeste, EscComListaAbertaSoFechaALista) {
    frame->ApelidoAcesso->addItems({QStringLiteral("ANA"), QStringLiteral("ANTONIO"), QStringLiteral("BIA")});
    frame->resize(800, 600);
    frame->show();
    QApplication::setActiveWindow(frame.get());
    frame->ApelidoAcesso->setFocus();
    QCoreApplication::processEvents();
    const auto tecla = [](int k, const QString& texto = QString()) {
        QWidget* alvo = QApplication::activePopupWidget();
        if (alvo && alvo->focusWidget()) alvo = alvo->focusWidget();
        if (!alvo) alvo = QApplication::focusWidget();
        ASSERT_NE(alvo, nullptr);
        QKeyEvent ev(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QCoreApplication::sendEvent(alvo, &ev);
        QKeyEvent solta(QEvent::KeyRelease, k, Qt::NoModifier, texto);
        QCoreApplication::sendEvent(alvo, &solta);
        QCoreApplication::processEvents();
    };
    // The drop-down of the box, and the completion list that typing opens.
    frame->ApelidoAcesso->showPopup();
    QCoreApplication::processEvents();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    tecla(Qt::Key_Escape);
    Espera(30);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(codigoSaida.has_value());
    tecla(Qt::Key_A, QStringLiteral("A"));
    if (QApplication::activePopupWidget()) {
        tecla(Qt::Key_Escape);
        Espera(30);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_FALSE(codigoSaida.has_value());
    }
    // With no list open, Escape still leaves.
    tecla(Qt::Key_Escape);
    Espera(30);
    ASSERT_TRUE(codigoSaida.has_value());
    EXPECT_EQ(*codigoSaida, 0);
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

namespace {

// Makes the first-access question ("does any user have a password?") fail
// once, as a dropped link would, while every statement after it goes
// through: the users table is locked from another connection for that one
// query only.
class PerguntaQueFalha {
public:
    PerguntaQueFalha(Conexao& rede, const QString& banco) : rede_(rede) {
        ApontaServidorTeste(trava_, banco);
        EXPECT_TRUE(trava_.conecta());
        EXPECT_TRUE(rede_.executa(QStringLiteral("set session lock_wait_timeout=1")));
        rede_.setObservador([this](const QString& sql) {
            if (travada_) {
                trava_.executa(QStringLiteral("unlock tables"));
                travada_ = false;
            } else if (!usada_ && sql.contains(QStringLiteral("direitosenha<>''")) &&
                       sql.contains(QStringLiteral("MODELO"))) {
                usada_ = true;
                travada_ = trava_.executa(QStringLiteral("lock tables vendedor write"));
            }
        });
    }
    ~PerguntaQueFalha() {
        rede_.setObservador(nullptr);
        if (travada_) trava_.executa(QStringLiteral("unlock tables"));
    }
    bool usada() const { return usada_; }

private:
    Conexao& rede_;
    Conexao trava_;
    bool usada_ = false, travada_ = false;
};

TEST_F(LoginTeste, PerguntaDoPrimeiroAcessoQueFalha_RecusaENuncaCriaSupervisor) {
    Usuario("ANA", CodificaSenha("1", 20));
    {
        PerguntaQueFalha falha(proceda->ZelvarRede, rede->nome());
        EXPECT_FALSE(Entra("INTRUSO", "X"));
        EXPECT_TRUE(falha.usada());
    }
    EXPECT_TRUE(apresentador.algumContem("INTRUSO, não foi possível consultar os usuários no banco de dados"));
    EXPECT_EQ(Rede("select apelido from vendedor"), QStringList{"ANA"});
    EXPECT_TRUE(UsuarioLogado.isEmpty());

    // The login screen does not offer the first access either.
    apresentador.limpa();
    {
        PerguntaQueFalha falha(proceda->ZelvarRede, rede->nome());
        frame->EditarSenha();
        EXPECT_TRUE(falha.usada());
    }
    EXPECT_NE(frame->caption(), " Primeira Senha");
    EXPECT_FALSE(apresentador.algumContem("este é seu primeiro acesso"));
}

TEST_F(LoginTeste, ServidorFora_RecusaSemGravarNada) {
    Vazia();
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost, 0));
    const unsigned fechada = livre.serverPort();
    livre.close();
    proceda->ZelvarRede.desconecta();
    proceda->ZelvarRede.setPorta(fechada);
    EsperaGancho = [](int) {};
    EXPECT_FALSE(Entra("ADMIN", "123"));
    EsperaGancho = nullptr;
    EXPECT_TRUE(apresentador.algumContem("ADMIN, não foi possível consultar os usuários no banco de dados"));
    EXPECT_EQ(Valor("select count(*) from vendedor"), "0");
    EXPECT_TRUE(UsuarioLogado.isEmpty());
}

// The link of the sign-in dies while the first supervisor is being written
// (the server restarting): nothing of it stays, and the next attempt makes
// the whole user.
TEST_F(LoginTeste, PrimeiroAcessoInterrompido_NaoDeixaUsuarioPelaMetade) {
    Vazia();
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("vensenblob")));
    const QString id = ValorSql(QStringLiteral("select connection_id()"), &proceda->ZelvarRede);
    ASSERT_FALSE(id.isEmpty());
    Conexao carrasco;
    ApontaServidorTeste(carrasco, rede->nome());
    ASSERT_TRUE(carrasco.conecta());
    bool derrubou = false;
    proceda->ZelvarRede.setObservador([&](const QString& sql) {
        if (!derrubou && sql.startsWith(QStringLiteral("insert into vensenblob")))
            derrubou = carrasco.executa(QStringLiteral("kill connection ") + id);
    });
    EXPECT_FALSE(Entra("ADMIN", "123"));
    proceda->ZelvarRede.setObservador(nullptr);
    ASSERT_TRUE(derrubou);
    EXPECT_TRUE(apresentador.algumContem("ADMIN, não foi possível gravar o primeiro usuário e nada foi gravado."));
    EXPECT_EQ(Valor("select count(*) from vendedor"), "0");
    EXPECT_EQ(Valor("select count(*) from vensenblob"), "0");
    EXPECT_TRUE(UsuarioLogado.isEmpty());

    apresentador.limpa();
    ASSERT_TRUE(Entra("ADMIN", "123")) << apresentador.textos().join(" / ").toStdString();
    EXPECT_EQ(Rede("select concat_ws('|',tipousuario,apelido,direitosenha) from vendedor"),
              QStringList{"SUPERVISOR|ADMIN|" + CodificaSenha("123", 20)});
    EXPECT_GT(Valor("select count(*) from vensenblob").toInt(), 0);
}

TEST_F(LoginTeste, PrimeiroAcesso_NomeOuSenhaQueNaoCabemNaoGravamNada) {
    Vazia();
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("vensenblob")));
    const QString nome40 = QString(39, QChar(u'N')) + QChar(u'Ç');  // the column counts characters
    struct Caso {
        QString nome, senha;
        const char* mensagem;
    } casos[] = {
        {nome40 + "X", "123", "o nome do usuário pode ter no máximo 40 caracteres. Verifique !!!"},
        {"ADMIN", "ABCDEFGHIJK", "ADMIN, a senha é longa demais"},
        {"ADMIN", "ÁÉÍÓÚÇÃÕ", "ADMIN, a senha é longa demais"},  // accented letters take three places
    };
    for (const Caso& c : casos) {
        apresentador.limpa();
        EXPECT_FALSE(Entra(c.nome, c.senha)) << c.mensagem;
        EXPECT_TRUE(apresentador.algumContem(QString::fromUtf8(c.mensagem))) << c.mensagem;
        EXPECT_EQ(Valor("select count(*) from vendedor"), "0") << c.mensagem;
        EXPECT_EQ(Valor("select count(*) from vensenblob"), "0") << c.mensagem;
    }
    // At both limits the whole user is made, and signs in again.
    ASSERT_TRUE(Entra(nome40, "ABCDEFGHIJ")) << apresentador.textos().join(" / ").toStdString();
    EXPECT_EQ(Valor("select apelido from vendedor"), nome40);
    EXPECT_EQ(Valor("select direitosenha from vendedor"), CodificaSenha("ABCDEFGHIJ", 20));
    ASSERT_TRUE(Entra(nome40, "ABCDEFGHIJ"));
}

TEST_F(LoginTeste, SenhaMaiorQueOCodigo_RecusadaNaEntradaENaTroca) {
    Usuario("ANA", CodificaSenha("ABCDEFGHIJ", 20));
    // Anything after the tenth letter used to be ignored.
    EXPECT_FALSE(Entra("ANA", "ABCDEFGHIJQUALQUER"));
    EXPECT_TRUE(apresentador.algumContem("ANA, a senha é longa demais"));
    EXPECT_TRUE(UsuarioLogado.isEmpty());

    frame->ApelidoAcesso->setEditText("ANA");
    struct Caso {
        const char *antiga, *nova, *mensagem;
    } casos[] = {
        {"ABCDEFGHIJ", "ABCDEFGHIJK", "ANA, a senha é longa demais"},
        {"ABCDEFGHIJXYZ", "NOVA", "ANA sua senha não confere, verifique !!!"},
    };
    for (const Caso& c : casos) {
        apresentador.limpa();
        frame->MudarSenhaClick();
        frame->SenhaAntiga->setText(c.antiga);
        frame->SenhaNova->setText(c.nova);
        frame->RepitaSenha->setText(c.nova);
        EXPECT_TRUE(Recusou([&] { frame->GravarNovaClick(); })) << c.mensagem;
        EXPECT_TRUE(apresentador.algumContem(QString::fromUtf8(c.mensagem))) << c.mensagem;
        EXPECT_EQ(Valor("select direitosenha from vendedor"), CodificaSenha("ABCDEFGHIJ", 20)) << c.mensagem;
    }
    ASSERT_TRUE(Entra("ANA", "ABCDEFGHIJ"));
}

// The code holds 21 digits: seven lower-case letters fit with signs and
// digits, and a password that an older version stored cut to the code's
// width still signs in when typed whole.
TEST_F(LoginTeste, SenhaNoLimiteRealDoCodigo_GravadaEUsada) {
    Usuario("ANA", CodificaSenha("1", 20));
    Usuario("BIA", CodificaSenha("senhaantigabemlonga", 20));
    ASSERT_TRUE(Entra("BIA", "senhaantigabemlonga")) << apresentador.textos().join(" / ").toStdString();
    EXPECT_FALSE(Entra("BIA", "senhaXntigabemlonga"));

    frame->ApelidoAcesso->setEditText("ANA");
    frame->MudarSenhaClick();
    frame->SenhaAntiga->setText("1");
    frame->SenhaNova->setText("Segr3do!");
    frame->RepitaSenha->setText("Segr3do!");
    apresentador.limpa();
    frame->GravarNovaClick();
    EXPECT_FALSE(apresentador.algumContem("longa demais")) << apresentador.textos().join(" / ").toStdString();
    EXPECT_EQ(Valor("select direitosenha from vendedor where apelido='ANA'"), CodificaSenha("Segr3do!", 20));
    ASSERT_TRUE(Entra("ANA", "Segr3do!")) << apresentador.textos().join(" / ").toStdString();
    EXPECT_FALSE(Entra("ANA", "Segr3dX!"));
    // One more lower-case letter no longer fits, and the message says why.
    frame->ApelidoAcesso->setEditText("ANA");
    frame->MudarSenhaClick();
    frame->SenhaAntiga->setText("Segr3do!");
    frame->SenhaNova->setText("Segr3dos!");
    frame->RepitaSenha->setText("Segr3dos!");
    apresentador.limpa();
    EXPECT_TRUE(Recusou([&] { frame->GravarNovaClick(); }));
    EXPECT_TRUE(apresentador.algumContem("7 letras minúsculas")) << apresentador.textos().join(" / ").toStdString();
}

TEST_F(LoginTeste, Demitido_UsuarioERevendaRecusados) {
    Usuario("ANA", CodificaSenha("1", 20));
    Usuario("VELHO", CodificaSenha("1", 20));
    rede->executa("update vendedor set demissao='2020-01-01' where apelido='VELHO'");
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("revenda")));
    rede->executa("insert into revenda (apelido,direitosenha,demissao) values ('VELHAREV'," +
                  Lit(CodificaSenha("1", 20)) + ",'2021-05-01')");
    for (const char* nome : {"VELHO", "VELHAREV"}) {
        apresentador.limpa();
        EXPECT_FALSE(Entra(nome, "1")) << nome;
        EXPECT_TRUE(apresentador.algumContem(QString::fromUtf8(nome) +
                                             ", este usuário foi demitido e não tem mais acesso ao sistema."))
            << nome;
        EXPECT_TRUE(UsuarioLogado.isEmpty()) << nome;
    }
    EXPECT_EQ(Log("Senha"), (QStringList{"Usuário Demitido", "Usuário Demitido"}));
    ASSERT_TRUE(Entra("ANA", "1"));
}

TEST_F(LoginTeste, Revendas_ListadasComoOsUsuariosEEntram) {
    Usuario("ANA", CodificaSenha("1", 20));
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("revenda")));
    rede->executa("insert into revenda (apelido,direitosenha,demissao) values ('LOJAX'," +
                  Lit(CodificaSenha("R1", 20)) + ",null),('VELHAREV'," + Lit(CodificaSenha("R1", 20)) +
                  ",'2021-05-01'),('SEMSENHA','',null)");
    frame->EditarSenha();
    QStringList lista;
    for (int i = 0; i < frame->ApelidoAcesso->count(); ++i) lista << frame->ApelidoAcesso->itemText(i);
    EXPECT_EQ(lista, (QStringList{"Ana", "Lojax"}));

    // As the list shows it.
    ASSERT_TRUE(Entra("Lojax", "R1")) << apresentador.textos().join(" / ").toStdString();
    EXPECT_EQ(UsuarioLogado, "LOJAX");
    EXPECT_EQ(TipoUsuarioLogado, "Revenda");
}

} // namespace
