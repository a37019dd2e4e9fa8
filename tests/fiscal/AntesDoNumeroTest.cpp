// What the note would be refused for is refused before it takes a number:
// a tax code that says "taxed" at a zero ICMS rate, a line without CFOP in a
// movement without one, and the fields the authority's schema rejects.  The
// product at 18 % with its switch on goes out with its ICMS, valid in the
// published layout; and what the schema still refuses is told in Portuguese.
#include "fiscal/AmbienteNfe.h"
#include "movement/ImpostosItens.h"
#include "support/ConferenciaNotaTeste.h"

#include <functional>
#include <vector>

using namespace fiscal;

namespace nfce_teste {

class AntesDoNumeroNfce : public AmbienteNfce {
protected:
    QString contadorNfce() { return valor(QStringLiteral("select NumNotaFiscalConsumidorEletronica from contador")); }
    QString ultima() const { return respostas_.pedidos.isEmpty() ? QString() : respostas_.pedidos.last().texto; }
    // The tax code "000" as the installation ships it: a row without a rate.
    void codigoTributadoSemAliquota() {
        sql(QStringLiteral("delete from tributo where codigo='000'"));
        sql(QStringLiteral("insert into tributo (codigo, descricao) values ('000','Nacional - Tributada Integralmente')"));
    }
};

// The hand run's product, taxed in full at a zero rate, and its kin: each is
// refused before a number is spent, naming the product and the switch that
// gives its lines the rate; the codes that charge no own ICMS pass, and the
// first note issued after the refusals takes number 1.
TEST_F(AntesDoNumeroNfce, ATaxedCodeAtAZeroRateIsRefusedBeforeTheNumberNamingTheSwitch) {
    struct Caso {
        const char* sittrib;
        const char* crt;
        double icms;
        const char* chave;  // the switch the refusal names; nullptr: issued
    };
    const Caso casos[] = {
        {"000", "3", 0, "\"Cobrar ICMS\""},
        {"010", "3", 0, "\"Cobrar ICMS\""},
        {"020", "3", 0, "\"Cobrar ICMS\""},
        {"070", "3", 0, "\"Cobrar ICMS\""},
        {"0101", "1", 0, "\"Cobrar ICMS Simples Nacional\""},
        {"0201", "1", 0, "\"Cobrar ICMS Simples Nacional\""},
        {"040", "3", 0, nullptr},
        {"000", "3", 18, nullptr},
        {"0102", "1", 0, nullptr},
    };
    const QString contador = contadorNfce();
    int n = 0;
    bool primeira = true;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.sittrib) + " @ " + std::to_string(c.icms));
        venda(QStringLiteral("VN-0000010%1/26").arg(++n));
        sql(QStringLiteral("update vendadet set sittrib='%1', icms=%2 where numero='%3'")
                .arg(QLatin1String(c.sittrib), QString::number(c.icms), tela_.numeroDocumento));
        tela_.crt = QLatin1String(c.crt);
        respostas_.pedidos.clear();
        const bool emitiu = EmitirNfce(tela_);
        if (c.chave) {
            EXPECT_FALSE(emitiu);
            EXPECT_TRUE(ultima().contains(QLatin1String(c.chave))) << ultima().toStdString();
            EXPECT_TRUE(ultima().contains(QStringLiteral("[P1]"))) << ultima().toStdString();
            EXPECT_TRUE(ultima().contains(QStringLiteral("alíquota de ICMS zero"))) << ultima().toStdString();
            EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
            EXPECT_EQ(contadorNfce(), contador) << "no number spent";
        } else {
            EXPECT_TRUE(emitiu) << ultima().toStdString();
            if (primeira) EXPECT_EQ(tela_.numeroNF, QStringLiteral("000001")) << "the refusals took no number";
            primeira = false;
        }
    }
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 3);
}

