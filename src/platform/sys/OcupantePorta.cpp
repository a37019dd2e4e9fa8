/*
 * Finds who listens on a TCP port in two steps: the kernel's socket tables give the inode and
 * owner of each listening socket, then the processes' open files are searched for one of those
 * inodes. OcupanteDaPorta fills the result as far as it can get, and DescreveOcupantePorta words
 * it according to how far that was. The answer is a snapshot, since sockets and processes may
 * change while it is read.
 */
#include "platform/sys/OcupantePorta.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSet>
#include <QStringList>

#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

struct Escuta {
    quint64 inode = 0;
    uint uid = 0;
};

// The listening sockets on the port, IPv4 and IPv6 alike.  A line of the
// tables: "sl local_address rem_address st ... uid timeout inode ...", the
// port in hexadecimal after the address, state 0A for LISTEN.
QList<Escuta> EscutasNaPorta(unsigned porta) {
    QList<Escuta> escutas;
    for (const char* tabela : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(tabela));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> linhas = f.readAll().split('\n');
        // Row 0 is the column header. The empty piece after the last line end fails the field
        // count below.
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const QList<QByteArray> campos = linhas[i].simplified().split(' ');
            if (campos.size() < 10 || campos[3] != "0A") continue;
            const QByteArray& local = campos[1];
            bool ok = false;
            // "0100007F:0CEA" gives 0CEA, which is 3306. The ok test matters because a failed
            // conversion returns 0, which would match a request for port 0.
            if (local.mid(local.lastIndexOf(':') + 1).toUInt(&ok, 16) != porta || !ok) continue;
            Escuta e;
            e.uid = campos[7].toUInt();
            e.inode = campos[9].toULongLong();
            if (e.inode) escutas.append(e);
        }
    }
    return escutas;
}

// The process that has one of the sockets open: its open files name a
// socket "socket:[<inode>]".  Processes of other users cannot be read.
qint64 DonoDoSocket(const QSet<quint64>& inodes) {
    DIR* proc = ::opendir("/proc");
    if (!proc) return 0;
    qint64 achado = 0;
    while (!achado) {
        const dirent* e = ::readdir(proc);
        if (!e) break;
        char* fim = nullptr;
        const long long pid = std::strtoll(e->d_name, &fim, 10);
        // Only wholly numeric names are processes; "self", "." and the like give 0 or leave text
        // behind the number.
        if (pid <= 0 || *fim) continue;
        const QByteArray pasta = QByteArray("/proc/") + e->d_name + "/fd";
        DIR* fds = ::opendir(pasta.constData());
        // Fails for another user's process or one that has just ended; the search goes on with the
        // next.
        if (!fds) continue;
        while (const dirent* fd = ::readdir(fds)) {
            char alvo[64];
            const ssize_t n = ::readlinkat(::dirfd(fds), fd->d_name, alvo, sizeof alvo - 1);
            if (n <= 0) continue;
            // readlinkat writes no terminating zero, so the length must come from n. A target cut
            // at 63 bytes is too long to be a socket name.
            const QByteArray texto(alvo, n);
            if (!texto.startsWith("socket:[")) continue;
            // Takes the digits between the brackets: "socket:[12345]" has 14 characters, so 5 are
            // read from position 8.
            if (inodes.contains(texto.mid(8, texto.size() - 9).toULongLong())) {
                achado = pid;
                // Leaves the inner loop only, so that the folder is still closed; the outer loop
                // then ends because achado is set.
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return achado;
}

QString NomeUsuario(uint uid) {
    std::vector<char> memoria(16384);
    passwd pw{};
    passwd* r = nullptr;
    // For an unknown uid the call can return 0 with r null, so both are tested before the name is
    // used.
    if (::getpwuid_r(uid, &pw, memoria.data(), memoria.size(), &r) == 0 && r && r->pw_name)
        return QString::fromLocal8Bit(r->pw_name);
    return QString::number(uid);
}

QByteArray LeArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

OcupantePorta OcupanteDaPorta(unsigned porta) {
    OcupantePorta o;
    const QList<Escuta> escutas = EscutasNaPorta(porta);
    if (escutas.isEmpty()) return o;
    o.emEscuta = true;
    // With several listeners, the first one found stands for all; the IPv4 table is read before
    // the IPv6 one.
    o.usuario = NomeUsuario(escutas.first().uid);
    o.desteUsuario = escutas.first().uid == ::geteuid();
    QSet<quint64> inodes;
    for (const Escuta& e : escutas) inodes.insert(e.inode);
    o.pid = DonoDoSocket(inodes);
    // The owner is already filled in at this point, so the description can still name the user
    // when the process stays unknown.
    if (!o.pid) return o;
    o.programa = QString::fromLocal8Bit(LeArquivo(QStringLiteral("/proc/%1/comm").arg(o.pid)).trimmed());
    // The kernel separates the arguments with zero bytes, so a folder name with spaces stays
    // whole. The prefix "--datadir=" is 10 characters long.
    for (const QByteArray& a : LeArquivo(QStringLiteral("/proc/%1/cmdline").arg(o.pid)).split('\0'))
        if (a.startsWith("--datadir=")) o.pastaDados = QFile::decodeName(a.mid(10));
    return o;
}

QString DescreveOcupantePorta(const OcupantePorta& o) {
    if (!o.emEscuta) return QStringLiteral("por outro programa");
    if (!o.pid)
        return o.desteUsuario
                   ? QStringLiteral("por um programa deste usuário (não consegui ver qual)")
                   : QStringLiteral("por um programa do usuário %1 (não tenho permissão para ver qual)").arg(o.usuario);
    QStringList detalhes{QStringLiteral("processo %1").arg(o.pid)};
    // The user is named only when it is someone else, as a process of one's own needs no such
    // hint.
    if (!o.desteUsuario) detalhes << QStringLiteral("do usuário %1").arg(o.usuario);
    if (!o.pastaDados.isEmpty()) detalhes << QStringLiteral("dados em %1").arg(o.pastaDados);
    return QStringLiteral("pelo programa %1 (%2)")
        .arg(o.programa.isEmpty() ? QStringLiteral("sem nome") : o.programa, detalhes.join(QStringLiteral(", ")));
}
