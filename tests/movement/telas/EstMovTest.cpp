// The sales screen on the test server, offscreen: how it opens and lists a
// kind with its lines, the history, the list limit, the percentage discount,
// the include and item-grid entry, the invoice guard on delete, the
// hand-overs through the registry, and the stock menu's button.
#include "../AmbienteMovimento.h"
#include "support/ApresentadorModal.h"
#include "support/CapturaTela.h"
#include "support/DevolucaoJanela.h"
#include "support/ImprimeQString.h"
#include "support/Pessoa.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFiscal.h"
#include "schema/EsquemaUsuarios.h"

#include "common/PesquisaF3.h"
#include "common/telas/Calendario.h"
#include "customers/telas/Vida.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "movement/telas/DialogosMovimento.h"
#include "movement/telas/EstMov.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/DisplayZelvar.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"
#include "shell/FramesMenu.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "schema/EsquemaModulos.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QStyleOptionViewItem>

namespace {

class EstMovTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* chave : {"movimentover", "vendaver", "compraver", "orcamentover", "osver", "vendaincluir",
                                  "vendaexcluir", "vendaalterar", "vendahistorico", "movimentolancarpagamento",
                                  "compraincluir"})
            proceda().ListaDireitos << QString::fromLatin1(chave);
        sql(QStringLiteral("insert into cliente (fantasia, limitecredito) values ('JOSE', 0)"));
        LimpaRegistroFormularios();
    }
    void TearDown() override {
        delete tela;
        LimpaRegistroFormularios();
        AmbienteMovimento::TearDown();
    }
    void venda(const QString& numero, const QString& tipo, double total, const QString& tabela = QStringLiteral("venda"),
               const QString& nf = QString()) {
        sql(QStringLiteral("insert into %1 (empresa, numero, tipo, cliente, total, descontototal, data, nf) values"
                           " ('LOJA', '%2', '%3', 'JOSE', %4, 0, curdate(), '%5')")
                .arg(tabela, numero, tipo, QString::number(total), nf));
    }
    void linha(const QString& numero, const QString& codigo, const QString& tabela = QStringLiteral("vendadet")) {
        sql(QStringLiteral("insert into %1 (empresa, numero, codigo, descricao, qtde, precovenda, total) values"
                           " ('LOJA', '%2', '%3', 'P %3', 1, 45, 45)")
                .arg(tabela, numero, codigo));
    }
    TEstoqueSaida* abre(const QStringList& argumentos = {}) {
        RegistraTelasMovimento();
        tela = qobject_cast<TEstoqueSaida*>(CriaFormulario(QStringLiteral("TEstoqueSaida")));
        tela->setAttribute(Qt::WA_DeleteOnClose, false);
        PedidoEntrada p;
        p.entrada = QStringLiteral("Show");
        p.argumentos = argumentos;
        ChamaEntrada(tela, QStringLiteral("TEstoqueSaida"), p);
        return tela;
    }
    void tipo(const char16_t* nome) { tela->CbTipo->setCurrentText(QString::fromUtf16(nome)); }
    // The focus comes into a control; what entering it starts runs once
    // that event is over, as the event loop would run it.
    void entra(QWidget* w) {
        QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(w, &e);
        QApplication::processEvents();
    }
    TImageGen* bt(const char* nome) { return tela->botao(QString::fromLatin1(nome)); }

    TEstoqueSaida* tela = nullptr;
};

TEST_F(EstMovTeste, OpensOnSaleAndListsTheKindWithItsLines) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 90);
    venda(QStringLiteral("VN-00000002/24"), QStringLiteral("1"), 45);
    venda(QStringLiteral("CP-00000001/24"), QStringLiteral("2"), 10);
    venda(QStringLiteral("OR-00000001/24"), QStringLiteral("3"), 20, QStringLiteral("os"));
    for (const char* numero : {"VN-00000001/24", "VN-00000002/24"}) linha(QString::fromLatin1(numero), QStringLiteral("1"));
    linha(QStringLiteral("VN-00000001/24"), QStringLiteral("2"));
    abre();
    EXPECT_EQ(tela->CbTipo->currentText(), QStringLiteral("Venda"));
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 2);
    EXPECT_EQ(tela->dados().tipo().TotalMovimentos, 2);
    const int itens = tela->dados().VendaDet.totalRegistros();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Venda de Produtos (Qtde Itens=%1) (Total 2 registros use filtro)").arg(itens));
    // Scrolling reloads the lines and the caption.
    tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24"));
    EXPECT_EQ(tela->dados().VendaDet.totalRegistros(), 2);
    EXPECT_TRUE(tela->windowTitle().startsWith(QStringLiteral("Venda de Produtos (Qtde Itens=2) (Total 2")));
    EXPECT_EQ(tela->DbgVendaDetalhe->consulta(), &tela->dados().VendaDet);
    // The sale with its two lines, for the documentation.
    if (!PastaCapturas().isEmpty()) {
        tela->resize(1280, 720);
        tela->DbgVenda->setFocus();
        SalvaCaptura(tela, QStringLiteral("movimento-venda-itens"));
    }

    tipo(u"Compra");
    EXPECT_EQ(tela->dados().tipo().TabelaMovimento, QStringLiteral("venda"));
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 1);
    EXPECT_TRUE(tela->dados().Venda.campo(u"numero").comoTexto().startsWith(QStringLiteral("CP-")));
    tipo(u"Orçamento");
    EXPECT_EQ(tela->dados().tipo().TabelaMovimento, QStringLiteral("os"));
    EXPECT_EQ(tela->dados().tipo().TabelaDetalhe, QStringLiteral("osdet"));
    EXPECT_EQ(tela->dados().DetalheAtivo, &tela->dados().OsDet);
    EXPECT_EQ(tela->DbgVendaDetalhe->consulta(), &tela->dados().OsDet);
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 1);
}

TEST_F(EstMovTeste, OpeningOnOneNumberOffersOnlyItsKind) {
    venda(QStringLiteral("OS-00000004/24"), QStringLiteral("0"), 10, QStringLiteral("os"));
    abre({QStringLiteral("CkDecrescente.Hint=OS-00000004/24")});
    ASSERT_EQ(tela->CbTipo->count(), 1);
    EXPECT_EQ(tela->CbTipo->currentText(), QStringLiteral("Ordem de Serviço"));
    EXPECT_EQ(tela->dados().tipo().TabelaMovimento, QStringLiteral("os"));
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 1);
    tela->MontaTelaEspecial(QStringLiteral("VN-00000009/24 OS-00000004/24"));
    EXPECT_EQ(tela->CbTipo->currentText(), QStringLiteral("Venda"));
}

TEST_F(EstMovTeste, AKindAndADocumentGivenOpenTheListOnThatDocumentOfThatKind) {
    venda(QStringLiteral("OS-00000005/24"), QStringLiteral("0"), 10, QStringLiteral("os"));
    venda(QStringLiteral("OS-00000006/24"), QStringLiteral("0"), 20, QStringLiteral("os"));
    venda(QStringLiteral("VN-00000005/24"), QStringLiteral("1"), 30);
    abre({QStringLiteral("DocumentoFiltro=OS-00000005/24"), QStringLiteral("CbTipo=Ordem de Serviço")});
    EXPECT_EQ(tela->CbTipo->currentText(), QStringLiteral("Ordem de Serviço"));
    EXPECT_EQ(tela->dados().tipo().TabelaMovimento, QStringLiteral("os"));
    ASSERT_EQ(tela->dados().Venda.totalRegistros(), 1);
    EXPECT_EQ(tela->dados().Venda.campo(u"numero").comoTexto(), QStringLiteral("OS-00000005/24"));
}

TEST_F(EstMovTeste, HistoryReadsTheHistoryTablesWithEditingOff) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesMovimento(), "movihst")));
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesMovimento(), "dethst")));
    venda(QStringLiteral("VN-00000001/20"), QStringLiteral("1"), 5, QStringLiteral("movihst"));
    abre();
    ASSERT_TRUE(bt("BtIncluir")->isEnabled());
    tela->HistoricoClick();
    EXPECT_EQ(tela->dados().tipo().TabelaMovimento, QStringLiteral("movihst"));
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 1);
    for (const char* b : {"BtIncluir", "BtExcluir", "BtGravar", "BtCancelar", "BtComoPagar"}) EXPECT_FALSE(bt(b)->isEnabled()) << b;
    EXPECT_TRUE(tela->windowTitle().contains(QStringLiteral("[ Histórico ]")));
    tela->AtivoClick();
    EXPECT_EQ(tela->dados().tipo().TabelaMovimento, QStringLiteral("venda"));
    EXPECT_TRUE(bt("BtIncluir")->isEnabled());
}

TEST_F(EstMovTeste, IncludesGrowTheListLimitAndEnteringTheItemsNumbersTheHeader) {
    abre();
    EXPECT_TRUE(tela->dados().Venda.sql().endsWith(QStringLiteral(" limit 0,10")));
    for (int i = 0; i < 2; ++i) {
        tela->IncluirClick();
        ASSERT_EQ(tela->dados().Venda.estado(), EstadoConsulta::Insercao);
        tela->dados().Venda.campo(u"cliente").define(QStringLiteral("JOSE"));
        if (i == 0) {
            tela->GravarClick();
        } else {
            // Entering the item grid posts the pending header.
            entra(tela->DbgVendaDetalhe);
            EXPECT_EQ(tela->modoExclusao(), 2);
        }
        EXPECT_EQ(tela->dados().Venda.estado(), EstadoConsulta::Navegacao);
        EXPECT_EQ(tela->dados().Venda.campo(u"numero").comoTexto(),
                  QStringLiteral("VN-0000000%1/").arg(i + 1) + yy());
        entra(tela->DbgVenda);
    }
    EXPECT_EQ(tela->dados().tipo().LimiteLista, 12);
    tela->MontaMovimento(QStringLiteral("data"));
    EXPECT_TRUE(tela->dados().Venda.sql().endsWith(QStringLiteral(" limit 0,12"))) << tela->dados().Venda.sql().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("2"));
}

// A new document follows its header at once: its lines and its payments are
// its own (none yet), not those of the document the cursor stood on; given
// up, the cursor is back on that document with its lines and payments.
TEST_F(EstMovTeste, ANewDocumentShowsNoLinesNorPaymentsOfTheOneBefore) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 90);
    linha(QStringLiteral("VN-00000001/24"), QStringLiteral("1"));
    linha(QStringLiteral("VN-00000001/24"), QStringLiteral("2"));
    sql(QStringLiteral("insert into recpag (empresa, documento, tipo, cliente, valorprevisto) values"
                       " ('LOJA', 'VN-00000001/24-F01', 2, 'JOSE', 90)"));
    abre();
    const auto linhas = [this] { return tela->DbgVendaDetalhe->model()->rowCount(); };
    const auto pagamentos = [this] { return tela->DbgRecPag->model() ? tela->DbgRecPag->model()->rowCount() : 0; };
    ASSERT_EQ(linhas(), 2);
    ASSERT_EQ(pagamentos(), 1);
    for (const bool anexa : {true, false}) {
        SCOPED_TRACE(anexa ? "incluir" : "inserir antes");
        if (anexa) {
            tela->IncluirClick();
        } else {
            LiberaInclusao liberada(tela->dados());
            tela->dados().Venda.insere();
        }
        ASSERT_EQ(tela->dados().Venda.estado(), EstadoConsulta::Insercao);
        EXPECT_EQ(linhas(), 0);
        EXPECT_EQ(pagamentos(), 0);
        EXPECT_TRUE(tela->windowTitle().startsWith(QStringLiteral("Venda de Produtos (Qtde Itens=0)")))
            << tela->windowTitle().toStdString();
        tela->BtCancelarClick();
        EXPECT_EQ(tela->dados().Venda.campo(u"numero").comoTexto(), QStringLiteral("VN-00000001/24"));
        EXPECT_EQ(linhas(), 2);
        EXPECT_EQ(pagamentos(), 1);
    }
}

TEST_F(EstMovTeste, IncludeWithoutTheRightDoesNothing) {
    proceda().ListaDireitos.removeAll(QStringLiteral("vendaincluir"));
    abre();
    EXPECT_FALSE(bt("BtIncluir")->isEnabled());
    tela->IncluirClick();
    EXPECT_EQ(tela->dados().Venda.estado(), EstadoConsulta::Navegacao);
    // Nor does the grid's last row append one.
    tela->DbgVenda->setFocus();
    QKeyEvent baixo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(tela->DbgVenda, &baixo);
    EXPECT_EQ(tela->dados().Venda.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));
}

TEST_F(EstMovTeste, PercentageFieldSetsTheDiscountUnlessTheMovementIsPaid) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 90);
    abre();
    tela->DescontoPercentual->setText(QStringLiteral("10"));
    tela->DescontoPercentualExit();
    EXPECT_DOUBLE_EQ(tela->dados().Venda.campo(u"descontototal").comoReal(), 9.0);
    tela->dados().Venda.cancela();

    sql(QStringLiteral("insert into recpag (empresa, documento, tipo, cliente, valorprevisto) values"
                       " ('LOJA', 'VN-00000001/24-F01', 2, 'JOSE', 90)"));
    tela->dados().Debitos();
    apresentador_.limpa();
    tela->DescontoPercentual->setText(QStringLiteral("10"));
    try {
        tela->DescontoPercentualExit();
    } catch (const AbortoSilencioso&) {
    }
    EXPECT_DOUBLE_EQ(tela->dados().Venda.campo(u"descontototal").comoReal(), 0.0);
    EXPECT_EQ(tela->DescontoPercentual->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("já tenha pagamentos associados")));
}

