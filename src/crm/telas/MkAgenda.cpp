/*
 * Runs the weekly visit agenda: a read-only board with a column for each day, an edit panel and a
 * print panel beside it. BtMontarClick has a scratch table built for the chosen week and
 * MontaPrincipal opens it in the grid through quadro_. A cell opened by AbrePainel is loaded into
 * visita_, written to the boxes by escreveVisita and read back by leVisita before it is saved or
 * deleted. The date of a cell is segunda_ plus the position of its column, so segunda_ and the
 * table named in tabelaQuadro_ must belong to the same week. The grid has to be detached from
 * quadro_ before that query is closed or its table dropped.
 */
#include "crm/telas/MkAgenda.h"

#include "common/PesquisaF3.h"
#include "common/Revendas.h"
#include "common/Sessao.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/Calendario.h"
#include "common/telas/ConvencoesJanela.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "crm/telas/Visualizar.h"
#include "formularios/RegistroFormularios.h"
#include "movement/RotinasMovimento.h"
#include "schema/CarregaConfiguracao.h"
#include "platform/ui/GradeDados.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QStyle>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The listing of the scheduled visits with the sellers and visits it lays
// out: freed with them when its viewer closes.
struct ListagemAgendados : TGenerico02 {
    Consulta vendedores{&FormProceda->Tmp};
    Consulta visitas{&FormProceda->Tmp};
};

const QColor CorPar(0xDF, 0xEF, 0xFF);
const QColor CorPrata(0xC0, 0xC0, 0xC0);
const QColor CorConfirmada(0x00, 0x00, 0xFF);
const QColor CorConcluida(0x00, 0xFF, 0x00);
const QColor CorFoco(0xFF, 0xFF, 0x00);

// Takes the day suffix from a column name: the last three letters in lower case, so "CliSeg" gives
// "seg". The result is a real day only if SufixosDiasAgenda lists it, which CampoDia checks.
QString Dia(const QString& campo) { return campo.right(3).toLower(); }

// Both tests are needed: the prefix alone would also accept other columns beginning with "cli",
// and the suffix alone would accept the confirmation and conclusion columns of the same day.
// Colouring, opening a cell and proposing a date all rely on this answer.
bool CampoDia(const QString& campo) {
    return campo.startsWith(QLatin1String("cli"), Qt::CaseInsensitive) && SufixosDiasAgenda().contains(Dia(campo));
}

} // namespace

