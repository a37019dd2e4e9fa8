/*
 * Runs the window where fixed assets and their occurrences are listed, edited, filtered, printed
 * and given photos. Two queries carry the data: Bens feeds the upper grid and the tabs of details,
 * BensDet the occurrences of the asset the cursor is on, and it is reopened when that cursor
 * moves. The pointer atual_ says which of the two the Ins, save, cancel, delete and date buttons
 * act on, and it follows the keyboard focus between the grids. Filter, ordering and the active or
 * disposed choice are kept as members, and MontaTela rebuilds the listing from them. The record
 * rules hang on the queries' events, so a save or edit started from a grid, a button or a photo
 * passes through the same checks. RegistraTelasBens has to run before AbreControleBens, which
 * opens the window through the entry registered there.
 */
#include "sectors/bens/telas/BeControle.h"

#include "common/Contadores.h"
#include "common/PesquisaF3.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/Calculadora.h"
#include "common/telas/Calendario.h"
#include "common/telas/ConvencoesJanela.h"
#include "core/Conversoes.h"
#include "core/DataDigitada.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/ColunasListagem.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"
#include "sectors/bens/Bens.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QShowEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Dereferences FormProceda without a test, so callers need the main form to exist. The constructor
// checks it before handing out the connection and MontaTela returns early without it.
Conexao& Rede() { return FormProceda->ZelvarRede; }
QString Usuario() { return UsuarioLogado; }

// A row being inserted counts as being edited. Code that calls edita() tests this first, so a new
// row stays in insertion and keeps being treated as new by the checks before saving.
bool EmEdicao(const Consulta& c) { return c.estado() == EstadoConsulta::Edicao || c.estado() == EstadoConsulta::Insercao; }

// Gives DefineDataDigitada the shape of a text handler, so that the disposal date and the
// occurrence date can share it below.
void DataDigitada(Campo f, const QString& texto) { DefineDataDigitada(f, texto); }

}  // namespace

