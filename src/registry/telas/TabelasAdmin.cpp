#include "registry/telas/TabelasAdmin.h"

#include "registry/telas/TabEmp.h"

#include "common/RotinasSql.h"
#include "common/telas/ConvencoesJanela.h"
#include "common/telas/PecasCadastro.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Figuras.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/BarraBotoes.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/CursorDaGrade.h"
#include "platform/ui/DelegadoCelula.h"
#include "platform/ui/EditorRico.h"
#include "platform/ui/PaginaWebDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/ImageGen.h"
#include "registry/PinturaTabelas.h"
#include "registry/TratadoresCampos.h"
#include "schema/CarregaConfiguracao.h"

#include <QApplication>
#include <algorithm>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QItemSelectionModel>

namespace {

const QString Classe = QStringLiteral("TTabelasAdmin");

QString S(const char* t) { return QString::fromUtf8(t); }

// The grid's model: the catalogue's headings, formats, alignment and
// read-only columns, and the record handlers of the data module around
// every edit typed into a cell.
class ModeloTabela : public ModeloConsulta {
public:
    ModeloTabela(Consulta* c, TTabela* tabela, QObject* pai) : ModeloConsulta(c, pai), tabela_(tabela) {}

    const AjusteColuna* ajuste(int coluna) const {
        Consulta* c = consulta();
        const int i = campoDaColuna(coluna);
        if (!c || i < 0) return nullptr;
        return tabela_->layout(*c).coluna(c->definicoes()[i].nome);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const AjusteColuna* a = ajuste(index.column());
        if (a && role == Qt::DisplayRole && !a->formato.isEmpty()) {
            const QVariant v = ModeloConsulta::data(index, Qt::EditRole);
            return LayoutCampos::textoFormatado(a->formato, v, ModeloConsulta::data(index, role).toString());
        }
        if (a && role == Qt::TextAlignmentRole) {
            switch (a->alinhamento) {
            case AlinhamentoCampo::Centro: return int(Qt::AlignCenter);
            case AlinhamentoCampo::Direita: return int(Qt::AlignRight | Qt::AlignVCenter);
            case AlinhamentoCampo::Esquerda: return int(Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
        return ModeloConsulta::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = ModeloConsulta::flags(index);
        const AjusteColuna* a = ajuste(index.column());
        if (a && a->leitura) f &= ~Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        Consulta* c = consulta();
        if (!c || !index.isValid()) return false;
        try {
            if (c->estado() == EstadoConsulta::Navegacao) {
                c->vaiPara(index.row() + 1);
                tabela_->AntesEditar(*c);
                tabela_->Alterar(*c);
            }
        } catch (const AbortoSilencioso&) {
            return false;
        }
        // A save the data module made itself ends the dataset's post silently:
        // the row is stored and the dataset reopened on it.
        if (ModeloConsulta::setData(index, value, role)) return true;
        return tabela_->gravouPorConta();
    }

private:
    TTabela* tabela_;
};

// Columns with a pick list are edited by choosing from it.  A cell is
// written once the grid has let its editor go, as in every grid.
class DelegadoListas : public DelegadoCelula {
public:
    DelegadoListas(TTabela* tabela, QObject* pai) : DelegadoCelula(pai), tabela_(tabela) {}

    QStringList lista(const QModelIndex& index) const {
        auto* m = dynamic_cast<const ModeloConsulta*>(index.model());
        if (!m || !m->consulta()) return {};
        const int i = m->campoDaColuna(index.column());
        return i < 0 ? QStringList() : tabela_->listaDe(m->consulta()->definicoes()[i].nome);
    }
    // A floating-point column is typed as text in the Brazilian form ("1,5"):
    // the dataset reads either form, whatever the machine's locale.
    bool real(const QModelIndex& index) const {
        auto* m = dynamic_cast<const ModeloConsulta*>(index.model());
        if (!m || !m->consulta()) return false;
        const int i = m->campoDaColuna(index.column());
        return i >= 0 && m->consulta()->definicoes()[i].tipo == TipoCampo::Real;
    }
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        const QStringList l = lista(index);
        if (l.isEmpty() && real(index)) {
            auto* editor = new QLineEdit(pai);
            editor->setFrame(false);
            if (filtro) editor->installEventFilter(filtro);
            return editor;
        }
        if (l.isEmpty()) {
            QWidget* editor = QStyledItemDelegate::createEditor(pai, o, index);
            // The window's keys reach the cell being typed into too.
            if (editor && filtro) editor->installEventFilter(filtro);
            return editor;
        }
        auto* combo = new QComboBox(pai);
        combo->addItems(l);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* linha = qobject_cast<QLineEdit*>(editor); linha && real(index)) {
            const QVariant v = index.data(Qt::EditRole);
            QLocale br(QLocale::Portuguese, QLocale::Brazil);
            br.setNumberOptions(QLocale::OmitGroupSeparator);
            linha->setText(v.isNull() ? QString() : br.toString(v.toDouble(), 'g', 15));
            return;
        }
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(std::max(0, combo->findText(index.data(Qt::EditRole).toString())));
        else QStyledItemDelegate::setEditorData(editor, index);
    }
    bool gravaEditor(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) return model->setData(index, combo->currentText());
        return DelegadoCelula::gravaEditor(editor, model, index);
    }
    QObject* filtro = nullptr;
    // The colours of the main grid's cells; without `celula` the grid's own.
    std::function<CelulaTabela(const QModelIndex&, bool selecionada)> celula;
    QIcon organizador;
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& index) const override {
        if (!celula) return QStyledItemDelegate::paint(pintor, opcao, index);
        const bool selecionada = (opcao.state & QStyle::State_Selected) && (opcao.state & QStyle::State_HasFocus);
        const CorCelula cor = CorCelulaTabela(celula(index, selecionada));
        QStyleOptionViewItem o(opcao);
        o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (cor.fundo.isValid()) pintor->fillRect(o.rect, cor.fundo);
        if (cor.texto.isValid()) o.palette.setColor(QPalette::Text, cor.texto);
        if (cor.vazia) return;
        if (cor.figura) {
            const QPixmap figura = QPixmap::fromImage(QImage::fromData(index.data(Qt::EditRole).toByteArray()));
            if (!figura.isNull()) pintor->drawPixmap(QPoint(o.rect.center().x(), o.rect.top()), figura);
            return;
        }
        if (cor.figuraOrganizador) {
            organizador.paint(pintor, QRect(o.rect.topLeft(), QSize(24, o.rect.height())));
            o.rect.setLeft(o.rect.left() + 27);
        }
        QStyledItemDelegate::paint(pintor, o, index);
    }

private:
    TTabela* tabela_;
};

void Executa(const std::function<void()>& f) {
    try {
        f();
    } catch (const AbortoSilencioso&) {
    }
}

}  // namespace

