// The visit board's week, its rows and cells, the visits written from its
// panel with their organizer activity and receivable, and the listing of
// scheduled customers.

#include "crm/AgendaVisitas.h"
#include "crm/AmbienteCrm.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "schema/CarregaConfiguracao.h"
#include "support/ImprimeQString.h"

#include <algorithm>

namespace {

// Starts its tests at a fixed moment, Wednesday 10 April 2024 at 09:30, with three staff members
// and full rights over visits. Rows are planted with Visita or Sql, the program's routines are
// called, and the tables are then read back as text joined by bars.
class AgendaVisitas : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function, so it is asked for
        // here; otherwise the tables would be made without a usable server.
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"agenda", "vendedor", "cliente", "clipot", "atendcli", "andamat", "icatividade", "recpag", "contador"});
        // Making tables reads the server's clock: the fixture's moment again.
        DataHoraAtual = QStringLiteral("10/04/2024 09:30:00");
        // Kept in step with DataHoraAtual, so that date and moment name the same day.
        DataHoje = QDate(2024, 4, 10);
        // With this clinic type the whole staff is listed; a test switches it to "Médica" to get
        // doctors only.
        ConfigGlobal.TipoClinica = QStringLiteral("Dentária");
        // Leaves the three people below as the whole staff, which the exact lists in the tests
        // rely on.
        Sql(QStringLiteral("delete from vendedor"));
        Direitos({"agendavisitaincluir", "agendavisitaalterar", "agendavisitaexcluir"});
        Sql(QStringLiteral("insert into vendedor (id_vendedor,nome,apelido,setor,tipo,empresa) VALUES "
                           "(1,'Ana Lima','ANA','Loja','vendedor','01'),(2,'Bruno Reis','BRUNO','Externo','vendedor','01'),"
                           "(3,'Dra Carla','CARLA','Clinica','medico','01')"));
    }
    // Replaces the whole list of rights, so calling it again with one key takes the others away.
    void Direitos(std::initializer_list<const char*> chaves) {
        QStringList l;
        for (const char* c : chaves) l << QString::fromLatin1(c);
        std::sort(l.begin(), l.end());
        proceda->ListaDireitos = l;
    }
    // Writes the row directly, past the checks of GravaVisita, so a test can plant visits the
    // panel might refuse. The values go into the statement unescaped and must not hold quotes, and
    // extra has to begin with its own comma.
    void Visita(const char* vendedor, const char* fantasia, const char* inicio, const char* extra = "") {
        Sql(QStringLiteral("insert into agenda set vendedor='%1',fantasia='%2',datainicio='%3'%4")
                .arg(QString::fromUtf8(vendedor), QString::fromUtf8(fantasia), QString::fromUtf8(inicio), QString::fromUtf8(extra)));
    }
    // Rows of a scratch table of the program's own connection, its columns
    // joined by "|".
    QStringList Quadro(const QString& sql) {
        Consulta q(&proceda->ZelvarRede);
        EXPECT_TRUE(AbreSql(q, proceda->ZelvarRede, sql));
        QStringList r;
        // The check above does not stop on failure, so a query that did not open gives an empty
        // list here instead of being walked through.
        if (q.ativo())
            for (q.primeiro(); !q.eof(); q.proximo()) {
                QStringList l;
                // An empty field still gets its bar, which keeps the columns countable: in "Ana
                // Lima|00:00:00||Padaria Lua|||" Monday is blank, Tuesday has the customer and the
                // last three days are blank.
                for (int i = 0; i < q.quantidadeCampos(); ++i) l << q.campo(i).comoTextoSql();
                r << l.join(u'|');
            }
        return r;
    }
    // Builds a visit that is complete apart from what the arguments leave out, so a refusal can be
    // traced to the one thing a case spoils. The start is day/month/year text, as typed on the
    // screen.
    static VisitaAgenda Nova(const QString& vendedor, const QString& cliente, const QString& inicio) {
        VisitaAgenda v;
        v.vendedor = vendedor;
        v.fantasia = cliente;
        v.inicio = inicio;
        v.observacao = QStringLiteral("Apresentar a linha nova");
        v.valor = QStringLiteral("150,00");
        return v;
    }
};

