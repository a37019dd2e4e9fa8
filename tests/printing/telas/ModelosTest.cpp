// Template runs on the data module: the slots, the value sets, the
// installation's own templates, the refusals, and the notice window's print.

#include "common/telas/Avisos.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/Globais.h"
#include "core/Impressoras.h"
#include "platform/db/Consulta.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Visualizadores.h"
#include "support/AmbienteBanco.h"
#include "support/ImprimeQString.h"
#include "support/PastaTeste.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString TextoDoPdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

const QByteArray ModeloTeste = R"(<?xml version="1.0" encoding="UTF-8"?>
<relatorio titulo="Teste" papel="A4" margens="10,10,10,10" conjunto="Frx01">
  <banda tipo="CabecalhoPagina" nome="Cab" altura="20">
    <rotulo nome="T" x="0" y="0" largura="400" altura="18">[TituloPrincipal] por [Operador]</rotulo>
    <rotulo nome="Total" x="500" y="0" largura="100" altura="18">[PaginasTotal]</rotulo>
  </banda>
  <banda tipo="Dados" nome="Linhas" altura="500">
    <texto nome="Nome" x="0" y="0" largura="300" altura="16" campo="nome"/>
  </banda>
</relatorio>
)";

class Modelos : public AmbienteBanco {
protected:
    Modelos() : AmbienteBanco(QStringLiteral("zmd")) {}
    void SetUp() override {
        AmbienteBanco::SetUp();
        if (!preparado())
            return;
        ReiniciaImpressoraCorrente();
        UsuarioLogado = QStringLiteral("ANA");
        RegistraTelasImpressao();
        banco().executa(QStringLiteral("create table item (nome varchar(20))"));
        banco().executa(QStringLiteral("insert into item values ('Primeiro'),('Segundo'),('Terceiro')"));
    }
    void TearDown() override {
        AtivaDbFrp(QStringLiteral("0"));
        ReiniciaImpressoraCorrente();
        AmbienteBanco::TearDown();
    }
    PastaTeste pasta_;
};

TEST_F(Modelos, TheInstallationsTemplateReadsTheSlotsAndTheValueSets) {
    if (!preparado())
        return;
    AtivaDbFrp(QStringLiteral("1"));
    ASSERT_NE(DbFrp(), nullptr);
    EXPECT_EQ(DbFrp()->conjunto(QStringLiteral("frx20")), DbFrp()->Zq(20));
    EXPECT_EQ(DbFrp()->conjunto(QStringLiteral("Frx21")), nullptr);
    DbFrp()->Zq(1)->setSql(QStringLiteral("select nome from item"));
    ASSERT_TRUE(DbFrp()->Zq(1)->abre());
    pasta_.escreve(QStringLiteral("fastreport/teste.xml"), ModeloTeste);
    ValoresFast.PaginasTotal = QStringLiteral("9");
    ASSERT_TRUE(ImprimeFastReport(QStringLiteral("TESTE.fr3"), QStringLiteral("Lista"), {}, {}, nullptr,
                                  QStringLiteral("P"), {}, 1));
    const QString texto = TextoDoPdf(UltimoPdfImpresso());
    EXPECT_TRUE(texto.contains(QStringLiteral("Lista por ANA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Terceiro")));
    EXPECT_EQ(texto.count(QStringLiteral("Lista por ANA")), 2);
    EXPECT_TRUE(texto.contains(QStringLiteral("2\n"))) << "the page count, known before the pages are drawn";
    EXPECT_EQ(ValoresFast.PaginasTotal, QStringLiteral("2"));
}

TEST_F(Modelos, RefusalsLeaveNothingRunning) {
    if (!preparado())
        return;
    AtivaDbFrp(QStringLiteral("1"));
    QLineEdit foco;
    EXPECT_FALSE(ImprimeFastReport(QStringLiteral("naoexiste.fr3"), {}, {}, {}, &foco, QStringLiteral("P"), {}, 1));
    EXPECT_EQ(PreImprimeFastAtual(), nullptr);
}

TEST_F(Modelos, TheNoticeWindowsTemplatePrintOpensTheViewerAndASecondRunIsRefused) {
    if (!preparado())
        return;
    bool aberto = false, segundaRecusada = false;
    QStringList textos;
    QTimer::singleShot(0, [&] {
        TPreImprime* v = PreImprimeFastAtual();
        aberto = v && v->isVisible();
        if (v) {
            textos = v->paginasPreparadas()->textos(1);
            segundaRecusada = !ImprimeFastReport(QStringLiteral("impressaomemo"), {}, {}, {}, nullptr, {}, {}, 1);
            v->reject();
        }
    });
    EXPECT_TRUE(ImprimeMemoMostrado(QStringLiteral("linha um\nlinha 'dois'"), {}, QStringLiteral("LASER"),
                                    QStringLiteral("impressaomemo.fr3"), QStringLiteral("V")));
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(textos.contains(QStringLiteral("linha um\nlinha 'dois'"))) << textos.join(u'|').toStdString();
    EXPECT_TRUE(segundaRecusada);
    EXPECT_EQ(DbFrp(), nullptr) << "the module is freed after the print";
}

}  // namespace
