#include "support/AutoridadeTransporteTeste.h"

#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/TiposTransporte.h"
#include "support/CertificadosTeste.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <memory>
#include <mutex>

namespace {

// What a batch leaves behind until its receipt is consulted. The digest is kept because the
// protocol sent later must echo the one in the signed document.
struct Recibo {
    QString chave, digVal;
    int cStatProtocolo = 100;
    QString xMotivo;
    bool cte = true;
};

// Memory shared by the MDF-e generators; the mutex guards all the other members. Closed keys are
// added to a second set and not removed from the authorised one, so the order of the events does
// not matter.
struct Estado {
    std::mutex trava;
    int proximo = 1;
    QHash<QString, Recibo> recibos;
    QSet<QString> mdfeAutorizados, mdfeEncerrados;
};

// A code missing from the table gets the bare text "Rejeicao", so a script may use codes that are
// not listed here; the 248 of an unknown receipt is answered that way.
QString Motivo(int c) {
    static const QHash<int, QString> m{
        {100, QStringLiteral("Autorizado o uso do documento")},
        {101, QStringLiteral("Cancelamento homologado")},
        {103, QStringLiteral("Lote recebido com sucesso")},
        {104, QStringLiteral("Lote processado")},
        {105, QStringLiteral("Lote em processamento")},
        {107, QStringLiteral("Servico em Operacao")},
        {111, QStringLiteral("Consulta nao encerrados localizou MDF-e nessa situacao")},
        {112, QStringLiteral("Consulta nao encerrados nao localizou MDF-e nessa situacao")},
        {132, QStringLiteral("Encerramento de MDF-e homologado")},
        {135, QStringLiteral("Evento registrado e vinculado")},
        {136, QStringLiteral("Evento registrado, mas nao vinculado a CT-e")},
        {217, QStringLiteral("Rejeicao: Documento nao consta na base de dados")},
        {225, QStringLiteral("Rejeicao: Falha no Schema XML")},
        {244, QStringLiteral("Rejeicao: Falha na descompactacao da area de dados")},
        {297, QStringLiteral("Rejeicao: Assinatura difere do calculado")},
        {631, QStringLiteral("Rejeicao: Duplicidade de evento")},
    };
    return m.value(c, QStringLiteral("Rejeicao"));
}

// The pattern must hold one capture group, and the first match in the text wins. It searches plain
// text and does not parse XML, so an element written with a namespace prefix is not found; no
// match gives an empty string.
QString Captura(const QByteArray& xml, const QString& padrao) {
    const auto m = QRegularExpression(padrao).match(QString::fromUtf8(xml));
    return m.hasMatch() ? m.captured(1) : QString();
}

// The offset is fixed at three hours behind UTC whatever the zone of the machine, and is written
// out: 15:00 UTC becomes 12:00:00-03:00.
QString Agora() { return QDateTime::currentDateTime().toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate); }

// ZELVAR_SCHEMAS_DIR has to be a string literal set at build time, since QStringLiteral takes
// nothing else. The result ends in a slash, so callers append the bare file name.
QString Pasta(bool cte) { return QStringLiteral(ZELVAR_SCHEMAS_DIR) + (cte ? QStringLiteral("/cte-4.00/") : QStringLiteral("/mdfe-3.00/")); }

// These four elements come out side by side in this order. An answer whose layout puts something
// between them has to write them itself, as the CT-e event and the receipt consultation do.
QString Cabecalho(int c, const QString& xMotivo = QString()) {
    return QStringLiteral("<tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo>")
        .arg(c)
        .arg(xMotivo.isEmpty() ? Motivo(c) : xMotivo);
}

// What the schema of the open slot says of its content (the modal, the event detail).
bool SlotValido(const QByteArray& xml, const QString& xsd, const char* elemento) {
    // Only the verdict is passed on, not the list of errors, because the callers have a single
    // answer for a failure: 225.
    return transporte::ConfereLeiaute(xml, xsd, elemento).valido;
}

}  // namespace

