// The stock listing dialog offscreen on the test server: the company it
// preselects, a run without a company, the analytic listing and the price
// list by group as they reach the preview, and a template listing without
// rows.
#include "core/Conversoes.h"
#include "core/EscolhePreco.h"
#include "platform/db/Consulta.h"
#include "platform/report/Modelo.h"
#include "platform/report/Paginas.h"
#include "platform/report/Relatorio.h"
#include "platform/sys/Apresentador.h"
#include "platform/report/PreImprime.h"
#include "printing/telas/Genericos.h"
#include "products/AmbienteProdutos.h"
#include "products/ListagemEstoque.h"
#include "products/telas/EstImpressao.h"
#include "support/CapturaTela.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

namespace {

// Fixture for driving TEstoqueImpressao without a user. SetUp creates the tables the runs use and
// fills estoque with rows of two companies. abre() opens the dialog, escolhe() picks a listing,
// and roda() presses the button, reads the preview from a timer and closes it. Tests then check
// the text that was read, or build a layout again themselves and pass it to textos().
class EstImpressaoTela : public AmbienteProdutos {
protected:
    void SetUp() override {
        AmbienteProdutos::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be checked here before any table is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"empresa", "configgeral", "tmp\\empresav", "tmp\\movitot", "tmp\\moviment"})
            ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QLatin1String(t))) << t;
        empresas({"LOJA", "FILIAL"});
        ConfigGlobal.NomeExtra1 = QStringLiteral("Cor");
        // The rows are chosen for their differences: SABAO has no supplier, SUCO's group is
        // "bebidas" in lower case against AGUA's "BEBIDAS", and FEIJAO DA FILIAL belongs to the
        // second company. Expected totals in the tests are worked out from these balances and
        // prices, so changing a number here changes them too.
        rede->executa(QStringLiteral(
            "insert into estoque (empresa,codigo,descricao,grupo,subgrupo,fornecedor,unidade,saldo,customedio,precovenda,"
            "precopromocao,precocusto,icms,estoqueextra1) values "
            "('LOJA','1','AGUA','BEBIDAS','','DISTRIB','UN',2,10,15,14,9,'18','AZUL'),"
            "('LOJA','2','SABAO','LIMPEZA','','','UN',7,1,2,0,1,null,''),"
            "('LOJA','3','SUCO','bebidas','','SUCOS SA','CX',3,20,30,28,19,'12',''),"
            "('LOJA','4','ARROZ','ALIMENTOS','','CEREAIS','KG',1,5,6,0,4,'7',''),"
            "('FILIAL','5','FEIJAO DA FILIAL','ALIMENTOS','','CEREAIS','KG',1,5,6,0,4,'7','')"));
    }
    // Dialogs are created without a parent and the tests hold them in QPointer, which doesn't own
    // them, so those still alive are deleted here, before the base takes its environment down.
    // NomeExtra1 is global and would otherwise carry "Cor" into later tests.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TEstoqueImpressao*>(w) || qobject_cast<TPreImprime*>(w)) delete w;
        ConfigGlobal.NomeExtra1.clear();
        AmbienteProdutos::TearDown();
    }
    // Replaces the visible companies instead of adding to them, so a test can call it again after
    // SetUp has put LOJA and FILIAL there. Tests call it before abre().
    void empresas(std::initializer_list<const char*> nomes) {
        tmp->executa(QStringLiteral("delete from ") + TabelaTempEmpresaV);
        for (const char* n : nomes)
            tmp->executa(QStringLiteral("insert into ") + TabelaTempEmpresaV + QStringLiteral(" (descricao) values ('%1')").arg(QLatin1String(n)));
    }
    // The default statement has no company condition, so a listing limited to one company must get
    // that limit from the dialog. The caller should keep the result in a QPointer, which turns
    // null if the dialog is destroyed during a run.
    TEstoqueImpressao* abre(const char* filtro = "select * from estoque order by descricao") {
        auto* t = new TEstoqueImpressao;
        t->Executar(QLatin1String(filtro), QString(), QStringLiteral("descricao"), false);
        return t;
    }
    // Listing types count from 1 and list rows from 0: type 30 is row 29.
    static void escolhe(TEstoqueImpressao* t, int tipo) { t->CbTipoListagem->setCurrentRow(tipo - 1); }
    // Runs the listing, closing the preview it opens; the preview's page count
    // (-1 when none opened).
    static int roda(TEstoqueImpressao* t, QString* texto = nullptr,
                    const QString& captura = QStringLiteral("estoque-tabela-preco")) {
        // Stays -1 unless the timer finds a preview, which tells "no preview" apart from a preview
        // with zero pages.
        int paginas = -1;
        // A listing may let events through while it writes its rows: the
        // preview is looked for until it shows.
        QTimer vigia;
        vigia.setInterval(20);
        // The lambda holds paginas and vigia by reference. That works because both live in this
        // call until BtSigaClick has returned.
        QObject::connect(&vigia, &QTimer::timeout, [&paginas, &vigia, texto, captura] {
            if (auto* janela = qobject_cast<TPreImprime*>(QApplication::activeModalWidget())) {
                // Stopped before the pages are read, so the timer can't fire again on the same
                // preview if reading them lets events through.
                vigia.stop();
                paginas = janela->paginas();
                // Without a texto pointer neither the text nor the capture is taken, so captura
                // has an effect only together with texto.
                if (texto && janela->paginasPreparadas()) {
                    const auto& p = *janela->paginasPreparadas();
                    QStringList t;
                    for (int pg = 1; pg <= p.total(); ++pg) t << p.textos(pg);
                    *texto = t.join(u'|');
                    if (!PastaCapturas().isEmpty()) SalvaCaptura(p.imagem(1, 110.0), captura);
                }
                // The preview is modal, so the click doesn't return until it is closed. Without
                // this the test would hang.
                janela->reject();
            }
        });
        // Must start before the click: while the preview is up, the modal event loop is what
        // delivers the timer's ticks.
        vigia.start();
        t->BtSigaClick();
        QApplication::processEvents();
        return paginas;
    }
    // Prepares the report directly, with no preview, and joins its texts with the same separator
    // as roda(), so expectations can be written the same way for both.
    static QString textos(Relatorio& r) {
        const auto p = r.prepara();
        QStringList t;
        for (int pg = 1; pg <= p->total(); ++pg) t << p->textos(pg);
        return t.join(u'|');
    }
};

}  // namespace

