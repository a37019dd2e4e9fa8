// ICMS, ICMS-ST, DIFAL, tax codes and PIS/COFINS of movement lines on the test server.

#include "AmbienteItens.h"
#include "movement/ImpostosItens.h"
#include "movement/TotaisMovimento.h"
#include "support/PastaTeste.h"

namespace {

class ImpostosItensTeste : public AmbienteItens {
protected:
    void SetUp() override {
        AmbienteItens::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        produto(QStringLiteral("P1"), 10);
        cabecalho(QStringLiteral("VN-1"));
    }
    QStringList colunasIcms(const QString& tabela, const QString& onde) {
        return banco().consulta(QStringLiteral("select concat_ws('|',coalesce(ValorBCIcms,'null'),coalesce(ValorIcms,'null'),"
                                               "coalesce(ValorBCIcmsST,'null'),coalesce(ValorIcmsST,'null')) from ") +
                                tabela + QStringLiteral(" where ") + onde);
    }
    void calcula(const QString& numero = QStringLiteral("VN-1"), const QString& recno = QString()) {
        EXPECT_TRUE(CalcularIcmsItens(QStringLiteral("vendadet"), QStringLiteral("JOAO"), QStringLiteral("LOJA"), numero,
                          QStringLiteral("0"), QStringLiteral("0"), recno));
    }
};

TEST_F(ImpostosItensTeste, OwnIcmsIsRoundedOrCutByTheApproximationMethod) {
    struct Caso { const char* metodo; double valor; const char* gravado; };
    for (const Caso& c : {Caso{"A", 10.01, "100.0000|10.0100|0.0000|0.0000"}, Caso{"T", 10.00, "100.0000|10.0000|0.0000|0.0000"}}) {
        sql(QStringLiteral("delete from vendadet"));
        ConfigGlobal.metodoaproximacao = QLatin1String(c.metodo);
        linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,sittrib"), QStringLiteral("'P1','1',100,10.006,'000'"));
        calcula();
        EXPECT_EQ(colunasIcms(QStringLiteral("vendadet"), QStringLiteral("1")).value(0), QLatin1String(c.gravado)) << c.metodo;
        EXPECT_EQ(colunasIcms(QStringLiteral("venda"), QStringLiteral("1")).value(0), QLatin1String(c.gravado)) << c.metodo;
        EXPECT_DOUBLE_EQ(TotalIcms, c.valor) << c.metodo;
        EXPECT_DOUBLE_EQ(TotalBaseIcms, 100);
    }
}

TEST_F(ImpostosItensTeste, TheStateMvaRaisesTheSubstitutionBaseWhenTheLineHasNone) {
    sql(QStringLiteral("update estado set mva=0.40 where codigo='BA'"));
    linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,icmssubstituicao,mva,sittrib,vlipi"),
          QStringLiteral("'P1','1',100,0,10,0,'010',5"));
    calcula();
    EXPECT_EQ(colunasIcms(QStringLiteral("vendadet"), QStringLiteral("1")).value(0), QStringLiteral("0.0000|0.0000|147.0000|14.7000"));
    EXPECT_DOUBLE_EQ(TotalBaseIcmsSt, 147);
    EXPECT_DOUBLE_EQ(TotalIpi, 5);
}

TEST_F(ImpostosItensTeste, SimplesNacionalStoresNullsButReportsTheFigures) {
    opcaoEmpresa("empresasimplesnacional", true);
    linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,sittrib"), QStringLiteral("'P1','1',200,18,'000'"));
    sql(QStringLiteral("update venda set ValorBCIcms=1, ValorIcms=1"));
    calcula();
    EXPECT_EQ(colunasIcms(QStringLiteral("vendadet"), QStringLiteral("1")).value(0), QStringLiteral("null|null|null|null"));
    EXPECT_EQ(colunasIcms(QStringLiteral("venda"), QStringLiteral("1")).value(0), QStringLiteral("null|null|null|null"));
    EXPECT_DOUBLE_EQ(TotalBaseIcms, 200);
    EXPECT_DOUBLE_EQ(TotalIcms, 36);
}

TEST_F(ImpostosItensTeste, AMovementWithoutLinesNullsTheHeaderAndZeroesTheResults) {
    sql(QStringLiteral("update venda set ValorBCIcms=5,ValorIcms=5,ValorBCIcmsST=5,ValorIcmsST=5"));
    TotalIcms = 99;
    calcula();
    EXPECT_EQ(colunasIcms(QStringLiteral("venda"), QStringLiteral("1")).value(0), QStringLiteral("null|null|null|null"));
    EXPECT_EQ(TotalBaseIcms + TotalIcms + TotalBaseIcmsSt + TotalIcmsSt + TotalIpi, 0);
}

TEST_F(ImpostosItensTeste, HeaderTotalsAreWhatTheLinesHoldIncludingTypedValues) {
    linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,sittrib"), QStringLiteral("'P1','1',100,10,'000'"));
    linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,sittrib,userAltBaseReg,ValorBCIcms,ValorIcms"),
          QStringLiteral("'P1','1',100,10,'000','S',50,7"));
    calcula();
    EXPECT_EQ(colunasIcms(QStringLiteral("vendadet"), QStringLiteral("userAltBaseReg='S'")).value(0),
              QStringLiteral("50.0000|7.0000|null|null"));
    EXPECT_EQ(colunasIcms(QStringLiteral("venda"), QStringLiteral("1")).value(0), QStringLiteral("150.0000|17.0000|0.0000|0.0000"));
    EXPECT_DOUBLE_EQ(TotalIcms, 17);
}

