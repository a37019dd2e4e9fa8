// The appointment agenda's rules: the week shown, the spreading of a long
// reason, the steps, the transfer between slots, extra times, the patient
// search and the listings.

#include "schema/Declaracao.h"
#include "schema/EsquemaOdonto.h"
#include "schema/EsquemaTemporarias.h"
#include "sectors/agenda/Agenda.h"
#include "support/ImprimeQString.h"
#include "support/SqlTeste.h"

namespace {

TEST(AgendaSemana, WeekLabelsTimesAndFilters) {
    // The Saturday case, 16 March, stays with the Monday before it; of the days tried, only the
    // Sunday moves forward.
    const struct {
        QDate dia, segunda;
    } semanas[] = {{QDate(2024, 3, 10), QDate(2024, 3, 11)},  // a Sunday shows the next week
                   {QDate(2024, 3, 13), QDate(2024, 3, 11)},
                   {QDate(2024, 3, 11), QDate(2024, 3, 11)},
                   {QDate(2024, 3, 16), QDate(2024, 3, 11)}};
    for (const auto& s : semanas) EXPECT_EQ(SegundaDaAgenda(s.dia), s.segunda) << s.dia.toString().toStdString();
    // The day's word becomes a table name: small letters and no accent. A word already written
    // without its accent works too.
    EXPECT_EQ(TabelaDaPalavra(QStringLiteral("Terça")), QStringLiteral("terca"));
    EXPECT_EQ(TabelaDaPalavra(QStringLiteral("Sabado")), QStringLiteral("sabado"));

    // The rows fix the precedence. The module names VARODEVERO and DENTALZELVAR decide before the
    // clinic type, and so does the system "Pet": "Médica" gives "Médico" only when none of them
    // applies. A clinic type without a label of its own here, such as "Dentária", gets the general
    // "Profissional".
    const struct {
        const char *modulo, *sistema, *clinica, *rotulo;
    } rotulos[] = {{"VARODEVERO", "", "", "Veterinário"},        {"ZELVAR ERP", "Pet", "Médica", "Veterinário"},
                   {"DENTALZELVAR", "", "Médica", "Dentista"},     {"ZELVAR ERP", "", "Psicologia", "Psicólogo"},
                   {"ZELVAR ERP", "", "Médica", "Médico"},         {"ZELVAR ERP", "", "Estética", "Esteticista"},
                   {"ZELVAR ERP", "", "Dentária", "Profissional"}};
    for (const auto& r : rotulos)
        EXPECT_EQ(RotuloProfissionalAgenda(QString::fromUtf8(r.modulo), QString::fromUtf8(r.sistema), QString::fromUtf8(r.clinica)),
                  QString::fromUtf8(r.rotulo))
            << r.modulo << ' ' << r.clinica;

    // "00:00" is refused although it is a valid clock time, while "00:30" is accepted; hour 24 and
    // minute 60 are out of range.
    for (const char* h : {"24:00", "12:60", "00:00", "", "ab:cd"}) EXPECT_FALSE(HoraExtraValida(QString::fromLatin1(h))) << h;
    for (const char* h : {"00:30", "23:59", "07:05"}) EXPECT_TRUE(HoraExtraValida(QString::fromLatin1(h))) << h;

    // Free and booked together list everything.
    EXPECT_EQ(CondicaoFiltroAgenda({true, true, true}), QString());
    // The members are booked, confirmed and free, in that order. Confirmed narrows booked instead
    // of adding to it, and a null confirmation stamp fails the comparison, so unconfirmed rows
    // drop out.
    EXPECT_EQ(CondicaoFiltroAgenda({true, true, false}),
              QStringLiteral(" and Paciente<>'' and DataHoraConfirmado>'1900-01-01 00:00:01'"));
    // The title names the filters in the reverse of the members' order, with free first.
    EXPECT_EQ(TituloFiltroAgenda({true, true, true}, QStringLiteral("a"), QStringLiteral("b")),
              QStringLiteral("(Livre)(Confirmado)(Marcado) (a até b)"));
    // With nothing ticked the title speaks of all bookings instead of staying empty.
    EXPECT_EQ(TituloFiltroAgenda({}, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("Todas as Marcações (a até b)"));
}

TEST(AgendaSemana, SpreadingTakesFreeSlotsWithinTheDuration) {
    // Two chairs every 15 minutes from 09:00; "x" booked.
    auto dia = [](const QStringList& horas) {
        // Builds a day's rows with ids counted from 1. A trailing "x" marks a booked slot, and
        // left(5) cuts it off before the time is parsed.
        QList<LinhaAgenda> l;
        qint64 r = 1;
        for (const QString& h : horas)
            l << LinhaAgenda{r++, QDateTime(QDate(2024, 3, 4), QTime::fromString(h.left(5), QStringLiteral("HH:mm"))), !h.endsWith(u'x')};
        return l;
    };
    // gravada is a position in the list, counted from 0, while tomadas holds row ids, counted from
    // 1; restante is in seconds. In the first case the slot step is 15 minutes, so 45 minutes need
    // two slots after 09:00: row 3 at 09:15 and row 5 at 09:30. Rows 2 and 4 repeat a time already
    // covered. In the second, 09:15 is booked and 09:45 lies outside the 45 minutes, so one step,
    // 900 seconds, stays unplaced.
    const struct {
        const char* nome;
        QStringList horas;
        int gravada, duracao;
        QList<qint64> tomadas;
        qint64 restante;
    } casos[] = {
        {"45 min takes two free slots", {"09:00", "09:00", "09:15", "09:15", "09:30", "09:45"}, 0, 45, {3, 5}, 0},
        {"a booked slot is passed over", {"09:00", "09:15x", "09:30", "09:45"}, 0, 45, {3}, 900},
        {"no duration books one slot", {"09:00", "09:15", "09:30"}, 0, 0, {}, 0},
        {"one slot time has no step", {"09:00", "09:00"}, 0, 60, {}, 0},
        {"the end of the day leaves time missing", {"09:00", "09:15"}, 1, 30, {}, 900},
    };
    for (const auto& c : casos) {
        const PlanoEspalhamento p = PlanejaEspalhamento(dia(c.horas), c.gravada, c.duracao);
        EXPECT_EQ(p.tomadas, c.tomadas) << c.nome;
        EXPECT_EQ(p.restante, c.restante) << c.nome;
    }
    // Never more than fifteen rows besides the saved one.
    QStringList longo;
    // Forty slots of ten minutes, from 08:00 to 14:30, all free: 600 minutes would take every one
    // of the 39 after the first, so only the limit can stop at 15.
    for (int i = 0; i < 40; ++i) longo << QTime(8, 0).addSecs(i * 600).toString(QStringLiteral("HH:mm"));
    EXPECT_EQ(PlanejaEspalhamento(dia(longo), 0, 600).tomadas.size(), 15);
}

// Sets up one Monday with two professionals, a registered customer, a prospect and two reasons.
// Tests book through marca, which writes a single slot; spreading a long reason over further slots
// is a separate call to EspalhaMarcacao.
class AgendaMarcacao : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // The base set-up may return without a usable database; each test repeats this check
        // because returning here does not keep its body from running.
        if (!preparado()) return;
        criaSincronia();
        for (const char* t : {"segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo", "agnhst", "espera", "motivo",
                              "tmp\\agendatmp", "tmp\\diasemana"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesOdonto(), t))) << t;
        // The declaration is generic, so the table is created under the name marca7, which the
        // transfer test passes as its list of marks.
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\marca"), QStringLiteral("marca7")));
        // Only the columns these tests need are declared. JOAO exists just in cliente and PEDRO
        // just in clipot, which is how the rules tell a customer from a prospect. motivo is
        // emptied first so that its two rows are the only ones: CONSULTA lasts 45 minutes, three
        // slots of 15, and RETORNO has no duration and stays in one slot.
        banco().executa(QStringLiteral(
            "create table cliente (Recno int auto_increment primary key, Fantasia varchar(60), FoneResidencial varchar(20),"
            " FoneComercial varchar(20), PlanoSaude varchar(20), Vendedor varchar(40), DiasBloqueio int);"
            "create table clipot (Recno int auto_increment primary key, Fantasia varchar(60), FoneResidencial varchar(20),"
            " FoneComercial varchar(20), Celular varchar(20), PlanoSaude varchar(20));"
            "insert into cliente (fantasia,foneresidencial,fonecomercial,planosaude,vendedor) values"
            " ('JOAO','3333','4444','UNIMED','CARLA');"
            "insert into clipot (fantasia,foneresidencial,celular,planosaude) values ('PEDRO','5555','9999','AMIL');"
            "delete from motivo; insert into motivo (descricao,duracao) values ('CONSULTA',45),('RETORNO',0)"));
        // Monday 2024-03-04, every 15 minutes from 09:00 to 10:00, DR ANA; DR BIA at 09:15.
        QStringList linhas;
        for (const char* h : {"09:00", "09:15", "09:30", "09:45", "10:00"})
            linhas << QStringLiteral("('DR ANA','2024-03-04 %1:00')").arg(QLatin1String(h));
        linhas << QStringLiteral("('DR BIA','2024-03-04 09:15:00')");
        banco().executa(QStringLiteral("insert into segunda (dentista,data) values ") + linhas.join(u','));
        // A fixed clock, one hour before the first slot, makes the stamps written by the rules
        // predictable.
        agora = QDateTime(QDate(2024, 3, 4), QTime(8, 0));
    }
    qint64 recno(const QString& tabela, const QString& dentista, const QString& hora) {
        // Several rows may share a professional and a time, so the one with the lowest recno is
        // taken. The date is not looked at, only the time of day.
        return um(QStringLiteral("select recno from %1 where dentista='%2' and time(data)='%3:00' order by recno limit 1")
                      .arg(tabela, dentista, hora))
            .toLongLong();
    }
    bool marca(const QString& hora, const QString& paciente, const QString& motivo = QStringLiteral("CONSULTA")) {
        return GravaMarcacao(rede(), QStringLiteral("segunda"), recno(QStringLiteral("segunda"), QStringLiteral("DR ANA"), hora),
                             {paciente, motivo, QString(), QString(), QString(), QString()}, QStringLiteral("ANA"), QStringLiteral("01"),
                             agora);
    }
    // "hh:mm=patient" for each of DR ANA's Monday rows.
    QStringList ana() {
        // The recno breaks ties between rows of the same time, so an added slot is listed after
        // the original one. A null patient shows as nothing after the equals sign.
        return banco().consulta(QStringLiteral("select concat(time_format(data,'%H:%i'),'=',ifnull(paciente,'')) from segunda "
                                               "where dentista='DR ANA' order by data,recno"));
    }
    QDateTime agora;
};

