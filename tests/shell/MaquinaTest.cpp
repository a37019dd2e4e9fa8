// The workstation number: the chooser at start-up, one registration per
// number, the stamping of shared rows and the cash-register guard.

#include "support/AmbienteLogin.h"

#include "schema/MaquinaTabelas.h"
#include "shell/EscolherMaquina.h"
#include "common/Sessao.h"

#include <QComboBox>

namespace {

// Puts ANA in as the signed-in user before each test and clears both hooks after it, so that tests
// start from the same state.
class MaquinaTeste : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        // A return or fatal failure inside the base SetUp does not stop this one, so the outcome
        // has to be checked before the local database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(proceda->ZelvarLocal.conecta());
        UsuarioLogado = "ANA";
    }
    void TearDown() override {
        // The tests store lambdas here that capture their own locals by reference; those locals
        // are gone once the test body ends, so the hooks must not outlive it.
        EscolheMaquinaGancho = nullptr;
        EncerraProgramaGancho = nullptr;
        AmbienteLogin::TearDown();
    }
};

TEST_F(MaquinaTeste, BancoLocalNovo_MostraEscolhaERecusarEncerra) {
    QString titulo;
    InstalaEscolhaMaquina();
    // Proves that the installer sets the hook, before the test replaces it with its own version.
    ASSERT_TRUE(EscolheMaquinaGancho);
    // The chooser opens and is closed without a choice.
    EscolheMaquinaGancho = [&] {
        TFrmEscolherMaquina f;
        // The form lives on the stack, so Qt must not delete it when it closes.
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.Prepara(NumeroMaquina);
        titulo = f.windowTitle();
    };
    bool encerrou = false;
    EncerraProgramaGancho = [&] { encerrou = true; };
    apresentador.responde("NAO");
    // Declining still returns true; the wish to end the program is seen only through
    // EncerraProgramaGancho.
    EXPECT_TRUE(VerificaNumeroMaquina());
    EXPECT_EQ(titulo, " Definir número da máquina [ Nenhum número atualmente ]");
    EXPECT_TRUE(encerrou);
    EXPECT_TRUE(apresentador.algumContem(", você não definiu o número da máquina "));
}

TEST_F(MaquinaTeste, MesmaAssinatura_UmaLinha_OutraAssinatura_EmUso) {
    rede->executa("create table venda (recno int auto_increment primary key, maquina varchar(2))");
    // Null and empty count as unstamped and become c7 on registration, while a0 already has an
    // owner and stays.
    rede->executa("insert into venda (maquina) values (null),(''),('a0')");
    EXPECT_EQ(RegistraNumeroMaquina("C", "7", "FP-1"), ResultadoEscolhaMaquina::Registrado);
    EXPECT_EQ(NumeroMaquina, "c7");
    // The letter's case does not matter: "C" and "c" both give c7, and the same signature confirms
    // the existing row instead of adding one.
    EXPECT_EQ(RegistraNumeroMaquina("c", "7", "FP-1"), ResultadoEscolhaMaquina::Confirmado);
    EXPECT_EQ(Rede("select concat(maquina,'|',numeroserie,'|',operador) from maquinarede"), QStringList{"c7|FP-1|ANA"});
    EXPECT_EQ(local->consulta("select numero from maq"), QStringList{"c7"});
    EXPECT_EQ(local->consulta("select numerocaixa from configgrlc7"), QStringList{"c7"});
    EXPECT_EQ(Rede("select maquina from venda order by recno"), (QStringList{"c7", "c7", "a0"}));

    // Another machine: refused through the form, nothing written.
    AssinaturaMaquina = "FP-2";
    TFrmEscolherMaquina f;
    f.setAttribute(Qt::WA_DeleteOnClose, false);
    f.Prepara(NumeroMaquina);
    f.CbLetra->setCurrentText("c");
    f.CbNumero->setCurrentText("7");
    EXPECT_TRUE(Recusou([&] { f.BtSigaClick(); }));
    EXPECT_TRUE(apresentador.algumContem("ANA, [c7] já está em uso !!!"));
    EXPECT_EQ(Valor("select count(*) from maquinarede").toInt(), 1);

    // The database refuses a second row of a number on its own.
    EXPECT_THROW(rede->executa("insert into maquinarede (maquina,numeroserie) values ('c7','FP-3')"), std::runtime_error);

    // Index -1 clears the letter while the number 7 stays chosen, so the refusal is about the
    // letter alone.
    f.CbLetra->setCurrentIndex(-1);
    EXPECT_TRUE(Recusou([&] { f.BtSigaClick(); }));
    EXPECT_TRUE(apresentador.algumContem("ANA, defina primeiro a letra da máquina !!!"));

    // Before the sign-in there is no name: the message is a sentence of its own.
    UsuarioLogado.clear();
    // Drops the earlier messages, so the count of one and index 0 below refer to this click.
    apresentador.limpa();
    EXPECT_TRUE(Recusou([&] { f.BtSigaClick(); }));
    ASSERT_EQ(apresentador.pedidos().size(), 1);
    EXPECT_EQ(apresentador.pedidos()[0].texto, QStringLiteral("Defina primeiro a letra da máquina !!!"));
    UsuarioLogado = "ANA";
}

TEST_F(MaquinaTeste, CarimboDe49Tabelas) {
    EXPECT_EQ(TabelasCarimboMaquina().size(), 49);
    // First and last entries pin the order of the list as well as its size.
    EXPECT_EQ(TabelasCarimboMaquina().first(), "transito");
    EXPECT_EQ(TabelasCarimboMaquina().last(), "andamat");
}

TEST_F(MaquinaTeste, ExigeNumeroCaixa) {
    // With a number set the guard passes without any message; with an empty one it refuses.
    NumeroMaquina = "b3";
    EXPECT_FALSE(Recusou([] { ExigeNumeroCaixa(); }));
    EXPECT_TRUE(apresentador.pedidos().isEmpty());
    NumeroMaquina.clear();
    EXPECT_TRUE(Recusou([] { ExigeNumeroCaixa(); }));
    EXPECT_TRUE(apresentador.algumContem("ANA, é obrigatório definir o número do caixa"));
    NumeroMaquina = "a0";
}

} // namespace
