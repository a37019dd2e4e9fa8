#include "support/DocumentoNfeTeste.h"

#include "platform/fiscaldoc/QrCodeNfce.h"

#include <QTimeZone>

nfe::Documento DocumentoNfeTeste(int modelo, PagamentoTeste pagamento, DestinatarioTeste destinatario, int itens) {
    const bool nfce = modelo == 65;
    nfe::Documento d;
    auto& ide = d.ide;
    ide.cUF = 29;
    // Drawn once: never the note's number nor a run (the authorities refuse both).
    ide.cNF = 30518472;
    ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    ide.mod = modelo;
    ide.serie = 1;
    ide.nNF = 1234;
    ide.dhEmi = QDateTime(QDate(2026, 12, 10), QTime(10, 15, 30), QTimeZone(-3 * 3600));
    ide.tpNF = 1;
    ide.idDest = 1;
    ide.cMunFG = QStringLiteral("2927408");
    ide.tpImp = nfce ? 4 : 1;
    ide.tpEmis = 1;
    ide.tpAmb = 2;
    ide.finNFe = 1;
    ide.indFinal = nfce || destinatario == DestinatarioTeste::Cpf ? 1 : 0;
    ide.indPres = 1;
    ide.indIntermed = 0;
    ide.procEmi = 0;
    ide.verProc = QStringLiteral("Zelvar 4.90");

    auto& e = d.emitente;
    e.CNPJ = QStringLiteral("12345678000195");
    e.xNome = QStringLiteral("EMPRESA TESTE LTDA");
    e.xFant = QStringLiteral("LOJA TESTE");
    e.endereco = {QStringLiteral("RUA DAS FLORES"), QStringLiteral("100"), QString(), QStringLiteral("CENTRO"),
                  QStringLiteral("2927408"), QStringLiteral("SALVADOR"), QStringLiteral("BA"),
                  QStringLiteral("40000000"), QStringLiteral("1058"), QStringLiteral("BRASIL"),
                  QStringLiteral("7133334444")};
    e.IE = QStringLiteral("123456789");
    e.CRT = 1;

    if (destinatario != DestinatarioTeste::Nenhum) {
        nfe::Destinatario de;
        if (destinatario == DestinatarioTeste::Cpf) {
            de.CPF = QStringLiteral("12345678909");
            de.xNome = QStringLiteral("JOSÉ DA SILVA");
        } else {
            de.CNPJ = QStringLiteral("11222333000181");
            de.xNome = QStringLiteral("CLIENTE & FILHOS LTDA");
        }
        de.indIEDest = 9;
        if (!nfce)
            de.endereco = nfe::Endereco{QStringLiteral("AV. SETE"), QStringLiteral("50"), QString(),
                                        QStringLiteral("CENTRO"), QStringLiteral("2927408"), QStringLiteral("SALVADOR"),
                                        QStringLiteral("BA"), QStringLiteral("40000000"), QStringLiteral("1058"),
                                        QStringLiteral("BRASIL"), QString()};
        d.dest = de;
    } else if (!nfce) {
        // An NF-e always names its recipient; the "no recipient" case is the NFC-e's.
        nfe::Destinatario de;
        de.CPF = QStringLiteral("12345678909");
        de.xNome = QStringLiteral("CONSUMIDOR");
        de.endereco = nfe::Endereco{QStringLiteral("AV. SETE"), QStringLiteral("50"), QString(), QStringLiteral("CENTRO"),
                                    QStringLiteral("2927408"), QStringLiteral("SALVADOR"), QStringLiteral("BA"),
                                    QStringLiteral("40000000"), QStringLiteral("1058"), QStringLiteral("BRASIL"), QString()};
        d.dest = de;
    }

    Dinheiro soma;
    for (int i = 1; i <= itens; ++i) {
        nfe::Item it;
        it.cProd = QString::number(1000 + i);
        it.xProd = QStringLiteral("PRODUTO DE TESTE %1").arg(i);
        it.NCM = QStringLiteral("61091000");
        it.CFOP = QStringLiteral("5102");
        it.uCom = QStringLiteral("UN");
        it.qCom = *Decimal10::deTexto(QStringLiteral("%1,5").arg(i));
        it.vUnCom = *Decimal10::deTexto(QStringLiteral("10,00"));
        it.vProd = *Dinheiro::deTexto(QStringLiteral("%1,00").arg(i * 10 + 5));
        it.icms.grupo = QStringLiteral("ICMSSN102");
        it.icms.CSOSN = QStringLiteral("102");
        it.pis.grupo = QStringLiteral("NT");
        it.pis.CST = QStringLiteral("07");
        it.cofins.grupo = QStringLiteral("NT");
        it.cofins.CST = QStringLiteral("07");
        soma += it.vProd;
        d.itens << it;
    }
    d.total.vProd = soma;
    d.total.vNF = soma;
    d.transp.modFrete = 9;

    nfe::Pagamento p;
    if (pagamento == PagamentoTeste::Dinheiro) {
        p.tPag = QStringLiteral("01");
        p.vPag = soma + *Dinheiro::deTexto(QStringLiteral("5,00"));
        d.vTroco = *Dinheiro::deTexto(QStringLiteral("5,00"));
    } else {
        p.tPag = QStringLiteral("03");
        p.vPag = soma;
        p.tpIntegra = 2;
        p.cardCNPJ = QStringLiteral("11222333000181");
        p.tBand = QStringLiteral("01");
        p.cAut = QStringLiteral("AUT123");
    }
    d.pagamentos << p;
    d.infCpl = QStringLiteral("Obrigado pela preferência");
    return d;
}

void PreencheQrCodeTeste(nfe::Documento& d) {
    DadosQrCodeNfce qr;
    qr.urlConsulta = QStringLiteral("https://hom.sefaz.ba.gov.br/nfce/qrcode");
    qr.chave = nfe::ChaveDocumento(d);
    qr.tpAmb = d.ide.tpAmb;
    qr.idToken = QStringLiteral("1");
    qr.csc = QStringLiteral("ABCDEF0123456789");
    d.qrCode = TextoQrCodeNfce(qr);
    d.urlChave = QStringLiteral("http://hom.sefaz.ba.gov.br/nfce/consulta");
}

EventoNfe CancelamentoTeste() {
    EventoNfe e;
    e.cOrgao = 29;
    e.CNPJ = QStringLiteral("12345678000195");
    e.chave = QStringLiteral("29261212345678000195650010000012341305184727");
    e.dhEvento = QDateTime(QDate(2026, 12, 10), QTime(11, 0), QTimeZone(-3 * 3600));
    e.nProt = QStringLiteral("129260000000001");
    e.xJust = QStringLiteral("Cancelamento por erro de digitação & teste");
    return e;
}

InutilizacaoNfe InutilizacaoTeste() {
    InutilizacaoNfe i;
    i.cUF = 29;
    i.ano = 2026;
    i.CNPJ = QStringLiteral("12345678000195");
    i.mod = 65;
    i.nNFIni = 10;
    i.nNFFin = 12;
    i.xJust = QStringLiteral("Numeracao pulada por falha do sistema");
    return i;
}
