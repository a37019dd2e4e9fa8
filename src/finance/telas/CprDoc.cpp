/*
 * Builds the window for a transfer between two accounts and hands the typed values, as text, to
 * OperacoesContas. Doc() loads the lists and resets the fields before showing the form.
 * SigaDocClick() then copies the fields into a PedidoTransferencia and either closes the form or
 * puts the focus on the field that was refused. The object names given in the constructor are part
 * of this path, because the refused field comes back as a name. The Siga button is a shared state:
 * SigaDocClick() turns it off and eventFilter() turns it on again.
 */
#include "finance/telas/CprDoc.h"

#include "common/telas/Calculadora.h"
#include "common/telas/Calendario.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "finance/OperacoesContas.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// An empty QComboBox selects its first item when items are added. Index -1 undoes that, so a list
// the user never touched gives an empty currentText() instead of the first account or company.
void Preenche(QComboBox* c, const QStringList& itens) {
    c->clear();
    c->addItems(itens);
    c->setCurrentIndex(-1);
}

}  // namespace

// WA_DeleteOnClose makes close() also dispose of the form, so a caller must not keep the pointer
// after Esc or a successful transfer.
TFrmCprDoc::TFrmCprDoc(QWidget* pai) : QWidget(pai, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmCprDoc"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("DOC - Transferência entre Contas"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral(" Doc -Transferência entre contas "), this);
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:4px"));
    raiz->addWidget(titulo);
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("PnTransferencia"));
    auto* g = new QGridLayout(painel);
    int linha = 0;
    // Puts a label on row linha and its field on the row below. linha is captured by reference, so
    // the caller adds 2 after each pair: the accounts take rows 0 and 1, the companies rows 2 and
    // 3.
    auto poe = [&](const QString& rotulo, QWidget* w, int coluna) {
        g->addWidget(new QLabel(rotulo, painel), linha, coluna);
        g->addWidget(w, linha + 1, coluna);
    };
    // Creates the combo straight into the member passed by reference. The object name must stay
    // equal to the one OperacoesContas reports, since SigaDocClick() searches by it, and the event
    // filter is what lets the field enable Siga again.
    auto combo = [&](QComboBox*& c, const char* nome) {
        c = new QComboBox(painel);
        c->setObjectName(QString::fromUtf8(nome));
        c->setMinimumWidth(200);
        c->installEventFilter(this);
        return c;
    };
    auto edit = [&](QLineEdit*& e, const char* nome) {
        e = new QLineEdit(painel);
        e->setObjectName(QString::fromUtf8(nome));
        e->installEventFilter(this);
        return e;
    };
    poe(QStringLiteral("Conta Saque"), combo(ContaSaque, "ContaSaque"), 0);
    poe(QStringLiteral("Conta Depósito"), combo(ContaDeposito, "ContaDeposito"), 1);
    linha += 2;
    poe(QStringLiteral("Empresa Origem"), combo(CbEmpresaOrigem, "CbEmpresaOrigem"), 0);
    poe(QStringLiteral("Empresa Destino"), combo(CbEmpresaDestino, "CbEmpresaDestino"), 1);
    linha += 2;
    poe(QStringLiteral("Forma de Pagamento"), combo(CbForma, "CbForma"), 0);
    poe(QStringLiteral("Chq / Crt / Bol / Banco / Agência"), edit(ChequeTransferencia, "ChequeTransferencia"), 1);
    linha += 2;
    auto* data = new QWidget(painel);
    auto* hd = new QHBoxLayout(data);
    hd->setContentsMargins(0, 0, 0, 0);
    // Adding the edit to this inner layout moves it from painel to data. findChild() still reaches
    // it, because it searches all levels below the form.
    hd->addWidget(edit(DataTransferencia, "DataTransferencia"));
    DataTransferencia->setInputMask(QStringLiteral("99/99/9999"));
    auto* calendario = new QToolButton(data);
    calendario->setObjectName(QStringLiteral("Image2"));
    calendario->setText(QStringLiteral("..."));
    calendario->setToolTip(QStringLiteral("Calendário"));
    hd->addWidget(calendario);
    poe(QStringLiteral("Data"), data, 0);
    poe(QStringLiteral("Valor"), edit(ValorTransferencia, "ValorTransferencia"), 1);
    ValorTransferencia->setAlignment(Qt::AlignRight);
    linha += 2;
    poe(QStringLiteral("Conciliado"), combo(CbConciliado, "CbConciliado"), 0);
    // NÃO has to stay the first item: Doc() resets this list by index 0, not by text.
    CbConciliado->addItems({QStringLiteral("NÃO"), QStringLiteral("SIM")});
    poe(QStringLiteral("Histórico"), edit(EdHistorico, "EdHistorico"), 1);
    raiz->addWidget(painel);

    auto* botoes = new QHBoxLayout;
    SigaDoc = new QPushButton(QStringLiteral("&Siga"), this);
    SigaDoc->setObjectName(QStringLiteral("SigaDoc"));
    SigaDoc->setToolTip(QStringLiteral("Executar"));
    DocCalculadora = new QPushButton(QStringLiteral("&Total"), this);
    DocCalculadora->setObjectName(QStringLiteral("DocCalculadora"));
    DocCalculadora->setToolTip(QStringLiteral("Calculadora"));
    SaidaDoc = new QPushButton(QStringLiteral("Esc"), this);
    SaidaDoc->setObjectName(QStringLiteral("SaidaDoc"));
    SaidaDoc->setToolTip(QStringLiteral("Sair de Doc"));
    botoes->addStretch();
    for (QPushButton* b : {SigaDoc, DocCalculadora, SaidaDoc}) botoes->addWidget(b);
    raiz->addLayout(botoes);

    // The abort exception is stopped here, because an exception must not travel through Qt's
    // signal and event code. The form simply stays open.
    connect(SigaDoc, &QPushButton::clicked, this, [this] {
        try {
            SigaDocClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(DocCalculadora, &QPushButton::clicked, this, [] { AbreCalculadora(QStringLiteral("N")); });
    connect(SaidaDoc, &QPushButton::clicked, this, &QWidget::close);
    connect(calendario, &QToolButton::clicked, this, [this] { AbreCalendario(DataTransferencia, nullptr, 0, 0); });
    connect(ValorTransferencia, &QLineEdit::editingFinished, this, [this] { ValorTransferenciaExit(); });
    // A point typed in the value is the decimal comma.
    connect(ValorTransferencia, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText() does not emit textEdited, so this handler does not call itself. It does move
        // the cursor to the end, hence the saved position; one character replaces one, so the
        // position stays right: "12.5" with the cursor at 3 becomes "12,5" with the cursor at 3.
        if (!t.contains(u'.')) return;
        const int pos = ValorTransferencia->cursorPosition();
        ValorTransferencia->setText(QString(t).replace(u'.', u','));
        ValorTransferencia->setCursorPosition(pos);
    });
}

void TFrmCprDoc::Doc() {
    Conexao& rede = FormProceda->ZelvarRede;
    const QStringList contas = ValoresSql(QStringLiteral("select clienteconta from conta where ativa<>'N' order by clienteconta"), &rede);
    Preenche(ContaSaque, contas);
    Preenche(ContaDeposito, contas);
    Preenche(CbForma, ValoresSql(QStringLiteral("select Descricao from formapag order by Descricao"), &rede));
    // The companies are read through the Tmp connection, unlike the accounts and payment forms,
    // which come from ZelvarRede.
    const QStringList empresas = ValoresSql(QStringLiteral("select Descricao from ") + TabelaTempEmpresaV, &FormProceda->Tmp);
    Preenche(CbEmpresaOrigem, empresas);
    Preenche(CbEmpresaDestino, empresas);
    ChequeTransferencia->clear();
    ValorTransferencia->clear();
    EdHistorico->clear();
    CbConciliado->setCurrentIndex(0);
    DataTransferencia->setText(DataHoje.toString(QStringLiteral("dd/MM/yyyy")));
    adjustSize();
    ExibeFormulario(this, false);
}

bool TFrmCprDoc::SigaDocClick() {
    // Disabled before anything else so that a second click cannot send the same transfer twice. It
    // comes back only when a field receives the focus.
    SigaDoc->setEnabled(false);
    PedidoTransferencia p;
    p.contaSaque = ContaSaque->currentText();
    p.contaDeposito = ContaDeposito->currentText();
    p.forma = CbForma->currentText();
    p.empresaOrigem = CbEmpresaOrigem->currentText();
    p.empresaDestino = CbEmpresaDestino->currentText();
    p.cheque = ChequeTransferencia->text();
    p.data = DataTransferencia->text();
    p.valor = ValorTransferencia->text();
    p.conciliado = CbConciliado->currentText();
    p.historico = EdHistorico->text();
    QString foco;
    const QString numero = OperacoesContas::Transferir(p, &foco);
    // An empty number means that nothing was transferred. Focusing the field named in foco also
    // raises the FocusIn event that enables Siga for the next try.
    if (numero.isEmpty()) {
        if (QWidget* w = findChild<QWidget*>(foco)) w->setFocus();
        return false;
    }
    Mensagem(QStringLiteral("DOC - Transferência entre contas foi efetivada com Sucesso, número ") + numero + QStringLiteral(" !!!"),
             QStringLiteral("Informação"));
    close();
    return true;
}

void TFrmCprDoc::ValorTransferenciaExit() {
    // editingFinished also fires when the field loses the focus because the form is going away; a
    // hidden or disabled field is not checked.
    if (!ValorTransferencia->isVisible() || !ValorTransferencia->isEnabled()) return;
    const QString erro = OperacoesContas::ConfereValorTransferencia(ValorTransferencia->text());
    // An empty value is let through here even when the check returns an error, so the user can
    // pass the field and fill it later.
    if (erro.isEmpty() || ValorTransferencia->text().trimmed().isEmpty()) return;
    Mensagem(erro, QStringLiteral("Atenção"));
    ValorTransferencia->setFocus();
}

// The filter only watches. It returns the base class result, so the event still reaches the field
// and the focus works as usual.
bool TFrmCprDoc::eventFilter(QObject* objeto, QEvent* evento) {
    // Entering any field makes the transfer possible again.
    if (evento->type() == QEvent::FocusIn) SigaDoc->setEnabled(true);
    return QWidget::eventFilter(objeto, evento);
}

void TFrmCprDoc::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter moves to the next field, as Tab does, and does not start the transfer.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(evento);
}

// The two texts are the keys callers use to open the form. The factory only builds it; lists and
// date are filled when the entry runs Doc(), and the cast skips a widget of another class.
void RegistraTelaCprDoc() {
    RegistraFormulario(QStringLiteral("TFrmCprDoc"), [] { return new TFrmCprDoc; });
    RegistraEntrada(QStringLiteral("TFrmCprDoc"), QStringLiteral("Doc"), [](QWidget* f, const PedidoEntrada&) {
        if (auto* tela = qobject_cast<TFrmCprDoc*>(f)) tela->Doc();
    });
}