TEST_F(AgendaVisitas, SundayShowsTheNextWeekAndOtherDaysTheirOwn) {
    // Sunday 14 April belongs to the week titled 8 to 14 April, yet asking for that day gives
    // Monday the 15th. The board thus looks ahead on a Sunday, while the titles still end with
    // one.
    struct Caso {
        QDate dia, segunda;
    } casos[] = {
        {QDate(2024, 4, 14), QDate(2024, 4, 15)},  // Sunday
        {QDate(2024, 4, 8), QDate(2024, 4, 8)},    // Monday
        {QDate(2024, 4, 10), QDate(2024, 4, 8)},
        {QDate(2024, 4, 13), QDate(2024, 4, 8)},   // Saturday
    };
    for (const Caso& c : casos) EXPECT_EQ(SegundaAgenda(c.dia), c.segunda) << c.dia.toString().toStdString();
    EXPECT_EQ(TitulosSemanaAgenda(QDate(2024, 4, 8)).join(u','),
              QStringLiteral("Seg 08/04/2024,Ter 09/04/2024,Qua 10/04/2024,Qui 11/04/2024,Sex 12/04/2024,"
                             "Sáb 13/04/2024,Dom 14/04/2024"));
}

TEST_F(AgendaVisitas, BoardRowsBySellerAndHourWithIdleSellersOnce) {
    Visita("Ana Lima", "Mercado Sol", "2024-04-08 00:00:00");   // before the week's first second
    // Midnight on Tuesday counts, while midnight on Monday falls outside the week; the opening
    // limit itself is excluded.
    Visita("Ana Lima", "Padaria Lua", "2024-04-09 00:00:00");
    Visita("Ana Lima", "Mercado Sol", "2024-04-10 09:00:00");
    Visita("Ana Lima", "Bar do Zé", "2024-04-12 09:00:00");
    Visita("Ana Lima", "Farmácia Vida", "2024-04-10 09:30:00");
    Visita("Bruno Reis", "Açougue Boi", "2024-04-15 10:00:00");  // next week

    // The day may be any in the week: Thursday the 11th brings up 8 to 14 April. Empty seller and
    // sector mean no filter, and the result is the name of the table holding the board.
    const QString quadro = MontaQuadroAgenda({QDate(2024, 4, 11), {}, {}}, {});
    ASSERT_FALSE(quadro.isEmpty());
    // Visits of one seller at the same hour share a row, so 09:00 on Wednesday and on Friday make
    // one line with two customers, and 09:30 makes another. Bruno's only visit is next week, so he
    // counts as idle and gets one row without an hour.
    EXPECT_EQ(Quadro(QStringLiteral("select vendedor,hora,cliseg,cliter,cliqua,cliqui,clisex from ") + quadro +
                     QStringLiteral(" order by vendedor,hora")),
              (QStringList{QStringLiteral("Ana Lima|00:00:00||Padaria Lua|||"),
                           QStringLiteral("Ana Lima|09:00:00|||Mercado Sol||Bar do Zé"),
                           QStringLiteral("Ana Lima|09:30:00|||Farmácia Vida||"),
                           QStringLiteral("Bruno Reis||||||"), QStringLiteral("Dra Carla||||||")}));

    // A chosen seller: only that one; a chosen sector: idle sellers of
    // other sectors get no row, sellers with visits still show.
    const QString so = MontaQuadroAgenda({QDate(2024, 4, 11), QStringLiteral("Bruno Reis"), {}}, quadro);
    EXPECT_EQ(Quadro(QStringLiteral("select vendedor,hora from ") + so), QStringList{QStringLiteral("Bruno Reis|")});
    // Ana is from Loja but has visits, so she stays; Bruno is idle and from Externo, so he gets a
    // row; Carla is idle and from Clinica, so she is left out. The name of the board built before
    // is passed along with each new request.
    const QString setor = MontaQuadroAgenda({QDate(2024, 4, 11), {}, QStringLiteral("Externo")}, so);
    // Ana has three rows in this board, hence the distinct.
    EXPECT_EQ(Quadro(QStringLiteral("select distinct vendedor from ") + setor + QStringLiteral(" order by vendedor")),
              (QStringList{QStringLiteral("Ana Lima"), QStringLiteral("Bruno Reis")}));
}

