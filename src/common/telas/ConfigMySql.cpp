/*
 * Runs the dialog that tells whether this machine keeps its MySQL data itself, serves it to a
 * network, or reads it from another address. ConfigMySql is the way in: it turns the first line of
 * the network file back into field values, then shows the dialog or connects straight away. The
 * combo slots keep the dependent rows in step, and mudandoRede_ silences them while code fills the
 * fields. GravarRedeClick checks the input, tries the server, then writes the network file and, if
 * confirmed, the account file. The functions at the end expose the dialog through a hook and the
 * form registry.
 */
#include "common/telas/ConfigMySql.h"

#include "formularios/RegistroFormularios.h"

#include "platform/ui/Formularios.h"
#include "core/Mensagem.h"
#include "core/ConexaoBanco.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/ArquivoTexto.h"
#include "platform/sys/Maquina.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Name set through DefineIdentidadeMaquina. Empty means none was set, and ConfigMySql then asks
// the machine itself. Being a local static, it is built on first use, so a call during program
// start finds it ready.
QString& NomeFixo() {
    static QString nome;
    return nome;
}
QString& IpFixo() {
    static QString ip;
    return ip;
}

// These texts are both what the user sees and the values the code compares with currentText(), so
// a changed wording has to go through these constants.
const QString Sim = QStringLiteral("Sim");
const QString Nao = QStringLiteral("Não");

// Sim is added first, so a new box starts on it; a caller that wants Nao must set it.
QComboBox* CaixaSimNao(QWidget* pai, const QString& nome) {
    auto* caixa = new QComboBox(pai);
    caixa->setObjectName(nome);
    caixa->addItems({Sim, Nao});
    return caixa;
}

} // namespace

// Takes effect at the next ConfigMySql call, which reads both values on entry. Each falls back on
// its own: an empty name with a given address keeps the address and looks up only the name.
void TConfiguracaoMySql::DefineIdentidadeMaquina(const QString& nome, const QString& ip) {
    NomeFixo() = nome;
    IpFixo() = ip;
}

