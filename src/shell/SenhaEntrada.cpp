#include "shell/SenhaEntrada.h"

#include "common/telas/ListasTabela.h"

#include "core/Arquivos.h"
#include "common/telas/Avisos.h"
#include "common/CargaServidor.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Figuras.h"
#include "exchange/Autoria.h"
#include "formularios/RegistroFormularios.h"
#include "common/Lancamentos.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "common/RotinasSql.h"
#include "common/Sessao.h"
#include "core/Empresas.h"
#include "core/ConexaoBanco.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "schema/Replicacao.h"
#include "core/RotinasTexto.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Temporizadores.h"
#include "core/Validacoes.h"
#include "core/Variaveis.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "schema/Catalogos.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "platform/ui/ImageGen.h"
#include "shell/Inicio.h"
#include "common/telas/Teclado.h"
#include "common/Senhas.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const long long CorAmareloClaro = 8454143;
const long long CorPrata = 12632256;

QColor CorDelphi(long long c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

void Pinta(QWidget* w, const QColor& cor) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    w->setPalette(p);
}

// A picture for a button whose picture file is missing: its hint on a
// rounded plate, so the screen stays usable on a fresh installation.
QPixmap PlacaBotao(const QString& texto, QSize tamanho, const QColor& cor) {
    QPixmap p(tamanho);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(cor);
    g.setPen(cor.darker(140));
    g.drawRoundedRect(QRectF(1, 1, tamanho.width() - 2, tamanho.height() - 2), 6, 6);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(qMax(10, tamanho.height() / 4));
    g.setFont(f);
    g.drawText(p.rect(), Qt::AlignCenter | Qt::TextWordWrap, texto);
    return p;
}

TImageGen* NovoBotao(QWidget* pai, const char* nome, const QString& dica, const QColor& cor) {
    auto* b = new TImageGen(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setFixedSize(76, 44);
    b->setFocusPolicy(Qt::NoFocus);
    b->setPicture1(PlacaBotao(dica, b->size(), cor));
    b->setPicture2(PlacaBotao(dica, b->size(), cor.lighter(125)));
    return b;
}

// Password fields show "#" for every character typed.
class EstiloSenha : public QProxyStyle {
public:
    int styleHint(StyleHint dica, const QStyleOption* opcao, const QWidget* w, QStyleHintReturn* retorno) const override {
        if (dica == SH_LineEdit_PasswordCharacter) return '#';
        return QProxyStyle::styleHint(dica, opcao, w, retorno);
    }
};

QStyle* EstiloDasSenhas() {
    static EstiloSenha* estilo = [] {
        auto* e = new EstiloSenha;
        e->setParent(qApp);
        return e;
    }();
    return estilo;
}

QLineEdit* NovaSenha(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setEchoMode(QLineEdit::Password);
    e->setStyle(EstiloDasSenhas());
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        if (t != t.toUpper()) {
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        }
    });
    return e;
}

QComboBox* NovoApelido(QWidget* pai, const char* nome) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    QLineEdit* e = c->lineEdit();
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        if (t != t.toUpper()) {
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        }
    });
    return c;
}

QLabel* Rotulo(QWidget* pai, const QString& texto, const char* nome = nullptr) {
    auto* l = new QLabel(texto, pai);
    if (nome) l->setObjectName(QString::fromLatin1(nome));
    l->setAutoFillBackground(true);
    l->setMargin(3);
    return l;
}

QWidget* NovoPainel(QWidget* pai, const char* nome) {
    auto* p = new QFrame(pai);
    p->setObjectName(QString::fromLatin1(nome));
    p->setStyleSheet(QStringLiteral("#%1{background:rgba(255,255,255,235);border:1px solid #1d3f74;border-radius:8px;}")
                         .arg(QString::fromLatin1(nome)));
    return p;
}

QString TextoCampo(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return {};
}

void Banner(const QString& texto) {
    QString r;
    MostraAviso(texto, QString(), QStringLiteral("+"), Variaveis ? Variaveis->CorSolida : 5723991,
                Variaveis ? Variaveis->CorSolidaFonte : 16777215, 16, nullptr, 0, r);
}

void FechaBanner() {
    QString r;
    MostraAviso(QString(), QString(), QStringLiteral("x"), 0, 0, 16, nullptr, 0, r);
}

QString Modulo() { return NomeModulo; }

void CopiaFotos(Consulta& origem, Consulta& destino) {
    for (const char* nome : {"Foto", "Foto48x48", "Foto32x32", "Foto22x22"}) {
        const QString n = QString::fromLatin1(nome);
        if (!origem.ativo() || origem.vazio() || !origem.temCampo(n) || !destino.temCampo(n)) continue;
        const Campo o = origem.campo(n);
        if (o.isNull()) destino.campo(n).defineNulo();
        else destino.campo(n).defineBytes(o.comoBytes());
    }
}

