/*
 * Builds the window where staff records are listed and edited, and registers it so that menus can
 * open it by name. The constructor puts five queries on one shared connection, creates the
 * widgets, and only then ties fields and applies rights, because those last steps need the widgets
 * to exist. The boxes for a person's columns go into the Campos map under their object names and
 * carry the column name in a "campo" property, so a box can be found by either. Toolbar buttons
 * and keyboard shortcuts lead to the same handler methods, while the smaller dialogs are hidden
 * tool windows built once and kept for the life of the screen.
 */
#include "registry/telas/CadVend.h"
#include "registry/telas/CadVendApoio.h"

#include "common/PesquisaF3.h"
#include "common/VerificacoesNegocio.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/ArvoreOpcoes.h"
#include "common/telas/Calendario.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "common/telas/PecasCadastro.h"
#include "common/telas/QxFoto.h"
#include "core/Conversoes.h"
#include "core/Dinheiro.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/CursorDaGrade.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/ImageGen.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"
#include "registry/DireitosUsuario.h"
#include "registry/Vendedores.h"
#include "schema/Catalogos.h"
#include "schema/CarregaConfiguracao.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace cadastro_vendedor;

// ---- creation ---------------------------------------------------------------------------------------

TCadastroVendedor::TCadastroVendedor(QWidget* pai)
    : QWidget(pai),
      Vendedor(&FormProceda->ZelvarRede, QStringLiteral("Vendedor")),
      Fotos(&FormProceda->ZelvarRede, QStringLiteral("Fotos")),
      VendedorAtividade(&FormProceda->ZelvarRede, QStringLiteral("VendedorAtividade")),
      VisiEmp(&FormProceda->ZelvarRede, QStringLiteral("VisiEmp")),
      VendedorRotina(&FormProceda->ZelvarRede, QStringLiteral("VendedorRotina")) {
    setObjectName(QStringLiteral("CadastroVendedor"));
    setWindowTitle(QStringLiteral("Vendedor e Direitos"));
    // Qt deletes the object once a close is accepted, so an instance must be created with new and
    // no pointer to it may be used after close() succeeds.
    setAttribute(Qt::WA_DeleteOnClose);
    // Time-clock passwords never read as null.  Shown by the executor when it
    // fails; the next opening of the register tries again.
    (void)ExecutaSql(QStringLiteral("update vendedor set senha='' where senha is null"), &FormProceda->ZelvarRede,
                     true);
    // The list starts out limited to active staff; the condition is in place before any of the
    // build steps below run.
    CondicaoLista = CondicaoVendedoresAtivos;
    Vendedor.setTabela(QStringLiteral("vendedor"));
    VendedorAtividade.setTabela(QStringLiteral("vendedoratividade"));
    VisiEmp.setTabela(QStringLiteral("visiemp"));
    // Fotos works on the same table as Vendedor but through its own query, with its own position
    // and state, so handling pictures does not disturb the row being typed in the list.
    Fotos.setTabela(QStringLiteral("vendedor"));
    // The order of these calls matters. montaTela also runs montaAbas, and together they create
    // the list, the boxes and the tabs and fill Campos and Abas. ligaCampos and aplicaDireitos
    // come after every build step, so a widget added to the screen has to be created in one of the
    // earlier ones.
    montaTela();
    montaFiltro();
    montaPaineis();
    ligaCampos();
    AjustaForm(this);
    aplicaDireitos();
}

TCadastroVendedor::~TCadastroVendedor() {
    // Zero means that no observer was registered. The body of a destructor runs before the members
    // are destroyed, so Vendedor is still alive to take the removal; afterwards it can no longer
    // call back into this screen.
    if (observador_) Vendedor.removeObservador(observador_);
}

