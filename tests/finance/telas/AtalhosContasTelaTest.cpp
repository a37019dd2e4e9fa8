// The finance entries screen's keys offscreen (Alt+letter buttons by their
// state, Insert following the include button, Esc), its receipt button and
// the trade notes it hands to the trade-note form.

#include "finance/AmbienteContas.h"
#include "support/CapturaTela.h"

#include "common/PesquisaF3.h"
#include "core/Servicos.h"
#include "finance/AtalhosContas.h"
#include "finance/telas/CprArq.h"
#include "finance/telas/PaineisContas.h"
#include "platform/ui/GradeDados.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/ui/ImageGen.h"
#include "printing/telas/NotasVenda.h"
#include "printing/telas/Executores.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "schema/EsquemaTemporarias.h"
#include "schema/MaquinaTabelas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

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

TEST_F(AtalhosTela, ServiceInvoiceButtonOpensTheLinkedOrderOnTheSalesScreen) {
    direitos({QStringLiteral("CprVerReceber"), QStringLiteral("cpraemitirnfes"), QStringLiteral("cprverusuariologado")});
    QStringList pedido;
    RegistraFormulario(QStringLiteral("TEstoqueSaida"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TEstoqueSaida"), QStringLiteral("Show"), [&pedido](QWidget* w, const PedidoEntrada& p) {
        pedido = p.argumentos;
        delete w;
    });
    entrada(QStringLiteral("2"), 90, hoje.addDays(3), QStringLiteral(",documentoauxiliar"), QStringLiteral(",'OS-000003'"));
    TCprContas* t = abre(QStringLiteral("Receber"));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(botao("BtNfeServico")->isVisible());
    // Without a cash-register number the workstation cannot write a service order: nothing opens.
    const QString maquina = NumeroMaquina;
    NumeroMaquina.clear();
    botao("BtNfeServico")->click();
    NumeroMaquina = maquina;
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("é obrigatório definir o número do caixa")));
    EXPECT_TRUE(pedido.isEmpty());
    botao("BtNfeServico")->click();
    EXPECT_EQ(pedido.value(0), QStringLiteral("DocumentoFiltro=OS-000003"));
    EXPECT_EQ(pedido.value(1), QStringLiteral("CbTipo=Ordem de Serviço"));
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("deseja gerar nota fiscal eletrônica de serviço")));
}

namespace {

QString PaginasDoVisualizador() {
    TPreImprime* v = VisualizadorAtual();
    if (!v || !v->paginasPreparadas()) return QString();
    QStringList t;
    for (int p = 1; p <= v->paginasPreparadas()->total(); ++p) t << v->paginasPreparadas()->textos(p);
    v->reject();
    return t.join(u'\n');
}

}  // namespace

