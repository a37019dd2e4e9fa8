// The register's logic: the filter run on real rows, the tree, the people
// offered, and the moves of an activity from creation to archive.

#include "common/VerificacoesNegocio.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "crm/AmbienteCrm.h"
#include "organizer/ArvoreAtividade.h"
#include "organizer/AtividadeRapida.h"
#include "organizer/ComplementoMemo.h"
#include "organizer/FiltroAtividade.h"
#include "organizer/MovimentoAtividade.h"
#include "organizer/Responsabilidades.h"
#include "support/ImprimeQString.h"

namespace {

// Must stay the same moment as the DataHoraAtual text in SetUp, because the tests compare stored
// stamps and computed ages with literals based on it.
const QDateTime Agora(QDate(2024, 4, 10), QTime(9, 30));

// Fixture for the activity register. Small helpers put users, activities and progress rows
// straight into the tables, the functions under test change them, and the tests read the rows back
// as joined text. The acting user is ANA, whose name appears in what those functions write.
class GestaoAtividade : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"atendcli", "andamat", "concluid", "andamhs", "contador", "vendedor", "cfblob", "recpag", "icatividade"});
        // Making the tables reads the server's moment: the fixture's comes back.
        DataHoraAtual = QStringLiteral("10/04/2024 09:30:00");
        DataHoje = QDate(2024, 4, 10);
        DefineRelogioDatas([] { return Agora; });
    }
    void TearDown() override {
        // Puts the shared clock back before the base class cleans up, so the fixed moment does not
        // leak into the next test.
        DefineRelogioDatas({});
        AmbienteCrm::TearDown();
    }
    // ferias is a piece of SQL that starts with its own comma, such as ,'2024-04-09','2024-04-11'.
    // When it is given, the two vacation columns are added to the column list as well; when empty,
    // both stay out of the statement.
    void usuario(const QString& apelido, const QString& setor, const QString& ferias = QString()) {
        Sql(QStringLiteral("insert into vendedor (apelido,setor,direitosenha%1) values ('%2','%3','x'%4)")
                .arg(ferias.isEmpty() ? QString() : QStringLiteral(",feriasinicio,feriasfim"), apelido, setor, ferias));
    }
    // An activity: number, creator, responsible, sector, start, privacy and deadline.
    void atividade(int n, const QString& criador, const QString& responsavel, const QString& setor,
                   const QString& privado = QStringLiteral("F"), const QString& prazo = QStringLiteral("null")) {
        // n drives the number, the customer name and the start, which is n hours after 1 January.
        // A higher n is therefore always the newer activity. prazo goes in unquoted, so callers
        // pass null or a date that already has its quotes.
        Sql(QStringLiteral("insert into atendcli (numero,atendente,responsavel,setor,cliente,inicio,privado,prazoconclusao) "
                           "values ('%1','%2','%3','%4','CLIENTE %5',date_add('2024-01-01',interval %5 hour),'%6',%7)")
                .arg(Numero(n), criador, responsavel, setor, QString::number(n), privado, prazo));
    }
    // Pads to eight digits: 55 becomes AT-00000055/24.
    static QString Numero(int n) { return QStringLiteral("AT-%1/24").arg(n, 8, 10, QLatin1Char('0')); }
    // The three moments are SQL text, either null or a quoted date, and come in the order seen,
    // ended, acknowledged. The defaults describe an open row that nobody has looked at.
    void andamento(int n, const QString& quem, const QString& lido = QStringLiteral("null"),
                   const QString& fim = QStringLiteral("null"), const QString& ciente = QStringLiteral("null")) {
        Sql(QStringLiteral("insert into andamat (numero,atendente,inicio,lido,fim,ciente,andamento) values "
                           "('%1','%2','2024-04-01 08:00:00',%3,%4,%5,'<- Acompanhe ->')")
                .arg(Numero(n), quem, lido, fim, ciente));
    }
    // The numbers the filter selects, in its order.
    QStringList lista(const CamposFiltroAtividade& c, bool supervisor, const QString& quem = QStringLiteral("ANA")) {
        // The composed filter follows the table name directly and brings its own conditions, order
        // and limit. The start is selected too because MySQL can refuse to sort a distinct result
        // by a column that is not in it.
        const FiltroComposto f = ComporFiltro(c, TabelasAtividade::Abertas(), quem, supervisor, Agora);
        return Rede(QStringLiteral("select distinct atendcli.numero,atendcli.inicio from atendcli") + f.filtro);
    }
    void opcao(const char* nome) { Sql(QStringLiteral("insert into cfblob (nome,status) values ('%1','T')").arg(QLatin1String(nome))); }
};

