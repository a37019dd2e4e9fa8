#include "movement/telas/EstMov.h"
#include "movement/telas/ContagemEstoqueTela.h"
#include "movement/telas/DialogosMovimento.h"
#include "movement/telas/EstoqueMovimentoCarne.h"

#include "common/Revendas.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/Calendario.h"
#include "common/telas/EditsDados.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "common/telas/GradesTela.h"
#include "common/telas/ListasTabela.h"
#include "core/Conversoes.h"
#include "core/ClientesPotenciais.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "movement/ComandosMovimento.h"
#include "movement/EstMovDb.h"
#include "movement/FinanceiroMovimento.h"
#include "movement/ImpostosItens.h"
#include "movement/NotaMovimento.h"
#include "movement/ConsignacaoMovimento.h"
#include "movement/FormulaPreco.h"
#include "movement/TabelaIbpt.h"
#include "movement/AtalhosMovimento.h"
#include "movement/FiltroMovimento.h"
#include "movement/RotinasMovimento.h"
#include "movement/RegrasPreco.h"
#include "movement/PainelImpressao.h"
#include "core/Datas.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "common/TrocaEmpresa.h"
#include "core/Numeros.h"
#include "schema/CarregaConfiguracao.h"
#include "movement/CamposConsulta.h"
#include "core/RegistroLog.h"
#include "core/Conversoes.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Cores.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QPointer>

#include <algorithm>

namespace {

// The columns were measured when the grid was laid out, often before its
// rows came: a value typed or loaded later ("1.234,50", a document number)
// widens its column instead of showing as "10...".  Only visible rows are
// measured, and only once per burst of changes.
void AlargaColunasDaGrade(GradeDados* grade) {
    QAbstractItemModel* modelo = grade->model();
    if (!modelo || modelo->property("zvAlargaColunas").toBool()) return;
    modelo->setProperty("zvAlargaColunas", true);
    const QPointer<GradeDados> alvo(grade);
    const auto alarga = [alvo, modelo] {
        if (modelo->property("zvAlargaPendente").toBool()) return;
        modelo->setProperty("zvAlargaPendente", true);
        QTimer::singleShot(0, modelo, [alvo, modelo] {
            modelo->setProperty("zvAlargaPendente", false);
            if (!alvo || alvo->model() != modelo) return;
            for (int c = 0; c < modelo->columnCount(); ++c) {
                if (alvo->isColumnHidden(c)) continue;
                const int largura = std::min(static_cast<QAbstractItemView*>(alvo.data())->sizeHintForColumn(c), 400);
                if (largura > alvo->columnWidth(c)) alvo->setColumnWidth(c, largura);
            }
        });
    };
    QObject::connect(modelo, &QAbstractItemModel::dataChanged, modelo, alarga);
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, modelo, alarga);
    QObject::connect(modelo, &QAbstractItemModel::modelReset, modelo, alarga);
    alarga();
}

struct CursorEspera {
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

QString Texto(const Consulta& c, const char16_t* campo) {
    if (!c.ativo() || c.vazio()) return QString();
    const Campo f = c.campoSeExiste(QString::fromUtf16(campo));
    return f.valido() ? f.comoTexto() : QString();
}

// The side label shows its words one character per line.
QString TextoLateral(const QString& palavras) {
    QStringList linhas;
    for (const QString& palavra : palavras.split(u'\n')) {
        if (palavra.isEmpty()) {
            linhas << QString();
            continue;
        }
        for (const QChar c : palavra) linhas << QString(c);
    }
    return linhas.join(u'\n');
}

const char16_t* const TodosBotoes[] = {
    u"BtEntrega", u"BtGrade", u"BtBoleto", u"BtSerie", u"BtCancelaVenda", u"BtExpedicao", u"BtValidade", u"BtNfe",
    u"BtNfc", u"BtNfeSe", u"BtVidro", u"BtFornecedor", u"BtKit", u"BtClonar", u"BtTransfere", u"BtPisCofins",
    u"BtImposto", u"BtCapturaXmlCompra", u"BtEtiqueta", u"CalcularPreco", u"BtClientePotencial", u"BtImportacao"};

// The four fiscal states of the list's invoice number cell, drawn here
// rather than read from picture files.
QPixmap FiguraNfe(FiguraNota figura) {
    if (figura == FiguraNota::Nenhuma) return QPixmap();
    static QHash<int, QPixmap> feitas;
    if (feitas.contains(int(figura))) return feitas.value(int(figura));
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
    g.end();
    feitas.insert(int(figura), p);
    return p;
}

}  // namespace

TEstoqueSaida::TEstoqueSaida(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("EstoqueSaida"));
    setWindowTitle(QStringLiteral("Compra e Venda de Produtos"));
    setAttribute(Qt::WA_DeleteOnClose);
    Dados = std::make_unique<TEstoqueArq>();
    Dados->DetalheAtivo = &Dados->VendaDet;
    tipo().OrdemDetalhe = QStringLiteral("Codigo");
    Dados->tela.MontaMovimento = [this](const QString& coluna) { MontaMovimento(coluna.isEmpty() ? MontaOrdem() : coluna); };
    Dados->tela.MontaDetalhe = [this](const QString& ordem) { MontaDetalhe(ordem); };
    // What the line rules ask of the item grid.
    Dados->tela.ColunaItemVisivel = [this](const QString& coluna) {
        return DbgVendaDetalhe && DbgVendaDetalhe->colunaDoCampo(coluna) >= 0;
    };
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
    Dados->tela.ListaColuna = [this](bool cabecalho, const QString& coluna) {
        GradeDados* g = cabecalho ? DbgVenda : DbgVendaDetalhe;
        return g ? g->listaColuna(coluna) : QStringList();
    };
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
        QMetaObject::invokeMethod(
            this,
            [this, coluna] {
                if (!DbgVenda) return;
                DbgVenda->setFocus(Qt::OtherFocusReason);
                if (!coluna.isEmpty()) DbgVenda->selecionaColuna(coluna);
            },
            Qt::QueuedConnection);
    };
    Dados->tela.VaiParaItens = [this] {
        QMetaObject::invokeMethod(
            this, [this] { if (DbgVendaDetalhe) DbgVendaDetalhe->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    };
    montaTela();
}

TEstoqueSaida::~TEstoqueSaida() {
    // The grids watch the datasets; they go first.
    delete DbgVenda;
    delete DbgVendaDetalhe;
    delete DbgRecPag;
    DbgVenda = DbgVendaDetalhe = DbgRecPag = nullptr;
}

ConfiguracaoMovimento& TEstoqueSaida::tipo() { return Dados->tipo(); }

TImageGen* TEstoqueSaida::criaBotao(const QString& nome, const QString& texto, const QString& dica,
                                    void (TEstoqueSaida::*acao)()) {
    // A command whose longest word is wider than the tile widens its column
    // instead of losing letters at both ends.
    TImageGen* b = NovoBotaoTexto(this, nome, texto, dica, QSize(70, 40));
    botoes_.insert(nome, b);
    if (acao) connect(b, &QAbstractButton::clicked, this, [this, acao] { ExecutaSemAborto([&] { (this->*acao)(); }); });
    return b;
}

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
    struct Def {
        const char16_t *nome, *texto, *dica;
        void (TEstoqueSaida::*acao)();
    };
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
        QString texto = nome.startsWith(u"Bt") ? nome.mid(2) : nome;
        QString dica = texto;
        void (TEstoqueSaida::*acao)() = nullptr;
        for (const Def& d : outros)
            if (nome == QString::fromUtf16(d.nome)) texto = QString::fromUtf16(d.texto), dica = QString::fromUtf16(d.dica), acao = d.acao;
        barra->addWidget(criaBotao(nome, texto, dica, acao), i / Colunas, i % Colunas);
        ++i;
    }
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
    DbgVenda->setConsulta(&Dados->Venda);
    meio->addWidget(DbgVenda);
    raiz->addLayout(meio, 3);

    DbgVendaDetalhe = new GradeDados(this);
    DbgVendaDetalhe->setObjectName(QStringLiteral("DbgVendaDetalhe"));
    PreparaGradeDados(DbgVendaDetalhe);
    DbgVendaDetalhe->setConsulta(&Dados->VendaDet);
    raiz->addWidget(DbgVendaDetalhe, 3);

    // Totals.
    auto* totais = new QHBoxLayout;
    auto rotulo = [&](const char16_t* nome, const QString& texto) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QString::fromUtf16(nome));
        rotulos.insert(l->objectName(), l);
        totais->addWidget(l);
        return l;
    };
    // Money as money: two decimals and the thousands point ("1.234,50").
    auto edit = [&](const char16_t* nome, const char16_t* campo) {
        auto* e = new EditValorDados(FormatoValor::Monetario, this);
        e->setObjectName(QString::fromUtf16(nome));
        e->setMaximumWidth(110);
        e->setAlignment(Qt::AlignRight);
        e->liga(&Dados->Venda, QString::fromUtf16(campo));
        totais->addWidget(e);
        return e;
    };
    const QString moeda = FormProceda && !FormProceda->Moeda.isEmpty() ? FormProceda->Moeda : QStringLiteral("R$");
    rotulo(u"LbFrete", QStringLiteral("  Frete em ") + moeda);
    DbFrete = edit(u"DbFrete", u"frete");
    totais->addWidget(criaBotao(QStringLiteral("ImFrete"), QStringLiteral("Frete a Pagar"),
                                QStringLiteral("Lançar pagamento de frete"), &TEstoqueSaida::ImFreteClick));
    rotulo(u"LbIcmsFrete", QStringLiteral("  Icms Frete em ") + moeda);
    DbIcmsFrete = edit(u"DbIcmsFrete", u"icmsfrete");
    rotulo(u"LbAcrescimoTotal", QStringLiteral(" Acréscimo ") + moeda);
    DbAcrescimo = edit(u"DbAcrescimo", u"acrescimototal");
    rotulo(u"LbDescontoPercentual", QStringLiteral(" Desconto %"));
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
    DbgRecPag->setCorCelula([this](int linha, const QString& campo) {
        GradeDados::CoresCelula cor;
        Consulta& r = Dados->RecPag;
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
    for (const Def& d : botoesRecibo) {
        recibo->addWidget(criaBotao(QString::fromUtf16(d.nome), QString::fromUtf16(d.texto), QString::fromUtf16(d.dica), d.acao),
                          posicao / 2, posicao % 2);
        ++posicao;
    }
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
    status->addStretch();
    raiz->addLayout(status);
    montaPainelFrete();
    montaPainelFiltro();
    montaPainelImpressao();
    // The key-press side of the total edits and the freight panel's fields.
    for (QWidget* w : std::initializer_list<QWidget*>{DbFrete, DbIcmsFrete, DbAcrescimo, FornecedorFrete, ChequeFrete, ValorFrete,
                                                      VencimentoFrete, PagamentoFrete, HistoricoFrete})
        w->installEventFilter(this);

    for (QWidget* w : {static_cast<QWidget*>(DbgVenda), static_cast<QWidget*>(DbgVendaDetalhe)}) w->installEventFilter(this);
    connect(CbTipo, &QComboBox::currentTextChanged, this, [this] {
        if (mostrado_) ExecutaSemAborto([this] { DefineNota(); });
    });
    connect(DbgVenda, &GradeDados::tituloClicado, this, [this](int coluna, const QString&) {
        tipo().ColunaOrdem = coluna;
        ExecutaSemAborto([this] { MontaMovimento(MontaOrdem()); });
    });
    // Enter in the grids goes where the screen says.
    DbgVenda->setAoEnter([this] {
        bool movida = true;
        ExecutaSemAborto([&] { movida = enterCabecalho(); });
        return movida;
    });
    DbgVendaDetalhe->setAoEnter([this] {
        bool movida = true;
        ExecutaSemAborto([&] { movida = enterItens(); });
        return movida;
    });
    // The same keys while a cell is being edited.
    for (GradeDados* g : {DbgVenda, DbgVendaDetalhe})
        g->setAoTecla([this, g](int tecla, Qt::KeyboardModifiers mod) {
            bool usada = false;
            ExecutaSemAborto([&] { usada = AtalhoDawn(g, tecla, mod); });
            return usada;
        });
    connect(DbgVenda, &QAbstractItemView::doubleClicked, this, [this] { ExecutaSemAborto([this] { DuploClick(DbgVenda); }); });
    connect(DbgVendaDetalhe, &QAbstractItemView::doubleClicked, this,
            [this] { ExecutaSemAborto([this] { DuploClick(DbgVendaDetalhe); }); });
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
        const QModelIndex atual = DbgVenda->currentIndex();
        const bool selecionada = atual.isValid() && atual.row() == linha && DbgVenda->campoDaColuna(atual.column()) == campo &&
                                 DbgVenda->hasFocus();
        const Campo f = v.campoSeExiste(campo);
        const bool leitura = f.valido() && OrigemCampo(f) == u"R";
        return pinta(CoresCabecalhoMovimento(CbTipo->currentText(), valor(u"serie"), selecionada, leitura, historico_));
    });
    DbgVendaDetalhe->setCorCelula([this, pinta](int linha, const QString& campo) {
        Consulta* l = DbgVendaDetalhe->consulta();
        if (!l || !l->ativo()) return GradeDados::CoresCelula{};
        auto valor = [&](const char16_t* nome) {
            const int i = l->indiceCampo(nome);
            return i < 0 ? QVariant() : l->valorNaLinha(linha, i);
        };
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
    Dados->Venda.eventos().depoisRolar = [this](Consulta&) {
        Dados->ScrollVenda();
        mostraPercentual();
    };
}

// ---- show and kind ------------------------------------------------------------------

void TEstoqueSaida::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (!mostrado_) ExecutaSemAborto([this] { FormShow(); });
}

void TEstoqueSaida::FormShow() {
    mostrado_ = false;
    if (CbTipo->count() == 0) {
        QStringList tipos = TiposOferecidos();
        CbTipo->addItems(tipos);
        CbTipo->setCurrentText(TipoInicial(tipos));
    }
    if (!TipoFiltro.isEmpty()) {
        if (CbTipo->findText(TipoFiltro) < 0) CbTipo->addItem(TipoFiltro);
        CbTipo->setCurrentText(TipoFiltro);
    }
    DefineNota();
    mostrado_ = true;
    if (!DocumentoNumero.isEmpty()) MontaTelaEspecial(DocumentoNumero);
    if (!DocumentoFiltro.isEmpty()) {
        tipo().FiltroMovimento = tipo().TabelaMovimento + QStringLiteral(".numero=") + Aspas(DocumentoFiltro);
        MontaMovimento(MontaOrdem());
    }
    if (!RecnoFiltro.isEmpty()) Dados->Venda.localiza(QStringLiteral("recno"), RecnoFiltro);
}

void TEstoqueSaida::MontaTelaEspecial(const QString& numero) {
    const bool ligado = mostrado_;
    mostrado_ = false;
    CbTipo->clear();
    const QString t = TipoDoNumero(numero);
    if (!t.isEmpty()) CbTipo->addItem(t);
    CbTipo->setCurrentIndex(CbTipo->count() > 0 ? 0 : -1);
    mostrado_ = ligado;
    DefineNota();
    if (!numero.isEmpty() && !t.isEmpty()) {
        tipo().FiltroMovimento = tipo().TabelaMovimento + QStringLiteral(".numero=") + Aspas(numero);
        MontaMovimento(MontaOrdem());
    }
}

void TEstoqueSaida::aplicaDireito(const QString& nome, const QString& chave) {
    TImageGen* b = botoes_.value(nome);
    if (!b) return;
    b->setVisible(!chave.isEmpty());
    if (chave.isEmpty()) return;
    ConfiguraBotao(b, chave, QStringLiteral("40"));
    b->setEnabled(DireitoLiberado(chave));
}

