/*
 * Runs the after-sale follow-up window: a grid over the posvenda table with bound fields below it,
 * plus panels to generate contacts, filter the list and find a customer. Reads of the table go
 * through MontaIndice, which rebuilds the SELECT from the filter in condicao_ and the sort column
 * in ordem_; the filter, generation, refresh and title-click handlers end up there. The
 * constructor wires widgets and hooks without opening the query, so EditarCliente must run to load
 * the data and show the window. Printing uses the same open query, so the report follows the
 * filter and order on screen.
 */
#include "crm/telas/PosVenda.h"

#include "common/PesquisaF3.h"
#include "common/telas/Calendario.h"
#include "common/telas/ConvencoesJanela.h"
#include "core/Conversoes.h"
#include "core/DataDigitada.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Falls back to the clock's date while DataHoje is not set, so callers always get a date to
// compare with.
QDate Hoje() { return DataHoje.isValid() ? DataHoje : AgoraDatas().date(); }

// With this mask, text() of a field left blank returns "//" and not an empty string, because Qt
// keeps the separators. Code that receives these texts has to treat "//" as no date.
QLineEdit* Data(QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setFixedWidth(96);
    return e;
}

} // namespace

// The query is bound to FormProceda's ZelvarRede connection, so FormProceda must exist before this
// form is built.
TAgendaPosVenda::TAgendaPosVenda(QWidget* pai) : QWidget(pai), PosVenda(&FormProceda->ZelvarRede) {
    setObjectName(QStringLiteral("AgendaPosVenda"));
    setWindowTitle(QStringLiteral("Acompanhamento Pós Venda"));
    setStyleSheet(QStringLiteral("QLineEdit:focus, QComboBox:focus { background: #FFFF80; }"));
    resize(1000, 640);
    PosVenda.setTabela(QStringLiteral("posvenda"));
    auto* l = new QVBoxLayout(this);

    DbgPosVenda = new GradeDados(this);
    DbgPosVenda->setObjectName(QStringLiteral("DbgPosVenda"));
    DbgPosVenda->setMensagemCinza(UsuarioLogado + QStringLiteral(" os Campos em Cinza não podem ser Alterados !!!"));
    l->addWidget(DbgPosVenda, 1);

    auto* dados = new QGridLayout;
    // Each field takes two grid cells: the label at coluna * 2 and the control right after it.
    // Column 2, for example, gives cells 4 and 5. The campo text serves both as the bound column
    // and as the widget's object name.
    auto edit = [&](EditDados*& e, const char* campo, const QString& rotulo, int linha, int coluna, bool somenteLeitura) {
        e = new EditDados(this);
        e->setObjectName(QLatin1String(campo));
        e->liga(&PosVenda, QLatin1String(campo));
        e->setReadOnly(somenteLeitura);
        dados->addWidget(new QLabel(rotulo, this), linha, coluna * 2);
        dados->addWidget(e, linha, coluna * 2 + 1);
    };
    edit(DbVendedorPosVenda, "VendedorPosVenda", QStringLiteral("Vendedor Pós Venda"), 0, 0, true);
    edit(DbVendedor, "Vendedor", QStringLiteral("Vendedor"), 0, 1, true);
    edit(DbDataVenda, "DataVenda", QStringLiteral("Data"), 0, 2, true);
    edit(DbContato, "Contato", QStringLiteral("Contato"), 1, 0, false);
    edit(DbTelefones, "Telefones", QStringLiteral("Telefone"), 1, 1, false);
    // Placed by hand because it is a combo, but in cells 4 and 5 of row 1, which is where the
    // helper above would put column 2.
    DbSituacao = new ComboDados(this);
    DbSituacao->liga(&PosVenda, QStringLiteral("Situacao"));
    dados->addWidget(new QLabel(QStringLiteral("Situação"), this), 1, 4);
    dados->addWidget(DbSituacao, 1, 5);
    l->addLayout(dados);

    auto* botoes = new QHBoxLayout;
    auto botao = [&](QPushButton*& b, const QString& texto) {
        b = new QPushButton(texto, this);
        botoes->addWidget(b);
    };
    botao(BtExcluir, QStringLiteral("&Excluir"));
    botao(BtCancelar, QStringLiteral("Cance&Lar"));
    botao(BtInsert, QStringLiteral("Incluir"));
    botao(BtSalvar, QStringLiteral("&Salvar"));
    botao(BtPreview, QStringLiteral("&Preview"));
    botao(BtBusca, QStringLiteral("&Busca"));
    botao(BtFiltro, QStringLiteral("Selecionar Clientes"));
    botao(BtRefresh, QStringLiteral("&Recarregar"));
    botao(BtGerar, QStringLiteral("Gerar Pós Venda"));
    botao(BtEsc, QStringLiteral("Esc"));
    l->addLayout(botoes);

    // ---- generation ----
    PainelGerar = new QGroupBox(QStringLiteral("Gerar Pós Venda"), this);
    {
        auto* g = new QGridLayout(PainelGerar);
        EdInicio = Data(PainelGerar);
        EdFim = Data(PainelGerar);
        CbVendedor = new QComboBox(PainelGerar);
        EdCliente = new QLineEdit(PainelGerar);
        g->addWidget(new QLabel(QStringLiteral("Ínicio"), PainelGerar), 0, 0);
        g->addWidget(EdInicio, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Fim"), PainelGerar), 0, 2);
        g->addWidget(EdFim, 0, 3);
        g->addWidget(new QLabel(QStringLiteral("Vendedor"), PainelGerar), 1, 0);
        g->addWidget(CbVendedor, 1, 1, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Cliente"), PainelGerar), 2, 0);
        g->addWidget(EdCliente, 2, 1, 1, 3);
        auto* dias = new QGroupBox(QStringLiteral(" Dias para Gerar os Eventos "), PainelGerar);
        auto* d = new QHBoxLayout(dias);
        // The count of five must match the size of EdDias and the loop in EditarCliente that fills
        // it.
        for (int i = 0; i < 5; ++i) {
            EdDias[i] = new QLineEdit(dias);
            EdDias[i]->setFixedWidth(48);
            d->addWidget(new QLabel(QStringLiteral("D%1").arg(i + 1), dias));
            d->addWidget(EdDias[i]);
        }
        g->addWidget(dias, 3, 0, 1, 4);
        auto* freq = new QGroupBox(QStringLiteral(" Gerar Pós Venda até data Limite "), PainelGerar);
        auto* f = new QHBoxLayout(freq);
        EdFrequencia = new QLineEdit(freq);
        EdFrequencia->setFixedWidth(48);
        EdDataFim = Data(freq);
        f->addWidget(new QLabel(QStringLiteral("Frequência em dias"), freq));
        f->addWidget(EdFrequencia);
        f->addWidget(new QLabel(QStringLiteral("Data Fim"), freq));
        f->addWidget(EdDataFim);
        g->addWidget(freq, 4, 0, 1, 4);
        Progresso = new QProgressBar(PainelGerar);
        g->addWidget(Progresso, 5, 0, 1, 4);
        auto* siga = new QPushButton(QStringLiteral("Siga"), PainelGerar);
        auto* esc = new QPushButton(QStringLiteral("Esc"), PainelGerar);
        g->addWidget(siga, 6, 2);
        g->addWidget(esc, 6, 3);
        connect(siga, &QPushButton::clicked, this, [this] { PosVendaSigaClick(); });
        connect(esc, &QPushButton::clicked, PainelGerar, &QWidget::hide);
        // The two modes exclude each other.
        connect(EdDias[0], &QLineEdit::textEdited, this, [this] {
            // textEdited fires for the user's typing and not for setText() or clear(). That keeps
            // the two handlers from triggering each other, and lets EditarCliente write the
            // default days without wiping the frequency fields.
            EdFrequencia->clear();
            EdDataFim->clear();
        });
        for (QLineEdit* e : {EdFrequencia, EdDataFim})
            connect(e, &QLineEdit::textEdited, this, [this] {
                for (QLineEdit* d : EdDias) d->clear();
            });
    }
    PainelGerar->hide();
    l->addWidget(PainelGerar);

    // ---- filter ----
    PainelFiltro = new QGroupBox(QStringLiteral("Filtro"), this);
    {
        auto* g = new QGridLayout(PainelFiltro);
        auto linha = [&](QLineEdit*& e, const QString& rotulo, int r) {
            e = new QLineEdit(PainelFiltro);
            g->addWidget(new QLabel(rotulo, PainelFiltro), r, 0);
            g->addWidget(e, r, 1, 1, 3);
        };
        linha(FtCliente, QStringLiteral("Nome do Cliente"), 0);
        linha(FtVendedor, QStringLiteral("Vendedor"), 1);
        linha(FtVendedorPosVenda, QStringLiteral("Vendedor Pós Venda"), 2);
        linha(FtSituacao, QStringLiteral("Situação"), 3);
        // These four fields are masked, so an unused period reaches the filter as "//".
        FtContatoDe = Data(PainelFiltro);
        FtContatoAte = Data(PainelFiltro);
        FtVendaDe = Data(PainelFiltro);
        FtVendaAte = Data(PainelFiltro);
        g->addWidget(new QLabel(QStringLiteral(" Período Contato "), PainelFiltro), 4, 0);
        g->addWidget(FtContatoDe, 4, 1);
        g->addWidget(FtContatoAte, 4, 2);
        g->addWidget(new QLabel(QStringLiteral(" Período Venda / O.S. "), PainelFiltro), 5, 0);
        g->addWidget(FtVendaDe, 5, 1);
        g->addWidget(FtVendaAte, 5, 2);
        auto* siga = new QPushButton(QStringLiteral("Siga"), PainelFiltro);
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), PainelFiltro);
        g->addWidget(siga, 6, 2);
        g->addWidget(cancelar, 6, 3);
        connect(siga, &QPushButton::clicked, this, [this] { SigaFiltroClick(); });
        connect(cancelar, &QPushButton::clicked, this, [this] { CancelarFiltroClick(); });
    }
    PainelFiltro->hide();
    l->addWidget(PainelFiltro);

    PainelBusca = new QFrame(this);
    {
        auto* b = new QHBoxLayout(PainelBusca);
        b->addWidget(new QLabel(QStringLiteral("Pesquisar Cliente  Nome Fantasia"), PainelBusca));
        EdBusca = new QLineEdit(PainelBusca);
        b->addWidget(EdBusca);
        connect(EdBusca, &QLineEdit::returnPressed, this, [this] {
            // Matches part of the name and ignores case. The result is not looked at: the panel
            // closes and the grid gets the focus whether or not a row was found.
            PosVenda.localiza(QStringLiteral("Fantasia"), EdBusca->text(), LocalizaParcial | LocalizaSemCaixa);
            PainelBusca->hide();
            DbgPosVenda->setFocus();
        });
    }
    PainelBusca->hide();
    l->addWidget(PainelBusca);

    // Rights.
    BtExcluir->setEnabled(TemDireito(QStringLiteral("clientposvendaexcluir")));
    BtInsert->setEnabled(TemDireito(QStringLiteral("clienteposvendaincluir")));
    // Hidden rather than greyed, unlike the two buttons above. These rights are read once, while
    // the form is built; the right to change a row is asked again at each edit, in the hook below.
    BtPreview->setVisible(TemDireito(QStringLiteral("clienteposvendaimprimir")));

    // Throwing is what stops the edit: a plain return lets it go on. Code that starts an edit
    // itself and wants a refusal to end quietly wraps the call in ExecutaSemAborto, as
    // PesquisaClienteF3 does.
    PosVenda.eventos().antesEditar = [](Consulta&) {
        if (TemDireito(QStringLiteral("clienteposvendaalterar"))) return;
        Mensagem(UsuarioLogado + QStringLiteral(", você não tem direito a alterar este arquivo !!!"), QStringLiteral("Atenção"));
        throw AbortoSilencioso();
    };
    // Each save stamps the logged-in user over whatever seller the row had, which is why the field
    // on the form is read-only.
    PosVenda.eventos().antesGravar = [](Consulta& c) { c.define(u"VendedorPosVenda", UsuarioLogado); };
    // The contact day must be a real day of the calendar: 31/02 is refused, not moved.
    PosVenda.setAoDefinirTexto(QStringLiteral("DataPosVenda"), [](Campo c, const QString& texto) {
        DefineDataDigitada(c, texto, AvisoDataInvalida, LeDataExata);
    });

    DbgPosVenda->setColunaSomenteLeitura(QStringLiteral("numero"), true);
    // Colours are decided per cell from the row being painted, not from the current record, hence
    // the reads by line number. The overdue test comes after the grey one and overwrites it, so on
    // an overdue row the numero cell turns red like the rest.
    DbgPosVenda->setCorCelula([this](int linha, const QString& campo) {
        GradeDados::CoresCelula c;
        // The query is closed and reopened on every rebuild, so a paint request may find it
        // inactive; the default colours are returned before any row is read.
        if (!PosVenda.ativo()) return c;
        if (campo.compare(QLatin1String("numero"), Qt::CaseInsensitive) == 0) {
            c.fundo = QColor(0xC0, 0xC0, 0xC0);
            c.texto = Qt::black;
        }
        const QVariant contato = PosVenda.valorNaLinha(linha, PosVenda.indiceCampo(u"DataPosVenda"));
        const QString ocorrencia = PosVenda.textoNaLinha(linha, PosVenda.indiceCampo(u"DescricaoProblema"));
        if (PosVendaAtrasada(contato.toDate(), ocorrencia, Hoje())) {
            c.fundo = QColor(0xFF, 0x00, 0x00);
            c.texto = Qt::white;
        }
        return c;
    });
    // F3 counts as handled on the Fantasia column alone. Insert returns true even when the button
    // is disabled or hidden, so the key is reported as handled without adding a row.
    DbgPosVenda->setAoTecla([this](int tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_F3 && DbgPosVenda->campoAtual().compare(QLatin1String("Fantasia"), Qt::CaseInsensitive) == 0) {
            PesquisaClienteF3();
            return true;
        }
        if (tecla == Qt::Key_Insert) {
            if (BtInsert->isEnabled() && BtInsert->isVisible()) InsertClick();
            return true;
        }
        return false;
    });
    // The clicked column becomes the new sort order and is remembered in ordem_ for later
    // rebuilds.
    connect(DbgPosVenda, &GradeDados::tituloClicado, this, [this](int, const QString& campo) { MontaIndice(campo); });

    connect(BtInsert, &QPushButton::clicked, this, [this] { InsertClick(); });
    connect(BtExcluir, &QPushButton::clicked, this, [this] { ExcluirClick(); });
    connect(BtSalvar, &QPushButton::clicked, this, [this] {
        // The button stays clickable while browsing, so the state is tested first: there is
        // nothing to write unless a row is being edited or inserted.
        if (PosVenda.estado() == EstadoConsulta::Edicao || PosVenda.estado() == EstadoConsulta::Insercao) PosVenda.grava();
    });
    connect(BtCancelar, &QPushButton::clicked, this, [this] { PosVenda.cancela(); });
    // Runs the query again with the current filter and order, which brings in rows changed
    // elsewhere.
    connect(BtRefresh, &QPushButton::clicked, this, [this] { MontaIndice(ordem_); });
    connect(BtEsc, &QPushButton::clicked, this, &QWidget::close);
    connect(BtBusca, &QPushButton::clicked, this, [this] {
        PainelBusca->show();
        EdBusca->setFocus();
    });
    connect(BtFiltro, &QPushButton::clicked, this, [this] {
        // Save stays off while the filter panel is open. Siga, Cancelar and Escape inside the
        // panel turn it on again; a new way of closing the panel must do the same.
        BtSalvar->setEnabled(false);
        PainelFiltro->show();
    });
    connect(BtGerar, &QPushButton::clicked, this, [this] {
        Progresso->reset();
        PainelGerar->show();
    });
    connect(BtPreview, &QPushButton::clicked, this, [this] { SigaImprimirClick(); });
    // Must come after all the panels are built: findChildren sees the widgets that exist now, and
    // a control added later would not pass its Escape key through eventFilter.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    InstalaConvencoesJanela(this);
}

