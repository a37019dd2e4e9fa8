// The save of a product and its cascade: renames rewritten wherever the code,
// description or unit is kept as text, copies to the other companies, the
// suggested code, and the whole as one unit of work.
#include "AmbienteProdutos.h"

#include "platform/db/Conexao.h"

namespace {

// Seeds products and the rows that repeat their data, drives the data module through an edit or an
// insert, and reads the tables back to see which rows the save reached and which it left alone.
// The usual order is to seed, build the module with cria(), move to the record with vaiPara(),
// open the edit with Alterar(), type with digita() and save with grava(). Where an option or the
// list of visible companies changes midway, the module is built again before the next edit. A
// value that goes through makes digita() return false and grava() return true.
class GravacaoProduto : public AmbienteProdutos {
protected:
    // Every table that names a product by its code: one row for company LOJA
    // and one for FILIAL, both with the old code.
    struct TabelaCodigo {
        const char* tabela;
        const char* coluna;
        bool todasEmpresas;  // rewritten in every company
    };
    // The list drives both the seeding and the checks, so a table added here is covered by both.
    // kitprima and matprima appear twice because each holds the code in two columns; every entry
    // seeds and counts its own column.
    static constexpr TabelaCodigo Tabelas[] = {
        {"vendadet", "Codigo", false},     {"grademovimento", "Codigo", false}, {"osdet", "Codigo", false},
        {"seriecp", "Codigo", false},      {"serie", "Codigo", false},          {"kitprima", "Codigo", true},
        {"kitprima", "CodigoProduto", true}, {"dethst", "Codigo", false},       {"vendedorcom", "Codigo", false},
        {"osdethst", "Codigo", false},     {"kit", "CodigoProduto", false},     {"matprima", "Codigo", false},
        {"matprima", "CodigoRelacao", false}, {"produtos", "Codigo", false},    {"prodthst", "Codigo", false},
        {"validade", "Codigo", false},     {"cotacao", "Codigo", true},         {"estoquepreco", "Codigo", true},
    };
    void semeiaCodigo(const QString& codigo) {
        for (const auto& t : Tabelas) {
            const QString tabela = QLatin1String(t.tabela);
            // The schema itself is asked whether the table has a company column, since an insert
            // naming a missing column would fail.
            const bool temEmpresa = !Valor(QStringLiteral("select 1 from information_schema.columns where "
                                                          "table_schema=database() and table_name='%1' and column_name='empresa'")
                                               .arg(tabela)).isEmpty();
            // A table without a company column still gets two rows, both alike, so the expected
            // total is 2 for every entry whichever branch ran.
            for (const char* empresa : {"LOJA", "FILIAL"}) {
                if (temEmpresa)
                    rede->executa(QStringLiteral("insert into %1 (empresa,%2) values ('%3','%4')")
                                      .arg(tabela, QLatin1String(t.coluna), QLatin1String(empresa), codigo));
                else
                    rede->executa(QStringLiteral("insert into %1 (%2) values ('%3')").arg(tabela, QLatin1String(t.coluna), codigo));
            }
        }
    }
    // Counts the rows that hold a code in the column of this entry. Without a company it counts
    // across all of them; a company may be passed only for tables that have the column, otherwise
    // the query is invalid.
    int conta(const TabelaCodigo& t, const QString& codigo, const char* empresa = nullptr) {
        QString sql = QStringLiteral("select count(*) from %1 where %2='%3'").arg(QLatin1String(t.tabela), QLatin1String(t.coluna), codigo);
        if (empresa) sql += QStringLiteral(" and empresa='%1'").arg(QLatin1String(empresa));
        return Valor(sql).toInt();
    }
};

TEST_F(GravacaoProduto, ChangedCodeIsRewrittenInEveryTableThatCarriesItCompanyOnlyOrAll) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("0010"));
    semeiaCodigo(QStringLiteral("0010"));
    // This table is on the local connection and so is not part of Tabelas, whose rows are seeded
    // through the shared one; the rename has to reach both.
    local->executa(QStringLiteral("insert into ajustea0 (empresa,codigo) values ('LOJA','0010'),('FILIAL','0010')"));
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    ASSERT_FALSE(digita("codigo", QStringLiteral("0011")));
    ASSERT_TRUE(grava());
    EXPECT_EQ(Valor(QStringLiteral("select codigo from estoque where recno=") + recno), QStringLiteral("0011"));
    for (const auto& t : Tabelas) {
        SCOPED_TRACE(std::string(t.tabela) + "." + t.coluna);
        const bool temEmpresa = !Valor(QStringLiteral("select 1 from information_schema.columns where table_schema=database()"
                                                      " and table_name='%1' and column_name='empresa'")
                                           .arg(QLatin1String(t.tabela))).isEmpty();
        // Where the rename ignores the company, both seeded rows move and none keeps the old code.
        // Otherwise exactly one row moves, the one of LOJA, and the row of FILIAL must still say
        // 0010.
        if (t.todasEmpresas || !temEmpresa) {
            EXPECT_EQ(conta(t, QStringLiteral("0010")), 0);
            EXPECT_EQ(conta(t, QStringLiteral("0011")), 2);
        } else {
            EXPECT_EQ(conta(t, QStringLiteral("0011"), "LOJA"), 1);
            EXPECT_EQ(conta(t, QStringLiteral("0010"), "LOJA"), 0);
            EXPECT_EQ(conta(t, QStringLiteral("0010"), "FILIAL"), 1);
        }
    }
    // Ordered by company, FILIAL comes before LOJA, so "0010,0011" means that only the LOJA row
    // was renamed.
    EXPECT_EQ(local->consulta(QStringLiteral("select group_concat(codigo order by empresa) from ajustea0")).value(0),
              QStringLiteral("0010,0011"));
    // Once the save is done, the module no longer holds the previous code.
    EXPECT_EQ(arq->CodigoAntigo, QString());
}

