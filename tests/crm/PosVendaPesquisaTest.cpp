// After-sales follow-ups generated from a period's documents, and
// satisfaction surveys generated from its movements and answered.

#include "crm/AmbienteCrm.h"
#include "crm/Pesquisas.h"
#include "crm/PosVenda.h"
#include "core/Sql.h"
#include "support/ImprimeQString.h"

namespace {

class PosVenda : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"posvenda", "os", "venda", "cliente"});
        DataHoje = QDate(2024, 4, 10);
        // Two phone numbers, to show that both are joined into telefones. "Sem Cadastro", used by
        // PD-1, is left without a customer row on purpose.
        Sql(QStringLiteral("insert into cliente (fantasia,apelido,fonecomercial,foneresidencial) VALUES "
                           "('Mercado Sol','Sr. Sol','1111','2222')"));
        // Of the two orders only tipo 0 leads to a follow-up; OR-1, with tipo 3, must be passed
        // over.
        Sql(QStringLiteral("insert into os (numero,cliente,vendedor,data,tipo) VALUES "
                           "('OS-1','Mercado Sol','Ana','2024-04-02',0),('OR-1','Mercado Sol','Ana','2024-04-02',3)"));
        // Each sale stands for one case: VN-1 is of a served type but already has a follow-up,
        // PD-1 is new, DV-1 has a tipo that is not served, and VN-0 lies before the period.
        Sql(QStringLiteral("insert into venda (numero,cliente,vendedor,data,tipo) VALUES "
                           "('VN-1','Mercado Sol','Ana','2024-04-03',1),('PD-1','Sem Cadastro','Bia','2024-04-04',6),"
                           "('DV-1','Mercado Sol','Ana','2024-04-04',2),('VN-0','Mercado Sol','Ana','2024-03-20',1)"));
        // This becomes recno 1, which is why the queries below read recno>1 to see only generated
        // rows.
        Sql(QStringLiteral("insert into posvenda (Numero,Fantasia,DataPosVenda) VALUES ('VN-1','Mercado Sol','2024-04-05')"));
    }
    static GeracaoPosVenda Geracao() {
        GeracaoPosVenda g;
        g.inicio = QStringLiteral("01/04/2024");
        g.fim = QStringLiteral("10/04/2024");
        // Only 3 and 30 produce follow-ups; the zero, the blank and the text are ignored without
        // failing the generation.
        g.dias = QStringList{QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("30"), QString(), QStringLiteral("x")};
        return g;
    }
    QStringList Linhas() {
        // The adjacent literals join into the column name dataposvenda. ifnull keeps a row without
        // vendedor from turning the whole concat into null.
        return Rede(QStringLiteral("select concat(numero,'|',fantasia,'|',ifnull(vendedor,''),'|',datavenda,'|',datapos"
                                   "venda,'|',contato,'|',telefones,'|',vendedorposvenda) from posvenda where recno>1 order by recno"));
    }
};

TEST_F(PosVenda, DayModeServesNewServiceOrdersAndSalesOnOffsetsFromToday) {
    // Two documents, OS-1 and PD-1, times two valid offsets give 4 rows.
    EXPECT_EQ(GeraPosVenda(Geracao()), 4);
    // The offsets count from DataHoje and not from the sale: 10 April plus 3 days is 13 April,
    // plus 30 is 10 May. PD-1 has no customer row, so its contact is empty and telefones is just
    // the blank between two missing numbers. Its vendedorposvenda is ANA although Bia made the
    // sale, so that field does not follow the document's vendedor.
    EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("OS-1|Mercado Sol|Ana|2024-04-02|2024-04-13|Sr. Sol|1111 2222|ANA"),
                                     QStringLiteral("OS-1|Mercado Sol|Ana|2024-04-02|2024-05-10|Sr. Sol|1111 2222|ANA"),
                                     QStringLiteral("PD-1|Sem Cadastro|Bia|2024-04-04|2024-04-13|| |ANA"),
                                     QStringLiteral("PD-1|Sem Cadastro|Bia|2024-04-04|2024-05-10|| |ANA")}));
    // A second run finds every document served.
    EXPECT_EQ(GeraPosVenda(Geracao()), 0);
}

