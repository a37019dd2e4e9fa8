// The checks before a product is saved: each refusal with its text, in
// order, the row left in edit mode with the user's values.
#include "AmbienteProdutos.h"

namespace {

class ValidacaoProduto : public AmbienteProdutos {
protected:
    // An edited product that passes every check.
    void editaBom() {
        // The product goes in before cria opens the register. A row inserted after cria needs
        // Estoque.atualiza before vaiPara, as the units test does.
        recno_ = produto(QStringLiteral("LOJA"), QStringLiteral("00001"));
        cria();
        vaiPara(recno_);
        ASSERT_TRUE(arq->Alterar());
    }
    QString recno_;
};

// One refusal: what is set on the row, the message, where the register goes.
struct CasoRecusa {
    // Shown by SCOPED_TRACE, so a failure inside the loop tells which case it belongs to.
    const char* nome;
    // Receives the fixture as well as the row, because some cases need another product, kit or
    // grade row in the database before the save.
    std::function<void(AmbienteProdutos&, Consulta&)> prepara;
    // Compared with startsWith, so a case may stop before a part of the text that it does not want
    // to fix.
    const char* mensagem;
    // Compared with the last entry of focos: "coluna:" and a field for a column, a page title and
    // a field for a page, or "grade" alone.
    const char* foco;
};

TEST_F(ValidacaoProduto, EachRefusalHasItsTextAndPlaceAndLeavesTheRowInEdit) {
    // The returned lambda outlives this call, so it copies the two pointers. They point to string
    // literals, which last for the whole program. The value is read as UTF-8 and the field name as
    // Latin-1.
    const auto define = [](const char* c, const char* v) {
        return [c, v](AmbienteProdutos&, Consulta& e) { e.campo(QString::fromLatin1(c)).define(QString::fromUtf8(v)); };
    };
    const CasoRecusa casos[] = {
        {"empresa", define("empresa", ""), "ANA, empresa não pode ficar em branco !!!", "coluna:empresa"},
        {"empresa fora", define("empresa", "OUTRA"), "ANA, Empresa [OUTRA] não cadastrado na tabela de empresas !!!",
         "coluna:empresa"},
        {"minimo", define("minimo", "-1"), "ANA, valor negativo não é permitido !!!", "coluna:minimo"},
        {"promocao", [](AmbienteProdutos&, Consulta& e) {
             // The sale price of 12 is above the minimum of 10, so the offer of 9.99 is the one
             // price out of order and the refusal can come from no other price rule.
             e.campo(u"precovenda").defineReal(12);
             e.campo(u"precominimo").defineReal(10);
             e.campo(u"precopromocao").defineReal(9.99);
         },
         "ANA, preço de Oferta não pode ser menor que o menor preço !!!", "1 - Dados Complementares:precominimo"},
        {"cest", define("cest", "9999999"), "ANA, código CEST não encontrado !!!", "2 - Fiscal:cest"},
        {"anp", define("codigoanp", "X1"), "ANA, código ANP não encontrado !!!", "2 - Fiscal:codigoanp"},
        {"tributo", define("tributaria", "X60"), "ANA, situação tributaria não cadastrada !!!", "2 - Fiscal:tributaria"},
        {"tributo consumidor", define("tributariaconsumidor", "X60"),
         "ANA, situação tributaria consumidor não cadastrada !!!", "NFC-e:tributariaconsumidor"},
        {"genero", define("pisgeneroitem", "99"), "ANA, gênero do ítem não cadastrado !!!", "2 - Fiscal:pisgeneroitem"},
        {"servico", define("codigoservico", "9"), "ANA, código de serviço não cadastrado !!!", "2 - Fiscal:codigoservico"},
        {"compra", define("precocompra", "-1"), "ANA, valor negativo não é permitido !!!",
         "1 - Dados Complementares:precocompra"},
        {"venda zero", define("precovenda", "0"), "ANA, valor menor ou igual a zero não é permitido !!!",
         "1 - Dados Complementares:precovenda"},
        {"pesavel", define("pesavel", "X"), "ANA, pesável só pode ser (S) Sim ou (N) Não !!!", "coluna:pesavel"},
        {"ativo", define("ativo", "X"), "ANA, ativo só pode ser (S) Sim ou (N) Não !!!", "coluna:ativo"},
        {"tipo", define("tipoproduto", ""), "ANA, tipo de produto não pode ficar em branco !!!",
         "1 - Dados Complementares:tipoproduto"},
        {"ncm pontos", define("ncm", "1006.10.10"), "ANA, NCM para este registro está fora do padrão que é de 8 dígitos!",
         "2 - Fiscal:ncm"},
        {"barra igual a codigo", [](AmbienteProdutos& a, Consulta& e) {
             // The clash is between two different columns: the edited product's supplier code
             // equals the other product's own code.
             a.produto(QStringLiteral("LOJA"), QStringLiteral("777"));
             e.campo(u"codigofornecedor").define(QStringLiteral("777"));
         },
         "ANA, código de fornecedor já existe para o produto [LOJA 777] verifique !!!", "grade"},
        {"barra de grade", [](AmbienteProdutos& a, Consulta& e) {
             // The grade row hangs on a product of FILIAL while the edited one belongs to LOJA, so
             // the check must look beyond the edited product's company.
             const QString outro = a.produto(QStringLiteral("FILIAL"), QStringLiteral("888"));
             a.sql(QStringLiteral("insert into grade (id_estoque,codigofornecedor) values (%1,'GRD1')").arg(outro));
             e.campo(u"codigofornecedor").define(QStringLiteral("GRD1"));
         },
         "ANA, código de fornecedor já existe na grade do produto [FILIAL 888] verifique !!!", "grade"},
        {"descricao", define("descricao", ""), "ANA, descricão do produto em branco !!!", "coluna:descricao"},
        {"unidade", define("unidade", ""), "ANA, unidade não pode ficar em branco !!!",
         "1 - Dados Complementares:unidade"},
        {"unidade fora da tabela", define("unidade", "UN"),
         "ANA, a unidade [UN] não está cadastrada na tabela de unidades: escolha uma unidade cadastrada ou cadastre-a "
         "antes de gravar o produto !!!",
         "1 - Dados Complementares:unidade"},
        {"codigo repetido", [](AmbienteProdutos& a, Consulta& e) {
             a.produto(QStringLiteral("LOJA"), QStringLiteral("00077"));
             e.campo(u"codigo").define(QStringLiteral("00077"));
         },
         "ANA, código do produto já existe !!!", "coluna:codigo"},
        {"codigo similar", [](AmbienteProdutos& a, Consulta& e) {
             // "0012" and "12" differ as text but are equal without their leading zeros, which is
             // what makes them similar. The expected text ends at the bracket, so the record shown
             // after it is not compared.
             a.produto(QStringLiteral("LOJA"), QStringLiteral("0012"));
             e.campo(u"codigo").define(QStringLiteral("12"));
         },
         "ANA, já existe um código similar no registro [", "coluna:codigo"},
        {"kit", [](AmbienteProdutos& a, Consulta& e) {
             a.sql(QStringLiteral("insert into kit (empresa,kitcodigo) values ('LOJA','K1')"));
             e.campo(u"codigo").define(QStringLiteral("K1"));
         },
         "ANA, já existe um kit com esse código operação abortada !!!", "coluna:codigo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from empty tables. Otherwise the rows that one case adds, and the
        // product 00001 that editaBom inserts again, would clash with the next case and bring up
        // another refusal.
        rede->executa(QStringLiteral("delete from estoque"));
        rede->executa(QStringLiteral("delete from kit"));
        rede->executa(QStringLiteral("delete from grade"));
        editaBom();
        // Cleared after editaBom, so that the message and the focus checked below come from this
        // case and not from opening the row.
        apresentador.limpa();
        focos.clear();
        {
            // The braces destroy s before grava: the values are set while it exists, and the save
            // runs without it.
            EventosSuspensos s(arq->Estoque);
            c.prepara(*this, arq->Estoque);
        }
        EXPECT_FALSE(grava());
        // A refused save must not drop the user's values, so the row has to be in edit still.
        EXPECT_EQ(arq->Estoque.estado(), EstadoConsulta::Edicao);
        EXPECT_TRUE(ultimaMensagem().startsWith(QString::fromUtf8(c.mensagem))) << ultimaMensagem().toStdString();
        // value answers an empty string when focos is empty, where back would be undefined. A case
        // that moves no focus therefore fails the comparison instead of crashing.
        EXPECT_EQ(focos.value(focos.size() - 1), QString::fromUtf8(c.foco)) << focos.join(u' ').toStdString();
        // The refused row is still in edit, and the next round deletes it from the table, so the
        // edit is closed first.
        arq->Cancelar();
    }
}

// A new product takes only a unit of the units table (the movements' lines
// refuse any other); a product that already had an unregistered unit is
// still saved with other changes.
TEST_F(ValidacaoProduto, AUnitOutOfTheUnitsTableIsRefusedOnlyWhenItIsGiven) {
    cria();
    novo(QStringLiteral("00002"));
    // A fatal failure inside novo returns from novo alone, so the test has to ask for it before
    // going on.
    ASSERT_FALSE(HasFatalFailure());
    {
        EventosSuspensos s(arq->Estoque);
        arq->Estoque.campo(u"unidade").define(QStringLiteral("UN"));
    }
    apresentador.limpa();
    EXPECT_FALSE(grava());
    EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("ANA, a unidade [UN] não está cadastrada"))) << ultimaMensagem().toStdString();
    arq->Cancelar();
    // The refused product must not have reached the table, not even in part.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from estoque")), QStringLiteral("0"));
    // PC is written straight into the table, past the checks of the register, to stand for a
    // product that already had such a unit.
    recno_ = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("unidade='PC'"));
    // The register was opened before this row existed, so it has to read the table again before
    // vaiPara can find the row.
    ASSERT_TRUE(arq->Estoque.atualiza());
    vaiPara(recno_);
    ASSERT_TRUE(arq->Alterar());
    // The price is the one field changed. The unit keeps its stored value, so its absence from the
    // units table must not stop the save.
    arq->Estoque.campo(u"precovenda").defineReal(11);
    apresentador.limpa();
    EXPECT_TRUE(grava()) << ultimaMensagem().toStdString();
}

