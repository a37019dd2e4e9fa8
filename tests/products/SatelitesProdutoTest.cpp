// The satellite lists of a product and the product view: calculated
// columns, status texts and default taxes.
#include "AmbienteProdutos.h"

namespace {

// Covers the lists that hang from one product (units, hourly prices, grid rows, quotations and
// commissions) and the columns, texts and taxes worked out for the product itself. SetUp leaves
// the view on product 00001 with a balance of 30 and a cost of 1.50, from which later figures are
// derived. A list is opened with its Monta method, gets a row through IncluiSatelite, is filled
// field by field and is saved through gravaLista. Cases in a table build on the rows saved by
// earlier ones, so their order matters.
class SatelitesProduto : public AmbienteProdutos {
protected:
    void SetUp() override {
        AmbienteProdutos::SetUp();
        // Without this, the seeding below would run on an environment that the base has skipped or
        // failed to set up.
        if (IsSkipped() || HasFatalFailure()) return;
        recno_ = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("saldo=30,precocusto=1.5"));
        cria();
        vaiPara(recno_);
    }
    // A refused save throws AbortoSilencioso, which is swallowed here; the state then tells the
    // outcome. Back in Navegacao means written, still inserting or editing means refused. Any
    // other exception goes on to the test.
    bool gravaLista(Consulta& c) {
        try {
            c.grava();
        } catch (const AbortoSilencioso&) {
        }
        return c.estado() == EstadoConsulta::Navegacao;
    }
    QString recno_;
};

TEST_F(SatelitesProduto, RelatedUnitsNeedAKnownUnitAQuantityAPriceAndAFreeBarcode) {
    arq->MontaEstoqueUnidade();
    // The first three cases each break one rule. 00001 clashes with the product's own code, and
    // 789 is free the first time but taken the second, because the case before has saved it. One
    // price is enough.
    const struct {
        const char* nome;
        const char* unidade;
        double qtde;
        double revenda;
        const char* barra;
        const char* mensagem;  // null: saved
    } casos[] = {
        {"unidade", "ZZ", 12, 5, "", "ANA, unidade não cadastrada !!!"},
        {"quantidade", "CX", 0, 5, "", "ANA, quantidade tem que ser maior que zero !!!"},
        {"precos", "CX", 12, 0, "", "ANA, preencha algum preço !!!"},
        {"barra de produto", "CX", 12, 5, "00001", "ANA já existe este código definido no ítem registro ["},
        {"so revenda", "CX", 12, 5, "789", nullptr},
        {"barra repetida", "CX", 6, 5, "789", "ANA já existe este código definido no ítem registro ["},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        apresentador.limpa();
        arq->IncluiSatelite(arq->EstUnidade);
        ASSERT_EQ(arq->EstUnidade.estado(), EstadoConsulta::Insercao);
        // The unit is entered in lower case, so cx has to be accepted as the registered CX.
        arq->EstUnidade.campo(u"Unidade").defineTexto(QString::fromLatin1(c.unidade).toLower());
        arq->EstUnidade.campo(u"qtde").defineReal(c.qtde);
        arq->EstUnidade.campo(u"PrecoRevenda").defineReal(c.revenda);
        arq->EstUnidade.campo(u"CodigoFornecedor").define(QString::fromLatin1(c.barra));
        const bool gravou = gravaLista(arq->EstUnidade);
        // The null message doubles as the expected outcome: no message means the row must be
        // saved.
        EXPECT_EQ(gravou, c.mensagem == nullptr);
        if (gravou) EXPECT_EQ(paineis.value(1), QStringLiteral("Gravado"));
        if (c.mensagem) {
            EXPECT_TRUE(ultimaMensagem().startsWith(QString::fromUtf8(c.mensagem))) << ultimaMensagem().toStdString();
            arq->EstUnidade.cancela();
        }
    }
    // The saved unit of 12 over a balance of 30 and a cost of 1,50.
    arq->MontaEstoqueUnidade();
    ASSERT_EQ(arq->EstUnidade.totalRegistros(), 1);
    // The test never set the company or the product's id; the new row takes both from the current
    // product.
    EXPECT_EQ(arq->EstUnidade.campo(u"Empresa").comoTexto(), QStringLiteral("LOJA"));
    EXPECT_EQ(arq->EstUnidade.campo(u"id_estoque").comoTexto(), recno_);
    // Balance in units of 12: 30 / 12 = 2.5.
    EXPECT_EQ(arq->EstUnidade.campo(u"saldo").comoTexto(), QStringLiteral("2,5"));
    // Cost of one such unit: 12 x 1.50 = 18.00.
    EXPECT_EQ(arq->EstUnidade.campo(u"custo").comoTexto(), QStringLiteral("18,00"));
    EXPECT_EQ(arq->EstUnidade.campo(u"undrelacao").comoTexto(), QStringLiteral(" x UND"));
}

