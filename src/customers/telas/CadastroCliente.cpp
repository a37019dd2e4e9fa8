#include "customers/telas/CadastroCliente.h"
#include "common/telas/RotinasTela.h"
#include "common/telas/PecasCadastro.h"

#include "common/BuscaDocumento.h"
#include "common/Contadores.h"
#include "common/PesquisaF3.h"
#include "common/Revendas.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/Calendario.h"
#include "common/VerificacoesNegocio.h"
#include "core/ConfigModulo.h"
#include "core/Conversoes.h"
#include "core/DataDigitada.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "customers/Clientes.h"
#include "customers/ContatosAnimais.h"
#include "customers/FiltroClientes.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "schema/CarregaConfiguracao.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/ImageGen.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

constexpr long long CorRecusa = 255;

struct CampoTela {
    const char *campo, *rotulo;
};

// The grid's columns, in order, with their captions.
const CampoTela ColunasGrade[] = {{"id_Cliente", "Id"},          {"Empresa", "Empresa (F3)"}, {"Fantasia", "Nome Fantasia"},
                                  {"Nome", "Razão Social"},      {"ativo", "Ativo [S/N]"},    {"Apelido", "Nome Contato"},
                                  {"Atividade", "Atividade [ F3 ]"}};

const CampoTela CamposComplemento[] = {
    {"FoneComercial", "Fone Comercial"}, {"Nascimento", "Nascimento"},   {"Fax", "Fax"},
    {"CPF", "CPF"},                      {"Identidade", "Identidade"},   {"CGC", "CNPJ"},
    {"InscricaoEstadual", "Inscrição Estadual"}, {"InscricaoMunicipal", "Inscrição Municipal"},
    {"Extra1", "Extra 1"},               {"Extra2", "Extra 2"},          {"Zona", "Zona"},
    {"FoneResidencial", "Fone Residencial"}, {"Pai", "Pai"},             {"Mae", "Mãe"},
    {"Codigo", "Código"},                {"TipoCli", "Qualificação"},    {"Vendedor", "Vendedor"},
    {"Ciente", "Mídia de Indicação"},    {"Celular", "Celular"},
};
const CampoTela CamposEndereco[] = {
    {"Logradouro", "Logradouro"}, {"Endereco", "Endereço"}, {"Numero", "Número"},       {"Bairro", "Bairro"},
    {"Cidade", "Cidade"},         {"UF", "UF"},             {"Estado", "Estado"},       {"Pais", "País"},
    {"CEP", "CEP"},               {"Referencia", "Referência"}, {"Email", "Email"},     {"Matriz", "Matriz"},
};
const CampoTela CamposComerciais[] = {
    {"LimiteCredito", "Limite de Crédito"}, {"Multa", "Multa %"},       {"Juros", "Juros %"},
    {"Vencimento", "Vencimento"},           {"ClienteDesde", "Cliente Desde"}, {"DiasPagar1", "Dias 1"},
    {"DiasPagar2", "Dias 2"},               {"DiasPagar3", "Dias 3"},   {"DiasPagar4", "Dias 4"},
    {"DiasPagar5", "Dias 5"},               {"DiasPagar6", "Dias 6"},   {"DiasPagar7", "Dias 7"},
    {"DiasBloqueio", "Dias Bloqueio"},
    {"DiasJuros", "Dias Juros"},            {"Agencia", "Agência"},     {"Conta", "Conta"},
    {"Contribuinte", "Contribuinte que paga ICMS"}, {"Civil", "Estado Civil"},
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

// Typed as they are stored: in upper case, or without the characters that
// would break composed text.
const char* const CamposMaiusculos[] = {"empresa", "ativo", "apelido", "atividade", "dentista", "profissao", "empresatrabalho",
                                        "enderecocomercial", "complementocomercial", "cidadecomercial", "matriz", "fantasia",
                                        "nome", "extra1", "extra2", "zona", "pai", "mae", "numero", "cidadecob",
                                        "fonecobranca", "celularcob", "identificaestrangeiro", "bairrocomercial",
                                        "cepcomercial"};
const char* const CamposSemSql[] = {"endereco", "bairro", "cidade", "referencia", "cidadecob", "complementocobranca"};
const char* const CamposData[] = {"nascimento", "clientedesde", "carteiravalidade", "dataadmissao"};
const char* const CamposDecimais[] = {"limitecredito", "multa", "juros", "salarioliquido", "salariobruto"};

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
    setAttribute(Qt::WA_DeleteOnClose);
    Cliente.setTabela(QStringLiteral("cliente"));
    Contat.setTabela(QStringLiteral("contat"));
    PetAnimal.setTabela(QStringLiteral("petanimal"));
    CarregaConfigModulo(QStringLiteral("cliente"));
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
        vendedorTravado_ = true;
    }
    // The two free fields carry the captions the installation gave them.
    const struct {
        const char *campo, *filtro;
        QString rotulo;
    } extras[] = {{"extra1", "EdExtra1", ConfigGlobal.ClienteExtra1}, {"extra2", "EdExtra2", ConfigGlobal.ClienteExtra2}};
    for (const auto& e : extras) {
        if (e.rotulo.trimmed().isEmpty()) continue;
        if (QLabel* l = Rotulos.value(S(e.campo))) l->setText(e.rotulo);
        if (auto* l = PnFiltro->findChild<QLabel*>(QStringLiteral("Lb") + S(e.filtro))) l->setText(e.rotulo);
    }
    if (FormProceda->GlobalPais == u"ANGOLA") {
        // No CPF, CNPJ or state registrations there: the tax number takes the identity box.
        if (QLabel* l = Rotulos.value(QStringLiteral("identidade")))
            l->setText(ConfigGlobal.AngolaNif.isEmpty() ? QStringLiteral("NIF") : ConfigGlobal.AngolaNif);
        if (QLabel* l = Rotulos.value(QStringLiteral("cep"))) l->setText(QStringLiteral("C.P."));
        if (QLabel* l = Rotulos.value(QStringLiteral("cepcob"))) l->setText(QStringLiteral("C.P.Cobrança"));
        if (QLabel* l = Rotulos.value(QStringLiteral("limitecredito"))) l->setText(QStringLiteral("Limite de Crédito Kz"));
        for (const char* c : {"cpf", "cgc", "inscricaoestadual", "inscricaomunicipal"}) {
            if (QLabel* l = Rotulos.value(S(c))) l->hide();
            if (QWidget* w = Campos.value(S(c))) w->hide();
        }
    }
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
    Pagina->setTabVisible(Pagina->indexOf(Abas.value(QStringLiteral("Animal"))), pet);
    if (escritorio) {
        if (QLabel* l = Rotulos.value(QStringLiteral("dentista"))) l->setText(QStringLiteral("Advogado"));
        if (QWidget* clinica = Abas.value(QStringLiteral("Clínica")))
            Pagina->setTabText(Pagina->indexOf(clinica), QStringLiteral("Parvim"));
    }
    Pagina->setTabVisible(Pagina->indexOf(PgMorneta), restaurante);
    Pagina->setCurrentIndex(restaurante ? 0 : 1);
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
    const int contexto = controle->property("helpContext").toInt();
    AbreAjudaGancho(QString::number(contexto),
                    contexto == 22 ? QStringLiteral("help_varodevero") : QStringLiteral("help_zelvar_operacional"));
}

TCadastroCliente::~TCadastroCliente() = default;

void TCadastroCliente::montaTela() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(2);
    auto* PnIcones = new QFrame(this);
    PnIcones->setObjectName(QStringLiteral("PnIcones"));
    auto* barra = new QHBoxLayout(PnIcones);
    barra->setContentsMargins(4, 4, 4, 4);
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
    for (const auto& a : atalhos) {
        auto* atalho = new QShortcut(a.tecla, this);
        atalho->setObjectName(QStringLiteral("Atalho") + S(a.botao));
        connect(atalho, &QShortcut::activated, this, Protegido([this, a] {
                    if (Botoes.value(S(a.botao))->isEnabled()) (this->*a.acao)();
                }));
    }
    auto* ajuda = new QShortcut(QKeySequence(Qt::Key_F1), this);
    ajuda->setObjectName(QStringLiteral("AtalhoAjuda"));
    connect(ajuda, &QShortcut::activated, this, [] {
        if (AbreAjudaGancho) AbreAjudaGancho(QStringLiteral("COMOUSAR"), QString());
    });
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), this), &QShortcut::activated, this, Protegido([this] {
                if (PnFiltro->isVisible()) SigaFiltroClick(false);
                else BtFiltroClick();
            }));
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
    DbgCliente->setCorCelula([this](int linha, const QString&) {
        GradeDados::CoresCelula cor;
        if (!Cliente.ativo()) return cor;
        const int iAtivo = Cliente.indiceCampo(u"ativo");
        if (iAtivo >= 0 && Cliente.textoNaLinha(linha, iAtivo) == u"N") return GradeDados::CoresCelula{QColor(Qt::red), QColor(Qt::white)};
        if (linha % 2 == 1) cor.fundo = QColor(0xDF, 0xEE, 0xFF);  // light blue (16773087)
        return cor;
    });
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
        if (QString::fromLatin1(c.campo) == u"id_Cliente") continue;
        auto* e = new EditDados(this);
        e->setObjectName(QStringLiteral("Db") + S(c.campo));
        e->setProperty("campo", S(c.campo).toLower());
        auto* rotulo = new QLabel(S(c.rotulo), this);
        Rotulos.insert(S(c.campo).toLower(), rotulo);
        identidade->addWidget(rotulo, 0, col);
        identidade->addWidget(e, 1, col);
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
            const int linha = (i / colunas) * 2, coluna = i % colunas;
            auto* rotulo = new QLabel(S(campos[i].rotulo), w);
            if (!Rotulos.contains(campo)) Rotulos.insert(campo, rotulo);
            g->addWidget(rotulo, linha, coluna);
            g->addWidget(e, linha + 1, coluna);
            if (!Campos.contains(campo)) Campos.insert(campo, e);
        }
        g->setRowStretch(g->rowCount(), 1);
        return w;
    };
    const auto aba = [this](QWidget* w, const char* titulo) {
        Pagina->addTab(w, S(titulo));
        Abas.insert(S(titulo), w);
    };
    // The free notes of the complement and of the credit analysis, several lines each.
    const auto comNotas = [this](QWidget* w, const char* campo, const char* rotulo) {
        auto* g = static_cast<QGridLayout*>(w->layout());
        const int linha = g->rowCount();
        g->setRowStretch(linha - 1, 0);
        auto* memo = new MemoDados(w);
        memo->setObjectName(QStringLiteral("Db") + S(campo));
        memo->setProperty("campo", S(campo).toLower());
        memo->setMaximumHeight(90);
        g->addWidget(new QLabel(S(rotulo), w), linha, 0, 1, g->columnCount());
        g->addWidget(memo, linha + 1, 0, 1, g->columnCount());
        g->setRowStretch(linha + 2, 1);
        Notas.insert(S(campo).toLower(), memo);
        return w;
    };
    aba(comNotas(formulario(CamposComplemento, int(std::size(CamposComplemento)), 5), "Historico", "Histórico"),
        "Dados Complementares");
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
        Campos.insert(QStringLiteral("preco"), DbPreco);
        g->addWidget(rotuloPreco, linha, 0);
        g->addWidget(DbPreco, linha + 1, 0);
        // Further sellers: one chosen in the combo and Enter adds a line.
        auto* rotuloAdicional = new QLabel(QStringLiteral("Vendedores adicionais"), comerciais);
        CbVendedorAdicional = new QComboBox(comerciais);
        CbVendedorAdicional->setObjectName(QStringLiteral("CbVendedorAdicional"));
        CbVendedorAdicional->setToolTip(QStringLiteral("Escolha o vendedor e tecle Enter para incluí-lo"));
        DbVendedorAdicional = new MemoDados(comerciais);
        DbVendedorAdicional->setObjectName(QStringLiteral("DbVendedorAdicional"));
        DbVendedorAdicional->setProperty("campo", QStringLiteral("vendedoradicional"));
        DbVendedorAdicional->setMaximumHeight(60);
        g->addWidget(rotuloAdicional, linha, 1);
        g->addWidget(CbVendedorAdicional, linha + 1, 1);
        g->addWidget(DbVendedorAdicional, linha, 2, 2, 3);
        g->setRowStretch(linha + 2, 1);
        aba(comerciais, "Condições Comerciais");
    }

    auto* contatos = new QWidget(Pagina);
    auto* lc = new QVBoxLayout(contatos);
    DbgContato = new GradeDados(contatos);
    DbgContato->setObjectName(QStringLiteral("DbgContato"));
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
        for (int n = 0; n < int(ImPergunta.size()); ++n) {
            QWidget* caixa = Campos.value(QStringLiteral("email1pergunta%1").arg(n + 1));
            int linha = 0, coluna = 0, linhas = 0, colunas = 0;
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
    lado->addLayout(botoesImagem(animal, QStringLiteral("animal"), "CapturarFotoAnimal", "AdicionarImagemAnimal",
                                 "LimparImagemAnimal"),
                    linha++, 0, 1, 2);
    // The picture takes what the page has left.
    lado->addWidget(ImAnimal, linha, 0, 1, 2);
    lado->setRowStretch(linha, 1);
    la->addLayout(lado, 1);
    aba(animal, "Animal");
    connect(Pagina, &QTabWidget::currentChanged, this, [this] { Protegido([this] { PaginaChange(); })(); });
    return Pagina;
}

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
        w->setProperty("restaurante", true);
        w->installEventFilter(this);
        CamposRestaurante.insert(campo, w);
        auto* rotulo = new QLabel(S(c.rotulo), PgMorneta);
        rotulo->setObjectName(QStringLiteral("Lbm") + campo);
        if (c.tipo == 'm') {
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
    for (const char* nome : {"Lbmbairro", "Lbmcelular"})
        if (auto* l = PgMorneta->findChild<QLabel*>(S(nome))) {
            l->setCursor(Qt::PointingHandCursor);
            l->setStyleSheet(QStringLiteral("color: rgb(0,0,160); text-decoration: underline"));
            l->installEventFilter(this);
        }
    return PgMorneta;
}

