// The "Configuração" page of the invoice screens: certificate, web services
// (environment, emission mode, the addresses of the shipped table and the
// ones typed over them), DANFE, proxy and the company's fiscal data, each tab
// with its Save button.  The rules live in fiscal/ConfiguracaoTelaFiscal.

#include "fiscal/telas/NFCe.h"

#include "core/Globais.h"
#include "core/PastasFiscais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "fiscal/ConfiguracaoTelaFiscal.h"
#include "fiscal/RegistroNfce.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Caminhos.h"
#include "schema/CarregaConfiguracao.h"
#include "platform/ui/ImageGen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <iterator>

// Builds the settings page of the invoice screens, fills it from the settings file and the company
// register, and writes it back. montaConfiguracao creates the tabs once and keeps the pointers in
// this struct; mostraConfiguracao then fills them, and btnSalvarConfigClick gathers them over a
// fresh reading of the file before handing the whole to fiscal::SalvarConfiguracaoTela. The
// company used at those steps comes from empresaConfiguracao, so reading, showing and saving agree
// on one section. The note's own copy of the settings is refreshed apart by leConfiguracao, which
// has to run as well after a change. Some pointers stay null on one of the two screen models, and
// the code tests them to know which fields exist.
struct TNotaFiscalEletronicaConsumidor::PaginaConfiguracao {
    QTabWidget* paginas = nullptr;
    // Certificado
    QLineEdit *edtCaminho = nullptr, *edtSenha = nullptr, *edtTitular = nullptr, *edtCnpjCertificado = nullptr,
              *edtValidade = nullptr, *edtNumSerie = nullptr;
    // WebService
    QLineEdit *edtUF = nullptr, *edtArquivoCa = nullptr, *EdtMotivoContingencia = nullptr;
    // Masked for date and time with seconds; blank while there is no contingency.
    QLineEdit* EdtDataHoraContingencia = nullptr;
    QSpinBox* edtTempoLimite = nullptr;
    // the program's technical responsible the notes carry
    QLineEdit *edtRespTecCnpj = nullptr, *edtRespTecContato = nullptr, *edtRespTecEmail = nullptr,
              *edtRespTecFone = nullptr;
    // Row i of this table shows enderecos[i], and the two are filled together in mostraEnderecos.
    // What the person types lives only in column 2 until it is copied into the entry's proprio, so
    // the rows must not be sorted or filtered apart from the list.
    QTableWidget* TbEnderecos = nullptr;
    QList<fiscal::EnderecoConfigurado> enderecos;
    // NF-e: the result queries of a batch taken for later, and the transport
    // quantity left to the person
    QCheckBox *cbxAjustarAut = nullptr, *CkTranspQtdeNaoAuto = nullptr;
    // Created only for the NF-e, together with the two check boxes above. A null edtAguardar is
    // the test used elsewhere for skipping the whole group.
    QLineEdit *edtAguardar = nullptr, *edtTentativas = nullptr, *edtIntervalo = nullptr;
    // Danfe
    QLineEdit *EdtLarguraPagina = nullptr, *EdtMargemDireita = nullptr, *EdtMargemEsquerda = nullptr,
              *edtLogoMarca = nullptr, *EdtCasasDecimaisQTDE = nullptr, *EdtCasasDecimaisVLVenda = nullptr,
              *EdtCRTCodigo = nullptr;
    // The index itself is the stored setting, 0 for the first item and 1 for the second, so the
    // order of the items may not change.
    QComboBox* rgTipoDanfe = nullptr;
    // CkContingenciaAuto is created only for the NFC-e and is tested for null before use; the
    // other boxes here exist on both models.
    QCheckBox *CkGerarPrevia = nullptr, *CkDescResumida = nullptr, *CkInforDuplicata = nullptr, *CknumPedido = nullptr,
              *CkContingenciaAuto = nullptr, *ckVisualizar = nullptr;
    // Proxy
    QLineEdit *edtProxyHost = nullptr, *edtProxyPorta = nullptr, *edtProxyUser = nullptr, *edtProxySenha = nullptr;
    // Empresa
    fiscal::DadosEmpresaFiscal empresa;
    // Keyed by the object names of CamposEmpresaConfiguracao, so code can reach one field by name
    // or walk them all by the table's index.
    QHash<QString, QLineEdit*> camposEmpresa;
    QLabel* LbEmpresa = nullptr;
    // The tabs' Save buttons, beside the general panel's "Fechar": outside
    // every scroll area, so that a tab taller than the display leaves never
    // hides its Save.  The one of the tab in front shows.
    QWidget* barraSalvar = nullptr;
    // Kept in the order the tabs are added: button i belongs to tab i, which is how the visible
    // one is chosen.
    QList<QPushButton*> salvar;
};

// Defined here because the header only declares PaginaConfiguracao, and deleting it needs the full
// type. It frees the struct and not the widgets it points to, which belong to their Qt parents.
void TNotaFiscalEletronicaConsumidor::ApagaConfiguracao::operator()(PaginaConfiguracao* p) const { delete p; }

namespace {

// The object name is how the field can be found from outside this page. A read-only field also
// gets a grey background, so that the person sees it takes no typing while its text can still be
// selected and copied.
QLineEdit* EditConfiguracao(QWidget* pai, const QString& nome, bool leitura = false) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(leitura);
    if (leitura) e->setStyleSheet(QStringLiteral("QLineEdit { background-color: #C0C0C0; }"));
    return e;
}

QCheckBox* CheckConfiguracao(QWidget* pai, const QString& nome, const QString& texto) {
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    return c;
}

// A tab of the page: its fields in a scroll area (the page shares the screen
// with the list); its Save button goes to the panel's bottom row, where the
// tab in front shows it.
QFormLayout* NovaAbaConfiguracao(QTabWidget* paginas, const QString& titulo, const QString& nomeSalvar,
                                 const std::function<void()>& salvar, QWidget* barraSalvar, QList<QPushButton*>& botoes) {
    // The body goes inside the scroll area while the Save button is created under barraSalvar, so
    // the two have different parents. barraSalvar must already have its layout when the first tab
    // is made, because the button is added through it.
    auto* area = new QScrollArea(paginas);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // The page scrolls instead of pushing the screen past a laptop's height.
    area->setMinimumSize(240, 120);
    auto* corpo = new QWidget(area);
    auto* v = new QVBoxLayout(corpo);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    v->addLayout(form);
    v->addStretch();
    auto* b = new QPushButton(QStringLiteral("Salvar"), barraSalvar);
    b->setObjectName(nomeSalvar);
    b->setToolTip(QStringLiteral("Gravar as configurações"));
    b->setMinimumHeight(40);
    // The function is copied into the connection, so the caller's own may go out of scope. With
    // corpo as the context object the connection ends when the tab's body is destroyed, even
    // though the button belongs to the bar.
    QObject::connect(b, &QPushButton::clicked, corpo, [salvar] { salvar(); });
    barraSalvar->layout()->addWidget(b);
    botoes << b;
    area->setWidget(corpo);
    paginas->addTab(area, titulo);
    // Callers take form->parentWidget() as the parent for their fields. That gives corpo only
    // because the form was already nested in the body's layout above.
    return form;
}

