// A line finds its product from what is typed (code, supplier's code or
// barcode, description), takes the defaults of a new line, is guarded when a
// saved line is opened for change, and passes the checks of its save.

#include "RegrasLinhaTeste.h"

#include "schema/CarregaConfigLocal.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaGrades.h"

#include <QRegularExpression>

namespace {

class ProdutoLinhaTeste : public RegrasLinhaTeste {
protected:
    void SetUp() override {
        RegrasLinhaTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        sql(QStringLiteral("update estoque set precovenda=10, precocompra=6, codigofornecedor='789P1', ativo='S' where codigo='P1'"));
        declara(DeclaracoesGrades(), "kit");
        NivelPrecoAtual = QStringLiteral("1");
    }
    void TearDown() override {
        NivelPrecoAtual.clear();
        VendedorItem.clear();
        RegrasLinhaTeste::TearDown();
    }
    // Types into a column of the current line as the grid does; false when
    // the entry ended silently.
    bool digita(const char16_t* coluna, const QString& texto) {
        return acao([&] { linhas().campo(QStringView(coluna)).defineTexto(texto); });
    }
    QString coluna(const char16_t* c) { return linhas().campo(QStringView(c)).comoTexto(); }
    void declara(const std::vector<DeclaracaoTabela>& lista, const char* tabela) {
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(lista, tabela))) << tabela;
    }
};

TEST_F(ProdutoLinhaTeste, ACodeFindsTheProductOfTheHeadersCompanyAndFillsTheLine) {
    produto(QStringLiteral("F1"), 10, QStringLiteral("Produto"), QStringLiteral("FILIAL"));
    documento(u"Venda");
    linhas().anexa();
    EXPECT_FALSE(digita(u"Codigo", QStringLiteral("F1")));  // a product of another company only
    EXPECT_EQ(apresentador_.textos().value(0), QStringLiteral("ANA código de produto não existe !!!"));
    EXPECT_EQ(coluna(u"Codigo"), QString());
    int leituras = 0, precos = 0;
    proceda().ZelvarRede.setObservador([&](const QString& s) {
        static const QRegularExpression produtoInteiro(QStringLiteral("^select \\*.* from estoque where "));
        if (produtoInteiro.match(s).hasMatch()) ++leituras;
        else if (s.contains(QLatin1String("promocoes")) || s.contains(QLatin1String("precohora"))) ++precos;
    });
    EXPECT_TRUE(digita(u"Codigo", QStringLiteral("p1")));
    proceda().ZelvarRede.setObservador(nullptr);
    EXPECT_EQ(leituras, 1);  // the description's check takes the product the code entry has just read
    EXPECT_EQ(precos, 0);    // ... and the price its hour and promotion, read with it
    EXPECT_EQ(coluna(u"Codigo"), QStringLiteral("P1"));
    EXPECT_EQ(coluna(u"CodigoFornecedor"), QStringLiteral("789P1"));
    EXPECT_EQ(coluna(u"Descricao"), QStringLiteral("P P1"));
    EXPECT_EQ(coluna(u"Unidade"), QStringLiteral("UN"));
    EXPECT_DOUBLE_EQ(linhas().campo(u"PrecoVenda").comoReal(), 10);
    EXPECT_DOUBLE_EQ(linhas().campo(u"Qtde").comoReal(), 0);  // the quantity comes next
    EXPECT_EQ(coluna(u"Numero"), QStringLiteral("VN-1"));
    EXPECT_EQ(coluna(u"Empresa"), QStringLiteral("LOJA"));
    EXPECT_TRUE(quantidade(QStringLiteral("2")));
    grava();
    EXPECT_EQ(linhas().estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',codigo,codigofornecedor,descricao,qtde,total) from vendadet")),
              QStringLiteral("P1|789P1|P P1|2.0000|20.0000"));

    // A saved line never changes its product.
    apresentador_.limpa();
    linhas().primeiro();
    linhas().edita();
    EXPECT_FALSE(digita(u"Codigo", QStringLiteral("P1")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", não é possível alterar um ítem já digitado")));
}

TEST_F(ProdutoLinhaTeste, AKitCodePostsItsLinesInASaleAndNothingInAnInternalEntry) {
    sql(QStringLiteral("insert into kit (kitcodigo, empresa) values ('K1','LOJA')"));
    QStringList pedidos;
    RegistraFormulario(QStringLiteral("TKitTmpForm"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TKitTmpForm"), QStringLiteral("MontarKit"), [&](QWidget* w, const PedidoEntrada& p) {
        pedidos << p.argumentos.join(u'|');
        sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,tipo,qtde,precovenda,total) values ('LOJA','VN-1','P1','1',2,10,20)"));
        if (p.resposta) *p.resposta = true;
        delete w;
    });
    documento(u"Venda");
    linhas().anexa();
    EXPECT_FALSE(digita(u"Codigo", QStringLiteral("K1")));
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("LOJA|VN-1|K1|a3|1")});
    EXPECT_EQ(linhas().estado(), EstadoConsulta::Navegacao);  // the typed line gave way to the kit's
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where codigo='K1'")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select total from venda where numero='VN-1'")), QStringLiteral("20.0000"));

    documento(u"Entrada Interna", QStringLiteral("EI-1"));
    linhas().anexa();
    EXPECT_TRUE(digita(u"Codigo", QStringLiteral("K1")));
    EXPECT_EQ(pedidos.size(), 1);
    EXPECT_EQ(coluna(u"Codigo"), QString());
}

