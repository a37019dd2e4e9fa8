/*
 * Runs the supplier registration window: a grid of suppliers over tabs of detail boxes, with
 * buttons, shortcuts and pop-up panels for search, filter, printing, labels and e-mail lists.
 * Boxes and grids are bound to three queries: the supplier, its contacts and its evaluations;
 * TabelaAtiva points at the one the buttons act on and follows the tab and the focus. An opening
 * goes through EditarFornecedor, which either lists suppliers or begins an inclusion. Edits pass
 * through the query events wired in ligaEventos, where AntesGravar writes the supplier itself and
 * then aborts the query's own save. Refusals leave by exception, so handlers run inside Protegido.
 */
#include "customers/telas/CadastroFornecedor.h"
#include "common/telas/PecasCadastro.h"
#include "platform/ui/NoTopo.h"
#include "common/telas/RotinasTela.h"

#include "common/Comunicacao.h"
#include "common/Contadores.h"
#include "common/PesquisaF3.h"
#include "common/telas/AcessoRegistro.h"
#include "core/Conversoes.h"
#include "core/DataDigitada.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "core/Variaveis.h"
#include "customers/Clientes.h"
#include "customers/Fornecedores.h"
#include "customers/SaidasCadastro.h"
#include "formularios/RegistroFormularios.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "schema/CarregaConfiguracao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The tables below hold accented captions in plain char arrays; decoding them as UTF-8 keeps
// "Razão Social" and the like intact.
QString S(const char* t) { return QString::fromUtf8(t); }

constexpr long long CorRecusa = 255;
constexpr long long CorVerde = 0x008000;

// One column and its caption. Where the pair feeds a form, the column name is used twice: as
// written in the object name ("DbTipoCli") and in lower case as the key in Campos ("tipocli").
struct CampoTela {
    const char *campo, *rotulo;
};

// The order here is the order given to the grid. CampoOrdem takes its value from these column
// names, or from a clicked title, and colunaDoCampo turns it back into a column position.
const CampoTela ColunasGrade[] = {{"id_fornecedor", "Registro"},  {"Empresa", "Empresa (F3)"}, {"Fantasia", "Nome Fantasia"},
                                  {"Nome", "Razão Social"},       {"Contato", "Nome do Contato"}, {"Fundacao", "Fundação"},
                                  {"Desconto", "Desconto"}};

// The order decides the place on the page, five boxes to a line: CEP is entry 14 counting from
// zero, so it lands on the third line, last column. Inserting an entry shifts all that follow it.
const CampoTela CamposComplemento[] = {
    {"TipoCli", "Qualificação"},     {"Atividade", "Atividade"},      {"FoneResidencial", "Fone res / celular"},
    {"FoneComercial", "Fone comercial"}, {"Fax", "Fax"},              {"CGC", "C.N.P.J."},
    {"InscricaoEstadual", "Insc. Estadual"}, {"CPF", "C.P.F."},       {"ClienteDesde", "Dt Início"},
    {"Email", "E-Mail"},             {"Logradouro", "Logradouro"},    {"Endereco", "Endereço"},
    {"Numero", "Número"},            {"Bairro", "Bairro"},            {"CEP", "CEP"},
    {"Cidade", "Cidade"},            {"Estado", "UF - Estado"},       {"Pais", "País"},
    {"inatividade", "Desativado"},
};
// Laid out seven to a line, so the P1 to P7 boxes fill the first line and the two remaining
// entries begin the second.
const CampoTela CamposComerciais[] = {
    {"DiasPagar1", "P1"}, {"DiasPagar2", "P2"}, {"DiasPagar3", "P3"}, {"DiasPagar4", "P4"}, {"DiasPagar5", "P5"},
    {"DiasPagar6", "P6"}, {"DiasPagar7", "P7"}, {"DadosBancarios", "Dados Bancários"},
    {"identificaestrangeiro", "Identificação estrangeiro"},
};
const CampoTela CamposFiscal[] = {{"suframa", "Suframa"}, {"codigoparticipante", "Identificação do Participante"}};
const CampoTela CamposExtra[] = {{"Extra1", "Extra 1"}, {"Extra2", "Extra 2"}};

// Names are in lower case, like the keys of Campos. "inatividade" is also in CamposData, whose
// handler ligaEventos registers after the one for this list; keep that order when moving the
// loops.
const char* const CamposMaiusculos[] = {"atividade", "foneresidencial", "fonecomercial", "endereco",  "bairro",
                                        "cidade",    "numero",          "pais",          "estado",    "inatividade",
                                        "dadosbancarios", "identificaestrangeiro", "extra1", "extra2"};
const char* const CamposData[] = {"fundacao", "clientedesde", "inatividade"};
// Each text is both what the combo shows and what is stored. "BOM" has to stay in the list because
// a new supplier starts with it.
const char* const Qualidades[] = {"ATRASA", "BOM", "OTIMO", "REGULAR", "RUIM"};

// More than a caption: AntesGravar compares the window title with it to decide whether to close
// after saving. A title changed in the middle of an inclusion would leave the window open.
const QString CaptionInclusao = QStringLiteral("Inclusão de Fornecedor");

// Boxes that open the pick list of their table when entered during an edit,
// and the box that takes the focus after the choice.
const struct {
    // All names are matched in lower case against the "campo" property of the box. The blank next
    // box of "estado" is never looked up, since eventFilter sends that case to EstadoOculto.
    const char *campo, *tabela, *coluna, *proximo;
    // Entries shown at once; eventFilter multiplies by 20 for the height of the list, so 7 gives
    // 140 and 5 gives 100.
    int linhas;
} ListasFornecedor[] = {
    {"bairro", "bairro", "bairro", "numero", 7},        {"logradouro", "logradouro", "logradouro", "bairro", 7},
    {"atividade", "atividad", "Atividade", "foneresidencial", 9}, {"estado", "estado", "descricao", "", 5},
    {"cidade", "cidade", "cidade", "estado", 5},       {"pais", "pais", "pais", "cidade", 5},
};

// Captions that open the registration editor of their table.
const struct {
    // The first name is compared with the "rotuloDe" property of the captions, the other two are
    // copied to the caption as properties and handed to AbreTabelaCadastro on a click.
    const char *campo, *tabela, *direito;
} EditoresFornecedor[] = {
    {"cidade", "cidade", "cidadever"}, {"logradouro", "logradouro", "logradourover"}, {"bairro", "bairro", "bairrover"},
    {"cep", "cep", "cepver"},          {"pais", "pais", "paisver"},                {"atividade", "atividad", "clienteveratividadetipocli"},
    {"estado", "estado", "estadover"},
};

}  // namespace

// ---- creation ------------------------------------------------------------------------------------

TCadastroFornecedor::TCadastroFornecedor(QWidget* pai)
    : QWidget(pai),
      Fornec(&FormProceda->ZelvarRede, QStringLiteral("Fornec")),
      ContatoFornec(&FormProceda->ZelvarRede, QStringLiteral("ContatoFornec")),
      FornecAvaliacao(&FormProceda->ZelvarRede, QStringLiteral("FornecAvaliacao")) {
    setObjectName(QStringLiteral("CadastroFornecedor"));
    setWindowTitle(QStringLiteral("Fornecedores"));
    // Closing frees the window. Code that runs after a close or after a modal display must not
    // touch members without first checking that the object is still there.
    setAttribute(Qt::WA_DeleteOnClose);
    DefineNoTopo(this, true);
    // The table names are set before the screen is built because the grids and boxes receive
    // pointers to these three queries, and ExcluirClick later composes its delete from tabela().
    Fornec.setTabela(QStringLiteral("fornec"));
    ContatoFornec.setTabela(QStringLiteral("forneccontato"));
    FornecAvaliacao.setTabela(QStringLiteral("fornecavaliacao"));
    // The order matters: ligaEventos walks Campos and the captions inside Pagina, which exist only
    // after montaTela. The shortcuts created in montaTela mention panels that montaPaineis creates
    // next, but read them only when a key is pressed.
    montaTela();
    montaPaineis();
    ligaEventos();
    TabelaAtiva = &Fornec;
    LigaAjudaDireita(this, [](QWidget* w) {
        // The help hook is optional; while it is unset a help request is ignored.
        if (AbreAjudaGancho)
            AbreAjudaGancho(QString::number(w->property("helpContext").toInt()), QStringLiteral("help_zelvar_operacional"));
    });
}

// SigaImprimirClick leaves this window in the global FormRetornoRelatorio. Clearing it here, and
// only when it still points at this window, avoids a dangling pointer without disturbing another
// window that has since taken the place.
TCadastroFornecedor::~TCadastroFornecedor() {
    if (FormRetornoRelatorio == this) FormRetornoRelatorio = nullptr;
}

