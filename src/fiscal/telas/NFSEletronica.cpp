/*
 * Builds the service invoice form and runs its cycle: load a movement, generate and sign the DPS,
 * send it to the national API, consult, cancel, print and e-mail. The fields sit in a map keyed by
 * object name, which loading, generation and recording share. GerarTx2 leaves the XML in the mmXML
 * box, and sending, printing and the e-mail read it back from there. MostrarNotaFiscal must run
 * before the form is shown, since showEvent works on the company and movement it loaded. The
 * access key in EdtClienteProtocolo marks a movement as already invoiced.
 */
#include "fiscal/telas/NFSEletronica.h"

#include "common/Comunicacao.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Figuras.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "fiscal/ConfiguracaoFiscal.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/BloqueioNomeado.h"
#include "platform/db/Conexao.h"
#include "core/PastasFiscais.h"
#include "core/RegistroLog.h"
#include "platform/fiscaldoc/MensagensSchema.h"
#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/ConversorNfse.h"
#include "platform/fiscaldoc/ValidadorXsd.h"
#include "platform/net/EmailSmtp.h"
#include "platform/report/Relatorio.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/EntregaJanela.h"
#include "platform/ui/ImageGen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QUrl>
#include <QXmlStreamReader>

#include <optional>
#include <stdexcept>

using namespace fiscal;

namespace {

// The city key chosen last: it stays for the whole run, so a city missing
// from the list keeps the choice of an earlier opening.
QString CidadeEscolhida;

// Shows a one-button message and returns nothing. The handlers call it for refusals and then leave
// by a plain return, so the user gets one message; a failure thrown as an exception is shown by
// the wrapper in novoBotao instead.
void Informa(const QString& texto, const QString& titulo = QStringLiteral("Atenção")) {
    Mensagem(texto, titulo, QStringLiteral("OK"));
}

// A combo box that fills itself just before it opens.
class ComboLista : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> antesAbrir;
    // The callback runs before the base class opens the list, so the items it adds are already in
    // the popup the user sees. Without a callback the box behaves as a plain QComboBox.
    void showPopup() override {
        if (antesAbrir) antesAbrir();
        QComboBox::showPopup();
    }
};

// No selection gives an empty text, which is how GerarTx2 recognises a required option that was
// not chosen. The certificate box is read with currentText directly, because it is editable and
// its text need not match an item of the list.
QString TextoCombo(const QComboBox* c) { return c->currentIndex() < 0 ? QString() : c->currentText(); }


}  // namespace

// The form deletes itself when closed, so it has to live on the heap, as the registry creates it,
// and a pointer to it must not be kept past the close. The constructor only builds widgets; data
// arrives later through MostrarNotaFiscal and showEvent.
TNFSEletronica::TNFSEletronica(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("NFSEletronica"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Nota fiscal de Serviços"));
    montaTela();
}

TNFSEletronica::~TNFSEletronica() = default;

QString TNFSEletronica::pastaPrograma() const { return PastaPrograma(); }
QString TNFSEletronica::CidadeNfse() const { return CidadeEscolhida; }

// Returns null for a name montaTela did not create. The callers here use the result without a
// test, so renaming or removing a field in the grids means changing each place that asks for it by
// that name.
QLineEdit* TNFSEletronica::edit(const QString& nome) const { return edits_.value(nome); }

// A snapshot of the named fields as text. It does not follow later edits, which is why GerarTx2
// takes a second one after it has written the RPS number.
CamposNfse TNFSEletronica::campos() const {
    CamposNfse c;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) c.insert(it.key(), it.value()->text());
    return c;
}

// Writes the loaded values into the fields of the same name. A name with no field on the form is
// skipped, and a field missing from the map keeps the text it had.
void TNFSEletronica::aplica(const CamposNfse& c) {
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        if (QLineEdit* e = edits_.value(it.key())) e->setText(it.value());
}

// Creates a field and enters it in the map that edit, campos and aplica use, so a field made here
// takes part in loading and generation with no further wiring. The form is its first parent;
// adding it to a page's layout moves it to that page.
QLineEdit* TNFSEletronica::novoEdit(const QString& nome, bool editavel) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    e->setReadOnly(!editavel);
    edits_.insert(nome, e);
    return e;
}

