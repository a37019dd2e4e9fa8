// Who may change what in an activity, tested without the register screen.

#include "crm/AmbienteCrm.h"
#include "organizer/RegrasAtividade.h"
#include "platform/db/Consulta.h"
#include "support/ImprimeQString.h"

namespace {

// Checks the permission and validation rules of an activity by calling them directly, against a
// real test database and without a screen. The fixture prepares the tables, and each test
// describes who is acting through a ContextoRegra and grants rights through the list held by
// proceda. The rules answer with their result and leave a message in apresentador, so the tests
// look at both and, where a rule writes, at the field or row behind it. Messages and rights pile
// up or stay in force within a test, which makes the order of its steps matter.
class RegrasAtividade : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function, so it has
        // to be tested here or the table setup would run without its environment.
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"atendcli", "andamat", "versao", "priori"});
        // The customers' profiles have no declaration yet.
        rede->executa(QStringLiteral("create table perfil (recno int auto_increment primary key, cliente varchar(60),"
                                     " perfil varchar(80))"));
    }
    // Fixes the creator as ANA and the second person as BETO, so a test varies only the user and
    // the two flags. For example, como("ANA", false, true) is the creator facing an archived
    // activity.
    ContextoRegra como(const QString& usuario, bool supervisor = false, bool arquivo = false) {
        return {usuario, supervisor, QStringLiteral("ANA"), QStringLiteral("BETO"), arquivo};
    }
    // Replaces the whole list, so a second call also withdraws what the first one granted.
    void direitos(const QStringList& chaves) { proceda->ListaDireitos = chaves; }
};

TEST_F(RegrasAtividade, CreatorFieldsAreTheCreatorsOrASupervisors) {
    EXPECT_FALSE(AceitaCampoDoCriador(como(QStringLiteral("CAIO"))));
    // Comparing the full list also proves that one refusal shows exactly one message.
    EXPECT_EQ(apresentador.textos(),
              QStringList{"CAIO, esse campo só pode ser alterado por [ANA] ou por um Supervisor !!!"});
    EXPECT_FALSE(AceitaCampoDoCriador(como(QStringLiteral("BETO"))));
    // The creator is stored as ANA, so this passes only if the comparison ignores case.
    EXPECT_TRUE(AceitaCampoDoCriador(como(QStringLiteral("ana"))));
    EXPECT_TRUE(AceitaCampoDoCriador(como(QStringLiteral("DUDA"), true)));
}

TEST_F(RegrasAtividade, ActivityNameNeedsTheRightEvenForItsCreator) {
    // ANA is the creator but no right has been granted yet, and that alone refuses the change.
    EXPECT_FALSE(AceitaNomeAtividade(como(QStringLiteral("ANA")), QStringLiteral("MERCADO BOM")));
    EXPECT_TRUE(apresentador.textos().last().endsWith(QStringLiteral("Criador, Responsável ou com direitos especiais !!!")));
    direitos({QStringLiteral("parlexalteraratividade")});
    // The right is now in place, so this refusal comes from the archive flag, which outranks it.
    EXPECT_FALSE(AceitaNomeAtividade(como(QStringLiteral("ANA"), false, true), QString()));
    EXPECT_EQ(apresentador.textos().last(), QStringLiteral("ANA, registros concluídos não podem ser alterados !!!"));
    Sql(QStringLiteral("insert into perfil (cliente,perfil) values ('MERCADO BOM','Atacado')"));
    QString perfil;
    // CAIO is neither ANA nor BETO and passes on the right alone. The profile found for the
    // customer comes back through the pointer.
    EXPECT_TRUE(AceitaNomeAtividade(como(QStringLiteral("CAIO")), QStringLiteral("MERCADO BOM"), &perfil));
    EXPECT_EQ(perfil, QStringLiteral("Atacado"));
    // A customer without a profile row is still accepted, but with a warning: a true result does
    // not mean that nothing was shown.
    EXPECT_TRUE(AceitaNomeAtividade(como(QStringLiteral("CAIO")), QStringLiteral("SEM PERFIL"), &perfil));
    EXPECT_EQ(apresentador.textos().last(), QStringLiteral("Cliente não tem Perfil, Informe a Gerente !!!"));
}

