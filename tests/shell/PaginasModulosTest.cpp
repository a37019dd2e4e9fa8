// The main window's module pages as a new user sees them on a 1366×768
// laptop: every tile shows a picture of its own with a readable caption, in
// both states, the tiles keep their places and the mascot keeps its corner;
// the sign-in title and the logo keep their own rows.  With ZELVAR_CAPTURAS
// the pages are written for docs/screenshots.

#include "MenusFixture.h"

#include "shell/ExameTela.h"
#include "support/CapturaTela.h"

#include "core/Globais.h"
#include "shell/Menu.h"
#include "shell/SenhaEntrada.h"

#include <QComboBox>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The picture a button of a menu table asks the store for.
QString FiguraDoDado(const BotaoMenu& b) { return b.figura.isEmpty() ? b.nome : b.figura.mid(1); }

// "Tabelas Gerais" → "tabelas-gerais", "Cobrança" → "cobranca".
QString NomeArquivo(const QString& legenda) {
    QString s = legenda.normalized(QString::NormalizationForm_D).toLower();
    s.remove(QRegularExpression(QStringLiteral("[^a-z0-9 ]")));
    return s.simplified().replace(u' ', u'-');
}

}  // namespace

// Every tile of the module menus names a picture the store draws itself (no
// lettered tile, no question mark) and has a caption of its own, read whole
// at 8 pt or more.
TEST(PaginasModulos, EveryModuleTileHasAPictureAndACaption) {
    QStringList faltam;
    int tiles = 0;
    QFont fonte(QStringLiteral("DejaVu Sans"));
    fonte.setBold(true);
    fonte.setPixelSize(LetraLegendaBotao);
    const QFontMetricsF legivel(fonte);
    for (const DefinicaoMenu& d : DefinicoesMenus()) {
        if (d.submenu) continue;
        for (const BotaoMenu& b : d.botoes) {
            ++tiles;
            if (!TemFiguraPropria(FiguraDoDado(b)))
                faltam << d.classe + u'.' + b.nome + QStringLiteral(" figura ") + FiguraDoDado(b);
            if (b.legenda.trimmed().isEmpty()) faltam << d.classe + u'.' + b.nome + QStringLiteral(" sem legenda");
            // The caption is read whole at its size on the tile it gets.
            const QSize t = TamanhoFiguraDoBotao(QSize(AlturaBotaoGrande, AlturaBotaoGrande), b.legenda);
            const QRectF precisa =
                legivel.boundingRect(QRectF(0, 0, t.width() - 8, 1000), Qt::AlignHCenter | Qt::TextWordWrap, b.legenda);
            if (precisa.width() > t.width() - 8 || precisa.height() > 2 * legivel.lineSpacing() + 1)
                faltam << d.classe + u'.' + b.nome + QStringLiteral(" legenda cortada: ") + b.legenda;
        }
    }
    EXPECT_GT(tiles, 90);
    EXPECT_TRUE(faltam.isEmpty()) << faltam.join(u'\n').toStdString();
}

