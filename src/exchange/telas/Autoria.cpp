/*
 * Runs one window that serves several separate jobs: the data exchange between head office and
 * branches, the disk capture, a text import, label settings, a drawn verse and the authorship
 * notice. The constructor builds six panels; a Monta method prepares a job and leaves one panel
 * showing, and its public partner then runs the window through ExibeFormulario. In the exchange, a
 * button sets Direcao, the period is read, the head office directions add a choice list, and the
 * operation runs before the window closes. The choice list is shared, with acaoEscolha_ telling
 * which job owns it.
 */
#include "exchange/telas/Autoria.h"
#include "common/telas/RotinasTela.h"

#include "core/Arquivos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "exchange/Autoria.h"
#include "exchange/Intercambio.h"
#include "maintenance/ImportacaoTxt.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/Formularios.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

namespace {

// Used both to write the date fields and to parse them back, so it has to agree with the input
// mask in EditData. The month is the upper-case MM; lower-case mm would mean minutes to Qt.
const QString FormatoData = QStringLiteral("dd/MM/yyyy");

// nome becomes the object name and is read as Latin-1. Without a figura, or when its file is
// absent, the button simply keeps its text.
QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto, const QString& figura = QString()) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // The button pictures of the program folder, when it has them.
    if (!figura.isEmpty()) {
        const QString arquivo = JuntaCaminho(PastaPrograma(), QStringLiteral("bmp/") + figura);
        if (QFile::exists(arquivo)) b->setIcon(QIcon(arquivo));
    }
    return b;
}

// The mask asks for digits but knows nothing of the calendar: day 31 of month 02 can be typed.
// Such text, like a blank field, becomes an invalid QDate when parsed, which is why the readers of
// these fields test isValid().
QLineEdit* EditData(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setMaximumWidth(110);
    return e;
}

// The range also applies to values set by the program. With a maximum of 6, a stored column count
// of 8 is shown as 6, and 6 is what the next save writes.
QSpinBox* Inteiro(QWidget* pai, const char* nome, int maximo = 5000) {
    auto* s = new QSpinBox(pai);
    s->setObjectName(QString::fromLatin1(nome));
    s->setRange(0, maximo);
    return s;
}

// Two decimals are kept, so a stored 279.456 is shown, and read back, as 279.46. The Brazilian
// locale makes the decimal mark a comma whatever the workstation's own locale is.
QDoubleSpinBox* Real(QWidget* pai, const char* nome) {
    auto* s = new QDoubleSpinBox(pai);
    s->setObjectName(QString::fromLatin1(nome));
    s->setRange(0, 5000);
    s->setDecimals(2);
    s->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return s;
}

// A picture of the authorship panel: the program's name on a plain ground.
QPixmap FiguraAutoria(const QColor& fundo, const QString& legenda) {
    QPixmap p(360, 150);
    p.fill(fundo);
    QPainter g(&p);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setPointSize(28);
    f.setBold(true);
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter, legenda);
    return p;
}

// Reads the account from FormProceda at the moment of the request, so a changed setting counts
// from the next operation on. FormProceda must exist; BtAntena, where the exchange flows begin,
// tests for it.
ContaFtp ContaIntercambio() {
    return ContaFtp{FormProceda->EnderecoFtp, 21, FormProceda->UsuarioFtp, FormProceda->SenhaFTP, ArquivoCaFtp(), 20};
}

// A send of this installation's rows for the period; an empty sales file is
// sent only when the user says so.
PedidoEnvioMatriz PedidoEnvio(const QDate& inicio, const QDate& fim, const QStringList& itens) {
    PedidoEnvioMatriz p;
    p.inicio = inicio;
    p.fim = fim;
    p.itensMarcados = itens;
    p.empresa = FormProceda->FilialFTP;
    p.conta = ContaIntercambio();
    // The send calls this later, after it has found no sale left in the period. It captures
    // nothing, so it does not depend on this function's arguments still being alive.
    p.enviaVendaVazia = [] {
        // Only the exact answer "SIM" gives true. Anything else, "NAO" included, counts as a
        // refusal to send the empty sales file.
        return Mensagem(QStringLiteral("Não existe Movimento no Arquivo de Vendas, Gostaria de Enviar o Arquivo para a Matriz em "
                                       "Branco?"),
                        QStringLiteral("Atenção"), QStringLiteral("?")) == u"SIM";
    };
    return p;
}

}  // namespace

