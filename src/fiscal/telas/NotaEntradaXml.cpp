/*
 * Builds the purchase-entry window and turns its clicks into calls to the capture, download and
 * manifest routines of the fiscal code. An XML path reaches EdNomeXml either from the file dialog
 * or from a download by access key, and SigaCapturaXmlClick then reads it together with the
 * company and the matching options. The key panel serves two actions, so the opening click records
 * which one its button will run. The component configured there is shared with the DANFE preview,
 * which takes the page orientation from it. The registry creates the window by class name, and
 * closing it notifies the sales screen.
 */
#include "fiscal/telas/NotaEntradaXml.h"

#include "common/telas/ListasTabela.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "fiscal/CompraXml.h"
#include "fiscal/telas/DanfeNfe.h"
#include "formularios/RegistroFormularios.h"
#include "platform/fiscaldoc/LeituraNfe.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/CoresPadrao.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Starting folder of both file dialogs. It may not exist yet, so the callers create it with mkpath
// before they open a dialog there.
QString PastaXmlCompra() { return JuntaCaminho(PastaPrograma(), QStringLiteral("nfe"), QStringLiteral("XmlCompra")); }

// The object name matters beyond styling: foca() finds widgets by it, so a renamed button or field
// can no longer receive the focus a capture result asks for.
QPushButton* Botao(QWidget* pai, const QString& nome, const QString& texto, const QString& dica = QString()) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    if (!dica.isEmpty()) b->setToolTip(dica);
    b->setAutoDefault(false);
    return b;
}

QLabel* Titulo(QWidget* pai, const QString& nome, const QString& texto) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