// The product at 18 % under "000", its switch on: the refresh the NFC-e
// button runs gives its line the rate although the shipped "000" row has
// none, and the note carries the ICMS, valid in the published layout.  With
// the switch off the line stays at 0 and the note is refused before the
// number.
TEST_F(AntesDoNumeroNfce, TheProductAt18PercentWithItsSwitchOnCarriesItsIcms) {
    codigoTributadoSemAliquota();
    sql(QStringLiteral("update vendadet set sittrib='', icms=0"));
    sql(QStringLiteral("update estoque set tributaria='000', icms=18, CobrarIcms='F' where codigo='P1'"));
    tela_.crt = QStringLiteral("3");
    ASSERT_TRUE(AtualizarTributacaoItens(QStringLiteral("LOJA"), tela_.numeroDocumento));
    EXPECT_FALSE(EmitirNfce(tela_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("\"Cobrar ICMS\" do produto [P1]")));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());

    sql(QStringLiteral("update estoque set CobrarIcms='T' where codigo='P1'"));
    ASSERT_TRUE(AtualizarTributacaoItens(QStringLiteral("LOJA"), tela_.numeroDocumento));
    ASSERT_TRUE(EmitirNfce(tela_)) << respostas_.pedidos.last().texto.toStdString();
    EXPECT_EQ(tela_.numeroNF, QStringLiteral("000001"));
    const QString xml = danfe(QStringLiteral("xmlx"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ICMS00><orig>0</orig><CST>00</CST><modBC>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<vBC>100.00</vBC><pICMS>18.0000</pICMS><vICMS>18.00</vICMS>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<ICMSTot><vBC>100.00</vBC><vICMS>18.00</vICMS>"))) << xml.toStdString();
    EXPECT_EQ(XmllintNfe(xml.toUtf8()), QString());
}

// A sale without a nature of operation and lines without CFOP: the sale
// takes the settings' default sale CFOP, without a question, and its blank
// lines go out with it; without a default the note is refused before the
// number, in Portuguese, saying where to set it.
TEST_F(AntesDoNumeroNfce, LinesWithoutCfopTakeTheSettingsDefaultSaleCfop) {
    sql(QStringLiteral("update vendadet set natureza=null"));
    sql(QStringLiteral("update venda set natureza=''"));
    tela_.cfop.clear();
    const QString contador = contadorNfce();
    EXPECT_FALSE(EmitirNfce(tela_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("\"CFOP padrão venda\" na Configuração Global")));
    EXPECT_FALSE(respostas_.algumContem(QStringLiteral("facet")));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
    EXPECT_EQ(contadorNfce(), contador);

    respostas_.pedidos.clear();
    sql(QStringLiteral("update configgeral set caixacfopnfcecab='5102'"));
    ASSERT_TRUE(EmitirNfce(tela_)) << respostas_.pedidos.value(0).texto.toStdString();
    EXPECT_FALSE(respostas_.algumContem(QStringLiteral("CFOP do movimento"))) << "the NFC-e asks nothing";
    EXPECT_TRUE(danfe(QStringLiteral("xmlx")).contains(QStringLiteral("<CFOP>5102</CFOP>")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where natureza is null")), QStringLiteral("1"))
        << "the line keeps its blank, to take the sale's CFOP as it is corrected";
    EXPECT_EQ(cabecalho(QStringLiteral("natureza")), QStringLiteral("5102"));
}

// Each field the layout rejects, as the note would carry it, is refused
// before the number, naming the field and where it is fixed.
TEST_F(AntesDoNumeroNfce, FieldsTheLayoutRejectsAreRefusedBeforeTheNumber) {
    sql(QStringLiteral("insert into cfblob (nome, status) values ('nfceenviarcodfornecedor','T')"));
    const TelaNfce original = tela_;
    struct Caso {
        const char* nome;
        std::function<void()> estraga;
        const char* sqlDesfaz;
        QStringList trechos;
    };
    const std::vector<Caso> casos = {
        {"issuer CEP of 7 digits", [&] { tela_.emitCEP = QStringLiteral("4000-000"); }, nullptr,
         {QStringLiteral("CEP do emitente"), QStringLiteral("8 dígitos"), QStringLiteral("cadastro da empresa [LOJA]")}},
        {"issuer city code of 6 digits", [&] { tela_.emitCodCidade = QStringLiteral("292740"); }, nullptr,
         {QStringLiteral("código IBGE da cidade do emitente"), QStringLiteral("tabela de cidades")}},
        {"issuer without district", [&] { tela_.emitBairro.clear(); }, nullptr, {QStringLiteral("bairro do emitente")}},
        {"recipient CPF of 10 digits", [&] { tela_.clienteCpf = QStringLiteral("123.456.789-0"); }, nullptr,
         {QStringLiteral("CPF do destinatário"), QStringLiteral("11 dígitos"), QStringLiteral("cadastro do cliente [CONSUMIDOR]")}},
        {"series above 999", [&] { sql(QStringLiteral("update venda set serie='1000'")); }, "update venda set serie='1'",
         {QStringLiteral("série da nota"), QStringLiteral("[1000]")}},
        {"CEST of 6 digits", [&] { sql(QStringLiteral("update estoque set CEST='123456'")); }, "update estoque set CEST=''",
         {QStringLiteral("CEST do item [P1]"), QStringLiteral("7 dígitos"), QStringLiteral("aba \"2 - Fiscal\"")}},
        {"NCM of 9 digits", [&] { sql(QStringLiteral("update estoque set ncm='220300001'")); }, "update estoque set ncm='22030000'",
         {QStringLiteral("[P1]"), QStringLiteral("NCM diferente do permitido(2 ou 8)")}},
        {"GTIN of 10 digits", [&] { sql(QStringLiteral("update vendadet set codigofornecedor='1234567890'")); },
         "update vendadet set codigofornecedor=''", {QStringLiteral("código de barras (GTIN)"), QStringLiteral("[1234567890]")}},
        {"a Simples Nacional code under the normal regime's CRT", [&] { tela_.crt = QStringLiteral("3"); }, nullptr,
         {QStringLiteral("o código CRT deve ser 1")}},
    };
    const QString contador = contadorNfce();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        respostas_.pedidos.clear();
        tela_ = original;
        c.estraga();
        EXPECT_FALSE(EmitirNfce(tela_));
        const QString texto = ultima();
        for (const QString& t : c.trechos) EXPECT_TRUE(texto.contains(t)) << texto.toStdString();
        EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
        if (c.sqlDesfaz) sql(QLatin1String(c.sqlDesfaz));
    }
    EXPECT_EQ(contadorNfce(), contador);
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);
    // Mended, the same sale goes out with number 1.
    tela_ = original;
    respostas_.pedidos.clear();
    ASSERT_TRUE(EmitirNfce(tela_)) << ultima().toStdString();
    EXPECT_EQ(tela_.numeroNF, QStringLiteral("000001"));
}

// What the schema still refuses after the number (a description with a
// character outside the layout's alphabet) is told in Portuguese, naming the
// field, the validator's English kept for the log.
TEST_F(AntesDoNumeroNfce, WhatTheSchemaStillRefusesIsToldInPortuguese) {
    sql(QStringLiteral("update vendadet set descricao='PRODUTO \u2014 LINHA'"));
    EXPECT_FALSE(EmitirNfce(tela_));
    QString texto;
    for (const auto& p : respostas_.pedidos)
        if (p.texto.contains(QStringLiteral("aconteceu erro(s) na tentativa de gerar a nota"))) texto = p.texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("Campo xProd (descrição do produto)"))) << mensagens().toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("facet"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Element '"))) << texto.toStdString();
}

