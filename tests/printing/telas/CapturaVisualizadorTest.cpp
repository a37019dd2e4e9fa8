// The picture of the band viewer for the documentation: runs only when
// ZELVAR_CAPTURA_RELATORIO names the file to write (under a real X server).

#include "core/Globais.h"
#include "core/Impressoras.h"
#include "platform/db/Consulta.h"
#include "platform/report/PreImprime.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"
#include "support/AmbienteBanco.h"
#include "support/PastaTeste.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Fills a table with 70 rows, shows them as a listing in the on-screen report viewer and saves a
// grab of that window to a file. The fixture supplies the database; the test hangs a query and the
// column definitions on a TGenerico01, opens the viewer and fetches it through
// VisualizadorAtual(). The event loop has to run between opening and grabbing, and without a
// destination in the environment the test skips before touching the database.
class CapturaVisualizador : public AmbienteBanco {
protected:
    CapturaVisualizador() : AmbienteBanco(QStringLiteral("zcv")) {}
};

TEST_F(CapturaVisualizador, TwoPageListing) {
    const QString destino = qEnvironmentVariable("ZELVAR_CAPTURA_RELATORIO");
    if (destino.isEmpty())
        GTEST_SKIP() << "ZELVAR_CAPTURA_RELATORIO not set";
    if (!preparado())
        return;
    PastaTeste pasta;
    ReiniciaImpressoraCorrente();
    UsuarioLogado = QStringLiteral("ANA");
    DataHoraAtual = QStringLiteral("05/03/2024 14:30");
    VersaoSistema = QStringLiteral("4.90.000-77");
    banco().executa(QStringLiteral("create table vendedor (recno int primary key, nome varchar(40), cidade varchar(30), "
                                   "admissao date, comissao decimal(12,2))"));
    // seq % 4 runs from 0 to 3 while elt counts from 1, hence the 1 added: row 1 gets Curitiba,
    // 2020-01-10 and 37.50.
    banco().executa(QStringLiteral(
        "insert into vendedor select seq, concat('Vendedor número ', seq), elt(1 + seq % 4, 'São Paulo', 'Curitiba', "
        "'Recife', 'Porto Alegre'), date_add('2020-01-01', interval seq * 9 day), seq * 37.5 from seq_1_to_70"));
    Consulta c(&rede());
    c.setSql(QStringLiteral("select * from vendedor order by recno"));
    ASSERT_TRUE(c.abre());
    auto* g = new TGenerico01;
    g->TituloPrincipal().texto = QStringLiteral("Listagem de Vendedores");
    g->TituloSecundario().texto = QStringLiteral("PADARIA SÃO JOÃO LTDA");
    g->TituloTerciario().texto = QStringLiteral("Todos os vendedores ativos");
    g->setConsulta(&c);
    const struct { int i; const char* titulo; int largura; const char* campo; const char* formato; } colunas[] = {
        {1, "Código", 50, "recno", ""}, {2, "Nome", 230, "nome", ""}, {3, "Cidade", 150, "cidade", ""},
        {4, "Admissão", 80, "admissao", "DD/MM/AA"}, {5, "Comissão", 90, "comissao", "#,##0.00"}};
    for (const auto& col : colunas) {
        g->Lb(col.i).texto = QString::fromUtf8(col.titulo);
        g->Lb(col.i).area.setWidth(col.largura);
        g->Hint(col.i) = QString::fromUtf8(col.campo);
        g->HelpKeyword(col.i) = QString::fromUtf8(col.formato);
    }
    g->Db(5).alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    g->Soma(1).campo = QStringLiteral("comissao");
    // The total starts after the first four column widths plus 16, here 50 + 230 + 150 + 80 + 16 =
    // 526, and its label 62 further left at 464. A width changed in the table above must be
    // changed here too.
    g->Soma(1).area.moveLeft(g->Lb(1).area.width() + 230 + 150 + 80 + 16);
    g->SomaLabel(1).texto = QStringLiteral("Total:");
    g->SomaLabel(1).area.moveLeft(g->Soma(1).area.left() - 62);
    VisualizarRelatorioFortes(g, g->relatorio, QStringLiteral("N"), false, QStringLiteral("V"), 1, QStringLiteral("N"),
                              QString());
    TPreImprime* v = VisualizadorAtual();
    ASSERT_NE(v, nullptr);
    v->resize(1280, 800);
    QElapsedTimer t;
    t.start();
    // Pumps events for 800 ms so that the resize and the painting they trigger are done before the
    // grab.
    while (t.elapsed() < 800)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(v->paginas(), 2);
    EXPECT_TRUE(v->grab().save(destino));
    v->reject();
    UsuarioLogado.clear();
}

}  // namespace
