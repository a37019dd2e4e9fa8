// The page "Movimentação de Estoque": for each movement type, the layouts
// and conversions the sales screen offers.

#include "maintenance/telas/Global.h"

#include "common/telas/RotinasTela.h"
#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "maintenance/ImpressaoConfig.h"
#include "platform/ui/ControlesDados.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// No check boxes are set up here: a row gets its tick from ItemMarcavel when it is added, so the
// list of movement types, filled with plain texts, has none.
QListWidget* ListaMarcacao(const QString& nome, QWidget* pai) {
    auto* l = new QListWidget(pai);
    l->setObjectName(nome);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    return l;
}
}  // namespace

void TConfiguracaoGlobal::montaMovimentacao(QWidget* pagina, QVBoxLayout* v) {
    auto* grupo = new QGroupBox(QStringLiteral("Impressão e Conversão"), pagina);
    grupo->setObjectName(QStringLiteral("GbImpressaoConversao"));
    auto* vg = new QVBoxLayout(grupo);
    DbImpressaoPadraoMovimento = new ComboDados(grupo);
    DbImpressaoPadraoMovimento->setObjectName(QStringLiteral("Dbimpressaopadraomovimento"));
    DbImpressaoPadraoMovimento->liga(&registros_.ConfigGeral, QStringLiteral("impressaopadraomovimento"));
    auto* padrao = new QFormLayout;
    padrao->addRow(QStringLiteral("Impressão padrão na movimentação"), DbImpressaoPadraoMovimento);
    vg->addLayout(padrao);
    TipoMovimentacao = ListaMarcacao(QStringLiteral("TipoMovimentacao"), grupo);
    TipoMovimentacao->addItems(TiposMovimentacaoImpressao());
    TipoImpressao = ListaMarcacao(QStringLiteral("TipoImpressao"), grupo);
    TipoConversao = ListaMarcacao(QStringLiteral("TipoConversao"), grupo);
    auto* colunas = new QHBoxLayout;
    const std::pair<QString, QListWidget*> listas[] = {
        {QStringLiteral("Tipo de Movimentação"), TipoMovimentacao},
        {QStringLiteral("Impressões permitidas"), TipoImpressao},
        {QStringLiteral("Conversões permitidas"), TipoConversao},
    };
    for (const auto& [titulo, lista] : listas) {
        auto* coluna = new QVBoxLayout;
        coluna->addWidget(new QLabel(titulo, grupo));
        coluna->addWidget(lista, 1);
        // Spare width is shared 2 to 3 to 3, the movement types getting the smallest part.
        colunas->addLayout(coluna, lista == TipoMovimentacao ? 2 : 3);
    }
    vg->addLayout(colunas, 1);
    // The order and the three extra-field names need little room, but all
    // of it; the lists take the rest.
    if (auto* area = pagina->findChild<QScrollArea*>()) {
        v->setStretchFactor(area, 1);
        // The frame is drawn at the top and at the bottom, so it counts twice: contents 90 high
        // with a frame of 1 need 92 to show without scrolling.
        if (area->widget()) area->setMinimumHeight(area->widget()->sizeHint().height() + 2 * area->frameWidth());
    }
    v->addWidget(grupo, 5);
    connect(TipoMovimentacao, &QListWidget::currentRowChanged, this, [this] { TipoMovimentacaoClick(); });
    // itemChanged fires for changes made by the program as well as by the user, so code that fills
    // these lists has to block their signals.
    connect(TipoImpressao, &QListWidget::itemChanged, this, [this] { TipoImpressaoClickCheck(); });
    connect(TipoConversao, &QListWidget::itemChanged, this, [this] { TipoConversaoClickCheck(); });
}

