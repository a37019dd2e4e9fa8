#pragma once
// For tests that start private servers of program folders of their own.

#include "platform/sys/Caminhos.h"

#include <QFile>
#include <QString>
#include <QThread>

#include <csignal>
#include <sys/types.h>

// Skips the test on a machine without the server programs.
#define REQUER_MARIADB()                                                                   \
    do {                                                                                   \
        if (LocalizaPrograma(QStringLiteral("mariadbd")).isEmpty() ||                      \
            LocalizaPrograma(QStringLiteral("mariadb-install-db")).isEmpty())              \
            GTEST_SKIP() << "mariadb-server not installed";                                \
    } while (0)

// Whatever a test leaves, no private server of its program folder stays
// running: the server its pid file names is stopped (SIGTERM, a clean
// shutdown) and waited for when the guard goes.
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
