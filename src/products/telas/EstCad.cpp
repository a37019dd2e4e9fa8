#include "products/telas/EstCad.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Validacoes.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "products/CadastroEstoque.h"
#include "products/EstDb.h"
#include "products/telas/EstReferencia.h"
#include "schema/CarregaConfiguracao.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct CursorEspera {
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

template <class F> void Protegido(F f) {
    try {
        f();
    } catch (const AbortoSilencioso&) {
    }
}

struct Comando {
    const char* nome;
    const char* dica;
    const char* direito;
};
const Comando Comandos[] = {
    {"MouseHelp", "Click botão direito do mouse em cima da dúvida", ""},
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
    if (i > 0) t = t.left(i);
    return t.trimmed();
}

struct CampoPagina {
    const char* coluna;
    const char* rotulo;
};

void ChamaRegistro(const QString& classe, const QString& entrada, const QStringList& argumentos, bool modal) {
    PedidoEntrada p;
    p.entrada = entrada;
    p.argumentos = argumentos;
    p.modal = modal;
    ChamaEntrada(CriaFormulario(classe), classe, p);
}

}  // namespace

TEstoqueCadastro::TEstoqueCadastro(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("EstoqueCadastro"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Cadastro de Estoque"));
    AjustaForm(this);
    {
        CursorEspera cursor;
        Arquivos = std::make_unique<TEstoqueArquivos>();
    }
    Filtro = Arquivos->tela.Filtro;
    Filtro->limpa();
    Arquivos->TotalProdutos = ValorSql(QStringLiteral("select count(recno) from estoque")).toInt();
    QueryAtual = &Arquivos->Estoque;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    montaBarra();
    montaGrade();
    montaPaginas();
    montaFiltro();
    ligaTela();
    resize(1100, 720);
}

TEstoqueCadastro::~TEstoqueCadastro() {
    if (DbgEstoque) DbgEstoque->setConsulta(nullptr);
}

void TEstoqueCadastro::montaBarra() {
    auto* barra = new QHBoxLayout;
    for (const Comando& c : Comandos) {
        auto* b = new QPushButton(Rotulo(c.dica), this);
        b->setObjectName(QString::fromLatin1(c.nome));
        b->setToolTip(QString::fromUtf8(c.dica));
        b->setFocusPolicy(Qt::NoFocus);
        b->setProperty("direito", QString::fromLatin1(c.direito));
        barra->addWidget(b);
        Botoes.insert(QString::fromLatin1(c.nome), b);
    }
    barra->addStretch();
    static_cast<QVBoxLayout*>(layout())->addLayout(barra);
    const auto liga = [this](const char* nome, auto f) {
        connect(Botoes.value(QString::fromLatin1(nome)), &QPushButton::clicked, this, [f] { Protegido(f); });
    };
    liga("BtSaida", [this] { close(); });
    liga("BtExcluir", [this] { ExcluirClick(); });
    liga("BtCancelar", [this] { CancelarClick(); });
    liga("BtCalculadora", [] { ChamaRegistro(QStringLiteral("TCalculadora"), QStringLiteral("Show"), {}, false); });
    liga("BtImprimir", [this] { DefineImprimir(); });
    liga("BtGravar", [this] { BtGravarClick(); });
    liga("BtFiltro", [this] { BtFiltroClick(); });
    liga("BtIncluir", [this] { BtIncluirClick(); });
    liga("BtAlterar", [this] { BtAlterarClick(); });
    liga("BtReferencia", [this] { BtReferenciaClick(); });
    liga("BtConfig", [] { ChamaRegistro(QStringLiteral("TEstoqueConfigEtiqueta"), QStringLiteral("Show"), {}, true); });
    liga("BtCodigoBarra", [] { ChamaRegistro(QStringLiteral("TCodigoBarra"), QStringLiteral("MostraCpEtiqueta"), {}, true); });
}

void TEstoqueCadastro::montaGrade() {
    DbgEstoque = new GradeDados(this);
    DbgEstoque->setObjectName(QStringLiteral("DbgEstoque"));
    DbgEstoque->installEventFilter(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(DbgEstoque, 3);
    StatusPainel = new QLabel(this);
    StatusPainel->setFrameShape(QFrame::Panel);
    StatusPainel->setFrameShadow(QFrame::Sunken);
    static_cast<QVBoxLayout*>(layout())->addWidget(StatusPainel);
    connect(DbgEstoque, &GradeDados::tituloClicado, this,
            [this](int, const QString& campo) { Protegido([&] { DbgEstoqueTitleClick(campo); }); });
    DbgEstoque->setAoTecla([this](int tecla, Qt::KeyboardModifiers mods) {
        bool tratado = false;
        Protegido([&] { tratado = Atalho(tecla, mods); });
        return tratado;
    });
    DbgEstoque->setCorCelula([this](int linha, const QString& campo) {
        GradeDados::CoresCelula cor;
        Consulta& e = Arquivos->Estoque;
        const auto valor = [&](const char16_t* nome) {
            const int i = e.indiceCampo(nome);
            return i < 0 ? QVariant() : e.valorNaLinha(linha, i);
        };
        const auto pinta = [&](const char* fundo, const char* texto) {
            if (fundo) cor.fundo = QColor(QLatin1String(fundo));
            if (texto) cor.texto = QColor(QLatin1String(texto));
        };
        const QString c = campo.toLower();
        if (valor(u"recno").toLongLong() % 2 == 0) pinta("#DFEFFF", nullptr);
        if (c == u"recno" || c == u"saldohistorico" || c == u"reservado" || c == u"saldo") pinta("#C0C0C0", nullptr);
        if (c == u"codigo" && !Arquivos->tela.CodigoAlteravel) pinta("#C0C0C0", nullptr);
        const QString tipo = valor(u"tipoproduto").toString();
        if (tipo == u"Serviço") pinta("#8A8AFF", "#FFFFFF");
        else if (tipo == u"Locação") pinta("#FFA87D", "#000000");
        else if (tipo == u"Matéria Prima") pinta("#95FF95", "#000000");
        else if (tipo == u"Patrimônio") pinta("#800080", "#FFFFFF");
        else if (tipo == u"Consumo") pinta("#00FFFF", "#000000");
        if (valor(u"ativo").toString() != u"S") pinta("#FFFF80", "#000000");
        if (c == u"saldo") {
            const double saldo = valor(u"saldo").toDouble();
            if (valor(u"minimo").toDouble() > saldo) pinta("#FFFFFF", "#FF0000");
            if (saldo < 0) pinta("#FF0000", "#FFFFFF");
        }
        const QModelIndex atual = DbgEstoque->currentIndex();
        if (atual.isValid() && atual.row() == linha && DbgEstoque->campoDaColuna(atual.column()) == campo && DbgEstoque->hasFocus())
            pinta("#FFFF00", "#000000");
        return cor;
    });
}

void TEstoqueCadastro::montaPaginas() {
    Pagina = new QTabWidget(this);
    Pagina->setObjectName(QStringLiteral("Pagina"));
    static_cast<QVBoxLayout*>(layout())->addWidget(Pagina, 2);
    const auto pagina = [this](const QString& titulo, std::initializer_list<CampoPagina> campos) {
        auto* w = new QWidget(Pagina);
        auto* g = new QGridLayout(w);
        int i = 0;
        for (const CampoPagina& c : campos) {
            auto* e = new EditDados(w);
            const QString coluna = QString::fromLatin1(c.coluna);
            e->setObjectName(coluna);
            e->installEventFilter(this);
            e->liga(&Arquivos->Estoque, coluna);
            Editores.insert(coluna.toLower(), e);
            g->addWidget(new QLabel(QString::fromUtf8(c.rotulo), w), (i / 4) * 2, i % 4);
            g->addWidget(e, (i / 4) * 2 + 1, i % 4);
            ++i;
        }
        g->setRowStretch(g->rowCount(), 1);
        Pagina->addTab(w, titulo);
        return w;
    };
    const auto preco = [](const QString& nome, const char* padrao) {
        return nome.isEmpty() ? QString::fromUtf8(padrao) : nome;
    };
    const QByteArray venda = preco(ConfigGlobal.NomePrecoVenda, "R$ Venda").toUtf8();
    const QByteArray promocao = preco(ConfigGlobal.NomePrecoPromocao, "Promoção").toUtf8();
    const QByteArray revenda = preco(ConfigGlobal.NomePrecoRevenda, "Revenda").toUtf8();
    const QByteArray extra1 = preco(ConfigGlobal.NomeExtra1, "Extra 1").toUtf8(), extra2 = preco(ConfigGlobal.NomeExtra2, "Extra 2").toUtf8(),
                     extra3 = preco(ConfigGlobal.NomeExtra3, "Extra 3").toUtf8();
    pagina(QStringLiteral("1 - Dados Complementares"),
           {{"tipoproduto", "Tipo"}, {"PrecoCompra", "R$ Compra"}, {"PrecoCusto", "R$ Custo"}, {"PrecoVenda", venda.constData()},
            {"MargemLucro", "Margem %"}, {"PrecoPromocao", promocao.constData()}, {"PrecoRevenda", revenda.constData()},
            {"PrecoMinimo", "Menor Preço"}, {"grupo", "Grupo"}, {"subgrupo", "Sub-Grupo"}, {"unidade", "       Unidade"},
            {"fornecedor", "Nome do Fornecedor"}, {"estoqueextra1", extra1.constData()}, {"estoqueextra2", extra2.constData()},
            {"estoqueextra3", extra3.constData()}, {"peso", "Peso"}, {"embalagem", "Embalagem"}, {"localizacao", "Localização"},
            {"observacao", "Observação"}, {"detalhada", "Descrição Detalhada"}});
    pagina(QStringLiteral("2 - Fiscal"),
           {{"classificacaofiscal", "Classificação Fiscal"}, {"tributaria", "Situação Tributária"}, {"icms", "ICMS %"},
            {"ipi", "IPI %"}, {"ncm", "NCM / NBS"}, {"cest", "CEST"}, {"natureza", "CFOP saída"}, {"naturezaentrada", "CFOP entrada"},
            {"piscst", "Pis"}, {"cofcst", "Cofins"}, {"piscstcompra", "Pis compra"}, {"cofcstcompra", "Cofins Compra"}});
    pagina(QStringLiteral("NFC-e"), {{"tributariaconsumidor", "Situação Tributária exclusiva pra consumidor"}});
    pagina(QStringLiteral("Impostos / custos"), {{"customedio", "R$ Custo Médio"}, {"ipi", "IPI %"}});
    const auto grade = [this](const QString& titulo, Consulta* dados) {
        auto* g = new GradeDados(Pagina);
        g->setConsulta(dados);
        g->installEventFilter(this);
        Pagina->addTab(g, titulo);
    };
    grade(QStringLiteral("3 - Grade"), &Arquivos->GradeNovo);
    grade(QStringLiteral("4 - Unidade Relacionada"), &Arquivos->EstUnidade);
    pagina(QStringLiteral("5 - Foto"), {{"descricaoetiqueta", "Descrição da etiqueta"}, {"localfotoproduto", "Arquivo da foto"}});
    pagina(QStringLiteral("6 - Calcular preço / promoção"),
           {{"PrecoCusto", "R$ Custo"}, {"PrecoVenda", venda.constData()}, {"promocaoinicio", "Promoção início"},
            {"promocaofim", "Promoção fim"}});
    grade(QStringLiteral("7 - Cotação"), &Arquivos->Cotacao);
    grade(QStringLiteral("Preço Hora"), &Arquivos->PrecoHora);
    pagina(QStringLiteral("8 - Morneta"), {{"impressoradedized", "Impressora cozinha"}, {"empresabaixa", "Empresa estoque"}});
    pagina(QStringLiteral("9 - Fórmula Personalizada"), {});
    pagina(QStringLiteral("Oficina"), {});
    pagina(QStringLiteral("Tablet"), {});
    pagina(QStringLiteral("Telsu"), {});
    grade(QStringLiteral("Comissão Vendedor"), &Arquivos->VendedorCom);
    pagina(QStringLiteral("Home Page"), {});
    pagina(QStringLiteral("Produção"), {});
    for (const PaginaOpcional& p : PaginasOpcionais()) {
        for (int i = 0; i < Pagina->count(); ++i)
            if (Pagina->tabText(i) == p.pagina) Pagina->setTabVisible(i, OpcaoLigadaPorPadrao(p.opcao));
    }
    connect(Pagina, &QTabWidget::currentChanged, this, [this](int i) { Protegido([&] { paginaMudou(i); }); });
}

void TEstoqueCadastro::paginaMudou(int indice) {
    const QString titulo = Pagina->tabText(indice);
    Arquivos->tela.PaginaAtiva = titulo;
    auto& a = *Arquivos;
    if (titulo == u"3 - Grade") {
        QueryAtual = &a.GradeNovo;
        a.MontaGrade();
    } else if (titulo == u"4 - Unidade Relacionada") {
        a.SalvaProdutoPrimeiro();
        QueryAtual = &a.EstUnidade;
        a.MontaEstoqueUnidade();
    } else if (titulo == u"7 - Cotação") {
        QueryAtual = &a.Cotacao;
        a.MontaCotacao();
    } else if (titulo == u"Preço Hora") {
        a.SalvaProdutoPrimeiro();
        QueryAtual = &a.PrecoHora;
        a.MontaPrecoHora();
    } else if (titulo == u"Comissão Vendedor") {
        QueryAtual = &a.VendedorCom;
        a.MontaComissao();
    } else {
        QueryAtual = &a.Estoque;
    }
}

void TEstoqueCadastro::montaFiltro() {
    PnFiltro = new QFrame(this);
    PnFiltro->setObjectName(QStringLiteral("PnFiltro"));
    PnFiltro->setFrameShape(QFrame::StyledPanel);
    PnFiltro->setAutoFillBackground(true);
    PnFiltro->setStyleSheet(QStringLiteral("QFrame#PnFiltro { background: #e8eef8; border: 2px solid #3a5fa0; }"));
    auto* raiz = new QVBoxLayout(PnFiltro);
    auto* titulo = new QLabel(QStringLiteral("Filtro geral"), PnFiltro);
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
    connect(cancela, &QPushButton::clicked, this, [this] { Protegido([this] { CancelaFiltroClick(); }); });
    connect(Preview, &QPushButton::clicked, this, [this] { Protegido([this] { FiltroSigaClick(Preview); }); });
    connect(FiltroSiga, &QPushButton::clicked, this, [this] { Protegido([this] { FiltroSigaClick(FiltroSiga); }); });
    connect(limpa, &QPushButton::clicked, this, [this] { LimpaCamposClick(); });

    auto* g = new QGridLayout;
    int n = 0;
    const auto caixa = [&](QLineEdit*& e, const char* nome, const QString& rotulo, bool maiuscula = false) {
        e = new QLineEdit(PnFiltro);
        e->setObjectName(QString::fromLatin1(nome));
        e->installEventFilter(this);
        if (maiuscula)
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                const int p = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(p);
            });
        g->addWidget(new QLabel(rotulo, PnFiltro), (n / 4) * 2, n % 4);
        g->addWidget(e, (n / 4) * 2 + 1, n % 4);
        ++n;
    };
    const auto combo = [&](QComboBox*& c, const char* nome, const QString& rotulo, const QStringList& itens) {
        c = new QComboBox(PnFiltro);
        c->setObjectName(QString::fromLatin1(nome));
        c->addItems(itens);
        c->installEventFilter(this);
        g->addWidget(new QLabel(rotulo, PnFiltro), (n / 4) * 2, n % 4);
        g->addWidget(c, (n / 4) * 2 + 1, n % 4);
        ++n;
    };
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
    combo(SituacaoSaldo, "SituacaoSaldo", QStringLiteral("Situação do Saldo"),
          {QStringLiteral("Todos os Tipos"), QStringLiteral("Saldo Positivo"), QStringLiteral("Saldo Negativo"),
           QStringLiteral("Saldo Zerado"), QStringLiteral("Diferente de Zero"), QStringLiteral("Abaixo do Mínimo"),
           QStringLiteral("Saldo = Mínimo"), QStringLiteral("Código Fab cruzado")});
    combo(ComoFiltrar, "ComoFiltrar", QStringLiteral("Metodologia Filtro"),
          {QStringLiteral("Começando com"), QStringLiteral("Diferente"), QStringLiteral("Em Qualquer Parte"),
           QStringLiteral("Exatamente Igual")});
    CkPromocao = new QCheckBox(QStringLiteral("Produtos em Promoção"), PnFiltro);
    g->addWidget(CkPromocao, (n / 4) * 2 + 1, n % 4);
    ++n;
    raiz->addLayout(g);
    auto* baixo = new QHBoxLayout;
    auto* empresas = new QVBoxLayout;
    LbEmpresaFiltro = new QLabel(QStringLiteral("Empresa"), PnFiltro);
    LbEmpresaFiltro->setObjectName(QStringLiteral("LbEmpresaFiltro"));
    LbEmpresaFiltro->installEventFilter(this);
    empresas->addWidget(LbEmpresaFiltro);
    CbEmpresaEstoque = new QListWidget(PnFiltro);
    CbEmpresaEstoque->setMaximumHeight(90);
    empresas->addWidget(CbEmpresaEstoque);
    baixo->addLayout(empresas);
    auto* fornecedores = new QVBoxLayout;
    fornecedores->addWidget(new QLabel(QStringLiteral("Fornecedores"), PnFiltro));
    FornecedorMemo = new QPlainTextEdit(PnFiltro);
    FornecedorMemo->setMaximumHeight(90);
    fornecedores->addWidget(FornecedorMemo);
    baixo->addLayout(fornecedores);
    raiz->addLayout(baixo);
    LbMetodoFiltro = new QPushButton(PnFiltro);  // the sender the openers pass
    LbMetodoFiltro->hide();
    PnFiltro->hide();
    PnFiltro->installEventFilter(this);

    // The company list: every company the user may see, all ticked.
    for (const QString& e : Variaveis->EmpresaVisivel) {
        auto* item = new QListWidgetItem(e, CbEmpresaEstoque);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

void TEstoqueCadastro::ligaTela() {
    auto& t = Arquivos->tela;
    t.Empresas = Variaveis->EmpresaVisivel;
    t.PaginaAtiva = QStringLiteral("1 - Dados Complementares");
    t.FiltroHabilitado = true;
    t.SugerirCodigo = ConfigAtiva(QStringLiteral("estoquesugerircodigo"));
    t.CodigoAlteravel = !(t.SugerirCodigo && ConfigAtiva(QStringLiteral("estoquenaoalterarcodigo")));
    t.IncluirHabilitado = TemDireito(QStringLiteral("EstIncluirEstoque"));
    t.SelecionaColuna = [this](const QString& c) {
        DbgEstoque->selecionaColuna(c);
        DbgEstoque->setFocus();
    };
    t.FocaGrade = [this] { DbgEstoque->setFocus(); };
    t.FocaControle = [this](const QString& pagina, const QString& controle) {
        for (int i = 0; i < Pagina->count() && !pagina.isEmpty(); ++i)
            if (Pagina->tabText(i) == pagina) Pagina->setCurrentIndex(i);
        if (QWidget* w = Editores.value(controle.toLower())) w->setFocus();
        else if (QWidget* w2 = findChild<QWidget*>(controle)) w2->setFocus();
    };
    t.Status = [this](int painel, const QString& texto) {
        if (painel == 1) StatusPainel->setText(texto);
    };
    t.Titulo = [this](const QString& texto) { setWindowTitle(texto); };
    if (!t.CodigoAlteravel)
        Arquivos->Estoque.setAoDefinirTexto(QStringLiteral("codigo"),
                                            [a = Arquivos.get()](Campo c, const QString& s) { a->AlteracaoBloqueada(c, s); });
    for (const char* nome : {"BtIncluir", "BtConfig"}) {
        QPushButton* b = Botoes.value(QString::fromLatin1(nome));
        const QString direito = b->property("direito").toString();
        const bool tem = direito.isEmpty() || TemDireito(direito);
        b->setEnabled(tem);
        if (!tem) b->setToolTip(b->toolTip() + SufixoSemDireito);
    }
}

bool TEstoqueCadastro::Abre() {
    // Rights of the delete, print, alter and references commands.
    for (const char* nome : {"BtExcluir", "BtImprimir", "BtAlterar", "BtReferencia"}) {
        QPushButton* b = Botoes.value(QString::fromLatin1(nome));
        const bool tem = TemDireito(b->property("direito").toString());
        b->setEnabled(tem);
        if (!tem && !b->toolTip().contains(MarcaSemDireito)) b->setToolTip(b->toolTip() + SufixoSemDireito);
    }
    Arquivos->tela.EditarHabilitado = Botoes.value(QStringLiteral("BtAlterar"))->isEnabled();
    Consulta& e = Arquivos->Estoque;
    CursorEspera cursor;
    QString sql;
    if (Filtro->ativa()) {
        sql = SqlListaEstoque(CamposSelect, *Filtro, OrdemCampo);
    } else {
        sql = QStringLiteral("select ") + CamposSelect + QStringLiteral(" from estoque order by atualizadodatahora desc limit 0,100");
    }
    Arquivos->tela.SqlLista = sql;
    if (!AbreSql(e, FormProceda->ZelvarRede, sql)) return false;
    if (!Filtro->ativa()) setWindowTitle(TituloUltimos100(Arquivos->TotalProdutos));
    if (!TemDireito(QStringLiteral("EstAlterarEstoque"))) {
        const bool minimo = TemDireito(QStringLiteral("estalterarminimo"));
        for (const QString& c : e.nomesCampos()) {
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
    AbreSql(Arquivos->Natureza, FormProceda->ZelvarRede, QStringLiteral("select * from natureza"));
    AbreSql(Arquivos->Cotacao, FormProceda->ZelvarRede, QStringLiteral("select * from cotacao order by Codigo"));
    DbgEstoque->setConsulta(&e);
    DbgEstoque->setColunas({QStringLiteral("recno"), QStringLiteral("empresa"), QStringLiteral("codigo"), QStringLiteral("descricao"),
                            QStringLiteral("codigofornecedor"), QStringLiteral("minimo"), QStringLiteral("pesavel"),
                            QStringLiteral("ativo"), QStringLiteral("saldohistorico"), QStringLiteral("reservado"),
                            QStringLiteral("saldo")});
    for (auto [c, t] : {std::pair{"recno", "Registro"}, std::pair{"empresa", "Empresa [ F3 ]"}, std::pair{"codigo", "Código"},
                        std::pair{"descricao", "Descrição Resumida do Produto"}, std::pair{"codigofornecedor", "Cód Fáb / N.Série"},
                        std::pair{"minimo", "Mínimo"}, std::pair{"pesavel", "Pesar?"}, std::pair{"ativo", "Ativo"},
                        std::pair{"saldohistorico", "Sd hst"}, std::pair{"reservado", "Reservado"}, std::pair{"saldo", "Saldo"}})
        DbgEstoque->setTitulo(QString::fromLatin1(c), QString::fromUtf8(t));
    for (const char* c : {"recno", "saldohistorico", "reservado"}) DbgEstoque->setColunaSomenteLeitura(QString::fromLatin1(c), true);
    coloreTitulos();
    aberto_ = true;
    DbgEstoque->selecionaColuna(QStringLiteral("recno"));
    DbgEstoque->setFocus();
    return true;
}

void TEstoqueCadastro::coloreTitulos() { CorTituloGrade(DbgEstoque, 0, 0, OrdemIndice); }

void TEstoqueCadastro::abreLista(const QString& sql) {
    CursorEspera cursor;
    Arquivos->tela.SqlLista = sql;
    AbreSql(Arquivos->Estoque, FormProceda->ZelvarRede, sql);
    coloreTitulos();
    setWindowTitle(TituloItens(Arquivos->Estoque.totalRegistros()));
}

// ---- commands ---------------------------------------------------------------------

void TEstoqueCadastro::BtIncluirClick() {
    if (!Botoes.value(QStringLiteral("BtIncluir"))->isEnabled()) return;
    if (QueryAtual == &Arquivos->Estoque) Arquivos->Incluir();
    else Arquivos->IncluiSatelite(*QueryAtual);
}

void TEstoqueCadastro::BtAlterarClick() {
    QPushButton* b = Botoes.value(QStringLiteral("BtAlterar"));
    if (!b->isEnabled()) return;
    b->setProperty("tag", 100);
    Arquivos->tela.EditarMarcado = true;
    Arquivos->Alterar(true);
    Arquivos->tela.EditarMarcado = false;
    b->setProperty("tag", 0);
}

void TEstoqueCadastro::ExcluirClick() {
    if (!QueryAtual || !QueryAtual->ativo() || QueryAtual->vazio()) return;
    if (ConfigGlobal.confirmaexclusao &&
        Mensagem(UsuarioLogado + QStringLiteral(", deseja excluir este registro ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM")
        return;
    QueryAtual->apaga();
}

void TEstoqueCadastro::BtGravarClick() {
    auto& a = *Arquivos;
    for (Consulta* c : {&a.Estoque, &a.GradeNovo, &a.Cotacao, &a.EstUnidade, &a.PrecoHora, &a.VendedorCom})
        if (c->ativo() && c->estado() != EstadoConsulta::Navegacao) c->grava();
}

void TEstoqueCadastro::CancelarClick() {
    if (QueryAtual == &Arquivos->Estoque) Arquivos->Cancelar();
    else if (QueryAtual) QueryAtual->cancela();
}

void TEstoqueCadastro::BtReferenciaClick() {
    if (!Botoes.value(QStringLiteral("BtReferencia"))->isEnabled() || Arquivos->Estoque.vazio()) return;
    auto* r = new TEstoqueReferencia;
    r->Executar(Arquivos->Estoque.campo(u"recno").comoTexto(), Arquivos->Estoque.campo(u"descricao").comoTexto());
}

// ---- filter -------------------------------------------------------------------------

void TEstoqueCadastro::BtFiltroClick() {
    if (Arquivos->Estoque.estado() != EstadoConsulta::Navegacao) Arquivos->Cancelar();
    PnFiltro->adjustSize();
    PnFiltro->resize(qMin(width() - 20, 900), PnFiltro->sizeHint().height());
    MostraPainel(PnFiltro, CodigoFiltro, width(), height(), true);
    PnFiltro->raise();
    Preview->setEnabled(true);
}

void TEstoqueCadastro::SaidaObjetosClick() {
    PnFiltro->hide();
    DbgEstoque->selecionaColuna(QStringLiteral("recno"));
    DbgEstoque->setFocus();
}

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
    c.fornecedores = FornecedorMemo->toPlainText().split(u'\n', Qt::SkipEmptyParts);
    for (int i = 0; i < CbEmpresaEstoque->count(); ++i)
        if (CbEmpresaEstoque->item(i)->checkState() == Qt::Checked) c.empresasMarcadas << CbEmpresaEstoque->item(i)->text();
    c.totalEmpresas = CbEmpresaEstoque->count();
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

void TEstoqueCadastro::mostraEstadoFiltro() {
    QPushButton* b = Botoes.value(QStringLiteral("BtFiltro"));
    Arquivos->tela.FiltroAtivo = Filtro->ativa();
    b->setToolTip(Filtro->ativa() ? QStringLiteral("Filtro ativo") : QStringLiteral("Filtrar estoque"));
    b->setText(Filtro->ativa() ? QStringLiteral("Filtro ativo") : QStringLiteral("Filtro"));
}

void TEstoqueCadastro::FiltroSigaClick(QObject* remetente) {
    if (PnFiltro->isHidden()) return;
    const CaixasFiltroEstoque c = CaixasFiltro();
    if (c.situacaoSaldo == u"Código Fab cruzado") {
        abreLista(SqlCruzadoFiltro(CamposSelect, c.situacaoSaldo, OrdemCampo));
    } else if (!c.referencia.isEmpty()) {
        abreLista(SqlReferenciaFiltro(CamposSelect, c.referencia, c.situacaoSaldo, OrdemCampo));
    } else {
        const std::pair<QLineEdit*, const char*> limites[] = {{MenorVenda, "O Menor Valor do Preço de Venda"},
                                                              {MaiorVenda, "O Maior Valor do Preço de Venda"},
                                                              {MenorCompra, "O Menor Valor do Preço de Compra"},
                                                              {MaiorCompra, "O Maior Valor do Preço de Compra"}};
        for (auto [caixa, rotulo] : limites)
            if (!caixa->text().isEmpty()) ValidaValorPadrao(caixa->text(), QString::fromUtf8(rotulo), caixa);
        const ResultadoFiltro r = MontaFiltroEstoque(c);
        Filtro->define(r.condicoes, r.titulo);
        mostraEstadoFiltro();
        abreLista(SqlListaEstoque(CamposSelect, *Filtro, OrdemCampo));
    }
    if (remetente) {
        SaidaObjetosClick();
        if (remetente == Preview) DefineImprimir();
    }
}

void TEstoqueCadastro::CancelaFiltroClick() {
    Filtro->limpa();
    abreLista(SqlListaEstoque(CamposSelect, *Filtro, OrdemCampo));
    mostraEstadoFiltro();
    SaidaObjetosClick();
}

void TEstoqueCadastro::LimpaCamposClick() {
    for (QLineEdit* e : {CodigoFiltro, EdCodigoReferencia, DescricaoFiltro, FornecedorFiltro, GrupoFiltro, SubGrupoFiltro,
                         MenorVenda, MaiorVenda, MenorCompra, MaiorCompra, InicioCompraFiltro, FimCompraFiltro,
                         CodigoFabricaFiltro, LocalFiltro, RegistroFiltro})
        e->clear();
    FornecedorMemo->clear();
    CbTipoProduto->setCurrentIndex(0);
    CbPesavel->setCurrentIndex(0);
    CbAtivo->setCurrentText(QStringLiteral("S"));
    SituacaoSaldo->setCurrentIndex(0);
}

void TEstoqueCadastro::ImEmpresaEstoqueClick() {
    const bool marca = imagemEmpresa_ == 6;
    imagemEmpresa_ = marca ? 5 : 6;
    for (int i = 0; i < CbEmpresaEstoque->count(); ++i) CbEmpresaEstoque->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
}

void TEstoqueCadastro::FiltraPorProduto(const QString& codigo, const QString& empresa) {
    CodigoFiltro->setText(codigo);
    if (!empresa.isEmpty()) {
        imagemEmpresa_ = 5;
        ImEmpresaEstoqueClick();
        for (int i = 0; i < CbEmpresaEstoque->count(); ++i)
            if (CbEmpresaEstoque->item(i)->text() == empresa) CbEmpresaEstoque->item(i)->setCheckState(Qt::Checked);
    }
    PnFiltro->show();
    FiltroSigaClick(LbMetodoFiltro);
}

void TEstoqueCadastro::DbgEstoqueTitleClick(const QString& campo) {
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
    OrdemIndice = DbgEstoque->colunaDoCampo(campo);
    OrdemCampo = campo;
    abreLista(SqlListaEstoque(CamposSelect, *Filtro, OrdemCampo));
}

void TEstoqueCadastro::DefineImprimir() {
    setWindowState(windowState() | Qt::WindowMinimized);
    ChamaRegistro(QStringLiteral("TEstoqueImpressao"), QStringLiteral("Executar"),
                  {Arquivos->Estoque.sql(), Filtro->titulo(), DbgEstoque->campoDaColuna(OrdemIndice)}, true);
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

// ---- keyboard ------------------------------------------------------------------------

EstadoAtalho TEstoqueCadastro::estadoAtalho() const {
    EstadoAtalho e;
    e.painelFiltro = PnFiltro->isVisible() || (!PnFiltro->isHidden() && !isVisible());
    const auto ligado = [this](const char* nome) { return Botoes.value(QString::fromLatin1(nome))->isEnabled(); };
    e.calendario = ligado("BtCalendario");
    e.excluir = ligado("BtExcluir");
    e.imprimir = ligado("BtImprimir");
    e.gravar = ligado("BtGravar");
    e.clonar = ligado("BtEstoqueClonar");
    e.calculadora = ligado("BtCalculadora");
    e.incluir = ligado("BtIncluir");
    return e;
}

bool TEstoqueCadastro::Atalho(int tecla, Qt::KeyboardModifiers mods) {
    const DecisaoAtalho d = DecideAtalhoCadastro(tecla, mods, estadoAtalho());
    switch (d.acao) {
    case AcaoAtalho::Nenhuma: return false;
    case AcaoAtalho::Engole: return true;
    case AcaoAtalho::Encerra: return true;
    case AcaoAtalho::Ajuda: return true;
    case AcaoAtalho::FocaPrecoVenda:
        if (QWidget* w = Editores.value(QStringLiteral("precovenda"))) {
            Pagina->setCurrentIndex(0);
            w->setFocus();
        }
        return true;
    case AcaoAtalho::Calendario: ChamaRegistro(QStringLiteral("TCalendario"), QStringLiteral("Show"), {}, false); return true;
    case AcaoAtalho::Excluir: ExcluirClick(); return true;
    case AcaoAtalho::FiltraFechando: FiltroSigaClick(FiltroSiga); return true;
    case AcaoAtalho::AbreFiltro: BtFiltroClick(); return true;
    case AcaoAtalho::LimpaFiltro: LimpaCamposClick(); return true;
    case AcaoAtalho::CancelaAtual: CancelarClick(); return true;
    case AcaoAtalho::FiltraImprime: FiltroSigaClick(Preview); return true;
    case AcaoAtalho::Imprime: DefineImprimir(); return true;
    case AcaoAtalho::FiltraAberto: FiltroSigaClick(nullptr); return true;
    case AcaoAtalho::Gravar: BtGravarClick(); return true;
    case AcaoAtalho::Clonar: ChamaRegistro(QStringLiteral("TEstoqueClonar"), QStringLiteral("Show"), {}, true); return true;
    case AcaoAtalho::Calculadora: ChamaRegistro(QStringLiteral("TCalculadora"), QStringLiteral("Show"), {}, false); return true;
    case AcaoAtalho::Pagina: {
        static const char* const paginas[] = {"", "1 - Dados Complementares", "2 - Fiscal", "3 - Grade", "4 - Unidade Relacionada",
                                              "5 - Foto", "6 - Calcular preço / promoção", "7 - Cotação", "8 - Morneta",
                                              "9 - Fórmula Personalizada"};
        for (int i = 0; i < Pagina->count(); ++i)
            if (Pagina->tabText(i) == QString::fromUtf8(paginas[d.pagina]) && Pagina->isTabVisible(i)) Pagina->setCurrentIndex(i);
        return true;
    }
    case AcaoAtalho::Incluir: BtIncluirClick(); return true;
    }
    return false;
}

bool TEstoqueCadastro::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == LbEmpresaFiltro && evento->type() == QEvent::MouseButtonPress) {
        ImEmpresaEstoqueClick();
        return true;
    }
    if (evento->type() == QEvent::FocusIn) {
        if (auto* w = qobject_cast<QLineEdit*>(objeto)) {
            CorEntradaSaida(QStringLiteral("1"), w, 0x80FFFF, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0);
            QMetaObject::invokeMethod(w, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
        if (objeto == DbgEstoque) QueryAtual = &Arquivos->Estoque;
        return false;
    }
    if (evento->type() == QEvent::FocusOut) {
        if (auto* w = qobject_cast<QLineEdit*>(objeto)) CorEntradaSaida(QStringLiteral("0"), w, 0x80FFFF, 0xFFFFFF, 0xC0C0C0, 0xC0C0C0);
        return false;
    }
    if (evento->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    bool tratado = false;
    Protegido([&] {
        if (k->text() == u"." && k->modifiers() == Qt::NoModifier) {
            auto* e = qobject_cast<QLineEdit*>(objeto);
            const QString coluna = DbgEstoque->campoDaColuna(DbgEstoque->currentIndex().column());
            if (e && PontoViraVirgula(e->objectName(), coluna, QString(), Pagina->tabText(Pagina->currentIndex()) == u"Impostos / custos")) {
                e->insert(QStringLiteral(","));
                tratado = true;
                return;
            }
        }
        if (objeto == FornecedorFiltro && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            if (!FornecedorFiltro->text().isEmpty()) FornecedorMemo->appendPlainText(FornecedorFiltro->text());
            tratado = true;
            return;
        }
        if (k->key() == Qt::Key_Escape) {
            if (PnFiltro->isVisible()) SaidaObjetosClick();
            else close();
            tratado = true;
            return;
        }
        tratado = Atalho(k->key(), k->modifiers());
        if (!tratado && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && objeto != DbgEstoque) {
            focusNextChild();
            tratado = true;
        }
    });
    return tratado;
}

void TEstoqueCadastro::keyPressEvent(QKeyEvent* evento) {
    bool tratado = false;
    Protegido([&] {
        if (evento->key() == Qt::Key_Escape) {
            if (PnFiltro->isVisible()) SaidaObjetosClick();
            else close();
            tratado = true;
            return;
        }
        tratado = Atalho(evento->key(), evento->modifiers());
    });
    if (!tratado) QWidget::keyPressEvent(evento);
}

void TEstoqueCadastro::closeEvent(QCloseEvent* evento) {
    // A pending edit is not posted by closing.
    for (Consulta* c : {&Arquivos->Estoque, &Arquivos->GradeNovo, &Arquivos->Cotacao, &Arquivos->EstUnidade,
                        &Arquivos->PrecoHora, &Arquivos->VendedorCom})
        if (c->ativo() && c->estado() != EstadoConsulta::Navegacao) c->cancela();
    QWidget::closeEvent(evento);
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
        bool filtrado = false;
        for (const QString& a : p.argumentos) {
            if (a.startsWith(QLatin1String("CodigoFiltro="))) codigo = a.mid(13), filtrado = true;
            else if (a.startsWith(QLatin1String("Empresa="))) empresa = a.mid(8);
            else if (a.startsWith(QLatin1String("Pagina="))) pagina = a.mid(7);
        }
        if (filtrado) t->FiltraPorProduto(codigo, empresa);
        for (int i = 0; i < t->Pagina->count() && !pagina.isEmpty(); ++i)
            if (t->Pagina->tabText(i) == pagina) t->Pagina->setCurrentIndex(i);
        if (!t->Abre()) {
            t->close();
            return;
        }
        ExibeFormulario(t, p.modal, p.modal ? 2 : (p.estado ? p.estado : 2));
    });
    RegistraEntrada(classe, QStringLiteral("FiltroSigaClick"), [](QWidget* f, const PedidoEntrada&) {
        if (auto* t = qobject_cast<TEstoqueCadastro*>(f)) Protegido([t] { t->FiltroSigaClick(t->LbMetodoFiltro); });
    });
    RegistraEntrada(classe, QStringLiteral("ImEmpresaEstoqueClick"), [](QWidget* f, const PedidoEntrada&) {
        if (auto* t = qobject_cast<TEstoqueCadastro*>(f)) t->ImEmpresaEstoqueClick();
    });
}
