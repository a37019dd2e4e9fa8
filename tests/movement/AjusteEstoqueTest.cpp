// The stock adjustment on the test server: posting the list as documents in
// one unit, the variants, the refusals, a workstation killed mid-posting,
// and the scan, capture and counted-file ways of filling the list.

#include "AmbienteMovimento.h"
#include "support/FilhoMorto.h"
#include "movement/AjusteEstoque.h"
#include "platform/sys/Caminhos.h"
#include "schema/EsquemaConfiguracao.h"
#include "schema/EsquemaMaquina.h"
#include "schema/Esquemas.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The tables the adjustment touches, on the connections of the global state.
void PreparaTabelasAjuste(Conexao& rede) {
    // The tables come from the program's own declarations, found by list and key. EXPECT reports
    // one that fails and still tries the rest.
    for (const auto& [lista, chave] : std::initializer_list<std::pair<const std::vector<DeclaracaoTabela>*, const char*>>{
             {&DeclaracoesGrades(), "grade"}, {&DeclaracoesProdutos(), "estoquereferencia"},
             {&DeclaracoesClientes(), "fornec"}, {&DeclaracoesUsuarios(), "vendedor"},
             {&DeclaracoesConfiguracao(), "configgeral"}})
        EXPECT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave)));
    // The list's name ends in the machine number. The machine schema has to be registered before
    // its declaration can be run by key on the next lines.
    TabelaAjuste = QStringLiteral("ajuste") + NumeroMaquina;
    RegistraEsquemaMaquina();
    ExecutaDeclaracaoRegistrada(QStringLiteral("loc\\ajuste"));
    // The variant distributions use a second database, named after the test one plus tmp. "like"
    // copies the columns of grademovimento without its rows, so that table must exist by now.
    rede.executa(QStringLiteral("create database if not exists ") + rede.banco() + QStringLiteral("tmp"));
    rede.executa(QStringLiteral("create table if not exists ") + TabelaGradeAjuste() + QStringLiteral(" like grademovimento"));
}

// The fixture adds the adjustment's tables to the movement environment, along with helpers that
// plant products, list lines and variants and read back what a posting wrote. Tests fill the list
// by hand or through the scan, count and capture functions, then compare the stored rows.
class AjusteTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaTabelasAjuste(rede());
    }
    void TearDown() override {
        // The second database is dropped before the base tears down, while its name and connection
        // can still be used. A setup that never got ready has nothing to drop.
        if (preparado()) sql(QStringLiteral("drop database if exists ") + banco().nome() + QStringLiteral("tmp"));
        AmbienteMovimento::TearDown();
    }