TEST_F(AgendaMarcacao, ALongReasonTakesTheFollowingFreeSlotsOrIsWithdrawn) {
    if (!preparado()) return;
    ASSERT_TRUE(marca(QStringLiteral("09:00"), QStringLiteral("JOAO")));
    int perguntas = 0;
    // The callback would answer yes, but it must not be called: 09:15 and 09:30 are free and
    // complete the 45 minutes. The comma expression counts the question and then returns the
    // answer.
    ASSERT_TRUE(EspalhaMarcacao(rede(), QStringLiteral("segunda"), recno(QStringLiteral("segunda"), QStringLiteral("DR ANA"), QStringLiteral("09:00")),
                                QStringLiteral("01"), [&] { return ++perguntas, true; }));
    EXPECT_EQ(perguntas, 0);
    EXPECT_EQ(ana(), (QStringList{"09:00=JOAO", "09:15=JOAO", "09:30=JOAO", "09:45=", "10:00="}));
    // The other professional's free slot is never taken.
    EXPECT_EQ(um(QStringLiteral("select ifnull(paciente,'') from segunda where dentista='DR BIA'")), QString());

    // 09:45 free, 10:00 booked: one slot short; a yes adds the time after the last one taken.
    banco().executa(QStringLiteral("update segunda set paciente='X' where dentista='DR ANA' and time(data)='10:00:00'"));
    ASSERT_TRUE(marca(QStringLiteral("09:45"), QStringLiteral("PEDRO")));
    const qint64 r = recno(QStringLiteral("segunda"), QStringLiteral("DR ANA"), QStringLiteral("09:45"));
    ASSERT_TRUE(EspalhaMarcacao(rede(), QStringLiteral("segunda"), r, QStringLiteral("01"), [&] { return ++perguntas, true; }));
    // Two slots are missing in all, yet the question is asked once for the whole booking.
    EXPECT_EQ(perguntas, 1);
    // PEDRO's 45 minutes are completed with new rows at 10:00 and 10:15. The new 10:00 row stands
    // beside X's, whose booking is not touched.
    EXPECT_EQ(ana(), (QStringList{"09:00=JOAO", "09:15=JOAO", "09:30=JOAO", "09:45=PEDRO", "10:00=X", "10:00=PEDRO", "10:15=PEDRO"}));

    // A no withdraws the booking from every slot it reached, the saved one too.
    banco().executa(QStringLiteral("delete from segunda where paciente='PEDRO' and time(data)>='10:00:00'"));
    // The extra rows were deleted above, so r is the only slot PEDRO still has and the situation
    // is again short of time.
    ASSERT_TRUE(EspalhaMarcacao(rede(), QStringLiteral("segunda"), r, QStringLiteral("01"), [] { return false; }));
    // The slot at 09:45 stays in the day as a free row; only its booking is removed, and the other
    // patients keep theirs.
    EXPECT_EQ(ana(), (QStringList{"09:00=JOAO", "09:15=JOAO", "09:30=JOAO", "09:45=", "10:00=X"}));
}

