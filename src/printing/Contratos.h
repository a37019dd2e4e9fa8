#pragma once
// Contract printing for one customer: which of the four models configured in
// `configtavimax` the user picked, which template prints it, and the data
// the template reads from the data module's slots.

#include <QString>
#include <QStringList>

namespace Contratos {

// The four entries of the model list: " 1 - " + Contrato1nome (or " configure
// nome" when blank) ... " 4 - " + Contrato4nome.
QStringList EntradasModelos();
// The model of a list entry: the first of "1 -" .. "4 -" it holds; 0 when none.
int ModeloDaEntrada(const QString& entrada);
// The template of a model; model 1 has two headers, "1" picking the first.
QString Modelo(int modelo, const QString& tipoCabecalho);
// "CGC" when the customer's CNPJ has digits that are not all zeros, else "CPF".
QString TipoDocumento(const QString& cgc);
// Whether the model's clause text is configured (models 1 to 3).
bool ClausulasDefinidas(int modelo);
// The customer's latest movement number (empty when it has none).
QString UltimoDocumento(const QString& fantasia);
// The movement of that number of the customer: its number and company; false
// when there is none.
bool DocumentoDoCliente(const QString& numero, const QString& fantasia, QString* numeroAchado, QString* empresa);
// The company picture and full name: the company's own when it has a logo,
// else the general configuration's.
QString ConsultaLogoEmpresa(const QString& empresa);

// Opens the data module's slots for the model (the module must be active):
// Zq01 the model's clauses, Zq02 the customer, Zq03 the company picture
// (models 1-3) or, for model 4, Zq03 the document's items, Zq04 its
// instalments and Zq05 its company row.
bool AbreDados(int modelo, const QString& fantasia, const QString& empresaCliente, const QString& documento,
               const QString& empresaDocumento);

}  // namespace Contratos