TEST_F(AtalhosTela, PrintPanelListsTheTypesItemsAndPrintsTheChosenListing) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\recpagtp")));
    direitos({QStringLiteral("CprVerReceber"), QStringLiteral("CprImprimirReceber"), QStringLiteral("cprverusuariologado")});
    entrada(QStringLiteral("2"), 100, hoje.addDays(5));
    TCprContas* t = abre(QStringLiteral("Receber"));
    ASSERT_NE(t, nullptr);
    Tecla(grade(), Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(t->PnImprimir->isVisible());
    EXPECT_EQ(t->ModoImpressao, QStringLiteral("V"));
    if (!PastaCapturas().isEmpty()) {
        t->resize(1200, 620);
        t->EscolheImpressao();
        SalvaCaptura(t, QStringLiteral("financeiro-impressao"));
    }
    const auto escolhe = [&](const char* item) {
        const auto achados = t->CbTipoListagem->findItems(QString::fromUtf8(item), Qt::MatchExactly);
        ASSERT_EQ(achados.size(), 1) << item;
        t->CbTipoListagem->setCurrentItem(achados.first());
    };
    escolhe("Fatura");
    EXPECT_FALSE(t->CkApenasSelecionado->isVisible());
    escolhe("Listagem Sintética");
    EXPECT_TRUE(t->CkApenasSelecionado->isVisible());
    // Only the marked entries, and none is marked: titles without rows.
    t->CkApenasSelecionado->setChecked(true);
    t->imprimirClick();
    const QString texto = PaginasDoVisualizador();
    EXPECT_TRUE(texto.contains(QStringLiteral("Listagem Sintética de Contas a Receber"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("(apenas selecionados)"))) << texto.toStdString();
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpagtp")), QStringLiteral("0"));

    // The analytic listing is previewed even when the printer was asked for.
    t->EscolheImpressao();
    t->ModoImpressao = QStringLiteral("P");
    escolhe("Listagem Analítica");
    t->CkApenasSelecionado->setChecked(false);
    t->imprimirClick();
    const QString analitica = PaginasDoVisualizador();
    EXPECT_TRUE(analitica.contains(QStringLiteral("Listagem Analítica de Contas a Receber"))) << analitica.toStdString();
    EXPECT_TRUE(analitica.contains(QStringLiteral("JOAO"))) << analitica.toStdString();

    // The deposit commitment goes to its form with the list's statement, the
    // current entry's customer handed over.
    QStringList compromisso;
    RegistraFormulario(QStringLiteral("TCompromissoDeposito"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TCompromissoDeposito"), QStringLiteral("CompromissoDeposito"),
                    [&compromisso](QWidget* w, const PedidoEntrada& p) {
                        compromisso = p.argumentos;
                        delete w;
                    });
    t->EscolheImpressao();
    escolhe("Compromisso de depósito");
    t->imprimirClick();
    ASSERT_EQ(compromisso.size(), 2);
    EXPECT_EQ(compromisso.value(0), t->dados().RecPag.sql());
    EXPECT_EQ(compromisso.value(1), QStringLiteral("financeiro"));
    EXPECT_EQ(FormProceda->ClienteEmail, QStringLiteral("JOAO"));

    // The panel's printer button offers the printer choice.
    t->EscolheImpressao();
    QApplication::processEvents();
    QString titulo;
    QTimer::singleShot(0, [&titulo] {
        QWidget* janela = QApplication::activeModalWidget();
        if (!janela) return;
        titulo = janela->windowTitle();
        if (auto* esc = janela->findChild<QPushButton*>(QStringLiteral("SaidaDefineImpressora"))) esc->click();
        else janela->close();
    });
    auto* impressora = t->findChild<QPushButton*>(QStringLiteral("DefineImpressora1"));
    ASSERT_NE(impressora, nullptr);
    impressora->click();
    EXPECT_EQ(titulo, QStringLiteral("Define Impressora"));
}

TEST_F(AtalhosTela, IncrementalHistoryGrowsOnlyThroughTheAppendDialogAndEnterWalksTheGrid) {
    banco().executa(QStringLiteral("insert into cfblob (nome,status) values ('financeirohistoricoincremental','T')"));
    QStringList pedido;
    RegistraFormulario(QStringLiteral("TFrmComplementarMemo"), [] { return new QWidget; });
    RegistraEntrada(QStringLiteral("TFrmComplementarMemo"), QStringLiteral("Ativar"), [&pedido](QWidget* w, const PedidoEntrada& p) {
        pedido = p.argumentos;
        if (p.resposta) *p.resposta = false;
        delete w;
    });
    const QString r = entrada(QStringLiteral("2"), 100, hoje.addDays(5));
    TCprContas* t = abre(QStringLiteral("Receber"));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->dados().RecPag.localiza(QStringLiteral("recno"), r));
    QWidget* historico = t->findChild<QWidget*>(QStringLiteral("EHistorico"));
    ASSERT_NE(historico, nullptr);
    {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(historico, &e);
    }
    EXPECT_EQ(pedido, (QStringList{QStringLiteral("recpag"), QStringLiteral("historico"),
                                   QStringLiteral("Complementar histórico do financeiro"), r}));
    // A new entry's history is typed freely.
    pedido.clear();
    botao("BtIncluir")->click();
    ASSERT_EQ(t->dados().RecPag.estado(), EstadoConsulta::Insercao);
    {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(historico, &e);
    }
    EXPECT_TRUE(pedido.isEmpty());
    t->CancelarClick();

    // Enter in the last column leaves the grid.
    auto* g = static_cast<QTableView*>(grade());
    ASSERT_TRUE(t->dados().RecPag.localiza(QStringLiteral("recno"), r));
    g->setCurrentIndex(g->model()->index(0, 0));
    Tecla(g, Qt::Key_Return);
    EXPECT_GT(g->currentIndex().column(), 0);
    int ultima = g->model()->columnCount() - 1;
    while (ultima > 0 && g->isColumnHidden(ultima)) --ultima;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, ultima));
    Tecla(g, Qt::Key_Return);
    EXPECT_EQ(g->currentIndex().column(), ultima);
}

