#pragma once
// Kits posted into a document: a kit (`kit` rows of a company, one per
// component product) becomes one document line per component, priced by the
// component's rule, and the lines' totals are added to the header.  The
// chooser lists the company's kits, with the value of one kit, from the
// scratch table `kittmp`.

#include <QList>
#include <QString>

struct KitListado {
    QString codigo, descricao;
    double valor = 0;
};

// Rebuilds `kittmp` with one row per kit code of the company and its value;
// false after the message when the company has no kits.
bool CriarKitTmp(const QString& empresa);
// The listed kits whose description begins with the text (all when it is
// empty), ordered by description.
QList<KitListado> KitsListados(const QString& inicioDescricao = QString());

// Posts `kits` kits of the code into the document (a number of kits not
// above zero posts one), as one unit: every component line, its stock and
// the header total stand or fall together, and the unit joins one the caller
// has open.  False, with nothing posted, after the messages of a refused
// component.
bool LancarProdutosKit(const QString& empresa, const QString& numero, const QString& kit, const QString& maquina,
                       const QString& tipo, double kits = 1);