// Puts a field and its small button side by side as a single form row. The layout takes both over
// as children of the new widget; the stretch of 1 gives the spare width to the field.
QWidget* CampoComBotaoConfiguracao(QWidget* pai, QWidget* campo, QToolButton* botao) {
    auto* w = new QWidget(pai);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(campo, 1);
    h->addWidget(botao);
    return w;
}

// Accepts a comma or a point as the decimal mark: "2,5" becomes "2.5" and gives 2.5. Empty text
// gives the default, and so does "1.234,5", which turns into "1.234.5" and is no number; thousands
// separators are therefore not understood.
double NumeroConfiguracao(const QString& texto, double padrao) {
    bool ok = false;
    const double v = QString(texto).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? v : padrao;
}

// The way back of NumeroConfiguracao, with the comma as decimal mark: 2.5 is shown as "2,5" and 3
// as "3". QString::number keeps six significant digits here, which suits small values such as
// margins.
QString TextoNumeroConfiguracao(double v) { return QString::number(v).replace(u'.', u','); }

// Object name and label of the company fields, in the order they appear on the tab. The order must
// match the member list in CampoEmpresaConfiguracao: index 10 is "EdtEmpresaUF" here and
// siglaEstado there. A row added or moved in one list alone would write one field's text into
// another's member. The labels carry accents and are read as UTF-8, the names as Latin-1.
const char* const CamposEmpresaConfiguracao[][2] = {
    {"EdtIdCsc", "ID CSC (token)"}, {"EdtCsc", "CSC"}, {"EdtEmpresaCnpj", "CNPJ"},
    {"EdtEmpresaIE", "Inscrição Estadual"}, {"EdtEmpresaRazao", "Razão Social"}, {"EdtEmpresaFantasia", "Fantasia"},
    {"EdtEmpresaEndereco", "Endereço"}, {"EdtEmpresaNumero", "Número"}, {"EdtEmpresaBairro", "Bairro"},
    {"EdtEmpresaCidade", "Cidade"}, {"EdtEmpresaUF", "UF"}, {"EdtEmpresaCep", "CEP"},
    {"EdtEmpresaTelefone", "Telefone"}, {"EdtEmpresaSerie", "Série da nota"}};

using CampoDadosEmpresa = QString fiscal::DadosEmpresaFiscal::*;

// Gives the member of DadosEmpresaFiscal behind row i of CamposEmpresaConfiguracao, so that one
// loop can both show and collect the fields. There is no range check: i must stay from 0 to 13,
// which the loops ensure by running to the size of the names table.
CampoDadosEmpresa CampoEmpresaConfiguracao(int i) {
    using D = fiscal::DadosEmpresaFiscal;
    static const CampoDadosEmpresa campos[] = {&D::idCsc,    &D::csc,    &D::cnpj,   &D::inscricaoEstadual, &D::razaoSocial,
                                          &D::fantasia, &D::endereco, &D::numero, &D::bairro,          &D::cidade,
                                          &D::siglaEstado, &D::cep,  &D::telefone, &D::serie};
    return campos[i];
}

}  // namespace

