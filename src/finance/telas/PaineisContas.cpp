/*
 * Builds the Qt panels that rise over the accounts entry list and turns their clicks into calls on
 * OperacoesContas. Each panel creates its widgets once and starts hidden; an opening method then
 * presets the fields and shows it, and the Siga handler passes the typed values on as request
 * data. When an operation is refused, a panel usually stays open and moves the focus; when it
 * succeeds, the RetornoPainel callbacks reload the list and close the panel. The distribution
 * panel serves three modes over one shared query, ArqDistr, whose save and delete events keep its
 * totals and its execute button current.
 */
#include "finance/telas/PaineisContas.h"

#include "core/Conversoes.h"
#include "core/Dinheiro.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "finance/CprDB.h"
#include "finance/OperacoesContas.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/GradeDados.h"
#include "printing/telas/ColunasListagem.h"
#include "printing/telas/Genericos.h"
#include "schema/CarregaConfiguracao.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Decodes as UTF-8, so accented captions held in plain char literals reach the widgets intact.
QString S(const char* t) { return QString::fromUtf8(t); }

// The object name matters beyond styling: widgets in these panels are looked up by name with
// findChild. The parent owns the button, so callers never delete it.
QPushButton* Botao(QWidget* pai, const char* nome, const char* texto, const char* dica) {
    auto* b = new QPushButton(S(texto), pai);
    b->setObjectName(S(nome));
    b->setToolTip(S(dica));
    return b;
}

// Returns the label so a caller can keep it and change the caption later, as the distribution
// panel does with PnLbDistribuir for each mode.
QLabel* Titulo(QWidget* pai, const QString& texto) {
    auto* l = new QLabel(texto, pai);
    l->setStyleSheet(QStringLiteral("background:#000080;color:white;font-weight:bold;padding:3px"));
    return l;
}

}  // namespace

// ---- cloning ---------------------------------------------------------------------------------------

PainelClonar::PainelClonar(QWidget* pai, OperacoesContas& ops, RetornoPainel retorno)
    : QFrame(pai), ops_(ops), retorno_(std::move(retorno)) {
    // Everything is built here once and reused on each opening, so what the user typed stays in
    // the fields until it is edited again.
    setObjectName(QStringLiteral("PnClonar"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Titulo(this, QStringLiteral(" Clonar Lançamento")));
    Paginas = new QTabWidget(this);
    raiz->addWidget(Paginas);

    // Created without a parent because addTab further down hands the page to the tab widget, which
    // then owns it.
    auto* pgClonar = new QWidget;
    pgClonar->setObjectName(QStringLiteral("PgClonar"));
    auto* g = new QGridLayout(pgClonar);
    EdQtde = new QLineEdit(pgClonar);
    EdQtde->setObjectName(QStringLiteral("EdQtde"));
    g->addWidget(new QLabel(QStringLiteral("Quantidade de Clones"), pgClonar), 0, 0);
    g->addWidget(EdQtde, 0, 1);
    EdJuros = new QLineEdit(pgClonar);
    EdJuros->setObjectName(QStringLiteral("EdJuros"));
    g->addWidget(new QLabel(QStringLiteral("Acrescer juros a cada lançamento de "), pgClonar), 1, 0);
    auto* juros = new QHBoxLayout;
    juros->addWidget(EdJuros);
    juros->addWidget(new QLabel(QStringLiteral("%"), pgClonar));
    g->addLayout(juros, 1, 1);
    auto* grupo = new QGroupBox(QStringLiteral(" Alterar a Data do Vencimento "), pgClonar);
    auto* gg = new QGridLayout(grupo);
    // Both radio buttons have grupo as parent, and that shared parent is what makes Qt treat them
    // as mutually exclusive. The month option starts checked, so modoDias is false until the user
    // picks days.
    CkClonarDias = new QRadioButton(QStringLiteral("Quantidade de Dias"), grupo);
    CkClonarDias->setObjectName(QStringLiteral("CkClonarDias"));
    EdDias = new QLineEdit(grupo);
    EdDias->setObjectName(QStringLiteral("EdDias"));
    CkClonarMes = new QRadioButton(QStringLiteral("Incrementar o Mês"), grupo);
    CkClonarMes->setObjectName(QStringLiteral("CkClonarMes"));
    CkClonarMes->setChecked(true);
    gg->addWidget(CkClonarDias, 0, 0);
    gg->addWidget(EdDias, 0, 1);
    gg->addWidget(CkClonarMes, 1, 0, 1, 2);
    g->addWidget(grupo, 2, 0, 1, 2);
    IncrementarDocumento = new QCheckBox(QStringLiteral("Incrementar Número Chq / Banco / Agência / Cartão"), pgClonar);
    IncrementarDocumento->setObjectName(QStringLiteral("IncrementarDocumento"));
    IncrementarEmissao = new QCheckBox(QStringLiteral("Incrementar Data de Emissão"), pgClonar);
    IncrementarEmissao->setObjectName(QStringLiteral("IncrementarEmissao"));
    g->addWidget(IncrementarDocumento, 3, 0, 1, 2);
    g->addWidget(IncrementarEmissao, 4, 0, 1, 2);
    Paginas->addTab(pgClonar, QStringLiteral("Clonar"));

    auto* pgMarcar = new QWidget;
    pgMarcar->setObjectName(QStringLiteral("PgMarcar"));
    auto* m = new QVBoxLayout(pgMarcar);
    m->addWidget(new QLabel(QStringLiteral("Texto que deve ser colocado no Histórico"), pgMarcar));
    EdCloneHistorico = new QLineEdit(pgMarcar);
    EdCloneHistorico->setObjectName(QStringLiteral("EdCloneHistorico"));
    m->addWidget(EdCloneHistorico);
    m->addStretch();
    Paginas->addTab(pgMarcar, QStringLiteral("Marcar"));

    auto* botoes = new QHBoxLayout;
    SigaClonar = Botao(this, "SigaClonar", "Siga", "Executar");
    SaidaClonar = Botao(this, "SaidaClonar", "Esc", "Saída");
    botoes->addStretch();
    botoes->addWidget(SigaClonar);
    botoes->addWidget(SaidaClonar);
    raiz->addLayout(botoes);

    // textEdited fires for user typing but not for setText, so only a real edit of the day count
    // switches the panel to day mode.
    connect(EdDias, &QLineEdit::textEdited, this, [this] { CkClonarDias->setChecked(true); });
    connect(SigaClonar, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { SigaClonarClick(); }); });
    // Leaving neither reloads the list nor hides the panel here; closing is left entirely to the
    // screen's fecha callback.
    connect(SaidaClonar, &QPushButton::clicked, this, [this] { retorno_.fecha(); });
    adjustSize();
    hide();
}

