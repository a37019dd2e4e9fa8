// The customer register's construction: the grid, the tabs of the record
// and the counter layout, the search and toolbar, the pick lists; and the
// screen's registration with the form registry.

#include "customers/telas/CadastroClienteApoio.h"
#include "common/telas/PecasCadastro.h"

#include "core/ConfigModulo.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "schema/CarregaConfiguracao.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace cadastro_cliente;

namespace {

// Pairs a column with its caption. The column's spelling goes into the box's object name ("Db"
// plus the name), while its lower-case form is the key in Campos and Rotulos, so "FoneComercial"
// is found as "foneresidencial" never is: by "fonecomercial".
struct CampoTela {
    const char *campo, *rotulo;
};

// The grid's columns, in order, with their captions.
const CampoTela ColunasGrade[] = {{"id_Cliente", "Id"},          {"Empresa", "Empresa (F3)"}, {"Fantasia", "Nome Fantasia"},
                                  {"Nome", "Razão Social"},      {"ativo", "Ativo [S/N]"},    {"Apelido", "Nome Contato"},
                                  {"Atividade", "Atividade [ F3 ]"}};

// The position in the table decides the place on the tab. This one is laid out five across, so its
// 19 fields fill three lines and leave four on the last; inserting an entry moves all those after
// it.
const CampoTela CamposComplemento[] = {
    {"FoneComercial", "Fone Comercial"}, {"Nascimento", "Nascimento"},   {"Fax", "Fax"},
    {"CPF", "CPF"},                      {"Identidade", "Identidade"},   {"CGC", "CNPJ"},
    {"InscricaoEstadual", "Inscrição Estadual"}, {"InscricaoMunicipal", "Inscrição Municipal"},
    {"Extra1", "Extra 1"},               {"Extra2", "Extra 2"},          {"Zona", "Zona"},
    {"FoneResidencial", "Fone Residencial"}, {"Pai", "Pai"},             {"Mae", "Mãe"},
    {"Codigo", "Código"},                {"TipoCli", "Qualificação"},    {"Vendedor", "Vendedor"},
    {"Ciente", "Mídia de Indicação"},    {"Celular", "Celular"},
};
// Laid out four across. "Email" also stands in CamposEmail; this tab is built first, so its box is
// the one Campos holds under "email".
const CampoTela CamposEndereco[] = {
    {"Logradouro", "Logradouro"}, {"Endereco", "Endereço"}, {"Numero", "Número"},       {"Bairro", "Bairro"},
    {"Cidade", "Cidade"},         {"UF", "UF"},             {"Estado", "Estado"},       {"Pais", "País"},
    {"CEP", "CEP"},               {"Referencia", "Referência"}, {"Email", "Email"},     {"Matriz", "Matriz"},
};
// Laid out five across. The price level, the further sellers and the ICMS mark are not listed
// because montaAbas adds them by hand below these fields.
const CampoTela CamposComerciais[] = {
    {"LimiteCredito", "Limite de Crédito"}, {"Multa", "Multa %"},       {"Juros", "Juros %"},
    {"Vencimento", "Vencimento"},           {"ClienteDesde", "Cliente Desde"}, {"DiasPagar1", "Dias 1"},
    {"DiasPagar2", "Dias 2"},               {"DiasPagar3", "Dias 3"},   {"DiasPagar4", "Dias 4"},
    {"DiasPagar5", "Dias 5"},               {"DiasPagar6", "Dias 6"},   {"DiasPagar7", "Dias 7"},
    {"DiasBloqueio", "Dias Bloqueio"},
    {"DiasJuros", "Dias Juros"},            {"Agencia", "Agência"},     {"Conta", "Conta"},
    {"Civil", "Estado Civil"},
    {"Indicacao", "Indicação"},             {"TabelaPreco", "Tabela de preço"}, {"Precohora", "Hora Técnica"},
    {"id_Convenio", "Convênio"},            {"FormaPagamento", "Forma de pagamento"}, {"Atualizado", "Atualizado"},
};
const CampoTela CamposRedes[] = {{"facebook", "Facebook"}, {"whatsapp", "WhatsApp"}, {"twitter", "Twitter"}};
const CampoTela CamposClinica[] = {{"CarteiraPlano", "Carteira do Plano"}, {"CarteiraValidade", "Validade"},
                                   {"Dentista", "Dentista / Médico"},      {"PlanoSaude", "Plano de Saúde"},
                                   {"Sexo", "Sexo"}};
const CampoTela CamposCredito[] = {
    {"SalarioBruto", "Salário Bruto"},   {"SalarioLiquido", "Salário Líquido"}, {"EmpresaTrabalho", "Empresa onde trabalha"},
    {"Profissao", "Profissão"},          {"DataAdmissao", "Admissão"},         {"EnderecoComercial", "Endereço Comercial"},
    {"BairroComercial", "Bairro Comercial"}, {"CidadeComercial", "Cidade Comercial"}, {"CEPComercial", "CEP Comercial"},
    {"ComplementoComercial", "Complemento"}, {"identificaestrangeiro", "Identificação de Estrangeiro"},
};
// Laid out three across. The names Email1Pergunta1, 2 and 3 are relied on by montaAbas, which
// looks their boxes up to put a picture beside each.
const CampoTela CamposEmail[] = {{"Email", "Email"},
                                 {"EmailConfirmadoquem", "Quem Confirmou"},
                                 {"EmailConfirmadoquando", "Quando Confirmou"},
                                 {"Email1", "Email alternativo / cobrança"},
                                 {"Email1Confirmadoquem", "Quem Confirmou"},
                                 {"Email1Confirmadoquando", "Quando Confirmou"},
                                 {"Email1Pergunta1", "Pergunta 1"},
                                 {"Email1Resposta1", "Resposta 1"},
                                 {"Email1Pergunta2", "Pergunta 2"},
                                 {"Email1Resposta2", "Resposta 2"},
                                 {"Email1Pergunta3", "Pergunta 3"},
                                 {"Email1Resposta3", "Resposta 3"}};
const CampoTela CamposFiscal[] = {{"suframa", "Suframa"}, {"codigoparticipante", "Código do participante"}};
const CampoTela CamposCobranca[] = {{"EnderecoCob", "Endereço"}, {"ComplementoCobranca", "Complemento"},
                                    {"BairroCob", "Bairro"},     {"CidadeCob", "Cidade"},
                                    {"UFCob", "UF"},             {"CEPCob", "CEP"},
                                    {"FoneCobranca", "Telefone"}, {"CelularCob", "Celular"}};

// The values of the first column of a statement, for the pick lists; a table
// this installation lacks leaves the list empty.
QStringList ValoresColuna(const QString& sql) {
    QStringList valores;
    Consulta q(&FormProceda->ZelvarRede);
    if (!AbreConsulta(q, FormProceda->ZelvarRede, sql, false) || !q.ativo()) return valores;
    for (q.primeiro(); !q.eof(); q.proximo()) valores << q.campo(0).comoTexto();
    return valores;
}

}  // namespace