TEST_F(AgendaVisitas, ClinicListsDoctorsOnly) {
    EXPECT_EQ(VendedoresAgenda(), (QStringList{QStringLiteral("Ana Lima"), QStringLiteral("Bruno Reis"),
                                               QStringLiteral("Dra Carla")}));
    ConfigGlobal.TipoClinica = QStringLiteral("Médica");
    // The three people are unchanged; only the clinic type differs, and it narrows both the list
    // of sellers and the idle rows of the board to those of type medico.
    EXPECT_EQ(VendedoresAgenda(), QStringList{QStringLiteral("Dra Carla")});
    const QString quadro = MontaQuadroAgenda({QDate(2024, 4, 11), {}, {}}, {});
    EXPECT_EQ(Quadro(QStringLiteral("select vendedor from ") + quadro), QStringList{QStringLiteral("Dra Carla")});
}

TEST_F(AgendaVisitas, ConfirmedAndConcludedCellIsDrawnConcluded) {
    Visita("Ana Lima", "Mercado Sol", "2024-04-10 09:00:00",
           ",datahoraconfirmado='2024-04-09 08:00:00',datafim='2024-04-10 10:00:00'");
    Visita("Ana Lima", "Padaria Lua", "2024-04-11 09:00:00", ",datahoraconfirmado='2024-04-09 08:00:00'");
    const QString quadro = MontaQuadroAgenda({QDate(2024, 4, 11), QStringLiteral("Ana Lima"), {}}, {});
    // The board carries both moments for each day and does not choose between them; that is left
    // to EstadoCelula. Monday has no visit, so its column is empty.
    EXPECT_EQ(Quadro(QStringLiteral("select confirmadoqua,concluidoqua,confirmadoqui,concluidoqui,confirmadoseg from ") +
                     quadro),
              QStringList{QStringLiteral("2024-04-09 08:00:00|2024-04-10 10:00:00|2024-04-09 08:00:00||")});
    struct Caso {
        // Here nome means that the cell has a customer. Without one the cell is free whatever the
        // other two say, and with one, conclusion outranks confirmation.
        bool nome, confirmada, concluida;
        EstadoCelulaAgenda estado;
    } casos[] = {
        {true, true, true, EstadoCelulaAgenda::Concluida},
        {true, false, true, EstadoCelulaAgenda::Concluida},
        {true, true, false, EstadoCelulaAgenda::Confirmada},
        {false, true, false, EstadoCelulaAgenda::Livre},
        {true, false, false, EstadoCelulaAgenda::Livre},
    };
    for (const Caso& c : casos) EXPECT_EQ(EstadoCelula(c.nome, c.confirmada, c.concluida), c.estado);
}

