/*
 * Prints instalment booklets by running a report template over two queries that the form owns. The
 * constructor loads the template and ties its data set names to those queries; the caller then
 * sets their SQL, opens them and calls imprime, which picks between a named printer and the
 * preview. The pre-printed variant also writes a late-interest text as its detail band prints. The
 * registration at the end wraps this sequence in a short-lived window reached by class and entry
 * name.
 */
#include "printing/telas/CarneImpressao.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "core/Impressoras.h"
#include "core/Proceda.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/report/Modelo.h"
#include "platform/report/Paginas.h"
#include "printing/LayoutCarne.h"
#include "schema/CarregaConfiguracao.h"

#include <QWidget>

#include <stdexcept>

FormCarne::FormCarne(const QString& titulo, const QString& modelo)
    : FormRelatorio(titulo),
      recPag_(std::make_unique<Consulta>(FormProceda ? &FormProceda->ZelvarRede : nullptr, QStringLiteral("RecPag"))),
      cliente_(std::make_unique<Consulta>(FormProceda ? &FormProceda->ZelvarRede : nullptr, QStringLiteral("Cliente"))),
      RecPag(*recPag_),
      Cliente(*cliente_) {
    IniciaModelosImpressao();
    QString erro;
    const QString arquivo = LocalizaModelo(modelo, QString());
    Consulta* r = recPag_.get();
    Consulta* cl = cliente_.get();
    // The template names its data sets in any letter case; a name other than these two resolves to
    // no query.
    const auto conjuntos = [r, cl](const QString& n) -> Consulta* {
        if (n.compare(u"RecPag", Qt::CaseInsensitive) == 0) return r;
        if (n.compare(u"Cliente", Qt::CaseInsensitive) == 0) return cl;
        return nullptr;
    };
    // A form that finishes construction therefore has its template loaded. When no file is found
    // the load is not tried and erro stays empty.
    if (arquivo.isEmpty() || !CarregaModelo(relatorio, arquivo, conjuntos, {}, &erro))
        throw std::runtime_error("modelo do carnê ausente: " + erro.toStdString());
    relatorio.imprimeSeVazio = false;
}

FormCarne::~FormCarne() {
    RecPag.fecha();
    Cliente.fecha();
}

ComponenteRelatorio& FormCarne::c(const QString& nome) {
    ComponenteRelatorio* x = relatorio.componente(nome);
    if (!x) throw std::out_of_range("componente ausente: " + nome.toStdString());
    return *x;
}

bool FormCarne::imprime(QWidget* origem, const QString& empresa, const QString& impressora) {
    c(QStringLiteral("QrEmpresa1")).texto = empresa;
    c(QStringLiteral("QrEmpresa2")).texto = empresa;
    relatorio.descarta();
    // The list holds just the current printer, so a negative index means that the chosen printer
    // is a different one.
    if (!impressora.trimmed().isEmpty() && IndiceImpressora({ImpressoraCorrente()}, impressora) < 0) {
        const auto paginas = relatorio.prepara();
        return paginas->total() > 0 && ImprimePaginas(impressora, *paginas, 1, -1) > 0;
    }
    return ImprimirQuickReport(origem, relatorio, QStringLiteral("V"));
}

TCarneImpressao::TCarneImpressao() : FormCarne(QStringLiteral("Carnê Impressão Completa"), QStringLiteral("carneimpressao")) {}

TCarneConfigurado::TCarneConfigurado()
    : FormCarne(QStringLiteral("Carnê Formulário Pré-Impresso Padrão Zelvar"), QStringLiteral("carneconfigurado")) {
    if (BandaRelatorio* b = relatorio.banda(u"Detalhe")) b->antesImprimir = [this](BandaRelatorio&) { QrEmpresa1Print(); };
}

// Runs before the detail band, on the current receivable. A field absent from the statement counts
// as 0.0 or a null date, and without a current row both labels are emptied, so they don't keep the
// previous coupon's text.
void TCarneConfigurado::QrEmpresa1Print() {
    QString texto;
    if (RecPag.ativo() && !RecPag.vazio() && !RecPag.eof()) {
        const Campo valor = RecPag.campoSeExiste(QStringLiteral("ValorPrevisto"));
        const Campo vencimento = RecPag.campoSeExiste(QStringLiteral("DaTaVencimento"));
        texto = LayoutCarne::TextoJurosDiario(valor.valido() ? valor.comoReal() : 0.0, ConfigGlobal.JurosMora,
                                              vencimento.valido() ? vencimento.comoData() : QDate());
    }
    c(QStringLiteral("QrJuros")).texto = texto;
    c(QStringLiteral("QrJuros1")).texto = texto;
}

namespace {

// The booklet forms are reports, not windows: the registry hands the desk a
// window that runs the report when its entry is called and closes then.
template <class Form>
void RegistraCarne(const QString& classe) {
    RegistraFormulario(classe, [classe] {
        auto* w = new QWidget;
        // Drops the leading T: "TCarneImpressao" gives a window named "CarneImpressao".
        w->setObjectName(classe.mid(1));
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
    // A blank customer statement is allowed and leaves that query closed. The inner block destroys
    // the form, closing its queries, before the window closes and is deleted.
    RegistraEntrada(classe, QStringLiteral("Imprime"), [](QWidget* w, const PedidoEntrada& p) {
        {
            Form f;
            f.RecPag.setSql(p.argumentos.value(0));
            f.Cliente.setSql(p.argumentos.value(1));
            if (f.RecPag.abre() && (p.argumentos.value(1).trimmed().isEmpty() || f.Cliente.abre()))
                f.imprime(w, FormProceda ? FormProceda->NomeEmpresa : QString(), p.argumentos.value(2));
        }
        w->close();
    });
}

}  // namespace

void RegistraCarnes() {
    RegistraCarne<TCarneImpressao>(QStringLiteral("TCarneImpressao"));
    RegistraCarne<TCarneConfigurado>(QStringLiteral("TCarneConfigurado"));
}