// ---- creation ------------------------------------------------------------------------------------

TCadastroCliente::TCadastroCliente(QWidget* pai)
    : QWidget(pai),
      Cliente(&FormProceda->ZelvarRede, QStringLiteral("Cliente")),
      Contat(&FormProceda->ZelvarRede, QStringLiteral("Contat")),
      PetAnimal(&FormProceda->ZelvarRede, QStringLiteral("PetAnimal")) {
    setObjectName(QStringLiteral("CadastroCliente"));
    setWindowTitle(QStringLiteral("Cliente"));
    // Closing the window deletes the object, so the screen has to be created with new, as its
    // registration does.
    setAttribute(Qt::WA_DeleteOnClose);
    Cliente.setTabela(QStringLiteral("cliente"));
    Contat.setTabela(QStringLiteral("contat"));
    PetAnimal.setTabela(QStringLiteral("petanimal"));
    // Loaded before the rest of the construction, which reads ConfigModulo further down for the
    // patient and holder titles.
    CarregaConfigModulo(QStringLiteral("cliente"));
    // Creates the widgets and fills the maps Filtros, Rotulos, Campos and Abas. Everything below
    // looks controls up in them, so no adjustment can move above this call.
    montaTela();
    ligaEventos();
    ligaSeletores();
    TabelaAtiva = &Cliente;
    LimiteInicial =
        TextoParaFloat(ValorSql(QStringLiteral("select LimiteInicialCliente from configtavimax limit 1")));
    // Without the right to see other sellers' customers, the filter is the
    // user's own name and cannot be changed.
    if (!TemDireito(QStringLiteral("cliveroutrovendedor"))) {
        QLineEdit* vendedor = Filtros.value(QStringLiteral("EdVendedor"));
        vendedor->setText(NomeUsuario);
        vendedor->setReadOnly(true);
        vendedor->setStyleSheet(QStringLiteral("background-color: rgb(192,192,192)"));
        // A read-only box still accepts setText from the program, so the lock is recorded
        // separately from the state of the box.
        vendedorTravado_ = true;
    }
    // The two free fields carry the captions the installation gave them.
    const struct {
        const char *campo, *filtro;
        QString rotulo;
    } extras[] = {{"extra1", "EdExtra1", ConfigGlobal.ClienteExtra1}, {"extra2", "EdExtra2", ConfigGlobal.ClienteExtra2}};
    for (const auto& e : extras) {
        // A blank caption in the configuration leaves the built-in "Extra 1" or "Extra 2" in
        // place.
        if (e.rotulo.trimmed().isEmpty()) continue;
        if (QLabel* l = Rotulos.value(S(e.campo))) l->setText(e.rotulo);
        // The filter's label is found by "Lb" plus the name of its box, for example "LbEdExtra1".
        if (auto* l = PnFiltro->findChild<QLabel*>(QStringLiteral("Lb") + S(e.filtro))) l->setText(e.rotulo);
    }
    if (FormProceda->GlobalPais == u"ANGOLA") {
        // No CPF, CNPJ or state registrations there: the tax number takes the identity box.
        if (QLabel* l = Rotulos.value(QStringLiteral("identidade")))
            l->setText(ConfigGlobal.AngolaNif.isEmpty() ? QStringLiteral("NIF") : ConfigGlobal.AngolaNif);
        if (QLabel* l = Rotulos.value(QStringLiteral("cep"))) l->setText(QStringLiteral("C.P."));
        if (QLabel* l = Rotulos.value(QStringLiteral("cepcob"))) l->setText(QStringLiteral("C.P.Cobrança"));
        if (QLabel* l = Rotulos.value(QStringLiteral("limitecredito"))) l->setText(QStringLiteral("Limite de Crédito Kz"));
        // The label and the box are hidden together, each found by its lower-case column name.
        // They are only hidden, so lookups in Campos still find them.
        for (const char* c : {"cpf", "cgc", "inscricaoestadual", "inscricaomunicipal"}) {
            if (QLabel* l = Rotulos.value(S(c))) l->hide();
            if (QWidget* w = Campos.value(S(c))) w->hide();
        }
    }
    // Only the grid's titles change here; the captions above the boxes come from ColunasGrade and
    // stay as they are.
    if (ConfigModulo.paisvidatitular) {
        DbgCliente->setTitulo(QStringLiteral("Fantasia"), QStringLiteral("Nome Paciente"));
        DbgCliente->setTitulo(QStringLiteral("Nome"), QStringLiteral("Nome Titular"));
    }
    // The counter layout belongs to the restaurant module; the law office
    // calls the clinic's professional its lawyer; only the pet shop keeps
    // animals.
    const bool restaurante = NomeModulo == u"DEDIZED" || (Variaveis && Variaveis->SistemaAtivo == u"Dedized");
    const bool escritorio = !restaurante && NomeModulo == u"PARVIM";
    const bool pet = !restaurante && !escritorio &&
                     (NomeModulo == u"VARODEVERO" || (Variaveis && Variaveis->SistemaAtivo == u"Pet"));
    // Hiding a tab keeps its index, so the fixed indices used below remain valid whichever tabs
    // are shown.
    Pagina->setTabVisible(Pagina->indexOf(Abas.value(QStringLiteral("Animal"))), pet);
    if (escritorio) {
        if (QLabel* l = Rotulos.value(QStringLiteral("dentista"))) l->setText(QStringLiteral("Advogado"));
        // Abas is keyed by the title given when the tab was built, so the page is still found as
        // "Clínica" after its visible text changes.
        if (QWidget* clinica = Abas.value(QStringLiteral("Clínica")))
            Pagina->setTabText(Pagina->indexOf(clinica), QStringLiteral("Parvim"));
    }
    Pagina->setTabVisible(Pagina->indexOf(PgMorneta), restaurante);
    // Index 0 is the restaurant page, which montaAbas inserts in front, and index 1 is "Dados
    // Complementares". Changing the order of the tabs there means changing these numbers.
    Pagina->setCurrentIndex(restaurante ? 0 : 1);
    // Two parallel lists, the texts shown and the values stored: the third text, which begins with
    // "2 - ", stores "2". An entry added to one needs its partner at the same place in the other.
    DbPreco->setItens({QStringLiteral("0 - Todos"), QStringLiteral("1 - ") + ConfigGlobal.NomePrecoVenda,
                       QStringLiteral("2 - ") + ConfigGlobal.NomePrecoPromocao,
                       QStringLiteral("3 - ") + ConfigGlobal.NomePrecoRevenda,
                       QStringLiteral("4 - ") + ConfigGlobal.NomePrecoPromocaoRevenda},
                      {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    preencheListas();
    // The right button on any control opens its help page.
    LigaAjudaDireita(this, [this](QWidget* w) { HelpVisual(w); });
}

void TCadastroCliente::HelpVisual(QWidget* controle) {
    if (!AbreAjudaGancho || !controle) return;
    // A control without the property yields 0, and help is then asked for page "0". Context 22 is
    // the one that opens a different help file.
    const int contexto = controle->property("helpContext").toInt();
    AbreAjudaGancho(QString::number(contexto),
                    contexto == 22 ? QStringLiteral("help_varodevero") : QStringLiteral("help_zelvar_operacional"));
}

TCadastroCliente::~TCadastroCliente() = default;

// Builds the window from top to bottom: toolbar, customers' grid, a line of boxes for the grid's
// columns, the tabs and the footer, then the search, filter, output and file parts. The line of
// boxes comes before montaAbas, which consults Campos to see whether a column already has a box.
void TCadastroCliente::montaTela() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(2);
    auto* PnIcones = new QFrame(this);
    PnIcones->setObjectName(QStringLiteral("PnIcones"));
    auto* barra = new QHBoxLayout(PnIcones);
    barra->setContentsMargins(4, 4, 4, 4);
    // Each entry holds the object name, caption, hint and method of a button. The shortcuts below
    // refer to the buttons by these same names.
    const BotaoCadastro<TCadastroCliente> bts[] = {
        {"BtIncluir", "Incluir", "Incluir Novo ( Insert )", &TCadastroCliente::IncluirClick},
        {"BtGravar", "Salvar", "Salvar Registro ( Alt + S )", &TCadastroCliente::GravarClick},
        {"BtCancelar", "Cancelar", "desfazer última alteração antes de gravar ( Alt + L )", &TCadastroCliente::CancelarClick},
        {"BtExcluir", "Excluir", "Excluir Registro ( Alt + E )", &TCadastroCliente::ExcluirClick},
        {"BtRefresh", "Atualizar", "Atualizar dados ( Alt + R )", &TCadastroCliente::RefreshClick},
        {"BtBusca", "Localizar", "Localizar Evento ( Alt +B )", &TCadastroCliente::PesquisarClick},
        {"BtFiltro", "Filtrar", "Filtrar clientes", &TCadastroCliente::BtFiltroClick},
        {"BtSaida", "Saída", "Saída ( Esc )", &TCadastroCliente::SaidaClick},
    };
    MontaBotoesCadastro(this, PnIcones, barra, Botoes, bts);
    raiz->addWidget(PnIcones);

    // The keys of the whole form: each acts only when its button is enabled.
    const struct {
        QKeySequence tecla;
        const char* botao;
        void (TCadastroCliente::*acao)();
    } atalhos[] = {{QKeySequence(Qt::ALT | Qt::Key_S), "BtGravar", &TCadastroCliente::GravarClick},
                   {QKeySequence(Qt::ALT | Qt::Key_L), "BtCancelar", &TCadastroCliente::CancelarClick},
                   {QKeySequence(Qt::ALT | Qt::Key_E), "BtExcluir", &TCadastroCliente::ExcluirClick},
                   {QKeySequence(Qt::ALT | Qt::Key_R), "BtRefresh", &TCadastroCliente::RefreshClick},
                   {QKeySequence(Qt::ALT | Qt::Key_B), "BtBusca", &TCadastroCliente::PesquisarClick},
                   {QKeySequence(Qt::Key_Insert), "BtIncluir", &TCadastroCliente::IncluirClick}};
    // The entry is captured by copy because `atalhos` is a local array, gone by the time a key is
    // pressed.
    for (const auto& a : atalhos) {
        auto* atalho = new QShortcut(a.tecla, this);
        atalho->setObjectName(QStringLiteral("Atalho") + S(a.botao));
        connect(atalho, &QShortcut::activated, this, Protegido([this, a] {
                    // Each `botao` must name a button of the toolbar, as value() gives null for an
                    // unknown name and the result is used at once. Testing the button keeps the
                    // key in step with the toolbar: Alt+S does nothing while BtGravar is disabled.
                    if (Botoes.value(S(a.botao))->isEnabled()) (this->*a.acao)();
                }));
    }
    auto* ajuda = new QShortcut(QKeySequence(Qt::Key_F1), this);
    ajuda->setObjectName(QStringLiteral("AtalhoAjuda"));
    connect(ajuda, &QShortcut::activated, this, [] {
        if (AbreAjudaGancho) AbreAjudaGancho(QStringLiteral("COMOUSAR"), QString());
    });
    // The panel is looked at when the key is pressed, not here, so it may be created later in the
    // construction. One key serves both states: it opens the filter or, with the panel showing,
    // runs it.
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), this), &QShortcut::activated, this, Protegido([this] {
                if (PnFiltro->isVisible()) SigaFiltroClick(false);
                else BtFiltroClick();
            }));
    // Esc works in stages. An open filter or search panel takes the first press, and a further one
    // closes the window, but only while Cliente is browsing. During an insert or edit the key does
    // nothing, so typed data is not dropped by accident.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        if (PnFiltro->isVisible() || PnPesquisar->isVisible()) {
            SaidaFiltrarClick();
            SaidaPesquisarClick();
        } else if (Cliente.estado() == EstadoConsulta::Navegacao) {
            close();
        }
    });

    DbgCliente = new GradeDados(this);
    DbgCliente->setObjectName(QStringLiteral("DbgCliente"));
    DbgCliente->setConsulta(&Cliente);
    DefineColunasGrade(DbgCliente, ColunasGrade);
    // The record is typed in the boxes below, where the edit asks first.
    DbgCliente->setSomenteLeitura(true);
    // Called for each row painted, which need not be the current record, hence the text is read by
    // row number. An inactive customer returns early with white on red, so the stripe never covers
    // that warning; otherwise rows 1, 3, 5 and so on, counted from zero, get the tint.
    DbgCliente->setCorCelula([this](int linha, const QString&) {
        GradeDados::CoresCelula cor;
        if (!Cliente.ativo()) return cor;
        const int iAtivo = Cliente.indiceCampo(u"ativo");
        if (iAtivo >= 0 && Cliente.textoNaLinha(linha, iAtivo) == u"N") return GradeDados::CoresCelula{QColor(Qt::red), QColor(Qt::white)};
        if (linha % 2 == 1) cor.fundo = QColor(0xDF, 0xEE, 0xFF);  // light blue (16773087)
        return cor;
    });
    // All three grids send their keys to the same method and pass themselves along, so it can tell
    // where the key came from.
    DbgCliente->setAoTecla([this](int t, Qt::KeyboardModifiers m) { return teclaTela(t, m, DbgCliente); });
    connect(DbgCliente, &GradeDados::tituloClicado, this, [this](int coluna, const QString&) {
        Protegido([this, coluna] { DbgClienteTitleClick(coluna); })();
    });
    DbgCliente->installEventFilter(this);
    raiz->addWidget(DbgCliente, 2);

    // The grid's columns, typed here.
    auto* identidade = new QGridLayout;
    int col = 0;
    for (const CampoTela& c : ColunasGrade) {
        // The id gets no box, so it cannot be typed. `col` advances only for boxes added, which
        // leaves no gap in its place.
        if (QString::fromLatin1(c.campo) == u"id_Cliente") continue;
        auto* e = new EditDados(this);
        e->setObjectName(QStringLiteral("Db") + S(c.campo));
        // The box is not bound to the table here; it only carries its column's name in this
        // property.
        e->setProperty("campo", S(c.campo).toLower());
        auto* rotulo = new QLabel(S(c.rotulo), this);
        Rotulos.insert(S(c.campo).toLower(), rotulo);
        identidade->addWidget(rotulo, 0, col);
        identidade->addWidget(e, 1, col);
        // Trade name and company name get 3 parts and the four other boxes 1 each, so of 10 parts
        // of stretch each name takes 3.
        identidade->setColumnStretch(col, QByteArray(c.campo) == "Fantasia" || QByteArray(c.campo) == "Nome" ? 3 : 1);
        Campos.insert(S(c.campo).toLower(), e);
        ++col;
    }
    raiz->addLayout(identidade);
    raiz->addWidget(montaAbas(), 3);

    auto* rodape = new QHBoxLayout;
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setFrameShape(QFrame::StyledPanel);
    StatusInativo = new QLabel(this);
    StatusInativo->setObjectName(QStringLiteral("StatusInativo"));
    StatusInativo->setFrameShape(QFrame::StyledPanel);
    rodape->addWidget(Status, 1);
    rodape->addWidget(StatusInativo, 2);
    raiz->addLayout(rodape);
    montaPesquisa();
    montaFiltro();
    montaSaidas();
    montaArquivos();
}