// The six panels go one under another in a single layout and are built once. Hidden widgets take
// no room in a Qt layout, so the window can take the size of the one panel that a Monta method
// shows.
TAutoria::TAutoria(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("Autoria"));
    setWindowTitle(QStringLiteral("Autoria"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);

    // ---- exchange panel ----
    PnAntena = new QWidget(this);
    PnAntena->setObjectName(QStringLiteral("PnAntena"));
    auto* la = new QVBoxLayout(PnAntena);
    PgAntena = new QTabWidget(PnAntena);
    PgAntena->setObjectName(QStringLiteral("PgAntena"));
    // The pages are created without a parent because addTab hands them to the tab widget, which
    // owns and deletes them from then on.
    PertinenteMatriz = new QWidget;
    PertinenteMatriz->setObjectName(QStringLiteral("PertinenteMatriz"));
    auto* lm = new QVBoxLayout(PertinenteMatriz);
    BtMatrizEnviarFilial = Botao(PertinenteMatriz, "BtMatrizEnviarFilial", QStringLiteral("Enviar Arquivos para Filial"),
                                 QStringLiteral("antena.bmp"));
    BtMatrizReceberFilial = Botao(PertinenteMatriz, "BtMatrizReceberFilial", QStringLiteral("Receber dados das Filiais"),
                                  QStringLiteral("captura.bmp"));
    // The head office page repeats the two branch actions. BtAntena gives these buttons the same
    // Direcao as their namesakes without the 1 on the branch page.
    BtFilialEnviarMatriz1 = Botao(PertinenteMatriz, "BtFilialEnviarMatriz1", QStringLiteral("Enviar Movimento para Matriz"),
                                  QStringLiteral("antena.bmp"));
    BtFilialReceberMatriz1 = Botao(PertinenteMatriz, "BtFilialReceberMatriz1", QStringLiteral("Receber dados da Matriz"),
                                   QStringLiteral("captura.bmp"));
    for (QPushButton* b : {BtMatrizEnviarFilial, BtMatrizReceberFilial, BtFilialEnviarMatriz1, BtFilialReceberMatriz1})
        lm->addWidget(b);
    PgAntena->addTab(PertinenteMatriz, QStringLiteral("1 - Pertinente a Matriz"));
    PertinenteFilial = new QWidget;
    PertinenteFilial->setObjectName(QStringLiteral("PertinenteFilial"));
    auto* lf = new QVBoxLayout(PertinenteFilial);
    BtFilialEnviarMatriz = Botao(PertinenteFilial, "BtFilialEnviarMatriz", QStringLiteral("&1 - Enviar Movimento para Matriz"),
                                 QStringLiteral("antena.bmp"));
    BtFilialReceberMatriz = Botao(PertinenteFilial, "BtFilialReceberMatriz", QStringLiteral("&2 - Receber dados da Matriz"),
                                  QStringLiteral("captura.bmp"));
    lf->addWidget(BtFilialEnviarMatriz);
    lf->addWidget(BtFilialReceberMatriz);
    lf->addStretch();
    PgAntena->addTab(PertinenteFilial, QStringLiteral("2 -  Pertinentes a Filial"));
    PgWinchester = new QWidget;
    PgWinchester->setObjectName(QStringLiteral("PgWinchester"));
    auto* lw = new QVBoxLayout(PgWinchester);
    auto* fw = new QFormLayout;
    CbEmpresaWinchester = new QComboBox(PgWinchester);
    CbEmpresaWinchester->setObjectName(QStringLiteral("CbEmpresaWinchester"));
    InicioWinchester = EditData(PgWinchester, "InicioWinchester");
    FimWinchester = EditData(PgWinchester, "FimWinchester");
    fw->addRow(QStringLiteral("Empresa:"), CbEmpresaWinchester);
    auto* periodoW = new QHBoxLayout;
    periodoW->addWidget(InicioWinchester);
    periodoW->addWidget(new QLabel(QStringLiteral("a"), PgWinchester));
    periodoW->addWidget(FimWinchester);
    periodoW->addStretch();
    fw->addRow(QStringLiteral("Período:"), periodoW);
    lw->addLayout(fw);
    CbCaptura = new QListWidget(PgWinchester);
    CbCaptura->setObjectName(QStringLiteral("CbCaptura"));
    // Filled before itemChanged is connected further down, so adding the items does not set off
    // the guard in CbCapturaClickCheck.
    for (const QString& item : ItensCapturaDisco()) {
        ItemMarcavel(CbCaptura, item);
    }
    lw->addWidget(CbCaptura);
    SigaCapturar = Botao(PgWinchester, "SigaCapturar", QStringLiteral("Siga"), QStringLiteral("siga.bmp"));
    SigaCapturar->setToolTip(QStringLiteral("Executar"));
    lw->addWidget(SigaCapturar, 0, Qt::AlignRight);
    PgAntena->addTab(PgWinchester, QStringLiteral("3 - Capturar Hard Disk"));
    la->addWidget(PgAntena);
    AntenaSaida = Botao(PnAntena, "AntenaSaida", QStringLiteral("Esc"), QStringLiteral("saida.bmp"));
    la->addWidget(AntenaSaida, 0, Qt::AlignRight);
    raiz->addWidget(PnAntena);

    // ---- period ----
    PnPeriodo = new QWidget(this);
    PnPeriodo->setObjectName(QStringLiteral("PnPeriodo"));
    auto* lp = new QVBoxLayout(PnPeriodo);
    auto* datas = new QHBoxLayout;
    Inicio = EditData(PnPeriodo, "Inicio");
    Fim = EditData(PnPeriodo, "Fim");
    datas->addWidget(new QLabel(QStringLiteral("Início:"), PnPeriodo));
    datas->addWidget(Inicio);
    datas->addWidget(new QLabel(QStringLiteral("Fim:"), PnPeriodo));
    datas->addWidget(Fim);
    lp->addLayout(datas);
    auto* bp = new QHBoxLayout;
    SigaPeriodo = Botao(PnPeriodo, "SigaPeriodo", QStringLiteral("(Enter) Siga"), QStringLiteral("siga.bmp"));
    SaidaPeriodo = Botao(PnPeriodo, "SaidaPeriodo", QStringLiteral("(Esc) Saída"), QStringLiteral("saida.bmp"));
    bp->addWidget(SigaPeriodo);
    bp->addWidget(SaidaPeriodo);
    lp->addLayout(bp);
    raiz->addWidget(PnPeriodo);

    // ---- choice list ----
    PnFilial = new QWidget(this);
    PnFilial->setObjectName(QStringLiteral("PnFilial"));
    auto* lc = new QVBoxLayout(PnFilial);
    BoxFilial = new QListWidget(PnFilial);
    BoxFilial->setObjectName(QStringLiteral("BoxFilial"));
    lc->addWidget(BoxFilial);
    auto* bc = new QHBoxLayout;
    EscolhaSiga = Botao(PnFilial, "EscolhaSiga", QStringLiteral("(Enter) Siga"), QStringLiteral("siga.bmp"));
    SaidaFilial = Botao(PnFilial, "SaidaFilial", QStringLiteral("(Esc) Saída"), QStringLiteral("saida.bmp"));
    bc->addWidget(EscolhaSiga);
    bc->addWidget(SaidaFilial);
    lc->addLayout(bc);
    // The text import's counter, shown while and after an import runs.
    PnImportar = new QWidget(PnFilial);
    PnImportar->setObjectName(QStringLiteral("PnImportar"));
    auto* li = new QHBoxLayout(PnImportar);
    li->setContentsMargins(0, 0, 0, 0);
    QtdeImportado = new QLabel(PnImportar);
    QtdeImportado->setObjectName(QStringLiteral("QtdeImportado"));
    QFont fq = QtdeImportado->font();
    fq.setBold(true);
    QtdeImportado->setFont(fq);
    QtdeImportado->setAlignment(Qt::AlignCenter);
    li->addWidget(QtdeImportado);
    // A child of PnFilial and not one of the panels mostraSo switches, so its visibility is
    // handled apart: hidden here, in MontaCapturarTxt and on closing, and shown by the import's
    // counter.
    PnImportar->hide();
    lc->addWidget(PnImportar);
    raiz->addWidget(PnFilial);

    // ---- label settings ----
    PnConfiguracao = new QWidget(this);
    PnConfiguracao->setObjectName(QStringLiteral("PnConfiguracao"));
    auto* lg = new QVBoxLayout(PnConfiguracao);
    auto* fg = new QFormLayout;
    EtqColuna = Inteiro(PnConfiguracao, "EtqColuna", 6);
    EtqAltura = Inteiro(PnConfiguracao, "EtqAltura");
    EtqComprimento = Inteiro(PnConfiguracao, "EtqComprimento");
    EtqDistLat = Inteiro(PnConfiguracao, "EtqDistLat");
    EtqDistAlt = Inteiro(PnConfiguracao, "EtqDistAlt");
    EtqTopo = Inteiro(PnConfiguracao, "EtqTopo");
    EtqMargem = Inteiro(PnConfiguracao, "EtqMargem");
    EtqAlturaPapel = Real(PnConfiguracao, "EtqAlturaPapel");
    EtqLarguraPapel = Real(PnConfiguracao, "EtqLarguraPapel");
    fg->addRow(QStringLiteral(" Qtde de Colunas por página:"), EtqColuna);
    fg->addRow(QStringLiteral(" Altura da Etiqueta:"), EtqAltura);
    fg->addRow(QStringLiteral(" Comprimento da Etiqueta:"), EtqComprimento);
    fg->addRow(QStringLiteral(" Distância entre as Etiquetas:"), EtqDistLat);
    fg->addRow(QStringLiteral(" Distância Entre as linhas:"), EtqDistAlt);
    fg->addRow(QStringLiteral(" Margem Superior Primeira Etiqueta:"), EtqTopo);
    fg->addRow(QStringLiteral(" Margem Esquerda:"), EtqMargem);
    fg->addRow(QStringLiteral(" Altura da Página em (mm):"), EtqAlturaPapel);
    fg->addRow(QStringLiteral(" Largura da Página em (mm):"), EtqLarguraPapel);
    lg->addLayout(fg);
    auto* bg = new QHBoxLayout;
    GravarConfiguracao = Botao(PnConfiguracao, "GravarConfiguracao", QStringLiteral("Gravar"), QStringLiteral("gravar.bmp"));
    GravarConfiguracao->setToolTip(QStringLiteral("Gravar Configuração"));
    ImprimirMalaDireta = Botao(PnConfiguracao, "ImprimirMalaDireta", QStringLiteral("Teste de Impressão"),
                               QStringLiteral("preview.bmp"));
    SaidaConfiguracao = Botao(PnConfiguracao, "SaidaConfiguracao", QStringLiteral("Esc"), QStringLiteral("saida.bmp"));
    bg->addWidget(GravarConfiguracao);
    bg->addWidget(ImprimirMalaDireta);
    bg->addWidget(SaidaConfiguracao);
    lg->addLayout(bg);
    raiz->addWidget(PnConfiguracao);

    // ---- verse ----
    PnPapiro = new QWidget(this);
    PnPapiro->setObjectName(QStringLiteral("PnPapiro"));
    // A child widget does not paint its own Window colour by default; without this the parchment
    // set below would not be seen.
    PnPapiro->setAutoFillBackground(true);
    QPalette papiro = PnPapiro->palette();
    papiro.setColor(QPalette::Window, QColor(0xF3, 0xE5, 0xC0));  // parchment
    PnPapiro->setPalette(papiro);
    auto* lv = new QVBoxLayout(PnPapiro);
    L01 = new QLabel(PnPapiro);
    L01->setObjectName(QStringLiteral("L01"));
    L01->setAlignment(Qt::AlignCenter);
    QFont fv = L01->font();
    fv.setPointSize(fv.pointSize() + 3);
    fv.setItalic(true);
    L01->setFont(fv);
    lv->addStretch();
    lv->addWidget(L01);
    lv->addStretch();
    SigaProverbios = Botao(PnPapiro, "SigaProverbios", QStringLiteral("Enter"), QStringLiteral("siga.bmp"));
    lv->addWidget(SigaProverbios, 0, Qt::AlignRight);
    raiz->addWidget(PnPapiro);

    // ---- authorship ----
    PnAutor = new QWidget(this);
    PnAutor->setObjectName(QStringLiteral("PnAutor"));
    auto* lu = new QVBoxLayout(PnAutor);
    Figura = new QLabel(PnAutor);
    Figura->setObjectName(QStringLiteral("Figura"));
    Figura->setAlignment(Qt::AlignCenter);
    lu->addWidget(Figura);
    Memo1 = new QPlainTextEdit(PnAutor);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    QPalette prata = Memo1->palette();
    // A text edit paints its background with the Base role, so changing Window here would leave
    // the text area as it was.
    prata.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    Memo1->setPalette(prata);
    QFont fm = Memo1->font();
    fm.setBold(true);
    fm.setItalic(true);
    Memo1->setFont(fm);
    Memo1->setMaximumHeight(110);
    lu->addWidget(Memo1);
    raiz->addWidget(PnAutor);

    // The six exchange buttons share one slot, which tells them apart by pointer. b is captured by
    // value because the loop variable is gone by the time a click arrives.
    for (QPushButton* b : {BtMatrizEnviarFilial, BtMatrizReceberFilial, BtFilialEnviarMatriz1, BtFilialReceberMatriz1,
                           BtFilialEnviarMatriz, BtFilialReceberMatriz})
        connect(b, &QPushButton::clicked, this, [this, b] { BtAntena(b); });
    // Leaving by this button does not touch Resultado, so MostraAntena answers false.
    connect(AntenaSaida, &QPushButton::clicked, this, &QWidget::close);
    connect(SigaPeriodo, &QPushButton::clicked, this, &TAutoria::SigaPeriodoClick);
    connect(SaidaPeriodo, &QPushButton::clicked, this, &TAutoria::SaidaPeriodoClick);
    connect(Inicio, &QLineEdit::returnPressed, this, [this] { Fim->setFocus(); });
    connect(Fim, &QLineEdit::returnPressed, this, &TAutoria::SigaPeriodoClick);
    connect(EscolhaSiga, &QPushButton::clicked, this, &TAutoria::EscolhaSigaClick);
    connect(SaidaFilial, &QPushButton::clicked, this, &TAutoria::SaidaFilialClick);
    connect(CbCaptura, &QListWidget::itemChanged, this, [this] { CbCapturaClickCheck(); });
    connect(SigaCapturar, &QPushButton::clicked, this, &TAutoria::CapturarWinchester);
    connect(GravarConfiguracao, &QPushButton::clicked, this, &TAutoria::GravarConfiguracaoClick);
    connect(ImprimirMalaDireta, &QPushButton::clicked, this, &TAutoria::ImprimirMalaDiretaClick);
    connect(SaidaConfiguracao, &QPushButton::clicked, this, &TAutoria::SaidaConfiguracaoClick);
    connect(SigaProverbios, &QPushButton::clicked, this, &TAutoria::SigaProverbiosClick);

    AjustaForm(this);
    if (const QScreen* tela = QGuiApplication::primaryScreen(); tela && tela->geometry().width() <= 640) {
        Memo1->setFont(QFont(QStringLiteral("Small Fonts"), 7));
        PnAutor->setMinimumWidth(PnAutor->minimumWidth() + 20);
    }
    // No panel equals nullptr, so this hides the six of them; the window has nothing to show until
    // a Monta method picks its panel.
    mostraSo(nullptr);
}

