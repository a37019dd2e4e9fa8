#include "maintenance/telas/Global.h"
#include "common/telas/RotinasTela.h"

#include "common/PesquisaF3.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/ArvoreOpcoes.h"
#include "common/telas/Avisos.h"
#include "common/telas/ConvencoesJanela.h"
#include "common/telas/QxFoto.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Figuras.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "maintenance/CatalogoConfig.h"
#include "maintenance/DispositivosConfig.h"
#include "maintenance/ImpressaoConfig.h"
#include "maintenance/ReplicacaoConfig.h"
#include "maintenance/OpcoesConfig.h"
#include "platform/db/Citacao.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/EditorRico.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Rolagem.h"
#include "printing/Contratos.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/ListaImpressoras.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Catalogos.h"
#include "schema/MaquinaTabelas.h"
#include "platform/sys/Caminhos.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSerialPort>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr long long CorEntrada = 0x0080FFFF;
constexpr long long CorJanela = 0x00FFFFFF;
constexpr long long CorLeitura = 0x00C0C0C0;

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
    const QString p = pagina.toLower();
    if (p == QLatin1String("pgfinanceiro")) return {QStringLiteral("TreeFinanceiroLocal")};
    if (p == QLatin1String("pgfrentedecaixa")) return {QStringLiteral("TreeCaixaLocal")};
    if (p == QLatin1String("pgmorneta")) return {QStringLiteral("TreeMornetaLocal"), QStringLiteral("TreeGm")};
    return {};
}

bool ArvoreLocal(const QString& nome) {
    for (const ArvoreConfig& a : ArvoresConfig())
        if (a.nome == nome) return a.local;
    return false;
}

// Lists filled from a table: distinct values, never a blank entry.
QStringList ValoresLista(const QString& tabela, const QString& coluna) {
    if (!IdentificadorSqlValido(tabela) || !IdentificadorSqlValido(coluna)) return {};
    return ValoresSql(QStringLiteral("select distinct ") + coluna + QStringLiteral(" from ") + tabela +
                      QStringLiteral(" where ") + coluna + QStringLiteral("<>") + Aspas(QString()) +
                      QStringLiteral(" and ") + coluna + QStringLiteral(" is not null order by ") + coluna);
}

}  // namespace

TConfiguracaoGlobal::TConfiguracaoGlobal(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("ConfiguracaoGlobal"));
    setWindowTitle(QStringLiteral("Configuração Global"));
    setModal(true);
    setWindowState(Qt::WindowMaximized);
    figuras_ = {QIcon(), Quadrado(QColor(0xd0, 0xd0, 0xd0)), Quadrado(QColor(0x20, 0xa0, 0x20)),
                Quadrado(QColor(0xff, 0xc0, 0xc0)), Quadrado(QColor(0xe0, 0x20, 0x20))};

    // Top bar.
    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("PnTopo"));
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
    for (const QString& entrada : EntradasNavegacaoConfig()) {
        auto* item = new QTreeWidgetItem(tree, {entrada});
        item->setData(0, Qt::UserRole, NomePaginaConfig(entrada));
        QWidget* p = montaPagina(entrada);
        PgConfig->addWidget(p);
        paginas_.insert(p->objectName().toLower(), p);
    }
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

TConfiguracaoGlobal::~TConfiguracaoGlobal() { registros_.FechaTodos(); }

void TConfiguracaoGlobal::MontaTela(QLabel* figura) { figura_ = figura; }

QWidget* TConfiguracaoGlobal::Pagina(const QString& nome) const { return paginas_.value(nome.toLower()); }

QString TConfiguracaoGlobal::PaginaAtiva() const {
    QWidget* p = PgConfig->currentWidget();
    return p ? p->objectName() : QString();
}

QWidget* TConfiguracaoGlobal::CampoConfigurado(const QString& tabela, const QString& coluna) const {
    return campos_.value((tabela + u'.' + coluna).toLower());
}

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
    if (const ArvoreConfig* a = ArvoreDaPagina(nome)) arvores << a->nome;
    arvores << ArvoresLocaisDaPagina(nome);
    if (nome.compare(QStringLiteral("PgVendedormovel"), Qt::CaseInsensitive) == 0) arvores << QStringLiteral("TreeVm");
    if (arvores.size() == 1) {
        v->addWidget(novaArvore(arvores.first(), pagina), 2);
    } else if (arvores.size() > 1) {
        auto* abas = new QTabWidget(pagina);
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
            form->addRow(rotulo, montaCampo(c, conteudo));
        }
        area->setWidget(conteudo);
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
        connect(excluir, &QPushButton::clicked, this, [this] { delete ListaAtividades->currentItem(); });
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Atividades com IPI na base do ICMS"), CbAtividade);
        form->addRow(QString(), ListaAtividades);
        form->addRow(QString(), excluir);
        v->addLayout(form, 1);
    }
    const QString n = nome.toLower();
    if (n == QLatin1String("pglogomarca")) montaLogomarca(pagina, v);
    if (n == QLatin1String("pgoficina")) montaOficina(pagina, v);
    if (n == QLatin1String("pgmovimentacaodeestoque")) montaMovimentacao(pagina, v);
    if (n == QLatin1String("pgbotoesdeatalho")) montaAtalhos(pagina, v);
    if (n == QLatin1String("pgcontrato")) montaContratos(pagina, v);
    if (n == QLatin1String("pgclinica")) montaClinica(pagina, v);
    if (n == QLatin1String("pgtimbrado")) montaTimbrado(pagina, v);
    if (n == QLatin1String("pgmicrolocal")) {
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
    if (campos.isEmpty() && arvores.isEmpty()) v->addStretch(1);
    return pagina;
}

QWidget* TConfiguracaoGlobal::montaCampo(const CampoConfig& c, QWidget* pai) {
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
        if (c.tipo == TipoCampoConfig::Lista) cb->setItens(c.escolhas);
        // The printers are read again at each opening: a printer installed
        // since shows up, one that is gone leaves its stored name untouched.
        cb->setProperty("impressoras", c.tipo == TipoCampoConfig::Impressora);
        cb->setProperty("listaTabela", c.tipo == TipoCampoConfig::ListaTabela ? c.escolhas.join(u'.') : QString());
        if (q) cb->liga(q, c.coluna);
        w = cb;
        break;
    }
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
    w->setProperty("tabela", c.tabela);
    w->setProperty("coluna", c.coluna);
    w->setProperty("dica", c.dica);
    w->setToolTip(c.dica);
    w->installEventFilter(this);
    // A setting shown on several pages is found by the page that lists it first.
    const QString chave = (c.tabela + u'.' + c.coluna).toLower();
    if (!campos_.contains(chave)) campos_.insert(chave, w);
    todosCampos_.append(w);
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
        connect(botao, &QPushButton::clicked, this, [this, c] {
            // The button's action ends here; a folder not saved was shown.
            static_cast<void>(escolhePasta(c.tabela, c.coluna));
        });
        return linha;
    }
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
        const auto dica = LeDicaPesquisa(c.dica);
        if (!dica || !q || !q->ativo() || q->vazio()) return;
        if (!EmEdicao(*q)) q->edita();
        PesquisaF3(dica->tabela, QStringLiteral("rede"), dica->coluna, QString(), QString(), c.legenda.trimmed(), 100, 0,
                   0, 400, q->campo(c.coluna), QString(), dica->condicao);
    });
    return linha;
}

