/*
 * Builds the payment window in code and passes each user action on to regras_, which holds the
 * document, the entry rows and the decisions. Prepara loads a document into regras_ first, then
 * fills the lists, tabs and edits from it; PagamentoMostrar does the same and runs the window
 * modally. The two distribution commands copy the edits into regras_.campos with leCampos and then
 * run the rule through executa, which ends a refusal quietly and writes the fields back with
 * mostraCampos. The grid works straight on regras_.PagarTmp, so its rows need no such copying.
 */
#include "movement/telas/PagamentoVenda.h"

#include "common/telas/Calculadora.h"
#include "core/Servicos.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Cores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The grid's columns in the order the user works them, and their titles.
struct ColunaGrade {
    const char* campo;
    const char* titulo;
};
// F3 in the grid steps from one entry to the next by its index here, so changing this order
// changes both the layout and the path of the search key.
const ColunaGrade kColunas[] = {
    {"cliente", "Cliente / Fornecedor [ F3 ]"},
    {"datavencimento", "Vencimento"},
    {"valorprevisto", "Valor R$"},
    {"datapagamento", "Pagamento"},
    {"valorreal", "R$ Valor"},
    {"formapagamento", "Forma Pagamento [ F3 ]"},
    {"conciliado", "Conc"},
    {"clienteconta", "Conta Corrente [ F3 ]"},
    {"numerodocumento", "Chq / Banco / Agência / Cartão"},
    {"custoprincipal", "Centro Resultado [F3]"},
    {"custosecundario", "Plano de Contas [F3]"},
};

// The width is only an upper limit, so a layout may still make the edit narrower. The parent owns
// it.
QLineEdit* Edit(QWidget* pai, int largura = 90) {
    auto* e = new QLineEdit(pai);
    e->setMaximumWidth(largura);
    return e;
}
// Editable, so that setCurrentText can show a value that is not in the list; a fixed list would
// ignore such a text.
QComboBox* Combo(QWidget* pai) {
    auto* c = new QComboBox(pai);
    c->setEditable(true);
    c->setMinimumWidth(150);
    return c;
}

// Replaces the choices of a drop-down and keeps what it shows (a default that
// is not among them stays typed).
void Itens(QComboBox* c, const QStringList& itens) {
    // Clearing and refilling change the current text more than once. Unblocked, CbPrincipal would
    // pass those passing values on to ListaSecundario.
    const QSignalBlocker b(c);
    // Has to be read before clear(), which also empties the edit part of an editable combo.
    const QString texto = c->currentText();
    c->clear();
    c->addItems(itens);
    // Adding items to an empty combo selects the first one, so without this line a default such as
    // the document's own centre would be replaced by the first choice.
    c->setCurrentText(texto);
}

}  // namespace

TPagamentoVenda::TPagamentoVenda(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("PagamentoVenda"));
    // Closing destroys the object, so it has to be created with new, as the factory in
    // RegistraTelasPagamento does.
    setAttribute(Qt::WA_DeleteOnClose);
    monta();
    // The rules know controls by name only through this callback; the names it resolves are those
    // monta puts into controles_.
    regras_.controle = [this](const QString& nome) { return controle(nome); };
}

TPagamentoVenda::~TPagamentoVenda() = default;