// Keeps at most one panel visible. keyPressEvent relies on this: it decides what Enter and Esc
// mean by asking which panel is visible. A new panel has to join this list, or it would stay on
// screen together with the others.
void TAutoria::mostraSo(QWidget* painel) {
    for (QWidget* p : {PnAntena, PnPeriodo, PnFilial, PnConfiguracao, PnPapiro, PnAutor}) p->setVisible(p == painel);
}

// Shows the panel, fits the window to it with acrescimo extra pixels of height, and centres it on
// the primary screen's available area.
void TAutoria::ajustaJanela(QWidget* painel, int acrescimo) {
    mostraSo(painel);
    painel->adjustSize();
    resize(painel->sizeHint().width(), painel->sizeHint().height() + acrescimo);
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect g = tela->availableGeometry();
        // The vertical terms come to 5 pixels below the centre: with 1040 available and a window
        // of 400, (1040 + 100 - 400) / 2 + 5 - 50 = 325, against a true centre of 320. A window of
        // 720 on 700 available gives -5, which qMax turns into 0 so that the top edge stays on the
        // screen.
        move(g.x() + (g.width() - width()) / 2, g.y() + qMax(0, (g.height() + 100 - height()) / 2 + 5 - 50));
    }
}

// ---- exchange panel ----------------------------------------------------------------------------------