// Builds the controls, then the record rules, then the connections, and opens no listing: that
// waits for FormShow. The window can also be built without FormProceda; the queries then have no
// connection and the currency label falls back to "R$".
TControleBens::TControleBens(QWidget* parent)
    : QWidget(parent), Bens(nullptr, QStringLiteral("Bens")), BensDet(nullptr, QStringLiteral("BensDet")) {
    setObjectName(QStringLiteral("ControleBens"));
    setWindowTitle(QStringLiteral("Cadastro de Bens Patrimôniais"));
    setWindowFlags(windowFlags() | Qt::Window);
    if (FormProceda) {
        Bens.setConexao(&Rede());
        BensDet.setConexao(&Rede());
    }
    Bens.setTabela(QStringLiteral("bens"));
    BensDet.setTabela(QStringLiteral("bensdet"));
    const QString moeda = FormProceda ? FormProceda->Moeda : QStringLiteral("R$");

    // ---- toolbar
    auto botao = [this](const char* texto, const char* nome) {
        // The captions carry accents and are read as UTF-8, while the object names are plain
        // ASCII, for which Latin-1 is enough.
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        return b;
    };
    BtCancelar = botao("Cance&Lar", "BtCancelar");
    BtIns = botao("Ins", "BtIns");
    BtData = botao("&Data", "BtData");
    BtCliente = botao("&Cliente", "BtCliente");
    BtRelatorio = botao("Relatório", "BtRelatorio");
    BtEsc = botao("Esc", "BtEsc");
    BtExcluir = botao("&Excluir", "BtExcluir");
    BtSalvar = botao("&Salvar", "BtSalvar");
    BtTotal = botao("&Total", "BtTotal");
    BtFornecedor = botao("Fornecedor", "BtFornecedor");
    BtFiltroOff = botao("&Filtro", "BtFiltroOff");
    BtFiltroOn = botao("&Filtro ( Ativo )", "BtFiltroOn");
    // The two filter buttons share one place in the bar and the same action. Swapping which one is
    // visible is how the window shows that a filter is on.
    BtFiltroOn->hide();
    RbAtivo = new QRadioButton(QStringLiteral("Ativo"), this);
    RbLiquidado = new QRadioButton(QStringLiteral("Liquidado"), this);
    // Checked before the toggled signal is connected further down, so this first choice does not
    // try to build the listing while the window is still under construction.
    RbAtivo->setChecked(true);
    auto* barra = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{BtCancelar, BtIns, BtData, BtCliente, BtRelatorio, BtEsc, BtExcluir,
                                                       BtSalvar, BtTotal, BtFornecedor, BtFiltroOff, BtFiltroOn, RbAtivo,
                                                       RbLiquidado})
        barra->addWidget(w);
    barra->addStretch();

    // ---- the assets grid
    Bens.adicionaCampoCalculado(QStringLiteral("valorcorrigidodolar"), TipoCampo::Texto, 20);
    // Runs for the rows of the listing and reads the rate again with each calculation, so a new
    // rate shows up when the rows are recalculated. With 100 in valordolar and a rate of 5.25 the
    // column holds 525 with two decimals. Without a dollar value or a rate the field is left blank
    // and not zero, so it is not mistaken for an asset worth nothing.
    Bens.setCalculaCampos([](Consulta& c) {
        const auto corrigido = ValorCorrigidoBem(c.campo(u"valordolar").comoReal(), CotacaoDolarMaisRecente(*c.conexao()));
        c.campo(u"valorcorrigidodolar").define(corrigido ? corrigido->texto(2) : QString());
    });
    DbgBens = new GradeDados(this);
    DbgBens->setObjectName(QStringLiteral("DbgBens"));
    DbgBens->setConsulta(&Bens);
    DbgBens->setColunas({QStringLiteral("empresa"), QStringLiteral("numero"), QStringLiteral("bem"), QStringLiteral("qtdebens"),
                         QStringLiteral("tombamento"), QStringLiteral("databaixa"), QStringLiteral("local"),
                         QStringLiteral("fornecedor"), QStringLiteral("valororiginal"), QStringLiteral("valordolar"),
                         QStringLiteral("valorcorrigidodolar"), QStringLiteral("dataseguro"), QStringLiteral("notafiscal")});
    const QList<QPair<const char*, QString>> titulos{{"empresa", QStringLiteral("Empresa [ F3 ] ")},
                                                     {"numero", QStringLiteral("Número")},
                                                     {"bem", QStringLiteral("Objeto ( Descrição )")},
                                                     {"qtdebens", QStringLiteral("Qtde")},
                                                     {"tombamento", QStringLiteral("Tombamento")},
                                                     {"databaixa", QStringLiteral("Data Baixa")},
                                                     {"local", QStringLiteral("Local")},
                                                     {"fornecedor", QStringLiteral("Fornecedor [ F3 ]")},
                                                     {"valororiginal", moeda + QStringLiteral(" Compra")},
                                                     {"valordolar", QStringLiteral("U$ Dolar")},
                                                     {"valorcorrigidodolar", moeda + QStringLiteral(" Corrigido")},
                                                     {"dataseguro", QStringLiteral("Data Seguro")},
                                                     {"notafiscal", QStringLiteral("Nota Fiscal")}};
    for (const auto& [c, t] : titulos) DbgBens->setTitulo(QLatin1String(c), t);
    // The number is not typed: the rule that runs before a save fills it when it is blank. It also
    // ties the occurrences to the asset, so changing it by hand would separate them.
    DbgBens->setColunaSomenteLeitura(QStringLiteral("numero"), true);
    DbgBens->setMensagemCinza(QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!"));
    for (const char* c : {"valororiginal", "valordolar"}) DbgBens->setCasasDecimais(QLatin1String(c), 2);

    // ---- occurrences
    DbgBensDet = new GradeDados(this);
    DbgBensDet->setObjectName(QStringLiteral("DbgBensDet"));
    DbgBensDet->setConsulta(&BensDet);
    DbgBensDet->setColunas({QStringLiteral("data"), QStringLiteral("tipo"), QStringLiteral("descricao")});
    DbgBensDet->setTitulo(QStringLiteral("data"), QStringLiteral("Data"));
    DbgBensDet->setTitulo(QStringLiteral("tipo"), QStringLiteral("Tipo"));
    DbgBensDet->setTitulo(QStringLiteral("descricao"), QStringLiteral("Descrição"));

    // ---- tabs
    PgDados = new QTabWidget(this);
    auto* complementares = new QWidget;
    // Binds an edit to a field of the query and names it after that field, for example "Edserial"
    // for serial. A field renamed here therefore changes the object name too.
    auto edit = [](QWidget* pai, Consulta* c, const char* campo) {
        auto* e = new EditDados(pai);
        e->setObjectName(QStringLiteral("Ed") + QLatin1String(campo));
        e->liga(c, QLatin1String(campo));
        return e;
    };
    EdGrupo = edit(complementares, &Bens, "grupobens");
    EdDataCompra = edit(complementares, &Bens, "dataaquicao");
    EdSeguradora = edit(complementares, &Bens, "seguradora");
    EdEspecie = edit(complementares, &Bens, "tipo");
    EdSerial = edit(complementares, &Bens, "serial");
    EdHistorico = edit(complementares, &Bens, "historico");
    EdSubGrupo = edit(complementares, &Bens, "subgrupobens");
    {
        auto* f = new QFormLayout(complementares);
        f->addRow(QStringLiteral("Grupo"), EdGrupo);
        f->addRow(QStringLiteral("Data Compra"), EdDataCompra);
        f->addRow(QStringLiteral("Nome da Seguradora"), EdSeguradora);
        f->addRow(QStringLiteral("Especie"), EdEspecie);
        f->addRow(QStringLiteral("Serial"), EdSerial);
        f->addRow(QStringLiteral("Histórico"), EdHistorico);
        f->addRow(QStringLiteral("Sub Grupo"), EdSubGrupo);
    }
    PgDados->addTab(complementares, QStringLiteral("Dados Complementares"));
    MmObservacao = new MemoDados;
    MmObservacao->liga(&Bens, QStringLiteral("observacao"));
    PgDados->addTab(MmObservacao, QStringLiteral("Observações"));
    // Builds one photo page: the bound image and its three buttons. The image pointer is taken by
    // reference so that the member passed in is filled. The field name is captured by value in the
    // connections because they outlive this call, and it is the name alone that later tells the
    // photo methods which query to write to.
    auto abaFoto = [this](ImagemDados*& imagem, Consulta* c, const QString& campo, const QString& titulo, QTabWidget* abas) {
        auto* pagina = new QWidget;
        imagem = new ImagemDados(pagina);
        imagem->liga(c, campo);
        imagem->setMinimumSize(160, 120);
        auto* arquivo = new QPushButton(QStringLiteral("Arquivo"), pagina);
        auto* apaga = new QPushButton(QStringLiteral("Apagar"), pagina);
        // The camera's picture reaches us through the clipboard.
        auto* colar = new QPushButton(QStringLiteral("Colar"), pagina);
        colar->setObjectName(QStringLiteral("BtColar_") + campo);
        colar->setToolTip(QStringLiteral("Colar a foto copiada da câmera"));
        connect(colar, &QPushButton::clicked, this, [this, campo] { ColarFotoClick(campo); });
        connect(arquivo, &QPushButton::clicked, this, [this, campo] {
            const QString nome = QFileDialog::getOpenFileName(
                this, QString(), QString(),
                QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmap (*.bmp)"));
            if (!nome.isEmpty()) CapturarFotoClick(campo, nome);
        });
        connect(apaga, &QPushButton::clicked, this, [this, campo] { ApagarFotoClick(campo); });
        auto* l = new QHBoxLayout(pagina);
        l->addWidget(imagem, 1);
        auto* v = new QVBoxLayout;
        v->addWidget(colar);
        v->addWidget(arquivo);
        v->addWidget(apaga);
        v->addStretch();
        l->addLayout(v);
        abas->addTab(pagina, titulo);
    };
    abaFoto(ImFotoBem, &Bens, QStringLiteral("fotobem"), QStringLiteral("Foto do Bem"), PgDados);
    abaFoto(ImFotoDocumento, &Bens, QStringLiteral("fotodocumento"), QStringLiteral("Foto de Documentação"), PgDados);
    auto* contrato = new QWidget;
    BtContrato = new QPushButton(QStringLiteral("Contrato"), contrato);
    EdLocatario = edit(contrato, &Bens, "cliente");
    {
        auto* f = new QFormLayout(contrato);
        f->addRow(QStringLiteral("Cliente Locatário"), EdLocatario);
        f->addRow(BtContrato);
    }
    PgDados->addTab(contrato, QStringLiteral("Contrato Locação"));
    auto* abasOcorrencia = new QTabWidget(this);
    {
        auto* pagina = new QWidget;
        auto* l = new QHBoxLayout(pagina);
        l->addWidget(DbgBensDet, 2);
        auto* fotos = new QTabWidget(pagina);
        abaFoto(ImFotoOcorrencia, &BensDet, QStringLiteral("foto"), QStringLiteral("Foto"), fotos);
        l->addWidget(fotos, 1);
        abasOcorrencia->addTab(pagina, QStringLiteral("Ocorrências"));
    }

    // ---- filter panel
    PnFiltro = new QGroupBox(QStringLiteral("Filtro"), this);
    {
        auto* f = new QFormLayout(PnFiltro);
        auto linha = [&](const char* rotulo, QLineEdit*& e) {
            e = new QLineEdit(PnFiltro);
            f->addRow(QString::fromUtf8(rotulo), e);
        };
        linha("Número", FiltroNumero);
        linha("Tombamento", FiltroTombamento);
        linha("Bem ( Descrição )", FiltroBem);
        linha("Nome do Fornecedor", FiltroFornecedor);
        linha("Grupo", FiltroGrupo);
        linha("Sub Grupo", FiltroSubGrupo);
        linha("Empresa", FiltroEmpresa);
        linha("Nome Seguradora", FiltroSeguradora);
        linha("Nome do Cliente Locatario", FiltroCliente);
        linha("Serial", FiltroSerial);
        linha("Data Compra Início", FiltroInicio);
        linha("Data Compra Fim", FiltroFim);
        // The mask accepts digits and keeps the slashes in place, so an untouched date still
        // displays blanks and slashes. This is why the filter reads these two fields by
        // displayText and looks at the first character to know whether they were filled.
        for (QLineEdit* e : {FiltroInicio, FiltroFim}) e->setInputMask(QStringLiteral("99/99/9999"));
        BtFiltrar = new QPushButton(QStringLiteral("&Filtrar"), PnFiltro);
        BtCancelarFiltro = new QPushButton(QStringLiteral("&Cancelar Filtro"), PnFiltro);
        BtLimparFiltro = new QPushButton(QStringLiteral("&Limpar Campos"), PnFiltro);
        BtEscFiltro = new QPushButton(QStringLiteral("Esc"), PnFiltro);
        auto* b = new QHBoxLayout;
        for (QPushButton* x : {BtFiltrar, BtCancelarFiltro, BtLimparFiltro, BtEscFiltro}) b->addWidget(x);
        f->addRow(b);
    }
    PnFiltro->hide();

    // ---- print panel
    PnImpressao = new QGroupBox(QStringLiteral("Relatório"), this);
    {
        RbContrato = new QRadioButton(QStringLiteral("Relatório por Número de Contrato"), PnImpressao);
        RbOcorrencias = new QRadioButton(QStringLiteral("Relatório por Ocorrências de EquipamentosEquipamentos Alocado"), PnImpressao);
        RbSintetica = new QRadioButton(QStringLiteral("Listagem Sintética"), PnImpressao);
        // One option is checked from the start, so the preview has a report to build even when the
        // user chooses nothing.
        RbContrato->setChecked(true);
        BtPreview = new QPushButton(QStringLiteral("&Preview"), PnImpressao);
        BtEscImpressao = new QPushButton(QStringLiteral("Esc"), PnImpressao);
        auto* v = new QVBoxLayout(PnImpressao);
        for (QWidget* w : std::initializer_list<QWidget*>{RbContrato, RbOcorrencias, RbSintetica}) v->addWidget(w);
        auto* b = new QHBoxLayout;
        b->addWidget(BtPreview);
        b->addWidget(BtEscImpressao);
        v->addLayout(b);
    }
    PnImpressao->hide();

    LbStatus = new QLabel(this);
    LbStatus->setObjectName(QStringLiteral("LbStatus"));
    LbStatus->setFrameShape(QFrame::Panel);
    LbStatus->setMinimumWidth(120);

    auto* corpo = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(DbgBens, 3);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(PgDados, 1);
    baixo->addWidget(abasOcorrencia, 1);
    esquerda->addLayout(baixo, 2);
    corpo->addLayout(esquerda, 1);
    // The two panels sit beside the grids in the same row. While hidden they take no room in the
    // layout, so the grids have the full width until a panel is opened.
    corpo->addWidget(PnFiltro);
    corpo->addWidget(PnImpressao);
    auto* geral = new QVBoxLayout(this);
    geral->addLayout(barra);
    geral->addLayout(corpo, 1);
    auto* status = new QHBoxLayout;
    status->addWidget(LbStatus);
    status->addStretch();
    geral->addLayout(status);
    resize(1100, 680);

    // ---- record rules (the data module's)
    for (const char* c : {"empresa", "bem"})
        Bens.setAoDefinirTexto(QLatin1String(c), [](Campo f, const QString& texto) { f.define(Maiusculo(texto)); });
    Bens.setAoDefinirTexto(QStringLiteral("databaixa"), DataDigitada);
    BensDet.setAoDefinirTexto(QStringLiteral("data"), DataDigitada);
    // Runs when a row of the asset query enters edit, wherever the edit was started. Without the
    // right, the message is shown and the abort leaves by exception, so the row does not enter
    // edit and the caller's next steps are skipped. The company is noted here, before anything can
    // be typed, because the check before saving needs the value the row had when the edit began.
    Bens.eventos().antesEditar = [this](Consulta& c) {
        if (!TemDireito(QStringLiteral("bensalterar"))) {
            Mensagem(Usuario() + QStringLiteral(", você não tem direito a alterar este arquivo !!!"), QStringLiteral("Atenção"),
                     QStringLiteral("OK"));
            AbortaSilenciosamente();
        }
        empresaOriginal_ = c.campo(u"empresa").comoTexto();
    };
    // Clearing the original company matters as much as filling in the default one: a value left
    // from an earlier edit would be compared with the company of the new asset.
    Bens.eventos().novoRegistro = [this](Consulta& c) {
        // Rows come only through "Ins": a grid moving past its last row adds none.
        if (!inserindo_) AbortaSilenciosamente();
        c.campo(u"empresa").define(FormProceda ? FormProceda->EmpresaPadrao : QString());
        empresaOriginal_.clear();
    };
    BensDet.eventos().novoRegistro = [this](Consulta& c) {
        if (!inserindo_) AbortaSilenciosamente();
        // The occurrence takes company and number from the asset under the cursor, the same pair
        // carregaOcorrencias searches by. A row saved without them would not appear under its
        // asset again.
        c.campo(u"empresa").define(Bens.ativo() && !Bens.vazio() ? Bens.campo(u"empresa").comoTexto() : QString());
        c.campo(u"numero").define(Bens.ativo() && !Bens.vazio() ? Bens.campo(u"numero").comoTexto() : QString());
        c.campo(u"data").defineData(QDate::currentDate());
    };
    // Last gate before an asset is written. A refusal shows its message, puts the grid on the
    // column to correct where there is one, and aborts by exception, which leaves the row in edit
    // with what was typed.
    Bens.eventos().antesGravar = [this](Consulta& c) {
        const bool novo = c.estado() == EstadoConsulta::Insercao;
        const QString empresa = c.campo(u"empresa").comoTexto();
        // The refusing cases have no break because AbortaSilenciosamente does not come back. If it
        // were replaced by a call that returns, control would run on into the next case and show
        // its message as well.
        switch (ConfereBem(Rede(), novo, empresa, empresaOriginal_, c.campo(u"bem").comoTexto())) {
        case RecusaBem::EmpresaAlterada:
            Mensagem(QStringLiteral("Não é possível alterar a Empresa com Produtos já Lançados será necessário Excluir todos os "
                                    "Eventos Relacionados e depois fazer a alteração !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"));
            AbortaSilenciosamente();
        case RecusaBem::EmpresaDesconhecida:
            Mensagem(Usuario() + QStringLiteral(", Nome da Empresa não Cadastrado na Tabela de Empresas."), QStringLiteral("Atenção"),
                     QStringLiteral("OK"));
            DbgBens->selecionaColuna(QStringLiteral("empresa"));
            AbortaSilenciosamente();
        case RecusaBem::BemEmBranco:
            Mensagem(QStringLiteral("Não é possível deixar o Bem em Branco !!!"), QStringLiteral("Atenção"), QStringLiteral("ERRO"));
            DbgBens->selecionaColuna(QStringLiteral("bem"));
            AbortaSilenciosamente();
        case RecusaBem::Nenhuma:
            break;
        }
        // Comes after the checks because the number is requested for a company, which by now is
        // known to be registered. An asset that already has a number keeps it, so saving an
        // existing row again does not renumber it.
        if (c.campo(u"numero").comoTexto().trimmed().isEmpty())
            c.campo(u"numero").define(ProximoNumero(empresa, QStringLiteral("BE"), QStringLiteral("bens"), &Rede()));
    };
    for (Consulta* c : {&Bens, &BensDet})
        c->eventos().depoisGravar = [this](Consulta&) { LbStatus->setText(QStringLiteral("Gravado")); };
    // Keeps the lower grid on the asset under the cursor. Whatever moves the cursor of Bens, a
    // click, a jump after a deletion or the return to the first row after printing, reloads the
    // occurrences.
    Bens.eventos().depoisRolar = [this](Consulta&) { carregaOcorrencias(); };

    connect(BtIns, &QPushButton::clicked, this, &TControleBens::InsClick);
    connect(BtSalvar, &QPushButton::clicked, this, &TControleBens::SalvarClick);
    connect(BtCancelar, &QPushButton::clicked, this, &TControleBens::CancelarClick);
    connect(BtExcluir, &QPushButton::clicked, this, &TControleBens::ExcluirClick);
    connect(BtEsc, &QPushButton::clicked, this, &TControleBens::EscClick);
    // The date action may open an edit that the rights check refuses by exception. The wrapper
    // stops that exception here, before it leaves the slot.
    connect(BtData, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { DataClick(); }); });
    connect(BtTotal, &QPushButton::clicked, this, [] { AbreCalculadora(QStringLiteral("N")); });
    connect(BtFiltroOff, &QPushButton::clicked, this, &TControleBens::FiltroClick);
    connect(BtFiltroOn, &QPushButton::clicked, this, &TControleBens::FiltroClick);
    connect(BtFiltrar, &QPushButton::clicked, this, &TControleBens::FiltroSigaClick);
    connect(BtCancelarFiltro, &QPushButton::clicked, this, &TControleBens::CancelarFiltroClick);
    connect(BtLimparFiltro, &QPushButton::clicked, this, &TControleBens::LimparFiltroClick);
    connect(BtEscFiltro, &QPushButton::clicked, this, &TControleBens::fechaFiltro);
    connect(BtRelatorio, &QPushButton::clicked, this, [this] {
        PnImpressao->show();
        RbContrato->setFocus();
    });
    connect(BtEscImpressao, &QPushButton::clicked, this, [this] {
        PnImpressao->hide();
        DbgBens->setFocus();
    });
    connect(BtPreview, &QPushButton::clicked, this, &TControleBens::PreviewClick);
    connect(BtContrato, &QPushButton::clicked, this, &TControleBens::ContratoClick);
    // One connection serves both buttons: they share a parent and exclude each other, so choosing
    // Liquidado switches Ativo off and fires this signal too. MontaTela reads the new state from
    // the button itself, so the argument is not needed.
    connect(RbAtivo, &QRadioButton::toggled, this, [this](bool) { MontaTela(); });
    // A client window that is already visible is brought to the front and left as it is. Otherwise
    // it is created and entered through its "EditarCliente" entry.
    connect(BtCliente, &QPushButton::clicked, this, [] {
        QWidget* f = InstanciaFormulario(QStringLiteral("TCadastroCliente"));
        if (f && f->isVisible()) {
            f->raise();
            return;
        }
        f = CriaFormulario(QStringLiteral("TCadastroCliente"));
        ChamaEntrada(f, QStringLiteral("TCadastroCliente"), PedidoEntrada{QStringLiteral("EditarCliente"), {}, false});
    });
    connect(BtFornecedor, &QPushButton::clicked, this, [] {
        QWidget* f = CriaFormulario(QStringLiteral("TCadastroFornecedor"));
        ChamaEntrada(f, QStringLiteral("TCadastroFornecedor"), PedidoEntrada{QStringLiteral("EditarFornecedor"), {}, false});
    });
    connect(DbgBens, &GradeDados::tituloClicado, this, [this](int, const QString& campo) {
        // The corrected value has no column to order by: the order stays.
        if (campo.isEmpty() || campo == u"valorcorrigidodolar") return;
        // The column name is kept as the new ordering and the whole listing is queried again, so
        // the order survives later changes of filter and later deletions until the window is next
        // shown.
        ordem_ = campo;
        MontaTela();
    });
    // Insert does the work of the Ins button and obeys the same right. F3 opens a lookup on the
    // supplier and company columns and is left alone on the others.
    DbgBens->setAoTecla([this](int tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_Insert) {
            if (BtIns->isEnabled()) InsClick();
            return true;
        }
        if (tecla != Qt::Key_F3) return false;
        const QString campo = DbgBens->campoAtual();
        if (campo == u"fornecedor") {
            // The lookup writes its choice into the field, so the row has to be in edit first. A
            // user without the right to alter is refused by this call, before the lookup opens.
            if (!EmEdicao(Bens)) Bens.edita();
            PesquisaF3(QStringLiteral("fornec"), QStringLiteral("rede"), QStringLiteral("Fantasia"), QString(), QString(),
                       QStringLiteral("Relação de Fornecedores"), 100, 0, 0, 400, Bens.campo(u"fornecedor"));
            return true;
        }
        if (campo == u"empresa") {
            if (!EmEdicao(Bens)) Bens.edita();
            PesquisaF3(TabelaTempEmpresaV, QStringLiteral("tmp"), QStringLiteral("Descricao"), QString(), QString(),
                       QStringLiteral("Empresas do Grupo"), 100, 0, 0, 400, Bens.campo(u"empresa"));
            return true;
        }
        return false;
    });
    DbgBensDet->setAoTecla([this](int tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_Insert && BtIns->isEnabled()) {
            InsClick();
            return true;
        }
        return false;
    });
    // The focus entering either grid is what moves atual_, through eventFilter. Without these two
    // lines the buttons would keep acting on the assets whichever grid the user is in.
    DbgBens->installEventFilter(this);
    DbgBensDet->installEventFilter(this);
    AjustaForm(this);
    InstalaConvencoesJanela(this);
}