TTabelasAdmin::TTabelasAdmin(QWidget* pai) : QWidget(pai, Qt::Window), tabela_(std::make_unique<TTabela>()) {
    setObjectName(QStringLiteral("TabelasAdmin"));
    setWindowTitle(QStringLiteral("Tabelas"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(943, 515);
    montaTela();
    tabela_->grade = Grid1;
    tabela_->podeIncluir = [this] { return botaoUsavel(QStringLiteral("BtIncluir")); };
    tabela_->podeEditar = [this] { return botaoUsavel(QStringLiteral("BtEditar")); };
    tabela_->cancelaAlteracao = [this] { CancelarClick(); };
    tabela_->podeExcluir = [this] { return botaoUsavel(QStringLiteral("BtExcluir")); };
    tabela_->gradeDetalhe = DbgQuery;
    // A save reopens the grid's dataset.  The generic table is bound again as
    // its opener bound it (catalogue, pick lists, count in the caption) and
    // the cursor goes back to the saved row; a dedicated dataset only has its
    // columns laid out again.
    tabela_->aposGravar = [this](Consulta& c) {
        if (&c != consulta_) return;
        if (&c != &tabela_->TabGen) {
            aplicaLayout();
            return;
        }
        const Campo r = c.ativo() && !c.vazio() ? c.campoSeExiste(u"recno") : Campo();
        const QString recno = r.valido() ? r.comoTexto() : QString();
        DefineTabela(&c, QString(), QString(), QString(), false, ModoJanela, TabelaDoSql(c.sql()));
        // Bound without a title the caption would lose the table's name: it
        // keeps it, with the new count.
        if (!TituloTabela.isEmpty()) setWindowTitle(LegendaContagem(TituloTabela, c.ativo() ? c.totalRegistros() : 0));
        if (!recno.isEmpty()) c.localiza(QStringLiteral("recno"), recno, LocalizaSemCaixa);
    };
    tabela_->selecionaColuna = [this](Consulta& c, const QString& coluna) {
        if (&c != consulta_ || !modelo_) return;
        const int col = IndexFieldGrid(coluna);
        if (col >= 0) Grid1->setCurrentIndex(modelo_->index(std::max(0, c.posicaoAtual()), col));
    };
    tabela_->aoMudarStatus = [this](int painel, const QString& texto) {
        if (painel >= 0 && painel < int(Status.size()) && Status[painel]) Status[painel]->setText(texto);
    };
    FiltroTabela.clear();
    PnIconis->hide();
    PnGeral->hide();
    // A right click on a control opens its help; a key or a mouse move
    // keeps the idle film away.
    InstalaConvencoesJanela(this);
}

TTabelasAdmin::~TTabelasAdmin() {
    // The grid's models watch the module's datasets: gone before them.
    cursorGrade_->liga(nullptr, nullptr);
    cursorDetalhe_->liga(nullptr, nullptr);
    Grid1->setModel(nullptr);
    DbgQuery->setModel(nullptr);
    delete modelo_;
    delete modeloDetalhe_;
}

void TTabelasAdmin::montaTela() {
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    PnIconis = new QFrame(this);
    PnIconis->setObjectName(QStringLiteral("PnIconis"));
    PnIconis->setFixedHeight(57);
    PnIconis->setAutoFillBackground(true);
    PnIconis->setStyleSheet(QStringLiteral("#PnIconis { background: qlineargradient(x1:0,y1:0,x2:0,y2:1,"
                                           " stop:0 #3d6fb6, stop:1 #14305e); }"));
    auto* barra = new QHBoxLayout(PnIconis);
    barra->setContentsMargins(4, 4, 4, 4);
    barra->setSpacing(4);
    const BotaoDaBarra<TTabelasAdmin> botoes[] = {
        {"BtExcluir", "Excluir", "Excluir ítem ( Alt + E )", &TTabelasAdmin::ExcluirClick},
        {"BtCancelar", "Cancelar", "Cancelar última alteração ( Alt + L )", &TTabelasAdmin::CancelarClick},
        {"BtIncluir", "Incluir", "Incluir ítem ( insert )", &TTabelasAdmin::IncluirClick},
        {"BtGravar", "Salvar", "Salvar registro ( Alt +S )", &TTabelasAdmin::GravarClick},
        {"BtImprimir", "Preview", "Preview de Impressão ( Alt + P )", nullptr},
        {"BtEditar", "Editar", "Editar ou alterar dados", &TTabelasAdmin::AlterarClick},
        {"BtRefresh", "Atualizar", "Atualizar dados ( Alt + R )", &TTabelasAdmin::RefreshClick},
        {"BtParlexOrganizer", "Parlex", "Acesso a Ocorrências do Parlex", nullptr},
        {"BtClonar", "Clonar", "Clonar registros", &TTabelasAdmin::BtClonarClick},
        {"BtFiltro", "Filtrar", "Filtrar", nullptr},
        {"BtLimpar", "Limpar", "Limpar Imagem", nullptr},
        {"BtValidar", "Validar", "Validar erros detectados pelo sistema", nullptr},
        {"BtDownload", "Baixar", "baixar arquivo das nuvens", nullptr},
        {"BtUpload", "Enviar", "Enviar arquivo pra nuvens", nullptr},
        {"BtSaida", "Saída", "Saída ( esc )", &TTabelasAdmin::Saida},
    };
    MontaBotoesBarra(this, PnIconis, barra, botoes, QSize(48, 48), botoes_);
    barra->addStretch();
    BtGeraNumero = new QPushButton(QStringLiteral("Gerar Números"), PnIconis);
    BtGeraNumero->setObjectName(QStringLiteral("BtGeraNumero"));
    BtGeraNumero->setToolTip(QStringLiteral("Cria Númeração em função da Faixa Informada"));
    BtBloqueio = new QPushButton(QStringLiteral("Bloqueio"), PnIconis);
    BtBloqueio->setObjectName(QStringLiteral("BtBloqueio"));
    BtBloqueio->setToolTip(QStringLiteral("Bloquear acesso de usuários"));
    BtDesbloqueio = new QPushButton(QStringLiteral("Desbloqueio"), PnIconis);
    BtDesbloqueio->setObjectName(QStringLiteral("BtDesbloqueio"));
    BtDesbloqueio->setToolTip(QStringLiteral("Liberar acesso de Usuários"));
    connect(BtDesbloqueio, &QPushButton::clicked, this, [this] { Executa([this] { BtDesbloqueioClick(); }); });
    for (QPushButton* b : {BtGeraNumero, BtBloqueio, BtDesbloqueio}) barra->addWidget(b);
    raiz->addWidget(PnIconis);

    PnGeral = new QFrame(this);
    PnGeral->setObjectName(QStringLiteral("PnGeral"));
    auto* geral = new QVBoxLayout(PnGeral);
    geral->setContentsMargins(0, 0, 0, 0);
    geral->setSpacing(0);
    Grid1 = new QTableView(PnGeral);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    cabecalho_ = new CabecalhoColorido(Grid1);
    cabecalho_->defineCores(QColor(0x14, 0x30, 0x5e), Qt::white);
    Grid1->setHorizontalHeader(cabecalho_);
    cabecalho_->setSectionsClickable(true);
    Grid1->verticalHeader()->setDefaultSectionSize(20);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    auto* delegado = new DelegadoListas(tabela_.get(), this);
    delegado->filtro = this;
    delegado->celula = [this](const QModelIndex& index, bool selecionada) { return celulaGrade(index, selecionada); };
    if (TImageGen* parlex = botao(QStringLiteral("BtParlexOrganizer"))) delegado->organizador = parlex->icon();
    Grid1->setItemDelegate(delegado);
    Grid1->installEventFilter(this);
    cursorGrade_ = new CursorDaGrade(Grid1);
    // Grid and page area share one box: the page area below the grid, or at
    // its right when an opener says so.
    corpo_ = new QBoxLayout(QBoxLayout::TopToBottom);
    corpo_->setContentsMargins(0, 0, 0, 0);
    corpo_->setSpacing(0);
    corpo_->addWidget(Grid1, 1);
    geral->addLayout(corpo_, 1);

    Pg = new QTabWidget(PnGeral);
    Pg->setObjectName(QStringLiteral("Pg"));
    PgComplemento = new QWidget;
    PgComplemento->setObjectName(QStringLiteral("PgComplemento"));
    for (int l = 0; l < 5; ++l) {
        auto* pn = new QFrame(PgComplemento);
        pn->setObjectName(QStringLiteral("Pn%1").arg(l + 1));
        pn->setGeometry(0, l * 47, 751, 47);
        PnLinhas[l] = pn;
    }
    static constexpr int linhaDoSlot[SlotsComplementares] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1,
                                                             1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3,
                                                             3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    for (int s = 0; s < SlotsComplementares; ++s) {
        QFrame* pn = PnLinhas[linhaDoSlot[s]];
        Lb[s] = new QLabel(pn);
        Lb[s]->setObjectName(QStringLiteral("Lb%1").arg(s));
        Lb[s]->setAlignment(Qt::AlignCenter);
        Lb[s]->setStyleSheet(QStringLiteral("background: navy; color: white; font-family: Arial;"));
        Db[s] = new EditDados(pn);
        Db[s]->setObjectName(QStringLiteral("Db%1").arg(s));
        Db[s]->installEventFilter(this);
        Lb[s]->hide();
        Db[s]->hide();
    }
    Pg->addTab(PgComplemento, QStringLiteral("Dados Complementares"));
    for (int m = 0; m < 6; ++m) {
        PgMemo[m] = new QWidget;
        PgMemo[m]->setObjectName(m ? QStringLiteral("PgMemo%1").arg(m) : QStringLiteral("PgMemo"));
        auto* lm = new QVBoxLayout(PgMemo[m]);
        lm->setContentsMargins(0, 0, 0, 0);
        DbMemo[m] = new MemoDados(PgMemo[m]);
        DbMemo[m]->setObjectName(m ? QStringLiteral("DBMemo%1").arg(m) : QStringLiteral("DbMemo"));
        lm->addWidget(DbMemo[m]);
        Pg->addTab(PgMemo[m], QString());
    }
    for (int n = 0; n < 4; ++n) {
        PgWord[n] = new QWidget;
        PgWord[n]->setObjectName(QStringLiteral("PgWord%1").arg(n + 1));
        DbWord[n] = montaEditorWord(PgWord[n], QString::number(n + 1), &BtWordZoom[n], &BtWordFoto[n],
                                    &BtWordPreview[n], &BtWordImpressora[n], &BtWordImprimir[n]);
        Pg->addTab(PgWord[n], QString());
    }
    PgQuery = new QWidget;
    PgQuery->setObjectName(QStringLiteral("PgQuery"));
    auto* lq = new QVBoxLayout(PgQuery);
    lq->setContentsMargins(0, 0, 0, 0);
    // The detail grid's own toolbar.
    auto* barraAux = new QHBoxLayout;
    barraAux->setContentsMargins(2, 2, 2, 2);
    const BotaoDaBarra<TTabelasAdmin> botoesAux[] = {
        {"BtSalvarAux", "Salvar", "Salvar ítem", &TTabelasAdmin::SalvarAuxClick},
        {"BtIncluirAux", "Incluir", "Incluir ítem", &TTabelasAdmin::IncluirAuxClick},
        {"BtCancelarAux", "Cancelar", "Cancelar alteração do ítem", &TTabelasAdmin::CancelarAuxClick},
        {"BtExcluirAux", "Excluir", "Excluir ítem", &TTabelasAdmin::ExcluirAuxClick},
        {"BtAlterarAux", "Alterar", "Alterar ítem", &TTabelasAdmin::AlterarAuxClick},
    };
    MontaBotoesBarra(this, PgQuery, barraAux, botoesAux, QSize(56, 28), botoes_);
    barraAux->addStretch();
    lq->addLayout(barraAux);
    DbgQuery = new QTableView(PgQuery);
    DbgQuery->setObjectName(QStringLiteral("DbgQuery"));
    DbgQuery->installEventFilter(this);
    DbgQuery->setHorizontalHeader(new CabecalhoColorido(DbgQuery));
    DbgQuery->horizontalHeader()->setSectionsClickable(true);
    DbgQuery->verticalHeader()->setDefaultSectionSize(20);
    cursorDetalhe_ = new CursorDaGrade(DbgQuery);
    lq->addWidget(DbgQuery, 1);
    // The auxiliary pages under the detail grid.
    PgAux = new QTabWidget(PgQuery);
    PgAux->setObjectName(QStringLiteral("PgAux"));
    PgAux1 = new QWidget;
    PgAux1->setObjectName(QStringLiteral("PgAux1"));
    auto* la1 = new QVBoxLayout(PgAux1);
    la1->setContentsMargins(0, 0, 0, 0);
    MemoAux1 = new MemoDados(PgAux1);
    MemoAux1->setObjectName(QStringLiteral("MemoAux1"));
    la1->addWidget(MemoAux1);
    PgAux->addTab(PgAux1, QString());
    PgAux3 = new QWidget;
    PgAux3->setObjectName(QStringLiteral("PgAux3"));
    DbWordAux3 = montaEditorWord(PgAux3, QStringLiteral("Aux3"), &BtWordZoomAux3, nullptr, &BtWordPreviewAux3,
                                 &BtWordImpressoraAux3, &BtWordImprimirAux3);
    PgAux->addTab(PgAux3, QString());
    PgAux->hide();
    lq->addWidget(PgAux, 1);
    Pg->addTab(PgQuery, QStringLiteral("Detalhe"));
    corpo_->addWidget(Pg);

    auto* barraStatus = new QFrame(PnGeral);
    barraStatus->setObjectName(QStringLiteral("Status"));
    barraStatus->setFrameShape(QFrame::StyledPanel);
    auto* ls = new QHBoxLayout(barraStatus);
    ls->setContentsMargins(2, 1, 2, 1);
    const int larguras[4] = {70, 100, 45, 30};
    for (int i = 0; i < 4; ++i) {
        Status[i] = new QLabel(barraStatus);
        Status[i]->setMinimumWidth(larguras[i]);
        ls->addWidget(Status[i]);
    }
    ls->addStretch();
    Status[1]->setText(QStringLiteral("MAIÚSCULAS"));
    geral->addWidget(barraStatus);
    raiz->addWidget(PnGeral, 1);
    montaPainelFiltro();
    montaPainelImpressao();
    montaPaginaImagemFast();
    montaPaginaImagem();
    montaPaginaTablet();
    montaPaginasSite();
    montaPainelPreco();
    connect(botao(QStringLiteral("BtImprimir")), &QAbstractButton::clicked, this,
            [this] { Executa([this] { ImprimirClick(); }); });
    const struct {
        const char* nome;
        void (TTabelasAdmin::*acao)();
    } ferramentas[] = {{"BtParlexOrganizer", &TTabelasAdmin::BtParlexClick},
                       {"BtValidar", &TTabelasAdmin::BtValidarClick},
                       {"BtUpload", &TTabelasAdmin::BtUploadClick}};
    for (const auto& f : ferramentas) {
        auto acao = f.acao;
        connect(botao(S(f.nome)), &QAbstractButton::clicked, this, [this, acao] { Executa([this, acao] { (this->*acao)(); }); });
    }
    connect(BtBloqueio, &QPushButton::clicked, this, [this] { Executa([this] { BtBloqueioClick(); }); });
    connect(botao(QStringLiteral("BtLimpar")), &QAbstractButton::clicked, this, [this] { Executa([this] { LimparClick(); }); });
    // A double click looks up like F3: in the detail grid always, in the main
    // grid for the tables shown through a dataset of their own.
    connect(DbgQuery, &QAbstractItemView::doubleClicked, this, [this] { Executa([this] { PesquisaColunaF3(true); }); });
    connect(Grid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (consulta_ && consulta_ != &tabela_->TabGen) Executa([this] { PesquisaColunaF3(false); });
    });
    connect(DbgQuery->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { Executa([this, coluna] { DbgQueryTitleClick(coluna); }); });
    escolheArquivoEnvio = [this] {
        showMinimized();
        const QString arquivo = QFileDialog::getOpenFileName(
            this, QStringLiteral("Informe o arquivo anexo que deseja enviar para nuvens"),
            FormProceda->DiretorioControl + QStringLiteral("/projeto/script"));
        showMaximized();
        showNormal();
        return arquivo;
    };
    for (QWidget* w : {static_cast<QWidget*>(PnFiltrar), static_cast<QWidget*>(PnImprimir)})
        if (w) w->installEventFilter(this);
    connect(botao(QStringLiteral("BtFiltro")), &QAbstractButton::clicked, this, [this] { Executa([this] { FiltroClick(); }); });
    connect(Grid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { Executa([this, coluna] { Grid1TitleClick(coluna); }); });
}

void TTabelasAdmin::escondeAba(QWidget* pagina, bool visivel) {
    const int i = Pg->indexOf(pagina);
    if (i >= 0) Pg->setTabVisible(i, visivel);
}

void TTabelasAdmin::mostraBotao(const QString& nome, bool visivel) {
    if (TImageGen* b = botao(nome)) b->setVisible(visivel);
}

bool TTabelasAdmin::botaoUsavel(const QString& nome) const {
    const TImageGen* b = botao(nome);
    // Visible to its window, whether or not the window itself is shown yet.
    return b && b->isEnabled() && !b->isHidden();
}

void TTabelasAdmin::Geral() {
    CamposComplementares.fill(QString());
    if (CbTipoListagem) CbTipoListagem->clear();
    for (int s = 0; s < SlotsComplementares; ++s) {
        Lb[s]->hide();
        Db[s]->hide();
        Db[s]->liga(nullptr, QString());
    }
    for (QFrame* pn : PnLinhas) pn->hide();
    escondeAba(PgComplemento, false);
    for (int m = 0; m < 6; ++m) {
        DbMemo[m]->liga(nullptr, QString());
        DbMemo[m]->setToolTip(QString());
        escondeAba(PgMemo[m], false);
    }
    escondeAba(PgQuery, false);
    for (EditorRicoDados* e : DbWord) e->liga(nullptr, QString());
    for (QWidget* p : PgWord) escondeAba(p, false);
    MemoAux1->liga(nullptr, QString());
    DbWordAux3->liga(nullptr, QString());
    ColunaWordAux3.clear();
    for (QWidget* p : {PgAux1, PgAux3}) PgAux->setTabVisible(PgAux->indexOf(p), false);
    PgAux->hide();
    if (PgImagemFast) escondeAba(PgImagemFast, false);
    escondeAba(PgImagem, false);
    ImFoto->liga(nullptr, QString());
    escondeAba(PgTablet, false);
    tabletPedido_ = false;
    ImTablet->liga(nullptr, QString());
    DbImagemTablet->liga(nullptr, QString());
    colunaImagem_.clear();
    for (PaginaWebDados* n : {NavSite, NavSite1}) n->liga(nullptr, QString());
    escondeAba(PgSite, false);
    escondeAba(PgSite1, false);
    DbgQuery->hide();
    cursorDetalhe_->liga(nullptr, nullptr);
    DbgQuery->setModel(nullptr);
    delete modeloDetalhe_;
    modeloDetalhe_ = nullptr;
    Pg->hide();
    PgDireita = false;
    PgTag = 0;
    ColunasWord.fill(QString());
    corpo_->setDirection(QBoxLayout::TopToBottom);
    Pg->setMinimumSize(0, 0);
    Pg->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Grid1->show();
    ConfiguraBotao(botao(QStringLiteral("BtEditar")), QStringLiteral("false"), QStringLiteral("40"));
    ConfiguraBotao(botao(QStringLiteral("BtIncluir")), QStringLiteral("false"), QStringLiteral("40"));
    ConfiguraBotao(botao(QStringLiteral("BtExcluir")), QStringLiteral("false"), QStringLiteral("40"));
    ConfiguraBotao(botao(QStringLiteral("BtGravar")), QStringLiteral("true"), QStringLiteral("40"));
    for (const char* nome : {"BtValidar", "BtUpload", "BtDownload", "BtLimpar", "BtImprimir", "BtFiltro", "BtClonar",
                             "BtParlexOrganizer"})
        mostraBotao(S(nome), false);
    for (QPushButton* b : {BtGeraNumero, BtDesbloqueio, BtBloqueio}) b->hide();
    if (PnAjustarPreco) PnAjustarPreco->hide();
}

CelulaTabela TTabelasAdmin::celulaGrade(const QModelIndex& index, bool selecionada) const {
    CelulaTabela c;
    Consulta* q = modelo_ ? modelo_->consulta() : nullptr;
    if (!q || !q->ativo()) return c;
    const int i = modelo_->campoDaColuna(index.column());
    if (i < 0) return c;
    c.tabela = TabelaAtual();
    c.conjunto = q->nome();
    c.coluna = q->definicoes()[i].nome;
    c.selecionada = selecionada;
    const int linha = index.row();
    const int recno = q->indiceCampo(u"recno");
    c.recnoPar = recno >= 0 && q->textoNaLinha(linha, recno).toLongLong() % 2 == 0 &&
                 !q->textoNaLinha(linha, recno).isEmpty();
    const AjusteColuna* a = tabela_->layout(*q).coluna(c.coluna);
    c.leitura = (a && a->leitura) || !(modelo_->flags(index) & Qt::ItemIsEditable);
    c.valor = [q, linha](const QString& campo) {
        const int k = q->indiceCampo(campo);
        return k < 0 ? QString() : q->textoNaLinha(linha, k);
    };
    return c;
}

int TTabelasAdmin::IndexFieldGrid(const QString& campo) const {
    if (!modelo_ || !modelo_->consulta()) return -1;
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        const int i = modelo_->campoDaColuna(c);
        if (i >= 0 && modelo_->consulta()->definicoes()[i].nome.compare(campo, Qt::CaseInsensitive) == 0) return c;
    }
    return -1;
}

