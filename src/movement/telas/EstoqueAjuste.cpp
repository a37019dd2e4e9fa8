/*
 * Runs the stock adjustment dialog, where the user builds a list of products with a desired
 * balance and then posts it. The lines live in a list table on the local connection, and both
 * grids show them through one shared query, Ajuste. Lines are typed, picked with F3, read by code,
 * captured or imported; field handlers fill in the product data, and antesGravar checks a line and
 * works out its difference and value before it is stored. Printing and posting first finish a row
 * still being edited. The company cannot be changed while the open list has lines.
 */
#include "movement/telas/EstoqueAjuste.h"

#include "common/Contadores.h"
#include "common/PesquisaF3.h"
#include "common/telas/ListasTabela.h"
#include "common/telas/PaineisLista.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "movement/AjusteEstoque.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "printing/telas/Genericos.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

Conexao& local() { return FormProceda->ZelvarLocal; }

// True just for the answer "SIM"; whatever else Mensagem returns counts as a refusal, so callers
// can treat false as "do nothing".
bool Questiona(const QString& texto, const QString& titulo = QStringLiteral("Responda-me")) {
    return Mensagem(texto, titulo, QStringLiteral("?"), 0, CorAmarela) == u"SIM";
}

// The parent widget owns the returned field, so callers do not delete it.
QLineEdit* Edit(const QString& nome, QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    return e;
}

// The order matters: PreparaGrade sets widths by position, with recno at 0, codigo at 1, descricao
// at 2 and codigofornecedor at 3. Moving a name here means moving its width there.
const QStringList Colunas{QStringLiteral("recno"),          QStringLiteral("codigo"),        QStringLiteral("descricao"),
                          QStringLiteral("codigofornecedor"), QStringLiteral("saldodesejado"), QStringLiteral("saldoatual"),
                          QStringLiteral("saldodiferenca")};

// Used for both grids, so the two pages keep the same columns, titles and colours. The captured g
// in the colour callback is the grid that stores the callback.
void PreparaGrade(GradeDados* g, Consulta* c) {
    g->setConsulta(c);
    g->setColunas(Colunas);
    g->setTitulo(QStringLiteral("recno"), QStringLiteral("Ítem"));
    g->setTitulo(QStringLiteral("codigo"), QStringLiteral("Código"));
    g->setTitulo(QStringLiteral("descricao"), QStringLiteral("Descrição [ F3 ]"));
    g->setTitulo(QStringLiteral("codigofornecedor"), QStringLiteral("Código Fábrica"));
    g->setTitulo(QStringLiteral("saldodesejado"), QStringLiteral("Saldo Desejado"));
    g->setTitulo(QStringLiteral("saldoatual"), QStringLiteral("Saldo Atual"));
    g->setTitulo(QStringLiteral("saldodiferenca"), QStringLiteral("Diferença"));
    g->setColunaSomenteLeitura(QStringLiteral("recno"), true);
    // The current balance is painted grey below like the difference, but it is not made read-only
    // here; typing into it is turned down by the "saldoatual" handler in preparaEventos.
    g->setColunaSomenteLeitura(QStringLiteral("saldodiferenca"), true);
    for (const char* c : {"saldodesejado", "saldoatual", "saldodiferenca"}) g->setCasasDecimais(QLatin1String(c), 2);
    g->setMensagemCinza(UsuarioLogado + QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!"));
    g->setCorCelula([g](int, const QString& campo) {
        GradeDados::CoresCelula c;
        c.fundo = (campo == u"saldoatual" || campo == u"saldodiferenca") ? QColor(Qt::lightGray) : QColor(Qt::white);
        c.texto = Qt::black;
        return c;
    });
    g->setColumnWidth(0, 50);
    g->setColumnWidth(1, 90);
    g->setColumnWidth(2, 300);
    g->setColumnWidth(3, 130);
}

}  // namespace