// Returns to the clone page whatever tab was last used, and disables the list underneath so that
// the current entry can't be changed from it while the panel is up.
void PainelClonar::abre() {
    Paginas->setCurrentIndex(0);
    SigaClonar->setEnabled(true);
    if (QWidget* p = parentWidget()) {
        p->findChild<QWidget*>(QStringLiteral("PnDbgRecPag"))->setEnabled(false);
        MostraPainel(this, EdQtde, p->width(), p->height(), true);
    }
}

// The visible tab chooses the operation: index 0 clones, the other page writes the history text.
// The values travel as raw text, so any parsing or range check belongs to OperacoesContas.
void PainelClonar::SigaClonarClick() {
    bool ok;
    if (Paginas->currentIndex() == 0) {
        PedidoClone p;
        p.quantidade = EdQtde->text();
        p.juros = EdJuros->text();
        p.dias = EdDias->text();
        p.modoDias = CkClonarDias->isChecked();
        p.incrementarDocumento = IncrementarDocumento->isChecked();
        p.incrementarEmissao = IncrementarEmissao->isChecked();
        ok = ops_.Clonar(p);
    } else {
        ok = ops_.MarcarHistorico(EdCloneHistorico->text());
        // Only an empty history text that was refused keeps the panel open, with the cursor back
        // in the field that needs filling.
        if (!ok && EdCloneHistorico->text().isEmpty()) {
            EdCloneHistorico->setFocus();
            return;
        }
    }
    // From here the result no longer matters: a false from Clonar, or from MarcarHistorico with
    // some text typed, still reaches the reload and the close.
    Q_UNUSED(ok);
    retorno_.recarrega();
    retorno_.fecha();
}

// ---- difference posting -----------------------------------------------------------------------------

