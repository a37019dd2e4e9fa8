#pragma once
// The stock listings' product query: the product register's statement
// narrowed to one company.
#include <QString>

// The register's text with the company condition put before its "order"
// (" and empresa=..." when it already filters, " where empresa=..." when it
// does not), followed by at most 50 characters from "order" on.  "where" and
// "order" are found whatever their case; a text without "order" keeps its
// whole text before the condition and no tail.
QString SqlListagemEstoque(const QString& filtroSql, const QString& empresa);
// The reports' subtitle: "(Emp:" + company + ")" + the filter description.
QString SubTituloListagem(const QString& empresa, const QString& filtroDescricao);