TEST_F(EstMovTeste, AMovementWithAnIssuedInvoiceIsNotDeleted) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 90, QStringLiteral("venda"), QStringLiteral("123"));
    sql(QStringLiteral("insert into danfe (notafiscal) values ('00000123')"));
    abre();
    entra(tela->DbgVenda);
    apresentador_.limpa();
    try {
        tela->BtExcluirClick();
    } catch (const AbortoSilencioso&) {
    }
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("existe Nota Fiscal Eletrônica associada")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("1"));
}

TEST_F(EstMovTeste, HandOversGoThroughTheRegistry) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 90);
    abre();
    QStringList chamadas;
    for (const char* par : {"TPagamentoVenda|PagamentoMostrar", "TEstoqueMovimentoConverter|Executar",
                            "TEstoqueMovimentoCancelamento|Executar", "TEstoqueEntrega|Ativar", "TGeralClonar|ExibirClonar",
                            "TVidracaria|Executar", "TEstoqueMovimentoTransferencia|MostraTransferencia"}) {
        const QStringList p = QString::fromLatin1(par).split(u'|');
        RegistraFormulario(p[0], [] { return new QWidget; });
        RegistraEntrada(p[0], p[1], [&chamadas, p](QWidget* f, const PedidoEntrada& pedido) {
            // The transfer's second argument is the line query; the others name the movement.
            chamadas << p[0] + u' ' + (p[0].endsWith(u"Transferencia") ? pedido.argumentos.value(2) : pedido.argumentos.value(1));
            delete f;
        });
    }
    tela->BtComoPagarClick();
    tela->BtConverterClick();
    tela->BtCancelaVendaClick();
    tela->BtEntregaClick();
    tela->BtClonarClick();
    tela->BtVidroClick();
    tela->BtTransfereClick();
    EXPECT_EQ(chamadas, (QStringList{"TPagamentoVenda VN-00000001/24", "TEstoqueMovimentoConverter venda",
                                     "TEstoqueMovimentoCancelamento Venda", "TEstoqueEntrega VN-00000001/24",
                                     "TGeralClonar venda", "TVidracaria M", "TEstoqueMovimentoTransferencia LOJA"}));
    QString ajuda;
    AbreAjudaGancho = [&ajuda](const QString& topico, const QString& arquivo) { ajuda = topico + u' ' + arquivo; };
    tela->MouseHelpClick();
    EXPECT_EQ(ajuda, QStringLiteral("186 help_zelvar_operacional")) << "the kind's help context";
    apresentador_.limpa();
    tela->SigaImprimirClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", escolha o tipo de impressão !!!"))) << "no model chosen yet";
}

// The screen hands itself over to the organizer ("Ocorrências") and to the
// finance entries ("Editar" of the receivables), both shown without waiting
// for them: it is minimised while they are up and comes back, in front and
// with the keyboard, once they have left the screen by any road.  The
// organizer's left the sale minimised for good; the entries' brought it
// back at once, over the window just opened.
TEST_F(EstMovTeste, TheScreenComesBackOnceTheWindowItHandedOverToIsGoneByEveryRoad) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 90);
    sql(QStringLiteral("insert into recpag (empresa, documento, tipo, cliente, valorprevisto) values"
                       " ('LOJA', 'VN-00000001/24-F01', 2, 'JOSE', 90)"));
    sql(QStringLiteral("create table atendcli (recno int not null auto_increment primary key, objeto varchar(60))"));
    sql(QStringLiteral("create table hstconta (recno int not null auto_increment primary key, tipo char(1))"));
    abre();
    tela->dados().Debitos();
    for (const char* classe : {"TParlexOrganizerGestaoAtividade", "TCprContas"})
        RegistraFormulario(QString::fromLatin1(classe), [] { return new JanelaEntregue; });
    const auto ehEntregue = [](QWidget* w) { return dynamic_cast<JanelaEntregue*>(w) != nullptr; };
    for (const char* botao : {"BtParlex", "BtRecPagEditar"})
        for (const SaidaJanela saida : {SaidaJanela::Botao, SaidaJanela::Esc, SaidaJanela::Fechar}) {
            SCOPED_TRACE(std::string(botao) + ", " + NomeSaida(saida));
            tela->showMaximized();
            QApplication::processEvents();
            const DevolucaoVista v =
                ConfereDevolucao(tela, [&] { bt(botao)->click(); }, ehEntregue, saida, QStringLiteral("BtSaida"));
            EXPECT_TRUE(v.boa()) << v.descricao().toStdString() << apresentador_.textos().join(u'|').toStdString();
            EXPECT_TRUE(tela->windowState() & Qt::WindowMaximized);
        }
}

// Every hand-over of the screen, as the receiving module's entry sees it.
TEST_F(EstMovTeste, EveryButtonReachesItsRegistryEntryWithItsArguments) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 90, QStringLiteral("venda"), QStringLiteral("123A"));
    linha(QStringLiteral("VN-00000001/24"), QStringLiteral("1"));
    sql(QStringLiteral("update cliente set numero='10'"));
    sql(QStringLiteral("update venda set natureza='5102', placa=''"));
    for (const char* t : {"empresa"}) ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesUsuarios(), t)));
    abre();
    tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24"));
    const QString recno = valor(QStringLiteral("select recno from venda"));
    const QString linhaRecno = valor(QStringLiteral("select recno from vendadet"));
    QStringList chamadas;
    const char* entradas[] = {
        "TNotaFiscalEletronica|MostrarNotaFiscal", "TNFSEletronica|MostrarNotaFiscal", "TNotaEntradaXml|NotaEletronicaCompra",
        "TVidaCliente|VidaMostrar", "TClientePotencial|EditarCliente", "TEstoqueCadastro|Show",
        "TEstoqueMovimentoImposto|MostraImposto", "TEstoqueMovimentoImportacao|MostraImportacao",
        "TFormDetalheItem|CarregarDetalhe", "TEstoqueMovimentoTransferencia|MostraTransferencia",
        "TGeralClonar|ExibirClonar", "TEstoqueEntrega|Ativar", "TVidracaria|Executar",
        "TEstoqueMovimentoConverter|Executar"};
    for (const char* par : entradas) {
        const QStringList p = QString::fromLatin1(par).split(u'|');
        RegistraFormulario(p[0], [] { return new QWidget; });
        RegistraEntrada(p[0], p[1], [&chamadas, p](QWidget* f, const PedidoEntrada& pedido) {
            QStringList a = pedido.argumentos;
            // The line query of the transfer and the conversion is long; its table is enough.
            for (QString& x : a)
                if (x.startsWith(u"select", Qt::CaseInsensitive)) x = QStringLiteral("<linhas>");
            chamadas << p[0] + u'.' + p[1] + u'(' + a.join(QStringLiteral(", ")) + u')';
            delete f;
        });
    }
    apresentador_.responde(QStringLiteral("SIM"));  // the invoice without receivables
    tela->BtNfeClick();
    tela->BtNfeSeClick();
    tela->BtCapturaXmlCompraClick();
    tela->BtMenuClienteClick();
    tela->BtClientePotencialClick();
    tela->BtMenuEstoqueClick();
    tela->dados().VendaDet.localiza(QStringLiteral("recno"), linhaRecno);
    tela->BtImpostoClick();
    tela->ImDespesaImportacaoClick();
    tela->BtPisCofinsClick();
    tela->BtTransfereClick();
    tela->BtClonarClick();
    tela->BtEntregaClick();
    tela->BtVidroClick();
    tela->BtConverterClick();
    const QString r = recno, n = QStringLiteral("VN-00000001/24");
    const QStringList esperadas{
        QStringLiteral("TNotaFiscalEletronica.MostrarNotaFiscal(EstoqueSaida, 00000123A, LOJA, %1, 5102, JOSE, ESTOQUE, Codigo)").arg(n),
        QStringLiteral("TNFSEletronica.MostrarNotaFiscal(EstoqueSaida, , LOJA, %1, 5102, JOSE, ESTOQUE, Codigo)").arg(n),
        QStringLiteral("TNotaEntradaXml.NotaEletronicaCompra()"),
        QStringLiteral("TVidaCliente.VidaMostrar(JOSE, LOJA, , , C, movimento)"),
        QStringLiteral("TClientePotencial.EditarCliente(Modal, JOSE)"),
        QStringLiteral("TEstoqueCadastro.Show()"),
        QStringLiteral("TEstoqueMovimentoImposto.MostraImposto(%1, %2, 45.00)").arg(linhaRecno, r),
        QStringLiteral("TEstoqueMovimentoImportacao.MostraImportacao(%1)").arg(r),
        QStringLiteral("TFormDetalheItem.CarregarDetalhe(%1, , P 1, )").arg(linhaRecno),
        QStringLiteral("TEstoqueMovimentoTransferencia.MostraTransferencia(Venda, <linhas>, LOJA, %1)").arg(r),
        QStringLiteral("TGeralClonar.ExibirClonar(Venda, venda, vendadet, LOJA, %1, N)").arg(n),
        QStringLiteral("TEstoqueEntrega.Ativar(LOJA, %1)").arg(n),
        QStringLiteral("TVidracaria.Executar(ANA, M, 1, , %1, LOJA)").arg(n),
        QStringLiteral("TEstoqueMovimentoConverter.Executar(%1, venda, Venda, <linhas>, , JOSE)").arg(r),
    };
    ASSERT_EQ(chamadas.size(), esperadas.size()) << qPrintable(chamadas.join(u'\n'));
    for (int i = 0; i < chamadas.size(); ++i) EXPECT_EQ(chamadas[i], esperadas[i]);
    EXPECT_EQ(operacoesLog().count(QStringLiteral("nfe sem financeiro")), 1);
}

TEST_F(EstMovTeste, TheConsumerInvoiceButtonRefreshesTheTaxesTellsTheReadinessAndHandsOverAllTheSame) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 45);
    linha(QStringLiteral("VN-00000001/24"), QStringLiteral("1"));
    venda(QStringLiteral("DV-00000001/24"), QStringLiteral("7"), 10);
    proceda().ListaDireitos << QStringLiteral("devclientever");
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesUsuarios(), "empresa")));
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFiscal(), "tributo")));
    sql(QStringLiteral("insert into estoque (empresa, codigo, descricao, tributaria) values ('LOJA', '1', 'P 1', '0102')"));
    sql(QStringLiteral("insert into danfe (empresa, notafiscal, numero) values ('LOJA', '123', 'VN-00000001/24')"));
    abre();
    tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24"));
    QStringList chamadas;
    RegistraFormulario(QStringLiteral("TNotaFiscalEletronicaConsumidor"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TNotaFiscalEletronicaConsumidor"), QStringLiteral("MostrarNotaFiscal"),
                    [&chamadas](QWidget* f, const PedidoEntrada& p) {
                        chamadas << p.argumentos.mid(1).join(u'|');
                        delete f;
                    });
    apresentador_.limpa();
    apresentador_.responde(QStringLiteral("SIM"));
    tela->BtNfcClick();
    int perguntas = 0;
    for (const QString& t : apresentador_.textos()) perguntas += t.contains(QStringLiteral("não existe pagamentos associados"));
    EXPECT_EQ(perguntas, 1);
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("nfe sem financeiro")));
    EXPECT_EQ(valor(QStringLiteral("select sittrib from vendadet")), QStringLiteral("0102")) << "the tax codes refreshed";
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("foi encontrado inconsistências no movimento")))
        << "the readiness told";
    ASSERT_EQ(chamadas.size(), 1) << "and the invoice screen reached all the same";
    EXPECT_EQ(chamadas[0], QStringLiteral("00000123|LOJA|VN-00000001/24||JOSE|ESTOQUE|Codigo|N|"));
    EXPECT_EQ(valor(QStringLiteral("select nf from venda where numero='VN-00000001/24'")), QStringLiteral("000123"));

    // A customer's return asks nothing.
    tipo(u"Devolução do Cliente");
    ASSERT_EQ(tela->CbTipo->currentText(), QStringLiteral("Devolução do Cliente"));
    ASSERT_FALSE(tela->dados().Venda.vazio());
    apresentador_.limpa();
    tela->BtNfcClick();
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("não existe pagamentos associados")));
    EXPECT_EQ(chamadas.size(), 2);
}

