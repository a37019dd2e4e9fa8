#pragma once
// The ordinary settings of the configuration editor as data: each row names
// the page (navigation entry) that shows it, the table and column it edits,
// the kind of field, the caption, its fixed choices or the table.column
// that fills its list, and the look-up hint checked when the field is left.
// The pages with behaviour of their own (option trees, layouts, peers,
// devices) are written by hand; everything else is drawn from this table.

#include <QList>
#include <QString>
#include <QStringList>

enum class TipoCampoConfig {
    Texto,        // a line edit
    Senha,        // a masked line edit
    Memo,         // several lines
    Lista,        // fixed choices
    ListaTabela,  // choices read from a table column (PreencheLista)
    Combo,        // the drop-down look-up list opened on entering (PesquisaCombo)
    Leitura,      // shown, not edited
    Impressora,   // a blank entry and the printers installed here
    Pasta,        // a folder, with the button that picks it
    Figura,       // a picture file's path, with the small picture that shows it
};

struct CampoConfig {
    QString entrada;  // the navigation entry of its page
    QString tabela;   // "configgrl" for this workstation's row
    QString coluna;
    TipoCampoConfig tipo = TipoCampoConfig::Texto;
    QString legenda;
    QStringList escolhas;  // Lista: the choices; ListaTabela/Combo: {table, column}
    QString dica;          // look-up hint "(table)[column]{condition}/columns/"
};

const QList<CampoConfig>& CatalogoConfig();
// The rows of one page (by page name, without regard to case).
QList<CampoConfig> CamposDaPagina(const QString& pagina);