// The occurrences are closed before the assets they depend on, while both queries still exist as
// members.
TControleBens::~TControleBens() {
    BensDet.fecha();
    Bens.fecha();
}

void TControleBens::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Ignoring it keeps the filter, the ordering and the cursor; a show requested by the program
    // starts the window afresh.
    if (!e->spontaneous()) FormShow();
}

// Puts the window in its starting state: button rights, assets as the current query, no filter,
// order by number. It must run before any button is used, since atual_ is followed without a null
// test elsewhere.
void TControleBens::FormShow() {
    BtExcluir->setEnabled(TemDireito(QStringLiteral("bensexcluir")));
    BtIns->setEnabled(TemDireito(QStringLiteral("bensincluir")));
    atual_ = &Bens;
    condicao_.clear();
    descricao_.clear();
    ordem_ = QStringLiteral("Numero");
    MontaTela();
}

// Single place where the asset listing is opened, from the radio button, condicao_ and ordem_.
// Callers change those and then call it. Reopening loses the cursor position, so a caller that
// wants to stay near a row has to note it first, as ExcluirClick does.
void TControleBens::MontaTela() {
    if (!FormProceda) return;
    Bens.desabilitaControles();
    AbreSql(Bens, Rede(), SqlListagemBens(RbAtivo->isChecked(), condicao_, ordem_));
    Bens.habilitaControles();
    setWindowTitle(QStringLiteral(" Cadastro de Bens Patrimôniais - ") + QString::number(Bens.totalRegistros()));
    // The ordering may be written with a capital, as in the initial "Numero", while the grid's
    // columns are in lower case. Without toLower the ordered column would not be found by its
    // name.
    CorTituloGrade(DbgBens, 24064, 16777215, DbgBens->colunaDoCampo(ordem_.toLower()));
    CorTituloGrade(DbgBensDet, 24064, 16777215, 0);
    DbgBens->setColumnWidth(DbgBens->colunaDoCampo(QStringLiteral("bem")), 240);
    DbgBens->setColumnWidth(DbgBens->colunaDoCampo(QStringLiteral("fornecedor")), 160);
    DbgBensDet->setColumnWidth(2, 300);
    // Called here as well as from the cursor event so that the lower grid also matches the listing
    // when it comes back empty.
    carregaOcorrencias();
}

