/*
 * Builds reports from bands and components, prepares them into pages and checks both the placed
 * pieces and the exported files. The database tests open their queries first, attach them to the
 * report, bands or components, and only then call prepara, which walks the rows and returns the
 * finished pages. The other tests need no database and feed the report fixed texts, lines and
 * pictures. Pieces are looked up by page number and component name, and PDF output is read back as
 * text through pdftotext. The order in which bands are added matters, because it decides what
 * prints under what.
 */
#include "platform/db/Consulta.h"
#include "platform/report/Paginas.h"
#include "platform/report/Relatorio.h"
#include "support/AmbienteBanco.h"
#include "support/ImprimeQString.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The -layout option keeps the text placed as on the page, and the final "-" sends it to standard
// output. If pdftotext does not start, the result is an empty string.
QString TextoPdf(const QString& caminho) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), caminho, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class RelatorioBandas : public AmbienteBanco {
protected:
    RelatorioBandas() : AmbienteBanco(QStringLiteral("zrb")) {}
    void SetUp() override {
        AmbienteBanco::SetUp();
        // Returning here does not stop the test body from running, so each database test repeats
        // this check before it touches the table.
        if (!preparado())
            return;
        banco().executa(QStringLiteral(
            "create table item (recno int primary key, grupo varchar(10), nome varchar(40), valor decimal(12,2))"));
    }
    // Inserts n rows in one statement; n must be at least 1, or the statement ends after "values".
    // Rows pair up into groups by (i + 1) / 2, so rows 1 and 2 are G1 and rows 3 and 4 are G2. Row
    // 1 is worth 1234.50 and the others 1.00, which makes the expected totals easy to work out:
    // 1353.50 for 120 rows.
    void linhas(int n) {
        QString sql = QStringLiteral("insert into item values ");
        for (int i = 1; i <= n; ++i)
            sql += QStringLiteral("%1(%2,'G%3','Item %2',%4)")
                       .arg(i > 1 ? QStringLiteral(",") : QString())
                       .arg(i)
                       .arg((i + 1) / 2)
                       .arg(i == 1 ? QStringLiteral("1234.5") : QStringLiteral("1.00"));
        banco().executa(sql);
    }
};

// Covers the fields most components need; the rest are set on the returned value before it is
// added to a band. The query may stay null, as it does for fixed texts and for a sum over the
// report's own query.
ComponenteRelatorio Comp(const QString& nome, ComponenteRelatorio::Tipo tipo, QRectF area, const QString& campo = {},
                         Consulta* c = nullptr) {
    ComponenteRelatorio x;
    x.nome = nome;
    x.tipo = tipo;
    x.area = area;
    x.campo = campo;
    x.consulta = c;
    return x;
}

