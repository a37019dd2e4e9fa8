// The stand-in authority's content checks: a note the rules take passes, and
// each kind of fault a real authority refuses is refused with its code.
#include "support/CertificadosTeste.h"
#include "support/DocumentoNfeTeste.h"
#include "support/RegrasAutoridadeTeste.h"

#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "platform/fiscaldoc/QrCodeNfce.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The fixture's NFC-e, changed by `muda`, with its QR code (online or
// offline from the document's form), signed.
QByteArray NotaRegras(const std::function<void(nfe::Documento&)>& muda) {
    nfe::Documento d = DocumentoNfeTeste(65);
    // The change comes before the key, the signature and the QR code are made, so all three agree
    // with the changed note and a refusal comes from the change itself. An empty function leaves
    // the fixture as it is.
    if (muda) muda(d);
    const CertificadosTeste& c = CertificadosTeste::padrao();
    CertificadoA1 certificado;
    EXPECT_TRUE(certificado.carregaArquivo(c.pfxAes, c.senha));
    const QString chave = nfe::ChaveDocumento(d);
    const ResultadoAssinatura a = AssinaXml(nfe::GeraXmlNfe(d), certificado, IdNfe(chave));
    EXPECT_TRUE(a.ok) << a.erro.toStdString();
    DadosQrCodeNfce q;
    q.urlConsulta = QStringLiteral("https://hom.sefaz.ba.gov.br/nfce/qrcode");
    q.chave = chave;
    q.tpAmb = d.ide.tpAmb;
    q.idToken = QStringLiteral("000001");
    q.csc = QStringLiteral("ABCDEF0123456789");
    // Emission form 9 selects the offline QR code. The emission date, the total and the digest
    // below are what that kind of code carries in addition.
    q.offline = d.ide.tpEmis == 9;
    q.dhEmi = d.ide.dhEmi;
    q.vNF = nfe::DecimalXml(d.total.vNF, 2);
    // The digest exists only once the note is signed, so the QR code has to be built after
    // AssinaXml.
    q.digestValue = a.digestValue;
    // The supplement goes in after signing. The signature refers to the element with the note's
    // Id, and the supplement stands outside it, so the digest still holds.
    return nfe::InsereInfNfeSupl(a.xml, TextoQrCodeNfce(q), QStringLiteral("http://hom.sefaz.ba.gov.br/nfce/consulta"));
}

// Makes a complete contingency note: form 9, a start ten minutes (600 seconds) before the
// emission, and a reason. The case that expects 557 calls this and then clears the reason alone.
void Offline(nfe::Documento& d) {
    d.ide.tpEmis = 9;
    d.ide.dhCont = d.ide.dhEmi.addSecs(-600);
    d.ide.xJust = QStringLiteral("Sem acesso a internet no caixa");
}

// The text must be an amount that deTexto can read, with a decimal comma, such as "0,01" for one
// cent: the result is dereferenced at once.
Dinheiro Reais(const char* texto) { return *Dinheiro::deTexto(QString::fromLatin1(texto)); }

}  // namespace

