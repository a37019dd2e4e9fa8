#pragma once
// After-sales follow-up (TAgendaPosVenda): calls back to the customers of a
// period's sales, customer orders and service orders on fixed days, kept in
// `posvenda`.  A generation writes its rows as one unit: interrupted, it
// leaves none, and a second run of day mode skips the documents it served.

#include <QDate>
#include <QString>
#include <QStringList>

struct GeracaoPosVenda {
    QString inicio, fim;        // document period, "dd/mm/yyyy"
    QString vendedor, cliente;  // blank: any
    QStringList dias;           // D1 ... D5 as typed; not a number counts as 0
    QString frequencia;         // days; above 0 selects the frequency mode
    QString dataFim;            // last contact date of the frequency mode
};

// The offsets D1 ... D5 configured in configventro (blank when unset).
QStringList DiasPosVendaPadrao();

// Writes the follow-ups and gives how many; -1 when refused (told) or when
// the unit failed (told, nothing written).
//  - day mode: for each document not yet in `posvenda` (same customer and
//    number), one row per offset above 0, due today + offset;
//  - frequency mode: rows due today + F, + 2F ... up to dataFim, for the
//    first document of the service orders and the first of the sales found.
int GeraPosVenda(const GeracaoPosVenda& geracao);

// A follow-up overdue without an occurrence: drawn red.
bool PosVendaAtrasada(const QDate& contato, const QString& ocorrencia, const QDate& hoje);

struct FiltroPosVenda {
    QString cliente, vendedor, vendedorPosVenda, situacao;
    QString contatoDe, contatoAte, vendaDe, vendaAte;  // "dd/mm/yyyy"; a day not above 0 is blank
};
// The SQL condition (empty when nothing is filled) and its printable
// description.
QString CondicaoPosVenda(const FiltroPosVenda& filtro, QString* descricao = nullptr);
