#pragma once
// The rules of a finance entry (`recpag` row) that need no database: type
// transitions, the corrected value of a late entry, the share documents of an
// apportionment, the list's caption and the colours of its rows.

#include "core/Dinheiro.h"

#include <QDate>
#include <QString>

namespace Contas {

// "1" to "3", "2" to "4", "5" to "6", "8" to "4"; any other code stays.
QString TipoQuitado(const QString& tipo);
// "3" to "1", "4" to "2", "6" to "5"; any other code stays.
QString TipoEmAberto(const QString& tipo);
// The type an entry takes when it is saved with this paid value.
QString TipoAoGravar(const QString& tipo, Dinheiro valorReal);

// Paying side ("1", "3", "5", "6": result kind "D"), else receiving ("R").
bool LadoPagador(const QString& tipo);
QString TipoResultado(const QString& tipo);

// Late days and corrected value of one row.
struct Correcao {
    qint64 dias = 0;
    Dinheiro corrigido;
};
// A customer's own rates, read for a filtered list.
struct TaxasCliente {
    double multa = 0, juros = 0;
    qint64 diasJuros = 0;
};
// Row of the entries list.  `taxas` null: the global rates (unfiltered list,
// or a row without customer).  The fine applies on the due date itself.
Correcao CorrigeLista(Dinheiro valor, const QDate& vencimento, const QDate& hoje, double multa, double juros,
                      const TaxasCliente* taxas = nullptr);
// Row of a listing: the due date itself is not late, customer rates never
// count.  The two disagree on purpose: the listings were printed that way.
Correcao CorrigeListagem(Dinheiro valor, const QDate& vencimento, const QDate& hoje, double multa, double juros);

// "RTA-00012/24-003/004".
QString DocumentoCota(const QString& codigo, int sequencia, int total);

// The name of a type in texts ("Contas a Pagar" ...), empty for another code.
QString NomeTipo(const QString& tipo);

// Colours of a list row, as 0xRRGGBB; -1 keeps the grid's own.
struct CoresLinha {
    int fundo = -1;
    int letra = -1;
};
struct LinhaParaCor {
    QString tipo;           // the row's Tipo
    QString vencimento;     // DATAVENCIMENTO as shown (dd/mm/yyyy), may be empty
    bool temPagamento = false;
    Dinheiro valorReal;
    bool marcada = false;   // its recno is in the marks table
};
CoresLinha CorDaLinha(const LinhaParaCor& linha, const QString& tipoAtual, const QDate& hoje, bool haMarcas);

// The screen's caption after a load: "Contas a Pagar => 12 Eventos ( R$ 1.234,56 )".
QString TituloContas(const QString& tipoAtual, bool historico, qint64 quantidade, const QString& total,
                     const QString& moeda, bool primeiros50);
// The text file name of the type's export.
QString ArquivoTxtTipo(const QString& tipoAtual);

}  // namespace Contas
