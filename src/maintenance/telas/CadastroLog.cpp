/*
 * Builds and drives a window that searches the activity log and lists the matches in a grid. A
 * search gathers the filter fields, has the shared log routines fill the table named in resultado_
 * over a private connection, then opens the query Log on that table; a title click only reopens
 * Log with another sort column. The grid, the detail pane and the printed listing all read that
 * one query and its current record, so moving the record for one affects the others. EditarLog is
 * the entry point: it picks the table name, fills the operation list and shows the window.
 */
#include "maintenance/telas/CadastroLog.h"

#include "common/RotinasSql.h"
#include "common/telas/Calculadora.h"
#include "common/telas/Calendario.h"
#include "common/telas/ConvencoesJanela.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/ui/Formularios.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <tuple>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Each pair is a field name and its grid title. The position is the grid's column number, on which
// ColunaUsuario and TituloClick rely, so a reordering here must be carried over to them.
const char* const ColunasLog[][2] = {{"empresa", "Empresa"},  {"sistema", "Sistema"}, {"data", "Data"},
                                     {"operacao", "Operação"}, {"usuario", "Usuário"}, {"recno", "recno"}};
// Must stay the position of "usuario" in ColunasLog: empresa is 0, sistema 1, data 2, operacao 3,
// usuario 4.
constexpr int ColunaUsuario = 4;

const QColor CorErro(128, 0, 0);
const QColor CorLinhaPar(0xDF, 0xF0, 0xFF);

// Asks for the display text only, which is why CoresLog::data can call it on itself: the nested
// call has another role, skips the colour branch and does not recurse again.
bool LinhaDeErro(const QAbstractItemModel* m, int linha) {
    return m->index(linha, ColunaUsuario).data().toString().trimmed() == u"ERRO";
}

// Error entries stand out in dark red; the other rows alternate by the
// record's number.
class CoresLog final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& i, int papel) const override {
        if (i.isValid() && (papel == Qt::BackgroundRole || papel == Qt::ForegroundRole)) {
            // Error rows are settled before the striping, so an even error row is dark red and
            // never light blue.
            if (LinhaDeErro(this, i.row())) return papel == Qt::BackgroundRole ? CorErro : QColor(Qt::white);
            // Rows count from 0 and records from 1: row 1 is record 2 and gets the light blue, row
            // 0 is record 1 and keeps what the source model gives.
            if (papel == Qt::BackgroundRole && (i.row() + 1) % 2 == 0) return CorLinhaPar;
        }
        return QIdentityProxyModel::data(i, papel);
    }
};
}  // namespace

