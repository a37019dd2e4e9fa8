// The product register's tools on the test server, offscreen: the custom
// formula page, the photo page, the barcode panel and the side commands.
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "products/AmbienteProdutos.h"
#include "products/ComandosCadastro.h"
#include "products/telas/EstCad.h"
#include "common/telas/Calendario.h"
#include "common/telas/QxFoto.h"
#include "core/Variaveis.h"
#include "products/telas/EstCadFerramentas.h"
#include "support/CapturaTela.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QListWidget>
#include <QCalendarWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

namespace ferramentas_tela_teste {

// Each test inserts its own rows, opens the register with abre(), and drives it by button name and
// tab caption. The windows that commands would open are replaced by stubs that write each request
// into chamadas, so a test compares plain text instead of looking at a second window. Results are
// mostly read back from the database, which tells a saved value from one only held on screen.
class FerramentasTela : public AmbienteProdutos {
protected:
    void SetUp() override {
        AmbienteProdutos::SetUp();
        // A skip or fatal failure in the base set-up returns here like a normal call, so it has to
        // be tested before its tables and rights list are used.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"cfblob", "formapag", "configgeral", "tmp\\detalhe", "tmp\\codbarra", "venda", "os", "movihst", "oshst"})
            ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QString::fromLatin1(t))) << t;
        // Rights are added before any window exists. A test needing another right appends it
        // before abre(), as the average cost test does.
        for (const char* d : {"estincluirestoque", "estalterarestoque", "estoqueconfigestoque"}) proceda->ListaDireitos << QLatin1String(d);
        // Starts from an empty registry, so the forms found by the commands are the stubs
        // registered below.
        LimpaRegistroFormularios();
        // The windows the commands open answer with what they were asked.
        for (const char* c : {"TEstoqueClone", "TCodigoBarra", "TEstoqueSerial", "TEstoqueConfigEtiqueta", "TMktFilme", "TTabelasAdmin"}) {
            // Kept as a QString and captured by value, because the handlers run long after this
            // loop has ended.
            const QString classe = QLatin1String(c);
            RegistraFormulario(classe, [] { return new QWidget; });
            // Each class gets all five entry names, whichever it really uses; the recorded text
            // shows which one a command called.
            for (const char* e : {"Executar", "MostraCpEtiqueta", "Show", "DisplayFoto", "EditarImgFastFood"})
                RegistraEntrada(classe, QLatin1String(e), [this, classe](QWidget* f, const PedidoEntrada& p) {
                    // Writes class, entry and arguments as one line, for example
                    // "TEstoqueSerial.Executar(LOJA, 00001)".
                    chamadas << classe + u'.' + p.entrada + u'(' + p.argumentos.join(QStringLiteral(", ")) + u')';
                    // The handler disposes of the stub form it was given, so no window is left
                    // behind by a command.
                    delete f;
                });
        }
    }
    // The order matters. The photo hook may hold references to locals of a test that has already
    // ended, so it goes first. The window is deleted while the base environment still stands, and
    // the registry is emptied because its handlers captured this fixture. If abre() never ran,
    // tela is null and the delete does nothing.
    void TearDown() override {
        EscolheArquivoFotoGancho = nullptr;
        delete tela;
        LimpaRegistroFormularios();
        AmbienteProdutos::TearDown();
    }
    // Call it once per test: a second call would overwrite tela and lose the first window.
    // Delete-on-close is switched off because TearDown deletes the window, and closing it would
    // otherwise free it twice. The queued show events are processed before the test goes on.
    TEstoqueCadastro* abre() {
        tela = new TEstoqueCadastro;
        tela->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(tela->Abre());
        tela->show();
        QApplication::processEvents();
        return tela;
    }
    // The name is looked up without a null check, so it must be exactly a key of Botoes.
    void clica(const char* botao) { tela->Botoes.value(QLatin1String(botao))->click(); }
    // The register's save (the module ends the dataset's own post silently).
    void grava() {
        // Only the silent abort is swallowed; any other exception still fails the test.
        try {
            tela->BtGravarClick();
        } catch (const AbortoSilencioso&) {
        }
    }
    // The page in front, whole (its scrolled part included).
    QWidget* paginaInteira() {
        // A scroll area shows just its viewport, so the widget inside it is returned for the
        // capture. A page without a scroll area, or with an empty one, is returned itself.
        auto* area = qobject_cast<QScrollArea*>(tela->Pagina->currentWidget());
        return area && area->widget() ? area->widget() : tela->Pagina->currentWidget();
    }
    // The caption must match exactly, accents included. An unknown caption leaves the current page
    // in front without a failure, and asking for the page already in front does not enter it
    // again.
    void pagina(const QString& titulo) {
        for (int i = 0; i < tela->Pagina->count(); ++i)
            if (tela->Pagina->tabText(i) == titulo) tela->Pagina->setCurrentIndex(i);
    }
    // Null until abre() runs, then owned by the fixture until TearDown.
    TEstoqueCadastro* tela = nullptr;
    // Requests in the order they were made. It is not emptied during a test, so comparing the
    // whole list also proves that nothing else was opened.
    QStringList chamadas;
};

