// The process notice of the program's panels (a rename cascade's "Alterando
// ..." line): shown while a save writes, it lets nothing else run inside the
// save's transaction.

#include "support/SqlTeste.h"

#include "common/telas/PaineisProceda.h"
#include "core/Proceda.h"
#include "platform/db/Transacao.h"

#include <QApplication>
#include <QObject>

namespace {

class AvisoProcesso : public SqlTeste {};

}  // namespace

// What waits in the event loop when the notice shows (the focus a window's
// activation moves, which writes a cell left open; a queued save) would run
// inside the transaction and write or refuse there: it waits for the loop,
// after the transaction.  Outside a transaction the notice lets the loop run
// as before, to be put on the screen.
TEST_F(AvisoProcesso, ANoticeShownInsideATransactionLetsNothingQueuedRun) {
    if (!preparado()) GTEST_SKIP();
    InstalaPaineisProceda();
    for (const bool emTransacao : {true, false}) {
        SCOPED_TRACE(emTransacao ? "inside a transaction" : "outside");
        QObject alvo;
        int rodou = 0, dentro = 0;
        QMetaObject::invokeMethod(
            &alvo,
            [&] {
                ++rodou;
                if (FormProceda->ZelvarRede.profundidadeTransacao() > 0) ++dentro;
            },
            Qt::QueuedConnection);
        {
            std::unique_ptr<Transacao> t;
            if (emTransacao) t = std::make_unique<Transacao>(FormProceda->ZelvarRede);
            ASSERT_TRUE(!t || t->iniciada());
            FormProceda->MostrarAvisoProcesso(QStringLiteral("Alterando Titulo em Itens de Produção !!!"));
            FormProceda->MostrarAvisoProcesso(QString());
            EXPECT_EQ(rodou, emTransacao ? 0 : 1);
            if (t) EXPECT_TRUE(t->confirma());
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(rodou, 1);
        EXPECT_EQ(dentro, 0);
    }
}
