#include "movement/telas/DialogosMovimento.h"

#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A point typed in a number edit arrives as a comma; Enter goes to the next
// control.  True when the key was handled.
bool TeclaEdit(QWidget* janela, QObject* objeto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress || !qobject_cast<EditDados*>(objeto)) return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    if (k->text() == u".") {
        QKeyEvent virgula(QEvent::KeyPress, Qt::Key_Comma, k->modifiers(), QStringLiteral(","));
        QApplication::sendEvent(objeto, &virgula);
        return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
        static_cast<EditDados*>(objeto)->ligacao().confirma();
        Q_UNUSED(janela);
        if (QWidget* proximo = static_cast<QWidget*>(objeto)->nextInFocusChain()) proximo->setFocus();
        return true;
    }
    return false;
}

}  // namespace

TEstoqueMovimentoImportacao::TEstoqueMovimentoImportacao(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("EstoqueMovimentoImportacao"));
    setWindowTitle(QStringLiteral("Despesas de importação"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    auto* campos = new QGridLayout;
    const QHash<QString, QString> sped = RotulosConfigSped();
    int i = 0;
    for (const ColunaImportacao& c : ColunasImportacao()) {
        const QString coluna = QString::fromUtf16(c.coluna);
        auto* l = new QLabel(QString::fromUtf16(c.rotulo), this);
        const QString chave = QString::fromUtf16(c.rotuloSped).toLower();
        // The installation names its own charges; a charge it leaves unnamed has no caption.
        if (!chave.isEmpty() && sped.contains(chave)) {
            if (sped.value(chave).isEmpty()) l->hide();
            else l->setText(sped.value(chave));
        }
        auto* e = new EditDados(this);
        e->setObjectName(coluna);
        e->setAlignment(Qt::AlignRight);
        e->liga(&regras_.Venda, coluna);
        e->installEventFilter(this);
        rotulos_.insert(coluna, l);
        edits_.insert(coluna, e);
        campos->addWidget(l, i / 2, (i % 2) * 2);
        campos->addWidget(e, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    raiz->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* executar = new QPushButton(QStringLiteral("&Gravar"), this);
    executar->setObjectName(QStringLiteral("BtSalvar"));
    executar->setToolTip(QStringLiteral("Executar"));
    auto* sair = new QPushButton(QStringLiteral("Esc"), this);
    sair->setObjectName(QStringLiteral("BtSair"));
    sair->setToolTip(QStringLiteral("Saída"));
    botoes->addWidget(executar);
    botoes->addWidget(sair);
    raiz->addLayout(botoes);
    connect(executar, &QPushButton::clicked, this, [this] { ExecutarClick(); });
    connect(sair, &QPushButton::clicked, this, &QDialog::close);
}

bool TEstoqueMovimentoImportacao::Prepara(const QString& recno) {
    if (!regras_.Abre(recno)) return false;
    setWindowTitle(regras_.Titulo());
    return true;
}

void TEstoqueMovimentoImportacao::MostraImportacao(const QString& recno) {
    Prepara(recno);
    QApplication::restoreOverrideCursor();
    exec();
}

void TEstoqueMovimentoImportacao::ExecutarClick() {
    for (EditDados* e : edits_) e->ligacao().confirma();
    try {
        regras_.Executar();
    } catch (const AbortoSilencioso&) {
    }
}

bool TEstoqueMovimentoImportacao::eventFilter(QObject* objeto, QEvent* evento) {
    if (TeclaEdit(this, objeto, evento)) return true;
    return QDialog::eventFilter(objeto, evento);
}

void TEstoqueMovimentoImportacao::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void RegistraDialogosMovimento() {
    RegistraFormulario(QStringLiteral("TEstoqueMovimentoImportacao"), [] { return new TEstoqueMovimentoImportacao; });
    RegistraEntrada(QStringLiteral("TEstoqueMovimentoImportacao"), QStringLiteral("MostraImportacao"),
                    [](QWidget* f, const PedidoEntrada& pedido) {
                        if (auto* d = qobject_cast<TEstoqueMovimentoImportacao*>(f))
                            d->MostraImportacao(pedido.argumentos.value(0));
                    });
}