TEST_F(GestaoAtividade, FilterGivesSupervisorsEverythingAndUsersWhatPrivacyAllows) {
    // Multiples of 3 are created by ANA and the rest by CAIO; odd numbers are private. Of the 55,
    // 28 are private and 27 public, all with BETO as responsible.
    for (int n = 1; n <= 55; ++n)
        atividade(n, n % 3 ? QStringLiteral("CAIO") : QStringLiteral("ANA"), QStringLiteral("BETO"), QStringLiteral("SUPORTE"),
                  n % 2 ? QStringLiteral("T") : QStringLiteral("F"));
    CamposFiltroAtividade c;
    const QStringList todas = lista(c, true);
    // The default fields limit the list to 50, newest first, so 55 down to 6 remain. This is fatal
    // on failure because first() and last() need a list that is not empty.
    ASSERT_EQ(todas.size(), 50);
    EXPECT_TRUE(todas.first().startsWith(Numero(55)));
    EXPECT_TRUE(todas.last().startsWith(Numero(6)));

    // ANA sees the public ones and the private ones she created; "DIA", none private.
    c.exibir50 = false;
    const QStringList ana = lista(c, false);
    const QStringList dia = lista(c, false, QStringLiteral("DIA"));
    // The even numbers from 2 to 54.
    EXPECT_EQ(dia.size(), 27);
    EXPECT_EQ(ana.size(), 27 + 9);  // private and created by her: odd multiples of 3 up to 55
    // BETO answers for all of them.
    EXPECT_EQ(lista(c, false, QStringLiteral("BETO")).size(), 55);
}

TEST_F(GestaoAtividade, FilterByParticipantStateAndTypedTextsMatchLiterally) {
    // The doubled quote is SQL escaping inside the helper's literal; the stored name is O'BRIEN.
    // The next row differs from it in one character, to expose a typed underscore acting as a
    // wildcard.
    atividade(1, QStringLiteral("O''BRIEN"), QStringLiteral("BETO"), QStringLiteral("SUPORTE"));
    atividade(2, QStringLiteral("OXBRIEN"), QStringLiteral("BETO"), QStringLiteral("SUPORTE"), QStringLiteral("T"));
    atividade(3, QStringLiteral("CAIO"), QStringLiteral("BETO"), QStringLiteral("SUPORTE"), QStringLiteral("T"));
    andamento(1, QStringLiteral("DIA"));
    andamento(2, QStringLiteral("DIA"), QStringLiteral("'2024-04-02 10:00:00'"));
    andamento(3, QStringLiteral("ANA"));
    andamento(3, QStringLiteral("DIA"));

    CamposFiltroAtividade c;
    c.participante = QStringLiteral("DIA");
    c.andamento = OpcaoAndamento::NaoVisto;
    // A user who is no supervisor sees the private 3 only when he is the
    // participant chosen.
    EXPECT_EQ(lista(c, false, QStringLiteral("DIA")).size(), 2);
    // ANA has a progress row on the private activity 3 too, but that is not enough: the
    // participant chosen is DIA, so only the public activity 1 remains.
    EXPECT_EQ(lista(c, false, QStringLiteral("ANA")).size(), 1);
    EXPECT_EQ(lista(c, true, QStringLiteral("ZECA")).size(), 2);

    // A record number with a participant: the activity's, not the row's.
    c.recno = ValorSql(QStringLiteral("select recno from atendcli where numero='") + Numero(3) + u'\'');
    // Both atendcli and andamat have a recno column, so the condition must name the activity's
    // table once a participant brings the progress rows in.
    EXPECT_EQ(lista(c, true).size(), 1);

    // As LIKE wildcards, o_brien and o% would each find both O'BRIEN and OXBRIEN; taken literally
    // they find nothing. The beginning of a name is enough, as oxb shows, and case does not
    // matter.
    const struct {
        const char* criador;
        int esperadas;
    } casos[] = {{"o'brien", 1}, {"o_brien", 0}, {"o%", 0}, {"oxb", 1}, {"caio", 1}};
    for (const auto& caso : casos) {
        // New fields for each name, so the participant, state and record number set on c above do
        // not narrow these searches.
        CamposFiltroAtividade k;
        k.criador = QString::fromUtf8(caso.criador);
        EXPECT_EQ(lista(k, true).size(), caso.esperadas) << caso.criador;
    }
}