void TTabelasAdmin::aplicaLayout() {
    if (!consulta_ || !modelo_) return;
    LayoutCampos& lay = tabela_->layout(*consulta_);
    if (!lay.persistente && (lay.colunas.empty() || lay.colunas.size() != size_t(consulta_->quantidadeCampos())) &&
        tabelaNome_.isEmpty())
        lay.reinicia(*consulta_);
    QStringList visiveis;
    for (const AjusteColuna& c : lay.colunas)
        if (c.visivel && consulta_->temCampo(c.campo)) visiveis << c.campo;
    modelo_->setColunas(visiveis);
    for (const AjusteColuna& c : lay.colunas) modelo_->setTitulo(c.campo, c.rotulo);
    const int caractere = Grid1->fontMetrics().averageCharWidth();
    for (int col = 0; col < modelo_->columnCount(); ++col) {
        const int i = modelo_->campoDaColuna(col);
        const AjusteColuna* a = i < 0 ? nullptr : lay.coluna(consulta_->definicoes()[i].nome);
        const int chars = a ? a->largura : 10;
        // The catalogue's width in characters, but never narrower than the title.
        Grid1->setColumnWidth(col, std::max(std::max(chars, 3) * caractere + 10, cabecalho_->larguraMinima(col)));
    }
}