// Builds the whole panel in code, top to bottom in the order of the layout calls. The window frees
// itself on close, so no pointer to it may be used after that unless something guards it.
TNotaEntradaXml::TNotaEntradaXml(QWidget* pai) : QWidget(pai, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("NotaEntradaXml"));
    setWindowTitle(QStringLiteral("Entrada de nota pelo Xml - mod. 55"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Default file chooser, set here so that it can be replaced once the form exists. It returns
    // an empty string when the person cancels, and both callers test for that.
    escolheArquivo = [this](const QString& titulo, const QString& pasta) {
        return QFileDialog::getOpenFileName(this, titulo, pasta,
                                            QStringLiteral("Arquivos XML (*.XML *.xml);;Arquivos NFE (*.XML *.xml);;Todos os "
                                                           "Arquivos (*)"));
    };

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    PnCapturaXml = new QFrame(this);
    PnCapturaXml->setObjectName(QStringLiteral("PnCapturaXml"));
    PnCapturaXml->setFrameShape(QFrame::StyledPanel);
    raiz->addWidget(PnCapturaXml);
    auto* painel = new QVBoxLayout(PnCapturaXml);
    painel->addWidget(Titulo(PnCapturaXml, QStringLiteral("LbTitulo"), QStringLiteral("Entrada de nota pelo Xml - mod. 55")));

    auto* grade = new QGridLayout;
    grade->addWidget(Titulo(PnCapturaXml, QStringLiteral("LbEmpresaCapturar"), QStringLiteral("Captura para empresa")), 0, 0);
    CbEmpresa = new QComboBox(PnCapturaXml);
    CbEmpresa->setObjectName(QStringLiteral("CbEmpresa"));
    CbEmpresa->setMinimumWidth(320);
    grade->addWidget(CbEmpresa, 0, 1, 1, 2);
    grade->addWidget(Titulo(PnCapturaXml, QStringLiteral("LbLocal"), QStringLiteral("Local e nome do XML")), 1, 0);
    EdNomeXml = new QLineEdit(PnCapturaXml);
    EdNomeXml->setObjectName(QStringLiteral("EdNomeXml"));
    EdNomeXml->setReadOnly(true);
    grade->addWidget(EdNomeXml, 1, 1);
    BtCapturarXML = Botao(PnCapturaXml, QStringLiteral("BtCapturarXML"), QStringLiteral("Localizar..."),
                          QStringLiteral("Selecione a NFE de compra"));
    grade->addWidget(BtCapturarXML, 1, 2);
    grade->setColumnStretch(1, 1);
    painel->addLayout(grade);

    auto* busca = new QGroupBox(QStringLiteral(" Buscar produto no cadastro de estoque usando"), PnCapturaXml);
    auto* buscaLayout = new QVBoxLayout(busca);
    // Takes the member pointer by reference, so each call fills the field as well as the layout.
    // All the radios share the group box as parent, which makes Qt keep them mutually exclusive
    // without a button group.
    auto radio = [&](QRadioButton*& r, const char* nome, const QString& texto) {
        r = new QRadioButton(texto, busca);
        r->setObjectName(QString::fromLatin1(nome));
        buscaLayout->addWidget(r);
    };
    radio(CkProdInterno, "CkProdInterno", QStringLiteral("Código (cProd) do Xml no Código Interno"));
    radio(CkProdFabrica, "CkProdFabrica", QStringLiteral("Código (cProd) do Xml no Código de Fábrica"));
    radio(CkFabricaEanInterno, "CkFabricaEanInterno", QStringLiteral("Código Fabrica(cEAN) do Xml no Código Interno"));
    radio(CkFabricaEanFabrica, "CkFabricaEanFabrica", QStringLiteral("Código Fabrica(cEAN) do Xml no Código de Fábrica"));
    radio(CkRelaciona, "CkRelaciona", QStringLiteral("Lista de Relacionamento"));
    // One option has to be on from the start. This one is also the fallback in
    // SigaCapturaXmlClick, which does not test it by name.
    CkProdInterno->setChecked(true);
    painel->addWidget(busca);

    auto marca = [&](QCheckBox*& c, const char* nome, const QString& texto) {
        c = new QCheckBox(texto, PnCapturaXml);
        c->setObjectName(QString::fromLatin1(nome));
        painel->addWidget(c);
    };
    marca(CkUsarDetalhadaExistente, "CkUsarDetalhadaExistente",
          QStringLiteral("Preencher campo detalhada com o do cadastro de estoque"));
    marca(CkDividirMVA, "CkDividirMVA", QStringLiteral("Dividir tag MVA por 100"));
    marca(CkNoCadastroPreencherExtra1ComCprod, "CkNoCadastroPreencherExtra1ComCprod",
          QStringLiteral("No cadastro do item incluir no campo Extra1 o código(cProd) do xml"));

    pnChaveAcesso = new QFrame(PnCapturaXml);
    pnChaveAcesso->setObjectName(QStringLiteral("pnChaveAcesso"));
    pnChaveAcesso->setFrameShape(QFrame::Box);
    auto* chave = new QGridLayout(pnChaveAcesso);
    chave->addWidget(Titulo(pnChaveAcesso, QStringLiteral("LbChave"), QStringLiteral("Chave de acesso")), 0, 0);
    chave->addWidget(new QLabel(QStringLiteral("Para este passo é necessário ter o Certificado configurado"), pnChaveAcesso),
                     0, 1, 1, 3);
    EdtChaveDeAcesso = new QLineEdit(pnChaveAcesso);
    EdtChaveDeAcesso->setObjectName(QStringLiteral("EdtChaveDeAcesso"));
    // An NF-e access key has 44 digits. The limit also cuts pasted text, so a key pasted with
    // spaces or dots between its groups would lose its last digits. The minimum width is measured
    // with 44 nines so that a full key stays visible.
    EdtChaveDeAcesso->setMaxLength(44);
    EdtChaveDeAcesso->setMinimumWidth(EdtChaveDeAcesso->fontMetrics().horizontalAdvance(QString(44, u'9')) + 16);
    chave->addWidget(EdtChaveDeAcesso, 1, 0, 1, 2);
    BtCapturarXmlCertificado = Botao(pnChaveAcesso, QStringLiteral("BtCapturarXmlCertificado"), QStringLiteral("Executar"));
    BtSairChave = Botao(pnChaveAcesso, QStringLiteral("BtSairChave"), QStringLiteral("Saída"));
    chave->addWidget(BtCapturarXmlCertificado, 1, 2);
    chave->addWidget(BtSairChave, 1, 3);
    chave->setColumnStretch(1, 1);
    // Takes no room in the layout until mostraPainelChave shows it; both changes of state are
    // followed by adjustSize there and in escondePainelChave.
    pnChaveAcesso->hide();
    painel->addWidget(pnChaveAcesso);

    auto* barra = new QHBoxLayout;
    BtOnLine = Botao(PnCapturaXml, QStringLiteral("BtOnLine"), QStringLiteral("Xml On-line"),
                     QStringLiteral("Recuperar XML, somente para emitente ou destinatário e no prazo determinado pela sefaz"));
    btManifesto = Botao(PnCapturaXml, QStringLiteral("btManifesto"), QStringLiteral("Manifesto"),
                        QStringLiteral("Manif. Dest. - Conf. Operação"));
    BtEditar = Botao(PnCapturaXml, QStringLiteral("BtEditar"), QStringLiteral("Relação"),
                     QStringLiteral("Relação de Produtos - Associação entre códigos"));
    btnVisualizarNfe = Botao(PnCapturaXml, QStringLiteral("btnVisualizarNfe"), QStringLiteral("Prévia DANFE"),
                             QStringLiteral("Visualizar o DANFE de um XML"));
    BtSiga = Botao(PnCapturaXml, QStringLiteral("BtSiga"), QStringLiteral("Executar"), QStringLiteral("Executar"));
    BtSaida = Botao(PnCapturaXml, QStringLiteral("BtSaida"), QStringLiteral("Saída"));
    for (QPushButton* b : {BtOnLine, btManifesto, BtEditar, btnVisualizarNfe}) barra->addWidget(b);
    barra->addStretch(1);
    barra->addWidget(BtSiga);
    barra->addWidget(BtSaida);
    painel->addLayout(barra);

    connect(BtCapturarXML, &QPushButton::clicked, this, [this] { CapturarXMLClick(); });
    connect(BtOnLine, &QPushButton::clicked, this, [this] { CapturarXmlOnLineClick(); });
    connect(btManifesto, &QPushButton::clicked, this, [this] { btnManifDestConfOpClick(); });
    connect(BtCapturarXmlCertificado, &QPushButton::clicked, this, [this] { BtnCapturarXmlCertificadoClick(); });
    connect(BtSairChave, &QPushButton::clicked, this, [this] { BtnSairChaveAcessoClick(); });
    connect(BtEditar, &QPushButton::clicked, this, [this] { BtEditarClick(); });
    connect(btnVisualizarNfe, &QPushButton::clicked, this, [this] { btnVisualizarNfeClick(); });
    connect(BtSiga, &QPushButton::clicked, this, [this] { SigaCapturaXmlClick(); });
    connect(BtSaida, &QPushButton::clicked, this, [this] { SaidaCapturaXmlClick(); });
    // These three fields get the focus colour. eventFilter uses the watched object as a widget
    // without testing the cast, so install it on widgets only.
    for (QWidget* w : std::initializer_list<QWidget*>{CbEmpresa, EdNomeXml, EdtChaveDeAcesso}) w->installEventFilter(this);
}

// Only repaints the field and then passes the event on to the base class, so focus handling itself
// goes on as usual.
bool TNotaEntradaXml::eventFilter(QObject* o, QEvent* e) {
    // The edit in use is painted light yellow, white again when left.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        auto* w = qobject_cast<QWidget*>(o);
        QPalette p = w->palette();
        p.setColor(QPalette::Base, e->type() == QEvent::FocusIn ? QColor(255, 255, 128) : QColor(Qt::white));
        w->setPalette(p);
    }
    return QWidget::eventFilter(o, e);
}