TEST_F(RelatorioBandas, BandsWalkTheQueryPageByPageWithHeadersSumsAndPageNumbers) {
    if (!preparado())
        return;
    linhas(120);
    Consulta c(&rede());
    c.setSql(QStringLiteral("select * from item order by recno"));
    ASSERT_TRUE(c.abre());
    Relatorio r(QStringLiteral("Itens"));
    // The data band prints once for each row of this query. Soma1 names no query of its own and
    // still adds up this one's valor.
    r.setConsulta(&c);
    using T = ComponenteRelatorio::Tipo;
    auto& cab = r.adicionaBanda(BandaRelatorio::Tipo::CabecalhoPagina, QStringLiteral("Cabecalho"), 40);
    // The result of adiciona refers to the stored component, so the text set on it afterwards
    // still reaches the pages.
    cab.adiciona(Comp(QStringLiteral("Titulo"), T::Rotulo, {0, 0, 300, 20})).texto = QStringLiteral("LISTA DE ITENS");
    auto pag = Comp(QStringLiteral("Pagina"), T::Sistema, {400, 0, 200, 20});
    // The total is known only once every row has been laid out, so this text can be completed only
    // after the last page exists.
    pag.info = ComponenteRelatorio::Info::PaginaDeTotal;
    cab.adiciona(pag);
    auto& dados = r.adicionaBanda(BandaRelatorio::Tipo::Dados, QStringLiteral("BandaDados"), 20);
    dados.adiciona(Comp(QStringLiteral("Db01"), T::Texto, {0, 0, 200, 18}, QStringLiteral("nome"), &c));
    auto valor = Comp(QStringLiteral("Db02"), T::Texto, {300, 0, 100, 18}, QStringLiteral("valor"), &c);
    // The mask is written with a comma for thousands and a point for decimals, but the output
    // follows Brazilian use: 1234.5 prints as 1.234,50.
    valor.mascara = QStringLiteral("#,##0.00");
    valor.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    dados.adiciona(valor);
    int vistas = 0;
    // Runs before each printing of the band and may change it, here giving odd rows a white
    // background and even rows a pale yellow one. The counter is captured by reference, so it must
    // outlive the preparation.
    dados.antesImprimir = [&](BandaRelatorio& b) {
        ++vistas;
        b.fundo = vistas % 2 ? QColor(Qt::white) : QColor(0xFF, 0xFF, 0xDF);
    };
    auto& soma = r.adicionaBanda(BandaRelatorio::Tipo::Sumario, QStringLiteral("Totalizador"), 20);
    auto s = Comp(QStringLiteral("Soma1"), T::Soma, {300, 0, 100, 18}, QStringLiteral("valor"));
    s.mascara = QStringLiteral("#,##0.00");
    soma.adiciona(s);

    const auto paginas = r.prepara();
    EXPECT_EQ(r.prepara(), paginas) << "one preparation, kept";
    // Checked after the second prepara on purpose: laying the report out again would have brought
    // the count to 240.
    EXPECT_EQ(vistas, 120);
    ASSERT_GE(paginas->total(), 2);
    EXPECT_EQ(r.totalPaginas(), paginas->total());
    const int total = paginas->total();
    for (int n = 1; n <= total; ++n) {
        const std::optional<PecaPagina> p = paginas->peca(n, QStringLiteral("Pagina"));
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->texto, QStringLiteral("Página %1 de %2").arg(n).arg(total));
        EXPECT_TRUE(paginas->textos(n).contains(QStringLiteral("LISTA DE ITENS")));
    }
    // The first row: below the header band, the left margin (10 mm) plus the component's left.
    const std::optional<PecaPagina> nome = paginas->peca(1, QStringLiteral("Db01"));
    ASSERT_TRUE(nome.has_value());
    EXPECT_EQ(nome->texto, QStringLiteral("Item 1"));
    EXPECT_NEAR(nome->area.left(), PaginasPreparadas::px(10.0), 0.01);
    EXPECT_NEAR(nome->area.top(), PaginasPreparadas::px(10.0) + 40.0, 0.01);
    EXPECT_EQ(paginas->peca(1, QStringLiteral("Db02"))->texto, QStringLiteral("1.234,50"));
    EXPECT_TRUE(paginas->textos(total).contains(QStringLiteral("1.353,50")));  // 1234,50 + 119 × 1,00

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("itens.pdf"));
    ASSERT_TRUE(paginas->gravaPdf(pdf));
    const QString texto = TextoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Item 120")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %1").arg(total)));
    // One title per page, neither missing nor repeated, shows that the header band prints exactly
    // once on each.
    EXPECT_EQ(texto.count(QStringLiteral("LISTA DE ITENS")), total);

    // A range prints only its pages.
    const QString parte = pasta.filePath(QStringLiteral("parte.pdf"));
    // The end page 99 lies past the last one; the range is cut to the pages that exist instead of
    // being refused.
    ASSERT_TRUE(paginas->gravaPdf(parte, 2, 99));
    EXPECT_FALSE(TextoPdf(parte).contains(QStringLiteral("Página 1 de")));
}

