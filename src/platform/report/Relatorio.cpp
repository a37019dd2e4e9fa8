#include "platform/report/Relatorio.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

// One thing to draw on a page, in device pixels.
struct Peca {
    QRectF area;
    QString texto;
    QFont fonte;
    int alinhamento = Qt::AlignLeft;
    bool linha = false;  // a rule along the bottom of the area instead of text
};
using Pagina = std::vector<Peca>;

int FlagsDe(Relatorio::Alinhamento a) {
    switch (a) {
    case Relatorio::Alinhamento::Centro: return Qt::AlignHCenter;
    case Relatorio::Alinhamento::Direita: return Qt::AlignRight;
    case Relatorio::Alinhamento::Esquerda: break;
    }
    return Qt::AlignLeft;
}

QFont Fonte(double pontos, bool negrito) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

constexpr double PontosRodape = 8.0;

}  // namespace

Relatorio::Relatorio(const QString& titulo) : titulo_(titulo) {}

void Relatorio::adicionaTitulo(const QString& texto, double pontos) {
    Faixa f;
    f.tipo = Faixa::Titulo;
    f.texto = texto;
    f.negrito = true;
    f.pontos = pontos;
    faixas_.push_back(std::move(f));
}

void Relatorio::adicionaLinha(const QString& texto, Alinhamento alinhamento, bool negrito, double pontos) {
    Faixa f;
    f.tipo = Faixa::Linha;
    f.texto = texto;
    f.alinhamento = alinhamento;
    f.negrito = negrito;
    f.pontos = pontos;
    faixas_.push_back(std::move(f));
}

void Relatorio::adicionaTabela(const QVector<Coluna>& colunas, const QVector<QStringList>& linhas, double pontos) {
    Faixa f;
    f.tipo = Faixa::Tabela;
    f.colunas = colunas;
    f.linhas = linhas;
    f.pontos = pontos;
    faixas_.push_back(std::move(f));
}

void Relatorio::adicionaEspaco(double milimetros) {
    Faixa f;
    f.tipo = Faixa::Espaco;
    f.milimetros = milimetros;
    faixas_.push_back(std::move(f));
}

void Relatorio::quebraPagina() {
    Faixa f;
    f.tipo = Faixa::Quebra;
    faixas_.push_back(std::move(f));
}

void Relatorio::setMargens(double esquerda, double topo, double direita, double baixo) {
    margemEsquerda_ = esquerda;
    margemTopo_ = topo;
    margemDireita_ = direita;
    margemBaixo_ = baixo;
}

double Relatorio::larguraPagina() const { return paisagem_ ? papel_.height() : papel_.width(); }

double Relatorio::larguraFaixa() const {
    if (larguraFaixa_ > 0.0)
        return larguraFaixa_;
    return std::max(1.0, larguraPagina() - margemEsquerda_ - margemDireita_);
}

void Relatorio::centralizaTitulos() {
    for (Faixa& f : faixas_)
        if (f.tipo == Faixa::Titulo)
            f.alinhamento = Alinhamento::Centro;
}

void Relatorio::centralizaNaPagina() {
    const double largura = larguraFaixa();
    margemEsquerda_ = std::max(0.0, (larguraPagina() - largura) / 2.0);
    larguraFaixa_ = largura;
}

