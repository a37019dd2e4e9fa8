// Raw text and memo printing, the installed-printer test and the report
// header of a company.

#include "common/Impressao.h"
#include "common/telas/RotinasImpressao.h"
#include "core/Impressoras.h"
#include "core/Variaveis.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/ListaImpressoras.h"
#include "support/SqlTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Checks raw and drawn printing, the test for an installed printer and the report header, with no
// real printer needed. Raw output is sent to a file through a prefixed printer name, drawn output
// is checked as layout steps or as text taken from a PDF, and messages and log rows come from the
// base fixture. The program's folder, the current folder, the printer list and Variaveis are
// global, so SetUp points them at the fixture's own before each test. Le returns a marker for a
// file it cannot open, so a missing file never passes for an empty one.
QByteArray Le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// A fixed list of two printers with no default and no paper size, so that results do not depend on
// what the machine has installed.
class ImpressorasDaMaquina final : public ProvedorImpressoras {
public:
    QStringList nomes() const override { return {QStringLiteral("Caixa 1"), QStringLiteral("Laser Escritorio")}; }
    QString padrao() const override { return QString(); }
    QSizeF papelMilimetros(const QString&) const override { return {}; }
};

class RotinasImpressao : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        // A fatal failure here keeps the test body from running, while TearDown still runs.
        ASSERT_TRUE(programa_.isValid() && atual_.isValid());
        // The program's folder and the current folder are kept apart so that a test can tell the
        // working PrintDos.txt, in the current one, from the copy left under txt in the program's.
        DefinePastaPrograma(programa_.path());
        QDir::setCurrent(atual_.path());
        DefineProvedorImpressoras(&impressoras_);
        NomeImpressora.clear();
        // The current printer is kept outside the fixture, so a choice made by an earlier test
        // would otherwise still be in force.
        ReiniciaImpressoraCorrente();
        variaveis_ = std::make_unique<TVariaveis>();
        // Variaveis is a plain pointer to an object the fixture owns; TearDown sets it to null
        // before that object is destroyed.
        Variaveis = variaveis_.get();
    }
    void TearDown() override {
        Variaveis = nullptr;
        ReiniciaImpressoraCorrente();
        SqlTeste::TearDown();
    }
    // The raw printer writes into a file of the test.
    QString saidaBruta() {
        const QString caminho = atual_.filePath(QStringLiteral("lp0"));
        // Both names are set because the ways differ: ImprimeDos in mode P prints to the one the
        // profile gives, even when PrinterName says something else, while the raw way of
        // ImprimeMemo uses PrinterName. The path is captured by value, as the function outlives
        // this call.
        proceda().PrintDos.LePerfilPadrao = [caminho] { return PrefixoArquivoImpressora + caminho; };
        proceda().PrintDos.PrinterName = PrefixoArquivoImpressora + caminho;
        return caminho;
    }
    // A log table that does not exist yet counts as no rows; selecting from it would fail.
    int linhasLog() { return existeTabela(tabelaLog()) ? um(QStringLiteral("select count(*) from ") + tabelaLog()).toInt() : 0; }

    QTemporaryDir programa_, atual_;
    ImpressorasDaMaquina impressoras_;
    std::unique_ptr<TVariaveis> variaveis_;
};

TEST_F(RotinasImpressao, ImprimeDos_FileModeLeavesOnlyTheCopyInTxtRawModeEndsLinesInLfCr) {
    for (const char* modo : {"F", "V"}) {
        const QString m = QString::fromLatin1(modo);
        // Four calls make one document: the sixth argument opens it, the seventh closes it, and
        // the two between add a line each. The opening and closing calls leave nothing in the
        // text. The second mode ends with the same two lines, so a new document replaces the old
        // copy instead of growing it.
        EXPECT_TRUE(ImprimeDos(m, QString(), nullptr, false, QStringLiteral("  "), true, false));
        EXPECT_TRUE(ImprimeDos(m, QStringLiteral("TOTAL 10,00"), nullptr, false, QString(), false, false));
        EXPECT_TRUE(ImprimeDos(m, QStringLiteral("Obrigado"), nullptr, false, QString(), false, false));
        EXPECT_TRUE(ImprimeDos(m, QString(), nullptr, false, QString(), false, true));
        // Closing the document removes the working file from the current folder; only the copy
        // under txt stays.
        EXPECT_FALSE(QFile::exists(atual_.filePath(QStringLiteral("PrintDos.txt")))) << modo;
        EXPECT_EQ(Le(JuntaCaminho(programa_.path(), QStringLiteral("txt"), QStringLiteral("PrintDos.txt"))),
                  QByteArray("TOTAL 10,00\r\nObrigado\r\n"))
            << modo;
    }

    // The raw document goes to the program's printer of the moment, whatever
    // name the raw printer had.
    const QString saida = saidaBruta();
    proceda().PrintDos.PrinterName = QStringLiteral("Outra");
    EXPECT_TRUE(ImprimeDos(QStringLiteral("P"), QString(), nullptr, false, QString(), true, false));
    EXPECT_TRUE(ImprimeDos(QStringLiteral("P"), QStringLiteral("TOTAL 10,00"), nullptr, false, QString(), false, false));
    EXPECT_TRUE(ImprimeDos(QStringLiteral("P"), QString(), nullptr, false, QString(), false, true));
    // Line feed comes before carriage return here, the reverse of the CR LF in the file copy, and
    // the opening and closing calls send no bytes of their own.
    EXPECT_EQ(Le(saida), QByteArray("TOTAL 10,00\n\r"));
    EXPECT_TRUE(apresentador_.textos().isEmpty());
}

