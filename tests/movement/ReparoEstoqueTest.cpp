// The steps of the full recount that are not sums: the data repair (line
// types, register rows, counters), the orphan-line and serial checks, and
// the fuel tanks.

#include "AmbienteMovimento.h"
#include "movement/ContagemEstoque.h"
#include "movement/ReparoEstoque.h"
#include "schema/EsquemaCombustivel.h"

namespace {

// Runs the repair steps of the stock recount against a test database and checks the rows they
// leave behind. SetUp adds the tables these tests need to the base fixture's, empties the
// registers and puts one known counter row in place. A test then inserts damaged or incomplete
// rows with sql(), calls one repair routine with the silent callback mudo, and reads the result
// back through valor(), banco() or the log helpers. The routines share nothing with the tests
// except the database, so the inserts must come before the call. The last two tests go further, to
// the full recount and to the fuel tanks.
class ReparoTeste : public AmbienteMovimento {
protected:
    // The base SetUp has to run first because the statements below need its connection. A skip or
    // fatal failure there does not leave this function by itself, hence the explicit return;
    // without it the loop would go on to run SQL with no usable database.
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The declaration lists are held by pointer, so building the table copies no list. An
        // ASSERT in SetUp leaves the function at the first declaration that fails, and the
        // streamed key tells which one it was.
        for (const auto& [lista, chave] : std::initializer_list<std::pair<const std::vector<DeclaracaoTabela>*, const char*>>{
                 {&DeclaracoesProdutos(), "grupo"}, {&DeclaracoesProdutos(), "subgrupo"}, {&DeclaracoesProdutos(), "unidade"},
                 {&DeclaracoesUsuarios(), "funcao"}, {&DeclaracoesUsuarios(), "vendedor"},
                 {&DeclaracoesUsuarios(), "empresa"}, {&DeclaracoesGrades(), "seriecp"}, {&DeclaracoesGrades(), "serievn"},
                 {&DeclaracoesGrades(), "serie"}, {&DeclaracoesGrades(), "saldohst"}, {&DeclaracoesMovimento(), "movihst"},
                 {&DeclaracoesMovimento(), "dethst"}})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave))) << chave;
        // Rows already present would spoil the exact lists compared later, such as the two groups
        // expected in grupo or the two companies in empresa.
        for (const char* t : {"grupo", "subgrupo", "unidade", "funcao", "empresa", "contador"})
            sql(QStringLiteral("delete from ") + QLatin1String(t));
        // Both counters start at 7, a value no test expects, so a counter the repair left alone
        // cannot pass for one set to 123 or emptied.
        sql(QStringLiteral("insert into contador (venda,os) values (7,7)"));
    }
    const AvisoContagem mudo = [](const QString&) {};
};

}  // namespace

// Checks that the single contador row takes the highest number over both companies, while each
// empresa row takes the highest of its own company.
TEST_F(ReparoTeste, CountersComeFromTheHighestStoredNumber) {
    sql(QStringLiteral("insert into empresa (descricao) values ('LOJA'),('FILIAL')"));
    // The highest number goes in first, so taking the last row inserted would give 77, and for
    // LOJA alone 45. The right answers are 123 overall, 123 for LOJA and 77 for FILIAL.
    sql(QStringLiteral("insert into venda (empresa,numero,tipo) values ('LOJA','VN-000123','1'),('LOJA','VN-000045','1'),"
                       "('FILIAL','VN-000077','1')"));
    EXPECT_EQ(AjustarDados(mudo), 0);
    // The counter columns are numbers: "000123" is stored as 123.
    EXPECT_EQ(valor(QStringLiteral("select venda from contador")), QStringLiteral("123"));
    // No service order at all: the counter is emptied.
    EXPECT_EQ(valor(QStringLiteral("select coalesce(os,0) from contador")), QStringLiteral("0"));
    // In MySQL concat gives null as soon as one argument is null, so these strings also prove that
    // NumeroOrdemServico holds a real 0. The contador check above is looser: its coalesce accepts
    // null as well.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(descricao,'|',numerovenda,'|',NumeroOrdemServico) from empresa "
                                              "order by descricao")),
              (QStringList{QStringLiteral("FILIAL|77|0"), QStringLiteral("LOJA|123|0")}));
}