PainelDiferenca::PainelDiferenca(QWidget* pai, OperacoesContas& ops, RetornoPainel retorno)
    : QFrame(pai), ops_(ops), retorno_(std::move(retorno)) {
    // The object names set below double as return addresses: when a posting is refused,
    // OperacoesContas answers with a name and SigaDiferencaClick focuses the widget that carries
    // it. Renaming one here breaks that link silently.
    setObjectName(QStringLiteral("Pndiferenca"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Titulo(this, QStringLiteral(" Lançamento de diferença")));
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Diferença"), this), 0, 0);
    DfDiferenca = new QLabel(this);
    DfDiferenca->setObjectName(QStringLiteral("DfDiferenca"));
    DfDiferenca->setStyleSheet(QStringLiteral("font-weight:bold"));
    g->addWidget(DfDiferenca, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Data de Vencimento"), this), 0, 1);
    DfDataVencimento = new QLineEdit(this);
    DfDataVencimento->setObjectName(QStringLiteral("DfDataVencimento"));
    // With this mask an untouched field reads as "//" and not as an empty string, because Qt
    // strips the blanks but keeps the separators. Code that receives the date has to allow for
    // that.
    DfDataVencimento->setInputMask(QStringLiteral("99/99/9999"));
    g->addWidget(DfDataVencimento, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Tipo de Lançamento"), this), 0, 2);
    DfTipoLancamento = new QComboBox(this);
    DfTipoLancamento->setObjectName(QStringLiteral("DfTipoLancamento"));
    DfTipoLancamento->addItems({QStringLiteral("NORMAL"), QStringLiteral("DISTRIBUIDO"), QStringLiteral("DISTRIBUIDOR")});
    g->addWidget(DfTipoLancamento, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Plano de Contas"), this), 2, 0);
    // Mind the pairing: the chart of accounts goes into DfSecundario and the result centre into
    // DfPrincipal, the same split the distribution panel uses for its cost fields.
    DfSecundario = new QLineEdit(this);
    DfSecundario->setObjectName(QStringLiteral("DfSecundario"));
    g->addWidget(DfSecundario, 3, 0);
    g->addWidget(new QLabel(QStringLiteral("Centro de Resultado"), this), 2, 1);
    DfPrincipal = new QLineEdit(this);
    DfPrincipal->setObjectName(QStringLiteral("DfPrincipal"));
    g->addWidget(DfPrincipal, 3, 1, 1, 2);
    raiz->addLayout(g);
    auto* grupo = new QGroupBox(QStringLiteral(" Indique onde lançar a diferença "), this);
    auto* gg = new QGridLayout(grupo);
    // Takes the member pointer by reference so that it creates the button and fills the field in
    // one call. The caption is also the button's key: abre compares it with the offered
    // destinations and destino() returns it, so a reworded caption must be changed in
    // OperacoesContas too.
    auto radio = [&](QRadioButton*& r, const char* nome, const char* texto, int linha, int coluna) {
        r = new QRadioButton(S(texto), grupo);
        r->setObjectName(S(nome));
        gg->addWidget(r, linha, coluna);
    };
    radio(DfPagar, "DfPagar", "A Pagar", 0, 0);
    radio(DfReceber, "DfReceber", "A Receber", 0, 1);
    radio(DfComPagar, "DfComPagar", "Comissão Pagar", 0, 2);
    radio(DfPago, "DfPago", "Pago", 1, 0);
    radio(DfRecebido, "DfRecebido", "Recebido", 1, 1);
    radio(DfComPaga, "DfComPaga", "Comissão Paga", 1, 2);
    raiz->addWidget(grupo);
    auto* botoes = new QHBoxLayout;
    SigaDiferenca = Botao(this, "SigaDiferenca", "Siga", "Executar");
    SaidaDiferenca = Botao(this, "SaidaDiferenca", "Esc", "Saída");
    botoes->addStretch();
    botoes->addWidget(SigaDiferenca);
    botoes->addWidget(SaidaDiferenca);
    raiz->addLayout(botoes);

    // These four destinations bring the due date back. toggled also fires when a button is
    // switched off, hence the test on ligado.
    for (QRadioButton* r : {DfPagar, DfReceber, DfComPagar, DfComPaga})
        connect(r, &QRadioButton::toggled, this, [this](bool ligado) {
            if (ligado) DfDataVencimento->show();
        });
    // Choosing either of these two drops the due date and both cost fields, so values typed for
    // another destination are not sent along with the posting. Comissão Paga is not in this group
    // and keeps its date.
    for (QRadioButton* r : {DfPago, DfRecebido})
        connect(r, &QRadioButton::toggled, this, [this](bool ligado) {
            if (!ligado) return;
            DfDataVencimento->clear();
            DfDataVencimento->hide();
            DfPrincipal->clear();
            DfSecundario->clear();
        });
    connect(SigaDiferenca, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { SigaDiferencaClick(); }); });
    // Because the field has a mask, Qt emits returnPressed only once all digits are in. Enter on a
    // half-typed date does nothing, while the Siga button submits whatever is there.
    connect(DfDataVencimento, &QLineEdit::returnPressed, this, [this] { ExecutaSemAborto([this] { SigaDiferencaClick(); }); });
    connect(SaidaDiferenca, &QPushButton::clicked, this, [this] { SaidaDiferencaClick(); });
    adjustSize();
    hide();
}

// The one list that both abre and destino walk; a new destination button has to be added here or
// it will be neither offered nor read.
QList<QRadioButton*> PainelDiferenca::destinos() const { return {DfPagar, DfReceber, DfComPagar, DfPago, DfRecebido, DfComPaga}; }

// A button counts only if it is checked and enabled, since abre can check the suggested
// destination and still disable it when it is not among those allowed. An empty string means no
// valid choice, and it goes to SigaDiferenca like that.
QString PainelDiferenca::destino() const {
    for (QRadioButton* r : destinos())
        if (r->isChecked() && r->isEnabled()) return r->text();
    return {};
}

void PainelDiferenca::abre(const QString& texto) {
    DfDiferenca->setText(texto);
    // Has to come before the loop below: checking a button there can fire its toggled handler, and
    // a newly checked Pago or Recebido must be able to hide the date again.
    DfDataVencimento->show();
    DfTipoLancamento->setCurrentText(QStringLiteral("NORMAL"));
    const OfertaDiferenca o = ops_.OfertasDiferenca();
    for (QRadioButton* r : destinos()) {
        // Qt refuses to uncheck the selected button of an exclusive group, so exclusivity is
        // lifted while each state is set. If Pago was checked and A Pagar is now suggested, the
        // first pass checks A Pagar and the fourth can clear Pago. With no matching suggestion,
        // all six end up unchecked.
        r->setAutoExclusive(false);
        r->setChecked(r->text() == o.escolhido);
        r->setAutoExclusive(true);
        r->setEnabled(o.habilitados.contains(r->text()));
    }
    // The date is cleared only on request; otherwise the text from the previous opening remains,
    // unless a toggled handler has just erased it.
    if (o.limpaVencimento) DfDataVencimento->clear();
    SigaDiferenca->setEnabled(true);
    // Without a parent there is no area to place the panel in, so nothing is shown.
    if (QWidget* p = parentWidget()) {
        if (QWidget* lista = p->findChild<QWidget*>(QStringLiteral("PnDbgRecPag"))) lista->setEnabled(false);
        MostraPainel(this, DfPrincipal, p->width(), p->height(), true);
    }
}

// Collects the form and lets OperacoesContas decide. On refusal the panel stays open with its
// contents, so the user can correct the field named in foco and try again.
void PainelDiferenca::SigaDiferencaClick() {
    PedidoDiferenca p;
    p.destino = destino();
    p.vencimento = DfDataVencimento->text();
    p.tipoLancamento = DfTipoLancamento->currentText();
    p.principal = DfPrincipal->text();
    p.secundario = DfSecundario->text();
    QString foco;
    if (!ops_.SigaDiferenca(p, &foco)) {
        if (QWidget* w = findChild<QWidget*>(foco)) w->setFocus();
        return;
    }
    // The screen is closed before the list is reloaded, the reverse of the order in the cloning
    // and distribution panels.
    hide();
    retorno_.fecha();
    retorno_.recarrega();
}

// Tells the user that nothing was posted before the panel goes away. The list is not reloaded, as
// this path changes no data.
void PainelDiferenca::SaidaDiferencaClick() {
    Mensagem(QStringLiteral("O Lançamento da Diferença foi abortado, o evento não foi realizado, verifique !!!"), QStringLiteral("Atenção"));
    hide();
    retorno_.fecha();
}

// ---- distribution and apportionment ---------------------------------------------------------------

PainelDistribuir::PainelDistribuir(QWidget* pai, TCprArquivos& dados, OperacoesContas& ops, RetornoPainel retorno)
    : QFrame(pai), dados_(dados), ops_(ops), retorno_(std::move(retorno)) {
    // Two interchangeable areas are built under one grid: PnRateio for distribution and
    // apportionment, PnCustodia for custody. The opening methods show one and hide the other,
    // while the grid, the buttons and ArqDistr are common to both.
    setObjectName(QStringLiteral("PnDistribuir"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    PnLbDistribuir = Titulo(this, QStringLiteral(" Distribuir Valores Financeiros"));
    PnLbDistribuir->setObjectName(QStringLiteral("PnLbDistribuir"));
    topo->addWidget(PnLbDistribuir, 1);
    BtIncluirDistribuir = Botao(this, "BtIncluirDistribuir", "Novo", "Novo Evento (Ins)");
    BtGravarDistribuir = Botao(this, "BtGravarDistribuir", "Salvar", "Salvar evento (Alt + S)");
    BtCancelarDistribuir = Botao(this, "BtCancelarDistribuir", "Cancelar", "Desfazer última alteração (Alt + L)");
    BtExcluirDistribuir = Botao(this, "BtExcluirDistribuir", "Excluir", "Excluir Evento (Alt + E)");
    BtExecutaDistribuicao = Botao(this, "BtExecutaDistribuicao", "Siga", "Siga Distribuir (Alt +D)");
    BtSairDistribuir = Botao(this, "BtSairDistribuir", "Esc", "Saída (Esc)");
    for (QPushButton* b : {BtIncluirDistribuir, BtGravarDistribuir, BtCancelarDistribuir, BtExcluirDistribuir, BtExecutaDistribuicao,
                           BtSairDistribuir})
        topo->addWidget(b);
    raiz->addLayout(topo);

    DbgDistribuir = new GradeDados(this);
    DbgDistribuir->setObjectName(QStringLiteral("DbgDistribuir"));
    DbgDistribuir->setMinimumSize(900, 180);
    // Row numbers decide the colour: rows 1, 3, 5 and so on get the light blue background, and row
    // 0 keeps the default.
    DbgDistribuir->setCorCelula([](int linha, const QString&) {
        GradeDados::CoresCelula c;
        if (linha % 2 == 1) c.fundo = QColor(223, 238, 255);
        return c;
    });
    raiz->addWidget(DbgDistribuir, 1);

    auto* pnRateio = new QWidget(this);
    PnRateio = pnRateio;
    pnRateio->setObjectName(QStringLiteral("PnRateio"));
    auto* g = new QGridLayout(pnRateio);
    g->setContentsMargins(0, 0, 0, 0);
    // Each field takes two grid rows, label on linha and editor on linha + 1, which is why the
    // callers use rows 0 and 2. The optional rot keeps the label's pointer for fields that abre
    // must hide together with their caption.
    auto edit = [&](EditDados*& e, const char* nome, const char* rotulo, const char* campo, int linha, int coluna,
                    QLabel** rot = nullptr) {
        e = new EditDados(pnRateio);
        e->setObjectName(S(nome));
        // Binds the editor to a field of ArqDistr, so it works on the query's data and no request
        // structure is filled from it when the distribution is executed.
        e->liga(&dados_.ArqDistr, S(campo));
        auto* l = new QLabel(S(rotulo), pnRateio);
        if (rot) *rot = l;
        g->addWidget(l, linha, coluna);
        g->addWidget(e, linha + 1, coluna);
    };
    edit(DistribuirPrincipal, "DistribuirPrincipal", "Centro de Resultado", "CUSTOPRINCIPAL", 0, 0);
    edit(DistribuirSecundario, "DistribuirSecundario", "Plano de Contas", "CUSTOSECUNDARIO", 0, 1);
    edit(HistoricoDistribuir, "HistoricoDistribuir", "Histórico", "Historico", 0, 2);
    HistoricoDistribuir->setToolTip(QStringLiteral("Descrição Livre"));
    DistribuirConta = new ComboDados(pnRateio);
    DistribuirConta->setObjectName(QStringLiteral("DistribuirConta"));
    DistribuirConta->liga(&dados_.ArqDistr, QStringLiteral("CLIENTECONTA"));
    RotuloConta = new QLabel(QStringLiteral("Conta Corrente"), pnRateio);
    g->addWidget(RotuloConta, 2, 0);
    g->addWidget(DistribuirConta, 3, 0);
    edit(NCheque, "NCheque", "Cheque / Cartão / Banco", "NumeroDocumento", 2, 1, &RotuloNCheque);
    auto* totais = new QGridLayout;
    // These labels are filled by atualizaTotais alone; they stay blank until the first opening in
    // a distribution or apportionment mode.
    auto total = [&](QLabel*& l, const char* nome, const char* rotulo, int linha) {
        totais->addWidget(new QLabel(S(rotulo), pnRateio), linha, 0);
        l = new QLabel(pnRateio);
        l->setObjectName(S(nome));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(110);
        totais->addWidget(l, linha, 1);
    };
    total(LBDistribuir, "LBDistribuir", "Distribuir.......:", 0);
    total(LBDistribuido, "LBDistribuido", "Distribuído....:", 1);
    total(LBRestante, "LBRestante", "Restante.......:", 2);
    g->addLayout(totais, 0, 3, 4, 1);
    raiz->addWidget(pnRateio);

    PnCustodia = new QWidget(this);
    PnCustodia->setObjectName(QStringLiteral("PnCustodia"));
    auto* gc = new QGridLayout(PnCustodia);
    gc->setContentsMargins(0, 0, 0, 0);
    // Read-only fields are results and are aligned to the right; the others are input. As in the
    // difference panel, the object name is what SigaCustodiaClick uses to focus a rejected field.
    auto campo = [&](QLineEdit*& e, const char* nome, const char* rotulo, int linha, int coluna, bool leitura) {
        e = new QLineEdit(PnCustodia);
        e->setObjectName(S(nome));
        e->setReadOnly(leitura);
        if (leitura) e->setAlignment(Qt::AlignRight);
        gc->addWidget(new QLabel(S(rotulo), PnCustodia), linha, coluna);
        gc->addWidget(e, linha + 1, coluna);
    };
    campo(DataCustodia, "DataCustodia", " Data:", 0, 0, false);
    DataCustodia->setInputMask(QStringLiteral("99/99/9999"));
    campo(TaxaCustodia, "TaxaCustodia", " Taxa % juros Mês:", 0, 1, false);
    // Left empty here; abreCustodia reloads this combo and the next on each opening, so new
    // accounts and payment forms show up.
    ContaCustodia = new QComboBox(PnCustodia);
    ContaCustodia->setObjectName(QStringLiteral("ContaCustodia"));
    gc->addWidget(new QLabel(QStringLiteral(" Conta:"), PnCustodia), 0, 2);
    gc->addWidget(ContaCustodia, 1, 2);
    FormaCustodia = new QComboBox(PnCustodia);
    FormaCustodia->setObjectName(QStringLiteral("FormaCustodia"));
    gc->addWidget(new QLabel(QStringLiteral(" Forma:"), PnCustodia), 0, 3);
    gc->addWidget(FormaCustodia, 1, 3);
    campo(CustodiaTotal, "CustodiaTotal", " Total Bruto:", 2, 0, true);
    campo(CustodiaLiquido, "CustodiaLiquido", " Total Líduido:", 2, 1, true);
    campo(CustodiaPerda, "CustodiaPerda", " Valor da Perda:", 2, 2, true);
    SigaCustodia = Botao(PnCustodia, "SigaCustodia", "Siga", "Simular Custódia");
    PreviewCustodia = Botao(PnCustodia, "PreviewCustodia", "Preview", "Imprimir");
    auto* bc = new QHBoxLayout;
    bc->addWidget(SigaCustodia);
    bc->addWidget(PreviewCustodia);
    gc->addLayout(bc, 3, 3);
    raiz->addWidget(PnCustodia);
    PnCustodia->hide();
    connect(SigaCustodia, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { SigaCustodiaClick(); }); });
    connect(PreviewCustodia, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { PreviewCustodiaClick(); }); });

    connect(BtIncluirDistribuir, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { BtIncluirDistribuirClick(); }); });
    connect(BtGravarDistribuir, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { BtGravarDistribuirClick(); }); });
    connect(BtCancelarDistribuir, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { CancelarDistribuirClick(); }); });
    connect(BtExcluirDistribuir, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { BtExcluirDistribuirClick(); }); });
    connect(BtExecutaDistribuicao, &QPushButton::clicked, this, [this] { ExecutaSemAborto([this] { BtExecutaDistribuicaoClick(); }); });
    connect(BtSairDistribuir, &QPushButton::clicked, this, [this] { retorno_.fecha(); });
    // Recomputing after the query's own events covers saves made from the grid as well as from the
    // buttons. The handlers capture this and replace whatever was assigned to these two events, so
    // the panel must live as long as ArqDistr can still save or delete.
    dados_.ArqDistr.eventos().depoisGravar = [this](Consulta&) { atualizaTotais(); };
    dados_.ArqDistr.eventos().depoisApagar = [this](Consulta&) { atualizaTotais(); };
    // Insert goes through the same handler as the Novo button, so its checks apply to the keyboard
    // too. The other keys return false and are not consumed here.
    DbgDistribuir->setAoTecla([this](int tecla, Qt::KeyboardModifiers) {
        if (tecla != Qt::Key_Insert) return false;
        ExecutaSemAborto([this] { BtIncluirDistribuirClick(); });
        return true;
    });
    resize(960, 400);
    hide();
}

