// The deliveries screen, the transfer dialog and the joining form, offscreen.
#include "../AmbienteMovimento.h"
#include "support/ApresentadorModal.h"
#include "support/CapturaTela.h"
#include "support/DevolucaoJanela.h"
#include "support/ImprimeQString.h"
#include "support/Pessoa.h"

#include "common/PesquisaF3.h"
#include "formularios/RegistroFormularios.h"
#include "movement/telas/EstEntrega.h"
#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovTransferencia.h"
#include "platform/db/Consulta.h"
#include "platform/report/PreImprime.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/GradeDados.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaSetores.h"
#include "schema/EsquemaTemporarias.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

class EntregaTelaTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"etentrega", "etmontagem", "etmanutencao", "etfabrica"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesSetores(), t))) << t;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesUsuarios(), "vendedor")));
        for (const char* chave : {"movimentover", "vendaver"}) proceda().ListaDireitos << QString::fromLatin1(chave);
        sql(QStringLiteral("insert into cliente (fantasia, limitecredito) values ('JOSE DA SILVA', 0)"));
        sql(QStringLiteral("insert into vendedor (id_vendedor, nome, apelido, tipo, empresa) values (101,'Carlos Souza','CARLOS',"
                           "'motorista','LOJA'),(102,'Tonho','TONHO','montador','LOJA')"));
        for (const char* n : {"VN-00000012/24", "VN-00000120/24"}) {
            sql(QStringLiteral("insert into venda (empresa, numero, tipo, cliente, total, data) values ('LOJA','%1','1',"
                               "'JOSE DA SILVA',900,curdate())").arg(QLatin1String(n)));
            sql(QStringLiteral("insert into vendadet (empresa, numero, tipo, codigo, descricao, qtde, precovenda, total) values "
                               "('LOJA','%1','1','M1','GUARDA ROUPA 6 PORTAS',1,900,900)").arg(QLatin1String(n)));
        }
        sql(QStringLiteral("insert into etentrega (empresa, numero, prazoentrega, datamontagem, id_usuario, id_motorista, observacao) "
                           "values ('LOJA','VN-00000012/24','2024-02-10','2024-02-12',101,101,''),"
                           "('LOJA','VN-00000012/24','2024-02-20',null,101,0,'Cliente pediu para ligar antes'),"
                           "('LOJA','VN-00000120/24','2024-02-11',null,101,101,'')"));
        sql(QStringLiteral("insert into etmontagem (id_entrega, id_vendadet, id_montador, id_usuario, permontador) "
                           "select min(etentrega.recno), min(vendadet.recno), 102, 101, 5 from etentrega, vendadet "
                           "where etentrega.numero='VN-00000012/24' and vendadet.numero='VN-00000012/24'"));
        sql(QStringLiteral("insert into etmanutencao (id_montagem, tipo, registrodatahora, prazosolucao, id_usuario) "
                           "select recno, 'Montagem', '2024-02-13 09:30', '2024-02-20 18:00', 101 from etmontagem"));
        IdUsuarioLogado = QStringLiteral("101");
        LimpaRegistroFormularios();
        RegistraTelasMovimento();
        RegistraTelasEntrega();
        RegistraTelasSatelites();
    }
    void TearDown() override {
        LimpaRegistroFormularios();
        AmbienteMovimento::TearDown();
    }
    QStringList numerosNaGrade(TEstoqueEntrega* e) {
        QStringList r;
        Consulta& q = e->EtEntrega();
        for (q.primeiro(); !q.eof(); q.proximo()) r << q.campo(u"numero").comoTexto();
        return r;
    }
};

