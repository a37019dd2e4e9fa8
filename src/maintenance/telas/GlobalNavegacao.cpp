// The configuration editor's opening and its navigation: the first show,
// the choice of a page on the tree, what each page loads when it comes up,
// the option trees with their double click, and the tree search.

#include "maintenance/telas/Global.h"
#include "maintenance/telas/GlobalApoio.h"

#include "common/telas/ArvoreOpcoes.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "maintenance/CatalogoConfig.h"
#include "maintenance/OpcoesConfig.h"
#include "platform/db/Citacao.h"
#include "platform/ui/ControlesDados.h"
#include "platform/sys/ListaImpressoras.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QListWidget>
#include <QStackedWidget>

using namespace configuracao_global;

namespace {

// Lists filled from a table: distinct values, never a blank entry.
QStringList ValoresLista(const QString& tabela, const QString& coluna) {
    // Table and column names cannot be quoted like values, so both are checked before they are
    // joined into the statement. If either fails, the list comes back empty and no query runs.
    if (!IdentificadorSqlValido(tabela) || !IdentificadorSqlValido(coluna)) return {};
    return ValoresSql(QStringLiteral("select distinct ") + coluna + QStringLiteral(" from ") + tabela +
                      QStringLiteral(" where ") + coluna + QStringLiteral("<>") + Aspas(QString()) +
                      QStringLiteral(" and ") + coluna + QStringLiteral(" is not null order by ") + coluna);
}

}  // namespace

// Qt sends a show event each time the dialog appears, and mostrado_ limits FormShow to the first
// one. The flag is set before the call because PgConfigChange returns at once while it is false,
// and FormShow ends by choosing a page that has to load.
void TConfiguracaoGlobal::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (!mostrado_) {
        mostrado_ = true;
        FormShow();
    }
}

// Runs once, from showEvent. The order matters: the records are opened and the choice lists filled
// before EscolheEntrada selects the first page, whose loading reads those records.
void TConfiguracaoGlobal::FormShow() {
    CarregaPerfilPais();
    if (CbPais) CbPais->setCurrentText(FormProceda->GlobalPais);
    registros_.AbrirArquivos();
    // Fixed choice lists of the pages, read once per opening.
    const QStringList impressoras = QStringList{QStringLiteral("    ")} + ImpressorasDisponiveis();
    // Dynamic properties on each combo say where its list comes from. "impressoras" asks for the
    // printer list; "listaTabela" holds table and column joined by a dot, so "atividad.atividade"
    // is cut into table atividad and column atividade. A combo with both ends up with the table's
    // values, as they are set second.
    for (QWidget* w : std::as_const(todosCampos_)) {
        auto* cb = qobject_cast<ComboDados*>(w);
        if (!cb) continue;
        if (cb->property("impressoras").toBool()) cb->setItens(impressoras);
        const QString origem = w->property("listaTabela").toString();
        if (origem.isEmpty()) continue;
        cb->setItens(ValoresLista(origem.section(u'.', 0, 0), origem.section(u'.', 1, 1)));
    }
    if (EdSenhaLogin) EdSenhaLogin->setText(registros_.senhaLogin);
    if (CbBalanca) CbBalancaChange();
    mostraAtalhos();
    // The editor starts on the network's general page.
    EscolheEntrada(QStringLiteral("Geral Rede"));
    tree->setFocus();
}

// Matches the page name kept in each top-level item's UserRole, ignoring case, and the first match
// wins. Selecting the item, not just the page, keeps tree and page in step. With no matching item,
// entrada is tried as a page name and the tree's selection stays as it was; if that fails too,
// nothing changes.
void TConfiguracaoGlobal::EscolheEntrada(const QString& entrada) {
    const QString nome = NomePaginaConfig(entrada);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString().compare(nome, Qt::CaseInsensitive) == 0) {
            tree->setCurrentItem(item);
            return;
        }
    }
    // A page name given directly.
    if (QWidget* p = Pagina(entrada)) PgConfig->setCurrentWidget(p);
}