// The user's row in the list of who is signed in; false (logged) when it
// could not be written.
bool RegistraPresenca(Conexao& rede) {
    Consulta fotos(&rede, QStringLiteral("QueryFotos"));
    AbreSql(fotos, rede,
            QStringLiteral("select recno,Foto,Foto48x48,Foto32x32,Foto22x22 from vendedor where apelido=") +
                Aspas(UsuarioLogado));
    Consulta p(&rede, QStringLiteral("QueryPresenca"));
    AbreSql(p, rede,
            QStringLiteral("select recno,usuario,micro,data,dataatividade,setor,sexo,tipo,Foto,Foto48x48,Foto32x32,"
                           "Foto22x22,sistema from usuario where usuario=") +
                Aspas(UsuarioLogado));
    // A presence table missing from the database is declared and opened again.
    if (!p.ativo() && ExecutaDeclaracaoRegistrada(QStringLiteral("usuario")))
        AbreSql(p, rede,
                QStringLiteral("select recno,usuario,micro,data,dataatividade,setor,sexo,tipo,Foto,Foto48x48,Foto32x32,"
                               "Foto22x22,sistema from usuario where usuario=") +
                    Aspas(UsuarioLogado));
    if (p.ativo()) {
        if (p.vazio())
            p.anexa();
        else
            p.edita();
        const QDateTime agora = DataHoraHoje.isValid() ? DataHoraHoje : QDateTime::currentDateTime();
        p.campo(u"usuario").define(UsuarioLogado);
        p.campo(u"micro").define(NomeMicro);
        p.campo(u"data").defineDataHora(agora);
        p.campo(u"dataatividade").defineDataHora(agora);
        p.campo(u"setor").define(SetorUsuario);
        p.campo(u"sexo").define(SexoUsuario);
        p.campo(u"tipo").define(TipoAcesso);
        CopiaFotos(fotos, p);
        p.campo(u"sistema").define(NomeModulo);
        if (!p.grava()) {
            RegistraLog(QStringLiteral("Senha"), QStringLiteral("usuario\r\n") + p.erro().mensagem);
            p.cancela();
            return false;
        }
    }
    return true;
}

} // namespace

// ---- the crash marker ------------------------------------------------------------------------

bool MarcadorQuedaExiste() { return QFile::exists(ArquivoMarcaModulo(NomeModulo)); }

QString TextoDesligamentoAnormal() {
    return QStringLiteral("O sistema [") + Modulo() +
           QStringLiteral("] foi desligado de maneira incorreta por motivo de queda de energia ou travamento do micro, "
                          "este tipo de ") +
           QStringLiteral("evento poderá causar danos ao banco de dados e ao sistema operacional do seu micro. Se o "
                          "problema persistir será necessário ") +
           QStringLiteral("comprar um No-Break !!!");
}

QString DetalheDesligamentoAnormal() {
    return QStringLiteral("Desligamento Anormal do Sistema por queda de energia ou travamento de micro, se continuar "
                          "será necessário instalar um NoBreak para evitar perda de dados.") +
           QStringLiteral("\r\n") + QStringLiteral("Micro [") + NumeroMaquina + u']' + QStringLiteral("\r\n") +
           QStringLiteral("Nome [") + NomeMicro + u']';
}

QString DetalheEncerramentoSemQueda() {
    return QStringLiteral("Desligamento Anormal do Sistema: o programa foi encerrado sem passar pela saída "
                          "(travamento ou encerramento forçado do programa); o banco de dados deste micro continuou "
                          "ativo, não houve queda de energia.") +
           QStringLiteral("\r\n") + QStringLiteral("Micro [") + NumeroMaquina + u']' + QStringLiteral("\r\n") +
           QStringLiteral("Nome [") + NomeMicro + u']';
}

// ---- construction -------------------------------------------------------------------------------

