/*
 * Lists a product's grid cells with their balances in two read-only windows that share one fill
 * function. PreencheSaldoGrade reads the cells, fills the table and returns their sum;
 * TGradeSaldoForm ignores the sum, while TEstoqueGradeSaldo shows it together with the balance its
 * caller passed in. TEstoqueGradeSaldo first checks that the product has grid movement, and can
 * open the movement rows for the company and code it was given. Both windows free themselves on
 * closing and are registered to be opened by name.
 */
#include "products/telas/GradeSaldo.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "formularios/RegistroFormularios.h"
#include "products/SaldoGradeProduto.h"
#include "schema/CarregaConfiguracao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Both windows use the same three columns, description 1, description 2 and balance; each sets its
// own titles.
QTableWidget* NovaGrade(QWidget* pai) {
    auto* g = new QTableWidget(0, 3, pai);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}
}  // namespace

// The rows and the returned sum come from the same list of cells, so the total always matches what
// is shown. A product without cells leaves the table empty.
qint64 PreencheSaldoGrade(QTableWidget* grade, const QString& idEstoque) {
    const auto celulas = CelulasSaldoGrade(idEstoque);
    // Drops earlier rows, so the same table can be filled again without duplicates.
    grade->setRowCount(0);
    for (const auto& c : celulas) {
        const int r = grade->rowCount();
        grade->insertRow(r);
        grade->setItem(r, 0, new QTableWidgetItem(c.descricao1));
        grade->setItem(r, 1, new QTableWidgetItem(c.descricao2));
        auto* s = new QTableWidgetItem(QString::number(c.saldo));
        s->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grade->setItem(r, 2, s);
    }
    // The second description is filled in either way and only hidden when the configuration has
    // none, which keeps the balance in column 2 in both cases.
    grade->setColumnHidden(1, !TemSegundaDescricaoGrade());
    return SomaSaldoGrade(celulas);
}