// Makes a button whose action is a member function of this form. The text picture is set first, so
// the button can be read even when no picture file is found, and the text also serves as the
// accessible name.
TImageGen* TNFSEletronica::novoBotao(const QString& nome, const QString& texto, const QString& dica,
                                     const QString& figura, void (TNFSEletronica::*acao)()) {
    auto* b = new TImageGen(this);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setAccessibleName(texto);
    b->setFixedSize(84, 40);
    b->setPicture1(PixmapTextoBotao(texto, QColor(0x2F, 0x4F, 0x7F), QSize(84, 40)));
    // The module's pictures when installed; the text picture otherwise.
    const QString base = JuntaCaminho(PastaPrograma(), QStringLiteral("btn"), PastaModulo, figura);
    // Only the first existing extension matters: for the figure PeqSair it looks for PeqSair1.bmp,
    // then PeqSair1.jpg, then PeqSair1.png. The loader receives the path without this ending.
    for (const char* ext : {"1.bmp", "1.jpg", "1.png"})
        if (QFile::exists(base + QLatin1String(ext))) {
            CarregaImagemBotao(b, base, nullptr, false);
            break;
        }
    // The single place where errors of these button actions end, so that no exception travels into
    // Qt's event loop. AbortoSilencioso stops the action without a message; another std::exception
    // is shown with its text. An action may therefore throw to give up, as GerarTx2 and
    // btnCancelarClick do.
    connect(b, &QAbstractButton::clicked, this, [this, acao] {
        try {
            (this->*acao)();
        } catch (const AbortoSilencioso&) {
        } catch (const std::exception& e) {
            Mensagem(QString::fromUtf8(e.what()), QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        }
    });
    return b;
}

// Builds the whole window once. Other methods select pages by position: on Page, 0 is Dados, 1 is
// Configuração and 2 is Respostas. Inserting a page before these would send those jumps to the
// wrong place.
void TNFSEletronica::montaTela() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* titulo = new QFrame(this);
    titulo->setObjectName(QStringLiteral("Panel1"));
    titulo->setStyleSheet(QStringLiteral("#Panel1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                         "stop:0 #1F3F6F, stop:1 #8FAFDF); }"));
    auto* barra = new QHBoxLayout(titulo);
    auto* nome = new QLabel(QStringLiteral("NFS-e  Nota fiscal de Serviços"), titulo);
    nome->setStyleSheet(QStringLiteral("color: white; font: bold 14pt 'Arial';"));
    barra->addWidget(nome);
    barra->addStretch();
    btnGerarPrevia = novoBotao(QStringLiteral("btnGerarPrevia"), QStringLiteral("Prévia"), QStringLiteral("Gerar prévia"),
                               QStringLiteral("NfeGerarPrevia"), &TNFSEletronica::btnGerarPreviaClick);
    btConvetPdf = novoBotao(QStringLiteral("btConvetPdf"), QStringLiteral("PDF"),
                            QStringLiteral("Gerar PDF da Nota Fiscal Eletrônica"), QStringLiteral("previewpdf"),
                            &TNFSEletronica::btConvetPdfClick);
    btnImprimir = novoBotao(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"),
                            QStringLiteral("Preview de Impressão"), QStringLiteral("PeqImprimir"),
                            &TNFSEletronica::btnImprimirClick);
    btnConsultar = novoBotao(QStringLiteral("btnConsultar"), QStringLiteral("Consultar"),
                             QStringLiteral("Consultar Nota Fiscal"), QStringLiteral("NfeConsulta"),
                             &TNFSEletronica::btnConsultarClick);
    btnCancelar = novoBotao(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"),
                            QStringLiteral("Cancelar a NFS-e autorizada"), QStringLiteral("NfeCancelar"),
                            &TNFSEletronica::btnCancelarClick);
    btnCriarEnviar = novoBotao(QStringLiteral("btnCriarEnviar"), QStringLiteral("Enviar"),
                               QStringLiteral("Gerar e Enviar Lote RPS"), QStringLiteral("peqnfes"),
                               &TNFSEletronica::btnCriarEnviarClick);
    ImEmail = novoBotao(QStringLiteral("ImEmail"), QStringLiteral("E-mail"), QStringLiteral("Enviar email"),
                        QStringLiteral("NfeEnviarEmail"), &TNFSEletronica::ImEmailClick);
    BtnSaida = novoBotao(QStringLiteral("BtnSaida"), QStringLiteral("Saída"), QStringLiteral("Saída"),
                         QStringLiteral("PeqSair"), &TNFSEletronica::BtnSaidaClick);
    for (TImageGen* b :
         {btnGerarPrevia, btConvetPdf, btnImprimir, btnConsultar, btnCancelar, btnCriarEnviar, ImEmail, BtnSaida})
        barra->addWidget(b);
    raiz->addWidget(titulo);

    Page = new QTabWidget(this);
    Page->setObjectName(QStringLiteral("Page"));
    Page->setTabPosition(QTabWidget::West);
    raiz->addWidget(Page, 1);

    // ---- Dados ----------------------------------------------------------------------------
    PageDados = new QTabWidget(this);
    // Lays out label and field pairs row by row, each pair taking two grid columns. With three
    // pairs per row, item 7 lands on row 2 (7 / 3) and column 2 ((7 % 3) * 2), its field in column
    // 3. The grid is returned so the caller can add more rows.
    auto grade = [this](QWidget* pagina, const QList<QPair<QString, QString>>& itens, int colunas) {
        auto* g = new QGridLayout(pagina);
        int i = 0;
        for (const auto& [nome, legenda] : itens) {
            // These two fields alone are open to typing; the rest of the grid shows what the
            // program loaded or computed, and the invoice is generated from it.
            const bool editavel = nome == u"EdtDestIdDest" || nome == u"EdtClienteTipoEndereco";
            const int linha = i / colunas, coluna = (i % colunas) * 2;
            g->addWidget(new QLabel(legenda, pagina), linha, coluna);
            g->addWidget(novoEdit(nome, editavel), linha, coluna + 1);
            ++i;
        }
        // The stretch goes two rows past the integer quotient, leaving a free row under the
        // fields. For the 23 customer fields, rows 0 to 7 are taken, row 8 stays free for the
        // presence box added below and row 9 absorbs the spare height.
        g->setRowStretch(i / colunas + 2, 1);
        return g;
    };
    auto* destinatario = new QWidget(PageDados);
    QGridLayout* gd = grade(destinatario,
                            {{QStringLiteral("EdtClienteCnpj"), QStringLiteral("CNPJ")},
                             {QStringLiteral("EdtClienteInscricaoEstadual"), QStringLiteral("Insc.Est.")},
                             {QStringLiteral("EdtClienteCpf"), QStringLiteral("CPF")},
                             {QStringLiteral("EdtClienteRazaoSocial"), QStringLiteral("Razão Social")},
                             {QStringLiteral("EdtClienteFantasia"), QStringLiteral("Fantasia")},
                             {QStringLiteral("EdtClienteInscricaoMunicipal"), QStringLiteral("Insc.Mun.")},
                             {QStringLiteral("EdtClienteTipoEndereco"), QStringLiteral("Logradouro")},
                             {QStringLiteral("EdtClienteEndereco"), QStringLiteral("Endereço")},
                             {QStringLiteral("EdtClienteNumero"), QStringLiteral("Número")},
                             {QStringLiteral("EdtClienteComplemento"), QStringLiteral("Complemento")},
                             {QStringLiteral("EdtClienteBairro"), QStringLiteral("Bairro")},
                             {QStringLiteral("EdtClienteCep"), QStringLiteral("CEP")},
                             {QStringLiteral("EdtClienteCodigoCidade"), QStringLiteral("Cód. Cidade ")},
                             {QStringLiteral("EdtClienteCidade"), QStringLiteral("Cidade")},
                             {QStringLiteral("EdtClienteUf"), QStringLiteral("UF")},
                             {QStringLiteral("EdtClientePais"), QStringLiteral("País")},
                             {QStringLiteral("EdtClienteTelefone"), QStringLiteral("Fone")},
                             {QStringLiteral("EdtClienteEmail"), QStringLiteral("E-mail")},
                             {QStringLiteral("EdtDestIdDest"), QStringLiteral("ID Dest")},
                             {QStringLiteral("EdtOrdem"), QStringLiteral("Ordem")},
                             {QStringLiteral("EdtAcrescimoTotal"), QStringLiteral("Acréscimo Total")},
                             {QStringLiteral("EdtClienteProtocolo"), QStringLiteral("Protocolo")},
                             {QStringLiteral("EdtSerie"), QStringLiteral("Série")}},
                            3);
    edit(QStringLiteral("EdtDestIdDest"))
        ->setToolTip(QStringLiteral("Identificador de local de destino da operação. 1=Operação interna; 2=Operação "
                                    "interestadual; 3=Operação com exterior."));
    edit(QStringLiteral("EdtClienteProtocolo"))
        ->setToolTip(QStringLiteral("O valor deste campo é gerado pelo sistema, caso haja a necessidade o usuário pode "
                                    "determinar o róximo número, apartir dai o sistema nos próximos assume a sequência"));
    CbIndPress = new QComboBox(destinatario);
    CbIndPress->setObjectName(QStringLiteral("CbIndPress"));
    CbIndPress->addItems({QStringLiteral("Não se aplica"), QStringLiteral("Presencial"), QStringLiteral("Internet"),
                          QStringLiteral("Teleatendimento"), QStringLiteral("Outros")});
    gd->addWidget(new QLabel(QStringLiteral("Indicador de Presença"), destinatario), 8, 0);
    gd->addWidget(CbIndPress, 8, 1);
    PageDados->addTab(destinatario, QStringLiteral("Destinatário"));

    auto* emitente = new QWidget(PageDados);
    grade(emitente,
          {{QStringLiteral("edtEmitCNPJ"), QStringLiteral("CNPJ")},
           {QStringLiteral("edtEmitInscricaoEstadual"), QStringLiteral("Insc.Est.")},
           {QStringLiteral("edtEmitInscricaoMunicipal"), QStringLiteral("Insc. Municiapl")},
           {QStringLiteral("edtEmitRazao"), QStringLiteral("Razão Social")},
           {QStringLiteral("edtEmitFantasia"), QStringLiteral("Fantasia")},
           {QStringLiteral("edtEmitFone"), QStringLiteral("Fone")},
           {QStringLiteral("edtEmitLogradouro"), QStringLiteral("Logradouro")},
           {QStringLiteral("edtEmitNumero"), QStringLiteral("Número")},
           {QStringLiteral("edtEmitComp"), QStringLiteral("Complemento")},
           {QStringLiteral("edtEmitBairro"), QStringLiteral("Bairro")},
           {QStringLiteral("edtEmitCEP"), QStringLiteral("CEP")},
           {QStringLiteral("edtEmitCodCidade"), QStringLiteral("Cód. Cidade")},
           {QStringLiteral("edtEmitCidade"), QStringLiteral("Cidade")},
           {QStringLiteral("edtEmitUF"), QStringLiteral("UF")},
           {QStringLiteral("EdtEmitCodCNAE"), QStringLiteral("Código CNAE")},
           {QStringLiteral("EdtNumeroDocumento"), QStringLiteral("Documento")},
           {QStringLiteral("EdtEmpresa"), QStringLiteral("Empresa")},
           {QStringLiteral("EdtCfop"), QStringLiteral("CFOP")},
           {QStringLiteral("EdtArquivo"), QStringLiteral("Arquivo")},
           {QStringLiteral("EdtArquivoDet"), QStringLiteral("Arquivo Det")},
           {QStringLiteral("EdtRecno"), QStringLiteral("Recno")},
           {QStringLiteral("EdtNumeroNF"), QStringLiteral("Número NF")},
           {QStringLiteral("EdtNumeroRPS"), QStringLiteral("Número do RPS")},
           {QStringLiteral("EdtDataEmissao"), QStringLiteral("Emissão")},
           {QStringLiteral("EdtDataSaida"), QStringLiteral("Saída")},
           {QStringLiteral("EdtNumeroCupom"), QStringLiteral("Cupom")}},
          3);
    PageDados->addTab(emitente, QStringLiteral("Emitente"));
    Page->addTab(PageDados, QStringLiteral("Dados"));

    // ---- Configuração ------------------------------------------------------------------------
    auto* config = new QWidget(Page);
    auto* gc = new QGridLayout(config);
    // Creates one labelled option box and stores it in the member passed by reference. The lambdas
    // of this method that capture by reference are used only while it runs; the ones that outlive
    // it capture the form pointer instead.
    auto combo = [&](QComboBox*& c, const char* nomeObj, const QString& legenda, const QStringList& itens,
                     const QString& dica, int linha) {
        c = new QComboBox(config);
        c->setObjectName(QString::fromLatin1(nomeObj));
        c->addItems(itens);
        // Adding items to an empty combo box selects the first one. Clearing the selection keeps
        // an option nobody chose from looking like a choice, and lets GerarTx2 ask for the
        // mandatory ones.
        c->setCurrentIndex(-1);
        c->setToolTip(dica);
        gc->addWidget(new QLabel(legenda, config), linha, 0);
        gc->addWidget(c, linha, 1, 1, 3);
    };
    combo(cbNaturezaTrib, "cbNaturezaTrib", QStringLiteral("Natureza Tributação"), ItensNaturezaNfse(),
          QStringLiteral("Código de identificação da natureza da operação."), 0);
    combo(cbRegEspTrib, "cbRegEspTrib", QStringLiteral("Regime Especial Tributação"), ItensRegimeNfse(),
          QStringLiteral("Código de identificação do regime especial de tributação."), 1);
    combo(cbTipoTrib, "cbTipoTrib", QStringLiteral("Tipo Tributação"), ItensTipoTributacaoNfse(), QString(), 2);
    combo(cbIssRetido, "cbIssRetido", QStringLiteral("ISS Retido"), ItensIssRetidoNfse(),
          QStringLiteral("Indica se o ISS do RPS é retido."), 3);
    combo(cbIncCultural, "cbIncCultural", QStringLiteral("Incentivador Cultural"), ItensIncentivoNfse(), QString(), 4);
    EdtCodigoTributacaoMunicipio = new QLineEdit(config);
    EdtCodigoTributacaoMunicipio->setObjectName(QStringLiteral("EdtCodigoTributacaoMunicipio"));
    gc->addWidget(new QLabel(QStringLiteral("Código Tributacao Municipio"), config), 5, 0);
    gc->addWidget(EdtCodigoTributacaoMunicipio, 5, 1);
    ckbEnviarEmailPDF = new QCheckBox(QStringLiteral("Enviar por Email"), config);
    ckbEnviarEmailPDF->setObjectName(QStringLiteral("ckbEnviarEmailPDF"));
    gc->addWidget(ckbEnviarEmailPDF, 5, 2);
    LbCidade = new QLabel(config);
    gc->addWidget(LbCidade, 5, 3);

    auto grupo = [&](QButtonGroup*& g, const QString& legenda, const QStringList& itens, int coluna) {
        auto* caixa = new QGroupBox(legenda, config);
        auto* l = new QVBoxLayout(caixa);
        g = new QButtonGroup(caixa);
        for (int i = 0; i < itens.size(); ++i) {
            auto* r = new QRadioButton(itens.at(i), caixa);
            // The button's id is its position in the list, and that id is what configuracaoTela
            // stores and LerConfiguracao reads back. Reordering the texts would change the meaning
            // of settings already saved: for the environment, 0 is Produção and 1 is Homologação.
            g->addButton(r, i);
            l->addWidget(r);
        }
        gc->addWidget(caixa, 6, coluna);
        return caixa;
    };
    grupo(rgTipoAmb, QStringLiteral("Selecione o Ambiente de Destino"),
          {QStringLiteral("Produção"), QStringLiteral("Homologação")}, 0);
    grupo(rgTipoEnvio, QStringLiteral("Tipo Envio"), {QStringLiteral("Síncrono"), QStringLiteral("Assíncrono")}, 1);
    gbImpressao = grupo(rgImpressao, QStringLiteral("Impressão"), {QStringLiteral("printRPS"), QStringLiteral("printNFSe")}, 2);
    // The user does not pick between RPS and NFS-e. The group stays hidden and acts as state:
    // GerarTx2 sets 0 after making a DPS, sending and consulting set 1 after showing a reply, and
    // impressao reads it to choose the document.
    gbImpressao->setVisible(false);
    gbImpressao->setEnabled(false);
    // Starting on Homologação means the form does not point at production before the company's
    // settings are read. LerConfiguracao uses the same default when the stored environment is
    // blank.
    rgTipoAmb->button(1)->setChecked(true);
    rgTipoEnvio->button(1)->setChecked(true);
    // One national service for every city: the environment chooses its
    // address ("Homologação" is the national "produção restrita").
    LbApiNacional = new QLabel(config);
    LbApiNacional->setObjectName(QStringLiteral("LbApiNacional"));
    LbApiNacional->setTextInteractionFlags(Qt::TextSelectableByMouse);
    gc->addWidget(LbApiNacional, 7, 0, 1, 3);
    // A change of selection fires this signal twice, once for the button that goes off and once
    // for the one that comes on. Reacting only to the latter means the address is built after the
    // new choice holds.
    connect(rgTipoAmb, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
        if (marcado) LbApiNacional->setText(QStringLiteral("API nacional da NFS-e: ") + urlNacional());
    });
    rgTipoEnvio->button(0)->setToolTip(QStringLiteral("A API nacional responde cada DPS na hora, nos dois modos."));
    rgTipoEnvio->button(1)->setToolTip(rgTipoEnvio->button(0)->toolTip());
    rgImpressao->button(0)->setChecked(true);

    auto* logo = new QGroupBox(QStringLiteral("Logo Emitente"), config);
    auto* ll = new QGridLayout(logo);
    edtLogoMarca = new QLineEdit(logo);
    edtLogoMarca->setObjectName(QStringLiteral("edtLogoMarca"));
    ImLogoMarca = new TImageGen(logo);
    ImLogoMarca->setObjectName(QStringLiteral("ImLogoMarca"));
    ImLogoMarca->setFixedSize(24, 22);
    ImLogoMarca->setPicture1(PixmapTextoBotao(QStringLiteral("..."), QColor(0x2F, 0x4F, 0x7F), QSize(24, 22)));
    ImLogoMarca->carregaPicture1(JuntaCaminho(PastaPrograma(), QStringLiteral("bmp/f3dbedit.bmp")));
    connect(ImLogoMarca, &QAbstractButton::clicked, this, &TNFSEletronica::ImLogoMarcaClick);
    ImgLogoEmitente = new QLabel(logo);
    ImgLogoEmitente->setFixedSize(160, 80);
    ImgLogoEmitente->setFrameShape(QFrame::Box);
    ImgLogoEmitente->setScaledContents(true);
    ll->addWidget(edtLogoMarca, 0, 0);
    ll->addWidget(ImLogoMarca, 0, 1);
    ll->addWidget(ImgLogoEmitente, 1, 0, 1, 2);
    gc->addWidget(logo, 6, 3);
    // The picture follows the text however it changes, so filling the box from the settings or
    // from the file dialog also refreshes the logo shown, with no separate call.
    connect(edtLogoMarca, &QLineEdit::textChanged, this, &TNFSEletronica::edtLogoMarcaChange);

    auto* rodapeConfig = new QHBoxLayout;
    btnCertificado = novoBotao(QStringLiteral("btnCertificado"), QStringLiteral("Certificado"),
                               QStringLiteral("Certificado"), QStringLiteral("Peqcertificado"),
                               &TNFSEletronica::btnCertificadoClick);
    btnSalvarConfig = novoBotao(QStringLiteral("btnSalvarConfig"), QStringLiteral("Gravar"), QStringLiteral("Gravar"),
                                QStringLiteral("PeqGravar"), &TNFSEletronica::btnSalvarConfigClick);
    rodapeConfig->addStretch();
    rodapeConfig->addWidget(btnCertificado);
    rodapeConfig->addWidget(btnSalvarConfig);
    gc->addLayout(rodapeConfig, 8, 0, 1, 4);
    gc->setRowStretch(9, 1);
    Page->addTab(config, QStringLiteral("Configuração"));

    // ---- Respostas -------------------------------------------------------------------------
    pcMensagens = new QTabWidget(Page);
    auto memo = [&](QPlainTextEdit*& m, const char* nomeObj, const QString& aba) {
        m = new QPlainTextEdit(pcMensagens);
        m->setObjectName(QString::fromLatin1(nomeObj));
        m->setReadOnly(true);
        pcMensagens->addTab(m, aba);
    };
    memo(mmTipado, "mmTipado", QStringLiteral("Resultado da operação (Campos Formatados)"));
    memo(mmXMLFormatado, "mmXMLFormatado", QStringLiteral("XML Formatado"));
    memo(mmXML, "mmXML", QStringLiteral("XML"));
    memo(mmCSV, "mmCSV", QStringLiteral("CSV"));
    // Leaves just the formatted result tab visible. The hidden boxes still do work: mmXML holds
    // the document that is sent, printed and mailed, so it cannot be dropped as if it were mere
    // display.
    for (int i = 1; i < 4; ++i) pcMensagens->setTabVisible(i, false);
    Page->addTab(pcMensagens, QStringLiteral("Respostas"));

    // ---- certificate panel ---------------------------------------------------------------------
    PnCertificado = new QFrame(this);
    PnCertificado->setObjectName(QStringLiteral("PnCertificado"));
    PnCertificado->setFrameShape(QFrame::Box);
    PnCertificado->setAutoFillBackground(true);
    PnCertificado->setStyleSheet(QStringLiteral("#PnCertificado { background: qlineargradient(x1:0, y1:0, x2:1, "
                                                "y2:1, stop:0 #DFE7F7, stop:1 #FFFFFF); }"));
    auto* pc = new QGridLayout(PnCertificado);
    auto* lbCert = new QLabel(QStringLiteral("Certificado"), PnCertificado);
    lbCert->setStyleSheet(QStringLiteral("font-weight: bold;"));
    pc->addWidget(lbCert, 0, 0, 1, 2);
    pc->addWidget(new QLabel(QStringLiteral("Certificados instalados"), PnCertificado), 1, 0, 1, 2);
    auto* lista = new ComboLista(PnCertificado);
    // The list is read again at each opening, so a certificate that becomes available while the
    // form is up can be picked without reopening it. The member is looked up when the list opens,
    // which is why it may be assigned after this line.
    lista->antesAbrir = [this] {
        cbListaCertificados->clear();
        cbListaCertificados->addItems(CertificadosNfse());
    };
    cbListaCertificados = lista;
    cbListaCertificados->setObjectName(QStringLiteral("cbListaCertificados"));
    // Editable so that LerConfiguracao can show the stored certificate name although the list is
    // still empty, since the items are only read when the box opens.
    cbListaCertificados->setEditable(true);
    cbListaCertificados->setMinimumWidth(360);
    cbListaCertificados->setToolTip(QStringLiteral("Apenas para as cidades que usam o certificado para assinar o arquivo"));
    pc->addWidget(cbListaCertificados, 2, 0, 1, 2);
    btValidarCertificado = novoBotao(QStringLiteral("btValidarCertificado"), QStringLiteral("Siga"),
                                     QStringLiteral("Siga"), QStringLiteral("Peqsiga"),
                                     &TNFSEletronica::btValidarCertificadoClick);
    btnSaidaCert = novoBotao(QStringLiteral("btnSaidaCert"), QStringLiteral("Saída"), QStringLiteral("Saída"),
                             QStringLiteral("PeqSair"), &TNFSEletronica::btnSaidaCertClick);
    // novoBotao gives a button the form as parent. These two belong to the floating panel and have
    // to show, hide and move with it.
    btValidarCertificado->setParent(PnCertificado);
    btnSaidaCert->setParent(PnCertificado);
    pc->addWidget(btValidarCertificado, 3, 0);
    pc->addWidget(btnSaidaCert, 3, 1);
    PnCertificado->adjustSize();
    PnCertificado->hide();

    resize(980, 600);
}

// ---- loading -----------------------------------------------------------------------------------

bool TNFSEletronica::MostrarNotaFiscal(QWidget* chamador, const QString& ordem, const QString& tomador,
                                       const QString& numero, const QString& empresa) {
    // Loads one movement into the form and returns whether it can be invoiced. The movement number
    // is kept because GravaNotaNacionalNfse needs it later, when the authorised note is recorded.
    NomeTomador = tomador;
    NumeroMovimento = numero;
    edit(QStringLiteral("EdtEmpresa"))->setText(empresa);
    // The caller is out of the way while the invoice is up, and back once
    // it has left the screen by whatever road.
    if (chamador) EntregaJanelaAte(chamador, this);
    PageDados->setCurrentIndex(0);
    const ResultadoCargaNfse r = CarregaMovimentoNfse(ordem, tomador, numero, empresa);
    // The fields are filled before the result is tested. LerConfiguracao comes after this because
    // it looks up the settings by the company in EdtEmpresa.
    aplica(r.campos);
    // The settings page as the company row has it; LerConfiguracao reads it
    // again when the form is shown.
    LerConfiguracao();
    // Must follow LerConfiguracao, which writes the logo of the settings into the same box.
    edtLogoMarca->setText(r.logo);
    if (!r.ok) {
        // Closing also schedules the deletion of the form. The caller gets false and must not go
        // on to show it; the registered entry returns at that point.
        close();
        return false;
    }
    return true;
}

// Runs the opening steps the first time the form appears. Errors are caught here because this is
// called by Qt and not through a button, so the wrapper of novoBotao does not cover it.
void TNFSEletronica::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrado_) return;
    // Set before the work starts, because the steps below open message boxes and the form may be
    // shown again meanwhile, for instance after being minimised. A second show must not ask or
    // consult again.
    mostrado_ = true;
    try {
        LerConfiguracao();
        // The order matters: LerConfiguracao fills the issuer's city, DefinirCidade derives the
        // city key from it, and AplicarConfiguracaoComponente then puts that key in the label.
        DefinirCidade();
        // Without its files folder the form closes; a settings file that
        // could not be written was told, and the rest of the opening goes on.
        if (!GravarDadosComponente() && !PastaExiste(PastaArquivosNfse())) return;
        AplicarConfiguracaoComponente();
        Page->setCurrentIndex(1);
        // Without a certificate nothing can be signed or sent, so the question comes at the
        // opening. Answering no leaves the form usable; a preview does not need the certificate.
        if (cbListaCertificados->currentText().isEmpty() &&
            Pergunta(UsuarioLogado + QStringLiteral(", você deve selecionar o certificado") +
                     QStringLiteral(" para que seja possível gerar NFS-e.") + QStringLiteral(" Deseja configurar agora ?")))
            btnCertificadoClick();
        // A movement that already has a note number is consulted at once, so its XML is on screen
        // for printing and e-mail. This contacts the national service during the opening, and a
        // failure ends in the handlers below.
        if (!edit(QStringLiteral("EdtNumeroNF"))->text().isEmpty()) ConsultarProtocolo();
    } catch (const AbortoSilencioso&) {
    } catch (const std::exception& x) {
        Mensagem(QString::fromUtf8(x.what()), QStringLiteral("Atenção"), QStringLiteral("ERRO"));
    }
}

