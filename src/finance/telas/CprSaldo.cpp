/*
 * Asks for a period, an account and a company, has the bank balance computed and then opens the
 * list of the results. DadosEntradaSaldo() prepares the fields according to the user's rights and
 * shows the form. SigaSaldoClick() checks the dates, runs ProcessaSaldoNovo() with the progress
 * bar as its feedback, and steps aside while the list is open. The registration at the end also
 * covers the statement and DRE forms, so that they can be opened by name.
 */
#include "finance/telas/CprSaldo.h"

#include "common/telas/ListasTabela.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "finance/SaldoBancario.h"
#include "finance/telas/Extrato.h"
#include "finance/telas/FormDre.h"
#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/Formularios.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The mask keeps the slashes at fixed positions, which DataPelosCaracteres() depends on when it
// cuts day, month and year out of the text.
QLineEdit* Data(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setMaximumWidth(110);
    return e;
}

// Builds an editable list, so the user may pick an item or type a name; SigaSaldoClick() reads the
// text, not the index.
QComboBox* Combo(QWidget* pai, const char* nome) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setEditable(true);
    c->setMinimumWidth(220);
    // Typed names go upper case, as the register keeps them.
    QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [c](const QString& t) {
        // Text already in upper case is left alone. Otherwise setText() would send the cursor to
        // the end, so its position is saved and put back, which lets the user correct the middle
        // of a name. setText() does not emit textEdited, so there is no loop.
        if (t == t.toUpper()) return;
        const int pos = c->lineEdit()->cursorPosition();
        c->lineEdit()->setText(t.toUpper());
        c->lineEdit()->setCursorPosition(pos);
    });
    return c;
}

// The date as its characters say (day 1-2, month 4-5, year 7-10).
bool DataPelosCaracteres(const QString& t) { return QDate(t.mid(6, 4).toInt(), t.mid(3, 2).toInt(), t.left(2).toInt()).isValid(); }

}  // namespace

