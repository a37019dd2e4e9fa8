// The page "Oficina": the kind of workshop, the printouts it offers and
// the logo of the front-and-back service order.

#include "maintenance/telas/Global.h"

#include "common/telas/RotinasTela.h"
#include "platform/ui/ControlesDados.h"

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

// Builds the three tabs once; mostraOficina later fills in the stored choices. The radio buttons
// carry their stored value in the object name, which the other methods read back.
void TConfiguracaoGlobal::montaOficina(QWidget* pagina, QVBoxLayout* v) {
    auto* abas = new QTabWidget(pagina);
    abas->setObjectName(QStringLiteral("PgOficina1"));
    auto* tipos = new QWidget(abas);
    auto* vt = new QVBoxLayout(tipos);
    for (const TipoOficina& t : TiposOficina()) {
        auto* r = new QRadioButton(t.legenda, tipos);
        // The two-letter prefix is what mid(2) strips later: a valor of "Moto" would become
        // "RbMoto" and be read back as "Moto". A longer prefix would break both reading and
        // saving.
        r->setObjectName(QStringLiteral("Rb") + t.valor);
        vt->addWidget(r);
        RbOficina.append(r);
        // clicked comes only from the user, so the setChecked calls in mostraOficina do not write
        // the record back.
        connect(r, &QRadioButton::clicked, this, [this] { CkCarroClick(); });
    }
    vt->addStretch(1);
    abas->addTab(tipos, QStringLiteral("Tipo de Oficina"));
    CkImp = new QListWidget(abas);
    CkImp->setObjectName(QStringLiteral("CkImp"));
    for (const QString& i : ImpressoesOficina()) {
        ItemMarcavel(CkImp, i);
    }
    abas->addTab(CkImp, QStringLiteral("Tipo de Impressão"));
    auto* logo = new QWidget(abas);
    auto* vlg = new QVBoxLayout(logo);
    auto* imagem = new ImagemDados(logo);
    imagem->setObjectName(QStringLiteral("ImLogoOficina"));
    // About half of the ideal 743 x 65, so the preview keeps the logo's proportions.
    imagem->setMinimumSize(372, 33);
    imagem->setFrameShape(QFrame::Box);
    imagem->liga(&registros_.ConfigOficina, QStringLiteral("logomarcaoficina"));
    aceitaColagem(imagem, QStringLiteral("configoficina"), QStringLiteral("logomarcaoficina"));
    vlg->addWidget(new QLabel(QStringLiteral("Logomarca da Ordem de Serviço Frente e Verso (ideal 743 x 65 pixels)"), logo));
    vlg->addWidget(imagem, 1);
    abas->addTab(logo, QStringLiteral("Logomarca Ordem de Serviço Frente e Verso"));
    v->addWidget(abas, 2);
    // Connected after the items are in, so filling the list does not trigger a save.
    connect(CkImp, &QListWidget::itemChanged, this, [this] { CkImpClickCheck(); });
}

void TConfiguracaoGlobal::mostraOficina() {
    const Consulta& o = registros_.ConfigOficina;
    if (!o.ativo() || o.vazio()) return;
    const QString tipo = o.campo(u"tipooficina").comoTexto().trimmed();
    for (QRadioButton* r : std::as_const(RbOficina)) r->setChecked(r->objectName().mid(2) == tipo);
    const QString gravado = o.campo(u"tipoimpressaooficina").comoTexto();
    // setCheckState emits itemChanged, which would save a half-restored list at each item. Signals
    // resume when the blocker leaves scope.
    const QSignalBlocker bloqueio(CkImp);
    for (int i = 0; i < CkImp->count(); ++i)
        CkImp->item(i)->setCheckState(ImpressaoOficinaMarcada(gravado, CkImp->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
}

void TConfiguracaoGlobal::CkCarroClick() {
    for (QRadioButton* r : std::as_const(RbOficina)) {
        if (!r->isChecked()) continue;
        if (!GravaTipoOficina(registros_.ConfigOficina, r->objectName().mid(2)))
            avisaNaoGravado(registros_.ConfigOficina);
        return;
    }
}

// Writes the whole set of ticked texts after each change, not just the item that changed.
void TConfiguracaoGlobal::CkImpClickCheck() {
    if (!GravaImpressoesOficina(registros_.ConfigOficina, TextosMarcados(CkImp)))
        avisaNaoGravado(registros_.ConfigOficina);
}