// Runs once, from the constructor, before any document is known. It creates the controls, connects
// them and fills controles_; whatever depends on the document is set later by Prepara.
void TPagamentoVenda::monta() {
    auto* raiz = new QVBoxLayout(this);

    // Top: the document's values and the defaults of the rows.
    auto* topo = new QGridLayout;
    ValorTotal = new QLabel(this);
    ValorTotal->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt; color: navy"));
    DataEmissao = Edit(this);
    DbDesconto = Edit(this);
    DescontoPercentual = Edit(this, 60);
    EdMelhorDia = Edit(this, 40);
    auto* rotuloMelhorDia = new QLabel(QStringLiteral("Melhor Dia"), this);
    topo->addWidget(new QLabel(QStringLiteral("Valor Total R$"), this), 0, 0);
    topo->addWidget(ValorTotal, 1, 0);
    topo->addWidget(new QLabel(QStringLiteral("Data Emissão"), this), 0, 1);
    topo->addWidget(DataEmissao, 1, 1);
    topo->addWidget(new QLabel(QStringLiteral("Desconto em R$"), this), 0, 2);
    topo->addWidget(DbDesconto, 1, 2);
    topo->addWidget(new QLabel(QStringLiteral("Desconto em %"), this), 0, 3);
    topo->addWidget(DescontoPercentual, 1, 3);
    topo->addWidget(rotuloMelhorDia, 0, 4);
    topo->addWidget(EdMelhorDia, 1, 4);
    // The label is a local of this method, so the edit carries a pointer to it as a property.
    // Prepara uses that to show or hide the two together.
    EdMelhorDia->setProperty("rotulo", QVariant::fromValue<QObject*>(rotuloMelhorDia));
    CbPrincipal = Combo(this);
    CbSecundario = Combo(this);
    CbConta = Combo(this);
    topo->addWidget(new QLabel(QStringLiteral("Centro de Resultado"), this), 2, 0);
    topo->addWidget(CbPrincipal, 3, 0);
    topo->addWidget(new QLabel(QStringLiteral("Plano de Contas"), this), 2, 1, 1, 2);
    topo->addWidget(CbSecundario, 3, 1, 1, 2);
    topo->addWidget(new QLabel(QStringLiteral("Conta Corrente"), this), 2, 3, 1, 2);
    topo->addWidget(CbConta, 3, 3, 1, 2);
    raiz->addLayout(topo);

    // The tabs.
    TSForma = new QTabWidget(this);
    {
        auto* pg = new QWidget;
        auto* f = new QFormLayout(pg);
        CbForma = Combo(pg);
        ChequeBanco = Edit(pg, 250);
        f->addRow(QStringLiteral("Forma de Pagamento"), CbForma);
        f->addRow(QStringLiteral("No. Cheque / Nome Banco "), ChequeBanco);
        TSForma->addTab(pg, QStringLiteral("F2 - A Vista"));
    }
    {
        auto* pg = new QWidget;
        auto* g = new QGridLayout(pg);
        auto* entrada = new QGroupBox(QStringLiteral("Entrada"), pg);
        auto* fe = new QFormLayout(entrada);
        DataEntrada = Edit(entrada);
        Entrada = Edit(entrada);
        CbFormaEntrada = Combo(entrada);
        fe->addRow(QStringLiteral("Data"), DataEntrada);
        fe->addRow(QStringLiteral("Valor R$"), Entrada);
        fe->addRow(QStringLiteral("Forma"), CbFormaEntrada);
        g->addWidget(entrada, 0, 0, 2, 1);
        auto* dias = new QGroupBox(QStringLiteral("Dias"), pg);
        auto* gd = new QGridLayout(dias);
        // Seven boxes, P[0] under the label P1 up to P[6] under P7. leCampos and mostraCampos loop
        // over the same seven, so the three bounds and the array size change together.
        for (int i = 0; i < 7; ++i) {
            P[i] = Edit(dias, 45);
            gd->addWidget(new QLabel(QStringLiteral("P%1").arg(i + 1), dias), 0, i);
            gd->addWidget(P[i], 1, i);
        }
        g->addWidget(dias, 0, 1, 1, 2);
        auto* plano = new QFormLayout;
        DataContagem = Edit(pg);
        EdFrequencia = Edit(pg, 50);
        EdQtdeParcelas = Edit(pg, 50);
        IncrementarMes = new QCheckBox(QStringLiteral("Incrementar Mês"), pg);
        juros = Edit(pg, 60);
        juros->setToolTip(QStringLiteral("Acrescentar este % em Cada Parcela"));
        CbFormaParcela = Combo(pg);
        plano->addRow(QStringLiteral("Data inicial contagem"), DataContagem);
        plano->addRow(QStringLiteral("Frequência"), EdFrequencia);
        plano->addRow(QStringLiteral("Qtde parcelas"), EdQtdeParcelas);
        plano->addRow(QString(), IncrementarMes);
        g->addLayout(plano, 1, 1);
        auto* plano2 = new QFormLayout;
        plano2->addRow(QStringLiteral("% Juros nas Parcelas"), juros);
        plano2->addRow(QStringLiteral("Forma de pag parcelas"), CbFormaParcela);
        g->addLayout(plano2, 1, 2);
        // A ticked box hides the frequency edit, also when mostraCampos ticks it. The hidden edit
        // keeps its text, and leCampos still copies it.
        connect(IncrementarMes, &QCheckBox::toggled, EdFrequencia, &QWidget::setHidden);
        TSForma->addTab(pg, QStringLiteral("F3 - A Prazo"));
    }
    {
        auto* pg = new QWidget;
        auto* g = new QGridLayout(pg);
        auto* fc = new QFormLayout;
        NomeCartaoPre = Combo(pg);
        NumeroCartaoPre = Edit(pg, 200);
        DataContagemCartao = Edit(pg);
        fc->addRow(QStringLiteral("Nome do Cartão"), NomeCartaoPre);
        fc->addRow(QStringLiteral("No. Cartão / Validade"), NumeroCartaoPre);
        fc->addRow(QStringLiteral("Data Inicial da Contagem"), DataContagemCartao);
        g->addLayout(fc, 0, 0);
        auto* dias = new QGroupBox(QStringLiteral("Dias"), pg);
        auto* gd = new QGridLayout(dias);
        // One box fewer than on the other tab: CartaoP[0] is P1 and CartaoP[5] is P6, again with
        // matching loops in leCampos and mostraCampos.
        for (int i = 0; i < 6; ++i) {
            CartaoP[i] = Edit(dias, 45);
            gd->addWidget(new QLabel(QStringLiteral("P%1").arg(i + 1), dias), 0, i);
            gd->addWidget(CartaoP[i], 1, i);
        }
        g->addWidget(dias, 0, 1);
        auto* entrada = new QGroupBox(QStringLiteral("Entrada"), pg);
        auto* fe = new QFormLayout(entrada);
        DataEntradaCartao = Edit(entrada);
        ValorEntradaCartao = Edit(entrada);
        CartaoPreEntrada = Combo(entrada);
        fe->addRow(QStringLiteral("Data"), DataEntradaCartao);
        fe->addRow(QStringLiteral("Valor R$"), ValorEntradaCartao);
        fe->addRow(QStringLiteral("Forma"), CartaoPreEntrada);
        g->addWidget(entrada, 0, 2);
        TSForma->addTab(pg, QStringLiteral("F4 - Cartão a Vista / Pré-Datado"));
    }
    {
        auto* pg = new QWidget;
        auto* f = new QFormLayout(pg);
        CCFantasia = Edit(pg, 300);
        CCSaldo = Edit(pg, 120);
        CCCredito = Edit(pg, 120);
        CCDia = Edit(pg, 40);
        CbFormaCc = Combo(pg);
        // These four are for display: mostraCampos fills them from the rules and leCampos does not
        // read them back.
        for (QLineEdit* e : {CCFantasia, CCSaldo, CCCredito, CCDia}) e->setReadOnly(true);
        f->addRow(QStringLiteral("Nome Fantasia do Cliente"), CCFantasia);
        f->addRow(QStringLiteral("Saldo"), CCSaldo);
        f->addRow(QStringLiteral("Limite de Crédito"), CCCredito);
        f->addRow(QStringLiteral("Dia do mês para Pagamento"), CCDia);
        f->addRow(QStringLiteral("Forma de Pagamento"), CbFormaCc);
        TSForma->addTab(pg, QStringLiteral("F5 - Conta Cliente"));
    }
    raiz->addWidget(TSForma);

    // The work rows.
    raiz->addWidget(new QLabel(QStringLiteral("Assim vai Ficar a Distribuição do Pagamento no Financeiro, Após você "
                                              "distribuir os Valores..."),
                               this));
    DbgPagar = new GradeDados(this);
    DbgPagar->setToolTip(QStringLiteral("Pré-Distribuição"));
    DbgPagar->cabecalho()->defineCores(QColor(0x80, 0x80, 0x00), Qt::white);  // olive, white
    DbgPagar->verticalHeader()->setDefaultSectionSize(20);
    DbgPagar->setMinimumHeight(170);
    // The grid is given the rules' own row set, not a copy, so what is typed in a cell and what a
    // command changes meet in the same rows.
    DbgPagar->setConsulta(&regras_.PagarTmp);
    QStringList campos;
    for (const auto& c : kColunas) {
        campos << QLatin1String(c.campo);
        // The titles contain accented letters and need decoding as UTF-8; the field names are
        // plain ASCII, for which Latin-1 is enough.
        DbgPagar->setTitulo(QLatin1String(c.campo), QString::fromUtf8(c.titulo));
    }
    DbgPagar->setColunas(campos);
    // The result centres come from their search windows only.
    DbgPagar->setColunaSomenteLeitura(QStringLiteral("custoprincipal"), true);
    DbgPagar->setColunaSomenteLeitura(QStringLiteral("custosecundario"), true);
    // Rows of an even record number on the light background; the columns the
    // user may not type in stay grey on every row, and the cell under the
    // cursor is yellow, all with a black font.
    DbgPagar->setCorCelula([this](int linha, const QString& campo) {
        GradeDados::CoresCelula cor;
        // Tested before the row colour, so a read-only column stays grey on even rows too.
        if (DbgPagar->colunaCinza(DbgPagar->colunaDoCampo(campo))) {
            cor.fundo = CorDeInteiro(13158600);
            cor.texto = Qt::black;
            return cor;
        }
        // The record number is asked of column 0 whatever column is being painted. A cell without
        // one converts to 0, which the test below leaves without the light background.
        const qint64 recno = DbgPagar->modelo()->index(linha, 0).data(ModeloConsulta::PapelRecno).toLongLong();
        // Record 4 gets the light background, record 5 does not. The colour follows the record
        // number and not the position on screen, so neighbouring rows can look alike after a
        // deletion.
        if (recno > 0 && recno % 2 == 0) cor.fundo = CorDeInteiro(16773087);
        return cor;
    });
    {
        QPalette paleta = DbgPagar->palette();
        // Both groups are set so that the current cell keeps its colours while another window is
        // active.
        for (auto grupo : {QPalette::Active, QPalette::Inactive}) {
            paleta.setColor(grupo, QPalette::Highlight, CorDeInteiro(CorAmarela));
            paleta.setColor(grupo, QPalette::HighlightedText, Qt::black);
        }
        DbgPagar->setPalette(paleta);
    }
    // Handles the keys that mean something else, or something more, inside the grid. It returns
    // true for a key it has dealt with and false for the rest.
    DbgPagar->setAoTecla([this](int tecla, Qt::KeyboardModifiers) {
        switch (tecla) {
        case Qt::Key_Insert: IncluirClick(); return true;
        case Qt::Key_F4: teclaAba(AbaPagamento::Cartao); return true;
        case Qt::Key_F3: {
            // The search window of the column under the cursor, then the next column.
            const QString campo = DbgPagar->campoAtual();
            // The search result is kept apart from the result of executa, which only tells whether
            // the command ran to its end. A refusal leaves achou false as well, and F3 then acts
            // as the tab key it is in the rest of the window.
            bool achou = false;
            executa([&] { achou = regras_.PesquisaColunaLinha(campo); });
            if (!achou) {
                teclaAba(AbaPagamento::PreDatado);
                return true;
            }
            // Held at the last column: from formapagamento (5) the cursor goes to conciliado (6),
            // while from custosecundario (10) it stays at 10 instead of running past the table.
            // This relies on the grid numbering its columns as kColunas does.
            const int proxima = qMin(DbgPagar->colunaDoCampo(campo) + 1, int(std::size(kColunas)) - 1);
            DbgPagar->selecionaColuna(QLatin1String(kColunas[proxima].campo));
            DbgPagar->focaGrade();
            return true;
        }
        default: return false;
        }
    });
    raiz->addWidget(DbgPagar, 1);

    auto* baixo = new QHBoxLayout;
    Historico = new QPlainTextEdit(this);
    Historico->setMaximumHeight(50);
    baixo->addWidget(new QLabel(QStringLiteral(" Histórico:"), this));
    baixo->addWidget(Historico, 1);
    baixo->addWidget(new QLabel(QStringLiteral(" Total:"), this));
    LbTotal = new QLabel(QStringLiteral("0,00"), this);
    LbTotal->setMinimumWidth(90);
    LbTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    baixo->addWidget(LbTotal);
    raiz->addLayout(baixo);

    auto* botoes = new QHBoxLayout;
    BtIncluir = new QPushButton(QStringLiteral("Ins"), this);
    BtExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    BtGravar = new QPushButton(QStringLiteral("&Salvar"), this);
    BtRealizar = new QPushButton(QStringLiteral("&Realizar"), this);
    BtRealizar->setToolTip(QStringLiteral("Realizar Pagamento Com desconto"));
    SigaPagamento = new QPushButton(QStringLiteral("F7 Distribuir"), this);
    EnviarParaContas = new QPushButton(QStringLiteral("F8 - Distribua os Valores acima para Contas Pagar / Receber..."), this);
    BtSair = new QPushButton(QStringLiteral("Sair"), this);
    BtCalculadora = new QPushButton(QStringLiteral("Calculadora"), this);
    BtCalculadora->setObjectName(QStringLiteral("BtCalculadora"));
    BtHelp = new QPushButton(QStringLiteral("Ajuda"), this);
    BtHelp->setObjectName(QStringLiteral("BtHelp"));
    for (QPushButton* b :
         {BtIncluir, BtExcluir, BtGravar, BtRealizar, SigaPagamento, EnviarParaContas, BtCalculadora, BtHelp, BtSair}) {
        // Push buttons in a dialog are auto-default, so pressing Enter in an edit would otherwise
        // click one of them.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    StatusPagar = new QLabel(this);
    StatusPagar->setObjectName(QStringLiteral("StatusPagar"));
    StatusPagar->setFrameShape(QFrame::StyledPanel);
    raiz->addWidget(StatusPagar);

    connect(BtIncluir, &QPushButton::clicked, this, &TPagamentoVenda::IncluirClick);
    connect(BtExcluir, &QPushButton::clicked, this, &TPagamentoVenda::ExcluirPagarClick);
    connect(BtGravar, &QPushButton::clicked, this, &TPagamentoVenda::GravarPagarClick);
    connect(BtRealizar, &QPushButton::clicked, this, &TPagamentoVenda::RealizarPagarClick);
    connect(SigaPagamento, &QPushButton::clicked, this, &TPagamentoVenda::SigaPagamentoClick);
    connect(EnviarParaContas, &QPushButton::clicked, this, &TPagamentoVenda::EnviarParaContasClick);
    connect(BtSair, &QPushButton::clicked, this, &TPagamentoVenda::SaidaPagamentoClick);
    connect(BtCalculadora, &QPushButton::clicked, this, [] { AbreCalculadora(QStringLiteral("M")); });
    // The help's contents.
    connect(BtHelp, &QPushButton::clicked, this, [] {
        // The help is opened through a hook that may be unset; the button then does nothing.
        if (AbreAjudaGancho) AbreAjudaGancho(QStringLiteral("COMOUSAR"), QStringLiteral("help_zelvar_operacional"));
    });
    // Connected only after the tabs exist, because adding the first tab already emits
    // currentChanged. That would run a tab change with no document, on controls not yet created.
    connect(TSForma, &QTabWidget::currentChanged, this, &TPagamentoVenda::TSFormaChange);
    // The chart-of-accounts entries offered follow the result centre.
    connect(CbPrincipal, &QComboBox::currentTextChanged, this, [this] { ListaSecundario(); });
    // editingFinished comes on Enter or on leaving the edit, not at each keystroke, so the rules
    // get a complete amount.
    connect(DbDesconto, &QLineEdit::editingFinished, this, [this] {
        executa([&] {
            // The amount goes to the rules here and not through leCampos. Both calls share one
            // executa, so if the first is refused the second does not run.
            regras_.OSDescontoTotalSetText(DbDesconto->text());
            regras_.SaiDescontoValor();
        });
    });
    connect(DescontoPercentual, &QLineEdit::editingFinished, this, [this] {
        executa([&] { regras_.SaiDescontoPercentual(); });
    });
    connect(Historico, &QPlainTextEdit::textChanged, this, [this] {
        Consulta& q = regras_.PagarTmp;
        // The focus test tells typing from a text loaded by a row change. Without an open,
        // non-empty row set there is no row to write to.
        if (!Historico->hasFocus() || !q.ativo() || q.vazio()) return;
        // A row already being inserted or edited must stay in that state; only one that is merely
        // being browsed is put into edit first.
        if (q.estado() == EstadoConsulta::Navegacao) q.edita();
        q.campo(u"historico").define(Historico->toPlainText());
    });
    // The filter lets eventFilter see the memo lose focus, which is when the typed history is
    // posted.
    Historico->installEventFilter(this);
    // This is tied to the selection model the grid has now. Giving the view another model replaces
    // it, and the memo would no longer follow the rows.
    connect(DbgPagar->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // Loading the memo must not count as typing, or merely moving through the rows would write
        // to them.
        const QSignalBlocker b(Historico);
        Historico->setPlainText(regras_.PagarTmp.ativo() && !regras_.PagarTmp.vazio()
                                    ? regras_.PagarTmp.campo(u"historico").comoTexto()
                                    : QString());
    });

    // The names the rules may ask for. A name missing here makes controle return null, so a
    // control the rules start to use has to be added. CartaoP1 is the element with index 0.
    controles_ = {
        {QStringLiteral("DataEmissao"), DataEmissao}, {QStringLiteral("DbDesconto"), DbDesconto},
        {QStringLiteral("CbPrincipal"), CbPrincipal}, {QStringLiteral("CbSecundario"), CbSecundario},
        {QStringLiteral("CbConta"), CbConta}, {QStringLiteral("CbForma"), CbForma},
        {QStringLiteral("DataEntrada"), DataEntrada}, {QStringLiteral("Entrada"), Entrada},
        {QStringLiteral("CbFormaEntrada"), CbFormaEntrada}, {QStringLiteral("CbFormaParcela"), CbFormaParcela},
        {QStringLiteral("DataContagem"), DataContagem}, {QStringLiteral("juros"), juros},
        {QStringLiteral("NomeCartaoPre"), NomeCartaoPre}, {QStringLiteral("NumeroCartaoPre"), NumeroCartaoPre},
        {QStringLiteral("DataContagemCartao"), DataContagemCartao}, {QStringLiteral("DataEntradaCartao"), DataEntradaCartao},
        {QStringLiteral("ValorEntradaCartao"), ValorEntradaCartao}, {QStringLiteral("CartaoPreEntrada"), CartaoPreEntrada},
        {QStringLiteral("CartaoP1"), CartaoP[0]}, {QStringLiteral("CbFormaCc"), CbFormaCc},
        {QStringLiteral("DbgPagar"), DbgPagar}, {QStringLiteral("SigaPagamento"), SigaPagamento},
    };
    resize(980, 680);
    StatusPagar->setText(QStringLiteral("Sem documento"));
}

