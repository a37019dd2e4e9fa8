#include "platform/fiscaldoc/ServicosTransporte.h"

#include "platform/fiscaldoc/DistribuicaoNfe.h"
#include "platform/fiscaldoc/DocumentoNfe.h"
#include "platform/fiscaldoc/EnderecosServicos.h"
#include "platform/fiscaldoc/LibXml.h"
#include "platform/sys/ArquivoIni.h"

#include <QThread>

using namespace fiscaldoc_detalhe;

namespace {

struct DadosServico {
    const char* wsdl;
    const char* metodo;
};

DadosServico Dados(ModeloTransporte m, ServicoTransporte s) {
    if (m == ModeloTransporte::CTe) {
        // The 4.00 services: the sending is synchronous (no receipt query).
        switch (s) {
        case ServicoTransporte::Status: return {"CTeStatusServicoV4", "cteStatusServicoCT"};
        case ServicoTransporte::Recepcao: return {"CTeRecepcaoSincV4", "cteRecepcao"};
        case ServicoTransporte::Consulta: return {"CTeConsultaV4", "cteConsultaCT"};
        case ServicoTransporte::Evento:
        case ServicoTransporte::EventoEpec: return {"CTeRecepcaoEventoV4", "cteRecepcaoEvento"};
        default: return {"", ""};
        }
    }
    switch (s) {
    case ServicoTransporte::Status: return {"MDFeStatusServico", "mdfeStatusServicoMDF"};
    case ServicoTransporte::Recepcao: return {"MDFeRecepcao", "mdfeRecepcaoLote"};
    case ServicoTransporte::RetRecepcao: return {"MDFeRetRecepcao", "mdfeRetRecepcao"};
    case ServicoTransporte::Consulta: return {"MDFeConsulta", "mdfeConsultaMDF"};
    case ServicoTransporte::Evento: return {"MDFeRecepcaoEvento", "mdfeRecepcaoEvento"};
    case ServicoTransporte::NaoEncerrados: return {"MDFeConsNaoEnc", "mdfeConsNaoEnc"};
    default: return {"", ""};
    }
}

xmlNode* PrimeiroFilho(xmlNode* pai) {
    for (xmlNode* n = pai ? pai->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) return n;
    return nullptr;
}

QString Texto(xmlNode* pai, const char* nome) {
    xmlNode* n = pai ? Procura(pai->children, nome) : nullptr;
    if (!n) return {};
    xmlChar* t = xmlNodeGetContent(n);
    const QString r = Q(t).trimmed();
    xmlFree(t);
    return r;
}

// Only the answer's own level (not a protocol's status inside it).
QString TextoDireto(xmlNode* pai, const char* nome) {
    for (xmlNode* n = pai ? pai->children : nullptr; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, X(nome))) {
            xmlChar* t = xmlNodeGetContent(n);
            const QString r = Q(t).trimmed();
            xmlFree(t);
            return r;
        }
    }
    return {};
}

QString E(const QString& t) { return t.toHtmlEscaped(); }

// The layout version of the kind's messages: CT-e 4.00, MDF-e 3.00.
QString Versao(ModeloTransporte m) {
    return m == ModeloTransporte::CTe ? QStringLiteral("4.00") : QStringLiteral("3.00");
}

QDateTime DataHora(const QString& t) { return QDateTime::fromString(t, Qt::ISODate); }

// The service's name in the shipped address table.
QString NomeServicoTabela(ModeloTransporte m, ServicoTransporte s) {
    const bool c = m == ModeloTransporte::CTe;
    switch (s) {
    case ServicoTransporte::Status: return c ? QStringLiteral("CteStatusServico") : QStringLiteral("MDFeStatusServico");
    case ServicoTransporte::Recepcao: return c ? QStringLiteral("CteRecepcao") : QStringLiteral("MDFeRecepcao");
    case ServicoTransporte::RetRecepcao: return c ? QString() : QStringLiteral("MDFeRetRecepcao");
    case ServicoTransporte::Consulta: return c ? QStringLiteral("CteConsultaProtocolo") : QStringLiteral("MDFeConsulta");
    case ServicoTransporte::Evento: return c ? QStringLiteral("CteRecepcaoEvento") : QStringLiteral("MDFeRecepcaoEvento");
    case ServicoTransporte::NaoEncerrados: return c ? QString() : QStringLiteral("MDFeConsNaoEnc");
    case ServicoTransporte::QrCode: return c ? QStringLiteral("QRCode") : QString();
    case ServicoTransporte::EventoEpec: return c ? QStringLiteral("CteRecepcaoEvento") : QString();
    }
    return {};
}

}  // namespace