TEST_F(SatelitesProduto, AddingASatelliteToAProductBeingInsertedSavesItFirstOrNotAtAll) {
    arq->Incluir();
    ASSERT_FALSE(digita("codigo", QStringLiteral("00002")));
    // No description: the product's save is refused, so is the unit.
    EXPECT_TRUE(Recusou([&] { arq->IncluiSatelite(arq->EstUnidade); }));
    // The list must not be left with an open row that belongs to no stored product.
    EXPECT_NE(arq->EstUnidade.estado(), EstadoConsulta::Insercao);
    // The refused product is still being inserted, so the missing fields are added to that same
    // row.
    ASSERT_FALSE(digita("descricao", QStringLiteral("DOIS")));
    ASSERT_FALSE(digita("unidade", QStringLiteral("UND")));
    arq->Estoque.campo(u"precovenda").defineReal(2);
    arq->MontaPrecoHora();
    // The hourly price needs the product's recno as its id_estoque, and that exists only after the
    // product is written; this call therefore saves the product first.
    arq->IncluiSatelite(arq->PrecoHora);
    EXPECT_EQ(arq->Estoque.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(arq->PrecoHora.campo(u"id_estoque").comoTexto(),
              Valor(QStringLiteral("select recno from estoque where codigo='00002'")));
}

TEST_F(SatelitesProduto, HourlyPricesRefuseAnEndBeforeTheStartAndNameTheirWeekday) {
    arq->MontaPrecoHora();
    // The limit is tested to the minute: 17:59 after a start of 18:00 is refused, while an end
    // equal to the start is accepted. Feriado can be saved too, but its weekday column shows
    // Definir.
    const struct {
        const char* dia;
        const char* inicio;
        const char* fim;
        bool grava;
        const char* semana;
    } casos[] = {{"Sexta", "18:00", "17:59", false, "Sexta"},
                 {"Sexta", "18:00", "18:00", true, "Sexta"},
                 {"Feriado", "08:00", "12:00", true, "Definir"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.inicio + std::string("-") + c.fim);
        arq->IncluiSatelite(arq->PrecoHora);
        arq->PrecoHora.campo(u"diasemana").defineTexto(QString::fromUtf8(c.dia));
        arq->PrecoHora.campo(u"horainicio").defineTexto(QString::fromLatin1(c.inicio));
        arq->PrecoHora.campo(u"horafim").defineTexto(QString::fromLatin1(c.fim));
        arq->PrecoHora.campo(u"PrecoVenda").defineReal(3);
        // The weekday is read before the save, so it must follow the field as soon as that is set.
        EXPECT_EQ(arq->PrecoHora.campo(u"semanastr").comoTexto(), QString::fromUtf8(c.semana));
        EXPECT_EQ(gravaLista(arq->PrecoHora), c.grava);
        if (!c.grava) {
            EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, hora fim não pode ser menor que hora início !!!"));
            arq->PrecoHora.cancela();
        }
    }
    // Two of the three cases were to be saved; the refused one must leave no row.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from precohora where id_estoque=") + recno_), QStringLiteral("2"));
    // An edit asks once per page, and is written by the module.
    arq->MontaPrecoHora();
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(arq->EditaSatelite(arq->PrecoHora));
    arq->PrecoHora.campo(u"PrecoVenda").defineReal(4);
    EXPECT_TRUE(gravaLista(arq->PrecoHora));
    // Only the edited row may hold 4; the other keeps its 3.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from precohora where PrecoVenda=4")), QStringLiteral("1"));
    apresentador.limpa();
    // A second edit on the same page: no answer is set and no text may appear.
    ASSERT_TRUE(arq->EditaSatelite(arq->PrecoHora));
    EXPECT_TRUE(apresentador.textos().isEmpty());
    arq->PrecoHora.cancela();
    // Not a time: cleared and told.
    arq->IncluiSatelite(arq->PrecoHora);
    // The time is refused on entry, before any save is tried.
    EXPECT_TRUE(Recusou([&] { arq->PrecoHora.campo(u"horainicio").defineTexto(QStringLiteral("25:99")); }));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, hora inválida !!!"));
    EXPECT_TRUE(arq->PrecoHora.campo(u"horainicio").isNull());
    arq->PrecoHora.cancela();
}

TEST_F(SatelitesProduto, GridRowsNeedRightsDimensionsAndAFreeBarcode) {
    // The cases below name these by id: 1 is P and 2 is M, and in the second table 1 is AZUL. 9
    // exists in neither.
    rede->executa(QStringLiteral("insert into gradedesc1 (GradeDesc1) values ('P'),('M')"));
    rede->executa(QStringLiteral("insert into gradedesc2 (GradeDesc2) values ('AZUL')"));
    // 555 and 666 are own codes of products, one in the current company and one in another; only
    // the first blocks a grid row's barcode.
    produto(QStringLiteral("LOJA"), QStringLiteral("555"));
    produto(QStringLiteral("FILIAL"), QStringLiteral("666"));
    arq->MontaGrade();
    // Repeating the first description alone is refused, while the same pair of descriptions may be
    // saved twice. Four cases carry no message, and the checks after the loop count on those four
    // rows.
    const struct {
        const char* nome;
        int d1, d2;
        const char* barra;
        const char* mensagem;
    } casos[] = {
        {"so primeira", 1, 0, "", nullptr},
        {"primeira repetida", 1, 0, "", "ANA, já existe essa descrição na grade !!!"},
        {"duas dimensoes", 1, 1, "", nullptr},
        {"duas dimensoes de novo", 1, 1, "", nullptr},
        {"sem primeira", 0, 0, "", "ANA, não pode ficar em branco !!!"},
        {"primeira inexistente", 9, 0, "", "ANA, descrição 1 não existe !!!"},
        {"segunda inexistente", 2, 9, "", "ANA, descrição 2 não existe !!!"},
        {"barra de produto da empresa", 2, 0, "555", "ANA, já existe um produto [LOJA 555] com esse código de fornecedor !!!"},
        {"barra de produto de outra empresa", 2, 0, "666", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        apresentador.limpa();
        arq->IncluiSatelite(arq->GradeNovo);
        // A zero leaves the field unset, which is how a case stands for a dimension not filled in.
        if (c.d1) arq->GradeNovo.campo(u"id_GradeDesc1").defineInteiro(c.d1);
        if (c.d2) arq->GradeNovo.campo(u"id_GradeDesc2").defineInteiro(c.d2);
        arq->GradeNovo.campo(u"CodigoFornecedor").define(QString::fromLatin1(c.barra));
        EXPECT_EQ(gravaLista(arq->GradeNovo), c.mensagem == nullptr);
        if (c.mensagem) {
            EXPECT_EQ(ultimaMensagem(), QString::fromUtf8(c.mensagem));
            arq->GradeNovo.cancela();
        }
    }
    // One entry for each saved row; the refused ones are not logged.
    EXPECT_EQ(Log(QStringLiteral("Inclusão de grade")).size(), 4);
    // A row with movement is never deleted; the others go with the right.
    arq->MontaGrade();
    ASSERT_EQ(arq->GradeNovo.totalRegistros(), 4);
    const QString comMovimento = arq->GradeNovo.campo(u"recno").comoTexto();
    // The movement is tied to the first row by its recno, so the next row, which has none, can
    // still be deleted.
    rede->executa(QStringLiteral("insert into grademovimento (id_grade,tipo,qtde) values (%1,'1',2)").arg(comMovimento));
    EXPECT_TRUE(Recusou([&] { (void)arq->GradeNovo.apaga(); }));
    EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("ANA, não é possível excluir esta grade")));
    arq->GradeNovo.proximo();
    EXPECT_FALSE(Recusou([&] { (void)arq->GradeNovo.apaga(); }));
    // Four rows less the one deleted; the row with movement is still there.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from grade")), QStringLiteral("3"));
    proceda->ListaDireitos.clear();
    // Without the right the refusal comes when the row is asked for, not when it is saved.
    EXPECT_TRUE(Recusou([&] { arq->IncluiSatelite(arq->GradeNovo); }));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, você não tem direito a incluir itens da grade  !!!"));
}