int TTabelasAdmin::somaLarguraColunas() const {
    int soma = 0;
    if (!modelo_) return 0;
    for (int c = 0; c < modelo_->columnCount(); ++c) soma += Grid1->columnWidth(c);
    return soma;
}

bool TTabelasAdmin::DefineTabela(Consulta* query, const QString& titulo, const QString& modo, const QString& sufixoSql,
                                 bool manterLargura, const QString& palavraJanela, const QString& tabela) {
    if (!query) return true;
    ModoJanela = palavraJanela.toLower();
    if (!titulo.isEmpty()) TituloTabela = titulo;
    tabelaNome_ = tabela;
    if (query != &tabela_->TabGen) tabela_->TabGen.setSql(QString());

    // Detail editors and pages the opener named.
    if (modeloDetalhe_) {
        DbgQuery->show();
        Pg->show();
        escondeAba(PgQuery, true);
        Pg->setCurrentWidget(PgQuery);
    }
    for (int m = 0; m < 6; ++m) {
        const QString coluna = DbMemo[m]->toolTip();
        if (coluna.isEmpty()) continue;
        DbMemo[m]->liga(query, coluna);
        Pg->show();
        escondeAba(PgMemo[m], true);
        if (m == 0) Pg->setCurrentWidget(PgMemo[0]);
    }

    // The picture page of a table with a picture column.
    const bool generico = query == &tabela_->TabGen;
    const PaginaImagemTabela imagem =
        PaginaImagemDe(generico ? TabelaDoSql(query->sql()) : QString(), generico ? QString() : query->nome());
    if (!imagem.coluna.isEmpty()) {
        colunaImagem_ = imagem.coluna;
        ladoImagem_ = imagem.lado;
        Pg->setTabText(Pg->indexOf(PgImagem), imagem.legenda);
        Pg->show();
        escondeAba(PgImagem, true);
        if (imagem.ativa) Pg->setCurrentWidget(PgImagem);
    }
    // Word pages: captioned by their column's label; the zoom starts by where the page area stands.
    for (int n = 0; n < 4; ++n) {
        BtWordZoom[n]->setToolTip(PgDireita ? QStringLiteral("expandir") : QStringLiteral("aumentar para cima"));
        if (ColunasWord[n].isEmpty()) continue;
        const AjusteColuna* a = tabela_->layout(*query).coluna(ColunasWord[n]);
        Pg->setTabText(Pg->indexOf(PgWord[n]), a && !a->rotulo.isEmpty() ? a->rotulo : ColunasWord[n]);
        Pg->show();
        escondeAba(PgWord[n], true);
        DbWord[n]->liga(query, ColunasWord[n]);
        if (n == 0) Pg->setCurrentWidget(PgWord[0]);
    }
    // The auxiliary pages of the detail: the memo the opener bound, the word
    // processor over the column it named.
    if (MemoAux1->ligacao().consulta()) {
        PgAux->show();
        PgAux->setTabVisible(PgAux->indexOf(PgAux1), true);
        PgAux->setCurrentWidget(PgAux1);
    }
    if (!ColunaWordAux3.isEmpty() && consultaDetalhe()) {
        DbWordAux3->liga(consultaDetalhe(), ColunaWordAux3);
        PgAux->show();
        PgAux->setTabVisible(PgAux->indexOf(PgAux3), true);
    }
    const ModoExibicao exibicao = InterpretaModoExibicao(modo);
    if (!titulo.isEmpty() && query == &tabela_->TabGen) sqlAbertura_ = query->sql();
    if (exibicao.abre) {
        Conexao* conexao = query->conexao() ? query->conexao() : &FormProceda->ZelvarRede;
        const QString sql = query->sql() + sufixoSql;
        AbreSql(*query, *conexao, sql);
        query->primeiro();
        setWindowTitle(LegendaContagem(titulo, query->ativo() ? query->totalRegistros() : 0));
    } else if (!titulo.isEmpty()) {
        setWindowTitle(u' ' + titulo);
    }

    if (consulta_ != query || !modelo_) {
        cursorGrade_->liga(nullptr, nullptr);
        Grid1->setModel(nullptr);
        delete modelo_;
        consulta_ = query;
        modelo_ = new ModeloTabela(query, tabela_.get(), this);
        modelo_->setEditavel(true);
        Grid1->setModel(modelo_);
        // The row the person puts the grid on is the dataset's: the pages
        // under the grid (the account's collection details, the memos) show
        // and take that row's values, and a save saves it.
        cursorGrade_->liga(query, modelo_);
    }
    if (!colunaImagem_.isEmpty()) ImFoto->liga(query, colunaImagem_);
    if (tabletPedido_) MostraPaginaTablet();
    if (!tabela.isEmpty()) tabela_->MontaTabela(tabela);
    else tabela_->MontaConjunto(*query);
    aplicaLayout();
    cabecalho_->defineDestaque(ColunaDestaque, QColor(0, 128, 0), Qt::white);

    if (!titulo.isEmpty()) {
        const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
        const int altura = tela.height() * 60 / 100;
        int largura = width();
        if (!manterLargura) largura = LarguraJanelaTabelas(tela.width(), somaLarguraColunas(), query->nome(), tabela,
                                                           BtGeraNumero->geometry().right() + 1);
        else if (query->nome() == u"Saldo" || query->nome() == u"SindicatoLicitacao" ||
                 query->nome() == u"SindicatoHomologacao" || tabela == u"envelope")
            largura = LarguraJanelaTabelas(tela.width(), 0, query->nome(), tabela, BtGeraNumero->geometry().right() + 1);
        resize(largura, altura);
        PnGeral->show();
        PnIconis->show();
    }
    MontaPickup();
    if (!titulo.isEmpty()) {
        OrdemTabela = query->quantidadeCampos() > 0 ? query->definicoes()[0].nome : QString();
        if (exibicao.modal) {
            const QPointer<TTabelasAdmin> janela(this);
            ExibeFormulario(this, true);
            return !janela.isNull();
        }
        ExibeFormulario(this, false);
        FocaCampo(Grid1, QStringLiteral("N"));
    }
    return true;
}