// Sizes the window before showing it, because the position is worked out from the final size. The
// 12 pixels added to the width equal the left and right layout margins of 6 each.
void TNotaEntradaXml::NotaEletronicaCompra() {
    adjustSize();
    resize(PnCapturaXml->sizeHint().width() + 12, PnCapturaXml->sizeHint().height() + 40);
    // rect() is relative to the window, so subtracting its centre gives the top-left corner that
    // centres it. With an available area of 1920x1080 at the origin, whose centre is (959, 539),
    // and a 600x500 window, whose centre is (299, 249), the window goes to (660, 290).
    if (QScreen* tela = QApplication::primaryScreen()) move(tela->availableGeometry().center() - rect().center());
    PnCapturaXml->show();
    show();
    raise();
    activateWindow();
}

void TNotaEntradaXml::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Show events can come again when the window is restored after being minimised. Filling only
    // an empty list keeps the company already chosen, which FormShow would reset.
    if (CbEmpresa->count() == 0) FormShow();
}

// With no FormProceda the list stays empty, so the next show event tries again.
void TNotaEntradaXml::FormShow() {
    if (!FormProceda) return;
    PreencheCombo(CbEmpresa, FormProceda->ZelvarRede, QStringLiteral("empresa"), QStringLiteral("Descricao"), QString(),
                  QString(), false, true);
    // No company is preselected: the person must choose one, and the handlers that need it refuse
    // an empty text.
    CbEmpresa->setCurrentIndex(-1);
}

// An unknown name is ignored and leaves the focus where it was.
void TNotaEntradaXml::foca(const QString& nome) {
    if (QWidget* w = findChild<QWidget*>(nome)) w->setFocus();
}