QString NomeModeloTransporte(ModeloTransporte modelo) {
    return modelo == ModeloTransporte::CTe ? QStringLiteral("CTe") : QStringLiteral("MDFe");
}

QString NomeServicoTransporte(ServicoTransporte s) {
    switch (s) {
    case ServicoTransporte::Status: return QStringLiteral("StatusServico");
    case ServicoTransporte::Recepcao: return QStringLiteral("Recepcao");
    case ServicoTransporte::RetRecepcao: return QStringLiteral("RetRecepcao");
    case ServicoTransporte::Consulta: return QStringLiteral("Consulta");
    case ServicoTransporte::Evento: return QStringLiteral("RecepcaoEvento");
    case ServicoTransporte::NaoEncerrados: return QStringLiteral("ConsNaoEnc");
    case ServicoTransporte::QrCode: return QStringLiteral("QRCode");
    case ServicoTransporte::EventoEpec: return QStringLiteral("RecepcaoEvento");
    }
    return {};
}

QString ChaveEnderecoTransporte(ModeloTransporte modelo, const QString& uf, int ambiente, ServicoTransporte servico) {
    return NomeModeloTransporte(modelo) + u'.' + uf.toUpper() + u'.' + QString::number(ambiente) + u'.' +
           NomeServicoTransporte(servico);
}

ClienteTransporte::ClienteTransporte(ModeloTransporte modelo, int cUF, QString uf, int ambiente, int tpEmis)
    : modelo_(modelo), uf_(std::move(uf)), cUF_(cUF), ambiente_(ambiente), tpEmis_(tpEmis) {}

void ClienteTransporte::setEndereco(ServicoTransporte servico, const QString& url) {
    enderecos_.insert(int(servico), url);
}

void ClienteTransporte::setCertificado(const CertificadoA1& certificado) {
    conexao_.certificadoPem = certificado.certificadoPem();
    conexao_.chavePem = certificado.chavePem();
}

QString ClienteTransporte::ns() const {
    return modelo_ == ModeloTransporte::CTe ? QStringLiteral("http://www.portalfiscal.inf.br/cte")
                                            : QStringLiteral("http://www.portalfiscal.inf.br/mdfe");
}

QString ClienteTransporte::endereco(ServicoTransporte servico) const {
    if (auto it = enderecos_.constFind(int(servico)); it != enderecos_.constEnd()) return *it;
    const bool cte = modelo_ == ModeloTransporte::CTe;
    if (servico == ServicoTransporte::EventoEpec) {
        if (!cte) return {};
        // The state's contingency authority, as the table names it; the
        // settings name it as the emission forms do (SVC-RS, SVC-SP).
        const EnderecosServicos tabela = EnderecosServicosPadrao();
        const QString svc = tabela.autorizador(57, uf_, true);
        if (configuracao_ && !svc.isEmpty()) {
            const QString nome = svc == u"SVRS" ? QStringLiteral("SVC-RS") : QStringLiteral("SVC-SP");
            const QString url =
                configuracao_->le(QStringLiteral("WebServices"), ChaveEnderecoTransporte(modelo_, nome, ambiente_, servico))
                    .trimmed();
            if (!url.isEmpty()) return url;
        }
        return tabela.endereco(57, uf_, ambiente_, NomeServicoTabela(modelo_, servico), true).url;
    }
    if (configuracao_) {
        QString uf = uf_;
        if (cte && tpEmis_ == 7) uf = QStringLiteral("SVC-RS");
        else if (cte && tpEmis_ == 8) uf = QStringLiteral("SVC-SP");
        const QString url =
            configuracao_->le(QStringLiteral("WebServices"), ChaveEnderecoTransporte(modelo_, uf, ambiente_, servico))
                .trimmed();
        if (!url.isEmpty()) return url;
    }
    // The shipped table: the state's authority, or the virtual authority the
    // CT-e's contingency form names (SVC-RS is served by SVRS, SVC-SP by SVSP).
    QString uf = uf_;
    if (cte && tpEmis_ == 7) uf = QStringLiteral("SVRS");
    else if (cte && tpEmis_ == 8) uf = QStringLiteral("SVSP");
    return EnderecosServicosPadrao().endereco(cte ? 57 : 58, uf, ambiente_, NomeServicoTabela(modelo_, servico)).url;
}

