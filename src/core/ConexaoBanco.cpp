#include "core/ConexaoBanco.h"

#include "core/Impressoras.h"
#include "core/Servicos.h"

#include "core/Conversoes.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/ArquivoTexto.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/ServidorMariaDbPrivado.h"
#include "platform/sys/Apresentador.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

NomesBanco& Nomes() {
    static NomesBanco nomes;
    return nomes;
}

std::optional<ParametrosConexao>& EnderecoLocalDefinido() {
    static std::optional<ParametrosConexao> endereco;
    return endereco;
}

unsigned& PortaRede() {
    static unsigned porta = 3306;
    return porta;
}

// Set once IniciaServidorLocal has the private server running: from then on
// the program answers for it, and brings it back when it goes.
bool& ServidorLocalAtivado() {
    static bool ativado = false;
    return ativado;
}

ServidorLocalAoIniciar& SituacaoAoIniciar() {
    static ServidorLocalAoIniciar situacao = ServidorLocalAoIniciar::NaoUsado;
    return situacao;
}

std::unique_ptr<ServidorMariaDbPrivado>& Servidor() {
    static std::unique_ptr<ServidorMariaDbPrivado> servidor;
    return servidor;
}

// Lets the screen catch up between the slow steps (the splash gauge, the
// banner) without running user input in the middle of the start.
void ProcessaMensagens() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Espera(int ms) {
    ProcessaMensagens();
    QThread::msleep(ms);
    ProcessaMensagens();
}

QString Linhas(const QStringList& linhas) { return linhas.join(QLatin1Char('\n')); }

TFormProceda& Proceda() {
    // The steps run only once the start-up sequence made the form.
    return *FormProceda;
}

} // namespace

// ---- names -------------------------------------------------------------------

NomesBanco NomesBancoDaPasta(const QString& pasta) {
    QString caminho = pasta;
    // A Windows drive ("c:") is dropped, as everywhere else.
    if (caminho.size() >= 2 && caminho.at(1) == QLatin1Char(':') && caminho.at(0).isLetter())
        caminho = caminho.mid(2);
    NomesBanco nomes;
    for (QChar c : caminho) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            continue;
        const QChar m = c.toLower();
        if ((m >= QLatin1Char('a') && m <= QLatin1Char('z')) || (m >= QLatin1Char('0') && m <= QLatin1Char('9')) ||
            m == QLatin1Char('_'))
            nomes.completo += m;
    }
    nomes.nome20 = nomes.completo.left(20);
    nomes.nome30 = nomes.completo.left(30);
    return nomes;
}

QString PastaDeControle(const QString& pastaInicial) {
    QString pasta = pastaInicial;
    const QString normalizada = QString(pasta).replace(QLatin1Char('\\'), QLatin1Char('/')).toLower();
    if (normalizada.contains(QStringLiteral("analise/zelvarspedpiscofins")))
        pasta.chop(20);
    return pasta;
}

const NomesBanco& NomesBancoAtual() { return Nomes(); }
void DefineNomesBanco(const NomesBanco& nomes) { Nomes() = nomes; }

// ---- zelvar.ini ----------------------------------------------------------------

QString EnderecoServidorDaLinha(const QString& linha) {
    const qsizetype fim = linha.indexOf(QStringLiteral("IPLOCAL"));
    const QString resto = fim >= 0 ? linha.left(fim) : linha;
    return resto.mid(16).trimmed();
}

void InterpretaArquivoServidor(bool existe, const QString& linha, const QString& ipMicro, QString& ipServidor,
                               QString& papel) {
    if (existe) {
        if (linha.contains(QStringLiteral("SERVIDOR IP")))
            ipServidor = ipMicro;
        else if (linha.contains(QStringLiteral("IPSERVIDOR")))
            ipServidor = EnderecoServidorDaLinha(linha);
    }
    // Without the file the machine counts as the server.
    if (existe && ipServidor.trimmed() != ipMicro.trimmed() && !ipServidor.trimmed().isEmpty() &&
        !linha.contains(QStringLiteral("LOCAL IP"))) {
        papel = QStringLiteral("ESTACAO");
    } else {
        ipServidor.clear();
        papel = QStringLiteral("SERVIDOR");
    }
}