TEST_F(ProdutoLinhaTeste, BalanceAtLookUpByKind) {
    sql(QStringLiteral("update estoque set saldo=0"));
    struct Caso { const char16_t* nome; const char* numero; bool negativo; bool preenche; bool linhaFica; };
    const Caso casos[] = {
        {u"Orçamento", "OR-1", false, false, false},  // refused, the new line disappears
        {u"Pré-Pedido", "PP-1", false, true, true},
        {u"Venda", "VN-1", false, false, true},      // refused, the line stays
        {u"Venda", "VN-2", true, true, true},        // negative balances allowed
    };
    for (const Caso& c : casos) {
        ConfigGlobal.EstoqueNegativo = c.negativo;
        apresentador_.limpa();
        documento(c.nome, QLatin1String(c.numero));
        linhas().anexa();
        EXPECT_EQ(digita(u"Codigo", QStringLiteral("P1")), c.preenche) << c.numero;
        EXPECT_EQ(linhas().estado() == EstadoConsulta::Insercao, c.linhaFica) << c.numero;
        if (c.linhaFica) EXPECT_EQ(coluna(u"Codigo") == QLatin1String("P1"), c.preenche) << c.numero;
        if (!c.preenche) EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Produto com Saldo Insuficiente = 0 !!!"))) << c.numero;
        if (linhas().estado() != EstadoConsulta::Navegacao) linhas().cancela();
    }
}

TEST_F(ProdutoLinhaTeste, SupplierCodesBarcodesAndDescriptions) {
    declara(DeclaracoesProdutos(), "estoquereferencia");
    sql(QStringLiteral("insert into estoquereferencia (Codigobarra, id_estoque) select 'REF9', recno from estoque where codigo='P1'"));
    documento(u"Venda");
    // leading characters of a scanned code are dropped as configured
    ConfigGlobal.DescartarDigitos = 3;
    linhas().anexa();
    EXPECT_TRUE(digita(u"CodigoFornecedor", QStringLiteral("XYZ789P1")));
    EXPECT_EQ(coluna(u"Codigo"), QStringLiteral("P1"));
    EXPECT_EQ(coluna(u"CodigoFornecedor"), QStringLiteral("789P1"));
    linhas().cancela();
    ConfigGlobal.DescartarDigitos = 0;
    linhas().anexa();
    EXPECT_FALSE(digita(u"CodigoFornecedor", QStringLiteral("XYZ789P1")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA código de produto do fabricante não existe")));
    EXPECT_EQ(coluna(u"CodigoFornecedor"), QString());
    // a further barcode keeps the barcode as the line's supplier code
    EXPECT_FALSE(digita(u"CodigoFornecedor", QStringLiteral("ref9")));  // ends silently, columns kept
    EXPECT_EQ(coluna(u"Codigo"), QStringLiteral("P1"));
    EXPECT_EQ(coluna(u"CodigoFornecedor"), QStringLiteral("REF9"));
    EXPECT_EQ(coluna(u"Descricao"), QStringLiteral("P P1"));
    linhas().cancela();
    // a description must be a product's
    apresentador_.limpa();
    linhas().anexa();
    EXPECT_TRUE(digita(u"Descricao", QStringLiteral("NADA DISSO")));
    EXPECT_EQ(apresentador_.textos().value(0), QStringLiteral("ANA, Descrição de Produto não Existe !!!"));
    EXPECT_EQ(coluna(u"Descricao"), QString());
    EXPECT_TRUE(digita(u"Descricao", QStringLiteral("p p1")));
    EXPECT_EQ(coluna(u"Codigo"), QStringLiteral("P1"));
    EXPECT_EQ(coluna(u"Descricao"), QStringLiteral("P P1"));
    EXPECT_EQ(coluna(u"CodigoFornecedor"), QStringLiteral("789P1"));
    linhas().cancela();
}

TEST_F(ProdutoLinhaTeste, PricesByKindLongDescriptionAndTheCustomersLastPrice) {
    sql(QStringLiteral("update estoque set customedio=12.345, precocompra=0, detalhada='Longa', fornecedor='ACME' where codigo='P1'"));
    sql(QStringLiteral("update estoque set precovenda=0 where codigo='P1'"));
    proceda().Decimais = QStringLiteral("2");
    // a loss without the internal-exit options: the promotion price, then the average cost cut
    documento(u"Perdas", QStringLiteral("PE-1"));
    linhas().anexa();
    ASSERT_TRUE(digita(u"Codigo", QStringLiteral("P1")));
    EXPECT_DOUBLE_EQ(linhas().campo(u"PrecoVenda").comoReal(), 12.34);
    EXPECT_EQ(coluna(u"Detalhada"), QStringLiteral("Longa"));
    linhas().cancela();
    // both long-description options: the supplier wins over the supplier's code
    ConfigGlobal.NotaFiscalCodigoBarra = true;
    arq_->IncluirFornecedorVenda = true;
    linhas().anexa();
    ASSERT_TRUE(digita(u"Codigo", QStringLiteral("P1")));
    EXPECT_EQ(coluna(u"Detalhada"), QStringLiteral("Longa (ACME)"));
    linhas().cancela();

    // a purchase takes the purchase price
    sql(QStringLiteral("update estoque set precovenda=10, precocompra=6"));
    documento(u"Compra", QStringLiteral("CP-1"));
    linhas().anexa();
    ASSERT_TRUE(digita(u"Codigo", QStringLiteral("P1")));
    EXPECT_DOUBLE_EQ(linhas().campo(u"PrecoVenda").comoReal(), 6);
    linhas().cancela();

    // the customer's last price is offered when it differs from the list price
    ConfigGlobal.ultimoprecovenda = true;
    cabecalho(QStringLiteral("VN-8"));
    linha(QStringLiteral("VN-8"), QStringLiteral("codigo,precovenda,qtde"), QStringLiteral("'P1',8.5,1"));
    documento(u"Venda");
    for (const char* resposta : {"NAO", "SIM"}) {
        apresentador_.limpa();
        apresentador_.responde(QLatin1String(resposta));
        linhas().anexa();
        ASSERT_TRUE(digita(u"Codigo", QStringLiteral("P1")));
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, o último preço de Venda para JOAO foi 8,50 deseja usar este ?")));
        EXPECT_DOUBLE_EQ(linhas().campo(u"PrecoVenda").comoReal(), resposta[0] == 'S' ? 8.5 : 10) << resposta;
        linhas().cancela();
    }
    sql(QStringLiteral("update vendadet set precovenda=10 where numero='VN-8'"));
    apresentador_.limpa();
    linhas().anexa();
    ASSERT_TRUE(digita(u"Codigo", QStringLiteral("P1")));
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("último preço")));  // the same price asks nothing
    linhas().cancela();
}