void TAutoria::MontaAntena(const QString& papel) {
    // Leftovers of an earlier exchange never travel again.
    for (const char* pasta : {"internet/enviar", "internet/recebido"}) {
        QDir d(JuntaCaminho(PastaPrograma(), QString::fromLatin1(pasta)));
        // entryList returns a finished list, so removing while looping does not disturb it. A
        // missing folder gives an empty list, and subfolders are left alone. The user's capture
        // zips are in internet/local, which is not among the folders emptied here.
        for (const QString& f : d.entryList(QDir::Files)) d.remove(f);
    }
    // Reset on each opening. In this window it turns true only through CapturarWinchester; the
    // four exchange directions leave it false.
    Resultado = false;
    // Hiding a tab does not renumber the others, so positions looked up once stay right for the
    // calls below.
    const int matriz = PgAntena->indexOf(PertinenteMatriz), filial = PgAntena->indexOf(PertinenteFilial);
    const int captura = PgAntena->indexOf(PgWinchester);
    PgAntena->setTabVisible(matriz, papel == u"MATRIZ");
    PgAntena->setTabVisible(filial, papel == u"FILIAL");
    // The capture page shows for every role. A papel other than "MATRIZ" or "FILIAL", such as
    // "LOCAL", therefore gets this page alone.
    PgAntena->setTabVisible(captura, true);
    if (papel == u"FILIAL") {
        PgAntena->setCurrentIndex(filial);
        BtFilialEnviarMatriz->setFocus();
    } else if (papel == u"MATRIZ") {
        PgAntena->setCurrentIndex(matriz);
        BtMatrizEnviarFilial->setFocus();
    }
    if (papel == u"LOCAL") {
        // Cleared first, so that preparing the panel a second time does not list each company
        // twice.
        CbEmpresaWinchester->clear();
        if (FormProceda)
            CbEmpresaWinchester->addItems(
                ValoresSql(QStringLiteral("select distinct Descricao from empresa order by Descricao"), &FormProceda->ZelvarRede));
        // The server's date is preferred, and the workstation's clock stands in when the server's
        // text does not parse.
        const QDate servidor = QDate::fromString(DataServidor(), FormatoData);
        const QDate hoje = servidor.isValid() ? servidor : QDate::currentDate();
        // The suggested period runs from the first of the month to today: on the 17th it is the
        // 1st to the 17th.
        InicioWinchester->setText(QDate(hoje.year(), hoje.month(), 1).toString(FormatoData));
        FimWinchester->setText(hoje.toString(FormatoData));
        PgAntena->setCurrentIndex(captura);
        setWindowTitle(QStringLiteral("Capturar Dados"));
    } else {
        setWindowTitle(QStringLiteral("Capturar Dados FTP"));
    }
    ajustaJanela(PnAntena, 20);
}

