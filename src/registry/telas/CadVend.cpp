#include "registry/telas/CadVend.h"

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

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// A slot that runs a handler of the register: a refusal that has told the
// user ends the handler there, and nothing more happens.
std::function<void()> Acao(TCadastroVendedor* tela, void (TCadastroVendedor::*acao)()) {
    return Protegido([tela, acao] { (tela->*acao)(); });
}

constexpr long long CorRecusa = 255;
constexpr long long CorAviso = 0x00FFFF;
constexpr long long CorSucesso = 0x008000;

// A refusal of the register: red "Atenção", the control focused and the
// action ended there.
[[noreturn]] void Recusa(const QString& texto, QWidget* foco, const QString& tipo = QStringLiteral("OK"),
                         long long cor = CorRecusa) {
    Mensagem(texto, QStringLiteral("Atenção"), tipo, 0, cor, 0, 0, foco);
    throw AbortoSilencioso();
}

struct CampoTela {
    const char* nome;
    const char* campo;
    const char* rotulo;
};

const CampoTela CamposComplemento[] = {
    {"EdCpf", "cpf", "CPF"},
    {"DbIdentidade", "identidade", "Identidade"},
    {"DbCtps", "ctps", "CTPS"},
    {"DbPis", "pis", "PIS"},
    {"DbNascimento", "aniversario", "Nascimento"},
    {"DbEndereco", "endereco", "Endereço"},
    {"DbBairro", "bairro", "Bairro"},
    {"DbCidade", "cidade", "Cidade"},
    {"DbEstado", "estado", "Estado"},
    {"DbZona", "zona", "Zona"},
    {"DbCep", "cep", "CEP"},
    {"DbTelFixo", "foneresidencial", "Telefone Fixo"},
    {"DbTelComercial", "fonecomercial", "Telefone Comercial"},
    {"DbTelCelular", "fonecelular", "Celular com DDD"},
    {"DbRamal", "ramal", "Ramal"},
    {"DbEmailVendedor", "email", "Email"},
    {"DbEmailEmpresa", "emailempresa", "Email da Empresa"},
    {"DBEdit2", "dadosbancarios", "Dados Bancários"},
};

const CampoTela CamposOperacional[] = {
    {"DbFuncao", "tipo", "Função na Empresa"},
    {"DbProfissao", "profissao", "Profissão"},
    {"EdAdmissao", "admissao", "Admissão"},
    {"DbDemissao", "demissao", "Demissão"},
    {"DbFeriasInicio", "feriasinicio", "Férias Início"},
    {"DbFeriasFim", "feriasfim", "Férias Fim"},
    {"DbPeriodico", "dataperiodico", "Exame Periódico"},
    {"DbDesconto", "descontopercentual", "Desconto Máximo %"},
    {"DbCrfNum", "crfnum", "CRF Número"},
    {"DbCrfUf", "crfuf", "CRF UF"},
};

const CampoTela CamposSalario[] = {
    {"DbSalario", "salario", "Salário"},         {"DbValorHora", "valorhora", "Valor Hora"},
    {"DbFgts", "fgts", "FGTS"},                  {"DbInss", "inss", "INSS"},
    {"DbDecimo", "decimoterceiro", "13º Salário"}, {"DbFerias", "ferias", "Férias"},
    {"DbAlimentacao", "alimentacao", "Alimentação"}, {"DbBonificacao", "bonificacao", "Bonificação"},
    {"DbTransporte", "transporte", "Transporte"}, {"DbSaude", "saude", "Saúde"},
    {"DbDentista", "dentista", "Dentista"},       {"DbAnuenio", "anuenio", "Anuênio"},
    {"DbBonusTecnico", "bonustecnico", "Bônus Técnico"},
};

const CampoTela CamposInternet[] = {
    {"DbEmailAssinatura", "emailassinatura", "Assinatura Email"},
    {"DbLoginRede", "loginrede", "Login rede - Usuário"},
    {"DbSenhaRede", "senharede", "Login rede - Senha"},
    {"DbEmailUsuario", "emailusuario", "Email usuário"},
    {"DbEmailSenha", "emailsenha", "Email senha"},
};

const char* const Dias[] = {"seg", "ter", "qua", "qui", "sex", "sab", "dom"};
const char* const NomesDias[] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};

const char* const ColunasDatas[] = {"demissao", "dataperiodico", "feriasinicio", "feriasfim",
                                    "aniversario", "admissao", "parlexiniciodesativar", "parlexfimdesativar"};

// Secrets are never shown in a visible edit.
bool CampoSecreto(const QString& campo) { return campo.contains(QLatin1String("senha"), Qt::CaseInsensitive); }

// The grid column that shows the field, -1 when none does.
int ColunaDoCampo(const ModeloConsulta* modelo, const Consulta& consulta, const QString& nome) {
    for (int c = 0; c < modelo->columnCount(); ++c) {
        const int campo = modelo->campoDaColuna(c);
        if (campo >= 0 && consulta.definicoes()[size_t(campo)].nome.compare(nome, Qt::CaseInsensitive) == 0) return c;
    }
    return -1;
}

}  // namespace

// The pictures of the rights trees: 0 a group, 1 a right not held, 2 a
// right held (3 and 4 the same, found by a search).
static const QList<QIcon>& FigurasDireito() {
    static const QList<QIcon> figuras = [] {
        QList<QIcon> l;
        for (const QColor& cor : {QColor(0x80, 0x80, 0x80), QColor(0xC0, 0x20, 0x20), QColor(0x20, 0xA0, 0x20),
                                  QColor(0xC0, 0x20, 0x20), QColor(0x20, 0xA0, 0x20)}) {
            QPixmap p(12, 12);
            p.fill(cor);
            l << QIcon(p);
        }
        return l;
    }();
    return figuras;
}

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
    setAttribute(Qt::WA_DeleteOnClose);
    // Time-clock passwords never read as null.  Shown by the executor when it
    // fails; the next opening of the register tries again.
    (void)ExecutaSql(QStringLiteral("update vendedor set senha='' where senha is null"), &FormProceda->ZelvarRede,
                     true);
    CondicaoLista = CondicaoVendedoresAtivos;
    Vendedor.setTabela(QStringLiteral("vendedor"));
    VendedorAtividade.setTabela(QStringLiteral("vendedoratividade"));
    VisiEmp.setTabela(QStringLiteral("visiemp"));
    Fotos.setTabela(QStringLiteral("vendedor"));
    montaTela();
    montaFiltro();
    montaPaineis();
    ligaCampos();
    AjustaForm(this);
    aplicaDireitos();
}

TCadastroVendedor::~TCadastroVendedor() {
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
    for (const auto& a : atalhos) connect(new QShortcut(a.tecla, this), &QShortcut::activated, this, Acao(this, a.acao));
    // Esc leaves the register only when no row is being typed.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        if (Vendedor.estado() == EstadoConsulta::Navegacao) close();
    });

    auto* meio = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    DbgVendedor = new QTableView(this);
    DbgVendedor->setObjectName(QStringLiteral("DbgVendedor"));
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
    for (const auto& t : titulos) modelo_->setTitulo(S(t[0]), S(t[1]));
    DbgVendedor->setModel(modelo_);
    connect(DbgVendedor->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        try {
            TituloClick(c);
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(DbgVendedor->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (!i.isValid() || Vendedor.estado() != EstadoConsulta::Navegacao) return;
        if (Vendedor.numeroRegistro() != i.row() + 1) Vendedor.vaiPara(i.row() + 1);
    });
    esquerda->addWidget(DbgVendedor, 2);

    // The identity of the row, typed here instead of in the list's cells.
    auto* identidade = new QGridLayout;
    const CampoTela idCampos[] = {{"DbEmpresa", "empresa", "Empresa (F3)"}, {"DbNome", "nome", "Nome do Funcionário"},
                                  {"DbCodigo", "codigo", "Código"},         {"DbApelido", "apelido", "Apelido"},
                                  {"DbSexo", "sexo", "Sexo"},               {"DbPercentual", "percentual", "Comissão %"},
                                  {"DbValorFixo", "valorfixo", "Comissão Fixa"}};
    int col = 0;
    for (const CampoTela& c : idCampos) {
        auto* e = new EditDados(this);
        e->setObjectName(S(c.nome));
        e->setProperty("campo", S(c.campo));
        identidade->addWidget(new QLabel(S(c.rotulo), this), 0, col);
        identidade->addWidget(e, 1, col);
        identidade->setColumnStretch(col, c.campo == std::string_view("nome") ? 3 : 1);
        Campos.insert(S(c.nome), e);
        ++col;
    }
    esquerda->addLayout(identidade);
    esquerda->addWidget(montaAbas(), 3);
    meio->addLayout(esquerda, 1);

    // The pictures of the row.
    auto* PnFigura = new QFrame(this);
    PnFigura->setObjectName(QStringLiteral("PnFigura"));
    PnFigura->setToolTip(QStringLiteral("Click para alterar foto"));
    PnFigura->setFrameShape(QFrame::StyledPanel);
    auto* figuras = new QVBoxLayout(PnFigura);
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
        im->installEventFilter(this);
        *f.imagem = im;
        auto* rotulo = new QLabel(S(f.rotulo), PnFigura);
        rotulo->setObjectName(S(f.nomeRotulo));
        rotulo->setProperty("alvo", S(f.nome));
        rotulo->installEventFilter(this);
        figuras->addWidget(im, 0, Qt::AlignHCenter);
        figuras->addWidget(rotulo, 0, Qt::AlignHCenter);
    }
    figuras->addStretch();
    meio->addWidget(PnFigura);
    raiz->addLayout(meio, 1);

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

