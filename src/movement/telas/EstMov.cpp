// The sales and purchase screen: its construction (the command strip, the
// header and line grids, the totals, the finance grid, the status line) and
// its registration with the form registry.

#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovApoio.h"

#include "common/telas/EditsDados.h"
#include "common/telas/GradesTela.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "movement/EstMovDb.h"
#include "movement/FiltroMovimento.h"
#include "movement/FinanceiroMovimento.h"
#include "movement/TabelaIbpt.h"
#include "movement/telas/ContagemEstoqueTela.h"
#include "movement/telas/DialogosMovimento.h"
#include "movement/telas/EstoqueMovimentoCarne.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Cores.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

using namespace estoque_saida;

namespace {

// The four fiscal states of the list's invoice number cell, drawn here
// rather than read from picture files.
QPixmap FiguraNfe(FiguraNota figura) {
    // Leaves before the cache is touched, so the empty figure costs nothing and its case in the
    // switch below only completes the enumeration.
    if (figura == FiguraNota::Nenhuma) return QPixmap();
    // Each figure is painted once per run and kept under its enum value, since the colour callback
    // of the header grid asks for it again for the same cells. QPixmap shares its data, so handing
    // out copies is cheap. A change to a drawing shows only after a restart.
    static QHash<int, QPixmap> feitas;
    if (feitas.contains(int(figura))) return feitas.value(int(figura));
    // The picture is 22 wide but the circle ends at x = 17 (3 + 14), which leaves 5 pixels clear
    // on the right between the figure and whatever the grid draws after it. The triangle reaches x
    // = 18.
    QPixmap p(22, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF caixa(3, 1, 14, 14);
    QPen traco(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (figura) {
        case FiguraNota::Autorizada:
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(0x1E, 0x9E, 0x3A));
            g.drawEllipse(caixa);
            g.setPen(traco);
            g.drawPolyline(QPolygonF({QPointF(6, 8), QPointF(9, 11), QPointF(14, 5)}));
            break;
        case FiguraNota::Pendente:
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(0xE8, 0xB0, 0x00));
            g.drawEllipse(caixa);
            g.setPen(traco);
            g.drawLine(QPointF(10, 4), QPointF(10, 8.5));
            g.drawLine(QPointF(10, 8.5), QPointF(13, 10.5));
            break;
        case FiguraNota::Contingencia:
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(0xF0, 0x6A, 0x00));
            g.drawPolygon(QPolygonF({QPointF(10, 1), QPointF(18, 15), QPointF(2, 15)}));
            g.setPen(traco);
            g.drawLine(QPointF(10, 6), QPointF(10, 10));
            g.drawPoint(QPointF(10, 13));
            break;
        case FiguraNota::Cancelada:
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(0xC8, 0x1E, 0x1E));
            g.drawEllipse(caixa);
            g.setPen(traco);
            g.drawLine(QPointF(7, 5), QPointF(13, 11));
            g.drawLine(QPointF(13, 5), QPointF(7, 11));
            break;
        case FiguraNota::Nenhuma:
            break;
    }
    // Painting is ended before the pixmap is put in the cache, so no painter is still active on
    // data that is about to be shared.
    g.end();
    feitas.insert(int(figura), p);
    return p;
}

}  // namespace