void TCadastroCliente::preencheListas() {
    TipoClienteDedized->setItens(ValoresColuna(QStringLiteral("select tipo from tipocli order by tipo")));
    VendedorDedized->setItens(ValoresColuna(QStringLiteral("select nome from vendedor order by nome limit 0,500")));
    FormaPagamentoDedized->setItens(ValoresColuna(
        QStringLiteral("select descricao from formapag where usarvenda<>'N' and ativo<>'N' order by descricao")));
    CbVendedorAdicional->clear();
    CbVendedorAdicional->addItems(
        ValoresColuna(QStringLiteral("select nome from vendedor where tipo like '%VENDEDOR%' order by nome")));
    CbVendedorAdicional->setCurrentIndex(-1);
}

void TCadastroCliente::mostraAbaInclusao() {
    if (Pagina->isTabVisible(Pagina->indexOf(PgMorneta))) Pagina->setCurrentWidget(PgMorneta);
    else mostraAba(QStringLiteral("Dados Complementares"));
}

void TCadastroCliente::IncluiVendedorAdicional() {
    const QString nome = CbVendedorAdicional->currentText().trimmed();
    if (nome.isEmpty() || CbVendedorAdicional->currentIndex() < 0 || !Cliente.ativo()) return;
    if (Cliente.estado() == EstadoConsulta::Navegacao) {
        if (Cliente.vazio()) return;
        AntesEditar();
    }
    const Campo adicional = Cliente.campo(u"vendedoradicional");
    adicional.define(adicional.comoTexto() + nome + u'\n');
}

void TCadastroCliente::montaPesquisa() {
    PnPesquisar = new QFrame(this);
    PnPesquisar->setObjectName(QStringLiteral("PnPesquisar"));
    PnPesquisar->setFrameShape(QFrame::Box);
    PnPesquisar->setAutoFillBackground(true);
    auto* g = new QGridLayout(PnPesquisar);
    g->addWidget(new QLabel(QStringLiteral("Pesquisar Cliente"), PnPesquisar), 0, 0, 1, 2);
    const struct {
        QLineEdit** edit;
        const char *nome, *rotulo, *mascara;
    } caixas[] = {{&EdCliente, "EdCliente", "Nome Fantasia", ""},
                  {&EdRazaoSocial, "EdRazaoSocial", "Razão Social", ""},
                  {&BcCpf, "BcCpf", "CPF", "999.999.999-99;_"},
                  {&BcCnpj, "BcCnpj", "CNPJ", "99999999/9999-99;_"}};
    int linha = 1;
    for (const auto& c : caixas) {
        auto* e = new QLineEdit(PnPesquisar);
        e->setObjectName(S(c.nome));
        if (*c.mascara) e->setInputMask(S(c.mascara));
        e->installEventFilter(this);
        *c.edit = e;
        g->addWidget(new QLabel(S(c.rotulo), PnPesquisar), linha, 0);
        g->addWidget(e, linha++, 1);
    }
    // One criterion at a time: typing in a box empties the others.
    for (QLineEdit* e : {EdCliente, EdRazaoSocial, BcCpf, BcCnpj})
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            for (QLineEdit* outro : {EdCliente, EdRazaoSocial, BcCpf, BcCnpj})
                if (outro != e) outro->clear();
        });
    auto* siga = new QPushButton(QStringLiteral("Enter"), PnPesquisar);
    siga->setObjectName(QStringLiteral("SigaPesquisar"));
    auto* saida = new QPushButton(QStringLiteral("Esc"), PnPesquisar);
    saida->setObjectName(QStringLiteral("SaidaPesquisar"));
    connect(siga, &QPushButton::clicked, this, Protegido([this] { SigaPesquisarClick(); }));
    connect(saida, &QPushButton::clicked, this, [this] { SaidaPesquisarClick(); });
    g->addWidget(siga, linha, 0);
    g->addWidget(saida, linha, 1);
    PnPesquisar->hide();
}

void TCadastroCliente::montaFiltro() {
    PnFiltro = new QFrame(this);
    PnFiltro->setObjectName(QStringLiteral("PnFiltro"));
    PnFiltro->setFrameShape(QFrame::Box);
    PnFiltro->setAutoFillBackground(true);
    auto* g = new QGridLayout(PnFiltro);
    g->addWidget(new QLabel(QStringLiteral("Filtrar cliente"), PnFiltro), 0, 0, 1, 4);
    const struct {
        const char *nome, *rotulo, *ordem, *mascara;
    } caixas[] = {
        {"FtRegistro", "Id", "id_cliente", ""},
        {"EdNomeCliente", "Nome Fantasia", "fantasia", ""},
        {"EdRazao", "Razão Social", "nome", ""},
        {"EdTipoCliente", "Tipo do Cliente", "tipocli", ""},
        {"FiltroContato", "Contato", "apelido", ""},
        {"EdCPF", "CPF", "cpf", ""},
        {"FIltroFaceBook", "Facebook", "facebook", ""},
        {"FiltroWhatsapp", "WhatsApp", "whatsapp", ""},
        {"FiltroTwitter", "Twitter", "twitter", ""},
        {"EdPlanoSaude", "Plano Saúde", "planosaude", ""},
        {"EdZona", "Zona", "zona", ""},
        {"EdCodigo", "Código", "codigo", ""},
        {"EdExtra1", "Extra 1", "extra1", ""},
        {"EdExtra2", "Extra 2", "extra2", ""},
        {"FiltroTelefone", "Fone comer/residencial", "fonecomercial,foneresidencial", ""},
        {"EdCGC", "C.N.P.J.", "cgc", ""},
        {"FiltroBairro", "Bairro", "bairro", ""},
        {"FiltroEmail", "Email", "email", ""},
        {"EdVendedor", "Vendedor", "vendedor", ""},
        {"FiltroIndicador", "Indicação", "indicacao", ""},
        {"FiltroMidiaIndicacao", "Mídia indicação", "ciente", ""},
        {"EdAtividade", "Atividade", "atividade", ""},
        {"EdCidade", "Cidade", "cidade", ""},
        {"EdUF", "Sigla  do Estado ", "uf", ""},
        {"DataInicio", "Início cliente desde", "", "99/99/9999"},
        {"DataFim", "Fim cliente desde", "", "99/99/9999"},
        {"InicioFiltro", "dia/mês Início aniversário", "Nascimento", "99/99"},
        {"FimFiltro", "dia/mês fim aniversário", "Nascimento", "99/99"},
    };
    int i = 0;
    for (const auto& c : caixas) {
        auto* e = new QLineEdit(PnFiltro);
        e->setObjectName(S(c.nome));
        if (*c.mascara) e->setInputMask(S(c.mascara));
        e->installEventFilter(this);
        auto* rotulo = new QLabel(S(c.rotulo), PnFiltro);
        rotulo->setObjectName(QStringLiteral("Lb") + S(c.nome));
        // The "cliente desde" captions open the calendar for their box.
        if (*c.mascara && QByteArray(c.mascara) == "99/99/9999") {
            rotulo->setProperty("calendario", S(c.nome));
            rotulo->setCursor(Qt::PointingHandCursor);
            rotulo->installEventFilter(this);
        }
        // A click on a caption adds its column to the list's order.
        if (*c.ordem) {
            rotulo->setProperty("ordem", S(c.ordem));
            rotulo->setStyleSheet(QStringLiteral("color: rgb(92,92,92)"));
            rotulo->installEventFilter(this);
        }
        const int linha = 1 + (i / 4) * 2, coluna = i % 4;
        g->addWidget(rotulo, linha, coluna);
        g->addWidget(e, linha + 1, coluna);
        Filtros.insert(S(c.nome), e);
        ++i;
    }
    int linha = 1 + ((i + 3) / 4) * 2;
    PessoaFisica = new QCheckBox(QStringLiteral("Pessoa Física"), PnFiltro);
    PessoaFisica->setObjectName(QStringLiteral("PessoaFisica"));
    PessoaJuridica = new QCheckBox(QStringLiteral("Pessoa Jurídica"), PnFiltro);
    PessoaJuridica->setObjectName(QStringLiteral("PessoaJuridica"));
    g->addWidget(PessoaFisica, linha, 0);
    g->addWidget(PessoaJuridica, linha, 1);
    CbEmpresa = new QListWidget(PnFiltro);
    CbEmpresa->setObjectName(QStringLiteral("CbEmpresa"));
    CbEmpresa->setMaximumHeight(70);
    LbFt14 = new QLabel(PnFiltro);
    LbFt14->setObjectName(QStringLiteral("LbFt14"));
    LbFt14->setText(QStringLiteral("\u2611 Empresa"));
    LbFt14->setToolTip(QStringLiteral("Marca ou desmarca todas as empresas"));
    LbFt14->setCursor(Qt::PointingHandCursor);
    LbFt14->installEventFilter(this);
    g->addWidget(LbFt14, linha, 2);
    g->addWidget(CbEmpresa, linha, 3, 2, 1);
    ++linha;
    const struct {
        const char *nome, *texto;
        std::function<void()> acao;
    } botoes[] = {{"SigaFiltro", "Executar (Alt + F)", [this] { SigaFiltroClick(true); }},
                  {"CancelaFiltro", "Cancelar Filtro", [this] { CancelaFiltroClick(); }},
                  {"LimpaCampos", "apaga todos as selecões de filtro", [this] { LimpaCamposClick(); }},
                  {"SaidaFiltrar", "Saída", [this] { SaidaFiltrarClick(); }}};
    auto* linhaBotoes = new QHBoxLayout;
    for (const auto& b : botoes) {
        auto* bt = new QPushButton(S(b.texto), PnFiltro);
        bt->setObjectName(S(b.nome));
        connect(bt, &QPushButton::clicked, this, Protegido(b.acao));
        linhaBotoes->addWidget(bt);
    }
    g->addLayout(linhaBotoes, linha + 1, 0, 1, 4);
    PnFiltro->hide();
}