// Covers a form destroyed without a close event, where closeEvent had no chance to close the
// query.
TAgendaPosVenda::~TAgendaPosVenda() { PosVenda.fecha(); }

// The order matters. A pending edit is cancelled first, so unsaved typing is discarded without a
// question; then the grid lets go of the query, so that it is not showing rows of a query being
// closed.
void TAgendaPosVenda::closeEvent(QCloseEvent* evento) {
    if (PosVenda.estado() == EstadoConsulta::Edicao || PosVenda.estado() == EstadoConsulta::Insercao) PosVenda.cancela();
    DbgPosVenda->setConsulta(nullptr);
    PosVenda.fecha();
    QWidget::closeEvent(evento);
}

// Resets the generation panel's period and days, refills the combos and loads the list before
// showing the window. The default period runs from the first of the month to today: on 17 May it
// is 1 May to 17 May.
void TAgendaPosVenda::EditarCliente() {
    const QDate hoje = Hoje();
    EdInicio->setText(DataParaTexto(QDate(hoje.year(), hoje.month(), 1)));
    EdFim->setText(DataParaTexto(hoje));
    const QStringList dias = DiasPosVendaPadrao();
    // value(i) gives an empty text when the default list has fewer than five entries, where
    // indexing would go out of range.
    for (int i = 0; i < 5; ++i) EdDias[i]->setText(dias.value(i));
    // Cleared first so that calling this again on the same window does not double the names. The
    // blank first item lets the user leave the seller unchosen.
    CbVendedor->clear();
    CbVendedor->addItem(QString());
    CbVendedor->addItems(ValoresSql(QStringLiteral("select distinct nome from vendedor order by nome")));
    QStringList situacoes = ValoresSql(QStringLiteral("select distinct Situacao from situacao order by Situacao"));
    // The blank entry makes it possible to pick no situation for a row.
    situacoes.prepend(QString());
    DbSituacao->clear();
    DbSituacao->addItems(situacoes);
    MontaIndice(ordem_);
    ExibeFormulario(this, false);
    DbgPosVenda->setFocus();
}

