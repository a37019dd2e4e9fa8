// The template designer offscreen: "DESIGNREPORT" opens it, a field moved
// with the mouse and retyped in its panel is in the next print (text and page
// image), a template it saves prints as the shipped one did, and the label
// sheet's designer changes the column count the next label print follows.
#include "common/telas/ImpressaoRelatorio.h"
#include "core/Globais.h"
#include "core/Impressoras.h"
#include "platform/db/Consulta.h"
#include "platform/report/Modelo.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "printing/DadosRelatorio.h"
#include "printing/DesignerModelo.h"
#include "printing/telas/DesignerRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Visualizadores.h"
#include "products/AmbienteProdutos.h"
#include "products/telas/CodBarra.h"
#include "schema/EsquemaMaquina.h"
#include "support/AmbienteBanco.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"
#include "support/PastaTeste.h"

#include <QApplication>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Waits up to 60 seconds and returns what the program wrote to standard output. The exit code is
// not looked at, so a program that is missing or fails gives an empty text, and the caller's own
// check on the text is what fails.
QString Roda(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Both tools are needed together: pdftotext for the text of a print and pdftoppm for its page
// picture.
bool TemPoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// Page 1 of the PDF at 96 dots to the inch: one dot is one report pixel.
QImage PaginaDoPdf(const QString& pdf, const QString& pasta) {
    const QString base = pasta + QStringLiteral("/pagina");
    Roda(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"), QStringLiteral("1"),
                                      QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf, base});
    // pdftoppm appends the page number to the base name and pads it according to the size of the
    // document, so the picture is found by pattern. The folder should hold no other "pagina"
    // picture, as the first match is taken; with no match the caller gets a null image.
    for (const QString& n : QDir(pasta).entryList({QStringLiteral("pagina*.png")})) return QImage(pasta + u'/' + n);
    return {};
}

// Dark dots in the rectangle of the page picture.
int Tinta(const QImage& img, const QRect& r) {
    int n = 0;
    // The rectangle is cut to the picture, so a part outside it counts as no ink. QRect edges are
    // inclusive: a width of 100 starting at 237 covers 237 to 336.
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++n;
    return n;
}

// The mouse on the page view, as the user drags.
void Mouse(QGraphicsView* v, QEvent::Type tipo, const QPointF& cena, Qt::MouseButtons botoes) {
    // A QGraphicsView receives the mouse through its viewport, so the scene point is turned into
    // viewport pixels and the event is sent there. The rounding to a whole pixel is where a drag
    // loses precision.
    const QPoint p = v->mapFromScene(cena);
    QMouseEvent e(tipo, QPointF(p), QPointF(v->viewport()->mapToGlobal(p)), Qt::LeftButton, botoes, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &e);
}
// Presses, moves in two steps and releases with no button held, as a real drag does. The pending
// events are run at the end, so the caller can read the model and the panel right after.
void Arrasta(TDesignerRelatorio* d, const QPointF& de, const QPointF& para) {
    Mouse(d->Pagina, QEvent::MouseButtonPress, de, Qt::LeftButton);
    Mouse(d->Pagina, QEvent::MouseMove, (de + para) / 2, Qt::LeftButton);
    Mouse(d->Pagina, QEvent::MouseMove, para, Qt::LeftButton);
    Mouse(d->Pagina, QEvent::MouseButtonRelease, para, Qt::NoButton);
    QApplication::processEvents();
}

// Gives the first object with exactly this name, or -1, which the tests also use to see that an
// object is gone. The band number is not checked and must exist.
int IndiceDe(const ModeloEditavel& m, int banda, const QString& nome) {
    for (int o = 0; o < m.bandas[banda].objetos.size(); ++o)
        if (m.bandas[banda].objetos[o].atributo(u"nome") == nome) return o;
    return -1;
}

// Runs `acao` on the first modal window of class T that shows, while the
// returned watcher lives.
template <class T>
std::unique_ptr<QTimer> QuandoAberto(std::function<void(T*)> acao) {
    // Create the watcher before the call that opens the window: that call blocks in its own event
    // loop, and the timer fires inside it. The action usually captures locals by reference, so the
    // watcher must not outlive them.
    auto vigia = std::make_unique<QTimer>();
    vigia->setInterval(20);
    QTimer* v = vigia.get();
    QObject::connect(v, &QTimer::timeout, [v, acao] {
        if (auto* janela = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the action runs, because the action may process events itself, and
            // another timeout would then start it again on the same window.
            v->stop();
            acao(janela);
        }
    });
    v->start();
    return vigia;
}

