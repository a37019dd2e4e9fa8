// Contract printing: the model list, the template each model takes, the
// document kind, the refusals, the data the template reads, and the five
// templates printed through the template runner.

#include "common/telas/ImpressaoRelatorio.h"
#include "core/Impressoras.h"
#include "core/Proceda.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/report/Modelo.h"
#include "platform/report/Paginas.h"
#include "printing/Contratos.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/ZelvarContrato.h"
#include "support/CapturaTela.h"
#include "support/SqlTeste.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

namespace {

// Runs pdftotext on the file and takes the page text from standard output, which the final "-"
// selects, waiting up to 30 seconds. simplified() turns each run of blanks and line breaks into
// one space, so a phrase that the layout splits over two lines or pads with spaces can still be
// found by contains(). If the tool cannot start, the text is empty and the searches that expect a
// phrase fail.
QString TextoPdfContrato(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Fixture that builds the few tables contract printing reads, with rows chosen so that a wrong
// look-up gives a visibly different result.
class ContratoTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // The statements below need the test database, so nothing more is set up when the base
        // class did not prepare it.
        if (!preparado()) return;
        ReiniciaImpressoraCorrente();
        // These two values come back in the tests as the first title and as the start of the
        // second one.
        proceda().NomeEmpresa = QStringLiteral("LOJA MODELO LTDA");
        proceda().CidadePadrao = QStringLiteral("SALVADOR");
        // Several gaps and near matches here are deliberate. Model 2 has no clauses and no model
        // has a name. JOSE has no CNPJ and MARIA no CPF. JOSE belongs to MATRIZ, but his last
        // movement, VN-000015, is in FILIAL. Its instalments are inserted with F02 before F01, and
        // VN-0000150 begins with the same characters as VN-000015. Neither company has a logo at
        // first.
        banco().executa(QStringLiteral(
            "create table configtavimax (recno int not null auto_increment primary key, Contrato1nome varchar(40),"
            " Contrato2nome varchar(40), Contrato3nome varchar(40), Contrato4nome varchar(40), ModeloContrato1 longtext,"
            " ModeloContrato2 longtext, ModeloContrato3 longtext, ModeloContrato4 longtext, LogoContrato1 longblob,"
            " LogoContrato2 longblob, LogoContrato3 longblob, LogoContrato4 longblob, contrato1tipocabecalho varchar(1)) engine=InnoDB;"
            "insert into configtavimax (ModeloContrato1,ModeloContrato3,ModeloContrato4) values"
            " ('CLÁUSULA PRIMEIRA: DO OBJETO','CLÁUSULA DO MODELO TRÊS','CLÁUSULA DA VENDA');"
            "create table cliente (recno int not null auto_increment primary key, fantasia varchar(60), nome varchar(60),"
            " cgc varchar(20), cpf varchar(14), empresa varchar(30), endereco varchar(60)) engine=InnoDB;"
            "insert into cliente (fantasia,nome,cgc,cpf,empresa,endereco) values"
            " ('JOSE','JOSÉ DA SILVA','','123.456.789-09','MATRIZ','RUA A 10'),"
            " ('MARIA','MARIA COMÉRCIO ME','12.345.678/0001-95','','MATRIZ','AV B 20');"
            "create table venda (recno int not null auto_increment primary key, empresa varchar(30), cliente varchar(60),"
            " numero varchar(20)) engine=InnoDB;"
            "insert into venda (empresa,cliente,numero) values ('MATRIZ','JOSE','VN-000012'),('FILIAL','JOSE','VN-000015'),"
            " ('MATRIZ','MARIA','VN-000020');"
            "create table vendadet (recno int not null auto_increment primary key, empresa varchar(30), numero varchar(20),"
            " qtde double, detalhada varchar(100), precovenda double, total double) engine=InnoDB;"
            "insert into vendadet (empresa,numero,qtde,detalhada,precovenda,total) values"
            " ('FILIAL','VN-000015',2,'GELADEIRA DUPLEX',1500,3000);"
            "create table recpag (recno int not null auto_increment primary key, empresa varchar(30), documento varchar(30),"
            " cliente varchar(60), datavencimento date, valorprevisto double) engine=InnoDB;"
            "insert into recpag (empresa,documento,cliente,datavencimento,valorprevisto) values"
            " ('FILIAL','VN-000015-F02','JOSE','2024-05-10',1500),('FILIAL','VN-000015-F01','JOSE','2024-04-10',1500),"
            " ('FILIAL','VN-0000150-F01','JOSE','2024-04-10',99);"
            "create table empresa (recno int not null auto_increment primary key, descricao varchar(30), logomarca longblob,"
            " empresanomecompleto varchar(80), razaosocial varchar(80), cnpj varchar(20), endereco varchar(80)) engine=InnoDB;"
            "insert into empresa (descricao,empresanomecompleto,razaosocial,cnpj,endereco) values"
            " ('MATRIZ','LOJA MODELO MATRIZ','LOJA MODELO LTDA','11.111.111/0001-11','RUA DA MATRIZ'),"
            " ('FILIAL','LOJA MODELO FILIAL','LOJA MODELO FILIAL LTDA','22.222.222/0001-22','RUA DA FILIAL');"
            "create table configgeral (recno int not null auto_increment primary key, logomarca longblob, empresa varchar(80))"
            " engine=InnoDB;"
            "insert into configgeral (empresa) values ('LOJA MODELO GERAL')"));
    }
    // The report module and the current printer are global, so both are reset here before the base
    // class tears down, and the next test does not inherit them.
    void TearDown() override {
        AtivaDbFrp(QStringLiteral("0"));
        ReiniciaImpressoraCorrente();
        SqlTeste::TearDown();
    }
    // The name is pasted between quotes as it is, so it must not contain a quote itself.
    QString recno(const char* fantasia) {
        return um(QStringLiteral("select recno from cliente where fantasia='") + QLatin1String(fantasia) + u'\'');
    }
    // What a run handed the template: its name, its three titles and the
    // first column of each slot's rows.
    struct Execucao {
        QString modelo, t1, t2, t3;
        // Entry i holds slot i + 1, so dados[0] is slot 1. An empty list means that the slot was
        // closed or had no rows.
        QList<QStringList> dados;
    };
    // Replaces the print step with one that records its arguments and prints nothing. The lambda
    // keeps a reference to runs, so the list must still exist when the button is pressed.
    static void captura(TZelvarContrato& c, QList<Execucao>& runs) {
        c.executa = [&runs](const QString& m, const QString& a, const QString& b, const QString& d) {
            Execucao e{m, a, b, d, {}};
            // The slots have to be read here, during the run, because the module no longer exists
            // once BtSigaClick has returned. A slot that is not active still adds an empty list,
            // which keeps the indexes of dados aligned with the slot numbers.
            for (int i = 1; i <= 5; ++i) {
                QStringList linhas;
                Consulta* q = DbFrp() ? DbFrp()->Zq(i) : nullptr;
                if (q && q->ativo())
                    for (q->primeiro(); !q->eof(); q->proximo()) linhas << q->campo(0).comoTexto();
                e.dados << linhas;
            }
            runs << e;
            return true;
        };
    }
    // Models count from 1 and the combo box from 0, so model 4 is index 3. The handler is called
    // directly because setCurrentIndex does not emit the signal of a user's choice, and the tests
    // rely on the handler to show and fill the document field.
    static void escolhe(TZelvarContrato& c, int modelo) {
        c.CbTipoListagem->setCurrentIndex(modelo - 1);
        c.CbTipoListagemClick();
    }
};