TEST_F(FerramentasTela, TheCustomFormulaPageTestsSavesAndApplies) {
    // The resale price starts at 0, so the 13 read at the end can only come from the formula.
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("precocusto=10,precorevenda=0"));
    abre();
    PaginaFormulas* f = PaginaFormulasDe(tela);
    ASSERT_TRUE(f);
    f->MemoFormula->setPlainText(QStringLiteral("V = C*1.5 ; R = C*1.3"));
    f->MemoFormulaPro->setPlainText(QStringLiteral("x=c"));
    // Testing puts the cost, 10.00, in place of C and drops the spaces. V gives 10 x 1.5 = 15 and
    // R gives 10 x 1.3 = 13.
    TestarFormula(tela, 0, true);
    EXPECT_EQ(f->Transformado->toPlainText(), QStringLiteral("V=10.00*1.5;R=10.00*1.3"));
    EXPECT_EQ(f->ResultadoVenda->text(), QStringLiteral("15,00"));
    EXPECT_EQ(f->ResultadoRevenda->text(), QStringLiteral("13,00"));
    // The text typed as "x=c" is stored in upper case.
    EXPECT_EQ(Valor(QStringLiteral("select formulacalculopro from configgeral")), QStringLiteral("X=C"))
        << "the test saves the other tabs too";
    pagina(QStringLiteral("9 - Fórmula Personalizada"));
    SalvaCaptura(tela, QStringLiteral("cadastro-estoque-formula"));
    FormulaPersonalizadaClick(tela);
    // V, R and X land in the sale, resale and promotion prices; X=C gives the bare cost, 10.
    // concat_ws skips nulls, so a null price would shorten the text and fail the comparison.
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',precovenda,precorevenda,precopromocao) from estoque where recno=") + recno),
              QStringLiteral("15.0000|13.0000|10.0000"));
}