bool TConfiguracaoGlobal::escolhePasta(const QString& tabela, const QString& coluna) {
    Consulta* q = registros_.PorTabela(tabela);
    if (!q || !q->ativo() || q->vazio()) return true;
    const bool contratos = tabela.compare(QLatin1String("configparvim"), Qt::CaseInsensitive) == 0;
    const QString titulo = contratos ? QStringLiteral("Informe a pasta onde serão armazenadas os contratos")
                                     : QStringLiteral("Informe a pasta onde serão armazenadas as fotos");
    const QString filtro = contratos ? QStringLiteral("Pdf (*.*)") : QStringLiteral("Fotos (*.*)");
    QString inicio = q->campo(coluna).comoTexto().trimmed();
    if (inicio.isEmpty() || !QFileInfo(inicio).isDir()) inicio = CaminhoPrograma(QString());
    // The dialog opens over this window, which stays as it is: a modal window
    // minimized under its own dialog leaves its maximized size behind as a
    // normal one taller than the display, and takes the dialog down with it
    // where a window manager minimizes a window's dialogs too.
    const QString arquivo = EscolheArquivo(titulo, filtro, inicio);
    if (arquivo.isEmpty()) return true;
    if (!EmEdicao(*q)) q->edita();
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

QString TConfiguracaoGlobal::EscolheArquivo(const QString& titulo, const QString& filtro, const QString& inicio) {
    if (escolheArquivo) return escolheArquivo(titulo, filtro, inicio);
    return QFileDialog::getOpenFileName(this, titulo, inicio, filtro);
}

void TConfiguracaoGlobal::montaLogomarca(QWidget* pagina, QVBoxLayout* v) {
    auto* abas = new QTabWidget(pagina);
    auto* listagens = new QWidget(abas);
    auto* vl = new QVBoxLayout(listagens);
    ImLogo = new ImagemDados(listagens);
    ImLogo->setObjectName(QStringLiteral("ImLogo"));
    ImLogo->setMinimumSize(140, 60);
    ImLogo->setFrameShape(QFrame::Box);
    ImLogo->liga(&registros_.ConfigGeral, QStringLiteral("logomarca"));
    BtLogo = new QPushButton(QStringLiteral("Localizar imagem"), listagens);
    BtLogo->setObjectName(QStringLiteral("BtLogo"));
    vl->addWidget(new QLabel(QStringLiteral("Logomarca das listagens e da tela principal (ideal 140 x 60 pixels)"), listagens));
    vl->addWidget(ImLogo, 1);
    vl->addWidget(BtLogo, 0, Qt::AlignLeft);
    abas->addTab(listagens, QStringLiteral("Logo Listagens"));
    auto* especial = new QLabel(abas);
    especial->setObjectName(QStringLiteral("ImLogoEspecial"));
    especial->setAlignment(Qt::AlignCenter);
    abas->addTab(especial, QStringLiteral("Logo Especial"));
    v->addWidget(abas, 1);
    connect(BtLogo, &QPushButton::clicked, this, &TConfiguracaoGlobal::BtLogoClick);
}

void TConfiguracaoGlobal::BtLogoClick() {
    Consulta& g = registros_.ConfigGeral;
    if (!g.ativo() || g.vazio()) return;
    TFrmQxFoto foto(this);
    // Cancelled, or refused and told by the picker.
    static_cast<void>(foto.SalvarFotoBanco(this, windowState(), &g, QStringLiteral("logomarca"), nullptr, 300, 300,
                                           QString(), false));
}

void TConfiguracaoGlobal::montaOficina(QWidget* pagina, QVBoxLayout* v) {
    auto* abas = new QTabWidget(pagina);
    abas->setObjectName(QStringLiteral("PgOficina1"));
    auto* tipos = new QWidget(abas);
    auto* vt = new QVBoxLayout(tipos);
    for (const TipoOficina& t : TiposOficina()) {
        auto* r = new QRadioButton(t.legenda, tipos);
        r->setObjectName(QStringLiteral("Rb") + t.valor);
        vt->addWidget(r);
        RbOficina.append(r);
        connect(r, &QRadioButton::clicked, this, [this] { CkCarroClick(); });
    }
    vt->addStretch(1);
    abas->addTab(tipos, QStringLiteral("Tipo de Oficina"));
    CkImp = new QListWidget(abas);
    CkImp->setObjectName(QStringLiteral("CkImp"));
    for (const QString& i : ImpressoesOficina()) {
        ItemMarcavel(CkImp, i);
    }
    abas->addTab(CkImp, QStringLiteral("Tipo de Impressão"));
    auto* logo = new QWidget(abas);
    auto* vlg = new QVBoxLayout(logo);
    auto* imagem = new ImagemDados(logo);
    imagem->setObjectName(QStringLiteral("ImLogoOficina"));
    imagem->setMinimumSize(372, 33);
    imagem->setFrameShape(QFrame::Box);
    imagem->liga(&registros_.ConfigOficina, QStringLiteral("logomarcaoficina"));
    aceitaColagem(imagem, QStringLiteral("configoficina"), QStringLiteral("logomarcaoficina"));
    vlg->addWidget(new QLabel(QStringLiteral("Logomarca da Ordem de Serviço Frente e Verso (ideal 743 x 65 pixels)"), logo));
    vlg->addWidget(imagem, 1);
    abas->addTab(logo, QStringLiteral("Logomarca Ordem de Serviço Frente e Verso"));
    v->addWidget(abas, 2);
    connect(CkImp, &QListWidget::itemChanged, this, [this] { CkImpClickCheck(); });
}

void TConfiguracaoGlobal::mostraOficina() {
    const Consulta& o = registros_.ConfigOficina;
    if (!o.ativo() || o.vazio()) return;
    const QString tipo = o.campo(u"tipooficina").comoTexto().trimmed();
    for (QRadioButton* r : std::as_const(RbOficina)) r->setChecked(r->objectName().mid(2) == tipo);
    const QString gravado = o.campo(u"tipoimpressaooficina").comoTexto();
    const QSignalBlocker bloqueio(CkImp);
    for (int i = 0; i < CkImp->count(); ++i)
        CkImp->item(i)->setCheckState(ImpressaoOficinaMarcada(gravado, CkImp->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

void TConfiguracaoGlobal::CkCarroClick() {
    for (QRadioButton* r : std::as_const(RbOficina)) {
        if (!r->isChecked()) continue;
        if (!GravaTipoOficina(registros_.ConfigOficina, r->objectName().mid(2)))
            avisaNaoGravado(registros_.ConfigOficina);
        return;
    }
}

void TConfiguracaoGlobal::CkImpClickCheck() {
    if (!GravaImpressoesOficina(registros_.ConfigOficina, TextosMarcados(CkImp)))
        avisaNaoGravado(registros_.ConfigOficina);
}

void TConfiguracaoGlobal::avisaNaoGravado(const Consulta& linha) {
    // The row stays in edit: the save button writes it again.
    Mensagem(UsuarioLogado + QStringLiteral(", a alteração não foi gravada: ") + linha.erro().mensagem +
                 QStringLiteral(" !!!"),
             QStringLiteral("Atenção"));
}

void TConfiguracaoGlobal::aceitaColagem(QWidget* imagem, const QString& tabela, const QString& coluna) {
    imagem->setProperty("colaTabela", tabela);
    imagem->setProperty("colaColuna", coluna);
    imagem->setFocusPolicy(Qt::StrongFocus);
    imagem->setToolTip(QStringLiteral("Copie a imagem e cole aqui com Ctrl + V"));
    imagem->installEventFilter(this);
}

void TConfiguracaoGlobal::montaContratos(QWidget* pagina, QVBoxLayout* v) {
    PgContrato1 = new QTabWidget(pagina);
    PgContrato1->setObjectName(QStringLiteral("PgContrato1"));
    const QString entrada = QStringLiteral("Contrato");
    const QString tavimax = QStringLiteral("configtavimax");
    for (int k = 1; k <= 4; ++k) {
        auto* aba = new QWidget(PgContrato1);
        auto* va = new QVBoxLayout(aba);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Nome do contrato"),
                     montaCampo(CampoConfig{entrada, tavimax, QStringLiteral("contrato%1nome").arg(k)}, aba));
        if (k == 1) {
            CampoConfig cabecalho{entrada, tavimax, QStringLiteral("contrato1tipocabecalho"), TipoCampoConfig::Lista};
            cabecalho.escolhas = {QStringLiteral("1"), QStringLiteral("2")};
            form->addRow(QStringLiteral("Tipo de cabeçalho"), montaCampo(cabecalho, aba));
        }
        auto* linha = new QHBoxLayout;
        auto* cliente = new QLineEdit(aba);
        cliente->setObjectName(QStringLiteral("EdClienteContrato%1").arg(k));
        cliente->installEventFilter(this);
        EdClienteContrato.append(cliente);
        linha->addWidget(cliente, 1);
        auto* fonte = new QPushButton(QStringLiteral("Fonte"), aba);
        fonte->setObjectName(QStringLiteral("BtFonteContrato%1").arg(k));
        fonte->setToolTip(QStringLiteral("Fonte do texto selecionado"));
        connect(fonte, &QPushButton::clicked, this, &TConfiguracaoGlobal::FonteContrato1Click);
        auto* preview = new QPushButton(QStringLiteral("Preview"), aba);
        preview->setObjectName(QStringLiteral("BtPreviewContrato%1").arg(k));
        preview->setToolTip(QStringLiteral("Teste de impressão do contrato"));
        connect(preview, &QPushButton::clicked, this, [this, k] { PreviewContratoClick(k); });
        linha->addWidget(fonte);
        linha->addWidget(preview);
        form->addRow(QStringLiteral("Cliente para teste de impressão"), linha);
        va->addLayout(form);

        auto* corpo = new QHBoxLayout;
        auto* modelo = new EditorRicoDados(aba);
        modelo->setObjectName(QStringLiteral("DbModeloContrato%1").arg(k));
        modelo->liga(&registros_.ConfigTavimax, QStringLiteral("modelocontrato%1").arg(k));
        ModeloContrato.append(modelo);
        corpo->addWidget(modelo, 1);
        auto* lateral = new QVBoxLayout;
        auto* logo = new ImagemDados(aba);
        logo->setObjectName(QStringLiteral("ImLogoContrato%1").arg(k));
        logo->setFixedSize(160, 80);
        logo->setFrameShape(QFrame::Box);
        logo->liga(&registros_.ConfigTavimax, QStringLiteral("logocontrato%1").arg(k));
        aceitaColagem(logo, tavimax, QStringLiteral("logocontrato%1").arg(k));
        lateral->addWidget(new QLabel(QStringLiteral("Logomarca"), aba));
        lateral->addWidget(logo);
        lateral->addStretch(1);
        corpo->addLayout(lateral);
        va->addLayout(corpo, 1);
        PgContrato1->addTab(aba, QStringLiteral("Contrato %1").arg(k));
    }
    v->addWidget(PgContrato1, 10);
}

void TConfiguracaoGlobal::legendaContratos() {
    const Consulta& t = registros_.ConfigTavimax;
    if (!PgContrato1 || !t.ativo() || t.vazio()) return;
    for (int k = 1; k <= 3; ++k) {
        const QString nome = t.campo(QStringLiteral("contrato%1nome").arg(k)).comoTexto().trimmed();
        if (!nome.isEmpty()) PgContrato1->setTabText(k - 1, QStringLiteral("Contrato ") + nome);
    }
}

void TConfiguracaoGlobal::FonteContrato1Click() {
    EditorRicoDados* modelo = ModeloContrato.value(PgContrato1->currentIndex());
    if (!modelo) return;
    QFont fonte = modelo->texto()->currentFont();
    bool escolhida = false;
    if (escolheFonte) {
        escolhida = escolheFonte(fonte);
    } else {
        fonte = QFontDialog::getFont(&escolhida, fonte, this, QStringLiteral("Fonte"));
    }
    if (!escolhida) return;
    QTextCharFormat formato;
    formato.setFont(fonte, QTextCharFormat::FontPropertiesSpecifiedOnly);
    modelo->texto()->mergeCurrentCharFormat(formato);
}

void TConfiguracaoGlobal::PreviewContratoClick(int k) {
    QLineEdit* cliente = EdClienteContrato.value(k - 1);
    EditorRicoDados* modelo = ModeloContrato.value(k - 1);
    if (!cliente || !modelo) return;
    const QString numero = QString::number(k);
    if (cliente->text().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", defina o nome do cliente pra fazer o teste de impressão do contrato modelo ") +
                     numero + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"));
        cliente->setFocus();
        return;
    }
    if (modelo->documento()->toPlainText().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", defina primeiro as cláusulas do contrato modelo ") + numero +
                     QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"));
        modelo->texto()->setFocus();
        return;
    }
    const QString fantasia = cliente->text().trimmed();
    const QString empresa = FormProceda->EmpresaPadrao;
    AtivaDbFrp(QStringLiteral("1"));
    // Model 4 prints the customer's latest sale with its items and instalments.
    Contratos::AbreDados(k, fantasia, empresa, k == 4 ? Contratos::UltimoDocumento(fantasia) : QString(), empresa);
    QString cabecalho, cgc;
    if (Consulta* q = DbFrp() ? DbFrp()->Zq(1) : nullptr; q && q->ativo() && !q->vazio())
        cabecalho = q->campo(u"contrato1tipocabecalho").comoTexto();
    if (Consulta* q = DbFrp() ? DbFrp()->Zq(2) : nullptr; q && q->ativo() && !q->vazio()) cgc = q->campo(u"cgc").comoTexto();
    const QString arquivo = Contratos::Modelo(k, cabecalho);
    const QString data = FormProceda->CidadePadrao + QStringLiteral(", ") +
                         DataExtenso(DataHoje.isValid() ? DataHoje : QDate::currentDate());
    const QString documento = Contratos::TipoDocumento(cgc);
    if (executaContrato)
        executaContrato(arquivo, FormProceda->NomeEmpresa, data, documento);
    else
        ImprimeFastReport(arquivo, FormProceda->NomeEmpresa, data, documento, cliente, QString(), QString(), 1);
    AtivaDbFrp(QStringLiteral("0"));
}

void TConfiguracaoGlobal::montaAtalhos(QWidget* pagina, QVBoxLayout* v) {
    cliqueBotao1_ = new QTimer(this);
    cliqueBotao1_->setSingleShot(true);
    connect(cliqueBotao1_, &QTimer::timeout, this, [this] { EscolheIcone(1); });
    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Figura"), pagina), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Descrição"), pagina), 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Programa a executar"), pagina), 0, 2);
    const QString entrada = QStringLiteral("Botões de Atalho");
    for (int k = 1; k <= 5; ++k) {
        auto* figura = new QLabel(pagina);
        figura->setObjectName(QStringLiteral("ImBotao%1").arg(k));
        figura->setFixedSize(56, 56);
        figura->setFrameShape(QFrame::Box);
        figura->setAlignment(Qt::AlignCenter);
        figura->setCursor(Qt::PointingHandCursor);
        figura->setToolTip(k == 1 ? QStringLiteral("Clique para escolher a figura, duplo clique para limpar")
                                  : QStringLiteral("Clique para escolher a figura"));
        figura->installEventFilter(this);
        ImBotao.append(figura);
        grade->addWidget(figura, k, 0);
        const CampoConfig dica{entrada, QStringLiteral("configgrl"), QStringLiteral("hintbotao%1").arg(k)};
        const CampoConfig programa{entrada, QStringLiteral("configgrl"), QStringLiteral("execbotao%1").arg(k)};
        grade->addWidget(montaCampo(dica, pagina), k, 1);
        QWidget* exec = montaCampo(programa, pagina);
        if (k == 1) exec->setToolTip(QStringLiteral("Duplo clique para escolher o programa"));
        grade->addWidget(exec, k, 2);
    }
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(2, 2);
    v->addLayout(grade);
    v->addStretch(1);
}

