#pragma once
// A workstation killed in the middle of its work: this test program runs
// again as a child process that does the work on the parent's database and
// is killed (SIGKILL, nothing of it gets to clean up) at a chosen statement.
//
// Child:   ParadaNoComando parada(conexao, n);  … the work …
//          then print "feito <parada.contados()>"
// Parent:  IniciaFilhoTeste(filho, "Suite.DISABLED_Caso", {{"VAR", valor}});
//          LeFilhoAte(filho, {"pronto", "feito"}); MataFilho(filho); …

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <functional>
#include <initializer_list>
#include <sys/types.h>
#include <utility>
#include <vector>

class Conexao;

// In the child: counts the statements the connection sends from its first
// transaction on; at the `parada`-th it prints "pronto" and waits, never
// returning, to be killed.  The count stops when the guard goes.
class ParadaNoComando {
public:
    ParadaNoComando(Conexao& conexao, int parada);
    ~ParadaNoComando();
    ParadaNoComando(const ParadaNoComando&) = delete;
    ParadaNoComando& operator=(const ParadaNoComando&) = delete;
    int contados() const { return contados_; }

private:
    Conexao& conexao_;
    int parada_;
    int contados_ = 0;
    bool contando_ = false;
};

// Starts this test program as a child that runs only the test `teste`
// (disabled ones too), with the environment entries added; the child runs
// its test whatever shard this run is, and its errors go to ours.
void IniciaFilhoTeste(QProcess& filho, const QString& teste,
                      const std::vector<std::pair<QString, QString>>& ambiente);
// The child's output until it holds one of the words, or the child stays
// silent for a minute.
QByteArray LeFilhoAte(QProcess& filho, std::initializer_list<const char*> palavras);
// Kills a child still running (a pid of 0 would hit our own process group)
// and waits for it.
void MataFilho(QProcess& filho);
// Waits (5 s at most) until the server has noticed the dead link and rolled
// back every open transaction; `valor` reads one value on the parent's side.
void EsperaTransacoesDesfeitas(const std::function<QString(const QString& sql)>& valor);
// fork() for a test that kills its child: waits for Qt's pool threads to
// end and flushes stdout/stderr first.  Pool threads do not survive fork: a
// child that paints (smooth scaling uses them) would wait on them forever; a
// thread still ending leaves the child the locks it holds; and output still
// buffered would be written twice, once by each process.
pid_t BifurcaSemPiscina();
