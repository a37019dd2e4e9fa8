/*
 * Prepares the database for the chart tests and gives them short helpers to fill it through SQL
 * text. SetUp adds its tables to those of AmbienteContas before each test, so every test starts
 * from known companies. lanca and receber write ledger rows, while documento and item need the
 * tables that movimentos creates, so that call comes first. linhas reads a result table back as
 * plain strings that a test can compare in one step.
 */
#pragma once
// The ledger (`recpag` and its history twin `hstconta`), the chart template
// `grafico` and the visible companies on the test server, and a way to
// write ledger rows by kind, amount and dates.

#include "finance/AmbienteContas.h"
#include "schema/EsquemaTemporarias.h"
#include "support/ImprimeQString.h"

#include <QDate>

// A date edit left empty, as its mask shows it.
inline const QString Vazio = QStringLiteral("  /  /    ");

// Base for the chart test suites, which derive from it and call the helpers from their test
// bodies.
class AmbienteGraficos : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked here before more tables are created.
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesFinanceiro(), "hstconta"));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\grafico")));
        IdUsuarioLogado = QStringLiteral("7");
        // Must name the table created just below.
        TabelaTempEmpresaV = QStringLiteral("tempempresava0");
        banco().executa(QStringLiteral(
            "create table tempempresava0 (recno int auto_increment primary key, descricao varchar(15)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into tempempresava0 (descricao) values ('MATRIZ'),('FILIAL')"));
    }

    // A ledger row: kind, company, amounts, maturity and payment (null when invalid).
    void lanca(const char* tabela, const char* tipo, const char* empresa, double previsto, double real,
               const QDate& vencimento, const QDate& pagamento = QDate(), const char* lancamento = "NORMAL",
               const char* centro = "", const char* conta = "") {
        // An invalid date becomes SQL null, so leaving pagamento at its default writes an unpaid
        // row.
        auto data = [](const QDate& d) { return d.isValid() ? DataSqlTeste(d) : QStringLiteral("null"); };
        // The maturity fills DataDocumento as well as DataVencimento. QString::number keeps six
        // significant digits, so an amount such as 1234567 would go in as 1.23457e+06; keep test
        // amounts short.
        banco().executa(QStringLiteral("insert into ") + QString::fromLatin1(tabela) +
                        QStringLiteral(" (Empresa,Tipo,ValorPrevisto,ValorReal,DataDocumento,DataVencimento,"
                                       "DataPagamento,TipoLancamento,CustoPrincipal,CustoSecundario) values (") +
                        Aspas(QString::fromUtf8(empresa)) + u',' + Aspas(QString::fromLatin1(tipo)) + u',' +
                        QString::number(previsto) + u',' + QString::number(real) + u',' + data(vencimento) + u',' +
                        data(vencimento) + u',' + data(pagamento) + u',' + Aspas(QString::fromLatin1(lancamento)) +
                        u',' + Aspas(QString::fromUtf8(centro)) + u',' + Aspas(QString::fromUtf8(conta)) + u')');
    }
    // The sales and service orders, current and archived, with their items.
    void movimentos() {
        // Current and archived tables share one shape, so a test can pass any of the four names to
        // documento. There is no "if not exists": call movimentos once per test.
        for (const char* t : {"venda", "os", "movihst", "oshst"})
            banco().executa(QStringLiteral("create table ") + QLatin1String(t) +
                            QStringLiteral(" (recno int auto_increment primary key, numero varchar(10), data date,"
                                           " empresa varchar(15), cliente varchar(60), vendedor varchar(60), total double,"
                                           " placa varchar(10), tipo varchar(1)) engine=InnoDB"));
        // The item tables carry codigo but neither cliente nor placa, so they suit item and not
        // documento.
        for (const char* t : {"vendadet", "osdet", "dethst", "osdethst"})
            banco().executa(QStringLiteral("create table ") + QLatin1String(t) +
                            QStringLiteral(" (recno int auto_increment primary key, numero varchar(10), data date,"
                                           " empresa varchar(15), vendedor varchar(40), total double, tipo varchar(1),"
                                           " codigo varchar(20)) engine=InnoDB"));
    }
    // placa goes into the statement as raw SQL, unlike the other texts: the default '' is an empty
    // text, null can be passed as such, and a real plate needs its own quotes.
    void documento(const char* tabela, const char* numero, const QDate& data, const char* vendedor, double total,
                   const char* tipo = "1", const char* empresa = "MATRIZ", const char* placa = "''") {
        banco().executa(QStringLiteral("insert into ") + QLatin1String(tabela) +
                        QStringLiteral(" (numero,data,empresa,vendedor,total,tipo,placa) values (") +
                        Aspas(QLatin1String(numero)) + u',' + DataSqlTeste(data) + u',' + Aspas(QLatin1String(empresa)) +
                        u',' + Aspas(QString::fromUtf8(vendedor)) + u',' + QString::number(total) + u',' +
                        Aspas(QLatin1String(tipo)) + u',' + QLatin1String(placa) + u')');
    }
    // Writes an item of company MATRIZ with tipo 1 and leaves numero null.
    void item(const char* tabela, const QDate& data, const char* vendedor, double total, const char* codigo = "P1") {
        banco().executa(QStringLiteral("insert into ") + QLatin1String(tabela) +
                        QStringLiteral(" (data,empresa,vendedor,total,tipo,codigo) values (") + DataSqlTeste(data) +
                        QStringLiteral(",'MATRIZ',") + Aspas(QString::fromUtf8(vendedor)) + u',' +
                        QString::number(total) + QStringLiteral(",'1',") + Aspas(QLatin1String(codigo)) + u')');
    }
    // Writes a ledger row of kind 2 with a document number and an expected amount of 10; the dates
    // and the paid amount are left to the table's defaults.
    void receber(const char* tabela, const char* documento, const char* empresa = "MATRIZ") {
        banco().executa(QStringLiteral("insert into ") + QLatin1String(tabela) +
                        QStringLiteral(" (Empresa,Tipo,Documento,ValorPrevisto) values (") + Aspas(QLatin1String(empresa)) +
                        QStringLiteral(",'2',") + Aspas(QLatin1String(documento)) + QStringLiteral(",10)"));
    }
    // The work table's rows: the columns asked, joined by "|", one row per line.
    QStringList linhas(const QString& tabela, const QString& colunas, const QString& ordem) {
        // concat_ws skips nulls, so a null column shortens the line instead of leaving a gap: a,
        // null, c reads "a|c". colunas is pasted as it stands and may hold expressions such as
        // round(percentual1,2).
        return banco().consulta(QStringLiteral("select concat_ws('|',") + colunas + QStringLiteral(") from ") + tabela +
                                QStringLiteral(" order by ") + ordem);
    }
};