void TCadastroCliente::ligaEventos() {
    for (auto it = Campos.cbegin(); it != Campos.cend(); ++it) {
        auto* e = qobject_cast<EditDados*>(it.value());
        if (!e) continue;
        e->liga(&Cliente, it.key());
        e->ligacao().setAutoEdicao(false);
        e->installEventFilter(this);
    }
    // The second box of a column shown on two tabs.
    for (EditDados* e : findChildren<EditDados*>())
        if (e->objectName().endsWith(u'2') && !e->property("campo").toString().isEmpty()) {
            e->liga(&Cliente, e->property("campo").toString());
            e->ligacao().setAutoEdicao(false);
            e->installEventFilter(this);
        }
    for (auto it = Notas.cbegin(); it != Notas.cend(); ++it) {
        it.value()->liga(&Cliente, it.key());
        it.value()->ligacao().setAutoEdicao(false);
        it.value()->installEventFilter(this);
    }
    DbPreco->liga(&Cliente, QStringLiteral("preco"));
    DbVendedorAdicional->liga(&Cliente, QStringLiteral("vendedoradicional"));
    DbPreco->ligacao().setAutoEdicao(false);
    DbVendedorAdicional->ligacao().setAutoEdicao(false);
    for (QWidget* w : {static_cast<QWidget*>(DbPreco), static_cast<QWidget*>(DbVendedorAdicional),
                       static_cast<QWidget*>(CbVendedorAdicional)})
        w->installEventFilter(this);
    for (const char* c : {"atualizado", "emailconfirmadoquem", "id_cliente"})
        if (auto* e = qobject_cast<EditDados*>(Campos.value(S(c)))) e->ligacao().setSomenteLeitura(true);

    for (const char* c : CamposMaiusculos)
        Cliente.setAoDefinirTexto(S(c), [this, nome = S(c)](Campo campo, const QString& t) {
            // Trade name, company name and limit are changed only with their right.
            if ((nome == u"fantasia" || nome == u"nome") && !PodeAlterarCampos && Cliente.estado() == EstadoConsulta::Edicao)
                recusa(UsuarioLogado + QStringLiteral(", Você não direito de Alterar este campo !!!"), QString(), nome, QString(),
                       QStringLiteral("OK"));
            campo.define(Maiusculo(t).trimmed());
        });
    for (const char* c : CamposSemSql)
        Cliente.setAoDefinirTexto(S(c), [](Campo campo, const QString& t) { campo.define(TiraCaracteresSql(t)); });
    for (const char* c : CamposData)
        Cliente.setAoDefinirTexto(S(c), [](Campo campo, const QString& t) {
            if (!DefineDataDigitada(campo, t, AvisoDataInvalida,
                                    [](const QString& texto, QDate& d) { return LeDataCliente(texto, &d); }))
                throw AbortoSilencioso();
        });
    Cliente.setAoDefinirTexto(QStringLiteral("limitecredito"), [this](Campo campo, const QString& t) {
        if (!PodeAlterarCampos)
            recusa(UsuarioLogado + QStringLiteral(", Você não direito de Alterar este campo !!!"), QString(),
                   QStringLiteral("limitecredito"), QString(), QStringLiteral("OK"));
        campo.define(t);
    });
    Cliente.setAoDefinirTexto(QStringLiteral("codigo"), [](Campo campo, const QString& t) { campo.define(CodigoCliente(t)); });
    Cliente.setAoDefinirTexto(QStringLiteral("cgc"), [](Campo campo, const QString& t) {
        campo.define(SoNumeros(t).trimmed().isEmpty() ? QString() : t);
    });
    Cliente.setAoValidar(QStringLiteral("vencimento"), [this](Campo campo) {
        if (!VencimentoValido(campo.comoTexto()))
            recusa(UsuarioLogado + QStringLiteral(", dia do vencimento não pode ser menor ou igual a Zero e não pode ser maior "
                                                  "que 31, coloque branco se quizer anular o campo !!!"),
                   QStringLiteral("Condições Comerciais"), QStringLiteral("vencimento"), QString(), QStringLiteral("ERRO"));
    });
    Cliente.setAoValidar(QStringLiteral("codigoparticipante"), [this](Campo campo) {
        if (!CodigoParticipanteValido(campo.comoTexto()))
            recusa(UsuarioLogado + QStringLiteral(", o código do participante só pode ser numerico inteiro !!!"),
                   QStringLiteral("Fiscal"), QStringLiteral("codigoparticipante"), QString(), QStringLiteral("OK"));
    });
    for (const char* coluna : {"cpf", "cgc"})
        Cliente.setAoValidar(S(coluna), [this, coluna](Campo campo) {
            const bool cnpj = QByteArray(coluna) == "cgc";
            const QString valor = campo.comoTexto();
            const DocumentoCliente d = ConfereDocumentoCliente(FormProceda->ZelvarRede, S(coluna), valor, recnoAtual());
            if (!d.testado) return;
            if (!d.digitoValido)
                recusa(UsuarioLogado + (cnpj ? QStringLiteral(", Dígito Verificador do CNPJ Incorreto. Verifique !!!")
                                             : QStringLiteral(", dígito Verificador do CPF Incorreto. Verifique !!!")),
                       QStringLiteral("Dados Complementares"), S(coluna), QString(), QStringLiteral("OK"));
            if (d.outroCliente.isEmpty()) return;
            const QString nome = cnpj ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
            const bool permite = cnpj ? ConfigModulo.clientepermitecnpjigual : ConfigModulo.clientepermitecpfigual;
            if (!permite)
                recusa(UsuarioLogado + QStringLiteral(", ") + nome + QStringLiteral(" de Número [ ") + valor +
                           QStringLiteral(" ] já existe para o Cliente [ ") + d.outroCliente +
                           QStringLiteral(" ] impossível duplicar !!!"),
                       QStringLiteral("Dados Complementares"), S(coluna), QString(), QStringLiteral("ERRO"));
            if (!Pergunta(UsuarioLogado + QStringLiteral(", ") + nome + QStringLiteral(" de Número [ ") + valor +
                          QStringLiteral(" ] já existe para o Cliente [ ") + d.outroCliente +
                          (cnpj ? QStringLiteral(" ] Gostria de criar mesmo assim ?") : QStringLiteral(" ] confirma ?"))))
                throw AbortoSilencioso();
            if (cnpj)
                RegistraLog(QStringLiteral("Duplicidade Cadastro"), QStringLiteral("O usuário ") + UsuarioLogado +
                                                                        QStringLiteral(" confirmou a duplicidade do CNPJ[") +
                                                                        valor + QStringLiteral("] "));
        });
    // A typed CNPJ offers the company's data from the tax authority's site.
    Cliente.setAoAlterar(QStringLiteral("cgc"), [this](Campo campo) {
        if (!ConfigModulo.buscacnpjcliente || !DocumentoPreenchido(campo.comoTexto())) return;
        if (!InternetAtiva(true)) {
            Mensagem(UsuarioLogado + QStringLiteral(", podemos pesquisar no site na Receita Federal os dados desse cliente a "
                                                    "partir do CNPJ, mas você precisa estar conectado a internet, se "
                                                    "preferir pode desativar essa função na configuração em cadastro de "
                                                    "fornecedor !!!"),
                     QStringLiteral("Atenção"));
            return;
        }
        if (Pergunta(UsuarioLogado + QStringLiteral(" deseja buscar dados deste CNPJ na Receita Federal ?"), 20) &&
            ConsultarCnpjGancho)
            ConsultarCnpjGancho(campo.comoTexto(), Cliente, QStringLiteral("cliente"));
    });
    // A state name sets its UF, a UF its state name.
    Cliente.setAoValidar(QStringLiteral("estado"), [this](Campo campo) {
        const QString uf = UfDoEstado(FormProceda->ZelvarRede, campo.comoTexto());
        if (!uf.isEmpty() && uf != texto("uf")) Cliente.campo(u"uf").define(uf);
    });
    Cliente.setAoValidar(QStringLiteral("uf"), [this](Campo campo) {
        const QString estado = EstadoDaUf(FormProceda->ZelvarRede, campo.comoTexto());
        if (!estado.isEmpty() && estado != texto("estado")) Cliente.campo(u"estado").define(estado);
    });
    Cliente.setAoValidar(QStringLiteral("atividade"), [this](Campo campo) {
        if (Cliente.estado() == EstadoConsulta::Edicao)
            RegistraLog(QStringLiteral("Alteração de Atividade"), QStringLiteral("Alteração de Atividade cliente ") +
                                                                      texto("fantasia") + QStringLiteral(" para ") +
                                                                      campo.comoTexto());
    });
    Cliente.setAoDefinirTexto(QStringLiteral("cep"), [this](Campo campo, const QString& t) {
        FormProceda->MostrarAvisoProcesso(QStringLiteral("Localizando CEP"));
        const EnderecoCep e = ProcuraCep(FormProceda->ZelvarRede, t);
        FormProceda->MostrarAvisoProcesso(QString());
        campo.define(t);
        if (!e.encontrado) {
            Mensagem(UsuarioLogado + QStringLiteral(", não encontrei o CEP [") + t +
                         QStringLiteral("] na tabela de CEP assim que for possível faça o cadastro desse novo CEP !!!"),
                     QStringLiteral("Atenção"));
        } else {
            RegistraBairroLogradouro(FormProceda->ZelvarRede, e);
            const QString endereco = texto("endereco").trimmed();
            const bool substitui = endereco.isEmpty() || endereco == e.logradouro ||
                                   Pergunta(UsuarioLogado + QStringLiteral(", já existe um endereço cadastrado [") + endereco +
                                            QStringLiteral("] deseja substitur por [") + e.logradouro + QStringLiteral("] ?"));
            if (substitui) {
                const auto define = [this](const char* c, const QString& v) {
                    Cliente.campo(S(c)).define(v);
                };
                define("endereco", e.logradouro);
                define("bairro", e.bairro);
                define("logradouro", e.tipoLogradouro);
                define("uf", e.uf);
                define("cidade", e.cidade);
                if (texto("pais").trimmed().isEmpty()) define("pais", QStringLiteral("BRASIL"));
            }
        }
        if (Pagina->currentWidget() != PgMorneta) mostraAba(QStringLiteral("Endereço"));
    });
    for (const char* c : {"tabelapreco", "id_convenio"})
        Cliente.setAoAlterar(S(c), [this](Campo) { mostraDescricoes(); });
    Cliente.setAoValidar(QStringLiteral("fantasia"), [this](Campo campo) {
        if (Cliente.estado() == EstadoConsulta::Insercao && Cliente.campo(u"nome").comoTexto().trimmed().isEmpty())
            Cliente.campo(u"nome").define(campo.comoTexto());
    });

    Cliente.eventos().novoRegistro = [this](Consulta& c) { Inclusao(c); };
    Cliente.eventos().antesGravar = [this](Consulta&) { AntesGravar(); };
    Cliente.eventos().depoisRolar = [this](Consulta&) {
        if (scrollLigado_) Scroll();
    };

    Contat.eventos().novoRegistro = [this](Consulta& c) {
        c.campo(u"fantasia").define(texto("fantasia"));
        c.campo(u"msg").define(QStringLiteral("N"));
    };
    Contat.setAoDefinirTexto(QStringLiteral("contato"), [](Campo campo, const QString& t) { campo.define(Maiusculo(t)); });
    Contat.eventos().antesGravar = [this](Consulta& c) {
        const RecusaCliente r = ConfereContato(LinhaDoCliente(c));
        if (r.recusado) {
            DbgContato->selecionaColuna(r.coluna);
            if (!r.mensagem.isEmpty()) Mensagem(r.mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorRecusa);
            throw AbortoSilencioso();
        }
    };

    PetAnimal.adicionaCampoCalculado(QStringLiteral("veterinario"), TipoCampo::Texto, 50);
    PetAnimal.adicionaCampoCalculado(QStringLiteral("habitacao"), TipoCampo::Texto, 50);
    PetAnimal.adicionaCampoCalculado(QStringLiteral("idade"), TipoCampo::Texto, 15);
    PetAnimal.setCalculaCampos([](Consulta& c) {
        const QString vet = c.campo(u"id_veterinario").comoTexto();
        c.campo(u"veterinario").define(vet.isEmpty() ? QString()
                                                     : ValorSql(QStringLiteral("select nome from dentista where recno=") + Aspas(vet)));
        const QString hab = c.campo(u"id_habitacao").comoTexto();
        c.campo(u"habitacao").define(hab.isEmpty() ? QString()
                                                   : ValorSql(QStringLiteral("select descricao from pethabitacao where id_habitacao=") +
                                                              Aspas(hab)));
        c.campo(u"idade").define(IdadeAnimal(c.campo(u"nascimento").comoData(), c.campo(u"falecimento").comoData(),
                                             QDate::currentDate()));
    });
    PetAnimal.eventos().novoRegistro = [this](Consulta& c) {
        mostraStatus(QStringLiteral("Inclusão"));
        c.campo(u"id_animal").defineInteiro(UltimoValorCampo(QStringLiteral("petanimal"), QStringLiteral("rede"),
                                                             QStringLiteral("id_animal")) + 1);
        c.campo(u"id_cliente").define(texto("id_cliente"));
        if (!FormProceda->IdVeterinarioPadrao.isEmpty()) c.campo(u"id_veterinario").define(FormProceda->IdVeterinarioPadrao);
        c.campo(u"inclusao").defineDataHora(QDateTime::currentDateTime());
        c.campo(u"sexo").define(QStringLiteral("M"));
        c.campo(u"codigo").define(QString::number(
            TextoParaInteiro(ValorSql(QStringLiteral("select max(cast(codigo as unsigned)) from petanimal"))) + 1));
    };
    PetAnimal.eventos().antesGravar = [this](Consulta&) { AntesGravarAnimal(); };
}

