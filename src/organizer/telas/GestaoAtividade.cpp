/*
 * Runs the main activity window: a tree of activities on the left, detail pages and progress,
 * payment and attachment grids on the right, and floating panels for filtering and data entry.
 * Choosing a tree entry takes the activity number from its text and loads it into queries owned by
 * the window, which the grids show and the buttons act on. Widgets are often looked up by object
 * name, so names link the building code, the options and the event filters. The end of the code
 * registers this and smaller windows, so that other modules open them by class and entry name.
 */
#include "organizer/telas/GestaoAtividade.h"
#include "organizer/telas/GestaoAtividadeApoio.h"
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

using namespace gestao_atividade;

// The order matters: queries come first, then widgets and panels, then the signals and event
// filters that look widgets up by name, and last the lists and options that fill or hide them. A
// new field must be created before the loops below to get its filter and editing rules.
TParlexOrganizerGestaoAtividade::TParlexOrganizerGestaoAtividade(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("ParlexOrganizerGestaoAtividade"));
    setWindowTitle(QStringLiteral(" Gestão de Atividades"));
    supervisor_ = TipoUsuarioLogado.toUpper() == u"SUPERVISOR";
    // Without FormProceda the queries are still created, with a null connection, so the member
    // pointers can be used without a null test; code that runs SQL tests FormProceda first.
    Conexao* rede = FormProceda ? &FormProceda->ZelvarRede : nullptr;
    atividade_ = std::make_unique<Consulta>(rede, QStringLiteral("Atividade"));
    andamento_ = std::make_unique<Consulta>(rede, QStringLiteral("Andamento"));
    anexo_ = std::make_unique<Consulta>(rede, QStringLiteral("Anexo"));
    recebimento_ = std::make_unique<Consulta>(rede, QStringLiteral("RecPag"));
    listagem_ = std::make_unique<Consulta>(rede, QStringLiteral("Listagem"));
    // Missing or damaged organizer tables are made or repaired by the open.
    if (FormProceda) {
        Consulta q(rede);
        // The limit 0,0 asks for no rows: opening the table is what counts here, and the result is
        // not used.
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
    // The page is added to the tabs at once, so the order of the blocks below is the order of the
    // tabs.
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
        // Two pages hold a field named "Objeto", this one and the description page. Code that must
        // reach both has to use findChildren, since findChild returns a single match.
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
        // In a scrolling text widget the mouse events arrive at the viewport, so a filter on the
        // memo itself would miss them.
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
        // Pairs of field name and caption. The name becomes the object name of the field and,
        // after "Lb", of its label; the caption holds accents and is therefore read as UTF-8.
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
            // Two fields per grid row, each taking a label column and a field column. Field 7,
            // PrazoConclusao, goes to row 7 / 2 = 3, with its label in column 2 and its edit in
            // column 3; field 14, Perfil, starts row 7 at column 0.
            f->addWidget(r, i / 2, (i % 2) * 2);
            auto* e = SoLeitura(p, campo);
            const QString nome = QLatin1String(campo);
            // These two fields share their cell with a clickable picture, so a nested row layout
            // takes the place of the bare edit.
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
            // Rows are striped by number: row 0 is white, row 1 pale blue. The text colour is set
            // as well, so it stays readable on both whatever the palette.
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
    // The right side has stretch factor 3 and the tree keeps 0, so extra width goes to the details
    // when the window grows.
    divisor->setStretchFactor(1, 3);
    divisor->setSizes({320, 960});

    // The panels must exist before the loop below, which uses their pointers and finds a close
    // button inside each.
    montaFiltro(this);
    montaInclusao(this);
    montaEncaminha(this);
    montaPaineis(this);
    // A panel's close button is found by name: PnFiltro needs a QToolButton called
    // "PnFiltroFechar". A panel added to this list without such a button would give connect a null
    // sender and would not close this way.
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
        // With no open or an empty activity query there is no record to save, and the click does
        // nothing.
        if (!atividade_->ativo() || atividade_->vazio()) return;
        // A failure was shown by the executor; the activity is read again
        // below as it is stored.
        static_cast<void>(GravaAtividade(*atividade_, tabelas_));
        // Runs after a failed save too, so the fields go back to what the table holds instead of
        // showing unsaved values.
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
        // The number is cut from the entry's text: 14 characters from "AT-" or, without it, from
        // "PX-", prefix included. With "AT-" at position 5 the call gets mid(5, 14), so text on
        // either side of the number is ignored.
        const int at = texto.indexOf(QStringLiteral("AT-"));
        const int px = texto.indexOf(QStringLiteral("PX-"));
        if (at >= 0 || px >= 0) {
            SelecionaAtividade(texto.mid(at >= 0 ? at : px, 14));
        } else {
            // An entry without a number, or no current entry at all, has no activity to show, so
            // both tab groups disappear until one is chosen.
            PgEsquerdo->hide();
            PgSub->hide();
        }
    });
    connect(BtEnviarAnexo, &QPushButton::clicked, this, [this] { EnviarAnexoClick(); });
    connect(BtTrazerAnexo, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::TrazerAnexoClick);
    connect(BtRemoverAnexo, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::RemoverAnexoClick);
    // Grid rows count from 0 and query records from 1, so a click on row 0 moves to record 1. The
    // attachment buttons work after this move, on the clicked record.
    connect(DbgAtendAnexo, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { anexo_->vaiPara(i.row() + 1); });
    connect(BtPagamento, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::PagamentoClick);
    connect(BtBoleto, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::BoletoClick);
    connect(PgSub, &QTabWidget::currentChanged, this, [this] {
        // The page is compared by widget and not by index, so the payments are read when their tab
        // comes to the front even if tabs are moved or added.
        if (PgSub->currentWidget() == DbgRecPag->parentWidget()) leRecebimentos();
    });
    connect(BtCapturar, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::CapturarClick);
    connect(BtAcompanhamento, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::AcompanhamentoClick);
    connect(BtResponsabilizar, &QPushButton::clicked, this, &TParlexOrganizerGestaoAtividade::ResponsabilizarClick);
    connect(DbgAcompanhamento, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        // The query is placed on the clicked row first, because the double-click handler is given
        // the column name alone.
        andamento_->vaiPara(i.row() + 1);
        DuploCliqueAndamento(DbgAcompanhamento->campoAtual());
    });
    connect(DbgAcompanhamento, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        andamento_->vaiPara(i.row() + 1);
        // A click marks the row as seen when it belongs to the user and the new-progress panel is
        // closed. The tests run from left to right, so MarcaVisto is not called for other rows,
        // and the grid is read again just when it reports success.
        if (linhaPropria() && !PnNovoAndamento->isVisible() && MarcaVisto(recnoLinha())) leAndamentos();
        // The reading page joins the activity's description, a line of 36 dashes and the progress
        // text of the current record.
        RicAndamento->setPlainText(QStringLiteral("  Descrição da Atividade  \n") + MemoDescricao->toPlainText() + u'\n' +
                                   QString(36, u'-') + u'\n' + andamento_->campo(QStringLiteral("andamento")).comoTextoSql());
    });
    DbgAcompanhamento->setCorCelula([this](int linha, const QString&) {
        GradeDados::CoresCelula c;
        Consulta* q = andamento_.get();
        // The grid may ask for a colour while the query is closed or for a row outside it; such
        // cells keep the default colours.
        if (!q->ativo() || linha < 0 || linha >= q->totalRegistros()) return c;
        // The colour depends on fields of the row being painted, so the query moves there and then
        // back. Without the way back, painting would change the current record under the buttons
        // and the details.
        const int antes = q->numeroRegistro();
        q->vaiPara(linha + 1);
        const bool visto = !q->campo(QStringLiteral("lido")).isNull();
        const bool concluido = !q->campo(QStringLiteral("fim")).isNull();
        const bool proprio = q->campo(QStringLiteral("atendente")).comoTextoSql().compare(UsuarioLogado, Qt::CaseInsensitive) == 0;
        q->vaiPara(antes);
        // The first match wins: the user's own unread row is black on yellow, another person's
        // unread row is red, and a row that was read and has an end date is green. An own, unread,
        // finished row is therefore yellow, not green.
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
            // The names sort the labels: "LbFtAssunto" gets the subject hint, "LbFtResumoProblema"
            // the activity hint, and "LbIncluirPrioridade" matches neither and gets no hint.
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
        // Detail fields fall into three groups. Grey ones stay read-only and just get the filter,
        // typeable ones are unlocked and lose the read-only style, and fields in neither list are
        // left as built. The grey list is tested first, so a name in both stays locked.
        if (CamposCinza.contains(e->objectName())) {
            e->installEventFilter(this);
        } else if (CamposDigitaveis.contains(e->objectName())) {
            e->setReadOnly(false);
            e->setStyleSheet(QString());
            e->installEventFilter(this);
            // editingFinished comes on Enter or on loss of focus, so the rules in alteraDetalhe
            // see the finished text and not single keystrokes.
            connect(e, &QLineEdit::editingFinished, this, [this, e] { alteraDetalhe(e); });
        }
    }
    for (const char* n : {"CapturaDocumento", "ImDocumentoAssociado", "ImDocumentoAssociado1", "ImPrazoConclusao", "LbPerfil",
                          "ImPerfil"}) {
        // The pointer is used without a null test, so a name in this list must belong to a label
        // that was built above. "LbPerfil" comes from the loop over the field pairs, the others
        // from the picture helper.
        QLabel* r = findChild<QLabel*>(QLatin1String(n));
        r->installEventFilter(this);
        r->setCursor(Qt::PointingHandCursor);
    }

    // The rights are read once, when the window is built; a change made later shows in a newly
    // opened window.
    Excluir->setEnabled(TemDireito(QStringLiteral("parlexexcluir")));
    BtVisita->setEnabled(TemDireito(QStringLiteral("agendavisitaver")));
    carregaListas();
    // Works by widget name and may take a tab away, so it has to come after the pages and panels
    // are built.
    aplicaOpcoes();
    PgEsquerdo->hide();
    PgSub->hide();
    // The typing conventions reach every field and the progress grid.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
    // Some fields already carry this filter. Qt moves a filter installed again instead of adding
    // it twice, so a key still reaches eventFilter once per field. The memos take it on the widget
    // itself, where keys arrive.
    for (QPlainTextEdit* m : findChildren<QPlainTextEdit*>()) m->installEventFilter(this);
    DbgAcompanhamento->installEventFilter(this);
    InstalaConvencoesJanela(this);
    resize(1200, 720);
}