TEST_F(RelatorioBandas, MasterDetailPrintsGroupsWithTheirTotalsAndGrowingChildren) {
    if (!preparado())
        return;
    linhas(4);
    banco().executa(QStringLiteral("create table grupo (codigo varchar(10))"));
    // G9 has no items, which covers a master row whose detail is empty.
    banco().executa(QStringLiteral("insert into grupo values ('G1'),('G2'),('G9')"));
    Consulta mestre(&rede()), detalhe(&rede());
    mestre.setSql(QStringLiteral("select * from grupo order by codigo"));
    detalhe.setSql(QStringLiteral("select * from item order by recno"));
    ASSERT_TRUE(mestre.abre());
    ASSERT_TRUE(detalhe.abre());
    Relatorio r;
    r.setConsulta(&mestre);
    using T = ComponenteRelatorio::Tipo;
    auto& m = r.adicionaBanda(BandaRelatorio::Tipo::Dados, QStringLiteral("Det"), 20);
    m.adiciona(Comp(QStringLiteral("MasterDb"), T::Texto, {0, 0, 100, 18}, QStringLiteral("codigo"), &mestre));
    // The band and its memo are declared only 5 high, and the text cannot fit in a width of 60.
    // With cresce set, the memo and its band have to grow at preparation.
    auto& filha = r.adicionaBanda(BandaRelatorio::Tipo::Filha, QStringLiteral("Nota"), 5);
    auto memo = Comp(QStringLiteral("Memo"), T::Memo, {0, 0, 60, 5});
    memo.texto = QStringLiteral("uma nota longa que não cabe em uma linha de sessenta pixels");
    memo.cresce = true;
    filha.adiciona(memo);
    auto& d = r.adicionaBanda(BandaRelatorio::Tipo::Detalhe, QStringLiteral("Sub"), 18);
    // The detail query is opened once with all the items. These two fields make the band print,
    // for each master row, only the items whose grupo equals the master's codigo.
    d.consulta = &detalhe;
    d.campoMestre = QStringLiteral("codigo");
    d.campoDetalhe = QStringLiteral("grupo");
    d.adiciona(Comp(QStringLiteral("Db01"), T::Texto, {0, 0, 100, 18}, QStringLiteral("nome"), &detalhe));
    auto& rod = r.adicionaBanda(BandaRelatorio::Tipo::RodapeGrupo, QStringLiteral("TotalizadorParcial"), 18);
    // This sum restarts with each master row. G1 gives 1234.50 + 1.00 = 1235.50, G2 gives 2.00,
    // and G9, without rows, still prints 0,00.
    auto s = Comp(QStringLiteral("SomaParcial1"), T::Soma, {0, 0, 100, 18}, QStringLiteral("valor"), &detalhe);
    s.mascara = QStringLiteral(",0.00");
    rod.adiciona(s);

    const auto p = r.prepara();
    // The whole sequence below is read from page 1, so it has to fit on one page.
    ASSERT_EQ(p->total(), 1);
    const QStringList t = p->textos(1);
    const QStringList esperado{QStringLiteral("G1"), QStringLiteral("uma nota longa que não cabe em uma linha de sessenta pixels"),
                               QStringLiteral("Item 1"), QStringLiteral("Item 2"), QStringLiteral("1.235,50"),
                               QStringLiteral("G2"), memo.texto, QStringLiteral("Item 3"), QStringLiteral("Item 4"),
                               QStringLiteral("2,00"), QStringLiteral("G9"), memo.texto, QStringLiteral("0,00")};
    // Compares only the leading texts, in print order, because the page footer follows them.
    EXPECT_EQ(t.mid(0, esperado.size()), esperado);
    EXPECT_EQ(t.last(), QStringLiteral("Página 1 de 1"));  // without a page-footer band, the plain footer
    // The child band grew to hold its wrapped memo.
    const std::optional<PecaPagina> nota = p->peca(1, QStringLiteral("Memo"));
    ASSERT_TRUE(nota.has_value());
    EXPECT_GT(nota->area.height(), 20.0);
    // The first item starts below the grown memo, so growth pushes the following bands down
    // instead of overlapping them.
    EXPECT_GE(p->peca(1, QStringLiteral("Db01"))->area.top(), nota->area.bottom());
}

