/*
 * Builds and drives the stock register: a command bar, the product grid, tabbed pages of bound
 * fields and detail grids, and a floating filter panel. The constructor creates Arquivos, which
 * owns the queries, and binds the controls to them; Abre must follow, since it applies the user's
 * rights and loads the rows. QueryAtual follows the active tab and decides which query insert,
 * delete and cancel act on. Filter boxes become conditions in Filtro, from which the list's SQL is
 * made, and filtering and sorting reopen the list through abreLista. Arquivos reaches the screen
 * through callbacks placed in its tela by ligaTela.
 */
#include "products/telas/EstCad.h"
#include "platform/ui/LayoutFluxo.h"

#include "common/PesquisaF3.h"
#include "common/Sessao.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/ArrastaPainel.h"
#include "common/telas/Calendario.h"
#include "common/telas/PecasCadastro.h"
#include "common/telas/RotinasTela.h"
#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "products/telas/EstCadFerramentas.h"
#include "platform/db/Roteiro.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "products/CadastroEstoque.h"
#include "products/EntradaCadastro.h"
#include "products/EstDb.h"
#include "products/telas/EstReferencia.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/CarregaConfiguracao.h"

#include <QApplication>

#include <cstring>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows the wait cursor for the life of a scope, early returns and exceptions included. Qt stacks
// override cursors, so each set needs one restore, and a copy would restore twice.
struct CursorEspera {
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

// One command of the bar: the name is the button's object name and its key in Botoes, and the hint
// gives both the tooltip and the caption.
struct Comando {
    const char* nome;
    const char* dica;
    // The right that the command needs, kept on the button as a property. Empty means that no
    // right is named.
    const char* direito;
};
// The buttons appear in this order. montaBarra, ligaTela, Abre and ModoImportacaoXml look them up
// by these names, so a name changed here must be changed there too.
const Comando Comandos[] = {
    {"MouseHelp", "Clique com o botão direito do mouse em cima da dúvida", ""},
    {"BtSaida", "Saída", ""},
    {"BtExcluir", "Excluir ítem ( Alt + E )", "EstExcluirEstoque"},
    {"BtCancelar", "Cancelar última alteração antes de gravar  ( Alt + L )", ""},
    {"BtCalculadora", "Calculadora ( Alt + T )", ""},
    {"BtImprimir", "Preview de Impressão ( Alt + P )", "EstImprimirEstoque"},
    {"BtEstoqueClonar", "Clonar Produto ( Alt + N )", ""},
    {"BtSerie", "Tabela de Número de Série", ""},
    {"BtGravar", "Gravar  ( Alt + S )", ""},
    {"BtFiltro", "Filtro desativado  ( Alt + F )", ""},
    {"BtIncluir", "Incluir Novo Produto ( ins )", "EstIncluirEstoque"},
    {"BtAlterar", "Alterar", "EstAlterarEstoque"},
    {"BtCalendario", "Calendário ( Alt + D )", ""},
    {"BtConfig", "Configuração de etiqueta", "estoqueconfigestoque"},
    {"BtCodigoBarra", "Código de Barra", ""},
    {"BtReferencia", "Relação de códigos relacionadas ao código do produto", "estreferenciaver"},
    {"BtContarProduto", "Reconta o código em foco", ""},
};

// The caption of each button: its hint without the shortcut.
QString Rotulo(const char* dica) {
    QString t = QString::fromUtf8(dica);
    const int i = t.indexOf(u'(');
    // "Excluir ítem ( Alt + E )" is cut at the parenthesis and trimmed to "Excluir ítem". A hint
    // without one, such as "Alterar", stays whole.
    if (i > 0) t = t.left(i);
    return t.trimmed();
}

// One bound control of a page: its name, column, caption, the name of a
// caption that opens a look-up and its folder picture, the kind ('E' edit,
// 'C' fixed list, 'M' memo, 'K' check), whether it shows a cost, and the
// fixed list's items.
struct CampoPagina {
    // Becomes the widget's object name, by which focaPorNome and EntraCaixa recognise the control.
    const char* controle;
    const char* coluna;
    const char* rotulo;
    // The optional texts default to empty strings, not null, because montaPaginas tests their
    // first character directly.
    const char* nomeRotulo = "";
    const char* imagem = "";
    char tipo = 'E';
    bool custo = false;
    // The entries are separated by "|" and are used by kind 'C' alone.
    const char* itens = "";
};

// Every mouse move and key on the register restarts the idle film, and a
// right click on a control opens the help at the control's context.
class ObservadorCadastro : public QObject {
public:
    // The filter sits on the application, not on the form, because a filter on the form would not
    // see events sent to its child controls.
    explicit ObservadorCadastro(QWidget* form) : QObject(form), form_(form) { qApp->installEventFilter(this); }
    ~ObservadorCadastro() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        const QEvent::Type t = evento->type();
        // All events of the program pass here, so those of no interest leave at once.
        if (t != QEvent::MouseMove && t != QEvent::KeyPress && t != QEvent::MouseButtonPress && t != QEvent::ContextMenu)
            return false;
        auto* w = qobject_cast<QWidget*>(objeto);
        // isAncestorOf looks within one window only, so dialogs opened from the register do not
        // count as part of it.
        if (!w || (w != form_ && !form_->isAncestorOf(w))) return false;
        // A right click also raises a context menu event. It is swallowed so that the edit's own
        // menu does not open over the help.
        if (t == QEvent::ContextMenu) return true;
        if (t == QEvent::MouseButtonPress) {
            if (static_cast<QMouseEvent*>(evento)->button() != Qt::RightButton) return false;
            // The help is a hook that may not be set, and the right click is consumed either way.
            // A control without the helpContext property asks for context 0.
            if (AbreAjudaGancho)
                AbreAjudaGancho(QString::number(w->property("helpContext").toInt()), QStringLiteral("help_zelvar_operacional"));
            return true;
        }
        // Mouse moves and keys are only observed: returning false lets them reach their control.
        if (Variaveis) ReiniciaTimer(Variaveis->TempoFilme);
        return false;
    }

private:
    QWidget* form_;
};

}  // namespace