// The list is already filled when the constructor returns, so a changed name is checked on a
// second form built after the update.
TEST_F(ContratoTeste, TheListShowsTheModelNamesOrAskForThem) {
    {
        TZelvarContrato c;
        ASSERT_EQ(c.CbTipoListagem->count(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.CbTipoListagem->itemText(i), QStringLiteral(" %1 -  configure nome").arg(i + 1));
        EXPECT_EQ(c.CbTipoListagem->currentIndex(), 0);
        // isVisibleTo tells whether the field would show if the form did. The form is never shown
        // here, so isVisible would be false even for a field that is switched on.
        EXPECT_FALSE(c.DocumentoNumero->isVisibleTo(&c));
    }
    banco().executa(QStringLiteral("update configtavimax set Contrato1nome='LOCAÇÃO', Contrato4nome='VENDA A PRAZO'"));
    TZelvarContrato c;
    EXPECT_EQ(c.CbTipoListagem->itemText(0), QStringLiteral(" 1 - LOCAÇÃO"));
    EXPECT_EQ(c.CbTipoListagem->itemText(1), QStringLiteral(" 2 -  configure nome"));
    EXPECT_EQ(c.CbTipoListagem->itemText(3), QStringLiteral(" 4 - VENDA A PRAZO"));

    // A CNPJ made only of blanks, punctuation or zeros counts as not filled in and gives "CPF".
    const struct {
        const char* cgc;
        const char* tipo;
    } casos[] = {{"12.345.678/0001-95", "CGC"}, {"", "CPF"}, {"   ", "CPF"}, {"00.000.000/0000-00", "CPF"}, {"..-/", "CPF"}};
    for (const auto& k : casos) EXPECT_EQ(Contratos::TipoDocumento(QLatin1String(k.cgc)), QLatin1String(k.tipo)) << k.cgc;
}

// Runs model 1, the one selected by default, once for each header setting, and then again with a
// company logo and a customer who has a CNPJ.
TEST_F(ContratoTeste, ModelOnePicksItsHeaderAndHandsTheCustomerAndTheCompanyPicture) {
    for (const char* cabecalho : {"", "1", "2"}) {
        // No where clause is needed because configtavimax holds a single row.
        banco().executa(QStringLiteral("update configtavimax set contrato1tipocabecalho='") + QLatin1String(cabecalho) + u'\'');
        QList<Execucao> runs;
        TZelvarContrato c;
        c.carrega(recno("JOSE"));
        EXPECT_EQ(c.ContratoFantasia, QStringLiteral("JOSE"));
        EXPECT_EQ(c.ContratoEmpresa, QStringLiteral("MATRIZ"));
        captura(c, runs);
        ASSERT_TRUE(c.BtSigaClick());
        ASSERT_EQ(runs.size(), 1);
        const Execucao& e = runs[0];
        // Only "1" selects the cab1 template. The empty setting and "2" both end in cab2.
        EXPECT_EQ(e.modelo, QLatin1String(cabecalho) == u"1" ? QStringLiteral("contratocab1-17012017.fr3")
                                                             : QStringLiteral("contratocab2-17012017.fr3"))
            << cabecalho;
        EXPECT_EQ(e.t1, QStringLiteral("LOJA MODELO LTDA"));
        // Only the city and the comma are compared; the rest of the title is left open.
        EXPECT_TRUE(e.t2.startsWith(QStringLiteral("SALVADOR, "))) << e.t2.toStdString();
        EXPECT_EQ(e.t3, QStringLiteral("CPF"));
        EXPECT_EQ(e.dados[0], QStringList{QStringLiteral("CLÁUSULA PRIMEIRA: DO OBJETO")});
        EXPECT_EQ(e.dados[1], QStringList{QStringLiteral("1")});  // the customer's row (recno first)
        EXPECT_EQ(e.dados[2].size(), 1);  // the general picture: the company has none
        EXPECT_EQ(DbFrp(), nullptr) << "the module is freed after the run";
    }
    // A company with its own logo gives its own row; a CNPJ customer passes "CGC".
    banco().executa(QStringLiteral("update empresa set logomarca='PNG' where descricao='MATRIZ'"));
    // From here MATRIZ has a picture of its own, so slot 3 should change from the general row to
    // the company's row.
    QList<Execucao> runs;
    TZelvarContrato c;
    c.carrega(recno("MARIA"));
    captura(c, runs);
    ASSERT_TRUE(c.BtSigaClick());
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].t3, QStringLiteral("CGC"));
    // The general row has a null picture, so reading "PNG" proves that the row came from empresa.
    EXPECT_EQ(runs[0].dados[2], QStringList{QStringLiteral("PNG")});
}

