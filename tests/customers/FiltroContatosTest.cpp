// The customer list's filter and order, the contacts' and animals' rules,
// on the test server: conditions that select exactly, texts matched
// literally, birthdays across month and year ends, the animal's code and age.

#include "support/SqlTeste.h"

#include "customers/Clientes.h"
#include "customers/ContaCliente.h"
#include "customers/ContatosAnimais.h"
#include "customers/Fornecedores.h"
#include "core/Datas.h"
#include "customers/FiltroClientes.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaPet.h"

namespace {

// Base for the tests on the customer table: it is built from the program's own declaration and
// then emptied, so the rows a condition selects are only those the test inserted.
class FiltroCadastroClientes : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // A skip or failure in the base does not stop this function by itself, and without a
        // working server the statements below cannot run.
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "cliente"));
        banco().executa(QStringLiteral("delete from cliente"));
        // The module settings are global; going back to the defaults keeps values from an earlier
        // test out of the conditions.
        ConfigModulo = ChavesModulo{};
    }
    // The trade names the condition selects, in order.
    QString seleciona(const QString& condicao) {
        // The names are joined in alphabetical order, so the result does not depend on how the
        // server returns the rows. The condition goes straight after "where": an empty one would
        // make invalid SQL, and callers with a bare run of "or" add their own brackets.
        return um(QStringLiteral("select group_concat(fantasia order by fantasia) from cliente where ") + condicao);
    }
};

TEST_F(FiltroCadastroClientes, CriteriaSelectExactlyAndDescribeThemselves) {
    banco().executa(QStringLiteral(
        "insert into cliente (fantasia,codigo,cidade,empresa,zona,apelido) values ('ANA','0000000112','SALVADOR','MATRIZ','50%_x',"
        "'D''Ávila \\\\ x'),('ANABEL','0000000212','SAO PAULO','MATRIZ','50xyx','Dávila'),('BIA','0000000123','SALVADOR',"
        "'FILIAL','z',''),('CLONE ALTERE AQUI O NOME FANTASIA','','','FILIAL','','')"));
    FiltroCliente f;
    // The code is matched by its end: 0000000112 and 0000000212 are found, while 0000000123 holds
    // a 12 but not in last place. The pending clone, which has no code, is listed whatever the
    // filter says.
    f.codigo = QStringLiteral("12");
    CondicaoCliente c = MontaFiltroCliente(f);
    EXPECT_EQ(seleciona(c.sql), QStringLiteral("ANA,ANABEL,CLONE ALTERE AQUI O NOME FANTASIA"));
    EXPECT_EQ(c.descricao, QStringLiteral("(Codigo=12)"));

    f = {};
    f.nome = QStringLiteral("ANA");
    f.cidade = QStringLiteral("SAL");
    f.empresasMarcadas = {QStringLiteral("MATRIZ")};
    c = MontaFiltroCliente(f);
    // The clone's condition can stand last without more brackets because "and" binds tighter than
    // "or": it is an alternative to all the criteria together. The company test needs its own
    // brackets for the same reason.
    EXPECT_EQ(c.sql, QStringLiteral("Fantasia like 'ANA%' and Cidade like 'SAL%' and (Empresa = 'MATRIZ' or "
                                    "Empresa = '' or Empresa is null) or (fantasia='CLONE ALTERE AQUI O NOME FANTASIA')"));
    // The description shortens the company to its first three letters.
    EXPECT_EQ(c.descricao, QStringLiteral("(Nome=ANA)(Cidade=SAL)(Emp=MAT)"));

    // Typed texts match literally, quote and backslash included.
    f = {};
    // Both % and _ are wildcards in "like". Taken as such, the text would also match ANABEL's
    // "50xyx", so her absence shows that they were escaped.
    f.zona = QStringLiteral("50%_x");
    EXPECT_EQ(seleciona(MontaFiltroCliente(f).sql), QStringLiteral("ANA,CLONE ALTERE AQUI O NOME FANTASIA"));
    f = {};
    // The contact is looked up in the column apelido. ANABEL's "Dávila" has no apostrophe and must
    // not be found, and the backslash at the end must not swallow the % added after it.
    f.contato = QStringLiteral("D'Ávila \\");
    EXPECT_EQ(seleciona(MontaFiltroCliente(f).sql), QStringLiteral("ANA,CLONE ALTERE AQUI O NOME FANTASIA"));

    // Both person kinds: neither is a criterion.
    f = {};
    // The condition comes out empty, so the separate flag is the only sign to the caller that both
    // kinds were ticked.
    f.pessoaFisica = f.pessoaJuridica = true;
    c = MontaFiltroCliente(f);
    EXPECT_TRUE(c.ambosTiposPessoa);
    EXPECT_TRUE(c.sql.isEmpty());
    // A user who sees only some companies and ticked none sees only a pending clone.
    f = {};
    f.veTodasEmpresas = false;
    EXPECT_EQ(seleciona(MontaFiltroCliente(f).sql), QStringLiteral("CLONE ALTERE AQUI O NOME FANTASIA"));
}

