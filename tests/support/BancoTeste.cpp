/*
 * Runs SQL on the test server through the MySQL C API, apart from the program's own connection
 * class. Each call opens a connection, uses it and closes it again, so no session state
 * (variables, open transactions) carries over from one call to the next. A temporary database is
 * built on the same calls: created in the constructor and dropped in the destructor.
 */
#include "support/BancoTeste.h"

#include "platform/db/Conexao.h"

#include <mysql.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <QDateTime>
#include <stdexcept>

// Read from the environment at each call; a default applies only when the variable is not set.
EnderecoServidorTeste ServidorTeste() {
    EnderecoServidorTeste e;
    e.host = qEnvironmentVariable("ZELVAR_TEST_HOST", QStringLiteral("127.0.0.1"));
    e.port = qEnvironmentVariable("ZELVAR_TEST_PORT", QStringLiteral("3306")).toUInt();
    e.usuario = qEnvironmentVariable("ZELVAR_TEST_USER", QStringLiteral("root"));
    e.senha = qEnvironmentVariable("ZELVAR_TEST_PASSWORD");
    e.socket = qEnvironmentVariable("ZELVAR_TEST_SOCKET");
    return e;
}

namespace {

// The caller owns the handle returned and must close it. An empty name connects without a default
// database, which is needed to create or drop one.
MYSQL* conecta(const QString& banco) {
    const auto e = ServidorTeste();
    MYSQL* m = mysql_init(nullptr);
    unsigned timeout = 5;
    mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray h = e.host.toUtf8(), u = e.usuario.toUtf8(), s = e.senha.toUtf8(),
                     b = banco.toUtf8();
    if (!mysql_real_connect(m, h.constData(), u.constData(), s.constData(),
                            banco.isEmpty() ? nullptr : b.constData(), e.port, nullptr,
                            CLIENT_MULTI_STATEMENTS)) {
        // The message belongs to the handle, so it is copied before the close frees it.
        const std::string erro = mysql_error(m);
        mysql_close(m);
        throw std::runtime_error("test server: " + erro);
    }
    return m;
}

void executaEm(MYSQL* m, const QString& sql) {
    // Written behind the program's connections: what they keep between
    // statements (column lists, a unit's company row) must be read again.
    Conexao::avisaMudancaExterna();
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(m, q.constData(), q.size()) != 0)
        throw std::runtime_error(std::string(mysql_error(m)) + " in: " + q.toStdString());
    // drain every result of a multi-statement text
    do {
        // Unread results would make the next command on this connection fail as out of sync.
        if (MYSQL_RES* r = mysql_store_result(m)) mysql_free_result(r);
    } while (mysql_next_result(m) == 0);
}

} // namespace

bool ServidorTesteExigido() { return qEnvironmentVariableIntValue("ZELVAR_TEST_REQUIRE_DB") != 0; }

bool ServidorTesteDisponivel() {
    // -1 means not tried yet. The first outcome holds for the whole process, so an unreachable
    // server costs one connection timeout and not one per test.
    static int disponivel = -1;
    if (disponivel < 0) {
        try {
            mysql_close(conecta(QString()));
            disponivel = 1;
        } catch (...) {
            disponivel = 0;
        }
    }
    return disponivel == 1;
}

void ExecutaNoServidorTeste(const QString& sql, const QString& banco) {
    MYSQL* m = conecta(banco);
    try {
        executaEm(m, sql);
    } catch (...) {
        mysql_close(m);
        throw;
    }
    mysql_close(m);
}

QStringList ConsultaNoServidorTeste(const QString& sql, const QString& banco) {
    MYSQL* m = conecta(banco);
    QStringList out;
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(m, q.constData(), q.size()) != 0) {
        const std::string erro = mysql_error(m);
        mysql_close(m);
        throw std::runtime_error(erro + " in: " + q.toStdString());
    }
    if (MYSQL_RES* r = mysql_store_result(m)) {
        while (MYSQL_ROW row = mysql_fetch_row(r)) {
            unsigned long* len = mysql_fetch_lengths(r);
            // SQL NULL becomes a null QString, while an empty text stays empty but not null. The
            // length comes from the server, so a zero byte does not cut the value.
            out << (row[0] ? QString::fromUtf8(row[0], int(len[0])) : QString());
        }
        mysql_free_result(r);
    }
    mysql_close(m);
    return out;
}

BancoTemporario::BancoTemporario(const QString& prefixo) {
    // Gives names such as zt_12345678_4021: milliseconds modulo 100000000, which repeat after
    // about 28 hours, and a random number below a million to part runs that start together.
    nome_ = QStringLiteral("%1_%2_%3")
                .arg(prefixo.toLower())
                .arg(QDateTime::currentMSecsSinceEpoch() % 100000000)
                .arg(QRandomGenerator::global()->bounded(1000000));
    ExecutaNoServidorTeste(QStringLiteral("create database `%1` character set utf8mb4").arg(nome_));
}

BancoTemporario::~BancoTemporario() {
    // An exception leaving a destructor would end the program, so a failed drop is swallowed.
    try {
        ExecutaNoServidorTeste(QStringLiteral("drop database if exists `%1`").arg(nome_));
    } catch (...) {
    }
}
