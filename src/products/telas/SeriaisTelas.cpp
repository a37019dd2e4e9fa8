/*
 * Runs three dialogs over serial numbers and expiry batches, and registers each under its class
 * name so it can be opened through the form registry with a list of text arguments. The serial
 * entry window keeps its data in a SeriaisLinha: the buttons call that object, and the grid and
 * counters are then rebuilt from it. The other two read the network database directly, one to list
 * a product's stored serials and one to edit expiry records. In the expiry window recno_ ties the
 * edit fields to a stored record, and an empty recno_ means a new one. The dialogs delete
 * themselves on closing, so an entry routine must not touch its members once the window has been
 * run modally.
 */
#include "products/telas/SeriaisTelas.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RotinasBanco.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds a read-only grid where a click selects one whole row, which lets the windows treat
// currentRow() as the record chosen. The parent owns the grid.
QTableWidget* NovaGrade(const QStringList& titulos, QWidget* pai) {
    auto* g = new QTableWidget(0, int(titulos.size()), pai);
    g->setHorizontalHeaderLabels(titulos);
    // Runs while the grid is still empty, so the widths come from the titles alone; rows added
    // later do not change them.
    g->resizeColumnsToContents();  // the titles whole
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QLineEdit* SoLeitura(QWidget* pai) {
    auto* e = new QLineEdit(pai);
    e->setReadOnly(true);
    e->setStyleSheet(QStringLiteral("background: #c0c0c0;"));
    return e;
}

// Gives an empty text for an argument the caller left out, so a short list is never read past its
// end: with 4 arguments, Arg(p, 4) fails 4 < 4 and yields an empty QString.
QString Arg(const PedidoEntrada& p, int i) { return i < p.argumentos.size() ? p.argumentos[i] : QString(); }

}  // namespace

// ---- TLancSeriais ----------------------------------------------------------------------------

