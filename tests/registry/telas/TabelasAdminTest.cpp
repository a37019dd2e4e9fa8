// The registration window on the test server (offscreen): display modes,
// the insert and edit guards, two windows on two tables, the openers the
// menus reach, and the version table's pages (which also draws
// docs/screenshots/tabelas-admin.png when ZV_CAPTURA_TELAS names a folder).

#include "support/ApresentadorModal.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"
#include "support/Pessoa.h"
#include "support/SqlTeste.h"
#include "support/ConvencoesTeste.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/ImageGen.h"
#include "registry/TabDb.h"
#include "registry/telas/TabelasAdmin.h"
#include "schema/CarregaConfiguracao.h"
#include "shell/FramesMenu.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {

QString Q(const char* t) { return QString::fromUtf8(t); }

class Janela : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        banco().executa(Q("create table cidade (recno int auto_increment primary key, cidadecodigo varchar(10), "
                          "cidade varchar(40))"));
        banco().executa(Q("insert into cidade (cidadecodigo, cidade) values ('1','Campinas'),('2','Limeira'),('3','Itu')"));
        LimpaRegistroFormularios();
    }
    void TearDown() override {
        // Deleting a window deletes its pop-ups, top-level widgets too.
        QList<QPointer<QWidget>> janelas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"TabelasAdmin") janelas << w;
        for (const QPointer<QWidget>& w : janelas) delete w.data();
        LimpaRegistroFormularios();
        SqlTeste::TearDown();
    }
    // A window on a generic table, its buttons granted or not.
    std::unique_ptr<TTabelasAdmin> janela(const QString& tabela, bool direitos, const QString& modo = QString()) {
        auto w = std::make_unique<TTabelasAdmin>();
        w->Geral();
        const QString chave = direitos ? Q("true") : Q("false");
        for (const char* b : {"BtIncluir", "BtEditar", "BtExcluir"}) ConfiguraBotao(w->botao(Q(b)), chave, Q("40"));
        w->Tabela().TabGen.setSql(Q("select * from ") + tabela);
        w->DefineTabela(&w->Tabela().TabGen, Q("Tabela de ") + tabela, modo, QString(), false, QString(), tabela);
        return w;
    }
    int coluna(TTabelasAdmin& w, const char* campo) { return w.IndexFieldGrid(Q(campo)); }
    // The register of `tabela` sorted by `ordem`, every button allowed, shown and active.
    void abreRegistro(TTabelasAdmin& w, const char* tabela, const char* titulo, const char* ordem) {
        w.Geral();
        for (const char* b : {"BtIncluir", "BtEditar", "BtExcluir"}) ConfiguraBotao(w.botao(Q(b)), Q("true"), Q("40"));
        w.Tabela().TabGen.setSql(Q("select * from %1 order by %2").arg(Q(tabela), Q(ordem)));
        w.DefineTabela(&w.Tabela().TabGen, Q(titulo), QString(), QString(), false, QString(), Q(tabela));
        w.show();
        QApplication::setActiveWindow(&w);
        Pessoa::Espera();
    }
};

}  // namespace