// Loads the choices for the default layout and the running copies of the marks, then shows the
// first movement type. The copies come before the lists, because the ticks are worked out from
// them as well as from the record.
void TConfiguracaoGlobal::mostraMovimentacao() {
    const Consulta& g = registros_.ConfigGeral;
    if (!g.ativo() || g.vazio()) return;
    const QStringList ativos = ValoresSql(QStringLiteral("select tituloformulario from impressaotipo where modulo=") +
                                          Aspas(QStringLiteral("estoque")) + QStringLiteral(" and ativo=") +
                                          Aspas(QStringLiteral("S")));
    DbImpressaoPadraoMovimento->setItens(ImpressoesPadraoMovimento(ativos, FormProceda->TotalImpressao));
    FormProceda->GravaImpressao = LinhasMarcacoes(g.campo(u"tipoimpressao").comoTexto());
    FormProceda->GravaConversao = LinhasMarcacoes(g.campo(u"tipoconversao").comoTexto());
    // setCurrentRow emits nothing when row 0 is already current, as on a second showing of the
    // page, so the lists are then refilled by a direct call.
    if (TipoMovimentacao->currentRow() == 0)
        TipoMovimentacaoClick();
    else
        TipoMovimentacao->setCurrentRow(0);
}

// Rebuilds both lists for the selected movement type: the catalogue gives the items that belong to
// it, and the stored column together with the running copy decides each tick.
void TConfiguracaoGlobal::TipoMovimentacaoClick() {
    const Consulta& g = registros_.ConfigGeral;
    QListWidgetItem* atual = TipoMovimentacao->currentItem();
    if (!atual || !g.ativo() || g.vazio()) return;
    const QString tipo = atual->text();
    const struct {
        // The catalogue and the copy are references to the lists in FormProceda, so nothing is
        // duplicated and the values are the current ones.
        QListWidget* lista;
        const QStringList& catalogo;
        const QStringList& copia;
        const char16_t* coluna;
    } listas[] = {
        {TipoImpressao, FormProceda->TotalImpressao, FormProceda->GravaImpressao, u"tipoimpressao"},
        {TipoConversao, FormProceda->TotalConversao, FormProceda->GravaConversao, u"tipoconversao"},
    };
    for (const auto& l : listas) {
        const QString gravado = g.campo(QString::fromUtf16(l.coluna)).comoTexto();
        // Without the blocker, adding the ticked rows would fire itemChanged and save the marks of
        // a half-filled list. It is released at the end of each pass, once its list is complete.
        const QSignalBlocker bloqueio(l.lista);
        l.lista->clear();
        for (const QString& item : ItensDoTipo(l.catalogo, tipo)) ItemMarcavel(l.lista, item, ItemMarcado(gravado, l.copia, tipo, item));
    }
}

// Saves the full set of ticked texts for the current movement type, not only the row that changed.
// The copy is passed by a reference that can be modified, unlike the catalogue, and a failed save
// is told to the user.
void TConfiguracaoGlobal::gravaMarcacoes(QListWidget* lista, const QString& coluna, QStringList& copia,
                                         const QStringList& catalogo) {
    QListWidgetItem* atual = TipoMovimentacao->currentItem();
    // Marks are filed under a movement type, so with none selected there is nowhere to put them.
    if (!atual) return;
    if (!GravaMarcacoes(registros_.ConfigGeral, coluna, copia, catalogo, atual->text(), TextosMarcados(lista)))
        avisaNaoGravado(registros_.ConfigGeral);
}

// The column, copy and catalogue named here must be the same three that TipoMovimentacaoClick uses
// for this list; otherwise the ticks would be saved in one place and read from another.
void TConfiguracaoGlobal::TipoImpressaoClickCheck() {
    gravaMarcacoes(TipoImpressao, QStringLiteral("tipoimpressao"), FormProceda->GravaImpressao, FormProceda->TotalImpressao);
}

void TConfiguracaoGlobal::TipoConversaoClickCheck() {
    gravaMarcacoes(TipoConversao, QStringLiteral("tipoconversao"), FormProceda->GravaConversao, FormProceda->TotalConversao);
}
