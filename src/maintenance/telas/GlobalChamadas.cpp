// The configuration editor's hand-overs to other screens: the machine
// number, the description tables of the grid, the cheque and booklet
// layout editors.

#include "maintenance/telas/Global.h"

#include "common/telas/AcessoRegistro.h"
#include "formularios/RegistroFormularios.h"
#include "schema/MaquinaTabelas.h"

void TConfiguracaoGlobal::LbNumeroMaquinaClick() {
    if (EscolheMaquinaGancho) EscolheMaquinaGancho();
    registros_.ReabreLinhaMaquina();
}

void TConfiguracaoGlobal::LbTituloGradeClick(int qual) {
    const QString tabela = QStringLiteral("gradedesc") + QString::number(qual);
    AbreTabelaCadastro(tabela, QStringLiteral("M"), tabela + QStringLiteral("ver"), nullptr);
}

void TConfiguracaoGlobal::ConfigurarChequeClick() {
    // One editor at a time: an open one comes to the front.
    if (QWidget* aberto = InstanciaFormulario(QStringLiteral("TDefineCheque"))) {
        aberto->raise();
        aberto->activateWindow();
        return;
    }
    AbreEntrada(QStringLiteral("TDefineCheque"), QStringLiteral("MostraConfiguracaoCheque"), {QString()}, false);
}

void TConfiguracaoGlobal::ConfigurarCarneClick() {
    if (QWidget* aberto = InstanciaFormulario(QStringLiteral("TDefineCarne"))) {
        aberto->raise();
        aberto->activateWindow();
        return;
    }
    QWidget* f = CriaFormulario(QStringLiteral("TDefineCarne"));
    if (f) ExibeFormulario(f, false);
}
