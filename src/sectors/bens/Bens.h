#pragma once
// The fixed-assets register (TArquivoBens): listing, filter, the value
// corrected by the latest dollar rate, the checks before an asset is saved
// and the removal of an asset with its occurrences.

#include "core/Dinheiro.h"

#include <QDate>
#include <QString>

#include <optional>

class Conexao;

// The latest exchange rate by `dolar.Data`, whatever the asset's purchase
// date; nothing when the table has no row or the rate is not above zero.
// (The program's general rate routine answers 1 when there is none, which
// would show the dollar value itself as corrected.)
std::optional<Decimal10> CotacaoDolarMaisRecente(Conexao& c);
// ValorDolar × rate in money of two decimals; nothing without a dollar value
// above zero or without a rate.
std::optional<Dinheiro> ValorCorrigidoBem(double valorDolar, const std::optional<Decimal10>& cotacao);

struct FiltroBens {
    QString numero, tombamento, bem, fornecedor, grupo, subgrupo, empresa, seguradora, cliente, serial;
    QString inicio, fim;  // "dd/mm/yyyy" as typed; blank when the first character is
};
// " and <conditions>" (empty without any field filled) and the readable
// description, every value quoted.
struct CondicaoBens {
    QString condicao;
    QString descricao;
};
CondicaoBens MontaFiltroBens(const FiltroBens& f);

// The listing of active (no disposal date) or disposed assets.  `ordem` must
// be one of the table's columns; anything else orders by number.
QString SqlListagemBens(bool ativos, const QString& condicao, const QString& ordem);
// The occurrences of one asset: by number and company, by number alone, or
// none without a number.
QString SqlOcorrenciasBem(const QString& numero, const QString& empresa);

enum class RecusaBem { Nenhuma, EmpresaAlterada, EmpresaDesconhecida, BemEmBranco };
// The checks before an asset is saved, in order.  `empresaOriginal` is the
// company when the edit began (empty for a new asset).
RecusaBem ConfereBem(Conexao& c, bool novo, const QString& empresa, const QString& empresaOriginal, const QString& bem);

// Number of occurrences of the asset.
int OcorrenciasDoBem(Conexao& c, const QString& numero, const QString& empresa);
// Removes the asset's occurrences and then the asset, in one transaction:
// either all go or none.
bool ExcluiBem(Conexao& c, qint64 recno, const QString& numero, const QString& empresa);

// The lessee's document kind for the contract: "CGC" with a company tax
// number, otherwise "CPF" (also with no lessee at all).
QString TipoDocumentoLocatario(const QString& cgc);
// The listing's third title: the filter description and the count.
QString TituloListagemBens(const QString& descricao, int total);
