/*
 * Builds the XML by joining strings, from structs whose defaults already describe a complete
 * one-item note. A test creates a NotaTeste, changes only the fields it cares about and calls
 * xml(), which writes the items, the parties through parte, the totals and the optional blocks.
 * Nothing is calculated or checked along the way: totals, key and items are independent texts, so
 * a test that changes one must change the others itself if they are to agree. xml() leaves the
 * note untouched and can be called again after further changes.
 */
#pragma once
// A supplier's NF-e written for the purchase-entry tests: plain texts in,
// the XML of the note (alone or inside an nfeProc) out.  Values are written
// as given, so a test can hand a zero, a blank or an odd name.

#include <QString>
#include <QStringList>
#include <QVector>

namespace compra_teste {

// The ampersand must be replaced first: done last, it would turn the "&lt;" made from "<" into
// "&amp;lt;". The text is taken by value because replace changes it in place.
inline QString Esc(QString s) {
    return s.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'"', QStringLiteral("&quot;"));
}

// NotaTeste fills this struct by position, and the members are all QString, so reordering the
// first five would compile and put values under the wrong tags.
struct ParteTeste {
    QString CNPJ, CPF, xNome, xFant, IE;
    QString xLgr = QStringLiteral("RUA A"), nro = QStringLiteral("1"), xBairro = QStringLiteral("CENTRO");
    QString xMun = QStringLiteral("SALVADOR"), UF = QStringLiteral("BA"), CEP = QStringLiteral("40000000");
    QString xPais = QStringLiteral("BRASIL"), fone = QStringLiteral("7133334444");
};

// The defaults agree with each other and with the note's totals: 3 units at 10.00 make 30.00, and
// 18% of that is the 5.40 of vICMS. Fields left empty here are optional tags that do not appear in
// the XML.
struct ItemTeste {
    QString cProd = QStringLiteral("P1"), cEAN = QStringLiteral("7890000000017"), xProd = QStringLiteral("PRODUTO UM");
    QString NCM = QStringLiteral("22030000"), CFOP = QStringLiteral("5102");
    QString qCom = QStringLiteral("3.0000"), vUnCom = QStringLiteral("10.0000000000"), vProd = QStringLiteral("30.00");
    QString vFrete, vDesc, infAdProd;
    // grupo becomes the element name inside <ICMS>, unescaped. CST and CSOSN are each written when
    // filled, so a test that wants only CSOSN must also empty CST.
    QString grupo = QStringLiteral("ICMS00"), orig = QStringLiteral("0"), CST = QStringLiteral("00"), CSOSN;
    QString vBC = QStringLiteral("30.00"), pICMS = QStringLiteral("18.00"), vICMS = QStringLiteral("5.40");
    QString pRedBC, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST;
    QString pIPI, vIPI;
};

struct DupTeste {
    QString nDup, dVenc, vDup;
};

struct NotaTeste {
    QString versao = QStringLiteral("4.00");
    // Goes as it stands into the Id and, when processada is set, into chNFe. Changing serie, nNF
    // or dhEmi does not alter it.
    QString chave = QStringLiteral("29261212345678000195550010000001231000001234");
    QString natOp = QStringLiteral("VENDA"), serie = QStringLiteral("1"), nNF = QStringLiteral("123");
    QString dhEmi = QStringLiteral("2026-12-10T09:30:15-03:00");
    ParteTeste emitente{QStringLiteral("98765432000198"), QString(), QStringLiteral("FORNECEDOR TESTE LTDA"),
                    QStringLiteral("FORNECEDOR TESTE"), QStringLiteral("111111111")};
    ParteTeste dest{QStringLiteral("12345678000195"), QString(), QStringLiteral("EMPRESA TESTE LTDA"), QString(),
                    QStringLiteral("123456789")};
    // Starts with one default item, so appending gives a note with two; clear it first to have
    // only the test's own.
    QVector<ItemTeste> itens{ItemTeste{}};
    // Not derived from itens: with a second item of 30.00, vNF still says 30.00 until the test
    // sets it.
    QString vBC = QStringLiteral("30.00"), vICMS = QStringLiteral("5.40"), vBCST = QStringLiteral("0.00");
    QString vST = QStringLiteral("0.00"), vII = QStringLiteral("0.00"), vOutro = QStringLiteral("0.00");
    QString vFrete = QStringLiteral("0.00"), vNF = QStringLiteral("30.00");
    QVector<DupTeste> dups;
    QString infAdFisco, infCpl;
    bool processada = false;  // inside nfeProc with a protocol