TEST_F(EstImpressaoTela, TheCompanyIsPreselectedOnlyWhenItIsClear) {
    const struct {
        std::initializer_list<const char*> visiveis;
        const char* padrao;
        const char* escolhida;
    } casos[] = {
        {{"FILIAL"}, "LOJA", "FILIAL"},        // the only one, whatever the default
        {{"LOJA", "FILIAL"}, "LOJA", "LOJA"},  // the user's default among several
        {{"LOJA", "FILIAL"}, "OUTRA", ""},     // several, the default not among them
    };
    for (const auto& c : casos) {
        empresas(c.visiveis);
        proceda->EmpresaPadrao = QLatin1String(c.padrao);
        // Opened after the company list and the default are set, since the preselection is made
        // from them.
        QPointer<TEstoqueImpressao> t = abre();
        // With nothing selected the combo's text is empty, which is what the third case expects.
        EXPECT_EQ(t->CbEmpresaPreview->currentText(), QLatin1String(c.escolhida)) << c.padrao;
        EXPECT_EQ(t->CbTipoListagem->count(), 45);
        EXPECT_EQ(t->CbTipoListagem->currentRow(), 0);
        delete t;
    }
}

TEST_F(EstImpressaoTela, WithoutACompanyNothingIsOpened) {
    // OUTRA is not among the visible LOJA and FILIAL, so the dialog opens with no company chosen.
    proceda->EmpresaPadrao = QStringLiteral("OUTRA");
    QPointer<TEstoqueImpressao> t = abre();
    SalvaCaptura(t, QStringLiteral("estoque-impressao"));
    escolhe(t, 30);
    // The message ends the run silently, as the event loop expects.
    EXPECT_THROW(t->BtSigaClick(), AbortoSilencioso);
    EXPECT_TRUE(apresentador.algumContem(
        QStringLiteral("ANA, é necessario definir primeiro qual a empresa que você quer imprimir no Filtro !!!")));
    // The subtitle is already built with an empty company when the run stops, but the product
    // query is still closed and no row has reached moviment.
    EXPECT_EQ(t->SubTitulo, QStringLiteral("(Emp:)"));
    EXPECT_FALSE(t->Estoque().ativo());
    EXPECT_EQ(tmp->consulta(QStringLiteral("select count(*) from moviment")).value(0), QStringLiteral("0"));
}

