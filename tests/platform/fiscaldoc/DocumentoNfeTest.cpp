#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/DocumentoNfe.h"
#include "platform/fiscaldoc/QrCodeNfce.h"
#include "platform/fiscaldoc/ServicosNfe.h"
#include "platform/fiscaldoc/ValidadorXsd.h"
#include "support/CertificadosTeste.h"
#include "support/DocumentoNfeTeste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

QString Schema(const char* pasta, const char* arquivo) {
    return QStringLiteral(ZELVAR_SCHEMAS_DIR "/%1/%2").arg(QLatin1String(pasta), QLatin1String(arquivo));
}

const CertificadoA1& Certificado() {
    static CertificadoA1 c = [] {
        CertificadoA1 x;
        const auto& certs = CertificadosTeste::padrao();
        EXPECT_TRUE(certs.ok) << certs.erro.toStdString();
        EXPECT_TRUE(x.carregaArquivo(certs.pfxAes, certs.senha)) << x.erro().toStdString();
        return x;
    }();
    return c;
}

// What the xmlsec1 tool says of a signed file, independent of our verifier.
int Xmlsec1Verifica(const QByteArray& xml, const char* elemento) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("assinado.xml"));
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(xml);
    f.close();
    QProcess p;
    p.start(QStringLiteral("xmlsec1"),
            {QStringLiteral("--verify"), QStringLiteral("--insecure"), QStringLiteral("--enabled-key-data"),
             QStringLiteral("x509"), QStringLiteral("--id-attr:Id"),
             QStringLiteral("http://www.portalfiscal.inf.br/nfe:") + QLatin1String(elemento), arquivo});
    if (!p.waitForFinished(30000)) return -1;
    return p.exitCode();
}

QByteArray Assina(const QByteArray& xml, const QString& id = QString()) {
    const ResultadoAssinatura r = AssinaXml(xml, Certificado(), id);
    EXPECT_TRUE(r.ok) << r.erro.toStdString();
    return r.xml;
}

struct Caso {
    const char* nome;
    int modelo;
    PagamentoTeste pagamento;
    DestinatarioTeste destinatario;
};

// Every kind of note the invoice screens make: each builds to a document the
// official schema accepts, its signature verifies with xmlsec1, and a copy
// with one value changed after signing does not.
TEST(DocumentoNfe, ValidaAssinaEVerificaPorCaso) {
    const Caso casos[] = {
        {"NFC-e dinheiro sem destinatário", 65, PagamentoTeste::Dinheiro, DestinatarioTeste::Nenhum},
        {"NFC-e cartão com CPF", 65, PagamentoTeste::Cartao, DestinatarioTeste::Cpf},
        {"NFC-e dinheiro com CNPJ", 65, PagamentoTeste::Dinheiro, DestinatarioTeste::Cnpj},
        {"NF-e dinheiro com CPF", 55, PagamentoTeste::Dinheiro, DestinatarioTeste::Cpf},
        {"NF-e cartão com CNPJ", 55, PagamentoTeste::Cartao, DestinatarioTeste::Cnpj},
    };
    const QString xsd = Schema("nfe-4.00", "nfe_v4.00.xsd");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        nfe::Documento d = DocumentoNfeTeste(c.modelo, c.pagamento, c.destinatario, 3);
        const QString chave = nfe::ChaveDocumento(d);
        if (c.modelo == 65) PreencheQrCodeTeste(d);
        const QByteArray assinado = Assina(nfe::GeraXmlNfe(d));
        const ResultadoValidacao v = ValidaXml(assinado, xsd);
        EXPECT_TRUE(v.valido) << v.erros.join(u'\n').toStdString() << "\n" << assinado.toStdString();
        EXPECT_TRUE(assinado.contains("Id=\"NFe" + chave.toLatin1() + "\""));
        EXPECT_TRUE(assinado.contains("<Reference URI=\"#NFe" + chave.toLatin1() + "\">"));
        EXPECT_TRUE(VerificaAssinaturaXml(assinado));
        EXPECT_EQ(Xmlsec1Verifica(assinado, "infNFe"), 0);

        QByteArray adulterado = assinado;
        adulterado.replace("<xProd>PRODUTO DE TESTE 1</xProd>", "<xProd>PRODUTO DE TESTE 9</xProd>");
        ASSERT_NE(adulterado, assinado);
        QString erro;
        EXPECT_FALSE(VerificaAssinaturaXml(adulterado, &erro));
        EXPECT_FALSE(erro.isEmpty());
        EXPECT_NE(Xmlsec1Verifica(adulterado, "infNFe"), 0);
    }
}