namespace {

// Caption labels that open the registration table of their box.
const struct {
    const char *campo, *tabela, *direito;
    bool atualiza;  // the list is refreshed and put back on the customer afterwards
} Seletores[] = {
    {"civil", "civil", "civilver", true},
    {"tipocli", "tipocli", "tipocliver", true},
    {"ciente", "origemindicacao", "origemindicacaover", true},
    {"logradouro", "logradouro", "logradourover", false},
    {"indicacao", "indicacao", "indicacaover", false},
    {"cep", "cep", "cepver", false},
    {"bairro", "bairro", "bairrover", false},
    {"estado", "estado", "estadover", false},
    {"cidade", "cidade", "cidadever", false},
    {"pais", "pais", "paisver", false},
    {"planosaude", "planosaude", "conveniover", true},
    {"profissao", "funcao", "parlexorganizerfuncaover", true},
    {"tabelapreco", "estoquepreco", "estoquemultiplover", false},
    {"id_convenio", "descconvenio", "conveniodescontover", false},
    {"formapagamento", "descconvenio", "conveniodescontover", false},
    {"atividade", "atividad", "clienteveratividadetipocli", false},
};

// Boxes that open a pick list of their table's values when entered.
const struct {
    const char *campo, *tabela, *coluna, *filtro, *proximo;
} ListasSuspensas[] = {
    {"tipocli", "tipocli", "tipo", "", "vendedor"},
    {"ciente", "ciente", "descricao", "", "pai"},
    {"logradouro", "logradouro", "logradouro", "", "bairro"},
    {"bairro", "bairro", "bairro", "", "cidade"},
    {"pais", "pais", "pais", "", "matriz"},
    {"cidade", "cidade", "cidade", "", "uf"},
    {"uf", "estado", "codigo", "", "estado"},
    {"estado", "estado", "descricao", "", "referencia"},
    {"ufcob", "estado", "codigo", "", "cepcob"},
    {"civil", "civil", "descricao", "", "indicacao"},
    {"indicacao", "Indica", "Indicacao", "", "diaspagar1"},
    {"formapagamento", "formapag", "descricao", " where usarvenda<>'N' and ativo<>'N'", "id_convenio"},
    {"email1pergunta1", "emailpergunta", "pergunta", "", "email1resposta1"},
    {"email1pergunta2", "emailpergunta", "pergunta", "", "email1resposta2"},
    {"email1pergunta3", "emailpergunta", "pergunta", "", "email1resposta3"},
};

}  // namespace

void TCadastroCliente::ligaSeletores() {
    for (const auto& sel : Seletores) {
        QLabel* rotulo = Rotulos.value(S(sel.campo));
        if (!rotulo) continue;
        rotulo->setProperty("tabela", S(sel.tabela));
        rotulo->setProperty("direito", S(sel.direito));
        rotulo->setProperty("controle", S(sel.campo));
        rotulo->setProperty("atualiza", sel.atualiza);
        rotulo->setCursor(Qt::PointingHandCursor);
        rotulo->setStyleSheet(QStringLiteral("color: rgb(0,0,160); text-decoration: underline"));
        rotulo->installEventFilter(this);
    }
    for (int n = 0; n < int(ImPergunta.size()); ++n) {
        QLabel* figura = ImPergunta[n];
        if (!figura) continue;
        figura->setProperty("tabela", QStringLiteral("emailpergunta"));
        figura->setProperty("direito", QStringLiteral("sitetobrixemailperguntaver"));
        figura->setProperty("controle", QStringLiteral("email1pergunta%1").arg(n + 1));
        figura->setProperty("atualiza", false);
        figura->setCursor(Qt::PointingHandCursor);
        figura->installEventFilter(this);
    }
    for (const char* campo : {"vendedor", "dentista"})
        if (QLabel* rotulo = Rotulos.value(S(campo))) {
            rotulo->setProperty("cadastro", S(campo));
            rotulo->setCursor(Qt::PointingHandCursor);
            rotulo->setStyleSheet(QStringLiteral("color: rgb(0,0,160); text-decoration: underline"));
            rotulo->installEventFilter(this);
        }
    // Double-click on "Quando Confirmou" confirms the address.
    for (const char* campo : {"emailconfirmadoquando", "email1confirmadoquando"})
        if (QWidget* w = Campos.value(S(campo))) w->setProperty("confirmaEmail", true);
}

void TCadastroCliente::AbreSeletor(QLabel* rotulo) {
    if (!rotulo->property("cadastro").toString().isEmpty()) {
        const QString cadastro = rotulo->property("cadastro").toString();
        if (cadastro == u"vendedor") {
            if (!TemDireito(QStringLiteral("vendedorver"))) {
                Mensagem(UsuarioLogado + QStringLiteral(", Você não tem direito a ver a tabela de vendedor !!!"),
                         QStringLiteral("Atenção"), QStringLiteral("Erro"), 0, CorRecusa);
                DbgCliente->setFocus();
                throw AbortoSilencioso();
            }
            QWidget* f = InstanciaFormulario(QStringLiteral("TCadastroVendedor"));
            if (!f) {
                f = CriaFormulario(QStringLiteral("TCadastroVendedor"));
                ChamaEntrada(f, QStringLiteral("TCadastroVendedor"),
                             PedidoEntrada{QStringLiteral("EditarFuncionario"), {texto("vendedor")}});
            }
            return;
        }
        const QString recno = texto("recno");
        QWidget* f = CriaFormulario(QStringLiteral("TTabelaDentista"));
        ChamaEntrada(f, QStringLiteral("TTabelaDentista"), PedidoEntrada{QStringLiteral("EditarDentista"), {}, true});
        if (Cliente.estado() == EstadoConsulta::Navegacao) {
            Cliente.atualiza();
            if (!recno.isEmpty()) Cliente.localiza(QStringLiteral("recno"), recno);
        }
        return;
    }
    const QString recno = texto("recno");
    const QString controle = rotulo->property("controle").toString();
    AbreTabelaCadastro(rotulo->property("tabela").toString(), QStringLiteral("M"), rotulo->property("direito").toString(),
                       rotulo->property("restaurante").toBool() ? CamposRestaurante.value(controle) : Campos.value(controle));
    if (rotulo->property("atualiza").toBool() && Cliente.estado() == EstadoConsulta::Navegacao) {
        Cliente.atualiza();
        if (!recno.isEmpty()) Cliente.localiza(QStringLiteral("recno"), recno);
    }
    if (controle == u"tipocli") preencheListas();
}

