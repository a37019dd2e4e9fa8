/*
 * Takes a picture from a given path or from the user, passes a bitmap through JPEG, and stores the
 * result in a dataset column, a file or a remote folder. SalvarFotoBanco covers the first two
 * targets and SalvarFotoWeb the upload, which goes through a local copy in the temporary picture
 * folder. Both ask through Escolhe, where an installed hook replaces the file dialog, and refuse
 * sizes through ConfereTamanhoFoto, which tells the user why. A file handed to SalvarFotoWeb by
 * path is uploaded without a size check.
 */
#include "common/telas/QxFoto.h"

#include "core/Arquivos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace {

const QString FiltroFotos = QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmap (*.Bmp *.bmp)");
const QString FiltroBitmap = QStringLiteral("Bitmap (*.Bmp *.bmp)");

QString Escolhe(const QString& filtro) {
    if (EscolheArquivoFotoGancho) return EscolheArquivoFotoGancho(filtro);
    return QFileDialog::getOpenFileName(nullptr, QStringLiteral("Adicionar foto em arquivo"), QString(), filtro);
}

// Minimises the caller's form while the user picks, and sets it back.
class FormMinimizado {
public:
    // The minimised flag is added to the current state, so other flags such as maximised stay; the
    // destructor then sets the state given by the caller, not the one found here. The form must
    // outlive this object, since the pointer is plain.
    FormMinimizado(QWidget* form, Qt::WindowStates estado) : form_(form), estado_(estado) {
        if (form_) form_->setWindowState(form_->windowState() | Qt::WindowMinimized);
    }
    ~FormMinimizado() {
        if (form_) form_->setWindowState(estado_);
    }
    FormMinimizado(const FormMinimizado&) = delete;
    FormMinimizado& operator=(const FormMinimizado&) = delete;

private:
    QWidget* form_;
    Qt::WindowStates estado_;
};

QString PastaImg() {
    const QString pasta = JuntaCaminho(PastaPrograma(), QStringLiteral("tmp"), QStringLiteral("img"));
    CriaPasta(pasta);
    return pasta;
}

// The bitmap as the JPEG the picker stores (quality 100).
QImage ConverteBitmap(const QImage& bitmap) {
    // Encoding and decoding in memory gives the picture the pixels it will have as a JPEG,
    // compression loss included.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    bitmap.save(&buffer, "JPEG", 100);
    return QImage::fromData(jpeg, "JPEG");
}

// The picture is written to the column as BMP whatever its source was. The label is changed only
// after grava() succeeds, so a refused save leaves the old picture in it.
bool GravaNoBanco(const QImage& foto, Consulta* dados, const QString& campo, QLabel* imagem) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    foto.save(&buffer, "BMP");
    dados->edita();
    dados->campo(campo).defineBytes(bytes);
    if (!dados->grava()) {
        // The row stays in edit with the picture, to be saved or cancelled.
        Mensagem(UsuarioLogado + QStringLiteral(", a imagem não foi gravada: ") + dados->erro().mensagem +
                     QStringLiteral(" !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return false;
    }
    if (imagem) imagem->setPixmap(QPixmap::fromImage(foto));
    return true;
}

}  // namespace

bool ArquivoEhBitmap(const QString& arquivo) {
    return QImageReader::imageFormat(arquivo) == "bmp";
}

bool ConfereTamanhoFoto(const QSize& tamanho, int larguraMax, int alturaMax, bool exata) {
    const auto recusa = [](const QString& texto) {
        Mensagem(UsuarioLogado + texto, QStringLiteral("Atenção"), QStringLiteral("OK"));
        return false;
    };
    if (exata) {
        // Both sides must match here, so 0 does not lift a limit in this mode: with 200 by 100
        // asked, 200 by 99 is refused.
        if (tamanho != QSize(larguraMax, alturaMax))
            return recusa(QStringLiteral(" largura tem que ser =  ") + QString::number(larguraMax) +
                          QStringLiteral(" e altura tem que ser = ") + QString::number(alturaMax) +
                          QStringLiteral(" pixels. Verifique !!!"));
        return true;
    }
    // The first refusal ends the check: with limits 800 and 600, a 1000 by 700 picture brings up
    // only the width message.
    if (larguraMax > 0 && tamanho.width() > larguraMax)
        return recusa(QStringLiteral(" largura limite da imagem tem que ser ") + QString::number(larguraMax) +
                      QStringLiteral(" pixels. Verifique !!!"));
    if (alturaMax > 0 && tamanho.height() > alturaMax)
        return recusa(QStringLiteral(" altura limite da imagem tem que ser ") + QString::number(alturaMax) +
                      QStringLiteral(" pixels. Verifique !!!"));
    return true;
}

