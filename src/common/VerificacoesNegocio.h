#pragma once
// The business checks the data module offers the screens: the ICMS tax
// situation tests, the group-margin warning, the minimum-profit check of a
// sale with a supervisor's release, the lost-debt warning of a customer, the
// rebuild of the dining tables' state, and the return to the sales screen
// after a note's print preview.  Every value reaches SQL through Aspas.

#include <QString>

#include <functional>


// ---- ICMS tax situation of an item (`SitTrib`) --------------------------------
// A text of four or more characters carries a CSOSN in its last three; a
// shorter one a CST in its last two (one character: the whole text).
// Letter case and surrounding blanks are ignored.  An unknown CSOSN counts as
// none (false everywhere); an unknown CST counts as "00".
bool CstDestacaIcms(const QString& situacao);
bool CstComSubstituicao(const QString& situacao);
bool CstSubstituicaoRetida(const QString& situacao);
// The code declares the item's own ICMS charged at a rate the note states:
// CST 00, 10, 20 and 70 (taxed in full, with ST, with a reduced base, both),
// and CSOSN 101 and 201, whose credit rate (pCredSN) is the company's own
// ICMS rate -- without a credit to state, a Simples company uses 102 or 202.
// Unlike the tests above, a code that is not one of the layout's counts as
// none: a rate cannot be demanded of what nobody can read.
bool CstCobraIcmsProprio(const QString& situacao);

// ---- ICMS between states ----------------------------------------------------------------
// The origin digit of the goods a tax situation carries in front ("100",
// "0102"): 0 (national) for a code without one.
int OrigemMercadoria(const QString& situacao);
// The interstate ICMS rate of goods going from one state to another (their
// two-letter codes): 4 % for goods of foreign origin (origin 1, 2, 3 and 8),
// 7 % from the South and the Southeast but Espírito Santo to the North, the
// Northeast, the Centre-West and Espírito Santo, 12 % in every other case.
// 0 when it is no interstate operation: the same state, abroad ("EX") or a
// state that is not one.
double AliquotaInterestadual(const QString& origem, const QString& destino, int origemMercadoria);
// Whether the operation whose interstate rate a movement of this prefix
// ("VN", "DV", "CP", "DF"...) takes brought the goods from the partner's
// state to the company's: a purchase, a consigned purchase, an entry and a
// supplier's order do; every other kind takes them to the partner.  A return
// repeats the rate of the operation it undoes, whatever way the goods go
// back: the customer's return (DV) the sale's, from the company's state, and
// the return to a supplier (DF) the purchase's, from the supplier's.
bool OperacaoVemDoParceiro(const QString& prefixo);
// The interstate rate of a line between the company and a partner of
// another state, in the direction OperacaoVemDoParceiro gives.
double AliquotaInterestadualDoMovimento(const QString& prefixo, const QString& ufEmpresa, const QString& ufParceiro,
                                        int origemMercadoria);
// Whether a customer (or supplier) pays ICMS as the notes say it: only with a
// state registration (the note carries a recipient without one as no
// taxpayer, indIEDest 9, whatever the register's box says), and a person
// (CPF) only when the register's box "Contribuinte que paga ICMS" says so.
bool ContribuinteIcms(const QString& marcaContribuinte, const QString& cpf, const QString& inscricaoEstadual);

// ---- margins and profit --------------------------------------------------------------
// Warns the user when the product sells below its group's margin
// (margemlucro of `grupo`); the save goes on in any case.
void VerificaMargemGrupo(const QString& codigo, const QString& empresa, double precoUnitario);

// The minimum average profit of a sale in percent (`lucrominimovenda` of the
// network-wide settings), read from `configgeral`; tests fix it here.
inline std::function<double()> LucroMinimoVendaGancho;
double LucroMinimoVenda();

// The sale's average profit in percent over its lines with a product and a
// purchase price: the lines of `vendadet` of that number and company, or of
// this machine's counter sale (`itbalcao<n>`, local) for the number
// "itbalcao".  0 when no line counts.
double LucroVenda(const QString& numero, const QString& empresa);

// Returns when the sale's profit reaches the minimum or a supervisor released
// it; otherwise ends the caller's action with the silent abort.
void VerificaLucroVenda(const QString& cliente, const QString& numero, const QString& empresa,
                        long long corModulo = 5723991);

// ---- customers and dining tables ------------------------------------------------------------
// "Cliente encontra-se com Vencimentos em Fundos Perdidos !!!" when the
// customer has a receivable written off as lost (Tipo "8"), else empty.
QString ChecaDebito(const QString& cliente);
inline void ChecaDebito(const QString& cliente, QString& texto) { texto = ChecaDebito(cliente); }

// Rebuilds the state of the dining tables (`mesas`) of the company in use
// from today's open restaurant sales: a sale with lines and no receivable
// marks its table ("C" when the sale is being taken away, else "F").  The
// table's row of the company in use is updated, or inserted for that company.
// False when the sales could not be read or a table's state not written (the
// user is told which).
[[nodiscard]] bool RecuperaMesas();

// ---- supervisor release ---------------------------------------------------------------------------
struct PedidoLiberacao {
    QString titulo;
    QString chave;     // a rights key, or "Supervisor" (any user of type supervisor)
    QString texto;     // what is released, for the activity log
    QString texto2;    // shown in the window
    double numero = 0.0;
    long long cor = 0;
    bool motivo = false;
};
// The release window (TSenhaLiberacao), installed by InstalaTelasBase.
// Unset, nothing is released and the refusal is logged.
inline std::function<bool(const PedidoLiberacao&)> LiberacaoSupervisorGancho;
// Asks for the release in the window of the hook; true when released.  The
// window logs every release and every failed attempt, and leaves the
// releasing user in FormProceda->UsuarioLiberadorSenha.
bool LiberacaoSupervisor(const QString& titulo, const QString& chave, const QString& texto,
                         const QString& texto2 = QString(), double numero = 0.0, long long cor = 0,
                         bool motivo = false);

// The nicknames that may release the key: for "Supervisor" (any case) every
// supervisor without a dismissal date, otherwise every user without one
// who holds the right switched on.
QStringList LiberadoresChave(const QString& chave);
// A five-digit number whose digits are all 1 to 9, as the window shows it.
QString NumeroRandomicoLiberacao();
// The remote-password code of a formula over A..E for the shown number: each
// letter takes the digit of its place, the result is read as a whole number;
// a formula that does not evaluate, or gives no whole number, gives "0".
QString CodigoSenhaRemota(const QString& formula, const QString& numero);
// Whether the user (by nickname) may release the key with what he typed: a
// user that is not dismissed and holds the key (for "Supervisor": of type
// supervisor, unless he releases with a formula); the password by the one
// rule of SenhaConfere, or the code of his formula for `numero`.  On
// refusal `recusa` gets the message.
bool ConfereLiberacao(const QString& apelido, const QString& senha, const QString& chave,
                      const QString& numero = QString(), QString* recusa = nullptr);