// The document's headers come with its lines: one that already holds the
// totals is not written again, a typed one never, and two headers of one
// number (older data) are judged each, as when they were read on their own.
TEST_F(ImpostosItensTeste, TheHeadersReadWithTheLinesDecideTheHeaderWrite) {
    linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,sittrib"), QStringLiteral("'P1','1',100,10,'000'"));
    int escritas = 0;
    proceda().ZelvarRede.setObservador([&](const QString& s) {
        if (s.startsWith(QLatin1String("update venda set"))) ++escritas;
    });
    struct Caso {
        QStringList preparo;
        int escritas;
        QStringList cabecalhos;
    };
    const QString calculado = QStringLiteral("100.0000|10.0000|0.0000|0.0000");
    const Caso casos[] = {
        {{}, 1, {calculado}},
        {{}, 0, {calculado}},
        {{QStringLiteral("update venda set userAltBaseReg='S', ValorIcms=3")}, 0, {QStringLiteral("100.0000|3.0000|0.0000|0.0000")}},
        {{QStringLiteral("update venda set userAltBaseReg=null, ValorIcms=10"),
          QStringLiteral("insert into venda (empresa,numero,maquina,tipo,cliente,data) values ('LOJA','VN-1','b7','1','JOAO',curdate())")},
         1, {calculado, calculado}},
        {{}, 0, {calculado, calculado}},
    };
    for (const Caso& c : casos) {
        for (const QString& p : c.preparo) sql(p);
        escritas = 0;
        calcula();
        EXPECT_EQ(escritas, c.escritas) << c.preparo.join(u';').toStdString();
        EXPECT_EQ(colunasIcms(QStringLiteral("venda"), QStringLiteral("1 order by recno")), c.cabecalhos)
            << c.preparo.join(u';').toStdString();
        EXPECT_DOUBLE_EQ(TotalIcms, 10);
    }
    proceda().ZelvarRede.setObservador(nullptr);
}

TEST_F(ImpostosItensTeste, OneLineByRecnoCountsNoHeaderFreightAndTouchesNoHeader) {
    opcaoEmpresa("nfebasecalculocomfrete", true);
    sql(QStringLiteral("update venda set frete=50, ValorIcms=3"));
    const QString recno = linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,sittrib,valorfrete"),
                                QStringLiteral("'P1','1',100,10,'000',10"));
    calcula(QString(), recno);
    EXPECT_EQ(colunasIcms(QStringLiteral("vendadet"), QStringLiteral("1")).value(0), QStringLiteral("110.0000|11.0000|0.0000|0.0000"));
    EXPECT_EQ(valor(QStringLiteral("select ValorIcms from venda")), QStringLiteral("3.0000"));
    calcula();  // the whole movement takes the header freight into every line's base
    EXPECT_EQ(colunasIcms(QStringLiteral("vendadet"), QStringLiteral("1")).value(0), QStringLiteral("160.0000|16.0000|0.0000|0.0000"));
}

// The header's freight (under the company's option) and its discount on
// the total go into each line's base by the line's part, spread by the
// lines' totals and adding up to the header's values, as the note's items
// declare them: five lines of 690,00 with a freight of 25,00 and a discount
// of 10,00 are taxed on 705,00, not on 690,00 plus the whole freight on each
// line.  One line worked out alone (as the note's Simples Nacional lines
// are) takes the same part.
TEST_F(ImpostosItensTeste, TheHeadersFreightAndDiscountEnterEachLinesBaseByItsPart) {
    opcaoEmpresa("nfebasecalculocomfrete", true);
    sql(QStringLiteral("update venda set frete=25, descontototal=10"));
    for (const int valor : {200, 150, 120, 130, 90})
        linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,sittrib"),
              QStringLiteral("'P1','1',%1,18,'000'").arg(valor));
    calcula();
    const QStringList linhas = banco().consulta(QStringLiteral("select concat_ws('|',recno,total,ValorBCIcms) from vendadet order by recno"));
    ASSERT_EQ(linhas.size(), 5);
    double soma = 0;
    for (const QString& l : linhas) {
        const double total = l.section(u'|', 1, 1).toDouble(), base = l.section(u'|', 2, 2).toDouble();
        EXPECT_NEAR(base, total + (25.0 - 10.0) * total / 690.0, 0.0201) << l.toStdString();
        soma += base;
    }
    EXPECT_NEAR(soma, 705, 1e-6);
    EXPECT_NEAR(TotalBaseIcms, 705, 1e-6);
    const QString primeira = linhas[0].section(u'|', 0, 0), base = linhas[0].section(u'|', 2, 2);
    sql(QStringLiteral("update vendadet set ValorBCIcms=null where recno=") + primeira);
    calcula(QStringLiteral("VN-1"), primeira);
    EXPECT_EQ(valor(QStringLiteral("select ValorBCIcms from vendadet where recno=") + primeira), base);
}