// Builds the SELECT from condicao_ and coluna. With an empty filter and "Fantasia" the text is
// "Select * from posvenda order by Fantasia"; a filter adds "where", the condition and a space
// before "order by". Both parts enter the SQL as they are, so coluna has to be a column name and
// condicao_ must come without its own "where".
void TAgendaPosVenda::MontaIndice(const QString& coluna) {
    ordem_ = coluna;
    // The grid is detached while the query reopens and attached again below, so it never shows a
    // result set that is being replaced.
    DbgPosVenda->setConsulta(nullptr);
    AbreSql(PosVenda, FormProceda->ZelvarRede,
            QStringLiteral("Select * from posvenda ") +
                (condicao_.isEmpty() ? QString() : QStringLiteral("where ") + condicao_ + u' ') +
                QStringLiteral("order by ") + coluna);
    DbgPosVenda->setConsulta(&PosVenda);
    DbgPosVenda->setColunas({QStringLiteral("Fantasia"), QStringLiteral("numero"), QStringLiteral("DataPosVenda"),
                             QStringLiteral("DescricaoProblema")});
    DbgPosVenda->setTitulo(QStringLiteral("Fantasia"), QStringLiteral("Cliente Fantasia [ F3 ]"));
    DbgPosVenda->setTitulo(QStringLiteral("numero"), QStringLiteral("Número"));
    DbgPosVenda->setTitulo(QStringLiteral("DataPosVenda"), QStringLiteral("Data Contato"));
    DbgPosVenda->setTitulo(QStringLiteral("DescricaoProblema"), QStringLiteral("Ocorrência"));
    // These indexes follow the order given to setColunas: 0 is Fantasia and 3 is
    // DescricaoProblema. Reordering the columns means changing them too.
    DbgPosVenda->setColumnWidth(0, 300);
    DbgPosVenda->setColumnWidth(3, 400);
    setWindowTitle(QStringLiteral("Acompanhamento Pós Venda =") + QString::number(PosVenda.totalRegistros()));
}