QString CaminhoZelvarIni() { return JuntaCaminho(PastaPrograma(), QStringLiteral("zelvar.ini")); }
QString CaminhoZelsqlIni() { return JuntaCaminho(PastaPrograma(), QStringLiteral("zelsql.ini")); }

void LeArquivoServidor() {
    const QString caminho = CaminhoZelvarIni();
    const bool existe = QFileInfo(caminho).isFile();
    QString linha;
    if (existe) {
        bool ok = false;
        linha = LePrimeiraLinha(caminho, &ok);
        if (!ok)
            return;  // unreadable: the values stay as they are
    }
    InterpretaArquivoServidor(existe, linha, IpMicro, Proceda().IpServidor, PapelMaquina);
}

// ---- servers and connections ----------------------------------------------------

ServidorMariaDbPrivado& ServidorLocal() {
    if (!Servidor())
        Servidor() = std::make_unique<ServidorMariaDbPrivado>(PastaPrograma());
    return *Servidor();
}

ParametrosConexao EnderecoServidorLocal() {
    if (EnderecoLocalDefinido())
        return *EnderecoLocalDefinido();
    ParametrosConexao p;
    p.host = QStringLiteral("localhost");
    p.socket = ServidorLocal().socket();
    p.porta = ServidorLocal().porta();
    return p;
}

void DefineEnderecoServidorLocal(const ParametrosConexao& endereco) { EnderecoLocalDefinido() = endereco; }
void RestauraEnderecoServidorLocal() { EnderecoLocalDefinido().reset(); }
unsigned PortaServidorRede() { return PortaRede(); }
void DefinePortaServidorRede(unsigned porta) { PortaRede() = porta; }

bool IniciaServidorLocal(QString* erro) {
    if (EnderecoLocalDefinido())
        return true;  // someone else's server: nothing of ours to start
    ServidorMariaDbPrivado& servidor = ServidorLocal();
    // Only the server of a network ("SERVIDOR IP") is reached from other
    // machines; a stand-alone one listens on loopback.
    servidor.defineEscutaRede(LePrimeiraLinha(CaminhoZelvarIni()).contains(QStringLiteral("SERVIDOR IP")));
    // A server that answers already still has its accounts checked: it may
    // be one of an earlier version that let root in without a password.
    const bool respondia = servidor.respondendo();
    if (FormProceda && !respondia)
        FormProceda->MostrarAvisoProcesso(QStringLiteral("Iniciando o Banco de Dados"));
    const bool ok = servidor.inicia();
    if (FormProceda && !respondia)
        FormProceda->MostrarAvisoProcesso(QString());
    if (!ok) {
        if (erro)
            *erro = servidor.erro();
        RegistraLog(QStringLiteral("Servidor MySql local"), servidor.erro());
    } else {
        if (SituacaoAoIniciar() == ServidorLocalAoIniciar::NaoUsado) {
            switch (servidor.encontrado()) {
            case ServidorMariaDbPrivado::Encontrado::Parado: SituacaoAoIniciar() = ServidorLocalAoIniciar::Iniciado; break;
            case ServidorMariaDbPrivado::Encontrado::DeixadoAtivo:
                SituacaoAoIniciar() = ServidorLocalAoIniciar::DeixadoAtivo;
                break;
            case ServidorMariaDbPrivado::Encontrado::EmUso: SituacaoAoIniciar() = ServidorLocalAoIniciar::EmUso; break;
            }
        }
        ServidorLocalAtivado() = true;
        if (!servidor.aviso().isEmpty())
            RegistraLog(QStringLiteral("Servidor MySql local"), servidor.aviso());
        if (!servidor.protegido())
            RegistraLog(QStringLiteral("Servidor MySql local"), servidor.erro());
    }
    return ok;
}