TEST_F(Janela, DisplayModesOpenShowAndCountAsAsked) {
    const struct {
        const char* modo;
        bool aberta, modal;
        const char* legenda;
    } casos[] = {
        {"", true, false, " Cidades - 3 Registro(s)"},
        {"M", true, true, " Cidades - 3 Registro(s)"},
        {"3", true, false, " Cidades - 3 Registro(s)"},
        {"0", false, true, " Cidades"},
        {"abc", false, true, " Cidades"},
    };
    for (const auto& c : casos) {
        TTabelasAdmin w;
        w.Geral();
        w.Tabela().TabGen.setSql(Q("select * from cidade"));
        bool modalVisto = false, visivelVisto = false;
        QTimer::singleShot(0, &w, [&] {
            modalVisto = w.isModal() || w.windowModality() != Qt::NonModal;
            visivelVisto = w.isVisible();
            if (modalVisto) w.close();
        });
        w.DefineTabela(&w.Tabela().TabGen, Q("Cidades"), Q(c.modo), QString(), false, QString(), Q("cidade"));
        QCoreApplication::processEvents();
        EXPECT_EQ(w.Tabela().TabGen.ativo(), c.aberta) << c.modo;
        EXPECT_EQ(modalVisto, c.modal) << c.modo;
        EXPECT_TRUE(visivelVisto) << c.modo;
        EXPECT_EQ(w.windowTitle(), Q(c.legenda)) << c.modo;
        if (!c.modal) EXPECT_TRUE(w.isVisible()) << c.modo;
    }
    // Without a title: opened and counted, neither sized nor shown.
    TTabelasAdmin w;
    w.Geral();
    const QSize antes = w.size();
    w.Tabela().TabGen.setSql(Q("select * from cidade"));
    w.DefineTabela(&w.Tabela().TabGen, QString(), QString(), QString(), false, QString(), Q("cidade"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.size(), antes);
    EXPECT_TRUE(w.Tabela().TabGen.ativo());
    EXPECT_EQ(w.windowTitle(), Q("  - 3 Registro(s)"));
}

TEST_F(Janela, RowsComeOnlyThroughTheIncludeButtonAndEditsNeedTheRight) {
    auto w = janela(Q("cidade"), true);
    ModeloConsulta* m = w->modeloGrade();
    ASSERT_EQ(m->rowCount(), 3);
    w->Grid1->setCurrentIndex(m->index(2, 0));
    for (int i = 0; i < 3; ++i) {
        QKeyEvent baixo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(w->Grid1, &baixo);
    }
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(w->Tabela().TabGen.estado(), EstadoConsulta::Navegacao);
    w->IncluirClick();
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(w->Tabela().TabGen.estado(), EstadoConsulta::Insercao);
    w->CancelarClick();
    EXPECT_EQ(m->rowCount(), 3);

    auto semDireito = janela(Q("cidade"), false);
    semDireito->IncluirClick();
    EXPECT_EQ(semDireito->modeloGrade()->rowCount(), 3);
    apresentador_.limpa();
    ModeloConsulta* ms = semDireito->modeloGrade();
    EXPECT_FALSE(ms->setData(ms->index(0, coluna(*semDireito, "cidade")), Q("Sumaré")));
    EXPECT_EQ(apresentador_.textos(),
              QStringList{Q("ANA você não tem direito a alterar este arquivo, operação abortada !!!")});
    EXPECT_EQ(banco().consulta(Q("select cidade from cidade where recno=1")), QStringList{Q("Campinas")});
}

TEST_F(Janela, TwoWindowsOnTwoTablesEachWriteToTheirOwn) {
    banco().executa(Q("create table bairro (recno int auto_increment primary key, bairro varchar(40), taxaentrega double)"));
    banco().executa(Q("insert into bairro (bairro) values ('Centro')"));
    auto cidades = janela(Q("cidade"), true);
    auto bairros = janela(Q("bairro"), true);
    ModeloConsulta* mc = cidades->modeloGrade();
    ModeloConsulta* mb = bairros->modeloGrade();
    // Each window remembers the key of its own edit.
    cidades->AlterarClick();
    bairros->AlterarClick();
    EXPECT_EQ(cidades->Tabela().chaveAnterior(Q("cidade")), Q("Campinas"));
    EXPECT_EQ(bairros->Tabela().chaveAnterior(Q("bairro")), Q("Centro"));
    EXPECT_EQ(cidades->Tabela().chaveAnterior(Q("bairro")), QString());
    // The catalogue's title case runs in each window on its own dataset.
    EXPECT_TRUE(mc->setData(mc->index(0, coluna(*cidades, "cidade")), Q("rio claro"))) << mc->ultimaFalha().toStdString();
    EXPECT_TRUE(mb->setData(mb->index(0, coluna(*bairros, "bairro")), Q("vila nova"))) << mb->ultimaFalha().toStdString();
    EXPECT_EQ(banco().consulta(Q("select cidade from cidade order by recno")),
              (QStringList{Q("Rio Claro"), Q("Limeira"), Q("Itu")}));
    EXPECT_EQ(banco().consulta(Q("select bairro from bairro")), QStringList{Q("Vila Nova")});
    // The saves used their keys: the slots are empty again.
    EXPECT_EQ(cidades->Tabela().chaveAnterior(Q("cidade")), QString());
    EXPECT_EQ(bairros->Tabela().chaveAnterior(Q("bairro")), QString());
    // Headings and widths are each window's own.
    EXPECT_EQ(mc->headerData(coluna(*cidades, "cidade"), Qt::Horizontal).toString(), Q("Nome da cidade"));
    EXPECT_EQ(mb->headerData(coluna(*bairros, "bairro"), Qt::Horizontal).toString(), Q("Nome do bairro"));
    EXPECT_EQ(coluna(*cidades, "recno"), -1);
}

TEST_F(Janela, MenuOpensTheBorderoTableAndTheStockGroups) {
    banco().executa(Q("create table bordero (recno int auto_increment primary key, numero varchar(10), dataemissao date, "
                      "datavencimento date, datapagamento date)"));
    banco().executa(Q("insert into bordero (numero) values ('B1'),('B2')"));
    proceda().ListaDireitos = QStringList{Q("borderover"), Q("vergrupo")};
    RegistraTelasTabelas();
    std::unique_ptr<TFrameMenu> cobranca(CriaFrameMenu(Q("TFrameMenuCobranca"), nullptr));
    ASSERT_TRUE(cobranca);
    cobranca->MontaMenu();
    ASSERT_NE(cobranca->botao(Q("BtBordero")), nullptr);
    cobranca->botao(Q("BtBordero"))->click();
    auto* bordero = qobject_cast<TTabelasAdmin*>(InstanciaFormulario(Q("TTabelasAdmin")));
    ASSERT_NE(bordero, nullptr);
    EXPECT_FALSE(EhFormularioProvisorio(bordero));
    EXPECT_EQ(bordero->windowTitle(), Q(" Borderô de Recebimentos Parcelados - 2 Registro(s)"));
    EXPECT_TRUE(bordero->botao(Q("BtIncluir"))->isEnabled());
    EXPECT_FALSE(bordero->botao(Q("BtImprimir"))->isHidden());

    std::unique_ptr<TFrameMenu> estoque(CriaFrameMenu(Q("TFrameMenuEstoque"), nullptr));
    estoque->MontaMenu();
    // The stock groups open modally on the real form too (closed as soon as shown).
    QString titulo;
    QTimer::singleShot(0, [&titulo] {
        auto* g = qobject_cast<TTabelasAdmin*>(InstanciaFormulario(Q("TTabelasAdmin")));
        if (g && !EhFormularioProvisorio(g)) {
            titulo = g->windowTitle();
            g->close();
        }
    });
    estoque->botao(Q("BtGrupo"))->click();
    EXPECT_TRUE(titulo.startsWith(Q(" Grupo de Estoque - "))) << titulo.toStdString();
    bordero->close();
}

TEST_F(Janela, VersionTableShowsItsComplementaryPageAndMemo) {
    banco().executa(Q("create table versao (recno int auto_increment primary key, modulo varchar(30), versao int, "
                      "versaocompleta varchar(20), nomeresumido varchar(15), dataprimeiraversao date, dataversaoatual "
                      "datetime, so varchar(10), local varchar(60), exibir char(1), link varchar(120), descricao text)"));
    banco().executa(Q("insert into versao (modulo, versao, versaocompleta, nomeresumido, dataprimeiraversao, "
                      "dataversaoatual, link, descricao) values "
                      "('ERP', 490, '4.90.0.77', 'ERP', '2019-03-01', '2026-11-30 18:20', "
                      "'https://atualiza.exemplo/erp490.zip', 'Notas fiscais de serviço e ajustes de estoque.'), "
                      "('CAIXA', 489, '4.89.2.10', 'CAIXA', '2019-03-01', '2026-10-02 09:00', "
                      "'https://atualiza.exemplo/caixa489.zip', 'Frente de caixa.')"));
    proceda().ListaDireitos = QStringList{Q("sitetobrixversaoincluir"), Q("sitetobrixversaoalterar")};
    TTabelasAdmin w;
    w.resize(1100, 640);
    w.EditarVersao();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), Q(" Versão de Sistema - Zelvar - 2 Registro(s)"));
    EXPECT_EQ(w.OrdemTabela, Q("versao desc,modulo"));
    EXPECT_EQ(w.CamposComplementares[0], Q("link"));
    EXPECT_TRUE(w.Lb[0]->isVisibleTo(&w));
    EXPECT_EQ(w.Lb[0]->text(), Q("link"));
    EXPECT_TRUE(w.botao(Q("BtIncluir"))->isEnabled());
    EXPECT_FALSE(w.botao(Q("BtExcluir"))->isEnabled());
    EXPECT_FALSE(w.botao(Q("BtFiltro"))->isHidden());
    EXPECT_TRUE(w.Pg->isTabVisible(w.Pg->indexOf(w.PgMemo[0])));
    EXPECT_EQ(w.DbMemo[0]->toPlainText(), Q("Notas fiscais de serviço e ajustes de estoque."));
    ModeloConsulta* m = w.modeloGrade();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), Q("Versão"));
    EXPECT_EQ(m->index(0, w.IndexFieldGrid(Q("dataprimeiraversao"))).data().toString(), Q("01/03/2019"));
    EXPECT_EQ(m->index(0, w.IndexFieldGrid(Q("dataversaoatual"))).data().toString(), Q("30/11/2026 18:20"));
    const QString pasta = qEnvironmentVariable("ZV_CAPTURA_TELAS");
    if (!pasta.isEmpty()) {
        QApplication::processEvents();
        w.grab().save(pasta + Q("/tabelas-admin.png"));
    }
    w.close();
}

