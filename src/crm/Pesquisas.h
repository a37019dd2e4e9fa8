#pragma once
// Satisfaction surveys (TFrmQxPesquisa): the questions of a model asked about
// every movement of a period, all under one number "PESQ-...", then answered
// one by one.  A generation is one unit: interrupted, it leaves no partial
// survey behind (the number taken is not reused).

#include <QString>

inline const QString TipoSimNao = QStringLiteral("sim ou não");

// The survey number, or empty when refused (told) or when the unit failed.
QString GeraPesquisa(const QString& modelo, const QString& inicio, const QString& fim);

// What the answer edit holds: one upper-case character.
QString NormalizaResposta(const QString& texto);
// Checks the answer for the survey kind ("sim ou não": S or N; otherwise a
// grade 1 to 9); a refusal is told and gives false.
bool RespostaAceita(const QString& tipo, const QString& resposta);
// Records the answer, its date, the observation and who answered on the
// question row.  False when refused or failed.
bool ConcluiPergunta(const QString& recno, const QString& tipo, const QString& resposta, const QString& observacao);

// " Responda (S ou N) " or " Nota de 1 a 9 ".
QString RotuloResposta(const QString& tipo);