// Covers two repairs made by one AjustarDados call: lines copy type and date from their header,
// and values used in products or people get a row in their register table.
TEST_F(ReparoTeste, LinesTakeTheirHeadersTypeAndEveryValueInUseGetsItsRegisterRow) {
    sql(QStringLiteral("insert into venda (empresa,numero,tipo,data) values ('LOJA','PD-1','6','2024-05-02')"));
    // Neither line has a date. Line A has a type that differs from its header's 6 and must change;
    // line B is marked R, which must survive although its date is still filled in.
    sql(QStringLiteral("insert into vendadet (empresa,numero,tipo,codigo) values ('LOJA','PD-1','1','A'),('LOJA','PD-1','R','B')"));
    int n = 0;
    // Four products X1 to X4: a group used twice must be registered once, a blank group not at
    // all, and TINTAS, registered just below, must not be doubled.
    for (const char* g : {"FERRAGENS", "FERRAGENS", "", "TINTAS"})
        sql(QStringLiteral("insert into estoque (empresa,codigo,grupo) values ('LOJA','X%1','%2')").arg(++n).arg(QLatin1String(g)));
    sql(QStringLiteral("insert into grupo (descricao) values ('TINTAS')"));
    // The doubled quote is SQL escaping, so the stored value has one apostrophe. The repair reads
    // it back unescaped and must escape it again if it puts the text in a statement of its own.
    sql(QStringLiteral("insert into vendedor (nome,tipo) values ('Ana','Caixa d''água'),('Bia','Caixa d''água')"));
    EXPECT_EQ(AjustarDados(mudo), 0);
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(codigo,'|',tipo,'|',data) from vendadet order by codigo")),
              (QStringList{QStringLiteral("A|6|2024-05-02"), QStringLiteral("B|R|2024-05-02")}));
    EXPECT_EQ(banco().consulta(QStringLiteral("select descricao from grupo order by descricao")),
              (QStringList{QStringLiteral("FERRAGENS"), QStringLiteral("TINTAS")}));
    // Once, although two people have it; before, its quote kept it out.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from funcao where descricao='Caixa d''água'")), QStringLiteral("1"));
}

// One ContagemEstoqueAntiga call must remove lines without a header, rebuild the serial table from
// purchases and sales, and fill in the tax codes. The cases use separate rows, so they do not
// disturb one another.
TEST_F(ReparoTeste, FragmentsAreLoggedDeletedAndCountedSerialsAndTaxFlagsRebuilt) {
    // The header with a blank number is deleted too, but it does not enter the lost count:
    // perdidos is 2, for the lines of VN-9 and VN-8 alone.
    sql(QStringLiteral("insert into venda (empresa,numero,tipo) values ('LOJA','VN-1','1'),('LOJA','','1')"));
    sql(QStringLiteral("insert into vendadet (empresa,numero,tipo,codigo,qtde,precovenda) values "
                       "('LOJA','VN-1','1','A',1,5),('LOJA','VN-9','1','B',2,1234.5),('','VN-8','1','C',1,1)"));
    // The three rows separate the two reasons for writing 000: T1 has a blank code but charges the
    // tax, T2 has a null code. T3 has a blank code and no charge, so it stays blank.
    sql(QStringLiteral("insert into estoque (empresa,codigo,cobraricms,tributaria) values ('LOJA','T1','T',''),"
                       "('LOJA','T2','F',null),('LOJA','T3','F','')"));
    // S1 is bought twice and S2 once, and the next insert sells one of each. That leaves 2 - 1 = 1
    // piece of S1 and 1 - 1 = 0 of S2; the piece left carries the number CP-1, not CP-2.
    sql(QStringLiteral("insert into seriecp (empresa,codigo,codigobarra,numero) values ('LOJA','A','S1','CP-1'),"
                       "('LOJA','A','S1','CP-2'),('LOJA','A','S2','CP-1')"));
    sql(QStringLiteral("insert into serievn (empresa,codigo,codigobarra) values ('LOJA','A','S1'),('LOJA','A','S2')"));
    // A serial with no purchase behind it. It must be gone afterwards, which shows that the table
    // is rebuilt and not merely added to.
    sql(QStringLiteral("insert into serie (empresa,codigo,codigobarra) values ('LOJA','A','VELHA')"));
    const VerificacaoContagem v = ContagemEstoqueAntiga(mudo);
    EXPECT_EQ(v.falhas, 0);
    EXPECT_EQ(v.perdidos, 2);
    EXPECT_EQ(banco().consulta(QStringLiteral("select codigo from vendadet")), QStringList{QStringLiteral("A")});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where numero=''")), QStringLiteral("0"));
    const QStringList fragmentos = detalhesLog().filter(QStringLiteral("Cod:"));
    // Fatal on purpose: the checks below index the list, and reading past its end would bring the
    // test program down instead of failing one test.
    ASSERT_EQ(fragmentos.size(), 2);
    EXPECT_TRUE(fragmentos[0].contains(QStringLiteral("Cod:B  Empresa:LOJA   Numero:VN-9  Qtde:2  Valor Unitario:1.234,500000")))
        << fragmentos[0].toStdString();
    // With a blank company the log text leaves out the whole Empresa part, so Numero follows the
    // code directly.
    EXPECT_TRUE(fragmentos[1].contains(QStringLiteral("Cod:C   Numero:VN-8"))) << fragmentos[1].toStdString();
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("fragmento")));
    // Bought twice and sold once: one row; bought once and sold once: none.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(codigobarra,'|',numero) from serie")),
              QStringList{QStringLiteral("S1|CP-1")});
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(codigo,'|',coalesce(tributaria,'null')) from estoque "
                                              "where codigo like 'T%' order by codigo")),
              (QStringList{QStringLiteral("T1|000"), QStringLiteral("T2|000"), QStringLiteral("T3|")}));
}

