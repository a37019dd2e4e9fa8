// The word-processor pages of the registration window: the document of the
// current record on up to four pages (and a smaller one under the detail
// grid), their zoom buttons, which grow the page area to 70 % of the window
// and bring it back to its share, the picture button, and the preview from
// which the document prints.

#include "registry/telas/TabelasAdmin.h"

#include "common/telas/PreviewWord.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "platform/report/PreviewGenWord.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/EditorRico.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

void Protegido(const std::function<void()>& f) {
    try {
        f();
    } catch (const AbortoSilencioso&) {
    }
}

}  // namespace

EditorRicoDados* TTabelasAdmin::montaEditorWord(QWidget* pagina, const QString& sufixo, QPushButton** zoom,
                                                QPushButton** foto, QPushButton** preview, QPushButton** impressora,
                                                QPushButton** imprimir) {
    auto* lw = new QVBoxLayout(pagina);
    lw->setContentsMargins(0, 0, 0, 0);
    auto* editor = new EditorRicoDados(pagina);
    editor->setObjectName(QStringLiteral("DbWord") + sufixo);
    lw->addWidget(editor);
    int posicao = 0;
    auto botao = [&](QPushButton** destino, const char* nome, const char* texto, const char* dica,
                     void (TTabelasAdmin::*acao)(QPushButton*)) {
        if (!destino) return;
        auto* b = new QPushButton(QString::fromUtf8(texto), editor);
        b->setObjectName(QString::fromLatin1(nome) + sufixo);
        b->setToolTip(QString::fromUtf8(dica));
        b->setFocusPolicy(Qt::NoFocus);
        editor->barra()->insertWidget(posicao++, b);
        editorDoBotao_.insert(b, editor);
        connect(b, &QPushButton::clicked, this, [this, b, acao] { Protegido([this, b, acao] { (this->*acao)(b); }); });
        *destino = b;
    };
    botao(zoom, "BtWordZoom", "Zoom", "aumentar para cima", &TTabelasAdmin::BtWordZoom1Click);
    botao(foto, "BtWordFoto", "Imagem", "Adicionar imagem", &TTabelasAdmin::BtWordFoto1Click);
    botao(preview, "BtWordPreview", "Visualizar", "Previsualizar impressão", &TTabelasAdmin::BtWordPreviewClick);
    if (impressora) {
        auto* b = new QPushButton(QStringLiteral("Impressora"), editor);
        b->setObjectName(QStringLiteral("BtWordImpressora") + sufixo);
        b->setToolTip(QStringLiteral("Escolher Impressora"));
        b->setFocusPolicy(Qt::NoFocus);
        editor->barra()->insertWidget(posicao++, b);
        connect(b, &QPushButton::clicked, this, [this] { Protegido([this] { DefineImpressoraClick(); }); });
        *impressora = b;
    }
    botao(imprimir, "BtWordImprimir", "Imprimir", "Imprimir agora", &TTabelasAdmin::BtWordImprimirClick);
    // Entering the text saves a record being edited or inserted first, once
    // that focus change is over: a refusal's message opens after it, and
    // the focus the message gives back to the text is no entry.
    connect(editor, &EditorRico::entrou, this, [this] {
        QMetaObject::invokeMethod(this, [this] { Protegido([this] { GravarClick(); }); }, Qt::QueuedConnection);
    });
    return editor;
}

EditorRicoDados* TTabelasAdmin::editorWord(QPushButton* botao) const { return editorDoBotao_.value(botao); }

void TTabelasAdmin::BtWordZoom1Click(QPushButton* botao) {
    if (!botao) return;
    const QString dica = botao->toolTip();
    const int h = height(), w = width();
    QString nova;
    if (dica.contains(u"para cima")) {
        Pg->setFixedHeight(h * 70 / 100);
        nova = QStringLiteral("reduzir para baixo");
    } else if (dica.contains(u"para baixo")) {
        Pg->setFixedHeight(PgTag > 0 ? PgTag * h / 100 : h * 30 / 100);
        nova = QStringLiteral("aumentar para cima");
    } else if (dica.contains(u"expandir")) {
        Pg->setFixedWidth(w * 70 / 100);
        nova = QStringLiteral("retrair");
    } else if (dica.contains(u"retrair")) {
        Pg->setFixedWidth(PgTag > 0 ? PgTag * w / 100 : w * 30 / 100);
        nova = QStringLiteral("expandir");
    } else {
        return;
    }
    // The four pages' buttons change together; the auxiliary one keeps its hint.
    for (QPushButton* b : BtWordZoom) b->setToolTip(nova);
}

void TTabelasAdmin::BtWordFoto1Click(QPushButton* botao) {
    EditorRicoDados* editor = editorWord(botao);
    if (!editor || !editor->ligacao().editavel()) return;
    QString arquivo;
    if (escolheImagemWord) {
        arquivo = escolheImagemWord();
    } else {
        arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Adicionar imagem"), QString(),
                                               QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif)"));
    }
    if (arquivo.isEmpty()) return;
    if (!editor->insereImagem(arquivo)) {
        Mensagem(UsuarioLogado + QStringLiteral(", o arquivo ") + arquivo +
                     QStringLiteral(" não é uma imagem que o sistema consiga ler !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return;
    }
    // The record takes the new text at once, as if the user had typed it.
    editor->ligacao().confirma();
}

void TTabelasAdmin::BtWordPreviewClick(QPushButton* botao) {
    EditorRicoDados* editor = editorWord(botao);
    if (!editor) return;
    try {
        TPreviewGenWord* janela = CriaPreviewWord(this, *editor->documento(), TituloTabela);
        if (exibePreviewWord) exibePreviewWord(janela);
        else janela->exec();
    } catch (const AbortoSilencioso&) {
        throw;
    } catch (const std::exception& e) {
        // What went wrong is told, not swallowed: the user would otherwise
        // see nothing happen.
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível visualizar o documento: ") +
                     QString::fromUtf8(e.what()),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
    }
}

void TTabelasAdmin::BtWordImprimirClick(QPushButton* botao) {
    if (TPreviewGenWord* aberta = PreviewGenWordAberto()) {
        aberta->raise();
        aberta->activateWindow();
        return;
    }
    BtWordPreviewClick(botao);
}
