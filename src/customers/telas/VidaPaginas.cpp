// The account desk's booklet panel, statement, paid page, credits and
// loyalty pages, and the boletos, invoice, contract and cloud-document
// actions.  Rules in customers/PaginasVida.h; the booklet and contract forms
// are the printing module's, reached through the form registry.

#include "customers/ArquivosCliente.h"
#include "customers/telas/Vida.h"
#include "platform/ui/NoTopo.h"

#include "common/CreditoCliente.h"
#include "common/telas/Avisos.h"
#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Impressoras.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "customers/PaginasVida.h"
#include "customers/telas/RelVida.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "printing/DadosRelatorio.h"
#include "printing/RecibosVida.h"
#include "printing/telas/Executores.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/CarregaConfiguracao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString Ap() { return UsuarioLogado; }

// Today's date for the desk: the text in DataAtual when it is filled, the server's date when it is
// blank. Text that does not convert to a date falls back to this machine's clock, so callers get a
// valid QDate and need not test it.
QDate HojeDesk() {
    const QString data = DataAtual.trimmed().isEmpty() ? DataServidor() : DataAtual;
    const QDate d = TextoParaData(data);
    return d.isValid() ? d : QDate::currentDate();
}

// Reads a column of the current row as text. A closed query, an empty one and a missing column all
// give an empty string, so a caller cannot tell these from a blank value; code that must tell them
// apart tests ativo() and vazio() itself.
QString Campo_(const Consulta& q, const char* nome) {
    if (!q.ativo() || q.vazio()) return QString();
    const Campo c = q.campoSeExiste(QString::fromLatin1(nome));
    return c.valido() ? c.comoTexto() : QString();
}

// The number holds blue in its high byte and red in its low one, the reverse of QColor's argument
// order. 0x00FFEEDF gives red 0xDF (223), green 0xEE (238) and blue 0xFF (255), the pale blue of
// the loyalty grids.
QColor Cor(long long bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }
// Variaveis may be null; the title colours then come from these fixed numbers, so marking a sorted
// column works without it.
long long CorModulo() { return Variaveis ? Variaveis->CorSolida : 5723991; }
long long CorModuloFonte() { return Variaveis ? Variaveis->CorSolidaFonte : 16777215; }

// These texts are both the entries of CbTipoCarne and the values its handlers compare with, so an
// entry must come from the constant, not from a second literal. KindBarras is compared nowhere: it
// is the last else of SigaImprimeCarneClick, and a fifth kind would print as that one until it had
// a branch of its own.
const QString KindPadrao = QStringLiteral("Carnê Formulário Pré-Impresso Padrão Zelvar");
const QString KindConfiguravel = QStringLiteral("Carnê Formulário Pré-Impresso Configuravel");
const QString KindCompleta = QStringLiteral("Carnê Impressão Completa");
const QString KindBarras = QStringLiteral("Carnê completo com código de barras do cliente");

// Rows on odd record numbers white, on even ones the grid's own tint.
GradeDados::CoresCelula Zebra(int linha, long long par) {
    GradeDados::CoresCelula c;
    // linha counts from zero, hence the + 1: row 0 is record 1 and white, row 1 is record 2 and
    // takes the tint.
    c.fundo = (linha + 1) % 2 == 0 ? Cor(par) : QColor(Qt::white);
    c.texto = Qt::black;
    return c;
}

}  // namespace

// Creates the action buttons on the debts page and ties them to their handlers. It has to run
// before montaPaginasOutras, which uses ImCarne in its first line.
void TVidaCliente::montaBotoesOutros(QBoxLayout* icones) {
    // The button comes in as a reference to the member pointer, so the new widget is stored in the
    // member itself. Qt's parent, PgDebitos, owns it afterwards.
    const auto botao = [&](QPushButton*& b, const char* nome, const QString& texto, const QString& dica) {
        b = new QPushButton(texto, PgDebitos);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        icones->addWidget(b);
    };
    botao(ImCarne, "ImCarne", QStringLiteral("Carnê"), QStringLiteral("Barra de espaço sobre o débito marca para impressão (Alt + E)"));
    botao(ImExtrato, "ImExtrato", QStringLiteral("Extrato"), QStringLiteral("Extrato em Impressora não Fiscal (Alt + T)"));
    botao(ImRelatorio, "ImRelatorio", QStringLiteral("Relatórios"), QStringLiteral("Relatórios (Alt + R)"));
    botao(ImBoleto, "ImBoleto", QStringLiteral("Boleto"), QStringLiteral("Baixa Individual ou Múltipla (Alt + B)"));
    botao(ImFatura, "ImFatura", QStringLiteral("Fatura"), QStringLiteral("Imprimir Fatura"));
    botao(ImContrato, "ImContrato", QStringLiteral("Contrato"), QStringLiteral("Imprimir Contrato"));
    botao(ImUpload, "ImUpload", QStringLiteral("Documento"), QStringLiteral("Baixar arquivo de documento nuvens"));
    // These handlers open queries, messages or forms, so they are run through ExecutaSemAborto.
    // The two slots connected directly further down, CbTipoCarneClick and SaidaImprimeCarneClick,
    // do no more than show, hide and focus widgets.
    connect(ImCarne, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { BtCarneClick(); }); });
    connect(ImExtrato, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { BtExtratoClick(); }); });
    connect(ImRelatorio, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { RelatoClick(); }); });
    connect(ImBoleto, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { BtBoletoClick(); }); });
    connect(ImFatura, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { ImFaturaClick(); }); });
    connect(ImContrato, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { ImContratoClick(); }); });
    connect(ImUpload, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { ImUploadClick(); }); });
}