bool ReativaServidorLocal(const Conexao& conexao) {
    // The log row and the start-up banner below may reach a connection of
    // this same server: they must not come back here.
    static bool reativando = false;
    if (reativando || EnderecoLocalDefinido() || !Servidor() || !ServidorLocalAtivado())
        return false;
    ServidorMariaDbPrivado& servidor = *Servidor();
    const QString host = conexao.host().trimmed().toLower();
    const bool local = host.isEmpty() || host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
                       host == QLatin1String("::1");
    if (!local)
        return false;
    // "localhost" goes through the socket when one is given, else through TCP.
    const bool nossa = host == QLatin1String("localhost") && !conexao.socket().isEmpty()
                           ? conexao.socket() == servidor.socket()
                           : conexao.porta() == servidor.porta();
    if (!nossa || servidor.respondendo())
        return false;
    struct Guarda {
        Guarda() { reativando = true; }
        ~Guarda() { reativando = false; }
    } guarda;
    QString erro;
    const bool ok = IniciaServidorLocal(&erro);
    RegistraLog(QStringLiteral("Servidor MySql local"),
                ok ? QStringLiteral("O banco de dados desta máquina parou de responder e foi ativado novamente.")
                   : QStringLiteral("O banco de dados desta máquina parou de responder e não voltou: ") + erro);
    return ok;
}

namespace {
// The private server lets root in only with the password it generated (or
// the owner's unix_socket login): an account without a password of its own
// takes that one.  An account given a password in zelsql.ini keeps it.
void AplicaSenhaServidorLocal(TFormProceda& f) {
    if (EnderecoLocalDefinido())
        return;
    auto ehRoot = [](const QString& usuario) {
        return usuario.isEmpty() || usuario.compare(QStringLiteral("root"), Qt::CaseInsensitive) == 0;
    };
    if (!ehRoot(UsuarioBanco))
        return;
    const QString senha = ServidorLocal().senha();
    if (senha.isEmpty())
        return;
    if (SenhaBanco.isEmpty())
        SenhaBanco = senha;
    QList<Conexao*> locais{&f.ZelvarCaptura, &f.ZelvarLocal, &f.Tmp, &f.ZComparador, &f.zCriar};
    if (f.IpServidor.trimmed().isEmpty())
        locais << &f.ZelvarRede << &f.TmpRede;
    for (Conexao* c : locais) {
        if (ehRoot(c->usuario()) && c->senha().isEmpty())
            c->setSenha(senha);
    }
}
} // namespace

void ParaServidorLocal() {
    // A statement sent after this (a last log row) must not bring the server
    // back up behind the program's end.
    ServidorLocalAtivado() = false;
    if (Servidor())
        Servidor()->para();
}

namespace {
void PreparaConexaoLocalSemBanco(Conexao& c);
} // namespace

bool UsaServidorLocal(QString* erro) {
    // Joined as one more session also when it answers already: the last
    // session to leave stops it, and a run that never joined would either
    // leave it running after everybody left or stop it under another run.
    QString motivo;
    // A start that failed while a server answers all the same is logged by
    // the start itself; only a local server that does not answer stops the run.
    static_cast<void>(IniciaServidorLocal(&motivo));
    if (!VersaoServidorLocal().isEmpty())
        return true;
    if (motivo.isEmpty()) {
        // The server is up but does not let the run's account in: why.
        Conexao c(QStringLiteral("Versao"));
        PreparaConexaoLocalSemBanco(c);
        static_cast<void>(ConectaVerificando(c, &motivo));
    }
    if (erro)
        *erro = motivo;
    return false;
}

ServidorLocalAoIniciar SituacaoServidorLocalAoIniciar() { return SituacaoAoIniciar(); }
void DefineSituacaoServidorLocalAoIniciar(ServidorLocalAoIniciar situacao) { SituacaoAoIniciar() = situacao; }

void ApontaServidorLocal(Conexao& conexao) {
    const ParametrosConexao local = EnderecoServidorLocal();
    conexao.setHost(local.host);
    conexao.setPorta(local.porta);
    conexao.setSocket(local.socket);
}

void ApontaServidorRede(Conexao& conexao, const QString& ip) {
    conexao.setHost(ip.trimmed());
    conexao.setPorta(PortaServidorRede());
    conexao.setSocket(QString());
}

