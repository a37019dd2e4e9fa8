// The finance list's trade notes, cross-tab of totals per counterpart and
// text export on the test server.

#include "finance/AmbienteContas.h"

#include "finance/ImpressaoContas.h"
#include "finance/RegrasContas.h"
#include "schema/MaquinaTabelas.h"
#include "schema/EsquemaTemporarias.h"
#include "platform/db/Consulta.h"

#include <QFile>
#include <QTemporaryDir>

// Drives the printed and exported outputs of the finance list against a real database and reads
// the results back with SQL. Most tests insert entries, open the list with lista() and hand its
// dataset, modulo->RecPag, to ImpressaoContas, so entries have to be changed before the list is
// opened. The cross-tab works differently: it takes the text of a query and returns the names of
// two tables, one with the counterparts' names and one with their values per month, which stay in
// the database until DescartaTotais drops them. Marked rows reach the export and the cheque copy
// as a list of record numbers.
class ImpressaoContasTeste : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // MontaDuplicata is given no table name. This global has to name the table created next,
        // where the tests look for the rows.
        TabelaImpDup = QStringLiteral("impdupa0");
        banco().executa(QStringLiteral(
            "create table impdupa0 (Recno int not null auto_increment primary key, NumeroNota varchar(8), Cliente varchar(60),"
            " CPFCGC varchar(20), Emissao date, Endereco varchar(60), Bairro varchar(30), CEP varchar(12), Municipio varchar(30),"
            " FoneFax varchar(40), UF varchar(2), InscricaoEstadual varchar(20), Extenso varchar(200), ValorFatura double(16,4),"
            " Fatura varchar(18), ValorDuplicata double(16,4), Duplicata varchar(18), VencimentoFatura date) engine=InnoDB"));
        // The trade note prints address and tax number, so the customer table gets these columns
        // before any note is built.
        banco().executa(QStringLiteral(
            "alter table cliente add endereco varchar(60), add numero varchar(10), add bairro varchar(30), add cep varchar(12),"
            " add cidade varchar(30), add uf varchar(2), add InscricaoEstadual varchar(20), add FoneComercial varchar(20),"
            " add FoneResidencial varchar(20), add cpf varchar(14), add Cgc varchar(20)"));
        // JOAO has an empty Cgc, so his note must fall back to the cpf. MARIA, inserted below, has
        // both numbers and her note must show the Cgc.
        banco().executa(QStringLiteral(
            "update cliente set endereco='RUA A',numero='10',bairro='CENTRO',cep='40000-000',cidade='SALVADOR',uf='BA',"
            "FoneResidencial='7133330000',cpf='123.456.789-09',Cgc='' where fantasia='JOAO'"));
        banco().executa(QStringLiteral("insert into cliente (fantasia,nome,cpf,Cgc) values ('MARIA','MARIA LTDA','111.111.111-11','12.345.678/0001-95')"));
    }
    // Sets the document of an existing entry and hands the record number back, so that it can wrap
    // a call to entrada. The number goes into the SQL unquoted, the document through Aspas.
    QString doc(const QString& recno, const char* documento) {
        banco().executa(QStringLiteral("update recpag set Documento=") + Aspas(QString::fromUtf8(documento)) +
                        QStringLiteral(" where recno=") + recno);
        return recno;
    }
};