// Accepts a plain name or a grid column after a dot: "DbgPagar.cliente" selects the column cliente
// and returns the grid. Asking for a column therefore moves the grid's cursor. An unknown name
// gives null.
QWidget* TPagamentoVenda::controle(const QString& nome) const {
    const QString base = nome.section(u'.', 0, 0);
    if (base == QLatin1String("DbgPagar") && nome.contains(u'.')) DbgPagar->selecionaColuna(nome.section(u'.', 1));
    return controles_.value(base);
}

// Returns true when f ran to its end, which says nothing about what f itself answered; callers
// that need that capture it in a variable. Only AbortoSilencioso is caught, and any other
// exception passes through and skips the refresh. After a refusal the screen is refreshed too,
// since the rules may have changed fields before stopping.
template <class F>
bool TPagamentoVenda::executa(F f) {
    bool ok = false;
    try {
        f();
        ok = true;
    } catch (const AbortoSilencioso&) {
    }
    mostraCampos();
    return ok;
}

// The rules must load the document first, as the title, lists, visible tabs and read-only columns
// below are all asked of them afterwards.
void TPagamentoVenda::Prepara(const ArgumentosPagamento& a) {
    regras_.PagamentoMostrar(a);
    setWindowTitle(regras_.caption());
    // An empty label keeps the caption the button already has.
    EnviarParaContas->setText(a.rotuloF8.isEmpty() ? EnviarParaContas->text() : a.rotuloF8);
    const QStringList formas = regras_.ListaColuna(QStringLiteral("formapagamento"));
    for (QComboBox* c : {CbForma, CbFormaParcela, CbFormaEntrada, NomeCartaoPre, CartaoPreEntrada, CbFormaCc})
        Itens(c, formas);
    Itens(CbPrincipal, regras_.ListaPrincipal());
    Itens(CbConta, PagamentoVenda::ListaConta());
    principalDasContas_.reset();  // whatever the centre, the entries are read again
    // The pick lists of the grid's columns.
    for (const char* campo : {"conciliado", "formapagamento"})
        DbgPagar->setListaColuna(QLatin1String(campo), regras_.ListaColuna(QLatin1String(campo)));
    // The tab index is cast to AbaPagamento here and back again below, so the tabs added in monta
    // must stand in the order of that enum.
    for (int i = 0; i < 4; ++i) TSForma->setTabVisible(i, regras_.abaVisivel(AbaPagamento(i)));
    EdMelhorDia->setVisible(regras_.melhorDiaVisivel());
    if (auto* r = qobject_cast<QWidget*>(EdMelhorDia->property("rotulo").value<QObject*>()))
        r->setVisible(regras_.melhorDiaVisivel());
    {
        // The rules have already chosen this tab. Unblocked, showing it would reach TSFormaChange
        // and run MudaAba as if the user had clicked.
        const QSignalBlocker b(TSForma);
        TSForma->setCurrentIndex(int(regras_.aba()));
    }
    DbgPagar->setColunaSomenteLeitura(QStringLiteral("numerodocumento"), regras_.numeroDocumentoSomenteLeitura());
    mostraCampos();
    // mostraCampos triggers this by signal only if the centre's text changed. The direct call
    // covers a new document with the same centre, whose entries must still be read again after the
    // reset above.
    ListaSecundario();
    DbgPagar->resizeColumnsToContents();
}