void TNFSEletronica::BtnSaidaClick() {
    if (Pergunta(UsuarioLogado + QStringLiteral(", deseja sair da nota fiscal ") +
                 QStringLiteral("eletrônica  de serviço?")))
        close();
}

// ---- settings --------------------------------------------------------------------------------------

void TNFSEletronica::LerConfiguracao() {
    // Brings the stored settings of the company to the screen. Empty option values and an empty
    // municipal code leave the controls as they are, while the city and the logo are overwritten
    // even when empty.
    const ConfiguracaoNfse c = LerConfiguracaoNfse(edit(QStringLiteral("EdtEmpresa"))->text());
    // A company with nothing stored gets the e-mail option switched on; a stored value other than
    // S switches it off.
    ckbEnviarEmailPDF->setChecked(c.email == u"S" || c.email.isEmpty());
    auto escolhe = [](QComboBox* cb, const QString& guardado) {
        if (guardado.isEmpty()) return;
        QStringList itens;
        for (int i = 0; i < cb->count(); ++i) itens << cb->itemText(i);
        // The stored text is matched against the box's current items by ItemGuardadoNfse, which
        // returns the position to select, so the saved value does not depend on a fixed index.
        cb->setCurrentIndex(ItemGuardadoNfse(itens, guardado));
    };
    escolhe(cbNaturezaTrib, c.natureza);
    escolhe(cbRegEspTrib, c.regime);
    escolhe(cbTipoTrib, c.tipo);
    escolhe(cbIssRetido, c.iss);
    escolhe(cbIncCultural, c.incentivo);
    if (!c.codigo.isEmpty()) EdtCodigoTributacaoMunicipio->setText(c.codigo);
    if (!c.certificado.isEmpty()) cbListaCertificados->setEditText(c.certificado);
    edit(QStringLiteral("edtEmitCidade"))->setText(c.cidade);
    edtLogoMarca->setText(c.logo);
    auto marca = [](QButtonGroup* g, const QString& valor, int padrao) {
        // A blank value takes the default and a number selects the button with that id. With the
        // environment, blank gives 1 (Homologação) and "0" gives Produção. An id with no button
        // leaves the selection unchanged.
        const int i = valor.trimmed().isEmpty() ? padrao : int(TextoParaInteiro(valor));
        if (QAbstractButton* b = g->button(i)) b->setChecked(true);
    };
    marca(rgTipoAmb, c.ambiente, 1);
    marca(rgTipoEnvio, c.tipoEnvio, 1);
    marca(rgImpressao, c.impressao, 0);
}