TEST_F(EntregaTelaTeste, TheSalesScreensButtonOpensTheDeliveriesOfTheCurrentNumberOnly) {
    auto* vendas = qobject_cast<TEstoqueSaida*>(CriaFormulario(QStringLiteral("TEstoqueSaida")));
    ASSERT_TRUE(vendas);
    vendas->setAttribute(Qt::WA_DeleteOnClose, false);
    ChamaEntrada(vendas, QStringLiteral("TEstoqueSaida"), PedidoEntrada{QStringLiteral("Show")});
    ASSERT_TRUE(vendas->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000012/24")));
    QStringList listados;
    QString numeroFiltro, empresaFiltro;
    bool aberta = false;
    QTimer::singleShot(0, [&] {
        auto* e = qobject_cast<TEstoqueEntrega*>(InstanciaFormulario(QStringLiteral("TEstoqueEntrega")));
        if (!e) return;
        aberta = true;
        numeroFiltro = e->EdNumero->text();
        empresaFiltro = e->EdEmpresa->text();
        listados = numerosNaGrade(e);
        e->EtEntrega().primeiro();
        e->showNormal();
        e->resize(1280, 800);
        SalvaCaptura(e, QStringLiteral("entregas"));
        e->close();
    });
    vendas->BtEntregaClick();
    EXPECT_TRUE(aberta);
    EXPECT_EQ(numeroFiltro, QStringLiteral("VN-00000012/24"));
    EXPECT_EQ(empresaFiltro, QStringLiteral("LOJA"));
    EXPECT_EQ(listados, (QStringList{QStringLiteral("VN-00000012/24"), QStringLiteral("VN-00000012/24")}));
    delete vendas;
}

// The driver's and the fitter's look-ups hand back what was typed in them
// and accepted: a text that is no id is refused naming the column, and the
// delivery and its fitting are left as they were.
TEST_F(EntregaTelaTeste, ATypedNameTheDriverAndFitterLookUpsHandBackIsRefusedNamingTheColumn) {
    PesquisaF3Gancho = [](const ArgumentosPesquisaF3&) { return QStringLiteral("CARLOS"); };
    QPointer<TEstoqueEntrega> e = new TEstoqueEntrega;
    e->setAttribute(Qt::WA_DeleteOnClose, false);
    e->Prepara(QStringLiteral("LOJA"), QStringLiteral("VN-00000012/24"));
    e->show();
    QApplication::setActiveWindow(e);
    const QString ids = QStringLiteral("select concat((select group_concat(id_motorista order by recno) from etentrega),'|',"
                                       "(select group_concat(id_montador) from etmontagem))");
    const QString antes = valor(ids);
    const struct {
        GradeDados* grade;
        const char* coluna;
        const char* mensagem;
    } casos[] = {
        {e->DbgEntrega, "motorista", "O campo \"Motorista [F3]\" não aceita \"CARLOS\": digite um número."},
        {e->DbgMontagem, "montador", "O campo \"Montador [F3]\" não aceita \"CARLOS\": digite um número."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        apresentador_.limpa();
        c.grade->selecionaColuna(QString::fromLatin1(c.coluna));
        c.grade->setFocus();
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        EXPECT_NO_THROW(QApplication::sendEvent(c.grade, &f3));
        QApplication::processEvents();
        EXPECT_EQ(apresentador_.textos(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_FALSE(c.grade->consulta()->modificado());
        EXPECT_EQ(valor(ids), antes);
    }
    PesquisaF3Gancho = nullptr;
    delete e;
}

TEST_F(EntregaTelaTeste, ADeliveryAddedOnTheScreenBelongsToTheSaleAndNeedsItsDeadline) {
    QPointer<TEstoqueEntrega> e = new TEstoqueEntrega;
    e->setAttribute(Qt::WA_DeleteOnClose, false);
    e->Prepara(QStringLiteral("LOJA"), QStringLiteral("VN-00000120/24"));
    EXPECT_EQ(e->EtEntrega().totalRegistros(), 1) << qPrintable(apresentador_.textos().join(u'|') + e->EtEntrega().erro().mensagem);
    e->defineAtual(TEstoqueEntrega::Tabela::Entrega);
    e->BtIncluirClick();
    apresentador_.limpa();
    EXPECT_THROW(e->BtGravarClick(), AbortoSilencioso) << "the refusal ends the action";
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, obrigatório colocar o prazo de entrega !!!")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from etentrega")), QStringLiteral("3"));
    // A date that cannot be read is told and leaves the column empty.
    e->DbgEntrega->selecionaColuna(QStringLiteral("PrazoEntrega"));
    apresentador_.limpa();
    e->DbgEntrega->gravaTextoCelula(QStringLiteral("31/02/2024"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Data Invalida !!!")));
    EXPECT_TRUE(e->EtEntrega().campo(u"PrazoEntrega").isNull());
    e->DbgEntrega->gravaTextoCelula(QStringLiteral("15/02/2024"));
    e->BtGravarClick();
    EXPECT_EQ(valor(QStringLiteral("select concat(empresa,'|',numero,'|',id_usuario) from etentrega where prazoentrega='2024-02-15'")),
              QStringLiteral("LOJA|VN-00000120/24|101"));
    // A delivery with assembly items cannot be deleted.
    e->Prepara(QStringLiteral("LOJA"), QStringLiteral("VN-00000012/24"));
    e->EtEntrega().localiza(QStringLiteral("datamontagem"), QStringLiteral("12/02/2024"));
    e->defineAtual(TEstoqueEntrega::Tabela::Entrega);
    apresentador_.limpa();
    EXPECT_THROW(e->BtExcluirClick(), AbortoSilencioso);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("pois existe montagem associada")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from etentrega")), QStringLiteral("4"));
    // The listing's title follows the filter.
    e->EdPrazoInicio->setText(QStringLiteral("01/02/2024"));
    e->SigaFiltroClick();
    EXPECT_EQ(e->descricaoFiltro(), QStringLiteral("(empresa=LOJA)(prazo>=01/02/2024)"));
    delete e;
}

TEST_F(EntregaTelaTeste, TheTransferDialogAndTheJoiningFormShowTheirFields) {
    sql(QStringLiteral("insert into ") + TabelaTempEmpresaV + QStringLiteral(" (Descricao) values ('FILIAL')"));
    const QString recno = valor(QStringLiteral("select recno from venda where numero='VN-00000012/24'"));
    auto* t = new TEstoqueMovimentoTransferencia;
    t->setAttribute(Qt::WA_DeleteOnClose, false);
    t->Prepara(QStringLiteral("Venda"), QStringLiteral("select * from vendadet where numero='VN-00000012/24'"), recno,
               QStringLiteral("LOJA"));
    EXPECT_EQ(t->EdClienteSaida->text(), QStringLiteral("JOSE DA SILVA"));
    EXPECT_EQ(t->CbEmpresaTransfere->currentText(), QStringLiteral("FILIAL"));
    EXPECT_TRUE(t->CbEmpresaEntrada->isHidden());
    t->show();
    SalvaCaptura(t, QStringLiteral("transferencia"));
    delete t;

    auto* u = qobject_cast<TNotaFiscalUnica*>(CriaFormulario(QStringLiteral("TNotaFiscalUnica")));
    ASSERT_TRUE(u);
    u->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(u->CkUniaoVendaTipo->count(), 1);
    EXPECT_FALSE(u->BtUnirVendaSiga->isEnabled());
    u->EdUnirVendaCliente->setText(QStringLiteral("JOSE DA SILVA"));
    u->show();
    SalvaCaptura(u, QStringLiteral("unir-movimentacao"));
    delete u;
}

// Opening a combo box's drop-down takes the focus to the drop-down with a
// pop-up's focus-out: that is not leaving the field, which stays painted as
// entered, and no style is set on the box then (a style change while the box
// opens its drop-down rebuilds the drop-down under it: the program died so).
TEST_F(EntregaTelaTeste, ACombosDropDownOpeningLeavesItsFieldAsEntered) {
    sql(QStringLiteral("insert into ") + TabelaTempEmpresaV + QStringLiteral(" (Descricao) values ('FILIAL')"));
    auto* t = new TEstoqueMovimentoTransferencia;
    auto* u = qobject_cast<TNotaFiscalUnica*>(CriaFormulario(QStringLiteral("TNotaFiscalUnica")));
    ASSERT_TRUE(u);
    const std::pair<QWidget*, QComboBox*> casos[] = {{t, t->CbEmpresaTransfere}, {u, u->CbUniaoEmpresa}};
    for (const auto& [janela, combo] : casos) {
        SCOPED_TRACE(combo->objectName().toStdString());
        janela->setAttribute(Qt::WA_DeleteOnClose, false);
        janela->show();
        QFocusEvent entra(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(combo, &entra);
        const QColor entrando = combo->palette().color(QPalette::Button);
        EXPECT_EQ(entrando, QColor(0xff, 0xff, 0xc0));
        struct ContaEstilo : QObject {
            int mudancas = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::StyleChange) ++mudancas;
                return false;
            }
        } conta;
        combo->installEventFilter(&conta);
        QFocusEvent lista(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(combo, &lista);
        EXPECT_EQ(conta.mudancas, 0);
        EXPECT_EQ(combo->palette().color(QPalette::Button), entrando);
        // Leaving it for another field paints it back.
        QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(combo, &sai);
        EXPECT_NE(combo->palette().color(QPalette::Button), entrando);
        combo->removeEventFilter(&conta);
        janela->hide();
    }
    delete t;
    delete u;
}

// The screen hands itself over to the assembly note's viewer, which is shown
// without waiting for it: the screen is minimised while the viewer is up and
// comes back maximised, in front and with the keyboard, once it has left the
// screen by any road.  It came back at once, under the viewer just opened.
TEST_F(EntregaTelaTeste, TheScreenComesBackOnceTheAssemblyNoteIsGoneByEveryRoad) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\detalhe")));
    QPointer<TEstoqueEntrega> e = new TEstoqueEntrega;
    e->setAttribute(Qt::WA_DeleteOnClose, false);
    e->Prepara(QStringLiteral("LOJA"), QStringLiteral("VN-00000012/24"));
    ASSERT_TRUE(e->EtEntrega().localiza(QStringLiteral("datamontagem"), QStringLiteral("12/02/2024")));
    const auto ehNota = [](QWidget* w) { return qobject_cast<TPreImprime*>(w) != nullptr; };
    for (const SaidaJanela saida : {SaidaJanela::Botao, SaidaJanela::Esc, SaidaJanela::Fechar}) {
        SCOPED_TRACE(NomeSaida(saida));
        e->showMaximized();
        QApplication::processEvents();
        // "Imprimir", then "Siga" on the assembly form the panel offers first.
        const DevolucaoVista v = ConfereDevolucao(
            e,
            [&] {
                e->BtImprimir->click();
                e->BtSigaImprimir->click();
            },
            ehNota, saida, QStringLiteral("BtSair"));
        EXPECT_TRUE(v.boa()) << v.descricao().toStdString() << apresentador_.textos().join(u'|').toStdString();
        EXPECT_TRUE(e->windowState() & Qt::WindowMaximized);
    }
    delete e;
}

// A factory occurrence is being added on a delivery without assembly items
// when the person clicks (or double clicks) an empty point of the
// maintenance grid: leaving the factory grid saves its row, which is
// refused.  The refusal is told once, after that focus change, and leaves
// the person on the factory grid to correct the row: neither the focus the
// message gives back to the maintenance grid nor the one the refusal gives
// to the factory grid sets the save off again.
TEST_F(EntregaTelaTeste, ARowRefusedOnLeavingItsGridIsToldOnceAndCorrectedThere) {
    for (const bool duplo : {false, true}) {
        SCOPED_TRACE(duplo ? "double click" : "click");
        ApresentadorModal modal;
        QPointer<TEstoqueEntrega> e = new TEstoqueEntrega;
        e->setAttribute(Qt::WA_DeleteOnClose, false);
        e->Prepara(QStringLiteral("LOJA"), QStringLiteral("VN-00000120/24"));
        e->showMaximized();
        QApplication::setActiveWindow(e);
        Pessoa::Espera();
        e->defineAtual(TEstoqueEntrega::Tabela::Fabrica);
        e->BtIncluirClick();
        Pessoa::Espera();
        ASSERT_EQ(QApplication::focusWidget(), e->DbgFabrica);
        QWidget* vazio = e->DbgManutencao->viewport();
        const QPoint ponto(vazio->width() / 2, vazio->height() / 2);
        if (duplo) Pessoa::ClicaDuasVezes(vazio, ponto);
        else Pessoa::Clica(vazio, ponto);
        ASSERT_TRUE(e);
        EXPECT_EQ(modal.textos(), QStringList{QStringLiteral("ANA, defina primeiro a montagem !!!")});
        EXPECT_FALSE(modal.semFim());
        EXPECT_EQ(QApplication::focusWidget(), e->DbgFabrica);
        EXPECT_EQ(e->atual(), TEstoqueEntrega::Tabela::Fabrica);
        // Still there to be corrected, and nothing written.
        EXPECT_EQ(e->DbgFabrica->consulta()->estado(), EstadoConsulta::Insercao);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from etfabrica")), QStringLiteral("0"));
        e->BtCancelarClick();
        delete e;
    }
}

}  // namespace
