// The fiscal data checks: the findings they open in sysint and close again
// once the data are right.

#include "common/VerificacaoFiscal.h"
#include "core/Globais.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaMovimento.h"
#include "schema/EsquemaProdutos.h"
#include "support/SqlTeste.h"

namespace {

// Runs the fiscal checks on small tables and reads what they leave in sysint, where a finding is a
// check number plus a record and is closed by filling datahorasolucao. The fixture builds the
// tables and two CFOP rows; its helpers write a product and a sale that pass, with an optional SQL
// fragment to spoil them. Tests call VerificaCodigoTributario for the whole set or for one check
// number, then compare abertos and fechados. A finding closes when the check runs again after the
// repair, so the order of writes and calls inside a test matters.
class VerificacaoFiscalTeste : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // Stops before the connection is used when the base could not prepare the database.
        if (!preparado()) return;
        criaSincronia();
        // These tables come from the application's own declarations, so the checks meet the real
        // column names; the smaller ones below are written by hand.
        for (const char* t : {"venda", "vendadet"}) ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesMovimento(), t)));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesProdutos(), "estoque")));
        // Only the products each test writes.
        banco().executa(QStringLiteral("delete from estoque; delete from venda; delete from vendadet"));
        // Both CFOP rows carry an accounting code, which keeps check 11 quiet until a test empties
        // one. Their fixed recno values show up in the findings.
        banco().executa(QStringLiteral(
            "create table sysint (Recno int not null auto_increment primary key, Empresa varchar(15), datahora datetime,"
            " datahorasolucao datetime, indentidademaquina varchar(30), id_registro int, descricaotela varchar(60),"
            " SysTipMsg varchar(15), id_erro int, detalheerro blob);"
            "create table sysmsg (recno int auto_increment primary key, id_erro int, id_tipoErro int,"
            " descricaoresumidaerro varchar(100), descricaodetalhadaerro blob, descricaodetalhadasolucao blob);"
            "create table systip (recno int auto_increment primary key, Id_SysTip int, Descricao varchar(15), explicativo blob);"
            "create table natureza (recno int auto_increment primary key, codigo varchar(5), descricao varchar(120),"
            " contanaliticacontabil varchar(20));"
            "insert into natureza (recno,codigo,contanaliticacontabil) values (1,'5.102','3.1.01'),(2,'1.102','1.1.05')"));
    }
    // A product that meets every check.
    void produto(int recno, const QString& extra = QString()) {
        // The record number is also the product code, padded to four digits: 1 becomes '0001', the
        // code that the lines written by venda refer to.
        banco().executa(QStringLiteral("insert into estoque (recno,codigo,empresa,ativo,tipoproduto,tributaria,ncm,piscst,cofcst) values"
                                       " (%1,'%2','LOJA','S','produto','00','10063021','01','01')")
                            .arg(recno)
                            .arg(recno, 4, 10, QLatin1Char('0')));
        // extra is pasted in as the assignment list, so "ncm=''" for record 2 becomes update
        // estoque set ncm='' where recno=2.
        if (!extra.isEmpty()) banco().executa(QStringLiteral("update estoque set ") + extra + QStringLiteral(" where recno=%1").arg(recno));
    }
    // A sale with a fiscal note that meets every check.
    void venda(int recno, const QString& extra = QString()) {
        // A single arg fills each %1, so record 2 gives number VN-2 and note 2. The line sells
        // product 0001, which is why tests write produto(1) first.
        banco().executa(QStringLiteral("insert into venda (recno,empresa,numero,tipo,nf,natureza,modelo,serie) values"
                                       " (%1,'LOJA','VN-%1','1','%1','5.102','55','1');"
                                       "insert into vendadet (empresa,numero,codigo,natureza,icms,tipotributo) values"
                                       " ('LOJA','VN-%1','0001','5.102',18,'T')")
                            .arg(recno));
        // Changes the header alone. The line keeps CFOP 5.102, so a test that needs another one
        // there updates vendadet itself.
        if (!extra.isEmpty()) banco().executa(QStringLiteral("update venda set ") + extra + QStringLiteral(" where recno=%1").arg(recno));
    }
    // The findings as "number:record", open or closed.
    QStringList abertos() {
        // Sorting by check number and record gives a fixed order to compare with; id_erro is
        // numeric, so 10 comes after 8.
        return banco().consulta(QStringLiteral(
            "select concat(id_erro,':',id_registro) from sysint where datahorasolucao is null order by id_erro,id_registro,recno"));
    }
    QStringList fechados() {
        return banco().consulta(QStringLiteral(
            "select concat(id_erro,':',id_registro) from sysint where datahorasolucao is not null order by id_erro,id_registro,recno"));
    }
    void achadoAberto(int numero, const char* area, int registro) {
        // datahorasolucao is left out and stays null, which is what makes the finding open.
        banco().executa(QStringLiteral("insert into sysint (empresa,datahora,id_erro,descricaotela,id_registro) values"
                                       " ('LOJA',now(),%1,'%2',%3)")
                            .arg(numero)
                            .arg(QLatin1String(area))
                            .arg(registro));
    }
};

