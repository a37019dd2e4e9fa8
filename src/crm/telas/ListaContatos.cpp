/*
 * Builds and drives a contact list window in which the grid, the entry fields and the printed
 * listing work on one query, Lista. The constructor picks the table and the order; montaTela then
 * creates the widgets and wires them, and defineListas may follow to replace the pick lists and
 * searches. MontaPrincipal loads the rows, taking condicao_ and ordem_ as its input: the filter
 * slots and the title click change those two and call it again. Editing goes through the state of
 * Lista (browse, edit, insert), which decides what Esc, Delete, F3, save and cancel may do.
 * Handlers that can be refused run inside acao.
 */
#include "crm/telas/ListaContatos.h"
#include "platform/ui/LayoutFluxo.h"

#include "common/PesquisaF3.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/ConvencoesJanela.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/FocoDaPessoa.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "printing/telas/ColunasListagem.h"
#include "printing/telas/Genericos.h"
#include "core/Variaveis.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

template <class F>
void TListaContatos::acao(F&& f) {
    // Several callers capture their parameters by reference, so the callable has to finish before
    // this returns; it must not be queued for later.
    ExecutaSemAborto(std::forward<F>(f));
}

// Only the query is prepared here. The widget pointers stay null until montaTela runs, so nothing
// that touches the grid, the buttons or the panels may be called before it. Without FormProceda
// the query is built with a null connection.
TListaContatos::TListaContatos(TipoListaContato tipo, QWidget* pai)
    : QWidget(pai), Lista(FormProceda ? &FormProceda->ZelvarRede : nullptr), tipo_(tipo) {
    Lista.setTabela(TabelaLista(tipo));
    ordem_ = OrdemInicialLista(tipo);
    // Qt::Window keeps this a window of its own even when it is given a parent; a plain QWidget
    // would be drawn inside the parent.
    setWindowFlags(windowFlags() | Qt::Window);
}

// The body runs before the members and the child widgets are destroyed, so the grid and the fields
// bound to Lista still exist while it closes.
TListaContatos::~TListaContatos() { Lista.fecha(); }