// The order of the steps matters. Arquivos comes first because grids and fields bind to its
// queries, and the bar comes before ligaTela, which looks up buttons. No product rows are loaded
// until Abre.
TEstoqueCadastro::TEstoqueCadastro(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("EstoqueCadastro"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Cadastro de Estoque"));
    AjustaForm(this);
    {
        CursorEspera cursor;
        Arquivos = std::make_unique<TEstoqueArquivos>();
    }
    // The screen and Arquivos share one filter object, so a condition defined here is also seen by
    // the module.
    Filtro = Arquivos->tela.Filtro;
    Filtro->limpa();
    // Counted once for the window title that Abre shows when no filter is active.
    Arquivos->TotalProdutos = ValorSql(QStringLiteral("select count(recno) from estoque")).toInt();
    // The first page shows product fields, so commands act on the product until another tab is
    // entered.
    QueryAtual = &Arquivos->Estoque;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    montaBarra();
    montaGrade();
    montaPaginas();
    montaFiltro();
    ligaTela();
    LigaFerramentasCadastro(this);
    resize(1100, 720);
    observador_ = new ObservadorCadastro(this);
}

TEstoqueCadastro::~TEstoqueCadastro() {
    // Arquivos is a member and is destroyed before QWidget deletes its child widgets, so the main
    // grid lets go of the product query first.
    if (DbgEstoque) DbgEstoque->setConsulta(nullptr);
}

// Creates one button per entry of Comandos, then connects those handled here by name.
void TEstoqueCadastro::montaBarra() {
    // The commands wrap onto as many rows as the window's width needs, so
    // that "Gravar" is on screen on a 1366-pixel laptop.
    auto* barra = new LayoutFluxo;
    for (const Comando& c : Comandos) {
        auto* b = new QPushButton(Rotulo(c.dica), this);
        b->setObjectName(QString::fromLatin1(c.nome));
        b->setToolTip(QString::fromUtf8(c.dica));
        // A click on a command leaves the focus in the grid or field being used.
        b->setFocusPolicy(Qt::NoFocus);
        // ligaTela and Abre read this property to enable or disable the button.
        b->setProperty("direito", QString::fromLatin1(c.direito));
        barra->addWidget(b);
        Botoes.insert(QString::fromLatin1(c.nome), b);
    }
    // The cast holds because the constructor gives the window a QVBoxLayout before any of the
    // building methods runs.
    static_cast<QVBoxLayout*>(layout())->addLayout(barra);
    // Connects a handler to the button of that name and runs it inside ExecutaSemAborto. The
    // handler is copied into the connection, as it must outlive this method.
    const auto liga = [this](const char* nome, auto f) {
        connect(Botoes.value(QString::fromLatin1(nome)), &QPushButton::clicked, this, [f] { ExecutaSemAborto(f); });
    };
    liga("BtSaida", [this] { SaidaClick(); });
    liga("BtExcluir", [this] { ExcluirClick(); });
    liga("BtCancelar", [this] { CancelarClick(); });
    liga("BtCalendario", [] { AbreCalendario(nullptr, nullptr, 0, 0); });
    liga("BtCalculadora", [] { AbreEntrada(QStringLiteral("TCalculadora"), QStringLiteral("Show"), {}, false); });
    liga("BtImprimir", [this] { DefineImprimir(); });
    liga("BtGravar", [this] { BtGravarClick(); });
    liga("BtFiltro", [this] { BtFiltroClick(); });
    liga("BtIncluir", [this] { BtIncluirClick(); });
    liga("BtAlterar", [this] { BtAlterarClick(); });
    liga("BtReferencia", [this] { BtReferenciaClick(); });
    liga("BtConfig", [] { AbreEntrada(QStringLiteral("TEstoqueConfigEtiqueta"), QStringLiteral("Show"), {}, true); });
    liga("BtCodigoBarra",
         [] { AbreEntrada(QStringLiteral("TCodigoBarra"), QStringLiteral("MostraCpEtiqueta"), {}, true); });
}

// Creates the product grid, the status bar and the grid's key, Enter and colour handlers. The grid
// gets its query and columns later, in Abre.
void TEstoqueCadastro::montaGrade() {
    DbgEstoque = new GradeDados(this);
    DbgEstoque->setObjectName(QStringLiteral("DbgEstoque"));
    DbgEstoque->installEventFilter(this);
    // The grid has stretch 3 and the pages below have 2, so the grid takes three fifths of the
    // height left for stretching.
    static_cast<QVBoxLayout*>(layout())->addWidget(DbgEstoque, 3);
    // The status bar: the editing state, then the keyboard's caps and num lock.
    Status = new QStatusBar(this);
    Status->setSizeGripEnabled(false);
    // Holds the editing state that arrives through tela.Status. DbgEstoqueTitleClick quotes this
    // text in its question.
    StatusPainel = new QLabel(Status);
    StatusPainel->setMinimumWidth(120);
    Status->addWidget(StatusPainel);
    static_cast<QVBoxLayout*>(layout())->addWidget(Status);
    MostraEstadoTeclado(Status);
    connect(DbgEstoque, &GradeDados::tituloClicado, this,
            [this](int, const QString& campo) { ExecutaSemAborto([&] { DbgEstoqueTitleClick(campo); }); });
    // The answer tells the grid whether the key was used, so keys that teclaGrade does not take
    // keep their normal effect.
    DbgEstoque->setAoTecla([this](int tecla, Qt::KeyboardModifiers mods) {
        return TeclaTomada([&] { return teclaGrade(DbgEstoque, tecla, mods); });
    });
    DbgEstoque->setAoEnter([this] {
        ExecutaSemAborto([this] { EnterGrade(DbgEstoque); });
        return true;
    });
    // Chooses the colours of one cell. The rules run from general to particular and a later one
    // replaces an earlier one, so their order is their priority: row stripe, fixed columns,
    // product type, inactive, balance and finally the focused cell.
    DbgEstoque->setCorCelula([this](int linha, const QString& campo) {
        GradeDados::CoresCelula cor;
        Consulta& e = Arquivos->Estoque;
        const auto valor = [&](const char16_t* nome) {
            // A column that is not in the select gives an invalid value, which reads as 0 or as
            // empty text in the rules below.
            const int i = e.indiceCampo(nome);
            return i < 0 ? QVariant() : e.valorNaLinha(linha, i);
        };
        const auto pinta = [&](const char* fundo, const char* texto) {
            // A null colour leaves what an earlier rule chose, so the stripe changes the
            // background alone.
            if (fundo) cor.fundo = QColor(QLatin1String(fundo));
            if (texto) cor.texto = QColor(QLatin1String(texto));
        };
        const QString c = campo.toLower();
        // The stripe follows the record number, not the row's position, so two neighbouring rows
        // may share a colour in a filtered or sorted list.
        if (valor(u"recno").toLongLong() % 2 == 0) pinta("#DFEFFF", nullptr);
        if (c == u"recno" || c == u"saldohistorico" || c == u"reservado" || c == u"saldo") pinta("#C0C0C0", nullptr);
        // The code is greyed like a fixed column when the configuration does not let it be typed.
        if (c == u"codigo" && !Arquivos->tela.CodigoAlteravel) pinta("#C0C0C0", nullptr);
        const QString tipo = valor(u"tipoproduto").toString();
        if (tipo == u"Serviço") pinta("#8A8AFF", "#FFFFFF");
        else if (tipo == u"Locação") pinta("#FFA87D", "#000000");
        else if (tipo == u"Matéria Prima") pinta("#95FF95", "#000000");
        else if (tipo == u"Patrimônio") pinta("#800080", "#FFFFFF");
        else if (tipo == u"Consumo") pinta("#00FFFF", "#000000");
        // Comes after the product types, so an inactive service shows yellow and not the colour of
        // services.
        if (valor(u"ativo").toString() != u"S") pinta("#FFFF80", "#000000");
        if (c == u"saldo") {
            const double saldo = valor(u"saldo").toDouble();
            // With a minimum of 5, a balance of 3 shows red on white, while -2 passes both tests
            // and ends as white on red.
            if (valor(u"minimo").toDouble() > saldo) pinta("#FFFFFF", "#FF0000");
            if (saldo < 0) pinta("#FF0000", "#FFFFFF");
        }
        // The yellow of the current cell is drawn only while the grid has the focus, and it covers
        // all the other colours.
        const QModelIndex atual = DbgEstoque->currentIndex();
        if (atual.isValid() && atual.row() == linha && DbgEstoque->campoDaColuna(atual.column()) == campo && DbgEstoque->hasFocus())
            pinta("#FFFF00", "#000000");
        return cor;
    });
}

// Creates the tabs in their display order. The helper `pagina` lays out fields bound to the
// product, and `grade` adds a grid with a query of its own. Tab titles also serve as keys in
// paginaMudou, so a title changed here must be changed there.
void TEstoqueCadastro::montaPaginas() {
    Pagina = new QTabWidget(this);
    Pagina->setObjectName(QStringLiteral("Pagina"));
    static_cast<QVBoxLayout*>(layout())->addWidget(Pagina, 2);
    // Lays out one page from its field table. Each field takes a cell of a grid that is `colunas`
    // wide, with the label in one grid row and the control in the row below it.
    const auto pagina = [this](const QString& nome, const QString& titulo, std::initializer_list<CampoPagina> campos,
                               int colunas = 6) {
        auto* area = new QScrollArea(Pagina);
        area->setObjectName(nome);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        auto* w = new QWidget(area);
        auto* g = new QGridLayout(w);
        g->setVerticalSpacing(2);
        int i = 0;
        for (const CampoPagina& c : campos) {
            const QString controle = QString::fromLatin1(c.controle);
            const QString coluna = QString::fromLatin1(c.coluna);
            QWidget* e = nullptr;
            switch (c.tipo) {
            case 'C': {
                auto* cb = new ComboDados(w);
                cb->setItens(QString::fromUtf8(c.itens).split(u'|'));
                // The field pages all bind to the one product query, so their controls work on the
                // same current row.
                cb->liga(&Arquivos->Estoque, coluna);
                e = cb;
                break;
            }
            case 'M': {
                auto* m = new MemoDados(w);
                m->liga(&Arquivos->Estoque, coluna);
                m->setMaximumHeight(60);
                e = m;
                break;
            }
            case 'K': {
                // A check box carries its own caption, which is why no label is made for it
                // further down.
                auto* k = new MarcacaoDados(QString::fromUtf8(c.rotulo), w);
                k->liga(&Arquivos->Estoque, coluna);
                e = k;
                break;
            }
            default: {
                auto* d = new EditDados(w);
                d->liga(&Arquivos->Estoque, coluna);
                e = d;
                break;
            }
            }
            e->setObjectName(controle);
            e->installEventFilter(this);
            // Several columns appear on two pages, as PrecoCusto does on page 1 and page 6. The
            // first control made for a column is the one kept, so a jump by column name lands on
            // the earlier page.
            if (!Editores.contains(coluna.toLower())) Editores.insert(coluna.toLower(), e);
            // A memo takes a full line of the page, and the other kinds take one cell.
            const int largura = c.tipo == 'M' ? colunas : 1;
            // Moves to a new line when the control does not fit in the rest of this one. On the
            // first page the memo comes with i at 29 and six columns: 5 + 6 is more than 6, so i
            // becomes 30, giving grid row 10 and column 0.
            if (i % colunas + largura > colunas) i += colunas - i % colunas;
            const int linha = (i / colunas) * 2, col = i % colunas;
            if (c.tipo != 'K') {
                auto* lb = new QLabel(QString::fromUtf8(c.rotulo), w);
                // A label with a name is a look-up: it gets the event filter, the hand cursor and
                // the link colour, while unnamed labels stay plain.
                if (c.nomeRotulo[0]) {
                    lb->setObjectName(QString::fromLatin1(c.nomeRotulo));
                    lb->installEventFilter(this);
                    lb->setCursor(Qt::PointingHandCursor);
                    lb->setStyleSheet(QStringLiteral("color:#00007f;"));
                }
                // Lets Abre hide the label together with a cost field, since the two are separate
                // widgets.
                e->setProperty("rotulo", QVariant::fromValue<QObject*>(lb));
                if (c.imagem[0]) {
                    // The folder picture beside the label opens the same table.
                    auto* im = new QToolButton(w);
                    im->setObjectName(QString::fromLatin1(c.imagem));
                    im->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
                    im->setAutoRaise(true);
                    im->setFocusPolicy(Qt::NoFocus);
                    im->setFixedSize(18, 18);
                    // The picture passes its own name, so RotuloDaTabelaCadastro must know the
                    // picture names as well as the label names.
                    connect(im, &QToolButton::clicked, this, [this, im] { ExecutaSemAborto([&] { RotuloClick(im->objectName()); }); });
                    auto* cabeca = new QHBoxLayout;
                    cabeca->setSpacing(2);
                    cabeca->addWidget(lb);
                    cabeca->addWidget(im);
                    cabeca->addStretch();
                    g->addLayout(cabeca, linha, col, 1, largura);
                } else {
                    g->addWidget(lb, linha, col, 1, largura);
                }
            }
            g->addWidget(e, linha + 1, col, 1, largura);
            // Abre shows or hides the controls in this list by the right to see costs.
            if (c.custo) Custos.append(e);
            i += largura;
        }
        // An empty last row takes the spare height, which keeps the fields together at the top of
        // the page.
        g->setRowStretch(g->rowCount(), 1);
        area->setWidget(w);
        Pagina->addTab(area, titulo);
        return w;
    };
    // The name given in the configuration wins, and the standard caption is used when it is empty.
    const auto preco = [](const QString& nome, const char* padrao) {
        return nome.isEmpty() ? QString::fromUtf8(padrao) : nome;
    };
    const QString moeda = FormProceda->Moeda.isEmpty() ? QStringLiteral("R$") : FormProceda->Moeda;
    // With ConverterDolar off, the price captions read US$, and the names configured for the sale
    // prices are not used.
    const bool dolar = !ConfigAtiva(QStringLiteral("ConverterDolar"));
    // The field tables below hold raw pointers into these byte arrays, so the arrays must stay
    // alive, unchanged, until the last call of `pagina`.
    const QByteArray venda = (dolar ? QStringLiteral("US$ Venda") : preco(ConfigGlobal.NomePrecoVenda, "R$ Venda")).toUtf8();
    const QByteArray promocao = (dolar ? QStringLiteral("US$ Promoção") : preco(ConfigGlobal.NomePrecoPromocao, "Promoção")).toUtf8();
    const QByteArray revenda = (dolar ? QStringLiteral("US$ Revenda") : preco(ConfigGlobal.NomePrecoRevenda, "Revenda")).toUtf8();
    const QByteArray promoRevenda =
        (dolar ? QStringLiteral("US$ Promo Revenda") : preco(ConfigGlobal.NomePrecoPromocaoRevenda, "Promo Revenda")).toUtf8();
    const QByteArray compra = (dolar ? QStringLiteral("US$ Compra") : moeda + QStringLiteral(" Compra")).toUtf8();
    const QByteArray custo = (dolar ? QStringLiteral("US$ Custo") : moeda + QStringLiteral(" Custo")).toUtf8();
    const QByteArray medio = (moeda + QStringLiteral(" Custo Médio")).toUtf8();
    const QByteArray comissao = (QStringLiteral("Com em ") + moeda).toUtf8();
    const QByteArray extra1 = preco(ConfigGlobal.NomeExtra1, "Extra 1").toUtf8(), extra2 = preco(ConfigGlobal.NomeExtra2, "Extra 2").toUtf8(),
                     extra3 = preco(ConfigGlobal.NomeExtra3, "Extra 3").toUtf8();
    // The order of the entries is their place on the page: six to a line, from left to right.
    pagina(QStringLiteral("PgComplemento"), QStringLiteral("1 - Dados Complementares"),
           {{"CbTipo", "tipoproduto", "Tipo", "", "", 'C', false, "Consumo|Locação|Matéria Prima|Patrimônio|Produto|Serviço"},
            {"PrecoCompra", "PrecoCompra", compra.constData(), "", "", 'E', true},
            {"PrecoCusto", "PrecoCusto", custo.constData(), "", "", 'E', true},
            {"MargemLucro", "MargemLucro", "Margem %", "", "", 'E', true},
            {"PrecoVenda", "PrecoVenda", venda.constData()},
            {"PrecoPromocao", "PrecoPromocao", promocao.constData()},
            {"MargemLucroRevenda", "margemlucrorevenda", "Margem Revenda %", "", "", 'E', true},
            {"PrecoRevenda", "PrecoRevenda", revenda.constData()},
            {"PrecoPromocaoRevenda", "precopromocaorevenda", promoRevenda.constData()},
            {"PrecoMinimo", "PrecoMinimo", "Menor Preço"},
            {"CustoMedio", "customedio", medio.constData(), "", "", 'E', true},
            {"DbCustoAntigo", "precocustoantigo", "Custo anterior", "", "", 'E', true},
            {"DbComissao", "comissaoproduto", "Comissão %"},
            {"ComissaoValor", "comissaovalorproduto", comissao.constData()},
            {"DbDolar", "precodolar", "Preço Dólar"},
            {"DbGrupo", "grupo", "Grupo", "LbGrupo", "ImGrupo"},
            {"DbSubGrupo", "subgrupo", "Sub-Grupo", "LbSubGrupo", "ImSubGrupo"},
            {"DbUnidade", "unidade", "       Unidade", "LbUnidade", "ImUnidade"},
            {"DbeFornecedor", "fornecedor", "Nome do Fornecedor", "LbFornecedor", "ImFornecedor"},
            {"DbExtra1", "estoqueextra1", extra1.constData(), "LbExtra1", "ImExtra1"},
            {"DbExtra2", "estoqueextra2", extra2.constData(), "LbExtra2", "ImExtra2"},
            {"DbExtra3", "estoqueextra3", extra3.constData(), "LbExtra3", "ImExtra3"},
            {"DbPeso", "peso", "Peso Bruto"},
            {"DbPesoLiquido", "pesoliquido", "Peso Líquido"},
            {"DbEmbalagem", "embalagem", "Embalagem"},
            {"DbValidade", "validade", "Últ Compra"},
            {"DbValidadeDias", "validadedias", "Validade (dias)"},
            {"DbLocalizacao", "localizacao", "Localização"},
            {"Obs", "observacao", "Observação"},
            {"DbDetalhada", "detalhada", "Descrição Detalhada", "", "", 'M'}});
    pagina(QStringLiteral("PgFiscal"), QStringLiteral("2 - Fiscal"),
           {{"DbCodigoTributario", "codigoimpfiscal", "Código Tributário"},
            {"DbTributo", "tributaria", "Situação Tributária", "LbSituacaoTributaria"},
            {"DbClassificacaoFiscal", "classificacaofiscal", "Classificação Fiscal"},
            {"DbIcms", "icms", "ICMS %"},
            {"CkCobrarIcms", "cobraricms", "Cobrar ICMS", "", "", 'K'},
            {"IPI", "ipi", "IPI %"},
            {"DbCodigoIpi", "codigoipi", "Ipi", "LbCodigoIpi"},
            {"DbExcIpi", "codexipi", "Exceção IPI"},
            {"DbMva", "mva", "MVA %"},
            {"DbIss", "iss", "ISS %"},
            {"DbBaseFixa", "basecalculoicmsfixa", "Base ICMS fixa"},
            {"DbReducaoBase", "reducaobase", "Redução base %"},
            {"DbCodTrib", "tributariasimples", "CSOSN", "LbCsosn"},
            {"CkCobrarIcmsSN", "cobraricmssn", "Cobrar ICMS Simples Nacional", "", "", 'K'},
            {"DbNatureza", "natureza", "Descrição da Natureza da Operação de saída", "LbDescricaoNaturezaCodigo", "ImNatureza"},
            {"DbCfopEntrada", "naturezaentrada", "Descrição da Natureza da Operação de entrada", "LbDescricaoCfopEntrada",
             "ImNaturezaEntrada"},
            {"DbNcm", "ncm", "NCM / NBS", "LbNcm"},
            {"DbCodigoCest", "cest", "CEST", "LbCest"},
            {"DbPisCst", "piscst", "Pis", "LbPis"},
            {"DbCofCst", "cofcst", "Cofins", "LbCofins"},
            {"DbPisCstCompra", "piscstcompra", "Pis compra", "LbPisCompra"},
            {"DbCofCstCompra", "cofcstcompra", "Cofins Compra", "LbCofinsCompra"},
            {"DbCodigoAnp", "codigoanp", "Código anp", "LbCodigoAnp"},
            {"DbCodigoServico", "codigoservico", "Cód Serviço", "LbCodigoServico"},
            {"DbCnae", "codigocnae", "CNAE"},
            {"DbGeneroItem", "pisgeneroitem", "Gênero ítem", "LbGeneroItem"},
            {"DbCodigoAnterior", "codigoanterior", "Código anterior"},
            {"DbSuframa", "suframa", "Suframa %"},
            {"DbIrpj", "irpj", "IRPJ %"},
            {"DbCssl", "cssl", "CSSL %"},
            {"DbUea", "uea", "UEA"}});
    // The ICMS switches are stored "T"/"F"; a line takes the product's rate
    // only with its switch on.
    for (const char* nome : {"CkCobrarIcms", "CkCobrarIcmsSN"})
        if (auto* k = findChild<MarcacaoDados*>(QString::fromLatin1(nome))) k->setValores(QStringLiteral("T"), QStringLiteral("F"));
    // The last argument is the number of columns, fewer here than the usual six, which gives each
    // control more width.
    pagina(QStringLiteral("PgNfce"), QStringLiteral("NFC-e"),
           {{"DbTributoConsumidor", "tributariaconsumidor", "Situação Tributária exclusiva pra consumidor",
             "LbSituacaoTributariaConsumidor"}},
           2);
    pagina(QStringLiteral("PgImposto"), QStringLiteral("Impostos / custos"),
           {{"DbCreditoIcms", "creditoicms", "Crédito ICMS %"},
            {"DbDebitoIcms", "debitoicms", "Débito ICMS %"},
            {"DbCustoOperacional", "custooperacional", "Custo operacional %"},
            {"DbCustoFrete", "custofrete", "Frete %"},
            {"DbValorAdicional", "valoradicional", "Valor adicional"},
            {"DbImpostos", "impostos", "Impostos %"}});
    // Adds a tab made of a grid alone. `g` is a reference to the form's member, so the new grid is
    // stored there as well as in the tab.
    const auto grade = [this](GradeDados*& g, const char* nome, const QString& titulo, Consulta* dados) {
        g = new GradeDados(Pagina);
        g->setObjectName(QString::fromLatin1(nome));
        g->setConsulta(dados);
        g->installEventFilter(this);
        Pagina->addTab(g, titulo);
        // The capture copies the grid pointer, already assigned above, so the handler does not
        // depend on the reference parameter, which ends with this call.
        g->setAoTecla([this, g](int tecla, Qt::KeyboardModifiers mods) {
            return TeclaTomada([&] { return teclaGrade(g, tecla, mods); });
        });
        g->setAoEnter([this, g] {
            ExecutaSemAborto([&] { EnterGrade(g); });
            return true;
        });
    };
    grade(DbgGradeNovo, "DbgGradeNovo", QStringLiteral("3 - Grade"), &Arquivos->GradeNovo);
    // A double click on a grid row searches its description, as F3 does.
    connect(DbgGradeNovo, &QAbstractItemView::doubleClicked, this,
            [this] { ExecutaSemAborto([this] { PesquisaGrade(DbgGradeNovo); }); });
    grade(DbgEstoqueUnidade, "DbgEstoqueUnidade", QStringLiteral("4 - Unidade Relacionada"), &Arquivos->EstUnidade);
    pagina(QStringLiteral("PgFoto"), QStringLiteral("5 - Foto"),
           {{"DbCaminho", "descricaoetiqueta", "Descrição da etiqueta"},
            {"DbLocalFoto", "localfotoproduto", "Arquivo da foto"},
            {"DbDuracao", "duracao", "Duração em dias"}},
           3);
    // Repeats columns of the earlier pages under other control names, so the price can be worked
    // out on one page. Editores keeps pointing to the controls of those earlier pages.
    pagina(QStringLiteral("PgCalcularPreco"), QStringLiteral("6 - Calcular preço / promoção"),
           {{"DbCusto", "PrecoCusto", custo.constData(), "", "", 'E', true},
            {"DbCompraCalculo", "PrecoCompra", compra.constData(), "", "", 'E', true},
            {"DbOperacionalCalculo", "CustoOperacional", "% Operacional"},
            {"DbFreteCalculo", "CustoFrete", "% Frete"},
            {"DbComissaoCalculo", "ComissaoProduto", "% Comissão"},
            {"DbCreditoIcmsCalculo", "CreditoIcms", "Crédito Icms"},
            {"DbDebitoIcmsCalculo", "DebitoIcms", "Débito Icms"},
            {"DbImpostosCalculo", "Impostos", "Impostos"},
            {"DbIpiCalculo", "IPI", "IPI"},
            {"DbValorAdicionalCalculo", "ValorAdicional", "Adicionar este Valor ao Final"},
            {"DbMargemCalculo", "MargemLucro", "% Luc Consumid", "", "", 'E', true},
            {"DbMargemRevendaCalculo", "MargemLucroRevenda", "% Luc Revenda", "", "", 'E', true},
            {"DbCustoMedioCalculo", "CustoMedio", medio.constData(), "LbCustoMedio", "", 'E', true},
            {"DbVendaCalculo", "PrecoVenda", venda.constData()},
            {"DbRevendaCalculo", "PrecoRevenda", revenda.constData()},
            {"DbPromocaoCalculo", "PrecoPromocao", promocao.constData()},
            {"DbPromocaoRevendaCalculo", "precopromocaorevenda", promoRevenda.constData()},
            {"DbPromocaoInicio", "promocaoinicio", "Promoção início", "L20"},
            {"DbPromocaoFim", "promocaofim", "Promoção fim", "L21"}},
           4);
    grade(DbgCotacao, "DbgCotacao", QStringLiteral("7 - Cotação"), &Arquivos->Cotacao);
    grade(DbgPrecoHora, "DbgPrecoHora", QStringLiteral("Preço Hora"), &Arquivos->PrecoHora);
    pagina(QStringLiteral("PgMorneta"), QStringLiteral("8 - Morneta"),
           {{"DbImpressora", "impressoradedized", "Impressora cozinha"},
            {"DbImpressoraRede", "impressoradedizedrede", "Impressora de rede"},
            {"DbTempoPreparo", "tempopreparo", "Preparo (min)"},
            {"DbImpressoraPapel", "impressoradedizedpapel", "Modelo da pré-conta"},
            {"DbEmpresaBaixa", "empresabaixa", "Empresa estoque"},
            {"CkPrecoCozinha", "imprimeprecocozinha", "Imprima o preço na cozinha", "", "", 'K'},
            {"CkTicket", "mornetaimpticket", "Imprima ticket no pgamento do balcão e fast food", "", "", 'K'}},
           4);
    pagina(QStringLiteral("PgFormula"), QStringLiteral("9 - Fórmula Personalizada"), {});
    pagina(QStringLiteral("PgOficina"), QStringLiteral("Oficina"),
           {{"DbTempoServico", "tempoduracaoservico", "Tempo duração executar o serviço (min)"}}, 2);
    pagina(QStringLiteral("PgTablet"), QStringLiteral("Tablet"), {{"DbCodImgTablet", "codimgtablet", "Código da figura"}}, 3);
    pagina(QStringLiteral("PgTelsu"), QStringLiteral("Telsu"),
           {{"DbAbcFarma", "codigoabcfarma", "Código ABC Farma"},
            {"DbDcb", "codigodcb", "DCB - Denominação comum brasileira"},
            {"CkControlado", "sngpc", "Medicamento controlado", "", "", 'K'}},
           3);
    grade(DbgComissao, "DbgComissao", QStringLiteral("Comissão Vendedor"), &Arquivos->VendedorCom);
    pagina(QStringLiteral("PgHomePage"), QStringLiteral("Home Page"),
           {{"DbResumo", "resumo", "Resumo", "", "", 'M'}, {"DbDescritiva", "descritiva", "Descritiva", "", "", 'M'}}, 2);
    pagina(QStringLiteral("PgProducao"), QStringLiteral("Produção"), {});
    for (const PaginaOpcional& p : PaginasOpcionais()) {
        // Optional pages are found by their tab text. They are hidden and not removed, so the
        // other tabs keep their positions.
        for (int i = 0; i < Pagina->count(); ++i)
            if (Pagina->tabText(i) == p.pagina) Pagina->setTabVisible(i, OpcaoLigadaPorPadrao(p.opcao));
    }
    // Connected after the tabs exist: adding the first tab also changes the current page, and
    // paginaMudou would otherwise run while the pages are being built.
    connect(Pagina, &QTabWidget::currentChanged, this, [this](int i) { ExecutaSemAborto([&] { paginaMudou(i); }); });
}

// `entrada` is false for the focus a page's grid gets back with its window
// (a message closed) or from a pop-up: the person did not enter the page, so
// nothing is saved nor read again.
void TEstoqueCadastro::paginaMudou(int indice, bool entrada) {
    const QString titulo = Pagina->tabText(indice);
    // Arquivos reads the active page from here, so it is set before any of the reading methods
    // below is called.
    Arquivos->tela.PaginaAtiva = titulo;
    auto& a = *Arquivos;
    if (titulo == u"3 - Grade") {
        // Moved even when `entrada` is false, so that insert, delete and cancel match the page on
        // screen.
        QueryAtual = &a.GradeNovo;
        if (entrada) a.MontaGrade();
    } else if (titulo == u"4 - Unidade Relacionada") {
        QueryAtual = &a.EstUnidade;
        // Unlike the grade, quotation and commission pages, which are read directly, this page and
        // "Preço Hora" have the product saved before their lines are read.
        if (entrada) salvaProdutoEMonta(&TEstoqueArquivos::MontaEstoqueUnidade);
    } else if (titulo == u"7 - Cotação") {
        QueryAtual = &a.Cotacao;
        if (entrada) a.MontaCotacao();
    } else if (titulo == u"Preço Hora") {
        QueryAtual = &a.PrecoHora;
        if (entrada) salvaProdutoEMonta(&TEstoqueArquivos::MontaPrecoHora);
    } else if (titulo == u"Comissão Vendedor") {
        QueryAtual = &a.VendedorCom;
        if (entrada) a.MontaComissao();
    } else {
        // The remaining pages show fields of the product itself, so the commands act on the
        // product.
        QueryAtual = &a.Estoque;
    }
}

// The pages of the product's own lines show them once the product being
// edited is saved.  The save runs after the click or the focus change that
// showed the page: a refusal's message is not opened inside that event, and
// a page's tab and its grid entered by one click save once.
void TEstoqueCadastro::salvaProdutoEMonta(void (TEstoqueArquivos::*monta)()) {
    // A second request that arrives while one is waiting is dropped, so the product is saved once.
    if (salvaAgendada_) return;
    salvaAgendada_ = true;
    // The queued call belongs to the window: if the window is destroyed before the call runs, Qt
    // discards it.
    QMetaObject::invokeMethod(
        this,
        [this, monta] {
            ExecutaSemAborto([&] {
                // Saving comes before reading, so if the save throws, the lines are not read and
                // the flag below is cleared only if ExecutaSemAborto returns.
                Arquivos->SalvaProdutoPrimeiro();
                (Arquivos.get()->*monta)();
            });
            salvaAgendada_ = false;
        },
        Qt::QueuedConnection);
}

// Builds the filter panel as a child frame outside the window's layout. It stays hidden until
// BtFiltroClick sizes and shows it over the grid.
void TEstoqueCadastro::montaFiltro() {
    PnFiltro = new QFrame(this);
    PnFiltro->setObjectName(QStringLiteral("PnFiltro"));
    PnFiltro->setFrameShape(QFrame::StyledPanel);
    PnFiltro->setAutoFillBackground(true);
    PnFiltro->setStyleSheet(QStringLiteral("QFrame#PnFiltro { background: #e8eef8; border: 2px solid #3a5fa0; }"));
    auto* raiz = new QVBoxLayout(PnFiltro);
    auto* titulo = new QLabel(QStringLiteral("Filtro geral"), PnFiltro);
    titulo->setObjectName(QStringLiteral("TituloFiltro"));
    titulo->setStyleSheet(QStringLiteral("font-weight:bold; font-size:14px;"));
    raiz->addWidget(titulo);
    auto* tira = new QHBoxLayout;
    auto* saida = new QPushButton(QStringLiteral("Saída ( esc )"), PnFiltro);
    auto* cancela = new QPushButton(QStringLiteral("Cancelar filtro"), PnFiltro);
    Preview = new QPushButton(QStringLiteral("Visualiza Impressão"), PnFiltro);
    FiltroSiga = new QPushButton(QStringLiteral("Filtrar Agora (Alt +F)"), PnFiltro);
    auto* limpa = new QPushButton(QStringLiteral("Apaga todos os campos do filtro"), PnFiltro);
    for (QPushButton* b : {saida, cancela, Preview, FiltroSiga, limpa}) {
        b->setAutoDefault(false);
        tira->addWidget(b);
    }
    raiz->addLayout(tira);
    connect(saida, &QPushButton::clicked, this, [this] { SaidaObjetosClick(); });
    connect(cancela, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { CancelaFiltroClick(); }); });
    // Preview and FiltroSiga run the same method. The button passed tells it whether to go on to
    // the printout after filtering.
    connect(Preview, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { FiltroSigaClick(Preview); }); });
    connect(FiltroSiga, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { FiltroSigaClick(FiltroSiga); }); });
    connect(limpa, &QPushButton::clicked, this, [this] { LimpaCamposClick(); });

    auto* g = new QGridLayout;
    // Counts the controls placed so far. Boxes, combos and the check box share it, so the order of
    // the calls below is the order on the panel.
    int n = 0;
    // Creates a text box and its label at the next place, four to a line. The sixth control has n
    // = 5, so its label goes to grid row 2, column 1, and the box to row 3 below it.
    const auto caixa = [&](QLineEdit*& e, const char* nome, const QString& rotulo, bool maiuscula = false) {
        e = new QLineEdit(PnFiltro);
        e->setObjectName(QString::fromLatin1(nome));
        e->installEventFilter(this);
        if (maiuscula)
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                // setText moves the cursor to the end, so the position is kept and put back;
                // otherwise typing in the middle of the text would jump. setText does not emit
                // textEdited, so the handler does not call itself.
                const int p = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(p);
            });
        // The date labels open the calendar and the supplier's its search.
        auto* lb = new QLabel(rotulo, PnFiltro);
        // The name is "Lb" followed by the box's name. CalendarioRotulo drops these two letters to
        // find the box that a date label belongs to.
        lb->setObjectName(QStringLiteral("Lb") + QString::fromLatin1(nome));
        lb->installEventFilter(this);
        static const QStringList clicaveis = {QStringLiteral("LbInicioAtualizado"), QStringLiteral("LbFimAtualizado"),
                                              QStringLiteral("LbInicioCompraFiltro"), QStringLiteral("LbFimCompraFiltro"),
                                              QStringLiteral("LbFornecedorFiltro")};
        if (clicaveis.contains(lb->objectName())) {
            lb->setStyleSheet(QStringLiteral("color:#00007f;"));
            lb->setCursor(Qt::PointingHandCursor);
        }
        g->addWidget(lb, (n / 4) * 2, n % 4);
        g->addWidget(e, (n / 4) * 2 + 1, n % 4);
        ++n;
    };
    // Places a combo by the same counter. Its label gets neither a name nor an event filter, so it
    // opens nothing.
    const auto combo = [&](QComboBox*& c, const char* nome, const QString& rotulo, const QStringList& itens) {
        c = new QComboBox(PnFiltro);
        c->setObjectName(QString::fromLatin1(nome));
        c->addItems(itens);
        c->installEventFilter(this);
        g->addWidget(new QLabel(rotulo, PnFiltro), (n / 4) * 2, n % 4);
        g->addWidget(c, (n / 4) * 2 + 1, n % 4);
        ++n;
    };
    // Uses the configured name of an extra field, or the standard one when none is set.
    const auto nome = [](const QString& n, const char* padrao) { return n.isEmpty() ? QString::fromLatin1(padrao) : n; };
    caixa(CodigoFiltro, "CodigoFiltro", QStringLiteral("Código "), true);
    caixa(CodigoFabricaFiltro, "CodigoFabricaFiltro", QStringLiteral("Código de Fábrica"));
    caixa(DescricaoFiltro, "DescricaoFiltro", QStringLiteral("Descrição Resumida do Produto"), true);
    caixa(GrupoFiltro, "GrupoFiltro", QStringLiteral("Grupo"));
    caixa(SubGrupoFiltro, "SubGrupoFiltro", QStringLiteral("Sub-Grupo"));
    caixa(LocalFiltro, "LocalFiltro", QStringLiteral("Local"), true);
    caixa(Extra1Filtro, "Extra1Filtro", nome(ConfigGlobal.NomeExtra1, "Extra 1"), true);
    caixa(Extra2Filtro, "Extra2Filtro", nome(ConfigGlobal.NomeExtra2, "Extra 2"), true);
    caixa(Extra3Filtro, "Extra3Filtro", nome(ConfigGlobal.NomeExtra3, "Extra 3"), true);
    caixa(FornecedorFiltro, "FornecedorFiltro", QStringLiteral("Nome do Fornecedor ( Enter Adiciona )"));
    combo(CbTipoProduto, "CbTipoProduto", QStringLiteral("Tipo de Produto"),
          {QString(), QStringLiteral("Consumo"), QStringLiteral("Locação"), QStringLiteral("Matéria Prima"),
           QStringLiteral("Patrimônio"), QStringLiteral("Produto"), QStringLiteral("Serviço")});
    caixa(RegistroFiltro, "RegistroFiltro", QStringLiteral("Registro"));
    combo(CbPesavel, "CbPesavel", QStringLiteral("Produto Pesável"), {QString(), QStringLiteral("N"), QStringLiteral("S")});
    // "S" comes first and is therefore the choice when the panel opens. LimpaCamposClick returns
    // to it too.
    combo(CbAtivo, "CbAtivo", QStringLiteral("Ativo S/N"), {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("Ambos")});
    caixa(MenorVenda, "MenorVenda", QStringLiteral("Menor preço venda"));
    caixa(MaiorVenda, "MaiorVenda", QStringLiteral("Maior preço venda"));
    caixa(MenorCompra, "MenorCompra", QStringLiteral("Menor preço compra"));
    caixa(MaiorCompra, "MaiorCompra", QStringLiteral("Maior preço compra"));
    caixa(InicioAtualizado, "InicioAtualizado", QStringLiteral("Início atualizado"));
    caixa(FimAtualizado, "FimAtualizado", QStringLiteral("Fim atualizado"));
    caixa(InicioCompraFiltro, "InicioCompraFiltro", QStringLiteral("Início compra"));
    caixa(FimCompraFiltro, "FimCompraFiltro", QStringLiteral("Fim compra"));
    caixa(EdCodigoReferencia, "EdCodigoReferencia", QStringLiteral("Código referência"));
    // "Código Fab cruzado" is not a state of the balance: FiltroSigaClick compares this exact text
    // and opens a different list for it.
    combo(SituacaoSaldo, "SituacaoSaldo", QStringLiteral("Situação do Saldo"),
          {QStringLiteral("Todos os Tipos"), QStringLiteral("Saldo Positivo"), QStringLiteral("Saldo Negativo"),
           QStringLiteral("Saldo Zerado"), QStringLiteral("Diferente de Zero"), QStringLiteral("Abaixo do Mínimo"),
           QStringLiteral("Saldo = Mínimo"), QStringLiteral("Código Fab cruzado")});
    combo(ComoFiltrar, "ComoFiltrar", QStringLiteral("Metodologia Filtro"),
          {QStringLiteral("Começando com"), QStringLiteral("Diferente"), QStringLiteral("Em Qualquer Parte"),
           QStringLiteral("Exatamente Igual")});
    CkPromocao = new QCheckBox(QStringLiteral("Produtos em Promoção"), PnFiltro);
    // The check box has its own caption, so it goes in the row of the controls and leaves the
    // label row above it empty.
    g->addWidget(CkPromocao, (n / 4) * 2 + 1, n % 4);
    ++n;
    raiz->addLayout(g);
    auto* baixo = new QHBoxLayout;
    auto* empresas = new QVBoxLayout;
    LbEmpresaFiltro = new QLabel(QStringLiteral("Empresa"), PnFiltro);
    LbEmpresaFiltro->setObjectName(QStringLiteral("LbEmpresaFiltro"));
    LbEmpresaFiltro->installEventFilter(this);
    empresas->addWidget(LbEmpresaFiltro);
    // CaixasFiltro reads the ticked lines by their text, and FiltraPorProduto finds a company by
    // comparing that text with its name.
    CbEmpresaEstoque = new QListWidget(PnFiltro);
    CbEmpresaEstoque->setMaximumHeight(90);
    empresas->addWidget(CbEmpresaEstoque);
    baixo->addLayout(empresas);
    auto* fornecedores = new QVBoxLayout;
    fornecedores->addWidget(new QLabel(QStringLiteral("Fornecedores"), PnFiltro));
    FornecedorMemo = new QPlainTextEdit(PnFiltro);
    FornecedorMemo->setObjectName(QStringLiteral("FornecedorMemo"));
    FornecedorMemo->installEventFilter(this);
    FornecedorMemo->setMaximumHeight(90);
    fornecedores->addWidget(FornecedorMemo);
    baixo->addLayout(fornecedores);
    raiz->addLayout(baixo);
    LbMetodoFiltro = new QPushButton(PnFiltro);  // the sender the openers pass
    // Stays hidden for good. It gives callers from code a sender that is neither null nor Preview,
    // so FiltroSigaClick closes the panel without printing.
    LbMetodoFiltro->hide();
    PnFiltro->hide();
    PnFiltro->installEventFilter(this);
    // A large panel: its title is a small target, so the background drags it too.
    ArrastaPeloTituloEFundo(titulo, PnFiltro);

    // The company list: every company the user may see, all ticked.
    for (const QString& e : Variaveis->EmpresaVisivel) {
        ItemMarcavel(CbEmpresaEstoque, e, true);
    }
}