TEST_F(SatelitesProduto, QuotationsAndCommissionsFollowTheProduct) {
    arq->MontaCotacao();
    arq->IncluiSatelite(arq->Cotacao);
    EXPECT_EQ(arq->Cotacao.campo(u"Codigo").comoTexto(), QStringLiteral("00001"));
    EXPECT_TRUE(arq->Cotacao.campo(u"Data").comoData().isValid());
    // The supplier cannot be typed; the entry itself is refused, before any save.
    EXPECT_TRUE(Recusou([&] { arq->Cotacao.campo(u"Fornecedor").defineTexto(QStringLiteral("ACME")); }));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, este campo só pode ser alterado com [F3] !!!"));
    arq->Cotacao.cancela();

    rede->executa(QStringLiteral("insert into vendedor (nome,apelido) values ('Rui Dias','RUI')"));
    arq->MontaComissao();
    arq->IncluiSatelite(arq->VendedorCom);
    EXPECT_EQ(arq->VendedorCom.campo(u"Empresa").comoTexto(), QStringLiteral("LOJA"));
    arq->VendedorCom.campo(u"Nome").define(QStringLiteral("Ninguem"));
    // An unknown seller is noticed at the save, not on entry. The row stays open, so a corrected
    // name is saved in the same row.
    EXPECT_FALSE(gravaLista(arq->VendedorCom));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, nome de vendedor não existe !!!"));
    arq->VendedorCom.campo(u"Nome").define(QStringLiteral("Rui Dias"));
    EXPECT_TRUE(gravaLista(arq->VendedorCom));
    // Company and code were not typed; they come from the current product.
    EXPECT_EQ(Valor(QStringLiteral("select concat(empresa,'|',codigo) from vendedorcom")), QStringLiteral("LOJA|00001"));
}

