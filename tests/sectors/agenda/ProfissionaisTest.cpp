// The professionals' weekly template, the slot generation and the rename
// carried over to the tables that name the professional.

#include "schema/Declaracao.h"
#include "schema/EsquemaOdonto.h"
#include "sectors/agenda/Profissionais.h"
#include "support/SqlTeste.h"

namespace {

// Tests the rules behind a professional's weekly template: first on plain values, then, through a
// database fixture, the generation of slot rows, the rename across tables, the deletion guard and
// the checks before saving. The fixture creates the tables and a small Monday template; gera()
// turns that template into rows and segunda() reads Monday back as compact strings to compare.
// Tests change the template or the rows between two generations to see what is kept. Each database
// test returns at once when preparado() is false.
TEST(ModeloAgenda, TimesAndTemplateChecks) {
    // No period starts or ends in the hour after midnight.
    EXPECT_EQ(HoraModeloDigitada(QStringLiteral("00:30")), QString());
    // The two blanks either side of the colon are an untouched time mask, so the result is an
    // empty string, as for a refused hour.
    EXPECT_EQ(HoraModeloDigitada(QStringLiteral("  :  ")), QString());
    EXPECT_EQ(HoraModeloDigitada(QStringLiteral("08:30")), QStringLiteral("08:30"));
    // The end must be strictly later than the start, so an equal time is refused as well as an
    // earlier one. With an empty start there is nothing to compare and the end is accepted.
    EXPECT_FALSE(FimModeloAceito(QStringLiteral("08:00"), QStringLiteral("08:00")));
    EXPECT_FALSE(FimModeloAceito(QStringLiteral("08:00"), QStringLiteral("07:00")));
    EXPECT_TRUE(FimModeloAceito(QStringLiteral("08:00"), QStringLiteral("08:15")));
    EXPECT_TRUE(FimModeloAceito(QString(), QStringLiteral("08:15")));

    // First index is the weekday from Monday = 0, second the period: morning 0, afternoon 1, night
    // 2. The values are start, end, interval in minutes and chairs.
    ModeloSemana m{};
    m[0][0] = {QStringLiteral("08:00"), QStringLiteral("12:00"), 30, 0};
    m[2][1] = {QStringLiteral("13:00"), QStringLiteral("18:00"), 0, 2};
    m[4][0] = {QStringLiteral("08:00"), QStringLiteral("12:00"), 0, 1};
    // Outside the dental module the chairs are not asked; the last interval
    // fault in the order morning Monday … night Sunday wins.
    auto f = ConfereModeloSemana(m, false);
    // Friday morning and Wednesday afternoon both have interval 0. All the mornings are checked
    // before the afternoons, so Wednesday afternoon comes last and is the one named.
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mensagem, QStringLiteral("intervalo quarta tarde não pode ser igual a Zero."));
    f = ConfereModeloSemana(m, true);
    ASSERT_TRUE(f);
    // With the chairs asked, Monday morning's zero chairs take precedence over both interval
    // faults, and the cadeiras flag tells the caller which kind of fault it got.
    EXPECT_EQ(f->mensagem, QStringLiteral("Quantidade de Cadeiras de Segunda Manhã não pode ser igual a Zero."));
    EXPECT_TRUE(f->cadeiras);

    // This first argument gives CRMV even beside "Dental"; with the other one the second argument
    // decides, and a value such as "Varejo" falls back to "Doc".
    EXPECT_EQ(TituloRegistroProfissional(QStringLiteral("VARODEVERO"), QStringLiteral("Dental")), QStringLiteral("CRMV"));
    EXPECT_EQ(TituloRegistroProfissional(QStringLiteral("ZELVAR ERP"), QStringLiteral("Pet")), QStringLiteral("CRMV"));
    EXPECT_EQ(TituloRegistroProfissional(QStringLiteral("ZELVAR ERP"), QStringLiteral("Dental")), QStringLiteral("CRO"));
    EXPECT_EQ(TituloRegistroProfissional(QStringLiteral("ZELVAR ERP"), QStringLiteral("Varejo")), QStringLiteral("Doc"));
    EXPECT_EQ(TabelaDoDia(QDate(2024, 3, 10)), QStringLiteral("domingo"));
    EXPECT_EQ(ColunaModelo(6, 2, "Cad"), QStringLiteral("DomNoiCad"));
}

