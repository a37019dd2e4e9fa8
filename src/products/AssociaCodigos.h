#pragma once
// The ties between a supplier's product codes and the company's own products
// (`codorigfornec`), kept for the purchase entry from a supplier's NF-e XML:
// one row per supplier, company, supplier code and supplier CFOP, pointing
// to the own product code.  Every item of the note must be tied to an active
// product before the purchase may be captured.

#include <QList>
#include <QString>
#include <QStringList>

// One item of the supplier's note, as the purchase entry reads it.
struct ItemNotaFornecedor {
    QString cProd, xProd, ncm, cfop, orig, cst, csosn;
};
// The item as one text (fields joined by a tab), for the form registry's
// argument list, and back.
QString TextoItemNota(const ItemNotaFornecedor& item);
ItemNotaFornecedor ItemNotaDoTexto(const QString& texto);

class AssociacaoCodigos {
public:
    // Builds the selection of the note's rows and adds a row for every item
    // that has none yet (one matched by supplier code and CFOP, or a row of
    // that code without a CFOP).  False when a row could not be written
    // (shown by the executor): the note's items are then not all listed.
    [[nodiscard]] bool prepara(const QList<ItemNotaFornecedor>& itens, const QString& empresa, const QString& cnpj);
    // " where (...) and fornecedor=... and empresa=..."
    const QString& filtro() const { return filtro_; }
    QString sqlLista() const { return QStringLiteral("select * from codorigfornec ") + filtro_; }
    const QString& empresa() const { return empresa_; }

    // "cst" of an item: the origin followed by the CST, or by the CSOSN
    // when the item has no CST.
    static QString CstItem(const ItemNotaFornecedor& item);

    // Ties a row to a product (its code and unit) and, when a related unit
    // was chosen, to that unit and its factor.
    static void DefineProduto(const QString& recno, const QString& codigo, const QString& unidade,
                              const QString& qtdeRelacionada = QString());
    static void DefineNatureza(const QString& recno, const QString& cfop);
    // False at the first row whose product is missing or not active ("S").
    bool atividadeOk() const;
    // The rows of the selection without a product: recno, supplier code, NCM and description.
    struct SemProduto {
        QString recno, codigoBarra, ncm, descricao;
    };
    QList<SemProduto> semProduto() const;

    // Registers a missing product with the next free code of the company
    // and answers that code (empty when the insert failed).
    static QString CadastrarProduto(const QString& empresa, const QString& codigo, const QString& codigoFornecedor,
                                    const QString& ncm, const QString& unidade, const QString& descricao,
                                    const QString& codigoFabrica, bool preencheExtra);
    // After the register closed on a product registered from a row: a
    // product with a sale price ties the row; one left without a price is
    // deleted again.  True when the row was tied.
    static bool ConcluiCadastro(const QString& recnoLinha, const QString& empresa, const QString& codigo);

    // The answer of AssociarProdutos from the exit state ("ABORTAR" or
    // "SIGA"): false for "ABORTAR", false after the message when a row has
    // no active product, else true.
    bool resultado(const QString& estadoSaida) const;

private:
    QString filtro_, empresa_, cnpj_;
};
