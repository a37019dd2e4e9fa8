/*
 * Shows the companies of the group in a grid, with tabbed pages below that edit the other columns
 * of the same row. The grid and the page editors share one query, Empresa, while a second query on
 * the same table feeds the counters page. Whether a person may include, change or delete is read
 * from the enabled state of the matching button, by handlers on the queries as well as by the
 * keys. Saving is done inside the handler that runs before the query's own write, and it ends in a
 * silent abort even when the row was stored. Code that calls it must therefore be ready to catch
 * that.
 */
#include "registry/telas/TabEmp.h"

#include "common/PesquisaF3.h"
#include "common/Sessao.h"
#include "common/telas/QxFoto.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Empresas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/BarraBotoes.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"
#include "registry/EmpresasGrupo.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The name under which RegistraTelaEmpresas makes this window available to the rest of the
// program.
const QString Classe = QStringLiteral("TTabelaEmpresa");

QString S(const char* t) { return QString::fromUtf8(t); }

// Runs an action and stops the silent abort here. Refusals and finished saves both end that way,
// and letting the exception out of a Qt handler would break the event loop. Other exceptions pass
// through.
void Executa(const std::function<void()>& f) {
    try {
        f();
    } catch (const AbortoSilencioso&) {
    }
}

// The grid's columns, in their order.
const QStringList ColunasGrade = {QStringLiteral("descricao"), QStringLiteral("fantasia"), QStringLiteral("razaosocial"),
                                  QStringLiteral("cnpj"),      QStringLiteral("cga"),      QStringLiteral("ativo")};

// Moving the mouse or pressing a key keeps the idle film away.
void AfastaFilme() {
    // Does nothing while the global variables do not exist.
    if (Variaveis) ReiniciaTimer(Variaveis->TempoFilme);
}

// One editor of a page: the column it is bound to, which also gives the control its object name,
// the greatest number of characters it accepts, and the label above it.
struct Editor {
    const char* coluna;
    int largura;
    const char* rotulo;
    bool maiusculo;
};

}  // namespace

// The order matters: handlers are attached, then the controls are built, then the table is opened.
// Opening may already move the cursor, and the handler for that uses the tab control and the photo
// label.
TTabelaEmpresa::TTabelaEmpresa(QWidget* pai)
    : QWidget(pai, Qt::Window), Empresa(&FormProceda->ZelvarRede, QStringLiteral("Empresa")),
      EmpNumero(&FormProceda->ZelvarRede, QStringLiteral("EmpNumero")) {
    setObjectName(QStringLiteral("TabelaEmpresa"));
    // The window deletes itself when it closes, so whoever opened it must not keep the pointer or
    // delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(S(" Tabela de Empresas do Grupo"));
    Empresa.setSql(QStringLiteral("select * from empresa order by descricao"));
    Empresa.setTabela(QStringLiteral("empresa"));
    EmpNumero.setTabela(QStringLiteral("empresa"));
    Empresa.eventos().antesGravar = [this](Consulta& c) { antesGravar(c); };
    Empresa.eventos().antesApagar = [this](Consulta& c) { antesApagar(c); };
    // Every way into an edit asks the right: the grid, the telephone and the
    // edits of the pages alike.
    Empresa.eventos().antesEditar = [this](Consulta&) { EmpresaBeforeEdit(); };
    EmpNumero.eventos().antesEditar = [this](Consulta&) { EmpresaBeforeEdit(); };
    Empresa.eventos().depoisRolar = [this](Consulta&) { PgConfigChange(); };
    // A new row has no former name. Without this, the name of the company edited before would
    // still be held as the old one.
    Empresa.eventos().novoRegistro = [this](Consulta&) { NomeAnterior.clear(); };
    // An edit begun in any editor of the pages asks the right as the grid does.
    Empresa.adicionaObservador([this](MudancaConsulta m, int) {
        // Takes the name as it stands when the edit begins, before any typing. The save needs it
        // to know which name the other tables still hold.
        if (m == MudancaConsulta::EstadoMudou && Empresa.estado() == EstadoConsulta::Edicao)
            NomeAnterior = Empresa.campo(u"descricao").comoTexto();
    });
    montaTela();
    // The mouse moving over the window or any of its controls keeps the idle
    // film away: every control reports its moves, buttons held or not.
    setMouseTracking(true);
    installEventFilter(this);
    // Runs after montaTela because it reaches only controls that already exist. One created later
    // would neither report its moves nor pass its keys through eventFilter.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // The enabled state of these three buttons is what usavel reads later, so they have to be
    // configured before anything can ask for a right.
    ConfiguraBotao(botao(QStringLiteral("BtExcluir")), QStringLiteral("EmpresaExcluir"), QStringLiteral("40"));
    ConfiguraBotao(botao(QStringLiteral("BtIncluir")), QStringLiteral("EmpresaIncluir"), QStringLiteral("40"));
    ConfiguraBotao(botao(QStringLiteral("BtEditar")), QStringLiteral("EmpresaAlterar"), QStringLiteral("40"));
    AbreSql(Empresa, FormProceda->ZelvarRede, Empresa.sql());
    Empresa.primeiro();
    setWindowTitle(S(" Tabela de Empresas do Grupo ( Total = ") +
                   QString::number(Empresa.ativo() ? Empresa.totalRegistros() : 0) + S(" )"));
    PgConfigChange();
    mostraFoto();
}

