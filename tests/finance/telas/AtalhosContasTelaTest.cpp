// The finance entries screen's keys offscreen (Alt+letter buttons by their
// state, Insert following the include button, Esc), its receipt button and
// the trade notes it hands to the trade-note form.

#include "finance/AmbienteContas.h"

#include "finance/AtalhosContas.h"
#include "finance/telas/CprArq.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/ui/ImageGen.h"
#include "printing/telas/NotasVenda.h"
#include "schema/MaquinaTabelas.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QTableView>

namespace {

void Tecla(QWidget* w, int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, tecla, mods);
    QApplication::sendEvent(w, &e);
}

}  // namespace

class AtalhosTela : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        banco().executa(QStringLiteral("create table tempempresav (descricao varchar(15)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into tempempresav values ('MATRIZ')"));
        LimpaRegistroFormularios();
        RegistraTelasFinanceiro();
        RegistraFormulario(QStringLiteral("TReciboNovo"), [] { return new QWidget; });
        RegistraEntrada(QStringLiteral("TReciboNovo"), QStringLiteral("MontaRecibo"), [this](QWidget* w, const PedidoEntrada& p) {
            recibo = p.argumentos;
            delete w;
        });
        direitos({QStringLiteral("CprVerReceber"), QStringLiteral("CprIncluirReceber"), QStringLiteral("CprAlterarReceber"),
                  QStringLiteral("cprverusuariologado")});
    }
    void TearDown() override {
        delete tela.data();
        LimpaRegistroFormularios();
        AmbienteContas::TearDown();
    }
    TCprContas* abre(const QString& item) {
        QWidget* f = CriaFormulario(QStringLiteral("TCprContas"));
        tela = qobject_cast<TCprContas*>(f);
        auto* combo = f->findChild<QComboBox*>(QStringLiteral("CbTipoConta"));
        combo->setCurrentIndex(combo->findText(item));
        ChamaEntrada(f, QStringLiteral("TCprContas"), PedidoEntrada{QStringLiteral("CbTipoContaChange"), {item}});
        tela->show();
        QApplication::processEvents();
        return tela;
    }
    QWidget* grade() { return tela->findChild<QTableView*>(QStringLiteral("DbgRecPag")); }
    TImageGen* botao(const char* nome) { return tela->findChild<TImageGen*>(QString::fromLatin1(nome)); }
    QPointer<TCprContas> tela;
    QStringList recibo;
};

TEST(AtalhosContasTabela, AltAloneAndThePanelsOwnLetters) {
    using namespace AtalhosContas;
    EXPECT_EQ(BotaoDoAtalho(Qt::Key_S, Qt::AltModifier, Painel::Nenhum).botao, QStringLiteral("BtGravar"));
    EXPECT_TRUE(BotaoDoAtalho(Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier, Painel::Nenhum).botao.isEmpty());
    EXPECT_TRUE(BotaoDoAtalho(Qt::Key_S, Qt::ControlModifier, Painel::Nenhum).botao.isEmpty());
    EXPECT_TRUE(BotaoDoAtalho(Qt::Key_O, Qt::AltModifier, Painel::Nenhum).botao.isEmpty());
    EXPECT_EQ(BotaoDoAtalho(Qt::Key_B, Qt::AltModifier, Painel::Nenhum).botao, QStringLiteral("BtBoleto"));
    EXPECT_EQ(BotaoDoAtalho(Qt::Key_E, Qt::AltModifier, Painel::Distribuir).botao, QStringLiteral("BtExcluirDistribuir"));
    EXPECT_FALSE(BotaoDoAtalho(Qt::Key_L, Qt::AltModifier, Painel::Distribuir).exigeHabilitado);
    EXPECT_EQ(BotaoDoAtalho(Qt::Key_F, Qt::AltModifier, Painel::Filtro).botao, QStringLiteral("BtFiltroSiga"));
}