// Builds the window from top to bottom: buttons, supplier grid, tabs, the zero-size state box and
// the status bar. The spare height is shared 2 to 3 between the grid and the tabs.
void TCadastroFornecedor::montaTela() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(2);
    auto* barra = new QHBoxLayout;
    barra->setContentsMargins(4, 4, 4, 4);
    // The first text is the button's key in Botoes. Rights, shortcuts and the click methods look
    // buttons up by that key and use the result without a null test, so a renamed button must be
    // renamed in all of them.
    const BotaoCadastro<TCadastroFornecedor> bts[] = {
        {"BtBusca", "Localizar", "Localizar Evento", &TCadastroFornecedor::PesquisarClick},
        {"BtFiltro", "Filtrar", "Filtrar fornecedor", &TCadastroFornecedor::FiltroClick},
        {"BtExcluir", "Excluir", "Excluir Registro ( Alt + E )", &TCadastroFornecedor::ExcluirClick},
        {"BtCancelar", "Cancelar", "desfazer última alteração antes de gravar ( Alt + L )", &TCadastroFornecedor::CancelarClick},
        {"BtIncluir", "Incluir", "Incluir Novo ( Insert )", &TCadastroFornecedor::IncluirClick},
        {"BtEditar", "Editar", "Editar ou alterar dados", &TCadastroFornecedor::EditarClick},
        {"BtGravar", "Salvar", "Salvar registro ( Alt +S )", &TCadastroFornecedor::GravarClick},
        {"BtImprimir", "Imprimir", "Preview de Impressão ( Alt + P )", &TCadastroFornecedor::ImprimirClick},
        {"BtEtiqueta", "Etiquetas", "Geração de etiqueta de mala direta", &TCadastroFornecedor::EtiquetaClick},
        {"BtEmail", "E-mails", "Gera Arquivo com Lista de Email", &TCadastroFornecedor::EmailClick},
        {"BtSaida", "Saída", "Saída ( esc )", &TCadastroFornecedor::SaidaClick},
    };
    MontaBotoesCadastro(this, this, barra, Botoes, bts);
    raiz->addLayout(barra);

    DbgFornecedor = new GradeDados(this);
    DbgFornecedor->setObjectName(QStringLiteral("DbgFornecedor"));
    DbgFornecedor->setConsulta(&Fornec);
    DefineColunasGrade(DbgFornecedor, ColunasGrade);
    // The number is not typed: NovoFornecedor gives it when the record is begun.
    DbgFornecedor->setColunaSomenteLeitura(QStringLiteral("id_fornecedor"), true);
    for (const auto& [campo, largura] : {std::pair{"Empresa", 120}, std::pair{"Fantasia", 280}, std::pair{"Nome", 320},
                                         std::pair{"Contato", 180}, std::pair{"Fundacao", 100}})
        DbgFornecedor->setColumnWidth(DbgFornecedor->colunaDoCampo(S(campo)), largura);
    DbgFornecedor->setCasasDecimais(QStringLiteral("Desconto"), 2);
    DbgFornecedor->setColunaPonto(QStringLiteral("Desconto"), true);
    // Later rules override earlier ones: stripe, then inactive, then the number column. An
    // inactive supplier on row 4 starts light blue and turns red and white, yet its id_fornecedor
    // cell still ends grey and black.
    DbgFornecedor->setCorCelula([this](int linha, const QString& campo) {
        GradeDados::CoresCelula cor;
        if (!Fornec.ativo()) return cor;
        if (linha % 2 == 0) cor.fundo = QColor(0xDF, 0xEF, 0xFF);  // light blue ($FFEFDF)
        // A query without the column gives a negative index, and the guard then skips the inactive
        // rule instead of reading a wrong column. Any non-blank text in the column counts as
        // inactive; the date itself is not examined.
        const int i = Fornec.indiceCampo(u"inatividade");
        if (i >= 0 && !Fornec.textoNaLinha(linha, i).trimmed().isEmpty())
            cor = GradeDados::CoresCelula{QColor(Qt::red), QColor(Qt::white)};
        if (campo.compare(QLatin1String("id_fornecedor"), Qt::CaseInsensitive) == 0)
            cor = GradeDados::CoresCelula{QColor(192, 192, 192), QColor(Qt::black)};
        return cor;
    });
    // The grid offers its keys to teclaTela, which answers true for those it has dealt with.
    DbgFornecedor->setAoTecla([this](int t, Qt::KeyboardModifiers m) { return teclaTela(t, m); });
    // The field name is copied into the inner function. The wrapper is there because the actions
    // may leave by exception, which Qt does not support across a signal delivery.
    connect(DbgFornecedor, &GradeDados::tituloClicado, this,
            [this](int, const QString& campo) { Protegido([this, campo] { TituloClick(campo); })(); });
    DbgFornecedor->installEventFilter(this);
    raiz->addWidget(DbgFornecedor, 2);
    raiz->addWidget(montaPaginas(), 3);

    // Where the focus goes after a state is picked: out of sight, it stores
    // the supplier with the state's code.
    EstadoOculto = new QLineEdit(this);
    EstadoOculto->setObjectName(QStringLiteral("EstadoOculto"));
    // Zero size instead of hidden: a hidden widget does not get the focus, and it is the FocusIn
    // of this box that makes eventFilter save.
    EstadoOculto->setFixedSize(0, 0);
    EstadoOculto->setFrame(false);
    EstadoOculto->installEventFilter(this);
    raiz->addWidget(EstadoOculto);

    BarraStatus = new QStatusBar(this);
    BarraStatus->setObjectName(QStringLiteral("BarraStatus"));
    BarraStatus->setSizeGripEnabled(false);
    Status = new QLabel(BarraStatus);
    Status->setObjectName(QStringLiteral("Status"));
    BarraStatus->addWidget(Status, 1);
    raiz->addWidget(BarraStatus);

    // The last member names the button whose enabled state also governs the key. A blank name, as
    // for Alt+B, means the key works without such a test.
    const struct {
        QKeySequence tecla;
        void (TCadastroFornecedor::*acao)();
        const char* botao;
    } atalhos[] = {{QKeySequence(Qt::ALT | Qt::Key_B), &TCadastroFornecedor::PesquisarClick, ""},
                   {QKeySequence(Qt::ALT | Qt::Key_E), &TCadastroFornecedor::ExcluirClick, "BtExcluir"},
                   {QKeySequence(Qt::ALT | Qt::Key_L), &TCadastroFornecedor::CancelarClick, "BtCancelar"},
                   {QKeySequence(Qt::ALT | Qt::Key_P), &TCadastroFornecedor::ImprimirClick, "BtImprimir"},
                   {QKeySequence(Qt::Key_Insert), &TCadastroFornecedor::IncluirClick, "BtIncluir"}};
    // The entry is captured by value because the array is local to montaTela and is gone by the
    // time a key is pressed.
    for (const auto& a : atalhos) {
        auto* atalho = new QShortcut(a.tecla, this);
        connect(atalho, &QShortcut::activated, this, Protegido([this, a] {
                    // A shortcut bypasses the button, so a button disabled for lack of rights has
                    // to be checked here to stop its key as well.
                    if (a.botao[0] && !Botoes.value(S(a.botao))->isEnabled()) return;
                    (this->*a.acao)();
                }));
    }
    // Alt+F and Alt+S run the filter while its panel is open.
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), this), &QShortcut::activated, this,
            Protegido([this] { PnFiltro->isVisible() ? SigaFiltroClick() : FiltroClick(); }));
    // With the filter closed the key reaches GravarClick, which returns at once unless the active
    // query is inserting or editing.
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_S), this), &QShortcut::activated, this,
            Protegido([this] { PnFiltro->isVisible() ? SigaFiltroClick() : GravarClick(); }));
    // Esc works in stages. An open panel is closed first and the window stays; with no panel open
    // the window closes only if the active query is browsing, so a record being typed is not
    // dropped by this key.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        for (QFrame* p : {PnPesquisar, PnFiltro, PnImprimir, PnEtiqueta, PnEmail})
            if (p->isVisible()) {
                FechaPaineis();
                return;
            }
        if (TabelaAtiva && TabelaAtiva->estado() == EstadoConsulta::Navegacao) close();
    });
}

// Creates the tabs and fills the two maps the rest of the window depends on: Campos, from
// lower-case column to box, and Abas, from tab title to page. Scroll, PaginaChange and eventFilter
// find pages by the exact title, so a title cannot be changed here alone.
QWidget* TCadastroFornecedor::montaPaginas() {
    Pagina = new QTabWidget(this);
    Pagina->setObjectName(QStringLiteral("Pagina"));
    // Lays fields out in a grid where each line takes two rows, caption above box. With five
    // columns, entry 7 (CPF) gives 7 / 5 = 1 and 7 % 5 = 2: caption on row 2, box on row 3, column
    // 2.
    const auto formulario = [this](const CampoTela* campos, int n, int colunas) {
        auto* w = new QWidget(Pagina);
        auto* g = new QGridLayout(w);
        for (int i = 0; i < n; ++i) {
            const QString campo = S(campos[i].campo).toLower();
            QWidget* caixa = nullptr;
            if (campo == u"tipocli") {
                auto* c = new ComboDados(w);
                QStringList itens;
                for (const char* q : Qualidades) itens << S(q);
                // The same list is passed for shown and stored values, so the column holds the
                // word the person sees.
                c->setItens(itens, itens);
                caixa = c;
            } else {
                caixa = new EditDados(w);
            }
            caixa->setObjectName(QStringLiteral("Db") + S(campos[i].campo));
            // eventFilter reads this property to know that the focus is in a supplier box, to open
            // its pick list and to let Enter move on.
            caixa->setProperty("campo", campo);
            const int linha = (i / colunas) * 2, coluna = i % colunas;
            auto* rotulo = new QLabel(S(campos[i].rotulo), w);
            // Links the caption to its box; ligaEventos uses it to find the captions that open an
            // editor, and the click handler to find the box that goes with them.
            rotulo->setProperty("rotuloDe", campo);
            g->addWidget(rotulo, linha, coluna);
            g->addWidget(caixa, linha + 1, coluna);
            Campos.insert(campo, caixa);
        }
        // The row after the last box takes the spare height and keeps the boxes at the top.
        // Setting a stretch also makes the grid count that row, which the callers below must allow
        // for when they append.
        g->setRowStretch(g->rowCount(), 1);
        return w;
    };
    const auto pagina = [this](QWidget* w, const char* titulo) {
        Pagina->addTab(w, S(titulo));
        Abas.insert(S(titulo), w);
    };
    {
        QWidget* w = formulario(CamposComplemento, int(std::size(CamposComplemento)), 5);
        auto* g = qobject_cast<QGridLayout*>(w->layout());
        const int linha = g->rowCount();
        // The stretch row left by formulario is neutralised before appending. Here 19 fields make
        // 8 rows, the stretch is row 8 and rowCount is 9: row 8 goes back to 0, the caption goes
        // to row 9, the memo to row 10 and the new stretch to row 11.
        g->setRowStretch(linha - 1, 0);
        g->addWidget(new QLabel(QStringLiteral("Obs.:"), w), linha, 0);
        auto* obs = new MemoDados(w);
        obs->setObjectName(QStringLiteral("DbHistorico"));
        // The memo is not made by formulario, so the property and the entry in Campos are set by
        // hand; without the entry ligaEventos would not bind it to the query.
        obs->setProperty("campo", QStringLiteral("historico"));
        obs->setMaximumHeight(60);
        g->addWidget(obs, linha + 1, 0, 1, 5);
        Campos.insert(QStringLiteral("historico"), obs);
        g->setRowStretch(linha + 2, 1);
        pagina(w, "Complemento");
    }
    {
        QWidget* w = formulario(CamposComerciais, int(std::size(CamposComerciais)), 7);
        auto* g = qobject_cast<QGridLayout*>(w->layout());
        auto* contribuinte = new MarcacaoDados(QStringLiteral("Contibuinte que paga ICMS"), w);
        contribuinte->setObjectName(QStringLiteral("DbContribuinte"));
        // Stored as the letters T and F; NovoFornecedor starts the column with "F", which must
        // remain one of the two.
        contribuinte->setValores(QStringLiteral("T"), QStringLiteral("F"));
        Campos.insert(QStringLiteral("contribuinte"), contribuinte);
        // Same adjustment as on the first tab: nine fields in seven columns make 4 rows, the old
        // stretch is row 4, the check box goes to row 5 and the new stretch to row 6.
        g->setRowStretch(g->rowCount() - 1, 0);
        g->addWidget(contribuinte, g->rowCount(), 0, 1, 3);
        g->setRowStretch(g->rowCount(), 1);
        pagina(w, "Condições Comerciais");
    }
    {
        auto* w = new QWidget(Pagina);
        auto* l = new QVBoxLayout(w);
        DbgContatoFornec = new GradeDados(w);
        DbgContatoFornec->setObjectName(QStringLiteral("DbgContatoFornec"));
        // The grid is tied to its query from the start but has no rows until Scroll opens that
        // query, which happens when this tab is the current one.
        DbgContatoFornec->setConsulta(&ContatoFornec);
        const CampoTela titulos[] = {{"Cargo", "Cargo"},       {"Contato", "Nome contato"}, {"Aniversario", "Aniversário"},
                                     {"Telefone", "Telefone"}, {"Email", "Email"},          {"Endereco", "Endereço"},
                                     {"Bairro", "Bairro"},     {"Cep", "Cep"}};
        DefineColunasGrade(DbgContatoFornec, titulos);
        DbgContatoFornec->installEventFilter(this);
        l->addWidget(DbgContatoFornec);
        pagina(w, "Contato");
    }
    {
        QWidget* w = formulario(CamposFiscal, int(std::size(CamposFiscal)), 2);
        auto* g = qobject_cast<QGridLayout*>(w->layout());
        auto* iss = new MarcacaoDados(QStringLiteral("Fornecedor de serviço com retenção de ISS"), w);
        iss->setObjectName(QStringLiteral("DbReterIss"));
        Campos.insert(QStringLiteral("reteriss"), iss);
        g->setRowStretch(g->rowCount() - 1, 0);
        g->addWidget(iss, g->rowCount(), 0, 1, 2);
        g->setRowStretch(g->rowCount(), 1);
        pagina(w, "Fiscal");
    }
    {
        auto* w = new QWidget(Pagina);
        auto* l = new QVBoxLayout(w);
        DbgAvaliacao = new GradeDados(w);
        DbgAvaliacao->setObjectName(QStringLiteral("DbgAvaliacao"));
        DbgAvaliacao->setConsulta(&FornecAvaliacao);
        const CampoTela titulos[] = {{"ocorrenciaquando", "Quando"},     {"ocorrenciaquem", "Responsável [ F3 ]"},
                                     {"descricao", "Descrição"},         {"pontuacao", "Nota"},
                                     {"Registradoquando", "Registrado"}, {"registroquem", "Quem digitou"}};
        DefineColunasGrade(DbgAvaliacao, titulos);
        // Both read-only columns are filled by the new-record event of FornecAvaliacao with the
        // current time and user.
        DbgAvaliacao->setColunaSomenteLeitura(QStringLiteral("Registradoquando"), true);
        DbgAvaliacao->setColunaSomenteLeitura(QStringLiteral("registroquem"), true);
        DbgAvaliacao->installEventFilter(this);
        l->addWidget(DbgAvaliacao);
        pagina(w, "Avaliação");
    }
    pagina(formulario(CamposExtra, int(std::size(CamposExtra)), 2), "Extra");
    for (GradeDados* g : {DbgContatoFornec, DbgAvaliacao})
        g->cabecalho()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(64,64,64); color: white; }"));
    // Connected only after the tabs are in place. Adding the first tab already emits
    // currentChanged, and PaginaChange would then reach Scroll, which may write to Status before
    // montaTela has created it.
    connect(Pagina, &QTabWidget::currentChanged, this, [this] { PaginaChange(); });
    return Pagina;
}


