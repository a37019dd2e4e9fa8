/*
 * Lets the user pick a company from a combo and, when a document number was given, moves that
 * document to the picked company before closing. Prepara stores the request and decides whether a
 * dialog is needed, AtivarEmpresa runs it modally, and BtSigaClick makes the choice. The outcome
 * travels in escolhida, not in the dialog's result code: empty means that nothing was chosen or
 * that the move was refused. Other code arrives through EscolheEmpresa or the hook installed at
 * the end.
 */
#include "common/telas/QxEmpresa.h"

#include "common/TrocaEmpresa.h"
#include "common/telas/ListasTabela.h"
#include "core/Globais.h"
#include "core/Proceda.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TFrmEscolherEmpresa::TFrmEscolherEmpresa(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FrmEscolherEmpresa"));
    setWindowTitle(QStringLiteral("Escolher Empresa"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Not deleted on close: exec() would delete it before the choice is read;
    // its caller deletes it after reading.
    auto* layout = new QVBoxLayout(this);
    auto* rotulo = new QLabel(QStringLiteral("Definir empresa"), this);
    QFont negrito = rotulo->font();
    negrito.setBold(true);
    rotulo->setFont(negrito);
    CbNovaEmpresa = new QComboBox(this);
    CbNovaEmpresa->setObjectName(QStringLiteral("CbNovaEmpresa"));
    CbNovaEmpresa->setMinimumWidth(260);
    BtSiga = new QPushButton(QStringLiteral("Siga"), this);
    BtSiga->setObjectName(QStringLiteral("BtSiga"));
    BtSiga->setToolTip(QStringLiteral("Siga ( enter )"));
    BtSaida = new QPushButton(QStringLiteral("Saída"), this);
    BtSaida->setObjectName(QStringLiteral("BtSaida"));
    BtSaida->setToolTip(QStringLiteral("Saída ( Esc )"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtSiga);
    botoes->addWidget(BtSaida);
    layout->addWidget(rotulo);
    layout->addWidget(CbNovaEmpresa);
    layout->addLayout(botoes);
    connect(BtSiga, &QPushButton::clicked, this, &TFrmEscolherEmpresa::BtSigaClick);
    connect(BtSaida, &QPushButton::clicked, this, &QDialog::reject);
}

// Clearing escolhida first matters because Esc and Saída leave it untouched, so a reused form
// would otherwise report the earlier choice. Without FormProceda the combo is not filled here, and
// on a new form the method returns false with an empty choice.
bool TFrmEscolherEmpresa::Prepara(const QString& antiga, const QString& preselecionada, const QString& numero,
                                  const QString& cabecalho, const QString& detalhe) {
    antiga_ = antiga;
    numero_ = numero;
    cabecalho_ = cabecalho;
    detalhe_ = detalhe;
    escolhida.clear();
    if (FormProceda)
        PreencheCombo(CbNovaEmpresa, FormProceda->Tmp, TabelaTempEmpresaV, QStringLiteral("descricao"), QString(),
                      QString(), false, true);
    // findText gives -1 for a company not in the list, and the combo then keeps the row it already
    // has.
    const int i = CbNovaEmpresa->findText(preselecionada);
    if (i >= 0) CbNovaEmpresa->setCurrentIndex(i);
    if (CbNovaEmpresa->count() < 2) {
        // One company only: it is the answer, and no document moves.
        if (CbNovaEmpresa->count() == 1) escolhida = CbNovaEmpresa->itemText(0);
        return false;
    }
    return true;
}

QString TFrmEscolherEmpresa::AtivarEmpresa(const QString& antiga, const QString& preselecionada, const QString& numero,
                                           const QString& cabecalho, const QString& detalhe) {
    if (Prepara(antiga, preselecionada, numero, cabecalho, detalhe)) {
        adjustSize();
        exec();
    }
    return escolhida;
}

// An empty number means there is no document to move, so the choice stands by itself. A refused
// move empties escolhida, yet the dialog still closes with accept(), so callers must test the
// text.
void TFrmEscolherEmpresa::BtSigaClick() {
    escolhida = CbNovaEmpresa->currentText();
    if (!numero_.isEmpty() && !TrocaEmpresaDocumento(antiga_, escolhida, numero_, cabecalho_, detalhe_))
        escolhida.clear();
    accept();
}

// Enter confirms just like the button; other keys go on to QDialog, whose own handling makes Esc
// reject.
void TFrmEscolherEmpresa::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        BtSigaClick();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void EscolheEmpresa(const QString& antiga, const QString& preselecionada, const QString& numero,
                    const QString& cabecalho, const QString& detalhe, QString& escolhida) {
    auto* form = new TFrmEscolherEmpresa();
    QPointer<TFrmEscolherEmpresa> guarda(form);
    escolhida = form->AtivarEmpresa(antiga, preselecionada, numero, cabecalho, detalhe);
    if (guarda) guarda->deleteLater();
}

// Turns the output parameter into the return value the hook expects.
void InstalaEscolheEmpresa() {
    EscolheEmpresaGancho = [](const QString& antiga, const QString& preselecionada, const QString& numero,
                              const QString& cabecalho, const QString& detalhe) {
        QString escolhida;
        EscolheEmpresa(antiga, preselecionada, numero, cabecalho, detalhe, escolhida);
        return escolhida;
    };
}
