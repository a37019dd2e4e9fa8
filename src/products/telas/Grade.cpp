/*
 * Spreads one quantity over the cells of a product's grid, with LancamentoGrade holding the rows
 * and the window holding just the one row in edit. AbrirCamposGrade loads the rows; a cell picked
 * in the side list and a typed quantity go into the edit fields, and GravarClick passes them to
 * lancamento_. After each change the table is rebuilt from lancamento_ plus the edit fields, so
 * the widgets are a view and not the source. Once nothing remains to distribute, the rows are made
 * effective and the window closes; closeEvent then obtains the answer and writes it through
 * resultado_.
 */
#include "products/telas/Grade.h"

#include "core/Conversoes.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/DelegadoCelula.h"
#include "products/telas/GradeSaldo.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Columns of the working table alone. The cell list has its own order, description 1, description
// 2 and balance, and is addressed with plain numbers.
enum ColunaTrabalho { ColDesc1 = 0, ColDesc2 = 1, ColQtde = 2 };

QTableWidget* NovaGrade(const QStringList& titulos, QWidget* pai) {
    auto* g = new QTableWidget(0, int(titulos.size()), pai);
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #003366; color: white; }"));
    return g;
}

// Writes a quantity with a decimal comma and no thousands separator, so 1234.5 shows as "1234,5".
// Fifteen significant digits drop the binary tail of a double: 0.1 + 0.2 shows as "0,3". An edited
// cell's text goes back through TextoParaFloat, so the two must agree on the format.
QString TextoQtde(double v) {
    QLocale br(QLocale::Portuguese, QLocale::Brazil);
    br.setNumberOptions(QLocale::OmitGroupSeparator);
    return br.toString(v, 'g', 15);
}

// Used for the descriptions of the working table, which leaves the quantity as its one editable
// column.
QTableWidgetItem* ItemFixo(const QString& texto) {
    auto* it = new QTableWidgetItem(texto);
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    return it;
}

// An argument the caller left out arrives as an empty string instead of indexing past the list.
QString Arg(const PedidoEntrada& p, int i) { return i < p.argumentos.size() ? p.argumentos[i] : QString(); }

}  // namespace

