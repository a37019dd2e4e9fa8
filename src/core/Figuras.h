#pragma once
// The program's pictures and working folders.
//
//  - The working folders every module expects under the program folder, and
//    the small pictures ("bmp/") that screens load by file name, written from
//    the program's own picture store (TFrmIcones).  Every picture is drawn
//    from the program's resources through one name map (FiguraDoPrograma); a
//    file is written only when it is missing, so a picture replaced by hand
//    stays.
//  - Button and menu pictures of the image buttons: a normal ("1") and a hover
//    ("2") file per button under "btn/<module folder>/", fetched from the
//    update server when missing, with the "Indefinido" fallbacks.
//  - A random background picture.
//
// The loaders are templates on the button class so that this folder does not
// depend on the shell, where the image button lives; the decisions (which
// file, show or hide) are plain functions below them.

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstddef>

class QWidget;

// ---- working folders and the picture store --------------------------------------------------

// The working folders, relative to the program folder, in creation order
// (an entry's parent comes first; the database folders are not among them).
QStringList PastasDeTrabalho();
// The button folders of the product family's modules ("btn/<name>").
QStringList PastasModulosBotao();
// Files of "bmp/" written from the store, in writing order (319 names).
QStringList FigurasDaPastaBmp();

// The picture of a stored entry (a file name such as "siga.bmp", "g007.jpg",
// "indefinido321.jpg"), from the resource map, or drawn when the map has no
// picture for it.  Never null.
QImage FiguraDoPrograma(const QString& nome, QSize tamanho = QSize());

class TFrmIcones {
public:
    // Creates every working folder that is missing; errors are ignored.
    static void CriarSubPasta();
    // Writes the main set of "bmp/" pictures that are missing.  A photograph
    // gNNN.jpg is not written when gNNN.bmp exists.
    static void CriarIcones();
    // Writes the newer tool-bar set.
    static void CriaNewIcones();
    // The fallback button pictures ("Indefinido32/64" + "1"/"2", jpg) of every
    // module button folder, when missing.
    static void CriaIndefinidos();
    // Runs the three steps of start-up in order (plus the fallbacks).
    static void Executa();
};

// ---- button and menu pictures ----------------------------------------------------------

// Width of the 32-pixel reference picture: a button no wider counts as small.
inline constexpr int LarguraReferenciaBotao = 32;

// What a button gets: the files to load (empty: none), whether the button and
// its companion image are shown.
struct FigurasEscolhidas {
    QString normal;
    QString hover;
    bool normalPng = false;
    bool hoverPng = false;
    bool mostraBotao = true;
    bool mostraImagem = true;
    bool escondeImagem = false;
    // The pictures are the fallback of a button that has none of its own.
    bool indefinida = false;
    // The picture's name, for the store to draw it in the fallback's place.
    QString figura;
};

// Splits a lower-cased base path at "/btn/": module folder, name and the local
// folder (up to and including the separator after the module folder).  False
// when the path has no "/btn/<folder>/".
bool PartesBasePicture(const QString& base, QString& pastaModulo, QString& nome, QString& pastaLocal);
// The fallback picture ("...Indefinido32" or "...Indefinido64" + estado +
// ".jpg", else ".bmp") in the folder of the base; when neither file exists, a
// resource file of the store.
QString FiguraIndefinida(const QString& base, bool grande, const QString& estado);
// The choice of CarregaImagemBotao (bmp, jpg, png files) and of
// CarregaImagemMenu (png files), fetching missing pictures when buscar is on.
FigurasEscolhidas EscolheFigurasBotao(const QString& basePath, bool buscar, const QString& tamanho, int larguraBotao);
FigurasEscolhidas EscolheFigurasMenu(const QString& basePath, bool buscar, const QString& tamanho, int larguraBotao);

// Whether a PNG file is a normal picture: the character before the extension
// is "1" ("peqsair1.png"); any other is a hover picture.  The folders' own
// digits ("c:\zelvar1\...") do not count.
bool PngEhNormal(const QString& arquivo);
// Reads and decodes a PNG file; null when it cannot be read.
QImage LePng(const QString& arquivo);

// Loads a PNG into an image button: its normal picture when the name ends in
// "1", else its hover picture; the button is then shown with its hint.
template <class Botao>
bool CarregaPng(Botao* botao, const QString& arquivo) {
    if (!botao) return false;
    const QImage png = LePng(arquivo);
    if (png.isNull()) return false;
    if (PngEhNormal(arquivo)) botao->setPicture1(QPixmap::fromImage(png));
    else botao->setPicture2(QPixmap::fromImage(png));
    botao->setVisible(true);
    return true;
}

// A tile that names the button: its hint on the fallback's colours, so that a
// button whose picture pack is missing still says what it does.  The hint is
// written at LetraLegendaBotao pixels or more (larger on a tall tile).  With
// cantoMarca the hint keeps clear of the top-left corner where the image
// button draws the no-right mark on a short tile (half the tile high), so a
// refused button's name is still read whole.
QImage FiguraComLegenda(QSize tamanho, const QString& legenda, bool hover, bool cantoMarca = false);
// The tile a caption needs to be read whole at LetraLegendaBotao pixels: tall
// enough for two lines, and the width grown until the caption fits in them,
// word-wrapped (beside the mark's corner with cantoMarca); a name is never
// cut, however long.
QSize TamanhoFiguraComLegenda(QSize tamanho, const QString& legenda, bool cantoMarca = false);