public:
    using AmbienteMovimento::sql;
    // Every product costs 4 and sells at 10, with entry nature 1102 and exit nature 5102; the
    // totals expected below rest on these. The recno returned is what variante needs to tie a
    // variant to its product.
    QString item(const QString& codigo, double saldo, const QString& empresa = QStringLiteral("LOJA"),
                 const QString& fabrica = QString()) {
        sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,saldo,tipoproduto,precocompra,precovenda,"
                           "naturezaentrada,natureza,tributaria,unidade,codigofornecedor,ativo) values "
                           "('%1','%2','P %2',%3,'Produto',4,10,'1102','5102','F','UN','%4','S')")
                .arg(empresa, codigo, QString::number(saldo), fabrica));
        // The company is part of the search because the same code can exist in more than one.
        return valor(QStringLiteral("select recno from estoque where codigo='%1' and empresa='%2'").arg(codigo, empresa));
    }
    // The difference is stored as desired minus current, so 7 against 2 gives 5 and 6 against 10
    // gives -4. The current balance is the one passed in, not read from estoque, so callers keep
    // it equal to the product's.
    void linha(const QString& codigo, double desejado, double atual, const QString& empresa = QStringLiteral("LOJA")) {
        sql(QStringLiteral("insert into %1 (codigo,descricao,saldodesejado,saldoatual,saldodiferenca,unidade,empresa) "
                           "values ('%2','P %2',%3,%4,%5,'UN','%6')")
                .arg(TabelaAjuste, codigo, QString::number(desejado), QString::number(atual),
                     QString::number(desejado - atual), empresa));
    }
    // A variant of the product with a balance made of one entry or exit row.
    QString variante(const QString& recnoProduto, qint64 saldoVariante, const QString& barra = QString()) {
        sql(QStringLiteral("insert into grade (id_estoque,codigofornecedor) values (%1,'%2')").arg(recnoProduto, barra));
        // The highest recno is the row just inserted, as nothing else writes variants at this
        // point.
        const QString id = valor(QStringLiteral("select max(recno) from grade"));
        // The sign goes into the type and the quantity stays positive: 3 becomes type 4 with 3, -2
        // becomes type 5 with 2, and 0 writes no row. The number X marks these rows as set-up,
        // which the killed-workstation test relies on when it clears the others.
        if (saldoVariante != 0)
            sql(QStringLiteral("insert into grademovimento (id_grade,tipo,qtde,empresa,numero) values (%1,'%2',%3,'LOJA','X')")
                    .arg(id, saldoVariante > 0 ? QStringLiteral("4") : QStringLiteral("5"),
                         QString::number(std::abs(saldoVariante))));
        return id;
    }
    qint64 saldoVariante(const QString& id) {
        return qint64(
        valor(QStringLiteral("select coalesce(sum(if(locate(tipo,'0158AP6MU')>0,-qtde,qtde)),0) from grademovimento "
                                    "where id_grade=") + id)
            .toDouble());
    }
    // Rows as text, numbers without their trailing zeros ("40.0000" → "40").
    QStringList linhas(const QString& consulta) {
        QStringList l = banco().consulta(consulta);
        // The first alternative drops a fraction made only of zeros, the second the zeros after
        // the last useful digit, so 40.0000|2.5000 becomes 40|2.5. The lookahead keeps each match
        // at the end of a field, and the group that did not match is replaced by nothing.
        static const QRegularExpression zeros(QStringLiteral("(\\d)\\.0+(?=\\||$)|(\\.\\d*?[1-9])0+(?=\\||$)"));
        for (QString& t : l) t.replace(zeros, QStringLiteral("\\1\\2"));
        return l;
    }
    int linhasLista() { return valor(QStringLiteral("select count(*) from ") + TabelaAjuste).toInt(); }
    // Everything a posting writes, as text.
    QString foto() {
        // Comparing this text before and after shows whether a posting left any trace. The order
        // by recno keeps it stable. The list and the distributions are not in it, so tests check
        // those apart.
        QStringList partes;
        for (const char* consulta :
             {"select concat_ws('|',numero,tipo,empresa,cliente,total) from venda order by recno",
              "select concat_ws('|',numero,tipo,codigo,qtde,precovenda,total,natureza) from vendadet order by recno",
              "select concat_ws('|',codigo,empresa,saldo) from estoque order by recno",
              "select concat_ws('|',numero,tipo,id_grade,qtde) from grademovimento order by recno"})
            partes << banco().consulta(QString::fromLatin1(consulta)).join(u';');
        return partes.join(u'\n');
    }
};

}  // namespace

TEST_F(AjusteTeste, TheListBecomesAnInternalEntryAndExitAndEmpties) {
    item(QStringLiteral("P1"), 2);
    item(QStringLiteral("P2"), 10);
    item(QStringLiteral("P3"), 7);
    linha(QStringLiteral("P1"), 7, 2);   // 5 more
    linha(QStringLiteral("P2"), 6, 10);  // 4 fewer
    linha(QStringLiteral("P3"), 7, 7);   // no difference
    const ResultadoAjuste r = LancaAjusteEstoque(QStringLiteral("LOJA"));
    ASSERT_TRUE(r.gravado) << r.erro.toStdString();
    EXPECT_TRUE(r.entrada.startsWith(u"EI-"));
    EXPECT_TRUE(r.saida.startsWith(u"SI-"));
    // The order by recno shows the entry written before the exit. Its total is 5 × 4 = 20, the
    // exit's is 4 × 10 = 40, and P3, without a difference, adds to neither.
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',tipo,cliente,vendedor,operador,total) from venda order by recno")),
              (QStringList{QStringLiteral("4|AJUSTE DE ESTOQUE|ZELVAR|ANA|20"), QStringLiteral("5|AJUSTE DE ESTOQUE|ZELVAR|ANA|40")}));
    // Entries at the purchase price and entry nature, exits at the sale price.
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',tipo,codigo,qtde+0,precovenda+0,total+0,natureza) from vendadet "
                                              "order by recno")),
              (QStringList{QStringLiteral("4|P1|5|4|20|1102"), QStringLiteral("5|P2|4|10|40|5102")}));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 7);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P2")), 6);
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P3")), 7);
    EXPECT_EQ(linhasLista(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from cliente where fantasia='AJUSTE DE ESTOQUE'")), QStringLiteral("1"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Ajuste de Estoque Realizado com Sucesso")));
    // The partners are not doubled by a second posting.
    linha(QStringLiteral("P3"), 8, 7);
    // P3 goes from 7 to 8, a real difference, so this posting needs the adjustment's partner again
    // and must find the one already stored.
    ASSERT_TRUE(LancaAjusteEstoque(QStringLiteral("LOJA")).gravado);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from fornec where fantasia='AJUSTE DE ESTOQUE'")), QStringLiteral("1"));
}

