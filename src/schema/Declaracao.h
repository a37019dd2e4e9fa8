#pragma once
// A table declared as data: its name, where it lives, its columns, its
// indexes, the rows a new (empty) table receives and the repairs run on every
// declaration.  ExecutaDeclaracao hands it to the table engine and then runs
// the seeds and repairs; running it on a current table sends no DDL.
//
// Schema files declare their tables this way and register them in the
// catalogue under the name the table registry knows them by:
//
//   void RegistraEsquemaVendas() {
//       auto d = DeclaracaoRede("vendedor", "Recno int, Nome varchar(40), ...",
//                               {IndiceDe("vendedornome", "nome")});
//       d.sementes << QStringLiteral("insert into {t} (nome) values ('ADMINISTRADOR')");
//       RegistraDeclaracao(std::move(d));
//   }
//
// and add their registration function to RegistraEsquemas() (Esquemas.cpp).
// In seeds and repairs "{t}" stands for the table's actual name (with the
// machine number for per-machine tables).  Seeds and repairs run on the
// table's own connection without the replication journal; a failure is
// logged and the next statement runs.  They repair data whenever the table
// is declared (a new version of the program, a table found missing), so a
// failed one runs again then: the declaration's answer is the table's.

#include "schema/MotorTabelas.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

class QDate;

struct DeclaracaoTabela {
    // Registry name: "vendedor", "loc\ajuste", "tmp\venda"; a table in no
    // registry list still takes a key so that it can be run by name.
    QString chave;
    QString tabela;          // table name (the base name of a per-machine table)
    QString tipo;            // "rede", "local" or "tmp" (see MotorTabelas.h)
    bool porMaquina = false; // the table is tabela + NumeroMaquina
    std::vector<ColunaDeclarada> colunas;
    std::vector<IndiceDeclarado> indices;
    QStringList sementes;    // run, in order, only when the table is empty
    QStringList reparos;     // run, in order, every time
    // Further work after the seeds and repairs; gets the table's actual name.
    // False when a statement of it failed (logged by its executor).
    std::function<bool(const QString& tabela)> depois;

    // The table's actual name now: tabela, + NumeroMaquina when per machine.
    QString nomeAtual() const;
};

// Runs a declaration; nomeTabela overrides its actual name (a per-machine
// table declared under an old or another name).  False when the engine failed
// (the table is not as declared); a seed, repair or later step that failed is
// logged and runs again at the next declaration of the table.
[[nodiscard]] bool ExecutaDeclaracao(const DeclaracaoTabela& d, const QString& nomeTabela = QString());

// --- the catalogue: registry name → declaration ---------------------------------
// A data declaration; replaces an earlier one of the same key.
void RegistraDeclaracao(DeclaracaoTabela d);
// A declaration written as code (it calls the engine itself); it answers
// false when something of it failed (logged by the engine or its executors).
void RegistraFuncaoDeclaracao(const QString& chave, std::function<bool()> funcao);
// Runs the declaration registered under the key (exact key); false when the
// catalogue has none.  What failed in the run is logged; a statement on a
// table still missing reports it.
bool ExecutaDeclaracaoRegistrada(const QString& chave);
bool DeclaracaoRegistrada(const QString& chave);
// The data declaration of a key, or nullptr (code declarations have none).
const DeclaracaoTabela* BuscaDeclaracao(const QString& chave);
// Every key in the catalogue (for tests and the benchmark).
QStringList ChavesRegistradas();

// --- helpers the schema files share -----------------------------------------------
// The shared database's connection (FormProceda->ZelvarRede) and this
// machine's local one (FormProceda->ZelvarLocal).
Conexao& ConexaoZelvarRede();
Conexao& ConexaoZelvarLocal();
// The server's date as the global state holds it; the machine's date before
// the first read of the server's clock.
QDate DataCorrente();

IndiceDeclarado IndiceDe(const char* nome, const char* colunas);
// A unique index (see IndiceDeclarado::unico).
IndiceDeclarado IndiceUnicoDe(const char* nome, const char* colunas);
// One insert of a single-column row per value, in order, each value quoted:
// SementesDe("descricao", {"Casa", "Fazenda"}).  UTF-8 values.
QStringList SementesDe(const char* coluna, std::initializer_list<const char*> valores);
// A table of the shared database, keyed by its name in lower case.
DeclaracaoTabela DeclaracaoRede(const char* tabela, const char* colunas, std::vector<IndiceDeclarado> indices = {});
// A table of the local database, keyed by its name in lower case.
DeclaracaoTabela DeclaracaoLocal(const char* tabela, const char* colunas, std::vector<IndiceDeclarado> indices = {});
// A table of the scratch database, keyed "tmp\" + its name in lower case (the
// registry's scratch names).  Never journalled: its rows are throw-away.
DeclaracaoTabela DeclaracaoTmp(const char* tabela, const char* colunas, std::vector<IndiceDeclarado> indices = {});
// The declaration of a key in a schema file's own list; a key the list lacks
// is a program error (std::logic_error).
const DeclaracaoTabela& DeclaracaoDaLista(const std::vector<DeclaracaoTabela>& lista, const char* chave);
// The same in a list being built, to add seeds, repairs or later steps.
DeclaracaoTabela& DeclaracaoDaLista(std::vector<DeclaracaoTabela>& lista, const char* chave);
// Runs the declaration of a key in a schema file's own list (nothing without
// a global-state form or when the list lacks the key); ExecutaDeclaracao's
// answer, true when nothing ran.
[[nodiscard]] bool ExecutaDaLista(const std::vector<DeclaracaoTabela>& lista, const char* chave);
