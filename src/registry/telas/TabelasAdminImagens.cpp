// The picture page of the registration window (the photo of a group or a
// breed, the symbol of a visit reason or a dental mark) and the two web
// pages of the program's modules.

#include "registry/telas/TabelasAdmin.h"

#include "common/telas/QxFoto.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/PaginaWebDados.h"
#include "registry/JanelaTabelas.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The buttons of these pages are connected directly and not through botaoPainel, so this wrapper
// gives them the same stop for AbortoSilencioso. Other exceptions pass through.
void Protegido(const std::function<void()>& f) {
    try {
        f();
    } catch (const AbortoSilencioso&) {
    }
}

}  // namespace

// Builds the page once and hides its tab. The widgets belong to PgImagem, and addTab hands the
// page itself to the tab widget, so nothing here needs deleting.
void TTabelasAdmin::montaPaginaImagem() {
    PgImagem = new QWidget;
    PgImagem->setObjectName(QStringLiteral("PgImagem"));
    auto* l = new QHBoxLayout(PgImagem);
    auto* botoes = new QVBoxLayout;
    AdicionarImagem = new QPushButton(QStringLiteral("Adicionar"), PgImagem);
    AdicionarImagem->setObjectName(QStringLiteral("AdicionarImagem"));
    AdicionarImagem->setToolTip(QStringLiteral("Capturar Foto de Câmera"));
    LimparImagem = new QPushButton(QStringLiteral("Apagar"), PgImagem);
    LimparImagem->setObjectName(QStringLiteral("LimparImagem"));
    LimparImagem->setToolTip(QStringLiteral("Apagar Foto"));
    botoes->addWidget(AdicionarImagem);
    botoes->addWidget(LimparImagem);
    botoes->addStretch();
    l->addLayout(botoes);
    ImFoto = new ImagemDados(PgImagem);
    ImFoto->setObjectName(QStringLiteral("ImFoto"));
    l->addWidget(ImFoto, 1);
    Pg->addTab(PgImagem, QStringLiteral("Imagem"));
    // The position is asked for by widget and not kept as a number, because montaPaginasSite
    // inserts tabs in the middle and shifts those behind them. A tab can be hidden once it has
    // been added, not before.
    Pg->setTabVisible(Pg->indexOf(PgImagem), false);
    connect(AdicionarImagem, &QPushButton::clicked, this, [this] { Protegido([this] { AdicionarImagemClick(); }); });
    connect(LimparImagem, &QPushButton::clicked, this, [this] { Protegido([this] { LimparImagemClick(); }); });
}

// The memo pages must already be in Pg. For a page it does not hold, indexOf gives -1, and the
// site page would then land at position 0 instead of behind its memo.
void TTabelasAdmin::montaPaginasSite() {
    // Each site page follows its description's memo page.
    auto pagina = [this](const char* nome, PaginaWebDados** nav, QWidget* depois) {
        // nav is the address of the window's member, so the new control is stored in NavSite or
        // NavSite1 while the page comes back as the return value.
        auto* p = new QWidget;
        p->setObjectName(QString::fromLatin1(nome));
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        *nav = new PaginaWebDados(p);
        (*nav)->setObjectName(QStringLiteral("Nav") + QString::fromLatin1(nome));
        l->addWidget(*nav);
        // With the memo at index 2 the site page goes in at 3. The second call asks for the index
        // again, which takes in the shift caused by the first insertion.
        Pg->insertTab(Pg->indexOf(depois) + 1, p, QStringLiteral("Site"));
        Pg->setTabVisible(Pg->indexOf(p), false);
        return p;
    };
    PgSite = pagina("PgSite", &NavSite, PgMemo[0]);
    PgSite1 = pagina("PgSite1", &NavSite1, PgMemo[1]);
}

void TTabelasAdmin::MostraPaginasSite() {
    Consulta* q = consultaGrade();
    if (!q) return;
    // The site shows the two descriptions the memo pages edit.
    NavSite->liga(q, DbMemo[0]->toolTip());
    // The column to show is read from the memo's tooltip. That text is therefore more than a hint:
    // changing it changes the field the site page is bound to.
    NavSite1->liga(q, DbMemo[1]->toolTip());
    Pg->show();
    escondeAba(PgSite, true);
    escondeAba(PgSite1, true);
}