// Lets the user choose a customer from a search list and hands the search this row's Fantasia
// field as its target. A row already being edited or inserted is used as it stands; a browsed row
// is first put into edit, which needs the right to change. With no rows there is nothing to edit
// and the key does nothing.
void TAgendaPosVenda::PesquisaClienteF3() {
    if (!PosVenda.ativo()) return;
    // Absorbs the AbortoSilencioso thrown by the edit hook, so a refusal skips the search and does
    // not escape into the key handler.
    ExecutaSemAborto([this] {
        // Editing needs its right: a refusal ends here, before the search.
        if (PosVenda.estado() == EstadoConsulta::Navegacao) {
            if (PosVenda.vazio()) return;
            PosVenda.edita();
        }
        PesquisaF3(QStringLiteral("Cliente"), QStringLiteral("ZelvarRede"), QStringLiteral("Fantasia"), QString(), QString(),
                   QStringLiteral("Relação de Clientes"), 100, 0, 0, 400, PosVenda.campo(u"Fantasia"), QString(), QString(),
                   nullptr, QString(), true, QStringLiteral("Cliente"), QStringLiteral("aeivercliente"));
    });
}

void TAgendaPosVenda::InsertClick() {
    // The test repeats the right for callers other than the button, since a disabled button blocks
    // clicks but not direct calls.
    if (!BtInsert->isEnabled()) return;
    PosVenda.anexa();
    DbgPosVenda->setFocus();
}