// Runs at each change of the centre's text, so also for each letter typed there. Remembering the
// last centre keeps repeated calls with the same text from asking the rules again.
void TPagamentoVenda::ListaSecundario() {
    const QString principal = CbPrincipal->currentText();
    // An optional without a value differs from every text, the empty one included, so the first
    // call after the reset in Prepara loads the entries even with no centre shown.
    if (principal == principalDasContas_) return;
    principalDasContas_ = principal;
    Itens(CbSecundario, regras_.ListaSecundario(principal));
}

void TPagamentoVenda::PagamentoMostrar(const ArgumentosPagamento& argumentos) {
    Prepara(argumentos);
    // Since the dialog deletes itself on closing, it is gone when exec() returns; no member may be
    // used after this line.
    exec();
}

// Has to come before executa in a command that uses these fields, because the refresh at its end
// would put the old values back over what was typed. The discount in R$ is absent, as it reaches
// the rules through its own handler.
void TPagamentoVenda::leCampos() {
    CamposPagamento& c = regras_.campos;
    c.DataEmissao = DataEmissao->text();
    c.CbPrincipal = CbPrincipal->currentText();
    c.CbSecundario = CbSecundario->currentText();
    c.CbConta = CbConta->currentText();
    c.DescontoPercentual = DescontoPercentual->text();
    c.CbForma = CbForma->currentText();
    c.ChequeBanco = ChequeBanco->text();
    c.DataEntrada = DataEntrada->text();
    c.Entrada = Entrada->text();
    c.CbFormaEntrada = CbFormaEntrada->currentText();
    c.DataContagem = DataContagem->text();
    c.EdFrequencia = EdFrequencia->text();
    c.EdQtdeParcelas = EdQtdeParcelas->text();
    c.IncrementarMes = IncrementarMes->isChecked();
    for (int i = 0; i < 7; ++i) c.P[size_t(i)] = P[i]->text();
    c.juros = juros->text();
    c.CbFormaParcela = CbFormaParcela->currentText();
    c.NomeCartaoPre = NomeCartaoPre->currentText();
    c.NumeroCartaoPre = NumeroCartaoPre->text();
    c.DataContagemCartao = DataContagemCartao->text();
    for (int i = 0; i < 6; ++i) c.CartaoP[size_t(i)] = CartaoP[i]->text();
    c.DataEntradaCartao = DataEntradaCartao->text();
    c.ValorEntradaCartao = ValorEntradaCartao->text();
    c.CartaoPreEntrada = CartaoPreEntrada->currentText();
    c.CbFormaCc = CbFormaCc->currentText();
    // The rules also need to know whether this edit is enabled, which its text cannot tell them.
    regras_.dataEntradaHabilitada = DataEntrada->isEnabled();
}