    // tag wraps the whole party and ender its address. CNPJ, CPF, xFant and IE vanish when empty,
    // while xNome is always written, so a blank name gives an empty <xNome> element.
    QString parte(const char* tag, const char* ender, const ParteTeste& p) const {
        QString s = QStringLiteral("<%1>").arg(QLatin1String(tag));
        if (!p.CNPJ.isEmpty()) s += QStringLiteral("<CNPJ>%1</CNPJ>").arg(p.CNPJ);
        if (!p.CPF.isEmpty()) s += QStringLiteral("<CPF>%1</CPF>").arg(p.CPF);
        s += QStringLiteral("<xNome>%1</xNome>").arg(Esc(p.xNome));
        if (!p.xFant.isEmpty()) s += QStringLiteral("<xFant>%1</xFant>").arg(Esc(p.xFant));
        // All nine values go in through a single arg call, which replaces the markers in one pass;
        // with chained calls, a "%2" inside a name would be taken for a marker.
        s += QStringLiteral("<%1><xLgr>%2</xLgr><nro>%3</nro><xBairro>%4</xBairro><cMun>2927408</cMun><xMun>%5</xMun>"
                            "<UF>%6</UF><CEP>%7</CEP><cPais>1058</cPais><xPais>%8</xPais><fone>%9</fone></%1>")
                 .arg(QLatin1String(ender), Esc(p.xLgr), Esc(p.nro), Esc(p.xBairro), Esc(p.xMun), p.UF, p.CEP, Esc(p.xPais),
                      p.fone);
        if (!p.IE.isEmpty()) s += QStringLiteral("<IE>%1</IE>").arg(p.IE);
        return s + QStringLiteral("</%1>").arg(QLatin1String(tag));
    }

