// Template runs on the data module: the slots, the value sets, the
// installation's own templates, the refusals, and the notice window's print.

#include "common/telas/Avisos.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "core/Globais.h"
#include "core/Impressoras.h"
#include "platform/db/Consulta.h"
#include "platform/report/BarrasModelo.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Visualizadores.h"
#include "support/AmbienteBanco.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"
#include "support/PastaTeste.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Prints templates through the data module and reads the resulting PDF back as text to check what
// reached the paper. AtivaDbFrp("1") brings the module up, queries are opened in its numbered
// slots with Zq(n), ImprimeFastReport runs the template, and UltimoPdfImpresso() names the file to
// read. The module, the value sets, the current printer and the bar drawer are global, so they are
// reset or put back around the tests. The text comes from the external pdftotext program; without
// it the text is empty and the checks on it fail.
QString TextoDoPdf(const QString& pdf) {
    QProcess p;
    // The layout option keeps the words of a line together as they stand on the page, and the
    // final dash sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits up to 30 seconds; the result is not tested, so after a failure the caller gets
    // whatever was written, possibly nothing.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page of a printed template as a picture beside the screens' captures.
void CapturaPdf(const QString& pdf, const QString& nome) {
    // Without a captures folder there is nothing to keep, and the tests run the same.
    if (PastaCapturas().isEmpty())
        return;
    QDir().mkpath(PastaCapturas());
    QProcess p;
    // First page only, at 70 dots per inch. With -singlefile the program adds no page number to
    // the name, just the extension.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                         PastaCapturas() + u'/' + nome});
    // The outcome is ignored: the picture is for looking at and decides no check.
    p.waitForFinished(30000);
}

// Reads slot 1 through the set name Frx01. Data bands 500 high let only two rows fit on an A4
// page, so three rows make two pages, and the page heading with its fields prints on both.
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
        // Forgets the printer chosen earlier in the process, so one test's choice does not reach
        // the next; TearDown does the same.
        ReiniciaImpressoraCorrente();
        // This name is what the test template prints for [Operador].
        UsuarioLogado = QStringLiteral("ANA");
        RegistraTelasImpressao();
        banco().executa(QStringLiteral("create table item (nome varchar(20))"));
        banco().executa(QStringLiteral("insert into item values ('Primeiro'),('Segundo'),('Terceiro')"));
    }
    void TearDown() override {
        // Takes down the module that some tests leave up, before the base class ends its own
        // database setup.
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
    // Slots are found by name without regard to case, and the number in the name is the slot's:
    // frx20 is Zq(20). There are 20, so 21 gives null.
    EXPECT_EQ(DbFrp()->conjunto(QStringLiteral("frx20")), DbFrp()->Zq(20));
    EXPECT_EQ(DbFrp()->conjunto(QStringLiteral("Frx21")), nullptr);
    // Slot 1, since the template names Frx01 as its data set.
    DbFrp()->Zq(1)->setSql(QStringLiteral("select nome from item"));
    ASSERT_TRUE(DbFrp()->Zq(1)->abre());
    // Stored as teste.xml but asked for below as TESTE.fr3: the lookup must get past both the
    // letter case and the extension.
    pasta_.escreve(QStringLiteral("fastreport/teste.xml"), ModeloTeste);
    // A stale value on purpose. The run must replace it with the real page count, 2, both on the
    // page and in the value set.
    ValoresFast.PaginasTotal = QStringLiteral("9");
    ASSERT_TRUE(ImprimeFastReport(QStringLiteral("TESTE.fr3"), QStringLiteral("Lista"), {}, {}, nullptr,
                                  QStringLiteral("P"), {}, 1));
    const QString texto = TextoDoPdf(UltimoPdfImpresso());
    EXPECT_TRUE(texto.contains(QStringLiteral("Lista por ANA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Terceiro")));
    // Once in the heading of each of the two pages.
    EXPECT_EQ(texto.count(QStringLiteral("Lista por ANA")), 2);
    EXPECT_TRUE(texto.contains(QStringLiteral("2\n"))) << "the page count, known before the pages are drawn";
    EXPECT_EQ(ValoresFast.PaginasTotal, QStringLiteral("2"));
}