// The customer's price level reaches the line when the customer is taken; a
// level chosen afterwards (the information panel) overrides it.  The price is
// grey without the kind's value right; a purchase line's typed total gives
// back its unit price, for that line only.
TEST_F(ProdutoLinhaTeste, PriceLevelsPriceRightAndAPurchasesTypedTotal) {
    sql(QStringLiteral("update estoque set precovenda=10, precopromocao=9, precorevenda=8, precopromocaorevenda=7 where codigo='P1'"));
    sql(QStringLiteral("update cliente set preco='3' where fantasia='JOAO'"));
    NivelPrecoAtual.clear();
    documento(u"Venda");
    arq_->Venda.edita();
    ASSERT_TRUE(acao([&] { arq_->VendaClienteValidate(arq_->Venda.campo(u"cliente")); }));
    arq_->Venda.cancela();
    EXPECT_EQ(NivelPrecoAtual, QStringLiteral("3"));
    linhas().anexa();
    ASSERT_TRUE(digita(u"Codigo", QStringLiteral("P1")));
    EXPECT_DOUBLE_EQ(linhas().campo(u"PrecoVenda").comoReal(), 8);
    linhas().cancela();
    NivelPrecoAtual = QStringLiteral("2");  // what the panel's choice writes
    linhas().anexa();
    ASSERT_TRUE(digita(u"Codigo", QStringLiteral("P1")));
    EXPECT_DOUBLE_EQ(linhas().campo(u"PrecoVenda").comoReal(), 9);
    // without the value right the price cell refuses typing; with it the total follows
    ASSERT_TRUE(quantidade(QStringLiteral("2")));
    arq_->tipo().PodeAlterarValor = false;
    apresentador_.limpa();
    digita(u"PrecoVenda", QStringLiteral("5"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!")));
    EXPECT_DOUBLE_EQ(linhas().campo(u"PrecoVenda").comoReal(), 9);
    arq_->tipo().PodeAlterarValor = true;
    ASSERT_TRUE(digita(u"PrecoVenda", QStringLiteral("5")));
    EXPECT_DOUBLE_EQ(linhas().campo(u"Total").comoReal(), 10);
    // a sale's total is grey
    digita(u"Total", QStringLiteral("99"));
    EXPECT_DOUBLE_EQ(linhas().campo(u"Total").comoReal(), 10);
    linhas().cancela();

    documento(u"Compra", QStringLiteral("CP-1"));
    novaLinha(QStringLiteral("P1"), QStringLiteral("4"));
    ASSERT_TRUE(digita(u"Total", QStringLiteral("50")));
    EXPECT_DOUBLE_EQ(linhas().campo(u"PrecoVenda").comoReal(), 12.5);
    grava();
    ASSERT_EQ(linhas().estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',precovenda,total) from vendadet where numero='CP-1'")),
              QStringLiteral("12.5000|50.0000"));
    novaLinha(QStringLiteral("P1"), QStringLiteral("2"));
    grava();
    ASSERT_EQ(linhas().estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(valor(QStringLiteral("select total from vendadet where numero='CP-1' and qtde=2")), QStringLiteral("20.0000"));
}

TEST_F(ProdutoLinhaTeste, NewLineDefaultsAndQuotationItemNumbers) {
    documento(u"Orçamento", QStringLiteral("OR-1"));
    struct Caso { const char* gravados; double proximo; };
    const Caso casos[] = {{"", 1}, {"1", 2}, {"1,1.1", 1.2}, {"9", 10}};
    for (const Caso& c : casos) {
        sql(QStringLiteral("delete from osdet"));
        for (const QString& item : QString::fromLatin1(c.gravados).split(u',', Qt::SkipEmptyParts))
            sql(QStringLiteral("insert into osdet (empresa,numero,codigo,lucropresumido) values ('LOJA','OR-1','P1',%1)").arg(item));
        linhas().anexa();
        EXPECT_DOUBLE_EQ(linhas().campo(u"LucroPresumido").comoReal(), c.proximo) << c.gravados;
        linhas().cancela();
    }
    // a rental starts today at midnight; the last saved line's seller goes on
    VendedorItem = QStringLiteral("Beto");
    documento(u"Locação", QStringLiteral("LO-1"));
    linhas().anexa();
    EXPECT_EQ(linhas().campo(u"inicioservico").comoDataHora(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(coluna(u"Vendedor"), QStringLiteral("Beto"));
    EXPECT_EQ(coluna(u"maquina"), QStringLiteral("a3"));
    linhas().cancela();
    VendedorItem.clear();
}

TEST_F(ProdutoLinhaTeste, GuardsOfALineOpenedForChange) {
    documento(u"Venda");
    sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,tipo,qtde,precovenda,unidade,detalhada) values "
                       "('LOJA','VN-1','P1','R',1,10,'UN',''),('LOJA','VN-1','P1','1',1,10,'UN','x [Troca]'),"
                       "('LOJA','VN-1','P1','1',3,10,'UN','')"));
    abreLinhas();
    struct Caso { int linha; const char* mensagem; };
    const Caso casos[] = {{1, " não é possível alterar uma ítem excluído !!!"},
                          {2, " não é possível alterar esse ítem ele é uma troca ver referência em devolução do cliente ["}};
    for (const Caso& c : casos) {
        apresentador_.limpa();
        linhas().vaiPara(c.linha);
        EXPECT_FALSE(acao([&] { linhas().edita(); }));
        EXPECT_EQ(linhas().estado(), EstadoConsulta::Navegacao);
        EXPECT_TRUE(apresentador_.algumContem(QString::fromUtf8(c.mensagem))) << c.linha << apresentador_.textos().join(u'|').toStdString();
    }
    // without the right to change, only the price and seller columns open, with the value right
    linhas().vaiPara(3);
    arq_->tipo().PodeAlterar = false;
    QString colunaGrade = QStringLiteral("Qtde");
    arq_->tela.ColunaGradeItens = [&] { return colunaGrade; };
    EXPECT_FALSE(acao([&] { linhas().edita(); }));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("produtos/serviços deste movimento, operação abortada !!!")));
    colunaGrade = QStringLiteral("PrecoVenda");
    EXPECT_TRUE(acao([&] { linhas().edita(); }));
    EXPECT_DOUBLE_EQ(arq_->QtdeItemAnterior, 3);
    EXPECT_DOUBLE_EQ(arq_->QtdeAntesEdicao, 3);
    linhas().cancela();
    arq_->tipo().PodeAlterar = true;

    // a sale of yesterday needs the right to change retroactively
    sql(QStringLiteral("update venda set data=curdate() - interval 1 day"));
    arq_->Venda.atualiza();
    apresentador_.limpa();
    EXPECT_FALSE(acao([&] { linhas().edita(); }));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA você não tem direito a alterar retroativo no ítem !!!")));
    proceda().ListaDireitos << QStringLiteral("vendaretroativoalterar");
    EXPECT_TRUE(acao([&] { linhas().edita(); }));
    linhas().cancela();

    // a movement with payments: no new line, no change
    sql(QStringLiteral("insert into recpag (documento, empresa, tipo) values ('VN-1-F01','LOJA','2')"));
    ASSERT_TRUE(AbreSql(arq_->RecPag, rede(), QStringLiteral("select * from recpag")));
    apresentador_.limpa();
    EXPECT_FALSE(acao([&] { linhas().anexa(); }));
    EXPECT_EQ(linhas().estado(), EstadoConsulta::Navegacao);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("para tal é necessário excluir todos os pagamentos referentes a [VN-1]")));
    EXPECT_FALSE(acao([&] { linhas().edita(); }));
}