QString MensagemServidorSemMinusculas(const QString& host) {
    return QStringLiteral("O servidor de banco de dados [") + host +
           QStringLiteral("] não guarda os nomes das tabelas em minúsculas (lower_case_table_names=1).\n"
                          "O sistema não pode trabalhar com este servidor: configure-o com "
                          "lower_case_table_names=1 e reinicie-o.");
}

namespace {
// Why a connection could not be made, in our words: the client library
// answers in English.  Its number stays for whoever supports the shop.
QString MotivoFalhaConexao(const Conexao& c) {
    const ErroBanco& e = c.erro();
    const QString host = c.host().trimmed().toLower();
    const QString servidor = host.isEmpty() || host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
                                     host == QLatin1String("::1")
                                 ? QStringLiteral("o banco de dados desta máquina")
                                 : QStringLiteral("o servidor de banco de dados [%1]").arg(c.host().trimmed());
    QString motivo;
    switch (e.numero) {
    case 1044:  // no rights on the database
    case 1045:  // wrong password or no such account
    case 1698:  // an account that logs in only as its system user
        motivo = servidor + QStringLiteral(" recusou a conta [%1]: senha errada ou conta sem permissão").arg(c.usuario());
        break;
    case 1049:
        motivo = servidor + QStringLiteral(" não tem o banco de dados [%1]").arg(c.banco());
        break;
    case 1040:
        motivo = servidor + QStringLiteral(" não aceita mais conexões agora (limite de conexões atingido)");
        break;
    default:
        motivo = servidor + (e.classe == ClasseErroBanco::ConexaoPerdida ? QStringLiteral(" não responde")
                                                                          : QStringLiteral(" recusou a conexão"));
    }
    return motivo + QStringLiteral(" (erro %1)").arg(e.numero);
}
} // namespace

bool ConectaVerificando(Conexao& conexao, QString* erro) {
    if (!conexao.conecta()) {
        if (erro)
            *erro = MotivoFalhaConexao(conexao);
        return false;
    }
    if (conexao.lowerCaseTableNames() != 1) {
        conexao.desconecta();
        if (erro)
            *erro = MensagemServidorSemMinusculas(conexao.host());
        return false;
    }
    return true;
}

namespace {
// A connection of our own to the local server with the account of the run
// and no database selected (the databases may not exist yet).
void PreparaConexaoLocalSemBanco(Conexao& c) {
    ApontaServidorLocal(c);
    c.setUsuario(UsuarioBanco);
    c.setSenha(SenhaBanco);
    c.setBanco(QString());
    c.setTempoLimiteConexao(5);
}
} // namespace

bool CriaBancosLocais(QString* erro) {
    const NomesBanco& nomes = NomesBancoAtual();
    if (nomes.nome20.isEmpty() || !IdentificadorSqlValido(nomes.nome20)) {
        if (erro)
            *erro = QStringLiteral("Nome de banco de dados inválido: [") + nomes.nome20 + QStringLiteral("]");
        return false;
    }
    Conexao c(QStringLiteral("CriaBancos"));
    PreparaConexaoLocalSemBanco(c);
    // The account of the run may still be refused (a first start with the
    // server's own root); the start retries with an empty password as well.
    if (!ConectaVerificando(c, erro)) {
        c.setSenha(QString());
        if (!ConectaVerificando(c, erro))
            return false;
    }
    for (const QString& banco : {nomes.nome20, nomes.tmp()}) {
        if (!c.executa(QStringLiteral("create database if not exists `") + banco +
                       QStringLiteral("` character set utf8mb4"))) {
            if (erro)
                *erro = c.erro().mensagem;
            return false;
        }
    }
    return true;
}

QString VersaoServidorLocal() {
    Conexao c(QStringLiteral("Versao"));
    PreparaConexaoLocalSemBanco(c);
    if (!c.conecta()) {
        c.setSenha(QString());
        if (!c.conecta())
            return QString();
    }
    Consulta q(&c);
    q.setSql(QStringLiteral("select version()"));
    if (!q.abre() || q.vazio())
        return QString();
    return q.campo(0).comoTexto();
}

