#pragma once
// Who may change which field of an activity by typing, what the typed value
// is tested against, and how an activity or a progress row is deleted.  The
// register screen calls these from its field and record handlers; each one
// that refuses shows its message and answers false, and the screen leaves
// the record as it was.

#include <QString>

class Campo;

struct ContextoRegra {
    QString usuario;       // the logged user (UsuarioLogado)
    bool supervisor = false;
    QString criador;       // atendcli.Atendente
    QString responsavel;   // atendcli.Responsavel
    bool arquivo = false;  // the archive list (concluid) is shown
    static ContextoRegra DoUsuarioLogado(const QString& criador, const QString& responsavel, bool arquivo);
    bool ehCriador() const;
    bool ehResponsavel() const;
};

// Grey fields (number, start, creator, responsible, forecast, relation; the
// progress rows' participant and conclusion): always refused.
bool RecusaCampoCinza();
// Customer, contact, version, priority, value, company: the creator or a supervisor.
bool AceitaCampoDoCriador(const ContextoRegra& c);
// The activity name: the typing rule, then the record's validation (which
// needs parlexalteraratividade of everyone).  `perfil` receives the
// customer's profile, or the warning that there is none.
bool AceitaNomeAtividade(const ContextoRegra& c, const QString& cliente, QString* perfil = nullptr);
// The deadline, typed: only with parlexalterarprazo.
bool AceitaPrazoDigitado();
// The calendar beside the deadline: the creator only.
bool AceitaCalendarioPrazo(const ContextoRegra& c);
// The system code, upper-cased; a non-empty code must be in `versao`.
// Refused: the value becomes empty.
bool AceitaSistema(QString& valor);
// A non-empty priority must be in `Priori`.  Refused: the value becomes empty.
bool AceitaPrioridade(QString& valor);

// The conclusion typed: only clearing it on the open list is taken, and it
// reopens the activity at once (the pending edit is the caller's to cancel).
bool AceitaTextoFim(const ContextoRegra& c, const QString& texto, const QString& recno);

enum class FalhaRetorno { Nenhuma, DataInvalida, SemDireito, SemSolucao, SemConclusao };
// The return date typed into the activity's `RetornoCliente`: a text
// starting with a blank clears it; otherwise the program's typed-date rule
// (DefineDataHoraDigitada), then it must be given by the creator, the
// responsible or a supervisor, on an activity with a solution and a
// conclusion.  On a refusal the field is left empty and the reason comes back.
FalhaRetorno AceitaRetornoCliente(const ContextoRegra& c, const Campo& retorno, const QString& texto,
                                  const QString& solucao, const QString& fim);

// Editing a record: the archive needs parlexalterarconcluido.  `criadorSomenteLeitura`
// tells whether the creator field is locked (a service account's name).
bool AceitaEdicao(const ContextoRegra& c, bool* criadorSomenteLeitura = nullptr);

// Deleting an activity from its tree entry: an activity entry, no progress
// row, and "SIM" to the question; then the row is deleted.  True when deleted.
bool ExcluiAtividade(const QString& entradaArvore, const QString& numero, const QString& cliente,
                     const QString& recno, const QString& tabelaAtividade = QStringLiteral("atendcli"),
                     const QString& tabelaAndamento = QStringLiteral("andamat"));
// Whether the progress row's delete button is enabled.
bool PodeExcluirAndamento(const ContextoRegra& c, bool linhaConcluida);
// Deletes a progress row after "SIM".
bool ExcluiAndamento(const QString& participante, const QString& recno,
                     const QString& tabelaAndamento = QStringLiteral("andamat"));
