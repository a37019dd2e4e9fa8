#pragma once
// The ledger (`recpag` and its history twin `hstconta`), the chart template
// `grafico` and the visible companies on the test server, and a way to
// write ledger rows by kind, amount and dates.

#include "finance/AmbienteContas.h"
#include "schema/EsquemaTemporarias.h"
#include "support/ImprimeQString.h"

#include <QDate>

class AmbienteGraficos : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaDaLista(DeclaracoesFinanceiro(), "hstconta");
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\grafico")));
        IdUsuarioLogado = QStringLiteral("7");
        TabelaTempEmpresaV = QStringLiteral("tempempresava0");
        banco().executa(QStringLiteral(
            "create table tempempresava0 (recno int auto_increment primary key, descricao varchar(15)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into tempempresava0 (descricao) values ('MATRIZ'),('FILIAL')"));
    }

    // A ledger row: kind, company, amounts, maturity and payment (null when invalid).
    void lanca(const char* tabela, const char* tipo, const char* empresa, double previsto, double real,
               const QDate& vencimento, const QDate& pagamento = QDate(), const char* lancamento = "NORMAL",
               const char* centro = "", const char* conta = "") {
        auto data = [](const QDate& d) { return d.isValid() ? DataSqlTeste(d) : QStringLiteral("null"); };
        banco().executa(QStringLiteral("insert into ") + QString::fromLatin1(tabela) +
                        QStringLiteral(" (Empresa,Tipo,ValorPrevisto,ValorReal,DataDocumento,DataVencimento,"
                                       "DataPagamento,TipoLancamento,CustoPrincipal,CustoSecundario) values (") +
                        Aspas(QString::fromUtf8(empresa)) + u',' + Aspas(QString::fromLatin1(tipo)) + u',' +
                        QString::number(previsto) + u',' + QString::number(real) + u',' + data(vencimento) + u',' +
                        data(vencimento) + u',' + data(pagamento) + u',' + Aspas(QString::fromLatin1(lancamento)) +
                        u',' + Aspas(QString::fromUtf8(centro)) + u',' + Aspas(QString::fromUtf8(conta)) + u')');
    }
    // The work table's rows: the columns asked, joined by "|", one row per line.
    QStringList linhas(const QString& tabela, const QString& colunas, const QString& ordem) {
        return banco().consulta(QStringLiteral("select concat_ws('|',") + colunas + QStringLiteral(") from ") + tabela +
                                QStringLiteral(" order by ") + ordem);
    }
};
