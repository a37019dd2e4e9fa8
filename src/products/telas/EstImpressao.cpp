/*
 * Runs the stock listings from a dialog. BtSigaClick narrows the register's statement to the
 * chosen company and opens it in estoque_, then SigaImprimirClick turns the selected list row into
 * a type number and picks the routine. Types 1 and 30 build a layout in code and preview it; the
 * others fill the numbered data sets of the shared TDbFrp and hand a template to
 * ImprimeFastReport. Several listings first write scratch rows from estoque_, so estoque_ has to
 * be open before any routine runs. The shared data sets are taken with AtivaDbFrp "1" and released
 * with "0" after the report or when there is no data.
 */
#include "products/telas/EstImpressao.h"

#include "common/Impressao.h"
#include "common/RotinasSql.h"
#include "common/Sessao.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "common/telas/ListasTabela.h"
#include "common/telas/QxFoto.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "movement/ImpostosItens.h"
#include "movement/SaldosEstoque.h"
#include "platform/db/Consulta.h"
#include "platform/ui/Formularios.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"
#include "products/ListagemEstoque.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An argument the caller left out reads as a null string, so a request with fewer than three still
// opens the form.
QString Arg(const PedidoEntrada& p, int i) { return i < p.argumentos.size() ? p.argumentos[i] : QString(); }

// The hourglass while a listing prepares; back to normal on every way out.
class CursorEspera {
public:
    // Qt keeps override cursors on a stack, so this push needs exactly one matching pop.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { restaura(); }
    // May be called early, before a message or a preview; ativo_ then keeps the destructor from
    // popping a cursor that belongs to someone else.
    void restaura() {
        if (ativo_) QApplication::restoreOverrideCursor();
        ativo_ = false;
    }

private:
    bool ativo_ = true;
};

// Null query, closed query, no rows and missing column all give the same empty text, so callers
// can test isEmpty() alone to choose a fallback.
QString TextoCampo(Consulta* c, const char* campo) {
    if (!c || !c->ativo() || c->vazio()) return QString();
    const Campo f = c->campoSeExiste(QString::fromLatin1(campo));
    return f.valido() ? f.comoTexto() : QString();
}

}  // namespace

// The listing templates are compiled into this library.
static void IniciaModelosListagem() {
    // The static initialiser runs the lambda once, however many dialogs are built. The function
    // sits outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside one.
    static const bool feito = [] {
        Q_INIT_RESOURCE(listagensestoque);
        return true;
    }();
    (void)feito;
}