RetornoTransporte ClienteTransporte::chama(ServicoTransporte servico, const QByteArray& mensagem,
                                          bool compactada) const {
    RetornoTransporte r;
    r.xmlEnviado = SemDeclaracao(mensagem);
    const QString url = endereco(servico);
    if (url.isEmpty()) {
        r.falha = RespostaSoap::Falha::Outra;
        r.erro = QStringLiteral("Endereço do serviço %1 não configurado.").arg(NomeServicoTransporte(servico));
        const EnderecosServicos tabela = EnderecosServicosPadrao();
        if (!tabela.carregado()) r.erro += u' ' + tabela.erro();
        return r;
    }
    const DadosServico d = Dados(modelo_, servico);
    const QByteArray prefixo = modelo_ == ModeloTransporte::CTe ? "cte" : "mdfe";
    const QByteArray wsdl = ns().toUtf8() + "/wsdl/" + d.wsdl;
    // The synchronous CT-e sending takes the document compressed with gzip
    // and in Base64 as the text of cteDadosMsg; every other message goes as
    // XML.  The MDF-e 3.00 services want the state and the data version in a
    // header of their own; the CT-e 4.00 services have no header.
    const QByteArray dados = compactada ? CompactaGzip(r.xmlEnviado).toBase64() : r.xmlEnviado;
    QByteArray cabecalho;
    if (modelo_ != ModeloTransporte::CTe)
        cabecalho = "<soap12:Header><" + prefixo + "CabecMsg xmlns=\"" + wsdl + "\"><cUF>" + QByteArray::number(cUF_) +
                    "</cUF><versaoDados>3.00</versaoDados></" + prefixo + "CabecMsg></soap12:Header>";
    const QByteArray envelope =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">" +
        cabecalho + "<soap12:Body><" + prefixo + "DadosMsg xmlns=\"" + wsdl + "\">" + dados + "</" + prefixo +
        "DadosMsg></soap12:Body></soap12:Envelope>";
    const RespostaSoap resposta = EnviaSoap(url, QString::fromLatin1(wsdl + '/' + d.metodo), envelope, conexao_);
    r.falha = resposta.falha;
    r.erro = resposta.erro;
    r.detalhe = resposta.detalhe;
    if (!resposta.ok()) return r;

    Doc doc = LeDoc(resposta.corpo);
    xmlNode* corpo = doc ? Procura(xmlDocGetRootElement(doc.get()), "Body") : nullptr;
    // Body > the service's result element > the answer.
    xmlNode* ret = PrimeiroFilho(PrimeiroFilho(corpo));
    if (!ret) {
        r.falha = RespostaSoap::Falha::Outra;
        r.erro = QStringLiteral("Resposta do serviço sem retorno (HTTP %1).").arg(resposta.statusHttp);
        r.xmlResposta = resposta.corpo;
        return r;
    }
    r.comunicou = true;
    r.xmlResposta = XmlNo(doc.get(), ret);
    xmlNode* nivel = ret;
    // The event answers carry everything inside their infEvento.
    if (xmlStrEqual(ret->name, X("retEventoCTe")) || xmlStrEqual(ret->name, X("retEventoMDFe")))
        nivel = Procura(ret->children, "infEvento");
    r.cStat = TextoDireto(nivel, "cStat").toInt();
    r.xMotivo = TextoDireto(nivel, "xMotivo");
    r.tpAmb = TextoDireto(nivel, "tpAmb").toInt();
    r.verAplic = TextoDireto(nivel, "verAplic");
    r.cUF = TextoDireto(nivel, "cUF");
    r.tMed = TextoDireto(nivel, "tMed");
    r.xObs = TextoDireto(nivel, "xObs");
    r.dhRecbto = DataHora(TextoDireto(nivel, "dhRecbto"));
    r.dhRetorno = DataHora(TextoDireto(nivel, "dhRetorno"));
    r.nRec = Texto(ret, "nRec");
    if (!r.dhRecbto.isValid()) r.dhRecbto = DataHora(Texto(ret, "dhRecbto"));

    if (nivel != ret) {  // an event: the answer is its own protocol
        r.xmlProtocolo = r.xmlResposta;
        r.cStatProtocolo = r.cStat;
        r.xMotivoProtocolo = r.xMotivo;
        r.nProt = TextoDireto(nivel, "nProt");
        r.chave = TextoDireto(nivel, modelo_ == ModeloTransporte::CTe ? "chCTe" : "chMDFe");
        r.dhRecbto = DataHora(TextoDireto(nivel, "dhRegEvento"));
    } else if (xmlNode* prot = Procura(ret->children, modelo_ == ModeloTransporte::CTe ? "protCTe" : "protMDFe")) {
        r.xmlProtocolo = XmlNo(doc.get(), prot);
        xmlNode* inf = Procura(prot->children, "infProt");
        r.cStatProtocolo = TextoDireto(inf, "cStat").toInt();
        r.xMotivoProtocolo = TextoDireto(inf, "xMotivo");
        r.nProt = TextoDireto(inf, "nProt");
        r.digVal = TextoDireto(inf, "digVal");
        r.chave = TextoDireto(inf, modelo_ == ModeloTransporte::CTe ? "chCTe" : "chMDFe");
    }
    if (servico == ServicoTransporte::NaoEncerrados) {
        for (xmlNode* n = ret->children; n; n = n->next) {
            if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, X("infMDFe")))
                r.naoEncerrados.append({TextoDireto(n, "chMDFe"), TextoDireto(n, "nProt")});
        }
    }
    return r;
}