// Three outcomes can be told apart by the final balance: 50 if nothing was recounted, -3 if the
// orphan line still counted as an exit, and 0 if it was removed before the sums.
TEST_F(ReparoTeste, TheFullRecountReportsItsLostRecords) {
    sql(QStringLiteral("insert into estoque (empresa,codigo,unidade,saldo,tipoproduto) values ('LOJA','P1','UN',50,'Produto')"));
    sql(QStringLiteral("insert into vendadet (empresa,numero,tipo,codigo,qtde,unidade,data) values "
                       "('LOJA','VN-9','1','P1',3,'UN',curdate())"));
    const ResultadoContagem r = ContagemCompleta(false, mudo);
    EXPECT_EQ(r.perdidos, 1);
    // Only the start of the text is compared, because the duration at its end changes from run to
    // run.
    EXPECT_TRUE(r.texto.startsWith(QStringLiteral("ANA, foram detectados registros perdidos em seus arquivos, estes registros "
                                                  "foram colocados no arquivo de Log, Qtde=1 !!! Duração da Contagem = ")))
        << r.texto.toStdString();
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 0);
}

// Follows litres from the movement lines into the tanks, and from the tanks into the balance of
// the product each one holds.
TEST_F(ReparoTeste, TankOccupationsGoToTheirProductsAndABlankCodeChangesNothing) {
    for (const DeclaracaoTabela& d : DeclaracoesCombustivel()) ASSERT_TRUE(ExecutaDeclaracao(d)) << d.tabela.toStdString();
    sql(QStringLiteral("insert into estoque (empresa,codigo,saldo) values ('LOJA','GAS',10),('LOJA','DIE',10)"));
    // T1 starts with a wrong occupation of 999 that must be replaced, not added to. T2 names no
    // product, so its litres must reach neither GAS nor DIE.
    sql(QStringLiteral("insert into tanque (nome,empresa,codigo,ocupacao) values ('T1','LOJA','GAS',999),('T2','LOJA','',5)"));
    // Just M1 gets a header row. The lines of M2 and M3 have none and still count, as the results
    // 700 and 40 show.
    sql(QStringLiteral("insert into moviment (empresa,numero,tanque,tipo) values ('LOJA','M1','T1',2)"));
    // 1000 litres in, 300 out of T1; 40 in T2 (no product).
    sql(QStringLiteral("insert into movdet (empresa,numero,tanque,tipo,totallitros,total) values "
                       "('LOJA','M1','T1',2,1000,0),('LOJA','M2','T1',1,300,0),('LOJA','M3','T2',2,40,0)"));
    EXPECT_EQ(ContagemFuvela(QStringLiteral("estoque"), mudo), 0);
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(nome,'|',round(ocupacao)) from tanque order by nome")),
              (QStringList{QStringLiteral("T1|700"), QStringLiteral("T2|40")}));
    // The tank's 700 litres are added to the 10 already stored, so running the routine twice on
    // the same balance would not give the same answer as running it once.
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("GAS")), 710);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("DIE")), 10);
}