// Meant to run once per window, since it appends to entradas_ and filtros_ without emptying them.
// Columns and titles are matched by position. Hidden panels are built along with the rest and are
// only shown or hidden afterwards.
void TListaContatos::montaTela(const QString& titulo, const std::vector<const char*>& colunasGrade,
                               const std::vector<const char*>& titulosGrade, const std::vector<CampoEntrada>& campos,
                               const std::vector<FiltroCampo>& filtros, bool aniversario, bool comListaEmail) {
    QStringList colunas, titulos;
    for (const char* c : colunasGrade) colunas << QString::fromUtf8(c);
    for (const char* t : titulosGrade) titulos << QString::fromUtf8(t);
    setWindowTitle(titulo);
    auto nomeia = [](QWidget* w, const char* nome) { w->setObjectName(QString::fromLatin1(nome)); };

    // The commands wrap onto a second line rather than widen the window
    // past a laptop's screen.
    barra_ = new LayoutFluxo;
    auto botao = [this, &nomeia](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        nomeia(b, nome);
        barra_->addWidget(b);
        return b;
    };
    Incluir = botao(QStringLiteral("Incluir Novo"), "Incluir");
    Gravar = botao(QStringLiteral("&Salvar"), "Gravar");
    Cancelar = botao(QStringLiteral("Cancelar"), "Cancelar");
    Excluir = botao(QStringLiteral("Excluir"), "Excluir");
    Refresh = botao(QStringLiteral("Atualizar"), "Refresh");
    Imprimir = botao(QStringLiteral("&Preview"), "Imprimir");
    ListaEmail = botao(QStringLiteral("Lista Email"), "ListaEmail");
    ListaEmail->setVisible(comListaEmail);
    LbIndicacao = botao(QStringLiteral("Indicações"), "LbIndicacao");
    LbIndicacao->setToolTip(QStringLiteral("Tabela de quem está indicando"));
    FiltroOn = botao(QStringLiteral("&Filtro"), "FiltroOn");
    FiltroOn->setToolTip(QStringLiteral("Filtro ativo"));
    FiltroOn->setStyleSheet(QStringLiteral("QPushButton { color: darkgreen; font-weight: bold; }"));
    FiltroOff = botao(QStringLiteral("&Filtro"), "FiltroOff");
    FiltroOff->setToolTip(QStringLiteral("Filtrar clientes"));
    FiltroOn->hide();
    Saida = botao(QStringLiteral("Saída"), "Saida");

    DbgCliente = new GradeDados(this);
    nomeia(DbgCliente, "DbgCliente");
    DbgCliente->setConsulta(&Lista);
    DbgCliente->setColunas(colunas);
    // The loop stops at the shorter list, so a column without a matching title is simply not given
    // one here.
    for (int i = 0; i < colunas.size() && i < titulos.size(); ++i) DbgCliente->setTitulo(colunas[i], titulos[i]);
    DbgCliente->setMensagemCinza(UsuarioLogado + QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!"));

    Paginas = new QTabWidget(this);
    nomeia(Paginas, "Paginas");
    auto* pagina = new QWidget(Paginas);
    auto* grade = new QGridLayout(pagina);
    // Two columns of fields keep the entry area short.
    const int metade = int(campos.size() + 1) / 2;
    for (int i = 0; i < int(campos.size()); ++i) {
        auto* e = new EditDados(pagina);
        e->setObjectName(campos[size_t(i)].coluna);
        e->liga(&Lista, campos[size_t(i)].coluna);
        // Sends the field's key and focus events to eventFilter, which handles Delete, the
        // highlight and the pick lists.
        e->installEventFilter(this);
        // textEdited fires for typing but not for setText, so filling the field from code does not
        // make the focus jump. The column name is captured by copy because campos belongs to the
        // caller and may be gone when the user types.
        connect(e, &QLineEdit::textEdited, this, [this, e, coluna = campos[size_t(i)].coluna](const QString& texto) {
            if (!avancaCheio_.contains(coluna, Qt::CaseInsensitive) || !Lista.ativo()) return;
            const int tamanho = Lista.campo(coluna).tamanho();
            // A column with no known size (zero or less) never counts as full. With size 2, the
            // first character stays in the field and the second one moves on.
            if (tamanho <= 0 || texto.size() < tamanho) return;
            if (bipaCheio_) QApplication::beep();
            // The focus chain is a ring, so reaching e again means that no other widget qualified
            // and the focus stays where it is.
            for (QWidget* w = e->nextInFocusChain(); w && w != e; w = w->nextInFocusChain())
                if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden()) {
                    w->setFocus(Qt::TabFocusReason);
                    break;
                }
        });
        // The order kept here matters: the first entry is the one that receives the focus when
        // Enter leaves the grid's last column.
        entradas_.emplace_back(campos[size_t(i)].coluna, e);
        // Fills the left half from top to bottom, then the right one; each field takes two grid
        // columns, label and editor. With 7 fields metade is 4: field 3 lands on row 3, column 0,
        // and field 5 on row 1, column 2. With no fields the loop does not run, so the division by
        // zero is never reached.
        const int linha = i % metade, coluna = (i / metade) * 2;
        grade->addWidget(new QLabel(campos[size_t(i)].rotulo, pagina), linha, coluna);
        grade->addWidget(e, linha, coluna + 1);
    }
    Paginas->addTab(pagina, QStringLiteral("Dados complementares"));

    PnFiltro = new QGroupBox(QStringLiteral("Filtrar"), this);
    nomeia(PnFiltro, "PnFiltro");
    auto* formFiltro = new QFormLayout(PnFiltro);
    // Kept parallel to filtros_: SigaFiltroClick reads both with the same index, so an entry added
    // to one needs its partner at the same position in the other.
    definicaoFiltros_ = filtros;
    for (const FiltroCampo& f : filtros) {
        auto* e = new QLineEdit(PnFiltro);
        e->setObjectName(f.nome);
        if (f.tipo == TipoFiltro::DataInicio || f.tipo == TipoFiltro::DataFim) e->setInputMask(QStringLiteral("99/99/9999"));
        if (f.tipo == TipoFiltro::DataHoraInicio || f.tipo == TipoFiltro::DataHoraFim)
            e->setInputMask(QStringLiteral("99/99/9999 99:99"));
        formFiltro->addRow(f.rotulo, e);
        filtros_.emplace_back(f.nome, e);
    }
    // When not asked for, both pointers stay null and SigaFiltroClick skips the range. These two
    // fields are not put in filtros_, which is why they are read separately there.
    if (aniversario) {
        InicioFiltro = new QLineEdit(PnFiltro);
        FimFiltro = new QLineEdit(PnFiltro);
        nomeia(InicioFiltro, "InicioFiltro");
        nomeia(FimFiltro, "FimFiltro");
        for (QLineEdit* e : {InicioFiltro, FimFiltro}) e->setInputMask(QStringLiteral("99/99"));
        auto* linha = new QHBoxLayout;
        linha->addWidget(InicioFiltro);
        linha->addWidget(new QLabel(QStringLiteral("Dia/Mês Fim"), PnFiltro));
        linha->addWidget(FimFiltro);
        formFiltro->addRow(QStringLiteral("Aniversário Dia/Mês Início"), linha);
    }
    SigaFiltro = new QPushButton(QStringLiteral("Executar"), PnFiltro);
    CancelaFiltro = new QPushButton(QStringLiteral("Cancelar Filtro"), PnFiltro);
    SaidaFiltrar = new QPushButton(QStringLiteral("Saída"), PnFiltro);
    nomeia(SigaFiltro, "SigaFiltro");
    nomeia(CancelaFiltro, "CancelaFiltro");
    nomeia(SaidaFiltrar, "SaidaFiltrar");
    auto* bf = new QHBoxLayout;
    for (QPushButton* b : {SigaFiltro, CancelaFiltro, SaidaFiltrar}) bf->addWidget(b);
    formFiltro->addRow(bf);
    PnFiltro->hide();

    PnImprimir = new QGroupBox(QStringLiteral("Impressão"), this);
    nomeia(PnImprimir, "PnImprimir");
    auto* tipoImpressao = new QGroupBox(QStringLiteral(" Tipo da Impressão "), PnImprimir);
    RbSintetica = new QRadioButton(QStringLiteral("Listagem Sintética "), tipoImpressao);
    nomeia(RbSintetica, "RbSintetica");
    RbSintetica->setChecked(true);
    (new QVBoxLayout(tipoImpressao))->addWidget(RbSintetica);
    SigaImprimir = new QPushButton(QStringLiteral("Siga"), PnImprimir);
    SaidaImprimir = new QPushButton(QStringLiteral("Esc"), PnImprimir);
    nomeia(SigaImprimir, "SigaImprimir");
    nomeia(SaidaImprimir, "SaidaImprimir");
    auto* fi = new QHBoxLayout(PnImprimir);
    fi->addWidget(tipoImpressao, 1);
    fi->addWidget(SigaImprimir);
    fi->addWidget(SaidaImprimir);
    PnImprimir->hide();

    PnListaEmail = new QGroupBox(QStringLiteral("Lista de Email"), this);
    nomeia(PnListaEmail, "PnListaEmail");
    NomeLista = new QLineEdit(PnListaEmail);
    nomeia(NomeLista, "NomeLista");
    SigaListaEmail = new QPushButton(QStringLiteral("Siga"), PnListaEmail);
    nomeia(SigaListaEmail, "SigaListaEmail");
    auto* saidaLista = new QPushButton(QStringLiteral("Esc"), PnListaEmail);
    auto* fl = new QHBoxLayout(PnListaEmail);
    fl->addWidget(new QLabel(QStringLiteral("Nome da Lista"), PnListaEmail));
    fl->addWidget(NomeLista, 1);
    fl->addWidget(SigaListaEmail);
    fl->addWidget(saidaLista);
    PnListaEmail->hide();

    auto* corpo = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    // The grid and the pages share the spare height 3 to 2; the two panels between them have no
    // stretch and take up no room while hidden.
    esquerda->addWidget(DbgCliente, 3);
    esquerda->addWidget(PnImprimir);
    esquerda->addWidget(PnListaEmail);
    esquerda->addWidget(Paginas, 2);
    corpo->addLayout(esquerda, 1);
    corpo->addWidget(PnFiltro);
    auto* geral = new QVBoxLayout(this);
    geral->addLayout(barra_);
    geral->addLayout(corpo, 1);
    resize(1100, 680);

    connect(Incluir, &QPushButton::clicked, this, &TListaContatos::IncluirClick);
    connect(Gravar, &QPushButton::clicked, this, &TListaContatos::GravarClick);
    connect(Cancelar, &QPushButton::clicked, this, &TListaContatos::CancelarClick);
    connect(Excluir, &QPushButton::clicked, this, &TListaContatos::ExcluirClick);
    connect(Refresh, &QPushButton::clicked, this, &TListaContatos::RefreshClick);
    connect(FiltroOn, &QPushButton::clicked, this, &TListaContatos::FiltroClick);
    connect(FiltroOff, &QPushButton::clicked, this, &TListaContatos::FiltroClick);
    connect(Saida, &QPushButton::clicked, this, &QWidget::close);
    connect(SigaFiltro, &QPushButton::clicked, this, &TListaContatos::SigaFiltroClick);
    // CancelaFiltroClick has no acao of its own, so the button supplies it; this covers a
    // subclass's override as well, because the call is virtual.
    connect(CancelaFiltro, &QPushButton::clicked, this, [this] { acao([this] { CancelaFiltroClick(); }); });
    connect(SaidaFiltrar, &QPushButton::clicked, this, &TListaContatos::SaidaFiltrarClick);
    connect(ListaEmail, &QPushButton::clicked, this, [this] {
        PnListaEmail->show();
        NomeLista->setFocus();
    });
    connect(saidaLista, &QPushButton::clicked, PnListaEmail, &QWidget::hide);
    connect(Imprimir, &QPushButton::clicked, this, &TListaContatos::ImprimirClick);
    connect(LbIndicacao, &QPushButton::clicked, this, &TListaContatos::LbIndicacaoClick);
    connect(SigaImprimir, &QPushButton::clicked, this, &TListaContatos::SigaImprimirClick);
    connect(SaidaImprimir, &QPushButton::clicked, this, &TListaContatos::SaidaImprimirClick);
    connect(SigaListaEmail, &QPushButton::clicked, this, &TListaContatos::SigaListaEmailClick);
    connect(DbgCliente, &GradeDados::tituloClicado, this, &TListaContatos::DbgClienteTitleClick);
    // Enter walks the filter's fields; from the last one back to the first.
    for (size_t i = 0; i < filtros_.size(); ++i) {
        // The remainder closes the circle: with 3 fields the order is 0 to 1, 1 to 2, 2 to 0. A
        // single field leads back to itself.
        QLineEdit* proximo = filtros_[(i + 1) % filtros_.size()].second;
        connect(filtros_[i].second, &QLineEdit::returnPressed, proximo, [proximo] { proximo->setFocus(); });
    }
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] {
        // One press closes one thing: an open panel first, and the window only when no panel is
        // showing. While a row is being edited or inserted the window stays open, so Esc does not
        // discard what was typed.
        if (PnFiltro->isVisible()) SaidaFiltrarClick();
        else if (PnImprimir->isVisible()) SaidaImprimirClick();
        else if (PnListaEmail->isVisible()) PnListaEmail->hide();
        else if (Lista.estado() != EstadoConsulta::Edicao && Lista.estado() != EstadoConsulta::Insercao) close();
    });
    auto* inserir = new QShortcut(QKeySequence(Qt::Key_Insert), this);
    connect(inserir, &QShortcut::activated, this, [this] {
        // The shortcut follows the button, so a subclass that hides or disables Incluir also turns
        // the Insert key off.
        if (Incluir->isEnabled() && Incluir->isVisible()) IncluirClick();
    });
    // Gives every screen the company search even if the subclass never calls defineListas; a later
    // call replaces this setup.
    defineListas({});
    // Enter on the grid's last column goes on to the first entry field.
    DbgCliente->setAoEnter([this] {
        // Read at each key press rather than once, so the test follows the grid's current columns.
        // Returning false reports the key as not used here.
        const QStringList colunas = DbgCliente->colunas();
        if (colunas.isEmpty() || entradas_.empty() ||
            DbgCliente->campoAtual().compare(colunas.back(), Qt::CaseInsensitive) != 0)
            return false;
        // The entry fields live on the first page, which has to be the current one before a field
        // on it can take the focus.
        Paginas->setCurrentIndex(0);
        entradas_.front().second->setFocus();
        return true;
    });
    DbgCliente->setAoTecla([this](int tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_Delete) return teclaDelete(DbgCliente->campoAtual());
        if (tecla != Qt::Key_F3) return false;
        // The first entry for the column wins, so the order within pesquisas_ decides between
        // duplicates.
        for (const PesquisaGrade& p : pesquisas_)
            if (DbgCliente->campoAtual().compare(p.coluna, Qt::CaseInsensitive) == 0) {
                pesquisaGrade(p);
                return true;
            }
        return false;
    });
    AjustaForm(this);
    InstalaConvencoesJanela(this);
}

