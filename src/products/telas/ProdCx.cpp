/*
 * Lets the user search the company's products, see their details and choose one, with its price or
 * another company's stock, for the caller to read from FormProceda. Mostrar builds the base
 * filter, the first showEvent sets the options and opens the list, and each later search builds a
 * new SQL text that goes through abreLista. Keys arrive in eventFilter, which sends them to the
 * search boxes, the grid or the floating panels. Choosing runs from Escolher, through the price
 * panel when PrecoHabilitado is set, to the choice panel and TransfereClick. The current record of
 * Lista is shared by all these steps, so it must not change while a panel is open.
 */
#include "products/telas/ProdCx.h"
#include "platform/ui/CabecalhoColorido.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "movement/SaldosEstoque.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/MascaraNumerica.h"
#include "platform/ui/Cores.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "schema/CarregaConfiguracao.h"
#include "products/CadastroEstoque.h"
#include "products/telas/GradeSaldo.h"

#include <algorithm>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds a hidden panel that floats over the window: it is in no layout, so whoever shows it must
// also size, centre and raise it. The style is tied to the object name because QLabel is a QFrame
// too, and a plain QFrame rule would draw the border round each label inside.
QFrame* Painel(QWidget* pai) {
    auto* p = new QFrame(pai);
    p->setFrameShape(QFrame::StyledPanel);
    p->setAutoFillBackground(true);
    p->setStyleSheet(QStringLiteral("QFrame#painel { background: #f0f4ff; border: 2px solid #3a5fa0; }"));
    p->setObjectName(QStringLiteral("painel"));
    p->hide();
    return p;
}

// Cells are selected one by one here, not by rows, because the price grid needs the current column
// to tell one price from the other. The capture grid switches to whole rows after it is created.
QTableWidget* Tabela(const QStringList& titulos, QWidget* pai) {
    auto* g = new QTableWidget(0, int(titulos.size()), pai);
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// `padrao` decides which reader is asked: with true the option counts as on unless it is switched
// off, with false the setting itself must be active.
bool OpcaoLista(const char* nome, bool padrao) {
    return padrao ? OpcaoLigadaPorPadrao(QString::fromLatin1(nome)) : ConfigAtiva(QString::fromLatin1(nome));
}

}  // namespace