void TTabelasAdmin::MontaPickup() {
    if (consulta_) tabela_->MontaPickup(*consulta_, DestinoUnidade);
}

void TTabelasAdmin::MontaPaginaComplementar() {
    if (!consulta_) return;
    const LayoutCampos& lay = tabela_->layout(*consulta_);
    const int larguraPainel = std::max(PgComplemento->width(), Pg->width() - 8);
    const LayoutComplemento r = CalculaPaginaComplementar(
        CamposComplementares,
        [&lay](const QString& campo) {
            const AjusteColuna* a = lay.coluna(campo);
            return a ? a->largura : 10;
        },
        larguraPainel > 0 ? larguraPainel : 751, 47, height());
    for (int l = 0; l < 5; ++l) {
        PnLinhas[l]->setGeometry(0, l * 47, larguraPainel, 47);
        PnLinhas[l]->setVisible(r.linhas[l]);
    }
    for (const ItemComplemento& it : r.itens) {
        const QString campo = CamposComplementares[it.slot];
        const AjusteColuna* a = lay.coluna(campo);
        Lb[it.slot]->setText(a ? a->rotulo : campo);
        Lb[it.slot]->setGeometry(it.esquerda, 7, it.largura, 14);
        Db[it.slot]->setGeometry(it.esquerda, 22, it.largura, 22);
        Db[it.slot]->liga(consulta_, campo);
        Lb[it.slot]->show();
        Db[it.slot]->show();
    }
    if (r.pagina) {
        Pg->show();
        escondeAba(PgComplemento, true);
    }
    if (!PgDireita) Pg->setFixedHeight(PgTag > 0 ? height() * PgTag / 100 : r.alturaPg);
}

