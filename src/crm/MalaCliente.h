#pragma once
// E-mail campaigns (TMalaCliente): a campaign in `malacli`, its recipients
// queued in `malaclidet`, each with the earliest moment it may be sent.
// The queue is written as one unit, so a campaign never holds half a list.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;

// One line of the working list: "<source> : <name> = <address>".
struct LinhaMala {
    QString arquivo, nome, email;
};
LinhaMala LeLinhaMala(const QString& linha);

// Queues the non-blank lines for the campaign: the n-th line (blank lines
// counted) may go 0.432 s × n after `instante` (the server's moment).  Gives
// how many were queued, -1 when the unit failed (told, nothing queued).
int EnfileiraMala(const QString& idMala, const QStringList& linhas, const QDateTime& instante);

// Deletes the campaign after the question; refused (told) while it has
// recipients, queued or sent.
bool ExcluiMala(const QString& idMala, const QString& assunto);

// After the question: removes the queued recipients of every campaign,
// keeping those already attempted.  Rows removed, or -1 when not asked to.
int ApagaFilaMala();

// A copy of the campaign with the subject "clone", no picture and a new
// creation time; its recno, or empty on failure.
QString ClonaMala(const QString& idMala);

// Recno and address of the campaign's queued recipients due at `instante`.
struct PendenteMala {
    QString recno, nome, email;
    QDateTime enviar;
};
// An invalid `instante`: every queued recipient, due or not.
QList<PendenteMala> PendentesMala(const QString& idMala, const QDateTime& instante, int* naFila = nullptr);

// Marks a recipient as attempted, at the server's moment.
[[nodiscard]] bool MarcaEnviadoMala(const QString& recno);

// The server's moment, to the millisecond (the local clock when it cannot
// be read): the queue's send times and the run's "is it due" compare to it.
QDateTime InstanteMala();

// The address sources of "Montar Mala", in the order they are taken.
enum class FonteMala { Sql, Revendas, Funcionarios, Indicacao, ClientesPotenciais, Fornecedores, Clientes,
                       ContratoAtivo, TrocaramSistema };
// The captions of the check list, in FonteMala order.
QStringList RotulosFontesMala();
struct PedidoListaMala {
    QList<FonteMala> fontes;
    QString comandoSql, tipoDestino = QStringLiteral("Cliente"), nomeCampo = QStringLiteral("fantasia");
};
// The working list: label + name + " = " + address, one line per address.
// `contagem` is told the number of lines after each customer.
QStringList MontaListaMala(const PedidoListaMala& pedido, const std::function<void(int)>& contagem = {});

// The picture: its name ("mala" + Id + ".jpg"), the local copy and the web
// address (the update server's site; the default picture when blank).
QString NomeImagemMala(const QString& idMala);
QString ArquivoLocalMala(const QString& nomeImagem);
QString EnderecoWebMala(const QString& nomeImagem);

// The two files handed to the composer: the message (the picture inline as
// cid:IMAGE1) and its preview (the local picture).
QStringList HtmlMensagemMala(const QString& caminhoImagem);
QStringList HtmlPreviaMala(const QString& caminhoImagem);

// The send run of a campaign: the queued recipients taken at the start, each
// one sent when its time has come, `intervaloMs` apart, from a single-shot
// timer, so the window keeps painting and can stop the run between two
// sends.  A row is marked attempted once its send has reported, whatever the
// server said; a send refused before it started (no internet, incomplete
// account) ends the run and leaves that row and the following ones queued.
class EnvioMala {
public:
    enum class Resultado { Tentado, Recusado };
    enum class Fim { Concluido, Recusado, Cancelado };

    EnvioMala();
    ~EnvioMala();
    EnvioMala(const EnvioMala&) = delete;
    EnvioMala& operator=(const EnvioMala&) = delete;

    std::function<Resultado(const PendenteMala&)> envia;
    std::function<QDateTime()> relogio = InstanteMala;
    // Rows walked so far of the total (the gauge), and the recipient being sent.
    std::function<void(int feitos, int total)> progresso;
    std::function<void(const PendenteMala&)> aoEnviar;
    std::function<void(Fim)> aoTerminar;
    int intervaloMs = 5000;

    // False when the campaign has no queued recipient at all (told: there
    // is nothing to send) or a run is going on.
    bool inicia(const QString& idMala);
    void cancela();
    bool executando() const { return executando_; }
    int enviados() const { return enviados_; }

private:
    void proximo();
    void termina(Fim fim);
    std::unique_ptr<QTimer> timer_;
    QList<PendenteMala> fila_;
    int indice_ = 0, enviados_ = 0;
    bool executando_ = false, dentro_ = false;
};