TEST_F(ProdutoLinhaTeste, ChecksOfTheSaveByTable) {
    sql(QStringLiteral("create table natureza (recno int not null auto_increment primary key, codigo varchar(10))"));
    sql(QStringLiteral("create table ipi (recno int not null auto_increment primary key, codigoipi varchar(4))"));
    sql(QStringLiteral("insert into natureza (codigo) values ('5102')"));
    sql(QStringLiteral("insert into ipi (codigoipi) values ('50')"));
    declara(DeclaracoesClientes(), "revenda");
    documento(u"Venda");
    struct Caso { const char16_t* coluna; const char* valor; const char* mensagem; };
    const Caso casos[] = {
        {u"natureza", "9999", "ANA, Natureza da Operação não existe, verifique !!!"},
        {u"ipicst", "77", "ANA, código situação tributária do Ipi [ 77 ] não existe, verifique !!!"},
        {u"qtd_cancelado", "-1", "ANA quantidade real não pode ser negativa !!!"},
        {u"qtd_cancelado", "3", "ANA quantidade real não pode ser maior que a quantidade prevista !!!"},
        {u"Vendedor", "Ninguem", "Funcionário não Cadastrado !!!"},
        {u"Descricao", "OUTRA COISA", "ANA descrição [OUTRA COISA LOJA] de Produto não Existe !!!"},
        {u"Unidade", "CX", "A Unidade [CX] não tem Unidade Relacionada na Tabela de Unidades e está diferente da Unidade "
                           "Padrão do Arquivo de Estoque que é [UN]: escolha a unidade [UN] ou relacione as duas na Tabela "
                           "de Unidades !!!"},
    };
    for (const Caso& c : casos) {
        apresentador_.limpa();
        novaLinha(QStringLiteral("P1"), QStringLiteral("2"));
        {
            ManipuladorSuspenso pausa(linhas(), QString::fromUtf16(c.coluna), Consulta::SlotCampo::Validar);
            linhas().campo(QStringView(c.coluna)).define(QLatin1String(c.valor));
        }
        EXPECT_FALSE(grava()) << c.mensagem;
        EXPECT_EQ(apresentador_.textos().value(0), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(linhas().estado(), EstadoConsulta::Insercao);
        linhas().cancela();
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), 100);
    // the same codes, known, pass; a real quantity equal to the quantity too
    novaLinha(QStringLiteral("P1"), QStringLiteral("2"));
    linhas().campo(u"natureza").define(QStringLiteral("5102"));
    linhas().campo(u"ipicst").define(QStringLiteral("50"));
    linhas().campo(u"qtd_cancelado").define(QStringLiteral("2"));
    EXPECT_TRUE(grava() || linhas().estado() == EstadoConsulta::Navegacao);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("1"));

    // a saved line may not change its description
    apresentador_.limpa();
    abreLinhas();
    linhas().edita();
    {
        ManipuladorSuspenso pausa(linhas(), QStringLiteral("descricao"), Consulta::SlotCampo::Validar);
        linhas().campo(u"Descricao").define(QStringLiteral("MUDEI"));
    }
    EXPECT_FALSE(grava());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" não é Permitido alterar uma descrição já digitada !!!")));
    linhas().cancela();
}