// Creates the five pop-up panels. Each is opened by its own button method and they are hidden
// together by FechaPaineis. The code relies on NovoPainelCadastro giving the frame a QVBoxLayout,
// since the result of the cast is used directly.
void TCadastroFornecedor::montaPaineis() {
    // The method pointer is captured by value, as the parameter no longer exists when the button
    // is clicked.
    const auto botao = [this](QFrame* p, const char* texto, void (TCadastroFornecedor::*acao)()) {
        auto* b = new QPushButton(S(texto), p);
        connect(b, &QPushButton::clicked, this, Protegido([this, acao] { (this->*acao)(); }));
        return b;
    };
    {
        PnPesquisar = NovoPainelCadastro(this, QStringLiteral("Localizar Fornecedor"), QStringLiteral("PnPesquisar"));
        auto* l = qobject_cast<QVBoxLayout*>(PnPesquisar->layout());
        l->addWidget(new QLabel(QStringLiteral("Nome Fantasia"), PnPesquisar));
        EdCliente = new QLineEdit(PnPesquisar);
        EdCliente->setObjectName(QStringLiteral("EdCliente"));
        // Lets eventFilter treat Enter in this box as the search and Esc as closing the panel.
        EdCliente->installEventFilter(this);
        l->addWidget(EdCliente);
        auto* b = new QHBoxLayout;
        b->addWidget(botao(PnPesquisar, "Enter", &TCadastroFornecedor::SigaPesquisarClick));
        b->addWidget(botao(PnPesquisar, "Saída", &TCadastroFornecedor::FechaPaineis));
        l->addLayout(b);
        PnPesquisar->resize(320, 120);
    }
    {
        PnFiltro = NovoPainelCadastro(this, QStringLiteral("Filtrar fornecedor"), QStringLiteral("PnFiltro"));
        auto* l = qobject_cast<QVBoxLayout*>(PnFiltro->layout());
        auto* g = new QGridLayout;
        // These captions are also the keys of Filtros. SigaFiltroClick repeats them letter by
        // letter, including the trailing space of "Sigla do Estado ", so both places must change
        // together.
        const char* const rotulos[] = {"Nome do Fornecedor", "Qualidade", "Empresa", "CNPJ", "Bairro", "Atividade", "Cidade",
                                       "Sigla do Estado ", "Dia / mês Início fundação", "Dia / mês fim fundação"};
        int i = 0;
        for (const char* r : rotulos) {
            auto* e = new QLineEdit(PnFiltro);
            e->setObjectName(QStringLiteral("Ft%1").arg(i + 1));
            // Entries 8 and 9 are the two foundation limits, typed as day and month. With this
            // mask an untouched box does not read as blank: the separator remains and text()
            // returns "/".
            if (i >= 8) e->setInputMask(QStringLiteral("99/99;_"));
            e->installEventFilter(this);
            // setText does not emit textEdited, so the correction does not call itself. It does
            // move the cursor to the end, hence the saved position: a letter typed in the middle
            // of a word leaves the cursor right after it.
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                if (t != t.toUpper()) {
                    const int p = e->cursorPosition();
                    e->setText(t.toUpper());
                    e->setCursorPosition(p);
                }
            });
            // Two filters to a line, caption over box: entry 3 (CNPJ) gives 3 / 2 * 2 = 2, so its
            // caption is on row 2, its box on row 3, both in column 1.
            g->addWidget(new QLabel(S(r), PnFiltro), i / 2 * 2, i % 2);
            g->addWidget(e, i / 2 * 2 + 1, i % 2);
            Filtros.insert(S(r), e);
            ++i;
        }
        l->addLayout(g);
        auto* b = new QHBoxLayout;
        b->addWidget(botao(PnFiltro, "Executar (Alt + F)", &TCadastroFornecedor::SigaFiltroClick));
        auto* limpa = botao(PnFiltro, "Limpar", &TCadastroFornecedor::LimpaFiltroClick);
        limpa->setToolTip(QStringLiteral("apaga todos as selecões de filtro"));
        b->addWidget(limpa);
        b->addWidget(botao(PnFiltro, "Cancelar Filtro", &TCadastroFornecedor::CancelaFiltroClick));
        b->addWidget(botao(PnFiltro, "Saída", &TCadastroFornecedor::FechaPaineis));
        l->addLayout(b);
        PnFiltro->resize(480, 330);
    }
    {
        PnImprimir = NovoPainelCadastro(this, QStringLiteral("  Imprimir Fornecedor"), QStringLiteral("PnImprimir"));
        auto* l = qobject_cast<QVBoxLayout*>(PnImprimir->layout());
        // Left empty here; EditarFornecedor refills it at each opening.
        LbImprimir = new QListWidget(PnImprimir);
        LbImprimir->setObjectName(QStringLiteral("LbImprimir"));
        l->addWidget(LbImprimir);
        auto* b = new QHBoxLayout;
        b->addWidget(botao(PnImprimir, "Siga", &TCadastroFornecedor::SigaImprimirClick));
        b->addWidget(botao(PnImprimir, "Saída", &TCadastroFornecedor::FechaPaineis));
        l->addLayout(b);
        PnImprimir->resize(340, 240);
    }
    {
        PnEtiqueta = NovoPainelCadastro(this, QStringLiteral("Gerar Mala Direta"), QStringLiteral("PnEtiqueta"));
        auto* l = qobject_cast<QVBoxLayout*>(PnEtiqueta->layout());
        Gauge = new QProgressBar(PnEtiqueta);
        l->addWidget(Gauge);
        auto* b = new QHBoxLayout;
        b->addWidget(botao(PnEtiqueta, "Siga", &TCadastroFornecedor::SigaEtiquetaClick));
        b->addWidget(botao(PnEtiqueta, "Esc", &TCadastroFornecedor::FechaPaineis));
        l->addLayout(b);
        PnEtiqueta->resize(320, 110);
    }
    {
        PnEmail = NovoPainelCadastro(this, QStringLiteral(" Nome do Arquivo Para Gravar"), QStringLiteral("PnEmail"));
        auto* l = qobject_cast<QVBoxLayout*>(PnEmail->layout());
        NomeLista = new QLineEdit(PnEmail);
        NomeLista->setObjectName(QStringLiteral("NomeLista"));
        // The name of the list is kept in lower case while it is typed. As setText does not emit
        // textEdited, this does not loop.
        connect(NomeLista, &QLineEdit::textEdited, NomeLista, [this](const QString& t) {
            if (t != t.toLower()) NomeLista->setText(t.toLower());
        });
        NomeLista->installEventFilter(this);
        l->addWidget(NomeLista);
        auto* b = new QHBoxLayout;
        b->addWidget(botao(PnEmail, "Siga", &TCadastroFornecedor::SigaEmailClick));
        b->addWidget(botao(PnEmail, "Esc", &TCadastroFornecedor::FechaPaineis));
        l->addLayout(b);
        PnEmail->resize(320, 110);
    }
}