TEST_F(GravacaoProduto, ChangedDescriptionReachesTheLinesOfThisProductOnly) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("0010"));
    // The four rows separate the conditions of the rewrite: a detailed text equal to the old
    // description follows it, a text of its own is kept, and the same description under another
    // company or another code is left alone.
    for (const char* t : {"vendadet", "osdet", "dethst", "osdethst"}) {
        rede->executa(QStringLiteral("insert into %1 (empresa,codigo,descricao,detalhada) values "
                                     "('LOJA','0010','P 0010','P 0010'),"
                                     "('LOJA','0010','P 0010','TEXTO PROPRIO'),"
                                     "('FILIAL','0010','P 0010','P 0010'),"
                                     "('LOJA','0099','P 0010','P 0010')")
                          .arg(QLatin1String(t)));
    }
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    // The text holds a backslash, a semicolon and a comment mark, so it is stored whole only if
    // each statement of the cascade quotes it as data.
    const QString nova = QStringLiteral("A \\ B; drop table estoque; --");
    ASSERT_FALSE(digita("descricao", nova));
    ASSERT_TRUE(grava());
    for (const char* t : {"vendadet", "osdet", "dethst", "osdethst"}) {
        SCOPED_TRACE(t);
        // Reading by recno returns the rows in the order they were inserted, so each expected line
        // below matches one seeded row by position.
        const QStringList linhas = Rede(QStringLiteral("select concat_ws('|',empresa,codigo,descricao,detalhada) from %1 "
                                                       "order by recno").arg(QLatin1String(t)));
        EXPECT_EQ(linhas, (QStringList{QStringLiteral("LOJA|0010|") + nova + u'|' + nova,
                                       QStringLiteral("LOJA|0010|") + nova + QStringLiteral("|TEXTO PROPRIO"),
                                       QStringLiteral("FILIAL|0010|P 0010|P 0010"),
                                       QStringLiteral("LOJA|0099|P 0010|P 0010")}));
    }
}