// Money is kept with 4 decimals and written with the layout's 2; quantities
// and unit prices keep their own decimals without trailing zeros.
TEST(DocumentoNfe, DecimaisDoLeiaute) {
    EXPECT_EQ(nfe::DecimalXml(Dinheiro::deUnidades(123456), 2), QStringLiteral("12.35"));
    EXPECT_EQ(nfe::DecimalXml(Dinheiro::deUnidades(123449), 2), QStringLiteral("12.34"));
    EXPECT_EQ(nfe::DecimalXml(Dinheiro::deUnidades(-5), 2), QStringLiteral("0.00"));
    EXPECT_EQ(nfe::DecimalXml(Dinheiro::deUnidades(-50), 2), QStringLiteral("-0.01"));
    EXPECT_EQ(nfe::DecimalXml(Dinheiro::deUnidades(7), 4), QStringLiteral("0.0007"));
    nfe::Documento d = DocumentoNfeTeste(65);
    d.itens[0].qCom = *Decimal10::deTexto(QStringLiteral("2"));
    d.itens[0].vUnCom = *Decimal10::deTexto(QStringLiteral("3,1234567"));
    const QByteArray xml = nfe::GeraXmlNfe(d);
    EXPECT_TRUE(xml.contains("<qCom>2</qCom>"));
    EXPECT_TRUE(xml.contains("<vUnCom>3.1234567</vUnCom>"));
    EXPECT_TRUE(xml.contains("<vNF>15.00</vNF>"));
    EXPECT_TRUE(xml.contains("<dhEmi>2026-12-10T10:15:30-03:00</dhEmi>"));
}

// The layout's dates carry their offset written out; a clock on UTC writes
// "+00:00", which the schema accepts, never "Z", which it refuses.
TEST(DocumentoNfe, DataHoraComDeslocamentoEscrito) {
    const struct { int segundos; const char* texto; } casos[] = {
        {-3 * 3600, "2026-12-10T10:15:30-03:00"}, {0, "2026-12-10T10:15:30+00:00"}, {-5 * 3600, "2026-12-10T10:15:30-05:00"},
        {3600 + 1800, "2026-12-10T10:15:30+01:30"},
    };
    for (const auto& k : casos)
        EXPECT_EQ(nfe::DataHoraXml(QDateTime(QDate(2026, 12, 10), QTime(10, 15, 30), QTimeZone(k.segundos))),
                  QString::fromLatin1(k.texto));
    EXPECT_EQ(nfe::DataHoraXml(QDateTime(QDate(2026, 12, 10), QTime(10, 15, 30), QTimeZone::utc())),
              QStringLiteral("2026-12-10T10:15:30+00:00"));
}