void TTabelasAdmin::AdicionarImagemClick() {
    Consulta* q = consultaGrade();
    if (!q || colunaImagem_.isEmpty() || !q->temCampo(colunaImagem_)) return;
    // An edit in progress is saved while the row's rules still apply; they are lifted further
    // down, for the picture alone.
    if (q->estado() == EstadoConsulta::Edicao || q->estado() == EstadoConsulta::Insercao) q->grava();
    if (q->vazio()) return;
    // The picture is stored without the row's save rules, which check what
    // the user types, not a picture.
    EventosConsulta& eventos = q->eventos();
    const EventosConsulta::Evento regras = eventos.antesGravar;
    eventos.antesGravar = nullptr;
    // The destructor puts the rule back however the method ends, also when an exception such as
    // AbortoSilencioso leaves it. It keeps a reference to the dataset's live events and a copy of
    // the rule, so the copy survives the nullptr assigned above.
    struct Restaura {
        EventosConsulta& e;
        EventosConsulta::Evento r;
        ~Restaura() { e.antesGravar = r; }
    } restaura{eventos, regras};
    TFrmQxFoto foto(this);
    // Cancelled, or refused and told by the picker.
    static_cast<void>(foto.SalvarFotoBanco(this, windowState(), q, colunaImagem_, nullptr, ladoImagem_, ladoImagem_,
                                           QString(), false));
    // The picture was written through the dataset and not through this control, so the control is
    // told to read the field again.
    ImFoto->ligacao().recarrega();
}

// Sets the picture's field to null and saves the row. Unlike the adding of a picture, this save
// keeps antesGravar in force. A row already being edited or inserted is not put into edit again,
// and its other pending changes are saved along with it.
void TTabelasAdmin::LimparImagemClick() {
    Consulta* q = consultaGrade();
    if (!q || colunaImagem_.isEmpty() || q->vazio() || !q->temCampo(colunaImagem_)) return;
    if (q->estado() == EstadoConsulta::Navegacao) q->edita();
    q->campo(colunaImagem_).defineNulo();
    q->grava();
    ImFoto->ligacao().recarrega();
}

// ---- the tablet picture --------------------------------------------------------------------------

void TTabelasAdmin::montaPaginaTablet() {
    PgTablet = new QWidget;
    PgTablet->setObjectName(QStringLiteral("PgTablet"));
    auto* l = new QHBoxLayout(PgTablet);
    auto* lado = new QVBoxLayout;
    auto* codigo = new QFormLayout;
    DbImagemTablet = new EditDados(PgTablet);
    DbImagemTablet->setObjectName(QStringLiteral("DbImagemTablet"));
    DbImagemTablet->setMaxLength(3);
    DbImagemTablet->setFixedWidth(60);
    codigo->addRow(QStringLiteral("Código"), DbImagemTablet);
    lado->addLayout(codigo);
    CapturarFoto1 = new QPushButton(QStringLiteral("Arquivo"), PgTablet);
    CapturarFoto1->setObjectName(QStringLiteral("CapturarFoto1"));
    CapturarFoto1->setToolTip(QStringLiteral("Pegar Foto de Arquivo"));
    LimparImagem1 = new QPushButton(QStringLiteral("Apagar"), PgTablet);
    LimparImagem1->setObjectName(QStringLiteral("LimparImagem1"));
    LimparImagem1->setToolTip(QStringLiteral("Apagar Foto"));
    lado->addWidget(CapturarFoto1);
    lado->addWidget(LimparImagem1);
    lado->addStretch();
    l->addLayout(lado);
    ImTablet = new ImagemDados(PgTablet);
    ImTablet->setObjectName(QStringLiteral("ImTablet"));
    l->addWidget(ImTablet, 1);
    Pg->addTab(PgTablet, QStringLiteral("Imagem Tablet"));
    // Hidden until MostraPaginaTablet binds the controls to a dataset that has these columns.
    Pg->setTabVisible(Pg->indexOf(PgTablet), false);
    connect(CapturarFoto1, &QPushButton::clicked, this, [this] { Protegido([this] { CapturarFoto1Click(); }); });
    connect(LimparImagem1, &QPushButton::clicked, this, [this] { Protegido([this] { LimparImagem1Click(); }); });
}