TEST_F(RelatorioBandas, DetailHeadingsPrintOnlyOverTheirOwnRows) {
    if (!preparado())
        return;
    linhas(2);
    banco().executa(QStringLiteral("create table grupo (codigo varchar(10))"));
    banco().executa(QStringLiteral("insert into grupo values ('G1')"));
    Consulta mestre(&rede()), itens(&rede()), vazios(&rede());
    mestre.setSql(QStringLiteral("select * from grupo"));
    itens.setSql(QStringLiteral("select * from item order by recno"));
    // The rows are numbered from 1, so this query opens normally but returns nothing.
    vazios.setSql(QStringLiteral("select * from item where recno<0"));
    ASSERT_TRUE(mestre.abre() && itens.abre() && vazios.abre());
    Relatorio r;
    r.setConsulta(&mestre);
    using T = ComponenteRelatorio::Tipo;
    r.adicionaBanda(BandaRelatorio::Tipo::Dados, QStringLiteral("Cab"), 20)
        .adiciona(Comp(QStringLiteral("Codigo"), T::Texto, {0, 0, 100, 18}, QStringLiteral("codigo"), &mestre));
    // Two details, each under its own heading; the second has no rows.
    for (auto [consulta, titulo] : {std::pair{&itens, "ITENS"}, std::pair{&vazios, "VAZIOS"}}) {
        auto rotulo = Comp(QStringLiteral("T") + QString::fromLatin1(titulo), T::Rotulo, {0, 0, 100, 18});
        rotulo.texto = QString::fromLatin1(titulo);
        // Nothing but the order ties a heading to its detail: it belongs to the detail band added
        // right after it. If the detail comes out empty, the heading must not print either.
        r.adicionaBanda(BandaRelatorio::Tipo::CabecalhoDetalhe, rotulo.nome, 20).adiciona(rotulo);
        auto& d = r.adicionaBanda(BandaRelatorio::Tipo::Detalhe, QStringLiteral("D") + rotulo.nome, 18);
        // No master or detail field is set, so the band prints every row of its query under the
        // single master row.
        d.consulta = consulta;
        d.adiciona(Comp(QStringLiteral("N") + rotulo.nome, T::Texto, {0, 0, 100, 18}, QStringLiteral("nome"), consulta));
    }
    const auto p = r.prepara();
    const QStringList t = p->textos(1);
    const QStringList esperado{QStringLiteral("G1"), QStringLiteral("ITENS"), QStringLiteral("Item 1"), QStringLiteral("Item 2")};
    EXPECT_EQ(t.mid(0, esperado.size()), esperado);
    EXPECT_FALSE(t.contains(QStringLiteral("VAZIOS")));
}

TEST(PaginasPreparadas, TextGridPicturesAndHtmlComeFromThePreparedPages) {
    Relatorio r(QStringLiteral("Grade"));
    // The report has no query, so the data band prints just once.
    auto& b = r.adicionaBanda(BandaRelatorio::Tipo::Dados, QStringLiteral("Dados"), 40);
    ComponenteRelatorio a;
    a.nome = QStringLiteral("A");
    a.area = QRectF(96, 0, 200, 16);  // one inch from the band's left: column 10 more
    a.texto = QStringLiteral("ABC");
    b.adiciona(a);
    ComponenteRelatorio img;
    img.nome = QStringLiteral("Logo");
    img.tipo = ComponenteRelatorio::Tipo::Imagem;
    img.area = QRectF(0, 20, 20, 20);
    img.imagem = QImage(10, 10, QImage::Format_RGB32);
    img.imagem.fill(Qt::red);
    b.adiciona(img);
    // Without this the default margin would be added to the component's position, and ABC would
    // start further right than column 10.
    r.setMargens(0, 0, 0, 0);
    const auto p = r.prepara();
    ASSERT_EQ(p->total(), 1);
    const QStringList txt = p->texto();
    ASSERT_FALSE(txt.isEmpty());
    EXPECT_EQ(txt.first(), QStringLiteral("          ABC"));
    // A form feed closes the page in the text output, so it is the last entry even for a single
    // page.
    EXPECT_EQ(txt.last(), QStringLiteral("\f"));

    QTemporaryDir pasta;
    const QStringList jpgs = p->gravaJpg(pasta.path(), QStringLiteral("relimg"));
    ASSERT_EQ(jpgs.size(), 1);
    // The file name is "p", the page number in three digits and then the given suffix.
    EXPECT_TRUE(jpgs.first().endsWith(QStringLiteral("/p001relimg.jpg")));
    const QImage pagina(jpgs.first());
    // The page is 210 mm wide and drawn at 150 dpi: 210 / 25.4 * 150 is about 1240.2, rounded to
    // 1240 pixels.
    EXPECT_EQ(pagina.width(), qRound(210 / 25.4 * 150));

    QStringList figuras;
    ASSERT_TRUE(p->gravaHtml(pasta.filePath(QStringLiteral("grade.htm")), 1, -1, &figuras));
    ASSERT_EQ(figuras.size(), 1);
    EXPECT_TRUE(figuras.first().endsWith(QStringLiteral(".jpg")));
    // The picture is written as JPEG only, with no bitmap left beside it in the folder.
    EXPECT_TRUE(QDir(pasta.path()).entryList({QStringLiteral("*.bmp")}).isEmpty());
}