// An NFC-e always stays in the state: a line with an interstate or an export
// CFOP (its own or the movement's) is refused before the number, naming the
// rule and the internal code to use; with that code it goes out.
TEST_F(AntesDoNumeroNfce, AnInterstateOrExportCfopIsRefusedBeforeTheNumber) {
    struct Caso {
        const char* linha;      // the line's CFOP, or nullptr: the movement's
        const char* movimento;  // the movement's CFOP
        QStringList trechos;    // nothing: issued
    };
    const Caso casos[] = {
        {"6102", "5102", {QStringLiteral("[6102], de operação interestadual"), QStringLiteral("732"),
                          QStringLiteral("NFC-e é sempre operação interna"), QStringLiteral("(5102)"),
                          QStringLiteral("no item")}},
        {"7102", "5102", {QStringLiteral("[7102], de operação com o exterior"), QStringLiteral("731"), QStringLiteral("(5102)")}},
        {nullptr, "6.102", {QStringLiteral("[6102]"), QStringLiteral("732"), QStringLiteral("natureza da operação do movimento")}},
        {"5102", "6102", {}},
    };
    const QString contador = contadorNfce();
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.linha ? c.linha : "-") + " / " + c.movimento);
        venda(QStringLiteral("VN-0000020%1/26").arg(++n));
        sql(QStringLiteral("update vendadet set natureza=%1 where numero='%2'")
                .arg(c.linha ? QStringLiteral("'%1'").arg(QLatin1String(c.linha)) : QStringLiteral("null"), tela_.numeroDocumento));
        sql(QStringLiteral("update venda set natureza='%1' where numero='%2'").arg(QLatin1String(c.movimento), tela_.numeroDocumento));
        tela_.cfop = QLatin1String(c.movimento);
        respostas_.pedidos.clear();
        const bool emitiu = EmitirNfce(tela_);
        if (c.trechos.isEmpty()) {
            ASSERT_TRUE(emitiu) << ultima().toStdString();
            EXPECT_EQ(tela_.numeroNF, QStringLiteral("000001")) << "the refusals took no number";
            const QByteArray xml = danfe(QStringLiteral("xmlx")).toUtf8();
            EXPECT_TRUE(xml.contains("<idDest>1</idDest>"));
            EXPECT_TRUE(xml.contains("<CFOP>5102</CFOP>"));
            EXPECT_EQ(XmllintNfe(xml), QString());
            continue;
        }
        EXPECT_FALSE(emitiu);
        for (const QString& t : c.trechos) EXPECT_TRUE(ultima().contains(t)) << t.toStdString() << "\n" << ultima().toStdString();
        EXPECT_TRUE(ultima().contains(QStringLiteral("Operação abortada!")));
        EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
        EXPECT_EQ(contadorNfce(), contador) << "no number spent";
    }
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
}

}  // namespace nfce_teste