// Builds the page without values; mostraConfiguracao supplies them. cbAmbiente and cbFormaEmissao
// must already exist, since they are moved in here and not created. The screen's model is read
// once at the start and decides which widgets are made, so the null pointers stay valid as a test
// for the life of the page.
void TNotaFiscalEletronicaConsumidor::montaConfiguracao(QTabWidget* Page) {
    config_.reset(new PaginaConfiguracao);
    PaginaConfiguracao& p = *config_;
    const bool nfce = nota_.nfce();
    p.paginas = new QTabWidget(Page);
    p.paginas->setObjectName(QStringLiteral("PgConfiguracao"));
    // The five tabs share this action, so pressing Save on one of them writes the fields of all.
    // It goes through executa, like the other buttons of the page, so a command pressed during a
    // running web-service call waits instead of re-entering.
    const auto salvar = [this] { executa([this] { btnSalvarConfigClick(); }); };
    p.barraSalvar = new QWidget(this);
    p.barraSalvar->setObjectName(QStringLiteral("BarraSalvarConfig"));
    // The layout has to be in place before the first tab, because NovaAbaConfiguracao adds its
    // button to it.
    auto* barra = new QHBoxLayout(p.barraSalvar);
    barra->setContentsMargins(0, 0, 0, 0);
    const auto AbaConfiguracao = [&](QTabWidget* paginas, const QString& titulo, const QString& nome,
                                     const std::function<void()>& acao) {
        return NovaAbaConfiguracao(paginas, titulo, nome, acao, p.barraSalvar, p.salvar);
    };

    // ---- Certificado ----
    QFormLayout* f = AbaConfiguracao(p.paginas, QStringLiteral("Certificado"), QStringLiteral("btnSalvarConfig"), salvar);
    QWidget* corpo = f->parentWidget();
    p.edtCaminho = EditConfiguracao(corpo, QStringLiteral("edtCaminho"));
    auto* ImCertificado = new QToolButton(corpo);
    ImCertificado->setObjectName(QStringLiteral("ImCertificado"));
    ImCertificado->setText(QStringLiteral("..."));
    ImCertificado->setToolTip(QStringLiteral("Selecione o Certificado"));
    connect(ImCertificado, &QToolButton::clicked, this, [this] { executa([this] { ImCertificadoClick(); }); });
    f->addRow(QStringLiteral("Caminho do Certificado"), CampoComBotaoConfiguracao(corpo, p.edtCaminho, ImCertificado));
    p.edtSenha = EditConfiguracao(corpo, QStringLiteral("edtSenha"));
    p.edtSenha->setEchoMode(QLineEdit::Password);
    f->addRow(QStringLiteral("Senha"), p.edtSenha);
    auto* conferir = new QPushButton(QStringLiteral("Conferir certificado"), corpo);
    conferir->setObjectName(QStringLiteral("btnCertificado"));
    conferir->setToolTip(QStringLiteral("Abre o certificado com a senha e mostra titular, CNPJ e validade"));
    connect(conferir, &QPushButton::clicked, this, [this] { executa([this] { btnCertificadoClick(); }); });
    f->addRow(QString(), conferir);
    // Holder, CNPJ and expiry are read out of the certificate file by btnCertificadoClick and are
    // not settings; the save does not collect them. The serial number is shown from the settings
    // until a check replaces it, and the save does not take it from the field either.
    p.edtTitular = EditConfiguracao(corpo, QStringLiteral("edtTitular"), true);
    f->addRow(QStringLiteral("Titular"), p.edtTitular);
    p.edtCnpjCertificado = EditConfiguracao(corpo, QStringLiteral("edtCnpjCertificado"), true);
    f->addRow(QStringLiteral("CNPJ do certificado"), p.edtCnpjCertificado);
    p.edtValidade = EditConfiguracao(corpo, QStringLiteral("edtValidade"), true);
    f->addRow(QStringLiteral("Certificado válido até"), p.edtValidade);
    p.edtNumSerie = EditConfiguracao(corpo, QStringLiteral("edtNumSerie"), true);
    f->addRow(QStringLiteral("Número de Série"), p.edtNumSerie);

    // ---- WebService ----
    f = AbaConfiguracao(p.paginas, QStringLiteral("WebService"), QStringLiteral("btnSalvarConfig1"), salvar);
    corpo = f->parentWidget();
    // The authority is always the issuer's state: shown, never typed.
    p.edtUF = EditConfiguracao(corpo, QStringLiteral("cbUF"), true);
    p.edtUF->setMaxLength(2);
    f->addRow(nfce ? QStringLiteral("UF (do cadastro da empresa)") : QStringLiteral("UF (do emitente)"), p.edtUF);
    // The screen's own combo boxes are moved into this tab instead of being copied, so the rest of
    // the screen keeps reading them through the same members.
    cbAmbiente->setParent(corpo);
    f->addRow(QStringLiteral("Ambiente"), cbAmbiente);
    // Changing the environment reloads the address table, also when the code changes the index.
    // The table is created further down, so nothing between here and its creation may change this
    // box: mostraEnderecos would use a null TbEnderecos.
    connect(cbAmbiente, &QComboBox::currentIndexChanged, this, [this] { mostraEnderecos(); });
    cbFormaEmissao->setParent(corpo);
    f->addRow(QStringLiteral("Forma de emissão"), cbFormaEmissao);
    p.EdtMotivoContingencia = EditConfiguracao(corpo, QStringLiteral("EdtMotivoContingencia"));
    p.EdtMotivoContingencia->setPlaceholderText(QStringLiteral("Problemas técnicos com"));
    f->addRow(QStringLiteral("Motivo Contingência"), p.EdtMotivoContingencia);
    p.EdtDataHoraContingencia = EditConfiguracao(corpo, QStringLiteral("EdtDataHoraContingencia"));
    // The 9s require digits and the space after the semicolon is the blank character. With a mask,
    // text() returns the separators even when nothing was typed, so an empty test never tells a
    // blank field; the save looks for a digit instead.
    p.EdtDataHoraContingencia->setInputMask(QStringLiteral("99/99/9999 99:99:99; "));
    p.EdtDataHoraContingencia->setMaximumWidth(180);
    p.EdtDataHoraContingencia->setToolTip(QStringLiteral("dd/mm/aaaa hh:mm:ss; em branco fora de contingência"));
    f->addRow(QStringLiteral("Data e Hora ocorrência Contingência"), p.EdtDataHoraContingencia);
    p.edtArquivoCa = EditConfiguracao(corpo, QStringLiteral("edtArquivoCa"));
    p.edtArquivoCa->setPlaceholderText(QStringLiteral("vazio: as autoridades certificadoras do sistema"));
    f->addRow(QStringLiteral("Certificados da SEFAZ (arquivo CA)"), p.edtArquivoCa);
    p.edtTempoLimite = new QSpinBox(corpo);
    p.edtTempoLimite->setObjectName(QStringLiteral("edtTempoLimite"));
    // The spin box clamps what it is given: a stored 0 shows as 1, and the next save writes 1.
    p.edtTempoLimite->setRange(1, 600);
    p.edtTempoLimite->setSuffix(QStringLiteral(" s"));
    f->addRow(QStringLiteral("Tempo limite da resposta"), p.edtTempoLimite);
    p.edtRespTecCnpj = EditConfiguracao(corpo, QStringLiteral("edtRespTecCnpj"));
    p.edtRespTecCnpj->setToolTip(QStringLiteral("Empresa responsável pelo sistema emissor, enviada na nota (infRespTec)"));
    f->addRow(QStringLiteral("Responsável técnico: CNPJ"), p.edtRespTecCnpj);
    p.edtRespTecContato = EditConfiguracao(corpo, QStringLiteral("edtRespTecContato"));
    f->addRow(QStringLiteral("Responsável técnico: contato"), p.edtRespTecContato);
    p.edtRespTecEmail = EditConfiguracao(corpo, QStringLiteral("edtRespTecEmail"));
    f->addRow(QStringLiteral("Responsável técnico: e-mail"), p.edtRespTecEmail);
    p.edtRespTecFone = EditConfiguracao(corpo, QStringLiteral("edtRespTecFone"));
    f->addRow(QStringLiteral("Responsável técnico: telefone"), p.edtRespTecFone);
    // Starts without rows; mostraEnderecos sets as many as there are services for the state and
    // environment. Only the third column can be edited.
    p.TbEnderecos = new QTableWidget(0, 3, corpo);
    p.TbEnderecos->setObjectName(QStringLiteral("TbEnderecos"));
    p.TbEnderecos->setHorizontalHeaderLabels(
        {QStringLiteral("Serviço"), QStringLiteral("Endereço padrão"), QStringLiteral("Endereço próprio (substitui o padrão)")});
    p.TbEnderecos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    p.TbEnderecos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    p.TbEnderecos->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    p.TbEnderecos->verticalHeader()->hide();
    p.TbEnderecos->setMinimumHeight(200);
    f->addRow(QStringLiteral("Endereços"), p.TbEnderecos);
    auto* schemas = new QPushButton(QStringLiteral("Download schemas"), corpo);
    schemas->setObjectName(QStringLiteral("BtDownload"));
    schemas->setToolTip(QStringLiteral("Confere a pasta dos schemas XML"));
    connect(schemas, &QPushButton::clicked, this, [this] { executa([this] { BtDownloadClick(); }); });
    f->addRow(QString(), schemas);
    // The sending options exist only for the NF-e. On the NFC-e these pointers stay null, and both
    // showing and saving skip them.
    if (!nfce) {
        auto* envio = new QGroupBox(QStringLiteral("Envio da NF-e"), corpo);
        envio->setObjectName(QStringLiteral("GbEnvioNfe"));
        auto* fe = new QFormLayout(envio);
        p.cbxAjustarAut = CheckConfiguracao(envio, QStringLiteral("cbxAjustarAut"),
                                            QStringLiteral("Ajustar a primeira espera pelo tempo médio da SEFAZ"));
        fe->addRow(QString(), p.cbxAjustarAut);
        // Makes a field of at most nine digits, so the largest, 999999999, still fits a 32-bit
        // int. The pattern accepts an empty field, which mostraConfiguracao replaces with the
        // value in force when it shows the page.
        const auto inteiro = [envio](const QString& nome, const QString& dica) {
            QLineEdit* e = EditConfiguracao(envio, nome);
            // Whole numbers only: the reading stops on anything else.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
            e->setToolTip(dica);
            return e;
        };
        // The same text serves as the hint of both waiting times and as the line under them. By
        // this rule 15 means fifteen seconds and 1500 means one and a half; the attempts field is
        // a plain count and has its own hint.
        const QString tempo = QStringLiteral("Abaixo de 1000 em segundos, a partir de 1000 em milissegundos");
        p.edtAguardar = inteiro(QStringLiteral("edtAguardar"), tempo);
        fe->addRow(QStringLiteral("Aguardar antes da 1ª consulta do retorno"), p.edtAguardar);
        p.edtTentativas = inteiro(QStringLiteral("edtTentativas"), QStringLiteral("Quantas vezes o retorno é consultado"));
        fe->addRow(QStringLiteral("Tentativas de consulta do retorno"), p.edtTentativas);
        p.edtIntervalo = inteiro(QStringLiteral("edtIntervalo"), tempo);
        fe->addRow(QStringLiteral("Intervalo entre as tentativas"), p.edtIntervalo);
        fe->addRow(QString(), new QLabel(tempo + u'.', envio));
        p.CkTranspQtdeNaoAuto = CheckConfiguracao(envio, QStringLiteral("CkTranspQtdeNaoAuto"),
                                                  QStringLiteral("Não preencher qtde em transporte"));
        fe->addRow(QString(), p.CkTranspQtdeNaoAuto);
        f->addRow(envio);
    }

    // ---- Danfe ----
    f = AbaConfiguracao(p.paginas, QStringLiteral("Danfe"), QStringLiteral("btnSalvarConfig2"), salvar);
    corpo = f->parentWidget();
    // Page width and margins belong to the NFC-e alone. EdtLarguraPagina being null stands for all
    // three in the later tests, so they must be created together.
    if (nfce) {
        p.EdtLarguraPagina = EditConfiguracao(corpo, QStringLiteral("EdtLarguraPagina"));
        f->addRow(QStringLiteral("Largura Página"), p.EdtLarguraPagina);
        p.EdtMargemDireita = EditConfiguracao(corpo, QStringLiteral("EdtMargemDireita"));
        f->addRow(QStringLiteral("Margem direita"), p.EdtMargemDireita);
        p.EdtMargemEsquerda = EditConfiguracao(corpo, QStringLiteral("EdtMargemEsquerda"));
        f->addRow(QStringLiteral("Margem esquerda"), p.EdtMargemEsquerda);
    }
    p.rgTipoDanfe = new QComboBox(corpo);
    p.rgTipoDanfe->setObjectName(QStringLiteral("rgTipoDanfe"));
    p.rgTipoDanfe->addItems({QStringLiteral("Retrato"), QStringLiteral("Paisagem")});
    f->addRow(QStringLiteral("DANFE"), p.rgTipoDanfe);
    p.edtLogoMarca = EditConfiguracao(corpo, QStringLiteral("edtLogoMarca"));
    auto* ImLogoMarca = new QToolButton(corpo);
    ImLogoMarca->setObjectName(QStringLiteral("ImLogoMarca"));
    ImLogoMarca->setText(QStringLiteral("..."));
    ImLogoMarca->setToolTip(QStringLiteral("Selecione o Logo"));
    connect(ImLogoMarca, &QToolButton::clicked, this, [this] { executa([this] { ImLogoMarcaClick(); }); });
    f->addRow(QStringLiteral("Logo Marca tipo Bitmap"), CampoComBotaoConfiguracao(corpo, p.edtLogoMarca, ImLogoMarca));
    p.EdtCasasDecimaisQTDE = EditConfiguracao(corpo, QStringLiteral("EdtCasasDecimaisQTDE"));
    f->addRow(QStringLiteral("Casas decimais: Campo QTDE"), p.EdtCasasDecimaisQTDE);
    p.EdtCasasDecimaisVLVenda = EditConfiguracao(corpo, QStringLiteral("EdtCasasDecimaisVLVenda"));
    f->addRow(QStringLiteral("Casas decimais: Campo Valor Unitário"), p.EdtCasasDecimaisVLVenda);
    p.EdtCRTCodigo = EditConfiguracao(corpo, QStringLiteral("EdtCRTCodigo"));
    p.EdtCRTCodigo->setToolTip(QStringLiteral("1 Simples nacional, 2 excesso de sublimite da receita bruta, 3 regime normal"));
    f->addRow(QStringLiteral("Cod.CRT "), p.EdtCRTCodigo);
    p.CkGerarPrevia = CheckConfiguracao(corpo, QStringLiteral("CkGerarPrevia"), QStringLiteral("Gerar prévia da NFe"));
    p.CkDescResumida = CheckConfiguracao(corpo, QStringLiteral("CkDescResumida"),
                                         QStringLiteral("Usar descrição detalhada na nota em Inf. Adcional"));
    p.CkInforDuplicata = CheckConfiguracao(corpo, QStringLiteral("CkInforDuplicata"),
                                           QStringLiteral("Exibir detalhamento das duplicatas na nfe"));
    p.CknumPedido = CheckConfiguracao(corpo, QStringLiteral("CknumPedido"), QStringLiteral("Enviar campo objeto na tag xPed"));
    p.ckVisualizar = CheckConfiguracao(corpo, QStringLiteral("ckVisualizar"), QStringLiteral("Visualizar Mensagem"));
    // Only the boxes made for both models are in this list; CkContingenciaAuto follows apart,
    // since it is null on the NF-e and a null widget must not be added as a row.
    for (QCheckBox* c : {p.CkGerarPrevia, p.CkDescResumida, p.CkInforDuplicata, p.CknumPedido, p.ckVisualizar})
        f->addRow(QString(), c);
    if (nfce) {
        p.CkContingenciaAuto = CheckConfiguracao(corpo, QStringLiteral("CkContingenciaAuto"), QStringLiteral("Contingência automática"));
        f->addRow(QString(), p.CkContingenciaAuto);
    }

    // ---- Proxy ----
    f = AbaConfiguracao(p.paginas, QStringLiteral("Proxy"), QStringLiteral("btnSalvarConfig3"), salvar);
    corpo = f->parentWidget();
    p.edtProxyHost = EditConfiguracao(corpo, QStringLiteral("edtProxyHost"));
    p.edtProxyPorta = EditConfiguracao(corpo, QStringLiteral("edtProxyPorta"));
    p.edtProxyUser = EditConfiguracao(corpo, QStringLiteral("edtProxyUser"));
    p.edtProxySenha = EditConfiguracao(corpo, QStringLiteral("edtProxySenha"));
    p.edtProxySenha->setEchoMode(QLineEdit::Password);
    f->addRow(QStringLiteral("Host"), p.edtProxyHost);
    f->addRow(QStringLiteral("Porta"), p.edtProxyPorta);
    f->addRow(QStringLiteral("Usuário"), p.edtProxyUser);
    f->addRow(QStringLiteral("Senha"), p.edtProxySenha);

    // ---- Empresa: the register's fields the NFC-e needs ----
    f = AbaConfiguracao(p.paginas, QStringLiteral("Empresa"), QStringLiteral("BtnSalvarConfig4"), salvar);
    corpo = f->parentWidget();
    p.LbEmpresa = new QLabel(corpo);
    p.LbEmpresa->setObjectName(QStringLiteral("LbEmpresaConfiguracao"));
    p.LbEmpresa->setWordWrap(true);
    f->addRow(p.LbEmpresa);
    for (const auto& [nome, rotulo] : CamposEmpresaConfiguracao) {
        QLineEdit* e = EditConfiguracao(corpo, QString::fromLatin1(nome));
        // The CSC is readable while it is being typed and masked afterwards, unlike the password
        // fields, which are masked all the time.
        if (QString::fromLatin1(nome) == u"EdtCsc") e->setEchoMode(QLineEdit::PasswordEchoOnEdit);
        p.camposEmpresa.insert(QString::fromLatin1(nome), e);
        f->addRow(QString::fromUtf8(rotulo), e);
    }
    // The state typed in the company data is carried to the read-only field of the web services,
    // so " sp " arrives there as "SP", and the addresses follow it. editingFinished comes from the
    // person's editing and not from setText, so filling the page does not run this. The lambda
    // goes through config_ because the local reference p ends with this function.
    connect(p.camposEmpresa.value(QStringLiteral("EdtEmpresaUF")), &QLineEdit::editingFinished, this, [this] {
        config_->edtUF->setText(config_->camposEmpresa.value(QStringLiteral("EdtEmpresaUF"))->text().trimmed().toUpper());
        mostraEnderecos();
    });
    auto* cadastro = new QPushButton(QStringLiteral("Cadastro de Empresas"), corpo);
    cadastro->setObjectName(QStringLiteral("BtnCadastroEmpresa"));
    connect(cadastro, &QPushButton::clicked, this, [this] { executa([this] { CadastroEmpresaClick(); }); });
    f->addRow(QString(), cadastro);

    Page->addTab(p.paginas, QStringLiteral("Configuração"));
    // Shows the Save button of the tab in front and hides the others: with the third tab in front
    // only button 2 shows. When another page of the general panel is in front, none of them shows.
    // The name Page here is the function's parameter, captured as a pointer by value.
    const auto mostraSalvar = [this, Page] {
        PaginaConfiguracao& c = *config_;
        const bool naFrente = Page->currentWidget() == c.paginas;
        for (int i = 0; i < c.salvar.size(); ++i) c.salvar[i]->setVisible(naFrente && c.paginas->currentIndex() == i);
    };
    connect(p.paginas, &QTabWidget::currentChanged, this, mostraSalvar);
    // Both levels of tabs have to be watched. Without the outer one the Save button would stay in
    // the panel's bottom row after the person leaves the settings for another page.
    connect(Page, &QTabWidget::currentChanged, this, mostraSalvar);
    // Called once by hand, because the signals come only with the next change and new buttons
    // would otherwise all show.
    mostraSalvar();
}

