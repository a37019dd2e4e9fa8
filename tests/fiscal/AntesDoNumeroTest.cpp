// What the note would be refused for is refused before it takes a number:
// a tax code that says "taxed" at a zero ICMS rate, a line without CFOP in a
// movement without one, the fields the authority's schema rejects, a CSOSN
// the note cannot carry, a certificate of another company, a return or a
// complementary note citing no document.  The product at 18 % with its
// switch on goes out with its ICMS, valid in the published layout; and what
// the schema still refuses is told in Portuguese.
#include "fiscal/AmbienteNfe.h"
#include "movement/ImpostosItens.h"
#include "platform/fiscaldoc/Certificado.h"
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

namespace nfe_teste {

// A Simples Nacional shop (CRT 1) whose product carries CSOSN 101 (a credit
// of 3,10 %): the NFC-e, issued online or offline, takes only 102, 103, 300,
// 400, 500 and 900 (rule 383), and an NF-e to a person without a state
// registration (indIEDest 9) only 102, 103, 300, 400 and 500 (rule 600),
// save an entry and the repair CFOPs.  What the authority would reject is
// refused before the number, naming the item, its code and the codes
// accepted; the rest goes out, valid in the published layout and taken by
// the authority's stand-in, which checks both rules.
TEST_F(AntesDoNumeroNfe, ACsosnTheNoteCannotCarryIsRefusedBeforeTheNumber) {
    sql(QStringLiteral("insert into natureza (codigo, descricao) values ('2102','COMPRA FORA DO ESTADO'),"
                       "('5915','REMESSA PARA CONSERTO')"));
    enum class Destinatario { Contribuinte, PessoaDoRio, PessoaDaBahia };
    struct Caso {
        const char* nome;
        int modelo;
        const char* sittrib;
        const char* movimento;  // the movement's kind: "VN" a sale, "CP" a purchase (an entry)
        const char* cfop;
        Destinatario destinatario;
        bool offline;
        QStringList recusa;  // nothing: issued
    };
    const QStringList nfce = {QStringLiteral("[P1] \"PRODUTO P1\" está com o CSOSN [101]"), QStringLiteral("383"),
                              QStringLiteral("só aceita o CSOSN 102, 103, 300, 400, 500 ou 900"),
                              QStringLiteral("aba \"2 - Fiscal\""), QStringLiteral("Operação abortada!")};
    const QStringList nfe = {QStringLiteral("[P1] \"PRODUTO P1\" está com o CSOSN [101]"),
                             QStringLiteral("600 - CSOSN incompatível na operação com Não Contribuinte"),
                             QStringLiteral("só aceita o CSOSN 102, 103, 300, 400 ou 500"), QStringLiteral("Operação abortada!")};
    const Caso casos[] = {
        {"NFC-e of CSOSN 101", 65, "0101", "VN", "5102", Destinatario::PessoaDaBahia, false, nfce},
        {"NFC-e of CSOSN 101 issued offline", 65, "0101", "VN", "5102", Destinatario::PessoaDaBahia, true, nfce},
        {"NFC-e of CSOSN 102", 65, "0102", "VN", "5102", Destinatario::PessoaDaBahia, false, {}},
        {"NFC-e of CSOSN 500", 65, "0500", "VN", "5102", Destinatario::PessoaDaBahia, false, {}},
        {"NFC-e of CSOSN 900", 65, "0900", "VN", "5102", Destinatario::PessoaDaBahia, false, {}},
        {"NF-e of CSOSN 101 to a person without IE", 55, "0101", "VN", "6102", Destinatario::PessoaDoRio, false, nfe},
        {"NF-e of CSOSN 101 to a taxpayer", 55, "0101", "VN", "6102", Destinatario::Contribuinte, false, {}},
        {"NF-e of CSOSN 101 entering from a person without IE", 55, "0101", "CP", "2102", Destinatario::PessoaDoRio, false, {}},
        {"NF-e of CSOSN 101 sent for repair by a person without IE", 55, "0101", "VN", "5915", Destinatario::PessoaDaBahia,
         false, {}},
        {"NF-e of CSOSN 102 to a person without IE", 55, "0102", "VN", "6102", Destinatario::PessoaDoRio, false, {}},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString numero = QStringLiteral("%1-0000040%2/26").arg(QLatin1String(c.movimento)).arg(++n);
        const bool nfce = c.modelo == 65;
        if (nfce) {
            venda(numero);
        } else {
            novaVenda(numero);
            tela_.crt = QStringLiteral("1");
        }
        tela_.cfop = QLatin1String(c.cfop);
        sql(QStringLiteral("update vendadet set sittrib='%1', icms=%2, natureza='%3' where numero='%4'")
                .arg(QLatin1String(c.sittrib), QLatin1String(c.sittrib) == u"0101" ? QStringLiteral("3.10") : QStringLiteral("0"),
                     QLatin1String(c.cfop), numero));
        if (!nfce && c.destinatario != Destinatario::Contribuinte) {
            tela_.clienteCnpj.clear();
            tela_.clienteCpf = QStringLiteral("123.456.789-09");
            tela_.clienteRazaoSocial = QStringLiteral("MARIA DA SILVA");
            tela_.clienteInscricao.clear();
            tela_.consumidorFinal = true;
            const bool rio = c.destinatario == Destinatario::PessoaDoRio;
            tela_.clienteUf = rio ? QStringLiteral("RJ") : QStringLiteral("BA");
            tela_.clienteCodigoCidade = rio ? QStringLiteral("3304557") : QStringLiteral("2927408");
            tela_.clienteCidade = rio ? QStringLiteral("RIO DE JANEIRO") : QStringLiteral("SALVADOR");
        }
        if (c.offline) {
            tela_.formaEmissao = 8;
            tela_.motivoContingencia = QStringLiteral("Sem acesso a internet");
            tela_.dataHoraContingencia = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
        }
        const QString contador = QStringLiteral("select %1 from contador")
                                     .arg(nfce ? QStringLiteral("NumNotaFiscalConsumidorEletronica")
                                               : QStringLiteral("NumNotaFiscalEletronica"));
        const QString antes = valor(contador);
        const qsizetype enviadas = pedidosDe(QStringLiteral("enviNFe"));
        respostas_.pedidos.clear();
        const bool emitiu = nfce ? EmitirNfce(tela_) : EmitirNfe(tela_);
        if (!c.recusa.isEmpty()) {
            EXPECT_FALSE(emitiu);
            const QString texto = respostas_.pedidos.isEmpty() ? QString() : respostas_.pedidos.last().texto;
            for (const QString& t : c.recusa) EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
            EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString()) << "no number taken";
            EXPECT_EQ(valor(contador), antes);
            EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where numero='%1'").arg(numero)), QStringLiteral("0"));
            EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), enviadas);
            continue;
        }
        ASSERT_TRUE(emitiu) << mensagens().toStdString();
        const QByteArray xml = (nfce ? danfe(QStringLiteral("xmlx")) : danfeNfe(QStringLiteral("xmlx"))).toUtf8();
        EXPECT_TRUE(xml.contains("<CSOSN>" + QByteArray(c.sittrib + 1) + "</CSOSN>")) << xml.toStdString();
        EXPECT_TRUE(xml.contains("<CFOP>" + QByteArray(c.cfop) + "</CFOP>"));
        EXPECT_EQ(XmllintNfe(xml), QString());
        EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), enviadas + 1) << "taken by the authority's stand-in";
    }
    confereRequisicoes();
}

}  // namespace nfe_teste