// Decides for the whole tablet page whether the current table has one: grupo, held by the generic
// dataset and known by its SELECT, or the dataset named kit. Null for other tables, and the page's
// methods then return without acting.
Consulta* TTabelasAdmin::consultaTablet() const {
    if (!consulta_) return nullptr;
    if (consulta_ == &tabela_->TabGen && TabelaAtual() == u"grupo") return consulta_;
    if (consulta_->nome().toLower() == u"kit") return consulta_;
    return nullptr;
}

void TTabelasAdmin::MostraPaginaTablet() {
    Consulta* q = consultaTablet();
    if (!q) return;
    // Bound at each showing and not once at building, since the page serves two different
    // datasets.
    DbImagemTablet->liga(q, QStringLiteral("codimgtablet"));
    ImTablet->liga(q, QStringLiteral("imgtablet"));
    Pg->show();
    Pg->setTabVisible(Pg->indexOf(PgTablet), true);
}

void TTabelasAdmin::CapturarFoto1Click() {
    Consulta* q = consultaTablet();
    // Checked before the file is asked for, so the user does not choose a picture that has no row
    // or column to go to.
    if (!q || !q->ativo() || q->vazio() || !q->temCampo(QStringLiteral("imgtablet"))) return;
    // When escolheFiguraTablet is set it supplies the path in place of the dialog. Either way an
    // empty path means that nothing was chosen.
    const QString arquivo = escolheFiguraTablet ? escolheFiguraTablet()
                                                : QFileDialog::getOpenFileName(this, QStringLiteral("Pegar Foto de Arquivo"), QString(),
                                                                               QStringLiteral("Imagens (*.jpg *.jpeg *.bmp *.png *.gif)"));
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) return;
    // Whatever the file's format, the tablet reads JPEG: a bitmap or any
    // other picture is stored converted.
    QImageReader leitor(arquivo);
    // Applies the orientation noted in the file while reading. The pixels alone are saved below,
    // so without this a photo taken with the camera turned could be stored on its side.
    leitor.setAutoTransform(true);
    const QImage imagem = leitor.read();
    if (imagem.isNull()) {
        Mensagem(UsuarioLogado + QStringLiteral(", o arquivo ") + arquivo + QStringLiteral(" não é uma imagem que o sistema consiga ler !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return;
    }
    // The buffer writes into this array in memory, so the conversion needs no temporary file.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no transparency, so the picture is first brought to a format without an alpha
    // channel. The 90 is the quality, on a scale that ends at 100.
    if (!imagem.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 90)) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível converter o arquivo ") + arquivo + QStringLiteral(" para JPEG !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return;
    }
    // Editing starts after the picture has been read and converted, so a file that fails leaves
    // the row in browse state. AntesEditar comes before edita; a row already in edit skips both.
    if (q->estado() == EstadoConsulta::Navegacao) {
        tabela_->AntesEditar(*q);
        q->edita();
    }
    q->campo(QStringLiteral("imgtablet")).defineBytes(jpeg);
    // When the save is refused the control is not reloaded.
    if (!q->grava()) return;
    ImTablet->ligacao().recarrega();
}

// The counterpart of CapturarFoto1Click, with the same guards and the same way into edit; a null
// takes the place of the bytes.
void TTabelasAdmin::LimparImagem1Click() {
    Consulta* q = consultaTablet();
    if (!q || !q->ativo() || q->vazio() || !q->temCampo(QStringLiteral("imgtablet"))) return;
    if (q->estado() == EstadoConsulta::Navegacao) {
        tabela_->AntesEditar(*q);
        q->edita();
    }
    q->campo(QStringLiteral("imgtablet")).defineNulo();
    if (!q->grava()) return;
    ImTablet->ligacao().recarrega();
}