// Reopens the occurrences for the current asset. With no listing, an empty one, or an asset still
// being inserted, both keys go empty and the query is built to return no rows, so a new asset does
// not show the occurrences of another.
void TControleBens::carregaOcorrencias() {
    const bool tem = Bens.ativo() && !Bens.vazio() && Bens.estado() != EstadoConsulta::Insercao;
    const QString sql = SqlOcorrenciasBem(tem ? Bens.campo(u"numero").comoTexto() : QString(),
                                          tem ? Bens.campo(u"empresa").comoTexto() : QString());
    // An occurrence still being typed belongs to the asset being left, so it is dropped before the
    // query is opened for another one.
    if (BensDet.ativo() && EmEdicao(BensDet)) BensDet.cancela();
    AbreSql(BensDet, Rede(), sql);
}

// Changes the query the buttons act on. When the asset is in edit the change is put off: atual_
// stays on Bens until gravaBemPendente has saved it, so a button pressed in between still acts on
// the asset.
void TControleBens::defineAtual(Consulta* c) {
    if (c == atual_) return;
    // Leaving the asset for its occurrences saves it, once the focus change
    // is over (what the save refuses is told after it); coming back drops a
    // half-typed occurrence.
    if (c == &BensDet && EmEdicao(Bens)) {
        // Focus can enter the occurrences more than once before the queued call runs. The flag
        // lets one save into the queue, so a refusal is not told twice.
        if (!bemAGravar_) {
            bemAGravar_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // A refusal was told and the focus put back on the asset.
                    ExecutaSemAborto([this] { static_cast<void>(gravaBemPendente()); });
                },
                Qt::QueuedConnection);
        }
        return;
    }
    if (c == &Bens && EmEdicao(BensDet)) BensDet.cancela();
    atual_ = c;
}