// Database fixture for the report designer: it registers the print windows and gives the reports
// one known row to show. When the database is not prepared SetUp ends early, so each test repeats
// the check on preparado() before touching anything.
class Designer : public AmbienteBanco {
protected:
    Designer() : AmbienteBanco(QStringLiteral("zdz")) {}
    void SetUp() override {
        AmbienteBanco::SetUp();
        if (!preparado()) return;
        ReiniciaImpressoraCorrente();
        UsuarioLogado = QStringLiteral("ANA");
        VersaoPrograma = QStringLiteral("9.9");
        RegistraTelasImpressao();
        banco().executa(QStringLiteral("create table aviso (forma text)"));
        // The single row whose text the tests look for in the printed PDF and in the preview.
        banco().executa(QStringLiteral("insert into aviso values ('Aviso de teste do designer')"));
    }
    void TearDown() override {
        // Tests switch this on with "1". It is put back here and not at the end of a test, since a
        // failed ASSERT leaves the test body early.
        AtivaDbFrp(QStringLiteral("0"));
        ReiniciaImpressoraCorrente();
        AmbienteBanco::TearDown();
    }
    PastaTeste pasta_;
};

TEST_F(Designer, AFieldMovedWithTheMouseAndRetypedIsInTheNextPrint) {
    if (!preparado()) return;
    if (!TemPoppler()) GTEST_SKIP() << "poppler-utils not installed";
    AtivaDbFrp(QStringLiteral("1"));
    // The query is opened before the designer starts, because its columns are expected in the
    // field tree, as "Frx01.forma".
    DbFrp()->Zq(1)->setSql(QStringLiteral("select forma from aviso"));
    ASSERT_TRUE(DbFrp()->Zq(1)->abre());
    QString copia;
    QStringList campos;
    // The action runs inside the ImprimeFastReport call below, while the designer is modal. What
    // has to be checked after the window is gone leaves through the captured variables campos and
    // copia.
    auto vigia = QuandoAberto<TDesignerRelatorio>([&](TDesignerRelatorio* d) {
        // The tree has two levels, a group and its fields; each field is noted as "group.field",
        // for instance "Frx01.forma".
        for (int i = 0; i < d->Campos->topLevelItemCount(); ++i)
            for (int c = 0; c < d->Campos->topLevelItem(i)->childCount(); ++c)
                campos << d->Campos->topLevelItem(i)->text(0) + u'.' + d->Campos->topLevelItem(i)->child(c)->text(0);
        const ModeloEditavel& m = d->designer().modelo();
        const int rodape = 2;
        const int versao = IndiceDe(m, rodape, QStringLiteral("Versao"));
        ItemObjetoDesigner* item = d->item(rodape, versao);
        // The window must be closed on this path too: without the reject its modal loop would go
        // on and the test would never return. The empty copia then fails the check after the call.
        if (!item) {
            d->reject();
            return;
        }
        // Narrowed by its corner, then dragged to the left: x 418 → 100.
        const QPointF origem = d->origemBanda(rodape);
        const QRectF a = item->area();
        // Grabbed one dot inside the bottom right corner, so that the press falls on the item. The
        // corner goes 100 dots to the left and the width from 300 to 200.
        Arrasta(d, origem + a.bottomRight() - QPointF(1, 1), origem + a.bottomRight() - QPointF(101, 1));
        // Grabbed 50 dots inside the left edge, still within the narrowed field, and 7 down, half
        // its height of 14. Going 318 to the left takes x from 418 to 100; the height on the page
        // does not change, so y stays 0.
        Arrasta(d, origem + QPointF(a.x() + 50, 7), origem + QPointF(a.x() + 50 - 318, 7));
        EXPECT_EQ(d->objetoSelecionado(), versao);
        // The mouse is as exact as the page's scale on the screen; the
        // numbers of the panel put it on the dot.
        const QRectF arrastada = d->designer().modelo().bandas[rodape].objetos[versao].area();
        EXPECT_NEAR(arrastada.x(), 100, 3);
        EXPECT_NEAR(arrastada.width(), 200, 3);
        EXPECT_EQ(arrastada.y(), 0);
        d->EdX->setValue(100);
        d->EdLargura->setValue(200);
        d->EdTexto->setText(QStringLiteral("CONFERIDO POR ZELVAR"));
        // setText does not emit editingFinished, which Qt sends on Enter or on loss of focus, so
        // it is sent by hand for the panel to take the text.
        emit d->EdTexto->editingFinished();
        QApplication::processEvents();
        SalvaCaptura(d, QStringLiteral("designer-relatorio"));
        // Saved before the window is rejected, because closing a designer with unsaved changes
        // asks a question. The path of the copy is also read while the designer still exists.
        d->BtSalvar->click();
        copia = d->designer().arquivoCopia();
        d->reject();
    });
    ASSERT_TRUE(ImprimeFastReport(QStringLiteral("impressaomemo.fr3"), QStringLiteral("DESIGNREPORT"), {}, {}, nullptr,
                                  {}, {}, 1));
    // Ends the watch on the designer before the second print, which opens no designer.
    vigia.reset();
    EXPECT_TRUE(campos.contains(QStringLiteral("Frx01.forma"))) << campos.join(u',').toStdString();
    EXPECT_TRUE(campos.contains(QStringLiteral("Valores do relatório.[Operador]")));
    // The copy takes the template's base name with the extension xml, although the print was asked
    // for with "fr3".
    ASSERT_EQ(copia, pasta_.caminho(QStringLiteral("fastreport/impressaomemo.xml")));
    ModeloEditavel gravado;
    ASSERT_TRUE(gravado.le(copia));
    const ElementoModelo& v = gravado.bandas[2].objetos[IndiceDe(gravado, 2, QStringLiteral("Versao"))];
    // Compared exactly, unlike the dragged area above, because the panel's numbers replaced the
    // ones the mouse left.
    EXPECT_EQ(v.area(), QRectF(100, 0, 200, 14));
    EXPECT_EQ(v.texto, QStringLiteral("CONFERIDO POR ZELVAR"));

    // The next print reads the copy.
    ASSERT_TRUE(ImprimeFastReport(QStringLiteral("impressaomemo.fr3"), QStringLiteral("Lista"), {}, {}, nullptr,
                                  QStringLiteral("P"), {}, 1));
    const QString pdf = UltimoPdfImpresso();
    const QString texto = Roda(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("CONFERIDO POR ZELVAR"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Versão"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Aviso de teste do designer")));
    QTemporaryDir figuras;
    const QImage pagina = PaginaDoPdf(pdf, figuras.path());
    ASSERT_FALSE(pagina.isNull());
    SalvaCaptura(pagina, QStringLiteral("designer-relatorio-impressao"));
    // The footer band's line: 10 mm from the page's bottom, 16 dots high; the
    // text now ends at 10 mm + 300 dots (right-aligned), and nothing is left
    // where it ended before (10 mm + 718).
    const int topo = pagina.height() - int(MmParaPixels(10)) - 17;
    const int esquerda = int(MmParaPixels(10));
    // With the margin at 37 this looks at dots 237 to 336, the last hundred of the moved field,
    // where right-aligned text must leave ink.
    EXPECT_GT(Tinta(pagina, QRect(esquerda + 200, topo, 100, 20)), 40);
    // Dots 357 to 756, which take in the old right end at 37 + 718 = 755. A single dark dot here
    // means that something is still printed at the old place.
    EXPECT_EQ(Tinta(pagina, QRect(esquerda + 320, topo, 400, 20)), 0);
}

