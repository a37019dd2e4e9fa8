// The survey window: generation from its panel, answering a movement's
// questions one after the other, and the lock once the movement is answered.

#include "crm/AmbienteCrm.h"
#include "crm/telas/QxPesquisa.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/GradeDados.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Drives the survey window on seeded tables, from generating a survey to answering and locking one
// movement. The fixture stores one model with three questions, a customer and ten sales, then has
// the form registry create the window. The test works through the window's own buttons and fields,
// and checks both its lists and the rows stored in pesquisa. The window reads its lists in Mostra,
// so the lock shows after a second Mostra.
class QxPesquisa : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        // A skip or fatal failure in the base SetUp ends just that call, so it is tested again
        // before tables are touched.
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"pesquisa", "pesquisaper", "pesquisaperdet", "venda", "cliente", "contador", "vendedor"});
        DataHoje = QDate(2024, 4, 10);
        Sql(QStringLiteral("insert into vendedor (id_vendedor,nome,apelido) VALUES (7,'Ana Lima','ANA')"));
        Sql(QStringLiteral("insert into pesquisaper (recno,nomepesquisa,tipo) VALUES (1,'Entrega','sim ou não')"));
        Sql(QStringLiteral("insert into pesquisaperdet (id_pergunta,pergunta) VALUES (1,'Chegou no prazo?'),"
                           "(1,'Montagem correta?'),(1,'Deixaram limpo?')"));
        Sql(QStringLiteral("insert into cliente (recno,id_cliente,fantasia) VALUES (5,50,'Mercado Sol')"));
        // Ten sales dated 5 April fall inside the period 1 to 10 April typed in the test. With
        // three questions each they give the 30 expected in qtde.
        for (int i = 1; i <= 10; ++i)
            Sql(QStringLiteral("insert into venda (numero,cliente,data,tipo) VALUES ('VN-%1','Mercado Sol','2024-04-05',1)").arg(i));
        LimpaRegistroFormularios();
        RegistraTelasPesquisa();
        // The cast gives null when the registry builds another class under this name, and the
        // assertion below then stops the test.
        tela = qobject_cast<TFrmQxPesquisa*>(CriaFormulario(QStringLiteral("TFrmQxPesquisa")));
        ASSERT_TRUE(tela) << "the registry still opens a stand-in";
        tela->Mostra();
        tela->show();
    }
    void TearDown() override {
        if (tela) tela->close();
        // If closing already destroyed the window, the QPointer is null and the delete does
        // nothing.
        delete tela.data();
        LimpaRegistroFormularios();
        AmbienteCrm::TearDown();
    }
    QPointer<TFrmQxPesquisa> tela;
};

TEST_F(QxPesquisa, GeneratedSurveyIsAnsweredQuestionByQuestionThenLocked) {
    tela->BtIncluir->click();
    tela->CbModelo->setEditText(QStringLiteral("Entrega"));
    tela->EdInicio->setText(QStringLiteral("01/04/2024"));
    tela->EdFim->setText(QStringLiteral("10/04/2024"));
    tela->BtGerarPesquisa->click();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA pesquisa criada com sucesso !!!")));
    ASSERT_TRUE(tela->Grupo.ativo());
    EXPECT_TRUE(tela->Grupo.campo(u"numero").comoTexto().startsWith(QStringLiteral("PESQ-")));
    EXPECT_EQ(tela->Grupo.campo(u"qtde").comoInteiro(), 30);
    EXPECT_EQ(tela->Pesquisa.totalRegistros(), 10);
    ASSERT_EQ(tela->Perguntas.totalRegistros(), 3);
    EXPECT_EQ(tela->DbPergunta->toPlainText(), QStringLiteral("Chegou no prazo?"));
    EXPECT_TRUE(tela->LbCliente->text().endsWith(QStringLiteral("Mercado Sol")));

    // All three questions while the movement stays selected, the
    // observation going into each.
    tela->DbObservacao->setPlainText(QStringLiteral("Entregador educado"));
    // Kept as text before the lists are read again, because it is needed later to find the same
    // sale.
    const QString venda = tela->Pesquisa.campo(u"id_venda").comoTexto();
    for (int i = 0; i < 3; ++i) {
        // Positions count from 1, so i = 0, 1, 2 visits questions 1, 2, 3. The answers are typed
        // in lower case and stored as S, N, S.
        tela->Perguntas.vaiPara(i + 1);
        tela->EdResposta->setText(i == 1 ? QStringLiteral("n") : QStringLiteral("s"));
        tela->BtPesquisaConcluir->click();
    }
    EXPECT_EQ(Rede(QStringLiteral("select concat(resposta,'|',observacao) from pesquisa where id_venda=") + venda +
                   QStringLiteral(" order by recno")),
              (QStringList{QStringLiteral("S|Entregador educado"), QStringLiteral("N|Entregador educado"),
                           QStringLiteral("S|Entregador educado")}));
    EXPECT_TRUE(tela->PainelResposta->isEnabled()) << "the movement row is not read again";

    // After the lists are read again the answered movement is locked.
    tela->Mostra();
    // The lock follows the selected movement, so the answered sale is selected again before the
    // panel is checked.
    ASSERT_TRUE(tela->Pesquisa.localiza(QStringLiteral("id_venda"), venda));
    EXPECT_FALSE(tela->PainelResposta->isEnabled());
    EXPECT_TRUE(tela->EdResposta->isReadOnly());
    tela->resize(1100, 640);
    SalvaCaptura(tela, QStringLiteral("pesquisa-satisfacao"));
}

} // namespace
