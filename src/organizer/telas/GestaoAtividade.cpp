#include "organizer/telas/GestaoAtividade.h"
#include "organizer/telas/QxVelocidade.h"

#include "common/PesquisaF3.h"
#include "common/telas/ArrastaPainel.h"
#include "common/telas/Calendario.h"
#include "common/telas/ConvencoesJanela.h"
#include "core/Dinheiro.h"
#include "common/Sessao.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Figuras.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Variaveis.h"
#include "core/DataDigitada.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "organizer/AnexosAtividade.h"
#include "organizer/ArvoreAtividade.h"
#include "movement/telas/PagamentoVenda.h"
#include "organizer/ListagemAtividade.h"
#include "organizer/MovimentoAtividade.h"
#include "organizer/RegrasAtividade.h"
#include "organizer/RecebimentosAtividade.h"
#include "schema/CarregaConfiguracao.h"
#include "organizer/telas/ComplementarMemo.h"
#include "organizer/telas/Compatibilidade.h"
#include "organizer/telas/QxAtividade.h"
#include "organizer/telas/QxMegafone.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "platform/sys/Caminhos.h"
#include "printing/DadosRelatorio.h"
#include "printing/Listagens.h"
#include "printing/telas/Genericos.h"
#include "printing/telas/Executores.h"
#include "printing/telas/NotaServico.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString TituloAtencao = QStringLiteral("Atenção");

QPushButton* Botao(QWidget* pai, QLayout* l, const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    l->addWidget(b);
    return b;
}
template <class W>
W* Nomeado(W* w, const char* nome) {
    w->setObjectName(QLatin1String(nome));
    return w;
}
QLineEdit* SoLeitura(QWidget* pai, const char* nome) {
    auto* e = Nomeado(new QLineEdit(pai), nome);
    e->setReadOnly(true);
    e->setStyleSheet(QStringLiteral("QLineEdit{background:rgb(232,232,232)}"));
    return e;
}
QFrame* Painel(QWidget* pai, const char* nome, const QString& titulo, QVBoxLayout*& l) {
    auto* p = Nomeado(new QFrame(pai), nome);
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    p->setStyleSheet(QStringLiteral("QFrame#%1{background:rgb(240,240,228);border:2px solid rgb(0,0,128)}").arg(QLatin1String(nome)));
    l = new QVBoxLayout(p);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(0);
    auto* t = new QLabel(titulo, p);
    t->setObjectName(QLatin1String(nome) + QStringLiteral("Titulo"));
    t->setStyleSheet(QStringLiteral("background:rgb(0,0,128);color:white;font-weight:bold;padding:3px"));
    topo->addWidget(t, 1);
    auto* fecha = new QToolButton(p);
    fecha->setObjectName(QLatin1String(nome) + QStringLiteral("Fechar"));
    fecha->setText(QStringLiteral("x"));
    fecha->setToolTip(QStringLiteral("Fechar"));
    fecha->setFocusPolicy(Qt::NoFocus);
    fecha->setStyleSheet(QStringLiteral("QToolButton{background:rgb(0,0,128);color:white;font-weight:bold;border:none;padding:0 5px}"));
    topo->addWidget(fecha);
    l->addLayout(topo);
    ArrastaPeloTitulo(t, p);
    p->hide();
    return p;
}
// The calendar picture beside a date edit: a click opens the calendar next
// to the picture, on that edit.
QLabel* ImagemCalendario(QWidget* pai, QLineEdit* edit) {
    auto* img = new QLabel(pai);
    img->setObjectName(QStringLiteral("ImCalendario") + edit->objectName());
    img->setPixmap(QPixmap::fromImage(FiguraDoPrograma(QStringLiteral("data22.bmp"), QSize(22, 22))));
    img->setToolTip(QStringLiteral("Calendário"));
    RotuloAbreCalendario(img, edit, true);
    return img;
}
QDateTime LeMomento(const QString& texto) {
    if (texto.left(2).trimmed().toInt() <= 0) return {};
    return TextoParaDataHora(NormalizaDataHora(texto.trimmed()));
}
// A small picture that acts on a click, as the register's images do.
QLabel* Imagem(QWidget* pai, const char* nome, const char* figura, const QString& dica) {
    auto* r = Nomeado(new QLabel(pai), nome);
    r->setPixmap(QPixmap::fromImage(FiguraDoPrograma(QLatin1String(figura), QSize(18, 18))));
    r->setCursor(Qt::PointingHandCursor);
    r->setToolTip(dica);
    return r;
}
// The detail fields nobody types into (the grey ones) and those whose
// typing goes through the rules.
// Colours of the field being typed in and of the fields at rest (BGR).
constexpr long long CorFocada = 0x0080FFFF, CorJanela = 0x00FFFFFF, CorSomenteLeitura = 0x00E8E8E8;
const QStringList CamposCinza{QStringLiteral("Numero"),      QStringLiteral("Inicio"),
                              QStringLiteral("Atendente"),   QStringLiteral("Responsavel"),
                              QStringLiteral("PrevisaoConclusao"), QStringLiteral("Objeto")};
const QStringList CamposDigitaveis{QStringLiteral("Cliente"),  QStringLiteral("Contato"),        QStringLiteral("Assunto"),
                                   QStringLiteral("ResumoProblema"), QStringLiteral("Prioridade"), QStringLiteral("Total"),
                                   QStringLiteral("Empresa"),  QStringLiteral("Versao"),         QStringLiteral("Sistema"),
                                   QStringLiteral("PrazoConclusao"), QStringLiteral("Fim"),      QStringLiteral("RetornoCliente")};
bool TeclaAltera(const QKeyEvent* k) {
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) return true;
    return !k->text().isEmpty() && k->text().at(0).isPrint();
}
ContextoRegra Contexto(Consulta& atividade, bool arquivo) {
    return ContextoRegra::DoUsuarioLogado(atividade.campo(QStringLiteral("atendente")).comoTextoSql(),
                                          atividade.campo(QStringLiteral("responsavel")).comoTextoSql(), arquivo);
}
bool Sim(const QString& resposta) { return resposta == u"SIM"; }
// A refusal told to the user: his name, the text, kind "ERRO".
void Recusa(const QString& texto) { Mensagem(UsuarioLogado + texto, TituloAtencao, QStringLiteral("ERRO"), 0, 255); }

}  // namespace