// Builds the tabs with three helpers: `formulario` lays out a page of captions and boxes,
// `comNotas` adds a memo under such a page, and `aba` appends the page and records it in Abas
// under its title. Apart from the restaurant page, tabs appear in the order of the calls.
QWidget* TCadastroCliente::montaAbas() {
    Pagina = new QTabWidget(this);
    Pagina->setObjectName(QStringLiteral("Pagina"));
    const auto formulario = [this](const CampoTela* campos, int n, int colunas) {
        auto* w = new QWidget(Pagina);
        auto* g = new QGridLayout(w);
        for (int i = 0; i < n; ++i) {
            const QString campo = S(campos[i].campo).toLower();
            auto* e = new EditDados(w);
            // A column shown on two tabs has one box per tab.
            e->setObjectName(QStringLiteral("Db") + S(campos[i].campo) + (Campos.contains(campo) ? QStringLiteral("2") : QString()));
            e->setProperty("campo", campo);
            // Each line of fields takes two grid rows, caption above box. With 5 columns, field 7
            // gives row 2 and column 2: its caption goes in row 2 and its box in row 3.
            const int linha = (i / colunas) * 2, coluna = i % colunas;
            auto* rotulo = new QLabel(S(campos[i].rotulo), w);
            // The first tab to show a column keeps the entry in Rotulos, and likewise in Campos
            // below. For "email" that is the address tab; the box on the e-mail tab is named
            // "DbEmail2" and is reached by that name.
            if (!Rotulos.contains(campo)) Rotulos.insert(campo, rotulo);
            g->addWidget(rotulo, linha, coluna);
            g->addWidget(e, linha + 1, coluna);
            if (!Campos.contains(campo)) Campos.insert(campo, e);
        }
        // An empty stretching row holds the fields at the top of the page. Setting it also raises
        // rowCount() by one, which the code adding rows below the fields depends on.
        g->setRowStretch(g->rowCount(), 1);
        return w;
    };
    const auto aba = [this](QWidget* w, const char* titulo) {
        // The page is appended at the end, which is why the restaurant page, wanted first, does
        // not go through this helper.
        Pagina->addTab(w, S(titulo));
        Abas.insert(S(titulo), w);
    };
    // The free notes of the complement and of the credit analysis, several lines each.
    const auto comNotas = [this](QWidget* w, const char* campo, const char* rotulo) {
        auto* g = static_cast<QGridLayout*>(w->layout());
        const int linha = g->rowCount();
        // The last row is the stretching one left by `formulario`; it is reset so the spare height
        // falls below the memo instead of above it. With 19 fields five across, rows 0 to 7 hold
        // the fields and row 8 the stretch, so the caption goes to row 9, the memo to 10 and the
        // new stretch to 11.
        g->setRowStretch(linha - 1, 0);
        auto* memo = new MemoDados(w);
        memo->setObjectName(QStringLiteral("Db") + S(campo));
        memo->setProperty("campo", S(campo).toLower());
        memo->setMaximumHeight(90);
        g->addWidget(new QLabel(S(rotulo), w), linha, 0, 1, g->columnCount());
        g->addWidget(memo, linha + 1, 0, 1, g->columnCount());
        g->setRowStretch(linha + 2, 1);
        // Memos are kept in Notas rather than Campos, so a lookup of "historico" in Campos finds
        // nothing.
        Notas.insert(S(campo).toLower(), memo);
        return w;
    };
    aba(comNotas(formulario(CamposComplemento, int(std::size(CamposComplemento)), 5), "Historico", "Histórico"),
        "Dados Complementares");
    // Goes to index 0, in front of the page just added. It has to run before the next line, since
    // montaRestaurante is what creates PgMorneta.
    Pagina->insertTab(0, montaRestaurante(), QStringLiteral("Restaurante / Delivery"));
    Abas.insert(QStringLiteral("Restaurante / Delivery"), PgMorneta);
    aba(formulario(CamposEndereco, int(std::size(CamposEndereco)), 4), "Endereço");
    {
        QWidget* comerciais = formulario(CamposComerciais, int(std::size(CamposComerciais)), 5);
        auto* g = qobject_cast<QGridLayout*>(comerciais->layout());
        // The names of the chosen price table and agreement, beside their numbers.
        LbTabelaPreco = new QLabel(comerciais);
        LbTabelaPreco->setObjectName(QStringLiteral("LbDescricaoTabelaPreco"));
        LbConvenio = new QLabel(comerciais);
        LbConvenio->setObjectName(QStringLiteral("LbDescricaoConvenio"));
        int linha = g->rowCount();
        // The same move as for the memos. The 23 fields take rows 0 to 9 and the stretch row 10,
        // so the two descriptions go to row 11, the price level to 12 and 13, the ICMS mark to 14
        // and the new stretch to 15.
        g->setRowStretch(linha - 1, 0);
        g->addWidget(LbTabelaPreco, linha, 0, 1, 2);
        g->addWidget(LbConvenio, linha, 2, 1, 3);
        ++linha;
        // The price level: its number is stored, the configured name shown.
        auto* rotuloPreco = new QLabel(QStringLiteral("Preço"), comerciais);
        Rotulos.insert(QStringLiteral("preco"), rotuloPreco);
        DbPreco = new ComboDados(comerciais);
        DbPreco->setObjectName(QStringLiteral("DbPreco"));
        DbPreco->setProperty("campo", QStringLiteral("preco"));
        // DbPreco was not made by `formulario`, so it is entered in Campos, and its caption in
        // Rotulos, by hand under the same lower-case key.
        Campos.insert(QStringLiteral("preco"), DbPreco);
        g->addWidget(rotuloPreco, linha, 0);
        g->addWidget(DbPreco, linha + 1, 0);
        // Further sellers: one chosen in the combo and Enter adds a line.
        auto* rotuloAdicional = new QLabel(QStringLiteral("Vendedores adicionais"), comerciais);
        // Only created here; preencheListas loads the names and leaves none selected.
        CbVendedorAdicional = new QComboBox(comerciais);
        CbVendedorAdicional->setObjectName(QStringLiteral("CbVendedorAdicional"));
        CbVendedorAdicional->setToolTip(QStringLiteral("Escolha o vendedor e tecle Enter para incluí-lo"));
        DbVendedorAdicional = new MemoDados(comerciais);
        DbVendedorAdicional->setObjectName(QStringLiteral("DbVendedorAdicional"));
        DbVendedorAdicional->setProperty("campo", QStringLiteral("vendedoradicional"));
        DbVendedorAdicional->setMaximumHeight(60);
        g->addWidget(rotuloAdicional, linha, 1);
        g->addWidget(CbVendedorAdicional, linha + 1, 1);
        // Spans two rows, so the memo stands beside both the caption and the combo to its left.
        g->addWidget(DbVendedorAdicional, linha, 2, 2, 3);
        // Whether the customer pays ICMS: the notes read it, with the state
        // registration, to tell a taxpayer from a final consumer.
        auto* contribuinte = new MarcacaoDados(QStringLiteral("Contribuinte que paga ICMS"), comerciais);
        contribuinte->setObjectName(QStringLiteral("DbContribuinte"));
        contribuinte->setProperty("campo", QStringLiteral("contribuinte"));
        // A ticked box stands for "T" and an unticked one for "F" in the column.
        contribuinte->setValores(QStringLiteral("T"), QStringLiteral("F"));
        Campos.insert(QStringLiteral("contribuinte"), contribuinte);
        g->addWidget(contribuinte, linha + 2, 0, 1, 2);
        g->setRowStretch(linha + 3, 1);
        aba(comerciais, "Condições Comerciais");
    }

    auto* contatos = new QWidget(Pagina);
    auto* lc = new QVBoxLayout(contatos);
    DbgContato = new GradeDados(contatos);
    DbgContato->setObjectName(QStringLiteral("DbgContato"));
    // Bound to the contacts table directly. Unlike the customers' grid, it is not set read-only
    // here.
    DbgContato->setConsulta(&Contat);
    const CampoTela titulosContato[] = {{"setor", "Setor [F3]"},      {"msg", "Ventro Conexão"}, {"contato", "Nome do Contato"},
                                        {"cargo", "Cargo"},           {"aniversario", "Aniversário"}, {"telefone", "Telefones"},
                                        {"email", "Email"},           {"endereco", "Endereço"},  {"bairro", "Bairro"},
                                        {"cep", "Cep"}};
    DefineColunasGrade(DbgContato, titulosContato);
    DbgContato->setAoTecla([this](int t, Qt::KeyboardModifiers m) { return teclaTela(t, m, DbgContato); });
    DbgContato->installEventFilter(this);
    lc->addWidget(DbgContato);
    aba(contatos, "Contatos / Dependentes");
    aba(formulario(CamposRedes, int(std::size(CamposRedes)), 3), "Redes Sociais");
    aba(formulario(CamposClinica, int(std::size(CamposClinica)), 5), "Clínica");
    aba(comNotas(formulario(CamposCredito, int(std::size(CamposCredito)), 4), "historicocomercial", "Histórico Comercial"),
        "Análise de Crédito");
    {
        QWidget* email = formulario(CamposEmail, int(std::size(CamposEmail)), 3);
        auto* g = qobject_cast<QGridLayout*>(email->layout());
        // Beside each question, the picture that opens the questions' register.
        const QPixmap figura = style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(16, 16);
        // The count comes from ImPergunta, so each of its elements needs a matching
        // email1perguntaN box in CamposEmail; a missing one would leave `caixa` null.
        for (int n = 0; n < int(ImPergunta.size()); ++n) {
            QWidget* caixa = Campos.value(QStringLiteral("email1pergunta%1").arg(n + 1));
            int linha = 0, coluna = 0, linhas = 0, colunas = 0;
            // The position must be read before the box is removed, as indexOf gives -1 afterwards.
            // Question 1 is field 6 of a page three across, so its box sits in row 5, column 0;
            // box and picture then return to that cell as one layout.
            g->getItemPosition(g->indexOf(caixa), &linha, &coluna, &linhas, &colunas);
            g->removeWidget(caixa);
            auto* junto = new QHBoxLayout;
            junto->setContentsMargins(0, 0, 0, 0);
            junto->setSpacing(4);
            junto->addWidget(caixa, 1);
            ImPergunta[n] = new QLabel(email);
            ImPergunta[n]->setObjectName(QStringLiteral("ImPergunta%1").arg(n + 1));
            ImPergunta[n]->setPixmap(figura);
            ImPergunta[n]->setToolTip(QStringLiteral("Perguntas para validação de email"));
            junto->addWidget(ImPergunta[n]);
            g->addLayout(junto, linha, coluna);
        }
        aba(email, "E-mail");
    }
    aba(formulario(CamposFiscal, int(std::size(CamposFiscal)), 2), "Fiscal");
    aba(formulario(CamposCobranca, int(std::size(CamposCobranca)), 4), "Cobrança");

    auto* animal = new QWidget(Pagina);
    auto* la = new QHBoxLayout(animal);
    DbgPetAnimal = new GradeDados(animal);
    DbgPetAnimal->setObjectName(QStringLiteral("DbgPetAnimal"));
    DbgPetAnimal->setConsulta(&PetAnimal);
    const CampoTela titulosAnimal[] = {{"nome", "Nome"},       {"nascimento", "Nascimento"}, {"veterinario", "Veterinário [F3]"},
                                       {"sexo", "Sexo"},       {"raca", "Raça [F3]"},        {"habitacao", "Habitação [F3]"},
                                       {"pelagem", "Pelagem [F3]"}, {"especie", "Espécie [F3]"}};
    DefineColunasGrade(DbgPetAnimal, titulosAnimal);
    DbgPetAnimal->setCorCelula([this](int linha, const QString&) {
        GradeDados::CoresCelula cor;
        if (!PetAnimal.ativo()) return cor;
        const int i = PetAnimal.indiceCampo(u"falecimento");
        // The red text of a deceased animal and the stripe are set independently, so an odd row
        // can have both.
        if (i >= 0 && !PetAnimal.textoNaLinha(linha, i).isEmpty()) cor.texto = QColor(Qt::red);
        if (linha % 2 == 1) cor.fundo = QColor(0xC1, 0xFE, 0xC1);  // light green (12713921)
        return cor;
    });
    DbgPetAnimal->setAoTecla([this](int t, Qt::KeyboardModifiers m) { return teclaTela(t, m, DbgPetAnimal); });
    DbgPetAnimal->installEventFilter(this);
    la->addWidget(DbgPetAnimal, 3);
    auto* lado = new QGridLayout;
    const CampoTela ladoAnimal[] = {{"codigo", "Código"}, {"chip", "Chip"}, {"pedigree", "Pedigree"},
                                    {"idade", "Idade"},   {"falecimento", "Faleceu"}, {"atualizado", "Atualizado"}};
    int linha = 0;
    for (const CampoTela& c : ladoAnimal) {
        auto* e = new EditDados(animal);
        e->setObjectName(QStringLiteral("DbAnimal") + S(c.campo));
        // These boxes are bound to PetAnimal at once and kept out of Campos, where "codigo" and
        // "atualizado" already belong to the customer.
        e->liga(&PetAnimal, S(c.campo));
        e->installEventFilter(this);
        lado->addWidget(new QLabel(S(c.rotulo), animal), linha, 0);
        lado->addWidget(e, linha++, 1);
    }
    ImAnimal = new ImagemDados(animal);
    ImAnimal->setObjectName(QStringLiteral("ImAnimal"));
    ImAnimal->setFrameShape(QFrame::StyledPanel);
    ImAnimal->setMinimumSize(120, 120);
    ImAnimal->liga(&PetAnimal, QStringLiteral("foto"));
    // The six boxes use rows 0 to 5, the buttons take row 6 and the picture row 7, which is the
    // only one that stretches.
    lado->addLayout(botoesImagem(animal, QStringLiteral("animal"), "CapturarFotoAnimal", "AdicionarImagemAnimal",
                                 "LimparImagemAnimal"),
                    linha++, 0, 1, 2);
    // The picture takes what the page has left.
    lado->addWidget(ImAnimal, linha, 0, 1, 2);
    lado->setRowStretch(linha, 1);
    la->addLayout(lado, 1);
    aba(animal, "Animal");
    // Connected after the last tab is added, because adding tabs already changes the current page
    // and would run PaginaChange on a half-built screen. Page changes made later in the
    // constructor do reach it.
    connect(Pagina, &QTabWidget::currentChanged, this, [this] { Protegido([this] { PaginaChange(); })(); });
    return Pagina;
}