TEST_F(Janela, UsersTableUnblocksWithABlankAndDeletesOnlyWhenConfirmed) {
    banco().executa(Q("create table usuario (recno int auto_increment primary key, usuario varchar(25), "
                      "sistema varchar(15), bloqueio varchar(1))"));
    banco().executa(Q("insert into usuario (usuario, bloqueio) values ('ANA','S'),('JOSE','S')"));
    auto w = janela(Q("usuario"), true);
    w->BtDesbloqueioClick();
    EXPECT_EQ(banco().consulta(Q("select concat('[',bloqueio,']') from usuario order by recno")),
              (QStringList{Q("[ ]"), Q("[S]")}));
    EXPECT_EQ(w->Tabela().TabGen.campo(u"recno").comoTexto(), Q("1"));

    ConfigGlobal.confirmaexclusao = true;
    apresentador_.limpa();
    apresentador_.responde(Q("OK"));
    apresentador_.responde(Q("NAO"));
    w->ExcluirClick();
    ASSERT_EQ(apresentador_.textos().size(), 2);
    EXPECT_TRUE(apresentador_.textos()[0].startsWith(Q("ANA, atenção. Excluir um usuário não bloqueia")));
    EXPECT_EQ(apresentador_.textos()[1], Q("ANA, deseja excluir este registro ?"));
    EXPECT_EQ(banco().consulta(Q("select count(*) from usuario")), QStringList{Q("2")});
    apresentador_.responde(Q("OK"));
    apresentador_.responde(Q("SIM"));
    w->ExcluirClick();
    EXPECT_EQ(banco().consulta(Q("select usuario from usuario")), QStringList{Q("JOSE")});
}

