#include "platform/report/Paginas.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

QPageLayout LayoutDe(const PaginaPreparada& p) {
    const bool deitada = p.papel.width() > p.papel.height();
    const QSizeF retrato = deitada ? p.papel.transposed() : p.papel;
    return QPageLayout(QPageSize(retrato, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       deitada ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

void DesenhaImagem(QPainter& pintor, const PecaPagina& p) {
    if (p.imagem.isNull())
        return;
    if (p.estica) {
        QSizeF tam = p.imagem.size();
        tam.scale(p.area.size(), Qt::KeepAspectRatio);
        QRectF alvo(p.area.topLeft(), tam);
        if (p.centraliza)
            alvo.moveCenter(p.area.center());
        pintor.drawImage(alvo, p.imagem);
        return;
    }
    QRectF alvo(p.area.topLeft(), QSizeF(p.imagem.size()));
    if (p.centraliza)
        alvo.moveCenter(p.area.center());
    pintor.save();
    pintor.setClipRect(p.area);
    pintor.drawImage(alvo, p.imagem);
    pintor.restore();
}

QString Escapa(const QString& t) { return t.toHtmlEscaped(); }

}  // namespace

void PaginasPreparadas::faixa(int& inicio, int& fim) const {
    if (fim < 0 || fim > total())
        fim = total();
    inicio = std::max(1, inicio);
}

void PaginasPreparadas::desenha(QPainter& pintor, int n) const {
    if (n < 1 || n > total())
        return;
    for (const PecaPagina& p : paginas[size_t(n - 1)].pecas) {
        switch (p.tipo) {
        case PecaPagina::Tipo::Fundo:
            pintor.fillRect(p.area, p.fundo);
            break;
        case PecaPagina::Tipo::Texto:
            if (p.fundo.isValid())
                pintor.fillRect(p.area, p.fundo);
            pintor.setFont(p.fonte);
            pintor.setPen(p.cor);
            pintor.drawText(p.area, p.alinhamento, p.texto);
            break;
        case PecaPagina::Tipo::Rico: {
            if (p.fundo.isValid())
                pintor.fillRect(p.area, p.fundo);
            QTextDocument doc;
            doc.setDefaultFont(p.fonte);
            doc.setHtml(p.texto);
            doc.setTextWidth(p.area.width());
            pintor.save();
            pintor.translate(p.area.topLeft());
            doc.drawContents(&pintor, QRectF(QPointF(0, 0), p.area.size()));
            pintor.restore();
            break;
        }
        case PecaPagina::Tipo::Linha:
            pintor.setPen(QPen(p.cor, p.espessura));
            pintor.drawLine(p.area.topLeft(), p.area.bottomRight());
            break;
        case PecaPagina::Tipo::Retangulo:
        case PecaPagina::Tipo::Elipse:
            pintor.setPen(p.espessura > 0 ? QPen(p.cor, p.espessura) : QPen(Qt::NoPen));
            pintor.setBrush(p.fundo.isValid() ? QBrush(p.fundo) : QBrush(Qt::NoBrush));
            if (p.tipo == PecaPagina::Tipo::Retangulo)
                pintor.drawRect(p.area);
            else
                pintor.drawEllipse(p.area);
            pintor.setBrush(Qt::NoBrush);
            break;
        case PecaPagina::Tipo::Imagem:
            DesenhaImagem(pintor, p);
            break;
        }
    }
}

int PaginasPreparadas::imprime(QPrinter& impressora, int inicio, int fim, int copias) const {
    faixa(inicio, fim);
    if (inicio > fim)
        return 0;
    impressora.setFullPage(true);
    impressora.setDocName(titulo);
    impressora.setPageLayout(LayoutDe(paginas[size_t(inicio - 1)]));
    QPainter pintor;
    if (!pintor.begin(&impressora))
        return 0;
    int impressas = 0;
    for (int c = 0; c < std::max(1, copias); ++c) {
        for (int n = inicio; n <= fim; ++n) {
            if (impressas > 0) {
                // A printer keeps the paper of its first page while it is active.
                if (!impressora.newPage())
                    return impressas;
            }
            pintor.save();
            const double escala = impressora.resolution() / Dpi;
            pintor.scale(escala, escala);
            desenha(pintor, n);
            pintor.restore();
            ++impressas;
        }
    }
    pintor.end();
    return impressas;
}

bool PaginasPreparadas::gravaPdf(const QString& caminho, int inicio, int fim) const {
    faixa(inicio, fim);
    if (inicio > fim)
        return false;
    QPdfWriter pdf(caminho);
    pdf.setCreator(QStringLiteral("Zelvar"));
    pdf.setTitle(titulo);
    pdf.setResolution(300);
    pdf.setPageLayout(LayoutDe(paginas[size_t(inicio - 1)]));
    QPainter pintor;
    if (!pintor.begin(&pdf))
        return false;
    for (int n = inicio; n <= fim; ++n) {
        if (n > inicio) {
            pdf.setPageLayout(LayoutDe(paginas[size_t(n - 1)]));
            pdf.newPage();
        }
        pintor.save();
        const double escala = pdf.resolution() / Dpi;
        pintor.scale(escala, escala);
        desenha(pintor, n);
        pintor.restore();
    }
    return pintor.end();
}

QImage PaginasPreparadas::imagem(int n, double dpi) const {
    if (n < 1 || n > total())
        return {};
    const QSizeF papel = paginas[size_t(n - 1)].papel;
    QImage img(int(std::lround(papel.width() / 25.4 * dpi)), int(std::lround(papel.height() / 25.4 * dpi)),
               QImage::Format_RGB32);
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    QPainter pintor(&img);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setRenderHint(QPainter::TextAntialiasing);
    pintor.scale(dpi / Dpi, dpi / Dpi);
    desenha(pintor, n);
    return img;
}

QStringList PaginasPreparadas::gravaJpg(const QString& pasta, const QString& nome, double dpi) const {
    QStringList feitos;
    QDir().mkpath(pasta);
    for (int n = 1; n <= total(); ++n) {
        const QString arquivo =
            QDir(pasta).filePath(QStringLiteral("p") + QString::number(n).rightJustified(3, u'0') + nome + QStringLiteral(".jpg"));
        if (imagem(n, dpi).save(arquivo, "JPG", 100))
            feitos << arquivo;
    }
    return feitos;
}

QStringList PaginasPreparadas::texto(int inicio, int fim) const {
    faixa(inicio, fim);
    constexpr double Coluna = Dpi / 10.0;  // 10 characters to the inch
    constexpr double Linha = Dpi / 6.0;    // 6 lines to the inch
    QStringList saida;
    for (int n = inicio; n <= fim; ++n) {
        const PaginaPreparada& pg = paginas[size_t(n - 1)];
        std::map<int, QString> linhas;
        for (const PecaPagina& p : pg.pecas) {
            if (p.tipo != PecaPagina::Tipo::Texto && p.tipo != PecaPagina::Tipo::Rico)
                continue;
            QString texto = p.texto;
            if (p.tipo == PecaPagina::Tipo::Rico) {
                QTextDocument doc;
                doc.setHtml(texto);
                texto = doc.toPlainText();
            }
            const QStringList partes = texto.split(u'\n');
            const int largura = std::max(1, int(std::lround(p.area.width() / Coluna)));
            for (int i = 0; i < partes.size(); ++i) {
                QString parte = partes[i].trimmed();
                if (parte.isEmpty())
                    continue;
                int coluna = int(std::lround(p.area.left() / Coluna));
                if (p.alinhamento & Qt::AlignRight)
                    coluna += std::max(0, largura - int(parte.size()));
                else if (p.alinhamento & Qt::AlignHCenter)
                    coluna += std::max(0, (largura - int(parte.size())) / 2);
                const int linha = int(std::lround(p.area.top() / Linha)) + i;
                QString& alvo = linhas[linha];
                if (alvo.size() < coluna)
                    alvo = alvo.leftJustified(coluna, u' ');
                else if (alvo.size() > coluna && coluna > 0)
                    alvo += u' ';  // overlapping texts stay apart
                alvo += parte;
            }
        }
        int anterior = -1;
        for (const auto& [linha, texto] : linhas) {
            if (anterior >= 0)
                for (int i = anterior + 1; i < linha; ++i)
                    saida << QString();
            saida << texto;
            anterior = linha;
        }
        saida << QStringLiteral("\f");
    }
    return saida;
}

std::vector<QStringList> PaginasPreparadas::linhasTabela(int inicio, int fim) const {
    faixa(inicio, fim);
    std::vector<QStringList> tabela;
    for (int n = inicio; n <= fim; ++n) {
        std::map<long, std::vector<const PecaPagina*>> linhas;
        for (const PecaPagina& p : paginas[size_t(n - 1)].pecas)
            if (p.tipo == PecaPagina::Tipo::Texto && !p.texto.trimmed().isEmpty())
                linhas[std::lround(p.area.top())].push_back(&p);
        for (auto& [y, pecas] : linhas) {
            std::stable_sort(pecas.begin(), pecas.end(),
                             [](const PecaPagina* a, const PecaPagina* b) { return a->area.left() < b->area.left(); });
            QStringList linha;
            for (const PecaPagina* p : pecas)
                linha << p->texto;
            tabela.push_back(linha);
        }
    }
    return tabela;
}

bool PaginasPreparadas::gravaHtml(const QString& caminho, int inicio, int fim, QStringList* imagens) const {
    faixa(inicio, fim);
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QFileInfo info(caminho);
    QTextStream s(&arquivo);
    s.setEncoding(QStringConverter::Utf8);
    s << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << Escapa(titulo) << "</title>\n"
      << "<style>.pg{position:relative;background:#fff;margin:8px auto;border:1px solid #999}"
         ".pg div{position:absolute;overflow:hidden;white-space:pre-wrap}</style>\n</head>\n<body>\n";
    int figura = 0;
    for (int n = inicio; n <= fim; ++n) {
        const PaginaPreparada& pg = paginas[size_t(n - 1)];
        s << QStringLiteral("<div class=\"pg\" style=\"width:%1px;height:%2px\">\n")
                 .arg(std::lround(px(pg.papel.width())))
                 .arg(std::lround(px(pg.papel.height())));
        for (const PecaPagina& p : pg.pecas) {
            const QString pos = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;")
                                    .arg(std::lround(p.area.left()))
                                    .arg(std::lround(p.area.top()))
                                    .arg(std::max(1L, std::lround(p.area.width())))
                                    .arg(std::max(1L, std::lround(p.area.height())));
            switch (p.tipo) {
            case PecaPagina::Tipo::Texto: {
                const QString alinha = (p.alinhamento & Qt::AlignRight)     ? QStringLiteral("right")
                                       : (p.alinhamento & Qt::AlignHCenter) ? QStringLiteral("center")
                                                                            : QStringLiteral("left");
                s << "<div style=\"" << pos << "text-align:" << alinha << ";font-family:'" << p.fonte.family()
                  << "';font-size:" << p.fonte.pixelSize() << "px;" << (p.fonte.bold() ? "font-weight:bold;" : "")
                  << (p.fundo.isValid() ? QStringLiteral("background:%1;").arg(p.fundo.name()) : QString())
                  << "\">" << Escapa(p.texto) << "</div>\n";
                break;
            }
            case PecaPagina::Tipo::Rico:
                s << "<div style=\"" << pos << "\">" << p.texto << "</div>\n";
                break;
            case PecaPagina::Tipo::Linha:
            case PecaPagina::Tipo::Retangulo:
            case PecaPagina::Tipo::Elipse:
            case PecaPagina::Tipo::Fundo: {
                QString borda;
                if (p.tipo == PecaPagina::Tipo::Linha)
                    borda = p.area.height() < 1.0 ? QStringLiteral("border-top:1px solid #000;")
                                                  : QStringLiteral("border-left:1px solid #000;");
                else if (p.tipo != PecaPagina::Tipo::Fundo)
                    borda = QStringLiteral("border:1px solid %1;").arg(p.cor.name());
                s << "<div style=\"" << pos << borda
                  << (p.fundo.isValid() ? QStringLiteral("background:%1;").arg(p.fundo.name()) : QString())
                  << "\"></div>\n";
                break;
            }
            case PecaPagina::Tipo::Imagem: {
                if (p.imagem.isNull())
                    break;
                const QString nome = info.completeBaseName() + u'_' + QString::number(++figura) + QStringLiteral(".jpg");
                const QString alvo = info.dir().filePath(nome);
                if (!p.imagem.convertToFormat(QImage::Format_RGB32).save(alvo, "JPG", 100))
                    break;
                if (imagens)
                    *imagens << alvo;
                s << "<img style=\"position:absolute;" << pos << "object-fit:contain\" src=\"" << nome << "\">\n";
                break;
            }
            }
        }
        s << "</div>\n";
    }
    s << "</body>\n</html>\n";
    s.flush();
    return arquivo.commit();
}

QStringList PaginasPreparadas::textos(int n) const {
    QStringList t;
    if (n < 1 || n > total())
        return t;
    for (const PecaPagina& p : paginas[size_t(n - 1)].pecas)
        if (p.tipo == PecaPagina::Tipo::Texto)
            t << p.texto;
    return t;
}

const PecaPagina* PaginasPreparadas::peca(int n, const QString& nome) const {
    if (n < 1 || n > total())
        return nullptr;
    for (const PecaPagina& p : paginas[size_t(n - 1)].pecas)
        if (p.nome == nome)
            return &p;
    return nullptr;
}