// Builds a second set of boxes over the same Cliente table, so both layouts show the same record.
// They go into CamposRestaurante and are named "Dbm" plus the column, which leaves the entries in
// Campos to the other tabs.
QWidget* TCadastroCliente::montaRestaurante() {
    PgMorneta = new QWidget(Pagina);
    PgMorneta->setObjectName(QStringLiteral("PgMorneta"));
    auto* g = new QGridLayout(PgMorneta);
    // (column, caption, kind: e edit, c combo, m memo), in the counter's order.
    const struct {
        const char *campo, *rotulo;
        char tipo;
    } campos[] = {
        {"tipocli", "Qualificação", 'c'},      {"vendedor", "Vendedor", 'c'},         {"foneresidencial", "Fone Residencial", 'e'},
        {"fonecomercial", "Fone Comercial", 'e'}, {"celular", "Celular", 'e'},         {"endereco", "Endereço", 'e'},
        {"bairro", "Bairro", 'e'},             {"cep", "CEP", 'e'},                   {"referencia", "Referência", 'e'},
        {"email", "Email", 'e'},               {"enderecocob", "Endereço de Cobrança", 'e'}, {"formapagamento", "Forma de pagamento", 'c'},
        {"clientedesde", "Cliente Desde", 'e'}, {"historico", "Histórico", 'm'},
    };
    int i = 0;
    for (const auto& c : campos) {
        const QString campo = S(c.campo);
        QWidget* w = nullptr;
        if (c.tipo == 'c') {
            auto* combo = new ComboDados(PgMorneta);
            combo->liga(&Cliente, campo);
            // With automatic editing off, the control does not start an edit by itself; that is
            // left to the screen, as IncluiVendedorAdicional does through AntesEditar. The other
            // two kinds of box follow the same rule.
            combo->ligacao().setAutoEdicao(false);
            w = combo;
        } else if (c.tipo == 'm') {
            auto* memo = new MemoDados(PgMorneta);
            memo->liga(&Cliente, campo);
            memo->ligacao().setAutoEdicao(false);
            w = memo;
        } else {
            auto* e = new EditDados(PgMorneta);
            e->liga(&Cliente, campo);
            e->ligacao().setAutoEdicao(false);
            w = e;
        }
        w->setObjectName(QStringLiteral("Dbm") + campo);
        w->setProperty("campo", campo);
        // The boxes of the other tabs do not carry this mark, which tells two boxes of the same
        // column apart.
        w->setProperty("restaurante", true);
        w->installEventFilter(this);
        CamposRestaurante.insert(campo, w);
        auto* rotulo = new QLabel(S(c.rotulo), PgMorneta);
        rotulo->setObjectName(QStringLiteral("Lbm") + campo);
        if (c.tipo == 'm') {
            // The memo starts a line of its own across all three columns. As field 13 it gets (13
            // / 3 + 1) * 2 = 10, just below the boxes of field 12 in row 9. It belongs at the end
            // of the table, since a field 15 would land on row 10 as well.
            const int linha = (i / 3 + 1) * 2;
            g->addWidget(rotulo, linha, 0);
            g->addWidget(w, linha + 1, 0, 1, 3);
        } else {
            g->addWidget(rotulo, (i / 3) * 2, i % 3);
            g->addWidget(w, (i / 3) * 2 + 1, i % 3);
        }
        ++i;
    }
    g->setRowStretch(g->rowCount(), 1);
    // These three must keep the kind 'c' in the table above: for another control the cast gives
    // null, and preencheListas uses the pointers without a test.
    TipoClienteDedized = qobject_cast<ComboDados*>(CamposRestaurante.value(QStringLiteral("tipocli")));
    VendedorDedized = qobject_cast<ComboDados*>(CamposRestaurante.value(QStringLiteral("vendedor")));
    FormaPagamentoDedized = qobject_cast<ComboDados*>(CamposRestaurante.value(QStringLiteral("formapagamento")));
    // The district caption opens its table; the mobile caption the staff register.
    if (auto* l = PgMorneta->findChild<QLabel*>(QStringLiteral("Lbmbairro"))) {
        l->setProperty("tabela", QStringLiteral("bairro"));
        l->setProperty("direito", QStringLiteral("bairrover"));
        l->setProperty("controle", QStringLiteral("bairro"));
        l->setProperty("restaurante", true);
    }
    if (auto* l = PgMorneta->findChild<QLabel*>(QStringLiteral("Lbmcelular"))) l->setProperty("cadastro", QStringLiteral("vendedor"));
    // A QLabel has no click signal, so the two captions are watched through the event filter and
    // dressed as links to show that they can be clicked.
    for (const char* nome : {"Lbmbairro", "Lbmcelular"})
        if (auto* l = PgMorneta->findChild<QLabel*>(S(nome))) {
            l->setCursor(Qt::PointingHandCursor);
            l->setStyleSheet(QStringLiteral("color: rgb(0,0,160); text-decoration: underline"));
            l->installEventFilter(this);
        }
    return PgMorneta;
}

