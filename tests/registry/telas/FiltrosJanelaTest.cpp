// The filter panel and the title-click sort of the registration window, on
// the test server (offscreen): conditions reopened on the server, the count
// in the caption, the filter kept by a sort, Cancelar, and dates refused
// before a run.

#include "support/ImprimeQString.h"
#include "support/CapturaTela.h"
#include "support/SqlTeste.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ImageGen.h"
#include "registry/telas/TabelasAdmin.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

namespace {

// Literals are read as UTF-8, so accented text such as "São Paulo" compares equal to what the
// server returns.
QString F(const char* t) { return QString::fromUtf8(t); }

// The helpers cover the steps the tests share: janela() opens the window on a statement, escreve()
// types into a filter field by its name, and coluna() reads one column back from the grid's query.
class FiltroJanela : public SqlTeste {
protected:
    // The base class goes first because preparado() is asked after it. When that is false the
    // method returns before touching the database, and no table is made.
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        banco().executa(F("create table cidade (recno int auto_increment primary key, cidadecodigo varchar(10), "
                          "cidade varchar(40), uf varchar(2))"));
        // The rows are picked to tell near misses apart. The two O'Brien names differ only after
        // the blank, so a % or _ acting as a wildcard would match both. Three codes begin with 35,
        // but one of those cities, Limeira, has no "s" in its name. The doubled apostrophe is
        // SQL's way of writing one.
        banco().executa(F("insert into cidade (cidadecodigo, cidade, uf) values ('3509502','Campinas','SP'),"
                          "('3526902','Limeira','SP'),('9000001','O''Brien %_','SP'),('9000002','O''Brien xy','SP'),"
                          "('3550308','São Paulo','SP'),('2927408','Salvador','BA')"));
    }
    // The statement is set on TabGen before DefineTabela receives that query. The caller owns the
    // returned window, which goes away with the pointer at the end of the test.
    std::unique_ptr<TTabelasAdmin> janela(const QString& sql, const QString& titulo, const QString& tabela) {
        auto w = std::make_unique<TTabelasAdmin>();
        w->Geral();
        w->Tabela().TabGen.setSql(sql);
        w->DefineTabela(&w->Tabela().TabGen, titulo, QString(), QString(), false, QString(), tabela);
        return w;
    }
    // ASSERT_NE leaves this helper, not the test that called it. A field that is not found is
    // therefore reported with its name, and the test goes on without the text having been typed.
    void escreve(TTabelasAdmin& w, const char* campo, const QString& texto) {
        auto* e = qobject_cast<QLineEdit*>(w.campoFiltro(F(campo)));
        ASSERT_NE(e, nullptr) << campo;
        e->setText(texto);
    }
    // Reads by row number from the query itself, not through the grid's model. An empty query
    // gives an empty list.
    QStringList coluna(TTabelasAdmin& w, const char* campo) {
        QStringList r;
        Consulta* q = w.consultaGrade();
        for (int i = 0; i < q->totalRegistros(); ++i) r << q->textoNaLinha(i, q->indiceCampo(F(campo)));
        return r;
    }
};

}  // namespace

