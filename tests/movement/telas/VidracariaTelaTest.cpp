// The glass cutting sheet's window, offscreen: a piece typed, charged, refused
// without a width, and transferred into the movement.
#include "../AmbienteMovimento.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"

#include "formularios/RegistroFormularios.h"
#include "movement/telas/Vidracaria.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/GradeDados.h"
#include "schema/EsquemaTemporarias.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the cutting-sheet form against real temporary and permanent tables. The fixture creates
// the temporary table behind the form, then sets up the product, its stock, its price and the sale
// the piece will join. The test types through the form's own query, so field changes trigger the
// form's calculations, and then reads the results back with SQL. Saving the line must come before
// the transfer, which works from the saved row.
class VidracariaTelaTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function, so it has
        // to be checked again here before touching the database.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\vidro")));
        produto(QStringLiteral("V4"), 100);
        sql(QStringLiteral("update estoque set estoqueextra3='10', precovenda=80, descricao='VIDRO INCOLOR 4MM'"));
        sql(QStringLiteral("insert into venda (numero, empresa, tipo, maquina) values ('VN-00000031/24','LOJA','1','a3')"));
        ConfigGlobal.metodoaproximacao = QStringLiteral("T");
        // Without a chooser window the price is the product's first level.
        proceda().PrecoEscolhido = QStringLiteral("80");
    }
};

TEST_F(VidracariaTelaTeste, APieceIsChargedByTheRuleRefusedWithoutWidthAndTransferred) {
    auto* v = new TVidracaria;
    // The test keeps ownership: closing the window must not free it, because it is deleted by hand
    // at the end.
    v->setAttribute(Qt::WA_DeleteOnClose, false);
    v->Prepara({QStringLiteral("ANA"), QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("a3"),
                QStringLiteral("VN-00000031/24"), QStringLiteral("LOJA")});
    EXPECT_TRUE(v->BtOrcar->isHidden());
    v->IncluirClick();
    Consulta& q = v->Vidro();
    q.campo(u"codigo").define(QStringLiteral("V4"));
    q.campo(u"qtde").define(QStringLiteral("2"));
    q.campo(u"altura").define(QStringLiteral("1,91"));
    EXPECT_EQ(q.campo(u"descricao").comoTexto(), QStringLiteral("VIDRO INCOLOR 4MM"));
    // Emptied first, so the message found below can only come from this refused save.
    apresentador_.limpa();
    EXPECT_FALSE(v->GravaLinha());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, largura não pode ser zero !!!")));
    q.campo(u"largura").define(QStringLiteral("0,95"));
    EXPECT_EQ(v->EdCentro->text(), QStringLiteral("1,000"));
    ASSERT_TRUE(v->GravaLinha());
    // The figures fit together: the width 0,95 is charged as 1,000, so 4.00 over 2 pieces is 2.00
    // each; 2.00 x 80 = 160.00 per piece, and 2 x 160.00 = 320.00.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',cast(cobrar as decimal(6,2)),cast(base as decimal(8,2)),"
                                   "cast(total as decimal(8,2))) from vidro")),
              QStringLiteral("4.00|160.00|320.00"));
    v->show();
    v->resize(820, 380);
    SalvaCaptura(v, QStringLiteral("vidracaria"));
    v->CortarClick();
    // The movement's quantity is the charged 4.00, not the 2 pieces; the piece count and the typed
    // measures survive in the description.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',cast(qtde as decimal(6,2)),cast(total as decimal(8,2)),descricao) "
                                   "from vendadet")),
              QStringLiteral("4.00|320.00|VIDRO INCOLOR 4MM [Q=2 A=1,910 L=0,950]"));
    // Stock falls by the charged quantity: 100 - 4 = 96.
    EXPECT_DOUBLE_EQ(saldo(QStringLiteral("V4")), 96);
    delete v;
}

}  // namespace