void Relatorio::preparaImpressora(QPrinter& impressora) const {
    impressora.setFullPage(true);
    impressora.setDocName(titulo_);
    const QPageSize papel(papel_, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    impressora.setPageLayout(QPageLayout(papel, paisagem_ ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

int Relatorio::desenha(QPrinter& impressora, const std::function<void(int, int)>& progresso) const {
    const double resolucao = impressora.resolution();
    const auto px = [resolucao](double mm) { return mm * resolucao / 25.4; };
    const QRectF pagina = impressora.pageLayout().fullRectPixels(int(resolucao));

    const double esquerda = px(margemEsquerda_);
    const double largura = px(larguraFaixa());
    const double topo = px(margemTopo_);
    const QFont fonteRodape = Fonte(PontosRodape, false);
    const double alturaRodape = QFontMetricsF(fonteRodape, &impressora).height() + px(2.0);
    const double limite = pagina.height() - px(margemBaixo_) - alturaRodape;

    // Lay out first, so that the footer can tell the page count.
    std::vector<Pagina> paginas(1);
    double y = topo;
    const auto novaPagina = [&] {
        paginas.emplace_back();
        y = topo;
    };
    // Puts a piece of the given height on the page, opening a new page first
    // when it does not fit and the page already holds something.
    const auto reserva = [&](double altura) {
        if (y + altura > limite && !paginas.back().empty())
            novaPagina();
        const double inicio = y;
        y += altura;
        return inicio;
    };

    for (const Faixa& f : faixas_) {
        switch (f.tipo) {
        case Faixa::Quebra:
            if (!paginas.back().empty())
                novaPagina();
            break;
        case Faixa::Espaco:
            y = std::min(y + px(f.milimetros), limite);
            break;
        case Faixa::Titulo:
        case Faixa::Linha: {
            const QFont fonte = Fonte(f.pontos, f.negrito);
            const QFontMetricsF fm(fonte, &impressora);
            const int flags = FlagsDe(f.alinhamento) | Qt::TextWordWrap;
            const double altura =
                std::max(fm.height(), fm.boundingRect(QRectF(0, 0, largura, 1e7), flags, f.texto).height()) +
                (f.tipo == Faixa::Titulo ? px(1.5) : px(0.5));
            const double inicio = reserva(altura);
            paginas.back().push_back({QRectF(esquerda, inicio, largura, altura), f.texto, fonte, flags, false});
            break;
        }
        case Faixa::Tabela: {
            if (f.colunas.isEmpty())
                break;
            double soma = 0.0;
            for (const Coluna& c : f.colunas)
                soma += std::max(0.0, c.largura);
            const double escala = soma > 0.0 && px(soma) > largura ? largura / px(soma) : 1.0;
            QVector<double> xs, ls;
            double x = esquerda;
            for (const Coluna& c : f.colunas) {
                xs << x;
                ls << px(std::max(0.0, c.largura)) * escala;
                x += ls.last();
            }
            const double larguraTabela = x - esquerda;
            const QFont fonte = Fonte(f.pontos, false);
            const QFont fonteCabecalho = Fonte(f.pontos, true);
            const QFontMetricsF fm(fonte, &impressora);
            const QFontMetricsF fmc(fonteCabecalho, &impressora);
            const double alturaLinha = fm.height() * 1.2;
            const double folga = px(1.0);
            const auto cabecalho = [&](double inicio) {
                for (int i = 0; i < f.colunas.size(); ++i)
                    paginas.back().push_back({QRectF(xs[i] + folga, inicio, ls[i] - 2 * folga, alturaLinha),
                                              fmc.elidedText(f.colunas[i].titulo, Qt::ElideRight, ls[i] - 2 * folga),
                                              fonteCabecalho, FlagsDe(f.colunas[i].alinhamento) | Qt::AlignVCenter,
                                              false});
                paginas.back().push_back(
                    {QRectF(esquerda, inicio, larguraTabela, alturaLinha), QString(), fonte, 0, true});
            };
            // The header goes with the first row, never alone at a page's foot.
            cabecalho(reserva(alturaLinha * (f.linhas.isEmpty() ? 1 : 2)));
            if (!f.linhas.isEmpty())
                y -= alturaLinha;
            for (const QStringList& linha : f.linhas) {
                if (y + alturaLinha > limite && !paginas.back().empty()) {
                    novaPagina();
                    cabecalho(reserva(alturaLinha));
                }
                const double inicio = reserva(alturaLinha);
                for (int i = 0; i < f.colunas.size(); ++i) {
                    const QString texto = i < linha.size() ? linha[i] : QString();
                    paginas.back().push_back({QRectF(xs[i] + folga, inicio, ls[i] - 2 * folga, alturaLinha),
                                              fm.elidedText(texto, Qt::ElideRight, ls[i] - 2 * folga), fonte,
                                              FlagsDe(f.colunas[i].alinhamento) | Qt::AlignVCenter, false});
                }
            }
            break;
        }
        }
    }

    QPainter pintor;
    if (!pintor.begin(&impressora))
        return 0;
    const int total = int(paginas.size());
    const QFontMetricsF fmr(fonteRodape, &impressora);
    for (int n = 0; n < total; ++n) {
        if (n > 0 && !impressora.newPage())
            return n;
        for (const Peca& p : paginas[size_t(n)]) {
            if (p.linha) {
                pintor.setPen(QPen(Qt::black, std::max(1.0, px(0.2))));
                pintor.drawLine(QPointF(p.area.left(), p.area.bottom()), QPointF(p.area.right(), p.area.bottom()));
            } else {
                pintor.setFont(p.fonte);
                pintor.setPen(Qt::black);
                pintor.drawText(p.area, p.alinhamento, p.texto);
            }
        }
        // Footer band.
        const QRectF rodape(esquerda, limite + px(1.0), largura, fmr.height());
        pintor.setPen(QPen(Qt::black, std::max(1.0, px(0.2))));
        pintor.drawLine(QPointF(esquerda, limite), QPointF(esquerda + largura, limite));
        pintor.setFont(fonteRodape);
        pintor.drawText(rodape, Qt::AlignLeft | Qt::AlignVCenter, rodape_);
        pintor.drawText(rodape, Qt::AlignRight | Qt::AlignVCenter,
                        QStringLiteral("Página %1 de %2").arg(n + 1).arg(total));
        if (progresso)
            progresso(n + 1, total);
    }
    pintor.end();
    return total;
}

bool Relatorio::gravaPdf(const QString& caminho) const {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(caminho);
    impressora.setCreator(QStringLiteral("Zelvar"));
    preparaImpressora(impressora);
    return desenha(impressora) > 0;
}

bool Relatorio::imprime(const QString& nomeImpressora, int copias) const {
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setPrinterName(nomeImpressora);
    if (!impressora.isValid())
        return false;
    impressora.setCopyCount(std::max(1, copias));
    preparaImpressora(impressora);
    return desenha(impressora) > 0;
}