// Line totals are quantity times price rounded once, half up, to the four
// places the column keeps, and the document's total is their exact sum: forty
// lines of 0,10 make 4,00, and 1,5 × 0,0003 makes 0,0005 however the double
// product falls.
TEST_F(AjusteTeste, LineTotalsAndTheirSumAreMoney) {
    for (int i = 0; i < 40; ++i) {
        // Forty separate products give forty lines in one document. As 0.1 has no exact binary
        // form, a running sum of doubles could drift from 4.
        const QString codigo = QStringLiteral("C%1").arg(i);
        item(codigo, 0);
        sql(QStringLiteral("update estoque set precocompra=0.1 where codigo='%1'").arg(codigo));
        linha(codigo, 1, 0);
    }
    ASSERT_TRUE(LancaAjusteEstoque(QStringLiteral("LOJA")).gravado);
    EXPECT_EQ(valor(QStringLiteral("select total from venda where tipo='4'")), QStringLiteral("4.0000"));
    // The first document is removed so that the total read by type below can only be the second
    // one's. The detail lines may stay, since the check on them goes by code.
    sql(QStringLiteral("delete from venda"));
    item(QStringLiteral("M"), 0);
    sql(QStringLiteral("update estoque set precocompra=0.0003 where codigo='M'"));
    // The product is 0.00045, halfway between two values of four places; rounding half up gives
    // 0.0005, while a double just under the half would round to 0.0004.
    linha(QStringLiteral("M"), 1.5, 0);
    ASSERT_TRUE(LancaAjusteEstoque(QStringLiteral("LOJA")).gravado);
    EXPECT_EQ(valor(QStringLiteral("select total from vendadet where codigo='M'")), QStringLiteral("0.0005"));
    EXPECT_EQ(valor(QStringLiteral("select total from venda where tipo='4'")), QStringLiteral("0.0005"));
}

// A product no movement ever reached keeps no balance at all (the first
// start's sample product, a product of an import): the adjustment brings it
// to the balance asked as from zero, up or down, instead of leaving it empty
// under the message that says the balances were adjusted.
TEST_F(AjusteTeste, AProductWithoutABalanceEndsAtTheDesiredOne) {
    // One case rises and the other falls, so a single posting covers both the entry and the exit
    // path.
    const struct {
        const char* codigo;
        double desejado;
        const char* saldo;
    } casos[] = {{"N1", 5, "5"}, {"N2", -2, "-2"}};
    for (const auto& c : casos) {
        item(QString::fromLatin1(c.codigo), 0);
        // The helper takes a number and cannot write null, so the balance is emptied afterwards.
        sql(QStringLiteral("update estoque set saldo=null where codigo='%1'").arg(QLatin1String(c.codigo)));
        linha(QString::fromLatin1(c.codigo), c.desejado, 0);
    }
    const ResultadoAjuste r = LancaAjusteEstoque(QStringLiteral("LOJA"));
    ASSERT_TRUE(r.gravado) << r.erro.toStdString();
    // In SQL null plus 5 is still null, so a plain addition would leave the balance empty. The
    // word vazio makes that visible in the failure text.
    for (const auto& c : casos)
        EXPECT_EQ(valor(QStringLiteral("select coalesce(concat(round(saldo)),'vazio') from estoque where codigo='%1'")
                            .arg(QLatin1String(c.codigo))),
                  QString::fromLatin1(c.saldo))
            << c.codigo;
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("o saldo dos produtos foram ajustados")));
}

// gravado means that the posting went through, not that a document exists: with 3 asked and 3 in
// stock nothing is written, yet the list is used up and success is announced.
TEST_F(AjusteTeste, AListWithoutDifferencesWritesNoDocumentAndEmpties) {
    item(QStringLiteral("P1"), 3);
    linha(QStringLiteral("P1"), 3, 3);
    const ResultadoAjuste r = LancaAjusteEstoque(QStringLiteral("LOJA"));
    EXPECT_TRUE(r.gravado);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_EQ(linhasLista(), 0);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Realizado com Sucesso")));
}

