// The desks' web-service bar: status, send, consultation, cancellation,
// printout, settings and (MDF-e) closing and the open-manifest query.  The
// operations themselves are the fiscal area's (fiscal/OperacoesTransporte.h);
// here they get their context from the settings of the record's company and
// their messages.

#include "fiscal/telas/FormTransporte.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/PastasFiscais.h"
#include "core/Progresso.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "fiscal/telas/DacteDamdfe.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using fiscal::TipoTransporte;

namespace {

// The green byte is the middle one: 32768 is 0x008000, so blue 0, green 128, red 0. A plain RGB
// reading happens to give the same colour, but any colour with blue or red in it must be written
// in the order shown.
constexpr long long CorVerde = 32768;  // 0x00BBGGRR

// A text that starts with a comma is the tail of a sentence addressed to the user, so ", registro
// salvo" becomes the user's name followed by ", registro salvo". Other texts, the empty one
// included, pass unchanged.
QString ComUsuario(const QString& texto) { return texto.startsWith(u',') ? UsuarioLogado + texto : texto; }

// Expects the service's code, not the combo index: 1 is production and any other value, 0
// included, reads as homologation. The combo counts from 0, so an index needs 1 added before it
// comes here.
QString Ambiente(int tpAmb) { return tpAmb == 1 ? QStringLiteral("Produção") : QStringLiteral("Homologação"); }

// The panel belongs to no layout and starts hidden; it floats over the form when one of the
// buttons shows it. The filled background keeps the widgets underneath from showing through.
QFrame* Painel(QWidget* pai, const QString& nome) {
    auto* p = new QFrame(pai);
    p->setObjectName(nome);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setAutoFillBackground(true);
    p->hide();
    return p;
}

// The mask affects the display only: text() still returns what was typed, which is what the
// settings code reads and stores.
QLineEdit* Senha(QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

}  // namespace

// Builds the button bar, both floating panels and the answer viewer. Several edits are created for
// one document type only: e-mail and contingency fields for the CT-e; version, schemas folder and
// logo expansion for the MDF-e. Code that touches those has to test tipo_ first, as
// configuracaoDaTela and CbEmpresaChange do.
void TFormTransporte::montaServicos(QWidget* pai, QHBoxLayout* barra) {
    const bool cte = tipo_ == TipoTransporte::CTe;
    const auto botao = [&](const QString& nome, const QString& texto, void (TFormTransporte::*acao)()) {
        auto* b = new QPushButton(texto, pai);
        b->setObjectName(nome);
        // The clicked handler outlives this lambda's call, so it copies this and acao instead of
        // using the outer by-reference capture. Protegido wraps each action, which matters because
        // contexto() leaves by exception when the certificate does not open.
        connect(b, &QPushButton::clicked, this, [this, acao] { Protegido([this, acao] { (this->*acao)(); }); });
        barra->addWidget(b);
        return b;
    };
    botao(QStringLiteral("btnStatusServ"), QStringLiteral("Status do serviço"), &TFormTransporte::btnStatusServClick)
        ->setToolTip(QStringLiteral("Verifica se o serviço da SEFAZ está ativo"));
    botao(QStringLiteral("btnCriarEnviar"), QStringLiteral("Gerar e enviar"), &TFormTransporte::btnCriarEnviarClick)
        ->setToolTip(QStringLiteral("Gera e envia a Nota Fiscal"));
    botao(QStringLiteral("btnConsultar"), QStringLiteral("Consultar"), &TFormTransporte::btnConsultarClick)
        ->setToolTip(QStringLiteral("Consultar manifesto"));
    botao(QStringLiteral("btnCancNF"), QStringLiteral("Cancelamento"), &TFormTransporte::btnCancNFClick);
    botao(QStringLiteral("btnImprimir"), QStringLiteral("Imprimir"), &TFormTransporte::btnImprimirClick)
        ->setToolTip(QStringLiteral("Preview de Impressão"));
    if (!cte) {
        botao(QStringLiteral("BtnEncerrar"), QStringLiteral("Encerrar registro"), &TFormTransporte::BtnEncerrarClick);
        botao(QStringLiteral("btnConsultarNaoEncerrado"), QStringLiteral("Consltar não encerrado"),
              &TFormTransporte::btnConsultarNaoEncerradoClick);
    }
    // The stretch separates the document operations from the settings button, which ends up at the
    // far end of the bar.
    barra->addStretch();
    botao(QStringLiteral("BtnConfigurar"), QStringLiteral("Configurações"), &TFormTransporte::BtnConfigurarClick)
        ->setToolTip(QStringLiteral("Configurar funcionamento geral"));

    // The settings panel: the company's section of the settings file.
    PnConfiguracao = Painel(this, QStringLiteral("PnConfiguracao"));
    auto* raiz = new QVBoxLayout(PnConfiguracao);
    auto* topo = new QFormLayout;
    CbEmpresa = new QComboBox(PnConfiguracao);
    CbEmpresa->setObjectName(QStringLiteral("CbEmpresa"));
    topo->addRow(QStringLiteral("Empresa"), CbEmpresa);
    raiz->addLayout(topo);
    auto* abas = new QTabWidget(PnConfiguracao);
    raiz->addWidget(abas);

    auto* pgCert = new QWidget(abas);
    auto* fCert = new QFormLayout(pgCert);
    edtCaminho = new QLineEdit(pgCert);
    // Not typed by hand: the path is filled by the file chooser or by loading a company, and both
    // also fill the serial number, so the two stay a pair.
    edtCaminho->setReadOnly(true);
    auto* linhaCaminho = new QHBoxLayout;
    linhaCaminho->addWidget(edtCaminho, 1);
    auto* escolhe = new QPushButton(QStringLiteral("..."), pgCert);
    escolhe->setObjectName(QStringLiteral("btnCertificado"));
    connect(escolhe, &QPushButton::clicked, this, [this] { Protegido([this] { btnCertificadoClick(); }); });
    linhaCaminho->addWidget(escolhe);
    fCert->addRow(QStringLiteral("Arquivo do certificado (.pfx)"), linhaCaminho);
    edtSenha = Senha(pgCert);
    fCert->addRow(QStringLiteral("Senha"), edtSenha);
    edtNumSerie = new QLineEdit(pgCert);
    edtNumSerie->setReadOnly(true);
    fCert->addRow(QStringLiteral("Número de série"), edtNumSerie);
    EdtValidadeCertificado = new QLineEdit(pgCert);
    EdtValidadeCertificado->setReadOnly(true);
    fCert->addRow(QStringLiteral("Validade"), EdtValidadeCertificado);
    abas->addTab(pgCert, QStringLiteral("Certificado"));

    // The issuer as the company's row holds it (what the documents carry).
    auto* pgEmitente = new QWidget(abas);
    auto* gEmit = new QGridLayout(pgEmitente);
    // The first column is more than a label: CbEmpresaChange looks the edits up by these object
    // names, case included (note "edtEmitIM"). A name changed here and not there leaves its field
    // blank without any error.
    const struct {
        const char *nome, *rotulo;
    } emitente[] = {{"EdtEmitCnpj", "CNPJ"},           {"EdtEmitIE", "Inscrição estadual"},
                    {"edtEmitIM", "Inscrição municipal"}, {"EdtEmitRazaoSocial", "Razão social"},
                    {"EdtEmitFantasia", "Fantasia"},   {"EdtEmitTelefone", "Telefone"},
                    {"EdtEmitCep", "CEP"},             {"EdtEmitEndereco", "Endereço"},
                    {"EdtEmitNumero", "Número"},       {"EdtEmitComplemento", "Complemento"},
                    {"EdtEmitBairro", "Bairro"},       {"EdtEmitCodigoCidade", "Código da cidade"},
                    {"EdtEmitCidade", "Cidade"},       {"EdtEmitUf", "UF"},
                    {"EdtUfEmitenteWebService", "UF do web service"}};
    int n = 0;
    for (const auto& e : emitente) {
        auto* edit = new QLineEdit(pgEmitente);
        edit->setObjectName(QString::fromLatin1(e.nome));
        edit->setReadOnly(true);
        // Two label and edit pairs per row. The fourth entry, n = 3, goes to row 1 with its label
        // in column 2 and its edit in column 3.
        gEmit->addWidget(new QLabel(QString::fromUtf8(e.rotulo), pgEmitente), n / 2, (n % 2) * 2);
        gEmit->addWidget(edit, n / 2, (n % 2) * 2 + 1);
        ++n;
    }
    // After the loop n is 15 and the last entry sits in row 7, so the stretch goes to row 8 and
    // takes the spare height below the fields.
    gEmit->setRowStretch(n / 2 + 1, 1);
    abas->addTab(pgEmitente, QStringLiteral("Dados Emitente"));

    // An edit with its chooser button beside it.
    const auto comEscolha = [this](QLineEdit* edit, const QString& nome, void (TFormTransporte::*acao)()) {
        auto* linha = new QHBoxLayout;
        linha->addWidget(edit, 1);
        auto* b = new QPushButton(QStringLiteral("..."), edit->parentWidget());
        b->setObjectName(nome);
        // As in the bar, the member pointer is copied into the handler, because comEscolha and its
        // arguments are gone by the time the button is clicked.
        connect(b, &QPushButton::clicked, this, [this, acao] { Protegido([this, acao] { (this->*acao)(); }); });
        linha->addWidget(b);
        return linha;
    };
    auto* pgGeral = new QWidget(abas);
    auto* fGeral = new QFormLayout(pgGeral);
    rgFormaEmissao = new QComboBox(pgGeral);
    // The settings keep the position in this list, not the number in the text: "7 = SVC-RS" is
    // stored as 3. Inserting or reordering items would change the meaning of files already saved.
    rgFormaEmissao->addItems(cte ? QStringList{QStringLiteral("1 = Normal"), QStringLiteral("4 = EPEC"),
                                               QStringLiteral("5 = Conting. FSDA"), QStringLiteral("7 = SVC-RS"),
                                               QStringLiteral("8 = SVC-SP")}
                                 : QStringList{QStringLiteral("Normal"), QStringLiteral("Contingência")});
    fGeral->addRow(QStringLiteral("Forma de emissão"), rgFormaEmissao);
    rgTipoAmb = new QComboBox(pgGeral);
    // Position 0 is production and 1 is homologation; contexto() adds 1 to get the service's codes
    // 1 and 2.
    rgTipoAmb->addItems({QStringLiteral("Produção"), QStringLiteral("Homologação")});
    rgTipoAmb->setCurrentIndex(1);  // until a company's settings say otherwise
    fGeral->addRow(QStringLiteral("Ambiente"), rgTipoAmb);
    rgTipoDACTe = new QComboBox(pgGeral);
    rgTipoDACTe->addItems({QStringLiteral("Retrato"), QStringLiteral("Paisagem")});
    fGeral->addRow(cte ? QStringLiteral("DACTE") : QStringLiteral("DAMDFE"), rgTipoDACTe);
    if (!cte) {
        rgVersaoDF = new QComboBox(pgGeral);
        // Stored by position too: 0 stands for 1.00 and 1 for 3.00.
        rgVersaoDF->addItems({QStringLiteral("1.00"), QStringLiteral("3.00")});
        fGeral->addRow(QStringLiteral("Versão do documento"), rgVersaoDF);
        edtPathSchemas = new QLineEdit(pgGeral);
        fGeral->addRow(QStringLiteral("Pasta dos schemas"), comEscolha(edtPathSchemas, QStringLiteral("sbPathSchemas"),
                                                                       &TFormTransporte::sbPathSchemasClick));
    }
    edtLogoMarca = new QLineEdit(pgGeral);
    fGeral->addRow(QStringLiteral("Logo marca"),
                   comEscolha(edtLogoMarca, QStringLiteral("sbtnLogoMarca"), &TFormTransporte::sbtnLogoMarcaClick));
    if (!cte) {
        ckExpandirLogo = new QCheckBox(QStringLiteral("Expandir logo"), pgGeral);
        fGeral->addRow(ckExpandirLogo);
    }
    edtPathLogs = new QLineEdit(pgGeral);
    // The user does not choose this folder: CbEmpresaChange works it out from the program folder,
    // and saving writes that value to the file.
    edtPathLogs->setReadOnly(true);
    fGeral->addRow(QStringLiteral("Caminho de Gravação Log"), edtPathLogs);
    ckSalvar = new QCheckBox(QStringLiteral("Salvar Arquivos de Envio e Resposta"), pgGeral);
    ckVisualizar = new QCheckBox(QStringLiteral("Visualizar Mensagem"), pgGeral);
    fGeral->addRow(ckSalvar);
    fGeral->addRow(ckVisualizar);
    if (cte) {
        EdtMotivoContingencia = new QLineEdit(pgGeral);
        EdtMotivoContingencia->setPlaceholderText(QStringLiteral("Problemas técnicos com"));
        fGeral->addRow(QStringLiteral("Motivo da contingência"), EdtMotivoContingencia);
        EdtDataHoraContingencia = new QLineEdit(pgGeral);
        // The mask has the same shape as the format "dd/MM/yyyy HH:mm:ss" used to load and read
        // back the field; the two must be changed together.
        EdtDataHoraContingencia->setInputMask(QStringLiteral("99/99/9999 99:99:99"));
        fGeral->addRow(QStringLiteral("Data e hora da contingência"), EdtDataHoraContingencia);
    }
    abas->addTab(pgGeral, QStringLiteral("Geral"));

    auto* pgProxy = new QWidget(abas);
    auto* fProxy = new QFormLayout(pgProxy);
    edtProxyHost = new QLineEdit(pgProxy);
    edtProxyPorta = new QLineEdit(pgProxy);
    edtProxyUser = new QLineEdit(pgProxy);
    edtProxySenha = Senha(pgProxy);
    fProxy->addRow(QStringLiteral("Host"), edtProxyHost);
    fProxy->addRow(QStringLiteral("Porta"), edtProxyPorta);
    fProxy->addRow(QStringLiteral("Usuário"), edtProxyUser);
    fProxy->addRow(QStringLiteral("Senha"), edtProxySenha);
    abas->addTab(pgProxy, QStringLiteral("Proxy"));

    if (cte) {
        auto* pgEmail = new QWidget(abas);
        auto* fEmail = new QFormLayout(pgEmail);
        edtSmtpHost = new QLineEdit(pgEmail);
        edtSmtpPort = new QLineEdit(pgEmail);
        edtSmtpUser = new QLineEdit(pgEmail);
        edtSmtpPass = Senha(pgEmail);
        fEmail->addRow(QStringLiteral("Servidor SMTP"), edtSmtpHost);
        fEmail->addRow(QStringLiteral("Porta"), edtSmtpPort);
        fEmail->addRow(QStringLiteral("Usuário"), edtSmtpUser);
        fEmail->addRow(QStringLiteral("Senha"), edtSmtpPass);
        cbEmailSSL = new QCheckBox(QStringLiteral("SMTP exige conexão segura"), pgEmail);
        fEmail->addRow(cbEmailSSL);
        edtEmailAssunto = new QLineEdit(pgEmail);
        fEmail->addRow(QStringLiteral("Assunto"), edtEmailAssunto);
        mmEmailMsg = new QPlainTextEdit(pgEmail);
        mmEmailMsg->setMaximumHeight(110);
        fEmail->addRow(QStringLiteral("Mensagem"), mmEmailMsg);
        abas->addTab(pgEmail, QStringLiteral("Email"));
    }

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* grava = new QPushButton(QStringLiteral("Gravar"), PnConfiguracao);
    grava->setObjectName(QStringLiteral("BtGravarConfig"));
    connect(grava, &QPushButton::clicked, this, [this] { Protegido([this] { BtGravarConfigClick(); }); });
    auto* sai = new QPushButton(QStringLiteral("Saída"), PnConfiguracao);
    connect(sai, &QPushButton::clicked, this, [this] { PnConfiguracao->hide(); });
    botoes->addWidget(grava);
    botoes->addWidget(sai);
    raiz->addLayout(botoes);
    // The blank first item means that opening the desk selects no company. Without FormProceda
    // there is no connection for the query, and the list stays empty.
    if (FormProceda) {
        CbEmpresa->addItem(QString());
        CbEmpresa->addItems(ValoresSql(QStringLiteral("select Descricao from ") + TabelaTempEmpresaV, &FormProceda->Tmp));
    }
    // Connected after the list is filled, because adding the first item moves the index from -1 to
    // 0 and would already fire the handler during construction.
    connect(CbEmpresa, &QComboBox::currentIndexChanged, this, [this] { Protegido([this] { CbEmpresaChange(); }); });

    // The cancellation panel.
    PnCancelamento = Painel(this, QStringLiteral("PnCancelamento"));
    auto* canc = new QVBoxLayout(PnCancelamento);
    canc->addWidget(new QLabel(QStringLiteral("Motivo do cancelamento"), PnCancelamento));
    EdMotivoCancelamento = new QPlainTextEdit(PnCancelamento);
    EdMotivoCancelamento->setObjectName(QStringLiteral("EdMotivoCancelamento"));
    EdMotivoCancelamento->setMinimumSize(420, 90);
    // The handler writes to LbCaracteresCancelar, which is created just below, so nothing may set
    // this text before the label exists.
    connect(EdMotivoCancelamento, &QPlainTextEdit::textChanged, this, [this] { EdMotivoCancelamentoChange(); });
    canc->addWidget(EdMotivoCancelamento);
    LbCaracteresCancelar = new QLabel(QStringLiteral("Caracteres digitados: 0 , mínimo de 15"), PnCancelamento);
    canc->addWidget(LbCaracteresCancelar);
    auto* bc = new QHBoxLayout;
    bc->addStretch();
    auto* executa = new QPushButton(QStringLiteral("Executar"), PnCancelamento);
    executa->setObjectName(QStringLiteral("CancelamentoSiga"));
    connect(executa, &QPushButton::clicked, this, [this] { Protegido([this] { CancelamentoSigaClick(); }); });
    auto* saiCanc = new QPushButton(QStringLiteral("Saída"), PnCancelamento);
    connect(saiCanc, &QPushButton::clicked, this, [this] { PnCancelamento->hide(); });
    bc->addWidget(executa);
    bc->addWidget(saiCanc);
    canc->addLayout(bc);

    // The answer viewer: the raw answer as text.
    auto* viewer = new QDialog(this);
    viewer->setObjectName(QStringLiteral("RespostaXml"));
    viewer->setWindowTitle(QStringLiteral("Resposta do serviço"));
    auto* lv = new QVBoxLayout(viewer);
    MemoResp = new QPlainTextEdit(viewer);
    MemoResp->setReadOnly(true);
    MemoResp->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    lv->addWidget(MemoResp);
    viewer->resize(760, 480);
}

// Each document type has its own file in the program folder, shared by the companies; the company
// name goes separately to the calls that read and write it.
QString TFormTransporte::arquivoConfiguracao() const {
    return JuntaCaminho(PastaPrograma(), fiscal::NomeArquivoConfiguracaoTransporte(tipo_));
}

// Reads the stored settings of the company selected now and lays the widgets over them. The result
// therefore belongs to that company only and must be saved under the same name, as
// BtGravarConfigClick does.
fiscal::ConfiguracaoTransporte TFormTransporte::configuracaoDaTela() const {
    // Keys the panel does not show keep what the file holds.
    fiscal::ConfiguracaoTransporte c =
        fiscal::LeConfiguracaoTransporte(tipo_, arquivoConfiguracao(), CbEmpresa->currentText());
    c.caminho = edtCaminho->text();
    c.senha = edtSenha->text();
    c.numSerie = edtNumSerie->text();
    c.formaEmissao = rgFormaEmissao->currentIndex();
    c.ambiente = rgTipoAmb->currentIndex();
    c.orientacao = rgTipoDACTe->currentIndex();
    c.salvar = ckSalvar->isChecked();
    c.visualizar = ckVisualizar->isChecked();
    c.logoMarca = edtLogoMarca->text();
    c.pathSalvar = edtPathLogs->text();
    c.proxyHost = edtProxyHost->text();
    c.proxyPorta = edtProxyPorta->text();
    c.proxyUser = edtProxyUser->text();
    c.proxyPass = edtProxySenha->text();
    if (tipo_ == TipoTransporte::CTe) {
        c.emailHost = edtSmtpHost->text();
        c.emailPort = edtSmtpPort->text();
        c.emailUser = edtSmtpUser->text();
        c.emailPass = edtSmtpPass->text();
        c.assunto = edtEmailAssunto->text();
        c.ssl = cbEmailSSL->isChecked();
        c.mensagem = mmEmailMsg->toPlainText().split(u'\n');
        // Splitting an empty text gives a list with one empty string, not an empty list. Clearing
        // it keeps "no message" distinct from a message of one blank line.
        if (c.mensagem == QStringList{QString()}) c.mensagem.clear();
        c.contingenciaMotivo = EdtMotivoContingencia->text();
        // A masked field left blank still returns its separators, which do not parse, so an empty
        // or half-filled date becomes an invalid QDateTime instead of an error.
        c.contingenciaDataHora =
            QDateTime::fromString(EdtDataHoraContingencia->text(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    } else {
        c.versaoDf = rgVersaoDF->currentIndex();
        c.expandirLogo = ckExpandirLogo->isChecked();
        // This edit accepts typing, so stray spaces are cut; contexto() takes a blank result as
        // the default folder.
        c.pathSchemas = edtPathSchemas->text().trimmed();
    }
    return c;
}

void TFormTransporte::BtnConfigurarClick() {
    // The panel is in no layout, so it must be sized to its contents before MostraPainel places it
    // using the form's width and height.
    PnConfiguracao->adjustSize();
    MostraPainel(PnConfiguracao, CbEmpresa, width(), height(), true);
    PnConfiguracao->raise();
}

// Loads the chosen company in steps: log folder, issuer data, stored settings, then a trial
// opening of the certificate. The certificate comes last so that its messages appear with the
// panel already filled and ready to be corrected.
void TFormTransporte::CbEmpresaChange() {
    const QString empresa = CbEmpresa->currentText();
    // The blank first item is not a company, so nothing is read and nothing on the panel changes.
    if (empresa.trimmed().isEmpty()) return;
    const QString pastaLogs = JuntaCaminho(PastaPrograma(), tipo_ == TipoTransporte::CTe ? PastaCte() : QStringLiteral("mdfe"));
    QDir().mkpath(pastaLogs);
    edtPathLogs->setText(pastaLogs);
    // The issuer comes from the database and the settings from the file, so without a connection
    // the step is skipped and the rest still loads.
    if (Lista.conexao()) {
        const fiscal::EmitenteTransporte e = fiscal::CarregaEmitenteTransporte(empresa, *Lista.conexao());
        if (!e.cnpj.isEmpty()) {
            // The names must match the object names given in montaServicos. The last entry has a
            // fallback: with uf "PR" and no web-service UF, the field shows "PR".
            const std::pair<const char*, QString> campos[] = {
                {"EdtEmitCnpj", e.cnpj},         {"EdtEmitIE", e.ie},
                {"edtEmitIM", e.im},             {"EdtEmitRazaoSocial", e.razaoSocial},
                {"EdtEmitFantasia", e.fantasia}, {"EdtEmitTelefone", e.telefone},
                {"EdtEmitCep", e.cep},           {"EdtEmitEndereco", e.endereco},
                {"EdtEmitNumero", e.numero},     {"EdtEmitComplemento", e.complemento},
                {"EdtEmitBairro", e.bairro},     {"EdtEmitCodigoCidade", e.codigoCidade},
                {"EdtEmitCidade", e.cidade},     {"EdtEmitUf", e.uf},
                {"EdtUfEmitenteWebService", e.ufWebService.isEmpty() ? e.uf : e.ufWebService}};
            for (const auto& [nome, valor] : campos)
                if (auto* edit = PnConfiguracao->findChild<QLineEdit*>(QString::fromLatin1(nome))) edit->setText(valor);
        }
    }
    const fiscal::ConfiguracaoTransporte c = fiscal::LeConfiguracaoTransporte(tipo_, arquivoConfiguracao(), empresa);
    edtCaminho->setText(c.caminho);
    edtSenha->setText(c.senha);
    edtNumSerie->setText(c.numSerie);
    // The file may hold a position the list does not have. With the five CT-e items, 9 becomes 4
    // and -1 becomes 0; an unbounded -1 would leave the combo without a selection and be saved
    // back that way.
    rgFormaEmissao->setCurrentIndex(qBound(0, c.formaEmissao, rgFormaEmissao->count() - 1));
    rgTipoAmb->setCurrentIndex(qBound(0, c.ambiente, 1));
    rgTipoDACTe->setCurrentIndex(qBound(0, c.orientacao, 1));
    ckSalvar->setChecked(c.salvar);
    ckVisualizar->setChecked(c.visualizar);
    edtLogoMarca->setText(c.logoMarca);
    edtProxyHost->setText(c.proxyHost);
    edtProxyPorta->setText(c.proxyPorta);
    edtProxyUser->setText(c.proxyUser);
    edtProxySenha->setText(c.proxyPass);
    if (tipo_ == TipoTransporte::CTe) {
        edtSmtpHost->setText(c.emailHost);
        edtSmtpPort->setText(c.emailPort);
        edtSmtpUser->setText(c.emailUser);
        edtSmtpPass->setText(c.emailPass);
        edtEmailAssunto->setText(c.assunto);
        cbEmailSSL->setChecked(c.ssl);
        // Joins the lines with the same separator configuracaoDaTela splits on, so a message
        // survives loading and saving unchanged.
        mmEmailMsg->setPlainText(c.mensagem.join(u'\n'));
        EdtMotivoContingencia->setText(c.contingenciaMotivo);
        // An invalid date gives an empty string here, which leaves the masked field blank: the
        // counterpart of the reading in configuracaoDaTela.
        EdtDataHoraContingencia->setText(c.contingenciaDataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    } else {
        rgVersaoDF->setCurrentIndex(qBound(0, c.versaoDf, 1));
        ckExpandirLogo->setChecked(c.expandirLogo);
        // A blank setting shows the default folder. Saving then stores that path explicitly, so
        // the setting no longer follows the program folder if it moves.
        edtPathSchemas->setText(c.pathSchemas.isEmpty() ? JuntaCaminho(PastaPrograma(), PastaSchemasMdfe()) : c.pathSchemas);
    }
    // Cleared before the early returns below, so that the previous company's expiry date does not
    // stay beside a certificate that is missing or did not open.
    EdtValidadeCertificado->clear();
    if (c.caminho.trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", nenhum certificado foi informado, vá em configuração em seguida na aba de "
                                                "certificado!"),
                 QStringLiteral("Atenção"));
        return;
    }
    // Opened only to show the expiry date and warn about it; this object ends with the method, and
    // each operation opens the file again in contexto().
    CertificadoA1 certificado;
    if (!certificado.carregaArquivo(c.caminho, c.senha)) {
        Mensagem(fiscal::MensagemFalhaCertificado(UsuarioLogado, certificado.erro()), QStringLiteral("Atenção"));
        return;
    }
    // Local time can change the day: at UTC-3, an expiry of 01:00 UTC on 01/05 is 22:00 on 30/04,
    // and that is the date shown.
    EdtValidadeCertificado->setText(certificado.validoAte().toLocalTime().toString(QStringLiteral("dd/MM/yy")));
    const QString aviso = fiscal::AvisoVencimentoTransporte(certificado.validoAte(), UsuarioLogado);
    if (!aviso.isEmpty()) Mensagem(aviso, QStringLiteral("Atenção"));
}

// The chosen file is looked up in the listing of its own folder, which supplies holder, CNPJ,
// serial number and expiry. Only the panel changes; the operations read the settings file, so the
// choice counts after it is saved.
void TFormTransporte::btnCertificadoClick() {
    const QString arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o certificado A1"), PastaPrograma(),
                                                         QStringLiteral("Certificados A1 (*.pfx *.p12)"));
    if (arquivo.isEmpty()) return;
    // The password is taken from the panel at this moment, so it has to be typed before the file
    // is chosen.
    const QVector<fiscal::CertificadoListado> lista =
        fiscal::ListaCertificados(QFileInfo(arquivo).absolutePath(), edtSenha->text());
    for (const fiscal::CertificadoListado& l : lista) {
        // QFileInfo compares files rather than strings, so a different spelling of the same path
        // still matches. The folder's other certificates are passed over.
        if (QFileInfo(l.arquivo) != QFileInfo(arquivo)) continue;
        if (!l.aberto) {
            Mensagem(fiscal::MensagemFalhaCertificado(UsuarioLogado, l.erro), QStringLiteral("Atenção"));
            // Leaves before the edits are touched, so the path and serial number already on the
            // panel remain.
            return;
        }
        edtCaminho->setText(l.arquivo);
        edtNumSerie->setText(l.numeroSerie);
        EdtValidadeCertificado->setText(l.validoAte.toLocalTime().toString(QStringLiteral("dd/MM/yy")));
        // The four values go in a single arg() call, which replaces them together: a "%2" inside
        // the holder's name would not be taken for a placeholder.
        Mensagem(QStringLiteral("%1\nCNPJ: %2\nValidade: %3\nSérie: %4")
                     .arg(l.titular, l.cnpj, l.validoAte.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")), l.numeroSerie),
                 QStringLiteral("Certificado"));
    }
}

// When escolheCaminho is set it answers in place of the Qt dialogs, so the callers run without a
// window. An empty result means the user gave up, and each caller decides what that implies.
QString TFormTransporte::escolhe(const QString& titulo, const QString& filtro, bool pasta) {
    if (escolheCaminho) return escolheCaminho(titulo, filtro, pasta);
    return pasta ? QFileDialog::getExistingDirectory(this, titulo, PastaPrograma())
                 : QFileDialog::getOpenFileName(this, titulo, PastaPrograma(), filtro);
}

void TFormTransporte::sbtnLogoMarcaClick() {
    const QString arquivo =
        escolhe(QStringLiteral("Selecione o Logo"), QStringLiteral("Arquivos BMP (*.bmp);;Todos os Arquivos (*.*)"), false);
    // Giving up keeps the current logo, unlike the schemas folder below, which goes back to its
    // default.
    if (!arquivo.isEmpty()) edtLogoMarca->setText(arquivo);
}

void TFormTransporte::sbPathSchemasClick() {
    const QString pasta = escolhe(QStringLiteral("Selecione a pasta onde está o schemas"), QString(), true);
    if (!pasta.isEmpty()) {
        edtPathSchemas->setText(pasta);
        return;
    }
    // Cancelling the dialog is how the user returns to the default folder, so the edit is
    // overwritten and the message names the path now in force.
    const QString padrao = JuntaCaminho(PastaPrograma(), PastaSchemasMdfe());
    edtPathSchemas->setText(padrao);
    Mensagem(UsuarioLogado + QStringLiteral(", nenhuma pasta foi selecionada, será definida a padrão[") + padrao +
                 QStringLiteral("]!"),
             QStringLiteral("Atenção"));
}

void TFormTransporte::DefinirEmpresa(const QString& empresa) {
    // Selecting the company again would reload the panel and drop edits not yet saved, so a name
    // that differs only in case counts as already selected.
    if (empresa.trimmed().isEmpty() || Maiusculo(empresa) == Maiusculo(CbEmpresa->currentText())) return;
    const int i = CbEmpresa->findText(empresa, Qt::MatchFixedString);
    // Changing the index fires CbEmpresaChange, which loads the settings and may show certificate
    // messages. A name not in the list leaves the selection alone.
    if (i >= 0) CbEmpresa->setCurrentIndex(i);
}

void TFormTransporte::BtGravarConfigClick() {
    // The company name decides where the settings are stored, so without one there is nowhere to
    // save.
    if (CbEmpresa->currentText().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", selecione uma empresa!"), QStringLiteral("Atenção"));
        CbEmpresa->setFocus();
        return;
    }
    if (!fiscal::GravaConfiguracaoTransporte(tipo_, arquivoConfiguracao(), CbEmpresa->currentText(), configuracaoDaTela())) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível gravar o arquivo de configurações ") + arquivoConfiguracao(),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return;
    }
    Mensagem(UsuarioLogado + QStringLiteral(", configurações salvas!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
             CorVerde, 5);
    // The MDF-e desk goes back to its list after saving, closing the detail and its child tables
    // as well. The CT-e desk keeps the panel open.
    if (tipo_ == TipoTransporte::MDFe) {
        PnConfiguracao->hide();
        PnCancelamento->hide();
        PnDetalhe->hide();
        FechaTabelasFilhas();
        escondePaineis();
    }
}