namespace nfe_teste {

class AntesDoNumeroNfe : public AmbienteNfe {
protected:
    QString contadorNfe() { return valor(QStringLiteral("select NumNotaFiscalEletronica from contador")); }
    int vezes(const QString& trecho) const {
        int n = 0;
        for (const auto& p : respostas_.pedidos) n += p.texto.contains(trecho) ? 1 : 0;
        return n;
    }
};

// The NF-e of the product at the interstate 12 % (Bahia to a taxpayer in São
// Paulo) carries its ICMS and validates in the published layout; the same
// line at a zero rate is refused before the number, the counter untouched.
TEST_F(AntesDoNumeroNfe, TheProductAtTheInterstateRateGoesOutWithItsIcmsAndAtZeroIsRefusedBeforeTheNumber) {
    const QString contador = contadorNfe();
    sql(QStringLiteral("update vendadet set icms=0"));
    EXPECT_FALSE(EmitirNfe(tela_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("\"Cobrar ICMS\" do produto [P1]")));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
    EXPECT_EQ(contadorNfe(), contador);
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);

    sql(QStringLiteral("update vendadet set icms=12"));
    respostas_.pedidos.clear();
    ASSERT_TRUE(EmitirNfe(tela_)) << respostas_.pedidos.value(0).texto.toStdString();
    EXPECT_EQ(tela_.numeroNF, QStringLiteral("000001"));
    const QString xml = danfeNfe(QStringLiteral("xmlx"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<CST>00</CST>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<vBC>100.00</vBC><pICMS>12.0000</pICMS><vICMS>12.00</vICMS>"))) << xml.toStdString();
    EXPECT_EQ(XmllintNfe(xml.toUtf8()), QString());
    confereRequisicoes();
}

// Lines without CFOP in a sale without one: asked once, the settings'
// default written onto the sale, and the note goes out with it for the
// lines, which keep their blank; answered no, refused before the number.
TEST_F(AntesDoNumeroNfe, LinesWithoutCfopAreAskedOnceAndTakeTheSettingsDefault) {
    linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 1, 50, QStringLiteral("000"));
    sql(QStringLiteral("update vendadet set natureza=null, icms=12, piscst='07', cofcst='07'"));
    sql(QStringLiteral("update venda set natureza='', total=150"));
    sql(QStringLiteral("update configgeral set caixacfopnfcecab='6102'"));
    tela_.cfop.clear();
    const QString pergunta = QStringLiteral("Deseja usar o CFOP do movimento");
    responde(pergunta, QStringLiteral("NAO"));
    EXPECT_FALSE(EmitirNfe(tela_));
    EXPECT_EQ(vezes(pergunta), 1);
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where natureza is null")), QStringLiteral("2"));

    respostas_.roteiro.clear();
    respostas_.pedidos.clear();
    responde(pergunta, QStringLiteral("SIM"));
    ASSERT_TRUE(EmitirNfe(tela_)) << respostas_.pedidos.last().texto.toStdString();
    EXPECT_EQ(vezes(pergunta), 1) << "asked once for every line";
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where natureza is null")), QStringLiteral("2"));
    EXPECT_EQ(cabecalho(QStringLiteral("natureza")), QStringLiteral("6102"));
    const QString xml = danfeNfe(QStringLiteral("xmlx"));
    EXPECT_EQ(xml.count(QStringLiteral("<CFOP>6102</CFOP>")), 2);
    EXPECT_TRUE(xml.contains(QStringLiteral("<natOp>VENDA FORA DO ESTADO</natOp>")));
}

// Lines without CFOP in a sale whose CFOP is internal, to a company of São
// Paulo: the person answers to use the movement's CFOP for them, and the
// note is refused before the number, the advice naming the sale's nature of
// operation, which the sales screen shows (its lines' CFOP column it hides
// without its option); the answer is written nowhere, the lines keep their
// blank.  The sale's CFOP corrected, the next try asks once again and the
// lines go out with it.
TEST_F(AntesDoNumeroNfe, TheMovementsCfopForBlankLinesIsNotWrittenOntoThemAndACorrectedOneReachesThem) {
    linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 1, 50, QStringLiteral("000"));
    sql(QStringLiteral("update vendadet set natureza=null, icms=12, piscst='07', cofcst='07'"));
    sql(QStringLiteral("update venda set natureza='5102', total=150"));
    tela_.cfop = QStringLiteral("5102");
    const QString pergunta = QStringLiteral("Deseja usar o CFOP do movimento");
    responde(pergunta, QStringLiteral("SIM"));
    const QString contador = contadorNfe();
    EXPECT_FALSE(EmitirNfe(tela_));
    const QString texto = respostas_.pedidos.isEmpty() ? QString() : respostas_.pedidos.last().texto;
    for (const QString& t : {QStringLiteral("[5102], de operação interna"),
                             QStringLiteral("Informe na natureza da operação do movimento (coluna \"Natureza\" do cabeçalho) "
                                            "o CFOP de operação interestadual (6102)")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("no item"))) << "the lines' CFOP column is hidden";
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where natureza is null")), QStringLiteral("2"));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
    EXPECT_EQ(contadorNfe(), contador);