TEST_F(AgendaVisitas, NewVisitRefusals) {
    // The visit that the two "same start" cases collide with; it must also be the only row left at
    // the end.
    Visita("Ana Lima", "Mercado Sol", "2024-04-10 09:00:00");
    struct Caso {
        const char* nome;
        VisitaAgenda v;
        // alteracao says the panel held an existing visit, and incluirNovo that a new one is
        // wanted from it. With both set, the same start is refused as a duplicate and not by the
        // message for a plain new visit.
        bool alteracao, incluirNovo;
        const char* texto;
    } casos[] = {
        {"same start", Nova("Ana Lima", "Padaria Lua", "10/04/2024 09:00:00"), false, false, "já existe visita para [Ana Lima]"},
        {"same start, new from an open visit", Nova("Ana Lima", "Mercado Sol", "10/04/2024 09:00:00"), true, true,
         "não é possível Duplicar"},
        {"year after next", Nova("Ana Lima", "Padaria Lua", "02/01/2026 09:00:00"), false, false,
         "não pode ser pra mais de 1 ano"},
        {"no observation", [] { VisitaAgenda v = Nova("Ana Lima", "Padaria Lua", "11/04/2024 09:00:00"); v.observacao = "  "; return v; }(),
         false, false, "sem descrever a Observação"},
        {"no seller", Nova("", "Padaria Lua", "11/04/2024 09:00:00"), false, false, "Nome do Funcionário não pode"},
    };
    for (Caso& c : casos) {
        apresentador.limpa();
        // A "yes" is ready in case a question comes up, so a refusal cannot be mistaken for the
        // user declining.
        apresentador.responde(QStringLiteral("SIM"));
        EXPECT_FALSE(GravaVisita(c.v, c.alteracao, c.incluirNovo).gravou) << c.nome;
        EXPECT_TRUE(apresentador.algumContem(QString::fromUtf8(c.texto))) << c.nome << apresentador.textos().join(u'\n').toStdString();
    }
    EXPECT_EQ(Conta(QStringLiteral("agenda")), 1);
    // A refused visit must not leave an activity behind either.
    EXPECT_EQ(Conta(QStringLiteral("atendcli")), 0);

    // Next year is fine.
    apresentador.limpa();
    apresentador.responde(QStringLiteral("SIM"));
    // The limit goes by calendar year: from April 2024, 31/12/2025 is one year on and passes
    // although it is more than 20 months away, while 02/01/2026 is two years on and is refused.
    VisitaAgenda v = Nova("Ana Lima", "Padaria Lua", "31/12/2025 09:00:00");
    EXPECT_TRUE(GravaVisita(v, false, false).gravou) << apresentador.textos().join(u'\n').toStdString();

    // Without the right nothing is saved.
    Direitos({"agendavisitaalterar"});
    apresentador.limpa();
    VisitaAgenda w = Nova("Ana Lima", "Padaria Lua", "12/04/2024 09:00:00");
    // The visit itself is in order, so the missing right is the only reason left for the refusal.
    EXPECT_FALSE(GravaVisita(w, false, false).gravou);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("você não tem direito a inluir Agendamento")));
}

// What a new visit is refused for is said before the question to include
// it: the person never answers "yes" and is then refused, field by field.
TEST_F(AgendaVisitas, NewVisitIsRefusedBeforeItsQuestion) {
    Visita("Ana Lima", "Mercado Sol", "2024-04-10 09:00:00");
    const struct {
        const char* nome;
        VisitaAgenda v;
        const char* texto;
    } casos[] = {
        {"no seller", Nova("", "Padaria Lua", "11/04/2024 09:00:00"), "Nome do Funcionário não pode"},
        {"no observation", [] { VisitaAgenda v = Nova("Ana Lima", "Padaria Lua", "11/04/2024 09:00:00"); v.observacao.clear(); return v; }(),
         "sem descrever a Observação"},
        {"year after next", Nova("Ana Lima", "Padaria Lua", "02/01/2026 09:00:00"), "não pode ser pra mais de 1 ano"},
        {"same start", Nova("Ana Lima", "Padaria Lua", "10/04/2024 09:00:00"), "já existe visita para [Ana Lima]"},
    };
    for (const auto& c : casos) {
        apresentador.limpa();
        // GravaVisita writes into the visit it is given, so the constant case is copied first.
        VisitaAgenda v = c.v;
        EXPECT_FALSE(GravaVisita(v, false, false).gravou) << c.nome;
        // Exactly one message means that the question was not asked, since it would have been
        // recorded as a second one. The check stops the test because the next line reads the first
        // element.
        ASSERT_EQ(apresentador.textos().size(), 1) << c.nome << ": " << apresentador.textos().join(u'\n').toStdString();
        EXPECT_TRUE(apresentador.textos().first().contains(QString::fromUtf8(c.texto))) << c.nome;
    }
    EXPECT_EQ(Conta(QStringLiteral("agenda")), 1);
}