void TEstoqueSaida::DefineNota() {
    CursorEspera cursor;
    const QString texto = CbTipo->currentText();
    estado_ = DefineTipo(tipo(), texto, historico_);
    aplicaInicioFiltro();
    Dados->DetalheAtivo = TipoEmOs(texto) ? &Dados->OsDet : &Dados->VendaDet;
    layout_ = LayoutDoTipo(texto, LeOpcoesLayout());
    aplicaLayout();
    // Each kind offers its own print layouts: the list is built again.
    TipoImpressaoCatalogo = TipoListagem(texto);
    if (CbTipoListagem) CbTipoListagem->clear();
    if (estado_.tipo) {
        setWindowTitle(estado_.legenda);
        LbVenda->setText(TextoLateral(estado_.rotuloLateral));
        if (FormProceda) FormProceda->TituloNotaA4 = estado_.titulo;
        if (estado_.ajuda > 0) CbTipo->setProperty("ajuda", estado_.ajuda);
        // The customer rule follows the party the kind names.
        if (estado_.tipo->parte == ParteMovimento::Fornecedor)
            Dados->Venda.setAoValidar(QStringLiteral("cliente"), [this](Campo c) { Dados->CompraFornecedorValidate(c); });
        else if (estado_.tipo->parte == ParteMovimento::Cliente)
            Dados->Venda.setAoValidar(QStringLiteral("cliente"), [this](Campo c) { Dados->VendaClienteValidate(c); });
        aplicaDireito(QStringLiteral("BtIncluir"), estado_.incluir);
        aplicaDireito(QStringLiteral("BtExcluir"), estado_.excluir);
        aplicaDireito(QStringLiteral("PreviewGeral"), estado_.previa);
        aplicaDireito(QStringLiteral("BtImprimir"), estado_.imprimir);
        aplicaDireito(QStringLiteral("BtConverter"), estado_.converter);
        aplicaDireito(QStringLiteral("BtComoPagar"), estado_.pagamento);
        if (!estado_.serie.isEmpty()) aplicaDireito(QStringLiteral("BtSerie"), estado_.serie);
        aplicaDireito(QStringLiteral("BtCancelaVenda"), estado_.cancelaVenda);
        if (!historico_) {
            botoes_.value(QStringLiteral("BtHistorico"))->setVisible(estado_.historicoVisivel);
            if (estado_.historicoVisivel) aplicaDireito(QStringLiteral("BtHistorico"), estado_.historico);
        }
        TImageGen* pagar = botoes_.value(QStringLiteral("BtComoPagar"));
        if (pagar->isEnabled()) aplicaDireito(QStringLiteral("BtComoPagar"), QStringLiteral("movimentolancarpagamento"));
    }
    botoes_.value(QStringLiteral("BtGravar"))->setEnabled(estado_.gravarHabilitado);
    botoes_.value(QStringLiteral("BtCancelar"))->setEnabled(estado_.cancelarHabilitado);
    if (historico_)
        for (const char16_t* n : {u"BtExcluir", u"BtIncluir", u"BtCancelar", u"BtGravar", u"BtComoPagar"})
            botoes_.value(QString::fromUtf16(n))->setEnabled(false);
    excluirLembrado_ = botoes_.value(QStringLiteral("BtExcluir"))->isEnabled();
    tipo().IncluirVisivel = botoes_.value(QStringLiteral("BtIncluir"))->isVisible() ||
                            botoes_.value(QStringLiteral("BtIncluir"))->isVisibleTo(this);
    tipo().ExcluirHabilitado = excluirLembrado_;

    lista_.colunaOrdem = QStringLiteral("data");
    MontaMovimento(lista_.colunaOrdem);
    const QString conta = ContaMovimentos(Dados->Venda.sql(), tipo().TabelaMovimento);
    tipo().TotalMovimentos = conta.isEmpty() ? 0 : ValorSqlNumerico(conta).toInt();
    Dados->ScrollVenda();
    mostraPercentual();
    MontaPicktListDetalhe();
}

void TEstoqueSaida::aplicaLayout() {
    for (auto it = botoes_.begin(); it != botoes_.end(); ++it) {
        const QString& nome = it.key();
        bool gerido = false;
        for (const char16_t* n : TodosBotoes)
            if (nome == QString::fromUtf16(n)) gerido = true;
        if (!gerido) continue;
        it.value()->setVisible(layout_.mostra(nome));
        it.value()->setEnabled(layout_.habilitado(nome));
    }
    for (const char16_t* n : {u"LbFrete", u"LbIcmsFrete", u"LbAcrescimoTotal"}) {
        const QString nome = QString::fromUtf16(n);
        if (QLabel* l = rotulos.value(nome)) {
            l->setVisible(layout_.mostra(nome));
            if (layout_.rotulos.contains(nome)) l->setText(layout_.rotulos.value(nome));
        }
    }
    PnRecibo->setVisible(layout_.mostra(QStringLiteral("PnRecibo")));
    for (const char16_t* n : {u"BtRecPagEditar", u"BtRecPagRecibo", u"BtPromissoria", u"BtRecPagExcluir"}) {
        const QString nome = QString::fromUtf16(n);
        // Only the quotations show the delete button of an instalment.
        if (nome == u"BtRecPagExcluir") botoes_.value(nome)->setVisible(layout_.mostra(nome));
        botoes_.value(nome)->setEnabled(layout_.habilitado(nome));
    }
    const bool consignacao = CbTipo->currentText() == u"Venda Consignada" || CbTipo->currentText() == u"Locação";
    for (const char16_t* n : {u"LbConsignacaoDevolvida", u"LbConsignacaoTotal"})
        if (QLabel* l = rotulos.value(QString::fromUtf16(n))) l->setVisible(consignacao);
    QtConsignacaoDevolvida->setVisible(consignacao);
    VlConsignacaoTotal->setVisible(consignacao);
    DbFrete->setVisible(layout_.mostra(QStringLiteral("DbFrete")));
    // A purchase or an internal entry keeps its freight in its own record:
    // it is locked once its payable exists and its save recalculates costs.
    DbFrete->liga(FreteProprio(tipo().TipoMovimento) ? &Dados->Frete : &Dados->Venda, QStringLiteral("frete"));
    botoes_.value(QStringLiteral("ImFrete"))->setVisible(layout_.mostra(QStringLiteral("ImFrete")));
    DbIcmsFrete->setVisible(layout_.mostra(QStringLiteral("DbIcmsFrete")));
    DbIcmsFrete->ligacao().setSomenteLeitura(layout_.icmsFreteSomenteLeitura);
    DbAcrescimo->setVisible(layout_.mostra(QStringLiteral("DbAcrescimo")));
    tipo().SerieVisivel = layout_.cabecalho.value(QStringLiteral("serie")).visivel;
    tipo().NaturezaVisivel = layout_.cabecalho.value(QStringLiteral("natureza")).visivel;
    tipo().ModeloVisivel = layout_.cabecalho.value(QStringLiteral("modelo")).visivel;
    tipo().DestinatarioVisivel = layout_.cabecalho.value(QStringLiteral("destinatario")).visivel;
    tipo().EmpresaVisivel = layout_.cabecalho.value(QStringLiteral("empresa")).visivel;
    tipo().ChaveAcessoVisivel = layout_.mostra(QStringLiteral("PnChaveAcesso"));
    tipo().RotuloDestinatario = layout_.cabecalho.value(QStringLiteral("destinatario")).rotulo;
}

namespace {

QHash<QString, QString> TabelaRotulos(std::initializer_list<std::pair<const char16_t*, const char16_t*>> pares) {
    QHash<QString, QString> t;
    for (const auto& [campo, rotulo] : pares) t.insert(QString::fromUtf16(campo), QString::fromUtf16(rotulo));
    return t;
}

// The captions the header and line datasets give their columns, for the
// columns a kind's layout leaves without one: a shop reads "R$ Desc", not the
// column's name "Vldesconto".
QString RotuloDoConjunto(bool linhas, const QString& campo) {
    const QString moeda = FormProceda && !FormProceda->Moeda.isEmpty() ? FormProceda->Moeda : QStringLiteral("R$");
    static const QHash<QString, QString> cabecalho = TabelaRotulos({
        {u"empresa", u"Empresa [ F3 ]"}, {u"emissao", u"Emissão"}, {u"numero", u"Documento"},
        {u"maquina", u"Máq"}, {u"operador", u"Usuário"}, {u"tiposervico", u"Tipo Serviço"},
        {u"data", u"Data"}, {u"dataretorno", u"Data retorno"}, {u"status", u"Status"},
        {u"pedidoinicio", u"Início"}, {u"pedidofim", u"Expira"}, {u"pedidoduracao", u"Tempo (min)"},
        {u"mesa", u"Mesa"}, {u"qtdepessoas", u"Pessoas"}, {u"nomecliente", u"Nome do cliente [ F3 ]"},
        {u"destinatario", u"Destinatário [F3]"}, {u"vendedor", u"Func [F3] Rev [F4]"},
        {u"comissao", u"%"}, {u"natureza", u"Natureza [ F3 ]"}, {u"nf", u"N. Fiscal"},
        {u"nfes", u"NFse"}, {u"serie", u"ser nf"}, {u"modelo", u"mod nf"},
        {u"tipoemissaonota", u"Tipo emissão"}, {u"situacao", u"Situação"}, {u"placa", u"Objeto"},
        {u"total", u"Total"}, {u"tipo", u"Tipo"}, {u"descontototal", u"DescontoTotal"},
        {u"observacao", u"Observacao"}, {u"acrescimototal", u"AcrescimoTotal"},
        {u"icmsfrete", u"IcmsFrete"}, {u"cliente", u"Nome do Cliente [ F3 ]"},
    });
    static const QHash<QString, QString> detalhe = TabelaRotulos({
        {u"recno", u"Registro"}, {u"codigo", u"Código [ F3 ]"}, {u"codigofornecedor", u"Código Fábrica"},
        {u"descricao", u"Descrição Resumida do Produto [ F3 ]"}, {u"unidade", u"Un [F3]"},
        {u"qtderelacionada", u"Qt"}, {u"qtd_cancelado", u"Qt real"}, {u"qtde", u"Qtde"},
        {u"qtdedev", u"Dev"}, {u"qtdeatual", u"Atual"}, {u"inicioservico", u"Início Serviço"},
        {u"terminoservico", u"Fim Serviço"}, {u"dias", u"Dias"}, {u"desconto", u"% Desc"},
        {u"vldesconto", u"R$ Desc"}, {u"empresabaixa", u"Emp Baixa"}, {u"acrescimo", u"% Acrés"},
        {u"classificacaofiscal", u"Class Fisc"}, {u"motivoperda", u"Motivo"}, {u"reducaobase", u"% Red"},
        {u"despesaaduaneira", u"R$ Desp Adu"}, {u"valorimportacao", u"R$ Imp"},
        {u"ultimavenda", u"R$ Venda"}, {u"margem", u"Margem"}, {u"custoanterior", u"R$ Custo Ant"},
        {u"cpprecovenda", u"R$ venda cad"}, {u"cpprecoliquido", u"R$ líquido"},
        {u"cpmargemlucro", u"% lucro"}, {u"precocusto", u"R$ Custo"}, {u"mva", u"Mva"},
        {u"reducaoicmssubstituicao", u"% red Icms Subs"}, {u"icmssubstituicao", u"Icms Subs"},
        {u"lucropresumido", u"Lc Presum"}, {u"ipi", u"Ipi %"}, {u"ipicst", u"Ipi cst"},
        {u"sittrib", u"Trib cst"}, {u"natureza", u"CFOP"}, {u"totalimposto", u"R$ Imposto"},
        {u"precovenda", u"Preço"}, {u"vendedor", u"Func [F3] Rev [F4]"}, {u"valorfrete", u"R$ Frete"},
        {u"comissao", u"%"}, {u"lote", u"Lote [F3]"}, {u"nitemped", u"N. it ped compra"},
        {u"xped", u"N. Ped compra"}, {u"totalatual", u"Atual R$"}, {u"situacao", u"Situação"},
        {u"fornecedor", u"Fornecedor [ F3 ]"},
    });
    const QString chave = campo.toLower();
    if (linhas) {
        if (chave == u"vlipi") return QStringLiteral("Ipi ") + moeda;
        if (chave == u"total") return QStringLiteral("Total ") + moeda;
        if (chave == u"vlcomissao") return moeda;
        return detalhe.value(chave);
    }
    if (chave == u"vlcomissao") return moeda;
    return cabecalho.value(chave);
}

}  // namespace

void TEstoqueSaida::formataGrade(GradeDados* grade, const QMap<QString, ColunaLayout>& colunas, const QStringList& ordem) {
    Consulta* q = grade->consulta();
    QStringList mostradas;
    for (const QString& n : ordem) {
        const ColunaLayout c = colunas.value(n);
        if (!c.visivel || !q || !q->temCampo(n)) continue;
        mostradas << n;
    }
    grade->setColunas(mostradas);
    for (const QString& n : mostradas) {
        const ColunaLayout c = colunas.value(n);
        QString titulo = c.rotulo;
        if (titulo.isEmpty()) titulo = RotuloDoConjunto(grade == DbgVendaDetalhe, n);
        if (titulo.isEmpty()) titulo = n.left(1).toUpper() + n.mid(1);
        grade->setTitulo(n, titulo);
        // The dotted item number takes a point for both decimal keys.
        if (grade == DbgVendaDetalhe) grade->setColunaPonto(n, titulo == u"Ítem");
        grade->setColunaSomenteLeitura(n, c.travada || estado_.tipo == nullptr || historico_);
        // Values in the Brazilian form: the layout's format, else money's two decimals.
        const Campo campo = q->campoSeExiste(n);
        if (campo.valido() && campo.tipo() == TipoCampo::Real && n != u"qtde")
            grade->setCasasDecimais(n, c.formato.isEmpty() ? 2 : int(c.formato.size() - c.formato.lastIndexOf(u'.') - 1));
    }
    grade->resizeColumnsToContents();
    AlargaColunasDaGrade(grade);
    const long long fundo = CorMarinho;
    CorTituloGrade(grade, fundo, CorBranca, grade == DbgVenda ? tipo().ColunaOrdem : -1);
    // Below 1000 pixels the list uses the small font (still readable: 8 pt).
    if (QScreen* tela = screen(); tela && tela->geometry().width() < 1000) {
        QFont f(QStringLiteral("Sans Serif"), 8);
        grade->setFont(f);
        grade->horizontalHeader()->setFont(f);
    }
}

QString TEstoqueSaida::MontaOrdem() const {
    const QStringList colunas = DbgVenda->colunas();
    const QString campo = colunas.value(Dados->tipo().ColunaOrdem);
    return campo.isEmpty() ? QStringLiteral("data") : ::MontaOrdem(campo);
}

// ---- list and lines -------------------------------------------------------------------

void TEstoqueSaida::MontaMovimento(const QString& colunaOrdem) {
    CursorEspera cursor;
    lista_.colunaOrdem = colunaOrdem.isEmpty() ? QStringLiteral("data") : colunaOrdem;
    lista_.mostrar10 = Ck10->isChecked();
    const QString sql = ::MontaMovimento(tipo(), lista_);
    figurasNota_.clear();
    AbreSql(Dados->Venda, FormProceda->ZelvarRede, sql);
    formataGrade(DbgVenda, layout_.cabecalho, layout_.ordemCabecalho);
    // A customer's return says who emitted its invoice: this company or a third party.
    DbgVenda->setListaColuna(QStringLiteral("tipoemissaonota"),
                             CbTipo->currentText() == u"Devolução do Cliente" ? QStringList{QStringLiteral("P"), QStringLiteral("T")}
                                                                             : QStringList());
    DbgVenda->selecionaColuna(layout_.cabecalho.value(QStringLiteral("empresa")).visivel ? QStringLiteral("empresa")
                                                                                         : QStringLiteral("cliente"));
    excluirLembrado_ = botoes_.value(QStringLiteral("BtExcluir"))->isEnabled();
    if (Dados->Venda.vazio()) MontaDetalhe(QString());
}

FiguraNota TEstoqueSaida::figuraNota(const QString& empresa, const QString& numero, const QString& nf,
                                     const QString& tiponota) const {
    // Asked at every paint: each movement's fiscal record is read once per list.
    const QString chave = empresa + u'\x1f' + numero + u'\x1f' + nf;
    auto it = figurasNota_.constFind(chave);
    if (it != figurasNota_.constEnd()) return it.value();
    FiguraNota figura = FiguraNota::Nenhuma;
    ExecutaSemAborto([&] { figura = FiguraNotaMovimento(empresa, numero, nf, tiponota); });
    figurasNota_.insert(chave, figura);
    return figura;
}

void TEstoqueSaida::MontaDetalhe(const QString& ordem) {
    Consulta* linhas = TipoEmOs(CbTipo->currentText()) ? &Dados->OsDet : &Dados->VendaDet;
    Dados->DetalheAtivo = linhas;
    const QString sql = ::MontaDetalhe(tipo(), Texto(Dados->Venda, u"empresa"), Texto(Dados->Venda, u"Numero"), ordem);
    Dados->AbreLinhas(*linhas, sql);
    Dados->AbrirFrete();
    if (DbgVendaDetalhe->consulta() != linhas) DbgVendaDetalhe->setConsulta(linhas);
    formataGrade(DbgVendaDetalhe, layout_.linhas, layout_.ordemLinhas);
    atualizaLegenda();
}

void TEstoqueSaida::atualizaLegenda() {
    if (!estado_.tipo) return;
    const int itens = Dados->DetalheAtivo && Dados->DetalheAtivo->ativo() ? Dados->DetalheAtivo->totalRegistros() : 0;
    setWindowTitle(LegendaComItens(estado_.legenda, itens, historico_, tipo().TotalMovimentos));
}

void TEstoqueSaida::mostraPercentual() {
    const double desconto = Texto(Dados->Venda, u"descontototal").replace(u',', u'.').toDouble();
    const double total = Texto(Dados->Venda, u"total").replace(u',', u'.').toDouble();
    DescontoPercentual->setText(PercentualDesconto(total, desconto));
}

bool TEstoqueSaida::temReceber() const { return Dados->RecPag.ativo() && !Dados->RecPag.vazio(); }

void TEstoqueSaida::DescontoPercentualExit() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    const double desconto = v.campo(u"descontototal").comoReal();
    const double total = v.campo(u"total").comoReal();
    const ResultadoPercentual r =
        AplicaPercentualDesconto(total, desconto, DescontoPercentual->text(), temReceber(), Texto(v, u"Numero"));
    if (r.recusado) {
        DescontoPercentual->setText(r.mostrado);
        Mensagem(UsuarioLogado + r.mensagem, QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0,
                 DescontoPercentual);
        return;
    }
    if (!r.altera) return;
    if (v.estado() == EstadoConsulta::Navegacao) v.edita();
    v.campo(u"descontototal").defineTexto(r.descontoTotal);
}

void TEstoqueSaida::DescontoTotalExit() {
    Consulta& v = Dados->Venda;
    if (!v.ativo()) return;
    saindoDesconto_ = true;
    struct Volta {
        bool& f;
        ~Volta() { f = false; }
    } volta{saindoDesconto_};
    // A pending header is saved, and that ends the exit, saved or refused
    // (told by the save).
    if (v.estado() != EstadoConsulta::Navegacao) {
        static_cast<void>(gravaCabecalhoAgora());  // see above
        return;
    }
    DbgVenda->setFocus();
    recarregaFinanceiro();
    if (v.vazio()) return;
    if (OfereceLancarPagamento(CbTipo->currentText(), temReceber())) BtComoPagarClick();
}