// 0 means "no current record", whether the list is closed or empty; callers test for it before
// starting an operation.
qint64 TFormTransporte::idAtual() const {
    if (!Lista.ativo() || Lista.vazio()) return 0;
    return Lista.campo(fiscal::Definicao(tipo_).colunaId).comoInteiro();
}

// Builds everything an operation needs, afresh on each call, from the settings file and not from
// the panel, so unsaved edits have no effect. The record's company wins; the panel's company
// serves only when there is no record. Returning means the certificate, if one is set, has opened.
fiscal::ContextoTransporte TFormTransporte::contexto() {
    const QString empresa = Lista.ativo() && !Lista.vazio() ? Lista.campo(u"empresa").comoTexto() : CbEmpresa->currentText();
    const bool cte = tipo_ == TipoTransporte::CTe;
    const QString arquivo = arquivoConfiguracao();
    const fiscal::ConfiguracaoTransporte c = fiscal::LeConfiguracaoTransporte(tipo_, arquivo, empresa);
    fiscal::ContextoTransporte x;
    x.tipo = tipo_;
    x.conexao = Lista.conexao();
    // Lista must already have its connection here, since loading the issuer dereferences the
    // pointer.
    x.emitente = fiscal::CarregaEmitenteTransporte(empresa, *x.conexao);
    // The version text goes into verProc of both document types; the fixed name covers a missing
    // FormProceda or a blank version.
    const QString versao = FormProceda && !FormProceda->VersaoResumida.isEmpty() ? FormProceda->VersaoResumida
                                                                                 : QStringLiteral("Zelvar");
    x.cte.formaEmissao = c.formaEmissao;
    x.cte.orientacao = c.orientacao;
    // From combo position to service code: 0 becomes 1, production, and 1 becomes 2, homologation.
    // The MDF-e line below does the same.
    x.cte.ambiente = c.ambiente + 1;
    x.cte.motivoContingencia = c.contingenciaMotivo;
    x.cte.dataHoraContingencia = c.contingenciaDataHora;
    x.cte.verProc = versao;
    // The MDF-e has two emission forms, so a stored 4 is brought down to 1.
    x.mdfe.formaEmissao = qBound(0, c.formaEmissao, 1);
    x.mdfe.ambiente = c.ambiente + 1;
    x.mdfe.verProc = versao;
    x.versaoDf = c.versaoDf;
    x.pastaPrograma = PastaPrograma();
    // The CT-e uses the program's own schemas folder; only the MDF-e has a setting for it, with
    // the default when blank.
    x.pastaSchemas = cte ? JuntaCaminho(PastaPrograma(), PastaSchemasCte())
                         : (c.pathSchemas.trimmed().isEmpty() ? JuntaCaminho(PastaPrograma(), PastaSchemasMdfe())
                                                              : c.pathSchemas.trimmed());
    // A blank path is not a failure: the context goes on without a certificate. A path that does
    // not open is reported here and ends the operation by exception, so the callers neither test
    // for it nor show a second message.
    if (!c.caminho.trimmed().isEmpty() && !x.certificado.carregaArquivo(c.caminho, c.senha)) {
        Mensagem(fiscal::MensagemFalhaCertificado(UsuarioLogado, x.certificado.erro()), QStringLiteral("Atenção"));
        throw AbortoSilencioso();
    }
    // The client keeps a pointer to these addresses and the context a pointer to the client, so
    // both are members and outlive this method. The next call replaces cliente_, which leaves the
    // pointer in an earlier context dangling: finish with one context before asking for another.
    iniServicos_.carrega(arquivo);
    cliente_.emplace(fiscal::ClienteDoContexto(x));
    cliente_->setEnderecos(&iniServicos_);
    // Comes after the certificate is loaded, because the connection is made from it.
    cliente_->setConexao(fiscal::ConexaoTransporte(c, x.certificado));
    x.cliente = &*cliente_;
    x.cte.urlQrCode = cliente_->urlQrCode();
    // Runs last, so the hook sees the finished context and can replace any field, the client
    // included.
    if (ajustaContexto) ajustaContexto(x);
    return x;
}