// Reads each shipped template and writes it back with no edit, then prepares both files as reports
// and compares them piece by piece. An attribute lost or altered in the writing shows as a
// difference in name, text or area.
TEST_F(Designer, ATemplateSavedUnchangedPrintsAsTheShippedOne) {
    if (!preparado()) return;
    QStringList modelos;
    QDirIterator it(QStringLiteral(ZELVAR_SOURCE_DIR "/src"), {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.contains(QStringLiteral("/reports/"))) modelos << f;
    }
    // Guards the loop below: if the search found no templates, the test would pass without
    // comparing any.
    ASSERT_GT(modelos.size(), 80);
    // Each value asked for is answered with its own name in angle brackets, so the templates can
    // be prepared without data and a field bound to the wrong name still shows.
    const auto valores = [](const QString& nome) { return QStringLiteral("<") + nome + u'>'; };
    // Describes each piece as one line with page, name, text and area. Two decimals hide tiny
    // floating point differences, and as a list is compared in order, pieces that changed places
    // also count as different.
    const auto pecas = [](const PaginasPreparadas& p) {
        QStringList r;
        for (int n = 1; n <= p.total(); ++n)
            for (const PecaPagina& x : p.pecas(n))
                r << QStringLiteral("%1|%2|%3|%4,%5,%6,%7")
                         .arg(n)
                         .arg(x.nome, x.texto)
                         .arg(x.area.x(), 0, 'f', 2)
                         .arg(x.area.y(), 0, 'f', 2)
                         .arg(x.area.width(), 0, 'f', 2)
                         .arg(x.area.height(), 0, 'f', 2);
        return r;
    };
    for (const QString& arquivo : modelos) {
        SCOPED_TRACE(arquivo.toStdString());
        const QString base = QFileInfo(arquivo).completeBaseName();
        DesignerModelo d(base, pasta_.caminho(QStringLiteral("fastreport")));
        QString erro;
        ASSERT_TRUE(d.abre(arquivo, &erro)) << erro.toStdString();
        ASSERT_TRUE(d.grava(&erro)) << erro.toStdString();
        // Both reports get the same name, so the file they are loaded from is the one thing that
        // differs.
        Relatorio original(base), salvo(base);
        ASSERT_TRUE(CarregaModelo(original, arquivo, {}, valores, &erro)) << erro.toStdString();
        ASSERT_TRUE(CarregaModelo(salvo, d.arquivoCopia(), {}, valores, &erro)) << erro.toStdString();
        const auto a = original.prepara();
        const auto b = salvo.prepara();
        ASSERT_EQ(a->total(), b->total());
        EXPECT_EQ(pecas(*a), pecas(*b));
    }
}