TEST_F(EstMovTeste, KeysInsertUpArrowF3AndTheDecimalKey) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 45);
    linha(QStringLiteral("VN-00000001/24"), QStringLiteral("1"));
    abre();
    auto tecla = [this](QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& texto = QString()) {
        QKeyEvent e(QEvent::KeyPress, k, m, texto);
        QApplication::sendEvent(w, &e);
    };
    // Insert with the include button off is swallowed.
    bt("BtIncluir")->setEnabled(false);
    tecla(tela->DbgVenda, Qt::Key_Insert);
    EXPECT_EQ(tela->dados().Venda.estado(), EstadoConsulta::Navegacao);
    bt("BtIncluir")->setEnabled(true);
    // The up arrow on a pending new line cancels it and the header insert.
    tecla(tela->DbgVenda, Qt::Key_Insert);
    ASSERT_EQ(tela->dados().Venda.estado(), EstadoConsulta::Insercao);
    tecla(tela->DbgVenda, Qt::Key_Up);
    EXPECT_EQ(tela->dados().Venda.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("1"));

    // F3 on each line column opens that column's list.
    QStringList titulos;
    PesquisaF3Gancho = [&titulos](const ArgumentosPesquisaF3& a) {
        titulos << a.titulo;
        return QString();
    };
    tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24"));
    for (const char* coluna : {"unidade", "sittrib", "vendedor"}) {
        if (tela->DbgVendaDetalhe->colunaDoCampo(QString::fromLatin1(coluna)) < 0) continue;
        tela->DbgVendaDetalhe->selecionaColuna(QString::fromLatin1(coluna));
        tecla(tela->DbgVendaDetalhe, Qt::Key_F3);
        tela->dados().VendaDet.cancela();
    }
    EXPECT_FALSE(titulos.isEmpty());
    for (const QString& t : titulos)
        EXPECT_TRUE(t == u"Unidade Relacionada" || t == u"Situação tributária" || t == u"Relação de Funcionários")
            << qPrintable(t);
    PesquisaF3Gancho = nullptr;

    // "." in a quantity column is a comma; in the dotted item column both keys are a point.
    auto editado = [this](int k, const QString& texto, const char* coluna) {
        tela->DbgVendaDetalhe->selecionaColuna(QString::fromLatin1(coluna));
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(tela->DbgVendaDetalhe, &e);
        QString visto;
        QLineEdit* editor = nullptr;
        for (QLineEdit* ed : tela->DbgVendaDetalhe->findChildren<QLineEdit*>())
            if (ed->isVisible()) visto = ed->text(), editor = ed;
        if (editor) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(editor, &esc);
        }
        tela->dados().VendaDet.cancela();
        return visto;
    };
    EXPECT_TRUE(editado(Qt::Key_Period, QStringLiteral("."), "qtde").endsWith(u',')) << "quantity";
    tela->DbgVendaDetalhe->setColunaPonto(QStringLiteral("descricao"), true);
    EXPECT_TRUE(editado(Qt::Key_Comma, QStringLiteral(","), "descricao").endsWith(u'.')) << "dotted item";
}

// The PIS/COFINS button opens the line's tax detail (drawn for the
// documentation when ZELVAR_CAPTURAS names a folder); the import charges and
// the cost build-up open on their rows.
TEST_F(EstMovTeste, TheLineDialogsOpenOnTheCurrentLine) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFiscal(), "tribpiscofins")));
    sql(QStringLiteral("delete from tribpiscofins"));
    sql(QStringLiteral("insert into tribpiscofins (codigo, descricao, valorpis, aliquotapis, valorcofins, aliquotacofins) "
                       "values ('01', 'Operação Tributável com Alíquota Básica', 0, 1.65, 0, 7.6)"));
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 1234.56);
    linha(QStringLiteral("VN-00000001/24"), QStringLiteral("1"));
    sql(QStringLiteral("update vendadet set total=1234.56, piscst='01', cofcst='01', tipodecalculopis='Percentual', "
                       "tipodecalculocofins='Percentual', pisvbc=1234.56, pisppis=1.65, pisvpis=20.37, cofvbc=1234.56, "
                       "cofpcofins=7.6, cofvcofins=93.83"));
    abre();
    tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24"));
    QString titulo;
    bool icmsVisivel = true;
    RegistraEntrada(QStringLiteral("TFormDetalheItem"), QStringLiteral("CarregarDetalhe"), [&](QWidget* f, const PedidoEntrada& p) {
        auto* d = qobject_cast<TFormDetalheItem*>(f);
        ASSERT_TRUE(d);
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_TRUE(d->Prepara(p.argumentos.value(0), p.argumentos.value(1), p.argumentos.value(2), p.argumentos.value(3)));
        titulo = d->windowTitle();
        icmsVisivel = d->PgGeral->isTabVisible(d->PgGeral->count() - 1);
        EXPECT_EQ(d->CbTipoPis->currentText(), QStringLiteral("Percentual"));
        const QByteArray pasta = qgetenv("ZELVAR_CAPTURAS");
        if (!pasta.isEmpty()) {
            d->show();
            d->resize(760, 420);
            QApplication::processEvents();
            QDir().mkpath(QString::fromLocal8Bit(pasta));
            d->grab().save(QString::fromLocal8Bit(pasta) + QStringLiteral("/detalhe-item-pis-cofins.png"));
        }
        delete d;
    });
    tela->BtPisCofinsClick();
    EXPECT_EQ(titulo, QStringLiteral("Tributo PIS / COFINS"));
    EXPECT_FALSE(icmsVisivel) << "the ICMS page only with its option";

    QString importacao;
    RegistraEntrada(QStringLiteral("TEstoqueMovimentoImportacao"), QStringLiteral("MostraImportacao"),
                    [&](QWidget* f, const PedidoEntrada& p) {
                        auto* d = qobject_cast<TEstoqueMovimentoImportacao*>(f);
                        ASSERT_TRUE(d);
                        d->setAttribute(Qt::WA_DeleteOnClose, false);
                        d->Prepara(p.argumentos.value(0));
                        importacao = d->windowTitle();
                        delete d;
                    });
    tela->ImDespesaImportacaoClick();
    EXPECT_EQ(importacao, QStringLiteral(" Despesas de Importação [VN-00000001/24 - LOJA]"));
}

TEST_F(EstMovTeste, TheFilterPanelNarrowsTheListAndItsCancelKeepsTodayWithoutTheRight) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 10);
    venda(QStringLiteral("VN-00000002/24"), QStringLiteral("1"), 20);
    sql(QStringLiteral("update venda set cliente='50% OFF' where numero='VN-00000001/24'"));
    sql(QStringLiteral("update venda set cliente='50X OFF', data=curdate() - interval 3 day where numero='VN-00000002/24'"));
    abre();
    QKeyEvent altF(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier);
    QApplication::sendEvent(tela->DbgVenda, &altF);
    ASSERT_TRUE(tela->PnFiltro->isVisible());
    tela->camposFiltro.value(QStringLiteral("CliForFiltro"))->setText(QStringLiteral("50%"));
    tela->FiltroSigaClick(true);
    EXPECT_FALSE(tela->PnFiltro->isVisible());
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 1) << "the typed % is a character";
    EXPECT_TRUE(bt("FiltroOn")->isVisibleTo(tela));
    EXPECT_FALSE(bt("FiltroOff")->isVisibleTo(tela));
    // An empty panel: the button back and the list whole, as far as the
    // user may see: without "vendaretroativo" the start date is today, locked.
    QLineEdit* inicio = tela->camposFiltro.value(QStringLiteral("InicioFiltro"));
    EXPECT_TRUE(inicio->isReadOnly());
    if (!PastaCapturas().isEmpty()) {
        tela->resize(1366, 768);
        QApplication::sendEvent(tela->DbgVenda, &altF);
        SalvaCaptura(tela, QStringLiteral("movimento-filtro-inicio-travado"));
        tela->PnFiltro->hide();
    }
    EXPECT_EQ(inicio->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    tela->camposFiltro.value(QStringLiteral("CliForFiltro"))->clear();
    tela->dados().tipo().MovimentosIncluidos = QStringLiteral("venda.recno='1'");
    tela->FiltroSigaClick(true);
    EXPECT_TRUE(tela->dados().tipo().MovimentosIncluidos.isEmpty());
    EXPECT_TRUE(bt("FiltroOff")->isVisibleTo(tela));
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 1);
    // a past start typed around the lock is taken as today
    inicio->setText(QStringLiteral("01/01/2000"));
    tela->FiltroSigaClick(true);
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 1);
    // An invalid date is told and filters nothing.
    tela->camposFiltro.value(QStringLiteral("InicioFiltro"))->setText(QStringLiteral("31/02/2024"));
    apresentador_.limpa();
    try {
        tela->FiltroSigaClick(true);
    } catch (const AbortoSilencioso&) {
    }
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("a data Inicial está Incorreta")));
    tela->camposFiltro.value(QStringLiteral("InicioFiltro"))->clear();
    // Cancelling without the right to past sales keeps today's.
    tela->CancelaFiltroClick(true);
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 1);
    proceda().ListaDireitos << QStringLiteral("vendaretroativo");
    tela->CancelaFiltroClick(true);
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 2);
    // with the right the kind opens on every movement and the start date is free
    tela->DefineNota();
    EXPECT_FALSE(inicio->isReadOnly());
    EXPECT_TRUE(inicio->text().isEmpty());
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 2);
    inicio->setText(QStringLiteral("01/01/2000"));
    tela->FiltroSigaClick(true);
    EXPECT_EQ(tela->dados().Venda.totalRegistros(), 2);
}

// The mark goes through the line's save (whose own checks are the line
// rules'); here the mark itself and the refusal on a removed line.
TEST_F(EstMovTeste, ADoubleClickMarksALineForTheConversionButNotARemovedOne) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 45);
    linha(QStringLiteral("VN-00000001/24"), QStringLiteral("1"));
    abre();
    tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24"));
    Consulta& l = tela->dados().VendaDet;
    tela->DbgVendaDetalhe->selecionaColuna(QStringLiteral("qtde"));
    tela->DuploClick(tela->DbgVendaDetalhe);
    EXPECT_EQ(l.campo(u"Converte").comoTexto(), QStringLiteral("*"));
    l.cancela();
    sql(QStringLiteral("update vendadet set tipo='R'"));
    tela->MontaDetalhe(QStringLiteral("Codigo"));
    tela->DbgVendaDetalhe->selecionaColuna(QStringLiteral("qtde"));
    apresentador_.limpa();
    tela->DuploClick(tela->DbgVendaDetalhe);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("esse registro está excluído")));
    EXPECT_EQ(l.estado(), EstadoConsulta::Navegacao);
}

// The list shows each electronic invoice's state as a picture in its number
// cell (read once per list), and a removed line is struck out.  Drawn for the
// documentation when ZELVAR_CAPTURAS names a folder.
TEST_F(EstMovTeste, TheInvoiceCellShowsTheFiscalStatusAndARemovedLineIsStruckOut) {
    for (const char* numero : {"VN-00000001/24", "VN-00000002/24", "VN-00000003/24"}) {
        venda(QString::fromLatin1(numero), QStringLiteral("1"), 90, QStringLiteral("venda"), QStringLiteral("123"));
        linha(QString::fromLatin1(numero), QStringLiteral("1"));
    }
    linha(QStringLiteral("VN-00000001/24"), QStringLiteral("2"));
    sql(QStringLiteral("update vendadet set tipo='R' where codigo='2'"));
    sql(QStringLiteral("update venda set tiponota='E' where numero<>'VN-00000003/24'"));
    sql(QStringLiteral("update venda set nf='124' where numero='VN-00000002/24'"));
    sql(QStringLiteral("insert into danfe (empresa, numero, notafiscal, danfe, autorizacao) values"
                       " ('LOJA', 'VN-00000001/24', '00000123', 'AUTORIZADO O USO DA NF-E', '1'),"
                       " ('LOJA', 'VN-00000002/24', '00000124', 'NOTA CANCELADA', '2')"));
    abre();
    tela->resize(1100, 640);
    GradeDados* g = tela->DbgVenda;
    const int nf = g->colunaDoCampo(QStringLiteral("nf"));
    ASSERT_GE(nf, 0);
    auto figura = [&](const char* numero) {
        tela->dados().Venda.localiza(QStringLiteral("numero"), QString::fromLatin1(numero));
        return g->coresDaCelula(tela->dados().Venda.numeroRegistro() - 1, nf);
    };
    // The picture's mean colour: green authorised, red cancelled, orange in contingency.
    auto cor = [](const GradeDados::CoresCelula& c) {
        const QImage img = c.figura.toImage();
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (const QColor p = img.pixelColor(x, y); p.alpha() > 200) r += p.red(), g += p.green(), b += p.blue(), ++n;
        return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
    };
    const GradeDados::CoresCelula autorizada = figura("VN-00000001/24");
    ASSERT_FALSE(autorizada.figura.isNull());
    EXPECT_GT(cor(autorizada).green(), cor(autorizada).red());
    EXPECT_EQ(autorizada.fundo, QColor(Qt::white));
    EXPECT_EQ(autorizada.texto, QColor(Qt::black));
    const GradeDados::CoresCelula cancelada = figura("VN-00000002/24");
    ASSERT_FALSE(cancelada.figura.isNull());
    EXPECT_GT(cor(cancelada).red(), cor(cancelada).green());
    EXPECT_TRUE(figura("VN-00000003/24").figura.isNull()) << "no electronic invoice, no picture";
    const QStyleOptionViewItem celula = g->opcaoDaCelula(tela->dados().Venda.numeroRegistro() - 1, nf);
    EXPECT_FALSE(celula.features & QStyleOptionViewItem::HasDecoration);
    // The status is read again with the list.
    sql(QStringLiteral("update danfe set danfe='EMITIDA EM CONTINGENCIA FSDA' where numero='VN-00000002/24'"));
    EXPECT_EQ(cor(figura("VN-00000002/24")), cor(cancelada)) << "kept while the list stands";
    tela->MontaMovimento(QStringLiteral("data"));
    const QColor contingencia = cor(figura("VN-00000002/24"));
    EXPECT_NE(contingencia, cor(cancelada));
    EXPECT_GT(contingencia.red(), contingencia.blue());
    EXPECT_GT(contingencia.green(), cor(cancelada).green()) << "orange, not red";

    tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24"));
    Consulta& l = tela->dados().VendaDet;
    ASSERT_EQ(l.totalRegistros(), 2);
    GradeDados* d = tela->DbgVendaDetalhe;
    for (int i = 0; i < 2; ++i) {
        const bool removida = l.valorNaLinha(i, l.indiceCampo(u"tipo")).toString() == u"R";
        const QStyleOptionViewItem o = d->opcaoDaCelula(i, d->colunaDoCampo(QStringLiteral("descricao")));
        EXPECT_EQ(o.font.strikeOut(), removida) << i;
        EXPECT_EQ(o.font.italic() && o.font.bold(), removida) << i;
    }
    const QByteArray pasta = qgetenv("ZELVAR_CAPTURAS");
    if (!pasta.isEmpty()) {
        tela->show();
        g->setFocus();
        d->selecionaColuna(QStringLiteral("descricao"));
        QApplication::processEvents();
        QDir().mkpath(QString::fromLocal8Bit(pasta));
        tela->grab().save(QString::fromLocal8Bit(pasta) + QStringLiteral("/movimento-venda-notas.png"));
    }
}