// Opens the panel for distribution or apportionment; custody has its own method. Returns false
// without showing anything if the lines can't be opened, though the mode, amount and title have
// already changed by then.
bool PainelDistribuir::abre(Modo modo, double valor, const QString& tituloCliente, bool colunaEmpresa) {
    // Stored first because larguras and atualizaTotais, called further down, read these members
    // instead of taking parameters.
    modo_ = modo;
    valor_ = valor;
    colunaEmpresa_ = colunaEmpresa;
    const bool distribuir = modo == Modo::Distribuir;
    PnLbDistribuir->setText(distribuir ? QStringLiteral(" Distribuir Valores Financeiros") : QStringLiteral(" Ratiar por Centro de Resultado"));
    // Cheque and account apply only to a distribution, so they and their labels disappear when
    // apportioning. The casts give the braced list a single element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(NCheque), static_cast<QWidget*>(RotuloNCheque), static_cast<QWidget*>(DistribuirConta),
                       static_cast<QWidget*>(RotuloConta)})
        w->setVisible(distribuir);
    // Only accounts not marked 'N' are offered. In SQL a null ativa also fails the <> test, so
    // such accounts are left out; the custody combo applies no such filter.
    DistribuirConta->setItens(ValoresSql(QStringLiteral("select clienteconta from conta where ativa<>'N' order by clienteconta")));

    // Locked until atualizaTotais decides. It also matters to BtIncluirDistribuirClick, which adds
    // no line while this button is enabled.
    BtExecutaDistribuicao->setEnabled(false);
    if (!ops_.AbreLinhas(valor)) return false;
    // The column set follows the mode. A distribution with the company column has seven: Empresa,
    // Cliente, due date, planned value, payment date, paid value and payment form. An
    // apportionment without it has just Cliente and ValorPrevisto.
    QStringList colunas;
    if (colunaEmpresa) colunas << QStringLiteral("Empresa");
    colunas << QStringLiteral("Cliente");
    if (distribuir) colunas << QStringLiteral("DaTaVencimento");
    colunas << QStringLiteral("ValorPrevisto");
    if (distribuir) colunas << QStringLiteral("DataPagamento") << QStringLiteral("ValorReal") << QStringLiteral("FormaPagamento");
    DbgDistribuir->setConsulta(&dados_.ArqDistr);
    DbgDistribuir->setColunas(colunas);
    DbgDistribuir->setTitulo(QStringLiteral("Empresa"), QStringLiteral("Empresa [ F3 ]"));
    DbgDistribuir->setTitulo(QStringLiteral("Cliente"), tituloCliente);
    DbgDistribuir->setTitulo(QStringLiteral("DaTaVencimento"), QStringLiteral("Vencimento"));
    DbgDistribuir->setTitulo(QStringLiteral("ValorPrevisto"), QStringLiteral("R$ Previsto"));
    DbgDistribuir->setTitulo(QStringLiteral("DataPagamento"), QStringLiteral("Pagamento"));
    DbgDistribuir->setTitulo(QStringLiteral("ValorReal"), QStringLiteral("R$ Pago"));
    DbgDistribuir->setTitulo(QStringLiteral("FormaPagamento"), QStringLiteral("Forma Pag [ F3 ]"));
    DbgDistribuir->setCasasDecimais(QStringLiteral("ValorPrevisto"), 2);
    DbgDistribuir->setCasasDecimais(QStringLiteral("ValorReal"), 2);
    // Undoes the read-only state that an earlier custody opening may have left on the shared grid.
    DbgDistribuir->setSomenteLeitura(false);
    // Must follow setColunas, since the widths are worked out from the number of columns in the
    // grid's model.
    larguras();
    atualizaTotais();
    PnCustodia->hide();
    PnRateio->show();
    mostra(DbgDistribuir);
    // Index 1 depends on the set built above: Cliente when Empresa comes first, otherwise the due
    // date in a distribution or the planned value in an apportionment.
    DbgDistribuir->selecionaColuna(colunas.value(1));
    return true;
}