TEST_F(AjusteTeste, AZeroDesiredRowEmptiesEveryVariant) {
    const QString p = item(QStringLiteral("P1"), 1);
    // The three variants cover a surplus, a shortage and an empty one, and their 3 - 2 + 0 matches
    // the product's balance of 1.
    const QString v3 = variante(p, 3), vm2 = variante(p, -2), v0 = variante(p, 0);
    linha(QStringLiteral("P1"), 0, 1);
    const ResultadoAjuste r = LancaAjusteEstoque(QStringLiteral("LOJA"));
    ASSERT_TRUE(r.gravado) << r.erro.toStdString();
    ASSERT_EQ(r.gradeSaida.size(), 1);
    ASSERT_EQ(r.gradeEntrada.size(), 1);
    EXPECT_TRUE(r.gradeSaida.first().startsWith(u"GS-"));
    EXPECT_TRUE(r.gradeEntrada.first().startsWith(u"GE-"));
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',g.tipo,g.id_grade,g.qtde+0,d.tipo,d.qtde+0) from "
                                              "grademovimento g join vendadet d on d.recno=g.id_vendadet order by g.recno")),
              (QStringList{QStringLiteral("M|") + v3 + QStringLiteral("|3|M|3"), QStringLiteral("I|") + vm2 + QStringLiteral("|2|I|2")}));
    for (const QString& id : {v3, vm2, v0}) EXPECT_EQ(saldoVariante(id), 0) << id.toStdString();
    // The difference still gives its exit line, and the grid documents leave
    // the product's balance alone.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where tipo='5'")), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 0);
}

TEST_F(AjusteTeste, CapturedDistributionsMoveOnlyTheVariantsThatDiffer) {
    const QString p = item(QStringLiteral("P1"), 2);
    // The wanted balances below are 4, 1 and 2, so the first variant gains 3, the second stays and
    // the third loses 2.
    const QString a = variante(p, 1), b = variante(p, 1), c = variante(p, 4);
    linha(QStringLiteral("P1"), 9, 2);
    // The quantity is the balance wanted for the variant, not the amount to move, and the row is
    // tied to its line by the product code. These add up to 7 while the line asks for 9; the
    // posting goes through without requiring the two to agree.
    for (const auto& [id, qtde] : {std::pair{a, 4}, std::pair{b, 1}, std::pair{c, 2}})
        sql(QStringLiteral("insert into %1 (empresa,numero,maquina,codigo,id_vendadet,id_grade,tipo,qtde) values "
                           "('LOJA','P1','a3','P1','P1',%2,'4',%3)")
                .arg(TabelaGradeAjuste(), id, QString::number(qtde)));
    const ResultadoAjuste r = LancaAjusteEstoque(QStringLiteral("LOJA"));
    ASSERT_TRUE(r.gravado) << r.erro.toStdString();
    EXPECT_EQ(saldoVariante(a), 4);
    EXPECT_EQ(saldoVariante(b), 1);
    EXPECT_EQ(saldoVariante(c), 2);
    // The equal variant gave no row; the distribution is used up.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from grademovimento where id_grade=") + b), QStringLiteral("1"));
    // A distribution left behind would be applied again by the next posting of the same product.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ") + TabelaGradeAjuste()), QStringLiteral("0"));
}

