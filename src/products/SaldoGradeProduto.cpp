/*
 * Reads the grid cells of a product with their balances and prepares the texts and checks shown
 * beside them. CelulasSaldoGrade builds the list, and SomaSaldoGrade adds it up for
 * TextoSaldosGrade.
 */
#include "products/SaldoGradeProduto.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/SaldosEstoque.h"
#include "platform/db/Consulta.h"

QList<CelulaSaldoGrade> CelulasSaldoGrade(const QString& idEstoque) {
    QList<CelulaSaldoGrade> celulas;
    Consulta q(&FormProceda->ZelvarRede);
    // The left joins keep a cell that lacks one or both descriptions. The order follows the
    // description ids, not their texts. A failed query gives an empty list, the same as a product
    // without cells.
    if (!AbreSql(q, FormProceda->ZelvarRede,
                 QStringLiteral("select grade.recno,gradedesc1.gradedesc1,gradedesc2.gradedesc2 from grade left join gradedesc1 "
                                "on gradedesc1.recno=grade.id_gradedesc1 left join gradedesc2 on "
                                "gradedesc2.recno=grade.id_gradedesc2 where grade.id_estoque=") +
                     Aspas(idEstoque) + QStringLiteral(" order by grade.id_gradedesc1,grade.id_gradedesc2")))
        return celulas;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        // Fields are read by position, so the select list must keep the order recno, first
        // description, second description.
        CelulaSaldoGrade c{q.campo(0).comoTexto(), q.campo(1).comoTexto(), q.campo(2).comoTexto()};
        // One balance look-up is made for each cell, by the cell's own recno.
        c.saldo = SaldoGrade(c.recno).toLongLong();
        celulas << c;
    }
    return celulas;
}

// Balances are added with their sign: 5, -2 and 4 give 7, and an empty list gives 0.
qint64 SomaSaldoGrade(const QList<CelulaSaldoGrade>& celulas) {
    qint64 soma = 0;
    for (const auto& c : celulas) soma += c.saldo;
    return soma;
}

// Looks at the whole table, not at one product's cells.
bool TemSegundaDescricaoGrade() {
    return ExisteLinha(QStringLiteral("select recno from gradedesc2 limit 1")) == Existencia::Sim;
}

bool TemMovimentoGrade(const QString& empresa, const QString& codigo) {
    return ExisteLinha(QStringLiteral("select recno from grademovimento where codigo=") + Aspas(codigo) +
                       QStringLiteral(" and empresa=") + Aspas(empresa) + QStringLiteral(" limit 1")) == Existencia::Sim;
}

QString MensagemSemMovimentoGrade(const QString& empresa, const QString& codigo, const QString& descricao) {
    return UsuarioLogado + QStringLiteral(", não movimentação de grade para (") + empresa + QStringLiteral(" - ") + codigo +
           QStringLiteral(")(") + descricao + QStringLiteral(") !!!");
}

QString TextoSaldosGrade(const QString& saldoProduto, qint64 somaGrade) {
    return QStringLiteral("Saldo Produto = ") + saldoProduto + QStringLiteral("     Saldo grade = ") + QString::number(somaGrade);
}