TListaProdutosCaixa::TListaProdutosCaixa(QWidget* pai) : QDialog(pai), Lista(&FormProceda->ZelvarRede, QStringLiteral("Lista")) {
    setObjectName(QStringLiteral("ListaProdutosCaixa"));
    setWindowTitle(QStringLiteral("Relação de Produtos e Serviços"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    saldoMaior_ = ConfigAtiva(QStringLiteral("listaprodutosaldomaior"));
    // The initial order depends on saldoMaior_, so that option is read first; TituloClick uses it
    // again when the order changes.
    ordem_ = OrdemInicialLista(saldoMaior_);
    // A company captured in an earlier search must not carry over into this one.
    FormProceda->EmpresaCaptura.clear();
    montaTela();
}

TListaProdutosCaixa::~TListaProdutosCaixa() = default;

void TListaProdutosCaixa::montaTela() {
    auto* raiz = new QVBoxLayout(this);
    auto* busca = new QGridLayout;
    // Makes one search box with its title. Each `linha` takes two grid rows, the title above the
    // box, so linha 1 uses rows 2 and 3. The title is named "Lb" plus the box's name and has the
    // box as its buddy; showEvent depends on both, to change a title's text and to hide a title
    // with its box.
    const auto caixa = [&](QLineEdit*& e, const QString& nome, const QString& rotulo, int linha, int coluna, bool maiuscula) {
        e = new QLineEdit(this);
        e->setObjectName(nome);
        // setText does not emit textEdited, so this does not call itself. It does move the cursor
        // to the end, which is why the position is saved and put back; without that, typing in the
        // middle of a text would jump.
        if (maiuscula) connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });
        auto* l = new QLabel(rotulo, this);
        l->setObjectName(QStringLiteral("Lb") + nome);
        l->setBuddy(e);
        busca->addWidget(l, linha * 2, coluna);
        busca->addWidget(e, linha * 2 + 1, coluna);
        e->installEventFilter(this);
    };
    caixa(DescricaoProduto, QStringLiteral("DescricaoProduto"), QStringLiteral("Descrição do Produto"), 0, 0, false);
    caixa(CodProduto, QStringLiteral("CodProduto"), QStringLiteral("Código"), 0, 1, true);
    caixa(SubGrupo, QStringLiteral("SubGrupo"), QStringLiteral("Sub-Grupo"), 0, 2, true);
    caixa(CodExtra1, QStringLiteral("CodExtra1"), ConfigGlobal.NomeExtra1.isEmpty() ? QStringLiteral("Extra 1") : ConfigGlobal.NomeExtra1, 0, 3, true);
    caixa(CodFornecedor, QStringLiteral("CodFornecedor"), QStringLiteral("Código do Fornecedor"), 1, 0, true);
    caixa(EdFornecedor, QStringLiteral("EdFornecedor"), QStringLiteral("Fornecedor"), 1, 1, true);
    caixa(EdReferencia, QStringLiteral("EdReferencia"), QStringLiteral("Referência"), 1, 2, true);
    caixa(EdLeitor, QStringLiteral("EdLeitor"), QStringLiteral("Leitor"), 1, 3, true);
    ComoFiltrar = new QComboBox(this);
    ComoFiltrar->setObjectName(QStringLiteral("ComoFiltrar"));
    // These texts are more than labels: the chosen one is passed to AplicaMetodoBusca and
    // FiltroDigitacao and compared in digitou, and showEvent selects by it. Changing one here
    // means changing it there as well.
    ComoFiltrar->addItems({QStringLiteral("começando com"), QStringLiteral("descrição detalhada"), QStringLiteral("diferente"),
                           QStringLiteral("em qualquer parte"), QStringLiteral("exatamente igual")});
    auto* lbMetodo = new QLabel(QStringLiteral("Metodologia Filtro"), this);
    busca->addWidget(lbMetodo, 0, 4);
    busca->addWidget(ComoFiltrar, 1, 4);
    EdEmpresa = new QLineEdit(this);
    EdEmpresa->setReadOnly(true);
    busca->addWidget(new QLabel(QStringLiteral("Empresa"), this), 2, 4);
    busca->addWidget(EdEmpresa, 3, 4);
    raiz->addLayout(busca);

    DbgProduto = new GradeDados(this);
    DbgProduto->setObjectName(QStringLiteral("DbgProduto"));
    DbgProduto->setSomenteLeitura(true);
    DbgProduto->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgProduto->setConsulta(&Lista);
    DbgProduto->installEventFilter(this);
    raiz->addWidget(DbgProduto, 1);
    connect(DbgProduto, &QAbstractItemView::doubleClicked, this, [this] { ExecutaSemAborto([this] { Escolher(); }); });
    connect(DbgProduto, &GradeDados::tituloClicado, this,
            [this](int, const QString& c) { ExecutaSemAborto([this, c] { TituloClick(c); }); });
    // The tests run from weakest to strongest and the last one that matches wins. A service with
    // minimum 5 and balance 3 is first painted red on white, then takes the service colours, and
    // turns yellow while it is the current row.
    DbgProduto->setCorCelula([this](int linha, const QString& campo) {
        GradeDados::CoresCelula cor;
        // A field that the query does not bring gives an invalid QVariant, which reads as 0 or
        // empty text, so its test simply does not match.
        const auto valor = [&](const char16_t* nome) {
            const int i = Lista.indiceCampo(nome);
            return i < 0 ? QVariant() : Lista.valorNaLinha(linha, i);
        };
        const auto pinta = [&](const char* fundo, const char* texto) {
            cor.fundo = QColor(QLatin1String(fundo));
            cor.texto = QColor(QLatin1String(texto));
        };
        if (valor(u"minimo").toDouble() > valor(u"saldo").toDouble()) pinta("#FFFFFF", "#FF0000");
        const QString tipo = valor(u"tipoproduto").toString();
        if (tipo == u"Serviço") pinta("#8A8AFF", "#FFFFFF");
        else if (tipo == u"Matéria Prima") pinta("#95FF95", "#000000");
        else if (tipo == u"Patrimônio") pinta("#800080", "#FFFFFF");
        else if (tipo == u"Consumo") pinta("#00FFFF", "#000000");
        else if (tipo == u"Locação") pinta("#FFA87D", "#000000");
        // Only the promotion price cell itself is painted here, and only with a price above zero;
        // the rest of the row keeps its colour.
        if (campo.compare(QLatin1String("precopromocao"), Qt::CaseInsensitive) == 0 && valor(u"precopromocao").toDouble() > 0)
            pinta("#00FF00", "#000000");
        const QModelIndex atual = DbgProduto->currentIndex();
        if (atual.isValid() && atual.row() == linha) pinta("#FFFF00", "#000000");
        return cor;
    });

    campos_ = new QWidget(this);
    auto* f = new QGridLayout(campos_);
    f->setContentsMargins(0, 0, 0, 0);
    int coluna = 0;
    // Each title and its value share a column, so `coluna` moves on only after the value is
    // placed. The buddy link lets showEvent hide the two together.
    for (auto [rotulo, alvo] : {std::pair{ConfigGlobal.NomeExtra1.isEmpty() ? QStringLiteral("Extra 1") : ConfigGlobal.NomeExtra1, &extra1_},
                                std::pair{QStringLiteral("Localização"), &local_}, std::pair{QStringLiteral("Embalagem"), &embalagem_},
                                std::pair{QStringLiteral("Fornecedor"), &fornecedor_}}) {
        auto* titulo = new QLabel(rotulo, campos_);
        f->addWidget(titulo, 0, coluna);
        *alvo = new QLabel(campos_);
        titulo->setBuddy(*alvo);
        (*alvo)->setFrameShape(QFrame::Panel);
        (*alvo)->setFrameShadow(QFrame::Sunken);
        f->addWidget(*alvo, 1, coluna++);
    }
    f->addWidget(new QLabel(QStringLiteral("Histórico"), campos_), 2, 0);
    historico_ = new QLabel(campos_);
    historico_->setFrameShape(QFrame::Panel);
    f->addWidget(historico_, 3, 0, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Descrição Detalhada do Produto"), campos_), 2, 2);
    detalhada_ = new QLabel(campos_);
    detalhada_->setFrameShape(QFrame::Panel);
    detalhada_->setWordWrap(true);
    f->addWidget(detalhada_, 3, 2, 1, 2);
    raiz->addWidget(campos_);

    auto* legenda = new QHBoxLayout;
    // These colours repeat by hand the ones painted by setCorCelula above; a change to one needs
    // the same change in the other.
    for (auto [texto, cor] : {std::pair{"Abaixo do mínimo", "color:#FF0000;background:#FFFFFF"},
                              std::pair{"Matéria Prima", "background:#95FF95"}, std::pair{"Patrimônio", "color:white;background:#800080"},
                              std::pair{"Serviços", "color:white;background:#8A8AFF"}, std::pair{"Locação", "background:#FFA87D"},
                              std::pair{"Consumo", "background:#00FFFF"}}) {
        auto* l = new QLabel(QString::fromUtf8(texto), this);
        l->setStyleSheet(QString::fromLatin1(cor) + QStringLiteral(";padding:2px 6px;"));
        legenda->addWidget(l);
    }
    legenda->addStretch();
    raiz->addLayout(legenda);

    auto* botoes = new QHBoxLayout;
    auto* transfere = new QPushButton(QStringLiteral("Transfere produto"), this);
    auto* captura = new QPushButton(QStringLiteral("Captura produto de outra empresa ( Alt + T )"), this);
    auto* reconta = new QPushButton(QStringLiteral("Reconta o código em foco"), this);
    auto* grade = new QPushButton(QStringLiteral("Mostra saldo da grade do produto"), this);
    auto* saida = new QPushButton(QStringLiteral("Saída"), this);
    for (QPushButton* b : {transfere, captura, reconta, grade, saida}) {
        // Enter in the search boxes and the grid is handled by eventFilter, so none of these
        // buttons may become the dialog's automatic default.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    connect(transfere, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { Escolher(); }); });
    connect(captura, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { CapturaClick(); }); });
    connect(reconta, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { RecontaClick(); }); });
    connect(grade, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { SaldoGradeClick(); }); });
    connect(saida, &QPushButton::clicked, this, &QDialog::close);

    // Choice panel.
    PnEscolha = Painel(this);
    auto* e = new QVBoxLayout(PnEscolha);
    LbCodigoInterno = new QLabel(PnEscolha);
    LbCodigoFabrica = new QLabel(PnEscolha);
    LbPrecoEscolha = new QLabel(PnEscolha);
    LbDescricaoEscolha = new QLabel(PnEscolha);
    LbEmpresaEscolha = new QLabel(PnEscolha);
    for (QLabel* l : {LbCodigoInterno, LbCodigoFabrica, LbPrecoEscolha, LbDescricaoEscolha, LbEmpresaEscolha}) e->addWidget(l);
    LbPrecoEscolha->setStyleSheet(QStringLiteral("font-weight:bold;"));
    LbUnidades = new QLabel(QStringLiteral("   Unidades relacionadas"), PnEscolha);
    e->addWidget(LbUnidades);
    // The column order is relied on by montaUnidades, which fills the cells by number: unit,
    // relation and description first, then the four prices from column 3.
    DbgEstoqueUnidade = Tabela({QStringLiteral("Und"), QStringLiteral("Relação"), QStringLiteral("Descrição"), QStringLiteral("R$ Venda"),
                                QStringLiteral("R$ Promoção"), QStringLiteral("R$ Revenda"), QStringLiteral("R$ Prom. revenda")},
                               PnEscolha);
    e->addWidget(DbgEstoqueUnidade);
    auto* be = new QHBoxLayout;
    BtTransfere = new QPushButton(QStringLiteral("&Transfere"), PnEscolha);
    BtFinalizar = new QPushButton(QStringLiteral("&Finalizar Pesquisa"), PnEscolha);
    BtRefazer = new QPushButton(QStringLiteral("&Refazer Pesquisa"), PnEscolha);
    for (QPushButton* b : {BtTransfere, BtFinalizar, BtRefazer}) be->addWidget(b);
    e->addLayout(be);
    connect(BtTransfere, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { TransfereClick(); }); });
    connect(BtFinalizar, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { FinalizarClick(); }); });
    connect(BtRefazer, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { RefazerClick(); }); });

    // Price panel.
    PnPreco = Painel(this);
    auto* p = new QVBoxLayout(PnPreco);
    p->addWidget(new QLabel(QStringLiteral("Escolha o Preço (1) ou (2)"), PnPreco));
    // Column 1 holds the sale price and column 2 the resale price, whatever titles the settings
    // give them; PrecoTecla goes by the column number.
    GradePreco = Tabela({QStringLiteral("Forma de Pagamento"),
                         ConfigGlobal.NomePrecoVenda.isEmpty() ? QStringLiteral("Venda") : ConfigGlobal.NomePrecoVenda,
                         ConfigGlobal.NomePrecoRevenda.isEmpty() ? QStringLiteral("Revenda") : ConfigGlobal.NomePrecoRevenda},
                        PnPreco);
    GradePreco->setColumnWidth(0, 200);
    GradePreco->installEventFilter(this);
    p->addWidget(GradePreco);

    // Other companies.
    PnCaptura = Painel(this);
    auto* c = new QVBoxLayout(PnCaptura);
    auto* tituloCaptura = new QLabel(PnCaptura);
    tituloCaptura->setObjectName(QStringLiteral("TituloCaptura"));
    c->addWidget(tituloCaptura);
    DbgCaptura = Tabela({QStringLiteral("Empresa"), QStringLiteral("Saldo"), QStringLiteral("Reservado")}, PnCaptura);
    DbgCaptura->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgCaptura->installEventFilter(this);
    c->addWidget(DbgCaptura);

    // Leaving the box searches as Enter does; ReferenciaSaida ignores an empty text, so merely
    // passing through the box does nothing.
    connect(EdReferencia, &QLineEdit::editingFinished, this, [this] { ExecutaSemAborto([this] { ReferenciaSaida(); }); });
    resize(1000, 640);
}