TParlexOrganizerGestaoAtividade::TParlexOrganizerGestaoAtividade(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("ParlexOrganizerGestaoAtividade"));
    setWindowTitle(QStringLiteral(" Gestão de Atividades"));
    supervisor_ = TipoUsuarioLogado.toUpper() == u"SUPERVISOR";
    Conexao* rede = FormProceda ? &FormProceda->ZelvarRede : nullptr;
    atividade_ = std::make_unique<Consulta>(rede, QStringLiteral("Atividade"));
    andamento_ = std::make_unique<Consulta>(rede, QStringLiteral("Andamento"));
    anexo_ = std::make_unique<Consulta>(rede, QStringLiteral("Anexo"));
    recebimento_ = std::make_unique<Consulta>(rede, QStringLiteral("RecPag"));
    listagem_ = std::make_unique<Consulta>(rede, QStringLiteral("Listagem"));
    // Missing or damaged organizer tables are made or repaired by the open.
    if (FormProceda) {
        Consulta q(rede);
        AbreSql(q, *rede, QStringLiteral("select recno from atendcli limit 0,0"));
        AbreSql(q, *rede, QStringLiteral("select recno from andamat limit 0,0"));
    }

    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    BtSalvar = Botao(this, barra, "BtSalvar", QStringLiteral("Salvar"));
    BtPreview = Botao(this, barra, "BtPreview", QStringLiteral("&Preview"));
    Incluir = Botao(this, barra, "Incluir", QStringLiteral("Incluir"));
    FiltroOff = Botao(this, barra, "FiltroOff", QStringLiteral("&Filtro"));
    BtAgenda = Botao(this, barra, "BtAgenda", QStringLiteral("Telefone"));
    BtAtivo = Botao(this, barra, "BtAtivo", QStringLiteral("Atendimento"));
    Velocidade = Botao(this, barra, "Velocidade", QStringLiteral("Rapidez"));
    BtVisita = Botao(this, barra, "BtVisita", QStringLiteral("Visita"));
    BtSair = Botao(this, barra, "BtSair", QStringLiteral("Esc"));
    barra->addStretch();
    raiz->addLayout(barra);

    auto* divisor = new QSplitter(Qt::Horizontal, this);
    raiz->addWidget(divisor, 1);
    auto* esquerda = new QWidget(divisor);
    auto* le = new QVBoxLayout(esquerda);
    le->setContentsMargins(0, 0, 0, 0);
    TreeAtividade = Nomeado(new QTreeWidget(esquerda), "TreeAtividade");
    TreeAtividade->setHeaderHidden(true);
    le->addWidget(TreeAtividade, 1);
    auto* bt = new QHBoxLayout;
    Excluir = Botao(esquerda, bt, "Excluir", QStringLiteral("&Excluir"));
    Refresh = Botao(esquerda, bt, "Refresh", QStringLiteral("A&tualizar"));
    BtCancelar = Botao(esquerda, bt, "BtCancelar", QStringLiteral("Cance&lar"));
    auto* contratos = Botao(esquerda, bt, "BtContratos", QStringLiteral("Contratos"));
    contratos->setEnabled(false);
    le->addLayout(bt);

    auto* direita = new QSplitter(Qt::Vertical, divisor);
    PgEsquerdo = Nomeado(new QTabWidget(direita), "PgEsquerdo");
    const auto pagina = [this](const QString& titulo) {
        auto* w = new QWidget(PgEsquerdo);
        PgEsquerdo->addTab(w, titulo);
        return w;
    };
    {
        auto* p = pagina(QStringLiteral("&1 Atividade"));
        auto* f = new QFormLayout(p);
        f->addRow(QStringLiteral("Cliente"), SoLeitura(p, "Cliente"));
        f->addRow(QStringLiteral("Contato"), SoLeitura(p, "Contato"));
        f->addRow(QStringLiteral("Assunto"), SoLeitura(p, "Assunto"));
        f->addRow(QStringLiteral("Nome da Atividade"), SoLeitura(p, "ResumoProblema"));
        auto* documento = new QHBoxLayout;
        documento->addWidget(SoLeitura(p, "Objeto"), 1);
        documento->addWidget(Imagem(p, "CapturaDocumento", "captura.bmp", QStringLiteral("Abrir o documento associado")));
        documento->addWidget(Imagem(p, "ImDocumentoAssociado", "elo.bmp", QStringLiteral("Abrir o documento associado")));
        f->addRow(QStringLiteral("Documento"), documento);
        f->addRow(QStringLiteral("Prioridade"), SoLeitura(p, "Prioridade"));
        f->addRow(QStringLiteral("Avisos"), SoLeitura(p, "Situacao"));
    }
    {
        auto* p = pagina(QStringLiteral("&2 Descrição da Atividade"));
        auto* l = new QVBoxLayout(p);
        MemoDescricao = Nomeado(new QPlainTextEdit(p), "MemoDescricao");
        MemoDescricao->setReadOnly(true);
        MemoDescricao->viewport()->installEventFilter(this);
        l->addWidget(MemoDescricao);
        auto* documento = new QHBoxLayout;
        documento->addWidget(new QLabel(QStringLiteral("Documento"), p));
        documento->addWidget(SoLeitura(p, "Objeto"), 1);
        documento->addWidget(Imagem(p, "ImDocumentoAssociado1", "elo.bmp", QStringLiteral("Abrir o documento associado")));
        l->addLayout(documento);
    }
    {
        auto* p = pagina(QStringLiteral("&3 Acompanhamento"));
        auto* l = new QVBoxLayout(p);
        RicAndamento = Nomeado(new QPlainTextEdit(p), "RicAndamento");
        RicAndamento->setReadOnly(true);
        l->addWidget(RicAndamento);
    }
    {
        auto* p = pagina(QStringLiteral("&4 Solução"));
        auto* l = new QVBoxLayout(p);
        MemoSolucao = Nomeado(new QPlainTextEdit(p), "MemoSolucao");
        MemoSolucao->setReadOnly(true);
        l->addWidget(MemoSolucao);
    }
    {
        auto* p = pagina(QStringLiteral("&5 Prazos e Tempos"));
        auto* f = new QGridLayout(p);
        const std::pair<const char*, const char*> campos[] = {
            {"Total", "Valor"},           {"Atendente", "Criador"},  {"Responsavel", "Responsável"},
            {"PrevisaoConclusao", "Previsão"}, {"Inicio", "Início"}, {"Setor", "Setor"},
            {"Numero", "Número"},         {"PrazoConclusao", "Prazo"}, {"Fim", "Concluído"},
            {"RetornoCliente", "Retorno ao Cliente"}, {"Alerta", "Hora Alertar"}, {"Empresa", "Empresa"},
            {"Sistema", "Sistema [F3]"},  {"Versao", "Versão"},     {"Perfil", "Perfil"}};
        int i = 0;
        for (const auto& [campo, rotulo] : campos) {
            auto* r = new QLabel(QString::fromUtf8(rotulo), p);
            r->setObjectName(QStringLiteral("Lb") + QLatin1String(campo));
            f->addWidget(r, i / 2, (i % 2) * 2);
            auto* e = SoLeitura(p, campo);
            const QString nome = QLatin1String(campo);
            if (nome == u"PrazoConclusao" || nome == u"Perfil") {
                auto* linha = new QHBoxLayout;
                linha->addWidget(e, 1);
                linha->addWidget(nome == u"Perfil" ? Imagem(p, "ImPerfil", "pasta.bmp", QStringLiteral("Tabela de Perfil"))
                                                   : Imagem(p, "ImPrazoConclusao", "data22.bmp", QStringLiteral("Calendário")));
                f->addLayout(linha, i / 2, (i % 2) * 2 + 1);
            } else {
                f->addWidget(e, i / 2, (i % 2) * 2 + 1);
            }
            ++i;
        }
    }
    {
        auto* p = pagina(QStringLiteral("Anexo nuvem"));
        auto* l = new QVBoxLayout(p);
        DbgAtendAnexo = Nomeado(new GradeDados(p), "DbgAtendAnexo");
        DbgAtendAnexo->setSomenteLeitura(true);
        DbgAtendAnexo->setCorCelula([](int linha, const QString&) {
            GradeDados::CoresCelula c;
            c.fundo = linha % 2 ? QColor(223, 239, 255) : Qt::white;
            c.texto = Qt::black;
            return c;
        });
        l->addWidget(DbgAtendAnexo, 1);
        auto* b = new QHBoxLayout;
        BtEnviarAnexo = Botao(p, b, "BtEnviarAnexo", QStringLiteral("Enviar"));
        BtEnviarAnexo->setToolTip(QStringLiteral("Enviar arquivo para area nuvens"));
        BtTrazerAnexo = Botao(p, b, "BtTrazerAnexo", QStringLiteral("Trazer"));
        BtTrazerAnexo->setToolTip(QStringLiteral("Trazer arquivos das nuvens"));
        BtRemoverAnexo = Botao(p, b, "BtRemoverAnexo", QStringLiteral("Remover"));
        BtRemoverAnexo->setToolTip(QStringLiteral("Apagar arquivo das nuvens"));
        b->addStretch();
        l->addLayout(b);
    }
    PgSub = Nomeado(new QTabWidget(direita), "PgSub");
    {
        auto* p = new QWidget(PgSub);
        PgSub->addTab(p, QStringLiteral("Acompanhamento"));
        auto* l = new QVBoxLayout(p);
        DbgAcompanhamento = Nomeado(new GradeDados(p), "DbgAcompanhamento");
        DbgAcompanhamento->setSomenteLeitura(true);
        l->addWidget(DbgAcompanhamento, 1);
        auto* b = new QHBoxLayout;
        BtCapturar = Botao(p, b, "BtCapturar", QStringLiteral("Capturar"));
        BtExcluirAndamento = Botao(p, b, "BtExcluirAndamento", QStringLiteral("Excluir"));
        BtAcompanhamento = Botao(p, b, "BtAcompanhamento", QStringLiteral("Acompanhamento"));
        BtResponsabilizar = Botao(p, b, "BtResponsabilizar", QStringLiteral("Responsabilizar"));
        b->addStretch();
        l->addLayout(b);
    }
    RicCompleto = Nomeado(new QPlainTextEdit(PgSub), "RicCompleto");
    RicCompleto->setReadOnly(true);
    PgSub->addTab(RicCompleto, QStringLiteral("Acompanhamento Completo"));
    {
        auto* p = new QWidget(PgSub);
        PgSub->addTab(p, QStringLiteral("Pagamento"));
        auto* l = new QVBoxLayout(p);
        DbgRecPag = Nomeado(new GradeDados(p), "DbgRecPag");
        DbgRecPag->setSomenteLeitura(true);
        DbgRecPag->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section{background:silver}"));
        l->addWidget(DbgRecPag, 1);
        auto* b = new QHBoxLayout;
        BtBoleto = Botao(p, b, "BtBoleto", QStringLiteral("Boleto"));
        BtPagamento = Botao(p, b, "BtPagamento", QStringLiteral("Pagamento"));
        b->addStretch();
        l->addLayout(b);
    }
    divisor->setStretchFactor(1, 3);
    divisor->setSizes({320, 960});

    montaFiltro(this);
    montaInclusao(this);
    montaEncaminha(this);
    montaPaineis(this);
    for (QFrame* painel : {PnFiltro, PnImprimir, PnAndamento, PnNovoAndamento, PnInclusao, PnPrimeiroLembrete, PnConclusao})
        connect(painel->findChild<QToolButton*>(painel->objectName() + QStringLiteral("Fechar")), &QToolButton::clicked, this,
                [this, painel] {
                    painel->hide();
                    TreeAtividade->setFocus();
                });

    connect(BtSair, &QPushButton::clicked, this, &QWidget::close);
    connect(FiltroOff, &QPushButton::clicked, this, [this] {
        BtFiltrar->setEnabled(true);
        mostraPainel(PnFiltro, FtCliente);
    });
    connect(BtPreview, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::PreviewClick);
    connect(Incluir, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::IncluirClick);
    connect(BtAtivo, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::AtivoClick);
    connect(Refresh, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::RefreshClick);
    connect(BtCancelar, &QPushButton::clicked, this, [this] { atividade_->cancela(); });
    connect(BtSalvar, &QPushButton::clicked, this, [this] {
        if (!atividade_->ativo() || atividade_->vazio()) return;
        // A failure was shown by the executor; the activity is read again
        // below as it is stored.
        static_cast<void>(GravaAtividade(*atividade_, tabelas_));
        SelecionaAtividade(numeroAtual());
    });
    connect(BtAgenda, &QPushButton::clicked, this, [] {
        AbreEntrada(QStringLiteral("TAgenda"), PedidoEntrada{QStringLiteral("Show"), {}, true});
    });
    connect(BtVisita, &QPushButton::clicked, this, [] {
        AbreEntrada(QStringLiteral("TAgendaVisita"), PedidoEntrada{QStringLiteral("AgendaExecutar"), {NomeUsuario}});
    });
    connect(Velocidade, &QPushButton::clicked, this, [] {
        AbreEntrada(QStringLiteral("TQxVelocidade"), PedidoEntrada{QStringLiteral("Show"), {}});
    });
    connect(TreeAtividade, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const QString texto = item ? item->text(0) : QString();
        const int at = texto.indexOf(QStringLiteral("AT-"));
        const int px = texto.indexOf(QStringLiteral("PX-"));
        if (at >= 0 || px >= 0) {
            SelecionaAtividade(texto.mid(at >= 0 ? at : px, 14));
        } else {
            PgEsquerdo->hide();
            PgSub->hide();
        }
    });
    connect(BtEnviarAnexo, &QPushButton::clicked, this, [this] { EnviarAnexoClick(); });
    connect(BtTrazerAnexo, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::TrazerAnexoClick);
    connect(BtRemoverAnexo, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::RemoverAnexoClick);
    connect(DbgAtendAnexo, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { anexo_->vaiPara(i.row() + 1); });
    connect(BtPagamento, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::PagamentoClick);
    connect(BtBoleto, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::BoletoClick);
    connect(PgSub, &QTabWidget::currentChanged, this, [this] {
        if (PgSub->currentWidget() == DbgRecPag->parentWidget()) leRecebimentos();
    });
    connect(BtCapturar, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::CapturarClick);
    connect(BtAcompanhamento, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::AcompanhamentoClick);
    connect(BtResponsabilizar, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::ResponsabilizarClick);
    connect(DbgAcompanhamento, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        andamento_->vaiPara(i.row() + 1);
        DuploCliqueAndamento(DbgAcompanhamento->campoAtual());
    });
    connect(DbgAcompanhamento, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        andamento_->vaiPara(i.row() + 1);
        if (linhaPropria() && !PnNovoAndamento->isVisible() && MarcaVisto(recnoLinha())) leAndamentos();
        RicAndamento->setPlainText(QStringLiteral("  Descrição da Atividade  \n") + MemoDescricao->toPlainText() + u'\n' +
                                   QString(36, u'-') + u'\n' + andamento_->campo(QStringLiteral("andamento")).comoTextoSql());
    });
    DbgAcompanhamento->setCorCelula([this](int linha, const QString&) {
        GradeDados::CoresCelula c;
        Consulta* q = andamento_.get();
        if (!q->ativo() || linha < 0 || linha >= q->totalRegistros()) return c;
        const int antes = q->numeroRegistro();
        q->vaiPara(linha + 1);
        const bool visto = !q->campo(QStringLiteral("lido")).isNull();
        const bool concluido = !q->campo(QStringLiteral("fim")).isNull();
        const bool proprio = q->campo(QStringLiteral("atendente")).comoTextoSql().compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
        q->vaiPara(antes);
        if (proprio && !visto) c.fundo = QColor(255, 255, 0), c.texto = Qt::black;
        else if (!visto) c.texto = Qt::red;
        else if (concluido) c.texto = QColor(0, 128, 0);
        return c;
    });

    // The labels of subjects, priorities and activity names open their tables.
    for (const char* n : {"LbIncluirAssunto", "LbFtAssunto", "LbIncluirPrioridade", "LbIncluirProblema", "LbFtResumoProblema"})
        if (auto* r = findChild<QLabel*>(QLatin1String(n))) {
            r->installEventFilter(this);
            r->setCursor(Qt::PointingHandCursor);
            if (QLatin1String(n).contains(QLatin1String("Assunto")))
                r->setToolTip(QStringLiteral("Click aqui para Editar a Tabela de Assunto"));
            else if (QLatin1String(n).contains(QLatin1String("Problema")))
                r->setToolTip(QStringLiteral("Click aqui para Editar a Tabela de Atividade"));
        }
    // The creation panel's customer keys and the pick lists of its fields.
    for (QWidget* w : std::initializer_list<QWidget*>{IncluirCliente, IncluirProblema, IncluirAssunto}) w->installEventFilter(this);
    // F3 and F4 in the customer field pick a customer.
    findChild<QLineEdit*>(QStringLiteral("Cliente"))->installEventFilter(this);
    findChild<QLineEdit*>(QStringLiteral("Cliente"))->setToolTip(QStringLiteral("Cliente Fantasia [F3]"));
    // Double-clicks on the details conclude or return the activity.
    for (const char* n : {"Fim", "PnFim", "ResumoProblema", "RetornoCliente", "PnRetornoCliente", "Contato", "Situacao",
                          "Objeto", "Prioridade", "Total", "Atendente", "Responsavel", "Setor", "PrazoConclusao", "Alerta"})
        for (QLineEdit* e : findChildren<QLineEdit*>(QLatin1String(n))) e->installEventFilter(this);

    // Typing into the details goes through the editing rules.
    for (QLineEdit* e : PgEsquerdo->findChildren<QLineEdit*>()) {
        if (CamposCinza.contains(e->objectName())) {
            e->installEventFilter(this);
        } else if (CamposDigitaveis.contains(e->objectName())) {
            e->setReadOnly(false);
            e->setStyleSheet(QString());
            e->installEventFilter(this);
            connect(e, &QLineEdit::editingFinished, this, [this, e] { alteraDetalhe(e); });
        }
    }
    for (const char* n : {"CapturaDocumento", "ImDocumentoAssociado", "ImDocumentoAssociado1", "ImPrazoConclusao", "LbPerfil",
                          "ImPerfil"}) {
        QLabel* r = findChild<QLabel*>(QLatin1String(n));
        r->installEventFilter(this);
        r->setCursor(Qt::PointingHandCursor);
    }

    Excluir->setEnabled(TemDireito(QStringLiteral("parlexexcluir")));
    BtVisita->setEnabled(TemDireito(QStringLiteral("agendavisitaver")));
    carregaListas();
    aplicaOpcoes();
    PgEsquerdo->hide();
    PgSub->hide();
    // The typing conventions reach every field and the progress grid.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
    for (QPlainTextEdit* m : findChildren<QPlainTextEdit*>()) m->installEventFilter(this);
    DbgAcompanhamento->installEventFilter(this);
    InstalaConvencoesJanela(this);
    resize(1200, 720);
}

TParlexOrganizerGestaoAtividade::~TParlexOrganizerGestaoAtividade() {
    DbgRecPag->setConsulta(nullptr);
    DbgAcompanhamento->setConsulta(nullptr);
    DbgAtendAnexo->setConsulta(nullptr);
}

void TParlexOrganizerGestaoAtividade::montaFiltro(QWidget* pai) {
    QVBoxLayout* l;
    PnFiltro = Painel(pai, "PnFiltro", QStringLiteral("  Filtrar Atividade"), l);
    auto* g = new QGridLayout;
    l->addLayout(g);
    int linha = 0;
    const auto campo = [&](const QString& rotulo, QWidget* w) {
        auto* r = new QLabel(rotulo, PnFiltro);
        r->setObjectName(QStringLiteral("Lb") + w->objectName());
        g->addWidget(r, linha / 2, (linha % 2) * 2);
        g->addWidget(w, linha / 2, (linha % 2) * 2 + 1);
        ++linha;
    };
    FtRecno = Nomeado(new QLineEdit(PnFiltro), "FtRecno");
    FtRecno->hide();
    campo(QStringLiteral("Cliente / Assunto"), FtCliente = Nomeado(new QLineEdit(PnFiltro), "FtCliente"));
    campo(QStringLiteral("Contato"), FtContato = Nomeado(new QLineEdit(PnFiltro), "FtContato"));
    campo(QStringLiteral("Documento"), FtDocumento = Nomeado(new QLineEdit(PnFiltro), "FtDocumento"));
    campo(QStringLiteral("Prioridade"), FtPrioridade = Nomeado(new QComboBox(PnFiltro), "FtPrioridade"));
    campo(QStringLiteral("Número"), FtNumero = Nomeado(new QLineEdit(PnFiltro), "FtNumero"));
    campo(QStringLiteral("Criador"), FtOperador = Nomeado(new QComboBox(PnFiltro), "FtOperador"));
    campo(QStringLiteral("Avisos"), FtAviso = Nomeado(new QLineEdit(PnFiltro), "FtAviso"));
    campo(QStringLiteral("Responsável"), CbTecnico = Nomeado(new QComboBox(PnFiltro), "CbTecnico"));
    campo(QStringLiteral("Atividade"), FtResumoProblema = Nomeado(new QLineEdit(PnFiltro), "FtResumoProblema"));
    campo(QStringLiteral("Assunto"), FtAssunto = Nomeado(new QLineEdit(PnFiltro), "FtAssunto"));
    campo(QStringLiteral("Setor Responsável"), FtSetor = Nomeado(new QComboBox(PnFiltro), "FtSetor"));
    campo(QStringLiteral(" Empresa "), FtEmpresa = Nomeado(new QLineEdit(PnFiltro), "FtEmpresa"));
    campo(QStringLiteral("Acompanhamento"), FtAcompanhamento = Nomeado(new QComboBox(PnFiltro), "FtAcompanhamento"));
    for (QComboBox* c : {FtOperador, CbTecnico, FtSetor, FtAcompanhamento, FtPrioridade}) c->setEditable(true);
    const auto periodo = [&](const QString& rotulo, QLineEdit*& inicio, const char* nomeInicio, QLineEdit*& fim,
                             const char* nomeFim, const QString& mascara) {
        auto* linhaPeriodo = new QHBoxLayout;
        for (QLineEdit** e : {&inicio, &fim}) {
            *e = Nomeado(new QLineEdit(PnFiltro), e == &inicio ? nomeInicio : nomeFim);
            (*e)->setInputMask(mascara);
            linhaPeriodo->addWidget(*e);
            linhaPeriodo->addWidget(ImagemCalendario(PnFiltro, *e));
        }
        linhaPeriodo->insertWidget(2, new QLabel(QStringLiteral("à"), PnFiltro));
        auto* caixa = new QWidget(PnFiltro);
        caixa->setLayout(linhaPeriodo);
        linhaPeriodo->setContentsMargins(0, 0, 0, 0);
        campo(rotulo, caixa);
    };
    periodo(QStringLiteral(" Período da Abertura  "), InicioAbertura, "InicioAbertura", FimAbertura, "FimAbertura",
            QStringLiteral("99/99/9999"));
    periodo(QStringLiteral(" Período da Conclusão "), InicioConclusao, "InicioConclusao", FimConclusao, "FimConclusao",
            QStringLiteral("99/99/9999"));
    periodo(QStringLiteral("Alerta"), Inicioalerta, "Inicioalerta", FimAlerta, "FimAlerta",
            QStringLiteral("99/99/9999 99:99"));
    auto* marcas = new QHBoxLayout;
    CkAtraso = Nomeado(new QCheckBox(QStringLiteral("Atraso na Execução"), PnFiltro), "CkAtraso");
    CkNaoConcluido = Nomeado(new QCheckBox(QStringLiteral("Não Concluído"), PnFiltro), "CkNaoConcluido");
    CkExibir50 = Nomeado(new QCheckBox(QStringLiteral("Exibir 50"), PnFiltro), "CkExibir50");
    CkExibir50->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(CkAtraso), static_cast<QWidget*>(CkNaoConcluido), static_cast<QWidget*>(CkExibir50)})
        marcas->addWidget(w);
    l->addLayout(marcas);
    auto* grupo = new QHBoxLayout;
    grupo->addWidget(new QLabel(QStringLiteral(" Andamento "), PnFiltro));
    RbNaoVisto = Nomeado(new QRadioButton(QStringLiteral("Não Visto"), PnFiltro), "RbNaoVisto");
    RbPendente = Nomeado(new QRadioButton(QStringLiteral("Pendente de Conclusão"), PnFiltro), "RbPendente");
    RbNaoCiente = Nomeado(new QRadioButton(QStringLiteral("Não Ciente"), PnFiltro), "RbNaoCiente");
    RbConcluido = Nomeado(new QRadioButton(QStringLiteral("Concluído"), PnFiltro), "RbConcluido");
    RbNaoConcluidoAnd = Nomeado(new QRadioButton(QStringLiteral("Não Concluído"), PnFiltro), "RbNaoConcluidoAnd");
    for (QRadioButton* r : {RbNaoVisto, RbPendente, RbNaoCiente, RbConcluido, RbNaoConcluidoAnd}) {
        r->setAutoExclusive(false);
        grupo->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this, r](bool marcado) {
            if (!marcado) return;
            for (QRadioButton* o : {RbNaoVisto, RbPendente, RbNaoCiente, RbConcluido, RbNaoConcluidoAnd})
                if (o != r) o->setChecked(false);
        });
    }
    l->addLayout(grupo);
    auto* b = new QHBoxLayout;
    BtFiltrar = Botao(PnFiltro, b, "BtFiltrar", QStringLiteral("&Filtrar"));
    BtLimpar = Botao(PnFiltro, b, "BtLimpar", QStringLiteral("&Limpar"));
    BtAnular = Botao(PnFiltro, b, "BtAnular", QStringLiteral("&Anular"));
    auto* esc = Botao(PnFiltro, b, "BtFiltroEsc", QStringLiteral("Esc"));
    l->addLayout(b);
    connect(BtFiltrar, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::FiltrarClick);
    connect(BtLimpar, &QPushButton::clicked, this, [this] {
        // The sector, company, alert range and the three ticks stay as they are.
        for (QLineEdit* e : {FtCliente, FtContato, FtDocumento, FtNumero, FtAviso, FtResumoProblema, FtAssunto,
                             InicioAbertura, FimAbertura, InicioConclusao, FimConclusao})
            e->clear();
        for (QComboBox* c : {FtOperador, CbTecnico, FtAcompanhamento, FtPrioridade}) c->setCurrentText(QString());
        for (QRadioButton* r : {RbNaoVisto, RbPendente, RbNaoCiente, RbConcluido, RbNaoConcluidoAnd}) r->setChecked(false);
    });
    connect(BtAnular, &QPushButton::clicked, this, [this] {
        BtLimpar->click();
        filtro_ = {};
        FiltrarClick();
    });
    connect(esc, &QPushButton::clicked, this, [this] {
        PnFiltro->hide();
        BtFiltrar->setEnabled(false);
        FiltroOff->setText(filtro_.filtro.isEmpty() ? QStringLiteral("&Filtro") : QStringLiteral("&Filtro *"));
        TreeAtividade->setFocus();
    });
}

