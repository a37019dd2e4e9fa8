#pragma once
// The typed data-aware edits of the base: money, quantities and rates in the
// Brazilian form ("1.234,56", whatever the machine's locale), dates
// dd/mm/aaaa, CPF and CNPJ with their check digits, a combo listing a column
// of a table, and an edit whose F3 key opens the search window.  They show
// and write as every EditDados does (platform/ui/ControlesDados.h): a typed
// text they cannot read is refused with a message naming the field and the
// text; the field keeps the stored value and the edit the text typed, to be
// corrected.

#include "common/PesquisaF3.h"
#include "platform/ui/ControlesDados.h"

#include <QString>

class Conexao;

enum class FormatoValor {
    Monetario,   // money: exact to 4 decimals (Dinheiro), 2 shown unless told
    Quantidade,  // quantities: up to 10 decimals (Decimal10), 3 shown unless told
    Percentual,  // rates in percent (18 is 18%): as quantities, 2 shown unless told
};

// A number with the decimals of its kind.  The edit shows thousands points
// and exactly `casas` decimals; a typed value with more decimals than that
// (other than zeros) is refused rather than rounded, so what is stored is what
// the user saw.  A point between digits separates thousands, never decimals:
// "1234.56" is refused.  An empty edit stores null.
class EditValorDados : public EditDados {
    Q_OBJECT
public:
    explicit EditValorDados(FormatoValor formato = FormatoValor::Monetario, QWidget* pai = nullptr);
    FormatoValor formato() const { return formato_; }
    // 0 to 4 for money, 0 to 10 otherwise; the field is shown again.
    void setCasas(int casas);
    int casas() const { return casas_; }

protected:
    QString textoDoCampo(const Campo& campo) const override;
    void gravaTexto(const Campo& campo, const QString& texto) override;

private:
    FormatoValor formato_;
    int casas_;
};

// A date typed as dd/mm/aaaa, with the readers of core/Datas: "/", "." or "-"
// between the parts, a two-digit year in the program's century window, no
// year for the current one.  A day that the month does not have is refused
// (31/02 is not turned into 28/02).  Over a date-time field the time of day
// already stored is kept.  An empty edit stores null.
class EditDataDados : public EditDados {
    Q_OBJECT
public:
    explicit EditDataDados(QWidget* pai = nullptr);

protected:
    QString textoDoCampo(const Campo& campo) const override;
    void gravaTexto(const Campo& campo, const QString& texto) override;
};

enum class DocumentoPessoa { Cpf, Cnpj, CpfOuCnpj };

// A CPF (11 digits) or CNPJ (14 digits), typed with or without its points,
// dash and slash.  Refused unless it has the digits of its kind and its check
// digits hold (ValidaCpf/ValidaCnpj); CpfOuCnpj tells the kind by the number
// of digits.  Stored in its usual written form ("529.982.247-25",
// "11.222.333/0001-81"), or as bare digits when the field is too short for
// that.  An empty edit stores an empty text.
class EditCpfCnpjDados : public EditDados {
    Q_OBJECT
public:
    explicit EditCpfCnpjDados(DocumentoPessoa documento = DocumentoPessoa::CpfOuCnpj, QWidget* pai = nullptr);
    DocumentoPessoa documento() const { return documento_; }

protected:
    void gravaTexto(const Campo& campo, const QString& texto) override;

private:
    DocumentoPessoa documento_;
};

// A combo whose list is a column of a table: the values stored, and
// optionally another column shown for them.
class ComboPesquisaDados : public ComboDados {
    Q_OBJECT
public:
    explicit ComboPesquisaDados(QWidget* pai = nullptr);
    // Reads the list, ordered by the shown column.  `filtro` is the text after
    // the table's name (" where ativo='S'"), composed by the caller with its
    // values quoted.  Table and column names must be plain identifiers.  False
    // (and an empty list) when the names are not or the query fails; erro()
    // tells why.
    bool carregaLista(Conexao* conexao, const QString& tabela, const QString& colunaValor,
                      const QString& colunaMostrada = QString(), const QString& filtro = QString());
    const QString& erro() const { return erro_; }

private:
    QString erro_;
};

// An edit whose F3 key opens the search window (PesquisaF3) while the field
// may be changed; the value chosen is written as if typed, through the field's
// handlers.  Leaving the window without a choice changes nothing.
class EditPesquisaDados : public EditDados {
    Q_OBJECT
public:
    explicit EditPesquisaDados(QWidget* pai = nullptr);
    // What the window lists.  The arguments' field and control are not used:
    // the choice always goes through this edit.
    void setPesquisa(const ArgumentosPesquisaF3& argumentos);
    // F3's action: opens the window and writes the choice.  False when
    // nothing was chosen or written.
    bool pesquisa();

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    ArgumentosPesquisaF3 argumentos_;
};
