#pragma once
// Who listens on a TCP port of this machine, read from the kernel's socket
// tables (/proc/net/tcp, /proc/net/tcp6) and the processes' open files
// (/proc/<pid>/fd): a server that cannot take its port says what holds it,
// so that the person knows which program to close.  Another user's process
// hides its files: then only that user is known.

#include <QString>

struct OcupantePorta {
    bool emEscuta = false;  // a listening socket on the port was found
    qint64 pid = 0;         // 0: the process could not be told
    QString programa;       // its name, as the process list shows it
    QString usuario;        // the login of the socket's owner (its number when it has no login)
    bool desteUsuario = false;
    QString pastaDados;  // a database server's data folder (--datadir), when it names one
};

OcupantePorta OcupanteDaPorta(unsigned porta);

// What holds the port, to follow "ocupada": "pelo programa mariadbd
// (processo 123, dados em /x/mysql/data)", "por um programa do usuário ana
// (...)", "por outro programa" when nothing could be seen.
QString DescreveOcupantePorta(const OcupantePorta& ocupante);