// Two kinds of failure are covered: a list refused for its content, and a statement that fails
// once the posting is under way. Both must leave the documents, the balances and the list as they
// were.
TEST_F(AjusteTeste, BadListsAndFailuresWriteNothingAndKeepTheList) {
    item(QStringLiteral("P1"), 2);
    item(QStringLiteral("P2"), 5);
    const QString antes = foto();
    // An exit row without a company would lower the code in every company.
    linha(QStringLiteral("P1"), 7, 2);
    // The first line is good and only the second lacks its company, so the unchanged picture below
    // shows that one bad line stops the whole list.
    linha(QStringLiteral("P2"), 1, 5, QString());
    ResultadoAjuste r = LancaAjusteEstoque(QStringLiteral("LOJA"));
    EXPECT_FALSE(r.gravado);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("o ítem [P2] da lista está sem empresa")));
    EXPECT_EQ(foto(), antes);
    EXPECT_EQ(linhasLista(), 2);

    // A statement failing half-way (the variant rows cannot be written) takes
    // the documents and balances already written with it.
    sql(QStringLiteral("update ") + TabelaAjuste + QStringLiteral(" set empresa='LOJA'"));
    // The lines have a company now, so the posting gets past that refusal. Without this column the
    // variant movement of P3 cannot be inserted.
    sql(QStringLiteral("alter table grademovimento drop column maquina"));
    // The helper does not name the dropped column, so it can still plant this variant; asking 0
    // for P3 then forces the posting to write a variant row.
    variante(item(QStringLiteral("P3"), 3), 3);
    linha(QStringLiteral("P3"), 0, 3);
    const QString antes2 = foto();
    // The messages of the first refusal are cleared, so the checks below see only those of this
    // attempt.
    apresentador_.limpa();
    r = LancaAjusteEstoque(QStringLiteral("LOJA"));
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(foto(), antes2);
    EXPECT_EQ(linhasLista(), 3);
    // A depth of 0 shows that the failed unit was closed; a transaction left open would swallow
    // the writes that follow on this connection.
    EXPECT_EQ(rede().profundidadeTransacao(), 0);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("nada foi gravado")));
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("Sucesso")));
    EXPECT_TRUE(detalhesLog().filter(QStringLiteral("Não concluído, nada foi gravado")).size() == 1);
}

// ---- a workstation killed mid-posting: this binary run again as a child -----------------

// The child's part: posts the list of the database named in the environment
// and, at the statement numbered in the environment, says so and waits to be
// killed.
TEST(AjusteFilho, DISABLED_LancaAteSerMorto) {
    // The DISABLED prefix keeps this test out of ordinary runs. Should someone run it by hand
    // without the database name, it returns at once.
    const QString nome = qEnvironmentVariable("ZELVAR_AJUSTE_BANCO");
    if (nome.isEmpty()) return;
    // The child has no fixture, so it builds the global state itself. The machine number and list
    // name must match the parent's a3 and ajustea3, or it would post another list.
    TFormProceda proceda;
    FormProceda = &proceda;
    ApresentadorRoteirizado apresentador;
    ApontaServidorTeste({&proceda.ZelvarRede, &proceda.ZelvarLocal, &proceda.Tmp}, nome);
    ASSERT_TRUE(proceda.ZelvarRede.conecta());
    UsuarioLogado = QStringLiteral("BIA");
    NumeroMaquina = QStringLiteral("a3");
    TabelaAjuste = QStringLiteral("ajustea3");
    DataHoje = QDate::currentDate();
    // The type lists decide which movements add to or take from stock, and the settings that would
    // normally carry them are not loaded here, so the defaults are put in by hand.
    ConfigGlobal.TiposSomaEstoque = TiposSomaEstoquePadrao;
    ConfigGlobal.TiposBaixaEstoque = TiposBaixaEstoquePadrao;
    ConfigGlobal.TiposSemEstoque = TiposSemEstoquePadrao;
    {
        // The guard watches the connection only inside this block. When its stop number is never
        // reached it merely counts, and that count goes out after the word feito.
        ParadaNoComando parada(proceda.ZelvarRede, qEnvironmentVariableIntValue("ZELVAR_AJUSTE_PARADA"));
        const ResultadoAjuste r = LancaAjusteEstoque(QStringLiteral("LOJA"));
        fputs(r.gravado ? QStringLiteral("feito %1\n").arg(parada.contados()).toLatin1().constData() : "recusado\n",
              stdout);
        // Output to a pipe is buffered, and the parent is waiting for this word.
        fflush(stdout);
    }
    // FormProceda points at a local object, so it is cleared before that object goes away.
    FormProceda = nullptr;
}