// ---- finance grid ----------------------------------------------------------------------

void TEstoqueSaida::recarregaFinanceiro() {
    const QString campo = DbgRecPag->campoDaColuna(colunaRecPag_);
    Dados->Debitos(campo);
    marcasRecibo_ = MarcasRecibo();
    DbgRecPag->viewport()->update();
}

void TEstoqueSaida::DbgRecPagTitleClick(int coluna) {
    colunaRecPag_ = coluna;
    recarregaFinanceiro();
}

void TEstoqueSaida::DbgRecPagDblClick() {
    Consulta& r = Dados->RecPag;
    if (!PnRecibo->isVisible() || !r.ativo() || r.vazio() || !TipoRecibo(Texto(r, u"tipo"))) return;
    const QString recno = Texto(r, u"recno");
    if (AlternaMarcaRecibo(recno))
        marcasRecibo_.insert(recno);
    else
        marcasRecibo_.remove(recno);
    DbgRecPag->viewport()->update();
}

void TEstoqueSaida::BtRecPagEditarClick() {
    Consulta& r = Dados->RecPag;
    if (!r.ativo() || r.vazio()) return;
    setWindowState(Qt::WindowMinimized);
    AbreRegistro(QStringLiteral("Financeiro"), Texto(r, u"recno"), this);
    recarregaFinanceiro();
}

void TEstoqueSaida::BtRecPagReciboClick() {
    Consulta& r = Dados->RecPag;
    ::BtRecPagReciboClick(Texto(Dados->Venda, u"cliente"), r.ativo() && !r.vazio() ? Texto(r, u"tipo") : QString());
    recarregaFinanceiro();
    DbgRecPag->setFocus();
}

void TEstoqueSaida::BtRecPagPromissoriaClick() {
    if (NotaPromissoriaGancho) NotaPromissoriaGancho(Texto(Dados->Venda, u"empresa"), Texto(Dados->Venda, u"Numero"));
}

void TEstoqueSaida::RatiarDescontoClick() {
    if (historico_) {
        Mensagem(UsuarioLogado + QStringLiteral(", não é possível ratiar desconto no histórico !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
        return;
    }
    Consulta& v = Dados->Venda;
    if (Dados->DetalheAtivo->estado() != EstadoConsulta::Navegacao) ExecutaSemAborto([&] { Dados->DetalheAtivo->grava(); });
    if (v.estado() != EstadoConsulta::Navegacao) ExecutaSemAborto([&] { v.grava(); });
    if (!v.ativo() || v.vazio()) return;
    if (campos::N(v, u"DESCONTOTOTAL") == 0) {
        Mensagem(UsuarioLogado + QStringLiteral(", não existe desconto no total geral para ser ratiado !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, DbgVenda);
        return;
    }
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja ratiar o desconto total entre os produtos deste lançamento ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) == u"SIM") {
        const QString recno = Texto(v, u"recno");
        // Told after the rollback when it fails: the costs then stay as they are.
        const bool rateado = ConverterOrcamentoTotais(Texto(v, u"empresa"), Texto(v, u"Numero"));
        if (rateado && ConfigAtiva(QStringLiteral("CustoMudaValor")) && Texto(v, u"tipo") == u"2")
            // On its own it tells a failure after its rollback.
            static_cast<void>(Dados->RecalcularCusto(Texto(v, u"empresa"), Texto(v, u"Numero"), recno));
        v.atualiza();
        v.localiza(QStringLiteral("recno"), recno);
        MontaDetalhe(tipo().OrdemDetalhe);
        recarregaFinanceiro();
    }
    DbgVenda->setFocus();
}

void TEstoqueSaida::BtRecPagExcluirClick() {
    Consulta& r = Dados->RecPag;
    if (!r.ativo() || r.vazio()) return;
    ::BtRecPagExcluirClick(Texto(r, u"recno"), Texto(r, u"Documento"), r.campo(u"valorprevisto").comoReal());
    recarregaFinanceiro();
    DbgRecPag->setFocus();
}

// ---- freight payable -------------------------------------------------------------------

void TEstoqueSaida::montaPainelFrete() {
    PnFrete = new QFrame(this);
    PnFrete->setObjectName(QStringLiteral("PnFrete"));
    PnFrete->setFrameShape(QFrame::Panel);
    PnFrete->setFrameShadow(QFrame::Raised);
    PnFrete->setAutoFillBackground(true);
    auto* caixa = new QVBoxLayout(PnFrete);
    auto* titulo = new QLabel(QStringLiteral("  Pagamento do Frete"), PnFrete);
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:3px"));
    caixa->addWidget(titulo);
    auto* campos = new QFormLayout;
    auto linha = [&](const char16_t* nome, const char16_t* rotulo) {
        auto* e = new QLineEdit(PnFrete);
        e->setObjectName(QString::fromUtf16(nome));
        campos->addRow(QString::fromUtf16(rotulo), e);
        return e;
    };
    auto lista = [&](const char16_t* nome, const char16_t* rotulo) {
        auto* c = new QComboBox(PnFrete);
        c->setObjectName(QString::fromUtf16(nome));
        c->setEditable(true);
        campos->addRow(QString::fromUtf16(rotulo), c);
        return c;
    };
    FornecedorFrete = linha(u"FornecedorFrete", u"Fornecedor [ Nome Fantasia ]");
    ContaFrete = lista(u"ContaFrete", u"Conta Saque");
    FormaFrete = lista(u"FormaFrete", u"Forma de Pagamento");
    ChequeFrete = linha(u"ChequeFrete", u"N.Cheque / Cartão");
    ValorFrete = linha(u"Valor", u"Valor");
    ValorFrete->setAlignment(Qt::AlignRight);
    PrincipalFrete = lista(u"PrincipalFrete", u"Centro de Custo Principal");
    SecundarioFrete = lista(u"SecundarioFrete", u"Centro de Custo Secundário");
    // The two dates take the calendar from the picture beside them.
    auto data = [&](const char16_t* nome, const char16_t* rotulo, const char16_t* imagem) {
        auto* e = new QLineEdit(PnFrete);
        e->setObjectName(QString::fromUtf16(nome));
        auto* calendario = new QLabel(PnFrete);
        calendario->setObjectName(QString::fromUtf16(imagem));
        calendario->setPixmap(PixmapTextoBotao(QStringLiteral("Calendário"), QColor(0x2F, 0x4F, 0x7F), QSize(70, 22)));
        calendario->setToolTip(QStringLiteral("Calendário"));
        RotuloAbreCalendario(calendario, e, true);
        auto* juntos = new QHBoxLayout;
        juntos->addWidget(e);
        juntos->addWidget(calendario);
        campos->addRow(QString::fromUtf16(rotulo), juntos);
        return e;
    };
    VencimentoFrete = data(u"VencimentoFrete", u"Vencimento", u"Image8");
    PagamentoFrete = data(u"PagamentoFrete", u"Pagamento", u"Image9");
    HistoricoFrete = linha(u"HistoricoFrete", u"Histórico do Pagamento");
    caixa->addLayout(campos);
    auto* conciliacao = new QHBoxLayout;
    ConciliadoFrete = new QRadioButton(QStringLiteral("Conciliado"), PnFrete);
    auto* naoConciliado = new QRadioButton(QStringLiteral("Não Conciliado"), PnFrete);
    naoConciliado->setChecked(true);
    conciliacao->addWidget(ConciliadoFrete);
    conciliacao->addWidget(naoConciliado);
    conciliacao->addStretch();
    auto* siga = new QPushButton(QStringLiteral("Enter"), PnFrete);
    siga->setObjectName(QStringLiteral("SigaFrete"));
    auto* esc = new QPushButton(QStringLiteral("Esc"), PnFrete);
    conciliacao->addWidget(siga);
    conciliacao->addWidget(esc);
    caixa->addLayout(conciliacao);
    connect(siga, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { SigaFreteClick(); }); });
    connect(esc, &QPushButton::clicked, this, [this] {
        PnFrete->hide();
        DbgVenda->setFocus();
    });
    PnFrete->hide();
}

// ---- list filter ----------------------------------------------------------------------

void TEstoqueSaida::montaPainelFiltro() {
    PnFiltro = new QFrame(this);
    PnFiltro->setObjectName(QStringLiteral("PnFiltro"));
    PnFiltro->setFrameShape(QFrame::Panel);
    PnFiltro->setFrameShadow(QFrame::Raised);
    PnFiltro->setAutoFillBackground(true);
    auto* caixa = new QVBoxLayout(PnFiltro);
    auto* titulo = new QLabel(QStringLiteral("  Filtrar"), PnFiltro);
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:3px"));
    caixa->addWidget(titulo);
    auto* grade = new QGridLayout;
    const std::pair<const char16_t*, const char16_t*> campos[] = {
        {u"DocumentoFiltro", u"Documento"}, {u"MaquinaFiltro", u"Máquina"}, {u"RecnoFiltro", u"Registro"},
        {u"NotaFiscalFiltro", u"Nota Fiscal"}, {u"InicioFiltro", u"Data início"}, {u"FimFiltro", u"Data fim"},
        {u"FtRetornoInicio", u"Retorno início"}, {u"FtRetornoFim", u"Retorno fim"},
        {u"CliForFiltro", u"Nome do Cliente / Fornecedor"}, {u"FuncionarioFiltro", u"Funcionário"},
        {u"EmpresaFiltro", u"Empresa"}, {u"PlacaFiltro", u"Objeto"}, {u"ObsFiltro", u"Descrição Livre"},
        {u"OperadorFiltro", u"Nome Usuário"}, {u"ModeloFiltro", u"Modelo NF"}, {u"NaturezaFiltro", u"Natureza"},
        {u"AtividadePotencial", u"Atividade Cliente Potencial"}, {u"FtExtra1", u"Extra 1"}, {u"FtExtra2", u"Extra 2"},
        {u"FtExtra3", u"Extra 3"}, {u"FtCodigoProduto", u"Código Interno Produto"}, {u"FtFornecedor", u"Fornecedor"},
        {u"DescricaoProduto", u"Descrição resumida"}, {u"DescricaoDetalhada", u"Descrição detalhada"},
        {u"CodigoFabrica", u"Código Fábrica Produto"}, {u"FtDataDevolucaoConsignacao", u"Data Devolução Consignação"},
        {u"SerialCompra", u"Serial da Compra"}};
    // The date fields' labels open the calendar at their right.
    const std::pair<const char16_t*, const char16_t*> calendarios[] = {
        {u"InicioFiltro", u"Lab01"}, {u"FimFiltro", u"Lab02"}, {u"FtRetornoInicio", u"LbRet01"}, {u"FtRetornoFim", u"LbRet02"}};
    int i = 0;
    for (const auto& [nome, rotulo] : campos) {
        auto* e = new QLineEdit(PnFiltro);
        e->setObjectName(QString::fromUtf16(nome));
        e->installEventFilter(this);
        camposFiltro.insert(e->objectName(), e);
        auto* l = new QLabel(QString::fromUtf16(rotulo), PnFiltro);
        for (const auto& [campo, nomeRotulo] : calendarios)
            if (e->objectName() == QString::fromUtf16(campo)) {
                l->setObjectName(QString::fromUtf16(nomeRotulo));
                l->setToolTip(QStringLiteral("Calendário"));
                RotuloAbreCalendario(l, e, true);
            }
        grade->addWidget(l, i / 2, (i % 2) * 2);
        grade->addWidget(e, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    // The three extra fields exclude each other.
    for (const char16_t* n : {u"FtExtra1", u"FtExtra2", u"FtExtra3"}) {
        QLineEdit* e = camposFiltro.value(QString::fromUtf16(n));
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            for (const char16_t* outro : {u"FtExtra1", u"FtExtra2", u"FtExtra3"})
                if (QLineEdit* o = camposFiltro.value(QString::fromUtf16(outro)); o != e) o->clear();
        });
    }
    // A serial typed searches the whole list.
    connect(camposFiltro.value(QStringLiteral("SerialCompra")), &QLineEdit::textEdited, this, [this] { Ck10->setChecked(false); });
    caixa->addLayout(grade);
    auto* ordem = new QHBoxLayout;
    CbOrdem = new QComboBox(PnFiltro);
    CbOrdem->setObjectName(QStringLiteral("CbOrdem"));
    CbOrdem->addItems({QStringLiteral("Documento"), QStringLiteral("Data"), QStringLiteral("Usuário"), QStringLiteral("Funcionário"),
                       QStringLiteral("Cliente"), QStringLiteral("N. Fiscal"), QStringLiteral("Cupom"), QStringLiteral("Objeto"),
                       QStringLiteral("Total"), QStringLiteral("Recno")});
    CbOrdem->setCurrentText(QStringLiteral("Data"));
    CkCrescente = new QRadioButton(QStringLiteral("Crescente"), PnFiltro);
    CkDecrescente = new QRadioButton(QStringLiteral("Decrescente"), PnFiltro);
    CkDecrescente->setChecked(true);
    ordem->addWidget(new QLabel(QStringLiteral("Ordem"), PnFiltro));
    ordem->addWidget(CbOrdem);
    ordem->addWidget(CkCrescente);
    ordem->addWidget(CkDecrescente);
    ordem->addStretch();
    auto* siga = new QPushButton(QStringLiteral("Efetivar Filtro ( ALT + S )"), PnFiltro);
    siga->setObjectName(QStringLiteral("FiltroSiga"));
    auto* cancela = new QPushButton(QStringLiteral("Cancela filtro ( ALT + A )"), PnFiltro);
    cancela->setObjectName(QStringLiteral("CancelaFiltro"));
    auto* limpa = new QPushButton(QStringLiteral("Limpar campos do filtro ( ALT + L )"), PnFiltro);
    limpa->setObjectName(QStringLiteral("LimpaCampos"));
    ordem->addWidget(limpa);
    ordem->addWidget(siga);
    ordem->addWidget(cancela);
    caixa->addLayout(ordem);
    connect(limpa, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { LimpaCamposClick(); }); });
    connect(siga, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { FiltroSigaClick(true); }); });
    connect(cancela, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { CancelaFiltroClick(true); }); });
    PnFiltro->hide();
}

void TEstoqueSaida::FiltroOffClick() {
    for (const char16_t* n : {u"BtCancelar", u"BtMenuCliente", u"FiltroOff", u"FiltroOn"})
        if (TImageGen* b = botoes_.value(QString::fromUtf16(n))) b->setEnabled(false);
    Consulta& v = Dados->Venda;
    if (v.estado() != EstadoConsulta::Navegacao) v.cancela();
    camposFiltro.value(QStringLiteral("PlacaFiltro"))->setEnabled(layout_.cabecalho.value(QStringLiteral("placa")).visivel);
    PnFiltro->adjustSize();
    PnFiltro->move(std::max(0, (width() - PnFiltro->width()) / 2), std::max(0, (height() - PnFiltro->height()) / 2));
    PnFiltro->show();
    PnFiltro->raise();
    camposFiltro.value(QStringLiteral("DocumentoFiltro"))->setFocus();
}

void TEstoqueSaida::FiltroSigaClick(bool doBotao) {
    auto texto = [this](const char* nome) { return camposFiltro.value(QLatin1String(nome))->text(); };
    tipo().FiltroItens.clear();
    tipo().FiltroMovimento.clear();
    if (doBotao) tipo().MovimentosIncluidos.clear();
    lista_.direcao = CkDecrescente->isChecked() ? QStringLiteral("desc") : QString();
    CamposFiltro c;
    c.documento = texto("DocumentoFiltro");
    c.maquina = texto("MaquinaFiltro");
    c.recno = texto("RecnoFiltro");
    c.notaFiscal = texto("NotaFiscalFiltro");
    c.inicio = InicioFiltroPermitido(texto("InicioFiltro"), inicioLivre(), hoje());
    c.fim = texto("FimFiltro");
    c.retornoInicio = texto("FtRetornoInicio");
    c.retornoFim = texto("FtRetornoFim");
    c.cliFor = texto("CliForFiltro");
    c.funcionario = texto("FuncionarioFiltro");
    c.empresa = texto("EmpresaFiltro");
    c.placa = texto("PlacaFiltro");
    c.placaVisivel = layout_.cabecalho.value(QStringLiteral("placa")).visivel;
    c.observacao = texto("ObsFiltro");
    c.operador = texto("OperadorFiltro");
    c.modelo = texto("ModeloFiltro");
    c.natureza = texto("NaturezaFiltro");
    c.atividadePotencial = texto("AtividadePotencial");
    c.extra1 = texto("FtExtra1");
    c.extra2 = texto("FtExtra2");
    c.extra3 = texto("FtExtra3");
    c.codigoProduto = texto("FtCodigoProduto");
    c.fornecedor = texto("FtFornecedor");
    c.descricaoProduto = texto("DescricaoProduto");
    c.descricaoDetalhada = texto("DescricaoDetalhada");
    c.codigoFabrica = texto("CodigoFabrica");
    c.dataDevolucaoConsignacao = texto("FtDataDevolucaoConsignacao");
    c.serialCompra = texto("SerialCompra");
    const FiltroDaLista r = MontaFiltroMovimento(c, tipo().TabelaMovimento, tipo().TabelaDetalhe, tipo().TipoMovimento,
                                          CbTipo->currentText());
    if (!r.recusa.isEmpty()) {
        Mensagem(UsuarioLogado + r.recusa, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha, 0, 0,
                 camposFiltro.value(r.campoRecusado));
        return;
    }
    CursorEspera cursor;
    tipo().FiltroMovimento = r.movimento;
    tipo().FiltroItens = r.itens;
    lista_.filtroItensEmUso = !r.itens.isEmpty();
    PnFiltro->hide();
    for (const char16_t* n : {u"BtCancelar", u"BtMenuCliente"}) botoes_.value(QString::fromUtf16(n))->setEnabled(true);
    // The start date the rights lock is no filter of the user's own.
    CamposFiltro proprios = c;
    if (!inicioLivre() && proprios.inicio == hoje().toString(QStringLiteral("dd/MM/yyyy"))) proprios.inicio.clear();
    const bool filtrado =
        !r.itens.isEmpty() || !MontaFiltroMovimento(proprios, tipo().TabelaMovimento, tipo().TabelaDetalhe, tipo().TipoMovimento,
                                                     CbTipo->currentText())
                                   .movimento.isEmpty();
    lista_.filtroAtivo = filtrado;
    botoes_.value(QStringLiteral("FiltroOff"))->setVisible(!filtrado);
    botoes_.value(QStringLiteral("FiltroOff"))->setEnabled(!filtrado);
    botoes_.value(QStringLiteral("FiltroOn"))->setVisible(filtrado);
    botoes_.value(QStringLiteral("FiltroOn"))->setEnabled(filtrado);
    MontaMovimento(CbOrdem->currentText() == u"Recno" ? QStringLiteral("Recno") : MontaOrdem());
}