TEST_F(ImpostosItensTeste, ARecalculationRewritesOnlyTheLinesWhoseValuesChangeAndEndsAsAFullRewrite) {
    opcaoEmpresa("nfebasecalculocomfrete", true);
    produto(QStringLiteral("P2"), 10, QStringLiteral("Consumo"));
    sql(QStringLiteral("update estoque set BaseCalculoIcmsFixa=40 where codigo='P2'"));
    const QString simples = linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,sittrib"),
                                  QStringLiteral("'P1','1',100,10,'000'"));
    const QString fixa = linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,sittrib"),
                               QStringLiteral("'P2','1',100,12,'000'"));
    const QString st = linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,icmssubstituicao,mva,sittrib"),
                             QStringLiteral("'P1','1',50,0,10,0.4,'010'"));
    linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,sittrib,userAltBaseReg,ValorBCIcms,ValorIcms"),
          QStringLiteral("'P1','1',100,10,'000','S',50,7"));
    // The ICMS rows each pass rewrites, by recno.
    QStringList reescritas;
    proceda().ZelvarRede.setObservador([&](const QString& s) {
        if (s.startsWith(QLatin1String("update vendadet set ValorBCIcms=")))
            reescritas << s.mid(s.lastIndexOf(QLatin1String("recno=")) + 6).remove(u'\'');
    });
    // What the routine stores when every line is written afresh.
    const auto doZero = [&] {
        const QStringList antes = colunasIcms(QStringLiteral("vendadet"), QStringLiteral("1 order by recno"));
        const QString cabecalho = colunasIcms(QStringLiteral("venda"), QStringLiteral("1")).value(0);
        sql(QStringLiteral("update vendadet set ValorBCIcms=null,ValorIcms=null,ValorBCIcmsST=null,ValorIcmsST=null "
                           "where coalesce(userAltBaseReg,'')<>'S'"));
        sql(QStringLiteral("update venda set ValorBCIcms=null,ValorIcms=null,ValorBCIcmsST=null,ValorIcmsST=null"));
        calcula();
        EXPECT_EQ(colunasIcms(QStringLiteral("vendadet"), QStringLiteral("1 order by recno")), antes);
        EXPECT_EQ(colunasIcms(QStringLiteral("venda"), QStringLiteral("1")).value(0), cabecalho);
    };
    struct Passo {
        const char* mudanca;
        QStringList reescritas;
    };
    const Passo passos[] = {
        {"", {simples, fixa, st}},                                   // first pass: every computed line
        {"", {}},                                                    // nothing changed: nothing rewritten
        {"update vendadet set total=200 where codigo='P1' and icms=10 and coalesce(userAltBaseReg,'')<>'S'", {simples}},
        {"update vendadet set ValorIcms=999 where codigo='P2'", {fixa}},  // a stale row is put right
        {"update venda set frete=30", {simples, fixa, st}},          // each base takes its part of the header freight
    };
    for (const Passo& p : passos) {
        if (*p.mudanca) sql(QLatin1String(p.mudanca));
        reescritas.clear();
        calcula();
        EXPECT_EQ(reescritas, p.reescritas) << p.mudanca;
        reescritas.clear();
        doZero();
    }
    proceda().ZelvarRede.setObservador(nullptr);
    // The freight of 30,00 by the lines' totals (200, 100, 50 and the typed
    // line's 100): 13,33 on the first line, 6,67 on the fixed base of 40,00,
    // 3,33 on the substitution line before its margin, and the typed line
    // keeps what was typed.
    EXPECT_EQ(colunasIcms(QStringLiteral("vendadet"), QStringLiteral("1 order by recno")),
              (QStringList{QStringLiteral("213.3300|21.3300|0.0000|0.0000"), QStringLiteral("46.6700|5.6000|0.0000|0.0000"),
                           QStringLiteral("0.0000|0.0000|74.6600|7.4600"), QStringLiteral("50.0000|7.0000|null|null")}));
}

TEST_F(ImpostosItensTeste, DifalIsWrittenOnlyForANonContributorOfAnotherState) {
    sql(QStringLiteral("insert into estado (codigo, descricao, icmsvenda, pfcpufdest) values ('SP','São Paulo',18,2)"));
    struct Caso { const char* uf; const char* cpf; const char* cgc; const char* ie; const char* contribuinte; const char* destino; };
    const Caso casos[] = {
        {"SP", "111.222.333-44", "", "", "", "60.0000|0.0000|20.0000"},
        {"SP", "111.222.333-44", "", "", "F", "60.0000|0.0000|20.0000"},
        {"SP", "", "12.345.678/0001-90", "", "", "60.0000|0.0000|20.0000"},
        {"BA", "111.222.333-44", "", "", "", "null|null|null"},
        {"SP", "111.222.333-44", "", "123456", "T", "null|null|null"},
        {"SP", "", "12.345.678/0001-90", "123456", "", "null|null|null"},
        // the register's default box on a person or a company without a
        // state registration: nobody's taxpayer
        {"SP", "111.222.333-44", "", "", "T", "60.0000|0.0000|20.0000"},
        {"SP", "", "12.345.678/0001-90", "", "T", "60.0000|0.0000|20.0000"},
        // abroad there is no state of destination
        {"EX", "111.222.333-44", "", "", "", "null|null|null"},
    };
    for (const Caso& c : casos) {
        sql(QStringLiteral("delete from vendadet"));
        sql(QStringLiteral("update venda set vfcpufdest=null,vicmsufdest=null,vicmsufremet=null"));
        sql(QStringLiteral("update cliente set uf='%1',cpf='%2',cgc='%3',inscricaoestadual='%4',contribuinte='%5'")
                .arg(QLatin1String(c.uf), QLatin1String(c.cpf), QLatin1String(c.cgc), QLatin1String(c.ie), QLatin1String(c.contribuinte)));
        const QString recno = linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms"), QStringLiteral("'P1','1',1000,12"));
        EXPECT_TRUE(CalcularDifalItem(QStringLiteral("VendaDet"), recno));
        const QString esperado = QLatin1String(c.destino);
        EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',coalesce(vicmsufdest,'null'),coalesce(vicmsufremet,'null'),"
                                       "coalesce(vfcpufdest,'null')) from vendadet")), esperado) << c.uf << c.contribuinte << c.ie;
        EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',coalesce(vicmsufdest,'null'),coalesce(vicmsufremet,'null'),"
                                       "coalesce(vfcpufdest,'null')) from venda")), esperado) << c.uf;
    }
}