// Asks for the company first, then for the file. Cancelling the dialog keeps the path that was
// there before, and the window is restored either way.
void TNotaEntradaXml::CapturarXMLClick() {
    if (CbEmpresa->currentText().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", selecione uma empresa para continuar!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, CorVermelha);
        CbEmpresa->setFocus();
        return;
    }
    QDir().mkpath(PastaXmlCompra());
    showMinimized();
    const QString arquivo = escolheArquivo(QStringLiteral("Selecione a NFE de compra"), PastaXmlCompra());
    showNormal();
    if (!arquivo.isEmpty()) EdNomeXml->setText(arquivo);
    EdNomeXml->setFocus();
}

// Stores the action for BtnCapturarXmlCertificadoClick to read later. Clicking the other opening
// button while the panel is visible just switches the action, and a key already typed stays in the
// field.
void TNotaEntradaXml::mostraPainelChave(AcaoChave acao) {
    acaoChave_ = acao;
    pnChaveAcesso->show();
    pnChaveAcesso->raise();
    adjustSize();
    EdtChaveDeAcesso->setFocus();
}

// Common way out of the key panel, by its exit button or after a request. It also re-enables the
// button that BtnCapturarXmlCertificadoClick disabled.
void TNotaEntradaXml::escondePainelChave() {
    BtCapturarXmlCertificado->setEnabled(true);
    pnChaveAcesso->hide();
    adjustSize();
    EdNomeXml->setFocus();
}

void TNotaEntradaXml::CapturarXmlOnLineClick() { mostraPainelChave(AcaoChave::Download); }
void TNotaEntradaXml::btnManifDestConfOpClick() { mostraPainelChave(AcaoChave::Manifesto); }
void TNotaEntradaXml::BtnSairChaveAcessoClick() { escondePainelChave(); }