TEST_F(Designer, GoingBackToTheShippedTemplateDropsTheCopyAfterAskingAndAClosedDesignerAsksToSave) {
    if (!preparado()) return;
    IniciaModelosImpressao();
    // A copy that is easy to tell from the shipped template: its title is "Copia", while the
    // shipped one has "Impressão", which is checked after the restore.
    pasta_.escreve(QStringLiteral("fastreport/impressaomemo.xml"),
                   R"(<relatorio titulo="Copia" papel="A4"><banda tipo="Dados" nome="Texto" altura="16"/></relatorio>)");
    TDesignerRelatorio d(QStringLiteral("impressaomemo"), pasta_.caminho(QStringLiteral("fastreport/impressaomemo.xml")),
                         pasta_.caminho(QStringLiteral("fastreport")));
    ASSERT_TRUE(d.aberto());
    d.show();
    EXPECT_TRUE(d.BtRestaurar->isEnabled());
    // The answer is set before the click, because the question is asked and answered inside
    // RestaurarClick. With "NAO" the copy must stay on disk.
    apresentador_.responde(QStringLiteral("NAO"));
    d.RestaurarClick();
    EXPECT_TRUE(QFile::exists(pasta_.caminho(QStringLiteral("fastreport/impressaomemo.xml"))));
    apresentador_.responde(QStringLiteral("SIM"));
    d.RestaurarClick();
    EXPECT_FALSE(QFile::exists(pasta_.caminho(QStringLiteral("fastreport/impressaomemo.xml"))));
    EXPECT_EQ(d.designer().modelo().raiz.atributo(u"titulo"), QStringLiteral("Impressão"));
    // With the copy gone there is nothing left to go back from, so the button must be off again.
    EXPECT_FALSE(d.BtRestaurar->isEnabled());

    // An object added and the window closed: asked, saved on "SIM".
    d.seleciona(0, -1);
    d.AdicionaClick(QStringLiteral("rotulo"));
    EXPECT_TRUE(d.designer().alterado());
    apresentador_.responde(QStringLiteral("SIM"));
    d.reject();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("deseja gravar as alterações")));
    // The restore above deleted this file, so finding the new label in it proves that closing the
    // window wrote it again.
    EXPECT_TRUE(pasta_.le(QStringLiteral("fastreport/impressaomemo.xml")).contains("Rotulo1"));
}