class AgendaBanco : public SqlTeste {
protected:
    // Returning early here does not stop the test body, which is why every test asks preparado()
    // again. A failed ASSERT in SetUp does stop it, so no test runs on half the tables.
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        criaSincronia();
        for (const char* t : {"dentista", "radiog", "radiogdt", "espdente", "segunda", "terca", "quarta", "quinta", "sexta", "sabado",
                              "domingo"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesOdonto(), t))) << t;
        // Monday mornings 08:00–09:00 every 30 minutes, two chairs.
        modelo[0][0] = {QStringLiteral("08:00"), QStringLiteral("09:00"), 30, 2};
    }
    // The moment passed in is fixed, so the rows do not depend on the clock of the machine running
    // the test.
    bool gera(const QDate& de, const QDate& ate) {
        return GeraAgenda(rede(), QStringLiteral("DR ANA"), modelo, de, ate, QStringLiteral("ANA"),
                          QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    }
    // "hh:mm:count[:booked]" per slot time of Monday 2024-03-04.
    QStringList segunda() {
        // A null and an empty patient both count as free. Three rows at 09:00, all with a patient,
        // read "09:00:3:3".
        return banco().consulta(QStringLiteral(
            "select concat(time_format(data,'%H:%i'),':',count(*),':',sum(ifnull(paciente,'')<>'')) from segunda "
            "where dentista='DR ANA' group by data order by data"));
    }
    ModeloSemana modelo{};
};

TEST_F(AgendaBanco, GeneratingTwiceKeepsExactlyTheChairsAndTheBookings) {
    if (!preparado()) return;
    ASSERT_TRUE(gera(QDate(2024, 3, 4), QDate(2024, 3, 10)));
    // Both ends of the period get a slot: 08:00 to 09:00 every 30 minutes gives three times, each
    // with two rows for the two chairs.
    EXPECT_EQ(segunda(), (QStringList{QStringLiteral("08:00:2:0"), QStringLiteral("08:30:2:0"), QStringLiteral("09:00:2:0")}));
    // Bookings: one at 08:30, three at 09:00 (more than the chairs).
    banco().executa(QStringLiteral(
        "update segunda set paciente='JOAO' where data='2024-03-04 08:30:00' limit 1;"
        "update segunda set paciente='MARIA' where data='2024-03-04 09:00:00';"
        "insert into segunda (dentista,data,paciente) values ('DR ANA','2024-03-04 09:00:00','PEDRO');"
        "insert into segunda (dentista,data) values ('DR ANA','2024-03-04 00:00:00')"));
    ASSERT_TRUE(gera(QDate(2024, 3, 4), QDate(2024, 3, 4)));
    // At 08:30 the booked row counts as one of the two chairs, beside one free row. At 09:00 three
    // bookings exceed two chairs, so nothing is added and nothing removed. The midnight row,
    // outside the template, stays.
    EXPECT_EQ(segunda(), (QStringList{QStringLiteral("00:00:1:0"), QStringLiteral("08:00:2:0"), QStringLiteral("08:30:2:1"),
                                      QStringLiteral("09:00:3:3")}));
    // A template without 08:30 drops its free row, never the booked one.
    modelo[0][0] = {QStringLiteral("08:00"), QStringLiteral("09:00"), 60, 1};
    // Now only 08:00 and 09:00 remain, with one chair: 08:00 shrinks from two free rows to one,
    // and 08:30 keeps just its booking.
    ASSERT_TRUE(gera(QDate(2024, 3, 4), QDate(2024, 3, 4)));
    EXPECT_EQ(segunda(), (QStringList{QStringLiteral("00:00:1:0"), QStringLiteral("08:00:1:0"), QStringLiteral("08:30:1:1"),
                                      QStringLiteral("09:00:3:3")}));
    // An end before the start changes nothing.
    modelo[0][0].cadeiras = 5;
    // An inverted range still reports success. Five chairs would show as five rows at 08:00, so
    // the single row found below proves nothing was generated.
    ASSERT_TRUE(gera(QDate(2024, 3, 5), QDate(2024, 3, 4)));
    EXPECT_EQ(segunda().size(), 4);
    EXPECT_EQ(um(QStringLiteral("select count(*) from segunda where data='2024-03-04 08:00:00'")), QStringLiteral("1"));
}

TEST_F(AgendaBanco, AFailedGenerationLeavesTheTablesAsTheyWere) {
    if (!preparado()) return;
    ASSERT_TRUE(gera(QDate(2024, 3, 4), QDate(2024, 3, 4)));
    const QStringList antes = segunda();
    // Sunday refuses new rows halfway through the week.
    banco().executa(QStringLiteral("create trigger recusa before insert on domingo for each row "
                                   "signal sqlstate '45000' set message_text='recusado'"));
    // Sunday needs a period of its own, otherwise no row would be inserted there and the trigger
    // would never fire.
    modelo[6][0] = {QStringLiteral("08:00"), QStringLiteral("09:00"), 30, 1};
    // With 60 minutes Monday would lose its 08:30 rows, so finding them unchanged shows that
    // Monday's work was undone, not merely repeated.
    modelo[0][0].intervalo = 60;
    EXPECT_FALSE(gera(QDate(2024, 3, 4), QDate(2024, 3, 10)));
    EXPECT_EQ(segunda(), antes);
}

