/*
 * Builds three dialogs over a movement: its import charges, the cost build-up of one item line,
 * and the PIS/COFINS and ICMS details of one item line. In each, the boxes are bound to columns of
 * a query held by the rules object `regras_`, which loads, calculates and saves; the dialog only
 * shows and passes on. A typed value reaches the record when its box is confirmed, so the saving
 * and recalculating methods confirm the boxes first. Other screens open the dialogs by class and
 * entry name: Prepara loads the record, then the window runs modally.
 */
#include "movement/telas/DialogosMovimento.h"

#include "formularios/RegistroFormularios.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/BotaoTexto.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/Rolagem.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "platform/sys/CoresPadrao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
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
    // Only key presses in bound edits are handled. A plain line edit such as PrecoTeste falls
    // through and needs its own treatment.
    if (evento->type() != QEvent::KeyPress || !qobject_cast<EditDados*>(objeto)) return false;
    auto* k = static_cast<QKeyEvent*>(evento);
    if (k->text() == u".") {
        // The comma sent here passes through the same event filter again, but as its text is no
        // longer a point it goes on to the edit. The original key is swallowed, so the point
        // itself is never typed.
        QKeyEvent virgula(QEvent::KeyPress, Qt::Key_Comma, k->modifiers(), QStringLiteral(","));
        QApplication::sendEvent(objeto, &virgula);
        return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
        // The value is written to the record before the focus moves. Returning true keeps Enter
        // away from QDialog, which would otherwise press a default button.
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
    // The list of columns drives the form: each entry gives a caption and an edit, two pairs to a
    // row. The fourth (i = 3) lands in row 1 with its caption in column 2 and its edit in column
    // 3.
    for (const ColunaImportacao& c : ColunasImportacao()) {
        const QString coluna = QString::fromUtf16(c.coluna);
        auto* l = new QLabel(QString::fromUtf16(c.rotulo), this);
        // Captions are looked up in lower case, so the keys from RotulosConfigSped must be lower
        // case to be found. Without an entry the fixed caption stays.
        const QString chave = QString::fromUtf16(c.rotuloSped).toLower();
        // The installation names its own charges; a charge it leaves unnamed has no caption.
        if (!chave.isEmpty() && sped.contains(chave)) {
            if (sped.value(chave).isEmpty()) l->hide();
            else l->setText(sped.value(chave));
        }
        auto* e = new EditDados(this);
        e->setObjectName(coluna);
        e->setAlignment(Qt::AlignRight);
        // The binding is made before a record is loaded; Prepara opens it later through the same
        // `regras_.Venda`, which therefore has to stay the same object.
        e->liga(&regras_.Venda, coluna);
        // Brings the edit's keys to this dialog's eventFilter, where the point and Enter are
        // handled.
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

// The title comes from the loaded record, so it is set only after Abre has succeeded.
bool TEstoqueMovimentoImportacao::Prepara(const QString& recno) {
    if (!regras_.Abre(recno)) return false;
    setWindowTitle(regras_.Titulo());
    return true;
}

void TEstoqueMovimentoImportacao::MostraImportacao(const QString& recno) {
    Prepara(recno);
    // Takes one override cursor off Qt's stack, so that a wait cursor set by the caller does not
    // stay on during the modal window.
    QApplication::restoreOverrideCursor();
    // With WA_DeleteOnClose set, exec() destroys the dialog before it returns. It has to remain
    // the last statement, as no member may be touched after it.
    exec();
}

void TEstoqueMovimentoImportacao::ExecutarClick() {
    // Saving with Alt+G does not move the focus, so a value still being typed would be missing
    // from the record without this loop.
    for (EditDados* e : edits_) e->ligacao().confirma();
    try {
        // A false answer is explained with the database's error text. A silent abort ends without
        // a message of its own. This method leaves the window open in either case.
        if (!regras_.Executar())
            Mensagem(UsuarioLogado + QStringLiteral(", as despesas não foram gravadas: ") +
                         FormProceda->ZelvarRede.erro().mensagem + QStringLiteral(" !!!"),
                     QStringLiteral("Atenção"));
    } catch (const AbortoSilencioso&) {
    }
}

bool TEstoqueMovimentoImportacao::eventFilter(QObject* objeto, QEvent* evento) {
    // Keys that TeclaEdit handled stop here; other events keep their normal course.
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

// ---- cost build-up ---------------------------------------------------------------------

TEstoqueMovimentoImposto::TEstoqueMovimentoImposto(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("EstoqueMovimentoImposto"));
    setWindowTitle(QStringLiteral("Custos de impostos"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QHash<QString, QString> sped = RotulosConfigSped();
    // Same rule as in the import dialog: the fixed caption gives way to the installation's own
    // name, and a name left empty hides the caption.
    auto rotuloDe = [&](const char16_t* fixo, const char16_t* chaveSped, QLabel* l) {
        l->setText(QString::fromUtf16(fixo));
        const QString chave = QString::fromUtf16(chaveSped).toLower();
        if (!chave.isEmpty() && sped.contains(chave)) {
            if (sped.value(chave).isEmpty()) l->hide();
            else l->setText(sped.value(chave));
        }
    };
    auto* raiz = new QVBoxLayout(this);
    auto* grupos = new QHBoxLayout;
    auto* taxas = new QGridLayout;
    int i = 0;
    // A rate takes three cells: caption, the edit bound to the line's column, and a label for the
    // resulting amount. The label is filed under the name in `dinheiro`, the key by which
    // mostraCalculo later finds it.
    for (const TaxaCusto& t : TaxasCusto()) {
        auto* l = new QLabel(this);
        rotuloDe(t.rotulo, t.rotuloSped, l);
        auto* e = new EditDados(this);
        e->setObjectName(QString::fromUtf16(t.coluna));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(90);
        e->liga(&regras_.VendaDet, QString::fromUtf16(t.coluna));
        e->installEventFilter(this);
        auto* v = new QLabel(this);
        v->setObjectName(QString::fromUtf16(t.dinheiro));
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setMinimumWidth(80);
        // Rates and apportionments share `edits_`, keyed by column name. A column present in both
        // lists would leave only its last edit there, and the other would miss the confirm loops.
        edits_.insert(e->objectName(), e);
        valores_.insert(v->objectName(), v);
        taxas->addWidget(l, i, 0);
        taxas->addWidget(e, i, 1);
        taxas->addWidget(v, i, 2);
        ++i;
    }
    auto* rateios = new QGridLayout;
    i = 0;
    // These entries have no amount label of their own, so there are only two cells to a row.
    for (const RateioCusto& r : RateiosCusto()) {
        auto* l = new QLabel(this);
        rotuloDe(r.rotulo, r.rotuloSped, l);
        auto* e = new EditDados(this);
        e->setObjectName(QString::fromUtf16(r.coluna));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(90);
        e->liga(&regras_.VendaDet, QString::fromUtf16(r.coluna));
        e->installEventFilter(this);
        edits_.insert(e->objectName(), e);
        rateios->addWidget(l, i, 0);
        rateios->addWidget(e, i, 1);
        ++i;
    }
    grupos->addLayout(taxas);
    grupos->addSpacing(16);
    grupos->addLayout(rateios);
    // The list of costs is longer than a laptop's display is tall once the
    // form grows with the screen: it scrolls, the totals and buttons stay.
    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("Custos"));
    corpo->setLayout(grupos);
    raiz->addWidget(EmRolagem(corpo, this), 1);
    auto* resumo = new QFormLayout;
    // The names in this list are also the keys mostraCalculo uses, and there the labels are used
    // without a null check. Renaming or removing one here needs the same change there.
    for (const auto& [nome, rotulo] : {std::pair{u"TotalImposto", u"Total custos"}, std::pair{u"PrecoCompra", u"R$ Preço compra"},
                                       std::pair{u"PrecoVendaAtual", u"R$ venda atual"}, std::pair{u"LucroRs", u"R$ Lucro"},
                                       std::pair{u"LucroPer", u"% Lucro"}, std::pair{u"PerRateio", u"% do rateio"}}) {
        auto* v = new QLabel(this);
        v->setObjectName(QString::fromUtf16(nome));
        valores_.insert(v->objectName(), v);
        resumo->addRow(QString::fromUtf16(rotulo), v);
    }
    // This price is not bound to a column. It stays a plain text until RecalcularClick or
    // AtualizarPrecoClick converts it and hands it to the rules.
    PrecoTeste = new QLineEdit(QStringLiteral("0,00"), this);
    PrecoTeste->setObjectName(QStringLiteral("PrecoTeste"));
    PrecoTeste->setAlignment(Qt::AlignRight);
    PrecoTeste->installEventFilter(this);
    resumo->addRow(QStringLiteral("Novo preço venda"), PrecoTeste);
    aviso_ = new QLabel(this);
    aviso_->setStyleSheet(QStringLiteral("color:#C00000;font-weight:bold"));
    resumo->addRow(aviso_);
    raiz->addLayout(resumo);
    auto* botoes = new QHBoxLayout;
    auto* atualizar = new QPushButton(QStringLiteral("Atualizar Preço"), this);
    auto* recalcular = new QPushButton(QStringLiteral("Recalcular"), this);
    auto* salvar = new QPushButton(QStringLiteral("&Gravar"), this);
    salvar->setToolTip(QStringLiteral("Executar gravação e sair"));
    auto* sair = new QPushButton(QStringLiteral("Esc"), this);
    sair->setToolTip(QStringLiteral("sair"));
    for (QPushButton* b : {atualizar, recalcular, salvar, sair}) botoes->addWidget(b);
    raiz->addLayout(botoes);
    connect(atualizar, &QPushButton::clicked, this, [this] { AtualizarPrecoClick(); });
    connect(recalcular, &QPushButton::clicked, this, [this] { RecalcularClick(); });
    connect(salvar, &QPushButton::clicked, this, [this] { SalvarClick(); });
    connect(sair, &QPushButton::clicked, this, [this] { SalvarClick(); });
}

// Shows one result of the rules. The amounts per rate carry four decimals and the summary two, in
// Brazilian form: 1234.5 in the summary reads "1.234,50".
void TEstoqueMovimentoImposto::mostraCalculo(const CalculoCusto& c) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // An amount that has no label in the form is skipped, so the rules may return more entries
    // than are shown.
    for (auto it = c.dinheiro.begin(); it != c.dinheiro.end(); ++it)
        if (QLabel* l = valores_.value(it.key())) l->setText(br.toString(it.value(), 'f', 4));
    valores_.value(QStringLiteral("TotalImposto"))->setText(br.toString(c.totalImposto, 'f', 2));
    // Purchase price and current sale price come from the rules object, not from the calculation
    // passed in, so it must already have loaded the line.
    valores_.value(QStringLiteral("PrecoCompra"))->setText(br.toString(regras_.precoCompra, 'f', 2));
    valores_.value(QStringLiteral("PrecoVendaAtual"))->setText(br.toString(regras_.precoVendaAtual, 'f', 2));
    valores_.value(QStringLiteral("LucroRs"))->setText(br.toString(c.lucroRs, 'f', 2));
    valores_.value(QStringLiteral("LucroPer"))->setText(br.toString(c.lucroPer, 'f', 2));
    valores_.value(QStringLiteral("PerRateio"))->setText(br.toString(c.perRateio, 'f', 2));
    // An empty warning also clears the one left by an earlier calculation.
    aviso_->setText(c.aviso);
}

bool TEstoqueMovimentoImposto::Prepara(const QString& recnoLinha, const QString& recnoCabecalho,
                                       const QString& totalMercadoria) {
    if (!regras_.MostraImposto(recnoLinha, recnoCabecalho, totalMercadoria)) return false;
    setWindowTitle(regras_.Titulo());
    // The first calculation runs on loading, so the labels are filled before the window appears.
    mostraCalculo(regras_.Calcula());
    return true;
}

void TEstoqueMovimentoImposto::MostraImposto(const QString& recnoLinha, const QString& recnoCabecalho,
                                             const QString& totalMercadoria) {
    // Without a loaded line the window is not shown at all.
    if (!Prepara(recnoLinha, recnoCabecalho, totalMercadoria)) return;
    QApplication::restoreOverrideCursor();
    exec();
}

void TEstoqueMovimentoImposto::RecalcularClick() {
    // Puts the typed rates into the record first, so that the calculation sees them and not the
    // values from before.
    for (EditDados* e : edits_) e->ligacao().confirma();
    mostraCalculo(regras_.Recalcular(TextoParaFloat(PrecoTeste->text())));
}

void TEstoqueMovimentoImposto::AtualizarPrecoClick() {
    for (EditDados* e : edits_) e->ligacao().confirma();
    // When the price is refused, the focus returns to it and the figures on screen stay as they
    // were. When it is accepted, they are worked out again.
    if (!regras_.AtualizarPreco(TextoParaFloat(PrecoTeste->text()))) {
        PrecoTeste->setFocus();
        return;
    }
    mostraCalculo(regras_.Calcula());
}

void TEstoqueMovimentoImposto::SalvarClick() {
    // Confirms before saving, for the same reason as in the import dialog: the box that has the
    // focus may hold a value not yet in the record.
    for (EditDados* e : edits_) e->ligacao().confirma();
    regras_.Grava();
    close();
}

bool TEstoqueMovimentoImposto::eventFilter(QObject* objeto, QEvent* evento) {
    if (TeclaEdit(this, objeto, evento)) {
        // A key handled by TeclaEdit brings a new calculation at once, so after Enter the totals
        // already include the value just confirmed.
        mostraCalculo(regras_.Calcula());
        return true;
    }
    // The point in the trial price is replaced here because TeclaEdit covers bound edits only.
    // insert() puts the comma at the cursor, replacing selected text, and no recalculation
    // follows.
    if (objeto == PrecoTeste && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->text() == u".") {
        PrecoTeste->insert(QStringLiteral(","));
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TEstoqueMovimentoImposto::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// ---- PIS/COFINS detail ---------------------------------------------------------------------

namespace {

// The empty first entry stands for no kind chosen. The texts matter beyond the display: Prepara
// looks up the stored kind by text, and BtSalvarClick writes the chosen PIS and COFINS texts back.
// "Isento" is offered only where `isento` asks for it, which the ST boxes do not.
QComboBox* ComboTipo(QWidget* pai, const char* nome, bool isento) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems({QString(), QStringLiteral("Percentual"), QStringLiteral("Em Valor")});
    if (isento) c->addItem(QStringLiteral("Isento"));
    return c;
}

// Switches a control on or off and greys it to match; switching on removes the style again. The
// widget must exist, so names looked up in `edits_` by the callers have to match those created in
// the constructor.
void Liga(QWidget* w, bool ligado) {
    w->setEnabled(ligado);
    w->setStyleSheet(ligado ? QString() : QStringLiteral("background:#C0C0C0;color:black"));
}

}  // namespace

// Makes one caption and bound edit, places them side by side from `coluna0`, and files the edit
// for later lookup. `grade` must really be a QGridLayout, since the cast is not checked.
EditDados* TFormDetalheItem::edit(QWidget* pai, QLayout* grade, const QString& rotulo, const QString& coluna, Consulta* dados,
                                   int linha, int coluna0) {
    auto* g = static_cast<QGridLayout*>(grade);
    auto* e = new EditDados(pai);
    e->setObjectName(coluna);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(110);
    e->liga(dados, coluna);
    e->installEventFilter(this);
    g->addWidget(new QLabel(rotulo, pai), linha, coluna0);
    g->addWidget(e, linha, coluna0 + 1);
    // Item and header have columns of the same name. The prefix keeps both: ValorIcms is filed as
    // "valoricms" for the item and "cab.valoricms" for the header. Without it the second would
    // push the first out, and the first would no longer be confirmed on saving. Lookups must use
    // lower case.
    edits_.insert((dados == &regras_.Venda ? QStringLiteral("cab.") : QString()) + coluna.toLower(), e);
    return e;
}

TFormDetalheItem::TFormDetalheItem(QWidget* pai) : QDialog(pai) {
    setObjectName(QStringLiteral("FormDetalheItem"));
    setWindowTitle(QStringLiteral("Tributo PIS / COFINS"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    LbSelecao = new QLabel(QStringLiteral(" Item para Detalhar"), this);
    LbSelecao->setStyleSheet(QStringLiteral("font-weight:bold;font-size:11pt"));
    topo->addWidget(LbSelecao, 1);
    auto* salvar = new QPushButton(QStringLiteral("&Gravar"), this);
    salvar->setObjectName(QStringLiteral("BtSalvar"));
    auto* sair = new QPushButton(QStringLiteral("Esc"), this);
    sair->setObjectName(QStringLiteral("BtSair"));
    topo->addWidget(salvar);
    topo->addWidget(sair);
    raiz->addLayout(topo);
    PgGeral = new QTabWidget(this);
    raiz->addWidget(PgGeral);
    Consulta* l = &regras_.VendaDet;
    Consulta* h = &regras_.Venda;

    // One tax: its code and kind, its own group and the ST group.
    auto paginaImposto = [&](const QString& titulo, const QString& codigo, const QString& rotuloCodigo, QComboBox*& tipo,
                             QComboBox*& tipoSt, const char* nomeTipo, const char* nomeTipoSt, const QStringList& colunas,
                             const QStringList& colunasSt, const QString& nomeValor, QLabel*& descricao) {
        // Builds a whole tab for one tax. The combo boxes and the description label are passed as
        // references to pointers, so the calls below fill the dialog's own members, which
        // aplicaEstado and Prepara need.
        auto* p = new QWidget(PgGeral);
        auto* v = new QVBoxLayout(p);
        auto* g = new QGridLayout;
        edit(p, g, rotuloCodigo, codigo, l, 0, 0);
        descricao = new QLabel(p);
        g->addWidget(descricao, 0, 2, 1, 4);
        tipo = ComboTipo(p, nomeTipo, true);
        g->addWidget(new QLabel(QStringLiteral("Tipo de Cálculo"), p), 1, 0);
        g->addWidget(tipo, 1, 1);
        // The captions go by position: `colunas` and `colunasSt` must list base, percentage,
        // amount per unit and value in this order, or the boxes would carry the wrong captions.
        const QStringList rotulos{QStringLiteral("Base de Cálculo"), QStringLiteral("Alíquota (%)"), QStringLiteral("Alíquota (R$)"),
                                  nomeValor};
        for (int i = 0; i < 4; ++i) edit(p, g, rotulos[i], colunas[i], l, 2 + i, 0);
        // Both tax tabs make a box for `qtde`, and `edits_` keeps only the last one. Nothing is
        // lost by that, as the box is read-only and has no input to confirm.
        edit(p, g, QStringLiteral("Qtde Vendida"), QStringLiteral("qtde"), l, 6, 0)->ligacao().setSomenteLeitura(true);
        auto* st = new QGridLayout;
        tipoSt = ComboTipo(p, nomeTipoSt, false);
        st->addWidget(new QLabel(QStringLiteral("Tipo de Cálculo"), p), 0, 0);
        st->addWidget(tipoSt, 0, 1);
        // The ST group reuses the captions except for the last, which is the tax's own value name
        // with " ST" added.
        for (int i = 0; i < 4; ++i) edit(p, st, i == 3 ? nomeValor + QStringLiteral(" ST") : rotulos[i], colunasSt[i], l, 1 + i, 0);
        auto* grupos = new QHBoxLayout;
        grupos->addLayout(g);
        grupos->addSpacing(20);
        grupos->addLayout(st);
        v->addLayout(grupos);
        v->addStretch();
        PgGeral->addTab(p, titulo);
    };
    paginaImposto(QStringLiteral("Pis"), QStringLiteral("piscst"), QStringLiteral("Código Trib. PIS"), CbTipoPis,
                  CbTipoCalculoPisSt, "CbTipoPis", "CbTipoCalculoPisSt",
                  {QStringLiteral("pisvbc"), QStringLiteral("pisppis"), QStringLiteral("pisvaliqprod"), QStringLiteral("pisvpis")},
                  {QStringLiteral("pisstvbc"), QStringLiteral("pisstppis"), QStringLiteral("pisstvaliqprod"),
                   QStringLiteral("pisstvpis")},
                  QStringLiteral("Valor PIS"), LbDescricaoPis);
    paginaImposto(QStringLiteral("Cofins"), QStringLiteral("cofcst"), QStringLiteral("Código Trib. Cofiins"), CbTipoCofins,
                  CbTipoCofinsSt, "CbTipoCofins", "CbTipoCofinsSt",
                  {QStringLiteral("cofvbc"), QStringLiteral("cofpcofins"), QStringLiteral("cofvaliqprod"),
                   QStringLiteral("cofvcofins")},
                  {QStringLiteral("cofstvbc"), QStringLiteral("cofstpcofins"), QStringLiteral("cofstvaliqprod"),
                   QStringLiteral("cofstvcofins")},
                  QStringLiteral("Valor Cofins"), LbDescricaoCOFINS);
    {
        auto* p = new QWidget(PgGeral);
        auto* g = new QGridLayout(p);
        edit(p, g, QStringLiteral("Código crédito"), QStringLiteral("nat_bc_cred"), l, 0, 0);
        edit(p, g, QStringLiteral("Código retenção"), QStringLiteral("pis_nat_retencao"), l, 1, 0);
        edit(p, g, QStringLiteral("Pis retido"), QStringLiteral("vl_pis_ret"), l, 2, 0);
        edit(p, g, QStringLiteral("Código retenção"), QStringLiteral("cofins_nat_retencao"), l, 0, 2);
        edit(p, g, QStringLiteral("Cofins retido"), QStringLiteral("vl_cofins_ret"), l, 1, 2);
        // The spare height goes to the empty row below the fields, so these stay together at the
        // top.
        g->setRowStretch(3, 1);
        PgGeral->addTab(p, QStringLiteral("Base de cálculo de crédito / Nat. retenção na fonte"));
    }
    {
        // Kept as a member because Prepara shows or hides this tab depending on whether ICMS may
        // be edited.
        paginaIcms_ = new QWidget(PgGeral);
        auto* paginas = new QTabWidget(paginaIcms_);
        auto* v = new QVBoxLayout(paginaIcms_);
        v->addWidget(paginas);
        auto* item = new QWidget(paginas);
        auto* g = new QGridLayout(item);
        // Column and caption pairs, laid out two to a row in the order given: `total` (i = 6)
        // starts row 3 and `icms` (i = 7) stands beside it. Moving an entry moves the boxes after
        // it.
        const std::pair<const char16_t*, const char16_t*> linhaIcms[] = {
            {u"ValorBCIcms", u"R$ BC Icms"}, {u"ValorIcms", u"R$ Icms"}, {u"ValorBCIcmsST", u"R$ BC Icms ST"},
            {u"ValorIcmsST", u"R$ Icms ST"}, {u"ipi", u"% IPI"}, {u"vlipi", u"R$ IPI"}, {u"total", u"R$ Total Item"},
            {u"icms", u"% Icms"}, {u"reducaobase", u"% Red. ICMS"}, {u"IcmsSubstituicao", u"% Icms ST"},
            {u"reducaoicmssubstituicao", u"% Red. Icms ST"}, {u"mva", u"% MVA"}, {u"vbcufdest", u"R$ BC UF Dest"},
            {u"picmsufdest", u"% ICMS UF Dest"}, {u"vicmsufdest", u"R$ ICMS UF Dest"},
            {u"picmsinterpart", u"% ICMS Inter Part"}, {u"picmsinter", u"% ICMS Inter"},
            {u"vicmsufremet", u"R$ ICMS UF Remet"}, {u"pfcpufdest", u"% FCP UF Dest"}, {u"vfcpufdest", u"R$ FCP UF Dest"}};
        int i = 0;
        for (const auto& [c, r] : linhaIcms) {
            edit(item, g, QString::fromUtf16(r), QString::fromUtf16(c), l, i / 2, (i % 2) * 2);
            ++i;
        }
        paginas->addTab(item, QStringLiteral("Item"));
        auto* total = new QWidget(paginas);
        auto* t = new QGridLayout(total);
        // These boxes are bound to the header query, so a change here belongs to the whole
        // movement and not to the item.
        const std::pair<const char16_t*, const char16_t*> cabecalhoIcms[] = {
            {u"valorbcicms", u"Valor BC Icms"}, {u"ValorIcms", u"Valor Icms"}, {u"valorbcicmsst", u"Valor BC Icms ST"},
            {u"valoricmsst", u"Valor Icms ST"}, {u"total", u"Valor Total"}, {u"vfcpufdest", u"R$ FCP UF Dest"},
            {u"vicmsufdest", u"R$ ICMS UF Dest"}, {u"vicmsufremet", u"R$ ICMS UF Remet"}};
        i = 0;
        for (const auto& [c, r] : cabecalhoIcms) {
            edit(total, t, QString::fromUtf16(r), QString::fromUtf16(c), h, i / 2, (i % 2) * 2);
            ++i;
        }
        paginas->addTab(total, QStringLiteral("Total"));
        PgGeral->addTab(paginaIcms_, QStringLiteral("Calculos Icms"));
    }
    connect(salvar, &QPushButton::clicked, this, [this] { BtSalvarClick(); });
    connect(sair, &QPushButton::clicked, this, &QDialog::close);
    auto tipo = [this](QComboBox* c, const QString& imposto) {
        // textActivated fires only when the user picks an entry. Setting the boxes from the record
        // in Prepara therefore does not run TipoEscolhido, which would treat the loaded kind as a
        // new choice.
        connect(c, &QComboBox::textActivated, this, [this, imposto](const QString& texto) {
            regras_.TipoEscolhido(imposto, texto);
            aplicaEstado();
        });
    };
    tipo(CbTipoPis, QStringLiteral("pis"));
    tipo(CbTipoCofins, QStringLiteral("cofins"));
    // The ST boxes only decide which fields are enabled, so here a change made by the program may
    // trigger the refresh as well.
    for (QComboBox* st : {CbTipoCalculoPisSt, CbTipoCofinsSt})
        connect(st, &QComboBox::currentTextChanged, this, [this] { aplicaEstado(); });
}

// Brings the enabled fields and the descriptions in line with the rules. It only reads state, so
// it can be repeated freely, and it has to run after anything that changes the kind of calculation
// or the class.
void TFormDetalheItem::aplicaEstado() {
    auto aplica = [this](const EstadoImposto& e, QComboBox* tipo, const char* base, const char* aliquota, const char* unidade,
                         const char* valor) {
        Liga(tipo, e.tipo);
        Liga(edits_.value(QLatin1String(base)), e.base);
        Liga(edits_.value(QLatin1String(aliquota)), e.aliquota);
        Liga(edits_.value(QLatin1String(unidade)), e.valorUnidade);
        Liga(edits_.value(QLatin1String(valor)), e.valor);
    };
    aplica(regras_.pis, CbTipoPis, "pisvbc", "pisppis", "pisvaliqprod", "pisvpis");
    aplica(regras_.cofins, CbTipoCofins, "cofvbc", "cofpcofins", "cofvaliqprod", "cofvcofins");
    // For ST the state is derived from the text now in the combo box, while PIS and COFINS have
    // theirs kept in `regras_`.
    const EstadoImposto pisSt = DetalheItem::EstadoSt(CbTipoCalculoPisSt->currentText());
    const EstadoImposto cofSt = DetalheItem::EstadoSt(CbTipoCofinsSt->currentText());
    Liga(edits_.value(QStringLiteral("pisstvbc")), pisSt.base);
    Liga(edits_.value(QStringLiteral("pisstppis")), pisSt.aliquota);
    Liga(edits_.value(QStringLiteral("pisstvaliqprod")), pisSt.valorUnidade);
    Liga(edits_.value(QStringLiteral("cofstvbc")), cofSt.base);
    Liga(edits_.value(QStringLiteral("cofstpcofins")), cofSt.aliquota);
    Liga(edits_.value(QStringLiteral("cofstvaliqprod")), cofSt.valorUnidade);
    LbDescricaoPis->setText(regras_.descricaoPis);
    LbDescricaoCOFINS->setText(regras_.descricaoCofins);
}

// Fills the dialog from a loaded line. On failure it returns before touching any control.
bool TFormDetalheItem::Prepara(const QString& recno, const QString& tipo, const QString& descricao, const QString& recnoCab) {
    if (!regras_.CarregarDetalhe(recno, tipo, recnoCab)) return false;
    LbSelecao->setText(QStringLiteral(" ") + descricao);
    Consulta& l = regras_.VendaDet;
    const std::pair<QComboBox*, const char16_t*> combos[] = {{CbTipoPis, u"tipodecalculopis"},
                                                             {CbTipoCalculoPisSt, u"tipodecalculopisst"},
                                                             {CbTipoCofins, u"tipodecalculocofins"},
                                                             {CbTipoCofinsSt, u"tipodecalculocofinsst"}};
    for (const auto& [c, campo] : combos) {
        const Campo f = l.campoSeExiste(campo);
        // A stored text that is not among the entries gives -1 from findText, the same as a
        // missing column: the box then shows nothing selected.
        c->setCurrentIndex(f.valido() ? c->findText(f.comoTexto()) : -1);
    }
    PgGeral->setCurrentIndex(0);
    const bool icms = regras_.IcmsEditavel();
    PgGeral->setTabVisible(PgGeral->indexOf(paginaIcms_), icms);
    // Covers the boxes filed in `edits_`, those of the header included.
    if (regras_.somenteLeitura)
        for (EditDados* e : edits_) e->ligacao().setSomenteLeitura(true);
    // Comes last because it reads the combo boxes and the rules' state, both set above.
    aplicaEstado();
    return true;
}

void TFormDetalheItem::CarregarDetalhe(const QString& recno, const QString& tipo, const QString& descricao,
                                       const QString& recnoCab) {
    // A line that cannot be loaded opens no window. As in the other dialogs, exec() has to stay
    // the last statement.
    if (!Prepara(recno, tipo, descricao, recnoCab)) return;
    exec();
}

void TFormDetalheItem::BtSalvarClick() {
    // Opened without a line there is nothing its boxes could have changed.
    if (!regras_.VendaDet.ativo() || regras_.VendaDet.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", nenhum item aberto: abra os dados adicionais a partir de um item do "
                                                "movimento !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorAmarela);
        return;
    }
    // Typed values go into the record before the kinds are compared and the rules save.
    for (EditDados* e : edits_) e->ligacao().confirma();
    // The combo boxes are not bound to the query, so their texts are compared with the record and
    // written by hand. Comparing first avoids opening an edit when neither kind changed.
    if (CbTipoPis->currentText() != regras_.VendaDet.campo(u"tipodecalculopis").comoTexto() ||
        CbTipoCofins->currentText() != regras_.VendaDet.campo(u"tipodecalculocofins").comoTexto()) {
        // A record being browsed has to be put in edit state before its fields are set. If
        // confirming a box has already opened an edit, that one is carried on.
        if (regras_.VendaDet.estado() == EstadoConsulta::Navegacao) regras_.VendaDet.edita();
        regras_.VendaDet.campo(u"tipodecalculopis").define(CbTipoPis->currentText());
        regras_.VendaDet.campo(u"tipodecalculocofins").define(CbTipoCofins->currentText());
    }
    // Refused or failed, its save told why; the dialog shows what stands.
    static_cast<void>(regras_.Gravar());
    aplicaEstado();
}

bool TFormDetalheItem::eventFilter(QObject* objeto, QEvent* evento) {
    // The code is taken when the box loses the focus. The event is not consumed, so the edit still
    // gets its own FocusOut afterwards.
    if (evento->type() == QEvent::FocusOut) {
        // A class code typed in fills its tax.
        if ((objeto == edits_.value(QStringLiteral("piscst")) || objeto == edits_.value(QStringLiteral("cofcst"))) &&
            regras_.VendaDet.ativo() && !regras_.VendaDet.vazio()) {
            auto* e = static_cast<EditDados*>(objeto);
            // Read before confirming, so that passing through the box without a change does not
            // fill the tax again.
            const QString antes = regras_.VendaDet.campo(e->objectName()).comoTexto();
            e->ligacao().confirma();
            const QString depois = regras_.VendaDet.campo(e->objectName()).comoTexto();
            // The second test covers a box whose text still differs from the field after
            // confirming; the rules are then given the text as typed.
            if (antes != depois || e->text() != depois) {
                regras_.ClasseInformada(e->objectName() == u"piscst" ? QStringLiteral("pis") : QStringLiteral("cofins"),
                                        e->text());
                aplicaEstado();
            }
        }
    }
    if (TeclaEdit(this, objeto, evento)) return true;
    return QDialog::eventFilter(objeto, evento);
}

void TFormDetalheItem::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        // Goes through close(), so that closeEvent gets its chance to ask about unsaved changes,
        // which QDialog's own handling of Esc would not ensure.
        close();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TFormDetalheItem::closeEvent(QCloseEvent* evento) {
    Consulta& l = regras_.VendaDet;
    // Without an open line there is nothing to check or discard, and the window simply closes.
    if (l.ativo() && !l.vazio()) {
        // The checks exclude one another, PIS first. A blank class code only announces that the
        // data will be dropped; the question whether to save comes up only when both codes are
        // filled and an edit is open.
        if (l.campo(u"piscst").comoTexto().trimmed().isEmpty())
            Mensagem(UsuarioLogado + QStringLiteral(" código do Pis não pode ficar em branco esses dados adicionais da nota "
                                                    "serão descartados !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorAmarela);
        else if (l.campo(u"cofcst").comoTexto().trimmed().isEmpty())
            Mensagem(UsuarioLogado + QStringLiteral(" código do Cofins não pode ficar em branco esses dados adicionais da "
                                                    "nota serão descartados !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, CorAmarela);
        else if (l.estado() != EstadoConsulta::Navegacao &&
                 Mensagem(UsuarioLogado + QStringLiteral(" houve modificações que não foram salvas deseja salvar?"),
                          QStringLiteral("Responda-me"), QStringLiteral("?"), 0, CorAmarela) == u"SIM")
            // Refused or failed, its save told why; what was not saved goes.
            static_cast<void>(regras_.Gravar());
        // Reached on each of the paths above. After a successful save there is no pending change
        // left to drop; after a "no", a blank code or a refused save, this discards what was
        // typed. The closing itself is not held back.
        l.cancela();
    }
    QDialog::closeEvent(evento);
}

// Makes the dialogs available by name to screens that do not include this header. The class and
// entry names are plain texts that callers must match exactly.
void RegistraDialogosMovimento() {
    RegistraFormulario(QStringLiteral("TEstoqueMovimentoImposto"), [] { return new TEstoqueMovimentoImposto; });
    RegistraEntrada(QStringLiteral("TEstoqueMovimentoImposto"), QStringLiteral("MostraImposto"),
                    [](QWidget* f, const PedidoEntrada& p) {
                        // Arguments go by position: line, header, merchandise total. One left out
                        // arrives as an empty text, and a form of another class is ignored.
                        if (auto* d = qobject_cast<TEstoqueMovimentoImposto*>(f))
                            d->MostraImposto(p.argumentos.value(0), p.argumentos.value(1), p.argumentos.value(2));
                    });
    RegistraFormulario(QStringLiteral("TFormDetalheItem"), [] { return new TFormDetalheItem; });
    RegistraEntrada(QStringLiteral("TFormDetalheItem"), QStringLiteral("CarregarDetalhe"),
                    [](QWidget* f, const PedidoEntrada& p) {
                        // Here the order is line, kind, description, header, the same as in
                        // CarregarDetalhe's own parameters.
                        if (auto* d = qobject_cast<TFormDetalheItem*>(f))
                            d->CarregarDetalhe(p.argumentos.value(0), p.argumentos.value(1), p.argumentos.value(2),
                                               p.argumentos.value(3));
                    });
    RegistraFormulario(QStringLiteral("TEstoqueMovimentoImportacao"), [] { return new TEstoqueMovimentoImportacao; });
    RegistraEntrada(QStringLiteral("TEstoqueMovimentoImportacao"), QStringLiteral("MostraImportacao"),
                    [](QWidget* f, const PedidoEntrada& pedido) {
                        if (auto* d = qobject_cast<TEstoqueMovimentoImportacao*>(f))
                            d->MostraImportacao(pedido.argumentos.value(0));
                    });
}
