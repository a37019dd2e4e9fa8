#pragma once
// The writing rules of the supplier register (table `fornec`, with its
// contacts `forneccontato` and evaluations `fornecavaliacao`), and its list:
// filter, order, search and the listing's titles.  The save, the rename
// cascade and the deletion are the register pattern of customers/Cadastro.h
// under the supplier's own lock; no widgets.
//
// Suppliers are referred to by their `Fantasia` from stock, purchase-side
// movements, payables and price quotes: the name stays unique (checked again
// under the lock) and a rename rewrites those tables in the same unit as the
// supplier row.

#include "customers/Cadastro.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class Conexao;
class Consulta;

// The server lock under which suppliers are checked and written.
inline const QString BloqueioFornecedor = QStringLiteral("zelvar.fornec");

// ---- typed values ------------------------------------------------------------------------------

// A typed date box: a day part (first two characters) that is blank or zero
// stores no date (true, invalid date); otherwise true with the date, or false
// when the text is no date.
bool LeDataFornecedor(const QString& texto, QDate* data);
// A CNPJ box counts when its trimmed text is not empty and does not begin
// with "/" (the empty mask).
bool CnpjFornecedorPreenchido(const QString& texto);
// A CPF counts when its first eight digits make a number above zero.
bool CpfFornecedorPreenchido(const QString& texto);

// The supplier (other than recno) holding the value in the column, by
// `Fantasia`; empty when none.  Columns: fantasia, cpf, cgc.
QString FornecedorComValor(Conexao& conexao, const QString& coluna, const QString& valor, qint64 recno);

// A typed CPF or CNPJ (`coluna` "cpf" or "cgc") in a Brazilian installation:
// its check digits, then another supplier holding it.
struct DocumentoFornecedor {
    bool testado = false;
    bool digitoValido = true;
    QString outro;  // the `Fantasia` and, for a CNPJ, " - " and `Nome` of another supplier with it
};
DocumentoFornecedor ConfereDocumentoFornecedor(Conexao& conexao, const QString& coluna, const QString& valor, qint64 recno);

// ---- the save ------------------------------------------------------------------------------------

// Where a refusal points: the screen maps these to its controls.
inline const QString AbaComplementoFornecedor = QStringLiteral("Complemento");

// The supplier's save rules in their order, on the row's texts (`recno` 0 for
// a new row).  The first failing rule is the one returned.  `pergunta` asks
// the duplicated-CNPJ question (true for "SIM"); `validaEmail` and
// `confereEmail` are the shared e-mail checks (unset: every address passes);
// `colunaEmpresaVisivel`: the list shows the company column.
struct ChecagemFornecedor {
    std::function<bool(const QString&)> pergunta;
    std::function<bool(const QString&)> validaEmail;
    std::function<bool(const QString& rotulo, const QString& endereco)> confereEmail;
    bool colunaEmpresaVisivel = true;
};
RecusaCadastro ConfereFornecedor(Conexao& conexao, const LinhaCadastro& linha, qint64 recno, const ChecagemFornecedor& checagem);
// The uniqueness rules alone (trade name, CPF): run again under the lock.
RecusaCadastro ConfereUnicidadeFornecedor(Conexao& conexao, const LinhaCadastro& linha, qint64 recno);
// A contact's and an evaluation's save rules.
RecusaCadastro ConfereContatoFornecedor(const LinhaCadastro& linha);
RecusaCadastro ConfereAvaliacaoFornecedor(const LinhaCadastro& linha);

// The rename cascade from `antigo` to `novo`: stock, purchase-side movements
// and their history (kinds 2, 9, 4, 8), payables and their history (kinds 1
// and 3), price quotes; only tables the database has with the column the
// step rewrites.  Empty when a name is blank or both are equal once
// upper-cased.
std::vector<ComandoCascata> ComandosRenomeiaFornecedor(Conexao& conexao, const QString& antigo, const QString& novo);

// The write of the supplier being inserted or edited: under the lock and in
// one transaction, the uniqueness rules again, a new supplier's
// `id_fornecedor` (kept when free, else the highest + 1), the participant
// code when empty, the row, and the rename cascade from `fantasiaAnterior`.
// Nothing shown or logged.
CadastroGravado GravaFornecedorEm(Consulta& dados, const QString& fantasiaAnterior, const QHash<QString, QString>& inicio,
                                  const std::function<void(const QString&)>& aviso = {});
// The same, then the log: a cascade failure after the rollback.
CadastroGravado GravaFornecedor(Consulta& dados, const QString& fantasiaAnterior, const QHash<QString, QString>& inicio,
                                const std::function<void(const QString&)>& aviso = {});

// ---- deletion --------------------------------------------------------------------------------------

// Why the supplier `fantasia` may not be deleted (a payable of kinds 1 or 3,
// a product, a purchase-side movement), as the message to show; empty when
// it may go.  `tipo` receives the message kind.
QString RecusaExclusaoFornecedor(Conexao& conexao, const QString& fantasia, QString* tipo = nullptr);
// The refusals again and the row, under the lock in one unit.  Empty when
// deleted; else the refusal or the error.
QString ExcluiFornecedor(Conexao& conexao, qint64 recno, QString* tipo = nullptr);

// ---- the list --------------------------------------------------------------------------------------

struct FiltroFornecedor {
    QString nome, qualidade, empresa, cnpj, bairro, atividade, cidade, uf;
    QString fundacaoInicio, fundacaoFim;  // "dd/mm" as the masked boxes give them
};
// FiltroSql ("where " + conditions, or empty) and FiltroDescricao.  Typed
// texts match the start of their column literally.
struct CondicaoFornecedor {
    QString sql, descricao;
};
CondicaoFornecedor MontaFiltroFornecedor(const FiltroFornecedor& filtro);

// The list's statement: filter and order; `limite500` cuts it (a title
// click).  An order that is no plain column name orders by Fantasia.
QString SqlListaFornecedores(const QString& filtroSql, const QString& campoOrdem, bool limite500 = false);
// The form caption: count, a blank and "Fornecedore(s)".
QString TituloListaFornecedores(qint64 linhas);
// The analytic listing's third title.
QString TituloListagemFornecedores(const QString& filtroDescricao, qint64 total);