// Connects the module to the screen: the edit events of the product query, the initial state in
// tela and the callbacks by which Arquivos moves the focus or changes texts without knowing the
// widgets.
void TEstoqueCadastro::ligaTela() {
    auto& t = Arquivos->tela;
    // Typing into a product that is only being browsed starts its edit
    // through the module's check (rights, the question); the edit command
    // has run that check itself.
    auto& eventos = Arquivos->Estoque.eventos();
    eventos.antesEditar = [this](Consulta&) {
        // EditarMarcado is raised by BtAlterarClick, and semChecarEdicao_ by PesquisaGrade when it
        // opens the row for a look-up.
        if (!Arquivos->tela.EditarMarcado && !semChecarEdicao_) Arquivos->EstoqueBeforeEdit(false);
    };
    eventos.depoisEditar = [this](Consulta&) { Arquivos->EstoqueAfterEdit(); };
    t.Empresas = Variaveis->EmpresaVisivel;
    t.PaginaAtiva = QStringLiteral("1 - Dados Complementares");
    t.FiltroHabilitado = true;
    t.SugerirCodigo = ConfigAtiva(QStringLiteral("estoquesugerircodigo"));
    // The code is locked only with both options on. With no suggested code the user has to type
    // one, so the second option alone does not lock it.
    t.CodigoAlteravel = !(t.SugerirCodigo && ConfigAtiva(QStringLiteral("estoquenaoalterarcodigo")));
    t.IncluirHabilitado = TemDireito(QStringLiteral("EstIncluirEstoque"));
    t.SelecionaColuna = [this](const QString& c) {
        DbgEstoque->selecionaColuna(c);
        DbgEstoque->setFocus();
    };
    t.FocaGrade = [this] { DbgEstoque->setFocus(); };
    // Lets the module send the user to a field, for instance one that it refused. An empty page
    // name keeps the current tab.
    t.FocaControle = [this](const QString& pagina, const QString& controle) {
        // The tab is changed before the focus, because a control on a page that is not showing
        // cannot take the focus at once.
        for (int i = 0; i < Pagina->count() && !pagina.isEmpty(); ++i)
            if (Pagina->tabText(i) == pagina) Pagina->setCurrentIndex(i);
        // The name is tried first as a column, which gives the first control bound to it, and then
        // as a control's own name.
        if (QWidget* w = Editores.value(controle.toLower())) w->setFocus();
        else if (QWidget* w2 = findChild<QWidget*>(controle)) w2->setFocus();
    };
    t.Status = [this](int painel, const QString& texto) {
        // Panel 1 is the only one shown, and texts for other panel numbers are dropped.
        if (painel == 1) StatusPainel->setText(texto);
    };
    t.Titulo = [this](const QString& texto) { setWindowTitle(texto); };
    // Text set in the code column is handed to AlteracaoBloqueada. The raw pointer captured is
    // valid there because Arquivos owns the query that keeps the handler.
    if (!t.CodigoAlteravel)
        Arquivos->Estoque.setAoDefinirTexto(QStringLiteral("codigo"),
                                            [a = Arquivos.get()](Campo c, const QString& s) { a->AlteracaoBloqueada(c, s); });
    // A workstation allowed to type balances takes the typed balance as it stands.
    if (ConfigLocal.estoquealterarsaldo) Arquivos->Estoque.setAoDefinirTexto(QStringLiteral("saldo"), {});
    // The rights of these two commands are applied once, here. Those of delete, print, alter and
    // references are applied by Abre.
    for (const char* nome : {"BtIncluir", "BtConfig"}) {
        QPushButton* b = Botoes.value(QString::fromLatin1(nome));
        const QString direito = b->property("direito").toString();
        // A command with no right named is open to everyone.
        const bool tem = direito.isEmpty() || TemDireito(direito);
        b->setEnabled(tem);
        if (!tem) b->setToolTip(b->toolTip() + SufixoSemDireito);
    }
}