TEST_F(PosVenda, FrequencyModeGivesASeriesToTheFirstDocumentOfEachPass) {
    GeracaoPosVenda g = Geracao();
    // With the day offsets gone the frequency decides the dates.
    g.dias.clear();
    g.frequencia = QStringLiteral("10");
    // Steps of 10 days from 10 April give 20 and 30 April; the next, 10 May, is past this end
    // date, so a series has two rows.
    g.dataFim = QStringLiteral("05/05/2024");
    EXPECT_EQ(GeraPosVenda(g), 4);
    // One series goes to the orders' first document and one to the sales' first, 2 x 2 = 4 rows.
    // VN-1 gets one despite its earlier follow-up, and PD-1, second among the sales, gets none.
    EXPECT_EQ(Rede(QStringLiteral("select concat(numero,'|',datapos""venda) from posvenda where recno>1 order by recno")),
              (QStringList{QStringLiteral("OS-1|2024-04-20"), QStringLiteral("OS-1|2024-04-30"),
                           QStringLiteral("VN-1|2024-04-20"), QStringLiteral("VN-1|2024-04-30")}));

    // Now neither offsets nor a frequency are set, which is refused with -1 rather than reported
    // as 0 rows generated.
    g.frequencia.clear();
    EXPECT_EQ(GeraPosVenda(g), -1);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("você precisa definir a Frequencia ou D1")));
}

// One generation is one unit: a row refused half-way leaves none behind.
TEST_F(PosVenda, InterruptedGenerationLeavesNothing) {
    // In day mode the rows of OS-1 are written before those of PD-1, so the refusal comes when
    // there is already work to undo.
    Sql(QStringLiteral("create trigger posvenda_recusa before insert on posvenda for each row "
                       "begin if new.numero='PD-1' then signal sqlstate '45000' set message_text='sem espaço'; end if; end"));
    EXPECT_EQ(GeraPosVenda(Geracao()), -1);
    // The one row left is the follow-up from SetUp.
    EXPECT_EQ(Conta(QStringLiteral("posvenda")), 1);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("sem espaço")));
}

TEST_F(PosVenda, OverdueWithoutOccurrenceAndFilterConditions) {
    const QDate hoje(2024, 4, 10);
    struct Caso {
        QDate contato;
        const char* ocorrencia;
        bool atrasada;
    } casos[] = {{hoje.addDays(-1), "", true}, {hoje.addDays(-1), "  ", true}, {hoje.addDays(-1), "Atendeu", false},
                 {hoje, "", false}, {QDate(), "", false}};
    // A follow-up is overdue only when its date is before today and its occurrence is empty or
    // just blanks. One due today is not late yet, and an invalid date is not late either.
    for (const Caso& c : casos)
        EXPECT_EQ(PosVendaAtrasada(c.contato, QString::fromUtf8(c.ocorrencia), hoje), c.atrasada) << c.contato.toString().toStdString();

    FiltroPosVenda f;
    // The quote must be escaped in the SQL condition but appear as typed in the description.
    f.cliente = QStringLiteral("D'Ávila");
    f.situacao = QStringLiteral("Ok");
    f.contatoDe = QStringLiteral("01/04/2024");
    // An unfilled date mask counts as no limit: it must add neither a condition nor a part of the
    // description.
    f.vendaAte = QStringLiteral("00/  /    ");
    QString descricao;
    const QString condicao = CondicaoPosVenda(f, &descricao);
    EXPECT_EQ(descricao, QStringLiteral("(Nome=D'Ávila)(Situação=Ok)(Data Contato>=01/04/2024)"));
    // The stored name is longer than the filter's, so the customer is matched by part of the name.
    Sql(QStringLiteral("insert into posvenda (Fantasia,Situacao,DataPosVenda) VALUES ('D''Ávila Ltda','Ok','2024-04-02')"));
    EXPECT_EQ(Conta(QStringLiteral("posvenda"), condicao), 1) << condicao.toStdString();
}