TEST_F(GestaoAtividade, TreeListsAResponsibleOnceAndEverySectorsLateBranch) {
    atividade(1, QStringLiteral("ANA"), QStringLiteral("BETO"), QStringLiteral("SUPORTE"), QStringLiteral("F"),
              QStringLiteral("'2024-04-01 00:00:00'"));
    atividade(2, QStringLiteral("ANA"), QStringLiteral("BETO"), QStringLiteral("VENDAS"));
    atividade(3, QStringLiteral("ANA"), QStringLiteral("CAIO"), QStringLiteral("VENDAS"), QStringLiteral("T"),
              QStringLiteral("'2024-04-01 00:00:00'"));
    const ArvoreAtividades a = MontaArvoreAtividades(QStringLiteral("atendcli"), QStringLiteral(" order by inicio desc"), Agora);
    ASSERT_TRUE(a.ok) << a.erro.toStdString();
    EXPECT_EQ(a.total, 3);
    ASSERT_EQ(a.setores.size(), 2);
    // Counted across all sectors: BETO's two activities lie in different sectors, yet he must
    // appear in one branch holding both.
    int beto = 0;
    for (const RamoSetor& s : a.setores)
        for (const RamoResponsavel& r : s.responsaveis)
            if (r.nome == u"BETO") {
                ++beto;
                EXPECT_EQ(r.quantidade, 2);
                EXPECT_EQ(r.atividades.size(), 2);
            }
    EXPECT_EQ(beto, 1);
    // Activity 2 has no deadline and so is never late, leaving one late activity in each sector.
    EXPECT_EQ(a.setores[0].atrasadas.size(), 1);
    EXPECT_EQ(a.setores[0].atrasadas[0].figura, FiguraAtrasada);
    // Private shows as private even when late.
    ASSERT_EQ(a.setores[1].atrasadas.size(), 1);
    EXPECT_EQ(a.setores[1].atrasadas[0].figura, FiguraPrivada);
    // The time shown runs from the start, not from the deadline. Activity 3 began on 1 January at
    // 03:00, and 10 April 09:30 is 100 days, 6 hours and 30 minutes later.
    EXPECT_EQ(a.setores[1].atrasadas[0].texto, Numero(3) + QStringLiteral(" - Cliente 3 ( 100d 06h 30m 00s )"));

    const ArvoreAtividades nada =
        MontaArvoreAtividades(QStringLiteral("atendcli"), QStringLiteral(" where cliente='ninguém'"), Agora);
    // Finding nothing is a success with a total of 0, distinct from a failed query, which the ok
    // flag reports.
    EXPECT_TRUE(nada.ok);
    EXPECT_EQ(nada.total, 0);
    EXPECT_TRUE(nada.setores.isEmpty());
    EXPECT_EQ(TituloArvore(nada.total, QStringLiteral("[Cliente = ninguém]")), QStringLiteral(" 0 Atividade(s) [Cliente = ninguém]"));
}

TEST_F(GestaoAtividade, AUserOnVacationIsNoNameToChooseButStaysInHisSector) {
    // The vacation covers 10 April, the day asked about, while CAIO's ended the day before. The
    // pair checks that both ends of the period are looked at.
    usuario(QStringLiteral("BETO"), QStringLiteral("SUPORTE"), QStringLiteral(",'2024-04-09','2024-04-11'"));
    usuario(QStringLiteral("CAIO"), QStringLiteral("SUPORTE"), QStringLiteral(",'2024-03-01','2024-04-09'"));
    usuario(QStringLiteral("VENTRO1"), QStringLiteral("TI"));
    const UsuariosOrganizador u = CarregaUsuariosOrganizador(QDate(2024, 4, 10), QStringLiteral("ANA"));
    // ANA has no row in vendedor here; she is listed because she is passed as the current user,
    // and comes last. VENTRO1 is left out, and with him his sector TI in the next check.
    EXPECT_EQ(u.nomes, (QStringList{"CAIO", "ANA"}));
    EXPECT_EQ(u.setores, QStringList{"SUPORTE"});
    EXPECT_EQ(UsuariosDoSetor(QStringLiteral("SUPORTE")), (QStringList{"BETO", "CAIO"}));
}

