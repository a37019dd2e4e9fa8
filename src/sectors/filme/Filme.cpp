/*
 * Picks idle films from a folder by their numbers, sizes a window around a picture and words the
 * log detail of an idle period. It keeps no state: folder, draw and sizes come in as arguments.
 */
#include "sectors/filme/Filme.h"

#include "core/Datas.h"

#include <QDir>
#include <QFileInfo>

QList<int> FilmesPresentes(const QString& pasta) {
    QList<int> r;
    for (int n = 1; n <= 18; ++n)
        if (QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("ondrel%1.avi").arg(n)))) r << n;
    return r;
}

QString SorteiaFilme(const QString& pasta, const std::function<int(int)>& sorteio) {
    const QList<int> filmes = FilmesPresentes(pasta);
    if (filmes.isEmpty()) return {};
    // The draw is a place in the list, not a film number: with films 2, 5 and 9 present, a draw of
    // 1 gives "ondrel5.avi". The clamp brings a draw outside 0 to 2 back onto the list.
    const int i = std::clamp(sorteio(int(filmes.size())), 0, int(filmes.size()) - 1);
    return QDir(pasta).filePath(QStringLiteral("ondrel%1.avi").arg(filmes[i]));
}

QSize TamanhoJanelaFoto(const QSize& foto, const QSize& tela) {
    const int largura = foto.width() > tela.width() - 80 ? tela.width() - 80 : foto.width() + 80;
    const int altura = foto.height() > tela.height() - 80 ? tela.height() - 80 : foto.height() + 80;
    return {largura, altura};
}

QString DetalheInatividade(const QDateTime& inicio, const QDateTime& fim) {
    return QStringLiteral("Começo=") + DataHoraParaTexto(inicio) + QStringLiteral("\r\nFim=") + DataHoraParaTexto(fim) +
           QStringLiteral("\r\nDuração=") + QString::number(DataHoraEmSegundos(fim) - DataHoraEmSegundos(inicio));
}
