#pragma once
// The organizer's records: activities (`atendcli`, archived in `concluid`)
// and their progress rows (`andamat`, archived in `andamhs`).  What every
// organizer screen reuses: the save of an edited activity with the archiving
// that may follow it, archiving on demand, and the privacy condition of the
// listings.  Texts typed by users are kept as typed and quoted for the
// connection (a "R$ 1,50" stays "R$ 1,50").
//
// Archiving moves the activity and all its progress rows in one transaction:
// an activity is never left with its row in one table and its progress in
// the other, whatever stops the program halfway.

#include <QString>

class Consulta;

// The three tables of a listing: the open ones or the archive.
struct TabelasAtividade {
    QString atividade = QStringLiteral("atendcli");
    QString andamento = QStringLiteral("andamat");
    QString anexo = QStringLiteral("atendclianexo");
    static TabelasAtividade Abertas() { return {}; }
    static TabelasAtividade Arquivo() {
        return {QStringLiteral("concluid"), QStringLiteral("andamhs"), QStringLiteral("concluidanexo")};
    }
    bool arquivo() const { return atividade == u"concluid"; }
};

// The statement that writes the edited record back (every column the
// register edits), by its number.
QString SqlGravaAtividade(const Consulta& registro, const QString& tabelaAtividade);

enum class ResultadoGravacao { Falhou, Gravada, Arquivada };
// Saves the edited record (the dataset's current row, posted or not): the
// update, then, on the open list with a return date and no open progress
// row, the archiving; with no return date and no progress row at all, the
// creator's row (seen and concluded at once).
[[nodiscard]] ResultadoGravacao GravaAtividade(const Consulta& registro,
                                               const TabelasAtividade& tabelas = TabelasAtividade::Abertas());

// Moves one activity with its progress rows to the archive (one transaction;
// the archive's return moment is now).  False, with nothing moved, when it
// fails.
bool ArquivaAtividade(const QString& numero);
// Archiving on demand: nothing while a progress row is open; otherwise the
// conclusion and the return are stamped when empty and the activity saved,
// which archives it.  True when archived.
bool ArquivarAtendimento(const QString& numero);

// Whether the activity has a progress row without conclusion.
bool TemAndamentoAberto(const QString& numero, const QString& tabelaAndamento = QStringLiteral("andamat"));

// The listing condition of the privacy rule for a user who is no supervisor
// (empty for supervisors); joined with progress rows (`andamentoJunto`, the
// progress table's alias or name) a participant sees the private activity too.
QString CondicaoPrivacidade(const QString& tabelaAtividade, const QString& usuario, bool supervisor,
                            const QString& andamentoJunto = QString());