TEST_F(VerificacaoFiscalTeste, SoundDataWriteNothingAndCloseEveryOpenFinding) {
    produto(1);
    venda(1);
    struct Aberto {
        int numero;
        const char* area;
    };
    // One open finding for each of the twelve check numbers; 2 is missing because that check does
    // not exist. No record 99 is written, so the findings close because the data now hold no such
    // fault.
    for (const Aberto& a : {Aberto{1, "Estoque"}, {3, "Estoque"}, {4, "Estoque"}, {5, "Estoque"}, {6, "Movimento"}, {7, "Movimento"},
                            {8, "Movimento"}, {9, "Movimento"}, {10, "Movimento"}, {11, "Natureza"}, {12, "Movimento"}, {13, "Movimento"}})
        achadoAberto(a.numero, a.area, 99);
    VerificaCodigoTributario();
    EXPECT_EQ(abertos(), QStringList{});
    EXPECT_EQ(fechados().size(), 12);

    // With no CFOP anywhere the accounting-code check has nothing to say.
    banco().executa(QStringLiteral("update venda set natureza=''; update vendadet set natureza=''; delete from sysint"));
    achadoAberto(11, "Natureza", 99);
    VerificaCodigoTributario(QStringLiteral("11"));
    // The finding stays open here: with nothing to examine, check 11 neither opens nor closes
    // anything.
    EXPECT_EQ(abertos(), QStringList{QStringLiteral("11:99")});
}

TEST_F(VerificacaoFiscalTeste, ProductFindingsFollowTheActiveProductsAndCloseOneByOne) {
    produto(1, QStringLiteral("ativo='N', ncm='', cofcst=''"));  // inactive: not reported
    produto(2, QStringLiteral("ncm=''"));
    produto(3, QStringLiteral("piscst='', cofcst=null"));
    VerificaCodigoTributario();
    // Product 2 lacks the NCM (check 3); product 3 lacks both CST codes (checks 4 and 5). An empty
    // string and a null are treated alike.
    EXPECT_EQ(abertos(), (QStringList{QStringLiteral("3:2"), QStringLiteral("4:3"), QStringLiteral("5:3")}));
    // The first 19 characters reach just past the company name, so the rest of the wording is not
    // pinned down.
    EXPECT_EQ(banco().consulta(QStringLiteral("select detalheerro from sysint where id_erro=3")).value(0).left(19),
              QStringLiteral("código interno[LOJA"));

    // Running again writes nothing twice.
    VerificaCodigoTributario();
    EXPECT_EQ(abertos().size(), 3);

    // Product 3 gets piscst back but cofcst is still null, so 4:3 closes and 5:3 stays open.
    banco().executa(QStringLiteral("update estoque set ncm='10063021' where recno=2; update estoque set piscst='01' where recno=3"));
    VerificaCodigoTributario();
    EXPECT_EQ(abertos(), QStringList{QStringLiteral("5:3")});
    EXPECT_EQ(fechados(), (QStringList{QStringLiteral("3:2"), QStringLiteral("4:3")}));
    banco().executa(QStringLiteral("update estoque set cofcst='01' where recno=3"));
    // Running the one check is enough to close its own finding.
    VerificaCodigoTributario(QStringLiteral("5"));
    EXPECT_EQ(abertos(), QStringList{});
}