void TConfiguracaoGlobal::mostraAtalhos() {
    for (int k = 1; k <= ImBotao.size(); ++k) {
        const QImage f(ArquivoFiguraBotao(k));
        ImBotao.at(k - 1)->setPixmap(f.isNull() ? QPixmap() : QPixmap::fromImage(f.scaled(52, 52, Qt::KeepAspectRatio)));
    }
}

void TConfiguracaoGlobal::EscolheIcone(int botao) {
    if (botao < 1 || botao > ImBotao.size()) return;
    const QString arquivo = EscolheArquivo(QStringLiteral("Figura do botão"),
                                           QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmap (*.Bmp *.bmp)"),
                                           CaminhoPrograma(QStringLiteral("\\bmp")));
    if (arquivo.isEmpty()) return;
    const QImage f = GravaFiguraBotao(botao, arquivo);
    if (!f.isNull()) ImBotao.at(botao - 1)->setPixmap(QPixmap::fromImage(f.scaled(52, 52, Qt::KeepAspectRatio)));
}

void TConfiguracaoGlobal::LimparBotar() {
    if (ImBotao.isEmpty()) return;
    ImBotao.first()->clear();
    ApagaFiguraBotao(1);
}

void TConfiguracaoGlobal::EscolheExecutavel() {
    Consulta& m = registros_.ConfigMaq;
    if (!m.ativo() || m.vazio()) return;
    // Programs here carry no extension: every file is offered.
    const QString arquivo = EscolheArquivo(QStringLiteral("Informe a pasta onde sstá o Programa"),
                                           QStringLiteral("Executáveis (*)"), CaminhoPrograma(QString()));
    if (arquivo.isEmpty()) return;
    if (!EmEdicao(m)) m.edita();
    m.campo(u"execbotao1").define(arquivo);
}

void TConfiguracaoGlobal::montaClinica(QWidget* pagina, QVBoxLayout* v) {
    ImLogoDental = new QLabel(pagina);
    ImLogoDental->setObjectName(QStringLiteral("ImLogoDental"));
    ImLogoDental->setMinimumSize(150, 150);
    ImLogoDental->setMaximumSize(300, 300);
    ImLogoDental->setFrameShape(QFrame::Box);
    ImLogoDental->setAlignment(Qt::AlignCenter);
    ImLogoDental->setCursor(Qt::PointingHandCursor);
    ImLogoDental->setToolTip(QStringLiteral("Clique para escolher a logomarca da clínica (até 300 x 300 pixels)"));
    ImLogoDental->installEventFilter(this);
    v->addWidget(new QLabel(QStringLiteral("Logomarca da clínica"), pagina));
    v->addWidget(ImLogoDental, 1, Qt::AlignLeft);
}

void TConfiguracaoGlobal::mostraLogoDental() {
    const QImage logo(CaminhoPrograma(QStringLiteral("\\imagem\\logodental.bmp")));
    if (logo.isNull())
        ImLogoDental->clear();
    else
        ImLogoDental->setPixmap(QPixmap::fromImage(logo.scaled(ImLogoDental->maximumSize().boundedTo(logo.size()),
                                                               Qt::KeepAspectRatio)));
}

void TConfiguracaoGlobal::ImagemClick() {
    const QString arquivo = CaminhoPrograma(QStringLiteral("\\imagem\\logodental.bmp"));
    CriaPasta(QFileInfo(arquivo).path());
    TFrmQxFoto foto(this);
    // A file: cancelled, or not written and the logo shows the one that stands.
    static_cast<void>(foto.SalvarFotoBanco(this, windowState(), nullptr, QString(), nullptr, 300, 300, arquivo, false));
    mostraLogoDental();
}

void TConfiguracaoGlobal::mostraBalcao() {
    if (!ImBalcao) return;
    auto* campo = qobject_cast<QLineEdit*>(CampoConfigurado(QStringLiteral("configgrl"), QStringLiteral("mornetaimagembalcao")));
    const QString caminho = campo ? campo->text().trimmed() : QString();
    const QImage f(caminho.isEmpty() ? QString() : JuntaCaminho(caminho));
    ImBalcao->setIcon(f.isNull() ? QIcon() : QIcon(QPixmap::fromImage(f)));
}

void TConfiguracaoGlobal::ImBalcaoClick() {
    QWidget* campo = CampoConfigurado(QStringLiteral("configgrl"), QStringLiteral("mornetaimagembalcao"));
    auto* e = qobject_cast<QLineEdit*>(campo);
    if (!e) return;
    const QString caminho = e->text().trimmed();
    if (caminho.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", caminho da imagem vazio !!!"), QStringLiteral("Atenção"));
        e->setFocus();
        return;
    }
    const QString arquivo = JuntaCaminho(caminho);
    if (!ArquivoExiste(arquivo)) {
        Mensagem(UsuarioLogado + QStringLiteral(", [") + caminho + QStringLiteral("] caminho da imagem não encontrada !!!"),
                 QStringLiteral("Atenção"));
        e->setFocus();
        return;
    }
    mostraBalcao();
    VisualizaImagem(arquivo);
}

void TConfiguracaoGlobal::VisualizaImagem(const QString& arquivo) {
    if (visualizaImagem) return visualizaImagem(arquivo);
    // The picture at its own size in a window the user can size.
    QDialog janela(this);
    janela.setObjectName(QStringLiteral("QxView"));
    janela.setWindowTitle(QStringLiteral("Visualizador de Imagens"));
    auto* area = new QScrollArea(&janela);
    auto* figura = new QLabel(area);
    figura->setObjectName(QStringLiteral("ImView"));
    figura->setPixmap(QPixmap(arquivo));
    area->setWidget(figura);
    auto* l = new QVBoxLayout(&janela);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(area);
    janela.resize(figura->sizeHint().boundedTo(QSize(1000, 700)) + QSize(4, 4));
    janela.exec();
}

void TConfiguracaoGlobal::LbNumeroMaquinaClick() {
    if (EscolheMaquinaGancho) EscolheMaquinaGancho();
    registros_.ReabreLinhaMaquina();
}