TEST_F(FerramentasTela, SideCommandsCloneRecountSerialsAndTheLabelSetUp) {
    abre();
    // With no product in the register the command stops at a message. The count of three calls
    // further down confirms that this click opened nothing.
    clica("BtEstoqueClonar");
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, não existem Produtos Para Clonar !!!"));
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"));
    // The row was inserted behind the open window, so the register has to read its list again to
    // see it.
    tela->Arquivos->Estoque.atualiza();
    // A product being edited is saved before the copy opens.
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(tela->Arquivos->Alterar(true));
    // The 3 is held only in the register's record at this point. Finding it in the table after the
    // click shows that the clone command saved first.
    tela->Arquivos->Estoque.campo(u"precocompra").defineReal(3);
    clica("BtEstoqueClonar");
    EXPECT_EQ(Valor(QStringLiteral("select precocompra from estoque where recno=") + recno), QStringLiteral("3.0000"));
    clica("BtSerie");
    clica("BtConfig");
    // Fatal on purpose, since the next lines index the list.
    ASSERT_EQ(chamadas.size(), 3) << chamadas.join(QStringLiteral(" / ")).toStdString();
    // The clone window receives the SQL of the register's current list and the record number of
    // the product.
    EXPECT_EQ(chamadas[0], QStringLiteral("TEstoqueClone.Executar(") + tela->Arquivos->tela.SqlLista + QStringLiteral(", ") + recno + u')');
    EXPECT_EQ(chamadas[1], QStringLiteral("TEstoqueSerial.Executar(LOJA, 00001)"));
    EXPECT_EQ(chamadas[2], QStringLiteral("TEstoqueConfigEtiqueta.Show()"));
    // A replicating workstation may not recount.
    ReplicacaoAtiva = QStringLiteral("1");
    // A balance set by hand, with no movement behind it. Still reading 5.0000 afterwards shows
    // that the refusal came before any recount.
    sql(QStringLiteral("update estoque set saldo=5"));
    apresentador.limpa();
    clica("BtContarProduto");
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("Este ponto está configurado para fazer replicação de dados no "
                                                                "servidor e não pode fazer contagem de estoque !!!")});
    EXPECT_EQ(Valor(QStringLiteral("select saldo from estoque")), QStringLiteral("5.0000"));
}

TEST_F(FerramentasTela, ThePhotoFileOfACaptureAndAMissingFile) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("15"));
    QImage imagem(8, 8, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    // The file is named from the company and the code, LOJA and 15 giving LOJA15.bmp, and its path
    // is written to the product's row.
    ASSERT_TRUE(CapturaFotoArquivo(imagem, recno, QStringLiteral("LOJA"), QStringLiteral("15")));
    const QString arquivo = Valor(QStringLiteral("select localfotoproduto from estoque where recno=") + recno);
    EXPECT_TRUE(arquivo.endsWith(QStringLiteral("/foto/LOJA15.bmp"))) << arquivo.toStdString();
    EXPECT_TRUE(QFile::exists(arquivo));
    // This capture keeps only the path; the picture column of the row stays null.
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from estoque where fotoproduto is null and recno=") + recno), QStringLiteral("1"));
    // The file deleted: entering the page shows the message naming the product.
    QFile::remove(arquivo);
    abre();
    // Messages from opening the register are dropped, leaving those raised by entering the page.
    apresentador.limpa();
    pagina(QStringLiteral("5 - Foto"));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral(" foto do produto [LOJA 15 ] danificada ou fora de padrão")));
}

TEST_F(FerramentasTela, TheBarcodePanelBuildsTheJobAndOpensTheLabelScreen) {
    // codbarra carries the number of labels wanted: A asks for 2 and B for none, so B must stay
    // out of the job.
    produto(QStringLiteral("LOJA"), QStringLiteral("A"), QStringLiteral("codbarra=2"));
    produto(QStringLiteral("LOJA"), QStringLiteral("B"), QStringLiteral("codbarra=0"));
    abre();
    clica("BtCodigoBarra");
    PainelCodigoBarra* p = PainelCodigoBarraDe(tela);
    ASSERT_TRUE(p && p->isVisible());
    EXPECT_FALSE(p->CkGerarPorGrade->isVisible()) << "no grid rows at all";
    // The calendar pictures of the purchase period fill its boxes.
    for (auto [botao, caixa] : {std::pair{"ImInicioCompra", p->InicioCompra}, std::pair{"ImFimCompra", p->FimCompra}}) {
        TCalendario* aberto = nullptr;
        // The calendar is modal, so the click below does not return until it closes. The timer is
        // therefore set beforehand and fires inside the calendar's own event loop, where it picks
        // the date and presses OK.
        QTimer::singleShot(0, [&aberto] {
            aberto = qobject_cast<TCalendario*>(QApplication::activeModalWidget());
            // With no calendar in front there is nothing to close; aberto stays null and the
            // assertion after the click reports which button failed.
            if (!aberto) return;
            aberto->CalendarioData->setSelectedDate(QDate(2024, 3, 5));
            aberto->BtOk->click();
        });
        p->findChild<QToolButton*>(QLatin1String(botao))->click();
        ASSERT_NE(aberto, nullptr) << botao;
        EXPECT_EQ(aberto ? caixa->text() : QString(), QStringLiteral("05/03/2024"));
        // Emptied again so that no purchase period is left set when the job is built.
        caixa->clear();
    }
    SalvaCaptura(tela, QStringLiteral("cadastro-estoque-codigo-barra"));
    p->CodigoFabrica->setChecked(true);
    p->SigaCodigoBarraClick();
    // The chosen option reaches the label screen by name, as the single argument.
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("TCodigoBarra.MostraCpEtiqueta(CodigoFabrica)")});
    // One line for A with its quantity of 2, and none for B.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(qtde,'|',descricao) from detalhe")), QStringList{QStringLiteral("2.0000|P A")});
    EXPECT_EQ(tela->Arquivos->Estoque.totalRegistros(), 1) << "the register lists the products with labels";
}