class Pesquisa : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"pesquisa", "pesquisaper", "pesquisaperdet", "venda", "cliente", "contador"});
        DataHoje = QDate(2024, 4, 10);
        // Survey 2 exists but has no questions, for the refusal test.
        Sql(QStringLiteral("insert into pesquisaper (recno,nomepesquisa,tipo) VALUES (1,'Entrega','nota'),(2,'Vazio','nota')"));
        Sql(QStringLiteral("insert into pesquisaperdet (id_pergunta,pergunta) VALUES (1,'Prazo?'),(1,'Montagem?'),(1,'Limpeza?')"));
        // Mercado Sol has id_cliente 0 and Padaria Lua has 60, so the surveys can show which
        // number is used when id_cliente is not filled.
        Sql(QStringLiteral("insert into cliente (recno,id_cliente,fantasia) VALUES (5,0,'Mercado Sol'),(6,60,'Padaria Lua')"));
        // Sale 1 goes to an unregistered customer, the other odd ones to Mercado Sol and the even
        // ones to Padaria Lua. The date has room for one digit, so VN-10 shares 9 April with VN-9.
        // i % 7 runs through tipo 0 to 6, and since the tests expect all ten sales, tipo must not
        // filter them.
        for (int i = 1; i <= 10; ++i)
            Sql(QStringLiteral("insert into venda (numero,cliente,data,tipo) VALUES ('VN-%1','%2','2024-04-0%3',%4)")
                    .arg(i)
                    .arg(i == 1 ? QStringLiteral("Sem Cadastro") : i % 2 ? QStringLiteral("Mercado Sol") : QStringLiteral("Padaria Lua"))
                    .arg(i < 10 ? i : 9)
                    .arg(i % 7));
        // This sale is before the period and would raise the total of 30 to 33 if it were counted.
        Sql(QStringLiteral("insert into venda (numero,cliente,data,tipo) VALUES ('VN-99','Mercado Sol','2024-03-01',1)"));
    }
};

TEST_F(Pesquisa, ThreeQuestionsOverTenMovementsUnderOneNumber) {
    const QString numero = GeraPesquisa(QStringLiteral("Entrega"), QStringLiteral("01/04/2024"), QStringLiteral("10/04/2024"));
    EXPECT_TRUE(numero.startsWith(QStringLiteral("PESQ-"))) << numero.toStdString();
    EXPECT_TRUE(apresentador.textos().isEmpty()) << apresentador.textos().join(u'\n').toStdString();
    // Ten sales times three questions make 30 rows. A single line from the group by also proves
    // that they share one number.
    EXPECT_EQ(Rede(QStringLiteral("select concat(numero,'|',count(pesquisa.recno)) from pesquisa group by numero")),
              QStringList{numero + QStringLiteral("|30")});
    // The three documents show the three outcomes for id_cliente: 0 for a customer not on file,
    // the filled 60 for Padaria Lua, and recno 5 for Mercado Sol, whose own id_cliente is 0.
    EXPECT_EQ(Rede(QStringLiteral("select concat(documento,'|',id_cliente,'|',count(*),'|',min(tipo),'|',min(id_criador)) "
                                  "from pesquisa where documento in ('VN-1','VN-2','VN-3') group by documento order by documento")),
              (QStringList{QStringLiteral("VN-1|0|3|nota|7"), QStringLiteral("VN-2|60|3|nota|7"),
                           QStringLiteral("VN-3|5|3|nota|7")}));
}