long long VersaoNumerica(const QString& versao) { return TextoParaInteiro(SoNumeros(versao)); }

void EncerraPrograma() {
    EncerraProcesso(0);
    AbortaSilenciosamente();
}

// ---- the steps -----------------------------------------------------------------------

QString DescobreDriveMySql() { return QString(); }

void CopiaConexaoRede(Conexao& conexao) { conexao.copiaParametrosDe(Proceda().ZelvarRede); }

void ConectaRede() {
    TFormProceda& f = Proceda();
    const QString ip = f.IpServidor.trimmed();
    if (ip.isEmpty())
        return;
    const NomesBanco& nomes = NomesBancoAtual();
    f.ZelvarRede.desconecta();
    f.TmpRede.desconecta();
    ApontaServidorRede(f.ZelvarRede, ip);
    f.ZelvarRede.setBanco(nomes.nome20);
    f.ZelvarRede.setUsuario(f.UsuarioRede);
    ApontaServidorRede(f.TmpRede, ip);
    f.TmpRede.setBanco(nomes.nome20.trimmed() + QStringLiteral("tmp"));
    f.TmpRede.setUsuario(f.UsuarioRede);

    QString erro;
    if (ConectaVerificando(f.ZelvarRede, &erro)) {
        f.ZelvarRede.desconecta();
        return;
    }
    Mensagem(UsuarioLogado + QStringLiteral(", ") + erro, QStringLiteral("Atenção (02H) !!!"), QStringLiteral("OK"));
    const QString resposta = Mensagem(
        Linhas({QStringLiteral("Não consigo Acessar o Servidor de Endereço IP = [") + ip +
                    QStringLiteral("], para resolver este problema execute os seguintes passos:"),
                QString(), QStringLiteral(" 1 - Verifique se o Servidor ativo"),
                QStringLiteral(" 2 - Se estiver tente se logar outra vez na rede"),
                QStringLiteral(" 3 - Verifique se o Programa já foi ativado no Servidor"),
                QStringLiteral(" 4 - Verifique se FireWall bloqueando o acesso ao IP do servidor de dados "),
                QStringLiteral(" 5 - Verifique o Service Pack do Windows XP "),
                QStringLiteral(" 6 - Confirme se o IP do Servidor está Correto [") + ip + QStringLiteral("]"), QString(),
                QStringLiteral(" Este é um problema da sua rede local, se você quiser voltar a usar o sistema Local ") +
                    QStringLiteral(" será necessário excluir redefinir os parâmetros de Configuração. Vou abrir a "
                                   "Tela de Configuração se ") +
                    QStringLiteral(" você não sabe executar tal operação click em (não) caso você seja administrador "
                                   "do Sistema click em (Sim)")}),
        QStringLiteral("Erro de Acesso a Rede (01) !!!"), QStringLiteral("?"));
    if (resposta != QStringLiteral("SIM"))
        EncerraPrograma();
    if (ConfigMySqlGancho) ConfigMySqlGancho(QStringLiteral("EDICAO"));
    AbortaSilenciosamente();
}