void TParlexOrganizerGestaoAtividade::montaInclusao(QWidget* pai) {
    QVBoxLayout* l;
    PnInclusao = Painel(pai, "PnInclusao", QStringLiteral("Inclusão de Atividade"), l);
    auto* f = new QFormLayout;
    l->addLayout(f);
    auto* linhaCliente = new QHBoxLayout;
    IncluirCliente = Nomeado(new QLineEdit(PnInclusao), "IncluirCliente");
    CkPrivado = Nomeado(new QCheckBox(QStringLiteral("Privado - Apenas envolvidos"), PnInclusao), "CkPrivado");
    linhaCliente->addWidget(IncluirCliente, 1);
    linhaCliente->addWidget(CkPrivado);
    auto* rotuloCliente = Nomeado(new QLabel(QStringLiteral("Atividade ou [F3-Cliente] [F4-Cliente Potencial] [F5-Revenda] [F6-Fornecedor]"), PnInclusao),
                                  "LbIncluirCliente");
    f->addRow(rotuloCliente);
    f->addRow(linhaCliente);
    f->addRow(Nomeado(new QLabel(QStringLiteral("Atividade:"), PnInclusao), "LbIncluirProblema"),
              IncluirProblema = Nomeado(new QLineEdit(PnInclusao), "IncluirProblema"));
    f->addRow(Nomeado(new QLabel(QStringLiteral("Assunto :"), PnInclusao), "LbIncluirAssunto"),
              IncluirAssunto = Nomeado(new QLineEdit(PnInclusao), "IncluirAssunto"));
    f->addRow(Nomeado(new QLabel(QStringLiteral("Contato :"), PnInclusao), "LbIncluirContato"),
              IncluirContato = Nomeado(new QLineEdit(PnInclusao), "IncluirContato"));
    f->addRow(Nomeado(new QLabel(QStringLiteral("Prioridade :"), PnInclusao), "LbIncluirPrioridade"),
              IncluirPrioridade = Nomeado(new QComboBox(PnInclusao), "IncluirPrioridade"));
    IncluirPrazo = Nomeado(new QDateTimeEdit(PnInclusao), "IncluirPrazo");
    IncluirPrazo->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    IncluirPrazo->setSpecialValueText(QStringLiteral("  /  /       :  "));
    IncluirPrazo->setMinimumDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    // The deadline's calendar is the box's own pop-up: read-only with a
    // type's fixed deadline, like the box.
    IncluirPrazo->setCalendarPopup(true);
    f->addRow(Nomeado(new QLabel(QStringLiteral("Prazo :"), PnInclusao), "LbIncluirPrazo"), IncluirPrazo);
    f->addRow(Nomeado(new QLabel(QStringLiteral("Valor :"), PnInclusao), "LbIncluirValor"),
              IncluirValor = Nomeado(new QLineEdit(QStringLiteral("0,00"), PnInclusao), "IncluirValor"));
    connect(IncluirCliente, &QLineEdit::editingFinished, this, &TParlexOrganizerGestaoAtividade::SaiIncluirCliente);
    IncluirDocumento = SoLeitura(PnInclusao, "IncluirDocumento");
    f->addRow(Nomeado(new QLabel(QStringLiteral("Documento :"), PnInclusao), "LbIncluirDocumento"), IncluirDocumento);
    f->addRow(new QLabel(QStringLiteral("Descrição da Atividade"), PnInclusao));
    IncluirDescricaoProblema = Nomeado(new QPlainTextEdit(PnInclusao), "IncluirDescricaoProblema");
    IncluirDescricaoProblema->setMaximumHeight(90);
    f->addRow(IncluirDescricaoProblema);
    f->addRow(QStringLiteral("Responsável :"), IncluirResponsavel = Nomeado(new QComboBox(PnInclusao), "IncluirResponsavel"));
    IncluirResponsavel->setEditable(true);
    PgCopia = Nomeado(new QTabWidget(PnInclusao), "PgCopia");
    ListaNomes = Nomeado(new QListWidget(PgCopia), "ListaNomes");
    ListaSetores = Nomeado(new QListWidget(PgCopia), "ListaSetores");
    PgCopia->addTab(ListaNomes, QStringLiteral("Por Nome"));
    PgCopia->addTab(ListaSetores, QStringLiteral("Por Setor"));
    PgCopia->setMaximumHeight(130);
    l->addWidget(new QLabel(QStringLiteral("CÓPIA"), PnInclusao));
    l->addWidget(PgCopia);
    auto* b = new QHBoxLayout;
    auto* nenhum = Botao(PnInclusao, b, "BtNenhumInclusao", QStringLiteral("Nenhum"));
    SigaInclusao = Botao(PnInclusao, b, "SigaInclusao", QStringLiteral("&Siga"));
    auto* todos = Botao(PnInclusao, b, "BtTodosInclusao", QStringLiteral("Todos"));
    auto* esc = Botao(PnInclusao, b, "BtEscInclusao", QStringLiteral("Esc"));
    l->addLayout(b);
    const auto marca = [this](QListWidget* lista, bool sim) {
        for (int i = 0; i < lista->count(); ++i) {
            QListWidgetItem* it = lista->item(i);
            const bool eu = lista == ListaNomes && it->text().compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
            it->setCheckState(sim && !eu ? Qt::Checked : Qt::Unchecked);
        }
    };
    connect(nenhum, &QPushButton::clicked, this, [this, marca] { marca(PgCopia->currentIndex() ? ListaSetores : ListaNomes, false); });
    connect(todos, &QPushButton::clicked, this, [this, marca] { marca(PgCopia->currentIndex() ? ListaSetores : ListaNomes, true); });
    connect(esc, &QPushButton::clicked, PnInclusao, &QWidget::hide);
    connect(SigaInclusao, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::SigaInclusaoClick);
    // A type with a deadline gives it, and then it cannot be typed.
    connect(IncluirProblema, &QLineEdit::textChanged, this, [this](const QString& nome) {
        const QDateTime prazo = PrazoDoTipo(nome, AgoraDatas());
        IncluirPrazo->setReadOnly(prazo.isValid());
        IncluirPrazo->setDateTime(prazo.isValid() ? prazo : IncluirPrazo->minimumDateTime());
    });
    connect(IncluirResponsavel, &QComboBox::textActivated, this, [this](const QString& nome) {
        setorResponsavel_ = SetorDoUsuario(nome);
        if (setorResponsavel_.isEmpty() && !nome.isEmpty()) {
            Mensagem(UsuarioLogado + QStringLiteral(", o setor do responsável está vazio no arquivo de senhas e direitos do usuário, "
                                                    "não será possível definir [") +
                         nome + QStringLiteral("] como Responsável !!!"),
                     TituloAtencao, QStringLiteral("Ok"));
            IncluirResponsavel->setCurrentText(QString());
            IncluirResponsavel->setFocus();
        }
    });
}

void TParlexOrganizerGestaoAtividade::montaEncaminha(QWidget* pai) {
    QVBoxLayout* l;
    PnNovoAndamento = Painel(pai, "PnNovoAndamento", QStringLiteral("Encaminhar"), l);
    auto* linha = new QHBoxLayout;
    LbResponsavel = Nomeado(new QLabel(QStringLiteral("Responsável"), PnNovoAndamento), "LbResponsavel");
    CbResponsavel = Nomeado(new QComboBox(PnNovoAndamento), "CbResponsavel");
    CbResponsavel->setEditable(true);
    linha->addWidget(LbResponsavel);
    linha->addWidget(CbResponsavel, 1);
    l->addLayout(linha);
    PgEncaminha = Nomeado(new QTabWidget(PnNovoAndamento), "PgEncaminha");
    EncNomes = Nomeado(new QListWidget(PgEncaminha), "EncNomes");
    EncSetores = Nomeado(new QListWidget(PgEncaminha), "EncSetores");
    PgEncaminha->addTab(EncNomes, QStringLiteral("Por Nome"));
    PgEncaminha->addTab(EncSetores, QStringLiteral("Por Setor"));
    PgEncaminha->setMaximumHeight(140);
    l->addWidget(PgEncaminha);
    auto* prazo = new QHBoxLayout;
    prazo->addWidget(new QLabel(QStringLiteral("Novo Prazo :"), PnNovoAndamento));
    PrazoAcompanhamento = Nomeado(new QLineEdit(PnNovoAndamento), "PrazoAcompanhamento");
    PrazoAcompanhamento->setInputMask(QStringLiteral("99/99/9999 99:99"));
    prazo->addWidget(PrazoAcompanhamento);
    prazo->addWidget(ImagemCalendario(PnNovoAndamento, PrazoAcompanhamento));
    l->addLayout(prazo);
    MemoAndamento = Nomeado(new QPlainTextEdit(PnNovoAndamento), "MemoAndamento");
    MemoAndamento->setMaximumHeight(100);
    l->addWidget(MemoAndamento);
    auto* b = new QHBoxLayout;
    SigaEncaminha = Botao(PnNovoAndamento, b, "SigaEncaminha", QStringLiteral("Siga"));
    auto* nenhum = Botao(PnNovoAndamento, b, "BtNenhumEnc", QStringLiteral("Nenhum"));
    auto* todos = Botao(PnNovoAndamento, b, "BtTodosEnc", QStringLiteral("Todos"));
    auto* envolvidos = Botao(PnNovoAndamento, b, "BtEnvolvidos", QStringLiteral("Envolvidos"));
    auto* esc = Botao(PnNovoAndamento, b, "BtEscEnc", QStringLiteral("Esc"));
    l->addLayout(b);
    const auto marca = [this](QListWidget* lista, bool sim) {
        for (int i = 0; i < lista->count(); ++i) {
            QListWidgetItem* it = lista->item(i);
            const bool eu = lista == EncNomes && it->text().compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
            it->setCheckState(sim && !eu ? Qt::Checked : Qt::Unchecked);
        }
    };
    connect(nenhum, &QPushButton::clicked, this, [this, marca] { marca(PgEncaminha->currentIndex() ? EncSetores : EncNomes, false); });
    connect(todos, &QPushButton::clicked, this, [this, marca] { marca(PgEncaminha->currentIndex() ? EncSetores : EncNomes, true); });
    connect(envolvidos, &QPushButton::clicked, this, [this, marca] {
        marca(EncNomes, false);
        marca(EncSetores, false);
        QStringList comLinha;
        for (andamento_->primeiro(); !andamento_->eof(); andamento_->proximo())
            comLinha << andamento_->campo(QStringLiteral("atendente")).comoTextoSql().toUpper();
        for (int i = 0; i < EncNomes->count(); ++i) {
            const QString n = EncNomes->item(i)->text();
            if (comLinha.contains(n.toUpper()) && !n.toUpper().contains(QStringLiteral("VENTRO")) &&
                n.compare(UsuarioLogado, Qt::CaseInsensitive) != 0)
                EncNomes->item(i)->setCheckState(Qt::Checked);
        }
    });
    connect(esc, &QPushButton::clicked, this, [this] {
        PnNovoAndamento->hide();
        DbgAcompanhamento->setFocus();
    });
    connect(SigaEncaminha, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::SigaEncaminhaClick);
}

