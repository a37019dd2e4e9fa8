// The pages of pictures: the company logo, the shortcut buttons' pictures
// and programs, the clinic's logo, the counter picture and the letterhead.

#include "maintenance/telas/Global.h"

#include "common/telas/QxFoto.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Variaveis.h"
#include "maintenance/CatalogoConfig.h"
#include "platform/ui/ControlesDados.h"
#include "platform/sys/Caminhos.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolButton>

// Builds the configuration window's picture pages and answers the clicks on them. The company logo
// and the letterhead are bound to columns of open queries, while the shortcut buttons' pictures
// and the clinic's logo are files in the program's folders, read again when they are shown. Each
// monta method creates the widgets that the mostra and click methods of its page then use, so it
// has to run before them. Pictures held in plain labels send their mouse events to this window
// through an event filter, because QLabel has no clicked signal.
void TConfiguracaoGlobal::montaLogomarca(QWidget* pagina, QVBoxLayout* v) {
    auto* abas = new QTabWidget(pagina);
    auto* listagens = new QWidget(abas);
    auto* vl = new QVBoxLayout(listagens);
    ImLogo = new ImagemDados(listagens);
    ImLogo->setObjectName(QStringLiteral("ImLogo"));
    ImLogo->setMinimumSize(140, 60);
    ImLogo->setFrameShape(QFrame::Box);
    ImLogo->liga(&registros_.ConfigGeral, QStringLiteral("logomarca"));
    BtLogo = new QPushButton(QStringLiteral("Localizar imagem"), listagens);
    BtLogo->setObjectName(QStringLiteral("BtLogo"));
    vl->addWidget(new QLabel(QStringLiteral("Logomarca das listagens e da tela principal (ideal 140 x 60 pixels)"), listagens));
    vl->addWidget(ImLogo, 1);
    vl->addWidget(BtLogo, 0, Qt::AlignLeft);
    abas->addTab(listagens, QStringLiteral("Logo Listagens"));
    auto* especial = new QLabel(abas);
    especial->setObjectName(QStringLiteral("ImLogoEspecial"));
    especial->setAlignment(Qt::AlignCenter);
    abas->addTab(especial, QStringLiteral("Logo Especial"));
    v->addWidget(abas, 1);
    connect(BtLogo, &QPushButton::clicked, this, &TConfiguracaoGlobal::BtLogoClick);
}

// The picture goes into the logomarca column of the record at hand: the picker gets the query and
// the column name, and an empty file name. ImagemClick makes the opposite call, with a null query
// and a file.
void TConfiguracaoGlobal::BtLogoClick() {
    Consulta& g = registros_.ConfigGeral;
    // A closed or empty query has no record to hold the picture, so the picker is not even opened.
    if (!g.ativo() || g.vazio()) return;
    TFrmQxFoto foto(this);
    // Cancelled, or refused and told by the picker.
    static_cast<void>(foto.SalvarFotoBanco(this, windowState(), &g, QStringLiteral("logomarca"), nullptr, 300, 300,
                                           QString(), false));
}