TEST_F(AgendaVisitas, NewVisitOpensItsActivityOnlyWhenNoneHasThatDeadline) {
    apresentador.responde(QStringLiteral("SIM"));
    // The quotes and the backslash in the name have to reach both tables unchanged, which fails if
    // either statement is built without escaping.
    VisitaAgenda v = Nova("Ana Lima", "Mercado 'Sol' \\ Filial", "11/04/2024 14:00:00");
    ASSERT_TRUE(GravaVisita(v, false, false).gravou) << apresentador.textos().join(u'\n').toStdString();
    // Saving fills in the document of the caller's visit with the number of the new activity, and
    // the same number is stored in the agenda row.
    EXPECT_TRUE(v.documento.startsWith(QStringLiteral("AT-"))) << v.documento.toStdString();
    EXPECT_EQ(Rede(QStringLiteral("select concat(fantasia,'|',vendagerada,'|',quemmarcou) from agenda")),
              QStringList{QStringLiteral("Mercado 'Sol' \\ Filial|") + v.documento + QStringLiteral("|ANA")});
    // The activity takes the visit's start as its deadline, which is what a later save compares to
    // find out whether one exists already.
    EXPECT_EQ(Rede(QStringLiteral("select concat(numero,'|',resumoproblema,'|',responsavel,'|',cliente,'|',prazoconclusao) "
                                  "from atendcli")),
              QStringList{v.documento + QStringLiteral("|Agendamento de Visita|ANA|Mercado 'Sol' \\ Filial|2024-04-11 14:00:00")});

    // An activity of that customer with the start's date as its deadline:
    // no second one, and the typed document stays.
    Sql(QStringLiteral("insert into atendcli (numero,resumoproblema,cliente,prazoconclusao) VALUES "
                       "('AT-00000077/24','Agendamento de Visita','Padaria Lua','2024-04-12')"));
    apresentador.responde(QStringLiteral("SIM"));
    // Starts at midnight so that it equals the planted deadline, a date without a time.
    VisitaAgenda w = Nova("Bruno Reis", "Padaria Lua", "12/04/2024 00:00:00");
    w.documento = QStringLiteral("VN-00000010/24");
    ASSERT_TRUE(GravaVisita(w, false, false).gravou);
    // One activity from the first visit and the planted one; the second visit added none.
    EXPECT_EQ(Conta(QStringLiteral("atendcli")), 2);
    EXPECT_EQ(Valor(QStringLiteral("select vendagerada from agenda where fantasia='Padaria Lua'")),
              QStringLiteral("VN-00000010/24"));
}

// A failure between the activity and the visit row leaves neither.
TEST_F(AgendaVisitas, ActivityAndVisitStandOrFallTogether) {
    // Makes the server refuse the visit row itself, so the save fails at a point no check in the
    // program could catch beforehand.
    Sql(QStringLiteral("create trigger agenda_recusa before insert on agenda for each row "
                       "signal sqlstate '45000' set message_text='agenda fechada'"));
    apresentador.responde(QStringLiteral("SIM"));
    VisitaAgenda v = Nova("Ana Lima", "Mercado Sol", "11/04/2024 14:00:00");
    EXPECT_FALSE(GravaVisita(v, false, false).gravou);
    // Counts of zero in all three tables show that the work was rolled back together, the
    // activity's first report included.
    EXPECT_EQ(Conta(QStringLiteral("atendcli")), 0);
    EXPECT_EQ(Conta(QStringLiteral("andamat")), 0);
    EXPECT_EQ(Conta(QStringLiteral("agenda")), 0);
    // The server's own text has to reach the user.
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("agenda fechada")));
}

TEST_F(AgendaVisitas, RefusedConclusionLeavesTheVisitAsItWas) {
    Visita("Ana Lima", "Mercado Sol", "2024-04-10 09:00:00", ",vendagerada='AT-00000001/24',observacao='ver'");
    VisitaAgenda v;
    // A visit is looked up by seller, customer and start, the start again in screen format.
    ASSERT_TRUE(LeVisitaAgenda(QStringLiteral("Ana Lima"), QStringLiteral("Mercado Sol"),
                               QStringLiteral("10/04/2024 09:00:00"), v));
    // The start is moved as well as the end filled in, so the test would notice a save that wrote
    // part of the changes before the missing conclusion stopped it.
    v.inicio = QStringLiteral("10/04/2024 11:00:00");
    v.fim = QStringLiteral("10/04/2024 12:00:00");
    EXPECT_FALSE(GravaVisita(v, true, false).gravou);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("sem descrever a Conclusão")));
    // A null end is turned into a dash, because concat gives null as soon as one part is null.
    EXPECT_EQ(Valor(QStringLiteral("select concat(datainicio,'|',ifnull(datafim,'-')) from agenda")),
              QStringLiteral("2024-04-10 09:00:00|-"));
}

