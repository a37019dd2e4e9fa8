// The viewer opens on the first page's top, drawn at the size its zoom box
// says, and its zoom buttons step by the profile's step.

#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "platform/report/Relatorio.h"
#include "support/CapturaTela.h"
#include "support/VistaPrevia.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <utility>

namespace {

std::shared_ptr<const PaginasPreparadas> Paginas(int n) {
    Relatorio r(QStringLiteral("Teste"));
    for (int i = 1; i <= n; ++i) {
        if (i > 1)
            r.quebraPagina();
        r.adicionaLinha(QStringLiteral("Conteúdo da página %1").arg(i));
    }
    return r.prepara();
}

void Espera(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(PreImprime, OpensOnTheFirstPagesTopAtTheZoomItShowsAndStepsByItsProfile) {
    const struct {
        TPreImprime::Perfil perfil;
        const char* nome;
        int percentual;       // drawn at opening
        QString caixa;        // the zoom box at opening
        int aposMenos;        // the zoom after one "-"
        int percentualMenos;  // drawn after it
    } casos[] = {
        {TPreImprime::Perfil::Quick, "quick", 100, QStringLiteral("100 %"), 70, 70},
        {TPreImprime::Perfil::Novo, "novo", 90, QStringLiteral("90 %"), 80, 80},
        // A factor: 1 is the least, so "-" leaves it.
        {TPreImprime::Perfil::Fast, "fast", 100, QStringLiteral("1"), 1, 100},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TPreImprime v(nullptr, c.perfil);
        v.mostraPaginas(Paginas(3));
        v.setGeometry(0, 0, 1366, 768);
        v.show();
        Espera(200);
        QGraphicsView* vista = VistaPrevia(v);
        ASSERT_NE(vista, nullptr);
        EXPECT_EQ(v.spZoom->text(), c.caixa);
        EXPECT_NEAR(ZoomDesenhado(v), c.percentual, 1.0);
        // The paper's top left corner in sight, with the background around
        // it, and the paper, taller than the view, filling it from there down.
        const QRectF papel = PapelPrimeiraPagina(v);
        const QRectF visto = AreaVistaPrevia(v);
        EXPECT_TRUE(visto.contains(papel.topLeft()) && visto.left() < papel.left() && visto.top() < papel.top())
            << "page 1 at " << papel.x() << "," << papel.y() << "; seen " << visto.x() << "," << visto.y() << " "
            << visto.width() << "x" << visto.height();
        EXPECT_GT(visto.intersected(papel).height(), 0.8 * visto.height());
        SalvaCaptura(&v, QStringLiteral("previa-%1-aberta").arg(QLatin1String(c.nome)));

        v.findChild<QPushButton*>(QStringLiteral("BtZoomMenus"))->click();
        Espera(50);
        EXPECT_EQ(v.zoom(), c.aposMenos);
        EXPECT_NEAR(ZoomDesenhado(v), c.percentualMenos, 1.0);
        SalvaCaptura(&v, QStringLiteral("previa-%1-menos").arg(QLatin1String(c.nome)));
        // The key acts as the button, once.
        for (const auto& [tecla, texto] : {std::pair{Qt::Key_Plus, "+"}, std::pair{Qt::Key_Minus, "-"}}) {
            QKeyEvent evento(QEvent::KeyPress, tecla, Qt::NoModifier, QString::fromLatin1(texto));
            QApplication::sendEvent(vista->viewport(), &evento);
        }
        EXPECT_EQ(v.zoom(), c.aposMenos);
        v.reject();
    }
}

}  // namespace