TEST_F(Modelos, RefusalsLeaveNothingRunning) {
    if (!preparado())
        return;
    AtivaDbFrp(QStringLiteral("1"));
    // A real widget goes in where the other runs pass null, so the refusal is also tried with one.
    QLineEdit foco;
    EXPECT_FALSE(ImprimeFastReport(QStringLiteral("naoexiste.fr3"), {}, {}, {}, &foco, QStringLiteral("P"), {}, 1));
    // A refused run must not leave a viewer registered as the current one.
    EXPECT_EQ(PreImprimeFastAtual(), nullptr);
}

TEST_F(Modelos, TheNoticeWindowsTemplatePrintOpensTheViewerAndASecondRunIsRefused) {
    if (!preparado())
        return;
    bool aberto = false, segundaRecusada = false;
    QStringList textos;
    // Queued before the print call, which blocks while the viewer is open; the function runs once
    // the viewer's event loop starts and checks it from inside.
    QTimer::singleShot(0, [&] {
        TPreImprime* v = PreImprimeFastAtual();
        // The pointer is tested first, so without a viewer aberto stays false and the test fails
        // below instead of crashing here.
        aberto = v && v->isVisible();
        if (v) {
            // The texts are copied out while the viewer is open, for checking after it has closed.
            textos = v->paginasPreparadas()->textos(1);
            // Asked for while the first print is still on screen, so it must return false.
            segundaRecusada = !ImprimeFastReport(QStringLiteral("impressaomemo"), {}, {}, {}, nullptr, {}, {}, 1);
            // Closes the viewer; without this the print call would go on waiting.
            v->reject();
        }
    });
    // The text carries a line break and quotes, which must come through to the page unchanged.
    EXPECT_TRUE(ImprimeMemoMostrado(QStringLiteral("linha um\nlinha 'dois'"), {}, QStringLiteral("LASER"),
                                    QStringLiteral("impressaomemo.fr3"), QStringLiteral("V")));
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(textos.contains(QStringLiteral("linha um\nlinha 'dois'"))) << textos.join(u'|').toStdString();
    EXPECT_TRUE(segundaRecusada);
    EXPECT_EQ(DbFrp(), nullptr) << "the module is freed after the print";
}