// Lays out five buttons, one per grid row. Row 0 holds the headings, so button k stands in row k,
// has the columns hintbotao k and execbotao k, and is element k - 1 of ImBotao.
void TConfiguracaoGlobal::montaAtalhos(QWidget* pagina, QVBoxLayout* v) {
    // Button 1 answers a click and a double click, and Qt delivers the first click before it knows
    // of a second. Its picker therefore opens from a timer's timeout and not straight from the
    // click, which leaves time for the double click to be told apart.
    cliqueBotao1_ = new QTimer(this);
    cliqueBotao1_->setSingleShot(true);
    connect(cliqueBotao1_, &QTimer::timeout, this, [this] { EscolheIcone(1); });
    auto* grade = new QGridLayout;
    grade->addWidget(new QLabel(QStringLiteral("Figura"), pagina), 0, 0);
    grade->addWidget(new QLabel(QStringLiteral("Descrição"), pagina), 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Programa a executar"), pagina), 0, 2);
    const QString entrada = QStringLiteral("Botões de Atalho");
    for (int k = 1; k <= 5; ++k) {
        auto* figura = new QLabel(pagina);
        figura->setObjectName(QStringLiteral("ImBotao%1").arg(k));
        figura->setFixedSize(56, 56);
        figura->setFrameShape(QFrame::Box);
        figura->setAlignment(Qt::AlignCenter);
        figura->setCursor(Qt::PointingHandCursor);
        figura->setToolTip(k == 1 ? QStringLiteral("Clique para escolher a figura, duplo clique para limpar")
                                  : QStringLiteral("Clique para escolher a figura"));
        figura->installEventFilter(this);
        // The order of appending matters: the other methods find a button's label by its number
        // less one.
        ImBotao.append(figura);
        grade->addWidget(figura, k, 0);
        const CampoConfig dica{entrada, QStringLiteral("configgrl"), QStringLiteral("hintbotao%1").arg(k)};
        const CampoConfig programa{entrada, QStringLiteral("configgrl"), QStringLiteral("execbotao%1").arg(k)};
        grade->addWidget(montaCampo(dica, pagina), k, 1);
        QWidget* exec = montaCampo(programa, pagina);
        // Only the first box announces the double click, in step with EscolheExecutavel, which
        // writes to execbotao1 alone.
        if (k == 1) exec->setToolTip(QStringLiteral("Duplo clique para escolher o programa"));
        grade->addWidget(exec, k, 2);
    }
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(2, 2);
    v->addLayout(grade);
    v->addStretch(1);
}

// Reads the pictures from disk again at each call. The loop runs over the labels that exist, so it
// does nothing when the page has not been built.
void TConfiguracaoGlobal::mostraAtalhos() {
    for (int k = 1; k <= ImBotao.size(); ++k) {
        const QImage f(ArquivoFiguraBotao(k));
        // A missing or unreadable file gives a null image, and the empty pixmap then removes
        // whatever the label showed before. Others are fitted into 52 x 52 with their proportions
        // kept, inside the 56 x 56 label: a 104 x 52 picture becomes 52 x 26.
        ImBotao.at(k - 1)->setPixmap(f.isNull() ? QPixmap() : QPixmap::fromImage(f.scaled(52, 52, Qt::KeepAspectRatio)));
    }
}

void TConfiguracaoGlobal::EscolheIcone(int botao) {
    // Buttons count from 1 and the list from 0; with five labels, 0 and 6 are both turned away
    // here before the index is used.
    if (botao < 1 || botao > ImBotao.size()) return;
    const QString arquivo = EscolheArquivo(QStringLiteral("Figura do botão"),
                                           QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmap (*.Bmp *.bmp)"),
                                           CaminhoPrograma(QStringLiteral("\\bmp")));
    if (arquivo.isEmpty()) return;
    const QImage f = GravaFiguraBotao(botao, arquivo);
    // The label changes only when an image came back from the writing; a null one leaves the
    // present picture on the screen.
    if (!f.isNull()) ImBotao.at(botao - 1)->setPixmap(QPixmap::fromImage(f.scaled(52, 52, Qt::KeepAspectRatio)));
}

// Clears button 1 alone, both the label and its file. The test for an empty list comes first
// because first() may not be called on one.
void TConfiguracaoGlobal::LimparBotar() {
    if (ImBotao.isEmpty()) return;
    ImBotao.first()->clear();
    ApagaFiguraBotao(1);
}

void TConfiguracaoGlobal::EscolheExecutavel() {
    Consulta& m = registros_.ConfigMaq;
    if (!m.ativo() || m.vazio()) return;
    // Programs here carry no extension: every file is offered.
    const QString arquivo = EscolheArquivo(QStringLiteral("Informe a pasta onde sstá o Programa"),
                                           QStringLiteral("Executáveis (*)"), CaminhoPrograma(QString()));
    if (arquivo.isEmpty()) return;
    // A record already being edited is left in that state, and only one at rest is opened for
    // editing. The path is put in the field without a grava here, so this method does not store it
    // by itself.
    if (!EmEdicao(m)) m.edita();
    m.campo(u"execbotao1").define(arquivo);
}

// The maximum size set here is more than layout: mostraLogoDental reads it back as the limit for
// scaling the logo, so changing it changes the size at which the picture is drawn.
void TConfiguracaoGlobal::montaClinica(QWidget* pagina, QVBoxLayout* v) {
    ImLogoDental = new QLabel(pagina);
    ImLogoDental->setObjectName(QStringLiteral("ImLogoDental"));
    ImLogoDental->setMinimumSize(150, 150);
    ImLogoDental->setMaximumSize(300, 300);
    ImLogoDental->setFrameShape(QFrame::Box);
    ImLogoDental->setAlignment(Qt::AlignCenter);
    ImLogoDental->setCursor(Qt::PointingHandCursor);
    ImLogoDental->setToolTip(QStringLiteral("Clique para escolher a logomarca da clínica (até 300 x 300 pixels)"));
    ImLogoDental->installEventFilter(this);
    v->addWidget(new QLabel(QStringLiteral("Logomarca da clínica"), pagina));
    v->addWidget(ImLogoDental, 1, Qt::AlignLeft);
}

// Shrinks a large logo but never enlarges a small one, since the target is the smaller of the
// label's maximum and the logo's own size. A 600 x 400 logo is fitted into 300 x 300 and drawn at
// 300 x 200, while one of 120 x 80 stays as it is.
void TConfiguracaoGlobal::mostraLogoDental() {
    const QImage logo(CaminhoPrograma(QStringLiteral("\\imagem\\logodental.bmp")));
    if (logo.isNull())
        ImLogoDental->clear();
    else
        ImLogoDental->setPixmap(QPixmap::fromImage(logo.scaled(ImLogoDental->maximumSize().boundedTo(logo.size()),
                                                               Qt::KeepAspectRatio)));
}

void TConfiguracaoGlobal::ImagemClick() {
    const QString arquivo = CaminhoPrograma(QStringLiteral("\\imagem\\logodental.bmp"));
    // The folder is prepared before the picker is given a file name inside it, as writing an image
    // does not create its folder.
    CriaPasta(QFileInfo(arquivo).path());
    TFrmQxFoto foto(this);
    // A file: cancelled, or not written and the logo shows the one that stands.
    static_cast<void>(foto.SalvarFotoBanco(this, windowState(), nullptr, QString(), nullptr, 300, 300, arquivo, false));
    mostraLogoDental();
}

// Takes the path from the box on the page and not from the record, so a path typed but not yet
// saved is the one shown. With no button built there is nothing to do; with no box, an empty path
// or an unreadable file, the icon is removed.
void TConfiguracaoGlobal::mostraBalcao() {
    if (!ImBalcao) return;
    auto* campo = qobject_cast<QLineEdit*>(CampoConfigurado(QStringLiteral("configgrl"), QStringLiteral("mornetaimagembalcao")));
    const QString caminho = campo ? campo->text().trimmed() : QString();
    const QImage f(caminho.isEmpty() ? QString() : JuntaCaminho(caminho));
    ImBalcao->setIcon(f.isNull() ? QIcon() : QIcon(QPixmap::fromImage(f)));
}

// Checks the typed path in two steps, empty and then not found, and each refusal puts the focus
// back in the box. Only a file that exists refreshes the button's icon and is opened in the
// viewer.
void TConfiguracaoGlobal::ImBalcaoClick() {
    QWidget* campo = CampoConfigurado(QStringLiteral("configgrl"), QStringLiteral("mornetaimagembalcao"));
    auto* e = qobject_cast<QLineEdit*>(campo);
    if (!e) return;
    const QString caminho = e->text().trimmed();
    if (caminho.isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", caminho da imagem vazio !!!"), QStringLiteral("Atenção"));
        e->setFocus();
        return;
    }
    // The path is resolved by the same call as in mostraBalcao, so the file tested here is the one
    // the icon is read from.
    const QString arquivo = JuntaCaminho(caminho);
    if (!ArquivoExiste(arquivo)) {
        Mensagem(UsuarioLogado + QStringLiteral(", [") + caminho + QStringLiteral("] caminho da imagem não encontrada !!!"),
                 QStringLiteral("Atenção"));
        e->setFocus();
        return;
    }
    mostraBalcao();
    VisualizaImagem(arquivo);
}