// The CT-e 4.00 services: status, the synchronous sending (the document
// arrives unpacked from its gzip + Base64 wrapping, or is refused when it
// came otherwise), consultation and events.
void EnsinaCte(AutoridadeFiscalTeste& sefaz) {
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/cte");
    const QString pasta = Pasta(true);
    sefaz.defineSchema(QStringLiteral("consStatServCTe"), pasta + QStringLiteral("consStatServCTe_v4.00.xsd"));
    sefaz.defineResposta(QStringLiteral("consStatServCTe"), [ns](const RequisicaoRegistrada&, const RespostaRoteiro& r) {
        return QStringLiteral("<retConsStatServCTe xmlns=\"%1\" versao=\"4.00\">%2<cUF>29</cUF><dhRecbto>%3</dhRecbto>"
                              "<tMed>1</tMed></retConsStatServCTe>")
            .arg(ns, Cabecalho(r.cStat ? r.cStat : 107), Agora())
            .toUtf8();
    });

    sefaz.defineSchema(QStringLiteral("CTe"), pasta + QStringLiteral("cte_v4.00.xsd"));
    // The captures are copies because the generator runs long after this function has returned.
    sefaz.defineResposta(QStringLiteral("CTe"), [ns, pasta](const RequisicaoRegistrada& req, const RespostaRoteiro& r) {
        // The checks run from the outside in. A message that was not compressed gets 244 even when
        // a script asked for another code, and the modal is examined only while the answer would
        // still be 100, so a scripted rejection stays as it is.
        int c = r.cStat ? r.cStat : 100;
        // 244: the message was not compressed as the service requires.
        if (!req.compactada) c = 244;
        else if (c == 100 && !SlotValido(req.xml, pasta + QStringLiteral("cteModalRodoviario_v4.00.xsd"), "rodo")) c = 225;
        // The synchronous answer has one outcome, so a scripted protocol status takes the place of
        // the 100: cStat 0 with cStatProtocolo 301 answers 301 and carries no protocol.
        if (c == 100 && r.cStatProtocolo > 0) c = r.cStatProtocolo;
        const QString chave = Captura(req.xml, QStringLiteral("Id=\"CTe(\\d{44})\""));
        QString prot;
        // The protocol goes only with an authorisation, and its digVal repeats the document's own
        // DigestValue so that the two can be matched.
        if (c == 100)
            prot = QStringLiteral("<protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE</verAplic>"
                                  "<chCTe>%1</chCTe><dhRecbto>%2</dhRecbto><nProt>129260000000001</nProt>"
                                  "<digVal>%3</digVal><cStat>100</cStat><xMotivo>%4</xMotivo></infProt></protCTe>")
                       .arg(chave, Agora(), Captura(req.xml, QStringLiteral("<DigestValue>([^<]*)</DigestValue>")),
                            Motivo(100));
        // A scripted reason is used only with a code other than 100; an authorisation keeps its
        // usual text.
        return QStringLiteral("<retCTe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>29</cUF>"
                              "<verAplic>SEFAZ-TESTE</verAplic><cStat>%2</cStat><xMotivo>%3</xMotivo>%4</retCTe>")
            .arg(ns, QString::number(c), c == 100 || r.xMotivo.isEmpty() ? Motivo(c) : r.xMotivo, prot)
            .toUtf8();
    });

    sefaz.defineSchema(QStringLiteral("consSitCTe"), pasta + QStringLiteral("consSitCTe_v4.00.xsd"));
    // The key asked about is not looked at: without a script, any CT-e is answered 100.
    sefaz.defineResposta(QStringLiteral("consSitCTe"), [ns](const RequisicaoRegistrada&, const RespostaRoteiro& r) {
        return QStringLiteral("<retConsSitCTe xmlns=\"%1\" versao=\"4.00\">%2<cUF>29</cUF></retConsSitCTe>")
            .arg(ns, Cabecalho(r.cStat ? r.cStat : 100))
            .toUtf8();
    });

    sefaz.defineSchema(QStringLiteral("eventoCTe"), pasta + QStringLiteral("eventoCTe_v4.00.xsd"));
    sefaz.defineResposta(QStringLiteral("eventoCTe"), [ns, pasta](const RequisicaoRegistrada& req, const RespostaRoteiro& r) {
        const QString tp = Captura(req.xml, QStringLiteral("<tpEvento>(\\d+)</tpEvento>"));
        // The EPEC announces a CT-e the authority has not seen: registered,
        // but tied to no document yet.
        const bool epec = tp == QLatin1String("110113");
        // One name serves twice, as the detail element to look for and as the stem of its schema
        // file: evCancCTe is checked with evCancCTe_v4.00.xsd. An event type other than 110113 is
        // checked as a cancellation.
        const char* det = epec ? "evEPECCTe" : "evCancCTe";
        int c = r.cStat ? r.cStat : epec ? 136 : 135;
        // An invalid detail turns even a scripted 135 into 225. The check is skipped when the
        // script already asks for 225, as the outcome would be the same.
        if (r.cStat != 225 && !SlotValido(req.xml, pasta + QString::fromLatin1(det) + QStringLiteral("_v4.00.xsd"), det))
            c = 225;
        // In the order of retEventoCTe_v4.00.xsd: the issuing body before the status.
        return QStringLiteral("<retEventoCTe xmlns=\"%1\" versao=\"4.00\"><infEvento><tpAmb>2</tpAmb>"
                              "<verAplic>SEFAZ-TESTE</verAplic><cOrgao>29</cOrgao>%2"
                              "<chCTe>%3</chCTe><tpEvento>%4</tpEvento><nSeqEvento>1</nSeqEvento>"
                              "<dhRegEvento>%5</dhRegEvento>%6</infEvento></retEventoCTe>")
            .arg(ns, QStringLiteral("<cStat>%1</cStat><xMotivo>%2</xMotivo>").arg(c).arg(r.xMotivo.isEmpty() ? Motivo(c) : r.xMotivo), Captura(req.xml, QStringLiteral("<chCTe>(\\d{44})</chCTe>")), tp, Agora(),
                 c == 135 || c == 136 ? QStringLiteral("<nProt>129260000000002</nProt>") : QString())
            .toUtf8();
    });
}