// Applies the user's rights, loads the list and sets up the grid. It returns false when the list
// cannot be opened, and the "Show" entry then closes the window. A filter defined beforehand is
// respected.
bool TEstoqueCadastro::Abre() {
    // Rights of the delete, print, alter and references commands.
    for (const char* nome : {"BtExcluir", "BtImprimir", "BtAlterar", "BtReferencia"}) {
        QPushButton* b = Botoes.value(QString::fromLatin1(nome));
        const bool tem = TemDireito(b->property("direito").toString());
        b->setEnabled(tem);
        // The mark is looked for first, so calling Abre again does not add the suffix a second
        // time.
        if (!tem && !b->toolTip().contains(MarcaSemDireito)) b->setToolTip(b->toolTip() + SufixoSemDireito);
    }
    // Gives the module the same answer as the button, so that both follow the one right.
    Arquivos->tela.EditarHabilitado = Botoes.value(QStringLiteral("BtAlterar"))->isEnabled();
    // Costs and margins are shown only to who may see costs.
    const bool custos = TemDireito(QStringLiteral("VerCustos"));
    for (QWidget* w : Custos) {
        w->setVisible(custos);
        // Controls without a label have no such property; the cast then gives null and the step is
        // skipped.
        if (auto* rotulo = qobject_cast<QWidget*>(w->property("rotulo").value<QObject*>())) rotulo->setVisible(custos);
    }
    Consulta& e = Arquivos->Estoque;
    CursorEspera cursor;
    QString sql;
    // Without a filter the list is limited to the hundred products changed most recently, so that
    // opening the register does not load the whole table.
    if (Filtro->ativa()) {
        sql = SqlListaEstoque(CamposSelect, *Filtro, OrdemCampo);
    } else {
        sql = QStringLiteral("select ") + CamposSelect + QStringLiteral(" from estoque order by atualizadodatahora desc limit 0,100");
    }
    Arquivos->tela.SqlLista = sql;
    if (!AbreSql(e, FormProceda->ZelvarRede, sql)) return false;
    // With a filter active, the title set by abreLista, with its number of items, is left in
    // place.
    if (!Filtro->ativa()) setWindowTitle(TituloUltimos100(Arquivos->TotalProdutos));
    // A user without the right to alter is stopped column by column and not by closing the whole
    // query, because the minimum stock has a right of its own.
    if (!TemDireito(QStringLiteral("EstAlterarEstoque"))) {
        const bool minimo = TemDireito(QStringLiteral("estalterarminimo"));
        for (const QString& c : e.nomesCampos()) {
            // Negada refuses what is typed, Livre removes the column's validation so that it
            // accepts values, and Propria keeps the handler that the column already has.
            switch (GuardaSemAlterar(c, minimo)) {
            case GuardaCampo::Negada:
                // Refused where the user types; the price rules still write
                // the columns that follow a typed price (margins, minimum).
                e.setAoDefinirTexto(c, [a = Arquivos.get()](Campo f, const QString&) { a->AlteracaoValidateNegada(f); });
                break;
            case GuardaCampo::Livre: e.setAoValidar(c, {}); break;
            case GuardaCampo::Propria: break;
            }
        }
    }
    // Opened here for the window's use. RotuloClick reads the natures again after their table has
    // been edited.
    AbreSql(Arquivos->Natureza, FormProceda->ZelvarRede, QStringLiteral("select * from natureza"));
    AbreSql(Arquivos->Cotacao, FormProceda->ZelvarRede, QStringLiteral("select * from cotacao order by Codigo"));
    // The query is attached once it is open, and the columns and titles are then set on the grid.
    DbgEstoque->setConsulta(&e);
    DbgEstoque->setColunas({QStringLiteral("recno"), QStringLiteral("empresa"), QStringLiteral("codigo"), QStringLiteral("descricao"),
                            QStringLiteral("codigofornecedor"), QStringLiteral("minimo"), QStringLiteral("pesavel"),
                            QStringLiteral("ativo"), QStringLiteral("saldohistorico"), QStringLiteral("reservado"),
                            QStringLiteral("saldo")});
    // The column names stay as the keys for sorting and colouring, and only the captions are given
    // here.
    for (auto [c, t] : {std::pair{"recno", "Registro"}, std::pair{"empresa", "Empresa [ F3 ]"}, std::pair{"codigo", "Código"},
                        std::pair{"descricao", "Descrição Resumida do Produto"}, std::pair{"codigofornecedor", "Cód Fáb / N.Série"},
                        std::pair{"minimo", "Mínimo"}, std::pair{"pesavel", "Pesar?"}, std::pair{"ativo", "Ativo"},
                        std::pair{"saldohistorico", "Sd hst"}, std::pair{"reservado", "Reservado"}, std::pair{"saldo", "Saldo"}})
        DbgEstoque->setTitulo(QString::fromLatin1(c), QString::fromUtf8(t));
    // The balance is not in this list: whether it may be typed is decided by the column's own
    // handler, which ligaTela can remove for a workstation.
    for (const char* c : {"recno", "saldohistorico", "reservado"}) DbgEstoque->setColunaSomenteLeitura(QString::fromLatin1(c), true);
    coloreTitulos();
    aberto_ = true;
    DbgEstoque->selecionaColuna(QStringLiteral("recno"));
    DbgEstoque->setFocus();
    return true;
}