void AtivaMySqlLocal() {
    TFormProceda& f = Proceda();
    Conexao& local = f.ZelvarLocal;
    local.desconecta();
    ApontaServidorLocal(local);
    local.setBanco(NomesBancoAtual().nome20);
    local.setUsuario(UsuarioBanco);
    local.setSenha(SenhaBanco);
    QString erro;
    if (ConectaVerificando(local, &erro))
        return;
    Mensagem(QStringLiteral("MySql Retornou :") + erro, QStringLiteral("Atenção (A1) !!!"), QStringLiteral("OK"));

    // The original started two server programs in turn; here both attempts
    // start the private server of the program folder.
    QString erroServidor;  // why the last start of the server failed
    auto iniciaEConecta = [&](int esperaMs) {
        erroServidor.clear();
        if (!IniciaServidorLocal(&erroServidor))
            RegistraLog(QStringLiteral("Ativa MySql Local"), erroServidor);
        Espera(esperaMs);
        ApontaServidorLocal(local);
        return ConectaVerificando(local, &erro);
    };

    if (!f.ZelvarRede.senha().isEmpty()) {
        local.setUsuario(UsuarioBanco);
        local.setSenha(SenhaBanco);
        if (ConectaVerificando(local, &erro))
            return;
        Mensagem(QStringLiteral("MySql Retornou :") + erro, QStringLiteral("Atenção (A2) !!!"), QStringLiteral("OK"));
        local.setSenha(QString());
        if (iniciaEConecta(500))
            return;
        Mensagem(QStringLiteral("MySql Retornou :") + erro, QStringLiteral("Atenção (A3) !!!"), QStringLiteral("OK"));
        if (iniciaEConecta(4000))
            return;
        Mensagem(UsuarioLogado + QStringLiteral(", ") + erro, QStringLiteral("Atenção (A4) !!!"), QStringLiteral("OK"));
        AbortaSilenciosamente();
    }
    if (iniciaEConecta(500))
        return;
    Mensagem(erro, QStringLiteral("Atenção (A5) !!!"), QStringLiteral("OK"));
    if (iniciaEConecta(3000))
        return;
    // Only a missing server program is told as one: with the program there,
    // the server would not start or would not let the run in, and says why.
    if (!LocalizaPrograma(QStringLiteral("mariadbd")).isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não consegui ativar o banco de dados desta máquina, por favor "
                                                "verifique e Reentre !!!\n") +
                     (erroServidor.isEmpty() ? erro : erroServidor),
                 QStringLiteral("Atenção (03) !!!"), QStringLiteral("OK"));
        AbortaSilenciosamente();
    }
    Mensagem(UsuarioLogado + QStringLiteral(", não encontrei o Programa mariadbd") +
                 QStringLiteral(" , para Ativar o MY-SQL é ") +
                 QStringLiteral("necessário que você faça a Instalação do Sistema nesta Máquina, para o ser Instalado o "
                                "My-Sql, por favor verifique e Reentre !!!"),
             QStringLiteral("Atenção (03) !!!"), QStringLiteral("OK"));
    AbortaSilenciosamente();
}

// ---- installed modules ------------------------------------------------------------------

QList<ModuloInstalado> ModulosInstalados(const QString& nomeModuloAtivo) {
    // The first 24 rows also give the module's icon position; keep their order.
    static const char* const tabela[][2] = {
        {"ZV", "ZELVAR ERP"},        {"ZVC", "ZELVAR CAIXA"},     {"DDZ", "DEDIZED"},
        {"TBX", "TOBRIX ERP"},       {"PRD", "PRODUCAO"},         {"TLS", "TELSU"},
        {"FVL", "FUVELA"},           {"ZVF", "ZELVAR FISCAL"},    {"VRB", "VORIMBA"},
        {"OTC", "OTICA"},            {"OFC", "OFICINA"},          {"MRC", "MERCADO"},
        {"DTZ", "DENTALZELVAR"},     {"VDV", "VARODEVERO"},       {"ZCS", "ZELVARCASTELLANY"},
        {"VNT", "VENTRO"},           {"OND", "ONDREL"},           {"PET", "ZELVAR PET"},
        {"FDC", "FRENTE DE CAIXA"},  {"EXP", "EXPEDICAO"},        {"PVM", "PARVIM"},
        {"TSQ", "TESQUIO"},          {"MRN", "MORNETA"},          {"EST", "ZELVAR ESTOQUE"},
        {"FIN", "ZELVAR FINANCEIRO"}, {"CRM", "ZELVAR CRM"},      {"SPD", "ZELVAR SPED"},
        {"NFE", "ZELVAR NFE"},       {"PTO", "ZELVAR PONTO"},     {"PAT", "ZELVAR PATRIMONIO"},
        {"ADV", "ZELVAR ADVOCACIA"}, {"SND", "ZELVAR SINDICATO"}, {"CMB", "ZELVAR COMBUSTIVEL"},
        {"FAR", "ZELVAR FARMACIA"},  {"VDR", "ZELVAR VIDRACARIA"}, {"CLN", "ZELVAR CLINICA"},
        {"RST", "ZELVAR RESTAURANTE"}, {"AGD", "ZELVAR AGENDA"},  {"TRP", "ZELVAR TRANSPORTE"},
        {"ANL", "ZELVAR ANALISE"},   {"DMO", "ZELVAR DEMONSTRACAO"},
    };
    const bool erp = nomeModuloAtivo.toUpper().contains(QStringLiteral("ERP"));
    QList<ModuloInstalado> modulos;
    int i = 0;
    for (const auto& linha : tabela) {
        ModuloInstalado m{QString::fromUtf8(linha[0]), QString::fromUtf8(linha[1])};
        if (erp && i < 2)
            m.codigo += QStringLiteral("ERP");
        modulos.append(m);
        ++i;
    }
    return modulos;
}