TEST_F(FerramentasTela, TheTaxPageTakesItsCaptionsFromTheTaxConfigurationAndCapturesItsRates) {
    // Three cases in one row: a caption with a rate (Suframa), a blank caption that still has a
    // rate (fti), and an extra column given a name (ext01).
    sql(QStringLiteral("update configsped set Lb_Suframa='Suframa AM', Lb_fti='', Lb_ext01='Frete extra', Per_Suframa=1.5, "
                       "Per_cssl=0, Per_uea=0, Per_fmpes=0, Per_fti=0.25, Per_creditoestimulo=0, Per_ext01=2, Per_ext02=0, "
                       "Per_ext03=0, Per_ext04=0"));
    // pis is set on the product itself, to check that a capture leaves it as it was.
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("precovenda=200,pis=1.65"));
    abre();
    auto* capturar = tela->findChild<QPushButton*>(QStringLiteral("BtCapturarImposto"));
    ASSERT_TRUE(capturar);
    EXPECT_TRUE(capturar->toolTip().isEmpty()) << "nothing is read before the page is entered";
    const auto rotulo = [this](const char* nome) { return tela->findChild<QLabel*>(QLatin1String(nome)); };
    // The built-in caption, still shown because the configuration has not been read.
    EXPECT_EQ(rotulo("LbImp08")->text(), QStringLiteral("Suframa"));
    pagina(QStringLiteral("Impostos / custos"));
    EXPECT_EQ(capturar->toolTip(), QStringLiteral("Capturar impostos da configuração"));
    // A named column renames its label, a blank one hides it (its box stays);
    // the labels the configuration does not name keep their captions.
    const struct {
        const char* rotulo;
        const char* texto;
        bool visivel;
    } casos[] = {{"LbImp08", "Suframa AM", true}, {"LbImp15", "", false}, {"LbImp27", "Frete extra", true},
                 {"LbImp01", "% ICMS", true}};
    // isVisible() is true only when the whole chain of parents is shown, so this page must be in
    // front while the loop runs. For a hidden label only the visibility is checked.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.rotulo);
        if (c.visivel) EXPECT_EQ(rotulo(c.rotulo)->text(), QString::fromUtf8(c.texto));
        EXPECT_EQ(rotulo(c.rotulo)->isVisible(), c.visivel);
    }
    EXPECT_TRUE(tela->findChild<QLineEdit*>(QStringLiteral("Imp_imp_fti"))->isVisible());
    // The money value of a rate at the sale price.
    EXPECT_EQ(tela->findChild<QLineEdit*>(QStringLiteral("RsImpPis"))->text(), QStringLiteral("3,30"));
    SalvaCaptura(paginaInteira(), QStringLiteral("cadastro-estoque-impostos"));

    // "Capturar imposto" fills the rates from the configuration; the save writes them.
    // (putting a browsed product into edit asks, as typing into it does)
    apresentador.limpa();
    apresentador.responde(QStringLiteral("SIM"));
    capturar->click();
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("ANA, deseja realmente alterar este arquivo ?")});
    grava();
    // The blank caption does not stop the fti rate from being captured, and pis keeps its 1.65.
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',suframa,imp_fti,imp_ext01,pis) from estoque where recno=") + recno),
              QStringLiteral("1.5000|0.2500|2.0000|1.6500"));
    // 2% of 200 is 4.00.
    EXPECT_EQ(tela->findChild<QLineEdit*>(QStringLiteral("RsImpExtra1"))->text(), QStringLiteral("4,00"));
    // A configuration whose rates are all zero is applied once; later captures
    // do nothing until the register is opened again.
    sql(QStringLiteral("update configsped set Per_Suframa=0, Per_fti=0, Per_ext01=0"));
    apresentador.responde(QStringLiteral("SIM"));
    // This capture still works: it puts the product into edit and writes the zeros.
    capturar->click();
    grava();
    // A rate that would show up as 9.0000 if the next capture did anything.
    sql(QStringLiteral("update configsped set Per_Suframa=9"));
    apresentador.limpa();
    capturar->click();
    EXPECT_TRUE(apresentador.textos().isEmpty()) << "nothing is asked either";
    grava();
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',suframa,imp_fti,imp_ext01) from estoque where recno=") + recno),
              QStringLiteral("0.0000|0.0000|0.0000"));
}

