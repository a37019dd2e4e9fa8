// Reading back a stored note: its identification, its recipient when it has
// one, the document's values for the DANFEs, and its protocol replaced.

#include "platform/fiscaldoc/LeituraNfe.h"
#include "support/DocumentoNfeTeste.h"

#include <gtest/gtest.h>

// The same XML goes through both readers: LeNotaXml for the identification and LeDocumentoNfe for
// the whole document. Expected values come from the document that generated it, so writer and
// reader must agree on each field compared.
TEST(LeituraNfe, ReadsWhatTheLayerWroteAndANoteWithoutRecipient) {
    nfe::Documento d = DocumentoNfeTeste(65, PagamentoTeste::Cartao, DestinatarioTeste::Cpf, 3);
    // Has to come before the XML is generated, so that the QR code is in the text and can be
    // compared after reading.
    PreencheQrCodeTeste(d);
    const QByteArray xml = nfe::GeraXmlNfe(d);
    const NotaLida n = LeNotaXml(xml);
    ASSERT_TRUE(n.valida);
    EXPECT_EQ(n.chave, nfe::ChaveDocumento(d));
    EXPECT_EQ(n.nNF, d.ide.nNF);
    EXPECT_EQ(n.mod, 65);
    EXPECT_EQ(n.destCPF, d.dest->CPF);
    // The XML is the bare note straight from the generator, with no authority's answer attached.
    EXPECT_FALSE(n.protocolo.has_value());

    const std::optional<nfe::Documento> lido = LeDocumentoNfe(xml);
    ASSERT_TRUE(lido.has_value());
    EXPECT_EQ(lido->itens.size(), 3);
    // The last of the three items, which shows that items are kept apart and in order.
    EXPECT_EQ(lido->itens[2].xProd, d.itens[2].xProd);
    EXPECT_EQ(lido->total.vNF, d.total.vNF);
    EXPECT_EQ(lido->pagamentos.size(), d.pagamentos.size());
    EXPECT_EQ(lido->qrCode, d.qrCode);
    EXPECT_EQ(lido->emitente.xNome, d.emitente.xNome);
    EXPECT_EQ(lido->emitente.endereco.xMun, d.emitente.endereco.xMun);
    EXPECT_EQ(lido->dest->CPF, d.dest->CPF);
    EXPECT_EQ(lido->itens[0].vProd, d.itens[0].vProd);
    EXPECT_EQ(lido->itens[0].qCom, d.itens[0].qCom);
    EXPECT_EQ(lido->ide.dhEmi, d.ide.dhEmi);

    const NotaLida semDestinatario = LeNotaXml(nfe::GeraXmlNfe(DocumentoNfeTeste(65)));
    EXPECT_TRUE(semDestinatario.destCPF.isEmpty());
    EXPECT_TRUE(semDestinatario.destCNPJ.isEmpty());
    // Well-formed XML with another root element is not taken for a note.
    EXPECT_FALSE(LeNotaXml("<retConsSitNFe/>").valida);
}

// Follows a note through three states: wrapped with protocol 111, changed to 222, and a bare one
// given 333.
TEST(LeituraNfe, ProtocolAddedAndItsNumberAndDigestReplaced) {
    const nfe::Documento d = DocumentoNfeTeste(65);
    const QString chave = nfe::ChaveDocumento(d);
    const QByteArray xml = nfe::GeraXmlNfe(d);
    // The note's own key is placed in chNFe, so the protocol refers to this document.
    const QByteArray prot = QStringLiteral("<protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><nProt>111</nProt>"
                                           "<digVal>AAA=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                                           "</infProt></protNFe>")
                                .arg(chave)
                                .toUtf8();
    const QByteArray proc = MontaNfeProc(xml, prot);
    NotaLida n = LeNotaXml(proc);
    ASSERT_TRUE(n.protocolo.has_value());
    EXPECT_EQ(n.protocolo->cStat, 100);
    EXPECT_EQ(n.protocolo->nProt, QStringLiteral("111"));
    EXPECT_EQ(n.chave, chave);

    // Number and digest change, while the status 100 from the first protocol must survive the
    // replacement.
    n = LeNotaXml(SubstituiProtocoloNfe(proc, chave, QStringLiteral("222"), QStringLiteral("BBB=")));
    EXPECT_EQ(n.protocolo->nProt, QStringLiteral("222"));
    EXPECT_EQ(n.protocolo->digVal, QStringLiteral("BBB="));
    EXPECT_EQ(n.protocolo->cStat, 100);
    // a note never processed gets a protocol to carry them
    n = LeNotaXml(SubstituiProtocoloNfe(xml, chave, QStringLiteral("333"), QStringLiteral("CCC=")));
    ASSERT_TRUE(n.protocolo.has_value());
    EXPECT_EQ(n.protocolo->nProt, QStringLiteral("333"));
    // The new protocol has no earlier chNFe to keep, so it must carry the key passed in the call.
    EXPECT_EQ(n.protocolo->chNFe, chave);
}