void TParlexOrganizerGestaoAtividade::montaPaineis(QWidget* pai) {
    QVBoxLayout* l;
    PnAndamento = Painel(pai, "PnAndamento", QStringLiteral("Comentários"), l);
    PnTitulo = PnAndamento->findChild<QLabel*>(QStringLiteral("PnAndamentoTitulo"));
    DadosAndamento = Nomeado(new QPlainTextEdit(PnAndamento), "DadosAndamento");
    l->addWidget(DadosAndamento);
    auto* np = new QHBoxLayout;
    auto* lbPrazo = new QLabel(QStringLiteral("Novo Prazo :"), PnAndamento);
    lbPrazo->setObjectName(QStringLiteral("PnPrazoComentario"));
    EdNovoPrazo = Nomeado(new QLineEdit(PnAndamento), "EdNovoPrazo");
    EdNovoPrazo->setInputMask(QStringLiteral("99/99/9999 99:99"));
    np->addWidget(lbPrazo);
    np->addWidget(EdNovoPrazo);
    np->addWidget(ImagemCalendario(PnAndamento, EdNovoPrazo));
    l->addLayout(np);
    auto* b = new QHBoxLayout;
    SigaComentario = Botao(PnAndamento, b, "SigaComentario", QStringLiteral("Siga"));
    auto* esc = Botao(PnAndamento, b, "BtEscComentario", QStringLiteral("Esc"));
    l->addLayout(b);
    connect(SigaComentario, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::SigaComentarioClick);
    connect(esc, &QPushButton::clicked, this, [this] {
        PnAndamento->hide();
        DbgAcompanhamento->setFocus();
    });

    PnPrimeiroLembrete = Painel(pai, "PnPrimeiroLembrete", QStringLiteral("Data Hora do Próximo Alerta"), l);
    PnDisplayAlerta = PnPrimeiroLembrete->findChild<QLabel*>(QStringLiteral("PnPrimeiroLembreteTitulo"));
    LbAlerta = Nomeado(new QLabel(PnPrimeiroLembrete), "LbAlerta");
    l->addWidget(LbAlerta);
    auto* al = new QHBoxLayout;
    al->addWidget(new QLabel(QStringLiteral("Alerte-me na data"), PnPrimeiroLembrete));
    AlertaData = Nomeado(new QLineEdit(PnPrimeiroLembrete), "AlertaData");
    AlertaData->setInputMask(QStringLiteral("99/99/9999 99:99"));
    al->addWidget(AlertaData);
    al->addWidget(ImagemCalendario(PnPrimeiroLembrete, AlertaData));
    l->addLayout(al);
    b = new QHBoxLayout;
    SigaAlerta = Botao(PnPrimeiroLembrete, b, "SigaAlerta", QStringLiteral("&Siga"));
    SigaAlerta->setEnabled(false);
    esc = Botao(PnPrimeiroLembrete, b, "BtEscAlerta", QStringLiteral("Esc"));
    l->addLayout(b);
    connect(SigaAlerta, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::SigaAlertaClick);
    connect(esc, &QPushButton::clicked, this, [this] {
        SigaAlerta->setEnabled(false);
        PnPrimeiroLembrete->hide();
    });

    PnConclusao = Painel(pai, "PnConclusao", QString(), l);
    LbConclusaoAtividade = PnConclusao->findChild<QLabel*>(QStringLiteral("PnConclusaoTitulo"));
    auto* datas = new QHBoxLayout;
    for (const auto& [nome, rotulo] : {std::pair{"PnFim", "Concluído"}, std::pair{"PnRetornoCliente", "Retorno ao Cliente"}}) {
        auto* r = new QLabel(QString::fromUtf8(rotulo), PnConclusao);
        r->setObjectName(QStringLiteral("Lb") + QLatin1String(nome));
        datas->addWidget(r);
        datas->addWidget(SoLeitura(PnConclusao, nome));
    }
    l->addLayout(datas);
    DadosConclusao = Nomeado(new QPlainTextEdit(PnConclusao), "DadosConclusao");
    l->addWidget(DadosConclusao);
    b = new QHBoxLayout;
    SigaConclusao = Botao(PnConclusao, b, "SigaConclusao", QStringLiteral("Siga"));
    esc = Botao(PnConclusao, b, "BtEscConclusao", QStringLiteral("Esc"));
    l->addLayout(b);
    connect(SigaConclusao, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::SigaConclusaoClick);
    connect(esc, &QPushButton::clicked, PnConclusao, &QWidget::hide);

    PnImprimir = Painel(pai, "PnImprimir", QStringLiteral("   Impressão"), l);
    CbTipoListagem = Nomeado(new QListWidget(PnImprimir), "CbTipoListagem");
    l->addWidget(CbTipoListagem);
    b = new QHBoxLayout;
    SigaImprimir = Botao(PnImprimir, b, "SigaImprimir", QStringLiteral("Siga"));
    esc = Botao(PnImprimir, b, "BtEscImprimir", QStringLiteral("Esc"));
    l->addLayout(b);
    connect(SigaImprimir, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::SigaImprimirClick);
    connect(esc, &QPushButton::clicked, this, [this] {
        SigaImprimir->setEnabled(true);
        PnImprimir->hide();
        PnAndamento->hide();
        DbgAcompanhamento->setFocus();
    });
}