// The counterpart of leCampos, run after each command and at set-up. It also shows values that
// only the rules produce, such as the account data, the status and the total.
void TPagamentoVenda::mostraCampos() {
    const CamposPagamento& c = regras_.campos;
    // Setting a text again moves the cursor to the end and drops selection and undo, so only a
    // differing text is written.
    auto texto = [](QLineEdit* e, const QString& t) {
        if (e->text() != t) e->setText(t);
    };
    auto combo = [](QComboBox* e, const QString& t) {
        if (e->currentText() != t) e->setCurrentText(t);
    };
    texto(DataEmissao, c.DataEmissao);
    // If the centre changes, its signal refills the list of CbSecundario at once; the next line
    // then sets the entry that belongs to it.
    combo(CbPrincipal, c.CbPrincipal);
    combo(CbSecundario, c.CbSecundario);
    combo(CbConta, c.CbConta);
    texto(DescontoPercentual, c.DescontoPercentual);
    texto(EdMelhorDia, c.EdMelhorDia);
    combo(CbForma, c.CbForma);
    texto(ChequeBanco, c.ChequeBanco);
    texto(DataEntrada, c.DataEntrada);
    texto(Entrada, c.Entrada);
    combo(CbFormaEntrada, c.CbFormaEntrada);
    texto(DataContagem, c.DataContagem);
    texto(EdFrequencia, c.EdFrequencia);
    texto(EdQtdeParcelas, c.EdQtdeParcelas);
    IncrementarMes->setChecked(c.IncrementarMes);
    for (int i = 0; i < 7; ++i) texto(P[i], c.P[size_t(i)]);
    texto(juros, c.juros);
    combo(CbFormaParcela, c.CbFormaParcela);
    combo(NomeCartaoPre, c.NomeCartaoPre);
    texto(NumeroCartaoPre, c.NumeroCartaoPre);
    texto(DataContagemCartao, c.DataContagemCartao);
    for (int i = 0; i < 6; ++i) texto(CartaoP[i], c.CartaoP[size_t(i)]);
    texto(DataEntradaCartao, c.DataEntradaCartao);
    texto(ValorEntradaCartao, c.ValorEntradaCartao);
    combo(CartaoPreEntrada, c.CartaoPreEntrada);
    texto(CCFantasia, c.CCFantasia);
    texto(CCSaldo, c.CCSaldo);
    texto(CCCredito, c.CCCredito);
    texto(CCDia, c.CCDia);
    combo(CbFormaCc, c.CbFormaCc);
    // QColor made from a QRgb ignores the alpha part, and name() gives the form a style sheet
    // takes: 0xFFFF0000 becomes #ff0000.
    CCSaldo->setStyleSheet(QStringLiteral("background: %1").arg(QColor(QRgb(regras_.corSaldo())).name()));
    StatusPagar->setText(regras_.documentoAberto() ? regras_.status() : QStringLiteral("Sem documento"));
    // The total is asked of the rules only while the row set is open; before that a fixed zero is
    // shown.
    LbTotal->setText(regras_.PagarTmp.ativo() ? regras_.totalTexto() : QStringLiteral("0,00"));
    mostraCabecalho();
}