// Passes the position of the sort column, so the titles must be coloured again whenever the order
// changes.
void TEstoqueCadastro::coloreTitulos() { CorTituloGrade(DbgEstoque, 0x800000, 0xFFFFFF, OrdemIndice); }

// Reopens the product list with another select. Filtering, cancelling the filter and sorting all
// come through here, so the stored SQL, the title colours and the item count change together.
void TEstoqueCadastro::abreLista(const QString& sql) {
    CursorEspera cursor;
    // Stored for the module alongside the query, so that it knows which select the screen is
    // showing.
    Arquivos->tela.SqlLista = sql;
    AbreSql(Arquivos->Estoque, FormProceda->ZelvarRede, sql);
    coloreTitulos();
    setWindowTitle(TituloItens(Arquivos->Estoque.totalRegistros()));
}

// ---- commands ---------------------------------------------------------------------

void TEstoqueCadastro::BtIncluirClick() {
    // A disabled button sends no click, so this test is for calls that reach the method in another
    // way.
    if (!Botoes.value(QStringLiteral("BtIncluir"))->isEnabled()) return;
    // On a product page this starts a new product, and on a detail page a new line in that page's
    // query.
    if (QueryAtual == &Arquivos->Estoque) Arquivos->Incluir();
    else Arquivos->IncluiSatelite(*QueryAtual);
}

void TEstoqueCadastro::BtAlterarClick() {
    QPushButton* b = Botoes.value(QStringLiteral("BtAlterar"));
    // ModoImportacaoXml calls this method directly, so the right is tested here as well as by the
    // disabled button.
    if (!b->isEnabled()) return;
    b->setProperty("tag", 100);
    // Tells the antesEditar hook of ligaTela that the command itself is asking, so the user is not
    // questioned twice.
    Arquivos->tela.EditarMarcado = true;
    Arquivos->Alterar(true);
    Arquivos->tela.EditarMarcado = false;
    b->setProperty("tag", 0);
}