// Builds all the panels and their connections but reads no agenda rows; AgendaExecutar fills the
// lists and BtMontarClick the board. The filter, edit, comment and print panels start hidden. The
// query for the board is tied to the ZelvarRede connection here, the one MontaPrincipal opens it
// on.
TAgendaVisita::TAgendaVisita(QWidget* pai) : QWidget(pai), quadro_(&FormProceda->ZelvarRede) {
    setObjectName(QStringLiteral("AgendaVisita"));
    setWindowTitle(QStringLiteral(" Agendamento"));
    // Focused entries turn light yellow, as on every screen of the program.
    setStyleSheet(QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { background: #FFFF80; }"));
    auto* l = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    auto* escolher = new QLabel(QStringLiteral("<u>Escolher dia</u>"), this);
    DataInicial = new QLineEdit(this);
    DataInicial->setObjectName(QStringLiteral("DataInicial"));
    DataInicial->setInputMask(QStringLiteral("99/99/9999"));
    DataInicial->setFixedWidth(96);
    RotuloAbreCalendario(escolher, DataInicial);
    LbVendedor = new QLabel(QStringLiteral("Vendedor / Funcionário"), this);
    CbVendedor = new QComboBox(this);
    CbVendedor->setObjectName(QStringLiteral("CbVendedor"));
    CbVendedor->setMaxVisibleItems(15);
    CbVendedor->setMinimumWidth(200);
    LbSetor = new QLabel(QStringLiteral("Setor"), this);
    CbSetor = new QComboBox(this);
    CbSetor->setObjectName(QStringLiteral("CbSetor"));
    CbSetor->setMinimumWidth(140);
    // Both captions keep at least the width of their text, so a crowded top row cannot cut them.
    LbVendedor->setMinimumWidth(LbVendedor->sizeHint().width());
    escolher->setMinimumWidth(escolher->sizeHint().width());
    BtMontar = new QPushButton(QStringLiteral("Montar"), this);
    BtIncluir = new QPushButton(QStringLiteral("Incluir"), this);
    BtIncluir->setToolTip(QStringLiteral("Incluir novo agendamento"));
    BtImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    BtFiltro = new QPushButton(QStringLiteral("Filtro"), this);
    BtRefresh = new QPushButton(QStringLiteral("Atualizar"), this);
    auto* confirmado = new QLabel(QStringLiteral(" Confirmado "), this);
    confirmado->setStyleSheet(QStringLiteral("background: #0000FF; color: white;"));
    auto* concluido = new QLabel(QStringLiteral(" Concluído "), this);
    concluido->setStyleSheet(QStringLiteral("background: #00FF00; color: black; font-weight: bold;"));
    for (QWidget* w : std::initializer_list<QWidget*>{escolher, DataInicial, LbVendedor, CbVendedor, LbSetor, CbSetor,
                                                      BtMontar})
        topo->addWidget(w);
    topo->addSpacing(20);
    for (QWidget* w : std::initializer_list<QWidget*>{BtIncluir, BtImprimir, BtFiltro, BtRefresh}) topo->addWidget(w);
    topo->addStretch();
    topo->addWidget(confirmado);
    topo->addWidget(concluido);
    l->addLayout(topo);
    resize(1340, 720);

    // The filter panel opens and closes; nothing on it filters the board.
    PainelFiltro = new QFrame(this);
    PainelFiltro->setObjectName(QStringLiteral("PainelFiltro"));
    PainelFiltro->setFrameShape(QFrame::StyledPanel);
    {
        auto* f = new QGridLayout(PainelFiltro);
        f->addWidget(new QLabel(QStringLiteral(" Filtrar Agenda"), PainelFiltro), 0, 0, 1, 4);
        const QStringList rotulos{QStringLiteral("Funcionário"), QStringLiteral("Atividade"), QStringLiteral("Cliente"),
                                  QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("Situação")};
        QList<QLineEdit*> campos;
        for (int i = 0; i < rotulos.size(); ++i) {
            // Two fields share a grid row, each taking a caption column and an entry column. For i
            // = 3 the row is 1 + 3 / 2 = 2, the caption goes in column 2 and the entry in column
            // 3. Row 0 holds the title and row 4 the buttons.
            f->addWidget(new QLabel(rotulos[i], PainelFiltro), 1 + i / 2, (i % 2) * 2);
            auto* e = new QLineEdit(PainelFiltro);
            campos << e;
            f->addWidget(e, 1 + i / 2, (i % 2) * 2 + 1);
        }
        auto* siga = new QPushButton(QStringLiteral("Siga"), PainelFiltro);
        auto* limpar = new QPushButton(QStringLiteral("Limpar Campos"), PainelFiltro);
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar Filtro"), PainelFiltro);
        f->addWidget(siga, 4, 1);
        f->addWidget(limpar, 4, 2);
        f->addWidget(cancelar, 4, 3);
        // The list is captured by value because `campos` is local to this block and is gone before
        // the first click. The entries it points to live on as children of the panel.
        connect(limpar, &QPushButton::clicked, this, [campos] {
            for (QLineEdit* e : campos) e->clear();
        });
        connect(cancelar, &QPushButton::clicked, PainelFiltro, &QWidget::hide);
    }
    PainelFiltro->hide();
    l->addWidget(PainelFiltro);
    connect(BtFiltro, &QPushButton::clicked, PainelFiltro, [this] { PainelFiltro->setVisible(!PainelFiltro->isVisible()); });

    auto* centro = new QHBoxLayout;
    DbgAgenda = new GradeDados(this);
    DbgAgenda->setObjectName(QStringLiteral("DbgAgenda"));
    // The board is scratch: nothing typed into it would reach `agenda`.
    DbgAgenda->setSomenteLeitura(true);
    DbgAgenda->setStyleSheet(QStringLiteral("QTableView { background: #FFFFD5; }"));
    centro->addWidget(DbgAgenda, 1);

    // ---- the edit panel ----
    PainelDados = new QGroupBox(this);
    PainelDados->setObjectName(QStringLiteral("PainelDados"));
    PainelDados->setMinimumWidth(430);
    auto* pd = new QVBoxLayout(PainelDados);
    auto* campos = new QFormLayout;
    // Creates one row of the form and stores the entry in the member passed by reference, so that
    // member must not be used before its call. The calls below also fix the order of the rows on
    // screen.
    auto edit = [&](QLineEdit*& e, const char* nome, const QString& rotulo) {
        e = new QLineEdit(PainelDados);
        e->setObjectName(QLatin1String(nome));
        campos->addRow(rotulo, e);
        e->installEventFilter(this);
    };
    edit(EdCliente, "EdCliente", QStringLiteral("Digite nome Cliente + (Enter)"));
    edit(EdClientePotencial, "EdClientePotencial", QStringLiteral("Digite o nome do Cliente Potencial + (Enter)"));
    edit(EdVendedor, "EdVendedor", QStringLiteral("Funcionário"));
    edit(DbHoraInicio, "DbHoraInicio", QStringLiteral("Data / Hora Ínicio"));
    DbHoraInicio->setInputMask(QStringLiteral("99/99/9999 99:99:99"));
    edit(DbDataConclusao, "DbDataConclusao", QStringLiteral("Fim Visita ( Duplo Click )"));
    DbDataConclusao->setReadOnly(true);
    // The end of the visit is not typed: eventFilter fills it on a double click. Click focus also
    // takes the box out of the Tab order, and so out of the path of the Enter key, which moves on
    // through focusNextChild.
    DbDataConclusao->setFocusPolicy(Qt::ClickFocus);
    edit(DbContato, "DbContato", QStringLiteral("Contato"));
    edit(DbLocal, "DbLocal", QStringLiteral("Local"));
    edit(DbDocumento, "DbDocumento", QStringLiteral("Documento Associado"));
    edit(Marcou, "Marcou", QStringLiteral("Marcou"));
    edit(Confirmou, "Confirmou", QStringLiteral("Confirmou"));
    Marcou->setReadOnly(true);
    Confirmou->setReadOnly(true);
    pd->addLayout(campos);
    // A QLabel emits linkActivated only for text that holds a link, so the plain caption of the
    // row is replaced by one. aplicaRotulos does not touch this caption, so the link survives the
    // change of wording.
    if (auto* rotulo = qobject_cast<QLabel*>(campos->labelForField(DbDocumento))) {
        rotulo->setText(QStringLiteral("<a href=\"#\">Documento Associado</a>"));
        connect(rotulo, &QLabel::linkActivated, this, [this] { DocumentoAssociadoClick(); });
    }
    if (auto* rotulo = qobject_cast<QLabel*>(campos->labelForField(DbHoraInicio))) RotuloAbreCalendario(rotulo, DbHoraInicio);

    Paginas = new QTabWidget(PainelDados);
    EdObservacao = new QPlainTextEdit(Paginas);
    EdObservacao->setObjectName(QStringLiteral("EdObservacao"));
    EdObservacao->installEventFilter(this);
    DbConclusao = new QPlainTextEdit(Paginas);
    DbConclusao->setObjectName(QStringLiteral("DbConclusao"));
    DbConclusao->installEventFilter(this);
    auto* complemento = new QWidget(Paginas);
    {
        auto* c = new QFormLayout(complemento);
        DbValor = new QLineEdit(complemento);
        DbValor->setObjectName(QStringLiteral("DbValor"));
        c->addRow(QStringLiteral("Valor"), DbValor);
    }
    // Each memo with its magnifier on the right.
    auto paginaMemo = [this](QPlainTextEdit* memo, QPushButton*& lupa, const char* nome) {
        // Adding the memo to this layout moves it from the tab widget to the new page, which then
        // owns it together with its button.
        auto* pagina = new QWidget(Paginas);
        auto* h = new QHBoxLayout(pagina);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(memo, 1);
        lupa = new QPushButton(pagina);
        lupa->setIcon(QIcon::fromTheme(QStringLiteral("zoom-in"), style()->standardIcon(QStyle::SP_FileDialogContentsView)));
        lupa->setObjectName(QLatin1String(nome));
        lupa->setToolTip(QStringLiteral("Visualizar ampliado"));
        lupa->setFixedWidth(30);
        // Without focus of its own, the button leaves the cursor in the memo when it is clicked,
        // so opening the magnifier does not set off the focus handling of eventFilter.
        lupa->setFocusPolicy(Qt::NoFocus);
        h->addWidget(lupa, 0, Qt::AlignTop);
        return pagina;
    };
    // These two calls create the magnifier buttons through their reference argument, so they have
    // to come before the connections that use the buttons.
    QWidget* paginaObservacao = paginaMemo(EdObservacao, BtLupaObservacao, "BtLupaObservacao");
    QWidget* paginaConclusao = paginaMemo(DbConclusao, BtLupaConclusao, "BtLupaConclusao");
    connect(BtLupaObservacao, &QPushButton::clicked, this,
            [this] { lupa(EdObservacao, QStringLiteral("Observações do agendamento")); });
    connect(BtLupaConclusao, &QPushButton::clicked, this,
            [this] { lupa(DbConclusao, QStringLiteral("Conclusão do agendamento")); });
    auto* parlex = new QWidget(Paginas);
    {
        auto* c = new QFormLayout(parlex);
        auto campo = [&](QLineEdit*& e, const char* nome, const QString& rotulo) {
            e = new QLineEdit(parlex);
            e->setObjectName(QLatin1String(nome));
            e->installEventFilter(this);
            c->addRow(rotulo, e);
        };
        campo(DbAtividade, "DbAtividade", QStringLiteral("Atividade"));
        campo(DbAssunto, "DbAssunto", QStringLiteral("Assunto"));
        campo(DbAtendimento, "DbAtendimento", QStringLiteral("Atendimento"));
        DbAtendimento->setReadOnly(true);
    }
    // The order of the tabs matters: aplicaRotulos renames pages 0 and 1 by number, and focaCampo
    // and AbrePainel select pages by number too. A tab inserted before these would shift them all.
    Paginas->addTab(paginaObservacao, QStringLiteral("Observação"));
    Paginas->addTab(paginaConclusao, QStringLiteral("Conclusão da Visita"));
    Paginas->addTab(complemento, QStringLiteral("Complemento"));
    Paginas->addTab(parlex, QStringLiteral("Parlex"));
    pd->addWidget(Paginas, 1);

    GbCliente = new QGroupBox(QStringLiteral(" Dados do Cliente "), PainelDados);
    DadosCliente = new QLabel(GbCliente);
    DadosCliente->setWordWrap(true);
    DadosCliente->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (new QVBoxLayout(GbCliente))->addWidget(DadosCliente);
    pd->addWidget(GbCliente);

    auto* botoes = new QHBoxLayout;
    BtConfirmado = new QPushButton(QStringLiteral("&Confirmado"), PainelDados);
    BtIncluirNovo = new QPushButton(QStringLiteral("&Incluir Novo"), PainelDados);
    BtGravar = new QPushButton(QStringLiteral("&Gravar"), PainelDados);
    BtExcluir = new QPushButton(QStringLiteral("&Excluir"), PainelDados);
    BtEscDados = new QPushButton(QStringLiteral("Esc"), PainelDados);
    for (QPushButton* b : {BtConfirmado, BtIncluirNovo, BtGravar, BtExcluir, BtEscDados}) botoes->addWidget(b);
    pd->addLayout(botoes);

    PainelComentario = new QFrame(PainelDados);
    PainelComentario->setFrameShape(QFrame::StyledPanel);
    {
        auto* c = new QVBoxLayout(PainelComentario);
        c->addWidget(new QLabel(QStringLiteral("Comentários"), PainelComentario));
        DadosObservacao = new QPlainTextEdit(PainelComentario);
        DadosObservacao->setObjectName(QStringLiteral("DadosObservacao"));
        DadosObservacao->installEventFilter(this);
        c->addWidget(DadosObservacao);
        auto* b = new QHBoxLayout;
        auto* siga = new QPushButton(QStringLiteral("Siga"), PainelComentario);
        auto* esc = new QPushButton(QStringLiteral("Esc"), PainelComentario);
        b->addWidget(siga);
        b->addWidget(esc);
        c->addLayout(b);
        connect(siga, &QPushButton::clicked, this, [this] { SigaAndamentoClick(); });
        connect(esc, &QPushButton::clicked, PainelComentario, &QWidget::hide);
    }
    PainelComentario->hide();
    pd->addWidget(PainelComentario);
    PainelDados->hide();
    centro->addWidget(PainelDados);

    // ---- the print panel ----
    PainelImpressao = new QGroupBox(QStringLiteral("Imprimir Agenda"), this);
    PainelImpressao->setObjectName(QStringLiteral("PainelImpressao"));
    {
        auto* f = new QFormLayout(PainelImpressao);
        CbVendedorImpressao = new QComboBox(PainelImpressao);
        CbVendedorImpressao->setObjectName(QStringLiteral("CbVendedorImpressao"));
        DataInicioImp = new QLineEdit(PainelImpressao);
        DataFimImp = new QLineEdit(PainelImpressao);
        for (QLineEdit* e : {DataInicioImp, DataFimImp}) e->setInputMask(QStringLiteral("99/99/9999 99:99"));
        CbTipoListagem = new QComboBox(PainelImpressao);
        CbTipoListagem->addItem(QStringLiteral("Listagem Sintética de Clientes Agendados"));
        f->addRow(QStringLiteral("Funcionário"), CbVendedorImpressao);
        auto* inicio = new QLabel(QStringLiteral("Início"), PainelImpressao);
        auto* fim = new QLabel(QStringLiteral("Fim"), PainelImpressao);
        RotuloAbreCalendario(inicio, DataInicioImp);
        RotuloAbreCalendario(fim, DataFimImp);
        f->addRow(inicio, DataInicioImp);
        f->addRow(fim, DataFimImp);
        f->addRow(QString(), CbTipoListagem);
        auto* b = new QHBoxLayout;
        auto* siga = new QPushButton(QStringLiteral("Siga"), PainelImpressao);
        auto* esc = new QPushButton(QStringLiteral("Esc"), PainelImpressao);
        b->addWidget(siga);
        b->addWidget(esc);
        f->addRow(b);
        connect(siga, &QPushButton::clicked, this, [this] { SigaImprimirClick(); });
        connect(esc, &QPushButton::clicked, this, [this] {
            PainelImpressao->hide();
            DbgAgenda->setFocus();
        });
    }
    PainelImpressao->hide();
    centro->addWidget(PainelImpressao);
    l->addLayout(centro, 1);

    // Form creation: the listing's period is this month so far.
    const QDate hoje = DataHoje.isValid() ? DataHoje : AgoraDatas().date();
    DataInicioImp->setText(DataParaTexto(QDate(hoje.year(), hoje.month(), 1)));
    DataFimImp->setText(DataParaTexto(hoje));

    connect(BtMontar, &QPushButton::clicked, this, [this] { BtMontarClick(); });
    // The empty column name is what tells AbrePainel to include a visit. The row -1 is not used
    // then: diaDaInclusao looks at the grid's current cell instead.
    connect(BtIncluir, &QPushButton::clicked, this, [this] { AbrePainel(-1, QString()); });
    connect(BtImprimir, &QPushButton::clicked, this, [this] { BtImprimirClick(); });
    connect(BtGravar, &QPushButton::clicked, this, [this] { SigaDadosClick(false); });
    connect(BtIncluirNovo, &QPushButton::clicked, this, [this] { SigaDadosClick(true); });
    connect(BtConfirmado, &QPushButton::clicked, this, [this] { BtConfirmadoClick(); });
    connect(BtExcluir, &QPushButton::clicked, this, [this] { BtExcluirClick(); });
    connect(BtEscDados, &QPushButton::clicked, this, [this] { fechaPainel(); });
    connect(DbgAgenda, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { AbrePainel(i.row(), DbgAgenda->campoDaColuna(i.column())); });
    // The chosen order stays in ordem_ and goes as it is into the "order by" of MontaPrincipal, so
    // the board keeps its sorting when it is rebuilt after a save. The first column sorts by
    // seller and then by start, any other one by its own field alone.
    connect(DbgAgenda, &GradeDados::tituloClicado, this, [this](int coluna, const QString& campo) {
        ordem_ = coluna == 0 ? QStringLiteral("vendedor,datainicio") : campo;
        MontaPrincipal();
    });
    DbgAgenda->installEventFilter(this);
    // The rules run from the weakest to the strongest and each overwrites the one before: row
    // stripe, grey seller column, state of the visit, and last the yellow of the current cell,
    // which shows only while the grid has the focus. Changing their order changes which colour
    // wins.
    DbgAgenda->setCorCelula([this](int linha, const QString& campo) {
        GradeDados::CoresCelula c;
        // With the query closed there is no row to read, so the default colours are returned.
        if (!quadro_.ativo()) return c;
        if (linha % 2 == 1) c.fundo = CorPar;  // the even record numbers
        if (campo == u"vendedor") c.fundo = CorPrata;
        if (CampoDia(campo)) {
            const QString d = Dia(campo);
            // A mark counts as set only when its value is valid and its text is not empty, so null
            // and blank are the same here. The three columns of a day share its suffix: for "seg"
            // they are "cliseg", "confirmadoseg" and "concluidoseg".
            auto preenchido = [&](const QString& nome) {
                return quadro_.valorNaLinha(linha, quadro_.campo(nome).indice()).isValid() &&
                       !quadro_.textoNaLinha(linha, quadro_.campo(nome).indice()).isEmpty();
            };
            switch (EstadoCelula(preenchido(QStringLiteral("cli") + d), preenchido(QStringLiteral("confirmado") + d),
                                 preenchido(QStringLiteral("concluido") + d))) {
            case EstadoCelulaAgenda::Concluida:
                c.fundo = CorConcluida;
                c.texto = Qt::black;
                break;
            case EstadoCelulaAgenda::Confirmada:
                c.fundo = CorConfirmada;
                c.texto = Qt::white;
                break;
            case EstadoCelulaAgenda::Livre:
                break;
            }
        }
        const QModelIndex atual = DbgAgenda->currentIndex();
        if (DbgAgenda->hasFocus() && atual.row() == linha && DbgAgenda->campoDaColuna(atual.column()) == campo) {
            c.fundo = CorFoco;
            c.texto = Qt::black;
        }
        return c;
    });
    // eventFilter needs the keys and focus changes of all the children, buttons and combos
    // included. Installing the same filter twice on an object only moves it to the front, so the
    // entries that already have it still report each event once.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // Must come after the widgets are built, since it looks up their captions, tabs and group
    // titles.
    aplicaRotulos();
    InstalaConvencoesJanela(this);
}

// Covers a form destroyed without having been closed; after a normal close the query is already
// closed and the table name empty. The query is closed before its table is dropped, and the drop
// is left out when FormProceda is null.
TAgendaVisita::~TAgendaVisita() {
    quadro_.fecha();
    if (FormProceda) DescartaTabelaAgenda(tabelaQuadro_);
}

// The order is fixed: the grid lets go of the query, the query is closed, and only then is its
// table dropped. Clearing the name makes MontaPrincipal return at once until a new board has been
// built.
void TAgendaVisita::closeEvent(QCloseEvent* evento) {
    DbgAgenda->setConsulta(nullptr);
    quadro_.fecha();
    DescartaTabelaAgenda(tabelaQuadro_);
    tabelaQuadro_.clear();
    QWidget::closeEvent(evento);
}

// Chooses between the clinic's wording and the usual one. The constructor calls it and
// AgendaExecutar calls it again, so the captions follow the setting in force when the agenda is
// opened. Both texts are given for each caption because a second run must be able to undo the
// first.
void TAgendaVisita::aplicaRotulos() {
    const bool medica = AgendaMedica();
    setWindowTitle(medica ? QStringLiteral(" Marcação Consulta") : QStringLiteral(" Agendamento"));
    LbVendedor->setText(medica ? QStringLiteral("Médico") : QStringLiteral("Vendedor / Funcionário"));
    LbSetor->setText(medica ? QStringLiteral("Especialidade") : QStringLiteral("Setor"));
    Paginas->setTabText(0, medica ? QStringLiteral("Objetivo") : QStringLiteral("Observação"));
    Paginas->setTabText(1, medica ? QStringLiteral("Receituário") : QStringLiteral("Conclusão da Visita"));
    GbCliente->setTitle(medica ? QStringLiteral(" Dados do Paciente ") : QStringLiteral(" Dados do Cliente "));
    auto rotulo = [this](QWidget* campo, const QString& normal, const QString& clinica) {
        // Finds the caption through the layouts: the parent of the box is the edit panel, and the
        // first item of its layout is the form. If something were placed above the form, the cast
        // would fail and the captions would keep their old text with no error.
        if (auto* f = qobject_cast<QFormLayout*>(campo->parentWidget()->layout()->itemAt(0)->layout()))
            if (auto* l = qobject_cast<QLabel*>(f->labelForField(campo))) l->setText(AgendaMedica() ? clinica : normal);
    };
    rotulo(EdCliente, QStringLiteral("Digite nome Cliente + (Enter)"), QStringLiteral("Digite nome do paciente + (Enter)"));
    rotulo(EdClientePotencial, QStringLiteral("Digite o nome do Cliente Potencial + (Enter)"),
           QStringLiteral("Digite nome do paciente potencial + (Enter)"));
    rotulo(EdVendedor, QStringLiteral("Funcionário"), QStringLiteral("Médico"));
    rotulo(DbDataConclusao, QStringLiteral("Fim Visita ( Duplo Click )"), QStringLiteral("Fim consulta ( Duplo click )"));
}

// Entry point used by the other screens: fills the seller and sector lists, sets the date to today
// and shows the window. The board is built right away only when the seller given is found in the
// list; otherwise it waits for the Montar button.
void TAgendaVisita::AgendaExecutar(const QString& vendedor) {
    BtImprimir->setEnabled(true);
    CbVendedor->clear();
    CbVendedor->addItem(QString());
    QStringList nomes = VendedoresAgenda();
    nomes.sort(Qt::CaseInsensitive);
    CbVendedor->addItems(nomes);
    // An unknown seller gives -1 from findText, which qMax turns into 0, the blank item added
    // first.
    CbVendedor->setCurrentIndex(qMax(0, CbVendedor->findText(vendedor)));
    const QDate hoje = DataHoje.isValid() ? DataHoje : AgoraDatas().date();
    DataInicial->setText(DataParaTexto(hoje));

    // Show set-up.
    aplicaRotulos();
    CbSetor->clear();
    CbSetor->addItem(QString());
    QStringList setores = ValoresSql(
        AgendaMedica() ? QStringLiteral("select distinct setor from vendedor where (demissao='' or demissao is null)and(tipo='Medico')")
                       : QStringLiteral("select distinct setor from vendedor where demissao='' or demissao is null"));
    // Sellers without a sector bring an empty value, which would repeat the blank item already at
    // the top of the list.
    setores.removeAll(QString());
    setores.sort(Qt::CaseInsensitive);
    CbSetor->addItems(setores);
    ExibeFormulario(this, false, 2);
    if (!CbVendedor->currentText().isEmpty()) BtMontarClick();
}

// Rebuilds the board for the week of the chosen day; saving and deleting a visit end here too, so
// the board shows their result. segunda_ is set first because MontaPrincipal takes the day titles
// from it and AbrePainel the dates. The grid and the query release the old table before its name
// is handed to MontaQuadroAgenda, which returns the name of the one to use from now on.
void TAgendaVisita::BtMontarClick() {
    segunda_ = SegundaAgenda(TextoParaData(DataInicial->text()));
    DbgAgenda->setConsulta(nullptr);
    quadro_.fecha();
    QStringList impressao;
    tabelaQuadro_ = MontaQuadroAgenda({TextoParaData(DataInicial->text()), CbVendedor->currentText(), CbSetor->currentText()},
                                      tabelaQuadro_, &impressao);
    const QString escolhido = CbVendedorImpressao->currentText();
    CbVendedorImpressao->clear();
    // A seller may come more than once in the list, so a name already present is skipped. The
    // earlier choice is then selected again if it is still there, otherwise the first name.
    for (const QString& n : impressao)
        if (CbVendedorImpressao->findText(n) < 0) CbVendedorImpressao->addItem(n);
    CbVendedorImpressao->setCurrentIndex(qMax(0, CbVendedorImpressao->findText(escolhido)));
    MontaPrincipal();
}

// Opens the scratch table in the current order and lays out the columns. It also runs on a click
// on a title, when only the order has changed, and does nothing while no board has been built.
void TAgendaVisita::MontaPrincipal() {
    if (tabelaQuadro_.isEmpty()) return;
    DbgAgenda->setConsulta(nullptr);
    // The short hour is for display, so "08:30:00" shows as "08:30". The full `hora` stays in the
    // result because AbrePainel needs it to find the visit.
    AbreSql(quadro_, FormProceda->ZelvarRede,
            QStringLiteral("select *,left(hora,5) as horacurta from ") + tabelaQuadro_ + QStringLiteral(" order by ") + ordem_);
    QStringList colunas{QStringLiteral("vendedor"), QStringLiteral("horacurta")};
    for (const QString& d : SufixosDiasAgenda()) colunas << QStringLiteral("cli") + d;
    DbgAgenda->setConsulta(&quadro_);
    DbgAgenda->setColunas(colunas);
    DbgAgenda->setTitulo(QStringLiteral("vendedor"), AgendaMedica() ? QStringLiteral("Médico") : QStringLiteral("Vendedor / Funcionário"));
    DbgAgenda->setTitulo(QStringLiteral("horacurta"), QStringLiteral("Hora"));
    const QStringList titulos = TitulosSemanaAgenda(segunda_);
    // Titles and suffixes are paired by position, so both lists must run through the seven days in
    // the same order, starting at segunda_.
    for (int i = 0; i < 7; ++i) DbgAgenda->setTitulo(QStringLiteral("cli") + SufixosDiasAgenda()[i], titulos[i]);
    DbgAgenda->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DbgAgenda->resizeColumnsToContents();
}

// Shows the first row that matches, or clears the text when there is none or the query did not
// open. The condition is joined directly to the table name, so it has to begin with a space;
// callers quote the values in it with Aspas.
void TAgendaVisita::mostraCliente(const QString& tabela, const QString& condicao) {
    Consulta q(&FormProceda->ZelvarRede);
    AbreSql(q, FormProceda->ZelvarRede, QStringLiteral("select * from ") + tabela + condicao);
    if (!q.ativo() || q.vazio()) {
        DadosCliente->clear();
        return;
    }
    // The same text serves customers and prospects, whose tables need not have the same columns:
    // one that is missing comes out as empty text.
    auto v = [&q](const char16_t* c) {
        const Campo campo = q.campoSeExiste(QString::fromUtf16(c));
        return campo.valido() ? campo.comoTexto() : QString();
    };
    // The two extra fields can be given a caption in the settings; a blank setting falls back to
    // "Extra 1" or "Extra 2".
    auto rotulo = [](const QString& configurado, const QString& padrao) {
        return configurado.trimmed().isEmpty() ? padrao : configurado;
    };
    // Each arg() call fills the lowest markers still open: the first nine values go to %1 to %9
    // and the next nine to %10 to %18. A marker added to the text needs its value at the same
    // position in the calls.
    DadosCliente->setText(
        QStringLiteral("Contato: %1   Código: %2   Tipo: %3\nFones: %4  %5  Fax: %6\n%7 - %8 - %9/%10\nReferência: %11\n"
                       "E-mail: %12\nAtividade: %13   Identidade: %14\n%15: %16   %17: %18")
            .arg(v(u"apelido"), v(u"codigo"), v(u"tipocli"), v(u"fonecomercial"), v(u"foneresidencial"), v(u"fax"),
                 v(u"endereco"), v(u"bairro"), v(u"cidade"))
            .arg(v(u"estado"), v(u"referencia"), v(u"email"), v(u"atividade"), v(u"identidade"),
                 rotulo(ConfigGlobal.ClienteExtra1, QStringLiteral("Extra 1")), v(u"extra1"),
                 rotulo(ConfigGlobal.ClienteExtra2, QStringLiteral("Extra 2")), v(u"extra2")));
}

// Locks or unlocks the entries of a visit as a group. The two stamps and DbAtendimento are not
// listed because they are read-only at all times. The right to change the document is handled
// apart, through the read-only state set in AbrePainel.
void TAgendaVisita::habilitaCampos(bool habilita) {
    for (QWidget* w : std::initializer_list<QWidget*>{EdCliente, EdClientePotencial, EdVendedor, DbHoraInicio,
                                                      DbDataConclusao, DbDocumento, DbValor, DbContato, DbLocal,
                                                      EdObservacao, DbConclusao, DbAtividade, DbAssunto})
        w->setEnabled(habilita);
}

// Opens the edit panel in one of two modes, kept in alteracao_ for the buttons to check later. An
// empty column name includes a visit, and a day column with a visit loads it for alteration. A day
// column that is blank, or whose visit cannot be read, becomes an inclusion for that seller and
// day. Other columns are ignored.
void TAgendaVisita::AbrePainel(int linha, const QString& campo) {
    const bool incluir = campo.isEmpty();
    if (!incluir && !CampoDia(campo)) return;
    Paginas->setCurrentIndex(0);
    QString vendedorIncluir, horaIncluir;
    // The position of the suffix is the number of days to add: if segunda_ is 10 March, the third
    // day column has index 2 and gives 12 March.
    const QDate data = incluir ? diaDaInclusao(&vendedorIncluir, &horaIncluir)
                               : segunda_.addDays(SufixosDiasAgenda().indexOf(Dia(campo)));
    // The three buttons start disabled, since they need a stored visit; only the alteration branch
    // turns them on again.
    BtIncluirNovo->setEnabled(false);
    BtConfirmado->setEnabled(false);
    BtExcluir->setEnabled(false);
    EdCliente->clear();
    EdClientePotencial->clear();
    DadosCliente->clear();
    for (QLineEdit* e : {DbAtividade, DbAssunto, DbAtendimento}) e->clear();
    const bool docLivre = TemDireito(QStringLiteral("agendavisitaalteradoc"));
    DbDocumento->setReadOnly(!docLivre);
    DbDocumento->setStyleSheet(docLivre ? QString() : QStringLiteral("background: #C0C0C0;"));

    QString vendedor, nome, hora;
    // An inclusion, a closed query or a row outside the board leaves the three texts empty, and
    // the empty name then leads to the inclusion branch.
    if (!incluir && quadro_.ativo() && linha >= 0 && linha < quadro_.totalRegistros()) {
        vendedor = quadro_.textoNaLinha(linha, quadro_.campo(u"vendedor").indice());
        nome = quadro_.textoNaLinha(linha, quadro_.campo(campo).indice()).trimmed();
        hora = quadro_.textoNaLinha(linha, quadro_.campo(u"hora").indice());
    }
    // Emptied first, so that nothing of the visit shown before is carried into a new one.
    visita_ = {};
    // The board holds no key of the visit, so it is looked up by seller, name and start, the start
    // being the day of the column joined to the hour of the row.
    if (!nome.isEmpty() && LeVisitaAgenda(vendedor, nome, DataParaTexto(data) + u' ' + hora, visita_)) {
        alteracao_ = true;
        PainelDados->setTitle(AgendaMedica() ? QStringLiteral("  Alteração de Consulta") : QStringLiteral("  Alteração de Visita"));
        BtExcluir->setEnabled(TemDireito(QStringLiteral("agendavisitaexcluir")));
        BtIncluirNovo->setEnabled(true);
        BtConfirmado->setEnabled(true);
        // The board gives only the name, so a search in `cliente` decides which box receives it.
        // Any answer other than Sim puts it in the prospect's box and takes the data from
        // `clipot`.
        const bool cliente =
            ExisteLinha(QStringLiteral("select recno from cliente where fantasia=") + Aspas(nome)) == Existencia::Sim;
        (cliente ? EdCliente : EdClientePotencial)->setText(nome);
        mostraCliente(cliente ? QStringLiteral("cliente") : QStringLiteral("clipot"),
                      QStringLiteral(" where fantasia=") + Aspas(nome));
        escreveVisita();
        // A visit that already has an end is shown locked.
        habilitaCampos(visita_.fim.isEmpty());
        PainelImpressao->hide();
        PainelDados->show();
        DbDataConclusao->setFocus();
        return;
    }
    alteracao_ = false;
    PainelDados->setTitle(AgendaMedica() ? QStringLiteral("  Inclusão de Consulta") : QStringLiteral("  Inclusão de agenda"));
    visita_.vendedor = incluir ? vendedorIncluir : vendedor;
    // Only the Incluir button, used over a day cell, brings the hour of the row. A double click on
    // a blank cell leaves horaIncluir empty, so the start comes from InicioPropostoVisita for that
    // day.
    visita_.inicio = horaIncluir.isEmpty() ? InicioPropostoVisita(data) : DataParaTexto(data) + u' ' + horaIncluir;
    escreveVisita();
    habilitaCampos(true);
    PainelImpressao->hide();
    PainelDados->show();
    // The panel has to be visible by now: eventFilter passes the focus on to entrouNoCampo only
    // then, and that opens the customer list straight away.
    EdCliente->setFocus();
}

// Works out seller, day and hour for the Incluir button. The current cell comes first: a day
// column gives all three, another column just the seller. Without one, the seller is the one
// selected above the board and the day comes from the date box. Both texts must be empty on entry,
// because the combo is consulted only if the seller is still blank.
QDate TAgendaVisita::diaDaInclusao(QString* vendedor, QString* hora) const {
    const QModelIndex atual = DbgAgenda->currentIndex();
    const int linha = atual.isValid() ? atual.row() : -1;
    if (segunda_.isValid() && quadro_.ativo() && linha >= 0 && linha < quadro_.totalRegistros()) {
        *vendedor = quadro_.textoNaLinha(linha, quadro_.campo(u"vendedor").indice()).trimmed();
        const QString campo = DbgAgenda->campoDaColuna(atual.column());
        if (CampoDia(campo)) {
            *hora = quadro_.textoNaLinha(linha, quadro_.campo(u"hora").indice()).trimmed();
            return segunda_.addDays(SufixosDiasAgenda().indexOf(Dia(campo)));
        }
    }
    if (vendedor->isEmpty()) *vendedor = CbVendedor->currentText().trimmed();
    const QDate escolhido = TextoParaData(DataInicial->text());
    // With a board on screen, the typed date counts only inside its week. If the week starts on 10
    // March, 12 March is kept, while 17 March, seven days on, gives 10 March. Without a board any
    // valid date is taken.
    if (!segunda_.isValid() || (escolhido.isValid() && escolhido >= segunda_ && escolhido < segunda_.addDays(7)))
        return escolhido.isValid() ? escolhido : segunda_;
    return segunda_;
}

// Copies visita_ to the boxes. The customer's name is left out because AbrePainel has to decide
// between the customer and the prospect box.
void TAgendaVisita::escreveVisita() {
    EdVendedor->setText(visita_.vendedor);
    DbHoraInicio->setText(visita_.inicio);
    DbDataConclusao->setText(visita_.fim);
    DbValor->setText(visita_.valor);
    DbContato->setText(visita_.contato);
    DbLocal->setText(visita_.local);
    DbDocumento->setText(visita_.documento);
    EdObservacao->setPlainText(visita_.observacao);
    DbConclusao->setPlainText(visita_.conclusao);
    // Cuts the time to its first 16 characters and adds the user, so "17/03/2025 14:30:00" becomes
    // "17/03/2025 14:30" and the name. Without a time the stamp stays blank, even if there is a
    // user.
    auto carimbo = [](const QString& quando, const QString& quem) {
        return quando.isEmpty() ? QString() : quando.left(16) + u' ' + quem;
    };
    Marcou->setText(carimbo(visita_.dataHoraMarcou, visita_.quemMarcou));
    Confirmou->setText(carimbo(visita_.dataHoraConfirmado, visita_.quemConfirmou));
}

// Reads the boxes back into visita_, the reverse of escreveVisita. It changes the structure in
// place, so what is not typed on the panel, such as the two stamps, keeps the values it was loaded
// with.
void TAgendaVisita::leVisita() {
    visita_.fantasia = ValorPadrao(EdCliente->text().trimmed(), EdClientePotencial->text().trimmed());
    visita_.vendedor = EdVendedor->text().trimmed();
    // The input mask keeps its separators in the text even when nothing was typed, so a blank
    // start has to be recognised and turned into an empty string.
    visita_.inicio = DataEmBranco(DbHoraInicio->text()) ? QString() : DbHoraInicio->text();
    visita_.fim = DbDataConclusao->text().trimmed();
    visita_.valor = DbValor->text();
    visita_.contato = DbContato->text();
    visita_.local = DbLocal->text();
    visita_.documento = DbDocumento->text().trimmed();
    visita_.observacao = EdObservacao->toPlainText();
    visita_.conclusao = DbConclusao->toPlainText();
}

// Takes the user to the field that GravaVisita refused. For the memos the page is selected first,
// because a widget on a hidden tab cannot take the focus. Nenhum leaves the focus where it is.
void TAgendaVisita::focaCampo(CampoVisita campo) {
    switch (campo) {
    case CampoVisita::DataSemana: DataInicial->setFocus(); break;
    case CampoVisita::Vendedor: EdVendedor->setFocus(); break;
    case CampoVisita::Inicio: DbHoraInicio->setFocus(); break;
    case CampoVisita::Documento:
        Paginas->setCurrentIndex(2);
        DbDocumento->setFocus();
        break;
    case CampoVisita::Observacao:
        Paginas->setCurrentIndex(0);
        EdObservacao->setFocus();
        break;
    case CampoVisita::Conclusao:
        Paginas->setCurrentIndex(1);
        DbConclusao->setFocus();
        break;
    case CampoVisita::Nenhum: break;
    }
}

// The panel is hidden before the grid gets the focus: eventFilter calls this method when the grid
// is entered with the panel still visible, so the other order would run it twice. The entries are
// unlocked in case a concluded visit had locked them.
void TAgendaVisita::fechaPainel() {
    PainelComentario->hide();
    PainelDados->hide();
    habilitaCampos(true);
    DbgAgenda->setFocus();
}

// Lets any inclusion through and asks for the right only when a stored visit is being changed. On
// refusal it tells the user and moves the focus, so callers just have to return.
bool TAgendaVisita::direitoAlterar() {
    if (!alteracao_ || TemDireito(QStringLiteral("agendavisitaalterar"))) return true;
    Mensagem(UsuarioLogado + QStringLiteral(" você não tem direito a alterar Agendanento !!!"), QStringLiteral("Atenção"),
             QStringLiteral("OK"), 0, 255);
    DbHoraInicio->setFocus();
    return false;
}

// Serves both Gravar and Incluir Novo, which differ only in the flag passed on to GravaVisita. If
// the visit is refused, the panel stays open with what was typed and the focus goes to the field
// at fault. The board is rebuilt only after a successful save.
void TAgendaVisita::SigaDadosClick(bool incluirNovo) {
    leVisita();
    const ResultadoVisita r = GravaVisita(visita_, alteracao_, incluirNovo);
    if (!r.gravou) {
        focaCampo(r.foco);
        return;
    }
    BtMontarClick();
    fechaPainel();
}

// Needs a stored visit. The boxes are not read here, so ConfirmaVisita receives visita_ as it was
// last filled, not what has been typed since. The stamp on screen is taken from visita_ after the
// call and cut to the minute.
void TAgendaVisita::BtConfirmadoClick() {
    if (!alteracao_ || !direitoAlterar()) return;
    if (!ConfirmaVisita(visita_)) return;
    Confirmou->setText(visita_.dataHoraConfirmado.left(16) + u' ' + visita_.quemConfirmou);
    fechaPainel();
}

// The right is tested again here, besides the disabling of the button in AbrePainel. Leaving at
// any of the checks, or when ExcluiVisita returns false, keeps the panel open and the board as it
// was.
void TAgendaVisita::BtExcluirClick() {
    if (!alteracao_ || !TemDireito(QStringLiteral("agendavisitaexcluir"))) return;
    leVisita();
    if (!ExcluiVisita(visita_)) return;
    BtMontarClick();
    fechaPainel();
}

// Puts the present moment in the end box, taking the program's own date and time when it is filled
// and the clock otherwise. Only the box changes: visita_ receives the value when leVisita runs.
void TAgendaVisita::DbDataConclusaoDblClick() {
    if (!direitoAlterar()) return;
    DbDataConclusao->setText(DataHoraAtual.isEmpty() ? DataHoraParaTexto(AgoraDatas()) : DataHoraAtual);
}

// Finishes the comment panel that eventFilter opens when Enter is pressed in notes that already
// have text. The new text goes on a line after the old one, and visita_ is updated with it at
// once, though nothing is stored until the visit is saved.
void TAgendaVisita::SigaAndamentoClick() {
    if (!direitoAlterar()) return;
    // Comments are appended, never replace what was written.
    EdObservacao->setPlainText(EdObservacao->toPlainText() + QStringLiteral("\r\n") + DadosObservacao->toPlainText());
    visita_.observacao = EdObservacao->toPlainText();
    PainelComentario->hide();
}

void TAgendaVisita::BtImprimirClick() {
    PainelDados->hide();
    PainelImpressao->show();
    CbVendedorImpressao->setFocus();
}

// Sets up a listing in two levels: one block for each row of `vendedores`, with the rows of
// `visitas` that have the same `vendedor` under it. It only describes the layout, so the caller
// opens both queries and keeps them alive as long as the form.
void PreparaListagemAgendados(TGenerico02& g, Consulta* vendedores, Consulta* visitas) {
    g.TituloPrincipal().texto = QStringLiteral("Clientes Agendados");
    g.TituloSecundario().texto = FormProceda->NomeEmpresa;
    g.TituloTerciario().texto = QStringLiteral("Todo o Arquivo");
    g.setConsulta(vendedores);
    g.setDetalhe(visitas, QStringLiteral("vendedor"), QStringLiteral("vendedor"));
    g.MasterLabel().texto = QStringLiteral("Vendedor");
    g.MasterDb().campo = QStringLiteral("Vendedor");
    struct Coluna {
        const char* titulo;
        const char* campo;
        int largura;
        bool centro;
    } colunas[] = {{"Data Visita", "Data", 70, true},
                   {"Endereço", "Endereco", 250, false},
                   {"Bairro", "Bairro", 100, false},
                   {"Nome Cliente", "cliente", 200, false},
                   {"Telefone", "Telefone", 100, false}};
    // Titles and fields of the form are numbered from 1 and the table from 0, hence the i + 1.
    // Title and field get the same width so that they line up; the five widths add up to 720.
    for (int i = 0; i < 5; ++i) {
        g.Lb(i + 1).texto = QString::fromUtf8(colunas[i].titulo);
        g.Lb(i + 1).area.setWidth(colunas[i].largura);
        g.Db(i + 1).campo = QString::fromUtf8(colunas[i].campo);
        g.Db(i + 1).area.setWidth(colunas[i].largura);
        if (colunas[i].centro) g.Db(i + 1).alinhamento = Qt::AlignCenter;
    }
    g.SomaParcialLabel(1).texto.clear();
    g.SomaParcial(1).campo = QStringLiteral("qtde");
    g.alinhaColunas();
}

// Checks the seller, prepares the rows of the listing, then opens them in a viewer. The order
// matters: `totalmkt` and `relmkt` are read only after MontaListagemAgendados has returned true.
void TAgendaVisita::SigaImprimirClick() {
    const QString vendedor = CbVendedorImpressao->currentText();
    if (vendedor.trimmed().isEmpty()) {
        // Refused without a seller, which it tells: nothing is written.
        static_cast<void>(MontaListagemAgendados(vendedor, QString(), QString()));
        CbVendedorImpressao->setFocus();
        return;
    }
    PainelImpressao->hide();
    // The kind of listing is recognised by its caption, so this text must stay identical to the
    // item added to the combo in the constructor. Any other kind ends here without a listing.
    if (CbTipoListagem->currentText() != u"Listagem Sintética de Clientes Agendados") return;
    if (!MontaListagemAgendados(vendedor, DataInicioImp->text(), DataFimImp->text())) return;
    // The runner takes the form over and frees it when its viewer closes,
    // long after this click: the form and the rows it lists live on the heap.
    auto* g = new ListagemAgendados;
    AbreSql(g->vendedores, FormProceda->Tmp, QStringLiteral("select * from totalmkt order by vendedor"));
    AbreSql(g->visitas, FormProceda->Tmp, QStringLiteral("select * from relmkt order by data"));
    g->vendedores.primeiro();
    PreparaListagemAgendados(*g, &g->vendedores, &g->visitas);
    VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1, QStringLiteral("N"),
                              QString());
}

// Chooses the screen by the text: "AT" in capitals anywhere in it, as in "12AT5", opens an
// activity, while "at12" does not count. A blank document does nothing. For the rest the stock
// issue screen is opened, or brought to the front if there is one already.
void TAgendaVisita::DocumentoAssociadoClick() {
    const QString documento = DbDocumento->text().trimmed();
    if (documento.contains(QStringLiteral("AT"))) {
        AbreAtividadeParlex(documento, ValorPadrao(EdCliente->text(), EdClientePotencial->text()));
        return;
    }
    if (documento.isEmpty()) return;
    ExigeNumeroCaixa();
    QWidget* aberto = InstanciaFormulario(QStringLiteral("TEstoqueSaida"));
    if (aberto) {
        aberto->raise();
        aberto->activateWindow();
        return;
    }
    AbreEntrada(QStringLiteral("TEstoqueSaida"), PedidoEntrada{});
}

// Opens the pick list below a box, at least 250 pixels wide. focoEscolha and focoCancela are where
// the focus goes after a choice and after a cancel; they set the path through the panel, so each
// caller names the next box.
void TAgendaVisita::abreLista(QLineEdit* campo, const QString& tabela, const QString& conexao, const QString& coluna,
                              const QString& filtro, QWidget* focoEscolha, QWidget* focoCancela) {
    const int largura = qMax(campo->width(), 250), altura = 200;
    QPoint p = campo->mapToGlobal(QPoint(0, campo->height()));
    // The panel's boxes stand at the window's right edge: the list is kept
    // inside the display, above the box when there is no room below it.
    if (const QScreen* tela = campo->screen()) {
        const QRect area = tela->availableGeometry();
        // right() is the last pixel inside the area, hence the + 1. On a display 1920 wide, a 250
        // wide list asked for at 1800 moves to 1670. The outer qMax lets the left edge win when
        // the list is wider than the display.
        p.setX(qMax(area.left(), qMin(p.x(), area.right() + 1 - largura)));
        if (p.y() + altura > area.bottom() + 1) p.setY(qMax(area.top(), campo->mapToGlobal(QPoint(0, 0)).y() - altura));
    }
    PesquisaCombo(tabela, conexao, coluna, filtro, largura, p.x(), p.y(), altura, campo, false, Campo(), focoEscolha, 0,
                  focoCancela);
}

// Steers the filling of the panel, called by eventFilter when a box gains the focus. Customer or
// prospect comes first, then the seller, then the start; entering a box too early sends the focus
// back to the one still missing. That setFocus passes through eventFilter again and so opens the
// list of the box it lands on.
void TAgendaVisita::entrouNoCampo(QObject* campo) {
    const bool semCliente = EdCliente->text().trimmed().isEmpty() && EdClientePotencial->text().trimmed().isEmpty();
    if (campo == EdCliente) {
        // Cancelled with a customer already there, the visit goes on to its start.
        abreLista(EdCliente, QStringLiteral("cliente"), QStringLiteral("zelvarrede"), QStringLiteral("fantasia"), QString(),
                  DbHoraInicio, EdCliente->text().trimmed().isEmpty() ? static_cast<QWidget*>(EdClientePotencial) : DbHoraInicio);
    } else if (campo == EdClientePotencial) {
        // A customer excludes a prospect.
        if (!EdCliente->text().trimmed().isEmpty()) {
            EdVendedor->setFocus();
            return;
        }
        abreLista(EdClientePotencial, QStringLiteral("clipot"), QStringLiteral("zelvarrede"), QStringLiteral("fantasia"),
                  QString(), DbHoraInicio, EdVendedor);
    } else if (campo == EdVendedor) {
        if (semCliente) {
            EdCliente->setFocus();
            return;
        }
        // The null test is needed because in SQL a comparison with null is not true: sellers who
        // never had this setting filled would drop out of the list.
        const QString exibe = QStringLiteral("(exibiragendavisita<>'N' or exibiragendavisita is null)");
        if (NomeModulo == u"ZELVARCASTELLANY") {
            // That edition schedules its resellers too: the workstation's staff list holds both.
            // A list that could not be filled has been told: not offered half.
            if (!CarregarRevendas(QStringLiteral(" and ") + exibe)) return;
            abreLista(EdVendedor, TabelaVentp, QStringLiteral("tmp"), QStringLiteral("nome"), QString(), DbHoraInicio);
        } else {
            abreLista(EdVendedor, QStringLiteral("vendedor"), QStringLiteral("zelvarrede"), QStringLiteral("nome"),
                      QStringLiteral(" where ") + exibe + QStringLiteral(" and (demissao='' or demissao is null)"),
                      DbHoraInicio);
        }
    } else if (campo == DbHoraInicio) {
        if (EdVendedor->text().trimmed().isEmpty()) EdVendedor->setFocus();
    } else if (campo == DbAtividade) {
        abreLista(DbAtividade, QStringLiteral("icatividade"), QStringLiteral("zelvarrede"), QStringLiteral("nomeatividade"),
                  QStringLiteral(" where visivel<>'N'"), DbAssunto);
    } else if (campo == DbAssunto) {
        abreLista(DbAssunto, QStringLiteral("assunto"), QStringLiteral("zelvarrede"), QStringLiteral("assunto"), QString(),
                  DbAtendimento);
    }
}

// Shows the data of the first match in order of name when either box is left. "Mar" in the
// prospect's box searches for 'Mar%', while the customer's search adds nothing to the text. An
// empty box leaves the data on screen as it was.
void TAgendaVisita::saiuDoCliente(QLineEdit* campo) {
    const QString texto = campo->text().trimmed();
    if (texto.isEmpty()) return;
    // A prospect is found by the beginning of its name, a customer as typed.
    if (campo == EdCliente)
        mostraCliente(QStringLiteral("cliente"), QStringLiteral(" where fantasia like ") + Aspas(texto) +
                                                     QStringLiteral(" order by fantasia"));
    else
        mostraCliente(QStringLiteral("clipot"), QStringLiteral(" where fantasia like ") + Aspas(texto + u'%') +
                                                    QStringLiteral(" order by fantasia"));
}

void TAgendaVisita::lupa(QPlainTextEdit* memo, const QString& titulo) {
    // A concluded visit's memos are disabled: the viewer then only shows them.
    TVisualizar::MostrarTextoDoMemo(memo, titulo);
}

// Handles the events of the form's children before they do. Returning true stops an event there,
// as with the double click and the keys treated below; focus changes are acted on but still passed
// along, so the widgets react to them as usual.
bool TAgendaVisita::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonDblClick && objeto == DbDataConclusao) {
        DbDataConclusaoDblClick();
        return true;
    }
    // The pick lists open on entering a field and give the focus back when
    // they close: that return must not open them again.
    if ((evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) && PainelDados->isVisible() &&
        static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason) {
        if (evento->type() == QEvent::FocusIn) entrouNoCampo(objeto);
        else if (objeto == EdCliente || objeto == EdClientePotencial) saiuDoCliente(static_cast<QLineEdit*>(objeto));
    }
    // Going back to the board abandons the edit without saving. fechaPainel hides the panel before
    // it focuses the grid, so this test is false the second time and there is no loop.
    if (evento->type() == QEvent::FocusIn && objeto == DbgAgenda && PainelDados->isVisible()) fechaPainel();
    if (evento->type() != QEvent::KeyPress) return QWidget::eventFilter(objeto, evento);
    auto* tecla = static_cast<QKeyEvent*>(evento);
    // Esc in the comment box closes just that panel; in any other child it closes the whole
    // window.
    if (tecla->key() == Qt::Key_Escape) {
        if (objeto == DadosObservacao) {
            PainelComentario->hide();
            return true;
        }
        close();
        return true;
    }
    // Enter does not break the line in the notes. If they are empty it moves on to the next field;
    // if they have text it opens the comment panel, whose text SigaAndamentoClick then appends.
    if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && objeto == EdObservacao) {
        if (EdObservacao->toPlainText().isEmpty()) {
            focusNextChild();
            return true;
        }
        DadosObservacao->clear();
        PainelComentario->show();
        DadosObservacao->setFocus();
        return true;
    }
    // In the single-line entries Enter works like Tab. The notes are a QPlainTextEdit, so they do
    // not reach this case.
    if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(objeto)) {
        focusNextChild();
        return true;
    }
    // Delete clears the choice by going back to item 0, the blank one that AgendaExecutar puts at
    // the top of both lists.
    if (tecla->key() == Qt::Key_Delete && (objeto == CbVendedor || objeto == CbSetor)) {
        static_cast<QComboBox*>(objeto)->setCurrentIndex(0);
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void RegistraTelasAgendaVisita() {
    const QString classe = QStringLiteral("TAgendaVisita");
    RegistraFormulario(classe, [] {
        auto* f = new TAgendaVisita;
        // The form frees itself when it is closed, after closeEvent has dropped its table, so
        // whoever opens it must not keep the pointer beyond that.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("AgendaExecutar"), [](QWidget* w, const PedidoEntrada& p) {
        // The cast gives null for a widget of another class, and the request is then ignored.
        // value(0) gives an empty text when there are no arguments, which opens the agenda with no
        // seller selected and no board built.
        if (auto* f = dynamic_cast<TAgendaVisita*>(w)) f->AgendaExecutar(p.argumentos.value(0));
    });
}