RetornoTransporte ClienteTransporte::status() const {
    if (modelo_ == ModeloTransporte::CTe)
        return chama(ServicoTransporte::Status,
                     QStringLiteral("<consStatServCTe xmlns=\"%1\" versao=\"4.00\"><tpAmb>%2</tpAmb><cUF>%3</cUF>"
                                    "<xServ>STATUS</xServ></consStatServCTe>")
                         .arg(ns())
                         .arg(ambiente_)
                         .arg(cUF_)
                         .toUtf8());
    return chama(ServicoTransporte::Status,
                 QStringLiteral("<consStatServMDFe xmlns=\"%1\" versao=\"3.00\"><tpAmb>%2</tpAmb><xServ>STATUS</xServ>"
                                "</consStatServMDFe>")
                     .arg(ns())
                     .arg(ambiente_)
                     .toUtf8());
}

RetornoTransporte ClienteTransporte::autoriza(const QByteArray& documentoAssinado, qint64 idLote) const {
    // One document per call, answered at once with its protocol.
    if (modelo_ == ModeloTransporte::CTe) return chama(ServicoTransporte::Recepcao, documentoAssinado, true);
    const QByteArray raiz = modelo_ == ModeloTransporte::CTe ? "enviCTe" : "enviMDFe";
    const QByteArray m = "<" + raiz + " xmlns=\"" + ns().toUtf8() + "\" versao=\"3.00\"><idLote>" +
                         QByteArray::number(idLote) + "</idLote>" + SemDeclaracao(documentoAssinado) + "</" + raiz +
                         ">";
    RetornoTransporte envio = chama(ServicoTransporte::Recepcao, m);
    // 103: batch received; anything else is the answer itself.
    if (!envio.comunicou || envio.cStat != 103 || envio.nRec.isEmpty()) return envio;
    RetornoTransporte recibo;
    for (int i = 0; i < tentativas_; ++i) {
        if (intervaloMs_ > 0) QThread::msleep(ulong(intervaloMs_));
        recibo = consultaRecibo(envio.nRec);
        // 105: still being processed; ask again.
        if (!recibo.comunicou || recibo.cStat != 105) break;
    }
    recibo.nRec = envio.nRec;
    recibo.xmlEnviado = envio.xmlEnviado;
    return recibo;
}

