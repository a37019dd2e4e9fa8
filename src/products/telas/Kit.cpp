/*
 * Shows the company's kits in a grid that is filtered as the user types, then either posts the
 * chosen kit into a document or leaves it in FormProceda for the caller. MontarKit stores the
 * document's data first, because TransfereClick reads it later. The outcome travels in postado_:
 * TransfereClick sets it, accept() fires finished, and MontarKit reads it there. The window frees
 * itself on closing, so a caller relies on the returned answer and not on the form.
 */
#include "products/telas/Kit.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "formularios/RegistroFormularios.h"
#include "products/KitMovimento.h"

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
// A missing argument reads as empty text, so a request without a kit opens the list, and one
// without a number hands the choice over in FormProceda.
QString Arg(const PedidoEntrada& p, int i) { return i < p.argumentos.size() ? p.argumentos[i] : QString(); }
}  // namespace

TKitTmpForm::TKitTmpForm(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("KitTmpForm"));
    setWindowTitle(QStringLiteral(" Tabela de Kits"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Filtrar Descrição"), this));
    EdtFiltro = new QLineEdit(this);
    topo->addWidget(EdtFiltro, 1);
    topo->addWidget(new QLabel(QStringLiteral("Qtde de Kits"), this));
    EdtQtdeKits = new QLineEdit(QStringLiteral("1"), this);
    EdtQtdeKits->setMaximumWidth(80);
    EdtQtdeKits->setAlignment(Qt::AlignRight);
    topo->addWidget(EdtQtdeKits);
    raiz->addLayout(topo);
    Grade = new QTableWidget(0, 3, this);
    Grade->setHorizontalHeaderLabels({QStringLiteral("Código do Kit"), QStringLiteral("Descrição"), QStringLiteral("Valor")});
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->verticalHeader()->setVisible(false);
    Grade->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    raiz->addWidget(Grade, 1);
    auto* botoes = new QHBoxLayout;
    auto* transfere = new QPushButton(QStringLiteral("Transfere Alt + S"), this);
    transfere->setShortcut(QKeySequence(QStringLiteral("Alt+S")));
    auto* saida = new QPushButton(QStringLiteral("Saída"), this);
    // Enter belongs to eventFilter in this window; an auto-default button could otherwise be
    // pressed by it.
    transfere->setAutoDefault(false);
    saida->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(transfere);
    botoes->addWidget(saida);
    raiz->addLayout(botoes);
    resize(560, 420);

    EdtFiltro->installEventFilter(this);
    EdtQtdeKits->installEventFilter(this);
    Grade->installEventFilter(this);
    connect(EdtFiltro, &QLineEdit::textEdited, this, &TKitTmpForm::Filtra);
    // The number of kits keys as the filter does: the list is read again by
    // the filter's own text (the typed number is a quantity, not part of a
    // description) and Enter goes to the list.
    connect(EdtQtdeKits, &QLineEdit::textEdited, this, &TKitTmpForm::Filtra);
    connect(transfere, &QPushButton::clicked, this, &TKitTmpForm::TransfereClick);
    connect(saida, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grade, &QTableWidget::cellDoubleClicked, this, [this] { TransfereClick(); });
}

bool TKitTmpForm::MontarKit(const QString& empresa, const QString& numero, const QString& kit, const QString& maquina,
                            const QString& tipo, bool modal) {
    empresa_ = empresa;
    numero_ = numero;
    maquina_ = maquina;
    tipo_ = tipo;
    postado_ = false;
    // Nothing is posted or listed unless CriarKitTmp succeeds; on failure the window closes and
    // the answer is false.
    if (!CriarKitTmp(empresa)) {
        close();
        return false;
    }
    // A given kit is posted once without showing the list. The answer is copied before close(),
    // which marks the window for deletion.
    if (!kit.trimmed().isEmpty()) {
        postado_ = LancarProdutosKit(empresa, numero, kit.trimmed(), maquina, tipo, 1);
        const bool r = postado_;
        close();
        return r;
    }
    Filtra();
    // A call that is not modal answers false at once, before the user has chosen anything.
    if (!modal) {
        show();
        return false;
    }
    // exec() frees the window when it closes: the answer is read before.
    bool resultado = false;
    connect(this, &QDialog::finished, this, [this, &resultado] { resultado = postado_; });
    exec();
    return resultado;
}

void TKitTmpForm::Filtra() {
    // The kit in focus stays in focus when it is still listed.
    const int antes = Grade->currentRow();
    const QString focado = antes >= 0 && Grade->item(antes, 0) ? Grade->item(antes, 0)->text() : QString();
    const auto kits = KitsListados(EdtFiltro->text());
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    Grade->setRowCount(0);
    for (const auto& k : kits) {
        const int r = Grade->rowCount();
        Grade->insertRow(r);
        Grade->setItem(r, 0, new QTableWidgetItem(k.codigo));
        Grade->setItem(r, 1, new QTableWidgetItem(k.descricao));
        // The value is only for display, in Brazilian format: 1234.5 is shown as 1.234,50.
        auto* v = new QTableWidgetItem(br.toString(k.valor, 'f', 2));
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Grade->setItem(r, 2, v);
    }
    // Row 0 takes the focus when nothing was focused before or when the filter has dropped that
    // kit.
    int linha = 0;
    for (int r = 0; r < Grade->rowCount() && !focado.isEmpty(); ++r)
        if (Grade->item(r, 0)->text() == focado) linha = r;
    if (Grade->rowCount() > 0) Grade->setCurrentCell(linha, 0);
}

void TKitTmpForm::TransfereClick() {
    const int r = Grade->currentRow();
    if (r < 0 || !Grade->item(r, 0)) return;
    const QString kit = Grade->item(r, 0)->text();
    double kits = TextoParaFloat(EdtQtdeKits->text());
    // Zero or a negative number counts as one kit, so 0 or -3 becomes 1.
    if (kits <= 0) kits = 1;
    if (!numero_.trimmed().isEmpty()) {
        postado_ = LancarProdutosKit(empresa_, numero_, kit, maquina_, tipo_, kits);
    } else {
        // With no document, postado_ stays false and the caller finds the choice in FormProceda.
        // The quantity goes over as text with a decimal comma: 2.5 becomes "2,5".
        FormProceda->Produto = kit;
        FormProceda->Qtde = QString::number(kits, 'g', 15).replace(u'.', u',');
    }
    // The window closes even when the posting failed, so the answer must come from postado_ and
    // not from the dialog's result code.
    accept();
}

bool TKitTmpForm::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Enter in either box only moves to the grid; a second Enter there takes the kit. The
            // key is consumed in both cases.
            if (o == Grade) TransfereClick();
            else Grade->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void RegistraTelaKit() {
    const QString classe = QStringLiteral("TKitTmpForm");
    RegistraFormulario(classe, [] { return new TKitTmpForm; });
    RegistraEntrada(classe, QStringLiteral("MontarKit"), [](QWidget* f, const PedidoEntrada& p) {
        auto* form = qobject_cast<TKitTmpForm*>(f);
        if (!form) return;
        // After a modal call the form is already freed, so from here on only the returned value is
        // used.
        const bool r = form->MontarKit(Arg(p, 0), Arg(p, 1), Arg(p, 2), Arg(p, 3), Arg(p, 4));
        if (p.resposta) *p.resposta = r;
    });
}