// Resultado is read as soon as ExibeFormulario returns, so this depends on that call coming back
// only after the window has closed.
bool TAutoria::MostraAntena(const QString& papel) {
    MontaAntena(papel);
    ExibeFormulario(this, true);
    return Resultado;
}

void TAutoria::BtAntena(QPushButton* botao) {
    // The exchange cannot start with an incomplete configuration. This is also the one test of
    // FormProceda in the flow: SigaPeriodoClick, EscolheFilial and ContaIntercambio use it
    // afterwards without asking again.
    if (!FormProceda || !ConfiguracaoIntercambioCompleta(FormProceda->EnderecoFtp, FormProceda->UsuarioFtp,
                                                         FormProceda->SenhaFTP, FormProceda->FilialFTP, FormProceda->MatrizFtp)) {
        Mensagem(TextoFaltaConfiguracaoIntercambio, QStringLiteral("Falta de Configuração"), QStringLiteral("ERRO"));
        return;
    }
    // Direcao is what SigaPeriodoClick branches on once the period is confirmed, so the texts must
    // match there letter for letter. The last branch takes whichever button is left, which today
    // is BtMatrizReceberFilial; another button wired to this slot needs a test of its own above
    // it.
    if (botao == BtFilialEnviarMatriz || botao == BtFilialEnviarMatriz1) Direcao = QStringLiteral("FILIAL-ENVIAR-MATRIZ");
    else if (botao == BtFilialReceberMatriz || botao == BtFilialReceberMatriz1) Direcao = QStringLiteral("FILIAL-RECEBER-MATRIZ");
    else if (botao == BtMatrizEnviarFilial) Direcao = QStringLiteral("MATRIZ-ENVIAR-FILIAL");
    else Direcao = QStringLiteral("MATRIZ-RECEBER-FILIAL");
    MostraPeriodo();
}

void TAutoria::MostraPeriodo() {
    setWindowTitle(QStringLiteral("Defina o Período"));
    // Both dates go back to today, by the workstation's clock, each time a direction is chosen; a
    // period typed for an earlier choice is not kept.
    const QString hoje = QDate::currentDate().toString(FormatoData);
    Inicio->setText(hoje);
    Fim->setText(hoje);
    ajustaJanela(PnPeriodo, 20);
    Inicio->setFocus();
}

// Also the way back from the choice list, through SaidaFilialClick: leaving the list returns to
// the exchange buttons, not to the period.
void TAutoria::SaidaPeriodoClick() { ajustaJanela(PnAntena, 20); }

// The dates are written to the caller even when the answer is false, and one of them is then
// invalid, so use them only on true. On failure the focus goes to Início if that date is wrong,
// otherwise to Fim; with both wrong, Início comes first.
bool TAutoria::lePeriodo(QDate* inicio, QDate* fim) {
    *inicio = QDate::fromString(Inicio->text(), FormatoData);
    *fim = QDate::fromString(Fim->text(), FormatoData);
    if (inicio->isValid() && fim->isValid()) return true;
    Mensagem(UsuarioLogado + QStringLiteral(", o período informado não é uma data válida, verifique !!!"), QStringLiteral("Atenção"),
             QStringLiteral("OK"), 0, 255);
    (inicio->isValid() ? Fim : Inicio)->setFocus();
    return false;
}

// The second step of the exchange. The two head office directions still need a choice and go on to
// the list, where EscolhaSigaClick finishes the work; the two branch directions have nothing more
// to ask, so they run here and close the window.
void TAutoria::SigaPeriodoClick() {
    QDate inicio, fim;
    if (!lePeriodo(&inicio, &fim)) return;
    PnPeriodo->hide();
    if (Direcao == u"MATRIZ-ENVIAR-FILIAL") {
        EscolheArquivo();
        return;
    }
    if (Direcao == u"MATRIZ-RECEBER-FILIAL") {
        EscolheFilial();
        return;
    }
    Conexao& rede = FormProceda->ZelvarRede;
    if (Direcao == u"FILIAL-ENVIAR-MATRIZ") {
        // The empty list is right for a branch: its send does not use itensMarcados.
        FilialEnviarMatriz(rede, PedidoEnvio(inicio, fim, {}));
    } else {
        PedidoRecebeFilial p;
        p.inicio = inicio;
        p.fim = fim;
        p.matriz = FormProceda->MatrizFtp;
        p.filial = FormProceda->FilialFTP;
        p.conta = ContaIntercambio();
        // The receive tells its outcome itself, part by part.
        static_cast<void>(FilialReceberMatriz(rede, p));
    }
    close();
}

void TAutoria::EscolheArquivo() {
    setWindowTitle(QStringLiteral("Escolha os Arquivos"));
    // Tells EscolhaSigaClick which operation the shared list is standing for. Each method that
    // fills the list must set it, or the choice would run the action of the previous use.
    acaoEscolha_ = QStringLiteral("MatrizEnviarFilial");
    // Keeps the items in the order of ItensEnvioMatriz instead of alphabetical order.
    BoxFilial->setSortingEnabled(false);
    BoxFilial->clear();
    for (const ItemEnvioMatriz& i : ItensEnvioMatriz()) {
        // "Estoque" is the one item that starts ticked.
        ItemMarcavel(BoxFilial, i.item, i.item == u"Estoque");
    }
    ajustaJanela(PnFilial, 20);
    BoxFilial->setFocus();
}