// One form goes through three refusals in turn. The list of runs must stay empty to the end, which
// shows that each refusal comes before the print step.
TEST_F(ContratoTeste, AModelWithoutClausesAndAnotherCustomersDocumentAreRefused) {
    QList<Execucao> runs;
    TZelvarContrato c;
    c.carrega(recno("JOSE"));
    captura(c, runs);
    // The seed leaves ModeloContrato2 null, so this model has nothing to print.
    escolhe(c, 2);
    EXPECT_FALSE(c.BtSigaClick());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, defina primeiro as cláusulas do contrato modelo 2 na configuração !!!")));

    // Model 4 offers the customer's latest movement.
    escolhe(c, 4);
    EXPECT_TRUE(c.DocumentoNumero->isVisibleTo(&c));
    // JOSE has VN-000012 and then VN-000015. The later one is offered although it belongs to
    // FILIAL and he is registered under MATRIZ.
    EXPECT_EQ(c.DocumentoNumero->text(), QStringLiteral("VN-000015"));
    // The number exists in venda, so the refusal shows that the search also takes the customer
    // into account.
    c.DocumentoNumero->setText(QStringLiteral("VN-000020"));  // Maria's
    EXPECT_FALSE(c.BtSigaClick());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, documento não encontrado em movimentação de estoque  !!!")));
    c.DocumentoNumero->clear();
    EXPECT_FALSE(c.BtSigaClick());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, necessário preencher campo documento !!!")));
    EXPECT_TRUE(runs.isEmpty());

    // A customer without movements leaves the document empty.
    TZelvarContrato semMovimento;
    // No customer has recno 999, so the name stays empty and there is no movement to suggest.
    semMovimento.carrega(QStringLiteral("999"));
    escolhe(semMovimento, 4);
    EXPECT_TRUE(semMovimento.DocumentoNumero->text().isEmpty());
    EXPECT_TRUE(semMovimento.ContratoFantasia.isEmpty());
}

