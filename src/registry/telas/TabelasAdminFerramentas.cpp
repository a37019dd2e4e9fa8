// The record tools of the registration window that serve particular
// tables: the organizer link of the union records, blocking a signed-in
// user, the tax-code check of the system messages and the upload of a
// script file; and the dragging of the floating panels.

#include "registry/telas/TabelasAdmin.h"

#include "common/VerificacaoFiscal.h"
#include "common/telas/AcessoRegistro.h"
#include "core/Arquivos.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Progresso.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ImageGen.h"
#include "schema/ReparosDados.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QPushButton>
#include <QTableView>

// Opens the organizer activity of the current union record. The activity is found by the key that
// ChaveOrganizador builds from the row; an empty key ends the click quietly.
void TTabelasAdmin::BtParlexClick() {
    if (!consulta_ || !consulta_->ativo()) return;
    const Campo recno = consulta_->campoSeExiste(u"recno");
    // A row without a record number has not been stored yet and could not be linked, so the user
    // is asked to save first.
    if (consulta_->vazio() || !recno.valido() || recno.comoTexto().trimmed().isEmpty()) {
        Mensagem(UsuarioLogado + QStringLiteral(", é necessário gravar o registro com conteúdo para acessar o parlex !!!"),
                 QStringLiteral("Informativo"), QStringLiteral("OK"), 0, 0, 0, 0, Grid1);
        return;
    }
    const QString chave = ChaveOrganizador(*consulta_);
    if (chave.isEmpty()) return;
    // Communications are titled by their subject, the other records by their company. If the
    // column is absent the activity opens with an empty title.
    const Campo titulo = consulta_->campoSeExiste(consulta_->nome() == u"SindicatoComunicacao" ? u"assunto" : u"empresa");
    AbreAtividadeParlex(chave, titulo.valido() ? titulo.comoTexto() : QString());
}

