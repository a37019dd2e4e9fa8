#pragma once
// The writing rules of the customer register (table `cliente`): what typed
// values become, the checks of a save in their order, the write with its
// rename cascade, and the deletion with its guards.  No widgets: the screen
// asks its questions first and calls these.
//
// `Fantasia` is the key other tables store, so it must stay unique and a
// rename must reach every table that holds it.  Both rest on one server lock
// (BloqueioCliente) held around one transaction: the uniqueness checks, the
// new `id_Cliente`, the row and every rewritten table stand or fall together,
// and no other workstation checks a name between this one's check and its
// commit.

#include "customers/Cadastro.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class Conexao;
class Consulta;

// The server lock under which customers are checked and written; the
// prospect conversion takes the same one.
inline const QString BloqueioCliente = QStringLiteral("zelvar.cliente");

// How a filled payment form is checked (exists, active, usable in sales;
// the routine tells the user why not).  Set by the program at start-up;
// unset, every payment form passes.
inline std::function<bool(const QString& descricao)> ValidaFormaPagamentoGancho;

// The CNPJ look-up at the tax authority's site: fills the company's names
// and address into the record (CNPJ, dataset, kind "cliente").  Set by the
// area that owns the look-up form; unset, nothing is looked up.
class Consulta;
inline std::function<void(const QString& cnpj, Consulta& dados, const QString& tipo)> ConsultarCnpjGancho;

// ---- typed values ---------------------------------------------------------------------------

// A typed customer code as stored: empty clears it; a whole number is
// zero-filled to 10 digits; anything else in upper case.
QString CodigoCliente(const QString& texto);
// The due day: empty is accepted (clears it), else 1 to 31.
bool VencimentoValido(const QString& texto);
// The price level: "0" to "4" (false otherwise); "0" is stored empty.
bool PrecoClienteValido(const QString& texto, QString* guardado = nullptr);
// A participant code: blank, or a positive whole number.
bool CodigoParticipanteValido(const QString& texto);
// "dd/mm" of a birth date; empty for an invalid date.
QString AniversarioCliente(const QDate& nascimento);
// Whether the digits of a CPF or CNPJ text make a number other than zero.
bool DocumentoPreenchido(const QString& texto);
// A typed date box: a text starting with a blank clears it; true with the
// date (invalid for clear) when it is one; false when it is no date.
bool LeDataCliente(const QString& texto, QDate* data);

// The customer (other than recno) holding the value in the column, by
// `Fantasia`; empty when none.  Columns: fantasia, cpf, cgc, email, codigo.
QString ClienteComValor(Conexao& conexao, const QString& coluna, const QString& valor, qint64 recno);

// A typed CPF (`coluna` "cpf") or CNPJ ("cgc"): in a Brazilian installation
// a number other than zero must have right check digits; then another
// customer holding it is looked for.  Nothing is tested for an empty or
// all-zero number, nor outside Brazil.
struct DocumentoCliente {
    bool testado = false;
    bool digitoValido = true;
    QString outroCliente;  // the `Fantasia` of another customer with it
};
DocumentoCliente ConfereDocumentoCliente(Conexao& conexao, const QString& coluna, const QString& valor, qint64 recno);

// The address of a CEP in table `cep`.
struct EnderecoCep {
    bool encontrado = false;
    QString bairro, tipoLogradouro, logradouro, uf, cidade;
};
EnderecoCep ProcuraCep(Conexao& conexao, const QString& cep);
// A found CEP's district and street kind join their pick tables when
// missing there.
void RegistraBairroLogradouro(Conexao& conexao, const EnderecoCep& endereco);
// The UF of a state name and the state name of a UF (table `estado`); empty
// when not found.
QString UfDoEstado(Conexao& conexao, const QString& estado);
QString EstadoDaUf(Conexao& conexao, const QString& uf);

// ---- the save -----------------------------------------------------------------------------------

// The register pattern's refusal and row texts (customers/Cadastro.h).
using RecusaCliente = RecusaCadastro;
using LinhaCliente = LinhaCadastro;
inline RecusaCliente MontaRecusaCliente(const QString& texto, const QString& aba = QString(),
                                        const QString& controle = QString(), const QString& coluna = QString(),
                                        const QString& tipo = QStringLiteral("OK")) {
    return MontaRecusa(texto, aba, controle, coluna, tipo);
}
inline LinhaCliente LinhaDoCliente(const Consulta& dados) { return LinhaDoRegistro(dados); }

// The save's rules in their order, on the row's texts.  `recno` 0 for a new
// row.  `layoutRestaurante`: the restaurant layout tab is shown.
// `pergunta` asks the e-mail alert's question (true for "SIM").
RecusaCliente ConfereCliente(Conexao& conexao, const LinhaCliente& linha, qint64 recno, bool layoutRestaurante,
                             const std::function<bool(const QString&)>& pergunta);
// The uniqueness rules alone (trade name, CPF and CNPJ unless repeats are
// allowed, e-mail unless allowed, code): run again under the lock.
RecusaCliente ConfereUnicidadeCliente(Conexao& conexao, const LinhaCliente& linha, qint64 recno);

// The texts of the record when its edit began (cleared for a new one).
struct ClienteAnterior {
    QString fantasia, limite, vencimento;
    // Every column's text when the edit began: a column another station
    // changed meanwhile and this edit did not touch keeps that change.
    QHash<QString, QString> inicio;
};

struct ClienteGravado {
    bool gravado = false;
    qint64 recno = 0;
    RecusaCliente recusa;   // refused by a rule under the lock
    QString erro;           // the server's message of a failed write, for the log
    QString motivo;         // why, for the person
    QString comandoFalho;   // the statement that failed
    bool renomeado = false; // the cascade ran
    // Activity-log lines (operation, detail) for a committed save.
    std::vector<std::pair<QString, QString>> registros;
};

// The write: under the lock and in one transaction, the uniqueness rules
// again, the new customer's `id_Cliente` (kept when free, else highest + 1),
// the participant code, `Atualizado` and `Aniversario`, the insert of the
// row or the update of its changed columns, and the rename cascade from
// `anterior.fantasia`.  Nothing is shown or logged (safe on a connection of
// another thread); a failure leaves every table as it was.
ClienteGravado GravaClienteEm(Consulta& dados, const ClienteAnterior& anterior,
                              const std::function<void(const QString&)>& aviso = {});
// The same on the register's connection, then the log: the save's lines when
// committed, one line about the failure after a rollback.
ClienteGravado GravaCliente(Consulta& dados, const ClienteAnterior& anterior,
                            const std::function<void(const QString&)>& aviso = {});

// The rename cascade's statements from `antigo` to `novo` (table, banner,
// statement), in their order; only tables that hold rows and have the
// column the step rewrites (a module's table this installation keeps
// without it).  Empty when a name is blank or both are equal.
std::vector<ComandoCascata> ComandosRenomeiaCliente(Conexao& conexao, const QString& antigo, const QString& novo);

// ---- deletion -----------------------------------------------------------------------------------

// The refusal of deleting the customer (message without the nickname),
// empty when it may go: filiation, optician records, sales and service
// orders, payables and receivables of kinds 1 to 6.
QString RecusaExclusaoCliente(Conexao& conexao, qint64 recno);
// The refusals again, then the support contracts and the row, in one
// transaction.  Empty when deleted; else the refusal or the error.
QString ExcluiCliente(Conexao& conexao, qint64 recno);