// Gives empty text both for a field the query does not have and for an empty list, so callers can
// fill labels without testing first.
QString TListaProdutosCaixa::campo(const char16_t* nome) const {
    const Campo c = Lista.campoSeExiste(nome);
    return c.valido() && !Lista.vazio() ? c.comoTexto() : QString();
}

// Opens the window for `empresa`, or for the default company when that is empty. Any `captura`
// other than "N", an empty one included, allows taking stock from another company. The base filter
// has to be ready before exec() or show(), because the first showEvent opens the list with it.
// Nothing may touch the form after exec(), since the window is freed on closing.
void TListaProdutosCaixa::Mostrar(const QString& empresa, const QString&, const QString& filtroExtra, const QString& captura,
                                  bool modal) {
    capturaPermitida_ = captura != u"N";
    empresa_ = empresa.isEmpty() ? FormProceda->EmpresaPadrao : empresa;
    EdEmpresa->setText(empresa_);
    baseFiltro_ = FiltroBaseLista(empresa_, filtroExtra);
    if (modal) exec();
    else show();
}

void TListaProdutosCaixa::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Showing the window again must not reset the search method, the columns or the list, so the
    // preparation runs only the first time.
    if (property("preparada").toBool()) return;
    setProperty("preparada", true);
    // Boxes hidden by options, all on unless the option table says otherwise;
    // a box goes with its title, which would otherwise name nothing.
    const auto mostra = [this](QWidget* caixa, bool visivel) {
        caixa->setVisible(visivel);
        for (QLabel* titulo : findChildren<QLabel*>())
            if (titulo->buddy() == caixa) titulo->setVisible(visivel);
    };
    mostra(EdReferencia, OpcaoLista("listaprodutoexibirreferencia", true));
    mostra(SubGrupo, OpcaoLista("listaprodutoexibirsubgrupo", true));
    mostra(embalagem_, OpcaoLista("listaprodutoexibirembalagem", true));
    const bool extra1 = OpcaoLista("listaprodutoexibirextra1", true);
    mostra(CodExtra1, extra1);
    mostra(extra1_, extra1);
    mostra(EdFornecedor, ConfigGlobal.ExibirFornecedor);
    mostra(fornecedor_, ConfigGlobal.ExibirFornecedor);
    // The detailed description takes precedence when both options are on; with neither, the search
    // matches the beginning of the text.
    if (OpcaoLista("listaprodutodetalhada", false)) {
        ComoFiltrar->setCurrentText(QStringLiteral("descrição detalhada"));
        ComoFiltrar->setToolTip(QStringLiteral("busca na detalhada só funciona se estiver em minusculo os dados no cadastro"));
    } else if (OpcaoLista("listaprodutoqualquerpartedescricao", false)) {
        ComoFiltrar->setCurrentText(QStringLiteral("em qualquer parte"));
    } else {
        ComoFiltrar->setCurrentText(QStringLiteral("começando com"));
    }
    AplicaMetodoBusca(ComoFiltrar->currentText(), metodo_);
    // With this local setting typing does not search, only Enter does; digitou is then not called
    // and enterBusca does the work. The title of the description box is changed to tell the user
    // so.
    soEnter_ = TemConfigLocal(QStringLiteral("buscaotimizadainternet"));
    if (soEnter_) findChild<QLabel*>(QStringLiteral("LbDescricaoProduto"))->setText(QStringLiteral("Digite Descrição + Enter"));
    // Empties any earlier code, so that closing without a choice does not leave an old product
    // standing.
    FormProceda->Produto.clear();
    // The first opening asks for no more than 50 rows, as no filter has been typed yet. A list
    // that is already open is left alone.
    if (!Lista.ativo()) ExecutaSemAborto([this] { abreLista(SqlListaProdutos(baseFiltro_, QString(), ordem_, QStringLiteral("limit 0,50"))); });
    // Columns and their titles.
    QStringList colunas{QStringLiteral("codigo"), QStringLiteral("codigofornecedor"), QStringLiteral("unidade"),
                        QStringLiteral("descricao"), QStringLiteral("reservado")};
    if (ConfigGlobal.ExibirSaldo) colunas << QStringLiteral("saldo");
    // A network option, loaded with the module switches at sign-in.
    if (ConfigModulo.exibirprecocusto) colunas << QStringLiteral("precocusto");
    colunas << QStringLiteral("precovenda");
    if (ConfigGlobal.ExibirPrecoPromocaoRevenda) colunas << QStringLiteral("precopromocao");
    if (ConfigGlobal.ExibirPrecoRevenda) colunas << QStringLiteral("precorevenda");
    if (ConfigGlobal.ExibirPrecoPromocaoRevenda) colunas << QStringLiteral("precopromocaorevenda");
    if (ConfigGlobal.ExibirFornecedor) colunas << QStringLiteral("fornecedor");
    DbgProduto->setColunas(colunas);
    const auto nome = [](const QString& n, const char* padrao) { return n.isEmpty() ? QString::fromLatin1(padrao) : n; };
    for (auto [c, t] : {std::pair{"codigo", QStringLiteral("Código")}, std::pair{"codigofornecedor", QStringLiteral("Cód Fábrica")},
                        std::pair{"unidade", QStringLiteral("Und")}, std::pair{"descricao", QStringLiteral("Descrição")},
                        std::pair{"reservado", QStringLiteral("Reserva")}, std::pair{"saldo", QStringLiteral("Saldo")},
                        std::pair{"precocusto", QStringLiteral("R$ Custo")},
                        std::pair{"precovenda", nome(ConfigGlobal.NomePrecoVenda, "Venda")},
                        std::pair{"precopromocao", nome(ConfigGlobal.NomePrecoPromocao, "Promoção")},
                        std::pair{"precorevenda", nome(ConfigGlobal.NomePrecoRevenda, "Revenda")},
                        std::pair{"precopromocaorevenda", nome(ConfigGlobal.NomePrecoPromocaoRevenda, "Promo Revenda")},
                        std::pair{"fornecedor", QStringLiteral("Fornecedor")}})
        DbgProduto->setTitulo(QString::fromLatin1(c), t);
    for (const char* c : {"precocusto", "precovenda", "precopromocao", "precorevenda", "precopromocaorevenda"})
        DbgProduto->setCasasDecimais(QString::fromLatin1(c), 2);
    const int largura = DbgProduto->viewport()->width();
    // The shares go by position, not by field, and columns from the seventh on get 9 percent. With
    // 1000 pixels the fourth column gets 350 and the seventh 90, unless its title needs more.
    const int porcento[] = {11, 9, 5, 35, 5, 9};
    // The share of the width, but never narrower than the column's title.
    for (int i = 0; i < colunas.size() && i < 11; ++i)
        DbgProduto->setColumnWidth(i, std::max(largura * (i < 6 ? porcento[i] : 9) / 100, DbgProduto->cabecalho()->larguraMinima(i)));
    CorTituloGrade(DbgProduto, 0x800000, 0xFFFFFF, indiceTitulo_);
    DescricaoProduto->setFocus();
}