// Enter walks the header to the customer and on to the items, and from the
// items' last column to a new line as far as the receivables allow; Escape
// leaves only from a grid that is not editing; the total edits take "." as
// the comma and Enter back to the list.
TEST_F(EstMovTeste, EnterWalksTheHeaderToTheItemsAndEscapeLeavesOnlyFromABrowsingGrid) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 45);
    linha(QStringLiteral("VN-00000001/24"), QStringLiteral("1"));
    abre();
    tela->show();
    tela->activateWindow();
    QApplication::processEvents();
    auto tecla = [](QWidget* w, int k, const QString& texto = QString()) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &e);
    };
    GradeDados* g = tela->DbgVenda;
    GradeDados* d = tela->DbgVendaDetalhe;
    auto coluna = [](GradeDados* grade) { return grade->campoDaColuna(grade->currentIndex().column()).toLower(); };
    g->setFocus();
    g->selecionaColuna(QStringLiteral("numero"));
    tecla(g, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(coluna(g), QStringLiteral("cliente")) << "from the numbered columns to the customer";
    tecla(g, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_NE(coluna(g), QStringLiteral("cliente")) << "one column right";
    // The last but one shown column hands over to the items.
    QList<int> visiveis;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (!g->isColumnHidden(c)) visiveis << c;
    ASSERT_GE(visiveis.size(), 3);
    g->selecionaColuna(g->campoDaColuna(visiveis.at(visiveis.size() - 2)));
    tecla(g, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(QApplication::focusWidget(), d);
    QList<int> itens;
    for (int c = 0; c < d->model()->columnCount(); ++c)
        if (!d->isColumnHidden(c)) itens << c;
    ASSERT_FALSE(itens.isEmpty());
    EXPECT_EQ(d->currentIndex().column(), itens.first());

    // The last item column: a new line unless the sale is paid and the user may not change it.
    Consulta& l = tela->dados().VendaDet;
    sql(QStringLiteral("insert into recpag (empresa, documento, tipo, cliente, valorprevisto) values"
                       " ('LOJA', 'VN-00000001/24-F01', 2, 'JOSE', 45)"));
    tela->dados().Debitos();
    d->selecionaColuna(d->campoDaColuna(itens.last()));
    tecla(d, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(l.estado(), EstadoConsulta::Navegacao) << "a paid sale";
    proceda().ListaDireitos << QStringLiteral("VendaMudaVendaPaga");
    tecla(d, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(l.estado(), EstadoConsulta::Insercao);
    // A new line left without a description is dropped, the cursor going to the totals.
    d->selecionaColuna(QStringLiteral("descricao"));
    tecla(d, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(l.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(l.totalRegistros(), 1);
    QWidget* totais = QApplication::focusWidget();
    EXPECT_TRUE(totais == tela->DbFrete || totais == tela->DbAcrescimo);

    // Escape: from an editing grid nothing, from a browsing one the question.
    g->selecionaColuna(QStringLiteral("cliente"));
    apresentador_.limpa();
    tela->dados().Venda.edita();
    tecla(g, Qt::Key_Escape);
    EXPECT_TRUE(apresentador_.textos().isEmpty());
    tela->dados().Venda.cancela();
    apresentador_.responde(QStringLiteral("NAO"));
    tecla(g, Qt::Key_Escape);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("deseja sair do módulo de movimentação de estoque ?")));
    EXPECT_TRUE(tela->isVisible()) << "answered no";
    apresentador_.limpa();
    tecla(tela->DescontoTotal, Qt::Key_Escape);
    EXPECT_TRUE(apresentador_.textos().isEmpty()) << "swallowed elsewhere";

    // The total edits: "." is the comma; Enter in the discount goes back to the list.
    tela->DbAcrescimo->setFocus();
    tela->DbAcrescimo->clear();
    tecla(tela->DbAcrescimo, Qt::Key_1, QStringLiteral("1"));
    tecla(tela->DbAcrescimo, Qt::Key_Period, QStringLiteral("."));
    tecla(tela->DbAcrescimo, Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(tela->DbAcrescimo->text(), QStringLiteral("1,5"));
    tela->dados().Venda.cancela();
    tela->DescontoTotal->setFocus();
    tecla(tela->DescontoTotal, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(QApplication::focusWidget(), g);
    tela->dados().Venda.cancela();
}

// The print panel: the kind's layouts from the installation's choice (else
// the whole catalogue) and the custom forms, the contact after "Att", the
// default rates; the direct print with a default layout the kind does not
// offer shows the panel and says so; a layout prints through the movement
// printing, which tells plainly while it is not there.
TEST_F(EstMovTeste, ThePrintPanelOffersTheKindsLayoutsAndTheDirectPrintItsDefault) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 45);
    sql(QStringLiteral("update cliente set apelido='ZEZINHO' where fantasia='JOSE'"));
    sql(QStringLiteral("create table if not exists impressaotipo (modulo varchar(20), ativo varchar(1), "
                       "tituloformulario varchar(60))"));
    sql(QStringLiteral("insert into impressaotipo (modulo, ativo, tituloformulario) values ('venda', 'S', 'Formulário Próprio'), ('venda', 'N', 'Inativo')"));
    proceda().GravaImpressao = {QStringLiteral("[Venda] Nota Simples A4"), QStringLiteral("[Compra] Etiqueta"),
                                QStringLiteral("[Venda] Bobina 10 cm")};
    proceda().TotalImpressao = {QStringLiteral("[Venda] Recibo")};
    proceda().ListaDireitos << QStringLiteral("vendaimprimir") << QStringLiteral("vendavisualizar");
    const QString padrao = ConfigGlobal.ImpressaoPadraoMovimento;
    abre();
    tela->PreviewGeralClick();
    QStringList modelos;
    for (int i = 0; i < tela->CbTipoListagem->count(); ++i) modelos << tela->CbTipoListagem->item(i)->text();
    EXPECT_EQ(modelos, (QStringList{QStringLiteral("Bobina 10 cm"), QStringLiteral("Formulário Próprio"),
                                    QStringLiteral("Nota Simples A4")}));
    EXPECT_TRUE(tela->PnImprimir->isVisibleTo(tela));
    EXPECT_EQ(tela->Att->text(), QStringLiteral("ZEZINHO"));
    EXPECT_EQ(tela->EdPis->text(), QStringLiteral("0,65"));
    tela->SaidaImprimirClick();
    EXPECT_FALSE(tela->PnImprimir->isVisibleTo(tela));

    ConfigGlobal.ImpressaoPadraoMovimento = QStringLiteral("Etiqueta");
    apresentador_.limpa();
    tela->BtImprimirClick();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(
        " o tipo de impressão configurado [Etiqueta] não foi encontrado na relação de tipo de impressões disponiveis "
        "para o tipo de movimentação de estoque [Venda] escola o tipo de impressão !!!")));
    EXPECT_TRUE(tela->PnImprimir->isVisibleTo(tela));
    tela->SaidaImprimirClick();
    ConfigGlobal.ImpressaoPadraoMovimento = QStringLiteral("Nota Simples A4");
    apresentador_.limpa();
    tela->BtImprimirClick();
    EXPECT_EQ(tela->CbTipoListagem->currentItem()->text(), QStringLiteral("Nota Simples A4"));
    // The simple A4 note is the printing area's, reached through the registry;
    // this program does not register it, so the stand-in answers.
    QWidget* nota = InstanciaFormulario(QStringLiteral("TNotaSimplesA4"));
    ASSERT_NE(nota, nullptr);
    EXPECT_TRUE(EhFormularioProvisorio(nota));
    EXPECT_TRUE(DescricaoProvisorio(nota).contains(QStringLiteral("ImprimeNotaSimplesA4"))) << DescricaoProvisorio(nota).toStdString();
    nota->close();
    // Another kind offers its own layouts.
    tipo(u"Compra");
    tela->PreviewGeralClick();
    ASSERT_EQ(tela->CbTipoListagem->count(), 2);
    EXPECT_EQ(tela->CbTipoListagem->item(0)->text(), QStringLiteral("Etiqueta"));
    ConfigGlobal.ImpressaoPadraoMovimento = padrao;
}

// The consignment contract: the text kept in the contract settings, for the
// movement's customer, with the city and date and the customer's document.
TEST_F(EstMovTeste, TheConsignmentContractPrintsTheSettingsTextForTheCustomer) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesModulos(), "configtavimax")));
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesUsuarios(), "empresa")));
    sql(QStringLiteral("delete from configtavimax"));
    sql(QStringLiteral("insert into configtavimax (ModeloContrato3) values ('CLÁUSULA PRIMEIRA - do objeto consignado')"));
    sql(QStringLiteral("update cliente set nome='JOSE DA SILVA', cgc='12.345.678/0001-90' where fantasia='JOSE'"));
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 45);
    proceda().CidadePadrao = QStringLiteral("FEIRA DE SANTANA");
    abre();
    tela->dados().Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24"));
    QStringList textos;
    bool aberto = false;
    QTimer::singleShot(0, [&] {
        if (TPreImprime* v = PreImprimeFastAtual()) {
            aberto = true;
            for (int p = 1; p <= v->paginasPreparadas()->total(); ++p) textos << v->paginasPreparadas()->textos(p);
            v->reject();
        }
    });
    tela->ImprimirContrato3();
    ASSERT_TRUE(aberto) << apresentador_.textos().join(u'|').toStdString();
    const QString tudo = textos.join(u'|');
    for (const char* trecho : {"CLÁUSULA PRIMEIRA - do objeto consignado", "JOSE DA SILVA", "CGC:", "FEIRA DE SANTANA, "})
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(trecho))) << trecho << " in " << tudo.toStdString();
    EXPECT_EQ(DbFrp(), nullptr) << "the report module is freed";
}