void TFormTransporte::MostraRespostaXml(const QByteArray& resposta) {
    MemoResp->setPlainText(QString::fromUtf8(resposta));
    // show() does not block, so the viewer stays open while the caller goes on to its message. The
    // comparison covers a memo placed directly on the form, which has no window of its own to
    // open.
    if (auto* janela = MemoResp->window(); janela != this) janela->show();
}

// Common ending of send, consultation, cancellation and closing: raw answer first, then the
// message, then the list refreshed.
void TFormTransporte::mostraResultado(const fiscal::ResultadoTransporte& r) {
    if (!r.retorno.xmlResposta.isEmpty()) MostraRespostaXml(r.retorno.xmlResposta);
    // The title also picks the colour: exactly "Sucesso" gives green, any other title passes 0.
    if (!r.mensagem.isEmpty())
        Mensagem(ComUsuario(r.mensagem), r.titulo, QStringLiteral("OK"), 0, r.titulo == u"Sucesso" ? CorVerde : 0, 0,
                 r.largura);
    if (Lista.ativo()) {
        // The id is taken before the refresh and used to find the record again after it, so the
        // user stays on the same document and the next action does not fall on another one.
        const qint64 id = idAtual();
        Lista.atualiza();
        Lista.localiza(fiscal::Definicao(tipo_).colunaId, QString::number(id));
    }
}