// A unit changes only while the product has no sale lines (the checks refuse
// it otherwise); the other lines of the product take the new unit.
TEST_F(GravacaoProduto, ChangedUnitReachesTheOtherLinesOfThisProduct) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("0010"));
    // vendadet is left out on purpose: a sale line would make the checks refuse the change tested
    // first.
    for (const char* t : {"osdet", "dethst", "osdethst"})
        rede->executa(QStringLiteral("insert into %1 (empresa,codigo,unidade) values ('LOJA','0010','UND'),"
                                     "('FILIAL','0010','UND'),('LOJA','0099','UND')").arg(QLatin1String(t)));
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    // Typed in small letters, the unit is expected as CX in the tables.
    ASSERT_FALSE(digita("unidade", QStringLiteral("cx")));
    ASSERT_TRUE(grava());
    for (const char* t : {"osdet", "dethst", "osdethst"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Rede(QStringLiteral("select concat(empresa,codigo,unidade) from %1 order by recno").arg(QLatin1String(t))),
                  (QStringList{QStringLiteral("LOJA0010CX"), QStringLiteral("FILIAL0010UND"), QStringLiteral("LOJA0099UND")}));
    }
    // With a sale line the unit stays.
    rede->executa(QStringLiteral("insert into vendadet (empresa,codigo,unidade) values ('LOJA','0010','CX')"));
    // The same module goes straight into a second edit of the same record. The sale line added
    // just before carries the product's current unit, CX, so the refusal comes from changing to KG
    // and not from an existing mismatch.
    ASSERT_TRUE(arq->Alterar());
    ASSERT_FALSE(digita("unidade", QStringLiteral("KG")));
    EXPECT_FALSE(grava());
    EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("ANA, unidade não pode ser diferente da cadastrada")));
}

TEST_F(GravacaoProduto, TypedPricesAreOfferedToTheOtherCompaniesAndComputedOnesAreNot) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("0010"), QStringLiteral("precocusto=10"));
    produto(QStringLiteral("FILIAL"), QStringLiteral("0010"), QStringLiteral("precocusto=10"));
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    ASSERT_FALSE(digita("margemlucro", QStringLiteral("50")));  // computed sale price 15
    // Unlike the sale price, which follows from the margin as 10 + 50 %, this price is typed, and
    // that is what makes it a candidate for the other companies.
    ASSERT_FALSE(digita("precorevenda", QStringLiteral("19")));
    apresentador.limpa();
    // The answer is queued before the save because the question is asked while grava() runs.
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(grava());
    // The whole list is compared, so a second question, such as one for the computed sale price,
    // would fail here.
    EXPECT_EQ(apresentador.textos(),
              QStringList{QStringLiteral("ANA, deseja alterar o preço de revenda em todas as empresas do grupo ??")});
    // FILIAL takes the typed resale price of 19 and keeps its own sale price of 10, while LOJA
    // moves to 15.
    EXPECT_EQ(Valor(QStringLiteral("select concat(precovenda,'|',precorevenda) from estoque where empresa='FILIAL'")),
              QStringLiteral("10.0000|19.0000"));
    EXPECT_EQ(Valor(QStringLiteral("select precovenda from estoque where empresa='LOJA'")), QStringLiteral("15.0000"));

    // With the prices option on, only the tax codes are offered.
    rede->executa(QStringLiteral("insert into tributo (empresa,codigo,descricao) values ('LOJA','000','TRIBUTADO')"));
    opcao("estoquenaosincronizarpreco");
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    // A typed purchase price would be offered without the option. Here it shares the save with a
    // tax code, and the single question expected below names the tax code alone.
    ASSERT_FALSE(digita("precocompra", QStringLiteral("3")));
    ASSERT_FALSE(digita("tributaria", QStringLiteral("000")));
    apresentador.limpa();
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(grava());
    EXPECT_EQ(apresentador.textos(),
              QStringList{QStringLiteral("ANA, deseja alterar o situação tributária em todas as empresas do grupo ??")});
    EXPECT_EQ(Valor(QStringLiteral("select tributaria from estoque where empresa='FILIAL'")), QStringLiteral("000"));

    // With one visible company nothing is offered.
    variaveis->EmpresaVisivel = QStringList{QStringLiteral("LOJA")};
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    // The tax code is the field that raised the question just before, so the silence that follows
    // comes from the single visible company and not from the choice of field.
    ASSERT_FALSE(digita("tributaria", QStringLiteral("")));
    apresentador.limpa();
    ASSERT_TRUE(grava());
    EXPECT_TRUE(apresentador.textos().isEmpty());
}