// The line grid's buttons and the double click on a price reach the product
// windows through the registry with the current line.
TEST_F(EstMovTeste, TheLineButtonsAndThePriceDoubleClickReachTheProductWindows) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 45);
    linha(QStringLiteral("VN-00000001/24"), QStringLiteral("1"));
    sql(QStringLiteral("update vendadet set tipo='1'"));
    proceda().ListaDireitos << QStringLiteral("vendavalor");
    sql(QStringLiteral("insert into estoque (empresa,codigo,descricao,precovenda) values ('LOJA','1','P 1',45)"));
    abre();
    Consulta& v = tela->dados().Venda;
    Consulta& l = tela->dados().VendaDet;
    v.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24"));
    const QString linhaRecno = valor(QStringLiteral("select recno from vendadet"));
    QStringList chamadas;
    // As the screen runs its commands: a refusal that named a control ends the command.
    const auto executa = [](auto f) {
        try {
            f();
        } catch (const AbortoSilencioso&) {
        }
    };
    const auto registra = [&](const char* classe, const char* entrada, QVariant resposta, std::function<void()> efeito = {}) {
        RegistraFormulario(QLatin1String(classe), [] { return new QWidget; });
        RegistraEntrada(QLatin1String(classe), QLatin1String(entrada), [=, &chamadas](QWidget* f, const PedidoEntrada& p) {
            chamadas << QLatin1String(classe) + u'.' + QLatin1String(entrada) + u'(' + p.argumentos.join(QStringLiteral(", ")) + u')';
            if (p.resposta) *p.resposta = resposta;
            if (efeito) efeito();
            delete f;
        });
    };
    // The kit posts one component line: the header total follows it.
    registra("TKitTmpForm", "MontarKit", true, [this] {
        sql(QStringLiteral("insert into vendadet (empresa,numero,codigo,descricao,qtde,precovenda,total,tipo) values "
                           "('LOJA','VN-00000001/24','2','P 2',1,10,10,'1')"));
    });
    registra("TGeralValidade", "ExecutarValidade", QStringLiteral("LT"));
    registra("TGradeLancamento", "AbrirCamposGrade", QStringLiteral("7"));
    registra("TEstoqueEscolherPreco", "Executar", true, [] { FormProceda->PrecoEscolhido = QStringLiteral("50"); });
    registra("TEstoqueAlterarPreco", "Executar", 1);

    tela->BtKitClick();
    EXPECT_EQ(valor(QStringLiteral("select total from venda")).toDouble(), 55.0);
    EXPECT_EQ(l.totalRegistros(), 2) << "the lines are read again";
    l.localiza(QStringLiteral("recno"), linhaRecno);
    tela->BtValidadeClick();
    // Without a distribution of the line there is nothing to open; with one it opens.
    apresentador_.limpa();
    executa([&] { tela->BtGradeClick(); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" não existe movimentação de grade relacionado a esse registro !!!")));
    sql(QStringLiteral("insert into grademovimento (empresa,numero,codigo,id_vendadet,qtde) values "
                       "('LOJA','VN-00000001/24','1',%1,1)").arg(linhaRecno));
    executa([&] { tela->BtGradeClick(); });
    // A sale's price: the chooser, its choice becomes the line's price.
    tela->DbgVendaDetalhe->selecionaColuna(QStringLiteral("precovenda"));
    executa([&] { tela->DuploClick(tela->DbgVendaDetalhe); });
    EXPECT_DOUBLE_EQ(l.campo(u"PrecoVenda").comoReal(), 50);
    l.cancela();
    // Without the right to change values the chooser is not offered.
    tela->dados().tipo().PodeAlterarValor = false;
    executa([&] { tela->DuploClick(tela->DbgVendaDetalhe); });
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" você não tem direito a alterar o preço !!!")));
    tela->dados().tipo().PodeAlterarValor = true;
    const QString recnoProduto = valor(QStringLiteral("select recno from estoque where codigo='1'"));
    const QStringList esperadas{
        QStringLiteral("TKitTmpForm.MontarKit(LOJA, VN-00000001/24, , , 1)"),
        QStringLiteral("TGeralValidade.ExecutarValidade(1, LOJA, , Venda)"),
        QStringLiteral("TGradeLancamento.AbrirCamposGrade(%1, 1, LOJA, VN-00000001/24, 1, 1, estoque)").arg(linhaRecno),
        QStringLiteral("TEstoqueEscolherPreco.Executar(%1, )").arg(recnoProduto),
    };
    EXPECT_EQ(chamadas, esperadas);

    // A purchase's price: the product's price editor, only for whom sees the sale price.
    venda(QStringLiteral("CP-00000001/24"), QStringLiteral("2"), 45);
    linha(QStringLiteral("CP-00000001/24"), QStringLiteral("1"));
    for (bool direito : {false, true}) {
        if (direito) proceda().ListaDireitos << QStringLiteral("compraverprecovenda");
        tipo(u"Venda");
        tipo(u"Compra");
        ASSERT_TRUE(v.localiza(QStringLiteral("numero"), QStringLiteral("CP-00000001/24")));
        chamadas.clear();
        apresentador_.limpa();
        tela->DbgVendaDetalhe->selecionaColuna(QStringLiteral("precovenda"));
        executa([&] { tela->DuploClick(tela->DbgVendaDetalhe); });
        EXPECT_EQ(apresentador_.algumContem(QStringLiteral(" você não tem direito a alterar preço de venda !!!")), !direito);
        EXPECT_EQ(chamadas, direito ? QStringList{QStringLiteral("TEstoqueAlterarPreco.Executar(LOJA, 1)")} : QStringList{});
    }
    EXPECT_EQ(l.estado(), EstadoConsulta::Navegacao);
}

// What the line rules ask of the screen: the item grid's shown columns and
// current column, the serial entry and the consignment return's look-up.
TEST_F(EstMovTeste, TheLineRulesReachTheItemGridThroughTheirHooks) {
    proceda().ListaDireitos << QStringLiteral("devconsignacaover");
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 45);
    linha(QStringLiteral("VN-00000001/24"), QStringLiteral("1"));
    abre();
    TEstoqueArq& d = tela->dados();
    d.Venda.localiza(QStringLiteral("numero"), QStringLiteral("VN-00000001/24"));
    tela->DbgVendaDetalhe->selecionaColuna(QStringLiteral("qtde"));
    EXPECT_EQ(d.tela.ColunaGradeItens().toLower(), QStringLiteral("qtde"));
    EXPECT_TRUE(d.ColunaItemVisivel(QStringLiteral("codigo")));
    EXPECT_FALSE(d.ColunaItemVisivel(QStringLiteral("cpprecovenda"))) << "a purchase aid, not shown on a sale";
    QStringList seriais;
    RegistraFormulario(QStringLiteral("TLancSeriais"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TLancSeriais"), QStringLiteral("LancamentoSerial"), [&](QWidget* f, const PedidoEntrada& p) {
        seriais << p.argumentos.mid(0, 6).join(u'|');
        delete f;
    });
    d.tela.BtSerieClick();
    EXPECT_EQ(seriais, QStringList{QStringLiteral("venda|vendadet|VN-00000001/24||1|") + valor(QStringLiteral("select recno from vendadet"))});

    // A consignment return's code offers the items still out of its sale.
    venda(QStringLiteral("VC-00000001/24"), QStringLiteral("A"), 45);
    linha(QStringLiteral("VC-00000001/24"), QStringLiteral("1"));
    venda(QStringLiteral("CD-00000001/24"), QStringLiteral("B"), 0);
    sql(QStringLiteral("update venda set placa='VC-00000001/24' where numero='CD-00000001/24'"));
    tipo(u"Devolução Venda Consignada");
    ASSERT_TRUE(d.Venda.localiza(QStringLiteral("numero"), QStringLiteral("CD-00000001/24")));
    QStringList titulos;
    PesquisaF3Gancho = [&titulos](const ArgumentosPesquisaF3& a) {
        titulos << a.titulo;
        return QString();
    };
    try {
        d.tela.AtalhoF3Itens();
    } catch (const AbortoSilencioso&) {
    }
    PesquisaF3Gancho = nullptr;
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Relação de Itens Consignados na Venda [VC-00000001/24]")});
    if (d.DetalheAtivo->estado() != EstadoConsulta::Navegacao) d.DetalheAtivo->cancela();
}

// The filter panel's clear key and its calendar labels, the calculator beside
// the screen, and the product register's pre-filter while the item grid is in use.
TEST_F(EstMovTeste, TheFilterClearKeyTheCalendarsAndTheSmallCommands) {
    venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), 10);
    abre();
    QKeyEvent altF(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier);
    QApplication::sendEvent(tela->DbgVenda, &altF);
    ASSERT_TRUE(tela->PnFiltro->isVisible());
    const auto campo = [this](const char* n) { return tela->camposFiltro.value(QLatin1String(n)); };
    QLineEdit* inicio = campo("InicioFiltro");
    ASSERT_TRUE(inicio->isReadOnly()) << "without the right to past sales";
    const QString hoje = inicio->text();

    // A date label opens the calendar for its field; the locked start date takes none.
    int abertos = 0;
    const auto clica = [&](QLabel* rotulo) {
        QTimer::singleShot(0, [&abertos] {
            if (auto* j = qobject_cast<TCalendario*>(QApplication::activeModalWidget())) {
                ++abertos;
                j->EscolheMes(3);
                j->Confirma();
            }
        });
        QMouseEvent solta(QEvent::MouseButtonRelease, QPointF(2, 2), rotulo->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(rotulo, &solta);
        QApplication::processEvents();
    };
    clica(tela->PnFiltro->findChild<QLabel*>(QStringLiteral("Lab01")));
    EXPECT_EQ(abertos, 0);
    EXPECT_EQ(inicio->text(), hoje);
    for (const char* rotulo : {"Lab02", "LbRet01", "LbRet02"}) clica(tela->PnFiltro->findChild<QLabel*>(QLatin1String(rotulo)));
    EXPECT_EQ(abertos, 3);
    for (const char* n : {"FimFiltro", "FtRetornoInicio", "FtRetornoFim"})
        EXPECT_EQ(QDate::fromString(campo(n)->text(), QStringLiteral("dd/MM/yyyy")).month(), 3) << n;
    clica(tela->PnFrete->findChild<QLabel*>(QStringLiteral("Image9")));
    EXPECT_EQ(abertos, 4);
    if (!PastaCapturas().isEmpty()) {
        tela->resize(1366, 768);
        tela->PnFiltro->hide();
        tela->PnFrete->adjustSize();
        tela->PnFrete->show();
        tela->PnFrete->raise();
        SalvaCaptura(tela, QStringLiteral("movimento-frete-calendario"));
        tela->PnFrete->hide();
        tela->PnFiltro->show();
    }
    EXPECT_EQ(QDate::fromString(tela->PagamentoFrete->text(), QStringLiteral("dd/MM/yyyy")).month(), 3);

    // Alt+L empties what the user typed; the locked start date stays.
    for (const char* n : {"DocumentoFiltro", "CliForFiltro", "FtExtra2", "SerialCompra", "OperadorFiltro"})
        campo(n)->setText(QStringLiteral("X"));
    QKeyEvent altL(QEvent::KeyPress, Qt::Key_L, Qt::AltModifier);
    QApplication::sendEvent(campo("CliForFiltro"), &altL);
    for (auto it = tela->camposFiltro.cbegin(); it != tela->camposFiltro.cend(); ++it)
        EXPECT_EQ(it.value()->text(), it.key() == u"InicioFiltro" ? hoje : QString()) << it.key().toStdString();
    ASSERT_TRUE(tela->PnFiltro->isVisible());
    proceda().ListaDireitos << QStringLiteral("vendaretroativo");
    tela->DefineNota();
    inicio->setText(QStringLiteral("01/01/2020"));
    QPushButton* limpa = tela->PnFiltro->findChild<QPushButton*>(QStringLiteral("LimpaCampos"));
    ASSERT_NE(limpa, nullptr);
    EXPECT_EQ(limpa->text(), QStringLiteral("Limpar campos do filtro ( ALT + L )"));
    limpa->click();
    EXPECT_TRUE(inicio->text().isEmpty());

    // The calculator opens without blocking the screen.
    QList<bool> modais;
    RegistraFormulario(QStringLiteral("TCalculadora"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TCalculadora"), QStringLiteral("Show"), [&modais](QWidget* f, const PedidoEntrada& p) {
        modais << p.modal;
        delete f;
    });
    bt("BtCalcular")->click();
    EXPECT_EQ(modais, QList<bool>{false});
    EXPECT_EQ(bt("BtDefineImpressora")->toolTip(), QStringLiteral("Escolher Impressora"));

    // The register follows the current line only while the item grid is in use.
    TImageGen* estoque = bt("BtMenuEstoque");
    entra(tela->DbgVendaDetalhe);
    EXPECT_EQ(estoque->property("tag").toInt(), 1);
    QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(tela->DbgVendaDetalhe, &sai);
    EXPECT_EQ(estoque->property("tag").toInt(), 0);

    // A header comes from "Incluir" only: an append past the last row is dropped.
    Consulta& v = tela->dados().Venda;
    ASSERT_EQ(v.totalRegistros(), 1);
    try {
        v.anexa();
    } catch (const AbortoSilencioso&) {
    }
    EXPECT_EQ(v.estado(), EstadoConsulta::Navegacao);
    entra(tela->DbgVenda);
    tela->IncluirClick();
    EXPECT_EQ(v.estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(tela->PainelStatus->text(), QStringLiteral("Inclusão"));
    v.cancela();
}

TEST_F(EstMovTeste, TheStockMenusButtonOpensTheScreenAndRaisesIt) {
    RegistraTelasMovimento();
    std::unique_ptr<TFrameMenu> frame(CriaFrameMenu(QStringLiteral("TFrameMenuEstoque"), nullptr));
    ASSERT_TRUE(frame);
    frame->MontaMenu();
    TImageGen* mov = frame->botao(QStringLiteral("Movimento"));
    ASSERT_TRUE(mov && mov->isEnabled());
    mov->click();
    auto abertas = [] {
        QList<TEstoqueSaida*> l;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<TEstoqueSaida*>(w); t && t->isVisible()) l << t;
        return l;
    };
    ASSERT_EQ(abertas().size(), 1);
    TEstoqueSaida* aberta = abertas().first();
    EXPECT_FALSE(EhFormularioProvisorio(aberta));
    aberta->setWindowState(Qt::WindowMinimized);
    mov->click();
    ASSERT_EQ(abertas().size(), 1);
    EXPECT_TRUE(aberta->windowState() & Qt::WindowMaximized);
    aberta->setAttribute(Qt::WA_DeleteOnClose, false);
    delete aberta;
}

// ---- a person's roads: refusals, messages and the grids' cell editors ----------------------

using Pessoa::Aperta;
using Pessoa::Clica;
using Pessoa::Digita;
using Pessoa::Espera;