void TFormTransporte::btnStatusServClick() {
    const fiscal::ContextoTransporte x = contexto();
    const RetornoTransporte r = x.cliente->status();
    // Without communication there is no answer to lay out, so only the transport error is shown.
    if (!r.comunicou) {
        Mensagem(r.erro, QStringLiteral("Atenção"));
        return;
    }
    MostraRespostaXml(r.xmlResposta);
    QStringList linhas{QStringLiteral("Status Serviço"), QStringLiteral("Ambiente: ") + Ambiente(r.tpAmb),
                       QStringLiteral("Versão aplicativo: ") + r.verAplic,
                       QStringLiteral("Status Código: ") + QString::number(r.cStat), QStringLiteral("Motivo: ") + r.xMotivo,
                       QStringLiteral("UF: ") + r.cUF,
                       QStringLiteral("Data hora recebimento: ") + r.dhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                       QStringLiteral("Tempo médio: ") + r.tMed,
                       QStringLiteral("Data hora retorno: ") + r.dhRetorno.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))};
    // The remark line is listed for the CT-e only; the fields above are common to both types.
    if (tipo_ == TipoTransporte::CTe) linhas << QStringLiteral("Obs: ") + r.xObs;
    Mensagem(linhas.join(u'\n'), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 30);
}

// Saves pending edits, sends, shows the result, and then goes either to the consultation or to the
// printout.
void TFormTransporte::btnCriarEnviarClick() {
    // The send receives only the context and the id, so what is still being typed has to be stored
    // first. The id is read after that, when an inserted record has been saved.
    if (Lista.ativo() && (Lista.estado() == EstadoConsulta::Edicao || Lista.estado() == EstadoConsulta::Insercao))
        btnSalvarDetalheClick();
    const qint64 id = idAtual();
    if (!id) return;
    // Brings the settings panel to the record's company. The context does not depend on it, as it
    // takes the company from the record itself.
    if (tipo_ == TipoTransporte::MDFe) DefinirEmpresa(Lista.campo(u"empresa").comoTexto());
    fiscal::ContextoTransporte x = contexto();
    fiscal::ResultadoTransporte r;
    {
        // The MDF-e shows its steps; the window closes however the send ends.
        const bool mdfe = tipo_ == TipoTransporte::MDFe;
        // The destructor also runs when the send throws. The enclosing block ends before
        // mostraResultado, so the progress window is gone by the time messages and questions
        // appear.
        struct FechaProgresso {
            bool ativo;
            ~FechaProgresso() {
                if (ativo) JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
            }
        } fecha{mdfe};
        if (mdfe) {
            JanelaProgresso(QStringLiteral("Gerando MDFe..."), QStringLiteral("criar"), QStringLiteral("Gerando MDFe..."), 0, 7);
            x.progresso = [](const QString& passo) {
                JanelaProgresso(QStringLiteral("Gerando MDFe..."), QStringLiteral("andamento"), passo, 0, 1);
            };
        }
        r = fiscal::EnviaTransporte(x, id);
    }
    mostraResultado(r);
    // Accepting the consultation ends the method, so the printout is not opened as well. Declining
    // falls through, and the document is printed if the send succeeded.
    if (r.ofereceConsulta && Mensagem(QStringLiteral("Deseja consultar a situação do documento agora?"), QStringLiteral("Responda"),
                                      QStringLiteral("?")) == u"SIM") {
        btnConsultarClick();
        return;
    }
    if (r.ok) btnImprimirClick();
}