// Replaces both sets instead of adding to them, so a subclass must pass all of its lists and
// searches in one call.
void TListaContatos::defineListas(std::vector<ListaSuspensa> listas, std::vector<PesquisaGrade> pesquisas) {
    listas_ = std::move(listas);
    pesquisas_ = std::move(pesquisas);
    // Added after the subclass's own searches: as F3 takes the first match, a search the subclass
    // defines for this column comes before this one.
    pesquisas_.push_back({QStringLiteral("Empresa"), TabelaTempEmpresaV, QStringLiteral("tmp"), QStringLiteral("Descricao"),
                          QStringLiteral("Empresas do Grupo")});
}

// Serves both the grid's cells and the entry fields. For a column outside limpaveis_ the result is
// engoleDelete_ itself: true swallows the key, false lets it act as usual.
bool TListaContatos::teclaDelete(const QString& coluna) {
    if (!limpaveis_.contains(coluna, Qt::CaseInsensitive)) return engoleDelete_;
    acao([&] {
        if (!Lista.ativo() || Lista.vazio()) return;
        // A row being browsed has to enter edit before its field can be changed; one already in
        // edit or insert is changed directly. The change waits in the row until it is saved or
        // cancelled.
        if (Lista.estado() == EstadoConsulta::Navegacao) Lista.edita();
        Lista.campo(coluna).define(QString());
    });
    // The key counts as used even when the list was closed or empty or the edit was refused, so
    // Delete does not go on to erase characters in a clearable field.
    return true;
}