// Dados comes first because the hooks are stored in it and montaTela binds the grids and edits to
// its datasets. The hooks are installed while the widgets are still null, which is why those that
// use a grid or the status label test the pointer each time they run. The form deletes itself on
// close, so it must live on the heap and a caller must not keep a pointer past that.
TEstoqueSaida::TEstoqueSaida(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("EstoqueSaida"));
    setWindowTitle(QStringLiteral("Compra e Venda de Produtos"));
    setAttribute(Qt::WA_DeleteOnClose);
    Dados = std::make_unique<TEstoqueArq>();
    Dados->DetalheAtivo = &Dados->VendaDet;
    tipo().OrdemDetalhe = QStringLiteral("Codigo");
    // An empty column means the screen's present order, taken from MontaOrdem at the time of the
    // call; a named column is used as it stands.
    Dados->tela.MontaMovimento = [this](const QString& coluna) { MontaMovimento(coluna.isEmpty() ? MontaOrdem() : coluna); };
    Dados->tela.MontaDetalhe = [this](const QString& ordem) { MontaDetalhe(ordem); };
    // What the line rules ask of the item grid.
    Dados->tela.ColunaItemVisivel = [this](const QString& coluna) {
        return DbgVendaDetalhe && DbgVendaDetalhe->colunaDoCampo(coluna) >= 0;
    };
    // Answers with the field name under the cursor, or an empty string when the grid does not
    // exist.
    Dados->tela.ColunaGradeItens = [this] {
        return DbgVendaDetalhe ? DbgVendaDetalhe->campoDaColuna(DbgVendaDetalhe->currentIndex().column()) : QString();
    };
    // A paid document's edit is let through only on the columns the rights free.
    Dados->tela.ColunaCabecalho = [this] {
        return DbgVenda ? DbgVenda->campoDaColuna(DbgVenda->currentIndex().column()) : QString();
    };
    // A code typed in a consignment return: the items still out are offered.
    Dados->tela.AtalhoF3Itens = [this] {
        // The key's look-up ends here; a list not cleaned was shown by its executor.
        static_cast<void>(PesquisaDevolucaoConsignacao());
    };
    Dados->tela.BtSerieClick = [this] { BtSerieClick(); };
    // The flag picks the grid: true for the header, false for the items. Without that grid the
    // list is empty.
    Dados->tela.ListaColuna = [this](bool cabecalho, const QString& coluna) {
        GradeDados* g = cabecalho ? DbgVenda : DbgVendaDetalhe;
        return g ? g->listaColuna(coluna) : QStringList();
    };
    // True only when the button can really be used. A hidden button, or one on a screen that is
    // itself not shown, counts as unavailable, because isVisible also looks at the parents.
    Dados->tela.IncluirDisponivel = [this] {
        const TImageGen* b = botoes_.value(QStringLiteral("BtIncluir"));
        return b && b->isEnabled() && b->isVisible();
    };
    Dados->tela.Status = [this](const QString& texto) {
        if (PainelStatus) PainelStatus->setText(texto);
    };
    Dados->tela.CriaRelacaoDevolucaoConsignacao = [this](const QString& empresa, const QString& numero, const QString&) {
        RelacaoConsignacao(empresa, numero);
    };
    // A refused save is corrected where it names: the header's column, or
    // the items for a sale beyond the customer's credit.  The focus moves
    // once the save has ended, not inside it (a line's save may be running).
    Dados->tela.SelecionaColunaCabecalho = [this](const QString& coluna) {
        // With this as the context object, Qt drops the queued call if the screen is destroyed
        // before the event loop reaches it. The column is captured by value because the caller's
        // string may be gone by then, and DbgVenda is tested inside the call, not when it is
        // queued.
        QMetaObject::invokeMethod(
            this,
            [this, coluna] {
                if (!DbgVenda) return;
                // The access key has an edit of its own, not a column.
                if (coluna.compare(u"danfe", Qt::CaseInsensitive) == 0 && DbChaveAcesso &&
                    DbChaveAcesso->isVisibleTo(this)) {
                    DbChaveAcesso->setFocus(Qt::OtherFocusReason);
                    DbChaveAcesso->selectAll();
                    return;
                }
                // An empty column still moves the focus to the header grid but leaves its current
                // cell alone.
                DbgVenda->setFocus(Qt::OtherFocusReason);
                if (!coluna.isEmpty()) DbgVenda->selecionaColuna(coluna);
            },
            Qt::QueuedConnection);
    };
    Dados->tela.VaiParaItens = [this] {
        QMetaObject::invokeMethod(
            this, [this] { if (DbgVendaDetalhe) DbgVendaDetalhe->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    };
    // Runs last, so what the building of the widgets sets off already finds the hooks in place.
    montaTela();
}

TEstoqueSaida::~TEstoqueSaida() {
    // The grids watch the datasets; they go first.
    delete DbgVenda;
    // Deleting a child takes it off its parent's list, so the QWidget destructor will not delete
    // it again. This has to happen here in the body, because Dados and its datasets are destroyed
    // only after the body ends, while the remaining children go later still.
    delete DbgVendaDetalhe;
    delete DbgRecPag;
    // The hooks in Dados outlive the grids for a moment, and their null tests work only if the
    // pointers are cleared here.
    DbgVenda = DbgVendaDetalhe = DbgRecPag = nullptr;
}

ConfiguracaoMovimento& TEstoqueSaida::tipo() { return Dados->tipo(); }

// Creates a command tile and files it in botoes_ under its name, which is how the rest of the
// screen finds it. The name must therefore be unique, as a second button with the same name would
// replace the first in the table while both stayed on screen. A null acao gives a button whose
// click does nothing yet.
TImageGen* TEstoqueSaida::criaBotao(const QString& nome, const QString& texto, const QString& dica,
                                    void (TEstoqueSaida::*acao)()) {
    // A command whose longest word is wider than the tile widens its column
    // instead of losing letters at both ends.
    TImageGen* b = NovoBotaoTexto(this, nome, texto, dica, QSize(70, 40));
    botoes_.insert(nome, b);
    if (acao) connect(b, &QAbstractButton::clicked, this, [this, acao] { ExecutaSemAborto([&] { (this->*acao)(); }); });
    return b;
}

// Builds the screen from top to bottom in one pass: commands, header grid, item grid, totals,
// finance grid and status line, then the panels, and last the connections that need the widgets to
// exist. The constructor calls it once; a second call would create everything again.
void TEstoqueSaida::montaTela() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(2, 2, 2, 2);
    raiz->setSpacing(2);

    // Top strip: the kind box and the commands.
    auto* topo = new QHBoxLayout;
    auto* caixaTipo = new QVBoxLayout;
    CbTipo = new QComboBox(this);
    CbTipo->setObjectName(QStringLiteral("CbTipo"));
    CbTipo->setMaxVisibleItems(50);
    CbTipo->setMinimumWidth(190);
    Ck10 = new QCheckBox(QStringLiteral("Mostrar 10 Registros"), this);
    Ck10->setObjectName(QStringLiteral("Ck10"));
    Ck10->setChecked(true);
    caixaTipo->addWidget(CbTipo);
    caixaTipo->addWidget(Ck10);
    topo->addLayout(caixaTipo);
    // One row of a command table. The texts are pointers to literals, which live as long as the
    // program, and acao is the method the click runs.
    struct Def {
        const char16_t *nome, *texto, *dica;
        void (TEstoqueSaida::*acao)();
    };
    // The order of the rows is the order on screen. With ten columns, BtTransfere at index 10
    // opens the second row (10 / 10 = 1, 10 % 10 = 0), and BtAjuda at index 24 lands in row 2,
    // column 4, counted from zero. Inserting a command shifts those after it.
    const Def comandos[] = {
        {u"BtIncluir", u"Incluir", u"Incluir", &TEstoqueSaida::IncluirClick},
        {u"BtGravar", u"Gravar", u"Gravar", &TEstoqueSaida::GravarClick},
        {u"BtCancelar", u"Cancelar", u"Cancelar", &TEstoqueSaida::BtCancelarClick},
        {u"BtExcluir", u"Excluir", u"Excluir", &TEstoqueSaida::BtExcluirClick},
        {u"BtRefresh", u"Atualizar", u"Atualiza os dados na tela", &TEstoqueSaida::BtRefreshClick},
        {u"BtHistorico", u"Histórico", u"Histórico de Lançamentos", &TEstoqueSaida::HistoricoClick},
        {u"BtAtivo", u"Ativos", u"Lancamentos ativos", &TEstoqueSaida::AtivoClick},
        {u"BtComoPagar", u"Forma de Pagamento", u"Forma de Pagamento", &TEstoqueSaida::BtComoPagarClick},
        {u"BtConverter", u"Converter", u"Converter movimento", &TEstoqueSaida::BtConverterClick},
        {u"BtCancelaVenda", u"Cancelar Venda", u"Cancelar Venda", &TEstoqueSaida::BtCancelaVendaClick},
        {u"BtTransfere", u"Transferir", u"Transferir para outra empresa", &TEstoqueSaida::BtTransfereClick},
        {u"BtEntrega", u"Entrega", u"Entrega", &TEstoqueSaida::BtEntregaClick},
        {u"BtClonar", u"Clonar", u"Clonar movimento", &TEstoqueSaida::BtClonarClick},
        {u"BtVidro", u"Corte Vidro", u"Corte de vidro", &TEstoqueSaida::BtVidroClick},
        {u"PreviewGeral", u"Visualizar", u"Preview Geral", &TEstoqueSaida::PreviewGeralClick},
        {u"BtImprimir", u"Imprimir", u"Imprime direto pra impressora (configurar modelo)", &TEstoqueSaida::BtImprimirClick},
        {u"FiltroOff", u"Selecionar", u"Selecionar Lançamentos", &TEstoqueSaida::FiltroOffClick},
        {u"FiltroOn", u"Filtro Ativo", u"Filtro Ativo", &TEstoqueSaida::FiltroOffClick},
        {u"BtMenuCliente", u"Cliente", u"Vida do Cliente", &TEstoqueSaida::BtMenuClienteClick},
        {u"BtMenuEstoque", u"Estoque", u"Estoque de Produtos", &TEstoqueSaida::BtMenuEstoqueClick},
        {u"BtParlex", u"Ocorrências", u"Acesso a Ocorrências do Parlex", &TEstoqueSaida::ParlexClick},
        {u"BtCalcular", u"Calculadora", u"Calculadora", &TEstoqueSaida::CalcularClick},
        {u"BtDefineImpressora", u"Impressora", u"Escolher Impressora", &TEstoqueSaida::DefineImpressoraClick},
        {u"SaidaGeral", u"Saída", u"Saída", &TEstoqueSaida::SaidaGeralClick},
        {u"BtAjuda", u"Ajuda", u"Ajuda (F1)", &TEstoqueSaida::MouseHelpClick},
    };
    auto* barra = new QGridLayout;
    barra->setSpacing(2);
    // Ten buttons a row keep the toolbar at five rows on a 1366x768 display.
    constexpr int Colunas = 10;
    int i = 0;
    for (const Def& d : comandos)
        barra->addWidget(criaBotao(QString::fromUtf16(d.nome), QString::fromUtf16(d.texto), QString::fromUtf16(d.dica), d.acao),
                         i / Colunas, i % Colunas), ++i;
    // Buttons of the other modules' commands, shown by the kind's layout.
    const Def outros[] = {
        {u"BtNfe", u"NF-e", u"Nota Fiscal Eletrônica de Produtos", &TEstoqueSaida::BtNfeClick},
        {u"BtNfc", u"NFC-e", u"Nota Fiscal Eletrônica consumidor", &TEstoqueSaida::BtNfcClick},
        {u"BtNfeSe", u"NFS-e", u"Nota Fiscal Eletrônica de Serviços", &TEstoqueSaida::BtNfeSeClick},
        {u"BtCapturaXmlCompra", u"Xml Compra",
         u"Captura e lança compra baseado no Xml do Danfe da nota Fiscal do fornecedor",
         &TEstoqueSaida::BtCapturaXmlCompraClick},
        {u"BtPisCofins", u"Pis Cofins", u"Pis e Cofins", &TEstoqueSaida::BtPisCofinsClick},
        {u"BtImposto", u"Impostos", u"Impostos e despesas", &TEstoqueSaida::BtImpostoClick},
        {u"BtImportacao", u"Importação", u"Lançar despesas de importação", &TEstoqueSaida::ImDespesaImportacaoClick},
        {u"BtClientePotencial", u"Cliente Potencial", u"Cliente Potencial", &TEstoqueSaida::BtClientePotencialClick},
        {u"BtExpedicao", u"Expedição", u"Enviar para Expedição", &TEstoqueSaida::BtExpedicaoClick},
        {u"BtSerie", u"Série", u"Número de Série de Produtos Comprados", &TEstoqueSaida::BtSerieClick},
        {u"BtKit", u"Kit", u"Kit de Produtos", &TEstoqueSaida::BtKitClick},
        {u"BtValidade", u"Validade", u"Validade de Produtos", &TEstoqueSaida::BtValidadeClick},
        {u"BtGrade", u"Grade", u"Grade relacionada", &TEstoqueSaida::BtGradeClick},
        {u"CalcularPreco", u"Calcular Preço", u"Calcular Preço de Venda Fórmula Personalizada",
         &TEstoqueSaida::CalcularPrecoClick},
        {u"BtEtiqueta", u"Etiqueta", u"Impressão de Etiqueta", &TEstoqueSaida::BtEtiquetaClick},
        {u"BtBoleto", u"Boleto", u"Boleto", &TEstoqueSaida::BtBoletoClick},
        {u"BtFornecedor", u"Fornecedor", u"Ver Fornecedor", &TEstoqueSaida::BtFornecedorClick},
    };
    for (const char16_t* n : TodosBotoes) {
        const QString nome = QString::fromUtf16(n);
        if (botoes_.contains(nome)) continue;
        // BtNfe first yields the caption Nfe, then the row in outros turns it into NF-e.
        // CalcularPreco has no Bt prefix and would keep its whole name if it had no row there.
        QString texto = nome.startsWith(u"Bt") ? nome.mid(2) : nome;
        QString dica = texto;
        void (TEstoqueSaida::*acao)() = nullptr;
        for (const Def& d : outros)
            if (nome == QString::fromUtf16(d.nome)) texto = QString::fromUtf16(d.texto), dica = QString::fromUtf16(d.dica), acao = d.acao;
        barra->addWidget(criaBotao(nome, texto, dica, acao), i / Colunas, i % Colunas);
        ++i;
    }
    // Both start hidden. FiltroOn runs the same method as FiltroOff, so the two tiles differ in
    // what they show, not in what they do. The pointers are used without a test, so the two names
    // must stay in the table above.
    botoes_.value(QStringLiteral("BtAtivo"))->hide();
    botoes_.value(QStringLiteral("FiltroOn"))->hide();
    topo->addLayout(barra);
    topo->addStretch();
    raiz->addLayout(topo);

    // Header grid with the side label.
    auto* meio = new QHBoxLayout;
    LbVenda = new QLabel(this);
    LbVenda->setObjectName(QStringLiteral("LbVenda"));
    LbVenda->setAlignment(Qt::AlignCenter);
    LbVenda->setFixedWidth(22);
    LbVenda->setStyleSheet(QStringLiteral("QLabel { background: #2F4F7F; color: white; font-weight: bold; }"));
    meio->addWidget(LbVenda);
    DbgVenda = new GradeDados(this);
    DbgVenda->setObjectName(QStringLiteral("DbgVenda"));
    PreparaGradeDados(DbgVenda);
    // The grid shows and edits the rows of Venda directly, through a plain pointer, hence the care
    // taken over the order in the destructor.
    DbgVenda->setConsulta(&Dados->Venda);
    meio->addWidget(DbgVenda);
    // The stretch factors give the header and item grids three parts each against one for the
    // finance row, whose grid is also capped at 110 pixels high.
    raiz->addLayout(meio, 3);

    DbgVendaDetalhe = new GradeDados(this);
    DbgVendaDetalhe->setObjectName(QStringLiteral("DbgVendaDetalhe"));
    PreparaGradeDados(DbgVendaDetalhe);
    DbgVendaDetalhe->setConsulta(&Dados->VendaDet);
    raiz->addWidget(DbgVendaDetalhe, 3);

    // Totals.
    auto* totais = new QHBoxLayout;
    // Besides adding the label to the totals row, it files it in rotulos under its object name, so
    // a caption can be found and changed or hidden by that name later.
    auto rotulo = [&](const char16_t* nome, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QString::fromUtf16(nome));
        rotulos.insert(l->objectName(), l);
        totais->addWidget(l);
        return l;
    };
    // Money as money: two decimals and the thousands point ("1.234,50").
    auto edit = [&](const char16_t* nome, const char16_t* campo) {
        // The edit is tied to a field of the current row of Venda, so it follows the header grid's
        // cursor without further code.
        auto* e = new EditValorDados(FormatoValor::Monetario, this);
        e->setObjectName(QString::fromUtf16(nome));
        e->setMaximumWidth(110);
        e->setAlignment(Qt::AlignRight);
        e->liga(&Dados->Venda, QString::fromUtf16(campo));
        totais->addWidget(e);
        return e;
    };
    // Falls back to R$ when there is no FormProceda or its Moeda is empty. The text is read once,
    // while the labels are built, so a later change of Moeda does not reach them.
    const QString moeda = FormProceda && !FormProceda->Moeda.isEmpty() ? FormProceda->Moeda : QStringLiteral("R$");
    rotulo(u"LbFrete", QStringLiteral("  Frete em ") + moeda);
    DbFrete = edit(u"DbFrete", u"frete");
    // Sits among the totals but comes from criaBotao, so it is found in botoes_ like the buttons
    // of the strip.
    totais->addWidget(criaBotao(QStringLiteral("ImFrete"), QStringLiteral("Frete a Pagar"),
                                QStringLiteral("Lançar pagamento de frete"), &TEstoqueSaida::ImFreteClick));
    rotulo(u"LbIcmsFrete", QStringLiteral("  Icms Frete em ") + moeda);
    DbIcmsFrete = edit(u"DbIcmsFrete", u"icmsfrete");
    rotulo(u"LbAcrescimoTotal", QStringLiteral(" Acréscimo ") + moeda);
    DbAcrescimo = edit(u"DbAcrescimo", u"acrescimototal");
    rotulo(u"LbDescontoPercentual", QStringLiteral(" Desconto %"));
    // The percentage is a plain edit with no field behind it, unlike its neighbours. It is
    // therefore refreshed by mostraPercentual when Venda scrolls, and what is typed takes effect
    // through DescontoPercentualExit, here on Enter.
    DescontoPercentual = new QLineEdit(this);
    DescontoPercentual->setObjectName(QStringLiteral("DescontoPercentual"));
    DescontoPercentual->setMaximumWidth(70);
    DescontoPercentual->setAlignment(Qt::AlignRight);
    DescontoPercentual->installEventFilter(this);
    connect(DescontoPercentual, &QLineEdit::returnPressed, this, [this] { ExecutaSemAborto([this] { DescontoPercentualExit(); }); });
    totais->addWidget(DescontoPercentual);
    rotulo(u"LbDesconto", QStringLiteral(" Desconto ") + moeda);
    DescontoTotal = edit(u"DescontoTotal", u"descontototal");
    DescontoTotal->installEventFilter(this);
    // What a consignment sale still has out (its kinds only).
    auto caixaConsignacao = [&](const char16_t* rotuloNome, const QString& texto, const char16_t* nome) {
        // These boxes are read-only and bound to no field, so their text has to be set by code.
        rotulo(rotuloNome, texto);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromUtf16(nome));
        e->setReadOnly(true);
        e->setMaximumWidth(100);
        e->setAlignment(Qt::AlignRight);
        totais->addWidget(e);
        return e;
    };
    QtConsignacaoDevolvida = caixaConsignacao(u"LbConsignacaoDevolvida", QStringLiteral(" Devolvido ") + moeda,
                                              u"QtConsignacaoDevolvida");
    VlConsignacaoTotal = caixaConsignacao(u"LbConsignacaoTotal", QStringLiteral(" Consignado ") + moeda, u"VlConsignacaoTotal");
    totais->addStretch();
    rotulo(u"LbTotalGeral", QStringLiteral(" Total Geral em ") + moeda);
    TotalGeral = edit(u"TotalGeral", u"total");
    // The total is bound like the other edits, so it follows the row, but its link is made
    // read-only to keep it from being typed over.
    TotalGeral->ligacao().setSomenteLeitura(true);
    raiz->addLayout(totais);

    DbgRecPag = new GradeDados(this);
    DbgRecPag->setObjectName(QStringLiteral("DbgRecPag"));
    DbgRecPag->setSomenteLeitura(true);
    DbgRecPag->setColunas({QStringLiteral("documento"), QStringLiteral("datavencimento"), QStringLiteral("valorprevisto"),
                           QStringLiteral("datapagamento"), QStringLiteral("valorreal"), QStringLiteral("formapagamento")});
    const std::pair<const char16_t*, const char16_t*> titulosRecPag[] = {
        {u"documento", u"Documento"}, {u"datavencimento", u"Vencimento"}, {u"valorprevisto", u"Previsto"},
        {u"datapagamento", u"Pagamento"}, {u"valorreal", u"Pago"}, {u"formapagamento", u"Forma de Pagamento"}};
    for (const auto& [campo, titulo] : titulosRecPag) DbgRecPag->setTitulo(QString::fromUtf16(campo), QString::fromUtf16(titulo));
    DbgRecPag->setConsulta(&Dados->RecPag);
    DbgRecPag->setMaximumHeight(110);
    // Called for each cell as it is drawn, so it only reads. The current cell is decided first and
    // returns at once, which makes yellow win over the colours for the state of the entry. Unlike
    // the two movement grids, this one marks the cell even without the focus.
    DbgRecPag->setCorCelula([this](int linha, const QString& campo) {
        GradeDados::CoresCelula cor;
        Consulta& r = Dados->RecPag;
        // A field missing from the result gives an invalid value instead of an error; it then
        // reads as an empty text or an invalid date.
        auto valor = [&](const char16_t* nome) {
            const int i = r.indiceCampo(nome);
            return i < 0 ? QVariant() : r.valorNaLinha(linha, i);
        };
        const QModelIndex atual = DbgRecPag->currentIndex();
        if (atual.isValid() && atual.row() == linha && DbgRecPag->campoDaColuna(atual.column()) == campo) {
            cor.fundo = CorDeInteiro(CorAmarela);
            cor.texto = CorDeInteiro(CorPreta);
            return cor;
        }
        // The colours depend on the entry's kind, its due and payment dates, the history mode,
        // whether its recno is marked for a receipt, and today's date. DataHoje is used when
        // valid, otherwise the computer's own date.
        const CoresFinanceiro c =
            CoresLinhaFinanceiro(valor(u"tipo").toString(), valor(u"datavencimento").toDate(),
                                 valor(u"datapagamento").toDate(), historico_,
                                 marcasRecibo_.contains(valor(u"recno").toString()), DataHoje.isValid() ? DataHoje : QDate::currentDate());
        cor.fundo = CorDeInteiro(c.fundo);
        cor.texto = CorDeInteiro(c.texto);
        return cor;
    });
    DbgRecPag->installEventFilter(this);
    connect(DbgRecPag, &GradeDados::tituloClicado, this,
            [this](int coluna, const QString&) { ExecutaSemAborto([&] { DbgRecPagTitleClick(coluna); }); });
    connect(DbgRecPag, &QAbstractItemView::doubleClicked, this, [this] { ExecutaSemAborto([this] { DbgRecPagDblClick(); }); });
    auto* financeiro = new QHBoxLayout;
    financeiro->addWidget(DbgRecPag, 1);
    PnRecibo = new QWidget(this);
    PnRecibo->setObjectName(QStringLiteral("PnRecibo"));
    auto* recibo = new QGridLayout(PnRecibo);
    recibo->setContentsMargins(0, 0, 0, 0);
    recibo->setSpacing(2);
    const Def botoesRecibo[] = {
        {u"BtRecPagEditar", u"Editar", u"Editar o lançamento financeiro", &TEstoqueSaida::BtRecPagEditarClick},
        {u"BtRecPagRecibo", u"Recibo", u"Emitir recibo dos recebimentos marcados (duplo click)",
         &TEstoqueSaida::BtRecPagReciboClick},
        {u"BtPromissoria", u"Promissória", u"Imprimir notas promissórias", &TEstoqueSaida::BtRecPagPromissoriaClick},
        {u"BtRatiarDesconto", u"Distribuir Desconto", u"Distribuir Desconto Total", &TEstoqueSaida::RatiarDescontoClick},
        {u"BtRecPagExcluir", u"Excluir", u"Excluir parcela do orçamento", &TEstoqueSaida::BtRecPagExcluirClick}};
    int posicao = 0;
    // Two buttons a row: the fifth, at position 4, falls in row 2, column 0.
    for (const Def& d : botoesRecibo) {
        recibo->addWidget(criaBotao(QString::fromUtf16(d.nome), QString::fromUtf16(d.texto), QString::fromUtf16(d.dica), d.acao),
                          posicao / 2, posicao % 2);
        ++posicao;
    }
    // Row 3 holds no button; it takes the spare height so that the three rows above stay together
    // at the top.
    recibo->setRowStretch(3, 1);
    financeiro->addWidget(PnRecibo);
    raiz->addLayout(financeiro, 1);
    // The status line: its first panel tells what the document is doing.
    PainelStatus = new QLabel(this);
    PainelStatus->setObjectName(QStringLiteral("PainelStatus"));
    PainelStatus->setFrameShape(QFrame::Panel);
    PainelStatus->setFrameShadow(QFrame::Sunken);
    PainelStatus->setMinimumWidth(160);
    auto* status = new QHBoxLayout;
    status->addWidget(PainelStatus);
    // Called between the status label and the stretch, so what it adds to this layout sits on the
    // left, next to the label.
    montaPainelChave(status);
    status->addStretch();
    raiz->addLayout(status);
    // The panels come before the event filter loop below, which uses the freight fields without
    // testing them for null. Moving that loop up would call through pointers not yet set.
    montaPainelFrete();
    montaPainelFiltro();
    montaPainelImpressao();
    // The key-press side of the total edits and the freight panel's fields.
    for (QWidget* w : std::initializer_list<QWidget*>{DbFrete, DbIcmsFrete, DbAcrescimo, FornecedorFrete, ChequeFrete, ValorFrete,
                                                      VencimentoFrete, PagamentoFrete, HistoricoFrete})
        w->installEventFilter(this);

    for (QWidget* w : {static_cast<QWidget*>(DbgVenda), static_cast<QWidget*>(DbgVendaDetalhe)}) w->installEventFilter(this);
    // Changes of the text are ignored until mostrado_ is true, so filling the box while the screen
    // is being prepared does not read the list once for each change.
    connect(CbTipo, &QComboBox::currentTextChanged, this, [this] {
        if (mostrado_) ExecutaSemAborto([this] { DefineNota(); });
    });
    // The clicked column is stored before MontaOrdem is called, so the order it returns can
    // already take the new column into account.
    connect(DbgVenda, &GradeDados::tituloClicado, this, [this](int coluna, const QString&) {
        tipo().ColunaOrdem = coluna;
        ExecutaSemAborto([this] { MontaMovimento(MontaOrdem()); });
    });
    // Enter in the grids goes where the screen says.
    DbgVenda->setAoEnter([this] { return TeclaTomada([this] { return enterCabecalho(); }); });
    DbgVendaDetalhe->setAoEnter([this] { return TeclaTomada([this] { return enterItens(); }); });
    // The same keys while a cell is being edited.
    for (GradeDados* g : {DbgVenda, DbgVendaDetalhe})
        g->setAoTecla([this, g](int tecla, Qt::KeyboardModifiers mod) {
            return TeclaTomada([&] { return AtalhoDawn(g, tecla, mod); });
        });
    connect(DbgVenda, &QAbstractItemView::doubleClicked, this, [this] { ExecutaSemAborto([this] { DuploClick(DbgVenda); }); });
    connect(DbgVendaDetalhe, &QAbstractItemView::doubleClicked, this,
            [this] { ExecutaSemAborto([this] { DuploClick(DbgVendaDetalhe); }); });
    // A click on an item title passes the field name straight on as the order, whereas the header
    // keeps a column index.
    connect(DbgVendaDetalhe, &GradeDados::tituloClicado, this,
            [this](int, const QString& campo) { ExecutaSemAborto([&] { MontaDetalhe(campo); }); });
    // The movements' and the lines' state in their colours.
    auto pinta = [](const CoresCelulaMovimento& c) {
        GradeDados::CoresCelula cor;
        if (c.fundo >= 0) cor.fundo = CorDeInteiro(c.fundo);
        if (c.texto >= 0) cor.texto = CorDeInteiro(c.texto);
        cor.negrito = c.negrito;
        cor.italico = c.italico;
        cor.riscado = c.riscado;
        return cor;
    };
    // The invoice number cell is settled before the selection is looked at. On a row whose
    // tiponota is E it stays white with its picture even when it is the current cell; other cells
    // go through CoresCabecalhoMovimento.
    DbgVenda->setCorCelula([this, pinta](int linha, const QString& campo) {
        Consulta& v = Dados->Venda;
        auto valor = [&](const char16_t* nome) {
            const int i = v.indiceCampo(nome);
            return i < 0 ? QString() : v.valorNaLinha(linha, i).toString();
        };
        // An electronic invoice: its number in black on white after the status picture.
        if (campo.compare(u"nf", Qt::CaseInsensitive) == 0 && valor(u"tiponota") == u"E") {
            GradeDados::CoresCelula cor;
            cor.fundo = CorDeInteiro(CorBranca);
            cor.texto = CorDeInteiro(CorPreta);
            cor.figura = FiguraNfe(figuraNota(valor(u"empresa"), valor(u"numero"), valor(u"nf"), valor(u"tiponota")));
            return cor;
        }
        // The cell counts as selected only while this grid has the focus, so the header and item
        // grids do not both show a selected cell at once.
        const QModelIndex atual = DbgVenda->currentIndex();
        const bool selecionada = atual.isValid() && atual.row() == linha && DbgVenda->campoDaColuna(atual.column()) == campo &&
                                 DbgVenda->hasFocus();
        // A column with no field in Venda gives an invalid Campo. It is tested before OrigemCampo
        // is asked and counts as not read-only.
        const Campo f = v.campoSeExiste(campo);
        const bool leitura = f.valido() && OrigemCampo(f) == u"R";
        return pinta(CoresCabecalhoMovimento(CbTipo->currentText(), valor(u"serie"), selecionada, leitura, historico_));
    });
    DbgVendaDetalhe->setCorCelula([this, pinta](int linha, const QString& campo) {
        // Asks the grid for its dataset instead of using VendaDet, so the colours match the rows
        // on display even if the grid is pointed elsewhere. With no dataset, or a closed one, the
        // default colours are returned before a row is read.
        Consulta* l = DbgVendaDetalhe->consulta();
        if (!l || !l->ativo()) return GradeDados::CoresCelula{};
        auto valor = [&](const char16_t* nome) {
            const int i = l->indiceCampo(nome);
            return i < 0 ? QVariant() : l->valorNaLinha(linha, i);
        };
        // Gathers the fields the line colours depend on. A missing field leaves an empty text, or
        // 0 for qtd_cancelado, so a query without these columns still paints.
        LinhaPintada p;
        p.tipo = valor(u"tipo").toString();
        p.converte = valor(u"Converte").toString();
        p.detalhada = valor(u"detalhada").toString();
        p.lucroPresumido = valor(u"LucroPresumido").toString();
        p.qtde = valor(u"qtde").toString();
        p.qtdCancelado = valor(u"qtd_cancelado").toDouble();
        const QModelIndex atual = DbgVendaDetalhe->currentIndex();
        const bool selecionada = atual.isValid() && atual.row() == linha &&
                                 DbgVendaDetalhe->campoDaColuna(atual.column()) == campo && DbgVendaDetalhe->hasFocus();
        const Campo f = l->campoSeExiste(campo);
        const bool leitura = f.valido() && OrigemCampo(f) == u"R";
        return pinta(CoresLinhaMovimento(CbTipo->currentText(), p, selecionada, leitura, historico_));
    });
    // Each move to another header row first lets Dados react and then refreshes the discount
    // percentage, in that order, so that the percentage is worked out after ScrollVenda has run.
    Dados->Venda.eventos().depoisRolar = [this](Consulta&) {
        Dados->ScrollVenda();
        mostraPercentual();
    };
}