TEST_F(GestaoAtividade, CreationWritesTheRowsOnceAndNothingWhenARowFails) {
    usuario(QStringLiteral("ANA"), QString());
    usuario(QStringLiteral("BETO"), QStringLiteral("SUPORTE"));
    Sql(QStringLiteral("insert into icatividade (nomeatividade,prazo) values ('INSTALAR',3),('VISITAR',0)"));
    // The deadline is counted from the moment passed in: three days after 10 April 09:30 is 13
    // April 09:30. A term of 0 means no deadline, returned as an invalid date rather than as
    // today.
    EXPECT_EQ(PrazoDoTipo(QStringLiteral("INSTALAR"), Agora), Agora.addDays(3));
    EXPECT_FALSE(PrazoDoTipo(QStringLiteral("VISITAR"), Agora).isValid());

    NovaAtividade a;
    a.cliente = QStringLiteral("D'ÁVILA");
    a.atividade = QStringLiteral("INSTALAR");
    // The outer blanks are trimmed on storing, while the percent sign, quotes and backslash must
    // come back unchanged.
    a.descricao = QStringLiteral("  Levar o cabo 10% \"novo\"; ver \\ porta  ");
    a.responsavel = QStringLiteral("BETO");
    a.setorResponsavel = QStringLiteral("SUPORTE");
    // Brazilian notation, with a point for thousands and a comma for decimals. It has to be
    // converted before it reaches the numeric column, where it reads 1234.5000.
    a.valor = QStringLiteral("1.234,50");
    // Names the creator and the responsible again, to see how they combine with the rows those two
    // already receive.
    a.participantes = {QStringLiteral("ANA"), QStringLiteral("BETO"), QStringLiteral("CAIO")};
    EXPECT_EQ(ValidaNovaAtividade(a, {}).mensagem, QString());
    const QString n = CriaAtividade(a);
    ASSERT_FALSE(n.isEmpty());
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',cliente,problema,total,empresa,atendente) from atendcli")),
              QStringList{QStringLiteral("D'ÁVILA|Levar o cabo 10% \"novo\"; ver \\ porta|1234.5000|") + proceda->EmpresaPadrao + QStringLiteral("|ANA")});
    // Rows are written in the order creator, responsible, participants. BETO is not repeated as a
    // participant, but ANA does get a second row. Only the creator's first row starts as seen.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',atendente,lido is not null,left(andamento,10)) from andamat order by recno")),
              (QStringList{"ANA|1|<- Criador", "BETO|0|<- Respons", "ANA|0|<- Acompan", "CAIO|0|<- Acompan"}));

    // A failure after the activity row: neither the activity nor any row stays.
    Sql(QStringLiteral("create trigger falha_andamento before insert on andamat for each row "
                       "begin if new.atendente='CAIO' then signal sqlstate '45000' set message_text='falhou'; end if; end"));
    // CAIO's is the last row inserted, so the activity and the other progress rows are already
    // written when the trigger fails. The counts below can only stay at 1 and 4 if the whole
    // creation is rolled back.
    QString erro;
    EXPECT_TRUE(CriaAtividade(a, &erro).isEmpty());
    EXPECT_TRUE(erro.contains(QStringLiteral("falhou")));
    EXPECT_EQ(Conta(QStringLiteral("atendcli")), 1);
    EXPECT_EQ(Conta(QStringLiteral("andamat")), 4);
}

