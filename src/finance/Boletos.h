#pragma once
// Bank boletos of the open receivables: the account's nosso número counter.

#include <QString>

class Conexao;

// The next nosso número of a bank account (`conta.ClienteConta`): the account's
// `NossoNumero` plus 1, skipping numbers a receivable or a received title
// (types 2 and 4) of the same account already carries.  Each number is taken
// with one atomic statement, so two workstations never draw the same one; it
// is stored back as plain decimal text.  The search is bounded: after
// LimitePassagensContador taken numbers in a row the user is told.  Empty
// when the account does not exist or no free number was found.  No
// connection given: the shared one.
QString ProximoNossoNumero(const QString& clienteConta, Conexao* conexao = nullptr);

#include <QDate>
#include <QStringList>
#include <QVector>
#include <functional>

// One boleto ready to be drawn: every text the printed slip shows.
struct BoletoImpresso {
    QString codigoBanco;      // "001-9"
    QString nomeBanco;
    QString cedente, cedenteDocumento, cedenteEndereco;
    QString agenciaCodigoCedente;
    QString sacado;           // the payer block: name and CNPJ or CPF, address
    QString nossoNumero, numeroDocumento, especie, aceite, carteira;
    QDate emissao, vencimento, processamento;
    qint64 valorCentavos = 0;
    QString localPagamento;
    QStringList instrucoes;   // the message first, then interest, fine, protest
    QString codigoBarras, linhaDigitavel;
    int parcela = 1, totalParcelas = 1;
};

// A run's boletos and where they go: `lPadrao` or `lCarne`; with a PDF file
// the preview is not shown.
struct TrabalhoBoletos {
    QVector<BoletoImpresso> boletos;
    QString layout;
    bool visualizar = false;
    QString arquivoPdf;
    // The folder of the picture at the head of each slip: its file
    // logoboleto.bmp (the sign-in copies the company logo there).  No file:
    // the slips are drawn without a picture.
    QString dirLogo;
};

// Draws the boletos (set by the screens' library: the report engine lives
// there).  False when nothing was drawn.
inline std::function<bool(const TrabalhoBoletos&)> ImprimeBoletosGancho;

// The payer block of a customer row (cgc, cpf, nome, fantasia, main and
// collection address): "NOME (FANTASIA)   CNPJ:..." CR LF street CR LF city.
struct ClienteBoleto {
    QString nome, fantasia, cgc, cpf, endereco, numero, bairro, cidade, uf, cep;
    QString enderecocob, bairrocob, cidadecob, ufcob, cepcob;
};
QString BlocoSacado(const ClienteBoleto& c);

// The agency or account text split at its first "-": number and check digit
// (no "-": empty number, the whole text as the digit, as the account
// register has always been read).
void SeparaDigito(const QString& texto, QString& numero, QString& digito);

// Interest per day: value × monthly rate / 100 / 30, rounded to cents.
qint64 JurosDiaCentavos(qint64 valorCentavos, double jurosMoraMes);

// Issues the boletos of the work table `boleto` (filled from the workstation's
// marks when it is empty and receivables are marked): preview, PDF (both set:
// the PDF only) or remittance.  `arquivoPdf` blank: pdf/boleto_<14 digits>.pdf
// of the program folder.  `mensagem` heads every boleto's message.  A bank
// the system does not issue for is refused, naming it, before any nosso
// número is taken.  Returns true when the boletos were drawn.
bool EmitirBoletos(bool visualizar, bool remessa, bool pdf, QString arquivoPdf, const QString& mensagem);

// For callers that rely on the marks alone (the invoice e-mail's PDF): a
// work table an earlier screen left filled is emptied first, so only the
// marked receivables are issued, as a PDF file with no message.
bool EmitirBoletosDasMarcas(const QString& arquivoPdf);

// ---- preparation from the ledgers ---------------------------------------------------

// The payment forms a boleto may be issued for (formapag.usarboleto and ativo
// not "N"), each through Maiusculo.  A form is allowed only when it is one
// of these entries as a whole: "BOLETO" is not "BOLETO BANCARIO".
QStringList FormasPagamentoBoleto();

// Checks the receivables of a ledger's list (`sqlLista`, run on the shared
// connection) or, when the workstation has marks, the marked ones: one bank
// account, an allowed payment form, a bank the system issues for.  Then
// numbers those without a nosso número and fills the work table `boleto`
// with them (marks present: only the marked rows of the list).  False after
// telling the user why; the work table is then untouched.
bool PreparaBoletos(const QString& sqlLista);

// The ledgers' boleto button: prepares the work table and opens the boleto
// screen (TBoletoBancario, with the batch check box) modally.  `saida` is
// always returned empty; the caller refreshes its list afterwards.
void GerarBoletos(const QString& sqlLista, const QString& formulario, QString& saida);

// The accounts the work table holds, one each, in account order.
QStringList ContasDoTrabalho();

// The bank code text (`banco.codigo`) of an account's bank, through
// `conta.NomeBanco` = `banco.descricao`; empty when not found.
QString CodigoBancoDaConta(const QString& clienteConta);
// The remittance file's prefix of a bank code ("CB" for "237"); empty for a
// bank without one (its files are "Remessa<batch>.rem").
QString PrefixoRemessa(const QString& codigoBanco);
// The boleto screen's once-a-day rule: the message when today's file of the
// bank (txt/<prefix><ddmmyy>.rem) exists, else empty.
QString RecusaLoteDoDia(const QString& codigoBanco);
// The remittance file's name: prefix + batch + ddmmyy + ".rem", or
// "Remessa" + batch + ".rem" for a bank code without a prefix ("1" too).
QString NomeArqRemessa(const QString& codigoBanco, qint64 lote, const QDate& data);
// Raises the account's batch counter with one atomic statement and gives
// the new number (0 when the account does not exist).  Callers run it in
// the transaction that writes the file, so the row stays locked until the
// file is complete and the number is never lost or shared.
qint64 TomaNumeroLote(Conexao& conexao, const QString& clienteConta);