TEST_F(GravacaoProduto, NewProductsGroupIsSynchronisedToTheSameCodeElsewhere) {
    opcao("estoquesincronizargrupo");
    // FILIAL already has the code, without the group, before LOJA creates it; the synchronisation
    // has an existing row to reach.
    produto(QStringLiteral("FILIAL"), QStringLiteral("0010"));
    cria();
    escolha_ = QStringLiteral("LOJA");
    novo(QStringLiteral("0010"));
    {
        // The guard lives only inside this block, so it is gone before grava() runs and covers
        // just the assignment of the group.
        EventosSuspensos s(arq->Estoque);
        arq->Estoque.campo(u"grupo").define(QStringLiteral("BEBIDAS"));
    }
    ASSERT_TRUE(grava());
    EXPECT_EQ(Rede(QStringLiteral("select concat(empresa,'|',grupo) from estoque order by empresa")),
              (QStringList{QStringLiteral("FILIAL|BEBIDAS"), QStringLiteral("LOJA|BEBIDAS")}));
    // The total is 1 although estoque now holds two rows, one for each company.
    EXPECT_EQ(arq->TotalProdutos, 1);
}

TEST_F(GravacaoProduto, SuggestedCodeFollowsTheCompanyOrTheFilter) {
    const struct {
        const char* codigos;  // the company's codes
        // Null and empty differ here: null leaves the filter off, while an empty text turns it on
        // for a group whose only code is ABC.
        const char* filtroCodigos;  // codes of another company selected by the filter, or null
        const char* esperado;
        int largura;
    } casos[] = {
        {"00007,00012,A100", nullptr, "00013", 5},
        {"", nullptr, "00001", 5},
        {"9,10", nullptr, "11", 2},
        {"00007", "", "00001", 5},           // filter on a group without numeric codes
        {"00007", "30", "00031", 5},         // the filtered group's next code
        {"00007,00031", "30", "00032", 5},   // taken in the company: the company's next
    };
    // Codes count as numbers and others are ignored: 00007, 00012 and A100 give 13, padded to
    // 00013, and 9 and 10 give 11, where a comparison as text would put 9 last. With a filter the
    // next number comes from the filtered group but keeps the company's width: 30 gives 00031. If
    // the company already has 00031, its own highest code decides and the result is 00032.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        // All cases share one database, so codes left by the previous case would change the next
        // suggestion.
        rede->executa(QStringLiteral("delete from estoque"));
        // Skipping empty parts makes an empty list mean no products; otherwise it would create one
        // with an empty code.
        for (const QString& codigo : QString::fromLatin1(c.codigos).split(u',', Qt::SkipEmptyParts))
            produto(QStringLiteral("LOJA"), codigo);
        cria();
        if (c.filtroCodigos) {
            for (const QString& codigo : QString::fromLatin1(c.filtroCodigos).split(u',', Qt::SkipEmptyParts))
                produto(QStringLiteral("FILIAL"), codigo, QStringLiteral("grupo='FILTRADO'"));
            // This row is added in every filtered case, so the group is never empty and its
            // non-numeric code has to be passed over.
            produto(QStringLiteral("FILIAL"), QStringLiteral("ABC"), QStringLiteral("grupo='FILTRADO'"));
            arq->tela.FiltroAtivo = true;
            arq->tela.Filtro->define(QStringLiteral("grupo='FILTRADO'"), QString());
        }
        EXPECT_EQ(arq->SugerirCodigoProduto(QStringLiteral("LOJA")), QLatin1String(c.esperado));
        // The width is checked after the suggestion for the same codes: 2 for "9,10", and 5 when
        // the company has no codes at all.
        EXPECT_EQ(arq->TamanhoCodigo, c.largura);
    }
}