// ---- TFormProceda: creation and account ------------------------------------------

void TFormProceda::CarregaSenha() {
    LeArquivoServidor();
    QString senha;
    UsuarioRede = UsuarioBanco;
    const QString caminho = CaminhoZelsqlIni();
    if (QFileInfo(caminho).isFile()) {
        if (const std::optional<ContaBanco> conta = LeArquivoContaBanco(caminho)) {
            senha = conta->senha;
            if (!conta->formaAntiga) {
                const QString usuario = ValorPadrao(conta->usuario, QStringLiteral("root"));
                UsuarioRede = usuario;
                if (PapelMaquina == QStringLiteral("UNICO") || PapelMaquina == QStringLiteral("SERVIDOR")) {
                    UsuarioBanco = usuario;
                    SenhaBanco = senha;
                }
            }
        }
    }

    const QString ip = IpServidor.trimmed();
    if (!ip.isEmpty() && ip != IpMicro.trimmed()) {
        for (Conexao* c : {&ZelvarRede, &TmpRede}) {
            c->desconecta();
            ApontaServidorRede(*c, ip);
            c->setUsuario(UsuarioRede);
            c->setSenha(senha);
        }
        QString erro;
        if (!ConectaVerificando(ZelvarRede, &erro)) {
            ZelvarRede.desconecta();
            Mensagem(Linhas({QStringLiteral("Não consigo Acessar o Servidor de Endereço IP = [") + ip +
                                 QStringLiteral("]"),
                             QStringLiteral("[com a menssagem ") + erro + QStringLiteral("],"),
                             QStringLiteral(" para resolver este problema execute os seguintes passos:"), QString(),
                             QStringLiteral(" 1 - Verifique se o Servidor está ativo"),
                             QStringLiteral(" 2 - Se estiver tente se logar outra vez na rede"),
                             QStringLiteral(" 3 - Confirme se o IP do Servidor está Correto [") + ip +
                                 QStringLiteral("]"),
                             QString(),
                             QStringLiteral(" 4 - Você deve Instalar e executar o Sistema Primeiro no Servidor.")}),
                     QStringLiteral("Erro de Acesso a Rede (02K)!!!"), QStringLiteral("OK"));
            EncerraPrograma();
        }
        ZelvarRedeAfterConnect();
        return;
    }
    for (Conexao* c : {&ZelvarCaptura, &ZelvarRede, &TmpRede, &ZelvarLocal, &Tmp, &ZComparador, &zCriar}) {
        c->setSenha(senha);
        c->setUsuario(UsuarioBanco);
    }
}

