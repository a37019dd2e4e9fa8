// The configuration editor's construction: the top bar, the navigation tree,
// each page with the fields of the settings catalogue and the controls of
// its own, the field builder, and the registration of the editor.

#include "maintenance/telas/Global.h"
#include "maintenance/telas/GlobalApoio.h"

#include "common/PesquisaF3.h"
#include "common/telas/ConvencoesJanela.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "maintenance/CatalogoConfig.h"
#include "maintenance/ImpressaoConfig.h"
#include "maintenance/OpcoesConfig.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Rolagem.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace configuracao_global;

namespace {

// Draws a 14 by 14 icon: a filled square with a black outline and a transparent margin of one
// pixel on each side. A pixmap needs the application object, so this cannot be used for a static
// constant.
QIcon Quadrado(const QColor& cor) {
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setBrush(cor);
    g.setPen(Qt::black);
    g.drawRect(1, 1, 11, 11);
    return QIcon(p);
}

// The per-machine trees shown beside a network tree on the same page.
QStringList ArvoresLocaisDaPagina(const QString& pagina) {
    // Lower-casing lets the page name arrive in any case. A page that is not listed gets an empty
    // list, so montaPagina adds no local tree for it.
    const QString p = pagina.toLower();
    if (p == QLatin1String("pgfinanceiro")) return {QStringLiteral("TreeFinanceiroLocal")};
    if (p == QLatin1String("pgfrentedecaixa")) return {QStringLiteral("TreeCaixaLocal")};
    if (p == QLatin1String("pgmorneta")) return {QStringLiteral("TreeMornetaLocal"), QStringLiteral("TreeGm")};
    return {};
}

}  // namespace

// Builds the whole editor up front: the top bar, then one page for each navigation entry, and only
// after that the signals that react to page changes.
TConfiguracaoGlobal::TConfiguracaoGlobal(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("ConfiguracaoGlobal"));
    setWindowTitle(QStringLiteral("Configuração Global"));
    setModal(true);
    setWindowState(Qt::WindowMaximized);
    // The icons are picked by position: 0 is no icon, then grey, green, pink and red. A new icon
    // belongs at the end, or the existing positions shift.
    figuras_ = {QIcon(), Quadrado(QColor(0xd0, 0xd0, 0xd0)), Quadrado(QColor(0x20, 0xa0, 0x20)),
                Quadrado(QColor(0xff, 0xc0, 0xc0)), Quadrado(QColor(0xe0, 0x20, 0x20))};

    // Top bar.
    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("PnTopo"));
    // A plain child widget does not paint its palette's background by itself; without this the
    // navy set below would not show.
    barra->setAutoFillBackground(true);
    QPalette pb = barra->palette();
    pb.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    pb.setColor(QPalette::WindowText, Qt::white);
    barra->setPalette(pb);
    auto* hb = new QHBoxLayout(barra);
    hb->setContentsMargins(8, 4, 8, 4);
    Del = new QPushButton(QStringLiteral("Limpar"), barra);
    Del->setObjectName(QStringLiteral("Del"));
    Del->setToolTip(QStringLiteral("Click no Campo e Tecle DEL para apagar conteúdo de combobox"));
    GravarConfig = new QPushButton(QStringLiteral("Salvar configuração (Alt + S)"), barra);
    GravarConfig->setObjectName(QStringLiteral("GravarConfig"));
    LbLocalizar = new QLabel(QStringLiteral("Configuração Localizar"), barra);
    LbLocalizar->setObjectName(QStringLiteral("LbLocalizar"));
    EdLocalizar = new QLineEdit(barra);
    EdLocalizar->setObjectName(QStringLiteral("EdLocalizar"));
    EdLocalizar->setMaximumWidth(260);
    // Lets the dialog's eventFilter see the keys of the search field before the field does.
    EdLocalizar->installEventFilter(this);
    Saida = new QPushButton(QStringLiteral("Saída ( esc )"), barra);
    Saida->setObjectName(QStringLiteral("Saida"));
    auto* titulo = new QLabel(QStringLiteral("Configuração Global"), barra);
    QFont ft = titulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 3);
    titulo->setFont(ft);
    hb->addWidget(titulo);
    hb->addSpacing(20);
    hb->addWidget(Del);
    hb->addWidget(GravarConfig);
    hb->addStretch(1);
    hb->addWidget(LbLocalizar);
    hb->addWidget(EdLocalizar);
    hb->addSpacing(20);
    hb->addWidget(Saida);
    connect(GravarConfig, &QPushButton::clicked, this, &TConfiguracaoGlobal::GravarConfigClick);
    connect(Saida, &QPushButton::clicked, this, &TConfiguracaoGlobal::SaidaClick);
    connect(Del, &QPushButton::clicked, this, [this] {
        // Acts only on the logo page: the logo is dropped from the network row.
        if (PaginaAtiva().compare(QStringLiteral("PgLogomarca"), Qt::CaseInsensitive) != 0) return;
        // A failure is only reported; the page and the row are left as they are.
        if (!ApagaLogoEmpresa(registros_.ConfigGeral)) avisaNaoGravado(registros_.ConfigGeral);
    });
    auto* atalho = new QShortcut(QKeySequence(QStringLiteral("Alt+S")), this);
    connect(atalho, &QShortcut::activated, this, &TConfiguracaoGlobal::GravarConfigClick);

    // Navigation tree and pages.
    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setHeaderHidden(true);
    tree->setMaximumWidth(280);
    tree->setMinimumWidth(240);
    PgConfig = new QStackedWidget(this);
    PgConfig->setObjectName(QStringLiteral("PgConfig"));
    // The page name links the parts: it is stored in the tree item, set as the page's object name,
    // and used in lower case as the key in paginas_. Each page enters the stack in the order of
    // the tree's entries.
    for (const QString& entrada : EntradasNavegacaoConfig()) {
        auto* item = new QTreeWidgetItem(tree, {entrada});
        item->setData(0, Qt::UserRole, NomePaginaConfig(entrada));
        QWidget* p = montaPagina(entrada);
        PgConfig->addWidget(p);
        paginas_.insert(p->objectName().toLower(), p);
    }
    // Connected after the loop on purpose: the first page added to an empty stack becomes current
    // and emits a change, which would run the handlers while the remaining pages do not exist yet.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this] { treeChange(); });
    connect(PgConfig, &QStackedWidget::currentChanged, this, [this] { PgConfigChange(); });

    auto* corpo = new QHBoxLayout;
    corpo->addWidget(tree);
    // The tallest pages (the contracts, the workshop's) scroll instead of
    // stretching the window past a laptop's display.
    corpo->addWidget(EmRolagem(PgConfig, this), 1);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(barra);
    v->addLayout(corpo, 1);
    resize(1280, 720);
    InstalaConvencoesJanela(this);
}

