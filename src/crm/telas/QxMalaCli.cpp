#include "crm/telas/QxMalaCli.h"

#include "common/telas/QxFoto.h"
#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "crm/EmailEnviar.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

bool Editando(const Consulta& c) {
    return c.ativo() && (c.estado() == EstadoConsulta::Edicao || c.estado() == EstadoConsulta::Insercao);
}

QString Hoje() { return DataParaTexto(DataHoje.isValid() ? DataHoje : AgoraDatas().date()); }

const QStringList& Protocolos() {
    static const QStringList p{QStringLiteral("Não usar"), QStringLiteral("Implicit (TLS Connection)"),
                               QStringLiteral("Explicit (STARTTLS)")};
    return p;
}

} // namespace

TMalaCliente::TMalaCliente(QWidget* pai)
    : QWidget(pai), MalaCli(&FormProceda->ZelvarRede), MalaCliDet(&FormProceda->ZelvarRede) {
    setObjectName(QStringLiteral("MalaCliente"));
    setWindowTitle(QStringLiteral("Mala direta Cliente"));
    setStyleSheet(QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { background: #FFFF80; }"));
    resize(1100, 700);
    MalaCli.setTabela(QStringLiteral("malacli"));
    MalaCliDet.setTabela(QStringLiteral("malaclidet"));
    auto* l = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    auto botao = [&](QPushButton*& b, const QString& texto, QWidget* dono, QBoxLayout* onde) {
        b = new QPushButton(texto, dono);
        onde->addWidget(b);
    };
    botao(BtIncluir, QStringLiteral("Incluir Novo"), this, barra);
    botao(BtSalvar, QStringLiteral("Salvar Registro"), this, barra);
    botao(BtCancelar, QStringLiteral("Cancelar"), this, barra);
    botao(BtExcluir, QStringLiteral("Excluir Registro"), this, barra);
    botao(BtClonar, QStringLiteral("Clonar registro"), this, barra);
    barra->addStretch();
    botao(BtSair, QStringLiteral("Sair"), this, barra);
    l->addLayout(barra);

    auto* divisor = new QSplitter(Qt::Horizontal, this);
    l->addWidget(divisor, 1);
    DbgMala = new GradeDados(divisor);
    DbgMala->setObjectName(QStringLiteral("DbgMala"));
    divisor->addWidget(DbgMala);

    Paginas = new QTabWidget(divisor);
    divisor->addWidget(Paginas);
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 3);
    divisor->setSizes({460, 640});

    // ---- "Imagem nuvens" ----
    {
        auto* p = new QWidget(Paginas);
        auto* v = new QVBoxLayout(p);
        LbEndereco = new QLabel(p);
        LbEndereco->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->addWidget(LbEndereco);
        // No web engine: the address is shown as text, the picture from its local copy.
        Navegador = new QTextBrowser(p);
        Navegador->setOpenLinks(false);
        v->addWidget(Navegador, 1);
        auto* b = new QHBoxLayout;
        botao(BtTelaCheia, QStringLiteral("Tela cheia"), p, b);
        botao(BtCapturar, QStringLiteral("Capturar foto de arquivo"), p, b);
        b->addStretch();
        v->addLayout(b);
        Paginas->addTab(p, QStringLiteral("Imagem nuvens"));
    }
    // ---- "Email da mala" ----
    {
        auto* p = new QWidget(Paginas);
        auto* v = new QVBoxLayout(p);
        auto* topo = new QHBoxLayout;
        DbgEmails = new GradeDados(p);
        DbgEmails->setObjectName(QStringLiteral("DbgEmails"));
        topo->addWidget(DbgEmails, 3);
        auto* lado = new QVBoxLayout;
        LbQtde = new QLabel(QStringLiteral("Qtde"), p);
        lado->addWidget(LbQtde);
        ImLocal = new QLabel(p);
        ImLocal->setFixedSize(180, 220);
        ImLocal->setFrameShape(QFrame::Box);
        ImLocal->setAlignment(Qt::AlignCenter);
        lado->addWidget(ImLocal);
        lado->addStretch();
        topo->addLayout(lado, 1);
        v->addLayout(topo, 1);

        auto* conta = new QFormLayout;
        auto edit = [&](EditDados*& e, const char* campo, const QString& rotulo) {
            e = new EditDados(p);
            e->setObjectName(QLatin1String(campo));
            e->liga(&MalaCli, QLatin1String(campo));
            conta->addRow(rotulo, e);
        };
        edit(DbConta, "Conta", QStringLiteral(" Conta ...:"));
        edit(DbSenha, "Senha", QStringLiteral(" Senha ...:"));
        DbSenha->setEchoMode(QLineEdit::Password);
        edit(DbServidor, "Servidor", QStringLiteral(" Servidor SMTP ...:"));
        edit(DbPorta, "emailporta", QStringLiteral(" Porta ...:"));
        DbProtocolo = new ComboDados(p);
        DbProtocolo->setObjectName(QStringLiteral("emailprotocolossl"));
        DbProtocolo->setItens(Protocolos());
        DbProtocolo->liga(&MalaCli, QStringLiteral("emailprotocolossl"));
        conta->addRow(QStringLiteral(" Protocolo ...:"), DbProtocolo);
        v->addLayout(conta);

        LbEnviando = new QLabel(p);
        v->addWidget(LbEnviando);
        Gauge = new QProgressBar(p);
        v->addWidget(Gauge);
        auto* b = new QHBoxLayout;
        botao(BtDisparar, QStringLiteral("Disparar lote de emails"), p, b);
        botao(BtTestar, QStringLiteral("Testar envio de email destinatário focado"), p, b);
        botao(BtCancelarEnvio, QStringLiteral("Cancelar envio"), p, b);
        BtCancelarEnvio->setEnabled(false);
        v->addLayout(b);
        Paginas->addTab(p, QStringLiteral("Email da mala"));
    }
    // ---- "Gerar a Mala" ----
    {
        auto* p = new QWidget(Paginas);
        auto* g = new QGridLayout(p);
        ChkFontes = new QListWidget(p);
        for (const QString& r : RotulosFontesMala()) {
            auto* item = new QListWidgetItem(r, ChkFontes);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        g->addWidget(ChkFontes, 0, 0, 4, 1);
        g->addWidget(new QLabel(QStringLiteral("Comando Sql"), p), 0, 1);
        EdComandoSql = new QPlainTextEdit(p);
        EdComandoSql->setMaximumHeight(70);
        g->addWidget(EdComandoSql, 0, 2, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Tipo Destino"), p), 1, 1);
        EdTipoDestino = new QLineEdit(QStringLiteral("Cliente"), p);
        g->addWidget(EdTipoDestino, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Nome Campo"), p), 1, 3);
        EdNomeCampo = new QLineEdit(QStringLiteral("fantasia"), p);
        g->addWidget(EdNomeCampo, 1, 4);
        g->addWidget(new QLabel(QStringLiteral("Destino Enviar"), p), 2, 1);
        DbEnviarPara = new MemoDados(p);
        DbEnviarPara->liga(&MalaCli, QStringLiteral("EnviarPara"));
        DbEnviarPara->setMaximumHeight(70);
        g->addWidget(DbEnviarPara, 2, 2, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Montagem para Envio"), p), 4, 0);
        LbMontagem = new QLabel(p);
        g->addWidget(LbMontagem, 4, 1, 1, 2);
        MemoMontagem = new QPlainTextEdit(p);
        g->addWidget(MemoMontagem, 5, 0, 1, 5);
        GaugeGerar = new QProgressBar(p);
        g->addWidget(GaugeGerar, 6, 0, 1, 5);
        auto* b = new QHBoxLayout;
        botao(BtMontar, QStringLiteral("Montar Mala"), p, b);
        botao(BtGerar, QStringLiteral("Gerar Email"), p, b);
        botao(BtApagarFila, QStringLiteral("Apagar Emails na Fila de Envio"), p, b);
        b->addStretch();
        g->addLayout(b, 7, 0, 1, 5);
        g->setRowStretch(5, 1);
        Paginas->addTab(p, QStringLiteral("Gerar a Mala"));
    }
    // ---- "Html" and "Texto" ----
    {
        auto* p = new QWidget(Paginas);
        auto* v = new QVBoxLayout(p);
        DbConteudo = new MemoDados(p);
        DbConteudo->liga(&MalaCli, QStringLiteral("Conteudo"));
        v->addWidget(DbConteudo, 1);
        Previa = new QTextBrowser(p);
        Previa->setOpenLinks(false);
        v->addWidget(Previa, 1);
        Paginas->addTab(p, QStringLiteral("Html"));
        auto* t = new QWidget(Paginas);
        auto* vt = new QVBoxLayout(t);
        DbTexto = new MemoDados(t);
        DbTexto->liga(&MalaCli, QStringLiteral("Texto"));
        vt->addWidget(DbTexto);
        Paginas->addTab(t, QStringLiteral("Texto"));
    }

    MalaCli.eventos().novoRegistro = [this](Consulta& c) {
        c.define(u"DataHoraCriacao", Relogio());
    };
    // The composer sends what is stored: accented letters as HTML entities.
    MalaCli.eventos().antesGravar = [](Consulta& c) {
        const QString html = c.campo(u"Conteudo").comoTextoSql();
        if (!html.isEmpty()) c.define(u"Conteudo", AcentosHtml(html));
    };
    MalaCli.eventos().depoisGravar = [this](Consulta&) { atualizaPagina(); };
    MalaCliDet.eventos().novoRegistro = [this](Consulta& c) {
        c.define(u"Id_MalaCli", IdAtual());
        c.define(u"DataCriacao", DataHoje.isValid() ? DataHoje : AgoraDatas().date());
    };
    observador_ = MalaCli.adicionaObservador([this](MudancaConsulta m, int) {
        if (m != MudancaConsulta::CursorMovido && m != MudancaConsulta::Reiniciada) return;
        if (Editando(MalaCli)) return;
        if (IdAtual() != idDestinatarios_) abreDestinatarios();
        atualizaPagina();
    });

    // The campaigns: "Executado" in green, every second row shaded, the current one yellow.
    DbgMala->setCorCelula([this](int linha, const QString&) {
        GradeDados::CoresCelula c;
        if (!MalaCli.ativo()) return c;
        if (linha % 2 == 1) c.fundo = QColor(0xF0, 0xF0, 0xF0);
        if (linha == MalaCli.posicaoAtual()) c.fundo = QColor(0xFF, 0xFF, 0x80);
        if (MalaCli.textoNaLinha(linha, MalaCli.indiceCampo(u"Executado")).trimmed() == u"S") c.texto = QColor(0x00, 0x80, 0x00);
        return c;
    });

    connect(BtIncluir, &QPushButton::clicked, this, [this] { IncluirClick(); });
    connect(BtSalvar, &QPushButton::clicked, this, [this] { SalvarClick(); });
    connect(BtCancelar, &QPushButton::clicked, this, [this] { CancelarClick(); });
    connect(BtExcluir, &QPushButton::clicked, this, [this] { ExcluirClick(); });
    connect(BtClonar, &QPushButton::clicked, this, [this] { ClonarClick(); });
    connect(BtSair, &QPushButton::clicked, this, &QWidget::close);
    connect(BtCapturar, &QPushButton::clicked, this, [this] { CapturarFotoClick(); });
    connect(BtTelaCheia, &QPushButton::clicked, this, [this] { TelaCheiaClick(); });
    connect(BtMontar, &QPushButton::clicked, this, [this] { MontarMalaClick(); });
    connect(BtGerar, &QPushButton::clicked, this, [this] { GerarEmailClick(); });
    connect(BtApagarFila, &QPushButton::clicked, this, [this] { ApagarFilaClick(); });
    connect(BtDisparar, &QPushButton::clicked, this, [this] { DispararClick(); });
    connect(BtTestar, &QPushButton::clicked, this, [this] { TestarEnvioClick(); });
    connect(BtCancelarEnvio, &QPushButton::clicked, this, [this] { Envio.cancela(); });
    connect(Paginas, &QTabWidget::currentChanged, this, [this] { atualizaPagina(); });

    Envio.relogio = [this] { return Relogio(); };
    Envio.progresso = [this](int feitos, int total) {
        Gauge->setMaximum(qMax(1, total));
        Gauge->setValue(feitos);
    };
    Envio.aoEnviar = [this](const PendenteMala& p) { LbEnviando->setText(p.nome + QStringLiteral("  ") + p.email); };
    Envio.envia = [this](const PendenteMala& p) {
        return EnviaDestinatario(p.email) ? EnvioMala::Resultado::Tentado : EnvioMala::Resultado::Recusado;
    };
    Envio.aoTerminar = [this](EnvioMala::Fim) {
        BtCancelarEnvio->setEnabled(false);
        BtDisparar->setEnabled(true);
        LbEnviando->clear();
        Gauge->reset();
        abreDestinatarios();
    };

    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

TMalaCliente::~TMalaCliente() {
    Envio.cancela();
    if (observador_ >= 0) MalaCli.removeObservador(observador_);
    DbgMala->setConsulta(nullptr);
    DbgEmails->setConsulta(nullptr);
}

QString TMalaCliente::IdAtual() const {
    if (!MalaCli.ativo() || MalaCli.vazio() || MalaCli.estado() == EstadoConsulta::Insercao) return {};
    return MalaCli.campo(u"Recno").comoTextoSql();
}

void TMalaCliente::Mostra() {
    // The presence bar makes room for the campaigns while they are open.
    FormAbertoNome(QStringLiteral("OndrelUsuario"), 1, false);
    Paginas->setCurrentIndex(0);
    abreCampanhas();
    ExibeFormulario(this, false, 2);
}

void TMalaCliente::abreCampanhas(const QString& recno) {
    DbgMala->setConsulta(nullptr);
    AbreSql(MalaCli, FormProceda->ZelvarRede, QStringLiteral("select * from malacli order by recno desc"));
    DbgMala->setConsulta(&MalaCli);
    DbgMala->setColunas({QStringLiteral("Recno"), QStringLiteral("Assunto"), QStringLiteral("DataHoraCriacao"),
                         QStringLiteral("DataHoraEnviar")});
    DbgMala->setTitulo(QStringLiteral("Recno"), QStringLiteral("Id"));
    DbgMala->setTitulo(QStringLiteral("DataHoraCriacao"), QStringLiteral("Quando Foi Criado"));
    DbgMala->setTitulo(QStringLiteral("DataHoraEnviar"), QStringLiteral("Data Hora Enviar"));
    DbgMala->setTitulo(QStringLiteral("Assunto"), QStringLiteral("Assunto"));
    DbgMala->setColunaSomenteLeitura(QStringLiteral("Recno"), true);
    DbgMala->setColumnWidth(0, 50);
    DbgMala->setColumnWidth(1, 240);
    DbgMala->setColumnWidth(2, 140);
    DbgMala->setColumnWidth(3, 140);
    if (!recno.isEmpty()) MalaCli.localiza(QStringLiteral("Recno"), recno);
    abreDestinatarios();
    atualizaPagina();
}

void TMalaCliente::abreDestinatarios() {
    idDestinatarios_ = IdAtual();
    DbgEmails->setConsulta(nullptr);
    if (Editando(MalaCliDet)) MalaCliDet.cancela();
    AbreSql(MalaCliDet, FormProceda->ZelvarRede,
            QStringLiteral("select * from malaclidet where id_malacli=") + Aspas(idDestinatarios_) +
                QStringLiteral(" order by enviado"));
    DbgEmails->setConsulta(&MalaCliDet);
    DbgEmails->setColunas({QStringLiteral("Nome"), QStringLiteral("email"), QStringLiteral("Enviar"),
                           QStringLiteral("Enviado")});
    DbgEmails->setTitulo(QStringLiteral("Nome"), QStringLiteral("Nome"));
    DbgEmails->setTitulo(QStringLiteral("email"), QStringLiteral("e-mail"));
    DbgEmails->setTitulo(QStringLiteral("Enviar"), QStringLiteral("Enviar"));
    DbgEmails->setTitulo(QStringLiteral("Enviado"), QStringLiteral("Enviado"));
    DbgEmails->setColumnWidth(0, 150);
    DbgEmails->setColumnWidth(1, 170);
    DbgEmails->setColumnWidth(2, 130);
    DbgEmails->setColumnWidth(3, 130);
    LbQtde->setText(QStringLiteral("Qtde = ") + QString::number(MalaCliDet.ativo() ? MalaCliDet.totalRegistros() : 0));
}

void TMalaCliente::atualizaPagina() {
    const QString nome = MalaCli.ativo() && !MalaCli.vazio() ? MalaCli.campo(u"nomeimagem").comoTextoSql().trimmed()
                                                             : QString();
    const QString endereco = EnderecoWebMala(nome);
    LbEndereco->setText(endereco);
    const QString local = nome.isEmpty() ? QString() : ArquivoLocalMala(nome);
    if (!local.isEmpty() && QFile::exists(local)) {
        Navegador->setHtml(QStringLiteral("<p>") + endereco.toHtmlEscaped() + QStringLiteral("</p><img src=\"") +
                           QUrl::fromLocalFile(local).toString() + QStringLiteral("\" width=\"400\">"));
        ImLocal->setPixmap(QPixmap(local).scaled(ImLocal->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        Navegador->setPlainText(endereco);
        ImLocal->clear();
    }
    const QString html = MalaCli.ativo() && !MalaCli.vazio() ? MalaCli.campo(u"Conteudo").comoTextoSql() : QString();
    if (html.isEmpty()) {
        Previa->clear();
        return;
    }
    const QString web = JuntaCaminho(PastaPrograma(), QStringLiteral("Web.htm"));
    try {
        GravaArquivoTexto(web, html);
    } catch (const std::exception&) {
        Previa->setHtml(html);
        return;
    }
    Previa->setSource(QUrl::fromLocalFile(web));
    Previa->reload();
}

bool TMalaCliente::gravaPendentes() {
    for (Consulta* c : {&MalaCli, &MalaCliDet}) {
        if (!Editando(*c) || c->grava()) continue;
        // The row stays in edit with what was typed.
        Mensagem(UsuarioLogado + QStringLiteral(", as alterações não foram gravadas: ") + c->erro().mensagem +
                     QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"));
        return false;
    }
    return true;
}

void TMalaCliente::IncluirClick() {
    if (alvo_ == &MalaCli) {
        DbgMala->selecionaColuna(QStringLiteral("Assunto"));
        DbgMala->setFocus();
        MalaCli.anexa();
    } else if (alvo_ == &MalaCliDet) {
        if (IdAtual().isEmpty()) return;
        DbgEmails->selecionaColuna(QStringLiteral("Nome"));
        DbgEmails->setFocus();
        MalaCliDet.anexa();
    }
}

void TMalaCliente::SalvarClick() {
    if (!alvo_ || !alvo_->ativo() || (alvo_->vazio() && alvo_->estado() != EstadoConsulta::Insercao)) return;
    if (alvo_->estado() == EstadoConsulta::Navegacao) alvo_->edita();
    alvo_->grava();
    if (alvo_ == &MalaCliDet) LbQtde->setText(QStringLiteral("Qtde = ") + QString::number(MalaCliDet.totalRegistros()));
}

void TMalaCliente::CancelarClick() {
    if (alvo_ && Editando(*alvo_)) alvo_->cancela();
    atualizaPagina();
}

void TMalaCliente::ExcluirClick() {
    if (!alvo_) return;
    if (!alvo_->ativo() || alvo_->vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", Impossível Excluir, Arquivo Vazio !!!"), QStringLiteral("Erro"));
        return;
    }
    if (alvo_ == &MalaCli) {
        if (Editando(MalaCli)) MalaCli.cancela();
        if (ExcluiMala(IdAtual(), MalaCli.campo(u"Assunto").comoTextoSql())) abreCampanhas();
        return;
    }
    if (!Pergunta(UsuarioLogado + QStringLiteral(", Deseja excluir [") + MalaCliDet.campo(u"Nome").comoTextoSql() +
                  QStringLiteral("] ?")))
        return;
    ApagaRegistro(MalaCliDet);
    LbQtde->setText(QStringLiteral("Qtde = ") + QString::number(MalaCliDet.totalRegistros()));
}

void TMalaCliente::ClonarClick() {
    if (!gravaPendentes()) return;
    const QString id = IdAtual();
    if (id.isEmpty()) return;
    const QString novo = ClonaMala(id);
    if (novo.isEmpty()) return;
    abreCampanhas(novo);
    Paginas->setCurrentIndex(0);
}

void TMalaCliente::CapturarFotoClick() {
    if (!gravaPendentes()) return;
    const QString id = IdAtual();
    if (id.isEmpty()) return;
    const QString nome = NomeImagemMala(id);
    // The chooser answers true also when the user gave up: the picture it
    // keeps under tmp/img tells whether one was really taken.
    const QString guardada = JuntaCaminho(PastaPrograma(), QStringLiteral("tmp/img"), nome);
    const QDateTime antes = QFileInfo(guardada).lastModified();
    TFrmQxFoto foto(this);
    if (!foto.SalvarFotoWeb(this, Qt::WindowMaximized, nome, 0, 0, QStringLiteral("/public/nuvem/mala"), QString()))
        return;
    const QFileInfo depois(guardada);
    if (!depois.exists() || (antes.isValid() && depois.lastModified() == antes)) return;
    // The sends attach the local copy: keep it beside the others.
    QDir().mkpath(JuntaCaminho(PastaPrograma(), QStringLiteral("nuvem/mala")));
    QFile::remove(ArquivoLocalMala(nome));
    QFile::copy(guardada, ArquivoLocalMala(nome));
    if (!ExecutaSql(QStringLiteral("update malacli set nomeimagem=") + Aspas(nome) + QStringLiteral(" where recno=") +
                    Aspas(id)))
        return;
    abreCampanhas(id);
}

void TMalaCliente::TelaCheiaClick() {
    // The picture as the recipients get it, from the local copy (no web engine).
    auto* janela = new QDialog(this);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->setWindowTitle(LbEndereco->text());
    auto* v = new QVBoxLayout(janela);
    auto* rolagem = new QScrollArea(janela);
    auto* figura = new QLabel(rolagem);
    figura->setAlignment(Qt::AlignCenter);
    const QString nome = MalaCli.ativo() && !MalaCli.vazio() ? MalaCli.campo(u"nomeimagem").comoTextoSql().trimmed()
                                                             : QString();
    const QString local = nome.isEmpty() ? QString() : ArquivoLocalMala(nome);
    if (!local.isEmpty() && QFile::exists(local))
        figura->setPixmap(QPixmap(local));
    else
        figura->setText(LbEndereco->text());
    rolagem->setWidget(figura);
    rolagem->setWidgetResizable(true);
    v->addWidget(rolagem);
    auto* sair = new QPushButton(QStringLiteral("Sair"), janela);
    connect(sair, &QPushButton::clicked, janela, &QDialog::close);
    v->addWidget(sair, 0, Qt::AlignRight);
    janela->setWindowState(Qt::WindowMaximized);
    janela->show();
}

void TMalaCliente::MontarMalaClick() {
    PedidoListaMala pedido;
    for (int i = 0; i < ChkFontes->count(); ++i)
        if (ChkFontes->item(i)->checkState() == Qt::Checked) pedido.fontes << FonteMala(i);
    pedido.comandoSql = EdComandoSql->toPlainText();
    pedido.tipoDestino = EdTipoDestino->text();
    pedido.nomeCampo = EdNomeCampo->text();
    MemoMontagem->clear();
    const QStringList linhas =
        MontaListaMala(pedido, [this](int n) { LbMontagem->setText(QStringLiteral("Qtde = ") + QString::number(n)); });
    MemoMontagem->setPlainText(linhas.join(u'\n'));
    LbMontagem->setText(QStringLiteral("Qtde = ") + QString::number(linhas.size()));
}

void TMalaCliente::GerarEmailClick() {
    const QString id = IdAtual();
    if (id.isEmpty()) return;
    const QStringList linhas = MemoMontagem->toPlainText().split(u'\n');
    GaugeGerar->setMaximum(qMax(1, int(linhas.size())));
    if (EnfileiraMala(id, linhas, Relogio()) < 0) return;
    GaugeGerar->setValue(GaugeGerar->maximum());
    abreDestinatarios();
}

void TMalaCliente::ApagarFilaClick() {
    if (ApagaFilaMala() >= 0) abreDestinatarios();
}

void TMalaCliente::DispararClick() {
    if (Envio.executando()) return;
    if (!gravaPendentes()) return;
    if (!MalaCliDet.ativo() || MalaCliDet.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", lista de email em branco !!!"), QStringLiteral("Atenção"));
        return;
    }
    const QString nome = MalaCli.campo(u"nomeimagem").comoTextoSql().trimmed();
    if (nome.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", defina primeiro a imagem da mala !!!"), QStringLiteral("Atenção"));
        return;
    }
    if (!Pergunta(UsuarioLogado + QStringLiteral(", Deseja disparar email agora ?"))) return;
    if (!QFile::exists(ArquivoLocalMala(nome)) &&
        !BaixaArquivo(JuntaCaminho(PastaPrograma(), QStringLiteral("nuvem/mala")) + u'/', QStringLiteral("/public/nuvem/mala/") + nome,
                      nome, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"))) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível fazer download da imagem na internet !!!"),
                 QStringLiteral("Atenção"));
        return;
    }
    if (!Envio.inicia(IdAtual())) return;
    BtDisparar->setEnabled(false);
    BtCancelarEnvio->setEnabled(true);
}

void TMalaCliente::TestarEnvioClick() {
    if (!MalaCliDet.ativo() || MalaCliDet.vazio()) return;
    if (!gravaPendentes()) return;
    EnviaDestinatario(MalaCliDet.campo(u"email").comoTextoSql());
}

bool TMalaCliente::EnviaDestinatario(const QString& email) {
    const QString nome = MalaCli.campo(u"nomeimagem").comoTextoSql().trimmed();
    const QString imagem = ArquivoLocalMala(nome);
    const ContaEmail conta{MalaCli.campo(u"Conta").comoTextoSql(), MalaCli.campo(u"Senha").comoTextoSql(),
                           MalaCli.campo(u"Servidor").comoTextoSql(), MalaCli.campo(u"emailporta").comoTextoSql(),
                           MalaCli.campo(u"emailprotocolossl").comoTextoSql()};
    const QString assunto = MalaCli.campo(u"Assunto").comoTextoSql();
    const QString mensagem = JuntaCaminho(PastaPrograma(), QStringLiteral("webmail.htm"));
    const QString previa = JuntaCaminho(PastaPrograma(), QStringLiteral("webxml.htm"));
    try {
        ApagaArquivo(mensagem);
        FormProceda->MemoApoio = HtmlMensagemMala(imagem);
        GravaMemoApoio(mensagem);
        for (const char* f : {"webrelt.htm", "webrel.htm", "webxml.htm"}) ApagaArquivo(JuntaCaminho(PastaPrograma(), QLatin1String(f)));
        FormProceda->MemoApoio = HtmlPreviaMala(imagem);
        GravaMemoApoio(previa);
    } catch (const std::exception& e) {
        Mensagem(QString::fromUtf8(e.what()), QStringLiteral("Atenção"));
        return false;
    }
    // The composer's own checks, asked first: a refusal is no attempt, the
    // recipient stays queued.
    if (!VerificaEnvioEmail(email, assunto, conta, false)) return false;
    QVariant enviado;
    AbreEntrada(QStringLiteral("TFormEmailEnviar"),
                PedidoEntrada{QStringLiteral("CriarEmailUnico"),
                              {mensagem, previa, conta.protocolo, conta.porta, conta.servidor, conta.senha, conta.conta,
                               QStringLiteral("N"), email, assunto, imagem},
                              false,
                              0,
                              &enviado});
    return true;
}

bool TMalaCliente::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == DbgMala || objeto == DbConta || objeto == DbSenha || objeto == DbServidor || objeto == DbPorta ||
            objeto == DbProtocolo)
            alvo_ = &MalaCli;
        else if (objeto == DbgEmails)
            alvo_ = &MalaCliDet;
    } else if (evento->type() == QEvent::KeyPress && (objeto == DbgMala || objeto == DbgEmails)) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TMalaCliente::closeEvent(QCloseEvent* evento) {
    Envio.cancela();
    // What was not saved was told; the window closes all the same.
    static_cast<void>(gravaPendentes());
    DbgMala->setConsulta(nullptr);
    DbgEmails->setConsulta(nullptr);
    MalaCliDet.fecha();
    MalaCli.fecha();
    FormAbertoNome(QStringLiteral("OndrelUsuario"), 0, false);
    QWidget::closeEvent(evento);
}

void RegistraTelasMala() {
    const QString classe = QStringLiteral("TMalaCliente");
    RegistraFormulario(classe, [] {
        auto* f = new TMalaCliente;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("Show"), [](QWidget* w, const PedidoEntrada&) {
        if (auto* f = dynamic_cast<TMalaCliente*>(w)) f->Mostra();
    });
}