// A line's save reads the line's tax type, PIS/COFINS and DIFAL data with
// the document's tax read: it writes what the line's own read would have
// written, to that line only.
TEST_F(ImpostosItensTeste, ThePisCofinsAndDifalReadJoinedToTheDocumentWritesWhatItsOwnReadWould) {
    sql(QStringLiteral("insert into estado (codigo, descricao, icmsvenda, pfcpufdest) values ('SP','São Paulo',18,2)"));
    sql(QStringLiteral("insert into tribpiscofins (empresa,codigo,isento,valorpis,aliquotapis,valorcofins,aliquotacofins,"
                       "valorpisst,aliquotapisst) values ('LOJA','01','N',0.5,1.65,0,7.6,0,0)"));
    sql(QStringLiteral("update estoque set piscst='01', cofcst='01'"));
    sql(QStringLiteral("insert into tributo (empresa,codigo,tipotributo) values ('LOJA','000','T')"));
    const QString colunas = QStringLiteral(
        "select concat_ws('|',coalesce(tipotributo,'-'),coalesce(piscst,'-'),coalesce(pisvpis,'-'),coalesce(cofcst,'-'),"
        "coalesce(cofvcofins,'-'),coalesce(vicmsufdest,'-'),coalesce(vfcpufdest,'-')) from vendadet order by recno");
    const QString cabecalho =
        QStringLiteral("select concat_ws('|',coalesce(vicmsufdest,'-'),coalesce(vfcpufdest,'-')) from venda");
    for (const char* uf : {"BA", "SP"}) {
        SCOPED_TRACE(uf);
        sql(QStringLiteral("delete from vendadet"));
        sql(QStringLiteral("update venda set vfcpufdest=null,vicmsufdest=null,vicmsufremet=null"));
        sql(QStringLiteral("update cliente set uf='%1'").arg(QLatin1String(uf)));
        linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,sittrib"), QStringLiteral("'P1','1',500,12,'000'"));
        const QString recno =
            linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,qtde,precovenda,total,icms,sittrib"),
                  QStringLiteral("'P1','1',2,500,1000,12,'000'"));
        // The line's own read.
        EXPECT_TRUE(DefinirCstPisCofins(recno, QStringLiteral("1"), true));
        const QStringList linhasProprias = banco().consulta(colunas);
        const QStringList cabecalhoProprio = banco().consulta(cabecalho);
        sql(QStringLiteral("update vendadet set tipotributo=null,piscst=null,pisvpis=null,cofcst=null,cofvcofins=null,"
                           "vicmsufdest=null,vfcpufdest=null"));
        sql(QStringLiteral("update venda set vfcpufdest=null,vicmsufdest=null,vicmsufremet=null"));
        // The joined read, as the line's save makes it.
        QStringList leiturasDaLinha;
        proceda().ZelvarRede.setObservador([&](const QString& s) {
            if (s.startsWith(QLatin1String("select l.empresa,l.codigo,l.piscst"))) leiturasDaLinha << s;
        });
        Consulta lidas(&proceda().ZelvarRede);
        LeiturasDoDocumento leituras{{}, recno, &lidas};
        EXPECT_TRUE(CalcularIcmsItens(QStringLiteral("vendadet"), QStringLiteral("JOAO"), QStringLiteral("LOJA"), QStringLiteral("VN-1"),
                          QStringLiteral("0"), QStringLiteral("0"), QString(), nullptr, &leituras));
        ASSERT_TRUE(lidas.localiza(QStringLiteral("recno"), recno));
        EXPECT_TRUE(DefinirCstPisCofins(recno, QStringLiteral("1"), true, &lidas));
        proceda().ZelvarRede.setObservador(nullptr);
        EXPECT_TRUE(leiturasDaLinha.isEmpty());
        EXPECT_EQ(banco().consulta(colunas), linhasProprias);
        EXPECT_EQ(banco().consulta(cabecalho), cabecalhoProprio);
        EXPECT_TRUE(linhasProprias.value(0).startsWith(QStringLiteral("-|-|-|-|-|"))) << linhasProprias.value(0).toStdString();
        EXPECT_TRUE(linhasProprias.value(1).startsWith(QStringLiteral("T|01|"))) << linhasProprias.value(1).toStdString();
        // Another state's consumer has the DIFAL, the own state's none.
        EXPECT_EQ(cabecalhoProprio.value(0) != QStringLiteral("-|-"), QLatin1String(uf) == QLatin1String("SP"))
            << cabecalhoProprio.value(0).toStdString();
    }
}