void TAgendaPosVenda::ExcluirClick() {
    if (!PosVenda.ativo() || PosVenda.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", Impossível Excluir, Arquivo Vazio !!!"), QStringLiteral("Atenção"));
        return;
    }
    if (!Pergunta(UsuarioLogado + QStringLiteral(", Deseja Excluir [ ") + PosVenda.campo(u"Fantasia").comoTexto() +
                  QStringLiteral(" ] ?")))
        return;
    ApagaRegistro(PosVenda);
    // Deleting does not go through MontaIndice, so the count in the title has to be refreshed
    // here.
    setWindowTitle(QStringLiteral("Acompanhamento Pós Venda =") + QString::number(PosVenda.totalRegistros()));
}

// Hands the panel's texts to GeraPosVenda unparsed. A negative result leaves the panel open with
// everything the user typed and moves to the first day field; zero or more closes it and reloads
// the list, where new rows still have to pass the active filter to appear.
void TAgendaPosVenda::PosVendaSigaClick() {
    GeracaoPosVenda g;
    g.inicio = EdInicio->text();
    g.fim = EdFim->text();
    g.vendedor = CbVendedor->currentText();
    g.cliente = EdCliente->text();
    for (QLineEdit* d : EdDias) g.dias << d->text();
    g.frequencia = EdFrequencia->text();
    g.dataFim = EdDataFim->text();
    const int feitos = GeraPosVenda(g);
    if (feitos < 0) {
        EdDias[0]->setFocus();
        return;
    }
    // Zero rows is a valid result, but a bar with both minimum and maximum at 0 shows Qt's busy
    // animation. qMax turns 0 into 1 of 1, a full bar; 12 rows give 12 of 12.
    Progresso->setMaximum(qMax(1, feitos));
    Progresso->setValue(qMax(1, feitos));
    PainelGerar->hide();
    MontaIndice(ordem_);
}