// Runs the download or the confirmation chosen when the panel was opened. The button is disabled
// first so that a second click cannot start another request; every return path must enable it
// again, directly or through escondePainelChave.
void TNotaEntradaXml::BtnCapturarXmlCertificadoClick() {
    BtCapturarXmlCertificado->setEnabled(false);
    const QString empresa = CbEmpresa->currentText().trimmed();
    const QString chave = EdtChaveDeAcesso->text().trimmed();
    if (empresa.isEmpty()) {
        Mensagem(QStringLiteral("Selecione uma empresa antes de continuar!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
                 CorVermelha);
        // The company list lies outside the key panel, so the panel is closed here, whereas a
        // missing key leaves it open for typing.
        pnChaveAcesso->hide();
        BtCapturarXmlCertificado->setEnabled(true);
        CbEmpresa->setFocus();
        return;
    }
    if (chave.isEmpty()) {
        Mensagem(QStringLiteral("Favor preencher a chave de acesso!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
                 CorVermelha);
        BtCapturarXmlCertificado->setEnabled(true);
        EdtChaveDeAcesso->setFocus();
        return;
    }
    // The component must be configured for this company and key before either request. If that
    // fails, neither runs and the panel closes all the same.
    if (fiscal::ConfiguraComponenteXmlCompra(componente_, empresa, chave)) {
        if (acaoChave_ == AcaoChave::Download) {
            const fiscal::DownloadXmlCompra r = fiscal::BaixarXmlPorChave(componente_, chave);
            // The downloaded file takes the place of a file picked by hand, ready for
            // SigaCapturaXmlClick. A failed download leaves the former path.
            if (r.baixou) EdNomeXml->setText(r.arquivo);
        } else {
            // The service's answer is shown by the routine, registered or not.
            (void)fiscal::ManifestarConfirmacaoOperacao(componente_, chave);
        }
    }
    escondePainelChave();
}

void TNotaEntradaXml::BtEditarClick() {
    showMinimized();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The request asks for the routine by name with one argument, modal, in the normal window
    // state and with no answer expected.
    PedidoEntrada p{QStringLiteral("EditarCodOrigFornec"), {QStringLiteral("M")}, true, 0, nullptr};
    QApplication::restoreOverrideCursor();
    AbreEntrada(QStringLiteral("TTabelasAdmin"), p);
    showNormal();
}

// Previews a file picked for this purpose only: EdNomeXml is not changed, and nothing is captured.
void TNotaEntradaXml::btnVisualizarNfeClick() {
    QDir().mkpath(PastaXmlCompra());
    showMinimized();
    const QString arquivo = escolheArquivo(QStringLiteral("Selecione a NFE de compra"), PastaXmlCompra());
    showNormal();
    if (arquivo.isEmpty()) return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível ler o arquivo ") + arquivo, QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, CorVermelha);
        return;
    }
    const QByteArray xml = f.readAll();
    // The same bytes are read twice, since the printable document comes from this reader and the
    // key and protocol from LeNotaXml.
    const auto documento = LeDocumentoNfe(xml);
    if (!documento) {
        Mensagem(UsuarioLogado + QStringLiteral(", o arquivo não contém uma NF-e: ") + arquivo, QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, CorVermelha);
        return;
    }
    DadosDanfeNfe dados;
    dados.documento = *documento;
    const NotaLida lida = LeNotaXml(xml);
    dados.chave = lida.chave;
    // A note without an authorisation protocol can still be previewed; its protocol number and
    // receipt time then keep their initial values.
    if (lida.protocolo) {
        dados.nProt = lida.protocolo->nProt;
        dados.dhRecbto = lida.protocolo->dhRecbto;
    }
    dados.paisagem = componente_.config.danfe == 1;
    VisualizaDanfeNfe(dados, this);
}

// Copies the state of the screen into the options, runs the capture and acts on its result.
// Company and file are passed as they stand.
void TNotaEntradaXml::SigaCapturaXmlClick() {
    fiscal::OpcoesCapturaXml o;
    o.empresa = CbEmpresa->currentText();
    o.arquivo = EdNomeXml->text();
    // Because the radios exclude one another, the order of the tests does not affect the result.
    // With CkRelaciona on, the first three tests fail and the fourth gives Relacionamento; with
    // none of the four on, the choice is CodigoInterno.
    o.busca = CkProdFabrica->isChecked()         ? fiscal::BuscaProdutoXml::CodigoFabrica
              : CkFabricaEanInterno->isChecked() ? fiscal::BuscaProdutoXml::EanInterno
              : CkFabricaEanFabrica->isChecked() ? fiscal::BuscaProdutoXml::EanFabrica
              : CkRelaciona->isChecked()         ? fiscal::BuscaProdutoXml::Relacionamento
                                                 : fiscal::BuscaProdutoXml::CodigoInterno;
    o.usarDetalhadaExistente = CkUsarDetalhadaExistente->isChecked();
    o.dividirMva = CkDividirMVA->isChecked();
    o.preencherExtra1ComCprod = CkNoCadastroPreencherExtra1ComCprod->isChecked();
    fiscal::JanelasCapturaXml janelas;
    // Lets the capture minimise and restore this window without knowing its class. The callback
    // captures this, so the form has to outlive the call.
    janelas.minimiza = [this](bool m) {
        if (m)
            showMinimized();
        else
            showNormal();
    };
    // Keeps a second click from starting another capture if events are processed while this one
    // runs.
    BtSiga->setEnabled(false);
    const fiscal::ResultadoCapturaXml r = fiscal::CapturarXmlCompra(o, janelas);
    BtSiga->setEnabled(true);
    if (r.capturada) BtOnLine->setEnabled(true);
    // The result names a widget by its object name, for example "CbEmpresa"; empty means the focus
    // stays put.
    if (!r.foco.isEmpty()) foca(r.foco);
}

void TNotaEntradaXml::SaidaCapturaXmlClick() { close(); }

// Notifies the sales screen whether or not a purchase was captured. The flag is set before the
// call, so a further close event does not repeat it.
void TNotaEntradaXml::closeEvent(QCloseEvent* e) {
    if (!fechado_) {
        fechado_ = true;
        // The sales screen's list shows the purchase just written.
        if (QWidget* vendas = InstanciaFormulario(QStringLiteral("TEstoqueSaida")))
            ChamaEntrada(vendas, QStringLiteral("TEstoqueSaida"), PedidoEntrada{QStringLiteral("DefineNota"), {}, false, 0, nullptr});
    }
    e->accept();
}

// Must run before the form is opened by class name. Both routine names lead to the same method, so
// a plain "Show" is also sized and centred instead of taking the registry's general display path.
// The request is ignored, so the window opens without blocking even when a modal run was asked
// for.
void RegistraTelaNotaEntradaXml() {
    const QString classe = QStringLiteral("TNotaEntradaXml");
    RegistraFormulario(classe, [] { return new TNotaEntradaXml; });
    RegistraEntrada(classe, QStringLiteral("NotaEletronicaCompra"), [](QWidget* f, const PedidoEntrada&) {
        if (auto* form = qobject_cast<TNotaEntradaXml*>(f)) form->NotaEletronicaCompra();
    });
    RegistraEntrada(classe, QStringLiteral("Show"), [](QWidget* f, const PedidoEntrada&) {
        if (auto* form = qobject_cast<TNotaEntradaXml*>(f)) form->NotaEletronicaCompra();
    });
}