bool TListaContatos::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete)
        for (const auto& [coluna, e] : entradas_)
            if (e == objeto) return teclaDelete(coluna);
    // The field being typed in stands out in light yellow; on leaving it
    // goes back to normal, grey when it cannot be typed in.
    if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut)
        for (const auto& [coluna, e] : entradas_)
            if (e == objeto) {
                // Leaving needs both cases: an empty style sheet restores the normal look, while a
                // read-only field has to be given its grey again because the yellow replaced it.
                e->setStyleSheet(evento->type() == QEvent::FocusIn ? QStringLiteral("QLineEdit { background: #FFFFE1; }")
                                 : e->isReadOnly()                 ? QStringLiteral("QLineEdit { background: silver; }")
                                                                   : QString());
                break;
            }
    // Entering a field with a pick list opens it, once that focus change is
    // over and only if the field still has the focus: the focus a refusal
    // gives back to the field comes in the middle of its leaving, and the
    // focus coming back with the window (a message closed) is no entry.
    if (evento->type() == QEvent::FocusIn && FocoDaPessoa(evento))
        for (const ListaSuspensa& l : listas_)
            if (campoEntrada(l.coluna) == objeto) {
                // The queued call runs after this event, when the field may already be deleted;
                // QPointer turns null in that case. The list description is captured by copy for
                // the same reason, since defineListas may replace listas_ meanwhile.
                const QPointer<QWidget> campo(static_cast<QWidget*>(objeto));
                QMetaObject::invokeMethod(
                    this,
                    [this, campo, l] {
                        if (campo && campo->hasFocus()) abreListaSuspensa(l, campo);
                    },
                    Qt::QueuedConnection);
                break;
            }
    // Focus events are only observed, so they still reach the field; without that it would not get
    // its cursor or its normal focus handling.
    return QWidget::eventFilter(objeto, evento);
}