// Builds the widgets and leaves the form in its standalone state. The stored settings are not read
// here, so ConfigMySql must be called to fill the fields.
TConfiguracaoMySql::TConfiguracaoMySql(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("ConfiguracaoMySql"));
    setWindowTitle(QStringLiteral("Configuração do Banco MySql"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* principal = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    GravarRede = new QPushButton(QStringLiteral("&Gravar"), this);
    GravarRede->setObjectName(QStringLiteral("GravarRede"));
    GravarRede->setToolTip(QStringLiteral("Executar"));
    SaidaRede = new QPushButton(QStringLiteral("Esc"), this);
    SaidaRede->setObjectName(QStringLiteral("SaidaRede"));
    SaidaRede->setToolTip(QStringLiteral("Saída"));
    barra->addWidget(GravarRede);
    barra->addWidget(SaidaRede);
    barra->addStretch();
    principal->addLayout(barra);

    auto* formulario = new QFormLayout;
    NomeMicro = new QLabel(this);
    NomeMicro->setObjectName(QStringLiteral("NomeMicro"));
    IpLocal = new QLabel(this);
    IpLocal->setObjectName(QStringLiteral("IpLocal"));
    UsaRede = CaixaSimNao(this, QStringLiteral("UsaRede"));
    EsteMicroServidor = CaixaSimNao(this, QStringLiteral("EsteMicroServidor"));
    IpServidor = new QLineEdit(this);
    IpServidor->setObjectName(QStringLiteral("IpServidor"));
    formulario->addRow(QStringLiteral("  Nome deste Micro na Rede =====>"), NomeMicro);
    formulario->addRow(QStringLiteral("  Endereço IP deste Micro =======>"), IpLocal);
    formulario->addRow(QStringLiteral("  Você está Instalando o Sistema em Rede ?"), UsaRede);
    // Kept in a member, unlike the labels the layout makes from plain text, because it has to be
    // hidden together with its box.
    rotuloServidor_ = new QLabel(QStringLiteral("  Este micro será o Servidor ?"), this);
    formulario->addRow(rotuloServidor_, EsteMicroServidor);
    rotuloEndereco_ = new QLabel(QStringLiteral("  Qual o Endereço IP do Servidor ?"), this);
    formulario->addRow(rotuloEndereco_, IpServidor);
    principal->addLayout(formulario);

    auto* conta = new QHBoxLayout;
    auto* campos = new QFormLayout;
    loginBd = new QLineEdit(this);
    loginBd->setObjectName(QStringLiteral("loginBd"));
    SenhaBD = new QLineEdit(this);
    SenhaBD->setObjectName(QStringLiteral("SenhaBD"));
    // The login is masked like the password, so neither can be read on the screen.
    for (QLineEdit* e : {loginBd, SenhaBD}) {
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));  // '#'
    }
    campos->addRow(QStringLiteral("Login MySql"), loginBd);
    campos->addRow(QStringLiteral("Senha MySql"), SenhaBD);
    conta->addLayout(campos);
    auto* nota = new QPlainTextEdit(this);
    nota->setReadOnly(true);
    nota->setPlainText(QStringList{
        QStringLiteral("  Gostaria de sua Particular Atenção antes de Preencher a senha do MySql"),
        QStringLiteral("1 ) Não é imperativo colocar senha no banco de dados MySql"),
        QStringLiteral("2 ) A senha do Banco de Dados só deve ser manipulado por técnico especializado"),
        QStringLiteral("     nesta operação para não causar transtornos operacionais."),
        QStringLiteral("3 ) Só use essa senha se você sabe a razão para que ela exista."),
        QStringLiteral("4 ) Se tiver dúvidas entre em contato com o suporte da Zelvar ou com uma de"),
        QStringLiteral("     nossas Revendas."),
        QStringLiteral("5 ) A senha é criptografada.")}
                           .join(QLatin1Char('\n')));
    nota->setMinimumWidth(520);
    conta->addWidget(nota);
    principal->addLayout(conta);

    // Both dependent rows start hidden to agree with Nao below. The signals are connected only
    // after this, so setting the first value does not run UsaRedeChange.
    mostraPerguntaServidor(false);
    mostraEndereco(false);
    UsaRede->setCurrentText(Nao);

    connect(GravarRede, &QPushButton::clicked, this, &TConfiguracaoMySql::GravarRedeClick);
    connect(SaidaRede, &QPushButton::clicked, this, &TConfiguracaoMySql::SaidaRedeClick);
    connect(UsaRede, &QComboBox::currentTextChanged, this, &TConfiguracaoMySql::UsaRedeChange);
    connect(EsteMicroServidor, &QComboBox::currentTextChanged, this, &TConfiguracaoMySql::EsteMicroServidorChange);
}

void TConfiguracaoMySql::mostraPerguntaServidor(bool mostra) {
    rotuloServidor_->setVisible(mostra);
    EsteMicroServidor->setVisible(mostra);
}

// More than looks: GravarRedeClick takes the visibility of this field as the sign that the machine
// is a client of another server. Showing or hiding it therefore changes what is demanded, tested
// and granted on saving.
void TConfiguracaoMySql::mostraEndereco(bool mostra) {
    rotuloEndereco_->setVisible(mostra);
    IpServidor->setVisible(mostra);
}