// The grid's cursor moved with the arrows onto a column, as a person moves it.
bool VaiParaColuna(GradeDados* grade, const QString& coluna) {
    if (grade->colunaDoCampo(coluna) < 0 || !grade->colunaVisivel(coluna)) return false;
    for (int volta = 0; volta < 2; ++volta)
        for (int i = 0; i < 80; ++i) {
            if (grade->campoDaColuna(grade->currentIndex().column()).compare(coluna, Qt::CaseInsensitive) == 0) return true;
            const int antes = grade->currentIndex().column();
            Aperta(volta == 0 ? Qt::Key_Right : Qt::Key_Left);
            if (grade->currentIndex().column() == antes) break;
        }
    return false;
}
// The cell editor showing on the grid, if any.
QLineEdit* EditorVisivel(GradeDados* grade) {
    for (QLineEdit* e : grade->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}
QString TextoDoEditor(GradeDados* grade) {
    QLineEdit* e = EditorVisivel(grade);
    return e ? e->text() : QStringLiteral("<sem editor>");
}

class EstMovPessoa : public EstMovTeste {
protected:
    void SetUp() override {
        EstMovTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesProdutos(), "unidade")));
        sql(QStringLiteral("insert into unidade (descricao) values ('UN')"));
        produto(QStringLiteral("A1"), 10);
        produto(QStringLiteral("B2"), 0);
        sql(QStringLiteral("update estoque set unidade='UN', precovenda=4"));
        abre();
        tela->show();
        QApplication::setActiveWindow(tela);
        Espera();
    }
    // A new sale for JOSE whose header the item grid's entry wrote.
    void novaVenda() {
        tela->IncluirClick();
        Consulta& v = tela->dados().Venda;
        ASSERT_EQ(v.estado(), EstadoConsulta::Insercao);
        v.campo(u"cliente").defineTexto(QStringLiteral("JOSE"));
        Clica(tela->DbgVendaDetalhe->viewport(), QPoint(30, 30));
        ASSERT_EQ(v.estado(), EstadoConsulta::Navegacao) << modal.textos().join(u'|').toStdString();
        ASSERT_FALSE(v.campo(u"Numero").comoTexto().isEmpty());
    }
    // A new line on the item grid with its code typed and Enter.
    void codigo(const QString& c) {
        tela->DbgVendaDetalhe->setFocus();
        Aperta(Qt::Key_Insert);
        ASSERT_EQ(tela->dados().DetalheAtivo->estado(), EstadoConsulta::Insercao) << modal.textos().join(u'|').toStdString();
        ASSERT_TRUE(VaiParaColuna(tela->DbgVendaDetalhe, QStringLiteral("codigo")));
        Digita(c);
        Aperta(Qt::Key_Return, QStringLiteral("\r"));
    }
    void quantidade(const QString& q) {
        ASSERT_TRUE(VaiParaColuna(tela->DbgVendaDetalhe, QStringLiteral("qtde")));
        Digita(q);
        Aperta(Qt::Key_Return, QStringLiteral("\r"));
    }

    // The pending line written, as the screen's save command writes it.
    bool grava() {
        Consulta* linhas = tela->dados().DetalheAtivo;
        ExecutaSemAborto([&] { linhas->grava(); });
        return linhas->estado() == EstadoConsulta::Navegacao;
    }
    // A new sale with one saved line and a payment taken on it: its values
    // may no longer change.  The cursor on the line's Acréscimo.
    void vendaPaga() {
        novaVenda();
        ASSERT_FALSE(HasFatalFailure());
        codigo(QStringLiteral("A1"));
        quantidade(QStringLiteral("1"));
        ASSERT_TRUE(grava()) << modal.textos().join(u'|').toStdString();
        sql(QStringLiteral("insert into recpag (empresa, documento, tipo, cliente, valorprevisto) values"
                           " ('LOJA', '%1-F01', 2, 'JOSE', 4)")
                .arg(tela->dados().Venda.campo(u"Numero").comoTexto()));
        tela->dados().Debitos();
        ASSERT_TRUE(tela->dados().TemFinanceiro());
        tela->DbgVendaDetalhe->setFocus();
        ASSERT_TRUE(VaiParaColuna(tela->DbgVendaDetalhe, QStringLiteral("acrescimo")));
    }
    // A click on a toolbar button as the display gives it; whatever escapes
    // it is told back.
    QString clicaBotao(const char* nome) {
        try {
            Pessoa::ClicaPelaJanela(bt(nome), QPoint(10, 10));
            Espera();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }

    ApresentadorModal modal;
    AvisosDeVisao avisos;
};