void TListaContatos::abreListaSuspensa(const ListaSuspensa& l, QWidget* campo) {
    // Only a row being typed takes a value from the list.
    if (Lista.estado() != EstadoConsulta::Edicao && Lista.estado() != EstadoConsulta::Insercao) return;
    // The lower left corner of the field in screen coordinates, so the list drops right below it.
    const QPoint p = campo->mapToGlobal(QPoint(0, campo->height()));
    // The list is as wide as its field but at least 200: a field of 120 gets 200, one of 340 gets
    // 340.
    PesquisaCombo(l.tabela, l.conexao, l.colunaLista, l.filtro, qMax(campo->width(), 200), p.x(), p.y(), 200, nullptr, false,
                  Lista.campo(l.coluna));
}

void TListaContatos::pesquisaGrade(const PesquisaGrade& p) {
    acao([&] {
        if (!Lista.ativo()) return;
        // The row goes into edit first: a refusal there ends it before the search.
        if (Lista.estado() == EstadoConsulta::Navegacao) {
            // With no row there is nothing to put in edit, so F3 does nothing on an empty list. A
            // row being inserted does not come through here and can be searched for.
            if (Lista.vazio()) return;
            Lista.edita();
        }
        PesquisaF3(p.tabela, p.conexao, p.colunaLista, QString(), QString(), p.titulo, 100, 0, 0, 400, Lista.campo(p.coluna));
    });
}

QLineEdit* TListaContatos::campoFiltro(const QString& nome) const {
    for (const auto& [n, e] : filtros_)
        if (n.compare(nome, Qt::CaseInsensitive) == 0) return e;
    return nullptr;
}

EditDados* TListaContatos::campoEntrada(const QString& coluna) const {
    for (const auto& [n, e] : entradas_)
        if (n.compare(coluna, Qt::CaseInsensitive) == 0) return e;
    return nullptr;
}