// Ties boxes to the supplier query and sets the rules of entry in three layers: converters that
// turn typed text into a column value, validators that react to a value, and record events for
// new, edit, save and scroll. Rules belong to the query, not to a box, so they also apply to what
// is typed in the grid.
void TCadastroFornecedor::ligaEventos() {
    for (auto it = Campos.cbegin(); it != Campos.cend(); ++it) {
        QWidget* w = it.value();
        // Campos keeps plain QWidget pointers, so the concrete type has to be found before
        // binding. A new kind of box needs its own branch, or it will show nothing from the
        // record.
        if (auto* e = qobject_cast<EditDados*>(w)) e->liga(&Fornec, it.key());
        else if (auto* m = qobject_cast<MemoDados*>(w)) m->liga(&Fornec, it.key());
        else if (auto* c = qobject_cast<ComboDados*>(w)) c->liga(&Fornec, it.key());
        else if (auto* k = qobject_cast<MarcacaoDados*>(w)) k->liga(&Fornec, it.key());
        // Through this filter a box reports its focus, opens its pick list and answers Enter.
        w->installEventFilter(this);
    }
    // Turns the captions listed in EditoresFornecedor into links. The "tabela" property is what
    // makes eventFilter react to a mouse press; captions without it stay inert.
    for (QLabel* rotulo : Pagina->findChildren<QLabel*>()) {
        const QString campo = rotulo->property("rotuloDe").toString();
        for (const auto& e : EditoresFornecedor)
            if (campo == S(e.campo)) {
                rotulo->setProperty("tabela", S(e.tabela));
                rotulo->setProperty("direito", S(e.direito));
                rotulo->setCursor(Qt::PointingHandCursor);
                rotulo->setStyleSheet(QStringLiteral("color: rgb(0,0,160); text-decoration: underline"));
                rotulo->installEventFilter(this);
            }
    }
    // Trimmed a second time because removing characters can leave a space exposed at either end.
    for (const char* c : {"empresa", "fantasia", "nome"})
        Fornec.setAoDefinirTexto(S(c), [](Campo campo, const QString& t) { campo.define(TiraCaracteresSql(t.trimmed()).trimmed()); });
    for (const char* c : CamposMaiusculos)
        Fornec.setAoDefinirTexto(S(c), [](Campo campo, const QString& t) { campo.define(Maiusculo(t)); });
    Fornec.setAoDefinirTexto(QStringLiteral("email"), [](Campo campo, const QString& t) { campo.define(t.toLower()); });
    // A point typed as decimal mark becomes a comma before the value is stored: "12.5" is handed
    // on as "12,5".
    Fornec.setAoDefinirTexto(QStringLiteral("desconto"), [](Campo campo, const QString& t) {
        campo.define(QString(t).replace(u'.', u','));
    });
    // The three dates share one reader, LeDataFornecedor, and one notice for text that it cannot
    // read.
    for (const char* c : CamposData)
        Fornec.setAoDefinirTexto(S(c), [](Campo campo, const QString& t) {
            DefineDataDigitada(campo, t, AvisoDataInvalida,
                               [](const QString& texto, QDate& d) { return LeDataFornecedor(texto, &d); });
        });
    // The legal name is filled from the trade name only while it is blank, so a name already typed
    // is not replaced.
    Fornec.setAoValidar(QStringLiteral("fantasia"), [this](Campo campo) {
        if (Fornec.campo(u"nome").comoTexto().trimmed().isEmpty()) Fornec.campo(u"nome").define(campo.comoTexto());
    });
    Fornec.setAoValidar(QStringLiteral("codigoparticipante"), [this](Campo campo) {
        if (CodigoParticipanteValido(campo.comoTexto())) return;
        // Cleared before the refusal, because recusa is expected to leave by exception and nothing
        // after it would run.
        campo.define(QString());
        recusa(UsuarioLogado + QStringLiteral(", o código do participante só pode ser numerico inteiro !!!"),
               QStringLiteral("Fiscal"), QStringLiteral("codigoparticipante"), QString(), QStringLiteral("OK"), DbgFornecedor);
    });
    // One validator serves both documents. The pointer captured as the column is to a string
    // literal, which outlives the loop. A bad check digit is refused for either; after that a CPF
    // is tested for another holder, while a CNPJ goes on to the optional look-up.
    for (const char* coluna : {"cpf", "cgc"})
        Fornec.setAoValidar(S(coluna), [this, coluna](Campo campo) {
            const bool cnpj = QByteArray(coluna) == "cgc";
            const QString valor = campo.comoTexto();
            const DocumentoFornecedor d = ConfereDocumentoFornecedor(FormProceda->ZelvarRede, S(coluna), valor, recnoAtual());
            // Nothing was tested, so there is no result to judge and the value is accepted as it
            // stands.
            if (!d.testado) return;
            if (!d.digitoValido)
                recusa(UsuarioLogado + (cnpj ? QStringLiteral(", Dígito Verificador do CNPJ Incorreto. Verifique !!!")
                                             : QStringLiteral(", Dígito Verificador do CPF Incorreto. Verifique !!!")),
                       AbaComplementoFornecedor, S(coluna), QString(), QStringLiteral("OK"), DbgFornecedor);
            // The CPF ends here in either case: refused with the name of the other holder, or
            // accepted. The look-up below concerns the CNPJ alone.
            if (!cnpj) {
                if (!d.outro.isEmpty())
                    recusa(UsuarioLogado + QStringLiteral(", CPF de Número [ ") + valor +
                               QStringLiteral(" ] já existe para o Cliente [ ") + d.outro.trimmed() +
                               QStringLiteral(" ] impossível duplicar !!!"),
                           AbaComplementoFornecedor, S(coluna), QString(), QStringLiteral("ERRO"), DbgFornecedor);
                return;
            }
            // The setting decides whether the look-up is offered. With it off, the CNPJ is
            // accepted without testing the connection or asking anything.
            if (!ConfigAtiva(QStringLiteral("buscacnpjfornecedor"))) return;
            if (!InternetAtiva(true))
                recusa(UsuarioLogado +
                           QStringLiteral(", podemos pesquisar no site na Receita Federal os dados desse fornecedor a partir do "
                                          "CNPJ, mas você precisa estar conectado a internet, se preferir pode desativar essa "
                                          "função na configuração em cadastro de fornecedor !!!"),
                       AbaComplementoFornecedor, S(coluna), QString(), QStringLiteral("OK"), DbgFornecedor);
            if (Pergunta(UsuarioLogado + QStringLiteral(" deseja buscar dados deste CNPJ na Receita Federal ?"), 20) &&
                ConsultarCnpjGancho)
                ConsultarCnpjGancho(valor, Fornec, QStringLiteral("fornec"));
        });
    // A state name sets its UF.
    Fornec.setAoValidar(QStringLiteral("estado"), [this](Campo campo) {
        // The uf column has no box of its own on the tabs; it follows the state. It is written
        // only when it differs, which avoids a needless change to the record.
        const QString uf = UfDoEstado(FormProceda->ZelvarRede, campo.comoTexto());
        if (uf != texto("uf")) Fornec.campo(u"uf").define(uf);
    });
    Fornec.setAoDefinirTexto(QStringLiteral("cep"), [this](Campo campo, const QString& t) {
        // The banner and the questions of the look-up must not hide behind
        // the register; whatever the answer, the entry goes on at the number.
        const ForaDoTopo foraDoTopo(this);
        // The focus move is in a destructor so that it happens on each way out: code not found,
        // replacement declined, address filled or an exception. Being declared after foraDoTopo it
        // is destroyed first, so the focus is set before that guard ends.
        struct VaiAoNumero {
            TCadastroFornecedor* tela;
            ~VaiAoNumero() {
                if (QWidget* numero = tela->Campos.value(QStringLiteral("numero"))) numero->setFocus();
            }
        } vaiAoNumero{this};
        // The banner is removed right after the search, before a message or question can appear.
        FormProceda->MostrarAvisoProcesso(QStringLiteral("Localizando CEP"));
        const EnderecoCep e = ProcuraCep(FormProceda->ZelvarRede, t);
        FormProceda->MostrarAvisoProcesso(QString());
        // The typed code is stored before the result is examined, so a code that is not in the
        // table still stays in the record.
        campo.define(t);
        if (!e.encontrado) {
            Mensagem(UsuarioLogado + QStringLiteral(", não encontrei o CEP [") + t +
                         QStringLiteral("] na tabela de CEP assim que puder faça o cadastro desse novo CEP !!!"),
                     QStringLiteral("Atenção"));
            return;
        }
        // Called as soon as the code is found, before the question, so it does not depend on
        // whether the person accepts the new address.
        RegistraBairroLogradouro(FormProceda->ZelvarRede, e);
        const QString endereco = texto("endereco").trimmed();
        // Replaces without asking when the address is blank or already equal. With "RUA A" stored
        // and "RUA B" found, the person decides; a refusal leaves district, street type, UF and
        // city as they were too, and only the code changes.
        if (!(endereco.isEmpty() || endereco == e.logradouro ||
              Pergunta(UsuarioLogado + QStringLiteral(", já existe um endereço cadastrado [") + endereco +
                       QStringLiteral("] deseja substitur por [") + e.logradouro + QStringLiteral("] ?"))))
            return;
        Fornec.campo(u"endereco").define(e.logradouro);
        Fornec.campo(u"bairro").define(e.bairro);
        Fornec.campo(u"logradouro").define(e.tipoLogradouro);
        Fornec.campo(u"uf").define(e.uf);
        Fornec.campo(u"cidade").define(e.cidade);
        // The country is a default, not part of the found address: one already typed is kept.
        if (texto("pais").trimmed().isEmpty()) Fornec.campo(u"pais").define(QStringLiteral("BRASIL"));
    });

    // Moving to another supplier fires Scroll, which is how the contact and evaluation lists
    // follow the grid. AntesEditar and AntesGravar stop their operation by throwing.
    Fornec.eventos().novoRegistro = [this](Consulta& c) { NovoFornecedor(c); };
    Fornec.eventos().antesEditar = [this](Consulta&) { AntesEditar(); };
    Fornec.eventos().antesGravar = [this](Consulta&) { AntesGravar(); };
    Fornec.eventos().depoisRolar = [this](Consulta&) { Scroll(); };

    ContatoFornec.eventos().novoRegistro = [this](Consulta& c) {
        mostraStatus(QStringLiteral("Inclusão"));
        // Links the contact to its supplier. Scroll selects by this same column, and it is fixed
        // when the contact is begun, not when it is saved.
        c.campo(u"registro").define(texto("id_fornecedor"));
    };
    ContatoFornec.eventos().antesGravar = [this](Consulta& c) {
        // The refusal has to interrupt the save, so recusa must not return here; a contact that
        // passes is saved by the query itself, unlike the supplier.
        const RecusaCadastro r = ConfereContatoFornecedor(LinhaDoRegistro(c));
        if (r.recusado) recusa(r.mensagem, QString(), QString(), r.coluna, r.tipo, DbgContatoFornec);
    };
    ContatoFornec.eventos().depoisGravar = [this](Consulta&) {
        mostraStatus(QStringLiteral("Gravado"));
        // A window opened to include a supplier ends after its contact is stored. The close is
        // queued because this runs inside the query's own save, and closeEvent would close that
        // query under it.
        if (inclusao_) QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    };
    FornecAvaliacao.eventos().novoRegistro = [this](Consulta& c) {
        mostraStatus(QStringLiteral("Inclusão"));
        // Same link as for contacts. The time and user are taken when the evaluation is begun.
        c.campo(u"registro").define(texto("id_fornecedor"));
        c.campo(u"registradoquando").defineDataHora(QDateTime::currentDateTime());
        c.campo(u"registroquem").define(UsuarioLogado);
    };
    FornecAvaliacao.eventos().antesGravar = [this](Consulta& c) {
        const RecusaCadastro r = ConfereAvaliacaoFornecedor(LinhaDoRegistro(c));
        if (r.recusado) recusa(r.mensagem, QString(), QString(), r.coluna, r.tipo, DbgAvaliacao);
    };
}