TEST_F(EstImpressaoTela, TheAnalyticListingShowsTheCompanysProductsUnderTheConfiguredCaptions) {
    QPointer<TEstoqueImpressao> t = abre();
    escolhe(t, 1);
    EXPECT_EQ(roda(t), 1);
    EXPECT_EQ(t->SubTitulo, QStringLiteral("(Emp:LOJA)"));
    // The layout is built a second time after the run, because roda() was given no text pointer
    // and returned just the page count.
    auto g = t->MontaImpressao03();
    EXPECT_EQ(g->TituloTerciario().texto, QStringLiteral("(Emp:LOJA) Ordenado por descricao"));
    const QString texto = textos(g->relatorio);
    // "Cor:" is the caption SetUp put in NomeExtra1, and "AZUL" is AGUA's estoqueextra1 value
    // printed under it.
    for (const char* s : {"Listagem Analítica de Estoque", "AGUA", "SABAO", "ARROZ", "Cor:", "AZUL", "Grupo:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(texto.contains(QStringLiteral("FEIJAO DA FILIAL"))) << "another company's product";
    // A register that handed over no statement lists the whole file.
    t->FiltroSql.clear();
    EXPECT_EQ(t->MontaImpressao03()->TituloTerciario().texto, QStringLiteral("Todo o Arquivo Ordenado por descricao"));
}

TEST_F(EstImpressaoTela, ThePriceListByGroupListsEachGroupsProductsByCode) {
    rede->executa(QStringLiteral("update estoque set codigo='0' where codigo='3'"));  // SUCO sorts before AGUA now
    QPointer<TEstoqueImpressao> t = abre();
    escolhe(t, 30);
    EXPECT_EQ(roda(t), 1);
    EXPECT_EQ(t->ProgressoImpressao->value(), 0) << "the gauge is reset when the layout is made";
    // The run has left its rows in movitot and moviment. Both queries are opened here so that the
    // layout built next can be prepared outside the preview.
    t->MoviTot().setSql(QStringLiteral("select * from movitot order by grupo,recno"));
    ASSERT_TRUE(t->MoviTot().abre());
    t->Moviment().setSql(QStringLiteral("select * from moviment order by codigo"));
    ASSERT_TRUE(t->Moviment().abre());
    auto g = t->MontaImpressao02QR();
    const auto p = g->relatorio.prepara();
    if (!PastaCapturas().isEmpty()) SalvaCaptura(p->imagem(1, 110.0), QStringLiteral("estoque-lista-preco-grupo"));
    const QString texto = textos(g->relatorio);
    // Groups as they first occur in the product query (by description: AGUA,
    // ARROZ, SUCO), their products by code, "bebidas" under "BEBIDAS".
    qsizetype ultimo = -1;
    for (const char* s : {"Lista de Preço preço por Grupo", "BEBIDAS", "SUCO", "AGUA", "ALIMENTOS", "ARROZ"}) {
        // Each search starts just after the previous match, so the texts must appear in this order
        // and not merely be present. A missing text gives -1, which fails the comparison.
        const qsizetype i = texto.indexOf(QString::fromUtf8(s), ultimo + 1);
        EXPECT_GT(i, ultimo) << s << " in " << texto.toStdString();
        ultimo = i;
    }
    EXPECT_FALSE(texto.contains(QStringLiteral("SABAO"))) << "a product without supplier";
    // SABAO was the sole product in LIMPEZA, so the group heading must be missing along with it.
    EXPECT_FALSE(texto.contains(QStringLiteral("LIMPEZA")));
    t->MoviTot().fecha();
    t->Moviment().fecha();
}

TEST_F(EstImpressaoTela, ATemplateListingWithoutRowsSaysSoAndStaysOpen) {
    // VAZIA is visible but owns no row in estoque. LOJA stays in the list, so the test has to pick
    // VAZIA itself.
    empresas({"LOJA", "VAZIA"});
    QPointer<TEstoqueImpressao> t = abre();
    t->CbEmpresaPreview->setCurrentIndex(t->CbEmpresaPreview->findText(QStringLiteral("VAZIA")));
    escolhe(t, 26);
    // -1 means no preview opened: the run ended with the message checked below.
    EXPECT_EQ(roda(t), -1);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA não existem dados para serem impressos !!!")));
    // t is a QPointer, so this fails if the dialog was destroyed during the run, and it guards the
    // call that follows.
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->isMinimized());
}

TEST_F(EstImpressaoTela, ATemplateListingPrintsTheCompanysRowsUnderTheConfiguredNames) {
    rede->executa(QStringLiteral("delete from configgeral"));
    rede->executa(QStringLiteral("insert into configgeral (empresa,nomeprecovenda) values ('MERCADO MODELO LTDA','R$ Venda')"));
    // The "&" is there on purpose: the listing is expected to print "Preço Balcão" without it.
    NomesPrecoGancho = [] { return std::array<QString, 4>{QStringLiteral("Preço &Balcão"), QString(), QString(), QString()}; };
    QPointer<TEstoqueImpressao> t = abre();
    escolhe(t, 7);
    QString texto;
    const int paginas = roda(t, &texto);
    // The hook is global, so it is cleared right after the run, before an assertion can end the
    // test and leave it set for the next one.
    NomesPrecoGancho = nullptr;
    EXPECT_EQ(paginas, 1);
    // No logo for the company: the configuration's name titles the listing.
    EXPECT_EQ(t->TituloEmpresa, QStringLiteral("MERCADO MODELO LTDA"));
    // "15,00" is AGUA's precovenda of 15, printed with a decimal comma.
    for (const char* s : {"MERCADO MODELO LTDA", "(Emp:LOJA)", "AGUA", "AZUL", "Cor", "Preço Balcão", "15,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << " in " << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("FEIJAO DA FILIAL")));
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->isMinimized()) << "the dialog comes back after the preview";
}

TEST_F(EstImpressaoTela, AGroupedListingPrintsEachGroupOverItsProductsAndTheGrandTotal) {
    QPointer<TEstoqueImpressao> t = abre();
    escolhe(t, 11);
    QString texto;
    EXPECT_EQ(roda(t, &texto), 1);
    qsizetype ultimo = -1;
    // Groups as they first occur in the product query (ordered by description).
    for (const char* s : {"Grupo:", "BEBIDAS", "AGUA", "SUCO", "ALIMENTOS", "ARROZ", "LIMPEZA", "SABAO", "Total geral", "13,00"}) {
        // The final "13,00" is the balance of LOJA's four products, 2 + 7 + 3 + 1. FILIAL's
        // product would make it 14. As above, searching past the last match checks the order too.
        const qsizetype i = texto.indexOf(QString::fromUtf8(s), ultimo + 1);
        EXPECT_GT(i, ultimo) << s << " in " << texto.toStdString();
        ultimo = i;
    }
    EXPECT_FALSE(texto.contains(QStringLiteral("FEIJAO DA FILIAL")));
    // "bebidas" joins "BEBIDAS": balance 2 + 3, stock at average cost 20 + 60, at sale price 30 + 90.
    EXPECT_TRUE(texto.contains(QStringLiteral("BEBIDAS|Saldo:|5,00|C. Médio:|80,00|Venda:|120,00"))) << texto.toStdString();
}

TEST_F(EstImpressaoTela, EveryListingWithATemplateFindsAndReadsIt) {
    delete abre();  // the dialog brings its templates in
    int modelos = 0;
    for (int tipo = 1; tipo <= 45; ++tipo) {
        const QString nome = ModeloListagemEstoque(tipo);
        // Types with no template give an empty name and are skipped. The count after the loop
        // keeps this from hiding a lost template: 43 of the 45 types must have one.
        if (nome.isEmpty()) continue;
        // chopped(4) drops the last four characters of the name, the extension with its dot,
        // before the lookup.
        const QString arquivo = LocalizaModelo(nome.chopped(4), pasta.path());
        ASSERT_FALSE(arquivo.isEmpty()) << tipo;
        Relatorio r(nome);
        QString erro;
        // The two callbacks answer with null and an empty string, so this tests reading the
        // template without any data behind it.
        EXPECT_TRUE(CarregaModelo(r, arquivo, [](const QString&) { return nullptr; }, [](const QString&) { return QString(); }, &erro))
            << tipo << ' ' << erro.toStdString();
        ++modelos;
    }
    EXPECT_EQ(modelos, 43);
}

TEST_F(EstImpressaoTela, ThePicturesListingShowsEachProductsPictureWhateverTheCompany) {
    // SetUp doesn't create vendadet, the table in which this listing leaves its pictures.
    ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("tmp\\vendadet")));
    const QString pequena = pasta.filePath(QStringLiteral("agua.png")), grande = pasta.filePath(QStringLiteral("sabao.png"));
    // Three picture cases follow: a 40 x 30 file for product 1, a file 700 pixels wide for product
    // 2, and PNG bytes kept in the row itself for product 4. Products 3 and 5 are given none.
    QImage foto(40, 30, QImage::Format_RGB32);
    foto.fill(Qt::red);
    ASSERT_TRUE(foto.save(pequena, "PNG"));
    ASSERT_TRUE(QImage(700, 10, QImage::Format_RGB32).save(grande, "PNG"));
    QByteArray guardada;
    QBuffer buffer(&guardada);
    buffer.open(QIODevice::WriteOnly);
    foto.save(&buffer, "PNG");
    rede->executa(QStringLiteral("update estoque set localfotoproduto=%1 where codigo='1'").arg(Aspas(pequena)));
    rede->executa(QStringLiteral("update estoque set localfotoproduto=%1 where codigo='2'").arg(Aspas(grande)));
    // The bytes are written through a field of an edited row, so they never have to be quoted
    // inside a statement.
    Consulta arroz(&proceda->ZelvarRede);
    arroz.setSql(QStringLiteral("select * from estoque where codigo='4'"));
    arroz.setTabela(QStringLiteral("estoque"));
    ASSERT_TRUE(arroz.abre());
    arroz.edita();
    arroz.campo(u"fotoproduto").defineBytes(guardada);
    ASSERT_TRUE(arroz.grava());

    QPointer<TEstoqueImpressao> t = abre();
    escolhe(t, 41);
    QString texto;
    EXPECT_EQ(roda(t, &texto, QStringLiteral("estoque-fotos")), 1);
    // The register's own filter: the other company's product too.
    for (const char* s : {"Imagem", "AGUA", "SABAO", "ARROZ", "FEIJAO DA FILIAL", "15,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << " in " << texto.toStdString();
    // A picture wider than 600 pixels is refused by the picture routine.
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("largura limite da imagem tem que ser 600 pixels")));
    // For each row this gives the code, the first two bytes of the picture and its MD5, with "-"
    // where the picture is null. Ordering by codigo puts product 1 at index 0 and product 4 at
    // index 3.
    const QStringList linhas = tmp->consulta(QStringLiteral(
        "select concat(codigo,'|',ifnull(left(fotoproduto,2),'-'),'|',ifnull(md5(fotoproduto),'-')) from vendadet order by codigo"));
    ASSERT_EQ(linhas.size(), 5);
    // "BM" is how a bitmap file begins. The source was a PNG, so the picture was converted on its
    // way in.
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("1|BM|"))) << "the file, stored as a bitmap: " << linhas[0].toStdString();
    // The refused picture leaves its column null, yet the product keeps its row and still appears
    // in the listing.
    EXPECT_EQ(linhas[1], QStringLiteral("2|-|-"));
    // The picture kept in the product row, as it is.
    EXPECT_TRUE(linhas[3].endsWith(u'|' + QString::fromLatin1(QCryptographicHash::hash(guardada, QCryptographicHash::Md5).toHex())))
        << linhas[3].toStdString();
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->isMinimized());
}

