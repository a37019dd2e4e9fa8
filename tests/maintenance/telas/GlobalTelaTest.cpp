// The configuration editor's window: its pages and navigation, the lists its
// pages fill, the option trees, the check on leaving a field, and the
// conventions of the look-up windows.

#include "maintenance/AmbienteConfiguracao.h"
#include "support/CapturaTela.h"
#include "support/ConvencoesTeste.h"
#include "support/ApresentadorModal.h"
#include "support/Pessoa.h"

#include "common/Sessao.h"
#include "core/RotinasTexto.h"
#include "common/telas/AjudaSql.h"
#include "common/telas/QxFoto.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "printing/DadosRelatorio.h"
#include "platform/ui/EditorRico.h"
#include "schema/MaquinaTabelas.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/ArvoreOpcoes.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "maintenance/ImpressaoConfig.h"
#include "maintenance/ReplicacaoConfig.h"
#include "core/Proceda.h"
#include "maintenance/telas/Global.h"
#include "platform/sys/ListaImpressoras.h"
#include "platform/ui/ControlesDados.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

// A fixed set of two printers, so that the list of the restaurant page can be compared item by
// item, in the order nomes returns them. The default is the second name, not the first, which
// keeps "first in the list" and "default" apart.
class ImpressorasDoMicro final : public ProvedorImpressoras {
public:
    QStringList nomes() const override { return {QStringLiteral("Termica Cozinha"), QStringLiteral("Laser Escritorio")}; }
    QString padrao() const override { return QStringLiteral("Laser Escritorio"); }
    // A default QSizeF has width and height of -1, so the paper size counts as not valid rather
    // than as zero by zero.
    QSizeF papelMilimetros(const QString&) const override { return {}; }
};