// The offline QR code needs the signature's digest, so infNFeSupl goes in
// after signing, between infNFe and the Signature, outside what was signed.
TEST(DocumentoNfe, InfNfeSuplDepoisDeAssinar) {
    nfe::Documento d = DocumentoNfeTeste(65);
    d.ide.tpEmis = 9;
    d.ide.dhCont = d.ide.dhEmi;
    d.ide.xJust = QStringLiteral("SEM COMUNICACAO COM A SEFAZ");
    const QByteArray assinado = Assina(nfe::GeraXmlNfe(d));
    const QString digest = DigestValueXml(assinado);
    ASSERT_FALSE(digest.isEmpty());
    DadosQrCodeNfce qr;
    qr.urlConsulta = QStringLiteral("https://hom.sefaz.ba.gov.br/nfce/qrcode");
    qr.chave = nfe::ChaveDocumento(d);
    qr.idToken = QStringLiteral("1");
    qr.csc = QStringLiteral("ABCDEF0123456789");
    qr.offline = true;
    qr.dhEmi = d.ide.dhEmi;
    qr.vNF = nfe::DecimalXml(d.total.vNF);
    qr.digestValue = digest;
    const QString texto = TextoQrCodeNfce(qr);
    EXPECT_TRUE(texto.contains(QStringLiteral("|2|2|10|15.00|") + QString::fromLatin1(digest.toLatin1().toHex()) +
                               QStringLiteral("|1|")));
    const QByteArray completo =
        nfe::InsereInfNfeSupl(assinado, texto, QStringLiteral("http://hom.sefaz.ba.gov.br/nfce/consulta"));
    EXPECT_LT(completo.indexOf("</infNFe>"), completo.indexOf("<infNFeSupl>"));
    EXPECT_LT(completo.indexOf("</infNFeSupl>"), completo.indexOf("<Signature"));
    const ResultadoValidacao v = ValidaXml(completo, Schema("nfe-4.00", "nfe_v4.00.xsd"));
    EXPECT_TRUE(v.valido) << v.erros.join(u'\n').toStdString();
    EXPECT_TRUE(VerificaAssinaturaXml(completo));
    // Replacing it keeps one.
    const QByteArray de_novo = nfe::InsereInfNfeSupl(completo, QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(de_novo.count("<infNFeSupl>"), 1);
}

// Events and voiding requests are signed on their own Id element and
// validate against their message schemas.
TEST(DocumentoNfe, EventoEInutilizacaoAssinados) {
    const EventoNfe e = CancelamentoTeste();
    const QByteArray evento = Assina(GeraXmlEvento(e));
    const QByteArray env = "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1</idLote>" +
                           evento.mid(evento.indexOf("<evento")) + "</envEvento>";
    ResultadoValidacao v = ValidaXml(env, Schema("nfe-4.00", "envEventoCancNFe_v1.00.xsd"));
    EXPECT_TRUE(v.valido) << v.erros.join(u'\n').toStdString();
    EXPECT_EQ(Xmlsec1Verifica(evento, "infEvento"), 0);

    const InutilizacaoNfe i = InutilizacaoTeste();
    const QByteArray inut = Assina(GeraXmlInutilizacao(i));
    v = ValidaXml(inut, Schema("nfe-4.00", "inutNFe_v4.00.xsd"));
    EXPECT_TRUE(v.valido) << v.erros.join(u'\n').toStdString();
    EXPECT_EQ(Xmlsec1Verifica(inut, "infInut"), 0);
}

// The validator is not tied to the NF-e: the CT-e and MDF-e sets compile
// with it, and a broken document is reported with the validator's messages.
TEST(ValidadorXsd, CompilaOutrosLeiautesEApontaErros) {
    for (const QString& xsd : {Schema("cte-3.00", "cte_v3.00.xsd"), Schema("cte-3.00", "enviCTe_v3.00.xsd"),
                               Schema("mdfe-3.00", "mdfe_v3.00.xsd"), Schema("mdfe-3.00", "enviMDFe_v3.00.xsd")}) {
        QStringList erros;
        EXPECT_TRUE(CarregaSchema(xsd, &erros)) << xsd.toStdString() << erros.join(u'\n').toStdString();
    }
    const ResultadoValidacao v =
        ValidaXml("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe/></NFe>", Schema("nfe-4.00", "nfe_v4.00.xsd"));
    EXPECT_FALSE(v.valido);
    EXPECT_FALSE(v.erros.isEmpty());
    EXPECT_FALSE(ValidaXml("<a>", Schema("nfe-4.00", "nfe_v4.00.xsd")).valido);
    QStringList erros;
    EXPECT_FALSE(CarregaSchema(QStringLiteral("/nao/existe.xsd"), &erros));
    EXPECT_FALSE(erros.isEmpty());
}

}  // namespace

