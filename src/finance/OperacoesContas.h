#pragma once
// Operations of the entries screen that write several entries at once:
// cloning into instalments, history marks, distribution of marked entries,
// apportionment by result centre and the transfer between own accounts.
// They run without a window on the finance data module's current entry and
// its marks; each writes its rows inside one transaction (numbers are drawn
// just before it opens, questions are asked before) and refreshes nothing:
// the screen reloads its list afterwards.

#include "core/Dinheiro.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TCprArquivos;

namespace Contas {

// The document of clone k: the source trimmed, "-C" and k with at least two
// digits, the whole cut to 20 characters.
QString DocumentoClone(const QString& documento, int k);
// Day `dia` of the month `meses` months after `base`; a day the month lacks
// falls back by up to three days (31/01 + 1 → 28/02 or 29/02).
QDate AvancaMeses(const QDate& base, int dia, int meses);
// A refusal of a dialog's check: the message, and the control to focus
// named in `foco`.  Always false.
bool RecusaCampo(const QString& texto, const char* campo, QString* foco);
// The recnos this workstation has marked on the entries list.
QStringList MarcasEstacao();
// The settled type of an entry type: 1/3 → 3, 2/4 → 4, 5/6 → 6.
QString TipoLiquidado(const QString& tipo);
// The open type: 1/3 → 1, 2/4 → 2, 5/6 → 5.
QString TipoAberto(const QString& tipo);

}  // namespace Contas

// What the clone panel holds.
struct PedidoClone {
    QString quantidade, juros, dias;
    bool modoDias = false;            // CkClonarDias; otherwise one month between copies
    bool incrementarDocumento = false;
    bool incrementarEmissao = false;
};

// Where a difference may go: the destinations offered and the one chosen.
struct OfertaDiferenca {
    QStringList habilitados;   // "A Pagar", "Pago", "A Receber", "Recebido", "Comissão Pagar", "Comissão Paga"
    QString escolhido;         // empty: nothing offered
    bool limpaVencimento = false;
};

// What the difference panel holds.
struct PedidoDiferenca {
    QString destino, vencimento, tipoLancamento, principal, secundario;
};

// The custody simulation's inputs and totals.
struct PedidoCustodia {
    QString data, taxa, conta, forma;
};
struct TotaisCustodia {
    Dinheiro bruto, liquido, perda;
};

// What the transfer form holds.
struct PedidoTransferencia {
    QString contaSaque, contaDeposito, forma, empresaOrigem, empresaDestino;
    QString cheque, data, valor, conciliado = QStringLiteral("NÃO"), historico;
};

class OperacoesContas {
public:
    explicit OperacoesContas(TCprArquivos& dados);

    // ---- cloning --------------------------------------------------------------------
    // The opening checks on the current entry (messages shown); false: the
    // panel does not open.
    bool PodeClonar();
    // Writes the copies of the current entry; false when a value was refused
    // (its message shown) or the unit failed.  A quantity of 0 or less writes
    // nothing and succeeds.
    bool Clonar(const PedidoClone& pedido);
    // Appends the text to the history of every entry of the list's type and
    // filter; false (after the message) for an empty text.
    bool MarcarHistorico(const QString& texto);

    // ---- distribution and apportionment ------------------------------------------------
    // The checks of the distribution set-up; fills `valor` with the amount of
    // the marked entries.  `doBotao`: called from the button (the kind check).
    bool PreparaDistribuicao(bool doBotao, double& valor);
    // The apportionment set-up's check and amount.
    bool PreparaRateio(double& valor);
    // Recreates the scratch lines and appends the first one.
    bool AbreLinhas(double restante);
    // Settles and groups the marked entries and writes the panel's lines
    // under one "DT" number; empties the marks.  Returns the number, empty
    // when nothing was written.
    QString ExecutaDistribuicao();
    // Writes the panel's lines as shares of the current entry under one "RT"
    // number and turns the entry into their DISTRIBUIDOR.
    QString ExecutaRateio();
    // The undos ask first; false when refused or failed.
    bool DesfazDistribuicao();
    bool DesfazRateio();

    // ---- cheque custody and card advance -------------------------------------------------
    // Fills the custody list (scratch) from the marked entries the list
    // shows, or the whole list when nothing is marked; false (after the
    // message) for a distributed or reconciled entry.  `bruto`: the gross total.
    bool PreparaCustodia(Dinheiro& bruto);
    // Computes the net value of every row; false (message, `foco`) when an
    // input is refused.
    bool SimulaCustodia(const PedidoCustodia& p, TotaisCustodia& totais, QString* foco = nullptr);
    // Settles every row's entry as received with its net value, in one unit,
    // and empties the marks.
    bool ExecutaCustodia(const PedidoCustodia& p);
    // The net value of a gross value at a monthly rate, settled `dias` days
    // after its due date (negative: before it), kept to the four decimals
    // the list stores.
    static Dinheiro LiquidoCustodia(Dinheiro bruto, const Decimal10& taxaMes, qint64 dias);

    // ---- difference posting ---------------------------------------------------------------
    // The destinations of the current entry's difference by the list's type.
    OfertaDiferenca OfertasDiferenca() const;
    // Checks the panel (messages shown, `foco` names the field) and posts the
    // difference with the entry's save, all in one unit.  False: nothing written.
    bool SigaDiferenca(const PedidoDiferenca& p, QString* foco = nullptr);

    // ---- transfer between own accounts -------------------------------------------------
    // Checks (messages shown, `foco` names the field) and writes both rows;
    // returns the DOC number, empty when refused or failed.
    // Touches no entry of the list: the transfer form calls it without one.
    static QString Transferir(const PedidoTransferencia& p, QString* foco = nullptr);
    // The value's own check when leaving its field: empty when accepted.
    static QString ConfereValorTransferencia(const QString& valor);

private:
    TCprArquivos& dados_;
    QString texto(const char* campo) const;
};