TEST_F(AgendaMarcacao, StepsStampThePatientsDayAndRefuseWithoutTheirPrecondition) {
    if (!preparado()) return;
    ASSERT_TRUE(marca(QStringLiteral("09:00"), QStringLiteral("JOAO")));
    ASSERT_TRUE(marca(QStringLiteral("09:15"), QStringLiteral("JOAO")));
    const QString seg = QStringLiteral("segunda");
    const qint64 r0900 = recno(seg, QStringLiteral("DR ANA"), QStringLiteral("09:00"));
    const qint64 livre = recno(seg, QStringLiteral("DR ANA"), QStringLiteral("09:30"));

    // One tick confirms both of the patient's slots of the day.
    EXPECT_TRUE(AplicaEtapa(rede(), seg, r0900, EtapaAgenda::Confirmacao, true, QStringLiteral("ANA"), QStringLiteral("01"), agora).feito);
    // The stamp equals agora, not the server's clock.
    EXPECT_EQ(um(QStringLiteral("select count(*) from segunda where paciente='JOAO' and quemconfirmou='ANA' and "
                                "datahoraconfirmado='2024-03-04 08:00:00'")),
              QStringLiteral("2"));

    // Refusals, each with its message and nothing written.
    banco().executa(QStringLiteral("update segunda set motivo='CONSULTA' where recno=%1").arg(livre));
    // The free row has just been given a reason, so that the arrival is refused for lacking a
    // booking and not for lacking a reason. The attendance is tried on r0900, which is booked and
    // confirmed but has no arrival.
    const struct {
        EtapaAgenda etapa;
        qint64 linha;
        const char* recusa;
    } recusas[] = {
        {EtapaAgenda::Chegada, livre, "ANA, não é possível confirmar a chegada do paciente sem antes ter feito a marcação !!!"},
        {EtapaAgenda::Atendimento, r0900, "ANA, não é possível o paciente ser atendido sem ter chegado !!!"},
        {EtapaAgenda::Conclusao, livre, "ANA, não é possível concluir a consulta sem antes ter feito a marcação !!!"},
        {EtapaAgenda::Confirmacao, livre, ""},  // a free row never confirmed: silence
    };
    for (const auto& c : recusas) {
        const ResultadoEtapa e = AplicaEtapa(rede(), seg, c.linha, c.etapa, true, QStringLiteral("ANA"), QStringLiteral("01"), agora);
        EXPECT_FALSE(e.feito) << c.recusa;
        EXPECT_EQ(e.recusa, QString::fromUtf8(c.recusa));
    }
    banco().executa(QStringLiteral("update segunda set motivo=null where recno=%1").arg(livre));
    // With the reason null again, the arrival is answered by a request to put the focus on the
    // reason field.
    EXPECT_TRUE(AplicaEtapa(rede(), seg, livre, EtapaAgenda::Chegada, true, QStringLiteral("ANA"), QString(), agora).focaMotivo);
    // Covers the whole table, so a refusal that wrote to another row of the patient would show as
    // well.
    EXPECT_EQ(um(QStringLiteral("select count(*) from segunda where datahorachegada is not null or datahoraconclusao is not null")),
              QStringLiteral("0"));

    // Undoing the attendance: a prospect keeps the row's attendant, a customer loses it.
    banco().executa(QStringLiteral("update segunda set paciente='PEDRO', motivo='RETORNO', atendente='LUIZ', datahorachegada=now() "
                                   "where recno=%1;"
                                   "update segunda set atendente='CARLA', datahorachegada=now() where paciente='JOAO';"
                                   "insert into espera (paciente,atendente,datahoraatendimento) values ('PEDRO','LUIZ',now())")
                        .arg(livre));
    // The first row belongs to the prospect PEDRO, the second to the customer JOAO. Both were
    // given an arrival directly in SQL, the precondition of the attendance; each is then attended
    // and undone.
    for (qint64 r : {livre, r0900}) {
        ASSERT_TRUE(AplicaEtapa(rede(), seg, r, EtapaAgenda::Atendimento, true, QStringLiteral("ANA"), QStringLiteral("02"), agora).feito);
        ASSERT_TRUE(AplicaEtapa(rede(), seg, r, EtapaAgenda::Atendimento, false, QStringLiteral("ANA"), QStringLiteral("02"), agora).feito);
    }
    // The middle 1 says the attendance stamp is null again. The company stays at 02, the one
    // passed to these calls, so undoing the step does not restore the earlier value.
    EXPECT_EQ(um(QStringLiteral("select concat(atendente,'/',isnull(datahoraatendimento),'/',empresa) from segunda where recno=%1")
                     .arg(livre)),
              QStringLiteral("LUIZ/1/02"));
    EXPECT_EQ(um(QStringLiteral("select ifnull(atendente,'-') from segunda where recno=%1").arg(r0900)), QStringLiteral("-"));
    // The prospect's waiting row loses its attendance and its attendant.
    EXPECT_EQ(um(QStringLiteral("select concat(ifnull(atendente,'-'),isnull(datahoraatendimento)) from espera")), QStringLiteral("-1"));
    // Undoing the arrival takes the patient off the waiting list.
    ASSERT_TRUE(AplicaEtapa(rede(), seg, livre, EtapaAgenda::Chegada, false, QStringLiteral("ANA"), QString(), agora).feito);
    // PEDRO's was the only waiting row, so the list ends empty.
    EXPECT_EQ(um(QStringLiteral("select count(*) from espera")), QStringLiteral("0"));
}

