#pragma once
// Notes held in contingency sent later, without a window: the one note the
// screen's list stands on, every offline NFC-e of one company and day, or
// the day's sales that were numbered but lost their XML, rebuilt and sent.
// The contingency panel of the NFC-e screen is a thin front of
// EnvioContingenciaNfce; the issue it rebuilds with is EmitirNfce, the
// screen's own.

#include "fiscal/EmissaoNfce.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace fiscal {

class NotaFiscal;

// The consumer name typed on the counter receipt screen when it closed
// (empty until that screen leaves one): a counter sale rebuilt from its
// movement, whose consumer's CPF comes from the counter table without a
// name, is named by it.
inline QString ConsumidorCaixaImpressao;

enum class ModoContingencia { Focada, Remontar, Periodo };

// What became of one note of a sending, for the account the person is
// given at its end.
struct ResultadoEnvio {
    enum class Situacao { Enviada, Recusada, Pendente };
    QString numero;      // the movement
    QString notaFiscal;  // the note's number
    Situacao situacao = Situacao::Pendente;
    QString detalhe;     // the protocol, the authority's refusal, or why the note still waits
};
// The account, note by note under the title of its situation (empty
// situations left out); empty when no note was tried.
QString TextoContaEnvio(const QList<ResultadoEnvio>& resultados);
// One line: how many were sent and authorised, refused, still pending.
QString TotaisContaEnvio(const QList<ResultadoEnvio>& resultados);

// The statuses of a note waiting to be sent.
bool StatusContingencia(const QString& autorizacao);

// Index of the first line of the error list that contains the movement
// number; -1 when none.
qsizetype IndiceErroNota(const QStringList& lista, const QString& numero);

// Records the answer of a note sent by a day's run: the company's row of
// that key, or a new one with the movement's values; the processed note also
// goes to the backup folder.  False when the record could not be written:
// the authority holds a note the record still shows as waiting.
[[nodiscard]] bool GravarDanfeContingencia(TelaNfce& tela, const QString& empresa, const QString& maquina, const QString& cliente,
                             const QString& ambiente, const QString& numero);

// Fills the screen's object from the movement without showing anything
// (the rebuilding way); false when the movement could not be read.
bool CarregarMovimentoNfce(NotaFiscal& nota, const QString& empresa, const QString& ordem, const QString& cliente,
                           const QString& numero);

class EnvioContingenciaNfce {
public:
    explicit EnvioContingenciaNfce(NotaFiscal& nota) : nota_(nota) {}

    // True while a day's run may go on: set when a run starts, cleared by
    // the stop button (Para); read before each note, never inside one.
    bool ContinuarEnvio = true;
    // True while a day's run is in progress.
    bool EnviandoLote = false;
    // The failed notes of the last run ("evento: ..." and "Erro: ..." lines).
    QStringList erros;
    // What became of each note tried since the last run began (the last
    // try of a note counts); kept after the run for the screen's account.
    QList<ResultadoEnvio> resultados;
    // How long the run waits before offering to repeat the unsent notes.
    int esperaRepeticaoMs = 2000;

    // Before each note: the screen lets its events (the stop button) run here.
    std::function<void()> antesDeCadaNota;
    // The gauge: (0, total) shows it, (n, total) moves it, (-1, 0) hides it.
    std::function<void(int atual, int total)> progresso;
    // The waiting banner; an empty text hides it.
    std::function<void(const QString& texto)> aviso;
    // Told each time a note's result is known, with the account so far.
    std::function<void(const QList<ResultadoEnvio>& resultados)> aoAnotar;

    void Para() { ContinuarEnvio = false; }

    // The panel's run.  `ambiente` is the environment choice (0 production,
    // 1 homologation); `sincrono` the panel's "keep looping" box.
    [[nodiscard]] bool Executa(ModoContingencia modo, const QString& empresa, const QDate& dia, bool sincrono,
                               int ambiente);

    // Sends the note the screen's list stands on (its movement loaded):
    // the screen's record of it, through the web services of the note's
    // model, each step shown in the progress window and the outcome told.
    [[nodiscard]] bool EnviarNotaContingencia();

private:
    void anota(const QString& numero, const QString& notaFiscal, ResultadoEnvio::Situacao situacao,
               const QString& detalhe);
    // The progress window's text (the focused way) or the panel's banner.
    void passo(const QString& texto);
    [[nodiscard]] bool EnviaDia(ModoContingencia modo, const QString& empresa, const QDate& dia, bool sincrono,
                                int ambiente);
    // One note of the run; false and a line in the error list when it failed.
    [[nodiscard]] bool EnviaLinha(ModoContingencia modo, const QString& recnoDanfe, const QByteArray& xml,
                                  const QString& empresa, const QString& maquina, const QString& cliente,
                                  const QString& numero, bool sincrono, const QString& ambiente, bool consultaAntes);
    // Issues the movement again offline (the screen's issue) and returns its new record's XML.
    QByteArray Reemite(const QString& empresa, const QString& cliente, const QString& numero,
                       const QByteArray& xmlAnterior);

    NotaFiscal& nota_;
};

}  // namespace fiscal
