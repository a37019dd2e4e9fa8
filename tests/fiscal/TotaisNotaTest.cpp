// A note's totals as the authority adds them up, and the freight and the
// discount of the sale's header in each line's ICMS base by the part the
// line's item declares, on the NF-e and on the NFC-e.
#include "fiscal/AmbienteNfe.h"
#include "movement/ImpostosItens.h"
#include "support/ConferenciaNotaTeste.h"
#include "support/RegrasAutoridadeTeste.h"

using namespace fiscal;

namespace nfe_teste {

namespace {

struct ItemLido {
    Dinheiro vProd, vFrete, vDesc, vBC, vICMS;
};

// The first value of an element in a piece of XML (0 without it).
Dinheiro Valor(const QString& trecho, const QString& tag) {
    const qsizetype i = trecho.indexOf(u'<' + tag + u'>');
    if (i < 0) return Dinheiro();
    const qsizetype inicio = i + tag.size() + 2, fim = trecho.indexOf(u'<', inicio);
    return Dinheiro::deTextoSql(trecho.mid(inicio, fim - inicio)).value_or(Dinheiro());
}

// The items of a note as its XML writes them (the fixture's codes have no
// other vBC before the ICMS group's).
QList<ItemLido> Itens(const QString& xml) {
    QList<ItemLido> itens;
    for (qsizetype i = xml.indexOf(u"<det "); i >= 0; i = xml.indexOf(u"<det ", i + 1)) {
        const QString det = xml.mid(i, xml.indexOf(u"</det>", i) - i);
        itens.append({Valor(det, QStringLiteral("vProd")), Valor(det, QStringLiteral("vFrete")),
                      Valor(det, QStringLiteral("vDesc")), Valor(det, QStringLiteral("vBC")), Valor(det, QStringLiteral("vICMS"))});
    }
    return itens;
}

Dinheiro Total(const QString& xml, const char* tag) {
    return Valor(xml.mid(xml.indexOf(u"<ICMSTot>")), QString::fromLatin1(tag));
}

Dinheiro Rs(const char* texto) { return *Dinheiro::deTextoSql(QString::fromLatin1(texto)); }

// Each item's base is its value plus the freight and less the discount it
// declares, its ICMS the line's rate of that; the items' freight and discount add up
// to the note's; the note's totals are what the items and the authority's
// sum give; and the note passes the schema and the authority's checks.
void ConfereNota(const QString& xml, bool comFrete, const char* vBC, const char* vNF, int aliquota) {
    const QList<ItemLido> itens = Itens(xml);
    ASSERT_EQ(itens.size(), 5) << xml.toStdString();
    Dinheiro fretes, descontos;
    for (const ItemLido& it : itens) {
        SCOPED_TRACE(it.vProd.texto().toStdString());
        EXPECT_EQ(it.vBC, it.vProd + (comFrete ? it.vFrete : Dinheiro()) - it.vDesc)
            << "the line's base holds its own part of the freight and of the discount, never the whole";
        EXPECT_LE(qAbs((it.vICMS - it.vBC.percentual(Decimal10::deInteiro(aliquota))).unidades()), 100) << it.vICMS.texto().toStdString();
        EXPECT_GT(it.vDesc, Dinheiro());
        fretes += it.vFrete;
        descontos += it.vDesc;
    }
    EXPECT_EQ(fretes, comFrete ? Rs("25") : Dinheiro());
    EXPECT_EQ(descontos, Rs("10"));
    EXPECT_EQ(Total(xml, "vFrete"), fretes);
    EXPECT_EQ(Total(xml, "vDesc"), descontos);
    EXPECT_EQ(Total(xml, "vBC"), Rs(vBC));
    Dinheiro icms;
    for (const ItemLido& it : itens) icms += it.vICMS;
    EXPECT_EQ(Total(xml, "vICMS"), icms);
    EXPECT_EQ(Total(xml, "vNF"), Rs(vNF)) << "vProd - vDesc + vFrete, whatever the sale's own total";
    EXPECT_EQ(XmllintNfe(xml.toUtf8()), QString());
    const RejeicaoAutoridadeTeste r = ConfereRegrasNota(xml.toUtf8());
    EXPECT_TRUE(r.aceita()) << r.cStat << ' ' << r.motivo.toStdString();
}

}  // namespace

class TotaisNota : public AmbienteNfe {
protected:
    // A distributor's sale of five lines (690,00) with a freight of 25,00
    // and a discount of 10,00 on its header; the sale's own total is kept
    // without the freight.  The customer is a taxpayer of another state: the
    // lines carry the interstate rate.
    void vendaComFreteEDesconto(const QString& numero) {
        novaVenda(numero);
        sql(QStringLiteral("delete from vendadet where numero='%1'").arg(numero));
        for (const double valor : {200.0, 150.0, 120.0, 130.0, 90.0})
            linha(numero, QStringLiteral("venda"), QStringLiteral("P1"), 1, valor, QStringLiteral("000"));
        sql(QStringLiteral("update vendadet set icms=12, natureza='6102' where numero='%1'").arg(numero));
        sql(QStringLiteral("update venda set total=680, frete=25, descontototal=10 where numero='%1'").arg(numero));
    }
};

// The company's "somar Frete na base de cálculo do Icms" on and off, the
// note's items calculated by the note itself and the lines' figures stored
// first by the sale's own calculation (as the invoice screen's loading does,
// when they win over the note's).
TEST_F(TotaisNota, HeaderFreightAndDiscountGoIntoEachLinesBaseByItsPartAndTheTotalIsTheAuthoritysSum) {
    const struct {
        const char* nome;
        bool comFrete, calculadoNaVenda;
        const char *vBC, *vNF;
    } casos[] = {
        {"freight in the base", true, false, "705.00", "705.00"},
        {"freight in the base, lines calculated by the sale", true, true, "705.00", "705.00"},
        {"freight not in the base", false, false, "680.00", "680.00"},
        {"freight not in the base, lines calculated by the sale", false, true, "680.00", "680.00"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("update empresa set nfebasecalculocomfrete='%1'").arg(c.comFrete ? QStringLiteral("T") : QStringLiteral("F")));
        vendaComFreteEDesconto(QStringLiteral("VN-0000008%1/26").arg(++n));
        if (c.calculadoNaVenda)
            ASSERT_TRUE(CalcularIcmsItens(QStringLiteral("vendadet"), QStringLiteral("CONSUMIDOR"), QStringLiteral("LOJA"),
                                          tela_.numeroDocumento, QStringLiteral("0"), QStringLiteral("0")));
        ASSERT_TRUE(EmitirNfe(tela_)) << mensagens().toStdString();
        EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
        ConfereNota(danfeNfe(QStringLiteral("xmlx")), c.comFrete, c.vBC, c.vNF, 12);
        // The sale keeps the note's figures, line by line.
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("select round(sum(ValorBCIcms),2) from vendadet where numero='%1'")
                                   .arg(tela_.numeroDocumento))
                             .toDouble(),
                         QString::fromLatin1(c.vBC).toDouble());
    }
    confereRequisicoes();
}

}  // namespace nfe_teste