// QStackedWidget announces no change when it is given the page it already shows, so in that case
// PgConfigChange is called directly. Without that call, choosing the entry of the page already in
// front would load nothing.
void TConfiguracaoGlobal::treeChange() {
    QTreeWidgetItem* item = tree->currentItem();
    if (!item) return;
    QWidget* p = Pagina(NomePaginaConfig(item->text(0)));
    if (!p) return;
    if (PgConfig->currentWidget() == p)
        PgConfigChange();
    else
        PgConfig->setCurrentWidget(p);
}

// Fills the combo with the activities found in the table and the list with those stored in the
// general configuration. Both are cleared first, so repeated visits add no duplicates. The
// "carregada" mark is set before the record is checked, so a list left empty for want of a row
// carries it too.
void TConfiguracaoGlobal::mostraAtividades() {
    if (!ListaAtividades) return;
    CbAtividade->clear();
    CbAtividade->addItems(ValoresLista(QStringLiteral("atividad"), QStringLiteral("atividade")));
    ListaAtividades->clear();
    ListaAtividades->setProperty("carregada", true);
    const Consulta& g = registros_.ConfigGeral;
    if (!g.ativo() || g.vazio() || !g.temCampo(u"atividadenfeipibaseicms")) return;
    // One text field holds the whole list, one entry per line, with either line ending accepted.
    // "A\r\n\r\nB" splits into "A", an empty piece and "B", and gives two entries. Trimming serves
    // only to detect blanks; the entry keeps its spaces.
    for (const QString& l : g.campo(u"atividadenfeipibaseicms").comoTexto().split(QRegularExpression(QStringLiteral("\r?\n"))))
        if (!l.trimmed().isEmpty()) ListaAtividades->addItem(l);
}