// The reverse of LerConfiguracao: collects the settings as they stand on the screen, saved or not.
// GerarTx2 uses this too, so a note is generated with the options currently shown and not with the
// last stored ones.
ConfiguracaoNfse TNFSEletronica::configuracaoTela() const {
    ConfiguracaoNfse c;
    c.natureza = TextoCombo(cbNaturezaTrib);
    c.regime = TextoCombo(cbRegEspTrib);
    c.tipo = TextoCombo(cbTipoTrib);
    c.incentivo = TextoCombo(cbIncCultural);
    c.iss = TextoCombo(cbIssRetido);
    c.codigo = EdtCodigoTributacaoMunicipio->text();
    c.email = ckbEnviarEmailPDF->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    c.certificado = cbListaCertificados->currentText();
    c.logo = edtLogoMarca->text();
    c.ambiente = QString::number(rgTipoAmb->checkedId());
    c.tipoEnvio = QString::number(rgTipoEnvio->checkedId());
    c.impressao = QString::number(rgImpressao->checkedId());
    return c;
}

bool TNFSEletronica::GravarConfiguracao() {
    return GravarConfiguracaoNfse(edit(QStringLiteral("EdtEmpresa"))->text(), configuracaoTela());
}

bool TNFSEletronica::GravarDadosComponente() {
    // Writes the component's settings file and tells two failures apart. If the files folder is
    // missing, the form is closed; if just the file could not be written, the user is told and the
    // form stays. Both return false, so showEvent checks the folder again to know which one
    // happened.
    if (GravarDadosComponenteNfse(edit(QStringLiteral("edtEmitCNPJ"))->text(),
                                  edit(QStringLiteral("edtEmitInscricaoMunicipal"))->text(), rgTipoAmb->checkedId(),
                                  rgImpressao->checkedId()))
        return true;
    // Without the Arquivos folder there is no layout to speak to the city.
    // Closed once back in the event loop: a dialog closed inside its own show
    // never leaves its modal loop.
    if (!PastaExiste(PastaArquivosNfse())) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return false;
    }
    Informa(UsuarioLogado + QStringLiteral(", não foi possível gravar o arquivo de configuração da NFS-e ") +
            JuntaCaminho(PastaPrograma(), QStringLiteral("nfseConfig.ini")) +
            QStringLiteral(": verifique a permissão de escrita na pasta do sistema."));
    return false;
}

void TNFSEletronica::DefinirCidade() {
    // The earlier choice goes in as the third argument and the result replaces it, so the city key
    // passes from one opening of the form to the next.
    CidadeEscolhida = DefinirCidadeNfse(edit(QStringLiteral("edtEmitCidade"))->text(),
                                        edit(QStringLiteral("edtEmitUF"))->text(), CidadeEscolhida);
}

// Brings the labels in line with the chosen city and environment and makes sure the error log
// folder exists. It is called after the settings are read or stored, since it reads both from the
// current state.
void TNFSEletronica::AplicarConfiguracaoComponente() {
    QDir().mkpath(JuntaCaminho(pastaPrograma(), QStringLiteral("Bin/LogErro/")));
    LbCidade->setText(CidadeEscolhida.isEmpty() ? QString() : QStringLiteral("Cidade: ") + CidadeEscolhida);
    LbApiNacional->setText(QStringLiteral("API nacional da NFS-e: ") + urlNacional());
}

void TNFSEletronica::GuardarArquivoResposta(const QString& aNome, const QString&, const QString& aFileName) {
    // The previous path is cleared first, so ArquivoResposta never keeps the file of an earlier
    // operation. Only a name containing "resposta" stores a new path; registraResposta passes an
    // empty name when it wrote nothing.
    ArquivoResposta.clear();
    if (aNome.contains(QStringLiteral("resposta"), Qt::CaseInsensitive)) ArquivoResposta = aFileName;
}

void TNFSEletronica::btnSalvarConfigClick() {
    // Not stored (shown by the executor): no "saved", the page keeps what was typed.
    if (!GravarConfiguracao()) return;
    GravarDadosComponente();
    AplicarConfiguracaoComponente();
    Mensagem(UsuarioLogado + QStringLiteral(", configurações salvas com sucesso !!!"), QStringLiteral("Sucesso !!!"),
             QStringLiteral("OK"));
}

// The size and position are computed at each opening because the form may have been resized since.
// Raising the panel keeps it above the pages, which share the same parent.
void TNFSEletronica::btnCertificadoClick() {
    PnCertificado->adjustSize();
    PnCertificado->move((width() - PnCertificado->width()) / 2, (height() - PnCertificado->height()) / 2);
    PnCertificado->raise();
    PnCertificado->show();
}

void TNFSEletronica::btValidarCertificadoClick() {
    if (cbListaCertificados->currentText().trimmed().isEmpty()) {
        Informa(UsuarioLogado + QStringLiteral(", você deve selecionar o certificado") +
                QStringLiteral(" para esta configuração."));
        return;
    }
    CertificadoA1 certificado;
    QString erro;
    // The steps stop at the first failure: the certificate is opened only after the settings and
    // the component file were written. The local certificate serves just as a test that it loads;
    // signing opens it again by name.
    const bool ok = GravarConfiguracao() && GravarDadosComponente() &&
                    CarregaCertificadoNfse(cbListaCertificados->currentText(), certificado, &erro);
    AplicarConfiguracaoComponente();
    if (!ok) {
        const QString pagina = QStringLiteral("https://cav.receita.fazenda.gov.br/");
        Informa(UsuarioLogado + QStringLiteral(", aconteceu um erro inesperado:") + QStringLiteral("\r\n") +
                QStringLiteral("1 - Certifique que o seu certificado está instalado, caso esteja") +
                QStringLiteral(" entre em contato com um técnico em INFORMÁTICA ou o fornecedor ") +
                QStringLiteral("do mesmo. ") + QStringLiteral("\r\n") +
                QStringLiteral("2 - Caso o certificado seja tipo A3, verifique se o driver esta ") +
                QStringLiteral("adequadamente instalado ou entre em contato com um técnico em ") +
                QStringLiteral("INFORMÁTICA ou o fornecedor do certificado.") + QStringLiteral("\r\n") +
                QStringLiteral("3 - Faça um teste no site da Receita Federal para verificar a ") +
                QStringLiteral("integridade de seu certificado: ") + QStringLiteral("\r\n") + u' ' + pagina);
        // Under the offscreen platform there is no desktop for a browser, so the page is not
        // opened there.
        if (qEnvironmentVariable("QT_QPA_PLATFORM") != u"offscreen") QDesktopServices::openUrl(QUrl(pagina));
    }
    PnCertificado->hide();
    Mensagem(UsuarioLogado + QStringLiteral(", configurações salvas com sucesso !!!"), QStringLiteral("Sucesso !!!"),
             QStringLiteral("OK"));
}

void TNFSEletronica::btnSaidaCertClick() {
    // With a certificate named, this button just hides the panel. With the box blank, leaving the
    // panel means leaving the form, and the question asks about that.
    if (!cbListaCertificados->currentText().trimmed().isEmpty()) {
        PnCertificado->hide();
        return;
    }
    if (Pergunta(UsuarioLogado + QStringLiteral(", deseja sair da nota fiscal ") +
                 QStringLiteral("eletrônica  de serviço?")))
        close();
}

void TNFSEletronica::ImLogoMarcaClick() {
    const QString atual = edtLogoMarca->text().trimmed();
    // The dialog opens in the folder of the current logo, or in the program's folder when none is
    // set.
    const QString pasta = atual.isEmpty() ? pastaPrograma() : QFileInfo(JuntaCaminho(atual)).absolutePath();
    QString escolhido;
    // When set, this callback replaces the file dialog, so the choice can be made without a
    // window. An empty answer counts as cancelling and keeps the current logo.
    if (escolheLogo) {
        escolhido = escolheLogo(pasta);
    } else {
        setWindowState(windowState() | Qt::WindowMinimized);
        escolhido = QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o Logo"), pasta,
                                                 QStringLiteral("Arquivos BMP (*.bmp);;Todos os Arquivos (*.*)"));
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    if (!escolhido.isEmpty()) edtLogoMarca->setText(escolhido);
}

// An empty text or a file that cannot be loaded leaves the pixmap null, which clears the picture
// instead of keeping the previous logo.
void TNFSEletronica::edtLogoMarcaChange() {
    QPixmap p;
    const QString t = edtLogoMarca->text().trimmed();
    if (!t.isEmpty()) p.load(JuntaCaminho(t));
    ImgLogoEmitente->setPixmap(p);
}

// ---- generation ---------------------------------------------------------------------------------------

