/*
 * The window where the user picks a chart, its periods and its companies, and starts it. The
 * constructor builds the tabs; the list handlers show just the groups that the chosen type uses.
 * SigaRelatorioClick runs the method of the current tab, which checks dates and rights, creates a
 * form and calls its calculation with the callbacks from progresso(). A refused input arrives as
 * AbortoSilencioso and ends the run there. Types are recognised by the text shown in the lists, so
 * a caption and the comparisons with it have to change together.
 */
#include "charts/telas/MenuGrafico.h"

#include "charts/telas/GraficoContrato.h"
#include "charts/telas/GraficoDistribuicao.h"
#include "charts/telas/GraficoMidia.h"
#include "charts/telas/GraficosEstoque.h"
#include "charts/telas/GraficosReceita.h"
#include "charts/telas/GraficosSaldo.h"
#include "charts/telas/MultiploGrafico.h"
#include "charts/VariacaoMedia.h"
#include "common/PesquisaF3.h"
#include "common/telas/Calendario.h"
#include "common/telas/ConvencoesJanela.h"
#include "common/telas/ListasTabela.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Empresas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/Formularios.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Compared with NomeModulo to decide whether the indicators tab is added and which kinds of
// billing are offered.
const QString Castellany = QStringLiteral("ZELVARCASTELLANY");

QPushButton* BotaoTitulo(QWidget* pai, const char* nome, const QString& texto, const QString& dica) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    return b;
}

QLineEdit* EditData(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    // With this mask an empty edit shows "  /  /    " rather than an empty text. The tests for a
    // blank period rely on that shape.
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setMaximumWidth(100);
    return e;
}

// The text of a mask edit as shown: blanks where nothing was typed, so that
// an empty date starts with a blank.
QString TextoData(const QLineEdit* e) { return e->displayText(); }

QListWidget* Lista(QWidget* pai, const char* nome, bool ordenada = false) {
    auto* l = new QListWidget(pai);
    l->setObjectName(QString::fromLatin1(nome));
    // In a sorted list an item's row doesn't follow the order of adding, so the handlers compare
    // texts and not row numbers.
    l->setSortingEnabled(ordenada);
    return l;
}

// Radio buttons with the same parent exclude one another, so `pai` also decides the group: buttons
// for separate questions need separate parents.
QRadioButton* Radio(QWidget* pai, const char* nome, const QString& texto, bool marcado = false) {
    auto* r = new QRadioButton(texto, pai);
    r->setObjectName(QString::fromLatin1(nome));
    r->setChecked(marcado);
    return r;
}

QLabel* Rotulo(QWidget* pai, const char* nome, const QString& texto) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// A small calendar sheet, drawn: the emoji that stood here has no glyph in the
// fonts a shop's Linux installs, and showed as an empty box.
QPixmap FiguraCalendarioPeriodo() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setPen(QColor(60, 60, 60));
    pintor.setBrush(Qt::white);
    pintor.drawRect(1, 2, 13, 12);
    pintor.fillRect(2, 3, 12, 3, QColor(200, 40, 40));
    // Three rows (y 8, 10, 12) of three marks (x 3, 6, 9) stand for the days. The loops end inside
    // the frame drawn above.
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 11; x += 3) pintor.fillRect(x, y, 2, 1, QColor(60, 60, 60));
    return p;
}

// A period group: start and end edits, each with its calendar picture.
QGroupBox* Periodo(QWidget* pai, const char* nome, const QString& titulo, QLineEdit*& inicio, const char* nomeInicio,
                   QLineEdit*& fim, const char* nomeFim) {
    // The group owns the two edits. They are handed back through the reference parameters, so the
    // caller's members are set when this returns.
    auto* g = new QGroupBox(titulo, pai);
    g->setObjectName(QString::fromLatin1(nome));
    auto* l = new QHBoxLayout(g);
    inicio = EditData(g, nomeInicio);
    fim = EditData(g, nomeFim);
    for (QLineEdit* e : {inicio, fim}) {
        auto* figura = new QLabel(g);
        figura->setPixmap(FiguraCalendarioPeriodo());
        figura->setToolTip(QStringLiteral("Calendário"));
        figura->setCursor(Qt::PointingHandCursor);
        // Ties each picture to the edit beside it, so a click on it fills that edit and not the
        // other one of the pair.
        RotuloAbreCalendario(figura, e, true);
        l->addWidget(e);
        l->addWidget(figura);
    }
    l->addStretch();
    return g;
}

void Marcavel(QListWidget* lista, const QStringList& itens, bool marcado) {
    // Choosing another type builds the list anew, so ticks made for the earlier type are gone.
    lista->clear();
    for (const QString& t : itens) {
        auto* i = new QListWidgetItem(t, lista);
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        // The check box appears once an item has a check state; the flag alone, set above, only
        // lets the user change it.
        i->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }
}

// Gives the texts of the ticked items in the order of the list, and an empty list when none is
// ticked; RodaEstoque refuses to run in that case.
QStringList Marcados(const QListWidget* lista) {
    QStringList r;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked) r << lista->item(i)->text();
    return r;
}

QString Selecionado(const QListWidget* lista) {
    // A list may have no current item. The empty text returned then equals none of the type names,
    // so the callers' comparisons all fail.
    const QListWidgetItem* i = lista->currentItem();
    return i ? i->text() : QString();
}

void AbreAjudaMenuGrafico(const QString& topico) {
    // The help is reached through a hook that may be unset; F1 and the help button then do
    // nothing.
    if (AbreAjudaGancho) AbreAjudaGancho(topico, QString());
}

}  // namespace