void TAgendaPosVenda::SigaFiltroClick() {
    // Filled by position, so the order of these texts must match the order of the members of
    // FiltroPosVenda; as they are all texts, the compiler would not notice a swap.
    FiltroPosVenda f{FtCliente->text(),   FtVendedor->text(),   FtVendedorPosVenda->text(), FtSituacao->text(),
                     FtContatoDe->text(), FtContatoAte->text(), FtVendaDe->text(),          FtVendaAte->text()};
    // Fills descricao_ too, which SigaImprimirClick prints under the report's title. It must run
    // before MontaIndice, which reads condicao_.
    condicao_ = CondicaoPosVenda(f, &descricao_);
    MontaIndice(ordem_);
    PainelFiltro->hide();
    // An empty condition means that no criterion was given, so the button goes back to its normal
    // caption.
    BtFiltro->setText(condicao_.isEmpty() ? QStringLiteral("Selecionar Clientes") : QStringLiteral("Filtro Ativo"));
    PosVenda.primeiro();
    BtSalvar->setEnabled(true);
}

// Drops the condition in use but leaves the texts typed in the panel, so pressing Siga later
// applies them again.
void TAgendaPosVenda::CancelarFiltroClick() {
    condicao_.clear();
    descricao_.clear();
    MontaIndice(ordem_);
    PainelFiltro->hide();
    BtFiltro->setText(QStringLiteral("Selecionar Clientes"));
    BtSalvar->setEnabled(true);
}