TEST_F(ProdutoLinhaTeste, SerialsLotsAndMvaBeforeTheSave) {
    declara(DeclaracoesGrades(), "seriecp");
    declara(DeclaracoesGrades(), "serievn");
    ConfigLocal.obrigatoriolancarserial = true;
    sql(QStringLiteral("insert into seriecp (empresa, codigo, codigobarra, numero) values ('LOJA','P1','S1','CP-1')"));
    documento(u"Venda");
    novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
    EXPECT_FALSE(grava());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, esse código deve ser informado o número de série !!!")));
    // the screen's serial entry records it: the save goes on
    int pedidos = 0;
    arq_->tela.BtSerieClick = [&] {
        ++pedidos;
        sql(QStringLiteral("insert into serievn (empresa, codigo, codigobarra, numero) values ('LOJA','P1','S1','VN-1')"));
    };
    EXPECT_TRUE(grava() || linhas().estado() == EstadoConsulta::Navegacao);
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("1"));
    ConfigLocal.obrigatoriolancarserial = false;

    // lots required by option
    ConfigGlobal.movimentoexigirlote = true;
    sql(QStringLiteral("insert into validade (Empresa,Codigo,Lote,Saldo,Validade) values ('LOJA','P1','L1',10,curdate() + interval 9 day)"));
    struct Caso { const char* lote; const char* mensagem; };
    for (const Caso& c : {Caso{"", "ANA foi definido na configuração que o lote do produto tem que ser obrigatório e existem lotes com "
                                   "validade use F3 para  escolher ou entre nas configurações globais de rede e desmarque a opção de "
                                   "obrigatoriedade de lote !!!"},
                          Caso{"LX", "ANA lote não encontrado para esse código [P1] e empresa [LOJA] use F3 para escolher !!!"}}) {
        apresentador_.limpa();
        novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
        linhas().campo(u"Lote").define(QLatin1String(c.lote));
        EXPECT_FALSE(grava());
        EXPECT_EQ(apresentador_.textos().value(0), QString::fromUtf8(c.mensagem));
        linhas().cancela();
    }
    novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
    linhas().campo(u"Lote").define(QStringLiteral("L1"));
    EXPECT_TRUE(grava() || linhas().estado() == EstadoConsulta::Navegacao);
    EXPECT_EQ(valor(QStringLiteral("select saldo from validade")), QStringLiteral("9"));
    ConfigGlobal.movimentoexigirlote = false;

    // MVA above 0,99 is asked about and saved either way; 0,99 is not asked
    for (const char* mva : {"0,99", "1"}) {
        apresentador_.limpa();
        apresentador_.responde(QStringLiteral("NAO"));
        novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
        linhas().campo(u"mva").define(QLatin1String(mva));
        grava();
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral(" o valor do Mva nao pode ser maior que 1")), mva[0] == '1') << mva;
        EXPECT_EQ(linhas().estado(), EstadoConsulta::Navegacao) << mva;
    }
}

// A company whose name carries a quote is a company like any other to the
// serial and lot checks of a line.
// The data module lives as long as the screen, over many sales: what one
// sale read must not decide the next one.  Another workstation changes the
// product's price and the company's tax regime between two sales.
TEST_F(ProdutoLinhaTeste, ASecondSaleTakesThePriceAndTaxSettingChangedInBetween) {
    sql(QStringLiteral("update estoque set tributaria='000', tributariasimples='102' where codigo='P1'"));
    sql(QStringLiteral("insert into tributo (empresa,codigo,reducao,icms) values ('LOJA','000',0,0),('LOJA','102',0,0)"));
    const auto vende = [&](const QString& numero) {
        documento(u"Venda", numero);
        linhas().anexa();
        EXPECT_TRUE(digita(u"Codigo", QStringLiteral("P1")));
        EXPECT_TRUE(quantidade(QStringLiteral("1")));
        grava();
        EXPECT_EQ(linhas().estado(), EstadoConsulta::Navegacao) << apresentador_.textos().join(u'\n').toStdString();
        return banco().consulta(QStringLiteral("select concat_ws('|',precovenda,sittrib) from vendadet where numero=") +
                                Aspas(numero));
    };
    const QStringList primeira = vende(QStringLiteral("VN-1"));
    ASSERT_EQ(primeira, QStringList{QStringLiteral("10.0000|000")});
    sql(QStringLiteral("update estoque set precovenda=12 where codigo='P1'"));
    opcaoEmpresa("empresasimplesnacional", true);
    const QStringList segunda = vende(QStringLiteral("VN-2"));
    // What a module made after the change computes: nothing of the first sale in it.
    arq_ = std::make_unique<TEstoqueArq>();
    EXPECT_EQ(segunda, vende(QStringLiteral("VN-3")));
    // The simple-regime company takes the product's simple-regime tax code.
    EXPECT_EQ(segunda, QStringList{QStringLiteral("12.0000|102")});
}