// Deletes from the query of the active page: the product on the field pages, or the current line
// on a detail page.
void TEstoqueCadastro::ExcluirClick() {
    if (!QueryAtual || !QueryAtual->ativo() || QueryAtual->vazio()) return;
    // The question depends on the configuration. With it on, any answer other than "SIM" keeps the
    // record.
    if (ConfigGlobal.confirmaexclusao &&
        Mensagem(UsuarioLogado + QStringLiteral(", deseja excluir este registro ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM")
        return;
    ApagaRegistro(*QueryAtual);
}

void TEstoqueCadastro::BtGravarClick() {
    auto& a = *Arquivos;
    // Saves the queries with pending changes, whatever page is showing. The product comes first
    // because the lines of the other queries belong to it.
    for (Consulta* c : {&a.Estoque, &a.GradeNovo, &a.Cotacao, &a.EstUnidade, &a.PrecoHora, &a.VendedorCom})
        if (c->ativo() && c->estado() != EstadoConsulta::Navegacao) c->grava();
}

void TEstoqueCadastro::CancelarClick() {
    // The product is cancelled through the module, and a detail page drops only the changes of its
    // own line.
    if (QueryAtual == &Arquivos->Estoque) Arquivos->Cancelar();
    else if (QueryAtual) QueryAtual->cancela();
}

void TEstoqueCadastro::BtReferenciaClick() {
    // References belong to a product's recno, so an empty list has nothing to open.
    if (!Botoes.value(QStringLiteral("BtReferencia"))->isEnabled() || Arquivos->Estoque.vazio()) return;
    auto* r = new TEstoqueReferencia;
    r->Executar(Arquivos->Estoque.campo(u"recno").comoTexto(), Arquivos->Estoque.campo(u"descricao").comoTexto());
}

// ---- filter -------------------------------------------------------------------------

void TEstoqueCadastro::BtFiltroClick() {
    // Filtering reopens the product query, so an edit in progress is given up before the panel
    // appears.
    if (Arquivos->Estoque.estado() != EstadoConsulta::Navegacao) Arquivos->Cancelar();
    PnFiltro->adjustSize();
    // The panel is at most 900 wide and stays within a narrower window: a window of 1100 gives
    // 900, one of 800 gives 780. The height is what its contents ask for.
    PnFiltro->resize(qMin(width() - 20, 900), PnFiltro->sizeHint().height());
    MostraPainel(PnFiltro, CodigoFiltro, width(), height(), true);
    // The panel overlaps the grid and the pages as a sibling, so it has to be brought to the
    // front.
    PnFiltro->raise();
    Preview->setEnabled(true);
}

// Closes the panel and returns to the grid. The filter in force and the text in the boxes are left
// as they are.
void TEstoqueCadastro::SaidaObjetosClick() {
    PnFiltro->hide();
    DbgEstoque->selecionaColuna(QStringLiteral("recno"));
    DbgEstoque->setFocus();
}

// Copies the state of the panel into a plain structure, so that MontaFiltroEstoque can build the
// conditions without knowing the widgets.
CaixasFiltroEstoque TEstoqueCadastro::CaixasFiltro() const {
    CaixasFiltroEstoque c;
    c.codigo = CodigoFiltro->text();
    c.codigoFabrica = CodigoFabricaFiltro->text();
    c.descricao = DescricaoFiltro->text();
    c.grupo = GrupoFiltro->text();
    c.subGrupo = SubGrupoFiltro->text();
    c.local = LocalFiltro->text();
    c.extra1 = Extra1Filtro->text();
    c.extra2 = Extra2Filtro->text();
    c.extra3 = Extra3Filtro->text();
    c.fornecedor = FornecedorFiltro->text();
    // One supplier per line, with blank lines left out.
    c.fornecedores = FornecedorMemo->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    for (int i = 0; i < CbEmpresaEstoque->count(); ++i)
        if (CbEmpresaEstoque->item(i)->checkState() == Qt::Checked) c.empresasMarcadas << CbEmpresaEstoque->item(i)->text();
    // Passed along with the ticked names so that all companies ticked can be told from a selection
    // of them.
    c.totalEmpresas = CbEmpresaEstoque->count();
    // isHidden tells whether the list itself was hidden. isVisible would also be false whenever
    // the panel around it is closed.
    c.empresasVisiveis = !CbEmpresaEstoque->isHidden();
    c.tipoProduto = CbTipoProduto->currentText();
    c.registro = RegistroFiltro->text();
    c.pesavel = CbPesavel->currentText();
    c.ativo = CbAtivo->currentText();
    c.menorVenda = MenorVenda->text();
    c.maiorVenda = MaiorVenda->text();
    c.menorCompra = MenorCompra->text();
    c.maiorCompra = MaiorCompra->text();
    c.inicioAtualizado = InicioAtualizado->text();
    c.fimAtualizado = FimAtualizado->text();
    c.inicioCompra = InicioCompraFiltro->text();
    c.fimCompra = FimCompraFiltro->text();
    c.promocao = CkPromocao->isChecked();
    c.referencia = EdCodigoReferencia->text();
    c.situacaoSaldo = SituacaoSaldo->currentText();
    c.metodo = ComoFiltrar->currentText();
    c.nomeExtra1 = ConfigGlobal.NomeExtra1;
    c.nomeExtra2 = ConfigGlobal.NomeExtra2;
    c.nomeExtra3 = ConfigGlobal.NomeExtra3;
    return c;
}

// Copies the filter's state to the module and to the button, so it has to be called after each
// change to Filtro.
void TEstoqueCadastro::mostraEstadoFiltro() {
    QPushButton* b = Botoes.value(QStringLiteral("BtFiltro"));
    Arquivos->tela.FiltroAtivo = Filtro->ativa();
    b->setToolTip(Filtro->ativa() ? QStringLiteral("Filtro ativo") : QStringLiteral("Filtrar estoque"));
    b->setText(Filtro->ativa() ? QStringLiteral("Filtro ativo") : QStringLiteral("Filtro"));
}

// Applies the panel and reopens the list by one of three routes: crossed factory codes, a
// reference code, or the ordinary conditions. The first two leave Filtro as it was. The sender
// decides what follows: null keeps the panel open, Preview closes it and prints, and another
// sender just closes it.
void TEstoqueCadastro::FiltroSigaClick(QObject* remetente) {
    // A closed panel applies nothing, which is why FiltraPorProduto shows it before calling.
    if (PnFiltro->isHidden()) return;
    const CaixasFiltroEstoque c = CaixasFiltro();
    // Tested first, so the crossed list wins even when a reference code is also filled in.
    if (c.situacaoSaldo == u"Código Fab cruzado") {
        abreLista(SqlCruzadoFiltro(CamposSelect, c.situacaoSaldo, OrdemCampo));
    } else if (!c.referencia.isEmpty()) {
        abreLista(SqlReferenciaFiltro(CamposSelect, c.referencia, c.situacaoSaldo, OrdemCampo));
    } else {
        const std::pair<QLineEdit*, const char*> limites[] = {{MenorVenda, "O Menor Valor do Preço de Venda"},
                                                              {MaiorVenda, "O Maior Valor do Preço de Venda"},
                                                              {MenorCompra, "O Menor Valor do Preço de Compra"},
                                                              {MaiorCompra, "O Maior Valor do Preço de Compra"}};
        // Empty limits are allowed and skipped. The others are validated before the filter is
        // built, each with its own description and box for the message.
        for (auto [caixa, rotulo] : limites)
            if (!caixa->text().isEmpty()) ValidaValorPadrao(caixa->text(), QString::fromUtf8(rotulo), caixa);
        const ResultadoFiltroEstoque r = MontaFiltroEstoque(c);
        // Filtro must hold the new conditions before the button state and the SQL below are
        // derived from it.
        Filtro->define(r.condicoes, r.titulo);
        mostraEstadoFiltro();
        abreLista(SqlListaEstoque(CamposSelect, *Filtro, OrdemCampo));
    }
    if (remetente) {
        SaidaObjetosClick();
        // Printing comes last because DefineImprimir takes its SQL from the list that has just
        // been opened.
        if (remetente == Preview) DefineImprimir();
    }
}

// Removes the conditions and reopens the list in the current order. The boxes keep their text, so
// the same filter can be applied again.
void TEstoqueCadastro::CancelaFiltroClick() {
    Filtro->limpa();
    abreLista(SqlListaEstoque(CamposSelect, *Filtro, OrdemCampo));
    mostraEstadoFiltro();
    SaidaObjetosClick();
}

// Empties boxes of the panel only. Filtro and the list on screen do not change until the filter is
// applied again.
void TEstoqueCadastro::LimpaCamposClick() {
    for (QLineEdit* e : {CodigoFiltro, EdCodigoReferencia, DescricaoFiltro, FornecedorFiltro, GrupoFiltro, SubGrupoFiltro,
                         MenorVenda, MaiorVenda, MenorCompra, MaiorCompra, InicioCompraFiltro, FimCompraFiltro,
                         CodigoFabricaFiltro, LocalFiltro, RegistroFiltro})
        e->clear();
    // The suppliers gathered in the memo are conditions too, so they are emptied along with the
    // supplier box.
    FornecedorMemo->clear();
    CbTipoProduto->setCurrentIndex(0);
    CbPesavel->setCurrentIndex(0);
    CbAtivo->setCurrentText(QStringLiteral("S"));
    SituacaoSaldo->setCurrentIndex(0);
}

void TEstoqueCadastro::ImEmpresaEstoqueClick() {
    // The value 6 means that the next call ticks all companies and goes to 5; any other value
    // unticks them all and goes to 6. Calls therefore alternate between all and none.
    const bool marca = imagemEmpresa_ == 6;
    imagemEmpresa_ = marca ? 5 : 6;
    for (int i = 0; i < CbEmpresaEstoque->count(); ++i) CbEmpresaEstoque->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
}

// Restricts the register to completing one product during an XML import. It must run after Abre,
// which enables the delete and print buttons again from the rights and loads the product.
void TEstoqueCadastro::ModoImportacaoXml() {
    for (const char* nome : {"BtFiltro", "BtEstoqueClonar", "BtImprimir", "BtExcluir", "BtConfig", "BtIncluir"}) {
        QPushButton* b = Botoes.value(QString::fromLatin1(nome));
        if (!b) continue;
        // A disabled BtFiltro is also the sign by which SaidaClick recognises the import, so it
        // must stay in this list.
        b->setEnabled(false);
        // The filter button is left without the note about rights, since it is switched off by the
        // mode and not by a missing right.
        if (std::strcmp(nome, "BtFiltro") != 0 && !b->toolTip().contains(MarcaSemDireito))
            b->setToolTip(b->toolTip() + SufixoSemDireito);
    }
    // The code the association proposed stays: its cell is grey and refuses typing.
    DbgEstoque->setColunaSomenteLeitura(QStringLiteral("codigo"), true);
    if (auto* codigo = qobject_cast<QLineEdit*>(Editores.value(QStringLiteral("codigo")))) codigo->setReadOnly(true);
    // The product is put in edit at once, because completing its data is the reason the window was
    // opened.
    if (Arquivos->Estoque.ativo() && !Arquivos->Estoque.vazio()) BtAlterarClick();
}

void TEstoqueCadastro::SaidaClick() {
    const QPushButton* filtro = Botoes.value(QStringLiteral("BtFiltro"));
    const Consulta& e = Arquivos->Estoque;
    // The disabled filter button stands for the import mode. Only there, and only with the product
    // still being edited, is the user warned that leaving now drops the import. Any answer but
    // "SIM" returns to the grid.
    if (filtro && !filtro->isEnabled() && e.ativo() && e.estado() != EstadoConsulta::Navegacao &&
        Mensagem(UsuarioLogado + QStringLiteral(", existe alteração pendente se ") +
                     QStringLiteral("você sair agora não será efetivada a importação do Xml !!! ") +
                     QStringLiteral("deseja realmente sair ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM") {
        DbgEstoque->setFocus();
        return;
    }
    close();
}

// Limits the list to one code, and to one company when it is given, by filling the panel and
// applying it as a user would. Without a company the ticks stay as they are.
void TEstoqueCadastro::FiltraPorProduto(const QString& codigo, const QString& empresa) {
    // setText does not emit textEdited, so the code goes in as received, without the change to
    // capitals that typing brings.
    CodigoFiltro->setText(codigo);
    if (!empresa.isEmpty()) {
        // Setting 5 makes the next call untick all the companies, whatever state they were in, and
        // the loop then ticks the one wanted. A company not in the list leaves none ticked.
        imagemEmpresa_ = 5;
        ImEmpresaEstoqueClick();
        for (int i = 0; i < CbEmpresaEstoque->count(); ++i)
            if (CbEmpresaEstoque->item(i)->text() == empresa) CbEmpresaEstoque->item(i)->setCheckState(Qt::Checked);
    }
    // FiltroSigaClick ignores a hidden panel. The sender passed makes it close the panel again
    // when the list is ready.
    PnFiltro->show();
    FiltroSigaClick(LbMetodoFiltro);
}

void TEstoqueCadastro::DbgEstoqueTitleClick(const QString& campo) {
    // Sorting runs the select again and would lose what is being edited, so the user decides. With
    // "SIM" the edit is cancelled first, and any other answer leaves order and edit alone.
    if (Arquivos->Estoque.estado() != EstadoConsulta::Navegacao) {
        const QString r = Mensagem(
            UsuarioLogado + QStringLiteral(", Atenção. você click no barra de títulos [") + campo +
                QStringLiteral("] para ordenar por este campo porém ") + QStringLiteral(" você está no modo de [") +
                StatusPainel->text() +
                QStringLiteral("] de itens, se o sistema ordenar pelo título que clickou os dados alterados serão perdidos,  ") +
                QStringLiteral(" confirma operação ?"),
            QStringLiteral("Responda-me"), QStringLiteral("?"));
        if (r != u"SIM") {
            DbgEstoque->setFocus();
            return;
        }
        Arquivos->Estoque.cancela();
    }
    // The position is used for the title colours and the printout, and the name for the SQL, so
    // the two must be changed together.
    OrdemIndice = DbgEstoque->colunaDoCampo(campo);
    OrdemCampo = campo;
    abreLista(SqlListaEstoque(CamposSelect, *Filtro, OrdemCampo));
}

// Prints the list as it is on screen: the report receives the current select, the filter's title
// and the name of the sort column.
void TEstoqueCadastro::DefineImprimir() {
    // The register is minimised while the report is open and comes back maximised, whatever its
    // size was before.
    setWindowState(windowState() | Qt::WindowMinimized);
    AbreEntrada(QStringLiteral("TEstoqueImpressao"), QStringLiteral("Executar"),
                {Arquivos->Estoque.sql(), Filtro->titulo(), DbgEstoque->campoDaColuna(OrdemIndice)}, true);
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

// ---- field entry and look-ups ----------------------------------------------------------

void TEstoqueCadastro::focaPorNome(const QString& nome) {
    if (nome.isEmpty()) return;
    // The product grid lies outside the tabs, so it needs no page change.
    if (nome == u"DbgEstoque") {
        DbgEstoque->setFocus();
        return;
    }
    if (QWidget* w = findChild<QWidget*>(nome)) {
        // The page that holds the control is brought up first. A hidden tab is not selected, so an
        // optional page that is switched off does not reappear.
        for (int i = 0; i < Pagina->count(); ++i)
            if (Pagina->widget(i)->isAncestorOf(w) && Pagina->isTabVisible(i)) Pagina->setCurrentIndex(i);
        w->setFocus();
    }
}

// Makes sure that the product can receive a value and tells whether it can. The look-ups call it
// before opening, so that they do not offer a choice that cannot be stored.
bool TEstoqueCadastro::poeProdutoEmEdicao() {
    Consulta& e = Arquivos->Estoque;
    if (!e.ativo()) return false;
    if (e.estado() != EstadoConsulta::Navegacao) return true;
    e.edita();
    // The state is read again because the check before editing may refuse, in which case the query
    // goes on browsing.
    return e.estado() != EstadoConsulta::Navegacao;
}

// Opens the list that belongs to the box being entered, chosen by the box's name. Boxes without a
// list do nothing.
void TEstoqueCadastro::EntraCaixa(QWidget* caixa) {
    const QString nome = caixa->objectName();
    if (nome == u"DbTributo" || nome == u"DbTributoConsumidor") {
        LbSituacaoTributariaClick(nome == u"DbTributoConsumidor");
        return;
    }
    if (nome == u"DbCodTrib") {
        // A Simples Nacional company's lines take this code: its list comes
        // by itself; other companies open it from the label.
        const Consulta& e = Arquivos->Estoque;
        // The option is read for the company of the product's row, as one database may hold
        // companies under different tax regimes.
        if (e.ativo() && !e.vazio() && ConfigAtiva(QStringLiteral("empresasimplesnacional"), e.campo(u"empresa").comoTexto()))
            LbCsosnClick();
        return;
    }
    std::optional<ListaCaixaCadastro> lista = ListaDaCaixaCadastro(nome);
    if (!lista) return;
    Consulta& e = Arquivos->Estoque;
    // A list tied to a column needs a current product to write to. One without a column fills the
    // box itself and can open with no product.
    if (!lista->campo.isEmpty() && (!e.ativo() || e.vazio())) return;
    if (nome == u"DbSubGrupo") {
        const QString grupo = e.campo(u"grupo").comoTexto();
        // The list depends on whether the product's group has subgroups registered. An empty group
        // is not looked up, and any answer other than Sim, a failed query included, counts as
        // none.
        const bool temSubgrupos =
            !grupo.isEmpty() &&
            ExisteLinha(QStringLiteral("select grupo from grusub where grupo=") + Aspas(grupo) + QStringLiteral(" limit 1")) ==
                Existencia::Sim;
        lista = ListaSubGrupoProduto(grupo, temSubgrupos);
    }
    if (nome == u"DbNcm") {
        // The approximate taxes are refreshed for the product's state first;
        // without the table on this workstation there is nothing to list.
        const QString uf = ValorSql(QStringLiteral("select siglaestado from empresa where descricao=") +
                                    Aspas(e.campo(u"empresa").comoTexto()));
        // The refresh is a hook that may not be set, and the existing table is then used as it is.
        if (AtualizarTabelaIbptGancho) AtualizarTabelaIbptGancho(uf);
        if (!TabelaIbptExiste()) return;
    }
    // The lower left corner of the box in screen coordinates, so that the list opens right below
    // it.
    const QPoint canto = caixa->mapToGlobal(QPoint(0, caixa->height()));
    // The list returns the focus to one control after a choice and to another after a cancel, both
    // given by name. A name that is not found gives a null pointer.
    QWidget* escolha = lista->focoEscolha == u"DbgEstoque" ? static_cast<QWidget*>(DbgEstoque)
                                                           : findChild<QWidget*>(lista->focoEscolha);
    QWidget* cancela = lista->focoCancela == u"DbgEstoque" ? static_cast<QWidget*>(DbgEstoque)
                                                           : findChild<QWidget*>(lista->focoCancela);
    // The bound comes out as 10, so the list is ten lines high: with a font height of 16 that is
    // 10 * (16 + 4) = 200.
    const int altura = qBound(6, 10, 10) * (caixa->fontMetrics().height() + 4);
    // The list is at least 120 wide, even under a narrow box. The target is either the box or the
    // product's field, never both.
    PesquisaCombo(lista->tabela, lista->conexao, lista->coluna, lista->filtro, qMax(caixa->width(), 120), canto.x(),
                  canto.y(), altura, lista->campo.isEmpty() ? caixa : nullptr, false,
                  lista->campo.isEmpty() ? Campo() : e.campo(lista->campo), escolha, 0, cancela);
}

// Looks in the local connection's own schema, since this table is kept per workstation and not on
// the network database. An answer that is not a number counts as absent.
bool TEstoqueCadastro::TabelaIbptExiste() {
    return ValorSql(QStringLiteral("select count(*) from information_schema.tables where table_schema=database() and "
                                   "table_name='ibptax'"),
                    &FormProceda->ZelvarLocal)
               .toInt() > 0;
}

// Searches the tax situations of the product's company. The flag chooses between the general
// column and the one for consumers.
void TEstoqueCadastro::LbSituacaoTributariaClick(bool consumidor) {
    if (!poeProdutoEmEdicao()) return;
    Consulta& e = Arquivos->Estoque;
    const QString empresa = e.campo(u"empresa").comoTexto();
    PesquisaF3(QStringLiteral("tributo"), QStringLiteral("rede"), QStringLiteral("codigo"), QStringLiteral("descricao"),
               QStringLiteral("empresa"), QStringLiteral("Situação tributária - ") + empresa, 20, 60, 20, 500,
               e.campo(consumidor ? u"tributariaconsumidor" : u"tributaria"), QStringLiteral("codigo"),
               FiltroTributoEmpresa(empresa), nullptr, QString(), true, QStringLiteral("tributo"),
               QStringLiteral("vertributo"));
    focaPorNome(consumidor ? QStringLiteral("DbCodigoTributarioConsumidor") : QStringLiteral("DbClassificacaoFiscal"));
}

// Searches the CSOSN codes of the product's company in the same table as the tax situations, with
// a different filter, and then moves to the check box that belongs to the code.
void TEstoqueCadastro::LbCsosnClick() {
    if (!poeProdutoEmEdicao()) return;
    Consulta& e = Arquivos->Estoque;
    const QString empresa = e.campo(u"empresa").comoTexto();
    PesquisaF3(QStringLiteral("tributo"), QStringLiteral("rede"), QStringLiteral("codigo"), QStringLiteral("descricao"),
               QStringLiteral("empresa"), QStringLiteral("CSOSN (Simples Nacional) - ") + empresa, 20, 60, 20, 500,
               e.campo(u"tributariasimples"), QStringLiteral("codigo"), FiltroCsosnEmpresa(empresa), nullptr, QString(), true,
               QStringLiteral("tributo"), QStringLiteral("vertributo"));
    focaPorNome(QStringLiteral("CkCobrarIcmsSN"));
}

// Opens the table behind a look-up label or its folder picture, given the control's name. Names
// that RotuloDaTabelaCadastro does not know are ignored.
void TEstoqueCadastro::RotuloClick(const QString& controle) {
    const std::optional<RotuloCadastro> r = RotuloDaTabelaCadastro(controle);
    if (!r) return;
    if (r->tabela == u"Fornecedor") {
        // The supplier register is opened once.
        QWidget* aberto = InstanciaFormulario(QStringLiteral("TCadastroFornecedor"));
        // An instance that exists but is hidden counts as closed, and the register is then opened
        // through its entry.
        if (!aberto || !aberto->isVisible())
            AbreEntrada(QStringLiteral("TCadastroFornecedor"), QStringLiteral("EditarFornecedor"),
                        {QStringLiteral("M")}, true);
        DbgEstoque->setFocus();
        return;
    }
    // The CEST codes are loaded the first time they are needed, which an empty table shows.
    if (r->tabela == u"tabcest" && TabelaVazia(QStringLiteral("tabcest"), QStringLiteral("cest"))) CarregaTabelaCest();
    if (r->tabela == u"ibptax") {
        const QString uf = ValorSql(QStringLiteral("select siglaestado from empresa where descricao=") +
                                    Aspas(Arquivos->Estoque.campo(u"empresa").comoTexto()));
        // The rates depend on the state, so the table is refreshed for the state of the product's
        // company before it is opened.
        if (AtualizarTabelaIbptGancho) AtualizarTabelaIbptGancho(uf);
        // The user asked for this table, so its absence is reported. EntraCaixa, which runs just
        // because a box was entered, returns silently in the same case.
        if (!TabelaIbptExiste()) {
            Mensagem(UsuarioLogado + QStringLiteral(", o arquivo ibptax.csv deve existir na pasta da aplicação!!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorVermelha, 0, 0, findChild<QWidget*>(QStringLiteral("DbNcm")));
            return;
        }
    }
    AbreTabelaCadastro(r->tabela, r->modal ? QStringLiteral("M") : QString(), r->direito, DbgEstoque);
    // The natures may have been changed in the table just opened, so the copy that Abre loaded is
    // read again.
    if (r->tabela == u"NaturezaOperacao")
        AbreSql(Arquivos->Natureza, FormProceda->ZelvarRede, QStringLiteral("select * from natureza"));
    DbgEstoque->setFocus();
}

void TEstoqueCadastro::CarregaTabelaCest() {
    // The CEST codes come as a script in the program folder, fetched from the
    // update site when missing; a statement that fails is skipped.
    const QString pasta = CaminhoPrograma(QString());
    const QString arquivo = JuntaCaminho(pasta, QStringLiteral("tabcest.sql"));
    // A script already in the folder is used without fetching it again. If it is missing and
    // cannot be fetched, the table simply stays empty.
    if (!QFileInfo::exists(arquivo) &&
        !BaixaArquivo(pasta, QStringLiteral("/public/utilitarios/tabcest.sql"), QStringLiteral("tabcest.sql"), QStringLiteral("N"),
                      QStringLiteral("S"), QStringLiteral("N")))
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return;
    const ResultadoRoteiro r =
        ExecutaRoteiro(FormProceda->ZelvarRede, QString::fromUtf8(f.readAll()), ModoRoteiro::ContinuaAposErro);
    // The codes that went in are listed; the others are named for the support.
    if (!r.ok())
        RegistraLog(QStringLiteral("Tabela CEST"), QString::number(r.falhas) +
                                                       QStringLiteral(" comando(s) recusado(s), o primeiro: ") +
                                                       r.comandoFalho + QStringLiteral("\r\n") + r.erro.mensagem);
}

// Handles a key pressed in any of the window's grids and tells whether it was used: F3 alone
// searches, and the rest goes to the window's shortcuts.
bool TEstoqueCadastro::teclaGrade(GradeDados* grade, int tecla, Qt::KeyboardModifiers mods) {
    // F3 with Shift, Ctrl or Alt is not a search and is left to Atalho.
    if (tecla == Qt::Key_F3 && (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
        PesquisaGrade(grade);
        return true;
    }
    return Atalho(tecla, mods);
}

// Opens the search for the current cell. The grid's name and the column decide which table is
// searched and which field is filled, and columns without a search do nothing.
void TEstoqueCadastro::PesquisaGrade(GradeDados* grade) {
    Consulta* dados = grade->consulta();
    if (!dados || !dados->ativo()) return;
    const QString coluna = grade->campoDaColuna(grade->currentIndex().column());
    const std::optional<PesquisaGradeCadastro> p = PesquisaDaGradeCadastro(grade->objectName(), coluna);
    if (!p) return;
    // The search writes into the row, so the row has to be in edit or insert mode before it opens.
    if (dados->estado() == EstadoConsulta::Navegacao) {
        if (dados == &Arquivos->Estoque) {
            // The company of the row is chosen without the edit question.
            semChecarEdicao_ = true;
            // The flag is lowered on both ways out. Left raised after an exception, it would let
            // later edits skip the module's check.
            try {
                dados->edita();
            } catch (...) {
                semChecarEdicao_ = false;
                throw;
            }
            semChecarEdicao_ = false;
        } else if (dados->vazio()) {
            // An empty grid has no row to fill, so a new line is started for the value.
            Arquivos->IncluiSatelite(*dados);
        } else if (!Arquivos->EditaSatelite(*dados)) {
            // The edit was refused, so the search is not opened at all.
            return;
        }
    }
    // With one column the list gives it the full 100 per cent, and with two it splits the width 80
    // to 20.
    PesquisaF3(p->tabela, p->conexao, p->coluna1, p->coluna2, QString(), p->titulo, p->coluna2.isEmpty() ? 100 : 80,
               p->coluna2.isEmpty() ? 0 : 20, 0, 400, dados->campoSeExiste(p->campo), p->colunaChave, QString(), nullptr,
               QString(), true, p->tabelaEditor, p->direito);
    if (!p->colunaDepois.isEmpty()) grade->selecionaColuna(p->colunaDepois);
    grade->setFocus();
}

// Decides what Enter does in a grid: move along the row, save and return to the first column, or
// leave the grid. The choice depends on the grid's name and the current column.
void TEstoqueCadastro::EnterGrade(GradeDados* grade) {
    Consulta* dados = grade->consulta();
    const QModelIndex atual = grade->currentIndex();
    const int colunas = grade->model() ? grade->model()->columnCount() : 0;
    // Stays in the current row and ignores positions outside the grid, so callers may ask for the
    // next column without testing the limit.
    const auto vaiColuna = [&](int c) {
        if (atual.isValid() && c >= 0 && c < colunas) grade->setCurrentIndex(grade->model()->index(atual.row(), c));
    };
    switch (DecideEnterCadastro(grade->objectName(), atual.column(), colunas)) {
    case PassoEnter::ProximaColuna: vaiColuna(atual.column() + 1); break;
    case PassoEnter::GravaEVoltaPrimeira:
        // Only a row with pending changes is saved; otherwise Enter just goes back to the first
        // column.
        if (dados && dados->estado() != EstadoConsulta::Navegacao) dados->grava();
        vaiColuna(0);
        break;
    case PassoEnter::EditaGravaEVoltaPrimeira:
        if (dados && dados->ativo() && !dados->vazio()) {
            // This step saves the row even if nothing was typed, so a row that is only being
            // browsed is put in edit first.
            if (dados->estado() == EstadoConsulta::Navegacao) dados->edita();
            dados->grava();
        }
        vaiColuna(0);
        break;
    // These steps leave the grid, so they return before the line at the end that would pull the
    // focus back to it.
    case PassoEnter::PaginaComplementar: focaPorNome(QStringLiteral("CbTipo")); return;
    case PassoEnter::ProximoControle: focusNextChild(); return;
    case PassoEnter::Nada: return;
    }
    grade->setFocus();
}

void TEstoqueCadastro::TesteData(QLineEdit* caixa) {
    // The check runs only while the panel is open and the box holds a typed date, so closing the
    // panel with an unfinished filter raises no message.
    if (!PnFiltro->isHidden() && DataDigitada(caixa->displayText())) ValidaData(caixa->text(), QStringLiteral("a Data"), caixa);
}

// Opens the calendar beside the label clicked. The two promotion labels fill fields of the
// product, and the labels of the filter panel fill the box next to them.
void TEstoqueCadastro::CalendarioRotulo(QWidget* rotulo) {
    const QString nome = rotulo->objectName();
    const QPoint canto = rotulo->mapToGlobal(QPoint(0, 0));
    if (nome == u"L20" || nome == u"L21") {
        // The promotion dates belong to the product, so the calendar does not open when the edit
        // is refused.
        if (!poeProdutoEmEdicao()) return;
        const Campo campo = Arquivos->Estoque.campo(nome == u"L20" ? u"promocaoinicio" : u"promocaofim");
        AbreCalendario(nullptr, &campo, canto.y(), canto.x() + rotulo->width());
        return;
    }
    // "LbInicioAtualizado" without its first two letters is "InicioAtualizado", the name of the
    // box. A label with no matching box does nothing.
    if (auto* caixa = findChild<QLineEdit*>(nome.mid(2))) AbreCalendario(caixa, nullptr, canto.y(), canto.x());
}

// The choice goes into the filter's supplier box and not into a product field, so the register
// does not enter edit mode.
void TEstoqueCadastro::LbFornecedorFiltroClick() {
    PesquisaF3(QStringLiteral("fornec"), QStringLiteral("rede"), QStringLiteral("Fantasia"), QString(), QString(),
               QStringLiteral("Relação de Fornecedores"), 100, 0, 0, 400, Campo(), QStringLiteral("fantasia"), QString(),
               FornecedorFiltro);
    FornecedorFiltro->setFocus();
}

// Handles the keys of the filter panel's combos and returns true when the key must go no further.
bool TEstoqueCadastro::teclaComboFiltro(QObject* objeto, int tecla, Qt::KeyboardModifiers mods) {
    const auto m = mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (tecla == Qt::Key_F1) {
        if (AbreAjudaGancho) AbreAjudaGancho(QStringLiteral("COMOUSAR"), QStringLiteral("help_zelvar_operacional"));
        return true;
    }
    // Ctrl combinations are swallowed, so they neither change the combo nor reach the window's
    // shortcuts.
    if (m & Qt::ControlModifier) return true;
    // Alt must be the only modifier held. Alt+F filters and keeps the panel open, Alt+S filters
    // and closes it, Alt+P filters and prints, and Alt+L empties the boxes.
    if (m == Qt::AltModifier) {
        switch (tecla) {
        case Qt::Key_F: FiltroSigaClick(nullptr); return true;
        case Qt::Key_L: LimpaCamposClick(); return true;
        case Qt::Key_P: FiltroSigaClick(Preview); return true;
        case Qt::Key_S: FiltroSigaClick(FiltroSiga); return true;
        default: break;
        }
    }
    if (tecla == Qt::Key_Delete && objeto == CbTipoProduto) {
        // With no entry selected the combo's text is empty, which CaixasFiltro reads just like its
        // blank first entry.
        CbTipoProduto->setCurrentIndex(-1);
        return true;
    }
    return false;
}

// ---- registry ---------------------------------------------------------------------------

void RegistraTelaCadastroEstoque() {
    const QString classe = QStringLiteral("TEstoqueCadastro");
    RegistraFormulario(classe, [] { return new TEstoqueCadastro; });
    // "Show": from the stock menu (no arguments), or filtered by another
    // screen ("CodigoFiltro=...", "Empresa=...", "Pagina=...").
    RegistraEntrada(classe, QStringLiteral("Show"), [](QWidget* f, const PedidoEntrada& p) {
        auto* t = qobject_cast<TEstoqueCadastro*>(f);
        if (!t) return;
        QString codigo, empresa, pagina;
        // `filtrado` records that the argument was given, so an empty code still goes through the
        // panel.
        bool filtrado = false, importacaoXml = false;
        for (const QString& a : p.argumentos) {
            // The numbers given to mid() are the lengths of the prefixes: "CodigoFiltro=" has 13
            // characters, "Empresa=" 8 and "Pagina=" 7. Arguments that match none of them are
            // ignored.
            if (a == u"ImportacaoXml=S") importacaoXml = true;
            else if (a.startsWith(QLatin1String("CodigoFiltro="))) codigo = a.mid(13), filtrado = true;
            else if (a.startsWith(QLatin1String("Empresa="))) empresa = a.mid(8);
            else if (a.startsWith(QLatin1String("Pagina="))) pagina = a.mid(7);
        }
        // The filter is applied before Abre, which then loads the filtered list and not the latest
        // hundred products.
        if (filtrado) t->FiltraPorProduto(codigo, empresa);
        for (int i = 0; i < t->Pagina->count() && !pagina.isEmpty(); ++i)
            if (t->Pagina->tabText(i) == pagina) t->Pagina->setCurrentIndex(i);
        // The list could not be opened, so the window is closed without ever being shown.
        if (!t->Abre()) {
            t->close();
            return;
        }
        // Runs after Abre, which would otherwise enable some of the buttons again, and before the
        // window is shown.
        if (importacaoXml) ExecutaSemAborto([t] { t->ModoImportacaoXml(); });
        // A modal window is shown in state 2. Otherwise the state asked for is used, with 2
        // standing in when it is zero.
        ExibeFormulario(t, p.modal, p.modal ? 2 : (p.estado ? p.estado : 2));
    });
    RegistraEntrada(classe, QStringLiteral("FiltroSigaClick"), [](QWidget* f, const PedidoEntrada&) {
        // Passes the hidden button as the sender, so the filter is applied and the panel closed
        // without printing. It has no effect while the panel is hidden.
        if (auto* t = qobject_cast<TEstoqueCadastro*>(f)) ExecutaSemAborto([t] { t->FiltroSigaClick(t->LbMetodoFiltro); });
    });
    RegistraEntrada(classe, QStringLiteral("ImEmpresaEstoqueClick"), [](QWidget* f, const PedidoEntrada&) {
        if (auto* t = qobject_cast<TEstoqueCadastro*>(f)) t->ImEmpresaEstoqueClick();
    });
}