TEST_F(ValidacaoProduto, NcmGoodsNeedEightCharactersAndServicesDoNot) {
    const struct {
        const char* ncm;
        const char* tipo;
        bool passa;
    } casos[] = {{"10061010", "Produto", true},
                 {"1006.10.10", "Produto", false},
                 {"10", "Serviço", true},
                 {"10", "Locação", true},
                 {"1006101", "Produto", false}};
    editaBom();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ncm);
        // In the first round the row is already in edit from editaBom, and Alterar must answer
        // true then too.
        ASSERT_TRUE(arq->Alterar());
        {
            EventosSuspensos s(arq->Estoque);
            arq->Estoque.campo(u"ncm").define(QString::fromLatin1(c.ncm));
            arq->Estoque.campo(u"tipoproduto").define(QString::fromUtf8(c.tipo));
        }
        EXPECT_EQ(grava(), c.passa);
        // A save that passed has ended the edit by itself; a refused one has to be cancelled, or
        // its values would stay on the row for the next round.
        if (!c.passa) arq->Cancelar();
    }
}

TEST_F(ValidacaoProduto, PromotionBelowTheMinimumIsRefusedAndZeroPasses) {
    editaBom();
    {
        EventosSuspensos s(arq->Estoque);
        arq->Estoque.campo(u"precovenda").defineReal(12);
        arq->Estoque.campo(u"precominimo").defineReal(10);
        arq->Estoque.campo(u"precopromocao").defineReal(9.99);
    }
    EXPECT_FALSE(grava());
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, preço de Oferta não pode ser menor que o menor preço !!!"));
    // The refusal left the row in edit, so the offer can be corrected and saved without another
    // Alterar. Zero is below the minimum of 10 too, but it stands for no offer and passes.
    arq->Estoque.campo(u"precopromocao").defineReal(0);
    EXPECT_TRUE(grava());
}