// Null until montaConfiguracao has run, so the panel's bottom row must take the bar after that.
QWidget* TNotaFiscalEletronicaConsumidor::barraSalvarConfiguracao() const { return config_ ? config_->barraSalvar : nullptr; }

// Trimming serves only to decide whether a source is blank; the value goes back as it is stored.
// With a movement of company "02" loaded and the page opened for "01", the answer is "02". Without
// a movement, an opened company or the main form it is empty.
QString TNotaFiscalEletronicaConsumidor::empresaConfiguracao() const {
    // The loaded movement's company first: its section is the one the issue reads.
    if (!nota_.r.EdtEmpresa.trimmed().isEmpty()) return nota_.r.EdtEmpresa;
    if (!empresaConfig_.trimmed().isEmpty()) return empresaConfig_;
    return FormProceda ? FormProceda->EmpresaPadrao : QString();
}

// Replaces the note's settings as a whole. formaEmissao and ambiente are kept by the note beside
// its config, so they have to be copied again on each reading or the issue would go on with the
// previous mode and environment. The logo check comes after the reading because it works on
// nota_.config. The page's fields are not touched here.
void TNotaFiscalEletronicaConsumidor::leConfiguracao() {
    const QString empresa = empresaConfiguracao();
    QString erro;
    nota_.config = fiscal::LerConfiguracao(nota_.tela(), empresa, &erro);
    empresaLida_ = empresa;
    ConfereLogoNfe(empresa);
    nota_.formaEmissao = nota_.config.formaEmissao;
    nota_.ambiente = nota_.config.ambiente;
}