// The interstate rate of the share is the law's for the two states and the
// goods' origin, whatever one rate per state the states' table holds, and
// the whole difference goes to the state of destination.
TEST_F(ImpostosItensTeste, DifalTakesTheLawsInterstateRateAndGivesTheWholeDifferenceToTheDestination) {
    sql(QStringLiteral("insert into estado (codigo, descricao, icmsvenda, picmsinter, picmsinterpart) values "
                       "('SP','São Paulo',18,7,40),('RJ','Rio de Janeiro',20,7,40),('AM','Amazonas',20,12,60)"));
    sql(QStringLiteral("update estado set picmsinter=7, picmsinterpart=80 where codigo='BA'"));
    struct Caso {
        const char* origem;
        const char* destino;
        const char* sittrib;
        const char* esperado;  // picmsinter|picmsinterpart|vicmsufdest|vicmsufremet
    };
    const Caso casos[] = {
        {"SP", "RJ", "000", "12.0000|100.0000|80.0000|0.0000"},   // Southeast to Southeast
        {"SP", "AM", "000", "7.0000|100.0000|130.0000|0.0000"},   // Southeast to the North
        {"BA", "SP", "000", "12.0000|100.0000|60.0000|0.0000"},   // Northeast to Southeast
        {"BA", "SP", "100", "4.0000|100.0000|140.0000|0.0000"},   // foreign goods
        {"SP", "RJ", "800", "4.0000|100.0000|160.0000|0.0000"},   // import content above 70 %
    };
    sql(QStringLiteral("update cliente set cpf='111.222.333-44', contribuinte=''"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.origem) + ">" + c.destino + " " + c.sittrib);
        sql(QStringLiteral("delete from vendadet"));
        sql(QStringLiteral("update empresa set siglaestado='%1'").arg(QLatin1String(c.origem)));
        sql(QStringLiteral("update cliente set uf='%1'").arg(QLatin1String(c.destino)));
        const QString recno = linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,sittrib"),
                                    QStringLiteral("'P1','1',1000,12,'%1'").arg(QLatin1String(c.sittrib)));
        EXPECT_TRUE(CalcularDifalItem(QStringLiteral("vendadet"), recno));
        EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',picmsinter,picmsinterpart,vicmsufdest,vicmsufremet) from vendadet")),
                  QLatin1String(c.esperado));
    }
}

// The company's regime as the invoice screens take it (the fiscal settings'
// code, else the company's Simples Nacional box) decides whether the line
// owes the destination its share: the Simples Nacional (CRT 1) owes none,
// whatever its line's rate, which for CSOSN 101 is the buyer's credit, and a
// share left on the line and the sale from before goes; the Simples over its
// sub-limit (2) and the normal regime (3) owe it.
TEST_F(ImpostosItensTeste, DifalIsOwedByTheNormalRegimeAndNotByTheSimplesNacional) {
    PastaTeste pasta(QStringLiteral("zvdifal-XXXXXX"));
    sql(QStringLiteral("insert into estado (codigo, descricao, icmsvenda, pfcpufdest) values ('SP','São Paulo',18,2)"));
    sql(QStringLiteral("update cliente set uf='SP'"));
    struct Caso {
        const char* nome;
        const char* crt;       // the fiscal settings' code; "": none
        bool simplesNacional;  // the company's box
        const char* sittrib;
        double icms;
        const char* esperado;  // vbcufdest|vicmsufdest|vicmsufremet|vfcpufdest, on the line and the sale
    };
    const Caso casos[] = {
        {"CRT 1, CSOSN 101 with its credit rate", "1", true, "0101", 2.56, "0.0000|0.0000|0.0000|0.0000"},
        {"the Simples Nacional box, no code", "", true, "0101", 2.56, "0.0000|0.0000|0.0000|0.0000"},
        {"CRT 2", "2", true, "000", 12, "1000.0000|60.0000|0.0000|20.0000"},
        {"CRT 3", "3", true, "000", 12, "1000.0000|60.0000|0.0000|20.0000"},
        {"the normal regime's box, no code", "", false, "000", 12, "1000.0000|60.0000|0.0000|20.0000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        pasta.escreve(QStringLiteral("zelvarnfe.ini"), QByteArray("[LOJA]\ncrt=") + c.crt + "\n");
        opcaoEmpresa("empresasimplesnacional", c.simplesNacional);
        sql(QStringLiteral("delete from vendadet"));
        // A share the line and the sale held from before.
        sql(QStringLiteral("update venda set vfcpufdest=20,vicmsufdest=60,vicmsufremet=0"));
        const QString recno =
            linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,sittrib,vbcufdest,vicmsufdest,vfcpufdest"),
                  QStringLiteral("'P1','1',1000,%1,'%2',1000,60,20").arg(c.icms).arg(QLatin1String(c.sittrib)));
        EXPECT_TRUE(CalcularDifalItem(QStringLiteral("vendadet"), recno));
        EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',vbcufdest,vicmsufdest,vicmsufremet,vfcpufdest) from vendadet")),
                  QLatin1String(c.esperado));
        EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',vicmsufdest,vicmsufremet,vfcpufdest) from venda")),
                  QString::fromLatin1(c.esperado).section(u'|', 1));
    }
}