TEST_F(FiltroJanela, CityFilterRunsOnTheServerCountsAndCancels) {
    auto w = janela(F("select * from cidade order by cidade"), F("Tabela de cidades"), F("cidade"));
    w->FiltroClick();
    ASSERT_TRUE(w->PnFiltrar->isVisible());
    // Offscreen the application may have no focused widget at all, so that case is accepted beside
    // the real focus on the code field.
    EXPECT_TRUE(w->campoFiltro(F("FtCidadeCodigo"))->hasFocus() || !QApplication::focusWidget());
    SalvaCaptura(w.get(), F("tabelas-filtro-cidades"));
    // Quotes and wildcards typed are matched literally.
    escreve(*w, "FtCidadeDescricao", F("O'Brien %_"));
    w->SigaFiltrarClick();
    EXPECT_FALSE(w->PnFiltrar->isVisible());
    // With the typed %_ taken as wildcards, "O'Brien xy" would be listed too. One row shows that
    // the apostrophe, % and _ were all matched as text.
    EXPECT_EQ(coluna(*w, "cidade"), QStringList{F("O'Brien %_")});
    EXPECT_EQ(w->windowTitle(), F("Cidades - 1 Registro(s)"));
    EXPECT_EQ(w->botao(F("BtFiltro"))->toolTip(), F("Filtro ativo"));
    EXPECT_EQ(w->modeloGrade()->rowCount(), 1);

    // Code and description: both conditions.
    escreve(*w, "FtCidadeDescricao", F("S"));
    escreve(*w, "FtCidadeCodigo", F("35"));
    w->SigaFiltrarClick();
    // Both conditions must hold. Campinas passes on its final "s", so the description is matched
    // anywhere and without regard to case. Limeira has the code 35 but no "s", and Salvador has
    // the "S" but the code 29.
    EXPECT_EQ(coluna(*w, "cidade"), (QStringList{F("Campinas"), F("São Paulo")}));
    EXPECT_EQ(w->windowTitle(), F("Cidades - 2 Registro(s)"));

    // A title click keeps the filter and the count, and the current row.
    w->consultaGrade()->localiza(F("cidade"), F("São Paulo"));
    // Sorting by code leaves these two rows in the same order (3509502 before 3550308), so the
    // change of order is seen in OrdemTabela and not in the list. The cursor was put on São Paulo
    // beforehand and must still be there after the reopening.
    w->Grid1TitleClick(w->IndexFieldGrid(F("cidadecodigo")));
    EXPECT_EQ(w->OrdemTabela, F("cidadecodigo"));
    EXPECT_EQ(coluna(*w, "cidade"), (QStringList{F("Campinas"), F("São Paulo")}));
    EXPECT_EQ(w->windowTitle(), F("Cidades - 2 Registro(s)"));
    EXPECT_EQ(w->consultaGrade()->campo(u"cidade").comoTexto(), F("São Paulo"));
    w->Grid1TitleClick(w->IndexFieldGrid(F("cidade")));
    // The second sort replaces the first one's order clause and leaves the condition before it,
    // hence one check for the middle of the statement and one for its end.
    EXPECT_TRUE(w->consultaGrade()->sql().contains(F(" where ")));
    EXPECT_TRUE(w->consultaGrade()->sql().endsWith(F(" order by cidade")));

    // Cancelar lists every row again under the opener's statement.
    w->FtCancelarClick();
    EXPECT_EQ(w->CondicaoFiltro, QString());
    EXPECT_EQ(w->modeloGrade()->rowCount(), 6);
    // The caption goes back to the opener's title, with a leading blank. The filter's own caption,
    // "Cidades", is gone, whereas a run with empty fields further down keeps it.
    EXPECT_EQ(w->windowTitle(), F(" Tabela de cidades - 6 Registro(s)"));
    EXPECT_EQ(w->botao(F("BtFiltro"))->toolTip(), F("Filtrar"));

    // A run with every field empty: unfiltered, the button says "Filtrar".
    escreve(*w, "FtCidadeDescricao", QString());
    escreve(*w, "FtCidadeCodigo", QString());
    w->SigaFiltrarClick();
    EXPECT_EQ(w->modeloGrade()->rowCount(), 6);
    EXPECT_EQ(w->windowTitle(), F("Cidades - 6 Registro(s)"));
    EXPECT_EQ(w->botao(F("BtFiltro"))->toolTip(), F("Filtrar"));
}

TEST_F(FiltroJanela, SortAppendsOrderKeepsGroupAndRefusesCalculatedColumnsWithoutId) {
    // No order clause: one is appended.
    auto w = janela(F("select * from cidade"), F("Cidades"), F("cidade"));
    w->Grid1TitleClick(w->IndexFieldGrid(F("cidadecodigo")));
    EXPECT_EQ(w->consultaGrade()->sql(), F("select * from cidade order by cidadecodigo"));
    // The code is a varchar and sorts as text. Salvador's 2927408 is the smallest of the six.
    EXPECT_EQ(coluna(*w, "cidadecodigo").first(), F("2927408"));
    // A grouped statement keeps its group clause.
    auto g = janela(F("select * from cidade group by uf order by cidade"), F("Cidades"), F("cidade"));
    // The old order clause is replaced, but the blank before it stays. That is why the expected
    // statement has two blanks between the group and the new order.
    g->Grid1TitleClick(g->IndexFieldGrid(F("uf")));
    EXPECT_EQ(g->consultaGrade()->sql(), F("select * from cidade group by uf  order by uf"));
    EXPECT_EQ(coluna(*g, "uf"), (QStringList{F("BA"), F("SP")}));
    // A calculated column without an id column is refused; the order stays.
    Consulta& q = w->Tabela().TabGen;
    q.fecha();
    // The calculated field is added while the query is closed, and DefineTabela then runs again so
    // that the grid has a column for it.
    q.adicionaCampoCalculado(F("nomeestado"), TipoCampo::Texto, 20);
    w->DefineTabela(&q, F("Cidades"), QString(), QString(), false, QString(), F("cidade"));
    // A known order is set here so that the last check can tell that the refused click did not
    // change it.
    w->OrdemTabela = F("cidade");
    const int calc = w->IndexFieldGrid(F("nomeestado"));
    // Without this stop, a column that was not found would turn the click below into a test of
    // something else.
    ASSERT_GE(calc, 0);
    apresentador_.limpa();
    EXPECT_THROW(w->Grid1TitleClick(calc), AbortoSilencioso);
    EXPECT_EQ(apresentador_.textos(), QStringList{F("ANA, esta celula não permite ordenação !!!")});
    EXPECT_EQ(w->OrdemTabela, F("cidade"));
}