// Fills the form from the network file and decides whether the user sees it. With a file present,
// only the mode EDICAO opens the dialog, and any other mode goes straight to ConectaRede. With no
// file the dialog opens whatever the mode, since there is nothing to connect by. The :: names are
// the program's globals; the plain NomeMicro is the label on the form.
void TConfiguracaoMySql::ConfigMySql(const QString& modo) {
    ::NomeMicro = NomeFixo().isEmpty() ? NomeMaquinaLocal() : NomeFixo();
    ::IpMicro = IpFixo().isEmpty() ? EnderecoIpLocal() : IpFixo();
    NomeMicro->setText(::NomeMicro);
    IpLocal->setText(::IpMicro);

    // Back to the defaults first, so nothing remains from an earlier call. With the slots
    // silenced, the rows have to be hidden and the address cleared by hand below.
    mudandoRede_ = true;
    UsaRede->setCurrentText(Nao);
    EsteMicroServidor->setCurrentText(Sim);
    mudandoRede_ = false;
    mostraPerguntaServidor(false);
    mostraEndereco(false);
    IpServidor->clear();
    adjustSize();

    const QString caminho = CaminhoZelvarIni();
    if (QFileInfo(caminho).isFile()) {
        // Only the first line counts, and it is recognised by the markers GravarRedeClick writes:
        // "SERVIDOR IP" for the server, "IPSERVIDOR" for a client, "LOCAL IP" for a standalone
        // machine. The client line holds "IPSERVIDOR=" and "IPLOCAL=", so it matches neither of
        // the other two markers.
        const QString linha = LePrimeiraLinha(caminho);
        mudandoRede_ = true;
        if (linha.contains(QStringLiteral("SERVIDOR IP"))) {
            UsaRede->setCurrentText(Sim);
            EsteMicroServidor->setCurrentText(Sim);
            mostraPerguntaServidor(true);
            // Own address put in on purpose: it makes the comparison below true, so a server line
            // also gets the SERVIDOR role.
            IpServidor->setText(::IpMicro.trimmed());
        } else if (linha.contains(QStringLiteral("IPSERVIDOR"))) {
            UsaRede->setCurrentText(Sim);
            EsteMicroServidor->setCurrentText(Nao);
            mostraPerguntaServidor(true);
            mostraEndereco(true);
            IpServidor->setText(EnderecoServidorDaLinha(linha));
        }
        mudandoRede_ = false;
        // A machine whose server is itself, or which works alone, has no remote address. It takes
        // the role SERVIDOR and the address is emptied both here and in the main form. A client
        // line that names another address skips this and leaves PapelMaquina untouched.
        if (IpServidor->text().trimmed() == ::IpMicro.trimmed() || linha.contains(QStringLiteral("LOCAL IP"))) {
            IpServidor->clear();
            PapelMaquina = QStringLiteral("SERVIDOR");
            if (FormProceda)
                FormProceda->IpServidor.clear();
        }
        setWindowTitle(QStringLiteral("Configuração de Localização dos Dados"));
        if (modo == QStringLiteral("EDICAO"))
            exec();
        else
            ConectaRede();
        return;
    }
    setWindowTitle(QStringLiteral("Configuração de Localização dos Dados"));
    exec();
}

void TConfiguracaoMySql::SaidaRedeClick() { reject(); }

// Runs when the user changes the network answer. Turning it off hides and empties everything that
// depends on it; turning it on is first checked against replication.
void TConfiguracaoMySql::UsaRedeChange() {
    if (mudandoRede_)
        return;
    if (UsaRede->currentText() != Sim) {
        // This fires EsteMicroServidorChange if the value changes, which finds the network answer
        // off and hides the address too.
        EsteMicroServidor->setCurrentText(Nao);
        mostraPerguntaServidor(false);
        mostraEndereco(false);
        IpServidor->clear();
        return;
    }
    // A replicating machine keeps its own database and cannot join a network.
    bool replicando = false;
    // The check needs an open local database. Without one, or when the query fails or finds no
    // row, replicando stays false and the change goes ahead.
    if (FormProceda && FormProceda->ZelvarLocal.conectado()) {
        Consulta q(&FormProceda->ZelvarLocal);
        // One row is enough, as only the presence of a record matters.
        q.setSql(QStringLiteral("select recno from ipsincronia limit 1"));
        replicando = q.abre() && !q.vazio();
    }
    if (replicando) {
        // Silenced so that putting the answer back does not run this slot again. The dependent
        // rows have not been shown yet, so there is nothing else to undo.
        mudandoRede_ = true;
        UsaRede->setCurrentText(Nao);
        mudandoRede_ = false;
        Mensagem(UsuarioLogado +
                     QStringLiteral(", não é possível colocar em rede porque este micro este definido pra trabalhar "
                                    "replicando, será necessário excluir a informação do IP de replicação  na "
                                    "configuracção !!!"),
                 QStringLiteral("Muita Atenção"), QStringLiteral("OK"));
        return;
    }
    mostraPerguntaServidor(true);
    // Called directly because the box may not change and so would send no signal. After switching
    // the network off and on again it already holds Nao, and this call is what brings the address
    // row back.
    EsteMicroServidorChange();
    FocaCampo(EsteMicroServidor, QStringLiteral("N"));
}

