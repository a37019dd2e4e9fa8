/*
 * Shows an income statement as a grid, one line per result centre and one column per month, and
 * leads from it to a chart, a printed report and the financial records behind a cell. BtSigaClick
 * has the statement calculated; MontaGrid then reads it back into grade, the copy that the menu
 * actions and the print work from. The user can sort the grid, so a line's label carries its index
 * into grade, and the menu actions use that index and not the row number. The companies ticked in
 * the panel restrict the calculation. The chart window reads data prepared just before it is
 * created and discards it when destroyed.
 */
#include "finance/telas/FormDre.h"
#include "common/telas/RotinasTela.h"

#include "common/telas/AcessoRegistro.h"
#include "common/telas/Calculadora.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Apresentador.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/Formularios.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCategoryAxis>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// A cell that sorts by its amount, not by its text.
class CelulaDre : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Amounts under UserRole compare as numbers, so 9 comes before 100, which as text would be the
    // other way round. A cell without an amount counts as smaller than one with an amount, and two
    // cells without one, such as the labels, compare by text. Equal amounts must give false both
    // ways, as sorting requires.
    bool operator<(const QTableWidgetItem& outro) const override {
        const QVariant a = data(Qt::UserRole), b = outro.data(Qt::UserRole);
        if (a.isValid() && b.isValid()) return a.toDouble() < b.toDouble();
        if (a.isValid() != b.isValid()) return !a.isValid();
        return text() < outro.text();
    }
};

QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

// A run of line breaks counts as one separator and blank lines are dropped: "A\r\n\r\n B " gives A
// and B.
QStringList Linhas(const QString& texto) {
    QStringList r;
    for (const QString& l : texto.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        if (!l.trimmed().isEmpty()) r << l.trimmed();
    return r;
}

}  // namespace

