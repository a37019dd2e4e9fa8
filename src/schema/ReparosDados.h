#pragma once
// The data repairs and moves of the version upgrade, each safe to run again
// (a second run finds nothing to do).

#include <QString>
#include <functional>

// "update <t> set empresa='' where empresa is null" on the movement, receivable
// and product tables of the shared database.
[[nodiscard]] bool AjustaEmpresa();
// Every customer (and supplier) sharing an id with another row gets a new id
// above the highest; sales, service orders and purchases are linked to the
// new ids by name.
[[nodiscard]] bool CorrigeIdDuplicado();
// Document numbers of the old form prefix + five digits + "/" + year become
// prefix + eight digits; a number ending in "/" + blank gets the year of its
// row's date.  On the local connection.
[[nodiscard]] bool AjustaNumero();
// Structure probes: for each known table lacking its latest column, the
// declarations that add it.
[[nodiscard]] bool AjustaEstruturaVersao();
// The single local and scratch tables of earlier versions give way to this
// machine's tables.
[[nodiscard]] bool MigraTabelasLocaisMaquina();
[[nodiscard]] bool MigraTabelasTmpMaquina();
// Fills configgeral.TipoImpressao with the print layout list when empty.
[[nodiscard]] bool VerificaTiposImpressaoMovimento();
// CEST codes of estoque and tabcest written with seven digits; a product
// with an NCM and a missing or malformed CEST takes the seven-digit code of
// the first CEST row of its NCM, else a malformed code is cleared (a blank
// one stays blank); each change is logged ("Atualizado CEST").  Narrowed by
// company and product code when given.
[[nodiscard]] bool VerificarCest(const QString& = QString(), const QString& = QString());
// The restaurant module's fixed items and counter table of a company.
[[nodiscard]] bool CriarItensFixos(const QString& empresa, const QString& nomeModulo);

// The product tax-code check of the shared routines, run by the fiscal
// validation of the upgrade when set.
inline std::function<void()> VerificaCodigoTributarioGancho;