TEST_F(RegrasAtividade, SystemAndPriorityMustExist) {
    Sql(QStringLiteral("insert into versao (NomeResumido) values ('ERP')"));
    Sql(QStringLiteral("insert into priori (prioridade) values ('URGENTE')"));
    // The argument is both input and output: "erp" is matched without regard to case and replaced
    // by the stored spelling "ERP".
    QString sistema = QStringLiteral("erp");
    EXPECT_TRUE(AceitaSistema(sistema));
    EXPECT_EQ(sistema, QStringLiteral("ERP"));
    // The apostrophe would end a quoted SQL text early, so the lookup must treat it as data and
    // simply find nothing. A refusal empties the variable.
    sistema = QStringLiteral("x'y");
    EXPECT_FALSE(AceitaSistema(sistema));
    EXPECT_TRUE(sistema.isEmpty());
    QString prioridade = QStringLiteral("URGENTE");
    EXPECT_TRUE(AceitaPrioridade(prioridade));
    prioridade = QStringLiteral("BAIXA");
    EXPECT_FALSE(AceitaPrioridade(prioridade));
    EXPECT_TRUE(prioridade.isEmpty());
    // This rule takes no context, so the list of rights decides; the same call turns from false to
    // true once the right is granted.
    EXPECT_FALSE(AceitaPrazoDigitado());
    direitos({QStringLiteral("parlexalterarprazo")});
    EXPECT_TRUE(AceitaPrazoDigitado());
    // BETO still holds the deadline right here, yet the calendar is refused because he is not the
    // creator.
    EXPECT_FALSE(AceitaCalendarioPrazo(como(QStringLiteral("BETO"))));
    EXPECT_EQ(apresentador.textos().last(), QStringLiteral("BETO só quem pode alterar o prazo é o criador [ANA] !!!"));
}

TEST_F(RegrasAtividade, ReturnDateNeedsTheRightPersonASolutionAndAConclusion) {
    // Each failing row breaks a single condition and keeps the others valid, so the expected
    // reason does not depend on the order in which the rule checks them.
    struct Caso {
        const char* usuario;
        bool supervisor;
        const char* texto;
        const char* solucao;
        const char* fim;
        FalhaRetorno falha;
    } casos[] = {
        {"ANA", false, "10/04/2024 10:00", "", "09/04/2024 10:00", FalhaRetorno::SemSolucao},
        {"ANA", false, "10/04/2024 10:00", "feito", "", FalhaRetorno::SemConclusao},
        {"CAIO", false, "10/04/2024 10:00", "feito", "09/04/2024 10:00", FalhaRetorno::SemDireito},
        {"ANA", false, "99/99/2024", "feito", "09/04/2024 10:00", FalhaRetorno::DataInvalida},
        {"DUDA", true, "10/04/2024 10:00", "feito", "09/04/2024 10:00", FalhaRetorno::Nenhuma},
        {"BETO", false, "10/04/2024 10:00", "feito", "09/04/2024 10:00", FalhaRetorno::Nenhuma},
    };
    Sql(QStringLiteral("insert into atendcli (recno,numero) values (7,'AT-7')"));
    Consulta atividade(&proceda->ZelvarRede);
    atividade.setSql(QStringLiteral("select * from atendcli"));
    ASSERT_TRUE(atividade.abre());
    atividade.edita();
    // This handle stays tied to the record being edited, so what the rule writes can be read back
    // through it.
    const Campo retorno = atividade.campo(u"retornocliente");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario);
        // Starts every case from 1 April, so a null afterwards must be the rule's doing and an
        // accepted date cannot be a leftover.
        retorno.defineDataHora(QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
        EXPECT_EQ(AceitaRetornoCliente(como(QLatin1String(c.usuario), c.supervisor), retorno, QLatin1String(c.texto),
                                       QLatin1String(c.solucao), QLatin1String(c.fim)),
                  c.falha);
        // Every refusal also empties the field; the earlier date is not kept.
        EXPECT_EQ(retorno.isNull(), c.falha != FalhaRetorno::Nenhuma) << retorno.comoTexto().toStdString();
        if (c.falha == FalhaRetorno::Nenhuma)
            EXPECT_EQ(retorno.comoDataHora(), QDateTime(QDate(2024, 4, 10), QTime(10, 0)));
        if (c.falha == FalhaRetorno::DataInvalida) EXPECT_EQ(apresentador.textos().last(), QStringLiteral("Data Invalida !!!"));
    }
    // Blank text means clearing the date, which needs no right, solution or conclusion: CAIO was
    // refused above but passes here. The field still held 10 April from the last case.
    EXPECT_EQ(AceitaRetornoCliente(como(QStringLiteral("CAIO")), retorno, QStringLiteral(" "), QString(), QString()),
              FalhaRetorno::Nenhuma);
    EXPECT_TRUE(retorno.isNull());
    atividade.cancela();
}

