#pragma once
// The test server that scripts/test starts, and databases of one's own on it.
// Every test that touches the database creates what it needs in a database
// named for it and drops it at the end.

#include <QString>
#include <QStringList>

struct EnderecoServidorTeste {
    QString host;
    unsigned port = 3306;
    QString usuario;
    QString senha;
    QString socket;
};

// From ZELVAR_TEST_* (set by scripts/test).
EnderecoServidorTeste ServidorTeste();
bool ServidorTesteDisponivel();

// Runs statements on the test server outside any code under test (setup and
// checks).  Throws std::runtime_error with the server's message on failure.
void ExecutaNoServidorTeste(const QString& sql, const QString& banco = QString());
// First column of every row.
QStringList ConsultaNoServidorTeste(const QString& sql, const QString& banco = QString());

// A database that lives as long as the object: created empty with a unique
// name beginning with the prefix, dropped in the destructor.
class BancoTemporario {
public:
    explicit BancoTemporario(const QString& prefixo = QStringLiteral("zt"));
    ~BancoTemporario();
    BancoTemporario(const BancoTemporario&) = delete;
    BancoTemporario& operator=(const BancoTemporario&) = delete;
    const QString& nome() const { return nome_; }
    void executa(const QString& sql) const { ExecutaNoServidorTeste(sql, nome_); }
    QStringList consulta(const QString& sql) const { return ConsultaNoServidorTeste(sql, nome_); }

private:
    QString nome_;
};

// True when the run requires the test server (scripts/test sets
// ZELVAR_TEST_REQUIRE_DB=1): a server that cannot be reached then fails the
// database tests instead of letting them skip unseen.
bool ServidorTesteExigido();

// GTEST_SKIP() unless the test server is reachable; a failure instead when
// the run requires it.
#define REQUER_SERVIDOR_TESTE()                                                                   \
    do {                                                                                          \
        if (!ServidorTesteDisponivel()) {                                                         \
            if (ServidorTesteExigido()) FAIL() << "test server required but not reachable";       \
            GTEST_SKIP() << "no test server (scripts/test)";                                      \
        }                                                                                         \
    } while (0)
