// The users register's rules behind its screen: the list filter, the field
// rules, the save's checks, the side tabs' writes and what the rights
// re-creation shows while its transaction is open.

#include "support/SqlTeste.h"

#include "core/Variaveis.h"
#include "platform/db/Consulta.h"
#include "registry/DireitosUsuario.h"
#include "registry/Vendedores.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Catalogos.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaUsuarios.h"
#include "platform/sys/Apresentador.h"
#include "support/PastaTeste.h"

#include <QFile>

namespace {

// Fixture shared by the cases: each starts with an emptied vendedor table, an empty cfblob for the
// options, a default ConfigGlobal and its own TVariaveis in which MATRIZ and FILIAL are the
// visible companies. The cases write rows in SQL and then call the register's functions on the
// same connection.
class RegrasCadastro : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or a fatal failure in the base set-up only ends the base's own SetUp, so it has
        // to be asked here before the connection is used. variaveis_ is then still null, which is
        // what TearDown looks at.
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesUsuarios(), "vendedor"));
        // The cases expect exact lists of names, so rows left by the declarations must go. A
        // delete need not restart the auto_increment counter, which is why the cases look recno up
        // by query instead of assuming 1.
        banco().executa(QStringLiteral("delete from vendedor"));
        banco().executa(QStringLiteral("create table cfblob (recno int auto_increment primary key, nome varchar(60),"
                                       " status char(1))"));
        // ConfigGlobal outlives a case, so an option loaded by an earlier one would otherwise
        // change which checks run in the next.
        ConfigGlobal = TConfigGlobal{};
        variaveis_ = std::make_unique<TVariaveis>();
        // The previous pointer is kept because Variaveis is global while the object put there dies
        // with the fixture; TearDown puts the old one back before that happens.
        anteriores_ = Variaveis;
        Variaveis = variaveis_.get();
        Variaveis->EmpresaVisivel = {QStringLiteral("MATRIZ"), QStringLiteral("FILIAL")};
    }
    void TearDown() override {
        // Restores the pointer only when SetUp got as far as replacing it. After a skipped set-up
        // anteriores_ is still null and would overwrite a good pointer.
        if (variaveis_) Variaveis = anteriores_;
        SqlTeste::TearDown();
    }
    Conexao& rede() { return proceda().ZelvarRede; }
    // Takes one or more SQL tuples in the column order given here, already quoted by the caller,
    // so an apostrophe inside a name is written twice. Columns not listed, such as codigo, need a
    // separate update.
    void pessoa(const char* valores) {
        banco().executa(QStringLiteral("insert into vendedor (id_vendedor,empresa,nome,apelido,cpf,aniversario,admissao,demissao,"
                                       "salario,email,setor,tipo) values ") + QString::fromUtf8(valores));
    }
    // Runs the condition in the real list statement and returns the names found, sorted by nome;
    // expected lists must therefore be alphabetical, not in insertion order. A statement that does
    // not open fails the case and prints its condition.
    QStringList nomes(const QString& condicao) {
        Consulta q(&rede());
        q.setSql(SqlListaVendedor(condicao, QStringLiteral("nome")));
        EXPECT_TRUE(q.abre()) << q.erro().mensagem.toStdString() << "\n" << condicao.toStdString();
        QStringList r;
        for (q.primeiro(); !q.eof(); q.proximo()) r << q.campo(u"nome").comoTexto();
        return r;
    }
    // A row that passes every check, changed by the case.
    static QHash<QString, QString> linhaBoa() {
        // An employed person with no code, e-mail or admission date. "Matriz" differs in case from
        // the visible "MATRIZ" on purpose: the row has to pass, so companies are compared without
        // regard to case.
        return {{QStringLiteral("empresa"), QStringLiteral("Matriz")}, {QStringLiteral("nome"), QStringLiteral("Bia Luz")},
                {QStringLiteral("sexo"), QStringLiteral("F")},         {QStringLiteral("apelido"), QStringLiteral("BIA")},
                {QStringLiteral("tipo"), QStringLiteral("VENDEDOR")}};
    }

    std::unique_ptr<TVariaveis> variaveis_;
    TVariaveis* anteriores_ = nullptr;
};