TEST_F(Modelos, TheCustomerDesksBookletAndInvoicePrintTheirQueriesAndValues) {
    if (!preparado())
        return;
    // Two instalments of 150 and 200 appear in both recpag and fatura, which gives the booklet its
    // two coupons and the invoice its total of 350,00. The customer code 77 is what the bars must
    // carry.
    banco().executa(QStringLiteral(
        "create table recpag (recno int auto_increment primary key, empresa varchar(15), nf varchar(10), documento varchar(25),"
        " datadocumento date, datavencimento date, valorprevisto double(14,4));"
        "insert into recpag (empresa,nf,documento,datadocumento,datavencimento,valorprevisto) values"
        " ('LOJA','','VN-00000012/24-F01','2024-03-01','2024-04-01',150),('LOJA','','VN-00000012/24-F02','2024-03-01','2024-05-01',200);"
        "create table cliente (id_cliente int, nome varchar(60), cpf varchar(14), cgc varchar(20), endereco varchar(60),"
        " bairro varchar(30), cidade varchar(30), numero varchar(10), uf varchar(2), cep varchar(9), estado varchar(2),"
        " inscricaoestadual varchar(20));"
        "insert into cliente values (77,'JOSÉ DA SILVA','123.456.789-09','','RUA A','CENTRO','SALVADOR','10','BA','40000-000','BA','');"
        "create table fatura (recno int auto_increment primary key, empresa varchar(15), nf varchar(10), documento varchar(25),"
        " datavencimento date, valorprevisto double(14,4), valorextenso varchar(255));"
        "insert into fatura (empresa,nf,documento,datavencimento,valorprevisto,valorextenso) values"
        " ('LOJA','123','VN-00000012/24-F01','2024-04-01',150,'CENTO E CINQUENTA REAIS'),"
        " ('LOJA','123','VN-00000012/24-F02','2024-05-01',200,'DUZENTOS REAIS');"
        "create table empresa (logomarca blob, empresanomecompleto varchar(60), vendadados varchar(100), vendamensagem varchar(100));"
        "insert into empresa values (null,'LOJA DO CENTRO LTDA','RUA DO COMÉRCIO, 1','VOLTE SEMPRE')"));
    QStringList barras;
    // The drawer is a global hook; the one in place is kept here and put back after the loop,
    // since the replacement refers to a local list.
    const auto desenhoAnterior = DesenhaBarraModelo;
    // Notes the data and the symbology of each bar asked for and returns a black picture of the
    // requested size, so the bars can be checked without reading an image.
    DesenhaBarraModelo = [&barras](const QString& dados, const QString& simbologia, const QSizeF& area) {
        barras << dados + u'|' + simbologia;
        QImage i(area.toSize(), QImage::Format_RGB32);
        i.fill(Qt::black);
        return i;
    };
    // Opens a query in slot n of the module that is up at the time of the call, so it must follow
    // AtivaDbFrp("1").
    const auto abre = [](int n, const char* sql) {
        DbFrp()->Zq(n)->setSql(QString::fromUtf8(sql));
        return DbFrp()->Zq(n)->abre();
    };
    // The order of consultas is the slot order the template expects. The three titulos are passed
    // as the title arguments; for the booklet they become the heading, the 2 in "Parcelas do
    // carnê: 2" and the 2,50 % interest. barras is the least number of bars.
    struct Caso {
        const char* modelo;
        std::vector<const char*> consultas;
        QStringList titulos;
        std::vector<const char*> textos;
        int barras;
    } casos[] = {
        {"vidacarnecompleto-02022017.fr3",
         {"select * from recpag order by datavencimento", "select * from cliente", "select logomarca,empresanomecompleto from empresa"},
         {QStringLiteral("LOJA DO CENTRO"), QStringLiteral("2"), QStringLiteral("2,50")},
         {"LOJA DO CENTRO", "VN-00000012/24-F01", "VN-00000012/24-F02", "01/04/2024", "01/05/2024", "150,00", "200,00",
          "JOSÉ DA SILVA", "Parcelas do carnê: 2", "Após o vencimento cobrar juros de 2,50 %.", "Via do Cliente", "77"},
         2},
        {"faturacliente-16022017.fr3",
         {"select * from fatura", "select fantasia,nome,endereco,bairro,cidade,numero,uf,cep,estado,inscricaoestadual,cgc,cpf from "
                                  "(select nome fantasia,cliente.* from cliente) c",
          "select 'R$' moeda", "select logomarca,empresanomecompleto,vendadados,vendamensagem from empresa"},
         {QStringLiteral("LOJA DO CENTRO"), {}, {}},
         {"LOJA DO CENTRO LTDA", "RUA DO COMÉRCIO, 1", "VOLTE SEMPRE", "FATURA", "JOSÉ DA SILVA", "123.456.789-09", "VN-00000012/24-F02",
          "DUZENTOS REAIS", "CENTO E CINQUENTA REAIS", "Total R$ 350,00"},
         0},
    };
    for (const Caso& caso : casos) {
        // Emptied for each template, so bars of the booklet are not counted for the invoice.
        barras.clear();
        AtivaDbFrp(QStringLiteral("1"));
        // Index 0 goes to slot 1. A query that does not open stops the test here, before a
        // template is run over it.
        for (size_t i = 0; i < caso.consultas.size(); ++i) ASSERT_TRUE(abre(int(i) + 1, caso.consultas[i])) << caso.consultas[i];
        // Remembered so that the check after the print can tell a new file from the one of the run
        // before.
        const QString antes = UltimoPdfImpresso();
        // value() gives an empty string past the end of the list, so short title lists need no
        // padding.
        ASSERT_TRUE(ImprimeFastReport(QLatin1String(caso.modelo), caso.titulos.value(0), caso.titulos.value(1), caso.titulos.value(2),
                                      nullptr, QStringLiteral("P"), {}, 1))
            << caso.modelo;
        ASSERT_NE(UltimoPdfImpresso(), antes);
        // Runs of spaces and line breaks become one space, so the expected phrases match however
        // the columns were spread out.
        const QString texto = TextoDoPdf(UltimoPdfImpresso()).simplified();
        // baseName() stops at the first dot, which drops the extension from the picture's name.
        CapturaPdf(UltimoPdfImpresso(), QStringLiteral("modelo-") + QFileInfo(QLatin1String(caso.modelo)).baseName());
        for (const char* t : caso.textos)
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << caso.modelo << ": " << t << "\n" << texto.toStdString();
        // The booklet's bars carry the customer's code on every coupon.
        EXPECT_GE(barras.size(), caso.barras) << caso.modelo;
        // Counting the expected entry against the whole list shows that no bar carries anything
        // else. For the invoice both sides are 0.
        EXPECT_EQ(barras.count(QStringLiteral("77|code39")), barras.size()) << barras.join(u',').toStdString();
        // The module goes down between templates, so the next one starts without the queries of
        // this one.
        AtivaDbFrp(QStringLiteral("0"));
    }
    DesenhaBarraModelo = desenhoAnterior;
}