TEST_F(GestaoAtividade, ForwardingCommentsAndAlertsReopenAndAcknowledgeRows) {
    usuario(QStringLiteral("CAIO"), QStringLiteral("VENDAS"));
    atividade(1, QStringLiteral("BETO"), QStringLiteral("BETO"), QStringLiteral("SUPORTE"));
    andamento(1, QStringLiteral("BETO"), QStringLiteral("'2024-04-02 10:00:00'"));
    // Seen, ended and acknowledged: a finished row, which the comment further down has to open
    // again.
    andamento(1, QStringLiteral("CAIO"), QStringLiteral("'2024-04-02 10:00:00'"), QStringLiteral("'2024-04-03 10:00:00'"),
              QStringLiteral("'2024-04-02 11:00:00'"));

    // To oneself: a row already seen and acknowledged; BETO's row closes.
    Encaminhamento e;
    e.numero = Numero(1);
    e.novoResponsavel = QStringLiteral("ANA");
    // Names whose progress row the forwarding closes.
    e.responsavelAnterior = QStringLiteral("BETO");
    e.texto = QStringLiteral("Assumo 'eu'");
    ASSERT_TRUE(Encaminha(e));
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',lido is not null,ciente is not null,fim is null) from andamat where atendente='ANA'")),
              QStringList{"1|1|1"});
    // BETO's seen moment keeps its old value of 2 April; forwarding fills in the missing
    // acknowledgement and the end without touching it.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',lido,ciente is not null,fim is not null) from andamat where atendente='BETO'")),
              QStringList{"2024-04-02 10:00:00|1|1"});
    // The trailing separator shows that the sector is an empty string, since concat_ws would have
    // dropped a null along with its separator. SUPORTE, the former responsible's sector, must not
    // remain.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',responsavel,setor) from atendcli")), QStringList{"ANA|"});
    EXPECT_TRUE(Valor(QStringLiteral("select andamento from andamat where atendente='ANA'")).endsWith(QStringLiteral("Assumo 'eu'")));

    // A comment on CAIO's concluded row reopens it and is logged in ANA's own row too.
    const QString caio = Valor(QStringLiteral("select recno from andamat where atendente='CAIO'"));
    ASSERT_TRUE(Comenta(Numero(1), caio, QStringLiteral(" Refazer \\ já "), QDateTime()));
    // Reopening restarts the row: its start moves to the current moment and the seen, acknowledged
    // and ended stamps are cleared, so CAIO has it as new again.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',inicio,lido is null,ciente is null,fim is null) from andamat where atendente='CAIO'")),
              QStringList{"2024-04-10 09:30:00|1|1|1"});
    // The comment is added at the end of the existing text, after a header with author and moment.
    // Its outer blanks are trimmed and the backslash survives.
    EXPECT_TRUE(Valor(QStringLiteral("select andamento from andamat where atendente='CAIO'"))
                    .endsWith(QStringLiteral(" <- Comentário -> ANA - 10/04/2024 09:30:00)\r\nRefazer \\ já")));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from andamat where atendente='ANA' and andamento like '%Refazer%'")),
              QStringLiteral("1"));

    // Alerts: bounded by the row's deadline, else by the activity's, unless both passed.
    const QDateTime prazo = Agora.addDays(2);
    // An empty date means that no deadline is set. With a limit two days ahead, an alert in three
    // days is refused and one in one day accepted. When both deadlines passed yesterday they no
    // longer bind. A past alert or an empty one is refused.
    const struct {
        QDateTime alerta, prazoLinha, prazoAtividade;
        bool aceito;
    } casos[] = {
        {Agora.addDays(3), prazo, {}, false},      {Agora.addDays(1), prazo, {}, true},
        {Agora.addDays(3), {}, prazo, false},      {Agora.addDays(3), Agora.addDays(-1), Agora.addDays(-1), true},
        {Agora.addSecs(-60), {}, {}, false},        {QDateTime(), {}, {}, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValidaAlerta(c.alerta, Agora, c.prazoLinha, c.prazoAtividade).isEmpty(), c.aceito) << c.alerta.toString().toStdString();
    ASSERT_TRUE(DefineAlerta(caio, Agora.addDays(1), false));
    // Setting the alert also acknowledges the row, which the comment had just made unacknowledged.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',ciente,alerta) from andamat where atendente='CAIO'")),
              QStringList{"2024-04-10 09:30:00|2024-04-11 09:30:00"});
}

TEST_F(GestaoAtividade, ConclusionNeedsAPaymentAndTheLastOpenRowArchivesAReturnedActivity) {
    atividade(1, QStringLiteral("BETO"), QStringLiteral("BETO"), QStringLiteral("SUPORTE"));
    // Blanks do not count as a solution. The value of 0 keeps the payment check out of this case.
    EXPECT_EQ(ValidaConclusao(Numero(1), QStringLiteral(" "), 0), FalhaConclusao::SemSolucao);
    EXPECT_EQ(ValidaConclusao(Numero(1), QStringLiteral("Feito"), 100.0), FalhaConclusao::SemPagamento);
    // A payment is recognised by its document, the activity's number followed by a suffix, here
    // AT-00000001/24-1.
    Sql(QStringLiteral("insert into recpag (documento) values ('") + Numero(1) + QStringLiteral("-1')"));
    EXPECT_EQ(ValidaConclusao(Numero(1), QStringLiteral("Feito"), 100.0), FalhaConclusao::Nenhuma);

    // The activity itself is already concluded and returned to the customer, so the one thing
    // still keeping it in the register is an open progress row.
    Sql(QStringLiteral("update atendcli set fim='2024-04-09 10:00:00',retornocliente='2024-04-09 11:00:00',solucao='Feito'"));
    andamento(1, QStringLiteral("BETO"), QStringLiteral("'2024-04-02 10:00:00'"), QStringLiteral("'2024-04-03 10:00:00'"),
              QStringLiteral("'2024-04-02 11:00:00'"));
    // The only row without an end, as BETO's is finished. Closing it must therefore trigger the
    // archiving.
    andamento(1, QStringLiteral("ANA"), QStringLiteral("'2024-04-02 10:00:00'"));
    const QString ana = Valor(QStringLiteral("select recno from andamat where atendente='ANA'"));
    EXPECT_EQ(ConcluiAndamentoProprio(Numero(1), ana), ResultadoGravacao::Arquivada);
    EXPECT_EQ(Conta(QStringLiteral("atendcli")), 0);
    // The row is stamped before it moves to the history, so the archived copy carries both the
    // acknowledgement and the end.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',atendente,ciente,fim) from andamhs where atendente='ANA'")),
              QStringList{"ANA|2024-04-10 09:30:00|2024-04-10 09:30:00"});
}