namespace {

QWidget* Formulario(QWidget* pai, const CampoTela* campos, int n, QHash<QString, QWidget*>& mapa, int colunas = 4) {
    auto* w = new QWidget(pai);
    auto* g = new QGridLayout(w);
    for (int i = 0; i < n; ++i) {
        auto* e = new EditDados(w);
        e->setObjectName(S(campos[i].nome));
        e->setProperty("campo", S(campos[i].campo));
        if (CampoSecreto(S(campos[i].campo))) e->setEchoMode(QLineEdit::Password);
        const int linha = (i / colunas) * 2, coluna = i % colunas;
        auto* rotulo = new QLabel(S(campos[i].rotulo), w);
        rotulo->setObjectName(QStringLiteral("Lb") + S(campos[i].nome).mid(2));
        g->addWidget(rotulo, linha, coluna);
        g->addWidget(e, linha + 1, coluna);
        mapa.insert(S(campos[i].nome), e);
    }
    g->setRowStretch(g->rowCount(), 1);
    return w;
}

template <size_t N>
QWidget* Formulario(QWidget* pai, const CampoTela (&campos)[N], QHash<QString, QWidget*>& mapa, int colunas = 4) {
    return Formulario(pai, campos, int(N), mapa, colunas);
}

QTableView* Grade(QWidget* pai, const char* nome) {
    auto* g = new QTableView(pai);
    g->setObjectName(S(nome));
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

}  // namespace

QWidget* TCadastroVendedor::montaAbas() {
    PgVendedor = new QTabWidget(this);
    PgVendedor->setObjectName(QStringLiteral("PgVendedor"));
    const auto aba = [this](const char* nome, const char* titulo, QWidget* w) {
        w->setObjectName(S(nome));
        PgVendedor->addTab(w, S(titulo));
        Abas.insert(S(nome), w);
    };
    const auto botao = [&](QWidget* pai, QLayout* l, const char* nome, const char* texto, void (TCadastroVendedor::*acao)()) {
        auto* b = new QPushButton(S(texto), pai);
        b->setObjectName(S(nome));
        if (acao) connect(b, &QPushButton::clicked, this, Acao(this, acao));
        l->addWidget(b);
        return b;
    };

    QWidget* complemento = Formulario(PgVendedor, CamposComplemento, Campos);
    if (auto* celular = complemento->findChild<QLabel*>(QStringLiteral("LbTelCelular"))) {
        // The mobile number's caption sends an SMS to the person.
        celular->setObjectName(QStringLiteral("LbCelular"));
        celular->setCursor(Qt::PointingHandCursor);
        celular->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline;"));
        celular->installEventFilter(this);
    }
    aba("PgComplemento", "Complemento", complemento);

    QWidget* operacional = Formulario(PgVendedor, CamposOperacional, Campos);
    {
        auto* g = static_cast<QGridLayout*>(operacional->layout());
        const int linha = g->rowCount();
        auto* lbSetor = new QLabel(QStringLiteral("Setor"), operacional);
        lbSetor->setObjectName(QStringLiteral("LbSetor"));
        CbSetor = new ComboDados(operacional);
        CbSetor->setObjectName(QStringLiteral("CbSetor"));
        CbSetor->setProperty("campo", QStringLiteral("setor"));
        Campos.insert(QStringLiteral("CbSetor"), CbSetor);
        auto* saude = new ComboDados(operacional);
        saude->setObjectName(QStringLiteral("DbSituacaoSaude"));
        saude->setProperty("campo", QStringLiteral("situacaosaude"));
        saude->setItens({QString(), QStringLiteral("NORMAL"), QStringLiteral("AUDITIVO"), QStringLiteral("FISICO"),
                         QStringLiteral("MENTAL"), QStringLiteral("MULTIPLO"), QStringLiteral("VISUAL")});
        Campos.insert(QStringLiteral("DbSituacaoSaude"), saude);
        auto* visita = new ComboDados(operacional);
        visita->setObjectName(QStringLiteral("DbVisita"));
        visita->setProperty("campo", QStringLiteral("exibiragendavisita"));
        visita->setItens({QStringLiteral("N"), QStringLiteral("S")});
        Campos.insert(QStringLiteral("DbVisita"), visita);
        // The labels open the register of the table their box picks from.
        const struct {
            const char *rotulo, *tabela, *direito, *controle;
        } tabelas[] = {{"LbSetor", "setor", "parlexorganizersetorver", "CbSetor"},
                       {"LbFuncao", "funcao", "parlexorganizerfuncaover", "DbFuncao"},
                       {"LbProfissao", "profissao", "secundariaprofissaover", "DbProfissao"}};
        for (const auto& t : tabelas)
            if (auto* l = operacional->findChild<QLabel*>(S(t.rotulo))) {
                l->setProperty("tabela", S(t.tabela));
                l->setProperty("direito", S(t.direito));
                l->setProperty("controle", S(t.controle));
                l->setCursor(Qt::PointingHandCursor);
                l->installEventFilter(this);
            }
        g->addWidget(lbSetor, linha, 0);
        g->addWidget(CbSetor, linha + 1, 0);
        g->addWidget(new QLabel(QStringLiteral("Situação de Saúde"), operacional), linha, 1);
        g->addWidget(saude, linha + 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Exibir Agenda Visita"), operacional), linha, 2);
        g->addWidget(visita, linha + 1, 2);
    }
    aba("PgOperacional", "Operacional", operacional);

    QWidget* salario = Formulario(PgVendedor, CamposSalario, Campos, 5);
    {
        auto* g = static_cast<QGridLayout*>(salario->layout());
        const int linha = g->rowCount();
        auto* total = new QLineEdit(salario);
        total->setObjectName(QStringLiteral("EdTotalDespesas"));
        total->setReadOnly(true);
        total->setAlignment(Qt::AlignRight);
        g->addWidget(new QLabel(QStringLiteral("Total Despesas"), salario), linha, 0);
        g->addWidget(total, linha + 1, 0);
        Campos.insert(QStringLiteral("EdTotalDespesas"), total);
    }
    aba("PgSalario", "Salário", salario);

    auto* ponto = new QWidget(PgVendedor);
    {
        auto* g = new QGridLayout(ponto);
        auto* registra = new ComboDados(ponto);
        registra->setObjectName(QStringLiteral("DbRegistraPonto"));
        registra->setProperty("campo", QStringLiteral("registrapontoeletronico"));
        registra->setItens({QStringLiteral("N"), QStringLiteral("S")});
        Campos.insert(QStringLiteral("DbRegistraPonto"), registra);
        auto* senha = new EditDados(ponto);
        senha->setObjectName(QStringLiteral("DbSenhaPonto"));
        senha->setProperty("campo", QStringLiteral("senha"));
        senha->setEchoMode(QLineEdit::Password);
        Campos.insert(QStringLiteral("DbSenhaPonto"), senha);
        g->addWidget(new QLabel(QStringLiteral("Registra Ponto Eletrônico"), ponto), 0, 0, 1, 2);
        g->addWidget(registra, 0, 2);
        g->addWidget(new QLabel(QStringLiteral("Senha"), ponto), 0, 3);
        g->addWidget(senha, 0, 4);
        const char* const titulos[] = {"Entrada Manhã", "Saída Manhã", "Entrada Tarde", "Saída Tarde"};
        for (int i = 0; i < 4; ++i) g->addWidget(new QLabel(S(titulos[i]), ponto), 1, i + 1);
        for (int d = 0; d < 7; ++d) {
            g->addWidget(new QLabel(S(NomesDias[d]), ponto), d + 2, 0);
            const QString dia = S(Dias[d]);
            const QString colunas[] = {dia + QStringLiteral("entradaturnoum"), dia + QStringLiteral("saidaturnoum"),
                                       dia + QStringLiteral("entradaturnodois"), dia + QStringLiteral("saidaturnodois")};
            for (int i = 0; i < 4; ++i) {
                auto* e = new EditDados(ponto);
                e->setObjectName(QStringLiteral("Db") + colunas[i]);
                e->setProperty("campo", colunas[i]);
                e->setInputMask(QStringLiteral("99:99;_"));
                g->addWidget(e, d + 2, i + 1);
                Campos.insert(e->objectName(), e);
            }
        }
        g->setRowStretch(9, 1);
    }
    aba("PgPontoEletronico", "Ponto Eletrônico", ponto);

    auto* obs = new QWidget(PgVendedor);
    {
        auto* l = new QVBoxLayout(obs);
        auto* memo = new MemoDados(obs);
        memo->setObjectName(QStringLiteral("DbObservacao"));
        memo->setProperty("campo", QStringLiteral("observacao"));
        memo->setReadOnly(true);
        memo->installEventFilter(this);
        memo->viewport()->installEventFilter(this);
        Campos.insert(QStringLiteral("DbObservacao"), memo);
        l->addWidget(memo, 1);
        auto* incluir = new QPushButton(QStringLiteral("Incluir"), obs);
        incluir->setObjectName(QStringLiteral("BtIncluirObs"));
        connect(incluir, &QPushButton::clicked, this, Acao(this, &TCadastroVendedor::BtIncluirObsClick));
        auto* linhaIncluir = new QHBoxLayout;
        linhaIncluir->addWidget(incluir);
        linhaIncluir->addStretch(1);
        l->addLayout(linhaIncluir);
        auto* hist = new EditDados(obs);
        hist->setObjectName(QStringLiteral("DbHistVendedor"));
        hist->setProperty("campo", QStringLiteral("historico"));
        Campos.insert(QStringLiteral("DbHistVendedor"), hist);
        l->addWidget(new QLabel(QStringLiteral("Histórico"), obs));
        l->addWidget(hist);
    }
    aba("PgObservacao", "Observações", obs);

    auto* atividade = new QWidget(PgVendedor);
    {
        auto* l = new QVBoxLayout(atividade);
        DbgAtividade = Grade(atividade, "DbgAtividade");
        modeloAtividade_ = new ModeloConsulta(&VendedorAtividade, this);
        modeloAtividade_->setColunas({QStringLiteral("NomeAtividade")});
        modeloAtividade_->setTitulo(QStringLiteral("NomeAtividade"), QStringLiteral("Nome Atividade [ F3 ]"));
        DbgAtividade->setModel(modeloAtividade_);
        DbgAtividade->horizontalHeader()->setStretchLastSection(true);
        connect(DbgAtividade, &QTableView::doubleClicked, this, Acao(this, &TCadastroVendedor::DbgAtividadeDblClick));
        connect(DbgAtividade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
            if (i.isValid() && VendedorAtividade.estado() == EstadoConsulta::Navegacao) VendedorAtividade.vaiPara(i.row() + 1);
        });
        l->addWidget(DbgAtividade, 1);
        auto* bts = new QHBoxLayout;
        botao(atividade, bts, "BtAtividadeIncluir", "Incluir", &TCadastroVendedor::BtAtividadeIncluirClick);
        botao(atividade, bts, "BtAtividadeAlterar", "Alterar", &TCadastroVendedor::DbgAtividadeDblClick);
        botao(atividade, bts, "BtAtividadeSalvar", "&Salvar", &TCadastroVendedor::BtAtividadeSalvarClick);
        botao(atividade, bts, "BtAtividadeExcluir", "&Excluir", &TCadastroVendedor::BtAtividadeExcluirClick);
        botao(atividade, bts, "BtImportarSetor", "Importar setor", &TCadastroVendedor::BtImportarSetorClick)
            ->setToolTip(QStringLiteral("Importar procedimentos do setor"));
        bts->addStretch();
        l->addLayout(bts);
    }
    aba("PgAtividade", "Atividades", atividade);

    auto* rotina = new QWidget(PgVendedor);
    {
        auto* l = new QVBoxLayout(rotina);
        l->addWidget(new QLabel(QStringLiteral("Descrição da Rotina"), rotina));
        MeDescricaoAtividade = new QPlainTextEdit(rotina);
        MeDescricaoAtividade->setObjectName(QStringLiteral("MeDescricaoAtividade"));
        MeDescricaoAtividade->setReadOnly(true);
        l->addWidget(MeDescricaoAtividade, 1);
        // The person's routines, read only: no screen edits them yet.
        DbgRotina = Grade(rotina, "DbgRotina");
        modeloRotina_ = new ModeloConsulta(&VendedorRotina, this);
        DbgRotina->setModel(modeloRotina_);
        l->addWidget(DbgRotina, 1);
    }
    aba("PgRotina", "Rotinas de Trabalho", rotina);

    auto* internet = new QWidget(PgVendedor);
    {
        auto* l = new QVBoxLayout(internet);
        l->addWidget(new QLabel(QStringLiteral("Sites acessíveis pelo Zelvar ® Web Browser  [ Defina Sites Seguros ] "), internet));
        auto* web = new MemoDados(internet);
        web->setObjectName(QStringLiteral("DbWeb"));
        web->setProperty("campo", QStringLiteral("homepage"));
        Campos.insert(QStringLiteral("DbWeb"), web);
        l->addWidget(web, 1);
        l->addWidget(Formulario(internet, CamposInternet, Campos, 5));
    }
    aba("PgInternet", "Internet", internet);

    auto* direito = new QWidget(PgVendedor);
    montaDireitos(direito);
    aba("PgDireito", "Direitos de uso no sistema", direito);

    auto* empresa = new QWidget(PgVendedor);
    {
        auto* l = new QVBoxLayout(empresa);
        DbgEmpresa = Grade(empresa, "DbgEmpresa");
        modeloEmpresa_ = new ModeloConsulta(&VisiEmp, this);
        modeloEmpresa_->setColunas({QStringLiteral("Descricao")});
        modeloEmpresa_->setTitulo(QStringLiteral("Descricao"), QStringLiteral("Empresa Acessível (F3)"));
        DbgEmpresa->setModel(modeloEmpresa_);
        DbgEmpresa->horizontalHeader()->setStretchLastSection(true);
        DbgEmpresa->installEventFilter(this);
        connect(DbgEmpresa->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
            if (i.isValid() && VisiEmp.estado() == EstadoConsulta::Navegacao) VisiEmp.vaiPara(i.row() + 1);
        });
        l->addWidget(DbgEmpresa, 1);
        auto* bts = new QHBoxLayout;
        botao(empresa, bts, "BtEmpresaIncluir", "Incluir", &TCadastroVendedor::BtEmpresaIncluirClick);
        botao(empresa, bts, "BtEmpresaSalvar", "&Salvar", &TCadastroVendedor::BtEmpresaSalvarClick);
        botao(empresa, bts, "BtEmpresaExcluir", "&Excluir", &TCadastroVendedor::BtEmpresaExcluirClick);
        bts->addStretch();
        l->addLayout(bts);
    }
    aba("PgEmpresa", "Empresa Acessível", empresa);

    auto* remota = new QWidget(PgVendedor);
    {
        auto* g = new QGridLayout(remota);
        auto* formula = new EditDados(remota);
        formula->setObjectName(QStringLiteral("DBEdit11"));
        formula->setProperty("campo", QStringLiteral("algoritimo"));
        Campos.insert(QStringLiteral("DBEdit11"), formula);
        Transformado = new QLineEdit(remota);
        Transformado->setObjectName(QStringLiteral("Transformado"));
        Transformado->setReadOnly(true);
        LbNumero = new QLabel(QStringLiteral("00000"), remota);
        LbNumero->setObjectName(QStringLiteral("LbNumero"));
        LbSenhaCalculo = new QLabel(remota);
        LbSenhaCalculo->setObjectName(QStringLiteral("LbSenhaCalculo"));
        g->addWidget(new QLabel(QStringLiteral("Monte a Fórmula"), remota), 0, 0);
        g->addWidget(formula, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Transformado"), remota), 1, 0);
        g->addWidget(Transformado, 1, 1);
        auto* testar = new QPushButton(QStringLiteral("Testar"), remota);
        testar->setObjectName(QStringLiteral("TestarFormula"));
        connect(testar, &QPushButton::clicked, this, Acao(this, &TCadastroVendedor::TestarFormulaClick));
        g->addWidget(testar, 0, 2);
        g->addWidget(new QLabel(QStringLiteral("Número:"), remota), 2, 0);
        g->addWidget(LbNumero, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("Senha:"), remota), 3, 0);
        g->addWidget(LbSenhaCalculo, 3, 1);
        auto* explica = new QPlainTextEdit(remota);
        explica->setReadOnly(true);
        explica->setPlainText(QStringLiteral(
            "   Considere que o sistema sempre informará um número de 5 dígitos \n"
            "e que ( A é o primeiro número, B é o segundo, C é o terceiro e assim por diante ). \n"
            "Dessa forma monte diretamente na fórmula de calculo como quer que seja \n"
            "verificada a senha. Tipo (A+B*C*D) ou (A+B+C+D+E*10)*2, não use divisão \n"
            "pois pode gerar números não inteiros."));
        g->addWidget(explica, 4, 0, 1, 3);
    }
    aba("PgSenhaRemota", "Senha Remota", remota);

