/*
 * Time-clock form with two tabs: one where an employee punches by name and password, and one with
 * the attendance sheet, its corrections and a printed balance. RegistraTelasPonto registers the
 * form and its "Show" entry, which runs FormShow before the window appears. On the punch tab
 * SenhaAcessoEnter prepares a punch in batida_ and SigaClick writes it. On the sheet tab
 * MontarClick builds the rows, carregaFrequencia reads them, calculaLinha gathers the minutes per
 * day and totaliza sums them. Both tabs use Ponto and vendedor_, so opening either for one tab
 * replaces what the other had loaded.
 */
#include "sectors/ponto/telas/QxPonto.h"

#include "common/PesquisaF3.h"
#include "common/PontoEletronico.h"
#include "common/telas/Calendario.h"
#include "common/telas/ConvencoesJanela.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/Cores.h"
#include "platform/ui/DelegadoCelula.h"
#include "platform/ui/Formularios.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Dereferences FormProceda, so that object must exist before anything here touches the database.
Conexao& Rede() { return FormProceda->ZelvarRede; }

QString Usuario() { return UsuarioLogado; }

void Aviso(const QString& texto) { Mensagem(texto, QStringLiteral("Atenção"), QStringLiteral("OK")); }

// The grids show times as "hh:mm", colour the rows as the sheet is read, and
// let only the columns the user's rights open be typed into.
class GradePonto final : public QIdentityProxyModel {
public:
    GradePonto(Consulta* c, QObject* pai) : QIdentityProxyModel(pai), c_(c) {}
    // Field names are compared in lower case because campo() lowers them; a name inserted with a
    // capital letter would never match. The set decides both which cells keep their editable flag
    // and which ones escape the read-only background.
    QSet<QString> editaveis;
    QString colunaSaldo;

    // Shortens the text and picks the colours, leaving the other roles to the source model. The
    // colour of a cell depends on other fields of its row, which is why it looks up "dia" and the
    // balance column by name.
    QVariant data(const QModelIndex& i, int papel) const override {
        const QVariant v = QIdentityProxyModel::data(i, papel);
        if (!i.isValid()) return v;
        const QString nome = campo(i.column());
        if (papel == Qt::DisplayRole || papel == Qt::EditRole) {
            const QString t = v.toString();
            // Keeps the first six characters and the last two, so 05/03/2024 is shown as 05/03/24.
            if (nome == u"data") return t.left(6) + t.right(2);
            // Recognises a time by its shape, eight characters with colons at positions 2 and 5,
            // so 08:15:00 becomes 08:15 in whichever column it appears. Text of another shape goes
            // through unchanged.
            if (t.size() == 8 && t[2] == u':' && t[5] == u':') return t.left(5);
            return v;
        }
        if (papel == Qt::BackgroundRole || papel == Qt::ForegroundRole) {
            const QString dia = texto(i.row(), QStringLiteral("dia"));
            // An empty colunaSaldo turns the negative test off, as in the corrections grid, which
            // has no balance column. Only the balance cell itself is marked, not the whole row.
            const bool negativo = !colunaSaldo.isEmpty() && nome == colunaSaldo && texto(i.row(), colunaSaldo).startsWith(u'-');
            if (papel == Qt::ForegroundRole) return negativo || dia == u"Dom" ? QVariant(QColor(Qt::white)) : v;
            // The order of these tests is the priority: a negative balance wins over the "Dom"
            // row, that row over the read-only colour, and the read-only colour over the striping.
            // Striping therefore shows only in editable cells, on the second, fourth and following
            // even rows.
            if (negativo) return CorDeInteiro(255);
            if (dia == u"Dom") return CorDeInteiro(16711680);
            if (!editaveis.contains(nome)) return CorDeInteiro(12632256);
            if ((i.row() + 1) % 2 == 0) return CorDeInteiro(16773087);
            return v;
        }
        return v;
    }
    // Can only take the editable flag away. A cell opens for typing when its field is in editaveis
    // and the source model allows editing too, so both have to be set.
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        Qt::ItemFlags f = QIdentityProxyModel::flags(i);
        if (!editaveis.contains(campo(i.column()))) f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    // Translates a view column into a field name through the source model's own column map, since
    // the grid shows chosen fields in its own order. Gives an empty name while the query is closed
    // or the column has no field. The cast requires the source model to be a ModeloConsulta.
    QString campo(int coluna) const {
        auto* m = static_cast<ModeloConsulta*>(sourceModel());
        const int f = m->campoDaColuna(coluna);
        return f >= 0 && c_->ativo() ? c_->definicoes()[size_t(f)].nome.toLower() : QString();
    }
    QString texto(int linha, const QString& nome) const {
        const int f = c_->indiceCampo(nome);
        return f >= 0 ? c_->textoNaLinha(linha, f) : QString();
    }
    Consulta* c_;
};

// With this mask the box always contains the colon, so an untouched box reads as ":" and not as an
// empty string. HoraDigitada undoes that.
QLineEdit* EditHora(QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setInputMask(QStringLiteral("99:99"));
    e->setMaximumWidth(60);
    return e;
}

// Turns the bare colon of an untouched masked box into an empty string, so that SalvarClick can
// tell "no time" from a typed one and store null for it.
QString HoraDigitada(const QLineEdit* e) {
    const QString t = e->text().trimmed();
    return t == u":" ? QString() : t;
}

// Pairs of field name and title, in the order of the grid's columns. The position matters: the
// check before saving in the constructor counts on the expected times starting at index 6.
const char* const TitulosPonto[][2] = {
    {"dia", "Dia"},
    {"data", "Data"},
    {"entradaturnoum", "Entrada 1"},
    {"saidaturnoum", "Saída 1"},
    {"entradaturnodois", "Entrada 2"},
    {"saidaturnodois", "Saída 2"},
    {"entradaprevistaturnoum", "Prev - Ent 1"},
    {"saidaprevistaturnoum", "Prev - Saí 1"},
    {"entradaprevistaturnodois", "Prev - Ent  2"},
    {"saidaprevistaturnodois", "Prev - Saí 2"},
    {"previsto", "Prev."},
    {"realizado", "Real"},
    {"descartado", "Fora hor"},
    {"saldo", "Saldo"},
};
// Same layout for the corrections grid. SalvarClick selects index 2, the first corrected time,
// after a save.
const char* const TitulosAjustado[][2] = {
    {"dia", "Dia"},
    {"data", "Data"},
    {"correcaoentradaturnoum", "Entrada 1"},
    {"correcaosaidaturnoum", "Saída 1"},
    {"correcaoentradaturnodois", "Entrada 2"},
    {"correcaosaidaturnodois", "Saída 2"},
    {"motivo", "Motivo Ocorrência [ F3 ]"},
};