TEST_F(RotinasImpressao, ImprimeMemo_PrinterKindChoosesTheWay) {
    struct Caso {
        const char* tipo;
        RamoMemo ramo;
    } casos[] = {{"Laser ou Deskjet", RamoMemo::Lucida},     {"cartao", RamoMemo::Cartao},
                 {"credito", RamoMemo::Cartao},              {"Procomp", RamoMemo::Procomp},
                 {"Elgin", RamoMemo::Courier},               {"Bematech - MP4200TH", RamoMemo::Courier},
                 {"epson tm-t20", RamoMemo::Courier},        {"Generica", RamoMemo::Bruta},
                 {"generica", RamoMemo::Bruta},              {"laser ou deskjet", RamoMemo::Bruta}};
    // Case matters for one kind and not for another: "Laser ou Deskjet" is drawn in Lucida but its
    // lower-case form falls to the raw way, while "epson tm-t20" is still taken as a Courier
    // printer. A kind that matches nothing is printed raw.
    for (const Caso& c : casos) EXPECT_EQ(RamoImpressaoMemo(QString::fromUtf8(c.tipo)), c.ramo) << c.tipo;
    // An empty kind is part of every word: the card slip.
    EXPECT_EQ(RamoImpressaoMemo(QString()), RamoMemo::Cartao);

    const QString saida = saidaBruta();
    const QStringList linhas{QStringLiteral("CUPOM"), QStringLiteral("ITEM 1")};
    // One call prints the whole memo, with no opening or closing call around it, and each line
    // gets its own LF CR.
    EXPECT_TRUE(ImprimeMemo(QStringLiteral("Generica"), 0, &linhas));
    EXPECT_EQ(Le(saida), QByteArray("CUPOM\n\rITEM 1\n\r"));
}

// A receipt whose printer cannot be opened says so, with the printer's name,
// and answers that nothing was printed: on the raw way, on the drawn ways,
// and for a whole raw document (one message, not one per line).
TEST_F(RotinasImpressao, ReciboEmImpressoraInexistente_AvisaENaoDaPorImpresso) {
    const QStringList linhas{QStringLiteral("CUPOM"), QStringLiteral("ITEM 1")};
    struct Caso {
        const char* tipo;
        const char* impressora;
        // Tells where the printer's name has to be put: in PrinterName for the raw way, or as the
        // program's current printer for the drawn ones.
        bool bruta;
    } casos[] = {{"Generica", "Balcao Sumida", true},
                 {"Bematech - MP4200TH", "Caixa 1", false},
                 {"cartao", "Caixa 1", false},
                 {"Laser ou Deskjet", "Caixa 1", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // One message is expected for each case, so those of the case before have to go first.
        apresentador_.limpa();
        const QString nome = QString::fromUtf8(c.impressora);
        if (c.bruta) {
            proceda().PrintDos.PrinterName = nome;
        } else {
            // installed as far as the program's list goes, unknown to the system
            ASSERT_TRUE(DefineImpressoraCorrente(nome));
        }
        EXPECT_FALSE(ImprimeMemo(QString::fromUtf8(c.tipo), 7, &linhas));
        ASSERT_EQ(apresentador_.textos().size(), 1) << apresentador_.textos().join(u'|').toStdString();
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("a impressora [") + nome +
                                              QStringLiteral("] não pôde ser aberta, o documento não foi impresso")));
        // The failure is logged as well as shown, and the newest log row names the printer.
        EXPECT_TRUE(detalhesLog().last().contains(nome));
        // Drops the chosen printer so that the next case does not begin with it.
        ReiniciaImpressoraCorrente();
    }

    apresentador_.limpa();
    // The document way takes its printer from the profile, so the missing name is put there and
    // not in PrinterName.
    proceda().PrintDos.LePerfilPadrao = [] { return QStringLiteral("Balcao Sumida"); };
    EXPECT_FALSE(ImprimeDocumentoDos(linhas));
    EXPECT_EQ(apresentador_.textos().size(), 1) << apresentador_.textos().join(u'|').toStdString();
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("[Balcao Sumida] não pôde ser aberta")));
}

