#pragma once
// The visit board (TAgendaVisita) and its visits in `agenda`.
//
// The board is a week, Monday to Sunday, of one row per seller and start
// time.  It is built into temporary tables of the workstation's own shared
// connection, so boards of several workstations never meet; nothing typed
// into those rows reaches `agenda`.
//
// A new visit without an end opens the organizer activity "Agendamento de
// Visita" for the customer and takes its number as the linked document; the
// activity and the visit row stand or fall together.  Deleting such a visit
// takes its first receivable with it; changes, confirmations and conclusions
// are reported into the activity's progress rows.
//
// Confirmation, deletion and the linked-document opener recognise an
// activity by "AT" anywhere in the document; alteration and conclusion only
// by "AT-".  A document holding "AT" but not "AT-" therefore gets the
// confirmation note and the receivable search, but no activity update.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Conexao;

inline const QString AtividadeVisita = QStringLiteral("Agendamento de Visita");

// ---- the board --------------------------------------------------------------

// The Monday of the week shown for a date: a Sunday shows the week that
// starts the next day.
QDate SegundaAgenda(const QDate& data);
// The column suffixes of the weekdays, Monday first ("seg" ... "dom").
const QStringList& SufixosDiasAgenda();
// "Seg 08/04/2024" ... "Dom 14/04/2024".
QStringList TitulosSemanaAgenda(const QDate& segunda);

// The clinic variant: staff are doctors.
bool AgendaMedica();
// The staff offered on the board, in the order read, without repeats.
QStringList VendedoresAgenda();

struct FiltroAgenda {
    QDate data;
    QString vendedor;  // blank: every seller
    QString setor;     // only decides which idle sellers get an empty row
};
// Builds the board table for the week of filtro.data and gives its name
// (empty on failure); the previous board, when named, is dropped first.
// `vendedoresImpressao` receives the staff names of the listing's chooser.
QString MontaQuadroAgenda(const FiltroAgenda& filtro, const QString& quadroAnterior,
                          QStringList* vendedoresImpressao = nullptr);
// Drops a scratch table of the shared connection (the board, the edit copy).
void DescartaTabelaAgenda(const QString& tabela);

// How a weekday cell is drawn.
enum class EstadoCelulaAgenda { Livre, Confirmada, Concluida };
EstadoCelulaAgenda EstadoCelula(bool temNome, bool confirmada, bool concluida);

// ---- visits -------------------------------------------------------------------

struct VisitaAgenda {
    QString recno;
    QString fantasia, vendedor, contato, valor, local, documento;
    QString inicio, fim;  // "dd/mm/yyyy hh:nn:ss", blank when none
    QString observacao, conclusao;
    QString quemMarcou, dataHoraMarcou, quemConfirmou, dataHoraConfirmado;
};

// The start proposed for a new visit on a day: that day at the clock time of
// the server's moment last read (DataHoraAtual), whatever row was clicked.
QString InicioPropostoVisita(const QDate& dia);

// The visit of a board cell, or none.
bool LeVisitaAgenda(const QString& vendedor, const QString& fantasia, const QString& inicio, VisitaAgenda& visita);

// Where the screen puts the focus after a refusal.
enum class CampoVisita { Nenhum, DataSemana, Vendedor, Inicio, Documento, Observacao, Conclusao };
struct ResultadoVisita {
    bool gravou = false;
    CampoVisita foco = CampoVisita::Nenhum;
};

// Whether another visit of the seller starts at that moment ("incluir": any
// visit; "alterar": one other than visita.recno); a duplicate is told.
bool VisitaDuplicada(const VisitaAgenda& visita, const QString& modo);

// "&Gravar" (alteracao true) or "&Incluir Novo" / a new visit.  Asks before
// a new visit is made; every refusal is told.  The new recno is left in
// visita.recno and a new activity's number in visita.documento.
ResultadoVisita GravaVisita(VisitaAgenda& visita, bool alteracao, bool incluirNovo);

// Appends a note to every progress row of the activity not held by a service
// account, reopened and unread.
bool ReabreAndamentosAtividade(const QString& numero, const QString& nota);

// Stamps the confirmation (the caller checked the right); true when written.
bool ConfirmaVisita(VisitaAgenda& visita);
// Asks, then deletes the visit and, for an activity's visit, its first
// receivable, in one unit.  True when deleted.
bool ExcluiVisita(const VisitaAgenda& visita);

// ---- the listing of scheduled customers ------------------------------------------

// Fills the scratch tables totalmkt and relmkt with the seller's open visits
// of the period (texts "dd/mm/yyyy", either may be blank).  False, told,
// when no seller is given.
bool MontaListagemAgendados(const QString& vendedor, const QString& inicio, const QString& fim);