// The invoice number is the document without its last -F part: 123-F2 gives invoice 123, and
// VN-9-F1 gives VN-9 with its own hyphen kept. A document without that part, such as 123, serves
// as both numbers.
TEST_F(ImpressaoContasTeste, TradeNotesOnePerListRowInTheMachinesTable) {
    doc(entrada(QStringLiteral("2"), 150.5, hoje.addDays(10)), "123-F2");
    // A forecast of zero still makes a note, with ZERO as the amount in words.
    doc(entrada(QStringLiteral("2"), 0, hoje.addDays(20)), "123");
    const QString r3 = doc(entrada(QStringLiteral("2"), 80, hoje.addDays(30)), "VN-9-F1");
    // MARIA is registered without street or number, so her address comes out as the bare comma
    // that joins the two.
    banco().executa(QStringLiteral("update recpag set Cliente='MARIA' where recno=") + r3);
    // NINGUEM has no row in cliente. The first list filters this entry out by its document, the
    // second lets it in.
    banco().executa(QStringLiteral("insert into recpag (Tipo,Cliente,Documento,ValorPrevisto) values ('2','NINGUEM','X',5)"));
    lista(QStringLiteral("2"), QStringLiteral(" and recpag.Documento<>'X'"));
    EXPECT_EQ(ImpressaoContas::MontaDuplicata(modulo->RecPag), 3);
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(fatura,'|',duplicata,'|',extenso,'|',cpfcgc,'|',endereco) from impdupa0 order by duplicata")),
              (QStringList{QStringLiteral("123|123|ZERO|123.456.789-09|RUA A,10"),
                           QStringLiteral("123|123-F2|CENTO E CINQUENTA REAIS E CINQUENTA CENTAVOS|123.456.789-09|RUA A,10"),
                           QStringLiteral("VN-9|VN-9-F1|OITENTA REAIS|12.345.678/0001-95|,")}));
    // A second run replaces the rows; an unregistered customer's note has no customer data.
    lista(QStringLiteral("2"));
    // Four and not seven: the three notes of the first run are gone before the new ones are
    // written.
    EXPECT_EQ(ImpressaoContas::MontaDuplicata(modulo->RecPag), 4);
    // concat gives null if any argument is null, so the brackets also prove that both columns hold
    // empty strings. The name from the entry is not copied either.
    EXPECT_EQ(um(QStringLiteral("select concat('[',cliente,'|',endereco,']') from impdupa0 where duplicata='X'")), QStringLiteral("[|]"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from impdupa0")), QStringLiteral("4"));
}

TEST_F(ImpressaoContasTeste, CrossTabOfCounterpartsFollowsTheFirstRowsKind) {
    const QDate jan(2024, 1, 10), fev(2024, 2, 10);
    // Thirteen is the largest number of counterparts the cross-tab accepts. The numbers are padded
    // to two digits so that FORN02 sorts before FORN10. The forecast is ten times the index while
    // the paid value is 1 throughout, which makes it visible which of the two columns was
    // totalled.
    for (int i = 1; i <= 13; ++i)
        banco().executa(QStringLiteral("insert into recpag (Empresa,Tipo,Cliente,DataVencimento,ValorPrevisto,ValorReal) values "
                                       "('MATRIZ','1',") +
                        Aspas(QStringLiteral("FORN%1").arg(i, 2, 10, QLatin1Char('0'))) + u',' +
                        DataSqlTeste(i == 1 ? fev : jan) + QStringLiteral(",") + QString::number(i * 10) + QStringLiteral(",1)"));
    // Ordered by due date, FORN01 comes last because it alone is due in February, yet it must
    // still take column cliente1.
    const QString sql = QStringLiteral("select * from recpag where recpag.tipo=1 order by recpag.datavencimento");
    const ImpressaoContas::TabelasTotais t = ImpressaoContas::TotalPorContraparte(sql);
    ASSERT_TRUE(t.feito);
    EXPECT_EQ(um(QStringLiteral("select concat(empresa,'|',cliente1,'|',cliente13) from ") + t.nomes),
              QStringLiteral("MATRIZ|FORN01|FORN13"));
    // The values table has one row per month, January first. A counterpart without entries in a
    // month keeps a null there, shown here as a dash: FORN02 has 20 in January and nothing in
    // February.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(date_format(datavencimento,'%Y-%m'),'|',coalesce(cliente1,'-'),'|',"
                                              "coalesce(cliente2,'-')) from ") + t.valores + QStringLiteral(" order by recno")),
              (QStringList{QStringLiteral("2024-01|-|20.0000"), QStringLiteral("2024-02|10.0000|-")}));
    // The caller owns the two tables and has to drop them once it has read them.
    ImpressaoContas::DescartaTotais(t);
    EXPECT_FALSE(existeTabela(t.nomes));

    // A paid list totals the paid values.
    banco().executa(QStringLiteral("update recpag set tipo='3'"));
    // The same rows are now of type 3, so FORN02 must total its paid value 1 and no longer its
    // forecast 20.
    const auto pagas = ImpressaoContas::TotalPorContraparte(QStringLiteral("select * from recpag where recpag.tipo=3 order by recno"));
    // FORN02 is empty in the February row, so the condition picks the month that has its value.
    EXPECT_EQ(um(QStringLiteral("select cliente2 from ") + pagas.valores + QStringLiteral(" where cliente2 is not null")),
              QStringLiteral("1.0000"));
    ImpressaoContas::DescartaTotais(pagas);

    // Fourteen counterparts: the message and nothing made.
    banco().executa(QStringLiteral("insert into recpag (Empresa,Tipo,Cliente,DataVencimento,ValorReal) values ('MATRIZ','3','FORN14','2024-01-01',1)"));
    // On refusal the table names stay empty, so there is nothing to hand to DescartaTotais.
    const auto demais = ImpressaoContas::TotalPorContraparte(QStringLiteral("select * from recpag where recpag.tipo=3"));
    EXPECT_FALSE(demais.feito);
    EXPECT_TRUE(demais.nomes.isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("relatório excede 13 colunas máximo previstas para este relatório!")));
}

// The entry is inserted in hstconta alone, so finding ANTIGO in the result shows that the names
// and values were taken from the archive and not from recpag.
TEST_F(ImpressaoContasTeste, CrossTabInHistoryModeReadsTheArchive) {
    EXPECT_TRUE(ExecutaDaLista(DeclaracoesFinanceiro(), "hstconta"));
    banco().executa(QStringLiteral("insert into hstconta (Empresa,Tipo,Cliente,DataVencimento,ValorReal) values ('MATRIZ','3','ANTIGO','2020-05-01',7)"));
    // The archive has to be named twice, inside the query and as the second argument.
    const auto t = ImpressaoContas::TotalPorContraparte(QStringLiteral("select * from hstconta where hstconta.tipo=3 order by hstconta.recno"),
                                                        QStringLiteral("hstconta"));
    ASSERT_TRUE(t.feito);
    EXPECT_EQ(um(QStringLiteral("select cliente1 from ") + t.nomes), QStringLiteral("ANTIGO"));
    EXPECT_EQ(um(QStringLiteral("select cliente1 from ") + t.valores), QStringLiteral("7.0000"));
    ImpressaoContas::DescartaTotais(t);
}