TEST_F(GestaoAtividade, QuickActivityKeepsTitleAndResponsibleAndCleansTheDescription) {
    // Blanks are no empty field here; the description is stored trimmed.
    EXPECT_FALSE(ValidaAtividadeRapida(QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("  ")).houve());
    // The answer names the field at fault. Only a truly empty value is refused, unlike the blanks
    // accepted above.
    EXPECT_EQ(ValidaAtividadeRapida(QString(), QStringLiteral("x"), QStringLiteral("x")).campo, QStringLiteral("TituloAtividade"));
    const QString n = RegistraAtividadeRapida(QStringLiteral("Porta d'água \\ sala"), QStringLiteral("O'Bri\\en"),
                                              QStringLiteral("  Trocar a 'peça' \"A\"; 50%  "), true);
    ASSERT_FALSE(n.isEmpty());
    EXPECT_TRUE(n.startsWith(QStringLiteral("AT-")));
    // The title is stored as the customer and, like the responsible, keeps its quote and
    // backslash. The description loses quotes, semicolon and percent sign, ending as: Trocar a
    // peça A 50. Subject, priority and the empty sector are fixed by the function.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',cliente,responsavel,problema,privado,assunto,prioridade,setor) from atendcli")),
              QStringList{"Porta d'água \\ sala|O'Bri\\en|Trocar a peça A 50|T|Fast job|Urgente|"});
    // The creator's row is born finished and has a deadline; the responsible's is open and has
    // none. Both carry the cleaned description.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',atendente,fim is not null,prazo is null,andamento) from andamat order by recno")),
              (QStringList{"ANA|1|0|<- Criador -> \r\nTrocar a peça A 50", "O'Bri\\en|0|1|<- Responsável Atenção -> \r\nTrocar a peça A 50"}));

    // Blanks only pass the checks; the description is stored trimmed, the
    // title and responsible as typed.
    const QString branco = RegistraAtividadeRapida(QStringLiteral(" "), QStringLiteral("  "), QStringLiteral(" \t  "), true);
    ASSERT_FALSE(branco.isEmpty());
    // The brackets and bars make the blanks visible: one in the title, two in the responsible, and
    // none left of the description, whose tab was trimmed as well.
    EXPECT_EQ(Rede(QStringLiteral("select concat('[',cliente,'|',responsavel,'|',problema,']') from atendcli where numero='") + branco +
                   u'\''),
              QStringList{"[ |  |]"});
}

TEST_F(GestaoAtividade, MemoComplementPutsTheNewestNoteFirstAndKeepsTheText) {
    // Starts from null because joining text to null gives null in SQL, which would silently lose
    // the first note.
    Sql(QStringLiteral("insert into recpag (historico) values (null)"));
    const QString recno = Valor(QStringLiteral("select recno from recpag"));
    EXPECT_FALSE(ComplementaMemo(QStringLiteral("recpag"), QStringLiteral("historico"), recno, QStringLiteral("  \r\n ")));
    EXPECT_EQ(Valor(QStringLiteral("select historico is null from recpag")), QStringLiteral("1"));
    // The column name becomes part of the statement, where it cannot be quoted like a value, so
    // anything but a plain name must be refused.
    EXPECT_FALSE(ComplementaMemo(QStringLiteral("recpag"), QStringLiteral("historico=1,x"), recno, QStringLiteral("a")));
    ASSERT_TRUE(ComplementaMemo(QStringLiteral("recpag"), QStringLiteral("historico"), recno, QStringLiteral("Primeira")));
    // The note's stamp comes from this text, not from the clock function, which still says 09:30.
    DataHoraAtual = QStringLiteral("10/04/2024 10:00:00");
    ASSERT_TRUE(ComplementaMemo(QStringLiteral("recpag"), QStringLiteral("historico"), recno, QStringLiteral("O'Brien \\ pagou")));
    // Each note is put in front of the old text and closed with a line break, so the notes stay
    // one per line.
    EXPECT_EQ(Valor(QStringLiteral("select historico from recpag")),
              QStringLiteral("[ 10/04/2024 10:00:00 - ANA ] O'Brien \\ pagou\r\n[ 10/04/2024 09:30:00 - ANA ] Primeira\r\n"));
}

