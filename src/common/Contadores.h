#pragma once
// Document numbers and free codes.
//
// ProximoNumero hands out the number of every kind of document ("VN-00000123/24",
// "000123" for an NF-e ...).  The counter of each kind lives in the single row
// of `contador`, or, with the option numeracaomultiempresa, in the company's
// row of `empresa`.  The counter is taken with one atomic statement
// (UPDATE ... SET x = LAST_INSERT_ID(next x)), so two workstations asking at
// the same moment always get different numbers; a number a saved document
// already carries is skipped.  The search for a free number is bounded: after
// LimitePassagensContador taken numbers in a row the user is told and an
// empty text comes back.
//
// Every routine takes the connection to work on; none given means the shared
// connection FormProceda->ZelvarRede.  A thread passes its own.

#include <QString>
#include <QtGlobal>
#include <functional>

class Conexao;

// The last number ProximoNumero gave on this thread (the stock adjustment
// screen reads it after asking for its numbers).
inline thread_local QString UltimoNumero;

// The network-wide option numeracaomultiempresa: counters per company.  Set
// by the per-machine configuration loader at login and when the
// configuration editor closes.
inline bool NumeracaoMultiEmpresa = false;

inline constexpr int LimitePassagensContador = 1000;

// The next number of a document kind ("VN", "NFE", "PV" ...) for the company
// and document table.  The two-digit year is that of DataHoje (the server's
// date as last read); when DataHoje was never read, the connection's server
// date.  An unknown kind is logged and gives an empty text.
QString ProximoNumero(const QString& empresa, const QString& tipo, const QString& tabela,
                      Conexao* conexao = nullptr);

// "cliente": the next customer code, 10 digits; "pet": the next pet code;
// any other table: empty.
QString ProximoCodigo(const QString& tabela, Conexao* conexao = nullptr);

// The next participant code, one sequence shared by customers (`cliente`) and
// suppliers (`fornec`).
qint64 ProximoCodigoParticipante(Conexao* conexao = nullptr);

// The proposed code when no row of the table has it in the column, else the
// column's highest value plus 1.  Only the database kind "rede" is served
// (any other gives 0).  Two workstations may still both be told the same
// code: the column's unique index decides, see GravaComCodigoLivre.
qint64 CodigoLivre(const QString& tabela, const QString& tipoBanco, const QString& coluna,
                   const QString& codigoProposto, Conexao* conexao = nullptr);

// Saves a register with a free code: asks CodigoLivre, calls `grava` with the
// code, and when the save fails on the column's unique index (another
// workstation took the code meanwhile) asks again, up to `tentativas` times.
// Returns the code saved, or 0 when every attempt failed.
qint64 GravaComCodigoLivre(const QString& tabela, const QString& coluna, const QString& codigoProposto,
                           const std::function<bool(qint64 codigo)>& grava, Conexao* conexao = nullptr,
                           int tentativas = 5);

// The highest value of a column ("recno" when blank), 0 when no row is
// selected; ordered by the column's own order.  Database kind "tmp" (Tmp),
// "local" (ZelvarLocal), anything else the shared connection or `conexao`.
// `condicao` is a complete where clause or empty.
qint64 UltimoValorCampo(const QString& tabela, const QString& tipoBanco, const QString& coluna,
                        const QString& condicao = QString(), Conexao* conexao = nullptr);
