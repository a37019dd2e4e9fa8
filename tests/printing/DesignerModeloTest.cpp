// The template designer's model without a window: every template the program
// ships comes back from it as it went in, edits are undone, and a sheet of
// labels is laid out again from its first label.
#include "printing/DesignerModelo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// The elements, attributes (in order), texts and comments of an XML text,
// one line each: what a reader of the file sees, layout apart.
QStringList Estrutura(const QByteArray& xml) {
    QStringList r;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement: {
            QString l = QStringLiteral("<") + x.name().toString();
            // Attributes go into the line in the order they are read, so a writer that reorders
            // them is reported as a difference.
            for (const auto& a : x.attributes()) l += u' ' + a.qualifiedName().toString() + QStringLiteral("=\"") + a.value().toString() + u'"';
            r << l;
            break;
        }
        // The reader gives a start and an end for a self-closed element too, so <a/> and <a></a>
        // compare equal.
        case QXmlStreamReader::EndElement: r << QStringLiteral("</") + x.name().toString(); break;
        case QXmlStreamReader::Characters:
            // Whitespace between elements is dropped, which lets the indentation differ. Spaces
            // within a text that has other characters are kept and compared.
            if (!x.isWhitespace()) r << QStringLiteral("texto:") + x.text().toString();
            break;
        case QXmlStreamReader::Comment: r << QStringLiteral("comentario:") + x.text().toString(); break;
        default: break;
        }
    }
    // A parse error also ends the loop. Without this line a text broken halfway would look like a
    // shorter but valid one.
    if (x.hasError()) r << QStringLiteral("erro:") + x.errorString();
    return r;
}

QStringList ModelosDoSistema() {
    QStringList r;
    QDirIterator it(QStringLiteral(ZELVAR_SOURCE_DIR "/src"), {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.contains(QStringLiteral("/reports/"))) r << f;
    }
    // QDirIterator promises no order; sorting keeps the sequence of the templates the same from
    // run to run.
    r.sort();
    return r;
}

QByteArray Le(const QString& arquivo) {
    QFile f(arquivo);
    // A file that can't be opened reads as empty, so the comparison in the test fails instead of
    // the helper.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the first object bound to the field, in the band's order, or null. The pointer leads into
// the band's own list, so it must not be used after the objects are laid out again.
const ElementoModelo* PorCampo(const BandaModelo& b, const QString& campo) {
    for (const ElementoModelo& o : b.objetos)
        if (o.atributo(u"campo") == campo) return &o;
    return nullptr;
}

}  // namespace

TEST(DesignerModelo, EveryShippedTemplateIsWrittenBackAsItWasRead) {
    const QStringList modelos = ModelosDoSistema();
    // Guards the loop below: with a wrong source folder the list would be empty and the test would
    // pass without having read a template.
    ASSERT_GT(modelos.size(), 80);
    for (const QString& arquivo : modelos) {
        SCOPED_TRACE(arquivo.toStdString());
        ModeloEditavel m;
        QString erro;
        ASSERT_TRUE(m.le(arquivo, &erro)) << erro.toStdString();
        const QByteArray escrito = m.xml();
        // Compared by structure and not by bytes, since the shipped files may be indented in
        // another way than the writer does it.
        EXPECT_EQ(Estrutura(escrito), Estrutura(Le(arquivo)));
        // And what it writes it reads back to the same text.
        ModeloEditavel de_novo;
        // Here the bytes must match: once a template has been through the writer, reading and
        // writing it again may not change it further.
        ASSERT_TRUE(de_novo.leXml(escrito, &erro)) << erro.toStdString();
        EXPECT_EQ(de_novo.xml(), escrito);
    }
}

TEST(DesignerModelo, TextsThatNeedEscapingAndRefusedFilesAreHandled) {
    ModeloEditavel m;
    QString erro;
    ASSERT_TRUE(m.leXml(R"(<relatorio papel="A4"><banda tipo="Dados" nome="D" altura="20"><rotulo nome="R" x="1">Preço &lt;R$&gt; &amp; "total"</rotulo></banda></relatorio>)", &erro));
    EXPECT_EQ(m.bandas[0].objetos[0].texto, QStringLiteral("Preço <R$> & \"total\""));
    ModeloEditavel volta;
    // An ampersand or angle bracket written unescaped would make this second reading fail or give
    // another text.
    ASSERT_TRUE(volta.leXml(m.xml()));
    EXPECT_EQ(volta.bandas[0].objetos[0].texto, m.bandas[0].objetos[0].texto);
    const struct {
        const char* xml;
        const char* erro;
    } recusados[] = {{"<outra/>", "não é um modelo"},
                     {"<relatorio><rotulo/></relatorio>", "fora de lugar"},
                     {"<relatorio><banda><texto><b/></texto></banda></relatorio>", "fora de lugar"},
                     {"<relatorio><banda>", ""},
                     {"", ""}};
    // Besides a foreign root element, the reader refuses known elements by where they stand: a
    // rotulo directly under relatorio, or an element inside a texto. A document that ends early is
    // refused as well.
    for (const auto& c : recusados) {
        SCOPED_TRACE(c.xml);
        EXPECT_FALSE(m.leXml(QByteArray(c.xml), &erro));
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.erro))) << erro.toStdString();
    }
}