    auto* parlex = new QWidget(PgVendedor);
    {
        auto* g = new QGridLayout(parlex);
        const CampoTela datas[] = {{"DbDesativarParlexInicio", "parlexiniciodesativar", "Início não receber Parlex"},
                                   {"DbDesativarParlexFim", "parlexfimdesativar", "Fim não receber Parlex"}};
        int c = 0;
        for (const CampoTela& d : datas) {
            auto* e = new EditDados(parlex);
            e->setObjectName(S(d.nome));
            e->setProperty("campo", S(d.campo));
            auto* rotulo = new QLabel(S(d.rotulo), parlex);
            rotulo->setObjectName(QStringLiteral("Lb") + S(d.nome).mid(2));
            rotulo->setProperty("calendario", S(d.nome));
            rotulo->installEventFilter(this);
            g->addWidget(rotulo, 0, c);
            g->addWidget(e, 1, c);
            Campos.insert(S(d.nome), e);
            ++c;
        }
        g->addWidget(new QLabel(QStringLiteral("Assinatura"), parlex), 2, 0);
        ImAssinatura = new QLabel(parlex);
        ImAssinatura->setObjectName(QStringLiteral("ImAssinatura"));
        ImAssinatura->setFixedSize(240, 80);
        ImAssinatura->setFrameShape(QFrame::Box);
        g->addWidget(ImAssinatura, 3, 0, 1, 2);
        auto* bts = new QHBoxLayout;
        botao(parlex, bts, "AdicionarAssinatura", "Capturar Foto de Câmera", &TCadastroVendedor::CapturarAssinaturaClick);
        botao(parlex, bts, "LimparAssinatura", "Apagar Foto", &TCadastroVendedor::LimparAssinaturaClick);
        botao(parlex, bts, "CapturarAssinatura", "Pegar Foto de Arquivo", &TCadastroVendedor::CapturarAssinaturaClick);
        g->addLayout(bts, 4, 0, 1, 2);
        g->setRowStretch(5, 1);
    }
    aba("PgParlex", "Parlex", parlex);

    auto* tablet = new QWidget(PgVendedor);
    {
        auto* l = new QHBoxLayout(tablet);
        TreeTablet = new QTreeWidget(tablet);
        TreeTablet->setObjectName(QStringLiteral("TreeTablet"));
        TreeTablet->setHeaderHidden(true);
        connect(TreeTablet, &QTreeWidget::itemDoubleClicked, this, Acao(this, &TCadastroVendedor::TreeTabletDblClick));
        auto* arvore = new QVBoxLayout;
        arvore->addWidget(TreeTablet, 1);
        PnProTablet = new QFrame(tablet);
        PnProTablet->setObjectName(QStringLiteral("PnProTablet"));
        auto* pl = new QHBoxLayout(PnProTablet);
        pl->setContentsMargins(0, 0, 0, 0);
        ProTablet = new QProgressBar(PnProTablet);
        ProTablet->setObjectName(QStringLiteral("ProTablet"));
        pl->addWidget(ProTablet);
        PnProTablet->hide();
        arvore->addWidget(PnProTablet);
        l->addLayout(arvore, 2);
        const CampoTela campos[] = {{"DbTabletSenha", "tabletsenha", "Senha"},
                                    {"DbTabletEmail", "tabletemailrelatorio",
                                     "E-Mail para envio de relatórios e gráficos pelo tablet"}};
        l->addWidget(Formulario(tablet, campos, Campos, 1), 1);
    }
    aba("PgTablet", "Tablet / Smartphone", tablet);

    const CampoTela telsu[] = {{"DbFarmaciaSenha", "farmaciasenha", "Senha"}};
    aba("PgTelsu", "Telsu Farmácia", Formulario(PgVendedor, telsu, Campos, 1));
    aba("PgTorpedo", "Torpedo", new QWidget(PgVendedor));

    connect(PgVendedor, &QTabWidget::currentChanged, this, Acao(this, &TCadastroVendedor::PgVendedorChange));
    return PgVendedor;
}

void TCadastroVendedor::montaDireitos(QWidget* aba) {
    auto* l = new QHBoxLayout(aba);
    LbTree = new QListWidget(aba);
    LbTree->setObjectName(QStringLiteral("LbTree"));
    LbTree->setMaximumWidth(190);
    connect(LbTree, &QListWidget::itemClicked, this, Acao(this, &TCadastroVendedor::LbTreeClick));
    l->addWidget(LbTree);
    auto* centro = new QVBoxLayout;
    TreeDir = new QTreeWidget(aba);
    TreeDir->setObjectName(QStringLiteral("TreeDir"));
    TreeDir->setHeaderHidden(true);
    connect(TreeDir, &QTreeWidget::itemDoubleClicked, this, Acao(this, &TCadastroVendedor::TreeDirDblClick));
    connect(TreeDir, &QTreeWidget::itemClicked, this, Acao(this, &TCadastroVendedor::TreeDirClick));
    centro->addWidget(TreeDir, 1);
    Progresso = new QProgressBar(aba);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    Progresso->hide();
    centro->addWidget(Progresso);
    l->addLayout(centro, 2);

    auto* lado = new QTabWidget(aba);
    auto* senha = new QWidget(lado);
    {
        auto* g = new QGridLayout(senha);
        auto* total = new QPushButton(QStringLiteral("&Direito a Tudo..."), senha);
        total->setObjectName(QStringLiteral("DireitoTotal"));
        connect(total, &QPushButton::clicked, this, Acao(this, &TCadastroVendedor::DireitoTotalClick));
        auto* nenhum = new QPushButton(QStringLiteral("Nenhum Direito"), senha);
        nenhum->setObjectName(QStringLiteral("NenhumDireito"));
        connect(nenhum, &QPushButton::clicked, this, Acao(this, &TCadastroVendedor::NenhumDireitoClick));
        g->addWidget(total, 0, 0);
        g->addWidget(nenhum, 0, 1);
        auto* tipo = new ComboDados(senha);
        tipo->setObjectName(QStringLiteral("DbTipoUsuario"));
        tipo->setProperty("campo", QStringLiteral("tipousuario"));
        tipo->setItens({QStringLiteral("NORMAL"), QStringLiteral("SUPERVISOR"), QStringLiteral("MODELO")});
        Campos.insert(QStringLiteral("DbTipoUsuario"), tipo);
        g->addWidget(new QLabel(QStringLiteral("Tipo Usuário"), senha), 1, 0);
        g->addWidget(tipo, 1, 1);
        auto* apelido = new EditDados(senha);
        apelido->setObjectName(QStringLiteral("Apelido"));
        apelido->setProperty("campo", QStringLiteral("apelido"));
        Campos.insert(QStringLiteral("Apelido"), apelido);
        g->addWidget(new QLabel(QStringLiteral("Usuário"), senha), 2, 0);
        g->addWidget(apelido, 2, 1);
        // The stored form of the password; what is typed here is coded at the save.
        EditSenha = new QLineEdit(senha);
        EditSenha->setObjectName(QStringLiteral("EditSenha"));
        EditSenha->setEchoMode(QLineEdit::Password);
        g->addWidget(new QLabel(QStringLiteral("Senha"), senha), 3, 0);
        g->addWidget(EditSenha, 3, 1);
        auto* torpedo = new EditDados(senha);
        torpedo->setObjectName(QStringLiteral("DbTorpedoAssinatura"));
        torpedo->setProperty("campo", QStringLiteral("torpedoassinatura"));
        Campos.insert(QStringLiteral("DbTorpedoAssinatura"), torpedo);
        g->addWidget(new QLabel(QStringLiteral("Torpedo Assinatura"), senha), 4, 0);
        g->addWidget(torpedo, 4, 1);
        g->setRowStretch(5, 1);
    }
    lado->addTab(senha, QStringLiteral("Senha"));
    auto* quem = new QWidget(lado);
    {
        auto* g = new QGridLayout(quem);
        EdFiltroDireito = new QLineEdit(quem);
        EdFiltroDireito->setObjectName(QStringLiteral("EdFiltroDireito"));
        EdFiltroDireito->setReadOnly(true);
        auto* filtrar = new QPushButton(QStringLiteral("&Filtrar"), quem);
        filtrar->setObjectName(QStringLiteral("BtFiltrar"));
        filtrar->setEnabled(false);
        connect(EdFiltroDireito, &QLineEdit::textChanged, filtrar, [filtrar] { filtrar->setEnabled(true); });
        // The users who hold the node's right.
        connect(filtrar, &QPushButton::clicked, this, [this] {
            const QString chave = EdFiltroDireito->text().trimmed();
            if (chave.isEmpty()) return;
            CondicaoLista = QStringLiteral("id_vendedor in (select id_vendedor from vensenblob where nome=") + Aspas(chave) +
                            QStringLiteral(" and status='T')");
            ResumoFiltro = QStringLiteral("(Direito=") + chave + u')';
            abreLista(SqlListaVendedor(CondicaoLista, ColunaOrdem));
            tituloLista();
        });
        g->addWidget(new QLabel(QStringLiteral("Direito Filtrar"), quem), 0, 0);
        g->addWidget(EdFiltroDireito, 1, 0);
        g->addWidget(filtrar, 1, 1);
        EdBusca = new QLineEdit(quem);
        EdBusca->setObjectName(QStringLiteral("EdBusca"));
        connect(EdBusca, &QLineEdit::returnPressed, this, Acao(this, &TCadastroVendedor::BtLocalizarClick));
        auto* localizar = new QPushButton(QStringLiteral("Localizar"), quem);
        localizar->setObjectName(QStringLiteral("BtLocalizar"));
        connect(localizar, &QPushButton::clicked, this, Acao(this, &TCadastroVendedor::BtLocalizarClick));
        g->addWidget(new QLabel(QStringLiteral("Direito Localizar"), quem), 2, 0);
        g->addWidget(EdBusca, 3, 0);
        g->addWidget(localizar, 3, 1);
        g->setRowStretch(4, 1);
    }
    lado->addTab(quem, QStringLiteral("Quem tem esse direito ?"));
    l->addWidget(lado, 1);

    PoCopiarPerfil = new QMenu(this);
    PoCopiarPerfil->setObjectName(QStringLiteral("PoCopiarPerfil"));
    PoCopiarPerfil->addAction(QStringLiteral("Copiar perfil de um usuário existente"), this,
                              Acao(this, &TCadastroVendedor::MenuItem1Click));
    PoCopiarPerfil->addAction(QStringLiteral("Criar direito a tudo"), this,
                              Acao(this, &TCadastroVendedor::Criardireitoatudo1Click));
    PoCopiarPerfil->addAction(QStringLiteral("Criar sem direito nenhum para definir depois"), this,
                              Acao(this, &TCadastroVendedor::Criardireitoszeradosparafediniragora1Click));
    PoCopiarPerfil->addAction(QStringLiteral("Copiar perfil da base de perfis pré-definida"))->setEnabled(false);
}