// Offers the companies of the temporary table except the head office itself, each ticked from the
// start, so that confirming at once receives from every branch listed.
void TAutoria::EscolheFilial() {
    acaoEscolha_ = QStringLiteral("MatrizReceberFilial");
    BoxFilial->clear();
    const QStringList empresas = ValoresSql(QStringLiteral("select descricao from ") + TabelaTempEmpresaV +
                                                QStringLiteral(" order by descricao"),
                                            &FormProceda->Tmp);
    QStringList filiais;
    // Spaces at the ends and letter case do not count: "LOJA CENTRO " is left out when MatrizFtp
    // is "Loja Centro".
    for (const QString& e : empresas)
        if (e.trimmed().compare(FormProceda->MatrizFtp.trimmed(), Qt::CaseInsensitive) != 0) filiais << e;
    // When the head office is the only company the filter leaves nothing, so the first company is
    // put back and the list still has a row to tick. With no company at all it stays empty.
    if (filiais.isEmpty() && !empresas.isEmpty()) filiais << empresas.first();
    for (const QString& f : filiais) {
        ItemMarcavel(BoxFilial, f, true);
    }
    ajustaJanela(PnFilial, 20);
    BoxFilial->setFocus();
}

void TAutoria::EscolhaSigaClick() {
    // The text import has no period, so it must branch off before lePeriodo, which would otherwise
    // judge date fields that job never filled.
    if (acaoEscolha_ == u"ImportarTxt") {
        ImportarTxtSiga();
        return;
    }
    QDate inicio, fim;
    // The period panel is hidden by now, but its fields still hold what SigaPeriodoClick accepted,
    // so the dates are read from there again instead of being stored in between.
    if (!lePeriodo(&inicio, &fim)) return;
    const QStringList marcados = TextosMarcados(BoxFilial);
    // Only banners and dialogs show while the operation runs.
    hide();
    Conexao& rede = FormProceda->ZelvarRede;
    if (acaoEscolha_ == u"MatrizEnviarFilial") {
        MatrizEnviarFilial(rede, PedidoEnvio(inicio, fim, marcados));
    } else {
        PedidoRecebeMatriz p;
        p.inicio = inicio;
        p.fim = fim;
        p.filiais = marcados;
        p.conta = ContaIntercambio();
        // The receive tells its outcome itself, branch by branch.
        static_cast<void>(MatrizReceberFilial(rede, p));
    }
    close();
}

// The text import opens straight on this list, with no exchange panel behind it, so leaving means
// closing. The exchange goes back to its buttons.
void TAutoria::SaidaFilialClick() {
    if (acaoEscolha_ == u"ImportarTxt") close();
    else SaidaPeriodoClick();
}

// ---- text import ----------------------------------------------------------------------------------

void TAutoria::MontaCapturarTxt() {
    setWindowTitle(QStringLiteral("Importar Arquivo Txt"));
    acaoEscolha_ = QStringLiteral("ImportarTxt");
    PnImportar->hide();
    BoxFilial->clear();
    for (const QString& item : {QStringLiteral("Estoque"), QStringLiteral("Cliente"), QStringLiteral("Fornecedor")}) {
        ItemMarcavel(BoxFilial, item);
    }
    // Shown alphabetically: Cliente, Estoque, Fornecedor. The order of the import does not follow
    // the screen; it is fixed in ImportarTxtSiga.
    BoxFilial->sortItems();
    BoxFilial->setCurrentRow(0);
    ajustaJanela(PnFilial, 20);
    BoxFilial->setFocus();
}

void TAutoria::MostraCapturarTxt() {
    MontaCapturarTxt();
    ExibeFormulario(this, true);
}