TEST(AtalhosContasTabela, SearchKeysPickTheirTableColumnConditionTitleAndCompanyCheck) {
    using namespace AtalhosContas;
    const QString cli = QStringLiteral("Cliente[F3] Func[F4] Reven[F5]");
    const QString forn = QStringLiteral("Fornec[F3] Funcion[F4] Indica[F5] Reven[F6]");
    const QString rev = QStringLiteral("Revenda [ F3 ] Funcionário [ F4 ]");
    const QString funcionarios = QStringLiteral(" where empresa='O\\'BRIEN' and (Demissao='' or Demissao is null)");
    const QString revendedores = QStringLiteral(" where Demissao='' or Demissao is null");
    struct Caso {
        Grade grade;
        const char* campo;
        QString rotulo;
        int tecla;
        const char* tabela;
        const char* coluna;
        QString filtro;
        const char* titulo;
        const char* tabelaEmpresa;
    };
    const Caso casos[] = {
        {Grade::Lista, "LoteConta", cli, Qt::Key_F3, "conta", "ClienteConta", QStringLiteral(" where layoutcnab<>''"),
         "Contas bancárias", ""},
        {Grade::Lista, "Empresa", cli, Qt::Key_F3, "tempempresav", "Descricao", QString(), "Empresas do Grupo", ""},
        {Grade::Lista, "Cliente", cli, Qt::Key_F4, "Vendedor", "Nome", funcionarios, "Relação de Funcionários", "vendedor"},
        {Grade::Lista, "Cliente", cli, Qt::Key_F5, "Revenda", "Fantasia", revendedores, "Relação de Revendedor", ""},
        {Grade::Lista, "Cliente", forn, Qt::Key_F3, "Fornec", "Fantasia", QString(), "Relação de Fornecedores", "Fornec"},
        {Grade::Lista, "Cliente", forn, Qt::Key_F4, "Vendedor", "Nome", funcionarios, "Relação de Funcionários", "vendedor"},
        {Grade::Lista, "Cliente", forn, Qt::Key_F5, "Indica", "Indicacao", QString(), "Relação de Indicadores", ""},
        {Grade::Lista, "Cliente", forn, Qt::Key_F6, "revenda", "fantasia", QString(), "Relação de Revendas", ""},
        {Grade::Lista, "Cliente", rev, Qt::Key_F3, "Revenda", "Fantasia", revendedores, "Relação de Revendedor", ""},
        {Grade::Lista, "Cliente", rev, Qt::Key_F4, "Vendedor", "Nome", funcionarios, "Relação de Funcionários", ""},
        {Grade::Distribuicao, "FormaPagamento", cli, Qt::Key_F3, "formapag", "Descricao", QString(), "Formas de Pagamento", ""},
        {Grade::Distribuicao, "Empresa", cli, Qt::Key_F3, "tempempresav", "Descricao", QString(), "Empresas do Grupo", ""},
        {Grade::Distribuicao, "Cliente", cli, Qt::Key_F3, "Cliente", "Fantasia", QString(), "Relação de Clientes", ""},
        {Grade::Distribuicao, "Cliente", cli, Qt::Key_F5, "Revenda", "Fantasia", revendedores, "Relação de Revendedor", ""},
        {Grade::Distribuicao, "Cliente", forn, Qt::Key_F3, "fornec", "Fantasia", QString(), "Relação de Fornecedores", ""},
        {Grade::Distribuicao, "Cliente", forn, Qt::Key_F4, "Vendedor", "Nome", QString(), "Relação de Funcionários", ""},
        {Grade::Distribuicao, "Cliente", forn, Qt::Key_F5, "Indica", "Indicacao", QString(), "Relação de Indicadores", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + std::to_string(c.tecla) + " " + c.titulo);
        const auto p = PesquisaDaTecla(c.grade, QString::fromUtf8(c.campo), c.rotulo, c.tecla, QStringLiteral("O'BRIEN"));
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->argumentos.tabela, QString::fromUtf8(c.tabela));
        EXPECT_EQ(p->argumentos.coluna1, QString::fromUtf8(c.coluna));
        EXPECT_EQ(p->argumentos.filtro, c.filtro);
        EXPECT_EQ(p->argumentos.titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(p->tabelaEmpresa, QString::fromUtf8(c.tabelaEmpresa));
        EXPECT_FALSE(p->fichaCliente);
    }
    // The customer label's F3 on the list goes to the customer desk; F4 on the
    // distribution grid only moves on; the distribution grid has no F6 and
    // the reseller label no F5.
    EXPECT_TRUE(PesquisaDaTecla(Grade::Lista, QStringLiteral("Cliente"), cli, Qt::Key_F3, QString())->fichaCliente);
    EXPECT_TRUE(PesquisaDaTecla(Grade::Distribuicao, QStringLiteral("Cliente"), cli, Qt::Key_F4, QString())->soAvanca);
    EXPECT_FALSE(PesquisaDaTecla(Grade::Distribuicao, QStringLiteral("Cliente"), forn, Qt::Key_F6, QString()).has_value());
    EXPECT_FALSE(PesquisaDaTecla(Grade::Lista, QStringLiteral("Cliente"), rev, Qt::Key_F5, QString()).has_value());
    EXPECT_FALSE(PesquisaDaTecla(Grade::Lista, QStringLiteral("Documento"), cli, Qt::Key_F3, QString()).has_value());
}