TEST_F(FerramentasTela, TheAverageCostLabelRecomputesFromTheMovementHistory) {
    // Starts at 1, a value the purchases cannot give: (10 x 5 + 10 x 8) / 20 = 130 / 20 = 6.5.
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("P1"), QStringLiteral("customedio=1"));
    // Two purchases of 10 at 5 and 10 at 8.
    const struct {
        const char *numero, *data;
        double preco;
    } compras[] = {{"CP-1", "2024-01-10", 5}, {"CP-2", "2024-01-12", 8}};
    for (const auto& c : compras) {
        sql(QStringLiteral("insert into venda (empresa,numero,maquina,tipo,data) values ('LOJA','%1','a3','2','%2')")
                .arg(QLatin1String(c.numero), QLatin1String(c.data)));
        // The item repeats the company, number and machine of the sale row above it; its total is
        // 10 times the price, 50 and then 80.
        sql(QStringLiteral("insert into vendadet (empresa,numero,maquina,codigo,tipo,data,qtde,precovenda,total) "
                           "values ('LOJA','%1','a3','P1','2','%2',10,%3,%4)")
                .arg(QLatin1String(c.numero), QLatin1String(c.data), QString::number(c.preco), QString::number(c.preco * 10)));
    }
    proceda->ListaDireitos << QStringLiteral("vercustos");
    abre();
    pagina(QStringLiteral("6 - Calcular preço / promoção"));
    auto* rotulo = tela->findChild<QLabel*>(QStringLiteral("LbCustoMedio"));
    ASSERT_TRUE(rotulo);
    EXPECT_TRUE(rotulo->isVisible());
    EXPECT_EQ(rotulo->text(), QStringLiteral("R$ Custo Médio"));
    SalvaCaptura(paginaInteira(), QStringLiteral("cadastro-estoque-calculo"));
    // A pending change of the product is saved first.
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(tela->Arquivos->Alterar(true));
    // Left unsaved on purpose: the 4.0000 read from the table later proves that the click saved it
    // before recomputing.
    tela->Arquivos->Estoque.campo(u"precocompra").defineReal(4);
    apresentador.limpa();
    // A label has no click() of its own, so a mouse press is built and sent to it. sendEvent
    // returns after the handler has run, so the results can be read at once.
    QMouseEvent clique(QEvent::MouseButtonPress, QPointF(2, 2), rotulo->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rotulo, &clique);
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',precocompra,customedio) from estoque where recno=") + recno),
              QStringLiteral("4.0000|6.5000"));
    // back() needs a non-empty list, so this check has to be fatal.
    ASSERT_FALSE(apresentador.pedidos().isEmpty());
    const PedidoMensagem& m = apresentador.pedidos().back();
    EXPECT_EQ(m.texto, QStringLiteral("ANA, resultado do cálculo [6,5] !!!"));
    EXPECT_EQ(m.titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(m.tempoResposta, 3);
    // Read from the register's own record, not from the table.
    EXPECT_EQ(tela->Arquivos->Estoque.campo(u"customedio").comoReal(), 6.5) << "the list was read again";
}

