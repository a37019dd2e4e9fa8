/*
 * Shows the window of the stock recount and runs the count in the same thread that draws it. The
 * count reports each step through a callback that moves the bar and lets the window repaint, while
 * `contando_` keeps a second count from starting in between. The full count leaves its result on
 * screen until a timer closes the window; the short one closes it straight away. Other screens
 * reach it by name through the entries registered at the end.
 */
#include "movement/telas/ContagemEstoqueTela.h"

#include "formularios/RegistroFormularios.h"
#include "movement/ContagemEstoque.h"
#include "movement/telas/EstoqueAjuste.h"
#include "movement/telas/EstoqueTransferencia.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "platform/ui/Formularios.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QVBoxLayout>

TFrmContagemEstoque::TFrmContagemEstoque(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FrmContagemEstoque"));
    setWindowTitle(QStringLiteral("Contagem de Estoque"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    PnGeral = new QWidget(this);
    PnGeral->setObjectName(QStringLiteral("PnGeral"));
    raiz->addWidget(PnGeral);
    auto* geral = new QVBoxLayout(PnGeral);
    LbProgresso = new QLabel(QStringLiteral("Recontagem dos saldos de estoque a partir das movimentações."), PnGeral);
    LbProgresso->setObjectName(QStringLiteral("LbProgresso"));
    LbProgresso->setWordWrap(true);
    LbProgresso->setMinimumHeight(60);
    geral->addWidget(LbProgresso);
    PnProgresso = new QWidget(PnGeral);
    PnProgresso->setObjectName(QStringLiteral("PnProgresso"));
    auto* progresso = new QHBoxLayout(PnProgresso);
    progresso->setContentsMargins(0, 0, 0, 0);
    Progresso = new QProgressBar(PnProgresso);
    Progresso->setObjectName(QStringLiteral("Progresso"));
    // Andamento moves the bar one step per report and stops at this maximum, so further reports
    // change only the text.
    Progresso->setRange(0, 7);
    progresso->addWidget(Progresso);
    PnProgresso->hide();
    geral->addWidget(PnProgresso);
    CkContarHistorico = new QCheckBox(QStringLiteral("Contar histórico"), PnGeral);
    CkContarHistorico->setObjectName(QStringLiteral("CkContarHistorico"));
    geral->addWidget(CkContarHistorico);
    auto* pn1 = new QHBoxLayout;
    pn1->addStretch();
    BtSiga = new QPushButton(QStringLiteral("&Executar"), PnGeral);
    BtSiga->setObjectName(QStringLiteral("BtSiga"));
    BtSiga->setToolTip(QStringLiteral("Executar ( Alt + S )"));
    BtSaida = new QPushButton(QStringLiteral("Saída"), PnGeral);
    BtSaida->setObjectName(QStringLiteral("BtSaida"));
    BtSaida->setToolTip(QStringLiteral("Saída"));
    pn1->addWidget(BtSiga);
    pn1->addWidget(BtSaida);
    geral->addLayout(pn1);
    // A click, or Alt+E from the caption's mnemonic, asks for the full count. Alt+S is caught in
    // keyPressEvent and asks for the short one.
    connect(BtSiga, &QPushButton::clicked, this, [this] { BtSigaClick(true); });
    connect(BtSaida, &QPushButton::clicked, this, &TFrmContagemEstoque::BtSaidaClick);
    TempoSaida.setInterval(20000);
    TempoSaida.setSingleShot(true);
    connect(&TempoSaida, &QTimer::timeout, this, &QDialog::close);
    AjustaForm(this);
    setMinimumWidth(420);
}

void TFrmContagemEstoque::MostraContagem(bool historico, const QString& modo) {
    CkContarHistorico->setChecked(historico);
    MostraDialogo(this, modo == QLatin1String("M"));
}

void TFrmContagemEstoque::Andamento(const QString& texto) {
    LbProgresso->setText(texto);
    Progresso->setValue(qMin(Progresso->value() + 1, Progresso->maximum()));
    // Repaints and timers are served during the count, but clicks and keys are held back in the
    // queue.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmContagemEstoque::BtSigaClick(bool doBotao) {
    // A second click while counting would start a second count.
    if (contando_) return;
    // Set back on whichever way the method is left, an exception included, so a failed count does
    // not block the next one.
    const QScopedValueRollback<bool> contando(contando_, true);
    BtSiga->setEnabled(false);
    PnProgresso->show();
    Progresso->setValue(0);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const AvisoContagem aviso = [this](const QString& texto) { Andamento(texto); };
    if (!doBotao) {
        // Each failed statement was logged; the person is told before the
        // window closes.
        if (ContagemCurta(CkContarHistorico->isChecked(), aviso) > 0)
            Mensagem(UsuarioLogado + QStringLiteral(", a contagem não foi concluída por inteiro, veja o registro de "
                                                    "atividades !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        // The window deletes itself on close, but Qt defers that to the event loop, so `contando_`
        // can still be set back when this method returns.
        close();
        return;
    }
    const ResultadoContagem r = ContagemCompleta(CkContarHistorico->isChecked(), aviso);
    PnProgresso->hide();
    LbProgresso->setText(r.texto);
    // Failed statements or lost items also bring a message, besides the result already put in the
    // label.
    if (r.falhas || r.perdidos) Mensagem(r.texto, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
    BtSiga->setEnabled(true);
    // Started last, after the message has returned, so reading it does not use up the 20 seconds.
    // A further full count starts the time anew.
    TempoSaida.start();
}

void TFrmContagemEstoque::BtSaidaClick() {
    // Keeps the timer from closing the window a second time.
    TempoSaida.stop();
    close();
}

void TFrmContagemEstoque::keyPressEvent(QKeyEvent* evento) {
    if ((evento->modifiers() & Qt::AltModifier) && evento->key() == Qt::Key_S) {
        // The key is used up here and does not reach QDialog.
        BtSigaClick(false);
        return;
    }
    QDialog::keyPressEvent(evento);
}

void RegistraContagemEstoque() {
    // The recount routine is installed along with the screens, so this function has to run before
    // anything relies on either.
    InstalaContagemSaldo();
    // The stock maintenance screens that offer or run a recount.
    RegistraEstoqueAjuste();
    RegistraEstoqueTransferencia();
    const QString classe = QStringLiteral("TFrmContagemEstoque");
    RegistraFormulario(classe, [] { return new TFrmContagemEstoque; });
    // The caller's arguments arrive as texts: "1" or "true" in any case ticks the history box, and
    // a missing one counts as not ticked. The second argument is the mode.
    RegistraEntrada(classe, QStringLiteral("MostraContagem"), [](QWidget* f, const PedidoEntrada& p) {
        if (auto* d = qobject_cast<TFrmContagemEstoque*>(f))
            d->MostraContagem(p.argumentos.value(0) == QLatin1String("1") ||
                                  p.argumentos.value(0).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0,
                              p.argumentos.value(1));
    });
    // Called from another screen there is no button behind the call, hence the short count.
    RegistraEntrada(classe, QStringLiteral("BtSigaClick"), [](QWidget* f, const PedidoEntrada&) {
        if (auto* d = qobject_cast<TFrmContagemEstoque*>(f)) d->BtSigaClick(false);
    });
}