    // Corrected on the sales screen, which the NF-e screen loads again.
    sql(QStringLiteral("update venda set natureza='6102'"));
    tela_.cfop = QStringLiteral("6102");
    respostas_.pedidos.clear();
    ASSERT_TRUE(EmitirNfe(tela_)) << mensagens().toStdString();
    EXPECT_EQ(vezes(pergunta), 1) << "asked once for the lines of the try";
    const QString xml = danfeNfe(QStringLiteral("xmlx"));
    EXPECT_EQ(xml.count(QStringLiteral("<CFOP>6102</CFOP>")), 2) << xml.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where natureza is null")), QStringLiteral("2"));
    EXPECT_EQ(XmllintNfe(xml.toUtf8()), QString());
    confereRequisicoes();
}

// A line's own internal CFOP on a note to another state: the advice names
// the line's CFOP column and, while the sales screen hides that column,
// the option that shows it.
TEST_F(AntesDoNumeroNfe, ALinesOwnCfopRefusedSaysHowToReachItsColumn) {
    sql(QStringLiteral("update vendadet set natureza='5102'"));
    for (const bool visivel : {false, true}) {
        SCOPED_TRACE(visivel ? "column shown" : "column hidden");
        sql(QStringLiteral("delete from cfblob where nome='usonaturezaproduto'"));
        if (visivel) sql(QStringLiteral("insert into cfblob (nome, status) values ('usonaturezaproduto','T')"));
        respostas_.pedidos.clear();
        EXPECT_FALSE(EmitirNfe(tela_));
        const QString texto = respostas_.pedidos.isEmpty() ? QString() : respostas_.pedidos.last().texto;
        EXPECT_TRUE(texto.contains(QStringLiteral("Informe no item (coluna CFOP do movimento) o CFOP de operação "
                                                  "interestadual (6102)")))
            << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("A coluna CFOP dos itens aparece na tela do movimento com a opção "
                                                "\"usonaturezaproduto\" ligada na Configuração Global, aba \"Movimentação "
                                                "de Estoque\".")),
                  !visivel)
            << texto.toStdString();
        EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
    }
}