TEST_F(Janela, DetailToolbarAddsALineUnderItsHeaderAndSavesIt) {
    banco().executa(Q("create table estoque (recno int auto_increment primary key, codigo varchar(11), empresa "
                      "varchar(15), descricao varchar(80), tipoproduto varchar(20), precocusto double, precocompra "
                      "double, precovenda double, precopromocao double, precorevenda double)"));
    banco().executa(Q("insert into estoque (codigo, empresa, descricao, tipoproduto) values "
                      "('P1','LOJA','MESA','Produto'), ('M2','LOJA','TAMPO','Matéria Prima')"));
    banco().executa(Q("create table kitprima (recno int auto_increment primary key, empresa varchar(15), codigoproduto "
                      "varchar(11), codigo varchar(11), qtde double, empresabaixa varchar(15), precocusto double, "
                      "perdapercentual double, Altura double, Largura double)"));
    banco().executa(Q("insert into kitprima (empresa, codigoproduto) values ('LOJA','P1')"));
    // The per-machine name, as the start-up sets it.
    TabelaTempEmpresaV = QStringLiteral("tempempresava0");
    banco().executa(Q("create table ") + TabelaTempEmpresaV + Q(" (descricao varchar(15))"));
    banco().executa(Q("insert into ") + TabelaTempEmpresaV + Q(" values ('LOJA')"));
    UltimaEmpresaBaixa.clear();
    auto w = std::make_unique<TTabelasAdmin>();
    w->Geral();
    for (const char* b : {"BtIncluir", "BtEditar", "BtExcluir"}) ConfiguraBotao(w->botao(Q(b)), Q("true"), Q("40"));
    w->Tabela().TabGen.setSql(Q("select * from kitprima where codigo is null"));
    w->DefineTabela(&w->Tabela().TabGen, Q("Kit"), QString(), QString(), false, QString(), Q("kitprima"));
    w->LigaDetalhe(&w->Tabela().AuxGen);
    w->Tabela().Scroll(&w->Tabela().TabGen);
    ASSERT_EQ(w->consultaDetalhe(), &w->Tabela().AuxGen);
    Consulta& det = w->Tabela().AuxGen;
    w->botao(Q("BtIncluirAux"))->click();
    ASSERT_EQ(det.estado(), EstadoConsulta::Insercao);
    EXPECT_EQ(det.campo(u"codigoproduto").comoTexto() + u'/' + det.campo(u"empresabaixa").comoTexto(), Q("P1/LOJA"));
    det.define(u"codigo", Q("M2"));
    det.define(u"qtde", Q("2"));
    w->botao(Q("BtSalvarAux"))->click();
    EXPECT_EQ(det.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(banco().consulta(Q("select concat(codigoproduto,'=',codigo,'=',empresabaixa) from kitprima where codigo "
                                 "is not null")),
              QStringList{Q("P1=M2=LOJA")});
    EXPECT_EQ(w->modeloDetalhe()->rowCount(), det.totalRegistros());
}

TEST_F(Janela, ASaveBindsTheTableAgainOnTheSavedRow) {
    auto w = janela(Q("cidade"), true);
    Consulta& q = w->Tabela().TabGen;
    ModeloConsulta* m = w->modeloGrade();
    // A new row: counted in the caption, the catalogue still applied, the
    // cursor on it.
    w->IncluirClick();
    q.define(u"cidadecodigo", Q("04.106"));
    q.define(u"cidade", Q("Sumaré"));
    w->botao(Q("BtGravar"))->click();
    EXPECT_EQ(q.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(w->windowTitle(), Q(" Tabela de cidade - 4 Registro(s)"));
    EXPECT_EQ(q.campo(u"cidade").comoTexto(), Q("Sumaré"));
    EXPECT_EQ(q.campo(u"cidadecodigo").comoTexto(), Q("4106"));
    EXPECT_EQ(m->headerData(coluna(*w, "cidade"), Qt::Horizontal).toString(), Q("Nome da cidade"));
    EXPECT_EQ(coluna(*w, "recno"), -1);
    // A row in the middle: the cursor stays on it.
    ASSERT_TRUE(m->setData(m->index(1, coluna(*w, "cidade")), Q("limeira velha"))) << m->ultimaFalha().toStdString();
    EXPECT_EQ(q.posicaoAtual(), 1);
    EXPECT_EQ(q.campo(u"cidade").comoTexto(), Q("Limeira Velha"));
    EXPECT_EQ(w->windowTitle(), Q(" Tabela de cidade - 4 Registro(s)"));
}

// The carriers' register the invoice screens' transport tab opens.
TEST_F(Janela, CarrierOpenerShowsTheCarrierTable) {
    banco().executa(Q("create table transpor (recno int auto_increment primary key, Nome varchar(60), placa varchar(15), "
                      "inscricaoestadual varchar(20), endereco varchar(50), municipio varchar(30), uf varchar(2), cnpj varchar(20), "
                      "uf2 varchar(2), rntc varchar(20))"));
    banco().executa(Q("insert into transpor (Nome, placa, uf) values ('Rápido Ltda','ABC1234','BA'),('Lento SA','XYZ9876','SP')"));
    RegistraTelasTabelas();
    QWidget* form = CriaFormulario(Q("TTabelasAdmin"));
    ChamaEntrada(form, Q("TTabelasAdmin"), PedidoEntrada{Q("EditarTransportadora"), {}, false});
    auto* janela = qobject_cast<TTabelasAdmin*>(form);
    ASSERT_NE(janela, nullptr);
    EXPECT_FALSE(EhFormularioProvisorio(form));
    EXPECT_EQ(janela->windowTitle(), Q(" Tabela de Transportadora - 2 Registro(s)"));
    EXPECT_TRUE(janela->isVisible());
    EXPECT_GE(janela->IndexFieldGrid(Q("placa")), 0);
    form->close();
}

// A register stores each cell as it is left.  Left with Tab, the stored cell
// is followed by the next column of the same row (the save reads the table
// again), so what is typed next lands there and not in the grid's first
// cell; a cell the save refuses is written with its editor already closed,
// and Qt is never asked to close an editor twice.
TEST_F(Janela, ATabStoresTheCellAndGoesOnInItsRowAndARefusalComesWithTheEditorClosed) {
    ApresentadorModal modal;
    AvisosDeVisao avisos;
    const auto abre = [&](const QString& tabela) {
        auto w = janela(tabela, true);
        w->show();
        QApplication::setActiveWindow(w.get());
        Pessoa::Espera();
        return w;
    };
    const auto clica = [](TTabelasAdmin& w, int linha, int coluna) {
        Pessoa::Clica(w.Grid1->viewport(), w.Grid1->visualRect(w.modeloGrade()->index(linha, coluna)).center());
    };
    auto w = abre(Q("cidade"));
    clica(*w, 1, coluna(*w, "cidadecodigo"));
    Pessoa::Digita(Q("99"));
    Pessoa::Aperta(Qt::Key_Tab);
    EXPECT_EQ(w->Grid1->currentIndex().row(), 1);
    EXPECT_EQ(w->Grid1->currentIndex().column(), coluna(*w, "cidade"));
    Pessoa::Digita(Q("Sorocaba"));
    Pessoa::Aperta(Qt::Key_Tab);
    EXPECT_EQ(banco().consulta(Q("select concat_ws('|',cidadecodigo,cidade) from cidade order by recno")),
              (QStringList{Q("1|Campinas"), Q("99|Sorocaba"), Q("3|Itu")}));
    w.reset();

    banco().executa(Q("create table unidade (recno int auto_increment primary key, descricao varchar(10), "
                      "unidade varchar(10), relacao double)"));
    banco().executa(Q("insert into unidade (descricao, unidade, relacao) values ('UN', '', 0), ('CX', 'UN', 12)"));
    w = abre(Q("unidade"));
    clica(*w, 1, coluna(*w, "descricao"));
    // A description the save refuses (another unit has it).
    Pessoa::Digita(Q("UN"));
    Pessoa::Enter();
    EXPECT_TRUE(modal.comEditorAberto().isEmpty());
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
    EXPECT_EQ(banco().consulta(Q("select descricao from unidade order by recno")), (QStringList{Q("UN"), Q("CX")}));
    EXPECT_TRUE(w->isVisible());
}

// Entering the detail grid saves the pending main record, after that focus
// change; the focus coming back to the detail grid with the window (a
// message closed) is no entry and saves nothing, so a refused save is not
// set off again by the focus its own message gives back.
TEST_F(Janela, TheDetailGridSavesThePendingRecordOnAnEntryNotWhenTheWindowComesBack) {
    auto w = janela(Q("cidade"), true);
    Consulta& c = w->Tabela().TabGen;
    c.edita();
    c.campo(u"cidade").defineTexto(Q("Sumaré"));
    QFocusEvent volta(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w->DbgQuery, &volta);
    Pessoa::Espera();
    EXPECT_EQ(c.estado(), EstadoConsulta::Edicao);
    QFocusEvent entra(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w->DbgQuery, &entra);
    EXPECT_EQ(c.estado(), EstadoConsulta::Edicao) << "not inside the focus change";
    Pessoa::Espera();
    EXPECT_EQ(c.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(banco().consulta(Q("select cidade from cidade where recno=1")), QStringList{Q("Sumaré")});
}

// A right click on the grid's cells, a toolbar button, a field of the
// complementary page or a memo opens the help at that control's name, and a
// key or a mouse move over it keeps the idle film away.
TEST_F(Janela, RightClickHelpsAndTheIdleFilmWaitsOnEveryControl) {
    auto w = janela(Q("cidade"), true);
    const struct {
        QWidget* controle;
        const char* topico;
    } casos[] = {
        {w->Grid1->viewport(), "Grid1"},
        {w->botao(Q("BtIncluir")), "BtIncluir"},
        {w->Lb[0], "Lb0"},
        {w->MemoAux1, "MemoAux1"},
    };
    for (const auto& c : casos) {
        ASSERT_NE(c.controle, nullptr) << c.topico;
        const ConvencoesVistas v = ConfereConvencoesJanela(w.get(), c.controle);
        EXPECT_EQ(v.ajudas, QStringList{Q(c.topico)});
        EXPECT_TRUE(v.teclaReinicia) << c.topico;
        EXPECT_TRUE(v.mouseReinicia) << c.topico;
    }
}

// A new row of a sorted register is stored when its first cell is left with
// Tab, and the stored row then stands where the order puts it.  The Tab goes
// on in that row, wherever it now is: the next typing fills its description
// and never lands in the row that took its old place.
TEST_F(Janela, ATabOnANewRowOfASortedRegisterGoesOnInThatRowWhereverTheOrderPutsIt) {
    ApresentadorModal modal;
    banco().executa(Q("create table unidade (recno int auto_increment primary key, descricao varchar(3), "
                      "relacao double, unidade varchar(3), descricaounidade varchar(30))"));
    banco().executa(Q("insert into unidade (descricao, relacao, unidade, descricaounidade) values "
                      "('CX', 0, '', 'Caixa'), ('G', 0, '', 'Grama'), ('UND', 0, '', 'Unidade')"));
    const struct {
        const char* codigo;
        const char* descricao;
        const char* linhas;
    } casos[] = {
        // Sorted before every row, between two, and after every row.
        {"AA", "Par", "AA|Par,CX|Caixa,G|Grama,UND|Unidade"},
        {"KG", "Kilo", "AA|Par,CX|Caixa,G|Grama,KG|Kilo,UND|Unidade"},
        {"ZZ", "Outra", "AA|Par,CX|Caixa,G|Grama,KG|Kilo,UND|Unidade,ZZ|Outra"},
    };
    for (const auto& c : casos) {
        TTabelasAdmin w;
        abreRegistro(w, "unidade", "Unidade de Estoque", "descricao");
        w.IncluirClick();
        Pessoa::Espera();
        Pessoa::Digita(Q(c.codigo));
        Pessoa::Aperta(Qt::Key_Tab);
        EXPECT_EQ(w.Grid1->currentIndex().column(), coluna(w, "descricaounidade")) << c.codigo;
        EXPECT_EQ(w.Grid1->currentIndex().data(Qt::DisplayRole).toString(), QString()) << c.codigo;
        Pessoa::Digita(Q(c.descricao));
        Pessoa::Aperta(Qt::Key_Tab);
        Pessoa::Espera();
        EXPECT_EQ(banco().consulta(Q("select concat_ws('|',descricao,descricaounidade) from unidade order by descricao"))
                      .join(u','),
                  Q(c.linhas))
            << c.codigo;
        EXPECT_TRUE(modal.textos().isEmpty()) << modal.textos().join(u'|').toStdString();
    }
}

// A click that leaves a cell being typed in saves its row, and a sorted
// register reads its rows again in their order before the click itself is
// handled: the click still goes to the cell the person clicked, followed by
// its record and its field, and what is typed next lands there -- never on
// the record that moved under the pointer.  With ZV_CAPTURA_TELAS naming a
// folder the Cidades window is saved there as it stands after the click.
TEST_F(Janela, AClickThatSavesAndResortsTheRowsEditsTheClickedCellsRecord) {
    ApresentadorModal modal;
    banco().executa(Q("delete from cidade"));
    banco().executa(Q("insert into cidade (cidadecodigo, cidade) values ('3550308','São Paulo'),('3525904','Jundiaí'),"
                      "('3552205','Sorocaba')"));
    banco().executa(Q("create table unidade (recno int auto_increment primary key, descricao varchar(3), "
                      "relacao double, unidade varchar(3), descricaounidade varchar(30))"));
    banco().executa(Q("insert into unidade (descricao, relacao, unidade, descricaounidade) values "
                      "('CX', 0, '', 'Caixa'), ('G', 0, '', 'Grama'), ('UND', 0, '', 'Unidade')"));
    const struct {
        const char* tabela;
        const char* titulo;
        const char* ordem;      // the column the register is sorted by, typed first
        const char* valorOrdem;
        const char* outra;      // the column clicked next, on the same new row
        const char* valorOutra;
        const char* linhas;     // ordem|outra of every row, in order
    } casos[] = {
        {"cidade", "Cidades", "cidade", "Campinas", "cidadecodigo", "3509502",
         "Campinas|3509502,Jundiaí|3525904,São Paulo|3550308,Sorocaba|3552205"},
        {"unidade", "Unidade de Estoque", "descricao", "AA", "descricaounidade", "Par",
         "AA|Par,CX|Caixa,G|Grama,UND|Unidade"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabela);
        TTabelasAdmin w;
        abreRegistro(w, c.tabela, c.titulo, c.ordem);
        ModeloConsulta* m = w.modeloGrade();
        const auto clica = [&](int linha, const char* campo) {
            Pessoa::Clica(w.Grid1->viewport(), w.Grid1->visualRect(m->index(linha, coluna(w, campo))).center());
        };
        // The new row comes in last; its value sorts it first.
        w.IncluirClick();
        Pessoa::Espera();
        const int nova = w.Tabela().TabGen.posicaoAtual();
        ASSERT_EQ(nova, m->rowCount() - 1);
        clica(nova, c.ordem);
        Pessoa::Digita(Q(c.valorOrdem));
        clica(nova, c.outra);
        EXPECT_EQ(w.Grid1->currentIndex().row(), 0) << "the new row, stored and sorted first";
        EXPECT_EQ(w.Grid1->currentIndex().column(), coluna(w, c.outra));
        EXPECT_EQ(w.Tabela().TabGen.campo(QString::fromUtf8(c.ordem)).comoTexto(), Q(c.valorOrdem));
        const QString pasta = qEnvironmentVariable("ZV_CAPTURA_TELAS");
        if (!pasta.isEmpty() && QString::fromUtf8(c.tabela) == u"cidade") w.grab().save(pasta + Q("/cidades-clique.png"));
        Pessoa::Digita(Q(c.valorOutra));
        Pessoa::Enter();
        EXPECT_EQ(banco()
                      .consulta(Q("select concat_ws('|',%1,%2) from %3 order by %1").arg(Q(c.ordem), Q(c.outra), Q(c.tabela)))
                      .join(u','),
                  Q(c.linhas));
        EXPECT_TRUE(modal.textos().isEmpty()) << modal.textos().join(u'|').toStdString();
    }
}

// After Editar, a click on a cell of another row saves the row in edit (the
// register stores it itself and reads its rows again) and puts the cursor on
// the clicked cell's record and field: what is typed next goes there and is
// saved there, never into the record just saved.
TEST_F(Janela, AClickOnAnotherRowAfterEditarTakesTheCursorToTheClickedCell) {
    ApresentadorModal modal;
    TTabelasAdmin w;
    abreRegistro(w, "cidade", "Cidades", "cidade");  // Campinas, Itu, Limeira
    ModeloConsulta* m = w.modeloGrade();
    Consulta& c = w.Tabela().TabGen;
    ASSERT_EQ(c.campo(u"cidade").comoTexto(), Q("Campinas"));
    w.AlterarClick();
    ASSERT_EQ(c.estado(), EstadoConsulta::Edicao);
    Pessoa::Clica(w.Grid1->viewport(), w.Grid1->visualRect(m->index(2, coluna(w, "cidadecodigo"))).center());
    EXPECT_EQ(c.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(c.campo(u"cidade").comoTexto(), Q("Limeira"));
    EXPECT_EQ(w.Grid1->currentIndex().row(), c.posicaoAtual());
    EXPECT_EQ(w.Grid1->currentIndex().column(), coluna(w, "cidadecodigo"));
    if (const QString pasta = qEnvironmentVariable("ZV_CAPTURA_TELAS"); !pasta.isEmpty())
        w.grab().save(pasta + Q("/cidades-clique-depois-de-editar.png"));
    Pessoa::Digita(Q("18"));
    Pessoa::Enter();
    Pessoa::Espera();
    EXPECT_EQ(banco().consulta(Q("select concat_ws('|',cidadecodigo,cidade) from cidade order by recno")),
              (QStringList{Q("1|Campinas"), Q("18|Limeira"), Q("3|Itu")}));
    EXPECT_TRUE(modal.textos().isEmpty()) << modal.textos().join(u'|').toStdString();
}

// A register's date-time and date columns show their whole value (never
// "16/12/2026 ..."), whatever width the table's layout gives them.
TEST_F(Janela, DateTimeAndDateColumnsShowTheirWholeValue) {
    banco().executa(Q("create table agendamento (recno int auto_increment primary key, descricao varchar(20), "
                      "marcado datetime, dia date)"));
    banco().executa(Q("insert into agendamento (descricao, marcado, dia) values ('Revisão', '2026-12-16 14:30:45', "
                      "'2026-12-16')"));
    auto w = janela(Q("agendamento"), true);
    w->show();
    QApplication::processEvents();
    ModeloConsulta* m = w->modeloGrade();
    for (const char* campo : {"marcado", "dia"}) {
        SCOPED_TRACE(campo);
        const QModelIndex i = m->index(0, coluna(*w, campo));
        QStyleOptionViewItem o;
        o.initFrom(w->Grid1->viewport());
        o.font = w->Grid1->font();
        o.fontMetrics = QFontMetrics(o.font);
        o.rect = w->Grid1->visualRect(i);
        o.text = i.data().toString();
        o.features = QStyleOptionViewItem::HasDisplay;
        ASSERT_FALSE(o.text.isEmpty());
        const QRect area = w->Grid1->style()->subElementRect(QStyle::SE_ItemViewItemText, &o, w->Grid1);
        const int margem = w->Grid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w->Grid1) + 1;
        EXPECT_LE(o.fontMetrics.horizontalAdvance(o.text), area.width() - 2 * margem)
            << o.text.toStdString() << " in " << w->Grid1->columnWidth(i.column());
    }
}


// The second click of a double click whose first was sent to the clicked
// cell's record after a re-sort edits that cell only where a cell is typed
// into: on a check box (or any cell that takes no typing) the view does what
// its own double click does there -- nothing -- and Qt has no failed edit to
// warn of.
TEST_F(Janela, ADoubleClickOnACheckBoxOfARowTheSaveMovedEditsNothing) {
    ApresentadorModal modal;
    AvisosDeVisao avisos;
    banco().executa(Q("create table unidade (recno int auto_increment primary key, descricao varchar(3), "
                      "relacao double, unidade varchar(3), descricaounidade varchar(30), ativo char(1))"));
    banco().executa(Q("insert into unidade (descricao, relacao, unidade, descricaounidade, ativo) values "
                      "('CX', 0, '', 'Caixa', 'S'), ('G', 0, '', 'Grama', 'S'), ('UND', 0, '', 'Unidade', 'N')"));
    TTabelasAdmin w;
    abreRegistro(w, "unidade", "Unidade de Estoque", "descricao");
    ModeloConsulta* m = w.modeloGrade();
    m->setCamposMarcacao({Q("ativo")});
    w.IncluirClick();
    Pessoa::Espera();
    const int nova = w.Tabela().TabGen.posicaoAtual();
    Pessoa::Clica(w.Grid1->viewport(), w.Grid1->visualRect(m->index(nova, coluna(w, "descricao"))).center());
    Pessoa::Digita(Q("AA"));
    Pessoa::ClicaDuasVezes(w.Grid1->viewport(), w.Grid1->visualRect(m->index(nova, coluna(w, "ativo"))).center());
    EXPECT_EQ(w.Grid1->currentIndex().row(), 0) << "the new row, stored and sorted first";
    EXPECT_EQ(w.Grid1->currentIndex().column(), coluna(w, "ativo"));
    EXPECT_EQ(banco().consulta(Q("select group_concat(descricao order by descricao) from unidade")).join(u','),
              Q("AA,CX,G,UND"));
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
    EXPECT_TRUE(modal.textos().isEmpty()) << modal.textos().join(u'|').toStdString();
}

// A new city's code typed and Enter, its name still empty: the write of the
// code saves the new record, whose refusal is told once and leaves the
// cursor on the name to be typed -- the same Enter, reaching the grid after
// its cell, does not save (and refuse) it a second time.  Enter on the name
// left empty is refused once again.
TEST_F(Janela, ACellsEnterThatSavesARefusedRecordTellsItOnce) {
    ApresentadorModal modal;
    banco().executa(Q("delete from cidade"));
    banco().executa(Q("insert into cidade (cidadecodigo, cidade) values ('3550308','São Paulo')"));
    TTabelasAdmin w;
    abreRegistro(w, "cidade", "Cidades", "cidade");
    ModeloConsulta* m = w.modeloGrade();
    w.IncluirClick();
    Pessoa::Espera();
    const int nova = w.Tabela().TabGen.posicaoAtual();
    Pessoa::Clica(w.Grid1->viewport(), w.Grid1->visualRect(m->index(nova, coluna(w, "cidadecodigo"))).center());
    const QString recusa = Q("ANA, o nome da cidade não pode ficar em branco.");
    for (const char* digitado : {"3509502", ""}) {
        SCOPED_TRACE(digitado);
        modal.limpa();
        Pessoa::Digita(Q(digitado));
        Pessoa::Enter();
        Pessoa::Espera();
        EXPECT_EQ(modal.textos(), QStringList{recusa});
        EXPECT_EQ(w.Tabela().TabGen.estado(), EstadoConsulta::Insercao);
        EXPECT_EQ(w.Tabela().TabGen.campo(u"cidadecodigo").comoTexto(), Q("3509502"));
        EXPECT_EQ(w.Grid1->currentIndex().column(), coluna(w, "cidade"));
    }
    EXPECT_EQ(banco().consulta(Q("select count(*) from cidade")).join(u','), Q("1"));
    w.Tabela().TabGen.cancela();
}

// Alt+S on a record the save refuses tells the refusal once, from a box of
// the record and from the grid, and the box keeps what was typed: the key
// whose save was refused goes no further, neither into the box as a letter
// nor on to the window to save again.
TEST_F(Janela, AltSOnARefusedRecordTellsItOnceAndTypesNothing) {
    ApresentadorModal modal;
    TTabelasAdmin w;
    w.Geral();
    for (const char* b : {"BtIncluir", "BtEditar", "BtExcluir"}) ConfiguraBotao(w.botao(Q(b)), Q("true"), Q("40"));
    // The code also in a box of the record's page.
    w.CamposComplementares[0] = Q("cidadecodigo");
    w.Tabela().TabGen.setSql(Q("select * from cidade order by cidade"));
    w.DefineTabela(&w.Tabela().TabGen, Q("Cidades"), QString(), QString(), false, QString(), Q("cidade"));
    w.show();
    QApplication::setActiveWindow(&w);
    Pessoa::Espera();
    EditDados* codigo = w.Db[0];
    ASSERT_EQ(codigo->ligacao().nomeCampo().toLower(), Q("cidadecodigo"));
    const QString recusa = Q("ANA, o nome da cidade não pode ficar em branco.");
    for (const bool naGrade : {false, true}) {
        SCOPED_TRACE(naGrade ? "grade" : "caixa");
        w.Tabela().TabGen.cancela();
        w.IncluirClick();
        Pessoa::Espera();
        ASSERT_TRUE(codigo->isVisible());
        Pessoa::Clica(codigo, QPoint(4, codigo->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), codigo);
        Pessoa::Digita(Q("3509502"));
        if (naGrade) {
            w.Grid1->setFocus();
            Pessoa::Espera();
        }
        modal.limpa();
        Pessoa::Aperta(Qt::Key_S, Q("s"), Qt::AltModifier);
        Pessoa::Espera();
        EXPECT_EQ(modal.textos(), QStringList{recusa});
        EXPECT_EQ(codigo->text(), Q("3509502"));
        EXPECT_EQ(w.Tabela().TabGen.estado(), EstadoConsulta::Insercao);
    }
    EXPECT_EQ(banco().consulta(Q("select count(*) from cidade")).join(u','), Q("3"));
    w.Tabela().TabGen.cancela();
}

// A row typed in a register's grid and saved with its last cell still open
// stores what that cell shows, whatever road saves it: Alt+S (which moves no
// focus), Insert (the next row begins), the Salvar button and the window's
// close.  A code already used is refused once, by its own rule -- never also
// as a code left empty, as a save that skipped the open cell would tell it.
TEST_F(Janela, ASaveWithACellStillOpenStoresItsTextAndTellsOnlyItsOwnRefusal) {
    ApresentadorModal modal;
    AvisosDeVisao avisos;
    banco().executa(Q("create table unidade (recno int auto_increment primary key, descricao varchar(3), "
                      "relacao double, unidade varchar(3), descricaounidade varchar(30))"));
    banco().executa(Q("create table atividad (recno int auto_increment primary key, atividade varchar(20))"));
    enum class Via { AltS, Insert, Salvar, Fecha };
    const QString unidades = Q("select concat_ws('|',descricao,descricaounidade) from unidade order by descricao");
    const QString atividades = Q("select atividade from atividad order by atividade");
    const struct {
        const char* tabela;
        const char* ordem;
        QStringList digitado;  // cell by cell, Tab between them
        Via via;
        const QString& consulta;
        const char* linhas;
        QStringList mensagens;
    } casos[] = {
        {"unidade", "descricao", {Q("PCT"), Q("Pacote")}, Via::AltS, unidades, "CX|Caixa,PCT|Pacote", {}},
        {"unidade", "descricao", {Q("PCT"), Q("Pacote")}, Via::Insert, unidades, "CX|Caixa,PCT|Pacote", {}},
        {"unidade", "descricao", {Q("PCT"), Q("Pacote")}, Via::Salvar, unidades, "CX|Caixa,PCT|Pacote", {}},
        {"unidade", "descricao", {Q("PCT"), Q("Pacote")}, Via::Fecha, unidades, "CX|Caixa,PCT|Pacote", {}},
        {"atividad", "atividade", {Q("Comercio")}, Via::AltS, atividades, "Comercio,Industria", {}},
        {"unidade", "descricao", {Q("CX")}, Via::AltS, unidades, "CX|Caixa",
         {Q("ANA, já existe essa descrição cadastrada, impossível duplicar, Verifique !!!")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString(Q(c.tabela) + u' ' + c.digitado.join(u'|') + u' ' + QString::number(int(c.via))).toStdString());
        banco().executa(Q("delete from unidade"));
        banco().executa(Q("insert into unidade (descricao, relacao, unidade, descricaounidade) values ('CX', 0, '', 'Caixa')"));
        banco().executa(Q("delete from atividad"));
        banco().executa(Q("insert into atividad (atividade) values ('Industria')"));
        TTabelasAdmin w;
        abreRegistro(w, c.tabela, "Tabela", c.ordem);
        w.IncluirClick();
        Pessoa::Espera();
        for (int i = 0; i < c.digitado.size(); ++i) {
            if (i > 0) Pessoa::Aperta(Qt::Key_Tab);
            Pessoa::Digita(c.digitado[i]);
        }
        modal.limpa();
        switch (c.via) {
            case Via::AltS: Pessoa::Aperta(Qt::Key_S, Q("s"), Qt::AltModifier); break;
            case Via::Insert: Pessoa::Aperta(Qt::Key_Insert); break;
            case Via::Salvar: Pessoa::ClicaPelaJanela(w.botao(Q("BtGravar")), QPoint(10, 10)); break;
            case Via::Fecha: w.close(); break;
        }
        Pessoa::Espera();
        if (!PastaCapturas().isEmpty() && c.via == Via::AltS && c.mensagens.isEmpty() && Q(c.tabela) == u"unidade") {
            // The register as the person sees it at a laptop's size once the row is saved.
            w.showNormal();
            w.resize(1366, 768 - 30);
            SalvaCaptura(&w, Q("unidade-alt-s-celula-gravada"));
        }
        EXPECT_EQ(banco().consulta(c.consulta).join(u','), Q(c.linhas));
        EXPECT_EQ(modal.textos(), c.mensagens);
        if (c.via == Via::Insert) EXPECT_EQ(w.Tabela().TabGen.estado(), EstadoConsulta::Insercao) << "the next row begun";
        if (w.Tabela().TabGen.ativo()) w.Tabela().TabGen.cancela();
    }
    EXPECT_TRUE(avisos.avisos().isEmpty()) << avisos.avisos().join(u'|').toStdString();
}