// A CPF or CNPJ is stored masked by some screens and as bare digits by
// others: every search by document finds it whichever form was stored and
// whichever form is typed (the register's filter, the customer picker, the
// duplicate checks of customers and suppliers, the supplier filter).
TEST_F(FiltroCadastroClientes, DocumentsAreFoundWhicheverFormWasStoredOrTyped) {
    EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "fornec"));
    banco().executa(QStringLiteral("delete from fornec"));
    // One row holds its numbers with the mask and the other as bare digits. The pairs below type
    // each number in both forms, so every search has to cross from one form to the other.
    banco().executa(QStringLiteral(
        "insert into cliente (recno,fantasia,cpf,cgc) values (1,'MASCARA','111.444.777-35','11.222.333/0001-81'),"
        "(2,'DIGITOS','52998224725','11444777000161')"));
    banco().executa(QStringLiteral(
        "insert into fornec (recno,fantasia,nome,cpf,cgc) values (1,'FMASCARA','F1','111.444.777-35','11.222.333/0001-81'),"
        "(2,'FDIGITOS','F2','52998224725','11444777000161')"));
    const struct {
        const char *cpf, *cnpj, *fantasia;
    } casos[] = {
        {"11144477735", "11222333000181", "MASCARA"},
        {"111.444.777-35", "11.222.333/0001-81", "MASCARA"},
        {"529.982.247-25", "11.444.777/0001-61", "DIGITOS"},
        {"52998224725", "11444777000161", "DIGITOS"},
        {"52998224725", "11444777/0001-61", "DIGITOS"},  // the register's search mask
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.cpf) + " " + c.cnpj);
        const QString cpf = QString::fromLatin1(c.cpf), cnpj = QString::fromLatin1(c.cnpj);
        const QString fantasia = QString::fromLatin1(c.fantasia);
        // the register's filter, by the beginning of the number
        FiltroCliente f;
        // Seven characters are seven digits in the bare form but six digits and a dot in
        // "111.444". Either beginning must find the row in both ways of storing it.
        f.cpf = cpf.left(7);
        EXPECT_EQ(seleciona(MontaFiltroCliente(f).sql), fantasia);
        f = {};
        f.cgc = cnpj;
        EXPECT_EQ(seleciona(MontaFiltroCliente(f).sql), fantasia);
        // the customer picker: CPF as it is typed, CNPJ on Enter
        EXPECT_EQ(seleciona(Vida::CondicaoDocumentoDesk(false, false, cpf.left(5), false)), fantasia);
        EXPECT_EQ(seleciona(Vida::CondicaoDocumentoDesk(false, true, cnpj, true)), fantasia);
        // another customer or supplier with the same number
        EXPECT_EQ(ClienteComValor(proceda().ZelvarRede, QStringLiteral("cpf"), cpf, 99), fantasia);
        // The last argument is the record left out of the search. No row has the number 99, so
        // nobody is excluded here; further down, 1 excludes the very row that holds the CPF.
        EXPECT_EQ(ClienteComValor(proceda().ZelvarRede, QStringLiteral("cgc"), cnpj, 99), fantasia);
        // Supplier names begin with F, so a match taken from the customer table by mistake could
        // not pass.
        EXPECT_TRUE(FornecedorComValor(proceda().ZelvarRede, QStringLiteral("cpf"), cpf, 99).startsWith(u'F' + fantasia));
        EXPECT_TRUE(FornecedorComValor(proceda().ZelvarRede, QStringLiteral("cgc"), cnpj, 99).startsWith(u'F' + fantasia));
        FiltroFornecedor ff;
        ff.cnpj = cnpj.left(6);
        // The supplier filter brings its own "where" and is added straight after the table name,
        // unlike the customer filter, which gives only the condition.
        EXPECT_EQ(um(QStringLiteral("select group_concat(fantasia) from fornec ") + MontaFiltroFornecedor(ff).sql),
                  u'F' + fantasia);
    }
    // the same row is not its own duplicate; text that is no number is compared as typed
    EXPECT_TRUE(ClienteComValor(proceda().ZelvarRede, QStringLiteral("cpf"), QStringLiteral("11144477735"), 1).isEmpty());
    FiltroCliente f;
    // The 23 characters compared end at the "or (" after the pattern, which shows that no second
    // test on bare digits was added for a text that has none.
    f.cpf = QStringLiteral("isento");
    EXPECT_EQ(MontaFiltroCliente(f).sql.left(23), QStringLiteral("Cpf like 'isento%' or ("));
}

