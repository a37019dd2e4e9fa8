/*
 * Prints address labels from the rows of the scratch table `etiqueta`. A registered entry point
 * turns its "name=value" arguments into a ConfigEtiqueta in millimetres, opens the table, builds
 * the report's bands over it and passes the report on to be previewed or printed. The report and
 * its data band keep a pointer to the query, so the query has to stay open until the run is over.
 * The widget class only carries a name and a title; the work is done in the free functions.
 */
#include "crm/telas/MalaDireta.h"

#include "common/telas/ImpressaoRelatorio.h"
#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "customers/SaidasCadastro.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/report/Relatorio.h"

namespace {

// The report places its parts in pixels of 96 to the inch; the settings are millimetres.
double Px(double milimetros) { return milimetros * 96.0 / 25.4; }

} // namespace

TMalaDireta::TMalaDireta(QWidget* pai) : QWidget(pai) {
    setObjectName(QStringLiteral("MalaDireta"));
    setWindowTitle(QStringLiteral("Mala Direta"));
}

// Splits each argument at its first '=' and ignores the case of the name and the spaces around
// both parts, so "EtqAltura = 36" sets altura to 36. Arguments without '=' and unknown names are
// skipped, and a repeated name keeps its last value.
ConfigEtiqueta ConfigDosArgumentos(const QStringList& argumentos) {
    ConfigEtiqueta c;
    for (const QString& a : argumentos) {
        const qsizetype igual = a.indexOf(u'=');
        if (igual < 0) continue;
        const QString chave = a.left(igual).trimmed().toLower();
        const QString valor = a.mid(igual + 1).trimmed();
        const double real = valor.toDouble();
        const int inteiro = int(TextoParaInteiro(valor));
        if (chave == u"etqcoluna") c.colunas = inteiro;
        else if (chave == u"etqalturapapel") c.alturaPapel = real;
        else if (chave == u"etqlargurapapel") c.larguraPapel = real;
        else if (chave == u"etqtopo") c.topo = inteiro;
        else if (chave == u"etqmargem") c.margem = inteiro;
        else if (chave == u"etqcomprimento") c.comprimento = inteiro;
        else if (chave == u"etqdistlat") c.distLat = inteiro;
        else if (chave == u"etqaltura") c.altura = inteiro;
        else if (chave == u"etqdistalt") c.distAlt = inteiro;
    }
    return c;
}

void MontaMalaDireta(Relatorio& r, const ConfigEtiqueta& c, Consulta* dados) {
    // Letter size on custom paper with no margins, unless the settings give a
    // paper length (the width counts only with it).
    r.setTamanhoPapel(c.alturaPapel > 0 ? QSizeF(c.larguraPapel, c.alturaPapel) : QSizeF(215.9, 279.4));
    r.setPapelPersonalizado(true);
    r.setPapelProprio(true);
    r.setMargens(0, 0, 0, 0);
    r.setConsulta(dados);
    r.adicionaBanda(BandaRelatorio::Tipo::CabecalhoPagina, QStringLiteral("MargemSuperior"), Px(c.topo));
    BandaRelatorio& banda = r.adicionaBanda(BandaRelatorio::Tipo::Dados, QStringLiteral("EtiquetaBanda"), Px(c.altura));
    banda.consulta = dados;
    const int colunas = qBound(1, c.colunas, 6);
    // All six fields are created whatever the settings say, and those beyond the column count are
    // only hidden. The count is held between 1 and 6, so a missing setting, which is 0, still
    // gives one column.
    for (int k = 1; k <= 6; ++k) {
        ComponenteRelatorio campo;
        campo.nome = QStringLiteral("Etiqueta%1").arg(k);
        campo.tipo = ComponenteRelatorio::Tipo::Memo;
        // Each label starts one label width plus one gap after the one before. With margem 5,
        // comprimento 60 and distLat 3, the third starts at 5 + 2 * 63 = 131 mm.
        campo.area = QRectF(Px(c.margem + (k - 1) * (c.comprimento + c.distLat)), 0, Px(c.comprimento), Px(c.altura));
        campo.visivel = k <= colunas;
        campo.alinhamento = Qt::AlignLeft | Qt::AlignTop;
        campo.fundo = Qt::white;
        banda.adiciona(campo);
    }
    // The label lines are separated by carriage returns as stored.
    banda.antesImprimir = [dados](BandaRelatorio& b) {
        for (int k = 1; k <= 6; ++k) {
            ComponenteRelatorio* campo = b.componente(QStringLiteral("Etiqueta%1").arg(k));
            // Read as the band is about to print, so the texts come from the query's current row.
            // A closed or empty query, or a column the table lacks, gives a blank label.
            const Campo valor = dados && dados->ativo() && !dados->vazio() ? dados->campoSeExiste(QStringLiteral("ETIQUETA%1").arg(k))
                                                                          : Campo();
            QString texto = valor.valido() ? valor.comoTextoSql() : QString();
            // The pair goes first: replacing single returns before it would turn each "\r\n" into
            // two line breaks.
            texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            if (campo) campo->texto = texto;
        }
    };
    r.adicionaBanda(BandaRelatorio::Tipo::Filha, QStringLiteral("EntreLinhas"), Px(c.distAlt));
    r.adicionaBanda(BandaRelatorio::Tipo::RodapePagina, QStringLiteral("Rodape"), 0);
}

bool ImprimeMalaDireta(QWidget* origem, const ConfigEtiqueta& config, const QString& modo) {
    Conexao& tmp = FormProceda->Tmp;
    Consulta dados(&tmp);
    if (!AbreSql(dados, tmp, QStringLiteral("Select * from etiqueta")) || dados.vazio()) return false;
    dados.primeiro();
    Relatorio r(QStringLiteral("Mala Direta"));
    MontaMalaDireta(r, config, &dados);
    const bool ok = ImprimirQuickReport(origem, r, modo);
    dados.fecha();
    return ok;
}

void RegistraTelasMalaDireta() {
    const QString classe = QStringLiteral("TMalaDireta");
    RegistraFormulario(classe, [] { return new TMalaDireta; });
    const auto imprime = [](QWidget* w, const PedidoEntrada& p) {
        QString modo = QStringLiteral("V");
        // The last "Modo=" wins, and 5 is the length of that prefix. Without one the sheet is
        // previewed.
        for (const QString& a : p.argumentos)
            if (a.startsWith(QStringLiteral("Modo="), Qt::CaseInsensitive)) modo = a.mid(5);
        const bool ok = ImprimeMalaDireta(nullptr, ConfigDosArgumentos(p.argumentos), modo);
        if (p.resposta) *p.resposta = ok;
        // The sheet has no window of its own.
        if (w) w->deleteLater();
    };
    RegistraEntrada(classe, QStringLiteral("ImprimeEtiqueta"), imprime);
    RegistraEntrada(classe, QStringLiteral("ImprimeEtiquetaMovimento"), imprime);
}