// The optional groups of a note: each case adds one to the fixture's NF-e
// (or NFC-e) and the result must pass the official schema and carry the
// elements the group writes, in the layout's order.
TEST(DocumentoNfe, GruposOpcionaisValidamNoLeiaute) {
    const QString xsd = Schema("nfe-4.00", "nfe_v4.00.xsd");
    struct CasoGrupo {
        const char* nome;
        int modelo;
        std::function<void(nfe::Documento&)> preenche;
        QList<QByteArray> trechos;
    };
    const QList<CasoGrupo> casos = {
        {"nota de papel referenciada", 65,
         [](nfe::Documento& d) {
             nfe::Referencia r;
             r.refNF = nfe::ReferenciaNotaPapel{29, QStringLiteral("2405"), QStringLiteral("12345678000195"), QStringLiteral("01"), 1, 1234};
             d.ide.referencias.append(r);
         },
         {"<NFref><refNF><cUF>29</cUF><AAMM>2405</AAMM><CNPJ>12345678000195</CNPJ><mod>01</mod><serie>1</serie><nNF>1234</nNF></refNF></NFref>"}},
        {"nota de produtor com CPF", 55,
         [](nfe::Documento& d) {
             nfe::Referencia r;
             nfe::ReferenciaProdutor p;
             p.cUF = 29;
             p.AAMM = QStringLiteral("2406");
             p.CPF = QStringLiteral("12345678909");
             p.IE = QStringLiteral("ISENTO");
             p.serie = 2;
             p.nNF = 77;
             r.refNFP = p;
             d.ide.referencias.append(r);
         },
         {"<refNFP><cUF>29</cUF><AAMM>2406</AAMM><CPF>12345678909</CPF><IE>ISENTO</IE><mod>04</mod><serie>2</serie><nNF>77</nNF></refNFP>"}},
        {"cupom e chave na mesma nota", 55,
         [](nfe::Documento& d) {
             nfe::Referencia c;
             c.refECF = nfe::ReferenciaCupom{QStringLiteral("2C"), 1, 4521};
             d.ide.referencias.append(c);
             nfe::Referencia k;
             k.refNFe = nfe::ChaveDocumento(d);
             d.ide.referencias.append(k);
         },
         {"<NFref><refECF><mod>2C</mod><nECF>1</nECF><nCOO>4521</nCOO></refECF></NFref><NFref><refNFe>"}},
        {"IPI tributado e imposto de importação", 55,
         [](nfe::Documento& d) {
             nfe::Ipi ipi;
             ipi.CST = QStringLiteral("50");
             ipi.vBC = Dinheiro::deDouble(100);
             ipi.pIPI = Decimal10::deDouble(10);
             ipi.vIPI = Dinheiro::deDouble(10);
             d.itens[0].ipi = ipi;
             d.itens[0].ii = nfe::ImpostoImportacao{Dinheiro::deDouble(90), Dinheiro::deDouble(3), Dinheiro::deDouble(10), {}};
         },
         {"</ICMS><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.0000</pIPI><vIPI>10.00</vIPI></IPITrib></IPI>"
          "<II><vBC>90.00</vBC><vDespAdu>3.00</vDespAdu><vII>10.00</vII><vIOF>0.00</vIOF></II><PIS>"}},
        {"IPI não tributado", 55,
         [](nfe::Documento& d) {
             nfe::Ipi ipi;
             ipi.CST = QStringLiteral("53");
             d.itens[0].ipi = ipi;
         },
         {"<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"}},
        {"serviço com ISSQN e seus totais", 65,
         [](nfe::Documento& d) {
             nfe::Issqn s;
             s.vBC = Dinheiro::deDouble(200);
             s.vAliq = Decimal10::deDouble(5);
             s.vISSQN = Dinheiro::deDouble(10);
             s.cMunFG = s.cMun = QStringLiteral("2927408");
             s.cListServ = QStringLiteral("1401");
             s.cServico = QStringLiteral("9511800");
             s.cPais = QStringLiteral("1058");
             d.itens[0].issqn = s;
             d.total.servicos = nfe::TotaisServicos{Dinheiro::deDouble(200), Dinheiro::deDouble(200), Dinheiro::deDouble(10), {}, {},
                                                    QDate(2026, 12, 12)};
         },
         {"<imposto><ISSQN><vBC>200.00</vBC><vAliq>5.0000</vAliq><vISSQN>10.00</vISSQN><cMunFG>2927408</cMunFG>"
          "<cListServ>14.01</cListServ><indISS>1</indISS><cServico>9511800</cServico><cMun>2927408</cMun><cPais>1058</cPais>"
          "<indIncentivo>2</indIncentivo></ISSQN><PIS>",
          "</ICMSTot><ISSQNtot><vServ>200.00</vServ><vBC>200.00</vBC><vISS>10.00</vISS><dCompet>2026-12-12</dCompet></ISSQNtot>"}},
        {"serviço da lista numerado como a lei", 65,
         [](nfe::Documento& d) {
             nfe::Issqn s;
             s.vBC = Dinheiro::deDouble(50);
             s.vAliq = Decimal10::deDouble(2);
             s.vISSQN = Dinheiro::deDouble(1);
             s.cMunFG = QStringLiteral("2927408");
             s.cListServ = QStringLiteral("1.01");
             d.itens[0].issqn = s;
             d.total.servicos = nfe::TotaisServicos{Dinheiro::deDouble(50), Dinheiro::deDouble(50), Dinheiro::deDouble(1), {}, {},
                                                    QDate(2026, 12, 12)};
         },
         {"<cMunFG>2927408</cMunFG><cListServ>01.01</cListServ>"}},
        {"combustível com encerrante", 65,
         [](nfe::Documento& d) {
             nfe::Combustivel c;
             c.cProdANP = 320102001;
             c.descANP = QStringLiteral("GASOLINA C COMUM");
             c.UFCons = QStringLiteral("BA");
             c.encerrante = nfe::Encerrante{3, 1, 2, Decimal10::deDouble(1500), Decimal10::deDouble(1530)};
             d.itens[0].combustivel = c;
         },
         {"<comb><cProdANP>320102001</cProdANP><descANP>GASOLINA C COMUM</descANP><UFCons>BA</UFCons><encerrante><nBico>3</nBico>"
          "<nBomba>1</nBomba><nTanque>2</nTanque><vEncIni>1500.000</vEncIni><vEncFin>1530.000</vEncFin></encerrante></comb></prod>"}},
        {"declaração de importação", 55,
         [](nfe::Documento& d) {
             nfe::DeclaracaoImportacao di;
             di.nDI = QStringLiteral("2412345678");
             di.dDI = QDate(2026, 11, 3);
             di.xLocDesemb = QStringLiteral("SALVADOR");
             di.UFDesemb = QStringLiteral("BA");
             di.dDesemb = QDate(2026, 11, 5);
             di.cExportador = QStringLiteral("EXP01");
             di.adicoes = {nfe::AdicaoImportacao{1, 1, QStringLiteral("FAB9"), Dinheiro::deDouble(2)}};
             d.itens[0].declaracoes = {di};
         },
         {"<indTot>1</indTot><DI><nDI>2412345678</nDI><dDI>2026-11-03</dDI><xLocDesemb>SALVADOR</xLocDesemb><UFDesemb>BA</UFDesemb>"
          "<dDesemb>2026-11-05</dDesemb><tpViaTransp>1</tpViaTransp><tpIntermedio>1</tpIntermedio><cExportador>EXP01</cExportador>"
          "<adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>FAB9</cFabricante><vDescDI>2.00</vDescDI></adi></DI>"}},
    };
    for (const CasoGrupo& c : casos) {
        SCOPED_TRACE(c.nome);
        nfe::Documento d = DocumentoNfeTeste(c.modelo, PagamentoTeste::Dinheiro, DestinatarioTeste::Cpf, 1);
        c.preenche(d);
        if (c.modelo == 65) PreencheQrCodeTeste(d);
        const QByteArray assinado = Assina(nfe::GeraXmlNfe(d));
        const ResultadoValidacao v = ValidaXml(assinado, xsd);
        EXPECT_TRUE(v.valido) << v.erros.join(u'\n').toStdString() << "\n" << assinado.toStdString();
        for (const QByteArray& t : c.trechos) EXPECT_TRUE(assinado.contains(t)) << t.toStdString() << "\n" << assinado.toStdString();
        // a service carries no ICMS
        if (d.itens[0].issqn) EXPECT_FALSE(assinado.contains("<ICMS>"));
    }
}