void TCadastroVendedor::montaFiltro() {
    PnFiltroVendedor = new QFrame(this);
    PnFiltroVendedor->setObjectName(QStringLiteral("PnFiltroVendedor"));
    PnFiltroVendedor->setWindowFlags(Qt::Tool);
    PnFiltroVendedor->setWindowTitle(QStringLiteral("Filtrar Funcionário"));
    auto* g = new QGridLayout(PnFiltroVendedor);
    int n = 0;
    const auto edit = [&](QLineEdit*& e, const char* nome, const char* rotulo, const char* mascara = nullptr) {
        e = new QLineEdit(PnFiltroVendedor);
        e->setObjectName(S(nome));
        if (mascara) e->setInputMask(S(mascara));
        g->addWidget(new QLabel(S(rotulo), PnFiltroVendedor), (n / 3) * 2, n % 3);
        g->addWidget(e, (n / 3) * 2 + 1, n % 3);
        e->installEventFilter(this);
        ++n;
    };
    edit(EdFtNome, "EdFtNome", "Nome");
    edit(EdFtApelido, "EdFtApelido", "Apelido");
    edit(EdFtEmpresa, "EdFtEmpresa", "Empresa");
    edit(EdFtSetor, "EdFtSetor", "Setor");
    edit(EdFtFuncao, "EdFtFuncao", "Função");
    edit(EdFtIdentidade, "EdFtIdentidade", "Identidade");
    edit(EdFtCpf, "EdFtCpf", "CPF");
    edit(AniversarioInicio, "AniversarioInicio", "Aniversário Início", "99/99;_");
    edit(AniversarioFim, "AniversarioFim", "Aniversário Fim", "99/99;_");
    edit(AdmissaoInicio, "AdmissaoInicio", "Admissão Início", "99/99/9999;_");
    edit(AdmissaoFim, "AdmissaoFim", "Admissão Fim", "99/99/9999;_");
    CbFtMesContratacao = new QComboBox(PnFiltroVendedor);
    CbFtMesContratacao->setObjectName(QStringLiteral("CbFtMesContratacao"));
    CbFtMesContratacao->addItem(QString());
    for (int m = 1; m <= 12; ++m) CbFtMesContratacao->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    g->addWidget(new QLabel(QStringLiteral("Mês Contratação"), PnFiltroVendedor), (n / 3) * 2, n % 3);
    g->addWidget(CbFtMesContratacao, (n / 3) * 2 + 1, n % 3);
    const int linha = g->rowCount();
    CkAtivo = new QCheckBox(QStringLiteral("Funcionário Ativo"), PnFiltroVendedor);
    CkAtivo->setObjectName(QStringLiteral("CkAtivo"));
    CkAtivo->setChecked(true);
    CkDemitido = new QCheckBox(QStringLiteral("Funcionário Demitido"), PnFiltroVendedor);
    CkDemitido->setObjectName(QStringLiteral("CkDemitido"));
    CkSalario = new QCheckBox(QStringLiteral("Salário definido"), PnFiltroVendedor);
    CkSalario->setObjectName(QStringLiteral("CkSalario"));
    g->addWidget(CkAtivo, linha, 0);
    g->addWidget(CkDemitido, linha, 1);
    g->addWidget(CkSalario, linha, 2);
    auto* bts = new QHBoxLayout;
    const struct {
        const char *nome, *texto;
        void (TCadastroVendedor::*acao)();
    } botoes[] = {{"BtFiltrarSiga", "&Filtrar", &TCadastroVendedor::SigaFiltrarVendedorClick},
                  {"BtFiltrarLimpar", "Limpar", &TCadastroVendedor::BtFiltrarLimparClick},
                  {"CancelaFiltroVendedor", "Cancelar", &TCadastroVendedor::CancelaFiltroVendedorClick},
                  {"SaidaPesquisar", "Esc", &TCadastroVendedor::SaidaPesquisarClick}};
    for (const auto& b : botoes) {
        auto* bt = new QPushButton(S(b.texto), PnFiltroVendedor);
        bt->setObjectName(S(b.nome));
        connect(bt, &QPushButton::clicked, this, Acao(this, b.acao));
        bts->addWidget(bt);
    }
    g->addLayout(bts, linha + 1, 0, 1, 3);
    PnFiltroVendedor->hide();
}

void TCadastroVendedor::montaPaineis() {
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
        connect(b, &QPushButton::clicked, this, Protegido(acao));
        l->addWidget(b);
    };
    auto* imprimir = painel(PnImprimir, "PnImprimir", "  Imprimir Funcionário");
    CbTipoListagem = new QComboBox(PnImprimir);
    CbTipoListagem->setObjectName(QStringLiteral("CbTipoListagem"));
    CbTipoListagem->addItems({QStringLiteral("Listagem Analítica"), QStringLiteral("Listagem Sintética"),
                              QStringLiteral("Despesas trabalhistas mensal"),
                              QStringLiteral("Despesas trabalhistas com funcionário")});
    imprimir->addWidget(CbTipoListagem);
    auto* bi = new QHBoxLayout;
    botao(PnImprimir, bi, "SigaImprimir", "Siga", [this] { SigaImprimirClick(); });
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
    connect(EdVendedorClone, &QLineEdit::returnPressed, this, Acao(this, &TCadastroVendedor::BtEscolherVendedorSigaClick));
    EdVendedorClone->installEventFilter(this);
    pesquisar->addWidget(EdVendedorClone);
    PrgClone = new QProgressBar(PnPesquisar);
    PrgClone->setObjectName(QStringLiteral("PrgClone"));
    PrgClone->setValue(0);
    pesquisar->addWidget(PrgClone);
    auto* bp = new QHBoxLayout;
    botao(PnPesquisar, bp, "BtEscolherVendedorSiga", "Siga", [this] { BtEscolherVendedorSigaClick(); });
    botao(PnPesquisar, bp, "BtEscolherVendedorSaida", "Esc", [this] { PnPesquisar->hide(); });
    pesquisar->addLayout(bp);
}

// ---- fields --------------------------------------------------------------------------------------

