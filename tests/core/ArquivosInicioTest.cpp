// zelvar.ini (role and server address), the database names of a program
// folder, and zelsql.ini (who gets which account).

#include "support/AmbienteInicio.h"

#include "core/ConexaoBanco.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/RotinasTexto.h"
#include "platform/sys/Apresentador.h"

#include <gtest/gtest.h>

namespace {

// One row is one call of InterpretaArquivoServidor. The first five fields after the description
// down to ipAntes are input, the last two are the address and role expected back.
struct CasoServidor {
    const char* descricao;
    bool existe;
    const char* linha;
    const char* ipMicro;
    // Handed in through the same argument that brings the result out, so a row can tell an address
    // that was cleared from one that was left alone.
    const char* ipAntes;
    const char* ipEsperado;
    const char* papelEsperado;
};

const CasoServidor CasosServidor[] = {
    {"estação lê o endereço do servidor", true, "REDE IPSERVIDOR=192.168.1.10  IPLOCAL=192.168.1.20",
     "192.168.1.20", "", "192.168.1.10", "ESTACAO"},
    {"a linha de estação lida no próprio servidor", true, "REDE IPSERVIDOR=192.168.1.10  IPLOCAL=192.168.1.20",
     "192.168.1.10", "", "", "SERVIDOR"},
    {"endereço com brancos em volta", true, "REDE IPSERVIDOR=  10.0.0.7   IPLOCAL=10.0.0.8", "10.0.0.8", "",
     "10.0.0.7", "ESTACAO"},
    {"estação sem IPLOCAL", true, "REDE IPSERVIDOR=10.0.0.7", "", "", "10.0.0.7", "ESTACAO"},
    {"estação sem endereço", true, "REDE IPSERVIDOR=  IPLOCAL=10.0.0.8", "10.0.0.8", "", "", "SERVIDOR"},
    {"servidor de rede", true, "SERVIDOR IP", "192.168.1.10", "", "", "SERVIDOR"},
    {"servidor antes de conhecer o próprio endereço", true, "SERVIDOR IP", "", "", "", "SERVIDOR"},
    {"máquina isolada apaga o endereço anterior", true, "LOCAL IP", "192.168.1.20", "10.0.0.1", "", "SERVIDOR"},
    {"sem arquivo", false, "", "192.168.1.20", "10.0.0.1", "", "SERVIDOR"},
    {"linha sem servidor mantém o endereço que havia", true, "qualquer coisa", "192.168.1.20", "10.0.0.5",
     "10.0.0.5", "ESTACAO"},
    {"linha vazia", true, "", "192.168.1.20", "", "", "SERVIDOR"},
};

} // namespace

TEST(ArquivoServidor, RoleAndServerAddressOfEachForm) {
    for (const CasoServidor& c : CasosServidor) {
        SCOPED_TRACE(c.descricao);
        // In and out argument: it enters as the address known before and leaves as the one to use.
        QString ip = QString::fromUtf8(c.ipAntes);
        // No row expects UNICO, so a call that forgets to set the role fails in each of them.
        QString papel = QStringLiteral("UNICO");
        InterpretaArquivoServidor(c.existe, QString::fromUtf8(c.linha), QString::fromUtf8(c.ipMicro), ip, papel);
        EXPECT_EQ(ip, QString::fromUtf8(c.ipEsperado));
        EXPECT_EQ(papel, QString::fromUtf8(c.papelEsperado));
    }
}

TEST(ArquivoServidor, ReadFromTheProgramFolderIntoTheGlobalState) {
    AmbienteInicio ambiente;
    IpMicro = QStringLiteral("192.168.1.20");
    // The second line contradicts the first on purpose. Only the first may count, since "SERVIDOR
    // IP" would give SERVIDOR and no address.
    ambiente.escreve(QStringLiteral("zelvar.ini"),
                     QStringLiteral("REDE IPSERVIDOR=192.168.1.10  IPLOCAL=192.168.1.20\r\nSERVIDOR IP\r\n"));
    LeArquivoServidor();
    EXPECT_EQ(FormProceda->IpServidor, QStringLiteral("192.168.1.10"));
    EXPECT_EQ(PapelMaquina, QStringLiteral("ESTACAO"));

    ambiente.escreve(QStringLiteral("zelvar.ini"), QStringLiteral("LOCAL IP\n"));
    LeArquivoServidor();
    EXPECT_EQ(FormProceda->IpServidor, QString());
    EXPECT_EQ(PapelMaquina, QStringLiteral("SERVIDOR"));
}