TEST_F(Designer, TheKeyboardMovesResizesAndRemovesAndThePreviewShowsTheCallersRows) {
    if (!preparado()) return;
    IniciaModelosImpressao();
    AtivaDbFrp(QStringLiteral("1"));
    DbFrp()->Zq(1)->setSql(QStringLiteral("select forma from aviso"));
    ASSERT_TRUE(DbFrp()->Zq(1)->abre());
    TDesignerRelatorio d(QStringLiteral("impressaomemo"), QStringLiteral(":/reports/impressaomemo.xml"),
                         pasta_.caminho(QStringLiteral("fastreport")));
    ASSERT_TRUE(d.aberto());
    d.show();
    QApplication::processEvents();
    const ModeloEditavel& m = d.designer().modelo();
    const int operador = IndiceDe(m, 2, QStringLiteral("Operador"));
    d.seleciona(2, operador);
    d.Pagina->setFocus();
    // Keys go straight to the page view, and the events are run after each one so that the model
    // and panel are up to date before the next.
    const auto tecla = [&](int k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, mod);
        QApplication::sendEvent(d.Pagina, &e);
        QApplication::processEvents();
    };
    // The three keys add up to the area checked below: Ctrl+Right brings x to 10, Down alone moves
    // y by one to 1, and Shift+Left leaves x alone and takes one dot off the width, giving 299.
    tecla(Qt::Key_Right, Qt::ControlModifier);
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(m.bandas[2].objetos[operador].area(), QRectF(10, 1, 299, 14));
    EXPECT_EQ(d.EdX->value(), 10.0) << "the panel follows";
    tecla(Qt::Key_Delete);
    EXPECT_EQ(IndiceDe(m, 2, QStringLiteral("Operador")), -1);
    d.BtDesfazer->click();
    QApplication::processEvents();
    // Undo must bring the object back at its former index, not at the end of the band. The model
    // is asked for again from the designer instead of through the earlier reference.
    EXPECT_EQ(IndiceDe(d.designer().modelo(), 2, QStringLiteral("Operador")), operador);

    QStringList textos;
    // The preview is modal, so the click below returns after this action has rejected it. The
    // texts of page 1 are copied out first, as the window's pages are not to be used after it
    // closes.
    auto vigia = QuandoAberto<TPreImprime>([&](TPreImprime* v) {
        if (v->paginasPreparadas()) textos = v->paginasPreparadas()->textos(1);
        v->reject();
    });
    d.BtVisualizar->click();
    vigia.reset();
    EXPECT_TRUE(textos.contains(QStringLiteral("Aviso de teste do designer"))) << textos.join(u'|').toStdString();
    // The moves made with the keys were never saved, so closing has changes to ask about, and
    // "NAO" must leave no copy behind.
    apresentador_.responde(QStringLiteral("NAO"));
    d.reject();
    EXPECT_FALSE(QFile::exists(pasta_.caminho(QStringLiteral("fastreport/impressaomemo.xml")))) << "not saved on NAO";
}

// Enter in a field of the panels ends the typing there; it presses no button
// of the window ("Incluir" a band, "Excluir Banda", "Aplicar à Folha"): the
// template keeps its bands and objects, the sheet its labels.
TEST_F(Designer, EnterInAFieldAddsNoBandAndAppliesNoSheet) {
    if (!preparado()) return;
    IniciaModelosImpressao();
    const struct {
        const char* base;
        QString arquivo;
    } casos[] = {{"impressaomemo", QStringLiteral(":/reports/impressaomemo.xml")},
                 {"etiquetapadrao3colunas",
                  QStringLiteral(ZELVAR_SOURCE_DIR "/src/products/reports/etiquetapadrao3colunas.xml")}};
    // Reduces a template to one entry per band with its name and number of objects: a band "Texto"
    // without objects gives "Texto/0". A band or object added or removed by Enter changes this
    // list.
    const auto forma = [](const ModeloEditavel& m) {
        QStringList r;
        for (const auto& b : m.bandas) r << b.banda.atributo(u"nome") + u'/' + QString::number(b.objetos.size());
        return r;
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.base);
        TDesignerRelatorio d(QLatin1String(c.base), c.arquivo, pasta_.caminho(QStringLiteral("fastreport")));
        ASSERT_TRUE(d.aberto()) << d.erroAbertura().toStdString();
        d.show();
        QApplication::processEvents();
        d.seleciona(0, 0);
        const bool folha = d.designer().etiquetas();
        // A sheet's column count typed but not applied: applying it would
        // make the labels of a fourth column.
        if (folha) d.EdColunas->setValue(d.EdColunas->value() + 1);
        // Taken after the column count was typed, so the comparison also shows that the typed
        // number alone changes nothing in the template.
        const QStringList antes = forma(d.designer().modelo());
        const QList<QWidget*> campos =
            folha ? QList<QWidget*>{d.EdColunas, d.EdLarguraEtiqueta, d.EdMargemTopo, d.EdNome}
                  : QList<QWidget*>{d.EdNome,        d.EdTexto,  d.EdX,           d.EdNomeBanda,
                                    d.EdAlturaBanda, d.EdTitulo, d.EdLarguraPapel};
        for (QWidget* campo : campos) {
            campo->setFocus();
            // Qt has two codes, Key_Return for the main keyboard and Key_Enter for the numeric
            // pad; both must behave alike.
            for (int tecla : {Qt::Key_Return, Qt::Key_Enter}) {
                QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
                QApplication::sendEvent(campo, &e);
                QApplication::processEvents();
            }
            EXPECT_EQ(forma(d.designer().modelo()), antes) << campo->metaObject()->className();
        }
        EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("deseja realmente excluir a banda")));
        if (folha) SalvaCaptura(CapturaDaTela(), QStringLiteral("designer-etiquetas-enter"));
        apresentador_.responde(QStringLiteral("NAO"));
        d.reject();
    }
}