TFrmQxFoto::TFrmQxFoto(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmQxFoto"));
    setWindowTitle(QStringLiteral("Adicionar foto em arquivo"));
    auto* layout = new QVBoxLayout(this);
    ImNovidade = new QLabel(this);
    ImNovidade->setObjectName(QStringLiteral("ImNovidade"));
    layout->addWidget(ImNovidade);
}

bool TFrmQxFoto::SalvarFotoBanco(QWidget* form, Qt::WindowStates estado, Consulta* dados, const QString& campo,
                                 QLabel* imagem, int larguraMax, int alturaMax, const QString& arquivo, bool exata) {
    if (arquivo.isEmpty()) {
        QString escolhido;
        {
            // The block ends as soon as the file is picked, so the form is back in its state
            // before a size message can appear.
            FormMinimizado minimizado(form, estado);
            escolhido = Escolhe(FiltroFotos);
        }
        if (escolhido.isEmpty() || !ArquivoExiste(escolhido)) return false;
        QImage foto(escolhido);
        if (foto.isNull()) return false;
        if (ArquivoEhBitmap(escolhido)) {
            foto = ConverteBitmap(foto);
            if (!ConfereTamanhoFoto(foto.size(), larguraMax, alturaMax, exata)) return false;
        } else if (!ConfereTamanhoFoto(foto.size(), larguraMax, alturaMax, false)) {
            return false;
        }
        return dados ? GravaNoBanco(foto, dados, campo, imagem) : false;
    }

    QString origem = arquivo;
    if (!dados) {
        // Without a dataset, arquivo is the target file and the user is asked for a source;
        // cancelling keeps arquivo as its own source. A bitmap target offers bitmaps only.
        const QString escolhido = Escolhe(ArquivoEhBitmap(arquivo) ? FiltroBitmap : FiltroFotos);
        if (!escolhido.isEmpty()) origem = escolhido;
    }
    QImage foto(origem);
    const bool bitmap = ArquivoEhBitmap(origem);
    if (bitmap && !foto.isNull()) foto = ConverteBitmap(foto);
    if (!ConfereTamanhoFoto(foto.size(), larguraMax, alturaMax, false)) return false;
    if (dados) return GravaNoBanco(foto, dados, campo, imagem);
    if (bitmap) return foto.save(arquivo, "BMP");
    QString destino = arquivo;
    // The JPEG's name is derived from the one given: "logo.bmp" matches at 5 and becomes
    // "logo.jpg". A path without lowercase "bmp" is used as it is.
    const int i = destino.indexOf(QLatin1String("bmp"));
    if (i >= 0) destino.replace(i, 3, QStringLiteral("jpg"));
    return foto.save(destino, "JPEG", 100);
}

bool TFrmQxFoto::SalvarFotoWeb(QWidget* form, Qt::WindowStates estado, const QString& nomeDestino, int larguraMax,
                               int alturaMax, const QString& pastaRemota, const QString& arquivo) {
    const QString pasta = PastaImg();
    const QString destino = JuntaCaminho(pasta, nomeDestino);
    const auto envia = [&] { return EnviaArquivoInternet(pasta, pastaRemota, nomeDestino); };
    if (!arquivo.isEmpty()) {
        // QFile::copy never overwrites, so an earlier file of this name has to go first.
        QFile::remove(destino);
        if (!ArquivoEhBitmap(arquivo)) {
            QFile::copy(arquivo, destino);
        } else {
            ConverteBitmap(QImage(arquivo)).save(destino, "JPEG", 100);
        }
        return envia();
    }
    QString escolhido;
    {
        FormMinimizado minimizado(form, estado);
        escolhido = Escolhe(FiltroFotos);
    }
    // Cancelling is not a failure of the upload: the callers go on.
    if (escolhido.isEmpty() || !ArquivoExiste(escolhido)) return true;
    QImage foto(escolhido);
    if (ArquivoEhBitmap(escolhido)) foto = ConverteBitmap(foto);
    if (!ConfereTamanhoFoto(foto.size(), larguraMax, alturaMax, false)) return false;
    QFile::remove(destino);
    // A file that is not a bitmap is copied byte for byte, which avoids a second compression; only
    // a bitmap is encoded anew.
    if (ArquivoEhBitmap(escolhido))
        foto.save(destino, "JPEG", 100);
    else
        QFile::copy(escolhido, destino);
    return envia();
}
