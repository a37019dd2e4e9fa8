#pragma once
// Whatever a test leaves, no private server of its program folder stays
// running: the server its pid file names is stopped (SIGTERM, a clean
// shutdown) and waited for when the guard goes.

#include <QFile>
#include <QString>
#include <QThread>

#include <csignal>
#include <sys/types.h>

struct SemServidorNaSaida {
    QString pasta;
    ~SemServidorNaSaida() {
        QFile f(pasta + QStringLiteral("/mysql/mysqld.pid"));
        if (!f.open(QIODevice::ReadOnly)) return;
        const pid_t pid = pid_t(f.readAll().trimmed().toLongLong());
        // Only the server of this folder: a stale pid file may name anyone.
        QFile linha(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (pid <= 0 || !linha.open(QIODevice::ReadOnly) || !linha.readAll().contains(QFile::encodeName(pasta)) ||
            ::kill(pid, SIGTERM) != 0)
            return;
        for (int i = 0; i < 600 && ::kill(pid, 0) == 0 && QFile::exists(f.fileName()); ++i) QThread::msleep(100);
    }
};