// The bound controls are children of the dialog and are destroyed later, by the base class, so the
// rows are closed while those controls still exist.
TConfiguracaoGlobal::~TConfiguracaoGlobal() { registros_.FechaTodos(); }

// Only keeps the pointer, without taking ownership. Null is a normal value: the registered entry
// passes it.
void TConfiguracaoGlobal::MontaTela(QLabel* figura) { figura_ = figura; }

// The name matches in any case, since the keys are stored in lower case. An unknown name gives
// null.
QWidget* TConfiguracaoGlobal::Pagina(const QString& nome) const { return paginas_.value(nome.toLower()); }

QString TConfiguracaoGlobal::PaginaAtiva() const {
    QWidget* p = PgConfig->currentWidget();
    return p ? p->objectName() : QString();
}

// The key is "table.column" in lower case, built the same way in montaCampo: "ConfigGrl" and
// "NumeroCaixa" look up "configgrl.numerocaixa". It returns the control itself, not the row that
// may wrap it, or null when there is none.
QWidget* TConfiguracaoGlobal::CampoConfigurado(const QString& tabela, const QString& coluna) const {
    return campos_.value((tabela + u'.' + coluna).toLower());
}

// Creates an option tree and records it in arvores_. The key is the name as given, not lower-cased
// as it is for pages, so look-ups must use the same spelling.
QTreeWidget* TConfiguracaoGlobal::novaArvore(const QString& nome, QWidget* pai) {
    auto* a = new QTreeWidget(pai);
    a->setObjectName(nome);
    a->setHeaderHidden(true);
    a->setMinimumHeight(220);
    arvores_.insert(nome, a);
    connect(a, &QTreeWidget::itemDoubleClicked, this,
            [this, a](QTreeWidgetItem* item, int) { arvoreDuploClique(a, item); });
    return a;
}