TEST_F(Pesquisa, GenerationRefusals) {
    struct Caso {
        const char *modelo, *inicio, *fim, *texto;
    } casos[] = {
        {"", "01/04/2024", "10/04/2024", "modelo da pesquisa não pode ficar em branco"},
        {"Entrega", "10/04/2024", "01/04/2024", "a data inicial não pode ser menor que a data final"},
        {"Vazio", "01/04/2024", "10/04/2024", "não existem perguntas associada"},
        {"Nenhum", "01/04/2024", "10/04/2024", "não existem perguntas associada"},
        {"Entrega", "01/01/2023", "31/01/2023", "não existem movimento para o período"},
    };
    for (const Caso& c : casos) {
        // Messages pile up between cases, and "Vazio" and "Nenhum" expect the same text, so an old
        // one could pass for the new.
        apresentador.limpa();
        EXPECT_TRUE(GeraPesquisa(QString::fromUtf8(c.modelo), QString::fromUtf8(c.inicio), QString::fromUtf8(c.fim)).isEmpty());
        EXPECT_TRUE(apresentador.algumContem(QString::fromUtf8(c.texto))) << c.texto;
    }
    // None of the refusals may have written a row before giving up.
    EXPECT_EQ(Conta(QStringLiteral("pesquisa")), 0);
}

TEST_F(Pesquisa, InterruptedGenerationLeavesNoPartialSurvey) {
    // Only VN-7 is refused, so the other nine documents could have been stored; the count of 0
    // demands that they are undone as well.
    Sql(QStringLiteral("create trigger pesquisa_recusa before insert on pesquisa for each row "
                       "begin if new.documento='VN-7' then signal sqlstate '45000' set message_text='disco cheio'; end if; end"));
    EXPECT_TRUE(GeraPesquisa(QStringLiteral("Entrega"), QStringLiteral("01/04/2024"), QStringLiteral("10/04/2024")).isEmpty());
    EXPECT_EQ(Conta(QStringLiteral("pesquisa")), 0);
}

TEST_F(Pesquisa, AnswersAreCheckedByKindAndCarryTheObservation) {
    struct Caso {
        const char *tipo, *resposta;
        bool aceita;
    } casos[] = {{"nota", "0", false}, {"nota", "A", false}, {"nota", "", false}, {"nota", "9", true},
                 {"nota", "1", true},  {"sim ou não", "s", true}, {"sim ou não", "N", true}, {"sim ou não", "X", false},
                 {"sim ou não", "", false}};
    // The answer is normalised before it is checked, which is why a small "s" passes. For "nota"
    // the table fixes 1 and 9 as accepted and 0, a letter and an empty answer as refused.
    for (const Caso& c : casos)
        EXPECT_EQ(RespostaAceita(QString::fromUtf8(c.tipo), NormalizaResposta(QString::fromUtf8(c.resposta))), c.aceita)
            << c.tipo << " " << c.resposta;
    EXPECT_EQ(RotuloResposta(TipoSimNao), QStringLiteral(" Responda (S ou N) "));

    // Both questions belong to the same sale, as in a survey answered one question at a time.
    Sql(QStringLiteral("insert into pesquisa (recno,id_venda,tipo,pergunta) VALUES (1,10,'sim ou não','A?'),(2,10,'sim ou não','B?')"));
    EXPECT_TRUE(ConcluiPergunta(QStringLiteral("1"), TipoSimNao, QStringLiteral("s"), QStringLiteral("Cliente 'feliz'")));
    EXPECT_TRUE(ConcluiPergunta(QStringLiteral("2"), TipoSimNao, QStringLiteral("n"), QStringLiteral("Cliente 'feliz'")));
    // A refused answer must leave the row untouched: question 2 still shows N and its observation
    // below, though this call passed 0 and an empty one.
    EXPECT_FALSE(ConcluiPergunta(QStringLiteral("2"), QStringLiteral("nota"), QStringLiteral("0"), QString()));
    // The answers are stored in capitals although typed as s and n, the quotes in the observation
    // survive, and the completion date is DataHoje.
    EXPECT_EQ(Rede(QStringLiteral("select concat(resposta,'|',observacao,'|',id_executor,'|',dataconclusao) from pesquisa order by recno")),
              (QStringList{QStringLiteral("S|Cliente 'feliz'|7|2024-04-10"), QStringLiteral("N|Cliente 'feliz'|7|2024-04-10")}));
}

} // namespace