void TEstoqueSaida::LimpaCamposClick() {
    for (QLineEdit* e : std::as_const(camposFiltro))
        if (!e->isReadOnly()) e->clear();
}

void TEstoqueSaida::CalcularClick() { AbreEntrada(QStringLiteral("TCalculadora"), QStringLiteral("Show"), {}, false); }

void TEstoqueSaida::DefineImpressoraClick() { EscolheImpressora(this); }

void TEstoqueSaida::BtFornecedorClick() {
    CursorEspera cursor;
    // One supplier register at a time: an open one is brought forward.
    QWidget* cadastro = InstanciaFormulario(QStringLiteral("TCadastroFornecedor"));
    if (!cadastro) cadastro = CriaFormulario(QStringLiteral("TCadastroFornecedor"));
    if (!cadastro) return;
    ChamaEntrada(cadastro, QStringLiteral("TCadastroFornecedor"),
                 PedidoEntrada{QStringLiteral("EditarFornecedor"), {Texto(Dados->Venda, u"empresa"), QString()}, false});
}

bool TEstoqueSaida::inicioLivre() const { return historico_ || estado_.dataInicialLivre; }

QDate TEstoqueSaida::hoje() const { return DataHoje.isValid() ? DataHoje : QDate::currentDate(); }

void TEstoqueSaida::aplicaInicioFiltro() {
    // The list opens on what the user may see: without the right, today's
    // movements on.
    tipo().FiltroMovimento = FiltroInicialMovimento(inicioLivre(), tipo().TabelaMovimento, hoje());
    QLineEdit* inicio = camposFiltro.value(QStringLiteral("InicioFiltro"));
    if (!inicio) return;
    if (inicioLivre()) {
        if (inicio->isReadOnly()) inicio->clear();
        inicio->setReadOnly(false);
        inicio->setStyleSheet(QString());
    } else {
        inicio->setText(hoje().toString(QStringLiteral("dd/MM/yyyy")));
        inicio->setReadOnly(true);
        inicio->setStyleSheet(QStringLiteral("QLineEdit{background:silver;}"));
    }
}

void TEstoqueSaida::CancelaFiltroClick(bool comLista) {
    lista_.direcao = CkDecrescente->isChecked() ? QStringLiteral("desc") : QString();
    PnFiltro->hide();
    for (const char16_t* n : {u"BtCancelar", u"BtMenuCliente"}) botoes_.value(QString::fromUtf16(n))->setEnabled(true);
    botoes_.value(QStringLiteral("FiltroOff"))->show();
    botoes_.value(QStringLiteral("FiltroOff"))->setEnabled(true);
    botoes_.value(QStringLiteral("FiltroOn"))->hide();
    tipo().FiltroMovimento = FiltroCancelado(CbTipo->currentText(), tipo().TabelaMovimento,
                                             [](const QString& d) { return DireitoLiberado(d); },
                                             DataHoje.isValid() ? DataHoje : QDate::currentDate());
    tipo().FiltroItens.clear();
    lista_.filtroItensEmUso = false;
    lista_.filtroAtivo = false;
    camposFiltro.value(QStringLiteral("FtCodigoProduto"))->clear();
    camposFiltro.value(QStringLiteral("CodigoFabrica"))->clear();
    if (comLista) MontaMovimento(MontaOrdem());
}

void TEstoqueSaida::ImFreteClick() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    const Consulta& f = Dados->Frete;
    const bool temFrete = f.ativo() && !f.vazio();
    const double frete = !layout_.freteNoCabecalho && temFrete ? f.campo(u"frete").comoReal() : v.campo(u"frete").comoReal();
    const auto painel = ::ImFreteClick(Texto(v, u"empresa"), Texto(v, u"Numero"), frete,
                                       temFrete ? f.campo(u"cliente").comoTexto() : QString(), true);
    if (!painel) {
        DbgVenda->setFocus();
        return;
    }
    Conexao& rede = FormProceda->ZelvarRede;
    const QString tipox = QStringLiteral(" where Tipox='D' or Tipox='A'");
    PreencheCombo(ContaFrete, rede, QStringLiteral("conta"), QStringLiteral("clienteconta"), QString(), QString(), false, true);
    PreencheCombo(FormaFrete, rede, QStringLiteral("formapag"), QStringLiteral("descricao"), QString(), QString(), false, true);
    PreencheCombo(PrincipalFrete, rede, QStringLiteral("ccustop"), QStringLiteral("descricao"), tipox, QString(), false, true);
    PreencheCombo(SecundarioFrete, rede, QStringLiteral("ccustos"), QStringLiteral("descricao"), tipox, QString(), false,
                  true);
    FornecedorFrete->setText(painel->fornecedor);
    ValorFrete->setText(painel->valor);
    VencimentoFrete->setText(painel->vencimento);
    PagamentoFrete->clear();
    ChequeFrete->clear();
    HistoricoFrete->setText(painel->historico);
    PnFrete->adjustSize();
    PnFrete->move((width() - PnFrete->width()) / 2, (height() - PnFrete->height()) / 2);
    PnFrete->show();
    PnFrete->raise();
    VencimentoFrete->setFocus();
}

void TEstoqueSaida::SigaFreteClick() {
    ::PagamentoFrete f;
    f.fornecedor = FornecedorFrete->text();
    f.conta = ContaFrete->currentText();
    f.forma = FormaFrete->currentText();
    f.cheque = ChequeFrete->text();
    f.valor = ValorFrete->text();
    f.principal = PrincipalFrete->currentText();
    f.secundario = SecundarioFrete->currentText();
    f.vencimento = VencimentoFrete->text();
    f.pagamento = PagamentoFrete->text();
    f.historico = HistoricoFrete->text();
    f.conciliado = ConciliadoFrete->isChecked();
    Consulta& v = Dados->Venda;
    if (!::SigaFreteClick(Texto(v, u"empresa"), Texto(v, u"Numero"), f)) {
        if (f.conta.trimmed().isEmpty()) ContaFrete->setFocus();
        return;
    }
    PnFrete->hide();
    Dados->Debitos(QStringLiteral("Documento"));
    DbgVenda->setFocus();
}

// ---- grids -----------------------------------------------------------------------------