// Builds what the window needs besides the debts: two floating panels, the paid grid's colours,
// the credits and loyalty pages and the pets' colours. PgAnimal, Page, DbgPago and DbgPetAnimal
// are used here without being created, so they must exist already.
void TVidaCliente::montaPaginasOutras() {
    ImCarne->setEnabled(TemDireito(QStringLiteral("vidagerarcarne")));

    // The booklet panel.
    PnTipoCarne = new QFrame(this);
    PnTipoCarne->setObjectName(QStringLiteral("PnTipoCarne"));
    PnTipoCarne->setFrameShape(QFrame::Panel);
    // The panel is a plain child of the window, in no layout, and lies over other widgets; without
    // its own filled background they would show through it.
    PnTipoCarne->setAutoFillBackground(true);
    auto* g = new QGridLayout(PnTipoCarne);
    auto* titulo = new QLabel(QStringLiteral("Escolha o Tipo do Carnê"), PnTipoCarne);
    titulo->setStyleSheet(QStringLiteral("font-weight:bold;padding:3px"));
    g->addWidget(titulo, 0, 0, 1, 2, Qt::AlignCenter);
    g->addWidget(new QLabel(QStringLiteral("Emissão"), PnTipoCarne), 1, 0);
    CarneEmissao = new QLineEdit(PnTipoCarne);
    CarneEmissao->setObjectName(QStringLiteral("CarneEmissao"));
    // With a mask an empty field still returns its separators, "//", so isEmpty() says nothing
    // about whether a date was typed. SigaImprimeCarneClick looks at the two digits of the day
    // instead.
    CarneEmissao->setInputMask(QStringLiteral("99/99/9999"));
    g->addWidget(CarneEmissao, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Venda"), PnTipoCarne), 2, 0);
    CarneVenda = new QLineEdit(PnTipoCarne);
    CarneVenda->setObjectName(QStringLiteral("CarneVenda"));
    g->addWidget(CarneVenda, 2, 1);
    CbTipoCarne = new QComboBox(PnTipoCarne);
    CbTipoCarne->setObjectName(QStringLiteral("CbTipoCarne"));
    // The order counts: BtCarneClick selects index 0 each time the panel opens, which makes
    // KindPadrao the default.
    CbTipoCarne->addItems({KindPadrao, KindConfiguravel, KindCompleta, KindBarras});
    g->addWidget(CbTipoCarne, 3, 0, 1, 2);
    LbNomeImpressora = new QLabel(QStringLiteral("Escolha a Impressora"), PnTipoCarne);
    g->addWidget(LbNomeImpressora, 4, 0, 1, 2);
    NomeImpressora = new QComboBox(PnTipoCarne);
    NomeImpressora->setObjectName(QStringLiteral("NomeImpressora"));
    g->addWidget(NomeImpressora, 5, 0, 1, 2);
    auto* b = new QHBoxLayout;
    SigaImprimeCarne = new QPushButton(QStringLiteral("Enter"), PnTipoCarne);
    SigaImprimeCarne->setObjectName(QStringLiteral("SigaImprimeCarne"));
    SaidaImprimeCarne = new QPushButton(QStringLiteral("Esc"), PnTipoCarne);
    SaidaImprimeCarne->setObjectName(QStringLiteral("SaidaImprimeCarne"));
    b->addWidget(SigaImprimeCarne);
    b->addWidget(SaidaImprimeCarne);
    g->addLayout(b, 6, 0, 1, 2);
    // activated fires when the user picks an entry, not when code sets the index. BtCarneClick
    // therefore calls CbTipoCarneClick itself after selecting the first kind.
    connect(CbTipoCarne, &QComboBox::activated, this, [this] { CbTipoCarneClick(); });
    connect(SigaImprimeCarne, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { SigaImprimeCarneClick(); }); });
    connect(SaidaImprimeCarne, &QPushButton::clicked, this, [this] { SaidaImprimeCarneClick(); });
    // No layout sizes this panel, so its size is fixed here; BtCarneClick reads it back to centre
    // the panel.
    PnTipoCarne->resize(360, 240);
    PnTipoCarne->hide();

    // The purchase history's period.
    PnRelatorio = new QFrame(this);
    PnRelatorio->setObjectName(QStringLiteral("PnRelatorio"));
    PnRelatorio->setFrameShape(QFrame::Panel);
    PnRelatorio->setAutoFillBackground(true);
    auto* gr = new QGridLayout(PnRelatorio);
    gr->addWidget(new QLabel(QStringLiteral("Histórico de Compras do Cliente"), PnRelatorio), 0, 0, 1, 2, Qt::AlignCenter);
    gr->addWidget(new QLabel(QStringLiteral("Início"), PnRelatorio), 1, 0);
    InicioRelato = new QLineEdit(PnRelatorio);
    InicioRelato->setObjectName(QStringLiteral("InicioRelato"));
    InicioRelato->setInputMask(QStringLiteral("99/99/9999"));
    gr->addWidget(InicioRelato, 1, 1);
    gr->addWidget(new QLabel(QStringLiteral("Fim"), PnRelatorio), 2, 0);
    FimRelato = new QLineEdit(PnRelatorio);
    FimRelato->setObjectName(QStringLiteral("FimRelato"));
    FimRelato->setInputMask(QStringLiteral("99/99/9999"));
    gr->addWidget(FimRelato, 2, 1);
    RelatoSiga = new QPushButton(QStringLiteral("Enter"), PnRelatorio);
    RelatoSiga->setObjectName(QStringLiteral("RelatoSiga"));
    gr->addWidget(RelatoSiga, 3, 0, 1, 2);
    connect(RelatoSiga, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { RelatoSigaClick(); }); });
    PnRelatorio->resize(300, 150);
    PnRelatorio->hide();

    // The paid page: punctuality per row, coloured, sorted by a title.
    Pago.adicionaCampoCalculado(QStringLiteral("situacao"), TipoCampo::Texto, 20);
    // The payment date goes first and the due date second. If the query lacks either column the
    // field is left unset, and the row is coloured by whatever CoresDaSituacaoPago gives for that
    // text.
    Pago.setCalculaCampos([](Consulta& q) {
        const Campo p = q.campoSeExiste(QStringLiteral("datapagamento")), v = q.campoSeExiste(QStringLiteral("datavencimento"));
        if (p.valido() && v.valido()) q.define(u"situacao", Vida::SituacaoPago(p.comoData(), v.comoData()));
    });
    // The colour is chosen from the row's computed text, not from the dates again, so the word and
    // its colour cannot disagree. While Pago is closed, or has no such field, the grid keeps its
    // default colours.
    DbgPago->setCorCelula([this](int linha, const QString&) {
        GradeDados::CoresCelula c;
        const int i = Pago.ativo() ? Pago.indiceCampo(u"situacao") : -1;
        if (i < 0) return c;
        const Vida::CoresPago cp = Vida::CoresDaSituacaoPago(Pago.textoNaLinha(linha, i));
        c.fundo = Cor(cp.fundo);
        c.texto = Cor(cp.texto);
        return c;
    });
    connect(DbgPago, &GradeDados::tituloClicado, this,
            [this](int, const QString& campo) { ExecutaSemAborto([this, campo] { DbgPagoTitleClick(campo); }); });

    // Credits and loyalty, before the pets' page.
    const int antesAnimal = Page->indexOf(PgAnimal);
    PgCreditos = new QWidget;
    PgCreditos->setObjectName(QStringLiteral("PgCreditos"));
    DbgCreditos = new GradeDados(PgCreditos);
    DbgCreditos->setObjectName(QStringLiteral("DbgCreditos"));
    DbgCreditos->setSomenteLeitura(true);
    DbgCreditos->setConsulta(&Creditos);
    // Text is blue for zero and above and red below zero, so a movement of 0.00 shows blue.
    // Creditos stays closed where the credits table is missing, hence the ativo() test before the
    // column is looked up.
    DbgCreditos->setCorCelula([this](int linha, const QString&) {
        GradeDados::CoresCelula c;
        c.fundo = Qt::white;
        const int i = Creditos.ativo() ? Creditos.indiceCampo(u"valor") : -1;
        if (i >= 0) c.texto = Creditos.valorNaLinha(linha, i).toDouble() >= 0 ? QColor(Qt::blue) : QColor(Qt::red);
        return c;
    });
    (new QVBoxLayout(PgCreditos))->addWidget(DbgCreditos);
    Page->insertTab(antesAnimal, PgCreditos, QStringLiteral("&5 Créditos"));

    PgFidelidade = new QWidget;
    PgFidelidade->setObjectName(QStringLiteral("PgFidelidade"));
    PgFidelidadeTotal = new QTabWidget(PgFidelidade);
    PgFidelidadeTotal->setObjectName(QStringLiteral("PgFidelidadeTotal"));
    // colunas and titulos are paired by position, so a column added to one needs its title at the
    // same place in the other; a missing title would be an index out of range in the loop below.
    const QStringList colunas{QStringLiteral("empresa"),        QStringLiteral("numero"),         QStringLiteral("dataprocessado"),
                              QStringLiteral("valorbonus"),     QStringLiteral("dataconverssao"), QStringLiteral("valorutilizado"),
                              QStringLiteral("numeroutilizado")};
    const QStringList titulos{QStringLiteral("Empresa"),         QStringLiteral("Número"),       QStringLiteral("Processado"),
                              QStringLiteral("R$ Bônus"),        QStringLiteral("Data Utilização"), QStringLiteral("R$ utilizado"),
                              QStringLiteral("Venda conversão")};
    // Builds one loyalty tab: page, read-only grid, its query and the shared columns. The order of
    // the two calls below sets the tab numbers, available 0 and used 1, which
    // PgFidelidadeTotalChange relies on when it writes the tab texts.
    const auto grade = [&](GradeDados*& d, QWidget*& pagina, Consulta& q, const char* nome, const char* nomePagina,
                           const QString& texto) {
        pagina = new QWidget;
        pagina->setObjectName(QString::fromLatin1(nomePagina));
        d = new GradeDados(pagina);
        d->setObjectName(QString::fromLatin1(nome));
        d->setSomenteLeitura(true);
        d->setConsulta(&q);
        d->setColunas(colunas);
        for (int i = 0; i < colunas.size(); ++i) d->setTitulo(colunas[i], titulos[i]);
        d->setCorCelula([](int linha, const QString&) { return Zebra(linha, 0x00FFEEDF); });
        (new QVBoxLayout(pagina))->addWidget(d);
        PgFidelidadeTotal->addTab(pagina, texto);
    };
    grade(DbgFidelidadeDisponivel, PgFidelidadeDisponivel, ClienteFidelidade, "DbgFidelidadeDisponivel",
          "PgFidelidadeDisponivel", QStringLiteral("Bônus disponível"));
    grade(DbgFidelidadeUsado, PgFidelidadeUsado, ClienteFidelidadeUsado, "DbgFidelidadeUsado", "PgFidelidadeUsado",
          QStringLiteral("Bônus utilizado"));
    (new QVBoxLayout(PgFidelidade))->addWidget(PgFidelidadeTotal);
    // Connected after the tabs are in place on purpose of order: adding the first tab to a
    // QTabWidget already emits currentChanged, which would run the loyalty query while the window
    // is still being built.
    connect(PgFidelidadeTotal, &QTabWidget::currentChanged, this, [this] { ExecutaSemAborto([this] { PgFidelidadeTotalChange(); }); });
    Page->insertTab(antesAnimal + 1, PgFidelidade, QStringLiteral("&6 Fidelidade"));
    // Without FormProceda the pages are still built; the three queries just get no connection
    // here.
    if (FormProceda)
        for (Consulta* q : {&Creditos, &ClienteFidelidade, &ClienteFidelidadeUsado}) q->setConexao(&FormProceda->ZelvarRede);

    // The pets: a dead animal struck out in red.
    DbgPetAnimal->setCorCelula([this](int linha, const QString&) {
        // The stripe is taken first and the row's text style laid over it, so a dead animal keeps
        // the background of its row. Any non-blank text in falecimento counts as a death.
        GradeDados::CoresCelula c = Zebra(linha, 0x00C1FFC1);
        const int i = PetAnimal.ativo() ? PetAnimal.indiceCampo(u"falecimento") : -1;
        if (i >= 0 && !PetAnimal.textoNaLinha(linha, i).trimmed().isEmpty()) {
            c.texto = Qt::red;
            c.negrito = c.italico = c.riscado = true;
        }
        return c;
    });
}