// Where the goods go, as the note says it (the recipient's state, the ID
// Dest of the screen, the final consumer box), against each line's CFOP and
// against the states: each way the authority would refuse the note is
// refused before the number, with the rule, what it means and where it is
// fixed; the notes that fit go out, valid in the published layout and taken
// by the authority's stand-in, which checks the same rules on the XML.
TEST_F(AntesDoNumeroNfe, TheCfopAndTheDestinationMustAgreeOrTheNoteIsRefusedBeforeTheNumber) {
    sql(QStringLiteral("insert into natureza (codigo, descricao) values ('5102','VENDA DE MERCADORIA'),"
                       "('7102','VENDA PARA O EXTERIOR')"));
    struct Caso {
        const char* nome;
        const char* uf;         // the recipient's state (the issuer is in Bahia)
        const char* idDest;     // as typed on the screen; "": by the states
        bool consumidorFinal;
        const char* cfop;       // the line's
        QStringList trechos;    // nothing: issued with this idDest
        const char* idDestNota;
    };
    const Caso casos[] = {
        {"internal CFOP to another state (the hand run)", "MG", "", false, "5102",
         {QStringLiteral("[5102], de operação interna"), QStringLiteral("operação interestadual (ID Dest 2)"),
          QStringLiteral("destinatário em MG"), QStringLiteral("733 - CFOP de operação interna e idDest diferente de 1"),
          QStringLiteral("(6102)"), QStringLiteral("no item (coluna CFOP do movimento)")},
         nullptr},
        {"interstate CFOP inside the state", "BA", "", false, "6102",
         {QStringLiteral("[6102], de operação interestadual"), QStringLiteral("732"), QStringLiteral("(5102)")}, nullptr},
        {"interstate CFOP abroad", "EX", "", false, "6102",
         {QStringLiteral("operação com o exterior (ID Dest 3)"), QStringLiteral("732"), QStringLiteral("(7102)")}, nullptr},
        {"export CFOP to another state", "MG", "", false, "7102",
         {QStringLiteral("731 - CFOP de operação com o exterior"), QStringLiteral("(6102)")}, nullptr},
        {"interstate to the issuer's own state", "BA", "2", false, "6102",
         {QStringLiteral("772 - Operação interestadual e UF de destino igual à UF do emitente"),
          QStringLiteral("ID Dest 1 na aba \"Operação\"")},
         nullptr},
        {"internal to another state's company", "MG", "1", false, "5102",
         {QStringLiteral("773 - Operação interna e UF de destino difere da UF do emitente"), QStringLiteral("(MG)"),
          QStringLiteral("\"Consumidor Final\"")},
         nullptr},
        {"internal to another state's buyer at the counter", "MG", "1", true, "5102", {}, "1"},
        {"interstate to another state", "MG", "", false, "6102", {}, "2"},
    };
    int n = 0, emitidas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString contador = contadorNfe();
        novaVenda(QStringLiteral("VN-0000030%1/26").arg(++n));
        sql(QStringLiteral("update vendadet set natureza='%1' where numero='%2'").arg(QLatin1String(c.cfop), tela_.numeroDocumento));
        tela_.cfop = QLatin1String(c.cfop);
        tela_.clienteUf = QLatin1String(c.uf);
        if (QLatin1String(c.uf) == u"EX") {
            tela_.clienteCnpj.clear();
            tela_.clienteInscricao.clear();
            tela_.clienteCodigoCidade = QStringLiteral("9999999");
            tela_.clienteCidade = QStringLiteral("EXTERIOR");
        } else if (QLatin1String(c.uf) == u"MG") {
            tela_.clienteCodigoCidade = QStringLiteral("3106200");
            tela_.clienteCidade = QStringLiteral("BELO HORIZONTE");
        } else if (QLatin1String(c.uf) == u"BA") {
            tela_.clienteCodigoCidade = QStringLiteral("2927408");
            tela_.clienteCidade = QStringLiteral("SALVADOR");
        }
        tela_.destIdDest = QLatin1String(c.idDest);
        tela_.consumidorFinal = c.consumidorFinal;
        respostas_.pedidos.clear();
        const bool emitiu = EmitirNfe(tela_);
        if (c.trechos.isEmpty()) {
            ASSERT_TRUE(emitiu) << mensagens().toStdString();
            EXPECT_EQ(tela_.numeroNF, QStringLiteral("%1").arg(++emitidas, 6, 10, QLatin1Char('0'))) << "the refusals took no number";
            const QByteArray xml = danfeNfe(QStringLiteral("xmlx")).toUtf8();
            EXPECT_TRUE(xml.contains("<idDest>" + QByteArray(c.idDestNota) + "</idDest>")) << xml.toStdString();
            EXPECT_EQ(XmllintNfe(xml), QString());
            continue;
        }
        EXPECT_FALSE(emitiu);
        const QString texto = respostas_.pedidos.isEmpty() ? QString() : respostas_.pedidos.last().texto;
        for (const QString& t : c.trechos) EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Operação abortada!"))) << texto.toStdString();
        EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
        EXPECT_EQ(contadorNfe(), contador) << "no number spent";
    }
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 2);
    confereRequisicoes();
}

