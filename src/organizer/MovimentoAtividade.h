#pragma once
// How an activity moves: its creation with the first progress rows, a
// forward or a new progress entry, a capture, comments, complements,
// alerts and conclusions.  Each of them reads what it needs first and then
// writes all its rows in one transaction: an activity is never left without
// the progress rows its action gave it, nor rows without their activity.
//
// Typed texts are kept as typed (quoted for the connection); the log tags
// are the organizer's (Atividades.h).

#include "organizer/Atividades.h"
#include "organizer/RegrasAtividade.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class Consulta;

// ---- creation ---------------------------------------------------------------------

struct NovaAtividade {
    QString cliente, contato, sistema, assunto, perfil, versao, prioridade, responsavel, setorResponsavel, atividade,
        descricao, situacao, documento;
    QString valor = QStringLiteral("0,00");  // as typed, Brazilian
    QDateTime prazo;                          // invalid: none
    bool privado = false;
    QStringList participantes;  // ticked users (sectors already resolved)
};

// The lines of the creation panel the options show.
struct LinhasInclusao {
    bool contato = false, prioridade = false, assunto = false, sistema = false, perfil = false;
};
// The first check "&Siga" fails, as its message after the user's name
// (", Nome do Contato não pode ficar em branco !!!"), and the field's name;
// empty when the activity may be written.  The deadline is checked apart
// (ValidaData) by the screen.
struct FalhaInclusao {
    QString mensagem, campo;
    bool houve() const { return !mensagem.isEmpty(); }
};
FalhaInclusao ValidaNovaAtividade(const NovaAtividade& a, const LinhasInclusao& linhas);

// Writes the activity, the creator's row (seen, acknowledged and concluded
// at once), the responsible's row and one row per participant but the
// responsible, under a new "AT-" number.  The number, or empty when nothing
// was written (`erro` gets the server's text).
QString CriaAtividade(const NovaAtividade& a, QString* erro = nullptr);

// A deadline of an activity type: now plus its days, or invalid when the
// type has none (the field is then typed freely).
QDateTime PrazoDoTipo(const QString& nomeAtividade, const QDateTime& agora);

// Leaving the customer field of the creation panel: a blank name is refused;
// with `somenteCadastrados` (parlexclienteobrigatorio) the name must be the
// trade name of a customer, prospect, reseller or supplier; a customer's
// history note must be acknowledged ("SIM", then logged as "Aviso"); an
// open activity of the same customer asks whether to go on ("SIM", else the
// field is emptied).  Each refusal has told the user why.
struct ClienteInclusao {
    bool aceito = false;
    bool limpaCampo = false;
    bool cliente = false;  // the name is a customer's trade name
    QString contato;       // a customer's "apelido-fonecomercial"
    // The maker's own installation: a refused contract or debt release
    // closes the creation panel.
    bool fechaPainel = false;
    QString avisos;        // contract notes and debts, kept with the activity
};
ClienteInclusao VerificaClienteInclusao(const QString& nome, bool somenteCadastrados);

// The sector of a user (`vendedor.setor`), empty when none.
QString SetorDoUsuario(const QString& usuario);

// ---- forwarding and new progress entries --------------------------------------------

struct Encaminhamento {
    QString numero;
    QString novoResponsavel;        // empty: a new progress entry only
    QString responsavelAnterior;    // atendcli.Responsavel
    bool atividadeConcluida = false;
    QDateTime prazo;                // invalid: no new deadline
    QString texto;                  // the description typed
    QStringList participantes;      // ticked users (sectors already resolved)
};
bool Encaminha(const Encaminhamento& e, QString* erro = nullptr);

// Capture of the responsibility by the logged user (after his "SIM").
bool Captura(const QString& numero, const QString& responsavelAnterior, bool arquivo, QString* erro = nullptr);

// ---- progress rows ----------------------------------------------------------------

// Marks the logged user's row seen (nothing when it was seen already).
bool MarcaVisto(const QString& recnoLinha);

// A comment on a progress row: the row reopens (unseen, unacknowledged,
// open again) and the comment is logged in it and in the author's own row.
// `novoPrazo` invalid: the row's deadline stays.
bool Comenta(const QString& numero, const QString& recnoLinha, const QString& texto, const QDateTime& novoPrazo,
             QString* erro = nullptr);

// A complement of the description: appended to it and to every row, which
// all turn unseen and unacknowledged (their conclusions stay).
bool ComplementaDescricao(const QString& recnoAtividade, const QString& numero, const QString& texto,
                          QString* erro = nullptr);

// The alert typed for a row checked against now and the deadlines; the
// message after the user's name, empty when accepted.
QString ValidaAlerta(const QDateTime& alerta, const QDateTime& agora, const QDateTime& prazoLinha,
                     const QDateTime& prazoAtividade);
// Stores the alert; an unacknowledged row is acknowledged with it.
bool DefineAlerta(const QString& recnoLinha, const QDateTime& alerta, bool jaCiente);

// ---- conclusion -----------------------------------------------------------------------

// The logged user concludes his own row (not the responsible): acknowledged
// and concluded where empty, then the activity saved, which archives it when
// it was returned and this was its last open row.  Falhou when a statement
// failed (shown by the executor; nothing is kept).
[[nodiscard]] ResultadoGravacao ConcluiAndamentoProprio(const QString& numero, const QString& recnoLinha);
// The conclusion panel's "Siga" for the selected row: seen, acknowledged and
// concluded where empty; the activity's solution; the save; the archiving
// on demand when the activity was returned.
bool ConcluiPeloPainel(const QString& numero, const QString& recnoLinha, const QString& solucao, bool concluiAtividade,
                       bool retornaCliente, QString* erro = nullptr);

enum class FalhaConclusao { Nenhuma, SemSolucao, SemPagamento };
// Concluding from the details: a solution, and a receivable of the activity
// when it has a value.
FalhaConclusao ValidaConclusao(const QString& numero, const QString& solucao, double total);
// Returning the activity to the customer: the responsible, the creator or a
// supervisor, once the activity is concluded.  The refusal's message after
// the user's name; empty when allowed.
QString RecusaRetornoAoCliente(const ContextoRegra& c, bool concluida);
// Stamps the return on the activity's dataset (put in edit): `RetornoCliente`
// is now and, with `anotaDescricao`, "[ Retorno Cliente = <user>]" goes on a
// line of its own at the end of the description.
void MarcaRetornoAoCliente(Consulta& atividade, const QString& usuario, const QDateTime& agora, bool anotaDescricao);

// Whether a receivable of the activity exists (its document begins with the number).
bool TemRecebimentoAtividade(const QString& numero);