RetornoTransporte ClienteTransporte::consultaRecibo(const QString& nRec) const {
    const QString raiz = modelo_ == ModeloTransporte::CTe ? QStringLiteral("consReciCTe") : QStringLiteral("consReciMDFe");
    return chama(ServicoTransporte::RetRecepcao,
                 QStringLiteral("<%1 xmlns=\"%2\" versao=\"3.00\"><tpAmb>%3</tpAmb><nRec>%4</nRec></%1>")
                     .arg(raiz, ns())
                     .arg(ambiente_)
                     .arg(E(nRec))
                     .toUtf8());
}

RetornoTransporte ClienteTransporte::consulta(const QString& chave) const {
    const bool c = modelo_ == ModeloTransporte::CTe;
    return chama(ServicoTransporte::Consulta,
                 QStringLiteral("<%1 xmlns=\"%2\" versao=\"%6\"><tpAmb>%3</tpAmb><xServ>CONSULTAR</xServ>"
                                "<%4>%5</%4></%1>")
                     .arg(c ? QStringLiteral("consSitCTe") : QStringLiteral("consSitMDFe"), ns())
                     .arg(ambiente_)
                     .arg(c ? QStringLiteral("chCTe") : QStringLiteral("chMDFe"), E(chave), Versao(modelo_))
                     .toUtf8());
}

RetornoTransporte ClienteTransporte::evento(const QByteArray& eventoAssinado) const {
    return chama(ServicoTransporte::Evento, eventoAssinado);
}

RetornoTransporte ClienteTransporte::eventoEpec(const QByteArray& eventoAssinado) const {
    return chama(ServicoTransporte::EventoEpec, eventoAssinado);
}