// The posting is run many times in a child process that is killed at different statements. After
// each run the database must match either the picture taken before or that of a complete posting;
// anything between fails one of the comparisons.
TEST_F(AjusteTeste, AWorkstationKilledMidPostingLeavesAllOrNothing) {
    const QString p = item(QStringLiteral("P1"), 2);
    item(QStringLiteral("P2"), 9);
    const QString v = variante(p, 2);
    variante(valor(QStringLiteral("select recno from estoque where codigo='P2'")), 3);
    // This refills only the list and the distribution, both used up by a complete posting. Stock
    // and documents are put back separately at the end of the loop.
    const auto prepara = [&] {
        sql(QStringLiteral("delete from ") + TabelaAjuste);
        linha(QStringLiteral("P1"), 6, 2);
        linha(QStringLiteral("P2"), 0, 9);
        sql(QStringLiteral("delete from ") + TabelaGradeAjuste());
        // The variant holds 2 and is asked to hold 6, so a complete posting has to write an entry
        // of 4 for it.
        sql(QStringLiteral("insert into %1 (empresa,numero,maquina,codigo,id_vendadet,id_grade,tipo,qtde) values "
                           "('LOJA','P1','a3','P1','P1',%2,'4',6)").arg(TabelaGradeAjuste(), v));
    };
    prepara();
    const QString antes = foto();
    // What one complete posting writes, from a copy of the same state.
    int completos = 0, vazios = 0, total = 0;
    QString depois;
    // Run 0 must come first, since the other stop points are worked out from its total. With 36
    // statements run 1 stops at 1, run 2 at 1 + 37 / 18 = 3 and run 19 at 1 + 37 = 38, beyond the
    // count, so that one finishes.
    for (int corrida = 0; corrida < 20; ++corrida) {
        // The first run goes to the end and tells how many statements the
        // unit sent; the others are killed at points spread over them and,
        // for the last one, past the commit.
        const int parada = corrida == 0 ? 1000000 : 1 + (corrida - 1) * (total + 1) / 18;
        QProcess filho;
        IniciaFilhoTeste(filho, QStringLiteral("AjusteFilho.DISABLED_LancaAteSerMorto"),
                         {{QStringLiteral("ZELVAR_AJUSTE_BANCO"), banco().nome()},
                          {QStringLiteral("ZELVAR_AJUSTE_PARADA"), QString::number(parada)}});
        ASSERT_TRUE(filho.waitForStarted());
        // pronto means the child is standing at its chosen statement and can be killed; the other
        // two words mean it ended by itself.
        QByteArray lido = LeFilhoAte(filho, {"pronto", "feito", "recusado"});
        if (lido.contains("pronto")) MataFilho(filho);
        filho.waitForFinished(60000);
        // The wait above may end in the middle of the line, so the rest is added before the count
        // is read from it.
        lido += filho.readAllStandardOutput();
        if (corrida == 0) {
            const qsizetype i = lido.indexOf("feito ");
            ASSERT_GE(i, 0) << lido.constData();
            const qsizetype fim = lido.indexOf('\n', i);
            // The 6 skips the word and its blank: in "feito 36" followed by a line break at 8, the
            // piece from 6 with length 2 is 36.
            total = lido.mid(i + 6, fim - i - 6).trimmed().toInt();
            // With very few statements the stop points would fall on the same ones and the runs
            // would prove little.
            ASSERT_GT(total, 10);
        }
        // The server rolls back a dead connection's transaction in its own time; until then its
        // locks could hold up the writes of the next run.
        EsperaTransacoesDesfeitas([&](const QString& q) { return valor(q); });
        const QString agora = foto();
        // Nothing was posted, so the two lines and the distribution must still be there for the
        // user to post again.
        if (agora == antes) {
            ++vazios;
            EXPECT_EQ(linhasLista(), 2) << corrida;
            EXPECT_EQ(valor(QStringLiteral("select count(*) from ") + TabelaGradeAjuste()), QStringLiteral("1")) << corrida;
        } else {
            ++completos;
            // The first complete run becomes the model for the later ones.
            if (depois.isEmpty()) depois = agora;
            // Every complete posting writes the same (numbers aside).
            QString semNumeros = agora, esperado = depois;
            static const QRegularExpression numero(QStringLiteral("(EI|SI|GE|GS)-[0-9/]+"));
            // replace changes the string it is called on, so it works on copies and both pictures
            // keep their numbers. Each run may draw new document numbers, hence the common N.
            EXPECT_EQ(semNumeros.replace(numero, QStringLiteral("N")), esperado.replace(numero, QStringLiteral("N"))) << corrida;
            EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 6) << corrida;
            EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P2")), 0) << corrida;
            EXPECT_EQ(saldoVariante(v), 6) << corrida;
            // Put the state back for the next run.
            for (const char* t : {"venda", "vendadet"}) sql(QStringLiteral("delete from ") + QLatin1String(t));
            // The X rows are the variants' opening balances and have to survive the reset.
            sql(QStringLiteral("delete from grademovimento where numero<>'X'"));
            sql(QStringLiteral("update estoque set saldo=if(codigo='P1',2,9) where codigo in ('P1','P2')"));
            prepara();
            // This has to stop the test: from a different starting state an untouched database
            // would be taken for a complete posting.
            ASSERT_EQ(foto(), antes);
        }
    }
    // Were every run to end the same way, half of the all-or-nothing claim would go unproved.
    EXPECT_GT(vazios, 0);
    EXPECT_GT(completos, 0);
}