// Creates the widgets, ties the grid to Log through two models and wires the signals. Nothing is
// queried here; the connection gets its parameters later, in EditarLog.
TCadastroLog::TCadastroLog(QWidget* parent) : QWidget(parent), Log(nullptr, QStringLiteral("Log")) {
    setObjectName(QStringLiteral("CadastroLog"));
    setWindowTitle(QStringLiteral("Log de Atividades"));
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowStaysOnTopHint);
    // Log is declared before privada_, so it is constructed first, without a connection, and is
    // linked here once both members exist.
    Log.setConexao(&privada_);

    BtPreview = new QPushButton(QStringLiteral("Imprimir"), this);
    BtFiltro = new QPushButton(QStringLiteral("Filtrar"), this);
    BtSaida = new QPushButton(QStringLiteral("Saída ( Esc )"), this);
    BtCalculadora = new QPushButton(QStringLiteral("Calculadora"), this);
    // Stays disabled until FiltrarClick runs for the first time.
    BtPreview->setEnabled(false);
    auto* barra = new QHBoxLayout;
    for (QPushButton* b : {BtPreview, BtFiltro, BtSaida, BtCalculadora}) barra->addWidget(b);
    barra->addStretch();

    DbgLog = new QTableView(this);
    DbgLog->setObjectName(QStringLiteral("DbgLog"));
    DbgLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    QPalette selecao = DbgLog->palette();
    selecao.setColor(QPalette::Highlight, Qt::yellow);
    selecao.setColor(QPalette::HighlightedText, Qt::black);
    DbgLog->setPalette(selecao);
    modelo_ = new ModeloConsulta(&Log, this);
    QStringList campos;
    for (const auto& c : ColunasLog) {
        campos << QLatin1String(c[0]);
        modelo_->setTitulo(QLatin1String(c[0]), QString::fromUtf8(c[1]));
    }
    modelo_->setColunas(campos);
    // The colours sit in a proxy over the query's model, with the same rows and columns, so
    // indexes taken from the grid are valid for ColunasLog and for the records of Log.
    auto* cores = new CoresLog(this);
    cores->setSourceModel(modelo_);
    DbgLog->setModel(cores);
    DbgLog->horizontalHeader()->setSectionsClickable(true);
    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would be to the old one.
    connect(DbgLog->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (!i.isValid() || !Log.ativo()) return;
        // Keeps Log on the record the grid shows as current. Grid row 0 is record 1, hence the
        // added one.
        Log.vaiPara(i.row() + 1);
        mostraDetalhe();
    });
    DbDetalhe = new QTextEdit(this);
    DbDetalhe->setReadOnly(true);
    DbDetalhe->setPlaceholderText(QStringLiteral("Descrição Detalhada da Atividade"));

    PnFiltroLog = new QGroupBox(QStringLiteral("Filtrar Log"), this);
    LogFiltroOperacao = new QComboBox(PnFiltroLog);
    LogFiltroOperacao->setEditable(true);
    LogFiltroUsuario = new QLineEdit(PnFiltroLog);
    LogFiltroEmpresa = new QLineEdit(PnFiltroLog);
    LogFiltroTexto = new QLineEdit(PnFiltroLog);
    LogFiltroSistema = new QComboBox(PnFiltroLog);
    LogFiltroSistema->setEditable(true);
    LogFiltroSistema->addItems({QString(), QStringLiteral("Frente de Caixa"), QStringLiteral("Tavimax")});
    LogFiltroInicio = new QLineEdit(PnFiltroLog);
    LogFiltroFim = new QLineEdit(PnFiltroLog);
    for (QLineEdit* e : {LogFiltroInicio, LogFiltroFim}) e->setInputMask(QStringLiteral("99/99/9999 99:99"));
    BtFiltrar = new QPushButton(QStringLiteral("&Filtrar"), PnFiltroLog);
    BtEscFiltro = new QPushButton(QStringLiteral("Esc"), PnFiltroLog);
    BtCancelar = new QPushButton(QStringLiteral("Cancelar"), PnFiltroLog);
    auto* form = new QFormLayout(PnFiltroLog);
    form->addRow(QStringLiteral("Operação"), LogFiltroOperacao);
    form->addRow(QStringLiteral("Usuário"), LogFiltroUsuario);
    form->addRow(QStringLiteral("Empresa"), LogFiltroEmpresa);
    form->addRow(QStringLiteral("Texto"), LogFiltroTexto);
    form->addRow(QStringLiteral("Sistema"), LogFiltroSistema);
    // These two captions are built by hand because each needs an object name and is passed,
    // together with its field, to the calendar helper.
    for (const auto& [texto, edit, nome] : {std::tuple{"Data início", LogFiltroInicio, "LbInicio"},
                                            std::tuple{"Data fim", LogFiltroFim, "LbFim"}}) {
        auto* rotulo = new QLabel(QString::fromUtf8(texto), PnFiltroLog);
        rotulo->setObjectName(QString::fromLatin1(nome));
        RotuloAbreCalendario(rotulo, edit, true);
        form->addRow(rotulo, edit);
    }
    auto* bf = new QHBoxLayout;
    for (QPushButton* b : {BtFiltrar, BtEscFiltro, BtCancelar}) bf->addWidget(b);
    // The names are the help topics of a right click.
    for (const auto& [b, nome] : {std::pair{BtPreview, "BtPreview"}, std::pair{BtFiltro, "BtFiltro"},
                                  std::pair{BtSaida, "BtSaida"}, std::pair{BtCalculadora, "BtCalculadora"},
                                  std::pair{BtFiltrar, "BtFiltrar"}, std::pair{BtEscFiltro, "BtEscFiltro"},
                                  std::pair{BtCancelar, "BtCancelar"}})
        b->setObjectName(QString::fromLatin1(nome));
    form->addRow(bf);
    PnFiltroLog->hide();

    auto* corpo = new QHBoxLayout;
    auto* pnLog = new QWidget(this);
    // This panel has no member of its own: EditarLog finds it by this name to show it, so the two
    // names must agree.
    pnLog->setObjectName(QStringLiteral("PnLog"));
    auto* grade = new QVBoxLayout(pnLog);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->addWidget(DbgLog, 3);
    grade->addWidget(DbDetalhe, 1);
    pnLog->hide();
    corpo->addWidget(pnLog, 1);
    corpo->addWidget(PnFiltroLog);
    auto* geral = new QVBoxLayout(this);
    geral->addLayout(barra);
    geral->addLayout(corpo, 1);
    resize(900, 560);

    // The default span is a single day, from 00:01 to 23:59, taken from DataHoje or, when that is
    // not valid, from the system clock.
    const QString hoje = (DataHoje.isValid() ? DataHoje : QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy"));
    LogFiltroInicio->setText(hoje + QStringLiteral(" 00:01"));
    LogFiltroFim->setText(hoje + QStringLiteral(" 23:59"));

    connect(BtFiltro, &QPushButton::clicked, this, [this] {
        PnFiltroLog->show();
        LogFiltroOperacao->setFocus();
    });
    connect(BtSaida, &QPushButton::clicked, this, &QWidget::close);
    // The calculator opens beside the viewer, without waiting.
    connect(BtCalculadora, &QPushButton::clicked, this, [] { AbreCalculadora(QStringLiteral("N")); });
    connect(BtFiltrar, &QPushButton::clicked, this, &TCadastroLog::FiltrarClick);
    connect(BtEscFiltro, &QPushButton::clicked, this, &TCadastroLog::FechaFiltro);
    // Enter walks the filter's fields; in "Data fim" it runs the search.
    const QList<QLineEdit*> camposFiltro{LogFiltroOperacao->lineEdit(), LogFiltroUsuario, LogFiltroEmpresa, LogFiltroTexto,
                                   LogFiltroSistema->lineEdit(), LogFiltroInicio, LogFiltroFim};
    // Seven fields give six links, since the loop stops before the last one; Enter in that one is
    // connected to the search below.
    for (int i = 0; i + 1 < camposFiltro.size(); ++i) {
        // For the two combo boxes the focus goes to the box itself and not to its inner line
        // editor.
        QWidget* proximo = camposFiltro[i + 1] == LogFiltroOperacao->lineEdit()   ? static_cast<QWidget*>(LogFiltroOperacao)
                           : camposFiltro[i + 1] == LogFiltroSistema->lineEdit() ? static_cast<QWidget*>(LogFiltroSistema)
                                                                            : camposFiltro[i + 1];
        connect(camposFiltro[i], &QLineEdit::returnPressed, proximo, [proximo] { proximo->setFocus(); });
    }
    connect(LogFiltroFim, &QLineEdit::returnPressed, this, &TCadastroLog::FiltrarClick);
    connect(BtCancelar, &QPushButton::clicked, this, &TCadastroLog::CancelarClick);
    connect(BtPreview, &QPushButton::clicked, this, &TCadastroLog::BtPreviewClick);
    connect(DbgLog->horizontalHeader(), &QHeaderView::sectionClicked, this, &TCadastroLog::TituloClick);
    AjustaForm(this);
    InstalaConvencoesJanela(this);
}