void TConfiguracaoGlobal::montaTimbrado(QWidget* pagina, QVBoxLayout* v) {
    const struct {
        ImagemDados** alvo;
        const char16_t* nome;
        const char16_t* coluna;
        const char16_t* legenda;
    } defs[] = {
        {&ImTimbradoTopo, u"ImTimbradoTopo", u"sindicatologotop", u"Timbrado do topo (718 x 97 pixels)"},
        {&ImTimbradoRodape, u"ImTimbradoRodape", u"sindicatologobot", u"Timbrado do rodapé (718 x 97 pixels)"},
    };
    for (const auto& d : defs) {
        auto* imagem = new ImagemDados(pagina);
        imagem->setObjectName(QString::fromUtf16(d.nome));
        // At its printed size when the page is wide enough, scaled down otherwise.
        imagem->setMinimumSize(240, 97);
        imagem->setMaximumSize(718, 97);
        imagem->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        imagem->setFrameShape(QFrame::Box);
        imagem->liga(&registros_.ConfigVentro, QString::fromUtf16(d.coluna));
        aceitaColagem(imagem, QStringLiteral("configventro"), QString::fromUtf16(d.coluna));
        *d.alvo = imagem;
        v->addWidget(new QLabel(QString::fromUtf16(d.legenda), pagina));
        v->addWidget(imagem);
    }
    v->addStretch(1);
}

namespace {
QListWidget* ListaMarcacao(const QString& nome, QWidget* pai) {
    auto* l = new QListWidget(pai);
    l->setObjectName(nome);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}
}  // namespace

void TConfiguracaoGlobal::montaMovimentacao(QWidget* pagina, QVBoxLayout* v) {
    auto* grupo = new QGroupBox(QStringLiteral("Impressão e Conversão"), pagina);
    grupo->setObjectName(QStringLiteral("GbImpressaoConversao"));
    auto* vg = new QVBoxLayout(grupo);
    DbImpressaoPadraoMovimento = new ComboDados(grupo);
    DbImpressaoPadraoMovimento->setObjectName(QStringLiteral("Dbimpressaopadraomovimento"));
    DbImpressaoPadraoMovimento->liga(&registros_.ConfigGeral, QStringLiteral("impressaopadraomovimento"));
    auto* padrao = new QFormLayout;
    padrao->addRow(QStringLiteral("Impressão padrão na movimentação"), DbImpressaoPadraoMovimento);
    vg->addLayout(padrao);
    TipoMovimentacao = ListaMarcacao(QStringLiteral("TipoMovimentacao"), grupo);
    TipoMovimentacao->addItems(TiposMovimentacaoImpressao());
    TipoImpressao = ListaMarcacao(QStringLiteral("TipoImpressao"), grupo);
    TipoConversao = ListaMarcacao(QStringLiteral("TipoConversao"), grupo);
    auto* colunas = new QHBoxLayout;
    const std::pair<QString, QListWidget*> listas[] = {
        {QStringLiteral("Tipo de Movimentação"), TipoMovimentacao},
        {QStringLiteral("Impressões permitidas"), TipoImpressao},
        {QStringLiteral("Conversões permitidas"), TipoConversao},
    };
    for (const auto& [titulo, lista] : listas) {
        auto* coluna = new QVBoxLayout;
        coluna->addWidget(new QLabel(titulo, grupo));
        coluna->addWidget(lista, 1);
        colunas->addLayout(coluna, lista == TipoMovimentacao ? 2 : 3);
    }
    vg->addLayout(colunas, 1);
    // The three extra-field names need little room; the lists take the rest.
    if (auto* area = pagina->findChild<QScrollArea*>()) v->setStretchFactor(area, 1);
    v->addWidget(grupo, 5);
    connect(TipoMovimentacao, &QListWidget::currentRowChanged, this, [this] { TipoMovimentacaoClick(); });
    connect(TipoImpressao, &QListWidget::itemChanged, this, [this] { TipoImpressaoClickCheck(); });
    connect(TipoConversao, &QListWidget::itemChanged, this, [this] { TipoConversaoClickCheck(); });
}

void TConfiguracaoGlobal::mostraMovimentacao() {
    const Consulta& g = registros_.ConfigGeral;
    if (!g.ativo() || g.vazio()) return;
    const QStringList ativos = ValoresSql(QStringLiteral("select tituloformulario from impressaotipo where modulo=") +
                                          Aspas(QStringLiteral("estoque")) + QStringLiteral(" and ativo=") +
                                          Aspas(QStringLiteral("S")));
    DbImpressaoPadraoMovimento->setItens(ImpressoesPadraoMovimento(ativos, FormProceda->TotalImpressao));
    FormProceda->GravaImpressao = LinhasMarcacoes(g.campo(u"tipoimpressao").comoTexto());
    FormProceda->GravaConversao = LinhasMarcacoes(g.campo(u"tipoconversao").comoTexto());
    if (TipoMovimentacao->currentRow() == 0)
        TipoMovimentacaoClick();
    else
        TipoMovimentacao->setCurrentRow(0);
}

void TConfiguracaoGlobal::TipoMovimentacaoClick() {
    const Consulta& g = registros_.ConfigGeral;
    QListWidgetItem* atual = TipoMovimentacao->currentItem();
    if (!atual || !g.ativo() || g.vazio()) return;
    const QString tipo = atual->text();
    const struct {
        QListWidget* lista;
        const QStringList& catalogo;
        const QStringList& copia;
        const char16_t* coluna;
    } listas[] = {
        {TipoImpressao, FormProceda->TotalImpressao, FormProceda->GravaImpressao, u"tipoimpressao"},
        {TipoConversao, FormProceda->TotalConversao, FormProceda->GravaConversao, u"tipoconversao"},
    };
    for (const auto& l : listas) {
        const QString gravado = g.campo(QString::fromUtf16(l.coluna)).comoTexto();
        const QSignalBlocker bloqueio(l.lista);
        l.lista->clear();
        for (const QString& item : ItensDoTipo(l.catalogo, tipo)) ItemMarcavel(l.lista, item, ItemMarcado(gravado, l.copia, tipo, item));
    }
}

void TConfiguracaoGlobal::gravaMarcacoes(QListWidget* lista, const QString& coluna, QStringList& copia,
                                         const QStringList& catalogo) {
    QListWidgetItem* atual = TipoMovimentacao->currentItem();
    if (!atual) return;
    if (!GravaMarcacoes(registros_.ConfigGeral, coluna, copia, catalogo, atual->text(), TextosMarcados(lista)))
        avisaNaoGravado(registros_.ConfigGeral);
}

void TConfiguracaoGlobal::TipoImpressaoClickCheck() {
    gravaMarcacoes(TipoImpressao, QStringLiteral("tipoimpressao"), FormProceda->GravaImpressao, FormProceda->TotalImpressao);
}

void TConfiguracaoGlobal::TipoConversaoClickCheck() {
    gravaMarcacoes(TipoConversao, QStringLiteral("tipoconversao"), FormProceda->GravaConversao, FormProceda->TotalConversao);
}

namespace {
ComboDados* ListaSerial(QWidget* pai, const QString& nome, Consulta* q, const QString& coluna) {
    auto* c = new ComboDados(pai);
    c->setObjectName(nome);
    c->liga(q, coluna);
    return c;
}
}  // namespace

