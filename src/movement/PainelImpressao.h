#pragma once
// The sales screen's print panel without the window: the print layouts a
// kind offers, the contact printed after "Att", what the direct-print button
// does with the configured default layout, and the data of the consignment
// contract.  Printing a layout is the movement printing's.
#include <QString>
#include <QStringList>

// The layouts offered to a kind, in list order (sorted, duplicates kept):
// the entries "[<catalogue kind>] <layout>" of the installation's chosen
// layouts, or of the full catalogue when the installation chose none; the
// titles of the custom report forms; and, under the module
// "ZELVARCASTELLANY" for the kinds of that edition's contracts, the seven
// layouts of its print routines.
QStringList ModelosImpressaoTipo(const QString& tipoCatalogo, const QString& tipoTexto, const QStringList& escolhidos,
                                 const QStringList& catalogo, const QStringList& formularios, const QString& modulo);
// The titles of the active custom report forms of the movements
// ("select * from impressaotipo where modulo='venda' and ativo='S'").
QStringList FormulariosImpressaoMovimento();

// The contact printed after "Att": the supplier's `contato` for the kinds
// whose party is a supplier, otherwise the customer's `apelido`, else the
// prospect's, else the reseller's.
QString ContatoImpressao(const QString& tipoTexto, const QString& cliente);

// The direct-print button with the configured default layout: the layout to
// select and print, or (empty) the message after the user's nickname, the
// panel being shown for a choice.
struct ImpressaoDireta {
    QString modelo;
    QString recusa;
};
ImpressaoDireta ImpressaoPadrao(const QString& padrao, const QStringList& oferecidos, const QString& tipoTexto);

// The three data sets of the consignment contract, in order: the contract
// settings, the customer, the company's logo (the general configuration's
// when the company has none); and the label of the document ("CGC" when the
// customer has a company number, else "CPF").
struct DadosContrato {
    QStringList consultas;
    QString rotuloDocumento;
};
DadosContrato DadosContrato3(const QString& cliente, const QString& empresa);