// A new sale without a customer, a click into the item grid: the refusal is
// shown once, after that focus change, and the focus goes to the customer's
// cell of the header, where it is corrected; neither the focus given back
// by the message nor what the person does next sets it off again.
TEST_F(EstMovPessoa, ASaleWithoutCustomerIsRefusedOnceAndTheFocusGoesToTheCustomer) {
    const QString recusa = QStringLiteral("ANA nome do Cliente não pode ficar em branco !!!");
    Consulta& v = tela->dados().Venda;
    tela->IncluirClick();
    ASSERT_EQ(v.estado(), EstadoConsulta::Insercao);
    modal.dentro = [&](QWidget*) {
        if (PastaCapturas().isEmpty()) return;
        // The program's own message window over the screen, as the cashier sees it.
        tela->showNormal();
        tela->resize(1366, 768 - 30);
        QApplication::processEvents();
        QImage tela_ = tela->grab().toImage();
        TDisplayZelvar dialogo(tela);
        PedidoMensagem p;
        p.texto = recusa;
        p.titulo = QStringLiteral("Operação Incorreta !!!");
        p.tipo = QStringLiteral("OK");
        dialogo.Pergunta(p);
        dialogo.adjustSize();
        const QImage d = dialogo.grab().toImage();
        QPainter pintor(&tela_);
        pintor.drawImage((tela_.width() - d.width()) / 2, (tela_.height() - d.height()) / 2, d);
        pintor.end();
        SalvaCaptura(tela_, QStringLiteral("venda-sem-cliente-recusa"));
    };
    Clica(tela->DbgVendaDetalhe->viewport(), QPoint(30, 30));
    modal.dentro = nullptr;
    EXPECT_EQ(modal.textos(), QStringList{recusa});
    EXPECT_FALSE(modal.semFim()) << "the refusal came back by itself";
    EXPECT_EQ(v.estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(QApplication::focusWidget(), tela->DbgVenda);
    EXPECT_EQ(tela->DbgVenda->campoAtual(), QStringLiteral("cliente"));
    if (!PastaCapturas().isEmpty()) SalvaCaptura(tela, QStringLiteral("venda-sem-cliente-foco-no-cliente"));
    // Enter and a click on the header's cells start nothing of the kind.
    Aperta(Qt::Key_Return, QStringLiteral("\r"));
    Clica(tela->DbgVenda->viewport(), tela->DbgVenda->visualRect(tela->DbgVenda->currentIndex()).center());
    EXPECT_EQ(modal.textos(), QStringList{recusa});
    // The customer typed where the focus is, the item grid takes the sale.
    ASSERT_TRUE(VaiParaColuna(tela->DbgVenda, QStringLiteral("cliente")));
    Digita(QStringLiteral("JOSE"));
    Aperta(Qt::Key_Return, QStringLiteral("\r"));
    Clica(tela->DbgVendaDetalhe->viewport(), QPoint(30, 30));
    EXPECT_EQ(v.estado(), EstadoConsulta::Navegacao) << modal.textos().join(u'|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select cliente from venda")), QStringLiteral("JOSE"));
    EXPECT_TRUE(modal.comEditorAberto().isEmpty());
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
}

// A second line's product without stock: "Produto com Saldo Insuficiente"
// comes with the cell editor closed (OK leaves the program standing), the
// pending line stays and its code comes back in the cell to be corrected.
TEST_F(EstMovPessoa, ASecondLinesProductWithoutStockIsToldWithTheEditorClosedAndItsCodeComesBack) {
    novaVenda();
    ASSERT_FALSE(HasFatalFailure());
    codigo(QStringLiteral("A1"));
    quantidade(QStringLiteral("1"));
    ASSERT_EQ(tela->dados().DetalheAtivo->campo(u"codigo").comoTexto(), QStringLiteral("A1")) << modal.textos().join(u'|').toStdString();
    GradeDados* itens = tela->DbgVendaDetalhe;
    modal.limpa();
    codigo(QStringLiteral("B2"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("1")) << "the first line";
    EXPECT_EQ(modal.textos(), QStringList{QStringLiteral("Produto com Saldo Insuficiente = 0 !!!")});
    EXPECT_TRUE(modal.comEditorAberto().isEmpty());
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
    EXPECT_EQ(TextoDoEditor(itens), QStringLiteral("B2"));
    EXPECT_EQ(tela->dados().DetalheAtivo->estado(), EstadoConsulta::Insercao);
    // Corrected to the product in stock, the line goes on.
    if (QLineEdit* e = EditorVisivel(itens)) e->selectAll();
    Digita(QStringLiteral("A1"));
    Aperta(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(tela->dados().DetalheAtivo->campo(u"codigo").comoTexto(), QStringLiteral("A1"));
    EXPECT_TRUE(tela->isVisible());
}

// A quantity written as "1e9" is refused by the field's name and stays in
// its cell; a billion typed in full is more than the stock, told with the
// editor closed (Enter on that message leaves the program standing).
TEST_F(EstMovPessoa, AQuantityOf1e9IsRefusedByNameAndABillionIsToldWithTheEditorClosed) {
    novaVenda();
    ASSERT_FALSE(HasFatalFailure());
    codigo(QStringLiteral("A1"));
    GradeDados* itens = tela->DbgVendaDetalhe;
    modal.limpa();
    quantidade(QStringLiteral("1e9"));
    EXPECT_EQ(modal.textos(), QStringList{QStringLiteral("O campo \"Qtde\" não aceita \"1e9\": digite um número.")});
    EXPECT_EQ(TextoDoEditor(itens), QStringLiteral("1e9"));
    if (QLineEdit* e = EditorVisivel(itens)) e->selectAll();
    Digita(QStringLiteral("1000000000"));
    Aperta(Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_EQ(modal.textos().size(), 2);
    EXPECT_EQ(modal.textos().at(1), QStringLiteral("ANA, saldo de estoque insuficiente. Disponível apenas: 10"));
    EXPECT_TRUE(modal.comEditorAberto().isEmpty());
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
    EXPECT_LT(tela->dados().DetalheAtivo->campo(u"Qtde").comoReal(), 1000);
    EXPECT_TRUE(tela->isVisible());
}

// A quantity above the balance, on a new line and on a saved one being
// changed: after the refusal the cursor is still on the quantity with the
// refused text selected, so the corrected quantity typed next lands there
// and never in the price.
TEST_F(EstMovPessoa, AQuantityAboveTheBalanceKeepsTheCursorOnTheQuantityForItsCorrection) {
    novaVenda();
    ASSERT_FALSE(HasFatalFailure());
    GradeDados* itens = tela->DbgVendaDetalhe;
    const struct {
        const char* nome;
        bool salva;  // a saved line of 3 has its quantity raised
        const char* corrigida;
        double qtde;
    } casos[] = {{"a saved line", true, "5", 5}, {"a new line", false, "2", 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        codigo(QStringLiteral("A1"));
        if (c.salva) {
            quantidade(QStringLiteral("3"));
            ASSERT_TRUE(grava()) << modal.textos().join(u'|').toStdString();
        }
        modal.limpa();
        quantidade(QStringLiteral("20"));
        ASSERT_EQ(modal.textos().size(), 1) << modal.textos().join(u'|').toStdString();
        EXPECT_TRUE(modal.textos().at(0).startsWith(QStringLiteral("ANA, saldo de estoque insuficiente. Disponível apenas: ")))
            << modal.textos().at(0).toStdString();
        EXPECT_TRUE(modal.comEditorAberto().isEmpty());
        EXPECT_EQ(itens->campoAtual().toLower(), QStringLiteral("qtde"));
        EXPECT_EQ(TextoDoEditor(itens), QStringLiteral("20"));
        Digita(QString::fromLatin1(c.corrigida));
        Aperta(Qt::Key_Return, QStringLiteral("\r"));
        Consulta* linhas = tela->dados().DetalheAtivo;
        EXPECT_DOUBLE_EQ(linhas->campo(u"Qtde").comoReal(), c.qtde) << modal.textos().join(u'|').toStdString();
        EXPECT_DOUBLE_EQ(linhas->campo(u"PrecoVenda").comoReal(), 4);
        EXPECT_EQ(modal.textos().size(), 1) << modal.textos().join(u'|').toStdString();
        EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
        if (linhas->estado() != EstadoConsulta::Navegacao) EXPECT_TRUE(grava()) << modal.textos().join(u'|').toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("select group_concat(format(qtde,0) order by recno) from vendadet")), QStringLiteral("5,2"));
}

// Insert from any column of a saved line starts the new line on its code:
// the code typed next is the line's product, not a discount.  Escape on that
// new line while it has no product gives it up.
TEST_F(EstMovPessoa, InsertStartsTheNewLineOnItsCodeAndEscapeGivesUpAnEmptyOne) {
    novaVenda();
    ASSERT_FALSE(HasFatalFailure());
    GradeDados* itens = tela->DbgVendaDetalhe;
    codigo(QStringLiteral("A1"));
    quantidade(QStringLiteral("1"));
    ASSERT_TRUE(grava()) << modal.textos().join(u'|').toStdString();
    ASSERT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("1"));
    const int linhasAntes = tela->dados().DetalheAtivo->totalRegistros();
    // Escape first, then the code typed.
    for (const bool desiste : {true, false}) {
        SCOPED_TRACE(desiste ? "Escape" : "a code");
        itens->setFocus();
        ASSERT_TRUE(VaiParaColuna(itens, QStringLiteral("desconto")));
        modal.limpa();
        Aperta(Qt::Key_Insert);
        Consulta* linhas = tela->dados().DetalheAtivo;
        ASSERT_EQ(linhas->estado(), EstadoConsulta::Insercao);
        EXPECT_EQ(itens->campoAtual().toLower(), QStringLiteral("codigo"));
        if (desiste) {
            Aperta(Qt::Key_Escape);
            EXPECT_EQ(linhas->estado(), EstadoConsulta::Navegacao);
            EXPECT_EQ(linhas->totalRegistros(), linhasAntes);
            EXPECT_TRUE(tela->isVisible());
            continue;
        }
        Digita(QStringLiteral("A1"));
        Aperta(Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(linhas->campo(u"codigo").comoTexto(), QStringLiteral("A1")) << modal.textos().join(u'|').toStdString();
        EXPECT_DOUBLE_EQ(linhas->campo(u"Desconto").comoReal(), 0);
    }
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
}

// A line whose product has a unit the units table lacks: Insert refuses it
// once, naming the unit, and the line stays to be corrected.
TEST_F(EstMovPessoa, ALineWithAnUnregisteredUnitIsRefusedOnceNamingTheUnit) {
    produto(QStringLiteral("C3"), 10);
    sql(QStringLiteral("update estoque set unidade='PC', precovenda=4 where codigo='C3'"));
    novaVenda();
    ASSERT_FALSE(HasFatalFailure());
    codigo(QStringLiteral("C3"));
    quantidade(QStringLiteral("1"));
    modal.limpa();
    Aperta(Qt::Key_Insert);
    Espera();
    EXPECT_EQ(modal.textos(), QStringList{QStringLiteral("ANA, Unidade [PC] não Cadastrada !!!")});
    EXPECT_FALSE(modal.semFim());
    Consulta* linhas = tela->dados().DetalheAtivo;
    EXPECT_EQ(linhas->estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(linhas->campo(u"codigo").comoTexto(), QStringLiteral("C3"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("0"));
    EXPECT_TRUE(modal.comEditorAberto().isEmpty());
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
    linhas->cancela();
}

// A date typed on the saved sale's header that is no date: "Data Invalida"
// comes with the cell editor closed and the screen stands.
TEST_F(EstMovPessoa, ADateTypedOnTheHeaderIsRefusedWithTheEditorClosed) {
    novaVenda();
    ASSERT_FALSE(HasFatalFailure());
    modal.limpa();
    tela->DbgVenda->setFocus();
    Espera();
    ASSERT_TRUE(VaiParaColuna(tela->DbgVenda, QStringLiteral("data")));
    Digita(QStringLiteral("99/99/2024"));
    Aperta(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(modal.textos(), QStringList{QStringLiteral("Data Invalida !!!")});
    EXPECT_TRUE(modal.comEditorAberto().isEmpty());
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
    EXPECT_TRUE(tela->isVisible());
    tela->dados().Venda.cancela();
}

// A save refused on the header puts the header grid, with the focus, on the
// column to correct, whatever column and control the person was on; the
// corrected document is then saved.
TEST_F(EstMovPessoa, ARefusedHeaderSaveSelectsTheColumnToCorrect) {
    Consulta& v = tela->dados().Venda;
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* coluna;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"no customer", [&] { v.campo(u"cliente").define(QString()); }, "cliente",
         "ANA nome do Cliente não pode ficar em branco !!!"},
        {"unknown seller", [&] { v.campo(u"vendedor").define(QStringLiteral("ZECA")); }, "vendedor",
         "ANA funcionário/vendedor não cadastrado !!!"},
        {"a year before 1950", [&] { v.campo(u"data").define(QStringLiteral("1900-01-02")); }, "data",
         "ANA, Ano [1900] da data está incorreto !!! "},
        {"a company out of the group", [&] { v.campo(u"empresa").define(QStringLiteral("OUTRA")); }, "empresa",
         "ANA, nome da empresa [OUTRA] não cadastrado na tabela de grupo de empresas."},
    };
    for (const Caso& c : casos) {
        ASSERT_GE(tela->DbgVenda->colunaDoCampo(QString::fromLatin1(c.coluna)), 0) << c.nome;
        modal.limpa();
        tela->IncluirClick();
        ASSERT_EQ(v.estado(), EstadoConsulta::Insercao) << c.nome;
        v.campo(u"cliente").defineTexto(QStringLiteral("JOSE"));
        c.prepara();
        // Elsewhere on the header and the focus on the kind box.
        tela->DbgVenda->selecionaColuna(QString::fromLatin1(c.coluna) == u"observacao" ? QStringLiteral("data")
                                                                                       : QStringLiteral("observacao"));
        tela->CbTipo->setFocus();
        Espera();
        bt("BtGravar")->click();
        Espera();
        EXPECT_EQ(modal.textos(), QStringList{QString::fromUtf8(c.mensagem)}) << c.nome;
        EXPECT_EQ(v.estado(), EstadoConsulta::Insercao) << c.nome;
        EXPECT_EQ(QApplication::focusWidget(), tela->DbgVenda) << c.nome;
        EXPECT_EQ(tela->DbgVenda->campoAtual().toLower(), QString::fromLatin1(c.coluna)) << c.nome;
        tela->BtCancelarClick();
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));
    // Corrected, the same document is saved.
    novaVenda();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("1"));
}

// A new document starts on the column of its kind: a sale on its customer,
// a consignment sale on its return date, a purchase on its emission date.
// A consignment return starts on its sale, whose chooser opens by itself
// once the include command is over -- not inside it: left without a choice,
// the return waits on that column; a sale chosen fills it and the return is
// written.
TEST_F(EstMovPessoa, ANewDocumentStartsOnItsKindsColumnAndAConsignmentReturnAsksItsSale) {
    for (const char* d : {"consignacaover", "consignacaoincluir", "devconsignacaover", "devconsignacaoincluir"})
        proceda().ListaDireitos << QString::fromLatin1(d);
    // The kinds the rights open are listed when the screen opens.
    delete tela;
    abre();
    tela->show();
    QApplication::setActiveWindow(tela);
    Espera();
    QStringList titulos;
    QString escolha;
    PesquisaF3Gancho = [&](const ArgumentosPesquisaF3& a) {
        titulos << a.titulo;
        if (!escolha.isEmpty() && a.campo.valido()) a.campo.defineTexto(escolha);
        return escolha;
    };
    const struct {
        const char16_t* tipo;
        const char* coluna;
    } casos[] = {
        {u"Venda", "cliente"},
        {u"Venda Consignada", "dataretorno"},
        {u"Compra", "emissao"},
        {u"Devolução Venda Consignada", "placa"},
    };
    Consulta& v = tela->dados().Venda;
    for (const auto& c : casos) {
        tipo(c.tipo);
        Espera();
        ASSERT_EQ(tela->CbTipo->currentText(), QString::fromUtf16(c.tipo));
        titulos.clear();
        tela->IncluirClick();
        ASSERT_EQ(v.estado(), EstadoConsulta::Insercao) << QString::fromUtf16(c.tipo).toStdString();
        EXPECT_TRUE(titulos.isEmpty()) << "nothing opens inside the include";
        EXPECT_EQ(QApplication::focusWidget(), tela->DbgVenda);
        EXPECT_EQ(tela->DbgVenda->campoAtual().toLower(), QString::fromLatin1(c.coluna))
            << QString::fromUtf16(c.tipo).toStdString();
        Espera();
        const bool devolucao = QString::fromUtf16(c.tipo) == u"Devolução Venda Consignada";
        EXPECT_EQ(titulos, devolucao ? QStringList{QStringLiteral("Vendas Consignadas")} : QStringList())
            << QString::fromUtf16(c.tipo).toStdString();
        if (devolucao) {
            EXPECT_EQ(v.estado(), EstadoConsulta::Insercao);
            EXPECT_EQ(tela->DbgVenda->campoAtual().toLower(), QStringLiteral("placa"));
        }
        tela->BtCancelarClick();
    }
    // The sale chosen, the return is written on it.
    venda(QStringLiteral("VC-00000001/24"), QStringLiteral("A"), 45);
    escolha = QStringLiteral("VC-00000001/24");
    titulos.clear();
    tela->IncluirClick();
    Espera();
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Vendas Consignadas")});
    EXPECT_EQ(valor(QStringLiteral("select placa from venda where tipo='B'")), QStringLiteral("VC-00000001/24"))
        << modal.textos().join(u'|').toStdString();
    PesquisaF3Gancho = nullptr;
}

// A service order's customer picked with F3 on "Nome do Cliente": the
// desk shows the listed customer's account at the first Enter; the person,
// now on its receivables, presses Enter there, and the customer comes back
// into the order's header.
TEST_F(EstMovPessoa, TheServiceOrdersCustomerPickerHandsTheCustomerBackFromItsAccount) {
    RegistraTelasVida();
    proceda().ListaDireitos << QStringLiteral("vidaverfinanceiro");
    tipo(u"Ordem de Serviço");
    Espera();
    Consulta& v = tela->dados().Venda;
    tela->IncluirClick();
    Espera();
    ASSERT_EQ(v.estado(), EstadoConsulta::Insercao);
    tela->DbgVenda->setFocus();
    ASSERT_TRUE(VaiParaColuna(tela->DbgVenda, QStringLiteral("cliente")));
    QStringList passos;
    QString escolhido;
    int vez = 0;
    std::function<void()> age;
    age = [&] {
        auto* desk = qobject_cast<TVidaCliente*>(QApplication::activeModalWidget());
        if (!desk || !desk->isVisible()) {
            if (++vez < 200) QTimer::singleShot(10, tela, age);
            return;
        }
        if (passos.isEmpty()) {
            QApplication::setActiveWindow(desk);
            desk->DbgCliente->setFocus();
            escolhido = desk->Cliente.campo(u"fantasia").comoTexto();
            Aperta(Qt::Key_Return, QStringLiteral("\r"));  // the account of the row
            passos << (desk->DbgDebitos->isVisibleTo(desk->PgDebitos) ? QStringLiteral("conta") : QStringLiteral("sem conta"));
            Aperta(Qt::Key_Tab);  // onto the receivables
            passos << QApplication::focusWidget()->objectName();
            Aperta(Qt::Key_Return, QStringLiteral("\r"));
            QTimer::singleShot(10, tela, age);
            return;
        }
        // Still open: nothing gave the customer back.
        passos << QStringLiteral("aberta");
        desk->close();
    };
    QTimer::singleShot(10, tela, age);
    Aperta(Qt::Key_F3);
    Espera();
    EXPECT_EQ(passos, (QStringList{QStringLiteral("conta"), QStringLiteral("DbgDebitos")}));
    ASSERT_FALSE(escolhido.isEmpty());
    EXPECT_EQ(v.campo(u"cliente").comoTexto(), escolhido);
    v.cancela();
}

// The customer desk F3 opens on the header's customer cell, worked with the
// mouse as the people who reported it did: a double click on the customer's
// row shows the account, and the next double click, or Siga, takes the
// customer back into the cell, in a sale and in a service order alike.
TEST_F(EstMovPessoa, ACustomerTakenFromTheDeskByTheMouseReachesTheHeadersCell) {
    RegistraTelasVida();
    proceda().ListaDireitos << QStringLiteral("vidaverfinanceiro");
    const struct {
        const char16_t* tipo;
        bool siga;
    } casos[] = {{u"Venda", false}, {u"Ordem de Serviço", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.tipo).toStdString());
        tipo(c.tipo);
        Espera();
        Consulta& v = tela->dados().Venda;
        tela->IncluirClick();
        Espera();
        ASSERT_EQ(v.estado(), EstadoConsulta::Insercao);
        v.campo(u"cliente").defineTexto(QString());
        tela->DbgVenda->setFocus();
        ASSERT_TRUE(VaiParaColuna(tela->DbgVenda, QStringLiteral("cliente")));
        QString escolhido;
        bool conta = false, aberta = false;
        int passo = 0, vez = 0;
        QPointer<TVidaCliente> desk;
        const auto duplo = [&desk] {
            QWidget* vp = desk->DbgCliente->viewport();
            const QPoint p = desk->DbgCliente->visualRect(desk->DbgCliente->model()->index(0, 0)).center();
            for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                   QEvent::MouseButtonRelease}) {
                QMouseEvent e(t, QPointF(p), vp->mapToGlobal(QPointF(p)), Qt::LeftButton,
                              t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(vp, &e);
            }
        };
        std::function<void()> age;
        age = [&] {
            if (!desk) desk = qobject_cast<TVidaCliente*>(QApplication::activeModalWidget());
            if (!desk || !desk->isVisible()) {
                if (passo == 0 && ++vez < 200) QTimer::singleShot(10, tela, age);
                return;
            }
            switch (passo++) {
            case 0:
                QApplication::setActiveWindow(desk);
                desk->DbgCliente->setFocus();
                escolhido = desk->Cliente.textoNaLinha(0, desk->Cliente.indiceCampo(u"fantasia"));
                duplo();  // the account of the first row
                break;
            case 1:
                conta = desk->DbgDebitos->isVisibleTo(desk->PgDebitos);
                if (c.siga) desk->ImSiga->click();
                else duplo();
                break;
            default:
                // Still open: nothing gave the customer back.
                aberta = true;
                desk->close();
                return;
            }
            QTimer::singleShot(10, tela, age);
        };
        QTimer::singleShot(10, tela, age);
        Aperta(Qt::Key_F3);
        Espera();
        EXPECT_TRUE(conta);
        EXPECT_FALSE(aberta);
        ASSERT_FALSE(escolhido.isEmpty());
        EXPECT_EQ(v.campo(u"cliente").comoTexto(), escolhido);
        v.cancela();
    }
}

// A purchase typed by hand with a model-55 invoice number: the save asks for
// its access key and puts the focus in the key's own field, shown for the
// kinds whose save asks for it.  The field tells a wrong check digit as it is
// typed; the save refuses that key once, in Portuguese, with the focus on the
// field and everything typed kept; corrected there, Enter takes the purchase
// to its lines, saved with the key.
TEST_F(EstMovPessoa, AHandTypedPurchaseTakesItsAccessKeyWithItsCheckDigit) {
    sql(QStringLiteral("create table if not exists natureza (recno int not null auto_increment primary key,"
                       " codigo varchar(5))"));
    sql(QStringLiteral("insert into natureza (codigo) values ('1102')"));
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesClientes(), "fornec")));
    sql(QStringLiteral("insert into fornec (fantasia, estado) values ('DISTRIBUIDORA', 'SP')"));
    // The emission date is typed by a user who may move it; the screen reads
    // the right when it is made.
    proceda().ListaDireitos << QStringLiteral("movimentoemissaoalterar");
    delete tela;
    abre();
    tela->show();
    QApplication::setActiveWindow(tela);
    Espera();
    const QString certa = QStringLiteral("35240312345678000195550010000001231000123455");
    const QString errada = certa.left(43) + u'4';
    struct Tipo {
        const char16_t* nome;
        bool chave;
    };
    for (const Tipo& t : {Tipo{u"Venda", false}, Tipo{u"Compra", true}, Tipo{u"Devolução do Cliente", true}}) {
        tipo(t.nome);
        EXPECT_EQ(tela->DbChaveAcesso->isVisibleTo(tela), t.chave) << QString::fromUtf16(t.nome).toStdString();
    }
    tipo(u"Compra");
    Consulta& v = tela->dados().Venda;
    tela->IncluirClick();
    ASSERT_EQ(v.estado(), EstadoConsulta::Insercao);
    modal.limpa();
    const std::pair<const char*, QString> cabecalho[] = {
        {"emissao", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))},
        {"cliente", QStringLiteral("DISTRIBUIDORA")},
        {"nf", QStringLiteral("123")},
        {"modelo", QStringLiteral("55")},
        {"natureza", QStringLiteral("1102")},
    };
    for (const auto& [coluna, texto] : cabecalho) {
        ASSERT_TRUE(modal.textos().isEmpty()) << coluna << ": " << modal.textos().join(u'|').toStdString();
        tela->DbgVenda->setFocus();
        ASSERT_TRUE(VaiParaColuna(tela->DbgVenda, QString::fromLatin1(coluna))) << coluna;
        Digita(texto);
        Aperta(Qt::Key_Return, QStringLiteral("\r"));
    }
    // Enter on the last column goes to the lines: the header's save asks
    // for the key where it is typed.
    Espera();
    EXPECT_EQ(modal.textos(), QStringList{QStringLiteral("ANA, a chave da nota não pode ficar em branco quando o modelo for "
                                                         "igual a 55 em compra ou devolução pra cliente e emitente de "
                                                         "Terceiros !!!")});
    EXPECT_EQ(QApplication::focusWidget(), tela->DbChaveAcesso);
    ASSERT_EQ(v.estado(), EstadoConsulta::Insercao);
    modal.limpa();
    // The key typed with its last digit wrong: the field tells it at once.
    Digita(errada.left(40));
    EXPECT_EQ(tela->LbConfereChave->text(), QStringLiteral("Faltam 4 números"));
    Digita(errada.mid(40));
    EXPECT_EQ(tela->LbConfereChave->text(), QStringLiteral("Dígito verificador não confere"));
    EXPECT_TRUE(modal.textos().isEmpty()) << "nothing is asked while the key is typed";
    if (!PastaCapturas().isEmpty()) {
        tela->showNormal();
        tela->resize(1366, 768 - 30);
        Espera();
        SalvaCaptura(tela, QStringLiteral("compra-chave-de-acesso"));
    }
    // Enter goes to the lines again: the header's save refuses the key.
    Aperta(Qt::Key_Return, QStringLiteral("\r"));
    Espera();
    EXPECT_EQ(modal.textos(), QStringList{QStringLiteral("ANA, o dígito verificador da chave da nota não confere, verifique !!!")});
    EXPECT_TRUE(modal.comEditorAberto().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), tela->DbChaveAcesso);
    ASSERT_EQ(v.estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(v.campo(u"modelo").comoTexto(), QStringLiteral("55"));
    EXPECT_EQ(v.campo(u"cliente").comoTexto(), QStringLiteral("DISTRIBUIDORA"));
    EXPECT_EQ(tela->DbChaveAcesso->text(), errada);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));
    // The last digit corrected in the field; Enter saves the purchase.
    Aperta(Qt::Key_End);
    Aperta(Qt::Key_Backspace);
    Digita(certa.right(1));
    EXPECT_EQ(tela->LbConfereChave->text(), QStringLiteral("Chave conferida"));
    Aperta(Qt::Key_Return, QStringLiteral("\r"));
    Espera();
    EXPECT_EQ(modal.textos().size(), 1) << modal.textos().join(u'|').toStdString();
    EXPECT_EQ(v.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(QApplication::focusWidget(), tela->DbgVendaDetalhe);
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|', tipo, cliente, nf, modelo, danfe) from venda")),
              QStringLiteral("2|DISTRIBUIDORA|000123|55|") + certa);
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
}

}  // namespace