// Alteration and conclusion know an activity by "AT-", confirmation and
// deletion by "AT".
TEST_F(AgendaVisitas, ActivityReportsFollowTheDocumentPrefix) {
    Sql(QStringLiteral("insert into atendcli (numero,problema) VALUES ('AT-00000001/24','antes'),('ATX1','antes')"));
    // The AT- activity starts with its read and end dates filled, so clearing them can be seen.
    // The VENTROBOT row belongs to the same activity and must stay as it is.
    Sql(QStringLiteral("insert into andamat (numero,atendente,andamento,lido,fim) VALUES "
                       "('AT-00000001/24','BRUNO','inicio','2024-04-01','2024-04-01'),"
                       "('AT-00000001/24','VENTROBOT','bot','2024-04-01','2024-04-01'),('ATX1','BRUNO','inicio',null,null)"));
    Visita("Ana Lima", "Mercado Sol", "2024-04-10 09:00:00", ",vendagerada='AT-00000001/24',observacao='ver'");
    Visita("Ana Lima", "Padaria Lua", "2024-04-10 10:00:00", ",vendagerada='ATX1',observacao='ver'");
    for (const char* cliente : {"Mercado Sol", "Padaria Lua"}) {
        VisitaAgenda v;
        // The two visits differ in start, so the first letter of the customer picks the right one.
        ASSERT_TRUE(LeVisitaAgenda(QStringLiteral("Ana Lima"), QString::fromUtf8(cliente),
                                   cliente[0] == 'M' ? QStringLiteral("10/04/2024 09:00:00")
                                                     : QStringLiteral("10/04/2024 10:00:00"),
                                   v));
        // Confirmed before being concluded, which fixes the order of the lines expected in the
        // report.
        ASSERT_TRUE(ConfirmaVisita(v));
        v.fim = QStringLiteral("10/04/2024 12:00:00");
        v.conclusao = QStringLiteral("Pedido fechado");
        v.observacao = QStringLiteral("ver; depois");
        ASSERT_TRUE(GravaVisita(v, true, false).gravou) << apresentador.textos().join(u'\n').toStdString();
    }
    // On concluding, the observation becomes the activity's problem and the conclusion its
    // solution, but only for AT-00000001/24; ATX1 lacks the hyphen and keeps "antes" with no
    // solution.
    EXPECT_EQ(Rede(QStringLiteral("select concat(numero,'|',problema,'|',ifnull(solucao,'')) from atendcli order by numero")),
              (QStringList{QStringLiteral("AT-00000001/24|ver; depois|Pedido fechado"), QStringLiteral("ATX1|antes|")}));
    // Confirmation is added to both activities, conclusion only to the one with AT-. Adding to a
    // report also empties its read and end dates. The server replaces line breaks with a slash so
    // the report fits one line of text.
    EXPECT_EQ(Rede(QStringLiteral("select concat(numero,'|',atendente,'|',ifnull(lido,'-'),'|',ifnull(fim,'-'),'|',"
                                  "replace(andamento,'\\r\\n','/')) from andamat order by recno")),
              (QStringList{QStringLiteral("AT-00000001/24|BRUNO|-|-|inicio/<- Confirmada Visita por ANA ->"
                                          "/<- Visita Concluída por ANA ->"),
                           QStringLiteral("AT-00000001/24|VENTROBOT|2024-04-01 00:00:00|2024-04-01 00:00:00|bot"),
                           QStringLiteral("ATX1|BRUNO|-|-|inicio/<- Confirmada Visita por ANA ->")}));
    // The visits themselves are confirmed and concluded alike, whatever their document begins
    // with.
    EXPECT_EQ(Conta(QStringLiteral("agenda"), QStringLiteral("quemconfirmou='ANA' and datafim is not null")), 2);
}

