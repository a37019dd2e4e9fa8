#pragma once
// The size and colour distribution of one document line (or of one stock
// adjustment row) over the cells of the product's grid, as the window
// "Grade" works it.  The rows being edited live in a working table of this
// session ("gradetmp" + the digits of the workstation's address); they reach
// `grademovimento` (or, for an adjustment, the scratch `grademovimento<n>`)
// only when the whole quantity is distributed and the user confirms.
//
// A line's save opens the window before its own unit, so that the question
// waits outside any transaction; a new line's rows are written under a
// predicted id, which the save moves to the line's recno inside its unit.
// The working table is a temporary table of the shared connection, so
// creating and dropping it would not end a unit a caller had open.

#include "products/SaldoGradeProduto.h"

#include <QList>
#include <QString>

struct LinhaGradeTrabalho {
    QString recno, idGrade, descricao1, descricao2;
    double qtde = 0;
};

class LancamentoGrade {
public:
    LancamentoGrade() = default;
    ~LancamentoGrade();
    LancamentoGrade(const LancamentoGrade&) = delete;
    LancamentoGrade& operator=(const LancamentoGrade&) = delete;

    // The entry call's preparation: keeps the line, creates the working
    // table with the line's stored rows (or empty for a new line, whose id
    // is then predicted) and computes what remains to distribute.  False when
    // the working table could not be made or filled (shown by the executor).
    [[nodiscard]] bool abre(const QString& idLinha, const QString& codigo, const QString& empresa,
                            const QString& numero, const QString& qtde, const QString& tipo, const QString& origem);

    // " [Compra] Ditribuição da grade de <descrição>"
    QString titulo() const;
    static QString PalavraTipo(const QString& tipo);
    // Column titles of the two grid dimensions (configured names).
    static QString TituloDescricao1();
    static QString TituloDescricao2();
    // False when the product's first cell has no second dimension.
    bool segundaDescricao() const { return segundaDescricao_; }
    bool linhaNova() const { return nova_; }
    const QString& tabelaTrabalho() const { return tabela_; }
    const QString& idEstoque() const { return idEstoque_; }
    const QString& idLinha() const { return idLinha_; }
    const QString& origem() const { return origem_; }

    // The product's cells with their balances (re-read on each call).
    QList<CelulaSaldoGrade> celulas() const;
    // The working rows, in the order they were written.
    QList<LinhaGradeTrabalho> linhas() const;
    // The quantity still to distribute, as last recomputed, and as the
    // window shows it ("3", "2,5").
    double restante() const { return restante_; }
    QString textoRestante() const;
    double recalcula();

    // Taking a cell from the cell list: false after the message when the
    // cell already has a working row or nothing remains.
    bool podeTomarCelula(const QString& idGrade) const;
    // A typed quantity `v` for a row that held `anterior`: false after the
    // refusal's message.
    bool aceitaQtde(double v, double anterior) const;
    // Saves a working row (recno empty: a new one for the cell).  A new row
    // of an exit type may not exceed its cell's balance unless negative
    // stock is allowed.  False after the message.
    bool gravaLinha(const QString& recno, const QString& idGrade, double qtde);
    // False when the row could not be deleted (shown by the executor).
    [[nodiscard]] bool excluiLinha(const QString& recno);

    // Asks whether to conclude and writes the distribution in one unit;
    // true when written (the window then closes with the line id).
    bool efetiva();
    bool efetivada() const { return efetivada_; }
    // The close: the abandonment message and result "0" when the window is
    // left unfinished (not for the origin "estoque"); drops the working
    // table.  Returns the result.
    QString fecha(bool esc);
    const QString& resultado() const { return resultado_; }

private:
    QString tabelaGrade() const;
    void descartaTrabalho();

    QString idLinha_, codigo_, empresa_, numero_, tipo_, origem_, tabelaDetalhe_;
    QString idEstoque_, descricao_, tabela_, resultado_;
    double solicitado_ = 0, restante_ = 0;
    bool nova_ = false, efetivada_ = false, segundaDescricao_ = true, aberta_ = false;
};
