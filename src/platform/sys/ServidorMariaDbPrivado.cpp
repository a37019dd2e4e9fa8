#include "platform/sys/ServidorMariaDbPrivado.h"

#include "platform/sys/ArquivoTexto.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/OcupantePorta.h"
#include "platform/sys/Processo.h"

#include <algorithm>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>

#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A unix socket path holds at most 107 bytes; a deep program folder would
// make the server refuse to start.
constexpr int MaxSocket = 100;

// Free for a server that binds loopback only, or every address (rede).
bool portaLivre(unsigned porta, bool rede = false) {
    QTcpServer s;
    return s.listen(rede ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QHostAddress::LocalHost), quint16(porta));
}

}  // namespace

unsigned PortaLivreForaDaFaixaEfemera() {
    // The range the system hands out for outgoing connections: a port from
    // it that is free now may be some client's own end by the time the
    // server binds it.
    unsigned inicio = 32768, fim = 60999;
    QFile faixa(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (faixa.open(QIODevice::ReadOnly)) {
        const QStringList partes = QString::fromLatin1(faixa.readAll()).simplified().split(u' ');
        if (partes.size() == 2 && partes[0].toUInt() > 0 && partes[1].toUInt() >= partes[0].toUInt()) {
            inicio = partes[0].toUInt();
            fim = partes[1].toUInt();
        }
    }
    // Below the range when it leaves room there, else above it; never the
    // well-known ports.
    unsigned de = 10000, ate = inicio > 0 ? inicio - 1 : 0;
    if (ate < de + 1000) {
        de = std::max(fim + 1, 10000u);
        ate = 65535;
    }
    if (de > ate) return 0;
    const unsigned largura = ate - de + 1;
    const unsigned partida = QRandomGenerator::system()->bounded(largura);
    for (unsigned i = 0; i < std::min(largura, 500u); ++i) {
        const unsigned porta = de + (partida + i * 7919u) % largura;
        if (portaLivre(porta)) return porta;
    }
    return 0;
}

namespace {

unsigned portaLivreQualquer() { return PortaLivreForaDaFaixaEfemera(); }

// A folder that only this user may enter; made so when missing.  Refused
// when it is a link or another user's: in a shared folder such as /tmp
// someone else could have made it first to reach the socket.
bool PastaSoDoDono(const QString& pasta) {
    const QByteArray c = QFile::encodeName(pasta);
    ::mkdir(c.constData(), 0700);
    struct stat st {};
    if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    return (st.st_mode & 0777) == 0700 || ::chmod(c.constData(), 0700) == 0;
}

QString GeraSenha() {
    static const char letras[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString s;
    for (int i = 0; i < 32; ++i)
        s += QLatin1Char(letras[QRandomGenerator::system()->bounded(int(sizeof(letras) - 1))]);
    return s;
}

QString TextoSql(const QString& valor) {
    QString t = valor;
    t.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Whether a process runs (a zombie, ended but not yet reaped, does not).
bool ProcessoVivo(qint64 pid) {
    if (pid <= 0) return false;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray linha = f.readAll();
    const qsizetype fim = linha.lastIndexOf(')');
    const char estado = fim >= 0 && fim + 2 < linha.size() ? linha.at(fim + 2) : 'X';
    return estado != 'Z' && estado != 'X';
}

// Whether a process is a server of this data folder: a pid file may outlive
// its server, and the number then belong to any other process.
bool ServidorDaPasta(qint64 pid, const QString& pastaDados) {
    if (!ProcessoVivo(pid)) return false;
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString nossa = QDir::cleanPath(QDir(pastaDados).absolutePath());
    for (const QByteArray& a : f.readAll().split('\0'))
        if (a.startsWith("--datadir=") &&
            QDir::cleanPath(QDir(QFile::decodeName(a.mid(10))).absolutePath()) == nossa)
            return true;
    return false;
}

// Free now or within a moment: the socket of a server that was just killed
// (a crash, started again at once) may take a while to close under load,
// and its port is no other program's to give up.
bool PortaLivreEmInstantes(unsigned porta, bool rede) {
    QDeadlineTimer prazo(3000);
    for (;;) {
        if (portaLivre(porta, rede)) return true;
        if (prazo.hasExpired()) return false;
        QThread::msleep(100);
    }
}

// Whether a server that ended at its start said, in what it wrote to its
// log from `desde` on, that it could not bind its TCP port.
bool NaoPegouAPorta(const QString& log, qint64 desde) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) return false;
    if (desde > 0 && desde <= f.size()) f.seek(desde);
    const QByteArray escrito = f.read(1 << 20);
    return escrito.contains("Bind on TCP/IP port") || escrito.contains("Address already in use");
}

int AbreTrava(const QString& caminho) {
    // Never handed to the server it starts: a lock it inherited would count
    // it as a session for as long as it runs.
    return ::open(QFile::encodeName(caminho).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// flock within a time limit.
bool Trava(int fd, int modo, int segundos) {
    QDeadlineTimer prazo(qint64(std::max(segundos, 0)) * 1000);
    for (;;) {
        if (::flock(fd, modo | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (prazo.hasExpired()) return false;
        QThread::msleep(50);
    }
}

// Held while one session decides whether it is the first or the last one.
class VezDeDecidir {
public:
    VezDeDecidir(const QString& caminho, int segundos) : fd_(AbreTrava(caminho)) {
        ok_ = fd_ >= 0 && Trava(fd_, LOCK_EX, segundos);
    }
    ~VezDeDecidir() {
        if (fd_ >= 0) ::close(fd_);
    }
    VezDeDecidir(const VezDeDecidir&) = delete;
    VezDeDecidir& operator=(const VezDeDecidir&) = delete;
    bool ok() const { return ok_; }

private:
    int fd_;
    bool ok_ = false;
};

QStringList argumentoUsuario() {
    // mariadbd refuses to run as root unless told to; as another user the
    // option is not allowed.
    if (::geteuid() == 0) return {QStringLiteral("--user=root")};
    return {};
}

} // namespace

ServidorMariaDbPrivado::ServidorMariaDbPrivado(const QString& pastaPrograma)
    : pasta_(JuntaCaminho(pastaPrograma)) {}

ServidorMariaDbPrivado::~ServidorMariaDbPrivado() {
    para();
}

QString ServidorMariaDbPrivado::pastaMysql() const {
    return JuntaCaminho(pasta_, QStringLiteral("mysql"));
}

QString ServidorMariaDbPrivado::pastaDados() const {
    return JuntaCaminho(pastaMysql(), QStringLiteral("data"));
}

QString ServidorMariaDbPrivado::socket() const {
    const QString proprio = JuntaCaminho(QDir(pastaMysql()).absolutePath(), QStringLiteral("mysqld.sock"));
    if (proprio.toLocal8Bit().size() <= MaxSocket) return proprio;
    // In a folder of its own, never loose in the shared temporary folder:
    // the server makes its socket open to everybody.
    const QByteArray h = QCryptographicHash::hash(proprio.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return JuntaCaminho(QDir::tempPath(),
                        QStringLiteral("zelvar-%1-%2").arg(::geteuid()).arg(QString::fromLatin1(h)),
                        QStringLiteral("mysqld.sock"));
}

QString ServidorMariaDbPrivado::arquivoSenha() const {
    return JuntaCaminho(pastaMysql(), QStringLiteral("senha"));
}

QString ServidorMariaDbPrivado::senha() {
    const QString caminho = arquivoSenha();
    const QString lida = LePrimeiraLinha(caminho).trimmed();
    if (!lida.isEmpty()) {
        // A copy of the folder may have brought it open to all.
        QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
        return lida;
    }
    if (!CriaPasta(pastaMysql())) return QString();
    // Written whole under another name, then linked into place: a second
    // instance starting at the same moment either finds no file or the
    // complete one, and only one password wins.
    const QString provisorio = caminho + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    QFile f(provisorio);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray linha = GeraSenha().toLatin1() + '\n';
    const bool gravou = f.write(linha) == linha.size() && f.flush();
    f.close();
    if (gravou) ::link(QFile::encodeName(provisorio).constData(), QFile::encodeName(caminho).constData());
    QFile::remove(provisorio);
    return LePrimeiraLinha(caminho).trimmed();
}

QString ServidorMariaDbPrivado::arquivoLogErros() const {
    return JuntaCaminho(pastaMysql(), QStringLiteral("mysqld.err"));
}

QString ServidorMariaDbPrivado::arquivoPorta() const {
    return JuntaCaminho(pastaMysql(), QStringLiteral("porta"));
}

unsigned ServidorMariaDbPrivado::porta() {
    if (porta_) return porta_;
    bool ok = false;
    const unsigned lida = LePrimeiraLinha(arquivoPorta()).trimmed().toUInt(&ok);
    if (ok && lida > 0 && lida < 65536) return porta_ = lida;
    const unsigned escolhida = portaLivre(3306) ? 3306 : portaLivreQualquer();
    if (escolhida) definePorta(escolhida);
    return porta_ = escolhida;
}

bool ServidorMariaDbPrivado::definePorta(unsigned porta) {
    if (porta == 0 || porta > 65535) return false;
    CriaPasta(pastaMysql());
    porta_ = porta;
    return GravaLinhas(arquivoPorta(), {QString::number(porta)});
}

void ServidorMariaDbPrivado::defineTempoLimite(int segundosInicio, int segundosParada) {
    segundosInicio_ = segundosInicio;
    segundosParada_ = segundosParada;
}

bool ServidorMariaDbPrivado::respondendo() const {
    // A server greets every connection with its handshake at once: a
    // greeting (or an error packet such as "too many connections") on the
    // folder's socket means a server is there.  No client program and no
    // account needed.
    if (!QFile::exists(socket())) return false;
    QLocalSocket s;
    s.connectToServer(socket());
    if (!s.waitForConnected(2000)) return false;
    QByteArray saudacao;
    QDeadlineTimer prazo(5000);
    while (saudacao.size() < 5 && !prazo.hasExpired() && s.waitForReadyRead(int(prazo.remainingTime())))
        saudacao += s.readAll();
    s.abort();
    return saudacao.size() >= 5;
}

bool ServidorMariaDbPrivado::iniciadoPorEsteProcesso() const { return ServidorDaPasta(pid_, pastaDados()); }

qint64 ServidorMariaDbPrivado::pidServidor() const {
    if (iniciadoPorEsteProcesso()) return pid_;
    const qint64 doArquivo = LePrimeiraLinha(JuntaCaminho(pastaMysql(), QStringLiteral("mysqld.pid"))).trimmed().toLongLong();
    return ServidorDaPasta(doArquivo, pastaDados()) ? doArquivo : 0;
}

bool ServidorMariaDbPrivado::esperaFim(qint64 pid, int segundos) const {
    QDeadlineTimer prazo(qint64(std::max(segundos, 0)) * 1000);
    while (ServidorDaPasta(pid, pastaDados())) {
        if (prazo.hasExpired()) return false;
        QThread::msleep(100);
    }
    return true;
}

bool ServidorMariaDbPrivado::entraNasSessoes(bool naVez) {
    if (sessao_ >= 0) return outrasSessoes_;
    const QString sessoes = JuntaCaminho(pastaMysql(), QStringLiteral("sessoes.trava"));
    const int fd = AbreTrava(sessoes);
    if (fd < 0) return outrasSessoes_ = true;  // unknown: never taken for left behind
    // Alone when nobody else holds it even shared; then shared like the others.
    outrasSessoes_ = !naVez || !Trava(fd, LOCK_EX, 0);
    if (!Trava(fd, LOCK_SH, 5)) {
        ::close(fd);
        return outrasSessoes_ = true;
    }
    sessao_ = fd;
    return outrasSessoes_;
}

QString ServidorMariaDbPrivado::FinalDoArquivo(const QString& caminho, int linhas) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    // Logs grow for years: read only their end.
    const qint64 ler = 16384;
    if (f.size() > ler) f.seek(f.size() - ler);
    QStringList l = DecodificaTexto(f.readAll()).split(QLatin1Char('\n'));
    while (!l.isEmpty() && l.last().trimmed().isEmpty()) l.removeLast();
    if (l.size() > linhas) l = l.mid(l.size() - linhas);
    return l.join(QLatin1Char('\n'));
}

bool ServidorMariaDbPrivado::falha(const QString& texto, const QString& log) {
    erro_ = texto;
    const QString fim = log.isEmpty() ? QString() : FinalDoArquivo(log);
    if (!fim.isEmpty())
        erro_ += QStringLiteral("\n\nÚltimas linhas de %1:\n%2").arg(log, fim);
    return false;
}

bool ServidorMariaDbPrivado::criaDados() {
    if (PastaExiste(JuntaCaminho(pastaDados(), QStringLiteral("mysql")))) return true;
    const QString instala = LocalizaPrograma(QStringLiteral("mariadb-install-db"));
    if (instala.isEmpty())
        return falha(QStringLiteral("Não encontrei o programa mariadb-install-db para criar o banco de "
                                    "dados em %1, instale o pacote mariadb-server !!!")
                         .arg(pastaDados()),
                     QString());
    const QString log = JuntaCaminho(pastaMysql(), QStringLiteral("install.log"));
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(log, QIODevice::Append);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The bootstrap server, like the server itself, keeps its temporary
    // files out of the shared /tmp.
    const QString pastaTemporaria = JuntaCaminho(pastaMysql(), QStringLiteral("tmp"));
    CriaPasta(pastaTemporaria);
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + pastaDados(),
                     QStringLiteral("--tmpdir=") + QDir(pastaTemporaria).absolutePath(),
                     QStringLiteral("--auth-root-authentication-method=normal"),
                     QStringLiteral("--skip-test-db"), QStringLiteral("--lower-case-table-names=1"),
                     // A machine whose own name does not resolve (no /etc/hosts
                     // entry) still gets its data folder: the accounts are
                     // made by address, as the server runs with
                     // --skip-name-resolve anyway, and the name check is
                     // skipped (--force touches no existing data).
                     QStringLiteral("--skip-name-resolve"), QStringLiteral("--force"),
                     QStringLiteral("--character-set-server=utf8mb4"),
                     QStringLiteral("--collation-server=utf8mb4_general_ci")};
    args += argumentoUsuario();
    p.start(instala, args);
    const bool terminou = p.waitForStarted(10000) && p.waitForFinished(180000);
    if (!terminou) {
        p.kill();
        p.waitForFinished(5000);
        return falha(QStringLiteral("Não consegui criar o banco de dados do MariaDB em %1 (%2) !!!")
                         .arg(pastaDados(), p.errorString()),
                     log);
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return falha(QStringLiteral("Não consegui criar o banco de dados do MariaDB em %1 (código %2) !!!")
                         .arg(pastaDados())
                         .arg(p.exitCode()),
                     log);
    return true;
}

bool ServidorMariaDbPrivado::preparaPastas() {
    // Folders of earlier versions were open to every account of the machine.
    for (const QString& pasta : {pastaMysql(), QFileInfo(socket()).absolutePath()}) {
        CriaPasta(QFileInfo(pasta).absolutePath());
        if (!PastaSoDoDono(pasta))
            return falha(QStringLiteral("Não consegui restringir a pasta %1 do MariaDB a este usuário, verifique !!!")
                             .arg(pasta),
                         QString());
    }
    return true;
}

// Runs as root over the socket; statements and password never reach the
// command line.
static ResultadoProcesso ComoRoot(const QString& cliente, const QString& socket, const QString& pasta,
                                  const QString& senha, const QString& sql) {
    ArquivoOpcoesMariaDb conta(QStringLiteral("root"), senha, socket, QString(), 0, pasta);
    if (!conta.valido()) return ResultadoProcesso{};
    OpcoesProcesso op;
    op.entrada = sql.toUtf8() + '\n';
    return ExecutaProcesso(cliente, {conta.argumento(), QStringLiteral("-N"), QStringLiteral("-B"),
                                     QStringLiteral("--connect-timeout=10")},
                           op);
}

bool ServidorMariaDbPrivado::protegeContas() {
    protegido_ = false;
    const QString cliente = LocalizaPrograma(QStringLiteral("mariadb"));
    if (cliente.isEmpty()) {
        erro_ = QStringLiteral("Não encontrei o programa mariadb para proteger as contas do banco de dados, "
                               "instale o pacote mariadb-client !!!");
        return false;
    }
    const QString nova = senha();
    if (nova.isEmpty()) {
        erro_ = QStringLiteral("Não consegui gravar a senha do banco de dados em %1 !!!").arg(arquivoSenha());
        return false;
    }
    QString atual = nova;
    ResultadoProcesso r = ComoRoot(cliente, socket(), pastaMysql(), atual, QStringLiteral("select 1;"));
    if (!r.sucesso()) {
        // A folder of an earlier version: root without a password.
        atual.clear();
        r = ComoRoot(cliente, socket(), pastaMysql(), atual, QStringLiteral("select 1;"));
        if (!r.sucesso()) {
            erro_ = QStringLiteral("Não consegui proteger as contas do MariaDB da pasta %1: a conta root já tem "
                                   "outra senha (%2) !!!")
                        .arg(pastaDados(), QString::fromUtf8(r.erros).trimmed());
            return false;
        }
    }
    r = ComoRoot(cliente, socket(), pastaMysql(), atual,
                 QStringLiteral("select concat(quote(user),'@',quote(host)) from mysql.user where user='' or "
                                "(user='root' and host<>'localhost' and authentication_string='' and "
                                "plugin in ('','mysql_native_password','mysql_old_password'));"));
    QStringList sql;
    if (r.sucesso()) {
        const QStringList soltas = QString::fromUtf8(r.saida).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!soltas.isEmpty()) sql << QStringLiteral("drop user ") + soltas.join(QLatin1Char(',')) + QLatin1Char(';');
    }
    if (atual.isEmpty())
        sql << QStringLiteral("alter user 'root'@'localhost' identified by %1;")
                   .arg(TextoSql(nova));
    if (r.sucesso() && !sql.isEmpty()) r = ComoRoot(cliente, socket(), pastaMysql(), atual, sql.join(u' '));
    if (!r.sucesso()) {
        erro_ = QStringLiteral("Não consegui proteger as contas do MariaDB da pasta %1 (%2) !!!")
                    .arg(pastaDados(), QString::fromUtf8(r.erros).trimmed());
        return false;
    }
    protegido_ = true;
    return true;
}

bool ServidorMariaDbPrivado::inicia() {
    erro_.clear();
    aviso_.clear();
    // A new use, to be left again by para().
    decidido_ = false;
    if (!preparaPastas()) return false;
    // Whether to start the server is decided one run at a time, and the turn
    // is kept until the started server answers: two runs that found it
    // stopped at the same moment would otherwise each start one on the same
    // data, the second waiting on the first's files while its run took the
    // first's answer for its own, and stopped only the waiting one at its end.
    VezDeDecidir vez(JuntaCaminho(pastaMysql(), QStringLiteral("decisao.trava")),
                     segundosInicio_ + segundosParada_ + 10);
    const bool outras = entraNasSessoes(vez.ok());
    const auto encontra = [this](Encontrado como) {
        if (encontradoFixado_) return;
        encontrado_ = como;
        encontradoFixado_ = true;
    };
    if (respondendo()) {
        encontra(outras ? Encontrado::EmUso : Encontrado::DeixadoAtivo);
        protegeContas();
        return true;
    }
    if (iniciadoPorEsteProcesso()) {
        // Ours, but silent: killed from outside and not gone yet (its socket
        // closes before the process ends), or hung.  Taking it for running
        // would leave every caller without a server; a hung one holds the
        // data files, so it is ended before a new one starts.
        if (!esperaFim(pid_, std::min(segundosParada_, 10))) {
            ::kill(pid_t(pid_), SIGKILL);
            esperaFim(pid_, 5);
        }
    }
    pid_ = 0;

    const QString mariadbd = LocalizaPrograma(QStringLiteral("mariadbd"));
    if (mariadbd.isEmpty())
        return falha(QStringLiteral("Não encontrei o programa mariadbd para ativar o banco de dados, "
                                    "instale o pacote mariadb-server !!!"),
                     QString());
    if (!CriaPasta(pastaDados()))
        return falha(QStringLiteral("Não consegui criar a pasta %1 !!!").arg(pastaDados()), QString());
    if (!criaDados()) return false;
    if (!porta()) return falha(QStringLiteral("Não encontrei uma porta TCP livre para o MariaDB !!!"), QString());
    // The server's temporary tables get a folder of their own: in the shared
    // /tmp another server or a cleaner can take them from under it, and the
    // server crashes on the missing file.
    const QString pastaTemporaria = JuntaCaminho(pastaMysql(), QStringLiteral("tmp"));
    CriaPasta(pastaTemporaria);

    // Another program may hold the saved port, or take it between our look
    // and the server's bind (two installations started at the same moment
    // chose the same free port): each time the server moves to another one,
    // a few times at most.
    constexpr int MaxTentativas = 3;
    for (int tentativa = 1;; ++tentativa) {
        if (!PortaLivreEmInstantes(porta_, escutaRede_) && !trocaPortaOcupada(true)) return false;
        QStringList args{QStringLiteral("--no-defaults"),
                         QStringLiteral("--datadir=") + QDir(pastaDados()).absolutePath(),
                         QStringLiteral("--socket=") + socket(),
                         QStringLiteral("--port=%1").arg(porta_),
                         QStringLiteral("--bind-address=") +
                             (escutaRede_ ? QStringLiteral("0.0.0.0") : QStringLiteral("127.0.0.1")),
                         QStringLiteral("--pid-file=") + QDir(pastaMysql()).absoluteFilePath(QStringLiteral("mysqld.pid")),
                         QStringLiteral("--log-error=") + QDir(pastaMysql()).absoluteFilePath(QStringLiteral("mysqld.err")),
                         QStringLiteral("--lower-case-table-names=1"),
                         QStringLiteral("--character-set-server=utf8mb4"),
                         QStringLiteral("--collation-server=utf8mb4_general_ci"),
                         QStringLiteral("--skip-log-bin"),
                         QStringLiteral("--tmpdir=") + QDir(pastaTemporaria).absolutePath(),
                         QStringLiteral("--skip-name-resolve")};
        args += argumentoUsuario();
        // What this server writes to its log, apart from the runs before it.
        const qint64 logAntes = QFileInfo(arquivoLogErros()).size();

        // Not a child of this process: the server's life follows the sessions
        // that use it, and one that outlives this session is not ended with it.
        QProcess proc;
        proc.setProgram(mariadbd);
        proc.setArguments(args);
        proc.setStandardInputFile(QProcess::nullDevice());
        proc.setStandardOutputFile(QProcess::nullDevice());
        proc.setStandardErrorFile(QProcess::nullDevice());
        proc.setWorkingDirectory(pastaMysql());
        qint64 pid = 0;
        if (!proc.startDetached(&pid) || pid <= 0)
            return falha(QStringLiteral("Não consegui ativar o MariaDB (%1): %2 !!!").arg(mariadbd, proc.errorString()),
                         arquivoLogErros());

        bool portaTomada = false;
        QDeadlineTimer prazo(qint64(segundosInicio_) * 1000);
        while (!prazo.hasExpired()) {
            if (!ProcessoVivo(pid)) {
                // Another instance may have started the same folder's server a
                // moment before us: ours then stops on the locked data files.
                if (respondendo()) {
                    encontra(Encontrado::EmUso);
                    protegeContas();
                    return true;
                }
                portaTomada = NaoPegouAPorta(arquivoLogErros(), logAntes) || !portaLivre(porta_, escutaRede_);
                if (portaTomada) break;
                return falha(QStringLiteral("O MariaDB da pasta %1 terminou ao ser ativado !!!").arg(pastaDados()),
                             arquivoLogErros());
            }
            if (respondendo()) {
                // Without the turn (its lock could not be had in time) another
                // run may have started the folder's server just before ours:
                // the answer is then that one's, and ours only waits on its files.
                const qint64 noArquivo =
                    LePrimeiraLinha(JuntaCaminho(pastaMysql(), QStringLiteral("mysqld.pid"))).trimmed().toLongLong();
                if (noArquivo > 0 && noArquivo != pid && ServidorDaPasta(noArquivo, pastaDados())) {
                    ::kill(pid_t(pid), SIGTERM);
                    if (!esperaFim(pid, segundosParada_)) ::kill(pid_t(pid), SIGKILL);
                    encontra(Encontrado::EmUso);
                    protegeContas();
                    return true;
                }
                pid_ = pid;
                encontra(Encontrado::Parado);
                protegeContas();
                return true;
            }
            QThread::msleep(100);
        }
        if (portaTomada) {
            if (!trocaPortaOcupada(tentativa < MaxTentativas)) return false;
            continue;
        }
        // A clean stop, not a kill: it may be recovering a large database.  One
        // that does not even stop is killed: a server that never answered is
        // not left running.
        ::kill(pid_t(pid), SIGTERM);
        if (!esperaFim(pid, segundosParada_)) {
            ::kill(pid_t(pid), SIGKILL);
            esperaFim(pid, 5);
        }
        return falha(QStringLiteral("O MariaDB da pasta %1 não respondeu em %2 segundos !!!")
                         .arg(pastaDados())
                         .arg(segundosInicio_),
                     arquivoLogErros());
    }
}

bool ServidorMariaDbPrivado::trocaPortaOcupada(bool podeTrocar) {
    const unsigned ocupada = porta_;
    const OcupantePorta quem = OcupanteDaPorta(ocupada);
    const QString ocupante = DescreveOcupantePorta(quem);
    // Told in our words only: the server's log says it in English.
    const QString motivo =
        QStringLiteral("A porta %1 do banco de dados desta máquina está ocupada %2").arg(ocupada).arg(ocupante);
    if (!quem.pastaDados.isEmpty() &&
        QDir::cleanPath(QDir(quem.pastaDados).absolutePath()) == QDir::cleanPath(QDir(pastaDados()).absolutePath()))
        // A second server on the same data would only stop on its locked files.
        return falha(motivo + QStringLiteral(", o MariaDB desta mesma pasta, que não responde. Aguarde ele terminar de "
                                             "iniciar, ou encerre-o, e entre de novo no sistema !!!"),
                     QString());
    if (escutaRede_)
        return falha(motivo + QStringLiteral(". Este computador serve as estações da rede, que o procuram nessa porta: "
                                             "ela não é trocada sozinha. Feche esse programa, ou mude a porta dele, e "
                                             "entre de novo no sistema !!!"),
                     QString());
    if (!podeTrocar)
        return falha(motivo + QStringLiteral(". Tentei outras portas livres e foram tomadas antes que o banco de dados "
                                             "as ocupasse: feche esse programa e entre de novo no sistema !!!"),
                     QString());
    const unsigned nova = PortaLivreForaDaFaixaEfemera();
    if (!nova)
        return falha(motivo + QStringLiteral(" e não encontrei outra porta livre: feche esse programa e entre de novo "
                                             "no sistema !!!"),
                     QString());
    if (!definePorta(nova))
        return falha(motivo + QStringLiteral(" e não consegui gravar outra porta em %1 !!!").arg(arquivoPorta()),
                     QString());
    aviso_ = QStringLiteral("A porta %1 do banco de dados desta máquina estava ocupada %2: ele passou para a "
                            "porta %3.")
                 .arg(ocupada)
                 .arg(ocupante)
                 .arg(nova);
    return true;
}

bool ServidorMariaDbPrivado::para() {
    // One decision for each use: the program leaves the server at its end
    // and the destructor comes by again.  Without its session lock the second
    // call would no longer know the other sessions and stop a server that
    // the first one left running for them.
    if (decidido_) return parou_;
    decidido_ = true;
    parou_ = decideParada();
    return parou_;
}

bool ServidorMariaDbPrivado::decideParada() {
    if (sessao_ >= 0) {
        VezDeDecidir vez(JuntaCaminho(pastaMysql(), QStringLiteral("decisao.trava")), segundosParada_ + 10);
        ::flock(sessao_, LOCK_UN);
        // The last one out, unless the turn could not be had: then another
        // session is deciding, and it will find itself the last.
        const bool ultima = vez.ok() && ::flock(sessao_, LOCK_EX | LOCK_NB) == 0;
        bool parou = true;
        if (ultima) parou = paraServidor();
        ::close(sessao_);
        sessao_ = -1;
        return parou;
    }
    // Never among the sessions (its lock file could not be made): only a
    // server of its own is stopped.
    return !iniciadoPorEsteProcesso() || paraServidor();
}

bool ServidorMariaDbPrivado::paraServidor() {
    const qint64 pid = pidServidor();
    if (pid <= 0) {
        pid_ = 0;
        return true;
    }
    ::kill(pid_t(pid), SIGTERM);
    if (!esperaFim(pid, segundosParada_)) {
        erro_ = QStringLiteral("O MariaDB da pasta %1 não terminou em %2 segundos !!!")
                    .arg(pastaDados())
                    .arg(segundosParada_);
        return false;
    }
    pid_ = 0;
    return true;
}
