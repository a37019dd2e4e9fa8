// The record tools of the registration window on the test server: blocking
// a signed-in user, the related grid's delete and save, the organizer link
// of the union records, and the toolbar's save of the related rows.

#include "core/Progresso.h"
#include "support/ImprimeQString.h"
#include "support/SqlTeste.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ImageGen.h"
#include "registry/telas/TabelasAdmin.h"
#include "schema/ReparosDados.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace {

QString R(const char* t) { return QString::fromUtf8(t); }

// Fixture for the window's record tools. The tests share one pattern: create the tables, build the
// window over them, queue the answers the user would give in apresentador_, click, then compare
// the messages shown and the rows left in the database. ANA, the name every message opens with, is
// the signed-in user.
class FerramentasJanela : public SqlTeste {
protected:
    void TearDown() override {
        // QPointer goes null when its widget is destroyed. If deleting one window takes another in
        // the list with it, the later delete gets null and does nothing. Collecting first also
        // keeps the deletes out of the loop over topLevelWidgets().
        QList<QPointer<QWidget>> janelas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"ParlexOrganizerGestaoAtividade") janelas << w;
        for (const QPointer<QWidget>& w : janelas) delete w.data();
        // The entry registered by the organizer test holds a reference to a local list of that
        // test, so it must not survive into the next one.
        LimpaRegistroFormularios();
        SqlTeste::TearDown();
    }
    // Builds a window whose general table reads the given SQL. The tables named there must be
    // created beforehand, and the query text has to be set before DefineTabela receives the set.
    // The caller owns the window, so it is destroyed when the test body ends, before TearDown
    // runs.
    std::unique_ptr<TTabelasAdmin> janela(const QString& sql, const QString& tabela) {
        auto w = std::make_unique<TTabelasAdmin>();
        w->Geral();
        for (const char* b : {"BtIncluir", "BtEditar", "BtExcluir"}) ConfiguraBotao(w->botao(R(b)), R("true"), R("40"));
        w->Tabela().TabGen.setSql(sql);
        w->DefineTabela(&w->Tabela().TabGen, R("Tabela"), QString(), QString(), false, QString(), tabela);
        return w;
    }
};

}  // namespace

TEST_F(FerramentasJanela, BlockingOneselfIsRefusedWhateverTheLetterCase) {
    banco().executa(R("create table usuario (recno int auto_increment primary key, usuario varchar(25), "
                      "sistema varchar(15), bloqueio varchar(1))"));
    // The signed-in user is stored here in lower case while the messages say ANA, so a
    // case-sensitive comparison would let the first row be blocked.
    banco().executa(R("insert into usuario (usuario, bloqueio) values ('ana',''),('JOSE','')"));
    auto w = janela(R("select * from usuario order by recno"), R("usuario"));
    apresentador_.limpa();
    EXPECT_THROW(w->BtBloqueioClick(), AbortoSilencioso);
    EXPECT_EQ(apresentador_.textos(), QStringList{R("ANA, você não pode se bloquear !!!")});
    // The second row is JOSE, someone other than the signed-in user, so the same click now goes
    // through without a throw.
    w->consultaGrade()->vaiPara(2);
    w->BtBloqueioClick();
    // Blocking writes S. The empty value after ana= shows that the refused click left no trace in
    // the table.
    EXPECT_EQ(banco().consulta(R("select concat(usuario,'=',bloqueio) from usuario order by recno")),
              (QStringList{R("ana="), R("JOSE=S")}));
    // The grid must still stand on the row just blocked and not fall back to the first one.
    EXPECT_EQ(w->consultaGrade()->campo(u"usuario").comoTexto(), R("JOSE"));
}

TEST_F(FerramentasJanela, RelatedRowsAreDeletedOnlyAfterSimWhenDeletesAreConfirmed) {
    banco().executa(R("create table cidade (recno int auto_increment primary key, cidade varchar(40))"));
    banco().executa(R("insert into cidade (cidade) values ('Campinas')"));
    banco().executa(R("create table bairro (recno int auto_increment primary key, bairro varchar(40))"));
    banco().executa(R("insert into bairro (bairro) values ('Centro'),('Cambuí')"));
    auto w = janela(R("select * from cidade"), R("cidade"));
    Consulta& aux = w->Tabela().AuxGen;
    AbreSql(aux, FormProceda->ZelvarRede, R("select * from bairro order by recno"));
    w->LigaDetalhe(&aux);
    ConfigGlobal.confirmaexclusao = true;
    apresentador_.limpa();
    // The question is asked and answered inside the click, so the answer has to be queued before
    // it.
    apresentador_.responde(R("NAO"));
    w->ExcluirAuxClick();
    EXPECT_EQ(apresentador_.textos(), QStringList{R("ANA, deseja excluir este registro ?")});
    EXPECT_EQ(banco().consulta(R("select count(*) from bairro")), QStringList{R("2")});
    apresentador_.responde(R("SIM"));
    w->ExcluirAuxClick();
    // The related grid is ordered by recno and stands on its first row, so Centro goes and Cambuí
    // stays.
    EXPECT_EQ(banco().consulta(R("select bairro from bairro")), QStringList{R("Cambuí")});
    // Without the option: at once, no question.
    ConfigGlobal.confirmaexclusao = false;
    apresentador_.limpa();
    w->ExcluirAuxClick();
    EXPECT_TRUE(apresentador_.textos().isEmpty());
    EXPECT_EQ(banco().consulta(R("select count(*) from bairro")), QStringList{R("0")});
    // With no row left, the click only reports the empty file. Unlike the refusals that throw
    // AbortoSilencioso, it returns normally.
    w->ExcluirAuxClick();
    EXPECT_EQ(apresentador_.textos(), QStringList{R("ANA, arquivo vazio !!!")});
}