// A customer stored without a company (the sample customer of a new
// database, the stock adjustment's partner) is listed with every company's.
TEST_F(FiltroCadastroClientes, CustomersWithoutACompanyAreListedWithTheTickedCompanies) {
    banco().executa(QStringLiteral(
        "insert into cliente (fantasia,empresa) values ('MATRIZ1','MATRIZ'),('FILIAL1','FILIAL'),('VAZIA',''),"
        "('NULA',null)"));
    // This insert does not name the company at all, so the row keeps whatever the column holds by
    // default and has to be listed all the same.
    banco().executa(QStringLiteral("insert into cliente (Fantasia,Nome,TipoCli,Cidade,UF,Estado)   VALUES "
                                   "('AJUSTE DE ESTOQUE','AJUSTE DE ESTOQUE','BOM','SALVADOR','BA','BAHIA')"));
    FiltroCliente f;
    f.empresasMarcadas = {QStringLiteral("MATRIZ")};
    EXPECT_EQ(seleciona(MontaFiltroCliente(f).sql), QStringLiteral("AJUSTE DE ESTOQUE,MATRIZ1,NULA,VAZIA"));
    // The name still narrows the rows without a company: NULA passes the company test but does not
    // begin with V.
    f.nome = QStringLiteral("V");
    EXPECT_EQ(seleciona(MontaFiltroCliente(f).sql), QStringLiteral("VAZIA"));
}

TEST_F(FiltroCadastroClientes, BirthdaysListEveryDayAndWrapAcrossTheYearEnd) {
    // Birthdays are stored as day and month text, which does not sort by date, so the condition
    // names each day of the range. February is counted up to 31: four days from the 28th plus two
    // in March make six.
    const QString fev = CondicaoAniversarioCliente(QStringLiteral("28/02"), QStringLiteral("02/03"));
    for (const char* dia : {"28/02", "29/02", "30/02", "31/02", "01/03", "02/03"})
        EXPECT_TRUE(fev.contains(QStringLiteral("Aniversario = '") + QString::fromLatin1(dia) + u'\'')) << dia;
    // The exact count makes sure that no day outside the range slipped in.
    EXPECT_EQ(fev.count(QStringLiteral("Aniversario")), 6);
    banco().executa(QStringLiteral("insert into cliente (fantasia,aniversario) values ('NATAL','25/12'),('ANO','01/01'),"
                                   "('REIS','06/01'),('JUNHO','15/06'),('BISSEXTO','29/02')"));
    // The end comes before the start in the calendar, so the range runs to 31 December and goes on
    // from 1 January. REIS, on 6 January, is one day past the end.
    const QString virada = CondicaoAniversarioCliente(QStringLiteral("25/12"), QStringLiteral("05/01"));
    // The condition is a run of "or", so it gets brackets before it is used.
    EXPECT_EQ(seleciona(u'(' + virada + u')'), QStringLiteral("ANO,NATAL"));
    EXPECT_EQ(seleciona(u'(' + fev + u')'), QStringLiteral("BISSEXTO"));
    // An unfilled mask, a day 32, a month 13 or an empty text gives no condition at all, even
    // though the other end of the range is valid.
    for (const char* incompleto : {"  /  ", "32/01", "10/13", ""})
        EXPECT_TRUE(CondicaoAniversarioCliente(QString::fromLatin1(incompleto), QStringLiteral("05/01")).isEmpty()) << incompleto;
    FiltroCliente f;
    f.nome = QStringLiteral("N");
    f.aniversarioInicio = QStringLiteral("25/12");
    f.aniversarioFim = QStringLiteral("05/01");
    // ANO's birthday is in the range but the name does not begin with N. Without brackets round
    // the list of days it would be selected as well.
    EXPECT_EQ(seleciona(MontaFiltroCliente(f).sql), QStringLiteral("NATAL"));
}