// Fixture of the editor's tests. It adds one active and one dismissed employee to the prepared
// databases, opens the window on request through abre and deletes it at the end. Tests put their
// own rows in before abre, so that the window already finds them when it is built.
class TelaConfiguracao : public AmbienteConfiguracao {
protected:
    void SetUp() override {
        AmbienteConfiguracao::SetUp();
        // A skip or a fatal failure inside the base SetUp returns only from that function, so this
        // one has to stop by itself before it uses the network connection.
        if (IsSkipped() || HasFatalFailure()) return;
        rede->executa(QStringLiteral("insert into vendedor (nome,apelido,tipo) values ('JOANA','JO','Vendedor')"));
        // PEDRO is on file but has a dismissal date. The tests use him as the name that exists in
        // the table and must still be refused, while JOANA has no such date and is accepted.
        rede->executa(QStringLiteral("insert into vendedor (nome,apelido,tipo,demissao) values ('PEDRO','PE','Vendedor','2020-01-01')"));
    }
    void TearDown() override {
        // The window goes before the base class takes down the environment it was opened in. If a
        // test has already deleted it, the pointer is null and the delete does nothing.
        delete tela;
        AmbienteConfiguracao::TearDown();
    }
    // Opens a new editor and keeps it in the fixture's pointer. A window held there before is not
    // deleted, so a test that opens a second one deletes the first itself.
    TConfiguracaoGlobal* abre() {
        tela = new TConfiguracaoGlobal;
        // The state is reset first so that the size set next is the one shown, and the captures
        // come out at 1280 by 760 whatever state the window was built with.
        tela->setWindowState(Qt::WindowNoState);
        tela->resize(1280, 760);
        tela->show();
        QApplication::processEvents();
        return tela;
    }
    // Returns the first item without children whose text contains the given piece, walking the
    // tree from top to bottom, or null when there is none. The comparison minds upper and lower
    // case, and group nodes are passed over even when their text fits.
    static QTreeWidgetItem* folha(QTreeWidget* a, const QString& trecho) {
        for (QTreeWidgetItemIterator it(a); *it; ++it)
            if ((*it)->childCount() == 0 && (*it)->text(0).contains(trecho)) return *it;
        return nullptr;
    }
    // Keeps the order and the repeated entries of the box, so a comparison with an expected list
    // also proves that nothing is listed twice.
    static QStringList itens(QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    }
    // A picture file of the given size in the test's folder.
    QString figura(const QString& nome, QSize tamanho, const char* formato) {
        // The format is passed to save explicitly and does not depend on the extension of the
        // name. A failed save is reported, but the path is returned all the same.
        QImage f(tamanho, QImage::Format_RGB32);
        f.fill(Qt::red);
        const QString caminho = pasta_->caminho() + u'/' + nome;
        EXPECT_TRUE(f.save(caminho, formato));
        return caminho;
    }
    // Hands the mouse event straight to the widget, which handles it before the call returns, with
    // no window search or pointer movement. The default is the release, since that is what the
    // captions and pictures under test answer to; a double click is asked for by its type.
    static void clica(QWidget* w, QEvent::Type tipo = QEvent::MouseButtonRelease) {
        QMouseEvent e(tipo, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Sends Ctrl+V to the widget itself, so it needs no focus. The clipboard has to be filled
    // before the call.
    static void cola(QWidget* w) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
        QApplication::sendEvent(w, &e);
    }
    // Turns null by itself when the window is deleted, which lets a test delete it early without a
    // second delete in TearDown.
    QPointer<TConfiguracaoGlobal> tela;
};

TEST_F(TelaConfiguracao, OpensOnTheGeneralPageAndFindsPagesByTheirEntries) {
    // The registry is shared by the program, so it is emptied first to prove that the class and
    // its entry come from RegistraTelasConfiguracao, and emptied again so that later tests do not
    // find them.
    LimpaRegistroFormularios();
    RegistraTelasConfiguracao();
    EXPECT_TRUE(FormularioRegistrado(QStringLiteral("TConfiguracaoGlobal")));
    EXPECT_TRUE(EntradaRegistrada(QStringLiteral("TConfiguracaoGlobal"), QStringLiteral("MontaTela")));
    LimpaRegistroFormularios();

    rede->executa(QStringLiteral("insert into cfblob (id_cfblob,principal,secundario,terciario,nome,status) values "
                                 "(1,'Geral','Tela','Confirmar exclusão','conf','T'),(2,'Geral','Tela','Pedir senha','senha','F')"));
    auto* t = abre();
    // There is one navigation entry for each page, so a page added or removed changes both numbers
    // together.
    EXPECT_EQ(t->tree->topLevelItemCount(), 63);
    EXPECT_EQ(t->PgConfig->count(), 63);
    EXPECT_EQ(t->PaginaAtiva(), QStringLiteral("PgGeralRede"));
    SalvaCaptura(t, QStringLiteral("configuracao-global"));
    t->EscolheEntrada(QStringLiteral("Sped, Sintegra e DMS"));
    // The letter case of the page's name is left out of the comparison, and the next line finds
    // the page by a name in mixed case.
    EXPECT_EQ(t->PaginaAtiva().toLower(), QStringLiteral("pgspedsintegraedms"));
    EXPECT_NE(t->Pagina(QStringLiteral("PgSpedSintegraedms")), nullptr);
    t->EscolheEntrada(QStringLiteral("Ótica"));
    EXPECT_EQ(t->PaginaAtiva(), QStringLiteral("PgOtica"));
}

TEST_F(TelaConfiguracao, ListsOfTheTillAndRestaurantPages) {
    // Each row covers one rule of the till's paper list: the name stored twice is offered once,
    // the inactive one is left out, and so is the one of another module.
    rede->executa(QStringLiteral("insert into impressaotipo (modulo,tituloformulario,ativo) values "
                                 "('caixa','CUPOM LOJA','S'),('caixa','CUPOM LOJA','S'),('caixa','VELHO','N'),"
                                 "('Venda','NOTA A4','S')"));
    // Of the five rows, the empty and the null sector are dropped and SALAO is offered once, which
    // leaves two entries.
    rede->executa(QStringLiteral("insert into mesas (setor) values (''),(null),('SALAO'),('VARANDA'),('SALAO')"));
    auto* t = abre();
    auto* setor = qobject_cast<QComboBox*>(t->CampoConfigurado(QStringLiteral("configgrl"), QStringLiteral("dedizedsetor")));
    ASSERT_NE(setor, nullptr);
    EXPECT_EQ(itens(setor), (QStringList{QStringLiteral("SALAO"), QStringLiteral("VARANDA")}));
    auto* papel = qobject_cast<QComboBox*>(t->CampoConfigurado(QStringLiteral("configgrl"), QStringLiteral("caixapapel")));
    ASSERT_NE(papel, nullptr);
    // Coming back to the page must refill the list, not add to it. With this loop and the choice
    // after it the page is entered three times, and the counts below would show a list that had
    // grown.
    for (int vez = 0; vez < 2; ++vez) {
        t->EscolheEntrada(QStringLiteral("Frente de Caixa"));
        t->EscolheEntrada(QStringLiteral("Geral Rede"));
    }
    t->EscolheEntrada(QStringLiteral("Frente de Caixa"));
    const QStringList l = itens(papel);
    EXPECT_EQ(l.count(QStringLiteral("CUPOM LOJA")), 1);
    EXPECT_FALSE(l.contains(QStringLiteral("VELHO")));
    EXPECT_FALSE(l.contains(QStringLiteral("NOTA A4")));
    // This name is not among the rows inserted above: the list joins the program's own papers with
    // the layouts of the table.
    EXPECT_TRUE(l.contains(QStringLiteral("BOBINA 7 cm")));
}

TEST_F(TelaConfiguracao, OptionTreeSwitchAndSearch) {
    // The rows already there are removed so that the search further down counts only the three
    // options inserted next.
    rede->executa(QStringLiteral("delete from cfblob"));
    // The text of a leaf comes from the deepest level that is filled: row 12 has an empty fourth
    // level and shows as "Estornar", while row 11 shows as "Baixa no caixa da loja".
    rede->executa(QStringLiteral(
        "insert into cfblob (id_cfblob,principal,secundario,terciario,quaternario,nome,status) values "
        "(11,'Financeiro','Contas','Baixar','Baixa no caixa da loja','a','F'),"
        "(12,'Financeiro','Contas','Estornar','','b','T'),"
        "(13,'Financeiro','Contas','Imprimir','Recibo do Caixa','c','T')"));
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Financeiro"));
    auto* a = t->findChild<QTreeWidget*>(QStringLiteral("TreeFinanceiroRede"));
    ASSERT_NE(a, nullptr);
    ASSERT_GT(a->topLevelItemCount(), 0);

    // A group node switches nothing and sends nothing.
    {
        // The counter looks at both the network and the local connection for as long as it lives,
        // and the braces keep it to this single double click.
        ContaComandos contagem({&FormProceda->ZelvarRede, &FormProceda->ZelvarLocal});
        emit a->itemDoubleClicked(a->topLevelItem(0), 0);
        EXPECT_EQ(contagem.total(), 0);
    }
    QTreeWidgetItem* estornar = folha(a, QStringLiteral("Estornar"));
    ASSERT_NE(estornar, nullptr);
    emit a->itemDoubleClicked(estornar, 0);
    // The picture number carries two facts: 1 is off and 2 is on, 3 is off and marked red, 4 is on
    // and marked red. Row 12 was stored as 'T', so the double click leaves it at 1 and writes 'F'
    // without waiting for the save button.
    EXPECT_EQ(estornar->data(0, PapelFiguraArvore).toInt(), 1);
    EXPECT_EQ(Rede(QStringLiteral("select status from cfblob where id_cfblob=12")), QStringLiteral("F"));

    // The search marks the descriptions holding the text, in any case.
    apresentador.limpa();
    // "CAIXA" is in "Baixa no caixa da loja" and in "Recibo do Caixa" but not in "Estornar", hence
    // the two events of the message.
    t->EdLocalizar->setText(QStringLiteral("CAIXA"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(t->EdLocalizar, &enter);
    // The tree is looked up again after the search, and the items by their text, so that nothing
    // here depends on pointers taken before it.
    a = t->findChild<QTreeWidget*>(QStringLiteral("TreeFinanceiroRede"));
    EXPECT_EQ(apresentador.textos(),
              QStringList{QStringLiteral("MARIA, foram encontrados [2] eventos com [CAIXA] e todos foram marcados de vermelho !!!")});
    QTreeWidgetItem* baixa = folha(a, QStringLiteral("Baixa no caixa"));
    ASSERT_NE(baixa, nullptr);
    EXPECT_EQ(baixa->data(0, PapelFiguraArvore).toInt(), 3);
    EXPECT_EQ(folha(a, QStringLiteral("Recibo do Caixa"))->data(0, PapelFiguraArvore).toInt(), 4);
    // Red and off becomes on; red and on becomes off.
    emit a->itemDoubleClicked(baixa, 0);
    // Switching a marked option also takes its mark away: 3 goes to 2, not to 4, and in the same
    // way 4 goes to 1 below.
    EXPECT_EQ(baixa->data(0, PapelFiguraArvore).toInt(), 2);
    EXPECT_EQ(Rede(QStringLiteral("select status from cfblob where id_cfblob=11")), QStringLiteral("T"));
    QTreeWidgetItem* recibo = folha(a, QStringLiteral("Recibo do Caixa"));
    emit a->itemDoubleClicked(recibo, 0);
    EXPECT_EQ(recibo->data(0, PapelFiguraArvore).toInt(), 1);
    EXPECT_EQ(Rede(QStringLiteral("select status from cfblob where id_cfblob=13")), QStringLiteral("F"));

    // An entry number is not searched.
    apresentador.limpa();
    // 12 is the id_cfblob of "Estornar", so a search that looked at the numbers would find one
    // event here.
    t->EdLocalizar->setText(QStringLiteral("12"));
    QApplication::sendEvent(t->EdLocalizar, &enter);
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("MARIA, não foi encontrado nenhum texto com [12] !!!")});
}

// An option searched on a page that does not hold it is found on the page
// that does: the workstation's assistant switch, which the assistant's
// "desativado" message points to, searched from the network's general page
// the editor opens on, is shown marked on "Micro Local" and switched there.
// A text no page holds leaves the page as it was.
TEST_F(TelaConfiguracao, SearchFindsAnOptionOnTheOtherPageThatHoldsIt) {
    auto* t = abre();
    ASSERT_EQ(t->PaginaAtiva(), QStringLiteral("PgGeralRede"));
    // This option is kept in the workstation's database, not in the network's. It has to start
    // off, because the picture 3 and the final 'T' below both rest on that.
    ASSERT_EQ(Local(QStringLiteral("select status from cfgrlbloba0 where nome='ondrelativo'")), QStringLiteral("F"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    apresentador.limpa();
    // Only a part of the name is typed; the leaf that holds it is "ondrelativo".
    t->EdLocalizar->setText(QStringLiteral("ondrel"));
    QApplication::sendEvent(t->EdLocalizar, &enter);
    EXPECT_EQ(apresentador.textos(),
              QStringList{QStringLiteral("MARIA, foram encontrados [1] eventos com [ondrel] e todos foram marcados de vermelho !!!")});
    EXPECT_EQ(t->PaginaAtiva(), QStringLiteral("PgMicroLocal"));
    auto* a = t->findChild<QTreeWidget*>(QStringLiteral("TreeDirLocal"));
    ASSERT_NE(a, nullptr);
    QTreeWidgetItem* item = folha(a, QStringLiteral("ondrelativo"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->data(0, PapelFiguraArvore).toInt(), 3);
    // The page's tree opens at its first group; the entry found lies below
    // the fold, and the search itself takes the person to it.
    EXPECT_EQ(a->currentItem(), item);
    SalvaCaptura(t, QStringLiteral("configuracao-localizar-outra-pagina"));
    emit a->itemDoubleClicked(item, 0);
    EXPECT_EQ(Local(QStringLiteral("select status from cfgrlbloba0 where nome='ondrelativo'")), QStringLiteral("T"));

    apresentador.limpa();
    t->EdLocalizar->setText(QStringLiteral("xyzw"));
    QApplication::sendEvent(t->EdLocalizar, &enter);
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("MARIA, não foi encontrado nenhum texto com [xyzw] !!!")});
    EXPECT_EQ(t->PaginaAtiva(), QStringLiteral("PgMicroLocal"));
}

TEST_F(TelaConfiguracao, LeavingTheTillSellerChecksTheEmployee) {
    // PEDRO is typed and the focus-out is sent by hand, so that the moment right after the event
    // can be told apart from the next turn of the event loop. The message must come only in the
    // second.
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Frente de Caixa"));
    auto* vendedor = qobject_cast<QLineEdit*>(t->CampoConfigurado(QStringLiteral("configgrl"), QStringLiteral("caixavendedor")));
    ASSERT_NE(vendedor, nullptr);
    apresentador.limpa();
    vendedor->setFocus();
    vendedor->setText(QStringLiteral("PEDRO"));
    QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(vendedor, &sai);
    // Told once the focus has moved, never inside the move; the text stays
    // in the box to be corrected and never reaches the row.
    EXPECT_TRUE(apresentador.textos().isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("MARIA, Conteúdo Inexistente [PEDRO] !!!")});
    EXPECT_EQ(vendedor->text(), QStringLiteral("PEDRO"));
    EXPECT_EQ(QApplication::focusWidget(), vendedor);
    // Looks at the window's working row and not at the database: the refused name must not wait
    // there for the next save.
    EXPECT_EQ(t->Registros().ConfigMaq.campo(u"caixavendedor").comoTexto(), QString());
}

TEST_F(TelaConfiguracao, SaveButtonStoresTheEncodedLoginPassword) {
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Ventro"));
    ASSERT_NE(t->EdSenhaLogin, nullptr);
    EXPECT_EQ(t->EdSenhaLogin->echoMode(), QLineEdit::Password);
    // The password is typed in clear and encoded by the save. Afterwards the box shows the encoded
    // text too, so what it holds matches what is stored.
    t->EdSenhaLogin->setText(QStringLiteral("abc1"));
    t->GravarConfigClick();
    EXPECT_EQ(maquina(QStringLiteral("ventrosenha")), CodificaSenha(QStringLiteral("abc1"), 20));
    EXPECT_EQ(t->EdSenhaLogin->text(), CodificaSenha(QStringLiteral("abc1"), 20));
    // The three loops differ only in the table, because CampoConfigurado finds a control by table
    // and column. Each of these boxes must hide what is typed.
    for (const char* coluna : {"senhaftp", "senhaprovedor"}) {
        auto* e = qobject_cast<QLineEdit*>(t->CampoConfigurado(QStringLiteral("configgrl"), QString::fromLatin1(coluna)));
        ASSERT_NE(e, nullptr) << coluna;
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << coluna;
    }
    for (const char* coluna : {"senha"}) {
        auto* e = qobject_cast<QLineEdit*>(t->CampoConfigurado(QStringLiteral("configgeral"), QString::fromLatin1(coluna)));
        ASSERT_NE(e, nullptr) << coluna;
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << coluna;
    }
    for (const char* coluna : {"pop3senha", "ftpsenhacliente", "smtpsenha"}) {
        auto* e = qobject_cast<QLineEdit*>(t->CampoConfigurado(QStringLiteral("configventro"), QString::fromLatin1(coluna)));
        ASSERT_NE(e, nullptr) << coluna;
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << coluna;
    }
}

TEST_F(TelaConfiguracao, TaxCaptionsFollowTheStoredCaptionsAfterASave) {
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Imposto"));
    Consulta& sped = t->Registros().ConfigSped;
    // The page's query must be open and hold a row before edita, as the caption is changed in that
    // row.
    ASSERT_TRUE(sped.ativo());
    ASSERT_FALSE(sped.vazio());
    // Changes the caption in the row itself, not in a control; the general save then writes the
    // row and renews the label. The caption is stored in lb_suframa, and the label that shows it
    // is the one named after per_suframa.
    sped.edita();
    sped.campo(u"lb_suframa").define(QStringLiteral("Taxa Zona Franca"));
    t->GravarConfigClick();
    EXPECT_EQ(Rede(QStringLiteral("select lb_suframa from configsped")), QStringLiteral("Taxa Zona Franca"));
    auto* rotulo = t->findChild<QLabel*>(QStringLiteral("Lbper_suframa"));
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->text(), QStringLiteral("Taxa Zona Franca"));
}