// Applies the user's rights to four buttons. From then on the enabled state is the right: the
// include, edit and delete methods and AntesEditar test isEnabled instead of asking again, so
// enabling a button elsewhere also opens its operation.
void TCadastroFornecedor::aplicaDireitos() {
    const struct {
        const char *botao, *chave;
    } botoes[] = {{"BtIncluir", "AeiIncluirFornec"},
                  {"BtEditar", "AeiAlterarFornec"},
                  {"BtExcluir", "AeiExcluirFornec"},
                  {"BtImprimir", "AeiImprimirFornec"}};
    for (const auto& b : botoes) {
        TImageGen* bt = Botoes.value(S(b.botao));
        ConfiguraBotao(bt, S(b.chave), QStringLiteral("40"));
        bt->setEnabled(TemDireito(S(b.chave)));
    }
}

// ---- opening ---------------------------------------------------------------------------------------

void TCadastroFornecedor::EditarFornecedor(const QString& empresa, const QString& fantasia, const QString& modo,
                                           QWidget* controle) {
    // Checked before anything is loaded. The window already exists at this point, so a refusal
    // also has to get rid of it.
    if (!TemDireito(QStringLiteral("FornecedorVer"))) {
        Mensagem(UsuarioLogado + QStringLiteral(" Você não tem Direito a Ver o Arquivo de Fornecedores, operação Abortada !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorRecusa);
        // Queued so that the caller gets control back before the window closes and is freed.
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    aplicaDireitos();
    Fornec.fecha();
    // The built-in listing must stay first: SigaImprimirClick recognises it by row 0, not by its
    // text. The titles added after it come from impressaotipo.
    LbImprimir->clear();
    LbImprimir->addItem(QStringLiteral("Listagem Analítica"));
    {
        // The block ends the life of this query before the window is shown, which for a modal
        // display may last as long as the person works. If the select fails, the built-in listing
        // is still offered.
        Consulta q(&FormProceda->ZelvarRede);
        if (AbreSql(q, FormProceda->ZelvarRede,
                    QStringLiteral("select tituloformulario from impressaotipo where modulo='Cadastro Fornecedor' and "
                                   "ativo='S' order by tituloformulario"),
                    false) &&
            q.ativo())
            for (q.primeiro(); !q.eof(); q.proximo()) LbImprimir->addItem(q.campo(0).comoTexto());
    }
    Botoes.value(QStringLiteral("BtFiltro"))->setToolTip(QStringLiteral("Filtrar fornecedor"));
    CampoOrdem = QStringLiteral("Fantasia");
    TabelaAtiva = &Fornec;
    // The trade name alone chooses the way in: blank lists the suppliers, anything else is an
    // inclusion. A company given without a trade name therefore still opens the list. The flag is
    // read later, after a contact is saved.
    inclusao_ = !fantasia.isEmpty();
    if (!inclusao_) {
        abreLista(SqlListaFornecedores(QString(), CampoOrdem));
        mostraTitulo();
        // The grid is given the focus before the window shows: a modal
        // window closed by the person has been freed by the time
        // ExibeFormulario returns.
        const bool modal = modo == u"M";
        const QPointer<TCadastroFornecedor> vivo(this);
        DbgFornecedor->setFocus();
        ExibeFormulario(this, modal, 2);
        if (vivo && !modal) DbgFornecedor->setFocus();
        return;
    }
    setWindowTitle(CaptionInclusao);
    // A supplier that already has this name is opened instead of being begun again. Any answer
    // other than Sim goes on to a new record.
    if (ExisteLinha(QStringLiteral("select recno from fornec where fantasia=") + Aspas(fantasia)) == Existencia::Sim) {
        abreLista(QStringLiteral("select * from fornec where Fantasia=") + Aspas(fantasia));
    } else {
        // Brings the columns without rows, giving the new record something to be appended to
        // without loading the table.
        abreLista(QStringLiteral("select * from fornec limit 0,0"));
        Fornec.anexa();
        // Placed after anexa on purpose: the append runs NovoFornecedor and its defaults, then the
        // values given by the caller replace them with the query's events held back until the end
        // of this block.
        EventosSuspensos pausa(Fornec);
        if (!empresa.isEmpty()) Fornec.campo(u"empresa").define(empresa);
        Fornec.campo(u"fantasia").define(fantasia);
        Fornec.campo(u"nome").define(fantasia);
        Fornec.campo(u"tipocli").define(QStringLiteral("BOM"));
        Botoes.value(QStringLiteral("BtEditar"))->setEnabled(true);
    }
    // Brings status and detail lists in line with the record before the window appears.
    Scroll();
    // On this path the mode argument is not consulted: the window is modal exactly when no control
    // was given. After a modal display the object may be freed, so nothing of it is used past that
    // call.
    const bool modal = controle == nullptr;
    ExibeFormulario(this, modal, 2);
    if (!modal) controle->setFocus();
}

// Every reopening of the supplier list passes here. The statement stays in the query, where
// SigaImprimirClick takes it to feed a report, and Scroll then loads the details of the first
// record.
void TCadastroFornecedor::abreLista(const QString& sql) {
    Fornec.setSql(sql);
    AbreSql(Fornec, FormProceda->ZelvarRede, sql);
    Scroll();
}

// Shows the number of suppliers, zero when the list could not be opened, and paints the heading of
// the column that gives the order.
void TCadastroFornecedor::mostraTitulo() {
    setWindowTitle(TituloListaFornecedores(Fornec.ativo() ? Fornec.totalRegistros() : 0));
    CorTituloGrade(DbgFornecedor, 0x000080, 0xFFFFFF, DbgFornecedor->colunaDoCampo(CampoOrdem));
}

// ---- the current supplier and its lists ----------------------------------------------------------

QString TCadastroFornecedor::texto(const char* campo) const {
    // Gives blank instead of failing when the query is closed, has no record or lacks the column.
    // The state matters: an empty list that is browsing has no current record, but one being
    // inserted into does, and its fields can be read.
    if (!Fornec.ativo() || (Fornec.vazio() && Fornec.estado() == EstadoConsulta::Navegacao)) return {};
    const Campo c = Fornec.campoSeExiste(S(campo));
    return c.valido() ? c.comoTexto() : QString();
}

qint64 TCadastroFornecedor::recnoAtual() const { return RecnoDoAtual(Fornec); }

// Two ways of failing give the same false. A refusal leaves grava by exception, so the assignment
// never happens and the initial value stands; a failure in the server returns false and is
// explained here.
bool TCadastroFornecedor::gravaContato() {
    bool gravou = false;
    // A refusal of the save event is told by the event itself.
    Protegido([this, &gravou] {
        gravou = ContatoFornec.grava();
        // The server's text is the log's; the person reads the reason.
        if (!gravou)
            Mensagem(UsuarioLogado + QStringLiteral(", o contato não foi gravado: ") +
                         MotivoFalhaRegistrada(QStringLiteral("Gravação Contato Fornecedor"), ContatoFornec.erro()) +
                         QStringLiteral(" !!!"),
                     QStringLiteral("Atenção"));
    })();
    return gravou;
}

// Runs when the supplier, the list or the tab changes. It reopens only the list on the visible
// tab, so moving through suppliers with another tab open costs no extra query; PaginaChange makes
// up for it when the tab is opened.
void TCadastroFornecedor::Scroll() {
    // While a record is being inserted or edited the status keeps saying so.
    if (Fornec.estado() == EstadoConsulta::Navegacao) mostraStatus(QString());
    QWidget* atual = Pagina->currentWidget();
    const QString id = Aspas(texto("id_fornecedor"));
    if (atual == Abas.value(QStringLiteral("Contato"))) {
        // A contact not saved was told; the list shows the supplier's stored ones.
        if (ContatoFornec.ativo() && ContatoFornec.estado() != EstadoConsulta::Navegacao)
            static_cast<void>(gravaContato());
        // Opened after the pending contact is saved, since reopening would lose it. That contact
        // already carries the number of its own supplier, so it is filed correctly even though the
        // grid has moved on.
        ContatoFornec.setSql(QStringLiteral("select * from forneccontato where registro=") + id + QStringLiteral(" order by contato"));
        AbreSql(ContatoFornec, FormProceda->ZelvarRede, ContatoFornec.sql());
    } else if (atual == Abas.value(QStringLiteral("Avaliação"))) {
        FornecAvaliacao.setSql(QStringLiteral("select * from fornecavaliacao where registro=") + id + QStringLiteral(" order by recno"));
        AbreSql(FornecAvaliacao, FormProceda->ZelvarRede, FornecAvaliacao.sql());
    }
}

// Decides what the buttons act on after a change of tab, before Scroll loads the list. The focus
// can change the target again: entering the supplier grid, for instance, makes the supplier active
// while the contact tab stays open.
void TCadastroFornecedor::PaginaChange() {
    QWidget* atual = Pagina->currentWidget();
    if (atual == Abas.value(QStringLiteral("Contato"))) TabelaAtiva = &ContatoFornec;
    else if (atual == Abas.value(QStringLiteral("Avaliação"))) TabelaAtiva = &FornecAvaliacao;
    else TabelaAtiva = &Fornec;
    Scroll();
}

void TCadastroFornecedor::mostraStatus(const QString& t) { Status->setText(t); }

// Common way out for refusals, by tab, box or grid column, with blanks for what does not apply.
// The callers count on it not returning: in AntesGravar, for one, the lines after a refusal would
// cancel what was typed.
void TCadastroFornecedor::recusa(const QString& mensagem, const QString& aba, const QString& controle, const QString& coluna,
                                 const QString& tipo, GradeDados* grade) {
    RecusaNoCadastro(Pagina, Abas, Campos, grade, mensagem, aba, controle, coluna, tipo);
}

// ---- include, edit, save, delete ---------------------------------------------------------------------

void TCadastroFornecedor::NovoFornecedor(Consulta& c) {
    mostraStatus(QStringLiteral("Inclusão"));
    // Remains of an earlier edit are cleared, because AntesGravar passes this image of the record
    // to GravaFornecedor.
    FantasiaAnterior.clear();
    InicioEdicao.clear();
    c.campo(u"tipocli").define(QStringLiteral("BOM"));
    c.campo(u"contribuinte").define(QStringLiteral("F"));
    c.campo(u"estado").define(FormProceda->EstadoEmpresa);
    // Worked out from the same state as the line before, so state and UF begin in agreement.
    c.campo(u"uf").define(UfDoEstado(FormProceda->ZelvarRede, FormProceda->EstadoEmpresa));
    c.campo(u"empresa").define(FormProceda->EmpresaPadrao);
    // An empty time with a valid date means midnight, so the column holds the day alone.
    c.campo(u"inclusao").defineDataHora(QDateTime(QDate::currentDate(), QTime()));
    // One above the last number found: if that is 120, the new supplier gets 121. It is set at the
    // start because contacts and evaluations are linked by it.
    c.campo(u"id_fornecedor").defineInteiro(
        UltimoValorCampo(QStringLiteral("fornec"), QStringLiteral("rede"), QStringLiteral("id_fornecedor")) + 1);
}

void TCadastroFornecedor::IncluirClick() {
    // Repeated here because the Insert key arrives through teclaTela, which does not look at the
    // button.
    if (!Botoes.value(QStringLiteral("BtIncluir"))->isEnabled()) return;
    Consulta& t = *TabelaAtiva;
    if (!t.ativo() || t.estado() != EstadoConsulta::Navegacao) return;
    // A contact or evaluation takes its link from the current supplier, so there must be one and
    // it must not be halfway through an edit.
    if (&t != &Fornec && (Fornec.vazio() || Fornec.estado() != EstadoConsulta::Navegacao)) return;
    t.anexa();
    GradeDados* g = &t == &Fornec ? DbgFornecedor : &t == &ContatoFornec ? DbgContatoFornec : DbgAvaliacao;
    // Puts the cursor in the first column of the new row, wherever it was before, so that typing
    // starts there.
    g->setCurrentIndex(g->model()->index(g->currentIndex().row(), 0));
    g->focaGrade();
}

void TCadastroFornecedor::EditarClick() {
    if (!Botoes.value(QStringLiteral("BtEditar"))->isEnabled()) return;
    Consulta& t = *TabelaAtiva;
    if (!t.ativo() || t.vazio() || t.estado() != EstadoConsulta::Navegacao) return;
    // Tells AntesEditar that the person asked for the edit, so it does not ask for confirmation.
    // It has to be lowered on both ways out, or a later edit started in the grid or a box would go
    // unquestioned.
    editandoPorBotao_ = true;
    try {
        t.edita();
    } catch (...) {
        editandoPorBotao_ = false;
        throw;
    }
    editandoPorBotao_ = false;
}

// Runs before the supplier enters editing and can stop it by throwing: with a message for lack of
// rights, silently when the person answers no.
void TCadastroFornecedor::AntesEditar() {
    if (!Botoes.value(QStringLiteral("BtEditar"))->isEnabled())
        recusa(UsuarioLogado + QStringLiteral(" você não tem direito a alterar este arquivo, operação Abortada !!!"), QString(),
               QString(), QString(), QStringLiteral("OK"), DbgFornecedor);
    if (!editandoPorBotao_ &&
        !Pergunta(UsuarioLogado + QStringLiteral(", deseja realmente alterar este Arquivo ?")))
        throw AbortoSilencioso();
    // The name and the whole row as they were are kept until the save, where GravaFornecedor
    // receives both next to the new values.
    FantasiaAnterior = texto("fantasia");
    InicioEdicao = LinhaDoRegistro(Fornec);
    mostraStatus(QStringLiteral("Alteração"));
}

void TCadastroFornecedor::GravarClick() {
    Consulta& t = *TabelaAtiva;
    if (!t.ativo() || (t.estado() != EstadoConsulta::Insercao && t.estado() != EstadoConsulta::Edicao)) return;
    // Must come before the save: what is still being typed in a box has to reach the record first.
    ConfirmaDigitacaoPendente();
    // For a contact or evaluation this stores the row. For the supplier it fires AntesGravar,
    // which does the storing and ends in AbortoSilencioso, so lines added after this call would
    // not run for a supplier.
    t.grava();
}

// Takes the place of the query's own save. It checks the record, has GravaFornecedor write it,
// drops the local edit, reads the list again, returns to the saved supplier and finally throws so
// that the query does not write it as well.
void TCadastroFornecedor::AntesGravar() {
    const qint64 recno = recnoAtual();
    // The checks receive the questions and e-mail tests as functions, so the dialogs are supplied
    // by this window and not by ConfereFornecedor.
    ChecagemFornecedor k;
    k.pergunta = [](const QString& p) { return Pergunta(p); };
    k.validaEmail = [](const QString& e) { return ValidaEmail(e); };
    k.confereEmail = [](const QString& rotulo, const QString& e) { return ConfereEmail(rotulo, e); };
    k.colunaEmpresaVisivel = DbgFornecedor->colunaVisivel(QStringLiteral("Empresa"));
    // The questions are asked here, before the unit opens.
    const RecusaCadastro r = ConfereFornecedor(FormProceda->ZelvarRede, LinhaDoRegistro(Fornec), recno, k);
    if (r.recusado) recusa(r.mensagem, r.aba, r.controle, r.coluna, r.tipo, DbgFornecedor);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An insertion passes a blank previous name; an edit passes the one stored by AntesEditar,
    // which lets a change of name be recognised.
    const CadastroGravado g = GravaFornecedor(Fornec, Fornec.estado() == EstadoConsulta::Insercao ? QString() : FantasiaAnterior,
                                              InicioEdicao, [](const QString& aviso) { FormProceda->MostrarAvisoProcesso(aviso); });
    QApplication::restoreOverrideCursor();
    if (!g.gravado) {
        // Nothing was written: the record stays as typed to be corrected or cancelled.
        if (g.recusa.recusado)
            recusa(g.recusa.mensagem, g.recusa.aba, g.recusa.controle, g.recusa.coluna, g.recusa.tipo, DbgFornecedor);
        // Reached when the write failed without a rule having refused it. This call must not
        // return either, since the next steps treat the record as stored.
        recusa(UsuarioLogado + QStringLiteral(", o fornecedor não foi gravado, nada foi alterado: ") + g.motivo +
                   QStringLiteral(" !!!"),
               QString(), QString(), QString(), QStringLiteral("ERRO"), DbgFornecedor);
    }
    // The edit is cancelled although the save worked, because the row was written outside this
    // query. The reload then brings the stored values, and the search by recno finds the supplier
    // again, including a new one that had no place in the list before.
    Fornec.cancela();
    Fornec.atualiza();
    Fornec.localiza(QStringLiteral("recno"), QString::number(g.recno));
    FantasiaAnterior.clear();
    InicioEdicao.clear();
    Scroll();
    mostraStatus(QStringLiteral("Gravado"));
    DbgFornecedor->setFocus();
    // Only an inclusion window closes by itself; the title is the mark. It is queued because this
    // still runs inside the save event of the query that closeEvent closes.
    if (windowTitle() == CaptionInclusao) QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    // Stops the query from going on with its own save; the silent kind is used because the person
    // has already seen "Gravado".
    throw AbortoSilencioso();
}

// Gives up the edit of the active query alone; a pending supplier is not touched when a contact is
// cancelled. The kept image of the supplier is dropped with its edit.
void TCadastroFornecedor::CancelarClick() {
    Consulta& t = *TabelaAtiva;
    if (!t.ativo() || t.estado() == EstadoConsulta::Navegacao) return;
    t.cancela();
    if (&t == &Fornec) {
        FantasiaAnterior.clear();
        InicioEdicao.clear();
    }
    mostraStatus(QString());
}

void TCadastroFornecedor::ExcluirClick() {
    if (!Botoes.value(QStringLiteral("BtExcluir"))->isEnabled()) return;
    Consulta& t = *TabelaAtiva;
    if (!t.ativo() || t.vazio()) return;
    // A pending insertion or edit is given up first, so that the removal deals with a stored
    // record.
    if (t.estado() != EstadoConsulta::Navegacao) t.cancela();
    // The question depends on the global setting; with it off the removal goes ahead at once.
    if (ConfigGlobal.confirmaexclusao &&
        !Pergunta(UsuarioLogado + QStringLiteral(", deseja Excluir este Registro ?")))
        return;
    // The two detail lists need no more than a delete by recno, on whichever table the active
    // query names. Suppliers go through ExcluiFornecedor, which can refuse.
    if (&t != &Fornec) {
        // Contacts and evaluations go directly.
        // Shown and logged by the executor; the list reopened below shows what is stored.
        (void)ExecutaSql(QStringLiteral("delete from ") + t.tabela() + QStringLiteral(" where recno=") +
                         Aspas(t.campo(u"recno").comoTexto()));
        t.atualiza();
        return;
    }
    QString tipo = QStringLiteral("OK");
    // A blank answer means it was removed; otherwise it is the reason to show, and tipo comes back
    // with the kind of message. The list is not reloaded after a refusal, as nothing changed.
    const QString r = ExcluiFornecedor(FormProceda->ZelvarRede, recnoAtual(), &tipo);
    if (!r.isEmpty()) {
        Mensagem(r, QStringLiteral("Atenção"), tipo, 0, CorRecusa);
        DbgFornecedor->setFocus();
        return;
    }
    Status->setText(QString());
    Fornec.atualiza();
    Scroll();
    DbgFornecedor->setFocus();
}

void TCadastroFornecedor::SaidaClick() { close(); }

void TCadastroFornecedor::closeEvent(QCloseEvent* evento) {
    // Unsaved changes are dropped without a question, the details before the supplier they belong
    // to. After this the queries are closed, so methods that may still run have to test ativo().
    for (Consulta* c : {&ContatoFornec, &FornecAvaliacao, &Fornec}) {
        if (c->ativo() && c->estado() != EstadoConsulta::Navegacao) c->cancela();
        c->fecha();
    }
    evento->accept();
}

// ---- search, filter and order --------------------------------------------------------------------------

void TCadastroFornecedor::FechaPaineis() {
    // All are hidden without asking which one is open, so any panel action can end here.
    for (QFrame* p : {PnPesquisar, PnFiltro, PnImprimir, PnEtiqueta, PnEmail}) p->hide();
    // The focus returns to the grid of the active query, so closing a panel does not switch what
    // the buttons act on.
    GradeDados* g = TabelaAtiva == &ContatoFornec ? DbgContatoFornec : TabelaAtiva == &FornecAvaliacao ? DbgAvaliacao : DbgFornecedor;
    // Goes back to the first column of the same row. The tests cover a grid without columns or
    // without a current cell, as after a filter that found nothing.
    if (g->model() && g->model()->columnCount() > 0 && g->currentIndex().isValid())
        g->setCurrentIndex(g->model()->index(g->currentIndex().row(), 0));
    g->setFocus();
}

void TCadastroFornecedor::PesquisarClick() { MostraPainel(PnPesquisar, EdCliente, width(), height(), true); }

void TCadastroFornecedor::SigaPesquisarClick() {
    const QString nome = EdCliente->text().trimmed();
    // Searches the list that is open, so under a filter a supplier outside it is not found. Case
    // is ignored and part of the name is enough; a blank search counts as not found.
    const bool achou = !nome.isEmpty() && Fornec.ativo() &&
                       Fornec.localiza(QStringLiteral("fantasia"), nome, LocalizaSemCaixa | LocalizaParcial);
    // The panel goes away before the message, so the two are not on screen together.
    FechaPaineis();
    if (!achou)
        Mensagem(UsuarioLogado + QStringLiteral(", não foi localizado nada parecido com o que você solicitou na Busca !!!"),
                 QStringLiteral("Atenção"));
}

void TCadastroFornecedor::FiltroClick() {
    MostraPainel(PnFiltro, Filtros.value(QStringLiteral("Nome do Fornecedor")), width(), height(), true);
}

void TCadastroFornecedor::SigaFiltroClick() {
    FiltroFornecedor f;
    // The key must match a caption of montaPaineis exactly; an unknown one would yield a null box,
    // which is used without a test.
    const auto v = [this](const char* r) { return Filtros.value(S(r))->text(); };
    f.nome = v("Nome do Fornecedor");
    f.qualidade = v("Qualidade");
    f.empresa = v("Empresa");
    f.cnpj = v("CNPJ");
    f.bairro = v("Bairro");
    f.atividade = v("Atividade");
    f.cidade = v("Cidade");
    f.uf = v("Sigla do Estado ");
    // Both limits come from masked boxes, so an untouched one arrives as "/" and not as blank.
    f.fundacaoInicio = v("Dia / mês Início fundação");
    f.fundacaoFim = v("Dia / mês fim fundação");
    const CondicaoFornecedor c = MontaFiltroFornecedor(f);
    // Kept after the panel closes: the condition is used again when a heading changes the order,
    // and the description goes into the title of the printed listing.
    FiltroSql = c.sql;
    FiltroDescricao = c.descricao;
    if (!FiltroSql.isEmpty()) abreLista(SqlListaFornecedores(FiltroSql, CampoOrdem));
    Botoes.value(QStringLiteral("BtFiltro"))
        ->setToolTip(FiltroSql.isEmpty() ? QStringLiteral("Filtrar fornecedor") : QStringLiteral("Filtro ativo"));
    mostraTitulo();
    FechaPaineis();
}

// Removes the condition and brings back the whole list in the current order. The texts typed in
// the panel stay there for another use; LimpaFiltroClick does the reverse, clearing the boxes and
// leaving the list alone.
void TCadastroFornecedor::CancelaFiltroClick() {
    FiltroSql.clear();
    FiltroDescricao.clear();
    abreLista(SqlListaFornecedores(QString(), CampoOrdem));
    Botoes.value(QStringLiteral("BtFiltro"))->setToolTip(QStringLiteral("Filtrar fornecedor"));
    mostraTitulo();
    FechaPaineis();
}

void TCadastroFornecedor::LimpaFiltroClick() {
    for (QLineEdit* e : Filtros) e->clear();
}

void TCadastroFornecedor::TituloClick(const QString& campo) {
    // Reordering reopens the list, which cannot be done in the middle of an edit. Headings are
    // also ignored while a detail list is the active one.
    if (TabelaAtiva != &Fornec || Fornec.estado() != EstadoConsulta::Navegacao || campo.isEmpty()) return;
    CampoOrdem = campo;
    // The current filter is passed again, so a change of order does not widen the list.
    abreLista(SqlListaFornecedores(FiltroSql, CampoOrdem, true));
    CorTituloGrade(DbgFornecedor, 0x000080, 0xFFFFFF, DbgFornecedor->colunaDoCampo(CampoOrdem));
}

// ---- listings, labels, e-mail list -------------------------------------------------------------------

void TCadastroFornecedor::ImprimirClick() {
    // Forgets the choice of the previous time; SigaImprimirClick does nothing until an entry is
    // selected again.
    LbImprimir->setCurrentRow(-1);
    LbImprimir->clearSelection();
    MostraPainel(PnImprimir, LbImprimir, width(), height(), true);
}

// Builds the listing over the Fornec query itself and not over a copy, so it prints the filtered
// list in its current order and the query must stay open until printing ends. The caller owns the
// returned object.
std::unique_ptr<TImpGenerico03> TCadastroFornecedor::MontaListagemAnalitica() {
    auto g = std::make_unique<TImpGenerico03>();
    g->TituloPrincipal().texto = QStringLiteral("Cadastro de Fornecedor Analítico");
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloTerciario().texto = TituloListagemFornecedores(FiltroDescricao, Fornec.ativo() ? Fornec.totalRegistros() : 0);
    // The logo is left out when the global Variaveis does not exist.
    if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
    g->setConsulta(&Fornec);
    g->relatorio.banda(u"BandaDados")->altura = 83;
    // Each entry pairs a caption with the column printed beside it. The last number is the same
    // for entries of one line and rises 2, 18, 33, 49, 65 through the five lines, which have to
    // fit the band height of 83 set above.
    const ParFicha pares[] = {
        {"Nome", 5, 8, "nome", 38, 323, 2},  {"Contato:", 369, 40, "Contato", 413, 169, 2},
        {"FAX:", 587, 24, "Fax", 618, 115, 2},  {"Endereço:", 5, 50, "Endereco", 58, 311, 18},
        {"Bairro:", 369, 32, "Bairro", 403, 177, 18},  {"CEP:", 587, 21, "Cep", 616, 115, 18},
        {"Cidade:", 5, 35, "Cidade", 47, 111, 33},  {"Estado:", 161, 35, "Estado", 200, 166, 33},
        {"CNPJ:", 369, 35, "Cgc", 410, 124, 33},  {"Insc.Est:", 587, 40, "InscricaoEstadual", 630, 101, 33},
        {"Fone Comercial:", 5, 80, "FoneComercial", 85, 163, 49},  {"Fornec. Desde:", 243, 62, "ClienteDesde", 308, 55, 49},
        {"Email:", 369, 27, "Email", 400, 179, 49},  {"Qualidade:", 587, 44, "TipoCli", 638, 96, 49},
        {"Fone Residêncial:", 5, 90, "FoneResidencial", 97, 181, 65},  {"Historico:", 267, 45, "Historico", 313, 275, 65},
        {"D.Bancários:", 587, 70, "dadosbancarios", 655, 120, 65},
    };
    g->PoePares(pares);
    return g;
}

void TCadastroFornecedor::SigaImprimirClick() {
    // Without a chosen entry there is nothing to print.
    const QList<QListWidgetItem*> escolhidos = LbImprimir->selectedItems();
    if (escolhidos.isEmpty()) return;
    // Text and row are copied before the panel closes, and the rest of the method works from these
    // copies.
    const QString titulo = escolhidos.first()->text();
    const bool analitica = LbImprimir->row(escolhidos.first()) == 0;
    FechaPaineis();
    if (analitica) {
        std::unique_ptr<TImpGenerico03> g;
        {
            // The bound controls are held still while the listing is put together, then released
            // before it is displayed.
            Fornec.desabilitaControles();
            g = MontaListagemAnalitica();
            Fornec.habilitaControles();
        }
        ImprimirQuickReport(this, g->relatorio, QStringLiteral("V"));
        // Printing runs through the query that the grid shows, so the list is put back on its
        // first record.
        Fornec.primeiro();
        return;
    }
    // The panel shows titles, while the report is opened by its form name. Without a name there is
    // nothing to open and the method ends before changing any global state.
    const QString modelo =
        ValorSql(QStringLiteral("select nomeformulario from impressaotipo where tituloformulario=") + Aspas(titulo) +
                 QStringLiteral(" and modulo='Cadastro Fornecedor' limit 1"));
    if (modelo.trimmed().isEmpty()) return;
    // The destructor clears this pointer if the window goes away while it is still set.
    FormRetornoRelatorio = this;
    AtivaDbFrp(QStringLiteral("1"));
    // The report's own query is opened with the statement of the list, so it follows the same
    // filter and order without moving the grid. This has to come after the activation above and
    // before the report is started.
    if (TDbFrp* d = DbFrp()) AbreSql(*d->Zq(1), FormProceda->ZelvarRede, Fornec.sql());
    ImprimeFastReport(modelo, titulo, FormProceda->NomeEmpresa, QString(), DbgFornecedor, QStringLiteral("S"), QString(), 1);
    AtivaDbFrp(QStringLiteral("0"));
}

void TCadastroFornecedor::EtiquetaClick() {
    Gauge->setValue(0);
    MostraPainel(PnEtiqueta, nullptr, width(), height(), true);
}

void TCadastroFornecedor::SigaEtiquetaClick() {
    // The label layout is read from the local database, not the network one, and is checked before
    // any label is built; a blank answer from RecusaConfigEtiqueta means it can be used.
    const ConfigEtiqueta config = LeConfigEtiqueta(FormProceda->ZelvarLocal, TabelaConfigGrl);
    const QString refusa = RecusaConfigEtiqueta(config);
    if (!refusa.isEmpty()) {
        Mensagem(refusa, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorRecusa);
        return;
    }
    QStringList etiquetas;
    // The bar counts labels, one per supplier. An empty list gives a maximum of 0 and the loop
    // below does not run.
    Gauge->setMaximum(Fornec.ativo() ? Fornec.totalRegistros() : 0);
    // Keeps the bound grid and boxes from following the walk through the whole list; they are
    // released right after the loop.
    Fornec.desabilitaControles();
    const QString cr(QChar(13));
    for (Fornec.primeiro(); Fornec.ativo() && !Fornec.eof(); Fornec.proximo()) {
        // One label is a single text with its lines split by carriage returns: name, address,
        // district, "city - UF" and "Cep:" with the code. Blank columns still leave their line, so
        // the labels keep the same height.
        etiquetas << texto("nome") + cr + texto("endereco") + cr + texto("bairro") + cr + texto("cidade") +
                         QStringLiteral(" - ") + texto("uf") + cr + QStringLiteral("Cep:") + texto("cep");
        Gauge->setValue(int(etiquetas.size()));
    }
    Fornec.habilitaControles();
    Fornec.primeiro();
    QString motivo;
    if (!GravaEtiquetas(FormProceda->Tmp, LinhasEtiqueta(etiquetas, config.colunas), &motivo)) {
        // A sheet that is not this one is never printed in its place.
        Mensagem(UsuarioLogado + QStringLiteral(", as etiquetas não puderam ser montadas: ") + motivo + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"));
        return;
    }
    // The label sheet is the relationship module's.
    PedidoEntrada pedido;
    // The labels travel through the temporary table written above; the request carries only the
    // layout settings.
    pedido.entrada = QStringLiteral("ImprimeEtiqueta");
    pedido.argumentos = ArgumentosEtiqueta(config);
    AbreEntrada(QStringLiteral("TMalaDireta"), pedido);
    FechaPaineis();
}

void TCadastroFornecedor::EmailClick() { MostraPainel(PnEmail, NomeLista, width(), height(), true); }

void TCadastroFornecedor::SigaEmailClick() {
    if (NomeLista->text().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", você deve colocar um nome da lista que será Gerada !!!"),
                 QStringLiteral("Atenção"));
        NomeLista->setFocus();
        // Ends the action after the message. Both callers, the button and the Enter key, run it
        // inside Protegido.
        throw AbortoSilencioso();
    }
    const QString arquivo = NomeArquivoListaEmail(NomeLista->text());
    const QString pasta = QDir(PastaPrograma()).filePath(QStringLiteral("txt"));
    // A negative result is the failure. Zero is not, so a list that yields no address still ends
    // with the message of success.
    if (GravaListaEmail(Fornec, QDir(pasta).filePath(arquivo), QStringLiteral("fantasia")) < 0) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível gravar o arquivo [") + arquivo + QStringLiteral("] !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorRecusa);
        return;
    }
    Mensagem(UsuarioLogado + QStringLiteral(", Arquivo [") + arquivo + QStringLiteral("] Gerado na Pasta [") + PastaPrograma() +
                 QStringLiteral("/txt] !!!"),
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVerde);
    FechaPaineis();
}