// The array is taken by reference so that its length is deduced, which lets both title tables use
// the same code without passing a count. Fields not listed in the table get no column in the grid.
template <size_t N>
void Colunas(ModeloConsulta* m, const char* const (&titulos)[N][2]) {
    QStringList campos;
    for (const auto& t : titulos) {
        campos << QLatin1String(t[0]);
        m->setTitulo(QLatin1String(t[0]), QString::fromUtf8(t[1]));
    }
    m->setColunas(campos);
}

// Three letters of the weekday, or nothing for an invalid date. GradePonto compares this text with
// "Dom" to colour the row, so a change in the abbreviation has to be made there as well.
QString DiaCurto(const QDate& d) { return d.isValid() ? DiaSemana(d).left(3) : QString(); }

}  // namespace

TPontoEletronico::TPontoEletronico(QWidget* parent)
    : QWidget(parent), Ponto(nullptr, QStringLiteral("Ponto")), DbPontoAjustado(nullptr, QStringLiteral("DbPontoAjustado")),
      ImpPonto(nullptr, QStringLiteral("ImpPonto")), vendedor_(nullptr, QStringLiteral("Vendedor")) {
    setObjectName(QStringLiteral("PontoEletronico"));
    setWindowTitle(QStringLiteral("Ponto Eletrônico"));
    setWindowFlags(windowFlags() | Qt::Window);
    if (FormProceda) {
        for (Consulta* c : {&Ponto, &DbPontoAjustado, &ImpPonto, &vendedor_}) c->setConexao(&Rede());
        FormProceda->UsuarioLiberadorSenha.clear();
    }
    // Both queries work on the same table but keep separate positions and edit states: one is for
    // the expected times typed in the upper grid, the other for the corrections. A write through
    // one shows in the other only after a reread.
    Ponto.setTabela(QStringLiteral("ponto"));
    DbPontoAjustado.setTabela(QStringLiteral("ponto"));
    // These two rights are read once, when the form is built. The first opens the expected-time
    // columns; the second counts only together with the administration right that FormShow reads.
    alteraPrevisto_ = TemDireito(QStringLiteral("pontoeletronicoalterarprevisto"));
    alteraCorrecao_ = TemDireito(QStringLiteral("pontoeletronicoadministracaoalterar"));

    Pg = new QTabWidget(this);
    TabRegistro = new QWidget;
    TabCompleto = new QWidget;
    Pg->addTab(TabRegistro, QStringLiteral("Registro de Ponto"));
    Pg->addTab(TabCompleto, QStringLiteral("Acesso Completo"));

    // ---- punch tab
    CbNome = new QComboBox(TabRegistro);
    CbNome->setObjectName(QStringLiteral("CbNome"));
    SenhaAcesso = new QLineEdit(TabRegistro);
    SenhaAcesso->setObjectName(QStringLiteral("SenhaAcesso"));
    SenhaAcesso->setEchoMode(QLineEdit::Password);
    LbDataPonto = new QLabel(TabRegistro);
    FotoPonto = new QLabel(TabRegistro);
    FotoPonto->setFixedSize(120, 140);
    FotoPonto->setFrameShape(QFrame::Box);
    FotoPonto->setAlignment(Qt::AlignCenter);
    GbManha = new QGroupBox(QStringLiteral("Manhã"), TabRegistro);
    GbTarde = new QGroupBox(QStringLiteral("Tarde"), TabRegistro);
    const char* rotulos[] = {"Entrada", "Saída", "Entrada", "Saída"};
    // One index runs through the whole form: 0 and 1 are the morning entry and exit, 2 and 3 the
    // afternoon ones. EdBatida, BtSiga, EdCorrecao and ColunasCorrecao all follow it, and
    // batida_.slot is used to index the first two.
    for (int i = 0; i < SlotsPonto; ++i) {
        QGroupBox* caixa = i < 2 ? GbManha : GbTarde;
        EdBatida[i] = new QLineEdit(caixa);
        EdBatida[i]->setReadOnly(true);
        EdBatida[i]->setMaximumWidth(70);
        BtSiga[i] = new QPushButton(QStringLiteral("Siga"), caixa);
        // Starts disabled; SenhaAcessoEnter enables the one button that belongs to the prepared
        // punch, and mostraDiaPunch disables them all again.
        BtSiga[i]->setEnabled(false);
        BtSiga[i]->setObjectName(QStringLiteral("BtSiga%1").arg(i + 1));
        connect(BtSiga[i], &QPushButton::clicked, this, [this, i] { SigaClick(i); });
    }
    for (QGroupBox* caixa : {GbManha, GbTarde}) {
        auto* g = new QGridLayout(caixa);
        // Start of this box's pair of slots, so the afternoon box takes indexes 2 and 3.
        const int base = caixa == GbManha ? 0 : 2;
        for (int j = 0; j < 2; ++j) {
            g->addWidget(new QLabel(QString::fromUtf8(rotulos[base + j]), caixa), j, 0);
            g->addWidget(EdBatida[base + j], j, 1);
            g->addWidget(BtSiga[base + j], j, 2);
        }
    }
    BtEscRegistro = new QPushButton(QStringLiteral("Esc"), TabRegistro);
    {
        auto* g = new QGridLayout(TabRegistro);
        g->addWidget(new QLabel(QStringLiteral("Nome"), TabRegistro), 0, 0);
        g->addWidget(CbNome, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Senha"), TabRegistro), 1, 0);
        g->addWidget(SenhaAcesso, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Data"), TabRegistro), 2, 0);
        g->addWidget(LbDataPonto, 2, 1);
        g->addWidget(GbManha, 3, 0, 1, 2);
        g->addWidget(GbTarde, 4, 0, 1, 2);
        g->addWidget(BtEscRegistro, 5, 0, 1, 2);
        g->addWidget(FotoPonto, 0, 2, 5, 1);
    }

    // ---- sheet tab
    CbFuncionario = new QComboBox(TabCompleto);
    CbFuncionario->setObjectName(QStringLiteral("CbFuncionario"));
    DataPonto = new QLineEdit(TabCompleto);
    DataPonto->setInputMask(QStringLiteral("99/9999"));
    DataInicio = new QLineEdit(TabCompleto);
    DataFim = new QLineEdit(TabCompleto);
    for (QLineEdit* e : {DataInicio, DataFim}) {
        e->setInputMask(QStringLiteral("99/99/9999"));
        e->setMinimumWidth(95);
    }
    DataPonto->setMinimumWidth(70);
    FotoFicha = new QLabel(TabCompleto);
    FotoFicha->setFixedSize(90, 100);
    FotoFicha->setFrameShape(QFrame::Box);
    FotoFicha->setAlignment(Qt::AlignCenter);
    BtMontar = new QPushButton(QStringLiteral("Montar"), TabCompleto);
    BtSalvar = new QPushButton(QStringLiteral("&Salvar"), TabCompleto);
    BtCancelar = new QPushButton(QStringLiteral("Cance&Lar"), TabCompleto);
    BtImprimir = new QPushButton(QStringLiteral("Imprimir"), TabCompleto);
    BtOcorrencia = new QPushButton(QStringLiteral("Ocorrência"), TabCompleto);
    BtOcorrencia->setEnabled(TemDireito(QStringLiteral("pontoeletronicoocorrenciaver")));
    BtEscCompleto = new QPushButton(QStringLiteral("Esc"), TabCompleto);

    DbgPonto = new QTableView(TabCompleto);
    DbgPonto->setObjectName(QStringLiteral("DbgPonto"));
    DbgAjustado = new QTableView(TabCompleto);
    DbgAjustado->setObjectName(QStringLiteral("DbgAjustado"));
    for (QTableView* g : {DbgPonto, DbgAjustado}) {
        QPalette p = g->palette();
        p.setColor(QPalette::Highlight, Qt::yellow);
        p.setColor(QPalette::HighlightedText, Qt::black);
        g->setPalette(p);
        g->verticalHeader()->setDefaultSectionSize(20);
        g->verticalHeader()->hide();
    }
    // These fields are calculated for each row rather than stored. The calculation callback also
    // feeds the day totals, so it does more than fill cells.
    for (const char* c : {"dia", "previsto", "realizado", "saldo", "descartado"})
        Ponto.adicionaCampoCalculado(QLatin1String(c), TipoCampo::Texto, 10);
    Ponto.setCalculaCampos([this](Consulta& c) { calculaLinha(c); });
    DbPontoAjustado.adicionaCampoCalculado(QStringLiteral("dia"), TipoCampo::Texto, 3);
    DbPontoAjustado.setCalculaCampos([](Consulta& c) { c.campo(u"dia").define(DiaCurto(c.campo(u"data").comoData())); });
    modeloPonto_ = new ModeloConsulta(&Ponto, this);
    Colunas(modeloPonto_, TitulosPonto);
    // Opens or closes the whole model, while editaveis below narrows it to the expected-time
    // columns. Without the right neither is granted.
    modeloPonto_->setEditavel(alteraPrevisto_);
    auto* gradePonto = new GradePonto(&Ponto, this);
    gradePonto->setSourceModel(modeloPonto_);
    gradePonto->colunaSaldo = QStringLiteral("saldo");
    if (alteraPrevisto_)
        for (const QString& c : ColunasPrevista) gradePonto->editaveis.insert(c);
    DbgPonto->setModel(gradePonto);
    // A typed time is written once the grid has let its editor go.
    DbgPonto->setItemDelegate(new DelegadoCelula(DbgPonto));
    modeloAjustado_ = new ModeloConsulta(&DbPontoAjustado, this);
    Colunas(modeloAjustado_, TitulosAjustado);
    auto* gradeAjustado = new GradePonto(&DbPontoAjustado, this);
    gradeAjustado->setSourceModel(modeloAjustado_);
    // The proxy must know these columns so that they are not painted as read-only, even though the
    // typing is done in the boxes below the grid.
    for (const QString& c : ColunasCorrecao) gradeAjustado->editaveis.insert(c);
    gradeAjustado->editaveis.insert(QStringLiteral("motivo"));
    DbgAjustado->setModel(gradeAjustado);
    // Selecting a row only loads it into the boxes; the correction is written from there by
    // SalvarClick, after its checks, and not cell by cell.
    DbgAjustado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Navy titles, the first one green, from the start.
    CorTituloGrade(DbgPonto, 8388608, 16777215, 0);
    CorTituloGrade(DbgAjustado, 8388608, 16777215, 0);
    // Connected after setModel because the view gets a new selection model with each model. Moving
    // is allowed only while the query is browsing, so that a change of selection cannot shift the
    // record under an open edit. Grid rows count from 0 and records from 1, so row 0 goes to
    // record 1.
    connect(DbgAjustado->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && DbPontoAjustado.ativo() && DbPontoAjustado.estado() == EstadoConsulta::Navegacao) {
            DbPontoAjustado.vaiPara(i.row() + 1);
            mostraCorrecaoAtual();
        }
    });

    // Expected times typed in the grid: a time that does not exist is
    // refused and the field emptied.
    for (const QString& coluna : ColunasPrevista)
        Ponto.setAoDefinirTexto(coluna, [](Campo f, const QString& texto) {
            if (!HorarioValido(texto)) {
                Aviso(QStringLiteral("Horário Invalido !!!"));
                f.defineNulo();
                return;
            }
            // A blank or a lone colon is stored as null, not as text, so an emptied expected time
            // reads as "none".
            if (texto.trimmed().isEmpty() || texto.trimmed() == u":") f.defineNulo();
            else f.define(texto.trimmed());
        });
    // Runs before an expected-time row is written. When SaidaPrevistaFaltando reports a gap, the
    // user is taken to the cell to fill and the write is aborted, so the row is not stored half
    // filled.
    Ponto.eventos().antesGravar = [this](Consulta& c) {
        if (const auto falta = SaidaPrevistaFaltando(LeDiaPonto(c))) {
            Aviso(QStringLiteral("Horário não pode ficar em Branco !!!"));
            // Index 6 is the first expected time in TitulosPonto, and the reported slot is added
            // to it: slot 1 gives column 7, "Prev - Saí 1", and slot 3 gives column 9, "Prev - Saí
            // 2". Moving columns in that table changes where this lands.
            const int coluna = modeloPonto_->consulta() ? 6 + *falta : 0;
            if (Ponto.numeroRegistro() > 0) DbgPonto->setCurrentIndex(DbgPonto->model()->index(Ponto.numeroRegistro() - 1, coluna));
            AbortaSilenciosamente();
        }
    };
    // Rows are made by the sheet builder only.
    for (Consulta* c : {&Ponto, &DbPontoAjustado}) c->eventos().novoRegistro = [](Consulta&) { AbortaSilenciosamente(); };

    auto* correcoes = new QGroupBox(QStringLiteral("Horários Ajustados"), TabCompleto);
    {
        auto* g = new QGridLayout(correcoes);
        g->addWidget(DbgAjustado, 0, 0, 1, 6);
        const char* nomes[] = {"Entrada 1", "Saída 1", "Entrada 2", "Saída 2"};
        for (int i = 0; i < SlotsPonto; ++i) {
            EdCorrecao[i] = EditHora(correcoes);
            EdCorrecao[i]->setObjectName(QStringLiteral("EdCorrecao%1").arg(i + 1));
            g->addWidget(new QLabel(QString::fromUtf8(nomes[i]), correcoes), 1, i);
            g->addWidget(EdCorrecao[i], 2, i);
        }
        DbMotivo = new QLineEdit(correcoes);
        DbMotivo->setObjectName(QStringLiteral("DbMotivo"));
        DbMotivo->setPlaceholderText(QStringLiteral("Motivo Ocorrência [ F3 ]"));
        g->addWidget(new QLabel(QStringLiteral("Motivo Ocorrência [ F3 ]"), correcoes), 1, 4);
        g->addWidget(DbMotivo, 2, 4, 1, 2);
        DbOcorrencia = new QLineEdit(correcoes);
        DbOcorrencia->setObjectName(QStringLiteral("DbOcorrencia"));
        DbUsuarioOcorrencia = new QLabel(correcoes);
        g->addWidget(new QLabel(QStringLiteral(" Detalhe Ocorrência :"), correcoes), 3, 0);
        g->addWidget(DbOcorrencia, 3, 1, 1, 5);
        g->addWidget(new QLabel(QStringLiteral(" Usuário Ocorrência :"), correcoes), 4, 0);
        g->addWidget(DbUsuarioOcorrencia, 4, 1, 1, 5);
    }
    auto* real = new QGroupBox(QStringLiteral("Registro de Frequência Real"), TabCompleto);
    (new QVBoxLayout(real))->addWidget(DbgPonto);

    auto rotuloTotal = [this](const QString& nome) {
        auto* l = new QLabel(TabCompleto);
        l->setObjectName(nome);
        l->setMinimumWidth(60);
        l->setFrameShape(QFrame::Panel);
        return l;
    };
    LbPrevisto = rotuloTotal(QStringLiteral("LbPrevisto"));
    LbRealizado = rotuloTotal(QStringLiteral("LbRealizado"));
    LbDebito = rotuloTotal(QStringLiteral("LbDebito"));
    LbCredito = rotuloTotal(QStringLiteral("LbCredito"));
    LbFaltas = rotuloTotal(QStringLiteral("LbFaltas"));
    LbForaHorario = rotuloTotal(QStringLiteral("LbForaHorario"));
    LbAjustes = rotuloTotal(QStringLiteral("LbAjustes"));
    LbAjustesPercentual = rotuloTotal(QStringLiteral("LbAjustesPercentual"));
    auto* totais = new QHBoxLayout;
    for (const auto& [t, l] : {std::pair{"Previsto", LbPrevisto}, std::pair{"Realizado", LbRealizado},
                               std::pair{"Débito", LbDebito}, std::pair{"Crédito", LbCredito},
                               std::pair{"Faltas", LbFaltas}, std::pair{"Fora horário", LbForaHorario},
                               std::pair{"Ajustes", LbAjustes}}) {
        totais->addWidget(new QLabel(QString::fromUtf8(t), TabCompleto));
        totais->addWidget(l);
    }
    totais->addWidget(LbAjustesPercentual);
    totais->addStretch();

    {
        auto* topo = new QHBoxLayout;
        topo->addWidget(new QLabel(QStringLiteral("Funcionário"), TabCompleto));
        topo->addWidget(CbFuncionario, 1);
        topo->addWidget(new QLabel(QStringLiteral("Mês/Ano"), TabCompleto));
        topo->addWidget(DataPonto);
        auto* lbInicio = new QLabel(QStringLiteral("   Início"), TabCompleto);
        auto* lbFim = new QLabel(QStringLiteral("    Fim"), TabCompleto);
        RotuloAbreCalendario(lbInicio, DataInicio, true);
        RotuloAbreCalendario(lbFim, DataFim, true);
        topo->addWidget(lbInicio);
        topo->addWidget(DataInicio);
        topo->addWidget(lbFim);
        topo->addWidget(DataFim);
        for (QPushButton* b : {BtMontar, BtSalvar, BtCancelar, BtImprimir, BtOcorrencia, BtEscCompleto}) topo->addWidget(b);
        auto* v = new QVBoxLayout;
        v->addLayout(topo);
        v->addWidget(real, 3);
        v->addLayout(totais);
        v->addWidget(correcoes, 2);
        auto* h = new QHBoxLayout(TabCompleto);
        h->addLayout(v, 1);
        h->addWidget(FotoFicha, 0, Qt::AlignTop);
    }
    (new QVBoxLayout(this))->addWidget(Pg);

    connect(SenhaAcesso, &QLineEdit::returnPressed, this, &TPontoEletronico::SenhaAcessoEnter);
    connect(BtEscRegistro, &QPushButton::clicked, this, &QWidget::close);
    connect(BtEscCompleto, &QPushButton::clicked, this, &QWidget::close);
    connect(BtMontar, &QPushButton::clicked, this, &TPontoEletronico::MontarClick);
    connect(BtSalvar, &QPushButton::clicked, this, &TPontoEletronico::SalvarClick);
    connect(BtCancelar, &QPushButton::clicked, this, &TPontoEletronico::CancelarClick);
    connect(BtImprimir, &QPushButton::clicked, this, [this] { PreviewClick(true); });
    connect(BtOcorrencia, &QPushButton::clicked, this, &TPontoEletronico::OcorrenciaClick);
    connect(Pg, &QTabWidget::currentChanged, this, &TPontoEletronico::PgChange);
    // While mostrado_ is false the signal is ignored, because FormShow fills the list before it
    // has read the rights and chosen the user. Putting the user's own name back fires the signal
    // again, and that nested call does the reload, so the outer one just returns.
    connect(CbFuncionario, &QComboBox::currentTextChanged, this, [this](const QString& nome) {
        // Without the administration right the sheet is the user's own.
        if (mostrado_ && !administra_ && nome != Usuario()) {
            CbFuncionario->setCurrentText(Usuario());
            return;
        }
        // Rereads the rows already present for the new name; building missing ones is left to
        // MontarClick.
        if (mostrado_ && Pg->currentWidget() == TabCompleto) carregaFrequencia();
    });
    // CbNome needs the filter for its focus changes and Enter, DbMotivo for the F3 lookup. Both
    // are handled in eventFilter.
    CbNome->installEventFilter(this);
    DbMotivo->installEventFilter(this);
    AjustaForm(this);
    InstalaConvencoesJanela(this);
    resize(420, 360);
}