// The common way to open the list. The SQL text is kept because TituloClick rewrites it to change
// the order without rebuilding the filter, and the detail labels are filled again from the new
// result.
void TListaProdutosCaixa::abreLista(const QString& sql) {
    ++BuscasExecutadas;
    sqlAtual_ = sql;
    AbreSql(Lista, FormProceda->ZelvarRede, sql);
    atualizaCampos();
}

void TListaProdutosCaixa::agendaBusca(const QString& sql) {
    // The search runs once the keys already typed are handled: a later key
    // takes the place of this one, whose result would be stale.
    const int ficha = buscas_.inicia();
    // The form is the timer's context object, so if it is destroyed before the timer fires the
    // search is dropped. The SQL is captured by copy because it must outlive this call.
    QTimer::singleShot(0, this, [this, ficha, sql] {
        if (!buscas_.vigente(ficha)) return;
        ExecutaSemAborto([&] { abreLista(sql); });
    });
}

// Fills the labels below the grid from the current record; with an empty list campo() gives empty
// texts, so old details do not stay on screen.
void TListaProdutosCaixa::atualizaCampos() {
    extra1_->setText(campo(u"estoqueextra1"));
    local_->setText(campo(u"localizacao"));
    embalagem_->setText(campo(u"embalagem"));
    fornecedor_->setText(campo(u"fornecedor"));
    historico_->setText(campo(u"observacao"));
    detalhada_->setText(campo(u"detalhada"));
}