TEST_F(TelaConfiguracao, AltSOnThePrintLayoutsPageSavesOnlyTheCurrentLayout) {
    rede->executa(QStringLiteral("insert into impressaotipo (modulo,tituloformulario,nomeformulario,ativo) values "
                                 "('Venda','Nota','nota.fr3','S')"));
    auto* t = abre();
    // Leaves a change pending in another table on purpose. A save of the whole window would write
    // it, so its absence from the database later shows that Alt+S kept to the layout.
    t->Registros().ConfigGeral.edita();
    t->Registros().ConfigGeral.campo(u"titulovenda").define(QStringLiteral("NAO GRAVAR"));
    t->EscolheEntrada(QStringLiteral("Impressão Extra"));
    Consulta& q = t->Registros().ImpressaoTipo;
    ASSERT_TRUE(q.ativo());
    q.edita();
    q.campo(u"nomeformulario").define(QStringLiteral("Nota.TXT"));
    apresentador.limpa();
    QShortcut* altS = nullptr;
    // The shortcut is found by its key among the window's children. Emitting its signal runs what
    // is connected to it without the window having to be active.
    for (QShortcut* a : t->findChildren<QShortcut*>())
        if (a->key() == QKeySequence(QStringLiteral("Alt+S"))) altS = a;
    ASSERT_NE(altS, nullptr);
    emit altS->activated();
    EXPECT_EQ(Rede(QStringLiteral("select nomeformulario from impressaotipo")), QStringLiteral("nota.fr3"));
    EXPECT_NE(geral(QStringLiteral("titulovenda")), QStringLiteral("NAO GRAVAR"));
    // This message belongs to the general save, so its absence is the second sign that only the
    // layout's own save ran.
    EXPECT_FALSE(apresentador.algumContem(QStringLiteral("Alterações Gravadas")));
}

TEST_F(TelaConfiguracao, TextImportMapRefusesPositionZeroAndStoresTheCheckedColumns) {
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Importar TXT"));
    ASSERT_GT(t->CkCampo->count(), 0);
    // The current row tells which column the position and the length belong to, so it is chosen
    // before they are filled in.
    t->CkCampo->setCurrentRow(0);
    t->EdPosicao->setText(QStringLiteral("0"));
    t->EdComprimento->setText(QStringLiteral("10"));
    apresentador.limpa();
    t->GravarImportacaoClick();
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("MARIA, Posição do Campo tem que ser maior que zero !!!")});
    // The refusal comes before anything is written: the map's table still has no row.
    EXPECT_EQ(Rede(QStringLiteral("select count(*) from migratxt")), QStringLiteral("0"));

    QListWidgetItem* item = t->CkCampo->item(0);
    // The column's name stands in parentheses at the start of the item's text. With a text such as
    // "(nome) ...", the closing parenthesis is at 5 and mid(1, 4) gives "nome".
    const QString coluna = item->text().mid(1, item->text().indexOf(u')') - 1);
    // Only checked columns go into the map, so a valid position and length alone would not be
    // enough.
    item->setCheckState(Qt::Checked);
    t->CkCampo->setCurrentRow(0);
    t->EdPosicao->setText(QStringLiteral("5"));
    t->EdComprimento->setText(QStringLiteral("20"));
    t->GravarImportacaoClick();
    // The place of a column in the text file is stored as one line made of its name, position and
    // length, here 5 and 20.
    EXPECT_EQ(Rede(QStringLiteral("select cliente from migratxt")), LinhaMapaTxt(coluna, 5, 20));
}

TEST_F(TelaConfiguracao, LookUpWindowOpensHelpAndRestartsTheIdleFilm) {
    // Not shown: only the events of its controls count here.
    TF3AjudaSql janela;
    // The helper works the window's controls and returns what it saw: the names of those that
    // asked for help, and whether a key and the mouse restarted the idle count.
    const ConvencoesVistas visto = ConfereConvencoesJanela(&janela, janela.EditF2);
    EXPECT_EQ(visto.ajudas, QStringList{QStringLiteral("EditF2")});
    EXPECT_TRUE(visto.teclaReinicia);
    EXPECT_TRUE(visto.mouseReinicia);
}

TEST_F(TelaConfiguracao, RestaurantPrinterListsOfferThisMachinesPrintersAndKeepOneThatIsGone) {
    // Handed over by address and not taken back in this test, so it is static to outlive the
    // test's body.
    static const ImpressorasDoMicro impressoras;
    DefineProvedorImpressoras(&impressoras);
    // One column names a printer this machine does not have and the other one that it has. Both
    // are set before the window opens, so that its boxes meet them as stored values.
    local->executa(QStringLiteral("update configgrla0 set impressorapadraolocal='Matricial Antiga', "
                                  "impressorapadraodelivery='Termica Cozinha'"));
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Morneta"));
    auto* local_ = qobject_cast<QComboBox*>(t->CampoConfigurado(QStringLiteral("configgrl"), QStringLiteral("impressorapadraolocal")));
    auto* entrega = qobject_cast<QComboBox*>(t->CampoConfigurado(QStringLiteral("configgrl"), QStringLiteral("impressorapadraodelivery")));
    ASSERT_NE(local_, nullptr);
    ASSERT_NE(entrega, nullptr);
    // A blank entry comes first, then the printers in the provider's order, then the program's own
    // PDF printer. The stored "Matricial Antiga" is not added to the list.
    EXPECT_EQ(itens(local_), (QStringList{QStringLiteral("    "), QStringLiteral("Termica Cozinha"),
                                          QStringLiteral("Laser Escritorio"), ImpressoraPdfInterna}));
    EXPECT_EQ(entrega->currentText(), QStringLiteral("Termica Cozinha"));
    SalvaCaptura(t, QStringLiteral("configuracao-global-morneta"));
    // Not installed here: nothing is shown, and a save of other settings keeps it.
    EXPECT_EQ(local_->currentIndex(), -1);
    Consulta& m = t->Registros().ConfigMaq;
    // Changes another column of the same row. The box of the absent printer shows nothing at this
    // moment, and the save of the row must not write that emptiness over the stored name.
    m.edita();
    m.campo(u"msgdelivery01").define(QStringLiteral("OBRIGADO"));
    t->GravarConfigClick();
    EXPECT_EQ(maquina(QStringLiteral("msgdelivery01")), QStringLiteral("OBRIGADO"));
    EXPECT_EQ(maquina(QStringLiteral("impressorapadraolocal")), QStringLiteral("Matricial Antiga"));
    EXPECT_EQ(maquina(QStringLiteral("impressorapadraodelivery")), QStringLiteral("Termica Cozinha"));
}