void TCadastroVendedor::montaTela() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(2);

    auto* PnIcones = new QFrame(this);
    PnIcones->setObjectName(QStringLiteral("PnIcones"));
    auto* barra = new QHBoxLayout(PnIcones);
    barra->setContentsMargins(4, 4, 4, 4);
    // Each row gives the object name, caption, hint and handler of a button. The hints quote the
    // keys bound in the shortcut table below, so a key changed there must be changed here as well.
    const BotaoCadastro<TCadastroVendedor> bts[] = {
        {"BtFiltro", "Filtrar", "Selecionar Clientes ( Alt + F )", &TCadastroVendedor::FiltroOffClick},
        {"BtIncluir", "Incluir", "Incluir Novo ( Insert )", &TCadastroVendedor::IncluirClick},
        {"BtExcluir", "Excluir", "Excluir Registro ( Alt + E )", &TCadastroVendedor::ExcluirClick},
        {"BtCancelar", "Cancelar", "desfazer última alteração antes de gravar ( Alt + L )", &TCadastroVendedor::CancelarClick},
        {"BtEditar", "Editar", "Editar ou alterar dados", &TCadastroVendedor::AlterarClick},
        {"BtGravar", "Salvar", "Salvar Registro ( Alt + S )", &TCadastroVendedor::SalvarClick},
        {"BtImprimir", "Imprimir", "Preview de Impressão ( Alt + P )", &TCadastroVendedor::ImprimirClick},
        {"BtListaEmail", "Lista Email", "Gera Arquivo com Lista de Email", &TCadastroVendedor::ListaEmailClick},
        {"BtDireitosClonar", "Clonar", "Clonar direito de revenda", &TCadastroVendedor::BtDireitosClonarClick},
        {"BtSaida", "Saída", "Saída ( Esc )", &TCadastroVendedor::SaidaClick},
    };
    MontaBotoesCadastro(this, PnIcones, barra, Botoes, bts);
    raiz->addWidget(PnIcones);
    const struct {
        QKeySequence tecla;
        void (TCadastroVendedor::*acao)();
    } atalhos[] = {{QKeySequence(Qt::Key_Insert), &TCadastroVendedor::IncluirClick},
                   {QKeySequence(Qt::ALT | Qt::Key_F), &TCadastroVendedor::FiltroOffClick},
                   {QKeySequence(Qt::ALT | Qt::Key_E), &TCadastroVendedor::ExcluirClick},
                   {QKeySequence(Qt::ALT | Qt::Key_L), &TCadastroVendedor::CancelarClick},
                   {QKeySequence(Qt::ALT | Qt::Key_S), &TCadastroVendedor::SalvarClick},
                   {QKeySequence(Qt::ALT | Qt::Key_P), &TCadastroVendedor::ImprimirClick}};
    // The shortcuts call the same methods as the buttons, so checks belong in the methods: a
    // disabled button does not by itself stop its key. Each QShortcut is a child of the screen and
    // goes away with it.
    for (const auto& a : atalhos) connect(new QShortcut(a.tecla, this), &QShortcut::activated, this, Acao(this, a.acao));
    // Esc leaves the register only when no row is being typed.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        if (Vendedor.estado() == EstadoConsulta::Navegacao) close();
    });

    auto* meio = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    DbgVendedor = new QTableView(this);
    DbgVendedor->setObjectName(QStringLiteral("DbgVendedor"));
    // Replacing the header must come before the sectionClicked connection further down, since
    // setHorizontalHeader discards the header that was there along with its connections.
    DbgVendedor->setHorizontalHeader(new CabecalhoColorido(DbgVendedor));
    DbgVendedor->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgVendedor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgVendedor->verticalHeader()->setDefaultSectionSize(20);
    DbgVendedor->verticalHeader()->hide();
    DbgVendedor->setAlternatingRowColors(true);
    modelo_ = new ModeloConsulta(&Vendedor, this);
    modelo_->setColunas({QStringLiteral("empresa"), QStringLiteral("id_vendedor"), QStringLiteral("nome"),
                         QStringLiteral("codigo"), QStringLiteral("ctps"), QStringLiteral("sexo"), QStringLiteral("apelido"),
                         QStringLiteral("PERCENTUAL"), QStringLiteral("VALORFIXO")});
    const char* const titulos[][2] = {{"empresa", "Empresa (F3)"}, {"id_vendedor", "Id"},   {"nome", "Nome do Funcionário"},
                                      {"codigo", "Código"},        {"ctps", "CTPS"},        {"sexo", "Sexo"},
                                      {"apelido", "Apelido"},      {"PERCENTUAL", "Comissão %"}, {"VALORFIXO", "Comissão Fixa"}};
    // Titles are attached by column name, not by position, so each name here is spelt exactly as
    // in setColunas, capitals included.
    for (const auto& t : titulos) modelo_->setTitulo(S(t[0]), S(t[1]));
    DbgVendedor->setModel(modelo_);
    connect(DbgVendedor->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // TituloClick needs the column number, so the handler is written out here instead of going
        // through Acao. The catch ends an AbortoSilencioso quietly; Qt does not support exceptions
        // that escape from a slot into its event loop.
        try {
            TituloClick(c);
        } catch (const AbortoSilencioso&) {
        }
    });
    // The list and the form below it stand on one person: a click on
    // another row saves the one in edit first, through the register's save.
    (new CursorDaGrade(DbgVendedor))->liga(&Vendedor, modelo_);
    esquerda->addWidget(DbgVendedor, 2);

    // The identity of the row, typed here instead of in the list's cells.
    auto* identidade = new QGridLayout;
    const CampoTela idCampos[] = {{"DbEmpresa", "empresa", "Empresa (F3)"}, {"DbNome", "nome", "Nome do Funcionário"},
                                  {"DbCodigo", "codigo", "Código"},         {"DbApelido", "apelido", "Apelido"},
                                  {"DbSexo", "sexo", "Sexo"},               {"DbPercentual", "percentual", "Comissão %"},
                                  {"DbValorFixo", "valorfixo", "Comissão Fixa"}};
    int col = 0;
    // One pass makes a caption in row 0 and its box in row 1 of the same column, so adding an
    // entry to idCampos widens the strip by one column and needs no other layout change.
    for (const CampoTela& c : idCampos) {
        auto* e = new EditDados(this);
        e->setObjectName(S(c.nome));
        // The property keeps the database column on the widget itself, which lets code that walks
        // Campos learn what a box stands for without a second table.
        e->setProperty("campo", S(c.campo));
        identidade->addWidget(new QLabel(S(c.rotulo), this), 0, col);
        identidade->addWidget(e, 1, col);
        // string_view compares the characters; comparing the two char pointers directly would test
        // addresses. The name gets stretch 3 and the other six boxes 1 each, so it takes 3 of 9
        // parts, a third of the width shared out by stretch.
        identidade->setColumnStretch(col, c.campo == std::string_view("nome") ? 3 : 1);
        // Object names must be unique across the identity strip and the tabs: inserting a name
        // twice in a QHash replaces the first pointer, and that box could no longer be reached
        // through Campos.
        Campos.insert(S(c.nome), e);
        ++col;
    }
    esquerda->addLayout(identidade);
    // The tabs add their own boxes to the same Campos map. Stretches of 2 for the list and 3 here
    // share the spare height as two fifths and three fifths.
    esquerda->addWidget(montaAbas(), 3);
    meio->addLayout(esquerda, 1);

    // The pictures of the row.
    auto* PnFigura = new QFrame(this);
    PnFigura->setObjectName(QStringLiteral("PnFigura"));
    PnFigura->setToolTip(QStringLiteral("Click para alterar foto"));
    PnFigura->setFrameShape(QFrame::StyledPanel);
    auto* figuras = new QVBoxLayout(PnFigura);
    // The table holds the addresses of the label members, so the loop below both creates each
    // picture box and stores it in its member. Adding a size takes a member in the class and one
    // row here.
    const struct {
        QLabel** imagem;
        const char *nome, *rotulo, *nomeRotulo;
        int lado;
    } fotos[] = {{&Im100, "Im100", "Jpg 100 x 100", "Pn100", 100},
                 {&Im48, "Im48", "Jpg 48 x 48", "Pn48", 48},
                 {&Im32, "Im32", "Jpg 32 x 32", "Pn32", 32},
                 {&Im22, "Im22", "Jpg 22 x 22", "Pn22", 22}};
    for (const auto& f : fotos) {
        auto* im = new QLabel(PnFigura);
        im->setObjectName(S(f.nome));
        im->setFixedSize(f.lado, f.lado);
        im->setFrameShape(QFrame::Box);
        im->setAlignment(Qt::AlignCenter);
        // QLabel has no clicked signal, so mouse events on the picture are caught in eventFilter.
        im->installEventFilter(this);
        *f.imagem = im;
        auto* rotulo = new QLabel(S(f.rotulo), PnFigura);
        rotulo->setObjectName(S(f.nomeRotulo));
        // The caption carries the object name of its picture: "Pn48" points to "Im48". A click on
        // the caption can therefore be resolved to the picture it belongs to.
        rotulo->setProperty("alvo", S(f.nome));
        rotulo->installEventFilter(this);
        figuras->addWidget(im, 0, Qt::AlignHCenter);
        figuras->addWidget(rotulo, 0, Qt::AlignHCenter);
    }
    figuras->addStretch();
    meio->addWidget(PnFigura);
    raiz->addLayout(meio, 1);

    // The three actions call handlers without arguments, so nothing in the menu itself says which
    // of the four pictures is meant; that has to be settled before an action runs.
    FotoBotaoDireito = new QMenu(this);
    FotoBotaoDireito->setObjectName(QStringLiteral("FotoBotaoDireito"));
    FotoBotaoDireito->addAction(QStringLiteral("Capturar foto do HD"), this, Acao(this, &TCadastroVendedor::Comofunciona1Click));
    FotoBotaoDireito->addAction(QStringLiteral("Adicionar Imagem da área de transferência"), this,
                                Acao(this, &TCadastroVendedor::AdicionarImagemClick));
    FotoBotaoDireito->addAction(QStringLiteral("Limpar Imagem"), this, Acao(this, &TCadastroVendedor::LimparImagemClick));

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setFrameShape(QFrame::StyledPanel);
    raiz->addWidget(Status);
}