// Shared last step of both openings. The list under the panel is disabled first, so it can't be
// used while the panel is open.
void PainelDistribuir::mostra(QWidget* foco) {
    if (QWidget* p = parentWidget()) {
        if (QWidget* lista = p->findChild<QWidget*>(QStringLiteral("PnDbgRecPag"))) lista->setEnabled(false);
        MostraPainel(this, foco, p->width(), p->height(), true);
    }
}

// Prepares the custody list and leaves both final actions locked until a simulation succeeds. On
// failure it calls fecha itself, so the caller only has to look at the result.
bool PainelDistribuir::abreCustodia() {
    modo_ = Modo::Custodia;
    // The format matches the field's input mask. Capital MM is the month in Qt; lower-case mm
    // would give minutes.
    DataCustodia->setText(DataHoje.toString(QStringLiteral("dd/MM/yyyy")));
    TaxaCustodia->setText(QStringLiteral("0,00"));
    PnRateio->hide();
    PnCustodia->show();
    PnLbDistribuir->setText(QStringLiteral("Custódia de Cheque / Antecipação de Cartão"));
    Dinheiro bruto;
    const bool ok = ops_.PreparaCustodia(bruto);
    for (auto [combo, sql] : {std::pair{ContaCustodia, QStringLiteral("select ClienteConta from conta order by ClienteConta")},
                              std::pair{FormaCustodia, QStringLiteral("select descricao from formapag order by descricao")}}) {
        combo->clear();
        combo->addItems(ValoresSql(sql));
        // Adding items to an empty combo selects the first one automatically. Clearing the
        // selection makes currentText empty, so the user has to choose and no account is taken by
        // default.
        combo->setCurrentIndex(-1);
    }
    if (!ok) {
        retorno_.fecha();
        return false;
    }
    // Preview and Siga wait for SigaCustodiaClick; before that the net and loss values are only
    // the zeros set below.
    PreviewCustodia->setEnabled(false);
    BtExecutaDistribuicao->setEnabled(false);
    CustodiaTotal->setText(bruto.texto(2));
    CustodiaLiquido->setText(QStringLiteral("0,00"));
    CustodiaPerda->setText(QStringLiteral("0,00"));
    DbgDistribuir->setConsulta(&dados_.ArqDistr);
    DbgDistribuir->setColunas({QStringLiteral("documento"), QStringLiteral("DaTaVencimento"), QStringLiteral("valorprevisto"),
                               QStringLiteral("datapagamento"), QStringLiteral("valorreal")});
    DbgDistribuir->setTitulo(QStringLiteral("documento"), QStringLiteral("Documento"));
    DbgDistribuir->setTitulo(QStringLiteral("DaTaVencimento"), QStringLiteral("Data Vencimento"));
    DbgDistribuir->setTitulo(QStringLiteral("valorprevisto"), QStringLiteral("Valor Previsto"));
    DbgDistribuir->setTitulo(QStringLiteral("datapagamento"), QStringLiteral("Data Custódia"));
    DbgDistribuir->setTitulo(QStringLiteral("valorreal"), QStringLiteral("Valor Custódiado - Juros"));
    DbgDistribuir->setCasasDecimais(QStringLiteral("valorprevisto"), 2);
    DbgDistribuir->setCasasDecimais(QStringLiteral("valorreal"), 2);
    // Custody lines are shown for checking and can't be edited in the grid; the message tells the
    // user to change them at their source.
    DbgDistribuir->setSomenteLeitura(true);
    DbgDistribuir->setMensagemCinza(UsuarioLogado + QStringLiteral(", os Resigtros de Custódia só podem ser alterados na Origem dos Dados !!!"));
    // A fixed width is used because larguras has shares only for the distribution and
    // apportionment columns.
    for (int c = 0; c < DbgDistribuir->model()->columnCount(); ++c) DbgDistribuir->setColumnWidth(c, 140);
    mostra(DataCustodia);
    return true;
}