TEST_F(TelaConfiguracao, FolderButtonsStoreTheFolderOfTheChosenFile) {
    const QString pasta = pasta_->caminho() + QStringLiteral("/contratos");
    QDir().mkpath(pasta);
    auto* t = abre();
    QStringList titulos;
    // Takes the place of the file dialog: it notes the title and answers with a file inside the
    // folder. That file is never created, so the folder has to be worked out from the path alone.
    t->escolheArquivo = [&](const QString& titulo, const QString&, const QString&) {
        titulos << titulo;
        return pasta + QStringLiteral("/modelo.pdf");
    };
    // One folder button and what is expected of it. The captions with accents are kept in two
    // forms, UTF-8 for the entry and UTF-16 for the title, and each is converted accordingly
    // below.
    struct Caso {
        const char* entrada;
        const char* tabela;
        const char* coluna;
        const char16_t* titulo;
        bool gravaJa;  // the law office's folder is written when chosen
    };
    const Caso casos[] = {
        {"Parvim", "configparvim", "pastaarquivoservidor", u"Informe a pasta onde serão armazenadas os contratos", true},
        {"Pet clínica", "configpet", "caminhofotoexame", u"Informe a pasta onde serão armazenadas as fotos", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        titulos.clear();
        t->EscolheEntrada(QString::fromUtf8(c.entrada));
        // The button is named "BtPasta" followed by the column, for instance
        // "BtPastacaminhofotoexame".
        auto* botao = t->findChild<QPushButton*>(QStringLiteral("BtPasta") + QString::fromLatin1(c.coluna));
        ASSERT_NE(botao, nullptr);
        botao->click();
        EXPECT_EQ(titulos, QStringList{QString::fromUtf16(c.titulo)});
        Consulta* q = t->Registros().PorTabela(QString::fromLatin1(c.tabela));
        ASSERT_NE(q, nullptr);
        // Whatever the page, the choice reaches the working row at once; the two cases differ only
        // in whether the database has it yet.
        EXPECT_EQ(q->campo(QString::fromLatin1(c.coluna)).comoTexto(), pasta);
        const QString gravado = Rede(QStringLiteral("select ") + QString::fromLatin1(c.coluna) + QStringLiteral(" from ") +
                                     QString::fromLatin1(c.tabela));
        // Compares two truths: the stored folder must be the chosen one exactly when the case says
        // it is written at once. The other case is written by the general save after the loop.
        EXPECT_EQ(gravado == pasta, c.gravaJa);
    }
    t->GravarConfigClick();
    EXPECT_EQ(Rede(QStringLiteral("select caminhofotoexame from configpet")), pasta);
}

TEST_F(TelaConfiguracao, WorkshopPageShowsTheStoredKindAndWritesItsChecksAtOnce) {
    // The kind is stored in capitals and matched to the button "Celular". The print layouts are
    // stored in one column, one per line, the lines parted by a carriage return and a line feed.
    rede->executa(QStringLiteral("update configoficina set tipooficina='CELULAR', "
                                 "tipoimpressaooficina='Carta Rápido\r\nServiço Aberto com via pro Cliente'"));
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Oficina"));
    ASSERT_EQ(t->RbOficina.size(), 7);
    QStringList marcados;
    for (QRadioButton* r : t->RbOficina)
        if (r->isChecked()) marcados << r->text();
    EXPECT_EQ(marcados, QStringList{QStringLiteral("Celular")});
    // Lists the checked layouts in the order of the page, read anew from the list at each call.
    const auto marcadas = [t] {
        QStringList l;
        for (int i = 0; i < t->CkImp->count(); ++i)
            if (t->CkImp->item(i)->checkState() == Qt::Checked) l << t->CkImp->item(i)->text();
        return l;
    };
    EXPECT_EQ(marcadas(), (QStringList{QStringLiteral("Carta Rápido"), QStringLiteral("Serviço Aberto com via pro Cliente")}));

    SalvaCaptura(t, QStringLiteral("configuracao-global-oficina"));
    // A click, not setChecked, so that the button's own click handling runs. The new kind is read
    // from the database with no save in between.
    t->RbOficina.at(5)->click();
    EXPECT_EQ(Rede(QStringLiteral("select tipooficina from configoficina")), QStringLiteral("MOTO"));
    // Checking the last layout changes the stored column at once: the two lines already there stay
    // in front and the new one follows them.
    t->CkImp->item(t->CkImp->count() - 1)->setCheckState(Qt::Checked);
    EXPECT_EQ(Rede(QStringLiteral("select tipoimpressaooficina from configoficina")),
              QStringLiteral("Carta Rápido\r\nServiço Aberto com via pro Cliente\r\nServiço Concluído"));
}

TEST_F(TelaConfiguracao, MovementPrintAndConversionChecksShowTheStoredPairsAndAreWrittenAtOnce) {
    rede->executa(QStringLiteral("insert into impressaotipo (modulo,tituloformulario,ativo) values "
                                 "('estoque','NOTA DA CASA','S'),('estoque','NOTA VELHA','N'),('caixa','CUPOM','S')"));
    // The two columns show two different meanings. An empty tipoimpressao stands for all layouts
    // checked, while a tipoconversao with one line means that this line alone is checked.
    rede->executa(QStringLiteral("update configgeral set tipoimpressao='', "
                                 "tipoconversao='[Venda] Venda -> Simples Remessa'"));
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Movimentação de Estoque"));
    ASSERT_NE(t->TipoMovimentacao, nullptr);
    EXPECT_EQ(t->TipoMovimentacao->count(), 21);
    EXPECT_EQ(t->TipoMovimentacao->currentItem()->text(), QStringLiteral("Cancelada"));

    // The box offers the active layouts of the stock module first, then the program's own. The
    // inactive one and the one of the till do not appear.
    const QStringList padrao = itens(t->DbImpressaoPadraoMovimento);
    EXPECT_EQ(padrao.value(0), QStringLiteral("NOTA DA CASA"));
    EXPECT_FALSE(padrao.contains(QStringLiteral("NOTA VELHA")));
    EXPECT_FALSE(padrao.contains(QStringLiteral("CUPOM")));
    EXPECT_EQ(padrao.count(QStringLiteral("Nota Simples A4")), 1);
    EXPECT_TRUE(padrao.contains(QStringLiteral("Carta / A4 com Dolar")));

    // Puts the state before each text, as in "+Venda -> Simples Remessa", so that one comparison
    // covers the texts, their order and their checks.
    const auto estados = [](QListWidget* l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << (l->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QStringLiteral("-")) + l->item(i)->text();
        return r;
    };
    // Asks for the exact text, so a type whose name is part of another's is not mixed up with it.
    // Making the item current is what refills the two lists beside it.
    const auto escolhe = [t](const QString& tipo) {
        t->TipoMovimentacao->setCurrentItem(t->TipoMovimentacao->findItems(tipo, Qt::MatchExactly).value(0));
    };
    // The catalogue holds the layouts of all types as lines of the form "[Venda] layout".
    // ItensDoTipo takes out those of one type, without the prefix, as the page shows them.
    const QStringList& catalogo = FormProceda->TotalImpressao;
    const QStringList venda = ItensDoTipo(catalogo, QStringLiteral("Venda"));
    ASSERT_GT(venda.size(), 1);
    escolhe(QStringLiteral("Venda"));
    QStringList todas;
    for (const QString& i : venda) todas << u'+' + i;
    // The stored column is empty, so each layout of the type shows as checked.
    EXPECT_EQ(estados(t->TipoImpressao), todas);
    EXPECT_EQ(estados(t->TipoConversao), QStringList{QStringLiteral("+Venda -> Simples Remessa")});

    // Another type's conversions are not in the stored column: all unchecked.
    escolhe(QStringLiteral("Orçamento"));
    const QStringList orcamento = estados(t->TipoConversao);
    EXPECT_EQ(orcamento.size(), 8);
    EXPECT_EQ(orcamento.filter(QRegularExpression(QStringLiteral("^\\+"))), QStringList{});
    SalvaCaptura(t, QStringLiteral("configuracao-global-movimentacao"));

    // Checking one conversion keeps the other type's line.
    t->TipoConversao->findItems(QStringLiteral("Orçamento -> Reserva"), Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
    // Both lines carry their type in brackets, which is what lets a change made under one type
    // leave the other's line as it was.
    EXPECT_EQ(geral(QStringLiteral("tipoconversao")),
              QStringLiteral("[Venda] Venda -> Simples Remessa\r\n[Orçamento] Orçamento -> Reserva"));

    // Unchecking a layout of an empty list stores the whole catalogue less that line.
    escolhe(QStringLiteral("Venda"));
    t->TipoImpressao->item(0)->setCheckState(Qt::Unchecked);
    // Since an empty column means everything, the first unchecking has to turn it into an explicit
    // list. With a catalogue of 40 lines, 39 would be stored, those of the other types included.
    QStringList esperado = catalogo;
    esperado.removeAll(QStringLiteral("[Venda] ") + venda.first());
    EXPECT_EQ(LinhasMarcacoes(geral(QStringLiteral("tipoimpressao"))), esperado);
    // The sales screen reads the working copy the page kept.
    EXPECT_TRUE(ExisteNaLista(FormProceda->GravaImpressao, QStringLiteral("[Venda] ") + venda.last()));
    EXPECT_FALSE(ExisteNaLista(FormProceda->GravaImpressao, QStringLiteral("[Venda] ") + venda.first()));

    // Shown again from what is stored.
    t->EscolheEntrada(QStringLiteral("Geral Rede"));
    t->EscolheEntrada(QStringLiteral("Movimentação de Estoque"));
    escolhe(QStringLiteral("Venda"));
    // The first layout is now unchecked and the second still checked, so the stored list is read
    // back entry by entry and no longer as "all".
    EXPECT_EQ(estados(t->TipoImpressao).value(0), u'-' + venda.first());
    EXPECT_EQ(estados(t->TipoImpressao).value(1), u'+' + venda.value(1));
}

// The dialogs the window opens for a folder or a picture open over it as it
// stands: a maximized window stays maximized under them (minimized, it would
// keep its full size as a normal window taller than the display).
TEST_F(TelaConfiguracao, TheWindowKeepsItsStateUnderItsOwnFileDialogs) {
    auto* t = abre();
    t->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    QList<Qt::WindowStates> estados;
    // Notes the window's state while the dialog would be open, since a look afterwards would not
    // show a state changed and put back in between. The empty answer means that the person gave
    // up, so nothing is stored.
    t->escolheArquivo = [&](const QString&, const QString&, const QString&) {
        estados << t->windowState();
        return QString();
    };
    t->EscolheEntrada(QStringLiteral("Pet clínica"));
    auto* pasta = t->findChild<QPushButton*>(QStringLiteral("BtPastacaminhofotoexame"));
    ASSERT_NE(pasta, nullptr);
    pasta->click();
    t->EscolheEntrada(QStringLiteral("Botões de Atalho"));
    // The second way into a dialog, the picture of a shortcut button. Together with the folder
    // button it makes the two states counted below.
    t->EscolheIcone(2);
    ASSERT_EQ(estados.size(), 2);
    for (const Qt::WindowStates e : estados) EXPECT_EQ(e, Qt::WindowStates(Qt::WindowMaximized)) << int(e);
    EXPECT_TRUE(t->isMaximized());
}

TEST_F(TelaConfiguracao, ShortcutButtonPicturesAndProgramAreStoredWhereTheMainScreenReadsThem) {
    const QString boa = figura(QStringLiteral("atalho.jpg"), QSize(20, 10), "JPEG");
    const QString quebrada = pasta_->caminho() + QStringLiteral("/quebrada.jpg");
    // A file with a picture's extension and plain text inside: it exists and can be read, but does
    // not load as an image.
    QFile q(quebrada);
    ASSERT_TRUE(q.open(QIODevice::WriteOnly));
    q.write("isto nao e uma figura");
    q.close();
    QString escolhido;
    QStringList titulos;
    auto* t = abre();
    // Reads escolhido by reference, so each step below decides what the next dialog answers by
    // setting that variable. An empty text is a dialog closed without a choice.
    t->escolheArquivo = [&](const QString& titulo, const QString&, const QString&) {
        titulos << titulo;
        return escolhido;
    };
    t->EscolheEntrada(QStringLiteral("Botões de Atalho"));
    // The pictures are indexed from 0 and the buttons numbered from 1: EscolheIcone(3) fills
    // ImBotao.at(2) and the file botao3.bmp.
    ASSERT_EQ(t->ImBotao.size(), 5);
    // The main screen's buttons read bmp/botao<k>.bmp.
    EXPECT_EQ(ArquivoFiguraBotao(3), pasta_->caminho() + QStringLiteral("/bmp/botao3.bmp"));

    escolhido = boa;
    t->EscolheIcone(3);
    // The JPEG is stored under the name with the bmp extension and keeps its size of 20 by 10.
    EXPECT_EQ(QImage(ArquivoFiguraBotao(3)).size(), QSize(20, 10));
    EXPECT_FALSE(t->ImBotao.at(2)->pixmap().isNull());
    SalvaCaptura(t, QStringLiteral("configuracao-global-atalhos"));
    escolhido = quebrada;
    t->EscolheIcone(2);
    // A picture that cannot be loaded leaves neither a file nor anything on the button.
    EXPECT_FALSE(QFile::exists(ArquivoFiguraBotao(2)));
    EXPECT_TRUE(t->ImBotao.at(1)->pixmap().isNull());
    escolhido.clear();
    // The dialog now answers with an empty path, and the picture stored before must survive that.
    t->EscolheIcone(3);
    EXPECT_TRUE(QFile::exists(ArquivoFiguraBotao(3)));

    // A double click on the first button takes its picture away.
    escolhido = boa;
    t->EscolheIcone(1);
    ASSERT_TRUE(QFile::exists(ArquivoFiguraBotao(1)));
    clica(t->ImBotao.at(0), QEvent::MouseButtonDblClick);
    // A real double click ends with one more release, and a release is also what a plain click
    // sends. That last one must not pick again: escolhido still names a good picture, so the file
    // would come back.
    clica(t->ImBotao.at(0));
    EXPECT_FALSE(QFile::exists(ArquivoFiguraBotao(1)));
    EXPECT_TRUE(t->ImBotao.at(0)->pixmap().isNull());

    // A double click on the first program field picks the program.
    titulos.clear();
    // This path goes to the column as a whole. The folder buttons of other pages cut theirs down
    // to the directory, but here the program itself is what has to be started.
    escolhido = QStringLiteral("/opt/loja/etiquetas");
    auto* programa = t->CampoConfigurado(QStringLiteral("configgrl"), QStringLiteral("execbotao1"));
    ASSERT_NE(programa, nullptr);
    clica(programa, QEvent::MouseButtonDblClick);
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Informe a pasta onde sstá o Programa")});
    t->GravarConfigClick();
    EXPECT_EQ(maquina(QStringLiteral("execbotao1")), QStringLiteral("/opt/loja/etiquetas"));
    // The pointer in the fixture turns null here, so abre can put the second window in it and
    // TearDown deletes that one.
    delete tela;

    // The next opening shows the pictures on file.
    auto* outra = abre();
    EXPECT_TRUE(outra->ImBotao.at(0)->pixmap().isNull());
    EXPECT_FALSE(outra->ImBotao.at(2)->pixmap().isNull());
}

TEST_F(TelaConfiguracao, ClinicLogoIsPickedIntoItsFileAndShownOnThePage) {
    const QString pequena = figura(QStringLiteral("clinica.bmp"), QSize(120, 80), "BMP");
    const QString grande = figura(QStringLiteral("grande.bmp"), QSize(400, 120), "BMP");
    QString escolhido = pequena;
    // A hook shared by the whole program that answers in place of the picture dialog. It refers to
    // a variable of this test, so it is cleared before the test ends.
    EscolheArquivoFotoGancho = [&](const QString&) { return escolhido; };
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Clínica"));
    ASSERT_NE(t->ImLogoDental, nullptr);
    EXPECT_TRUE(t->ImLogoDental->pixmap().isNull());
    clica(t->ImLogoDental);
    const QString arquivo = pasta_->caminho() + QStringLiteral("/imagem/logodental.bmp");
    // The chosen picture is copied to the program's own place under imagem, whatever the name of
    // the file it came from.
    EXPECT_EQ(QImage(arquivo).size(), QSize(120, 80));
    EXPECT_EQ(t->ImLogoDental->pixmap().size(), QSize(120, 80));
    SalvaCaptura(t, QStringLiteral("configuracao-global-clinica"));
    // Wider than 300 pixels: refused, the file stays.
    escolhido = grande;
    apresentador.limpa();
    clica(t->ImLogoDental);
    // One message, and the stored logo still has the size of the first picture: 400 is over the
    // limit of 300, while 120 was within it.
    EXPECT_EQ(apresentador.textos().size(), 1);
    EXPECT_EQ(QImage(arquivo).size(), QSize(120, 80));
    EscolheArquivoFotoGancho = nullptr;
}

TEST_F(TelaConfiguracao, CounterPictureOpensTheViewerOrSaysWhyNot) {
    const QString existe = figura(QStringLiteral("balcao.png"), QSize(44, 52), "PNG");
    auto* t = abre();
    QStringList vistos;
    // Receives the path in place of the picture viewer, so the test can tell whether it was opened
    // and with what.
    t->visualizaImagem = [&](const QString& arquivo) { vistos << arquivo; };
    t->EscolheEntrada(QStringLiteral("Morneta"));
    ASSERT_NE(t->ImBalcao, nullptr);
    auto* caminho = qobject_cast<QLineEdit*>(t->CampoConfigurado(QStringLiteral("configgrl"), QStringLiteral("mornetaimagembalcao")));
    ASSERT_NE(caminho, nullptr);
    // A case with a message expects a refusal. The one without a message is the picture that
    // exists, and expects the viewer.
    const struct {
        QString caminho;
        QString mensagem;
    } casos[] = {
        {QString(), QStringLiteral("MARIA, caminho da imagem vazio !!!")},
        {QStringLiteral("C:\\fotos\\nenhuma.jpg"), QStringLiteral("MARIA, [C:\\fotos\\nenhuma.jpg] caminho da imagem não encontrada !!!")},
        {existe, QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho.toStdString());
        vistos.clear();
        apresentador.limpa();
        // The path is put in the box without leaving the field or saving, so the button has to go
        // by the text shown.
        caminho->setText(c.caminho);
        t->ImBalcao->click();
        EXPECT_EQ(apresentador.textos(), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
        // Exactly one of the two happens in each case: either a message and no viewer, or the
        // viewer with the path and no message.
        EXPECT_EQ(vistos, c.mensagem.isEmpty() ? QStringList{existe} : QStringList{});
    }
    EXPECT_FALSE(t->ImBalcao->icon().isNull());
}

TEST_F(TelaConfiguracao, MachineNumberCaptionOpensTheChooserAndRereadsTheRow) {
    int chamadas = 0;
    // Takes the place of the machine chooser and changes the row directly in the database. The
    // window can show the new number only if it reads the row again after the chooser returns.
    EscolheMaquinaGancho = [&] {
        ++chamadas;
        local->executa(QStringLiteral("update configgrla0 set numerocaixa='b7'"));
    };
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Micro Local"));
    ASSERT_NE(t->LbNumeroMaquina, nullptr);
    EXPECT_EQ(t->LbNumeroMaquina->text(), QStringLiteral("Número da Máquina"));
    clica(t->LbNumeroMaquina);
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(t->Registros().ConfigMaq.campo(u"numerocaixa").comoTexto(), QStringLiteral("b7"));
    auto* numero = qobject_cast<QLineEdit*>(t->CampoConfigurado(QStringLiteral("configgrl"), QStringLiteral("numerocaixa")));
    ASSERT_NE(numero, nullptr);
    EXPECT_EQ(numero->text(), QStringLiteral("b7"));
    // The hook counts into a variable of this test and must not stay behind once that variable is
    // gone.
    EscolheMaquinaGancho = nullptr;
}

TEST_F(TelaConfiguracao, PastedLetterheadAndWorkshopLogoAreStoredWithTheSave) {
    QImage timbre(718, 97, QImage::Format_RGB32);
    timbre.fill(Qt::blue);
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Timbrado"));
    ASSERT_NE(t->ImTimbradoTopo, nullptr);
    QGuiApplication::clipboard()->setImage(timbre);
    cola(t->ImTimbradoTopo);
    EXPECT_EQ(t->ImTimbradoTopo->imagem().size(), QSize(718, 97));
    // The paste goes only to the picture that received the key: the foot of the letterhead stays
    // empty.
    EXPECT_TRUE(t->ImTimbradoRodape->imagem().isNull());
    SalvaCaptura(t, QStringLiteral("configuracao-global-timbrado"));
    t->GravarConfigClick();
    // Reads a picture column through text: the database gives the bytes in hexadecimal, which are
    // turned back into bytes and decoded as an image. Content that is not an image gives a size of
    // 0 by 0 and fails the comparison.
    const auto gravada = [this](const QString& tabela, const QString& coluna) {
        return QImage::fromData(QByteArray::fromHex(
                                    Rede(QStringLiteral("select hex(") + coluna + QStringLiteral(") from ") + tabela).toLatin1()))
            .size();
    };
    EXPECT_EQ(gravada(QStringLiteral("configventro"), QStringLiteral("sindicatologotop")), QSize(718, 97));

    // The workshop's logo file is written when its own tab is the one saved.
    QImage verso(743, 65, QImage::Format_RGB32);
    verso.fill(Qt::darkGreen);
    QGuiApplication::clipboard()->setImage(verso);
    t->EscolheEntrada(QStringLiteral("Oficina"));
    auto* abas = t->findChild<QTabWidget*>(QStringLiteral("PgOficina1"));
    auto* logo = t->findChild<ImagemDados*>(QStringLiteral("ImLogoOficina"));
    ASSERT_NE(abas, nullptr);
    ASSERT_NE(logo, nullptr);
    cola(logo);
    EXPECT_EQ(logo->imagem().size(), QSize(743, 65));
    const QString arquivo = pasta_->caminho() + QStringLiteral("/bmp/logoverso.bmp");
    // With the first tab in front, the save writes the logo's column but not the file. The second
    // save, with the logo's own tab in front, writes the file as well, in BMP and in JPG.
    abas->setCurrentIndex(0);
    t->GravarConfigClick();
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(gravada(QStringLiteral("configoficina"), QStringLiteral("logomarcaoficina")), QSize(743, 65));
    abas->setCurrentWidget(logo->parentWidget());
    t->GravarConfigClick();
    EXPECT_EQ(QImage(arquivo).size(), QSize(743, 65));
    EXPECT_EQ(QImage(pasta_->caminho() + QStringLiteral("/bmp/logoverso.JPG")).size(), QSize(743, 65));
}

TEST_F(TelaConfiguracao, ContractModelPreviewsTheirTemplateWithTheCustomersData) {
    // The first contract has a name and the second an empty one, which gives the tabs "Contrato
    // LOCAÇÃO" and "Contrato 2". The heading kind '1' of the first is what leads to the template
    // "contratocab1" further down.
    rede->executa(QStringLiteral("update configtavimax set contrato1nome='LOCAÇÃO', contrato2nome='', "
                                 "contrato1tipocabecalho='1', modelocontrato1='{\\\\rtf1 Cláusula primeira}'"));
    // ACME has a company's number and JOSE none; this decides whether the preview receives "CGC"
    // or "CPF" as its last text.
    rede->executa(QStringLiteral("insert into cliente (fantasia,cgc) values ('ACME','12.345.678/0001-90'),('JOSE','')"));
    // The sale's tables have to exist, though empty, for model 4 to open its queries of items and
    // instalments and count zero in them.
    for (const char* chave : {"venda", "vendadet", "recpag"}) Declara(chave);
    FormProceda->NomeEmpresa = QStringLiteral("LOJA MODELO LTDA");
    FormProceda->CidadePadrao = QStringLiteral("Campinas");
    auto* t = abre();
    // What one preview handed to the report. The counts start at -1, which stands for a query that
    // is not open and differs from 0, an open query without rows.
    struct Execucao {
        QStringList textos;
        QString fantasia;
        int itens = -1, parcelas = -1;
    };
    QList<Execucao> execucoes;
    // Takes the place of the report. The values are copied here because the data module behind
    // DbFrp exists only while the preview runs and is gone when the test looks at the results.
    t->executaContrato = [&](const QString& modelo, const QString& t1, const QString& t2, const QString& t3) {
        Execucao e{{modelo, t1, t2, t3}};
        TDbFrp* m = DbFrp();
        if (m && m->Zq(2)->ativo() && !m->Zq(2)->vazio()) e.fantasia = m->Zq(2)->campo(u"fantasia").comoTexto();
        if (modelo.startsWith(QLatin1String("contrato4"))) {
            e.itens = m->Zq(3)->ativo() ? m->Zq(3)->totalRegistros() : -1;
            e.parcelas = m->Zq(4)->ativo() ? m->Zq(4)->totalRegistros() : -1;
        }
        execucoes << e;
        return true;
    };
    t->EscolheEntrada(QStringLiteral("Contrato"));
    ASSERT_NE(t->PgContrato1, nullptr);
    ASSERT_EQ(t->PgContrato1->count(), 4);
    EXPECT_EQ(t->PgContrato1->tabText(0), QStringLiteral("Contrato LOCAÇÃO"));
    EXPECT_EQ(t->PgContrato1->tabText(1), QStringLiteral("Contrato 2"));
    EXPECT_TRUE(t->ModeloContrato.at(0)->documento()->toPlainText().contains(QStringLiteral("Cláusula primeira")));
    SalvaCaptura(t, QStringLiteral("configuracao-global-contrato"));

    t->ModeloContrato.at(3)->defineConteudo(QStringLiteral("Cláusulas da venda"));
    // The expected date follows the program's own date when it is set and the computer's
    // otherwise, so the test does not depend on the day it runs.
    const QString hoje = QStringLiteral("Campinas, ") + DataExtenso(DataHoje.isValid() ? DataHoje : QDate::currentDate());
    // A null message means that the preview must run. The first two cases are refused for
    // different reasons: no customer, then a customer but no clauses. The other two are a company
    // with the clauses stored above and a person with those just put into model 4.
    const struct {
        int modelo;
        const char* cliente;
        const char16_t* mensagem;
        QStringList textos;
        const char* fantasia;
    } casos[] = {
        {1, "", u"MARIA, defina o nome do cliente pra fazer o teste de impressão do contrato modelo 1 !!!", {}, ""},
        {2, "ACME", u"MARIA, defina primeiro as cláusulas do contrato modelo 2 !!!", {}, ""},
        {1, "ACME", nullptr, {QStringLiteral("contratocab1-17012017.fr3"), QStringLiteral("LOJA MODELO LTDA"), hoje, QStringLiteral("CGC")}, "ACME"},
        {4, "JOSE", nullptr, {QStringLiteral("contrato4-17022017.fr3"), QStringLiteral("LOJA MODELO LTDA"), hoje, QStringLiteral("CPF")}, "JOSE"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        execucoes.clear();
        apresentador.limpa();
        // Models are numbered from 1 and their controls indexed from 0.
        t->EdClienteContrato.at(c.modelo - 1)->setText(QString::fromLatin1(c.cliente));
        t->PreviewContratoClick(c.modelo);
        if (c.mensagem) {
            EXPECT_EQ(apresentador.textos(), QStringList{QString::fromUtf16(c.mensagem)});
            EXPECT_TRUE(execucoes.isEmpty());
            continue;
        }
        ASSERT_EQ(execucoes.size(), 1);
        EXPECT_EQ(execucoes.first().textos, c.textos);
        EXPECT_EQ(execucoes.first().fantasia, QString::fromLatin1(c.fantasia));
        // A customer without sales: the sale's items and instalments are empty.
        if (c.modelo == 4) {
            EXPECT_EQ(execucoes.first().itens, 0);
            EXPECT_EQ(execucoes.first().parcelas, 0);
        }
        // Each preview must free its data module, so that the next one starts with queries of its
        // own.
        EXPECT_EQ(DbFrp(), nullptr);
    }

    // "Fonte" formats the selected text of the model shown.
    t->PgContrato1->setCurrentIndex(0);
    // Takes the place of the font dialog; returning true means that the choice was accepted.
    t->escolheFonte = [](QFont& f) {
        f.setPointSize(18);
        f.setBold(true);
        return true;
    };
    QTextEdit* texto = t->ModeloContrato.at(0)->texto();
    texto->setFocus();
    // The font goes to the selected text only, so without a selection there would be nothing to
    // format.
    texto->selectAll();
    t->FonteContrato1Click();
    QTextCursor cursor(texto->document());
    // A cursor's format is that of the character before it, so position 2 looks at the second
    // letter of the text.
    cursor.setPosition(2);
    EXPECT_EQ(cursor.charFormat().fontPointSize(), 18);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    t->GravarConfigClick();
    const QString gravado = Rede(QStringLiteral("select modelocontrato1 from configtavimax"));
    // RTF gives font sizes in half points, so 18 points are written as 36.
    EXPECT_TRUE(gravado.contains(QStringLiteral("\\fs36"))) << gravado.toStdString();
    EXPECT_TRUE(gravado.contains(QStringLiteral("\\b"))) << gravado.toStdString();
}

TEST_F(TelaConfiguracao, ClosingHandsTheCompanyLogoToTheProgram) {
    TVariaveis variaveis;
    // The program's shared variables point at an object of this test for as long as it runs; the
    // order of the last two lines depends on it.
    Variaveis = &variaveis;
    QImage verde(24, 12, QImage::Format_RGB32);
    verde.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    verde.save(&buffer, "PNG");
    QLabel figura;
    {
        auto* t = abre();
        // The label handed over here is the one that must show the logo once the editor closes.
        t->MontaTela(&figura);
        Consulta& g = t->Registros().ConfigGeral;
        g.edita();
        g.campo(u"logomarca").defineBytes(bytes);
        // The logo is written directly in the row, so when the window closes it is already stored.
        // Closing then passes it on both to the shared variables and to the label.
        g.grava();
        t->close();
    }
    EXPECT_EQ(variaveis.LogoEmpresa.size(), QSize(24, 12));
    EXPECT_EQ(figura.pixmap().size(), QSize(24, 12));
    // Deleted here and not left to TearDown, which runs after the local variables of this test are
    // gone. The window goes first, while the shared pointer still leads to a live object.
    delete tela;
    Variaveis = nullptr;
}

}  // namespace

namespace {

// Types the value into the page's control as the user does.
void DigitaNoCampo(QWidget* w, const QString& valor) {
    // A memo takes its text whole and gets no focus-out. Only the single-line boxes below are
    // typed key by key and then left.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        memo->setFocus();
        memo->setPlainText(valor);
        return;
    }
    if (auto* lista = qobject_cast<QComboBox*>(w)) {
        const int i = lista->findText(valor);
        // The value must be one the list offers. On failure this returns from the helper alone,
        // and the test that called it goes on.
        ASSERT_GE(i, 0) << valor.toStdString();
        lista->setCurrentIndex(i);
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the person, so it is emitted here for whatever listens to it.
        emit lista->activated(i);
        return;
    }
    auto* e = qobject_cast<QLineEdit*>(w);
    ASSERT_NE(e, nullptr);
    e->setFocus();
    // With everything selected the first key replaces the old content instead of adding to it.
    e->selectAll();
    for (const QChar c : valor) {
        // The key code is 0 because the box takes the character from the event's text.
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &k);
    }
    // Leaving the field is what starts its check, so a value typed here can be refused as it would
    // be on the page.
    QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &sai);
}

// Numbers compare by value, whatever their separator and decimals.
QString Normaliza(QString t) {
    bool numero = false;
    // First try: the dot as thousands separator and the comma as decimal one. "12,50" becomes
    // 12.5.
    const double v = QString(t).replace(u'.', QString()).replace(u',', u'.').toDouble(&numero);
    // A text with a dot is not settled here: "12.00" would be read as 1200. The second try reads
    // it as it stands and gives "12". A text that has both signs, such as "1.234,50", fails there
    // and is returned unchanged.
    if (numero && !t.contains(u'.')) return QString::number(v);
    const double v2 = t.toDouble(&numero);
    return numero ? QString::number(v2) : t;
}

// Reads the same three kinds of control that DigitaNoCampo fills; for any other it gives an empty
// text.
QString TextoDoCampo(QWidget* w) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText();
    if (auto* lista = qobject_cast<QComboBox*>(w)) return lista->currentText();
    auto* e = qobject_cast<QLineEdit*>(w);
    return e ? e->text() : QString();
}

}  // namespace