void TParlexOrganizerGestaoAtividade::carregaListas() {
    if (!FormProceda) return;
    const UsuariosOrganizador u = CarregaUsuariosOrganizador(DataHoje.isValid() ? DataHoje : AgoraDatas().date(), UsuarioLogado);
    const auto enche = [](QListWidget* l, const QStringList& itens) {
        l->clear();
        for (const QString& i : itens) {
            auto* it = new QListWidgetItem(i, l);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
    };
    enche(ListaNomes, u.nomes);
    enche(EncNomes, u.nomes);
    enche(ListaSetores, u.setores);
    enche(EncSetores, u.setores);
    for (QComboBox* c : {CbResponsavel, FtOperador, FtAcompanhamento, CbTecnico, IncluirResponsavel}) {
        c->clear();
        c->addItem(QString());
        c->addItems(u.nomes);
    }
    FtSetor->clear();
    FtSetor->addItem(QString());
    FtSetor->addItems(u.setores);
    const QStringList prioridades = ValoresSql(QStringLiteral("select prioridade from priori order by prioridade"));
    for (QComboBox* c : {IncluirPrioridade, FtPrioridade}) {
        c->clear();
        c->addItem(QString());
        c->addItems(prioridades);
    }
}

void TParlexOrganizerGestaoAtividade::aplicaOpcoes() {
    const auto mostra = [this](const char* opcao, std::initializer_list<const char*> nomes) {
        const bool sim = ConfigAtiva(QLatin1String(opcao));
        for (const char* n : nomes)
            for (QWidget* w : findChildren<QWidget*>(QLatin1String(n))) w->setVisible(sim);
    };
    mostra("parlexassuntoespecificovisivel", {"LbIncluirAssunto", "IncluirAssunto"});
    mostra("parlexrelacionadovisivel", {"LbIncluirDocumento", "IncluirDocumento"});
    mostra("parlexvalorvisivel", {"LbIncluirValor", "IncluirValor", "LbTotal", "Total"});
    mostra("parlexprazovisivel", {"LbIncluirPrazo", "IncluirPrazo"});
    mostra("parlexprioridadevisivel", {"LbIncluirPrioridade", "IncluirPrioridade"});
    mostra("parlexcontatovisivel", {"LbIncluirContato", "IncluirContato"});
    if (!ConfigAtiva(QStringLiteral("parlexsolucaovisivel"))) {
        PgEsquerdo->removeTab(PgEsquerdo->indexOf(MemoSolucao->parentWidget()));
        for (const char* n : {"LbFim", "Fim", "LbRetornoCliente", "RetornoCliente", "LbPnFim", "PnFim", "LbPnRetornoCliente",
                              "PnRetornoCliente"})
            if (auto* w = findChild<QWidget*>(QLatin1String(n))) w->hide();
    }
}

void TParlexOrganizerGestaoAtividade::MostraTela(const QStringList& argumentos) {
    for (const QString& a : argumentos) {
        const QString nome = a.section(u'=', 0, 0);
        const QString valor = a.section(u'=', 1);
        if (nome == u"FtRecno") FtRecno->setText(valor == u"0" ? QString() : valor);
        else if (nome == u"IncluirDocumento") IncluirDocumento->setText(valor);
        else if (nome == u"IncluirCliente") IncluirCliente->setText(valor);
    }
    const QString acompanha = property("FtAcompanhamento").toString();
    if (!acompanha.isEmpty()) FtAcompanhamento->setCurrentText(acompanha);
    PgSub->setCurrentIndex(0);
    PnFiltro->hide();
    // Shown as the open list: the toggle runs the filter.
    tabelas_ = TabelasAtividade::Arquivo();
    AtivoClick();
    show();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TParlexOrganizerGestaoAtividade::AtivoClick() {
    if (BtAtivo->text() != u"Concluído") {
        BtAtivo->setText(QStringLiteral("Concluído"));
        Incluir->setEnabled(true);
        tabelas_ = TabelasAtividade::Abertas();
    } else {
        BtAtivo->setText(QStringLiteral("Atendimento"));
        CkExibir50->setChecked(true);
        Incluir->setEnabled(false);
        tabelas_ = TabelasAtividade::Arquivo();
    }
    // Forwarding, new entries and capture write the open tables only: they
    // are offered on the open list alone.
    for (QPushButton* b : {BtResponsabilizar, BtAcompanhamento, BtCapturar}) b->setEnabled(!tabelas_.arquivo());
    FiltrarClick();
}

void TParlexOrganizerGestaoAtividade::FiltrarClick() {
    CamposFiltroAtividade c;
    c.recno = FtRecno->text();
    c.cliente = FtCliente->text();
    c.contato = FtContato->text();
    c.documento = FtDocumento->text();
    c.prioridade = FtPrioridade->currentText();
    c.numero = FtNumero->text();
    c.criador = FtOperador->currentText();
    c.avisos = FtAviso->text();
    c.responsavel = CbTecnico->currentText();
    c.atividade = FtResumoProblema->text();
    c.assunto = FtAssunto->text();
    c.setor = FtSetor->currentText();
    c.empresa = FtEmpresa->text();
    c.aberturaDe = DataDoFiltro(InicioAbertura->text());
    c.aberturaAte = DataDoFiltro(FimAbertura->text());
    c.conclusaoDe = DataDoFiltro(InicioConclusao->text());
    c.conclusaoAte = DataDoFiltro(FimConclusao->text());
    c.alertaDe = DataHoraDoFiltro(Inicioalerta->text());
    c.alertaAte = DataHoraDoFiltro(FimAlerta->text());
    c.atraso = CkAtraso->isChecked();
    c.naoConcluido = CkNaoConcluido->isChecked();
    c.exibir50 = CkExibir50->isChecked();
    c.participante = FtAcompanhamento->currentText();
    c.andamento = RbNaoVisto->isChecked()          ? OpcaoAndamento::NaoVisto
                  : RbPendente->isChecked()        ? OpcaoAndamento::PendenteConclusao
                  : RbNaoCiente->isChecked()       ? OpcaoAndamento::NaoCiente
                  : RbConcluido->isChecked()       ? OpcaoAndamento::Concluido
                  : RbNaoConcluidoAnd->isChecked() ? OpcaoAndamento::NaoConcluido
                                                   : OpcaoAndamento::Nenhuma;
    filtro_ = ComporFiltro(c, tabelas_, UsuarioLogado, supervisor_, AgoraDatas());
    FtRecno->clear();
    reconstroiArvore();
    PnFiltro->hide();
    BtFiltrar->setEnabled(false);
    FiltroOff->setText(filtro_.filtro.isEmpty() ? QStringLiteral("&Filtro") : QStringLiteral("&Filtro *"));
}

void TParlexOrganizerGestaoAtividade::RefreshClick() { reconstroiArvore(); }

void TParlexOrganizerGestaoAtividade::reconstroiArvore() {
    PgEsquerdo->hide();
    PgSub->hide();
    TreeAtividade->clear();
    const ArvoreAtividades a = MontaArvoreAtividades(tabelas_.atividade, filtro_.filtro, AgoraDatas());
    if (!a.ok && !a.erro.isEmpty()) Mensagem(a.erro, TituloAtencao);
    setWindowTitle(TituloArvore(a.total, filtro_.titulo));
    auto* raiz = new QTreeWidgetItem(TreeAtividade, {QStringLiteral("Setor")});
    raiz->setData(0, Qt::UserRole, FiguraSetor);
    const auto item = [](QTreeWidgetItem* pai, const QString& texto, int figura) {
        auto* i = new QTreeWidgetItem(pai, {texto});
        i->setData(0, Qt::UserRole, figura);
        if (figura == FiguraAtrasada) i->setForeground(0, Qt::red);
        else if (figura == FiguraConcluida) i->setForeground(0, QColor(0, 128, 0));
        else if (figura == FiguraPrivada) i->setForeground(0, QColor(128, 0, 128));
        return i;
    };
    for (const RamoSetor& s : a.setores) {
        auto* setor = item(raiz, s.nome + QStringLiteral(" ( ") + QString::number(s.quantidade) + QStringLiteral(" )"), FiguraSetor);
        auto* atrasado = item(setor, QStringLiteral("Atrasado ( ") + QString::number(s.atrasadas.size()) + QStringLiteral(" )"),
                              FiguraAtrasada);
        for (const EntradaArvore& e : s.atrasadas) item(atrasado, e.texto, e.figura);
        for (const RamoResponsavel& r : s.responsaveis) {
            auto* resp = item(setor, PrimeiraMaiuscula(r.nome) + QStringLiteral(" ( ") + QString::number(r.quantidade) + QStringLiteral(" )"),
                              FiguraResponsavel);
            for (const EntradaArvore& e : r.atividades) item(resp, e.texto, e.figura);
        }
    }
    TreeAtividade->expandToDepth(1);
    TreeAtividade->setFocus();
}

QString TParlexOrganizerGestaoAtividade::numeroAtual() const {
    return atividade_->ativo() && !atividade_->vazio() ? atividade_->campo(QStringLiteral("numero")).comoTextoSql() : QString();
}
QString TParlexOrganizerGestaoAtividade::recnoLinha() const {
    return andamento_->ativo() && !andamento_->vazio() ? andamento_->campo(QStringLiteral("recno")).comoTextoSql() : QString();
}
bool TParlexOrganizerGestaoAtividade::linhaPropria() const {
    return !recnoLinha().isEmpty() &&
           andamento_->campo(QStringLiteral("atendente")).comoTextoSql().compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
}

void TParlexOrganizerGestaoAtividade::SelecionaAtividade(const QString& numero) {
    if (!FormProceda || numero.isEmpty()) return;
    atividade_->setTabela(tabelas_.atividade);
    if (!AbreSql(*atividade_, FormProceda->ZelvarRede,
                 QStringLiteral("select * from ") + tabelas_.atividade + QStringLiteral(" where numero=") + CitaTextoSql(numero)) ||
        atividade_->vazio()) {
        PgEsquerdo->hide();
        PgSub->hide();
        return;
    }
    mostraDetalhes();
    PgEsquerdo->setCurrentIndex(ConfigAtiva(QStringLiteral("parlexdireitaatividade")) ? 0 : 1);
    PgEsquerdo->show();
    PgSub->show();
    leAndamentos();
    leAnexos();
    if (PgSub->currentWidget() == DbgRecPag->parentWidget()) leRecebimentos();
}

void TParlexOrganizerGestaoAtividade::leRecebimentos() {
    DbgRecPag->setConsulta(nullptr);
    recebimento_->fecha();
    if (numeroAtual().isEmpty()) return;
    const auto t = [this](const char* n) { return atividade_->campo(QString::fromLatin1(n)).comoTextoSql(); };
    AbreSql(*recebimento_, FormProceda->ZelvarRede, SqlRecebimentosListados(t("cliente"), t("empresa"), numeroAtual()));
    DbgRecPag->setConsulta(recebimento_.get());
    DbgRecPag->setColunas({QStringLiteral("documento"), QStringLiteral("datavencimento"), QStringLiteral("valorprevisto"),
                           QStringLiteral("datapagamento"), QStringLiteral("valorreal")});
    DbgRecPag->setTitulo(QStringLiteral("documento"), QStringLiteral("Documento"));
    DbgRecPag->setTitulo(QStringLiteral("datavencimento"), QStringLiteral("Vencimento"));
    DbgRecPag->setTitulo(QStringLiteral("valorprevisto"), QStringLiteral("Valor R$"));
    DbgRecPag->setTitulo(QStringLiteral("datapagamento"), QStringLiteral("Pagou"));
    DbgRecPag->setTitulo(QStringLiteral("valorreal"), QStringLiteral("Valor R$"));
    for (const char* c : {"valorprevisto", "valorreal"}) DbgRecPag->setCasasDecimais(QLatin1String(c), 2);
}

void TParlexOrganizerGestaoAtividade::PreviewClick() {
    // The external order reads the open tables only: not offered on the archive.
    const bool ordemExterna = !tabelas_.arquivo() &&
                              QFileInfo::exists(JuntaCaminho(PastaPrograma(), QStringLiteral("fastreport"), QStringLiteral("virevi.fr3")));
    CbTipoListagem->clear();
    CbTipoListagem->addItems(TiposListagemAtividade(ordemExterna));
    CbTipoListagem->setCurrentRow(0);
    mostraPainel(PnImprimir, CbTipoListagem);
}

void TParlexOrganizerGestaoAtividade::SigaImprimirClick() {
    const QString tipo = CbTipoListagem->currentItem() ? CbTipoListagem->currentItem()->text() : QString();
    PnImprimir->hide();
    SigaImprimir->setEnabled(false);
    if (tipo == NotaDeServico) imprimeNotaServico();
    else if (tipo == OrdemServicoExterna) imprimeOrdemExterna();
    else imprimeListagem(tipo);
    SigaImprimir->setEnabled(true);
    PnAndamento->hide();
    DbgAcompanhamento->setFocus();
}

void TParlexOrganizerGestaoAtividade::imprimeListagem(const QString& tipo) {
    const ListagemAtividade l = MontaListagemAtividade(tipo, tabelas_.atividade, filtro_.filtro);
    if (l.sql.isEmpty() || !AbreSql(*listagem_, FormProceda->ZelvarRede, l.sql)) return;
    auto* g = new TGenerico01;
    if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
    g->TituloPrincipal().texto = l.titulo;
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloTerciario().texto = filtro_.descricao;
    g->setConsulta(listagem_.get());
    int n = 1;
    for (const ColunaListagemAtividade& c : l.colunas) {
        g->Lb(n).texto = c.rotulo;
        if (ColunaPreenchida(FormListagem::Generico01, n)) g->Hint(n) = c.campo;
        else g->Db(n).campo = c.campo;
        if (!c.formato.isEmpty()) g->Origem.insert(c.campo.toLower(), c.formato), g->Origem.insert(c.campo, c.formato);
        for (ComponenteRelatorio* x : {&g->Lb(n), &g->Db(n)}) {
            x->pontos = 7;
            if (c.centrada) x->alinhamento = Qt::AlignHCenter | Qt::AlignVCenter;
        }
        ++n;
    }
    if (!l.detalhe.isEmpty()) g->MbDetalhada().campo = l.detalhe;
    g->alinhaColunas();
    VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1, QStringLiteral("N"), QString());
}

void TParlexOrganizerGestaoAtividade::imprimeNotaServico() {
    if (numeroAtual().isEmpty() || PgEsquerdo->isHidden()) {
        Mensagem(UsuarioLogado + QStringLiteral(" você precisa entrar no Atendimento que quer imprimir !!!"), TituloAtencao);
        return;
    }
    const NotaServicoAtividade d = DadosNotaServico(*atividade_, FormProceda->Moeda, FormProceda->Decimais.toInt());
    auto* nota = new TQxNotaServico;
    for (const QString& sufixo : {QString(), QStringLiteral("1")})
        if (ComponenteRelatorio* img = nota->relatorio.componente(QStringLiteral("Imagem") + sufixo); img && Variaveis)
            img->imagem = Variaveis->LogoEmpresa;
    nota->escreve(QStringLiteral("EmpresaVenda"), FormProceda->NomeEmpresa);
    nota->escreve(QStringLiteral("QrFantasia"), d.fantasia);
    nota->escreve(QStringLiteral("QrCriador"), d.criador);
    nota->escreve(QStringLiteral("QrResponsavel"), d.responsavel);
    nota->escreve(QStringLiteral("QrDataVisita"), d.dataVisita);
    nota->escreve(QStringLiteral("QrNumero"), d.numero);
    nota->escreve(QStringLiteral("QrProblema"), d.problema);
    nota->escreve(QStringLiteral("QrValor"), d.valor);
    nota->escreve(QStringLiteral("QrSolucao"), d.solucao);
    nota->escreve(QStringLiteral("QrContato"), d.contato);
    nota->escreve(QStringLiteral("QrEndereco"), d.endereco);
    nota->escreve(QStringLiteral("QrTelefone"), d.telefones);
    VisualizarRelatorioFortes(nota, nota->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1, QStringLiteral("N"),
                              QString());
}

void TParlexOrganizerGestaoAtividade::imprimeOrdemExterna() {
    if (numeroAtual().isEmpty() || PgEsquerdo->isHidden()) {
        Mensagem(UsuarioLogado + QStringLiteral(" você precisa entrar no Atendimento que quer imprimir !!!"), TituloAtencao);
        return;
    }
    // The template reads the customer, the activity and its progress rows as
    // the data sets "Frx01", "Frx02" and "Frx03".
    const QString sqls[] = {
        QStringLiteral("select * from cliente where fantasia=") + CitaTextoSql(atividade_->campo(QStringLiteral("cliente")).comoTextoSql()),
        QStringLiteral("select * from atendcli where recno=") + CitaTextoSql(atividade_->campo(QStringLiteral("recno")).comoTextoSql()),
        QStringLiteral("select * from andamat where numero=") + CitaTextoSql(numeroAtual())};
    showMinimized();
    AtivaDbFrp(QStringLiteral("1"));
    for (int i = 0; i < 3; ++i)
        if (Consulta* q = DbFrp()->Zq(i + 1)) AbreSql(*q, FormProceda->ZelvarRede, sqls[i]);
    ImprimeFastReport(QStringLiteral("virevi.fr3"), FormProceda->NomeEmpresa, FormProceda->EnderecoEmpresa1,
                      FormProceda->EnderecoEmpresa2, DbgAcompanhamento, QString(), QString(), 1);
    AtivaDbFrp(QStringLiteral("0"));
    showMaximized();
}

void TParlexOrganizerGestaoAtividade::PagamentoClick() {
    const QString n = numeroAtual();
    if (n.isEmpty()) return;
    leRecebimentos();
    const auto t = [this](const char* c) { return atividade_->campo(QString::fromLatin1(c)).comoTextoSql(); };
    const bool haRecebimentos = (recebimento_->ativo() && !recebimento_->vazio()) || TemRecebimentoAtividade(n);
    if (!PodeLancarPagamento(n, haRecebimentos, t("total"))) {
        TreeAtividade->setFocus();
        return;
    }
    ArgumentosPagamento a;
    a.empresa = EmpresaDoPagamento(UsuarioLogado, t("empresa"));
    a.numero = n;
    a.conta = ConfigGlobal.VendaContaCliente;
    a.abas = QStringLiteral("Pre");  // instalments only
    a.parceiro = t("cliente");
    a.vendedor = t("atendente");
    a.emissao = DataHoje.isValid() ? DataHoje : AgoraDatas().date();
    a.maquina = NumeroMaquina;
    a.sqlCabecalho = QStringLiteral("select * from ") + tabelas_.atividade + QStringLiteral(" where Numero=") + CitaTextoSql(n);
    a.rotuloF8 = QStringLiteral("F8 - Distribua os Valores acima para Contas a Receber / Recebidas");
    QWidget* f = CriaFormulario(QStringLiteral("TPagamentoVenda"));
    if (auto* dialogo = qobject_cast<TPagamentoVenda*>(f)) {
        dialogo->Prepara(a);
        // The account is the installation's for sales receipts, and an
        // activity is charged in instalments with no down payment.
        const QString prata = QStringLiteral("background:silver");
        for (const char* nome : {"CbConta", "DataEntrada", "Entrada"})
            if (QWidget* w = dialogo->controle(QLatin1String(nome))) {
                w->setEnabled(false);
                w->setStyleSheet(prata);
                w->setFocusPolicy(Qt::NoFocus);
            }
        dialogo->grade()->setColunaVisivel(QStringLiteral("clienteconta"), false);
        dialogo->exec();
    } else {
        ChamaEntrada(f, QStringLiteral("TPagamentoVenda"),
                     PedidoEntrada{QStringLiteral("PagamentoMostrar"), a.comoLista(), true});
    }
    // The note is an addition to the description: none when no receivable was
    // written, and a refused one was shown by its executor.
    static_cast<void>(AnotaPagamentoAtividade(tabelas_.atividade, n, UsuarioLogado));
    SelecionaAtividade(n);
}

void TParlexOrganizerGestaoAtividade::BoletoClick() {
    const QString n = numeroAtual();
    if (n.isEmpty()) return;
    const auto t = [this](const char* c) { return atividade_->campo(QString::fromLatin1(c)).comoTextoSql(); };
    showMinimized();
    if (PreparaBoletosAtividade(t("cliente"), t("empresa"), n))
        AbreEntrada(QStringLiteral("TBoletoBancario"), QStringLiteral("MostraBoletos"), {}, true);  // no batch option
    showMaximized();
    leRecebimentos();
}

void TParlexOrganizerGestaoAtividade::leAnexos() {
    DbgAtendAnexo->setConsulta(nullptr);
    AbreSql(*anexo_, FormProceda->ZelvarRede,
            QStringLiteral("select * from ") + tabelas_.anexo + QStringLiteral(" where id_atendimento=") +
                CitaTextoSql(atividade_->campo(QStringLiteral("recno")).comoTextoSql()) + QStringLiteral(" order by recno"));
    DbgAtendAnexo->setConsulta(anexo_.get());
    DbgAtendAnexo->setColunas({QStringLiteral("atendente"), QStringLiteral("arquivoatualizado"), QStringLiteral("arquivotipo")});
    DbgAtendAnexo->setTitulo(QStringLiteral("atendente"), QStringLiteral("Usuário"));
    DbgAtendAnexo->setTitulo(QStringLiteral("arquivoatualizado"), QStringLiteral("Atualizado"));
    DbgAtendAnexo->setTitulo(QStringLiteral("arquivotipo"), QStringLiteral("Nome"));
}

void TParlexOrganizerGestaoAtividade::EnviarAnexoClick(const QString& escolhido) {
    if (numeroAtual().isEmpty()) return;
    QString arquivo = escolhido;
    if (arquivo.isEmpty()) {
        showMinimized();
        arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Informe o arquivo anexo que deseja enviar para nuvens"));
        showMaximized();
        if (arquivo.isEmpty()) return;
    }
    const QString selecionado = anexo_->ativo() && !anexo_->vazio() && DbgAtendAnexo->currentIndex().isValid()
                                    ? anexo_->campo(QStringLiteral("recno")).comoTextoSql()
                                    : QString();
    // A failed transfer is told by EnviaAnexo, a row not written by its
    // executor; the list is read again either way.
    static_cast<void>(EnviaAnexo(tabelas_, atividade_->campo(QStringLiteral("recno")).comoTextoSql(), numeroAtual(),
                                 arquivo, selecionado, ContaNuvem::DaConfiguracao()));
    leAnexos();
}

void TParlexOrganizerGestaoAtividade::TrazerAnexoClick() {
    if (!anexo_->ativo() || anexo_->vazio()) return;
    const QString pasta = TrazAnexo(anexo_->campo(QStringLiteral("arquivotipo")).comoTextoSql(),
                                    atividade_->campo(QStringLiteral("cliente")).comoTextoSql(), numeroAtual(),
                                    anexo_->campo(QStringLiteral("atendente")).comoTextoSql(), ContaNuvem::DaConfiguracao());
    if (pasta.isEmpty() || QGuiApplication::platformName() == u"offscreen") return;
    // Only to look at what came: the file chosen here is not used.
    QFileDialog::getOpenFileName(this, QStringLiteral("Acessar arquivo baixado"), pasta);
}

void TParlexOrganizerGestaoAtividade::RemoverAnexoClick() {
    if (!anexo_->ativo() || anexo_->vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(" arquivo vazio !!!"), TituloAtencao);
        return;
    }
    const QString remetente = anexo_->campo(QStringLiteral("atendente")).comoTextoSql();
    const QString criador = atividade_->campo(QStringLiteral("atendente")).comoTextoSql();
    if (!PodeRemoverAnexo(UsuarioLogado, remetente, criador)) {
        Mensagem(UsuarioLogado + QStringLiteral(" só quem pode remover esse arquivo é [") + remetente + QStringLiteral("] ou [") +
                     criador + QStringLiteral("] que é o responsável pelo atendimento !!!"),
                 TituloAtencao);
        return;
    }
    // A row not deleted was shown by its executor; the list shows what stands.
    static_cast<void>(RemoveAnexo(tabelas_.anexo, anexo_->campo(QStringLiteral("recno")).comoTextoSql(),
                                  anexo_->campo(QStringLiteral("arquivotipo")).comoTextoSql(),
                                  ContaNuvem::DaConfiguracao()));
    leAnexos();
}