// Can be built without FormProceda: the queries get no connection and the company combo stays
// empty, so BtSigaClick stops at its company check before it reaches the connections. The product
// query works on the network connection, the two scratch queries on Tmp.
TEstoqueImpressao::TEstoqueImpressao(QWidget* pai)
    : QDialog(pai),
      estoque_(std::make_unique<Consulta>(FormProceda ? &FormProceda->ZelvarRede : nullptr, QStringLiteral("Estoque"))),
      moviTot_(std::make_unique<Consulta>(FormProceda ? &FormProceda->Tmp : nullptr, QStringLiteral("MoviTot"))),
      moviment_(std::make_unique<Consulta>(FormProceda ? &FormProceda->Tmp : nullptr, QStringLiteral("Moviment"))) {
    IniciaModelosListagem();
    setObjectName(QStringLiteral("EstoqueImpressao"));
    setWindowTitle(QStringLiteral("Estoque Impressão"));
    // The dialog frees itself when closed, so it must be created with new and not touched after a
    // modal Executar returns.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    PnEstoque = new QFrame(this);
    PnEstoque->setObjectName(QStringLiteral("PnEstoque"));
    PnEstoque->setMinimumSize(811, 427);
    raiz->addWidget(PnEstoque);
    auto* v = new QVBoxLayout(PnEstoque);
    LbSelecao = new QLabel(QStringLiteral("Impressões cadastro de Estoque"), PnEstoque);
    QFont titulo(QStringLiteral("Comic Sans MS"), 16);
    titulo.setBold(true);
    LbSelecao->setFont(titulo);
    v->addWidget(LbSelecao);
    LbEmpresa = new QLabel(QStringLiteral("Empresa"), PnEstoque);
    LbEmpresa->setObjectName(QStringLiteral("LbEmpresa"));
    v->addWidget(LbEmpresa);
    CbEmpresaPreview = new QComboBox(PnEstoque);
    CbEmpresaPreview->setObjectName(QStringLiteral("CbEmpresaPreview"));
    CbEmpresaPreview->setMaximumWidth(260);
    v->addWidget(CbEmpresaPreview);
    CbTipoListagem = new QListWidget(PnEstoque);
    CbTipoListagem->setObjectName(QStringLiteral("CbTipoListagem"));
    QFont lista(QStringLiteral("Arial"), 9);
    lista.setBold(true);
    CbTipoListagem->setFont(lista);
    v->addWidget(CbTipoListagem, 1);
    auto* base = new QHBoxLayout;
    ProgressoImpressao = new QProgressBar(PnEstoque);
    ProgressoImpressao->setObjectName(QStringLiteral("ProgressoImpressao"));
    ProgressoImpressao->setValue(0);
    ProgressoImpressao->setMaximumWidth(160);
    base->addWidget(ProgressoImpressao);
    base->addStretch();
    // With autoDefault off, QDialog does not press one of these buttons on Enter; Enter in the
    // combo or the list reaches eventFilter instead.
    const auto botao = [this, base](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, PnEstoque);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        b->setAutoDefault(false);
        base->addWidget(b);
        return b;
    };
    BtSiga = botao("BtSiga", QStringLiteral("Executar"), QStringLiteral("Executar"));
    BtDefineImpressora = botao("BtDefineImpressora", QStringLiteral("Impressora"),
                               QStringLiteral("Escolher Impressora  (Alt + I)"));
    BtSaida = botao("BtSaida", QStringLiteral("Saída"), QStringLiteral("Saída"));
    v->addLayout(base);
    ImLogo = new QLabel(PnEstoque);
    ImLogo->setObjectName(QStringLiteral("ImLogo"));
    ImLogo->hide();
    connect(BtSiga, &QPushButton::clicked, this, &TEstoqueImpressao::BtSigaClick);
    connect(BtDefineImpressora, &QPushButton::clicked, this, &TEstoqueImpressao::BtDefineImpressoraClick);
    connect(BtSaida, &QPushButton::clicked, this, &TEstoqueImpressao::BtSairClick);
    // Keys arrive at the list itself but mouse events at its viewport, so both are watched.
    for (QWidget* w : {static_cast<QWidget*>(CbEmpresaPreview), static_cast<QWidget*>(CbTipoListagem),
                       CbTipoListagem->viewport()})
        w->installEventFilter(this);

    if (FormProceda) {
        PreencheCombo(CbEmpresaPreview, FormProceda->Tmp, TabelaTempEmpresaV, QStringLiteral("Descricao"), QString(),
                      QString(), false, true);
        // A single company needs no choosing; otherwise the user's own, when visible.
        CbEmpresaPreview->setCurrentIndex(CbEmpresaPreview->count() == 1
                                              ? 0
                                              : CbEmpresaPreview->findText(FormProceda->EmpresaPadrao));
    }
    // The type number is read back from the row's text by NumeroTipoListagem, so the labels must
    // keep a form that function understands.
    CbTipoListagem->addItems(TiposListagemEstoque(RotulosListagemEstoque()));
    CbTipoListagem->setCurrentRow(0);
}

TEstoqueImpressao::~TEstoqueImpressao() = default;

// Only stores the filter, its description and the sort column; no query is opened until the user
// runs a listing. Each run reads these fields again, so they must stay unchanged between runs.
void TEstoqueImpressao::Executar(const QString& filtroSql, const QString& filtroDescricao, const QString& colunaOrdem,
                                 bool modal) {
    FiltroSql = filtroSql;
    FiltroDescricao = filtroDescricao;
    ColunaOrdem = colunaOrdem;
    adjustSize();
    if (modal)
        exec();
    else
        show();
}