// Loads whatever the page in front needs, and does so on each visit. Pages are told apart by
// object name in lower case, so the literals compared here must be lower case as well.
void TConfiguracaoGlobal::PgConfigChange() {
    QWidget* p = PgConfig->currentWidget();
    if (!p || !mostrado_) return;
    const QString nome = p->objectName().toLower();
    // Rows that their pages open.
    QStringList tabelas;
    for (const CampoConfig& c : CamposDaPagina(nome))
        if (!tabelas.contains(c.tabela)) tabelas << c.tabela;
    if (nome == QLatin1String("pgimposto") || nome == QLatin1String("pgspedfiscaldadoscontador"))
        tabelas << QStringLiteral("configsped");
    if (nome == QLatin1String("pgpetclinica")) tabelas << QStringLiteral("configpet");
    if (nome == QLatin1String("pgsindicato")) tabelas << QStringLiteral("configsindicato");
    if (nome == QLatin1String("pgparvim")) tabelas << QStringLiteral("configparvim");
    if (nome == QLatin1String("pgmorneta")) tabelas << QStringLiteral("configtablet");
    // Comes before the page fillers below because they read these rows: mostraOficina, for one,
    // leaves its controls untouched when its query is closed or empty.
    for (const QString& t : tabelas) registros_.Garante(t);
    if (nome == QLatin1String("pgimposto") || nome == QLatin1String("pgspedfiscaldadoscontador")) CarregaLabelImposto();

    if (nome == QLatin1String("pgnotafiscaleletronicaeconsumidor")) mostraAtividades();
    if (nome == QLatin1String("pgoficina")) mostraOficina();
    if (nome == QLatin1String("pgmovimentacaodeestoque")) mostraMovimentacao();
    if (nome == QLatin1String("pgclinica")) mostraLogoDental();
    if (nome == QLatin1String("pgcontrato")) {
        PgContrato1->setCurrentIndex(0);
        legendaContratos();
    }
    if (nome == QLatin1String("pgcliente")) legendaContratos();
    if (nome == QLatin1String("pgmorneta")) mostraBalcao();
    // The picture is read from disk on each visit. A missing or unreadable file gives a null
    // image, and the label then gets an empty pixmap, so no earlier picture lingers.
    if (nome == QLatin1String("pglogomarca")) {
        auto* especial = p->findChild<QLabel*>(QStringLiteral("ImLogoEspecial"));
        const QImage logo(CaminhoPrograma(QStringLiteral("\\logoespecial.jpg")));
        if (especial) especial->setPixmap(logo.isNull() ? QPixmap() : QPixmap::fromImage(logo));
    }
    if (nome == QLatin1String("pgimpressaoextra")) registros_.AbreImpressaoTipo();
    if (nome == QLatin1String("pgreplicacao")) registros_.AbreIpSincronia();
    if (nome == QLatin1String("pgimportartxt")) {
        registros_.AbreMigraTxt();
        // Selecting a row from code is not a click, so the click handler is called by hand for the
        // first row.
        LxArquivo->setCurrentRow(0);
        LxArquivoClick();
    }
    if (nome == QLatin1String("pgfrentedecaixa")) {
        // The till's paper list offers the active layouts of the till once.
        if (auto* cb = p->findChild<ComboDados*>(QStringLiteral("Dbcaixapapel"))) {
            QStringList itens;
            // Entries already in the box come first and are kept. On a later visit the layouts
            // added before are found among them and are not added twice.
            for (int i = 0; i < cb->count(); ++i) itens << cb->itemText(i);
            for (const QString& t : ValoresSql(QStringLiteral("select tituloformulario from impressaotipo where modulo=") +
                                               Aspas(QStringLiteral("caixa")) + QStringLiteral(" and ativo=") +
                                               Aspas(QStringLiteral("S"))))
                if (!t.trimmed().isEmpty() && !itens.contains(t)) itens << t;
            cb->setItens(itens);
        }
    }
    // MontaTreeGlobal also makes its tree the search target, so on a page with several option
    // trees the last one visited here is the one searched. MontaTreeVm leaves the target alone.
    for (QTreeWidget* a : p->findChildren<QTreeWidget*>()) {
        if (a->objectName() == QLatin1String("TreeVm"))
            MontaTreeVm();
        else if (arvores_.contains(a->objectName()))
            MontaTreeGlobal(a);
    }
    // localiza does nothing without a target tree, so the search box is hidden as long as none has
    // been set.
    LbLocalizar->setVisible(arvoreBusca_ != nullptr);
    EdLocalizar->setVisible(arvoreBusca_ != nullptr);
}

// Climbs from the control through its parents until it meets a widget that is itself a page of
// PgConfig. A control outside the pages runs out of parents and nothing happens.
void TConfiguracaoGlobal::mostraPaginaDe(QWidget* controle) {
    QWidget* pagina = controle;
    while (pagina && PgConfig->indexOf(pagina) < 0) pagina = pagina->parentWidget();
    if (!pagina) return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString().compare(pagina->objectName(), Qt::CaseInsensitive) == 0) {
            tree->setCurrentItem(item);
            break;
        }
    }
    // Covers a page without an entry on the tree, and the case where selecting the entry did not
    // bring the page up.
    if (PgConfig->currentWidget() != pagina) PgConfig->setCurrentWidget(pagina);
}

// Makes arvore the search target and fills it if it is empty. The result is the count from
// MontaArvoreOpcoes, which localiza takes as the number of matches. A tree already filled is kept
// as it is and gives 0, so a new search must clear the tree first.
int TConfiguracaoGlobal::MontaTreeGlobal(QTreeWidget* arvore) {
    arvoreBusca_ = arvore;
    LbLocalizar->show();
    EdLocalizar->show();
    if (arvore->topLevelItemCount() > 0) return 0;
    const bool local = ArvoreLocal(arvore->objectName());
    Conexao& c = local ? FormProceda->ZelvarLocal : FormProceda->ZelvarRede;
    const QString busca = EdLocalizar->text();
    // The general network tree is long: expanded only to show what a search found.
    const bool expande = arvore->objectName() != QLatin1String("TreeDirRede") || !busca.trimmed().isEmpty();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int n = MontaArvoreOpcoes(arvore, nullptr, nullptr, c, SqlArvoreConfig(arvore->objectName()), expande, false,
                                    busca, figuras_);
    QApplication::restoreOverrideCursor();
    if (arvore->topLevelItemCount() > 0) arvore->setCurrentItem(arvore->topLevelItem(0));
    return n;
}