TFrameSenhaEntrada::TFrameSenhaEntrada(QWidget* pai) : TFrameTransparent(pai) {
    setObjectName(QStringLiteral("TFrameSenhaEntrada"));
    const QColor azul(29, 63, 116), verde(30, 120, 60), vermelho(150, 30, 30);

    // Login panel.
    PnEntradaSenha = NovoPainel(this, "PnEntradaSenha");
    {
        auto* g = new QGridLayout(PnEntradaSenha);
        g->setContentsMargins(14, 14, 14, 14);
        LogoCliente = new QLabel(PnEntradaSenha);
        LogoCliente->setObjectName(QStringLiteral("LogoCliente"));
        LogoCliente->setFixedSize(150, 90);
        LogoCliente->setAlignment(Qt::AlignCenter);
        LogoCliente->setScaledContents(false);
        ImZelvar = new QLabel(PnEntradaSenha);
        ImZelvar->setObjectName(QStringLiteral("ImZelvar"));
        ImZelvar->setStyleSheet(QStringLiteral("font-size:17px;font-weight:bold;color:#1d3f74;"));
        LbNomeUsuario = Rotulo(PnEntradaSenha, QStringLiteral("Usuário"), "LbNomeUsuario");
        LbEntradaSenhaUsuario = Rotulo(PnEntradaSenha, QStringLiteral("Senha"), "LbEntradaSenhaUsuario");
        ApelidoAcesso = NovoApelido(PnEntradaSenha, "ApelidoAcesso");
        SenhaAcesso = NovaSenha(PnEntradaSenha, "SenhaAcesso");
        SigaSenha = NovoBotao(PnEntradaSenha, "SigaSenha", QStringLiteral("Executar"), verde);
        SaidaControl = NovoBotao(PnEntradaSenha, "SaidaControl", QStringLiteral("Saída"), vermelho);
        MudarSenha = NovoBotao(PnEntradaSenha, "MudarSenha", QStringLiteral("Alterar Senha"), azul);
        Configurar = NovoBotao(PnEntradaSenha, "Configurar", QStringLiteral("Configurar Email de Resposta"), azul);
        Configurar->setPicture1(PlacaBotao(QStringLiteral("Email"), Configurar->size(), azul));
        Configurar->setPicture2(PlacaBotao(QStringLiteral("Email"), Configurar->size(), azul.lighter(125)));
        NomeRevenda = new QLabel(PnEntradaSenha);
        NomeRevenda->setObjectName(QStringLiteral("NomeRevenda"));
        TelefoneRevenda = new QLabel(PnEntradaSenha);
        TelefoneRevenda->setObjectName(QStringLiteral("TelefoneRevenda"));
        ImZelvar->setWordWrap(true);
        ImZelvar->setAlignment(Qt::AlignCenter);
        g->addWidget(ImZelvar, 0, 0, 1, 4);
        g->addWidget(LogoCliente, 1, 0, 1, 4, Qt::AlignCenter);
        g->addWidget(LbNomeUsuario, 2, 0);
        g->addWidget(ApelidoAcesso, 2, 1, 1, 3);
        g->addWidget(LbEntradaSenhaUsuario, 3, 0);
        g->addWidget(SenhaAcesso, 3, 1, 1, 3);
        auto* botoes = new QHBoxLayout;
        for (TImageGen* b : {SigaSenha, MudarSenha, Configurar, SaidaControl}) botoes->addWidget(b);
        g->addLayout(botoes, 4, 0, 1, 4);
        g->addWidget(NomeRevenda, 5, 0, 1, 2);
        g->addWidget(TelefoneRevenda, 5, 2, 1, 2);
        ApelidoAcesso->setMinimumWidth(220);
    }

    // Password change panel.
    PnSenhaNova = NovoPainel(this, "PnSenhaNova");
    {
        auto* g = new QGridLayout(PnSenhaNova);
        g->setContentsMargins(14, 14, 14, 14);
        ApelidoNovo = new QLineEdit(PnSenhaNova);
        ApelidoNovo->setObjectName(QStringLiteral("ApelidoNovo"));
        ApelidoNovo->setReadOnly(true);
        Pinta(ApelidoNovo, CorDelphi(CorPrata));
        SenhaAntiga = NovaSenha(PnSenhaNova, "SenhaAntiga");
        SenhaNova = NovaSenha(PnSenhaNova, "SenhaNova");
        RepitaSenha = NovaSenha(PnSenhaNova, "RepitaSenha");
        GravarNova = NovoBotao(PnSenhaNova, "GravarNova", QStringLiteral("Executar"), verde);
        SairNova = NovoBotao(PnSenhaNova, "SairNova", QStringLiteral("Saída"), vermelho);
        const QList<QPair<QString, QWidget*>> linhas{{QStringLiteral("Usuário"), ApelidoNovo},
                                                     {QStringLiteral("Senha Antiga"), SenhaAntiga},
                                                     {QStringLiteral("Senha Nova"), SenhaNova},
                                                     {QStringLiteral("Repita Senha Nova"), RepitaSenha}};
        int i = 0;
        for (const auto& [texto, campo] : linhas) {
            g->addWidget(Rotulo(PnSenhaNova, texto), i, 0);
            g->addWidget(campo, i++, 1);
        }
        auto* botoes = new QHBoxLayout;
        botoes->addWidget(GravarNova);
        botoes->addWidget(SairNova);
        g->addLayout(botoes, i, 0, 1, 2);
    }

    // E-mail signature panel.
    PnConfig = NovoPainel(this, "PnConfig");
    {
        auto* g = new QGridLayout(PnConfig);
        g->setContentsMargins(14, 14, 14, 14);
        ApelidoConfig = NovoApelido(PnConfig, "ApelidoConfig");
        SenhaConfig = NovaSenha(PnConfig, "SenhaConfig");
        EmailAssinatura = new QLineEdit(PnConfig);
        EmailAssinatura->setObjectName(QStringLiteral("EmailAssinatura"));
        GravarEmail = NovoBotao(PnConfig, "GravarEmail", QStringLiteral("Executar"), verde);
        SairEmail = NovoBotao(PnConfig, "SairEmail", QStringLiteral("Saída"), vermelho);
        const QList<QPair<QString, QWidget*>> linhas{{QStringLiteral("Usuário"), ApelidoConfig},
                                                     {QStringLiteral("Senha"), SenhaConfig},
                                                     {QStringLiteral("Email de Retorno de Mensagens"), EmailAssinatura}};
        int i = 0;
        for (const auto& [texto, campo] : linhas) {
            g->addWidget(Rotulo(PnConfig, texto), i, 0);
            g->addWidget(campo, i++, 1);
        }
        auto* botoes = new QHBoxLayout;
        botoes->addWidget(GravarEmail);
        botoes->addWidget(SairEmail);
        g->addLayout(botoes, i, 0, 1, 2);
        EmailAssinatura->setMinimumWidth(260);
    }

    for (QWidget* p : {PnEntradaSenha, PnSenhaNova, PnConfig}) {
        p->adjustSize();
        p->move(0, 0);
    }
    PnSenhaNova->hide();
    PnConfig->hide();

    for (QWidget* campo : std::initializer_list<QWidget*>{ApelidoAcesso, SenhaAcesso, ApelidoNovo, SenhaAntiga, SenhaNova,
                                                          RepitaSenha, ApelidoConfig, SenhaConfig, EmailAssinatura}) {
        campo->installEventFilter(this);
        if (auto* c = qobject_cast<QComboBox*>(campo)) c->lineEdit()->installEventFilter(this);
    }

    connect(SigaSenha, &QAbstractButton::clicked, this, &TFrameSenhaEntrada::EntradaSenhaSiga);
    connect(SaidaControl, &QAbstractButton::clicked, this, &TFrameSenhaEntrada::SaidaClick);
    connect(MudarSenha, &QAbstractButton::clicked, this, &TFrameSenhaEntrada::MudarSenhaClick);
    connect(Configurar, &QAbstractButton::clicked, this, &TFrameSenhaEntrada::ConfigurarClick);
    connect(GravarNova, &QAbstractButton::clicked, this, &TFrameSenhaEntrada::GravarNovaClick);
    connect(SairNova, &QAbstractButton::clicked, this, &TFrameSenhaEntrada::SairNovaClick);
    connect(SairEmail, &QAbstractButton::clicked, this, &TFrameSenhaEntrada::SairNovaClick);
    connect(GravarEmail, &QAbstractButton::clicked, this, &TFrameSenhaEntrada::GravarEmailClick);
    resize(PnEntradaSenha->width() + 10, PnEntradaSenha->height() + 25);
}