void TParlexOrganizerGestaoAtividade::mostraDetalhes() {
    for (QLineEdit* e : PgEsquerdo->findChildren<QLineEdit*>()) {
        const Campo c = atividade_->campoSeExiste(e->objectName());
        e->setText(c.valido() ? c.comoTexto() : QString());
    }
    for (const char* n : {"Fim", "RetornoCliente"})
        findChild<QLineEdit*>(QStringLiteral("Pn") + QLatin1String(n))->setText(atividade_->campo(QString::fromLatin1(n)).comoTexto());
    MemoDescricao->setPlainText(atividade_->campo(QStringLiteral("problema")).comoTextoSql());
    MemoSolucao->setPlainText(atividade_->campo(QStringLiteral("solucao")).comoTextoSql());
    const QString criador = atividade_->campo(QStringLiteral("atendente")).comoTextoSql();
    const QString responsavel = atividade_->campo(QStringLiteral("responsavel")).comoTextoSql();
    BtResponsabilizar->setEnabled(!tabelas_.arquivo() && (criador.compare(UsuarioLogado, Qt::CaseInsensitive) == 0 ||
                                                          responsavel.compare(UsuarioLogado, Qt::CaseInsensitive) == 0));
}

void TParlexOrganizerGestaoAtividade::leAndamentos() {
    const QString recno = recnoLinha();
    DbgAcompanhamento->setConsulta(nullptr);
    AbreSql(*andamento_, FormProceda->ZelvarRede,
            QStringLiteral("select * from ") + tabelas_.andamento + QStringLiteral(" where Numero=") + CitaTextoSql(numeroAtual()) +
                QStringLiteral(" order by Lido"));
    DbgAcompanhamento->setConsulta(andamento_.get());
    DbgAcompanhamento->setColunas({QStringLiteral("atendente"), QStringLiteral("inicio"), QStringLiteral("lido"),
                                   QStringLiteral("ciente"), QStringLiteral("alerta"), QStringLiteral("fim"), QStringLiteral("prazo")});
    DbgAcompanhamento->setTitulo(QStringLiteral("atendente"), QStringLiteral("Responsável"));
    DbgAcompanhamento->setTitulo(QStringLiteral("inicio"), QStringLiteral("Início"));
    DbgAcompanhamento->setTitulo(QStringLiteral("lido"), QStringLiteral("Visto"));
    DbgAcompanhamento->setTitulo(QStringLiteral("ciente"), QStringLiteral("Ciente"));
    DbgAcompanhamento->setTitulo(QStringLiteral("alerta"), QStringLiteral("Alerta"));
    DbgAcompanhamento->setTitulo(QStringLiteral("fim"), QStringLiteral("Conclusão"));
    DbgAcompanhamento->setTitulo(QStringLiteral("prazo"), QStringLiteral("Prazo"));
    QString completo;
    for (int i = 1; i <= andamento_->totalRegistros(); ++i) {
        andamento_->vaiPara(i);
        completo += andamento_->campo(QStringLiteral("andamento")).comoTextoSql() + u'\n';
    }
    RicCompleto->setPlainText(completo);
    // Back on the row it was on, else on the user's own.
    if (recno.isEmpty() || !andamento_->localiza(QStringLiteral("recno"), recno))
        andamento_->localiza(QStringLiteral("atendente"), UsuarioLogado, LocalizaSemCaixa);
}

void TParlexOrganizerGestaoAtividade::mostraPainel(QFrame* p, QWidget* foco) {
    p->adjustSize();
    p->resize(std::max(p->width(), 560), p->height());
    p->move((width() - p->width()) / 2, std::max(0, (height() - p->height()) / 2));
    p->raise();
    p->show();
    if (foco) foco->setFocus();
}

void TParlexOrganizerGestaoAtividade::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    for (QFrame* p : {PnFiltro, PnInclusao, PnNovoAndamento, PnAndamento, PnPrimeiroLembrete, PnConclusao, PnImprimir})
        if (p->isVisible()) p->move((width() - p->width()) / 2, std::max(0, (height() - p->height()) / 2));
}

QStringList TParlexOrganizerGestaoAtividade::marcados(QListWidget* nomes, QListWidget* setores, QTabWidget* paginas) const {
    // Sectors ticked become their people, ticked in the names list.
    if (paginas->currentIndex() == 1) {
        bool algum = false;
        for (int i = 0; i < setores->count(); ++i) algum |= setores->item(i)->checkState() == Qt::Checked;
        if (algum) {
            for (int i = 0; i < nomes->count(); ++i) nomes->item(i)->setCheckState(Qt::Unchecked);
            for (int i = 0; i < setores->count(); ++i) {
                if (setores->item(i)->checkState() != Qt::Checked) continue;
                for (const QString& u : UsuariosDoSetor(setores->item(i)->text()))
                    for (int k = 0; k < nomes->count(); ++k)
                        if (nomes->item(k)->text() == u) nomes->item(k)->setCheckState(Qt::Checked);
            }
        }
        paginas->setCurrentIndex(0);
    }
    QStringList r;
    for (int i = 0; i < nomes->count(); ++i)
        if (nomes->item(i)->checkState() == Qt::Checked) r << nomes->item(i)->text();
    return r;
}

void TParlexOrganizerGestaoAtividade::IncluirClick() {
    if (!Incluir->isEnabled()) return;
    if (ConfigAtiva(QStringLiteral("parlexclienteobrigatorio")))
        findChild<QLabel*>(QStringLiteral("LbIncluirCliente"))
            ->setText(QStringLiteral("[F3] Cliente ou Cliente Potencial, [F4] Fornecedor, [F5] Revenda"));
    const QString cliente = IncluirCliente->text();
    for (QLineEdit* e : {IncluirProblema, IncluirAssunto, IncluirContato}) e->clear();
    IncluirValor->setText(QStringLiteral("0,00"));
    IncluirPrioridade->setCurrentIndex(0);
    IncluirResponsavel->setCurrentText(QString());
    CkPrivado->setChecked(false);
    IncluirDescricaoProblema->clear();
    for (int i = 0; i < ListaNomes->count(); ++i) ListaNomes->item(i)->setCheckState(Qt::Unchecked);
    for (int i = 0; i < ListaSetores->count(); ++i) ListaSetores->item(i)->setCheckState(Qt::Unchecked);
    // The openers' values (a document's customer) stay for this inclusion.
    IncluirCliente->setText(cliente);
    avisosInclusao_.clear();
    mostraPainel(PnInclusao, IncluirCliente);
}

void TParlexOrganizerGestaoAtividade::SaiIncluirCliente() {
    // The questions take the focus away: one check at a time.
    if (!PnInclusao->isVisible() || verificandoCliente_) return;
    verificandoCliente_ = true;
    const ClienteInclusao c =
        VerificaClienteInclusao(IncluirCliente->text(), ConfigAtiva(QStringLiteral("parlexclienteobrigatorio")));
    if (c.cliente) IncluirContato->setText(c.contato);
    if (c.limpaCampo) IncluirCliente->clear();
    avisosInclusao_ = c.avisos;
    verificandoCliente_ = false;
    if (c.fechaPainel) {
        PnInclusao->hide();
        return;
    }
    if (!c.aceito) IncluirCliente->setFocus();
}

void TParlexOrganizerGestaoAtividade::SigaInclusaoClick() {
    NovaAtividade a;
    a.cliente = IncluirCliente->text().trimmed();
    if (a.cliente.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", nome do cliente não pode ficar em branco !!!"), TituloAtencao);
        IncluirCliente->setFocus();
        return;
    }
    a.privado = CkPrivado->isChecked();
    a.atividade = IncluirProblema->text().trimmed();
    a.assunto = IncluirAssunto->text().trimmed();
    a.contato = IncluirContato->text();
    a.prioridade = IncluirPrioridade->currentText();
    a.valor = IncluirValor->text();
    a.documento = IncluirDocumento->text();
    a.situacao = avisosInclusao_;
    a.descricao = IncluirDescricaoProblema->toPlainText();
    a.responsavel = IncluirResponsavel->currentText().trimmed();
    a.setorResponsavel = setorResponsavel_.isEmpty() ? SetorDoUsuario(a.responsavel) : setorResponsavel_;
    if (IncluirPrazo->dateTime() != IncluirPrazo->minimumDateTime()) a.prazo = IncluirPrazo->dateTime();
    LinhasInclusao linhas;
    linhas.contato = IncluirContato->isVisibleTo(PnInclusao);
    linhas.prioridade = IncluirPrioridade->isVisibleTo(PnInclusao);
    linhas.assunto = IncluirAssunto->isVisibleTo(PnInclusao);
    const FalhaInclusao f = ValidaNovaAtividade(a, linhas);
    if (f.houve()) {
        Mensagem(UsuarioLogado + f.mensagem, TituloAtencao);
        if (auto* w = PnInclusao->findChild<QWidget*>(f.campo)) w->setFocus();
        return;
    }
    a.participantes = marcados(ListaNomes, ListaSetores, PgCopia);
    PnInclusao->hide();
    QString erro;
    if (CriaAtividade(a, &erro).isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", a atividade não foi gravada: ") + erro, TituloAtencao, QStringLiteral("ERRO"));
        return;
    }
    reconstroiArvore();
}

void TParlexOrganizerGestaoAtividade::ResponsabilizarClick() {
    if (numeroAtual().isEmpty() || tabelas_.arquivo()) return;
    const bool dono = atividade_->campo(QStringLiteral("responsavel")).comoTextoSql().compare(UsuarioLogado, Qt::CaseInsensitive) == 0 ||
                      atividade_->campo(QStringLiteral("atendente")).comoTextoSql().compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
    CbResponsavel->setVisible(dono);
    LbResponsavel->setVisible(dono);
    CbResponsavel->setCurrentText(QString());
    MemoAndamento->clear();
    for (QListWidget* l : {EncNomes, EncSetores})
        for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(Qt::Unchecked);
    PgEncaminha->setCurrentIndex(0);
    mostraPainel(PnNovoAndamento, CbResponsavel);
}

void TParlexOrganizerGestaoAtividade::AcompanhamentoClick() {
    if (numeroAtual().isEmpty() || tabelas_.arquivo()) return;
    PrazoAcompanhamento->clear();
    CbResponsavel->hide();
    LbResponsavel->hide();
    CbResponsavel->setCurrentText(QString());
    MemoAndamento->clear();
    for (QListWidget* l : {EncNomes, EncSetores})
        for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(Qt::Unchecked);
    PgEncaminha->setCurrentIndex(0);
    mostraPainel(PnNovoAndamento, MemoAndamento);
}

void TParlexOrganizerGestaoAtividade::SigaEncaminhaClick() {
    const bool encaminha = CbResponsavel->isVisibleTo(PnNovoAndamento);
    if (encaminha && CbResponsavel->currentText().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", defina o Responsável !!!"), TituloAtencao, QStringLiteral("Ok"));
        CbResponsavel->setFocus();
        return;
    }
    const QStringList pessoas = marcados(EncNomes, EncSetores, PgEncaminha);
    if (!encaminha && pessoas.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", defina o Acompanhamento !!!"), TituloAtencao, QStringLiteral("Ok"));
        return;
    }
    if (MemoAndamento->toPlainText().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", defina o Descrição do Andamento !!!"), TituloAtencao, QStringLiteral("Ok"));
        MemoAndamento->setFocus();
        return;
    }
    Encaminhamento e;
    e.numero = numeroAtual();
    e.novoResponsavel = encaminha ? CbResponsavel->currentText().trimmed() : QString();
    e.responsavelAnterior = atividade_->campo(QStringLiteral("responsavel")).comoTextoSql();
    e.atividadeConcluida = !atividade_->campo(QStringLiteral("fim")).isNull();
    e.prazo = LeMomento(PrazoAcompanhamento->text());
    e.texto = MemoAndamento->toPlainText();
    e.participantes = pessoas;
    QString erro;
    if (!Encaminha(e, &erro)) Mensagem(UsuarioLogado + QStringLiteral(", o andamento não foi gravado: ") + erro, TituloAtencao, QStringLiteral("ERRO"));
    PnNovoAndamento->hide();
    SelecionaAtividade(e.numero);
    TreeAtividade->setFocus();
}

void TParlexOrganizerGestaoAtividade::CapturarClick() {
    const QString n = numeroAtual();
    if (n.isEmpty()) return;
    if (!atividade_->campo(QStringLiteral("fim")).isNull()) {
        Mensagem(UsuarioLogado + QStringLiteral(" não é possível Capturar a Responsabilidade de uma Atividade Concluída !!!"), TituloAtencao);
        return;
    }
    const QString R = atividade_->campo(QStringLiteral("responsavel")).comoTextoSql();
    if (R.compare(UsuarioLogado, Qt::CaseInsensitive) == 0) {
        Mensagem(UsuarioLogado + QStringLiteral(" você já é Responsavel por essa atividade !!!"), TituloAtencao);
        return;
    }
    if (!Sim(Mensagem(UsuarioLogado + QStringLiteral(", Deseja Ficar Responsável por esta atividade [") + n + QStringLiteral("] ?"),
                      QStringLiteral("Responda-me"), QStringLiteral("?"))))
        return;
    Captura(n, R, tabelas_.arquivo());
    SelecionaAtividade(n);
}