void TCadastroVendedor::ligaCampos() {
    for (auto it = Campos.cbegin(); it != Campos.cend(); ++it) {
        const QString campo = it.value()->property("campo").toString();
        if (campo.isEmpty()) continue;
        if (auto* e = qobject_cast<EditDados*>(it.value())) {
            e->liga(&Vendedor, campo);
            e->ligacao().setAutoEdicao(false);
        } else if (auto* m = qobject_cast<MemoDados*>(it.value())) {
            m->liga(&Vendedor, campo);
            m->ligacao().setAutoEdicao(false);
        } else if (auto* c = qobject_cast<ComboDados*>(it.value())) {
            c->liga(&Vendedor, campo);
            c->ligacao().setAutoEdicao(false);
        }
        // Typing into a browsed row asks before the edit begins.
        it.value()->installEventFilter(this);
    }
    qobject_cast<MemoDados*>(Campos.value(QStringLiteral("DbObservacao")))->ligacao().setSomenteLeitura(true);

    // Names are written as names, whatever was typed.
    for (const char* c : {"empresa", "nome", "apelido"})
        Vendedor.setAoDefinirTexto(S(c), [](Campo campo, const QString& t) { campo.define(PrimeiraMaiuscula(t).trimmed()); });
    Vendedor.setAoDefinirTexto(QStringLiteral("sexo"),
                               [](Campo campo, const QString& t) { campo.define(Maiusculo(TiraCaracteresSql(t.trimmed()))); });
    Vendedor.setAoDefinirTexto(QStringLiteral("id_vendedor"), [](Campo campo, const QString& t) {
        if (t.startsWith(u' ') || t.isEmpty()) campo.defineNulo();
        else campo.define(t);
    });
    Vendedor.setAoDefinirTexto(QStringLiteral("codigo"), [this](Campo campo, const QString& t) {
        const QString codigo = CodigoVendedor(t);
        if (!codigo.isEmpty() && CodigoVendedorEmUso(FormProceda->ZelvarRede, codigo, recnoAtual())) {
            // The field keeps what it had.
            Mensagem(QStringLiteral("Código já Cadastrado !!!"), QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorRecusa);
            throw AbortoSilencioso();
        }
        if (codigo.isEmpty()) campo.defineNulo();
        else campo.define(codigo);
    });
    for (const char* c : ColunasDatas)
        Vendedor.setAoDefinirTexto(S(c), [](Campo campo, const QString& t) {
            QDate d;
            switch (LeDataVendedor(t, &d)) {
            case DataDigitada::Vazia:
                campo.defineNulo();
                break;
            case DataDigitada::Valida:
                campo.defineData(d);
                break;
            case DataDigitada::Invalida:
                campo.defineNulo();
                Mensagem(UsuarioLogado + QStringLiteral(", data invalida !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
                         CorRecusa);
                throw AbortoSilencioso();
            }
        });
    for (const char* d : Dias)
        for (const char* sufixo : {"entradaturnoum", "saidaturnoum", "entradaturnodois", "saidaturnodois"})
            Vendedor.setAoDefinirTexto(S(d) + S(sufixo), [](Campo campo, const QString& t) {
                QString hora;
                if (!LeHoraVendedor(t, &hora)) {
                    campo.defineNulo();
                    Mensagem(QStringLiteral("Horário Invalido !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorRecusa);
                    throw AbortoSilencioso();
                }
                if (hora.isEmpty()) campo.defineNulo();
                else campo.define(hora);
            });
    Vendedor.setAoDefinirTexto(QStringLiteral("cpf"), [this](Campo campo, const QString& t) {
        if (t.startsWith(u' ') || t.trimmed().isEmpty()) {
            campo.defineNulo();
            return;
        }
        bool digito = false;
        const QString recusa = RecusaCpfVendedor(FormProceda->ZelvarRede, t, texto("empresa"), recnoAtual(), &digito);
        if (!recusa.isEmpty())
            Recusa(recusa, Campos.value(QStringLiteral("EdCpf")), digito ? QStringLiteral("OK") : QStringLiteral("ERRO"),
                   digito ? CorRecusa : CorAviso);
        campo.define(t.trimmed());
    });
    Vendedor.setAoValidar(QStringLiteral("setor"), [this](Campo campo) {
        const QString setor = campo.comoTexto().trimmed();
        if (setor.isEmpty() || Vendedor.estado() == EstadoConsulta::Navegacao) return;
        const QString id = BuscaValor(QStringLiteral("setor"), &FormProceda->ZelvarRede, QStringLiteral("descricao"), setor,
                                      QStringLiteral("recno"));
        Vendedor.campo(u"id_setor").define(id);
    });

    EventosConsulta eventos;
    eventos.novoRegistro = [this](Consulta& c) { Inclusao(c); };
    eventos.depoisRolar = [this](Consulta&) {
        if (scrollLigado_) Scroll();
    };
    Vendedor.eventos() = eventos;
    observador_ = Vendedor.adicionaObservador([this](MudancaConsulta m, int) {
        if (m != MudancaConsulta::EstadoMudou && m != MudancaConsulta::LinhaAlterada) return;
        if (auto* total = qobject_cast<QLineEdit*>(Campos.value(QStringLiteral("EdTotalDespesas"))))
            total->setText(Vendedor.ativo() && !Vendedor.vazio() ? Dinheiro::deDouble(Vendedor.campo(u"total").comoReal()).texto(2)
                                                                 : QString());
    });

    EventosConsulta atividade;
    atividade.novoRegistro = [this](Consulta& c) {
        c.campo(u"id_vendedor").define(idVendedor());
        c.campo(u"id_atividade").defineInteiro(0);
    };
    VendedorAtividade.eventos() = atividade;
    VendedorAtividade.adicionaCampoCalculado(QStringLiteral("NomeAtividade"), TipoCampo::Texto, 70);
    VendedorAtividade.setCalculaCampos([](Consulta& c) {
        c.campo(u"NomeAtividade").define(BuscaValor(QStringLiteral("icatividade"), &FormProceda->ZelvarRede,
                                                    QStringLiteral("recno"), c.campo(u"id_atividade").comoTexto(),
                                                    QStringLiteral("NomeAtividade")));
    });
    EventosConsulta empresa;
    empresa.novoRegistro = [this](Consulta& c) { c.campo(u"apelido").define(texto("apelido")); };
    VisiEmp.eventos() = empresa;
}

QString TCadastroVendedor::texto(const char* campo) const { return TextoDoAtual(Vendedor, campo); }

qint64 TCadastroVendedor::recnoAtual() const { return RecnoDoAtual(Vendedor); }

void TCadastroVendedor::aplicaDireitos() {
    const struct {
        const char *botao, *chave;
    } botoes[] = {{"BtIncluir", "VendedorIncluir"}, {"BtExcluir", "VendedorExcluir"},
                  {"BtEditar", "VendedorAlterar"},  {"BtImprimir", "VendedorImprimir"}};
    for (const auto& b : botoes) {
        TImageGen* bt = Botoes.value(S(b.botao));
        ConfiguraBotao(bt, S(b.chave), QStringLiteral("40"));
        bt->setEnabled(TemDireito(S(b.chave)));
    }
    Botoes.value(QStringLiteral("BtDireitosClonar"))->setEnabled(TipoUsuarioLogado == u"SUPERVISOR");
    const auto visivel = [this](const char* aba, bool v) { PgVendedor->setTabVisible(PgVendedor->indexOf(Abas.value(S(aba))), v); };
    visivel("PgSalario", TemDireito(QStringLiteral("vendedorsalariover")));
    visivel("PgComplemento", TemDireito(QStringLiteral("vendedorcomplementover")));
    Abas.value(QStringLiteral("PgComplemento"))->setEnabled(TemDireito(QStringLiteral("vendedorcomplementoalterar")));
    visivel("PgParlex", TemDireito(QStringLiteral("vendedorparlexver")));
    Abas.value(QStringLiteral("PgParlex"))->setEnabled(TemDireito(QStringLiteral("vendedorparlexalterar")));
    visivel("PgOperacional", TemDireito(QStringLiteral("vendedoroperacionalver")));
    Abas.value(QStringLiteral("PgOperacional"))->setEnabled(TemDireito(QStringLiteral("vendedoroperacionalalterar")));
    visivel("PgPontoEletronico", TemDireito(QStringLiteral("vendedorpontoeletronicover")));
    visivel("PgObservacao", TemDireito(QStringLiteral("vendedorobservacaover")));
    visivel("PgAtividade", TemDireito(QStringLiteral("vendedoratividadeacesso")));
    visivel("PgRotina", TemDireito(QStringLiteral("vendedorrotinaver")));
    visivel("PgInternet", TemDireito(QStringLiteral("vendedorinternetver")));
    visivel("PgEmpresa", TemDireito(QStringLiteral("vendedorempresaver")));
    visivel("PgDireito", TemDireito(QStringLiteral("utilitariodireitos")));
    const auto habilita = [this](const char* nome, bool h) {
        if (auto* b = findChild<QPushButton*>(S(nome))) b->setEnabled(h);
    };
    const bool incluir = TemDireito(QStringLiteral("vendedoratividadeincluir"));
    const bool alterar = TemDireito(QStringLiteral("vendedoratividadealterar"));
    habilita("BtAtividadeIncluir", incluir);
    habilita("BtAtividadeAlterar", alterar);
    habilita("BtAtividadeExcluir", TemDireito(QStringLiteral("vendedoratividadeexcluir")));
    habilita("BtAtividadeSalvar", incluir || alterar);
}

// ---- opening and the list --------------------------------------------------------------------------

void TCadastroVendedor::EditarFuncionario(const QString& nome, QWidget* foco, const QString& modo) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Vendedor.fecha();
    ColunaOrdem = QStringLiteral("Nome");
    preencheSetores();
    PgVendedor->setCurrentWidget(modo == u"senha" ? Abas.value(QStringLiteral("PgInternet")) : PgVendedor->widget(0));
    aplicaDireitos();
    QApplication::restoreOverrideCursor();
    if (!nome.isEmpty()) EdFtNome->setText(nome);
    try {
        SigaFiltrarVendedorClick();
    } catch (const AbortoSilencioso&) {
    }
    scrollLigado_ = true;
    Scroll();
    if (!nome.isEmpty() && !foco) {
        ExibeFormulario(this, true, 0);
        return;
    }
    ExibeFormulario(this, false, 2);
    if (foco) FocaCampo(foco, QString());
}

void TCadastroVendedor::preencheSetores() {
    QStringList itens{QString()};
    Consulta q(&FormProceda->ZelvarRede);
    if (AbreSql(q, FormProceda->ZelvarRede, QStringLiteral("select distinct Descricao from setor order by Descricao")) &&
        q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) itens << q.campo(0).comoTexto();
    if (auto* c = qobject_cast<ComboDados*>(CbSetor)) c->setItens(itens);
}

void TCadastroVendedor::abreLista(const QString& sql) {
    Vendedor.setSql(sql);
    AbreSql(Vendedor, FormProceda->ZelvarRede, sql);
    DbgVendedor->resizeColumnsToContents();
    CorTituloGrade(DbgVendedor, 0xA85400, 0xFFFFFF, ColunaDoCampo(modelo_, Vendedor, ColunaOrdem));
}

void TCadastroVendedor::tituloLista() {
    setWindowTitle(QString::number(Vendedor.ativo() ? Vendedor.totalRegistros() : 0) + QStringLiteral(" Funcionário(s)"));
}

void TCadastroVendedor::TituloClick(int coluna) {
    const int campo = modelo_->campoDaColuna(coluna);
    if (campo < 0 || Vendedor.estado() != EstadoConsulta::Navegacao) return;
    ColunaOrdem = Vendedor.definicoes()[size_t(campo)].nome;
    abreLista(SqlListaVendedor(CondicaoLista, ColunaOrdem));
}

void TCadastroVendedor::FiltroOffClick() {
    if (auto* b = PnFiltroVendedor->findChild<QPushButton*>(QStringLiteral("BtFiltrarSiga"))) b->setEnabled(true);
    MostraPainel(PnFiltroVendedor, EdFtNome, width(), height(), true);
}

void TCadastroVendedor::SigaFiltrarVendedorClick() {
    const bool direitos = PgVendedor->currentWidget() == Abas.value(QStringLiteral("PgDireito"));
    // The rights tree is not rebuilt for every row the reload passes.
    if (direitos) PgVendedor->setCurrentIndex(0);
    FiltroVendedor f;
    f.nome = EdFtNome->text().trimmed();
    f.setor = EdFtSetor->text().trimmed();
    f.funcao = EdFtFuncao->text().trimmed();
    f.apelido = EdFtApelido->text().trimmed();
    f.empresa = EdFtEmpresa->text().trimmed();
    f.identidade = EdFtIdentidade->text().trimmed();
    f.aniversarioInicio = AniversarioInicio->text();
    f.aniversarioFim = AniversarioFim->text();
    f.admissaoInicio = AdmissaoInicio->text() == u"//" ? QString() : AdmissaoInicio->text();
    f.admissaoFim = AdmissaoFim->text() == u"//" ? QString() : AdmissaoFim->text();
    f.mesContratacao = CbFtMesContratacao->currentText();
    f.ativo = CkAtivo->isChecked();
    f.demitido = CkDemitido->isChecked();
    f.salario = CkSalario->isChecked();
    const CondicaoFiltroVendedor c = MontaFiltroVendedor(f);
    CondicaoLista = c.condicao;
    ResumoFiltro = c.resumo;
    TImageGen* filtro = Botoes.value(QStringLiteral("BtFiltro"));
    filtro->setToolTip(c.condicao.isEmpty() ? QStringLiteral("Filtrar") : QStringLiteral("Filtro ativo"));
    // With no criterion every row is listed, as the title sort does.
    abreLista(SqlListaVendedor(CondicaoLista, ColunaOrdem));
    tituloLista();
    PnFiltroVendedor->hide();
    if (direitos) PgVendedor->setCurrentWidget(Abas.value(QStringLiteral("PgDireito")));
}

void TCadastroVendedor::CancelaFiltroVendedorClick() {
    CondicaoLista.clear();
    ResumoFiltro.clear();
    CkAtivo->setChecked(true);
    CkDemitido->setChecked(true);
    abreLista(SqlListaVendedor(QString(), ColunaOrdem) + QStringLiteral(" limit 0,500"));
    setWindowTitle(QString::number(Vendedor.totalRegistros()) + QStringLiteral(" Funcionários"));
    SaidaPesquisarClick();
}

void TCadastroVendedor::BtFiltrarLimparClick() {
    for (QLineEdit* e : {EdFtNome, EdFtSetor, EdFtFuncao, EdFtApelido, EdFtEmpresa, EdFtIdentidade, EdFtCpf,
                         AniversarioInicio, AniversarioFim, AdmissaoInicio, AdmissaoFim})
        e->clear();
    CbFtMesContratacao->setCurrentIndex(0);
    CkSalario->setChecked(false);
    CkAtivo->setChecked(true);
    CkDemitido->setChecked(true);
}

void TCadastroVendedor::SaidaPesquisarClick() {
    PnFiltroVendedor->hide();
    PnPesquisar->hide();
    PnImprimir->hide();
    DbgVendedor->setFocus();
}

// ---- row change and tabs ------------------------------------------------------------------------------

void TCadastroVendedor::Scroll() {
    EditSenha->setText(texto("direitosenha"));
    AtualizaFotos();
    PgVendedorChange();
}

void TCadastroVendedor::AtualizaFotos() {
    Fotos.fecha();
    const QString recno = texto("recno");
    if (!recno.isEmpty()) {
        Fotos.setSql(QStringLiteral("select recno,foto,foto48x48,foto32x32,foto22x22 from vendedor where recno=") + Aspas(recno));
        AbreSql(Fotos, FormProceda->ZelvarRede, Fotos.sql());
    }
    mostraFotos();
}

void TCadastroVendedor::mostraFotos() {
    const struct {
        QLabel* imagem;
        const char* campo;
    } fotos[] = {{Im100, "foto"}, {Im48, "foto48x48"}, {Im32, "foto32x32"}, {Im22, "foto22x22"}};
    for (const auto& f : fotos) {
        QImage im;
        if (Fotos.ativo() && !Fotos.vazio()) im.loadFromData(Fotos.campo(S(f.campo)).comoBytes());
        f.imagem->setPixmap(im.isNull() ? QPixmap() : QPixmap::fromImage(im).scaled(f.imagem->size(), Qt::KeepAspectRatio));
    }
    QImage assinatura;
    if (Vendedor.ativo() && !Vendedor.vazio()) assinatura.loadFromData(Vendedor.campo(u"assinatura").comoBytes());
    ImAssinatura->setPixmap(assinatura.isNull() ? QPixmap()
                                                : QPixmap::fromImage(assinatura).scaled(ImAssinatura->size(), Qt::KeepAspectRatio));
}

void TCadastroVendedor::PgVendedorChange() {
    if (auto* b = findChild<QPushButton*>(QStringLiteral("BtFiltrar"))) b->setEnabled(false);
    QWidget* atual = PgVendedor->currentWidget();
    const QString id = idVendedor();
    if (atual == Abas.value(QStringLiteral("PgDireito"))) {
        if (!id.isEmpty() && DireitosDesatualizados(FormProceda->ZelvarRede, id)) {
            Progresso->show();
            // The page shows the rights as stored; a failure was logged, and
            // the next opening compares them again.
            static_cast<void>(VerificaDireitosNovos(id, QStringLiteral("vensenblob"), [this](int pos, int max) {
                if (max > 0) Progresso->setMaximum(max);
                Progresso->setValue(pos);
            }));
            Progresso->hide();
        }
        MontaComboDireitos(QStringLiteral("Geral"));
        LbTreeClick();
    } else if (atual == Abas.value(QStringLiteral("PgTablet"))) {
        TreeTablet->clear();
        if (!id.isEmpty())
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            MontaArvoreOpcoes(TreeTablet, ProTablet, PnProTablet, FormProceda->ZelvarRede, SqlArvoreTablet(id), false, false,
                              QString(), FigurasDireito());
            QApplication::restoreOverrideCursor();
        }
    } else if (atual == Abas.value(QStringLiteral("PgAtividade")) || atual == Abas.value(QStringLiteral("PgRotina"))) {
        VendedorAtividade.setSql(QStringLiteral("select * from vendedoratividade where id_vendedor=") + Aspas(id));
        AbreSql(VendedorAtividade, FormProceda->ZelvarRede, VendedorAtividade.sql());
        CorTituloGrade(DbgAtividade, 0xA85400, 0xFFFFFF, 0);
        MeDescricaoAtividade->clear();
        if (VendedorAtividade.ativo() && !VendedorAtividade.vazio())
            MeDescricaoAtividade->setPlainText(BuscaValor(QStringLiteral("icatividade"), &FormProceda->ZelvarRede,
                                                          QStringLiteral("recno"),
                                                          VendedorAtividade.campo(u"id_atividade").comoTexto(),
                                                          QStringLiteral("DescricaoAtividade")));
        // The routines of the person, to read.
        VendedorRotina.setSql(QStringLiteral("select * from vendedorrotina where id_vendedor=") + Aspas(id));
        if (TabelaExiste(FormProceda->ZelvarRede, QStringLiteral("select 1 from vendedorrotina limit 0")))
            AbreSql(VendedorRotina, FormProceda->ZelvarRede, VendedorRotina.sql());
    } else if (atual == Abas.value(QStringLiteral("PgEmpresa"))) {
        VisiEmp.setSql(QStringLiteral("select * from visiemp where apelido=") + Aspas(texto("apelido")) +
                       QStringLiteral(" order by Descricao"));
        AbreSql(VisiEmp, FormProceda->ZelvarRede, VisiEmp.sql());
    }
}

// ---- insert, edit, save, delete ---------------------------------------------------------------------------

void TCadastroVendedor::mostraStatus(const QString& t) { Status->setText(t); }

void TCadastroVendedor::IncluirClick() {
    if (!Botoes.value(QStringLiteral("BtIncluir"))->isEnabled()) return;
    if (Vendedor.estado() != EstadoConsulta::Navegacao) return;
    if (!Vendedor.ativo()) abreLista(SqlListaVendedor(CondicaoLista, ColunaOrdem));
    Vendedor.anexa();
    PgVendedor->setCurrentIndex(0);
    if (auto* nome = Campos.value(QStringLiteral("DbNome"))) nome->setFocus();
}

void TCadastroVendedor::Inclusao(Consulta& c) {
    NomeLembrado.clear();
    mostraStatus(QStringLiteral("Inclusão"));
    // A proposal only: the identifier is taken again under the lock when the
    // row is written.
    c.campo(u"id_vendedor").defineInteiro(ProximoIdVendedor(FormProceda->ZelvarRede));
    c.campo(u"estado").define(FormProceda->EstadoEmpresa);
    c.campo(u"descontopercentual").define(QStringLiteral("0,01"));
    c.campo(u"empresa").define(FormProceda->EmpresaPadrao);
    c.campo(u"tipousuario").define(QStringLiteral("NORMAL"));
    EditSenha->clear();
}

void TCadastroVendedor::AlterarClick() {
    if (!Vendedor.ativo() || Vendedor.vazio() || Vendedor.estado() != EstadoConsulta::Navegacao) return;
    Vendedor.edita();
    NomeLembrado = texto("nome");
    mostraStatus(QStringLiteral("Alteração"));
}

void TCadastroVendedor::AntesEditar() {
    if (!Botoes.value(QStringLiteral("BtEditar"))->isEnabled()) {
        Mensagem(UsuarioLogado + QStringLiteral(" Você não tem Direito a Alterar este arquivo, operação Abortada !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorRecusa);
        throw AbortoSilencioso();
    }
    if (!Pergunta(UsuarioLogado + QStringLiteral(", Deseja Realmente alterar este Arquivo ?"))) throw AbortoSilencioso();
    AlterarClick();
}

void TCadastroVendedor::CancelarClick() {
    if (Vendedor.estado() == EstadoConsulta::Navegacao) return;
    Vendedor.cancela();
    NomeLembrado.clear();
    mostraStatus(QString());
    EditSenha->setText(texto("direitosenha"));
}

void TCadastroVendedor::gravaLinhaPendente() {
    for (QWidget* w : Campos) {
        if (auto* e = qobject_cast<EditDados*>(w)) {
            if (e->ligacao().pendente() && !e->ligacao().confirma()) throw AbortoSilencioso();
        } else if (auto* m = qobject_cast<MemoDados*>(w)) {
            if (m->ligacao().pendente() && !m->ligacao().confirma()) throw AbortoSilencioso();
        }
    }
}

void TCadastroVendedor::selecionaColuna(const QString& coluna) {
    const int c = ColunaDoCampo(modelo_, Vendedor, coluna);
    if (c >= 0 && Vendedor.numeroRegistro() > 0)
        DbgVendedor->setCurrentIndex(modelo_->index(Vendedor.numeroRegistro() - 1, c));
}

void TCadastroVendedor::mostraAba(const QString& aba) {
    for (auto it = Abas.cbegin(); it != Abas.cend(); ++it)
        if (PgVendedor->tabText(PgVendedor->indexOf(it.value())) == aba) PgVendedor->setCurrentWidget(it.value());
}

void TCadastroVendedor::SalvarClick() {
    if (!Vendedor.ativo()) return;
    if (Vendedor.estado() == EstadoConsulta::Navegacao) {
        if (Vendedor.vazio()) return;
        AlterarClick();
    }
    AntesGravar();
}

void TCadastroVendedor::AntesGravar() {
    gravaLinhaPendente();
    FormProceda->MostrarAvisoProcesso(QStringLiteral("salvando informações..."));
    const bool novo = Vendedor.estado() == EstadoConsulta::Insercao;
    const qint64 recno = recnoAtual();
    // A rights model is a template, never someone who signs in.
    const bool modelo = texto("tipousuario").trimmed().toUpper() == u"MODELO";
    if (modelo) {
        Vendedor.campo(u"direitosenha").defineNulo();
        EditSenha->clear();
    }
    QHash<QString, QString> linha;
    for (int i = 0; i < Vendedor.quantidadeCampos(); ++i)
        linha.insert(Vendedor.definicoes()[size_t(i)].nome.toLower(), Vendedor.campo(i).comoTexto());
    const RecusaVendedor r = ConfereVendedor(FormProceda->ZelvarRede, linha, recno);
    if (r.recusado) {
        FormProceda->MostrarAvisoProcesso(QString());
        if (!r.coluna.isEmpty()) selecionaColuna(r.coluna);
        if (!r.aba.isEmpty()) mostraAba(r.aba);
        QWidget* foco = r.controle.isEmpty() ? static_cast<QWidget*>(DbgVendedor) : findChild<QWidget*>(r.controle);
        if (r.mensagem.isEmpty()) {
            FocaCampo(foco, QString());
            throw AbortoSilencioso();
        }
        Recusa(r.mensagem, foco ? foco : DbgVendedor);
    }
    // The typed password reaches the table only as its code.
    QString senhaDigitada;
    if (!modelo && EditSenha->text() != texto("direitosenha")) {
        senhaDigitada = EditSenha->text();
        if (!novo) {
            const QString codigo = senhaDigitada.isEmpty() ? QString() : CodificaSenha(senhaDigitada, ComprimentoCodigoSenha);
            Vendedor.campo(u"direitosenha").define(codigo);
            EditSenha->setText(codigo);
        }
    }
    FormProceda->MostrarAvisoProcesso(QStringLiteral("salvando informações...2"));
    scrollLigado_ = false;
    qint64 gravado = recno;
    if (novo) {
        QMap<QString, QString> colunas;
        for (int i = 0; i < Vendedor.quantidadeCampos(); ++i) {
            const DefinicaoCampo& d = Vendedor.definicoes()[size_t(i)];
            if (d.calculado || d.colunaOrigem.isEmpty()) continue;
            const QString nome = d.nome.toLower();
            if (nome == u"recno" || nome == u"id_vendedor" || nome == u"direitosenha") continue;
            const Campo c = Vendedor.campo(i);
            if (!c.isNull()) colunas.insert(nome, c.comoTextoSql());
        }
        const VendedorGravado v = InsereVendedor(FormProceda->ZelvarRede, colunas, senhaDigitada);
        if (!v.gravado) {
            FormProceda->MostrarAvisoProcesso(QString());
            scrollLigado_ = true;
            Recusa(v.recusa, DbgVendedor);
        }
        gravado = v.recno;
    } else {
        // The row and the cascade of a new name stand or fall together.
        const QString erro = GravaVendedorComNome(FormProceda->ZelvarRede, Vendedor, recno, NomeLembrado, texto("nome").trimmed());
        if (erro.isEmpty()) NomeLembrado.clear();
        if (!erro.isEmpty()) {
            FormProceda->MostrarAvisoProcesso(QString());
            scrollLigado_ = true;
            Recusa(erro, DbgVendedor);
        }
    }
    Gravado(gravado);
}

void TCadastroVendedor::Gravado(qint64 recno) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString nome = texto("nome").trimmed();
    QString erro;
    bool renomeado = true;
    if (!NomeLembrado.isEmpty() && NomeLembrado != nome) {
        FormProceda->MostrarAvisoProcesso(QStringLiteral("Alterando Vendedor. Aguarde um Instante !!!"));
        renomeado = RenomeiaVendedor(FormProceda->ZelvarRede, NomeLembrado, nome, &erro);
    }
    LimpaPresencaDemitidos(FormProceda->ZelvarRede);
    NomeLembrado.clear();
    FormProceda->MostrarAvisoProcesso(QString());
    Vendedor.cancela();
    abreLista(Vendedor.sql());
    Vendedor.localiza(QStringLiteral("recno"), QString::number(recno));
    scrollLigado_ = true;
    Scroll();
    tituloLista();
    mostraStatus(QStringLiteral("Gravado"));
    QApplication::restoreOverrideCursor();
    // Told once the unit is over: the row is saved, the other tables kept
    // the old name.
    if (!renomeado)
        Mensagem(UsuarioLogado + QStringLiteral(", o nome não foi alterado no movimento, financeiro e clientes.\n") + erro,
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorRecusa);
}

void TCadastroVendedor::ExcluirClick() {
    if (!Botoes.value(QStringLiteral("BtExcluir"))->isEnabled()) return;
    if (!Vendedor.ativo() || Vendedor.vazio()) return;
    if (Vendedor.estado() != EstadoConsulta::Navegacao) CancelarClick();
    if (ConfigGlobal.confirmaexclusao && !Pergunta(UsuarioLogado + QStringLiteral(", Deseja Excluir este Registro ?"))) return;
    const QString recusa = ExcluiVendedor(FormProceda->ZelvarRede, recnoAtual());
    if (!recusa.isEmpty()) Recusa(recusa, DbgVendedor, QStringLiteral("ERRO"));
    mostraStatus(QString());
    abreLista(Vendedor.sql());
    tituloLista();
    Scroll();
}

void TCadastroVendedor::SaidaClick() { close(); }

void TCadastroVendedor::closeEvent(QCloseEvent* evento) {
    if (VisiEmp.estado() != EstadoConsulta::Navegacao && VisiEmp.ativo()) VisiEmp.cancela();
    VendedorAtividade.fecha();
    Fotos.fecha();
    VisiEmp.fecha();
    VendedorRotina.fecha();
    scrollLigado_ = false;
    Vendedor.fecha();
    for (QWidget* p : {static_cast<QWidget*>(PnFiltroVendedor), static_cast<QWidget*>(PnPesquisar),
                       static_cast<QWidget*>(PnImprimir), static_cast<QWidget*>(PnListaEmail)})
        p->hide();
    evento->accept();
}

namespace {

// A key in the notes opens the append window, except a key held with exactly
// one of Shift, Alt or Ctrl, and the keys that only move, lock or clear
// (clear, pause, caps lock, page and arrow keys, num lock, scroll lock);
// Tab and Escape keep leaving the memo.
bool TeclaAbreObservacao(int tecla, Qt::KeyboardModifiers modificadores) {
    const Qt::KeyboardModifiers uns = modificadores & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    const Qt::KeyboardModifiers outros = modificadores & ~(uns | Qt::KeypadModifier);
    if (outros == Qt::NoModifier &&
        (uns == Qt::ShiftModifier || uns == Qt::AltModifier || uns == Qt::ControlModifier))
        return false;
    switch (tecla) {
    case Qt::Key_Clear: case Qt::Key_Pause: case Qt::Key_CapsLock: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_End: case Qt::Key_Home: case Qt::Key_Left: case Qt::Key_Up: case Qt::Key_Right: case Qt::Key_Down:
    case Qt::Key_NumLock: case Qt::Key_ScrollLock: case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Escape:
    case Qt::Key_Shift: case Qt::Key_Alt: case Qt::Key_Control: case Qt::Key_Meta:
        return false;
    default:
        return true;
    }
}

}  // namespace

bool TCadastroVendedor::eventFilter(QObject* objeto, QEvent* evento) {
    // Only the notes memo and its viewport: the screen's own members may be
    // gone already while its children still get events on the way out.
    auto* obs = objeto->objectName() == u"DbObservacao" ? qobject_cast<MemoDados*>(objeto)
                : objeto->parent() && objeto->parent()->objectName() == u"DbObservacao"
                    ? qobject_cast<MemoDados*>(objeto->parent())
                    : nullptr;
    if (obs && (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::KeyPress)) {
        auto* incluir = findChild<QPushButton*>(QStringLiteral("BtIncluirObs"));
        const bool clique = objeto == obs->viewport() && evento->type() == QEvent::MouseButtonPress;
        const bool tecla = objeto == obs && evento->type() == QEvent::KeyPress &&
                           TeclaAbreObservacao(static_cast<QKeyEvent*>(evento)->key(),
                                               static_cast<QKeyEvent*>(evento)->modifiers());
        if (clique || tecla) {
            if (incluir && incluir->isEnabled()) {
                try {
                    BtIncluirObsClick();
                } catch (const AbortoSilencioso&) {
                }
            }
            return true;
        }
    }
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Escape && objeto == EdVendedorClone) {
            SaidaPesquisarClick();
            return true;
        }
        if (tecla->key() == Qt::Key_Escape && PnFiltroVendedor->isAncestorOf(qobject_cast<QWidget*>(objeto))) {
            SaidaPesquisarClick();
            return true;
        }
        if (objeto == DbgEmpresa && tecla->key() == Qt::Key_F3 && VisiEmp.ativo()) {
            try {
                if (VisiEmp.estado() == EstadoConsulta::Navegacao) VisiEmp.edita();
                PesquisaF3(QStringLiteral("Empresa"), QStringLiteral("rede"), QStringLiteral("Descricao"), QString(), QString(),
                           QStringLiteral("Empresas do Grupo"), 200, 0, 0, 400, VisiEmp.campo(u"Descricao"));
            } catch (const AbortoSilencioso&) {
            }
            return true;
        }
        // A typed key in a browsed row: the edit begins after the question.
        auto* w = qobject_cast<QWidget*>(objeto);
        if (w && !w->property("campo").toString().isEmpty() && !tecla->text().isEmpty() && Vendedor.ativo() &&
            !Vendedor.vazio() && Vendedor.estado() == EstadoConsulta::Navegacao) {
            try {
                AntesEditar();
            } catch (const AbortoSilencioso&) {
                return true;
            }
        }
    } else if (evento->type() == QEvent::FocusIn && objeto == EdVendedorClone &&
               static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason) {
        // Seven box heights of active users with a password, under the box.  The
        // list hands the focus to "Siga" when it closes, so that coming back to
        // the box does not open it again and Enter runs the copy.
        auto* siga = PnPesquisar->findChild<QPushButton*>(QStringLiteral("BtEscolherVendedorSiga"));
        const QPoint p = EdVendedorClone->mapToGlobal(QPoint(0, EdVendedorClone->height()));
        PesquisaCombo(QStringLiteral("vendedor"), QStringLiteral("rede"), QStringLiteral("apelido"), FiltroOrigemCopiaDireitos(),
                      qMax(EdVendedorClone->width(), 200), p.x(), p.y(), EdVendedorClone->height() * 7, EdVendedorClone,
                      false, Campo(), siga, 0, siga);
    } else if (evento->type() == QEvent::MouseButtonPress) {
        auto* w = qobject_cast<QWidget*>(objeto);
        if (w && w->objectName() == u"LbCelular") {
            try {
                LbCelularClick();
            } catch (const AbortoSilencioso&) {
            }
            return true;
        }
        if (w && !w->property("tabela").toString().isEmpty()) {
            try {
                QWidget* controle = findChild<QWidget*>(w->property("controle").toString());
                AbreTabelaCadastro(w->property("tabela").toString(), QStringLiteral("M"), w->property("direito").toString(),
                                   controle);
                if (w->property("tabela").toString() == u"setor") {
                    const QString recno = texto("recno");
                    preencheSetores();
                    if (!recno.isEmpty()) Vendedor.localiza(QStringLiteral("recno"), recno);
                }
            } catch (const AbortoSilencioso&) {
            }
            return true;
        }
        if (w && !w->property("calendario").toString().isEmpty() && Vendedor.ativo() && !Vendedor.vazio()) {
            try {
                if (Vendedor.estado() == EstadoConsulta::Navegacao) AntesEditar();
                auto* edit = findChild<QLineEdit*>(w->property("calendario").toString());
                const QPoint p = w->mapToGlobal(QPoint(w->width(), 0));
                AbreCalendario(edit, nullptr, p.y(), p.x());
            } catch (const AbortoSilencioso&) {
            }
            return true;
        }
        if (w && (w == Im100 || w == Im48 || w == Im32 || w == Im22 || !w->property("alvo").toString().isEmpty())) {
            try {
                ImFotoAlterar(w);
            } catch (const AbortoSilencioso&) {
            }
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// ---- rights ------------------------------------------------------------------------------------------

void TCadastroVendedor::MontaComboDireitos(const QString& modo) {
    LbTree->clear();
    if (modo != u"Geral") return;
    LbTree->addItems(GruposDireitos());
    LbTree->setCurrentRow(0);
}

void TCadastroVendedor::LbTreeClick() {
    if (!LbTree->currentItem()) return;
    MontaTreeGlobal(LbTree->currentItem()->text());
}

void TCadastroVendedor::MontaTreeGlobal(const QString& grupo) {
    TreeDir->clear();
    const QString id = idVendedor();
    if (id.isEmpty()) return;
    TreeDir->hide();
    MontaArvoreOpcoes(TreeDir, Progresso, nullptr, FormProceda->ZelvarRede, SqlArvoreDireitos(grupo, id), true, false, QString(),
                      FigurasDireito());
    TreeDir->show();
}

void TCadastroVendedor::TreeDirClick() {
    if (TreeDir->topLevelItemCount() == 0)
        Recusa(UsuarioLogado + QStringLiteral(", esse funcionário ainda não tem nenhum direito definido click no botão (copiar) "
                                              "para criar o perfil de direitos !!!"),
               DbgVendedor, QStringLiteral("OK"), CorAviso);
    if (QTreeWidgetItem* no = TreeDir->currentItem())
        EdFiltroDireito->setText(no->data(0, PapelNomeArvore).toString());
}

void TCadastroVendedor::marcaNo(QTreeWidget* arvore) {
    QTreeWidgetItem* no = arvore->currentItem();
    if (!no || !no->text(0).contains(u'[')) return;
    const bool tem = no->data(0, PapelFiguraArvore).toInt() == 1 || no->data(0, PapelFiguraArvore).toInt() == 3;
    if (!MarcaDireitoNo(FormProceda->ZelvarRede, no->text(0), tem)) return;
    no->setData(0, PapelFiguraArvore, tem ? 2 : 1);
    no->setIcon(0, FigurasDireito().value(tem ? 2 : 1));
}

void TCadastroVendedor::TreeDirDblClick() { marcaNo(TreeDir); }
void TCadastroVendedor::TreeTabletDblClick() { marcaNo(TreeTablet); }

void TCadastroVendedor::DireitoTotalClick() {
    if (idVendedor().isEmpty()) return;
    // Not written (shown by the executor): the tree read again shows the rights stored.
    static_cast<void>(MarcaTodosDireitos(FormProceda->ZelvarRede, idVendedor(), texto("nome"), true));
    LbTreeClick();
}

void TCadastroVendedor::NenhumDireitoClick() {
    if (idVendedor().isEmpty()) return;
    // Not written (shown by the executor): the tree read again shows the rights stored.
    static_cast<void>(MarcaTodosDireitos(FormProceda->ZelvarRede, idVendedor(), texto("nome"), false));
    LbTreeClick();
}

void TCadastroVendedor::Criardireitoatudo1Click() {
    if (idVendedor().isEmpty()) return;
    if (!RecriaDireitos(texto("apelido"), idVendedor(), QStringLiteral("T")))
        Mensagem(UsuarioLogado + QStringLiteral(", os direitos não foram criados !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorRecusa);
}

void TCadastroVendedor::Criardireitoszeradosparafediniragora1Click() {
    if (idVendedor().isEmpty()) return;
    if (!RecriaDireitos(texto("apelido"), idVendedor(), QStringLiteral("F")))
        Mensagem(UsuarioLogado + QStringLiteral(", os direitos não foram criados !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorRecusa);
}

void TCadastroVendedor::BtDireitosClonarClick() {
    if (!Botoes.value(QStringLiteral("BtDireitosClonar"))->isEnabled()) return;
    PoCopiarPerfil->popup(QCursor::pos());
}

void TCadastroVendedor::MenuItem1Click() {
    EdVendedorClone->clear();
    MostraPainel(PnPesquisar, EdVendedorClone, width(), height(), true);
}

void TCadastroVendedor::BtEscolherVendedorSigaClick() {
    const QString origem = EdVendedorClone->text().trimmed();
    if (origem.isEmpty())
        Recusa(UsuarioLogado + QStringLiteral(", nome do usuário do perfil origem não pode ficar em branco  !!!"), EdVendedorClone);
    if (!Pergunta(UsuarioLogado + QStringLiteral(", o perfil de direitos de [") + texto("apelido") +
                  QStringLiteral("] será substituído pelo perfil de [") + origem + QStringLiteral("] confirma ?")))
        Recusa(UsuarioLogado + QStringLiteral(", Operação não efetivada, cancelada pelo usuário  !!!"), EdVendedorClone);
    QString erro;
    PrgClone->setValue(0);
    const auto gauge = [this](int feitos, int total) {
        PrgClone->setMaximum(qMax(total, 1));
        PrgClone->setValue(feitos);
    };
    const ResultadoCopiaDireitos copia = CopiaPerfilDireitos(FormProceda->ZelvarRede, origem, idVendedor(), &erro, gauge);
    PrgClone->setValue(0);
    switch (copia) {
    case ResultadoCopiaDireitos::OrigemDesconhecida:
        Recusa(UsuarioLogado + QStringLiteral(", usuário [") + origem + QStringLiteral("] não encontrado !!!"), EdVendedorClone);
    case ResultadoCopiaDireitos::Falhou:
        Recusa(UsuarioLogado + QStringLiteral(", a clonagem de direito falhou !!!\n") + erro, EdVendedorClone,
               QStringLiteral("ERRO"));
    case ResultadoCopiaDireitos::Copiado:
        break;
    }
    Mensagem(UsuarioLogado + QStringLiteral(", Operação de clonagem de direito concluída  !!!"), QStringLiteral("Atenção"),
             QStringLiteral("OK"), 0, CorSucesso);
    SaidaPesquisarClick();
}

void TCadastroVendedor::BtLocalizarClick() {
    TreeDir->collapseAll();
    const QString busca = EdBusca->text().trimmed();
    if (busca.isEmpty()) return;
    const QString alvo = Maiusculo(busca);
    QTreeWidgetItem* achado = nullptr;
    for (QTreeWidgetItemIterator it(TreeDir); *it; ++it)
        if (Maiusculo((*it)->text(0)).contains(alvo)) {
            achado = *it;
            TreeDir->setCurrentItem(achado);
        }
    if (!achado) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi encontrado nenhum direito com o texto parecido com [") + busca +
                     QStringLiteral("] !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorRecusa);
        return;
    }
    TreeDir->scrollToItem(achado);
}

// ---- activities and companies ------------------------------------------------------------------------

void TCadastroVendedor::BtAtividadeIncluirClick() {
    if (!VendedorAtividade.ativo() || idVendedor().isEmpty()) return;
    VendedorAtividade.anexa();
    DbgAtividade->setFocus();
}

void TCadastroVendedor::DbgAtividadeDblClick() {
    if (!VendedorAtividade.ativo()) return;
    if (VendedorAtividade.vazio() && VendedorAtividade.estado() == EstadoConsulta::Navegacao) return;
    if (VendedorAtividade.estado() == EstadoConsulta::Navegacao) VendedorAtividade.edita();
    PesquisaF3(QStringLiteral("icatividade"), QStringLiteral("rede"), QStringLiteral("NomeAtividade"), QString(), QString(),
               QStringLiteral("Relação de Atividades"), 300, 0, 0, 400, VendedorAtividade.campo(u"id_atividade"),
               QStringLiteral("recno"), QString(), DbgAtividade, QString(), true, QString(),
               QStringLiteral("parlexatividadever"));
}

void TCadastroVendedor::BtAtividadeSalvarClick() {
    if (!VendedorAtividade.ativo()) return;
    if (VendedorAtividade.estado() == EstadoConsulta::Navegacao) {
        if (VendedorAtividade.vazio()) return;
        VendedorAtividade.edita();
    }
    const QString atividade = VendedorAtividade.campo(u"id_atividade").comoTexto();
    // A row left without an activity is dropped.
    if (TextoParaInteiro(atividade) == 0) {
        VendedorAtividade.cancela();
        return;
    }
    const qint64 recno = VendedorAtividade.estado() == EstadoConsulta::Insercao
                             ? 0
                             : VendedorAtividade.campo(u"recno").comoInteiro();
    if (AtividadeRepetida(FormProceda->ZelvarRede, idVendedor(), atividade, recno))
        Recusa(UsuarioLogado + QStringLiteral(", já existe essa atividade associada a este funcionário verifique !!!"),
               DbgAtividade, QStringLiteral("ERRO"));
    if (!VendedorAtividade.grava()) VendedorAtividade.cancela();
}

void TCadastroVendedor::BtAtividadeExcluirClick() {
    if (!VendedorAtividade.ativo() || VendedorAtividade.vazio()) return;
    if (ConfigGlobal.confirmaexclusao &&
        !Pergunta(UsuarioLogado + QStringLiteral(", Deseja Excluir [") + VendedorAtividade.campo(u"NomeAtividade").comoTexto() +
                  QStringLiteral("] ?")))
        return;
    ApagaRegistro(VendedorAtividade);
}

void TCadastroVendedor::BtImportarSetorClick() {
    if (idVendedor().isEmpty()) return;
    const int novas = ImportaAtividadesSetor(FormProceda->ZelvarRede, idVendedor(), texto("id_setor"));
    if (VendedorAtividade.ativo()) VendedorAtividade.atualiza();
    if (novas < 0) {
        Mensagem(
            UsuarioLogado +
                QStringLiteral(", nem todas as atividades do setor foram capturadas, verifique e tente novamente !!!"),
            QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha, 0, 0, DbgAtividade);
        return;
    }
    Mensagem(UsuarioLogado + QStringLiteral(" captura de atividades realizada com sucesso !!!"), QStringLiteral("Sucesso"),
             QStringLiteral("OK"), 0, CorSucesso, 0, 0, DbgAtividade);
}

void TCadastroVendedor::BtEmpresaIncluirClick() {
    if (!VisiEmp.ativo() || texto("apelido").isEmpty()) return;
    VisiEmp.anexa();
    DbgEmpresa->setFocus();
}

void TCadastroVendedor::BtEmpresaSalvarClick() {
    if (!VisiEmp.ativo()) return;
    if (VisiEmp.estado() == EstadoConsulta::Navegacao) {
        if (VisiEmp.vazio()) return;
        VisiEmp.edita();
    }
    if (VisiEmp.campo(u"Descricao").comoTexto().trimmed().isEmpty()) {
        Mensagem(QStringLiteral("Nome da Empresa não pode ficar em Branco !!! !!!"), QStringLiteral("Atenção..."),
                 QStringLiteral("ERRO"), 0, CorRecusa);
        DbgEmpresa->setFocus();
        throw AbortoSilencioso();
    }
    if (!VisiEmp.grava()) VisiEmp.cancela();
}

void TCadastroVendedor::BtEmpresaExcluirClick() {
    if (VisiEmp.ativo() && !VisiEmp.vazio()) ApagaRegistro(VisiEmp);
}

// ---- pictures and signature ----------------------------------------------------------------------------

void TCadastroVendedor::ImFotoAlterar(QWidget* alvo) {
    if (!Vendedor.ativo() || Vendedor.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", arquivo vazio. Verifique !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, CorRecusa);
        DbgVendedor->setFocus();
        throw AbortoSilencioso();
    }
    if (Vendedor.estado() != EstadoConsulta::Navegacao) {
        try {
            AntesGravar();
        } catch (const AbortoSilencioso&) {
            if (Vendedor.estado() != EstadoConsulta::Navegacao) throw;
        }
    }
    const QString nome = alvo->property("alvo").toString();
    AlvoFoto = nome.isEmpty() ? alvo : findChild<QWidget*>(nome);
    FotoBotaoDireito->popup(QCursor::pos());
}

namespace {
struct ColunaFoto {
    QString campo;
    int lado = 0;
};
ColunaFoto ColunaDoAlvo(const QWidget* alvo) {
    if (!alvo) return {};
    const QString n = alvo->objectName();
    if (n == u"Im100") return {QStringLiteral("foto"), 100};
    if (n == u"Im48") return {QStringLiteral("foto48x48"), 48};
    if (n == u"Im32") return {QStringLiteral("foto32x32"), 32};
    if (n == u"Im22") return {QStringLiteral("foto22x22"), 22};
    return {};
}
}  // namespace

void TCadastroVendedor::Comofunciona1Click() {
    const ColunaFoto c = ColunaDoAlvo(AlvoFoto);
    if (c.campo.isEmpty() || !Fotos.ativo() || Fotos.vazio()) return;
    TFrmQxFoto picker(this);
    Fotos.edita();
    if (picker.SalvarFotoBanco(this, windowState(), &Fotos, c.campo, qobject_cast<QLabel*>(AlvoFoto), c.lado, c.lado,
                               QString(), false)) {
        if (Fotos.estado() != EstadoConsulta::Navegacao && !Fotos.grava()) Fotos.cancela();
    } else if (Fotos.estado() != EstadoConsulta::Navegacao) {
        Fotos.cancela();
    }
    mostraFotos();
}

void TCadastroVendedor::AdicionarImagemClick() {
    const ColunaFoto c = ColunaDoAlvo(AlvoFoto);
    if (c.campo.isEmpty() || !Fotos.ativo() || Fotos.vazio()) return;
    const QImage imagem = QApplication::clipboard()->image();
    if (imagem.isNull()) return;
    // Checked and stored as a picked file would be: through the picker.
    const QString arquivo = JuntaCaminho(QDir::tempPath(), QStringLiteral("zelvar-foto-%1.bmp").arg(QCoreApplication::applicationPid()));
    if (!imagem.save(arquivo, "BMP")) return;
    TFrmQxFoto picker(this);
    Fotos.edita();
    if (picker.SalvarFotoBanco(this, windowState(), &Fotos, c.campo, qobject_cast<QLabel*>(AlvoFoto), c.lado, c.lado, arquivo,
                               false)) {
        if (Fotos.estado() != EstadoConsulta::Navegacao && !Fotos.grava()) Fotos.cancela();
    } else if (Fotos.estado() != EstadoConsulta::Navegacao) {
        Fotos.cancela();
    }
    QFile::remove(arquivo);
    mostraFotos();
}

void TCadastroVendedor::LimparImagemClick() {
    const ColunaFoto c = ColunaDoAlvo(AlvoFoto);
    if (c.campo.isEmpty() || !Fotos.ativo() || Fotos.vazio()) return;
    Fotos.edita();
    Fotos.campo(c.campo).defineNulo();
    if (!Fotos.grava()) Fotos.cancela();
    mostraFotos();
}

void TCadastroVendedor::CapturarAssinaturaClick() {
    if (!Vendedor.ativo() || Vendedor.vazio()) return;
    if (Vendedor.estado() == EstadoConsulta::Navegacao) AntesEditar();
    // The signature is picked like a photo: checked by its content and
    // written into its column alone; the row is then read again.
    TFrmQxFoto picker(this);
    const qint64 recno = recnoAtual();
    if (picker.SalvarFotoBanco(this, windowState(), &Vendedor, QStringLiteral("assinatura"), ImAssinatura, 0, 0, QString(),
                               false))
        Gravado(recno);
    else
        CancelarClick();
}

void TCadastroVendedor::LimparAssinaturaClick() {
    if (!Vendedor.ativo() || Vendedor.vazio()) return;
    if (Vendedor.estado() == EstadoConsulta::Navegacao) AlterarClick();
    Vendedor.campo(u"assinatura").defineNulo();
    AntesGravar();
}

// ---- remote password, e-mail list, listings -------------------------------------------------------------

void TCadastroVendedor::TestarFormulaClick() {
    const QString numero = NumeroRandomicoLiberacao();
    LbNumero->setText(numero);
    const QString formula = texto("algoritimo");
    QString transformado = formula;
    for (int i = 0; i < 5; ++i) transformado.replace(QChar(u'A' + i), numero.at(i));
    Transformado->setText(transformado);
    LbSenhaCalculo->setText(CodigoSenhaRemota(formula, numero));
}

void TCadastroVendedor::ListaEmailClick() {
    NomeLista->clear();
    MostraPainel(PnListaEmail, NomeLista, width(), height(), true);
}

void TCadastroVendedor::SigaListaEmailClick() {
    if (NomeLista->text().trimmed().isEmpty())
        Recusa(UsuarioLogado + QStringLiteral(", você deve colocar um nome da Lista que será Gerada !!!"), NomeLista);
    const QString nome = NomeArquivoListaEmail(NomeLista->text());
    const QString pasta = JuntaCaminho(PastaPrograma(), QStringLiteral("txt"));
    QDir().mkpath(pasta);
    if (!Vendedor.ativo()) return;
    if (GravaListaEmail(Vendedor, JuntaCaminho(pasta, nome)) < 0)
        Recusa(UsuarioLogado + QStringLiteral(", não foi possível gravar o arquivo [") + nome + QStringLiteral("] !!!"), NomeLista,
               QStringLiteral("ERRO"));
    Mensagem(UsuarioLogado + QStringLiteral(", Arquivo [") + nome + QStringLiteral("] Gerado na Pasta [") + pasta +
                 QStringLiteral("] !!!"),
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorSucesso);
    PnListaEmail->hide();
}

// ---- notes and SMS -----------------------------------------------------------------------------------

void TCadastroVendedor::BtIncluirObsClick() {
    if (!Vendedor.ativo() || Vendedor.vazio()) return;
    // The note is written on the stored row: a pending edit is saved first.
    if (Vendedor.estado() != EstadoConsulta::Navegacao) {
        SalvarClick();
        if (Vendedor.estado() != EstadoConsulta::Navegacao) return;
    }
    const QString recno = texto("recno");
    QVariant escreveu;
    PedidoEntrada pedido{QStringLiteral("Ativar"),
                         {QStringLiteral("vendedor"), QStringLiteral("observacao"), QStringLiteral("Observação"), recno},
                         true};
    pedido.resposta = &escreveu;
    AbreEntrada(QStringLiteral("TFrmComplementarMemo"), pedido);
    if (!escreveu.toBool()) return;
    abreLista(Vendedor.sql());
    Vendedor.localiza(QStringLiteral("recno"), recno);
    tituloLista();
    FocaCampo(Campos.value(QStringLiteral("DbObservacao")), QString());
    throw AbortoSilencioso();
}

void TCadastroVendedor::LbCelularClick() {
    if (!Vendedor.ativo() || Vendedor.vazio()) return;
    const QString id = texto("id_vendedor");
    showMinimized();
    AbreEntrada(QStringLiteral("TGeralTorpedo"),
                PedidoEntrada{QStringLiteral("Executar"),
                              {QStringLiteral("vendedor"), QStringLiteral("id_vendedor"),
                               QStringLiteral("Comunicação com funcionário"), texto("fonecelular"),
                               QStringLiteral("Funcionário"), QStringLiteral("id_vendedor"), id, QStringLiteral("vendedor"),
                               texto("nome"), id},
                              true});
    showMaximized();
}

void TCadastroVendedor::ImprimirClick() {
    if (!Botoes.value(QStringLiteral("BtImprimir"))->isEnabled()) return;
    CbTipoListagem->setCurrentIndex(0);
    MostraPainel(PnImprimir, CbTipoListagem, width(), height(), true);
}

void TCadastroVendedor::SigaImprimirClick() {
    if (!Vendedor.ativo()) return;
    const QString escolha = CbTipoListagem->currentText();
    PnImprimir->hide();
    if (escolha.startsWith(QStringLiteral("Despesas"))) {
        // The expenses are the payroll's own template over the shared report
        // queries; the monthly choice leaves out the yearly charges.
        showMinimized();
        AtivaDbFrp(QStringLiteral("1"));
        if (AbreSql(*DbFrp()->Zq(1), FormProceda->ZelvarRede, SqlDespesasTrabalhistas(escolha.endsWith(QStringLiteral("mensal")))))
            // The template ships with the program; a report still open is told by the run.
            (void)ImprimeFastReport(QStringLiteral("despesafuncionario23022016.fr3"), QStringLiteral("Despesas com Funcionarios"), QString(),
                                    QString(), nullptr, QString(), QString(), 1);
        AtivaDbFrp(QStringLiteral("0"));
        showMaximized();
        return;
    }
    if (escolha == u"Listagem Analítica") {
        // The card runs over the list: its rows must not drag the grid and
        // the pictures along.
        Vendedor.desabilitaControles();
        std::unique_ptr<TImpGenerico03> g = MontaImpressao();
        ImprimirQuickReport(this, g->relatorio, QStringLiteral("V"));
        Vendedor.habilitaControles();
        Vendedor.primeiro();
        return;
    }
    auto* g = new TGenerico01;
    g->TituloPrincipal().texto = QStringLiteral("Listagem Sintética de Funcionário");
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloTerciario().texto = CondicaoLista;
    g->setConsulta(&Vendedor);
    struct Coluna {
        const char *rotulo, *campo;
        int largura;
    };
    std::vector<Coluna> colunas = {{"Nome", "nome", 150},          {"Admissão", "admissao", 54},
                                   {"Função", "tipo", 80},          {"Nascimento", "aniversario", 58},
                                   {"Dados Bancários", "dadosbancarios", 84}};
    if (TipoUsuarioLogado == u"SUPERVISOR") colunas.push_back({"Salário", "salario", 60});
    colunas.push_back({"Telefone", "foneresidencial", 90});
    colunas.push_back({"Endereco", "endereco", 120});
    const int ordem[] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (size_t i = 0; i < colunas.size() && i < 8; ++i) {
        const int n = ordem[i];
        g->Lb(n).texto = S(colunas[i].rotulo);
        g->Lb(n).area.setWidth(colunas[i].largura);
        if (ColunaPreenchida(FormListagem::Generico01, n)) g->Hint(n) = S(colunas[i].campo);
        else g->Db(n).campo = S(colunas[i].campo);
    }
    g->Origem.insert(QStringLiteral("salario"), QStringLiteral("#,##0.00"));
    g->Origem.insert(QStringLiteral("admissao"), QStringLiteral("DD/MM/AA"));
    g->Origem.insert(QStringLiteral("aniversario"), QStringLiteral("DD/MM/AA"));
    g->alinhaColunas();
    const QString recno = texto("recno");
    Vendedor.desabilitaControles();
    VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1,
                              recno.isEmpty() ? QStringLiteral("N") : recno, QString());
    Vendedor.habilitaControles();
}

std::unique_ptr<TImpGenerico03> TCadastroVendedor::MontaImpressao() {
    auto g = std::make_unique<TImpGenerico03>();
    g->TituloPrincipal().texto = QStringLiteral("Cadastro de Vendedores");
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloTerciario().texto = u'(' + (ResumoFiltro.isEmpty() ? QStringLiteral("Todo o Arquivo") : ResumoFiltro) +
                                 QStringLiteral(") (Total de Vendedores ") +
                                 QString::number(Vendedor.ativo() ? Vendedor.totalRegistros() : 0) + u')';
    if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
    g->setConsulta(&Vendedor);
    g->relatorio.banda(u"BandaDados")->altura = 70;
    // The second phone has no caption of its own: it follows the first.
    static const ParFicha Pares[] = {
        {"Nome", 5, 28, "nome", 36, 295, 2},                {"Identidade", 337, 47, "Identidade", 392, 113, 2},
        {"CPF:", 513, 21, "Cpf", 540, 103, 2},              {"Nascimento", 647, 52, "Aniversario", 702, 33, 2},
        {"Endereço:", 5, 42, "Endereco", 52, 279, 18},      {"Bairro:", 337, 28, "Bairro", 372, 135, 18},
        {"Estado:", 513, 31, "Estado", 548, 93, 18},        {"CEP:", 647, 21, "Cep", 672, 63, 18},
        {"Cidade:", 5, 31, "Cidade", 42, 133, 34},          {"Email:", 179, 27, "Email", 208, 160, 34},
        {"Telefones", 370, 67, "FoneComercial", 458, 145, 34}, {"", 513, 72, "FoneResidencial", 590, 145, 34},
        {"Histórico:", 5, 39, "Historico", 46, 283, 49},    {"% Comissão:", 337, 51, "Percentual", 394, 45, 49},
        {"Valor Fixo:", 513, 45, "ValorFixo", 564, 41, 49}, {"Admissão:", 647, 24, "Admissao", 690, 60, 49},
    };
    g->PoePares(Pares);
    // The commission rate and the fixed pay, with their two decimals.
    for (int i : {14, 15}) g->Db(i).mascara = QStringLiteral("#,##0.00");
    return g;
}

// ---- registration -------------------------------------------------------------------------------------

void RegistraTelasCadastroUsuarios() {
    RegistraFormulario(QStringLiteral("TCadastroVendedor"), [] { return new TCadastroVendedor; });
    RegistraEntrada(QStringLiteral("TCadastroVendedor"), QStringLiteral("EditarFuncionario"),
                    [](QWidget* f, const PedidoEntrada& pedido) {
                        auto* tela = qobject_cast<TCadastroVendedor*>(f);
                        if (!tela) return;
                        // The menus pass (name, control to focus, mode).
                        const QString nome = pedido.argumentos.value(0);
                        const QString controle = pedido.argumentos.value(1);
                        const QString modo = pedido.argumentos.value(2);
                        // The control only counts with a name: the tree has nothing to show before a row.
                        QWidget* foco = nome.isEmpty() || controle.isEmpty() ? nullptr : tela->findChild<QWidget*>(controle);
                        try {
                            tela->EditarFuncionario(nome, foco, modo);
                        } catch (const AbortoSilencioso&) {
                        }
                    });
}