TFrameSenhaEntrada::~TFrameSenhaEntrada() = default;

QString TFrameSenhaEntrada::tituloAcesso(bool comVersao) const {
    QString t = QStringLiteral(" Acesso ao ") + PrimeiraMaiuscula(NomeModulo) + QStringLiteral(" - ") +
                PrimeiraMaiuscula(ModuloAtivo().FamiliaNome);
    if (comVersao) t += QStringLiteral(" - ") + VersaoSistema;
    return t;
}

// ---- preparing the screen ------------------------------------------------------------------------

void TFrameSenhaEntrada::EditarSenha() {
    DesligaTemporizadores();
    if (MenuPrincipal) {
        if (MenuPrincipal->PnRevendaLogo) MenuPrincipal->PnRevendaLogo->hide();
        MenuPrincipal->setFechamento(tMenuPrincipal::Fechamento::AbortarSaida);
    }

    // The previous user's session ends here.
    const bool haviaUsuario = !UsuarioLogado.isEmpty();
    if (haviaUsuario && FormProceda) {
        // A heartbeat left behind (logged by the executor) is overwritten at
        // the user's next sign-in.
        (void)ExecutaSqlSemReplicacao(
            QStringLiteral("update usuario set dataatividade=null where usuario=") + Aspas(UsuarioLogado),
            &FormProceda->ZelvarRede, false);
        QFile::remove(ArquivoMarcaModulo(NomeModulo));
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (FormProceda) {
        FormProceda->VersaoResumida = VersaoSistema.left(4);
        const int i = FormProceda->ModuloNome.indexOf(NomeModulo);
        if (i >= 0 && i < FormProceda->ModuloCodigo.size()) FormProceda->NomeModuloResumido = FormProceda->ModuloCodigo[i];

        // Company logo.
        Conexao& rede = FormProceda->ZelvarRede;
        Consulta q(&rede, QStringLiteral("QueryConfig"));
        QImage logo;
        if (AbreConsulta(q, rede, QStringLiteral("select logomarca,logodefinida,EnderecoServidorLoginRede from configgeral limit 0,1"),
                         false) &&
            q.ativo()) {
            if (!q.vazio()) {
                EnderecoServidorLoginRede = q.campo(u"EnderecoServidorLoginRede").comoTexto().trimmed();
                const QByteArray bytes = q.campo(u"logomarca").comoBytes();
                if (!bytes.isEmpty()) logo.loadFromData(bytes);
            }
            // A flag other screens read to skip an empty logo; logged when it
            // fails and written again at the next sign-in.
            (void)ExecutaSqlSemReplicacao(QStringLiteral("update configgeral set logodefinida=") +
                                              Aspas(logo.isNull() ? QStringLiteral("N") : QStringLiteral("S")),
                                          &rede, false);
        }
        q.fecha();
        if (Variaveis) {
            if (!logo.isNull()) {
                Variaveis->LogoEmpresa = logo;
                logo.save(CaminhoPrograma(QStringLiteral("\\bmp\\logotipo.bmp")), "BMP");
                BmpParaJpg(CaminhoPrograma(QStringLiteral("\\bmp\\logotipo.bmp")));
            } else {
                QImage lg(CaminhoPrograma(QStringLiteral("\\bmp\\lg.bmp")));
                if (!lg.isNull()) Variaveis->LogoEmpresa = lg;
            }
            if (!Variaveis->LogoEmpresa.isNull()) {
                for (const char* destino : {"\\bmp\\logoboleto.bmp", "\\logoboleto.bmp", "\\btn\\boletologo\\logoboleto.bmp"}) {
                    const QString arquivo = CaminhoPrograma(QString::fromLatin1(destino));
                    QDir().mkpath(QFileInfo(arquivo).absolutePath());
                    Variaveis->LogoEmpresa.save(arquivo, "BMP");
                }
            }
        }
        QImage mostrado = logo.isNull() ? FiguraDoPrograma(QStringLiteral("lg.bmp"), QSize(150, 90)) : logo;
        if (!mostrado.isNull())
            LogoCliente->setPixmap(QPixmap::fromImage(mostrado.scaled(LogoCliente->size(), Qt::KeepAspectRatio,
                                                                      Qt::SmoothTransformation)));

        // Reseller of this workstation.
        QString revenda, fone;
        {
            Consulta l(&FormProceda->ZelvarLocal, QStringLiteral("QueryRevenda"));
            if (AbreConsulta(l, FormProceda->ZelvarLocal,
                             QStringLiteral("select RevendaNome,RevendaFone from ") + TabelaConfigGrl +
                                 QStringLiteral(" limit 0,1"),
                             false) &&
                l.ativo() && !l.vazio()) {
                revenda = l.campo(u"RevendaNome").comoTexto().trimmed();
                fone = l.campo(u"RevendaFone").comoTexto().trimmed();
            }
        }
        NomeRevenda->setText(revenda.isEmpty() ? FormProceda->SiteZelvar : revenda);
        TelefoneRevenda->setText(revenda.isEmpty() ? FormProceda->TelefoneZelvar : fone);
    }

    if (Variaveis) Variaveis->TmRelogio.setEnabled(true);

    if (haviaUsuario) {
        RegistraLog(QStringLiteral("Saída"),
                    QStringLiteral("Saída do Sistema ") + (Variaveis ? Variaveis->SistemaAtivo : QString()));
        UsuarioLogado.clear();
        TipoUsuarioLogado.clear();
        AssinaturaEmail.clear();
    }

    caption_ = tituloAcesso(false);
    SenhaNova->clear();
    RepitaSenha->clear();

    ApelidoAcesso->clear();
    // Only a clear "nobody has a password": a query that failed (a dropped
    // link) must not offer the first access.
    const bool primeiro = FormProceda && ExisteUsuarioComSenha() == Existencia::Nao;
    if (primeiro) {
        QApplication::restoreOverrideCursor();
        caption_ = QStringLiteral(" Primeira Senha");
        MensagemSistema(NomeModulo, QStringLiteral("Primeiro"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }

    if (Variaveis) {
        Variaveis->MontaUsuarios();
        // Resellers sign in too (by their own password): they belong in the list.
        Variaveis->MontaRevenda();
        ApelidoAcesso->addItems(Variaveis->LbxUsuariosAtivos);
    }
    ApelidoAcesso->setCurrentIndex(-1);
    ApelidoAcesso->setEditText(QString());
    QApplication::restoreOverrideCursor();
    MontaMenu();
}

void TFrameSenhaEntrada::MontaMenu() {
    if (Variaveis) {
        for (QLabel* l : {LbNomeUsuario, LbEntradaSenhaUsuario}) {
            QPalette p = l->palette();
            p.setColor(QPalette::Window, CorDelphi(Variaveis->CorSolida));
            p.setColor(QPalette::WindowText, CorDelphi(Variaveis->CorSolidaFonte));
            l->setPalette(p);
        }
    }
    // The title first: the panel is sized for the lines it takes, so that the
    // logo below it keeps its own row.
    if (!caption_.contains(QStringLiteral("Primeira"))) caption_ = tituloAcesso(true);
    ImZelvar->setText(caption_.trimmed());
    PnEntradaSenha->adjustSize();
    resize(PnEntradaSenha->width() + 10, PnEntradaSenha->height() + 25);
    if (parentWidget()) move(100, 80);
    PnEntradaSenha->move(0, 0);
    PnEntradaSenha->show();
    show();
    if (Variaveis) {
        Variaveis->TmRelogio.dispara();
        Variaveis->TempoFilme.setEnabled(false);
    }
    ApelidoAcesso->setFocus();
}

// ---- sign-in ----------------------------------------------------------------------------------------

void TFrameSenhaEntrada::EntradaSenhaSiga() {
    if (!FormProceda) return;
    Conexao& rede = FormProceda->ZelvarRede;

    QStringList apelidos;
    for (int i = 0; i < ApelidoAcesso->count(); ++i) apelidos << ApelidoAcesso->itemText(i);
    const QString nome = ApelidoAcesso->currentText().trimmed();
    const AcessoConferido acesso = ConfereAcesso(nome, SenhaAcesso->text(), apelidos, ApelidoAcesso, SenhaAcesso);
    const bool primeiroAcesso = acesso.primeiroAcesso;

    PnEntradaSenha->hide();
    Banner(QStringLiteral("Coletando dados do Usuário"));

    CarregaUsuarioLogado(nome, acesso);

    // Rights.
    FormProceda->ListaDireitos.clear();
    if (!IdUsuarioLogado.isEmpty()) {
        const QString base = QStringLiteral("select recno from vensenblob where id_vendedor=") + Aspas(IdUsuarioLogado);
        if (ValorSql(base + QStringLiteral(" limit 0,1"), &rede).isEmpty()) {
            Banner(QStringLiteral("Transferindo direitos modelo antigo"));
            // The sign-in goes on with the rights stored; a failure was shown,
            // and the next sign-in transfers what is still missing.
            static_cast<void>(TransfereDireitoAntigo(IdUsuarioLogado));
        }
        if (!ValorSql(base + QStringLiteral(" and (data<") + DataSql(FormProceda->DataDireitos) +
                          QStringLiteral(" or data is null) limit 0,1"),
                      &rede)
                 .isEmpty()) {
            Banner(QStringLiteral("Verificando Direitos novos"));
            // The sign-in goes on with the rights stored; a failure was
            // logged, and the next sign-in compares them again.
            static_cast<void>(VerificaDireitosNovos(IdUsuarioLogado, QStringLiteral("vensenblob")));
        }
        Banner(QStringLiteral("Assimilando Direitos do Usuário"));
        if (Variaveis) Variaveis->MontaUsuarios();
        CarregaListaDireitos(IdUsuarioLogado);
    }

    hide();
    Banner(QStringLiteral("Fazendo carga de configuração"));
    SetConfiguracaoGlobal();

    if (MarcadorQuedaExiste()) {
        // The private database server outlives the program but not a power
        // cut or a hung machine: found running at this start, it says the
        // program alone ended (or is still open in another session, whose
        // marker this is), and the shop is not sent to buy a no-break.
        switch (SituacaoServidorLocalAoIniciar()) {
        case ServidorLocalAoIniciar::DeixadoAtivo:
            RegistraLog(QStringLiteral("ERRO"), DetalheEncerramentoSemQueda());
            break;
        case ServidorLocalAoIniciar::EmUso:
            break;
        case ServidorLocalAoIniciar::NaoUsado:
        case ServidorLocalAoIniciar::Iniciado:
            // The message dialog rather than the notice window: it waits for
            // the user's "OK" just the same and goes through the program's
            // presenter.
            FechaBanner();
            Mensagem(TextoDesligamentoAnormal(), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 65535);
            RegistraLog(QStringLiteral("ERRO"), DetalheDesligamentoAnormal());
            break;
        }
    } else {
        QFile marcador(ArquivoMarcaModulo(NomeModulo));
        QDir().mkpath(QFileInfo(marcador).absolutePath());
        if (marcador.open(QIODevice::WriteOnly)) marcador.close();
    }

    if (Variaveis) Variaveis->TmRelogio.setEnabled(true);

    // Presence rows of dismissed users go.
    {
        Consulta q(&rede, QStringLiteral("QueryDemitidos"));
        AbreSql(q, rede,
                QStringLiteral("select usuario.recno from usuario inner join vendedor on usuario.usuario=vendedor.apelido"
                               " where vendedor.demissao is not null"));
        QStringList recnos;
        if (q.ativo())
            for (q.primeiro(); !q.eof(); q.proximo()) recnos << q.campo(0).comoTexto();
        q.fecha();
        // Shown by the executor when it fails; the same query finds the row
        // at the next sign-in, and a dismissed user's sign-in is refused anyway.
        for (const QString& r : recnos)
            (void)ExecutaSql(QStringLiteral("delete from usuario where recno=") + Aspas(r), &rede);
    }

    Banner(QStringLiteral("Fazendo Carga de Usuários Ativos"));
    // The list of who is signed in is a courtesy to the others: a row not
    // written was logged, and the sign-in goes on.
    static_cast<void>(RegistraPresenca(rede));

    if (Variaveis && Variaveis->SistemaAtivo == u"Producao") {
        Banner(QStringLiteral("Verificando integridade do financeiro"));
        IntegridadeFinanceiro();
    }

    RegistraLog(QStringLiteral("Senha"), (primeiroAcesso || caption_.trimmed() == u"Primeira Senha")
                                             ? QStringLiteral("Inclusão de Primeira Senha [") + NomeModulo + u']'
                                             : QStringLiteral("Acesso ao Sistema [") + NomeModulo + u']');

    Banner(QStringLiteral("Montando Empresa Local"));
    // The session goes on: the filter of the screens is set from what was
    // read, and what failed has been told or logged.
    static_cast<void>(MontaEmpresasVisiveis());
    if (Variaveis) Variaveis->TmRelogio.dispara();

    IniciaSessao(primeiroAcesso);
}

void TFrameSenhaEntrada::IniciaSessao(bool) {
    if (ReplicacaoAtiva == u"1") {
        if (TemConfigLocal(QStringLiteral("replicacaocargasenha"))) {
            const QString endereco = Variaveis ? Variaveis->ReplicacaoHostName : QString();
            RegistraLog(QStringLiteral("Carga servidor auto"), endereco.isEmpty() ? QStringLiteral("-") : endereco);
            Banner(QStringLiteral("Fazendo carga de dados do servidor..."));
            bool alcancou = false;
            for (int i = 0; i < 3 && !alcancou; ++i) alcancou = TestaIpReplicacao(endereco);
            if (alcancou) {
                // The load is done; a date not written (shown by the executor)
                // only shows an older last load.
                if (CargaServidor(ConfigGlobal.TabelasCargaServidor))
                    (void)ExecutaSqlSemReplicacao(
                        QStringLiteral("update ") + TabelaConfigGrl + QStringLiteral(" set ultimacarga=") +
                            DataHoraSql(DataHoraAtual.isEmpty() ? DataHoraParaTexto(QDateTime::currentDateTime())
                                                                : DataHoraAtual),
                        &FormProceda->ZelvarLocal);
            } else {
                Mensagem(UsuarioLogado + QStringLiteral(", não foi possível estabelecer conexão com o IP [") + endereco +
                             QStringLiteral("] verifique !!!"),
                         QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 255);
            }
        }
        IniciaReplicacao();
    }
    Banner(QStringLiteral("Executando tarefas programadas"));
    // The session starts whatever became of a reservation: one that was not
    // discarded is logged, and the next sign-in tries it again.
    static_cast<void>(ExecutaTarefasProgramadas(true));
    FechaBanner();
    if (FormProceda && VersiculoNoLogin(FormProceda->ZelvarRede)) {
        QApplication::restoreOverrideCursor();
        AbreEntrada(QStringLiteral("TAutoria"),
                    PedidoEntrada{QStringLiteral("DefineProverbios"), {QStringLiteral("125")}, true});
    }
    if (MenuPrincipal) {
        MenuPrincipal->PosicionaZadudeze();
        MenuPrincipal->SessaoIniciada();
    }
    IniciaAssistenteOndrel();
    emit sessaoIniciada();
}

void TFrameSenhaEntrada::SaidaClick() {
    if (MenuPrincipal) MenuPrincipal->setFechamento(tMenuPrincipal::Fechamento::Nenhum);
    EncerraSessao();
    // After this handler has returned.
    QTimer::singleShot(5, qApp, [] { EncerraProcesso(0); });
}

// ---- password change and e-mail signature ---------------------------------------------------------

void TFrameSenhaEntrada::MudarSenhaClick() {
    if (ApelidoAcesso->currentText().trimmed().isEmpty())
        Mensagem(QStringLiteral("defina primeiro o nome do usuário !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
                 65535, 0, 0, ApelidoAcesso);
    ApelidoNovo->setText(ApelidoAcesso->currentText().trimmed());
    caption_ = QStringLiteral(" Alterar Senha no Módulo ") + NomeModulo;
    SenhaNova->clear();
    RepitaSenha->clear();
    SenhaAntiga->clear();
    PnSenhaNova->adjustSize();
    PnSenhaNova->move(0, 0);
    PnSenhaNova->show();
    PnEntradaSenha->hide();
    SenhaAntiga->setFocus();
}

void TFrameSenhaEntrada::GravarNovaClick() {
    if (PnSenhaNova->isVisible() || !PnSenhaNova->isHidden()) {
        const QString apelido = ApelidoNovo->text();
        const auto recusa = [&](const QString& texto, QWidget* foco) {
            Mensagem(texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255, 0, 0, foco);
        };
        switch (TrocaSenha(apelido, SenhaAntiga->text(), SenhaNova->text(), RepitaSenha->text())) {
        case ResultadoTrocaSenha::UsuarioIncorreto:
            recusa(QStringLiteral("Nome de usuário para senha nova não encontrado"), ApelidoNovo);
            break;
        case ResultadoTrocaSenha::SenhaIncorreta:
            recusa(apelido + QStringLiteral(" sua senha não confere, verifique !!!"), SenhaAntiga);
            break;
        case ResultadoTrocaSenha::SenhaEmBranco:
            recusa(apelido + QStringLiteral(" senha nova não pode ficar em branco !!!"), SenhaNova);
            break;
        case ResultadoTrocaSenha::SenhaDiferente:
            recusa(apelido + QStringLiteral(" a senha nova está diferente do valor repetido !!!"), SenhaNova);
            break;
        case ResultadoTrocaSenha::SenhaLonga:
            recusa(TextoSenhaLonga(apelido), SenhaNova);
            break;
        case ResultadoTrocaSenha::FalhaGravacao:
            recusa(apelido + QStringLiteral(", a senha nova não foi gravada !!!"), SenhaNova);
            break;
        case ResultadoTrocaSenha::Gravada:
            Mensagem(QStringLiteral("sua senha foi alterada tecle (enter) !!!"), QStringLiteral("Atenção"),
                     QStringLiteral("OK"), 0, 32768);
            break;
        case ResultadoTrocaSenha::NadaAlterado:
            break;
        }
    }
    SairNovaClick();
}

void TFrameSenhaEntrada::SairNovaClick() {
    caption_ = tituloAcesso(true);
    PnEntradaSenha->move(0, 0);
    PnEntradaSenha->show();
    PnSenhaNova->hide();
    PnConfig->hide();
    ApelidoAcesso->setFocus();
}

void TFrameSenhaEntrada::ConfigurarClick() {
    caption_ = QStringLiteral(" Configurar Email ") + NomeModulo;
    if (FormProceda)
        PreencheCombo(ApelidoConfig, FormProceda->ZelvarRede, QStringLiteral("vendedor"), QStringLiteral("apelido"),
                      QStringLiteral("(direitosenha<>'' and direitosenha is not null)"), QString(), false, true);
    ApelidoConfig->setCurrentIndex(-1);
    ApelidoConfig->setEditText(QString());
    EmailAssinatura->clear();
    SenhaConfig->clear();
    PnConfig->adjustSize();
    PnConfig->move(0, 0);
    PnConfig->show();
    PnEntradaSenha->hide();
    PnSenhaNova->hide();
    ApelidoConfig->setFocus();
}

void TFrameSenhaEntrada::GravarEmailClick() {
    const QString apelido = ApelidoConfig->currentText().trimmed();
    bool existe = false;
    LeAssinaturaEmail(apelido, SenhaConfig->text(), nullptr, &existe);
    if (!existe) {
        RegistraLog(QStringLiteral("Senha Email"), QStringLiteral("Usuário Incorreto"));
        Mensagem(QStringLiteral("Nome de usuário configuração do email não encontrado"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 255, 0, 0, ApelidoConfig);
    }
    const QString endereco = EmailAssinatura->text().trimmed();
    if (!LeAssinaturaEmail(apelido, SenhaConfig->text(), nullptr, nullptr)) {
        RegistraLog(QStringLiteral("Senha Email"), QStringLiteral("Senha Incorreta"));
        Mensagem(apelido + QStringLiteral(" sua senha não confere, fale com seu gerente."), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, 255, 0, 0, SenhaConfig);
    }
    if (!endereco.isEmpty() && !ConfereEmail(QStringLiteral("Usuário=") + apelido, endereco)) {
        EmailAssinatura->setFocus();
        throw AbortoSilencioso();
    }
    if (endereco.isEmpty()) {
        const QString r = Mensagem(apelido + QStringLiteral(", o endereço de assinatura de e-mail está em branco. Isto está correto ?"),
                                   QStringLiteral("Responda-me"), QStringLiteral("?"), 0, 65535);
        if (r != u"SIM") {
            EmailAssinatura->setFocus();
            throw AbortoSilencioso();
        }
    }
    if (GravaAssinaturaEmail(apelido, SenhaConfig->text(), endereco) != ResultadoAssinatura::Gravada) return;
    Mensagem(QStringLiteral("Sua assinatura de e-mail foi alterada !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0,
             65535);
    SairNovaClick();
}

// ---- keys, colours, on-screen keyboard ----------------------------------------------------------------

bool TFrameSenhaEntrada::TeclaPrecionada(QWidget* campo, int tecla) {
    if (tecla == Qt::Key_Escape) {
        // With a list of the user boxes open, Escape closes that list; only
        // an Escape with no list open leaves the program.
        if (QWidget* lista = QApplication::activePopupWidget()) {
            lista->close();
            return true;
        }
        for (QComboBox* c : {ApelidoAcesso, ApelidoConfig}) {
            if (!c) continue;
            if (c->view() && c->view()->isVisible()) {
                c->hidePopup();
                return true;
            }
            if (c->completer() && c->completer()->popup() && c->completer()->popup()->isVisible()) {
                c->completer()->popup()->hide();
                return true;
            }
        }
        SaidaClick();
        return true;
    }
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return false;
    const bool vazio = TextoCampo(campo).isEmpty();
    if (campo == ApelidoAcesso) {
        if (vazio) return false;
        SenhaAcesso->setFocus();
        return true;
    }
    if (campo == SenhaAcesso) {
        if (vazio) return false;
        EntradaSenhaSiga();
        return true;
    }
    if (campo == ApelidoConfig) {
        if (!vazio) SenhaConfig->setFocus();
        return !vazio;
    }
    if (campo == SenhaConfig) {
        if (vazio) return false;
        const QString apelido = ApelidoConfig->currentText().trimmed();
        bool existe = false;
        QString endereco;
        if (LeAssinaturaEmail(apelido, SenhaConfig->text(), &endereco, &existe)) {
            EmailAssinatura->setText(endereco);
        } else if (!existe) {
            RegistraLog(QStringLiteral("Senha Alterar"), QStringLiteral("Usuário Incorreto"));
            Mensagem(QStringLiteral("Nome do Usuário não Encontrado"), QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255,
                     0, 0, ApelidoConfig);
        } else {
            RegistraLog(QStringLiteral("Senha Alterar"), QStringLiteral("Senha Incorreta"));
            Mensagem(apelido + QStringLiteral(" senha não confere verifique !!!"), QStringLiteral("Atenção"),
                     QStringLiteral("OK"), 0, 255, 0, 0, SenhaConfig);
        }
        return true;
    }
    if (campo == SenhaAntiga) {
        if (!vazio) SenhaNova->setFocus();
        return true;
    }
    if (campo == SenhaNova) {
        if (!vazio) RepitaSenha->setFocus();
        return true;
    }
    if (campo == RepitaSenha) {
        if (vazio) SenhaNova->setFocus();
        else GravarNovaClick();
        return true;
    }
    return false;
}

void TFrameSenhaEntrada::AtivarClick(QWidget* campo) {
    auto* edit = qobject_cast<QLineEdit*>(campo);
    if (!edit || campo == ApelidoNovo || campo == EmailAssinatura) return;
    const QPoint p = edit->mapTo(window(), QPoint(0, 0));
    if (AbreTeclado(edit, p.y(), p.x() - 50, QStringLiteral("senha"), QStringLiteral("N"), QStringLiteral("A")))
        // The answer says whether the key was used: nothing follows either way.
        static_cast<void>(TeclaPrecionada(edit, Qt::Key_Return));
}

void TFrameSenhaEntrada::CorEntrada(QWidget* campo) { Pinta(campo, CorDelphi(CorAmareloClaro)); }

void TFrameSenhaEntrada::CorSaida(QWidget* campo) {
    auto* e = qobject_cast<QLineEdit*>(campo);
    Pinta(campo, e && e->isReadOnly() ? CorDelphi(CorPrata) : QApplication::palette().color(QPalette::Base));
}

bool TFrameSenhaEntrada::eventFilter(QObject* objeto, QEvent* evento) {
    QWidget* campo = qobject_cast<QWidget*>(objeto);
    if (campo && qobject_cast<QComboBox*>(campo->parentWidget()) && campo->parentWidget()->parentWidget() != nullptr &&
        (campo->parentWidget() == ApelidoAcesso || campo->parentWidget() == ApelidoConfig))
        campo = campo->parentWidget();
    switch (evento->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_F1) {
            if (AbreAjudaGancho) AbreAjudaGancho(QStringLiteral("COMOUSAR"), QString());
            return true;
        }
        return TeclaPrecionada(campo, k->key());
    }
    case QEvent::FocusIn:
        CorEntrada(campo);
        break;
    case QEvent::FocusOut:
        CorSaida(campo);
        break;
    case QEvent::MouseButtonPress:
        if (qobject_cast<QLineEdit*>(objeto) && !qobject_cast<QComboBox*>(campo)) AtivarClick(campo);
        break;
    default:
        break;
    }
    return TFrameTransparent::eventFilter(objeto, evento);
}