TCadastroLog::~TCadastroLog() {
    // Members are destroyed in reverse order, privada_ before Log, so the query is closed here
    // while its connection still exists.
    Log.fecha();
    privada_.desconecta();
}

// Prepares a fresh session: connection parameters, default sort by date, a new result table name
// and the operation list. Any earlier result is closed first.
void TCadastroLog::EditarLog() {
    if (FormProceda) privada_.copiaParametrosDe(FormProceda->ZelvarRede);
    Log.fecha();
    coluna_ = QStringLiteral("data");
    resultado_ = NomeTabelaTmp();
    LogFiltroOperacao->clear();
    QStringList operacoes = OperacoesConhecidasLog();
    // The name is "lg" plus a two-digit month and a four-digit year, so March gives "lg03"
    // followed by the year.
    const QString mes = QStringLiteral("lg") +
                        (DataHoje.isValid() ? DataHoje : QDate::currentDate()).toString(QStringLiteral("MMyyyy"));
    // Adds the operations found in the current month to the known ones. The duplicate test is
    // case-sensitive, so spellings that differ only in case both stay, and the sort below puts
    // them side by side.
    for (const QString& o : OperacoesDoMes(mes))
        if (!operacoes.contains(o)) operacoes << o;
    operacoes.sort(Qt::CaseInsensitive);
    // The blank entry comes first and so becomes the current one, which leaves the search without
    // an operation until the user picks one.
    LogFiltroOperacao->addItem(QString());
    LogFiltroOperacao->addItems(operacoes);
    if (auto* pnLog = findChild<QWidget*>(QStringLiteral("PnLog"))) pnLog->show();
    ExibeFormulario(this, false);
}

