#pragma once
// The table engine: every table of the program is declared as an ordered list
// of columns (name, type, size) and handed to CriaTabela, which creates the
// table when it is missing or brings the existing one up to the declaration.
//
//   DefineCampo("Recno", "int", "", "S");
//   DefineCampo("Empresa", "varchar", "15");
//   CriaTabela("local", "ajustea0");
//   CriaIndice("local", "ajustea0", "Codigo", nullptr, "codigo");
//
// What the engine does with a declaration:
//  - a missing table is created with every declared column in one statement,
//    `recno` as its auto-increment primary key, ENGINE=InnoDB;
//  - on an existing table all changes go in one ALTER: missing columns added,
//    character columns whose length differs resized (wider or narrower), text
//    columns declared blob/longblob/text changed, undeclared columns dropped
//    when FormProceda->LimparFields is "S", and a `recno` that is not an
//    auto-increment key repaired (renumbered when it holds 0, null or
//    repeated values).  Numeric, date and double columns are never changed
//    for their size: "int(2)" or "double(16,4)" over what the server holds
//    would otherwise change the table on every run.  A current table gets no
//    statement at all.
//  - the structure is read from information_schema, never from the data.
//  - an index key longer than the storage engine allows (3072 bytes InnoDB,
//    1000 MyISAM; 4 bytes a character under utf8mb4) indexes a prefix of its
//    character columns.  Tables already MyISAM in an old database stay so.
//
// Database kinds (first argument, any letter case): "rede" (or the value of
// BaseRede) = the shared database on FormProceda->ZelvarRede, "local" =
// ZelvarLocal, "tmp" = the scratch database on Tmp, "tmprede" = TmpRede.
// "temporary" and any other kind use the connection given to CriaIndice.
//
// The declaration buffer is global and is emptied whenever CriaTabela ends,
// whatever way it ends.

#include <QString>
#include <QStringList>
#include <vector>

class Conexao;

// The one storage engine of new tables.
inline constexpr const char* MotorArmazenamento = "InnoDB";

struct ColunaDeclarada {
    QString nome;     // lower case
    QString tipo;     // lower case: int, varchar, double, date, blob ...
    QString tamanho;  // "15", "16,4" or empty
};

struct IndiceDeclarado {
    QString nome;     // index name (for a primary key: the key's column list)
    QString colunas;  // comma-separated columns, or "primary"
    // The columns together name one row.  An existing table gets the index
    // only once it holds no repeated values: until then every pass lists the
    // repeats in the activity log ("Indice Unico Duplicados") and leaves them
    // (and the index) for the user to sort out.
    bool unico = false;
};

// Parses "Recno int, Empresa varchar(15), Valor double(16,4), obs longblob"
// (backticks allowed) into columns.  Throws std::invalid_argument on a
// malformed item, since declarations are program text.
std::vector<ColunaDeclarada> Colunas(const QString& texto);

// --- the buffer ---------------------------------------------------------------
// Appends a column; with reset exactly "S" the buffer is cleared first.
void DefineCampo(const QString& nome, const QString& tipo, const QString& tamanho = QString(),
                 const QString& reset = QString());
void LimpaCampos();
const std::vector<ColunaDeclarada>& CamposDefinidos();

// --- creating and altering ----------------------------------------------------
// Creates or alters the table from the buffer; empties the buffer.  False
// when the creation or the alteration failed (reported and logged).
bool CriaTabela(const QString& tipo, const QString& tabela);
// The same from a declaration held as data, indexes included: a new table
// gets them in its CREATE, an existing one in its single ALTER.
bool CriaTabelaDeclarada(const QString& tipo, const QString& tabela,
                         const std::vector<ColunaDeclarada>& colunas,
                         const std::vector<IndiceDeclarado>& indices = {});
// Adds an index (columns "primary": the primary key on nomeIndice) unless an
// index of that name (or a primary key) exists.  Failures are logged; false
// when the index is not there (or the table is not).
[[nodiscard]] bool CriaIndice(const QString& tipo, const QString& tabela, const QString& nomeIndice, Conexao* conexao,
                              const QString& colunas);

// While one lives, the engine reads each database's structure once (three
// queries) and then only re-reads the tables it changes itself.  For passes
// over many declarations; statements that change tables outside the engine
// during its life are not seen.
class PassagemEstrutura {
public:
    PassagemEstrutura();
    ~PassagemEstrutura();
    PassagemEstrutura(const PassagemEstrutura&) = delete;
    PassagemEstrutura& operator=(const PassagemEstrutura&) = delete;
};

// --- structure look-ups (information_schema) -----------------------------------
// The connection's database as a quoted literal, for information_schema
// conditions (a literal lets the server look at that schema alone).
QString EsquemaSql(const Conexao& conexao);
// The connection of a database kind; nullptr for a kind that names none.
Conexao* ConexaoDoTipo(const QString& tipo);
bool ExisteTabelaBanco(Conexao& conexao, const QString& tabela);
bool ExisteColuna(Conexao& conexao, const QString& tabela, const QString& coluna);
// True when the column's type begins with the prefix ("varchar").
bool CampoDoTipo(Conexao& conexao, const QString& tabela, const QString& coluna,
                 const QString& prefixo);
// " nome , empresa , valor " style: each lower-cased name with a blank on both
// sides, joined by ",".  Empty when the table is missing.
QString ColunasTabela(const QString& tabela, const QString& tipo);
// True only when the table can be read and holds no row (an unreadable table
// counts as not empty, so that no first row is written over a failure).
bool TabelaSemLinhas(Conexao& conexao, const QString& tabela);
