/*
 * Directs connections and the process-wide local-server settings to the test server, and prepares
 * a fresh form and database for each test. SetUp makes the database, then the form, then connects;
 * TearDown releases them in reverse. The local-server settings are separate from the fixture and
 * stay changed until RestauraServidorLocalPadrao runs.
 */
#include "support/AmbienteBanco.h"

#include "core/ConexaoBanco.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "common/telas/ConfigMySql.h"

void ApontaServidorTeste(Conexao& c, const QString& banco) {
    const auto e = ServidorTeste();
    c.setHost(e.host);
    c.setPorta(e.port);
    c.setUsuario(e.usuario);
    c.setSenha(e.senha);
    c.setBanco(banco);
    c.setTempoLimiteConexao(5);
}

void ApontaServidorTeste(std::initializer_list<Conexao*> conexoes, const QString& banco) {
    for (Conexao* c : conexoes) ApontaServidorTeste(*c, banco);
}

// The address parameters carry no account, so user and password go through the globals
// UsuarioBanco and SenhaBanco.
void ServidorLocalNoServidorTeste() {
    const EnderecoServidorTeste teste = ServidorTeste();
    ParametrosConexao local;
    local.host = teste.host;
    local.porta = teste.port;
    local.socket = teste.socket;
    local.tempoLimiteConexao = 5;
    DefineEnderecoServidorLocal(local);
    DefinePortaServidorRede(teste.port);
    PapelMaquina = QStringLiteral("UNICO");
    UsuarioBanco = teste.usuario;
    SenhaBanco = teste.senha;
    TConfiguracaoMySql::DefineIdentidadeMaquina(QStringLiteral("caixa1"), QStringLiteral("192.168.1.20"));
}

void RestauraServidorLocalPadrao() {
    RestauraEnderecoServidorLocal();
    DefinePortaServidorRede(3306);
    TConfiguracaoMySql::DefineIdentidadeMaquina(QString(), QString());
    UsuarioBanco = QStringLiteral("root");
    SenhaBanco.clear();
}

AmbienteBanco::AmbienteBanco(QString prefixo, bool comCaptura) : prefixo_(std::move(prefixo)), comCaptura_(comCaptura) {}

// Defined here because the header only forward-declares TFormProceda, and unique_ptr needs the
// complete type to delete it.
AmbienteBanco::~AmbienteBanco() = default;

void AmbienteBanco::SetUp() {
    REQUER_SERVIDOR_TESTE();
    banco_ = std::make_unique<BancoTemporario>(prefixo_);
    proceda_ = std::make_unique<TFormProceda>();
    anterior_ = FormProceda;
    FormProceda = proceda_.get();
    // All three share one database, so an ordinary table created through one is visible to the
    // others.
    ApontaServidorTeste({&rede(), &local(), &tmp()}, banco_->nome());
    if (comCaptura_) ApontaServidorTeste(proceda_->ZelvarCaptura, banco_->nome());
    ASSERT_TRUE(rede().conecta()) << rede().erro().mensagem.toStdString();
}

void AmbienteBanco::TearDown() {
    // After a skip proceda_ is null and anterior_ was never filled, so FormProceda must stay as it
    // is.
    if (proceda_) FormProceda = anterior_;
    proceda_.reset();
    banco_.reset();
}

Conexao& AmbienteBanco::rede() { return proceda_->ZelvarRede; }
Conexao& AmbienteBanco::local() { return proceda_->ZelvarLocal; }
Conexao& AmbienteBanco::tmp() { return proceda_->Tmp; }
