#pragma once
// Every message, warning and yes/no question of the program goes through
// Mensagem.  It shows the message window modally (timers keep running) and
// returns the answer, "SIM" or "NAO" ("NAO" unless "Sim" was chosen or the
// countdown of a question ran out).
//
// With a control to focus, the control takes the focus after the answer and,
// unless the kind is "?", the caller's action ends there with the silent
// abort: the statements after the call do not run.

#include <QString>

class QWidget;
class Consulta;

QString Mensagem(const QString& texto,
                 const QString& titulo,
                 const QString& tipo = QStringLiteral("OK"),  // "OK", "ERRO", "?", "ERRO1"
                 int codigoEspecial = 0,
                 long long corTexto = 0,        // 0x00BBGGRR; 255 for refusals
                 int tempoResposta = 0,         // seconds; 0 waits for the user
                 int largura = 0,               // 0 = sized to the text
                 QWidget* foco = nullptr,
                 bool registraLog = false,
                 QWidget* frente = nullptr,
                 Consulta* consulta = nullptr,  // closed after the answer
                 int topo = 0,                  // 0 = centred
                 QString* resposta = nullptr);