void TTabelasAdmin::AplicaParticao() {
    if (PgTag <= 0) return;
    if (PgDireita) {
        Pg->setMinimumHeight(0);
        Pg->setMaximumHeight(QWIDGETSIZE_MAX);
        Pg->setFixedWidth(width() * PgTag / 100);
    } else {
        Pg->setMinimumWidth(0);
        Pg->setMaximumWidth(QWIDGETSIZE_MAX);
        Pg->setFixedHeight(height() * PgTag / 100);
    }
}

void TTabelasAdmin::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The window option "max" maximises on every show, modal or not.
    if (ModoJanela == u"max" && !(windowState() & Qt::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
    if (!CamposComplementares[0].isEmpty()) MontaPaginaComplementar();
    AplicaParticao();
}

void TTabelasAdmin::LimparClick() {
    if (consulta_ != &tabela_->TabGen || TabelaAtual() != u"motivo" || consulta_->vazio() ||
        !consulta_->temCampo(u"simbolo"))
        return;
    if (consulta_->estado() == EstadoConsulta::Navegacao) consulta_->edita();
    consulta_->define(u"simbolo", QVariant());
    consulta_->grava();
}

void TTabelasAdmin::DbgQueryTitleClick(int coluna) {
    Consulta* d = consultaDetalhe();
    Consulta* centros = tabela_->conjunto(QStringLiteral("ccustop"));
    if (!d || d->nome() != u"AuxPrisec" || !modeloDetalhe_ || !centros) return;
    const int i = modeloDetalhe_->campoDaColuna(coluna);
    if (i < 0) return;
    tabela_->ColunaOrdemPlanoContas = coluna;
    tabela_->OrdemPlanoContas = d->definicoes()[i].nome;
    tabela_->Scroll(centros);
    if (auto* cab = qobject_cast<CabecalhoColorido*>(DbgQuery->horizontalHeader()))
        cab->defineDestaque(coluna, QColor(0, 128, 0), Qt::white);
}

void TTabelasAdmin::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (!CamposComplementares[0].isEmpty() && isVisible()) MontaPaginaComplementar();
    if (isVisible()) AplicaParticao();
}

bool TTabelasAdmin::eventFilter(QObject* alvo, QEvent* e) {
    // The keys of the grids and edits: the Insert key is the include
    // button's shortcut (the grid itself never appends a row, not even past
    // the last one), F3 the look-up of the column, Alt the toolbar.
    // Editable fields turn light yellow while focused; read-only ones stay grey.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
        if (auto* edit = qobject_cast<QLineEdit*>(alvo); edit && qobject_cast<EditDados*>(alvo)) {
            const bool entra = e->type() == QEvent::FocusIn;
            QPalette p = edit->palette();
            p.setColor(QPalette::Base, edit->isReadOnly()  ? QColor(200, 200, 200)
                                       : entra             ? QColor(255, 255, 128)
                                                           : palette().color(QPalette::Base));
            edit->setPalette(p);
        }
    // Entering the detail grid saves the main record first, once that focus
    // change is over.  The focus coming back with the window (a message
    // closed) or from a pop-up is no entry: a refused save would be set off
    // again by the focus its own message gives back.
    if (alvo == DbgQuery && e->type() == QEvent::FocusIn) {
        const Qt::FocusReason razao = static_cast<QFocusEvent*>(e)->reason();
        const auto pendente = [this] {
            return consulta_ && (consulta_->estado() == EstadoConsulta::Edicao || consulta_->estado() == EstadoConsulta::Insercao);
        };
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason && pendente())
            QMetaObject::invokeMethod(
                this,
                [this, pendente] {
                    if (pendente()) Executa([this] { consulta_->grava(); });
                },
                Qt::QueuedConnection);
    }
    if (e->type() == QEvent::KeyPress && TeclaTomada([&] { return teclaJanela(alvo, static_cast<QKeyEvent*>(e)); }))
        return true;
    return QWidget::eventFilter(alvo, e);
}

// ---- toolbar -------------------------------------------------------------------------------

void TTabelasAdmin::IncluirClick() {
    if (!consulta_) return;
    tabela_->Incluir(*consulta_);
    Grid1->setCurrentIndex(modelo_->index(std::max(0, consulta_->posicaoAtual()), 0));
    FocaCampo(Grid1, QStringLiteral("N"));
}

void TTabelasAdmin::AlterarClick() {
    if (!consulta_ || !consulta_->ativo()) return;
    tabela_->AntesEditar(*consulta_);
    consulta_->edita();
    tabela_->Alterar(*consulta_);
    FocaCampo(Grid1, QStringLiteral("N"));
}

void TTabelasAdmin::ExcluirClick() {
    if (!consulta_ || !consulta_->ativo() || consulta_->vazio()) return;
    if (ConfigGlobal.confirmaexclusao) {
        if (consulta_ == &tabela_->TabGen && tabela_->tabelaDe(*consulta_) == u"usuario")
            Mensagem(UsuarioLogado + QStringLiteral(", atenção. Excluir um usuário ") +
                         QStringLiteral("não bloqueia o mesmo para uso do sistema. Se você vai atualizar ") +
                         QStringLiteral("versão use a função de [BLOQUEIO] ") +
                         QStringLiteral("e não esqueça de desbloqueiar depois !!!"),
                     QStringLiteral("Informativo"));
        if (Mensagem(UsuarioLogado + QStringLiteral(", deseja excluir este registro ?"), QStringLiteral("Responda-me"),
                     QStringLiteral("?")) != u"SIM")
            return;
    }
    ApagaRegistro(*consulta_);
}

void TTabelasAdmin::LigaDetalhe(Consulta* detalhe) {
    cursorDetalhe_->liga(nullptr, nullptr);
    DbgQuery->setModel(nullptr);
    delete modeloDetalhe_;
    modeloDetalhe_ = nullptr;
    if (!detalhe) return;
    modeloDetalhe_ = new ModeloTabela(detalhe, tabela_.get(), this);
    modeloDetalhe_->setEditavel(true);
    DbgQuery->setModel(modeloDetalhe_);
    cursorDetalhe_->liga(detalhe, modeloDetalhe_);
    auto* delegado = new DelegadoListas(tabela_.get(), DbgQuery);
    delegado->filtro = this;
    // The detail rows: alternate rows, the selected cell and read-only columns.
    delegado->celula = [this](const QModelIndex& index, bool selecionada) {
        CelulaTabela c;
        Consulta* d = modeloDetalhe_ ? modeloDetalhe_->consulta() : nullptr;
        const int i = modeloDetalhe_ ? modeloDetalhe_->campoDaColuna(index.column()) : -1;
        if (!d || !d->ativo() || i < 0) return c;
        c.coluna = d->definicoes()[i].nome;
        c.selecionada = selecionada;
        const int recno = d->indiceCampo(u"recno");
        const QString r = recno >= 0 ? d->textoNaLinha(index.row(), recno) : QString();
        c.recnoPar = !r.isEmpty() && r.toLongLong() % 2 == 0;
        c.leitura = !(modeloDetalhe_->flags(index) & Qt::ItemIsEditable);
        return c;
    };
    DbgQuery->setItemDelegate(delegado);
}