// ---- keys --------------------------------------------------------------------------------------------

bool TCadastroFornecedor::teclaTela(int tecla, Qt::KeyboardModifiers) {
    // The key comes from the supplier grid, so it means a new supplier even if a detail list was
    // the active one; the target is changed before the include method reads it.
    if (tecla == Qt::Key_Insert) {
        TabelaAtiva = &Fornec;
        Protegido([this] { IncluirClick(); })();
        return true;
    }
    if (tecla == Qt::Key_F3 && DbgFornecedor->campoAtual().compare(QLatin1String("empresa"), Qt::CaseInsensitive) == 0) {
        Protegido([this] {
            // The chosen company is written into the record, so the edit has to be open first.
            // EditarClick also applies the user's rights.
            if (Fornec.estado() == EstadoConsulta::Navegacao) EditarClick();
            // The machine number is part of the table name, so each station searches a table with
            // its own name.
            PesquisaF3(QStringLiteral("tempempresav") + NumeroMaquina, QStringLiteral("tmp"), QStringLiteral("Descricao"), QString(),
                       QString(), QStringLiteral("Empresas do Grupo"), 100, 0, 0, 400, Fornec.campo(u"empresa"), QString());
        })();
        return true;
    }
    return false;
}

// Sees the events of the boxes, grids, linked captions and panel inputs before they do. Focus sets
// the active query and may open a pick list or trigger the save of the state box; mouse presses
// open editors; keys close panels or move on. True consumes the event, anything else falls through
// to the base class.
bool TCadastroFornecedor::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    // This must come before the other focus rules, because the save started below acts on whatever
    // TabelaAtiva points at.
    if (evento->type() == QEvent::FocusIn && w) {
        if (w == DbgContatoFornec) TabelaAtiva = &ContatoFornec;
        else if (w == DbgAvaliacao) TabelaAtiva = &FornecAvaliacao;
        else if (w == DbgFornecedor || !w->property("campo").toString().isEmpty()) TabelaAtiva = &Fornec;
    }
    if (evento->type() == QEvent::FocusIn && w == EstadoOculto) {
        // The box can also get the focus while browsing, for instance by Tab; then it just passes
        // it on to the grid.
        if (Fornec.ativo() && Fornec.estado() != EstadoConsulta::Navegacao) {
            // The UF is worked out again from the state now in the record, so the pair agrees when
            // it is saved.
            const QString uf = UfDoEstado(FormProceda->ZelvarRede, texto("estado"));
            if (uf != texto("uf")) Fornec.campo(u"uf").define(uf);
            // The focus leaves the hidden box before the save, not after, so that a refusal can
            // still place it on the box to be corrected.
            DbgFornecedor->setFocus();
            Protegido([this] { GravarClick(); })();
        } else {
            DbgFornecedor->setFocus();
        }
        return false;
    }
    // Lists open only while the supplier is being inserted or edited; when browsing, entering a
    // box changes nothing.
    if (evento->type() == QEvent::FocusIn && w && Fornec.ativo() && Fornec.estado() != EstadoConsulta::Navegacao &&
        qobject_cast<EditDados*>(w)) {
        const QString campo = w->property("campo").toString();
        for (const auto& l : ListasFornecedor)
            if (campo == S(l.campo)) {
                // The lower left corner of the box in screen coordinates, so the list opens right
                // under it.
                const QPoint p = w->mapToGlobal(QPoint(0, w->height()));
                // The box that takes the focus after the choice. The state goes to the hidden box,
                // and that is what makes picking it save the supplier; for the others an unknown
                // name falls back to the grid.
                QWidget* depois = campo == u"estado" ? EstadoOculto : Campos.value(S(l.proximo), DbgFornecedor);
                // Capturing by reference works here because the wrapped function is called at
                // once, while these locals exist.
                Protegido([&] {
                    // The list is as wide as the box but never under 200: a box 120 wide gets a
                    // list of 200, one of 260 keeps 260.
                    PesquisaCombo(S(l.tabela), QStringLiteral("rede"), S(l.coluna), QString(), qMax(w->width(), 200), p.x(), p.y(),
                                  l.linhas * 20, nullptr, false, Fornec.campo(campo), depois);
                })();
            }
    }
    // Only captions prepared by ligaEventos carry a table name. The box belonging to the caption
    // is handed over along with the right to be checked.
    if (evento->type() == QEvent::MouseButtonPress && w && !w->property("tabela").toString().isEmpty()) {
        Protegido([this, w] {
            AbreTabelaCadastro(w->property("tabela").toString(), QStringLiteral("M"), w->property("direito").toString(),
                               Campos.value(w->property("rotuloDe").toString()));
        })();
        return true;
    }
    if (evento->type() == QEvent::KeyRelease && w) MostraEstadoTeclado(BarraStatus);
    if (evento->type() == QEvent::KeyPress && w) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Renews the timer on a key press only if it was already running; a stopped one is not
        // started.
        if (Variaveis && Variaveis->TempoFilme.enabled()) Variaveis->TempoFilme.setEnabled(true);
        // Handled here so that Esc in these inputs closes the panel and the key goes no further.
        if (k->key() == Qt::Key_Escape && (w == NomeLista || PnPesquisar->isAncestorOf(w) || PnFiltro->isAncestorOf(w))) {
            FechaPaineis();
            return true;
        }
        if (enter && w == EdCliente) {
            Protegido([this] { SigaPesquisarClick(); })();
            return true;
        }
        if (enter && w == NomeLista) {
            Protegido([this] { SigaEmailClick(); })();
            return true;
        }
        // In the filter Enter moves to the next input instead of running it; Alt+F or the button
        // runs the filter.
        if (enter && PnFiltro->isAncestorOf(w)) {
            w->nextInFocusChain()->setFocus();
            return true;
        }
        // Enter at the end of the grid row carries the entry on into the tabs. The page is
        // switched before the focus is given, because a box on a page that is not showing cannot
        // take it.
        if (enter && w == DbgFornecedor &&
            DbgFornecedor->currentIndex().column() == DbgFornecedor->model()->columnCount() - 1) {
            Pagina->setCurrentWidget(Abas.value(QStringLiteral("Complemento")));
            if (QWidget* q = Campos.value(QStringLiteral("tipocli"))) q->setFocus();
            return true;
        }
        // Enter acts like Tab in the supplier boxes. The memo is left out because there it has to
        // start a new line.
        if (enter && !w->property("campo").toString().isEmpty() && !qobject_cast<MemoDados*>(w)) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// ---- registration --------------------------------------------------------------------------------------

