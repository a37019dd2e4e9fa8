#include "charts/telas/MultiploGrafico.h"

#include "charts/VariacaoMedia.h"
#include "charts/telas/GraficoQt.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"

#include <QChart>
#include <QLegend>

namespace {

// The picture of a chart, printed at the full width of the band.
constexpr double LarguraGraficoMm = 180.0;
const QSize TamanhoGrafico(1000, 265);

}  // namespace

TMultiploGrafico::TMultiploGrafico()
    : FormRelatorio(QStringLiteral("Graficos por Centro de Custos")),
      ZQuery1(&FormProceda->Tmp, QStringLiteral("ZQuery1")),
      ZQuery2(&FormProceda->ZelvarRede, QStringLiteral("ZQuery2")),
      ZQuery3(&FormProceda->ZelvarRede, QStringLiteral("ZQuery3")) {
    RLReport1.setTamanhoPapel(QSizeF(210.0, 297.0));
    RLReport1.setPapelPersonalizado(false);
    RLReport1.setMargens(20.0, 10.0, 10.0, 15.0);
}

TMultiploGrafico::~TMultiploGrafico() = default;

void TMultiploGrafico::Cabecalho(Relatorio& report) {
    report.adicionaTitulo(TituloPrincipal);
    report.adicionaLinha(TituloSecundario, Relatorio::Alinhamento::Esquerda, true, 11.0);
    report.adicionaEspaco(1.0);
    report.adicionaLinha(TituloTerciario, Relatorio::Alinhamento::Centro, true, 10.0);
    report.adicionaLinha(QStringLiteral("Data: ") + QrDataHora + QStringLiteral("    Oper: ") + QrOperador +
                             QStringLiteral("    Versão: ") + QrVersao,
                         Relatorio::Alinhamento::Direita, false, 8.0);
    report.adicionaEspaco(2.0);
}

bool TMultiploGrafico::MontaGraficosMultiplos(Relatorio& report, Consulta& linhas, Consulta& serie, Consulta&,
                                              const QString& centro, const QString& inicio, const QString& fim,
                                              const QString& modo, const ProgressoGrafico& progresso) {
    TituloPrincipal = QStringLiteral("Graficos por Centro de Custos");
    TituloSecundario = QStringLiteral("Por variação da Media");
    QrVersao = VersaoSistema;
    QrDataHora = DataHoraAtual;
    QrOperador = UsuarioLogado;
    linhas.fecha();
    progresso.maximoEtapa(100);
    progresso.posicaoEtapa(30);
    relatorios = {RelatorioEncadeado{QStringLiteral("RLReport1"), {}}};
    graficos.clear();

    // Whatever happens below, the report is left prepared with what it got.
    struct Fim {
        Relatorio& r;
        const ProgressoGrafico& p;
        ~Fim() {
            p.posicaoEtapa(100);
            r.prepara();
        }
    } fim_{report, progresso};

    const bool calculado = CalculaVariacaoMedia(modo, centro, inicio, fim, progresso);
    TituloTerciario = TituloTerciarioMultiplo(modo, centro, inicio, fim);
    Cabecalho(report);
    if (!calculado) return false;
    const QString sql = LinhasVariacaoSql(modo, centro);
    // An option with no mode of this report lists no row: the header alone.
    if (sql.isEmpty() || !AbreSql(linhas, FormProceda->Tmp, sql) || !linhas.ativo()) return true;
    progresso.posicaoEtapa(50);
    progresso.maximoProgresso(linhas.totalRegistros());

    CadeiaGraficos cadeia;
    int numero = 0;
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo(), ++numero) {
        const GraficoVariacao g = GraficoDaLinha(
            modo, centro, linhas.campo(QStringLiteral("principal")).comoTexto(),
            linhas.campo(QStringLiteral("secundario")).comoTexto(), linhas.campo(QStringLiteral("TotalMedia")).comoReal(),
            linhas.campo(QStringLiteral("variacao")).comoReal());
        const bool aberta = AbreSql(serie, FormProceda->ZelvarRede, SerieMensalSql(g.filtro, inicio, fim));
        progresso.posicaoEtapa(70);
        progresso.passoProgresso();
        bool novoRelatorio = false;
        if (cadeia.linha(aberta && serie.ativo() && !serie.vazio(), &novoRelatorio) < 0) continue;
        if (novoRelatorio) {
            // A chained report begins on a page of its own.
            relatorios << RelatorioEncadeado{QStringLiteral("report%1").arg(relatorios.size()), {}};
            report.quebraPagina();
        }
        const QString nome = QStringLiteral("chart%1").arg(numero);
        QChart* chart = MontaGrafico(
            serie, {g.titulo},
            {SerieGrafico{QStringLiteral("serie1%1").arg(numero), QString(), TipoSerie::Linha, QColor(),
                          QStringLiteral("datapagamento"), QStringLiteral("valorreal")}});
        chart->setObjectName(nome);
        chart->legend()->setVisible(false);
        graficos.emplace_back(chart);
        relatorios.last().graficos << nome;
        // The title goes on the page as text, so it is drawn once.
        report.adicionaLinha(g.titulo, Relatorio::Alinhamento::Centro, true, 9.0);
        const QString titulo = chart->title();
        chart->setTitle(QString());
        report.adicionaImagem(ImagemGrafico(chart, TamanhoGrafico), LarguraGraficoMm);
        chart->setTitle(titulo);
    }
    linhas.primeiro();
    return true;
}