// Checks what each slot holds for model 4. Slot 3 carries the items here, while for model 1 it
// carries the picture row.
TEST_F(ContratoTeste, ModelFourTakesTheDocumentsItemsItsOwnInstalmentsAndItsCompany) {
    QList<Execucao> runs;
    TZelvarContrato c;
    c.carrega(recno("JOSE"));
    captura(c, runs);
    escolhe(c, 4);
    // Typed in lower case on purpose: the field must read in capitals after the run.
    c.DocumentoNumero->setText(QStringLiteral("vn-000015"));
    ASSERT_TRUE(c.BtSigaClick());
    ASSERT_EQ(runs.size(), 1);
    const Execucao& e = runs[0];
    EXPECT_EQ(e.modelo, QStringLiteral("contrato4-17022017.fr3"));
    EXPECT_EQ(c.DocumentoNumero->text(), QStringLiteral("VN-000015"));
    EXPECT_EQ(e.dados[0], QStringList{QStringLiteral("CLÁUSULA DA VENDA")});
    EXPECT_EQ(e.dados[2].size(), 1);  // the items of the FILIAL movement
    // Its two instalments by due date; not those of VN-0000150.
    EXPECT_EQ(e.dados[3].size(), 2);
    // Slot 5 is the company row. The printing test below shows that it is FILIAL, the company of
    // the movement, and not the customer's.
    EXPECT_EQ(e.dados[4].size(), 1);
}

