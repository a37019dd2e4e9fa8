#pragma once
// What the three contact lists (prospects `clipot`, telemarketing `climkt`,
// stand-by `clistdby`) share: the filter builder, the load statement and the
// caption of each list, and the e-mail address list file.  No widgets: the
// screens wire their fields to these.

#include "customers/SaidasCadastro.h"

#include <QString>

class Consulta;

enum class TipoListaContato { Potencial, Marketing, StandBy };

// Builds the condition of a list from its filter fields, in the order the
// screen adds them, and the readable description of the active criteria.
// Every typed text is matched literally: quotes, backslashes, "%" and "_"
// never change the statement.
class FiltroContatos {
public:
    // Column like 'text%' ; blank texts add nothing.  `rotulo` is the
    // description's label ("Nome" gives "(Nome=text)").
    void prefixo(const QString& coluna, const QString& texto, const QString& rotulo);
    // Column like '%text%'.
    void contem(const QString& coluna, const QString& texto, const QString& rotulo);
    // Column='text'.
    void igual(const QString& coluna, const QString& texto, const QString& rotulo);
    // A date bound from a masked field ("dd/mm/yyyy" or "dd/mm/yyyy hh:mm"):
    // used only when its first two characters are a number above zero.
    // `operador` is ">=" or "<="; `comHora` writes a date-time literal.
    void limiteData(const QString& coluna, const QString& operador, const QString& texto, const QString& rotulo,
                    bool comHora = false);
    // A fixed condition with its description piece (a ticked box).
    void expressao(const QString& condicao, const QString& descricao);
    // The birthday range of two "dd/mm" fields; nothing when either holds a
    // blank.  A range whose end comes before its start wraps over the year's
    // end.
    void aniversario(const QString& inicio, const QString& fim);

    bool vazio() const { return condicao_.isEmpty(); }
    // "" or " where " + the condition.
    QString condicao() const;
    const QString& descricao() const { return descricao_; }

private:
    void junta(const QString& condicao, const QString& peca);
    QString condicao_, descricao_;
};

// "(Aniversario='dd/mm' or ...)" for every day of the range, both ends
// included; empty when a field is incomplete.
QString TestesAniversario(const QString& inicio, const QString& fim);

// The table, the column the list starts ordered by and the row limit of the
// first load from a menu (0: all rows).
QString TabelaLista(TipoListaContato tipo);
QString OrdemInicialLista(TipoListaContato tipo);
int LimiteInicialLista(TipoListaContato tipo);

// "select * from <table>" + condition + " order by " + order, with the first
// load's limit when `primeira` and no condition is active.
QString SqlCargaLista(TipoListaContato tipo, const QString& condicao, const QString& ordem, bool primeira);
// The rows of the whole table that satisfy the condition (not only those loaded).
int ContaLista(TipoListaContato tipo, const QString& condicao);
// The caption after a load; `clinica` uses the patient wording of the
// prospect list.
QString TituloLista(TipoListaContato tipo, int quantidade, bool primeira, bool clinica = false);
// The caption after a saved new row or a deletion (the counter already moved).
QString TituloContador(TipoListaContato tipo, int contador);

// The e-mail address list: every row of the list with an e-mail, as
// "name<e-mail>;" on one line, into the program folder's "txt" folder.
// ".txt" is added unless the name holds it.  The list's current row is
// kept.  Returns the file written, empty on failure.
QString GravaListaEmailContatos(Consulta& lista, const QString& campoNome, const QString& nomeLista);

// The synthetic listing of a list: its main title and seven columns
// (trade name, city, state, contact, phones, e-mail), with the list's own
// column names.
ListagemCliente ListagemSinteticaContatos(TipoListaContato tipo);
// The listing's third title: the filter description, "Todo o Arquivo" when
// no condition is active, and the rows listed.
QString SubtituloListagemContatos(const QString& condicao, const QString& descricao, qint64 total);