// A movement without CFOP takes the settings' default sale CFOP; on an NF-e
// to another state the default of an internal sale gives way to its
// interstate twin, which the table of natures has beside it.
TEST_F(AntesDoNumeroNfe, TheDefaultSaleCfopOfAnotherStatesNoteIsItsInterstateTwin) {
    sql(QStringLiteral("insert into natureza (codigo, descricao) values ('5.102','VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS'),"
                       "('6.102','VENDA INTERESTADUAL DE MERCADORIA ADQUIRIDA DE TERCEIROS')"));
    sql(QStringLiteral("update configgeral set caixacfopnfcecab='5102'"));
    sql(QStringLiteral("update vendadet set natureza=null"));
    sql(QStringLiteral("update venda set natureza=''"));
    tela_.cfop.clear();
    responde(QStringLiteral("Deseja usar o CFOP do movimento"), QStringLiteral("SIM"));
    ASSERT_TRUE(EmitirNfe(tela_)) << mensagens().toStdString();
    EXPECT_EQ(cabecalho(QStringLiteral("natureza")), QStringLiteral("6.102"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where natureza is null")), QStringLiteral("1"));
    const QByteArray xml = danfeNfe(QStringLiteral("xmlx")).toUtf8();
    EXPECT_TRUE(xml.contains("<CFOP>6102</CFOP>"));
    EXPECT_TRUE(xml.contains("<natOp>VENDA INTERESTADUAL DE MERCADORIA ADQUIRIDA DE TERCEIROS</natOp>"));
    EXPECT_TRUE(xml.contains("<idDest>2</idDest>"));
    EXPECT_EQ(XmllintNfe(xml), QString());
}

}  // namespace nfe_teste
