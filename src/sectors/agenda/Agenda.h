#pragma once
// The appointment agenda: the week of slot rows per professional, bookings
// and the spreading of a long reason over the following slots, the four
// appointment steps, clearing, transfer between slots, extra times, the
// patient search and the listings copied into the scratch table `agendatmp`.
//
// Every action works on one slot row of a weekday table, named by its key;
// the agenda window reopens its day grids afterwards.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class Conexao;

// The Monday of the week shown for a date; a Sunday shows the week that
// begins the next day.
QDate SegundaDaAgenda(const QDate& data);
// The weekday word of a date ("Segunda" … "Domingo", no accents).
QString PalavraDia(const QDate& data);
// The weekday table of a weekday word, accented or not ("Terça" → "terca").
QString TabelaDaPalavra(const QString& palavra);
// The day grid's statement: one professional, or every one for "TODOS".
QString SqlDiaAgenda(const QString& tabela, const QString& profissional, const QDate& dia);
// The professional's label of the agenda for the module, the active system
// and the clinic type.
QString RotuloProfissionalAgenda(const QString& nomeModulo, const QString& sistemaAtivo, const QString& tipoClinica);

// ---- booking ----------------------------------------------------------------------------
// Who the booked name is and the phones text the slot gets.
struct PessoaAgenda {
    bool cliente = false, potencial = false;
    QString telefone;   // "Res.<home> Com.<work>" (a prospect's mobile also " Com.")
    QString vendedor;   // the customer's attendant
    QString planoSaude;
    QString diasBloqueio;
};
PessoaAgenda PessoaDaAgenda(Conexao& c, const QString& nome);
// The customer's photo as stored (empty without a customer of that name).
QByteArray FotoCliente(Conexao& c, const QString& nome);

struct Marcacao {
    QString paciente, motivo, telefone, servico, observacao, atendente;
};
// Writes the booking into the slot row with who booked it and when.
bool GravaMarcacao(Conexao& c, const QString& tabela, qint64 recno, const Marcacao& m, const QString& apelido,
                   const QString& empresa, const QDateTime& agora);

// The customer's profile of the agenda: phone, address, referral and the
// open treatment (a `radiog` other than a budget, not concluded).
struct PerfilPaciente {
    bool encontrado = false;
    QString telefone, endereco, indicacao, tratamento;
};
PerfilPaciente PerfilDoPaciente(Conexao& c, const QString& nome);
// The open treatment's procedures, for the profile's grid.
QString SqlProcedimentosTratamento(const QString& numero);
bool GravaPerfilPaciente(Conexao& c, const QString& nome, const QString& telefone, const QString& endereco);

// ---- spreading a reason over the following slots -------------------------------------------
struct LinhaAgenda {
    qint64 recno = 0;
    QDateTime data;
    bool livre = true;
};
struct PlanoEspalhamento {
    QList<qint64> tomadas;   // the rows taken after the saved one
    qint64 passo = 0;        // the grid step in seconds
    qint64 restante = 0;     // seconds the taken rows do not cover
    QDateTime ultima;        // the last time taken
};
// Which rows a booking of `duracaoMinutos` at the row `gravada` (index into
// `dia`, the day's rows ordered by time then patient) takes.  A day whose
// rows share one time has no step: nothing is spread.
PlanoEspalhamento PlanejaEspalhamento(const QList<LinhaAgenda>& dia, int gravada, int duracaoMinutos);
// Spreads the booking of the saved row over its professional's day: reads
// the reason's duration, takes the free slots and, when time is still
// missing, asks `criaExtra`; a yes appends up to ten rows, anything else
// withdraws the booking from every row it touched, the saved one included.
// One transaction.  False when a statement failed (nothing changed then).
bool EspalhaMarcacao(Conexao& c, const QString& tabela, qint64 recno, const QString& empresa,
                     const std::function<bool()>& criaExtra);

// ---- steps ----------------------------------------------------------------------------------
enum class EtapaAgenda { Confirmacao, Chegada, Atendimento, Conclusao };
struct ResultadoEtapa {
    bool feito = false;
    QString recusa;           // nickname first; empty when done or nothing to do
    bool focaMotivo = false;  // the refusal asks for the reason first
};
// Ticks (stamps the row and the patient's other unstamped rows of that date
// in the same table) or unticks a step.  Attendance also sets the row's
// company.
ResultadoEtapa AplicaEtapa(Conexao& c, const QString& tabela, qint64 recno, EtapaAgenda etapa, bool marcado,
                           const QString& apelido, const QString& empresa, const QDateTime& agora);

// Empties the booking and its steps; the slot stays, free.  Logs the
// cancellation.
bool LimpaMarcacao(Conexao& c, const QString& tabela, qint64 recno);

// ---- transfer ------------------------------------------------------------------------------
enum class Transferencia { Desmarcou, Marcou, Transferiu, SemPaciente, SemDestino, Falha };
// F6 on the row `recno` of the day `palavraDia` ("Segunda" …): unmarks,
// marks a booked row, or moves the first marked booking into this free
// row.  The move is one transaction: the booking is never in both rows nor
// in neither.  `marcas` is this machine's marks table on `tmp`.
Transferencia TransfereHorario(Conexao& rede, Conexao& tmp, const QString& marcas, const QString& palavraDia, qint64 recno,
                               bool diaVazio, const QString& apelido, const QString& empresa, const QDateTime& agora);
bool HaMarcas(Conexao& tmp, const QString& marcas);
bool Marcado(Conexao& tmp, const QString& marcas, const QString& palavraDia, qint64 recno);

// ---- extra time -------------------------------------------------------------------------------
// "hh:mm" from 00:01 to 23:59.
bool HoraExtraValida(const QString& hora);
bool AdicionaHorario(Conexao& c, const QString& tabela, const QString& profissional, const QDate& dia,
                     const QString& hora, const QString& empresa);

// ---- patient search and listings ---------------------------------------------------------------
// Fills `agendatmp` with the patient's appointments (from `hoje` on, unless
// `retroativas`, which also reads the archive); one row "Nenhum Registro
// Encontrado" when there is none.  The number of appointments found; -1 when
// the table could not be filled (told).
int LocalizaPaciente(Conexao& rede, Conexao& tmp, const QString& nome, bool retroativas, const QDate& hoje);

enum class TipoListagemAgenda { PorDentista, Pacientes, PacientesConfirmacao };
struct FiltroAgendaPacientes {
    bool marcados = false, confirmados = false, livre = false;
};
QString CondicaoFiltroAgenda(const FiltroAgendaPacientes& f);
// The patient lists' third title.
QString TituloFiltroAgenda(const FiltroAgendaPacientes& f, const QString& inicio, const QString& fim);
// Copies the slots of the period into `agendatmp` (and, for the day-by-day
// listing, the dates into `diasemana`).  The number of rows copied; -1 when
// the tables could not be filled (told).
int MontaListagemAgenda(Conexao& rede, Conexao& tmp, TipoListagemAgenda tipo, const QString& profissional,
                        const QDateTime& inicio, const QDateTime& fim, const FiltroAgendaPacientes& filtro, const QString& empresa,
                        const std::function<void(int)>& progresso = {});