// Blocks the user on the current row by writing 'S' to the usuario table directly, not through the
// grid's query.
void TTabelasAdmin::BtBloqueioClick() {
    if (!consulta_ || consulta_->vazio() || !consulta_->temCampo(u"recno")) return;
    const Campo usuario = consulta_->campoSeExiste(u"usuario");
    // Names are compared trimmed and in capitals, so " admin" and "ADMIN" are the same user and
    // the block is refused.
    if (usuario.valido() && Maiusculo(usuario.comoTexto().trimmed()) == Maiusculo(UsuarioLogado.trimmed())) {
        Mensagem(UsuarioLogado + QStringLiteral(", você não pode se bloquear !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("ERRO"), 0, 0, 0, 0, Grid1);
        return;
    }
    // The number is kept before the reread, because localiza needs it to bring the cursor back to
    // the same user.
    const QString recno = consulta_->campo(u"recno").comoTexto();
    // Shown by the executor when it fails; the grid is reread and shows the
    // user not blocked.
    (void)ExecutaSql(QStringLiteral("update usuario set bloqueio=") + Aspas(QStringLiteral("S")) +
                     QStringLiteral(" where recno=") + Aspas(recno));
    consulta_->atualiza();
    consulta_->localiza(QStringLiteral("recno"), recno);
}

// Runs the tax-code check after a "SIM" from the user; any other answer leaves everything as it
// was. The progress window is created before the check and closed after it, and the grid is reread
// last to show the outcome.
void TTabelasAdmin::BtValidarClick() {
    if (Mensagem(UsuarioLogado + QStringLiteral(", deseja validar os arquivos ?"), QStringLiteral("Responda-me"),
                 QStringLiteral("?")) != u"SIM")
        return;
    JanelaProgresso(QStringLiteral("Validação fiscais"), QStringLiteral("criar"), QStringLiteral("..."), 0, 13);
    VerificaCodigoTributario();
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    RefreshClick();
}

// Packs a chosen file, sends it and records the zip's name in the row. The row is changed last, so
// a failed compression or upload leaves "arquivonome" as it was.
void TTabelasAdmin::BtUploadClick() {
    if (!consulta_ || consulta_->vazio() || !consulta_->temCampo(u"arquivonome")) return;
    // The chooser is a replaceable function; when none is set, or it returns an empty name, the
    // click ends here.
    const QString arquivo = escolheArquivoEnvio ? escolheArquivoEnvio() : QString();
    if (arquivo.isEmpty()) return;
    const QFileInfo info(arquivo);
    const QString pasta = info.absolutePath();
    // The base name stops at the first dot: "Carga.V2.SQL" gives "carga" and the zip "carga.zip",
    // while the lower-case copy is "carga.v2.sql".
    const QString base = Minusculo(info.fileName().section(u'.', 0, 0));
    // The file goes into a zip of its base name, beside it, then to the site.
    const QString copiaMinuscula = pasta + u'/' + info.fileName().toLower();
    // A file whose name is already in lower case is its own copy and needs no second one.
    if (copiaMinuscula != info.absoluteFilePath()) QFile::copy(info.absoluteFilePath(), copiaMinuscula);
    const QString zip = base + QStringLiteral(".zip");
    if (!CompactaArquivo(copiaMinuscula, pasta + u'/' + zip)) return;
    if (!EnviaArquivoInternet(pasta + u'/', QStringLiteral("/public/projeto/script/"), zip, QStringLiteral("N"))) return;
    // A row already being included or edited stays in that state; only a browsing row has to be
    // put in edit before the field can be set.
    if (consulta_->estado() == EstadoConsulta::Navegacao) consulta_->edita();
    consulta_->define(u"arquivonome", zip);
    // The silent abort carries no message to show, so it ends here and does not travel into the
    // event loop.
    try {
        consulta_->grava();
    } catch (const AbortoSilencioso&) {
    }
}

// ---- fast-food pictures of the product groups and kits -----------------------------------------

void TTabelasAdmin::montaPaginaImagemFast() {
    PgImagemFast = new QWidget;
    PgImagemFast->setObjectName(QStringLiteral("PgImagemFast"));
    auto* l = new QHBoxLayout(PgImagemFast);
    ImagemFast = new QListWidget(PgImagemFast);
    ImagemFast->setObjectName(QStringLiteral("ImagemFast"));
    ImagemFast->setViewMode(QListView::IconMode);
    ImagemFast->setIconSize(QSize(64, 64));
    ImagemFast->setResizeMode(QListView::Adjust);
    l->addWidget(ImagemFast, 1);
    auto* lado = new QVBoxLayout;
    BtImagemAtual = new QPushButton(QStringLiteral("Imagem Atual"), PgImagemFast);
    BtImagemAtual->setObjectName(QStringLiteral("BtImagemAtual"));
    BtImagemAtual->setIconSize(QSize(96, 96));
    BtImagemAtual->setMinimumSize(120, 120);
    lado->addWidget(BtImagemAtual);
    for (const char* texto : {"Alterar imagem", "Incluir nova imagem"}) {
        auto* b = new QPushButton(QString::fromUtf8(texto), PgImagemFast);
        // Both buttons lead to the same entry. The catch is needed because an exception must not
        // leave a slot called by Qt.
        connect(b, &QPushButton::clicked, this, [this] {
            try {
                BtAlterarImagemClick();
            } catch (const AbortoSilencioso&) {
            }
        });
        lado->addWidget(b);
    }
    lado->addStretch();
    l->addLayout(lado);
    Pg->addTab(PgImagemFast, QStringLiteral("Imagem Grupo Fast Food"));
    Pg->setTabVisible(Pg->indexOf(PgImagemFast), false);
    // The number of the picture travels in the item's UserRole, where MontaImagensFast put it, so
    // the position in the list does not matter.
    connect(ImagemFast, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        try {
            // The click's action ends here; a failed save was shown.
            static_cast<void>(ImagemFastSelectItem(item->data(Qt::UserRole).toInt()));
        } catch (const AbortoSilencioso&) {
        }
    });
    // The tables object reaches the page through these two functions. They hold this window's
    // pointer, so they must not be called once it is gone. isHidden is used rather than isVisible,
    // so the page also counts before the window itself is on screen.
    tabela_->paginaFiguraAtiva = [this] { return !Pg->isHidden() && Pg->currentWidget() == PgImagemFast; };
    tabela_->colocaImagem = [this](qint64 numero) { ColocaImagem(int(numero)); };
}

// Refills the picture map and the visible list together, so the item numbers always refer to the
// current map. Without Variaveis both end up empty.
void TTabelasAdmin::MontaImagensFast() {
    QList<ItemImagemFast> itens;
    imagensFast_.clear();
    if (Variaveis) Variaveis->MontaImagemGrupoFast(imagensFast_, &itens);
    ImagemFast->clear();
    for (const ItemImagemFast& i : itens) {
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(imagensFast_.value(i.imagem))), i.legenda, ImagemFast);
        item->setData(Qt::UserRole, i.imagem);
    }
}