bool TNFSEletronica::GerarTx2(const QString& modo) {
    // Generates the DPS of the movement and leaves it in mmXML. The mode "GERAR" also signs it and
    // checks it against the schema; another text, such as "PRÉVIA", stops at the unsigned
    // document. A refusal already explained to the user returns false, while technical failures
    // throw. The checks come first so that a refusal does not use up an RPS number.
    if (edtLogoMarca->text().isEmpty() &&
        Pergunta(UsuarioLogado + QStringLiteral(", não foi definido Logo do Emitente.") +
                 QStringLiteral(" Deseja configurar agora ?"))) {
        Page->setCurrentIndex(1);
        return false;
    }
    // Options the note cannot go without. The first one missing stops the generation, and the
    // settings page opens with the focus on that box, so the user fixes one at a time.
    const struct {
        QComboBox* combo;
        QString texto;
    } exigidos[] = {
        {cbTipoTrib, QStringLiteral(", necessário informar qual Tipo de ") + QStringLiteral("Tributação.")},
        {cbIssRetido, QStringLiteral(", necessário informar se o ISS do ") + QStringLiteral("RPS é retido.")},
        {cbIncCultural, QStringLiteral(", necessário informar se o Prestador") +
                            QStringLiteral(" é Incentivador Cultural.")},
    };
    for (const auto& e : exigidos) {
        if (!TextoCombo(e.combo).isEmpty()) continue;
        Informa(UsuarioLogado + e.texto);
        Page->setCurrentIndex(1);
        e.combo->setFocus();
        return false;
    }
    CamposNfse f = campos();
    // One note declares one ISS rate: known before the RPS is numbered.
    if (const QString recusa = RecusaAliquotasNfse(f); !recusa.isEmpty()) {
        Informa(UsuarioLogado + recusa);
        return false;
    }
    // The certificate that signs, read once: the national API refuses a DPS
    // signed by a certificate of another CNPJ root than the provider's, which
    // is known before the RPS is numbered.  One that does not open stops the
    // signature below, as it always did.
    CertificadoA1 certificado;
    QString erroCertificado;
    // Only this mode opens the certificate. A preview leaves both flags false, skips the ownership
    // check and never reaches the signature.
    const bool gerar = modo == u"GERAR";
    const bool certificadoAberto =
        gerar && CarregaCertificadoNfse(cbListaCertificados->currentText(), certificado, &erroCertificado);
    // This check applies only to a certificate that opened. One that failed to open passes through
    // here with its error kept in erroCertificado, and stops the run at the signature.
    if (certificadoAberto && !certificado.assinaPelo(f.value(QStringLiteral("edtEmitCNPJ")))) {
        Informa(UsuarioLogado + QStringLiteral(", o certificado escolhido (") + cbListaCertificados->currentText() +
                QStringLiteral(") é do CNPJ ") + certificado.cnpj() + QStringLiteral(", de outra empresa que a prestadora (CNPJ ") +
                SoNumeros(f.value(QStringLiteral("edtEmitCNPJ"))).trimmed() +
                QStringLiteral("): a API nacional da NFS-e só aceita a DPS assinada por um certificado da raiz do CNPJ do "
                               "prestador. Escolha o certificado da empresa em Configuração › Certificado (\"Certificados "
                               "instalados\") e clique em Siga. O RPS não foi numerado. Operação abortada!"));
        return false;
    }
    // The number is written to its field and the fields are read again below, so the TX2 carries
    // the new number. An empty result means no number was obtained, and the generation ends before
    // any file is written.
    edit(QStringLiteral("EdtNumeroRPS"))->setText(NumeroRpsNfse(f));
    if (edit(QStringLiteral("EdtNumeroRPS"))->text().isEmpty()) return false;
    f = campos();

    const QString arquivoXml = JuntaCaminho(pastaPrograma(), QStringLiteral("nfsetemp1.xml"));
    // Saves whatever the XML box holds at the moment of the call, so the temporary file matches
    // the stage reached: the unsigned DPS after a failed signature, the signed one after a refusal
    // by the schema or at the end.
    auto salvaXml = [&] {
        QFile x(arquivoXml);
        if (x.open(QIODevice::WriteOnly | QIODevice::Truncate)) x.write(mmXML->toPlainText().toUtf8());
    };
    DadosTx2Nfse dados;
    if (!DadosTx2DoMovimento(f, configuracaoTela(), dados)) {
        salvaXml();
        return false;
    }
    const QString arquivoTx2 = JuntaCaminho(PastaArquivosNfse(), QStringLiteral("TecnoNFSe.tx2"));
    {
        // The surrounding braces close the file before the converter opens the same path. Left
        // open, part of the text could still sit in the buffer and the converter would read an
        // incomplete file.
        QFile t(arquivoTx2);
        if (!t.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(QStringLiteral("Não foi possível gravar %1.").arg(arquivoTx2).toStdString());
        t.write(TextoTx2Nfse(LinhasTx2Nfse(dados)));
    }
    // The converter turns the TX2 into the national service declaration;
    // the send mode makes no difference there (the national API answers
    // every DPS at once).
    nfse::ParametrosDps parametros;
    // The declaration carries the environment too, and urlNacional derives the address from the
    // same producao test: 1 for production, 2 for Homologação. They must come from the same
    // choice, or a document would go to the other environment's address.
    parametros.tpAmb = producao() ? 1 : 2;
    parametros.verAplic = QStringLiteral("Zelvar ") + VersaoPrograma;
    const nfse::ResultadoDps r = nfse::ConverteArquivoTx2Dps(arquivoTx2, parametros);
    Page->setCurrentIndex(2);
    pcMensagens->setCurrentIndex(0);
    if (!r.ok) {
        salvaXml();
        throw std::runtime_error(r.erro.toStdString());
    }
    MostrarXml(QString::fromUtf8(r.xml));
    // The box now holds a DPS and not an authorised note, so printing has to treat it as an RPS.
    // Sending or consulting changes this to 1 once a note is back.
    rgImpressao->button(0)->setChecked(true);
    if (gerar) {
        if (!certificadoAberto) {
            salvaXml();
            throw std::runtime_error(erroCertificado.toStdString());
        }
        // The Id of the DPS goes to the signer to identify the element that the signature covers.
        const ResultadoAssinatura a = AssinaXml(r.xml, certificado, nfsenac::IdDps(r.dps));
        if (!a.ok) {
            salvaXml();
            throw std::runtime_error(a.erro.toStdString());
        }
        // From here the box holds the signed document, and EnviarModoSincrono sends exactly that
        // text. Code that changes mmXML between this point and the sending would break the
        // signature.
        MostrarXml(QString::fromUtf8(a.xml));
        Page->setCurrentIndex(2);
        // What the schema refuses the authority refuses too: it is not sent.
        const QString xsd = JuntaCaminho(pastaPrograma(), PastaSchemasNfse(), QStringLiteral("DPS_v1.00.xsd"));
        // A schema that is not installed counts as a refusal: the result is made invalid with a
        // message naming the missing file, so nothing goes out unchecked.
        const ResultadoValidacao v = QFile::exists(xsd) ? ValidaXml(a.xml, xsd)
                                                        : ResultadoValidacao{false, {QStringLiteral("esquema %1 não instalado").arg(xsd)}};
        if (!v.valido) {
            salvaXml();
            const QStringList erros = TraduzErrosSchema(v.erros);
            // The formatted box receives the full list of errors; the exception below carries the
            // first one, which keeps the message box short.
            formataFalha(QStringLiteral("DPS recusada pelo esquema DPS_v1.00.xsd:\n") + erros.join(u'\n'));
            throw std::runtime_error(
                (QStringLiteral("A DPS não confere com o esquema nacional da NFS-e: ") + erros.value(0)).toStdString());
        }
    }
    salvaXml();
    return true;
}

void TNFSEletronica::btnGerarPreviaClick() {
    // The question about the preview is asked only after a successful generation. The XML it shows
    // is unsigned, and impressao prints it as an RPS.
    if (GerarTx2(QStringLiteral("PRÉVIA")) &&
        Pergunta(UsuarioLogado + QStringLiteral(", deseja visualizar prévia do RPS? ")))
        VisualizarImpressao();
}

// Puts the XML in its two forms: the text as received in mmXML, which later steps read, and an
// unescaped, indented copy for reading. The blue colour also undoes the red that formataFalha
// leaves.
void TNFSEletronica::MostrarXml(const QString& xml) {
    mmXML->clear();
    mmXMLFormatado->clear();
    mmXMLFormatado->setStyleSheet(QStringLiteral("color: blue;"));
    mmXML->setPlainText(xml);
    mmXMLFormatado->setPlainText(nfse::FormataXmlNfse(nfse::DesescapaXmlNfse(xml)));
}

// Replaces only the formatted copy by the failure text, in red. mmXML keeps its document, so a
// failure report does not destroy what was generated or received.
void TNFSEletronica::formataFalha(const QString& texto) {
    mmXMLFormatado->setStyleSheet(QStringLiteral("color: red;"));
    mmXMLFormatado->setPlainText(texto);
}

// ---- send and consult ---------------------------------------------------------------------------------

bool TNFSEletronica::producao() const { return rgTipoAmb->checkedId() == 0; }

// The address is worked out on each call from the selected environment, so a change of the radio
// button takes effect on the next request without being saved.
QString TNFSEletronica::urlNacional() const { return UrlNfseNacional(producao() ? 1 : 2); }

// Builds a fresh client for each operation, with the certificate, environment and company of that
// moment. It throws when the certificate does not open, so the callers need no test for an
// unusable client.
nfsenac::ClienteNfseNacional TNFSEletronica::cliente() const {
    ConfiguracaoConexao conexao;
    CertificadoA1 certificado;
    QString erro;
    if (!CarregaCertificadoNfse(cbListaCertificados->currentText(), certificado, &erro))
        throw std::runtime_error(erro.toStdString());
    conexao.certificadoPem = certificado.certificadoPem();
    conexao.chavePem = certificado.chavePem();
    // The CA bundle of the fiscal settings checks the national API too.
    conexao.arquivoCa = fiscal::LerConfiguracao(TelaFiscal::Nfe, edit(QStringLiteral("EdtEmpresa"))->text()).arquivoCa;
    return nfsenac::ClienteNfseNacional(urlNacional(), conexao);
}

// Writes a reply to a new file in the Log folder and returns its path, or an empty text when the
// file cannot be opened. The failure is not an error for the caller: an operation already answered
// by the authority must not be undone by a log that could not be written.
QString TNFSEletronica::registraResposta(const QString& operacao, const QByteArray& conteudo) {
    const QString pasta = JuntaCaminho(pastaPrograma(), QStringLiteral("Log"));
    QDir().mkpath(pasta);
    // The counter runs for the whole program, so two replies in the same millisecond still get
    // different names. A first sending gives a timestamp followed by -0001-envio-resposta.json.
    static int sequencia = 0;
    const QString arquivo =
        JuntaCaminho(pasta, QStringLiteral("%1-%2-%3-resposta.json")
                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")))
                                .arg(++sequencia, 4, 10, QLatin1Char('0'))
                                .arg(operacao));
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        GuardarArquivoResposta(QString(), operacao, QString());
        return {};
    }
    f.write(conteudo);
    f.close();
    GuardarArquivoResposta(QStringLiteral("resposta"), operacao, arquivo);
    return arquivo;
}