// ---- booklet ---------------------------------------------------------------------------------------

void TVidaCliente::BtCarneClick() {
    // isVisibleTo asks whether the grid would show if PgDebitos were shown, so the test also works
    // while another tab is in front, where isVisible() would be false. A hidden grid means no
    // customer has been opened with Enter yet. The statement, boleto and invoice handlers start
    // with the same test.
    if (!DbgDebitos->isVisibleTo(PgDebitos)) {
        Mensagem(Ap() + QStringLiteral(", defina Primeiro o ") + u'[' + LbFantasia->text() + u']' +
                     QStringLiteral(" pressionando (Enter) sobre o nome !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, DbgCliente);
        return;
    }
    // The global printer list is rebuilt before it is copied to the combo box. The member and the
    // global share the name NomeImpressora, so the :: is what reaches the list. If the current
    // printer is not found in it, the negative index leaves the combo with nothing selected.
    MontaImpressoras();
    NomeImpressora->clear();
    NomeImpressora->addItems(::NomeImpressora);
    NomeImpressora->setCurrentIndex(IndiceImpressora(::NomeImpressora, ImpressoraCorrente()));
    if (FormProceda) FormProceda->ImpressoraAtual = QString::number(NomeImpressora->currentIndex());
    CarneEmissao->setText(DataParaTexto(HojeDesk()));
    // The sale is proposed from the document of the debt under the cursor; with no debts it starts
    // blank. The user can change it before confirming.
    CarneVenda->setText(Vida::VendaDoDocumento(Campo_(RecPag, "documento")));
    CbTipoCarne->setCurrentIndex(0);
    CbTipoCarneClick();
    // Centres the panel in the window: at a width of 1000 the 360 wide panel starts at 320. In a
    // window 300 wide the sum would be -30, and the max keeps the left edge at 0, in sight. The
    // height works the same way.
    PnTipoCarne->move(std::max(0, (width() - PnTipoCarne->width()) / 2), std::max(0, (height() - PnTipoCarne->height()) / 2));
    PnTipoCarne->show();
    PnTipoCarne->raise();
    CbTipoCarne->setFocus();
}

void TVidaCliente::CbTipoCarneClick() {
    // The configurable booklet opens a form that is not given a printer name, so the list would
    // have no effect and is hidden. The other kinds show it.
    const bool lista = CbTipoCarne->currentText() != KindConfiguravel;
    LbNomeImpressora->setVisible(lista);
    NomeImpressora->setVisible(lista);
}

void TVidaCliente::SaidaImprimeCarneClick() {
    // Closes both floating panels, whichever is open, because the booklet and the purchase history
    // share it as their way out.
    PnTipoCarne->hide();
    PnRelatorio->hide();
    DbgCliente->setFocus();
}

void TVidaCliente::SigaImprimeCarneClick() {
    const QString cliente = Campo_(Cliente, "fantasia");
    Conexao& rede = FormProceda->ZelvarRede;
    // The day decides whether the debts are read again: "05/03/2024" gives 5, and RecPag is
    // reopened for that issue date and sale. Without a day RecPag stays as the desk last opened
    // it, and the booklet is made from that list.
    if (TextoParaInteiro(CarneEmissao->text().left(2).trimmed()) > 0)
        AbreSql(RecPag, rede, Vida::SqlCarne(cliente, CarneVenda->text().trimmed(), TextoParaData(CarneEmissao->text())));
    if (!RecPag.ativo() || RecPag.vazio()) {
        Mensagem(Ap() + QStringLiteral(", não existem Pagamentos em aberto com data de Emissão [") + CarneEmissao->text() +
                     QStringLiteral("] para emitir Carnê !!!"),
                 QStringLiteral("Atenção..."), QStringLiteral("ERRO"), 0, 0, 0, 0, CarneEmissao);
        return;
    }
    // The panel closes once there is something to print; the empty case returned above and left it
    // open for another date. Hiding does not clear the widgets, so the printer and kind are still
    // read from them below.
    SaidaImprimeCarneClick();
    const QString impressora = NomeImpressora->currentText();
    // Marks win over the date and sale typed: RecPag is reopened with the marked debts. The answer
    // is kept in marcado because the end of the method needs it again, to consume those same
    // marks.
    const bool marcado = !Marcas.vazia();
    if (marcado) AbreSql(RecPag, rede, Vida::SqlCarneMarcado());
    const QString tipo = CbTipoCarne->currentText();
    const QString sqlCliente = QStringLiteral("select * from cliente where fantasia=") + Aspas(cliente);
    if (tipo == KindConfiguravel) {
        const QString documento = Campo_(RecPag, "documento");
        const QString venda = Vida::VendaDoDocumento(documento);
        // A total is looked up for documents starting with VN or OS, by company and sale number;
        // for others it keeps its initial value. It is read once, from the current row, and the
        // same figure goes on each coupon of this run.
        Dinheiro total;
        if (documento.startsWith(QStringLiteral("VN")) || documento.startsWith(QStringLiteral("OS")))
            total = Dinheiro::deDouble(TextoParaFloat(ValorSql(QStringLiteral("select total from venda where empresa=") +
                                                                   Aspas(Campo_(RecPag, "empresa")) +
                                                                   QStringLiteral(" and numero=") + Aspas(venda),
                                                               &rede)));
        const QString endereco = Campo_(Cliente, "endereco") + u' ' + Campo_(Cliente, "bairro");
        // numeroRegistro counts from 1 and rows from 0. With the cursor on record 3 of 5 the loop
        // takes rows 2, 3 and 4, three coupons; the max covers a record number of 0.
        std::vector<Vida::CupomCarne> cupons;
        // From the current row of the list to its end.
        for (int i = std::max(0, RecPag.numeroRegistro() - 1); i < RecPag.totalRegistros(); ++i) {
            // Reads row i without moving the cursor of RecPag, so the Campo_ calls around it go on
            // reading the row that was current when the loop began.
            const auto valor = [&](const char* c) { return RecPag.valorNaLinha(i, RecPag.indiceCampo(QString::fromLatin1(c))); };
            cupons.push_back({Campo_(RecPag, "cliente").isEmpty() ? cliente : valor("cliente").toString(), endereco,
                              valor("documento").toString(), valor("datadocumento").toDate(), valor("datavencimento").toDate(),
                              Dinheiro::deDouble(valor("valorprevisto").toDouble()), total});
        }
        // A row that was not written has been told; without the table emptied
        // the booklet would show another customer's coupons.
        if (Vida::GravaImpCarne(cupons) < 0) return;
        QWidget* f = CriaFormulario(QStringLiteral("TEstoqueMovimentoCarne"));
        // The form is handed a plain select on impcarne, so the coupons must be written by
        // GravaImpCarne before it opens. A negative result returns above, which also leaves the
        // marks in place for another try.
        PedidoEntrada p{QStringLiteral("VendaNotaPreview"), {QStringLiteral("select * from impcarne")}, true};
        ChamaEntrada(f, QStringLiteral("TEstoqueMovimentoCarne"), p);
    } else if (tipo == KindPadrao || tipo == KindCompleta) {
        const QString classe = tipo == KindPadrao ? QStringLiteral("TCarneConfigurado") : QStringLiteral("TCarneImpressao");
        // A printer other than the current one prints at once; otherwise the preview.
        const bool outra = !impressora.isEmpty() && IndiceImpressora({ImpressoraCorrente()}, impressora) < 0;
        // The form receives the SQL text, not the rows, and so depends on RecPag still holding its
        // last statement, by date or by marks. No query may be opened on RecPag between that point
        // and this call.
        AbreEntrada(
            classe,
            PedidoEntrada{QStringLiteral("Imprime"), {RecPag.sql(), sqlCliente, outra ? impressora : QString()}, true});
    } else {
        // AtivaDbFrp with "1" comes before DbFrp() is used and "0" after the report, or before the
        // message when there is nothing to print. A new way out of this branch needs its own "0".
        AtivaDbFrp(QStringLiteral("1"));
        TDbFrp* m = DbFrp();
        const QString empresa = Campo_(RecPag, "empresa");
        AbreSql(*m->Zq(1), rede, RecPag.sql());
        AbreSql(*m->Zq(2), rede, QStringLiteral("select * from cliente where fantasia=") + Aspas(Campo_(RecPag, "cliente")));
        AbreSql(*m->Zq(3), rede, QStringLiteral("select logomarca,empresanomecompleto from empresa where descricao=") + Aspas(empresa));
        // The company's own row is used when it has a logo. With no such company, or an empty
        // logo, slot 3 is reopened on configgeral, so the test must come after the first opening.
        if (!m->Zq(3)->ativo() || m->Zq(3)->vazio() || m->Zq(3)->campo(u"logomarca").comoBytes().isEmpty())
            AbreSql(*m->Zq(3), rede, QStringLiteral("select logomarca,empresa from configgeral"));
        if (!m->Zq(1)->ativo() || m->Zq(1)->vazio()) {
            AtivaDbFrp(QStringLiteral("0"));
            Mensagem(QStringLiteral("Não foi encontrado registro para os dados informados!!!)"), QStringLiteral("Atenção"),
                     QStringLiteral("ERRO"));
        } else {
            ImprimeFastReport(QStringLiteral("vidacarnecompleto-02022017.fr3"), FormProceda->NomeEmpresa,
                              QString::number(m->Zq(1)->totalRegistros()), EdJuros->text(), NomePesquisaCliente,
                              QString(), QString(), 1);
            AtivaDbFrp(QStringLiteral("0"));
        }
    }
    if (marcado) {
        // A booklet from marks consumes them, all at once.
        QStringList marcadas;
        // The rows still come from the marked query opened above, which is why RecPag must not be
        // refreshed before this loop. Rows whose anexado is "C" give their recno; others in the
        // list are passed over.
        for (int i = 0; i < RecPag.totalRegistros(); ++i)
            if (RecPag.textoNaLinha(i, RecPag.indiceCampo(u"anexado")).trimmed() == u"C")
                marcadas << RecPag.textoNaLinha(i, RecPag.indiceCampo(u"recno"));
        if (!Vida::ConsomeMarcasCarne(marcadas))
            Mensagem(Ap() + QStringLiteral(", as marcas do carnê não foram retiradas, retire-as antes de imprimir outro !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        // Runs whether or not the marks could be removed: the if above covers just the message.
        AnalisaCredito(Origem::RecPag);
    }
}

// ---- statement and paid page ---------------------------------------------------------------------

void TVidaCliente::BtExtratoClick() {
    const QString nome = LbFantasia->text();
    if (!DbgDebitos->isVisibleTo(PgDebitos)) {
        Mensagem(Ap() + QStringLiteral(", defina Primeiro o [") + nome + QStringLiteral("] pressionando (Enter) sobre o nome !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, DbgCliente);
        return;
    }
    if (!RecPag.ativo() || RecPag.vazio()) {
        Mensagem(Ap() + QStringLiteral(", não existem débitos para este [") + nome + QStringLiteral("] !!!"),
                 QStringLiteral("Atenção..."), QStringLiteral("ERRO"));
        return;
    }
    const QString fantasia = Campo_(Cliente, "fantasia");
    // The statement has its own query, with types 8 and 2 in order of document date. Looping over
    // RecPag instead would move the cursor of the list on screen and follow whatever filter it was
    // last opened with.
    Consulta q(&FormProceda->ZelvarRede);
    AbreSql(q, FormProceda->ZelvarRede,
            QStringLiteral("select recno,cliente,documento,clienteconta,anexado,datadocumento,historico,formapagamento,"
                           "datavencimento,valorprevisto,valorreal,tipo,numerodocumento,datahoraatualizado,operador,"
                           "empresa from recpag where Cliente=") +
                Aspas(fantasia) + QStringLiteral(" and (Tipo=8 or Tipo=2) order by DataDocumento"));
    RecibosVida::DadosExtrato d;
    d.empresa = FormProceda->NomeEmpresa;
    d.endereco = FormProceda->EnderecoEmpresa1;
    const QDate hoje = HojeDesk();
    d.hoje = DataParaTexto(hoje);
    // The hour is this machine's, while the date above comes from HojeDesk and may be the
    // server's.
    d.hora = QTime::currentTime().toString(QStringLiteral("hh:mm"));
    d.codigo = Campo_(Cliente, "codigo");
    d.cliente = fantasia;
    // Read as a number, not through Campo_, which gives text; the tests Campo_ would make are
    // therefore repeated here, and without a customer row the limit is 0.
    d.limite = Cliente.ativo() && !Cliente.vazio() ? Cliente.campo(u"limitecredito").comoReal() : 0.0;
    d.disponivel = SaldoDisponivel->text();
    // The fine and interest are taken from the fields on the desk, as is the available balance
    // above, so a rate changed on screen changes the statement. ValorExtrato applies them to each
    // item with its due date, today's date and the state of CkProjetar.
    const Decimal10 multa = Decimal10::deDouble(TextoParaFloat(EdMulta->text()));
    const Decimal10 juros = Decimal10::deDouble(TextoParaFloat(EdJuros->text()));
    for (q.primeiro(); q.ativo() && !q.eof(); q.proximo())
        d.itens.push_back({q.campo(u"documento").comoTexto(), q.campo(u"datadocumento").comoData(),
                           q.campo(u"datavencimento").comoData(),
                           Vida::ValorExtrato(Dinheiro::deDouble(q.campo(u"valorprevisto").comoReal()), multa, juros,
                                              q.campo(u"datavencimento").comoData(), hoje, CkProjetar->isChecked())
                               .paraDouble()});
    const QStringList linhas = RecibosVida::ExtratoPendentes(d);
    const QString titulo = QStringLiteral("Extrato financeiro de ") + fantasia;
    // When this callback is set it receives the finished lines and title and replaces the preview;
    // the paper is then not looked up.
    if (mostraExtrato) {
        mostraExtrato(linhas, titulo);
        return;
    }
    // The paper is the first non-blank of three: VidaExtratoPapel, then the CaixaPapel of this
    // station's settings, then "Genérica". A value of spaces counts as blank because each one is
    // trimmed.
    QString papel = ValorSql(QStringLiteral("select VidaExtratoPapel from configtablet limit 0,1")).trimmed();
    if (papel.isEmpty()) papel = ConfigLocal.CaixaPapel.trimmed();
    if (papel.isEmpty()) papel = QStringLiteral("Genérica");
    MostraMemo(&linhas, QString(), QStringLiteral("centro"), titulo, papel, QStringLiteral("Vida"), QString(), QString());
}

void TVidaCliente::DbgPagoTitleClick(const QString& campo) {
    if (campo.compare(QStringLiteral("situacao"), Qt::CaseInsensitive) == 0) {
        Mensagem(Ap() + QStringLiteral(", essa coluna não pode ser Ordenada !!!"), QStringLiteral("Atenção..."),
                 QStringLiteral("ERRO"));
        return;
    }
    // The name goes into the order by as it stands, without quotes, so it has to be a column the
    // open query really has; any other title is ignored without a message.
    if (!Pago.temCampo(campo)) return;
    AbreSql(Pago, FormProceda->ZelvarRede,
            QStringLiteral("select * from recpag where cliente=") + Aspas(Campo_(Cliente, "fantasia")) +
                QStringLiteral(" and Tipo=") + QStringLiteral("'4'") + QStringLiteral(" order by ") + campo);
    // Marked after the query is reopened, with the column found by name, so the highlight follows
    // the field even if the grid's columns are in another order.
    CorTituloGrade(DbgPago, CorModulo(), CorModuloFonte(), DbgPago->colunaDoCampo(campo));
}

// ---- purchase history -----------------------------------------------------------------------------

void TVidaCliente::RelatoClick() {
    PnRelatorio->move(std::max(0, (width() - PnRelatorio->width()) / 2), std::max(0, (height() - PnRelatorio->height()) / 2));
    PnRelatorio->show();
    PnRelatorio->raise();
    InicioRelato->setFocus();
}

void TVidaCliente::RelatoSigaClick() {
    // RelMovimentoGeralAnalitico checks the same two dates again, so it does not depend on being
    // reached through this button. The panel is closed last, after the report call returns.
    ValidaData(InicioRelato->text(), QStringLiteral("Início do Relatório"), InicioRelato);
    ValidaData(FimRelato->text(), QStringLiteral("Fim do Relatório"), FimRelato);
    RelMovimentoGeralAnalitico();
    SaidaImprimeCarneClick();
}

void TVidaCliente::RelMovimentoGeralAnalitico() {
    ValidaData(InicioRelato->text(), QStringLiteral("a data de Início"), InicioRelato);
    ValidaData(FimRelato->text(), QStringLiteral("a data do Fim"), FimRelato);
    const QString fantasia = Campo_(Cliente, "fantasia");
    const QString subtitulo = QStringLiteral("(Cliente=") + fantasia + QStringLiteral(")(Venda)(O.S.)(Ped.Cli.)(Data>=") +
                              InicioRelato->text() + QStringLiteral(")(Data<=") + FimRelato->text() + u')';
    // Qt keeps override cursors on a stack, so this one needs exactly one restore. It comes before
    // the result is examined, and the wait cursor is gone when the report opens.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const Vida::ResumoHistorico resumo =
        Vida::MontaHistoricoCompras(fantasia, TextoParaData(InicioRelato->text()), TextoParaData(FimRelato->text()));
    QGuiApplication::restoreOverrideCursor();
    // What failed has been told: no report of part of the history.
    if (!resumo.completo) return;
    // The report is a member of this local object and ends with it, so whoever receives it below
    // must be done with it by the time the call returns.
    TRelVidaCliente rel(resumo, subtitulo);
    if (mostraRelatorio) mostraRelatorio(rel.relatorio);
    else ImprimirQuickReport(this, rel.relatorio, QStringLiteral("V"));
}

// ---- credits and loyalty ------------------------------------------------------------------------

void TVidaCliente::carregaCreditos() {
    // The credit movements table exists only where the credit module is used.
    if (!TabelaExiste(FormProceda->ZelvarRede, QStringLiteral("select * from creditos"))) return;
    // Where the table is missing the method has returned above and Creditos was not opened here,
    // which the grid's colour function allows for.
    AbreSql(Creditos, FormProceda->ZelvarRede,
            QStringLiteral("select * from creditos where fantasia=") + Aspas(Campo_(Cliente, "fantasia")));
}

// Opens the list of the tab in front, not both, and writes its total into that tab's title. The
// shared base ends inside its where clause, so each branch continues it with " and" and its own
// order.
void TVidaCliente::PgFidelidadeTotalChange() {
    const QString fantasia = Campo_(Cliente, "fantasia");
    const QString base = QStringLiteral("select empresa,numero,dataprocessado,valorbonus,dataconverssao,valorutilizado,"
                                        "numeroutilizado from clientefidelidade where fantasia=") +
                         Aspas(fantasia);
    Conexao& rede = FormProceda->ZelvarRede;
    if (PgFidelidadeTotal->currentWidget() == PgFidelidadeDisponivel) {
        // The two lists can overlap: a bonus of 10.00 with 4.00 used is here, as 4 < 10, and also
        // among the used ones, as 4 > 0. A row whose valorutilizado is NULL satisfies neither
        // comparison and shows in neither list.
        AbreSql(ClienteFidelidade, rede, base + QStringLiteral(" and valorutilizado<valorbonus order by dataprocessado desc"));
        // The amount comes from SaldoFidelidade, not from adding up the rows just opened.
        PgFidelidadeTotal->setTabText(0, QStringLiteral("Bônus disponível = ") +
                                             Dinheiro::deDouble(SaldoFidelidade(fantasia)).texto(2));
        // Column 2, counted from zero, is dataprocessado, the one this list is sorted by.
        CorTituloGrade(DbgFidelidadeDisponivel, CorModulo(), CorModuloFonte(), 2);
    } else {
        AbreSql(ClienteFidelidadeUsado, rede, base + QStringLiteral(" and valorutilizado>0 order by dataconverssao desc"));
        // The database adds up the rows under the same condition as the list above, so the title
        // and the rows cover the same bonuses; a change to one condition belongs in both.
        const double usado = TextoParaFloat(ValorSql(QStringLiteral("select sum(valorutilizado) from clientefidelidade "
                                                                    "where fantasia=") +
                                                         Aspas(fantasia) + QStringLiteral(" and valorutilizado>0"),
                                                     &rede));
        PgFidelidadeTotal->setTabText(1, QStringLiteral("Bônus utilizado = ") + Dinheiro::deDouble(usado).texto(2));
        CorTituloGrade(DbgFidelidadeUsado, CorModulo(), CorModuloFonte(), 5);
    }
}

// ---- boletos, invoice, contract, cloud document ----------------------------------------------------

void TVidaCliente::BtBoletoClick() {
    if (!DbgDebitos->isVisibleTo(PgDebitos)) {
        Mensagem(Ap() + QStringLiteral(", defina Primeiro o [") + LbFantasia->text() + QStringLiteral("]") +
                     QStringLiteral(" pressionando (Enter) sobre o nome !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, DbgCliente);
        return;
    }
    QString saida;
    // The generator is a callback that may be unset; the click then creates nothing but still
    // refreshes the debts and returns the focus. It gets the SQL of the list, not its rows, so it
    // works on what RecPag was last opened with.
    if (Vida::GerarBoletosGancho) Vida::GerarBoletosGancho(RecPag.sql(), objectName(), saida);
    AnalisaCredito(Origem::RecPag);
    DbgDebitos->setFocus();
}

void TVidaCliente::ImFaturaClick() {
    if (!DbgDebitos->isVisibleTo(PgDebitos)) {
        Mensagem(Ap() + QStringLiteral(", defina Primeiro o [") + LbFantasia->text() + QStringLiteral("]") +
                     QStringLiteral(" pressionando (Enter) sobre o nome !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, DbgCliente);
        return;
    }
    // Unlike the booklet, the invoice has no fallback to the list on screen: without marks it ends
    // here.
    const QStringList marcas = Marcas.recnos();
    if (marcas.isEmpty()) {
        Mensagem(Ap() + QStringLiteral(", selecione primeiro os lançamentos a serem impressos !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 0, 0, 0, DbgCliente, true);
        return;
    }
    // The name on the debt under the cursor comes first, and the open customer serves when that is
    // blank. It is settled before the callback, which reads it by reference while MontaFatura is
    // running.
    const QString cliente = Campo_(RecPag, "cliente").isEmpty() ? Campo_(Cliente, "fantasia") : Campo_(RecPag, "cliente");
    // What was written is shown by the preview; a refused statement by its executor.
    static_cast<void>(Vida::MontaFatura(marcas, [&](const Vida::ResultadoFatura& f) {
        // With this callback set, the name of the work table is handed over and no report is
        // prepared.
        if (mostraFatura) {
            mostraFatura(f.tabela);
            return;
        }
        Conexao& rede = FormProceda->ZelvarRede;
        AtivaDbFrp(QStringLiteral("1"));
        TDbFrp* m = DbFrp();
        // The work table lives on the scratch connection.
        m->Zq(1)->setConexao(&FormProceda->Tmp);
        AbreSql(*m->Zq(1), FormProceda->Tmp, QStringLiteral("select * from ") + f.tabela);
        AbreSql(*m->Zq(2), rede,
                QStringLiteral("select fantasia,nome,endereco,bairro,cidade,numero,uf,cep,estado,inscricaoestadual,cgc,cpf "
                               "from cliente where fantasia=") +
                    Aspas(cliente));
        AbreSql(*m->Zq(3), rede, QStringLiteral("select substring(nomeprecovenda,1,2) moeda from configgeral"));
        // The company is known from the invoice's own rows, so slot 1 must be open before slot 4
        // is. With no rows the name is empty.
        const QString empresa = m->Zq(1)->ativo() && !m->Zq(1)->vazio() ? m->Zq(1)->campo(u"empresa").comoTexto() : QString();
        AbreSql(*m->Zq(4), rede,
                QStringLiteral("select logomarca, empresanomecompleto, vendadados, vendamensagem from empresa where descricao=") +
                    Aspas(empresa));
        // As in the booklet, a company without a logo gives way to configgeral. The aliases rename
        // its columns to those of the first select, so what reads slot 4 finds the same names from
        // either table.
        if (!m->Zq(4)->ativo() || m->Zq(4)->vazio() || m->Zq(4)->campo(u"logomarca").comoBytes().isEmpty())
            AbreSql(*m->Zq(4), rede,
                    QStringLiteral("select logomarca, (empresa) empresanomecompleto, (enderecoempresa2) vendadados, "
                                   "(enderecoempresa1) vendamensagem, empresa from configgeral"));
        // The other slots are filled before this test, but nothing has been printed yet: an empty
        // work table switches AtivaDbFrp back to "0" and ends with the message.
        if (!m->Zq(1)->ativo() || m->Zq(1)->vazio()) {
            AtivaDbFrp(QStringLiteral("0"));
            Mensagem(QStringLiteral("Não foi encontrado registro para gerar fatura !!!"), QStringLiteral("Atenção"),
                     QStringLiteral("ERRO"));
            return;
        }
        // The printer comes from the local connection. It is set when a name is configured and
        // ImpressoraDisponivel accepts it; otherwise the printer already in force is left alone.
        const QString impressora = ValorSql(QStringLiteral("select Vidaimpressorafatura from ") + TabelaConfigGrl +
                                                QStringLiteral(" limit 0,1"),
                                            &FormProceda->ZelvarLocal)
                                       .trimmed();
        if (!impressora.isEmpty() && ImpressoraDisponivel(impressora, QStringLiteral("N"), QStringLiteral("Vida")))
            DefineImpressoraDos(impressora, -1);
        ImprimeFastReport(QStringLiteral("faturacliente-16022017.fr3"), FormProceda->NomeEmpresa, QString(), QString(),
                          ImFatura, QString(), QString(), 1);
        AtivaDbFrp(QStringLiteral("0"));
    }));
}

void TVidaCliente::ImContratoClick() {
    // The desk is out of the way while the contract form is called and comes back maximized,
    // whatever size it had before. The record number is empty when no customer is open.
    const QString recno = Campo_(Cliente, "recno");
    showMinimized();
    AbreEntrada(QStringLiteral("TZelvarContrato"), PedidoEntrada{QStringLiteral("AtivarContrato"), {recno}, true});
    showMaximized();
}

void TVidaCliente::ImUploadClick() {
    // The register's document: the same local copy, archive and cloud space.
    const QString id = Campo_(Cliente, "id_cliente");
    const auto abre = [this](const QString& pdf) {
        // Below the viewer, still shown: a hidden desk would end its
        // caller's wait.
        DefineNoTopo(this, false);
        QDesktopServices::openUrl(QUrl::fromLocalFile(pdf));
    };
    // A local copy is enough by itself: it is opened without looking at the cloud settings, so a
    // station with no cloud account can still show it. The cloud is tried when this path is empty.
    const QString local = DocumentoLocalCliente(id);
    if (!local.isEmpty()) {
        abre(local);
        return;
    }
    const ContaNuvemCliente conta = ContaNuvemConfigurada();
    const QString falta = FaltaContaNuvemCliente(conta);
    if (!falta.isEmpty()) {
        Mensagem(Ap() + falta, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, DbgCliente);
        return;
    }
    showMinimized();
    const bool chegou = TrazDocumentoCliente(id, conta);
    // The desk is restored before the document opens, whether or not it arrived, because abre then
    // places the window below the viewer; maximizing it afterwards could cover the document.
    showMaximized();
    // The path is put together from the same folder and id based name as the cloud copy, plus the
    // .pdf ending, and is opened just when TrazDocumentoCliente reported success.
    if (chegou) abre(PastaNuvemClientes() + ArquivoNuvemCliente(id) + QStringLiteral(".pdf"));
}