// Every load and reload with a changed filter or order passes here, which keeps the rows, the
// count, the title and the filter button in step. Set condicao_ and ordem_ before calling it.
void TListaContatos::MontaPrincipal(bool primeira) {
    if (!FormProceda) return;
    // The title is marked as limited only for a first load without a filter on a list type that
    // has a limit. Any filter, or primeira false, leaves the mark out.
    const bool limitada = primeira && condicao_.isEmpty() && LimiteInicialLista(tipo_) > 0;
    AbreSql(Lista, FormProceda->ZelvarRede, SqlCargaLista(tipo_, condicao_, ordem_, primeira));
    DbgCliente->resizeColumnsToContents();
    // The stand-by list loads every row it counts.
    const int n = tipo_ == TipoListaContato::StandBy ? Lista.totalRegistros() : ContaLista(tipo_, condicao_);
    // Kept so that saving a new row or deleting one can correct the title without counting again.
    contador_ = n;
    setWindowTitle(TituloLista(tipo_, n, limitada, clinica_));
    // The two filter buttons share a caption and a slot; exactly one is shown, and the green one
    // tells that a condition is in force.
    const bool ativo = !condicao_.isEmpty();
    FiltroOn->setVisible(ativo);
    FiltroOff->setVisible(!ativo);
}

// Rebuilds the whole condition from the fields each time, so a filter run again replaces the
// earlier one rather than narrowing it.
void TListaContatos::SigaFiltroClick() {
    FiltroContatos f;
    for (size_t i = 0; i < definicaoFiltros_.size(); ++i) {
        const FiltroCampo& d = definicaoFiltros_[i];
        const QString texto = filtros_[i].second->text();
        switch (d.tipo) {
        // Text filters are trimmed first, so stray spaces do not become part of the comparison;
        // the date cases below pass the field's text on as it is.
        case TipoFiltro::Prefixo: f.prefixo(d.coluna, texto.trimmed(), d.peca); break;
        case TipoFiltro::Igual: f.igual(d.coluna, texto.trimmed(), d.peca); break;
        case TipoFiltro::Contem: f.contem(d.coluna, texto.trimmed(), d.peca); break;
        // A start uses >= and an end uses <=, so a pair on the same column includes both limits.
        // The extra true in the two last cases marks a limit that carries a time.
        case TipoFiltro::DataInicio: f.limiteData(d.coluna, QStringLiteral(">="), texto, d.peca); break;
        case TipoFiltro::DataFim: f.limiteData(d.coluna, QStringLiteral("<="), texto, d.peca); break;
        case TipoFiltro::DataHoraInicio: f.limiteData(d.coluna, QStringLiteral(">="), texto, d.peca, true); break;
        case TipoFiltro::DataHoraFim: f.limiteData(d.coluna, QStringLiteral("<="), texto, d.peca, true); break;
        }
    }
    // The subclass adds its conditions after those of the loop and before the birthday range
    // below.
    completaFiltro(f);
    // The mask leaves "  /  " in an untouched field: a blank means unused.
    if (InicioFiltro && FimFiltro) {
        // displayText keeps the blank positions that text() would drop. Any underscore shown for a
        // blank becomes a space, so "__/__" turns into "  /  ", the form of an untouched field.
        QString ini = InicioFiltro->displayText(), fim = FimFiltro->displayText();
        f.aniversario(ini.replace(u'_', u' '), fim.replace(u'_', u' '));
    }
    // Condition and description are set together because the printed listing shows its subtitle
    // from both; changing one alone would make the listing describe another filter.
    condicao_ = f.condicao();
    descricao_ = f.descricao();
    MontaPrincipal(false);
    PnFiltro->hide();
    DbgCliente->setFocus();
}

void TListaContatos::CancelaFiltroClick() {
    // Only the condition in force is dropped; the text in the filter fields stays, so Executar
    // applies it again. The reload passes primeira as false, so the title is not marked as
    // limited.
    condicao_.clear();
    descricao_.clear();
    MontaPrincipal(false);
}

void TListaContatos::FiltroClick() {
    // On the prospects Alt+F runs the filter when its panel is already open.
    if (tipo_ == TipoListaContato::Potencial && PnFiltro->isVisible()) {
        SigaFiltroClick();
        return;
    }
    PnFiltro->show();
    // A screen may have no filter fields, and front() on an empty vector is undefined.
    if (!filtros_.empty()) filtros_.front().second->setFocus();
}