Consulta* TTabelasAdmin::consultaDetalhe() const { return modeloDetalhe_ ? modeloDetalhe_->consulta() : nullptr; }

void TTabelasAdmin::IncluirAuxClick() {
    Consulta* d = consultaDetalhe();
    if (!d || !botaoUsavel(QStringLiteral("BtIncluirAux"))) return;
    tabela_->IncluirDetalhe(*d);
    DbgQuery->setCurrentIndex(modeloDetalhe_->index(std::max(0, d->posicaoAtual()), 0));
    // A new survey question is typed in its memo.
    if (MemoAux1->ligacao().consulta() == d && tabela_->tabelaDe(*d) == u"pesquisaperdet") {
        PgAux->setCurrentWidget(PgAux1);
        FocaCampo(MemoAux1, QStringLiteral("N"));
        return;
    }
    FocaCampo(DbgQuery, QStringLiteral("N"));
}

void TTabelasAdmin::SalvarAuxClick() {
    Consulta* d = consultaDetalhe();
    if (!d) return;
    // Related rows need a row of the main table to hang on.
    if (consulta_ && (!consulta_->ativo() || consulta_->vazio())) {
        if (d->estado() == EstadoConsulta::Edicao || d->estado() == EstadoConsulta::Insercao) d->cancela();
        Mensagem(UsuarioLogado + (consulta_ == &tabela_->TabGen ? QStringLiteral(", tabela principal esta vazia !!!")
                                                                 : QStringLiteral(", preencha primeiro a tabela principal !!!")),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, 0, 0, 0, Grid1);
        return;
    }
    // Posted even while browsing, so that a cell still being typed in is written.
    if (d->ativo()) d->grava();
}

void TTabelasAdmin::CancelarAuxClick() {
    Consulta* d = consultaDetalhe();
    if (d && (d->estado() == EstadoConsulta::Edicao || d->estado() == EstadoConsulta::Insercao)) d->cancela();
}

void TTabelasAdmin::ExcluirAuxClick() {
    Consulta* d = consultaDetalhe();
    if (!d || !botaoUsavel(QStringLiteral("BtExcluirAux"))) return;
    if (!d->ativo() || d->vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", arquivo vazio !!!"), QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return;
    }
    // The question only when the installation asks for it on deletes.
    if (ConfigGlobal.confirmaexclusao &&
        Mensagem(UsuarioLogado + QStringLiteral(", deseja excluir este registro ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM") {
        FocaCampo(DbgQuery, QStringLiteral("N"));
        return;
    }
    // Refused or failed, the deletion told why and changed nothing.
    if (d == &tabela_->AuxGen)
        static_cast<void>(tabela_->ExcluirDetalhe(*d));
    else ApagaRegistro(*d);
    FocaCampo(DbgQuery, QStringLiteral("N"));
}

void TTabelasAdmin::AlterarAuxClick() {
    Consulta* d = consultaDetalhe();
    if (!d || !d->ativo() || d->vazio()) return;
    tabela_->AntesEditar(*d);
    d->edita();
    FocaCampo(DbgQuery, QStringLiteral("N"));
}

void TTabelasAdmin::GravarClick() {
    if (!consulta_) return;
    // A document typed and not yet left goes with the record.
    for (EditorRicoDados* e : DbWord)
        if (e->ligacao().pendente()) e->ligacao().confirma();
    if (DbWordAux3->ligacao().pendente()) DbWordAux3->ligacao().confirma();
    // Posted even while browsing: a cell still being typed in (a row stored
    // when its first cell was left, its description typed since) is written
    // by the post, which then stores it.
    if (consulta_->ativo()) {
        consulta_->grava();
        FormProceda->MostrarAvisoProcesso(QString());
    }
    // The related rows go with it while their page is the one shown.
    Consulta* d = consultaDetalhe();
    if (d && d->ativo() && !Pg->isHidden() && Pg->currentWidget() == PgQuery) d->grava();
}

void TTabelasAdmin::CancelarClick() {
    if (!consulta_) return;
    if (consulta_->estado() == EstadoConsulta::Edicao || consulta_->estado() == EstadoConsulta::Insercao) {
        consulta_->cancela();
        tabela_->Cancel(consulta_);
    }
}

void TTabelasAdmin::RefreshClick() {
    if (consulta_ && consulta_->ativo()) consulta_->atualiza();
}

void TTabelasAdmin::Saida() { close(); }

void TTabelasAdmin::BtClonarClick() {
    if (consulta_ != &tabela_->TabGen) return;
    if (consulta_->vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", nao existem itens nesta tabela ") + QStringLiteral("para clonar !!!"),
                 QStringLiteral("Informativo"), QStringLiteral("OK"), 0, 0, 0, 0, Grid1);
        return;
    }
    if (tabela_->tabelaDe(*consulta_) == u"perfilbancostr") {
        // A row or a column not written was reported by the dataset or the
        // executor; the list read again shows what stands.
        static_cast<void>(ClonaRegistro(*consulta_, *tabela_->rede(), QStringLiteral("perfilbancostr"),
                                        QStringLiteral("nome"), QStringLiteral("clone"), QString(), QString(),
                                        QStringLiteral("1")));
        consulta_->atualiza();
        consulta_->localiza(QStringLiteral("recno"), RecnoClonado);
    }
}

void TTabelasAdmin::BtDesbloqueioClick() {
    if (!consulta_ || consulta_->vazio() || !consulta_->temCampo(u"recno")) return;
    const QString recno = consulta_->campo(u"recno").comoTexto();
    // A single blank, not an empty value: the sign-in tests the column so.
    // Shown by the executor when it fails; the grid is reread and shows the
    // user still blocked.
    (void)ExecutaSql(QStringLiteral("update usuario set bloqueio=") + Aspas(QStringLiteral(" ")) +
                     QStringLiteral(" where recno=") + Aspas(recno));
    consulta_->atualiza();
    consulta_->localiza(QStringLiteral("recno"), recno);
}

// ---- openers ---------------------------------------------------------------------------------

void TTabelasAdmin::EditarVersao() {
    Geral();
    ConfiguraBotao(botao(QStringLiteral("BtExcluir")), QStringLiteral("sitetobrixversaoexcluir"), QStringLiteral("40"));
    ConfiguraBotao(botao(QStringLiteral("BtIncluir")), QStringLiteral("sitetobrixversaoincluir"), QStringLiteral("40"));
    ConfiguraBotao(botao(QStringLiteral("BtEditar")), QStringLiteral("sitetobrixversaoalterar"), QStringLiteral("40"));
    mostraBotao(QStringLiteral("BtFiltro"), true);
    if (const RegrasCatalogo* r = CatalogoCamposRegistro().regrasDe(QStringLiteral("versao")))
        for (const auto& [slot, coluna] : r->complemento)
            if (slot >= 0 && slot < SlotsComplementares) CamposComplementares[slot] = coluna;
    DbMemo[0]->setToolTip(QStringLiteral("descricao"));
    Pg->setTabText(Pg->indexOf(PgMemo[0]), QStringLiteral("Descricao"));
    Consulta& q = Tabela().TabGen;
    q.setSql(QStringLiteral("select * from versao order by versao desc,modulo"));
    if (!DefineTabela(&q, QStringLiteral("Versão de Sistema - Zelvar"), QString(), QString(), false, QString(),
                      QStringLiteral("versao")))
        return;
    OrdemTabela = QStringLiteral("versao desc,modulo");
    MontaPaginaComplementar();
    Pg->setCurrentIndex(Pg->indexOf(PgComplemento));
    const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    Pg->setFixedHeight(tela.height() * 40 / 100);
    MontaPickup();
}