TFrmMenuGrafico::TFrmMenuGrafico(QWidget* pai) : QWidget(pai, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmMenuGrafico"));
    // Closing destroys the window, so nothing may hold on to its widgets by plain pointer. This is
    // why progresso() uses QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Gráficos"));
    auto* raiz = new QVBoxLayout(this);

    // Title strip.
    auto* titulo = new QHBoxLayout;
    SigaRelatorio = BotaoTitulo(this, "SigaRelatorio", QStringLiteral("&Siga"), QStringLiteral("Executar"));
    // Stays disabled until FormShow has filled the companies and chosen a type.
    SigaRelatorio->setEnabled(false);
    MouseHelp = BotaoTitulo(this, "MouseHelp", QStringLiteral("F1 - Help"),
                            QStringLiteral("Clique com o Botão Direito do Mouse em Cima da Dúvida"));
    BtMestre = BotaoTitulo(this, "BtMestre", QStringLiteral("Mestre"), QStringLiteral("Curso Audio Visual"));
    Sair = BotaoTitulo(this, "Sair", QStringLiteral("Esc"), QStringLiteral("Saída "));
    Etapa = new QProgressBar(this);
    Etapa->setObjectName(QStringLiteral("Etapa"));
    Progresso = new QProgressBar(this);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    for (QProgressBar* b : {Etapa, Progresso}) b->setValue(0);
    Duracao = Rotulo(this, "Duracao", QStringLiteral("00:00"));
    Duracao->setToolTip(QStringLiteral("Duração do Último Relatório"));
    for (QWidget* w : std::initializer_list<QWidget*>{SigaRelatorio, MouseHelp, BtMestre, Sair}) titulo->addWidget(w);
    titulo->addStretch();
    titulo->addWidget(Etapa);
    titulo->addWidget(Progresso);
    titulo->addWidget(Duracao);
    raiz->addLayout(titulo);

    PageGrafico = new QTabWidget(this);
    PageGrafico->setObjectName(QStringLiteral("PageGrafico"));
    raiz->addWidget(PageGrafico, 1);

    // ---- financial tab ----
    PgGraficoFinanceiro = new QWidget;
    PgGraficoFinanceiro->setObjectName(QStringLiteral("PgGraficoFinanceiro"));
    {
        auto* g = new QGridLayout(PgGraficoFinanceiro);
        CbGraficoFinanceiroTipo = Lista(PgGraficoFinanceiro, "CbGraficoFinanceiroTipo", true);
        // CbGraficoTipoClick and RodaFinanceiro compare these texts letter by letter, accents
        // included. A changed caption here that isn't changed there leaves its chart without a
        // branch.
        CbGraficoFinanceiroTipo->addItems({QStringLiteral("Centro de Resultado x Receita total"),
                                           QStringLiteral("Comparativo Anual"),
                                           QStringLiteral("Comparativo de Saldo Líquido entre Empresas"),
                                           QStringLiteral("Distribuíção de Entradas"),
                                           QStringLiteral("Distribuíção de Saídas"),
                                           QStringLiteral("Multiplos Gráficos Lineares"),
                                           QStringLiteral("Previsão de Lucro"), QStringLiteral("Saldo Líquido"),
                                           QStringLiteral("Total de receitas e despesas diário")});
        LbEmpresaCpr = Rotulo(PgGraficoFinanceiro, "LbEmpresaCpr", QStringLiteral("Empresa Específica"));
        CbEmpresaCpr = Lista(PgGraficoFinanceiro, "CbEmpresaCpr", true);
        GrEmissao = Periodo(PgGraficoFinanceiro, "GrEmissao", QStringLiteral(" Período de Emissão "), InicioEmissao,
                            "InicioEmissao", FimEmissao, "FimEmissao");
        GrVencimento = Periodo(PgGraficoFinanceiro, "GrVencimento", QStringLiteral(" Período do Vencimento"),
                               InicioVencimento, "InicioVencimento", FimVencimento, "FimVencimento");
        GrPagamento = Periodo(PgGraficoFinanceiro, "GrPagamento", QStringLiteral(" Período do Pagamento "),
                              InicioPagamento, "InicioPagamento", FimPagamento, "FimPagamento");
        GraficoAlvo = new QGroupBox(QStringLiteral(" Alvo da Análise "), PgGraficoFinanceiro);
        GraficoAlvo->setObjectName(QStringLiteral("GraficoAlvo"));
        auto* alvo = new QGridLayout(GraficoAlvo);
        // The four targets share GraficoAlvo as parent, so checking one unchecks the others, even
        // those hidden for the current type.
        GrCustoPrincipal = Radio(GraficoAlvo, "GrCustoPrincipal", QStringLiteral("Todos os Centro de Resultado"), true);
        GrCustoSecundario = Radio(GraficoAlvo, "GrCustoSecundario", QStringLiteral("Todos os Plano de Contas"));
        UmCustoPrincipal = Radio(GraficoAlvo, "UmCustoPrincipal", QStringLiteral("Um Centro de Resultado Mês a Mês"));
        UmCustoSecundario = Radio(GraficoAlvo, "UmCustoSecundario", QStringLiteral("Um Plano de Contas Mês a Mês"));
        EdGraficoCentroResultado = new QLineEdit(GraficoAlvo);
        EdGraficoCentroResultado->setObjectName(QStringLiteral("EdGraficoCentroResultado"));
        EdGraficoPlanoConta = new QLineEdit(GraficoAlvo);
        EdGraficoPlanoConta->setObjectName(QStringLiteral("EdGraficoPlanoConta"));
        auto* pedacos = new QGroupBox(QStringLiteral(" Qtde Pedaços no Gráfico de Pizza "), GraficoAlvo);
        auto* lp = new QHBoxLayout(pedacos);
        // Passed to the distribution chart as typed, without being turned into a number in this
        // class.
        QtdePedacos = new QLineEdit(QStringLiteral("10"), pedacos);
        QtdePedacos->setObjectName(QStringLiteral("QtdePedacos"));
        lp->addWidget(QtdePedacos);
        alvo->addWidget(GrCustoPrincipal, 0, 0);
        alvo->addWidget(GrCustoSecundario, 1, 0);
        alvo->addWidget(UmCustoPrincipal, 2, 0);
        alvo->addWidget(EdGraficoCentroResultado, 2, 1);
        alvo->addWidget(UmCustoSecundario, 3, 0);
        alvo->addWidget(EdGraficoPlanoConta, 3, 1);
        alvo->addWidget(pedacos, 4, 0, 1, 2);
        GrGraficoFinanceiroModelo = new QGroupBox(QStringLiteral(" Modelo do gráfico "), PgGraficoFinanceiro);
        GrGraficoFinanceiroModelo->setObjectName(QStringLiteral("GrGraficoFinanceiroModelo"));
        auto* modelo = new QHBoxLayout(GrGraficoFinanceiroModelo);
        RdFinanceiroPizza = Radio(GrGraficoFinanceiroModelo, "RdFinanceiroPizza", QStringLiteral("Pizza"), true);
        RdFinanceiroBarra = Radio(GrGraficoFinanceiroModelo, "RdFinanceiroBarra", QStringLiteral("Barras"));
        RdFinanceiroLinear = Radio(GrGraficoFinanceiroModelo, "RdFinanceiroLinear", QStringLiteral("Linear"));
        for (QRadioButton* r : {RdFinanceiroPizza, RdFinanceiroBarra, RdFinanceiroLinear}) modelo->addWidget(r);
        // CbGraficoTipoClick shows this group for "Saldo Líquido" alone.
        GrGraficoFinanceiroModelo->hide();
        g->addWidget(CbGraficoFinanceiroTipo, 0, 0, 5, 1);
        g->addWidget(GrEmissao, 0, 1);
        g->addWidget(GrVencimento, 1, 1);
        g->addWidget(GrPagamento, 2, 1);
        g->addWidget(GraficoAlvo, 3, 1);
        g->addWidget(GrGraficoFinanceiroModelo, 4, 1);
        g->addWidget(LbEmpresaCpr, 0, 2);
        g->addWidget(CbEmpresaCpr, 1, 2, 4, 1);
        g->setColumnStretch(0, 2);
        g->setColumnStretch(2, 1);
    }
    PageGrafico->addTab(PgGraficoFinanceiro, QStringLiteral("Financeiro"));

    // ---- stock tab ----
    PgGraficoEstoque = new QWidget;
    PgGraficoEstoque->setObjectName(QStringLiteral("PgGraficoEstoque"));
    {
        auto* g = new QGridLayout(PgGraficoEstoque);
        CbGraficoEstoqueTipo = Lista(PgGraficoEstoque, "CbGraficoEstoqueTipo");
        CbGraficoEstoqueTipo->addItems(
            {QStringLiteral("Comparativo entre Entrada e Saída"), QStringLiteral("Comparativo entre mês a mês linear"),
             QStringLiteral("Faturamento"), QStringLiteral("Melhor Vendedor"),
             QStringLiteral("Midia de Indicação em função de negócio fechado"),
             QStringLiteral("Movimento no Ano por Mês"), QStringLiteral("Movimento por Dia"),
             QStringLiteral("Movimento por Mídia"), QStringLiteral("Venda / Pedido / O.S. por Atividade do Cliente"),
             QStringLiteral("Venda / Pedido / Ordem Serviço / Ordem Produção")});
        // The group is only a local because no handler hides it; the two edits are members and are
        // read by RodaEstoque.
        QGroupBox* periodo = Periodo(PgGraficoEstoque, "GrPeriodoEstoque", QStringLiteral(" Período do Gráfico "),
                                     InicioEstoque, "InicioEstoque", FimEstoque, "FimEstoque");
        LbEmpresaEstoque = Rotulo(PgGraficoEstoque, "LbEmpresaEstoque", QStringLiteral("Empresa Específica"));
        CbGraEstEmp = Lista(PgGraficoEstoque, "CbGraEstEmp", true);
        PnDadosEstoque = new QWidget(PgGraficoEstoque);
        PnDadosEstoque->setObjectName(QStringLiteral("PnDadosEstoque"));
        auto* dados = new QVBoxLayout(PnDadosEstoque);
        LbGraEstDados = Rotulo(PnDadosEstoque, "LbGraEstDados", QStringLiteral("Dados a Processar"));
        CbGraEstDados = Lista(PnDadosEstoque, "CbGraEstDados");
        dados->addWidget(LbGraEstDados);
        dados->addWidget(CbGraEstDados);
        // Being hidden also carries meaning: RodaEstoque asks for at least one tick only when this
        // panel isn't hidden.
        PnDadosEstoque->hide();
        GrGraficoEstoqueFoco = new QGroupBox(QStringLiteral(" Foco "), PgGraficoEstoque);
        GrGraficoEstoqueFoco->setObjectName(QStringLiteral("GrGraficoEstoqueFoco"));
        auto* foco = new QHBoxLayout(GrGraficoEstoqueFoco);
        CkGraficoEstoqueValor = Radio(GrGraficoEstoqueFoco, "CkGraficoEstoqueValor", QStringLiteral("Valor"), true);
        CkGraficoEstoqueQtde = Radio(GrGraficoEstoqueFoco, "CkGraficoEstoqueQtde", QStringLiteral("Quantidade"));
        foco->addWidget(CkGraficoEstoqueValor);
        foco->addWidget(CkGraficoEstoqueQtde);
        GrGraficoEstoqueFoco->hide();
        GrGraficoEstoqueModelo = new QGroupBox(QStringLiteral(" Modelo do gráfico "), PgGraficoEstoque);
        GrGraficoEstoqueModelo->setObjectName(QStringLiteral("GrGraficoEstoqueModelo"));
        auto* modelo = new QHBoxLayout(GrGraficoEstoqueModelo);
        GrGraficoEstoquePizza = Radio(GrGraficoEstoqueModelo, "GrGraficoEstoquePizza", QStringLiteral("Pizza"), true);
        GrGraficoEstoqueBarras = Radio(GrGraficoEstoqueModelo, "GrGraficoEstoqueBarras", QStringLiteral("Barras"));
        GrGraficoEstoqueLinear = Radio(GrGraficoEstoqueModelo, "GrGraficoEstoqueLinear", QStringLiteral("Linear"));
        for (QRadioButton* r : {GrGraficoEstoquePizza, GrGraficoEstoqueBarras, GrGraficoEstoqueLinear})
            modelo->addWidget(r);
        GrGraficoEstoqueModelo->hide();
        // The sellers' list is filled but its panel stays hidden.
        CbGraEstVendedor = Lista(PgGraficoEstoque, "CbGraEstVendedor");
        CbGraEstVendedor->hide();
        g->addWidget(CbGraficoEstoqueTipo, 0, 0, 5, 1);
        g->addWidget(periodo, 0, 1);
        g->addWidget(PnDadosEstoque, 1, 1);
        g->addWidget(GrGraficoEstoqueFoco, 2, 1);
        g->addWidget(GrGraficoEstoqueModelo, 3, 1);
        g->addWidget(LbEmpresaEstoque, 0, 2);
        g->addWidget(CbGraEstEmp, 1, 2, 4, 1);
        g->setColumnStretch(0, 2);
        g->setColumnStretch(2, 1);
    }
    PageGrafico->addTab(PgGraficoEstoque, QStringLiteral("Estoque"));

    // ---- indicators tab ----
    PgGraficoTobrix = new QWidget;
    PgGraficoTobrix->setObjectName(QStringLiteral("PgGraficoTobrix"));
    {
        auto* g = new QGridLayout(PgGraficoTobrix);
        CbGraTobrixTipo = Lista(PgGraficoTobrix, "CbGraTobrixTipo");
        CbGraTobrixTipo->addItem(QStringLiteral("Geração dos Indicadores"));
        CbGraTobrixOpcao = Lista(PgGraficoTobrix, "CbGraTobrixOpcao");
        auto* periodo = new QGroupBox(QStringLiteral(" Período a Analisar "), PgGraficoTobrix);
        auto* lp = new QHBoxLayout(periodo);
        GraTobrixDataInicio = new QLineEdit(periodo);
        GraTobrixDataInicio->setObjectName(QStringLiteral("GraTobrixDataInicio"));
        GraTobrixDataFim = new QLineEdit(periodo);
        GraTobrixDataFim->setObjectName(QStringLiteral("GraTobrixDataFim"));
        for (QLineEdit* e : {GraTobrixDataInicio, GraTobrixDataFim}) {
            // Date and time in one edit, unlike the other periods, so an empty one shows the
            // blanks of the time as well.
            e->setInputMask(QStringLiteral("99/99/9999 99:99"));
            lp->addWidget(e);
        }
        // Kept as a member because CbGraTobrixTipoClick hides and shows the whole group.
        PnTobrixPeriodo = periodo;
        // A caption above a list, the two shown and hidden together.
        const auto rotulada = [&](const QString& rotulo, QWidget* lista) {
            auto* painel = new QWidget(PgGraficoTobrix);
            auto* v = new QVBoxLayout(painel);
            v->setContentsMargins(0, 0, 0, 0);
            v->addWidget(new QLabel(rotulo, painel));
            // The layout moves the list under the panel. Hiding the panel then takes the list off
            // the screen, but lista->isHidden() stays false, and that is what empresas() looks at.
            v->addWidget(lista);
            return painel;
        };
        PnTobrixOpcao = rotulada(QStringLiteral("Opção"), CbGraTobrixOpcao);
        CkTobrixGraficoEmpresa = Lista(PgGraficoTobrix, "CkTobrixGraficoEmpresa");
        PnTobrixEmpresa = rotulada(QStringLiteral("Empresa Específica"), CkTobrixGraficoEmpresa);
        PnTobrixGraficoStatus = new QGroupBox(QStringLiteral("Status"), PgGraficoTobrix);
        PnTobrixGraficoStatus->setObjectName(QStringLiteral("PnTobrixGraficoStatus"));
        auto* ls = new QVBoxLayout(PnTobrixGraficoStatus);
        CkTobrixGraficoStatus = Lista(PnTobrixGraficoStatus, "CkTobrixGraficoStatus");
        LbxTobrixGraficoStatus = Lista(PnTobrixGraficoStatus, "LbxTobrixGraficoStatus");
        ls->addWidget(CkTobrixGraficoStatus);
        ls->addWidget(LbxTobrixGraficoStatus);
        PnTobrixGraficoModelo = new QGroupBox(QStringLiteral(" Modelo "), PgGraficoTobrix);
        PnTobrixGraficoModelo->setObjectName(QStringLiteral("PnTobrixGraficoModelo"));
        auto* lm = new QHBoxLayout(PnTobrixGraficoModelo);
        RdTobrixGraficoPizza = Radio(PnTobrixGraficoModelo, "RdTobrixGraficoPizza", QStringLiteral("Pizza"), true);
        RdTobrixGraficoBarra = Radio(PnTobrixGraficoModelo, "RdTobrixGraficoBarra", QStringLiteral("Barras"));
        RdTobrixGraficoLinear = Radio(PnTobrixGraficoModelo, "RdTobrixGraficoLinear", QStringLiteral("Linear"));
        for (QRadioButton* r : {RdTobrixGraficoPizza, RdTobrixGraficoBarra, RdTobrixGraficoLinear}) {
            lm->addWidget(r);
            // One handler serves the three models: it reads which button is checked. `clicked`
            // comes from the user, so setChecked() in the code doesn't start it.
            connect(r, &QRadioButton::clicked, this, &TFrmMenuGrafico::RdTobrixGraficoPizzaClick);
        }
        PnTobrixGraficoFoco = new QGroupBox(QStringLiteral(" Foco "), PgGraficoTobrix);
        PnTobrixGraficoFoco->setObjectName(QStringLiteral("PnTobrixGraficoFoco"));
        auto* lf = new QHBoxLayout(PnTobrixGraficoFoco);
        CkTobrixGraficoFocoValor = Radio(PnTobrixGraficoFoco, "CkTobrixGraficoFocoValor", QStringLiteral("Valor"), true);
        CkTobrixGraficoFocoQtde = Radio(PnTobrixGraficoFoco, "CkTobrixGraficoFocoQtde", QStringLiteral("Quantidade"));
        lf->addWidget(CkTobrixGraficoFocoValor);
        lf->addWidget(CkTobrixGraficoFocoQtde);
        g->addWidget(CbGraTobrixTipo, 0, 0, 5, 1);
        g->addWidget(PnTobrixOpcao, 0, 1);
        g->addWidget(periodo, 1, 1);
        g->addWidget(PnTobrixGraficoModelo, 2, 1);
        g->addWidget(PnTobrixGraficoFoco, 3, 1);
        g->addWidget(PnTobrixGraficoStatus, 4, 1);
        g->addWidget(PnTobrixEmpresa, 0, 2, 5, 1);
        connect(CbGraTobrixTipo, &QListWidget::currentRowChanged, this, &TFrmMenuGrafico::CbGraTobrixTipoClick);
        connect(CbGraTobrixOpcao, &QListWidget::currentRowChanged, this, &TFrmMenuGrafico::CbGraTobrixOpcaoClick);
        // Nothing is selected yet and no signal has been sent, so the handler is called by hand.
        // With no type chosen it hides all the panels.
        CbGraTobrixTipoClick();
    }
    // In other modules the page gets no tab but is still built and kept as a hidden child of the
    // window. Its member pointers stay valid for the handlers, and the page is destroyed with the
    // window.
    if (NomeModulo == Castellany) PageGrafico->addTab(PgGraficoTobrix, QStringLiteral("Tobrix"));
    else PgGraficoTobrix->setParent(this), PgGraficoTobrix->hide();

    // The law-office and union pages exist by name only: the opener hides them.
    PgParvim = new QWidget(this);
    PgParvim->setObjectName(QStringLiteral("PgParvim"));
    PgSindicato = new QWidget(this);
    PgSindicato->setObjectName(QStringLiteral("PgSindicato"));
    PgParvim->hide();
    PgSindicato->hide();

    connect(SigaRelatorio, &QPushButton::clicked, this, &TFrmMenuGrafico::SigaRelatorioClick);
    connect(Sair, &QPushButton::clicked, this, &TFrmMenuGrafico::SairClick);
    connect(MouseHelp, &QPushButton::clicked, this, [] { AbreAjudaMenuGrafico(QStringLiteral("COMOUSAR")); });
    connect(BtMestre, &QPushButton::clicked, this, &TFrmMenuGrafico::BtMestreClick);
    // The signal carries a row number, which the handlers ignore: they read the selected text
    // again.
    connect(CbGraficoFinanceiroTipo, &QListWidget::currentRowChanged, this, &TFrmMenuGrafico::CbGraficoTipoClick);
    connect(CbGraficoEstoqueTipo, &QListWidget::currentRowChanged, this, &TFrmMenuGrafico::CbGraficoEstoqueTipoClick);
    connect(PageGrafico, &QTabWidget::currentChanged, this, &TFrmMenuGrafico::PageGraficoChange);
    // textEdited reports typing, not setText() or clear(), so one edit emptying the other doesn't
    // start the other's handler.
    connect(EdGraficoCentroResultado, &QLineEdit::textEdited, this, &TFrmMenuGrafico::EdGraficoCentroResultadoChange);
    connect(EdGraficoPlanoConta, &QLineEdit::textEdited, this, &TFrmMenuGrafico::EdGraficoPlanoContaChange);
    // Labels have no click signal. The event filter catches the left button on these three and
    // turns it into ticking or unticking the list below each.
    for (QLabel* l : {LbEmpresaCpr, LbEmpresaEstoque, LbGraEstDados}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    EdGraficoCentroResultado->installEventFilter(this);
    InstalaConvencoesJanela(this);
    resize(1000, 560);
}

PeriodosGrafico TFrmMenuGrafico::periodos() const {
    // The texts fill the struct by position: start then end, for issue, due date and payment. A
    // new field in PeriodosGrafico has to be matched here in the same place.
    return {TextoData(InicioEmissao),    TextoData(FimEmissao),    TextoData(InicioVencimento),
            TextoData(FimVencimento), TextoData(InicioPagamento), TextoData(FimPagamento)};
}

EmpresasGrafico TFrmMenuGrafico::empresas(const QListWidget* lista) {
    EmpresasGrafico e;
    // isHidden() and not isVisible(): a list that is out of sight only because its tab or panel
    // isn't shown still counts as visible here.
    e.visivel = !lista->isHidden();
    for (int i = 0; i < lista->count(); ++i) {
        // `itens` and `marcados` run side by side. With company A ticked and B not, they hold {A,
        // B} and {true, false}, so the two have to grow together.
        e.itens << lista->item(i)->text();
        e.marcados << (lista->item(i)->checkState() == Qt::Checked);
    }
    return e;
}

ProgressoGrafico TFrmMenuGrafico::progresso() {
    ProgressoGrafico p;
    // The callbacks hold QPointers and no `this`. If the window is closed and destroyed during a
    // calculation, the pointers turn null and the calls do nothing.
    QPointer<QProgressBar> etapa = Etapa, barra = Progresso;
    p.etapaMaximo = [etapa](int m) { if (etapa) etapa->setMaximum(m); };
    p.progressoMaximo = [barra](int m) {
        if (barra) {
            // A bar whose minimum and maximum are both 0 shows a busy animation instead of
            // progress, so zero steps count as one. The value goes back to 0 because each maximum
            // starts a new stage.
            barra->setMaximum(std::max(m, 1));
            barra->setValue(0);
        }
    };
    // Held at the maximum, as QProgressBar ignores a value outside its range: at 5 of 5, one more
    // step gives min(6, 5) = 5. The other callbacks that move a bar do the same.
    p.etapaAvanca = [etapa] { if (etapa) etapa->setValue(std::min(etapa->value() + 1, etapa->maximum())); };
    p.etapaPosicao = [etapa](int v) { if (etapa) etapa->setValue(std::min(v, etapa->maximum())); };
    p.progressoAvanca = [barra] { if (barra) barra->setValue(std::min(barra->value() + 1, barra->maximum())); };
    p.zera = [etapa, barra] {
        if (etapa) etapa->setValue(0);
        if (barra) barra->setValue(0);
    };
    return p;
}

// ---- showing -------------------------------------------------------------------------------------------------

void TFrmMenuGrafico::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // The event comes again when the window is hidden and shown once more. Running FormShow a
    // second time would throw away the dates, ticks and type chosen so far.
    if (mostrado_) return;
    mostrado_ = true;
    FormShow();
}