// ---- registration ---------------------------------------------------------------------

namespace {

// Takes name=value texts and stores the known ones in the screen's public members; it loads
// nothing itself. An entry without an equals sign or with an unknown name is passed over, and when
// a name is repeated the last value stays. CbTipo goes to TipoFiltro and does not touch the combo
// box.
void AplicaArgumentos(TEstoqueSaida* tela, const QStringList& argumentos) {
    for (const QString& a : argumentos) {
        // Cuts at the first equals sign, so the value may contain others. RecnoFiltro=15 has it at
        // index 11, giving the name RecnoFiltro and the value 15. Only the name is trimmed; spaces
        // in the value are kept.
        const int igual = a.indexOf(u'=');
        if (igual < 0) continue;
        const QString nome = a.left(igual).trimmed();
        const QString valor = a.mid(igual + 1);
        if (nome.compare(u"CkDecrescente.Hint", Qt::CaseInsensitive) == 0) tela->DocumentoNumero = valor;
        else if (nome.compare(u"RecnoFiltro", Qt::CaseInsensitive) == 0) tela->RecnoFiltro = valor;
        else if (nome.compare(u"DocumentoFiltro", Qt::CaseInsensitive) == 0) tela->DocumentoFiltro = valor;
        else if (nome.compare(u"CbTipo", Qt::CaseInsensitive) == 0) tela->TipoFiltro = valor;
    }
}

}  // namespace

