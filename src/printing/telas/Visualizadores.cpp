/*
 * Gives both viewer profiles one shared set-up once the base constructor has run, and connects the
 * printing screens to the rest of the program. The registration function calls each screen's own
 * registration, then fills hooks through which other code opens the calculator, closes the
 * template preview or prints.
 */
#include "printing/telas/Visualizadores.h"

#include "common/telas/Avisos.h"
#include "common/telas/Calculadora.h"
#include "platform/db/Consulta.h"
#include "printing/DadosRelatorio.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "platform/ui/Formularios.h"
#include "printing/telas/CarneImpressao.h"
#include "printing/telas/DefineCarne.h"
#include "printing/telas/DefineCheque.h"
#include "printing/telas/FaturaCompleta.h"
#include "printing/telas/Executores.h"
#include "printing/telas/NotaSimplesA4.h"
#include "printing/telas/ZelvarContrato.h"

namespace {
void Prepara(TPreImprime& v) {
    AjustaForm(&v);
    v.contexto = ContextoVisualizadorPrograma();
    // Set after the context is assigned, because that assignment would overwrite it.
    v.contexto.grava = &GravaExportacao;
}
}  // namespace

TPreImprimeNovo::TPreImprimeNovo(QWidget* pai) : TPreImprime(pai, Perfil::Novo) { Prepara(*this); }

TPreImprimeFast::TPreImprimeFast(QWidget* pai) : TPreImprime(pai, Perfil::Fast) { Prepara(*this); }

void RegistraTelasImpressao() {
    RegistraDefineCheque();
    RegistraDefineCarne();
    RegistraCarnes();
    RegistraZelvarContrato();
    RegistraNotaSimplesA4();
    RegistraFaturaCompleta();
    CalculadoraRelatorioGancho = [] { AbreCalculadora(QStringLiteral("M")); };
    FechaPreImprimeFastGancho = [] {
        if (TPreImprime* v = PreImprimeFastAtual())
            v->reject();
    };
    // The query is loaded between the "1" and "0" calls; if it fails to open, nothing prints but
    // "0" still runs. The second argument is ignored.
    RotinasImpressaoMemo().imprimeRelatorio = [](const QString& relatorio, const QString&, const QString& sql) {
        AtivaDbFrp(QStringLiteral("1"));
        Consulta* zq = DbFrp()->Zq(1);
        zq->setSql(sql);
        if (zq->abre())
            ImprimeFastReport(relatorio, QString(), QString(), QString(), nullptr, QString(), QString(), 1);
        AtivaDbFrp(QStringLiteral("0"));
    };
}