// ---- the label sheet ------------------------------------------------------------------------

class DesignerEtiquetas : public AmbienteProdutos {
protected:
    void SetUp() override {
        AmbienteProdutos::SetUp();
        // GoogleTest does not stop a derived SetUp when the base one skips or fails, so this has
        // to be checked by hand before the tables are used.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"tmp\\detalhe", "tmp\\codbarra"}) ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QLatin1String(t)));
        ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QStringLiteral("impressaotipo")));
        tmp->executa(QStringLiteral("delete from detalhe"));
        EXPECT_TRUE(CriaConfigMaq());
        sql(QStringLiteral("delete from impressaotipo"));
        // Ties the label type "Gôndola" to its template. The configuration below names the same
        // type and starts with 3 columns; changing one name without the other breaks the link.
        sql(QStringLiteral("insert into impressaotipo (modulo,tituloformulario,nomeformulario,ativo) values "
                           "('etiquetas','Gôndola','etiquetapadrao3colunas.fr3','S')"));
        local->executa(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set impressorabarra='Gôndola',qtdecolunas=3"));
        proceda->NomeEmpresa = QStringLiteral("LOJA TESTE");
        proceda->ListaDireitos << QStringLiteral("estoqueconfigestoque");
        const char* produtos[] = {"CANETA", "LAPIS", "BORRACHA", "REGUA", "COLA"};
        // Five products with quantity 1 make five labels: rows of 3 and 2 with three columns, of 4
        // and 1 with four. REGUA is the fourth and COLA the fifth, which is how the tests see
        // where a row breaks.
        for (int i = 0; i < 5; ++i)
            tmp->executa(QStringLiteral("insert into detalhe (empresa,numero,codigo,codigofornecedor,descricao,qtde,precovenda) "
                                        "values ('LOJA','1','%1','F%1','%2',1,10)")
                             .arg(i + 1)
                             .arg(QLatin1String(produtos[i])));
    }
    void TearDown() override {
        // Covers a test that a failed ASSERT ended before its own delete. It comes before the base
        // TearDown, so no such window is left when the environment is taken down.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TCodigoBarra*>(w)) delete w;
        AmbienteProdutos::TearDown();
    }
    // Prints the job list through the label type's template; the PDF's text.
    QString imprime(TCodigoBarra* t) {
        QString texto;
        // The preview blocks BtEtiquetaSigaClick, so the PDF is written and read from within the
        // action, and then the preview is closed. If there are no pages, or the PDF cannot be
        // written, the text stays empty.
        auto vigia = QuandoAberto<TPreImprime>([&](TPreImprime* janela) {
            const QString pdf = pasta_.caminho(QStringLiteral("etiquetas.pdf"));
            if (janela->paginasPreparadas() && janela->paginasPreparadas()->gravaPdf(pdf))
                texto = Roda(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            janela->reject();
        });
        t->BtEtiquetaSigaClick();
        QApplication::processEvents();
        return texto;
    }
    PastaTeste pasta_;
};