void EnsinaTransporte(AutoridadeFiscalTeste& sefaz) {
    EnsinaCte(sefaz);
    auto estado = std::make_shared<Estado>();
    {
        // The MDF-e keeps its 3.00 batch services; the names below still
        // read the kind from `cte` so that they say which layout they are.
        const bool cte = false;
        // With the flag false, each choice below takes its MDF-e side.
        const QString ns = cte ? QStringLiteral("http://www.portalfiscal.inf.br/cte")
                               : QStringLiteral("http://www.portalfiscal.inf.br/mdfe");
        // Completes the names of messages, answers and schema files: "envi" gives enviMDFe and
        // enviMDFe_v3.00.xsd.
        const QString sufixo = cte ? QStringLiteral("CTe") : QStringLiteral("MDFe");
        const QString ch = cte ? QStringLiteral("chCTe") : QStringLiteral("chMDFe");
        const QString status = cte ? QStringLiteral("consStatServCte") : QStringLiteral("consStatServMDFe");
        sefaz.defineSchema(status, Pasta(cte) + (cte ? QStringLiteral("consStatServCTe_v3.00.xsd") : QStringLiteral("consStatServMDFe_v3.00.xsd")));
        sefaz.defineResposta(status, [ns, cte](const RequisicaoRegistrada&, const RespostaRoteiro& r) {
            const int c = r.cStat ? r.cStat : 107;
            return QStringLiteral("<retConsStatServ%1 xmlns=\"%2\" versao=\"3.00\">%3<cUF>29</cUF>"
                                  "<dhRecbto>%4</dhRecbto><tMed>1</tMed></retConsStatServ%1>")
                .arg(cte ? QStringLiteral("Cte") : QStringLiteral("MDFe"), ns, Cabecalho(c), Agora())
                .toUtf8();
        });

        const QString envio = QStringLiteral("envi") + sufixo;
        sefaz.defineSchema(envio, Pasta(cte) + QStringLiteral("envi") + sufixo + QStringLiteral("_v3.00.xsd"));
        // The copied captures include the shared state, so the receipt stored here is visible to
        // the consultation below.
        sefaz.defineResposta(envio, [=](const RequisicaoRegistrada& req, const RespostaRoteiro& r) {
            int c = r.cStat ? r.cStat : 103;
            const QString modal = Pasta(cte) + (cte ? QStringLiteral("cteModalRodoviario_v3.00.xsd") : QStringLiteral("mdfeModalRodoviario_v3.00.xsd"));
            // The modal is checked only for a batch about to be accepted. When it fails, no
            // receipt is stored and no number is used up.
            if (c == 103 && !SlotValido(req.xml, modal, "rodo")) c = 225;
            QString infRec;
            if (c == 103) {
                std::lock_guard<std::mutex> g(estado->trava);
                // The counter is padded to five digits, so the first receipt is 291000000000001.
                // It is read and raised under the lock, which keeps two batches from getting the
                // same number.
                const QString nRec = QStringLiteral("2910000000%1").arg(estado->proximo++, 5, 10, QLatin1Char('0'));
                Recibo rec;
                rec.chave = Captura(req.xml, QStringLiteral("Id=\"%1(\\d{44})\"").arg(sufixo));
                rec.digVal = Captura(req.xml, QStringLiteral("<DigestValue>([^<]*)</DigestValue>"));
                // The document's fate is fixed now but told only when the receipt is consulted. A
                // script for the sending with cStatProtocolo 0 leaves it at 100.
                rec.cStatProtocolo = r.cStatProtocolo > 0 ? r.cStatProtocolo : 100;
                rec.xMotivo = r.xMotivo;
                rec.cte = cte;
                estado->recibos.insert(nRec, rec);
                infRec = QStringLiteral("<infRec><nRec>%1</nRec><dhRecbto>%2</dhRecbto><tMed>1</tMed></infRec>")
                             .arg(nRec, Agora());
            }
            return QStringLiteral("<retEnvi%1 xmlns=\"%2\" versao=\"3.00\">%3<cUF>29</cUF>%4</retEnvi%1>")
                .arg(cte ? QStringLiteral("Cte") : QStringLiteral("MDFe"), ns, Cabecalho(c), infRec)
                .toUtf8();
        });

        const QString recibo = QStringLiteral("consReci") + sufixo;
        sefaz.defineSchema(recibo, Pasta(cte) + QStringLiteral("consReci") + sufixo + QStringLiteral("_v3.00.xsd"));
        // Answers from the stored receipt, which stays in the table, so the same number can be
        // consulted again with the same outcome.
        sefaz.defineResposta(recibo, [=](const RequisicaoRegistrada& req, const RespostaRoteiro& r) {
            const QString nRec = Captura(req.xml, QStringLiteral("<nRec>(\\d+)</nRec>"));
            Recibo rec;
            bool achou = false;
            {
                // The receipt is copied out under the lock, and the XML is then built from the
                // copy without holding it.
                std::lock_guard<std::mutex> g(estado->trava);
                achou = estado->recibos.contains(nRec);
                // An unknown number yields a default Recibo, whose status is 100; that is why the
                // found flag is kept apart from it.
                rec = estado->recibos.value(nRec);
                // A manifest counts as authorised from this point and not from the sending: if its
                // receipt is never consulted, or a script sets the answer's code, it does not
                // enter the open list. Being a set, it takes repeated consultations without
                // duplicates.
                if (achou && !r.cStat && rec.cStatProtocolo == 100 && !cte) estado->mdfeAutorizados.insert(rec.chave);
            }
            const int c = r.cStat ? r.cStat : achou ? 104 : 248;
            QString prot;
            if (c == 104) {
                // Two statuses travel together: the outer 104 says the batch was processed, the
                // inner one says what became of the document. With 100 inside there is an nProt;
                // with a rejection it is left out.
                const int cp = rec.cStatProtocolo;
                prot = QStringLiteral("<prot%1 versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE</verAplic>"
                                      "<%2>%3</%2><dhRecbto>%4</dhRecbto>%5<digVal>%6</digVal><cStat>%7</cStat>"
                                      "<xMotivo>%8</xMotivo></infProt></prot%1>")
                           .arg(sufixo, ch, rec.chave, Agora(),
                                cp == 100 ? QStringLiteral("<nProt>129260000000001</nProt>") : QString(), rec.digVal,
                                QString::number(cp), rec.xMotivo.isEmpty() ? Motivo(cp) : rec.xMotivo);
            }
            // The receipt number stands before the status here, so the common header cannot be
            // used.
            return QStringLiteral("<retConsReci%1 xmlns=\"%2\" versao=\"3.00\"><tpAmb>2</tpAmb>"
                                  "<verAplic>SEFAZ-TESTE</verAplic><nRec>%3</nRec><cStat>%4</cStat>"
                                  "<xMotivo>%5</xMotivo><cUF>29</cUF>%6</retConsReci%1>")
                .arg(sufixo, ns, nRec, QString::number(c), Motivo(c), prot)
                .toUtf8();
        });

        const QString sit = QStringLiteral("consSit") + sufixo;
        sefaz.defineSchema(sit, Pasta(cte) + QStringLiteral("consSit") + sufixo + QStringLiteral("_v3.00.xsd"));
        // Does not consult the shared state: a manifest already closed is still answered 100
        // unless a script says otherwise.
        sefaz.defineResposta(sit, [=](const RequisicaoRegistrada&, const RespostaRoteiro& r) {
            const int c = r.cStat ? r.cStat : 100;
            return QStringLiteral("<retConsSit%1 xmlns=\"%2\" versao=\"3.00\">%3<cUF>29</cUF></retConsSit%1>")
                .arg(sufixo, ns, Cabecalho(c))
                .toUtf8();
        });

        const QString evento = QStringLiteral("evento") + sufixo;
        sefaz.defineSchema(evento, Pasta(cte) + QStringLiteral("evento") + sufixo + QStringLiteral("_v3.00.xsd"));
        sefaz.defineResposta(evento, [=](const RequisicaoRegistrada& req, const RespostaRoteiro& r) {
            const QString tp = Captura(req.xml, QStringLiteral("<tpEvento>(\\d+)</tpEvento>"));
            const bool encerra = tp == QLatin1String("110112");
            // Type 110112 selects evEncMDFe; other types are checked as evCancMDFe.
            const QString det = encerra ? QStringLiteral("evEncMDFe") : QStringLiteral("evCanc") + sufixo;
            int c = r.cStat ? r.cStat : 135;
            // The temporary byte array behind constData() lives until the whole condition has been
            // evaluated, which covers the call.
            if (r.cStat != 225 && !SlotValido(req.xml, Pasta(cte) + det + QStringLiteral("_v3.00.xsd"), det.toLatin1().constData()))
                c = 225;
            const QString chave = Captura(req.xml, QStringLiteral("<%1>(\\d{44})</%1>").arg(ch));
            // Only a closing answered 135 takes the manifest off the open list. One answered 225
            // for a bad detail, or scripted as 631, leaves it open.
            if (c == 135 && encerra) {
                std::lock_guard<std::mutex> g(estado->trava);
                estado->mdfeEncerrados.insert(chave);
            }
            return QStringLiteral("<retEvento%1 xmlns=\"%2\" versao=\"3.00\"><infEvento>%3<cOrgao>29</cOrgao>"
                                  "<%4>%5</%4><tpEvento>%6</tpEvento><nSeqEvento>1</nSeqEvento>"
                                  "<dhRegEvento>%7</dhRegEvento>%8</infEvento></retEvento%1>")
                .arg(sufixo, ns, Cabecalho(c, r.xMotivo), ch, chave, tp, Agora(),
                     c == 135 ? QStringLiteral("<nProt>129260000000002</nProt>") : QString())
                .toUtf8();
        });
    }
    sefaz.defineSchema(QStringLiteral("consMDFeNaoEnc"), Pasta(false) + QStringLiteral("consMDFeNaoEnc_v3.00.xsd"));
    sefaz.defineResposta(QStringLiteral("consMDFeNaoEnc"), [estado](const RequisicaoRegistrada&, const RespostaRoteiro& r) {
        QString lista;
        {
            // Both sets are read under one lock, so a closing cannot slip in between the two and
            // give a mixed picture.
            std::lock_guard<std::mutex> g(estado->trava);
            QStringList abertos(estado->mdfeAutorizados.begin(), estado->mdfeAutorizados.end());
            // QSet has no stable order; sorting makes the list the same from run to run.
            abertos.sort();
            for (const QString& chave : abertos)
                if (!estado->mdfeEncerrados.contains(chave))
                    lista += QStringLiteral("<infMDFe><chMDFe>%1</chMDFe><nProt>129260000000001</nProt></infMDFe>")
                                 .arg(chave);
        }
        // With two manifests authorised and one closed, the answer is 111 with the other key; once
        // both are closed it is 112. The list goes out only with 111, so a scripted rejection
        // carries none.
        const int c = r.cStat ? r.cStat : lista.isEmpty() ? 112 : 111;
        return QStringLiteral("<retConsMDFeNaoEnc xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">%1"
                              "<cUF>29</cUF>%2</retConsMDFeNaoEnc>")
            .arg(Cabecalho(c), c == 111 ? lista : QString())
            .toUtf8();
    });
}