void TNFSEletronica::btnCriarEnviarClick() {
    // A movement that has its note is not invoiced twice: the consult reads
    // (and, after a record write that failed, stores) the note it has.  The
    // database is asked too: another workstation may have issued it since
    // this form loaded.
    const NotaMovimentoNfse noBanco =
        NotaNfseDoMovimento(edit(QStringLiteral("EdtArquivo"))->text(), edit(QStringLiteral("EdtRecno"))->text());
    // A key found in the database is copied to the screen, so the test below refuses the sending
    // and the button Consultar works on that note.
    if (ChaveNacionalNfse(noBanco.chave)) {
        edit(QStringLiteral("EdtClienteProtocolo"))->setText(noBanco.chave);
        edit(QStringLiteral("EdtNumeroNF"))->setText(noBanco.numero);
    }
    const QString chave = edit(QStringLiteral("EdtClienteProtocolo"))->text().trimmed();
    if (ChaveNacionalNfse(chave)) {
        Informa(UsuarioLogado + QStringLiteral(", este movimento já tem NFS-e autorizada (chave %1): use \"Consultar\" "
                                               "para ver a nota ou gravá-la no movimento.")
                                    .arg(chave));
        return;
    }
    // The question is asked only for production. In Homologação the sending goes on directly.
    if (producao() && !Pergunta(UsuarioLogado + QStringLiteral(", O componente está configurado ") +
                                QStringLiteral("para enviar em ambiente de produção,") +
                                QStringLiteral(" deseja continuar?")))
        return;
    // A failure is held until the end, because the movement may have a protocol all the same and
    // then its consult should still run. EnviarModoSincrono shows its own standard errors, so what
    // arrives here comes mainly from GerarTx2.
    std::exception_ptr falha;
    try {
        // "Síncrono" and "Assíncrono" alike: the national API answers each
        // DPS at once.
        if (GerarTx2(QStringLiteral("GERAR"))) EnviarModoSincrono();
    } catch (const AbortoSilencioso&) {
        throw;
    } catch (...) {
        falha = std::current_exception();
    }
    // The protocol field decides here, not the result of the sending: it is filled by a note just
    // authorised and also by one that another workstation issued. In both cases the consult shows
    // the note before the e-mail is prepared.
    if (!edit(QStringLiteral("EdtClienteProtocolo"))->text().isEmpty()) {
        try {
            ConsultarProtocolo();
        } catch (const AbortoSilencioso&) {
        } catch (...) {
            // The first failure wins. An error of the consult is kept only when generating and
            // sending went well, since the earlier one is the cause.
            if (!falha) falha = std::current_exception();
        }
        ImEmailClick();
    }
    if (falha) std::rethrow_exception(falha);
}

void TNFSEletronica::EnviarModoSincrono() {
    try {
        // Sends the signed DPS left in mmXML and records the note that comes back. Failures are
        // shown or written to the formatted box and the method returns normally; the caller learns
        // of a success through EdtClienteProtocolo.
        ArquivoResposta.clear();
        // From the last look at the movement to its note's record, one
        // workstation at a time: a second one finds the note and sends nothing.
        std::optional<BloqueioNomeado> trava;
        // The lock name joins company and record number, so only sendings of the same movement
        // wait for each other. It is an optional so that it can be let go before a message box; on
        // the other paths it ends with the scope, errors included.
        trava.emplace(FormProceda->ZelvarRede,
                      NomeTravaNfse(edit(QStringLiteral("EdtEmpresa"))->text(), edit(QStringLiteral("EdtRecno"))->text()), 90);
        if (!trava->obtido()) {
            Informa(UsuarioLogado + QStringLiteral(", outra estação está enviando a NFS-e deste movimento, consulte-a "
                                                   "em seguida."));
            return;
        }
        // The check made by btnCriarEnviarClick came before the user's answers and the generation,
        // so another workstation may have sent meanwhile. Only this reading, done under the lock,
        // settles whether to send.
        const NotaMovimentoNfse noBanco =
            NotaNfseDoMovimento(edit(QStringLiteral("EdtArquivo"))->text(), edit(QStringLiteral("EdtRecno"))->text());
        if (ChaveNacionalNfse(noBanco.chave)) {
            edit(QStringLiteral("EdtClienteProtocolo"))->setText(noBanco.chave);
            edit(QStringLiteral("EdtNumeroNF"))->setText(noBanco.numero);
            // Nobody else waits on the lock while the user reads.
            trava.reset();
            Informa(UsuarioLogado + QStringLiteral(", este movimento já tem NFS-e autorizada (chave %1), emitida por outra "
                                                   "estação: nada foi enviado.")
                                        .arg(noBanco.chave));
            return;
        }
        const nfsenac::RetornoNfseNacional ret = cliente().envia(mmXML->toPlainText().toUtf8());
        // Both outcomes are logged. When the communication failed, the error text goes first and
        // whatever was received follows on the next line.
        registraResposta(QStringLiteral("envio"), ret.comunicou ? ret.resposta : (ret.erro.toUtf8() + '\n' + ret.resposta));
        const nfse::ResultadoNfse r = nfse::ResultadoNfseNacional(ret);
        mmCSV->setPlainText(nfse::CsvResultadoNfse(r));
        mmTipado->setPlainText(LinhasResultadoNotasNfse(r).join(u'\n'));
        // A reply without a note counts as a failure even when its status does not say so, because
        // there would be no key or number to record. It also keeps the call to first() below from
        // running on an empty list.
        if (r.status == 2 || r.notas.isEmpty()) {
            formataFalha(QStringLiteral("Envio de RPS no modo Síncrono sem sucesso. A resposta do servidor está "
                                        "gravada no arquivo de log localizado em: ") +
                         ArquivoResposta);
            return;
        }
        // One DPS was sent, so the first note is the one belonging to this movement.
        const nfse::NotaRespostaNfse& n = r.notas.first();
        MostrarXml(n.xml);
        rgImpressao->button(1)->setChecked(true);
        // The key stays on the screen whatever the record says: the consult
        // repairs a record that missed it, and a second send is refused.
        edit(QStringLiteral("EdtClienteProtocolo"))->setText(n.chaveAcesso);
        edit(QStringLiteral("EdtNumeroNF"))->setText(n.numeroNfse);
        if (!GravaNotaNacionalNfse(edit(QStringLiteral("EdtArquivo"))->text(), edit(QStringLiteral("EdtRecno"))->text(),
                                   edit(QStringLiteral("EdtEmpresa"))->text(), NumeroMovimento, n.chaveAcesso,
                                   n.numeroNfse))
            formataFalha(QStringLiteral("NFS-e %1 autorizada (chave %2), mas não foi gravada no movimento: use "
                                        "\"Consultar\" para gravá-la.")
                             .arg(n.numeroNfse, n.chaveAcesso));
    } catch (const AbortoSilencioso&) {
        throw;
    } catch (const std::exception& e) {
        // The error is shown and goes no further, so btnCriarEnviarClick carries on. If the key
        // reached the screen before the error, its consult still runs.
        Informa(UsuarioLogado + QStringLiteral(", erro ao tentar gerar NFS-e: ") + QString::fromUtf8(e.what()) +
                QStringLiteral(" (Servidor WebService)"));
    }
}

void TNFSEletronica::ConsultarProtocolo() {
    // Asks the national API for the note of the key on screen, shows it and records it in the
    // movement. It is also the repair path for a note that was authorised but not stored.
    const QString protocolo = edit(QStringLiteral("EdtClienteProtocolo"))->text().trimmed();
    if (!ChaveNacionalNfse(protocolo)) {
        // A protocol of the municipal layout of earlier versions: that note
        // is the municipality's, the national API does not know it.
        Informa(UsuarioLogado + QStringLiteral(", erro ao consultar NFS-e ") +
                QStringLiteral("para o protocolo de número: ") + protocolo +
                QStringLiteral(" (protocolo municipal: consulte a nota no portal do município)"));
        return;
    }
    const nfsenac::RetornoNfseNacional ret = cliente().consulta(protocolo);
    // Without communication there is no reply to log or show, so this throws before the screen is
    // touched and the XML already there survives.
    if (!ret.comunicou) throw std::runtime_error(ret.erro.toStdString());
    registraResposta(QStringLiteral("consulta"), ret.resposta);
    const nfse::ResultadoNfse r = nfse::ResultadoNfseNacional(ret);
    // A reply that brings no note is shown raw, so the reason given by the service remains
    // available.
    MostrarXml(r.notas.isEmpty() ? QString::fromUtf8(ret.resposta) : r.notas.first().xml);
    rgImpressao->button(1)->setChecked(true);
    mmCSV->clear();
    mmCSV->setPlainText(nfse::CsvResultadoNfse(r));
    // The number on screen is replaced only when the status is neither 1 nor 2; an unsuccessful
    // consult keeps the number the movement already had.
    if (r.status != 1 && r.status != 2)
        for (const nfse::NotaRespostaNfse& n : r.notas) edit(QStringLiteral("EdtNumeroNF"))->setText(n.numeroNfse);
    mmTipado->setPlainText(LinhasResultadoNotasNfse(r).join(u'\n'));
    const QString nf = edit(QStringLiteral("EdtNumeroNF"))->text();
    // Recording needs status 0 and a real note number. A number equal to the protocol is not
    // accepted, so the key cannot be stored in the place of the number.
    if (r.status == 0 && !nf.isEmpty() && nf != protocolo) {
        Page->setCurrentIndex(2);
        // If the record fails, the method ends without offering the print. Key and number stay on
        // screen, so consulting again repeats the attempt.
        if (!GravaNotaNacionalNfse(edit(QStringLiteral("EdtArquivo"))->text(), edit(QStringLiteral("EdtRecno"))->text(),
                                   edit(QStringLiteral("EdtEmpresa"))->text(), NumeroMovimento, protocolo, nf))
            return;
        if (Pergunta(UsuarioLogado + QStringLiteral(", deseja visualizar a nota fiscal ") +
                     QStringLiteral("eletrônica de serviço?")))
            VisualizarImpressao();
    } else {
        Informa(UsuarioLogado + QStringLiteral(", erro ao consultar NFS-e ") +
                QStringLiteral("para o protocolo de número: ") + protocolo);
    }
}

void TNFSEletronica::btnConsultarClick() {
    // Only a blank protocol is refused here. ConsultarProtocolo itself deals with a text that is
    // not a national key.
    if (edit(QStringLiteral("EdtClienteProtocolo"))->text().isEmpty()) {
        Informa(UsuarioLogado + QStringLiteral(" protocolo da nota no destinatário esta em branco ") +
                    QStringLiteral("impossivel fazer consulta !!!"),
                QStringLiteral("Informativo"));
        return;
    }
    ConsultarProtocolo();
}