// The queries are members and are destroyed after this body, but before the base class deletes the
// child grids. Letting the grids go here keeps them from pointing at freed queries in between.
TParlexOrganizerGestaoAtividade::~TParlexOrganizerGestaoAtividade() {
    DbgRecPag->setConsulta(nullptr);
    DbgAcompanhamento->setConsulta(nullptr);
    DbgAtendAnexo->setConsulta(nullptr);
}

// Fills the pick lists from the users, sectors and priorities in the database. Without FormProceda
// there is no connection and the lists stay empty. Existing items are cleared first, so a second
// call does not double them.
void TParlexOrganizerGestaoAtividade::carregaListas() {
    if (!FormProceda) return;
    // Uses the program's working date when it is valid, otherwise the date given by AgoraDatas.
    const UsuariosOrganizador u = CarregaUsuariosOrganizador(DataHoje.isValid() ? DataHoje : AgoraDatas().date(), UsuarioLogado);
    const auto enche = [](QListWidget* l, const QStringList& itens) {
        l->clear();
        for (const QString& i : itens) {
            auto* it = new QListWidgetItem(i, l);
            // Sets both the flag and a state: the flag makes the item checkable, and the box is
            // drawn once a check state exists. marcados reads these states later.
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
        // The empty first entry lets the person leave the field unset or clear it again.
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

// Shows or hides optional fields by configuration key. A label and its field are listed together
// under one key, so a caption does not remain without its field.
void TParlexOrganizerGestaoAtividade::aplicaOpcoes() {
    const auto mostra = [this](const char* opcao, std::initializer_list<const char*> nomes) {
        const bool sim = ConfigAtiva(QLatin1String(opcao));
        // The search by name takes in the child widgets at any depth, so one name covers fields on
        // the pages and in the floating panels.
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
        // removeTab takes the page off the bar without deleting it, so MemoSolucao stays valid for
        // code that fills it. The pages after it move up: "Prazos e Tempos" goes from index 4 to
        // 3, so do not rely on fixed indexes past the third page.
        PgEsquerdo->removeTab(PgEsquerdo->indexOf(MemoSolucao->parentWidget()));
        for (const char* n : {"LbFim", "Fim", "LbRetornoCliente", "RetornoCliente", "LbPnFim", "PnFim", "LbPnRetornoCliente",
                              "PnRetornoCliente"})
            if (auto* w = findChild<QWidget*>(QLatin1String(n))) w->hide();
    }
}

// Takes arguments of the form "name=value", fills the matching fields, and shows the window with
// its list loaded. Names other than the three tested are ignored. The fields are set before
// AtivoClick because that call runs the filter that may read them.
void TParlexOrganizerGestaoAtividade::MostraTela(const QStringList& argumentos) {
    for (const QString& a : argumentos) {
        const QString nome = a.section(u'=', 0, 0);
        // Takes what follows the first equals sign, so a value may hold more of them:
        // "IncluirCliente=A=B" gives "A=B".
        const QString valor = a.section(u'=', 1);
        // A record number of "0" stands for none and clears the filter field.
        if (nome == u"FtRecno") FtRecno->setText(valor == u"0" ? QString() : valor);
        else if (nome == u"IncluirDocumento") IncluirDocumento->setText(valor);
        else if (nome == u"IncluirCliente") IncluirCliente->setText(valor);
    }
    // A dynamic property of the window, so an opener has to set it before this method runs; unset,
    // it reads as empty and the box is left alone.
    const QString acompanha = property("FtAcompanhamento").toString();
    if (!acompanha.isEmpty()) FtAcompanhamento->setCurrentText(acompanha);
    PgSub->setCurrentIndex(0);
    PnFiltro->hide();
    // Shown as the open list: the toggle runs the filter.
    tabelas_ = TabelasAtividade::Arquivo();
    // AtivoClick switches away from the current set of tables, which is why the archive is put in
    // place just before: the switch then lands on the open activities. Setting the open tables
    // here would show the archive.
    AtivoClick();
    show();
    // Adds the maximized flag to the current state and keeps the other flags.
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Sizes a floating panel to its contents, at least 560 wide, centres it and raises it over its
// siblings. In a 1200 by 720 window a panel of 560 by 300 lands at 320, 210. One 800 high would
// get -40 and is held at 0, so its top edge stays in view. The focus widget may be null.
void TParlexOrganizerGestaoAtividade::mostraPainel(QFrame* p, QWidget* foco) {
    p->adjustSize();
    p->resize(std::max(p->width(), 560), p->height());
    p->move((width() - p->width()) / 2, std::max(0, (height() - p->height()) / 2));
    p->raise();
    p->show();
    if (foco) foco->setFocus();
}

// Keeps open panels centred as the window changes size. Hidden ones are skipped, since
// mostraPainel places them when they are shown. A panel missing from this list would stay where it
// was opened.
void TParlexOrganizerGestaoAtividade::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    for (QFrame* p : {PnFiltro, PnInclusao, PnNovoAndamento, PnAndamento, PnPrimeiroLembrete, PnConclusao, PnImprimir})
        if (p->isVisible()) p->move((width() - p->width()) / 2, std::max(0, (height() - p->height()) / 2));
}

// Returns the ticked names. When the sectors page is in front, ticked sectors are first turned
// into ticks on the names list, so the method changes the two widgets although it is const.
QStringList TParlexOrganizerGestaoAtividade::marcados(QListWidget* nomes, QListWidget* setores, QTabWidget* paginas) const {
    // Sectors ticked become their people, ticked in the names list.
    if (paginas->currentIndex() == 1) {
        bool algum = false;
        for (int i = 0; i < setores->count(); ++i) algum |= setores->item(i)->checkState() == Qt::Checked;
        // With no sector ticked, the ticks already made on the names list are kept and returned.
        if (algum) {
            // Old ticks are cleared first, so the answer holds the people of the chosen sectors
            // alone. Someone in two ticked sectors is ticked once and so returned once; a user
            // missing from the names list is left out.
            for (int i = 0; i < nomes->count(); ++i) nomes->item(i)->setCheckState(Qt::Unchecked);
            for (int i = 0; i < setores->count(); ++i) {
                if (setores->item(i)->checkState() != Qt::Checked) continue;
                for (const QString& u : UsuariosDoSetor(setores->item(i)->text()))
                    for (int k = 0; k < nomes->count(); ++k)
                        if (nomes->item(k)->text() == u) nomes->item(k)->setCheckState(Qt::Checked);
            }
        }
        // Going back to the names page shows who was picked. It also makes a second call read the
        // names as they stand, with changes made by hand, and not expand the sectors over them.
        paginas->setCurrentIndex(0);
    }
    QStringList r;
    for (int i = 0; i < nomes->count(); ++i)
        if (nomes->item(i)->checkState() == Qt::Checked) r << nomes->item(i)->text();
    return r;
}

// The grids let go of their queries before the pending edit is cancelled, so they do not follow
// changes in a window that is going away. Unsaved changes to the activity are dropped without a
// question.
void TParlexOrganizerGestaoAtividade::closeEvent(QCloseEvent* e) {
    DbgRecPag->setConsulta(nullptr);
    DbgAcompanhamento->setConsulta(nullptr);
    DbgAtendAnexo->setConsulta(nullptr);
    atividade_->cancela();
    QWidget::closeEvent(e);
}

// ---- registration ---------------------------------------------------------------------------


namespace {

// Registers a window class that needs no special opening: a factory that creates it on request and
// a "Show" entry that displays it. The window frees itself on close. It opens modal when either
// the request or modalPadrao says so, so a caller cannot make a modal default modeless.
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

// True for a non-empty text made of digits. The empty case is refused on purpose: the memo entry
// below reads missing arguments as empty text, which must not pass for a record number.
bool SoDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

// Connects class and entry names to the code that creates and opens the windows. It must run
// before another module asks for one of these names. The lambdas cast the widget they receive and
// do nothing when it is null or of another class.
void RegistraTelasGestaoAtividade() {
    RegistraSimples<TQxVelocidade>(QStringLiteral("TQxVelocidade"), false);
    const QString organizador = QStringLiteral("TParlexOrganizerGestaoAtividade");
    RegistraFormulario(organizador, [] {
        auto* f = new TParlexOrganizerGestaoAtividade;
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    // One lambda serves both "MostraTela" and "Show", so the list is loaded whichever name the
    // caller uses.
    const auto mostra = [](QWidget* w, const PedidoEntrada& p) {
        if (auto* f = qobject_cast<TParlexOrganizerGestaoAtividade*>(w)) f->MostraTela(p.argumentos);
    };
    RegistraEntrada(organizador, QStringLiteral("MostraTela"), mostra);
    RegistraEntrada(organizador, QStringLiteral("Show"), mostra);
    RegistraEntrada(organizador, QStringLiteral("IncluirClick"), [](QWidget* w, const PedidoEntrada& p) {
        auto* f = qobject_cast<TParlexOrganizerGestaoAtividade*>(w);
        if (!f) return;
        // The window is shown and its fields are filled first, so the creation step starts with
        // the customer and document given in the arguments.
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
                        // The arguments go by position here, document and then customer, unlike
                        // the "name=value" form of the main window. value() gives an empty text
                        // for a missing one.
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
        // Callers pass the last two arguments in either order. With "15", "Nota" the number is
        // taken from position 2; with "Nota", "15" the test is true and it comes from position 3.
        // If both are digits, position 2 is the number. With three arguments the caption is empty
        // and the dialog keeps its own.
        const bool numeroPorUltimo = SoDigitos(a.value(3)) && !SoDigitos(a.value(2));
        // The answer is copied to a local variable, and the dialog is not touched again after
        // Ativar returns, since it frees itself on close.
        const bool r = f->Ativar(a.value(0), a.value(1), numeroPorUltimo ? a.value(3) : a.value(2),
                                 numeroPorUltimo ? a.value(2) : a.value(3));
        // The reply pointer is optional; a caller that does not want the answer leaves it null.
        if (p.resposta) *p.resposta = r;
    });

    // Shared code records its organizer activities through the quick activity, unseen.
    RegistraAtividadeOrganizadorGancho = [](const QString& titulo, const QString& responsavel, const QString& descricao) {
        // The window lives on the stack for this one call: it is filled, asked to save as if its
        // button had been pressed, and destroyed on return without being shown. The hook captures
        // nothing, so it stays valid after this function ends.
        TZelvarMegafone m;
        m.TituloAtividade->setText(titulo);
        m.IncluirResponsavel->setCurrentText(responsavel);
        m.IncluirDescricaoProblema->setPlainText(descricao);
        m.SigaInclusaoClick(nullptr);
    };
}
