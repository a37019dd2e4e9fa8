// The organizer's statistics on a small set of activities: counts per user
// and type with the service module's users where they belong, the durations
// per company and responsible user (short ones left out, open ones lasting
// until now), and the ranking by points per day.

#include "core/Datas.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "crm/AmbienteCrm.h"
#include "organizer/EstatisticaAtividade.h"
#include "support/ImprimeQString.h"

namespace {

// Stands in for the current time, so an activity still open has a fixed length: from 9:00 to this
// moment is 1800 seconds.
const QDateTime AgoraEstatistica(QDate(2024, 4, 10), QTime(9, 30));

// Fixture that fills the activity tables, lets EstatisticaAtividade::Roda build its result tables,
// and reads those back as text rows. The result object holds table names and titles rather than
// the counts themselves, so the helpers query the tables it names.
class EstatisticaAtividadeTeste : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"atendcli", "andamat", "concluid", "icatividade", "velocidade"});
        // The current moment is held in three places, a text, a date and a clock function, and
        // they must agree. They are set after Tabelas because making the tables replaces the
        // moment with the server's.
        DataHoraAtual = QStringLiteral("10/04/2024 09:30:00");
        DataHoje = QDate(2024, 4, 10);
        DefineRelogioDatas([] { return AgoraEstatistica; });
    }
    void TearDown() override {
        // The clock function outlives the fixture, so it is cleared here to keep later tests from
        // running at this frozen time.
        DefineRelogioDatas({});
        AmbienteCrm::TearDown();
    }
    // The activity type goes into resumoproblema and the creator into atendente. The duration runs
    // from inicio to retornocliente, so those two arguments decide whether a row is long enough to
    // be measured.
    void concluida(const char* numero, const char* empresa, const char* criador, const char* responsavel,
                   const char* tipo, const char* inicio, const char* retorno) {
        Sql(QStringLiteral("insert into concluid (numero,cliente,empresa,atendente,responsavel,resumoproblema,inicio,"
                           "retornocliente) values ('%1','CLIENTE','%2','%3','%4','%5','%6','%7')")
                .arg(QLatin1String(numero), QLatin1String(empresa), QLatin1String(criador), QLatin1String(responsavel),
                     QLatin1String(tipo), QLatin1String(inicio), QLatin1String(retorno)));
    }
    // "label|qtde" of a figure, by its place.
    static QStringList Figura(const ContagemAtividade& c) {
        return ValoresSql(QStringLiteral("select concat_ws('|',") + c.coluna + QStringLiteral(",qtde) from ") +
                              c.tabela + QStringLiteral(" order by numero"),
                          &FormProceda->ZelvarRede);
    }
    // The caller must give an order, since the rows are compared as a list and the server promises
    // none by itself. concat_ws skips nulls, so a null column disappears together with its
    // separator.
    static QStringList Linhas(const QString& tabela, const QString& colunas, const QString& ordem) {
        return ValoresSql(QStringLiteral("select concat_ws('|',") + colunas + QStringLiteral(") from ") + tabela +
                              QStringLiteral(" order by ") + ordem,
                          &FormProceda->ZelvarRede);
    }
};