TEST(RegrasAutoridadeTeste, RefusesWhatAnAuthorityRefusesAndTakesTheRest) {
    const CertificadosTeste& certs = CertificadosTeste::padrao();
    // Every note of the first table is signed with these certificates, so the test stops here
    // instead of failing once per case.
    ASSERT_TRUE(certs.ok) << certs.erro.toStdString();
    const struct {
        const char* caso;
        std::function<void(nfe::Documento&)> muda;
        int cStat;
    } casos[] = {
        {"valid, online", nullptr, 0},
        {"valid, offline with its offline QR code", Offline, 0},
        {"numeric code equal to the number", [](nfe::Documento& d) { d.ide.cNF = int(d.ide.nNF); }, 897},
        {"numeric code a run", [](nfe::Documento& d) { d.ide.cNF = 12345678; }, 897},
        {"total one cent above its parts", [](nfe::Documento& d) { d.total.vNF += Reais("0,01"); }, 610},
        {"products total not the items'", [](nfe::Documento& d) { d.total.vProd += Reais("1,00"); }, 564},
        {"ICMS base total not the items'", [](nfe::Documento& d) { d.total.vBC += Reais("1,00"); }, 531},
        {"ICMS total not the items'", [](nfe::Documento& d) { d.total.vICMS += Reais("0,01"); }, 532},
        {"ICMS-ST base total not the items'", [](nfe::Documento& d) { d.total.vBCST += Reais("1,00"); }, 533},
        {"ICMS-ST total not the items'", [](nfe::Documento& d) { d.total.vST += Reais("0,01"); }, 534},
        {"paid less than the total",
         [](nfe::Documento& d) {
             // The change is cleared as well, so that the payment being 1,00 short is the only
             // disagreement. The fixture itself pays more than its total, which is why clearing
             // vTroco alone gives 866 in the next case.
             d.pagamentos[0].vPag = d.total.vNF - Reais("1,00");
             d.vTroco = Dinheiro();
         },
         865},
        {"paid more without change", [](nfe::Documento& d) { d.vTroco = Dinheiro(); }, 866},
        {"wrong change", [](nfe::Documento& d) { d.vTroco += Reais("1,00"); }, 869},
        {"offline form without its reason", [](nfe::Documento& d) { Offline(d); d.ide.xJust.clear(); }, 557},
        {"normal form with a contingency reason",
         [](nfe::Documento& d) {
             // The emission form stays the normal one; only the contingency date and reason are
             // added, which is what 556 refuses.
             d.ide.dhCont = d.ide.dhEmi;
             d.ide.xJust = QStringLiteral("Sem acesso a internet no caixa");
         },
         556},
        {"SVC form at a state's own service", [](nfe::Documento& d) { d.ide.tpEmis = 7; }, 570},
        {"complementary NFC-e", [](nfe::Documento& d) { d.ide.finNFe = 2; }, 715},
        {"state that requires the technical responsible, without it",
         [](nfe::Documento& d) { d.emitente.endereco.UF = QStringLiteral("PR"); }, 972},
        {"state that requires the technical responsible, with it",
         [](nfe::Documento& d) {
             // Same state as the case before, now with the responsible filled in: the expected 0
             // shows that 972 came from its absence and not from the state.
             d.emitente.endereco.UF = QStringLiteral("PR");
             d.infRespTec = nfe::RespTecnico{QStringLiteral("11222333000181"), QStringLiteral("SUPORTE"),
                                             QStringLiteral("suporte@exemplo.com.br"), QStringLiteral("4133334444")};
         },
         0},
    };
    // An expected code of 0 means the note is taken. The trace names the case in a failure, since
    // all of them share the same check.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const RejeicaoAutoridadeTeste r = ConfereRegrasNota(NotaRegras(c.muda));
        EXPECT_EQ(r.cStat, c.cStat) << r.motivo.toStdString();
    }

    // The key altered after signing, and a QR code hashed with another CSC.
    QByteArray xml = NotaRegras(nullptr);
    // The key is worked out again from a fresh fixture, so the fixture must give the same key on
    // each call, or the replacement below would find nothing to change.
    const QByteArray chave = nfe::ChaveDocumento(DocumentoNfeTeste(65)).toLatin1();
    QByteArray outra = chave;
    // A 9 becomes 8 and any other digit becomes 9, so the altered key differs whatever the
    // fixture's digit is.
    outra[30] = outra[30] == '9' ? '8' : '9';
    // The replacement works on a copy, because xml is needed unaltered for the next check. Only
    // the Id changes; the rest of the note still follows the original key.
    EXPECT_EQ(ConfereRegrasNota(QByteArray(xml).replace("Id=\"NFe" + chave, "Id=\"NFe" + outra)).cStat, 502);
    RegrasAutoridadeTeste outroCsc;
    // The entry is under id 1, the number of the token 000001 that NotaRegras uses, so the secret
    // is found but the hash made with it differs.
    outroCsc.csc = {{1, QStringLiteral("OUTROCSC00000000")}};
    EXPECT_EQ(ConfereRegrasNota(xml, outroCsc).cStat, 464);
    // An offline note whose QR code names another day.
    const QByteArray offline = NotaRegras(Offline);
    // The untouched note must pass first, so that the 464 below can only come from the day changed
    // from 10 to 11.
    EXPECT_EQ(ConfereRegrasNota(offline).cStat, 0);
    EXPECT_EQ(ConfereRegrasNota(QByteArray(offline).replace("|2|2|10|", "|2|2|11|")).cStat, 464) << "another day";

    // The virtual contingency service takes its own form only.
    RegrasAutoridadeTeste svc;
    svc.contingencia = 7;
    // Returns the XML as generated, with neither signature nor QR code; the checks are expected to
    // take a model 55 note in that state.
    const auto nfe55 = [](int tpEmis) {
        nfe::Documento n = DocumentoNfeTeste(55);
        n.ide.tpEmis = tpEmis;
        // A contingency form gets its date and reason, so that a refusal is about the service and
        // not about an absent reason.
        if (tpEmis != 1) {
            n.ide.dhCont = n.ide.dhEmi.addSecs(-600);
            n.ide.xJust = QStringLiteral("Servico da secretaria fora do ar");
        }
        return nfe::GeraXmlNfe(n);
    };
    // Both forms are tried at both services: 7 passes only at the contingency one and 1 only at
    // the ordinary one, the two crossed pairs giving 570.
    EXPECT_EQ(ConfereRegrasNota(nfe55(7), svc).cStat, 0);
    EXPECT_EQ(ConfereRegrasNota(nfe55(1), svc).cStat, 570);
    EXPECT_EQ(ConfereRegrasNota(nfe55(7)).cStat, 570);
    EXPECT_EQ(ConfereRegrasNota(nfe55(1)).cStat, 0);
}