// Takes the total and the discount from the document itself and not from campos. With no document
// row the labels keep their last text.
void TPagamentoVenda::mostraCabecalho() {
    const Consulta& os = regras_.Os;
    if (!os.ativo() || os.vazio()) return;
    ValorTotal->setText(Dinheiro::deDouble(os.campo(u"TOTAL").comoReal()).texto(2));
    // An amount being typed is left alone. After Enter the focus is still in the edit, so the
    // typed text stays; on leaving it the stored discount is shown with two decimals.
    if (!DbDesconto->hasFocus()) DbDesconto->setText(Dinheiro::deDouble(os.campo(u"DESCONTOTOTAL").comoReal()).texto(2));
}

void TPagamentoVenda::SigaPagamentoClick() {
    leCampos();
    // The grid gets the focus only if the distribution ran to its end; a refusal leaves it where
    // it is.
    if (executa([&] { regras_.SigaPagamentoClick(); })) DbgPagar->setFocus();
    DbgPagar->resizeColumnsToContents();
    // Starts at the first cell when there are rows. If the current row changes by this, the
    // history memo is loaded as well.
    if (DbgPagar->model() && DbgPagar->model()->rowCount() > 0) DbgPagar->setCurrentIndex(DbgPagar->model()->index(0, 0));
}