TEST_F(AgendaVisitas, DeletingAnActivityVisitTakesItsFirstReceivableOnly) {
    Visita("Ana Lima", "Mercado Sol", "2024-04-10 09:00:00", ",vendagerada='AT-00000001/24'");
    // Only row 11 may go. Row 10 has the same document but type 1, row 12 ends in -2, and row 13
    // belongs to another activity.
    Sql(QStringLiteral("insert into recpag (recno,documento,tipo) VALUES (10,'AT-00000001/24-1',1),(11,'AT-00000001/24-1',2),"
                       "(12,'AT-00000001/24-2',2),(13,'AT-00000002/24',2)"));
    VisitaAgenda v;
    ASSERT_TRUE(LeVisitaAgenda(QStringLiteral("Ana Lima"), QStringLiteral("Mercado Sol"),
                               QStringLiteral("10/04/2024 09:00:00"), v));
    // Answering no must leave the visit in place, and the same visit object is then used again for
    // the real deletion.
    apresentador.responde(QStringLiteral("NAO"));
    EXPECT_FALSE(ExcluiVisita(v));
    EXPECT_EQ(Conta(QStringLiteral("agenda")), 1);
    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_TRUE(ExcluiVisita(v));
    EXPECT_EQ(Rede(QStringLiteral("select recno from recpag order by recno")),
              (QStringList{QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("13")}));
    EXPECT_EQ(Conta(QStringLiteral("agenda")), 0);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("realizado com sucesso inclusive Financeiro associado.")));
    EXPECT_EQ(Log(QStringLiteral("Agenda Visita Exclusão")),
              QStringList{QStringLiteral("Exclusão do Agendamento para Cliente Mercado Sol inclusive Financeiro associado.")});
}

TEST_F(AgendaVisitas, ListingTakesOpenVisitsWithAddressesFromCustomerOrProspect) {
    // The names with the tmp prefix are scratch tables, read below through the tmp connection and
    // not through the shared one.
    Tabelas({"tmp\\relmkt", "tmp\\totalmkt"});
    Sql(QStringLiteral("insert into cliente (fantasia,endereco,bairro,fonecomercial) VALUES ('Mercado Sol','Rua A, 1','Centro','1111')"));
    Sql(QStringLiteral("insert into clipot (fantasia,endereco,bairro,fonecomercial) VALUES ('Padaria Lua','Rua B, 2','Vila','2222')"));
    // Of these five visits three should be listed for Ana: one with a customer's address, one with
    // a prospect's and one found in neither table. The concluded visit and Bruno's visit are left
    // out.
    Visita("Ana Lima", "Mercado Sol", "2024-04-10 09:00:00", ",datahoraconfirmado='2024-04-09 08:00:00'");
    Visita("Ana Lima", "Padaria Lua", "2024-03-02 09:00:00");
    Visita("Ana Lima", "Sem Cadastro", "2024-04-11 09:00:00");
    Visita("Ana Lima", "Bar do Zé", "2024-04-11 10:00:00", ",datafim='2024-04-11 11:00:00'");
    Visita("Bruno Reis", "Mercado Sol", "2024-04-11 09:00:00");

    // The seller is the one required filter; without a name nothing is built and the user is told.
    EXPECT_FALSE(MontaListagemAgendados(QString(), QString(), QString()));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("é necessário definir o nome do Vendedor")));

    // An untouched date mask, with only its separators, counts as no date, so the visit from March
    // is listed too.
    ASSERT_TRUE(MontaListagemAgendados(QStringLiteral("Ana Lima"), QStringLiteral("  /  /       :  "), QString()));
    // Read afresh on each call, so the same lambda serves both listings. An address that was not
    // found must be stored as empty text, since a null would turn the whole joined line into null.
    auto linhas = [this] {
        return tmp->consulta(QStringLiteral("select concat(cliente,'|',endereco,'|',bairro,'|',telefone,'|',data) "
                                            "from relmkt order by data"));
    };
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("Padaria Lua|Rua B, 2|Vila|2222|2024-03-02 09:00:00"),
                                     QStringLiteral("Mercado Sol|Rua A, 1|Centro|1111|2024-04-10 09:00:00"),
                                     QStringLiteral("Sem Cadastro||||2024-04-11 09:00:00")}));
    EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(vendedor,'|',qtde) from totalmkt")),
              QStringList{QStringLiteral("Ana Lima|3")});

    // The final day counts in full: 10/04 at 09:00 is inside although the limit carries no time,
    // while 11/04 and 02/03 fall outside. The single line also shows that the earlier listing was
    // replaced, not added to.
    ASSERT_TRUE(MontaListagemAgendados(QStringLiteral("Ana Lima"), QStringLiteral("01/04/2024"), QStringLiteral("10/04/2024")));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("Mercado Sol|Rua A, 1|Centro|1111|2024-04-10 09:00:00")});
}

} // namespace
