#pragma once
// The balance of every grid cell of one product, for the two read-only grid
// balance windows.
#include <QList>
#include <QString>

struct CelulaSaldoGrade {
    QString recno, descricao1, descricao2;
    qint64 saldo = 0;
};
// The product's cells in the order of their descriptions, each with its balance.
QList<CelulaSaldoGrade> CelulasSaldoGrade(const QString& idEstoque);
qint64 SomaSaldoGrade(const QList<CelulaSaldoGrade>& celulas);
// The second description column is shown only when `gradedesc2` has rows.
bool TemSegundaDescricaoGrade();
// Whether the product has grid movement in the company.
bool TemMovimentoGrade(const QString& empresa, const QString& codigo);
QString MensagemSemMovimentoGrade(const QString& empresa, const QString& codigo, const QString& descricao);
// "Saldo Produto = 5     Saldo grade = 2"
QString TextoSaldosGrade(const QString& saldoProduto, qint64 somaGrade);