// Prints through the real runner and searches the text of the resulting PDF, so the template files
// and their data names are tested as well.
TEST_F(ContratoTeste, TheFiveTemplatesPrintTheirData) {
    // Without clauses model 2 would be refused before printing.
    banco().executa(QStringLiteral("update configtavimax set ModeloContrato2='CLÁUSULA DO MODELO DOIS'"));
    // Four models give five templates because model 1 has two headers. For model 4 the expected
    // text is a sold item instead of a clause.
    const struct {
        int modelo;
        const char* cabecalho;
        const char* esperado;
    } casos[] = {{1, "1", "CLÁUSULA PRIMEIRA: DO OBJETO"}, {1, "", "CLÁUSULA PRIMEIRA: DO OBJETO"},
                 {2, "", "CLÁUSULA DO MODELO DOIS"},       {3, "", "CLÁUSULA DO MODELO TRÊS"},
                 {4, "", "GELADEIRA DUPLEX"}};
    for (const auto& k : casos) {
        banco().executa(QStringLiteral("update configtavimax set contrato1tipocabecalho='") + QLatin1String(k.cabecalho) + u'\'');
        TZelvarContrato c;
        c.carrega(recno("JOSE"));
        escolhe(c, k.modelo);
        QString modelo;
        // Capturing by reference works because the function runs inside BtSigaClick, while k and
        // modelo are still alive. The template name is kept for the failure trace.
        c.executa = [&](const QString& m, const QString& a, const QString& b, const QString& d) {
            modelo = m;
            // Only when a capture folder is set is the template also rendered to an image, from
            // the same open data and before the actual print.
            if (k.modelo == 4 && !PastaCapturas().isEmpty()) {
                // The page as the template lays it out, for the screenshot.
                ValoresFast.TituloPrincipal = a;
                ValoresFast.TituloSecundario = b;
                ValoresFast.TituloTerciario = d;
                Relatorio r;
                // completeBaseName drops only the last extension, so "contrato4-17022017.fr3" is
                // looked up as "contrato4-17022017". The two callbacks supply data sets and values
                // by name; the second reads ValoresFast, so the titles must be set before this
                // call.
                if (CarregaModelo(r, LocalizaModelo(QFileInfo(m).completeBaseName(), QString()),
                                  [](const QString& n) { return DbFrp()->conjunto(n); },
                                  [](const QString& n) { return ValoresFast.valor(n); }))
                    SalvaCaptura(r.prepara()->imagem(1, 96), QStringLiteral("contrato-modelo4"));
            }
            return ImprimeFastReport(m, a, b, d, nullptr, QStringLiteral("P"), QString(), 1);
        };
        ASSERT_TRUE(c.BtSigaClick()) << k.modelo;
        // Read before the next case prints, since this gives only the latest PDF.
        const QString t = TextoPdfContrato(UltimoPdfImpresso());
        SCOPED_TRACE(modelo.toStdString());
        // These texts must appear in all five cases. "CPF:" is expected because JOSE has no CNPJ.
        for (const QString& s : {QString::fromUtf8(k.esperado), QStringLiteral("LOJA MODELO LTDA"), QStringLiteral("JOSÉ DA SILVA"),
                                 QStringLiteral("CPF:"), QStringLiteral("SALVADOR, "), QStringLiteral("CONTRATANTE")})
            EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
        // The item total is 2 x 1500, printed as 3.000,00, and the company data must be those of
        // FILIAL.
        if (k.modelo == 4) {
            for (const char* s : {"VN-000015-F01", "VN-000015-F02", "3.000,00", "LOJA MODELO FILIAL LTDA", "22.222.222/0001-22"})
                EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("VN-0000150")));
        }
    }
    TZelvarContrato c;
    c.carrega(recno("JOSE"));
    escolhe(c, 4);
    if (!PastaCapturas().isEmpty()) {
        c.show();
        SalvaCaptura(&c, QStringLiteral("impressao-contrato"));
    }
}

// The registry is global: it is emptied first so that the entry can only come from this
// registration, and again at the end so that later tests do not find it.
TEST_F(ContratoTeste, TheRegistryOpensTheForm) {
    LimpaRegistroFormularios();
    RegistraZelvarContrato();
    EXPECT_TRUE(EntradaRegistrada(QStringLiteral("TZelvarContrato"), QStringLiteral("AtivarContrato")));
    QWidget* f = CriaFormulario(QStringLiteral("TZelvarContrato"));
    EXPECT_NE(dynamic_cast<TZelvarContrato*>(f), nullptr);
    // The form is created without a parent here, so the test deletes it.
    delete f;
    LimpaRegistroFormularios();
}

}  // namespace