TEST_F(RotinasImpressao, ImprimeMemo_MarkedLinesPrintInTwoRowsOfTwentyCharacters) {
    // Thirty characters, so the marked line splits into a row of 20 and a row of 10. The mark #$12
    // sets the font of that line to 12 and is not printed.
    const QString trinta = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    const QVector<PassoMemo> passos =
        LayoutMemoCourier({trinta + QStringLiteral("#$12"), QStringLiteral("rodape")}, 8);
    ASSERT_EQ(passos.size(), 3);
    EXPECT_EQ(passos[0].texto, trinta.left(20));
    EXPECT_EQ(passos[1].texto, trinta.mid(20));
    EXPECT_EQ(passos[0].fonte, 12);
    EXPECT_EQ(passos[1].fonte, 12);
    // Marked rows are 45 units apart: the two stand at 0 and 45, and rodape follows at 90, back in
    // font 8 as given in the call.
    EXPECT_EQ(passos[1].y - passos[0].y, 45);
    EXPECT_EQ(passos[0].x, 10);
    EXPECT_EQ(passos[2].y, 90);
    EXPECT_EQ(passos[2].fonte, 8);

    // Past 2400 units a rule closes the page and the next starts at the top.
    const QVector<PassoMemo> longo = LayoutMemoCourier(QStringList(81, QStringLiteral("x")), 8);
    // 81 lines of text plus the rule and the page break. Plain lines are 30 units apart, so the
    // last stands at 80 x 30 = 2400 and is still printed; the next position, 2430, is past the
    // limit and takes the rule.
    ASSERT_EQ(longo.size(), 83);
    EXPECT_EQ(longo[80].y, 2400);
    EXPECT_EQ(longo[81].tipo, PassoMemo::Regua);
    EXPECT_EQ(longo[81].y, 2430);
    EXPECT_EQ(longo[82].tipo, PassoMemo::NovaPagina);

    // On the built-in PDF printer the rows reach the file.
    const QStringList pedido{QStringLiteral("PEDIDO 123")};
    // No printer has been chosen in this test, so the drawn way ends on the PDF printer, which
    // writes under pdf in the program's folder.
    EXPECT_TRUE(ImprimeMemo(QStringLiteral("Elgin"), 10, &pedido));
    QDir pdfs(JuntaCaminho(programa_.path(), QStringLiteral("pdf")));
    const QStringList arquivos = pdfs.entryList({QStringLiteral("*.pdf")});
    // The program's folder is new for each test, so the only PDF in it is the one just printed;
    // the assertion also guards the index below.
    ASSERT_EQ(arquivos.size(), 1);
    QProcess p;
    // Needs the pdftotext program on the machine; the dash makes it write the text to standard
    // output. Without it the output is empty and the check below fails.
    p.start(QStringLiteral("pdftotext"), {pdfs.filePath(arquivos[0]), QStringLiteral("-")});
    p.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("PEDIDO 123")));
}

TEST_F(RotinasImpressao, ImpressoraDisponivel_MessageLogAndEmptyName) {
    // The name is compared without regard to case or outer blanks, so " caixa 1 " finds Caixa 1.
    EXPECT_TRUE(ImpressoraDisponivel(QStringLiteral(" caixa 1 "), QStringLiteral("S"), QStringLiteral("Caixa")));
    // An empty name is simply not available: unlike an unknown one, it leaves no log row.
    EXPECT_FALSE(ImpressoraDisponivel(QString(), QStringLiteral("S"), QStringLiteral("Caixa")));
    EXPECT_EQ(linhasLog(), 0);

    // With "tablet" as the third argument an unknown printer is only logged; the same call with
    // "Caixa" further down also shows a message.
    EXPECT_FALSE(ImpressoraDisponivel(QStringLiteral("Cozinha"), QStringLiteral("S"), QStringLiteral("tablet")));
    EXPECT_TRUE(apresentador_.textos().isEmpty());
    ASSERT_EQ(detalhesLog().size(), 1);
    // Only the end of the detail is compared, leaving open whatever the log puts in front.
    EXPECT_TRUE(detalhesLog()[0].endsWith(QStringLiteral(
                    "Impressora [Cozinha] não encontrada na relação de impressoras disponiveis para o micro [") +
                NumeroMaquina + u']'));

    EXPECT_FALSE(ImpressoraDisponivel(QStringLiteral("Cozinha"), QStringLiteral("S"), QStringLiteral("Caixa")));
    EXPECT_EQ(apresentador_.textos(), QStringList{UsuarioLogado + QStringLiteral(
                                                       ", a impressora [Cozinha] não foi encontrada na lista de "
                                                       "impressoras disponiveis não será possível Imprimir !!!")});
    // The operation is logged in lower case although the call passed "Caixa".
    EXPECT_EQ(operacoesLog().last(), QStringLiteral("caixa"));
}