// The order of the boxes is a contract: the position is the `caixa` number that eventFilter works
// out, the index into TextosBusca, and what is compared with BuscaDescricao, BuscaSubGrupo and
// BuscaExtra1. EdReferencia and EdLeitor are left out because they have searches of their own.
static QLineEdit* const* CaixasBusca(TListaProdutosCaixa* t, std::array<QLineEdit*, 6>& a) {
    a = {t->DescricaoProduto, t->CodProduto, t->SubGrupo, t->CodExtra1, t->CodFornecedor, t->EdFornecedor};
    return a.data();
}

// Runs before the box has received the key, so the typed character is added to the text by hand:
// with "PAR" in the code box and the key "a", the search is already for "PARA". The box itself
// gets the key afterwards, because eventFilter does not consume it.
void TListaProdutosCaixa::digitou(int caixa, const QString& tecla) {
    // When the chosen text gives no method and is not the detailed description, the method goes
    // back to its initial state, so an earlier choice does not linger.
    if (!AplicaMetodoBusca(ComoFiltrar->currentText(), metodo_) && ComoFiltrar->currentText() != u"descrição detalhada")
        metodo_ = MetodoBusca{};
    std::array<QLineEdit*, 6> caixas;
    CaixasBusca(this, caixas);
    TextosBusca textos;
    for (int i = 0; i < 6; ++i) textos[i] = caixas[i]->text();
    QString digitado = tecla;
    // Boxes other than the description turn their text into capitals only after the key arrives,
    // so the new character must be raised here to match.
    if (caixa != BuscaDescricao) digitado = digitado.toUpper();
    textos[caixa] += digitado;
    filtro_ = FiltroDigitacao(textos, caixa, ComoFiltrar->currentText(), metodo_);
    agendaBusca(SqlListaProdutos(baseFiltro_, filtro_, ordem_));
}

void TListaProdutosCaixa::enterBusca(int caixa) {
    // When typing already searches there is nothing left for Enter to look up; the grid is only
    // repainted.
    if (!soEnter_) {
        DbgProduto->viewport()->update();
        return;
    }
    // These two boxes do not start a search on Enter; the focus goes on to the next field.
    if (caixa == BuscaSubGrupo || caixa == BuscaExtra1) {
        focusNextChild();
        return;
    }
    AplicaMetodoBusca(ComoFiltrar->currentText(), metodo_);
    std::array<QLineEdit*, 6> caixas;
    CaixasBusca(this, caixas);
    TextosBusca textos;
    for (int i = 0; i < 6; ++i) textos[i] = caixas[i]->text();
    QString ordem;
    // FiltroEnter fills both the filter and the order for this search; when it answers false the
    // list stays as it is. The order is kept in a local variable, so ordem_ still holds the one
    // the user chose.
    if (!FiltroEnter(textos, metodo_, ordem_, filtro_, ordem)) return;
    buscas_.cancela();
    abreLista(SqlListaProdutos(baseFiltro_, filtro_, ordem));
}

// Enter in EdLeitor replaces the typed filter with one built from its text, within the same base
// filter and order. An empty text only returns to the description box.
void TListaProdutosCaixa::LeitorEnter() {
    const QString texto = EdLeitor->text();
    if (texto.isEmpty()) {
        DescricaoProduto->setFocus();
        return;
    }
    filtro_ = FiltroLeitor(texto);
    buscas_.cancela();
    abreLista(SqlListaProdutos(baseFiltro_, filtro_, ordem_));
}