void TTabelasAdmin::EditarDentalConvenio(const QString& modo) {
    Geral();
    for (const char* nome : {"BtExcluir", "BtIncluir", "BtEditar"})
        ConfiguraBotao(botao(S(nome)), QStringLiteral("true"), QStringLiteral("40"));
    Consulta* q = Tabela().conjunto(QStringLiteral("Convenio"));
    DefineTabela(q, QStringLiteral("Convênio / Plano de Saúde"), modo);
}

void TTabelasAdmin::EditarBordero() {
    Geral();
    for (const char* nome : {"BtExcluir", "BtIncluir", "BtEditar"})
        ConfiguraBotao(botao(S(nome)), QStringLiteral("true"), QStringLiteral("40"));
    mostraBotao(QStringLiteral("BtImprimir"), true);
    mostraBotao(QStringLiteral("BtFiltro"), true);
    QFont f = Grid1->font();
    f.setPointSize(7);
    Grid1->setFont(f);
    Grid1->horizontalHeader()->setFont(f);
    DefineTabela(Tabela().conjunto(QStringLiteral("bordero")), QStringLiteral("Borderô de Recebimentos Parcelados"), QString());
}

void TTabelasAdmin::EditarAgendaHistorico() {
    Geral();
    for (const char* nome : {"BtExcluir", "BtCancelar", "BtIncluir", "BtGravar", "BtEditar"})
        ConfiguraBotao(botao(S(nome)), QStringLiteral("false"), QStringLiteral("40"));
    mostraBotao(QStringLiteral("BtImprimir"), true);
    DefineTabela(Tabela().conjunto(QStringLiteral("AgnHst")), QStringLiteral("Arquivo de Histórico de Agendamentos"),
                 QString());
}

void TTabelasAdmin::EditarOndrelAlerta() {
    Geral();
    ConfiguraBotao(botao(QStringLiteral("BtExcluir")), QStringLiteral("ondrelalertaexcluir"), QStringLiteral("40"));
    ConfiguraBotao(botao(QStringLiteral("BtIncluir")), QStringLiteral("ondrelalertaincluir"), QStringLiteral("40"));
    ConfiguraBotao(botao(QStringLiteral("BtImprimir")), QStringLiteral("ondrelalertaimprimir"), QStringLiteral("40"));
    ConfiguraBotao(botao(QStringLiteral("BtEditar")), QStringLiteral("ondrelalertaalterar"), QStringLiteral("40"));
    const struct {
        const char* coluna;
        const char* legenda;
    } memos[] = {{"sintaxe", "Descrição do Comando SQL"}, {"Acompanhamento", "Acompanhamento"},
                 {"MensagemPadrao", "Mensagem Padrão"}};
    for (int m = 0; m < 3; ++m) {
        DbMemo[m + 1]->setToolTip(S(memos[m].coluna));
        Pg->setTabText(Pg->indexOf(PgMemo[m + 1]), S(memos[m].legenda));
    }
    DefineTabela(Tabela().conjunto(QStringLiteral("OndrelAlerta")), QStringLiteral("Ondrel Alerta de Atividade"),
                 QString());
}

void TTabelasAdmin::EditarTransportadora() {
    if (const DefinicaoAbridor* d = ProcuraAbridor(QStringLiteral("EditarTransportadora"))) AbreTabela(*d);
}

void TTabelasAdmin::marcaDireito(const QString& nome, const QString& chave) {
    TImageGen* b = botao(nome);
    if (!b) return;
    // The reset marked the button "false"; a refused key over that mark
    // would only take the mark away.  Each opener's key decides afresh.
    if (b->toolTip().contains(MarcaSemDireito)) {
        b->setToolTip(DicaSemMarca(b->toolTip()));
        b->setPicture3({});
    }
    ConfiguraBotao(b, chave, QStringLiteral("40"));
}

// ---- registration --------------------------------------------------------------------------------

void RegistraTelasTabelas() {
    // The catalogue is data: a name it cites without a handler, or a lost
    // table, is a fault of the build, told at start-up.
    const bool catalogoOk = VerificaCatalogoCampos();
    Q_ASSERT_X(catalogoOk, "RegistraTelasTabelas", "catálogo de campos inconsistente");
    Q_UNUSED(catalogoOk);
    RegistraFormulario(Classe, [] { return new TTabelasAdmin; });
    RegistraTelaEmpresas();
    // The other openers of the menus still open the stand-in until they exist.
    ExigeEntradaRegistrada(Classe);
    auto entrada = [](const char* nome, std::function<void(TTabelasAdmin*, const PedidoEntrada&)> f) {
        RegistraEntrada(Classe, S(nome), [f = std::move(f)](QWidget* w, const PedidoEntrada& p) {
            auto* tela = qobject_cast<TTabelasAdmin*>(w);
            if (!tela) return;
            Executa([&] { f(tela, p); });
        });
    };
    entrada("EditarVersao", [](TTabelasAdmin* t, const PedidoEntrada&) { t->EditarVersao(); });
    entrada("EditarDentalConvenio",
            [](TTabelasAdmin* t, const PedidoEntrada& p) { t->EditarDentalConvenio(p.argumentos.value(0)); });
    entrada("EditarBordero", [](TTabelasAdmin* t, const PedidoEntrada&) { t->EditarBordero(); });
    entrada("EditarAgendaHistorico", [](TTabelasAdmin* t, const PedidoEntrada&) { t->EditarAgendaHistorico(); });
    entrada("EditarOndrelAlerta", [](TTabelasAdmin* t, const PedidoEntrada&) { t->EditarOndrelAlerta(); });
    entrada("EditarSpedE520_E530",
            [](TTabelasAdmin* t, const PedidoEntrada& p) { t->EditarSpedE520_E530(p.argumentos.value(0)); });
    entrada("EditarPerfilBase", [](TTabelasAdmin* t, const PedidoEntrada&) { t->EditarPerfilBase(); });
    entrada("EditarCursoAudioVisual", [](TTabelasAdmin* t, const PedidoEntrada&) { t->EditarCursoAudioVisual(); });
    // The openers that are rows of the catalogue.  Arguments: the display
    // mode; a transport list's key, kind and part; a union record's mode and
    // number; the subject of the organizer's subjects.
    for (const DefinicaoAbridor& d : CatalogoAbridores()) {
        const QString nome = d.nome;
        RegistraEntrada(Classe, nome, [nome](QWidget* w, const PedidoEntrada& p) {
            auto* tela = qobject_cast<TTabelasAdmin*>(w);
            const DefinicaoAbridor* d = ProcuraAbridor(nome);
            if (!tela || !d) return;
            const QStringList& a = p.argumentos;
            Executa([&] {
                if (d->opcoes & AbrDocumento) tela->AbreTabelaDocumento(*d, a.value(0), a.value(1), a.value(2));
                else if (nome.startsWith(u"EditarSindicato") && !d->conjunto.isEmpty())
                    tela->AbreTabelaSindicato(*d, a.value(0), a.value(1));
                else if (nome == u"EditarAssunto") tela->EditarAssunto(a.value(0));
                else tela->AbreTabela(*d, a.value(0));
            });
        });
    }
}
