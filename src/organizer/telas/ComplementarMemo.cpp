/*
 * Asks for a free-text note and passes it, with the table, column and record chosen by the opener,
 * to ComplementaMemo. Ativar stores that target and runs the dialog; the button or Alt+S leads to
 * BtSigaClick, which writes the note and closes; Ativar then returns the stored answer.
 */
#include "organizer/telas/ComplementarMemo.h"

#include "organizer/ComplementoMemo.h"
#include "platform/ui/Formularios.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmComplementarMemo::TFrmComplementarMemo(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FrmComplementarMemo"));
    setWindowTitle(QStringLiteral("Complementar observação livre"));
    auto* l = new QVBoxLayout(this);
    MemoDestino = new QPlainTextEdit(this);
    MemoDestino->setObjectName(QStringLiteral("MemoDestino"));
    MemoDestino->setFrameShape(QFrame::NoFrame);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setBold(true);
    MemoDestino->setFont(fonte);
    // Keys go to the focused memo, not to the dialog, so the filter sits on the memo to see Alt+S
    // first.
    MemoDestino->installEventFilter(this);
    l->addWidget(MemoDestino);
    auto* b = new QHBoxLayout;
    BtSiga = new QPushButton(QStringLiteral("Siga"), this);
    BtSiga->setObjectName(QStringLiteral("BtSiga"));
    BtSiga->setToolTip(QStringLiteral("Executa função Alt + S"));
    BtSaida = new QPushButton(QStringLiteral("Saída"), this);
    BtSaida->setObjectName(QStringLiteral("BtSaida"));
    BtSaida->setToolTip(QStringLiteral("Saída"));
    b->addStretch();
    b->addWidget(BtSiga);
    b->addWidget(BtSaida);
    l->addLayout(b);
    connect(BtSiga, &QPushButton::clicked, this, &TFrmComplementarMemo::BtSigaClick);
    connect(BtSaida, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 220);
}

bool TFrmComplementarMemo::Ativar(const QString& tabela, const QString& coluna, const QString& recno, const QString& titulo) {
    // An empty caption keeps the one set by the constructor.
    if (!titulo.isEmpty()) setWindowTitle(titulo);
    // Cleared before the run, so leaving by the exit button gives false.
    resultado_ = false;
    tabela_ = tabela;
    coluna_ = coluna;
    recno_ = recno;
    // Kept through the run: the registry makes this dialog free itself on
    // close, and the answer is read after the person has left it.
    ExecutaDialogo(this);
    return resultado_;
}

void TFrmComplementarMemo::BtSigaClick() {
    // The answer is stored before accept() ends the run. The dialog closes on a failed write too,
    // and Ativar then returns false.
    resultado_ = ComplementaMemo(tabela_, coluna_, recno_, MemoDestino->toPlainText());
    accept();
}

bool TFrmComplementarMemo::eventFilter(QObject* o, QEvent* e) {
    if (o == MemoDestino && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The modifiers must be exactly Alt, so Alt+Shift+S passes through. Returning true
        // swallows the key before the memo handles it.
        if (k->key() == Qt::Key_S && k->modifiers() == Qt::AltModifier) {
            BtSigaClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
