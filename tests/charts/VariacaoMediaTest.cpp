// The figures of the multiple line-chart report: months, total, mean and
// peak ratio per pair of result centre and account, the month series a chart
// draws, and how the charts fall into the chained reports.

#include "charts/AmbienteGraficos.h"

#include "charts/VariacaoMedia.h"
#include "platform/db/Consulta.h"

#include <QRegularExpression>

namespace {

const QString Inicio = QStringLiteral("2024-01-01"), Fim = QStringLiteral("2025-12-31");

bool Abre(Consulta& q, const QString& sql) {
    q.setSql(sql);
    return q.abre();
}

}  // namespace

class VariacaoMedia : public AmbienteGraficos {
protected:
    void SetUp() override {
        AmbienteGraficos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("drop table if exists variacaomedia"));
    }
    void TearDown() override {
        if (!IsSkipped()) banco().executa(QStringLiteral("drop table if exists variacaomedia"));
        AmbienteGraficos::TearDown();
    }
    void par(const char* centro, const char* conta) {
        banco().executa(QStringLiteral("insert into prisec (Principal,Secundario) values (") +
                        Aspas(QString::fromUtf8(centro)) + u',' + Aspas(QString::fromUtf8(conta)) + u')');
    }
    void pago(const char* centro, const char* conta, double valor, const QDate& pagamento, const char* tipo = "3",
              const char* lancamento = "NORMAL") {
        lanca("recpag", tipo, "MATRIZ", valor, valor, pagamento, pagamento, lancamento, centro, conta);
    }
};

TEST_F(VariacaoMedia, MonthsTotalMeanAndPeakRatioPerPairOfTheCentre) {
    // Listed before ALUGUEL, so the report's order must come from the ratio.
    par("ADMINISTRATIVO", "TELEFONE");
    par("ADMINISTRATIVO", "ALUGUEL");
    par("ADMINISTRATIVO", "ÁGUA D'OESTE");
    par("ADMINISTRATIVO", "TAXA");
    par("ADMINISTRATIVO", "SEGURO");
    par("VENDAS", "COMISSAO");
    for (int m = 1; m <= 3; ++m) pago("ADMINISTRATIVO", "TELEFONE", 100, QDate(2024, m, 10));
    pago("ADMINISTRATIVO", "ALUGUEL", 300, QDate(2024, 3, 5));
    pago("ADMINISTRATIVO", "ALUGUEL", 100, QDate(2024, 4, 5));
    pago("ADMINISTRATIVO", "ALUGUEL", 900, QDate(2023, 12, 5));  // before the period
    // January of two years is one month of the series.
    pago("ADMINISTRATIVO", "ÁGUA D'OESTE", 50, QDate(2024, 1, 20));
    pago("ADMINISTRATIVO", "ÁGUA D'OESTE", 50, QDate(2025, 1, 20));
    // Less paid than months counted: a mean of 0 and no peak.
    pago("ADMINISTRATIVO", "TAXA", 0.5, QDate(2024, 1, 2));
    pago("ADMINISTRATIVO", "TAXA", 0.4, QDate(2024, 2, 2));
    // Only a receipt: no paid month, the pair is left out.
    pago("ADMINISTRATIVO", "SEGURO", 700, QDate(2024, 6, 1), "4");
    pago("VENDAS", "COMISSAO", 80, QDate(2024, 6, 1));

    ProgressoGrafico progresso;
    int maximo = 0, passos = 0;
    progresso.progressoMaximo = [&](int m) { maximo = m; };
    progresso.progressoAvanca = [&] { ++passos; };
    ASSERT_TRUE(CalculaVariacaoMedia(MultiploUm, QStringLiteral("ADMINISTRATIVO"), Inicio, Fim, progresso));
    EXPECT_EQ(maximo, 20);
    EXPECT_EQ(passos, 20);
    EXPECT_EQ(linhas(QStringLiteral("variacaomedia"),
                     QStringLiteral("principal,secundario,totaldemes,valorreal,totalmedia,variacao"),
                     QStringLiteral("variacao desc, secundario")),
              (QStringList{QStringLiteral("ADMINISTRATIVO|ALUGUEL|2.0000|400.0000|200.0000|1.5000"),
                           QStringLiteral("ADMINISTRATIVO|ÁGUA D'OESTE|1.0000|100.0000|100.0000|1.0000"),
                           QStringLiteral("ADMINISTRATIVO|TELEFONE|3.0000|300.0000|100.0000|1.0000"),
                           QStringLiteral("ADMINISTRATIVO|TAXA|2.0000|0.9000|0.0000|0.0000")}));

    // The report's rows and each chart's line: that centre and that account only.
    Consulta q(&FormProceda->Tmp, QStringLiteral("q"));
    ASSERT_TRUE(Abre(q, LinhasVariacaoSql(MultiploUm, QStringLiteral("ADMINISTRATIVO"))));
    ASSERT_EQ(q.totalRegistros(), 4);
    const GraficoVariacao g =
        GraficoDaLinha(MultiploUm, QStringLiteral("ADMINISTRATIVO"), q.campo(QStringLiteral("principal")).comoTexto(),
                       q.campo(QStringLiteral("secundario")).comoTexto(),
                       q.campo(QStringLiteral("TotalMedia")).comoReal(), q.campo(QStringLiteral("variacao")).comoReal());
    EXPECT_EQ(g.titulo, QStringLiteral("ALUGUEL - Media Grafico : [200] - Variação Grafico : [1,5]"));
    // Each chart's line: the months in order, "month year|total" (January of
    // 2024 and 2025 add up into one row, named after either year).
    const struct {
        const char* modo;
        const char* principal;
        const char* secundario;
        const char* meses;
    } series[] = {
        {"Um", "ADMINISTRATIVO", "ALUGUEL", "Marco 2024\\|300;Abril 2024\\|100"},
        {"Um", "ADMINISTRATIVO", "ÁGUA D'OESTE", "Janeiro 202[45]\\|100"},
        // A whole centre: its accounts together; receipts never count.
        {"Todosprincipais", "ADMINISTRATIVO", "",
         "Janeiro 202[45]\\|200.5;Fevereiro 2024\\|100.4;Marco 2024\\|400;Abril 2024\\|100"},
        {"Todossecundarios", "", "COMISSAO", "Junho 2024\\|80"},
    };
    for (const auto& s : series) {
        const GraficoVariacao c = GraficoDaLinha(QString::fromLatin1(s.modo), QString::fromUtf8(s.principal),
                                                 QString::fromUtf8(s.principal), QString::fromUtf8(s.secundario), 1, 1);
        QStringList meses;
        Consulta m(&FormProceda->ZelvarRede, QStringLiteral("m"));
        ASSERT_TRUE(Abre(m, SerieMensalSql(c.filtro, Inicio, Fim))) << s.secundario;
        for (m.primeiro(); !m.eof(); m.proximo())
            meses << m.campo(QStringLiteral("datapagamento")).comoTexto() + u'|' +
                         QString::number(m.campo(QStringLiteral("valorreal")).comoReal());
        const QRegularExpression esperado(u'^' + QString::fromUtf8(s.meses) + u'$');
        EXPECT_TRUE(esperado.match(meses.join(u';')).hasMatch()) << s.modo << ' ' << s.secundario << ": "
                                                                   << meses.join(u';').toStdString();
    }

    // A second run starts from an empty table; a centre with no pair leaves none.
    ASSERT_TRUE(CalculaVariacaoMedia(MultiploUm, QStringLiteral("NINGUEM"), Inicio, Fim));
    EXPECT_EQ(um(QStringLiteral("select count(*) from variacaomedia")), QStringLiteral("0"));
    EXPECT_TRUE(LinhasVariacaoSql(QStringLiteral("UmSecundario"), QString()).isEmpty());
}