TPontoEletronico::~TPontoEletronico() {
    for (Consulta* c : {&Ponto, &DbPontoAjustado, &ImpPonto, &vendedor_}) c->fecha();
}

// The single clock of this form: DataHoraHoje when it is set, otherwise AgoraDatas. Punches, the
// default period, the cut-off of future days and the balance all take the time from here, so they
// agree on what "today" is.
QDateTime TPontoEletronico::agora() const { return DataHoraHoje.isValid() ? DataHoraHoje : AgoraDatas(); }
// Read from the box at each call, so the period used is whatever is typed at that moment, not the
// one the grids were loaded with.
QDate TPontoEletronico::inicio() const { return TextoParaData(DataInicio->text()); }
QDate TPontoEletronico::fim() const { return TextoParaData(DataFim->text()); }

// Must run before the form is shown. Names, dates and rights are filled in while mostrado_ is
// still false, so the signals they raise load nothing; once it is set, PgChange does the first
// load for the tab that opens.
void TPontoEletronico::FormShow() {
    // A dismissal date before 1867-10-01 counts as no dismissal, the same as null. Only people
    // marked for the time clock are listed.
    const QStringList nomes = ValoresSql(
        QStringLiteral("select apelido from vendedor where (Demissao<'1867-10-01' or demissao is null) and "
                       "registrapontoeletronico='S'"),
        &Rede());
    QStringList unicos;
    // Blank and repeated names are dropped. The comparison is exact, so names differing in letter
    // case stay as separate entries, and the sort then ignores case.
    for (const QString& n : nomes)
        if (!n.trimmed().isEmpty() && !unicos.contains(n)) unicos << n;
    unicos.sort(Qt::CaseInsensitive);
    CbNome->addItems(unicos);
    CbFuncionario->addItems(unicos);
    CbNome->setCurrentText(Usuario());

    // The default period is the whole current month. On 10/02/2024 the month box gets 02/2024, the
    // start 01/02/2024 and the end falls on day 29, because daysInMonth accounts for leap years.
    const QDate hoje = agora().date();
    DataPonto->setText(hoje.toString(QStringLiteral("MM/yyyy")));
    DataInicio->setText(QStringLiteral("01/") + DataPonto->text());
    DataFim->setText(DataParaTexto(QDate(hoje.year(), hoje.month(), hoje.daysInMonth())));
    LbDataPonto->setText(DataParaTexto(hoje));
    carregaFuncionario(Usuario());

    administra_ = TemDireito(QStringLiteral("pontoeletronicoadministracao"));
    // Corrections need both the administration right and the right to alter. SalvarClick tests
    // whether DbMotivo is enabled as its permission check, so enabling that box for another reason
    // would also open saving.
    for (QWidget* w : std::initializer_list<QWidget*>{EdCorrecao[0], EdCorrecao[1], EdCorrecao[2], EdCorrecao[3], DbMotivo, DbOcorrencia})
        w->setEnabled(administra_ && alteraCorrecao_);
    CbFuncionario->setCurrentText(Usuario());
    mostrado_ = true;

    // On a machine that may not punch, the first tab is hidden and the form opens on the sheet.
    // Index 0 is the punch tab because the constructor adds it first.
    const bool permitido = MicroPodeBaterPonto(FormProceda->ListPontoSerial, AssinaturaMaquina);
    if (!permitido) {
        Mensagem(Usuario() + QStringLiteral(", Este Micro não está Cadastrado para Lançamento de Ponto !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        Pg->setTabVisible(0, false);
        Pg->setCurrentWidget(TabCompleto);
        // Called directly because setCurrentWidget gives no signal when the tab is already the
        // current one, and the size, focus and first load depend on it.
        PgChange();
    } else {
        Pg->setCurrentWidget(TabRegistro);
        PgChange();
        SenhaAcesso->setFocus();
    }
}

// The punch tab shrinks to its contents while the sheet takes nine tenths of the usable screen,
// for example 1728 by 972 out of 1920 by 1080. Entering the sheet tab goes through MontarClick, so
// the rows are built and read anew at each visit.
void TPontoEletronico::PgChange() {
    if (!mostrado_) return;
    const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    if (Pg->currentWidget() == TabCompleto) {
        resize(tela.width() * 9 / 10, tela.height() * 9 / 10);
        // Done after resizing, since rect() has to hold the new size for the window to be centred.
        move(tela.center() - rect().center());
        CbFuncionario->setFocus();
        MontarClick();
    } else {
        adjustSize();
        move(tela.center() - rect().center());
    }
}

// Reads the full row, because SenhaAcessoEnter later takes the password fields from the same open
// query. The quoting by Aspas is needed as the name goes into the SQL text.
void TPontoEletronico::carregaFuncionario(const QString& apelido) {
    vendedor_.fecha();
    AbreSql(vendedor_, Rede(), QStringLiteral("select * from vendedor where apelido=") + Aspas(apelido));
    mostraFoto(FotoPonto);
}

// A missing row, a missing column or bytes that are not a readable image all end in a null pixmap
// and an empty frame, so the previous person's photo does not stay. The aspect ratio is kept: a
// 240 by 140 picture in the 120 by 140 frame becomes 120 by 70.
void TPontoEletronico::mostraFoto(QLabel* destino) {
    QPixmap p;
    if (vendedor_.ativo() && !vendedor_.vazio() && vendedor_.temCampo(u"foto"))
        p.loadFromData(vendedor_.campo(u"foto").comoBytes());
    if (p.isNull()) destino->clear();
    else destino->setPixmap(p.scaled(destino->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Clears first and fills afterwards, so calling it with Ponto closed is the way to blank the punch
// boxes, as eventFilter does.
void TPontoEletronico::mostraDiaPunch() {
    for (int i = 0; i < SlotsPonto; ++i) {
        EdBatida[i]->clear();
        BtSiga[i]->setEnabled(false);
    }
    if (!Ponto.ativo() || Ponto.vazio()) return;
    const DiaPonto d = LeDiaPonto(Ponto);
    LbDataPonto->setText(DataParaTexto(d.data));
    for (int i = 0; i < SlotsPonto; ++i) EdBatida[i]->setText(d.batida[i]);
}

// Runs on Enter in the password box: loads the person if needed, checks the password, prepares the
// punch and opens the matching Siga button. Nothing is written here; the write waits for
// SigaClick.
void TPontoEletronico::SenhaAcessoEnter() {
    const QString nome = CbNome->currentText();
    // Rereads the row only if the loaded one belongs to somebody else or there is none, so the
    // password is compared with that of the name now selected.
    if (vendedor_.ativo() && !vendedor_.vazio() && vendedor_.campo(u"apelido").comoTexto() != nome) carregaFuncionario(nome);
    else if (!vendedor_.ativo() || vendedor_.vazio()) carregaFuncionario(nome);
    // Dropped before the password check, so that a refusal leaves no earlier punch prepared for
    // SigaClick to write.
    batida_ = BatidaPonto{};
    // Gives an empty string when there is no row or no such column, so the check below never reads
    // a field that does not exist.
    const auto txt = [this](const char* c) {
        return vendedor_.ativo() && !vendedor_.vazio() && vendedor_.temCampo(QString::fromLatin1(c))
                   ? vendedor_.campo(QString::fromLatin1(c)).comoTexto()
                   : QString();
    };
    switch (ConfereSenhaPonto(SenhaAcesso->text(), txt("senha"), txt("direitosenha"))) {
    case SenhaPonto::EmBranco:
        Aviso(QStringLiteral("Senha em Branco !!!"));
        return;
    case SenhaPonto::Incorreta:
        Aviso(QStringLiteral("Senha Incorreta para [") + nome + QStringLiteral("] !!!"));
        SenhaAcesso->setFocus();
        return;
    case SenhaPonto::Aceita:
        break;
    }
    batida_ = PreparaBatida(Rede(), nome, agora(), inicio(), fim());
    if (batida_.resultado == BatidaPonto::SemRegistro) {
        Aviso(QStringLiteral("não existe registro de ponto para [") + nome + QStringLiteral("] Data [ ") +
              DataParaTexto(batida_.data) + QStringLiteral(" ] !!!"));
        CbNome->setFocus();
        return;
    }
    // Ponto may still hold a sheet from the other tab. It is narrowed to the one row of this
    // punch, or left closed when there is no record number, in which case mostraDiaPunch blanks
    // the boxes.
    Ponto.fecha();
    if (batida_.recno > 0)
        AbreSql(Ponto, Rede(), QStringLiteral("select * from ponto where recno=") + QString::number(batida_.recno));
    mostraDiaPunch();
    // Any result but Preparada stops here without a Siga button. Focus returns to the name, and
    // the focus-in branch of eventFilter resets the punch.
    if (batida_.resultado != BatidaPonto::Preparada) {
        CbNome->setFocus();
        return;
    }
    // Has to come after mostraDiaPunch, which would overwrite the new time and disable the button.
    // The time is only on screen so far and is not yet in the table.
    EdBatida[batida_.slot]->setText(batida_.hora);
    BtSiga[batida_.slot]->setEnabled(true);
    EdBatida[batida_.slot]->setFocus();
}

void TPontoEletronico::SigaClick(int slot) {
    // Writes only the punch that was prepared, and only from its own button; another slot, or a
    // punch reset in the meantime, is ignored.
    if (batida_.resultado != BatidaPonto::Preparada || batida_.slot != slot) return;
    // A punch not written was shown by its executor; it is punched again.
    static_cast<void>(GravaBatida(Rede(), batida_));
    close();
}

// Fills the calculated fields of one row and, as a side effect, notes its minutes for totaliza.
// The notes are kept by day of the month, so calculating the same row again replaces its entry and
// does not count it twice.
void TPontoEletronico::calculaLinha(Consulta& c) {
    const DiaPonto d = LeDiaPonto(c);
    c.campo(u"dia").define(DiaCurto(d.data));
    const qint64 previsto = MinutosPrevistos(d), realizado = MinutosRealizados(d);
    // Zero minutes are shown as a blank cell, which makes a day without a schedule or without work
    // easy to spot.
    c.campo(u"previsto").define(previsto != 0 ? MinutosEmHora(previsto) : QString());
    c.campo(u"realizado").define(realizado != 0 ? MinutosEmHora(realizado) : QString());
    c.campo(u"saldo").define(QString());
    // A day after today shows its expected time but gets no balance and stays out of the totals;
    // otherwise the rest of the month would already count as owed.
    if (!d.data.isValid() || d.data > agora().date()) return;
    // Worked minus expected: 450 minutes worked against 480 expected gives -30, and GradePonto
    // marks the cell by its leading minus sign. A day with neither stays blank.
    if (previsto != 0 || realizado != 0) c.campo(u"saldo").define(MinutosEmHora(realizado - previsto));
    previstos_[d.data.day()] = previsto;
    if (realizado != 0) realizados_[d.data.day()] = realizado;
}

// Works from the minutes gathered by calculaLinha and the month in DataPonto, without another
// query, so it has to run after the rows have been read. The printed sheet later copies its totals
// from these labels.
void TPontoEletronico::totaliza() {
    const TotaisPonto t = Totalizador(previstos_, realizados_, DataPonto->text(), agora().date());
    LbPrevisto->setText(t.previsto);
    LbRealizado->setText(t.realizado);
    LbCredito->setText(t.credito);
    LbDebito->setText(t.debito);
    LbForaHorario->setText(QStringLiteral(" 00:00"));
    LbFaltas->clear();
}

// Reloads both grids, the adjustment figures and the totals for the selected name and period. The
// order matters: the day notes are emptied before the rows are read, and totaliza comes last
// because it uses what the reading gathered.
void TPontoEletronico::carregaFrequencia() {
    for (QLabel* l : {LbPrevisto, LbRealizado, LbDebito, LbFaltas, LbCredito}) l->clear();
    LbAjustes->setText(QStringLiteral("0"));
    LbAjustesPercentual->setText(QStringLiteral("0%"));
    previstos_.clear();
    realizados_.clear();
    const QString sql = QStringLiteral("select * from ponto where usuario=") + Aspas(CbFuncionario->currentText()) +
                        QStringLiteral(" and data>=") + DataSql(DataInicio->text()) + QStringLiteral(" and data<=") +
                        DataSql(DataFim->text()) + QStringLiteral(" order by data");
    // The same SQL, sorted by date, goes to both queries, so a row has the same position in the
    // two grids. Both ends of the period are included.
    AbreSql(Ponto, Rede(), sql);
    AbreSql(DbPontoAjustado, Rede(), sql);
    // Called without printing, just to work out the number and percentage of adjustments.
    PreviewClick(false);
    CorTituloGrade(DbgPonto, 8388608, 16777215, 0);
    CorTituloGrade(DbgAjustado, 8388608, 16777215, 0);
    DbgPonto->resizeColumnsToContents();
    DbgAjustado->resizeColumnsToContents();
    mostraCorrecaoAtual();
    totaliza();
}

// Builds the sheet for the selected person and period, then loads it. The name and the dates are
// checked first because MontaArquivoPonto works on the table itself.
void TPontoEletronico::MontarClick() {
    if (CbFuncionario->currentText().trimmed().isEmpty()) {
        Aviso(QStringLiteral("Nome não pode ficar em branco !!!"));
        CbFuncionario->setFocus();
        return;
    }
    // Equal dates are refused as well, so 05/03 to 05/03 does not pass; the shortest period is two
    // days.
    if (!(inicio() < fim())) {
        Aviso(QStringLiteral("a data fim não pode ser menor ou igual a data início !!!"));
        DataInicio->setFocus();
        return;
    }
    previstos_.clear();
    realizados_.clear();
    // Must precede carregaFrequencia, which only reads what is in the table. The grids refuse new
    // rows, so this is where the sheet gets them.
    MontaArquivoPonto(CbFuncionario->currentText(), QStringLiteral("1"), inicio(), fim());
    vendedor_.fecha();
    // vendedor_ also serves the punch tab. Besides the photo, this short list has the name and
    // password fields that SenhaAcessoEnter takes from the open row, so a column dropped here
    // would come out empty there.
    AbreSql(vendedor_, Rede(),
            QStringLiteral("select foto,apelido,senha,direitosenha from vendedor where apelido=") +
                Aspas(CbFuncionario->currentText()));
    mostraFoto(FotoFicha);
    carregaFrequencia();
}

// Copies the current correction row into the boxes, or blanks them when there is no row. As it
// overwrites what was typed, CancelarClick uses it to undo unsaved changes.
void TPontoEletronico::mostraCorrecaoAtual() {
    const bool tem = DbPontoAjustado.ativo() && !DbPontoAjustado.vazio();
    const DiaPonto d = tem ? LeDiaPonto(DbPontoAjustado) : DiaPonto{};
    for (int i = 0; i < SlotsPonto; ++i) EdCorrecao[i]->setText(d.correcao[i]);
    DbMotivo->setText(tem ? DbPontoAjustado.campo(u"motivo").comoTexto() : QString());
    DbOcorrencia->setText(tem ? DbPontoAjustado.campo(u"ocorrencia").comoTexto() : QString());
    DbUsuarioOcorrencia->setText(tem ? DbPontoAjustado.campo(u"usuarioocorrencia").comoTexto() : QString());
}

// Checks everything before touching the record: first the four times, then the reason and its
// detail through ConfereCorrecao. The row is put into edit only after that, so a refusal leaves
// nothing to cancel.
void TPontoEletronico::SalvarClick() {
    if (!DbPontoAjustado.ativo() || DbPontoAjustado.vazio() || !DbMotivo->isEnabled()) return;
    std::array<QString, SlotsPonto> horas;
    for (int i = 0; i < SlotsPonto; ++i) {
        // An untouched box becomes an empty string here and is stored as null further down.
        horas[i] = HoraDigitada(EdCorrecao[i]);
        if (!HorarioValido(horas[i])) {
            Aviso(QStringLiteral("Horário Invalido !!!"));
            EdCorrecao[i]->clear();
            EdCorrecao[i]->setFocus();
            return;
        }
    }
    switch (ConfereCorrecao(Rede(), DbMotivo->text(), DbOcorrencia->text(), horas)) {
    case RecusaCorrecao::MotivoEmBranco:
        Aviso(Usuario() + QStringLiteral(", Ocorrência não pode ficar em Branco !!!"));
        DbMotivo->setFocus();
        return;
    case RecusaCorrecao::MotivoIncorreto:
        Aviso(Usuario() + QStringLiteral(", Ocorrência incorreta !!!"));
        DbMotivo->setFocus();
        return;
    case RecusaCorrecao::DetalheEmBranco:
        Aviso(Usuario() + QStringLiteral(", Detalhe da Ocorrência não pode ficar em branco !!!"));
        DbOcorrencia->setFocus();
        return;
    // The one refusal the user may override. Saving without any time goes on only if the answer is
    // "SIM"; any other answer returns to the first box.
    case RecusaCorrecao::SemHorario:
        if (Mensagem(Usuario() + QStringLiteral(", não foi definido nenhum horário, confirma ?"), QStringLiteral("Atenção"),
                     QStringLiteral("?")) != u"SIM") {
            EdCorrecao[0]->setFocus();
            return;
        }
        break;
    case RecusaCorrecao::Nenhuma:
        break;
    }
    const QString usuario = DbPontoAjustado.campo(u"usuario").comoTexto();
    RegistraLog(QStringLiteral("Ponto Ocorrência"), QStringLiteral("Funcionário = ") + usuario);
    // Remembered because carregaFrequencia reopens the query and the position is lost.
    const int linha = DbPontoAjustado.numeroRegistro();
    DbPontoAjustado.edita();
    for (int i = 0; i < SlotsPonto; ++i) {
        // Null rather than an empty string marks a slot without correction, so clearing a box
        // removes an earlier one.
        if (horas[i].isEmpty()) DbPontoAjustado.campo(ColunasCorrecao[i]).defineNulo();
        else DbPontoAjustado.campo(ColunasCorrecao[i]).define(horas[i]);
    }
    DbPontoAjustado.campo(u"motivo").define(DbMotivo->text().trimmed());
    DbPontoAjustado.campo(u"ocorrencia").define(DbOcorrencia->text());
    // Records who made the correction, the logged-in user, and not the employee the row belongs
    // to.
    DbPontoAjustado.campo(u"usuarioocorrencia").define(Usuario());
    // On failure the message is read before cancela ends the edit. The return skips the reload, so
    // the typed values stay in the boxes for another try.
    if (!DbPontoAjustado.grava()) {
        Mensagem(DbPontoAjustado.erro().mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        DbPontoAjustado.cancela();
        return;
    }
    // The attendance grid takes the correction: reread both.
    carregaFrequencia();
    // The reread may bring fewer rows, so the old position is used only if it still exists. Record
    // 5, for example, is grid row 4, and column 2 is the first corrected time.
    if (linha > 0 && linha <= DbPontoAjustado.totalRegistros()) {
        DbPontoAjustado.vaiPara(linha);
        DbgAjustado->setCurrentIndex(DbgAjustado->model()->index(linha - 1, 2));
        mostraCorrecaoAtual();
    }
}

// Drops an open edit in the expected-times grid and puts the stored correction back into the
// boxes. Cancelling only outside browsing avoids ending an edit that was never started.
void TPontoEletronico::CancelarClick() {
    if (Ponto.estado() != EstadoConsulta::Navegacao) Ponto.cancela();
    mostraCorrecaoAtual();
}

// The form is created by its registered name, so its class need not be known here. The normal
// cursor is restored before the entry is called, or the user would work in that form under the
// wait cursor.
void TPontoEletronico::OcorrenciaClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget* f = CriaFormulario(QStringLiteral("TTabelasAdmin"));
    QApplication::restoreOverrideCursor();
    ChamaEntrada(f, QStringLiteral("TTabelasAdmin"), PedidoEntrada{QStringLiteral("EditarPontoOco"), {QStringLiteral("M")}, true});
}

// With false it only refreshes the adjustment labels; with true it also prints. Both uses let
// CalculaSaldoPonto do the work first, and the table with its result is discarded at the end.
void TPontoEletronico::PreviewClick(bool imprimir) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString nome = CbFuncionario->currentText();
    const SaldoPonto s = CalculaSaldoPonto(Rede(), nome, inicio(), fim(), agora());
    LbAjustes->setText(QString::number(s.ajustados));
    LbAjustesPercentual->setText(s.percentual);
    QApplication::restoreOverrideCursor();
    // Without a successful calculation there is no result to print, and the method goes straight
    // to the clean-up.
    if (imprimir && s.ok) {
        // Logged by the executor; the mark only tells the printed sheet to show a zero.
        (void)ExecutaSqlSemReplicacao(QStringLiteral("update ") + TabelaSaldoPonto +
                                          QStringLiteral(" set impdescartado='00:00' where impdescartado is null"),
                                      &Rede(), false);
        // Reads the calculated table, not the grids' queries, so previewing does not move the
        // current row on screen.
        AbreSql(ImpPonto, Rede(), QStringLiteral("select * from ") + TabelaSaldoPonto + QStringLiteral(" order by data"));
        auto* g = new TGenerico01;
        g->TituloPrincipal().texto = QStringLiteral("Horas Trabalhadas de ") + nome + QStringLiteral(" Mês/Ano=") + DataPonto->text();
        g->TituloSecundario().texto = FormProceda->NomeEmpresa;
        g->TituloTerciario().texto = QStringLiteral("Pv=Previsto Re=Real (1)=Turno");
        if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
        g->setConsulta(&ImpPonto);
        // The order here is the order on paper. Twelve columns of 50 and one of 100 add up to 700,
        // so a new or wider column has to find its room within the page.
        const struct {
            const char* titulo;
            int largura;
            const char* campo;
        } colunas[] = {{"Data", 50, "data"},
                       {"Ent.Pv(1)", 50, "entradaprevistaturnoum"},
                       {"Ent.Re(1)", 50, "entradaturnoum"},
                       {"Sai.Pv(1)", 50, "saidaprevistaturnoum"},
                       {"Sai.Re(1)", 50, "saidaturnoum"},
                       {"Ent.Pv(2)", 50, "entradaprevistaturnodois"},
                       {"Ent.Re(2)", 50, "entradaturnodois"},
                       {"Sai.Pv(2)", 50, "saidaprevistaturnodois"},
                       {"Sai.Re(2)", 50, "saidaturnodois"},
                       {"Fora Hor", 50, "impdescartado"},
                       {"Total Hr", 50, "imptrab"},
                       {"Saldo", 50, "impsaldo"},
                       {"Ocorrência", 100, "ocorrencia"}};
        // The report numbers its titles and fields from 1. The same number ties a title to its
        // field, so both are set in one pass.
        int i = 1;
        for (const auto& c : colunas) {
            g->Lb(i).texto = QString::fromUtf8(c.titulo);
            g->Lb(i).area.setWidth(c.largura);
            g->Db(i).campo = QLatin1String(c.campo);
            ++i;
        }
        // Gives the eight times a display format by field name, so the printed sheet shows hours
        // and minutes like the grid.
        for (const char* c : {"entradaprevistaturnoum", "saidaprevistaturnoum", "entradaprevistaturnodois",
                              "saidaprevistaturnodois", "entradaturnoum", "saidaturnoum", "entradaturnodois", "saidaturnodois"})
            g->Origem.insert(QLatin1String(c), QStringLiteral("hh:mm"));
        g->Origem.insert(QStringLiteral("data"), QStringLiteral("DD/MM/AA"));
        g->alinhaColunas();
        // The totals are copied from the labels on screen, so they are those of the last totaliza.
        // The balance shows the credit if there is one, otherwise the debit.
        g->QrMemo1 << QStringLiteral("Horas Devidas = ") + LbPrevisto->text() + QStringLiteral("     Horas Trabalhadas = ") +
                          LbRealizado->text() + QStringLiteral("     Saldo = ") +
                          (LbCredito->text().isEmpty() ? LbDebito->text() : LbCredito->text())
                   << QStringLiteral("Ass: ") + nome +
                          QStringLiteral("__________________           Ass: Gerente ______________________");
        ImpPonto.primeiro();
        // If the viewer throws, the query is closed and the table discarded here, since the lines
        // below would be skipped; the error then continues to the caller. In both paths ImpPonto
        // is closed before the table it reads goes away.
        try {
            VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, QStringLiteral("V"), 1, QStringLiteral("N"),
                                      QString());
        } catch (...) {
            ImpPonto.fecha();
            DescartaSaldoPonto(Rede());
            throw;
        }
        ImpPonto.fecha();
    }
    DescartaSaldoPonto(Rede());
}

// Receives the keys that the focused widget did not use. Esc closes the form from either tab, and
// Enter on the employee list moves on to the month box.
void TPontoEletronico::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && CbFuncionario->hasFocus()) {
        DataPonto->setFocus();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Handles the events of CbNome and DbMotivo before those widgets see them. Returning true swallows
// the key; the focus branches do not, so the combo box still gets its normal focus handling.
bool TPontoEletronico::eventFilter(QObject* o, QEvent* e) {
    // Going back to the name discards the prepared punch and blanks the boxes, so a punch prepared
    // for one person cannot be confirmed after choosing another.
    if (o == CbNome && e->type() == QEvent::FocusIn) {
        Ponto.fecha();
        batida_ = BatidaPonto{};
        mostraDiaPunch();
    }
    // Leaving the list loads the chosen person, which brings up the photo before the password is
    // typed.
    if (o == CbNome && e->type() == QEvent::FocusOut && !CbNome->currentText().isEmpty()) carregaFuncionario(CbNome->currentText());
    if (o == CbNome && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            SenhaAcesso->setFocus();
            return true;
        }
    }
    // F3 opens the list of reasons only while the box is enabled, that is, for users allowed to
    // correct. Closing the list without a choice leaves the text as it was.
    if (o == DbMotivo && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3 && DbMotivo->isEnabled()) {
        const QString escolha = PesquisaF3(QStringLiteral("pontooco"), QStringLiteral("rede"), QStringLiteral("Descricao"), QString(),
                                           QString(), QStringLiteral("Tabela de Ocorrências"));
        if (!escolha.isEmpty()) DbMotivo->setText(escolha);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Makes the form reachable by its class name. Callers have to go through the "Show" entry, because
// a form that is only created has no names, dates or rights loaded.
void RegistraTelasPonto() {
    const QString classe = QStringLiteral("TPontoEletronico");
    RegistraFormulario(classe, [] {
        auto* f = new TPontoEletronico;
        // Closing the window also frees it, so Esc and SigaClick end the form's life, and callers
        // must not keep the pointer afterwards.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("Show"), [](QWidget* form, const PedidoEntrada& p) {
        auto* f = qobject_cast<TPontoEletronico*>(form);
        if (!f) return;
        // Comes before the form is displayed, so it appears already filled and on the right tab.
        // If the machine may not punch, the notice is shown first.
        f->FormShow();
        ExibeFormulario(f, p.modal, p.estado);
    });
}