// The settings of the sales documents' pages, the grid titles, the automatic
// recount and the general ones that had no page: each typed on its page,
// saved with the button and shown again by a new editor.
TEST_F(TelaConfiguracao, DocumentPagesAndTheGeneralSettingsAreTypedSavedAndShownAgain) {
    // The default customer typed on the service order page is this one.
    rede->executa(QStringLiteral("insert into cliente (fantasia) values ('LOJA CENTRO')"));
    // The values are written in the form Normaliza gives back, because only what is read is passed
    // through it: a stored 12.00 and a shown "12,00" both compare equal to "12".
    const struct {
        const char *entrada, *tabela, *coluna, *valor;
    } casos[] = {
        {"Ordem de Serviço", "configgeral", "servicomemo", "Garantia de 90 dias"},
        {"Ordem de Serviço", "configgeral", "ServicoFuncionario", "JOANA"},
        {"Ordem de Serviço", "configgeral", "clientepadrao", "LOJA CENTRO"},
        {"Orçamento", "configgeral", "orcamentomemo", "Validade sujeita a estoque"},
        {"Orçamento", "configgeral", "diasorcamentocancelar", "15"},
        {"Pré Pedido", "configgeral", "prepedidomemo", "Pré pedido sem valor fiscal"},
        {"Pedido de Cliente", "configgeral", "pedidomemo", "Entrega em 10 dias"},
        {"Reserva", "configgeral", "diasreservacancelar", "7"},
        {"Grade", "configgeral", "titulograde1", "Tamanho"},
        {"Grade", "configgeral", "titulograde2", "Cor"},
        {"Contagem de estoque", "configgrl", "minutosautocontagem", "30"},
        {"Movimentação de Estoque", "configgeral", "tipoordenacao", "[Cliente] (Decrescente)"},
        {"Geral Rede", "configgeral", "percentualdevolucaoconsignacao", "12"},
        {"Geral Rede", "configgeral", "enderecoservidorloginrede", "SERVIDOR01"},
        {"Geral Rede", "configgeral", "metodocustomedio", "Ponderada"},
        {"Cliente", "configtablet", "vidaextratopapel", "EPSON TM-T20"},
        {"Sped, Sintegra e DMS", "configgeral", "CodigoConvenio", "3"},
        {"Sped, Sintegra e DMS", "configgeral", "CodigoNatureza", "1"},
        {"Sped, Sintegra e DMS", "configgeral", "CodigoArquivo", "2"},
    };
    auto* t = abre();
    for (const auto& c : casos) {
        // The page is brought to the front before its field is asked for, as the field must be
        // visible to be typed in.
        t->EscolheEntrada(QString::fromUtf8(c.entrada));
        QWidget* w = t->CampoConfigurado(QString::fromLatin1(c.tabela), QString::fromLatin1(c.coluna));
        ASSERT_NE(w, nullptr) << c.coluna;
        EXPECT_TRUE(w->isVisible()) << c.coluna;
        DigitaNoCampo(w, QString::fromUtf8(c.valor));
    }
    apresentador.limpa();
    // One save for the values typed on all the pages: changing pages in between must not lose any
    // of them.
    t->GravarConfigClick();
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("Alterações Gravadas !!!")});
    for (const auto& c : casos) {
        const QString coluna = QString::fromLatin1(c.coluna);
        const QString tabela = QString::fromLatin1(c.tabela);
        // The workstation's table is read with the fixture's own helper, the others from the
        // network database.
        const QString lido = tabela == u"configgrl" ? maquina(coluna)
                                                     : Rede(QStringLiteral("select ") + coluna + QStringLiteral(" from ") + tabela);
        EXPECT_EQ(Normaliza(lido), QString::fromUtf8(c.valor)) << c.coluna;
    }
    // A new window has to take the values from the database, whereas the old one could still be
    // showing what was typed.
    delete tela;
    t = abre();
    for (const auto& c : casos) {
        t->EscolheEntrada(QString::fromUtf8(c.entrada));
        QWidget* w = t->CampoConfigurado(QString::fromLatin1(c.tabela), QString::fromLatin1(c.coluna));
        ASSERT_NE(w, nullptr) << c.coluna;
        const QString mostrado = TextoDoCampo(w);
        EXPECT_EQ(Normaliza(mostrado), QString::fromUtf8(c.valor)) << c.coluna;
    }
    t->EscolheEntrada(QStringLiteral("Ordem de Serviço"));
    SalvaCaptura(t, QStringLiteral("configuracao-ordem-servico"));
}