// Without picture files (a fresh installation) every shown tile of every
// module frame carries the store's picture over its caption, and under the
// pointer a lit copy of it: never blank, never the caption alone.
TEST_F(MenusTeste, ModuleTilesWithoutFilesShowTheirPictureAndKeepItUnderThePointer) {
    QStringList todos;
    for (const DefinicaoMenu& d : DefinicoesMenus())
        for (const BotaoMenu& b : d.botoes)
            if (!b.direito.isEmpty() && b.direito != u"false") todos << b.direito;
    Direitos(todos);
    for (const DefinicaoMenu& d : DefinicoesMenus()) {
        if (d.submenu) continue;
        SCOPED_TRACE(d.classe.toStdString());
        auto frame = Frame(d.classe);
        ASSERT_TRUE(frame);
        for (TImageGen* bt : frame->botoes()) {
            const BotaoMenu* b = frame->dadosBotao(bt);
            if (bt->isHidden() || !b) continue;
            SCOPED_TRACE(b->nome.toStdString());
            const QImage normal = FiguraDoBotao(bt->size(), FiguraDoDado(*b), b->legenda, false);
            const QImage hover = FiguraDoBotao(bt->size(), FiguraDoDado(*b), b->legenda, true);
            EXPECT_EQ(bt->Picture1().toImage().convertToFormat(normal.format()), normal);
            EXPECT_EQ(bt->Picture2().toImage().convertToFormat(hover.format()), hover);
            if (!bt->isEnabled()) continue;  // a refused button shows its mark instead
            QEnterEvent entra(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QCoreApplication::sendEvent(bt, &entra);
            EXPECT_EQ(bt->imagemMostrada().toImage().convertToFormat(hover.format()), hover);
            QEvent sai(QEvent::Leave);
            QCoreApplication::sendEvent(bt, &sai);
            EXPECT_EQ(bt->imagemMostrada().toImage().convertToFormat(normal.format()), normal);
        }
    }
}

// A tile the user may not use is marked in its corner: its caption is still
// read whole.
TEST_F(MenusTeste, ARefusedModuleTileKeepsItsCaptionReadable) {
    Direitos({});
    for (const char* classe : {"TFrameMenuEstoque", "TFrameMenuTavimax", "TFrameMenuTelemarketing"}) {
        SCOPED_TRACE(classe);
        auto frame = Frame(QLatin1String(classe));
        int marcados = 0;
        for (TImageGen* bt : frame->botoes()) {
            if (bt->isHidden() || bt->isEnabled()) continue;
            ++marcados;
            const QImage limpo = bt->Picture1().toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage mostrado = bt->imagemMostrada().toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(mostrado.size(), limpo.size());
            EXPECT_NE(mostrado, limpo) << bt->objectName().toStdString();  // the mark is there
            // The caption's strip along the bottom is untouched.
            const QRect legenda(0, limpo.height() - 18, limpo.width(), 18);
            EXPECT_EQ(mostrado.copy(legenda), limpo.copy(legenda)) << bt->objectName().toStdString();
        }
        EXPECT_GT(marcados, 0);
    }
}

// The module pages of the main window at 1366×768: on every page the tiles of
// the module and of the side sub-menu do not lie over each other or over the
// mascot, which stays in one place; no font under 8 pt.
TEST_F(MenusTeste, ModulePagesKeepTilesApartAndTheMascotInItsCorner) {
    // A user who may use every tile: none is covered by the refusal mark.
    QStringList direitos{QStringLiteral("zelvarerpvisivelestoque"),
                         QStringLiteral("zelvarerpvisivelfinanceiro"),
                         QStringLiteral("zelvarerpvisivelcobranca"),
                         QStringLiteral("zelvarerpvisiveltelemarketing"),
                         QStringLiteral("zelvarerpvisivelventro"),
                         QStringLiteral("zelvarerpvisivelpiscofins"),
                         QStringLiteral("zelvarfiscalvisivelspedfiscal"),
                         QStringLiteral("zelvarerpvisivelbens"),
                         QStringLiteral("bensver"),
                         QStringLiteral("ParlexOrganizerver"),
                         QStringLiteral("castellanyataver"),
                         QStringLiteral("castellanyprocedimentover"),
                         QStringLiteral("vendedoratividadeacesso"),
                         QStringLiteral("parlexatividadever"),
                         QStringLiteral("parlexorganizerfuncaover"),
                         QStringLiteral("castellanycorreiover"),
                         QStringLiteral("parlexorganizersetorver"),
                         QStringLiteral("parlexorganizerdepartamentover")};
    for (const DefinicaoMenu& d : DefinicoesMenus())
        for (const BotaoMenu& b : d.botoes)
            if (!b.direito.isEmpty() && b.direito != u"false") direitos << b.direito;
    Direitos(direitos);
    const auto principal = MenuPrincipalAberto(QSize(telas_cabem::LarguraTela, telas_cabem::AlturaTela));
    tMenuPrincipal& menu = *principal;
    ASSERT_TRUE(menu.frameSubMenu());

    QStringList falhas;
    // Every module's caption is read whole under its icon in the list (the
    // item's padding and focus frame take some 24 pixels of its width).
    QFont fonte = menu.MenuErp->font();
    fonte.setBold(true);
    for (int i = 0; i < menu.MenuErp->count(); ++i) {
        QListWidgetItem* item = menu.MenuErp->item(i);
        const QRect lugar = menu.MenuErp->visualItemRect(item);
        const QRect texto = QFontMetrics(fonte).boundingRect(QRect(0, 0, lugar.width() - 24, 1000),
                                                             Qt::AlignHCenter | Qt::TextWordWrap, item->text());
        if (lugar.height() < menu.MenuErp->iconSize().height() + texto.height() + 8)
            falhas << QStringLiteral("lista: ") + item->text() + QStringLiteral(" cortado");
    }
    QList<QPoint> mascote;
    int paginas = 0;
    for (int i = 0; i < menu.MenuErp->count(); ++i) {
        const QString modulo = menu.MenuErp->item(i)->text();
        menu.MenuErp->setCurrentRow(i);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        // The module's frame, else the panel or page the main window keeps for it.
        QWidget* frame = qobject_cast<TFrameMenu*>(menu.frameModulo());
        for (QWidget* painel : {menu.PnParlexOrganizer, menu.PnInformacaoSoftware, static_cast<QWidget*>(menu.Pg)})
            if (!frame && painel->isVisible()) frame = painel;
        if (!frame) continue;
        QStringList figuras;  // a picture button draws its picture, never its text
        for (TImageGen* bt : frame->findChildren<TImageGen*>())
            if (bt->isVisibleTo(&menu)) figuras << bt->objectName() + QStringLiteral(" \"");
        if (figuras.isEmpty()) continue;
        ++paginas;
        for (QWidget* pagina : {frame, menu.frameSubMenu()})
            for (const telas_cabem::Problema& p : telas_cabem::ExaminaJanela(pagina))
                // A frame is no window: the title bar is the main window's.
                if (p.regra != u"janela" &&
                    !(p.regra == u"texto" && std::any_of(figuras.begin(), figuras.end(),
                                                         [&p](const QString& f) { return p.onde.startsWith(f); })))
                    falhas << modulo + u' ' + p.regra + QStringLiteral(": ") + p.onde + QStringLiteral(" — ") +
                                  p.detalhe;
        QList<QPair<QString, QRect>> tiles;
        for (QWidget* pagina : {frame, menu.frameSubMenu()})
            for (TImageGen* bt : pagina->findChildren<TImageGen*>()) {
                if (!bt->isVisibleTo(&menu)) continue;
                tiles.append({bt->objectName(), QRect(bt->mapTo(&menu, QPoint(0, 0)), bt->size())});
                // The panels' buttons name the store's picture they show.
                const QString figura = bt->property("figura").toString();
                if (!figura.isEmpty() && !TemFiguraPropria(figura))
                    falhas << modulo + QStringLiteral(" letra: ") + bt->objectName() + u' ' + figura;
            }
        EXPECT_GT(tiles.size(), 13) << modulo.toStdString();
        // A sub-menu button is there to be clicked: nothing the page raised
        // lies over it.
        for (TImageGen* bt : menu.frameSubMenu()->findChildren<TImageGen*>()) {
            if (!bt->isVisibleTo(&menu)) continue;
            QWidget* topo = menu.childAt(bt->mapTo(&menu, bt->rect().center()));
            if (topo != bt && !bt->isAncestorOf(topo))
                falhas << modulo + QStringLiteral(" coberto: ") + bt->objectName() + QStringLiteral(" sob ") +
                              (topo ? topo->objectName() : QStringLiteral("nada"));
        }
        for (int a = 0; a < tiles.size(); ++a)
            for (int b = a + 1; b < tiles.size(); ++b)
                if (tiles[a].second.intersects(tiles[b].second))
                    falhas << modulo + QStringLiteral(" sobreposicao: ") + tiles[a].first + QStringLiteral(" / ") +
                                  tiles[b].first;
        if (menu.ImagemZadudeze->isVisible()) {
            mascote << menu.ImagemZadudeze->pos();
            for (const auto& t : tiles)
                if (t.second.intersects(menu.ImagemZadudeze->geometry()))
                    falhas << modulo + QStringLiteral(" mascote sobre ") + t.first;
        }
        SalvaCaptura(&menu, QStringLiteral("laptop-1366-menu-") + NomeArquivo(modulo));
    }
    EXPECT_GE(paginas, 12);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    ASSERT_FALSE(mascote.isEmpty());
    for (const QPoint& p : mascote) EXPECT_EQ(p, mascote.first());
}

// The sign-in title takes the lines it needs above the logo: the title, the
// logo and the user's row never lie over each other, whatever the title's
// length.
TEST_F(MenusTeste, SignInTitleAndLogoKeepTheirOwnRows) {
    const QString modulo = NomeModulo, versao = VersaoSistema;
    for (const char* nome : {"TOBRIX ERP", "TOBRIX ERP GESTÃO COMERCIAL E INDUSTRIAL DE LOJAS"}) {
        SCOPED_TRACE(nome);
        NomeModulo = QString::fromUtf8(nome);
        VersaoSistema = QStringLiteral("4.90.000-77");
        TFrameSenhaEntrada login;
        login.MontaMenu();
        QCoreApplication::processEvents();
        QLabel* titulo = login.ImZelvar;
        ASSERT_FALSE(titulo->text().isEmpty());
        EXPECT_GE(titulo->height(), titulo->heightForWidth(titulo->width()));
        EXPECT_FALSE(titulo->geometry().intersects(login.LogoCliente->geometry()));
        EXPECT_FALSE(login.LogoCliente->geometry().intersects(login.ApelidoAcesso->geometry()));
        EXPECT_FALSE(login.LogoCliente->geometry().intersects(login.LbNomeUsuario->geometry()));
        EXPECT_TRUE(login.PnEntradaSenha->rect().contains(login.LogoCliente->geometry()));
        QStringList sobre;
        for (const telas_cabem::Problema& p : telas_cabem::ExaminaJanela(login.PnEntradaSenha))
            if (p.regra == u"sobreposicao") sobre << p.onde;
        EXPECT_TRUE(sobre.isEmpty()) << sobre.join(u'\n').toStdString();
    }
    NomeModulo = modulo;
    VersaoSistema = versao;
}