TEST(DesignerModelo, EditsAreUndoneOneByOneAndANoChangeIsNotRecorded) {
    QTemporaryDir pasta;
    // The copy folder is only named here and not created, so the later grava has to make it.
    DesignerModelo d(QStringLiteral("teste"), pasta.filePath(QStringLiteral("fastreport")));
    QFile f(pasta.filePath(QStringLiteral("teste.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<relatorio papel="A4" margens="10,10,10,10"><banda tipo="Dados" nome="D" altura="20"><rotulo nome="R" x="10" y="2" largura="100" altura="14">Olá</rotulo></banda></relatorio>)");
    // Closing flushes the buffered text to disk; abre reads the file by its path and could
    // otherwise find it incomplete.
    f.close();
    ASSERT_TRUE(d.abre(f.fileName()));
    // Taken from the model and not from the file, so the comparison after the undos isn't upset by
    // differences of layout.
    const QByteArray inicio = d.modelo().xml();
    d.moveObjeto(0, 0, QRectF(10, 2, 100, 14));
    EXPECT_FALSE(d.podeDesfazer()) << "the same place is no change";
    // Positions are rounded to whole pixels, 55.4 to 55 and 30.6 to 31. The band is only 20 high,
    // yet the object keeps its place at 31.
    d.moveObjeto(0, 0, QRectF(55.4, 30.6, 120, 14));
    d.defineTexto(0, 0, QStringLiteral("Novo"));
    // The result is the index of the new object in its band: one object was there, so the new one
    // is 1. Its name is built from the kind and a number.
    const int novo = d.adicionaObjeto(0, QStringLiteral("texto"), QPointF(4, 2));
    EXPECT_EQ(novo, 1);
    EXPECT_EQ(d.modelo().bandas[0].objetos[1].atributo(u"nome"), QStringLiteral("Texto1"));
    EXPECT_EQ(d.modelo().bandas[0].objetos[0].area(), QRectF(55, 31, 120, 14));
    EXPECT_EQ(d.modelo().bandas[0].objetos[0].atributo(u"x"), QStringLiteral("55"));
    EXPECT_TRUE(d.alterado());
    // The three recorded edits come back in reverse order: the added object goes, then the old
    // text returns, then the old position.
    d.desfaz();
    EXPECT_EQ(d.modelo().bandas[0].objetos.size(), 1);
    d.desfaz();
    EXPECT_EQ(d.modelo().bandas[0].objetos[0].texto, QStringLiteral("Olá"));
    d.desfaz();
    EXPECT_EQ(d.modelo().xml(), inicio);
    // Three undos empty the history, which shows again that the move to the same place left no
    // step behind.
    EXPECT_FALSE(d.podeDesfazer());

    // Saving writes the fastreport copy, never the file it was opened from.
    d.defineTexto(0, 0, QStringLiteral("Gravado"));
    QString erro;
    ASSERT_TRUE(d.grava(&erro)) << erro.toStdString();
    EXPECT_EQ(d.arquivoCopia(), pasta.filePath(QStringLiteral("fastreport/teste.xml")));
    EXPECT_TRUE(Le(d.arquivoCopia()).contains("Gravado"));
    EXPECT_TRUE(Le(f.fileName()).contains("Olá"));
    EXPECT_FALSE(d.alterado());
    // No shipped template of that name: nothing to go back to, the copy stays.
    EXPECT_FALSE(d.restauraOriginal(&erro));
    EXPECT_TRUE(d.temCopia());
}

TEST(DesignerModelo, LabelColumnsMoveToTheirPosition) {
    // Each case gives a field name, the label position read from it, the position to move it to
    // and the name that results. Position 0 means the field belongs to no label, and its name then
    // stays as it is.
    const struct {
        const char* campo;
        int posicao;
        int para;
        const char* resultado;
    } casos[] = {{"cod1", 1, 4, "cod4"},
                 {"Descricao1", 1, 7, "Descricao7"},
                 {"preco1a", 1, 3, "preco3a"},
                 {"Preco2c", 2, 1, "Preco1c"},
                 {"PrecoPromocao", 1, 2, "PrecoPromocao2"},
                 {"PrecoPromocaoRevenda3", 3, 1, "PrecoPromocaoRevenda"},
                 {"fantasiaA", 1, 3, "fantasiaC"},
                 {"extra1B", 2, 5, "extra1E"},
                 {"gradeDesc2a", 1, 2, "gradeDesc2b"},
                 {"local7", 7, 2, "local2"},
                 {"QtdeColunas", 0, 3, "QtdeColunas"},
                 {"cod8", 0, 2, "cod8"},
                 {"descricao", 0, 2, "descricao"}};
    // Which part of a name holds the position depends on the field. In preco1a the digit moves and
    // the letter stays (preco3a), while in extra1B the letter moves and the digit stays (extra1E).
    // A first label may go without a number: PrecoPromocao is position 1, and
    // PrecoPromocaoRevenda3 moved to 1 loses its digit. Position 7 is accepted, but cod8 counts as
    // a plain name.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        EXPECT_EQ(PosicaoDoCampo(QString::fromUtf8(c.campo)), c.posicao);
        EXPECT_EQ(CampoDaPosicao(QString::fromUtf8(c.campo), c.para), QString::fromUtf8(c.resultado));
    }
}

TEST(DesignerModelo, ASheetOfLabelsIsLaidOutAgainFromItsFirstLabel) {
    ModeloEditavel m;
    ASSERT_TRUE(m.le(QStringLiteral(ZELVAR_SOURCE_DIR "/src/products/reports/etiquetapadrao3colunas.xml")));
    ASSERT_TRUE(EhFolhaEtiquetas(m));
    const FolhaEtiquetas lida = LeFolhaEtiquetas(m);
    EXPECT_EQ(lida.colunas, 3);
    // The sheet's measures are in millimetres while the template's objects are placed in pixels,
    // hence the conversion before comparing.
    EXPECT_NEAR(MmParaPixels(lida.largura), 256.0, 0.01);
    EXPECT_NEAR(MmParaPixels(lida.altura), 96.0, 0.01);
    EXPECT_EQ(lida.margemEsquerda, 5.0);
    EXPECT_EQ(lida.margemTopo, 5.0);

    // Starts from the sheet as read, so what isn't set below, such as the left margin, keeps the
    // template's value.
    FolhaEtiquetas f = lida;
    f.colunas = 4;
    f.largura = 50;
    f.distanciaColunas = 2;
    f.altura = 30;
    f.distanciaLinhas = 1;
    f.linhas = 9;
    f.margemTopo = 8;
    AplicaFolhaEtiquetas(m, f);
    // This reference leads into the model's band list, so it is taken after the layout. The checks
    // after the second layout index m.bandas anew for the same reason.
    const BandaModelo& b = m.bandas[0];
    EXPECT_EQ(b.objetos.size(), 16) << "four objects a label, four labels";
    // From one label to the next goes the label's width plus the gap: 50 + 2 = 52 mm.
    const double passo = MmParaPixels(52);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const ElementoModelo* cod = PorCampo(b, QStringLiteral("cod%1").arg(k));
        const ElementoModelo* barra = nullptr;
        // The code's text and its barcode share one field, so PorCampo can't tell them apart; the
        // tag picks out the barcode.
        for (const ElementoModelo& o : b.objetos)
            if (o.tag == u"barra" && o.atributo(u"campo") == QStringLiteral("cod%1").arg(k)) barra = &o;
        ASSERT_TRUE(cod && barra);
        // The first label's object stands at x = 2, and each later one is moved by whole steps, so
        // label 3 has it at 2 + 2 x passo.
        EXPECT_NEAR(cod->numero(u"x"), 2 + (k - 1) * passo, 0.01);
        EXPECT_EQ(barra->atributo(u"nome"), QStringLiteral("Barra%1").arg(k));
        ASSERT_TRUE(PorCampo(b, QStringLiteral("preco%1").arg(k)));
        // Attributes that have nothing to do with position must be carried over to each copy of
        // the first label.
        EXPECT_EQ(PorCampo(b, QStringLiteral("preco%1").arg(k))->atributo(u"ocultazeros"), QStringLiteral("1"));
    }
    // The band is as high as one row of labels with its gap: 30 + 1 = 31 mm.
    EXPECT_NEAR(b.banda.numero(u"altura"), MmParaPixels(31), 0.01);
    // Nine rows of 31 mm under an 8 mm top margin on A4 leave the rest below.
    EXPECT_EQ(m.bandas.size(), 2) << "an empty page footer, so the engine keeps no room for its own";
    EXPECT_EQ(m.bandas[1].banda.atributo(u"tipo"), QStringLiteral("RodapePagina"));
    const auto mg = m.margens();
    EXPECT_EQ(mg[1], 8.0);
    // Index 1 is the top margin and index 3 the bottom one: 297 - 8 - 279 = 10 mm remain, and the
    // margin takes 9.9 of them, which leaves the nine rows 0.1 mm to spare.
    EXPECT_NEAR(mg[3], 297 - 8 - 9 * 31 - 0.1, 0.011);
    // The sheet's numbers stay with the template and read back as given.
    ModeloEditavel relido;
    ASSERT_TRUE(relido.leXml(m.xml()));
    EXPECT_EQ(LeFolhaEtiquetas(relido), f);

    // Fewer columns drop the surplus positions.
    f.colunas = 2;
    // Applied to a sheet already laid out for four columns: the result must again be one set of
    // four objects per label, 2 x 4 = 8, not copies of copies.
    AplicaFolhaEtiquetas(m, f);
    EXPECT_EQ(m.bandas[0].objetos.size(), 8);
    EXPECT_EQ(PorCampo(m.bandas[0], QStringLiteral("cod3")), nullptr);
    EXPECT_NE(PorCampo(m.bandas[0], QStringLiteral("cod2")), nullptr);
}