void TListaProdutosCaixa::ReferenciaSaida() {
    const QString texto = EdReferencia->text();
    // While the choice panel is open the list must stay put, as the panel and TransfereClick read
    // the product from its current record.
    if (texto.isEmpty() || PnEscolha->isVisible()) return;
    buscas_.cancela();
    // This query is built from the reference and the order alone; neither baseFiltro_ nor filtro_
    // is passed to it.
    abreLista(SqlReferenciaLista(texto, ordem_));
    DbgProduto->setFocus();
}

void TListaProdutosCaixa::TituloClick(const QString& campo) {
    // The new order is worked out first but stored only after the list is open, because TrocaOrdem
    // needs the old ordem_ to find what to replace in the SQL. With saldoMaior_ on, a click on
    // descricao leaves "saldo desc,descricao" in ordem_.
    const QString nova = (saldoMaior_ ? QStringLiteral("saldo desc,") : QString()) + campo.toLower();
    abreLista(TrocaOrdem(sqlAtual_, ordem_, campo.toLower()));
    ordem_ = nova;
    indiceTitulo_ = DbgProduto->colunaDoCampo(campo);
    CorTituloGrade(DbgProduto, 0x800000, 0xFFFFFF, indiceTitulo_);
}

// Starts the choice of the current product. With PrecoHabilitado the price panel comes first and
// PrecoTecla leads on to the choice panel; otherwise that panel opens directly with the sale
// price.
void TListaProdutosCaixa::Escolher() {
    if (!Lista.ativo() || Lista.vazio()) return;
    if (PrecoHabilitado) {
        mostraPreco();
        return;
    }
    mostraEscolha(campo(u"empresa"));
}

// Fills and shows the choice panel for the current product. `empresa` is the company shown, which
// after a capture is not that of the list. An empty `preco` means the sale price from the list;
// PrecoTecla passes the one the user picked.
void TListaProdutosCaixa::mostraEscolha(const QString& empresa, const QString& preco) {
    LbCodigoInterno->setText(QStringLiteral("Código Interno :  ") + campo(u"codigo"));
    const QString fabrica = campo(u"codigofornecedor");
    LbCodigoFabrica->setText(QStringLiteral("Código Fábrica  :  ") + fabrica);
    LbCodigoFabrica->setVisible(!fabrica.isEmpty());
    LbPrecoEscolha->setText(QStringLiteral("Preço de Venda  :  ") + FormProceda->Moeda + u' ' +
                            (preco.isEmpty() ? PrecoEmTexto(Lista.campo(u"precovenda").comoReal()) : preco));
    LbDescricaoEscolha->setText(campo(u"descricao"));
    LbEmpresaEscolha->setText(empresa);
    montaUnidades();
    // The size is adjusted only after the texts and units are in place, because both change it and
    // the centring depends on it: a panel 400 wide in a window of 1000 starts at 300.
    PnEscolha->adjustSize();
    PnEscolha->move((width() - PnEscolha->width()) / 2, (height() - PnEscolha->height()) / 2);
    PnEscolha->raise();
    PnEscolha->show();
    BtTransfere->setDefault(true);
    // The focus stays in the grid, where eventFilter treats Enter as TransfereClick and Escape as
    // FinalizarClick while this panel is visible.
    DbgProduto->setFocus();
}

// Lists the other units in which the product is sold. The title and table are shown only if at
// least one row was read, so the panel stays small when the option is off, the query fails or the
// product has no other unit.
void TListaProdutosCaixa::montaUnidades() {
    DbgEstoqueUnidade->setRowCount(0);
    bool tem = false;
    if (ConfigGlobal.TemEstoqueUnidade) {
        Consulta u(&FormProceda->ZelvarRede);
        if (AbreSql(u, FormProceda->ZelvarRede,
                    QStringLiteral("select * from estoqueunidade where id_estoque=") + Aspas(campo(u"recno")) +
                        QStringLiteral(" order by recno"))) {
            for (u.primeiro(); !u.eof(); u.proximo()) {
                const int r = DbgEstoqueUnidade->rowCount();
                DbgEstoqueUnidade->insertRow(r);
                const auto poe = [&](int c, const QString& t) { DbgEstoqueUnidade->setItem(r, c, new QTableWidgetItem(t)); };
                poe(0, u.campo(u"unidade").comoTexto());
                // The relation is the quantity times the product's own unit: a quantity of 12 for
                // a product in UN gives "12 x UN".
                poe(1, u.campo(u"qtde").comoTexto() + QStringLiteral(" x ") + campo(u"unidade"));
                poe(2, u.campoSeExiste(u"descricao").valido() ? u.campo(u"descricao").comoTexto() : QString());
                int c = 3;
                // The fields follow the table's price columns, 3 to 6. The column number advances
                // even when a field does not exist, so the later prices stay under their titles.
                for (const char16_t* n : {u"precovenda", u"precopromocao", u"precorevenda", u"precopromocaorevenda"}) {
                    const Campo f = u.campoSeExiste(n);
                    poe(c++, f.valido() ? PrecoEmTexto(f.comoReal()) : QString());
                }
                tem = true;
            }
        }
    }
    LbUnidades->setVisible(tem);
    DbgEstoqueUnidade->setVisible(tem);
}