// Runs the simulation, shows its net and loss totals and unlocks the execution and the preview.
// When refused, it leaves the totals and buttons as they were and focuses the field named by
// OperacoesContas.
void PainelDistribuir::SigaCustodiaClick() {
    TotaisCustodia t;
    QString foco;
    if (!ops_.SimulaCustodia({DataCustodia->text(), TaxaCustodia->text(), ContaCustodia->currentText(), FormaCustodia->currentText()},
                             t, &foco)) {
        if (QWidget* w = findChild<QWidget*>(foco)) w->setFocus();
        return;
    }
    CustodiaLiquido->setText(t.liquido.texto(2));
    CustodiaPerda->setText(t.perda.texto(2));
    BtExecutaDistribuicao->setEnabled(true);
    PreviewCustodia->setEnabled(true);
}

// Shares the grid's width among the columns by percentage, skipping the first entry of each list.
// abre calls this before the panel is shown, when the viewport may still lack its final size, so
// 700 pixels is the minimum assumed.
void PainelDistribuir::larguras() {
    QList<int> pct;
    if (modo_ == Modo::Distribuir) pct = colunaEmpresa_ ? QList<int>{5, 10, 25, 9, 9, 8, 15} : QList<int>{5, 25, 10, 9, 9, 15};
    else pct = colunaEmpresa_ ? QList<int>{5, 10, 30} : QList<int>{5, 25, 13};
    // The first share is the row indicator of the original grid: the
    // columns start at the second.
    const int largura = std::max(DbgDistribuir->viewport()->width(), 700);
    // The shares need not add up to 100, as they are scaled by their own sum. Apportioning without
    // the company column gives 25 + 13 = 38; at 700 pixels the columns get 670 * 25 / 38 = 440 and
    // 670 * 13 / 38 = 229. A column beyond the list counts as 12, as the seventh does in a
    // distribution with the company column.
    int soma = 0;
    for (int c = 0; c < DbgDistribuir->model()->columnCount(); ++c) soma += pct.value(c + 1, 12);
    // The shares fill the grid's width, in their proportions.
    for (int c = 0; c < DbgDistribuir->model()->columnCount(); ++c)
        DbgDistribuir->setColumnWidth(c, (largura - 30) * pct.value(c + 1, 12) / std::max(soma, 1));
}

