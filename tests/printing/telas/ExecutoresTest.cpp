// The band report runner and the one viewer in its three profiles.

#include "core/Impressoras.h"
#include "core/Proceda.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "platform/db/Consulta.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/ListaImpressoras.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Visualizadores.h"
#include "support/AmbienteBanco.h"
#include "support/ImprimeQString.h"
#include "support/PastaTeste.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Waits up to 30 seconds. A program that cannot be started gives an empty text, not an error.
QString Saida(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
// Reads the number from the "Pages:" line of pdfinfo. The -1 for output without that line can
// never equal an expected count, so the comparison fails instead of passing by chance.
int PaginasPdf(const QString& pdf) {
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Saida(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
QString TextoPdf(const QString& pdf) { return Saida(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

// Printer list controlled by the test. Both fields start empty, which stands for a machine without
// printers; "Bobina" alone has a known paper, and other names get an invalid size.
class ImpressorasTeste final : public ProvedorImpressoras {
public:
    QStringList lista;
    QString sistema;
    QStringList nomes() const override { return lista; }
    QString padrao() const override { return sistema; }
    QSizeF papelMilimetros(const QString& nome) const override {
        return nome == u"Bobina" ? QSizeF(80, 200) : QSizeF();
    }
};

// A listing over a data set that outlives it, 40 rows to a page.
class Listagem : public FormRelatorio {
public:
    explicit Listagem(Consulta* consulta) : FormRelatorio(QStringLiteral("Listagem")) {
        relatorio.setConsulta(consulta);
        auto& b = relatorio.adicionaBanda(BandaRelatorio::Tipo::Dados, QStringLiteral("BandaDados"), 24);
        ComponenteRelatorio c;
        c.nome = QStringLiteral("Db01");
        c.tipo = ComponenteRelatorio::Tipo::Texto;
        c.area = QRectF(0, 0, 300, 20);
        c.campo = QStringLiteral("nome");
        c.consulta = consulta;
        b.adiciona(c);
    }
};

class Executores : public AmbienteBanco {
protected:
    Executores() : AmbienteBanco(QStringLiteral("zex")) {}
    void SetUp() override {
        AmbienteBanco::SetUp();
        if (!preparado())
            return;
        // The provider is set before the current printer is reset, so that the next choice of
        // printer is made from this list.
        DefineProvedorImpressoras(&impressoras_);
        ReiniciaImpressoraCorrente();
        QString sql = QStringLiteral("insert into item values ");
        // Builds one insert for all 200 rows, with a comma before each row but the first: (1,'Item
        // 1'),(2,'Item 2') and so on. recno therefore equals the row's position when ordered by
        // it.
        for (int i = 1; i <= 200; ++i)
            sql += QStringLiteral("%1(%2,'Item %2')").arg(i > 1 ? QStringLiteral(",") : QString()).arg(i);
        banco().executa(QStringLiteral("create table item (recno int primary key, nome varchar(20))"));
        banco().executa(sql);
    }
    void TearDown() override {
        // The viewer is not modal and may still be open when a test ends, so it is closed while
        // the queries it may reposition still exist.
        if (TPreImprime* v = VisualizadorAtual())
            v->reject();
        ReiniciaImpressoraCorrente();
        // The provider is a member of this fixture, so the pointer to it must be withdrawn before
        // the fixture is destroyed.
        DefineProvedorImpressoras(nullptr);
        AmbienteBanco::TearDown();
    }
    Listagem* listagem(int linhas) {
        // The fixture owns the queries and the report just points to them. Held through
        // unique_ptr, they keep their address when the vector grows for another listing.
        consultas_.push_back(std::make_unique<Consulta>(&rede()));
        Consulta& c = *consultas_.back();
        c.setSql(QStringLiteral("select recno, nome from item where recno <= %1 order by recno").arg(linhas));
        EXPECT_TRUE(c.abre());
        return new Listagem(&c);
    }
    Consulta& ultimaConsulta() { return *consultas_.back(); }
    void roda(Listagem* l, const QString& modo, int copias, bool pula = true, const QString& chave = QStringLiteral("N"),
              const QString& tablet = QString()) {
        VisualizarRelatorioFortes(l, l->relatorio, QStringLiteral("N"), pula, modo, copias, chave, tablet);
    }

    PastaTeste pasta_;
    ImpressorasTeste impressoras_;
    std::vector<std::unique_ptr<Consulta>> consultas_;
};

TEST_F(Executores, PrintModeRunsTheCopiesWithoutViewerAndCountsPagesOnlyWhenAsked) {
    if (!preparado())
        return;
    // Copies and the times the report must come out: 0 and -1 still print once. Sixty rows at 40
    // to a page are 2 pages, so 3 copies give a PDF of 6.
    struct Caso { int copias; int vezes; } casos[] = {{3, 3}, {1, 1}, {0, 1}, {-1, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.copias);
        proceda().NotaFim = QStringLiteral("x");
        roda(listagem(60), QStringLiteral("P"), c.copias);
        EXPECT_EQ(VisualizadorAtual(), nullptr);
        EXPECT_EQ(PaginasPdf(UltimoPdfImpresso()), 2 * c.vezes);
        EXPECT_EQ(proceda().NotaFim, QStringLiteral("x")) << "skip-count true leaves NotaFim";
    }
    // With the skip flag false the page count goes to NotaFim, replacing the "x" left by the loop:
    // 2 pages for one copy.
    roda(listagem(60), QStringLiteral("P"), 1, false);
    EXPECT_EQ(proceda().NotaFim, QStringLiteral("2"));
    // Abort after "S": the caller's action ends once the work is done.
    Listagem* l = listagem(1);
    EXPECT_THROW(VisualizarRelatorioFortes(l, l->relatorio, QStringLiteral("S"), true, QStringLiteral("P"), 1,
                                           QStringLiteral("N"), QString()),
                 AbortoSilencioso);
}

TEST_F(Executores, TabletModeWritesThePdfAndOnePicturePerPage) {
    if (!preparado())
        return;
    // An earlier run of three pages.
    for (int n = 1; n <= 3; ++n)
        pasta_.escreve(QStringLiteral("Tablet/p00%1relimg.jpg").arg(n), "velha");
    // The new run has 2 pages against the 3 left from before, so the third picture must be
    // deleted, not merely left alone. The last argument is blank, and the files are expected under
    // the name "relimg".
    roda(listagem(60), QStringLiteral("G"), 1, true, QStringLiteral("N"), QStringLiteral("  "));
    EXPECT_TRUE(QFile::exists(pasta_.caminho(QStringLiteral("Tablet/relimg.pdf"))));
    EXPECT_TRUE(QFile::exists(pasta_.caminho(QStringLiteral("Tablet/p001relimg.jpg"))));
    EXPECT_TRUE(QFile::exists(pasta_.caminho(QStringLiteral("Tablet/p002relimg.jpg"))));
    EXPECT_FALSE(QFile::exists(pasta_.caminho(QStringLiteral("Tablet/p003relimg.jpg")))) << "an earlier run's picture";
    EXPECT_EQ(VisualizadorAtual(), nullptr);
}

TEST_F(Executores, TheKeyRepositionsTheDataSetWhenTheViewerCloses) {
    if (!preparado())
        return;
    // Key and the row expected after closing: a number goes to that recno, "N" leaves the row
    // where it was, and an empty, zero or non-numeric key ends on the first row.
    struct Caso { QString chave; int recno; } casos[] = {
        {QStringLiteral("57"), 57}, {QStringLiteral("N"), 10}, {QString(), 1}, {QStringLiteral("0"), 1},
        {QStringLiteral("abc"), 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave.toStdString());
        Listagem* l = listagem(100);
        Consulta& consulta = ultimaConsulta();
        // Starts on row 10, so that staying put and going to the first row give different results.
        consulta.vaiPara(10);
        roda(l, QStringLiteral("V"), 1, true, c.chave);
        TPreImprime* v = VisualizadorAtual();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(consulta.campo(QStringLiteral("recno")).comoInteiro(), 10) << "the walk puts the row back";
        v->reject();
        EXPECT_EQ(consulta.campo(QStringLiteral("recno")).comoInteiro(), c.recno);
    }
}

// The viewer is not modal: the window that printed may close, and its data
// set go, while the viewer stays open.  Closing the viewer afterwards must
// not reposition a data set that no longer exists.
TEST_F(Executores, TheViewerClosedAfterTheDataSetWentLeavesItAlone) {
    if (!preparado())
        return;
    Listagem* l = listagem(100);
    roda(l, QStringLiteral("V"), 1, true, QStringLiteral("57"));
    // A QPointer becomes null if the viewer is destroyed, so the check below cannot pass on a
    // stale address.
    QPointer<TPreImprime> v = VisualizadorAtual();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(l->relatorio.consulta(), &ultimaConsulta());
    consultas_.pop_back();  // the printing window is closed
    EXPECT_EQ(l->relatorio.consulta(), nullptr) << "the report keeps the address of a destroyed data set";
    v->reject();

    // A report given another data set no longer hears of the first one.
    Relatorio r;
    auto primeira = std::make_unique<Consulta>(&rede());
    Consulta segunda(&rede());
    r.setConsulta(primeira.get());
    r.setConsulta(&segunda);
    // Destroying the replaced query must not clear the report's link, which now belongs to the
    // second one.
    primeira.reset();
    EXPECT_EQ(r.consulta(), &segunda);
}

TEST_F(Executores, CustomPaperTakesThePrintersPaperAndA4StaysA4) {
    if (!preparado())
        return;
    impressoras_.lista = {QStringLiteral("Bobina")};
    impressoras_.sistema = QStringLiteral("Bobina");
    // SetUp reset the printer while the list was still empty; it is reset again so that "Bobina"
    // is picked up.
    ReiniciaImpressoraCorrente();
    Listagem* personalizado = listagem(5);
    roda(personalizado, QStringLiteral("V"), 1);
    ASSERT_NE(VisualizadorAtual(), nullptr);
    // The listing never asks for custom paper, so that is its default, and the page takes the 80
    // by 200 mm of the current printer. Once it is turned off below, the same printer must give
    // 210 by 297.
    EXPECT_EQ(VisualizadorAtual()->paginasPreparadas()->paginas.front().papel, QSizeF(80, 200));
    VisualizadorAtual()->reject();
    Listagem* a4 = listagem(5);
    a4->relatorio.setPapelPersonalizado(false);
    roda(a4, QStringLiteral("V"), 1);
    ASSERT_NE(VisualizadorAtual(), nullptr);
    EXPECT_EQ(VisualizadorAtual()->paginasPreparadas()->paginas.front().papel, QSizeF(210, 297));
}

}  // namespace

namespace {

// A listing asked from a modal window (a grid shown modally) opens its
// viewer as a window of that modal window, so the modal window does not
// block it: the viewer takes the user's input at once.
TEST_F(Executores, ViewerOpenedFromAModalWindowBelongsToIt) {
    if (!preparado())
        return;
    QDialog grade;
    grade.setObjectName(QStringLiteral("GradeModal"));
    QPointer<TPreImprime> visto;
    QWindow* transiente = nullptr;
    // Runs once exec() has started its event loop, when the dialog is already modal. The listing
    // is therefore asked for from within a modal window, as a user would do.
    QTimer::singleShot(0, &grade, [&] {
        roda(listagem(10), QStringLiteral("V"), 1);
        visto = VisualizadorAtual();
        // Read while both windows are open, since a widget has a window handle only after its
        // native window is created.
        if (visto && visto->windowHandle()) transiente = visto->windowHandle()->transientParent();
        grade.reject();
    });
    grade.exec();
    ASSERT_TRUE(visto);
    EXPECT_EQ(visto->parentWidget(), &grade);
    EXPECT_EQ(transiente, grade.windowHandle());
    // The viewer is a child of the dialog, which lives on the stack, so it is closed here before
    // the dialog's destructor would delete it.
    visto->reject();
}

}  // namespace