// ---- filling the list -------------------------------------------------------------------

TEST_F(AjusteTeste, ScansAddOneToTheLineAndToTheVariant) {
    // The product can be reached by three readings: its code, its factory code and the barcode of
    // its variant.
    const QString p = item(QStringLiteral("P1"), 5, QStringLiteral("LOJA"), QStringLiteral("F-1"));
    const QString v = variante(p, 0, QStringLiteral("789000"));
    const QString outra = item(QStringLiteral("Q1"), 0, QStringLiteral("FILIAL"));
    variante(outra, 0, QStringLiteral("789111"));
    // A code, then the factory code, then the variant barcode twice.
    EXPECT_EQ(LeituraAjuste(QStringLiteral("P1"), QStringLiteral("LOJA")), QStringLiteral("P1"));
    EXPECT_EQ(LeituraAjuste(QStringLiteral("F-1"), QStringLiteral("LOJA")), QStringLiteral("P1"));
    EXPECT_EQ(LeituraAjuste(QStringLiteral("789000"), QStringLiteral("LOJA")), QStringLiteral("P1"));
    EXPECT_EQ(LeituraAjuste(QStringLiteral("789000"), QStringLiteral("LOJA")), QStringLiteral("P1"));
    // Four readings raise the desired balance from 5 to 9; the difference of 4 at the sale price
    // of 10 gives the value 40. They share one line instead of adding four.
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',codigo,saldoatual+0,saldodesejado+0,saldodiferenca+0,valor+0) from ") +
                               TabelaAjuste),
              QStringList{QStringLiteral("P1|5|9|4|40")});
    // Only the two barcode readings count for the variant. The code and the factory code name the
    // product without telling which variant was held.
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',id_vendadet,id_grade,qtde+0,empresa) from ") + TabelaGradeAjuste()),
              QStringList{QStringLiteral("P1|") + v + QStringLiteral("|2|LOJA")});
    // Another company's variant is refused by name; an unknown code too.
    EXPECT_TRUE(LeituraAjuste(QStringLiteral("789111"), QStringLiteral("LOJA")).isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(
        QStringLiteral("Código 789111 Foi encontrado na grade pertencente a empresa FILIAL que é diferente da selecionada")));
    EXPECT_TRUE(LeituraAjuste(QStringLiteral("NADA"), QStringLiteral("LOJA")).isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Código não encontrado !!!")));
    // The refused readings added no line.
    EXPECT_EQ(linhasLista(), 1);
}

TEST_F(AjusteTeste, TheCountedFileFillsTheListByCodeOrFactoryCode) {
    QTemporaryDir pasta;
    // The program folder is global, so it is kept here and put back at the end for the tests that
    // follow.
    const QString antes = PastaPrograma();
    DefinePastaPrograma(pasta.path());
    item(QStringLiteral("P1"), 3);
    item(QStringLiteral("P2"), 2.5, QStringLiteral("LOJA"), QStringLiteral("FAB2"));
    item(QStringLiteral("P3"), 1);
    // P3 already has a typed line asking for 4, which shows that the count adds to an existing
    // line instead of replacing it.
    linha(QStringLiteral("P3"), 4, 1);
    // Missing file first.
    EXPECT_FALSE(ImportaContagem(QStringLiteral("LOJA")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("arquivo contagem.txt não foi encontrado")));
    // The folder is made only now, after the case of the missing file.
    QDir(pasta.path()).mkpath(QStringLiteral("txt"));
    QFile f(ArquivoContagem());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each line is a code padded to 14 characters and a quantity of 6, the widths the default
    // format expects.
    const auto l = [](const QString& codigo, const QString& qtde) { return codigo.leftJustified(14, u' ') + qtde + u'\n'; };
    f.write((l(QStringLiteral("P1"), QStringLiteral("     7")) + l(QStringLiteral("FAB2"), QStringLiteral("     4")) +
             l(QStringLiteral("P3"), QStringLiteral("     2")) + l(QStringLiteral("P1"), QStringLiteral("   1,5")) +
             l(QStringLiteral("XX"), QStringLiteral("     1")) + QStringLiteral("\n"))
                .toUtf8());
    // Closing writes out the buffer; the import opens the file by itself and could otherwise find
    // it empty.
    f.close();
    apresentador_.limpa();
    // Unknown codes are reported but do not make the import fail. The values are the difference
    // times 10: P1 gets 7 - 3 = 4 and 40, and P3 gets 4 + 2 = 6, so 6 - 1 = 5 and 50.
    EXPECT_TRUE(ImportaContagem(QStringLiteral("LOJA")));
    // P1: 7 counted, then a decimal comma counting 0; FAB2 under its own
    // code, its balance's fraction counting 0; P3 grows by 2.
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',trim(codigo),saldodesejado+0,saldodiferenca+0,valor+0) from ") +
                               TabelaAjuste + QStringLiteral(" order by codigo")),
              (QStringList{QStringLiteral("P1|7|4|40"), QStringLiteral("P2|4|4|40"), QStringLiteral("P3|6|5|50")}));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA código [") + QStringLiteral("XX").leftJustified(14, u' ') +
                                          QStringLiteral("] não encontrado, Verifique !!!")));
    // The empty last line is reported as well, as a code with nothing in it.
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("código [] não encontrado")));
    DefinePastaPrograma(antes);
}

