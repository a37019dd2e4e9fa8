// The photo picker: size limits and the exact size, the kind of a file by its
// content, what reaches the picture column, and cancelling.

#include "support/AmbienteDados.h"
#include "support/PastaTeste.h"

#include "common/telas/QxFoto.h"

#include <QImage>

namespace {

// Checks the photo picker from the chosen file to the picture column. Each test makes its own
// image files, and a hook takes the place of the file dialog by answering with escolhido, so
// assigning that field before salva is what chooses a file. salva runs the picker on the first
// product row, guardada reads the same row back, and roteiro holds the messages shown meanwhile.
class Foto : public AmbienteDados {
protected:
    void SetUp() override {
        AmbienteDados::SetUp();
        // After a skip or a fatal failure in the base the test body does not run, so there is no
        // use in setting the hook.
        if (IsSkipped() || HasFatalFailure()) return;
        // The hook reads escolhido when it is called and not now, so each case can change the
        // answer; an empty one counts as cancelling.
        EscolheArquivoFotoGancho = [this](const QString&) { return escolhido; };
    }
    QString figura(const QString& nome, int largura, int altura, const char* formato) {
        QImage img(largura, altura, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        const QString caminho = pasta.caminho(nome);
        // The bytes follow formato whatever extension nome has, which lets the tests make a JPEG
        // called FOTO.BMP.
        img.save(caminho, formato);
        return caminho;
    }
    // The size of the picture stored in the first row, or empty.
    QSize guardada() {
        // A query of its own reads what reached the database and not what q holds in memory. A
        // failed query, an empty column and unreadable bytes all come back as the invalid QSize().
        Consulta l(conexao.get());
        l.setSql(QStringLiteral("select foto from produto where recno=1"));
        if (!l.abre()) return {};
        const QImage img = QImage::fromData(l.campo(u"foto").comoBytes());
        return img.isNull() ? QSize() : img.size();
    }
    bool salva(int larguraMax, int alturaMax, bool exata, const QString& arquivo = QString()) {
        TFrmQxFoto janela;
        // The picture goes into the row q stands on, and guardada looks at recno 1, so q has to be
        // on the first row.
        q->primeiro();
        return janela.SalvarFotoBanco(nullptr, Qt::WindowNoState, q.get(), QStringLiteral("foto"), nullptr,
                                      larguraMax, alturaMax, arquivo, exata);
    }

    PastaTeste pasta;
    QString escolhido;
};

TEST_F(Foto, SalvarFotoBanco_LimitsAndExactSize) {
    struct Caso {
        const char* nome;
        int largura, altura;
        const char* formato;
        // Used for both width and height; 0 means no limit. With exata, curta.bmp at 300 by 299 is
        // within the limit of 300 and is still refused.
        int limite;
        bool exata, guarda;
        const char* mensagem;
    } casos[] = {
        {"larga.jpg", 320, 200, "JPEG", 300, false, false, "ANA largura limite da imagem tem que ser 300 pixels. Verifique !!!"},
        {"alta.jpg", 200, 320, "JPEG", 300, false, false, "ANA altura limite da imagem tem que ser 300 pixels. Verifique !!!"},
        {"certa.bmp", 300, 300, "BMP", 300, true, true, nullptr},
        {"curta.bmp", 300, 299, "BMP", 300, true, false,
         "ANA largura tem que ser =  300 e altura tem que ser = 300 pixels. Verifique !!!"},
        {"pequena.jpg", 200, 200, "JPEG", 300, true, true, nullptr},  // a JPEG meets only the limits
        {"enorme.jpg", 1200, 900, "JPEG", 0, false, true, nullptr},   // no limits
        {"foto.bmp.jpg", 250, 240, "JPEG", 300, true, true, nullptr},  // JPEG content: not a bitmap
    };
    // The expected messages begin with the user's name.
    UsuarioLogado = QStringLiteral("ANA");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Without this the picture stored by certa.bmp would still be there when curta.bmp is
        // refused, and guardada would report it.
        banco->executa(QStringLiteral("update produto set foto=null"));
        roteiro.limpa();
        escolhido = figura(QString::fromLatin1(c.nome), c.largura, c.altura, c.formato);
        EXPECT_EQ(salva(c.limite, c.limite, c.exata), c.guarda);
        EXPECT_EQ(guardada(), c.guarda ? QSize(c.largura, c.altura) : QSize());
        if (c.mensagem) {
            // Has to stop the test when there is no message, since the next line indexes the first
            // one.
            ASSERT_EQ(roteiro.pedidos().size(), 1);
            EXPECT_EQ(roteiro.pedidos()[0].texto, QString::fromUtf8(c.mensagem));
        } else {
            EXPECT_TRUE(roteiro.pedidos().isEmpty());
        }
    }
}

TEST_F(Foto, CancellingTheChoice) {
    escolhido.clear();
    EXPECT_FALSE(salva(300, 300, true));
    TFrmQxFoto janela;
    // Cancelling answers true here but false from SalvarFotoBanco above, so a true from this
    // method does not mean that a picture was sent.
    EXPECT_TRUE(janela.SalvarFotoWeb(nullptr, Qt::WindowNoState, QStringLiteral("x.jpg"), 300, 300,
                                     QStringLiteral("/public/nuvem/mala"), QString()));
}

TEST_F(Foto, KindOfAFileIsItsContent) {
    EXPECT_FALSE(ArquivoEhBitmap(figura(QStringLiteral("foto.bmp.jpg"), 10, 10, "JPEG")));
    EXPECT_FALSE(ArquivoEhBitmap(figura(QStringLiteral("FOTO.BMP"), 10, 10, "JPEG")));
    // The reverse case: bitmap bytes under a .jpg name count as a bitmap, so the extension has no
    // say either way.
    EXPECT_TRUE(ArquivoEhBitmap(figura(QStringLiteral("foto.jpg"), 10, 10, "BMP")));
}

}  // namespace
