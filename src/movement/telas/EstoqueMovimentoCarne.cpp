/*
 * Prints instalment coupons as a report with a single data band bound to `impcarne`. The
 * constructor creates the text components once, with provisional positions, and hooks ConfigNota
 * to the report's preparation, so the real geometry arrives just before the pages are built.
 * VendaNotaPreview reopens the rows, drops the pages prepared earlier and starts the preview,
 * which triggers that hook. Components are found by name, so the naming in NomeTexto ties the
 * constructor, texto and ConfigNota together.
 */
#include "movement/telas/EstoqueMovimentoCarne.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "printing/LayoutCarne.h"

#include <QWidget>

namespace {

const char* const Grupos[] = {"cli", "end", "emi", "ven", "doc", "tot", "val"};

// Group "cli" and coupon 2 give "cli2", which is both the component's name and the column it reads
// from `impcarne`.
QString NomeTexto(const QString& grupo, int cupom) { return grupo.toLower() + QString::number(cupom); }

// Millimetres of paper to report pixels (96 to the inch).
double Pixels(double mm) { return mm * 96.0 / 25.4; }

}  // namespace

TEstoqueMovimentoCarne::TEstoqueMovimentoCarne()
    : FormRelatorio(QStringLiteral("Carnê")),
      impCarne_(std::make_unique<Consulta>(FormProceda ? &FormProceda->ZelvarLocal : nullptr, QStringLiteral("ImpCarne"))),
      ImpCarne(*impCarne_) {
    ImpCarne.setSql(QStringLiteral("select * from impcarne"));
    relatorio.setConsulta(&ImpCarne);
    // The layout is applied at every preparation: after the runner has
    // given the page the printer's paper, and afresh at every preview.
    relatorio.antesPreparar = [this](Relatorio&) { ConfigNota(); };
    relatorio.setMargens(0, 0, 0, 0);
    BandaRelatorio& b = relatorio.adicionaBanda(BandaRelatorio::Tipo::Dados, QStringLiteral("QrCabecalho"), 400);
    b.consulta = &ImpCarne;
    for (int cupom = 1; cupom <= 4; ++cupom)
        for (const char* g : Grupos) {
            ComponenteRelatorio c;
            c.nome = NomeTexto(QLatin1String(g), cupom);
            c.tipo = ComponenteRelatorio::Tipo::Texto;
            c.campo = c.nome;
            c.consulta = &ImpCarne;
            // Provisional place: ConfigNota later replaces left, top and width, but keeps this
            // height of 14.
            c.area = QRectF(0, 0, 100, 14);
            c.pontos = 8;
            if (QLatin1String(g) == u"tot" || QLatin1String(g) == u"val") {
                c.mascara = QStringLiteral("#,##0.00");
                c.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
            }
            b.adiciona(c);
        }
}

TEstoqueMovimentoCarne::~TEstoqueMovimentoCarne() = default;

// Both lookups are dereferenced unchecked, so the group must be one of Grupos and the coupon 1 to
// 4.
ComponenteRelatorio& TEstoqueMovimentoCarne::texto(const QString& grupo, int cupom) {
    return *relatorio.banda(QStringLiteral("QrCabecalho"))->componente(NomeTexto(grupo, cupom));
}

void TEstoqueMovimentoCarne::ConfigNota() {
    if (!FormProceda) return;
    LayoutCarne::Layout layout;
    if (!LayoutCarne::Carrega(FormProceda->ZelvarLocal, layout)) return;
    BandaRelatorio& b = *relatorio.banda(QStringLiteral("QrCabecalho"));
    // A paper size with a zero side keeps the page and the band of 400 as they were. A height of
    // 100 mm gives 100 * 96 / 25.4 = 377.95, cut to a band of 377 pixels.
    if (layout.papelAlt > 0 && layout.papelLargura > 0) {
        relatorio.setTamanhoPapel(QSizeF(layout.papelLargura, layout.papelAlt));
        // The band fills the page: one row of coupons, one page.
        b.altura = int(Pixels(layout.papelAlt));
    }
    for (int cupom = 1; cupom <= 4; ++cupom)
        for (const char* g : Grupos) {
            // The layout's item names: the first coupon's customer is "Cli1".
            QString item;
            for (const QString& i : LayoutCarne::Itens())
                if (LayoutCarne::CupomDoItem(i) == cupom && LayoutCarne::CampoDoItem(i).compare(QLatin1String(g), Qt::CaseInsensitive) == 0)
                    item = i;
            const LayoutCarne::Posicao p = layout.itens.value(item);
            ComponenteRelatorio& c = texto(QLatin1String(g), cupom);
            c.area = QRectF(p.esquerda, p.topo, p.largura, c.area.height());
        }
}

void TEstoqueMovimentoCarne::VendaNotaPreview(QWidget* origem, const QString& sql) {
    ImpCarne.fecha();
    // An empty statement keeps the one already set, at first the constructor's.
    if (!sql.isEmpty()) ImpCarne.setSql(sql);
    if (FormProceda) AbreSql(ImpCarne, FormProceda->ZelvarLocal, ImpCarne.sql());
    relatorio.descarta();
    ImprimirQuickReport(origem, relatorio, QStringLiteral("V"));
}

void RegistraCarneMovimento() {
    const QString classe = QStringLiteral("TEstoqueMovimentoCarne");
    // The report is not a window: the registry's form is a bare holder that
    // the entry closes when the preview ends.
    RegistraFormulario(classe, [] { return new QWidget; });
    RegistraEntrada(classe, QStringLiteral("VendaNotaPreview"), [](QWidget* f, const PedidoEntrada& pedido) {
        // The report lives on this lambda's stack, so the preview has to finish before
        // VendaNotaPreview returns.
        TEstoqueMovimentoCarne carne;
        carne.VendaNotaPreview(f, pedido.argumentos.value(0));
        if (f) f->deleteLater();
    });
}