// The quantity of a new line is checked against the product row its code
// has just read: no read of its own while nothing could have changed that
// row and the row lets the quantity through without a word.  Whatever the
// row would refuse or warn of is told from a read of its own: another
// workstation may have sold or brought stock since the code.  A write on
// this link or a change announced from outside reads it again; another
// workstation's sale the kept row let through is caught by the save's own
// read of the product, before anything is written.
TEST_F(ProdutoLinhaTeste, TheQuantityTakesTheRowItsCodeHasJustReadWhileNothingCouldHaveChangedIt) {
    Conexao outra(QStringLiteral("OutraEstacao"));
    outra.copiaParametrosDe(rede());
    ASSERT_TRUE(outra.conecta());
    enum Entre { Nada, NestaConexao, Anunciada, OutraEstacao };
    struct Caso {
        const char* numero;
        bool negativo;      // EstoqueNegativo: a short balance only warns
        bool aviso;         // EstoqueAvisoSaldo: the balance left is told
        double saldo;       // when the code is typed
        Entre entre;        // what happens before the quantity
        double saldoDepois;
        const char* qtde;
        int leituras;       // of the product by the quantity entry
        double qtdeLinha;   // what the line holds after it
        const char* mensagem;  // the entry's (the start of it), if any
        const char* recusa;    // the save's, when it writes nothing
    };
    const char* insuficiente = "ANA, saldo de estoque insuficiente. Disponível apenas: 1";
    const Caso casos[] = {
        {"VN-1", false, true, 5, Nada, 5, "2", 1, 2, "ANA, saldo do produto ficará = 3  (Preço de Venda: ", nullptr},
        {"VN-2", false, true, 1, Nada, 1, "3", 1, 0, insuficiente, nullptr},
        {"VN-3", true, true, 1, Nada, 1, "3", 1, 3, "ANA, saldo do produto ficará = -2  (Preço de Venda: ", nullptr},
        {"VN-4", false, true, 5, NestaConexao, 1, "3", 1, 0, insuficiente, nullptr},
        {"VN-5", false, true, 5, Anunciada, 0, "3", 1, 0, "ANA, produto com saldo zerado !!!", nullptr},
        // The balance told is the one another workstation left.
        {"VN-6", false, true, 5, OutraEstacao, 1, "3", 1, 0, insuficiente, nullptr},
        {"VN-7", false, true, 5, OutraEstacao, 4, "3", 1, 3, "ANA, saldo do produto ficará = 1  (Preço de Venda: ", nullptr},
        {"VN-8", false, true, 1, OutraEstacao, 10, "3", 1, 3, "ANA, saldo do produto ficará = 7  (Preço de Venda: ", nullptr},
        // Nothing to tell: the kept row serves, and the save's read has the last word.
        {"VN-9", false, false, 5, Nada, 5, "2", 0, 2, nullptr, nullptr},
        {"VN-10", false, false, 5, OutraEstacao, 1, "3", 0, 3, nullptr, insuficiente},
        {"VN-11", false, false, 5, OutraEstacao, 4, "3", 0, 3, nullptr, nullptr},
        // The kept row would refuse: the stock another workstation brought lets it through.
        {"VN-12", false, false, 1, OutraEstacao, 10, "3", 1, 3, nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        ConfigGlobal.EstoqueNegativo = c.negativo;
        ConfigGlobal.EstoqueAvisoSaldo = c.aviso;
        sql(QStringLiteral("update estoque set saldo=%1 where codigo='P1'").arg(c.saldo));
        documento(u"Venda", QLatin1String(c.numero));
        linhas().anexa();
        ASSERT_TRUE(digita(u"Codigo", QStringLiteral("P1"))) << c.numero;
        const QString muda = QStringLiteral("update estoque set saldo=%1 where codigo='P1'").arg(c.saldoDepois);
        if (c.entre == NestaConexao) ASSERT_TRUE(rede().executa(muda));
        if (c.entre == Anunciada) sql(muda);
        if (c.entre == OutraEstacao) ASSERT_TRUE(outra.executa(muda));
        apresentador_.limpa();
        int leituras = 0;
        rede().setObservador([&](const QString& s) {
            if (s.contains(QLatin1String(" from estoque"))) ++leituras;
        });
        quantidade(QLatin1String(c.qtde));
        rede().setObservador(nullptr);
        EXPECT_EQ(leituras, c.leituras) << c.numero;
        EXPECT_DOUBLE_EQ(linhas().campo(u"Qtde").comoReal(), c.qtdeLinha) << c.numero;
        EXPECT_EQ(apresentador_.textos().size(), c.mensagem ? 1 : 0) << c.numero << ": " << apresentador_.textos().join(u'\n').toStdString();
        if (c.mensagem)
            EXPECT_TRUE(apresentador_.textos().value(0).startsWith(QString::fromUtf8(c.mensagem)))
                << c.numero << ": " << apresentador_.textos().join(u'\n').toStdString();
        if (c.qtdeLinha == 0) {
            linhas().cancela();
            continue;
        }
        // The save reads the product all the same: the balance read then has the last word.
        apresentador_.limpa();
        grava();
        const QString onde = QStringLiteral(" where numero=") + Aspas(QLatin1String(c.numero));
        EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet") + onde), c.recusa ? QStringLiteral("0") : QStringLiteral("1"))
            << c.numero;
        EXPECT_DOUBLE_EQ(saldo(QStringLiteral("P1")), c.recusa ? c.saldoDepois : c.saldoDepois - c.qtdeLinha) << c.numero;
        if (c.recusa) {
            EXPECT_EQ(apresentador_.textos(), QStringList{QString::fromUtf8(c.recusa)}) << c.numero;
            EXPECT_EQ(linhas().estado(), EstadoConsulta::Insercao) << c.numero;  // the line stays as typed
            linhas().cancela();
        }
    }
}

// The lines of one sale take the company's settings from one read; the next
// sale reads them again, though the change came from another workstation and
// nothing in this program heard of it.
TEST_F(ProdutoLinhaTeste, TheLinesOfASaleShareOneReadOfTheSettingsAndTheNextSaleReadsThemAgain) {
    produto(QStringLiteral("P2"), 100);
    sql(QStringLiteral("update estoque set unidade='UN', precovenda=10, precocompra=6, ativo='S' where codigo='P2'"));
    sql(QStringLiteral("update estoque set tributaria='000', tributariasimples='102' where codigo in ('P1','P2')"));
    sql(QStringLiteral("insert into tributo (empresa,codigo,reducao,icms) values ('LOJA','000',0,0),('LOJA','102',0,0)"));
    Conexao outra(QStringLiteral("OutraEstacao"));
    outra.copiaParametrosDe(rede());
    ASSERT_TRUE(outra.conecta());
    int leituras = 0;
    rede().setObservador([&](const QString& s) {
        if (s.startsWith(QLatin1String("select * from empresa"))) ++leituras;
    });
    const auto linha = [&](const char* codigo) {
        linhas().anexa();
        EXPECT_TRUE(digita(u"Codigo", QLatin1String(codigo)));
        EXPECT_TRUE(quantidade(QStringLiteral("1")));
        grava();
        EXPECT_EQ(linhas().estado(), EstadoConsulta::Navegacao) << apresentador_.textos().join(u'\n').toStdString();
    };
    documento(u"Venda", QStringLiteral("VN-1"));
    leituras = 0;
    for (const char* codigo : {"P1", "P2", "P1"}) linha(codigo);
    EXPECT_EQ(leituras, 1);
    EXPECT_EQ(banco().consulta(QStringLiteral("select distinct sittrib from vendadet where numero='VN-1'")),
              QStringList{QStringLiteral("000")});

    // Another workstation: the regime and the price change, a new sale begins.
    ASSERT_TRUE(outra.executa(QStringLiteral("update empresa set empresasimplesnacional='T'")));
    ASSERT_TRUE(outra.executa(QStringLiteral("update estoque set precovenda=12 where codigo='P1'")));
    ASSERT_TRUE(outra.executa(QStringLiteral("insert into venda (empresa,numero,maquina,tipo,cliente,data) values "
                                             "('LOJA','VN-2','a3','1','JOAO',curdate())")));
    ASSERT_TRUE(AbreSql(arq_->Venda, rede(), QStringLiteral("select * from venda where numero='VN-2'")));
    abreLinhas();
    leituras = 0;
    linha("P1");
    rede().setObservador(nullptr);
    EXPECT_EQ(leituras, 1);
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',precovenda,sittrib) from vendadet where numero='VN-2'")),
              QStringList{QStringLiteral("12.0000|102")});
}