TEST_F(FerramentasTela, TheStoredPhotoAndTheTabletPictureAreCapturedPickedAndCleared) {
    abre();
    // There is no product yet, so the tablet page is refused and the register falls back to its
    // first tab.
    pagina(QStringLiteral("Tablet"));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, Necessário Incluir ou Gravar o registro antes acessar essa aba !!!"));
    EXPECT_EQ(tela->Pagina->currentIndex(), 0);
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("15"));
    tela->Arquivos->Estoque.atualiza();
    QTemporaryDir pasta;
    // Writes a plain bitmap named after its size, such as f600x300.bmp, into a folder that is
    // removed when the test ends.
    const auto figura = [&](int largura, int altura) {
        QImage i(largura, altura, QImage::Format_RGB32);
        i.fill(Qt::blue);
        const QString nome = pasta.filePath(QStringLiteral("f%1x%2.bmp").arg(largura).arg(altura));
        i.save(nome, "BMP");
        return nome;
    };
    QString escolhido;
    // Stands in for the file dialog. It reads escolhido by reference, so each case only has to
    // change that variable before clicking.
    EscolheArquivoFotoGancho = [&](const QString&) { return escolhido; };
    // Gives "1" when the column holds something and "0" when it is null.
    const auto guardada = [&](const char* coluna) {
        return Valor(QStringLiteral("select %1 is not null from estoque where recno=").arg(QLatin1String(coluna)) + recno);
    };
    // Hides the fixture's helper of the same name: these buttons are found by object name among
    // the window's children, not through Botoes.
    const auto clica = [this](const char* nome) { tela->findChild<QPushButton*>(QLatin1String(nome))->click(); };

    pagina(QStringLiteral("5 - Foto"));
    auto* logo = tela->findChild<QLabel*>(QStringLiteral("ImLogo"));
    QImage copia(8, 8, QImage::Format_RGB32);
    copia.fill(Qt::red);
    // The button takes its picture from the clipboard, so the clipboard has to be filled first.
    QApplication::clipboard()->setImage(copia);
    clica("AdicionarImagem");
    EXPECT_EQ(guardada("fotoproduto"), QStringLiteral("1"));
    EXPECT_FALSE(logo->pixmap().isNull());
    SalvaCaptura(paginaInteira(), QStringLiteral("cadastro-estoque-foto"));
    clica("LimparImagem");
    // Clearing must empty both the stored column and the picture on screen.
    EXPECT_EQ(guardada("fotoproduto"), QStringLiteral("0"));
    EXPECT_TRUE(logo->pixmap().isNull());
    // A file picture: at most 500 pixels each way in the row.
    const struct {
        const char* botao;
        const char* coluna;
        int largura, altura;
        bool guarda;
    } casos[] = {{"CapturarFoto", "fotoproduto", 600, 300, false}, {"ImLocalFoto", "fotoproduto", 300, 200, true},
                 {"CapturarFoto1", "imgtablet", 100, 60, false},   {"CapturarFoto1", "imgtablet", 80, 80, true}};
    // 600 by 300 is refused for its width alone, while 300 by 200 is kept. The tablet picture is
    // held to a smaller size: 100 by 60 is refused and 80 by 80 is kept.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.botao) + " " + std::to_string(c.largura));
        if (QLatin1String(c.coluna) == u"imgtablet") pagina(QStringLiteral("Tablet"));
        // Nulled before each case, so a stored picture can only come from that case's click.
        sql(QStringLiteral("update estoque set %1=null").arg(QLatin1String(c.coluna)));
        // The update went straight to the table and moved no record in the register, so the scroll
        // handler is run by hand.
        tela->Arquivos->EstoqueAfterScroll();
        apresentador.limpa();
        escolhido = figura(c.largura, c.altura);
        clica(c.botao);
        EXPECT_EQ(guardada(c.coluna), c.guarda ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(apresentador.pedidos().isEmpty(), c.guarda) << "a picture too large is refused with a message";
    }
    // The last case stored its 80 by 80 picture, so the tablet label must be showing one.
    EXPECT_FALSE(tela->findChild<QLabel*>(QStringLiteral("ImTablet"))->pixmap().isNull());
    clica("LimparImagem1");
    EXPECT_EQ(guardada("imgtablet"), QStringLiteral("0"));
    // A click on the file's picture opens the picture viewer on it.
    sql(QStringLiteral("update estoque set localfotoproduto='") + escolhido + QStringLiteral("'"));
    // Coming from the tablet page, this really enters the photo page, after the path was written
    // to the row.
    pagina(QStringLiteral("5 - Foto"));
    QMouseEvent clique(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tela->findChild<QLabel*>(QStringLiteral("ImFotoProduto")), &clique);
    // The viewer receives the path of the last file chosen and the product's description.
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("TMktFilme.DisplayFoto(") + escolhido + QStringLiteral(", P 15)")});
}

