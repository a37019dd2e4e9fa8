// The on-screen keyboard over a data-aware grid: the confirmed text lands in
// the grid's current cell through the field's set-text path.
#include "common/telas/Teclado.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/ui/GradeDados.h"
#include "support/AmbienteDados.h"

namespace {

class TecladoGrade : public AmbienteDados {};

TEST_F(TecladoGrade, ConfirmedTextGoesIntoTheCurrentCellThroughSetText) {
    QStringList recebidos;
    q->setAoDefinirTexto("qtde", [&](Campo c, const QString& t) {
        recebidos << t;
        c.define(t);
    });
    GradeDados grade;
    grade.setColunas({"nome", "qtde"});
    grade.setConsulta(q.get());
    grade.setCurrentIndex(grade.modelo()->index(1, 1));

    TGeralTeclado teclado;
    teclado.setAttribute(Qt::WA_DeleteOnClose, false);
    teclado.Prepara(&grade, 0, QString(), "N", 0);
    teclado.TeclaNumero("3");
    teclado.TeclaNumero(",");
    teclado.TeclaNumero("5");
    teclado.NumeroSigaClick();
    EXPECT_TRUE(teclado.confirmado());
    EXPECT_EQ(recebidos, QStringList{"3,5"});
    EXPECT_EQ(q->posicaoAtual(), 1);
    EXPECT_DOUBLE_EQ(q->campo(u"qtde").comoReal(), 3.5);

    // A grey column takes nothing.
    q->cancela();
    grade.setColunaSomenteLeitura("qtde", true);
    teclado.Prepara(&grade, 0, QString(), "N", 0);
    teclado.TeclaNumero("7");
    teclado.NumeroSigaClick();
    EXPECT_EQ(recebidos.size(), 1);
    EXPECT_EQ(roteiro.textos(), QStringList{" os Campos em Cinza não podem ser Alterados !!!"});
}

}  // namespace
