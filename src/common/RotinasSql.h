#pragma once
// Small routines around the query layer that every screen uses: filling
// combo boxes, lists and check lists from a column, summing a column, the
// columns two tables share, copying records into a table, closing datasets,
// names for scratch tables and the F3 search windows.

#include <QString>
#include <QStringList>

class Conexao;
class Consulta;
struct ErroBanco;
class QWidget;

// The connection of a database kind, compared in lower case: "tmp" Tmp,
// "tmprede" TmpRede, "local" ZelvarLocal, "captura" ZelvarCaptura, anything
// else ZelvarRede.
Conexao& ConexaoPorTipo(const QString& tipo);

// The record ClonaRegistro inserted last (its recno).
inline QString RecnoClonado;

// "select sum(expressao) from tabela condicao" on the connection of the kind
// ("temporary": `conexao`).  No row or NULL gives 0.  Opened once, without
// repair: a failure gives 0 and, when `erro` is given, the server's error.
double SomaCampo(const QString& tabela, const QString& expressao, const QString& condicao,
                 const QString& tipoBanco, Conexao* conexao = nullptr, ErroBanco* erro = nullptr);
// Sums a field over the rows of a dataset (opened when closed), showing the
// progress window when a title is given; leaves it at its first row.
double SomaCampoDataSet(Consulta& dados, const QString& campo, const QString& filtro = QString(),
                        const QString& tituloProgresso = QString());

// The columns of the source table (recno excepted) that the target table
// also has, lower case, each as " name ", joined by ",".
QString ListaCamposTabela(const QString& tabelaDestino, const QString& tabelaOrigem, const QString& tipoDestino,
                          const QString& tipoOrigem);

// Copies the current record (modo "1") or every record (modo empty) of the
// source into the table; coluna1/coluna2 receive valor1/valor2 instead of the
// source's value.  Modo "1" leaves the new recno in RecnoClonado.  With
// `atualiza` "update" an empty record is inserted and then filled column by
// column (the customer desk's clone).  False when a row or a column could
// not be written (the dataset or the executor reported it).
bool ClonaRegistro(Consulta& origem, Conexao& conexao, const QString& tabela, const QString& coluna1,
                   const QString& valor1, const QString& coluna2, const QString& valor2, const QString& modo,
                   const QString& atualiza = QString());

// Closes and deletes the datasets given (heap objects the caller owned).
void FechaLibera(Consulta* dados, Consulta* segundo = nullptr, Consulta* terceiro = nullptr);

// A fresh scratch-table name, "tmp" + user id + "g" + 7 digits, with any
// table of that name dropped from the shared database.
QString NomeTabelaTmp();

// Runs the statements on the connection as one unit, each journalled for
// replication (held until the unit commits).  On a failure everything is
// rolled back and the failure logged after the rollback ("Executa Sql Rede",
// the statement and the server's text, which `erro` receives); no message
// is shown, so the caller tells it once the unit is over.
bool ExecutaEmTransacao(Conexao& conexao, const QStringList& comandos, QString* erro = nullptr);