void TCadastroCliente::AbreListaSuspensa(QWidget* caixa) {
    if (Cliente.estado() == EstadoConsulta::Navegacao) return;
    const QString campo = caixa->property("campo").toString();
    if (caixa->property("restaurante").toBool()) {
        // On the counter layout only the district has its list; the rest are combos.
        if (campo != u"bairro") return;
        const QPoint p = caixa->mapToGlobal(QPoint(0, caixa->height()));
        PesquisaCombo(QStringLiteral("bairro"), QStringLiteral("rede"), QStringLiteral("bairro"), QString(),
                      qMax(caixa->width(), 200), p.x(), p.y(), 200, nullptr, false, Cliente.campo(campo),
                      CamposRestaurante.value(QStringLiteral("referencia")));
        return;
    }
    if (qobject_cast<QComboBox*>(caixa)) return;
    if (campo == u"vendedor") {
        // The active resellers and sellers, read afresh into the workstation's list.
        if (!CarregarRevendas(QString())) return;  // shown by the executor
        const QPoint p = caixa->mapToGlobal(QPoint(0, caixa->height()));
        PesquisaCombo(TabelaVentp, QStringLiteral("tmp"), QStringLiteral("nome"), QString(), qMax(caixa->width(), 200), p.x(),
                      p.y(), 200, nullptr, false, Cliente.campo(campo), Campos.value(QStringLiteral("foneresidencial")));
        return;
    }
    for (const auto& l : ListasSuspensas) {
        if (campo != S(l.campo)) continue;
        const QPoint p = caixa->mapToGlobal(QPoint(0, caixa->height()));
        PesquisaCombo(S(l.tabela), QStringLiteral("rede"), S(l.coluna), S(l.filtro), qMax(caixa->width(), 200), p.x(), p.y(),
                      200, nullptr, false, Cliente.campo(campo), Campos.value(S(l.proximo)));
        return;
    }
}

void TCadastroCliente::ConfirmaEmail(const QString& campoQuando) {
    const bool alternativo = campoQuando.startsWith(u"email1");
    const QString quem = alternativo ? QStringLiteral("email1confirmadoquem") : QStringLiteral("emailconfirmadoquem");
    if (!texto(quem.toUtf8().constData()).trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + (alternativo ? QStringLiteral(", esse email alternativo já foi confirmado !!!")
                                              : QStringLiteral(", esse email já foi confirmado !!!")),
                 QStringLiteral("Atenção"));
        return;
    }
    if (Cliente.estado() == EstadoConsulta::Navegacao) AntesEditar();
    {
        EventosSuspensos pausa(Cliente);
        Cliente.campo(quem).define(UsuarioLogado);
        Cliente.campo(campoQuando).defineDataHora(QDateTime::currentDateTime());
    }
    GravarClickCliente();
}

void TCadastroCliente::GravarClickCliente() {
    TabelaAtiva = &Cliente;
    GravarClick();
}

void TCadastroCliente::aplicaDireitos() {
    const struct {
        const char *botao, *chave;
    } botoes[] = {{"BtExcluir", "AeiExcluirCliente"}, {"BtIncluir", "AeiIncluirCliente"}};
    for (const auto& b : botoes) {
        TImageGen* bt = Botoes.value(S(b.botao));
        ConfiguraBotao(bt, S(b.chave), QStringLiteral("40"));
        bt->setEnabled(TemDireito(S(b.chave)));
    }
    PodeAlterar = TemDireito(QStringLiteral("AeiAlterarCliente"));
    PodeAlterarCampos = TemDireito(QStringLiteral("ClienteAlterarCampos"));
    Botoes.value(QStringLiteral("BtGravar"))->setEnabled(PodeAlterar || TemDireito(QStringLiteral("AeiIncluirCliente")));
    const bool veCodigo = NomeModulo != u"ZELVARCASTELLANY" && TemDireito(QStringLiteral("aeiclientevercodigo"));
    if (auto* codigo = Campos.value(QStringLiteral("codigo"))) codigo->setVisible(veCodigo);
    if (auto* rotulo = Rotulos.value(QStringLiteral("codigo"))) rotulo->setVisible(veCodigo);
}

// ---- opening ---------------------------------------------------------------------------------------

void TCadastroCliente::EditarCliente(const QString& fantasiaCliente, const QString& empresaCliente, const QString& cpfNovo,
                                     const QString& modo, QWidget* controleFoco) {
    // A customer without a name is never kept.
    // House-keeping: a failure is logged by the executor and the next opening tries again.
    (void)ExecutaSql(QStringLiteral("delete from cliente where Fantasia='' or fantasia is null or fantasia='0'"), nullptr, false);
    limpaAnteriores();
    aplicaDireitos();
    preencheEmpresas();
    // The counter layout opens first in the restaurant module only.
    Pagina->setTabVisible(Pagina->indexOf(PgMorneta), NomeModulo == u"DEDIZED");
    if (NomeModulo == u"DEDIZED") Pagina->setCurrentWidget(PgMorneta);
    if (NomeModulo == u"DENTAL ZELVAR") {
        // The dental clinic's customers are seen by an attendant, and the
        // long name gives room to the other columns.
        if (QLabel* l = Rotulos.value(QStringLiteral("vendedor"))) l->setText(QStringLiteral("Atendente"));
        const int coluna = DbgCliente->colunaDoCampo(QStringLiteral("Nome"));
        if (coluna >= 0)
            DbgCliente->setColumnWidth(coluna, DbgCliente->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 20 + 8);
    }
    preencheListas();
    scrollLigado_ = false;
    bool modal = modo == u"M" || !fantasiaCliente.isEmpty();
    if (fantasiaCliente.isEmpty()) {
        SigaFiltroClick(false);
        MontaIndice(QStringLiteral("Fantasia"));
    } else if (ExisteLinha(QStringLiteral("select recno from cliente where fantasia=") + Aspas(fantasiaCliente)) ==
               Existencia::Sim) {
        Cliente.setSql(QStringLiteral("select * from cliente where fantasia=") + Aspas(fantasiaCliente));
        AbreSql(Cliente, FormProceda->ZelvarRede, Cliente.sql());
        setWindowTitle(QStringLiteral(" Edição de Cliente Específico"));
        if (Variaveis && Variaveis->SistemaAtivo == u"Pet") Pagina->setCurrentWidget(Abas.value(QStringLiteral("Animal")));
    } else {
        // Inclusion mode: a customer typed on another screen is registered here.
        Filtros.value(QStringLiteral("EdNomeCliente"))->setText(fantasiaCliente);
        Botoes.value(QStringLiteral("BtFiltro"))->setToolTip(QStringLiteral("Filtro ativo"));
        Cliente.setSql(QStringLiteral("select * from cliente where fantasia=") + Aspas(fantasiaCliente));
        AbreSql(Cliente, FormProceda->ZelvarRede, Cliente.sql());
        PodeAlterar = true;
        incluindoPorBotao_ = true;
        Cliente.anexa();
        incluindoPorBotao_ = false;
        EventosSuspensos pausa(Cliente);
        if (!cpfNovo.isEmpty()) Cliente.campo(u"cpf").define(cpfNovo);
        Cliente.campo(u"tipocli").define(QStringLiteral("BOM"));
        if (!empresaCliente.isEmpty()) Cliente.campo(u"empresa").define(empresaCliente);
        Cliente.campo(u"fantasia").define(fantasiaCliente);
        Cliente.campo(u"nome").define(fantasiaCliente);
        Cliente.campo(u"cgc").define(QString());
        Cliente.campo(u"estado").define(FormProceda->EstadoEmpresa);
        Cliente.campo(u"cidade").define(FormProceda->CidadePadrao);
        if (auto* f = Campos.value(QStringLiteral("fantasia"))) f->setEnabled(false);
        setWindowTitle(QStringLiteral("Inclusão de Clientes"));
    }
    scrollLigado_ = true;
    Scroll();
    if (controleFoco) modal = false;
    ExibeFormulario(this, modal, 2);
    if (!modal) {
        if (controleFoco) controleFoco->setFocus();
        else DbgCliente->setFocus();
    }
}

void TCadastroCliente::preencheEmpresas() {
    CbEmpresa->clear();
    const QStringList empresas = Variaveis ? Variaveis->EmpresaVisivel : QStringList();
    for (const QString& e : empresas) {
        ItemMarcavel(CbEmpresa, e, true);
    }
}

// ---- the list, its order, search and filter ----------------------------------------------------------

void TCadastroCliente::mostraTotal() {
    // Only the list's own title counts; a window opened on one customer
    // keeps its caption.
    if (!windowTitle().contains(QStringLiteral(" Cliente(s)"))) return;
    if (!FiltroSql.isEmpty()) {
        setWindowTitle(TituloListaClientes(Cliente.ativo() ? Cliente.totalRegistros() : 0));
        return;
    }
    const qint64 total = TextoParaInteiro(ValorSql(QStringLiteral("select count(recno) from cliente")));
    setWindowTitle(SqlListaClientes(QString(), OrdemExtra, CampoOrdem, total).titulo);
}

void TCadastroCliente::MontaIndice(const QString& campo) {
    DbgCliente->desabilitaControles();
    ListaClientes l;
    if (!FiltroSql.isEmpty()) {
        l = SqlListaClientes(FiltroSql, OrdemExtra, campo, 0);
    } else {
        const qint64 total = TextoParaInteiro(ValorSql(QStringLiteral("select count(recno) from cliente")));
        l = SqlListaClientes(QString(), OrdemExtra, campo, total);
    }
    Cliente.setSql(l.sql);
    AbreSql(Cliente, FormProceda->ZelvarRede, l.sql);
    setWindowTitle(l.titulo.isEmpty() ? TituloListaClientes(Cliente.ativo() ? Cliente.totalRegistros() : 0) : l.titulo);
    DbgCliente->habilitaControles();
    CorTituloGrade(DbgCliente, 0x000080, 0xFFFFFF, ColunaOrdem);
    const QString c = DbgCliente->campoDaColuna(ColunaOrdem);
    if (!c.isEmpty()) CampoOrdem = c;
}