// Closing the form also disposes of it, so each opening starts from a newly built one.
TFrmCprSaldo::TFrmCprSaldo(QWidget* pai) : QWidget(pai, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmCprSaldo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Saldo bancário"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral(" Saldo de Conta Bancária"), this);
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:4px"));
    raiz->addWidget(titulo);
    auto* g = new QGridLayout;
    InicioSaldo = Data(this, "InicioSaldo");
    FimSaldo = Data(this, "FimSaldo");
    DbEmpresa = Combo(this, "DbEmpresa");
    DblConta = Combo(this, "DblConta");
    g->addWidget(new QLabel(QStringLiteral("Período Início"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Período Fim"), this), 0, 1);
    g->addWidget(InicioSaldo, 1, 0);
    g->addWidget(FimSaldo, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Empresa conta corrente"), this), 2, 0, 1, 2);
    g->addWidget(DbEmpresa, 3, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Conta Corrente"), this), 4, 0, 1, 2);
    g->addWidget(DblConta, 5, 0, 1, 2);
    CkInvestimento = new QCheckBox(QStringLiteral("Conta Investimento"), this);
    CkInvestimento->setObjectName(QStringLiteral("CkInvestimento"));
    CkContaZerada = new QCheckBox(QStringLiteral("Contas  Zeradas"), this);
    CkContaZerada->setObjectName(QStringLiteral("CkContaZerada"));
    g->addWidget(CkInvestimento, 6, 0);
    g->addWidget(CkContaZerada, 6, 1);
    raiz->addLayout(g);
    Etapa = new QProgressBar(this);
    Etapa->setObjectName(QStringLiteral("Etapa"));
    // 0 is the resting state and 15 the last step the bar can show. QProgressBar ignores a value
    // outside this range, so a computation with more steps needs a wider range here.
    Etapa->setRange(0, 15);
    Etapa->setValue(0);
    raiz->addWidget(Etapa);
    auto* botoes = new QHBoxLayout;
    SigaSaldo = new QPushButton(QStringLiteral("Executar Alt + S"), this);
    SigaSaldo->setObjectName(QStringLiteral("SigaSaldo"));
    Sair = new QPushButton(QStringLiteral("Saída ( Esc )"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    botoes->addStretch();
    botoes->addWidget(SigaSaldo);
    botoes->addWidget(Sair);
    raiz->addLayout(botoes);
    // An abort raised during the checks or the computation ends here, with the form still open for
    // another try.
    connect(SigaSaldo, &QPushButton::clicked, this, [this] {
        try {
            SigaSaldoClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(Sair, &QPushButton::clicked, this, &QWidget::close);
}

void TFrmCprSaldo::DadosEntradaSaldo() {
    const bool investimento = TemDireito(QStringLiteral("cpracessoinvestimento"));
    // Unticked for everyone and enabled only with the right. SigaSaldoClick() tests both
    // conditions again before asking for investment accounts.
    CkInvestimento->setChecked(false);
    CkInvestimento->setEnabled(investimento);
    // The period starts on the first day of the current month: on 17/03/2025 the field gets
    // 01/03/2025.
    InicioSaldo->setText(QStringLiteral("01/") + MesDoisDigitos(DataHoje) + u'/' + AnoQuatroDigitos(DataHoje));
    FimSaldo->setText(DataParaTexto(DataHoje));
    Conexao& rede = FormProceda->ZelvarRede;
    PreencheCombo(DblConta, rede, QStringLiteral("conta"), QStringLiteral("ClienteConta"),
                  investimento ? QStringLiteral(" where ativa<>'N'")
                               : QStringLiteral("where tipo<>'I' and tipo<>'S' and ativa<>'N'"),
                  QString(), true, true);
    PreencheCombo(DbEmpresa, FormProceda->Tmp, TabelaTempEmpresaV, QStringLiteral("Descricao"), QString(), QString(),
                  true, true);
    // Both lists end with no selection and no text, so an untouched field sends an empty account
    // or company to the computation.
    DblConta->setCurrentIndex(-1);
    DbEmpresa->setCurrentIndex(-1);
    DblConta->setEditText(QString());
    DbEmpresa->setEditText(QString());
    adjustSize();
    ExibeFormulario(this, false);
}

bool TFrmCprSaldo::SigaSaldoClick() {
    // The result of ValidaData() is not used, so it can stop this method only by throwing. The
    // tests that follow look at the calendar itself: 31/02/2025 is cut into year 2025, month 2 and
    // day 31, which QDate refuses.
    ValidaData(InicioSaldo->text(), QStringLiteral("a data Início"), InicioSaldo);
    ValidaData(FimSaldo->text(), QStringLiteral("a data Fim"), FimSaldo);
    if (!DataPelosCaracteres(InicioSaldo->text())) {
        Mensagem(QStringLiteral("a data início do saldo está incorreta !!!"), QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        InicioSaldo->setFocus();
        return false;
    }
    if (!DataPelosCaracteres(FimSaldo->text())) {
        Mensagem(QStringLiteral("a data fim do saldo está incorreta !!!"), QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        FimSaldo->setFocus();
        return false;
    }
    // The dates travel as the text of the fields, and the same text is used again for the period
    // in the title argument below.
    ParametrosSaldo p;
    p.inicio = InicioSaldo->text();
    p.fim = FimSaldo->text();
    p.conta = DblConta->currentText();
    p.empresa = DbEmpresa->currentText();
    // Only a user who may see the investment accounts can tick the box.
    p.investimento = CkInvestimento->isChecked() && CkInvestimento->isEnabled();
    p.contaZerada = CkContaZerada->isChecked();
    // Override cursors are stacked, so this one needs exactly one restore on each way out. That is
    // why the computation is wrapped: any exception restores the cursor and goes on to the caller.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Etapa->setValue(1);
    try {
        // The list shows what was computed; an incomplete one has been told.
        static_cast<void>(ProcessaSaldoNovo(p, [this](int e) { Etapa->setValue(e); }));
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    Etapa->setValue(0);
    // The list is the registration form's, shown modally over the saldo rows.
    showMinimized();
    // This window stays on top of others, so it is minimized before the list opens. The request is
    // modal so that the call returns only after the list is closed; otherwise showNormal() would
    // bring this form back over it.
    PedidoEntrada pedido;
    pedido.entrada = QStringLiteral("EditarSaldo");
    // The list receives the period as one text, such as "01/03/2025 até 17/03/2025".
    pedido.argumentos = {p.inicio + QStringLiteral(" até ") + p.fim};
    pedido.modal = true;
    AbreEntrada(QStringLiteral("TTabelasAdmin"), pedido);
    showNormal();
    return true;
}

void TFrmCprSaldo::keyPressEvent(QKeyEvent* evento) {
    // Handled here because the button's caption has no & mnemonic, so Qt creates no Alt+S shortcut
    // for it. click() does nothing while the button is disabled.
    if (evento->key() == Qt::Key_S && (evento->modifiers() & Qt::AltModifier)) {
        SigaSaldo->click();
        return;
    }
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        // Enter on the end date goes back to the start date, so it circles between the two; from
        // any other control it moves on as Tab does.
        if (FimSaldo->hasFocus()) InicioSaldo->setFocus();
        else focusNextChild();
        return;
    }
    QWidget::keyPressEvent(evento);
}

// Must run before these forms are opened by name. The balance and statement forms get an entry
// that calls their starting method after creation, while TFormDre is given only its factory here.
void RegistraTelasVisoesFinanceiras() {
    RegistraFormulario(QStringLiteral("TFrmCprSaldo"), [] { return new TFrmCprSaldo; });
    RegistraEntrada(QStringLiteral("TFrmCprSaldo"), QStringLiteral("DadosEntradaSaldo"), [](QWidget* f, const PedidoEntrada&) {
        if (auto* tela = qobject_cast<TFrmCprSaldo*>(f)) tela->DadosEntradaSaldo();
    });
    RegistraFormulario(QStringLiteral("TExtratoBancario"), [] { return new TExtratoBancario; });
    RegistraEntrada(QStringLiteral("TExtratoBancario"), QStringLiteral("GeraExtrato"), [](QWidget* f, const PedidoEntrada&) {
        if (auto* tela = qobject_cast<TExtratoBancario*>(f)) tela->GeraExtrato();
    });
    RegistraFormulario(QStringLiteral("TFormDre"), [] { return new TFormDre; });
}