TEST_F(FerramentasTela, TheFastFoodPicturesAreListedOnceAndChosenAfterTheQuestion) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("1"), QStringLiteral("imfast=0"));
    abre();
    QList<QImage> figuras;
    // The expected pictures come from the program's own loader, so the test holds no fixed number
    // of them.
    Variaveis->MontaImagemFast(figuras);
    // The item at index 2 is used below, so at least three pictures are needed.
    ASSERT_GT(figuras.size(), 2);
    pagina(QStringLiteral("8 - Morneta"));
    // Another page has to come in between, or the second entry would not count as a page change.
    pagina(QStringLiteral("1 - Dados Complementares"));
    pagina(QStringLiteral("8 - Morneta"));
    auto* lista = tela->findChild<QListWidget*>(QStringLiteral("ImagemFast"));
    ASSERT_EQ(lista->count(), figuras.size()) << "entering twice lists each picture once";
    EXPECT_EQ(lista->item(2)->text(), QStringLiteral("2"));
    SalvaCaptura(paginaInteira(), QStringLiteral("cadastro-estoque-fast-food"));
    apresentador.limpa();
    // The product was created with imfast=0, so choosing picture 0 changes nothing.
    EscolheImagemFast(tela, 0);
    EXPECT_TRUE(apresentador.pedidos().isEmpty()) << "the picture it has asks nothing";
    apresentador.responde(QStringLiteral("SIM"));
    // Raises the list's signal directly, so the connected handler runs without a real mouse click.
    emit lista->itemClicked(lista->item(2));
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("ANA, deseja alterar a imagem do fast food deste produto ?")});
    EXPECT_EQ(Valor(QStringLiteral("select imfast from estoque where recno=") + recno), QStringLiteral("2"));
    apresentador.limpa();
    NewLimpaClick(tela);
    EXPECT_TRUE(apresentador.pedidos().isEmpty());
    // Cleared is stored as -1, because 0 is itself a picture in the list.
    EXPECT_EQ(Valor(QStringLiteral("select imfast from estoque where recno=") + recno), QStringLiteral("-1"));
    tela->findChild<QPushButton*>(QStringLiteral("NewIncluir"))->click();
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("TTabelasAdmin.EditarImgFastFood(M)")});
}

}  // namespace ferramentas_tela_teste