// Finishes the move to the occurrences begun in defineAtual. Returns true when no edit is left
// pending, which includes the case where the user had already saved or cancelled before this ran.
bool TControleBens::gravaBemPendente() {
    // Cleared before the save and not after it, so that the flag does not stay set if the save
    // ends by an exception, which would block later saves of this kind.
    bemAGravar_ = false;
    bool gravou = true;
    if (EmEdicao(Bens)) {
        try {
            // The asset's own checks tell their refusal and end the save
            // silently; a failure of the server is told here.
            if (!Bens.grava()) {
                gravou = false;
                Mensagem(UsuarioLogado + QStringLiteral(", o bem não foi gravado: ") + Bens.erro().mensagem +
                             QStringLiteral(" !!!"),
                         QStringLiteral("Atenção"));
            }
        } catch (const AbortoSilencioso&) {
            gravou = false;
        }
    }
    if (!gravou || EmEdicao(Bens)) {
        // Refused: the asset is where it is corrected, and entering its grid
        // sets nothing off.
        atual_ = &Bens;
        DbgBens->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The user may have gone back to the asset grid while the save was waiting. In that case the
    // assets stay current, in agreement with where the focus is.
    if (!DbgBens->hasFocus()) atual_ = &BensDet;
    return true;
}

bool TControleBens::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // The focus coming back with the window (a message closed) or from a
        // pop-up is no entry into a grid: the refusal its save showed would
        // be set off again by the focus its own message gives back.
        const Qt::FocusReason razao = static_cast<QFocusEvent*>(e)->reason();
        const bool entrada = razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason;
        // Entering the asset grid is accepted for whatever reason the focus came, since it starts
        // no save. Entering the occurrences with an asset in edit does start one, so there the
        // reason counts.
        if (o == DbgBens) defineAtual(&Bens);
        else if (o == DbgBensDet && (entrada || !EmEdicao(Bens))) defineAtual(&BensDet);
    }
    // The focus event is only observed and then passed on, so the grid still receives it and shows
    // its own focus.
    return QWidget::eventFilter(o, e);
}