// Compares the lines with the amount given to abre and lets the result decide whether Siga is
// enabled. It runs on opening and after each save or delete, so the button follows the saved
// lines.
void PainelDistribuir::atualizaTotais() {
    const TotaisDistribuicao t = dados_.CalculaRestanteDistribuir(Dinheiro::deDouble(valor_));
    LBDistribuir->setText(t.distribuir);
    LBDistribuido->setText(t.distribuido);
    LBRestante->setText(t.restante);
    BtExecutaDistribuicao->setEnabled(t.executaHabilitado);
}

void PainelDistribuir::BtIncluirDistribuirClick() {
    Consulta& d = dados_.ArqDistr;
    // Once Siga is enabled the lines are ready to execute, so no new one is started; the query is
    // only refreshed.
    if (BtExecutaDistribuicao->isEnabled()) {
        d.atualiza();
        return;
    }
    // A line still being edited or inserted is saved first. If that fails the append is skipped,
    // so the pending input is not lost.
    if (d.estado() != EstadoConsulta::Navegacao && !d.grava()) return;
    d.anexa();
    DbgDistribuir->selecionaColuna(DbgDistribuir->colunas().value(1));
    DbgDistribuir->focaGrade();
}

void PainelDistribuir::BtGravarDistribuirClick() {
    Consulta& d = dados_.ArqDistr;
    // Saving is attempted only when a line is being edited or inserted. The totals need no call
    // here, since the depoisGravar event recomputes them.
    if (d.estado() != EstadoConsulta::Navegacao) d.grava();
}

