/*
 * Collects the data of one cheque or card payment and settles a group of entries with it. Executar
 * fills the controls through Prepara, blocks in exec() and hands back filtro_. The Siga button
 * takes a snapshot with pedido(), has it checked, prints the cheque if asked and then writes the
 * settlement. Only a successful settlement replaces filtro_, so leaving or failing gives the
 * caller its own condition back. The document list and list type have no control of their own and
 * travel from Prepara to pedido() in members.
 */
#include "finance/telas/CprBaixaUnica.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "finance/telas/CprCheque.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmCprBaixaUnica::TFrmCprBaixaUnica(QWidget* pai) : QDialog(pai, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FrmCprBaixaUnica"));
    setWindowTitle(QStringLiteral("Baixa multipla com cheque"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Baixa multipla com cheque"), this);
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:4px"));
    raiz->addWidget(titulo);
    auto* painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("PnCheque"));
    auto* g = new QGridLayout(painel);
    int linha = 0;
    // Adds one labelled row and moves linha on; after the last call linha is the free row that the
    // two check boxes share.
    auto poe = [&](const QString& rotulo, QWidget* w) {
        g->addWidget(new QLabel(rotulo, painel), linha, 0);
        g->addWidget(w, linha++, 1);
    };
    // The member is taken by reference and set before poe places the control, so it can be used
    // right after the call. The object name matters: SigaChequeClick finds the control to focus by
    // it.
    auto edit = [&](QLineEdit*& e, const char* nome) {
        e = new QLineEdit(painel);
        e->setObjectName(QString::fromUtf8(nome));
        return e;
    };
    auto combo = [&](QComboBox*& c, const char* nome) {
        c = new QComboBox(painel);
        c->setObjectName(QString::fromUtf8(nome));
        // In an editable combo setCurrentText accepts a text that is not in the list, so a value
        // handed in by the caller still shows when its register item was filtered out.
        c->setEditable(true);
        c->setMinimumWidth(260);
        return c;
    };
    poe(QStringLiteral("Valor Total ") + FormProceda->Moeda + QStringLiteral(" :"), edit(ValorBaixa, "ValorBaixa"));
    ValorBaixa->setReadOnly(true);
    ValorBaixa->setAlignment(Qt::AlignRight);
    poe(QStringLiteral(" Fornecedor / Funcionário:"), combo(ChequeFornecedor, "ChequeFornecedor"));
    poe(QStringLiteral(" N.Cheque / Cartão :"), edit(ChequeCartao, "ChequeCartao"));
    poe(QStringLiteral(" Data do Pagamento :"), edit(ChequeDataPagamento, "ChequeDataPagamento"));
    // With this mask an untouched field reads as "//" and not as an empty text, which the date
    // test in SigaChequeClick relies on.
    ChequeDataPagamento->setInputMask(QStringLiteral("99/99/9999"));
    poe(QStringLiteral(" Centro de Resultado :"), combo(ChequeCustoPrincipal, "ChequeCustoPrincipal"));
    poe(QStringLiteral(" Plano de Contas :"), combo(ChequeCustoSecundario, "ChequeCustoSecundario"));
    poe(QStringLiteral(" Forma de Pagamento :"), combo(ChequeFormaPagamento, "ChequeFormaPagamento"));
    poe(QStringLiteral(" Conta Corrente :"), combo(ChequeConta, "ChequeConta"));
    poe(QStringLiteral(" Empresa :"), combo(EmpresaChequeCb, "EmpresaChequeCb"));
    ChequeConciliado = new QCheckBox(QStringLiteral("Pagamento Conciliado"), painel);
    ChequeConciliado->setObjectName(QStringLiteral("ChequeConciliado"));
    ImprimaCheque = new QCheckBox(QStringLiteral("Imprima Cheque"), painel);
    ImprimaCheque->setObjectName(QStringLiteral("ImprimaCheque"));
    g->addWidget(ChequeConciliado, linha, 0);
    g->addWidget(ImprimaCheque, linha, 1);
    raiz->addWidget(painel);
    auto* botoes = new QHBoxLayout;
    SigaCheque = new QPushButton(QStringLiteral("&Siga"), this);
    SigaCheque->setObjectName(QStringLiteral("SigaCheque"));
    SigaCheque->setToolTip(QStringLiteral("Executar"));
    SaidaCheque = new QPushButton(QStringLiteral("Esc"), this);
    SaidaCheque->setObjectName(QStringLiteral("SaidaCheque"));
    SaidaCheque->setToolTip(QStringLiteral("Saída"));
    botoes->addStretch();
    botoes->addWidget(SigaCheque);
    botoes->addWidget(SaidaCheque);
    raiz->addLayout(botoes);
    // An AbortoSilencioso ends the action quietly and leaves the dialog open with what was typed;
    // it must not escape from a slot.
    connect(SigaCheque, &QPushButton::clicked, this, [this] {
        try {
            SigaChequeClick();
        } catch (const AbortoSilencioso&) {
        }
    });
    connect(SaidaCheque, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmCprBaixaUnica::Prepara(const QString& total, const QString& fornecedor, const QString& filtro, const QString& documentos,
                                const QString& conta, const QString& forma, const QString& secundario, const QString& principal,
                                const QString& tipo) {
    filtro_ = filtro;
    documentos_ = documentos;
    tipo_ = tipo;
    Conexao& rede = FormProceda->ZelvarRede;
    // The current text is set last, because filling an empty combo would otherwise leave its first
    // item selected.
    auto enche = [](QComboBox* c, const QStringList& itens, const QString& atual) {
        c->clear();
        c->addItems(itens);
        c->setCurrentText(atual);
    };
    QStringList favorecidos = FavorecidosCheque();
    // Names are put in upper case before sorting, so that upper and lower case spellings are not
    // ordered apart.
    for (QString& f : favorecidos) f = f.toUpper();
    favorecidos.sort();
    enche(ChequeFornecedor, favorecidos, fornecedor);
    enche(ChequeCustoPrincipal, ValoresSql(QStringLiteral("select descricao from ccustop where (TipoX='D' or TipoX='A') order by descricao"), &rede),
          principal);
    enche(ChequeCustoSecundario, ValoresSql(QStringLiteral("select descricao from ccustos where (TipoX='D' or TipoX='A') order by descricao"), &rede),
          secundario);
    enche(ChequeFormaPagamento, ValoresSql(QStringLiteral("select descricao from formapag order by descricao"), &rede), forma);
    enche(ChequeConta, ValoresSql(QStringLiteral("select clienteconta from conta where ativa<>'N' and Tipo<>'I' order by clienteconta"), &rede), conta);
    // The companies come from a temporary table on the Tmp connection, unlike the other lists read
    // through rede, and none is preselected.
    enche(EmpresaChequeCb, ValoresSql(QStringLiteral("select descricao from ") + TabelaTempEmpresaV, &FormProceda->Tmp), QString());
    ValorBaixa->setText(total);
    ChequeCartao->clear();
    ChequeDataPagamento->setText(DataHoje.toString(QStringLiteral("dd/MM/yyyy")));
}

QString TFrmCprBaixaUnica::Executar(const QString& total, const QString& fornecedor, const QString& filtro, const QString& documentos,
                                    const QString& conta, const QString& forma, const QString& secundario, const QString& principal,
                                    const QString& tipo) {
    Prepara(total, fornecedor, filtro, documentos, conta, forma, secundario, principal, tipo);
    exec();
    return filtro_;
}

PedidoBaixaCheque TFrmCprBaixaUnica::pedido() const {
    // Copies the texts as they stand, without converting or checking them; that is left to
    // VerificaBaixaCheque. Whether to print is not part of the request, since SigaChequeClick
    // handles it itself.
    PedidoBaixaCheque p;
    p.total = ValorBaixa->text();
    p.fornecedor = ChequeFornecedor->currentText();
    p.cheque = ChequeCartao->text();
    p.data = ChequeDataPagamento->text();
    p.principal = ChequeCustoPrincipal->currentText();
    p.secundario = ChequeCustoSecundario->currentText();
    p.forma = ChequeFormaPagamento->currentText();
    p.conta = ChequeConta->currentText();
    p.empresa = EmpresaChequeCb->currentText();
    p.tipoLista = tipo_;
    p.documentos = documentos_;
    p.conciliado = ChequeConciliado->isChecked();
    return p;
}

bool TFrmCprBaixaUnica::SigaChequeClick() {
    // One snapshot serves the check, the printing and the settlement, so the three work on the
    // same values.
    const PedidoBaixaCheque p = pedido();
    QStringList favorecidos;
    for (int i = 0; i < ChequeFornecedor->count(); ++i) favorecidos << ChequeFornecedor->itemText(i);
    QString foco;
    // On failure foco brings back the name of the control at fault, which gets the focus, and the
    // dialog stays open.
    if (!VerificaBaixaCheque(p, favorecidos, &foco)) {
        if (QWidget* w = findChild<QWidget*>(foco)) w->setFocus();
        return false;
    }
    // Whatever the user does with the cheque, the settlement is written: the
    // cheque can be printed again from its entry.
    if (ImprimaCheque->isChecked()) {
        // An untouched date reads "//", whose first two characters convert to 0, so today is
        // printed; "05/03/2024" gives 5 and is kept.
        const QString data = p.data.left(2).trimmed().toInt() > 0 ? p.data : DataHoje.toString(QStringLiteral("dd/MM/yyyy"));
        TFrmCprCheque cheque(this);
        cheque.Executar(p.conta, data, filtro_, QString(), p.secundario, p.principal, p.cheque, QString(), p.fornecedor, TextoParaFloat(p.total));
    }
    const QString novo = BaixaCheque(p, filtro_);
    // An empty answer means the settlement was not made: filtro_ stays as it was and the dialog
    // remains open for another try.
    if (novo.isEmpty()) return false;
    filtro_ = novo;
    accept();
    return true;
}