// Builds the window, the hidden company panel and the connections, then sets the period and the
// company lists. The grid stays empty until the first show event.
TFormDre::TFormDre(QWidget* pai) : QWidget(pai, Qt::Window) {
    setObjectName(QStringLiteral("FormDre"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("DRE - Demonstrativo resultado do exercício"));
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    DataInicio = new QLineEdit(this);
    DataFim = new QLineEdit(this);
    DataInicio->setObjectName(QStringLiteral("DataInicio"));
    DataFim->setObjectName(QStringLiteral("DataFim"));
    for (QLineEdit* e : {DataInicio, DataFim}) {
        // The mask only limits typing to digits; whether they form a date is checked by
        // BtSigaClick through ValidaData.
        e->setInputMask(QStringLiteral("99/99/9999"));
        e->setMaximumWidth(110);
    }
    topo->addWidget(new QLabel(QStringLiteral("Início"), this));
    topo->addWidget(DataInicio);
    topo->addWidget(new QLabel(QStringLiteral("Fim"), this));
    topo->addWidget(DataFim);
    BtSiga = Botao(this, "BtSiga", QStringLiteral("Executar"));
    BtConfig = Botao(this, "BtConfig", QStringLiteral("Definir Parâmetros do DRE"));
    BtPreview = Botao(this, "BtPreview", QStringLiteral("Previsualizar impressão"));
    BtCalculadora = Botao(this, "BtCalculadora", QStringLiteral("Calculadora ( Alt + T )"));
    BtSair = Botao(this, "BtSair", QStringLiteral("Saída ( Esc )"));
    for (QPushButton* b : {BtSiga, BtConfig, BtPreview, BtCalculadora}) topo->addWidget(b);
    topo->addStretch();
    topo->addWidget(BtSair);
    raiz->addLayout(topo);

    SortGrid = new QTableWidget(this);
    SortGrid->setObjectName(QStringLiteral("SortGrid"));
    SortGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SortGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    SortGrid->verticalHeader()->setVisible(false);
    SortGrid->setAlternatingRowColors(true);
    raiz->addWidget(SortGrid, 1);

    // The companies whose expenses and revenue count, kept per user.
    PnEmpresas = new QFrame(this);
    PnEmpresas->setObjectName(QStringLiteral("PnEmpresas"));
    PnEmpresas->setFrameShape(QFrame::Box);
    PnEmpresas->setAutoFillBackground(true);
    auto* pg = new QGridLayout(PnEmpresas);
    auto* titulo = new QLabel(QStringLiteral("Definir empresas"), PnEmpresas);
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:4px"));
    pg->addWidget(titulo, 0, 0, 1, 2);
    auto* lbDespesa = Botao(PnEmpresas, "LbEmpresaDespesa", QStringLiteral("Empresa despesa"));
    auto* lbReceita = Botao(PnEmpresas, "LbEmpresaReceita", QStringLiteral("Empresa receita"));
    lbDespesa->setFlat(true);
    lbReceita->setFlat(true);
    CbEmpresaDespesa = new QListWidget(PnEmpresas);
    CbEmpresaReceita = new QListWidget(PnEmpresas);
    CbEmpresaDespesa->setObjectName(QStringLiteral("CbEmpresaDespesa"));
    CbEmpresaReceita->setObjectName(QStringLiteral("CbEmpresaReceita"));
    pg->addWidget(lbDespesa, 1, 0);
    pg->addWidget(lbReceita, 1, 1);
    pg->addWidget(CbEmpresaDespesa, 2, 0);
    pg->addWidget(CbEmpresaReceita, 2, 1);
    BtSalvarFiltro = Botao(PnEmpresas, "BtSalvarFiltro", QStringLiteral("Executar"));
    BtSairFiltro = Botao(PnEmpresas, "BtSairFiltro", QStringLiteral("Saída ( esc )"));
    auto* pb = new QHBoxLayout;
    pb->addStretch();
    pb->addWidget(BtSalvarFiltro);
    pb->addWidget(BtSairFiltro);
    pg->addLayout(pb, 3, 0, 1, 2);
    // The panel belongs to no layout, so it floats over the grid; BtConfigClick sizes and centres
    // it at each opening.
    PnEmpresas->hide();

    // With at least one company unticked, the heading ticks the whole list; only a fully ticked
    // list is cleared. So 2 of 5 becomes 5, and 5 of 5 becomes none.
    const auto alterna = [](QListWidget* l) {
        MarcaTodos(l, TextosMarcados(l).size() < l->count());
    };
    connect(lbDespesa, &QPushButton::clicked, this, [this, alterna] { alterna(CbEmpresaDespesa); });
    connect(lbReceita, &QPushButton::clicked, this, [this, alterna] { alterna(CbEmpresaReceita); });
    // Wraps a handler so that an AbortoSilencioso ends the action quietly instead of leaving the
    // slot; other exceptions still pass. The handler is captured by copy because the wrapper is
    // called long after this constructor has returned.
    const auto protegido = [](auto f) {
        return [f] {
            try {
                f();
            } catch (const AbortoSilencioso&) {
            }
        };
    };
    connect(BtSiga, &QPushButton::clicked, this, protegido([this] { BtSigaClick(); }));
    connect(BtConfig, &QPushButton::clicked, this, [this] { BtConfigClick(); });
    connect(BtSalvarFiltro, &QPushButton::clicked, this, protegido([this] { BtSalvarFiltroClick(); }));
    connect(BtSairFiltro, &QPushButton::clicked, PnEmpresas, &QWidget::hide);
    connect(BtPreview, &QPushButton::clicked, this, protegido([this] { BtPreviewClick(); }));
    connect(BtCalculadora, &QPushButton::clicked, this, [] { AbreCalculadora(QStringLiteral("M")); });
    connect(BtSair, &QPushButton::clicked, this, &QWidget::close);
    // By the time cellClicked arrives the clicked cell is the current one, and both menu handlers
    // rely on that when they read currentRow. The menu can live on the stack because exec returns
    // only after a choice or a dismissal.
    connect(SortGrid, &QTableWidget::cellClicked, this, [this, protegido] {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Acessar financeiro"), this, protegido([this] { MenuItem1Click(); }));
        menu.addAction(QStringLiteral("Gráfico"), this, protegido([this] { MenuItem2Click(); }));
        menu.exec(QCursor::pos());
    });

    // The default period runs from the first day of the current month to the end of the year: in
    // March 2024, from 01/03/2024 to 31/12/2024.
    DataInicio->setText(QStringLiteral("01/") + MesDoisDigitos(DataHoje) + u'/' + AnoQuatroDigitos(DataHoje));
    DataFim->setText(DataParaTexto(DataUltimoDiaMes(QDate(DataHoje.year(), 12, 1))));
    preencheEmpresas();
}

// Rebuilds both company lists from the current companies and the saved choice. A saved name that
// is no longer among the companies simply disappears. With FormProceda null, both lists stay
// empty.
void TFormDre::preencheEmpresas() {
    QStringList empresas;
    if (FormProceda) empresas = ValoresSql(QStringLiteral("select descricao from ") + TabelaTempEmpresaV, &FormProceda->Tmp);
    const EscolhaEmpresasDre salvo = FormProceda ? LeEscolhaEmpresasDre() : EscolhaEmpresasDre{};
    const auto enche = [&](QListWidget* l, const QString& texto) {
        l->clear();
        const QStringList marcadas = Linhas(texto);
        for (const QString& e : empresas) {
            auto* item = new QListWidgetItem(e, l);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // No saved choice means all ticked. Once something is saved, only the names in it are
            // ticked, regardless of case, so a company added later appears unticked until the
            // choice is stored again.
            const bool marca = texto.trimmed().isEmpty() || marcadas.contains(e, Qt::CaseInsensitive);
            item->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
        }
    };
    enche(CbEmpresaDespesa, salvo.despesa);
    enche(CbEmpresaReceita, salvo.receita);
}


void TFormDre::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // A show event also comes when a minimised window is restored, and this form minimises itself
    // for the print and for the records. The flag keeps the grid from being read and rebuilt each
    // time.
    if (jaMostrado_) return;
    jaMostrado_ = true;
    // The screen opens on the last statement computed on this workstation.
    MontaGrid();
    SortGrid->setFocus();
}

