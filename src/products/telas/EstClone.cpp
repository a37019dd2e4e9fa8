/*
 * Builds the clone dialog and turns its choices into a PedidoCloneEstoque for ExecutaClone, which
 * does the actual work. RegistraTelaClone makes the form reachable by name through its Executar
 * entry. Executar has to come before a run, since it stores the list's SQL and the product's recno
 * and fills the company boxes. SigaCloneClick, reached by the button or by Enter through the event
 * filter, then reads the widgets, shows the progress, and either closes the window or focuses the
 * box that ExecutaClone pointed at.
 */
#include "products/telas/EstClone.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "products/CloneEstoque.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// An argument the caller did not send becomes an empty string instead of an index out of range.
QString Arg(const PedidoEntrada& p, int i) { return i < p.argumentos.size() ? p.argumentos[i] : QString(); }

// The group's companies this workstation lists.
QStringList Empresas() {
    return ValoresSql(QStringLiteral("select Descricao from ") + TabelaTempEmpresaV + QStringLiteral(" order by Descricao"),
                      &FormProceda->ZelvarLocal);
}
}  // namespace

TEstoqueClone::TEstoqueClone(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("EstoqueClone"));
    setWindowTitle(QStringLiteral("Clonar estoque"));
    // The dialog deletes itself when closed, so it must be created with new, as the registered
    // factory does, and its pointer must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    // The four radio buttons share this parent, which makes them exclusive in Qt. This one has no
    // text of its own: the quantity and code boxes on its row serve as its caption.
    CkClonarUnico = new QRadioButton(this);
    CkClonarUnico->setChecked(true);
    g->addWidget(CkClonarUnico, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Informe qtde de clones"), this), 0, 1);
    EdClone = new QLineEdit(QStringLiteral("1"), this);
    EdClone->setMaximumWidth(70);
    g->addWidget(EdClone, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 3);
    EdCodigoClone = new QLineEdit(this);
    g->addWidget(EdCodigoClone, 0, 4);
    CkClonarEmpresa = new QRadioButton(QStringLiteral("       Clonar Todos os Itens para Empresa"), this);
    g->addWidget(CkClonarEmpresa, 1, 0, 1, 3);
    CbEmpresaClone = new QComboBox(this);
    CbEmpresaClone->setEditable(true);
    g->addWidget(CbEmpresaClone, 1, 3, 1, 2);
    CkClonarTodas = new QRadioButton(QStringLiteral("       Clonar para Todas as Empresas o ítem em foco"), this);
    g->addWidget(CkClonarTodas, 2, 0, 1, 5);
    CkIgualarPreco = new QRadioButton(
        QStringLiteral("              Igualar os itens filtrados com os preços, peso, grupo, subgrupo, fornecedor, unidade em "
                       "função da empresa escolhida abaixo"),
        this);
    g->addWidget(CkIgualarPreco, 3, 0, 1, 5);
    CbEmpresaPreco = new QComboBox(this);
    g->addWidget(CbEmpresaPreco, 4, 3, 1, 2);
    raiz->addLayout(g);
    Progresso = new QProgressBar(this);
    Progresso->setValue(0);
    raiz->addWidget(Progresso);
    auto* botoes = new QHBoxLayout;
    auto* siga = new QPushButton(QStringLiteral("Executar ( enter )"), this);
    auto* saida = new QPushButton(QStringLiteral("Saída ( esc )"), this);
    // With autoDefault off, the dialog does not turn Enter into a click on whichever button is
    // nearest; Enter is handled in eventFilter instead.
    siga->setAutoDefault(false);
    saida->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(siga);
    botoes->addWidget(saida);
    raiz->addLayout(botoes);
    connect(siga, &QPushButton::clicked, this, &TEstoqueClone::SigaCloneClick);
    connect(saida, &QPushButton::clicked, this, &QDialog::reject);
    // The target company is typed in upper case.
    connect(CbEmpresaClone, &QComboBox::editTextChanged, this, [this](const QString& t) {
        // setEditText raises this signal again, but the second time the text is already upper case
        // and the chain stops: "loja" becomes "LOJA" and "LOJA" changes nothing.
        if (t != t.toUpper()) CbEmpresaClone->setEditText(t.toUpper());
    });
    connect(EdCodigoClone, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited is raised only by the user's typing, so this setText does not call the
        // handler again.
        if (t != t.toUpper()) EdCodigoClone->setText(t.toUpper());
    });
    for (QWidget* w : std::initializer_list<QWidget*>{EdClone, EdCodigoClone, CbEmpresaPreco, CkClonarEmpresa, CkClonarTodas})
        w->installEventFilter(this);
}