RetornoTransporte ClienteTransporte::naoEncerrados(const QString& cnpjCpf) const {
    return chama(ServicoTransporte::NaoEncerrados,
                 QStringLiteral("<consMDFeNaoEnc xmlns=\"%1\" versao=\"3.00\"><tpAmb>%2</tpAmb>"
                                "<xServ>CONSULTAR NÃO ENCERRADOS</xServ><%3>%4</%3></consMDFeNaoEnc>")
                     .arg(ns())
                     .arg(ambiente_)
                     .arg(cnpjCpf.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"), E(cnpjCpf))
                     .toUtf8());
}

QByteArray GeraXmlEventoTransporte(const EventoTransporte& e) {
    const bool c = e.modelo == ModeloTransporte::CTe;
    const QString ns = c ? QStringLiteral("http://www.portalfiscal.inf.br/cte")
                         : QStringLiteral("http://www.portalfiscal.inf.br/mdfe");
    const QString seq = QString::number(e.nSeqEvento);
    // The sequence takes three digits in the CT-e 4.00 Id, two in the MDF-e 3.00's.
    const QString id = QStringLiteral("ID") + e.tpEvento + e.chave + seq.rightJustified(c ? 3 : 2, u'0');
    QString det;
    if (e.tpEvento == u"110112") {
        det = QStringLiteral("<evEncMDFe><descEvento>Encerramento</descEvento><nProt>%1</nProt><dtEnc>%2</dtEnc>"
                             "<cUF>%3</cUF><cMun>%4</cMun></evEncMDFe>")
                  .arg(E(e.nProt), e.dtEnc.toString(QStringLiteral("yyyy-MM-dd")), QString::number(e.cUFEnc),
                       E(e.cMunEnc));
    } else if (e.tpEvento == u"110113") {
        const DadosEpec& p = e.epec;
        const QString doc = p.tomaCNPJCPF.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
        det = QStringLiteral("<evEPECCTe><descEvento>EPEC</descEvento><xJust>%1</xJust><vICMS>%2</vICMS>"
                             "<vTPrest>%3</vTPrest><vCarga>%4</vCarga><toma4><toma>%5</toma><UF>%6</UF>"
                             "<%7>%8</%7>%9</toma4>")
                  .arg(E(e.xJust), E(p.vICMS), E(p.vTPrest), E(p.vCarga), QString::number(p.toma), E(p.tomaUF), doc,
                       E(p.tomaCNPJCPF),
                       p.tomaIE.isEmpty() ? QString() : QStringLiteral("<IE>%1</IE>").arg(E(p.tomaIE))) +
              QStringLiteral("<modal>%1</modal><UFIni>%2</UFIni><UFFim>%3</UFFim><tpCTe>%4</tpCTe>"
                             "<dhEmi>%5</dhEmi></evEPECCTe>")
                  .arg(E(p.modal), E(p.UFIni), E(p.UFFim), QString::number(p.tpCTe), nfe::DataHoraXml(p.dhEmi));
    } else {
        det = QStringLiteral("<%1><descEvento>Cancelamento</descEvento><nProt>%2</nProt><xJust>%3</xJust></%1>")
                  .arg(c ? QStringLiteral("evCancCTe") : QStringLiteral("evCancMDFe"), E(e.nProt), E(e.xJust));
    }
    const QString pessoa = e.CNPJ.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    return QStringLiteral("<%1 xmlns=\"%2\" versao=\"%14\"><infEvento Id=\"%3\"><cOrgao>%4</cOrgao>"
                          "<tpAmb>%5</tpAmb><%6>%7</%6><%8>%9</%8><dhEvento>%10</dhEvento><tpEvento>%11</tpEvento>"
                          "<nSeqEvento>%12</nSeqEvento><detEvento versaoEvento=\"%14\">%13</detEvento>"
                          "</infEvento></%1>")
        .arg(c ? QStringLiteral("eventoCTe") : QStringLiteral("eventoMDFe"), ns, id, QString::number(e.cOrgao),
             QString::number(e.tpAmb), pessoa, E(e.CNPJ), c ? QStringLiteral("chCTe") : QStringLiteral("chMDFe"),
             E(e.chave))
        .arg(nfe::DataHoraXml(e.dhEvento), E(e.tpEvento), seq, det, Versao(e.modelo))
        .toUtf8();
}

QByteArray DocumentoProcessadoTransporte(ModeloTransporte modelo, const QByteArray& assinado,
                                         const QByteArray& protocolo) {
    const bool c = modelo == ModeloTransporte::CTe;
    const QByteArray raiz = c ? "cteProc" : "mdfeProc";
    const QByteArray ns = c ? "http://www.portalfiscal.inf.br/cte" : "http://www.portalfiscal.inf.br/mdfe";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + raiz + " xmlns=\"" + ns + "\" versao=\"" +
           Versao(modelo).toLatin1() + "\">" +
           SemDeclaracao(assinado) + protocolo + "</" + raiz + ">";
}

transporte::ResultadoConferencia ValidaXmlEventoCte(const QByteArray& xml, const QString& pastaSchemas) {
    const QString pasta = pastaSchemas.endsWith(u'/') ? pastaSchemas : pastaSchemas + u'/';
    transporte::ResultadoConferencia r = transporte::ConfereLeiaute(xml, pasta + QStringLiteral("eventoCTe_v4.00.xsd"));
    r.versao = QStringLiteral("4.00");
    if (!r.valido) return r;
    const char* detalhe = xml.contains("<evEPECCTe") ? "evEPECCTe" : xml.contains("<evCancCTe") ? "evCancCTe" : nullptr;
    if (!detalhe) return r;
    transporte::ResultadoConferencia d =
        transporte::ConfereLeiaute(xml, pasta + QString::fromLatin1(detalhe) + QStringLiteral("_v4.00.xsd"), detalhe);
    d.versao = QStringLiteral("4.00");
    return d;
}

QByteArray EventoProcessadoCte(const QByteArray& eventoAssinado, const QByteArray& retorno) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" "
           "versao=\"4.00\">" +
           SemDeclaracao(eventoAssinado) + SemDeclaracao(retorno) + "</procEventoCTe>";
}