namespace nfe_teste {

// The installation holds one certificate.  Set to another company's (another
// CNPJ root), the NF-e and the NFC-e of this company are refused before the
// number, naming the certificate's place on the note's screen, which the
// refusal opens: the authority rejects a note its issuer's certificate did
// not sign (213).  A branch's certificate (the same root) signs them, and
// the notes go out, valid in the published layout, their signature verified.
TEST_F(AntesDoNumeroNfe, ACertificateOfAnotherCompanyIsRefusedBeforeTheNumberAndABranchsSigns) {
    const auto& certs = CertificadosTeste::padrao();
    const QString outra = certs.geraCliente(QStringLiteral("outraraiz"), QStringLiteral("OUTRA EMPRESA LTDA:44555666000181"), 30,
                                            false);
    const QString filial = certs.geraCliente(QStringLiteral("filial"), QStringLiteral("EMPRESA TESTE LTDA:12345678000276"), 30,
                                             false);
    ASSERT_FALSE(outra.isEmpty());
    ASSERT_FALSE(filial.isEmpty());
    int aberturas = 0;
    ServicosNfce.abreConfiguracaoCertificado = [&aberturas] { ++aberturas; };
    struct Caso {
        const char* nome;
        int modelo;
        bool daFilial;
    };
    const Caso casos[] = {{"NF-e, another company's", 55, false},
                          {"NFC-e, another company's", 65, false},
                          {"NF-e, a branch's", 55, true},
                          {"NFC-e, a branch's", 65, true}};
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ConfiguracaoFiscal config = LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA"));
        config.caminhoCertificado = c.daFilial ? filial : outra;
        ASSERT_TRUE(GravarConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA"), config));
        EsqueceConexaoNfce();
        const bool nfce = c.modelo == 65;
        const QString numero = QStringLiteral("VN-0000050%1/26").arg(++n);
        if (nfce)
            venda(numero);
        else
            novaVenda(numero);
        const QString contador = QStringLiteral("select %1 from contador")
                                     .arg(nfce ? QStringLiteral("NumNotaFiscalConsumidorEletronica")
                                               : QStringLiteral("NumNotaFiscalEletronica"));
        const QString antes = valor(contador);
        aberturas = 0;
        respostas_.pedidos.clear();
        const bool emitiu = nfce ? EmitirNfce(tela_) : EmitirNfe(tela_);
        if (!c.daFilial) {
            EXPECT_FALSE(emitiu);
            const QString texto = respostas_.pedidos.isEmpty() ? QString() : respostas_.pedidos.last().texto;
            for (const QString& t : {QStringLiteral("é do CNPJ 44555666000181, de outra empresa que a emitente [LOJA] (CNPJ "
                                                    "12345678000195)"),
                                     QStringLiteral("213 - CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital"),
                                     QStringLiteral("Configurar › Configuração › Certificado"),
                                     QStringLiteral("Operação abortada!")})
                EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
            EXPECT_EQ(aberturas, 1) << "the certificate's place opened";
            EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString()) << "no number taken";
            EXPECT_EQ(valor(contador), antes);
            EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe where numero='%1'").arg(numero)), QStringLiteral("0"));
            continue;
        }
        ASSERT_TRUE(emitiu) << mensagens().toStdString();
        const QByteArray xml = (nfce ? danfe(QStringLiteral("xmlx")) : danfeNfe(QStringLiteral("xmlx"))).toUtf8();
        CertificadoA1 daFilial;
        ASSERT_TRUE(daFilial.carregaArquivo(filial, certs.senha));
        const QString assinante = QRegularExpression(QStringLiteral("<X509Certificate>([^<]+)</X509Certificate>"))
                                      .match(QString::fromUtf8(xml))
                                      .captured(1)
                                      .remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_EQ(assinante, QString::fromLatin1(daFilial.certificadoBase64())) << "signed by the branch's certificate";
        EXPECT_EQ(XmllintNfe(xml), QString());
        EXPECT_EQ(Xmlsec1Nfe(xml), QString());
    }
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 2);
    confereRequisicoes();
}