// The pages keep each piece's text, colours and position, while the logo
// of every page, the fonts and the component names are kept once.
TEST(PaginasPreparadas, PiecesKeepTheirOwnTextAndShareLogoFontsAndNames) {
    // The report is destroyed when the lambda returns, so the checks below see only what the
    // prepared pages hold themselves. The page count is the one thing that varies, which makes the
    // one-page result a baseline for the shared lists.
    const auto prepara = [](int paginas) {
        Relatorio r(QStringLiteral("Contas"));
        using T = ComponenteRelatorio::Tipo;
        auto& cab = r.adicionaBanda(BandaRelatorio::Tipo::CabecalhoPagina, QStringLiteral("Cabecalho"), 40);
        auto logo = Comp(QStringLiteral("Logo"), T::Imagem, {0, 0, 20, 20});
        logo.imagem = QImage(8, 8, QImage::Format_RGB32);
        logo.imagem.fill(Qt::blue);
        cab.adiciona(logo);
        auto pagina = Comp(QStringLiteral("Pagina"), T::Sistema, {400, 0, 100, 16});
        // With no info chosen, the page number is appended to the component's text, giving "Pág.
        // 1", "Pág. 2" and so on.
        pagina.texto = QStringLiteral("Pág. ");
        cab.adiciona(pagina);
        auto titulo = Comp(QStringLiteral("Titulo"), T::Rotulo, {30, 0, 300, 16});
        titulo.texto = QStringLiteral("Relação de Contas — ação");
        titulo.cor = QColor(0x80, 0x00, 0x00);
        titulo.fundo = QColor(0xFF, 0xFF, 0xDF);
        titulo.negrito = true;
        cab.adiciona(titulo);
        auto data = Comp(QStringLiteral("Data"), T::Rotulo, {30, 20, 100, 16});
        data.texto = QStringLiteral("05/03/2024");
        cab.adiciona(data);
        for (int i = 1; i <= paginas; ++i) {
            // The break goes between pages, not after each: three lines take two breaks and give
            // three pages, with no empty one at the end.
            if (i > 1)
                r.quebraPagina();
            r.adicionaLinha(QStringLiteral("Conta %1").arg(i));
        }
        r.setMargens(10, 10, 10, 10);
        return r.prepara();
    };
    const auto uma = prepara(1);
    const auto p = prepara(3);
    ASSERT_EQ(p->total(), 3);
    // The same logo appears on three pages but is stored once; the pieces refer to it.
    EXPECT_EQ(p->imagens.size(), 1u);
    EXPECT_EQ(p->fontes.size(), uma->fontes.size()) << "more pages, no more fonts";
    // The names must not grow with the page count either, since a component keeps its name on
    // every page.
    EXPECT_EQ(p->nomes.size(), uma->nomes.size());
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // The page number is written after the page: it must not disturb the
        // texts laid before it.
        EXPECT_EQ(p->peca(n, QStringLiteral("Pagina"))->texto, QStringLiteral("Pág. %1").arg(n));
        const std::optional<PecaPagina> t = p->peca(n, QStringLiteral("Titulo"));
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->texto, QStringLiteral("Relação de Contas — ação"));
        EXPECT_EQ(t->cor, QColor(0x80, 0x00, 0x00));
        EXPECT_EQ(t->fundo, QColor(0xFF, 0xFF, 0xDF));
        EXPECT_TRUE(t->fonte.bold());
        EXPECT_NEAR(t->area.left(), PaginasPreparadas::px(10.0) + 30, 0.01);
        EXPECT_NEAR(t->area.width(), 300, 0.01);
        const std::optional<PecaPagina> d = p->peca(n, QStringLiteral("Data"));
        ASSERT_TRUE(d.has_value());
        // A colour that was never set stays invalid. Turning it into white would paint over
        // whatever lies beneath the text.
        EXPECT_FALSE(d->fundo.isValid()) << "no background stays transparent";
        EXPECT_FALSE(d->fonte.bold());
        EXPECT_EQ(p->peca(n, QStringLiteral("Logo"))->imagem.pixelColor(0, 0), QColor(Qt::blue));
        EXPECT_TRUE(p->textos(n).contains(QStringLiteral("Conta %1").arg(n)));
    }
    // An unknown name gives an empty result, which callers have to tell apart from a piece with
    // empty text.
    EXPECT_FALSE(p->peca(1, QStringLiteral("Inexistente")).has_value());
}

}  // namespace

