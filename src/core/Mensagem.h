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
struct ErroBanco;

// A message shown while the shared connection is inside a transaction would
// hold the unit (and its row locks) open for as long as the user takes to
// answer: every question is asked before the unit, every outcome told after
// it.  Such a message is a fault of the caller; the program logs it once the
// unit ends, and the test programs fail the test through this hook.
#include <functional>
inline std::function<void(const QString& texto)> MensagemDentroDaTransacao;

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

// ---- typed form ------------------------------------------------------------------
// New code says what it means instead of passing kind texts and positional
// arguments; every form below ends in Mensagem.

enum class TipoMensagem { Ok, Erro, Pergunta, Erro1 };  // "OK", "ERRO", "?", "ERRO1"
enum class RespostaMensagem { Sim, Nao };

QString TextoTipoMensagem(TipoMensagem tipo);

// The rest of Mensagem's arguments, for the few messages that need them:
//   MostraMensagem(texto, {.titulo = QStringLiteral("Muita Atenção"), .corTexto = CorVermelha});
struct OpcoesMensagem {
    QString titulo = QStringLiteral("Atenção");
    TipoMensagem tipo = TipoMensagem::Ok;
    int codigoEspecial = 0;
    long long corTexto = 0;      // 0x00BBGGRR
    int tempoResposta = 0;       // seconds; 0 waits for the user
    int largura = 0;             // 0 = sized to the text
    bool registraLog = false;
    QWidget* frente = nullptr;
    Consulta* consulta = nullptr;  // closed after the answer
    int topo = 0;                  // 0 = centred
};
RespostaMensagem MostraMensagem(const QString& texto, const OpcoesMensagem& opcoes = {});

// "Atenção", OK.
void Atencao(const QString& texto);
// "Atenção", kind ERRO.
void Erro(const QString& texto);
// "Responda-me", a yes/no question; true when answered "Sim".  With
// `segundos` > 0 the question answers "Sim" by itself when the time runs out.
bool Pergunta(const QString& texto, int segundos = 0);
// "Atenção" in red; then the control takes the focus and the caller's action
// ends there (the silent abort): nothing after the call runs.
[[noreturn]] void AtencaoEFoca(const QString& texto, QWidget* controle);

// What a person reads about a write the database refused: the reason in
// Portuguese, by the error's class, and where the rest is.  The server's own
// text is in English and names tables and statements: it goes to the
// activity log, never into a message.
QString MotivoFalhaBanco(const ErroBanco& erro);
// The same for a failure no executor has logged (a unit that could not
// begin or commit, a check's query): the server's text, after the statement
// when one is given (passwords hidden), goes to the activity log under
// `operacao` (inside a unit, once the unit ends, so that the row survives
// its rollback), and the reason for the person is answered.
QString MotivoFalhaRegistrada(const QString& operacao, const ErroBanco& erro, const QString& comando = QString());
// Why a write that stood on the server was undone all the same: its row of
// the replication journal could not be written.
QString MotivoFalhaSincronia();

// How many messages Mensagem has put before the person in this run: a step
// that ends the start silently (the silent abort) is told by the start
// unless one of them said why.
int MensagensApresentadas();