// A customer without a price level answers empty: the lines of one sale ask
// it once, and the next sale asks again and takes a level set meanwhile on
// another workstation.
TEST_F(ProdutoLinhaTeste, TheCustomersPriceLevelIsAskedOnceASaleAndAgainByTheNext) {
    int leituras = 0;
    rede().setObservador([&](const QString& s) {
        if (s.startsWith(QLatin1String("select preco from cliente"))) ++leituras;
    });
    sql(QStringLiteral("update cliente set preco=null where fantasia='JOAO'"));
    proceda().PrecoCliente.clear();
    documento(u"Venda", QStringLiteral("VN-1"));
    for (int i = 0; i < 3; ++i) {
        linhas().anexa();
        EXPECT_TRUE(digita(u"Codigo", QStringLiteral("P1")));
        EXPECT_TRUE(quantidade(QStringLiteral("1")));
        grava();
        EXPECT_EQ(linhas().estado(), EstadoConsulta::Navegacao) << apresentador_.textos().join(u'\n').toStdString();
    }
    EXPECT_EQ(leituras, 1);
    EXPECT_TRUE(proceda().PrecoCliente.isEmpty());
    Conexao outra(QStringLiteral("OutraEstacao"));
    outra.copiaParametrosDe(rede());
    ASSERT_TRUE(outra.conecta());
    ASSERT_TRUE(outra.executa(QStringLiteral("update cliente set preco='2' where fantasia='JOAO'")));
    documento(u"Venda", QStringLiteral("VN-2"));
    leituras = 0;
    linhas().anexa();
    rede().setObservador(nullptr);
    EXPECT_EQ(leituras, 1);
    EXPECT_EQ(proceda().PrecoCliente, QStringLiteral("2"));
    linhas().cancela();
}

TEST_F(ProdutoLinhaTeste, ACompanyNamedWithAQuotePassesTheSerialAndLotChecks) {
    declara(DeclaracoesGrades(), "seriecp");
    declara(DeclaracoesGrades(), "serievn");
    const QString empresa = QStringLiteral("'D''Ávila Mat'");
    sql(QStringLiteral("update empresa set descricao=") + empresa);
    sql(QStringLiteral("update estoque set empresa=") + empresa);
    sql(QStringLiteral("insert into seriecp (empresa, codigo, codigobarra, numero) values (%1,'P1','S1','CP-1')").arg(empresa));
    sql(QStringLiteral("insert into serievn (empresa, codigo, codigobarra, numero) values (%1,'P1','S1','VN-1')").arg(empresa));
    sql(QStringLiteral("insert into validade (Empresa,Codigo,Lote,Saldo,Validade) values (%1,'P1','L1',10,curdate() + interval 9 day)")
            .arg(empresa));
    ConfigLocal.obrigatoriolancarserial = true;
    ConfigGlobal.movimentoexigirlote = true;
    documento(u"Venda");
    sql(QStringLiteral("update venda set empresa=") + empresa);
    ASSERT_TRUE(AbreSql(arq_->Venda, rede(), QStringLiteral("select * from venda")));
    novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
    linhas().campo(u"Lote").define(QStringLiteral("L1"));
    EXPECT_TRUE(grava() || linhas().estado() == EstadoConsulta::Navegacao) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("número de série")));
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("lote não encontrado")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where empresa=") + empresa), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select saldo from validade")), QStringLiteral("9"));
    ConfigLocal.obrigatoriolancarserial = false;
    ConfigGlobal.movimentoexigirlote = false;
}