TEST_F(AjusteTeste, TheFormatOfTheCountedFileFallsBackToItsDefaults) {
    // The update below changes nothing unless a settings row exists.
    if (valor(QStringLiteral("select count(*) from configgeral")) == u"0")
        sql(QStringLiteral("insert into configgeral (recno) values (1)"));
    // One usable value and three bad ones, a zero, a negative and a letter. Only the 3 is kept;
    // the others fall back to 14, 15 and 6, where 15 is the position right after a 14-wide code
    // that starts at 1.
    sql(QStringLiteral("update configgeral set ajustecodigoposicao='3',ajustecodigocomprimento='0',ajusteqtdeposicao='-2',"
                       "ajusteqtdecomprimento='x'"));
    const FormatoContagem f = LeFormatoContagem();
    EXPECT_EQ(f.codigoPosicao, 3);
    EXPECT_EQ(f.codigoComprimento, 14);
    EXPECT_EQ(f.qtdePosicao, 15);
    EXPECT_EQ(f.qtdeComprimento, 6);
}

TEST_F(AjusteTeste, CaptureAppendsWithAFilterAndReplacesWithout) {
    item(QStringLiteral("A1"), 3);
    item(QStringLiteral("A2"), 1);
    item(QStringLiteral("B1"), 2);
    // The doubled apostrophe stores a single one. The filter used below contains it too, so the
    // capture has to escape what the user types.
    sql(QStringLiteral("update estoque set descricao='Alça d''água' where codigo='A1'"));
    // An inactive product must not be captured, which is why the last capture gives 2 and not 3.
    sql(QStringLiteral("update estoque set ativo='N' where codigo='A2'"));
    linha(QStringLiteral("A1"), 5, 3);
    EXPECT_EQ(CapturaAjuste(QString(), {}), -1);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", você deve definir qual a empresa que quer fazer ajuste !!!")));
    // The answer is queued before the call, because the question is asked and answered inside it.
    apresentador_.responde(QStringLiteral("SIM"));
    EXPECT_EQ(CapturaAjuste(QStringLiteral("LOJA"), {QString(), QString(), QStringLiteral("Alça d'á"), QString()}), 1);
    EXPECT_EQ(linhasLista(), 2);  // appended, the typed line kept: a product may appear twice
    apresentador_.responde(QStringLiteral("NAO"));
    // Answering no returns -1, the same as a missing company, and leaves both lines in place.
    EXPECT_EQ(CapturaAjuste(QStringLiteral("LOJA"), {}), -1);
    EXPECT_EQ(linhasLista(), 2);
    apresentador_.responde(QStringLiteral("SIM"));
    EXPECT_EQ(CapturaAjuste(QStringLiteral("LOJA"), {}), 2);
    // The typed line asking for 5 is gone. A captured row takes its current balance from stock and
    // starts with desired and difference both at 0, not with the -3 or -2 that a subtraction would
    // give.
    EXPECT_EQ(linhas(QStringLiteral("select concat_ws('|',codigo,saldoatual+0,saldodesejado+0,saldodiferenca+0) from ") +
                               TabelaAjuste + QStringLiteral(" order by codigo")),
              (QStringList{QStringLiteral("A1|3|0|0"), QStringLiteral("B1|2|0|0")}));
}