// Loads the pick lists from the database, so it can only run once the combos exist. A list whose
// query fails comes out empty and does not stop the others.
void TCadastroCliente::preencheListas() {
    TipoClienteDedized->setItens(ValoresColuna(QStringLiteral("select tipo from tipocli order by tipo")));
    // Only the first 500 names in alphabetical order are offered.
    VendedorDedized->setItens(ValoresColuna(QStringLiteral("select nome from vendedor order by nome limit 0,500")));
    // In SQL a null compared with 'N' is not true, so a payment form with either column null is
    // left out as well.
    FormaPagamentoDedized->setItens(ValoresColuna(
        QStringLiteral("select descricao from formapag where usarvenda<>'N' and ativo<>'N' order by descricao")));
    CbVendedorAdicional->clear();
    CbVendedorAdicional->addItems(
        ValoresColuna(QStringLiteral("select nome from vendedor where tipo like '%VENDEDOR%' order by nome")));
    // Filling an empty combo selects its first item. Clearing that keeps Enter from adding a
    // seller nobody chose.
    CbVendedorAdicional->setCurrentIndex(-1);
}

void TCadastroCliente::mostraAbaInclusao() {
    // Asks whether the tab is visible instead of testing the module again, so it follows whatever
    // the constructor decided.
    if (Pagina->isTabVisible(Pagina->indexOf(PgMorneta))) Pagina->setCurrentWidget(PgMorneta);
    else mostraAba(QStringLiteral("Dados Complementares"));
}