TEST_F(VariacaoMedia, DistributedEntriesCountAndTheirSourceDoesNot) {
    par("OBRAS", "MATERIAL");
    pago("OBRAS", "MATERIAL", 200, QDate(2024, 5, 1), "3", "DISTRIBUIDO");
    pago("OBRAS", "MATERIAL", 100, QDate(2024, 6, 1), "3", "NORMAL");
    pago("OBRAS", "MATERIAL", 5000, QDate(2024, 7, 1), "3", "DISTRIBUIDOR");
    const GraficoVariacao c = GraficoDaLinha(MultiploSecundarios, QString(), QString(), QStringLiteral("MATERIAL"), 0, 0);
    Consulta m(&FormProceda->ZelvarRede, QStringLiteral("m"));
    ASSERT_TRUE(Abre(m, SerieMensalSql(c.filtro, Inicio, Fim)));
    EXPECT_EQ(m.totalRegistros(), 2);
    ASSERT_TRUE(CalculaVariacaoMedia(MultiploSecundarios, QString(), Inicio, Fim));
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',secundario,totaldemes) from variacaomedia")),
              QStringLiteral("MATERIAL|2.0000"));
}

TEST(CadeiaGraficos, FiveRowsPerReportCountingRowsWithoutData) {
    const struct {
        const char* linhas;  // 'x' a row with data, '-' one without
        QList<int> relatorios;
        QList<int> novos;     // rows whose chart starts a report
    } casos[] = {
        {"xxxxxxxxxxx", {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2}, {5, 10}},
        {"x-xxxxx", {0, -1, 0, 0, 0, 1, 1}, {5}},
        // A row without data at the sixth place does not stop the chain.
        {"xxxxx-x", {0, 0, 0, 0, 0, -1, 1}, {6}},
        {"", {}, {}},
    };
    for (const auto& c : casos) {
        CadeiaGraficos cadeia;
        QList<int> r, novos;
        for (int i = 0; c.linhas[i]; ++i) {
            bool novo = false;
            r << cadeia.linha(c.linhas[i] == 'x', &novo);
            if (novo) novos << i;
        }
        EXPECT_EQ(r, c.relatorios) << c.linhas;
        EXPECT_EQ(novos, c.novos) << c.linhas;
    }
}
