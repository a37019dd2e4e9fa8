#include "common/telas/FigurasTela.h"

#include "core/Figuras.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>

bool CarregaPng(QLabel* imagem, const QString& arquivo) {
    if (!imagem) return false;
    const QImage png = LePng(arquivo);
    if (png.isNull()) return false;
    imagem->setPixmap(QPixmap::fromImage(png));
    return true;
}

void ImagemAleatoria(QLabel* imagem) {
    if (!imagem) return;
    const QString arquivo = ArquivoImagemAleatoria(NumeroImagemAleatoria());
    if (QFileInfo::exists(arquivo)) imagem->setPixmap(QPixmap(arquivo));
}