void TFrmMenuGrafico::FormShow() {
    if (FormProceda) {
        // Filled in the table's order and sorted after: the filler ticks items by position.
        for (QListWidget* l : {CbEmpresaCpr, CbGraEstEmp}) {
            l->setSortingEnabled(false);
            PreencheCheckList(l, FormProceda->Tmp, TabelaTempEmpresaV, QStringLiteral("descricao"), QString(), true);
            // The tick is stored in the item, so sorting after the fill moves each tick along with
            // its company.
            l->setSortingEnabled(true);
            l->sortItems();
        }
    }
    // The list is sorted, so row 0 is "Centro de Resultado x Receita total", whatever the order in
    // which the constructor added the types.
    CbGraficoFinanceiroTipo->setCurrentRow(0);
    setWindowTitle(QStringLiteral("Geração de Gráficos "));
    SigaRelatorio->setEnabled(true);
    // The program's date comes first; the machine's clock is used only when that date isn't valid.
    const QDate hoje = DataHoje.isValid() ? DataHoje : QDate::currentDate();
    // Proposes the current month up to today: on 15/03/2024 the edits show 01/03/2024 and
    // 15/03/2024. The two fall in the same year, as "Faturamento" demands.
    InicioEstoque->setText(QStringLiteral("01/") + hoje.toString(QStringLiteral("MM/yyyy")));
    FimEstoque->setText(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    PageGrafico->setCurrentWidget(PgGraficoFinanceiro);
    // Called directly as well, because setCurrentRow sends no signal when row 0 was already the
    // current one.
    CbGraficoTipoClick();
    // The menu opens all the same: what failed has been told or logged.
    if (FormProceda) static_cast<void>(MontaEmpresasVisiveis());
}

// Puts the window back at rest before and after a run. Override cursors are stacked and a chart's
// run pushes one, so the loop at the end removes them until none is left, instead of taking away a
// single one.
void TFrmMenuGrafico::Reinicia() {
    setWindowTitle(QStringLiteral("Geração de Relatórios"));
    Etapa->setValue(0);
    Progresso->setValue(0);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void TFrmMenuGrafico::closeEvent(QCloseEvent* evento) {
    // The override cursor belongs to the application and would outlive this window, so it is
    // cleared before the window goes.
    Reinicia();
    QWidget::closeEvent(evento);
}

void TFrmMenuGrafico::SairClick() { close(); }

// An open lesson window comes to the front; otherwise the stock lessons play.
void TFrmMenuGrafico::BtMestreClick() {
    if (FormAbertoNome(QStringLiteral("Professor"), 0, true)) return;
    // Reached only when no lesson window is open; without the hook the button does nothing more.
    if (MostraProfessorGancho) MostraProfessorGancho(QStringLiteral("Estoque"), QStringLiteral("avi"), QString(), QString());
}

void TFrmMenuGrafico::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter moves to the next widget, as Tab does. Keys arrive here only when the focused child
    // didn't use them itself.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    if (evento->key() == Qt::Key_F1) {
        AbreAjudaMenuGrafico(QStringLiteral("COMOUSAR"));
        return;
    }
    QWidget::keyPressEvent(evento);
}