// A transfer takes two calls to the same routine: one on a booked slot sets its mark, and a later
// one on a free slot moves the booking there. The marks live in a scratch table, apart from the
// agenda itself.
TEST_F(AgendaMarcacao, ATransferMovesTheFirstMarkedBookingWholeOrNotAtAll) {
    if (!preparado()) return;
    ASSERT_TRUE(marca(QStringLiteral("09:00"), QStringLiteral("JOAO"), QStringLiteral("RETORNO")));
    ASSERT_TRUE(marca(QStringLiteral("09:15"), QStringLiteral("PEDRO"), QStringLiteral("RETORNO")));
    banco().executa(QStringLiteral("update segunda set datahoraconfirmado='2024-03-01 10:00:00', quemconfirmou='LIA' where paciente='JOAO';"
                                   "insert into terca (dentista,data) values ('DR BIA','2024-03-05 11:00:00')"));
    const QString seg = QStringLiteral("segunda"), marcas = QStringLiteral("marca7");
    const qint64 joao = recno(seg, QStringLiteral("DR ANA"), QStringLiteral("09:00"));
    const qint64 pedro = recno(seg, QStringLiteral("DR ANA"), QStringLiteral("09:15"));
    const qint64 livre = recno(seg, QStringLiteral("DR ANA"), QStringLiteral("09:30"));
    const qint64 terca = recno(QStringLiteral("terca"), QStringLiteral("DR BIA"), QStringLiteral("11:00"));
    // The row decides what the call does: a free row with no mark pending gives SemPaciente, a
    // booked row has its mark switched on or off, and a free row with marks pending receives the
    // first one.
    auto f6 = [&](const char* dia, qint64 r) {
        return TransfereHorario(rede(), tmp(), marcas, QString::fromUtf8(dia), r, false, QStringLiteral("ANA"), QStringLiteral("01"), agora);
    };

    EXPECT_EQ(f6("Segunda", livre), Transferencia::SemPaciente);
    EXPECT_EQ(f6("Segunda", joao), Transferencia::Marcou);
    EXPECT_EQ(f6("Segunda", joao), Transferencia::Desmarcou);
    EXPECT_FALSE(HaMarcas(tmp(), marcas));
    EXPECT_EQ(f6("Segunda", joao), Transferencia::Marcou);
    // JOAO was marked before PEDRO, so JOAO's booking is the one the next free slot receives.
    EXPECT_EQ(f6("Segunda", pedro), Transferencia::Marcou);
    EXPECT_TRUE(Marcado(tmp(), marcas, QStringLiteral("Segunda"), pedro));

    // The destination refuses: the booking stays where it was and so does its mark.
    banco().executa(QStringLiteral("create trigger recusa before update on terca for each row "
                                   "signal sqlstate '45000' set message_text='recusado'"));
    // The trigger makes the server reject the update of the destination. The source must not have
    // been cleared by then, or must be restored, since otherwise the booking would be lost from
    // both days.
    EXPECT_EQ(f6("Terça", terca), Transferencia::Falha);
    EXPECT_EQ(um(QStringLiteral("select paciente from segunda where recno=%1").arg(joao)), QStringLiteral("JOAO"));
    EXPECT_TRUE(Marcado(tmp(), marcas, QStringLiteral("Segunda"), joao));
    banco().executa(QStringLiteral("drop trigger recusa"));

    // To another day and another professional: the first mark moves, with its steps.
    EXPECT_EQ(f6("Terça", terca), Transferencia::Transferiu);
    // The patient, the reason and the confirmation by LIA come along, while the professional stays
    // the one of the destination row, DR BIA.
    EXPECT_EQ(um(QStringLiteral("select concat(dentista,'/',paciente,'/',motivo,'/',quemconfirmou,'/',quemmarcou,'/',empresa) from terca")),
              QStringLiteral("DR BIA/JOAO/RETORNO/LIA/ANA/01"));
    // The source row survives as a free slot: patient and booker are null, shown as dashes, and
    // the 1 between them says that the confirmation stamp is null too.
    EXPECT_EQ(um(QStringLiteral("select concat(ifnull(paciente,'-'),isnull(datahoraconfirmado),ifnull(quemmarcou,'-')) from segunda "
                                "where recno=%1")
                     .arg(joao)),
              QStringLiteral("-1-"));
    EXPECT_FALSE(Marcado(tmp(), marcas, QStringLiteral("Segunda"), joao));
    // One call moves one booking; PEDRO's mark waits for the next free slot.
    EXPECT_TRUE(Marcado(tmp(), marcas, QStringLiteral("Segunda"), pedro));
    EXPECT_EQ(TransfereHorario(rede(), tmp(), marcas, QStringLiteral("Quarta"), 1, true, QStringLiteral("ANA"), QString(), agora),
              Transferencia::SemDestino);
}