// Drops the pending change on the current line. The totals are left alone, as they are refreshed
// by saves and deletes.
void PainelDistribuir::CancelarDistribuirClick() { dados_.ArqDistr.cancela(); }

void PainelDistribuir::BtExcluirDistribuirClick() {
    Consulta& d = dados_.ArqDistr;
    // A line not yet saved, or an empty list, has no record to delete. Cancelling is enough, and
    // the user is not asked to confirm.
    if (d.estado() == EstadoConsulta::Insercao || d.vazio()) {
        d.cancela();
        atualizaTotais();
        return;
    }
    // The question appears only if the configuration asks for confirmation; then any answer other
    // than SIM keeps the record.
    if (ConfigGlobal.confirmaexclusao &&
        Mensagem(UsuarioLogado + QStringLiteral(", deseja excluir este registro ?"), QStringLiteral("Responda-me"), QStringLiteral("?")) !=
            u"SIM")
        return;
    ApagaRegistro(d);
    atualizaTotais();
}

// Prints the lines now in ArqDistr, with the custody terms in the third heading. Only "P" is
// passed on as printing; any other value becomes the preview.
void PainelDistribuir::PreviewCustodiaClick(const QString& modo) {
    auto* g = new TGenerico01;
    g->TituloPrincipal().texto = QStringLiteral("Custódia de Cheque / Cartão");
    g->TituloSecundario().texto = FormProceda->NomeEmpresa;
    // The rate is parsed and formatted again, so the heading shows two decimals however it was
    // typed. The loss is taken from the field filled by the last simulation.
    g->TituloTerciario().texto = QStringLiteral("Taxa:") + Dinheiro::deDouble(TextoParaFloat(TaxaCustodia->text())).texto(2) +
                                 QStringLiteral("%  Conta:") + ContaCustodia->currentText() + QStringLiteral(" Forma Pagamento:") +
                                 FormaCustodia->currentText() + QStringLiteral(" Perda:") + CustodiaPerda->text();
    g->setConsulta(&dados_.ArqDistr);
    // Columns are tied to ArqDistr by the field name in the third position. The cheque number is
    // listed here although the custody grid does not show it.
    DefineColunasListagem(*g, {{"Documento", 200, "documento"},
                               {"Número Cheque", 100, "numerodocumento"},
                               {"Data Vencimento", 110, "DaTaVencimento"},
                               {"Valor Previsto", 110, "valorprevisto", "#,##0.00"},
                               {"Data Pagamento", 110, "datapagamento"},
                               {"Valor Real", 110, "valorreal", "#,##0.00"}});
    VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), true, modo == u"P" ? QStringLiteral("P") : QStringLiteral("V"), 1,
                              QStringLiteral("N"), QString());
}

// Final step for all three modes. If the operation is refused the panel stays open with its lines;
// on success the user is told, the list is reloaded and the panel closes.
void PainelDistribuir::BtExecutaDistribuicaoClick() {
    if (modo_ == Modo::Custodia) {
        // The fields are read again at this moment, in the same positional order as for the
        // simulation; the two calls should be kept in step.
        if (!ops_.ExecutaCustodia({DataCustodia->text(), TaxaCustodia->text(), ContaCustodia->currentText(), FormaCustodia->currentText()}))
            return;
        Mensagem(QStringLiteral("Todos os valores foram custódiados."), QStringLiteral("Sucesso"));
        retorno_.recarrega();
        retorno_.fecha();
        return;
    }
    // Both operations answer with the number shown to the user below. An empty one means nothing
    // was completed, and the focus goes back to the grid for correction.
    const QString numero = modo_ == Modo::Distribuir ? ops_.ExecutaDistribuicao() : ops_.ExecutaRateio();
    if (numero.isEmpty()) {
        DbgDistribuir->focaGrade();
        return;
    }
    Mensagem(modo_ == Modo::Distribuir ? QStringLiteral("Todos os Valores Foram Distribuidos. Número ") + numero
                                        : QStringLiteral("Todos os valores foram ratiados. Número ") + numero,
             QStringLiteral("Sucesso"));
    retorno_.recarrega();
    retorno_.fecha();
}