// Builds one page from top to bottom: title, option trees, catalogue fields, then the controls
// that only this page has. The page is returned without a parent; adding it to the stack gives it
// one.
QWidget* TConfiguracaoGlobal::montaPagina(const QString& entrada) {
    const QString nome = NomePaginaConfig(entrada);
    auto* pagina = new QWidget;
    pagina->setObjectName(nome);
    auto* v = new QVBoxLayout(pagina);
    auto* cab = new QLabel(entrada, pagina);
    QFont f = cab->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    cab->setFont(f);
    v->addWidget(cab);

    // Option trees: the network tree and, beside it, this workstation's.
    QStringList arvores;
    // A page without a network tree gets null here and may still have local ones.
    if (const ArvoreConfig* a = ArvoreDaPagina(nome)) arvores << a->nome;
    arvores << ArvoresLocaisDaPagina(nome);
    if (nome.compare(QStringLiteral("PgVendedormovel"), Qt::CaseInsensitive) == 0) arvores << QStringLiteral("TreeVm");
    // One tree goes straight onto the page, two or more share a tab widget, none adds nothing.
    // PgMorneta has two local trees by itself, so it gets tabs in any case.
    if (arvores.size() == 1) {
        v->addWidget(novaArvore(arvores.first(), pagina), 2);
    } else if (arvores.size() > 1) {
        auto* abas = new QTabWidget(pagina);
        // "TreeGm" is tested before ArvoreLocal, so its tab keeps its own caption whatever that
        // function answers.
        for (const QString& a : arvores)
            abas->addTab(novaArvore(a, abas), a == QLatin1String("TreeGm") ? QStringLiteral("Morneta móvel")
                                              : ArvoreLocal(a)              ? QStringLiteral("Micro Local")
                                                                            : QStringLiteral("Rede"));
        v->addWidget(abas, 2);
    }

    // Fields of the catalogue.
    const QList<CampoConfig> campos = CamposDaPagina(nome);
    if (!campos.isEmpty()) {
        auto* area = new QScrollArea(pagina);
        // Makes the contents follow the width of the scroll area; otherwise they would keep their
        // own size and the fields would not grow.
        area->setWidgetResizable(true);
        auto* conteudo = new QWidget(area);
        // A page of a few settings keeps them at the top instead of spreading
        // its rows over the whole height.
        auto* coluna = new QVBoxLayout(conteudo);
        auto* form = new QFormLayout;
        coluna->addLayout(form);
        coluna->addStretch(1);
        form->setLabelAlignment(Qt::AlignRight);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        for (const CampoConfig& c : campos) {
            auto* rotulo = new QLabel(c.legenda, conteudo);
            // Code further down finds captions by this name, such as "Lbnumerocaixa" and
            // "Lbtitulograde1". The search is case-sensitive, so the column's spelling in the
            // catalogue matters.
            rotulo->setObjectName(QStringLiteral("Lb") + c.coluna);
            rotulo->setAutoFillBackground(true);
            rotulo->setWordWrap(true);
            rotulo->setContentsMargins(4, 1, 4, 1);
            // A wrapped caption gets the height of all its lines: the form
            // layout does not ask a label for its height at a given width.
            rotulo->setFixedWidth(260);
            rotulo->setMinimumHeight(rotulo->heightForWidth(260));
            QPalette pr = rotulo->palette();
            // Per-machine settings are captioned on teal, network ones on navy.
            pr.setColor(QPalette::Window, c.tabela == QLatin1String("configgrl") ? QColor(0x00, 0x80, 0x80) : QColor(0x00, 0x00, 0x80));
            pr.setColor(QPalette::WindowText, Qt::white);
            rotulo->setPalette(pr);
            // What is added may be the bare control or a row holding it and a button, depending on
            // the kind of field.
            form->addRow(rotulo, montaCampo(c, conteudo));
        }
        area->setWidget(conteudo);
        // The stretch of 3 against the trees' 2 gives the fields three fifths of the spare height
        // when a page has both.
        v->addWidget(area, 3);
    }

    // Pages with controls of their own.
    if (nome.compare(QStringLiteral("PgPais"), Qt::CaseInsensitive) == 0) {
        CbPais = new QComboBox(pagina);
        CbPais->setObjectName(QStringLiteral("CbPais"));
        CbPais->addItems({QStringLiteral("BRASIL"), QStringLiteral("ANGOLA"), QStringLiteral("JAPÃO")});
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("País"), CbPais);
        v->addLayout(form);
    } else if (nome.compare(QStringLiteral("PgVentro"), Qt::CaseInsensitive) == 0) {
        EdSenhaLogin = new QLineEdit(pagina);
        EdSenhaLogin->setObjectName(QStringLiteral("EdSenhaLogin"));
        EdSenhaLogin->setEchoMode(QLineEdit::Password);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Senha do Login atutomático"), EdSenhaLogin);
        v->addLayout(form);
    } else if (nome.compare(QStringLiteral("PgNotaFiscaleletronicaeConsumidor"), Qt::CaseInsensitive) == 0) {
        CbAtividade = new QComboBox(pagina);
        CbAtividade->setObjectName(QStringLiteral("CbAtividade"));
        ListaAtividades = new QListWidget(pagina);
        ListaAtividades->setObjectName(QStringLiteral("ListaAtividades"));
        auto* excluir = new QPushButton(QStringLiteral("Excluir Atividade"), pagina);
        excluir->setObjectName(QStringLiteral("BtExcluirAtividade"));
        // This signal comes only from a choice made by the user, so filling the box from code adds
        // nothing to the list.
        connect(CbAtividade, &QComboBox::activated, this, [this](int) {
            const QString a = CbAtividade->currentText();
            if (a.trimmed().isEmpty()) return;
            QStringList linhas;
            for (int i = 0; i < ListaAtividades->count(); ++i) linhas << ListaAtividades->item(i)->text();
            if (linhas.join(u'\n').contains(a)) {
                Mensagem(UsuarioLogado + QStringLiteral(", já existe esta atividade na lista"), QStringLiteral("Alerta"));
                return;
            }
            ListaAtividades->addItem(a);
        });
        // Deleting an item also takes it out of its list. With no current item the pointer is
        // null, and the delete does nothing.
        connect(excluir, &QPushButton::clicked, this, [this] { delete ListaAtividades->currentItem(); });
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Atividades com IPI na base do ICMS"), CbAtividade);
        form->addRow(QString(), ListaAtividades);
        form->addRow(QString(), excluir);
        v->addLayout(form, 1);
    }
    // The second group of page-specific builders. They run after the catalogue fields because some
    // of them look for captions created above, and they append to the same layout, so their order
    // here is the order on the page.
    const QString n = nome.toLower();
    if (n == QLatin1String("pglogomarca")) montaLogomarca(pagina, v);
    if (n == QLatin1String("pgoficina")) montaOficina(pagina, v);
    if (n == QLatin1String("pgmovimentacaodeestoque")) montaMovimentacao(pagina, v);
    if (n == QLatin1String("pgbotoesdeatalho")) montaAtalhos(pagina, v);
    if (n == QLatin1String("pgcontrato")) montaContratos(pagina, v);
    if (n == QLatin1String("pgclinica")) montaClinica(pagina, v);
    if (n == QLatin1String("pgtimbrado")) montaTimbrado(pagina, v);
    if (n == QLatin1String("pgmicrolocal")) {
        // Null when the catalogue has no such field on this page, hence the test. A label has no
        // click signal, so its clicks are caught through the event filter.
        LbNumeroMaquina = pagina->findChild<QLabel*>(QStringLiteral("Lbnumerocaixa"));
        if (LbNumeroMaquina) {
            LbNumeroMaquina->setCursor(Qt::PointingHandCursor);
            LbNumeroMaquina->setToolTip(QStringLiteral("Escolher o número da máquina"));
            LbNumeroMaquina->installEventFilter(this);
        }
    }
    if (n == QLatin1String("pggrade")) {
        for (const char* coluna : {"titulograde1", "titulograde2"})
            if (auto* rotulo = pagina->findChild<QLabel*>(QStringLiteral("Lb") + QLatin1String(coluna))) {
                rotulo->setCursor(Qt::PointingHandCursor);
                rotulo->setToolTip(QStringLiteral("Abrir o cadastro das descrições"));
                // The last character of the column name tells the two captions apart:
                // "titulograde2" stores 2. The event filter receives both labels, and this
                // property says which one was clicked.
                rotulo->setProperty("tituloGrade", QString::fromLatin1(coluna).right(1).toInt());
                rotulo->installEventFilter(this);
            }
    }
    if (n == QLatin1String("pgboletobancario")) {
        auto* grupo = new QGroupBox(QStringLiteral("Fatura + Boleto + Cheque"), pagina);
        auto* h = new QHBoxLayout(grupo);
        auto* cheque = new QPushButton(QStringLiteral("Configurar Impressão Cheque"), grupo);
        cheque->setObjectName(QStringLiteral("BtConfigurarCheque"));
        connect(cheque, &QPushButton::clicked, this, [this] { ConfigurarChequeClick(); });
        auto* carne = new QPushButton(QStringLiteral("Configurar Carnê"), grupo);
        carne->setObjectName(QStringLiteral("BtConfigurarCarne"));
        connect(carne, &QPushButton::clicked, this, [this] { ConfigurarCarneClick(); });
        h->addWidget(cheque);
        h->addWidget(carne);
        h->addStretch(1);
        v->addWidget(grupo);
    }
    if (n == QLatin1String("pgbalanca")) montaBalanca(pagina, v);
    if (n == QLatin1String("pgleitorserial")) montaLeitor(pagina, v);
    if (n == QLatin1String("pgimpressaoextra")) montaImpressaoExtra(pagina, v);
    if (n == QLatin1String("pgfrentedecaixa")) montaSom(pagina, v);
    if (n == QLatin1String("pgreplicacao")) montaReplicacao(pagina, v);
    if (n == QLatin1String("pgimportartxt")) montaImportacao(pagina, v);
    // A page with neither trees nor fields has nothing that takes up the spare height, so this
    // stretch keeps its controls at the top.
    if (campos.isEmpty() && arvores.isEmpty()) v->addStretch(1);
    return pagina;
}

