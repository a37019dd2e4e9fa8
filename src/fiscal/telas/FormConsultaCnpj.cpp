#include "fiscal/telas/FormConsultaCnpj.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "customers/Clientes.h"
#include "fiscal/ConfiguracaoFiscal.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

void Banner(const QString& texto) {
    if (FormProceda) FormProceda->MostrarAvisoProcesso(texto);
}

}  // namespace

TFormConsultaCnpj::TFormConsultaCnpj(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FormConsultaCnpj"));
    setWindowTitle(QStringLiteral("Consulta de CNPJ"));
    config_ = fiscal::LeConfiguracaoCnpj();

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("CNPJ"), this), 0, 0);
    EditCNPJ = new QLineEdit(this);
    EditCNPJ->setObjectName(QStringLiteral("EditCNPJ"));
    EditCNPJ->setInputMask(QStringLiteral("99999999/9999-99;_"));
    topo->addWidget(EditCNPJ, 0, 1);
    ImagemCaptcha = new QLabel(this);
    ImagemCaptcha->setObjectName(QStringLiteral("ImagemCaptcha"));
    ImagemCaptcha->setMinimumSize(180, 50);
    ImagemCaptcha->setFrameShape(QFrame::Box);
    topo->addWidget(ImagemCaptcha, 0, 2, 2, 1);
    topo->addWidget(new QLabel(QStringLiteral("Código da imagem"), this), 1, 0);
    EditCaptcha = new QLineEdit(this);
    EditCaptcha->setObjectName(QStringLiteral("EditCaptcha"));
    topo->addWidget(EditCaptcha, 1, 1);
    LabAtualizarCaptcha = new QPushButton(QStringLiteral("Atualizar Imagem"), this);
    LabAtualizarCaptcha->setObjectName(QStringLiteral("LabAtualizarCaptcha"));
    LabAtualizarCaptcha->setFlat(true);
    topo->addWidget(LabAtualizarCaptcha, 2, 2);
    CkEnderecoAlterntivo = new QCheckBox(QStringLiteral("Usar endereço alternativo"), this);
    CkEnderecoAlterntivo->setObjectName(QStringLiteral("CkEnderecoAlterntivo"));
    CkEnderecoAlterntivo->setChecked(config_.usarAlternativo);
    topo->addWidget(CkEnderecoAlterntivo, 2, 1);
    auto* label1 = new QPushButton(QStringLiteral("Endereço usado da Receita para obter os dados"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFlat(true);
    topo->addWidget(label1, 3, 0, 1, 3);
    raiz->addLayout(topo);

    auto* campos = new QGridLayout;
    int linha = 0;
    auto campo = [&](QLineEdit*& e, const char* nome, const QString& rotulo, int coluna) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->installEventFilter(this);
        e->setMinimumWidth(coluna == 0 ? 260 : 160);
        campos->addWidget(new QLabel(rotulo, this), linha, coluna * 2);
        campos->addWidget(e, linha, coluna * 2 + 1);
    };
    campo(EditTipo, "EditTipo", QStringLiteral("Tipo Empresa"), 0);
    campo(EditAbertura, "EditAbertura", QStringLiteral("Abertura"), 1);
    ++linha;
    campo(EditRazaoSocial, "EditRazaoSocial", QStringLiteral("Razão Social"), 0);
    campo(EditSituacao, "EditSituacao", QStringLiteral("Situação"), 1);
    ++linha;
    campo(EditFantasia, "EditFantasia", QStringLiteral("Nome Fantasia"), 0);
    campo(EditNumero, "EditNumero", QStringLiteral("Número"), 1);
    ++linha;
    campo(EditEndereco, "EditEndereco", QStringLiteral("Endereço"), 0);
    campo(EditComplemento, "EditComplemento", QStringLiteral("Complemento"), 1);
    ++linha;
    campo(EditBairro, "EditBairro", QStringLiteral("Bairro"), 0);
    campo(EditCidade, "EditCidade", QStringLiteral("Cidade"), 1);
    ++linha;
    campo(EditUF, "EditUF", QStringLiteral("UF"), 0);
    campo(EditCEP, "EditCEP", QStringLiteral("CEP"), 1);
    raiz->addLayout(campos);

    // The services' addresses: configuration a shop types here, kept in the
    // settings file.
    auto* enderecos = new QGroupBox(QStringLiteral("Endereços da consulta"), this);
    enderecos->setObjectName(QStringLiteral("GbEnderecos"));
    auto* formEnderecos = new QFormLayout(enderecos);
    auto endereco = [&](QLineEdit*& e, const char* nome, const QString& rotulo, const QString& valor, const QString& dica) {
        e = new QLineEdit(valor, enderecos);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMinimumWidth(420);
        e->setPlaceholderText(dica);
        e->installEventFilter(this);
        formEnderecos->addRow(rotulo, e);
    };
    endereco(EditEnderecoAlternativo, "EditEnderecoAlternativo", QStringLiteral("Serviço alternativo"),
             config_.enderecoAlternativo, QStringLiteral("https://servidor (a consulta pede /v1/cnpj/ e os 14 números)"));
    endereco(EditEnderecoCaptcha, "EditEnderecoCaptcha", QStringLiteral("Imagem da Receita"), config_.enderecoCaptcha,
             QStringLiteral("https://... (imagem de verificação)"));
    endereco(EditEnderecoConsulta, "EditEnderecoConsulta", QStringLiteral("Consulta da Receita"), config_.enderecoConsulta,
             QStringLiteral("https://... (recebe o CNPJ e o código da imagem)"));
    endereco(EditPaginaReceita, "EditPaginaReceita", QStringLiteral("Página da Receita"), config_.paginaReceita,
             QStringLiteral("https://... (aberta no navegador)"));
    BtGravarEnderecos = new QPushButton(QStringLiteral("&Gravar Endereços"), enderecos);
    BtGravarEnderecos->setObjectName(QStringLiteral("BtGravarEnderecos"));
    BtGravarEnderecos->setAutoDefault(false);
    formEnderecos->addRow(QString(), BtGravarEnderecos);
    raiz->addWidget(enderecos);

    auto* barra = new QHBoxLayout;
    BtConsultaCnpjConsultar = new QPushButton(QStringLiteral("Consultar CNPJ"), this);
    BtConsultaCnpjConsultar->setObjectName(QStringLiteral("BtConsultaCnpjConsultar"));
    BtConsultaCnpjCapturar = new QPushButton(QStringLiteral("Transferir dados (Alt + S)"), this);
    BtConsultaCnpjCapturar->setObjectName(QStringLiteral("BtConsultaCnpjCapturar"));
    BtConsultaCnpjCapturar->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    BtConsultaCnpjSair = new QPushButton(QStringLiteral("Sair"), this);
    BtConsultaCnpjSair->setObjectName(QStringLiteral("BtConsultaCnpjSair"));
    for (QPushButton* b : {BtConsultaCnpjConsultar, BtConsultaCnpjCapturar, BtConsultaCnpjSair}) {
        b->setAutoDefault(false);
        barra->addWidget(b);
    }
    raiz->addLayout(barra);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] {
        LabAtualizarCaptchaClick();
        EditCaptcha->setFocus();
    });
    connect(LabAtualizarCaptcha, &QPushButton::clicked, this, [this] { LabAtualizarCaptchaClick(); });
    connect(BtConsultaCnpjConsultar, &QPushButton::clicked, this, [this] { BtConsultaCnpjConsultarClick(); });
    connect(BtConsultaCnpjCapturar, &QPushButton::clicked, this, [this] { BtConsultaCnpjCapturarClick(); });
    connect(BtConsultaCnpjSair, &QPushButton::clicked, this, [this] { close(); });
    connect(CkEnderecoAlterntivo, &QCheckBox::clicked, this, [this] { CkEnderecoAlterntivoClick(); });
    connect(label1, &QPushButton::clicked, this, [this] { Label1Click(); });
    connect(BtGravarEnderecos, &QPushButton::clicked, this, [this] { static_cast<void>(GravarEnderecosClick()); });
    connect(EditCaptcha, &QLineEdit::returnPressed, this, [this] { BtConsultaCnpjConsultarClick(); });
    EditCNPJ->installEventFilter(this);
    EditCaptcha->installEventFilter(this);
}

