#pragma once
// The rules of the customer account desk (TVidaCliente), without its window:
// the search texts, the credit figures, the credit gate that releases or
// refuses the customer before it is handed over, the status and colours of
// the open receivables, this workstation's marks and the fine projection.
//
// The gate works on numbers: the open balance and the corrected total come
// from AnalisaCreditoCliente's numeric form, never from its text.

#include "common/VerificacoesNegocio.h"
#include "core/Dinheiro.h"
#include "core/Sql.h"

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Vida {

// ---- search ------------------------------------------------------------------------------------

// The columns every search of the desk selects, in its order.
QString ColunasCliente();
// "select <columns> from <tabela> where " + condicao.
QString SqlClientes(const QString& tabela, const QString& condicao);
// " <coluna> like '<texto>%'" with the text quoted for the connection.
QString ComecaCom(const QString& coluna, const QString& texto);
// The code looked up: a code with letters upper-cased, a number as its
// digits left-padded with "0" to 10 places (empty: "0000000000").
QString CodigoPesquisa(const QString& texto);
// Whether Enter in the CPF edit looks the text up: it begins with a digit
// (a CPF may begin with 0).
bool BuscaCpfNoEnter(const QString& texto);
// Whether Enter in the CNPJ edit looks the text up: its first four
// characters read as a positive number (the mask's point dropped: "11.2").
bool BuscaCnpjNoEnter(const QString& texto);
// The CPF and CNPJ search columns: "Cpf"/"Cgc", or the two phones.
QString ColunaCpf(bool modoTelefone);
QString ColunaCnpj(bool modoTelefone);
// The search by what was typed in the CPF or CNPJ edit (`cnpj` false for the
// CPF's), as " <condition>": the numbers beginning with (or, `inteiro`,
// equal to) the digits typed, whether stored masked or as bare digits; in
// phone mode, or for a text that is no number, the column as typed.
QString CondicaoDocumentoDesk(bool modoTelefone, bool cnpj, const QString& texto, bool inteiro);
// Whether the typed name (accents removed, trimmed) is the beginning of the
// row's name over its own length.
bool NomeComecaLinha(const QString& digitado, const QString& fantasiaLinha);
// The caption of the desk: " Vida do Cliente com a Empresa" and the customer
// kind shown, when one is configured.
QString TituloDesk(const QString& tipoExibido);

// What the desk's texts depend on besides the customer: the country, the
// per-machine option that turns customers into patients and their holders
// (paisvidatitular), and the product the module runs as.
struct VarianteRotulos {
    QString pais;           // GlobalPais
    QString nif;            // the configured tax-number label; empty: "NIF"
    bool pacientes = false; // paisvidatitular
    QString sistemaAtivo;   // SistemaAtivo
};
struct RotulosDesk {
    QString titulo;          // empty: the caption the opening set stays
    QString fantasia = QStringLiteral("Nome Fantasia");
    QString razaoSocial = QStringLiteral("Razão Social");
    QString identidade = QStringLiteral("Identidade");
    bool cpfCnpj = true;     // the CPF and CNPJ labels and edits are shown
    // Customer grid titles and hidden columns, by field.
    QMap<QString, QString> titulosGrade;
    QStringList colunasOcultas;
    // The footer's activity box, or the health plan in the dental product.
    QString rotuloAtividade = QStringLiteral(" Atividade:");
    QString campoAtividade = QStringLiteral("atividade");
};
RotulosDesk RotulosDaDesk(const VarianteRotulos& v);

// ---- credit figures ---------------------------------------------------------------------------

struct FigurasCredito {
    Dinheiro limite;      // LIMITECREDITO
    Dinheiro aberto;      // open balance (Saldo Devedor)
    Dinheiro corrigido;   // with fine and interest (Total Corrigido)
    // Saldo Crédito: the limit minus the corrected total.
    Dinheiro disponivel() const { return limite - corrigido; }
    // The refusal button is offered only while the balance exceeds a
    // positive limit (the figures are then painted red).
    bool excedido() const { return limite > Dinheiro() && limite < aberto; }
};
// The customer's figures (its receivables of kind 2 and 8).
FigurasCredito CalculaFiguras(const QString& fantasia, Dinheiro limite);
// A panel's text: thousands points, 2 decimals and a trailing blank.
QString TextoPainel(Dinheiro valor);

// ---- the credit gate -----------------------------------------------------------------------------

// The customer row as the gate reads it.
struct ClienteGate {
    QString fantasia, tipocli, atividade, codigo, idCliente, apelido, foneComercial, formaPagamento, vendedor,
        preco, vencimento;
    Dinheiro limite;
    qint64 diasBloqueio = 0;
    QByteArray foto;
};

// What the overdue look-up found.
struct Pendencia {
    Existencia achou = Existencia::Nao;  // Falha: the look-up failed
    bool soFundosPerdidos = false;       // neither days set: only written-off items were looked for
    qint64 dias = 0;                     // the tolerated days used
};
// Looks for receivables overdue beyond the tolerated days (the customer's
// own when above 0, else the configured ones) or, with neither set, for
// written-off ones.  The name is quoted for the connection.
Pendencia PendenciaCliente(const QString& fantasia, qint64 diasConfigurados, qint64 diasCliente,
                           const QDate& hoje);

struct EntradaGate {
    ClienteGate cliente;
    bool prospecto = false;        // the desk works on clipot
    QString modulo;                // the caller module, lower-cased
    QString rotuloFantasia = QStringLiteral("Nome Fantasia");
    QString nomeDigitado;          // the search name, as typed
    QString animal;                // the pet of page 7, when that page is active
    Pendencia pendencia;
    FigurasCredito figuras;
    // configuration
    qint64 diasAtrasoBloqueio = 0;
    QString atividadeBloqueio;
    bool senhaCredito = false;     // vidasenhacredito: an exceeded limit is refused without release
    QString campoSenhaLiberacao;   // release key of overdue customers
};

// How the gate ended.
enum class FimGate {
    Entregue,              // released and handed over: the desk closes
    LimiteNegativo,        // refused, the hand-over fields emptied
    LiberacaoRecusada,     // overdue items not released
    PendenciaIndefinida,   // the overdue look-up failed: refused
    LimiteExcedido,        // limit exceeded and not released
    AtividadeBloqueada,    // blocked activity
};

// The hand-over values of a released customer.
struct EntregaCliente {
    QString VidaCliente, VidaAnimal, IdCliente, IdClipot, ClienteCodigo, LimiteRestante, Contato, Telefone,
        ClienteFormaPagamento, ClienteVendedor, PrecoCliente, AtividadeCliente, VencimentoFidelidade,
        SaldoCreditoRestante, LimiteCreditoEscolhido;
    QByteArray ImagemCliente;
};

struct ResultadoGate {
    FimGate fim = FimGate::LiberacaoRecusada;
    QString clienteLiberado = QStringLiteral("F");   // "T" or "F"
    QStringList mensagens;                           // as shown, in order
    EntregaCliente entrega;                          // filled when Entregue
    bool liberado() const { return fim == FimGate::Entregue && clienteLiberado == u"T"; }
};

// How the gate speaks: a message (text, caption, kind) and a release
// request.  The defaults show Mensagem and ask LiberacaoSupervisor.
struct InterfaceGate {
    std::function<void(const QString& texto, const QString& titulo, const QString& tipo)> mostra;
    std::function<bool(const PedidoLiberacao&)> libera;
    // Called around a release dialog (the desk moves itself off screen).
    std::function<void(bool)> durantePedido;
};
InterfaceGate InterfacePadrao();

// The decisions of the gate from the negative limit to the hand-over values;
// messages start with the logged user's nickname.
ResultadoGate DecideGate(const EntradaGate& entrada, const InterfaceGate& interface = InterfacePadrao());

// The hand-over values of a customer released without the gate's tests (a
// customer just registered from the desk).
EntregaCliente EntregaDe(const EntradaGate& entrada);

// Writes the outcome into FormProceda and the hand-over globals, path by
// path: a release writes every value; a refused negative limit empties the
// identity, terms and credit fields; every path that hands no customer over
// leaves ClienteLiberado "F".
void AplicaResultado(const ResultadoGate& resultado);
// The values an unknown name (not registered) empties.
void EsvaziaNomeDesconhecido();
// Esc and the exit button: VidaCliente, VidaAnimal, Contato, Telefone,
// ClienteCodigo and LimiteRestante; with `ids` (Esc, refusal) the two ids too.
void EsvaziaSaida(bool ids);

// The module list whose callers have the limit tested, matched item by item.
bool ModuloTestaLimite(const QString& modulo);

// ---- open receivables --------------------------------------------------------------------------

// "Lista Negra", "A Vencer", "Vence Hoje" or "Vencido".
QString SituacaoRecebivel(const QString& tipo, const QDate& vencimento, const QDate& hoje);
// Background and text colour of a status, as 0x00BBGGRR.
struct CoresSituacao {
    long long fundo, texto;
};
CoresSituacao CoresDaSituacao(const QString& situacao);
inline constexpr long long CorMarcada = 0x0064B1FF;  // orange background of a marked row

// The receivables statement of a customer (kind 2 and 8, by due date); with
// an empty customer, " limit 0,100" is added.  `documento` narrows it to the
// document numbers that begin with it.
QString SqlRecebiveis(const QString& fantasia, const QString& documento);
// The empty statement of the prospect desk.
QString SqlRecebiveisVazio();

// This workstation's marks on the open receivables: the per-machine table
// (scratch database) and the recnos held here, so painting a cell asks
// nothing of the server.  `anexado` on the shared row follows the local
// mark (set when marked, cleared when unmarked), never a toggle of what
// another workstation left there.
class MarcasRecebiveis {
public:
    // Empties the table and the recnos.
    void limpa();
    bool marcada(const QString& recno) const { return recnos_.contains(recno); }
    bool vazia() const { return recnos_.isEmpty(); }
    // Marks an unmarked receivable or unmarks a marked one; true when now marked.
    bool alterna(const QString& recno);
    // Marks every recno given (marking all touches only the table).  False
    // when one stays unmarked (shown by the executor).
    [[nodiscard]] bool marcaTodas(const QStringList& recnos);
    // The marked total: valorprevisto of every marked receivable that still exists.
    Dinheiro soma() const;
    QStringList recnos() const;

private:
    QSet<QString> recnos_;
};
// The marked total's text: thousands points, 2 decimals.
QString TextoSoma(Dinheiro valor);

// The face value after the projection: the fine once, and for an item
// overdue the daily interest for every day; rounded to `casas`.
Dinheiro ValorProjetado(Dinheiro valor, const Decimal10& multa, const Decimal10& juros, qint64 diasAtraso,
                        int casas);

// Appends one receipt line to the scratch table recpagtp: the document (its
// first 20 characters), the document and due dates (dd/mm/yyyy; blank gives
// null), the value (a money text) and the entry kind.  A failure is logged,
// not shown; false then.
bool MontaRecPagTp(const QString& documento, const QString& dataDocumento, const QString& dataVencimento,
                   const QString& valor, const QString& tipoLancamento);

// Rule before a post of a receivable: "D" when a real value above 0 differs
// from the face value; otherwise the mark it had.
QString AnexadoAntesGravar(const QString& anexado, Dinheiro previsto, Dinheiro real);

// The reason logged with a change of fine or interest.
QString MotivoTaxa(bool multa, double anterior, double nova, const QString& fantasia);

}  // namespace Vida