TEST_F(RegrasCadastro, FilterQuotesWhatIsTypedAndSelectsTheRightRows) {
    // The four backslashes in Rui's name become two in the SQL text and one in the stored value,
    // and the doubled apostrophe becomes one. The row then holds both characters that the filter
    // has to escape.
    pessoa("(1,'MATRIZ','Ana Souza','ANA','111','1990-02-25','2020-03-10',null,1000,'ana@x.com','Vendas','VENDEDOR'),"
           "(2,'MATRIZ','Rui D''Ávila \\\\ x','RUI','222','1985-07-04','2019-01-05','2021-01-01',0,'','Caixa','CAIXA'),"
           "(3,'FILIAL','Caio Reis','CAIO','333','1970-03-21','2021-06-01',null,0,'','Vendas','GERENTE')");
    struct Caso {
        const char* descricao;
        FiltroVendedor filtro;
        QStringList nomes;
        QString resumo;
    };
    // Starts from a default FiltroVendedor, where ativo and demitido are both true, and lets the
    // case change only what it is about. Clearing demitido therefore leaves the active staff, and
    // clearing ativo the dismissed.
    const auto f = [](auto ajusta) {
        FiltroVendedor x;
        ajusta(x);
        return x;
    };
    const Caso casos[] = {
        {"active by default", f([](FiltroVendedor& x) { x.demitido = false; }),
         {QStringLiteral("Ana Souza"), QStringLiteral("Caio Reis")}, QStringLiteral("(Ativos)")},
        {"dismissed only", f([](FiltroVendedor& x) { x.ativo = false; }), {QStringLiteral("Rui D'Ávila \\ x")},
         QStringLiteral("(Demitidos)")},
        {"a name with quote and backslash", f([](FiltroVendedor& x) { x.nome = QStringLiteral("Rui D'Ávila \\"); }),
         {QStringLiteral("Rui D'Ávila \\ x")}, QStringLiteral("(Nome=Rui D'Ávila \\)")},
        {"an injection attempt matches nobody", f([](FiltroVendedor& x) { x.apelido = QStringLiteral("x' or '1'='1"); }), {},
         QStringLiteral("(Apelido=x' or '1'='1)")},
        {"birthday 10/01 to 20/03 takes 25/02, not 21/03",
         f([](FiltroVendedor& x) {
             // The year of birth plays no part: 25/02 lies between the limits, 21/03 is one day
             // past and 04/07 far past. Month must be compared before day, or the 25 of Ana's date
             // would fall beyond the 20 of the upper limit.
             x.aniversarioInicio = QStringLiteral("10/01");
             x.aniversarioFim = QStringLiteral("20/03");
         }),
         {QStringLiteral("Ana Souza")}, QStringLiteral("(Aniversário>=10/01)(Aniversario<=20/03)")},
        {"salary, sector and admission range",
         f([](FiltroVendedor& x) {
             // Setor is matched by its beginning, so "Ven" finds both people in Vendas. Caio still
             // drops out, with salary 0 and a 2021 admission, which shows that the conditions are
             // combined and not alternatives.
             x.salario = true;
             x.setor = QStringLiteral("Ven");
             x.admissaoInicio = QStringLiteral("01/01/2020");
             x.admissaoFim = QStringLiteral("31/12/2020");
         }),
         {QStringLiteral("Ana Souza")},
         QStringLiteral("(salário>0)(Setor=Ven)(Admissão=01/01/2020)(Admissão<=31/12/2020)")},
        {"nothing typed, both boxes ticked: every row", FiltroVendedor{},
         {QStringLiteral("Ana Souza"), QStringLiteral("Caio Reis"), QStringLiteral("Rui D'Ávila \\ x")}, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        const CondicaoFiltroVendedor r = MontaFiltroVendedor(c.filtro);
        // The condition is judged by the rows it selects, not by its text, so the SQL may be
        // rewritten freely. The resumo is compared word for word, since it is the text that
        // describes the filter.
        EXPECT_EQ(nomes(r.condicao), c.nomes);
        EXPECT_EQ(r.resumo, c.resumo);
    }
}

TEST_F(RegrasCadastro, DateAndShiftBoxes) {
    // An untouched mask and an all-zero date both count as empty, which is a different answer from
    // invalid. 29/02 is accepted in 2020, a leap year, and refused in 2021.
    const struct {
        const char* texto;
        DataDigitada esperado;
    } datas[] = {{"  /  /    ", DataDigitada::Vazia}, {"00/00/0000", DataDigitada::Vazia}, {"31/02/2020", DataDigitada::Invalida},
                 {"10/01/2020", DataDigitada::Valida}, {"29/02/2020", DataDigitada::Valida}, {"29/02/2021", DataDigitada::Invalida}};
    for (const auto& d : datas) EXPECT_EQ(LeDataVendedor(QString::fromLatin1(d.texto)), d.esperado) << d.texto;

    // A blank mask is accepted and stored as empty text, while 00:30 is a real time and must not
    // be taken for blank. 25:00 fails on the hour and 12:61 on the minutes.
    const struct {
        const char* texto;
        bool aceito;
        const char* guardado;
    } horas[] = {{"00:30", true, "00:30"}, {"08:15", true, "08:15"}, {"  :  ", true, ""},
                 {"", true, ""},           {"25:00", false, ""},     {"12:61", false, ""}};
    for (const auto& h : horas) {
        // The question mark shows whether the function wrote its output: an accepted blank must
        // replace it with an empty text. For a refused time the output is not examined, so callers
        // should not rely on it.
        QString guardado = QStringLiteral("?");
        EXPECT_EQ(LeHoraVendedor(QString::fromLatin1(h.texto), &guardado), h.aceito) << h.texto;
        if (h.aceito) EXPECT_EQ(guardado, QString::fromLatin1(h.guardado)) << h.texto;
    }
}

TEST_F(RegrasCadastro, SaveChecksRefuseInOrderWithTheirColumnTabAndControl) {
    // ANA is employed and RUI dismissed, so the nickname cases can show that both block a new row.
    // The code goes in by the update below, because pessoa does not fill that column.
    pessoa("(1,'MATRIZ','Ana Souza','ANA',null,null,null,null,0,'','',''),"
           "(2,'MATRIZ','Rui Dias','RUI',null,null,null,'2020-01-01',0,'','','')");
    banco().executa(QStringLiteral("update vendedor set codigo='0007' where apelido='ANA'"));
    // muda alters a copy of the good row. A null mensagem marks a row that must be accepted;
    // otherwise the last three texts say where the refusal points, either to a column or to a tab
    // and a control on it.
    struct Caso {
        const char* descricao;
        std::function<void(QHash<QString, QString>&)> muda;
        std::function<void()> opcoes;
        const char *mensagem, *coluna, *aba, *controle;
    };
    const Caso casos[] = {
        {"empty company", [](auto& l) { l[QStringLiteral("empresa")].clear(); }, {},
         "ANA, empresa não pode ficar em branco !!!", "empresa", "", ""},
        {"company not visible", [](auto& l) { l[QStringLiteral("empresa")] = QStringLiteral("OUTRA"); }, {},
         "ANA, nome da empresa não encontrada na tabela de empresas visiveis por você !!!", "empresa", "", ""},
        {"apostrophe in the name", [](auto& l) { l[QStringLiteral("nome")] = QStringLiteral("Bia D'Luz"); }, {},
         "ANA, não é permitido apóstrofo no nome do funcionário !!!", "nome", "", ""},
        {"sex", [](auto& l) { l[QStringLiteral("sexo")].clear(); }, {},
         "ANA, o sexo deve ser (M=Masculino ou F=Feminino). Verifique !!!", "sexo", "", ""},
        {"nickname of an active row, other case", [](auto& l) { l[QStringLiteral("apelido")] = QStringLiteral("ana"); }, {},
         "ANA, já existe funcionário com este apelido !!!", "apelido", "", ""},
        {"nickname of a dismissed row", [](auto& l) { l[QStringLiteral("apelido")] = QStringLiteral("Rui"); }, {},
         "ANA, já existe funcionário com este apelido !!!", "apelido", "", ""},
        {"no nickname while employed", [](auto& l) { l[QStringLiteral("apelido")].clear(); }, {},
         "ANA, o apelido não pode ficar em branco (utilizado para registro de ponto eletrônico manual e para registro de "
         "ponto Biometrico) Verifique !!!",
         "apelido", "", ""},
        {"duplicate code with the option", [](auto& l) { l[QStringLiteral("codigo")] = QStringLiteral("0007"); },
         [] { ConfigGlobal = TConfigGlobal{}; }, nullptr, nullptr, nullptr, nullptr},
        {"no function", [](auto& l) { l[QStringLiteral("tipo")].clear(); }, {}, "ANA, Defina a função !!!", "", "Operacional",
         "DbFuncao"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        // A fresh copy for each case keeps one case's change out of the next, so the expected
        // refusal comes from a single altered field.
        QHash<QString, QString> l = linhaBoa();
        c.muda(l);
        // The last argument is the recno of the row being saved, left out of the duplicate checks.
        // Zero stands for a new row, so each stored row counts as someone else's.
        const RecusaVendedor r = ConfereVendedor(rede(), l, 0);
        if (!c.mensagem) {
            EXPECT_FALSE(r.recusado);  // the code check is an option, off by default
            continue;
        }
        EXPECT_TRUE(r.recusado);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r.coluna, QString::fromLatin1(c.coluna));
        EXPECT_EQ(r.aba, QString::fromUtf8(c.aba));
        EXPECT_EQ(r.controle, QString::fromLatin1(c.controle));
    }
    // A dismissed person may be saved without a nickname; its own nickname is not "in use".
    QHash<QString, QString> demitido = linhaBoa();
    demitido[QStringLiteral("apelido")].clear();
    // The dismissal date is what lifts the nickname rule: the same empty apelido was refused above
    // for a row without demissao.
    demitido[QStringLiteral("demissao")] = QStringLiteral("01/02/2021");
    EXPECT_FALSE(ConfereVendedor(rede(), demitido, 0).recusado);
    QHash<QString, QString> ana = linhaBoa();
    ana[QStringLiteral("apelido")] = QStringLiteral("ANA");
    // The stored nickname is accepted here because the row's own recno is passed. With 0 in its
    // place the same text was refused in the cases above.
    EXPECT_FALSE(ConfereVendedor(rede(), ana, TextoParaInteiro(um(QStringLiteral("select recno from vendedor where apelido='ANA'"))))
                     .recusado);
    // A bad address is told by the address check itself, on "Complemento".
    QHash<QString, QString> email = linhaBoa();
    // The apostrophe in the domain makes the address check fail. That check shows its own message,
    // so the refusal comes back with an empty mensagem, and a caller must test recusado and not
    // the text.
    email[QStringLiteral("email")] = QStringLiteral("bia@ex'ample.com");
    const RecusaVendedor r = ConfereVendedor(rede(), email, 0);
    EXPECT_TRUE(r.recusado);
    EXPECT_TRUE(r.mensagem.isEmpty());
    EXPECT_EQ(r.aba, QStringLiteral("Complemento"));
    EXPECT_EQ(r.controle, QStringLiteral("DbEmailVendedor"));
    EXPECT_FALSE(apresentador_.textos().isEmpty());
}

TEST_F(RegrasCadastro, OptionsRequireFieldsAndTheCodeIsUnique) {
    banco().executa(QStringLiteral("insert into vendedor (nome,apelido,codigo) values ('Ana Souza','ANA','0007')"));
    // The two options are rows of cfblob switched on by status T. Without them a repeated code and
    // a missing admission date both pass, as the previous case shows for the code.
    banco().executa(QStringLiteral("insert into cfblob (nome,status) values ('vendedorduplicacodigo','T'),"
                                   "('vendedorobrigaadmissao','T')"));
    QHash<QString, QString> l = linhaBoa();
    l[QStringLiteral("codigo")] = QStringLiteral("0007");
    // This row breaks both options, having a used code and no admission date, and the code is
    // reported. The code check therefore comes first, and the date is reached only once the code
    // is changed to 0008.
    EXPECT_EQ(ConfereVendedor(rede(), l, 0).mensagem, QStringLiteral("ANA, código já existe, verifique !!!"));
    l[QStringLiteral("codigo")] = QStringLiteral("0008");
    const RecusaVendedor r = ConfereVendedor(rede(), l, 0);
    EXPECT_EQ(r.mensagem, QStringLiteral("ANA, Obrigatório preencher data de admisão !!!"));
    EXPECT_EQ(r.aba, QStringLiteral("Operacional"));
    EXPECT_EQ(r.controle, QStringLiteral("EdAdmissao"));
    l[QStringLiteral("admissao")] = QStringLiteral("01/03/2022");
    EXPECT_FALSE(ConfereVendedor(rede(), l, 0).recusado);
    EXPECT_TRUE(CodigoVendedorEmUso(rede(), QStringLiteral("0007"), 0));
    // The owner of the code may keep it: its own recno is left out of the search, while the 0 used
    // just above finds the row.
    EXPECT_FALSE(CodigoVendedorEmUso(rede(), QStringLiteral("0007"),
                                     TextoParaInteiro(um(QStringLiteral("select recno from vendedor where codigo='0007'")))));
}

TEST_F(RegrasCadastro, CpfUsedInTheSameCompanyIsRefusedNamingThePerson) {
    pessoa("(1,'Matriz','Ana Souza','ANA','529.982.247-25',null,null,null,0,'','','')");
    // Starts as true so that the false expected after the duplicate proves the function wrote it.
    // The flag separates a wrong check digit from a refusal for a number already in use.
    bool digito = true;
    EXPECT_EQ(RecusaCpfVendedor(rede(), QStringLiteral("529.982.247-25"), QStringLiteral("MATRIZ"), 0, &digito),
              QStringLiteral("ANA, CPF de Número [ 529.982.247-25 ] já existe para o Vendedor [ Ana Souza ] impossível duplicar !!!"));
    EXPECT_FALSE(digito);
    // Duplicates are looked for within one company only, so the number is free in Filial. In the
    // call above MATRIZ matched the stored Matriz, so letter case does not make another company.
    EXPECT_EQ(RecusaCpfVendedor(rede(), QStringLiteral("529.982.247-25"), QStringLiteral("Filial"), 0), QString());
    EXPECT_EQ(RecusaCpfVendedor(rede(), QStringLiteral("529.982.247-25"), QStringLiteral("Matriz"),
                                TextoParaInteiro(um(QStringLiteral("select recno from vendedor")))),
              QString());
    // For the last digit, weights 11 down to 2 over the first ten digits add up to 347. That
    // leaves 6 when divided by 11, and 11 - 6 = 5, so an ending in 4 is refused.
    EXPECT_EQ(RecusaCpfVendedor(rede(), QStringLiteral("529.982.247-24"), QStringLiteral("Filial"), 0, &digito),
              QStringLiteral("ANA, dígito verificador do CPF incorreto. Verifique !!!"));
    EXPECT_TRUE(digito);
    // The check digits follow a Brazilian rule, so with another country set the number refused
    // just before is accepted.
    proceda().GlobalPais = QStringLiteral("PARAGUAI");
    EXPECT_EQ(RecusaCpfVendedor(rede(), QStringLiteral("529.982.247-24"), QStringLiteral("Filial"), 0), QString());
}

TEST_F(RegrasCadastro, SideTabsImportTwiceAddsNothingAndTheEmailListIsOneLine) {
    banco().executa(QStringLiteral("create table icatividade (recno int auto_increment primary key, NomeAtividade varchar(70),"
                                   " DescricaoAtividade text, id_setor int)"));
    // InnoDB is named because it can undo inserts. When a row survives a failed import further
    // down, that is the import's own behaviour and not a table unable to roll back.
    banco().executa(QStringLiteral("create table vendedoratividade (recno int auto_increment primary key, id_vendedor int,"
                                   " id_atividade int) engine=InnoDB"));
    banco().executa(QStringLiteral("insert into icatividade (NomeAtividade,id_setor) values ('Abrir caixa',4),('Fechar caixa',4),"
                                   "('Inventário',5)"));
    // User 9 already has activity 2, one of the two in sector 4. The first import therefore adds
    // only activity 1 and answers 1, and the second finds nothing to add and answers 0.
    banco().executa(QStringLiteral("insert into vendedoratividade (id_vendedor,id_atividade) values (9,2)"));
    EXPECT_EQ(ImportaAtividadesSetor(rede(), QStringLiteral("9"), QStringLiteral("4")), 1);
    EXPECT_EQ(ImportaAtividadesSetor(rede(), QStringLiteral("9"), QStringLiteral("4")), 0);
    EXPECT_EQ(banco().consulta(QStringLiteral("select id_atividade from vendedoratividade where id_vendedor=9 order by id_atividade")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // One insert refused: the answer says so, the activity written stays and
    // a second run adds the rest.
    banco().executa(QStringLiteral("insert into icatividade (NomeAtividade,id_setor) values ('Sangria',5)"));
    // Sector 5 now holds activities 3 and 4, and the trigger refuses only 4. The import writes one
    // row, loses the other and answers -1, so a negative result does not mean that nothing was
    // written.
    banco().executa(
        QStringLiteral("create trigger recusa before insert on vendedoratividade for each row begin if "
                       "new.id_atividade=4 then signal sqlstate '45000' set message_text='recusado'; end if; end"));
    EXPECT_EQ(ImportaAtividadesSetor(rede(), QStringLiteral("10"), QStringLiteral("5")), -1);
    banco().executa(QStringLiteral("drop trigger recusa"));
    EXPECT_EQ(banco().consulta(QStringLiteral("select id_atividade from vendedoratividade where id_vendedor=10")),
              QStringList{QStringLiteral("3")});
    // With the trigger gone the same call adds activity 4 alone and answers 1, because activity 3
    // is already there. Repeating the import is the way to complete a partial one.
    EXPECT_EQ(ImportaAtividadesSetor(rede(), QStringLiteral("10"), QStringLiteral("5")), 1);
    EXPECT_TRUE(AtividadeRepetida(rede(), QStringLiteral("9"), QStringLiteral("2"), 0));
    EXPECT_FALSE(AtividadeRepetida(rede(), QStringLiteral("9"), QStringLiteral("2"),
                                   TextoParaInteiro(um(QStringLiteral("select recno from vendedoratividade where id_atividade=2")))));

    // Bia has no address and must be left out, and Dora's is stored with spaces around it that
    // must not reach the file. Four people thus give three entries.
    pessoa("(1,'MATRIZ','Ana Souza','ANA',null,null,null,null,0,'ana@x.com','',''),"
           "(2,'MATRIZ','Bia Luz','BIA',null,null,null,null,0,'','',''),"
           "(3,'MATRIZ','Caio Reis','CAIO',null,null,null,null,0,'caio@x.com','',''),"
           "(4,'MATRIZ','Dora Lima','DORA',null,null,null,null,0,' dora@x.com ','','')");
    Consulta lista(&rede());
    lista.setSql(SqlListaVendedor(QString(), QStringLiteral("nome")));
    ASSERT_TRUE(lista.abre());
    // Leaves the list on its second row before the export. Writing the file walks the whole
    // dataset, and the cursor must be back on record 2 afterwards, so that the screen does not
    // jump.
    lista.vaiPara(2);
    PastaTeste pasta;
    EXPECT_EQ(NomeArquivoListaEmail(QStringLiteral(" clientes ")), QStringLiteral("clientes.txt"));
    EXPECT_EQ(NomeArquivoListaEmail(QStringLiteral("lista.txt")), QStringLiteral("lista.txt"));
    const QString arquivo = pasta.caminho(QStringLiteral("lista.txt"));
    EXPECT_EQ(GravaListaEmail(lista, arquivo), 3);
    EXPECT_EQ(lista.numeroRegistro(), 2);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("Ana Souza<ana@x.com>;Caio Reis<caio@x.com>;Dora Lima<dora@x.com>;"));
}

TEST_F(RegrasCadastro, MonthlyExpensesListActiveStaffWithSalaryHighestFirst) {
    // Caio earns most but is dismissed, and Dora has no salary, so neither may be listed. Bia
    // comes before Ana by amount, against both insertion and alphabetical order.
    pessoa("(1,'MATRIZ','Ana Souza','ANA',null,null,null,null,1000,'','',''),"
           "(2,'MATRIZ','Bia Luz','BIA',null,null,null,null,3000,'','',''),"
           "(3,'MATRIZ','Caio Reis','CAIO',null,null,null,'2020-01-01',9000,'','',''),"
           "(4,'MATRIZ','Dora Lima','DORA',null,null,null,null,0,'','','')");
    banco().executa(QStringLiteral("update vendedor set fgts=80, alimentacao=500, ferias=100"));
    // Reduces each row to name=total/fgts, rounded to whole numbers so that floating-point noise
    // cannot fail the comparison. The argument selects the monthly form of the statement.
    const auto linhas = [this](bool mensal) {
        Consulta q(&rede());
        q.setSql(SqlDespesasTrabalhistas(mensal));
        EXPECT_TRUE(q.abre()) << q.erro().mensagem.toStdString();
        QStringList r;
        for (q.primeiro(); !q.eof(); q.proximo())
            r << q.campo(u"nome").comoTexto() + u'=' + QString::number(qRound(q.campo(u"total").comoReal())) + u'/' +
                     QString::number(qRound(q.campo(u"fgts").comoReal()));
        return r;
    };
    // The monthly total is salary plus food, 3000 + 500 = 3500, and shows fgts as 0. The other
    // form also adds fgts and holidays: 3500 + 80 + 100 = 3680.
    EXPECT_EQ(linhas(true), (QStringList{QStringLiteral("Bia Luz=3500/0"), QStringLiteral("Ana Souza=1500/0")}));
    EXPECT_EQ(linhas(false), (QStringList{QStringLiteral("Bia Luz=3680/80"), QStringLiteral("Ana Souza=1680/80")}));
}

TEST_F(RegrasCadastro, RecreatingRightsShowsNothingWhileItsTransactionIsOpen) {
    CarregaCatalogos(proceda());
    banco().executa(QStringLiteral("insert into vendedor (id_vendedor,nome,apelido) values (3,'Caio Reis','CAIO')"));
    // An old right is stored before the trigger exists. It must still be there with its status
    // after the failure, which shows that whatever the re-creation did to it was undone.
    banco().executa(QStringLiteral("insert into vensenblob (id_vendedor,nome,status) values (3,'velho','T')"));
    // A message shown now would wait for the user with the rows locked.
    struct Vigia final : ApresentadorMensagem {
        Conexao* rede = nullptr;
        int dentro = 0, mostradas = 0;
        QString apresenta(const PedidoMensagem&) override {
            ++mostradas;
            // A depth above zero means that a transaction is open on the connection at the moment
            // the message is asked for. Only those calls count in dentro, so a message after the
            // rollback is allowed.
            if (rede->profundidadeTransacao() > 0) ++dentro;
            return QStringLiteral("NAO");
        }
    } vigia;
    vigia.rede = &rede();
    // vigia is a local object, so it is installed just around the call and the fixture's presenter
    // is put back before anything else can show a message.
    DefineApresentador(&vigia);
    banco().executa(QStringLiteral("create trigger falha before insert on vensenblob for each row "
                                   "signal sqlstate '45000' set message_text='disco cheio'"));
    const bool recriado = RecriaDireitos(QStringLiteral("CAIO"), QStringLiteral("3"), QStringLiteral("F"));
    DefineApresentador(&apresentador_);
    EXPECT_FALSE(recriado);
    EXPECT_EQ(vigia.dentro, 0);
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(nome,'=',status) from vensenblob where id_vendedor=3")),
              QStringList{QStringLiteral("velho=T")});
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("disco cheio")));
}