// Imports the ticked kinds from the txt folder one after another and keeps the window open
// afterwards, so that the final count can be read and another import started.
void TAutoria::ImportarTxtSiga() {
    const QStringList marcados = TextosMarcados(BoxFilial);
    const QString pastaTxt = JuntaCaminho(PastaPrograma(), QStringLiteral("txt"));
    // The order is Estoque, Cliente, Fornecedor whatever the list shows. If Cliente fails, the
    // Estoque rows already read stay and Fornecedor is not tried.
    for (const QString& item : {QStringLiteral("Estoque"), QStringLiteral("Cliente"), QStringLiteral("Fornecedor")}) {
        if (!marcados.contains(item)) continue;
        // Handed to ImportaTxt as its progress callback and called once more here with the final
        // count.
        const auto conta = [this](int n) {
            QtdeImportado->setText(QStringLiteral("Qtde Importado = ") + QString::number(n));
            PnImportar->setVisible(true);
            // An import runs inside this click, so queued paint events would wait until it ends;
            // repaint draws the number at once. The panel is made visible first because a hidden
            // widget is not painted.
            PnImportar->repaint();
        };
        const ResultadoImportacaoTxt r = ImportaTxt(item, pastaTxt, conta);
        if (r.ok) {
            conta(r.lidas);  // an empty file shows its zero too
            continue;
        }
        // What ran before keeps its rows; the rest waits for the user.
        if (!r.mensagem.isEmpty()) Mensagem(r.mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        BoxFilial->setFocus();
        return;
    }
    BoxFilial->setFocus();
}

// Runs on each change of an item and passes the whole set of ticks, since the guard's rules
// concern combinations such as two movement items together. The messages come first, then the
// items it rejects are unticked.
void TAutoria::CbCapturaClickCheck() {
    // Unticking below changes the list again: one guard at a time.
    if (guardando_) return;
    guardando_ = true;
    const QStringList marcados = TextosMarcados(CbCaptura);
    const GuardaCaptura g = GuardaItensCaptura(marcados, QDate::fromString(InicioWinchester->text(), FormatoData));
    for (const QString& m : g.mensagens) Mensagem(m, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
    // Items are matched by their text, so the names in desmarcar have to be spelled exactly as
    // ItensCapturaDisco lists them.
    for (int i = 0; i < CbCaptura->count(); ++i)
        if (g.desmarcar.contains(CbCaptura->item(i)->text())) CbCaptura->item(i)->setCheckState(Qt::Unchecked);
    guardando_ = false;
}

// Checks the period and the company, gathers the ticks, then runs the capture with the window
// hidden. A failed check leaves the window open with the focus on the field to correct.
void TAutoria::CapturarWinchester() {
    const QDate inicio = QDate::fromString(InicioWinchester->text(), FormatoData);
    const QDate fim = QDate::fromString(FimWinchester->text(), FormatoData);
    // The start date is tested first, so with both dates wrong the user is sent to the start and
    // hears of the end on the next try.
    for (const auto& [data, edit, rotulo] : {std::tuple{inicio, InicioWinchester, QStringLiteral("a data de Início ")},
                                            std::tuple{fim, FimWinchester, QStringLiteral("a data Fim ")}}) {
        if (data.isValid()) continue;
        Mensagem(UsuarioLogado + QStringLiteral(", ") + rotulo + QStringLiteral("não é válida, verifique !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 255);
        edit->setFocus();
        return;
    }
    if (CbEmpresaWinchester->currentText().trimmed().isEmpty()) {
        Mensagem(QStringLiteral("Defina a Empresa a Capturar !!!"), QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255);
        CbEmpresaWinchester->setFocus();
        return;
    }
    PedidoCaptura p;
    p.empresa = CbEmpresaWinchester->currentText();
    p.inicio = inicio;
    p.fim = fim;
    for (int i = 0; i < CbCaptura->count(); ++i)
        if (CbCaptura->item(i)->checkState() == Qt::Checked) p.itens << CbCaptura->item(i)->text();
    // The full recount is the stock recount window's, through the registry.
    p.recontaTudo = [] {
        const QString classe = QStringLiteral("TFrmContagemEstoque");
        // The recount window may be gone once the first call returns. QPointer then turns null by
        // itself, and the second call is skipped instead of using a dead pointer.
        QPointer<QWidget> contagem = CriaFormulario(classe);
        ChamaEntrada(contagem, classe, PedidoEntrada{QStringLiteral("MostraContagem"), {QString(), QString()}});
        if (contagem) ChamaEntrada(contagem, classe, PedidoEntrada{QStringLiteral("BtSigaClick"), {}});
    };
    hide();
    // The leading :: is needed: inside this method the bare name would find the method itself and
    // not the exchange function. concluida means the capture got past its checks, so it can be
    // true even when some parts were rolled back.
    Resultado = ::CapturarWinchester(FormProceda->ZelvarRede, p).concluida;
    close();
}

// ---- label settings ---------------------------------------------------------------------------------

void TAutoria::MontaConfiguracao() {
    // Takes off a wait cursor that may still be set when the window is opened; Qt ignores the call
    // when there is none.
    QApplication::restoreOverrideCursor();
    setWindowTitle(QStringLiteral("Configuração de Etiqueta"));
    const ConfigEtiqueta c = LeConfigEtiqueta(FormProceda->ZelvarLocal, TabelaConfigGrl);
    EtqColuna->setValue(c.colunas);
    EtqAltura->setValue(c.altura);
    EtqComprimento->setValue(c.comprimento);
    EtqDistLat->setValue(c.distLat);
    EtqDistAlt->setValue(c.distAlt);
    EtqTopo->setValue(c.topo);
    EtqMargem->setValue(c.margem);
    EtqAlturaPapel->setValue(c.alturaPapel);
    EtqLarguraPapel->setValue(c.larguraPapel);
    ajustaJanela(PnConfiguracao, 32);
    EtqColuna->setFocus();
}

void TAutoria::ConfigurarEtiqueta() {
    MontaConfiguracao();
    ExibeFormulario(this, true);
}

// Reads the fields as they stand on the panel, saved or not, for both the save and the test print.
// It mirrors the setValue calls in MontaConfiguracao: a new setting must be added in both places,
// or a save would write its default value.
ConfigEtiqueta TAutoria::configuracaoEditada() const {
    ConfigEtiqueta c;
    c.colunas = EtqColuna->value();
    c.altura = EtqAltura->value();
    c.comprimento = EtqComprimento->value();
    c.distLat = EtqDistLat->value();
    c.distAlt = EtqDistAlt->value();
    c.topo = EtqTopo->value();
    c.margem = EtqMargem->value();
    c.alturaPapel = EtqAlturaPapel->value();
    c.larguraPapel = EtqLarguraPapel->value();
    return c;
}

// Speaks only when the save fails; the panel stays open either way. The test print calls it too.
void TAutoria::GravarConfiguracaoClick() {
    if (!GravaConfigEtiqueta(FormProceda->ZelvarLocal, TabelaConfigGrl, configuracaoEditada()))
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível gravar a configuração da etiqueta, verifique !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
}

// Saves the settings, adds the test labels to the temporary database and opens the label printing.
// The printing receives the values taken from the panel, so the sheet shows what is on screen even
// if the save has failed.
void TAutoria::ImprimirMalaDiretaClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ConfigEtiqueta c = configuracaoEditada();
    GravarConfiguracaoClick();
    const bool anexadas = AnexaEtiquetasTeste(FormProceda->Tmp);
    QApplication::restoreOverrideCursor();
    if (!anexadas) {
        // The error text is read from Tmp before anything else uses that connection, so it still
        // belongs to the failed AnexaEtiquetasTeste.
        Mensagem(UsuarioLogado + QStringLiteral(", as etiquetas de teste não puderam ser montadas: ") +
                     FormProceda->Tmp.erro().mensagem + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"));
        return;
    }
    // The sample prints on the same sheet as the real labels, so that what
    // the settings mean in millimetres is what the test shows.
    PedidoEntrada pedido;
    pedido.entrada = QStringLiteral("ImprimeEtiqueta");
    pedido.argumentos = ArgumentosEtiqueta(c);
    AbreEntrada(QStringLiteral("TMalaDireta"), pedido);
}

void TAutoria::SaidaConfiguracaoClick() { close(); }

// ---- verse and authorship ----------------------------------------------------------------------------

void TAutoria::MontaProverbios(int topo) {
    setWindowTitle(QStringLiteral(" Mensagens Bíblicas"));
    L01->setText(SorteiaVersiculo(FormProceda->ZelvarRede));
    // Measured after the text is set, because the window's size follows the length of the verse
    // drawn.
    const QSize texto = L01->sizeHint();
    mostraSo(PnPapiro);
    // One and a half times the text's width and twice its height, with a floor of 300 by 175. A
    // verse of 400 by 60 gives 600 by 175, since twice 60 stays under the floor.
    PnPapiro->setMinimumSize(qMax(texto.width() * 3 / 2, 300), qMax(texto.height() * 2, 175));
    resize(PnPapiro->minimumSize());
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect g = tela->availableGeometry();
        // Centred in the space below topo, not on the whole screen: with 1000 available, topo 100
        // and a window of 200, y is 100 + 700 / 2 = 450. A window taller than that space starts at
        // topo.
        move(g.x() + (g.width() - width()) / 2, topo + qMax(0, (g.height() - topo - height()) / 2));
    }
    SigaProverbios->setFocus();
}

void TAutoria::DefineProverbios(int topo) {
    MontaProverbios(topo);
    ExibeFormulario(this, true);
}

void TAutoria::SigaProverbiosClick() { close(); }

void TAutoria::MontaLob() {
    setWindowTitle(QStringLiteral("Autoria (Copywrite)"));
    // One draw in ten of 0 shows the second picture, 1 the first, the rest the third.
    const int sorteio = int(QRandomGenerator::global()->bounded(10));
    const QColor cor = sorteio == 1 ? QColor(0x1F, 0x4E, 0x79) : sorteio == 0 ? QColor(0x38, 0x76, 0x1D) : QColor(0x7F, 0x3F, 0x00);
    Figura->setPixmap(FiguraAutoria(cor, QStringLiteral("Zelvar")));
    Memo1->setPlainText(QStringList{QString(), QStringLiteral("  "), QStringLiteral("  "), QString(),
                                    QStringLiteral("Zelvar - gestão comercial para lojas e filiais"),
                                    QStringLiteral("Suporte: consulte o seu revendedor autorizado")}
                            .join(u'\n'));
    mostraSo(PnAutor);
    resize(PnAutor->sizeHint().width(), PnAutor->sizeHint().height() + 30);
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect g = tela->availableGeometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
}

void TAutoria::Lob() {
    MontaLob();
    ExibeFormulario(this, true);
}

// ---- keys and closing ------------------------------------------------------------------------------

void TAutoria::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Esc goes back one stage where there is one: from the choice list or the period to the
    // exchange buttons, and from the other panels out of the window. In the text import the list
    // has no earlier stage, and SaidaFilialClick closes.
    if (e->key() == Qt::Key_Escape) {
        if (PnFilial->isVisible()) SaidaFilialClick();
        else if (PnPeriodo->isVisible()) SaidaPeriodoClick();
        else close();
        return;
    }
    if (enter && PnFilial->isVisible()) {
        EscolhaSigaClick();
        return;
    }
    if (enter && PnPeriodo->isVisible()) {
        SigaPeriodoClick();
        return;
    }
    // Elsewhere a key no control used ends the window.
    if (enter && !PnConfiguracao->isVisible()) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Each way out ends here, since close() sends this event even when the window was hidden for a
// running operation. What a job may leave behind is cleared in one place: the process notice, the
// import counter and an override cursor.
void TAutoria::closeEvent(QCloseEvent* e) {
    if (FormProceda) FormProceda->MostrarAvisoProcesso(QString());
    PnImportar->hide();
    QApplication::restoreOverrideCursor();
    QWidget::closeEvent(e);
}

// Lets other windows open these jobs by class and entry name without including this class. It must
// run before the first such request.
void RegistraTelasAutoria() {
    const QString classe = QStringLiteral("TAutoria");
    RegistraFormulario(classe, [] {
        auto* f = new TAutoria;
        // The window frees itself when closed, so whoever opens it must not keep a plain pointer
        // to it beyond that.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    ExigeEntradaRegistrada(classe);
    RegistraEntrada(classe, QStringLiteral("MostraAntena"), [](QWidget* w, const PedidoEntrada& p) {
        auto* f = qobject_cast<TAutoria*>(w);
        if (!f) return;
        // The first argument is the role. If it is missing, value(0) gives an empty text and the
        // panel opens with the capture page alone.
        const bool capturou = f->MostraAntena(p.argumentos.value(0));
        // The answer is optional: a caller that does not care whether a capture was done leaves
        // resposta null.
        if (p.resposta) *p.resposta = capturou;
    });
    RegistraEntrada(classe, QStringLiteral("ConfigurarEtiqueta"), [](QWidget* w, const PedidoEntrada&) {
        if (auto* f = qobject_cast<TAutoria*>(w)) f->ConfigurarEtiqueta();
    });
    RegistraEntrada(classe, QStringLiteral("DefineProverbios"), [](QWidget* w, const PedidoEntrada& p) {
        // A missing or non-numeric argument becomes 0, which centres the verse over the full
        // available height.
        if (auto* f = qobject_cast<TAutoria*>(w)) f->DefineProverbios(p.argumentos.value(0).toInt());
    });
    RegistraEntrada(classe, QStringLiteral("Lob"), [](QWidget* w, const PedidoEntrada&) {
        if (auto* f = qobject_cast<TAutoria*>(w)) f->Lob();
    });
    RegistraEntrada(classe, QStringLiteral("MostraCapturarTxt"), [](QWidget* w, const PedidoEntrada&) {
        if (auto* f = qobject_cast<TAutoria*>(w)) f->MostraCapturarTxt();
    });
}