void TTabelasAdmin::MostraPaginaImagemFast() {
    MontaImagensFast();
    Pg->show();
    Pg->setTabVisible(Pg->indexOf(PgImagemFast), true);
}

// Offers to store the clicked picture in the current group or kit. True also covers having nothing
// to do and a user who declines; false means only that a wanted save did not happen.
bool TTabelasAdmin::ImagemFastSelectItem(int numero) {
    if (!consulta_ || !consulta_->ativo() || consulta_->vazio()) return true;
    // TabGen serves many tables, so the group needs the table name checked too; the kit has a
    // dataset of its own.
    const bool grupo = consulta_ == &tabela_->TabGen && TabelaAtual() == u"grupo";
    const bool kit = consulta_->nome() == u"Kit";
    if (!grupo && !kit) return true;
    const QString coluna = grupo ? QStringLiteral("ImFast") : QStringLiteral("imfast");
    const Campo atual = consulta_->campoSeExiste(coluna);
    // Clicking the stored picture asks nothing. The text is tested as well as the number so that
    // an empty field is not mistaken for picture 0: choosing 0 there still asks.
    if (!atual.valido() || (!atual.comoTexto().isEmpty() && atual.comoInteiro() == numero)) return true;
    if (Mensagem(UsuarioLogado + (grupo ? QStringLiteral(", deseja alterar a imagem do fast food deste produto ?")
                                        : QStringLiteral(", deseja alterar a imagem do fast food deste kit ?")),
                 QStringLiteral("Responda-me"), QStringLiteral("?")) != u"SIM")
        return true;
    // The tables object's before-edit step is called here by hand, ahead of edita, and only when
    // the row is not already being edited.
    if (consulta_->estado() == EstadoConsulta::Navegacao) {
        tabela_->AntesEditar(*consulta_);
        consulta_->edita();
    }
    consulta_->define(coluna, numero);
    bool gravou = false;
    try {
        gravou = consulta_->grava();
        // A refusal of the server: the picture stays as it was stored.
        if (!gravou)
            Mensagem(UsuarioLogado + QStringLiteral(", a imagem do fast food não foi gravada: ") +
                         MotivoFalhaRegistrada(QStringLiteral("Gravação Imagem"), consulta_->erro()) + QStringLiteral(" !!!"),
                     QStringLiteral("Atenção"), QStringLiteral("OK"));
    } catch (const AbortoSilencioso&) {
        // The register's before-save event writes the row itself and ends the
        // post silently: a row browsing again was saved, one still in edit
        // was refused and told.
        gravou = consulta_->estado() == EstadoConsulta::Navegacao;
    }
    // Not saved: the row stays in edit as the person left it, the picture
    // shown stays the stored one.
    if (!gravou) return false;
    ColocaImagem(numero);
    return true;
}

// Shows a picture as the current one and brings its page to the front. The number is written with
// three digits, 7 as "007"; a number not in the map gives a blank icon.
void TTabelasAdmin::ColocaImagem(int numero) {
    // The picture straight from the image list: no file is written for it.
    const QImage figura = imagensFast_.value(numero);
    BtImagemAtual->setIcon(QIcon(QPixmap::fromImage(figura)));
    BtImagemAtual->setText(ZerosEsquerda(numero, 3));
    Pg->setCurrentWidget(PgImagemFast);
}

// Opens the picture register and then reloads the list, so pictures added or changed there appear.
// The entry is asked for as modal because the reload has to come after the user has finished in
// it.
void TTabelasAdmin::BtAlterarImagemClick() {
    const QString classe = QStringLiteral("TTabelasAdmin");
    PedidoEntrada pedido;
    pedido.entrada = QStringLiteral("EditarImgGrupoFastFood");
    pedido.modal = true;
    AbreEntrada(classe, pedido);
    MontaImagensFast();
}
