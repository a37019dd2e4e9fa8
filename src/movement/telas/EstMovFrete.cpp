// The freight payable of the document: its panel and its commands.

#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovApoio.h"

#include "common/telas/Calendario.h"
#include "common/telas/ListasTabela.h"
#include "core/Proceda.h"
#include "movement/EstMovDb.h"
#include "movement/FinanceiroMovimento.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/BotaoTexto.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace estoque_saida;

// ---- freight payable -------------------------------------------------------------------

void TEstoqueSaida::montaPainelFrete() {
    // The panel is a child of the form and its controls are children of the panel, so Qt deletes
    // them together. It is built once, stays hidden, and ImFreteClick fills it at each opening.
    PnFrete = new QFrame(this);
    PnFrete->setObjectName(QStringLiteral("PnFrete"));
    PnFrete->setFrameShape(QFrame::Panel);
    PnFrete->setFrameShadow(QFrame::Raised);
    PnFrete->setAutoFillBackground(true);
    auto* caixa = new QVBoxLayout(PnFrete);
    auto* titulo = new QLabel(QStringLiteral("  Pagamento do Frete"), PnFrete);
    titulo->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:3px"));
    caixa->addWidget(titulo);
    auto* campos = new QFormLayout;
    // Adds one labelled row and returns its edit for the member to keep. Rows appear in the order
    // of the calls, so moving a call moves the field on the screen.
    auto linha = [&](const char16_t* nome, const char16_t* rotulo) {
        auto* e = new QLineEdit(PnFrete);
        e->setObjectName(QString::fromUtf16(nome));
        campos->addRow(QString::fromUtf16(rotulo), e);
        return e;
    };
    // The lists are editable, so a text outside the list can be typed. SigaFreteClick reads
    // currentText, which gives the typed text as well as a picked one.
    auto lista = [&](const char16_t* nome, const char16_t* rotulo) {
        auto* c = new QComboBox(PnFrete);
        c->setObjectName(QString::fromUtf16(nome));
        c->setEditable(true);
        campos->addRow(QString::fromUtf16(rotulo), c);
        return c;
    };
    FornecedorFrete = linha(u"FornecedorFrete", u"Fornecedor [ Nome Fantasia ]");
    ContaFrete = lista(u"ContaFrete", u"Conta Saque");
    FormaFrete = lista(u"FormaFrete", u"Forma de Pagamento");
    ChequeFrete = linha(u"ChequeFrete", u"N.Cheque / Cartão");
    // The object name here is "Valor", unlike the neighbouring fields, whose object names equal
    // their members. A lookup by object name has to use that text.
    ValorFrete = linha(u"Valor", u"Valor");
    ValorFrete->setAlignment(Qt::AlignRight);
    PrincipalFrete = lista(u"PrincipalFrete", u"Centro de Custo Principal");
    SecundarioFrete = lista(u"SecundarioFrete", u"Centro de Custo Secundário");
    // The two dates take the calendar from the picture beside them.
    auto data = [&](const char16_t* nome, const char16_t* rotulo, const char16_t* imagem) {
        auto* e = new QLineEdit(PnFrete);
        e->setObjectName(QString::fromUtf16(nome));
        auto* calendario = new QLabel(PnFrete);
        calendario->setObjectName(QString::fromUtf16(imagem));
        calendario->setPixmap(PixmapTextoBotao(QStringLiteral("Calendário"), QColor(0x2F, 0x4F, 0x7F), QSize(70, 22)));
        calendario->setToolTip(QStringLiteral("Calendário"));
        RotuloAbreCalendario(calendario, e, true);
        // This row layout is created without a parent; addRow hands it to the form layout, which
        // then owns it.
        auto* juntos = new QHBoxLayout;
        juntos->addWidget(e);
        juntos->addWidget(calendario);
        campos->addRow(QString::fromUtf16(rotulo), juntos);
        return e;
    };
    VencimentoFrete = data(u"VencimentoFrete", u"Vencimento", u"Image8");
    PagamentoFrete = data(u"PagamentoFrete", u"Pagamento", u"Image9");
    HistoricoFrete = linha(u"HistoricoFrete", u"Histórico do Pagamento");
    caixa->addLayout(campos);
    auto* conciliacao = new QHBoxLayout;
    ConciliadoFrete = new QRadioButton(QStringLiteral("Conciliado"), PnFrete);
    auto* naoConciliado = new QRadioButton(QStringLiteral("Não Conciliado"), PnFrete);
    // Both radio buttons have the same parent, so Qt lets only one be checked. The second needs no
    // member: ConciliadoFrete being unchecked already means not reconciled.
    naoConciliado->setChecked(true);
    conciliacao->addWidget(ConciliadoFrete);
    conciliacao->addWidget(naoConciliado);
    conciliacao->addStretch();
    auto* siga = new QPushButton(QStringLiteral("Enter"), PnFrete);
    siga->setObjectName(QStringLiteral("SigaFrete"));
    auto* esc = new QPushButton(QStringLiteral("Esc"), PnFrete);
    conciliacao->addWidget(siga);
    conciliacao->addWidget(esc);
    caixa->addLayout(conciliacao);
    // The command goes through ExecutaSemAborto, as the saves of the document do, while the Esc
    // button only hides the panel and stores nothing.
    connect(siga, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { SigaFreteClick(); }); });
    connect(esc, &QPushButton::clicked, this, [this] {
        PnFrete->hide();
        DbgVenda->setFocus();
    });
    PnFrete->hide();
}