bool TFrmMenuGrafico::eventFilter(QObject* objeto, QEvent* evento) {
    // The right button over a label asks for its help; only the left one ticks.
    if (evento->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        // Each label works on the list it captions. A label added to the constructor's loop needs
        // its own case here.
        if (objeto == LbEmpresaCpr) ImEmpresaEstoqueClick(CbEmpresaCpr);
        else if (objeto == LbEmpresaEstoque) ImEmpresaEstoqueClick(CbGraEstEmp);
        else if (objeto == LbGraEstDados) ImEmpresaEstoqueClick(CbGraEstDados);
    } else if (evento->type() == QEvent::FocusIn && objeto == EdGraficoCentroResultado) {
        // The lower left corner of the edit in screen coordinates, so that the search list opens
        // right under it and with its width.
        const QPoint canto = EdGraficoCentroResultado->mapToGlobal(QPoint(0, EdGraficoCentroResultado->height()));
        PesquisaCombo(QStringLiteral("ccustop"), QStringLiteral("rede"), QStringLiteral("descricao"), QString(),
                      EdGraficoCentroResultado->width(), canto.x(), canto.y(), 200, EdGraficoCentroResultado);
    }
    // The event is passed on after the extra work, so the edit still receives its focus and the
    // label its click.
    return QWidget::eventFilter(objeto, evento);
}