TEstoqueAjuste::TEstoqueAjuste(QWidget* pai) : QDialog(pai), Ajuste(nullptr, QStringLiteral("Ajuste")) {
    setObjectName(QStringLiteral("EstoqueAjuste"));
    setWindowTitle(QStringLiteral(" Ajuste de Estoque"));
    // Qt deletes the dialog once it has been closed, so instances have to come from new, as they
    // do in RegistraEstoqueAjuste, and must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    CbEmpresa = LinhaEmpresa(raiz, this);

    Pg = new QTabWidget(this);
    Pg->setObjectName(QStringLiteral("Pg"));
    auto* padrao = new QWidget;
    padrao->setObjectName(QStringLiteral("PgPadrao"));
    auto* lp = new QVBoxLayout(padrao);
    DbgAjuste = new GradeDados(padrao);
    DbgAjuste->setObjectName(QStringLiteral("DbgAjuste"));
    lp->addWidget(DbgAjuste);
    Pg->addTab(padrao, QStringLiteral("Padrão"));
    auto* especial = new QWidget;
    especial->setObjectName(QStringLiteral("PgEspecial"));
    auto* le = new QVBoxLayout(especial);
    auto* leitura = new QHBoxLayout;
    leitura->addWidget(new QLabel(QStringLiteral("Código do Produto"), especial));
    EdCodigo = Edit(QStringLiteral("EdCodigo"), especial);
    EdCodigo->setToolTip(QStringLiteral("Código do Produto"));
    leitura->addWidget(EdCodigo);
    le->addLayout(leitura);
    DbgEspecial = new GradeDados(especial);
    DbgEspecial->setObjectName(QStringLiteral("DbgEspecial"));
    le->addWidget(DbgEspecial);
    Pg->addTab(especial, QStringLiteral("Concumitante"));
    raiz->addWidget(Pg, 1);

    // The panels shown over the list by their buttons.
    const PainelBusca busca = CriaPainelBusca(this, QStringLiteral("BuscaInicial"), QStringLiteral("BuscaFinal"));
    // The whole panel is kept as well as its separate fields, because BuscaSigaClick passes it in
    // one piece to BuscaNaLista.
    busca_ = busca;
    PnBusca = busca.painel;
    BuscaNumero = busca.numero;
    BuscaCodigo = busca.codigo;
    BuscaDescricao = busca.descricao;
    BuscaInicial = busca.inicial;
    BuscaFinal = busca.final_;
    raiz->addWidget(PnBusca);
    LigaAcao(busca.siga, this, [this] { BuscaSigaClick(); });

    PnImpressao = new QGroupBox(QStringLiteral("Impressão"), this);
    PnImpressao->setObjectName(QStringLiteral("PnImpressao"));
    auto* li = new QHBoxLayout(PnImpressao);
    CbTipoListagem = new QComboBox(PnImpressao);
    CbTipoListagem->setObjectName(QStringLiteral("CbTipoListagem"));
    // ImpressaoSigaClick picks the condition by index: 0 prints without a sign test, 1 takes
    // differences above zero, and the remaining entry takes those below zero. Reordering these
    // items would change what gets printed.
    CbTipoListagem->addItems({QStringLiteral("Listagem padrão"), QStringLiteral("Listagem de falta"),
                              QStringLiteral("Listagem de sobra")});
    li->addWidget(CbTipoListagem, 1);
    auto* impSiga = BotaoLista(QStringLiteral("Executar"), QStringLiteral("ImpressaoSiga"), QStringLiteral("Executar"), PnImpressao);
    auto* impSaida = BotaoLista(QStringLiteral("Saída"), QStringLiteral("ImpressaoSaida"), QStringLiteral("Saída"), PnImpressao);
    li->addWidget(impSiga);
    li->addWidget(impSaida);
    PnImpressao->hide();
    raiz->addWidget(PnImpressao);
    LigaAcao(impSiga, this, [this] { ImpressaoSigaClick(); });
    connect(impSaida, &QPushButton::clicked, this, [this] {
        PnImpressao->hide();
        PnConfig->hide();
    });

    const PainelCaptura captura = CriaPainelCaptura(this);
    PnCaptura = captura.painel;
    CapturaGrupo = captura.grupo;
    CapturaSubGrupo = captura.subGrupo;
    CapturaDescricao = captura.descricao;
    CapturaFornecedor = captura.fornecedor;
    raiz->addWidget(PnCaptura);
    LigaAcao(captura.siga, this, [this] { SigaFornecedorClick(); });
    connect(captura.saida, &QPushButton::clicked, this, [this] { DbgAjuste->focaGrade(); });

    PnConfig = new QGroupBox(QStringLiteral("Configuração"), this);
    PnConfig->setObjectName(QStringLiteral("PnConfig"));
    auto* fg = new QFormLayout(PnConfig);
    CfgCodigoPosicao = Edit(QStringLiteral("CfgCodigoPosicao"), PnConfig);
    CfgCodigoComprimento = Edit(QStringLiteral("CfgCodigoComprimento"), PnConfig);
    CfgQtdePosicao = Edit(QStringLiteral("CfgQtdePosicao"), PnConfig);
    CfgQtdeComprimento = Edit(QStringLiteral("CfgQtdeComprimento"), PnConfig);
    // Three characters allow positions and lengths up to 999.
    for (QLineEdit* e : {CfgCodigoPosicao, CfgCodigoComprimento, CfgQtdePosicao, CfgQtdeComprimento}) e->setMaxLength(3);
    fg->addRow(QStringLiteral("Código posição"), CfgCodigoPosicao);
    fg->addRow(QStringLiteral("Código comprimento"), CfgCodigoComprimento);
    fg->addRow(QStringLiteral("Qtde posição"), CfgQtdePosicao);
    fg->addRow(QStringLiteral("Qtde comprimento"), CfgQtdeComprimento);
    auto* bg = new QHBoxLayout;
    auto* cfgSalvar = BotaoLista(QStringLiteral("Executar"), QStringLiteral("ImConfigSalvar"), QStringLiteral("Executar"), PnConfig);
    auto* cfgSaida = BotaoLista(QStringLiteral("Saída"), QStringLiteral("ImConfigSaida"), QStringLiteral("Saída"), PnConfig);
    bg->addStretch();
    bg->addWidget(cfgSalvar);
    bg->addWidget(cfgSaida);
    fg->addRow(bg);
    PnConfig->hide();
    raiz->addWidget(PnConfig);
    LigaAcao(cfgSalvar, this, [this] { ImConfigSalvarClick(); });
    connect(cfgSaida, &QPushButton::clicked, this, [this] {
        PnImpressao->hide();
        PnConfig->hide();
    });

    Incluir = BotaoLista(QStringLiteral("Incluir"), QStringLiteral("Incluir"), QStringLiteral("Incluir"), this);
    Gravar = BotaoLista(QStringLiteral("Gravar"), QStringLiteral("Gravar"), QStringLiteral("Gravar"), this);
    Cancelar = BotaoLista(QStringLiteral("Cancelar"), QStringLiteral("Cancelar"),
                     QStringLiteral("desfazer última alteração antes de gravar"), this);
    Excluir = BotaoLista(QStringLiteral("Excluir"), QStringLiteral("Excluir"), QStringLiteral("Excluir"), this);
    Limpar = BotaoLista(QStringLiteral("Limpar"), QStringLiteral("Limpar"), QStringLiteral("Apagar todos os registros"), this);
    Busca = BotaoLista(QStringLiteral("Localizar"), QStringLiteral("Busca"), QStringLiteral("Localizar produto"), this);
    Preview = BotaoLista(QStringLiteral("Imprimir"), QStringLiteral("Preview"), QStringLiteral("Imprimir"), this);
    Captura = BotaoLista(QStringLiteral("Capturar"), QStringLiteral("Captura"), QStringLiteral("Capturar o arquivo de Estoque"), this);
    Importar = BotaoLista(QStringLiteral("Importar Txt"), QStringLiteral("Importar"), QStringLiteral("Importar Txt"), this);
    BtConfig = BotaoLista(QStringLiteral("Configurar"), QStringLiteral("BtConfig"),
                     QStringLiteral("Configurar formato arquivo txt para captura"), this);
    AjusteSiga = BotaoLista(QStringLiteral("Executar"), QStringLiteral("AjusteSiga"), QStringLiteral("Executar"), this);
    AjusteSaida = BotaoLista(QStringLiteral("Saída"), QStringLiteral("AjusteSaida"), QStringLiteral("Saída"), this);
    BarraBotoes(raiz, {Incluir, Gravar, Cancelar, Excluir, Limpar, Busca, Preview, Captura, Importar, BtConfig},
                {AjusteSiga, AjusteSaida});
    Rodape = RodapeLista(raiz, QStringLiteral("ao final dos lançamentos click em siga para executar o ajuste de estoque !!!"),
                         this);

    // The member pointer f is captured by value, because liga is a local of the constructor and is
    // gone by the time a button is clicked.
    const auto liga = [this](QPushButton* b, void (TEstoqueAjuste::*f)()) { LigaAcao(b, this, [this, f] { (this->*f)(); }); };
    liga(Incluir, &TEstoqueAjuste::IncluirClick);
    liga(Gravar, &TEstoqueAjuste::GravarClick);
    liga(Cancelar, &TEstoqueAjuste::CancelarClick);
    liga(Excluir, &TEstoqueAjuste::ExcluirClick);
    liga(Limpar, &TEstoqueAjuste::LimparClick);
    liga(Busca, &TEstoqueAjuste::BuscaClick);
    liga(Preview, &TEstoqueAjuste::PreviewClick);
    liga(Captura, &TEstoqueAjuste::CapturaClick);
    liga(Importar, &TEstoqueAjuste::ImportarClick);
    liga(BtConfig, &TEstoqueAjuste::BtConfigClick);
    liga(AjusteSiga, &TEstoqueAjuste::AjusteSigaClick);
    liga(AjusteSaida, &TEstoqueAjuste::AjusteSaidaClick);
    // These connections wrap their handlers in ExecutaSemAborto because a handler may give up by
    // throwing AbortoSilencioso, and Qt does not support exceptions leaving a slot.
    connect(CbEmpresa, &QComboBox::currentTextChanged, this, [this] { ExecutaSemAborto([this] { CbEmpresaChange(); }); });
    // Connected after the tabs were added: adding the first tab to a QTabWidget changes the
    // current index and emits currentChanged, which would otherwise run PgChange while the dialog
    // is still being built.
    connect(Pg, &QTabWidget::currentChanged, this, [this](int p) { ExecutaSemAborto([this, p] { PgChange(p); }); });
    connect(EdCodigo, &QLineEdit::returnPressed, this, [this] { ExecutaSemAborto([this] { EdCodigoEnter(); }); });

    // Both grids share one query, so whatever reopens it on one page also replaces the rows behind
    // the other.
    PreparaGrade(DbgAjuste, &Ajuste);
    PreparaGrade(DbgEspecial, &Ajuste);
    for (GradeDados* g : {DbgAjuste, DbgEspecial}) {
        g->setAoTecla([this, g](int tecla, Qt::KeyboardModifiers) { return teclaGrade(g, tecla); });
        connect(g, &GradeDados::tituloClicado, this, [this](int coluna, const QString& campo) {
            ExecutaSemAborto([&] {
                // Sorting reads the list again and would drop a row still in edit or insertion, so
                // the user is asked first. A refusal returns with the row untouched; a
                // confirmation cancels the edit before the query is reopened.
                if (Ajuste.estado() == EstadoConsulta::Edicao || Ajuste.estado() == EstadoConsulta::Insercao) {
                    if (!Questiona(UsuarioLogado + QStringLiteral(", Atenção. você clicou no barra de títulos [") + campo +
                                  QStringLiteral("] para ordenar por este campo porém você está no modo de "
                                                 "alteração / incluão de itens, se o sistema ordenar pelo título que clicou "
                                                 "os dados alterados serão perdidos, confirma operação ?")))
                        return;
                    Ajuste.cancela();
                }
                abreLista(QStringLiteral(" order by ") + campo);
                CorTituloGrade(DbgAjuste, 5723991, 0xFFFFFF, coluna);
            });
        });
    }
    preparaEventos();
    AjustaForm(this);
    resize(980, 560);
}