void TPagamentoVenda::EnviarParaContasClick() {
    leCampos();
    // The rules can end normally without having posted anything, so the window closes on their
    // answer and not on the result of executa.
    bool lancado = false;
    executa([&] { lancado = regras_.EnviarParaContasClick(); });
    if (lancado) close();
}

void TPagamentoVenda::IncluirClick() {
    executa([&] { regras_.IncluirClick(); });
    DbgPagar->setFocus();
}
void TPagamentoVenda::ExcluirPagarClick() { executa([&] { regras_.ExcluirPagarClick(); }); }
void TPagamentoVenda::GravarPagarClick() { executa([&] { regras_.GravarPagarClick(); }); }

void TPagamentoVenda::RealizarPagarClick() {
    // "Pagamento com Desconto": the percentage, then the current row is settled.
    if (!executa([&] { regras_.exigeDocumento(); })) return;
    QDialog painel(this);
    painel.setWindowTitle(QStringLiteral("Pagamento com Desconto"));
    auto* f = new QFormLayout(&painel);
    auto* historicoCliente = new QPlainTextEdit(regras_.historicoCliente(), &painel);
    historicoCliente->setReadOnly(true);
    auto* percentual = new QLineEdit(&painel);
    auto* siga = new QPushButton(QStringLiteral("Siga"), &painel);
    auto* esc = new QPushButton(QStringLiteral("Esc"), &painel);
    f->addRow(QStringLiteral("Histórico do Cliente"), historicoCliente);
    f->addRow(QStringLiteral("Informe o % de Desconto"), percentual);
    auto* b = new QHBoxLayout;
    b->addWidget(siga);
    b->addWidget(esc);
    f->addRow(b);
    // Capturing locals by reference works because exec() below does not return until the panel is
    // closed, and the connection ends with the panel.
    connect(siga, &QPushButton::clicked, &painel, [&] {
        // executa absorbs a refusal, so the panel is closed in that case too; another percentage
        // means opening it again.
        executa([&] { regras_.PagamentoDescontoSigaClick(percentual->text()); });
        painel.accept();
    });
    connect(esc, &QPushButton::clicked, &painel, &QDialog::reject);
    // The read-only history was created first and would otherwise take the focus.
    percentual->setFocus();
    painel.exec();
    DbgPagar->setFocus();
}