void RegistraTelasFornecedores() {
    // The parentless window is created on demand and frees itself on closing, so the caller must
    // not keep the pointer beyond that.
    RegistraFormulario(QStringLiteral("TCadastroFornecedor"), [] { return new TCadastroFornecedor; });
    RegistraEntrada(QStringLiteral("TCadastroFornecedor"), QStringLiteral("EditarFornecedor"),
                    [](QWidget* f, const PedidoEntrada& pedido) {
                        auto* tela = qobject_cast<TCadastroFornecedor*>(f);
                        // The entry is reached by name, so a form of another type is simply
                        // ignored.
                        if (!tela) return;
                        // (company, name, mode, control); a lone "M" is the mode.
                        QStringList a = pedido.argumentos;
                        // Three things can make the mode modal: the request's own flag, a lone
                        // "M", or "M" as third argument. None of them can turn off what the flag
                        // has set.
                        QString modo = pedido.modal ? QStringLiteral("M") : QString();
                        // Without this case the "M" would be read as the company, being in first
                        // place. Clearing the list leaves both names blank, and the window opens
                        // as a modal list.
                        if (a.size() == 1 && a[0] == u"M") {
                            modo = a[0];
                            a.clear();
                        }
                        if (a.size() > 2 && a[2] == u"M") modo = a[2];
                        // The control is looked up by object name among this window's children. A
                        // blank or unknown name gives null, which in an inclusion makes the window
                        // modal.
                        QWidget* foco = a.size() > 3 && !a[3].isEmpty() ? tela->findChild<QWidget*>(a[3]) : nullptr;
                        try {
                            // Positions beyond the end of the list come back as blank text, so a
                            // short request needs no test. With "", "ABC" the first is no company
                            // and the second starts an inclusion.
                            tela->EditarFornecedor(a.value(0), a.value(1), modo, foco);
                        } catch (const AbortoSilencioso&) {
                        }
                    });
}