void TEstoqueClone::Executar(const QString& sqlLista, const QString& recno, bool modal) {
    sqlLista_ = sqlLista;
    recno_ = recno;
    const QStringList empresas = Empresas();
    CbEmpresaPreco->clear();
    // Both lists begin with a blank entry, so no company is chosen until the user picks one.
    CbEmpresaPreco->addItem(QString());
    CbEmpresaPreco->addItems(empresas);
    CbEmpresaClone->clear();
    CbEmpresaClone->addItem(QString());
    CbEmpresaClone->addItems(empresas);
    adjustSize();
    // exec() returns only when the dialog is closed, while show() returns at once.
    if (modal) exec();
    else show();
}

void TEstoqueClone::SigaCloneClick() {
    PedidoCloneEstoque pedido;
    // Clonar único is the fallback when none of the other three is checked. The quantity, code and
    // companies are passed on as typed, without a check here.
    pedido.opcao = CkClonarEmpresa->isChecked() ? OpcaoClone::Empresa
                   : CkClonarTodas->isChecked() ? OpcaoClone::Todas
                   : CkIgualarPreco->isChecked() ? OpcaoClone::IgualarPreco
                                                 : OpcaoClone::Unico;
    pedido.quantidade = EdClone->text();
    pedido.codigo = EdCodigoClone->text();
    pedido.empresaDestino = CbEmpresaClone->currentText();
    pedido.empresaOrigem = CbEmpresaPreco->currentText();
    CampoClone campo = CampoClone::Nenhum;
    const bool feito = ExecutaClone(sqlLista_, recno_, pedido, &campo, [this](int posicao, int maximo) {
        // A maximum of 0 would turn the bar into Qt's endless busy indicator, so an empty job
        // counts as 1.
        Progresso->setMaximum(qMax(1, maximo));
        Progresso->setValue(posicao);
        // Lets the bar repaint during the run but keeps clicks and keys out, so a second run
        // cannot start inside the first.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    if (feito) {
        accept();
        return;
    }
    // A run that was not done leaves the window open with its values, and the focus goes to the
    // box to correct; with Nenhum it stays where it was.
    switch (campo) {
    case CampoClone::Quantidade: EdClone->setFocus(); break;
    case CampoClone::Codigo: EdCodigoClone->setFocus(); break;
    case CampoClone::EmpresaDestino: CbEmpresaClone->setFocus(); break;
    case CampoClone::EmpresaOrigem: CbEmpresaPreco->setFocus(); break;
    case CampoClone::Nenhum: break;
    }
}

bool TEstoqueClone::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            SigaCloneClick();
            return true;
        }
        if (o == CbEmpresaPreco && k->key() == Qt::Key_Delete) {
            // Index 0 is the blank entry added by Executar. The box is not editable, so this is
            // the quick way to empty it.
            CbEmpresaPreco->setCurrentIndex(0);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void RegistraTelaClone() {
    const QString classe = QStringLiteral("TEstoqueClone");
    RegistraFormulario(classe, [] { return new TEstoqueClone; });
    // The two arguments are the list's SQL and the recno, in that order. The modal parameter is
    // left at its default, so the caller waits for the dialog.
    RegistraEntrada(classe, QStringLiteral("Executar"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* form = qobject_cast<TEstoqueClone*>(f)) form->Executar(Arg(p, 0), Arg(p, 1));
    });
}
