// The address-label sheet: the rows of the scratch table `etiqueta` laid out
// from the label settings and printed to PDF.

#include "crm/AmbienteCrm.h"
#include "crm/telas/MalaDireta.h"
#include "core/Sql.h"
#include "customers/SaidasCadastro.h"
#include "platform/db/Consulta.h"
#include "platform/report/Relatorio.h"
#include "support/ImprimeQString.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

class MalaDireta : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tmp->executa(QStringLiteral("create table if not exists etiqueta (recno int auto_increment primary key, tipo varchar(10),"
                                    " etiqueta1 blob, etiqueta2 blob, etiqueta3 blob, etiqueta4 blob, etiqueta5 blob,"
                                    " etiqueta6 blob)"));
    }
};

// The sheet: labels side by side at the settings' millimetres, only as many
// columns as the settings say, Letter paper unless a paper length is given.
TEST_F(MalaDireta, SheetPrintsTheRowsOfTheScratchTable) {
    tmp->executa(QStringLiteral("insert into etiqueta (etiqueta1,etiqueta2,etiqueta3) values "
                                "('MERCADO BOM\rRua Um\rCentro','PADARIA SOL\rRua Dois','ESCONDIDA'),"
                                "('LOJA D\\'OESTE\rAv. Tres','','')"));
    struct Caso {
        const char* argumentos;
        QSizeF papel;
        bool terceira;
    } casos[] = {
        {"EtqColuna=2;EtqAltura=25;EtqComprimento=64;EtqDistLat=3;EtqDistAlt=2;EtqTopo=12;EtqMargem=5;EtqAlturaPapel=0;"
         "EtqLarguraPapel=100",
         QSizeF(215.9, 279.4), false},
        {"EtqColuna=3;EtqAltura=25;EtqComprimento=64;EtqDistLat=3;EtqDistAlt=2;EtqTopo=12;EtqMargem=5;EtqAlturaPapel=297;"
         "EtqLarguraPapel=210",
         QSizeF(210, 297), true},
    };
    QTemporaryDir pasta;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos);
        const ConfigEtiqueta config = ConfigDosArgumentos(QString::fromLatin1(c.argumentos).split(u';'));
        Consulta dados(&proceda->Tmp);
        ASSERT_TRUE(AbreSql(dados, proceda->Tmp, QStringLiteral("Select * from etiqueta")));
        Relatorio r(QStringLiteral("Mala Direta"));
        MontaMalaDireta(r, config, &dados);
        EXPECT_EQ(r.tamanhoPapel(), c.papel);
        const BandaRelatorio* banda = r.banda(u"EtiquetaBanda");
        ASSERT_NE(banda, nullptr);
        // Column 2 starts one label and one gap to the right of the margin: (5 + 64 + 3) mm.
        EXPECT_NEAR(banda->componentes[1].area.left(), 72 * 96 / 25.4, 0.01);
        const QString pdf = pasta.filePath(QStringLiteral("etiquetas.pdf"));
        ASSERT_TRUE(r.gravaPdf(pdf));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* t : {"MERCADO BOM", "Rua Um", "PADARIA SOL", "LOJA D'OESTE", "Av. Tres"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("ESCONDIDA")), c.terceira) << texto.toStdString();
    }
}

// One label across prints the first column only, and a label's text stays
// inside its box: long lines wrap, lines beyond its height are cut.
TEST_F(MalaDireta, OneColumnAndALongTextStayInsideTheirBox) {
    QStringList linhas{QStringLiteral("COMECO DE UMA RUA COM NOME MUITO COMPRIDO QUE NAO CABE NA LARGURA PALAVRAFINAL")};
    for (int i = 2; i <= 12; ++i) linhas << QStringLiteral("LINHA%1").arg(i, 2, 10, QLatin1Char('0'));
    tmp->executa(QStringLiteral("insert into etiqueta (etiqueta1,etiqueta2) values ('%1','SEGUNDA COLUNA')")
                     .arg(linhas.join(u'\r')));
    const ConfigEtiqueta config = ConfigDosArgumentos(QStringLiteral("EtqColuna=1;EtqAltura=25;EtqComprimento=64;EtqDistLat=3;"
                                                                      "EtqDistAlt=2;EtqTopo=12;EtqMargem=5")
                                                          .split(u';'));
    Consulta dados(&proceda->Tmp);
    ASSERT_TRUE(AbreSql(dados, proceda->Tmp, QStringLiteral("Select * from etiqueta")));
    Relatorio r(QStringLiteral("Mala Direta"));
    MontaMalaDireta(r, config, &dados);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("etiquetas.pdf"));
    ASSERT_TRUE(r.gravaPdf(pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_FALSE(texto.contains(QStringLiteral("SEGUNDA COLUNA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("COMECO"))) << texto.toStdString();
    // Wrapped: the last word of the long line stands on a line of its own.
    const QStringList impressas = texto.split(u'\n');
    const auto linhaDe = [&](const QString& t) {
        for (int i = 0; i < impressas.size(); ++i)
            if (impressas[i].contains(t)) return i;
        return -1;
    };
    EXPECT_GT(linhaDe(QStringLiteral("PALAVRAFINAL")), linhaDe(QStringLiteral("COMECO"))) << texto.toStdString();
    // Cut: 25 mm hold a few lines of 8 points, not twelve.
    EXPECT_TRUE(texto.contains(QStringLiteral("LINHA02"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("LINHA12"))) << texto.toStdString();
}

TEST_F(MalaDireta, AnEmptyTablePrintsNothing) {
    tmp->executa(QStringLiteral("delete from etiqueta"));
    EXPECT_FALSE(ImprimeMalaDireta(nullptr, ConfigDosArgumentos({QStringLiteral("EtqColuna=2")}), QStringLiteral("P")));
}

} // namespace
