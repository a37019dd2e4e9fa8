#pragma once
// The filter panel of the registration window as data: one page per table,
// each field a (label, kind, column) row.  A run turns the typed texts into
// the condition of the table's SELECT, which is rebuilt and reopened on the
// server, so the count, the listings and the sort all see the filtered rows.
//
// Every typed text reaches the statement through the quoting routine (a
// "like" pattern with its "%" and "_" made literal); column names come from
// these rows only, never from the screen.

#include <QHash>
#include <QString>
#include <vector>

enum class CondicaoCampo {
    Comeca,       // coluna like 'texto%'
    Contem,       // coluna like '%texto%'
    Igual,        // coluna = 'texto'
    Dia,          // coluna = 'aaaa-mm-dd'
    Desde,        // coluna >= 'aaaa-mm-dd'
    Ate,          // coluna <= 'aaaa-mm-dd'
    DiaInteiro,   // a date-time column within the day: [dia 00:00:00, dia seguinte)
    MomentoDesde, // coluna >= 'aaaa-mm-dd hh:nn:ss' (a date and time typed)
    MomentoAte,   // coluna <= 'aaaa-mm-dd hh:nn:ss'
    Marcado,      // a check box: the column's text `coluna` is the whole condition when checked
    SoSemAnterior,// Igual, only when the field before it is empty
};

struct CampoFiltro {
    QString componente;  // the edit's name ("FtCidadeCodigo")
    QString rotulo;      // "Código"
    CondicaoCampo condicao = CondicaoCampo::Comeca;
    QString coluna;      // a column, or for Marcado the condition itself
    QString inicial;     // preset text ("S")
    bool data() const {
        return condicao == CondicaoCampo::Dia || condicao == CondicaoCampo::Desde || condicao == CondicaoCampo::Ate ||
               condicao == CondicaoCampo::DiaInteiro || condicao == CondicaoCampo::MomentoDesde ||
               condicao == CondicaoCampo::MomentoAte;
    }
    bool marca() const { return condicao == CondicaoCampo::Marcado; }
};

enum class FormaSelect {
    Padrao,     // select * from <tabela> <condição> order by <ordem>
    Agrupada,   // ... group by tabelacodigo, no order
    SemOrdem,   // ... no order
    Qualificada // ... order by <tabela>.<ordem>
};

struct PaginaFiltroTabela {
    QString tabela;      // the table it filters (the page's key)
    QString legenda;     // the page's caption
    QString conjunto;    // the dedicated dataset reopened (empty: the generic one)
    QString prefixo;     // caption prefix before the count
    FormaSelect forma = FormaSelect::Padrao;
    std::vector<CampoFiltro> campos;
    bool exigeCondicao = false;  // without a condition it is not reopened
    // Both boxes checked or neither: no condition (the mail page).
    QString marcaA, marcaB, condicaoSoA, condicaoSoB;
};

const std::vector<PaginaFiltroTabela>& PaginasFiltro();
// The page of a table (letter case ignored), or nullptr.
const PaginaFiltroTabela* PaginaFiltroDe(const QString& tabela);

// Whether a date field holds a date: its first two characters form a day
// other than 0 (blank or "00" means not given).
bool DataInformada(const QString& texto);

// The condition of a run: " where " and the field conditions joined by
// " and ", or empty when no field gives one.  `valores` maps each field's
// component to its text ("S" for a checked box).  Dates are read as typed;
// the window validates them before (ValidaData).
QString MontaCondicaoFiltro(const PaginaFiltroTabela& pagina, const QHash<QString, QString>& valores);

// True when the order text is made of column names only (names, ",", ".",
// blanks, asc/desc), so it may follow " order by ".
bool OrdemTabelaSegura(const QString& ordem);

// The SELECT a run, a cancel or a sort reopens.  `ordem` is the window's order
// column; an unsafe one is left out.
QString SqlFiltro(const PaginaFiltroTabela& pagina, const QString& condicao, const QString& ordem);
// The same shape for a table without a page: select * from <tabela> <condição> order by <ordem>.
QString SqlTabelaOrdenada(const QString& tabela, const QString& condicao, const QString& ordem);