void TPagamentoVenda::SaidaPagamentoClick() { close(); }

void TPagamentoVenda::TSFormaChange(int indice) {
    // teclaAba has already told the rules about its change; handling the signal as well would run
    // MudaAba twice.
    if (mudandoAba_) return;
    executa([&] { regras_.MudaAba(AbaPagamento(indice)); });
    DataEmissao->setFocus();
}

// The keyboard way to a tab: the rules change first and the tab widget follows, the reverse of a
// click, where the widget has changed before TSFormaChange runs.
void TPagamentoVenda::teclaAba(AbaPagamento aba) {
    executa([&] { regras_.MudaAba(aba, true); });
    mudandoAba_ = true;
    // A tab hidden for this document is not brought forward. The flag around this line keeps the
    // resulting currentChanged from being taken for a click.
    if (regras_.abaVisivel(aba)) TSForma->setCurrentIndex(int(aba));
    mudandoAba_ = false;
    DataEmissao->setFocus();
}

// Gets the keys the focused control has not used up. Insert, F3 and F4 pressed in the grid are
// dealt with by its own key handler.
void TPagamentoVenda::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Insert: IncluirClick(); return;
    case Qt::Key_F2: teclaAba(AbaPagamento::Vista); return;
    case Qt::Key_F3:
        teclaAba(AbaPagamento::PreDatado);
        return;
    case Qt::Key_F4: teclaAba(AbaPagamento::Cartao); return;
    case Qt::Key_F5:
        // With the focus in the grid F5 changes nothing, and the key goes no further.
        if (!DbgPagar->hasFocus()) teclaAba(AbaPagamento::ContaCliente);
        return;
    // The key ends in the date edit, while the button leaves the focus in the grid after a
    // successful distribution.
    case Qt::Key_F7: SigaPagamentoClick(); DataEmissao->setFocus(); return;
    case Qt::Key_F8: EnviarParaContasClick(); return;
    case Qt::Key_Escape: close(); return;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

bool TPagamentoVenda::eventFilter(QObject* objeto, QEvent* evento) {
    // Leaving the history memo posts the row and returns to the grid.
    if (objeto == Historico && evento->type() == QEvent::FocusOut) {
        // Going through executa keeps a refusal from leaving an event handler as an exception,
        // which Qt does not support.
        executa([&] { regras_.GravarPagarClick(); });
    }
    // The event is not held back, so the memo still does its own work on losing focus.
    return QDialog::eventFilter(objeto, evento);
}

// Has to run before the window can be opened by name. The first call registers how to create it,
// the second how an entry request is turned into a call on it.
void RegistraTelasPagamento() {
    RegistraFormulario(QStringLiteral("TPagamentoVenda"), [] { return new TPagamentoVenda; });
    RegistraEntrada(QStringLiteral("TPagamentoVenda"), QStringLiteral("PagamentoMostrar"),
                    [](QWidget* f, const PedidoEntrada& pedido) {
                        // The entry receives a plain QWidget; one of another class is ignored.
                        auto* tela = qobject_cast<TPagamentoVenda*>(f);
                        if (!tela) return;
                        // Does not return until the dialog is closed, and f has been deleted by
                        // then.
                        tela->PagamentoMostrar(ArgumentosPagamento::deLista(pedido.argumentos));
                    });
}