// Checks the file by position: field 0 is the record number, 2 the type, 9 the due date as
// dd/MM/yyyy and 10 the value with a decimal comma and no trailing zeros, so 1234.5 is written as
// 1234,5.
TEST_F(ImpressaoContasTeste, TextExportWritesSemicolonEndedLinesOfTheChosenRows) {
    EXPECT_EQ(Contas::ArquivoTxtTipo(QStringLiteral("5")), QStringLiteral("pagar.txt"));
    const QString a = entrada(QStringLiteral("1"), 1234.5, QDate(2024, 3, 5));
    entrada(QStringLiteral("1"), 10, QDate(2024, 3, 6));
    lista(QStringLiteral("1"));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("pagar.txt"));
    // The result is the number of lines written. With the third argument false the empty list of
    // marks does not restrict anything.
    EXPECT_EQ(ImpressaoContas::GeraArquivoTxt(modulo->RecPag, arquivo, false, {}), 2);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Skipping empty parts drops the piece after a final line break, which would otherwise count
    // as a third line.
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 2);
    const QStringList campos = linhas[0].split(u';');
    // The semicolon has to be the very last character, which also rules out a carriage return
    // before the line break.
    EXPECT_TRUE(linhas[0].endsWith(u';'));
    EXPECT_EQ(campos.value(0), a);
    EXPECT_EQ(campos.value(2), QStringLiteral("1"));
    EXPECT_EQ(campos.value(9), QStringLiteral("05/03/2024"));
    EXPECT_EQ(campos.value(10), QStringLiteral("1234,5"));
    // The handle is closed before the next export writes to the same path.
    f.close();
    // Only the marked rows, and an empty file when nothing is marked.
    EXPECT_EQ(ImpressaoContas::GeraArquivoTxt(modulo->RecPag, arquivo, true, {}), 0);
    // The earlier two lines must be gone: an export without rows empties the file instead of
    // leaving the old contents.
    EXPECT_EQ(QFile(arquivo).size(), 0);
    // Marcas() is called after this insert and returns the record numbers held in marcaa0, here
    // that of the first entry.
    banco().executa(QStringLiteral("insert into marcaa0 values (") + Aspas(a) + u')');
    EXPECT_EQ(ImpressaoContas::GeraArquivoTxt(modulo->RecPag, arquivo, true, ImpressaoContas::Marcas()), 1);
}

// The rows go to the scratch table recpagtp, while the returned structure carries the number,
// value and payee of the cheque.
TEST_F(ImpressaoContasTeste, ChequeCopyRowsOfTheMarkedEntriesOrTheCurrentOne) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\recpagtp")));
    const QString a = entrada(QStringLiteral("3"), 100, QDate(2024, 3, 5));
    const QString b = entrada(QStringLiteral("3"), 40, QDate(2024, 3, 6));
    // The first entry now has a paid value different from its forecast, and its copy must show 95
    // and not 100. The second is given no paid value here and shows its forecast of 40.
    banco().executa(QStringLiteral("update recpag set ValorReal=95, NumeroDocumento='000123' where recno=") + a);
    lista(QStringLiteral("3"));
    // An empty list of marks is refused with a message. It does not fall back to the current
    // entry, unlike marks that match nothing in the list.
    EXPECT_FALSE(ImpressaoContas::MontaLinhasCopiaCheque(modulo->RecPag, {}, QStringLiteral("R$")).feita);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("emitir cópia de cheque.")));
    const auto c = ImpressaoContas::MontaLinhasCopiaCheque(modulo->RecPag, {a, b}, QStringLiteral("R$"));
    ASSERT_TRUE(c.feita);
    EXPECT_EQ(banco().consulta(QStringLiteral("select valorprevisto from recpagtp order by valorprevisto")),
              (QStringList{QStringLiteral("40.0000"), QStringLiteral("95.0000")}));
    // Marks all outside the list: one row for the entry under the cursor.
    ASSERT_TRUE(vaiPara(a));
    const auto fora = ImpressaoContas::MontaLinhasCopiaCheque(modulo->RecPag, {QStringLiteral("999999")}, QStringLiteral("R$"));
    ASSERT_TRUE(fora.feita);
    // One row also means that the two rows of the previous copy were cleared first.
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpagtp")), QStringLiteral("1"));
    EXPECT_EQ(fora.numero, QStringLiteral("000123"));
    EXPECT_EQ(fora.valor, QStringLiteral("R$ 95,00"));
    EXPECT_EQ(fora.favorecido, QStringLiteral("JOAO"));
}