// ---- database names ---------------------------------------------------------------

TEST(NomesBanco, FolderPathBecomesTwentyAndThirtyCharacterNames) {
    // Separators, the drive letter and punctuation drop out, the rest is lower-cased and joined,
    // and the two short names are plain cuts of the complete one. The matriz folder gives 31
    // characters, so nome30 loses its last letter and nome20 stops after the z of zelvar. Two long
    // paths that agree in their first 20 characters therefore share nome20.
    struct Caso {
        const char* pasta;
        const char* completo;
        const char* nome20;
        const char* nome30;
    } casos[] = {
        {"/zelvar", "zelvar", "zelvar", "zelvar"},
        {"/home/Ana/Zelvar", "homeanazelvar", "homeanazelvar", "homeanazelvar"},
        {"C:\\Zelvar", "zelvar", "zelvar", "zelvar"},
        // 20 characters exactly: every connection names the same database.
        {"/abcdefghij/klmnopqrst", "abcdefghijklmnopqrst", "abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
        {"/home/usuario/sistemas/zelvar/matriz", "homeusuariosistemaszelvarmatriz", "homeusuariosistemasz",
         "homeusuariosistemaszelvarmatri"},
        // Characters that cannot stand in an unquoted database name go.
        {"/tmp/zel-var.2024/loja 1", "tmpzelvar2024loja1", "tmpzelvar2024loja1", "tmpzelvar2024loja1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pasta);
        const NomesBanco n = NomesBancoDaPasta(QString::fromUtf8(c.pasta));
        EXPECT_EQ(n.completo, QString::fromUtf8(c.completo));
        EXPECT_EQ(n.nome20, QString::fromUtf8(c.nome20));
        EXPECT_EQ(n.nome30, QString::fromUtf8(c.nome30));
        // The temporary database is built on the 20-character name, never on the longer ones, so
        // its name has at most 23 characters.
        EXPECT_EQ(n.tmp(), QString::fromUtf8(c.nome20) + QStringLiteral("tmp"));
    }
}

// Only the companion program's folder is shortened by its last part; an ordinary program folder
// such as /zelvar comes back unchanged.
TEST(NomesBanco, CompanionAnalysisProgramUsesItsParentFolder) {
    EXPECT_EQ(PastaDeControle(QStringLiteral("/zelvar/analise/zelvarspedpiscofins")), QStringLiteral("/zelvar/analise"));
    EXPECT_EQ(PastaDeControle(QStringLiteral("/zelvar")), QStringLiteral("/zelvar"));
}

// The dots disappear and the rest reads as one integer: 5.0.51 gives 5051 and 4.1.22 gives 4122.
TEST(VersaoServidor, DigitsOfTheVersionTextAsOneNumber) {
    EXPECT_EQ(VersaoNumerica(QStringLiteral("5.0.51")), 5051);
    EXPECT_EQ(VersaoNumerica(QStringLiteral("4.1.22")), 4122);
}

// ---- zelsql.ini --------------------------------------------------------------------------

namespace {

// Writes the older one-line form of the file: the encoded password alone, with no user name. The
// encoded result is dereferenced without a check, so the password passed in must be one that
// CodificaTextoConfig can encode.
void EscreveContaAntiga(const AmbienteInicio& a, const QString& senha) {
    a.escreve(QStringLiteral("zelsql.ini"), *CodificaTextoConfig(senha) + QStringLiteral("\r\n"));
}

} // namespace

TEST(ContaBanco, TwoLineFileOnAServerGivesEveryConnectionItsAccount) {
    AmbienteInicio a;
    // With this line the machine counts as server, the case in which the account of the file also
    // becomes the run's own account in UsuarioBanco and SenhaBanco.
    a.escreve(QStringLiteral("zelvar.ini"), QStringLiteral("LOCAL IP\n"));
    ASSERT_TRUE(GravaArquivoContaBanco(a.arquivo(QStringLiteral("zelsql.ini")), QStringLiteral("gerente"),
                                       QStringLiteral("s3gr3d0")));
    // CarregaSenha settles the role from zelvar.ini by itself; no separate LeArquivoServidor call
    // is needed before it.
    FormProceda->CarregaSenha();
    EXPECT_EQ(PapelMaquina, QStringLiteral("SERVIDOR"));
    EXPECT_EQ(UsuarioBanco, QStringLiteral("gerente"));
    EXPECT_EQ(SenhaBanco, QStringLiteral("s3gr3d0"));
    EXPECT_EQ(FormProceda->UsuarioRede, QStringLiteral("gerente"));
    TFormProceda& f = *FormProceda;
    // Network, local and temporary connections alike must carry the account, because on a server
    // they all take it from the file.
    for (Conexao* c : {&f.ZelvarCaptura, &f.ZelvarRede, &f.TmpRede, &f.ZelvarLocal, &f.Tmp, &f.ZComparador, &f.zCriar}) {
        SCOPED_TRACE(c->nome().toStdString());
        EXPECT_EQ(c->usuario(), QStringLiteral("gerente"));
        EXPECT_EQ(c->senha(), QStringLiteral("s3gr3d0"));
    }
    EXPECT_EQ(a.encerramentos, 0);
}

TEST(ContaBanco, OneLineFileChangesThePasswordButNotTheRunAccount) {
    AmbienteInicio a;
    // Start values that differ from the file's content, so that what the one-line file changes and
    // what it leaves can be told apart.
    UsuarioBanco = QStringLiteral("root");
    SenhaBanco.clear();
    a.escreve(QStringLiteral("zelvar.ini"), QStringLiteral("LOCAL IP\n"));
    EscreveContaAntiga(a, QStringLiteral("antiga"));
    FormProceda->CarregaSenha();
    EXPECT_EQ(UsuarioBanco, QStringLiteral("root"));
    EXPECT_EQ(SenhaBanco, QString());
    // The password reaches the connection although SenhaBanco stays empty. The file names no user,
    // so the connections keep root.
    EXPECT_EQ(FormProceda->ZelvarRede.senha(), QStringLiteral("antiga"));
    EXPECT_EQ(FormProceda->Tmp.usuario(), QStringLiteral("root"));

    // ZelvarLocal connects with the run's account: no password.
    REQUER_SERVIDOR_TESTE();
    // The checks above need no database server and so come before the requirement; from here on a
    // real connection is made.
    BancoTemporario banco(QStringLiteral("zvboot"));
    NomesBanco nomes;
    // One temporary database stands for all three names, so the local connection finds it
    // whichever of them it uses.
    nomes.completo = nomes.nome20 = nomes.nome30 = banco.nome();
    DefineNomesBanco(nomes);
    AtivaMySqlLocal();
    EXPECT_TRUE(FormProceda->ZelvarLocal.conectado());
    EXPECT_EQ(FormProceda->ZelvarLocal.senha(), QString());
    EXPECT_EQ(FormProceda->ZelvarLocal.banco(), banco.nome());
    EXPECT_TRUE(a.apresentador.pedidos().isEmpty());
    // The temporary database is declared after the environment and is destroyed first, so the
    // connection must let go of it here.
    FormProceda->ZelvarLocal.desconecta();
}

TEST(ContaBanco, WorkstationTakesTheFileAccountOnlyForTheSharedConnections) {
    REQUER_SERVIDOR_TESTE();
    AmbienteInicio a;
    BancoTemporario banco(QStringLiteral("zvboot"));
    // The at sign and the quote in the password show that it survives being written to the file,
    // read back and handed to the server.
    ContaTeste conta(banco.nome(), QStringLiteral("p@ss'w0rd"));
    UsuarioBanco = QStringLiteral("root");
    SenhaBanco.clear();
    IpMicro = QStringLiteral("192.168.1.20");
    // IPSERVIDOR is the real test server and differs from IpMicro, which makes this machine a
    // station that has somewhere to connect.
    a.escreve(QStringLiteral("zelvar.ini"),
              QStringLiteral("REDE IPSERVIDOR=") + ServidorTeste().host + QStringLiteral("  IPLOCAL=192.168.1.20\n"));
    ASSERT_TRUE(GravaArquivoContaBanco(a.arquivo(QStringLiteral("zelsql.ini")), conta.usuario(), conta.senha()));
    // Has to be set before CarregaSenha: on a station that call opens ZelvarRede itself, and the
    // account was created for this database.
    FormProceda->ZelvarRede.setBanco(banco.nome());

    FormProceda->CarregaSenha();

    EXPECT_EQ(PapelMaquina, QStringLiteral("ESTACAO"));
    EXPECT_EQ(a.encerramentos, 0);
    EXPECT_TRUE(FormProceda->ZelvarRede.conectado()) << FormProceda->ZelvarRede.erro().mensagem.toStdString();
    // These two are the shared connections. They get the server's address as well as the account,
    // while Tmp and ZelvarLocal below stay as they were.
    for (Conexao* c : {&FormProceda->ZelvarRede, &FormProceda->TmpRede}) {
        EXPECT_EQ(c->usuario(), conta.usuario());
        EXPECT_EQ(c->senha(), conta.senha());
        EXPECT_EQ(c->host(), ServidorTeste().host);
    }
    // The run's own account and the local connections keep their start values.
    EXPECT_EQ(UsuarioBanco, QStringLiteral("root"));
    EXPECT_EQ(SenhaBanco, QString());
    EXPECT_EQ(FormProceda->Tmp.usuario(), QStringLiteral("root"));
    EXPECT_EQ(FormProceda->Tmp.senha(), QString());
    EXPECT_EQ(FormProceda->ZelvarLocal.senha(), QString());
    FormProceda->ZelvarRede.desconecta();
}

TEST(ContaBanco, WorkstationRefusedByItsServerIsToldAndTheProgramEnds) {
    REQUER_SERVIDOR_TESTE();
    AmbienteInicio a;
    BancoTemporario banco(QStringLiteral("zvboot"));
    ContaTeste conta(banco.nome(), QStringLiteral("certa"));
    IpMicro = QStringLiteral("192.168.1.20");
    a.escreve(QStringLiteral("zelvar.ini"),
              QStringLiteral("REDE IPSERVIDOR=") + ServidorTeste().host + QStringLiteral("  IPLOCAL=192.168.1.20\n"));
    // The user exists and only the password is wrong, so the refusal comes from the server's login
    // and not from a missing file or an unreachable host.
    ASSERT_TRUE(GravaArquivoContaBanco(a.arquivo(QStringLiteral("zelsql.ini")), conta.usuario(),
                                       QStringLiteral("errada")));
    FormProceda->ZelvarRede.setBanco(banco.nome());

    // A refused station does not return normally. The exception keeps the caller from going on
    // without a server, and by the time it arrives one message and one request to end the program
    // have been recorded.
    EXPECT_THROW(FormProceda->CarregaSenha(), AbortoSilencioso);

    EXPECT_EQ(a.encerramentos, 1);
    // ASSERT and not EXPECT, because front() on an empty list would be invalid.
    ASSERT_EQ(a.apresentador.pedidos().size(), 1);
    const PedidoMensagem& m = a.apresentador.pedidos().front();
    EXPECT_EQ(m.titulo, QStringLiteral("Erro de Acesso a Rede (02K)!!!"));
    // The server's own error text stands in the middle of the message and varies, so only the
    // beginning and the end are compared.
    EXPECT_TRUE(m.texto.startsWith(QStringLiteral("Não consigo Acessar o Servidor de Endereço IP = [") +
                                   ServidorTeste().host + QStringLiteral("]\n[com a menssagem ")));
    EXPECT_TRUE(m.texto.endsWith(QStringLiteral("\n\n 4 - Você deve Instalar e executar o Sistema Primeiro no Servidor.")));
    EXPECT_FALSE(FormProceda->ZelvarRede.conectado());
    // Nothing of the installation is lost.
    EXPECT_EQ(a.primeiraLinha(QStringLiteral("zelvar.ini")).left(16), QStringLiteral("REDE IPSERVIDOR="));
    // The file still holds the rejected password: a failed login must not rewrite or delete it.
    EXPECT_EQ(LeArquivoContaBanco(a.arquivo(QStringLiteral("zelsql.ini")))->senha, QStringLiteral("errada"));
}