TEST_F(AgendaMarcacao, ClearingAddingAndSearching) {
    if (!preparado()) return;
    ASSERT_TRUE(marca(QStringLiteral("09:00"), QStringLiteral("JOAO")));
    // For JOAO this makes four bookings: Monday 4 March, Wednesday 6 March, a past Wednesday in
    // February and an archived one of 2023.
    banco().executa(QStringLiteral(
        "insert into quarta (dentista,data,paciente,quemmarcou) values ('DR BIA','2024-03-06 10:00:00','JOAO','LIA'),"
        " ('DR BIA','2024-02-28 10:00:00','JOAO','LIA');"
        "insert into agnhst (dentista,data,paciente,retorno) values ('DR ANA','2023-01-02 09:00:00','JOAO','DOR')"));
    const QDate hoje(2024, 3, 4);
    // From today on: neither the past Wednesday nor the archive.
    EXPECT_EQ(LocalizaPaciente(rede(), tmp(), QStringLiteral("JOAO"), false, hoje), 2);
    // The dentista column of the scratch table holds a ready line for display, made of the table's
    // name, the professional and the date, and quemmarcou holds the booker in parentheses.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(dentista,' ',date_format(datahora,'%d/%m'),' ',quemmarcou) from agendatmp "
                                              "order by datahora")),
              (QStringList{"segunda Dr(a) DR ANA 04/03 (Marcou:ANA)", "quarta Dr(a) DR BIA 06/03 (Marcou:LIA)"}));
    // With the past included, the February row and the archive join the two found before. A total
    // of 4 and not 6 shows that the scratch table was emptied first.
    EXPECT_EQ(LocalizaPaciente(rede(), tmp(), QStringLiteral("JOAO"), true, hoje), 4);
    EXPECT_EQ(um(QStringLiteral("select concat(dentista,retorno) from agendatmp order by datahora limit 1")),
              QStringLiteral("agnhst Dr(a) DR ANA(DOR)"));
    // The apostrophe has to reach the server as part of the name; taken as the end of the text, it
    // would break the query.
    EXPECT_EQ(LocalizaPaciente(rede(), tmp(), QStringLiteral("O'HARA"), true, hoje), 0);
    // The count is 0, yet the scratch table holds one row with a message, so the listing is not
    // blank. The count, not the number of rows, tells whether something was found.
    EXPECT_EQ(banco().consulta(QStringLiteral("select dentista from agendatmp")), QStringList{"Nenhum Registro Encontrado"});

    // Clearing a Wednesday booking frees the slot and is logged like Monday's.
    const qint64 quarta = recno(QStringLiteral("quarta"), QStringLiteral("DR BIA"), QStringLiteral("10:00"));
    // Both Wednesday rows of DR BIA are at 10:00; recno picked the one inserted first, 6 March,
    // which is the date expected in the log.
    ASSERT_TRUE(LimpaMarcacao(rede(), QStringLiteral("quarta"), quarta));
    EXPECT_EQ(um(QStringLiteral("select concat(dentista,ifnull(paciente,'-'),ifnull(quemmarcou,'-')) from quarta where recno=%1").arg(quarta)),
              QStringLiteral("DR BIA--"));
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("marcação cancelada")));
    EXPECT_TRUE(detalhesLog().join(u'|').contains(QStringLiteral("Cancelado Marcação de JOAO do dia 06/03/2024 10:00")));

    // The time is checked before anything is written, by the same limits as HoraExtraValida: 24:00
    // is refused and 00:30 accepted.
    EXPECT_FALSE(AdicionaHorario(rede(), QStringLiteral("segunda"), QStringLiteral("DR ANA"), hoje, QStringLiteral("24:00"), QString()));
    ASSERT_TRUE(AdicionaHorario(rede(), QStringLiteral("segunda"), QStringLiteral("DR ANA"), hoje, QStringLiteral("00:30"), QStringLiteral("01")));
    EXPECT_EQ(ana().first(), QStringLiteral("00:30="));
}