bool TEstoqueSaida::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && PnFiltro && PnFiltro->isVisible() && objeto->parent() == PnFiltro) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Escape) {
            PnFiltro->hide();
            for (const char16_t* n : {u"BtCancelar", u"BtMenuCliente", u"FiltroOff", u"FiltroOn"})
                botoes_.value(QString::fromUtf16(n))->setEnabled(true);
            DbgVenda->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (k->modifiers() == Qt::AltModifier && (k->key() == Qt::Key_S || k->key() == Qt::Key_A)) {
            ExecutaSemAborto([&] { k->key() == Qt::Key_S ? FiltroSigaClick(true) : CancelaFiltroClick(true); });
            return true;
        }
        if (k->modifiers() == Qt::AltModifier && k->key() == Qt::Key_L) {
            ExecutaSemAborto([this] { LimpaCamposClick(); });
            return true;
        }
    }
    if (evento->type() == QEvent::KeyPress &&
        (objeto == DbgVenda || objeto == DbgVendaDetalhe || objeto == DbgRecPag || objeto == DescontoTotal)) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // A key whose command was refused has had its answer: passed on, it
        // would run the same command again and show the refusal twice.
        bool usada = true;
        ExecutaSemAborto([&] { usada = AtalhoDawn(objeto, k->key(), k->modifiers()); });
        if (usada) return true;
    }
    if (evento->type() == QEvent::KeyPress) {
        bool usada = true;
        ExecutaSemAborto([&] { usada = AtalhoPress(objeto, static_cast<QKeyEvent*>(evento)); });
        if (usada) return true;
    }
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == DbgVenda) ExecutaSemAborto([this] { DbgVendaEnter(); });
        // The focus coming back to the item grid with the window (a message
        // closed, another window left) or from a pop-up is no entry into it:
        // the header's refusal its entry showed would be set off again by the
        // focus its own message gives back.
        const Qt::FocusReason razao = static_cast<QFocusEvent*>(evento)->reason();
        if (objeto == DbgVendaDetalhe && razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            ExecutaSemAborto([this] { DbgVendaDetalheEnter(); });
    }
    // The grid's own cell editor and the register's button itself are no exit
    // (the click on the button takes the focus before it runs).
    if (evento->type() == QEvent::FocusOut && objeto == DbgVendaDetalhe) {
        QWidget* para = QApplication::focusWidget();
        if (!para || (para != botoes_.value(QStringLiteral("BtMenuEstoque")) && !DbgVendaDetalhe->isAncestorOf(para)))
            DbgVendaDetalheExit();
    }
    if (objeto == DescontoPercentual && evento->type() == QEvent::FocusOut)
        ExecutaSemAborto([this] { DescontoPercentualExit(); });
    if (objeto == DescontoTotal && evento->type() == QEvent::FocusOut && !saindoDesconto_)
        ExecutaSemAborto([this] { DescontoTotalExit(); });
    // The screen's delete button works on the documents, never on the
    // finance rows: it is off while the finance grid has the focus, and
    // afterwards back as it was (a user without the delete right must not
    // get it by passing through the grid).
    if (objeto == DbgRecPag && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut)) {
        TImageGen* excluir = botoes_.value(QStringLiteral("BtExcluir"));
        if (evento->type() == QEvent::FocusIn && !excluirDesligado_) {
            excluirDesligado_ = true;
            excluirAntes_ = excluir->isEnabled();
            excluir->setEnabled(false);
        } else if (evento->type() == QEvent::FocusOut && excluirDesligado_) {
            excluirDesligado_ = false;
            excluir->setEnabled(excluirAntes_);
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// ---- keyboard --------------------------------------------------------------------------

namespace {

bool Inserindo(const Consulta* c) { return c && c->estado() == EstadoConsulta::Insercao; }
bool Pendente(const Consulta* c) { return c && c->estado() != EstadoConsulta::Navegacao; }

// The shown columns of a grid, left to right.
QList<int> ColunasVisiveis(const GradeDados* g) {
    QList<int> c;
    if (!g->model()) return c;
    for (int visual = 0; visual < g->horizontalHeader()->count(); ++visual) {
        const int logica = g->horizontalHeader()->logicalIndex(visual);
        if (!g->isColumnHidden(logica)) c << logica;
    }
    return c;
}

}  // namespace

bool TEstoqueSaida::AtalhoDawn(QObject* origem, int tecla, Qt::KeyboardModifiers mod) {
    if (tecla == Qt::Key_Delete && mod == Qt::ControlModifier) return true;
    if (tecla == Qt::Key_F1) {
        MouseHelpClick();
        return true;
    }
    auto habilitado = [this](const char16_t* nome) {
        TImageGen* b = botoes_.value(QString::fromUtf16(nome));
        return b && b->isEnabled();
    };
    if (mod == Qt::AltModifier) {
        struct Atalho {
            int tecla;
            const char16_t* botao;
            bool basta_visivel;
            void (TEstoqueSaida::*acao)();
        };
        if (tecla == Qt::Key_F) {
            FiltroOffClick();
            return true;
        }
        const Atalho atalhos[] = {
            {Qt::Key_N, u"BtClonar", true, &TEstoqueSaida::BtClonarClick},
            {Qt::Key_P, u"BtComoPagar", false, &TEstoqueSaida::BtComoPagarClick},
            {Qt::Key_C, u"BtConverter", false, &TEstoqueSaida::BtConverterClick},
            {Qt::Key_S, u"BtGravar", false, &TEstoqueSaida::GravarClick},
            {Qt::Key_W, u"PreviewGeral", false, &TEstoqueSaida::PreviewGeralClick},
            {Qt::Key_E, u"BtExcluir", false, &TEstoqueSaida::BtExcluirClick},
            {Qt::Key_L, u"BtCancelar", false, &TEstoqueSaida::BtCancelarClick},
        };
        for (const Atalho& a : atalhos) {
            if (a.tecla != tecla) continue;
            TImageGen* b = botoes_.value(QString::fromUtf16(a.botao));
            if (b && (a.basta_visivel ? !b->isHidden() : b->isEnabled())) (this->*a.acao)();
            return true;
        }
    }
    Consulta* linhas = Dados->DetalheAtivo;
    Consulta& v = Dados->Venda;
    const bool grade = origem == DbgVenda || origem == DbgVendaDetalhe;
    if (tecla == Qt::Key_Insert && !(mod & Qt::AltModifier)) {
        if (habilitado(u"BtIncluir")) IncluirClick();
        return true;
    }
    if (tecla == Qt::Key_Up) {
        if (grade && (Inserindo(linhas) || Inserindo(&v))) {
            linhas->cancela();
            v.cancela();
            return true;
        }
        if (!grade && (Inserindo(linhas) || Inserindo(&v)) && origem != DbgRecPag) {
            BtCancelarClick();
            return true;
        }
    }
    if (origem == DbgVendaDetalhe) {
        if (DbgVendaDetalhe->somenteLeitura()) return true;
        if (tecla == Qt::Key_Down && Inserindo(linhas)) return true;
    }
    if (origem == DbgVenda) {
        if (DbgVenda->somenteLeitura()) return true;
        if (DbgVenda->campoDaColuna(DbgVenda->currentIndex().column()).compare(u"total", Qt::CaseInsensitive) == 0 &&
            tecla != Qt::Key_Tab && tecla != Qt::Key_Left && tecla != Qt::Key_Right) {
            if (Pendente(&v)) ExecutaSemAborto([&] { v.grava(); });
            DbgVendaDetalhe->setFocus();
            return true;
        }
    }
    if (origem == DbgRecPag && tecla == Qt::Key_Tab) {
        DbgVenda->setFocus();
        return true;
    }
    if ((tecla == Qt::Key_F3 || tecla == Qt::Key_F4) && mod == Qt::NoModifier) {
        if (origem == DbgVenda) {
            if (v.ativo() && !v.vazio() && Texto(v, u"empresa").isEmpty() && layout_.cabecalho.value(QStringLiteral("empresa")).visivel) {
                DbgVenda->setCurrentIndex(DbgVenda->model()->index(DbgVenda->currentIndex().row(), 0));
                Mensagem(UsuarioLogado + QStringLiteral(" defina primeiro a Empresa !!!"), QStringLiteral("Atenção"),
                         QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
                return true;
            }
            pesquisaCabecalho(DbgVenda->campoDaColuna(DbgVenda->currentIndex().column()), tecla == Qt::Key_F4);
            return true;
        }
        if (origem == DbgVendaDetalhe) {
            pesquisaLinha(DbgVendaDetalhe->campoDaColuna(DbgVendaDetalhe->currentIndex().column()), tecla == Qt::Key_F4);
            return true;
        }
    }
    if ((tecla == Qt::Key_F11 || tecla == Qt::Key_F12) && origem == DescontoTotal) {
        // The key's action ends here; a refused update was shown by its executor.
        static_cast<void>(AtualizaMargens());
        return true;
    }
    return false;
}

void TEstoqueSaida::abrePesquisa(Consulta& dados, GradeDados* grade, const PesquisaColunaLinha& p) {
    if (dados.estado() == EstadoConsulta::Navegacao) dados.edita();
    ArgumentosPesquisaF3 a = p.argumentos;
    const QString valor = PesquisaF3(a.tabela, a.conexao, a.coluna1, a.coluna2, a.coluna3, a.titulo, a.largura1,
                                     a.largura2, a.largura3, a.largura, dados.campoSeExiste(p.destino), a.colunaChave,
                                     a.filtro, nullptr, a.colunaExtra, true, a.tabelaEditor, a.direito);
    if (p.proximaColuna) {
        const QModelIndex atual = grade->currentIndex();
        if (atual.isValid() && atual.column() + 1 < grade->model()->columnCount())
            grade->setCurrentIndex(grade->model()->index(atual.row(), atual.column() + 1));
    }
    Q_UNUSED(valor);
}

void TEstoqueSaida::pesquisaCabecalho(const QString& coluna, bool f4) {
    Consulta& v = Dados->Venda;
    if (!v.ativo()) return;
    const QString c = coluna.toLower();
    const QString texto = CbTipo->currentText();
    const QString rotulo = estado_.rotuloParte;
    const bool colunaCliente = c == u"nomecliente" || c == u"cliente";
    if (f4) {
        if (c == u"vendedor") {
            // A list that could not be filled has been told: not offered half.
            if (!CarregarRevendas(QString())) return;
            PesquisaColunaLinha p;
            p.argumentos.tabela = TabelaVentp;
            p.argumentos.conexao = QStringLiteral("tmp");
            p.argumentos.coluna1 = QStringLiteral("nome");
            p.argumentos.titulo = QStringLiteral("Tabela de Vendedores");
            p.destino = QStringLiteral("vendedor");
            p.proximaColuna = true;
            abrePesquisa(v, DbgVenda, p);
        } else if (colunaCliente && (texto == u"Orçamento" || texto == u"Teste")) {
            if (v.estado() == EstadoConsulta::Navegacao) v.edita();
            ChamaCliente(QStringLiteral("P"));
            recebeClienteDaVida(true);
        }
        return;
    }
    if (colunaCliente && rotulo.contains(QLatin1String("Cliente [F3]"))) {
        if (v.estado() == EstadoConsulta::Navegacao) v.edita();
        ChamaCliente(QStringLiteral("C"));
        recebeClienteDaVida(false);
        DbgVenda->setFocus();
        return;
    }
    if (c == u"destinatario") {
        if (v.estado() == EstadoConsulta::Navegacao) v.edita();
        ChamaCliente(QStringLiteral("C"));
        if (!FormProceda->VidaCliente.isEmpty() && v.temCampo(u"destinatario"))
            v.campo(u"destinatario").defineTexto(FormProceda->VidaCliente);
        return;
    }
    if (c == u"empresa") {
        // A header not saved (its save told why) does not change company.
        if (v.estado() != EstadoConsulta::Navegacao && !gravaCabecalhoAgora()) return;
        const QString recno = Texto(v, u"recno");
        const QString antiga = Texto(v, u"empresa");
        const QString nova = EscolheEmpresaGrupo(antiga, antiga, Texto(v, u"Numero"), tipo().TabelaDetalhe,
                                                 tipo().TabelaMovimento);
        if (!nova.isEmpty() && nova != antiga) {
            v.cancela();
            v.atualiza();
            v.localiza(QStringLiteral("recno"), recno);
        }
        return;
    }
    if (auto p = PesquisaCabecalhoF3(texto, colunaCliente ? QStringLiteral("nomecliente") : c, rotulo)) {
        abrePesquisa(v, DbgVenda, *p);
        if (p->destino == u"id_fornecedor" && v.temCampo(u"id_fornecedor")) {
            const QString id = Texto(v, u"id_fornecedor");
            if (!id.isEmpty()) {
                const QString fantasia =
                    ValorSql(QStringLiteral("select fantasia from fornec where id_fornecedor=") + Aspas(id));
                if (!fantasia.isEmpty()) v.campo(u"cliente").defineTexto(fantasia);
            }
        }
        if (p->destino == u"placa" && !Texto(v, u"placa").isEmpty()) {
            const QString placa = Texto(v, u"placa");
            // Not saved (its save told why): the header stays in edit.
            if (!gravaCabecalhoAgora()) return;
            v.atualiza();
            v.localiza(QStringLiteral("placa"), placa);
            DbgVendaDetalhe->setFocus();
        }
        return;
    }
    // Any other column: a reseller list when the customer column is one, then the seller's column.
    if (rotulo.contains(QLatin1String("Revenda [F4]"))) {
        PesquisaColunaLinha p;
        p.argumentos.tabela = QStringLiteral("Revenda");
        p.argumentos.coluna1 = QStringLiteral("Fantasia");
        p.argumentos.titulo = QStringLiteral("Relação de Revendas");
        p.destino = QStringLiteral("cliente");
        abrePesquisa(v, DbgVenda, p);
    }
    DbgVenda->selecionaColuna(QStringLiteral("vendedor"));
    DbgVenda->setFocus();
}

void TEstoqueSaida::recebeClienteDaVida(bool prospecto) {
    Consulta& v = Dados->Venda;
    const QString nome = FormProceda->VidaCliente;
    if (nome.isEmpty() || !v.ativo() || v.estado() == EstadoConsulta::Navegacao) return;
    v.campo(u"cliente").defineTexto(nome);
    if (!prospecto && v.temCampo(u"id_clipot")) v.campo(u"id_clipot").defineNulo();
    if (!FormProceda->VidaAnimal.isEmpty() && v.temCampo(u"destinatario"))
        v.campo(u"destinatario").defineTexto(FormProceda->VidaAnimal);
}

void TEstoqueSaida::pesquisaLinha(const QString& coluna, bool f4) {
    Consulta* l = Dados->DetalheAtivo;
    if (!l->ativo()) return;
    const QString c = coluna.toLower();
    const QString texto = CbTipo->currentText();
    if (f4) {
        if (auto p = PesquisaLinhaF4(c)) abrePesquisa(*l, DbgVendaDetalhe, *p);
        return;
    }
    if (texto == u"Devolução Venda Consignada" && c == u"codigo") {
        // The look-up ends here; a list not cleaned was shown by its executor.
        static_cast<void>(PesquisaDevolucaoConsignacao());
        return;
    }
    if (c == u"codigo" || c == u"descricao") {
        VerProdutosClick();
        DbgVendaDetalhe->selecionaColuna(QStringLiteral("qtde"));
        DbgVendaDetalhe->setFocus();
        return;
    }
    if (c == u"vendedor" && layout_.cabecalho.value(QStringLiteral("empresa")).visivel &&
        Texto(Dados->Venda, u"empresa").isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(" defina primeiro a Empresa !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    if (auto p = PesquisaLinhaF3(texto, c, Texto(*l, u"codigo"), Texto(*l, u"empresa"),
                                 DataHoje.isValid() ? DataHoje : QDate::currentDate())) {
        if (l->vazio() && c != u"fornecedor") l->anexa();
        abrePesquisa(*l, DbgVendaDetalhe, *p);
    }
}

void TEstoqueSaida::DuploClick(QObject* origem) {
    const QString texto = CbTipo->currentText();
    if (origem == DbgVenda) {
        const QString c = DbgVenda->campoDaColuna(DbgVenda->currentIndex().column()).toLower();
        if (c != u"empresa" && c != u"nomecliente" && c != u"cliente" && c != u"natureza" && c != u"vendedor") return;
        if (DbgVenda->somenteLeitura()) {
            Mensagem(UsuarioLogado + QStringLiteral(" essa tabela não pode ser alterada por imposições fiscais !!!"),
                     QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0, CorVermelha);
            return;
        }
        pesquisaCabecalho(c, false);
        return;
    }
    if (origem != DbgVendaDetalhe) return;
    Consulta* l = Dados->DetalheAtivo;
    const QString c = DbgVendaDetalhe->campoDaColuna(DbgVendaDetalhe->currentIndex().column()).toUpper();
    static const QStringList seisTipos{QStringLiteral("Orçamento"), QStringLiteral("Venda Consignada"), QStringLiteral("Locação"),
                                       QStringLiteral("Pré-Pedido"), QStringLiteral("Nova Versão"),
                                       QStringLiteral("Pedido para Fornecedor")};
    if ((c == u"DESCRICAO" || c == u"VENDEDOR" || c == u"CODIGO") && !seisTipos.contains(texto)) {
        pesquisaLinha(c.toLower(), false);
        return;
    }
    if (DbgVendaDetalhe->somenteLeitura()) {
        Mensagem(UsuarioLogado + QStringLiteral(" essa tabela não pode ser alterada por imposições fiscais !!!"),
                 QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    if (!l->ativo() || l->vazio()) return;
    if (Texto(*l, u"tipo") == u"R") {
        Mensagem(UsuarioLogado + QStringLiteral(" esse registro está excluído !!!"), QStringLiteral("Atenção !!!"),
                 QStringLiteral("ERRO"), 0, CorVermelha);
        return;
    }
    if (c == u"PRECOVENDA" || c == u"CPPRECOVENDA") {
        precoPorDuploClique(*l);
        return;
    }
    if (l->estado() == EstadoConsulta::Navegacao) l->edita();
    if (texto == u"Pedido para Fornecedor") {
        const double cancelado = campos::N(*l, u"qtd_cancelado");
        l->campo(u"qtd_cancelado").defineReal(cancelado == 0 ? campos::N(*l, u"qtde") : 0.0);
    } else if (l->temCampo(u"Converte")) {
        // The lines a conversion carries are marked "*".
        l->campo(u"Converte").define(Texto(*l, u"Converte") == u"*" ? QStringLiteral(" ") : QStringLiteral("*"));
    }
    ExecutaSemAborto([&] { l->grava(); });
}

void TEstoqueSaida::BtSerieClick() {
    Consulta* l = Dados->DetalheAtivo;
    Consulta& v = Dados->Venda;
    const QString tipoLinha = Texto(*l, u"tipo");
    const QString codigo = l->estado() == EstadoConsulta::Insercao && !tipoLinha.isEmpty() ? tipoLinha : Texto(v, u"tipo");
    chamaProvisorio(QStringLiteral("TLancSeriais"), QStringLiteral("LancamentoSerial"),
                    {tipo().TabelaMovimento, tipo().TabelaDetalhe, Texto(*l, u"numero"), Texto(v, u"maquina"),
                     Texto(*l, u"codigo"), Texto(*l, u"recno"), Texto(*l, u"descricao"), Texto(*l, u"qtde"), codigo,
                     Texto(*l, u"empresa")},
                    true);
    DbgVenda->setFocus();
    DbgVendaDetalhe->setFocus();
}

void TEstoqueSaida::precoPorDuploClique(Consulta& l) {
    if (Texto(Dados->Venda, u"tipo") == u"2") {
        // The registered sale price is shown on a purchase only with its right.
        if (!Dados->ColunaItemVisivel(QStringLiteral("CpPrecoVenda"))) {
            Mensagem(UsuarioLogado + QStringLiteral(" você não tem direito a alterar preço de venda !!!"), QStringLiteral("Atenção"),
                     QStringLiteral("OK"), 0, CorVermelha, 0, 0, DbgVendaDetalhe);
            return;
        }
        const QString recno = Texto(l, u"recno");
        chamaProvisorio(QStringLiteral("TEstoqueAlterarPreco"), QStringLiteral("Executar"),
                        {Texto(l, u"empresa"), Texto(l, u"codigo")}, true);
        l.atualiza();
        l.localiza(QStringLiteral("recno"), recno);
        return;
    }
    if (!tipo().PodeAlterarValor || DbgVendaDetalhe->colunaCinza(DbgVendaDetalhe->colunaDoCampo(QStringLiteral("precovenda")))) {
        Mensagem(UsuarioLogado + QStringLiteral(" você não tem direito a alterar o preço !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, CorVermelha, 0, 0, DbgVendaDetalhe);
        return;
    }
    if (l.estado() == EstadoConsulta::Navegacao) l.edita();
    Consulta p(&FormProceda->ZelvarRede);
    if (AbreExistencia(p, FormProceda->ZelvarRede,
                       QStringLiteral("select recno from estoque where Codigo=") + Aspas(Texto(l, u"codigo")) +
                           QStringLiteral(" and Empresa=") + Aspas(Texto(l, u"empresa"))) != Existencia::Sim)
        return;
    FormProceda->PrecoEscolhido.clear();
    EscolherPreco(Texto(p, u"recno"), QString());
    const double preco = TextoParaFloat(FormProceda->PrecoEscolhido);
    if (preco > 0) l.campo(u"PrecoVenda").defineReal(preco);
}

void TEstoqueSaida::BtKitClick() {
    CursorEspera cursor;
    Consulta& v = Dados->Venda;
    const QString recno = Texto(v, u"recno");
    QVariant postado;
    chamaProvisorio(QStringLiteral("TKitTmpForm"), QStringLiteral("MontarKit"),
                    {Texto(v, u"empresa"), Texto(v, u"Numero"), QString(), Texto(v, u"maquina"), Texto(v, u"tipo")}, true,
                    &postado);
    if (postado.toBool() && !recno.isEmpty()) {
        // A failure was shown; the header is read again below as stored.
        static_cast<void>(Dados->TotalizaMovimento(recno));
        v.atualiza();
        v.localiza(QStringLiteral("recno"), recno);
        MontaDetalhe(tipo().OrdemDetalhe);
    }
    if (PnFiltro) PnFiltro->hide();
}

void TEstoqueSaida::BtValidadeClick() {
    Consulta& l = *Dados->DetalheAtivo;
    QVariant resposta;
    chamaProvisorio(QStringLiteral("TGeralValidade"), QStringLiteral("ExecutarValidade"),
                    {Texto(l, u"Codigo"), Texto(Dados->Venda, u"empresa"), Texto(l, u"Lote"), CbTipo->currentText()}, true,
                    &resposta);
    if (resposta.toString() == u"LT") DbgVendaDetalhe->selecionaColuna(QStringLiteral("lote"));
    DbgVendaDetalhe->setFocus();
}

void TEstoqueSaida::BtGradeClick() {
    Consulta& l = *Dados->DetalheAtivo;
    if (!l.ativo() || l.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(" arquivo vazio !!!"), QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0,
                 CorAmarela, 0, 0, DbgVendaDetalhe);
        return;
    }
    if (l.estado() != EstadoConsulta::Navegacao) {
        ExecutaSemAborto([&] { l.grava(); });
        return;
    }
    Consulta g(&FormProceda->ZelvarRede);
    if (AbreExistencia(g, FormProceda->ZelvarRede,
                       QStringLiteral("select recno from grademovimento where empresa=") + Aspas(Texto(l, u"empresa")) +
                           QStringLiteral(" and numero=") + Aspas(Texto(l, u"numero")) + QStringLiteral(" and codigo=") +
                           Aspas(Texto(l, u"codigo")) + QStringLiteral(" limit 1")) != Existencia::Sim) {
        Mensagem(UsuarioLogado + QStringLiteral(" não existe movimentação de grade relacionado a esse registro !!!"),
                 QStringLiteral("Atenção !!!"), QStringLiteral("ERRO"), 0, CorAmarela, 0, 0, DbgVendaDetalhe);
        return;
    }
    // The distribution window takes the line as the line's save hands it over;
    // the mode says it was opened from the product table's button.
    QVariant resposta;
    chamaProvisorio(QStringLiteral("TGradeLancamento"), QStringLiteral("AbrirCamposGrade"),
                    {Texto(l, u"recno"), Texto(l, u"codigo"), Texto(l, u"empresa"), Texto(l, u"numero"), Texto(l, u"qtde"),
                     Texto(l, u"tipo"), QStringLiteral("estoque")},
                    true, &resposta);
}

void TEstoqueSaida::VerProdutosClick() {
    Consulta& v = Dados->Venda;
    const QString texto = CbTipo->currentText();
    const bool todos = texto == u"Consumo" || texto == u"Pedido para Fornecedor" || texto == u"Compra";
    FormProceda->Produto.clear();
    chamaProvisorio(QStringLiteral("TListaProdutosCaixa"), QStringLiteral("Mostrar"),
                    {Texto(v, u"empresa"), NomeModulo, todos ? QString() : QStringLiteral("tipoproduto<>'Consumo'"),
                     QStringLiteral("N")},
                    true);
    const QString codigo = FormProceda->Produto.trimmed();
    if (codigo.isEmpty()) return;
    Consulta p(&FormProceda->ZelvarRede);
    if (AbreExistencia(p, FormProceda->ZelvarRede,
                       QStringLiteral("select codigo,descricao,tipoproduto,iss from estoque where Codigo=") + Aspas(codigo) +
                           QStringLiteral(" and Empresa=") + Aspas(Texto(v, u"empresa"))) != Existencia::Sim) {
        Mensagem(UsuarioLogado + QStringLiteral(" produto [") + codigo + u' ' + Texto(v, u"empresa") +
                     QStringLiteral("] não encontrado !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha, 0, 0, DbgVendaDetalhe);
        return;
    }
    Consulta* l = Dados->DetalheAtivo;
    if (l->estado() == EstadoConsulta::Navegacao) return;
    if (l->estado() == EstadoConsulta::Edicao) l->anexa();
    l->campo(u"Codigo").defineTexto(Texto(p, u"codigo"));
    l->campo(u"Descricao").defineTexto(Texto(p, u"descricao"));
    if (Texto(p, u"tipoproduto") == u"Serviço" && l->temCampo(u"Iss")) {
        const double iss = campos::N(p, u"iss");
        if (iss > 0) l->campo(u"Iss").defineReal(iss);
        else if (iss < 0) l->campo(u"Iss").defineReal(0.0);
        else l->campo(u"Iss").defineTexto(ConfigGlobal.IssPadrao);
    }
}

bool TEstoqueSaida::PesquisaDevolucaoConsignacao() {
    Consulta* l = Dados->DetalheAtivo;
    Consulta& v = Dados->Venda;
    const QString placa = Texto(v, u"placa");
    if (l->vazio()) l->anexa();
    RelacaoConsignacao(Texto(v, u"empresa"), placa);
    if (placa.trimmed().isEmpty()) return true;
    if (!ExecutaSqlTmpLocal(QStringLiteral("delete from detx where qtde=0"))) return false;
    PesquisaColunaLinha p;
    p.argumentos.tabela = QStringLiteral("detx");
    p.argumentos.conexao = QStringLiteral("tmp");
    p.argumentos.coluna1 = QStringLiteral("Codigo");
    p.argumentos.coluna2 = QStringLiteral("Qtde");
    p.argumentos.coluna3 = QStringLiteral("descricao");
    p.argumentos.colunaChave = QStringLiteral("classificacaofiscal");
    p.argumentos.titulo = QStringLiteral("Relação de Itens Consignados na Venda [") + placa + u']';
    p.destino = QStringLiteral("classificacaofiscal");
    abrePesquisa(*l, DbgVendaDetalhe, p);
    const QString chave = Texto(*l, u"classificacaofiscal");
    if (l->estado() != EstadoConsulta::Navegacao && !chave.isEmpty()) {
        Consulta x(&FormProceda->Tmp);
        if (AbreExistencia(x, FormProceda->Tmp, QStringLiteral("select * from detx where classificacaofiscal=") + Aspas(chave)) ==
            Existencia::Sim) {
            for (const char16_t* campo :
                 {u"CodigoFornecedor", u"Unidade", u"Desconto", u"VlDesconto", u"Acrescimo", u"PrecoVenda", u"Descricao"})
                if (l->temCampo(campo)) l->campo(campo).defineValor(x.campo(campo).valor());
            l->campo(u"Qtde").defineReal(0.0);
            l->campo(u"codigo").defineTexto(Texto(x, u"codigo"));
        }
    }
    DbgVendaDetalhe->selecionaColuna(QStringLiteral("Qtde"));
    DbgVendaDetalhe->setFocus();
    return true;
}

bool TEstoqueSaida::AtualizaMargens() {
    Consulta& l = Dados->VendaDet;
    if (!l.ativo()) return true;
    bool ok = true;
    const int casas = FormProceda ? FormProceda->Decimais.toInt() : 2;
    for (l.primeiro(); !l.eof(); l.proximo()) {
        Consulta p(&FormProceda->ZelvarRede);
        if (AbreExistencia(p, FormProceda->ZelvarRede,
                           QStringLiteral("select recno,precocusto,precovenda,precorevenda from estoque where Codigo=") +
                               Aspas(Texto(l, u"codigo")) + QStringLiteral(" and Empresa=") + Aspas(Texto(l, u"empresa"))) !=
            Existencia::Sim)
            continue;
        const double custo = campos::N(p, u"precocusto");
        if (custo <= 0) continue;
        const double margem = TruncaCasas(casas, (campos::N(p, u"precovenda") - custo) * 100 / custo);
        const double margemRevenda = TruncaCasas(casas, (campos::N(p, u"precorevenda") - custo) * 100 / custo);
        if (!ExecutaSql(QStringLiteral("update estoque set margemlucro=") + FloatSql(margem) +
                        QStringLiteral(",margemlucrorevenda=") + FloatSql(margemRevenda) +
                        QStringLiteral(" where recno=") + Aspas(Texto(p, u"recno")))) {
            ok = false;
            break;
        }
    }
    l.primeiro();
    return ok;
}

void TEstoqueSaida::DbgVendaEnter() {
    if (PnImprimir) PnImprimir->hide();
    MontaPicktListDetalhe();
    modoExclusao_ = 1;
    botoes_.value(QStringLiteral("BtExcluir"))->setEnabled(excluirLembrado_);
    tipo().GradeItensAtiva = false;
    Dados->DetalheAtivo = TipoEmOs(CbTipo->currentText()) ? &Dados->OsDet : &Dados->VendaDet;
    Consulta* linhas = Dados->DetalheAtivo;
    if (linhas->estado() == EstadoConsulta::Edicao || linhas->estado() == EstadoConsulta::Insercao) linhas->cancela();
}

void TEstoqueSaida::DbgVendaDetalheExit() { botoes_.value(QStringLiteral("BtMenuEstoque"))->setProperty("tag", 0); }

void TEstoqueSaida::DbgVendaDetalheEnter() {
    // From the item grid the product register opens on the current line's product.
    botoes_.value(QStringLiteral("BtMenuEstoque"))->setProperty("tag", 1);
    MontaPicktListDetalhe();
    modoExclusao_ = 2;
    tipo().GradeItensAtiva = true;
    const ExclusaoItem e = RegraExclusaoItem(CbTipo->currentText(), excluirLembrado_ && !historico_);
    botoes_.value(QStringLiteral("BtExcluir"))->setEnabled(e.habilitado && !historico_);
    tipo().PodeExcluirItem = e.podeExcluirItem;
    // A pending header is written first: the lines need its number.  Not
    // inside the focus change: what its save asks or refuses opens after it.
    Consulta& v = Dados->Venda;
    if ((v.estado() == EstadoConsulta::Edicao || v.estado() == EstadoConsulta::Insercao) && !cabecalhoAGravar_) {
        cabecalhoAGravar_ = true;
        QMetaObject::invokeMethod(this, [this] { ExecutaSemAborto([this] { GravaCabecalhoPendente(); }); },
                                  Qt::QueuedConnection);
    }
}

bool TEstoqueSaida::gravaCabecalhoAgora() {
    Consulta& v = Dados->Venda;
    // The header's save writes the row itself and ends the post silently:
    // browsing again, it was saved; still in edit, it was refused and told.
    ExecutaSemAborto([&v] { v.grava(); });
    return v.estado() == EstadoConsulta::Navegacao;
}

void TEstoqueSaida::GravaCabecalhoPendente() {
    cabecalhoAGravar_ = false;
    Consulta& v = Dados->Venda;
    const auto pendente = [&v] { return v.estado() == EstadoConsulta::Edicao || v.estado() == EstadoConsulta::Insercao; };
    if (!pendente()) return;
    const QString antes = Texto(v, u"Numero");
    if (!gravaCabecalhoAgora() || pendente()) {
        // Refused: the header is where it is corrected, the customer first
        // when there is none.  Entering the header grid sets nothing off.
        DbgVenda->setFocus(Qt::OtherFocusReason);
        if (Texto(v, u"cliente").trimmed().isEmpty()) DbgVenda->selecionaColuna(QStringLiteral("cliente"));
        return;
    }
    if (Texto(v, u"Numero") != antes) MontaDetalhe(tipo().OrdemDetalhe);
}

// ---- commands -------------------------------------------------------------------------

void TEstoqueSaida::IncluirClick() {
    TImageGen* incluir = botoes_.value(QStringLiteral("BtIncluir"));
    if (!incluir->isEnabled() || !incluir->isVisible()) return;
    if (modoExclusao_ == 2) {
        Consulta* linhas = Dados->DetalheAtivo;
        // The line being typed is written first.  Its rules write it
        // themselves and end the dataset's own save, so the new line is
        // begun only once it is written; a refusal has told why, once, and
        // leaves the line where it is corrected.
        const auto aGravar = [linhas] {
            return linhas->estado() == EstadoConsulta::Edicao || linhas->estado() == EstadoConsulta::Insercao;
        };
        if (aGravar()) {
            ExecutaSemAborto([linhas] { linhas->grava(); });
            if (aGravar()) return;
        }
        linhas->anexa();
        DbgVendaDetalhe->setFocus();
        // A new line is begun by its product, whatever column the cursor
        // was on: what is typed next is a code, never a discount.
        if (Inserindo(Dados->DetalheAtivo)) {
            const QList<int> visiveis = ColunasVisiveis(DbgVendaDetalhe);
            const QString coluna = DbgVendaDetalhe->colunaVisivel(QStringLiteral("codigo"))
                                       ? QStringLiteral("codigo")
                                       : (visiveis.isEmpty() ? QString() : DbgVendaDetalhe->campoDaColuna(visiveis.first()));
            if (!coluna.isEmpty()) DbgVendaDetalhe->selecionaColuna(coluna);
        }
        return;
    }
    Ck10->setChecked(true);
    modoExclusao_ = 1;
    // The new movement shows on top.
    tipo().ColunaOrdem = std::max(0, int(DbgVenda->colunas().indexOf(QStringLiteral("recno"))));
    lista_.direcao = QStringLiteral("desc");
    {
        LiberaInclusao liberada(*Dados);
        Dados->Venda.anexa();
    }
    DbgVenda->setFocus();
    if (Dados->Venda.estado() != EstadoConsulta::Insercao) return;
    // The insert is over: the grid stands on the column the kind starts on.
    const QString coluna = Dados->ColunaNovoDocumento;
    DbgVenda->selecionaColuna(coluna.isEmpty() || DbgVenda->colunaDoCampo(coluna) < 0 ? DbgVenda->campoDaColuna(0) : coluna);
    // A consignment return begins with the choice of its sale, offered once
    // this command has returned.
    if (CbTipo->currentText() == u"Devolução Venda Consignada")
        QMetaObject::invokeMethod(
            this,
            [this] {
                ExecutaSemAborto([this] {
                    Consulta& v = Dados->Venda;
                    if (v.estado() == EstadoConsulta::Insercao && Texto(v, u"placa").isEmpty()) pesquisaCabecalho(QStringLiteral("placa"), false);
                });
            },
            Qt::QueuedConnection);
}

void TEstoqueSaida::GravarClick() {
    Consulta* linhas = Dados->DetalheAtivo;
    const bool linhaPendente = linhas->estado() == EstadoConsulta::Edicao || linhas->estado() == EstadoConsulta::Insercao;
    if (linhaPendente) ExecutaSemAborto([&] { linhas->grava(); });
    Consulta& v = Dados->Venda;
    if (v.estado() == EstadoConsulta::Edicao || v.estado() == EstadoConsulta::Insercao) ExecutaSemAborto([&] { v.grava(); });
    // After the header: the header's save writes the columns it holds, and
    // the freight record writes the same row's freight.
    if (Dados->Frete.estado() == EstadoConsulta::Edicao) ExecutaSemAborto([&] { Dados->Frete.grava(); });
    if (linhaPendente) DbgVendaDetalhe->setFocus();
}

void TEstoqueSaida::BtCancelarClick() {
    if (Dados->Frete.estado() == EstadoConsulta::Edicao) Dados->Frete.cancela();
    Dados->DetalheAtivo->cancela();
    Dados->Venda.cancela();
    Dados->Cancel();
}

void TEstoqueSaida::BtExcluirClick() {
    const bool linhas = modoExclusao_ == 2;
    Consulta& v = Dados->Venda;
    Consulta* alvo = linhas ? Dados->DetalheAtivo : &v;
    DadosExclusao d;
    d.linhas = linhas;
    d.temReceber = temReceber();
    d.excluirHabilitado = botoes_.value(QStringLiteral("BtExcluir"))->isEnabled();
    d.numero = Texto(v, u"Numero");
    d.placa = Texto(v, u"placa");
    d.descricao = Texto(*alvo, u"descricao");
    d.gradeVazia = !alvo->ativo() || alvo->vazio();
    d.confirma = ConfigAtiva(QStringLiteral("confirmaexclusao"));
    if (d.excluirHabilitado && !(d.linhas && d.temReceber)) d.notaEletronica = TemNotaEletronica(Texto(v, u"nf"));
    const PlanoExclusao p = PlanejaExclusao(d);
    QWidget* foco = p.focoItens ? static_cast<QWidget*>(DbgVendaDetalhe) : DbgVenda;
    switch (p.passo) {
        case PassoExclusao::Nada:
            return;
        case PassoExclusao::Recusa:
            Mensagem(UsuarioLogado + p.mensagem, QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, foco);
            return;
        case PassoExclusao::Vazio:
            Mensagem(UsuarioLogado + p.mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, foco);
            return;
        case PassoExclusao::PerguntaVinculo:
        case PassoExclusao::Pergunta:
            if (!Pergunta(UsuarioLogado + p.mensagem)) return;
            break;
        case PassoExclusao::Exclui:
            break;
    }
    ApagaRegistro(*alvo);
}

void TEstoqueSaida::BtRefreshClick() {
    Consulta& v = Dados->Venda;
    const QString recno = Texto(v, u"recno");
    const QString linha = Texto(*Dados->DetalheAtivo, u"recno");
    v.atualiza();
    if (!recno.isEmpty()) v.localiza(QStringLiteral("recno"), recno);
    if (!linha.isEmpty()) Dados->DetalheAtivo->localiza(QStringLiteral("recno"), linha);
    FocaCampo(modoExclusao_ == 2 ? static_cast<QWidget*>(DbgVendaDetalhe) : DbgVenda, QStringLiteral("S"));
}

void TEstoqueSaida::HistoricoClick() {
    const QString recusa = RecusaHistorico(CbTipo->currentText());
    if (!recusa.isEmpty()) {
        Mensagem(UsuarioLogado + recusa, QStringLiteral("Atenção"));
        return;
    }
    historico_ = true;
    botoes_.value(QStringLiteral("BtAtivo"))->show();
    botoes_.value(QStringLiteral("BtHistorico"))->hide();
    DefineNota();
}

void TEstoqueSaida::AtivoClick() {
    historico_ = false;
    botoes_.value(QStringLiteral("BtAtivo"))->hide();
    botoes_.value(QStringLiteral("FiltroOn"))->hide();
    botoes_.value(QStringLiteral("BtHistorico"))->show();
    DefineNota();
}

void TEstoqueSaida::SaidaGeralClick() {
    if (Pergunta(PerguntaSaida(UsuarioLogado))) close();
}

void TEstoqueSaida::SairClick() {
    const QString resposta = Mensagem(UsuarioLogado + PerguntaSaidaEsc(), QStringLiteral("Responda-me"), QStringLiteral("?"));
    if (resposta != u"NAO") close();
}

void TEstoqueSaida::keyPressEvent(QKeyEvent* evento) {
    // Escape closes the screen only from a browsing grid (AtalhoPress).
    if (evento->key() == Qt::Key_Escape) return;
    QWidget::keyPressEvent(evento);
}

bool TEstoqueSaida::AtalhoPress(QObject* origem, QKeyEvent* k) {
    const int tecla = k->key();
    const bool enter = (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && !(k->modifiers() & Qt::AltModifier);
    const bool grade = origem == DbgVenda || origem == DbgVendaDetalhe || origem == DbgRecPag;
    if (enter && origem == HistoricoFrete) {
        SigaFreteClick();
        return true;
    }
    if (enter && PnImprimir && PnImprimir->isVisible()) {
        ModoImpressao = QStringLiteral("V");
        SigaImprimirClick();
        return true;
    }
    // The total edits take the decimal key as the comma.
    if (k->text() == u"." &&
        (origem == DbAcrescimo || origem == DescontoTotal || origem == DbFrete || origem == DbIcmsFrete)) {
        QKeyEvent virgula(QEvent::KeyPress, Qt::Key_Comma, k->modifiers(), QStringLiteral(","));
        QApplication::sendEvent(origem, &virgula);
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        Consulta* linhas = Dados->DetalheAtivo;
        // A new line without a product yet holds nothing to keep: Escape
        // gives it up, as the arrow up does.
        if (origem == DbgVendaDetalhe && Inserindo(linhas) && Texto(*linhas, u"codigo").trimmed().isEmpty()) {
            linhas->cancela();
            return true;
        }
        const bool navegando = (origem == DbgVenda && !Pendente(&Dados->Venda)) ||
                               (origem == DbgVendaDetalhe && !Pendente(linhas));
        if (navegando) SairClick();
        return true;
    }
    if (!enter || grade) return false;
    if (origem == DescontoTotal) {
        DbgVenda->setFocus();
        return true;
    }
    // Any other field: the next control in tab order.
    if (auto* w = qobject_cast<QWidget*>(origem)) {
        for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
            if ((n->focusPolicy() & Qt::TabFocus) && n->isVisibleTo(this) && n->isEnabled() && isAncestorOf(n)) {
                n->setFocus(Qt::TabFocusReason);
                break;
            }
    }
    return true;
}

bool TEstoqueSaida::enterCabecalho() {
    const QModelIndex atual = DbgVenda->currentIndex();
    if (!atual.isValid()) return false;
    const QList<int> visiveis = ColunasVisiveis(DbgVenda);
    switch (DestinoEnterCabecalho(DbgVenda->campoDaColuna(atual.column()), int(visiveis.indexOf(atual.column())),
                                  int(visiveis.size()))) {
        case EnterCabecalho::Cliente:
            DbgVenda->selecionaColuna(QStringLiteral("cliente"));
            return true;
        case EnterCabecalho::ProximaColuna:
            return false;
        case EnterCabecalho::GradeItens:
            break;
    }
    DbgVendaDetalhe->setFocus();
    const QList<int> itens = ColunasVisiveis(DbgVendaDetalhe);
    if (!itens.isEmpty()) DbgVendaDetalhe->selecionaColuna(DbgVendaDetalhe->campoDaColuna(itens.first()));
    MontaPicktListDetalhe();
    return true;
}

bool TEstoqueSaida::enterItens() {
    const QModelIndex atual = DbgVendaDetalhe->currentIndex();
    Consulta* linhas = Dados->DetalheAtivo;
    if (!atual.isValid() || !linhas || !linhas->ativo()) return false;
    const QList<int> visiveis = ColunasVisiveis(DbgVendaDetalhe);
    const bool ultima = !visiveis.isEmpty() && visiveis.last() == atual.column();
    const QString descricao = linhas->vazio() ? QString() : Texto(*linhas, u"descricao");
    switch (DestinoEnterItens(DbgVendaDetalhe->campoDaColuna(atual.column()), descricao, ultima, CbTipo->currentText(),
                              temReceber(), TemDireito(QStringLiteral("VendaMudaVendaPaga")))) {
        case EnterItens::DescartaLinha:
            if (Pendente(linhas)) linhas->cancela();
            (DbFrete->isVisibleTo(this) ? static_cast<QWidget*>(DbFrete) : DbAcrescimo)->setFocus();
            return true;
        case EnterItens::ProximaColuna:
            return false;
        case EnterItens::NovaLinha:
            IncluirClick();
            return true;
        case EnterItens::Fica:
            return true;
    }
    return true;
}

void TEstoqueSaida::MontaPicktListDetalhe() {
    Consulta* linhas = Dados->DetalheAtivo;
    if (CbTipo->currentText() != u"Perdas" || !linhas || !linhas->ativo()) return;
    if (DbgVendaDetalhe->colunaVisivel(QStringLiteral("motivoperda")))
        DbgVendaDetalhe->setListaColuna(QStringLiteral("motivoperda"), MotivosPerda(CbTipo->currentText()));
}

// ---- hand-overs -----------------------------------------------------------------------

void TEstoqueSaida::chamaProvisorio(const QString& classe, const QString& entrada, const QStringList& argumentos,
                                    bool modal, QVariant* resposta) {
    AbreEntrada(classe, entrada, argumentos, modal, resposta);
}

void TEstoqueSaida::BtComoPagarClick() {
    TImageGen* pagar = botoes_.value(QStringLiteral("BtComoPagar"));
    if (!pagar->isEnabled()) return;
    Consulta& v = Dados->Venda;
    // The dialog reads the header and the lines from the server: pending
    // edits must be there first.
    if (Dados->DetalheAtivo->estado() != EstadoConsulta::Navegacao) ExecutaSemAborto([&] { Dados->DetalheAtivo->grava(); });
    if (v.estado() != EstadoConsulta::Navegacao) ExecutaSemAborto([&] { v.grava(); });
    if (!v.ativo() || v.vazio()) return;
    const QString recno = Texto(v, u"recno");
    std::optional<ArgumentosPagamento> argumentos;
    ExecutaSemAborto([&] { argumentos = PreparaPagamento(*Dados); });
    if (!argumentos) {
        DbgVenda->setFocus();
        return;
    }
    chamaProvisorio(QStringLiteral("TPagamentoVenda"), QStringLiteral("PagamentoMostrar"), argumentos->comoLista(), true);
    ExecutaSemAborto([this] { BtRefreshClick(); });
    if (!recno.isEmpty()) v.localiza(QStringLiteral("recno"), recno);
    // The closed dialog gives the keyboard back to the sale, for its save.
    if (isVisible()) activateWindow();
}

void TEstoqueSaida::BtConverterClick() {
    Consulta& v = Dados->Venda;
    const QString numero = Texto(v, u"Numero");
    const QString texto = CbTipo->currentText();
    auto recusa = [&](const QString& mensagem, const QString& tipoMensagem, long long cor) {
        Mensagem(mensagem, QStringLiteral("Atenção"), tipoMensagem, 0, cor, 0, 0, DbgVenda);
    };
    if (historico_) {
        recusa(UsuarioLogado + QStringLiteral(" não é possível converter no histórico !!!  Verifique Por Favor."),
               QStringLiteral("OK"), CorVermelha);
        return;
    }
    if (numero.contains(u"DAV")) {
        recusa(UsuarioLogado + QStringLiteral(", Este registro foi gerado em um aplicativo PAF, não pode ser editado ou "
                                              "alterado. De acordo com ATO COTEPE/ICMS Nº 06/08 !!!"),
               QStringLiteral("ERRO"), CorAmarela);
        return;
    }
    if ((texto == u"Venda Consignada" || texto == u"Locação") && !Texto(v, u"destinatario").trimmed().isEmpty()) {
        recusa(UsuarioLogado + QStringLiteral(" não é possível converter pois já existe devolução em andamento ") +
                   Texto(v, u"destinatario") + QStringLiteral(" !!!"),
               QStringLiteral("ERRO"), CorVermelha);
        return;
    }
    // An empty object links to nothing: the test would otherwise find every
    // sale without one, this one included, and no sale could be converted.
    if ((texto == u"Devolução Venda Consignada" || texto == u"Venda") && !Texto(v, u"placa").trimmed().isEmpty() &&
        !Dados->TestaVinculoConsignacao(Texto(v, u"empresa"), Texto(v, u"placa"), Texto(v, u"tipo")))
        return;
    const QString cliente = Texto(v, u"cliente");
    if (texto == u"Orçamento" &&
        ExisteLinha(QStringLiteral("select recno from cliente where fantasia=") + Aspas(cliente)) != Existencia::Sim) {
        const QString resposta =
            Mensagem(UsuarioLogado + QStringLiteral(" O cliente [") + cliente +
                         QStringLiteral("] não existe no cadastro de Clientes, é necessário converter para cliente. "
                                        "Gostaria que eu Convertesse em Cliente definitivo agora ?"),
                     QStringLiteral("Atenção"), QStringLiteral("?"), 0, CorAmarela);
        if (resposta != u"SIM") {
            Mensagem(QStringLiteral("Conversão Abortada Tecle (Enter) !!!"), QStringLiteral("Atenção"), QStringLiteral("ERRO"),
                     0, CorVermelha);
            return;
        }
        Consulta prospecto(&FormProceda->ZelvarRede);
        if (AbreExistencia(prospecto, FormProceda->ZelvarRede,
                           QStringLiteral("select * from clipot where fantasia=") + Aspas(cliente)) == Existencia::Sim) {
            if (ValidaCliente(prospecto))
                // Shown and logged by the executor; the customer was made, and a prospect left
                // behind is only a duplicate in the prospects' list.
                (void)ExecutaSql(QStringLiteral("delete from clipot where fantasia=") + Aspas(cliente));
        } else {
            Mensagem(UsuarioLogado + QStringLiteral(" O cliente [") + cliente +
                         QStringLiteral("] não existe no cadastro de Clientes Potencial será necessário você criar "
                                        "manualmente pois não existem dados para converter !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
        }
    }
    if (!v.ativo() || v.vazio()) {
        recusa(UsuarioLogado + QStringLiteral(" não existem dados para serem convertidos."), QStringLiteral("OK"),
               CorVermelha);
        return;
    }
    GravarClick();
    hide();
    QVariant convertido;
    chamaProvisorio(QStringLiteral("TEstoqueMovimentoConverter"), QStringLiteral("Executar"),
                    {Texto(v, u"recno"), tipo().TabelaMovimento, texto, Dados->DetalheAtivo->sql(), QString(), cliente},
                    true, &convertido);
    if (convertido.toBool()) MontaMovimento(MontaOrdem());
    show();
}

void TEstoqueSaida::BtCancelaVendaClick() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    chamaProvisorio(QStringLiteral("TEstoqueMovimentoCancelamento"), QStringLiteral("Executar"),
                    {Dados->RecPag.sql(), CbTipo->currentText(), Texto(v, u"tipo"), Texto(v, u"recno"), Texto(v, u"placa"),
                     Texto(v, u"cliente"), Texto(v, u"destinatario"), Texto(v, u"nf"), Dados->tipo().DireitoCancelar,
                     Texto(v, u"empresa"),
                     Texto(v, u"Numero")},
                    true);
    DbgVenda->setFocus();
    ExecutaSemAborto([this] { BtRefreshClick(); });
}

void TEstoqueSaida::BtTransfereClick() {
    Consulta& v = Dados->Venda;
    if (historico_) {
        Mensagem(UsuarioLogado + QStringLiteral(" não é possível Transferir no histórico !!!  Verifique Por Favor."),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    if (!v.ativo() || v.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(" não Existem Lançamentos para Transferir."), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    if (Dados->DetalheAtivo->estado() != EstadoConsulta::Navegacao) Dados->DetalheAtivo->grava();
    if (v.estado() != EstadoConsulta::Navegacao) v.grava();
    const QString placa = Texto(v, u"placa").trimmed();
    if (!placa.isEmpty() &&
        ExisteLinha(QStringLiteral("select recno from venda where numero=") + Aspas(placa)) == Existencia::Sim) {
        Mensagem(UsuarioLogado + QStringLiteral(", este movimento já esta vinculado a outro movimento = ") + placa +
                     QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    chamaProvisorio(QStringLiteral("TEstoqueMovimentoTransferencia"), QStringLiteral("MostraTransferencia"),
                    {CbTipo->currentText(), Dados->DetalheAtivo->sql(), Texto(v, u"empresa"), Texto(v, u"recno")}, true);
    DbgVenda->setFocus();
    ExecutaSemAborto([this] { BtRefreshClick(); });
}

void TEstoqueSaida::BtEntregaClick() {
    Consulta& v = Dados->Venda;
    // The deliveries screen takes the whole screen while it is open.
    showMinimized();
    chamaProvisorio(QStringLiteral("TEstoqueEntrega"), QStringLiteral("Ativar"), {Texto(v, u"empresa"), Texto(v, u"Numero")},
                    true);
    showMaximized();
    DbgVenda->setFocus();
}

void TEstoqueSaida::BtClonarClick() {
    Consulta& v = Dados->Venda;
    chamaProvisorio(QStringLiteral("TGeralClonar"), QStringLiteral("ExibirClonar"),
                    {CbTipo->currentText(), tipo().TabelaMovimento, tipo().TabelaDetalhe, Texto(v, u"empresa"),
                     Texto(v, u"Numero"), QStringLiteral("N")},
                    true);
    ExecutaSemAborto([this] { BtRefreshClick(); });
}

void TEstoqueSaida::BtVidroClick() {
    Consulta& v = Dados->Venda;
    const QString recno = Texto(v, u"recno");
    chamaProvisorio(QStringLiteral("TVidracaria"), QStringLiteral("Executar"),
                    {UsuarioLogado.trimmed(), QStringLiteral("M"), Texto(v, u"tipo"), Texto(v, u"maquina"),
                     Texto(v, u"Numero"), Texto(v, u"empresa")},
                    true);
    // The pieces came in as lines: the movement's totals follow.
    // A failure was shown; the screen shows the header as stored.
    if (!recno.isEmpty()) ExecutaSemAborto([&] { static_cast<void>(Dados->TotalizaMovimento(recno)); });
}

// ---- invoices ------------------------------------------------------------------------

namespace {

const QString Atencao3 = QStringLiteral("Atenção !!!");

// An address number that reads as zero, unless it begins with "S" ("S/N").
bool NumeroEnderecoZerado(const QString& numero) {
    const QString t = numero.trimmed();
    if (t.startsWith(u'S', Qt::CaseInsensitive)) return false;
    return TextoParaFloat(t) == 0;
}

QString NumeroEnderecoDe(const QString& tabela, const QString& fantasia) {
    return ValorSql(QStringLiteral("select numero from ") + tabela + QStringLiteral(" where fantasia=") + Aspas(fantasia));
}

}  // namespace

bool TEstoqueSaida::confereFinanceiroNota() {
    if (temReceber()) return true;
    if (ConfigAtiva(QStringLiteral("notafiscalobrigatoriopagamento"))) {
        Mensagem(UsuarioLogado + QStringLiteral(" foi definido na configuração que não é permitido emitir Nfe sem "
                                                "financeiro. Verifique !!!"),
                 Atencao3, QStringLiteral("OK"), 0, CorVermelha);
        return false;
    }
    if (CbTipo->currentText() == u"Devolução do Cliente") return true;
    const QString resposta = Mensagem(UsuarioLogado + QStringLiteral(", não existe pagamentos associados deseja gerar "
                                                                     "mesmo assim ?"),
                                      QStringLiteral("Responda-me"), QStringLiteral("?"), 0, CorAmarela);
    if (resposta == u"NAO") return false;
    RegistraLog(QStringLiteral("Nfe sem financeiro"),
                QStringLiteral("Emissão de Nfe sem financeiro associado, informado ao usuário que forma de pagamento "
                               "será (a vista)") +
                    Texto(Dados->Venda, u"Numero"));
    return true;
}

bool TEstoqueSaida::numeroNotaHandover(QString* nota, QString* recno) {
    Consulta& v = Dados->Venda;
    const QString nf = Texto(v, u"nf").trimmed();
    if (!nf.isEmpty() && !NumeroNotaPassado(nf, nota)) {
        DbgVenda->selecionaColuna(QStringLiteral("nf"));
        Mensagem(UsuarioLogado + QStringLiteral(" o número [") + nf +
                     QStringLiteral("] não é um número de Nota Fiscal válido."),
                 Atencao3, QStringLiteral("OK"), 0, CorVermelha);
        return false;
    }
    *recno = Texto(v, u"recno");
    if (nf.isEmpty()) {
        *nota = SincronizaNotaMovimento(Texto(v, u"empresa"), Texto(v, u"Numero"), *recno);
        if (!nota->isEmpty()) {
            v.atualiza();
            v.localiza(QStringLiteral("recno"), *recno);
        }
    }
    return true;
}

void TEstoqueSaida::retornaDaNota(const QString& recno) {
    MontaMovimento(MontaOrdem());
    setWindowState(windowState() | Qt::WindowMaximized);
    if (!recno.isEmpty()) Dados->Venda.localiza(QStringLiteral("recno"), recno);
    Dados->ScrollVenda();
    FocaCampo(DbgVendaDetalhe, QStringLiteral("N"));
    FocaCampo(DbgVenda, QStringLiteral("N"));
}

void TEstoqueSaida::BtNfeClick() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    CursorEspera cursor;
    const QString numero = Texto(v, u"Numero");
    const QString lado = numero.left(2).toUpper();
    const bool compra = lado == u"DF" || lado == u"CP" || lado == u"FR" || lado == u"EI" || lado == u"CC";
    if (compra) {
        if (NumeroEnderecoZerado(NumeroEnderecoDe(QStringLiteral("fornec"), Texto(v, u"cliente")))) {
            Mensagem(UsuarioLogado + QStringLiteral(" O número do endereço do fornecedor não pode ficar zerado."), Atencao3,
                     QStringLiteral("OK"), 0, CorVermelha);
            return;
        }
    } else {
        if (!confereFinanceiroNota()) return;
        if (NumeroEnderecoDe(QStringLiteral("cliente"), Texto(v, u"cliente")).trimmed().isEmpty()) {
            Mensagem(UsuarioLogado + QStringLiteral(" O número do endereço do cliente não pode ficar zerado."), Atencao3,
                     QStringLiteral("OK"), 0, CorVermelha);
            return;
        }
    }
    QString nota, recno;
    if (!numeroNotaHandover(&nota, &recno)) return;
    if (!CalcularIcmsItens(tipo().TabelaDetalhe, Texto(v, u"cliente"), Texto(v, u"empresa"), Texto(v, u"Numero"),
                           Texto(v, u"acrescimototal"), Texto(v, u"importacao"))) {
        Mensagem(TextoImpostosNaoCalculados(Texto(v, u"Numero")), Atencao3, QStringLiteral("OK"), 0, CorVermelha);
        return;
    }
    chamaProvisorio(QStringLiteral("TNotaFiscalEletronica"), QStringLiteral("MostrarNotaFiscal"),
                    {objectName(), nota, Texto(v, u"empresa"), Texto(v, u"Numero"), Texto(v, u"natureza"),
                     Texto(v, u"cliente"), QStringLiteral("ESTOQUE"), tipo().OrdemDetalhe},
                    true);
    retornaDaNota(recno);
}

void TEstoqueSaida::BtNfcClick() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    CursorEspera cursor;
    if (!confereFinanceiroNota()) return;
    QString nota, recno;
    if (!numeroNotaHandover(&nota, &recno)) return;
    const QString empresa = Texto(v, u"empresa"), numero = Texto(v, u"Numero");
    if (!AtualizarTributacaoItens(empresa, numero)) {
        Mensagem(TextoImpostosNaoCalculados(numero), Atencao3, QStringLiteral("OK"), 0, CorVermelha);
        return;
    }
    QString aviso;
    // What the invoice will miss, a tax calculation that failed included, is
    // shown by the check; the invoice screen is opened all the same, and
    // handed the list shown here, so that it does not list the company's
    // missing fields again when it refuses the movement.
    QVariant mostrada;
    if (!VerificarConfiguracaoNfce(empresa, numero, &aviso, true)) mostrada = aviso;
    chamaProvisorio(QStringLiteral("TNotaFiscalEletronicaConsumidor"), QStringLiteral("MostrarNotaFiscal"),
                    {objectName(), nota, empresa, numero, Texto(v, u"natureza"), Texto(v, u"cliente"),
                     QStringLiteral("ESTOQUE"), tipo().OrdemDetalhe, QStringLiteral("N"), QString()},
                    true, &mostrada);
    retornaDaNota(recno);
}

void TEstoqueSaida::BtNfeSeClick() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    const QString codigo = Texto(v, u"tipo");
    if (codigo != u"S" && codigo != u"F" && codigo != u"2" &&
        NumeroEnderecoZerado(NumeroEnderecoDe(QStringLiteral("cliente"), Texto(v, u"cliente")))) {
        Mensagem(UsuarioLogado + QStringLiteral(" O Número do endereço do cliente não pode ficar zerado."), Atencao3,
                 QStringLiteral("OK"), 0, CorVermelha);
        return;
    }
    setWindowState(windowState() | Qt::WindowMinimized);
    const QString recno = Texto(v, u"recno");
    // The service invoices are that module's own: no library to install here.
    chamaProvisorio(QStringLiteral("TNFSEletronica"), QStringLiteral("MostrarNotaFiscal"),
                    {objectName(), QString(), Texto(v, u"empresa"), Texto(v, u"Numero"), Texto(v, u"natureza"),
                     Texto(v, u"cliente"), QStringLiteral("ESTOQUE"), tipo().OrdemDetalhe},
                    true);
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    retornaDaNota(recno);
}

void TEstoqueSaida::BtCapturaXmlCompraClick() {
    if (FormAbertoNome(QStringLiteral("NotaEntradaXml"), 0, true)) return;
    chamaProvisorio(QStringLiteral("TNotaEntradaXml"), QStringLiteral("NotaEletronicaCompra"), {}, false);
}

// ---- other modules ---------------------------------------------------------------------

void TEstoqueSaida::BtMenuClienteClick() {
    Consulta& v = Dados->Venda;
    const bool teste = Texto(v, u"tipo") == u"W";
    setWindowState(windowState() | Qt::WindowMinimized);
    {
        CursorEspera cursor;
        chamaProvisorio(QStringLiteral("TVidaCliente"), QStringLiteral("VidaMostrar"),
                        {Texto(v, u"cliente"), Texto(v, u"empresa"), QString(), QString(),
                         teste ? QStringLiteral("P") : QStringLiteral("C"),
                         teste ? QStringLiteral("teste") : QStringLiteral("movimento")},
                        true);
    }
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void TEstoqueSaida::ChamaCliente(const QString& cadastro) {
    Consulta& v = Dados->Venda;
    const QString codigo = Texto(v, u"tipo");
    if (!Texto(v, u"nf").trimmed().isEmpty() && !codigo.isEmpty() && QStringLiteral("0156 8A").contains(codigo) &&
        codigo != u" ") {
        Mensagem(UsuarioLogado + QStringLiteral(" não é possível alterar o nome do cliente com documento fiscal associado !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    const bool teste = codigo == u"W" || codigo == u"3";
    setWindowState(windowState() | Qt::WindowMinimized);
    chamaProvisorio(QStringLiteral("TVidaCliente"), QStringLiteral("VidaMostrar"),
                    {Texto(v, u"cliente"), Texto(v, u"empresa"), QString(), QString(), cadastro,
                     teste ? QStringLiteral("teste") : QStringLiteral("movimento")},
                    true);
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    // Restored, the sale takes the keyboard back: the next key of a user
    // without a mouse goes on with the header, not to no window at all.
    activateWindow();
}

void TEstoqueSaida::BtClientePotencialClick() {
    if (QWidget* aberto = InstanciaFormulario(QStringLiteral("TClientePotencial"))) aberto->close();
    const QString cliente = Texto(Dados->Venda, u"cliente");
    hide();
    chamaProvisorio(QStringLiteral("TClientePotencial"), QStringLiteral("EditarCliente"), {QStringLiteral("Modal"), cliente},
                    true);
    show();
}

void TEstoqueSaida::BtMenuEstoqueClick() {
    if (QWidget* aberto = InstanciaFormulario(QStringLiteral("TEstoqueCadastro"))) aberto->close();
    QStringList argumentos;
    // From the item grid the register opens on the current line's product.
    if (botoes_.value(QStringLiteral("BtMenuEstoque"))->property("tag").toInt() == 1) {
        Consulta* l = Dados->DetalheAtivo;
        argumentos << QStringLiteral("CodigoFiltro=") + Texto(*l, u"codigo") << QStringLiteral("Empresa=") + Texto(*l, u"empresa");
        if (CbTipo->currentText() == u"Compra") argumentos << QStringLiteral("Pagina=6 - Calcular preço / promoção");
    }
    {
        CursorEspera cursor;
        chamaProvisorio(QStringLiteral("TEstoqueCadastro"), QStringLiteral("Show"), argumentos, true);
    }
    DbgVenda->setFocus();
}

void TEstoqueSaida::BtImpostoClick() {
    Consulta* l = Dados->DetalheAtivo;
    if (l->estado() != EstadoConsulta::Navegacao) l->grava();
    if (!l->ativo() || l->vazio()) return;
    if (l->campo(u"PrecoVenda").comoReal() <= 0) {
        DbgVendaDetalhe->selecionaColuna(QStringLiteral("PrecoVenda"));
        Mensagem(UsuarioLogado + QStringLiteral(", preço não pode ser < = 0 !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVendaDetalhe);
        return;
    }
    const QString recno = Texto(*l, u"recno");
    // The merchandise total of the movement, in SQL notation.
    const QString total = QString::number(
        ValorSqlNumerico(QStringLiteral("select sum(total) from vendadet where Numero=") + Aspas(Texto(*l, u"numero")) +
                         QStringLiteral(" and empresa=") + Aspas(Texto(*l, u"empresa")))
            .toDouble(),
        'f', 2);
    {
        CursorEspera cursor;
        chamaProvisorio(QStringLiteral("TEstoqueMovimentoImposto"), QStringLiteral("MostraImposto"),
                        {recno, Texto(Dados->Venda, u"recno"), total}, true);
    }
    l->atualiza();
    l->localiza(QStringLiteral("recno"), recno);
    DbgVendaDetalhe->setFocus();
}

void TEstoqueSaida::ImDespesaImportacaoClick() {
    Consulta& v = Dados->Venda;
    if (v.estado() != EstadoConsulta::Navegacao) v.grava();
    if (!v.ativo() || v.vazio() || Texto(v, u"recno").isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não existem valores lançados !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    chamaProvisorio(QStringLiteral("TEstoqueMovimentoImportacao"), QStringLiteral("MostraImportacao"), {Texto(v, u"recno")},
                    true);
}

void TEstoqueSaida::BtPisCofinsClick() {
    Consulta* l = Dados->DetalheAtivo;
    if (l->estado() != EstadoConsulta::Navegacao) l->grava();
    if (!l->ativo() || l->vazio()) return;
    chamaProvisorio(QStringLiteral("TFormDetalheItem"), QStringLiteral("CarregarDetalhe"),
                    {Texto(*l, u"recno"), Texto(*l, u"tipo"), Texto(*l, u"descricao"), QString()}, true);
}

void TEstoqueSaida::ParlexClick() {
    Consulta& v = Dados->Venda;
    setWindowState(windowState() | Qt::WindowMinimized);
    AbreAtividadeParlex(QStringLiteral("Est=") + Texto(v, u"Numero") + u'[' + Texto(v, u"recno") + u']',
                        Texto(v, u"cliente"));
}

void TEstoqueSaida::BtExpedicaoClick() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    const QString recusa = RecusaExpedicao(Texto(v, u"placa"), temReceber());
    if (!recusa.isEmpty()) {
        Mensagem(UsuarioLogado + recusa, recusa.startsWith(u',') ? QStringLiteral("Atenção !!!") : QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    if (Mensagem(UsuarioLogado + QStringLiteral(" confirma enviar evento para expedição ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?"), 0, CorAmarela) != u"SIM")
        return;
    const QString recno = Texto(v, u"recno");
    const QString novo = EnviaExpedicao(v, *Dados->DetalheAtivo, tipo().TabelaMovimento);
    if (novo.isEmpty()) return;
    v.atualiza();
    v.localiza(QStringLiteral("recno"), recno);
    if (Dados->DetalheAtivo->ativo()) Dados->DetalheAtivo->primeiro();
    Mensagem(UsuarioLogado + QStringLiteral(" o evento foi enviada para expedição com sucesso !!!"), QStringLiteral("Atenção"),
             QStringLiteral("OK"), 0, CorVerde);
}

void TEstoqueSaida::CalcularPrecoClick() {
    if (!CalcularPrecoMovimento(tipo().TabelaDetalhe, Texto(Dados->Venda, u"empresa"), Texto(Dados->Venda, u"Numero"))) {
        Mensagem(UsuarioLogado + QStringLiteral(" essa função só pode ser executada se você definir no cadastro de Estoque a "
                                                "Fórmula de Calculo Personalizada."),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
        return;
    }
    Mensagem(UsuarioLogado + QStringLiteral(" Calculo de Preço de Produtos Realizado com Sucesso!!!"), QStringLiteral("Sucesso"),
             QStringLiteral("ERRO"), 0, CorVerde);
}

void TEstoqueSaida::CalcularPrecoSilencioso() {
    if (!CalcularPrecoMovimento(tipo().TabelaDetalhe, Texto(Dados->Venda, u"empresa"), Texto(Dados->Venda, u"Numero")))
        Mensagem(UsuarioLogado + QStringLiteral(" essa função só pode ser executada se você definir no cadastro de Estoque a "
                                                "Fórmula de Calculo Personalizada."),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, DbgVenda);
}

void TEstoqueSaida::RelacaoConsignacao(const QString& empresa, const QString& numero) {
    if (numero.trimmed().isEmpty()) {
        if (CbTipo->currentText() != u"Venda Consignada")
            Mensagem(UsuarioLogado + QStringLiteral(" o número da venda consignada deve ser colocada no objeto, Verifique !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorAmarela, 0, 0, DbgVenda);
        return;
    }
    Consulta& v = Dados->Venda;
    const double acrescimo = v.ativo() && !v.vazio() ? campos::N(v, u"AcrescimoTotal") : 0;
    const double desconto = v.ativo() && !v.vazio() ? campos::N(v, u"DescontoTotal") : 0;
    double devolvido = 0, total = 0;
    if (!CriaRelacaoDevolucaoConsignacao(empresa, numero, acrescimo, desconto, TotalIcmsSt, &devolvido, &total)) return;
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    if (QtConsignacaoDevolvida) QtConsignacaoDevolvida->setText(br.toString(devolvido, 'f', 2));
    if (VlConsignacaoTotal) VlConsignacaoTotal->setText(br.toString(total, 'f', 2));
}

void TEstoqueSaida::MouseHelpClick() {
    // The kind's help context is the topic.
    if (AbreAjudaGancho)
        AbreAjudaGancho(QString::number(CbTipo->property("ajuda").toInt()), QStringLiteral("help_zelvar_operacional"));
}

void TEstoqueSaida::montaPainelImpressao() {
    PnImprimir = new QFrame(this);
    PnImprimir->setObjectName(QStringLiteral("PnImprimir"));
    PnImprimir->setFrameShape(QFrame::Panel);
    PnImprimir->setFrameShadow(QFrame::Raised);
    PnImprimir->setAutoFillBackground(true);
    auto* caixa = new QVBoxLayout(PnImprimir);
    auto* titulo = new QLabel(QStringLiteral("  Imprimir"), PnImprimir);
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:3px"));
    caixa->addWidget(titulo);
    CbTipoListagem = new QListWidget(PnImprimir);
    CbTipoListagem->setObjectName(QStringLiteral("CbTipoListagem"));
    CbTipoListagem->setMinimumWidth(320);
    caixa->addWidget(CbTipoListagem, 1);
    auto* atencao = new QFormLayout;
    auto campo = [&](const char16_t* nome, const char16_t* rotulo) {
        auto* e = new QLineEdit(PnImprimir);
        e->setObjectName(QString::fromUtf16(nome));
        atencao->addRow(QString::fromUtf16(rotulo), e);
        e->installEventFilter(this);
        return e;
    };
    Att = campo(u"Att", u"Att");
    auto* taxas = new QHBoxLayout;
    for (auto [nome, rotulo, destino] : {std::tuple{u"EdCsll", u"CSLL %", &EdCsll}, std::tuple{u"EdPis", u"PIS %", &EdPis},
                                         std::tuple{u"EdCofins", u"COFINS %", &EdCofins}}) {
        taxas->addWidget(new QLabel(QString::fromUtf16(rotulo), PnImprimir));
        auto* e = new QLineEdit(PnImprimir);
        e->setObjectName(QString::fromUtf16(nome));
        e->setMaximumWidth(60);
        e->setAlignment(Qt::AlignRight);
        e->installEventFilter(this);
        taxas->addWidget(e);
        *destino = e;
    }
    atencao->addRow(QStringLiteral("Retenções"), taxas);
    caixa->addLayout(atencao);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto botao = [&](const char16_t* nome, const char16_t* texto, auto acao) {
        auto* b = new QPushButton(QString::fromUtf16(texto), PnImprimir);
        b->setObjectName(QString::fromUtf16(nome));
        connect(b, &QPushButton::clicked, this, [this, acao] { ExecutaSemAborto([&] { acao(); }); });
        botoes->addWidget(b);
    };
    botao(u"BtSigaImprimir", u"Impressão em Tela", [this] {
        ModoImpressao = QStringLiteral("V");
        SigaImprimirClick();
    });
    botao(u"BtPrint", u"Imprimir na Impressora", [this] {
        ModoImpressao = QStringLiteral("P");
        SigaImprimirClick();
    });
    botao(u"SaidaImprimir", u"Esc", [this] { SaidaImprimirClick(); });
    caixa->addLayout(botoes);
    CbTipoListagem->installEventFilter(this);
    connect(CbTipoListagem, &QListWidget::itemDoubleClicked, this, [this] { ExecutaSemAborto([&] { CbTipoListagemDblClick(); }); });
    PnImprimir->hide();
}

bool TEstoqueSaida::preparaImpressao() {
    // The layouts print what is on the server: pending edits go first, and
    // one not saved stops the printing.
    Consulta* linhas = Dados->DetalheAtivo;
    Consulta& v = Dados->Venda;
    // Each save writes its row itself and ends the post silently: a row still
    // pending afterwards was refused (and told by its save).
    if (Pendente(linhas)) {
        if (Texto(*linhas, u"Codigo").isEmpty() && Texto(*linhas, u"Descricao").isEmpty())
            linhas->cancela();
        else
            ExecutaSemAborto([linhas] { linhas->grava(); });
    }
    if (!Pendente(linhas) && Pendente(&v)) ExecutaSemAborto([&v] { v.grava(); });
    if (Pendente(linhas) || Pendente(&v)) return false;
    MontaDetalhe(tipo().OrdemDetalhe);
    if (CbTipoListagem->count() == 0) {
        CbTipoListagem->addItems(ModelosImpressaoTipo(TipoImpressaoCatalogo, CbTipo->currentText(),
                                                      FormProceda->GravaImpressao, FormProceda->TotalImpressao,
                                                      FormulariosImpressaoMovimento(), NomeModulo));
        if (CbTipoListagem->count() > 0) CbTipoListagem->setCurrentRow(0);
        const bool crescente = ConfigGlobal.TipoOrdenacao == u"Crescente";
        CkCrescente->setChecked(crescente);
        CkDecrescente->setChecked(!crescente);
        lista_.direcao = crescente ? QString() : QStringLiteral("desc");
    }
    Att->setText(v.ativo() && !v.vazio() ? ContatoImpressao(CbTipo->currentText(), Texto(v, u"cliente")) : QString());
    EdCsll->setText(QStringLiteral("1,00"));
    EdPis->setText(QStringLiteral("0,65"));
    EdCofins->setText(QStringLiteral("3,00"));
    // One row per layout, at least a hundred points of list.
    CbTipoListagem->setMinimumHeight(std::clamp(20 * CbTipoListagem->count(), 100, std::max(100, height() - 200)));
    PnImprimir->adjustSize();
    return true;
}

void TEstoqueSaida::PreviewGeralClick() {
    if (!preparaImpressao()) return;
    MostraPainel(PnImprimir, CbTipoListagem, width(), height(), true);
}

void TEstoqueSaida::BtImprimirClick() {
    if (!preparaImpressao()) return;
    QStringList oferecidos;
    for (int i = 0; i < CbTipoListagem->count(); ++i) oferecidos << CbTipoListagem->item(i)->text();
    const ImpressaoDireta d = ImpressaoPadrao(ConfigGlobal.ImpressaoPadraoMovimento, oferecidos, CbTipo->currentText());
    if (!d.recusa.isEmpty()) {
        MostraPainel(PnImprimir, CbTipoListagem, width(), height(), true);
        Mensagem(UsuarioLogado + d.recusa, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
        return;
    }
    CbTipoListagem->setCurrentRow(int(oferecidos.indexOf(d.modelo)));
    ModoImpressao = QStringLiteral("V");
    SigaImprimirClick();
}

void TEstoqueSaida::SaidaImprimirClick() {
    PnImprimir->hide();
    DbgVenda->setFocus();
}

void TEstoqueSaida::ImprimirContrato3() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    const DadosContrato d = DadosContrato3(Texto(v, u"cliente"), Texto(v, u"empresa"));
    showMinimized();
    AtivaDbFrp(QStringLiteral("1"));
    for (int i = 0; i < d.consultas.size(); ++i)
        if (Consulta* q = DbFrp()->Zq(i + 1)) AbreSql(*q, FormProceda->ZelvarRede, d.consultas.at(i));
    const QDate hoje = DataHoje.isValid() ? DataHoje : QDate::currentDate();
    ImprimeFastReport(QStringLiteral("contrato3-17012017.fr3"), FormProceda->NomeEmpresa,
                      FormProceda->CidadePadrao + QStringLiteral(", ") + DataExtenso(hoje), d.rotuloDocumento, DbgVenda,
                      QString(), QString(), 1);
    AtivaDbFrp(QStringLiteral("0"));
    showMaximized();
}

// ---- registration ---------------------------------------------------------------------

namespace {

void AplicaArgumentos(TEstoqueSaida* tela, const QStringList& argumentos) {
    for (const QString& a : argumentos) {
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

void RegistraTelasMovimento() {
    InstalaTabelaIbpt();
    RegistraDialogosMovimento();
    RegistraCarneMovimento();
    RegistraContagemEstoque();
    const QString classe = QStringLiteral("TEstoqueSaida");
    RegistraFormulario(classe, [] { return new TEstoqueSaida; });
    RegistraEntrada(classe, QStringLiteral("Show"), [](QWidget* f, const PedidoEntrada& pedido) {
        auto* tela = qobject_cast<TEstoqueSaida*>(f);
        if (!tela) return;
        AplicaArgumentos(tela, pedido.argumentos);
        if (tela->isVisible()) {
            // Already open: brought forward, on the document asked for.
            if (!tela->DocumentoNumero.isEmpty()) ExecutaSemAborto([&] { tela->MontaTelaEspecial(tela->DocumentoNumero); });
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
        tela->DocumentoNumero = pedido.argumentos.value(0);
        if (tela->isVisible())
            ExecutaSemAborto([&] { tela->MontaTelaEspecial(tela->DocumentoNumero); });
        else
            ExibeFormulario(tela, pedido.modal, pedido.estado);
    });
}