// Creates the control for one catalogue entry, binds it to its column, registers it, and wraps it
// in a row when the kind of field or its hint calls for a button. What is registered is the
// control, never the wrapping row.
QWidget* TConfiguracaoGlobal::montaCampo(const CampoConfig& c, QWidget* pai) {
    // May be null; the control is then built all the same but stays unbound, which is why each
    // binding below is guarded.
    Consulta* q = registros_.PorTabela(c.tabela);
    QWidget* w = nullptr;
    switch (c.tipo) {
    case TipoCampoConfig::Memo: {
        auto* m = new MemoDados(pai);
        m->setMaximumHeight(90);
        if (q) m->liga(q, c.coluna);
        w = m;
        break;
    }
    case TipoCampoConfig::Lista:
    case TipoCampoConfig::ListaTabela:
    case TipoCampoConfig::Impressora: {
        auto* cb = new ComboDados(pai);
        // Only a fixed list receives its items here. The other two kinds are just marked with the
        // properties below and filled elsewhere.
        if (c.tipo == TipoCampoConfig::Lista) cb->setItens(c.escolhas);
        // The printers are read again at each opening: a printer installed
        // since shows up, one that is gone leaves its stored name untouched.
        cb->setProperty("impressoras", c.tipo == TipoCampoConfig::Impressora);
        // Joins the choices with dots, so "clientes" and "nome" become "clientes.nome"; for the
        // other kinds the property is empty.
        cb->setProperty("listaTabela", c.tipo == TipoCampoConfig::ListaTabela ? c.escolhas.join(u'.') : QString());
        if (q) cb->liga(q, c.coluna);
        w = cb;
        break;
    }
    // Every kind without a case of its own ends here as a one-line edit, including Figura and
    // Pasta, which get their button further down.
    default: {
        auto* e = new EditDados(pai);
        if (c.tipo == TipoCampoConfig::Senha) e->setEchoMode(QLineEdit::Password);
        if (c.tipo == TipoCampoConfig::Leitura) e->setReadOnly(true);
        if (c.tipo == TipoCampoConfig::Combo) e->setProperty("combo", c.escolhas.join(u'.'));
        if (q) e->liga(q, c.coluna);
        w = e;
        break;
    }
    }
    w->setObjectName(QStringLiteral("Db") + c.coluna);
    // The object name holds only the column, which can repeat between tables; these two properties
    // give the full origin of the control to code that receives just the widget.
    w->setProperty("tabela", c.tabela);
    w->setProperty("coluna", c.coluna);
    w->setProperty("dica", c.dica);
    w->setToolTip(c.dica);
    w->installEventFilter(this);
    // A setting shown on several pages is found by the page that lists it first.
    const QString chave = (c.tabela + u'.' + c.coluna).toLower();
    if (!campos_.contains(chave)) campos_.insert(chave, w);
    // Unlike campos_, this list holds every control, so a setting shown on two pages appears here
    // twice.
    todosCampos_.append(w);
    // The image field gets a button that shows the picture. The button takes no focus, so a click
    // leaves the cursor in the field being edited.
    if (c.tipo == TipoCampoConfig::Figura) {
        auto* linha = new QWidget(pai);
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(w, 1);
        ImBalcao = new QToolButton(linha);
        ImBalcao->setObjectName(QStringLiteral("ImBalcao"));
        ImBalcao->setText(QStringLiteral("Ver"));
        ImBalcao->setToolTip(QStringLiteral("Visualizar a imagem"));
        ImBalcao->setIconSize(QSize(37, 44));
        ImBalcao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        ImBalcao->setFocusPolicy(Qt::NoFocus);
        h->addWidget(ImBalcao);
        connect(ImBalcao, &QToolButton::clicked, this, &TConfiguracaoGlobal::ImBalcaoClick);
        return linha;
    }
    if (c.tipo == TipoCampoConfig::Pasta) {
        auto* linha = new QWidget(pai);
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(w, 1);
        auto* botao = new QPushButton(QStringLiteral("Escolher pasta"), linha);
        botao->setObjectName(QStringLiteral("BtPasta") + c.coluna);
        h->addWidget(botao);
        // The entry is captured by copy: it belongs to a list local to montaPagina, which is gone
        // by the time the button is clicked.
        connect(botao, &QPushButton::clicked, this, [this, c] {
            // The button's action ends here; a folder not saved was shown.
            static_cast<void>(escolhePasta(c.tabela, c.coluna));
        });
        return linha;
    }
    // The image and folder kinds have returned already, so on them a hint serves only as a tooltip
    // and adds no look-up button.
    if (c.dica.isEmpty()) return w;

    // Fields that name a row of another table get their look-up icon.
    auto* linha = new QWidget(pai);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(w, 1);
    auto* icone = new QToolButton(linha);
    icone->setObjectName(QStringLiteral("Captura") + c.coluna);
    icone->setText(QStringLiteral("…"));
    icone->setFocusPolicy(Qt::NoFocus);
    h->addWidget(icone);
    connect(icone, &QToolButton::clicked, this, [this, c, q] {
        // The hint is parsed at the click. If it does not describe a look-up, or the row is not
        // open or has no record, the click does nothing.
        const auto dica = LeDicaPesquisa(c.dica);
        if (!dica || !q || !q->ativo() || q->vazio()) return;
        // The look-up is handed the field itself to fill, so the row has to be in edit before the
        // call.
        if (!EmEdicao(*q)) q->edita();
        PesquisaF3(dica->tabela, QStringLiteral("rede"), dica->coluna, QString(), QString(), c.legenda.trimmed(), 100, 0,
                   0, 400, q->campo(c.coluna), QString(), dica->condicao);
    });
    return linha;
}