TGradeLancamento::TGradeLancamento(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("GradeLancamento"));
    setWindowTitle(QStringLiteral("Grade"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Distribuir"), this));
    EdtQtdeSolicitadaMovimento = new QLineEdit(this);
    EdtQtdeSolicitadaMovimento->setReadOnly(true);
    EdtQtdeSolicitadaMovimento->setAlignment(Qt::AlignRight);
    EdtQtdeSolicitadaMovimento->setMaximumWidth(110);
    EdtQtdeSolicitadaMovimento->setStyleSheet(QStringLiteral("background: #c0c0c0; font-weight: bold;"));
    topo->addWidget(EdtQtdeSolicitadaMovimento);
    topo->addStretch();
    raiz->addLayout(topo);

    auto* corpo = new QHBoxLayout;
    DbgGradeMovimento = NovaGrade({QStringLiteral("Descrição 1 [F3]"), QStringLiteral("Descrição 2"), QStringLiteral("Qtde")}, this);
    // A typed quantity is taken (its refusal told, the rows shown again) once
    // the view has let the cell's editor go: never with the editor still its own.
    DbgGradeMovimento->setItemDelegate(new DelegadoCelula(DbgGradeMovimento));
    // The dialog sees the keys of both tables before they do, which is how eventFilter gives F3
    // and Enter their meaning here.
    DbgGradeMovimento->installEventFilter(this);
    corpo->addWidget(DbgGradeMovimento, 3);

    PnGrade = new QGroupBox(QStringLiteral(" Itens da grade"), this);
    PnGrade->setToolTip(QStringLiteral("Enter ou duplo click transfere"));
    auto* lista = new QVBoxLayout(PnGrade);
    DbgGradeNovo = NovaGrade({LancamentoGrade::TituloDescricao1(), LancamentoGrade::TituloDescricao2(), QStringLiteral("Saldo")},
                             PnGrade);
    // The list is for picking only; this is why MontaSelecao can fill it with plain items instead
    // of ItemFixo.
    DbgGradeNovo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgGradeNovo->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgGradeNovo->installEventFilter(this);
    lista->addWidget(DbgGradeNovo);
    auto* botoesLista = new QHBoxLayout;
    auto* enter = new QPushButton(QStringLiteral("Enter"), PnGrade);
    auto* escLista = new QPushButton(QStringLiteral("Esc"), PnGrade);
    botoesLista->addStretch();
    botoesLista->addWidget(enter);
    botoesLista->addWidget(escLista);
    lista->addLayout(botoesLista);
    PnGrade->hide();
    corpo->addWidget(PnGrade, 2);
    raiz->addLayout(corpo, 1);

    auto* botoes = new QHBoxLayout;
    BtIncluir = new QPushButton(QStringLiteral("&Incluir"), this);
    BtGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    BtExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    BtSiga = new QPushButton(QStringLiteral("&Siga"), this);
    BtSiga->setToolTip(QStringLiteral("Executar distribuição"));
    BtSaldo = new QPushButton(QStringLiteral("Saldo"), this);
    BtSaldo->setToolTip(QStringLiteral("Saldo dos itens da grade"));
    BtEsc = new QPushButton(QStringLiteral("Esc"), this);
    for (auto* b : {BtIncluir, BtGravar, BtExcluir, BtSiga, BtSaldo}) {
        // QPushButtons in a dialog are auto-default, so Enter could press one of them. Enter is
        // meant to save or transfer a row through eventFilter.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    botoes->addStretch();
    BtEsc->setAutoDefault(false);
    botoes->addWidget(BtEsc);
    raiz->addLayout(botoes);
    resize(720, 420);

    connect(BtIncluir, &QPushButton::clicked, this, &TGradeLancamento::IncluirClick);
    connect(BtGravar, &QPushButton::clicked, this, &TGradeLancamento::GravarClick);
    connect(BtExcluir, &QPushButton::clicked, this, &TGradeLancamento::ExcluirClick);
    connect(BtSiga, &QPushButton::clicked, this, &TGradeLancamento::SigaClick);
    connect(BtSaldo, &QPushButton::clicked, this, &TGradeLancamento::SaldoClick);
    connect(BtEsc, &QPushButton::clicked, this, &TGradeLancamento::EscClick);
    connect(enter, &QPushButton::clicked, this, &TGradeLancamento::TransfereCelula);
    connect(escLista, &QPushButton::clicked, this, &TGradeLancamento::FechaListaClick);
    connect(DbgGradeNovo, &QTableWidget::cellDoubleClicked, this, [this] { TransfereCelula(); });
    connect(DbgGradeMovimento, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // Rebuilding the table also raises itemChanged; without the montando_ test mostraLinhas
        // would come back here through DigitaQtde for rows nobody typed in.
        if (montando_ || !it || it->column() != ColQtde) return;
        // DigitaQtde finds the row through the current cell when none is in edit yet, so the
        // changed row has to be made current first.
        DbgGradeMovimento->setCurrentCell(it->row(), ColQtde);
        DigitaQtde(it->text());
    });
}

QString TGradeLancamento::AbrirCamposGrade(const QString& idLinha, const QString& codigo, const QString& empresa,
                                           const QString& numero, const QString& qtde, const QString& tipo,
                                           const QString& origem, QString* resultado, bool modal) {
    resultado_ = resultado;
    // A working table without the line's stored rows would distribute them
    // again: the failure was shown, and the window is not opened.
    if (!lancamento_.abre(idLinha, codigo, empresa, numero, qtde, tipo, origem)) {
        if (resultado_) *resultado_ = QStringLiteral("0");
        return QStringLiteral("0");
    }
    // Gives the caller's variable a value already while the window is open; closeEvent replaces it
    // with the final one.
    if (resultado_) *resultado_ = lancamento_.resultado();
    setWindowTitle(lancamento_.titulo());
    const bool segunda = lancamento_.segundaDescricao();
    DbgGradeMovimento->setColumnHidden(ColDesc2, !segunda);
    DbgGradeNovo->setColumnHidden(1, !segunda);
    mostraLinhas();
    // Siga is open only when nothing remains to distribute; depoisDeGravarOuExcluir keeps the same
    // rule after each save or delete.
    BtSiga->setEnabled(lancamento_.restante() == 0);
    // A new line has nothing yet: its first row is asked for at once.
    if (lancamento_.linhaNova()) IncluirClick();
    esc_ = false;
    if (!modal) {
        show();
        return lancamento_.resultado();
    }
    // exec() deletes a dialog that has WA_DeleteOnClose before it returns, so no member may be
    // touched after it. closeEvent therefore writes the answer into the local r, and the caller's
    // pointer is kept in a local too.
    QString r;
    QString* externo = resultado_;
    resultado_ = &r;
    exec();
    if (externo) *externo = r;
    return r;
}

// Adds up the rows as lancamento_ holds them; a quantity still in edit counts only after
// GravarClick has stored it.
double TGradeLancamento::TotalDistribuido() const {
    double soma = 0;
    for (const auto& l : lancamento_.linhas()) soma += l.qtde;
    return soma;
}

int TGradeLancamento::linhaEdicao() const {
    if (!emEdicao_) return -1;
    for (int r = 0; r < DbgGradeMovimento->rowCount(); ++r) {
        const auto* it = DbgGradeMovimento->item(r, ColDesc1);
        if (it && it->data(Qt::UserRole + 1).toBool()) return r;
    }
    return -1;
}

// Rebuilds the working table from lancamento_, putting the edit fields in place of the stored
// values for the row in edit. With 4 stored and 3 typed but not saved, the row shows 3. The first
// column carries the recno in UserRole and the edit mark in UserRole + 1, which the click handlers
// read back.
void TGradeLancamento::mostraLinhas() {
    montando_ = true;
    DbgGradeMovimento->setRowCount(0);
    bool editadaMostrada = false;
    const auto acrescenta = [&](const QString& recno, const QString& d1, const QString& d2, double qtde, bool edicao) {
        const int r = DbgGradeMovimento->rowCount();
        DbgGradeMovimento->insertRow(r);
        auto* it = ItemFixo(d1);
        it->setData(Qt::UserRole, recno);
        it->setData(Qt::UserRole + 1, edicao);
        DbgGradeMovimento->setItem(r, ColDesc1, it);
        DbgGradeMovimento->setItem(r, ColDesc2, ItemFixo(d2));
        auto* q = new QTableWidgetItem(TextoQtde(qtde));
        q->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DbgGradeMovimento->setItem(r, ColQtde, q);
        // Leaves the cursor on the quantity of the row in edit, ready for typing, and makes it the
        // row that ExcluirClick acts on.
        if (edicao) DbgGradeMovimento->setCurrentCell(r, ColQtde);
    };
    for (const auto& l : lancamento_.linhas()) {
        // A new row has an empty recno and must not be matched to a stored line; it is appended
        // after the loop instead.
        const bool edicao = emEdicao_ && !recnoEdicao_.isEmpty() && l.recno == recnoEdicao_;
        if (edicao) {
            acrescenta(l.recno, desc1Edicao_, desc2Edicao_, valor_, true);
            editadaMostrada = true;
        } else {
            acrescenta(l.recno, l.descricao1, l.descricao2, l.qtde, false);
        }
    }
    if (emEdicao_ && !editadaMostrada) acrescenta(QString(), desc1Edicao_, desc2Edicao_, valor_, true);
    EdtQtdeSolicitadaMovimento->setText(lancamento_.textoRestante());
    montando_ = false;
}

// Refills the cell list from lancamento_ each time it opens, so the balances are read anew. The
// cell's recno travels in UserRole and becomes idGradeEdicao_ when the cell is taken.
void TGradeLancamento::MontaSelecao() {
    DbgGradeNovo->setRowCount(0);
    for (const auto& c : lancamento_.celulas()) {
        const int r = DbgGradeNovo->rowCount();
        DbgGradeNovo->insertRow(r);
        auto* it = new QTableWidgetItem(c.descricao1);
        it->setData(Qt::UserRole, c.recno);
        DbgGradeNovo->setItem(r, 0, it);
        DbgGradeNovo->setItem(r, 1, new QTableWidgetItem(c.descricao2));
        auto* s = new QTableWidgetItem(QString::number(c.saldo));
        s->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DbgGradeNovo->setItem(r, 2, s);
    }
    // With a current row set, Enter takes the first cell at once; TransfereCelula does nothing
    // without one.
    if (DbgGradeNovo->rowCount() > 0) DbgGradeNovo->setCurrentCell(0, 0);
    PnGrade->show();
    DbgGradeNovo->setFocus();
}

void TGradeLancamento::IncluirClick() {
    // A row already in edit keeps its place; the list gives it a cell.
    if (!emEdicao_) {
        emEdicao_ = true;
        recnoEdicao_.clear();
        idGradeEdicao_.clear();
        desc1Edicao_.clear();
        desc2Edicao_.clear();
        anterior_ = valor_ = 0;
        mostraLinhas();
    }
    MontaSelecao();
}

// Loads the current stored row into the edit fields, then goes on through IncluirClick. As
// emEdicao_ is set by then, IncluirClick adds no new row and just opens the cell list. A row
// already in edit is kept, whichever row is current.
void TGradeLancamento::EditarCelulaClick() {
    const int r = DbgGradeMovimento->currentRow();
    const auto* it = r >= 0 ? DbgGradeMovimento->item(r, ColDesc1) : nullptr;
    if (!emEdicao_ && it && !it->data(Qt::UserRole).toString().isEmpty()) {
        for (const auto& l : lancamento_.linhas())
            if (l.recno == it->data(Qt::UserRole).toString()) {
                emEdicao_ = true;
                recnoEdicao_ = l.recno;
                idGradeEdicao_ = l.idGrade;
                desc1Edicao_ = l.descricao1;
                desc2Edicao_ = l.descricao2;
                anterior_ = valor_ = l.qtde;
            }
    }
    IncluirClick();
}

// Moves the focused cell into the row in edit, starting a new row if there is none. Nothing is
// stored yet: that waits for GravarClick.
void TGradeLancamento::TransfereCelula() {
    const int r = DbgGradeNovo->currentRow();
    const auto* it = r >= 0 ? DbgGradeNovo->item(r, 0) : nullptr;
    if (!it) return;
    const QString idGrade = it->data(Qt::UserRole).toString();
    if (!lancamento_.podeTomarCelula(idGrade)) {
        // A refused cell leaves the list open for another choice, unless nothing remains to
        // distribute and no choice could help.
        if (lancamento_.restante() == 0) PnGrade->hide();
        return;
    }
    PnGrade->hide();
    if (!emEdicao_) {
        emEdicao_ = true;
        // Only the recno needs clearing, since the cell, descriptions and quantities are all
        // assigned below. An empty recno is what marks the row as new.
        recnoEdicao_.clear();
    }
    idGradeEdicao_ = idGrade;
    desc1Edicao_ = it->text();
    desc2Edicao_ = DbgGradeNovo->item(r, 1) ? DbgGradeNovo->item(r, 1)->text() : QString();
    // The row takes all that remains; the user lowers it when the cell gets less.
    anterior_ = valor_ = lancamento_.restante();
    mostraLinhas();
    DbgGradeMovimento->setFocus();
}

void TGradeLancamento::FechaListaClick() {
    PnGrade->hide();
    // A new row that got no cell is given up.
    if (emEdicao_ && recnoEdicao_.isEmpty() && idGradeEdicao_.isEmpty()) emEdicao_ = false;
    mostraLinhas();
    DbgGradeMovimento->setFocus();
}

// Takes a typed quantity into valor_ and leaves storing to GravarClick. If no row is in edit, the
// current stored row is put in edit first. A refused value leaves valor_ as it was, and the
// rebuild puts the old number back in the cell.
bool TGradeLancamento::DigitaQtde(const QString& texto) {
    if (!emEdicao_) {
        const int r = DbgGradeMovimento->currentRow();
        const auto* it = r >= 0 ? DbgGradeMovimento->item(r, ColDesc1) : nullptr;
        if (!it) return false;
        const QString recno = it->data(Qt::UserRole).toString();
        for (const auto& l : lancamento_.linhas())
            if (l.recno == recno) {
                emEdicao_ = true;
                recnoEdicao_ = l.recno;
                idGradeEdicao_ = l.idGrade;
                desc1Edicao_ = l.descricao1;
                desc2Edicao_ = l.descricao2;
                anterior_ = valor_ = l.qtde;
            }
        if (!emEdicao_) return false;
    }
    const double v = TextoParaFloat(texto);
    // The check gets the quantity the row had when its edit began, not the last one typed. For a
    // stored 4, typing 6 and then 3 tests both against 4, because only valor_ moves.
    const bool aceito = lancamento_.aceitaQtde(v, anterior_);
    if (aceito) valor_ = v;
    mostraLinhas();
    return aceito;
}

void TGradeLancamento::GravarClick() {
    if (!emEdicao_) return;
    // A row cannot be stored without a cell, so the list opens instead.
    if (idGradeEdicao_.isEmpty()) {
        MontaSelecao();
        return;
    }
    if (!lancamento_.gravaLinha(recnoEdicao_, idGradeEdicao_, valor_)) {
        // The row stays in edit after a failed save, with its cell and quantity still in the edit
        // fields.
        mostraLinhas();
        return;
    }
    // Must come before the rebuild: with emEdicao_ still set, mostraLinhas would draw the stored
    // row as in edit and IncluirClick would not begin a new one.
    emEdicao_ = false;
    depoisDeGravarOuExcluir(true);
}

void TGradeLancamento::ExcluirClick() {
    const int r = DbgGradeMovimento->currentRow();
    const auto* it = r >= 0 ? DbgGradeMovimento->item(r, ColDesc1) : nullptr;
    if (!it) return;
    const QString recno = it->data(Qt::UserRole).toString();
    // Ends the edit only when the deleted row is the one in edit; deleting another row leaves the
    // edit going.
    if (it->data(Qt::UserRole + 1).toBool()) emEdicao_ = false;
    // No recno means the row was never stored, so redrawing without it is the whole deletion.
    if (recno.isEmpty()) {
        mostraLinhas();
        return;
    }
    // A failure was shown; the rows are listed as stored either way.
    static_cast<void>(lancamento_.excluiLinha(recno));
    depoisDeGravarOuExcluir(false);
}

// Decides the next step from what remains. With 4 left after a save, Siga is disabled and a new
// row is asked for, and the cell taken for it is offered all 4. When that is saved and 0 remains,
// the distribution is carried out and the window closes without a click on Siga. A delete that
// leaves a remainder waits for the user.
void TGradeLancamento::depoisDeGravarOuExcluir(bool gravou) {
    mostraLinhas();
    if (lancamento_.restante() != 0) {
        BtSiga->setEnabled(false);
        if (gravou) IncluirClick();
        return;
    }
    BtSiga->setEnabled(true);
    SigaClick();
}

void TGradeLancamento::SigaClick() {
    // If the distribution cannot be made effective the window stays open with its rows.
    if (!lancamento_.efetiva()) return;
    close();
}

void TGradeLancamento::SaldoClick() {
    // No delete is needed: the balance window has WA_DeleteOnClose and frees itself.
    auto* saldo = new TGradeSaldoForm(this);
    saldo->ExibirSaldoGrade(lancamento_.idEstoque());
}

void TGradeLancamento::EscClick() {
    // Has to be set before close(), because closeEvent passes it to lancamento_.fecha.
    esc_ = true;
    close();
}

// The Esc key arrives here through QDialog. The first press closes just the cell list if it is
// open; the next one leaves the window by EscClick, so that esc_ is set and closeEvent runs.
void TGradeLancamento::reject() {
    if (PnGrade->isVisible()) {
        FechaListaClick();
        return;
    }
    EscClick();
}

bool TGradeLancamento::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    if (o == DbgGradeNovo && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
        TransfereCelula();
        return true;
    }
    if (o == DbgGradeMovimento) {
        if (tecla == Qt::Key_F3) {
            if (DbgGradeMovimento->rowCount() == 0) IncluirClick();
            else EditarCelulaClick();
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Enter saves the row in edit; with none in edit it only moves the cursor to the first
            // column of the current row.
            if (emEdicao_) GravarClick();
            else if (DbgGradeMovimento->currentRow() >= 0) DbgGradeMovimento->setCurrentCell(DbgGradeMovimento->currentRow(), ColDesc1);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TGradeLancamento::closeEvent(QCloseEvent* e) {
    // A close event can come more than once, but lancamento_.fecha must run a single time and its
    // first answer must stand.
    if (!fechado_) {
        fechado_ = true;
        const QString r = lancamento_.fecha(esc_);
        if (resultado_) *resultado_ = r;
    }
    // Accepts directly instead of calling QDialog::closeEvent, which would call reject() and so
    // come back to EscClick.
    e->accept();
}

void RegistraTelaGradeLancamento() {
    const QString classe = QStringLiteral("TGradeLancamento");
    RegistraFormulario(classe, [] { return new TGradeLancamento; });
    RegistraEntrada(classe, QStringLiteral("AbrirCamposGrade"), [](QWidget* f, const PedidoEntrada& p) {
        auto* form = qobject_cast<TGradeLancamento*>(f);
        if (!form) return;
        // Runs with the default modal = true and no result pointer, so the answer is the return
        // value. The form is already freed at this point and only r may be used.
        const QString r = form->AbrirCamposGrade(Arg(p, 0), Arg(p, 1), Arg(p, 2), Arg(p, 3), Arg(p, 4), Arg(p, 5), Arg(p, 6));
        if (p.resposta) *p.resposta = r;
    });
}