void TConfiguracaoMySql::EsteMicroServidorChange() {
    if (mudandoRede_)
        return;
    // Both answers are tested because UsaRedeChange also sets this box to Nao when the network is
    // turned off, and the address must not appear then.
    if (EsteMicroServidor->currentText() == Nao && UsaRede->currentText() == Sim) {
        mostraEndereco(true);
        FocaCampo(IpServidor, QStringLiteral("N"));
    } else {
        mostraEndereco(false);
        IpServidor->clear();
    }
}

// Tries a short-lived connection to the address and returns whether it worked. The error text is
// not passed on; GravarRedeClick shows its own list of steps instead.
bool TConfiguracaoMySql::testaServidor(const QString& endereco) {
    // The typed address is the one tested: the address of the old file may
    // be the very one being corrected.  The account is the typed login, or
    // else the one of the account file.
    Conexao teste(QStringLiteral("TesteRede"));
    ApontaServidorRede(teste, endereco);
    teste.setBanco(NomesBancoAtual().nome20);
    // Limits how long the dialog waits on an address that does not answer, since the save handler
    // waits for this result.
    teste.setTempoLimiteConexao(5);
    if (!loginBd->text().trimmed().isEmpty()) {
        teste.setUsuario(loginBd->text().trimmed());
        teste.setSenha(SenhaBD->text());
    } else {
        // Starting point when no login was typed: root with an empty password. An account file
        // replaces the password, but the user only when the file is not in the old form and names
        // one. An old-form file with password p is thus tried as root with p.
        QString usuario = QStringLiteral("root");
        QString senha;
        if (const std::optional<ContaBanco> conta = LeArquivoContaBanco(CaminhoZelsqlIni())) {
            senha = conta->senha;
            if (!conta->formaAntiga && !conta->usuario.isEmpty())
                usuario = conta->usuario;
        }
        teste.setUsuario(usuario);
        teste.setSenha(senha);
    }
    QString erro;
    const bool ok = ConectaVerificando(teste, &erro);
    teste.desconecta();
    return ok;
}