// What the sales screen and the quotation's print read from the page
// "Movimentação de Estoque": the captions of the three extra line fields,
// which the sign-in's load hands to the sales screen, and the network option
// of the quotation printed without prices in the page's option tree (from
// the program's own catalogue), which the print reads.
TEST_F(TelaConfiguracao, MovementPageCarriesTheExtraFieldCaptionsAndTheQuotationWithoutPrices) {
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Movimentação de Estoque"));
    // Pairs each column with the member of the global settings that must receive it, through a
    // pointer to member, so that one loop can check all three.
    const struct {
        const char *coluna, *valor;
        QString TConfigGlobal::*lido;
    } campos[] = {
        {"nomemovimentoextra1", "Placa", &TConfigGlobal::NomeMovimentoExtra1},
        {"nomemovimentoextra2", "Chassi", &TConfigGlobal::NomeMovimentoExtra2},
        {"nomemovimentoextra3", "Km", &TConfigGlobal::NomeMovimentoExtra3},
    };
    for (const auto& c : campos) {
        QWidget* w = t->CampoConfigurado(QStringLiteral("configgeral"), QString::fromLatin1(c.coluna));
        ASSERT_NE(w, nullptr) << c.coluna;
        DigitaNoCampo(w, QString::fromLatin1(c.valor));
    }
    SalvaCaptura(t, QStringLiteral("configuracao-campos-extras"));
    t->GravarConfigClick();
    // The save writes the database only as far as this test relies on it; the settings in memory
    // are loaded again here, as at sign-in, before they are compared.
    SetConfiguracaoGlobal();
    for (const auto& c : campos) EXPECT_EQ(ConfigGlobal.*(c.lido), QString::fromLatin1(c.valor)) << c.coluna;

    const QString semPreco = QStringLiteral("movimentoimprimaorcamentosempreco");
    QTreeWidgetItem* opcao = nullptr;
    // Looks through the trees of all the pages and keeps the first hit, so the test does not need
    // the name of the tree that holds the option.
    for (QTreeWidget* a : t->findChildren<QTreeWidget*>())
        if (!opcao) opcao = folha(a, semPreco);
    ASSERT_NE(opcao, nullptr);
    EXPECT_FALSE(ConfigAtiva(semPreco));
    emit opcao->treeWidget()->itemDoubleClicked(opcao, 0);
    // Read right after the double click, with no save: the switch already counts for whoever asks
    // for the option.
    EXPECT_TRUE(ConfigAtiva(semPreco));
}