// Opens the freight panel for the current document with the supplier, value, due date and history
// proposed by the free function of the same name. Nothing is stored until SigaFreteClick.
void TEstoqueSaida::ImFreteClick() {
    Consulta& v = Dados->Venda;
    if (!v.ativo() || v.vazio()) return;
    const Consulta& f = Dados->Frete;
    const bool temFrete = f.ativo() && !f.vazio();
    // The freight query gives the value only when the layout does not keep freight in the header
    // and the query has a row. With 50 in the query and 0 in the header, such a layout proposes
    // 50; with an empty query the header's 0 is used.
    const double frete = !layout_.freteNoCabecalho && temFrete ? f.campo(u"frete").comoReal() : v.campo(u"frete").comoReal();
    const auto painel = ::ImFreteClick(Texto(v, u"empresa"), Texto(v, u"Numero"), frete,
                                       temFrete ? f.campo(u"cliente").comoTexto() : QString(), true);
    // No proposal means no panel: the focus goes back to the header grid before any list is
    // loaded.
    if (!painel) {
        DbgVenda->setFocus();
        return;
    }
    Conexao& rede = FormProceda->ZelvarRede;
    // Both cost centre lists take the same filter, the rows whose Tipox is D or A.
    const QString tipox = QStringLiteral(" where Tipox='D' or Tipox='A'");
    PreencheCombo(ContaFrete, rede, QStringLiteral("conta"), QStringLiteral("clienteconta"), QString(), QString(), false, true);
    PreencheCombo(FormaFrete, rede, QStringLiteral("formapag"), QStringLiteral("descricao"), QString(), QString(), false, true);
    PreencheCombo(PrincipalFrete, rede, QStringLiteral("ccustop"), QStringLiteral("descricao"), tipox, QString(), false, true);
    PreencheCombo(SecundarioFrete, rede, QStringLiteral("ccustos"), QStringLiteral("descricao"), tipox, QString(), false,
                  true);
    FornecedorFrete->setText(painel->fornecedor);
    ValorFrete->setText(painel->valor);
    VencimentoFrete->setText(painel->vencimento);
    // The proposal brings no payment date or cheque, so both are cleared; otherwise the texts of
    // the previous freight would be sent with this one.
    PagamentoFrete->clear();
    ChequeFrete->clear();
    HistoricoFrete->setText(painel->historico);
    // The size must be settled before the centring, which uses it: a panel 400 wide on a form 1000
    // wide goes to x = 300. The raise after the show puts it above the other controls of the form.
    PnFrete->adjustSize();
    PnFrete->move((width() - PnFrete->width()) / 2, (height() - PnFrete->height()) / 2);
    PnFrete->show();
    PnFrete->raise();
    VencimentoFrete->setFocus();
}

// Collects the panel as typed and passes it on. The :: before PagamentoFrete is needed because the
// edit of that name hides the type inside this class. Dates and value go as text, so this method
// makes no conversion or check of its own.
void TEstoqueSaida::SigaFreteClick() {
    ::PagamentoFrete f;
    f.fornecedor = FornecedorFrete->text();
    f.conta = ContaFrete->currentText();
    f.forma = FormaFrete->currentText();
    f.cheque = ChequeFrete->text();
    f.valor = ValorFrete->text();
    f.principal = PrincipalFrete->currentText();
    f.secundario = SecundarioFrete->currentText();
    f.vencimento = VencimentoFrete->text();
    f.pagamento = PagamentoFrete->text();
    f.historico = HistoricoFrete->text();
    f.conciliado = ConciliadoFrete->isChecked();
    Consulta& v = Dados->Venda;
    // On a refusal the panel stays open with what was typed, so it can be corrected and sent
    // again. A blank account, spaces included, gets the focus; in other cases the focus is left
    // alone.
    if (!::SigaFreteClick(Texto(v, u"empresa"), Texto(v, u"Numero"), f)) {
        if (f.conta.trimmed().isEmpty()) ContaFrete->setFocus();
        return;
    }
    PnFrete->hide();
    // The instalments are read again in document order. This does not go through
    // recarregaFinanceiro, so the column chosen in the finance grid and the receipt marks are left
    // as they were.
    Dados->Debitos(QStringLiteral("Documento"));
    DbgVenda->setFocus();
}