void TParlexOrganizerGestaoAtividade::DuploCliqueAndamento(const QString& campo) {
    if (recnoLinha().isEmpty()) return;
    const auto c = [this](const char* n) { return andamento_->campo(QString::fromLatin1(n)); };
    const QString criador = atividade_->campo(QStringLiteral("atendente")).comoTextoSql();
    // The creator's untouched creation row is the record of the creation.
    if (c("atendente").comoTextoSql().compare(criador, Qt::CaseInsensitive) == 0 && c("fim").comoTexto() == c("ciente").comoTexto() &&
        c("lido").comoTexto() == c("inicio").comoTexto() && c("ciente").comoTexto() == c("lido").comoTexto()) {
        Recusa(QStringLiteral(" não é possível alterar um lançamento original da criação da Atividade !!!"));
        return;
    }
    const QString responsavel = atividade_->campo(QStringLiteral("responsavel")).comoTextoSql();
    const bool propria = linhaPropria();
    const auto comentario = [&](bool novoPrazo) {
        PnTitulo->setText(QStringLiteral("Comentários para ") + c("atendente").comoTextoSql());
        DadosAndamento->clear();
        EdNovoPrazo->clear();
        const bool eu = (campo == u"prazo" ? criador : responsavel).compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
        EdNovoPrazo->setVisible(novoPrazo && eu);
        mostraPainel(PnAndamento, DadosAndamento);
    };
    if (campo == u"alerta" || (campo == u"ciente" && propria && c("ciente").isNull())) {
        if (!propria) return comentario(true);
        PnDisplayAlerta->setText(campo == u"alerta" ? QStringLiteral("Definição do Alerta") : QStringLiteral("Data Hora do Primeiro Alerta"));
        QDateTime prazo = c("prazo").comoDataHora();
        if (!prazo.isValid()) prazo = atividade_->campo(QStringLiteral("prazoconclusao")).comoDataHora();
        const bool vencido = !prazo.isValid() || prazo < AgoraDatas();
        LbAlerta->setText(vencido ? QStringLiteral("Prazo Vencido") : QStringLiteral("Prazo"));
        LbAlerta->setStyleSheet(vencido ? QStringLiteral("color:red") : QStringLiteral("color:rgb(0,64,0)"));
        AlertaData->setText((vencido ? AgoraDatas().addDays(3) : prazo).toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        SigaAlerta->setEnabled(true);
        mostraPainel(PnPrimeiroLembrete, AlertaData);
        return;
    }
    if (campo == u"ciente") {
        if (!propria) comentario(true);
        return;
    }
    if (campo == u"fim") {
        if (c("ciente").isNull()) {
            Recusa(QStringLiteral(" só pode dar conclusão depois de dar Ciente !!!"));
            DbgAcompanhamento->selecionaColuna(QStringLiteral("ciente"));
            return;
        }
        if (!propria) return comentario(false);
        const QString n = numeroAtual();
        if (responsavel.compare(UsuarioLogado, Qt::CaseInsensitive) != 0) {
            // A failure was shown by the executor; the activity is read again
            // below as it is stored.
            static_cast<void>(ConcluiAndamentoProprio(n, recnoLinha()));
            SelecionaAtividade(n);
            return;
        }
        const bool concluida = !c("fim").isNull();
        LbConclusaoAtividade->setText((concluida ? QStringLiteral("Reativação da Atividade ") : QStringLiteral("Conclusão da Atividade ")) + n);
        DadosConclusao->setPlainText(concluida ? atividade_->campo(QStringLiteral("solucao")).comoTextoSql().trimmed() : QString());
        mostraPainel(PnConclusao, DadosConclusao);
        return;
    }
    comentario(true);
}

void TParlexOrganizerGestaoAtividade::SigaComentarioClick() {
    const QString n = numeroAtual();
    if (PnTitulo->text() == u"Complemento Atividade") {
        ComplementaDescricao(atividade_->campo(QStringLiteral("recno")).comoTextoSql(), n, DadosAndamento->toPlainText());
    } else {
        const QDateTime prazo = EdNovoPrazo->isVisibleTo(PnAndamento) ? LeMomento(EdNovoPrazo->text()) : QDateTime();
        Comenta(n, recnoLinha(), DadosAndamento->toPlainText(), prazo);
    }
    PnAndamento->hide();
    SelecionaAtividade(n);
    DbgAcompanhamento->setFocus();
}

void TParlexOrganizerGestaoAtividade::SigaAlertaClick() {
    const QDateTime alerta = LeMomento(AlertaData->text());
    const QString falha = ValidaAlerta(alerta, AgoraDatas(), andamento_->campo(QStringLiteral("prazo")).comoDataHora(),
                                       atividade_->campo(QStringLiteral("prazoconclusao")).comoDataHora());
    if (!falha.isEmpty()) {
        Mensagem(UsuarioLogado + falha, TituloAtencao);
        AlertaData->setFocus();
        return;
    }
    PnPrimeiroLembrete->hide();
    SigaAlerta->setEnabled(false);
    // A refused update was shown by its executor; the lines show what stands.
    static_cast<void>(DefineAlerta(recnoLinha(), alerta, !andamento_->campo(QStringLiteral("ciente")).isNull()));
    leAndamentos();
}

void TParlexOrganizerGestaoAtividade::SigaConclusaoClick() {
    const QString n = numeroAtual();
    const bool conclusao = LbConclusaoAtividade->text().contains(QStringLiteral("Conclusão"));
    if (conclusao && DadosConclusao->toPlainText().trimmed().isEmpty() &&
        andamento_->campo(QStringLiteral("atendente")).comoTextoSql() == atividade_->campo(QStringLiteral("responsavel")).comoTextoSql()) {
        Recusa(QStringLiteral(" necessário preencher solução da atividade !!!"));
        DadosConclusao->setFocus();
        return;
    }
    QString erro;
    if (!ConcluiPeloPainel(n, recnoLinha(), DadosConclusao->toPlainText(), conclusao,
                           conclusao && ConfigAtiva(QStringLiteral("parlexsolucaodataretorno")), &erro))
        Mensagem(UsuarioLogado + QStringLiteral(", a conclusão não foi gravada: ") + erro, TituloAtencao, QStringLiteral("ERRO"));
    PnConclusao->hide();
    SelecionaAtividade(n);
}

void TParlexOrganizerGestaoAtividade::ConcluirPelosDetalhes() {
    if (numeroAtual().isEmpty() || !atividade_->campo(QStringLiteral("fim")).isNull()) return;
    const FalhaConclusao f = ValidaConclusao(numeroAtual(), atividade_->campo(QStringLiteral("solucao")).comoTextoSql(),
                                             atividade_->campo(QStringLiteral("total")).comoTextoSql().toDouble());
    if (f == FalhaConclusao::SemSolucao) {
        Mensagem(QStringLiteral("Não é possível concluir uma Atividade sem a descrição da Solução  !!!"), TituloAtencao, QStringLiteral("Ok"));
        return;
    }
    if (f == FalhaConclusao::SemPagamento) {
        Mensagem(QStringLiteral("é necessário lançar o Pagamento antes de concluir a Atividade  !!!"), TituloAtencao, QStringLiteral("Ok"));
        return;
    }
    atividade_->edita();
    atividade_->campo(QStringLiteral("fim")).defineDataHora(AgoraDatas());
    // A failure was shown by the executor; the activity is read again below
    // as it is stored.
    static_cast<void>(GravaAtividade(*atividade_, tabelas_));
    SelecionaAtividade(numeroAtual());
}

void TParlexOrganizerGestaoAtividade::ComplementarDescricao() {
    if (numeroAtual().isEmpty()) return;
    if (!atividade_->campo(QStringLiteral("fim")).isNull()) {
        Recusa(QStringLiteral(", Esse Atendimento já foi Concluído não é possível Alterar !!!"));
        return;
    }
    const QString responsavel = atividade_->campo(QStringLiteral("responsavel")).comoTextoSql();
    const bool eResponsavel = responsavel.compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
    if (!eResponsavel && atividade_->campo(QStringLiteral("atendente")).comoTextoSql().compare(UsuarioLogado, Qt::CaseInsensitive) != 0) {
        Recusa(QStringLiteral(", Só quem pode alterar a descrição dessa atividade é o Criador ou o Responsável !!!"));
        return;
    }
    PnTitulo->setText(QStringLiteral("Complemento Atividade"));
    DadosAndamento->clear();
    EdNovoPrazo->clear();
    EdNovoPrazo->setVisible(eResponsavel);
    mostraPainel(PnAndamento, DadosAndamento);
}

void TParlexOrganizerGestaoAtividade::RetornarAoCliente(bool doPainel) {
    // The return lives beside the conclusion: without it shown there is none.
    if (numeroAtual().isEmpty() || !ConfigAtiva(QStringLiteral("parlexsolucaovisivel"))) return;
    const ContextoRegra c = ContextoRegra::DoUsuarioLogado(atividade_->campo(QStringLiteral("atendente")).comoTextoSql(),
                                                           atividade_->campo(QStringLiteral("responsavel")).comoTextoSql(),
                                                           tabelas_.arquivo());
    const bool concluida = !atividade_->campo(QStringLiteral("fim")).isNull();
    const QString recusa = RecusaRetornoAoCliente(c, concluida);
    if (!recusa.isEmpty()) {
        Recusa(recusa);
        if (concluida || !(c.ehResponsavel() || c.ehCriador() || c.supervisor)) {
            PgSub->setCurrentIndex(0);
            DbgAcompanhamento->setFocus();
        } else {
            findChild<QLineEdit*>(doPainel ? QStringLiteral("PnFim") : QStringLiteral("Fim"))->setFocus();
        }
        return;
    }
    const QString n = numeroAtual();
    MarcaRetornoAoCliente(*atividade_, UsuarioLogado, AgoraDatas(), !doPainel);
    // Written at once: a pending edit the register does not show would be
    // lost by the next change of activity.  With no open row it archives.
    if (GravaAtividade(*atividade_, tabelas_) == ResultadoGravacao::Arquivada) {
        reconstroiArvore();
        PgEsquerdo->hide();
        PgSub->hide();
        return;
    }
    SelecionaAtividade(n);
}

void TParlexOrganizerGestaoAtividade::EscolheCliente(bool comLiberacao) {
    if (numeroAtual().isEmpty() || PgEsquerdo->isHidden()) return;
    const QString criador = atividade_->campo(QStringLiteral("atendente")).comoTextoSql();
    const QString responsavel = atividade_->campo(QStringLiteral("responsavel")).comoTextoSql();
    // The customer is the creator's field: the picker changes it as typing would.
    if (!AceitaCampoDoCriador(ContextoRegra::DoUsuarioLogado(criador, responsavel, tabelas_.arquivo()))) return;
    QVariant resposta;
    showMinimized();
    // F3 hands the customer desk the supervisor's release, F4 does not.
    if (comLiberacao) FormProceda->CampoSenhaLiberacao = QStringLiteral("blfktfqghfueenitxrb");
    AbreEntrada(QStringLiteral("TVidaCliente"),
                PedidoEntrada{QStringLiteral("VidaMostrar"),
                              {atividade_->campo(QStringLiteral("cliente")).comoTextoSql(),
                               atividade_->campo(QStringLiteral("empresa")).comoTextoSql(), QString(), QString(),
                               QStringLiteral("C"), QString()},
                              true, 0, &resposta});
    if (comLiberacao) FormProceda->CampoSenhaLiberacao = QStringLiteral("Supervisor");
    showMaximized();
    const QVariantMap r = resposta.toMap();
    const QString escolhido = r.value(QStringLiteral("cliente")).toString().trimmed();
    if (!r.value(QStringLiteral("escolhido")).toBool() || escolhido.isEmpty()) return;
    // Pending until "Salvar", as a typed value is.
    atividade_->edita();
    atividade_->campo(QStringLiteral("cliente")).defineValor(escolhido);
    findChild<QLineEdit*>(QStringLiteral("Cliente"))->setText(escolhido);
}

void TParlexOrganizerGestaoAtividade::PesquisaClienteInclusao(int tecla) {
    if (tecla == 5 || tecla == 6) {
        const bool revenda = tecla == 5;
        PesquisaF3(revenda ? QStringLiteral("Revenda") : QStringLiteral("fornec"), QString(), QStringLiteral("Fantasia"),
                   QStringLiteral("Estado"), revenda ? QStringLiteral("RazaoSocial") : QStringLiteral("nome"),
                   revenda ? QStringLiteral("Relação de Revendedor") : QStringLiteral("Relação de Fornecedores"), 50, 15, 35,
                   600, Campo(), QString(), revenda ? QStringLiteral(" where Demissao='' or Demissao is null") : QString(),
                   IncluirCliente);
        return;
    }
    // F3 customers (with the supervisor's release), F4 prospects.
    QVariant resposta;
    showMinimized();
    if (tecla == 3) FormProceda->CampoSenhaLiberacao = QStringLiteral("blfktfqghfueenitxrb");
    AbreEntrada(QStringLiteral("TVidaCliente"),
                PedidoEntrada{QStringLiteral("VidaMostrar"),
                              {IncluirCliente->text(), QString(), QString(), QString(),
                               tecla == 3 ? QStringLiteral("C") : QStringLiteral("P"), QString()},
                              true, 0, &resposta});
    if (tecla == 3) FormProceda->CampoSenhaLiberacao = QStringLiteral("Supervisor");
    showMaximized();
    const QVariantMap r = resposta.toMap();
    const QString escolhido = r.value(QStringLiteral("cliente")).toString().trimmed();
    // Leaving the field then checks the name and fills the contact.
    if (r.value(QStringLiteral("escolhido")).toBool() && !escolhido.isEmpty()) IncluirCliente->setText(escolhido);
    IncluirCliente->setFocus();
}

void TParlexOrganizerGestaoAtividade::AbreDocumentoAssociado(const QPoint& onde) {
    const QString objeto = numeroAtual().isEmpty() ? QString() : atividade_->campo(QStringLiteral("objeto")).comoTextoSql().trimmed();
    if (objeto.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(" não existem documentos associados a esta atividade !!!"), TituloAtencao);
        return;
    }
    AbreEntrada(QStringLiteral("TQxAcessoModulo"),
                PedidoEntrada{QStringLiteral("VerificarModulos"),
                              {objeto, atividade_->campo(QStringLiteral("empresa")).comoTextoSql(), QString::number(onde.x()),
                               QString::number(onde.y())}});
}

void TParlexOrganizerGestaoAtividade::CalendarioPrazo() {
    if (numeroAtual().isEmpty()) return;
    if (!AceitaCalendarioPrazo(Contexto(*atividade_, tabelas_.arquivo()))) {
        PgSub->setCurrentIndex(0);
        DbgAcompanhamento->setFocus();
        return;
    }
    // The creator's pick goes to the record itself: the typing right does not apply.
    const bool editando = atividade_->estado() == EstadoConsulta::Edicao;
    if (!editando) atividade_->edita();
    const Campo prazo = atividade_->campo(QStringLiteral("prazoconclusao"));
    const QVariant antes = prazo.valor();
    QLabel* im = findChild<QLabel*>(QStringLiteral("ImPrazoConclusao"));
    const QPoint p = im->mapToGlobal(QPoint(im->width(), 0));
    AbreCalendario(nullptr, &prazo, p.y(), p.x());
    if (!editando && prazo.valor() == antes) atividade_->cancela();
    findChild<QLineEdit*>(QStringLiteral("PrazoConclusao"))->setText(atividade_->campo(QStringLiteral("prazoconclusao")).comoTexto());
}

bool TParlexOrganizerGestaoAtividade::aceitaTeclaDetalhe(QLineEdit* edit, QKeyEvent* tecla) {
    if (!TeclaAltera(tecla)) return true;
    if (CamposCinza.contains(edit->objectName())) return RecusaCampoCinza();
    if (!CamposDigitaveis.contains(edit->objectName())) return true;
    if (numeroAtual().isEmpty()) return false;
    if (atividade_->estado() == EstadoConsulta::Edicao || AceitaEdicao(Contexto(*atividade_, tabelas_.arquivo()))) return true;
    TreeAtividade->setFocus();
    return false;
}

