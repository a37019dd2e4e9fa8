#pragma once
// What the database tests share: the program's connections pointed at
// throw-away databases of the test server, a global-state form of the test's
// own, and the test server standing in for the local server of a program
// folder.  Each suite's fixture builds on these and adds its own needs.

#include "support/ApresentadorRoteirizado.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

#include <QString>
#include <initializer_list>
#include <memory>

class Conexao;
class TFormProceda;

// Thrown by the process-end hook of the fixtures that install one: the
// routine's "end the program now" becomes an exception the test can expect.
struct ProcessoEncerrado {
    int codigo;
};

// Points a connection (or several) at a database of the test server, with a
// five-second connection time limit.
void ApontaServidorTeste(Conexao& c, const QString& banco);
void ApontaServidorTeste(std::initializer_list<Conexao*> conexoes, const QString& banco);

// The local server of the program folder is the test server (its address,
// port and account), the machine "caixa1" at 192.168.1.20 in the role "UNICO".
void ServidorLocalNoServidorTeste();
// Puts back the built-in local address, port 3306, no machine identity and
// the account root without a password.
void RestauraServidorLocalPadrao();

// One throw-away database (named from the prefix) and a global-state form of
// the test's own, FormProceda while the test runs (the form before is put
// back), whose shared, local and scratch connections (and the capture one,
// when asked) point at that database; the shared one is connected.  Skips
// without a test server.  Derived fixtures call SetUp first and stop when it
// skipped or failed (preparado() false).
class AmbienteBanco : public ::testing::Test {
protected:
    explicit AmbienteBanco(QString prefixo, bool comCaptura = false);
    ~AmbienteBanco() override;

    void SetUp() override;
    void TearDown() override;

    bool preparado() const { return proceda_ && !IsSkipped() && !HasFatalFailure(); }
    BancoTemporario& banco() { return *banco_; }
    TFormProceda& proceda() { return *proceda_; }
    Conexao& rede();
    Conexao& local();
    Conexao& tmp();

    ApresentadorRoteirizado apresentador_;

private:
    QString prefixo_;
    bool comCaptura_;
    std::unique_ptr<BancoTemporario> banco_;
    std::unique_ptr<TFormProceda> proceda_;
    TFormProceda* anterior_ = nullptr;
};