TEST_F(AtalhosTela, F4WritesTheChosenEmployeeAndOffersItsCompanyF1OpensTheHelp) {
    banco().executa(QStringLiteral("insert into vendedor (nome, empresa) values ('PEDRO','FILIAL')"));
    direitos({QStringLiteral("CprVerReceber"), QStringLiteral("CprIncluirReceber"), QStringLiteral("CprAlterarReceber"),
              QStringLiteral("cprverusuariologado"), QStringLiteral("cpraltclireceber")});
    const QString r = entrada(QStringLiteral("2"), 100, hoje.addDays(5));
    TCprContas* t = abre(QStringLiteral("Receber"));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->dados().RecPag.localiza(QStringLiteral("recno"), r));
    auto* g = tela->findChild<QTableView*>(QStringLiteral("DbgRecPag"));
    int colunaCliente = -1;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->model()->headerData(c, Qt::Horizontal).toString().startsWith(QStringLiteral("Cliente[F3]"))) colunaCliente = c;
    ASSERT_GE(colunaCliente, 0);
    g->setCurrentIndex(g->model()->index(g->currentIndex().isValid() ? g->currentIndex().row() : 0, colunaCliente));
    QList<ArgumentosPesquisaF3> pedidos;
    PesquisaF3Gancho = [&pedidos](const ArgumentosPesquisaF3& a) {
        pedidos << a;
        return QStringLiteral("PEDRO");
    };
    // The entry's company differs from the employee's: refused first, then taken.
    apresentador_.responde(QStringLiteral("NAO"));
    Tecla(g, Qt::Key_F4);
    Consulta& q = t->dados().RecPag;
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].tabela, QStringLiteral("Vendedor"));
    EXPECT_EQ(pedidos[0].titulo, QStringLiteral("Relação de Funcionários"));
    EXPECT_EQ(pedidos[0].filtro, QStringLiteral(" where empresa='MATRIZ' and (Demissao='' or Demissao is null)"));
    EXPECT_EQ(q.estado(), EstadoConsulta::Edicao);
    EXPECT_EQ(q.campo(u"Cliente").comoTexto(), QStringLiteral("PEDRO"));
    EXPECT_EQ(q.campo(u"Empresa").comoTexto(), QStringLiteral("MATRIZ"));
    EXPECT_TRUE(apresentador_.algumContem(
        QStringLiteral(", a empresa definida nesse lançamento [MATRIZ] está diferente da empresa do funcionário escolhido [FILIAL] deseja alterar ?")));
    apresentador_.responde(QStringLiteral("SIM"));
    Tecla(g, Qt::Key_F4);
    EXPECT_EQ(q.campo(u"Empresa").comoTexto(), QStringLiteral("FILIAL"));
    // A window left without a choice writes nothing.
    PesquisaF3Gancho = [](const ArgumentosPesquisaF3&) { return QString(); };
    Tecla(g, Qt::Key_F5);
    EXPECT_EQ(q.campo(u"Cliente").comoTexto(), QStringLiteral("PEDRO"));
    PesquisaF3Gancho = nullptr;
    t->CancelarClick();

    // Tab on the last column leaves the grid.
    tela->activateWindow();
    g->setFocus();
    int ultima = g->model()->columnCount() - 1;
    while (ultima > 0 && g->isColumnHidden(ultima)) --ultima;
    g->setCurrentIndex(g->model()->index(g->currentIndex().row(), ultima));
    QApplication::processEvents();
    Tecla(g, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), g);

    QStringList ajuda;
    AbreAjudaGancho = [&ajuda](const QString& topico, const QString&) { ajuda << topico; };
    Tecla(g, Qt::Key_F1);
    Tecla(g, Qt::Key_F1, Qt::AltModifier);
    AbreAjudaGancho = nullptr;
    EXPECT_EQ(ajuda, QStringList{QStringLiteral("COMOUSAR")});
}