// A customer of Minas Gerais returns goods ("Devolução do Cliente", an
// entry of CFOP 2202, "Devolução/Retorno" ticked), the key of the note
// returned kept on the movement ("Chave de Acesso", conferred); a
// complementary note has no note chosen.  Neither cites a document: each is
// refused before the number, naming the tab of the referenced documents,
// which the refusal opens (the authority rejects them, 321 and 254).  The
// note returned cited there, the return goes out carrying it.
TEST_F(AntesDoNumeroNfe, AReturnOrAComplementaryNoteCitingNoDocumentIsRefusedBeforeTheNumber) {
    const QString devolvida = QStringLiteral("29261212345678000195550010000000711000000075");
    sql(QStringLiteral("insert into natureza (codigo, descricao) values ('2202','DEVOLUCAO DE VENDA')"));
    int aberturas = 0;
    ServicosNfce.abreReferencias = [&aberturas] { ++aberturas; };
    const auto devolucao = [&] {
        novaVenda(QStringLiteral("DV-00000601/26"));
        // A line without ICMS: the rate between the states is no part of this.
        sql(QStringLiteral("update vendadet set sittrib='041', icms=0, natureza='2202' where numero='DV-00000601/26'"));
        sql(QStringLiteral("update venda set danfe='%1' where numero='DV-00000601/26'").arg(devolvida));
        tela_.cfop = QStringLiteral("2202");
        tela_.devolucao = true;
        tela_.clienteUf = QStringLiteral("MG");
        tela_.clienteCodigoCidade = QStringLiteral("3106200");
        tela_.clienteCidade = QStringLiteral("BELO HORIZONTE");
    };
    struct Caso {
        const char* nome;
        QStringList trechos;
    };
    const Caso casos[] = {
        {"a complementary note", {QStringLiteral("não cita a nota que complementa"),
                                  QStringLiteral("254 - NF-e complementar não possui NF referenciada"),
                                  QStringLiteral("Configurar › Dados › Documentos de Referência"),
                                  QStringLiteral("Operação abortada!")}},
        {"a return", {QStringLiteral("não cita a nota devolvida"),
                      QStringLiteral("321 - NF-e de devolução de mercadoria não possui documento fiscal referenciado"),
                      QStringLiteral("Configurar › Dados › Documentos de Referência"),
                      QStringLiteral("A chave [") + devolvida + QStringLiteral("] gravada no movimento"),
                      QStringLiteral("Operação abortada!")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const bool complementar = QLatin1String(c.nome) == u"a complementary note";
        if (complementar) {
            novaVenda(QStringLiteral("VN-00000602/26"));
            tela_.nota = NotaNfce::Complementar;
            tela_.complValorIcms = QStringLiteral("10,00");
        } else {
            devolucao();
        }
        const QString antes = contadorNfe();
        aberturas = 0;
        respostas_.pedidos.clear();
        EXPECT_FALSE(EmitirNfe(tela_, complementar ? AcaoNfce::Complementar : AcaoNfce::Emitir));
        const QString texto = respostas_.pedidos.isEmpty() ? QString() : respostas_.pedidos.last().texto;
        for (const QString& t : c.trechos) EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        EXPECT_EQ(aberturas, 1) << "the references' tab opened";
        EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString()) << "no number taken";
        EXPECT_EQ(contadorNfe(), antes);
    }
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);

    // Cited on the tab of the referenced documents, the return goes out.
    sql(QStringLiteral("insert into nfeconhecimento (numero, empresa, tipo, chvacesso) values ('DV-00000601/26','LOJA','NF-e','%1')")
            .arg(devolvida));
    ASSERT_TRUE(EmitirNfe(tela_)) << mensagens().toStdString();
    EXPECT_EQ(tela_.numeroNF, QStringLiteral("000001")) << "the refusals took no number";
    const QByteArray xml = danfeNfe(QStringLiteral("xmlx")).toUtf8();
    for (const QByteArray& t : {QByteArray("<tpNF>0</tpNF>"), QByteArray("<finNFe>4</finNFe>"),
                                "<NFref><refNFe>" + devolvida.toLatin1() + "</refNFe></NFref>", QByteArray("<CFOP>2202</CFOP>")})
        EXPECT_TRUE(xml.contains(t)) << t.toStdString() << "\n" << xml.toStdString();
    EXPECT_EQ(XmllintNfe(xml), QString());
    confereRequisicoes();
}

}  // namespace nfe_teste