TEST_F(ImpostosItensTeste, DifalOfALineWithoutIcmsKeepsOnlyTheInterstateRateAndShare) {
    sql(QStringLiteral("insert into estado (codigo, descricao, icmsvenda, pfcpufdest) values ('SP','São Paulo',18,2)"));
    sql(QStringLiteral("update cliente set uf='SP'"));
    const QString recno = linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,total,icms,picmsufdest"), QStringLiteral("'P1','1',1000,0,17"));
    EXPECT_TRUE(CalcularDifalItem(QStringLiteral("vendadet"), recno));
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',picmsinter,picmsinterpart,picmsufdest,vicmsufdest) from vendadet")),
              QStringLiteral("12.0000|100.0000|0.0000|0.0000"));
}

TEST_F(ImpostosItensTeste, TaxCodeLookUpPrefersTheCompanyThenAnyRow) {
    sql(QStringLiteral("insert into tributo (empresa,codigo,reducao,icms) values ('OUTRA','000',0,7),('LOJA','020',33.33,18)"));
    EXPECT_EQ(BuscarTributo(QStringLiteral("LOJA"), QStringLiteral("020")), QStringLiteral("[33,33](18)"));
    EXPECT_EQ(BuscarTributo(QStringLiteral("LOJA"), QStringLiteral("000")), QStringLiteral("[0](7)"));
    EXPECT_EQ(BuscarTributo(QStringLiteral("LOJA"), QStringLiteral("999")), QStringLiteral("[-](-)"));
    QString r, a;
    EXPECT_FALSE(LeTributo(QStringLiteral("[-](-)"), &r, &a));
    ASSERT_TRUE(LeTributo(BuscarTributo(QStringLiteral("LOJA"), QStringLiteral("020")), &r, &a));
    EXPECT_DOUBLE_EQ(TextoParaFloat(r), 33.33);
    EXPECT_DOUBLE_EQ(TextoParaFloat(a), 18);
}

TEST_F(ImpostosItensTeste, IcmsByCustomerFollowsStatesTaxCodeAndKind) {
    sql(QStringLiteral("insert into estado (codigo, descricao, icmsvenda, IcmsSubstituicao, MargemLucroPresumida) "
                       "values ('SP','São Paulo',18,7,30)"));
    sql(QStringLiteral("insert into tributo (empresa,codigo,reducao,icms) values ('LOJA','000',0,18)"));
    sql(QStringLiteral("update estoque set CobrarIcms='T', tributaria='000', icms=0, mva=0.35, CobrarIcmsSubstituicao='T'"));
    sql(QStringLiteral("insert into fornec (fantasia, estado) values ('FORN','São Paulo')"));
    sql(QStringLiteral("update estado set IcmsSubstituicao=7, MargemLucroPresumida=25 where codigo='BA'"));
    struct Caso { const char* estado; const char* tipo; const char* cliente; double icms; double lucro; };
    const Caso casos[] = {
        {"Bahia", "Venda", "JOAO", 18, 25},          // same state: the tax code's rate
        {"São Paulo", "Venda", "JOAO", 12, 30},      // final consumer elsewhere: the interstate rate
        {"São Paulo", "Orçamento", "JOAO", 12, -1},  // a quotation leaves the presumed profit alone
        {"Bahia", "Entrada Interna", "FORN", 18, 0},    // purchase side: the supplier state's purchase rate
    };
    sql(QStringLiteral("update estado set icmscompra=18 where codigo='SP'"));
    const QString recno = linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,LucroPresumido"), QStringLiteral("'P1','1',-1"));
    for (const Caso& c : casos) {
        sql(QStringLiteral("update cliente set estado='%1'").arg(QString::fromUtf8(c.estado)));
        Consulta l(&proceda().ZelvarRede);
        ASSERT_TRUE(AbreSql(l, proceda().ZelvarRede, QStringLiteral("select * from vendadet where recno=") + recno));
        l.edita();
        DefinirIcmsCliente(QStringLiteral("LOJA"), QStringLiteral("P1"), true, true, l, QString::fromUtf8(c.tipo),
                           QLatin1String(c.cliente));
        EXPECT_DOUBLE_EQ(l.campo(u"Icms").comoReal(), c.icms) << c.estado << " " << c.tipo;
        EXPECT_DOUBLE_EQ(l.campo(u"LucroPresumido").comoReal(), c.lucro) << c.estado << " " << c.tipo;
        if (QLatin1String(c.tipo) == QLatin1String("Venda")) {
            EXPECT_DOUBLE_EQ(l.campo(u"mva").comoReal(), 0.35);
            EXPECT_DOUBLE_EQ(l.campo(u"IcmsSubstituicao").comoReal(), 7);
        }
        l.cancela();
    }
    EXPECT_TRUE(apresentador_.pedidos().isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
}

// A Simples Nacional line's rate is the buyer's credit (CSOSN 101), which no
// state's rate replaces: a final consumer of another state leaves it as the
// product or its tax code gives it, with or without the company's option of
// the customer's state.
TEST_F(ImpostosItensTeste, ASimplesNacionalLinesCreditRateIsNoStatesRate) {
    opcaoEmpresa("empresasimplesnacional", true);
    sql(QStringLiteral("insert into estado (codigo, descricao, icmsvenda) values ('SP','São Paulo',18)"));
    sql(QStringLiteral("insert into tributo (empresa,codigo,reducao,icms) values ('LOJA','0101',0,2.56)"));
    sql(QStringLiteral("update cliente set estado='São Paulo'"));
    struct Caso { const char* nome; double produto; bool opcao; };
    const Caso casos[] = {
        {"the tax code's credit rate", 0, false},
        {"the tax code's credit rate, the customer's state option on", 0, true},
        {"the product's own credit rate, the option on", 2.56, true},
    };
    const QString recno = linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo"), QStringLiteral("'P1','1'"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        opcaoEmpresa("icmsvendaestadocliente", c.opcao);
        sql(QStringLiteral("update estoque set tributaria='000', tributariasimples='0101', CobrarIcmsSN='T', icms=%1")
                .arg(c.produto));
        Consulta l(&proceda().ZelvarRede);
        ASSERT_TRUE(AbreSql(l, proceda().ZelvarRede, QStringLiteral("select * from vendadet where recno=") + recno));
        l.edita();
        DefinirIcmsCliente(QStringLiteral("LOJA"), QStringLiteral("P1"), true, true, l, QStringLiteral("Venda"),
                           QStringLiteral("JOAO"));
        EXPECT_DOUBLE_EQ(l.campo(u"Icms").comoReal(), 2.56);
        l.cancela();
    }
}