TEST_F(AtalhosTela, DistributionGridSearchesWriteTheLineAndMoveOn) {
    direitos({QStringLiteral("CprVerPagar"), QStringLiteral("CprDistribuirPagar"), QStringLiteral("cprverusuariologado")});
    const QString a = entrada(QStringLiteral("1"), 100, hoje.addDays(2));
    banco().executa(QStringLiteral("update recpag set formapagamento='DINHEIRO', cliente='ACME'"));
    TCprContas* t = abre(QStringLiteral("Pagar"));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->dados().RecPag.localiza(QStringLiteral("recno"), a));
    ASSERT_TRUE(t->dados().AlternaMarca());
    botao("BtDistribuir")->click();
    auto* painel = t->findChild<PainelDistribuir*>(QStringLiteral("PnDistribuir"));
    ASSERT_NE(painel, nullptr);
    ASSERT_TRUE(painel->isVisible());
    GradeDados* g = painel->DbgDistribuir;
    QList<ArgumentosPesquisaF3> pedidos;
    PesquisaF3Gancho = [&pedidos](const ArgumentosPesquisaF3& p) {
        pedidos << p;
        return p.tabela == u"formapag" ? QStringLiteral("CARTAO") : QStringLiteral("PEDRO");
    };
    g->selecionaColuna(QStringLiteral("FormaPagamento"));
    Tecla(g, Qt::Key_F3);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].titulo, QStringLiteral("Formas de Pagamento"));
    EXPECT_EQ(t->dados().ArqDistr.campo(u"FormaPagamento").comoTexto(), QStringLiteral("CARTAO"));

    g->selecionaColuna(QStringLiteral("Cliente"));
    Tecla(g, Qt::Key_F6);
    EXPECT_EQ(pedidos.size(), 1);
    Tecla(g, Qt::Key_F4);
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_EQ(pedidos[1].tabela, QStringLiteral("Vendedor"));
    EXPECT_EQ(t->dados().ArqDistr.campo(u"Cliente").comoTexto(), QStringLiteral("PEDRO"));
    EXPECT_EQ(g->campoAtual().toLower(), QStringLiteral("datavencimento"));
    PesquisaF3Gancho = nullptr;
}

// Alt+K opens the organizer activity of the entry; "Agrupar" lists the
// marked entries first once, and is not offered on the settled payables.
TEST_F(AtalhosTela, AltKOpensTheEntrysActivityAndGroupPutsTheMarkedEntriesFirst) {
    const QString cedo = entrada(QStringLiteral("2"), 100, hoje.addDays(5));
    const QString tarde = entrada(QStringLiteral("2"), 30, hoje.addDays(9));
    banco().executa(QStringLiteral("update recpag set anexado='S' where recno=") + tarde);
    QList<QStringList> atividades;
    RegistraFormulario(QStringLiteral("TParlexOrganizerGestaoAtividade"), [] { return new QWidget; });
    for (const char* e : {"IncluirClick", "MostraTela"})
        RegistraEntrada(QStringLiteral("TParlexOrganizerGestaoAtividade"), QString::fromLatin1(e),
                        [&atividades](QWidget* w, const PedidoEntrada& p) {
                            atividades << p.argumentos;
                            w->deleteLater();
                        });
    TCprContas* t = abre(QStringLiteral("Receber"));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(botao("BtParlex") && botao("BtParlex")->isVisible());
    ASSERT_TRUE(t->dados().RecPag.localiza(QStringLiteral("recno"), cedo));
    Tecla(grade(), Qt::Key_K, Qt::AltModifier);
    ASSERT_EQ(atividades.size(), 1);
    EXPECT_TRUE(atividades[0].contains(QStringLiteral("IncluirDocumento=Fin=D1[") + cedo + u']'))
        << atividades[0].join(u'|').toStdString();
    EXPECT_TRUE(atividades[0].contains(QStringLiteral("IncluirCliente=JOAO")));

    t->dados().RecPag.primeiro();
    EXPECT_EQ(t->dados().RecPag.campo(u"recno").comoTextoSql(), cedo);
    ASSERT_TRUE(botao("BtAgrupar")->isVisible());
    botao("BtAgrupar")->click();
    t->dados().RecPag.primeiro();
    EXPECT_EQ(t->dados().RecPag.campo(u"recno").comoTextoSql(), tarde);
    // One load only: the next refresh is in due-date order again.
    EXPECT_FALSE(t->Estado.AgruparSelecionados);

    t->EditarContasRecPag(QStringLiteral("3"), QStringLiteral("recpag.DataPagamento"));
    EXPECT_FALSE(botao("BtAgrupar")->isVisible());
    EXPECT_TRUE(botao("BtParlex")->isVisible());
}