void TCadastroVendedor::montaPaineis() {
    // The panel pointer is taken by reference and set inside the lambda, so painel must be called
    // before any control is created with that panel as its parent. Qt::Tool makes the panel a
    // small window of its own that belongs to the screen, and it stays hidden until a handler
    // shows it.
    const auto painel = [this](QFrame*& p, const char* nome, const char* titulo) {
        p = new QFrame(this);
        p->setObjectName(S(nome));
        p->setWindowFlags(Qt::Tool);
        p->setWindowTitle(S(titulo));
        p->hide();
        return new QVBoxLayout(p);
    };
    const auto botao = [this](QFrame* p, QLayout* l, const char* nome, const char* texto, std::function<void()> acao) {
        auto* b = new QPushButton(S(texto), p);
        b->setObjectName(S(nome));
        // The screen is the context object of the connection, so Qt drops it when the screen is
        // destroyed and the captured this is not used afterwards.
        connect(b, &QPushButton::clicked, this, Protegido(acao));
        l->addWidget(b);
    };
    auto* imprimir = painel(PnImprimir, "PnImprimir", "  Imprimir Funcionário");
    CbTipoListagem = new QComboBox(PnImprimir);
    CbTipoListagem->setObjectName(QStringLiteral("CbTipoListagem"));
    // The entries carry no data of their own and can only be told apart by index or text. Check
    // the code that reads the choice before reordering or rewording them.
    CbTipoListagem->addItems({QStringLiteral("Listagem Analítica"), QStringLiteral("Listagem Sintética"),
                              QStringLiteral("Despesas trabalhistas mensal"),
                              QStringLiteral("Despesas trabalhistas com funcionário")});
    imprimir->addWidget(CbTipoListagem);
    auto* bi = new QHBoxLayout;
    botao(PnImprimir, bi, "SigaImprimir", "Siga", [this] { SigaImprimirClick(); });
    // Only hides the panel. The controls stay alive, so the chosen listing is still selected the
    // next time the panel is shown.
    botao(PnImprimir, bi, "SaidaImprimir", "Esc", [this] { PnImprimir->hide(); });
    imprimir->addLayout(bi);

    auto* lista = painel(PnListaEmail, "PnListaEmail", " Nome do Arquivo Para Gravar");
    NomeLista = new QLineEdit(PnListaEmail);
    NomeLista->setObjectName(QStringLiteral("NomeLista"));
    lista->addWidget(NomeLista);
    auto* bl = new QHBoxLayout;
    botao(PnListaEmail, bl, "SigaListaEmail", "Siga", [this] { SigaListaEmailClick(); });
    botao(PnListaEmail, bl, "SaidaListaEmail", "Esc", [this] { PnListaEmail->hide(); });
    lista->addLayout(bl);

    auto* pesquisar = painel(PnPesquisar, "PnPesquisar", "Copiar perfil de direitos");
    EdVendedorClone = new QLineEdit(PnPesquisar);
    EdVendedorClone->setObjectName(QStringLiteral("EdVendedorClone"));
    // Enter in the box starts the same method as the "Siga" button below, so both ways in go
    // through the same checks.
    connect(EdVendedorClone, &QLineEdit::returnPressed, this, Acao(this, &TCadastroVendedor::BtEscolherVendedorSigaClick));
    EdVendedorClone->installEventFilter(this);
    pesquisar->addWidget(EdVendedorClone);
    PrgClone = new QProgressBar(PnPesquisar);
    PrgClone->setObjectName(QStringLiteral("PrgClone"));
    // A new QProgressBar stands below its minimum and shows no percentage; setting 0 makes it
    // begin at 0%.
    PrgClone->setValue(0);
    pesquisar->addWidget(PrgClone);
    auto* bp = new QHBoxLayout;
    botao(PnPesquisar, bp, "BtEscolherVendedorSiga", "Siga", [this] { BtEscolherVendedorSigaClick(); });
    botao(PnPesquisar, bp, "BtEscolherVendedorSaida", "Esc", [this] { PnPesquisar->hide(); });
    pesquisar->addLayout(bp);
}