void TNFSEletronica::btnCancelarClick() {
    // Cancels the authorised note: asks for the reason, builds and signs the event, checks it
    // against the schema and sends it. The steps that need no network come first, so a wrong
    // reason, certificate or document stops before anything reaches the authority.
    const QString chave = edit(QStringLiteral("EdtClienteProtocolo"))->text().trimmed();
    const QString nf = edit(QStringLiteral("EdtNumeroNF"))->text();
    if (!ChaveNacionalNfse(chave) || nf.isEmpty()) {
        Informa(UsuarioLogado + QStringLiteral(" não existe NFS-e autorizada para este movimento. ") +
                    QStringLiteral("impossivel cancelar !!!"),
                QStringLiteral("Informativo"));
        return;
    }
    // When set, this callback supplies the reason in place of the dialog. The text is trimmed
    // before it is measured, so blanks at the ends do not count towards the minimum of 15, and a
    // cancelled dialog ends as an empty reason.
    const QString motivo = (pedeMotivoCancelamento ? pedeMotivoCancelamento()
                                                   : QInputDialog::getText(this, QStringLiteral("Cancelamento de NFS-e"),
                                                                           QStringLiteral("Informe o motivo do cancelamento")))
                               .trimmed();
    if (motivo.isEmpty()) return;
    // The authority refuses a shorter reason.
    if (motivo.size() < 15) {
        Informa(UsuarioLogado + QStringLiteral(", o motivo do cancelamento deve ter pelo menos 15 caracteres."));
        return;
    }
    if (!Pergunta(UsuarioLogado + QStringLiteral(", confirma o cancelamento da NFS-e %1?").arg(nf))) return;
    nfsenac::PedidoCancelamento p;
    p.tpAmb = producao() ? 1 : 2;
    p.verAplic = QStringLiteral("Zelvar ") + VersaoPrograma;
    p.dhEvento = QDateTime::currentDateTime();
    const QString doc = SoNumeros(edit(QStringLiteral("edtEmitCNPJ"))->text()).trimmed();
    // The length of the digits picks the field: 11 digits make a CPF, anything else goes as a
    // CNPJ. Only one of the two is filled.
    if (doc.size() == 11) p.CPFAutor = doc;
    else p.CNPJAutor = doc;
    p.chNFSe = chave;
    p.cMotivo = 9;  // "outros": the reason is the user's text
    p.xMotivo = motivo;
    CertificadoA1 certificado;
    QString erro;
    if (!CarregaCertificadoNfse(cbListaCertificados->currentText(), certificado, &erro))
        throw std::runtime_error(erro.toStdString());
    const ResultadoAssinatura a = AssinaXml(nfsenac::GeraXmlPedidoCancelamento(p), certificado);
    if (!a.ok) throw std::runtime_error(a.erro.toStdString());
    const QString xsd = JuntaCaminho(pastaPrograma(), PastaSchemasNfse(), QStringLiteral("pedRegEvento_v1.00.xsd"));
    // As with the DPS, a schema that is not installed makes the request invalid, so the event is
    // not sent without having been checked.
    const ResultadoValidacao v = QFile::exists(xsd) ? ValidaXml(a.xml, xsd)
                                                    : ResultadoValidacao{false, {QStringLiteral("esquema %1 não instalado").arg(xsd)}};
    if (!v.valido)
        throw std::runtime_error(
            (QStringLiteral("O pedido de cancelamento não confere com o esquema nacional: ") + TraduzErroSchema(v.erros.value(0)))
                .toStdString());
    const nfsenac::RetornoNfseNacional ret = cliente().registraEvento(chave, a.xml);
    // Logged before the result is examined, so refusals and communication errors leave a trace as
    // well as acceptances.
    registraResposta(QStringLiteral("cancelamento"), ret.comunicou ? ret.resposta : ret.erro.toUtf8());
    Page->setCurrentIndex(2);
    pcMensagens->setCurrentIndex(0);
    if (!ret.aceito()) {
        QStringList l{QStringLiteral("Status: ERRO")};
        // Without communication the list of errors has just the connection error; otherwise it has
        // the ones returned by the service. Both go through the same message.
        const QStringList erros = ret.comunicou ? ret.linhasErros() : QStringList{ret.erro};
        for (const QString& e : erros) l << QStringLiteral("Motivo: ") + e;
        mmTipado->setPlainText(l.join(u'\n'));
        Informa(UsuarioLogado + QStringLiteral(", o cancelamento da NFS-e %1 não foi aceito: ").arg(nf) + erros.join(u' '));
        return;
    }
    MostrarXml(QString::fromUtf8(ret.xmlEvento));
    mmTipado->setPlainText(QStringList{QStringLiteral("Status: SUCESSO"), QStringLiteral("Motivo: NFS-e cancelada"),
                                       QStringLiteral("Número da NFS-e: ") + nf, QStringLiteral("Chave: ") + chave}
                               .join(u'\n'));
    // Reached only after the authority accepted the event. The user's reason is written with the
    // number and the key, so the log tells why the note was cancelled.
    RegistraLog(QStringLiteral("NFSE"), QStringLiteral("NFS-e %1 (chave %2) cancelada: %3").arg(nf, chave, motivo));
    Mensagem(UsuarioLogado + QStringLiteral(", NFS-e %1 cancelada.").arg(nf), QStringLiteral("Informativo"),
             QStringLiteral("OK"));
}

// ---- print, PDF and e-mail -------------------------------------------------------------------------------

std::unique_ptr<Relatorio> TNFSEletronica::impressao() const {
    // Builds the printed document from two sources: the values and the service description come
    // from the XML in mmXML, the parties and numbers from the form's fields. Preview, printing and
    // PDF all use it, so a layout change reaches the three of them. The hidden option decides
    // between NFS-e and RPS.
    const bool nota = rgImpressao->checkedId() == 1;
    // Turns the XML into a lookup from element name to text. A name that is absent gives an empty
    // text, so a preview without the authority's values still prints.
    const QHash<QString, QString> x = nfse::FolhasNfse(nfse::DesescapaXmlNfse(mmXML->toPlainText()).toUtf8());
    auto v = [&](const char* nome) { return x.value(QString::fromLatin1(nome)); };
    auto r = std::make_unique<Relatorio>(nota ? QStringLiteral("NFS-e") : QStringLiteral("RPS"));
    const QString logo = edtLogoMarca->text().trimmed();
    if (!logo.isEmpty()) {
        const QImage imagem(JuntaCaminho(logo));
        // A logo that is missing or cannot be read is left out; it does not stop the print.
        if (!imagem.isNull()) r->adicionaImagem(imagem, 40, Relatorio::Alinhamento::Esquerda);
    }
    r->adicionaTitulo(nota ? QStringLiteral("NOTA FISCAL DE SERVIÇOS ELETRÔNICA - NFS-e")
                           : QStringLiteral("RECIBO PROVISÓRIO DE SERVIÇOS - RPS"));
    const QString numero = nota ? edit(QStringLiteral("EdtNumeroNF"))->text() : edit(QStringLiteral("EdtNumeroRPS"))->text();
    r->adicionaLinha(QStringLiteral("Número: %1    Série: 1    Cidade: %2").arg(numero, CidadeEscolhida));
    const QString chave = edit(QStringLiteral("EdtClienteProtocolo"))->text();
    // The access key is printed only on an authorised note. An RPS, or a note with a protocol that
    // is not a national key, goes without the line.
    if (nota && ChaveNacionalNfse(chave)) r->adicionaLinha(QStringLiteral("Chave de Acesso: ") + chave);
    r->adicionaEspaco(3);
    r->adicionaLinha(QStringLiteral("PRESTADOR DE SERVIÇOS"), Relatorio::Alinhamento::Esquerda, true);
    r->adicionaLinha(edit(QStringLiteral("edtEmitRazao"))->text() + QStringLiteral("  CNPJ: ") +
                     edit(QStringLiteral("edtEmitCNPJ"))->text() + QStringLiteral("  Insc. Municipal: ") +
                     edit(QStringLiteral("edtEmitInscricaoMunicipal"))->text());
    r->adicionaLinha(edit(QStringLiteral("edtEmitLogradouro"))->text() + QStringLiteral(", ") +
                     edit(QStringLiteral("edtEmitNumero"))->text() + QStringLiteral(" - ") +
                     edit(QStringLiteral("edtEmitCidade"))->text() + u'/' + edit(QStringLiteral("edtEmitUF"))->text());
    r->adicionaEspaco(3);
    r->adicionaLinha(QStringLiteral("TOMADOR DE SERVIÇOS"), Relatorio::Alinhamento::Esquerda, true);
    r->adicionaLinha(edit(QStringLiteral("EdtClienteRazaoSocial"))->text() + QStringLiteral("  CPF/CNPJ: ") +
                     (edit(QStringLiteral("EdtClienteCnpj"))->text().isEmpty() ? edit(QStringLiteral("EdtClienteCpf"))->text()
                                                                               : edit(QStringLiteral("EdtClienteCnpj"))->text()));
    r->adicionaLinha(edit(QStringLiteral("EdtClienteEndereco"))->text() + QStringLiteral(", ") +
                     edit(QStringLiteral("EdtClienteNumero"))->text() + QStringLiteral(" - ") +
                     edit(QStringLiteral("EdtClienteCidade"))->text() + u'/' + edit(QStringLiteral("EdtClienteUf"))->text() +
                     QStringLiteral("  E-mail: ") + edit(QStringLiteral("EdtClienteEmail"))->text());
    r->adicionaEspaco(3);
    r->adicionaLinha(QStringLiteral("DISCRIMINAÇÃO DOS SERVIÇOS"), Relatorio::Alinhamento::Esquerda, true);
    // The description carries its line breaks as vertical bars: "Montagem|Frete" prints as two
    // lines.
    for (const QString& l : v("xDescServ").split(u'|')) r->adicionaLinha(l);
    r->adicionaEspaco(3);
    // The note has the values the authority computed; the DPS of a
    // preview only the service's value and the rate.
    auto valor = [&](const char* nome, const char* alternativo = nullptr) {
        // The second name is used only when the first is empty. In a preview with vServ 150.00 and
        // no vBC, the base column shows the same 150.00. Text that cannot be read as a number
        // falls back to a default Dinheiro, so the column is never left without a value.
        const QString t = v(nome).isEmpty() && alternativo ? v(alternativo) : v(nome);
        return Dinheiro::deTextoSql(t).value_or(Dinheiro()).texto(2);
    };
    r->adicionaTabela({{QStringLiteral("Valor dos serviços"), 40, Relatorio::Alinhamento::Direita},
                       {QStringLiteral("Deduções"), 30, Relatorio::Alinhamento::Direita},
                       {QStringLiteral("Base de cálculo"), 35, Relatorio::Alinhamento::Direita},
                       {QStringLiteral("Alíquota %"), 25, Relatorio::Alinhamento::Direita},
                       {QStringLiteral("Valor do ISS"), 30, Relatorio::Alinhamento::Direita}},
                      {{valor("vServ"), valor("vDescIncond"), valor("vBC", "vServ"), valor("pAliqAplic", "pAliq"),
                        valor("vISSQN")}});
    r->setRodape(QStringLiteral("Zelvar"));
    return r;
}

// Shows the document and reports its own errors, so a consult or a preview that got this far does
// not fail because of the print. AbortoSilencioso is passed on for the button wrapper to absorb.
void TNFSEletronica::VisualizarImpressao() {
    try {
        auto r = impressao();
        ImprimirQuickReport(this, *r, QStringLiteral("V"));
    } catch (const AbortoSilencioso&) {
        throw;
    } catch (const std::exception& e) {
        Informa(UsuarioLogado + QStringLiteral(", erro ao consultar NFS-e ") +
                QStringLiteral("com o Protocolo de número: ") + edit(QStringLiteral("EdtClienteProtocolo"))->text() +
                u' ' + QString::fromUtf8(e.what()) + u'.');
    }
}