TEST_F(AtalhosTela, AltSSavesOnlyThroughAVisibleEnabledSaveButton) {
    const QString r = entrada(QStringLiteral("2"), 100, hoje.addDays(5));
    TCprContas* t = abre(QStringLiteral("Receber"));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->dados().RecPag.localiza(QStringLiteral("recno"), r));
    const auto edita = [&](const char* valor) {
        ASSERT_TRUE(t->dados().IniciaEdicao());
        t->dados().RecPag.campo(u"Historico").defineTexto(QString::fromUtf8(valor));
    };
    edita("ALT SHIFT");
    Tecla(grade(), Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
    Tecla(grade(), Qt::Key_O, Qt::AltModifier);
    EXPECT_NE(coluna(r, QStringLiteral("Historico")), QStringLiteral("ALT SHIFT"));
    botao("BtGravar")->setEnabled(false);
    Tecla(grade(), Qt::Key_S, Qt::AltModifier);
    EXPECT_NE(coluna(r, QStringLiteral("Historico")), QStringLiteral("ALT SHIFT"));
    botao("BtGravar")->setEnabled(true);
    Tecla(grade(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(coluna(r, QStringLiteral("Historico")), QStringLiteral("ALT SHIFT"));
}

TEST_F(AtalhosTela, InsertFollowsTheIncludeButtonAndEscClosesTheBrowsingScreen) {
    entrada(QStringLiteral("2"), 100, hoje.addDays(5));
    TCprContas* t = abre(QStringLiteral("Receber"));
    ASSERT_NE(t, nullptr);
    botao("BtIncluir")->setEnabled(false);
    Tecla(grade(), Qt::Key_Insert);
    EXPECT_EQ(t->dados().RecPag.estado(), EstadoConsulta::Navegacao);
    botao("BtIncluir")->setEnabled(true);
    Tecla(grade(), Qt::Key_Insert);
    EXPECT_EQ(t->dados().RecPag.estado(), EstadoConsulta::Insercao);
    t->CancelarClick();
    ASSERT_EQ(t->dados().RecPag.estado(), EstadoConsulta::Navegacao);

    // With the clone panel up and nothing being edited, Esc leaves the screen.
    t->ClonarClick();
    QApplication::processEvents();
    Tecla(grade(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(tela.isNull() || !tela->isVisible());
}

TEST_F(AtalhosTela, ReceiptNeedsAMarkAndTradeNotesReachTheTradeNoteForm) {
    NumeroMaquina = QStringLiteral("a0");
    TabelaImpDup = QStringLiteral("impdupa0");
    banco().executa(QStringLiteral(
        "create table impdupa0 (Recno int not null auto_increment primary key, NumeroNota varchar(8), Cliente varchar(60),"
        " CPFCGC varchar(20), Emissao date, Endereco varchar(60), Bairro varchar(30), CEP varchar(12), Municipio varchar(30),"
        " FoneFax varchar(40), UF varchar(2), InscricaoEstadual varchar(20), Extenso varchar(200), ValorFatura double(16,4),"
        " Fatura varchar(18), ValorDuplicata double(16,4), Duplicata varchar(18), VencimentoFatura date) engine=InnoDB"));
    const QString r = entrada(QStringLiteral("2"), 100, hoje.addDays(5));
    entrada(QStringLiteral("2"), 30, hoje.addDays(6));
    entrada(QStringLiteral("2"), 20, hoje.addDays(7));
    TCprContas* t = abre(QStringLiteral("Receber"));
    ASSERT_NE(t, nullptr);
    botao("BtRecibo")->click();
    EXPECT_TRUE(recibo.isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("só é possível emitir um recibo por vez !!!")));
    banco().executa(QStringLiteral("insert into marcaa0 values (") + Aspas(r) + u')');
    ASSERT_TRUE(t->dados().RecPag.localiza(QStringLiteral("recno"), r));
    botao("BtRecibo")->click();
    EXPECT_EQ(recibo, (QStringList{QStringLiteral("JOAO"), QStringLiteral("2")}));

    // Three receivables, marked or not, give three trade notes, and the
    // trade-note form reads the very table they were written to.
    EXPECT_EQ(t->MontaDuplicata(), 3);
    TQrNotaFatura nota;
    ASSERT_TRUE(nota.ImpDup.abre());
    EXPECT_EQ(nota.ImpDup.totalRegistros(), 3);
}