namespace nfce_teste {

class TotaisNfce : public AmbienteNfce {};

// The NFC-e of a shop of the normal regime takes the same parts into its
// lines' bases and declares the same totals.
TEST_F(TotaisNfce, HeaderFreightAndDiscountGoIntoEachLinesBaseByItsPartAndTheTotalIsTheAuthoritysSum) {
    int n = 0;
    for (const bool comFrete : {true, false}) {
        SCOPED_TRACE(comFrete ? "freight in the base" : "freight not in the base");
        sql(QStringLiteral("update empresa set nfebasecalculocomfrete='%1'").arg(comFrete ? QStringLiteral("T") : QStringLiteral("F")));
        venda(QStringLiteral("VN-0000009%1/26").arg(++n));
        sql(QStringLiteral("delete from vendadet where numero='%1'").arg(tela_.numeroDocumento));
        for (const double valor : {200.0, 150.0, 120.0, 130.0, 90.0})
            linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 1, valor, QStringLiteral("000"));
        sql(QStringLiteral("update vendadet set icms=18 where numero='%1'").arg(tela_.numeroDocumento));
        sql(QStringLiteral("update venda set total=680, frete=25, descontototal=10 where numero='%1'").arg(tela_.numeroDocumento));
        tela_.crt = QStringLiteral("3");
        ASSERT_TRUE(EmitirNfce(tela_)) << mensagens().toStdString();
        EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
        nfe_teste::ConfereNota(danfe(QStringLiteral("xmlx")), comFrete, comFrete ? "705.00" : "680.00",
                               comFrete ? "705.00" : "680.00", 18);
    }
    for (const auto& r : sefaz_->requisicoes()) EXPECT_TRUE(r.schemaValido) << r.errosSchema.join(u'\n').toStdString();
}

}  // namespace nfce_teste