TEST_F(RegrasAtividade, ClearingTheConclusionReopensOnlyAnOpenActivity) {
    Sql(QStringLiteral("insert into atendcli (recno,numero,fim) values (7,'AT-7','2024-04-09 10:00:00')"));
    // Even the creator of an open activity cannot type a conclusion date here; this text field
    // only accepts being emptied.
    EXPECT_FALSE(AceitaTextoFim(como(QStringLiteral("ANA")), QStringLiteral("10/04/2024"), QStringLiteral("7")));
    EXPECT_FALSE(AceitaTextoFim(como(QStringLiteral("ANA"), false, true), QString(), QStringLiteral("7")));
    EXPECT_EQ(apresentador.textos().last(), QStringLiteral("ANA os Campos em Cinza não podem ser Alterados !!!"));
    // Neither refused call may have touched the row.
    EXPECT_EQ(Valor(QStringLiteral("select fim from atendcli")), QStringLiteral("2024-04-09 10:00:00"));
    // Two spaces count as empty, and the rule clears the row with this recno in the database
    // itself.
    EXPECT_TRUE(AceitaTextoFim(como(QStringLiteral("ANA")), QStringLiteral("  "), QStringLiteral("7")));
    // A cleared date may be stored as null or as a zero date; nullif folds both into null, which
    // then reads as "aberta".
    EXPECT_EQ(Valor(QStringLiteral("select ifnull(nullif(fim,0),'aberta') from atendcli")), QStringLiteral("aberta"));
}

TEST_F(RegrasAtividade, EditingTheArchiveAndDeleting) {
    EXPECT_FALSE(AceitaEdicao(como(QStringLiteral("ANA"), false, true)));
    direitos({QStringLiteral("parlexalterarconcluido")});
    bool bloqueado = false;
    // Built by hand because como always names ANA as creator. The edit is accepted, but the flag,
    // false until now, comes back true, so callers must look at both.
    EXPECT_TRUE(AceitaEdicao({QStringLiteral("ANA"), false, QStringLiteral("VENTRO01"), QString(), true}, &bloqueado));
    EXPECT_TRUE(bloqueado);

    Sql(QStringLiteral("insert into atendcli (recno,numero,cliente) values (9,'AT-9','MERCADO BOM')"));
    // Tied to the activity through the number AT-9; this row is what blocks the deletion below.
    Sql(QStringLiteral("insert into andamat (recno,numero,atendente) values (30,'AT-9','ANA')"));
    EXPECT_FALSE(ExcluiAtividade(QStringLiteral("MERCADO BOM"), QStringLiteral("AT-9"), QString(), QStringLiteral("9")));
    EXPECT_FALSE(ExcluiAtividade(QStringLiteral("AT-9 MERCADO BOM"), QStringLiteral("AT-9"), QStringLiteral("MERCADO BOM"),
                                 QStringLiteral("9")));
    EXPECT_TRUE(apresentador.textos().last().endsWith(QStringLiteral("enquanto houver andamento associado. Verifique !!!")));
    EXPECT_FALSE(PodeExcluirAndamento(como(QStringLiteral("CAIO")), false));
    EXPECT_TRUE(PodeExcluirAndamento(como(QStringLiteral("BETO")), false));
    // Same user as the line before, so the second argument alone turns the answer to no.
    EXPECT_FALSE(PodeExcluirAndamento(como(QStringLiteral("BETO")), true));
    // The answer must be waiting before the call, because the deletion asks for confirmation. The
    // progress entry goes first, since the activity cannot be deleted while it exists.
    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_TRUE(ExcluiAndamento(QStringLiteral("ANA"), QStringLiteral("30")));
    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_TRUE(ExcluiAtividade(QStringLiteral("AT-9 MERCADO BOM"), QStringLiteral("AT-9"), QStringLiteral("MERCADO BOM"),
                                QStringLiteral("9")));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, Deseja Excluir [AT-9] [MERCADO BOM] ?")));
    EXPECT_EQ(Conta(QStringLiteral("atendcli")), 0);
}

}  // namespace
