#pragma once
// The business closed per referral medium of the customers (`cliente.ciente`)
// in a date range: sales and service orders, by value or by the number of
// customers who bought.  The chart works on a connection of its own to the
// shared database and keeps its work table there.

#include "charts/DadosGrafico.h"

#include <QPair>

// "Março 2024" as the month texts of these charts write it ("Marco", no cedilla).
QString ExpressaoMesAnalisado(const QString& colunaData);

// Creates the work table on the connection: one row per customer and source
// (sales, service orders) of a medium that is not empty, with the sum of the
// customer's documents.  False when the table could not be made.
bool CriaTabelaMidia(Conexao& conexao, const QString& tabela, const QString& inicio, const QString& fim,
                     const EmpresasGrafico& empresas);
// The statement of one row per medium: `total` (value) and `qtde` (rows).
QString SqlMidiasAgrupadas(const QString& tabela);
// The points of one medium's line: month text and value ("valor": total,
// else the count), by month number.
QList<QPair<QString, double>> PontosMidia(Conexao& conexao, const QString& tabela, const QString& midia,
                                          const QString& foco);