void TFrmMenuGrafico::ImEmpresaEstoqueClick(QListWidget* lista) {
    // The state is remembered in a property of the list, not read from the ticks. The property is
    // unset at first and reads as false, so the first click unticks all the items, the second
    // ticks them, and so on.
    const bool desmarcar = !lista->property("desmarcado").toBool();
    lista->setProperty("desmarcado", desmarcar);
    for (int i = 0; i < lista->count(); ++i) lista->item(i)->setCheckState(desmarcar ? Qt::Unchecked : Qt::Checked);
}

void TFrmMenuGrafico::EdGraficoCentroResultadoChange() {
    // A centre and an account are alternatives, so typing in one empties the other. The flag keeps
    // the two handlers from answering each other should clear() ever reach the other one.
    if (trocandoAlvo_) return;
    trocandoAlvo_ = true;
    EdGraficoPlanoConta->clear();
    trocandoAlvo_ = false;
}

void TFrmMenuGrafico::EdGraficoPlanoContaChange() {
    // Mirror of EdGraficoCentroResultadoChange, sharing its flag: whichever handler starts first
    // does the clearing and the other returns at once.
    if (trocandoAlvo_) return;
    trocandoAlvo_ = true;
    EdGraficoCentroResultado->clear();
    trocandoAlvo_ = false;
}