TEST_F(FiltroCadastroClientes, UnfilteredListShowsAtMostAHundred) {
    // seq_1_to_250 is a virtual table of MariaDB's sequence engine; it gives 250 rows without a
    // loop of inserts.
    banco().executa(QStringLiteral("insert into cliente (fantasia) select concat('C',seq) from seq_1_to_250"));
    const qint64 total = um(QStringLiteral("select count(recno) from cliente")).toLongLong();
    // The total is counted by the caller and passed in. It decides both the wording of the title
    // and whether the query gets a limit.
    const ListaClientes l = SqlListaClientes(QString(), QStringLiteral("cidade,"), QStringLiteral("Fantasia"), total);
    EXPECT_EQ(l.titulo, QStringLiteral("250 Cliente(s) Mostrado apenas 100 - Use Filtro"));
    EXPECT_EQ(banco().consulta(l.sql).size(), 100);
    // Exactly one hundred is still shown whole: no notice in the title and no limit in the query.
    const ListaClientes cem = SqlListaClientes(QString(), QString(), QStringLiteral("Fantasia"), 100);
    EXPECT_EQ(cem.titulo, QStringLiteral("100 Cliente(s)"));
    EXPECT_FALSE(cem.sql.contains(QStringLiteral("limit")));
    // Order columns that are not plain names never reach the text.
    EXPECT_EQ(OrdemSegura(QStringLiteral("fantasia,cidade;drop,uf,")), QStringLiteral("fantasia,uf,"));
    // "x y" is not a plain column name, so Fantasia takes its place. The saved order is joined as
    // it stands, which is why it has to keep its trailing comma. In the check above, "cidade;drop"
    // is dropped as a whole item while its neighbours stay.
    EXPECT_EQ(SqlListaClientes(QStringLiteral("uf='BA'"), QStringLiteral("fantasia,"), QStringLiteral("x y"), 0).sql,
              QStringLiteral("select * from cliente where uf='BA' order by fantasia,Fantasia"));
}

TEST_F(FiltroCadastroClientes, ContactNeedsANameAndAFlag) {
    // The last field names the column the refusal should point to, so one table covers accepted
    // and refused contacts.
    const struct {
        const char *msg, *email, *contato;
        const char* coluna;  // empty: accepted
    } casos[] = {
        {"N", "", "JOAO", ""},
        {"S", "joao@ex.com.br", "JOAO", ""},
        {"X", "", "JOAO", "msg"},
        {"N", "", "", "contato"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.msg) + c.contato);
        const RecusaCliente r = ConfereContato({{QStringLiteral("msg"), QString::fromLatin1(c.msg)},
                                                {QStringLiteral("email"), QString::fromLatin1(c.email)},
                                                {QStringLiteral("contato"), QString::fromLatin1(c.contato)}});
        // An empty text begins with the zero character, so this expects a refusal exactly when the
        // row names a column.
        EXPECT_EQ(r.recusado, *c.coluna != 0);
        EXPECT_EQ(r.coluna, QString::fromLatin1(c.coluna));
    }
    // A contact column missing from the map counts as a blank name.
    EXPECT_EQ(ConfereContato({{QStringLiteral("msg"), QStringLiteral("N")}}).mensagem,
              QStringLiteral("ANA nome do contato nao pode ficar em branco !!!"));
}

class AnimaisCliente : public FiltroCadastroClientes {
protected:
    // Runs the customer fixture first and repeats the check, because a return inside that function
    // does not leave this one.
    void SetUp() override {
        FiltroCadastroClientes::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesPet(), "petanimal"));
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesPet(), "petespecie"));
        banco().executa(QStringLiteral("delete from petanimal"));
        banco().executa(QStringLiteral("delete from petespecie"));
        // Two animals of the same customer with ids 1 and 2 and codes 10 and 11; the tests below
        // rely on these numbers for collisions.
        banco().executa(QStringLiteral("insert into petanimal (id_animal,id_cliente,nome,sexo,codigo) values"
                                       " (1,5,'REX','M','10'),(2,5,'MIA','F','11')"));
    }
    // The record number is read back by name, so the tests do not depend on where the server's
    // numbering starts.
    qint64 recnoAnimal(const char* nome) {
        return um(QStringLiteral("select recno from petanimal where nome='") + QString::fromLatin1(nome) + u'\'').toLongLong();
    }
    LinhaCliente animal(const char* nome, const char* sexo, const char* codigo) {
        return {{QStringLiteral("nome"), QString::fromLatin1(nome)}, {QStringLiteral("sexo"), QString::fromLatin1(sexo)},
                {QStringLiteral("codigo"), QString::fromLatin1(codigo)}};
    }
};