bool TFormConsultaCnpj::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QLineEdit*>(o);
    if (w && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, e->type() == QEvent::FocusIn ? QColor(255, 255, 128)
                                   : w->isReadOnly()            ? QColor(Qt::lightGray)
                                                                : QColor(Qt::white));
        w->setPalette(p);
    }
    return QDialog::eventFilter(o, e);
}

void TFormConsultaCnpj::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Timer1->start();
}

void TFormConsultaCnpj::limpa() {
    for (QLineEdit* e : {EditTipo, EditRazaoSocial, EditAbertura, EditFantasia, EditEndereco, EditNumero, EditComplemento,
                         EditBairro, EditCidade, EditUF, EditCEP, EditSituacao})
        e->clear();
}

void TFormConsultaCnpj::preenche(const fiscal::DadosCnpj& d) {
    EditTipo->setText(d.tipo);
    EditRazaoSocial->setText(d.nome);
    EditAbertura->setText(d.abertura);
    EditFantasia->setText(d.fantasia);
    EditEndereco->setText(d.logradouro);
    EditNumero->setText(d.numero);
    EditComplemento->setText(d.complemento);
    EditBairro->setText(d.bairro);
    EditCidade->setText(d.municipio);
    EditUF->setText(d.uf);
    EditCEP->setText(d.cep);
    EditSituacao->setText(d.situacao);
}