// ---- registration -------------------------------------------------------------------------------------

void RegistraTelasCadastroUsuarios() {
    // The factory creates the screen without a parent; WA_DeleteOnClose, set in the constructor,
    // is what frees it after closing.
    RegistraFormulario(QStringLiteral("TCadastroVendedor"), [] { return new TCadastroVendedor; });
    RegistraEntrada(QStringLiteral("TCadastroVendedor"), QStringLiteral("EditarFuncionario"),
                    [](QWidget* f, const PedidoEntrada& pedido) {
                        auto* tela = qobject_cast<TCadastroVendedor*>(f);
                        // qobject_cast gives null for a form of another class, and the request is
                        // then ignored.
                        if (!tela) return;
                        // The menus pass (name, control to focus, mode).
                        const QString nome = pedido.argumentos.value(0);
                        // value() returns an empty string for a missing argument, so a menu may
                        // pass one, two or three. With only a name given, controle and modo are
                        // empty and foco stays null. The control is looked up by object name, so
                        // renaming a widget can break a menu entry; a name that is not found also
                        // gives null and opens the screen as if no control had been asked for.
                        const QString controle = pedido.argumentos.value(1);
                        const QString modo = pedido.argumentos.value(2);
                        // The control only counts with a name: the tree has nothing to show before a row.
                        QWidget* foco = nome.isEmpty() || controle.isEmpty() ? nullptr : tela->findChild<QWidget*>(controle);
                        try {
                            // Only AbortoSilencioso is swallowed here; any other exception goes on
                            // to the caller of the entry.
                            tela->EditarFuncionario(nome, foco, modo);
                        } catch (const AbortoSilencioso&) {
                        }
                    });
}
