#pragma once
// The option trees of the configuration editor: which option rows each page
// tree shows, and the switch of one entry.  Network options live in `cfblob`,
// this workstation's in `cfgrlblob<n>`; a switch writes its row at once.

#include <QString>
#include <QStringList>

struct ArvoreConfig {
    QString nome;    // the tree's component name ("TreeDirRede")
    QString pagina;  // the page that shows it (NomePaginaConfig of its entry)
    bool local;      // this workstation's table
};

const QList<ArvoreConfig>& ArvoresConfig();
// The tree of a page, or nullptr when the page has none.
const ArvoreConfig* ArvoreDaPagina(const QString& pagina);
// The statement that fills a tree.
QString SqlArvoreConfig(const QString& nomeArvore);
// The statement of the mobile-seller tree.
QString SqlArvoreVendedorMovel();

// A double click on a node showing `texto` with picture `figura` (1 off,
// 2 on, 3 off and found, 4 on and found): writes the new status and returns
// the node's new picture; 0 when the node is a group or the status could
// not be written (the executor showed why).
int AlternaOpcaoConfig(const QString& texto, int figura, bool local);
