/*
 * Edits commission rows through controls bound to Dados.RecPagComissao, the query inside the
 * LancamentoComissao member. Executar() prepares the first row, and the user then fills the bound
 * fields, which share that one query. SigaComissaoClick() applies the percentage, saves, and
 * either closes the dialog or starts another row for the same document. The base value, the
 * percentage and the reconciled buttons are not bound, so this code has to carry their values and
 * reset them itself.
 */
#include "finance/telas/CprLancarComissao.h"

#include "core/Conversoes.h"
#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Dados is a member, so it already exists when this body runs and the address of its query can be
// given to each bound control.
TFrmCprLancarComissao::TFrmCprLancarComissao(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FrmCprLancarComissao"));
    setWindowTitle(QStringLiteral("Lançar comissão"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("  Lançar Comissão"), this);
    titulo->setStyleSheet(QStringLiteral("background:#800000;color:white;font-weight:bold;padding:4px"));
    raiz->addWidget(titulo);
    auto* g = new QGridLayout;
    int linha = 0, coluna = 0;
    // Fills the grid three fields to a line, each with its label above. After the third column it
    // returns to column 0 and goes down two rows, one for labels and one for fields, so the fourth
    // field has its label on row 2 and its edit on row 3.
    auto poe = [&](const QString& rotulo, QWidget* w) {
        g->addWidget(new QLabel(rotulo, this), linha, coluna);
        g->addWidget(w, linha + 1, coluna);
        if (++coluna == 3) {
            coluna = 0;
            linha += 2;
        }
    };
    Consulta* r = &Dados.RecPagComissao;
    // The object name is what SigaComissaoClick() searches for when a save is refused, while campo
    // is the column the control is bound to. The two may differ, as with NumeroCheque and
    // numerodocumento.
    auto edit = [&](EditDados*& e, const char* nome, const char* campo) {
        e = new EditDados(this);
        e->setObjectName(QString::fromUtf8(nome));
        e->liga(r, QString::fromUtf8(campo));
        return e;
    };
    auto combo = [&](ComboDados*& c, const char* nome, const char* campo, const QStringList& itens) {
        c = new ComboDados(this);
        c->setObjectName(QString::fromUtf8(nome));
        // Editable, so the field accepts text that is not among the listed items.
        c->setEditable(true);
        c->liga(r, QString::fromUtf8(campo));
        c->setItens(itens);
        return c;
    };
    const QString moeda = FormProceda->Moeda;
    poe(QStringLiteral("Documento Associado"), edit(Documento, "Documento", "documento"));
    Documento->setReadOnly(true);
    ValorBase = new QLineEdit(this);
    ValorBase->setObjectName(QStringLiteral("ValorBase"));
    ValorBase->setReadOnly(true);
    ValorBase->setAlignment(Qt::AlignRight);
    poe(QStringLiteral("Valor Base ") + moeda, ValorBase);
    Percentual = new QLineEdit(this);
    Percentual->setObjectName(QStringLiteral("Percentual"));
    poe(QStringLiteral("(%) - Comissão"), Percentual);
    poe(QStringLiteral("Valor Comissão ") + moeda, edit(ValorComissao, "ValorComissao", "VALORPREVISTO"));
    // Read-only, so the amount cannot be typed over; what it shows comes from the VALORPREVISTO
    // column of the row.
    ValorComissao->setReadOnly(true);
    poe(QStringLiteral("Nome do Vendedor"), combo(CbVendedor, "CbVendedor", "cliente", ValoresSql(QStringLiteral("select Nome from vendedor order by Nome"))));
    poe(QStringLiteral("Data Documento"), edit(DtDocumento, "DtDocumento", "DATADOCUMENTO"));
    poe(QStringLiteral("Data Vencimento"), edit(DtVencimento, "DtVencimento", "DATAVENCIMENTO"));
    poe(QStringLiteral("Data Pagamento"), edit(DtPagamento, "DtPagamento", "DATAPAGAMENTO"));
    poe(QStringLiteral("Centro de Resultado"),
        combo(CbPrincipal, "CbPrincipal", "custoprincipal",
              ValoresSql(QStringLiteral("select descricao from ccustop where tipox='D' or tipox='A' order by descricao"))));
    poe(QStringLiteral("Plano de Contas"),
        combo(CbSecundario, "CbSecundario", "custosecundario",
              ValoresSql(QStringLiteral("select descricao from ccustos where tipox='D' or tipox='A' order by descricao"))));
    poe(QStringLiteral("Forma Pagamento"), combo(CbForma, "CbForma", "formapagamento", ValoresSql(QStringLiteral("select descricao from formapag order by descricao"))));
    poe(QStringLiteral("Tipo Lançamento"), combo(CbTipoLancamento, "CbTipoLancamento", "tipolancamento",
                                                 {QStringLiteral("NORMAL"), QStringLiteral("DISTRIBUIDO"), QStringLiteral("DISTRIBUIDOR")}));
    poe(QStringLiteral("Conta de Saque"),
        combo(CbConta, "CbConta", "clienteconta",
              ValoresSql(QStringLiteral("select clienteconta from conta where tipo='C' and ativa<>'N' order by clienteconta"))));
    poe(QStringLiteral("Número do Cheque"), edit(NumeroCheque, "NumeroCheque", "numerodocumento"));
    RbConciliado = new QRadioButton(QStringLiteral("Conciliado"), this);
    RbConciliado->setObjectName(QStringLiteral("RbConciliado"));
    RbNaoConciliado = new QRadioButton(QStringLiteral("Não Conciliado"), this);
    RbNaoConciliado->setObjectName(QStringLiteral("RbNaoConciliado"));
    // The two buttons share a parent and are therefore exclusive: checking one unchecks the other.
    RbNaoConciliado->setChecked(true);
    auto* conc = new QHBoxLayout;
    conc->addWidget(RbConciliado);
    conc->addWidget(RbNaoConciliado);
    // Takes what is left of the last grid line. The 14 fields above end with linha 8 and coluna 2,
    // so the buttons go to row 9, column 2, with a span of 1. Adding or removing a field moves
    // them without further change.
    g->addLayout(conc, linha + 1, coluna, 1, 3 - coluna);
    raiz->addLayout(g);
    raiz->addWidget(new QLabel(QStringLiteral("Histórico"), this));
    Historico = new MemoDados(this);
    Historico->setObjectName(QStringLiteral("Historico"));
    Historico->liga(r, QStringLiteral("historico"));
    Historico->setMaximumHeight(70);
    raiz->addWidget(Historico);
    auto* botoes = new QHBoxLayout;
    SigaComissao = new QPushButton(QStringLiteral("&Siga"), this);
    SigaComissao->setObjectName(QStringLiteral("SigaComissao"));
    SigaComissao->setToolTip(QStringLiteral("Executar Alt + S"));
    SaidaComissao = new QPushButton(QStringLiteral("Esc"), this);
    SaidaComissao->setObjectName(QStringLiteral("SaidaComissao"));
    SaidaComissao->setToolTip(QStringLiteral("Saída (Esc)"));
    botoes->addStretch();
    botoes->addWidget(SigaComissao);
    botoes->addWidget(SaidaComissao);
    raiz->addLayout(botoes);

    connect(Percentual, &QLineEdit::editingFinished, this, [this] { Dados.DefinePercentual(Percentual->text()); });
    connect(Percentual, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText() does not emit textEdited, so the replacement does not start this handler
        // again: "2.5" becomes "2,5" once.
        if (t.contains(u'.')) Percentual->setText(QString(t).replace(u'.', u','));
    });
    // activated comes only from a choice made by the user, so the salesperson is not checked again
    // when code changes the list or the row.
    connect(CbVendedor, &QComboBox::activated, this, [this] {
        try {
            Dados.VerificaVendedor();
        } catch (const AbortoSilencioso&) {
        }
    });
    // Listening to one button is enough, since choosing Não Conciliado also toggles this one off
    // and writes NÃO. While the query is only browsing there is no row being edited, and nothing
    // is written.
    connect(RbConciliado, &QRadioButton::toggled, this, [this](bool ligado) {
        if (Dados.RecPagComissao.estado() != EstadoConsulta::Navegacao)
            Dados.RecPagComissao.define(u"conciliado", ligado ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
    });
    connect(SigaComissao, &QPushButton::clicked, this, [this] {
        try {
            SigaComissaoClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(SaidaComissao, &QPushButton::clicked, this, &QDialog::reject);
}

// The base value is rounded to two decimals only for display; Dados receives the text as it came.
// On false the method leaves before touching the percentage or the focus. It does not show the
// dialog, which is left to the caller.
bool TFrmCprLancarComissao::Executar(const QString& valorBase, const QString& recnoReceber) {
    ValorBase->setText(Dinheiro::deDouble(TextoParaFloat(valorBase)).texto(2));
    if (!Dados.Executar(valorBase, recnoReceber)) return false;
    Percentual->clear();
    DtDocumento->setFocus();
    return true;
}

void TFrmCprLancarComissao::SigaComissaoClick() {
    // Applied again because Alt+S can arrive while the percentage field still has the focus,
    // before its editingFinished; without this the row would be saved with the earlier percentage.
    Dados.DefinePercentual(Percentual->text());
    QString foco;
    if (!Dados.Gravar(&foco)) {
        if (QWidget* w = findChild<QWidget*>(foco)) w->setFocus();
        return;
    }
    // The answer is compared with NAO without the tilde, unlike the NÃO stored in the column.
    // Whatever else comes back counts as yes and continues with another row.
    if (Mensagem(UsuarioLogado + QStringLiteral(", Comissão efetivada. Deseja lançar comissão p/ outro vendedor neste mesmo documento ?"),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) == u"NAO") {
        accept();
        return;
    }
    // Called before the unbound controls are reset. Checking Não Conciliado may toggle the other
    // button and write to the query, and that write must fall on the row current after this call,
    // not on the one just saved.
    Dados.DentroComissao();
    Percentual->clear();
    RbNaoConciliado->setChecked(true);
    DtDocumento->setFocus();
}

void TFrmCprLancarComissao::keyPressEvent(QKeyEvent* evento) {
    // Caught before QDialog sees it, because QDialog would use Enter to press its default button.
    // Esc is not handled here and reaches QDialog, which rejects the dialog.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    if (evento->key() == Qt::Key_S && evento->modifiers() & Qt::AltModifier) {
        SigaComissao->click();
        return;
    }
    QDialog::keyPressEvent(evento);
}
