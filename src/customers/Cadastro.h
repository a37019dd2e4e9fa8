#pragma once
// What the customer and supplier registers have in common: a record that
// other tables refer to by its trade name (`Fantasia`).  Its save runs under
// one server lock and in one transaction: the uniqueness rules read again
// under the lock, the register's own stamps (numbers, codes), the insert of
// the row or the update of its changed columns, and the rename cascade into
// every table that holds the old name.  A deletion checks the references and
// deletes under the same lock, in one unit.  No widgets: the screens ask
// their questions first and call these.

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

class Conexao;
class Consulta;
struct ErroBanco;

// A refused save: the message (empty when a shared routine showed its own),
// its kind, the tab and control to show, the list column to select.
struct RecusaCadastro {
    bool recusado = false;
    QString mensagem;
    QString tipo = QStringLiteral("OK");
    QString aba;
    QString controle;
    QString coluna;
};

// A refusal with the nickname before its text (an empty text: the message
// was already shown).
RecusaCadastro MontaRecusa(const QString& texto, const QString& aba = QString(), const QString& controle = QString(),
                           const QString& coluna = QString(), const QString& tipo = QStringLiteral("OK"));

// The row's texts by lower-case column name.
using LinhaCadastro = QHash<QString, QString>;
LinhaCadastro LinhaDoRegistro(const Consulta& dados);

// One statement of a rename cascade: the table it rewrites, the waiting
// banner's text and the statement.
struct ComandoCascata {
    QString tabela, aviso, sql;
};

// How one register is written.
struct RegrasCadastro {
    QString tabela;        // "cliente", "fornec"
    QString bloqueio;      // the server lock every save and deletion of the register takes
    QString ocupado;       // refusal text (after the nickname) when the lock is not had in time
    // The uniqueness rules, read again under the lock (`recno` 0 for a new row).
    std::function<RecusaCadastro(Conexao&, const LinhaCadastro&, qint64 recno)> unicidade;
    // The register's stamps inside the unit, before the write (new numbers,
    // codes, dates); false fails the save with the connection's error.
    std::function<bool(Consulta& dados, Conexao&, bool novo)> prepara;
    // Further writes of the same unit after the row and its cascade.
    std::function<bool(Consulta& dados, Conexao&)> complementa;
};

struct CadastroGravado {
    bool gravado = false;
    qint64 recno = 0;
    RecusaCadastro recusa;   // refused by a rule under the lock
    QString erro;            // the server's message of a failed write, for the log
    QString motivo;          // why, for the person (MotivoFalhaBanco)
    QString comandoFalho;    // the cascade statement that failed
    bool renomeado = false;  // the cascade ran
};

// Writes the row being inserted or edited in `dados` by the rules: the lock,
// then one transaction with the uniqueness rules, `prepara`, the insert (the
// new recno) or the update of the columns changed since `inicio` (columns
// another station changed meanwhile and this edit did not touch keep that
// change; null: every changed column), the cascade statements in their order
// (each with its banner through `aviso`, journaled for replication) and
// `complementa`.  A failure anywhere leaves every table as it was.  Nothing
// is shown or logged.
CadastroGravado GravaCadastroEm(Consulta& dados, const RegrasCadastro& regras, const QHash<QString, QString>* inicio,
                                const std::vector<ComandoCascata>& cascata,
                                const std::function<void(const QString&)>& aviso = {});

// Deletes the row `recno` of the register: under its lock and in one unit,
// `recusa` again (a non-empty text refuses and is returned), then
// `comandos` (the statements that delete the row and what goes with it).
// Empty when deleted; else the refusal, or the message of a failure told in
// Portuguese (ExclusaoNaoFeita), the server's text logged under
// `operacaoLog` after the rollback.
QString ExcluiCadastro(Conexao& conexao, const RegrasCadastro& regras, const std::function<QString(Conexao&)>& recusa,
                       const std::function<std::vector<QString>(Conexao&)>& comandos, const QString& operacaoLog);
// "<user>, o registro não foi excluído, nada foi alterado: <motivo> !!!"
QString ExclusaoNaoFeita(const QString& motivo);
// A check before a deletion whose query the server refused: the row is not
// deleted; the message as ExclusaoNaoFeita, the server's text (after the
// statement, when given) to the activity log under `operacaoLog`.
QString ExclusaoNaoVerificada(const QString& operacaoLog, const ErroBanco& erro, const QString& comando = QString());

// The table exists and holds a row with the column filled (cascades skip
// the tables of modules an installation does not use).  Whether the table
// has the column a step rewrites is asked of ExisteColuna.
bool TabelaComLinhas(Conexao& conexao, const QString& tabela, const QString& coluna = QStringLiteral("recno"));