fiscal::DadosCnpj TFormConsultaCnpj::dados() const {
    return {EditTipo->text(),    EditRazaoSocial->text(), EditAbertura->text(), EditFantasia->text(),
            EditEndereco->text(), EditNumero->text(),     EditComplemento->text(), EditBairro->text(),
            EditCidade->text(),  EditUF->text(),          EditCEP->text(),       EditSituacao->text()};
}

void TFormConsultaCnpj::LabAtualizarCaptchaClick() {
    if (CkEnderecoAlterntivo->isChecked()) {
        setWindowTitle(QStringLiteral("Consulta de CNPJ"));
        ConsultaServicoAlternativo(SoNumeros(EditCNPJ->text()).trimmed(), true);
        return;
    }
    Banner(QString());
    QString erro;
    const QByteArray figura = fiscal::BaixaCaptchaCnpj(config_, &erro);
    QPixmap p;
    if (!figura.isEmpty() && p.loadFromData(figura)) {
        QFile f(JuntaCaminho(PastaPrograma(), QStringLiteral("captch.png")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(figura);
        ImagemCaptcha->setPixmap(p);
        EditCaptcha->clear();
        EditCaptcha->setFocus();
        return;
    }
    Banner(QString());
    setWindowTitle(QStringLiteral("Consulta de CNPJ"));
    if (Mensagem(UsuarioLogado + QStringLiteral(", problemas com o link da Receita Federal, deseja consultar em um "
                                                "endereço alternativo?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) == u"SIM") {
        CkEnderecoAlterntivo->setChecked(true);
        fiscal::GravaUsarEnderecoAlternativo(true);
        ConsultaServicoAlternativo(SoNumeros(EditCNPJ->text()).trimmed(), true);
    }
}

void TFormConsultaCnpj::BtConsultaCnpjConsultarClick() {
    Banner(QString());
    if (CkEnderecoAlterntivo->isChecked()) {
        ConsultaServicoAlternativo(SoNumeros(EditCNPJ->text()).trimmed(), false);
        return;
    }
    if (EditCaptcha->text().trimmed().isEmpty()) {
        Mensagem(QStringLiteral("Preencha o código da imagem!"), QStringLiteral("ATENÇÃO"));
        EditCaptcha->setFocus();
        return;
    }
    const fiscal::RespostaCnpj r = fiscal::ConsultaCnpjCaptcha(config_, EditCNPJ->text(), EditCaptcha->text().trimmed());
    if (!r.comunicou || !r.encontrado()) {
        Mensagem(r.comunicou ? r.mensagem : r.erro, QStringLiteral("Erro"));
        Mensagem(QStringLiteral("Erro ao enviar o solicitação, o código deve está errado ou o servidor da receita não está "
                                "respondendo! Tente novamente o código ou atualize a imagem e volte a tentar!"),
                 QStringLiteral("ATENÇÃO"));
        EditCaptcha->setFocus();
        return;
    }
    preenche(r.dados);
}

bool TFormConsultaCnpj::ConsultaServicoAlternativo(const QString& digitos, bool pergunta) {
    if (digitos.trimmed().isEmpty()) {
        Mensagem(QStringLiteral("O CNPJ deve ser informado para que seja realizada a consulta!"), QStringLiteral("ATENÇÃO"));
        EditCaptcha->setFocus();
        return false;
    }
    limpa();
    Banner(QStringLiteral("Consultando, aguarde..."));
    // One request: a look-up is never sent twice.
    const fiscal::RespostaCnpj r = fiscal::ConsultaCnpjAlternativo(config_, digitos);
    Banner(QString());
    if (!r.comunicou) {
        Mensagem(QStringLiteral("Erro ao tentar o link secundário: \n") + r.erro, QStringLiteral("ATENÇÃO"));
        if (pergunta) EditCaptcha->setFocus();
        return false;
    }
    if (!r.encontrado()) {
        Mensagem(QStringLiteral("Erro ao tentar o link secundário: \nStatus: ") + r.status + QStringLiteral("\r\nmenssagem: ") +
                     r.mensagem,
                 QStringLiteral("ATENÇÃO"));
        if (pergunta) EditCaptcha->setFocus();
        return false;
    }
    preenche(r.dados);
    if (pergunta && Mensagem(UsuarioLogado + QStringLiteral(", os dados foram obtidos com sucesso, deseja prosseguir?"),
                             QStringLiteral("Responda-me"), QStringLiteral("?")) == u"SIM")
        BtConsultaCnpjCapturarClick();
    return true;
}

void TFormConsultaCnpj::BtConsultaCnpjCapturarClick() { close(); }

void TFormConsultaCnpj::CkEnderecoAlterntivoClick() {
    fiscal::GravaUsarEnderecoAlternativo(CkEnderecoAlterntivo->isChecked());
}

bool TFormConsultaCnpj::GravarEnderecosClick() {
    fiscal::ConfiguracaoCnpj c = config_;
    const std::pair<QLineEdit*, QString*> campos[] = {{EditEnderecoAlternativo, &c.enderecoAlternativo},
                                                       {EditEnderecoCaptcha, &c.enderecoCaptcha},
                                                       {EditEnderecoConsulta, &c.enderecoConsulta},
                                                       {EditPaginaReceita, &c.paginaReceita}};
    for (const auto& [edit, valor] : campos) {
        const QString e = fiscal::EnderecoCnpj(edit->text());
        if (!fiscal::EnderecoCnpjSeguro(e)) {
            Mensagem(UsuarioLogado + QStringLiteral(", o endereço [") + e +
                         QStringLiteral("] não foi aceito: a consulta só usa conexão segura (https://) !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"));
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        edit->setText(e);
        *valor = e;
    }
    if (!fiscal::GravaEnderecosCnpj(c)) {
        Mensagem(UsuarioLogado + QStringLiteral(", os endereços não foram gravados no arquivo de configuração [") +
                     fiscal::ArquivoConfiguracaoFiscal() + QStringLiteral("] !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return false;
    }
    config_ = c;
    return true;
}

void TFormConsultaCnpj::Label1Click() {
    Banner(QString());
    if (!config_.paginaReceita.isEmpty()) QDesktopServices::openUrl(QUrl(config_.paginaReceita));
}

void ConsultarCnpj(const QString& cnpj, Consulta* dados, const QString& tabela, const QString&) {
    TFormConsultaCnpj form;
    form.EditCNPJ->setText(SoNumeros(cnpj).trimmed());
    form.exec();
    // Whatever closed the form, what it found goes to the record.
    if (dados) fiscal::CopiaDadosCnpj(form.dados(), *dados, tabela);
}

void RegistraTelaConsultaCnpj() {
    const QString classe = QStringLiteral("TFormConsultaCnpj");
    RegistraFormulario(classe, [] { return new TFormConsultaCnpj; });
    ConsultarCnpjGancho = [](const QString& cnpj, Consulta& dados, const QString& tipo) { ConsultarCnpj(cnpj, &dados, tipo); };
}