TEST_F(ValidacaoProduto, ZeroCostTakesThePurchasePriceAndACentStays) {
    editaBom();
    {
        EventosSuspensos s(arq->Estoque);
        // A cost of 0 is replaced by the purchase price on saving, so 4.5 is stored and reads back
        // as 4.5000.
        arq->Estoque.campo(u"precocompra").defineReal(4.5);
        arq->Estoque.campo(u"precocusto").defineReal(0);
    }
    ASSERT_TRUE(grava());
    EXPECT_EQ(Valor(QStringLiteral("select precocusto from estoque where recno=") + recno_), QStringLiteral("4.5000"));
    ASSERT_TRUE(arq->Alterar());
    {
        EventosSuspensos s(arq->Estoque);
        // The purchase price is still 4.5 here. A cost of 0.01 must stay as typed, which shows
        // that the replacement looks for zero and not for a cost that is merely low.
        arq->Estoque.campo(u"precocusto").defineReal(0.01);
    }
    ASSERT_TRUE(grava());
    EXPECT_EQ(Valor(QStringLiteral("select precocusto from estoque where recno=") + recno_), QStringLiteral("0.0100"));
}

TEST_F(ValidacaoProduto, CestIsProposedFromTheNcmOnlyWhenThereIsAnNcm) {
    // The second row holds the LIKE wildcards as plain characters, so that the searches below can
    // tell literal matching from pattern matching.
    rede->executa(QStringLiteral("insert into tabcest (cest,ncm) values ('0100100','10061010'),('0200200','1%_')"));
    // With the NCM mandatory, the first save below, which has none, would be refused before the
    // CEST was looked at.
    opcao("estoquencmobrigatorio", false);
    editaBom();
    // No NCM: nothing asked.
    ASSERT_TRUE(grava());
    EXPECT_FALSE(apresentador.algumContem(QStringLiteral("CEST")));

    ASSERT_TRUE(arq->Alterar());
    ASSERT_FALSE(digita("ncm", QStringLiteral("10061010")));
    // The answer is queued before the save, because the question comes up inside grava. SIM makes
    // the proposed code go into the row.
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(grava());
    EXPECT_TRUE(apresentador.algumContem(
        QStringLiteral("ANA, o campo CEST está vazio, deseja utilizar o que foi encontrado na tabela de relacionamento[0100100]?")));
    EXPECT_EQ(Valor(QStringLiteral("select cest from estoque where recno=") + recno_), QStringLiteral("0100100"));

    // "%" and "_" typed into the NCM are matched as themselves.
    ASSERT_TRUE(arq->Alterar());
    {
        EventosSuspensos s(arq->Estoque);
        arq->Estoque.campo(u"cest").define(QString());
        // Taken as a wildcard, "%" would match both rows of tabcest; taken as itself, it is found
        // in '1%_' alone, hence 0200200.
        arq->Estoque.campo(u"ncm").define(QStringLiteral("%"));
        // A one-character NCM is refused for goods, so the row becomes a service to get past the
        // length check.
        arq->Estoque.campo(u"tipoproduto").define(QStringLiteral("Serviço"));
    }
    apresentador.limpa();
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(grava());
    EXPECT_EQ(Valor(QStringLiteral("select cest from estoque where recno=") + recno_), QStringLiteral("0200200"));
    ASSERT_TRUE(arq->Alterar());
    {
        EventosSuspensos s(arq->Estoque);
        arq->Estoque.campo(u"cest").define(QString());
        // As a pattern, "_0" would match the 10 in 10061010. As plain text it is in neither row,
        // so no CEST may be proposed.
        arq->Estoque.campo(u"ncm").define(QStringLiteral("_0"));
    }
    apresentador.limpa();
    ASSERT_TRUE(grava());
    EXPECT_FALSE(apresentador.algumContem(QStringLiteral("CEST")));
}