void TAgendaPosVenda::SigaImprimirClick() {
    // Without a filter the report's third title says that the whole file is listed; otherwise it
    // carries the description built with the filter.
    if (condicao_.isEmpty()) descricao_ = QStringLiteral("Todo o Arquivo");
    // The runner takes the form over and frees it when its viewer closes,
    // long after this click: it lives on the heap, not on this frame.
    auto* g = new TImpGenerico01;
    g->TituloPrincipal().texto = QStringLiteral("Acompanhamento de Pós-Venda");
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    g->TituloTerciario().texto = descricao_;
    g->setConsulta(&PosVenda);
    // Widths and left edges are in the report's own units. Each column must end before the next
    // one starts: Data Contato runs from 300 to 370 and Ocorrência begins at 390.
    struct Coluna {
        const char *titulo, *campo;
        int largura, esquerda;
        bool centro;
    } colunas[] = {{"Nome Fantasia", "Fantasia", 209, 4, false},
                   {"Data Venda", "DataVenda", 60, 222, true},
                   {"Data Contato", "DataPosVenda", 70, 300, true},
                   {"Ocorrência", "DescricaoProblema", 350, 390, false}};
    for (int i = 0; i < 4; ++i) {
        // The report's labels and data fields are numbered from 1, so entry 0 of the table sets
        // Lb(1) and Db(1).
        ComponenteRelatorio& lb = g->Lb(i + 1);
        lb.texto = QString::fromUtf8(colunas[i].titulo);
        // Left edge and width are replaced, while top and height stay as the report defines them.
        // The heading and its data field share the same left edge and width, which keeps them
        // aligned.
        lb.area = QRectF(colunas[i].esquerda, lb.area.top(), colunas[i].largura, lb.area.height());
        ComponenteRelatorio& db = g->Db(i + 1);
        db.campo = QString::fromUtf8(colunas[i].campo);
        db.area = QRectF(colunas[i].esquerda, db.area.top(), colunas[i].largura, db.area.height());
        if (colunas[i].centro) db.alinhamento = Qt::AlignCenter;
    }
    VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1, QStringLiteral("N"),
                              QString());
}

// Gives Escape its meaning by context. Inside an open panel it closes that panel; elsewhere it
// closes the window when no row is being edited. During an edit or insert the key passes on to the
// control, so the window does not close over unsaved typing.
bool TAgendaPosVenda::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Escape) {
            // Panels are tested before the window, otherwise Escape in a filter field would close
            // the whole form. The panel must contain the widget that got the key: with the filter
            // open but the focus in the grid, Escape goes on to the window test.
            for (QWidget* painel : std::initializer_list<QWidget*>{PainelFiltro, PainelGerar, PainelBusca})
                if (painel->isVisible() && painel->isAncestorOf(qobject_cast<QWidget*>(objeto))) {
                    painel->hide();
                    BtSalvar->setEnabled(true);
                    return true;
                }
            // An inactive query has no edit to protect, so the window may close whatever state it
            // reports.
            if (PosVenda.estado() == EstadoConsulta::Navegacao || !PosVenda.ativo()) {
                close();
                return true;
            }
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// Has to run before another screen can open this one by its class name.
void RegistraTelasPosVenda() {
    const QString classe = QStringLiteral("TAgendaPosVenda");
    RegistraFormulario(classe, [] {
        auto* f = new TAgendaPosVenda;
        // The window frees itself when closed, so a caller must not keep its pointer past that
        // moment.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    // The request's arguments are ignored, because EditarCliente takes none. The cast makes the
    // entry do nothing when it is handed a widget of another class.
    RegistraEntrada(classe, QStringLiteral("EditarCliente"), [](QWidget* w, const PedidoEntrada&) {
        if (auto* f = dynamic_cast<TAgendaPosVenda*>(w)) f->EditarCliente();
    });
}