TEST_F(FiltroJanela, EditingRowAsksBeforeSortingAndKeepsTheEditWithoutSim) {
    auto w = janela(F("select * from cidade order by cidade"), F("Cidades"), F("cidade"));
    for (const char* b : {"BtIncluir", "BtEditar", "BtExcluir"}) ConfiguraBotao(w->botao(F(b)), F("true"), F("40"));
    const QString ordem = w->OrdemTabela;
    w->AlterarClick();
    ASSERT_EQ(w->consultaGrade()->estado(), EstadoConsulta::Edicao);
    apresentador_.limpa();
    // The answer is queued before the click, because the question is asked while Grid1TitleClick
    // is still running.
    apresentador_.responde(F("NAO"));
    w->Grid1TitleClick(w->IndexFieldGrid(F("uf")));
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(apresentador_.textos().size(), 1);
    EXPECT_TRUE(apresentador_.textos()[0].startsWith(F("ANA, Atenção. você clicou no barra de títulos [uf]")));
    // With "NAO" the row stays in edit and the earlier order stands, so nothing was reopened under
    // the person's typing.
    EXPECT_EQ(w->consultaGrade()->estado(), EstadoConsulta::Edicao);
    EXPECT_EQ(w->OrdemTabela, ordem);
}

TEST_F(FiltroJanela, DatesAreValidatedBeforeTheRunAndConclusionCoversTheWholeDay) {
    banco().executa(F("create table sindicatodocumento (recno int auto_increment primary key, numero varchar(10), "
                      "sede varchar(30), tipo varchar(30), empresa varchar(40), modelo varchar(30), setor varchar(30), "
                      "data date, conclusao datetime)"));
    // The rows lie on both edges of 31 January: A one second before it, B at its first second, C
    // in its last minute, D at the next midnight. Comparing for equality with the date would find
    // B alone, and a range closed at the next midnight would let D in.
    banco().executa(F("insert into sindicatodocumento (numero, conclusao) values ('A','2024-01-30 23:59:59'),"
                      "('B','2024-01-31 00:00:00'),('C','2024-01-31 23:59:30'),('D','2024-02-01 00:00:00')"));
    banco().executa(F("create table atendcli (recno int auto_increment primary key, objeto varchar(60))"));
    TTabelasAdmin w;
    w.Geral();
    // No table name is passed here. The next line checks that the window took it from the dataset.
    w.DefineTabela(w.Tabela().conjunto(F("SindicatoDocumento")), F("Secretária Geral"), QString());
    ASSERT_EQ(w.TabelaAtual(), F("sindicatodocumento"));
    w.FiltroClick();
    escreve(w, "FtSecretariaConclusao", F("31/01/2024"));
    w.SigaFiltrarClick();
    EXPECT_EQ(coluna(w, "numero"), (QStringList{F("B"), F("C")}));
    EXPECT_EQ(w.windowTitle(), F(" Secretária Geral - 2 Registro(s)"));
    // An impossible date: refused on its field, nothing reopened.
    w.FiltroClick();
    escreve(w, "FtSecretariaConclusao", F("31/02/2024"));
    apresentador_.limpa();
    // The refusal may come as a silent abort or as a plain return. Both are accepted, and the
    // message, the rows and the open panel decide the test.
    try {
        w.SigaFiltrarClick();
    } catch (const AbortoSilencioso&) {
    }
    EXPECT_EQ(apresentador_.textos(), QStringList{F("ANA Conclusão está Incorreta, por favor Verifique.")});
    // B and C are still the rows of the earlier run, and the panel stays open so that the date can
    // be corrected.
    EXPECT_EQ(coluna(w, "numero"), (QStringList{F("B"), F("C")}));
    EXPECT_TRUE(w.PnFiltrar->isVisible());
    // Cancelar on a dedicated dataset lists all its rows again.
    w.FtCancelarClick();
    EXPECT_EQ(w.modeloGrade()->rowCount(), 4);
    // After Cancelar the caption is built from the table's name, not from the title "Secretária
    // Geral" given at the opening.
    EXPECT_EQ(w.windowTitle(), F("Tabela de Sindicatodocumento - 4 Registro(s)"));
}

TEST_F(FiltroJanela, SortOfADedicatedDatasetKeepsItsFilterAndGoesToTheFirstRow) {
    banco().executa(F("create table bordero (recno int auto_increment primary key, numero varchar(10), "
                      "empresa varchar(15), datapagamento date)"));
    banco().executa(F("insert into bordero (numero, empresa, datapagamento) values ('B3','LOJA','2024-02-10'),"
                      "('B1','LOJA','2024-03-01'),('B2','FILIAL','2024-02-11')"));
    TTabelasAdmin w;
    w.Geral();
    w.DefineTabela(w.Tabela().conjunto(F("bordero")), F("Borderô"), QString());
    w.FiltroClick();
    escreve(w, "FtBorderoEmpresa", F("LOJA"));
    w.SigaFiltrarClick();
    // The filter drops FILIAL's B2 and leaves B3 before B1. A sort by number has to turn the two
    // round, so its effect shows in the list.
    ASSERT_EQ(coluna(w, "numero"), (QStringList{F("B3"), F("B1")}));
    w.consultaGrade()->vaiPara(2);
    w.Grid1TitleClick(w.IndexFieldGrid(F("numero")));
    EXPECT_EQ(coluna(w, "numero"), (QStringList{F("B1"), F("B3")}));
    EXPECT_EQ(w.consultaGrade()->numeroRegistro(), 1);
    EXPECT_EQ(w.windowTitle(), F(" Borderô de Recebimentos Parcelados - 2 Registro(s)"));
}
