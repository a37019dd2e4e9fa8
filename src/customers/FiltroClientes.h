#pragma once
// The customer register's filter and list: the condition built from the
// filter page's boxes and its readable description, the birthday range, and
// the list's query with its caption.  Every typed text reaches SQL quoted,
// and the texts compared with LIKE match literally ("50%_x" is that text,
// not a pattern).

#include <QString>
#include <QStringList>

// A filter condition and its readable description built box by box; both
// registers build theirs with it.
struct MontagemFiltro {
    QString sql, descricao;
    // Adds a condition (joined with " and ") and its description group.
    void junta(const QString& condicao, const QString& peca);
    // A typed box: nothing when blank; else the column compared ("=" equal,
    // "v%" starting with, "%v" ending with the text, matched literally) and
    // the group `rotulo` + text + ")".
    void texto(const QString& valor, const QString& coluna, const char* tipo, const QString& rotulo);
    // A CPF or CNPJ box: the numbers beginning with the digits typed, in
    // whichever written form they were stored; other text as texto() "v%".
    void documento(const QString& valor, const QString& coluna, const QString& rotulo);
};

struct FiltroCliente {
    QString registro, nome, razao, tipoCliente, contato, cpf, facebook, whatsapp, twitter, planoSaude, zona, codigo;
    QString extra1, extra2;
    QString rotuloExtra1 = QStringLiteral("Extra 1"), rotuloExtra2 = QStringLiteral("Extra 2");
    QString rotuloRegistro = QStringLiteral("Id");
    QString telefone, cgc, bairro, email, vendedor, indicador, midiaIndicacao, atividade, cidade, uf;
    bool pessoaFisica = false, pessoaJuridica = false;
    QString dataInicio, dataFim;                    // "dd/mm/yyyy" as the masked boxes give them
    QString aniversarioInicio, aniversarioFim;      // "dd/mm"
    QStringList empresasMarcadas;                   // ticked companies, in list order
    bool veTodasEmpresas = true;                    // the user sees every company of the group
};

struct CondicaoCliente {
    QString sql;        // FiltroSql: empty means no filter
    QString descricao;  // FiltroDescricao
    bool ambosTiposPessoa = false;  // both person kinds were ticked: the boxes are unticked
};

// The name a pending clone carries until it is renamed; always listed.
inline const QString NomeClonePendente = QStringLiteral("CLONE ALTERE AQUI O NOME FANTASIA");

CondicaoCliente MontaFiltroCliente(const FiltroCliente& filtro);

// Birthdays from "dd/mm" to "dd/mm" as conditions on `Aniversario`, one per
// day ("Aniversario='29/02'"), days a month lacks included; a range whose end
// comes before its start wraps across the year end.  Empty when either box
// is incomplete or not a day and month.
QString CondicaoAniversarioCliente(const QString& inicio, const QString& fim);

// The grid's query: with a filter, every matching row in the order given;
// without, at most 100 rows (`total` is the count of customers).  The
// caption is the count and " Cliente(s)", with " Mostrado apenas 100 - Use
// Filtro" when the list was cut (for a filtered list the caller counts the
// rows it got: pass total -1 and use TituloListaClientes).
struct ListaClientes {
    QString sql;
    QString titulo;
};
ListaClientes SqlListaClientes(const QString& filtroSql, const QString& ordemExtra, const QString& campo, qint64 total);
QString TituloListaClientes(qint64 linhas);
// The column names of an order list ("fantasia,cidade,") that are plain
// identifiers, comma-terminated; anything else is dropped.
QString OrdemSegura(const QString& ordem);