// Returns false only when the contracts folder could not be saved. Having no row to change and
// cancelling the dialog both count as success.
bool TConfiguracaoGlobal::escolhePasta(const QString& tabela, const QString& coluna) {
    Consulta* q = registros_.PorTabela(tabela);
    if (!q || !q->ativo() || q->vazio()) return true;
    // Only this table uses the wording for contracts and is saved at once; for the others the row
    // stays in edit until the configuration is saved.
    const bool contratos = tabela.compare(QLatin1String("configparvim"), Qt::CaseInsensitive) == 0;
    const QString titulo = contratos ? QStringLiteral("Informe a pasta onde serão armazenadas os contratos")
                                     : QStringLiteral("Informe a pasta onde serão armazenadas as fotos");
    const QString filtro = contratos ? QStringLiteral("Pdf (*.*)") : QStringLiteral("Fotos (*.*)");
    QString inicio = q->campo(coluna).comoTexto().trimmed();
    // The dialog starts in the stored folder if it still exists, otherwise in the program's own.
    if (inicio.isEmpty() || !QFileInfo(inicio).isDir()) inicio = CaminhoPrograma(QString());
    // The dialog opens over this window, which stays as it is: a modal window
    // minimized under its own dialog leaves its maximized size behind as a
    // normal one taller than the display, and takes the dialog down with it
    // where a window manager minimizes a window's dialogs too.
    const QString arquivo = EscolheArquivo(titulo, filtro, inicio);
    // An empty name means the dialog was cancelled; returning here keeps the row out of edit and
    // the stored folder as it was.
    if (arquivo.isEmpty()) return true;
    if (!EmEdicao(*q)) q->edita();
    // The user picks a file, but only its folder is kept: choosing "/dados/fotos/a.jpg" stores
    // "/dados/fotos". A folder is therefore chosen through some file inside it.
    q->campo(coluna).define(QFileInfo(arquivo).absolutePath());
    // The law office's folder is read by the other workstations at once.
    if (contratos && !q->grava()) {
        Mensagem(UsuarioLogado + QStringLiteral(", a pasta dos contratos não foi gravada: ") +
                     (q->conexao() ? q->conexao()->erro().mensagem : QString()) + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    return true;
}

// When the member escolheArquivo, which differs from this method only in its first letter, is set,
// it replaces the system dialog. It must return an empty string for a cancelled choice, as the
// dialog does. Note that the dialog takes the starting folder before the filter.
QString TConfiguracaoGlobal::EscolheArquivo(const QString& titulo, const QString& filtro, const QString& inicio) {
    if (escolheArquivo) return escolheArquivo(titulo, filtro, inicio);
    return QFileDialog::getOpenFileName(this, titulo, inicio, filtro);
}

void TConfiguracaoGlobal::avisaNaoGravado(const Consulta& linha) {
    // The row stays in edit: the save button writes it again.
    Mensagem(UsuarioLogado + QStringLiteral(", a alteração não foi gravada: ") + linha.erro().mensagem +
                 QStringLiteral(" !!!"),
             QStringLiteral("Atenção"));
}

// Makes a widget a target for pasted images. The table and column travel as properties, so one
// event filter can serve every such widget.
void TConfiguracaoGlobal::aceitaColagem(QWidget* imagem, const QString& tabela, const QString& coluna) {
    imagem->setProperty("colaTabela", tabela);
    imagem->setProperty("colaColuna", coluna);
    // Key presses go only to the widget with the focus, and a label does not accept it by default;
    // without this Ctrl + V would never arrive.
    imagem->setFocusPolicy(Qt::StrongFocus);
    imagem->setToolTip(QStringLiteral("Copie a imagem e cole aqui com Ctrl + V"));
    imagem->installEventFilter(this);
}

// Sets up three things for the rest of the program: the hook that opens the print layout designer,
// the factory of this dialog, and its "MontaTela" entry.
void RegistraTelasConfiguracao() {
    // The designer of a print layout is the report engine's: its first data
    // set is fed by the layout's query.
    AbreDesignerGancho = [](const QString& nomeFormulario, const QString& sintaxeSql) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Comes before the first use of DbFrp(), and the call with "0" after the designer pairs
        // with it. If there is no data set the query is skipped and the designer still opens.
        AtivaDbFrp(QStringLiteral("1"));
        if (Consulta* q = DbFrp() ? DbFrp()->Zq(1) : nullptr) AbreSql(*q, FormProceda->ZelvarRede, sintaxeSql, false);
        // Each override cursor set needs one restore; it is done before the designer opens, so the
        // user does not work under the wait cursor.
        QApplication::restoreOverrideCursor();
        ImprimeFastReport(nomeFormulario, QStringLiteral("DESIGNREPORT"), QString(), QString(), nullptr, QString(),
                          QString(), 1);
        AtivaDbFrp(QStringLiteral("0"));
    };
    const QString classe = QStringLiteral("TConfiguracaoGlobal");
    RegistraFormulario(classe, [] {
        auto* f = new TConfiguracaoGlobal;
        // The dialog is created without a parent and frees itself on closing, so no caller should
        // keep its pointer after that.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("MontaTela"), [](QWidget* w, const PedidoEntrada&) {
        auto* f = qobject_cast<TConfiguracaoGlobal*>(w);
        if (!f) return;
        // Opened through the registry there is no picture label to hand over, so figura_ is set to
        // null before the dialog is shown.
        f->MontaTela(nullptr);
        ExibeFormulario(f, true, 2);
    });
}