TEST_F(AgendaBanco, ARenameReachesTheNineTablesAtOnceOrNotAtAll) {
    if (!preparado()) return;
    QStringList insercoes;
    for (const QString& t : TabelasNomeProfissional)
        insercoes << QStringLiteral("insert into %1 (dentista) values ('DR ANA')").arg(t);
    banco().executa(insercoes.join(u';'));
    // The name goes into the SQL as it is, so a caller must double any apostrophe, as the last
    // check of this test does. One row per table makes the full count 9.
    const auto contagem = [this](const char* nome) {
        int n = 0;
        for (const QString& t : TabelasNomeProfissional)
            n += um(QStringLiteral("select count(*) from %1 where dentista='%2'").arg(t, QString::fromUtf8(nome))).toInt();
        return n;
    };
    QStringList enviados;
    // The observer records each statement sent, to show that renaming to the same name sends none.
    // It is detached afterwards because the lambda refers to a local of this test.
    rede().setObservador([&](const QString& sql) { enviados << sql; });
    EXPECT_TRUE(RenomeiaProfissional(rede(), QStringLiteral("DR ANA"), QStringLiteral("DR ANA")));
    EXPECT_TRUE(enviados.isEmpty());
    rede().setObservador({});
    // The last table refuses: nothing moves.
    banco().executa(QStringLiteral("create trigger recusa before update on domingo for each row "
                                   "signal sqlstate '45000' set message_text='recusado'"));
    QString motivo;
    EXPECT_FALSE(RenomeiaProfissional(rede(), QStringLiteral("DR ANA"), QStringLiteral("DRA ANA D'ÁVILA"), &motivo));
    // The other tables accept the update, so nine old names left mean that their changes were
    // taken back too.
    EXPECT_EQ(contagem("DR ANA"), 9);
    // The reason for the person in Portuguese; the server's words are the log's.
    EXPECT_EQ(motivo, QStringLiteral("o banco de dados recusou a gravação (o detalhe foi registrado no Log de Atividades)"));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("recusado")));
    banco().executa(QStringLiteral("drop trigger recusa"));
    // The apostrophe and the accent must reach the tables unchanged; a name pasted unescaped into
    // the SQL would break the statement.
    EXPECT_TRUE(RenomeiaProfissional(rede(), QStringLiteral("DR ANA"), QStringLiteral("DRA ANA D'ÁVILA")));
    EXPECT_EQ(contagem("DR ANA"), 0);
    EXPECT_EQ(contagem("DRA ANA D''ÁVILA"), 9);
}

TEST_F(AgendaBanco, FreeSlotsBlockTheDeletionAndSaveChecksKeepTheLastFault) {
    if (!preparado()) return;
    EXPECT_FALSE(ProfissionalTemAgenda(rede(), QStringLiteral("DR ANA")));
    ASSERT_TRUE(gera(QDate(2024, 3, 4), QDate(2024, 3, 4)));
    // The rows just generated have no patient: free slots alone are enough to count as an agenda.
    EXPECT_TRUE(ProfissionalTemAgenda(rede(), QStringLiteral("DR ANA")));

    banco().executa(QStringLiteral("delete from espdente; insert into espdente (descricao) values ('Ortodontia')"));
    // Two faults at once, the unknown speciality and the apostrophe: the speciality is the one
    // reported. The next call registers the speciality, and the apostrophe comes through.
    EXPECT_EQ(ConfereProfissional(rede(), QStringLiteral("ANA"), QStringLiteral("D'ÁVILA"), QStringLiteral("Cirurgia"), QString()),
              QStringLiteral("ANA, Especialidade não cadastrada na Tabela de Especialidade. Verifique !!!"));
    EXPECT_EQ(ConfereProfissional(rede(), QStringLiteral("ANA"), QStringLiteral("D'ÁVILA"), QStringLiteral("Ortodontia"), QString()),
              QStringLiteral("ANA, não é permitido Apóstrofo no Nome."));
    // The check digits for 111.444.777 work out to 35, so 00 is refused.
    EXPECT_EQ(ConfereProfissional(rede(), QStringLiteral("ANA"), QStringLiteral("DR"), QString(), QStringLiteral("111.444.777-00")),
              QStringLiteral("Dígito Verificador do CPF Incorreto. Verifique !!!"));
    // A CPF mask with no digits counts as not filled in, and an empty result means there is no
    // fault.
    EXPECT_EQ(ConfereProfissional(rede(), QStringLiteral("ANA"), QStringLiteral("DR"), QStringLiteral("Ortodontia"),
                                  QStringLiteral("   .   .   -")),
              QString());
}

}  // namespace