// A default employee who was dismissed is refused on leaving the field and
// never reaches the row.
TEST_F(TelaConfiguracao, ServiceOrderDefaultEmployeeMustBeActive) {
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Ordem de Serviço"));
    auto* e = qobject_cast<QLineEdit*>(t->CampoConfigurado(QStringLiteral("configgeral"), QStringLiteral("ServicoFuncionario")));
    ASSERT_NE(e, nullptr);
    apresentador.limpa();
    DigitaNoCampo(e, QStringLiteral("PEDRO"));
    QApplication::processEvents();
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("MARIA, Conteúdo Inexistente [PEDRO] !!!")});
    apresentador.limpa();
    t->GravarConfigClick();
    // The refused name is still in the box when the save is asked for. The save must then repeat
    // the refusal and not report success, and the column stays empty.
    QApplication::processEvents();
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("MARIA, Conteúdo Inexistente [PEDRO] !!!")});
    EXPECT_EQ(geral(QStringLiteral("ifnull(ServicoFuncionario,'')")), QString());
}

// The fiscal page's PIS and COFINS CSTs typed beside the default sale CFOP,
// and the page saved by a click on Salvar or by Alt+S: a CFOP the table of
// natures lacks is refused once, in its box, and nothing typed is lost nor
// written (the CFOP stored before stays); the CFOP corrected, typed without
// its dot, the next save stores everything, the CFOP as the table has it.
TEST_F(TelaConfiguracao, ARefusedLookUpValueKeepsWhatWasTypedBesideIt) {
    Declara("natureza");
    // The codes are stored with a dot and typed below without it, which shows that the look-up
    // accepts both and puts the table's form in the box.
    rede->executa(QStringLiteral("insert into natureza (codigo,descricao) values ('5.102','VENDA DE MERCADORIA'),"
                                 "('5.405','VENDA COM SUBSTITUICAO')"));
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Nota Fiscal eletrônica e Consumidor"));
    auto* pis = qobject_cast<QLineEdit*>(t->CampoConfigurado(QStringLiteral("configgeral"), QStringLiteral("cstpis")));
    auto* cofins = qobject_cast<QLineEdit*>(t->CampoConfigurado(QStringLiteral("configgeral"), QStringLiteral("cstcofins")));
    auto* cfop = qobject_cast<QLineEdit*>(t->CampoConfigurado(QStringLiteral("configgeral"), QStringLiteral("caixacfopnfcecab")));
    ASSERT_TRUE(pis && cofins && cfop);
    // The keys below are pressed as a person would press them and not sent to a given widget, so
    // the window has to be the active one to receive them.
    QApplication::setActiveWindow(t);
    ApresentadorModal pessoa;
    // Clicks into the box, selects what is there and types over it. Clicking also makes the focus
    // really leave the box used before.
    const auto digita = [](QLineEdit* caixa, const QString& texto) {
        Pessoa::Clica(caixa, caixa->rect().center());
        caixa->selectAll();
        Pessoa::Digita(texto);
    };
    // Joins the three stored values, as in "49|49|5.102". concat_ws skips nulls, so without ifnull
    // a column never filled would also lose its separator and the places would shift.
    const auto gravado = [&] {
        return geral(QStringLiteral("concat_ws('|',ifnull(cstpis,''),ifnull(cstcofins,''),ifnull(caixacfopnfcecab,''))"));
    };
    // The order of the two cases matters: the second expects to find stored what the first one
    // saved.
    const struct {
        const char *via, *cst, *antes, *cfop, *guardado;
    } casos[] = {{"clique", "49", "||", "5102", "5.102"}, {"Alt+S", "99", "49|49|5.102", "5405", "5.405"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.via);
        // Saves in the way the case names, after clearing the messages, so that what is read
        // afterwards belongs to this save alone. The wait lets a message that comes after the
        // focus change arrive.
        const auto salva = [&] {
            pessoa.limpa();
            if (QByteArray(c.via) == "clique") Pessoa::ClicaPelaJanela(t->GravarConfig, t->GravarConfig->rect().center());
            else Pessoa::Aperta(Qt::Key_S, QString(), Qt::AltModifier);
            Pessoa::Espera();
        };
        const QString cst = QString::fromLatin1(c.cst);
        digita(pis, cst);
        digita(cofins, cst);
        // The CFOP is typed last, so it still has the focus when the save begins and its check
        // happens as part of the save.
        digita(cfop, QStringLiteral("9999"));
        salva();
        // The wrong value could be noticed both on leaving the box and by the save, yet the person
        // must be told once only.
        EXPECT_EQ(pessoa.textos(), QStringList{QStringLiteral("MARIA, Conteúdo Inexistente [9999] !!!")});
        EXPECT_EQ(gravado(), QString::fromLatin1(c.antes));
        // The two good values stay typed beside the refused one, though none of the three has been
        // written.
        EXPECT_EQ(pis->text() + u'|' + cofins->text() + u'|' + cfop->text(), cst + u'|' + cst + QStringLiteral("|9999"));
        EXPECT_EQ(QApplication::focusWidget(), cfop);
        if (QByteArray(c.via) == "clique") {
            t->resize(1366, 740);
            SalvaCaptura(t, QStringLiteral("configuracao-nfe-cfop-recusado"));
        }

        digita(cfop, QString::fromLatin1(c.cfop));
        salva();
        EXPECT_EQ(pessoa.textos(), QStringList{QStringLiteral("Alterações Gravadas !!!")});
        // After the correction one save writes all three, and 5102 goes into the column as 5.102.
        EXPECT_EQ(gravado(), cst + u'|' + cst + u'|' + QString::fromLatin1(c.guardado));
        EXPECT_EQ(cfop->text(), QString::fromLatin1(c.guardado));
    }
    SalvaCaptura(t, QStringLiteral("configuracao-nfe-cfop-gravado"));
}