// The query is closed here, while both it and the grids pointing at it still exist; the child
// widgets are destroyed later, by the Qt base class.
TEstoqueAjuste::~TEstoqueAjuste() { Ajuste.fecha(); }

QString TEstoqueAjuste::empresa() const { return CbEmpresa->currentText().trimmed(); }

// Builds the whole statement anew each time, so a filter or order from an earlier call does not
// carry over. The complement is appended as it is and needs its own leading space: " order by
// Codigo" gives "select * from", the table name, then "order by Codigo". An empty complement loads
// the full list.
void TEstoqueAjuste::abreLista(const QString& complemento) {
    Ajuste.setConexao(&local());
    Ajuste.setTabela(TabelaListaAjuste());
    AbreSql(Ajuste, local(), QStringLiteral("select * from ") + TabelaListaAjuste() + complemento);
}

void TEstoqueAjuste::preencheProduto(const ProdutoAjuste& p, bool comCodigo) {
    if (comCodigo) Ajuste.campo(u"codigo").define(p.codigo);
    Ajuste.campo(u"codigofornecedor").define(p.codigoFornecedor);
    Ajuste.campo(u"descricao").define(p.descricao);
    Ajuste.campo(u"saldoatual").defineReal(p.saldo);
    Ajuste.campo(u"unidade").define(p.unidade);
}