TEST_F(RotinasImpressao, DadosEmpresaRelatorio_HeaderLinesByWhatTheCompanyHolds) {
    banco().executa(QStringLiteral(
        "create table empresa (recno int not null auto_increment primary key, Descricao varchar(15), cnpj varchar(20),"
        " RazaoSocial varchar(60), Endereco varchar(60), Bairro varchar(30), Numero varchar(10), Telefone varchar(20),"
        " Cep varchar(10), InscricaoEstadual varchar(20), Fantasia varchar(60), EmpresaNomeCompleto varchar(90),"
        " VendaMensagem varchar(90), VendaDados varchar(90), Logomarca longblob) engine=InnoDB"));
    // LOJA 1 has a single blank as its full name and LOJA 2 has a real one, to show which of the
    // two name columns wins. The doubled apostrophe is SQL's way of writing one.
    banco().executa(QStringLiteral(
        "insert into empresa (Descricao,cnpj,RazaoSocial,Endereco,Bairro,Telefone,Cep,EmpresaNomeCompleto) values"
        " ('LOJA 1','11.222.333/0001-81','Casa d''Agua Ltda','Rua A, 10','Centro','(71) 3333-4444','40000-000',' '),"
        " ('LOJA 2','22','Outra Ltda','Rua B','Pituba','1','2','Nome Completo da Loja 2')"));
    // The values of the company logged in, which the header falls back on when the company asked
    // for has no row.
    proceda().NomeEmpresa = QStringLiteral("Logada");
    proceda().EnderecoEmpresa1 = QStringLiteral("End 1");
    proceda().EnderecoEmpresa2 = QStringLiteral("End 2");
    proceda().CnpjEmpresa = QStringLiteral("99");

    QString nome, dados, qrDados, cnpj;
    // The structure holds pointers to these strings and the function writes through them, so they
    // must live as long as c is used. The later calls reuse c and write over what is there.
    ControlesCabecalho c;
    c.rlNome = &nome;
    c.rlDados = &dados;
    c.qrDados = &qrDados;
    c.qrCnpj = &cnpj;
    DadosEmpresaRelatorio(QStringLiteral("LOJA 1"), c);
    // The full name is only a blank and counts as empty, so RazaoSocial is printed instead.
    EXPECT_EQ(nome, QStringLiteral("Casa d'Agua Ltda"));
    // Made up of Bairro, Cep and Telefone; the street address is not part of this line.
    EXPECT_EQ(dados, QStringLiteral("Centro Cep:40000-000 Tel.:(71) 3333-4444"));
    EXPECT_EQ(qrDados, dados);
    EXPECT_EQ(cnpj, QStringLiteral("11.222.333/0001-81"));
    // The call also leaves the company's data in the global Variaveis, beyond what it writes to
    // the controls.
    EXPECT_EQ(Variaveis->EmpresaBairro, QStringLiteral("Centro"));

    // The header comes back as a value too, so it can be read without going through the controls.
    EXPECT_EQ(DadosEmpresaRelatorio(QStringLiteral("LOJA 2"), c).nome, QStringLiteral("Nome Completo da Loja 2"));
    const CabecalhoRelatorio outra = DadosEmpresaRelatorio(QStringLiteral("NAO EXISTE"), c);
    // Joined with bars so that one comparison covers all four parts: the two address lines of the
    // logged company take the places of message and data.
    EXPECT_EQ(outra.nome + u'|' + outra.mensagem + u'|' + outra.dados + u'|' + outra.cnpj,
              QStringLiteral("Logada|End 1|End 2|99"));
    EXPECT_EQ(Variaveis->EmpresaBairro, QStringLiteral("Pituba"));  // not touched by a company not found
}

}  // namespace