// The tile of a menu button whose picture files are missing: the store's
// picture of the name over the button's caption, on a card; the hover state
// is the same card lit.  The caption is written at LetraLegendaBotao pixels
// (8.25 pt on a 96-dpi screen), never smaller.
inline constexpr int LetraLegendaBotao = 11;
QImage FiguraDoBotao(QSize tamanho, const QString& figura, const QString& legenda, bool hover);
// The tile's size for its caption: the height kept, the width grown (up to
// twice the height) until the caption fits in one line, else in two.
QSize TamanhoFiguraDoBotao(QSize tamanho, const QString& legenda);
// Whether the store draws the name ("estoque", "Pagar2.bmp") with a picture
// of its own rather than a lettered tile.
bool TemFiguraPropria(const QString& nome);

namespace figuras_detalhe {
template <class Botao, class Imagem>
void Aplica(Botao* botao, Imagem* imagem, const FigurasEscolhidas& f) {
    if (!f.normal.isEmpty()) {
        if (f.normalPng) CarregaPng(botao, f.normal);
        else botao->carregaPicture1(f.normal);
    }
    if (!f.hover.isEmpty()) {
        if (f.hoverPng) {
            const QImage png = LePng(f.hover);
            if (!png.isNull()) botao->setPicture2(QPixmap::fromImage(png));
        } else {
            botao->carregaPicture2(f.hover);
        }
    }
    // A menu tile names itself with its caption: the store draws its picture
    // over it, in the size the caption needs.
    const QString legendaTile = botao->property("legenda").toString();
    if (f.indefinida && !legendaTile.isEmpty()) {
        const int altura = botao->height() > 0 ? botao->height() : 64;
        const QSize t = TamanhoFiguraDoBotao(QSize(altura, altura), legendaTile);
        botao->resize(t);
        botao->setPicture1(QPixmap::fromImage(FiguraDoBotao(t, f.figura, legendaTile, false)));
        botao->setPicture2(QPixmap::fromImage(FiguraDoBotao(t, f.figura, legendaTile, true)));
    } else if (f.indefinida) {
        QString legenda = botao->toolTip();
        legenda = legenda.left(legenda.indexOf(QLatin1String(" [")) < 0 ? legenda.size()
                                                                        : legenda.indexOf(QLatin1String(" [")));
        if (!legenda.trimmed().isEmpty()) {
            QSize t = botao->size().isValid() && !botao->size().isEmpty() ? botao->size() : QSize(64, 64);
            // A small button that names itself grows sideways rather than cut its
            // name, and leaves the mark its corner when it is to be refused.
            const bool canto = botao->property("cantoMarca").toBool();
            if (botao->property("legendaInteira").toBool()) {
                t = TamanhoFiguraComLegenda(QSize(botao->height(), botao->height()), legenda, canto);
                botao->resize(t);
            }
            botao->setPicture1(QPixmap::fromImage(FiguraComLegenda(t, legenda, false, canto)));
            botao->setPicture2(QPixmap::fromImage(FiguraComLegenda(t, legenda, true, canto)));
        }
    }
    botao->setVisible(f.mostraBotao);
    if (imagem) {
        if (f.mostraImagem) imagem->setVisible(true);
        if (f.escondeImagem) imagem->setVisible(false);
    }
}
} // namespace figuras_detalhe

// Loads the normal and hover pictures of an image button from base path + "1"
// / "2" + ".bmp", ".jpg" or ".png" (in that order of preference).
template <class Botao, class Imagem>
void CarregaImagemBotao(Botao* botao, const QString& basePath, Imagem* imagem, bool buscar,
                        const QString& tamanho = QString()) {
    if (!botao) return;
    figuras_detalhe::Aplica(botao, imagem,
                            EscolheFigurasBotao(basePath, buscar, tamanho, botao->width()));
}
template <class Botao>
void CarregaImagemBotao(Botao* botao, const QString& basePath, std::nullptr_t, bool buscar,
                        const QString& tamanho = QString()) {
    CarregaImagemBotao(botao, basePath, static_cast<Botao*>(nullptr), buscar, tamanho);
}

// The same for the PNG pictures of the module menu buttons.
template <class Botao, class Imagem>
void CarregaImagemMenu(Botao* botao, const QString& basePath, Imagem* imagem, const QString& tamanho, bool buscar) {
    if (!botao) return;
    figuras_detalhe::Aplica(botao, imagem, EscolheFigurasMenu(basePath, buscar, tamanho, botao->width()));
}
template <class Botao>
void CarregaImagemMenu(Botao* botao, const QString& basePath, std::nullptr_t, const QString& tamanho, bool buscar) {
    CarregaImagemMenu(botao, basePath, static_cast<Botao*>(nullptr), tamanho, buscar);
}

// Fetch the two BMP (button) or PNG (menu) pictures of a name into the folder
// from the update server, when missing and the server is configured.
void BaixaImagensBotao(const QString& pasta, const QString& nome, const QString& pastaModulo);
void BaixaImagensMenu(const QString& pasta, const QString& nome, const QString& pastaModulo);
// The picture pack of the update server is an installer program, which this
// program never fetches or runs: the pictures come from its own store.  Kept
// so that callers of the start-up have one place; writes the missing
// fallbacks.
void BaixaPacoteImagens();

// ---- random background -----------------------------------------------------------------

// A number from 1 to 39 as the background routine draws it (0 counts as 1).
int NumeroImagemAleatoria();
// "bmp/gNNN.jpg" under the program folder for the number.
QString ArquivoImagemAleatoria(int numero);