// Shows one row for each form of payment, in the same order as precos_, since PrecoTecla uses the
// row number to index that list. The focus goes to the grid so that its keys reach PrecoTecla
// through eventFilter.
void TListaProdutosCaixa::mostraPreco() {
    precos_ = PrecosPorForma(Lista.campo(u"precovenda").comoReal(), Lista.campo(u"precorevenda").comoReal());
    GradePreco->setRowCount(0);
    for (const PrecoForma& p : precos_) {
        const int r = GradePreco->rowCount();
        GradePreco->insertRow(r);
        GradePreco->setItem(r, 0, new QTableWidgetItem(p.forma));
        GradePreco->setItem(r, 1, new QTableWidgetItem(PrecoEmTexto(p.venda)));
        GradePreco->setItem(r, 2, new QTableWidgetItem(PrecoEmTexto(p.revenda)));
    }
    if (!precos_.isEmpty()) GradePreco->setCurrentCell(0, 1);
    PnPreco->resize(520, 300);
    PnPreco->move((width() - PnPreco->width()) / 2, (height() - PnPreco->height()) / 2);
    PnPreco->raise();
    PnPreco->show();
    GradePreco->setFocus();
}

// Handles the keys of the price panel. Escape gives up the whole search: it clears the payment
// form and price and closes the window. The keys 1 and 2 pick the sale or resale price of the
// current row whatever the column, while Enter goes by the column.
void TListaProdutosCaixa::PrecoTecla(int tecla, const QString& texto) {
    if (tecla == Qt::Key_Escape) {
        FormProceda->FormaPagamento.clear();
        FormProceda->PrecoVenda.clear();
        close();
        return;
    }
    const int linha = GradePreco->currentRow();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    // The row is checked against precos_ as well, because with no form of payment the grid has no
    // current row.
    if ((enter || texto == u"1" || texto == u"2") && linha >= 0 && linha < precos_.size()) {
        const PrecoForma& p = precos_[linha];
        const bool revenda = texto == u"2" || (enter && GradePreco->currentColumn() == 2);
        // The price is turned into text twice: FormProceda gets it with the default decimals of
        // PrecoEmTexto, the panel with the number in Decimais.
        const QString preco = PrecoEmTexto(PrecoEscolhido(p, revenda));
        FormProceda->FormaPagamento = p.forma;
        FormProceda->PrecoVenda = preco;
        PnPreco->hide();
        const int casas = FormProceda->Decimais.toInt();
        mostraEscolha(campo(u"empresa"), PrecoEmTexto(PrecoEscolhido(p, revenda), casas));
        return;
    }
    // Any other printable key jumps to the first form of payment that begins with it, upper or
    // lower case alike. The column is kept but never falls below 1, so the focus stays on a price
    // and not on the name.
    if (!texto.isEmpty() && texto.at(0).isPrint()) {
        const QString letra = texto.toUpper();
        for (int i = 0; i < precos_.size(); ++i)
            if (precos_[i].forma.toUpper().startsWith(letra)) {
                GradePreco->setCurrentCell(i, qMax(1, GradePreco->currentColumn()));
                break;
            }
    }
}

// The code is read from the list's current record and handed on with the reference text before the
// window closes.
void TListaProdutosCaixa::TransfereClick() {
    ConfirmaEscolhaProduto(campo(u"codigo"), EdReferencia->text());
    close();
}

// Ends the search without a product; a company already captured is dropped, so the caller does not
// take it for a choice.
void TListaProdutosCaixa::FinalizarClick() {
    FormProceda->EmpresaCaptura.clear();
    close();
}

void TListaProdutosCaixa::RefazerClick() {
    // The panel has to be hidden before the focus moves: while it is visible, eventFilter sends
    // the focus from any search box to BtFinalizar.
    PnEscolha->hide();
    DescricaoProduto->setFocus();
}

// Looks for the current product's balance in companies other than empresa_ and lists them in the
// capture panel. If there are none, a message says so and the panel does not open.
void TListaProdutosCaixa::CapturaClick() {
    if (!Lista.ativo() || Lista.vazio()) return;
    const auto saldos = SaldosOutrasEmpresas(campo(u"codigo"), empresa_, ConfigGlobal.EstoqueNegativo);
    if (saldos.isEmpty()) {
        Mensagem(MensagemSemOutraEmpresa(campo(u"descricao")), QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0,
                 0, DbgProduto);
        return;
    }
    PnCaptura->findChild<QLabel*>(QStringLiteral("TituloCaptura"))->setText(campo(u"descricao"));
    DbgCaptura->setRowCount(0);
    for (const auto& s : saldos) {
        const int r = DbgCaptura->rowCount();
        DbgCaptura->insertRow(r);
        DbgCaptura->setItem(r, 0, new QTableWidgetItem(s.empresa));
        DbgCaptura->setItem(r, 1, new QTableWidgetItem(FormataValorMascara(s.saldo, QString())));
        DbgCaptura->setItem(r, 2, new QTableWidgetItem(QString()));
    }
    // There is at least one row at this point, so CapturaEnter finds a current row when Enter is
    // pressed straight away.
    DbgCaptura->setCurrentCell(0, 0);
    PnCaptura->resize(420, 260);
    PnCaptura->move((width() - PnCaptura->width()) / 2, (height() - PnCaptura->height()) / 2);
    PnCaptura->raise();
    PnCaptura->show();
    DbgCaptura->setFocus();
}

void TListaProdutosCaixa::CapturaEnter() {
    const int linha = DbgCaptura->currentRow();
    if (linha < 0) return;
    // A caller that passed "N" still lets the user see the other balances; the refusal comes only
    // when one of them is taken. The captured company is cleared before the message.
    if (!capturaPermitida_) {
        PnCaptura->hide();
        FormProceda->EmpresaCaptura.clear();
        DescricaoProduto->setFocus();
        Mensagem(MensagemCapturaNegada(), QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha);
        return;
    }
    const QString empresa = DbgCaptura->item(linha, 0)->text();
    // Both fields receive the chosen company. The choice panel then shows it, while code,
    // description and price still come from the list's record.
    FormProceda->EmpresaCaptura = empresa;
    FormProceda->EmpresaBaixa = empresa;
    PnCaptura->hide();
    mostraEscolha(empresa);
}