// Leaves condicao_ alone: values typed but not executed are not applied, and the list is read
// again under the filter already in force.
void TListaContatos::SaidaFiltrarClick() {
    PnFiltro->hide();
    if (Lista.ativo()) Lista.atualiza();
    DbgCliente->setFocus();
}

void TListaContatos::IncluirClick() {
    acao([this] {
        // A row can only be added to an open query, so a list not loaded yet is loaded first.
        if (!Lista.ativo()) MontaPrincipal(false);
        Lista.anexa();
        DbgCliente->focaGrade();
    });
}

bool TListaContatos::gravaLinha() {
    // Taken before saving, because a successful save ends the insert state and a new row could no
    // longer be told from a changed one.
    const bool novo = Lista.estado() == EstadoConsulta::Insercao;
    if (Lista.estado() == EstadoConsulta::Navegacao) {
        if (Lista.vazio()) return false;
        // A row merely being browsed is put in edit first, so the save below has a row in edit to
        // work on.
        Lista.edita();
    }
    if (!Lista.grava()) return false;
    // Only a new row raises the count, for example from 41 to 42; a changed row leaves it. For
    // Marketing neither the title nor contador_ moves, as the increment sits inside the condition.
    if (novo && tipo_ != TipoListaContato::Marketing) setWindowTitle(TituloContador(tipo_, ++contador_));
    return true;
}

void TListaContatos::GravarClick() {
    acao([this] {
        // The message needs both a failed save and a row still in edit or insert. Saving on an
        // empty list also returns false, but in browse state, and stays silent.
        if (!gravaLinha() && Lista.estado() != EstadoConsulta::Navegacao)
            // Refused by the server (a refusal of the checks told itself): the
            // row stays in edit with what was typed.
            Mensagem(UsuarioLogado + QStringLiteral(", o registro não foi gravado: ") + Lista.erro().mensagem +
                         QStringLiteral(" !!!"),
                     QStringLiteral("Atenção"));
    });
}

void TListaContatos::CancelarClick() {
    // Outside edit and insert there is nothing to undo, so the click is ignored.
    if (Lista.estado() == EstadoConsulta::Edicao || Lista.estado() == EstadoConsulta::Insercao) Lista.cancela();
}

bool TListaContatos::apagaLinha() { return Lista.apaga(); }

void TListaContatos::ExcluirClick() {
    acao([this] {
        if (!Lista.ativo() || Lista.vazio()) {
            Atencao(UsuarioLogado + QStringLiteral(", Impossível Excluir, Arquivo Vazio !!!"));
            return;
        }
        // Read before the deletion, while the current row is still the one the question is about.
        const QString nome = Lista.campo(colunaRazao()).comoTexto();
        if (!Pergunta(UsuarioLogado + QStringLiteral(", Deseja Excluir [ ") + nome + QStringLiteral(" ] ?"))) return;
        // apagaLinha is virtual, so a subclass decides what is removed; the count and the title
        // change only when it reports success.
        if (!apagaLinha()) return;
        // Never below zero: 12 becomes 11, 0 stays 0.
        contador_ = qMax(0, contador_ - 1);
        setWindowTitle(TituloContador(tipo_, contador_));
    });
}

void TListaContatos::RefreshClick() {
    if (Lista.ativo()) Lista.atualiza();
}

void TListaContatos::SigaListaEmailClick() {
    acao([this] {
        const QString nome = NomeLista->text().trimmed();
        // No return follows the warning, so stopping on an empty name depends on AtencaoEFoca
        // ending the handler that acao runs.
        if (nome.isEmpty())
            AtencaoEFoca(UsuarioLogado + QStringLiteral(", você deve colocar um nome da Lista que será Gerada !!!"), NomeLista);
        const QString arquivo = GravaListaEmailContatos(Lista, colunaNome(), nome);
        // An empty path means that the file was not written. The panel then stays open with the
        // name still in it, ready for another try.
        if (arquivo.isEmpty()) {
            Erro(UsuarioLogado + QStringLiteral(", não foi possível gravar a lista [") + nome + QStringLiteral("] !!!"));
            return;
        }
        Atencao(UsuarioLogado + QStringLiteral(", Arquivo [") + nome + QStringLiteral("] Gerado na Pasta [") +
                JuntaCaminho(DriveSistema, PastaSistema, QStringLiteral("txt")) + QStringLiteral("] !!!"));
        PnListaEmail->hide();
    });
}

void TListaContatos::ImprimirClick() {
    // The slot is public and can be called without the button, so a disabled button has to be
    // checked for here too.
    if (!Imprimir->isEnabled()) return;
    PnImprimir->show();
    // The grid is locked while the panel is open. SaidaImprimirClick is what unlocks it, so every
    // way of closing this panel has to go through that method.
    DbgCliente->setEnabled(false);
    RbSintetica->setFocus();
}

