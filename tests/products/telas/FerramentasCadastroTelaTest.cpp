// The product register's tools on the test server, offscreen: the custom
// formula page, the photo page, the barcode panel and the side commands.
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "products/AmbienteProdutos.h"
#include "products/ComandosCadastro.h"
#include "products/telas/EstCad.h"
#include "products/telas/EstCadFerramentas.h"
#include "support/CapturaTela.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace ferramentas_tela_teste {

class FerramentasTela : public AmbienteProdutos {
protected:
    void SetUp() override {
        AmbienteProdutos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"cfblob", "formapag", "configgeral", "tmp\\detalhe", "tmp\\codbarra"})
            ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QString::fromLatin1(t))) << t;
        for (const char* d : {"estincluirestoque", "estalterarestoque", "estoqueconfigestoque"}) proceda->ListaDireitos << QLatin1String(d);
        LimpaRegistroFormularios();
        // The windows the commands open answer with what they were asked.
        for (const char* c : {"TEstoqueClone", "TCodigoBarra", "TEstoqueSerial", "TEstoqueConfigEtiqueta"}) {
            const QString classe = QLatin1String(c);
            RegistraFormulario(classe, [] { return new QWidget; });
            for (const char* e : {"Executar", "MostraCpEtiqueta", "Show"})
                RegistraEntrada(classe, QLatin1String(e), [this, classe](QWidget* f, const PedidoEntrada& p) {
                    chamadas << classe + u'.' + p.entrada + u'(' + p.argumentos.join(QStringLiteral(", ")) + u')';
                    delete f;
                });
        }
    }
    void TearDown() override {
        delete tela;
        LimpaRegistroFormularios();
        AmbienteProdutos::TearDown();
    }
    TEstoqueCadastro* abre() {
        tela = new TEstoqueCadastro;
        tela->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(tela->Abre());
        tela->show();
        QApplication::processEvents();
        return tela;
    }
    void clica(const char* botao) { tela->Botoes.value(QLatin1String(botao))->click(); }
    void pagina(const QString& titulo) {
        for (int i = 0; i < tela->Pagina->count(); ++i)
            if (tela->Pagina->tabText(i) == titulo) tela->Pagina->setCurrentIndex(i);
    }
    TEstoqueCadastro* tela = nullptr;
    QStringList chamadas;
};

TEST_F(FerramentasTela, TheCustomFormulaPageTestsSavesAndApplies) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("precocusto=10,precorevenda=0"));
    abre();
    PaginaFormulas* f = PaginaFormulasDe(tela);
    ASSERT_TRUE(f);
    f->MemoFormula->setPlainText(QStringLiteral("V = C*1.5 ; R = C*1.3"));
    f->MemoFormulaPro->setPlainText(QStringLiteral("x=c"));
    TestarFormula(tela, 0, true);
    EXPECT_EQ(f->Transformado->toPlainText(), QStringLiteral("V=10.00*1.5;R=10.00*1.3"));
    EXPECT_EQ(f->ResultadoVenda->text(), QStringLiteral("15,00"));
    EXPECT_EQ(f->ResultadoRevenda->text(), QStringLiteral("13,00"));
    EXPECT_EQ(Valor(QStringLiteral("select formulacalculopro from configgeral")), QStringLiteral("X=C"))
        << "the test saves the other tabs too";
    pagina(QStringLiteral("9 - Fórmula Personalizada"));
    SalvaCaptura(tela, QStringLiteral("cadastro-estoque-formula"));
    FormulaPersonalizadaClick(tela);
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',precovenda,precorevenda,precopromocao) from estoque where recno=") + recno),
              QStringLiteral("15.0000|13.0000|10.0000"));
}

TEST_F(FerramentasTela, SideCommandsCloneRecountSerialsAndTheLabelSetUp) {
    abre();
    clica("BtEstoqueClonar");
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, não existem Produtos Para Clonar !!!"));
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"));
    tela->Arquivos->Estoque.atualiza();
    clica("BtEstoqueClonar");
    clica("BtSerie");
    clica("BtConfig");
    ASSERT_EQ(chamadas.size(), 3) << chamadas.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(chamadas[0], QStringLiteral("TEstoqueClone.Executar(") + tela->Arquivos->tela.SqlLista + QStringLiteral(", ") + recno + u')');
    EXPECT_EQ(chamadas[1], QStringLiteral("TEstoqueSerial.Executar(LOJA, 00001)"));
    EXPECT_EQ(chamadas[2], QStringLiteral("TEstoqueConfigEtiqueta.Show()"));
    // A replicating workstation may not recount.
    ReplicacaoAtiva = QStringLiteral("1");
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
    ASSERT_TRUE(CapturaFotoArquivo(imagem, recno, QStringLiteral("LOJA"), QStringLiteral("15")));
    const QString arquivo = Valor(QStringLiteral("select localfotoproduto from estoque where recno=") + recno);
    EXPECT_TRUE(arquivo.endsWith(QStringLiteral("/foto/LOJA15.bmp"))) << arquivo.toStdString();
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from estoque where fotoproduto is null and recno=") + recno), QStringLiteral("1"));
    // The file deleted: entering the page shows the message naming the product.
    QFile::remove(arquivo);
    abre();
    apresentador.limpa();
    pagina(QStringLiteral("5 - Foto"));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral(" foto do produto [LOJA 15 ] danificada ou fora de padrão")));
}

TEST_F(FerramentasTela, TheBarcodePanelBuildsTheJobAndOpensTheLabelScreen) {
    produto(QStringLiteral("LOJA"), QStringLiteral("A"), QStringLiteral("codbarra=2"));
    produto(QStringLiteral("LOJA"), QStringLiteral("B"), QStringLiteral("codbarra=0"));
    abre();
    clica("BtCodigoBarra");
    PainelCodigoBarra* p = PainelCodigoBarraDe(tela);
    ASSERT_TRUE(p && p->isVisible());
    EXPECT_FALSE(p->CkGerarPorGrade->isVisible()) << "no grid rows at all";
    SalvaCaptura(tela, QStringLiteral("cadastro-estoque-codigo-barra"));
    p->CodigoFabrica->setChecked(true);
    p->SigaCodigoBarraClick();
    EXPECT_EQ(chamadas, QStringList{QStringLiteral("TCodigoBarra.MostraCpEtiqueta(CodigoFabrica)")});
    EXPECT_EQ(tmp->consulta(QStringLiteral("select concat(qtde,'|',descricao) from detalhe")), QStringList{QStringLiteral("2.0000|P A")});
    EXPECT_EQ(tela->Arquivos->Estoque.totalRegistros(), 1) << "the register lists the products with labels";
}

}  // namespace ferramentas_tela_teste