// A partner of another state with a state registration pays ICMS, and the
// line to or from it takes the interstate rate of the two states and the
// goods' origin, whatever the product's own rate, the states' purchase rate
// or the company's option: a sale and a customer's return from the
// company's state, a purchase, a supplier's order and a return to a
// supplier from the supplier's (the return repeats the purchase's).  The
// option still decides a final consumer's rate, and a partner without a
// registration keeps the rates it had.
TEST_F(ImpostosItensTeste, APartnerOfAnotherStateWithAStateRegistrationTakesTheInterstateRate) {
    sql(QStringLiteral("insert into estado (codigo, descricao, icmsvenda, icmscompra) values ('SP','São Paulo',18,18)"));
    sql(QStringLiteral("update estoque set CobrarIcms='T', tributaria='000', icms=18"));
    sql(QStringLiteral("insert into cliente (fantasia, cgc, cpf, inscricaoestadual, contribuinte, uf, estado) values "
                       "('EMPRESA SP','11.222.333/0001-81','','123456789','T','SP','São Paulo'),"
                       "('PESSOA SP','','111.222.333-44','','','SP','São Paulo')"));
    sql(QStringLiteral("insert into fornec (fantasia, cgc, inscricaoestadual, uf, estado) values "
                       "('FORN SP','11.444.777/0001-61','987654321','SP','São Paulo'),('FORN SP SEM IE','','','SP','São Paulo')"));
    struct Caso {
        const char* nome;
        const char* tipo;
        const char* parceiro;
        bool opcao;
        double icms;
    };
    const Caso casos[] = {
        {"a sale to a taxpayer, BA to SP", "Venda", "EMPRESA SP", false, 12},
        {"a customer's return, the sale BA to SP", "Devolução do Cliente", "EMPRESA SP", false, 12},
        {"a purchase from a taxpayer, SP to BA", "Compra", "FORN SP", false, 7},
        {"a supplier's order, SP to BA", "Pedido para Fornecedor", "FORN SP", false, 7},
        {"a return to a supplier, the purchase SP to BA", "Devolução para Fornecedor", "FORN SP", false, 7},
        {"a final consumer, the option off: the product's rate", "Venda", "PESSOA SP", false, 18},
        {"a final consumer, the option on: the interstate rate", "Venda", "PESSOA SP", true, 12},
        {"a purchase from a supplier without registration: the product's rate", "Compra", "FORN SP SEM IE", false, 18},
    };
    const QString recno = linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo"), QStringLiteral("'P1','1'"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        opcaoEmpresa("icmsvendaestadocliente", c.opcao);
        Consulta l(&proceda().ZelvarRede);
        ASSERT_TRUE(AbreSql(l, proceda().ZelvarRede, QStringLiteral("select * from vendadet where recno=") + recno));
        l.edita();
        DefinirIcmsCliente(QStringLiteral("LOJA"), QStringLiteral("P1"), true, true, l, QString::fromUtf8(c.tipo),
                           QString::fromUtf8(c.parceiro));
        EXPECT_DOUBLE_EQ(l.campo(u"Icms").comoReal(), c.icms);
        l.cancela();
    }
    EXPECT_TRUE(apresentador_.pedidos().isEmpty()) << apresentador_.textos().join(u'\n').toStdString();
}

TEST_F(ImpostosItensTeste, RefreshFromTheProductKeepsFilledCodesAndAlignsRateAndReduction) {
    sql(QStringLiteral("insert into tributo (empresa,codigo,reducao,icms) values ('LOJA','020',10,12)"));
    sql(QStringLiteral("update estoque set tributaria='020', ClassificacaoFiscal='12345678', natureza='5102', icms=7"));
    linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,icms,sittrib,natureza,ClassificacaoFiscal,ReducaoBase"),
          QStringLiteral("'P1','1',18,'000','5405','99999999',0"));
    linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,icms"), QStringLiteral("'P1','1',18"));
    EXPECT_TRUE(AtualizarTributacaoItens(QStringLiteral("LOJA"), QStringLiteral("VN-1")));
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',icms,reducaobase,sittrib,coalesce(natureza,''),ClassificacaoFiscal) "
                                              "from vendadet order by recno")),
              (QStringList{QStringLiteral("12.0000|10.0000|000|5405|99999999"), QStringLiteral("12.0000|10.0000|020||12345678")}));
}