// The product query is reopened on each run, so a change of company takes effect without reopening
// the dialog.
void TEstoqueImpressao::BtSigaClick() {
    const QString empresa = CbEmpresaPreview->currentText();
    SubTitulo = SubTituloListagem(empresa, FiltroDescricao);
    if (empresa.isEmpty()) {
        // Ends the run silently with the focus on the combo.
        Mensagem(UsuarioLogado + QStringLiteral(", é necessario definir primeiro qual a empresa que você quer imprimir no Filtro !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, CbEmpresaPreview);
        return;
    }
    AbreSql(*estoque_, FormProceda->ZelvarRede, SqlListagemEstoque(FiltroSql, empresa));
    SigaImprimirClick();
}

// Expects estoque_ to have been opened by BtSigaClick. With no row selected the type is 0, which
// matches none of the numbers tested here. Types 30, 1 and 44 are tested before the group
// predicates, so their own routines win.
void TEstoqueImpressao::SigaImprimirClick() {
    const int tipo = CbTipoListagem->currentItem() ? NumeroTipoListagem(CbTipoListagem->currentItem()->text()) : 0;
    if (tipo == 30)
        imprimeListaPrecoPorGrupo();
    else if (tipo == 1)
        imprimeAnalitica();
    else if (tipo == 44)
        imprimeGrade();
    else if (ListagemEstoqueSimples(tipo) || tipo == 28 || ListagemEstoqueAgrupada(tipo) || ListagemEstoqueLinhas(tipo) ||
             tipo == 41)
        imprimeModelo(tipo);
    // Closed only after the routine has returned, because the type 30 report reads both queries
    // while it is previewed.
    moviTot_->fecha();
    moviment_->fecha();
    FocaCampo(CbTipoListagem, QStringLiteral("N"));
}

// Builds the layout only; the rows come from estoque_ as it stands. The report gets a plain
// pointer to that query, so the dialog must outlive the report.
std::unique_ptr<TImpGenerico03> TEstoqueImpressao::MontaImpressao03() {
    const RotulosListagem r = RotulosListagemEstoque();
    const QString moeda = FormProceda ? FormProceda->Moeda : QStringLiteral("R$");
    auto g = std::make_unique<TImpGenerico03>();
    g->TituloPrincipal().texto = QStringLiteral("Listagem Analítica de Estoque");
    g->TituloTerciario().texto = TituloTerciarioListagem(FiltroSql, SubTitulo, ColunaOrdem);
    // The company's name and logo are written straight into the report's own title and image
    // through these pointers.
    DadosEmpresaRelatorio(CbEmpresaPreview->currentText(),
                          {.qrNome = &g->TituloSecundario().texto, .qrImagem = &g->Imagem().imagem});
    g->setConsulta(estoque_.get());
    // The fields below stand in three lines at tops 2, 18 and 34, each 14 high: the last ends at
    // 48, inside the band's 52.
    g->relatorio.banda(u"BandaDados")->altura = 52;
    const struct {
        QString rotulo;
        int largura, topo, esquerda;
        const char* campo;
        int topoCampo, esquerdaCampo, larguraCampo;
    } pares[] = {
        {QStringLiteral("--"), 7, 2, 64, "codigo", 2, 4, 57},
        {QString(), 0, 2, 0, "descricao", 2, 76, 328},
        {QStringLiteral("Grupo:"), 34, 2, 408, "grupo", 2, 446, 119},
        {QStringLiteral("Sub-Grupo:"), 57, 2, 576, "subgrupo", 2, 635, 114},
        {QStringLiteral("Fornec"), 45, 18, 4, "Fornecedor", 18, 54, 169},
        {QStringLiteral("Localização"), 59, 18, 226, "localizacao", 18, 284, 69},
        {r.extra1 + u':', 57, 18, 360, "EstoqueExtra1", 18, 420, 79},
        {r.extra2 + u':', 52, 18, 507, "EstoqueExtra2", 18, 563, 63},
        {r.extra3 + u':', 43, 18, 629, "EstoqueExtra3", 18, 676, 63},
        {QStringLiteral("Cod Fab:"), 41, 34, 4, "CodigoFornecedor", 34, 48, 99},
        {moeda + QStringLiteral(" Custo:"), 48, 34, 152, "PrecoCusto", 34, 201, 51},
        {moeda + QStringLiteral(" Compra:"), 58, 34, 256, "PrecoCompra", 34, 315, 51},
        {r.venda, 52, 34, 369, "PrecoVenda", 34, 422, 54},
        {QStringLiteral("Mínimo:"), 36, 34, 589, "minimo", 34, 629, 36},
        {QStringLiteral("Saldo:"), 31, 34, 672, "saldo", 34, 707, 41},
    };
    int i = 0;
    // Entry n of the table fills both label n and data field n, counted from 1, so the order of
    // the entries decides which component each one uses.
    for (const auto& p : pares) {
        ++i;
        g->Lb(i).texto = p.rotulo;
        g->Lb(i).area = QRectF(p.esquerda, p.topo, p.largura, 14);
        g->Db(i).campo = QLatin1String(p.campo);
        g->Db(i).area = QRectF(p.esquerdaCampo, p.topoCampo, p.larguraCampo, 14);
        // Entries 11 to 13 are the cost, purchase and sale prices. An entry inserted above them
        // shifts the numbers, and this range has to follow.
        if (i >= 11 && i <= 13) g->Db(i).mascara = QStringLiteral("#,##0.00");
    }
    return g;
}

// The report is declared outside the inner block so that it survives into the preview, while the
// hourglass ends with the block and does not stay over the preview.
void TEstoqueImpressao::imprimeAnalitica() {
    std::unique_ptr<TImpGenerico03> g;
    {
        CursorEspera espera;
        g = MontaImpressao03();
    }
    ImprimirQuickReport(this, g->relatorio, QStringLiteral("V"));
}

// Lays out a master and detail report: one row of moviTot_ per group, and under it the rows of
// moviment_ whose Grupo equals that row's Descricao. Both queries must already be open on freshly
// written scratch rows.
std::unique_ptr<TImpGenerico02> TEstoqueImpressao::MontaImpressao02QR() {
    const RotulosListagem r = RotulosListagemEstoque();
    ProgressoImpressao->setValue(0);
    auto g = std::make_unique<TImpGenerico02>();
    g->TituloTerciario().texto = TituloTerciarioListagem(FiltroSql, SubTitulo, ColunaOrdem);
    DadosEmpresaRelatorio(CbEmpresaPreview->currentText(),
                          {.qrNome = &g->TituloSecundario().texto, .qrImagem = &g->Imagem().imagem});
    g->componente(QStringLiteral("LbSubTotal1")).visivel = false;
    g->componente(QStringLiteral("DbSubTotal1")).visivel = false;
    g->TituloPrincipal().texto = QStringLiteral("Lista de Preço preço por Grupo");
    g->setConsulta(moviTot_.get());
    g->MasterLabel().texto = QStringLiteral("Grupo:");
    g->MasterDb().campo = QStringLiteral("Descricao");
    // Each group row lists its own products, as the group query by group text would.
    g->setDetalhe(moviment_.get(), QStringLiteral("Descricao"), QStringLiteral("Grupo"));
    // The scratch table lends its columns to other values: PrecoCustoMedio carries the promotion
    // price, PrecoCompra the rate and Empresa the tax code. Go by the heading, not by the column
    // name, and keep this in step with PreparaListaPrecoPorGrupo.
    const struct {
        QString rotulo;
        int largura, esquerda;
        const char* campo;
    } colunas[] = {
        {QStringLiteral("Código"), 80, 4, "Codigo"},
        {QStringLiteral("Descrição do Produto"), 300, 85, "Descricao"},
        {QStringLiteral("Unidade"), 40, 389, "Unidade"},
        {r.custo, 70, 435, "PrecoCusto"},
        {r.venda, 70, 510, "PrecoVenda"},
        {r.promocao, 70, 585, "PrecoCustoMedio"},
        {QStringLiteral("%Aliq"), 30, 660, "PrecoCompra"},
        {QStringLiteral("Cód Fis"), 40, 700, "Empresa"},
    };
    int i = 0;
    for (const auto& c : colunas) {
        ++i;
        g->Lb(i).texto = c.rotulo;
        // Only the left edge and the width change; top and height stay as the generic report set
        // them. Moving first matters little, since setWidth keeps the left edge.
        g->Lb(i).area.moveLeft(c.esquerda);
        g->Lb(i).area.setWidth(c.largura);
        g->Db(i).campo = QLatin1String(c.campo);
        // Prices print as money; the rate and the tax code as they are.
        if (i >= 4 && i <= 6) {
            // Columns 4 to 6 are cost, sale and promotion, aligned right so that the decimals line
            // up.
            g->Db(i).mascara = QStringLiteral("#,##0.00");
            g->Db(i).alinhamento = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
    return g;
}

void TEstoqueImpressao::imprimeListaPrecoPorGrupo() {
    std::unique_ptr<TImpGenerico02> g;
    {
        CursorEspera espera;
        // The maximum is kept at 1 or more, because a progress bar with both limits at 0 turns
        // into a busy indicator.
        ProgressoImpressao->setMaximum(estoque_->ativo() ? std::max(1, estoque_->totalRegistros()) : 1);
        const int lidos = PreparaListaPrecoPorGrupo(
            *estoque_, FormProceda->Tmp, [](const QString& e, const QString& c) { return BuscarTributo(e, c); },
            [this](int n) { ProgressoImpressao->setValue(n); });
        // A negative count means the scratch rows could not be prepared; leaving here skips the
        // preview, and the cursor object restores the pointer.
        if (lidos < 0) return;
        // Opened only after the rows are written, otherwise the report would show what the scratch
        // tables held before this run.
        AbreSql(*moviTot_, FormProceda->Tmp, QStringLiteral("select * from movitot order by grupo,recno"));
        AbreSql(*moviment_, FormProceda->Tmp, QStringLiteral("select * from moviment order by codigo"));
        g = MontaImpressao02QR();
    }
    ImprimirQuickReport(this, g->relatorio, QStringLiteral("V"));
}

// Works in a fixed order: scratch rows first, then the shared data sets, then the report. The
// early returns of the preparation come before AtivaDbFrp "1", so they have nothing to release.
void TEstoqueImpressao::imprimeModelo(int tipo) {
    CursorEspera espera;
    Conexao& rede = FormProceda->ZelvarRede;
    Conexao& tmp = FormProceda->Tmp;
    const bool agrupada = ListagemEstoqueAgrupada(tipo), linhas = ListagemEstoqueLinhas(tipo);
    // These three types take their main rows from vendadet instead of moviment.
    const bool itens = tipo == 31 || tipo == 40 || tipo == 41;
    QStringList colunasMoviment;
    if (tipo == 41 && !preparaFotos()) return;
    if (linhas) {
        ProgressoImpressao->setMaximum(estoque_->ativo() ? std::max(1, estoque_->totalRegistros()) : 1);
        if (PreparaListagemLinhas(tipo, *estoque_, tmp, rede, [this](int n) { ProgressoImpressao->setValue(n); }) < 0)
            return;
    }
    if (agrupada) {
        ProgressoImpressao->setMaximum(estoque_->ativo() ? std::max(1, estoque_->totalRegistros()) : 1);
        if (PreparaListagemAgrupada(tipo, *estoque_, tmp, [this](int n) { ProgressoImpressao->setValue(n); }) < 0) return;
        // "limit 0" fetches no rows, just the column names that SqlGrupoListagem needs to build
        // its statement.
        Consulta colunas(&tmp);
        if (AbreSql(colunas, tmp, QStringLiteral("select * from moviment limit 0"))) colunasMoviment = colunas.nomesCampos();
    }
    AtivaDbFrp(QStringLiteral("1"));
    TDbFrp* d = DbFrp();
    if (!d) return;
    // Data set 1 holds the listing's main rows, and semDados judges by it alone. Types without
    // scratch rows run the product statement again on the network connection.
    if (agrupada)
        AbreSql(*d->Zq(1), tmp, SqlGrupoListagem(tipo, ColunaOrdem, colunasMoviment));
    else if (linhas || itens)
        AbreSql(*d->Zq(1), tmp, itens ? QStringLiteral("select * from vendadet") : QStringLiteral("select * from moviment"));
    else
        AbreSql(*d->Zq(1), rede, estoque_->sql());
    // The currency is taken from the first two characters of the sale price's name: a name that
    // starts with "R$ " gives "R$".
    AbreSql(*d->Zq(2), rede, QStringLiteral("select substring(nomeprecovenda,1,2) moeda from configgeral"));
    // The company's logo and full name; the configuration's when it has no logo.
    Consulta* logo = d->Zq(tipo == 28 || agrupada || linhas || itens ? 4 : 3);
    AbreSql(*logo, rede, QStringLiteral("select logomarca,empresanomecompleto from empresa where descricao=") +
                             Aspas(CbEmpresaPreview->currentText()));
    // A company that is not found also gives an empty logo text, so it falls back in the same way.
    // The fallback replaces both logo and name, never just one.
    if (!TextoCampo(logo, "logomarca").isEmpty()) {
        TituloEmpresa = TextoCampo(logo, "empresanomecompleto");
    } else {
        AbreSql(*logo, rede, QStringLiteral("select logomarca,empresa from configgeral"));
        TituloEmpresa = TextoCampo(logo, "empresa");
    }
    // Type 22 is tested first, so it gets its shorter list of sums even if one of the predicates
    // below accepts it too.
    if (tipo == 22)
        AbreSql(*d->Zq(3), tmp,
                QStringLiteral("SELECT sum(saldo)saldo, sum(qtdeentrada) qtdeentrada, sum(qtdesaida) qtdesaida, "
                               "sum(valorsaida) valorsaida FROM movitot"));
    else if (tipo == 28 || agrupada || (linhas && !itens))
        AbreSql(*d->Zq(3), tmp,
                QStringLiteral("SELECT sum(saldo)saldo, sum(qtdeentrada) qtdeentrada, sum(qtdesaida) qtdesaida, "
                               "sum(valorentrada) valorentrada, sum(valorsaida) valorsaida, sum(saldohistorico) FROM movitot"));
    AbreSql(*d->Zq(5), rede, SqlRotulosListagem(RotulosListagemEstoque()));
    // The grouped templates print each group's row above its products.
    if (agrupada) AbreSql(*d->Zq(6), tmp, QStringLiteral("select * from movitot order by recno"));
    const QString valores = SqlValoresListagem(tipo, estoque_->sql());
    // An empty statement means the type has no values query, and set 4 is left as it is.
    if (!valores.isEmpty()) AbreSql(*d->Zq(4), rede, valores);
    // The pointer goes back to normal before the message or the preview, where the user has to
    // click.
    espera.restaura();
    if (semDados()) return;
    const QString titulo = tipo >= 2 && tipo <= 21 ? TituloEmpresa : FormProceda->NomeEmpresa;
    // The dialog stays on top of other windows, so it is minimised while the report is shown and
    // brought back afterwards.
    showMinimized();
    ImprimeFastReport(ModeloListagemEstoque(tipo), titulo, SubTitulo, QString(), BtSiga, QString(), QString(), 0);
    // Released only after the report call, since the template reads these data sets.
    AtivaDbFrp(QStringLiteral("0"));
    showNormal();
}

// The listing's main data set came back empty: told, and the data sets freed.
bool TEstoqueImpressao::semDados() {
    // To be called between AtivaDbFrp "1" and "0". A main set that failed to open counts as empty.
    // On true the sets are already released, so the caller just returns.
    TDbFrp* d = DbFrp();
    if (d->Zq(1)->ativo() && !d->Zq(1)->vazio()) return false;
    AtivaDbFrp(QStringLiteral("0"));
    Mensagem(UsuarioLogado + QStringLiteral(" não existem dados para serem impressos !!!"), QStringLiteral("Atenção"),
             QStringLiteral("OK"), 0, 255, 2);
    return true;
}

bool TEstoqueImpressao::preparaFotos() {
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta produtos(&rede, QStringLiteral("EstoqueImagem"));
    if (!AbreSql(produtos, rede, SqlListagemFotos(FiltroSql, ColunaOrdem))) return false;
    ProgressoImpressao->setMaximum(std::max(1, produtos.totalRegistros()));
    TFrmQxFoto foto(this);
    // Called for each product row to store its picture under the given name. One photo form serves
    // all rows; it is captured by reference, which holds because the preparation ends before this
    // method does.
    const auto carrega = [this, &foto](Consulta& linha, const QString& arquivo) {
        return foto.SalvarFotoBanco(this, windowState(), &linha, QStringLiteral("fotoproduto"), ImLogo, 600, 600, arquivo,
                                    false);
    };
    // Zero rows still counts as success here; the empty listing is reported later by semDados.
    return PreparaListagemFotos(produtos, FormProceda->Tmp, carrega, [this](int n) { ProgressoImpressao->setValue(n); }) >= 0;
}

// Writes its rows to a temporary table and reads them back through the local connection, with no
// use of moviTot_ or moviment_.
void TEstoqueImpressao::imprimeGrade() {
    CursorEspera espera;
    Conexao& rede = FormProceda->ZelvarRede;
    FormProceda->MostrarAvisoProcesso(QStringLiteral("Aguarde! Gerando Listagem..."));
    const QString tabela = NomeTabelaTmp();
    // Paints the banner while the rows are written; a click cannot start a second run meanwhile.
    const int lidos = PreparaListagemGrade(tabela, estoque_->sql(), rede, [](const QString& id) { return SaldoGrade(id); },
                                           [](int) { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    if (lidos < 0) {
        // An empty text takes the waiting banner down; it has to go before leaving, or it would
        // stay on screen.
        FormProceda->MostrarAvisoProcesso(QString());
        return;
    }
    AtivaDbFrp(QStringLiteral("1"));
    TDbFrp* d = DbFrp();
    if (!d) return;
    AbreSql(*d->Zq(1), FormProceda->ZelvarLocal, QStringLiteral("select * From ") + tabela);
    AbreSql(*d->Zq(2), rede, QStringLiteral("select logomarca,empresanomecompleto from empresa where descricao=") +
                                 Aspas(CbEmpresaPreview->currentText()));
    FormProceda->MostrarAvisoProcesso(QString());
    espera.restaura();
    if (semDados()) return;
    showMinimized();
    ImprimeFastReport(ModeloListagemEstoque(44), FormProceda->NomeEmpresa, QString(), QString(), BtSiga, QString(),
                      QString(), 0);
    AtivaDbFrp(QStringLiteral("0"));
    showNormal();
}

void TEstoqueImpressao::BtDefineImpressoraClick() { EscolheImpressora(this); }

void TEstoqueImpressao::BtSairClick() { close(); }

// Handles the keys of the combo and the list; returning true keeps the control from also acting on
// them. Mouse moves and key presses restart the TempoFilme timer first, and mouse moves then go on
// as usual.
bool TEstoqueImpressao::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseMove && Variaveis) ReiniciaTimer(Variaveis->TempoFilme);
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    if (Variaveis) ReiniciaTimer(Variaveis->TempoFilme);
    auto* k = static_cast<QKeyEvent*>(e);
    // The comparison is exact: Alt with Ctrl or Shift also held does not match.
    if (k->modifiers() == Qt::AltModifier) {
        if (k->key() == Qt::Key_I) {
            BtDefineImpressoraClick();
            return true;
        }
        if (k->key() == Qt::Key_S) {
            BtSigaClick();
            return true;
        }
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        BtSigaClick();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        BtSairClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// The form is registered under its class name, and the entry uses the same name to find it. Only
// the three texts are passed on, so a dialog opened this way is modal by default.
void RegistraTelaEstoqueImpressao() {
    const QString classe = QStringLiteral("TEstoqueImpressao");
    RegistraFormulario(classe, [] { return new TEstoqueImpressao; });
    RegistraEntrada(classe, QStringLiteral("Executar"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* form = qobject_cast<TEstoqueImpressao*>(f)) form->Executar(Arg(p, 0), Arg(p, 1), Arg(p, 2));
    });
}