TEST_F(AnimaisCliente, SaveRulesOfAnAnimal) {
    Conexao& c = proceda().ZelvarRede;
    const struct {
        const char* caso;
        LinhaCliente linha;
        // Zero stands for an animal not yet saved. For an existing one, its own record number lets
        // it keep its code: REX may keep 10, while MIA may not take it.
        qint64 recno;
        const char* recusa;  // the column or control refused; empty: accepted
    } casos[] = {
        {"sexo x", animal("BOB", "x", ""), 0, "sexo"},
        {"fêmea castrada", animal("BOB", "f", ""), 0, ""},
        {"macho castrado", animal("BOB", "m", ""), 0, ""},
        {"sem nome", animal("", "M", ""), 0, "nome"},
        {"código de outro", animal("BOB", "M", "10"), 0, "codigo"},
        {"código de outro ao alterar", animal("MIA", "F", "10"), recnoAnimal("MIA"), "codigo"},
        {"o próprio código", animal("REX", "M", "10"), recnoAnimal("REX"), ""},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        const RecusaCliente r = ConfereAnimal(c, k.linha, k.recno, false);
        EXPECT_EQ(r.recusado, *k.recusa != 0);
        // A refusal can point to a column or to a control on the screen; the control is compared
        // when no column is given.
        EXPECT_EQ(r.coluna.isEmpty() ? r.controle : r.coluna, QString::fromLatin1(k.recusa));
    }
    // With species registered, an unknown one is refused.
    banco().executa(QStringLiteral("insert into petespecie (descricao) values ('CANINO')"));
    LinhaCliente l = animal("BOB", "M", "");
    // The cases above carried no species and ran with an empty species table. Now that CANINO is
    // registered, FELINO has to be refused.
    l.insert(QStringLiteral("especie"), QStringLiteral("FELINO"));
    EXPECT_TRUE(ConfereAnimal(c, l, 0, false).recusado);
    l.insert(QStringLiteral("especie"), QStringLiteral("CANINO"));
    EXPECT_FALSE(ConfereAnimal(c, l, 0, false).recusado);
}

TEST_F(AnimaisCliente, CancelledNewAnimalLeavesTheNextEditAnUpdate) {
    Consulta q(&proceda().ZelvarRede);
    q.setSql(QStringLiteral("select * from petanimal where id_cliente=5 order by nome"));
    ASSERT_TRUE(q.abre());
    // Opens a new record and gives it up. If the query still counted as inserting afterwards,
    // saving the change to REX would add a third animal; the count of two below rules that out.
    q.anexa();
    q.campo(u"nome").define(QStringLiteral("NOVO"));
    q.cancela();
    ASSERT_TRUE(q.localiza(QStringLiteral("nome"), QStringLiteral("REX")));
    q.edita();
    q.campo(u"chip").define(QStringLiteral("985"));
    const AnimalGravado g = GravaAnimal(q);
    ASSERT_TRUE(g.gravado) << g.erro.toStdString();
    // Saving returns the record it wrote, which has to be the row that was edited.
    EXPECT_EQ(g.recno, recnoAnimal("REX"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from petanimal")), QStringLiteral("2"));
    EXPECT_EQ(um(QStringLiteral("select chip from petanimal where nome='REX'")), QStringLiteral("985"));

    // A new animal whose proposed number was taken gets the next one.
    q.cancela();
    q.anexa();
    q.campo(u"nome").define(QStringLiteral("TOM"));
    q.campo(u"sexo").define(QStringLiteral("M"));
    // Number 2 already belongs to MIA, so saving has to pick another. Ids 1 and 2 are taken and
    // the animal is stored with 3.
    q.campo(u"id_animal").defineInteiro(2);
    q.campo(u"id_cliente").defineInteiro(5);
    const AnimalGravado n = GravaAnimal(q);
    ASSERT_TRUE(n.gravado) << n.erro.toStdString();
    EXPECT_EQ(um(QStringLiteral("select id_animal from petanimal where nome='TOM'")), QStringLiteral("3"));
}

TEST_F(AnimaisCliente, AgeOfADeadAnimalCountsToItsDeath) {
    // From birth to death is three years, from birth to "today" almost twelve, far enough apart
    // for the two ages to read differently.
    const QDate nascimento(2015, 1, 1), morte(2018, 1, 1), hoje(2026, 12, 12);
    EXPECT_EQ(IdadeAnimal(nascimento, morte, hoje), IdadeTexto(nascimento, morte));
    EXPECT_EQ(IdadeAnimal(nascimento, QDate(), hoje), IdadeTexto(nascimento, hoje));
    // Without this check the two comparisons above would also pass if the date of death were
    // ignored on both sides or the texts came back empty.
    EXPECT_NE(IdadeAnimal(nascimento, morte, hoje), IdadeAnimal(nascimento, QDate(), hoje));
    // Without a date of birth there is no age, even when the date of death is known.
    EXPECT_EQ(IdadeAnimal(QDate(), morte, hoje), QString());
}

}  // namespace