// Two workstations saving a new product at once: the unique index refuses
// the second, whose suggested code is suggested again; a typed code is refused.
TEST_F(GravacaoProduto, SuggestedCodeTakenMeanwhileIsSuggestedAgainAndATypedOneRefused) {
    produto(QStringLiteral("LOJA"), QStringLiteral("00012"));
    cria();
    arq->tela.SugerirCodigo = true;
    novo();
    ASSERT_EQ(campo("codigo"), QStringLiteral("00013"));
    // Another workstation saves 00013 first; the checks already ran for this one.
    const QString outro = produto(QStringLiteral("LOJA"), QStringLiteral("00013"));
    // Gravar() is called directly, and the clash therefore surfaces at the insert itself. It must
    // not be refused: the product is expected to go in under 00014.
    EXPECT_FALSE(Recusou([&] { arq->Gravar(); }));
    EXPECT_EQ(Rede(QStringLiteral("select codigo from estoque where empresa='LOJA' order by codigo")),
              (QStringList{QStringLiteral("00012"), QStringLiteral("00013"), QStringLiteral("00014")}));
    // The rival keeps its own description, which shows that its row was not overwritten by the
    // retry.
    EXPECT_EQ(Valor(QStringLiteral("select descricao from estoque where recno=") + outro), QStringLiteral("P 00013"));
    // Closes the first product's record before the module starts another one.
    arq->Cancelar();

    // A typed code that another workstation took: refused, the row kept.
    arq->tela.SugerirCodigo = false;
    novo(QStringLiteral("00020"));
    produto(QStringLiteral("LOJA"), QStringLiteral("00020"));
    EXPECT_TRUE(Recusou([&] { arq->Gravar(); }));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, código do produto já existe !!!"));
    // The record stays open for insertion, so what was typed is still there after the refusal.
    EXPECT_EQ(arq->Estoque.estado(), EstadoConsulta::Insercao);
    // The single row is the other workstation's; the refused save added none.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from estoque where codigo='00020'")), QStringLiteral("1"));
}

// A failing statement of the cascade undoes the row and every statement
// before it, and is logged after the rollback.
TEST_F(GravacaoProduto, FailingStatementUndoesTheWholeSave) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("0010"));
    // The seeding has to come before the column is renamed, because it inserts into prodthst by
    // that column's name.
    semeiaCodigo(QStringLiteral("0010"));
    // prodthst loses its code column: step 11 fails after steps 1 to 10 ran.
    rede->executa(QStringLiteral("alter table prodthst change Codigo CodigoVelho varchar(20)"));
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    ASSERT_FALSE(digita("codigo", QStringLiteral("0011")));
    EXPECT_FALSE(grava());
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, o produto não foi gravado !!!"));
    // The failed save leaves the record in edit, while the checks below find the old code in
    // estoque and no trace of the new one in tables the cascade had already rewritten.
    EXPECT_EQ(arq->Estoque.estado(), EstadoConsulta::Edicao);
    EXPECT_EQ(Valor(QStringLiteral("select codigo from estoque where recno=") + recno), QStringLiteral("0010"));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from vendadet where codigo='0011'")), QStringLiteral("0"));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from kitprima where codigo='0011'")), QStringLiteral("0"));
    // An entry written inside the transaction would have vanished with the rollback, so finding
    // exactly one depends on logging after it.
    EXPECT_EQ(Log(QStringLiteral("Falha Gravação Estoque")).size(), 1);
}