TEST_F(SatelitesProduto, CalculatedColumnsOfAProduct) {
    // The tax row has an empty company and is still found by its code for a product of LOJA.
    rede->executa(QStringLiteral("insert into tributo (empresa,codigo,descricao) values ('','X40','ISENTO')"));
    const QString outro = produto(QStringLiteral("LOJA"), QStringLiteral("00002"),
                                  QStringLiteral("precocusto=10,precovenda=13,icms=18,tributaria='X40'"));
    const QString semCusto = produto(QStringLiteral("LOJA"), QStringLiteral("00003"), QStringLiteral("precocusto=0"));
    arq->tela.PaginaAtiva = PaginasEstoque::Impostos;
    vaiPara(outro);
    // Margin over the cost: (13 - 10) / 10 = 30%.
    EXPECT_EQ(campo("margemreal"), QStringLiteral("30,00"));
    EXPECT_EQ(campo("tributodescricao"), QStringLiteral("ISENTO"));
    // The tax is taken on the sale price: 18% of 13 = 2.34.
    EXPECT_DOUBLE_EQ(arq->Estoque.campo(u"RsImpIcms").comoReal(), 2.34);
    vaiPara(semCusto);
    // A cost of zero would be the divisor, so the margin stays blank.
    EXPECT_EQ(campo("margemreal"), QString());
}

TEST_F(SatelitesProduto, StatusTextsFollowTheCurrentProduct) {
    // The first two cases differ only in the minimum: with 2 below 5 the balance warning wins over
    // the one about the company, which shows once the minimum is 0. In the third, being a service
    // wins over being inactive.
    const struct {
        const char* extra;
        const char* legenda;
        const char* aviso;
    } casos[] = {
        {"empresa='FILIAL',saldo=2,minimo=5", "Produto", " Saldo Abaixo do Mínimo !!!"},
        {"empresa='FILIAL',saldo=2,minimo=0", "Produto", " Ítem de Empresa diferente da Empresa Padrão !!!"},
        {"tipoproduto='Serviço',ativo='N'", "Azul = Serviço", ""},
        {"ativo='N'", "Amarelo = Inativo", ""},
        {"saldo=-1", "Vermelho = Negativo", " Saldo Abaixo do Mínimo !!!"},
    };
    int n = 10;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.legenda);
        // ++n gives the codes 11 to 15, so no two seeded products share one.
        const QString recno = produto(QStringLiteral("LOJA"), QString::number(++n), QString::fromUtf8(c.extra));
        vaiPara(recno);
        arq->EstoqueAfterScroll();
        EXPECT_EQ(paineis.value(2), QString::fromUtf8(c.legenda));
        EXPECT_EQ(paineis.value(3), QString::fromUtf8(c.aviso));
    }
}

TEST_F(SatelitesProduto, DefaultTaxesComeFromTheConfigurationUntilItHasNone) {
    rede->executa(QStringLiteral("update configsped set Per_Suframa=1.5,Per_ext04=2"));
    arq->Incluir();
    EXPECT_DOUBLE_EQ(arq->Estoque.campo(u"suframa").comoReal(), 1.5);
    EXPECT_DOUBLE_EQ(arq->Estoque.campo(u"imp_ext04").comoReal(), 2);
    arq->Cancelar();
    rede->executa(QStringLiteral("update configsped set Per_Suframa=0,Per_ext04=0"));
    arq->Incluir();
    // Both rates are zero, so the insert finds no default tax and notes that in the flag.
    EXPECT_TRUE(arq->SemImpostosPadrao);
    arq->Cancelar();
    rede->executa(QStringLiteral("update configsped set Per_Suframa=3"));
    arq->Incluir();
    // The configuration has a rate of 3 again, but the flag from the insert before still holds, so
    // the new row gets no default.
    EXPECT_TRUE(arq->Estoque.campo(u"suframa").isNull());
}

}  // namespace