void TConfiguracaoGlobal::VisualizaImagem(const QString& arquivo) {
    // When this callable is set it takes the place of the whole dialog below, which is modal and
    // holds the caller until it is closed.
    if (visualizaImagem) return visualizaImagem(arquivo);
    // The picture at its own size in a window the user can size.
    QDialog janela(this);
    janela.setObjectName(QStringLiteral("QxView"));
    janela.setWindowTitle(QStringLiteral("Visualizador de Imagens"));
    auto* area = new QScrollArea(&janela);
    auto* figura = new QLabel(area);
    figura->setObjectName(QStringLiteral("ImView"));
    figura->setPixmap(QPixmap(arquivo));
    area->setWidget(figura);
    auto* l = new QVBoxLayout(&janela);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(area);
    // The window opens at the picture's size up to 1000 x 700, plus 4 each way: a 1600 x 500
    // picture gives 1004 x 504, and the scroll area reaches the rest.
    janela.resize(figura->sizeHint().boundedTo(QSize(1000, 700)) + QSize(4, 4));
    janela.exec();
}

void TConfiguracaoGlobal::montaTimbrado(QWidget* pagina, QVBoxLayout* v) {
    const struct {
        ImagemDados** alvo;
        const char16_t* nome;
        const char16_t* coluna;
        const char16_t* legenda;
    } defs[] = {
        {&ImTimbradoTopo, u"ImTimbradoTopo", u"sindicatologotop", u"Timbrado do topo (718 x 97 pixels)"},
        {&ImTimbradoRodape, u"ImTimbradoRodape", u"sindicatologobot", u"Timbrado do rodapé (718 x 97 pixels)"},
    };
    // Each row carries the address of a member pointer, which the loop fills with the control it
    // creates. The column in the row serves both the binding and the pasting call, so the two
    // cannot drift apart.
    for (const auto& d : defs) {
        auto* imagem = new ImagemDados(pagina);
        imagem->setObjectName(QString::fromUtf16(d.nome));
        // At its printed size when the page is wide enough, scaled down otherwise.
        imagem->setMinimumSize(240, 97);
        imagem->setMaximumSize(718, 97);
        // The minimum and maximum heights are both 97, so only the width follows the page, between
        // 240 and 718.
        imagem->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        imagem->setFrameShape(QFrame::Box);
        imagem->liga(&registros_.ConfigVentro, QString::fromUtf16(d.coluna));
        aceitaColagem(imagem, QStringLiteral("configventro"), QString::fromUtf16(d.coluna));
        *d.alvo = imagem;
        v->addWidget(new QLabel(QString::fromUtf16(d.legenda), pagina));
        v->addWidget(imagem);
    }
    v->addStretch(1);
}