void TFrmMenuGrafico::PageGraficoChange() {
    // Selects the first type only when there is none, so coming back to the tab keeps the user's
    // choice. The selection starts CbGraTobrixTipoClick, which shows the panels.
    if (PageGrafico->currentWidget() == PgGraficoTobrix && !CbGraTobrixTipo->currentItem())
        CbGraTobrixTipo->setCurrentRow(0);
    // The sellers are read on the first visit to the tab instead of when the window opens. A list
    // that came out empty is tried again on the next visit.
    if (PageGrafico->currentWidget() == PgGraficoEstoque && CbGraEstVendedor->count() == 0 && FormProceda)
        PreencheCheckList(CbGraEstVendedor, FormProceda->ZelvarRede, QStringLiteral("vendedor"), QStringLiteral("Nome"),
                          QString(), false);
}

void TFrmMenuGrafico::CbGraficoTipoClick() {
    const QString tipo = Selecionado(CbGraficoFinanceiroTipo);
    // Everything is first set to a common state, and each branch below changes only what its type
    // needs. Without this the hidden groups of the previous type would stay hidden.
    GrGraficoFinanceiroModelo->hide();
    for (QGroupBox* g : {GrEmissao, GrVencimento, GrPagamento}) g->show();
    GrCustoPrincipal->hide();
    GrCustoSecundario->hide();
    GraficoAlvo->show();
    for (QWidget* w : std::initializer_list<QWidget*>{UmCustoPrincipal, UmCustoSecundario, EdGraficoCentroResultado,
                                                      EdGraficoPlanoConta})
        w->show();
    if (tipo == u"Centro de Resultado x Receita total") {
        // This chart compares a single centre or account, so one of the "Um ..." choices has to be
        // checked; an "all" choice left from another type would be hidden but still active.
        UmCustoPrincipal->setChecked(true);
    } else if (tipo.startsWith(QStringLiteral("Distribuíção"))) {
        // Distributions may cover all the centres or all the accounts, so these two join the
        // single choices already on show.
        GrCustoPrincipal->show();
        GrCustoSecundario->show();
    } else if (tipo == u"Saldo Líquido") {
        GrGraficoFinanceiroModelo->show();
        // There is no pie for the balance. Bars are checked because the hidden pie would otherwise
        // remain the chosen model, as it is by default; choosing this type again goes back to
        // bars.
        RdFinanceiroPizza->hide();
        RdFinanceiroBarra->setChecked(true);
        GraficoAlvo->hide();
    } else if (tipo == u"Comparativo de Saldo Líquido entre Empresas" || tipo == u"Comparativo Anual") {
        GraficoAlvo->hide();
    } else if (tipo == u"Previsão de Lucro") {
        GraficoAlvo->hide();
        // Of the three periods, the forecast leaves only the due date on the screen.
        GrEmissao->hide();
        GrPagamento->hide();
    } else if (tipo == u"Multiplos Gráficos Lineares") {
        GrCustoPrincipal->show();
        GrCustoSecundario->show();
        // A single account isn't offered here: the run has modes for one centre, all centres and
        // all accounts.
        UmCustoSecundario->hide();
        EdGraficoPlanoConta->hide();
    } else if (tipo == u"Total de receitas e despesas diário") {
        GraficoAlvo->hide();
    }
}

void TFrmMenuGrafico::CbGraficoEstoqueTipoClick() {
    const QString tipo = Selecionado(CbGraficoEstoqueTipo);
    // Hidden first and shown again by the branch that needs them; a type without a branch keeps
    // only the period and the companies.
    for (QWidget* w : std::initializer_list<QWidget*>{GrGraficoEstoqueFoco, GrGraficoEstoqueModelo, PnDadosEstoque})
        w->hide();
    if (tipo == u"Faturamento") {
        // The kinds offered depend on the module and start ticked, so the chart can be run at
        // once. RodaEstoque hands the ticked texts to TiposFaturamento with the same test of the
        // module, so the two have to agree.
        Marcavel(CbGraEstDados,
                 NomeModulo == Castellany
                     ? QStringList{QStringLiteral("Venda"), QStringLiteral("Adesão"), QStringLiteral("Desenvolvimento")}
                     : QStringList{QStringLiteral("Venda"), QStringLiteral("Ordem de serviço"), QStringLiteral("Pedido"),
                                   QStringLiteral("Consignação")},
                 true);
        PnDadosEstoque->show();
    } else if (tipo == u"Melhor Vendedor") {
        // These start unticked: the user has to choose one or both, and RodaEstoque refuses to run
        // without a tick.
        Marcavel(CbGraEstDados, {QStringLiteral("Vendedor no total"), QStringLiteral("Vendedor no produto")}, false);
        PnDadosEstoque->show();
    } else if (tipo == u"Midia de Indicação em função de negócio fechado") {
        GrGraficoEstoqueModelo->show();
        GrGraficoEstoqueFoco->show();
    }
}

// ---- running ----------------------------------------------------------------------------------------------------

void TFrmMenuGrafico::CbGraTobrixTipoClick() {
    // The same pattern as on the other tabs: hide everything, then show what the type uses. With
    // no type selected the method ends here with all the panels hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{PnTobrixGraficoStatus, PnTobrixGraficoModelo, PnTobrixGraficoFoco,
                                                      PnTobrixPeriodo, PnTobrixOpcao, PnTobrixEmpresa})
        w->hide();
    if (Selecionado(CbGraTobrixTipo) != u"Geração dos Indicadores") return;
    PnTobrixPeriodo->show();
    PnTobrixEmpresa->show();
    {
        // clear() and setCurrentRow() would each start CbGraTobrixOpcaoClick while the list is
        // still changing. The signals are held until the end of this block, and the handler is
        // then called once, below.
        const QSignalBlocker calado(CbGraTobrixOpcao);
        CbGraTobrixOpcao->clear();
        CbGraTobrixOpcao->addItem(QStringLiteral("Contratos"));
        CbGraTobrixOpcao->setCurrentRow(0);
    }
    PnTobrixOpcao->show();
    CbGraTobrixOpcaoClick();
}

void TFrmMenuGrafico::CbGraTobrixOpcaoClick() {
    if (Selecionado(CbGraTobrixOpcao) != u"Contratos") return;
    PnTobrixGraficoModelo->show();
    PnTobrixGraficoFoco->show();
    // Brings the status panel into line with the model that is checked at this moment.
    RdTobrixGraficoPizzaClick();
}

// The statuses to compare are the customer types; a pie compares them all,
// bars tick the ones wanted, lines list them.
void TFrmMenuGrafico::RdTobrixGraficoPizzaClick() {
    // Without the model group on show there is no model to follow.
    if (PnTobrixGraficoModelo->isHidden()) return;
    // Both lists are filled from the customer types on each call, before it is known which one
    // will be shown.
    if (FormProceda) {
        PreencheCheckList(CkTobrixGraficoStatus, FormProceda->ZelvarRede, QStringLiteral("tipocli"), QStringLiteral("tipo"), QString(),
                          false);
        PreencheListaTabela(LbxTobrixGraficoStatus, FormProceda->ZelvarRede, QStringLiteral("tipocli"), false, QStringLiteral("tipo"));
    }
    CkTobrixGraficoStatus->hide();
    LbxTobrixGraficoStatus->hide();
    // A pie takes all the statuses, so the whole panel goes away and there is nothing to choose.
    if (RdTobrixGraficoPizza->isChecked()) {
        PnTobrixGraficoStatus->hide();
        return;
    }
    // The panel first, then just one of its lists: the one with check boxes for bars, the plain
    // one for lines.
    PnTobrixGraficoStatus->show();
    (RdTobrixGraficoBarra->isChecked() ? CkTobrixGraficoStatus : LbxTobrixGraficoStatus)->show();
}