void TCadastroCliente::IncluiVendedorAdicional() {
    const QString nome = CbVendedorAdicional->currentText().trimmed();
    // An index below zero means that no seller of the list is selected, and the call then changes
    // nothing.
    if (nome.isEmpty() || CbVendedorAdicional->currentIndex() < 0 || !Cliente.ativo()) return;
    // While browsing, the edit has to be started before the field is written, and an empty table
    // has no record to edit. With an insert or edit already open, the name is added straight away.
    if (Cliente.estado() == EstadoConsulta::Navegacao) {
        if (Cliente.vazio()) return;
        AntesEditar();
    }
    const Campo adicional = Cliente.campo(u"vendedoradicional");
    // Each name ends with a line break, so the next one starts a line of its own: "A\n" plus "B"
    // becomes "A\nB\n". Names are not compared, so one chosen twice is listed twice.
    adicional.define(adicional.comoTexto() + nome + u'\n');
}

// ---- registration ------------------------------------------------------------------------------------

void RegistraTelasClientes() {
    // The screen is created without a parent; it deletes itself on closing through
    // WA_DeleteOnClose.
    RegistraFormulario(QStringLiteral("TCadastroCliente"), [] { return new TCadastroCliente; });
    RegistraEntrada(QStringLiteral("TCadastroCliente"), QStringLiteral("EditarCliente"),
                    [](QWidget* f, const PedidoEntrada& pedido) {
                        auto* tela = qobject_cast<TCadastroCliente*>(f);
                        if (!tela) return;
                        // (name, company, CPF, mode, control to focus); an "M" among the
                        // later arguments asks for the modal display.
                        const QStringList& a = pedido.argumentos;
                        // A modal request presets the mode, and the loop can only set it to "M",
                        // never clear it. With the arguments name, company, "123", "M" the CPF is
                        // "123" and the mode "M"; with "M" in third place the CPF stays empty.
                        QString cpf, modo = pedido.modal ? QStringLiteral("M") : QString();
                        for (int i = 2; i < a.size(); ++i) {
                            if (a[i] == u"M") modo = a[i];
                            else if (i == 2) cpf = a[i];
                        }
                        // The fifth argument is the object name of the control to focus, such as
                        // "DbFantasia". An unknown name gives null, the same as no argument.
                        QWidget* foco = a.size() > 4 && !a[4].isEmpty() ? tela->findChild<QWidget*>(a[4]) : nullptr;
                        try {
                            // value() returns an empty text for an argument that was not given, so
                            // a short list is accepted.
                            tela->EditarCliente(a.value(0), a.value(1), cpf, modo, foco);
                        } catch (const AbortoSilencioso&) {
                        }
                    });
}