// A product saved with a rate and a code that says "taxed" while the switch
// that gives its lines the rate is off: saved as typed, then the person is
// told its sales would go out without ICMS and which switch to mark where.
TEST_F(GravacaoProduto, ATaxedCodeWithARateAndItsSwitchOffWarnsAfterTheSave) {
    struct Caso {
        const char* nome;
        const char* colunas;
        const char* chave;  // the switch the warning names; nullptr: no warning
    };
    // The warning needs three things at once: a rate above zero, a code that charges and that
    // code's switch off. One taxed code is enough, as in the second case, where only the
    // consumer's code charges. The third case has cobraricms on and still warns, because Simples
    // codes answer to their own switch. Each of the last four cases takes away one of the three
    // conditions.
    const Caso casos[] = {
        {"CST 000 at 18 %, switch off", "icms=18, tributaria='000', cobraricms='F'", "\"Cobrar ICMS\""},
        {"the consumer's code taxed", "icms=18, tributaria='040', tributariaconsumidor='020', cobraricms='F'",
         "\"Cobrar ICMS\""},
        {"Simples code with credit, its own switch off", "icms=2.5, tributariasimples='0101', cobraricms='T', cobraricmssn='F'",
         "\"Cobrar ICMS Simples Nacional\""},
        {"switch on", "icms=18, tributaria='000', cobraricms='T'", nullptr},
        {"a code that charges nothing", "icms=18, tributaria='040', cobraricms='F'", nullptr},
        {"no rate", "icms=0, tributaria='000', cobraricms='F'", nullptr},
        {"Simples code without credit", "icms=2.5, tributariasimples='0102', cobraricmssn='F'", nullptr},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Gives 0041, 0042 and so on. The products of earlier cases stay in the table, so each
        // case needs a code of its own to satisfy the unique index.
        const QString codigo = QStringLiteral("00%1").arg(++n + 40);
        const QString recno = produto(QStringLiteral("LOJA"), codigo, QLatin1String(c.colunas));
        cria();
        vaiPara(recno);
        // Cleared after the module is built and positioned, so that a message found later belongs
        // to this edit.
        apresentador.limpa();
        ASSERT_TRUE(arq->Alterar());
        // Only the description is edited. The tax columns were seeded, so the warning depends on
        // what the product holds and not on which fields changed.
        ASSERT_FALSE(digita("descricao", QStringLiteral("PRODUTO TRIBUTADO")));
        // The save has to succeed in the warning cases too: the message informs and does not
        // refuse.
        ASSERT_TRUE(grava()) << ultimaMensagem().toStdString();
        EXPECT_EQ(Valor(QStringLiteral("select descricao from estoque where recno=") + recno), QStringLiteral("PRODUTO TRIBUTADO"))
            << "saved as typed";
        if (c.chave) {
            EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("ANA, o produto [") + codigo + u']')) << ultimaMensagem().toStdString();
            // The expected names include their quotation marks, so "Cobrar ICMS" does not match a
            // message about "Cobrar ICMS Simples Nacional".
            EXPECT_TRUE(ultimaMensagem().contains(QLatin1String(c.chave))) << ultimaMensagem().toStdString();
            EXPECT_TRUE(ultimaMensagem().contains(QStringLiteral("aba \"2 - Fiscal\""))) << ultimaMensagem().toStdString();
        } else {
            // Searched without quotation marks, so that neither switch name may appear.
            EXPECT_FALSE(ultimaMensagem().contains(QStringLiteral("Cobrar ICMS"))) << ultimaMensagem().toStdString();
        }
    }
}

}  // namespace