// Unlike MontaTreeGlobal, rebuilds the tree on each call, always on the network connection and
// always expanded, and does not make it the search target.
void TConfiguracaoGlobal::MontaTreeVm() {
    QTreeWidget* a = arvores_.value(QStringLiteral("TreeVm"));
    if (!a) return;
    a->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MontaArvoreOpcoes(a, nullptr, nullptr, FormProceda->ZelvarRede, SqlArvoreVendedorMovel(), true, false,
                      EdLocalizar->text(), figuras_);
    QApplication::restoreOverrideCursor();
}

// Toggles the option and updates the item in place, so the tree keeps its open branches and
// position. AlternaOpcaoConfig gives the item's new picture number; 0 means there is nothing to
// change on screen. The text goes back to the palette's ordinary colour.
void TConfiguracaoGlobal::arvoreDuploClique(QTreeWidget* arvore, QTreeWidgetItem* item) {
    if (!item) return;
    const int figura = item->data(0, PapelFiguraArvore).toInt();
    const int nova = AlternaOpcaoConfig(item->text(0), figura, ArvoreLocal(arvore->objectName()));
    if (nova == 0) return;
    item->setData(0, PapelFiguraArvore, nova);
    item->setIcon(0, figuras_.value(nova));
    item->setForeground(0, arvore->palette().text());
}

void TConfiguracaoGlobal::localiza() {
    QTreeWidget* a = arvoreBusca_;
    if (!a) return;
    const QString texto = EdLocalizar->text();
    // The tree has to be emptied first, because MontaTreeGlobal skips a filled one and would
    // report 0 matches.
    a->clear();
    int n = MontaTreeGlobal(a);
    if (n == 0 && !texto.trimmed().isEmpty()) {
        // An option lives in the tree of one page only (this workstation's
        // among them), and a message that names a setting does not say
        // which: what this page does not hold is looked for in the others,
        // and the first page holding it is shown with its entries marked.
        for (const ArvoreConfig& c : ArvoresConfig()) {
            QTreeWidget* outra = arvores_.value(c.nome);
            if (!outra || outra == a) continue;
            outra->clear();
            n = MontaTreeGlobal(outra);
            if (n == 0) continue;
            mostraPaginaDe(outra);
            // Set again because loading the page in mostraPaginaDe can move the target to another
            // tree on the same page.
            arvoreBusca_ = outra;
            a = outra;
            break;
        }
        // Each MontaTreeGlobal call in the loop moved the target to the tree it tried. With no
        // match anywhere, it returns to the tree the search started from.
        if (n == 0) arvoreBusca_ = a;
    }
    if (n > 0) {
        Mensagem(UsuarioLogado + QStringLiteral(", foram encontrados [") + QString::number(n) +
                     QStringLiteral("] eventos com [") + texto + QStringLiteral("] e todos foram marcados de vermelho !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0x008000);
        // A page's tree is longer than its box: the person is taken to the
        // first entry marked, which may lie far below the fold.
        for (QTreeWidgetItemIterator i(a); *i; ++i) {
            // Entries with picture 3 or 4 are the ones taken as marked. The iterator goes from
            // parent to children in display order, so the first hit is the topmost.
            const int figura = (*i)->data(0, PapelFiguraArvore).toInt();
            if (figura != 3 && figura != 4) continue;
            a->setCurrentItem(*i);
            a->scrollToItem(*i);
            break;
        }
        a->setFocus();
    } else {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi encontrado nenhum texto com [") + texto + QStringLiteral("] !!!"),
                 QStringLiteral("Atenção"));
        EdLocalizar->setFocus();
    }
}
