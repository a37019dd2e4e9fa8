#pragma once
// The companies of the group (table `empresa`): the rules of a company row,
// the rename that follows its name into the business tables, the check
// before a company is deleted and the one before the register is left.
//
// A company's `descricao` is the text every business table keeps in its
// `Empresa` column, so a saved new name is rewritten there, in the same
// transaction as the company row itself: either everything changes or
// nothing does.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Conexao;
class Consulta;
class QWidget;

// One step of the rename: a table, and whether its `EmpresaBaixa` (the
// company whose stock a line debits) follows too.  `visiemp` keeps the name
// in `Descricao`.  Steps 15, 58 and 59 repeat the table before them.
struct PassoCascataEmpresa {
    const char* tabela;
    bool baixa = false;
};
const std::vector<PassoCascataEmpresa>& PassosCascataEmpresa();  // 59 steps, in order

// The save rules of a company row, in order: the name trimmed, required,
// without an apostrophe, `ativo` empty, "S" or "N" (typed in any case),
// the name unique.  A refusal shows its message (focusing `foco`) and
// ends the save silently; `selecionaColuna` hears the column it names.
void VerificaEmpresa(Consulta& empresa, Conexao& rede, QWidget* foco,
                     const std::function<void(const QString& coluna)>& selecionaColuna = {});

// Writes the company row and, when its name changed from `nomeAntigo`
// (empty for a new company), rewrites the name in the business tables, all
// in one transaction, under the waiting banner "Não Interrompa - nn/59".  A
// new company takes the rows that have no company.  Tables this database
// lacks, or has without the company column, are skipped.  Returns the row's recno, or empty when something
// failed and everything was rolled back (`falha` says why, in Portuguese:
// the server's text is the activity log's).  Once a rename
// is committed the workstation's own settings follow it
// (AcompanhaRenomeEmpresa); what of them could not is told in `aviso`.
QString GravaEmpresa(Consulta& empresa, const QString& nomeAntigo, Conexao& rede, QString* falha,
                     QString* aviso = nullptr);

// What names the company outside the shared database, after its rename was
// committed: the workstation's company (its per-machine settings and the
// running program's, the default of every new document and customer) and
// its section of the fiscal settings files.  Empty when all followed;
// otherwise what did not, for the user (the rename itself stands).
QString AcompanhaRenomeEmpresa(const QString& antigo, const QString& novo);

// The message that refuses deleting the company (without the nickname), or
// empty when no business table uses it.  `aoAnalisar` hears each table as
// it is looked at.
QString GuardaExclusaoEmpresa(const QString& descricao, Conexao& rede,
                              const std::function<void(const QString& tabela)>& aoAnalisar = {});

// The counter columns of the numbering page, in order, with their titles
// (empty: the column's name).
struct ContadorEmpresa {
    const char* coluna;
    const char* titulo;
};
const std::vector<ContadorEmpresa>& ContadoresEmpresa();