void TParlexOrganizerGestaoAtividade::alteraDetalhe(QLineEdit* edit) {
    if (alterandoDetalhe_ || numeroAtual().isEmpty()) return;
    const QString nome = edit->objectName();
    if (!atividade_->campoSeExiste(nome).valido()) return;
    const QString antes = atividade_->campo(nome).comoTexto();
    QString valor = edit->text();
    if (valor == antes) return;
    QScopedValueRollback<bool> guarda(alterandoDetalhe_, true);
    const ContextoRegra c = Contexto(*atividade_, tabelas_.arquivo());
    const auto mostra = [this, &nome](const QString& texto) {
        for (QLineEdit* e : PgEsquerdo->findChildren<QLineEdit*>(nome)) e->setText(texto);
    };

    if (nome == u"Fim") {
        const QString numero = numeroAtual();
        if (!AceitaTextoFim(c, valor, atividade_->campo(QStringLiteral("recno")).comoTextoSql())) return mostra(antes);
        // The reopening is already written; whatever else was pending goes.
        atividade_->cancela();
        reconstroiArvore();
        SelecionaAtividade(numero);
        return;
    }
    bool aceito = true;
    if (nome == u"Prioridade") {
        aceito = AceitaCampoDoCriador(c) && AceitaPrioridade(valor);
    } else if (nome == u"ResumoProblema") {
        QString perfil;
        aceito = AceitaNomeAtividade(c, atividade_->campo(QStringLiteral("cliente")).comoTextoSql(), &perfil);
        if (aceito) findChild<QLineEdit*>(QStringLiteral("Perfil"))->setText(perfil);
    } else if (nome == u"PrazoConclusao") {
        aceito = AceitaPrazoDigitado();
    } else if (nome == u"Sistema") {
        aceito = AceitaSistema(valor);
        if (!aceito) edit->setFocus();
    } else if (nome != u"Assunto" && nome != u"RetornoCliente") {
        aceito = AceitaCampoDoCriador(c);
    }
    if (!aceito) return mostra(antes);

    const bool editando = atividade_->estado() == EstadoConsulta::Edicao;
    if (!editando) atividade_->edita();
    const Campo campo = atividade_->campo(nome);
    const QVariant velho = campo.valor();
    bool ok = true;
    if (nome == u"RetornoCliente") {
        const FalhaRetorno f = AceitaRetornoCliente(c, campo, valor, atividade_->campo(QStringLiteral("solucao")).comoTextoSql(),
                                                    atividade_->campo(QStringLiteral("fim")).comoTextoSql());
        ok = f == FalhaRetorno::Nenhuma;
        if (f == FalhaRetorno::SemDireito) {
            TreeAtividade->setFocus();
        } else if (f == FalhaRetorno::SemSolucao) {
            PgEsquerdo->setCurrentWidget(MemoSolucao->parentWidget());
        } else if (f == FalhaRetorno::SemConclusao) {
            QLineEdit* fim = PgEsquerdo->findChild<QLineEdit*>(QStringLiteral("Fim"));
            PgEsquerdo->setCurrentWidget(fim->parentWidget());
            fim->setFocus();
        }
    } else if (nome == u"PrazoConclusao") {
        ok = DefineDataHoraDigitada(campo, valor);
    } else {
        campo.define(valor);
    }
    if (!ok) {
        // The record stays as it was before the typing.
        if (editando) campo.defineValor(velho);
        else atividade_->cancela();
        return mostra(antes);
    }
    mostra(campo.comoTexto());
}

void TParlexOrganizerGestaoAtividade::EditarTabela(const QString& rotulo) {
    if (rotulo.contains(QLatin1String("Perfil"))) {
        AbreEntrada(QStringLiteral("TTabelasAdmin"), QStringLiteral("EditarPerfilBase"), {}, true);
        return;
    }
    if (rotulo.contains(QLatin1String("Assunto"))) {
        if (!TemDireito(QStringLiteral("parlexassuntover"))) {
            Mensagem(UsuarioLogado + QStringLiteral(", você não tem direito a ver a tabela de assuntos, fale com seu SUPERVISOR !!!"),
                     TituloAtencao);
            return;
        }
        const QString assunto = PnInclusao->isVisible() ? IncluirAssunto->text()
                                : PnFiltro->isVisible() ? FtAssunto->text()
                                                        : QString();
        AbreEntrada(QStringLiteral("TTabelasAdmin"), QStringLiteral("EditarAssunto"), {assunto}, true);
    } else if (rotulo.contains(QLatin1String("Prioridade"))) {
        if (!TemDireito(QStringLiteral("parlexprioridadever"))) {
            Mensagem(UsuarioLogado + QStringLiteral(", Você não tem Direito de Ver a Tabela de Prioridade !!!"), TituloAtencao);
            IncluirPrioridade->setFocus();
            return;
        }
        AbreEntrada(QStringLiteral("TTabelasAdmin"), QStringLiteral("EditarPriori"), {}, true);
        const QStringList prioridades = ValoresSql(QStringLiteral("select prioridade from priori order by prioridade"));
        for (QComboBox* c : {IncluirPrioridade, FtPrioridade}) {
            const QString atual = c->currentText();
            c->clear();
            c->addItem(QString());
            c->addItems(prioridades);
            c->setCurrentText(atual);
        }
    } else {
        if (!TemDireito(QStringLiteral("parlexatividadever"))) {
            Mensagem(UsuarioLogado + QStringLiteral(", você não tem direito a ver a tabela de atividade, fale com seu SUPERVISOR !!!"),
                     TituloAtencao);
            return;
        }
        if (!FormAbertoNome(QStringLiteral("ProcedimentoOperacional"), 0, true))
            AbreEntrada(QStringLiteral("TProcedimentoOperacional"), QStringLiteral("Show"), {}, true);
    }
}

bool TParlexOrganizerGestaoAtividade::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The controls' own Ctrl shortcuts (paste, undo, grid copy) would bypass the editing rules.
        if (k->modifiers() == Qt::ControlModifier) return true;
        // The numeric keypad's point must still give a Brazilian decimal comma.
        if ((o == IncluirValor || o->objectName() == u"Total") && k->text() == u".") {
            QKeyEvent virgula(QEvent::KeyPress, Qt::Key_Comma, k->modifiers(), QStringLiteral(","));
            QApplication::sendEvent(o, &virgula);
            return true;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(o)) {
            // The field finishes its entry (and its rules) before the focus leaves it.
            o->event(e);
            focusNextChild();
            return true;
        }
    }
    if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) &&
        (qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o))) {
        CorEntradaSaida(e->type() == QEvent::FocusIn ? QStringLiteral("1") : QStringLiteral("0"), static_cast<QWidget*>(o),
                        CorFocada, CorJanela, CorFocada, CorSomenteLeitura);
        if (o == IncluirValor && e->type() == QEvent::FocusOut)
            if (const auto valor = Dinheiro::deTexto(IncluirValor->text()))
                IncluirValor->setText(valor->texto(std::clamp(FormProceda->Decimais.toInt(), 0, 4)));
    }
    if (e->type() == QEvent::MouseButtonPress && qobject_cast<QLabel*>(o)) {
        const QString nome = o->objectName();
        if (nome == u"CapturaDocumento" || nome.startsWith(QLatin1String("ImDocumentoAssociado"))) {
            AbreDocumentoAssociado(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
            return true;
        }
        if (nome == u"ImPrazoConclusao") {
            CalendarioPrazo();
            return true;
        }
        EditarTabela(o->objectName());
        return true;
    }
    if (o->objectName() == u"Cliente" && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_F3 || tecla == Qt::Key_F4) {
            EscolheCliente(tecla == Qt::Key_F3);
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(o) && PgEsquerdo->isAncestorOf(static_cast<QWidget*>(o)) &&
        !aceitaTeclaDetalhe(static_cast<QLineEdit*>(o), static_cast<QKeyEvent*>(e)))
        return true;
    if (o == IncluirCliente && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla >= Qt::Key_F3 && tecla <= Qt::Key_F6) {
            PesquisaClienteInclusao(tecla - Qt::Key_F3 + 3);
            return true;
        }
    }
    if ((o == IncluirProblema || o == IncluirAssunto) && e->type() == QEvent::FocusIn && PnInclusao->isVisible()) {
        // Entering the field offers its table's names; a choice moves on.
        const bool atividade = o == IncluirProblema;
        auto* edit = static_cast<QLineEdit*>(o);
        const QPoint p = edit->mapToGlobal(QPoint(0, edit->height()));
        PesquisaCombo(atividade ? QStringLiteral("icatividade") : QStringLiteral("assunto"), QStringLiteral("rede"),
                      atividade ? QStringLiteral("nomeatividade") : QStringLiteral("assunto"),
                      atividade ? QStringLiteral(" where visivel<>'N'") : QString(), edit->width(), p.x(), p.y(), 200,
                      edit, false, Campo(), atividade ? static_cast<QWidget*>(IncluirAssunto) : IncluirDescricaoProblema);
    }
    static const QStringList duplos{QStringLiteral("Fim"), QStringLiteral("PnFim"), QStringLiteral("ResumoProblema"),
                                    QStringLiteral("PnRetornoCliente"), QStringLiteral("RetornoCliente"), QStringLiteral("Contato"),
                                    QStringLiteral("Situacao"), QStringLiteral("Objeto"), QStringLiteral("Prioridade"),
                                    QStringLiteral("Total"), QStringLiteral("Atendente"), QStringLiteral("Responsavel"),
                                    QStringLiteral("Setor"), QStringLiteral("PrazoConclusao"), QStringLiteral("Alerta")};
    if (e->type() == QEvent::MouseButtonDblClick && qobject_cast<QLineEdit*>(o) && duplos.contains(o->objectName())) {
        const QString nome = o->objectName();
        if (nome == u"Fim" || nome == u"PnFim" || nome == u"ResumoProblema") ConcluirPelosDetalhes();
        else if (nome == u"PnRetornoCliente") RetornarAoCliente(true);
        else RetornarAoCliente(false);
    }
    if (e->type() == QEvent::MouseButtonDblClick && o == MemoDescricao->viewport()) ComplementarDescricao();
    return QWidget::eventFilter(o, e);
}

void TParlexOrganizerGestaoAtividade::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() == Qt::ControlModifier) return;
    if (e->key() == Qt::Key_Escape) {
        if (PnFiltro->isVisible()) PnFiltro->hide();
        if (PnInclusao->isVisible()) return PnInclusao->hide();
        if (PnNovoAndamento->isVisible()) return PnNovoAndamento->hide();
        close();
        return;
    }
    if (e->key() == Qt::Key_Insert) {
        if (Incluir->isEnabled()) IncluirClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TParlexOrganizerGestaoAtividade::closeEvent(QCloseEvent* e) {
    DbgRecPag->setConsulta(nullptr);
    DbgAcompanhamento->setConsulta(nullptr);
    DbgAtendAnexo->setConsulta(nullptr);
    atividade_->cancela();
    QWidget::closeEvent(e);
}

// ---- registration ---------------------------------------------------------------------------


namespace {

template <class T>
void RegistraSimples(const QString& classe, bool modalPadrao) {
    RegistraFormulario(classe, [] {
        auto* f = new T;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("Show"), [modalPadrao](QWidget* w, const PedidoEntrada& p) {
        if (w) ExibeFormulario(w, p.modal || modalPadrao, p.estado);
    });
}

bool SoDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

void RegistraTelasGestaoAtividade() {
    RegistraSimples<TQxVelocidade>(QStringLiteral("TQxVelocidade"), false);
    const QString organizador = QStringLiteral("TParlexOrganizerGestaoAtividade");
    RegistraFormulario(organizador, [] {
        auto* f = new TParlexOrganizerGestaoAtividade;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    const auto mostra = [](QWidget* w, const PedidoEntrada& p) {
        if (auto* f = qobject_cast<TParlexOrganizerGestaoAtividade*>(w)) f->MostraTela(p.argumentos);
    };
    RegistraEntrada(organizador, QStringLiteral("MostraTela"), mostra);
    RegistraEntrada(organizador, QStringLiteral("Show"), mostra);
    RegistraEntrada(organizador, QStringLiteral("IncluirClick"), [](QWidget* w, const PedidoEntrada& p) {
        auto* f = qobject_cast<TParlexOrganizerGestaoAtividade*>(w);
        if (!f) return;
        f->MostraTela(p.argumentos);
        f->IncluirClick();
    });

    RegistraSimples<TZelvarMegafone>(QStringLiteral("TZelvarMegafone"), true);
    RegistraSimples<TFrmQxAtividade>(QStringLiteral("TFrmQxAtividade"), true);
    RegistraSimples<TEtapaZelvar>(QStringLiteral("TEtapaZelvar"), false);
    RegistraSimples<TParlexOrganizerGraficoSelecao>(QStringLiteral("TParlexOrganizerGraficoSelecao"), true);
    RegistraSimples<TPerfilZelvar>(QStringLiteral("TPerfilZelvar"), true);
    RegistraSimples<TParlexOrganizerGestaoResumoPessoal>(QStringLiteral("TParlexOrganizerGestaoResumoPessoal"), false);
    RegistraSimples<TParlexOrganizerGestaoIncluir>(QStringLiteral("TParlexOrganizerGestaoIncluir"), true);
    RegistraEntrada(QStringLiteral("TParlexOrganizerGestaoIncluir"), QStringLiteral("MostraTela"),
                    [](QWidget* w, const PedidoEntrada& p) {
                        auto* f = qobject_cast<TParlexOrganizerGestaoIncluir*>(w);
                        if (!f) return;
                        f->IncluirDocumento->setText(p.argumentos.value(0));
                        f->IncluirCliente->setText(p.argumentos.value(1));
                        ExibeFormulario(f, true);
                    });

    const QString memo = QStringLiteral("TFrmComplementarMemo");
    RegistraFormulario(memo, [] {
        auto* f = new TFrmComplementarMemo;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(memo, QStringLiteral("Ativar"), [](QWidget* w, const PedidoEntrada& p) {
        auto* f = qobject_cast<TFrmComplementarMemo*>(w);
        if (!f) return;
        // The record number is the one argument of digits after the column;
        // the other one is the caption.
        const QStringList& a = p.argumentos;
        const bool numeroPorUltimo = SoDigitos(a.value(3)) && !SoDigitos(a.value(2));
        const bool r = f->Ativar(a.value(0), a.value(1), numeroPorUltimo ? a.value(3) : a.value(2),
                                 numeroPorUltimo ? a.value(2) : a.value(3));
        if (p.resposta) *p.resposta = r;
    });

    // Shared code records its organizer activities through the quick activity, unseen.
    RegistraAtividadeOrganizadorGancho = [](const QString& titulo, const QString& responsavel, const QString& descricao) {
        TZelvarMegafone m;
        m.TituloAtividade->setText(titulo);
        m.IncluirResponsavel->setCurrentText(responsavel);
        m.IncluirDescricaoProblema->setPlainText(descricao);
        m.SigaInclusaoClick(nullptr);
    };
}