// Shows the hint to define a filter once in the window's life. The flag is set before the timer is
// started, so a second show event cannot queue another message, and the zero delay lets this event
// finish before the message box opens.
void TCadastroLog::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (avisou_) return;
    avisou_ = true;
    QTimer::singleShot(0, this, [this] {
        Mensagem(QStringLiteral("Defina no Filtro o que deseja Ver !!!"), QStringLiteral("Atenção"), QStringLiteral("OK"));
        PnFiltroLog->show();
        LogFiltroOperacao->setFocus();
    });
}

// Opens Log with the given query and refreshes what depends on it: columns, the count in the title
// and the detail. A failed open is reported and the refresh still runs.
void TCadastroLog::abre(const QString& sql) {
    Log.setSql(sql);
    if (!Log.abre()) Mensagem(Log.erro().mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
    QStringList campos;
    for (const auto& c : ColunasLog) campos << QLatin1String(c[0]);
    modelo_->setColunas(campos);
    setWindowTitle(QString::number(Log.totalRegistros()) + QStringLiteral(" Evento(s)"));
    mostraDetalhe();
}

void TCadastroLog::mostraDetalhe() {
    const bool erro = Log.ativo() && !Log.vazio() && Log.campo(u"usuario").comoTexto().trimmed() == u"ERRO";
    // Starts from the window's own palette at each call, so moving from an error entry to a normal
    // one drops the red.
    QPalette p = palette();
    if (erro) {
        p.setColor(QPalette::Base, Qt::red);
        p.setColor(QPalette::Text, Qt::white);
    }
    DbDetalhe->setPalette(p);
    // Without a current record there is no field to read. The palette has been set by now, so the
    // emptied pane has the normal colours.
    if (!Log.ativo() || Log.vazio()) {
        DbDetalhe->clear();
        return;
    }
    DbDetalhe->setPlainText(Log.campo(u"detalhe").comoTexto());
}

void TCadastroLog::FechaFiltro() {
    PnFiltroLog->hide();
    // Keeps the current row and returns to its first column: row 7, column 3 becomes row 7, column
    // 0. With no current row the first is taken, and an empty grid is left alone.
    const QModelIndex atual = DbgLog->currentIndex();
    if (DbgLog->model()->rowCount() > 0)
        DbgLog->setCurrentIndex(DbgLog->model()->index(atual.isValid() ? atual.row() : 0, 0));
    DbgLog->setFocus();
}

// Runs the search: reads the fields, drops the old result, fills the result table and opens it in
// the grid.
void TCadastroLog::FiltrarClick() {
    BtPreview->setEnabled(true);
    FiltroLog f;
    f.operacao = LogFiltroOperacao->currentText();
    f.usuario = LogFiltroUsuario->text().toUpper();
    f.empresa = LogFiltroEmpresa->text().toUpper();
    f.texto = LogFiltroTexto->text();
    f.sistema = LogFiltroSistema->currentText();
    f.inicio = LogFiltroInicio->text();
    f.fim = LogFiltroFim->text();
    // Called here for the description it writes into descricao_, which BtPreviewClick prints as
    // the third title.
    CondicaoLog(f, &descricao_);
    // Log works over privada_, so it is closed before that connection is dropped below.
    Log.fecha();
    meses_.clear();
    if (FormProceda) privada_.copiaParametrosDe(FormProceda->ZelvarRede);
    privada_.desconecta();
    if (FormProceda) FormProceda->MostrarAvisoProcesso(QStringLiteral("Montando o Arquivo de Log  Aguarde !!!"));
    const bool ok = MontaResultadoLog(privada_, resultado_, f, &meses_);
    // Placed before the test of ok so that it runs after success and failure alike, ahead of the
    // error message.
    if (FormProceda) FormProceda->MostrarAvisoProcesso(QString());
    if (!ok) {
        Mensagem(privada_.erro().mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        // The filter stays open for another try. Log remains closed, so title clicks and printing
        // return at once.
        return;
    }
    abre(ConsultaResultadoLog(resultado_, coluna_, false));
    FechaFiltro();
}

// Reopens the result table with the current sort column if there is a live connection, then hides
// the filter. The typed filter values are not put back.
void TCadastroLog::CancelarClick() {
    if (!resultado_.isEmpty() && privada_.conectado()) abre(ConsultaResultadoLog(resultado_, coluna_, false));
    FechaFiltro();
}

void TCadastroLog::TituloClick(int coluna) {
    if (coluna < 0 || coluna >= int(std::size(ColunasLog)) || !Log.ativo()) return;
    // Column 2, for example, gives "data". The column is remembered, so the next search opens with
    // it too; only the query changes here, the result table is not filled again.
    coluna_ = QLatin1String(ColunasLog[coluna][0]);
    abre(ConsultaResultadoLog(resultado_, coluna_, true));
}

void TCadastroLog::BtPreviewClick() {
    if (!Log.ativo()) return;
    auto* g = new TGenerico01;
    g->TituloPrincipal().texto = QStringLiteral("Log de Atividades ");
    g->TituloSecundario().texto = FormProceda ? FormProceda->NomeEmpresa : QString();
    g->TituloTerciario().texto = u'(' + descricao_ + u')';
    if (Variaveis) g->Imagem().imagem = Variaveis->LogoEmpresa;
    g->setConsulta(&Log);
    const struct {
        const char* titulo;
        int largura;
        const char* campo;
    } colunas[] = {{"Sistema", 70, "sistema"}, {"Data", 60, "data"}, {"Usuário", 80, "usuario"},
                   {"Operação", 80, "operacao"}, {"Atividade", 450, "detalhe"}};
    // The report's labels and hints are numbered from 1: the first pass gives label 1 the text
    // "Sistema", a width of 70 and the field "sistema".
    int i = 1;
    for (const auto& c : colunas) {
        g->Lb(i).texto = QString::fromUtf8(c.titulo);
        g->Lb(i).area.setWidth(c.largura);
        g->Hint(i) = QLatin1String(c.campo);
        ++i;
    }
    // The report reads Log itself, which stands on the row selected in the grid; without the
    // rewind the listing would not start from the first entry.
    Log.primeiro();
    VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("S"), true, QStringLiteral("V"), 1, QStringLiteral("N"),
                              QString());
    DbgLog->setFocus();
}

void TCadastroLog::keyPressEvent(QKeyEvent* e) {
    // Esc in the filter closes the filter, never the viewer.
    if (e->key() == Qt::Key_Escape && PnFiltroLog->isVisible()) {
        FechaFiltro();
        return;
    }
    // Before a search has opened Log, Esc is left to the base class.
    if (e->key() == Qt::Key_Escape && Log.ativo()) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void RegistraTelaCadastroLog() {
    const QString classe = QStringLiteral("TCadastroLog");
    RegistraFormulario(classe, [] {
        auto* f = new TCadastroLog;
        // The window deletes itself when closed, which runs the destructor and so ends its private
        // connection.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });
    RegistraEntrada(classe, QStringLiteral("EditarLog"), [](QWidget* form, const PedidoEntrada&) {
        if (auto* f = qobject_cast<TCadastroLog*>(form)) f->EditarLog();
    });
}