void TNFSEletronica::btnImprimirClick() {
    // An empty XML box means nothing was generated or consulted yet, and the report would come out
    // without values.
    if (mmXML->toPlainText().isEmpty()) {
        Informa(UsuarioLogado + QStringLiteral(" não existe nota gerada para este movimento. ") +
                    QStringLiteral("impossivel gerar Impressão !!!"),
                QStringLiteral("Informativo"));
        return;
    }
    auto r = impressao();
    ImprimirQuickReport(this, *r, QStringLiteral("P"));
}

// Writes the current document to the given file and returns what the report says about the
// writing. It does not test for an empty XML box; the callers do that first.
bool TNFSEletronica::exportaPdf(const QString& arquivo) { return impressao()->gravaPdf(arquivo); }

void TNFSEletronica::btConvetPdfClick() {
    if (mmXML->toPlainText().isEmpty()) {
        Informa(UsuarioLogado + QStringLiteral(" não existe nota gerada para este movimento. ") +
                QStringLiteral("impossivel gerar PDF !!!"));
        return;
    }
    const QString proposto = CidadeEscolhida + QStringLiteral(".pdf");
    // When set, this callback replaces the file dialog and receives the proposed name. An empty
    // path means the user gave up, and nothing is written.
    const QString arquivo = escolheArquivoPdf
                                ? escolheArquivoPdf(proposto)
                                : QFileDialog::getSaveFileName(this, QString(), JuntaCaminho(pastaPrograma(), proposto),
                                                               QStringLiteral("Arquivos pdf (*.pdf)"));
    if (arquivo.isEmpty()) return;
    exportaPdf(arquivo);
    // The order is needed: ConfigurarEmailTeste fills the recipient and the next line the file,
    // and EnviarPdfPorEmail takes both from the members.
    if (ckbEnviarEmailPDF->isChecked()) {
        ConfigurarEmailTeste();
        pdfEscolhido_ = arquivo;
        EnviarPdfPorEmail();
    }
}

void TNFSEletronica::ConfigurarEmailTeste() {
    // The account is the company's (configgeral), through the SMTP layer;
    // only the recipient is asked.
    destinatarioTeste_ = pedeDestinatario
                             ? pedeDestinatario()
                             : QInputDialog::getText(this, QStringLiteral("Envio de Email"),
                                                     QStringLiteral("Informe o email destinatário"), QLineEdit::Normal,
                                                     QStringLiteral("destinatario@exemplo.com.br"));
}

void TNFSEletronica::EnviarPdfPorEmail() {
    // A cancelled recipient dialog leaves this empty, and the sending ends without a message,
    // since the user chose to stop.
    if (destinatarioTeste_.trimmed().isEmpty()) return;
    Consulta q(&FormProceda->ZelvarRede);
    AbreSql(q, FormProceda->ZelvarRede,
            QStringLiteral("select conta,senha,servidor,emailporta,emailprotocolossl from configgeral"));
    // Reads one column of the first row as text. A query that did not open, an empty table or a
    // missing column all give an empty text, so the single test below covers these cases and blank
    // settings alike.
    auto t = [&](const char16_t* n) {
        const ::Campo c = q.ativo() && !q.vazio() ? q.campoSeExiste(QString::fromUtf16(n)) : ::Campo();
        return c.valido() ? c.comoTextoSql() : QString();
    };
    const QString conta = t(u"conta"), senha = t(u"senha"), servidor = t(u"servidor"), porta = t(u"emailporta"),
                  seguranca = t(u"emailprotocolossl");
    // The five values are required together; one blank is enough to stop with the request to fill
    // in the settings, before any connection is tried.
    if (conta.isEmpty() || senha.isEmpty() || servidor.isEmpty() || porta.isEmpty() || seguranca.isEmpty()) {
        Informa(UsuarioLogado + QStringLiteral(", preencha os dados de E-mail") +
                QStringLiteral(" na configuração geral do sistema."));
        return;
    }
    EnvioEmailSmtp remetente;
    EnviarEmailSmtp(remetente, {pdfEscolhido_}, {}, 60, ModoSegurancaEmail(seguranca), senha, conta, QStringLiteral("Teste envio de email"),
                    QString(), destinatarioTeste_, QString(), conta, AssinaturaEmail, porta, servidor, QString(),
                    QString(), {}, {QStringLiteral("Esta mensagem é um teste")});
    if (remetente.falhou())
        Informa(UsuarioLogado + QStringLiteral(", envio do e-mail falhou! ") + remetente.status());
}

void TNFSEletronica::ImEmailClick() {
    // Prepares the note's e-mail: exports the PDF, turns it into page images, writes the HTML body
    // and a preview, and opens the composing form with them. The sending itself is left to that
    // form.
    if (edit(QStringLiteral("EdtClienteEmail"))->text().isEmpty()) {
        Informa(UsuarioLogado + QStringLiteral(", o e-mail do destinatário não está configurado. "));
        return;
    }
    // The text is read out of the box before MostrarXml clears it, so the content survives and the
    // formatted copy is rebuilt, also after a failure text had replaced it.
    MostrarXml(mmXML->toPlainText());
    if (mmXML->toPlainText().isEmpty() || edit(QStringLiteral("EdtNumeroNF"))->text().isEmpty() ||
        edit(QStringLiteral("EdtClienteProtocolo"))->text().isEmpty()) {
        Informa(UsuarioLogado + QStringLiteral(" não existe nota gerada para este movimento. ") +
                    QStringLiteral("impossivel enviar e-mail !!!"),
                QStringLiteral("Informativo"));
        return;
    }
    Consulta q(&FormProceda->ZelvarRede);
    AbreSql(q, FormProceda->ZelvarRede, QStringLiteral("select * from configgeral"));
    // Checks the account columns before the files are made. Here, unlike in EnviarPdfPorEmail, a
    // value made only of blanks also counts as missing.
    for (const char16_t* n : {u"conta", u"senha", u"servidor", u"emailporta", u"emailprotocolossl"}) {
        const ::Campo c = q.ativo() && !q.vazio() ? q.campoSeExiste(QString::fromUtf16(n)) : ::Campo();
        if (!c.valido() || c.comoTextoSql().trimmed().isEmpty()) {
            Informa(UsuarioLogado + QStringLiteral(", preencha os dados de E-mail") +
                    QStringLiteral(" na configuração geral do sistema."));
            return;
        }
    }
    const QString pasta = pastaPrograma();
    const QString pdf = JuntaCaminho(pasta, QStringLiteral("pdfrel.pdf"));
    // The PDF has a fixed name shared by successive notes. Deleting it first keeps an export that
    // fails from leaving the previous customer's document to be mailed.
    ApagaArquivo(pdf);
    // Makes sure one option is marked: with none selected it falls back to 0, the RPS; otherwise
    // the current choice stays.
    rgImpressao->button(rgImpressao->checkedId() < 0 ? 0 : rgImpressao->checkedId())->setChecked(true);
    exportaPdf(pdf);
    // A note with fewer pages than the last one would otherwise pick up the old remaining images,
    // because PaginasNfse looks in the same folder.
    ApagaPaginasNfse(pasta);
    PdfParaJpg(pdf, JuntaCaminho(pasta, QStringLiteral("pdfrel.jpg")), QStringLiteral("150x150"));
    const QStringList paginas = PaginasNfse(pasta);
    // MemoApoio is a shared buffer, and GravaMemoApoio writes whatever it holds. Each text has to
    // be saved before the next assignment, so the body is written to disk before the preview
    // replaces it here.
    FormProceda->MemoApoio = CorpoEmailNfse(paginas);
    const QString corpo = JuntaCaminho(pasta, QStringLiteral("webmail.htm"));
    ApagaArquivo(corpo);
    GravaMemoApoio(corpo);
    for (const char* n : {"webrelt.htm", "webrel.htm", "webxml.htm"}) ApagaArquivo(JuntaCaminho(pasta, QString::fromLatin1(n)));
    const QString previa = JuntaCaminho(pasta, QStringLiteral("webxml.htm"));
    FormProceda->MemoApoio = PreviaEmailNfse(paginas);
    GravaMemoApoio(previa);
    PedidoEntrada p;
    p.entrada = QStringLiteral("CriarEmailUnico");
    // The arguments are read by position: 0 is the body file, 1 the preview, 2 to 7 stay empty, 8
    // is the customer's address, 9 the subject and 10 the page images, one per line. Removing one
    // of the empty entries would shift the ones after it.
    p.argumentos = {corpo, previa, QString(), QString(), QString(), QString(), QString(), QString(),
                    edit(QStringLiteral("EdtClienteEmail"))->text(), QStringLiteral("Nota Fiscal Eletrônica de Serviço"),
                    paginas.join(u'\n')};
    p.modal = true;
    QWidget* composer = CriaFormulario(QStringLiteral("TFormEmailEnviar"));
    ChamaEntrada(composer, QStringLiteral("TFormEmailEnviar"), p);
}

// ---- registry ----------------------------------------------------------------------------------------

void RegistraTelasNfse() {
    // Makes the form known to the registry by its class name, so that other screens open it
    // through a request with text arguments instead of calling this class. It has to run before
    // the first such request.
    const QString classe = QStringLiteral("TNFSEletronica");
    RegistraFormulario(classe, [] { return new TNFSEletronica; });
    // The sales screen's arguments: caller, note, company, number, nature,
    // customer, module, line order.
    RegistraEntrada(classe, QStringLiteral("MostrarNotaFiscal"), [](QWidget* f, const PedidoEntrada& pedido) {
        auto* tela = qobject_cast<TNFSEletronica*>(f);
        // The entry receives a plain widget, and a widget of another class is ignored without an
        // answer.
        if (!tela) return;
        const QStringList& a = pedido.argumentos;
        QWidget* chamador = nullptr;
        // The caller comes as an object name and is looked up among the open top-level windows. An
        // empty name matches nothing, and the form itself is excluded so that it cannot be treated
        // as its own caller. Without a match, MostrarNotaFiscal simply has no window to move
        // aside.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!a.value(0).isEmpty() && w->objectName() == a.value(0) && w != tela) chamador = w;
        // The positions follow the list above: 7 is the line order, 5 the customer, 3 the number
        // and 2 the company. A missing argument arrives as an empty text rather than as an error.
        const bool ok = tela->MostrarNotaFiscal(chamador, a.value(7), a.value(5), a.value(3), a.value(2));
        // The answer is given before the form is shown, so it says whether the movement loaded and
        // not whether a note was issued. After a false answer the form is already closing and is
        // not used again.
        if (pedido.resposta) *pedido.resposta = ok;
        if (!ok) return;
        ExibeFormulario(tela, true, pedido.estado);
    });
}