// Works in a fixed order: address, account, connection test, network file, account file, then
// applying the settings. Each refusal returns with the dialog still open, and those before the
// first write change nothing on disk.
void TConfiguracaoMySql::GravarRedeClick() {
    // isVisibleTo asks whether the field would show if the dialog did, so it reflects
    // mostraEndereco and not the state of the window.
    const bool enderecoVisivel = IpServidor->isVisibleTo(this);
    const QString endereco = IpServidor->text().trimmed();
    if (enderecoVisivel && endereco.isEmpty()) {
        Mensagem(QStringLiteral("É Necessário colocar o Endereço IP do Servidor !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"));
        FocaCampo(IpServidor, QStringLiteral("N"));
        return;
    }

    // The account is checked before anything is written: a refused save
    // leaves both files as they were.
    const QString login = loginBd->text().trimmed();
    // Not trimmed, unlike the login: spaces at the ends are part of the password.
    const QString senha = SenhaBD->text();
    // Without a login the account part is skipped altogether, and a password typed alone is
    // neither checked nor saved.
    if (!login.isEmpty()) {
        if (senha.isEmpty()) {
            Mensagem(UsuarioLogado + QStringLiteral(", a senha nao pode ficar em Branco !!!"),
                     QStringLiteral("Muita Atenção"), QStringLiteral("OK"));
            FocaCampo(SenhaBD, QStringLiteral("N"));
            return;
        }
        // The login goes into a grant statement as a name.
        if (!IdentificadorSqlValido(login)) {
            Mensagem(UsuarioLogado + QStringLiteral(", o Login MySql só pode ter letras, números e \"_\" !!!"),
                     QStringLiteral("Muita Atenção"), QStringLiteral("OK"));
            FocaCampo(loginBd, QStringLiteral("N"));
            return;
        }
    }

    // Only a client has a server to reach. A standalone or server machine goes on without this
    // test.
    if (!endereco.isEmpty() && enderecoVisivel && !testaServidor(endereco)) {
        Mensagem(QStringList{QStringLiteral("Não consigo Acessar o Servidor de Endereço IP = [") + endereco +
                                 QStringLiteral("], para resolver este problema execute os seguintes passos:"),
                             QStringLiteral(" 1 - Verifique se o Servidor está ativo"),
                             QStringLiteral(" 2 - Se estiver tente se logar outra vez na rede"),
                             QStringLiteral(" 3 - Confirme se o IP do Servidor está Correto [") + endereco +
                                 QStringLiteral("]"),
                             QString(),
                             QStringLiteral(" 4 - Você deve Instalar e executar o Sistema Primeiro no Servidor.")}
                     .join(QLatin1Char('\n')),
                 QStringLiteral("Erro de Acesso a Rede (02M)!!!"), QStringLiteral("OK"), 0, 0, 600);
        FocaCampo(IpServidor, QStringLiteral("N"));
        return;
    }

    const QString caminho = CaminhoZelvarIni();
    // Must be read before the write below creates the file, because it decides at the end between
    // a restart and simply closing the dialog.
    const bool existia = QFileInfo(caminho).isFile();
    QString linha;
    if (UsaRede->currentText() != Sim) {
        linha = QStringLiteral("LOCAL IP");
    } else if (EsteMicroServidor->currentText() == Sim) {
        linha = QStringLiteral("SERVIDOR IP") + IpServidor->text();
        IpServidor->setText(::IpMicro);
    } else {
        // With server A and this machine B the line reads "REDE IPSERVIDOR=A  IPLOCAL=B".
        // ConfigMySql finds the word IPSERVIDOR in it and takes A back into the field.
        linha = QStringLiteral("REDE IPSERVIDOR=") + endereco + QStringLiteral("  IPLOCAL=") + ::IpMicro;
    }
    if (!GravaLinhas(caminho, {linha})) {
        Mensagem(QStringLiteral("Não foi possível gravar o arquivo ") + caminho + QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return;
    }
    // The network file is already written here. An answer other than SIM therefore gives up only
    // the account, and the new network settings stand.
    if (!login.isEmpty()) {
        const QString resposta =
            Mensagem(UsuarioLogado + QStringLiteral(" - Tem certeza que quer colocar senha no seu Banco de Dados, o "
                                                    "Sistema desligará Automaticamente ao final da Tarefa ?"),
                     QStringLiteral("Muita Atenção"), QStringLiteral("?"));
        if (resposta == QStringLiteral("SIM")) {
            if (!GravaArquivoContaBanco(CaminhoZelsqlIni(), login, senha)) {
                Mensagem(QStringLiteral("Não foi possível gravar o arquivo ") + CaminhoZelsqlIni() +
                             QStringLiteral(" !!!"),
                         QStringLiteral("Atenção"), QStringLiteral("OK"));
                return;
            }
            // Grants are made only on a machine that uses its own database. A client skips them
            // and just stores the account.
            if (!enderecoVisivel && FormProceda) {
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                FormProceda->MostrarAvisoProcesso(QStringLiteral("Grant"));
                Conexao local(QStringLiteral("Grant"));
                ApontaServidorLocal(local);
                // Connects with the account this run already holds, since the new one may not
                // exist on the server until the grants below have run.
                local.setUsuario(UsuarioBanco);
                local.setSenha(SenhaBanco);
                if (local.conecta()) {
                    // MySQL treats a bare name as valid from any host and name@localhost as a
                    // separate account, so both get the grant. For the login ana the targets are
                    // ana and ana@localhost. The name is joined unquoted, which relies on the
                    // IdentificadorSqlValido check above, while the password goes through
                    // CitaTextoSql.
                    for (const QString& conta : {login, login + QStringLiteral("@localhost")})
                        local.executa(QStringLiteral("grant all on *.* to ") + conta +
                                      QStringLiteral(" identified by ") + CitaTextoSql(senha));
                    local.desconecta();
                }
                FormProceda->MostrarAvisoProcesso(QStringLiteral("Stop no Banco de Dados"));
                // Comes after the grants and the disconnect, as they need the server running.
                ParaServidorLocal();
                FormProceda->MostrarAvisoProcesso(QString());
                // Pairs with setOverrideCursor above. Qt stacks these cursors, so a path that left
                // without this call would keep the wait cursor.
                QGuiApplication::restoreOverrideCursor();
            }
            EncerraPrograma();
        }
    }
    // The new settings apply at once (a new account only after the restart
    // above: the old one is what this run still holds).
    if (FormProceda) {
        // The account is reloaded before ConectaRede, so that the connection follows what was just
        // saved.
        FormProceda->CarregaSenha();
        ConectaRede();
    }
    // A file that was there before means the program was already running on other settings, so it
    // is closed. On a first configuration the dialog just accepts and the run goes on.
    if (existia) {
        Mensagem(UsuarioLogado + QStringLiteral(", Será necessário reiniciar o sistema !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        EncerraPrograma();
    }
    accept();
}

// Prepares the local server and reports a failure to the user; the bool argument is not used.
void TConfiguracaoMySql::InstalarMySql5(bool) {
    if (FormProceda)
        FormProceda->MostrarAvisoProcesso(QStringLiteral("Verificando MySql"));
    QString erro;
    // The databases are created only if the server started. Both steps share erro, so the message
    // below carries the text of the one that failed.
    const bool pronto = IniciaServidorLocal(&erro) && CriaBancosLocais(&erro);
    if (FormProceda)
        FormProceda->MostrarAvisoProcesso(QString());
    if (!pronto)
        Mensagem(UsuarioLogado + QStringLiteral(", o servidor local não pôde ser preparado: ") + erro,
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
}

// Fills the hook through which other code opens this dialog without depending on its class. Each
// call builds a new dialog on the stack, which works because exec() returns only after the window
// closes.
void InstalaConfigMySql() {
    ConfigMySqlGancho = [](const QString& modo) {
        TConfiguracaoMySql configuracao;
        configuracao.ConfigMySql(modo);
    };
}

// Both registrations must use the same form name, as the entry is looked up for the form created
// under it.
void RegistraTelaConfigMySql() {
    // The utilities menu's "Rede" button opens the form through the registry,
    // with the window's top and the mode as arguments.
    RegistraFormulario(QStringLiteral("TConfiguracaoMySql"), [] { return new TConfiguracaoMySql; });
    // The mode is the second argument, index 1. A request that gives fewer arguments gets EDICAO,
    // so the dialog is shown instead of connecting silently.
    RegistraEntrada(QStringLiteral("TConfiguracaoMySql"), QStringLiteral("ConfigMySql"),
                    [](QWidget* form, const PedidoEntrada& pedido) {
                        auto* configuracao = qobject_cast<TConfiguracaoMySql*>(form);
                        if (!configuracao) return;
                        configuracao->ConfigMySql(pedido.argumentos.value(1, QStringLiteral("EDICAO")));
                    });
}