    // Only an empty string drops the tag: "0.00" or a single space is still written, which lets a
    // test tell a missing value from a zero or blank one.
    static QString opt(const char* tag, const QString& v) {
        return v.isEmpty() ? QString() : QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), Esc(v));
    }

    QString xml() const {
        QString dets;
        int n = 0;
        for (const ItemTeste& i : itens) {
            // orig and modBC are always present; the other tags depend on their fields, so the
            // same line serves every grupo.
            QString icms = QStringLiteral("<orig>%1</orig>").arg(i.orig) + opt("CST", i.CST) + opt("CSOSN", i.CSOSN) +
                           QStringLiteral("<modBC>3</modBC>") + opt("pRedBC", i.pRedBC) + opt("vBC", i.vBC) +
                           opt("pICMS", i.pICMS) + opt("vICMS", i.vICMS) + opt("pMVAST", i.pMVAST) +
                           opt("pRedBCST", i.pRedBCST) + opt("vBCST", i.vBCST) + opt("pICMSST", i.pICMSST) +
                           opt("vICMSST", i.vICMSST);
            QString ipi;
            // Either field alone is enough to open the block. Its base is the item's vProd, not
            // the ICMS vBC.
            if (!i.pIPI.isEmpty() || !i.vIPI.isEmpty())
                ipi = QStringLiteral("<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>%1</vBC>").arg(i.vProd) +
                      opt("pIPI", i.pIPI) + opt("vIPI", i.vIPI) + QStringLiteral("</IPITrib></IPI>");
            // nItem counts from 1 in list order. Each arg binds to the literal just before it, so
            // the numbering of the markers starts again at %1 in the next piece, which repeats the
            // commercial code, quantity and price as the taxable ones.
            dets += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>%3</cEAN><xProd>%4</xProd><NCM>%5</NCM>"
                                   "<CFOP>%6</CFOP><uCom>UN</uCom><qCom>%7</qCom><vUnCom>%8</vUnCom><vProd>%9</vProd>")
                        .arg(QString::number(++n), Esc(i.cProd), i.cEAN, Esc(i.xProd), i.NCM, i.CFOP, i.qCom, i.vUnCom, i.vProd) +
                    QStringLiteral("<cEANTrib>%1</cEANTrib><uTrib>UN</uTrib><qTrib>%2</qTrib><vUnTrib>%3</vUnTrib>")
                        .arg(i.cEAN, i.qCom, i.vUnCom) +
                    opt("vFrete", i.vFrete) + opt("vDesc", i.vDesc) + QStringLiteral("<indTot>1</indTot></prod><imposto><ICMS><") +
                    i.grupo + u'>' + icms + QStringLiteral("</") + i.grupo + QStringLiteral("></ICMS>") + ipi +
                    QStringLiteral("</imposto>") + opt("infAdProd", i.infAdProd) + QStringLiteral("</det>");
        }
        QString cobr;
        // Without instalments the whole <cobr> element is left out, rather than written empty.
        if (!dups.isEmpty()) {
            cobr = QStringLiteral("<cobr>");
            for (const DupTeste& d : dups)
                cobr += QStringLiteral("<dup><nDup>%1</nDup><dVenc>%2</dVenc><vDup>%3</vDup></dup>").arg(d.nDup, d.dVenc, d.vDup);
            cobr += QStringLiteral("</cobr>");
        }
        QString adic;
        if (!infAdFisco.isEmpty() || !infCpl.isEmpty())
            adic = QStringLiteral("<infAdic>") + opt("infAdFisco", infAdFisco) + opt("infCpl", infCpl) + QStringLiteral("</infAdic>");
        // Carries no XML declaration, so the same text can stand alone or be placed inside nfeProc
        // below.
        const QString nfe =
            QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"%1\" Id=\"NFe%2\"><ide>"
                           "<cUF>29</cUF><cNF>00000123</cNF><natOp>%3</natOp><mod>55</mod><serie>%4</serie><nNF>%5</nNF>"
                           "<dhEmi>%6</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>2927408</cMunFG><tpImp>1</tpImp>"
                           "<tpEmis>1</tpEmis><cDV>4</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal>"
                           "<indPres>1</indPres><procEmi>0</procEmi><verProc>1</verProc></ide>")
                .arg(versao, chave, Esc(natOp), serie, nNF, dhEmi) +
            parte("emit", "enderEmit", emitente) + parte("dest", "enderDest", dest) +
            dets +
            QStringLiteral("<total><ICMSTot><vBC>%1</vBC><vICMS>%2</vICMS><vBCST>%3</vBCST><vST>%4</vST><vProd>30.00</vProd>"
                           "<vFrete>%5</vFrete><vII>%6</vII><vOutro>%7</vOutro><vNF>%8</vNF></ICMSTot></total>")
                .arg(vBC, vICMS, vBCST, vST, vFrete, vII, vOutro, vNF) +
            QStringLiteral("<transp><modFrete>9</modFrete></transp>") + cobr + adic +
            QStringLiteral("</infNFe></NFe>");
        if (!processada) return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + nfe;
        // The wrapper, the note and the protocol share versao, and chNFe repeats the key of the
        // Id, so the protocol always refers to the note it travels with.
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                              "versao=\"%1\">")
                   .arg(versao) +
               nfe +
               QStringLiteral("<protNFe versao=\"%1\"><infProt><tpAmb>2</tpAmb><chNFe>%2</chNFe><nProt>129260000000001</nProt>"
                              "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>")
                   .arg(versao, chave);
    }
};

}  // namespace compra_teste