void TFormTransporte::btnConsultarClick() {
    const qint64 id = idAtual();
    if (!id) return;
    mostraResultado(fiscal::ConsultaTransporte(contexto(), id));
}

// Only opens the panel that asks for the reason; the request goes out in CancelamentoSigaClick.
void TFormTransporte::btnCancNFClick() {
    if (!idAtual()) {
        Mensagem(UsuarioLogado + QStringLiteral(", não existem registros em tela para serem cancelados !!!"),
                 QStringLiteral("Atenção"));
        DbgNFE->focaGrade();
        return;
    }
    PnCancelamento->adjustSize();
    MostraPainel(PnCancelamento, EdMotivoCancelamento, width(), height(), true);
    PnCancelamento->raise();
}

void TFormTransporte::EdMotivoCancelamentoChange() {
    // Counts the text as typed, spaces and line breaks included: 14 shows "not reached" and 15
    // "reached". The label only informs; it does not block the button.
    const int n = int(EdMotivoCancelamento->toPlainText().size());
    LbCaracteresCancelar->setText(n >= 15
                                      ? QStringLiteral("Caracteres digitados: %1, mínimo obrigatório já foi atingindo").arg(n)
                                      : QStringLiteral("Caracteres digitados: %1, Não atingiu o mínimo obrigatório de 15").arg(n));
}