TEST_F(ProdutoLinhaTeste, ReturnLimitAndCreditLimitKeepTheLineInTheGrid) {
    ConfigGlobal.percentualdevolucaoconsignacao = 50;
    cabecalho(QStringLiteral("VN-9"));
    sql(QStringLiteral("update venda set total=100 where numero='VN-9'"));
    documento(u"Devolução do Cliente", QStringLiteral("DV-1"));
    struct Caso { const char* qtde; bool passa; };
    for (const Caso& c : {Caso{"5,001", false}, Caso{"5", true}}) {  // 50,01 and exactly 50,00 against 50 % of 100,00
        apresentador_.limpa();
        novaLinha(QStringLiteral("P1"), QLatin1String(c.qtde));
        grava();
        EXPECT_EQ(linhas().estado() == EstadoConsulta::Navegacao, c.passa) << c.qtde;
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral("ANA o total da Devolução não pode exceder 50 % da última venda VN-9 R$ 100,00")),
                  !c.passa)
            << c.qtde;
        if (!c.passa) linhas().cancela();
    }

    // over the credit limit (the default customer of sales is the one held
    // to it): refused, and the line stays in the grid as typed
    ConfigGlobal.VendaClientePadrao = QStringLiteral("JOAO");
    sql(QStringLiteral("update cliente set limitecredito=50 where fantasia='JOAO'"));
    documento(u"Venda", QStringLiteral("VN-2"));
    apresentador_.limpa();
    novaLinha(QStringLiteral("P1"), QStringLiteral("6"));
    EXPECT_FALSE(grava());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("limite de crédito estourado")));
    EXPECT_EQ(linhas().estado(), EstadoConsulta::Insercao);
    EXPECT_DOUBLE_EQ(linhas().campo(u"Qtde").comoReal(), 6);
    linhas().campo(u"Qtde").define(QStringLiteral("5"));
    EXPECT_TRUE(grava() || linhas().estado() == EstadoConsulta::Navegacao);
    EXPECT_EQ(valor(QStringLiteral("select qtde from vendadet where numero='VN-2'")), QStringLiteral("5.0000"));
}

TEST_F(ProdutoLinhaTeste, IcmsStStateWarningsNeverStopTheSave) {
    sql(QStringLiteral("update estoque set CobrarIcmsSubstituicao='T'"));
    sql(QStringLiteral("update estado set icmscompra=0"));
    proceda().EstadoEmpresa = QStringLiteral("Bahia");
    documento(u"Venda");
    novaLinha(QStringLiteral("P1"), QStringLiteral("1"));
    EXPECT_TRUE(grava() || linhas().estado() == EstadoConsulta::Navegacao);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(
        "ANA o valor do MVA para o estado [Bahia] está zerado não será possível calcular o icms substituição !!!")));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(
        "ANA o valor do Icms compra para o estado [Bahia] está zerado não será possível calcular o icms substituição !!!")));
    EXPECT_EQ(arq_->EstadoParticipante, QStringLiteral("Bahia"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("1"));
}

}  // namespace

namespace {

TEST_F(ProdutoLinhaTeste, ServiceDatesQuantitiesToConvertAndTheMinimumPrice) {
    // a saved rental line's service start needs its right; a new line takes any date
    documento(u"Locação", QStringLiteral("LO-1"));
    sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,tipo,qtde,precovenda,unidade) values ('LOJA','LO-1','P1','L',2,10,'UN')"));
    abreLinhas();
    const QDateTime amanha(QDate::currentDate().addDays(1), QTime(0, 0));
    for (bool direito : {false, true}) {
        ConfigGlobal.osalterarinicioservico = direito;
        apresentador_.limpa();
        linhas().primeiro();
        linhas().edita();
        EXPECT_EQ(acao([&] { linhas().campo(u"inicioservico").defineDataHora(amanha); }), direito);
        EXPECT_EQ(linhas().estado() == EstadoConsulta::Edicao, direito);
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral("ANA, você não tem direito a alterar o início do serviço !!!")), !direito);
        if (direito) linhas().cancela();
    }
    linhas().anexa();
    EXPECT_TRUE(acao([&] { linhas().campo(u"terminoservico").defineDataHora(amanha); }));
    linhas().cancela();

    // a quotation line's quantity to convert: 0 passes, above the quantity or negative drops the change
    documento(u"Orçamento", QStringLiteral("OR-1"));
    sql(QStringLiteral("insert into osdet (empresa,numero,codigo,tipo,qtde,precovenda,unidade) values ('LOJA','OR-1','P1','3',3,10,'UN')"));
    abreLinhas();
    struct Caso { double valor; const char* mensagem; };
    for (const Caso& c : {Caso{0, nullptr}, Caso{2, nullptr},
                          Caso{5, "ANA, a quantidade a ser convertida não pode ser maior que a quantidade orçada !!!"},
                          Caso{-1, "ANA, a quantidade a ser convertida não pode ser negativo !!!"}}) {
        apresentador_.limpa();
        linhas().primeiro();
        linhas().edita();
        EXPECT_EQ(acao([&] { linhas().campo(u"altura").defineReal(c.valor); }), c.mensagem == nullptr) << c.valor;
        if (c.mensagem) {
            EXPECT_EQ(apresentador_.textos().value(0), QString::fromUtf8(c.mensagem));
            EXPECT_EQ(linhas().estado(), EstadoConsulta::Navegacao);
        } else {
            linhas().cancela();
        }
    }

    // the minimum price follows the cost written on the product dataset
    ConfigGlobal.PercentualMenorPreco = 10;
    ASSERT_TRUE(AbreSql(arq_->Estoque, rede(), QStringLiteral("select * from estoque where codigo='P1'")));
    arq_->Estoque.edita();
    arq_->Estoque.campo(u"precocusto").defineReal(20);
    EXPECT_DOUBLE_EQ(arq_->Estoque.campo(u"precominimo").comoReal(), 22);
    arq_->Estoque.cancela();
}

}  // namespace