TEST_F(VerificacaoFiscalTeste, MovementFindingsOpenAndCloseWithTheirData) {
    produto(1);
    // A purchase whose access key says model 65 while 55 is stored.
    venda(1, QStringLiteral("tipo='2', natureza='1.102', danfe='29240312345678000195650010000001231000001234'"));
    // The purchase line needs an entry CFOP as well, or the purchase would also turn up under
    // check 7.
    banco().executa(QStringLiteral("update vendadet set natureza='1.102' where numero='VN-1'"));
    venda(2, QStringLiteral("natureza='1.102'"));                                                  // a sale with an entry CFOP
    venda(3, QStringLiteral("serie='', modelo=''"));
    venda(4, QStringLiteral("natureza='9.999'"));  // not in the CFOP table
    VerificaCodigoTributario();
    // Sale 3 appears twice because series and model are separate findings. 9.999 is reported as
    // unknown by check 10 but not as inverted by check 7.
    EXPECT_EQ(abertos(), (QStringList{QStringLiteral("7:2"), QStringLiteral("8:1"), QStringLiteral("10:4"), QStringLiteral("12:3"),
                                      QStringLiteral("13:3")}));
    EXPECT_EQ(banco().consulta(QStringLiteral("select detalheerro from sysint where id_erro=7")).value(0).left(10),
              QStringLiteral("[LOJA VN-2"));

    // The purchase takes model 65, as in its access key. Sale 4 is left alone, so 10:4 must
    // survive the next run.
    banco().executa(QStringLiteral("update venda set natureza='5.102' where recno=2; update venda set modelo='65' where recno=1;"
                                   "update venda set serie='1', modelo='55' where recno=3"));
    VerificaCodigoTributario();
    EXPECT_EQ(abertos(), QStringList{QStringLiteral("10:4")});

    // A line's inverted CFOP is a finding of its movement too.
    banco().executa(QStringLiteral("update vendadet set natureza='2.102' where numero='VN-2'"));
    VerificaCodigoTributario(QStringLiteral("7"));
    // The header of sale 2 is right by now and its line is not; the finding is filed under the
    // sale's record. The closed 7:2 from before does not keep a new one from opening, and 10:4 is
    // untouched because only check 7 ran.
    EXPECT_EQ(abertos(), (QStringList{QStringLiteral("7:2"), QStringLiteral("10:4")}));
}

TEST_F(VerificacaoFiscalTeste, CheckTwoDoesNotExistAndTheAccountingCodeFindingHasNoCompany) {
    // The empty NCM would be reported by check 3, so an empty result shows that asking for 2 does
    // not fall back to the other checks.
    produto(1, QStringLiteral("ncm=''"));
    venda(1);
    VerificaCodigoTributario(QStringLiteral("2"));
    EXPECT_EQ(abertos(), QStringList{});
    banco().executa(QStringLiteral("update natureza set contanaliticacontabil='' where codigo='5.102'"));
    VerificaCodigoTributario(QStringLiteral("11"));
    // The 1 is the record of 5.102 in natureza. Nothing stands between the next two colons because
    // empresa is an empty string; a null would make the whole concat null.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(id_erro,':',id_registro,':',empresa,':',descricaotela) from sysint")),
              QStringList{QStringLiteral("11:1::Natureza")});
}

TEST_F(VerificacaoFiscalTeste, ALineWithoutTaxTypeOnAFiscalCouponIsFound) {
    produto(1);
    venda(1, QStringLiteral("cupomfiscal='000123'"));
    // No where clause is needed, since the sale written above has the only line in the table.
    banco().executa(QStringLiteral("update vendadet set tipotributo='', icms=0"));
    VerificaCodigoTributario(QStringLiteral("9"));
    EXPECT_EQ(abertos(), QStringList{QStringLiteral("9:1")});
    // icms stays at 0, so filling in the tax type is what closes the finding.
    banco().executa(QStringLiteral("update vendadet set tipotributo='F'"));
    VerificaCodigoTributario(QStringLiteral("9"));
    EXPECT_EQ(abertos(), QStringList{});
}

}  // namespace