TTabelaEmpresa::~TTabelaEmpresa() {
    // The queries are members and are destroyed before the base class deletes the child controls.
    // Detaching the grids here keeps them from reaching a query that is already gone.
    DbgEmpresa->setConsulta(nullptr);
    DbgNumero->setConsulta(nullptr);
}

// The model is the grid's own and lives only as long as the grid.
ModeloConsulta* TTabelaEmpresa::modeloEmpresa() const { return DbgEmpresa->modelo(); }

// Builds the window from top to bottom: button bar, company grid, tabbed pages. Object names are
// more than labels here, because several methods find their control or tell it apart by that name.
void TTabelaEmpresa::montaTela() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(2);

    auto* barra = new QWidget(this);
    barra->setObjectName(QStringLiteral("PnIconis"));
    barra->setAutoFillBackground(true);
    barra->setStyleSheet(QStringLiteral("#PnIconis { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                        "stop:0 #1F3A6E, stop:1 #6C8CC8); }"));
    barra->setFixedHeight(32 + 14);
    auto* lb = new QHBoxLayout(barra);
    lb->setContentsMargins(4, 0, 4, 0);
    // BtEditar has no action of its own. It is on the bar to carry the right to change, which
    // EmpresaBeforeEdit reads from its enabled state.
    const BotaoDaBarra<TTabelaEmpresa> botoes[] = {
        {"BtExcluir", "Excluir", "Excluir Registro ( Alt + E )", &TTabelaEmpresa::ExcluirClick},
        {"BtCancelar", "Cancelar", "desfazer última alteração antes de gravar ( Alt + L )", &TTabelaEmpresa::CancelarClick},
        {"BtIncluir", "Incluir", "Incluir Novo ( Insert )", &TTabelaEmpresa::IncluirClick},
        {"BtGravar", "Salvar", "Salvar registro ( Alt +S )", &TTabelaEmpresa::GravarClick},
        {"BtEditar", "Editar", "Editar ou alterar dados", nullptr},
        {"BtSaida", "Saída", "Saída ( esc )", &TTabelaEmpresa::SaidaClick},
    };
    MontaBotoesBarra(this, barra, lb, botoes, QSize(60, 40), botoes_);
    lb->addStretch();
    raiz->addWidget(barra);

    // A typed cell is the row's until it is saved (Salvar, the telephone's
    // Enter, another row) or cancelled (Cancelar).  The company's name is the
    // key every business table holds: typing renames only where the person
    // put the cursor on it, or on a new company.
    DbgEmpresa = new GradeDados(this);
    DbgEmpresa->setObjectName(QStringLiteral("DbgEmpresa"));
    DbgEmpresa->cabecalho()->defineCores(QColor(0, 0, 128), Qt::white);
    DbgEmpresa->cabecalho()->defineDestaque(0, QColor(0, 128, 0), Qt::white);
    DbgEmpresa->verticalHeader()->setDefaultSectionSize(20);
    DbgEmpresa->setStyleSheet(QStringLiteral("QTableView::item:selected:focus { background: yellow; color: black; }"));
    DbgEmpresa->setColunas(ColunasGrade);
    const char* const titulos[][2] = {{"descricao", "Nome Empresa"}, {"fantasia", "Fantasia"},
                                      {"razaosocial", "Razão Social"}, {"cnpj", "CNPJ"},
                                      {"cga", "CGA"},                  {"ativo", "Ativo (S/N)"}};
    for (const auto& t : titulos) DbgEmpresa->setTitulo(S(t[0]), S(t[1]));
    DbgEmpresa->setConsulta(&Empresa);
    DbgEmpresa->setColunaChave(QStringLiteral("descricao"), true);
    for (int i : {0, 3, 4}) DbgEmpresa->setColumnWidth(i, 130);
    for (int i : {1, 2}) DbgEmpresa->setColumnWidth(i, 260);
    DbgEmpresa->installEventFilter(this);
    // Enter ending a cell's edit walks on as Enter over the grid does.
    DbgEmpresa->setAoEnter([this] {
        Executa([this] { enterNaGrade(DbgEmpresa->currentIndex().column()); });
        return true;
    });
    // Insert is consumed with or without the right to include, while Alt+E without the right to
    // delete is left to the grid. The same two keys are treated alike in eventFilter.
    DbgEmpresa->setAoTecla([this](int tecla, Qt::KeyboardModifiers mod) {
        if (tecla == Qt::Key_Insert) {
            if (usavel(QStringLiteral("BtIncluir"))) Executa([this] { IncluirClick(); });
            return true;
        }
        if (tecla == Qt::Key_E && mod == Qt::AltModifier && usavel(QStringLiteral("BtExcluir"))) {
            Executa([this] { ExcluirClick(); });
            return true;
        }
        return false;
    });
    raiz->addWidget(DbgEmpresa, 1);

    PgConfig = new QTabWidget(this);
    PgConfig->setObjectName(QStringLiteral("PgConfig"));
    // The edit being typed in stands out in light yellow.
    PgConfig->setStyleSheet(QStringLiteral("QLineEdit:focus { background: rgb(255, 255, 128); }"));
    raiz->addWidget(PgConfig, 1);

    // Logo
    auto* logo = new QWidget;
    auto* ll = new QHBoxLayout(logo);
    Foto = new QLabel;
    Foto->setFixedSize(150, 70);
    Foto->setFrameShape(QFrame::Box);
    Foto->setAlignment(Qt::AlignCenter);
    auto* btLogo = new QPushButton(S("Localizar imagem"));
    btLogo->setObjectName(QStringLiteral("BtLogo"));
    connect(btLogo, &QPushButton::clicked, this, [this] { Executa([this] { LogoJPGClick(); }); });
    auto* ajuda = new QLabel(S("A logomarca é impressa nas listagens que pertencem a uma empresa (recibo, nota de "
                               "venda e semelhantes). Tamanho ideal: cerca de 1,60 cm ou 60 pixels de altura e 3,80 cm "
                               "ou 140 pixels de largura."));
    ajuda->setWordWrap(true);
    ll->addWidget(Foto);
    ll->addWidget(btLogo);
    ll->addWidget(ajuda, 1);
    PgConfig->addTab(logo, S("Logomarca"));

    // Adds a tab with one bound editor per entry and returns the inner page, not the scroll area
    // that the tab control holds. A caller can thus add more controls to the page's grid, as the
    // pharmacy page does.
    auto pagina = [this](const QString& titulo, std::initializer_list<Editor> editores, int colunas = 3) {
        auto* p = new QWidget;
        auto* g = new QGridLayout(p);
        int i = 0;
        for (const Editor& e : editores) {
            auto* rot = new QLabel(S(e.rotulo));
            auto* ed = new EditDados(p);
            // The name is Db plus the column, exactly as spelled in the entry.
            // DbInscricaoEstadual, DbTelefone and Dbfarmaciapagamento are looked for elsewhere in
            // this class, so changing the case of those entries would break the Enter path or the
            // payment list.
            ed->setObjectName(QStringLiteral("Db") + S(e.coluna));
            ed->setMaxLength(e.largura);
            ed->liga(&Empresa, S(e.coluna));
            ed->installEventFilter(this);
            // Each line of editors takes two grid rows, label above edit. On the four-column page
            // the sixth entry, i = 5, has its label in row 2, column 1 and its edit in row 3.
            g->addWidget(rot, (i / colunas) * 2, i % colunas);
            g->addWidget(ed, (i / colunas) * 2 + 1, i % colunas);
            ++i;
        }
        // The spare height goes to a row below the last editor, so the editors stay together at
        // the top. With 23 entries in four columns the last pair is in rows 10 and 11, and row 12
        // stretches.
        g->setRowStretch((i / colunas) * 2 + 2, 1);
        auto* rolagem = new QScrollArea;
        rolagem->setWidget(p);
        // Lets the page grow with the tab; it scrolls only when there is too little room.
        rolagem->setWidgetResizable(true);
        PgConfig->addTab(rolagem, titulo);
        return p;
    };

    // Fiscal switches
    auto* fiscal = new QWidget;
    auto* gf = new QGridLayout(fiscal);
    const char* const chaves[][2] = {
        {"atividadenfeipibaseicms", "NFe - somar Ipi na base de calculo do Icms para cliente com determinada atividade"},
        {"nfebasecalculocomfrete", "NFe - somar Frete na base de cálculo do Icms"},
        {"nfebasecalculocomacrescimo", "NFe - somar acréscimo na base de cálculo do icms"},
        {"nfeobservacaopadrao", "NFe - Usar observação padrão para optante pelo simples nacional"},
        {"nfedestacaricmsnormal", "NFe - não destacar icms normal"},
        {"nfebasecalculocomipi", "NFe - somar Ipi na base de calculo do Icms para cliente pessoa fisica"},
        {"calcularicmsretido", "Calcular icms retido"},
        {"calcularreducaoicmscpf", "Usar % de redução de na base cálculo do Icms Substituição para pessoa Física"},
        {"empresasimplesnacional", "Minha empresa está enquadrada no Simples Nacional"},
        {"icmsvendaestadocliente", "Lançar ICMS do produto da venda em função do estado do cliente"},
        {"usarformulapersonalizadaicm", "Usar cálculo do ICMS personalizado por CFOP"},
        {"nfecalcimportacaoalternativo", "cálculo de importação alternativo"},
    };
    int n = 0;
    for (const auto& c : chaves) {
        auto* m = new MarcacaoDados(S(c[1]), fiscal);
        m->setObjectName(S(c[0]));
        // These switches are stored as the letters T and F, while the combos of the Sped page
        // store N and S.
        m->setValores(QStringLiteral("T"), QStringLiteral("F"));
        m->liga(&Empresa, S(c[0]));
        // Fills downwards, six to a column: the eighth switch, n = 7, goes to row 1 of the second
        // column.
        gf->addWidget(m, n % 6, n / 6);
        ++n;
    }
    PgConfig->addTab(fiscal, S("Fiscal"));

    pagina(S("Nota Eletrônica, Nota consumidor, Sat, Sintegra, Sped e DMS"),
           {{"InscricaoEstadual", 30, "Inscrição Estadual ", false},
            {"CodigoConvenio", 1, "Cód Convênio", true},
            {"CodigoNatureza", 1, "Nat Operação", true},
            {"inscricaomunicipal", 20, "Inscrição Municipal", true},
            {"CodigoArquivo", 1, "Cód Arquivo", true},
            {"Endereco", 100, "Endereço (34 Caracteres)", true},
            {"Bairro", 15, "Bairro (15 Caracteres)", false},
            {"Complemento", 22, "Complemento  (22 Caracteres)", false},
            {"Cidade", 40, "Cidade", true},
            {"SiglaEstado", 2, "Sigla Estado", true},
            {"FaxEstado", 20, "Fax (DDD+Num)", true},
            {"Numero", 5, "Número", true},
            {"codigocnae", 7, "Código CNAE", true},
            {"Cep", 10, "CEP (8 Caracteres)", false},
            {"Contato", 28, "Nome Contato (28 Caracteres)", false},
            {"Telefone", 20, "Telefone (DDD+Num)", false},
            {"SERIAL", 20, "Serial da Impressora", false},
            {"NUMEROSEQUENCIAL", 3, "Núm Sequencial da Imrpessora", false},
            {"nfcetoken", 36, "ID CSC NFCe", false},
            {"nfcecsc", 36, "CSC NFCe", false},
            {"serienotafiscal", 5, "Série da NFe e NFc", false},
            {"spedcod_cta", 60, "Conta Contábil Inventário", false},
            {"spedidentificacaoestabelecimento", 60, "Identificação do Estabelecimento", false}},
           4);

    // Counters
    DbgNumero = new GradeDados;
    DbgNumero->setObjectName(QStringLiteral("DbgNumero"));
    QStringList colunas;
    for (const ContadorEmpresa& c : ContadoresEmpresa()) {
        colunas << S(c.coluna);
        // A counter without a title of its own keeps the grid's default heading.
        if (*c.titulo) DbgNumero->setTitulo(S(c.coluna), S(c.titulo));
    }
    // Every known counter for now; PgConfigChange narrows the list to those the table really has.
    DbgNumero->setColunas(colunas);
    DbgNumero->setConsulta(&EmpNumero);
    PgConfig->addTab(DbgNumero, S("Numeração"));

    pagina(S("Complemento nota movimento"),
           {{"empresanomecompleto", 50, "Nome da Empresa", false},
            {"vendamensagem", 90, "Mensagem que deve aparecer no Topo das Notas", false},
            {"vendadados", 90, "( Endereço + Cnpj + Telefone ) para o topo das Notas", false}},
           1);

    auto* sped = new QTabWidget;
    {
        // The helper adds its page to the main tabs, so the position is noted first and the page
        // is then moved into the inner tab control. Removing a tab does not delete its widget,
        // which is what makes the move possible.
        const int antes = PgConfig->count();
        pagina(S("Contabilidade"),
               {{"spedcontadornome", 60, "Nome do Contador", false},   {"spedcontadorcrc", 20, "CRC", false},
                {"spedcontadorendereco", 60, "Endereço", false},       {"spedcontadorcep", 12, "CEP", false},
                {"spedcontadorcomplemento", 60, "Complemento", false}, {"spedcontadornum", 10, "Número", false},
                {"spedcontadorcidade", 30, "Cidade", false},           {"spedcontadorcidadecodigo", 10, "Código Cidade", false},
                {"spedcontadorcnpj", 20, "CNPJ", false},               {"spedcontadorcpf", 14, "CPF", false},
                {"spedcontadoremail", 100, "Email", false},            {"suframa", 12, "Suframa", false},
                {"spedcontadorbairro", 60, "Bairro", false},           {"spedcontadorfone", 15, "Telefone", false},
                {"spedcontadorfax", 15, "FAX", false}});
        QWidget* contab = PgConfig->widget(antes);
        PgConfig->removeTab(antes);
        sped->addTab(contab, S("Contabilidade"));
        auto* reg = new QWidget;
        auto* gr = new QGridLayout(reg);
        int k = 0;
        // Each name is at once the column, the object name and the visible label.
        for (const char* c : {"spedfiscind_exp", "spedfiscind_ccrf", "spedfiscind_comb", "spedfiscind_usina",
                              "spedfiscind_va", "spedfiscind_ee", "spedfiscind_cart", "spedfiscind_form",
                              "spedfiscind_aer"}) {
            auto* cb = new ComboDados(reg);
            cb->setObjectName(S(c));
            cb->setItens({QStringLiteral("N"), QStringLiteral("S")});
            cb->liga(&Empresa, S(c));
            gr->addWidget(new QLabel(S(c)), (k / 3) * 2, k % 3);
            gr->addWidget(cb, (k / 3) * 2 + 1, k % 3);
            ++k;
        }
        // Nine combos fill rows 0 to 5, so the stretch falls below them.
        gr->setRowStretch(7, 1);
        sped->addTab(reg, S("Reg. 1010"));
    }
    PgConfig->addTab(sped, S("Sped Fiscal"));

    {
        QWidget* farm = pagina(S("Telsu Farmácia"), {{"farmaciausuario", 20, "Usuário Farmácia popular", false},
                                                       {"farmaciasenha", 20, "Senha Farmácia popular", false},
                                                       {"farmaciapagamento", 30, "Forma Pagamento Farmácia popular", false}});
        // The cast holds because the helper always gives its page a grid layout.
        auto* g = static_cast<QGridLayout*>(farm->layout());
        auto* amb = new ComboDados(farm);
        amb->setObjectName(QStringLiteral("farmaciaambiente"));
        amb->setItens({S("Produção"), S("Homologação")});
        amb->liga(&Empresa, QStringLiteral("farmaciaambiente"));
        // The three editors above fill one line, rows 0 and 1, so the combo takes the first free
        // pair, rows 2 and 3.
        g->addWidget(new QLabel(S("Ambiente Farmácia popular")), 2, 0);
        g->addWidget(amb, 3, 0);
    }
    pagina(S("Cte / Mdfe"), {{"seriemdfe", 5, "Série da MDFe", false},
                             {"seriecte", 5, "Série CTe", false},
                             {"rntrc", 15, "Rntrc", false}});
    pagina(S("Extra"), {{"codigomerial", 7, "Código Merial (NeoGrid)", false}});
    // Connected only when all pages exist. Adding the first tab already changes the current page,
    // and the handler would then run on a half-built window.
    connect(PgConfig, &QTabWidget::currentChanged, this, [this] { PgConfigChange(); });
}

// The one test of a right in this window: the button must exist and be enabled. An unknown name
// counts as not allowed.
bool TTabelaEmpresa::usavel(const QString& nome) const {
    const TImageGen* b = botao(nome);
    return b && b->isEnabled();
}

void TTabelaEmpresa::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Adds the maximised state to the others, so the window comes up maximised each time it is
    // shown.
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Paints the logo of the current company, scaled to fit the frame with its proportions kept. A
// closed or empty table, a database without the column, and data that is no picture all end with
// an empty frame.
void TTabelaEmpresa::mostraFoto() {
    QPixmap p;
    if (Empresa.ativo() && !Empresa.vazio() && Empresa.temCampo(u"LOGOMARCA"))
        p.loadFromData(Empresa.campo(u"LOGOMARCA").comoBytes());
    Foto->setPixmap(p.isNull() ? QPixmap() : p.scaled(Foto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Runs on a change of row as well as of page, so the logo is always refreshed. The counters are
// read only when their page is in front, which spares a query for each row passed in the grid.
void TTabelaEmpresa::PgConfigChange() {
    mostraFoto();
    if (PgConfig->currentWidget() != DbgNumero) return;
    // With no current company the number 0 is asked for, so the statement stays valid when there
    // is nothing to show.
    const QString recno = Empresa.ativo() && !Empresa.vazio() ? Empresa.campo(u"recno").comoTexto() : QStringLiteral("0");
    AbreSql(EmpNumero, FormProceda->ZelvarRede, QStringLiteral("select * from empresa where recno=") + Aspas(recno));
    // The counters this database's company row has, in the page's order.
    QStringList colunas;
    // Columns the query did not return are left out, so a database without some of the counters
    // shows the others normally.
    for (const ContadorEmpresa& c : ContadoresEmpresa())
        if (EmpNumero.temCampo(S(c.coluna))) colunas << S(c.coluna);
    DbgNumero->setColunas(colunas);
}

// Runs before an edit starts in either query. Without the right it tells the person and aborts,
// and the exception is what keeps the row from entering edit.
void TTabelaEmpresa::EmpresaBeforeEdit() {
    if (!usavel(QStringLiteral("BtEditar")))
        Mensagem(UsuarioLogado + S(" você não tem direito a alterar esta tabela, operação Abortada !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, DbgEmpresa);
    if (!usavel(QStringLiteral("BtEditar"))) AbortaSilenciosamente();
    // Kept even when the edit starts in the counters query; the name is always that of the company
    // selected in the grid.
    if (Empresa.ativo() && !Empresa.vazio()) NomeAnterior = Empresa.campo(u"descricao").comoTexto();
}

// Does the whole save itself: normalises, checks, writes through GravaEmpresa and reads the grid
// again. It never returns normally, because the query would then go on to write a row that is
// already stored. Callers therefore see a silent abort after a success as well, and tell the two
// apart by the state of the query.
void TTabelaEmpresa::antesGravar(Consulta& c) {
    // What these columns take is stored upper-cased and trimmed.
    for (const char* col : {"razaosocial", "ativo", "Endereco"})
        if (c.temCampo(S(col))) c.campo(S(col)).define(Maiusculo(c.campo(S(col)).comoTexto()).trimmed());
    // The check names the column it is about, and the grid moves there if it shows that column.
    // The columns that exist only on the pages leave the grid's selection where it was.
    VerificaEmpresa(c, FormProceda->ZelvarRede, DbgEmpresa, [this, &c](const QString& coluna) {
        if (ColunasGrade.contains(coluna)) DbgEmpresa->selecionaColuna(coluna);
    });
    // A new company has no old name: it takes the rows with no company.
    const QString antigo = c.estado() == EstadoConsulta::Insercao ? QString() : NomeAnterior;
    QString falha, aviso;
    // Returns the recno of the stored row, or an empty string with the reason in falha. The recno
    // is also what finds the row again below, since a changed name may move it to another place in
    // the order.
    const QString recno = GravaEmpresa(c, antigo, FormProceda->ZelvarRede, &falha, &aviso);
    if (recno.isEmpty()) {
        Mensagem(UsuarioLogado + S(", não foi possível gravar, nenhuma alteração foi feita: ") + falha + S(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, DbgEmpresa);
        // The row stays in edit with everything typed, so the person can correct it and save
        // again.
        AbortaSilenciosamente();
    }
    // The rename is saved; what of this workstation's settings kept the old name is told.
    if (!aviso.isEmpty())
        Mensagem(UsuarioLogado + aviso + S(" !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, DbgEmpresa);
    NomeAnterior.clear();
    // The row is already in the database, so the pending copy is thrown away and the table read
    // anew. Events are held back during the cancel so that this internal step does not set off the
    // window's own handlers.
    c.suspendeEventos();
    c.cancela();
    c.retomaEventos();
    // Reads the saved values back only after the cancel; the search by recno comes last because
    // the refresh may leave another row current.
    c.atualiza();
    c.localiza(QStringLiteral("recno"), recno, LocalizaSemCaixa);
    DbgEmpresa->setFocus();
    // Stops the query's own write. Returning here instead would let it continue after the row was
    // stored.
    AbortaSilenciosamente();
}

// Runs before a delete, whichever way it was asked for. Returning lets the delete go ahead; an
// abort prevents it, either for want of the right or because the guard gave a reason to refuse.
void TTabelaEmpresa::antesApagar(Consulta& c) {
    if (!usavel(QStringLiteral("BtExcluir"))) AbortaSilenciosamente();
    const QString descricao = c.campo(u"descricao").comoTexto();
    // The assistant's alert names each table as it is looked at.
    const QString recusa = GuardaExclusaoEmpresa(descricao, FormProceda->ZelvarRede, [](const QString& tabela) {
        // The alert is reached through hooks that may not be set, so each one is tested before it
        // is called.
        if (MostraAlertaOndrelGancho)
            MostraAlertaOndrelGancho(QStringLiteral("Analisando"), QString(), QStringLiteral("Analisando ") + tabela,
                                     16777215, 16744448, 0);
    });
    // Closed before the refusal is shown, so the progress alert does not stay up beside the
    // message.
    if (FechaAlertaOndrelGancho) FechaAlertaOndrelGancho();
    if (!recusa.isEmpty())
        Mensagem(UsuarioLogado + recusa, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, DbgEmpresa);
    if (!recusa.isEmpty()) AbortaSilenciosamente();
}

void TTabelaEmpresa::GravarClick() {
    for (Consulta* c : {&Empresa, &EmpNumero})
        if (c->estado() == EstadoConsulta::Edicao || c->estado() == EstadoConsulta::Insercao) c->grava();
}

void TTabelaEmpresa::CancelarClick() {
    if (Empresa.estado() == EstadoConsulta::Edicao || Empresa.estado() == EstadoConsulta::Insercao) Empresa.cancela();
}

// Tests the right again because the Insert key can call it as well as the button. The cursor goes
// to the first column, the company's name.
void TTabelaEmpresa::IncluirClick() {
    if (!usavel(QStringLiteral("BtIncluir")) || !Empresa.ativo()) return;
    Empresa.anexa();
    DbgEmpresa->selecionaColuna(ColunasGrade.first());
    DbgEmpresa->setFocus();
}

// Only asks for confirmation; the right and the use of the company elsewhere are checked by
// antesApagar when the delete starts.
void TTabelaEmpresa::ExcluirClick() {
    if (!Empresa.ativo() || Empresa.vazio()) {
        Mensagem(UsuarioLogado + S(", Impossível Excluir, Arquivo Vazio !!!"), QStringLiteral("Erro"),
                 QStringLiteral("ERRO"));
        return;
    }
    // Any answer other than SIM, such as closing the question, leaves the row alone.
    if (Mensagem(UsuarioLogado + S(", Deseja Excluir este Registro ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM")
        return;
    ApagaRegistro(Empresa);
}

void TTabelaEmpresa::SaidaClick() { close(); }

// Needs a current company, since the picture is stored in the LOGOMARCA column of its row. The
// picker also receives the label, so the page can show the new logo.
void TTabelaEmpresa::LogoJPGClick() {
    if (!Empresa.ativo() || Empresa.vazio()) return;
    TFrmQxFoto foto(this);
    // Cancelled, or refused and told by the picker.
    static_cast<void>(foto.SalvarFotoBanco(this, Qt::WindowMaximized, &Empresa, QStringLiteral("LOGOMARCA"), Foto, 300,
                                           300, QString(), false));
}

// Decides whether the window may close and tidies up if so. The test reads the table itself, not
// the grid, so a new company typed but not saved does not count.
void TTabelaEmpresa::closeEvent(QCloseEvent* e) {
    // Every way out (the exit button, Escape, the window's own close box)
    // needs one company registered.
    if (TabelaVazia(QStringLiteral("empresa"), QStringLiteral("descricao"))) {
        // The message goes through Executa so that the close is refused below even if the message
        // ends in a silent abort.
        Executa([this] {
            Mensagem(UsuarioLogado + S(", a tabela de empresa tem que ter no mínimo (1) uma empresa cadastrada !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, DbgEmpresa);
        });
        e->ignore();
        return;
    }
    // Closing does not save: a row still in edit or being inserted is discarded without a
    // question.
    if (Empresa.estado() == EstadoConsulta::Edicao || Empresa.estado() == EstadoConsulta::Insercao) Empresa.cancela();
    Empresa.fecha();
    EmpNumero.fecha();
    // The window closes all the same: what failed has been told or logged,
    // and the list is built again at the next login.
    static_cast<void>(MontaEmpresasVisiveis());
    QWidget::closeEvent(e);
}

// Watches the window and its controls for three things: the payment list, signs of activity, and
// the keys of the grid and the bound edits. Actions that can abort run through Executa, so no
// exception reaches Qt.
bool TTabelaEmpresa::eventFilter(QObject* alvo, QEvent* e) {
    // The popular-pharmacy payment method is picked from the payment methods,
    // in a list just below its edit.
    if (e->type() == QEvent::FocusIn && alvo->objectName() == u"Dbfarmaciapagamento" && Empresa.ativo() &&
        !Empresa.vazio() && Empresa.temCampo(u"farmaciapagamento")) {
        // The list opens below the edit, as wide as it and seven times as high, and writes the
        // choice into the payment field. The focus event is not consumed, so the edit still gets
        // the focus in the normal way.
        auto* ed = static_cast<QWidget*>(alvo);
        const QPoint canto = ed->mapToGlobal(QPoint(0, ed->height()));
        PesquisaCombo(QStringLiteral("formapag"), QStringLiteral("rede"), QStringLiteral("descricao"), QString(),
                      ed->width(), canto.x(), canto.y(), ed->height() * 7, ed, false, Empresa.campo(u"farmaciapagamento"),
                      ed->nextInFocusChain(), ed->font().pointSize());
    }
    // Only noted, never consumed: the move goes on to the control.
    if (e->type() == QEvent::MouseMove) AfastaFilme();
    // Keys are the grid's and the edits' own; the other controls keep theirs.
    if (e->type() != QEvent::KeyPress || (alvo != DbgEmpresa && !qobject_cast<EditDados*>(alvo)))
        return QWidget::eventFilter(alvo, e);
    auto* k = static_cast<QKeyEvent*>(e);
    AfastaFilme();
    // Escape in the grid or an edit asks the window to close, and closeEvent can still refuse.
    if (k->key() == Qt::Key_Escape) {
        Executa([this] { SaidaClick(); });
        return true;
    }
    // Both Enter keys lead on to the next place to type. The cast to an edit holds because the
    // test above let through only the grid and bound edits.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        auto* w = static_cast<QWidget*>(alvo);
        Executa([this, w] {
            if (w == DbgEmpresa) enterNaGrade(DbgEmpresa->currentIndex().column());
            else enterNoEditor(static_cast<EditDados*>(w));
        });
        return true;
    }
    if (alvo == DbgEmpresa) {
        // Swallowed so that the grid never sees it; from the keyboard a company is deleted with
        // Alt+E, which asks first.
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::ControlModifier) return true;
        if (k->key() == Qt::Key_Insert) {
            // Without the right nothing is included, but the key is still taken from the grid.
            if (usavel(QStringLiteral("BtIncluir"))) Executa([this] { IncluirClick(); });
            return true;
        }
        if (k->key() == Qt::Key_E && k->modifiers() == Qt::AltModifier && usavel(QStringLiteral("BtExcluir"))) {
            Executa([this] { ExcluirClick(); });
            return true;
        }
    }
    return QWidget::eventFilter(alvo, e);
}

// Moves the typing on after Enter in the grid. From column 0 it goes to column 1; from the last,
// column 5, the limit turns 6 back into 5. With no current cell the column is -1, which matches no
// name and leads to column 0.
void TTabelaEmpresa::enterNaGrade(int coluna) {
    // From the CNPJ the typing goes on with the state registration, on its
    // page; elsewhere to the next column, the last one staying put.
    if (ColunasGrade.value(coluna) == u"cnpj") {
        auto* ie = findChild<QWidget*>(QStringLiteral("DbInscricaoEstadual"));
        if (!ie) return;
        // A tab holds the scroll area and not the editor, so the right page is found by asking
        // each one whether the editor lies inside it. The page must be in front before the editor
        // can take the focus.
        for (int i = 0; i < PgConfig->count(); ++i)
            if (PgConfig->widget(i)->isAncestorOf(ie)) PgConfig->setCurrentIndex(i);
        ie->setFocus();
        return;
    }
    // The grid's row, or after a save read the grid again, the saved row.
    DbgEmpresa->selecionaColuna(ColunasGrade.value(std::clamp(coluna + 1, 0, int(ColunasGrade.size()) - 1)));
    DbgEmpresa->setFocus();
}

// Enter in a page's edit. Most edits just pass the focus on, as Tab would.
void TTabelaEmpresa::enterNoEditor(EditDados* ed) {
    // The telephone closes its page: the company is stored at once and the
    // grid takes the typing back.
    if (ed->objectName() != u"DbTelefone") {
        focusNextChild();
        return;
    }
    if (!Empresa.ativo() || Empresa.vazio()) return;
    // The right is asked before the typed text is handed to the row, so a person without it is
    // stopped with the row unchanged.
    if (Empresa.estado() == EstadoConsulta::Navegacao) EmpresaBeforeEdit();
    // Text the binding does not accept ends the attempt here, with the focus still in the edit.
    if (!ed->ligacao().confirma()) return;
    // Unchanged text can leave the row in browse, and it is put in edit so that the save below
    // runs in either case.
    if (Empresa.estado() == EstadoConsulta::Navegacao) Empresa.edita();
    try {
        Empresa.grava();
    } catch (const AbortoSilencioso&) {
        // The save ends silently whether it stored the row or refused it; a
        // refusal has already chosen its column and left the row in edit.
        if (Empresa.estado() != EstadoConsulta::Navegacao) throw;
    }
    DbgEmpresa->selecionaColuna(ColunasGrade.first());
    DbgEmpresa->setFocus();
}

// Registers a maker, not a window: each opening gets a new one, without a parent, which deletes
// itself on closing.
void RegistraTelaEmpresas() {
    RegistraFormulario(Classe, [] { return new TTabelaEmpresa; });
}