TEST_F(GestaoAtividade, ResponsibilitiesCountOnlyTypesWithAProcedurePdf) {
    Tabelas({"vendedoratividade"});
    // Type C has no file, so it counts as a responsibility but not as one with a procedure.
    Sql(QStringLiteral("insert into icatividade (recno,nomeatividade,linknuvempdf) values (101,'A','pdf1.zip'),(102,'B','pdf2.zip'),"
                       "(103,'C',null),(104,'D','pdf4.zip')"));
    Sql(QStringLiteral("insert into vendedoratividade (id_vendedor,id_atividade) values (7,101),(7,102),(7,103),(8,104)"));
    const ResumoResponsabilidades r = ContaResponsabilidades(QStringLiteral("7"));
    // The percentage is procedures over responsibilities: 2 of 3 gives 66,67. Person 8's type is
    // not counted here.
    EXPECT_EQ(r.texto(), QStringLiteral(" Qtde =3 com Procedimento =2 Concluído = 66,67 %"));
    // With no responsibilities the share must be 0,00 rather than a division by zero.
    EXPECT_EQ(ContaResponsabilidades(QStringLiteral("9")).texto(), QStringLiteral(" Qtde =0 com Procedimento =0 Concluído = 0,00 %"));
}

TEST_F(GestaoAtividade, LeavingTheCustomerFieldChecksTheNameTheNoteAndOpenActivities) {
    Tabelas({"cliente", "clipot", "revenda", "fornec"});
    // The customer with a note has no open activity, and PADARIA has an open activity but no note,
    // so each question is met separately.
    Sql(QStringLiteral("insert into cliente (fantasia,apelido,fonecomercial,historico) values "
                       "('MERCADO D''ÁVILA','ZECA','3333-0000','Cheque devolvido em março'),('PADARIA','LU','4444',null)"));
    // Present among the suppliers alone, to show that the search for a registered name goes beyond
    // the customer table.
    Sql(QStringLiteral("insert into fornec (fantasia) values ('DISTRIBUIDORA SUL')"));
    Sql(QStringLiteral("insert into atendcli (numero,cliente,inicio) values ('AT-9/24','PADARIA','2024-04-01 08:00:00')"));
    const struct {
        const char* nome;
        bool somenteCadastrados;
        QStringList respostas;
        bool aceito, limpa;
        const char* contato;
        const char* mensagem;  // part of the last message, "" for none
    } casos[] = {
        {"   ", false, {}, false, false, "", ", nome do cliente não pode ficar em branco !!!"},
        {"NINGUEM", false, {}, true, false, "", ""},
        {"NINGUEM", true, {}, false, false, "", "esse nome [NINGUEM] não foi encontrado em cliente, cliente potencial"},
        {"DISTRIBUIDORA SUL", true, {}, true, false, "", ""},
        {"MERCADO D'ÁVILA", true, {QStringLiteral("NAO")}, false, false, "ZECA-3333-0000",
         "ANA, Cheque devolvido em março, Tecle em (SIM) para estar Ciente !!!"},
        {"MERCADO D'ÁVILA", false, {QStringLiteral("SIM")}, true, false, "ZECA-3333-0000",
         "Cheque devolvido em março"},
        {"PADARIA", false, {QStringLiteral("NAO")}, false, true, "LU-4444",
         "ANA, já existe atendimento aberta para este cliente gostaria de criar mesmo assim ?"},
        {"PADARIA", false, {QStringLiteral("SIM")}, true, false, "LU-4444", "já existe atendimento aberta"},
    };
    for (const auto& c : casos) {
        // Clears messages and queued answers, so that no case can pass on what the previous one
        // left.
        apresentador.limpa();
        for (const QString& r : c.respostas) apresentador.responde(r);
        const ClienteInclusao r = VerificaClienteInclusao(QString::fromUtf8(c.nome), c.somenteCadastrados);
        EXPECT_EQ(r.aceito, c.aceito) << c.nome << ' ' << c.somenteCadastrados;
        // The field is cleared only when the user declines a second open activity. Refusing to
        // confirm the note also rejects the customer, but leaves the typed name in place.
        EXPECT_EQ(r.limpaCampo, c.limpa) << c.nome;
        EXPECT_EQ(r.contato, QString::fromUtf8(c.contato)) << c.nome;
        if (*c.mensagem)
            EXPECT_TRUE(apresentador.algumContem(QString::fromUtf8(c.mensagem)))
                << c.nome << ": " << apresentador.textos().join(u'\n').toStdString();
        else
            EXPECT_TRUE(apresentador.textos().isEmpty()) << c.nome << ": " << apresentador.textos().join(u'\n').toStdString();
    }
}