// Sole door for new rows: the novoRegistro rules refuse any row while inserindo_ is false. The
// method is also called by the Insert key and by the photo code, so it tests the button itself
// instead of relying on the click.
void TControleBens::InsClick() {
    if (!BtIns->isEnabled() || !BtIns->isVisible()) return;
    // An occurrence needs a saved asset, because it copies the asset's number. An asset still
    // being inserted has a blank number, so nothing is added under it.
    if (atual_ == &BensDet && (!Bens.ativo() || Bens.vazio() || Bens.campo(u"numero").comoTexto().trimmed().isEmpty())) return;
    inserindo_ = true;
    try {
        // The new-row rule runs inside this call, so the flag must already be set. It is lowered
        // on the failing path too; left raised, a grid moving past its last row could start adding
        // rows.
        atual_->anexa();
    } catch (...) {
        inserindo_ = false;
        throw;
    }
    inserindo_ = false;
    // The date is already filled with today's, so typing starts at the next column.
    if (atual_ == &BensDet) DbgBensDet->selecionaColuna(QStringLiteral("tipo"));
}

void TControleBens::SalvarClick() {
    if (!EmEdicao(*atual_)) return;
    // Noted before saving, because afterwards the row is no longer in insertion and a new asset
    // could not be told from an altered one.
    const bool novoBem = atual_ == &Bens && Bens.estado() == EstadoConsulta::Insercao;
    if (!atual_->grava()) {
        Mensagem(atual_->erro().mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        return;
    }
    // While the asset was being inserted the lower query was opened without a key. Now that it has
    // a number, the query is opened for it and occurrences can be added.
    if (novoBem) carregaOcorrencias();
}

// Drops the typing of the current query only; the status is cleared even with nothing in edit, so
// an old "Gravado" does not remain.
void TControleBens::CancelarClick() {
    if (EmEdicao(*atual_)) atual_->cancela();
    LbStatus->clear();
}

// Deletes the current occurrence alone, or an asset together with its occurrences. The general
// confirmation depends on a setting, while the warning about occurrences is shown whenever the
// asset has some, even with that setting off.
void TControleBens::ExcluirClick() {
    if (!BtExcluir->isEnabled() || !atual_->ativo() || atual_->vazio()) return;
    if (ConfigAtiva(QStringLiteral("confirmaexclusao")) &&
        Mensagem(Usuario() + QStringLiteral(", Deseja Excluir este Registro ?"), QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return;
    if (atual_ == &BensDet) {
        ApagaRegistro(BensDet);
        return;
    }
    // Typed changes are discarded first, so number and company are read as they are stored. With
    // an altered company the count and the removal would look for another asset.
    if (EmEdicao(Bens)) Bens.cancela();
    const QString numero = Bens.campo(u"numero").comoTexto(), empresa = Bens.campo(u"empresa").comoTexto();
    if (OcorrenciasDoBem(Rede(), numero, empresa) > 0 &&
        Mensagem(Usuario() + QStringLiteral(" Você está prestes a Excluir um Bem Patrimonial, isso Fará com que todos as ocorrências "
                                            "abaixo relacionadas referentes a este, Sejam Excluidos, Confirma ?"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO1")) == u"NAO")
        return;
    if (!ExcluiBem(Rede(), Bens.campo(u"recno").comoInteiro(), numero, empresa)) {
        Mensagem(Rede().erro().mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        return;
    }
    // The query still holds the old listing here, so this is the position the removed asset had.
    // After the reload the cursor goes there or to the last row: removing row 5 of 5 leaves 4
    // rows, and the smaller of 5 and 4 is row 4.
    const int linha = Bens.numeroRegistro();
    MontaTela();
    if (Bens.totalRegistros() > 0) Bens.vaiPara(std::min(linha, Bens.totalRegistros()));
}

void TControleBens::EscClick() {
    if (Mensagem(Usuario() + QStringLiteral(", Deseja Realmente Sair ?"), QStringLiteral("Responda-me"), QStringLiteral("?")) == u"NAO")
        return;
    close();
}

// Opens the calendar for a date of the current row. For an occurrence the field is data; for an
// asset it is the disposal or insurance date when the grid is on that column, and the purchase
// date from any other column, such as bem.
void TControleBens::DataClick() {
    Consulta& c = *atual_;
    QString campo = QStringLiteral("data");
    if (atual_ == &Bens) {
        const QString coluna = DbgBens->campoAtual().toLower();
        campo = coluna == u"databaixa" || coluna == u"dataseguro" ? coluna : QStringLiteral("dataaquicao");
    }
    // The lower left corner of the button in screen coordinates, so the calendar opens just below
    // it. The calls below take the vertical position first.
    const QPoint p = BtData->mapToGlobal(QPoint(0, BtData->height()));
    // Nothing listed: the calendar to look at, with nothing to fill.
    if (!c.ativo() || c.vazio()) {
        AbreCalendario(nullptr, nullptr, p.y(), p.x());
        return;
    }
    // Remembers who opened the edit. One the user had already begun is not cancelled at the end,
    // since that would throw away other fields typed in the row.
    const bool editando = EmEdicao(c);
    // The asset's edit passes its rights check (a refusal ends here).
    if (!editando) c.edita();
    const Campo alvo = c.campo(campo);
    const QVariant antes = alvo.valor();
    // The calendar receives the address of a local field, and the next step compares its value, so
    // this code counts on the call returning after the choice is made.
    AbreCalendario(nullptr, &alvo, p.y(), p.x());
    // Left without a date, the row goes back to how it was.
    if (!editando && alvo.valor() == antes) c.cancela();
}

// An asset in edit is cancelled because applying the filter reopens the query. Cancel and both
// filter buttons stay disabled while the panel is open, and fechaFiltro is what enables them
// again, so the panel should be closed through it.
void TControleBens::FiltroClick() {
    if (EmEdicao(Bens)) Bens.cancela();
    BtCancelar->setEnabled(false);
    BtFiltroOff->setEnabled(false);
    BtFiltroOn->setEnabled(false);
    PnFiltro->show();
    FiltroNumero->setFocus();
}

void TControleBens::fechaFiltro() {
    PnFiltro->hide();
    BtCancelar->setEnabled(true);
    BtFiltroOff->setEnabled(true);
    BtFiltroOn->setEnabled(true);
    DbgBens->setFocus();
}

void TControleBens::FiltroSigaClick() {
    // A masked edit's text drops the blanks; what it shows keeps them.
    if (!SoNumeros(FiltroInicio->displayText()).isEmpty() && FiltroInicio->displayText().at(0) != u' ')
        ValidaData(FiltroInicio->displayText(), QStringLiteral("a data Inicial"), FiltroInicio);
    // The values fill the structure by position, in the order its fields are declared. They are
    // all strings, so two of them swapped would still compile and would filter by the wrong
    // columns.
    FiltroBens f{FiltroNumero->text(),   FiltroTombamento->text(), FiltroBem->text(),        FiltroFornecedor->text(),
                 FiltroGrupo->text(),    FiltroSubGrupo->text(),   FiltroEmpresa->text(),    FiltroSeguradora->text(),
                 FiltroCliente->text(),  FiltroSerial->text(),     FiltroInicio->displayText(), FiltroFim->displayText()};
    const CondicaoBens c = MontaFiltroBens(f);
    if (!c.condicao.isEmpty()) {
        condicao_ = c.condicao;
        descricao_ = c.descricao;
        MontaTela();
    }
    BtFiltroOff->hide();
    BtFiltroOn->show();
    fechaFiltro();
}

// Both the condition and its description are cleared before the reload; a description left behind
// would still be printed as the title of an unfiltered listing.
void TControleBens::CancelarFiltroClick() {
    condicao_.clear();
    descricao_.clear();
    BtFiltroOn->hide();
    BtFiltroOff->show();
    MontaTela();
    fechaFiltro();
}

void TControleBens::LimparFiltroClick() {
    for (QLineEdit* e : {FiltroNumero, FiltroInicio, FiltroGrupo, FiltroSubGrupo, FiltroCliente, FiltroFornecedor, FiltroEmpresa,
                         FiltroSeguradora})
        e->clear();
}

// Prints what is on the screen: the reports run over the open queries, so the filter, the ordering
// and the active or disposed choice apply to them. Two options list the assets with different
// columns, the third lists the occurrences of the current asset.
void TControleBens::PreviewClick() {
    if (!Bens.ativo()) return;
    auto* g = new TGenerico01;
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
    std::vector<ColunaListagem> colunas;
    Consulta* dados = &Bens;
    if (RbSintetica->isChecked()) {
        g->TituloPrincipal().texto = QStringLiteral("Listagem Sintética de Patrimonio");
        g->TituloTerciario().texto = TituloListagemBens(descricao_, Bens.totalRegistros());
        colunas = {{"Número", 80, "numero"},          {"Tombamento", 80, "tombamento"},
                   {"Bem Patrimonial", 300, "bem"},   {"Data Compra", 60, "dataaquicao", "DD/MM/AA"},
                   {"Nota Fiscal", 60, "notafiscal"}, {"R$ Compra", 70, "valororiginal", "#,##0.00"}};
    } else if (RbContrato->isChecked()) {
        g->TituloPrincipal().texto = QStringLiteral("Relatório de Equipamentos");
        g->TituloTerciario().texto.clear();
        colunas = {{"Número", 80, "numero"},         {"Cliente", 150, "cliente"},
                   {"Nome do Bem", 200, "bem"},      {"Nota Fiscal", 60, "notafiscal"},
                   {"Tombamento", 70, "tombamento"}, {"R$ Original", 70, "valororiginal", "#,##0.00"}};
    } else {
        // The current asset on top, its occurrences listed below.
        g->TituloPrincipal().texto = QStringLiteral("Relatório de Ocorrência por Equipamento");
        // The title is put together from the asset under the cursor before anything moves, because
        // the printed rows come from the occurrences and do not carry these values. With no asset
        // the title is left as it was.
        if (!Bens.vazio())
            g->TituloTerciario().texto = QStringLiteral("Número: ") + Bens.campo(u"numero").comoTexto() + QStringLiteral("  Cliente: ") +
                                         Bens.campo(u"cliente").comoTexto() + QStringLiteral("  Bem ") + Bens.campo(u"bem").comoTexto() +
                                         QStringLiteral("  Nota Fiscal: ") + Bens.campo(u"notafiscal").comoTexto() +
                                         QStringLiteral("  Tombamento: ") + Bens.campo(u"tombamento").comoTexto() +
                                         QStringLiteral("  R$ Original ") + Bens.campo(u"valororiginal").comoTexto();
        colunas = {{"Data", 70, "data", "DD/MM/AA"}, {"Descrição", 450, "descricao"}};
        dados = &BensDet;
    }
    g->setConsulta(dados);
    DefineColunasListagem(*g, colunas);
    // Printing starts from the first row whatever row the user was on. For the occurrences only
    // BensDet is moved, since moving the assets here would reload the occurrences of another one.
    dados->primeiro();
    VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1, QStringLiteral("N"), QString());
    Bens.primeiro();
}

// Prints the rental contract of the current asset. The lessee is found by trade name, the text in
// the asset's cliente field; when no client matches, the tax number comes back empty and the
// document kind is "CPF".
void TControleBens::ContratoClick() {
    if (!Bens.ativo() || Bens.vazio()) return;
    const QString locatario = Bens.campo(u"cliente").comoTexto();
    const QString cgc = ValorSql(QStringLiteral("select cgc from cliente where fantasia=") + Aspas(locatario), &Rede());
    const QString tipo = TipoDocumentoLocatario(cgc);
    showMinimized();
    // Switched on before DbFrp() is asked for and off again after printing. The two queries opened
    // in between supply the template with the contract settings and the lessee's record.
    AtivaDbFrp(QStringLiteral("1"));
    if (TDbFrp* m = DbFrp()) {
        AbreSql(*m->Zq(1), Rede(),
                QStringLiteral("select modelocontrato3, logocontrato3, contrato1tipocabecalho from configtavimax limit 0,1"));
        AbreSql(*m->Zq(2), Rede(), QStringLiteral("select * from cliente where fantasia=") + Aspas(locatario));
    }
    // The document kind goes to the template as its third title.
    ImprimeFastReport(QStringLiteral("contrato3-17012017.fr3"), FormProceda->NomeEmpresa,
                      FormProceda->CidadePadrao + QStringLiteral(", ") +
                          DataExtenso(DataHoje.isValid() ? DataHoje : QDate::currentDate()),
                      tipo, DbgBens, QString(), QString(), 1);
    AtivaDbFrp(QStringLiteral("0"));
    showMaximized();
}

void TControleBens::CapturarFotoClick(const QString& campo, const QString& arquivo) {
    // The button's action ends here; a photo not saved was shown.
    static_cast<void>(GravaFoto(campo, QImage(arquivo)));
}

void TControleBens::ColarFotoClick(const QString& campo) {
    // The button's action ends here; a photo not saved was shown.
    static_cast<void>(
        GravaFoto(campo, QGuiApplication::clipboard() ? QGuiApplication::clipboard()->image() : QImage()));
}

// Stores a picture in the row the field belongs to: "foto" is the occurrence's, the other two are
// the asset's. Returns false only when the save fails. A null image, from a clipboard without a
// picture or a file Qt cannot read, is nothing to save and returns true before the row is touched.
bool TControleBens::GravaFoto(const QString& campo, const QImage& imagem) {
    Consulta* c = campo == u"foto" ? &BensDet : &Bens;
    if (imagem.isNull()) return true;
    if (c->vazio()) InsClick();
    // A row already in edit is used as it is, and the save below then writes the user's other
    // typed fields along with the photo.
    if (!EmEdicao(*c)) c->edita();
    // Kept as JPEG whatever the file was.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // 100 is the top of Qt's quality scale, so the least detail is lost at the price of larger
    // data in the table. The buffer writes straight into bytes, which is then given to the field.
    imagem.save(&buffer, "JPG", 100);
    c->campo(campo).defineBytes(bytes);
    if (c->grava()) return true;
    // The row stays in edit with the photo, to be saved again or cancelled.
    Mensagem(UsuarioLogado + QStringLiteral(", a foto não foi gravada: ") + c->erro().mensagem + QStringLiteral(" !!!"),
             QStringLiteral("Atenção"), QStringLiteral("OK"));
    return false;
}

// Empties the photo in the row but does not save it, unlike GravaFoto. The row stays in edit, so
// the removal takes effect when it is saved and is undone when the edit is cancelled.
void TControleBens::ApagarFotoClick(const QString& campo) {
    Consulta* c = campo == u"foto" ? &BensDet : &Bens;
    if (!c->ativo() || c->vazio()) return;
    if (!EmEdicao(*c)) c->edita();
    c->campo(campo).defineNulo();
}

// Esc closes one thing at a time: the filter panel, then the print panel, and with neither open it
// asks about leaving the window. With a row in edit it does nothing more, so the window is not
// left by this key with typing unsaved.
void TControleBens::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (PnFiltro->isVisible()) fechaFiltro();
        else if (PnImpressao->isVisible()) PnImpressao->hide();
        else if (!EmEdicao(*atual_)) EscClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

// A window already visible is raised with its filter and cursor untouched. Otherwise the "Show"
// entry creates and shows it, which starts it in its initial state.
void AbreControleBens() {
    const QString classe = QStringLiteral("TControleBens");
    if (QWidget* aberto = InstanciaFormulario(classe); aberto && aberto->isVisible()) {
        aberto->showMaximized();
        aberto->raise();
        return;
    }
    AbreEntrada(classe, PedidoEntrada{QStringLiteral("Show"), {}, false});
}

void RegistraTelasBens() {
    const QString classe = QStringLiteral("TControleBens");
    RegistraFormulario(classe, [] {
        auto* f = new TControleBens;
        // Closing the window destroys it, which closes its queries through the destructor. A
        // pointer to the form must therefore not be kept past the close; AbreControleBens asks for
        // the instance each time.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("Show"), [](QWidget* form, const PedidoEntrada& p) {
        // The entry receives a plain widget, so the cast confirms the class first. A null form or
        // one of another class ends here with nothing shown.
        auto* f = qobject_cast<TControleBens*>(form);
        if (!f) return;
        ExibeFormulario(f, p.modal, p.estado);
    });
}