// The grid captions open the registers of the descriptions; the booklet
// and cheque buttons open their editors once.
TEST_F(TelaConfiguracao, GridCaptionsAndLayoutEditorButtonsOpenTheirScreens) {
    LimpaRegistroFormularios();
    QStringList abertos;
    for (const char* classe : {"TDefineCarne", "TDefineCheque"}) {
        const QString nome = QString::fromLatin1(classe);
        // Each creation is noted, so the list shows how many windows were made and not how many
        // clicks there were. The function refers to the local list, which is why the registry is
        // emptied before the test ends.
        RegistraFormulario(nome, [nome, &abertos] {
            abertos << nome;
            auto* w = new QWidget;
            w->setObjectName(nome);
            return w;
        });
    }
    RegistraEntrada(QStringLiteral("TDefineCheque"), QStringLiteral("MostraConfiguracaoCheque"),
                    [](QWidget* w, const PedidoEntrada&) { w->show(); });
    // The register of a description table, standing in, records what it opens.
    const EditorTabela editor = EditorTabelaCadastro(QStringLiteral("gradedesc1"), QStringLiteral("M"));
    ASSERT_FALSE(editor.classe.isEmpty());
    QStringList tabelas;
    // The class is registered once, under the name the editor itself would ask for; the loop below
    // adds one entry for each of the two tables.
    RegistraFormulario(editor.classe, [] { return new QWidget; });
    for (const char* t : {"gradedesc1", "gradedesc2"}) {
        const EditorTabela e = EditorTabelaCadastro(QString::fromLatin1(t), QStringLiteral("M"));
        const QString tabela = QString::fromLatin1(t);
        // The table's name is captured by value, since the variable ends with each turn of the
        // loop, while the list of opened tables is shared by reference.
        RegistraEntrada(e.classe, e.entrada, [&tabelas, tabela](QWidget* w, const PedidoEntrada&) {
            tabelas << tabela;
            w->deleteLater();
        });
    }
    // The list of rights belongs to an object shared with the fixture, so it is kept here and put
    // back once the two captions have been clicked.
    const QStringList guardaDireitos = proceda->ListaDireitos;
    // The second description's register is not open to this user.
    proceda->ListaDireitos = {QStringLiteral("gradedesc1ver")};
    auto* t = abre();
    t->EscolheEntrada(QStringLiteral("Grade"));
    for (const char* rotulo : {"Lbtitulograde1", "Lbtitulograde2"}) {
        auto* l = t->findChild<QLabel*>(QString::fromLatin1(rotulo));
        ASSERT_NE(l, nullptr) << rotulo;
        clica(l);
    }
    EXPECT_EQ(tabelas, QStringList{QStringLiteral("gradedesc1")});
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("você não tem direito a ver essa tabela")));
    proceda->ListaDireitos = guardaDireitos;
    t->EscolheEntrada(QStringLiteral("Boleto bancário"));
    auto* carne = t->findChild<QPushButton*>(QStringLiteral("BtConfigurarCarne"));
    auto* cheque = t->findChild<QPushButton*>(QStringLiteral("BtConfigurarCheque"));
    ASSERT_NE(carne, nullptr);
    ASSERT_NE(cheque, nullptr);
    carne->click();
    // The second click on each button finds the window already open and must not create another:
    // two names in the list for four clicks.
    carne->click();
    cheque->click();
    cheque->click();
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("TDefineCarne"), QStringLiteral("TDefineCheque")}));
    // These windows do not belong to the fixture, so the test deletes them itself, finding each by
    // its class name before the registry is emptied.
    for (const QString& nome : abertos) delete InstanciaFormulario(nome);
    LimpaRegistroFormularios();
}