TEST_F(EstatisticaAtividadeTeste, CountsDurationsAndRankingOfThePeriod) {
    // 90 s (left out of the durations), 300 s, a service-module user's, 121 s.
    concluida("C1", "MATRIZ", "ANA", "ANA", "instalar", "2024-04-01 08:00:00", "2024-04-01 08:01:30");
    concluida("C2", "MATRIZ", "ANA", "ANA", "instalar", "2024-04-02 08:00:00", "2024-04-02 08:05:00");
    // Created and answered for by VENTRO1, so it counts in the ventro figure alone and stays out
    // of the concluded, created and type counts.
    concluida("C3", "MATRIZ", "VENTRO1", "VENTRO1", "suporte", "2024-04-03 08:00:00", "2024-04-03 09:00:00");
    // At 121 seconds this is long enough to be measured, while C1 with 90 is not. Creator and
    // responsible differ, so a figure that grouped by the wrong one would show it.
    concluida("C4", "FILIAL", "BETO", "CAIO", "Treinar", "2024-04-02 10:00:00", "2024-04-02 10:02:01");
    // Open since 9:00, not returned: it lasts until now (9:30).
    Sql(QStringLiteral("insert into atendcli (numero,cliente,empresa,atendente,responsavel,resumoproblema,inicio) "
                       "values ('A1','CLIENTE','FILIAL','ANA','CAIO','Visita','2024-04-10 09:00:00')"));
    // One row for each state: VENTRO1 has neither seen nor acknowledged, ANA has seen but not
    // acknowledged, CAIO has done both. This gives two unacknowledged and one unseen.
    Sql(QStringLiteral("insert into andamat (numero,atendente,lido,ciente) values ('A1','VENTRO1',null,null),"
                       "('A1','ANA','2024-04-10 09:10:00',null),('A1','CAIO','2024-04-10 09:10:00','2024-04-10 09:10:00')"));
    // Points are found by type name whatever its case: instalar earns 5 and Treinar 3. ANA's two
    // concluded activities give 10 points, CAIO's one gives 3.
    Sql(QStringLiteral("insert into icatividade (nomeatividade,pontuacao) values ('INSTALAR',5),('TREINAR',3)"));

    EstatisticaAtividade e;
    QStringList avisos;
    EXPECT_TRUE(e.Roda(QStringLiteral("01/04/2024 00:00:01"), QStringLiteral("10/04/2024 23:59:59"),
                       [&](const QString& a) { avisos << a; }));
    EXPECT_EQ(avisos.size(), 9);
    EXPECT_EQ(avisos.last(), QStringLiteral("Gerando Média / Ranking"));

    // Each entry refers to a result inside e instead of copying it, and the tables behind it are
    // replaced by the next run. The comparisons must therefore finish before Roda is called again.
    const struct {
        const ContagemAtividade& c;
        QStringList linhas;
        const char* titulo;
    } contagens[] = {
        // The service module's users count among the unseen and unacknowledged.
        {e.naoCiente, {"ANA|1", "VENTRO1|1"}, "Não Ciente = 2"},
        {e.naoVisto, {"VENTRO1|1"}, "Não Visto = 1"},
        {e.pendente, {"CAIO|1"}, "Pendente = 1"},
        {e.concluido, {"ANA|2", "CAIO|1"}, "Concluído de 01/04/2024 até 10/04/2024 = 3"},
        {e.criacao, {"ANA|3", "BETO|1"}, "Criação de 01/04/2024 até 10/04/2024 = 4"},
        // Type names in title case, whatever was typed.
        {e.atividades, {"Instalar|2", "Treinar|1", "Visita|1"}, "Atividades de 01/04/2024 até 10/04/2024 = 4"},
        {e.ventro, {"Suporte|1"}, "Ventro de 01/04/2024 até 10/04/2024 = 1"},
    };
    for (const auto& c : contagens) {
        EXPECT_EQ(Figura(c.c), c.linhas) << c.titulo;
        EXPECT_EQ(c.c.titulo, QString::fromUtf8(c.titulo));
    }
    EXPECT_EQ(Linhas(e.concluido.tabela, QStringLiteral("responsavel,pontuacao"), QStringLiteral("responsavel")),
              (QStringList{"ANA|10", "CAIO|3"}));

    // 90 s and the service module's activity are out; the open one ends now.
    EXPECT_EQ(Linhas(e.duracoes.atividades, QStringLiteral("numero,aberto,duracao,tempo"), QStringLiteral("numero")),
              (QStringList{"A1|1|1800|30m 00s", "C2|0|300|05m 00s", "C4|0|121|02m 01s"}));
    // FILIAL averages the open 1800 seconds and the 121 of C4: 1921 / 2 = 960.5, shown as 16m 00s
    // without the half second.
    EXPECT_EQ(Linhas(e.duracoes.empresas, QStringLiteral("empresa,qtde,aberto,tempo"), QStringLiteral("empresa")),
              (QStringList{"FILIAL|2|1|16m 00s", "MATRIZ|1|0|05m 00s"}));
    EXPECT_EQ(Linhas(e.duracoes.responsaveis, QStringLiteral("responsavel,qtde,tempo"), QStringLiteral("responsavel")),
              (QStringList{"ANA|1|05m 00s", "CAIO|2|16m 00s"}));
    // The mean is taken over the activities, not over the company means: (1800 + 300 + 121) / 3 =
    // 740.33, kept as 740, which is 12m 20s.
    EXPECT_EQ(e.duracoes.mediaEmpresa, 740);
    EXPECT_EQ(e.duracoes.media, QStringLiteral("Média da Empresa = 12m 20s"));
    EXPECT_EQ(e.duracoes.titulo, QStringLiteral("Tempo Médio de 01/04/2024 até 10/04/2024 Média Geral = 12m 20s"));
    // The method returns the text of a query, not rows. The test narrows its select * to one
    // column so that the answer can be compared as a plain list.
    EXPECT_EQ(ValoresSql(e.AtividadesDoResponsavel(QStringLiteral("CAIO")).replace(QStringLiteral("select *"),
                                                                                     QStringLiteral("select numero")),
                         &FormProceda->ZelvarRede),
              (QStringList{"A1", "C4"}));

    // Points per day over nine days; users without points leave the ranking.
    EXPECT_EQ(ValoresSql(QStringLiteral("select concat_ws('|',posicao,apelido,criacao,concluido,pontuacao,mediageral)"
                                        " from velocidade order by posicao"),
                         &FormProceda->Tmp),
              (QStringList{"1|ANA|3|2|10|1.1111", "2|CAIO|1|3|0.3333"}));
    // ANA has 10 / 9 = 1.1111 points per day and CAIO 3 / 9 = 0.3333, whose mean is 0.72, written
    // with a decimal comma. CAIO's ranking row has one field fewer because he created nothing and
    // concat_ws drops the null.
    EXPECT_EQ(e.tituloRanking,
              QStringLiteral("Ranking Melhor Técnico de 01/04/2024 até 10/04/2024 Média Geral = 0,72"));

    // A second run within one day: no mean, so nobody is ranked, and the
    // previous run's tables are gone.
    const QString anterior = e.naoCiente.tabela;
    EXPECT_TRUE(e.Roda(QStringLiteral("10/04/2024 00:00:01"), QStringLiteral("10/04/2024 23:59:59")));
    EXPECT_EQ(ValorSql(QStringLiteral("select count(*) from velocidade"), &FormProceda->Tmp), QStringLiteral("0"));
    EXPECT_TRUE(e.tituloRanking.isEmpty());
    EXPECT_EQ(ExisteLinha(QStringLiteral("select * from ") + anterior, &FormProceda->ZelvarRede), Existencia::Nao);
}

// An average over no rows is null in SQL, so this pins that it becomes 0 and prints as 00s, and
// that the figures keep their titles with a count of 0.
TEST_F(EstatisticaAtividadeTeste, NothingInThePeriodGivesAMeanOfZero) {
    EstatisticaAtividade e;
    EXPECT_TRUE(e.Roda(QStringLiteral("01/01/2024 00:00:01"), QStringLiteral("31/01/2024 23:59:59")));
    EXPECT_EQ(e.duracoes.mediaEmpresa, 0);
    EXPECT_EQ(e.duracoes.media, QStringLiteral("Média da Empresa = 00s"));
    EXPECT_EQ(e.concluido.titulo, QStringLiteral("Concluído de 01/01/2024 até 31/01/2024 = 0"));
}

}  // namespace