// The maker's own installation checks the support contract and the
// written-off debts of the customer, and a debt needs a supervisor's release.
TEST_F(GestaoAtividade, MakersInstallationChecksTheContractAndAsksAReleaseForWrittenOffDebts) {
    Tabelas({"cliente", "clipot", "revenda", "fornec", "clicont", "venda"});
    Sql(QStringLiteral("insert into cliente (fantasia,apelido,fonecomercial) values ('FILIAL NORTE','RUI','1'),('DEVEDOR','BIA','2')"));
    Sql(QStringLiteral("insert into clicont (cliente,tipo,status,numerocontrato) values ('FILIAL NORTE','OURO','FILIAL','C-77')"));
    // The receivable of type 8 is what makes this customer a debtor in the checks below.
    Sql(QStringLiteral("insert into recpag (cliente,tipo,documento) values ('DEVEDOR','8','D-1')"));
    QList<PedidoLiberacao> liberacoes;
    bool libera = false;
    // Takes the place of the supervisor's release: it records the request and answers with libera.
    // Both are captured by reference, so changing libera later changes the answer without
    // installing the hook again.
    LiberacaoSupervisorGancho = [&](const PedidoLiberacao& p) {
        liberacoes << p;
        return libera;
    };
    const QString moduloAntes = NomeModulo;

    // Elsewhere the debt is not looked at.
    const ClienteInclusao comum = VerificaClienteInclusao(QStringLiteral("DEVEDOR"), false);
    EXPECT_TRUE(comum.aceito);
    EXPECT_TRUE(liberacoes.isEmpty());

    // The module name alone switches on the contract and debt checks; the same customer was
    // accepted just above without any request.
    NomeModulo = QStringLiteral("TobrixCastellany");
    apresentador.limpa();
    const ClienteInclusao filial = VerificaClienteInclusao(QStringLiteral("FILIAL NORTE"), false);
    EXPECT_FALSE(filial.aceito);
    // Here the refusal closes the panel too, instead of just leaving the user in the field.
    EXPECT_TRUE(filial.fechaPainel);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("Para o Contrato Número  [ C-77 ]")));

    const ClienteInclusao recusado = VerificaClienteInclusao(QStringLiteral("DEVEDOR"), false);
    EXPECT_FALSE(recusado.aceito);
    EXPECT_TRUE(recusado.fechaPainel);
    // One request in all shows that the contract refusal of FILIAL NORTE was final and asked for
    // no release.
    ASSERT_EQ(liberacoes.size(), 1);
    EXPECT_EQ(liberacoes[0].titulo, QStringLiteral("Liberação Atendimento"));
    EXPECT_EQ(liberacoes[0].chave, QStringLiteral("blfktfqghfueenitxrb"));
    // The request names the customer first and gives the reason in brackets after it.
    EXPECT_EQ(liberacoes[0].texto, QStringLiteral("Liberação de Atendimento com pagamento em aberto para o cliente:DEVEDOR("
                                                  "Cliente encontra-se com Vencimentos em Fundos Perdidos !!!)"));
    EXPECT_EQ(proceda->CampoSenhaLiberacao, QStringLiteral("Supervisor"));

    libera = true;
    const ClienteInclusao liberado = VerificaClienteInclusao(QStringLiteral("DEVEDOR"), false);
    EXPECT_TRUE(liberado.aceito);
    EXPECT_FALSE(liberado.fechaPainel);
    // The release lets the customer through, but the reason is still handed back as a notice.
    EXPECT_TRUE(liberado.avisos.contains(QStringLiteral("Vencimentos em Fundos Perdidos"))) << liberado.avisos.toStdString();

    // The module name and the hook are global. The hook also refers to local variables of this
    // test, so it must be gone before they are.
    NomeModulo = moduloAntes;
    LiberacaoSupervisorGancho = nullptr;
}

}  // namespace