void TFormTransporte::CancelamentoSigaClick() {
    // The panel does not remember a record: the one cancelled is the one current in the list when
    // the button is pressed.
    const qint64 id = idAtual();
    if (!id) return;
    const fiscal::ResultadoTransporte r = fiscal::CancelaTransporte(contexto(), id, EdMotivoCancelamento->toPlainText());
    mostraResultado(r);
    // The event travels in the result, so it can still be printed after mostraResultado has
    // refreshed the list.
    if (r.evento) ofereceImpressaoEvento(*r.evento);
    // The MDF-e desk returns to the list whatever the outcome. On the CT-e desk the panel stays
    // open with the reason still in it.
    if (tipo_ == TipoTransporte::MDFe) {
        PnCancelamento->hide();
        PnDetalhe->hide();
        FechaTabelasFilhas();
        escondePaineis();
    }
}

void TFormTransporte::btnImprimirClick() {
    const qint64 id = idAtual();
    if (!id) return;
    const fiscal::ContextoTransporte x = contexto();
    const fiscal::ImpressaoTransporte dados = fiscal::PreparaImpressao(x, id);
    // A message from the preparation means there is nothing to print, and it takes the place of
    // the document.
    if (!dados.mensagem.isEmpty()) {
        Mensagem(ComUsuario(dados.mensagem), QStringLiteral("Atenção"));
        return;
    }
    // Position 1 of the orientation combo is landscape. It is applied to the CT-e alone; the MDF-e
    // passes false whatever its setting says.
    const bool paisagem = tipo_ == TipoTransporte::CTe && x.cte.orientacao == 1;
    // When set, this hook receives the prepared data instead of the viewer, so the same path runs
    // without opening a window.
    if (imprime) imprime(dados, paisagem);
    else VisualizaDocumentoTransporte(dados, this, paisagem);
}