// Does nothing before the first reading or while the company stays the same. On a change the
// note's settings and the fields are both renewed; what was typed in the ordinary fields and not
// saved is replaced by the new company's values.
void TNotaFiscalEletronicaConsumidor::confereEmpresaConfiguracao() {
    if (!configuracaoLida_ || empresaConfiguracao() == empresaLida_) return;
    leConfiguracao();
    mostraConfiguracao();
}

// Fills the tabs from a new reading of the file and not from nota_.config. It changes only what is
// displayed, apart from keeping the company record in p.empresa for the save; the note itself is
// brought up to date by leConfiguracao.
void TNotaFiscalEletronicaConsumidor::mostraConfiguracao() {
    PaginaConfiguracao& p = *config_;
    const QString empresa = empresaConfiguracao();
    const fiscal::ConfiguracaoFiscal c = fiscal::LerConfiguracao(nota_.tela(), empresa);
    p.edtCaminho->setText(c.caminhoCertificado);
    p.edtSenha->setText(c.senhaCertificado);
    p.edtNumSerie->setText(c.numeroSerie);
    // These three describe the last certificate opened, which may not be the one now named in the
    // path, so they stay blank until the next check.
    p.edtTitular->clear();
    p.edtCnpjCertificado->clear();
    p.edtValidade->clear();
    // Set before the environment box: changing that index runs mostraEnderecos at once, and it
    // reads the state from this field.
    p.edtUF->setText(c.uf);
    // A value outside the list is brought to its nearest end, so 7 selects index 1 and -1 selects
    // index 0; the box is never left without a choice. The next line does the same with the number
    // of emission modes.
    cbAmbiente->setCurrentIndex(qBound(0, c.ambiente, 1));
    cbFormaEmissao->setCurrentIndex(qBound(0, c.formaEmissao, int(fiscal::FormasEmissao().size()) - 1));
    p.EdtMotivoContingencia->setText(c.contingenciaMotivo);
    // The file's zero date is "no contingency began": the field stays blank.
    p.EdtDataHoraContingencia->setText(!c.contingenciaDataHora.isValid() || c.contingenciaDataHora == fiscal::DataHoraZero()
                                           ? QString()
                                           : c.contingenciaDataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    p.edtArquivoCa->setText(c.arquivoCa);
    p.edtTempoLimite->setValue(c.tempoLimite);
    p.edtRespTecCnpj->setText(c.respTecCnpj);
    p.edtRespTecContato->setText(c.respTecContato);
    p.edtRespTecEmail->setText(c.respTecEmail);
    p.edtRespTecFone->setText(c.respTecFone);
    if (p.edtAguardar) {
        p.cbxAjustarAut->setChecked(c.ajustarAut);
        // An empty field shows the value in force.
        const auto mostra = [](QLineEdit* e, const QString& texto, int emVigor) {
            // With an empty setting and 15000 in force, the field shows "15000". The save stores
            // the field's text, so a value that was only a default becomes an explicit one.
            e->setText(texto.trimmed().isEmpty() ? QString::number(emVigor) : texto.trimmed());
        };
        mostra(p.edtAguardar, c.aguardar, c.aguardarMs);
        mostra(p.edtTentativas, c.tentativas, c.numeroTentativas);
        mostra(p.edtIntervalo, c.intervalo, c.intervaloMs);
        p.CkTranspQtdeNaoAuto->setChecked(c.naoPreencherQtdeTransportadora);
    }
    if (p.EdtLarguraPagina) {
        p.EdtLarguraPagina->setText(QString::number(c.larguraPagina));
        p.EdtMargemDireita->setText(TextoNumeroConfiguracao(c.margemDireita));
        p.EdtMargemEsquerda->setText(TextoNumeroConfiguracao(c.margemEsquerda));
    }
    p.rgTipoDanfe->setCurrentIndex(qBound(0, c.danfe, 1));
    p.edtLogoMarca->setText(c.logoMarca);
    p.EdtCasasDecimaisQTDE->setText(QString::number(c.casasQtdeDanfe));
    p.EdtCasasDecimaisVLVenda->setText(QString::number(c.casasVendaDanfe));
    p.EdtCRTCodigo->setText(c.crt);
    p.CkGerarPrevia->setChecked(c.gerarPrevia);
    // The preview button is elsewhere on the screen and may not exist, hence the test for null. It
    // shows only while the preview is switched on.
    if (TImageGen* previa = botao(QStringLiteral("btnVisualizarNfe"))) previa->setVisible(c.gerarPrevia);
    p.CkDescResumida->setChecked(c.descricaoResumida);
    p.CkInforDuplicata->setChecked(c.informarDuplicata);
    p.CknumPedido->setChecked(c.enviaNumPedido);
    p.ckVisualizar->setChecked(c.visualizar);
    if (p.CkContingenciaAuto) p.CkContingenciaAuto->setChecked(c.contingenciaAuto);
    p.edtProxyHost->setText(c.proxyHost);
    p.edtProxyPorta->setText(c.proxyPorta);
    p.edtProxyUser->setText(c.proxyUsuario);
    p.edtProxySenha->setText(c.proxySenha);
    // Kept in the struct because the save starts from this record: its existe flag and whatever
    // the tab does not show travel with it.
    p.empresa = fiscal::LerDadosEmpresaFiscal(empresa);
    // The index joins each named field to its member of the record. For a company not in the
    // register the fields are disabled, since there is no record to complete; the label below
    // tells the person so.
    for (int i = 0; i < int(std::size(CamposEmpresaConfiguracao)); ++i) {
        QLineEdit* e = p.camposEmpresa.value(QString::fromLatin1(CamposEmpresaConfiguracao[i][0]));
        e->setText(p.empresa.*CampoEmpresaConfiguracao(i));
        e->setEnabled(p.empresa.existe);
    }
    p.LbEmpresa->setText(p.empresa.existe
                             ? QStringLiteral("Dados fiscais da empresa [%1] no cadastro de empresas.").arg(empresa)
                             : QStringLiteral("A empresa [%1] não está no cadastro de empresas: cadastre-a pelo botão "
                                              "abaixo.").arg(empresa));
    // Needed even though the environment box already calls it: the box signals only when its index
    // really changes, so a new state with the same environment would otherwise leave the old
    // addresses in the table.
    mostraEnderecos();
}

// Redraws the address table for the state and environment now on the page. Typed addresses are
// first taken from the cells into the list, then held by service key while the list is loaded
// again, and put back wherever the same key returns. The key is used and not the row because the
// new list may have other services or another order. Nothing is written here; that is left to the
// save.
void TNotaFiscalEletronicaConsumidor::mostraEnderecos() {
    if (!config_) return;
    PaginaConfiguracao& p = *config_;
    // What was typed over the shipped addresses survives a change of environment or state.
    for (int i = 0; i < p.enderecos.size() && i < p.TbEnderecos->rowCount(); ++i)
        if (QTableWidgetItem* it = p.TbEnderecos->item(i, 2)) p.enderecos[i].proprio = it->text().trimmed();
    const QString uf = p.edtUF->text().trimmed().toUpper();
    // The box counts from 0 while the address table takes 1 or 2: index 1 gives 2, and index 0 or
    // no selection gives 1.
    const int ambiente = cbAmbiente->currentIndex() == 1 ? 2 : 1;
    QHash<QString, QString> digitados;
    for (const auto& e : p.enderecos)
        if (!e.proprio.isEmpty()) digitados.insert(e.chave, e.proprio);
    // Without a state there is no authority to look up, so the table is emptied instead of showing
    // another state's addresses.
    p.enderecos = uf.isEmpty() ? QList<fiscal::EnderecoConfigurado>{}
                               : fiscal::EnderecosConfigurados(nota_.tela(), uf, ambiente);
    for (auto& e : p.enderecos)
        if (digitados.contains(e.chave)) e.proprio = digitados.value(e.chave);
    p.TbEnderecos->setRowCount(int(p.enderecos.size()));
    for (int i = 0; i < p.enderecos.size(); ++i) {
        const auto& e = p.enderecos[i];
        auto* rotulo = new QTableWidgetItem(e.rotulo);
        // Service and default address are for reading only. Removing the one flag leaves the cells
        // selectable, so an address can still be copied into the third column.
        rotulo->setFlags(rotulo->flags() & ~Qt::ItemIsEditable);
        auto* padrao = new QTableWidgetItem(e.padrao.isEmpty() ? QStringLiteral("(não há na tabela)") : e.padrao);
        padrao->setFlags(padrao->flags() & ~Qt::ItemIsEditable);
        padrao->setToolTip(e.padrao);
        p.TbEnderecos->setItem(i, 0, rotulo);
        p.TbEnderecos->setItem(i, 1, padrao);
        // An item is created even for a blank address, which gives the save a cell to read for
        // each row. setItem hands the item to the table, which also deletes the one it replaces.
        p.TbEnderecos->setItem(i, 2, new QTableWidgetItem(e.proprio));
    }
}

// An empty argument keeps the company chosen earlier, and a loaded movement still comes before
// either in empresaConfiguracao. The note's settings are read again too, so opening the page also
// drops a mode or environment the note held apart from the file. The focus is set last, once the
// panel and the tab are in front.
void TNotaFiscalEletronicaConsumidor::AbreConfiguracao(const QString& empresa) {
    if (!empresa.trimmed().isEmpty()) empresaConfig_ = empresa;
    leConfiguracao();
    mostraConfiguracao();
    PnGeral->show();
    Page->setCurrentWidget(config_->paginas);
    config_->paginas->setCurrentIndex(0);
    config_->edtCaminho->setFocus();
}

void TNotaFiscalEletronicaConsumidor::ConfereLogoNfe(const QString& empresa) {
    if (nota_.nfce()) return;
    // The check told the person of the missing file; a file that did not
    // take the blank setting is told too (the next reading asks again).
    if (!fiscal::ConfereLogoMarca(nota_.config, empresa))
        Atencao(UsuarioLogado + QStringLiteral(", não foi possível gravar o logo em branco no arquivo de configuração ") +
                fiscal::ArquivoConfiguracaoFiscal() + QStringLiteral(" !!!"));
}

void TNotaFiscalEletronicaConsumidor::AbreResponsavelTecnico() {
    // AbreConfiguracao goes to the first tab and focuses the certificate path, so choosing the
    // second tab and its field has to come afterwards.
    AbreConfiguracao(QString());
    config_->paginas->setCurrentIndex(1);
    config_->edtRespTecCnpj->setFocus();
}

// Checks the path and password as typed, saved or not, against the CNPJ in the company tab. The
// result fields are filled before the outcome is looked at, so a failed check does not leave the
// previous holder beside the error message. The expiry warning is given only for a certificate
// that opened well.
void TNotaFiscalEletronicaConsumidor::btnCertificadoClick() {
    PaginaConfiguracao& p = *config_;
    const fiscal::ConferenciaCertificado c = fiscal::ConfereCertificado(
        p.edtCaminho->text().trimmed(), p.edtSenha->text(),
        p.camposEmpresa.value(QStringLiteral("EdtEmpresaCnpj"))->text());
    p.edtTitular->setText(c.titular);
    p.edtCnpjCertificado->setText(c.cnpj);
    // Shown in the workstation's local time: an end of validity at 02:00 UTC reads 23:00 of the
    // day before at UTC-3. An invalid date leaves the field blank.
    p.edtValidade->setText(c.validoAte.isValid() ? c.validoAte.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                                                 : QString());
    p.edtNumSerie->setText(c.numeroSerie);
    if (!c.ok) {
        Atencao(c.mensagem);
        return;
    }
    if (const QString aviso = fiscal::AvisoVencimentoCertificado(c.validoAte); !aviso.isEmpty()) Atencao(aviso);
}

void TNotaFiscalEletronicaConsumidor::ImCertificadoClick() {
    QLineEdit* campo = config_->edtCaminho;
    // The chooser starts in the folder of the file already named, or in the program's folder when
    // the field is blank. A relative path is resolved against the current directory.
    const QString inicio = campo->text().trimmed().isEmpty() ? PastaPrograma() : QFileInfo(campo->text()).absolutePath();
    const QString filtro = QStringLiteral("Arquivos PFX (*.pfx *.p12);;Todos os Arquivos (*)");
    const QString arquivo = escolheArquivo ? escolheArquivo(QStringLiteral("Selecione o Certificado"), inicio, filtro)
                                           : QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o Certificado"), inicio, filtro);
    // Cancelling gives an empty name, and the field keeps what it had. After a choice the focus
    // goes to the password, which belongs to the former file until it is typed again.
    if (arquivo.isEmpty()) return;
    campo->setText(arquivo);
    config_->edtSenha->setFocus();
}

void TNotaFiscalEletronicaConsumidor::ImLogoMarcaClick() {
    QLineEdit* campo = config_->edtLogoMarca;
    const QString inicio = campo->text().trimmed().isEmpty() ? PastaPrograma() : QFileInfo(campo->text()).absolutePath();
    const QString filtro = QStringLiteral("Imagens (*.bmp *.jpg *.jpeg *.png);;Todos os Arquivos (*)");
    const QString arquivo = escolheArquivo ? escolheArquivo(QStringLiteral("Selecione o Logo"), inicio, filtro)
                                           : QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o Logo"), inicio, filtro);
    // Changes only the field; the logo takes effect on the notes when the page is saved and read
    // back.
    if (!arquivo.isEmpty()) campo->setText(arquivo);
}

void TNotaFiscalEletronicaConsumidor::CadastroEmpresaClick() {
    // The register may complete what the page does not hold; back here, the
    // page shows what it saved.
    AbreEntrada(QStringLiteral("TTabelaEmpresa"), QStringLiteral("Show"), {}, true);
    if (config_) {
        // Only the company fields are loaded again, so what was typed and not yet saved in the
        // other tabs stays. The record is replaced along with the fields because the save builds
        // on it, and a company registered just now gets its fields enabled here.
        config_->empresa = fiscal::LerDadosEmpresaFiscal(empresaConfiguracao());
        for (int i = 0; i < int(std::size(CamposEmpresaConfiguracao)); ++i) {
            QLineEdit* e = config_->camposEmpresa.value(QString::fromLatin1(CamposEmpresaConfiguracao[i][0]));
            e->setText(config_->empresa.*CampoEmpresaConfiguracao(i));
            e->setEnabled(config_->empresa.existe);
        }
    }
}

// Saves all the tabs at once, whichever button was pressed. The page is laid over the settings
// just read from the file, checked, and written in one call; an invalid contingency date or a
// refusal ends it earlier with the fields left for correction. Only after a successful write are
// the note's settings, the fields and the certificate check renewed.
void TNotaFiscalEletronicaConsumidor::btnSalvarConfigClick() {
    PaginaConfiguracao& p = *config_;
    const QString empresa = empresaConfiguracao();
    fiscal::ConfiguracaoTela t;
    // What the page does not show is kept as the file has it.
    t.config = fiscal::LerConfiguracao(nota_.tela(), empresa);
    fiscal::ConfiguracaoFiscal& c = t.config;
    c.caminhoCertificado = p.edtCaminho->text().trimmed();
    // Not trimmed, unlike the other texts: a space at either end may be part of the password. The
    // proxy password is treated the same way.
    c.senhaCertificado = p.edtSenha->text();
    c.uf = p.edtUF->text().trimmed().toUpper();
    // A box with no selection gives -1, which is stored as the first choice.
    c.ambiente = qMax(0, cbAmbiente->currentIndex());
    c.formaEmissao = qMax(0, cbFormaEmissao->currentIndex());
    c.contingenciaMotivo = p.EdtMotivoContingencia->text().trimmed();
    // A blank field keeps no start; a date typed in part is told, never
    // taken for none.
    const QString inicio = p.EdtDataHoraContingencia->text();
    c.contingenciaDataHora = fiscal::DataHoraZero();
    // An untouched mask holds only separators and no digit, so the zero date stays. Any digit
    // makes the whole date mandatory: one without its seconds, or the 31st of February, fails the
    // conversion and stops the save, with nothing written and the focus back on the field.
    if (inicio.contains(QRegularExpression(QStringLiteral("\\d")))) {
        c.contingenciaDataHora = QDateTime::fromString(inicio.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!c.contingenciaDataHora.isValid()) {
            Atencao(UsuarioLogado + QStringLiteral(", a data e hora de entrada em contingência [") + inicio.trimmed() +
                    QStringLiteral("] não é válida (dd/mm/aaaa hh:mm:ss), verifique!"));
            p.paginas->setCurrentIndex(1);
            p.EdtDataHoraContingencia->setFocus();
            return;
        }
    }
    c.arquivoCa = p.edtArquivoCa->text().trimmed();
    c.tempoLimite = p.edtTempoLimite->value();
    c.respTecCnpj = p.edtRespTecCnpj->text().trimmed();
    c.respTecContato = p.edtRespTecContato->text().trimmed();
    c.respTecEmail = p.edtRespTecEmail->text().trimmed();
    c.respTecFone = p.edtRespTecFone->text().trimmed();
    if (p.edtAguardar) {
        c.ajustarAut = p.cbxAjustarAut->isChecked();
        c.aguardar = p.edtAguardar->text().trimmed();
        c.tentativas = p.edtTentativas->text().trimmed();
        c.intervalo = p.edtIntervalo->text().trimmed();
        c.naoPreencherQtdeTransportadora = p.CkTranspQtdeNaoAuto->isChecked();
    }
    if (p.EdtLarguraPagina) {
        // The number given to each call is what is stored when the text is not a number: 280 for
        // the width, 0 and -1 for the margins. The width is cut to a whole number, so "80,5" is
        // stored as 80.
        c.larguraPagina = int(NumeroConfiguracao(p.EdtLarguraPagina->text(), 280));
        c.margemDireita = NumeroConfiguracao(p.EdtMargemDireita->text(), 0);
        c.margemEsquerda = NumeroConfiguracao(p.EdtMargemEsquerda->text(), -1);
    }
    c.danfe = qMax(0, p.rgTipoDanfe->currentIndex());
    c.logoMarca = p.edtLogoMarca->text().trimmed();
    c.casasQtde = p.EdtCasasDecimaisQTDE->text().trimmed();
    c.casasVenda = p.EdtCasasDecimaisVLVenda->text().trimmed();
    c.crt = p.EdtCRTCodigo->text().trimmed();
    c.gerarPrevia = p.CkGerarPrevia->isChecked();
    c.descricaoResumida = p.CkDescResumida->isChecked();
    c.informarDuplicata = p.CkInforDuplicata->isChecked();
    c.enviaNumPedido = p.CknumPedido->isChecked();
    c.visualizar = p.ckVisualizar->isChecked();
    if (p.CkContingenciaAuto) c.contingenciaAuto = p.CkContingenciaAuto->isChecked();
    c.proxyHost = p.edtProxyHost->text().trimmed();
    c.proxyPorta = p.edtProxyPorta->text().trimmed();
    c.proxyUsuario = p.edtProxyUser->text().trimmed();
    c.proxySenha = p.edtProxySenha->text();
    // The issuer fields of the file follow the register.
    t.empresa = p.empresa;
    // Collects the fields by the same index that showed them. They are laid over the record read
    // from the register, so what has no field on the tab keeps its value.
    for (int i = 0; i < int(std::size(CamposEmpresaConfiguracao)); ++i)
        t.empresa.*CampoEmpresaConfiguracao(i) =
            p.camposEmpresa.value(QString::fromLatin1(CamposEmpresaConfiguracao[i][0]))->text().trimmed();
    // The state written is the issuer's (the NF-e screen's loaded movement
    // first), never what the field happened to show.
    const QString ufEmitente =
        !nota_.nfce() && !nota_.r.edtEmitUF.trimmed().isEmpty() ? nota_.r.edtEmitUF : t.empresa.siglaEstado;
    // Replaces the state taken from the field above. On the NF-e with a movement issued in "PR"
    // and a register saying "SC", "PR" is written; the NFC-e always follows the register. Only
    // when the issuer's state is blank does the field's text remain. This must come before the
    // save, whose refusal test uses c.uf.
    if (!ufEmitente.trimmed().isEmpty()) c.uf = ufEmitente.trimmed().toUpper();
    c.CNPJ = t.empresa.cnpj;
    c.IE = t.empresa.inscricaoEstadual;
    c.razaoSocial = t.empresa.razaoSocial;
    c.fantasia = t.empresa.fantasia;
    c.fone = t.empresa.telefone;
    c.CEP = t.empresa.cep;
    c.logradouro = t.empresa.endereco;
    c.numero = t.empresa.numero;
    c.bairro = t.empresa.bairro;
    c.cidade = t.empresa.cidade;
    // Addresses typed since the last redraw exist only in the cells, so they are taken into the
    // list before it is handed over.
    for (int i = 0; i < p.enderecos.size() && i < p.TbEnderecos->rowCount(); ++i)
        if (QTableWidgetItem* it = p.TbEnderecos->item(i, 2)) p.enderecos[i].proprio = it->text().trimmed();
    t.enderecos = p.enderecos;

    // An empty answer means the settings were written; otherwise it is the text to show the
    // person.
    const QString recusa = fiscal::SalvarConfiguracaoTela(nota_.tela(), empresa, t);
    if (!recusa.isEmpty()) {
        // Asks again about the emission mode alone, to learn whether it caused the refusal. If so,
        // the box returns to the first mode and the web service tab comes to the front; for
        // another reason only the message is shown and the choices stay as they were.
        const bool daForma = !fiscal::RecusaFormaEmissao(nota_.tela(), c.formaEmissao, c.uf).isEmpty();
        // The list goes back to its first mode; the person is told so, and
        // nothing was written.
        Atencao(daForma ? recusa + QStringLiteral(" A forma de emissão voltou para ") + fiscal::NomeFormaEmissao(0) +
                              QStringLiteral(" e nada foi gravado.")
                        : recusa);
        if (daForma) {
            cbFormaEmissao->setCurrentIndex(0);
            p.paginas->setCurrentIndex(1);
        }
        return;
    }
    // The connection kept for the next issue holds the old certificate and addresses.
    fiscal::EsqueceConexaoNfce();
    // The order matters: the note takes the saved settings first, then the fields are shown as
    // stored, which blanks the certificate's holder, CNPJ and expiry, and the check fills them
    // again. Run before the fields are shown, its result would be wiped. The check may also give a
    // message about the certificate, though the settings are already saved by then.
    leConfiguracao();
    mostraConfiguracao();
    btnCertificadoClick();
    StatusTexto->setText(QStringLiteral("Configurações salvas."));
}

void TNotaFiscalEletronicaConsumidor::BtDownloadClick() {
    // When the check fails the method ends here, so the message naming the folder appears only
    // after a check that passed.
    if (!VerificaSchemas(true)) return;
    Mensagem(UsuarioLogado + QStringLiteral(", os schemas estão na pasta ") +
                 JuntaCaminho(PastaPrograma(), PastaSchemasNfe()) + QStringLiteral(" !!!"),
             QStringLiteral("Atenção"), QStringLiteral("OK"));
}