TEST_F(EstImpressaoTela, TheSizeColourListingPrintsEachVariantsBalance) {
    // The insert in SetUp gives no recno, so the values are read back to link the variants to
    // their products.
    const QString agua = rede->consulta(QStringLiteral("select recno from estoque where codigo='1'")).value(0);
    const QString feijao = rede->consulta(QStringLiteral("select recno from estoque where codigo='5'")).value(0);
    rede->executa(QStringLiteral("insert into gradedesc1 (recno,gradedesc1) values (1,'500ML'),(2,'1,5L')"));
    rede->executa(QStringLiteral("insert into gradedesc2 (recno,gradedesc2) values (1,'SEM GAS')"));
    rede->executa(QStringLiteral("insert into grade (recno,id_estoque,id_gradedesc1,id_gradedesc2) values "
                                 "(100,%1,1,1),(101,%1,2,1),(102,%2,1,1)")
                      .arg(agua, feijao));
    // Movements of type 'E' add and type '1' subtracts: variant 100 ends at 7 - 3 = 4 and variant
    // 101 at 2, for a total of 6. Variant 102 belongs to FILIAL's product, and its 50 would show
    // in the total if the company were ignored.
    rede->executa(QStringLiteral("insert into grademovimento (id_grade,tipo,qtde) values (100,'E',7),(100,'1',3),(101,'E',2),(102,'E',50)"));
    proceda->NomeEmpresa = QStringLiteral("MERCADO MODELO");
    QPointer<TEstoqueImpressao> t = abre();
    escolhe(t, 44);
    QString texto;
    EXPECT_EQ(roda(t, &texto, QStringLiteral("estoque-grade")), 1);
    for (const char* s : {"MERCADO MODELO", "LOJA|1|AGUA|500ML|SEM GAS|4", "LOJA|1|AGUA|1,5L|SEM GAS|2", "Total geral|6"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << " in " << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("FEIJAO"))) << "another company's product";
    EXPECT_FALSE(texto.contains(QStringLiteral("(Emp:"))) << "no subtitle";
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->isMinimized());
}