// The button exists only on the MDF-e desk, hence no test of tipo_. It acts on the current record,
// with no panel in between.
void TFormTransporte::BtnEncerrarClick() {
    const qint64 id = idAtual();
    if (!id) return;
    const fiscal::ResultadoTransporte r = fiscal::EncerraMdfe(contexto(), id);
    mostraResultado(r);
    if (r.evento) ofereceImpressaoEvento(*r.evento);
}

// Shared by cancellation, closing and the open-manifest query. Any answer other than "SIM" skips
// the printout, and the event itself is not affected.
void TFormTransporte::ofereceImpressaoEvento(const fiscal::EventoImpressao& evento) {
    if (Mensagem(QStringLiteral("Deseja imprimir este evento?"), QStringLiteral("Responda"), QStringLiteral("?")) != u"SIM") return;
    if (imprimeEvento) imprimeEvento(evento);
    else VisualizaEventoTransporte(evento, this);
}

// The query may need answers from the user midway, so the questions are handed over as callbacks
// and the operation itself stays free of widgets.
void TFormTransporte::btnConsultarNaoEncerradoClick() {
    const fiscal::ContextoTransporte x = contexto();
    fiscal::DialogosNaoEncerrados d;
    d.pergunta = [](const QString& texto) {
        return Mensagem(texto, QStringLiteral("Responda"), QStringLiteral("?")) == u"SIM";
    };
    // Separates giving up from an empty answer: Cancel returns nullopt, while OK on a blank field
    // returns an empty string.
    d.entrada = [this](const QString& titulo, const QString& rotulo, const QString& inicial) -> std::optional<QString> {
        if (entradaTexto) return entradaTexto(titulo, rotulo, inicial);
        bool ok = false;
        const QString v = QInputDialog::getText(this, titulo, rotulo, QLineEdit::Normal, inicial, &ok);
        if (!ok) return std::nullopt;
        return v;
    };
    d.registrado = [this](const fiscal::EventoImpressao& e) { ofereceImpressaoEvento(e); };
    const fiscal::ResultadoNaoEncerrados r = fiscal::ConsultaNaoEncerrados(x, d);
    if (r.cancelado) return;
    // With the service reached and at most two lines in the result, no message box appears; a
    // failed communication is always reported.
    if (r.linhas.size() > 2 || !r.consulta.comunicou) Mensagem(r.linhas.join(u'\n'), QStringLiteral("Atenção"));
    // Reopens the list with the same query, since manifests may have been closed through the
    // dialogs and their rows changed.
    if (Lista.ativo()) abreLista(Lista.sql());
    MostraRespostaXml(r.consulta.xmlResposta);
}