void TFormProceda::FormCreate() {
    // The program folder keeps its case (Linux names are case-sensitive);
    // only the database names become lower case.  There is no drive.
    DriveLocal.clear();
    DriveSistema.clear();
    DriveMySql = DescobreDriveMySql();
    if (DriveMySql.isEmpty())
        DriveMySql = DriveLocal;
    const QString pasta = PastaDeControle(QDir(PastaPrograma()).absolutePath());
    PastaSistema = pasta;
    DiretorioControl = pasta;
    QDir::setCurrent(PastaPrograma());
    ProcessaMensagens();

    const NomesBanco nomes = NomesBancoDaPasta(PastaSistema);
    DefineNomesBanco(nomes);
    NomeBanco = nomes.nome20;
    auto defineBancos = [&] {
        Tmp.setBanco(nomes.tmp());
        ZelvarLocal.setBanco(nomes.nome30);
        // Server and workstations must meet in one database: the workstation
        // reaches the server under the 20-character name, so the server uses
        // it as well (the 30-character form would split a long folder's data
        // in two).
        ZelvarRede.setBanco(nomes.nome20);
        TmpRede.setBanco(nomes.nome20.trimmed() + QStringLiteral("tmp"));
        ZelvarCaptura.setBanco(QStringLiteral("captura"));
    };
    for (Conexao* c : {&ZelvarRede, &Tmp, &ZelvarLocal, &TmpRede, &ZelvarCaptura, &zCriar, &ZComparador})
        ApontaServidorLocal(*c);
    defineBancos();
    CarregaSenha();
    AplicaSenhaServidorLocal(*this);
    ProcessaMensagens();

    // The local server: the private MariaDB of the program folder, started
    // when nothing answers.  Its data and logs are never touched here.
    {
        QString erro;
        if (!UsaServidorLocal(&erro)) {
            Mensagem(QStringLiteral("Não consegui ativar o MySql, verifique !!!\n") + erro, QStringLiteral("Atenção"),
                     QStringLiteral("OK"));
            // Every step below needs this machine's server: without it they
            // would only start it again in vain and put the connection's
            // failures before the person, in the client library's words.
            if (!EnderecoLocalDefinido() && !ServidorLocal().respondendo())
                AbortaSilenciosamente();
        }
    }
    for (Conexao* c : {&Tmp, &ZelvarLocal, &ZelvarCaptura, &zCriar, &ZComparador})
        ApontaServidorLocal(*c);
    if (IpServidor.trimmed().isEmpty())
        for (Conexao* c : {&ZelvarRede, &TmpRede})
            ApontaServidorLocal(*c);
    {
        QString erro;
        if (!CriaBancosLocais(&erro))
            RegistraLog(QStringLiteral("Cria Bancos Locais"), erro);
    }
    ProcessaMensagens();

    defineBancos();
    try {
        if (ConfigMySqlGancho) ConfigMySqlGancho(QStringLiteral("CRIACAO"));
    } catch (const AbortoSilencioso&) {
        throw;
    } catch (...) {
        // Creating and showing the set-up form may fail without stopping the start.
    }
    AtivaMySqlLocal();

    QString erro;
    if (!ConectaVerificando(Tmp, &erro)) {
        for (Conexao* c : {&Tmp, &ZComparador, &zCriar, &ZelvarCaptura, &ZelvarLocal})
            c->setSenha(QString());
        if (!ConectaVerificando(Tmp, &erro))
            throw std::runtime_error(erro.toStdString());
    }

    if (!IpServidor.trimmed().isEmpty()) {
        ApontaServidorRede(ZelvarRede, IpServidor);
        ApontaServidorRede(TmpRede, IpServidor);
    }
    ZelvarRede.desconecta();
    if (!ConectaVerificando(ZelvarRede, &erro))
        throw std::runtime_error(erro.toStdString());
    ZelvarRedeAfterConnect();
    // No "set global max_allowed_packet" here: it would lower the packet
    // size of every client of the server (the server's own default is
    // larger) and it has no place in the replication journal.
    ProcessaMensagens();

    // The country profile and the scratch database's qualifier
    CarregaPerfilPais();
    NomeBanco = nomes.nome20;
    ModuloCodigo.clear();
    ModuloNome.clear();
    for (const ModuloInstalado& m : ModulosInstalados(NomeModulo)) {
        ModuloCodigo.append(m.codigo);
        ModuloNome.append(m.nome);
    }
    // The printers this machine has
    AtualizaNomeImpressoraPadrao();
    MontaImpressoras();
}

bool ConectaSeNecessario(Conexao& conexao) { return conexao.conectado() || conexao.conecta(); }