void TConfiguracaoGlobal::montaBalanca(QWidget* pagina, QVBoxLayout* v) {
    Consulta* m = &registros_.ConfigMaq;
    auto* modelo = ListaSerial(pagina, QStringLiteral("CbBalanca"), m, QStringLiteral("balanca"));
    modelo->setItens(ModelosBalanca());
    CbBalanca = modelo;
    CbBaud = ListaSerial(pagina, QStringLiteral("CbBaud"), m, QStringLiteral("balancabaudrate"));
    CbDados = ListaSerial(pagina, QStringLiteral("CbDados"), m, QStringLiteral("balancadatabits"));
    CbParada = ListaSerial(pagina, QStringLiteral("CbParada"), m, QStringLiteral("balancastopbits"));
    CbParidade = ListaSerial(pagina, QStringLiteral("CbParidade"), m, QStringLiteral("balancaparity"));
    auto* porta = new EditDados(pagina);
    porta->setObjectName(QStringLiteral("DbPortaBalanca"));
    porta->liga(m, QStringLiteral("portabalanca"));
    CxCfBtRestauraBalanca = new QPushButton(QStringLiteral("&Restaurar Padrão"), pagina);
    CxCfBtRestauraBalanca->setObjectName(QStringLiteral("CxCfBtRestauraBalanca"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Modelo da Balança"), CbBalanca);
    form->addRow(QStringLiteral("Porta serial (número)"), porta);
    form->addRow(QStringLiteral("Velocidade"), CbBaud);
    form->addRow(QStringLiteral("Bits de dados"), CbDados);
    LbParada = new QLabel(QStringLiteral("Bits de parada"), pagina);
    form->addRow(LbParada, CbParada);
    form->addRow(QStringLiteral("Paridade"), CbParidade);
    form->addRow(QString(), CxCfBtRestauraBalanca);
    v->addLayout(form);
    connect(CbBalanca, &QComboBox::currentIndexChanged, this, [this] { CbBalancaChange(); });
    connect(CxCfBtRestauraBalanca, &QPushButton::clicked, this, &TConfiguracaoGlobal::CxCfBtRestauraBalancaClick);
}

void TConfiguracaoGlobal::CbBalancaChange() {
    const ListasSerialBalanca l = ListasBalanca(CbBalanca->currentText());
    CbBaud->setItens(l.baud);
    CbDados->setItens(l.dados);
    CbParada->setItens(l.parada);
    CbParidade->setItens(l.paridade);
    CbParada->setVisible(l.paradaVisivel);
    LbParada->setVisible(l.paradaVisivel);
}

void TConfiguracaoGlobal::CxCfBtRestauraBalancaClick() {
    RestauraPadraoBalanca(registros_.ConfigMaq, CbBalanca->currentText());
}

void TConfiguracaoGlobal::montaLeitor(QWidget* pagina, QVBoxLayout* v) {
    Consulta* m = &registros_.ConfigMaq;
    auto* modelo = ListaSerial(pagina, QStringLiteral("CbLeitor"), m, QStringLiteral("leitorserial"));
    modelo->setItens({QString(), QStringLiteral("Symbol LS7708")});
    auto* porta = ListaSerial(pagina, QStringLiteral("CbLeitorPorta"), m, QStringLiteral("leitorporta"));
    porta->setItens({QStringLiteral("com1"), QStringLiteral("com2"), QStringLiteral("com3"), QStringLiteral("com4"),
                     QStringLiteral("com5")});
    auto* baud = ListaSerial(pagina, QStringLiteral("CbLeitorBaud"), m, QStringLiteral("leitorbaudrate"));
    baud->setItens({QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                    QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("56000"),
                    QStringLiteral("57600")});
    auto* dados = ListaSerial(pagina, QStringLiteral("CbLeitorDados"), m, QStringLiteral("leitordatabits"));
    dados->setItens({QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
    auto* parada = ListaSerial(pagina, QStringLiteral("CbLeitorParada"), m, QStringLiteral("leitorstopbits"));
    parada->setItens({QStringLiteral("1"), QStringLiteral("1,5"), QStringLiteral("2")});
    auto* paridade = ListaSerial(pagina, QStringLiteral("CbLeitorParidade"), m, QStringLiteral("leitorparity"));
    paridade->setItens({QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"), QStringLiteral("Mark"),
                        QStringLiteral("Space")});
    CxCfBtTestarLeitor = new QPushButton(QStringLiteral("Testar Leitor"), pagina);
    CxCfBtTestarLeitor->setObjectName(QStringLiteral("CxCfBtTestarLeitor"));
    EdResultadoLeitor = new QLineEdit(pagina);
    EdResultadoLeitor->setObjectName(QStringLiteral("EdResultadoLeitor"));
    EdResultadoLeitor->setReadOnly(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Leitor serial"), modelo);
    form->addRow(QStringLiteral("Porta"), porta);
    form->addRow(QStringLiteral("Velocidade"), baud);
    form->addRow(QStringLiteral("Bits de dados"), dados);
    form->addRow(QStringLiteral("Bits de parada"), parada);
    form->addRow(QStringLiteral("Paridade"), paridade);
    form->addRow(CxCfBtTestarLeitor, EdResultadoLeitor);
    v->addLayout(form);
    ComPort1 = new TesteLeitorSerial(this);
    connect(ComPort1, &TesteLeitorSerial::recebido, EdResultadoLeitor, &QLineEdit::setText);
    connect(CxCfBtTestarLeitor, &QPushButton::clicked, this, &TConfiguracaoGlobal::CxCfBtTestarLeitorClick);
}

void TConfiguracaoGlobal::CxCfBtTestarLeitorClick() {
    Consulta& m = registros_.ConfigMaq;
    if (!m.ativo() || m.vazio()) return;
    if (!EmEdicao(m)) m.edita();
    // What was typed is read by the test from the row: not written, not tested.
    if (!registros_.GravaLinhaMaquina()) return;
    const auto t = [&m](const char16_t* c) { return m.campo(QStringView(c)).comoTexto(); };
    EdResultadoLeitor->clear();
    if (!ComPort1->abre(t(u"leitorporta"), t(u"leitorbaudrate"), t(u"leitordatabits"), t(u"leitorstopbits"),
                        t(u"leitorparity")))
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível abrir a porta [") + t(u"leitorporta") +
                     QStringLiteral("] !!! ") + ComPort1->porta()->errorString(),
                 QStringLiteral("Atenção"));
}

void TConfiguracaoGlobal::montaSom(QWidget* pagina, QVBoxLayout* v) {
    auto* form = new QFormLayout;
    for (int k = 0; k < 2; ++k) {
        const QString prefixo = k == 0 ? QStringLiteral("beepprodutopesavel") : QStringLiteral("beepprodutonaopesavel");
        auto* freq = new EditDados(pagina);
        freq->setObjectName(QStringLiteral("Db") + prefixo + QStringLiteral("frequencia"));
        freq->liga(&registros_.ConfigMaq, prefixo + QStringLiteral("frequencia"));
        auto* dur = new EditDados(pagina);
        dur->setObjectName(QStringLiteral("Db") + prefixo + QStringLiteral("duracao"));
        dur->liga(&registros_.ConfigMaq, prefixo + QStringLiteral("duracao"));
        auto* testa = new QPushButton(QStringLiteral("Testar som"), pagina);
        testa->setObjectName(k == 0 ? QStringLiteral("BeepPesavel") : QStringLiteral("BeepNaoPesavel"));
        connect(testa, &QPushButton::clicked, this, [this, prefixo] {
            // The typed value is taken before the tone.
            tree->setFocus();
            const Consulta& m = registros_.ConfigMaq;
            if (!m.ativo() || m.vazio()) return;
            TocaBeep(int(m.campo(prefixo + QStringLiteral("frequencia")).comoInteiro()),
                     int(m.campo(prefixo + QStringLiteral("duracao")).comoInteiro()));
        });
        auto* linha = new QHBoxLayout;
        linha->addWidget(new QLabel(QStringLiteral("Frequência (300 a 8000 Hz)"), pagina));
        linha->addWidget(freq);
        linha->addWidget(new QLabel(QStringLiteral("Duração (ms)"), pagina));
        linha->addWidget(dur);
        linha->addWidget(testa);
        form->addRow(k == 0 ? QStringLiteral("Som produto pesável") : QStringLiteral("Som produto não pesável"), linha);
    }
    v->addLayout(form);
}

void TConfiguracaoGlobal::montaImpressaoExtra(QWidget* pagina, QVBoxLayout* v) {
    DbgImpressao = new GradeDados(pagina);
    DbgImpressao->setObjectName(QStringLiteral("DbgImpressao"));
    DbgImpressao->setConsulta(&registros_.ImpressaoTipo);
    DbgImpressao->setColunas({QStringLiteral("modulo"), QStringLiteral("tituloformulario"), QStringLiteral("nomeformulario"),
                              QStringLiteral("sintaxesql"), QStringLiteral("ativo")});
    DbgImpressao->setTitulo(QStringLiteral("modulo"), QStringLiteral("Módulo"));
    DbgImpressao->setTitulo(QStringLiteral("tituloformulario"), QStringLiteral("Título"));
    DbgImpressao->setTitulo(QStringLiteral("nomeformulario"), QStringLiteral("Nome"));
    DbgImpressao->setTitulo(QStringLiteral("sintaxesql"), QStringLiteral("Sintaxe Sql"));
    DbgImpressao->setTitulo(QStringLiteral("ativo"), QStringLiteral("Ativo [S/N]"));
    v->addWidget(DbgImpressao, 1);
    auto* botoes = new QHBoxLayout;
    const struct {
        const char16_t* nome;
        const char16_t* texto;
        const char16_t* dica;
        void (TConfiguracaoGlobal::*acao)();
    } defs[] = {
        {u"BtImpExtraIncluir", u"Incluir", u"Incluir impressão", &TConfiguracaoGlobal::BtImpExtraIncluirClick},
        {u"BtImpExtraSalvar", u"Salvar", u"Gravar impressão", &TConfiguracaoGlobal::BtImpExtraSalvarClick},
        {u"BtImpExtraExcluir", u"Excluir", u"Excluir impressão", &TConfiguracaoGlobal::BtImpExtraExcluirClick},
        {u"BtImpExtraDesign", u"Alterar design", u"Alterar design do formulário", &TConfiguracaoGlobal::BtImpExtraDesignClick},
    };
    for (const auto& d : defs) {
        auto* b = new QPushButton(QString::fromUtf16(d.texto), pagina);
        b->setObjectName(QString::fromUtf16(d.nome));
        b->setToolTip(QString::fromUtf16(d.dica));
        connect(b, &QPushButton::clicked, this, d.acao);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    v->addLayout(botoes);
}

namespace {
// The target table of the text import and its column of the map.
QString TabelaImportacao(const QString& alvo) {
    if (alvo == QLatin1String("Fornecedor")) return QStringLiteral("fornec");
    if (alvo == QLatin1String("Estoque")) return QStringLiteral("estoque");
    return QStringLiteral("cliente");
}
}  // namespace

void TConfiguracaoGlobal::montaImportacao(QWidget* pagina, QVBoxLayout* v) {
    LxArquivo = new QListWidget(pagina);
    LxArquivo->setObjectName(QStringLiteral("LxArquivo"));
    LxArquivo->addItems({QStringLiteral("Cliente"), QStringLiteral("Fornecedor"), QStringLiteral("Estoque")});
    LxArquivo->setMaximumHeight(70);
    CkCampo = new QListWidget(pagina);
    CkCampo->setObjectName(QStringLiteral("CkCampo"));
    CkCampo->setFont(QFont(QStringLiteral("Monospace")));
    EdDescartar = new QLineEdit(pagina);
    EdDescartar->setObjectName(QStringLiteral("EdDescartar"));
    EdPosicao = new QLineEdit(pagina);
    EdPosicao->setObjectName(QStringLiteral("EdPosicao"));
    EdComprimento = new QLineEdit(pagina);
    EdComprimento->setObjectName(QStringLiteral("EdComprimento"));
    auto* gravar = new QPushButton(QStringLiteral("Salvar"), pagina);
    gravar->setObjectName(QStringLiteral("GravarImportacao"));
    gravar->setToolTip(QStringLiteral("Gravar daos da Importação"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Arquivo"), LxArquivo);
    form->addRow(QStringLiteral("Não importar linhas começadas por :colocar entre virgulas"), EdDescartar);
    form->addRow(QStringLiteral("Campos"), CkCampo);
    form->addRow(QStringLiteral("Posição do campo no arquivo TXT"), EdPosicao);
    form->addRow(QStringLiteral("Comprimento do  campo no arquivo TXT"), EdComprimento);
    form->addRow(QString(), gravar);
    v->addLayout(form, 1);
    connect(LxArquivo, &QListWidget::itemClicked, this, [this] { LxArquivoClick(); });
    connect(CkCampo, &QListWidget::currentRowChanged, this, [this] { CkCampoClickCheck(); });
    connect(gravar, &QPushButton::clicked, this, &TConfiguracaoGlobal::GravarImportacaoClick);
}

void TConfiguracaoGlobal::LxArquivoClick() {
    EdDescartar->clear();
    CkCampo->clear();
    const QString alvo = LxArquivo->currentItem() ? LxArquivo->currentItem()->text() : QStringLiteral("Cliente");
    const Consulta& m = registros_.MigraTxt;
    const QString mapa = m.ativo() && !m.vazio() ? m.campo(alvo.toLower()).comoTexto() : QString();
    Consulta colunas(&FormProceda->ZelvarRede);
    AbreSql(colunas, FormProceda->ZelvarRede, QStringLiteral("select * from ") + TabelaImportacao(alvo) + QStringLiteral(" limit 0,1"));
    for (const ItemMapaTxt& i : ItensMapaTxt(colunas.ativo() ? colunas.nomesCampos() : QStringList(), mapa)) {
        ItemMarcavel(CkCampo, i.texto, i.marcado);
    }
    EdDescartar->setText(DescarteMapaTxt(mapa));
    if (CkCampo->count() > 0) CkCampo->setCurrentRow(0);
    CkCampo->setFocus();
}

void TConfiguracaoGlobal::CkCampoClickCheck() {
    QListWidgetItem* item = CkCampo->currentItem();
    if (!item) return;
    const QString t = item->text();
    const qsizetype c = t.indexOf(u'[');
    EdPosicao->setText(t.mid(c + 5, 3));
    EdComprimento->setText(t.mid(c + 13, 3));
    EdPosicao->setFocus();
}

void TConfiguracaoGlobal::GravarImportacaoClick() {
    const QString recusa = RecusaMapaTxt(EdPosicao->text(), EdComprimento->text());
    if (!recusa.isEmpty()) {
        Mensagem(recusa, QStringLiteral("Atenção"));
        (TextoParaInteiro(EdPosicao->text()) > 0 ? EdComprimento : EdPosicao)->setFocus();
        return;
    }
    if (QListWidgetItem* item = CkCampo->currentItem()) {
        const QString t = item->text();
        const QString coluna = t.mid(1, t.indexOf(u')') - 1).trimmed().toLower();
        item->setText(LinhaMapaTxt(coluna, int(TextoParaInteiro(EdPosicao->text())), int(TextoParaInteiro(EdComprimento->text()))));
    }
    QList<ItemMapaTxt> itens;
    for (int i = 0; i < CkCampo->count(); ++i)
        itens.append({CkCampo->item(i)->text(), CkCampo->item(i)->checkState() == Qt::Checked});
    Consulta& m = registros_.MigraTxt;
    if (!m.ativo()) return;
    if (m.vazio())
        m.anexa();
    else if (!EmEdicao(m))
        m.edita();
    const QString alvo = LxArquivo->currentItem() ? LxArquivo->currentItem()->text() : QStringLiteral("Cliente");
    m.campo(alvo.toLower()).define(TextoMapaTxt(EdDescartar->text(), itens));
    m.grava();
}

void TConfiguracaoGlobal::montaReplicacao(QWidget* pagina, QVBoxLayout* v) {
    DbgSincronia = new GradeDados(pagina);
    DbgSincronia->setObjectName(QStringLiteral("DbgSincronia"));
    DbgSincronia->setConsulta(&registros_.IpSincronia);
    DbgSincronia->setColunas({QStringLiteral("ipservidor"), QStringLiteral("login"), QStringLiteral("ipdatabase")});
    DbgSincronia->setTitulo(QStringLiteral("ipservidor"), QStringLiteral("Ip"));
    DbgSincronia->setTitulo(QStringLiteral("login"), QStringLiteral("Login"));
    DbgSincronia->setTitulo(QStringLiteral("ipdatabase"), QStringLiteral("DataBase"));
    // The peer's password is typed in a masked edit, never shown in the grid.
    auto* senha = new EditDados(pagina);
    senha->setObjectName(QStringLiteral("DbSenhaSincronia"));
    senha->setEchoMode(QLineEdit::Password);
    senha->liga(&registros_.IpSincronia, QStringLiteral("senha"));
    auto* ajuda = new QLabel(
        QStringLiteral("Preencha somente quando este micro trabalha com a própria base e replica para um servidor local ou "
                       "remoto: Ip, usuário e senha do servidor (usuário root com senha em branco quando o servidor não tem "
                       "senha). Ao salvar o sistema tenta acessar o servidor e recusa quando não consegue; o servidor deve ter "
                       "a base Zelvar completa."),
        pagina);
    ajuda->setWordWrap(true);
    v->addWidget(ajuda);
    v->addWidget(DbgSincronia, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Senha"), senha);
    v->addLayout(form);
    auto* botoes = new QHBoxLayout;
    const struct {
        const char16_t* nome;
        const char16_t* texto;
        void (TConfiguracaoGlobal::*acao)();
    } defs[] = {
        {u"BtSincroniaIncluir", u"Incluir", &TConfiguracaoGlobal::BtSincroniaIncluirClick},
        {u"BtSincroniaSalvar", u"Salvar", &TConfiguracaoGlobal::BtSincroniaSalvarClick},
        {u"BtSincroniaExcluir", u"Excluir", &TConfiguracaoGlobal::BtSincroniaExcluirClick},
    };
    for (const auto& d : defs) {
        auto* b = new QPushButton(QString::fromUtf16(d.texto), pagina);
        b->setObjectName(QString::fromUtf16(d.nome));
        connect(b, &QPushButton::clicked, this, d.acao);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    v->addLayout(botoes);
}

void TConfiguracaoGlobal::BtSincroniaIncluirClick() {
    if (!registros_.IpSincronia.ativo()) return;
    registros_.IpSincronia.anexa();
    DbgSincronia->setFocus();
}

void TConfiguracaoGlobal::BtSincroniaSalvarClick() {
    Consulta& q = registros_.IpSincronia;
    if (!q.ativo() || q.vazio()) return;
    if (!EmEdicao(q)) q.edita();
    try {
        q.grava();
    } catch (const AbortoSilencioso&) {
    }
    DbgSincronia->setFocus();
}

void TConfiguracaoGlobal::BtSincroniaExcluirClick() {
    Consulta& q = registros_.IpSincronia;
    if (!q.ativo() || q.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", Não existe nada para excluir, arquivo vazio !!!"), QStringLiteral("Atenção"));
        return;
    }
    if (Mensagem(UsuarioLogado + QStringLiteral(", Deseja excluir replicação para IP [") +
                     q.campo(u"ipservidor").comoTexto() + QStringLiteral("] ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) == QLatin1String("SIM"))
        ApagaRegistro(q);
    DbgSincronia->setFocus();
}

void TConfiguracaoGlobal::BtImpExtraIncluirClick() {
    Consulta& q = registros_.ImpressaoTipo;
    if (!q.ativo()) return;
    q.anexa();
    DbgImpressao->setFocus();
}

void TConfiguracaoGlobal::BtImpExtraSalvarClick() {
    static_cast<void>(registros_.GravaImpressaoTipo());  // refused or failed: told
    DbgImpressao->setFocus();
}

void TConfiguracaoGlobal::BtImpExtraExcluirClick() {
    Consulta& q = registros_.ImpressaoTipo;
    if (!q.ativo() || q.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", Não existe nada para excluir, arquivo vazio !!!"), QStringLiteral("Atenção"));
        return;
    }
    if (Mensagem(UsuarioLogado + QStringLiteral(", Deseja excluir impressão [") + q.campo(u"tituloformulario").comoTexto() +
                     QStringLiteral("] ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) == QLatin1String("SIM"))
        ApagaRegistro(q);
    DbgImpressao->setFocus();
}

void TConfiguracaoGlobal::BtImpExtraDesignClick() {
    static_cast<void>(AlterarDesign(registros_.ImpressaoTipo));  // refused or failed: told
    DbgImpressao->setFocus();
}

void TConfiguracaoGlobal::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (!mostrado_) {
        mostrado_ = true;
        FormShow();
    }
}

void TConfiguracaoGlobal::FormShow() {
    CarregaPerfilPais();
    if (CbPais) CbPais->setCurrentText(FormProceda->GlobalPais);
    registros_.AbrirArquivos();
    // Fixed choice lists of the pages, read once per opening.
    const QStringList impressoras = QStringList{QStringLiteral("    ")} + ImpressorasDisponiveis();
    for (QWidget* w : std::as_const(todosCampos_)) {
        auto* cb = qobject_cast<ComboDados*>(w);
        if (!cb) continue;
        if (cb->property("impressoras").toBool()) cb->setItens(impressoras);
        const QString origem = w->property("listaTabela").toString();
        if (origem.isEmpty()) continue;
        cb->setItens(ValoresLista(origem.section(u'.', 0, 0), origem.section(u'.', 1, 1)));
    }
    if (EdSenhaLogin) EdSenhaLogin->setText(registros_.senhaLogin);
    if (CbBalanca) CbBalancaChange();
    mostraAtalhos();
    // The editor starts on the network's general page.
    EscolheEntrada(QStringLiteral("Geral Rede"));
    tree->setFocus();
}

void TConfiguracaoGlobal::EscolheEntrada(const QString& entrada) {
    const QString nome = NomePaginaConfig(entrada);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString().compare(nome, Qt::CaseInsensitive) == 0) {
            tree->setCurrentItem(item);
            return;
        }
    }
    // A page name given directly.
    if (QWidget* p = Pagina(entrada)) PgConfig->setCurrentWidget(p);
}

void TConfiguracaoGlobal::treeChange() {
    QTreeWidgetItem* item = tree->currentItem();
    if (!item) return;
    QWidget* p = Pagina(NomePaginaConfig(item->text(0)));
    if (!p) return;
    if (PgConfig->currentWidget() == p)
        PgConfigChange();
    else
        PgConfig->setCurrentWidget(p);
}

void TConfiguracaoGlobal::mostraAtividades() {
    if (!ListaAtividades) return;
    CbAtividade->clear();
    CbAtividade->addItems(ValoresLista(QStringLiteral("atividad"), QStringLiteral("atividade")));
    ListaAtividades->clear();
    ListaAtividades->setProperty("carregada", true);
    const Consulta& g = registros_.ConfigGeral;
    if (!g.ativo() || g.vazio() || !g.temCampo(u"atividadenfeipibaseicms")) return;
    for (const QString& l : g.campo(u"atividadenfeipibaseicms").comoTexto().split(QRegularExpression(QStringLiteral("\r?\n"))))
        if (!l.trimmed().isEmpty()) ListaAtividades->addItem(l);
}

void TConfiguracaoGlobal::PgConfigChange() {
    QWidget* p = PgConfig->currentWidget();
    if (!p || !mostrado_) return;
    const QString nome = p->objectName().toLower();
    // Rows that their pages open.
    QStringList tabelas;
    for (const CampoConfig& c : CamposDaPagina(nome))
        if (!tabelas.contains(c.tabela)) tabelas << c.tabela;
    if (nome == QLatin1String("pgimposto") || nome == QLatin1String("pgspedfiscaldadoscontador"))
        tabelas << QStringLiteral("configsped");
    if (nome == QLatin1String("pgpetclinica")) tabelas << QStringLiteral("configpet");
    if (nome == QLatin1String("pgsindicato")) tabelas << QStringLiteral("configsindicato");
    if (nome == QLatin1String("pgparvim")) tabelas << QStringLiteral("configparvim");
    if (nome == QLatin1String("pgmorneta")) tabelas << QStringLiteral("configtablet");
    for (const QString& t : tabelas) registros_.Garante(t);
    if (nome == QLatin1String("pgimposto") || nome == QLatin1String("pgspedfiscaldadoscontador")) CarregaLabelImposto();

    if (nome == QLatin1String("pgnotafiscaleletronicaeconsumidor")) mostraAtividades();
    if (nome == QLatin1String("pgoficina")) mostraOficina();
    if (nome == QLatin1String("pgmovimentacaodeestoque")) mostraMovimentacao();
    if (nome == QLatin1String("pgclinica")) mostraLogoDental();
    if (nome == QLatin1String("pgcontrato")) {
        PgContrato1->setCurrentIndex(0);
        legendaContratos();
    }
    if (nome == QLatin1String("pgcliente")) legendaContratos();
    if (nome == QLatin1String("pgmorneta")) mostraBalcao();
    if (nome == QLatin1String("pglogomarca")) {
        auto* especial = p->findChild<QLabel*>(QStringLiteral("ImLogoEspecial"));
        const QImage logo(CaminhoPrograma(QStringLiteral("\\logoespecial.jpg")));
        if (especial) especial->setPixmap(logo.isNull() ? QPixmap() : QPixmap::fromImage(logo));
    }
    if (nome == QLatin1String("pgimpressaoextra")) registros_.AbreImpressaoTipo();
    if (nome == QLatin1String("pgreplicacao")) registros_.AbreIpSincronia();
    if (nome == QLatin1String("pgimportartxt")) {
        registros_.AbreMigraTxt();
        LxArquivo->setCurrentRow(0);
        LxArquivoClick();
    }
    if (nome == QLatin1String("pgfrentedecaixa")) {
        // The till's paper list offers the active layouts of the till once.
        if (auto* cb = p->findChild<ComboDados*>(QStringLiteral("Dbcaixapapel"))) {
            QStringList itens;
            for (int i = 0; i < cb->count(); ++i) itens << cb->itemText(i);
            for (const QString& t : ValoresSql(QStringLiteral("select tituloformulario from impressaotipo where modulo=") +
                                               Aspas(QStringLiteral("caixa")) + QStringLiteral(" and ativo=") +
                                               Aspas(QStringLiteral("S"))))
                if (!t.trimmed().isEmpty() && !itens.contains(t)) itens << t;
            cb->setItens(itens);
        }
    }
    for (QTreeWidget* a : p->findChildren<QTreeWidget*>()) {
        if (a->objectName() == QLatin1String("TreeVm"))
            MontaTreeVm();
        else if (arvores_.contains(a->objectName()))
            MontaTreeGlobal(a);
    }
    LbLocalizar->setVisible(arvoreBusca_ != nullptr);
    EdLocalizar->setVisible(arvoreBusca_ != nullptr);
}

int TConfiguracaoGlobal::MontaTreeGlobal(QTreeWidget* arvore) {
    arvoreBusca_ = arvore;
    LbLocalizar->show();
    EdLocalizar->show();
    if (arvore->topLevelItemCount() > 0) return 0;
    const bool local = ArvoreLocal(arvore->objectName());
    Conexao& c = local ? FormProceda->ZelvarLocal : FormProceda->ZelvarRede;
    const QString busca = EdLocalizar->text();
    // The general network tree is long: expanded only to show what a search found.
    const bool expande = arvore->objectName() != QLatin1String("TreeDirRede") || !busca.trimmed().isEmpty();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int n = MontaArvoreOpcoes(arvore, nullptr, nullptr, c, SqlArvoreConfig(arvore->objectName()), expande, false,
                                    busca, figuras_);
    QApplication::restoreOverrideCursor();
    if (arvore->topLevelItemCount() > 0) arvore->setCurrentItem(arvore->topLevelItem(0));
    return n;
}

void TConfiguracaoGlobal::MontaTreeVm() {
    QTreeWidget* a = arvores_.value(QStringLiteral("TreeVm"));
    if (!a) return;
    a->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MontaArvoreOpcoes(a, nullptr, nullptr, FormProceda->ZelvarRede, SqlArvoreVendedorMovel(), true, false,
                      EdLocalizar->text(), figuras_);
    QApplication::restoreOverrideCursor();
}

void TConfiguracaoGlobal::arvoreDuploClique(QTreeWidget* arvore, QTreeWidgetItem* item) {
    if (!item) return;
    const int figura = item->data(0, PapelFiguraArvore).toInt();
    const int nova = AlternaOpcaoConfig(item->text(0), figura, ArvoreLocal(arvore->objectName()));
    if (nova == 0) return;
    item->setData(0, PapelFiguraArvore, nova);
    item->setIcon(0, figuras_.value(nova));
    item->setForeground(0, arvore->palette().text());
}

void TConfiguracaoGlobal::localiza() {
    QTreeWidget* a = arvoreBusca_;
    if (!a) return;
    const QString texto = EdLocalizar->text();
    a->clear();
    const int n = MontaTreeGlobal(a);
    if (n > 0) {
        Mensagem(UsuarioLogado + QStringLiteral(", foram encontrados [") + QString::number(n) +
                     QStringLiteral("] eventos com [") + texto + QStringLiteral("] e todos foram marcados de vermelho !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0x008000);
        a->setFocus();
    } else {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi encontrado nenhum texto com [") + texto + QStringLiteral("] !!!"),
                 QStringLiteral("Atenção"));
        EdLocalizar->setFocus();
    }
}

void TConfiguracaoGlobal::entradaCampo(QWidget* campo) {
    CorEntradaSaida(QStringLiteral("1"), campo, CorEntrada, CorJanela, CorLeitura, CorLeitura);
    const QString combo = campo->property("combo").toString();
    if (combo.isEmpty()) return;
    Consulta* q = registros_.PorTabela(campo->property("tabela").toString());
    if (!q || !q->ativo() || q->vazio()) return;
    const QPoint p = campo->mapToGlobal(QPoint(0, campo->height()));
    PesquisaCombo(combo.section(u'.', 0, 0), QStringLiteral("rede"), combo.section(u'.', 1, 1), QString(),
                  std::max(campo->width(), 250), p.x(), p.y(), 7 * 20, nullptr, false,
                  q->campo(campo->property("coluna").toString()), campo->nextInFocusChain());
}

void TConfiguracaoGlobal::saidaCampo(QWidget* campo) {
    CorEntradaSaida(QStringLiteral("0"), campo, CorEntrada, CorJanela, CorLeitura, CorLeitura);
    const auto dica = LeDicaPesquisa(campo->property("dica").toString());
    auto* e = qobject_cast<QLineEdit*>(campo);
    if (!dica || !e) return;
    const QString valor = e->text().trimmed();
    if (ConteudoExiste(*dica, valor, FormProceda->ZelvarRede)) return;
    Consulta* q = registros_.PorTabela(campo->property("tabela").toString());
    if (!q || !q->ativo() || q->vazio()) return;
    if (!EmEdicao(*q)) q->edita();
    e->clear();
    q->campo(campo->property("coluna").toString()).define(QString());
    Mensagem(UsuarioLogado + QStringLiteral(", Conteúdo Inexistente [") + valor + QStringLiteral("] !!!"),
             QStringLiteral("Atenção"));
    e->setFocus();
}

void TConfiguracaoGlobal::LbTituloGradeClick(int qual) {
    const QString tabela = QStringLiteral("gradedesc") + QString::number(qual);
    AbreTabelaCadastro(tabela, QStringLiteral("M"), tabela + QStringLiteral("ver"), nullptr);
}

void TConfiguracaoGlobal::ConfigurarChequeClick() {
    // One editor at a time: an open one comes to the front.
    if (QWidget* aberto = InstanciaFormulario(QStringLiteral("TDefineCheque"))) {
        aberto->raise();
        aberto->activateWindow();
        return;
    }
    AbreEntrada(QStringLiteral("TDefineCheque"), QStringLiteral("MostraConfiguracaoCheque"), {QString()}, false);
}

void TConfiguracaoGlobal::ConfigurarCarneClick() {
    if (QWidget* aberto = InstanciaFormulario(QStringLiteral("TDefineCarne"))) {
        aberto->raise();
        aberto->activateWindow();
        return;
    }
    QWidget* f = CriaFormulario(QStringLiteral("TDefineCarne"));
    if (f) ExibeFormulario(f, false);
}

bool TConfiguracaoGlobal::eventFilter(QObject* alvo, QEvent* evento) {
    if (alvo == EdLocalizar && evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            localiza();
            return true;
        }
        return false;
    }
    if (evento->type() == QEvent::MouseButtonRelease && alvo->property("tituloGrade").isValid()) {
        try {
            LbTituloGradeClick(alvo->property("tituloGrade").toInt());
        } catch (const AbortoSilencioso&) {
        }
        return true;
    }
    if (evento->type() == QEvent::MouseButtonRelease && alvo == LbNumeroMaquina) {
        LbNumeroMaquinaClick();
        return true;
    }
    if (evento->type() == QEvent::MouseButtonRelease && alvo == ImLogoDental) {
        ImagemClick();
        return true;
    }
    if (const int k = ImBotao.indexOf(qobject_cast<QLabel*>(alvo)) + 1; k > 0) {
        // Only the first button clears its picture on a double click, so only
        // its click waits to know which one it is.
        if (evento->type() == QEvent::MouseButtonDblClick && k == 1) {
            cliqueBotao1_->stop();
            ignoraSoltura_ = true;
            LimparBotar();
            return true;
        }
        if (evento->type() == QEvent::MouseButtonRelease) {
            if (ignoraSoltura_) {
                ignoraSoltura_ = false;
            } else if (k == 1) {
                cliqueBotao1_->start(QApplication::doubleClickInterval());
            } else {
                EscolheIcone(k);
            }
            return true;
        }
        return false;
    }
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->matches(QKeySequence::Paste)) {
        const QString tabela = alvo->property("colaTabela").toString();
        if (!tabela.isEmpty()) {
            if (Consulta* q = registros_.PorTabela(tabela))
                ColaImagemCampo(*q, alvo->property("colaColuna").toString(), QGuiApplication::clipboard()->image());
            return true;
        }
    }
    if (evento->type() == QEvent::FocusIn) {
        if (const int k = EdClienteContrato.indexOf(qobject_cast<QLineEdit*>(alvo)) + 1; k > 0) {
            // The customer of the test print is picked from the list; the
            // model's name is next.
            QLineEdit* cliente = EdClienteContrato.at(k - 1);
            const QPoint p = cliente->mapToGlobal(QPoint(0, cliente->height()));
            PesquisaCombo(QStringLiteral("cliente"), QStringLiteral("rede"), QStringLiteral("fantasia"), QString(),
                          std::max(cliente->width(), 250), p.x(), p.y(), 7 * 20, cliente, false, Campo(),
                          CampoConfigurado(QStringLiteral("configtavimax"), QStringLiteral("contrato%1nome").arg(k)));
            return false;
        }
    }
    auto* w = qobject_cast<QWidget*>(alvo);
    if (w && evento->type() == QEvent::MouseButtonDblClick && w->objectName() == QLatin1String("Dbexecbotao1")) {
        EscolheExecutavel();
        return true;
    }
    if (!w || !campos_.contains((w->property("tabela").toString() + u'.' + w->property("coluna").toString()).toLower()))
        return false;
    if (evento->type() == QEvent::FocusIn) entradaCampo(w);
    if (evento->type() == QEvent::FocusOut) saidaCampo(w);
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        auto* cb = qobject_cast<ComboDados*>(w);
        if (cb && k->key() == Qt::Key_Delete) {
            // Ctrl+Del is refused; Del clears the list's setting.
            if (k->modifiers() & Qt::ControlModifier) return true;
            Consulta* q = registros_.PorTabela(w->property("tabela").toString());
            if (q && q->ativo() && !q->vazio()) {
                if (!EmEdicao(*q)) q->edita();
                q->campo(w->property("coluna").toString()).define(QString());
            }
            return true;
        }
        if (k->key() == Qt::Key_Delete && w->property("coluna").toString() == QLatin1String("backupprogramado")) {
            Consulta& m = registros_.ConfigMaq;
            if (m.ativo() && !m.vazio()) {
                if (!EmEdicao(m)) m.edita();
                m.campo(u"backupprogramado").define(QString());
                // A row not written was told to the person, and the field
                // shows the cleared value still to be saved with the page.
                static_cast<void>(registros_.GravaLinhaMaquina());
            }
            if (CbPais) CbPais->setFocus();
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !qobject_cast<QPlainTextEdit*>(w)) {
            focusNextChild();
            return false;
        }
        if (k->text() == QLatin1String(".") &&
            (w->property("coluna").toString().contains(QLatin1String("per_")) ||
             w->property("coluna").toString().contains(QLatin1String("juros")) ||
             w->property("coluna").toString().contains(QLatin1String("desconto")))) {
            if (auto* e = qobject_cast<QLineEdit*>(w)) e->insert(QStringLiteral(","));
            return true;
        }
    }
    return false;
}

void TConfiguracaoGlobal::CarregaLabelImposto() {
    // The user names the extra taxes: each stored caption titles its percentage.
    const Consulta& sped = registros_.ConfigSped;
    if (!sped.ativo() || sped.vazio()) return;
    for (const CampoConfig& c : CamposDaPagina(QStringLiteral("PgImposto"))) {
        if (!c.coluna.startsWith(QLatin1String("per_"))) continue;
        const Campo legenda = sped.campoSeExiste(QStringLiteral("lb_") + c.coluna.mid(4));
        auto* rotulo = findChild<QLabel*>(QStringLiteral("Lb") + c.coluna);
        if (!rotulo || !legenda.valido()) continue;
        const QString texto = legenda.comoTexto().trimmed();
        rotulo->setText(texto.isEmpty() ? c.legenda : texto);
        rotulo->setMinimumHeight(rotulo->heightForWidth(rotulo->width()));
    }
}

void TConfiguracaoGlobal::GravarConfigClick() {
    if (PaginaAtiva().compare(QStringLiteral("PgImpressaoExtra"), Qt::CaseInsensitive) == 0) {
        // On the layouts' page the save is the current layout's alone
        // (refused or failed, it is told).
        static_cast<void>(registros_.GravaImpressaoTipo());
        DbgImpressao->setFocus();
        return;
    }
    // A value still being typed is taken first.
    if (QWidget* f = focusWidget(); f && f != tree) tree->setFocus();
    if (CbPais) registros_.paisEscolhido = CbPais->currentText();
    if (EdSenhaLogin) registros_.senhaLogin = EdSenhaLogin->text();
    // The list is the page's only once the page has shown it.
    if (ListaAtividades && ListaAtividades->property("carregada").toBool()) {
        QStringList linhas;
        for (int i = 0; i < ListaAtividades->count(); ++i) linhas << ListaAtividades->item(i)->text();
        registros_.atividadesNfe = linhas;
    }
    const ResultadoGravacao r = GravarConfiguracao(registros_);
    if (!r.gravado) {
        if (!r.pagina.isEmpty()) {
            if (QWidget* p = Pagina(r.pagina)) PgConfig->setCurrentWidget(p);
            const QString tabela =
                r.campo == QLatin1String("caixavendedor") ? QStringLiteral("configgrl") : QStringLiteral("configtavimax");
            if (QWidget* campo = CampoConfigurado(tabela, r.campo)) campo->setFocus();
        }
        return;
    }
    if (EdSenhaLogin) EdSenhaLogin->setText(registros_.senhaLogin);
    // The front-and-back service order prints the logo from its file: it is
    // written when the page showing it is the one saved.
    if (PaginaAtiva().compare(QStringLiteral("PgOficina"), Qt::CaseInsensitive) == 0) {
        auto* abas = PgConfig->currentWidget()->findChild<QTabWidget*>(QStringLiteral("PgOficina1"));
        if (abas && abas->currentWidget() && abas->currentWidget()->findChild<ImagemDados*>(QStringLiteral("ImLogoOficina")))
            GravaLogoVerso(registros_.ConfigOficina);
    }
    CarregaLabelImposto();
    tree->setFocus();
}

void TConfiguracaoGlobal::SaidaClick() { close(); }

void TConfiguracaoGlobal::done(int resultado) {
    FormClose();
    QDialog::done(resultado);
}

void TConfiguracaoGlobal::FormClose() {
    if (fechado_) return;
    fechado_ = true;
    if (ComPort1) ComPort1->fecha();
    if (mostrado_) {
        // The logo edited here is the one the running program prints and shows.
        const QImage logo = LogoAoFechar(registros_.ConfigGeral);
        if (Variaveis && !logo.isNull()) Variaveis->LogoEmpresa = logo;
        if (figura_) {
            const QImage mostrado = logo.isNull() ? FiguraDoPrograma(QStringLiteral("lg.bmp")) : logo;
            figura_->setPixmap(QPixmap::fromImage(mostrado));
        }
    }
    registros_.FechaTodos();
    if (!mostrado_) return;
    // What was changed reaches the running program now, not at the next login.
    QString resposta;
    MostraAviso(QStringLiteral("Fazendo carga de configuração"), QString(), QStringLiteral("+"), 0x800000, 0xFFFFFF, 12,
                nullptr, 0, resposta);
    CarregaConfigSistema();
    MontaMemoConfigoRedeLocalDireito();
    SetConfiguracaoGlobal();
    MostraAviso(QString(), QString(), QStringLiteral("x"), 0, 0, 0, nullptr, 0, resposta);
}

void RegistraTelasConfiguracao() {
    // The designer of a print layout is the report engine's: its first data
    // set is fed by the layout's query.
    AbreDesignerGancho = [](const QString& nomeFormulario, const QString& sintaxeSql) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        AtivaDbFrp(QStringLiteral("1"));
        if (Consulta* q = DbFrp() ? DbFrp()->Zq(1) : nullptr) AbreSql(*q, FormProceda->ZelvarRede, sintaxeSql, false);
        QApplication::restoreOverrideCursor();
        ImprimeFastReport(nomeFormulario, QStringLiteral("DESIGNREPORT"), QString(), QString(), nullptr, QString(),
                          QString(), 1);
        AtivaDbFrp(QStringLiteral("0"));
    };
    const QString classe = QStringLiteral("TConfiguracaoGlobal");
    RegistraFormulario(classe, [] {
        auto* f = new TConfiguracaoGlobal;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("MontaTela"), [](QWidget* w, const PedidoEntrada&) {
        auto* f = qobject_cast<TConfiguracaoGlobal*>(w);
        if (!f) return;
        f->MontaTela(nullptr);
        ExibeFormulario(f, true, 2);
    });
}