// Insert pressed while a line's cell is still being typed in: what was typed
// is written to that line before the new one begins, never to the new line
// the cursor lands on; typing the screen refuses is told once and no new
// line begins under it.
TEST_F(EstMovPessoa, InsertWritesTheTypedCellToItsOwnLineBeforeTheNewOne) {
    novaVenda();
    ASSERT_FALSE(HasFatalFailure());
    GradeDados* itens = tela->DbgVendaDetalhe;
    codigo(QStringLiteral("A1"));
    quantidade(QStringLiteral("1"));
    ASSERT_TRUE(grava()) << modal.textos().join(u'|').toStdString();
    Consulta* linhas = tela->dados().DetalheAtivo;
    const struct {
        const char* digitado;
        bool aceito;
    } casos[] = {{"3", true}, {"3x", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        itens->setFocus();
        ASSERT_EQ(linhas->estado(), EstadoConsulta::Navegacao) << modal.textos().join(u'|').toStdString();
        ASSERT_TRUE(VaiParaColuna(itens, QStringLiteral("qtde")));
        modal.limpa();
        Digita(QString::fromUtf8(c.digitado));
        ASSERT_NE(EditorVisivel(itens), nullptr);
        Aperta(Qt::Key_Insert);
        Espera();
        if (c.aceito) {
            EXPECT_TRUE(modal.textos().isEmpty()) << modal.textos().join(u'|').toStdString();
            EXPECT_EQ(valor(QStringLiteral("select concat(codigo,'|',format(qtde,2)) from vendadet")), QStringLiteral("A1|3.00"));
            EXPECT_EQ(linhas->estado(), EstadoConsulta::Insercao);
            EXPECT_TRUE(linhas->campo(u"codigo").comoTexto().isEmpty());
            EXPECT_DOUBLE_EQ(linhas->campo(u"qtde").comoReal(), 0);
            EXPECT_EQ(itens->campoAtual().toLower(), QStringLiteral("codigo"));
            Aperta(Qt::Key_Escape);
        } else {
            EXPECT_EQ(modal.textos().size(), 1) << modal.textos().join(u'|').toStdString();
            EXPECT_EQ(linhas->totalRegistros(), 1);
            EXPECT_EQ(valor(QStringLiteral("select concat(codigo,'|',format(qtde,2)) from vendadet")), QStringLiteral("A1|3.00"));
            Aperta(Qt::Key_Escape);
            Espera();
            if (linhas->estado() != EstadoConsulta::Navegacao) linhas->cancela();
        }
    }
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
}

// An Acréscimo typed on a line of a paid sale, its cell still open when
// Incluir is clicked: it goes to its own line before any new line begins --
// refused there, told once, the new line waiting for the correction.  Clicked
// again, the text told already is given up before the insert begins: the new
// line is begun, or refused by its own rule, once; nothing is written in the
// middle of the insert and nothing escapes the click.
TEST_F(EstMovPessoa, AnAcrescimoOpenAtIncluirGoesToItsLineBeforeTheInsertBegins) {
    vendaPaga();
    ASSERT_FALSE(HasFatalFailure());
    GradeDados* itens = tela->DbgVendaDetalhe;
    Consulta* linhas = tela->dados().DetalheAtivo;
    const QString pagamentos = QStringLiteral("já tenha pagamentos associados");
    const struct {
        bool alteraPaga;          // the right to change a paid sale's lines
        const char* recusaLinha;  // the second click's refusal, empty: the new line begun
    } casos[] = {
        {false, "não é possível incluir itens em um movimento que já tenha pagamentos associados"},
        {true, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.alteraPaga ? "with the right" : "without the right");
        if (c.alteraPaga) proceda().ListaDireitos << QStringLiteral("VendaMudaVendaPaga");
        ASSERT_EQ(linhas->estado(), EstadoConsulta::Navegacao);
        ASSERT_TRUE(VaiParaColuna(itens, QStringLiteral("acrescimo")));
        modal.limpa();
        Digita(QStringLiteral("5"));
        EXPECT_EQ(clicaBotao("BtIncluir"), QString());
        ASSERT_EQ(modal.textos().size(), 1) << modal.textos().join(u'|').toStdString();
        EXPECT_TRUE(modal.textos()[0].contains(pagamentos)) << modal.textos()[0].toStdString();
        EXPECT_EQ(linhas->totalRegistros(), 1);
        EXPECT_EQ(TextoDoEditor(itens), QStringLiteral("5"));
        modal.limpa();
        EXPECT_EQ(clicaBotao("BtIncluir"), QString());
        if (c.recusaLinha[0]) {
            ASSERT_EQ(modal.textos().size(), 1) << modal.textos().join(u'|').toStdString();
            EXPECT_TRUE(modal.textos()[0].contains(QString::fromUtf8(c.recusaLinha))) << modal.textos()[0].toStdString();
            EXPECT_EQ(linhas->totalRegistros(), 1);
        } else {
            EXPECT_TRUE(modal.textos().isEmpty()) << modal.textos().join(u'|').toStdString();
            EXPECT_EQ(linhas->estado(), EstadoConsulta::Insercao);
            EXPECT_EQ(linhas->totalRegistros(), 2);
            EXPECT_EQ(itens->campoAtual().toLower(), QStringLiteral("codigo"));
            Aperta(Qt::Key_Escape);
            Espera();
            if (linhas->estado() == EstadoConsulta::Insercao) linhas->cancela();
        }
        EXPECT_EQ(valor(QStringLiteral("select concat(count(*),'|',format(sum(acrescimo),2)) from vendadet")),
                  QStringLiteral("1|0.00"));
    }
    EXPECT_TRUE(modal.comEditorAberto().isEmpty());
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
}

// A value a paid sale refuses, typed in a line's cell and left with Tab:
// told once, the text back in its cell to be corrected.  The keys and
// clicks that follow -- Enter, Tab, the arrows, a click on the cell and on
// another -- never tell it again, and the line keeps what is stored.
TEST_F(EstMovPessoa, ARefusedCellIsToldOnceWhateverKeysAndClicksFollow) {
    vendaPaga();
    ASSERT_FALSE(HasFatalFailure());
    GradeDados* itens = tela->DbgVendaDetalhe;
    Consulta* linhas = tela->dados().DetalheAtivo;
    modal.limpa();
    Digita(QStringLiteral("5"));
    Aperta(Qt::Key_Tab);
    Espera();
    ASSERT_EQ(modal.textos().size(), 1) << modal.textos().join(u'|').toStdString();
    EXPECT_TRUE(modal.textos()[0].contains(QStringLiteral("já tenha pagamentos associados")));
    EXPECT_EQ(TextoDoEditor(itens), QStringLiteral("5"));
    if (!PastaCapturas().isEmpty()) {
        // The refused text back in its cell, on a laptop's screen.
        tela->showNormal();
        tela->resize(1366, 768 - 30);
        Espera();
        SalvaCaptura(tela, QStringLiteral("venda-paga-acrescimo-recusado"));
    }
    const auto celula = [&](const char* campo) {
        return itens->visualRect(itens->model()->index(linhas->posicaoAtual(), itens->colunaDoCampo(QString::fromUtf8(campo))))
            .center();
    };
    Aperta(Qt::Key_Return, QStringLiteral("\r"));
    Aperta(Qt::Key_Tab);
    Aperta(Qt::Key_Right);
    Aperta(Qt::Key_Left);
    Clica(itens->viewport(), celula("acrescimo"));
    Aperta(Qt::Key_Return, QStringLiteral("\r"));
    Clica(itens->viewport(), celula("qtde"));
    Aperta(Qt::Key_Tab);
    Espera();
    EXPECT_EQ(modal.textos().size(), 1) << modal.textos().join(u'|').toStdString();
    EXPECT_FALSE(modal.semFim());
    EXPECT_EQ(linhas->estado(), EstadoConsulta::Navegacao);
    EXPECT_DOUBLE_EQ(linhas->campo(u"acrescimo").comoReal(), 0);
    EXPECT_EQ(valor(QStringLiteral("select format(acrescimo,2) from vendadet")), QStringLiteral("0.00"));
    EXPECT_TRUE(modal.comEditorAberto().isEmpty());
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
}