TEST_F(AgendaMarcacao, ListingsCopyEachSlotOnceForThePeriod) {
    if (!preparado()) return;
    ASSERT_TRUE(marca(QStringLiteral("09:00"), QStringLiteral("JOAO")));
    // The phone and the note fill the parts of the listing's text that the booking left empty. The
    // added slot falls in the second week, so the period holds two Mondays.
    banco().executa(QStringLiteral("update segunda set telefone='Res.3333', observacao='dor' where paciente='JOAO';"
                                   "insert into segunda (dentista,data) values ('DR ANA','2024-03-11 09:00:00')"));
    const QDateTime de(QDate(2024, 3, 4), QTime(0, 1)), ate(QDate(2024, 3, 17), QTime(23, 59));
    // Two weeks of one professional: each slot once.
    EXPECT_EQ(MontaListagemAgenda(rede(), tmp(), TipoListagemAgenda::PorDentista, QStringLiteral("DR ANA"), de, ate, {}, QStringLiteral("01")),
              6);
    // diasemana gets one row for each date that has slots, not one for each slot.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(data,' ',diasemana) from diasemana order by data")),
              (QStringList{"2024-03-04 Segunda", "2024-03-11 Segunda"}));
    // A booked slot carries the phone, the reason, the health plan and the note in livre, and a
    // shorter text in paciente. A free one leaves both blank; paciente must be an empty string
    // there, since concat returns null as soon as one argument is null.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(time_format(hora,'%H:%i'),'=',ifnull(livre,''),'|',paciente) from agendatmp "
                                              "where data='2024-03-04' order by datahora limit 2")),
              (QStringList{"09:00=JOAO (Res.3333)(CONSULTA)(UNIMED)(dor)|JOAO - Res.3333 - UNIMED", "09:15=|"}));

    const struct {
        FiltroAgendaPacientes filtro;
        const char* profissional;
        int linhas;
    } casos[] = {{{true, false, false}, "DR ANA", 1}, {{false, false, true}, "DR ANA", 5}, {{true, false, true}, "DR ANA", 6},
                 {{false, false, true}, "TODOS", 6}, {{false, true, false}, "TODOS", 0}};
    for (const auto& c : casos)
        EXPECT_EQ(MontaListagemAgenda(rede(), tmp(), TipoListagemAgenda::Pacientes, QString::fromLatin1(c.profissional), de, ate, c.filtro,
                                      QStringLiteral("01")),
                  c.linhas)
            << c.profissional << c.filtro.marcados << c.filtro.livre;
    // The patients' listing does not use the dates, and the two rows left by the listing by
    // professional are gone.
    EXPECT_EQ(um(QStringLiteral("select count(*) from diasemana")), QStringLiteral("0"));
    // A period ending before its start lists nothing.
    EXPECT_EQ(MontaListagemAgenda(rede(), tmp(), TipoListagemAgenda::Pacientes, QStringLiteral("DR ANA"), ate, de, {}, QString()), 0);
}

}  // namespace