TGradeSaldoForm::TGradeSaldoForm(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("GradeSaldoForm"));
    setWindowTitle(QStringLiteral("Saldo Grade"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    Grade = NovaGrade(this);
    // The titles come from the configuration, with a fixed text for each one left empty.
    Grade->setHorizontalHeaderLabels({ConfigGlobal.TiTuloGrade1.isEmpty() ? QStringLiteral("Descrição 1") : ConfigGlobal.TiTuloGrade1,
                                      ConfigGlobal.TiTuloGrade2.isEmpty() ? QStringLiteral("Descrição 2") : ConfigGlobal.TiTuloGrade2,
                                      QStringLiteral("Saldo")});
    Grade->resizeColumnsToContents();  // the titles whole
    raiz->addWidget(Grade);
    auto* esc = new QPushButton(QStringLiteral("Esc"), this);
    connect(esc, &QPushButton::clicked, this, &QDialog::close);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(esc);
    raiz->addLayout(b);
    resize(420, 360);
}

// In modal use the window is already deleted when exec() returns, because of WA_DeleteOnClose;
// nothing that touches a member may follow it.
void TGradeSaldoForm::ExibirSaldoGrade(const QString& idEstoque, bool modal) {
    PreencheSaldoGrade(Grade, idEstoque);
    if (modal) exec();
    else show();
}

TEstoqueGradeSaldo::TEstoqueGradeSaldo(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("EstoqueGradeSaldo"));
    setWindowTitle(QStringLiteral("Saldo de grade"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    LbEmpresa = new QLabel(this);
    LbEmpresa->setToolTip(QStringLiteral("Empresa e código do produto"));
    LbDescricao = new QLabel(this);
    LbDescricao->setToolTip(QStringLiteral("Descrição do Produto"));
    LbSaldo = new QLabel(this);
    LbSaldo->setToolTip(QStringLiteral("Saldo produto"));
    LbSaldo->setStyleSheet(QStringLiteral("font-weight:bold;"));
    for (QLabel* l : {LbEmpresa, LbDescricao, LbSaldo}) raiz->addWidget(l);
    Grade = NovaGrade(this);
    Grade->setHorizontalHeaderLabels({QStringLiteral("Descrição 1"), QStringLiteral("Descrição 2"), QStringLiteral("Saldo")});
    raiz->addWidget(Grade);
    auto* b = new QHBoxLayout;
    auto* executar = new QPushButton(QStringLiteral("Executar"), this);
    auto* saida = new QPushButton(QStringLiteral("Saída"), this);
    b->addWidget(executar);
    b->addStretch();
    b->addWidget(saida);
    raiz->addLayout(b);
    connect(executar, &QPushButton::clicked, this, &TEstoqueGradeSaldo::ExecutarClick);
    connect(saida, &QPushButton::clicked, this, &QDialog::close);
    resize(460, 400);
}

// Checks for movement before filling anything, so a product without it gets the message and no
// window. The balance arrives as text from the caller and is not read here; the cells' sum is
// worked out from the grid just filled.
bool TEstoqueGradeSaldo::MontaGrade(const QString& idEstoque, const QString& empresa, const QString& codigo,
                                    const QString& descricao, const QString& saldo, bool modal) {
    // Kept for ExecutarClick, which runs later from the button and has no arguments of its own.
    empresa_ = empresa;
    codigo_ = codigo;
    if (!TemMovimentoGrade(empresa, codigo)) {
        Mensagem(MensagemSemMovimentoGrade(empresa, codigo, descricao), QStringLiteral("Atenção"));
        // The window was never shown, but with WA_DeleteOnClose close() also frees it, so the
        // caller must not use it after a false.
        close();
        return false;
    }
    LbEmpresa->setText(PrimeiraMaiuscula(empresa) + QStringLiteral(" - ") + codigo);
    LbDescricao->setText(PrimeiraMaiuscula(descricao));
    const qint64 soma = PreencheSaldoGrade(Grade, idEstoque);
    LbSaldo->setText(TextoSaldosGrade(saldo, soma));
    // After a modal exec() the object is gone, which is why only a constant is returned below.
    if (modal) exec();
    else show();
    return true;
}

// Opens the movement editor of TTabelasAdmin on the grademovimento rows of this company and
// product, in recno order. It depends on MontaGrade having set empresa_ and codigo_; before that
// the query would look for empty values.
void TEstoqueGradeSaldo::ExecutarClick() {
    PedidoEntrada p;
    p.entrada = QStringLiteral("EditarGradeMovimento");
    p.argumentos = {QStringLiteral("M"), QStringLiteral("select * from grademovimento where empresa=") + Aspas(empresa_) +
                                             QStringLiteral(" and codigo=") + Aspas(codigo_) + QStringLiteral(" order by recno")};
    p.modal = true;
    AbreEntrada(QStringLiteral("TTabelasAdmin"), p);
}

void RegistraTelasGradeSaldo() {
    const QString saldo = QStringLiteral("TGradeSaldoForm");
    RegistraFormulario(saldo, [] { return new TGradeSaldoForm; });
    RegistraEntrada(saldo, QStringLiteral("ExibirSaldoGrade"), [](QWidget* f, const PedidoEntrada& p) {
        // value(0) gives an empty string when the argument is missing, and the caller's modal
        // choice is passed on.
        if (auto* t = qobject_cast<TGradeSaldoForm*>(f)) t->ExibirSaldoGrade(p.argumentos.value(0), p.modal);
    });
    const QString estoque = QStringLiteral("TEstoqueGradeSaldo");
    RegistraFormulario(estoque, [] { return new TEstoqueGradeSaldo; });
    RegistraEntrada(estoque, QStringLiteral("MontaGrade"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* t = qobject_cast<TEstoqueGradeSaldo*>(f))
            t->MontaGrade(p.argumentos.value(0), p.argumentos.value(1), p.argumentos.value(2), p.argumentos.value(3),
                          p.argumentos.value(4), p.modal);
    });
}