void TListaContatos::SaidaImprimirClick() {
    PnImprimir->hide();
    DbgCliente->setEnabled(true);
    DbgCliente->setFocus();
}

// Returns a report the caller owns, but one that reads from this window's Lista through a pointer,
// so the query has to outlive it.
std::unique_ptr<TGenerico> TListaContatos::MontaListagem() {
    const ListagemCliente l = ListagemSinteticaContatos(tipo_);
    const qint64 total = Lista.ativo() ? Lista.totalRegistros() : 0;
    std::unique_ptr<TGenerico> g;
    if (tipo_ == TipoListaContato::StandBy) {
        // The flat listing places each heading itself; its field follows.
        g = std::make_unique<TImpGenerico01>();
        // Runs along the line as headings are placed, with a gap of 8 after each. For widths 100
        // and 60 they start at 4 and 112, and a third would start at 180.
        double esquerda = 4;
        int i = 0;
        for (const ColunaListagemCliente& c : l.colunas) {
            // Headings and fields are numbered from 1, hence the increment before use; Lb(i) and
            // Db(i) with the same number belong to the same column.
            ComponenteRelatorio& lb = g->Lb(++i);
            lb.texto = c.titulo;
            lb.area = QRectF(esquerda, lb.area.top(), c.largura, lb.area.height());
            g->Db(i).campo = c.campo;
            esquerda += c.largura + 8;
        }
    } else {
        auto g1 = std::make_unique<TGenerico01>();
        int i = 0;
        for (const ColunaListagemCliente& c : l.colunas) {
            DefineColunaListagem(*g1, ++i, c.titulo, c.largura, c.campo);
            g1->Lb(i).pontos = g1->Db(i).pontos = 8;
        }
        // Called once every column has its width and size, as it works on the finished set.
        g1->alinhaColunas();
        g = std::move(g1);
    }
    g->TituloPrincipal().texto = l.titulo;
    if (FormProceda) g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloTerciario().texto = SubtituloListagemContatos(condicao_, descricao_, total);
    if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
    // This listing shows no totals, so the three sum labels are emptied.
    for (int k = 1; k <= 3; ++k) g->SomaLabel(k).texto.clear();
    g->setConsulta(&Lista);
    return g;
}

void TListaContatos::SigaImprimirClick() {
    acao([this] {
        std::unique_ptr<TGenerico> g = MontaListagem();
        if (tipo_ == TipoListaContato::StandBy) {
            // The report still belongs to g here and is freed when the handler ends, so the call
            // must be done with it on return.
            ImprimirQuickReport(this, g->relatorio, QStringLiteral("V"));
        } else {
            // The viewer frees the report form when it closes.
            TGenerico* solto = g.release();
            VisualizarRelatorioFortes(solto, solto->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1,
                                      QStringLiteral("N"), QString());
        }
        // The report shares the screen's query, so the list is put back on its first row
        // afterwards.
        if (Lista.ativo()) Lista.primeiro();
    });
    // Outside acao on purpose of order: the panel closes and the grid is enabled again even when
    // the handler above ended at a refusal.
    SaidaImprimirClick();
}

void TListaContatos::LbIndicacaoClick() {
    acao([this] {
        // Remembered before the editor opens, because reading the list again can lose the current
        // row. Zero stands for no row to return to.
        const qint64 recno = Lista.ativo() && !Lista.vazio() ? Lista.campo(u"Recno").comoInteiro() : 0;
        AbreTabelaCadastro(QStringLiteral("indicacao"), QStringLiteral("M"), direitoIndicacao_, LbIndicacao);
        if (!Lista.ativo()) return;
        Lista.atualiza();
        if (recno > 0) Lista.localiza(QStringLiteral("Recno"), QString::number(recno));
    });
}

bool TListaContatos::podeOrdenar() { return true; }

void TListaContatos::DbgClienteTitleClick(int coluna, const QString& campo) {
    acao([&] {
        if (!podeOrdenar()) return;
        // Stays in force for later loads too, so a filter run after a title click keeps the chosen
        // order.
        ordem_ = campo;
        colunaOrdem_ = coluna;
        // Unfiltered prospects are loaded again as a first load, which keeps their initial limit,
        // if they have one. With a filter, or on the other lists, re-ordering passes false.
        MontaPrincipal(tipo_ == TipoListaContato::Potencial && condicao_.isEmpty());
    });
}
