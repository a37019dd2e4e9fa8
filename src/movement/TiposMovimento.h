#pragma once
// The kinds of movement document: one table of codes with their screen
// names, tables and number prefixes, and the kind sets the rules test.
//
// Most rules decide by the screen name of the kind ("Venda", "Compra
// Consignada"); others by the one-character code of the header against a
// literal set of codes.  A code is in a set when it occurs in the set's text;
// an empty code is in no set.
#include <QString>
#include <QList>

struct TipoMovimentoDef {
    QString codigo;        // one character, the header's `tipo`
    QString nome;          // the screen name
    QString alternativo;   // the name under ZELVARCASTELLANY (empty: the same)
    QString tabela;        // header table
    QString detalhe;       // line table
    QString prefixo;       // number prefix; empty: the kind takes no number
    QString tabelaNumero;  // the counter's uniqueness table ("Venda", "Os")
};

// Every kind, in code order.
const QList<TipoMovimentoDef>& TiposMovimento();
// By code, or by either screen name; nullptr when none matches.
const TipoMovimentoDef* TipoPorCodigo(const QString& codigo);
const TipoMovimentoDef* TipoPorNome(const QString& nome);
// The screen name of a kind for the running module.
QString NomeTipoMovimento(const TipoMovimentoDef& tipo);
// Whether the running module names the kinds by their alternative names.
bool ModuloCastellany();

// The substring test of a code against a set of codes.
bool TipoEm(const QString& codigo, const QString& conjunto);

// The stock effect of a kind, from the lists the configuration loads (the
// defaults when the configuration left them empty).
QString TiposSomaEstoque();
QString TiposSubtraiEstoque();
QString TiposSemEstoque();

// The history twins of the movement tables ("venda" → "movihst" ...); a name
// without a twin comes back as it is.
QString TabelaHistorico(const QString& tabela);