// Makes the screen and its companions known to the form registry, which creates and calls them by
// class name. Each entry point receives a plain QWidget and casts it, doing nothing if the form is
// of another class.
void RegistraTelasMovimento() {
    InstalaTabelaIbpt();
    RegistraDialogosMovimento();
    RegistraCarneMovimento();
    RegistraContagemEstoque();
    const QString classe = QStringLiteral("TEstoqueSaida");
    // The screen is created without a parent; its delete-on-close attribute is what frees it.
    RegistraFormulario(classe, [] { return new TEstoqueSaida; });
    RegistraEntrada(classe, QStringLiteral("Show"), [](QWidget* f, const PedidoEntrada& pedido) {
        auto* tela = qobject_cast<TEstoqueSaida*>(f);
        if (!tela) return;
        // The arguments are stored before the visibility test, so an open screen and one about to
        // be shown both work from the new values.
        AplicaArgumentos(tela, pedido.argumentos);
        if (tela->isVisible()) {
            // Already open: brought forward, on the document asked for.
            if (!tela->DocumentoNumero.isEmpty()) ExecutaSemAborto([&] { tela->MontaTelaEspecial(tela->DocumentoNumero); });
            // Comes after MontaTelaEspecial, so a recno given together with a document is looked
            // for in the rows that Venda holds after that call.
            if (!tela->RecnoFiltro.isEmpty()) tela->dados().Venda.localiza(QStringLiteral("recno"), tela->RecnoFiltro);
            FormAberto(tela, pedido.estado, true);
            return;
        }
        ExibeFormulario(tela, pedido.modal, pedido.estado);
    });
    // Another form wrote rows of the current kind: the list is read again.
    RegistraEntrada(classe, QStringLiteral("DefineNota"), [](QWidget* f, const PedidoEntrada&) {
        if (auto* tela = qobject_cast<TEstoqueSaida*>(f)) ExecutaSemAborto([&] { tela->DefineNota(); });
    });
    RegistraEntrada(classe, QStringLiteral("MontaTelaEspecial"), [](QWidget* f, const PedidoEntrada& pedido) {
        auto* tela = qobject_cast<TEstoqueSaida*>(f);
        if (!tela) return;
        // This entry takes the document by position, not as name=value. With no argument, value(0)
        // gives an empty string, which clears the document kept from an earlier call. A hidden
        // screen is only shown here, with the number left in DocumentoNumero.
        tela->DocumentoNumero = pedido.argumentos.value(0);
        if (tela->isVisible())
            ExecutaSemAborto([&] { tela->MontaTelaEspecial(tela->DocumentoNumero); });
        else
            ExibeFormulario(tela, pedido.modal, pedido.estado);
    });
}