// Where the goods go: the items' CFOP against idDest, idDest against the
// states with the places of delivery and withdrawal that make an exception,
// and the destination state's share of a sale to a final consumer of another
// state who pays no ICMS.
TEST(RegrasAutoridadeTeste, RefusesADestinationThatDoesNotFitAndTakesItsExceptions) {
    // The fixture's NF-e goes from Bahia to a company of Bahia (CFOP 5102).
    const auto para = [](nfe::Documento& d, const char* uf, int idDest, const char* cfop) {
        // Sets the state, idDest and CFOP together, so each case states the whole route. In the
        // cases idDest 1 is internal and 2 interstate, and CFOPs starting with 5, 6 and 7 are
        // internal, interstate and export. The note must have a recipient with an address.
        d.dest->endereco->UF = QLatin1String(uf);
        d.ide.idDest = idDest;
        for (nfe::Item& it : d.itens) it.CFOP = QLatin1String(cfop);
    };
    // A consumer of Rio de Janeiro who pays no ICMS, from a company of the
    // normal regime, with 18,00 of ICMS on a base of 100,00.
    const auto consumidorRj = [&](nfe::Documento& d) {
        para(d, "RJ", 2, "6102");
        d.ide.indFinal = 1;
        d.emitente.CRT = 3;
        nfe::Icms& icms = d.itens[0].icms;
        icms.grupo = QStringLiteral("ICMS00");
        icms.CST = QStringLiteral("00");
        // Item and total are set in one step, since totals that differ from the items would be
        // refused with 531 or 532 before the destination is in question.
        icms.vBC = d.total.vBC = Reais("100,00");
        icms.pICMS = *Decimal10::deTexto(QStringLiteral("18"));
        icms.vICMS = d.total.vICMS = Reais("18,00");
    };
    // Writes the same share into the item and the total. With a base of 100,00, an internal rate
    // of 18 and an interstate rate of 12, the right value is 100,00 × (18 − 12)% = 6,00, all of it
    // for the destination state at 100 percent.
    const auto partilha = [](nfe::Documento& d, const char* valor) {
        nfe::IcmsUfDestino u;
        u.vBCUFDest = Reais("100,00");
        u.pICMSUFDest = *Decimal10::deTexto(QStringLiteral("18"));
        u.pICMSInter = *Decimal10::deTexto(QStringLiteral("12"));
        u.pICMSInterPart = *Decimal10::deTexto(QStringLiteral("100"));
        u.vICMSUFDest = Reais(valor);
        d.itens[0].icmsUfDestino = u;
        d.total.informaUfDestino = true;
        d.total.vICMSUFDest = Reais(valor);
    };
    const QByteArray entregaSp = "<entrega><UF>SP</UF></entrega>", entregaBa = "<entrega><UF>BA</UF></entrega>",
                     retiradaSp = "<retirada><UF>SP</UF></retirada>";
    const struct {
        const char* caso;
        std::function<void(nfe::Documento&)> muda;
        QByteArray locais;  // places of delivery and withdrawal the note carries
        int cStat;
    } casos[] = {
        {"internal, to the issuer's state", nullptr, {}, 0},
        {"an internal CFOP to another state", [&](nfe::Documento& d) { para(d, "MG", 2, "5102"); }, {}, 733},
        {"an interstate CFOP on an internal note", [&](nfe::Documento& d) { para(d, "BA", 1, "6102"); }, {}, 732},
        {"an export CFOP on an interstate note", [&](nfe::Documento& d) { para(d, "MG", 2, "7102"); }, {}, 731},
        {"interstate, to another state", [&](nfe::Documento& d) { para(d, "MG", 2, "6102"); }, {}, 0},
        {"interstate to the issuer's state", [&](nfe::Documento& d) { para(d, "BA", 2, "6102"); }, {}, 772},
        {"interstate to the issuer's state, delivered in another", [&](nfe::Documento& d) { para(d, "BA", 2, "6102"); },
         entregaSp, 0},
        {"interstate to the issuer's state, withdrawn in another", [&](nfe::Documento& d) { para(d, "BA", 2, "6102"); },
         retiradaSp, 0},
        {"internal to another state's company", [&](nfe::Documento& d) { para(d, "SP", 1, "5102"); }, {}, 773},
        {"internal to another state's company, delivered in the issuer's",
         [&](nfe::Documento& d) { para(d, "SP", 1, "5102"); }, entregaBa, 0},
        {"internal to another state's company, withdrawn in its own", [&](nfe::Documento& d) { para(d, "SP", 1, "5102"); },
         retiradaSp, 0},
        {"internal to another state's final consumer",
         [&](nfe::Documento& d) {
             para(d, "SP", 1, "5102");
             // The final consumer mark is the only difference from the case that gives 773.
             d.ide.indFinal = 1;
         },
         {}, 0},
        {"interstate final consumer without the share", consumidorRj, {}, 694},
        {"interstate final consumer with the share",
         [&](nfe::Documento& d) {
             consumidorRj(d);
             partilha(d, "6,00");
         },
         {}, 0},
        {"interstate final consumer, the share miscalculated",
         [&](nfe::Documento& d) {
             consumidorRj(d);
             // 18,00 is the full 18 percent of 100,00, without the interstate 12 percent taken
             // off.
             partilha(d, "18,00");
         },
         {}, 815},
        {"interstate final consumer from a Simples Nacional company without the share",
         [&](nfe::Documento& d) {
             consumidorRj(d);
             // Must follow consumidorRj, which sets the regime to 3.
             d.emitente.CRT = 1;
         },
         {}, 0},
        {"the share to a taxpayer",
         [&](nfe::Documento& d) {
             consumidorRj(d);
             // The share is the correct 6,00, so 695 is about who receives the goods and not about
             // the amount.
             partilha(d, "6,00");
             d.dest->indIEDest = 1;
             d.dest->IE = QStringLiteral("12345678");
         },
         {}, 695},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new note for each case, so no change carries over to the next.
        nfe::Documento d = DocumentoNfeTeste(55, PagamentoTeste::Dinheiro, DestinatarioTeste::Cnpj);
        if (c.muda) c.muda(d);
        QByteArray xml = nfe::GeraXmlNfe(d);
        // The places are put into the finished XML as text, ahead of the item element. These notes
        // are not signed, so no digest is upset.
        if (!c.locais.isEmpty()) xml.replace("<det nItem", c.locais + "<det nItem");
        const RejeicaoAutoridadeTeste r = ConfereRegrasNota(xml);
        EXPECT_EQ(r.cStat, c.cStat) << r.motivo.toStdString();
    }
}