TEST_F(RegrasCadastro, RightsTreeQueriesAndGrantingEverything) {
    // User 3 has three rights in different groups and user 4 has one in Estoque. Each count of 1
    // below would therefore be higher if the user or the group were left out of the statement.
    // Only row b is marked for the tablet.
    banco().executa(QStringLiteral("insert into vensenblob (id_vendedor,principal,nome,status,mobile,data) values"
                                   " (3,'Estoque','a','F','',null),(3,'Pet clínica','b','F','tablet','2000-01-01'),"
                                   " (4,'Estoque','c','F','',null),(3,'Todos','d','F','',null)"));
    EXPECT_EQ(GruposDireitos().size(), 32);
    const auto contagem = [this](const QString& sql) { return banco().consulta(sql).size(); };
    EXPECT_EQ(contagem(SqlArvoreDireitos(QStringLiteral("Estoque"), QStringLiteral("3"))), 1);
    // The list writes the group with another case and accents than the catalogue.
    EXPECT_EQ(contagem(SqlArvoreDireitos(QStringLiteral("Pet Clínica"), QStringLiteral("3"))), 1);
    // "Todos" lists its own lines, not the rights of every group.
    EXPECT_EQ(contagem(SqlArvoreDireitos(QStringLiteral("Todos"), QStringLiteral("3"))), 1);
    EXPECT_EQ(contagem(SqlArvoreTablet(QStringLiteral("3"))), 1);
    // With rows undated or dated 2000 the rights count as out of date. Once each row carries a
    // date in 2999 they no longer do.
    EXPECT_TRUE(DireitosDesatualizados(rede(), QStringLiteral("3")));
    banco().executa(QStringLiteral("update vensenblob set data='2999-01-01'"));
    EXPECT_FALSE(DireitosDesatualizados(rede(), QStringLiteral("3")));
    EXPECT_TRUE(MarcaTodosDireitos(rede(), QStringLiteral("3"), QStringLiteral("Caio Reis"), true));
    // In recno order the third row belongs to user 4 and must stay F; the three rows of user 3
    // become T, whatever their group.
    EXPECT_EQ(banco().consulta(QStringLiteral("select status from vensenblob order by recno")),
              (QStringList{QStringLiteral("T"), QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("T")}));
    EXPECT_TRUE(detalhesLog().last().endsWith(QStringLiteral("definido direito a tudo para Caio Reis")))
        << detalhesLog().last().toStdString();
}

}  // namespace