// Installs the rules of the list on the query itself, so they hold whichever grid the user types
// in. Several handlers go on after an AtencaoEFoca under the assumption that the call does not
// return; if it did, a refused value would still be written.
void TEstoqueAjuste::preparaEventos() {
    // A new line takes the company from the combo box and a recno one above what UltimoValorCampo
    // reports for the list table, so 7 gives 8. The desired balance starts at zero.
    Ajuste.eventos().novoRegistro = [this](Consulta& c) {
        c.campo(u"empresa").define(empresa());
        c.campo(u"recno").defineInteiro(UltimoValorCampo(TabelaListaAjuste(), QStringLiteral("local"), QStringLiteral("recno")) + 1);
        c.campo(u"saldodesejado").defineReal(0);
    };
    Ajuste.eventos().antesGravar = [this](Consulta&) { antesGravar(); };
    // Typed codes are trimmed and put in upper case before the lookup, so " ab12 " is searched and
    // stored as "AB12". The lookup uses the company saved in the row, not the one shown in the
    // combo box. An inactive product blanks the field before the warning, while an unknown one is
    // refused without that.
    Ajuste.setAoDefinirTexto(QStringLiteral("codigo"), [this](Campo campo, const QString& texto) {
        const QString codigo = Maiusculo(texto.trimmed());
        const QString emp = Ajuste.campo(u"empresa").comoTexto();
        const ProdutoAjuste p = ProdutoPorCodigo(codigo, emp);
        if (!p.achado)
            AtencaoEFoca(UsuarioLogado + QStringLiteral(" código do produto não existe para Empresa [") + emp + QStringLiteral("] !!!"),
                   DbgAjuste);
        if (p.inativo) {
            campo.define(QString());
            AtencaoEFoca(UsuarioLogado + QStringLiteral(" código do produto está inativado, impossível fazer ajuste !!!"), DbgAjuste);
        }
        campo.define(codigo);
    });
    // Fills the rest of the line from the product once the code is in place. An empty or unknown
    // code returns quietly and leaves the other fields as they were. The difference is not
    // recalculated here although the current balance may change; antesGravar does that before the
    // row is stored.
    Ajuste.setAoValidar(QStringLiteral("codigo"), [this](Campo campo) {
        const QString codigo = campo.comoTexto().trimmed();
        if (codigo.isEmpty()) return;
        const ProdutoAjuste p = ProdutoPorCodigo(codigo, Ajuste.campo(u"empresa").comoTexto());
        if (!p.achado) return;
        // The field being validated is not written again from here.
        Ajuste.campo(u"descricao").define(p.descricao);
        Ajuste.campo(u"saldoatual").defineReal(p.saldo);
        Ajuste.campo(u"codigofornecedor").define(p.codigoFornecedor);
        Ajuste.campo(u"unidade").define(p.unidade);
    });
    // The way in by factory code: it finds the product, then writes the product code, description
    // and current balance, and moves the cursor on to the desired balance. An inactive product
    // clears codigo, so that no earlier code stays in the line.
    Ajuste.setAoDefinirTexto(QStringLiteral("codigofornecedor"), [this](Campo campo, const QString& texto) {
        const QString emp = Ajuste.campo(u"empresa").comoTexto();
        const ProdutoAjuste p = ProdutoPorCodigoFabrica(texto.trimmed(), emp);
        if (!p.achado)
            AtencaoEFoca(UsuarioLogado + QStringLiteral(" código de fábrica não existe !!!"), DbgAjuste);
        if (p.inativo) {
            Ajuste.campo(u"codigo").define(QString());
            AtencaoEFoca(UsuarioLogado + QStringLiteral(" código do produto está inativado, impossível fazer ajuste !!!"), DbgAjuste);
        }
        Ajuste.campo(u"codigo").define(p.codigo);
        campo.define(Maiusculo(texto.trimmed()));
        Ajuste.campo(u"descricao").define(p.descricao);
        Ajuste.campo(u"saldoatual").defineReal(p.saldo);
        DbgAjuste->selecionaColuna(QStringLiteral("saldodesejado"));
    });
    Ajuste.setAoDefinirTexto(QStringLiteral("saldodesejado"), [this](Campo campo, const QString& texto) {
        campo.defineReal(TextoParaFloat(texto));
        // The difference is desired minus current: a desired balance of 12 against a current 15
        // gives -3, a reduction, while 15 against 12 gives 3.
        Ajuste.campo(u"saldodiferenca").defineReal(TextoParaFloat(texto) - Ajuste.campo(u"saldoatual").comoReal());
    });
    // Turns down text typed by the user; the product handlers fill this field with defineReal
    // instead. The text is not written, so the balance read from the product stays.
    Ajuste.setAoDefinirTexto(QStringLiteral("saldoatual"), [this](Campo, const QString&) {
        AtencaoEFoca(UsuarioLogado + QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!"), DbgAjuste);
    });
    // The company of a line comes from the combo box when the line is created, so typing over it
    // is refused and the focus goes to that box.
    Ajuste.setAoDefinirTexto(QStringLiteral("empresa"), [this](Campo, const QString&) {
        AtencaoEFoca(UsuarioLogado +
                   QStringLiteral(" este campo não pode ser alterado dessa Forma, é necessário definir a empresa acima !!!"),
               CbEmpresa);
    });
}

// Runs before a row is stored and stops the save by throwing. The checks go from cheap to costly
// in effect: a blank description, a repeated code, the product itself, then the recalculated
// figures, and last the size and colour form, which opens only for a line that has passed
// everything else.
void TEstoqueAjuste::antesGravar() {
    // A line without a description has no product behind it, so it is cancelled without a message;
    // the exception then keeps the save from carrying on with a row that was just dropped.
    if (Ajuste.campo(u"descricao").comoTexto().trimmed().isEmpty()) {
        Ajuste.cancela();
        DbgAjuste->focaGrade();
        throw AbortoSilencioso();
    }
    const QString emp = Ajuste.campo(u"empresa").comoTexto().trimmed();
    const QString codigo = Ajuste.campo(u"codigo").comoTexto().trimmed();
    // A non-empty answer means the code is already in the list for this company. The recno of the
    // current line goes along, so that an edited line can be told apart from the others.
    if (!LinhaDuplicadaAjuste(empresa(), codigo, Ajuste.campo(u"recno").comoTexto()).isEmpty()) {
        DbgAjuste->selecionaColuna(QStringLiteral("recno"));
        AtencaoEFoca(UsuarioLogado + QStringLiteral(", esse código já foi lançado verifique !!!"), DbgAjuste);
    }
    // The product is looked up again at saving time, since it may have been deactivated after the
    // code was typed, and its sale price is needed for the value below.
    const ProdutoAjuste p = ProdutoPorCodigo(codigo, emp);
    if (!p.achado)
        AtencaoEFoca(UsuarioLogado + QStringLiteral(" código do produto não encontrado pra empresa [") + emp + QStringLiteral("] !!!"),
               DbgAjuste);
    if (p.inativo)
        AtencaoEFoca(UsuarioLogado + QStringLiteral(" código do produto está inativado, impossível fazer ajuste !!!"), DbgAjuste);
    // Worked out again because the current balance may have changed after the desired one was
    // typed. With desired 10, current 4 and a price of 2.50, the difference is 6 and the value
    // 15.00; with desired 3 and current 5, they are -2 and -5.00.
    const double diferenca = Ajuste.campo(u"saldodesejado").comoReal() - Ajuste.campo(u"saldoatual").comoReal();
    Ajuste.campo(u"saldodiferenca").defineReal(diferenca);
    Ajuste.campo(u"valor").defineReal(p.precoVenda * diferenca);
    const double desejado = Ajuste.campo(u"saldodesejado").comoReal();
    // The distribution is asked for only when some stock is to remain and the product has at least
    // one row in grade; "limit 1" is enough because just the existence matters. A desired balance
    // of zero skips the form.
    if (desejado > 0 && !ValorSql(QStringLiteral("select recno from grade where id_estoque=") + Aspas(p.recno) +
                                  QStringLiteral(" limit 1"))
                             .isEmpty()) {
        // The size and colour distribution of the line, kept in this
        // workstation's scratch grid table under the product code.
        QVariant resposta;
        QWidget* grade = CriaFormulario(QStringLiteral("TGradeLancamento"));
        // The sixth argument is "4" for a positive difference and "5" otherwise, so a line whose
        // difference is zero also goes as "5".
        PedidoEntrada pedido{QStringLiteral("AbrirCamposGrade"),
                             {codigo, codigo, emp, codigo, Ajuste.campo(u"saldodesejado").comoTexto(),
                              diferenca > 0 ? QStringLiteral("4") : QStringLiteral("5"), QStringLiteral("ajuste")},
                             true};
        // The form answers through a pointer to a local variable, which is read right after
        // ChamaEntrada; the call therefore has to be finished before this method goes on.
        pedido.resposta = &resposta;
        ChamaEntrada(grade, QStringLiteral("TGradeLancamento"), pedido);
        // An answer of "0", or none at all, gives up the save, so a product with a grid is not
        // stored without its distribution.
        if (resposta.toString() == u"0" || resposta.toString().isEmpty()) throw AbortoSilencioso();
    }
}

// Offers a stock count first, then loads the list and the companies, and shows the dialog last, so
// that it opens with its data in place.
void TEstoqueAjuste::MostraAjuste(bool modal) {
    Pg->setCurrentIndex(0);
    if (Questiona(UsuarioLogado + QStringLiteral(", se você vai ajustar o Estoque lembre antes "
                                                "de fazer a contagem para ter certeza do saldo do produto a ser ajustado. "
                                                "Deseja fazer a contagem agora ?"),
                 QStringLiteral("Lembrete !!!"))) {
        // The count form may be destroyed during the first call; QPointer then turns null, and the
        // second call is skipped instead of reaching a deleted widget.
        QPointer<QWidget> contagem = CriaFormulario(QStringLiteral("TFrmContagemEstoque"));
        ChamaEntrada(contagem, QStringLiteral("TFrmContagemEstoque"),
                     PedidoEntrada{QStringLiteral("MostraContagem"), {QString(), QString()}});
        if (contagem)
            ChamaEntrada(contagem, QStringLiteral("TFrmContagemEstoque"), PedidoEntrada{QStringLiteral("BtSigaClick")});
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    abreLista();
    // Filling the combo box changes its text, and CbEmpresaChange would answer with its warning
    // whenever the list already holds lines. The signals stay blocked until the right company is
    // selected.
    CbEmpresa->blockSignals(true);
    PreencheCombo(CbEmpresa, FormProceda->ZelvarRede, QStringLiteral("Empresa"), QStringLiteral("Descricao"), QString(),
                  QString(), false, true);
    // Lines left from an earlier session decide the company; the default one applies just when the
    // list is empty.
    const QString daLista = Ajuste.vazio() ? FormProceda->EmpresaPadrao : Ajuste.campo(u"empresa").comoTexto().trimmed();
    // A company missing from the combo is added first, because setCurrentText on a non-editable
    // QComboBox selects nothing when no item matches.
    if (CbEmpresa->findText(daLista) < 0 && !daLista.isEmpty()) CbEmpresa->addItem(daLista);
    CbEmpresa->setCurrentText(daLista);
    empresaAnterior_ = daLista;
    CbEmpresa->blockSignals(false);
    CorTituloGrade(DbgAjuste, 5723991, 0xFFFFFF, 0);
    QApplication::restoreOverrideCursor();
    MostraDialogo(this, modal);
}

// Lines belong to the company they were entered for, so with a non-empty list the choice is put
// back to the company of the current line and the user is told why. Signals are blocked during
// that step, or restoring the text would call this method again.
void TEstoqueAjuste::CbEmpresaChange() {
    if (Ajuste.ativo() && !Ajuste.vazio()) {
        CbEmpresa->blockSignals(true);
        CbEmpresa->setCurrentText(Ajuste.campo(u"empresa").comoTexto().trimmed());
        CbEmpresa->blockSignals(false);
        Mensagem(QStringLiteral("Não é Permitido alterar a empresa enquanto não for feita a conclusão do Ajuste para a "
                                "empresa definida. !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
        return;
    }
    empresaAnterior_ = empresa();
}

void TEstoqueAjuste::PgChange(int pagina) {
    // A row not stored was told and stays in edit; the page changes all the same.
    static_cast<void>(terminaPendente());
    // The first page shows the full list by code. The second opens with " limit 0,0", which
    // returns no rows but leaves the query open with its columns, so its grid stays blank until
    // EdCodigoEnter reads a product.
    abreLista(pagina == 0 ? QStringLiteral(" order by Codigo") : QStringLiteral(" limit 0,0"));
    if (pagina == 1) EdCodigo->setFocus();
}

// A company is required first because the product lookups depend on it. The query is opened if
// needed, since a row can be added only to an open one.
void TEstoqueAjuste::IncluirClick() {
    if (empresa().isEmpty())
        AtencaoEFoca(UsuarioLogado + QStringLiteral(", você tem que definir qual a empresa que quer fazer ajuste !!!"), CbEmpresa);
    if (!Ajuste.ativo()) abreLista();
    Ajuste.anexa();
    DbgAjuste->selecionaColuna(QStringLiteral("codigo"));
    DbgAjuste->focaGrade();
}

// Does nothing unless a row is being edited; antesGravar may still stop the save.
void TEstoqueAjuste::GravarClick() {
    if (EdicaoPendente(Ajuste)) Ajuste.grava();
}

void TEstoqueAjuste::CancelarClick() {
    if (EdicaoPendente(Ajuste)) Ajuste.cancela();
}

// False means the edited row could not be stored. Printing and posting stop in that case because
// they work from the stored table, while PgChange carries on.
bool TEstoqueAjuste::terminaPendente() { return TerminaPendente(Ajuste); }

void TEstoqueAjuste::ExcluirClick() {
    if (!Ajuste.ativo() || Ajuste.vazio()) return;
    if (Questiona(UsuarioLogado + QStringLiteral(", deseja Excluir este Registro ?"))) {
        // The distribution goes first and is matched by product code, not by recno, which works
        // because antesGravar refuses a second line with the same code. If this delete fails, the
        // line is kept, so the two tables do not drift apart.
        if (!ExecutaSql(QStringLiteral("delete from ") + TabelaGradeAjuste() + QStringLiteral(" where id_vendadet=") +
                        Aspas(Ajuste.campo(u"codigo").comoTexto().trimmed()))) {
            DbgAjuste->focaGrade();
            return;  // shown by the executor; the line stays with its distribution
        }
        ApagaRegistro(Ajuste);
    }
    DbgAjuste->focaGrade();
}

// Empties both tables completely, without a condition. The distribution goes first, and if that
// fails the list is left alone.
void TEstoqueAjuste::LimparClick() {
    if (!Questiona(UsuarioLogado + QStringLiteral(", deseja excluir todos os registros desse ajuste ?"))) return;
    if (!ExecutaSql(QStringLiteral("delete from ") + TabelaGradeAjuste())) return;
    // Shown and logged by the executor; the list reopened below shows what is left.
    (void)ExecutaSqlLocal(QStringLiteral("delete from ") + TabelaListaAjuste());
    abreLista();
}

void TEstoqueAjuste::BuscaClick() {
    PnBusca->show();
    BuscaNumero->setFocus();
}

// The condition found is kept in faixa_, where it also narrows the listing in ImpressaoSigaClick
// until the next search. When BuscaNaLista returns nothing, the list is not reopened here.
void TEstoqueAjuste::BuscaSigaClick() {
    faixa_.clear();
    faixa_ = BuscaNaLista(Ajuste, busca_);
    if (!faixa_.isEmpty()) {
        abreLista(faixa_ + QStringLiteral(" order by Codigo"));
        CorTituloGrade(DbgAjuste, 5723991, 0xFFFFFF, 0);
    }
    PnBusca->hide();
    DbgAjuste->focaGrade();
}

void TEstoqueAjuste::PreviewClick() {
    PnImpressao->show();
    CbTipoListagem->setFocus();
}

void TEstoqueAjuste::ImpressaoSigaClick() {
    PnImpressao->hide();
    // The report reads the stored table rather than the grid, so a row still in edit must be saved
    // first or it would be absent or out of date on paper.
    if (!terminaPendente()) return;
    const int tipo = CbTipoListagem->currentIndex();
    QString condicao;
    if (tipo == 0) condicao = faixa_;
    else {
        // With no search range and type 1 the condition is " where saldodiferenca>0"; with a
        // range, " and saldodiferenca>0" is added to it, which relies on faixa_ already starting
        // with its own "where". Lines whose difference is zero appear in neither of the two signed
        // listings.
        const QString sinal = tipo == 1 ? QStringLiteral("saldodiferenca>0") : QStringLiteral("saldodiferenca<0");
        condicao = faixa_.isEmpty() ? QStringLiteral(" where ") + sinal : faixa_ + QStringLiteral(" and ") + sinal;
    }
    // The viewer reads the rows again when it closes, long after this click
    // returned: they belong to the report's form.
    auto g = std::make_unique<TGenerico01>();
    Consulta& imp = g->dadosProprios(&local(), QStringLiteral("AjusteImp"));
    if (!AbreSql(imp, local(), QStringLiteral("select * from ") + TabelaListaAjuste() + condicao + QStringLiteral(" order by Codigo")))
        return;
    g->TituloPrincipal().texto = QStringLiteral("Ajuste de Estoque - ") + CbTipoListagem->currentText();
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloTerciario().texto.clear();
    g->setConsulta(&imp);
    // The seven entries have to match the loop limit below, and Valor must stay last because the
    // total is lined up with label 7.
    const struct {
        QString rotulo;
        const char* campo;
        int largura;
    } colunas[] = {{QStringLiteral("Descrição do Produto"), "Descricao", 270},
                   {QStringLiteral("Código"), "Codigo", 60},
                   {QStringLiteral("Código Fab"), "CodigoFornecedor", 90},
                   {QStringLiteral("Saldo Atual"), "SaldoAtual", 70},
                   {Pg->currentIndex() == 1 ? QStringLiteral("Saldo Encontrado") : QStringLiteral("Saldo Desejado"),
                    "SaldoDesejado", 80},
                   {QStringLiteral("Diferença"), "SaldoDiferenca", 70},
                   {QStringLiteral("Valor ") + FormProceda->Moeda, "Valor", 80}};
    // The array counts from 0 and the report parts from 1, hence i + 1. Where ColunaPreenchida is
    // true the field name goes into the hint instead of the data field.
    for (int i = 0; i < 7; ++i) {
        g->Lb(i + 1).texto = colunas[i].rotulo;
        g->Lb(i + 1).area.setWidth(colunas[i].largura);
        if (ColunaPreenchida(FormListagem::Generico01, i + 1)) g->Hint(i + 1) = QString::fromLatin1(colunas[i].campo);
        else g->Db(i + 1).campo = QString::fromLatin1(colunas[i].campo);
    }
    for (const char* c : {"SaldoAtual", "SaldoDesejado", "SaldoDiferenca", "Valor"})
        g->Origem.insert(QString::fromLatin1(c), QStringLiteral("#,##0.00"));
    // Has to come before the total is placed, because the total copies its left edge and width
    // from label 7.
    g->alinhaColunas();
    ComponenteRelatorio& soma = g->Soma(1);
    soma.campo = QStringLiteral("Valor");
    soma.area.moveLeft(g->Lb(7).area.left());
    soma.area.setWidth(g->Lb(7).area.width());
    ComponenteRelatorio& rotulo = g->SomaLabel(1);
    rotulo.texto = QStringLiteral("Total...:");
    // Puts the label just left of the total, but not beyond the left edge: a total at 60 with a
    // label 80 wide would give -20 and is held at 0.
    rotulo.area.moveLeft(std::max(0.0, soma.area.left() - rotulo.area.width()));
    // From here the unique_ptr no longer owns the form, so it stays alive after this method
    // returns while the viewer uses it.
    TGenerico01* form = g.release();
    VisualizarRelatorioFortes(form, form->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1, QStringLiteral("N"),
                              QString());
}

void TEstoqueAjuste::AjusteSigaClick() {
    // The list is posted as stored: not with a row that failed to be.
    if (!terminaPendente()) return;
    // A second click while the posting runs would post the list again.
    AjusteSiga->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The button is enabled again whatever the outcome. If nothing was recorded, the list is read
    // again and the dialog stays open for another try; otherwise the dialog closes.
    const ResultadoAjuste r = LancaAjusteEstoque(empresa());
    QApplication::restoreOverrideCursor();
    AjusteSiga->setEnabled(true);
    if (!r.gravado) {
        abreLista();
        return;
    }
    AjusteSaidaClick();
}

// The shared way out for the exit button, the Escape key and a successful posting, so that
// FechaLista runs before the window closes.
void TEstoqueAjuste::AjusteSaidaClick() {
    FechaLista(Ajuste);
    close();
}

void TEstoqueAjuste::EdCodigoEnter() {
    const QString lido = EdCodigo->text().trimmed();
    if (lido.isEmpty()) return;
    // LeituraAjuste turns the text read into a product code, with an empty result meaning there is
    // nothing to show. The field is cleared and focused before that test, so the next code can be
    // read either way.
    const QString codigo = LeituraAjuste(lido, empresa());
    EdCodigo->clear();
    EdCodigo->setFocus();
    if (codigo.isEmpty()) return;
    // Narrows the grid to the product just read, matching its own code or the factory code.
    abreLista(QStringLiteral(" where codigo=") + Aspas(codigo) + QStringLiteral(" or codigofornecedor=") + Aspas(codigo));
    CorTituloGrade(DbgEspecial, 5723991, 0xFFFFFF, 0);
}

void TEstoqueAjuste::CapturaClick() {
    PnCaptura->show();
    CapturaGrupo->setFocus();
}

// The four filter values are passed by position as group, subgroup, description and supplier;
// swapping two would still compile but filter on the wrong field.
void TEstoqueAjuste::SigaFornecedorClick() {
    if (empresa().isEmpty())
        AtencaoEFoca(UsuarioLogado + QStringLiteral(", você deve definir qual a empresa que quer fazer ajuste !!!"), CbEmpresa);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The list read again shows the lines written; a refused one was shown
    // by its executor.
    static_cast<void>(
        CapturaAjuste(empresa(), {CapturaGrupo->text().trimmed(), CapturaSubGrupo->text().trimmed(),
                                  CapturaDescricao->text().trimmed(), CapturaFornecedor->text().trimmed()}));
    QApplication::restoreOverrideCursor();
    PnCaptura->hide();
    abreLista(QString());
    CorTituloGrade(DbgAjuste, 5723991, 0xFFFFFF, 0);
    DbgAjuste->focaGrade();
}

void TEstoqueAjuste::ImportarClick() {
    // The list is read again only when the import reports success; otherwise the grid keeps what
    // it was showing.
    if (ImportaContagem(empresa())) {
        abreLista();
        CorTituloGrade(DbgAjuste, 5723991, 0xFFFFFF, 0);
    }
    DbgAjuste->focaGrade();
}

// Loads the stored format each time the panel opens, so values typed earlier but not saved are
// replaced.
void TEstoqueAjuste::BtConfigClick() {
    const FormatoContagem f = LeFormatoContagem();
    CfgCodigoPosicao->setText(QString::number(f.codigoPosicao));
    CfgCodigoComprimento->setText(QString::number(f.codigoComprimento));
    CfgQtdePosicao->setText(QString::number(f.qtdePosicao));
    CfgQtdeComprimento->setText(QString::number(f.qtdeComprimento));
    PnConfig->show();
    CfgCodigoPosicao->setFocus();
}

void TEstoqueAjuste::ImConfigSalvarClick() {
    // The update below changes nothing in an empty table, so a first row is inserted when the
    // count is "0".
    if (ValorSql(QStringLiteral("select count(*) from configgeral")) == u"0")
        if (!ExecutaSql(QStringLiteral("insert into configgeral (ajustecodigoposicao) values ('1')"))) return;
    // There is no where clause, so the format is written to every row of configgeral. If the
    // statement fails, the panel stays open with the typed values.
    if (!ExecutaSql(QStringLiteral("update configgeral set ajustecodigoposicao=") + Aspas(CfgCodigoPosicao->text().trimmed()) +
                    QStringLiteral(",ajustecodigocomprimento=") + Aspas(CfgCodigoComprimento->text().trimmed()) +
                    QStringLiteral(",ajusteqtdeposicao=") + Aspas(CfgQtdePosicao->text().trimmed()) +
                    QStringLiteral(",ajusteqtdecomprimento=") + Aspas(CfgQtdeComprimento->text().trimmed()))) return;
    PnConfig->hide();
}

// Returns false for keys other than F3, leaving them to the grid. F3 counts as handled even when
// the search is given up or the action is aborted.
bool TEstoqueAjuste::teclaGrade(GradeDados* grade, int tecla) {
    if (tecla != Qt::Key_F3) return false;
    ExecutaSemAborto([&] {
        // An empty list first gets a new line, and a line merely being browsed is put into edit,
        // so there is a writable row to receive the code.
        if (!Ajuste.ativo() || Ajuste.vazio()) IncluirClick();
        if (Ajuste.estado() == EstadoConsulta::Navegacao) Ajuste.edita();
        // The test for null is needed because in SQL "Ativo<>'N'" is not true for a null, and
        // products without that mark would vanish from the search.
        const QString filtro = empresa().isEmpty() ? QString()
                                                   : QStringLiteral(" where Empresa=") + Aspas(empresa()) +
                                                         QStringLiteral(" and (Ativo<>'N' or Ativo is null)");
        const QString codigo = PesquisaF3(QStringLiteral("Estoque"), QStringLiteral("rede"), QStringLiteral("Descricao"),
                                          QStringLiteral("Saldo"), QString(), QStringLiteral("Descrição dos Produtos"), 300,
                                          80, 0, 500, Campo(), QStringLiteral("Codigo"), filtro);
        // Leaving the search without a choice returns an empty code and keeps the one in the line;
        // the cursor moves to the desired balance either way.
        if (!codigo.isEmpty()) Ajuste.campo(u"codigo").defineTexto(codigo);
        grade->selecionaColuna(QStringLiteral("saldodesejado"));
    });
    return true;
}

void TEstoqueAjuste::keyPressEvent(QKeyEvent* evento) {
    // Escape is taken over because the QDialog default would reject the dialog without going
    // through FechaLista.
    if (evento->key() == Qt::Key_Escape) {
        ExecutaSemAborto([this] { AjusteSaidaClick(); });
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Makes the dialog available by class name, so other code can create it and call MostraAjuste
// without including its header. The qobject_cast makes the entry do nothing when it is handed a
// widget of another class.
void RegistraEstoqueAjuste() {
    const QString classe = QStringLiteral("TEstoqueAjuste");
    RegistraFormulario(classe, [] { return new TEstoqueAjuste; });
    RegistraEntrada(classe, QStringLiteral("MostraAjuste"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* t = qobject_cast<TEstoqueAjuste*>(f)) t->MostraAjuste(p.modal);
    });
}