TEST_F(ValidacaoProduto, QuotesAreRefusedInDescriptionAndCodeAndOtherTextIsStoredExactly) {
    // With this option on, the last check of the test expects detalhada to receive the description
    // too.
    opcao("estoquealterardetalhada");
    editaBom();
    const struct {
        const char* coluna;
        const char* valor;
    } recusados[] = {{"descricao", "D'AGUA"}, {"codigo", "A'1"}, {"codigo", "A\"1"}, {"codigofornecedor", "7\"8"}};
    for (const auto& r : recusados) {
        SCOPED_TRACE(r.valor);
        ASSERT_TRUE(arq->Alterar());
        {
            EventosSuspensos s(arq->Estoque);
            arq->Estoque.campo(QString::fromLatin1(r.coluna)).define(QString::fromLatin1(r.valor));
        }
        EXPECT_FALSE(grava());
        EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, não é permitido usar aspas !!!"));
        // Closes the edit with its refused quotes, so that each case starts again from the stored
        // values.
        arq->Cancelar();
    }
    // Backslash, semicolon and comment dashes have a meaning in SQL. The text must come back
    // character for character, which fails if it is pasted unescaped into the statement.
    const QString perigosa = QStringLiteral("A \\ B; drop table estoque; --");
    ASSERT_TRUE(arq->Alterar());
    ASSERT_FALSE(digita("descricao", perigosa));
    ASSERT_TRUE(grava());
    EXPECT_EQ(Valor(QStringLiteral("select descricao from estoque where recno=") + recno_), perigosa);
    EXPECT_EQ(Valor(QStringLiteral("select detalhada from estoque where recno=") + recno_), perigosa);
}