void TCadastroCliente::DbgClienteTitleClick(int coluna) {
    if (Cliente.estado() != EstadoConsulta::Navegacao) {
        Mensagem(UsuarioLogado + QStringLiteral(" Você está em modo de Inclusão não ") +
                     QStringLiteral("é possível redefinir order de exibição !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, DbgCliente);
        throw AbortoSilencioso();
    }
    ColunaOrdem = coluna;
    CampoOrdem = DbgCliente->campoDaColuna(coluna);
    MontaIndice(CampoOrdem);
}

void TCadastroCliente::PesquisarClick() {
    MostraPainel(PnPesquisar, EdCliente, width(), height(), true);
}

void TCadastroCliente::SigaPesquisarClick() {
    bool achou = false;
    const QString nome = EdCliente->text().trimmed(), razao = EdRazaoSocial->text().trimmed();
    if (!nome.isEmpty()) achou = Cliente.localiza(QStringLiteral("fantasia"), nome, LocalizaSemCaixa | LocalizaParcial);
    else if (!razao.isEmpty()) achou = Cliente.localiza(QStringLiteral("nome"), razao, LocalizaSemCaixa | LocalizaParcial);
    else {
        const struct {
            QLineEdit* caixa;
            const char *inicioVazio, *coluna;
        } documentos[] = {{BcCpf, ".", "cpf"}, {BcCnpj, "/", "cgc"}};
        for (const auto& d : documentos) {
            const QString t = d.caixa->text();
            if (t.trimmed().isEmpty() || t.trimmed().startsWith(S(d.inicioVazio))) continue;
            // Found in whichever written form it was stored: masked or bare digits.
            const QString fantasia = ValorSql(QStringLiteral("select fantasia from cliente where ") +
                                              CondicaoDocumentoIgual(S(d.coluna), t) + QStringLiteral(" limit 0,1"));
            achou = !fantasia.isEmpty();
            if (achou) Cliente.localiza(QStringLiteral("fantasia"), fantasia, LocalizaSemCaixa | LocalizaParcial);
            break;
        }
    }
    SaidaPesquisarClick();
    if (!achou)
        Mensagem(UsuarioLogado + QStringLiteral(", não foi localizado nada parecido com o que você solicitou na Busca !!!"),
                 QStringLiteral("Atenção"));
}

void TCadastroCliente::SaidaPesquisarClick() {
    PnPesquisar->hide();
    DbgCliente->setFocus();
}

void TCadastroCliente::BtFiltroClick() {
    MostraPainel(PnFiltro, Filtros.value(QStringLiteral("EdNomeCliente")), width(), height(), true);
}

void TCadastroCliente::SigaFiltroClick(bool doBotao) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FiltroCliente f;
    const auto v = [this](const char* nome) { return Filtros.value(S(nome))->text(); };
    f.registro = v("FtRegistro");
    f.nome = v("EdNomeCliente");
    f.razao = v("EdRazao");
    f.tipoCliente = v("EdTipoCliente");
    f.contato = v("FiltroContato");
    f.cpf = v("EdCPF");
    f.facebook = v("FIltroFaceBook");
    f.whatsapp = v("FiltroWhatsapp");
    f.twitter = v("FiltroTwitter");
    f.planoSaude = v("EdPlanoSaude");
    f.zona = v("EdZona");
    f.codigo = v("EdCodigo");
    f.extra1 = v("EdExtra1");
    f.extra2 = v("EdExtra2");
    f.telefone = v("FiltroTelefone");
    f.cgc = v("EdCGC");
    f.bairro = v("FiltroBairro");
    f.email = v("FiltroEmail");
    f.vendedor = v("EdVendedor");
    f.indicador = v("FiltroIndicador");
    f.midiaIndicacao = v("FiltroMidiaIndicacao");
    f.atividade = v("EdAtividade");
    f.cidade = v("EdCidade");
    f.uf = v("EdUF");
    f.dataInicio = v("DataInicio");
    f.dataFim = v("DataFim");
    f.aniversarioInicio = v("InicioFiltro");
    f.aniversarioFim = v("FimFiltro");
    f.pessoaFisica = PessoaFisica->isChecked();
    f.pessoaJuridica = PessoaJuridica->isChecked();
    for (int i = 0; i < CbEmpresa->count(); ++i)
        if (CbEmpresa->item(i)->checkState() == Qt::Checked) f.empresasMarcadas << CbEmpresa->item(i)->text();
    f.veTodasEmpresas = !Variaveis || Variaveis->EmpresaVisivel.size() >= Variaveis->EmpresaGrupo.size();
    const CondicaoCliente c = MontaFiltroCliente(f);
    if (c.ambosTiposPessoa) {
        PessoaFisica->setChecked(false);
        PessoaJuridica->setChecked(false);
    }
    FiltroSql = c.sql;
    FiltroDescricao = c.descricao;
    Botoes.value(QStringLiteral("BtFiltro"))
        ->setToolTip(FiltroSql.isEmpty() ? QStringLiteral("Filtrar clientes") : QStringLiteral("Filtro ativo"));
    if (doBotao) {
        const QString campo = DbgCliente->campoDaColuna(ColunaOrdem);
        if (!campo.isEmpty()) CampoOrdem = campo;
        MontaIndice(CampoOrdem);
    }
    SaidaFiltrarClick();
    QApplication::restoreOverrideCursor();
}

void TCadastroCliente::CancelaFiltroClick() {
    LimpaCamposClick();
    FiltroSql.clear();
    OrdemExtra.clear();
    for (QLabel* l : PnFiltro->findChildren<QLabel*>())
        if (!l->property("ordem").toString().isEmpty()) l->setStyleSheet(QStringLiteral("color: rgb(92,92,92)"));
    SigaFiltroClick(false);
    MontaIndice(CampoOrdem);
    setWindowTitle(TituloListaClientes(Cliente.ativo() ? Cliente.totalRegistros() : 0));
}

void TCadastroCliente::LimpaCamposClick() {
    preencheEmpresas();
    for (auto it = Filtros.cbegin(); it != Filtros.cend(); ++it)
        if (!(vendedorTravado_ && it.key() == u"EdVendedor")) it.value()->clear();
    PessoaFisica->setChecked(false);
    PessoaJuridica->setChecked(false);
}

void TCadastroCliente::LbFt14Click() {
    // The first click ticks every company, the next unticks them all.
    const bool marca = !EmpresasMarcadas;
    for (int i = 0; i < CbEmpresa->count(); ++i) CbEmpresa->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
    EmpresasMarcadas = marca;
    LbFt14->setText(marca ? QStringLiteral("\u2611 Empresa") : QStringLiteral("\u2610 Empresa"));
}

void TCadastroCliente::LbFt22Click() {
    // Under the filter page's top, at the left of the first date's caption.
    auto* rotulo = PnFiltro->findChild<QLabel*>(QStringLiteral("LbDataInicio"));
    const QPoint p = rotulo->mapToGlobal(QPoint(0, 0));
    AbreCalendario(Filtros.value(QStringLiteral("DataInicio")), nullptr, PnFiltro->mapToGlobal(QPoint(0, 10)).y(), p.x());
}

void TCadastroCliente::LbFt23Click() {
    auto* rotulo = PnFiltro->findChild<QLabel*>(QStringLiteral("LbDataInicio"));
    const QPoint p = rotulo->mapToGlobal(QPoint(0, 0));
    AbreCalendario(Filtros.value(QStringLiteral("DataFim")), nullptr, PnFiltro->mapToGlobal(QPoint(0, 10)).y(), p.x());
}

void TCadastroCliente::SaidaFiltrarClick() {
    PnFiltro->hide();
    DbgCliente->setFocus();
}

// ---- the current customer and its tabs ---------------------------------------------------------------

QString TCadastroCliente::texto(const char* campo) const { return TextoDoAtual(Cliente, campo); }

qint64 TCadastroCliente::recnoAtual() const { return RecnoDoAtual(Cliente); }

bool TCadastroCliente::layoutRestaurante() const { return Pagina->isTabVisible(Pagina->indexOf(PgMorneta)); }

void TCadastroCliente::Scroll() {
    StatusInativo->setText(texto("ativo") == u"N" ? QStringLiteral("Cliente inativado não poderá ser usado") : QString());
    if (Cliente.estado() == EstadoConsulta::Navegacao) mostraStatus(QString());
    QWidget* atual = Pagina->currentWidget();
    if (atual == Abas.value(QStringLiteral("Animal"))) abreAnimais();
    else if (atual == Abas.value(QStringLiteral("Contatos / Dependentes"))) abreContatos();
    else if (atual == Abas.value(QStringLiteral("Condições Comerciais"))) mostraDescricoes();
}

void TCadastroCliente::mostraDescricoes() {
    const QString tabela = texto("tabelapreco").trimmed(), convenio = texto("id_convenio").trimmed();
    LbTabelaPreco->setText(tabela.isEmpty() ? QString()
                                            : ValorSql(QStringLiteral("select Descricao from estoquepreco where tabelacodigo=") +
                                                       Aspas(tabela) +
                                                       QStringLiteral(" and descricao<>'' and descricao is not null")));
    LbConvenio->setText(convenio.isEmpty() ? QString()
                                           : ValorSql(QStringLiteral("select Descricao from descconvenio where id_convenio=") +
                                                      Aspas(convenio) +
                                                      QStringLiteral(" and descricao<>'' and descricao is not null")));
}

void TCadastroCliente::abreContatos() {
    Contat.setSql(QStringLiteral("select * from contat where Fantasia=") + Aspas(texto("fantasia")) +
                  QStringLiteral(" order by contato"));
    AbreSql(Contat, FormProceda->ZelvarRede, Contat.sql());
}

void TCadastroCliente::abreAnimais() {
    PetAnimal.setSql(QStringLiteral("select * from petanimal where id_cliente=") + Aspas(texto("id_cliente")) +
                     QStringLiteral(" order by nome"));
    AbreSql(PetAnimal, FormProceda->ZelvarRede, PetAnimal.sql());
}

void TCadastroCliente::PaginaChange() {
    QWidget* atual = Pagina->currentWidget();
    if (atual == Abas.value(QStringLiteral("Contatos / Dependentes"))) TabelaAtiva = &Contat;
    else if (atual == Abas.value(QStringLiteral("Animal"))) TabelaAtiva = &PetAnimal;
    else TabelaAtiva = &Cliente;
    Scroll();
}

void TCadastroCliente::mostraStatus(const QString& t) { Status->setText(t); }

void TCadastroCliente::mostraAba(const QString& aba) {
    if (QWidget* w = Abas.value(aba)) Pagina->setCurrentWidget(w);
}

void TCadastroCliente::recusa(const QString& mensagem, const QString& aba, const QString& controle, const QString& coluna,
                              const QString& tipo) {
    RecusaNoCadastro(Pagina, Abas, Campos, DbgCliente, mensagem, aba, controle, coluna, tipo);
}

// ---- include, edit, save, delete ---------------------------------------------------------------------

void TCadastroCliente::limpaAnteriores() {
    FantasiaAnterior.clear();
    LimiteAnterior.clear();
    VencimentoAnterior.clear();
    InicioEdicao.clear();
}

void TCadastroCliente::IncluirClick() {
    if (!Botoes.value(QStringLiteral("BtIncluir"))->isEnabled()) return;
    Consulta& t = *TabelaAtiva;
    if (!t.ativo() || t.estado() != EstadoConsulta::Navegacao) return;
    if (&t != &Cliente && Cliente.vazio()) return;
    incluindoPorBotao_ = true;
    try {
        t.anexa();
    } catch (...) {
        incluindoPorBotao_ = false;
        throw;
    }
    incluindoPorBotao_ = false;
    if (&t == &Cliente) {
        mostraAbaInclusao();
        if (auto* f = Campos.value(QStringLiteral("fantasia"))) f->setFocus();
    } else {
        (&t == &Contat ? DbgContato : DbgPetAnimal)->focaGrade();
    }
}

void TCadastroCliente::Inclusao(Consulta& c) {
    limpaAnteriores();
    mostraAbaInclusao();
    c.campo(u"id_cliente").defineInteiro(UltimoValorCampo(QStringLiteral("cliente"), QStringLiteral("rede"),
                                                          QStringLiteral("id_cliente")) + 1);
    c.campo(u"tipocli").define(QStringLiteral("BOM"));
    c.campo(u"ativo").define(QStringLiteral("S"));
    c.campo(u"contribuinte").define(QStringLiteral("T"));
    c.campo(u"estado").define(FormProceda->EstadoEmpresa);
    c.campo(u"cidade").define(FormProceda->CidadePadrao);
    c.campo(u"empresa").define(FormProceda->EmpresaPadrao);
    c.campo(u"clientedesde").defineData(QDate::currentDate());
    c.campo(u"pais").define(FormProceda->GlobalPais);
    c.campo(u"limitecredito").defineReal(LimiteInicial);
    if (ConfigModulo.SugiraCodigoCliente) c.campo(u"codigo").define(ProximoCodigo(QStringLiteral("cliente")));
    mostraStatus(QStringLiteral("Inclusão"));
}

void TCadastroCliente::AntesEditar() {
    if (!PodeAlterar) {
        Mensagem(UsuarioLogado + QStringLiteral(" você não tem direito a alterar este arquivo, operação abortada !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorRecusa);
        throw AbortoSilencioso();
    }
    if (!Pergunta(UsuarioLogado + QStringLiteral(", deseja realmente alterar este arquivo ?"))) throw AbortoSilencioso();
    Cliente.edita();
    Alteracao();
}

void TCadastroCliente::Alteracao() {
    FantasiaAnterior = texto("fantasia");
    LimiteAnterior = texto("limitecredito");
    VencimentoAnterior = texto("vencimento");
    InicioEdicao = LinhaDoCliente(Cliente);
    mostraStatus(QStringLiteral("Alteração"));
}

void TCadastroCliente::GravarClick() {
    if (!Botoes.value(QStringLiteral("BtGravar"))->isEnabled()) return;
    Consulta& t = *TabelaAtiva;
    if (t.estado() != EstadoConsulta::Insercao && t.estado() != EstadoConsulta::Edicao) return;
    ConfirmaDigitacaoPendente();
    t.grava();
}

void TCadastroCliente::AntesGravar() {
    const bool novo = Cliente.estado() == EstadoConsulta::Insercao;
    const qint64 recno = recnoAtual();
    const LinhaCliente linha = LinhaDoCliente(Cliente);
    const RecusaCliente r = ConfereCliente(FormProceda->ZelvarRede, linha, recno, layoutRestaurante(),
                                           [](const QString& p) { return Pergunta(p); });
    if (r.recusado) recusa(r.mensagem, r.aba, r.controle, r.coluna, r.tipo);

    ClienteAnterior anterior;
    anterior.fantasia = novo ? QString() : FantasiaAnterior;
    anterior.limite = novo ? QString() : LimiteAnterior;
    anterior.vencimento = novo ? QString() : VencimentoAnterior;
    anterior.inicio = novo ? QHash<QString, QString>() : InicioEdicao;
    FantasiaNova = texto("fantasia").trimmed();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ClienteGravado g =
        GravaCliente(Cliente, anterior, [](const QString& aviso) { FormProceda->MostrarAvisoProcesso(aviso); });
    QApplication::restoreOverrideCursor();
    if (!g.gravado) {
        // Nothing was written: the record stays as typed for the user to
        // correct or cancel.
        if (g.recusa.recusado) recusa(g.recusa.mensagem, g.recusa.aba, g.recusa.controle, g.recusa.coluna, g.recusa.tipo);
        recusa(UsuarioLogado + QStringLiteral(", o cliente não foi gravado, nada foi alterado.\n") + g.erro, QString(), QString(),
               QString(), QStringLiteral("ERRO"));
    }
    scrollLigado_ = false;
    Cliente.cancela();
    Cliente.atualiza();
    Cliente.localiza(QStringLiteral("recno"), QString::number(g.recno));
    mostraTotal();
    limpaAnteriores();
    FantasiaNova.clear();
    if (auto* f = Campos.value(QStringLiteral("fantasia"))) f->setEnabled(true);
    scrollLigado_ = true;
    Scroll();
    mostraStatus(QStringLiteral("Gravado"));
    DbgCliente->setFocus();
    throw AbortoSilencioso();
}

void TCadastroCliente::AntesGravarAnimal() {
    const bool temFoto = PetAnimal.temCampo(u"foto") && !PetAnimal.campo(u"foto").comoBytes().isEmpty();
    const qint64 recno = PetAnimal.estado() == EstadoConsulta::Insercao ? 0 : PetAnimal.campo(u"recno").comoInteiro();
    const RecusaCliente r = ConfereAnimal(FormProceda->ZelvarRede, LinhaDoCliente(PetAnimal), recno, temFoto);
    const auto refusa = [this](const RecusaCliente& r) {
        if (!r.coluna.isEmpty()) DbgPetAnimal->selecionaColuna(r.coluna);
        if (!r.mensagem.isEmpty()) Mensagem(r.mensagem, QStringLiteral("Atenção"), r.tipo, 0, CorRecusa);
        if (!r.controle.isEmpty())
            if (auto* w = findChild<QWidget*>(QStringLiteral("DbAnimal") + r.controle)) w->setFocus();
        throw AbortoSilencioso();
    };
    if (r.recusado) refusa(r);
    const AnimalGravado g = GravaAnimal(PetAnimal);
    if (!g.gravado) {
        if (g.recusa.recusado) refusa(g.recusa);
        Mensagem(UsuarioLogado + QStringLiteral(", o animal não foi gravado.\n") + g.erro, QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, CorRecusa);
        throw AbortoSilencioso();
    }
    PetAnimal.cancela();
    PetAnimal.atualiza();
    PetAnimal.localiza(QStringLiteral("recno"), QString::number(g.recno));
    mostraStatus(QStringLiteral("Gravado"));
    DbgPetAnimal->focaGrade();
    throw AbortoSilencioso();
}

void TCadastroCliente::CancelarClick() {
    limpaAnteriores();
    Consulta& t = *TabelaAtiva;
    if (t.estado() == EstadoConsulta::Navegacao) return;
    t.cancela();
    if (auto* f = Campos.value(QStringLiteral("fantasia"))) f->setEnabled(true);
    mostraStatus(QString());
}

void TCadastroCliente::ExcluirClick() {
    if (!Botoes.value(QStringLiteral("BtExcluir"))->isEnabled()) return;
    if (TabelaAtiva == &Contat) {
        if (!Contat.ativo() || Contat.vazio()) return;
        if (Pergunta(UsuarioLogado + QStringLiteral(", deseja excluir este contato (") + Contat.campo(u"contato").comoTexto() +
                     QStringLiteral(") ?")))
            ApagaRegistro(Contat);
        return;
    }
    if (TabelaAtiva == &PetAnimal) {
        if (!PetAnimal.ativo() || PetAnimal.vazio()) return;
        const QString detalhe = QStringLiteral("Animal excluído:") + PetAnimal.campo(u"nome").comoTexto() +
                                QStringLiteral("\ncódigo:") + PetAnimal.campo(u"codigo").comoTexto() +
                                QStringLiteral("\nchip:") + PetAnimal.campo(u"chip").comoTexto() +
                                QStringLiteral("\nProprietário: Id [") + texto("id_cliente") + QStringLiteral("] ") +
                                texto("fantasia");
        if (!LiberacaoSupervisor(QStringLiteral("Exclusão de Animal"), QStringLiteral("petanimalexcluir"), detalhe)) return;
        if (!ExecutaSql(QStringLiteral("delete from petanimal where recno=") + Aspas(PetAnimal.campo(u"recno").comoTexto()))) return;  // shown by the executor; the animal stays;
        PetAnimal.atualiza();
        return;
    }
    if (!Cliente.ativo() || Cliente.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não existe nada a excluir, arquivo vazio !!!"), QStringLiteral("Atenção"));
        return;
    }
    if (Cliente.estado() != EstadoConsulta::Navegacao) CancelarClick();
    if (Contat.ativo() && !Contat.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", exclua primeiro o arquivo de contatos !!!"), QStringLiteral("Atenção"));
        return;
    }
    if (ConfigGlobal.confirmaexclusao && !Pergunta(UsuarioLogado + QStringLiteral(", deseja excluir este registro ?"))) return;
    const QString r = ExcluiCliente(FormProceda->ZelvarRede, recnoAtual());
    if (!r.isEmpty()) {
        Mensagem(r.startsWith(UsuarioLogado) ? r : UsuarioLogado + QStringLiteral(", ") + r, QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, CorRecusa);
        DbgCliente->setFocus();
        return;
    }
    limpaAnteriores();
    Cliente.atualiza();
    mostraTotal();
    Scroll();
    DbgCliente->setFocus();
}

void TCadastroCliente::RefreshClick() {
    if (Cliente.estado() != EstadoConsulta::Navegacao) return;
    Cliente.atualiza();
    mostraTotal();
    Scroll();
}

void TCadastroCliente::SaidaClick() { close(); }

void TCadastroCliente::closeEvent(QCloseEvent* evento) {
    // House-keeping: a failure is logged by the executor and the next opening tries again.
    (void)ExecutaSql(QStringLiteral("delete from cliente where Fantasia='' or fantasia is null or fantasia='0'"), nullptr, false);
    scrollLigado_ = false;
    for (Consulta* c : {&Contat, &PetAnimal, &Cliente}) {
        if (c->ativo() && c->estado() != EstadoConsulta::Navegacao) c->cancela();
        c->fecha();
    }
    FiltroSql.clear();
    evento->accept();
}

// ---- keys --------------------------------------------------------------------------------------------

bool TCadastroCliente::teclaTela(int tecla, Qt::KeyboardModifiers m, GradeDados* grade) {
    if (tecla == Qt::Key_Insert) {
        TabelaAtiva = grade == DbgCliente ? &Cliente : grade == DbgContato ? &Contat : &PetAnimal;
        if (Botoes.value(QStringLiteral("BtIncluir"))->isEnabled()) Protegido([this] { IncluirClick(); })();
        return true;
    }
    if (tecla == Qt::Key_F3) {
        Protegido([this, grade] { pesquisaF3(grade); })();
        return true;
    }
    if (m & Qt::AltModifier) {
        const struct {
            int tecla;
            const char* botao;
            void (TCadastroCliente::*acao)();
        } teclas[] = {{Qt::Key_S, "BtGravar", &TCadastroCliente::GravarClick},
                      {Qt::Key_L, "BtCancelar", &TCadastroCliente::CancelarClick},
                      {Qt::Key_E, "BtExcluir", &TCadastroCliente::ExcluirClick},
                      {Qt::Key_R, "BtRefresh", &TCadastroCliente::RefreshClick},
                      {Qt::Key_B, "BtBusca", &TCadastroCliente::PesquisarClick}};
        for (const auto& t : teclas)
            if (t.tecla == tecla) {
                if (Botoes.value(S(t.botao))->isEnabled()) Protegido([this, a = t.acao] { (this->*a)(); })();
                return true;
            }
        if (tecla == Qt::Key_F) {
            Protegido([this] { PnFiltro->isVisible() ? SigaFiltroClick(false) : BtFiltroClick(); })();
            return true;
        }
    }
    return false;
}

void TCadastroCliente::pesquisaF3(GradeDados* grade) {
    const QString campo = grade->campoAtual().toLower();
    Consulta& dados = grade == DbgCliente ? Cliente : grade == DbgContato ? Contat : PetAnimal;
    if (!dados.ativo() || (dados.vazio() && dados.estado() == EstadoConsulta::Navegacao)) return;
    if (&dados == &Cliente && dados.estado() == EstadoConsulta::Navegacao) AntesEditar();
    if (&dados != &Cliente && dados.estado() == EstadoConsulta::Navegacao) dados.edita();
    const auto f3 = [&](const char* tabela, const char* coluna, const char* titulo, const char* alvo, const char* chave = "",
                        const char* conexao = "rede") {
        PesquisaF3(S(tabela), S(conexao), S(coluna), QString(), QString(), S(titulo), 100, 0, 0, 400, dados.campo(S(alvo)),
                   S(chave));
    };
    if (&dados == &Cliente) {
        if (campo == u"atividade") f3("Atividad", "Atividade", "Tabela de Atividade", "atividade");
        else if (campo == u"empresa") f3("Empresa", "Descricao", "Empresas do Grupo", "empresa", "", "tmp");
    } else if (&dados == &Contat) {
        if (campo == u"setor") f3("setor", "Descricao", "Setores", "setor");
    } else {
        if (campo == u"veterinario") f3("dentista", "nome", "Tabela de Veterinário", "id_veterinario", "recno");
        else if (campo == u"habitacao") f3("pethabitacao", "descricao", "Tabela de Tipos de habitação", "id_habitacao", "id_habitacao");
        else if (campo == u"especie") f3("petespecie", "Descricao", "Espécie", "especie");
        else if (campo == u"raca") f3("petraca", "Descricao", "Raça", "raca");
        else if (campo == u"pelagem") f3("petpelagem", "Descricao", "Pelagem", "pelagem");
    }
}

bool TCadastroCliente::eventFilter(QObject* objeto, QEvent* evento) {
    auto* w = qobject_cast<QWidget*>(objeto);
    if (evento->type() == QEvent::MouseButtonPress && w &&
        static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        if (w == LbFt14) {
            LbFt14Click();
            return true;
        }
        const QString calendario = w->property("calendario").toString();
        if (!calendario.isEmpty()) {
            if (calendario == u"DataInicio") LbFt22Click();
            else LbFt23Click();
            return true;
        }
        // A choice in a browsed record begins the edit after its question.
        if (qobject_cast<ComboDados*>(w) && !w->property("campo").toString().isEmpty() && Cliente.ativo() &&
            !Cliente.vazio() && Cliente.estado() == EstadoConsulta::Navegacao) {
            try {
                AntesEditar();
            } catch (const AbortoSilencioso&) {
                return true;
            }
        }
    }
    if (evento->type() == QEvent::KeyPress && w == CbVendedorAdicional) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Protegido([this] { IncluiVendedorAdicional(); })();
            return true;
        }
    }
    if (evento->type() == QEvent::FocusIn && w) {
        if (w == DbgContato) TabelaAtiva = &Contat;
        else if (w == DbgPetAnimal || w->objectName().startsWith(u"DbAnimal")) {
            // Entering the animals posts a pending customer edit first.
            if (Cliente.estado() != EstadoConsulta::Navegacao) Protegido([this] { Cliente.grava(); })();
            TabelaAtiva = &PetAnimal;
        } else if (w == DbgCliente || !w->property("campo").toString().isEmpty()) {
            if (PetAnimal.ativo() && PetAnimal.estado() != EstadoConsulta::Navegacao) Protegido([this] { PetAnimal.grava(); })();
            TabelaAtiva = &Cliente;
        }
    }
    if (evento->type() == QEvent::FocusIn && w && !w->property("campo").toString().isEmpty())
        Protegido([this, w] { AbreListaSuspensa(w); })();
    if (evento->type() == QEvent::MouseButtonPress && w &&
        (!w->property("tabela").toString().isEmpty() || !w->property("cadastro").toString().isEmpty())) {
        if (auto* rotulo = qobject_cast<QLabel*>(w)) Protegido([this, rotulo] { AbreSeletor(rotulo); })();
        return true;
    }
    if (evento->type() == QEvent::MouseButtonDblClick && w && w->property("confirmaEmail").toBool()) {
        Protegido([this, w] { ConfirmaEmail(w->property("campo").toString()); })();
        return true;
    }
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // Every key keeps the idle film away.
        if (Variaveis && Variaveis->TempoFilme.enabled()) Variaveis->TempoFilme.setEnabled(true);
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && w && EnterNoRegistro(w)) return true;
        // Enter in the contacts' last column stores the contact, changed or not.
        if (w == DbgContato && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            DbgContato->currentIndex().column() == DbgContato->model()->columnCount() - 1 && Contat.ativo() && !Contat.vazio()) {
            Protegido([this] {
                if (Contat.estado() == EstadoConsulta::Navegacao) Contat.edita();
                Contat.grava();
                DbgContato->selecionaColuna(QStringLiteral("setor"));
            })();
            return true;
        }
        if (tecla->key() == Qt::Key_Escape && w && (PnFiltro->isAncestorOf(w) || PnPesquisar->isAncestorOf(w))) {
            SaidaFiltrarClick();
            SaidaPesquisarClick();
            return true;
        }
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && w && PnPesquisar->isAncestorOf(w)) {
            // Enter in a filled box searches by it; in an empty one it walks on.
            auto* caixa = qobject_cast<QLineEdit*>(w);
            const QString t = caixa ? caixa->text() : QString();
            const bool documento = w == BcCpf || w == BcCnpj;
            const bool preenchida =
                documento ? std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }) : !t.trimmed().isEmpty();
            if (w == BcCnpj || (caixa && preenchida)) Protegido([this] { SigaPesquisarClick(); })();
            else w->nextInFocusChain()->setFocus();
            return true;
        }
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) && w && PnFiltro->isAncestorOf(w)) {
            if (w == Filtros.value(QStringLiteral("DataFim"))) Filtros.value(QStringLiteral("EdNomeCliente"))->setFocus();
            else w->nextInFocusChain()->setFocus();
            return true;
        }
        const QString campo = w ? w->property("campo").toString() : QString();
        if (!campo.isEmpty()) {
            // In the money boxes a "." is the decimal comma.
            if (tecla->text() == u"." && std::any_of(std::begin(CamposDecimais), std::end(CamposDecimais),
                                                      [&](const char* c) { return campo == S(c); })) {
                if (auto* e = qobject_cast<QLineEdit*>(w)) {
                    if (Cliente.estado() == EstadoConsulta::Navegacao) {
                        try {
                            AntesEditar();
                        } catch (const AbortoSilencioso&) {
                            return true;
                        }
                    }
                    e->insert(QStringLiteral(","));
                    return true;
                }
            }
            // A typed key in a browsed record: the edit begins after the question.
            if (!tecla->text().isEmpty() && Cliente.ativo() && !Cliente.vazio() && Cliente.estado() == EstadoConsulta::Navegacao &&
                !(tecla->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) && tecla->key() != Qt::Key_Escape &&
                tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter && tecla->key() != Qt::Key_Tab) {
                try {
                    AntesEditar();
                } catch (const AbortoSilencioso&) {
                    return true;
                }
            }
        }
    } else if (evento->type() == QEvent::MouseButtonPress && w && !w->property("ordem").toString().isEmpty()) {
        // The filter page's captions add their columns to the order.
        auto* rotulo = qobject_cast<QLabel*>(w);
        const bool verde = rotulo->styleSheet().contains(QStringLiteral("0,128,0"));
        rotulo->setStyleSheet(verde ? QStringLiteral("color: rgb(92,92,92)") : QStringLiteral("color: rgb(0,128,0)"));
        OrdemExtra += w->property("ordem").toString() + u',';
        Protegido([this] { MontaIndice(CampoOrdem); })();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

bool TCadastroCliente::EnterNoRegistro(QWidget* w) {
    if (w == DbgCliente) {
        // From the last column, on to the record's first tab.
        if (DbgCliente->currentIndex().column() != DbgCliente->model()->columnCount() - 1) return false;
        if (layoutRestaurante()) {
            Pagina->setCurrentWidget(PgMorneta);
            TipoClienteDedized->setFocus();
        } else {
            mostraAba(QStringLiteral("Dados Complementares"));
            if (QWidget* q = Campos.value(QStringLiteral("tipocli"))) q->setFocus();
        }
        return true;
    }
    const QString campo = w->property("campo").toString();
    if (campo.isEmpty() || qobject_cast<MemoDados*>(w)) return false;
    if (!Campos.contains(campo) && !w->property("restaurante").toBool()) return false;
    if (auto* e = qobject_cast<EditDados*>(w))
        if (e->ligacao().pendente() && !e->ligacao().confirma()) return true;
    if (w->property("restaurante").toBool()) {
        // The counter layout's last box stores the customer and goes back to the list.
        if (campo == u"clientedesde") {
            if (Cliente.estado() != EstadoConsulta::Navegacao) Protegido([this] { GravarClickCliente(); })();
            DbgCliente->focaGrade();
        } else {
            w->nextInFocusChain()->setFocus();
        }
        return true;
    }
    const auto vaiPara = [this](const char* aba, const char* caixa) {
        mostraAba(S(aba));
        if (QWidget* q = Campos.value(S(caixa))) q->setFocus();
    };
    if (campo == u"zona") vaiPara("Endereço", "cep");
    else if (campo == u"tabelapreco") vaiPara("Análise de Crédito", "salariobruto");
    else if (campo == u"email" || campo == u"celularcob") DbgCliente->focaGrade();
    else if (campo == u"cepcomercial") {
        mostraAba(QStringLiteral("Dados Complementares"));
        if (Cliente.estado() != EstadoConsulta::Navegacao) Protegido([this] { GravarClickCliente(); })();
        DbgCliente->focaGrade();
    } else {
        w->nextInFocusChain()->setFocus();
    }
    return true;
}

// ---- registration ------------------------------------------------------------------------------------

void RegistraTelasClientes() {
    RegistraFormulario(QStringLiteral("TCadastroCliente"), [] { return new TCadastroCliente; });
    RegistraEntrada(QStringLiteral("TCadastroCliente"), QStringLiteral("EditarCliente"),
                    [](QWidget* f, const PedidoEntrada& pedido) {
                        auto* tela = qobject_cast<TCadastroCliente*>(f);
                        if (!tela) return;
                        // (name, company, CPF, mode, control to focus); an "M" among the
                        // later arguments asks for the modal display.
                        const QStringList& a = pedido.argumentos;
                        QString cpf, modo = pedido.modal ? QStringLiteral("M") : QString();
                        for (int i = 2; i < a.size(); ++i) {
                            if (a[i] == u"M") modo = a[i];
                            else if (i == 2) cpf = a[i];
                        }
                        QWidget* foco = a.size() > 4 && !a[4].isEmpty() ? tela->findChild<QWidget*>(a[4]) : nullptr;
                        try {
                            tela->EditarCliente(a.value(0), a.value(1), cpf, modo, foco);
                        } catch (const AbortoSilencioso&) {
                        }
                    });
}