ClienteTransporte ClienteTransporteTeste(const AutoridadeFiscalTeste& sefaz, ModeloTransporte modelo) {
    // Loaded on the first call and reused by later clients, so the key file is opened once per
    // process.
    static const CertificadoA1 certificado = [] {
        CertificadoA1 c;
        const auto& certs = CertificadosTeste::padrao();
        c.carregaArquivo(certs.pfxLegado, certs.senha);
        return c;
    }();
    // State 29 and environment 2 agree with the cUF and tpAmb written in the answers above.
    ClienteTransporte cli(modelo, 29, QStringLiteral("BA"), 2);
    ConfiguracaoConexao con;
    // The server's certificate is signed by the test CA, which the system does not know; without
    // this the TLS handshake would fail.
    con.arquivoCa = sefaz.arquivoCa();
    con.tempoRespostaMs = 10000;
    cli.setConexao(con);
    cli.setCertificado(certificado);
    // The paths differ only so that a test can tell from the recorded request which address was
    // called; the message itself picks the answer.
    for (ServicoTransporte s : {ServicoTransporte::Status, ServicoTransporte::Recepcao, ServicoTransporte::RetRecepcao,
                                ServicoTransporte::Consulta, ServicoTransporte::Evento, ServicoTransporte::NaoEncerrados})
        cli.setEndereco(s, sefaz.url(NomeServicoTransporte(s)));
    // The contingency authority's event service, on a path of its own.
    cli.setEndereco(ServicoTransporte::EventoEpec, sefaz.url(QStringLiteral("SVC-RecepcaoEvento")));
    cli.setTentativasRecibo(3, 0);
    return cli;
}