TLancSeriais::TLancSeriais(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("LancSeriais"));
    setWindowTitle(QStringLiteral("Lançamento de número de série"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QFormLayout;
    produto_ = SoLeitura(this);
    topo->addRow(QStringLiteral("Produto"), produto_);
    EdtCodigoBarra = new QLineEdit(this);
    EdtCodigoBarra->setPlaceholderText(QStringLiteral("leia ou digite o número de série e tecle Enter"));
    topo->addRow(QStringLiteral("Código Barra"), EdtCodigoBarra);
    raiz->addLayout(topo);
    Grade = NovaGrade({QStringLiteral("Código Barra")}, this);
    raiz->addWidget(Grade, 1);

    auto* contadores = new QHBoxLayout;
    // Each pair carries the address of a label member, so the loop both creates the label and
    // stores it where atualiza() will find it.
    for (auto [rotulo, alvo] : {std::pair{QStringLiteral("Qtde máxima"), &maximo_}, std::pair{QStringLiteral("Lançado"), &lancado_},
                                std::pair{QStringLiteral("Resta"), &resta_}}) {
        contadores->addWidget(new QLabel(rotulo, this));
        *alvo = new QLabel(QStringLiteral("0"), this);
        (*alvo)->setFrameShape(QFrame::Panel);
        (*alvo)->setFrameShadow(QFrame::Sunken);
        (*alvo)->setMinimumWidth(50);
        (*alvo)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        contadores->addWidget(*alvo);
    }
    contadores->addStretch();
    raiz->addLayout(contadores);

    auto* geracao = new QGroupBox(QStringLiteral("Gerar números de série"), this);
    auto* g = new QGridLayout(geracao);
    EdtCodigoInicial = new QLineEdit(geracao);
    EdtTamanho = new QLineEdit(QStringLiteral("0"), geracao);
    EdtQtde = new QLineEdit(geracao);
    g->addWidget(new QLabel(QStringLiteral("Código Inicial"), geracao), 0, 0);
    g->addWidget(EdtCodigoInicial, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Tamanho"), geracao), 0, 1);
    g->addWidget(EdtTamanho, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Qtde"), geracao), 0, 2);
    g->addWidget(EdtQtde, 1, 2);
    BtSugerir = new QPushButton(QStringLiteral("Sugerir o próximo número de série"), geracao);
    auto* siga = new QPushButton(QStringLiteral("Siga"), geracao);
    siga->setToolTip(QStringLiteral("Executar"));
    g->addWidget(BtSugerir, 1, 3);
    g->addWidget(siga, 1, 4);
    raiz->addWidget(geracao);

    auto* botoes = new QHBoxLayout;
    auto* incluir = new QPushButton(QStringLiteral("Incluir"), this);
    auto* excluir = new QPushButton(QStringLiteral("Excluir"), this);
    auto* saida = new QPushButton(QStringLiteral("Saída"), this);
    botoes->addWidget(incluir);
    botoes->addWidget(excluir);
    botoes->addStretch();
    botoes->addWidget(saida);
    raiz->addLayout(botoes);
    resize(460, 520);

    // Enter in the field does the same as the Incluir button, so serials can be entered one after
    // another without leaving the keyboard or reader.
    connect(EdtCodigoBarra, &QLineEdit::returnPressed, this, &TLancSeriais::IncluirClick);
    connect(incluir, &QPushButton::clicked, this, &TLancSeriais::IncluirClick);
    connect(excluir, &QPushButton::clicked, this, &TLancSeriais::ExcluirClick);
    connect(BtSugerir, &QPushButton::clicked, this, &TLancSeriais::SugerirClick);
    connect(siga, &QPushButton::clicked, this, &TLancSeriais::SigaClick);
    connect(saida, &QPushButton::clicked, this, &TLancSeriais::SaidaClick);
}

// The first argument is accepted but not used; it holds its place so that the positions in the
// registered entry stay the same. The other nine fill LinhaSerial by position, so their order here
// must follow the order of its fields.
void TLancSeriais::LancamentoSerial(const QString&, const QString& detalhe, const QString& numero, const QString& maquina,
                                    const QString& codigo, const QString& recno, const QString& descricao,
                                    const QString& quantidade, const QString& tipo, const QString& empresa, bool modal) {
    if (!seriais_.abre(LinhaSerial{detalhe, numero, maquina, codigo, recno, descricao, quantidade, tipo, empresa})) {
        // Set before close() so that closeEvent() accepts at once, without asking about serials of
        // a line that did not load. The window was not shown yet, but close() still frees it
        // through WA_DeleteOnClose.
        fechar_ = true;
        close();
        return;
    }
    produto_->setText(descricao);
    // The suggestion button is offered only when seriais_ reports the line as an entry; the rest
    // of the generation group stays visible either way.
    BtSugerir->setVisible(seriais_.entrada());
    EdtTamanho->setText(QStringLiteral("0"));
    atualiza();
    // With WA_DeleteOnClose set, exec() deletes the dialog before it returns, so this must stay
    // the last statement that uses the object.
    if (modal) exec(); else show();
}

// Rebuilds the grid and the three counters from seriais_, which is the only source for them. The
// button handlers call it after a change whether or not that change succeeded, so the screen
// follows the object and not the request.
void TLancSeriais::atualiza() {
    Grade->setRowCount(0);
    for (const QString& s : seriais_.seriais()) {
        const int r = Grade->rowCount();
        Grade->insertRow(r);
        Grade->setItem(r, 0, new QTableWidgetItem(s));
    }
    maximo_->setText(QString::number(seriais_.maximo()));
    lancado_->setText(QString::number(seriais_.lancado()));
    resta_->setText(QString::number(seriais_.resta()));
}

void TLancSeriais::IncluirClick() {
    const QString serial = EdtCodigoBarra->text();
    // The field is emptied only when the serial was saved; a refused one stays there to be
    // corrected, and the focus goes back to it in both cases.
    if (seriais_.grava(serial)) EdtCodigoBarra->clear();
    atualiza();
    EdtCodigoBarra->setFocus();
}

void TLancSeriais::ExcluirClick() {
    const int r = Grade->currentRow();
    // currentRow() is -1 when no row is selected, for example in an empty grid.
    if (r < 0 || !Grade->item(r, 0)) return;
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja excluir este registro ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM")
        return;
    // A failure was shown by the executor; the list shows what is stored.
    static_cast<void>(seriais_.exclui(Grade->item(r, 0)->text()));
    atualiza();
}

// The start and length come back through the two reference arguments and are only placed in the
// fields. Nothing is saved until Siga runs, and the quantity is left for the user to fill in.
void TLancSeriais::SugerirClick() {
    QString inicio;
    int tamanho = 0;
    seriais_.sugere(inicio, tamanho);
    EdtCodigoInicial->setText(inicio);
    EdtTamanho->setText(QString::number(tamanho));
}

void TLancSeriais::SigaClick() {
    // The list read again shows the serials saved; a refused one stopped the
    // run and was told (by its check, or shown by its executor).
    static_cast<void>(seriais_.gera(EdtCodigoInicial->text(), int(TextoParaInteiro(EdtTamanho->text())),
                                    int(TextoParaInteiro(EdtQtde->text()))));
    atualiza();
}

void TLancSeriais::SaidaClick() {
    // A serial typed but not yet confirmed with Enter is submitted first, so leaving does not drop
    // it. This has to come before close(), because closeEvent() decides by what is still missing.
    if (!EdtCodigoBarra->text().trimmed().isEmpty()) IncluirClick();
    close();
}

void TLancSeriais::closeEvent(QCloseEvent* e) {
    // The order of the test matters: fechar_ is checked first, so a line that failed to load
    // closes without podeFechar() being asked.
    if (fechar_ || seriais_.podeFechar()) {
        e->accept();
        return;
    }
    if (Mensagem(QStringLiteral(" ainda existem seriais a serem lançados, deseja abortar o lançamento?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?"), 0, 0, 20) != u"SIM") {
        // Any answer other than SIM keeps the window open with its serials as they are; abandona()
        // is reached only after a SIM.
        e->ignore();
        return;
    }
    // The window closes: a serial that stays was shown, and it is listed
    // with the line when the line is opened again.
    static_cast<void>(seriais_.abandona());
    e->accept();
}

// ---- TEstoqueSerial ---------------------------------------------------------------------------

TEstoqueSerial::TEstoqueSerial(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("EstoqueSerial"));
    setWindowTitle(QStringLiteral("Serial"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    Grade = NovaGrade({QStringLiteral("Código de Barra"), QStringLiteral("Número Compra")}, this);
    raiz->addWidget(Grade);
    resize(420, 400);
}

// Lists the serials stored for one product of one company, with the purchase number beside each.
// The window title carries the row count: three rows give "Produtos associados = 3".
void TEstoqueSerial::Executar(const QString& empresa, const QString& codigo, bool modal) {
    Consulta q(&FormProceda->ZelvarRede);
    AbreSql(q, FormProceda->ZelvarRede, QStringLiteral("select codigobarra,numero from serie where empresa=") + Aspas(empresa) +
                                            QStringLiteral(" and codigo=") + Aspas(codigo) +
                                            QStringLiteral(" order by empresa,codigo,codigobarra"));
    Grade->setRowCount(0);
    // If the query did not open, the loop is skipped and the window appears with an empty grid and
    // a count of 0.
    if (q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const int r = Grade->rowCount();
            Grade->insertRow(r);
            Grade->setItem(r, 0, new QTableWidgetItem(q.campo(u"codigobarra").comoTexto()));
            Grade->setItem(r, 1, new QTableWidgetItem(q.campo(u"numero").comoTexto()));
        }
    setWindowTitle(QStringLiteral("Produtos associados = ") + QString::number(Grade->rowCount()));
    if (modal) exec(); else show();
}

// ---- TGeralValidade ---------------------------------------------------------------------------

TGeralValidade::TGeralValidade(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("GeralValidade"));
    setWindowTitle(QStringLiteral("Controle de validade"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    // The column order is a contract: abre() fills the cells in this order and mostraLinha() reads
    // them back by index, so a change here needs the same change in both.
    Grade = NovaGrade({QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Número Série"), QStringLiteral("Lote"),
                       QStringLiteral("Validade"), QStringLiteral("Saldo")},
                      this);
    raiz->addWidget(Grade, 1);
    auto* edicao = new QGroupBox(QStringLiteral("Lote"), this);
    auto* f = new QGridLayout(edicao);
    EdtLote = new QLineEdit(edicao);
    EdtNumeroSerie = new QLineEdit(edicao);
    EdtValidade = new QDateEdit(edicao);
    EdtValidade->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    EdtValidade->setCalendarPopup(true);
    // A QDateEdit always holds some date, so this box is what expresses "no expiry date"; while it
    // is ticked the date shown beside it is ignored on saving.
    CkSemData = new QCheckBox(QStringLiteral("sem data"), edicao);
    EdtSaldo = new QLineEdit(edicao);
    f->addWidget(new QLabel(QStringLiteral("Lote"), edicao), 0, 0);
    f->addWidget(EdtLote, 1, 0);
    f->addWidget(new QLabel(QStringLiteral("Número Série"), edicao), 0, 1);
    f->addWidget(EdtNumeroSerie, 1, 1);
    f->addWidget(new QLabel(QStringLiteral("Validade"), edicao), 0, 2);
    f->addWidget(EdtValidade, 1, 2);
    f->addWidget(CkSemData, 2, 2);
    f->addWidget(new QLabel(QStringLiteral("Saldo"), edicao), 0, 3);
    f->addWidget(EdtSaldo, 1, 3);
    raiz->addWidget(edicao);
    auto* filtro = new QHBoxLayout;
    FiltroEmpresa = new QComboBox(this);
    FiltroCodigo = new QLineEdit(this);
    FiltroLote = new QLineEdit(this);
    FiltroSerie = new QLineEdit(this);
    // The pair type is written out because the widgets are of different classes, and the list
    // needs one common element type, QWidget*.
    for (auto [rotulo, w] : {std::pair<QString, QWidget*>{QStringLiteral("Empresa"), FiltroEmpresa},
                             {QStringLiteral("Código"), FiltroCodigo}, {QStringLiteral("Lote"), FiltroLote},
                             {QStringLiteral("Número Série"), FiltroSerie}}) {
        filtro->addWidget(new QLabel(rotulo, this));
        filtro->addWidget(w);
    }
    raiz->addLayout(filtro);
    auto* botoes = new QHBoxLayout;
    auto* incluir = new QPushButton(QStringLiteral("Incluir ( Insert )"), this);
    auto* salvar = new QPushButton(QStringLiteral("Salvar registro ( Alt +S )"), this);
    auto* excluir = new QPushButton(QStringLiteral("Excluir ( Alt + E )"), this);
    auto* filtrar = new QPushButton(QStringLiteral("Filtrar validade ( Alt + F )"), this);
    auto* saida = new QPushButton(QStringLiteral("Saída ( Esc )"), this);
    salvar->setShortcut(QKeySequence(QStringLiteral("Alt+S")));
    excluir->setShortcut(QKeySequence(QStringLiteral("Alt+E")));
    filtrar->setShortcut(QKeySequence(QStringLiteral("Alt+F")));
    incluir->setShortcut(QKeySequence(QStringLiteral("Alt+Insert")));
    for (auto* b : {incluir, salvar, excluir, filtrar}) botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(saida);
    raiz->addLayout(botoes);
    resize(720, 480);
    connect(incluir, &QPushButton::clicked, this, &TGeralValidade::IncluirClick);
    connect(salvar, &QPushButton::clicked, this, &TGeralValidade::SalvarClick);
    connect(excluir, &QPushButton::clicked, this, &TGeralValidade::ExcluirClick);
    connect(filtrar, &QPushButton::clicked, this, &TGeralValidade::FiltrarClick);
    connect(FiltroLote, &QLineEdit::returnPressed, this, &TGeralValidade::FiltrarClick);
    connect(saida, &QPushButton::clicked, this, &QDialog::reject);
    // Only the first of the signal's arguments, the new row, is taken. It is -1 when the grid
    // loses its current cell, which mostraLinha() ignores.
    connect(Grade, &QTableWidget::currentCellChanged, this, [this](int r) { mostraLinha(r); });
}

// Opens the expiry records of one product, company and batch. The three keys are stored first
// because IncluirClick() and SalvarClick() work from them.
void TGeralValidade::ExecutarValidade(const QString& codigo, const QString& empresa, const QString& lote,
                                      const QString& nomeTipo, QString* resultado, bool modal) {
    codigo_ = codigo;
    empresa_ = empresa;
    lote_ = lote;
    const QString r = AbreValidade(codigo, empresa, lote);
    // A non-empty answer from AbreValidade() means the window is not wanted: the answer goes to
    // the caller, if a place for it was given, and the dialog is closed unshown.
    if (!r.isEmpty()) {
        if (resultado) *resultado = r;
        close();
        return;
    }
    // The blank first entry is what the filter starts on, so no company is chosen until the user
    // picks one.
    FiltroEmpresa->addItem(QString());
    FiltroEmpresa->addItems(ValoresTabela(FormProceda->ZelvarLocal, TabelaTempEmpresaV, false, QStringLiteral("Descricao")));
    somenteVer_ = nomeTipo == u"Venda";
    abre(QStringLiteral("select * from validade where Empresa=") + Aspas(empresa) + QStringLiteral(" and Codigo=") +
         Aspas(codigo) + QStringLiteral(" and Lote=") + Aspas(lote));
    // A batch without records goes straight to a new entry, except for the type "Venda", where the
    // empty list is simply shown.
    if (Grade->rowCount() == 0 && !somenteVer_) IncluirClick();
    if (modal) exec(); else show();
}

// Runs the query and refills the grid. The select must return recno as well as the six columns
// shown, since the edit fields depend on it.
void TGeralValidade::abre(const QString& sql) {
    Consulta q(&FormProceda->ZelvarRede);
    AbreSql(q, FormProceda->ZelvarRede, sql);
    Grade->setRowCount(0);
    if (q.ativo())
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const int r = Grade->rowCount();
            Grade->insertRow(r);
            int c = 0;
            for (const char16_t* col : {u"Empresa", u"Codigo", u"NumeroSerie", u"Lote", u"Validade", u"Saldo"}) {
                auto* it = new QTableWidgetItem(q.campo(QStringView(col)).comoTexto());
                // The record key has no column of its own; it travels as hidden data on the row's
                // first cell, where mostraLinha() picks it up.
                if (c == 0) it->setData(Qt::UserRole, q.campo(u"recno").comoTexto());
                Grade->setItem(r, c++, it);
            }
        }
    if (Grade->rowCount() > 0) {
        Grade->setCurrentCell(0, 0);
        // Called directly as well as through the cell-change signal, so the fields are filled even
        // if that signal does not fire.
        mostraLinha(0);
    }
}

// Copies a row into the edit fields and makes its record the current one by setting recno_; from
// then on saving and deleting refer to that record.
void TGeralValidade::mostraLinha(int linha) {
    if (linha < 0 || !Grade->item(linha, 0)) return;
    recno_ = Grade->item(linha, 0)->data(Qt::UserRole).toString();
    EdtNumeroSerie->setText(Grade->item(linha, 2)->text());
    EdtLote->setText(Grade->item(linha, 3)->text());
    const QDate d = QDate::fromString(Grade->item(linha, 4)->text(), QStringLiteral("dd/MM/yyyy"));
    // Text that does not parse as dd/MM/yyyy, including an empty cell, counts as "no date".
    // "31/12/2030" unticks the box and sets the editor; an empty cell ticks it and leaves the
    // editor's old date, which is not saved.
    CkSemData->setChecked(!d.isValid());
    if (d.isValid()) EdtValidade->setDate(d);
    EdtSaldo->setText(Grade->item(linha, 5)->text());
}

void TGeralValidade::IncluirClick() {
    // The empty key is what turns the next save into a new record, and it also makes
    // ExcluirClick() do nothing until a stored row is selected. Nothing is written to the database
    // here.
    recno_.clear();
    EdtLote->setText(lote_);
    EdtNumeroSerie->clear();
    EdtSaldo->setText(QStringLiteral("0"));
    // A new record starts without an expiry date; the date in the editor counts only once this box
    // is unticked.
    CkSemData->setChecked(true);
    EdtValidade->setFocus();
}

bool TGeralValidade::SalvarClick() {
    // A null QDate stands for "no expiry date" in the call to GravaValidade().
    const QDate d = CkSemData->isChecked() ? QDate() : EdtValidade->date();
    if (!GravaValidade(recno_, empresa_, codigo_, EdtLote->text().trimmed(), EdtNumeroSerie->text().trimmed(), d,
                       TextoParaFloat(EdtSaldo->text()))) {
        // On a refusal the typed values stay in the fields and the list is not read again, so the
        // user can correct and save once more.
        EdtValidade->setFocus();
        return false;
    }
    // Reads back just the batch that was saved, trimmed the same way as when it was written.
    // abre() then selects the first row, so recno_ afterwards belongs to that row.
    abre(QStringLiteral("select * from validade where Empresa=") + Aspas(empresa_) + QStringLiteral(" and Codigo=") +
         Aspas(codigo_) + QStringLiteral(" and Lote=") + Aspas(EdtLote->text().trimmed()));
    return true;
}

void TGeralValidade::ExcluirClick() {
    if (recno_.isEmpty()) return;
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja excluir este registro ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM")
        return;
    if (!ExecutaSql(QStringLiteral("delete from validade where recno=") + Aspas(recno_))) return;  // shown by the executor; the lot stays;
    recno_.clear();
    abre(QStringLiteral("select * from validade ") + condicao_ + QStringLiteral(" order by Codigo"));
}

void TGeralValidade::FiltrarClick() {
    // The condition is kept in condicao_ so that the list can be read again under the same filter
    // after a deletion. It is pasted between the table name and "order by", so it has to be either
    // empty or a complete clause.
    condicao_ = FiltroValidade(FiltroEmpresa->currentText(), FiltroCodigo->text(), FiltroLote->text(), FiltroSerie->text());
    abre(QStringLiteral("select * from validade ") + condicao_ + QStringLiteral(" order by Codigo"));
    Grade->setFocus();
}

// Ties each class name to a factory and to a named entry that unpacks the text arguments by
// position. The entries leave out the modal argument, so windows opened this way run modally. The
// qobject_cast guards against a widget of another class.
void RegistraTelasSeriais() {
    RegistraFormulario(QStringLiteral("TLancSeriais"), [] { return new TLancSeriais; });
    RegistraEntrada(QStringLiteral("TLancSeriais"), QStringLiteral("LancamentoSerial"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* t = qobject_cast<TLancSeriais*>(f))
            t->LancamentoSerial(Arg(p, 0), Arg(p, 1), Arg(p, 2), Arg(p, 3), Arg(p, 4), Arg(p, 5), Arg(p, 6), Arg(p, 7),
                                Arg(p, 8), Arg(p, 9));
    });
    RegistraFormulario(QStringLiteral("TEstoqueSerial"), [] { return new TEstoqueSerial; });
    RegistraEntrada(QStringLiteral("TEstoqueSerial"), QStringLiteral("Executar"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* t = qobject_cast<TEstoqueSerial*>(f)) t->Executar(Arg(p, 0), Arg(p, 1));
    });
    RegistraFormulario(QStringLiteral("TGeralValidade"), [] { return new TGeralValidade; });
    RegistraEntrada(QStringLiteral("TGeralValidade"), QStringLiteral("ExecutarValidade"), [](QWidget* f, const PedidoEntrada& p) {
        auto* t = qobject_cast<TGeralValidade*>(f);
        if (!t) return;
        // The answer is collected in a local variable because the dialog may already be deleted
        // when ExecutarValidade() returns. The caller's reply is written only if there is an
        // answer, and is otherwise left as it was.
        QString resultado;
        t->ExecutarValidade(Arg(p, 0), Arg(p, 1), Arg(p, 2), Arg(p, 3), &resultado);
        if (p.resposta && !resultado.isEmpty()) *p.resposta = resultado;
    });
}