TEST_F(FerramentasJanela, RelatedRowsOfAnEmptyMainTableAreNotSaved) {
    banco().executa(R("create table cidade (recno int auto_increment primary key, cidade varchar(40))"));
    banco().executa(R("create table bairro (recno int auto_increment primary key, bairro varchar(40))"));
    auto w = janela(R("select * from cidade"), R("cidade"));
    Consulta& aux = w->Tabela().AuxGen;
    AbreSql(aux, FormProceda->ZelvarRede, R("select * from bairro"));
    w->LigaDetalhe(&aux);
    // The new row is pending in the related set only. The main table cidade was created without
    // rows, which is what makes the save refuse.
    aux.anexa();
    aux.define(u"bairro", R("Centro"));
    apresentador_.limpa();
    EXPECT_THROW(w->SalvarAuxClick(), AbortoSilencioso);
    EXPECT_EQ(apresentador_.textos(), QStringList{R("ANA, tabela principal esta vazia !!!")});
    // The refusal also drops the pending row: the set is back to browsing, and the count below
    // confirms nothing was inserted.
    EXPECT_EQ(aux.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(banco().consulta(R("select count(*) from bairro")), QStringList{R("0")});
}

TEST_F(FerramentasJanela, OrganizerLinkOfAUnionDocumentPassesItsNumberAndRecord) {
    banco().executa(R("create table sindicatodocumento (recno int auto_increment primary key, numero varchar(15), "
                      "empresa varchar(40), conclusao datetime)"));
    banco().executa(R("create table sindicatodespesa (recno int auto_increment primary key, empresa varchar(40))"));
    // Starting at 7 keeps the record number distinct from the document number, so the expected
    // Sdc=2024/15[7] shows which value goes where.
    banco().executa(R("alter table sindicatodocumento auto_increment=7"));
    banco().executa(R("insert into sindicatodocumento (numero, empresa) values ('2024/15','METALURGICA')"));
    banco().executa(R("insert into sindicatodespesa (empresa) values ('PADARIA')"));
    banco().executa(R("create table atendcli (recno int auto_increment primary key, objeto varchar(60))"));
    // Declared ahead of the registration because the entry below captures it by reference and
    // appends one joined string per request.
    QStringList pedidos;
    // A bare widget takes the organizer's place; only the arguments passed to its IncluirClick
    // entry matter here.
    RegistraFormulario(R("TParlexOrganizerGestaoAtividade"), [] { return new QWidget; });
    RegistraEntrada(R("TParlexOrganizerGestaoAtividade"), R("IncluirClick"),
                    [&pedidos](QWidget*, const PedidoEntrada& p) { pedidos << p.argumentos.join(u'|'); });
    TTabelasAdmin w;
    w.Geral();
    w.DefineTabela(w.Tabela().conjunto(R("SindicatoDocumento")), R("Secretária Geral"), QString());
    w.BtParlexClick();
    TTabelasAdmin d;
    d.Geral();
    d.DefineTabela(d.Tabela().conjunto(R("SindicatoDespesa")), R("Despesas"), QString());
    d.BtParlexClick();
    // Stops the test here if a request is missing, since the lines below index both.
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_TRUE(pedidos[0].contains(R("IncluirDocumento=Sdc=2024/15[7]"))) << pedidos[0].toStdString();
    EXPECT_TRUE(pedidos[0].contains(R("IncluirCliente=METALURGICA"))) << pedidos[0].toStdString();
    // The expense table has no numero column, so the record number serves for both parts: first
    // row, recno 1, gives 1[1].
    EXPECT_TRUE(pedidos[1].contains(R("IncluirDocumento=Dps=1[1]"))) << pedidos[1].toStdString();
}

TEST_F(FerramentasJanela, FastFoodPictureOfAGroupChangesOnlyAfterSimAndNotWhenItIsTheSame) {
    banco().executa(R("create table grupo (recno int auto_increment primary key, Descricao varchar(30), ImFast int)"));
    banco().executa(R("insert into grupo (Descricao, ImFast) values ('BEBIDAS',2)"));
    auto w = janela(R("select * from grupo"), R("grupo"));
    w->MostraPaginaImagemFast();
    EXPECT_TRUE(w->Pg->isTabVisible(w->Pg->indexOf(w->PgImagemFast)));
    apresentador_.limpa();
    // Picture 2 is already stored, so the selection is accepted with no question.
    EXPECT_TRUE(w->ImagemFastSelectItem(2));
    EXPECT_TRUE(apresentador_.textos().isEmpty());
    apresentador_.responde(R("NAO"));
    // The call returns true even when the user declines, so only the database check tells whether
    // the picture changed.
    EXPECT_TRUE(w->ImagemFastSelectItem(5));
    EXPECT_EQ(apresentador_.textos(), QStringList{R("ANA, deseja alterar a imagem do fast food deste produto ?")});
    EXPECT_EQ(banco().consulta(R("select ImFast from grupo")), QStringList{R("2")});
    apresentador_.responde(R("SIM"));
    EXPECT_TRUE(w->ImagemFastSelectItem(5));
    EXPECT_EQ(banco().consulta(R("select ImFast from grupo")), QStringList{R("5")});
    EXPECT_EQ(w->Pg->currentWidget(), w->PgImagemFast);
    // The caption is the picture number padded to three digits: 5 becomes 005.
    EXPECT_EQ(w->BtImagemAtual->text(), R("005"));
}

TEST_F(FerramentasJanela, TaxCodeCheckRunsOnlyAfterSimAndThePanelsDragByTheirTitle) {
    banco().executa(R("create table sysint (recno int auto_increment primary key, tipo varchar(30), "
                      "datahorasolucao datetime)"));
    auto w = janela(R("select * from sysint"), R("sysint"));
    // The checks report each step to the progress window.
    QStringList passos;
    JanelaProgressoGancho = [&passos](const QString& titulo, const QString& acao, const QString& texto, int, int) {
        // Each step is recorded as action, colon, title and text run together, so a step with
        // neither, such as the closing one, reads fechar: alone.
        passos << acao + u':' + titulo + texto;
    };
    apresentador_.limpa();
    apresentador_.responde(R("NAO"));
    w->BtValidarClick();
    EXPECT_EQ(apresentador_.textos(), QStringList{R("ANA, deseja validar os arquivos ?")});
    // After NAO not even the progress window is created, so the checks never started.
    EXPECT_TRUE(passos.isEmpty());
    apresentador_.responde(R("SIM"));
    w->BtValidarClick();
    ASSERT_FALSE(passos.isEmpty());
    EXPECT_EQ(passos.first(), R("criar:Validação fiscais..."));
    EXPECT_TRUE(passos.contains(R("andamento:Verificando código tributário")));
    EXPECT_TRUE(passos.contains(R("andamento:Verificando Movimento NF sem série definida")));
    EXPECT_EQ(passos.last(), R("fechar:"));
    // The hook is global and refers to the local list, so it is cleared before that list goes out
    // of scope.
    JanelaProgressoGancho = nullptr;

    w->resize(800, 600);
    // A child widget counts as visible only when its window is shown, so the panel check below
    // depends on this.
    w->show();
    w->FiltroClick();
    ASSERT_TRUE(w->PnFiltrar->isVisible());
    const QPoint antes = w->PnFiltrar->pos();
    const QPoint centro = w->LbFiltro->rect().center();
    // Screen position of the label's top-left corner, taken once before the drag. The label moves
    // along with the panel, so mapping again midway would shift the simulated mouse.
    const QPoint tela = w->LbFiltro->mapToGlobal(centro) - centro;
    // The mouse's screen positions, as the hand moves it.
    auto mouse = [&](QEvent::Type tipo, QPoint local, Qt::MouseButton botao, Qt::MouseButtons botoes) {
        QMouseEvent e(tipo, local, tela + local, botao, botoes, Qt::NoModifier);
        QApplication::sendEvent(w->LbFiltro, &e);
    };
    mouse(QEvent::MouseButtonPress, centro, Qt::LeftButton, Qt::LeftButton);
    // A move event names no button as its cause but reports the left one as held; the release does
    // the reverse.
    mouse(QEvent::MouseMove, centro + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, centro + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
    // The panel follows the mouse's screen displacement exactly: 30 to the right and 20 down.
    EXPECT_EQ(w->PnFiltrar->pos(), antes + QPoint(30, 20));
}