TEST_F(Modelos, TheSalesScreensContractModelsAndProductServiceNotePrintTheirDataSetsOnce) {
    if (!preparado())
        return;
    // One product line and one service line, 2 x 25 = 50 and 300, make the total of 350; the two
    // instalments of 150 and 200 add up to the same. Each text is distinct enough to be counted on
    // the page.
    banco().executa(QStringLiteral(
        "create table cab (empresa varchar(15), numero varchar(20), data date, cliente varchar(60), total double(14,4),"
        " descontototal double(14,4), observacao varchar(100));"
        "insert into cab values ('LOJA','VN-00000012/24','2024-03-01','JOSE',350,10,'ENTREGAR NA PORTARIA');"
        "create table det (codigo varchar(20), detalhada varchar(80), tipoproduto varchar(15), qtde double(14,4),"
        " precovenda double(14,4), total double(14,4));"
        "insert into det values ('0001','CABO DE REDE','PRODUTO',2,25,50),('S01','SUPORTE MENSAL','SERVIÇO',1,300,300);"
        "create table cliente (fantasia varchar(60), nome varchar(60), cpf varchar(14), cgc varchar(20), endereco varchar(60),"
        " bairro varchar(30), cidade varchar(30), uf varchar(2));"
        "insert into cliente values ('JOSE','JOSÉ DA SILVA ME','','12.345.678/0001-95','RUA A','CENTRO','SALVADOR','BA');"
        "create table recpag (documento varchar(25), formapagamento varchar(30), datavencimento date, valorprevisto double(14,4));"
        "insert into recpag values ('VN-00000012/24-F01','BOLETO','2024-04-01',150),('VN-00000012/24-F02','BOLETO','2024-05-01',200);"
        "create table clicont (cliente varchar(60), valor double(14,4));"
        "insert into clicont values ('JOSE',250)"));
    // Slots 1 to 7 for the contract models, which share one set of queries. The last gives the
    // amounts in words, for the 250,00 of clicont and the total of 350.
    const std::vector<const char*> consultasZoq = {
        "select * from cab", "select * from det", "select * from cliente", "select 'Adesão' as impressorabarra", "select * from recpag",
        "select * from clicont", "select 'DUZENTOS E CINQUENTA REAIS' as valor, 'TREZENTOS E CINQUENTA REAIS' as valorimplantacao"};
    // The note has its own slot order: the instalments sit in slot 4 here and in slot 5 above. Its
    // lines are sorted by tipoproduto, so products and services come out together under their
    // headings.
    const std::vector<const char*> consultasNota = {
        "select * from cab", "select * from det order by tipoproduto", "select * from cliente", "select * from recpag",
        "select 'LOJA' descricao", "select 'MARIA SOUZA' nome", "select null logomarca, 'LOJA' empresa"};
    // Expected from each model below, in addition to its own texts.
    const std::vector<const char*> comuns = {"JOSÉ DA SILVA ME", "12.345.678/0001-95", "CABO DE REDE", "SUPORTE MENSAL", "300,00",
                                             "VN-00000012/24-F01", "VN-00000012/24-F02", "01/05/2024", "200,00"};
    struct Caso {
        const char* modelo;
        // A reference, so the contract models share one list without copies; the lists are
        // declared before casos and outlive it.
        const std::vector<const char*>& consultas;
        QStringList titulos;
        std::vector<const char*> textos;
    } casos[] = {
        {"zoqcontrato.fr3", consultasZoq, {}, {"CONTRATO DE LICENÇA DE USO E MANUTENÇÃO DE SOFTWARE", "CONTRATANTE", "CONTRATADA", "LOJA",
                                                "250,00", "DUZENTOS E CINQUENTA REAIS", "TREZENTOS E CINQUENTA REAIS", "CLÁUSULA 5ª"}},
        {"zoqinstalacao.fr3", consultasZoq, {}, {"TERMO DE INSTALAÇÃO E IMPLANTAÇÃO DE SOFTWARE", "TREZENTOS E CINQUENTA REAIS"}},
        {"zoqdesenvolvimento.fr3", consultasZoq, {}, {"CONTRATO DE DESENVOLVIMENTO DE SOFTWARE", "CLÁUSULA 4ª"}},
        {"zoqresponsabilidadefiscal.fr3", consultasZoq, {}, {"TERMO DE RESPONSABILIDADE FISCAL", "CST/CSOSN"}},
        {"zoqgeral.fr3", consultasZoq, {}, {"CONTRATO", "Adesão", "DUZENTOS E CINQUENTA REAIS"}},
        {"notaprodserva4_4.fr3", consultasNota,
         {QStringLiteral("LOJA DO CENTRO LTDA"), QStringLiteral("RUA DO COMÉRCIO, 1"), QStringLiteral("CENTRO - SALVADOR")},
         {"LOJA DO CENTRO LTDA", "RUA DO COMÉRCIO, 1", "CENTRO - SALVADOR", "PRODUTOS E SERVIÇOS", "PRODUTO", "SERVIÇO",
          "MARIA SOUZA", "01/03/2024", "Total a Pagar: 350,00", "ENTREGAR NA PORTARIA", "Assinatura do Cliente"}},
    };
    for (const Caso& caso : casos) {
        // A fresh module for each model; the slots are filled again even where two models use the
        // same queries.
        AtivaDbFrp(QStringLiteral("1"));
        for (size_t i = 0; i < caso.consultas.size(); ++i) {
            DbFrp()->Zq(int(i) + 1)->setSql(QString::fromUtf8(caso.consultas[i]));
            ASSERT_TRUE(DbFrp()->Zq(int(i) + 1)->abre()) << caso.consultas[i];
        }
        const QString antes = UltimoPdfImpresso();
        // The contract models give no titles, so value() passes three empty strings for them.
        ASSERT_TRUE(ImprimeFastReport(QLatin1String(caso.modelo), caso.titulos.value(0), caso.titulos.value(1), caso.titulos.value(2),
                                      nullptr, QStringLiteral("P"), {}, 1))
            << caso.modelo;
        ASSERT_NE(UltimoPdfImpresso(), antes) << caso.modelo;
        const QString texto = TextoDoPdf(UltimoPdfImpresso()).simplified();
        CapturaPdf(UltimoPdfImpresso(), QStringLiteral("modelo-") + QFileInfo(QLatin1String(caso.modelo)).baseName());
        // Walks the two lists through pointers, which avoids copying them, and checks both with
        // the same message.
        for (const auto* lista : {&comuns, &caso.textos})
            for (const char* t : *lista)
                EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << caso.modelo << ": " << t << "\n" << texto.toStdString();
        // The lines and the instalments print once each, not once per row of another set.
        for (const char* t : {"CABO DE REDE", "VN-00000012/24-F02"})
            EXPECT_EQ(texto.count(QString::fromUtf8(t)), 1) << caso.modelo << ": " << t;
        // Released at the end of each round, before the next model brings the module up again.
        AtivaDbFrp(QStringLiteral("0"));
    }
}

}  // namespace