// The refresh before an NFC-e gives a line the product's own rate only when
// the product is charged ICMS, as the line's entry does, and a tax code row
// without a rate (the shipped "000" has none) no longer wipes that rate out.
TEST_F(ImpostosItensTeste, RefreshTakesTheProductsRateOnlyWhenChargedAndARatelessCodeKeepsIt) {
    struct Caso {
        const char* nome;
        const char* produto;
        const char* rateDoCodigo;  // "null": the code's row has none
        double icms;
    };
    const Caso casos[] = {
        {"charged, the code without a rate", "CobrarIcms='T', icms=18", "null", 18},
        {"not charged, the code without a rate", "CobrarIcms='F', icms=18", "null", 0},
        {"not charged, the code's own rate", "CobrarIcms='F', icms=18", "12", 12},
        {"charged, the code's own rate wins", "CobrarIcms='T', icms=18", "12", 12},
        {"Simples code, its switch on", "tributariasimples='0101', CobrarIcms='F', CobrarIcmsSN='T', icms=2.5", "null", 2.5},
        {"Simples code, its switch off", "tributariasimples='0101', CobrarIcms='T', CobrarIcmsSN='F', icms=2.5", "null", 0},
    };
    const QString recno = linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,icms,sittrib"), QStringLiteral("'P1','1',7,'000'"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("delete from tributo"));
        sql(QStringLiteral("insert into tributo (codigo,descricao,icms) values ('000','Nacional - Tributada Integralmente',%1)")
                .arg(QLatin1String(c.rateDoCodigo)));
        sql(QStringLiteral("update estoque set tributaria='000', tributariasimples='', CobrarIcmsSN='F', ") +
            QLatin1String(c.produto) + QStringLiteral(" where codigo='P1'"));
        ASSERT_TRUE(AtualizarTributacaoItens(QStringLiteral("LOJA"), QStringLiteral("VN-1")));
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("select icms from vendadet where recno=") + recno).toDouble(), c.icms);
    }
}

TEST_F(ImpostosItensTeste, PisCofinsByClassExemptInValueAndPercentage) {
    sql(QStringLiteral("insert into tribpiscofins (empresa,codigo,isento,valorpis,aliquotapis,valorcofins,aliquotacofins,"
                       "valorpisst,aliquotapisst) values ('LOJA','07','S',0,0,0,0,0,1),"
                       "('LOJA','01','N',0.5,1.65,0,7.6,0,0),('LOJA','02','N',0,0,0,0,0,0)"));
    sql(QStringLiteral("update estoque set piscst='07', cofcst='01', piscstcompra='02', cofcstcompra=''"));
    sql(QStringLiteral("insert into tributo (empresa,codigo,tipotributo) values ('LOJA','000','T')"));
    const QString venda = linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,qtde,precovenda,vlacrescimo,vldesconto,total,sittrib"),
                                QStringLiteral("'P1','1',2,50,0,10,90,'000'"));
    EXPECT_TRUE(DefinirCstPisCofins(venda, QStringLiteral("1"), false));
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',tipotributo,piscst,tipodecalculopis,pisvpis,tipodecalculopisst,pisstvbc,pisstvpis,"
                                   "cofcst,tipodecalculocofins,cofvbc,cofpcofins,cofvcofins) from vendadet where recno=") + venda),
              QStringLiteral("T|07|Isento|0.0000|Percentual|90.0000|0.8000|01|Percentual|90.0000|7.6000|6.0800"));
    // The type is written only when the line does not hold it yet.
    QStringList tipos;
    proceda().ZelvarRede.setObservador([&](const QString& s) {
        if (s.startsWith(QLatin1String("update vendadet set tipotributo="))) tipos << s.section(u' ', 3, 3);
    });
    EXPECT_TRUE(DefinirCstPisCofins(venda, QStringLiteral("1"), false));
    sql(QStringLiteral("update tributo set tipotributo='I'"));
    EXPECT_TRUE(DefinirCstPisCofins(venda, QStringLiteral("1"), false));
    proceda().ZelvarRede.setObservador(nullptr);
    EXPECT_EQ(tipos, QStringList{QStringLiteral("tipotributo='I'")});
    EXPECT_EQ(valor(QStringLiteral("select tipotributo from vendadet where recno=") + venda), QStringLiteral("I"));
    // A class with both an amount and a rate is computed by the amount.
    sql(QStringLiteral("update estoque set cofcst='01', piscst='01'"));
    EXPECT_TRUE(DefinirCstPisCofins(venda, QStringLiteral("1"), false));  // the line has a PIS code: kept
    EXPECT_EQ(valor(QStringLiteral("select piscst from vendadet where recno=") + venda), QStringLiteral("07"));
    EXPECT_TRUE(DefinirCstPisCofins(venda, QStringLiteral("1"), true));
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',piscst,tipodecalculopis,pisvaliqprod,pisvpis) from vendadet where recno=") + venda),
              QStringLiteral("01|Em Valor|0.5000|1.0000"));
    // A purchase reads the purchase classes: PIS only the code, no COFINS class at all.
    const QString compra = linha(QStringLiteral("VN-1"), QStringLiteral("codigo,tipo,qtde,total"), QStringLiteral("'P1','2',1,10"));
    EXPECT_TRUE(DefinirCstPisCofins(compra, QStringLiteral("2"), true));
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',piscst,coalesce(tipodecalculopis,'-'),coalesce(cofcst,'-')) from vendadet where recno=") + compra),
              QStringLiteral("02|-|-"));
}

}  // namespace