TEST_F(ValidacaoProduto, OtherWidthOfCodeIsAskedOnInsertAfterASuggestionOnly) {
    produto(QStringLiteral("LOJA"), QStringLiteral("00012"));
    cria();
    // Has to be set before Incluir, which makes the suggestion: after 00012 comes 00013, and
    // TamanhoCodigo keeps its width of 5.
    arq->tela.SugerirCodigo = true;
    arq->Incluir();
    EXPECT_EQ(campo("codigo"), QStringLiteral("00013"));
    EXPECT_EQ(arq->TamanhoCodigo, 5);
    // One character against the width of 5, which is what brings up the question on saving.
    ASSERT_FALSE(digita("codigo", QStringLiteral("7")));
    ASSERT_FALSE(digita("descricao", QStringLiteral("SETE")));
    ASSERT_FALSE(digita("unidade", QStringLiteral("UND")));
    arq->Estoque.campo(u"precovenda").defineReal(1);
    apresentador.responde(QStringLiteral("NAO"));
    EXPECT_FALSE(grava());
    EXPECT_TRUE(ultimaMensagem().contains(QStringLiteral("que é de [ 5 ]")));
    EXPECT_EQ(focos.back(), QStringLiteral("coluna:codigo"));
    // The NAO left the new row open with its values, so the same save is tried again with the
    // other answer.
    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_TRUE(grava());
    // An edit of that product is not asked again.
    ASSERT_TRUE(arq->Alterar());
    apresentador.limpa();
    EXPECT_TRUE(grava());
    EXPECT_FALSE(apresentador.algumContem(QStringLiteral("tamanho de código")));
}

}  // namespace

// The warning after a save of a product with a rate whose ICMS switch is off
// is about the code the company's notes give the line: a Simples Nacional
// company's CSOSN (102 carries no ICMS of its own, whatever CST the product
// also has), any other company's CST.
TEST_F(ValidacaoProduto, TheUnchargedIcmsWarningWeighsTheCodeTheCompanysNotesGive) {
    // The loop below deletes from and inserts into empresa, so the table has to exist first.
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("empresa")));
    const struct {
        const char* nome;
        const char* simples;     // the company's empresasimplesnacional
        const char* csosn;       // the product's tributariasimples
        const char* codigoAvisado;  // empty: no warning
    } casos[] = {
        {"Simples, CSOSN 102", "T", "0102", ""},
        {"Simples, CSOSN 101", "T", "0101", "0101"},
        {"regime normal, CST 000", "F", "0102", "000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        rede->executa(QStringLiteral("delete from empresa"));
        rede->executa(QStringLiteral("insert into empresa (descricao,empresasimplesnacional) values ('LOJA','%1')")
                          .arg(QString::fromLatin1(c.simples)));
        rede->executa(QStringLiteral("delete from estoque"));
        // Rate 18, CST 000 and both ICMS switches off are the same in each case; what varies is
        // the company's regime and the CSOSN.
        const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("T18"),
                                      QStringLiteral("icms=18,tributaria='000',tributariasimples='%1',cobraricms='F',"
                                                     "cobraricmssn='F'")
                                          .arg(QString::fromLatin1(c.csosn)));
        cria();
        vaiPara(recno);
        // Asked directly of the row, without a save, so no other check of the product can get in
        // the way.
        const QString aviso = AvisoIcmsNaoCobrado(arq->Estoque);
        // True when the expected code is the empty string, since its first character is then the
        // terminator.
        if (!*c.codigoAvisado) {
            EXPECT_TRUE(aviso.isEmpty()) << aviso.toStdString();
            continue;
        }
        EXPECT_TRUE(aviso.contains(QStringLiteral("situação tributária [%1]").arg(QString::fromLatin1(c.codigoAvisado))))
            << aviso.toStdString();
        EXPECT_TRUE(aviso.contains(QStringLiteral("\"Cobrar ICMS Simples Nacional\" desmarcada"))) << aviso.toStdString();
    }
}