TEST_F(DesignerEtiquetas, TheSheetDesignerChangesTheColumnsAndTheNextLabelPrintFollows) {
    if (!TemPoppler()) GTEST_SKIP() << "poppler-utils not installed";
    auto* t = new TCodigoBarra;
    t->MostraCpEtiqueta(false);
    ASSERT_TRUE(t->ConfigForm->isEnabled());
    // Before: three labels a row.
    const QString antes = imprime(t);
    // One record of codbarra holds a whole row of labels: five labels, three to a row, need two
    // records.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select count(*) from codbarra")).value(0), QStringLiteral("2"));
    // With "-layout" pdftotext keeps labels that stand side by side on one text line, so the first
    // line that is not empty shows which products share the first row.
    const QString primeiraAntes = antes.split(u'\n', Qt::SkipEmptyParts).value(0);
    EXPECT_TRUE(antes.contains(QStringLiteral("REGUA"))) << antes.toStdString();

    bool folhaVisivel = false;
    auto vigia = QuandoAberto<TDesignerRelatorio>([&](TDesignerRelatorio* d) {
        folhaVisivel = d->GbEtiquetas->isVisible();
        EXPECT_EQ(d->EdColunas->value(), 3);
        // The first label narrowed through the object panel, so that four fit.
        const ModeloEditavel& m = d->designer().modelo();
        // Each object ends by dot 178: 2 + 176, and 100 + 78 for the price, with the code ending
        // at 98 just before it. The new label of 48 mm is about 181 dots wide, so they all fit.
        const struct {
            const char* nome;
            double x, largura;
        } objetos[] = {{"Descricao1", 2, 176}, {"Barra1", 2, 176}, {"Cod1", 2, 96}, {"Preco1", 100, 78}};
        for (const auto& o : objetos) {
            d->seleciona(0, IndiceDe(m, 0, QLatin1String(o.nome)));
            d->EdLargura->setValue(o.largura);
            d->EdX->setValue(o.x);
            QApplication::processEvents();
        }
        // Four labels of 48 and three gaps of 2 make 198 mm, less than the 210 of an A4 width. The
        // numbers take effect with the apply button, so it is pressed before saving.
        d->EdColunas->setValue(4);
        d->EdLarguraEtiqueta->setValue(48);
        d->EdDistanciaColunas->setValue(2);
        d->BtAplicarFolha->click();
        QApplication::processEvents();
        SalvaCaptura(d, QStringLiteral("designer-etiquetas"));
        d->BtSalvar->click();
        d->reject();
    });
    ASSERT_TRUE(t->ConfigFormClick());
    vigia.reset();
    EXPECT_TRUE(folhaVisivel);
    // Saving the sheet must also update the column count in the configuration, which began at 3,
    // or the records would still be filled three to a row.
    EXPECT_EQ(local->consulta(QStringLiteral("select qtdecolunas from ") + TabelaConfigGrl).value(0), QStringLiteral("4"));
    EXPECT_TRUE(pasta_.le(QStringLiteral("fastreport/etiquetapadrao3colunas.xml")).contains("cod4"));

    // After: four labels in the first row, the fifth alone in the second.
    const QString depois = imprime(t);
    // Still two records, now holding 4 and 1 labels, so the count alone would not show the change;
    // the code in cod4 of the first record does.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select count(*) from codbarra")).value(0), QStringLiteral("2"));
    EXPECT_EQ(tmp->consulta(QStringLiteral("select cod4 from codbarra order by recno limit 1")).value(0), QStringLiteral("4"));
    const QStringList linhas = depois.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(linhas.isEmpty()) << depois.toStdString();
    const QString primeira = linhas.first();
    for (const char* p : {"CANETA", "LAPIS", "BORRACHA", "REGUA"})
        EXPECT_TRUE(primeira.contains(QLatin1String(p))) << primeira.toStdString();
    EXPECT_FALSE(primeira.contains(QStringLiteral("COLA")));
    EXPECT_TRUE(depois.contains(QStringLiteral("COLA")));
    EXPECT_FALSE(primeiraAntes.contains(QStringLiteral("REGUA"))) << "the fourth label went to the second row before";
    delete t;
}

TEST_F(DesignerEtiquetas, AFixedLabelTypeHasNoTemplateToOpenAndSaysSo) {
    // No row of impressaotipo was inserted for this type, so there is no template to find. The
    // click must return false without a window, which is why no watcher is set.
    local->executa(QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set impressorabarra='Genérica'"));
    auto* t = new TCodigoBarra;
    t->MostraCpEtiqueta(false);
    EXPECT_FALSE(t->ConfigFormClick());
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("não tem modelo de formulário cadastrado")));
    delete t;
}

}  // namespace