void TListaProdutosCaixa::RecontaClick() {
    if (!Lista.ativo() || Lista.vazio()) return;
    // The recount tells its outcome itself (`relata`).
    static_cast<void>(SaldoEstoque(campo(u"codigo"), campo(u"empresa"), true, true));
    // The list holds the balance read before the recount, so it is read again to show the new one.
    Lista.atualiza();
    FormProceda->MostrarAvisoProcesso(QString());
}

void TListaProdutosCaixa::SaldoGradeClick() {
    if (!Lista.ativo() || Lista.vazio()) return;
    // The window is created without a parent and no pointer to it is kept here; MontaGrade
    // receives copies of the current product's data.
    auto* t = new TEstoqueGradeSaldo;
    t->MontaGrade(campo(u"recno"), campo(u"empresa"), campo(u"codigo"), campo(u"descricao"), campo(u"saldo"));
}

// Watches the search boxes, the product grid and the grids of the price and capture panels. Focus
// events only change the look of a box, or divert the focus, and always pass on. For keys, true
// means the key is used up, and false lets the widget handle it as usual.
bool TListaProdutosCaixa::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusIn) {
        if (auto* e = qobject_cast<QLineEdit*>(objeto)) {
            if (PnEscolha->isVisible()) {
                // The focus is moved in the next turn of the event loop, since the box is still in
                // the middle of receiving it here.
                QTimer::singleShot(0, BtFinalizar, [this] { BtFinalizar->setFocus(); });
            } else {
                e->setStyleSheet(QStringLiteral("background: rgb(255,255,128);"));
            }
        }
        return false;
    }
    if (evento->type() == QEvent::FocusOut) {
        // Clearing the style takes away the yellow set when the box received the focus.
        if (auto* e = qobject_cast<QLineEdit*>(objeto)) e->setStyleSheet(QString());
        return false;
    }
    if (evento->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    const int tecla = k->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    // A command the list refused has had its answer: the key goes no further.
    return TeclaTomada([&] {
        bool tratado = false;
        // Each key of the price grid goes to PrecoTecla and is consumed, even when it matches
        // nothing there.
        if (objeto == GradePreco) {
            PrecoTecla(tecla, k->text());
            return true;
        }
        if (objeto == DbgCaptura) {
            if (enter) {
                CapturaEnter();
                tratado = true;
            } else if (tecla == Qt::Key_Escape) {
                // Escape leaves only the capture panel: the company is cleared and the user goes
                // back to the description, with the list still open.
                FormProceda->EmpresaCaptura.clear();
                PnCaptura->hide();
                DescricaoProduto->setFocus();
                tratado = true;
            }
            return tratado;
        }
        if (objeto == DbgProduto) {
            if (enter) {
                // The first Enter opens the choice and the second one, with the panel visible,
                // transfers the product.
                if (PnEscolha->isVisible()) TransfereClick();
                else Escolher();
                tratado = true;
            } else if (tecla == Qt::Key_T && k->modifiers() == Qt::AltModifier) {
                CapturaClick();
                tratado = true;
            } else if (tecla == Qt::Key_Escape && PnEscolha->isVisible()) {
                FinalizarClick();
                tratado = true;
            } else if (tecla == Qt::Key_Up && Lista.numeroRegistro() <= 1) {
                DescricaoProduto->setFocus();
                tratado = true;
            }
            return tratado;
        }
        if (objeto == EdLeitor) {
            if (enter) {
                LeitorEnter();
                tratado = true;
            } else if (tecla == Qt::Key_Escape) {
                close();
                tratado = true;
            }
            return tratado;
        }
        if (objeto == EdReferencia) {
            if (enter) {
                ReferenciaSaida();
                // The reference search does not use the six other boxes, so they are emptied as
                // soon as typing starts here. clear() does not emit textEdited, and no search
                // runs.
                tratado = true;
            } else if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
                std::array<QLineEdit*, 6> caixas;
                CaixasBusca(this, caixas);
                for (QLineEdit* e : caixas) e->clear();
            }
            return tratado;
        }
        std::array<QLineEdit*, 6> caixas;
        CaixasBusca(this, caixas);
        const int caixa = int(std::find(caixas.begin(), caixas.end(), objeto) - caixas.begin());
        // An object that is not one of the six search boxes gives the position 6, which must not
        // be used as an index.
        if (caixa >= 6) return false;
        if (enter) {
            enterBusca(caixa);
            tratado = true;
        } else if (tecla == Qt::Key_Down && caixa != BuscaExtra1) {
            DbgProduto->setFocus();
            tratado = true;
        } else if (tecla == Qt::Key_Backspace || tecla == Qt::Key_Tab || tecla == Qt::Key_Escape) {
            if (tecla == Qt::Key_Escape) {
                close();
                tratado = true;
            }
        } else if (!soEnter_ && !k->text().isEmpty() && k->text().at(0).isPrint()) {
            digitou(caixa, k->text());
        }
        return tratado;
    });
}

void RegistraTelasListaProdutos() {
    const QString lista = QStringLiteral("TListaProdutosCaixa");
    RegistraFormulario(lista, [] { return new TListaProdutosCaixa; });
    RegistraEntrada(lista, QStringLiteral("Mostrar"), [](QWidget* f, const PedidoEntrada& p) {
        auto* form = qobject_cast<TListaProdutosCaixa*>(f);
        if (!form) return;
        // A missing argument reads as empty text, so a request without arguments opens the default
        // company with capture allowed.
        const auto arg = [&](int i) { return i < p.argumentos.size() ? p.argumentos[i] : QString(); };
        form->Mostrar(arg(0), arg(1), arg(2), arg(3), p.modal);
    });
    RegistraTelasGradeSaldo();
}
