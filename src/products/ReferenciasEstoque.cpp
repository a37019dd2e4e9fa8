/*
 * Decides whether an alternate code may be saved, checking in turn for blank text, a product code,
 * a supplier code and another reference; the first clash gives the message, and only an answer of
 * Nao lets a check pass.
 */
#include "products/ReferenciasEstoque.h"

#include "core/Conversoes.h"
#include "core/Sql.h"

QString RecusaReferencia(const QString& recno, const QString& referencia) {
    if (referencia.trimmed().isEmpty()) return QStringLiteral(", código não pode ficar em branco !!!");
    const QString ref = Aspas(referencia);
    if (ExisteLinha(QStringLiteral("select recno from estoque where codigo=") + ref + QStringLiteral(" limit 1")) != Existencia::Nao)
        return QStringLiteral(", código já existe no cadastro de estoque impossivel incluir !!!");
    if (ExisteLinha(QStringLiteral("select recno from estoque where codigofornecedor=") + ref + QStringLiteral(" limit 1")) !=
        Existencia::Nao)
        return QStringLiteral(", já existe um código de fornecedor cadastrado no estoque impossivel incluir !!!");
    QString outra = QStringLiteral("select recno from estoquereferencia where codigobarra=") + ref;
    // Leaves the row being edited out of the search; otherwise saving row 12 again with its code
    // unchanged would clash with itself.
    if (!recno.trimmed().isEmpty()) outra += QStringLiteral(" and recno<>") + Aspas(recno);
    if (ExisteLinha(outra + QStringLiteral(" limit 1")) != Existencia::Nao) return QStringLiteral(", código já existe !!!");
    return QString();
}