void TFrmMenuGrafico::SigaRelatorioClick() {
    // Starts each run with empty bars and a normal cursor, whatever the last one left behind.
    Reinicia();
    // Refusals deep inside a run come up as AbortoSilencioso, after their message was shown, so
    // nothing more is told here. Other exceptions pass through.
    try {
        if (PageGrafico->currentWidget() == PgGraficoFinanceiro) RodaFinanceiro();
        else if (PageGrafico->currentWidget() == PgGraficoEstoque) RodaEstoque();
        else if (PageGrafico->currentWidget() == PgGraficoTobrix) RodaIndicadores();
    } catch (const AbortoSilencioso&) {
        // A refused input ended the run at its message.
    }
    // Reached after a finished run and after a refused one, so the hourglass set by a chart
    // doesn't stay.
    Reinicia();
}

// Called right after a form is created and before its calculation, so ultimoGrafico already points
// to the form while it is being filled.
void TFrmMenuGrafico::Dispara(TFormGrafico* grafico) { ultimoGrafico = grafico; }

void TFrmMenuGrafico::RodaFinanceiro() {
    const PeriodosGrafico p = periodos();
    // One start date in any of the three periods is enough; the end dates are checked further
    // down.
    if (!PeriodoPresente(p.inicioEmissao) && !PeriodoPresente(p.inicioVencimento) &&
        !PeriodoPresente(p.inicioPagamento)) {
        Mensagem(UsuarioLogado + QStringLiteral(" é necessário definir um dos períodos primeiro !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, InicioEmissao);
        return;
    }
    // The first two members are references into `p`, so `p` has to outlive the array; a call to
    // periodos() in its place would leave them dangling.
    const struct {
        const QString& inicio;
        const QString& fim;
        QLineEdit* ei;
        QLineEdit* ef;
        const char* rotuloInicio;
        const char* rotuloFim;
    } verificacoes[] = {
        {p.inicioEmissao, p.fimEmissao, InicioEmissao, FimEmissao, "a data de Emissão Início", "a data de Emissão Fim"},
        {p.inicioVencimento, p.fimVencimento, InicioVencimento, FimVencimento, "a data do Vencimento Início",
         "a data do Vencimento Fim"},
        {p.inicioPagamento, p.fimPagamento, InicioPagamento, FimPagamento, "a data do Pagamento Início",
         "a data do Pagamento Fim"},
    };
    for (const auto& v : verificacoes) {
        // An empty edit shows "  /  /    ", which trimmed() turns into "/  /". A period blank on
        // both sides is left out; when only one side is filled, both are checked.
        if (v.inicio.trimmed() == u"/  /" && v.fim.trimmed() == u"/  /") continue;
        // The result isn't tested: a refused date leaves this method as an exception that
        // SigaRelatorioClick catches.
        ValidaData(v.inicio, QString::fromUtf8(v.rotuloInicio), v.ei);
        ValidaData(v.fim, QString::fromUtf8(v.rotuloFim), v.ef);
    }
    const QString tipo = Selecionado(CbGraficoFinanceiroTipo);
    const EmpresasGrafico empresasCpr = empresas(CbEmpresaCpr);
    if (tipo == u"Centro de Resultado x Receita total") {
        auto* g = new TGraficoCentroResultadoReceitaTotal;
        Dispara(g);
        try {
            g->GeraGraficoCentroResultadoReceitaTotal(p, empresasCpr, EdGraficoCentroResultado->text(),
                                                      EdGraficoPlanoConta->text(), progresso(), EdGraficoCentroResultado);
        } catch (const AbortoSilencioso&) {
            // Refused before anything was computed: no window.
            delete g;
            // Thrown on so that SigaRelatorioClick ends the run as it does for other refusals;
            // only the deletion is special to this chart.
            throw;
        }
    } else if (tipo == u"Total de receitas e despesas diário") {
        // This form takes no companies and creates no work table, as its calculation writes to a
        // fixed one.
        auto* g = new TGraficoReceitaDiaria;
        Dispara(g);
        g->CalculaReceitaDiaria(p, progresso());
    } else if (tipo == u"Saldo Líquido") {
        // Rights are checked before the form is created, so a refusal leaves nothing to free. The
        // other charts that need a right follow the same order.
        if (!TemDireito(QStringLiteral("grafinsaldoliquido"), true)) return;
        auto* g = new TGraficoCalculaSaldoLiquido;
        Dispara(g);
        // The pie is hidden for this type, so a model that isn't bars is the linear one.
        g->CalculaSaldoLiquido(p, progresso(), empresasCpr,
                               RdFinanceiroBarra->isChecked() ? QStringLiteral("barra") : QStringLiteral("linear"));
    } else if (tipo == u"Comparativo Anual") {
        if (!TemDireito(QStringLiteral("grafincomparativoanual"), true)) return;
        auto* g = new TGraficoAnual;
        Dispara(g);
        g->GerarGraficoAnual(p, progresso(), empresasCpr);
    } else if (tipo == u"Comparativo de Saldo Líquido entre Empresas") {
        if (!TemDireito(QStringLiteral("grafincomparativosaldo"), true)) return;
        auto* g = new TGraficoCalculaSaldoLiquidoEmp;
        Dispara(g);
        g->CalculaSaldoLiquidoEmp(p, progresso(), empresasCpr);
    } else if (tipo == u"Previsão de Lucro") {
        if (!TemDireito(QStringLiteral("grafinprevisaolucro"), true)) return;
        auto* g = new TGraficoPrevisaoLucro;
        Dispara(g);
        g->CalculaPrevisao(p, progresso(), empresasCpr);
    } else if (tipo.startsWith(QStringLiteral("Distribuíção")) &&
               (GrCustoPrincipal->isChecked() || GrCustoSecundario->isChecked())) {
        // This branch covers the "all centres" and "all accounts" targets. A distribution by a
        // single centre or account falls through to the last branch of the chain.
        const bool saidas = tipo == u"Distribuíção de Saídas";
        // Entries and exits have separate rights, so a user may be allowed one and refused the
        // other.
        if (!TemDireito(saidas ? QStringLiteral("grafindistribuicaosaida") : QStringLiteral("grafindistribuicaoentrada"),
                        true))
            return;
        auto* g = new TGraficoDespesaGlobal;
        Dispara(g);
        EntradaDistribuicao e;
        e.saidas = saidas;
        // The outer condition guarantees that one of the two "all" buttons is checked, so false
        // here means all the accounts.
        e.porCentro = GrCustoPrincipal->isChecked();
        e.periodos = p;
        e.empresas = empresasCpr;
        e.qtdePedacos = QtdePedacos->text();
        g->CalculoDespesa(e, progresso());
    } else if (tipo == u"Multiplos Gráficos Lineares") {
        // The radio buttons exclude one another, so the order of the tests doesn't matter; the
        // mode is empty when none of these three is checked.
        const QString modo = UmCustoPrincipal->isChecked()    ? MultiploUm
                             : GrCustoSecundario->isChecked() ? MultiploSecundarios
                             : GrCustoPrincipal->isChecked()  ? MultiploPrincipais
                                                              : QString();
        // Held by unique_ptr while the report is put together, so the early return below frees the
        // form. It is released only when the viewer takes over.
        auto f = std::make_unique<TMultiploGrafico>();
        // A failed statement was told by its executor: no report of half the figures.
        if (!f->MontaGraficosMultiplos(f->RLReport1, f->ZQuery1, f->ZQuery2, f->ZQuery3,
                                       EdGraficoCentroResultado->text(), DataSqlSemAspas(p.inicioPagamento),
                                       DataSqlSemAspas(p.fimPagamento), modo, progresso()))
            return;
        // The viewer takes the form over and frees it when it closes.
        TMultiploGrafico* form = f.release();
        VisualizarRelatorioFortes(form, form->RLReport1, QStringLiteral("N"), true, QString(), 1, QStringLiteral("N"),
                                  QString());
    } else if (tipo.startsWith(QStringLiteral("Distribuíção"))) {
        // Reached when a distribution is asked for a single target. The message names what is
        // missing and passes the edit to fill in.
        if (UmCustoPrincipal->isChecked() && EdGraficoCentroResultado->text().isEmpty())
            Mensagem(UsuarioLogado + QStringLiteral(" Defina primeiro qual o centro de resultado a Analisar !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, EdGraficoCentroResultado);
        if (UmCustoSecundario->isChecked() && EdGraficoPlanoConta->text().isEmpty())
            Mensagem(UsuarioLogado + QStringLiteral(" Defina primeiro qual o plano de contas a Analisar !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, EdGraficoPlanoConta);
    }
}

void TFrmMenuGrafico::RodaEstoque() {
    const QString inicio = TextoData(InicioEstoque), fim = TextoData(FimEstoque);
    // Both dates are required on this tab, so there is no exception for blank ones as there is for
    // the financial periods.
    ValidaData(inicio, QStringLiteral("a data Início"), InicioEstoque);
    ValidaData(fim, QStringLiteral("a data Fim"), FimEstoque);
    // The panel is shown just for the types that need ticks, so a hidden panel means there is
    // nothing to ask for, whatever ticks its list still holds.
    if (!PnDadosEstoque->isHidden() && Marcados(CbGraEstDados).isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(" é necessário definir os dados a processar !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, CbGraEstDados);
        return;
    }
    const QString tipo = Selecionado(CbGraficoEstoqueTipo);
    if (tipo == u"Faturamento") {
        if (!TemDireito(QStringLiteral("grafincomparativoanual"), true)) return;
        // Characters 6 to 9 of "15/03/2024" are "2024". Both dates have to be in the same year, as
        // the chart sets one year against the year before.
        if (inicio.mid(6, 4) != fim.mid(6, 4)) {
            Mensagem(UsuarioLogado + QStringLiteral(" este gráfico deve ser gerado dentro do mesmo ano !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, InicioEstoque);
            return;
        }
        auto* g = new TGraficoFaturamento;
        Dispara(g);
        // The ticked captions are turned into the types to count. The second argument says which
        // of the two sets of captions CbGraficoEstoqueTipoClick had offered.
        g->GerarGrafico(inicio, fim, TiposFaturamento(Marcados(CbGraEstDados), NomeModulo == Castellany),
                        empresas(CbGraEstEmp), progresso());
    } else if (tipo == u"Melhor Vendedor") {
        if (!TemDireito(QStringLiteral("graestmelhorvendedor"), true)) return;
        const QStringList marcados = Marcados(CbGraEstDados);
        // The list holds just these two captions for this type, and an empty choice was refused
        // above. Both ticked give "ambos", only the first gives "total", and what remains has to
        // be "produto".
        const bool total = marcados.contains(QStringLiteral("Vendedor no total"));
        const bool produto = marcados.contains(QStringLiteral("Vendedor no produto"));
        auto* g = new TGraficoMelhorVendedor;
        Dispara(g);
        g->Gerar(inicio, fim, empresas(CbGraEstEmp), progresso(),
                 total && produto ? QStringLiteral("ambos") : total ? QStringLiteral("total") : QStringLiteral("produto"));
    } else if (tipo == u"Midia de Indicação em função de negócio fechado") {
        auto* g = new TGraficoMidiaIndicacao;
        Dispara(g);
        // Bars and lines are tested by name and the pie is what remains, the same default that the
        // constructor checks.
        const QString modelo = GrGraficoEstoqueBarras->isChecked()   ? QStringLiteral("Barra")
                               : GrGraficoEstoqueLinear->isChecked() ? QStringLiteral("Linear")
                                                                     : QStringLiteral("Pizza");
        // No business: the chart was told and its table dropped; no window.
        if (!g->GeraGraficoMidia(inicio, fim,
                                 CkGraficoEstoqueValor->isChecked() ? QStringLiteral("valor") : QStringLiteral("qtde"),
                                 modelo, tipo, empresas(CbGraEstEmp), progresso()))
            delete g;
    }
}

void TFrmMenuGrafico::RodaIndicadores() {
    const QString inicio = GraTobrixDataInicio->displayText(), fim = GraTobrixDataFim->displayText();
    // Tested before ValidaData so that a missing date gets its own message; each refusal passes
    // the edit concerned. Both dates are required here, and the start is asked for first.
    if (!PeriodoPresente(inicio)) {
        Mensagem(UsuarioLogado + QStringLiteral(" é necessário definir a data início !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, 0, 0, 0, GraTobrixDataInicio);
        return;
    }
    if (!PeriodoPresente(fim)) {
        Mensagem(UsuarioLogado + QStringLiteral(" é necessário definir a data fim !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, 0, 0, 0, GraTobrixDataFim);
        return;
    }
    // These texts carry the time too, as in "15/03/2024 08:30", and go to the chart in that form.
    ValidaData(inicio, QStringLiteral("a data Início"), GraTobrixDataInicio);
    ValidaData(fim, QStringLiteral("a data Fim"), GraTobrixDataFim);
    auto* g = new TGraficoAnaliseContrato;
    Dispara(g);
    // empresas() serves for the statuses as well, since it reads any list with ticks. Its
    // `visivel` tells the chart whether the ticks count: the list with check boxes is on show for
    // bars and hidden for pie and lines.
    g->GeraAnaliseContrato(QStringLiteral("teste"),
                           CkTobrixGraficoFocoValor->isChecked() ? QStringLiteral("valor") : QStringLiteral("qtde"),
                           RdTobrixGraficoBarra->isChecked()    ? QStringLiteral("Barra")
                           : RdTobrixGraficoLinear->isChecked() ? QStringLiteral("Linear")
                                                                : QStringLiteral("Pizza"),
                           inicio, fim, QStringLiteral("????"), empresas(CkTobrixGraficoStatus),
                           empresas(CkTobrixGraficoEmpresa));
}

void RegistraTelasGraficos() {
    // Registers how to create the window by its class name, so an opener needs no knowledge of
    // this class. Each call gives a new window, which deletes itself when closed.
    RegistraFormulario(QStringLiteral("TFrmMenuGrafico"), [] { return new TFrmMenuGrafico; });
}