void TFormDre::BtSigaClick() {
    // The result of ValidaData is not used, so a refused date can stop the calculation only by an
    // exception, which must leave before the wait cursor is set.
    ValidaData(DataInicio->text(), QStringLiteral("a data início"), DataInicio);
    ValidaData(DataFim->text(), QStringLiteral("a data fim"), DataFim);
    // The ticks are taken as they stand in the panel, stored or not. The list's count goes along
    // so that a full choice can be told from a partial one.
    const QString receita = CondicaoEmpresasDre(TextosMarcados(CbEmpresaReceita), CbEmpresaReceita->count());
    const QString despesa = CondicaoEmpresasDre(TextosMarcados(CbEmpresaDespesa), CbEmpresaDespesa->count());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool calculado = false;
    try {
        calculado = CalculaDre(DataInicio->text(), DataFim->text(), receita, despesa, DataHoje);
    } catch (...) {
        // The wait cursor must come off on this path as well, or it would stay over the whole
        // application.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // What failed has been told: no statement of part of the period.
    if (!calculado) return;
    MontaGrid();
}

// Replaces grade and the grid together; the indexes kept in the labels are valid only for the
// grade they were built from. The leading :: calls the global function that supplies the
// statement, not this member.
void TFormDre::MontaGrid() {
    grade = ::MontaGrid();
    // With sorting on, setItem could move a row as soon as its cell is filled, and the remaining
    // cells of the line would land in another row.
    SortGrid->setSortingEnabled(false);
    SortGrid->clear();
    const int k = int(grade.meses.size());
    // Column 0 is the label, 1 to k are the months and k + 1 is the total: 12 months make 14
    // columns, with the total in column 13.
    SortGrid->setColumnCount(k + 2);
    // The grid grows with the statement: no fixed number of lines.
    SortGrid->setRowCount(int(grade.linhas.size()));
    QStringList titulos{QStringLiteral("Centro Resultado")};
    titulos << grade.meses << QStringLiteral("  Total ");
    SortGrid->setHorizontalHeaderLabels(titulos);
    SortGrid->setColumnWidth(0, 220);
    for (int c = 1; c <= k; ++c) SortGrid->setColumnWidth(c, 100);
    SortGrid->setColumnWidth(k + 1, 105);
    for (int r = 0; r < grade.linhas.size(); ++r) {
        const LinhaDre& l = grade.linhas[r];
        auto* rotulo = new CelulaDre(l.rotulo);
        // The line's index in grade goes under UserRole + 1 because the cell comparison reads
        // UserRole as an amount; stored there, it would make the labels sort by position instead
        // of by name.
        rotulo->setData(Qt::UserRole + 1, r);
        if (l.totalizadora()) {
            QFont f = rotulo->font();
            f.setBold(true);
            rotulo->setFont(f);
        }
        SortGrid->setItem(r, 0, rotulo);
        // The last pass, c equal to k, takes the line's total; the others take the months, so
        // valores must hold k entries. A month with no amount gives a blank cell without UserRole,
        // which is not the same as a zero when sorting.
        for (int c = 0; c <= k; ++c) {
            const std::optional<double> v = c < k ? l.valores[c] : std::optional<double>(l.total);
            auto* item = new CelulaDre(v ? ValorDre(*v) : QString());
            if (v) item->setData(Qt::UserRole, *v);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (v && *v < 0) item->setForeground(Qt::red);
            SortGrid->setItem(r, c + 1, item);
        }
    }
    // Switching sorting back on sorts at once by the header's current column and direction. From
    // here on a row number need not match the line's index in grade.
    SortGrid->setSortingEnabled(true);
    SortGrid->horizontalHeader()->setSortIndicatorShown(true);
}

// Opens the panel at no less than 460 by 320 and centres it on the form's present size: in a form
// 1000 wide, a panel of 460 starts at x = 270. It is raised because it shares its parent with the
// grid.
void TFormDre::BtConfigClick() {
    PnEmpresas->adjustSize();
    PnEmpresas->resize(std::max(PnEmpresas->width(), 460), std::max(PnEmpresas->height(), 320));
    PnEmpresas->move((width() - PnEmpresas->width()) / 2, (height() - PnEmpresas->height()) / 2);
    PnEmpresas->raise();
    PnEmpresas->show();
    CbEmpresaDespesa->setFocus();
}

// Storing the choice does not recalculate anything; the grid keeps its amounts until BtSiga is
// run.
void TFormDre::BtSalvarFiltroClick() {
    // Not stored (the statement shown by its executor): no "stored", the panel stays.
    if (!GravaEscolhaEmpresasDre(TextosMarcados(CbEmpresaDespesa), TextosMarcados(CbEmpresaReceita))) return;
    Mensagem(UsuarioLogado + QStringLiteral(", dados armazenados !!!"), QStringLiteral("Atenção"));
    PnEmpresas->hide();
}

// Opens the financial records behind one month of one result centre. Label cells, totalling lines
// and the total column are refused first, then the user's right is checked; nothing is minimised
// or opened before those tests pass.
void TFormDre::MenuItem1Click() {
    const int r = SortGrid->currentRow(), c = SortGrid->currentColumn();
    const int k = int(grade.meses.size());
    // currentRow is -1 when no cell is current; the label then stays null and the refusal below
    // covers that case too.
    const QTableWidgetItem* item = r >= 0 ? SortGrid->item(r, 0) : nullptr;
    if (!item || c <= 0) {
        Mensagem(UsuarioLogado + QStringLiteral(", você não pode ver o financeiro ") + QStringLiteral("de uma célula título !!!"),
                 QStringLiteral("Atenção"));
        SortGrid->setFocus();
        return;
    }
    const LinhaDre& l = grade.linhas[item->data(Qt::UserRole + 1).toInt()];
    // With 3 months, columns 1 to 3 are accepted and column 4, the total, is refused. This also
    // keeps the index c - 1 used below within the months.
    if (l.totalizadora() || c > k) {
        Mensagem(UsuarioLogado + QStringLiteral(", você não pode ver o financeiro ") +
                     QStringLiteral("de uma célula totalizadora !!!"),
                 QStringLiteral("Atenção"));
        SortGrid->setFocus();
        return;
    }
    const QString titulo = grade.meses[c - 1];
    // Relies on the form of the month heading: four digits of year, one separator, two digits of
    // month. From "2024/03" it takes 2024 and 3. A heading in another form would give a wrong year
    // or month here.
    const int ano = titulo.left(4).toInt(), mes = titulo.mid(5, 2).toInt();
    const bool receita = l.tipo == LinhaDre::Tipo::Receita;
    // The right to check depends on revenue or expense and on the cell's month against the current
    // one. The same answer supplies the wording of a refusal and the types passed to the records
    // form.
    const AcessoDre a = AcessoFinanceiroDre(receita, ano, mes, DataHoje.year(), DataHoje.month());
    if (!TemDireito(a.direito)) {
        Mensagem(UsuarioLogado + QStringLiteral(", você não tem direito a ver ") + a.recusa, QStringLiteral("Atenção"));
        SortGrid->setFocus();
        return;
    }
    const QDate primeiro(ano, mes, 1);
    // Hands over the companies ticked on the side the line belongs to; it has to be set before the
    // records form is opened.
    if (Variaveis) Variaveis->CkFiltro = TextosMarcados(receita ? CbEmpresaReceita : CbEmpresaDespesa);
    FormRetornoRelatorio = this;
    setWindowState(Qt::WindowMinimized);
    // The records cover the cell's whole month, February 2024 giving the 1st to the 29th, whatever
    // day the statement's own period starts or ends on.
    AbreRegistro(QStringLiteral("Financeiro"), l.centro, this, a.tipos, DataParaTexto(primeiro),
                 DataParaTexto(DataUltimoDiaMes(primeiro)));
}

// Only the row matters, so a click on the label, on a month or on the total charts the same line,
// and totalling lines are accepted as well.
void TFormDre::MenuItem2Click() {
    const int r = SortGrid->currentRow();
    const QTableWidgetItem* item = r >= 0 ? SortGrid->item(r, 0) : nullptr;
    if (!item) return;
    const LinhaDre& linha = grade.linhas[item->data(Qt::UserRole + 1).toInt()];
    // Has to succeed before the chart window is created, because GerarGraficoDre reads back what
    // is prepared here.
    if (!PreparaGraficoDre(linha)) return;  // shown by the executor
    // Has no parent and deletes itself when closed, so no pointer to it is kept.
    auto* g = new TGraficoDre;
    // The chart stands on its own window, so its title names the line and the period it shows.
    g->GerarGraficoDre(linha.rotulo.trimmed(), DataInicio->text(), DataFim->text());
}

// Prints the statement in grade through a scratch table and returns true only when the print
// itself reports success. The limit counts month columns without the total: 12 months pass, 13 are
// refused.
bool TFormDre::BtPreviewClick() {
    if (grade.meses.size() > 12) {
        Mensagem(QStringLiteral("Para a geração de impressão, a quantidade máxima de colunas deve ser menor ou igual a 12 !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        SortGrid->setFocus();
        return false;
    }
    const QString subtitulo =
        SubtituloDre(DataInicio->text(), DataFim->text(), TextosMarcados(CbEmpresaDespesa), TextosMarcados(CbEmpresaReceita));
    const QString tabela = PreparaImpressaoDre(grade);
    // The scratch table's failure was shown while it was built.
    if (tabela.isEmpty()) return false;
    // The data sets of DbFrp are used between this call and the one with "0" further down; code
    // that needs them belongs between the two.
    AtivaDbFrp(QStringLiteral("1"));
    DbFrp()->Zq(1)->setConexao(&FormProceda->Tmp);
    DbFrp()->Zq(2)->setConexao(&FormProceda->Tmp);
    // The row with recno 1 goes alone to the first data set and the remaining rows to the second.
    // The test below looks at the first set only, so a table without that row counts as having
    // nothing to print.
    AbreSql(*DbFrp()->Zq(1), FormProceda->Tmp, QStringLiteral("select * from ") + tabela + QStringLiteral(" where recno=1"));
    AbreSql(*DbFrp()->Zq(2), FormProceda->Tmp, QStringLiteral("select * from ") + tabela + QStringLiteral(" where recno<>1"));
    bool impresso = false;
    if (!DbFrp()->Zq(1)->ativo() || DbFrp()->Zq(1)->vazio()) {
        Mensagem(QStringLiteral("Não foi encontrado registro para os dados informados!!!)"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"));
    } else {
        setWindowState(Qt::WindowMinimized);
        impresso = ImprimeFastReport(QStringLiteral("dre11102017.fr3"), FormProceda->NomeEmpresa, subtitulo,
                                     QStringLiteral("DRE - Demonstrativo resultado do exercício"), SortGrid,
                                     QString(), QString(), 1);
    }
    // Reached whether or not something was printed. The table is dropped only after this call,
    // once the data sets that read it are finished with.
    AtivaDbFrp(QStringLiteral("0"));
    // Clean-up after the print: a scratch table left behind has a name no
    // other report takes and goes with the scratch database.
    (void)ExecutaSqlTmpLocal(QStringLiteral("DROP TABLE IF EXISTS ") + tabela, false, true);
    setWindowState(Qt::WindowMaximized);
    return impresso;
}

// Escape works in two steps: with the company panel open it hides the panel, and only the next one
// closes the form.
void TFormDre::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        if (PnEmpresas->isVisible()) PnEmpresas->hide();
        else close();
        return;
    }
    if (evento->key() == Qt::Key_T && (evento->modifiers() & Qt::AltModifier)) {
        BtCalculadora->click();
        return;
    }
    QWidget::keyPressEvent(evento);
}

// ---- the chart -----------------------------------------------------------------------------------------

TGraficoDre::TGraficoDre(QWidget* pai) : QWidget(pai, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("GraficoDre"));
    // MenuItem2Click keeps no pointer to the window, so closing it is what frees it and, through
    // the destructor, discards the chart's data.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("DRE - Demonstrativo do resultado do exercício"));
    auto* raiz = new QVBoxLayout(this);
    Grafico = new QChartView(this);
    Grafico->setObjectName(QStringLiteral("Grafico"));
    Grafico->setRenderHint(QPainter::Antialiasing);
    raiz->addWidget(Grafico, 1);
    auto* botoes = new QHBoxLayout;
    BtTotal = Botao(this, "BtTotal", QStringLiteral("&Total"));
    BtPreview = Botao(this, "BtPreview", QStringLiteral("&Preview"));
    BtPreview->setEnabled(false);
    BtSair = Botao(this, "BtSair", QStringLiteral("Esc"));
    botoes->addStretch();
    for (QPushButton* b : {BtTotal, BtPreview, BtSair}) botoes->addWidget(b);
    raiz->addLayout(botoes);
    // BtTotal opens the calculator; the chart's own total is already in the legend.
    connect(BtTotal, &QPushButton::clicked, this, [] { AbreCalculadora(QStringLiteral("N")); });
    connect(BtSair, &QPushButton::clicked, this, &QWidget::close);
    resize(820, 520);
}

TGraficoDre::~TGraficoDre() {
    // The prepared data goes with the window. The test skips the clean-up when FormProceda is
    // null.
    if (FormProceda) DescartaGraficoDre();
}

// Reads the points left by PreparaGraficoDre, so it must be called after that; the arguments only
// supply the title.
void TGraficoDre::GerarGraficoDre(const QString& assunto, const QString& inicio, const QString& fim) {
    dados = LeGraficoDre();
    auto* chart = new QChart;
    // The title is rich text because of its line breaks, so the texts put into it are escaped;
    // otherwise a "<" in a centre's name would be read as markup.
    chart->setTitle(QStringLiteral("Progressão de ") + assunto.toHtmlEscaped() + QStringLiteral("<br>período de:") +
                    inicio.toHtmlEscaped() + QStringLiteral(" até ") + fim.toHtmlEscaped() +
                    QStringLiteral("<br>média mensal = ") + ValorDre(dados.media));
    // Amounts on the axis in the Brazilian form, whatever the machine's locale.
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The locale set above affects the axis numbers only once this is switched on.
    chart->setLocalizeNumbers(true);
    auto* total = new QLineSeries(chart);
    total->setName(QStringLiteral("Total Geral = ") + ValorDre(dados.total));
    total->setColor(Qt::red);
    auto* media = new QLineSeries(chart);
    media->setName(QStringLiteral("Média = ") + ValorDre(dados.media));
    media->setColor(Qt::darkGreen);
    auto* eixoX = new QCategoryAxis(chart);
    // Both limits start at 0, so the zero line stays in view: amounts from 300 to 500 give 0 to
    // 500, and amounts from -50 to -10 give -50 to 0.
    double menor = 0, maior = 0;
    for (int i = 0; i < dados.totais.size(); ++i) {
        // Points sit at x = 0, 1, 2 and so on. The average is repeated at each of them to draw a
        // level line, and rotulos must be as long as totais.
        total->append(i, dados.totais[i]);
        media->append(i, dados.media);
        // QCategoryAxis accepts a label only if it is new and its value is above the previous one,
        // so the labels must differ from month to month.
        eixoX->append(dados.rotulos[i], i);
        menor = std::min({menor, dados.totais[i], dados.media});
        maior = std::max({maior, dados.totais[i], dados.media});
    }
    eixoX->setStartValue(-0.5);
    eixoX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Leaves half a step free at either side: 3 months give -0.5 to 2.5. The minimum of 1 keeps a
    // valid range of -0.5 to 0.5 when there are no points.
    eixoX->setRange(-0.5, std::max<qsizetype>(dados.totais.size(), 1) - 0.5);
    chart->addSeries(total);
    chart->addSeries(media);
    auto* eixoY = new QValueAxis(chart);
    // Adds a tenth above the highest amount, so 0 to 500 becomes 0 to 550. When all amounts are
    // zero or there are none, the range is 0 to 1, as an axis needs some height.
    eixoY->setRange(menor, maior > menor ? maior * 1.1 : menor + 1);
    eixoY->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(eixoX, Qt::AlignBottom);
    chart->addAxis(eixoY, Qt::AlignLeft);
    // A series can be attached only to an axis when both are already in the chart, so this comes
    // after addSeries and addAxis.
    for (QLineSeries* s : {total, media}) {
        s->attachAxis(eixoX);
        s->attachAxis(eixoY);
    }
    // The view takes ownership of the chart, and the series and axes belong to the chart, so
    // nothing created here is deleted by hand.
    Grafico->setChart(chart);
    ExibeFormulario(this, false);
}

void TGraficoDre::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(evento);
}