namespace {

// The box around the dark pixels of the area (in the page picture at 96 dpi).
QRect Tinta(const QImage& pagina, const QRect& area) {
    // Starts as a null rectangle, so the first dark pixel sets the box and later ones widen it. An
    // area without ink leaves it null, which isEmpty reports. The area must lie inside the
    // picture, because pixel() needs valid coordinates.
    QRect r;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(pagina.pixel(x, y)) < 128)
                r |= QRect(x, y, 1, 1);
    return r;
}

// A text turned half round sits where the upright text would, read upside
// down: ink that starts top left ends bottom right and is still text in the PDF.
TEST(PaginasPreparadas, ATextTurnedHalfRoundIsDrawnUpsideDownInItsOwnArea) {
    Relatorio r(QStringLiteral("Girado"));
    r.setMargens(0, 0, 0, 0);
    auto& b = r.adicionaBanda(BandaRelatorio::Tipo::Dados, QStringLiteral("Dados"), 200);
    // The first pass places the upright text at y = 20, the second the same text turned by 180
    // degrees at y = 100. Everything else is equal, so any difference in the ink comes from the
    // rotation.
    for (int i = 0; i < 2; ++i) {
        auto t = Comp(i ? QStringLiteral("Girado") : QStringLiteral("Direito"), ComponenteRelatorio::Tipo::Rotulo,
                      QRectF(20, 20 + 80 * i, 200, 60));
        t.texto = QStringLiteral("PRECO 12,50");
        t.pontos = 12;
        t.alinhamento = Qt::AlignLeft | Qt::AlignTop;
        t.rotacao = 180 * i;
        b.adiciona(t);
    }
    const auto p = r.prepara();
    ASSERT_EQ(p->total(), 1);
    EXPECT_EQ(p->peca(1, QStringLiteral("Girado"))->rotacao, 180);
    EXPECT_EQ(p->peca(1, QStringLiteral("Direito"))->rotacao, 0);
    // Drawn at the resolution the component positions use, so with zero margins the areas can be
    // given to Tinta unchanged.
    const QImage pagina = p->imagem(1, PaginasPreparadas::Dpi);
    const QRect direito = Tinta(pagina, QRect(20, 20, 200, 60)), girado = Tinta(pagina, QRect(20, 100, 200, 60));
    ASSERT_FALSE(direito.isEmpty());
    ASSERT_FALSE(girado.isEmpty());
    EXPECT_LT(direito.left() - 20, 10);
    EXPECT_LT(direito.top() - 20, 10);
    // The turned text's area ends at 20 + 200 = 220 on the right and at 100 + 60 = 160 at the
    // bottom. The line must begin within 10 pixels of that corner.
    EXPECT_LT(220 - girado.right(), 10) << "turned: the start of the line is at the right";
    EXPECT_LT(160 - girado.bottom(), 10) << "and at the bottom of its area";
    EXPECT_NEAR(girado.width(), direito.width(), 2);
    // The same ink, turned: the upright text's first column is the turned text's last.
    const QImage a = pagina.copy(direito), g = pagina.copy(girado).mirrored(true, true);
    // Here tinta counts the dark pixels of the upright text and iguais those that are dark in both
    // pictures.
    int iguais = 0, tinta = 0;
    // The two boxes may differ by a pixel or two, so only the part they share is compared.
    for (int y = 0; y < std::min(a.height(), g.height()); ++y)
        for (int x = 0; x < std::min(a.width(), g.width()); ++x) {
            const bool ta = qGray(a.pixel(x, y)) < 128, tg = qGray(g.pixel(x, y)) < 128;
            tinta += ta;
            iguais += ta && tg;
        }
    // Smoothed edges can fall differently once turned, so over 80 percent of the ink has to match,
    // not all of it: with 500 dark pixels, at least 401.
    EXPECT_GT(iguais, tinta * 8 / 10);

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("girado.pdf"));
    ASSERT_TRUE(p->gravaPdf(pdf));
    // Both texts must be found as text, so the turned one may not be stored in the PDF as a
    // picture or as bare outlines.
    EXPECT_EQ(TextoPdf(pdf).count(QStringLiteral("PRECO 12,50")), 2);
}

}  // namespace
