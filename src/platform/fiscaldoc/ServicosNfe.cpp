#include "platform/fiscaldoc/ServicosNfe.h"

#include "platform/fiscaldoc/DocumentoNfe.h"
#include "platform/fiscaldoc/EnderecosServicos.h"
#include "platform/fiscaldoc/LibXml.h"
#include "platform/sys/ArquivoIni.h"

#include <QHash>
#include <QThread>

using namespace fiscaldoc_detalhe;

namespace {

const char* const Ns = "http://www.portalfiscal.inf.br/nfe";

struct DadosServico {
    const char* wsdl;   // the nfeDadosMsg namespace
    const char* metodo;
};

DadosServico Dados(ServicoNfe s) {
    switch (s) {
    case ServicoNfe::Status: return {"NFeStatusServico4", "nfeStatusServicoNF"};
    case ServicoNfe::Autorizacao: return {"NFeAutorizacao4", "nfeAutorizacaoLote"};
    case ServicoNfe::RetAutorizacao: return {"NFeRetAutorizacao4", "nfeRetAutorizacaoLote"};
    case ServicoNfe::Consulta: return {"NFeConsultaProtocolo4", "nfeConsultaNF"};
    case ServicoNfe::Evento: return {"NFeRecepcaoEvento4", "nfeRecepcaoEvento"};
    case ServicoNfe::Inutilizacao: return {"NFeInutilizacao4", "nfeInutilizacaoNF"};
    }
    return {"", ""};
}

QString Escapa(const QString& t) { return t.toHtmlEscaped(); }

QString TextoFilho(xmlNode* pai, const char* nome) {
    if (!pai) return {};
    for (xmlNode* n = pai->children; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, X(nome))) {
            xmlChar* t = xmlNodeGetContent(n);
            QString r = Q(t);
            xmlFree(t);
            return r;
        }
    }
    return {};
}

}  // namespace

QString NomeServico(ServicoNfe s) {
    switch (s) {
    case ServicoNfe::Status: return QStringLiteral("StatusServico");
    case ServicoNfe::Autorizacao: return QStringLiteral("Autorizacao");
    case ServicoNfe::RetAutorizacao: return QStringLiteral("RetAutorizacao");
    case ServicoNfe::Consulta: return QStringLiteral("ConsultaProtocolo");
    case ServicoNfe::Evento: return QStringLiteral("RecepcaoEvento");
    case ServicoNfe::Inutilizacao: return QStringLiteral("Inutilizacao");
    }
    return {};
}

QString NomeServicoTabela(ServicoNfe s) {
    switch (s) {
    case ServicoNfe::Status: return QStringLiteral("NfeStatusServico");
    case ServicoNfe::Autorizacao: return QStringLiteral("NfeAutorizacao");
    case ServicoNfe::RetAutorizacao: return QStringLiteral("NfeRetAutorizacao");
    case ServicoNfe::Consulta: return QStringLiteral("NfeConsultaProtocolo");
    case ServicoNfe::Evento: return QStringLiteral("RecepcaoEvento");
    case ServicoNfe::Inutilizacao: return QStringLiteral("NfeInutilizacao");
    }
    return {};
}

QString ChaveEnderecoServico(const QString& documento, const QString& uf, int ambiente, ServicoNfe servico) {
    return documento + u'.' + uf.toUpper() + u'.' + QString::number(ambiente) + u'.' + NomeServico(servico);
}

QString EnderecoServico(const ArquivoIni& ini, const QString& documento, const QString& uf, int ambiente,
                        ServicoNfe servico) {
    return ini.le(QStringLiteral("WebServices"), ChaveEnderecoServico(documento, uf, ambiente, servico)).trimmed();
}

ClienteNfe::ClienteNfe(QString documento, int cUF, QString uf, int ambiente)
    : documento_(std::move(documento)), uf_(std::move(uf)), cUF_(cUF), ambiente_(ambiente) {}

void ClienteNfe::setEndereco(ServicoNfe servico, const QString& url) { enderecos_.insert(int(servico), url); }

void ClienteNfe::setCertificado(const CertificadoA1& certificado) {
    conexao_.certificadoPem = certificado.certificadoPem();
    conexao_.chavePem = certificado.chavePem();
}

QString ClienteNfe::endereco(ServicoNfe servico) const {
    if (auto it = enderecos_.constFind(int(servico)); it != enderecos_.constEnd()) return *it;
    const int modelo = documento_.compare(u"NFCe", Qt::CaseInsensitive) == 0 ? 65 : 55;
    if (configuracao_) {
        // In contingency the state's own address would reach the authority
        // that is down: only one given for the contingency authority counts.
        const QString dono = contingencia_ ? EnderecosServicosPadrao().autorizador(modelo, uf_, true) : uf_;
        const QString url = dono.isEmpty() ? QString() : EnderecoServico(*configuracao_, documento_, dono, ambiente_, servico);
        if (!url.isEmpty()) return url;
    }
    return EnderecosServicosPadrao().endereco(modelo, uf_, ambiente_, NomeServicoTabela(servico), contingencia_).url;
}

namespace {
FaseServicoNfe FaseDoServico(ServicoNfe servico, const QByteArray& mensagem) {
    switch (servico) {
    case ServicoNfe::Status: return FaseServicoNfe::Status;
    case ServicoNfe::Autorizacao: return FaseServicoNfe::Envio;
    case ServicoNfe::RetAutorizacao: return FaseServicoNfe::Recibo;
    case ServicoNfe::Consulta: return FaseServicoNfe::Consulta;
    case ServicoNfe::Inutilizacao: return FaseServicoNfe::Inutilizacao;
    case ServicoNfe::Evento:
        return mensagem.contains("<tpEvento>110111<") || mensagem.contains("<tpEvento>110112<")
                   ? FaseServicoNfe::Cancelamento
                   : FaseServicoNfe::Evento;
    }
    return FaseServicoNfe::Ocioso;
}
}  // namespace

RetornoNfe ClienteNfe::chama(ServicoNfe servico, const QByteArray& mensagem) const {
    const auto fase = [this](FaseServicoNfe f) {
        if (observador_) observador_(f);
    };
    fase(FaseDoServico(servico, mensagem));
    RetornoNfe r = chamaServico(servico, mensagem);
    if (servico == ServicoNfe::Autorizacao && r.comunicou) fase(FaseServicoNfe::Retorno);
    fase(FaseServicoNfe::Ocioso);
    return r;
}

RetornoNfe ClienteNfe::chamaServico(ServicoNfe servico, const QByteArray& mensagem) const {
    RetornoNfe r;
    const QString url = endereco(servico);
    if (url.isEmpty()) {
        r.falha = RespostaSoap::Falha::Outra;
        const EnderecosServicos tabela = EnderecosServicosPadrao();
        r.erro = QStringLiteral("Endereço do serviço %1 não configurado (%2).")
                     .arg(NomeServico(servico), ChaveEnderecoServico(documento_, uf_, ambiente_, servico));
        if (!tabela.carregado()) r.erro += u' ' + tabela.erro();
        return r;
    }
    const DadosServico d = Dados(servico);
    const QByteArray ns = QByteArray("http://www.portalfiscal.inf.br/nfe/wsdl/") + d.wsdl;
    const QByteArray corpo = "<nfeDadosMsg xmlns=\"" + ns + "\">" + SemDeclaracao(mensagem) + "</nfeDadosMsg>";
    const RespostaSoap resposta =
        EnviaSoap(url, QString::fromLatin1(ns + '/' + d.metodo), EnvelopeSoap12(corpo), conexao_);
    r.falha = resposta.falha;
    r.erro = resposta.erro;
    r.detalhe = resposta.detalhe;
    if (!resposta.ok()) return r;

    Doc doc = LeDoc(resposta.corpo);
    xmlNode* resultado = doc ? Procura(xmlDocGetRootElement(doc.get()), "nfeResultMsg") : nullptr;
    xmlNode* ret = nullptr;
    if (resultado)
        for (xmlNode* n = resultado->children; n && !ret; n = n->next)
            if (n->type == XML_ELEMENT_NODE) ret = n;
    if (!ret) {
        r.falha = RespostaSoap::Falha::Outra;
        r.erro = QStringLiteral("Resposta do serviço sem retorno (HTTP %1).").arg(resposta.statusHttp);
        r.xmlResposta = resposta.corpo;
        return r;
    }
    r.comunicou = true;
    r.xmlResposta = XmlNo(doc.get(), ret);
    r.cStat = TextoFilho(ret, "cStat").toInt();
    r.xMotivo = TextoFilho(ret, "xMotivo");
    r.dhRecbto = QDateTime::fromString(TextoFilho(ret, "dhRecbto"), Qt::ISODate);
    r.nRec = TextoFilho(ret, "nRec");
    if (xmlNode* recibo = Procura(ret->children, "infRec")) {
        r.nRec = TextoFilho(recibo, "nRec");
        r.tMed = TextoFilho(recibo, "tMed").toInt();
    }
    xmlNode* protocolo = nullptr;
    for (const char* nome : {"protNFe", "retEvento", "infInut"}) {
        if ((protocolo = Procura(ret->children, nome))) break;
    }
    if (protocolo) {
        r.xmlProtocolo = XmlNo(doc.get(), protocolo);
        xmlNode* inf = xmlStrEqual(protocolo->name, X("infInut")) ? protocolo : Procura(protocolo->children, "infProt");
        if (!inf) inf = Procura(protocolo->children, "infEvento");
        if (inf) {
            r.cStatProtocolo = TextoFilho(inf, "cStat").toInt();
            r.xMotivoProtocolo = TextoFilho(inf, "xMotivo");
            r.nProt = TextoFilho(inf, "nProt");
            r.digVal = TextoFilho(inf, "digVal");
            r.chave = TextoFilho(inf, "chNFe");
            if (!r.dhRecbto.isValid())
                r.dhRecbto = QDateTime::fromString(TextoFilho(inf, inf == protocolo ? "dhRecbto" : "dhRegEvento"),
                                                   Qt::ISODate);
        }
        // The voiding answers in infInut itself: its status is the answer's.
        if (inf == protocolo) {
            r.cStat = r.cStatProtocolo;
            r.xMotivo = r.xMotivoProtocolo;
        }
    }
    return r;
}

RetornoNfe ClienteNfe::status() const {
    const QByteArray m = QStringLiteral("<consStatServ xmlns=\"%1\" versao=\"4.00\"><tpAmb>%2</tpAmb><cUF>%3</cUF>"
                                        "<xServ>STATUS</xServ></consStatServ>")
                             .arg(QString::fromLatin1(Ns))
                             .arg(ambiente_)
                             .arg(cUF_)
                             .toUtf8();
    return chama(ServicoNfe::Status, m);
}

RetornoNfe ClienteNfe::autoriza(const QByteArray& nfeAssinada, qint64 idLote, bool sincrono) const {
    const QByteArray m = "<enviNFe xmlns=\"" + QByteArray(Ns) + "\" versao=\"4.00\"><idLote>" +
                         QByteArray::number(idLote) + "</idLote><indSinc>" + (sincrono ? "1" : "0") +
                         "</indSinc>" + SemDeclaracao(nfeAssinada) + "</enviNFe>";
    const RetornoNfe envio = chama(ServicoNfe::Autorizacao, m);
    // Even a synchronous batch may be taken for later processing: its
    // result is then asked for by the receipt.
    if (!envio.comunicou || envio.cStat != 103 || envio.nRec.isEmpty() || espera_.tentativas < 1) return envio;
    const auto pausa = [this](int ms) {
        if (ms <= 0) return;
        if (pausa_)
            pausa_(ms);
        else
            QThread::msleep(ulong(ms));
    };
    RetornoNfe recibo;
    for (int i = 0; i < espera_.tentativas; ++i) {
        pausa(i > 0 ? espera_.intervaloMs : espera_.ajustar && envio.tMed > 0 ? envio.tMed * 1000 : espera_.aguardarMs);
        recibo = consultaRecibo(envio.nRec);
        // 105: still being processed; asked again.
        if (!recibo.comunicou || recibo.cStat != 105) break;
    }
    recibo.nRec = envio.nRec;
    recibo.tMed = envio.tMed;
    return recibo;
}

RetornoNfe ClienteNfe::consultaRecibo(const QString& nRec) const {
    const QByteArray m = QStringLiteral("<consReciNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>%2</tpAmb><nRec>%3</nRec>"
                                        "</consReciNFe>")
                             .arg(QString::fromLatin1(Ns))
                             .arg(ambiente_)
                             .arg(Escapa(nRec))
                             .toUtf8();
    return chama(ServicoNfe::RetAutorizacao, m);
}

RetornoNfe ClienteNfe::consulta(const QString& chave) const {
    const QByteArray m = QStringLiteral("<consSitNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>%2</tpAmb>"
                                        "<xServ>CONSULTAR</xServ><chNFe>%3</chNFe></consSitNFe>")
                             .arg(QString::fromLatin1(Ns))
                             .arg(ambiente_)
                             .arg(Escapa(chave))
                             .toUtf8();
    return chama(ServicoNfe::Consulta, m);
}

RetornoNfe ClienteNfe::evento(const QByteArray& eventoAssinado, qint64 idLote) const {
    const QByteArray m = "<envEvento xmlns=\"" + QByteArray(Ns) + "\" versao=\"1.00\"><idLote>" +
                         QByteArray::number(idLote) + "</idLote>" + SemDeclaracao(eventoAssinado) + "</envEvento>";
    return chama(ServicoNfe::Evento, m);
}

RetornoNfe ClienteNfe::inutiliza(const QByteArray& inutAssinada) const {
    return chama(ServicoNfe::Inutilizacao, SemDeclaracao(inutAssinada));
}

QByteArray GeraXmlEvento(const EventoNfe& e) {
    const QString seq = QString::number(e.nSeqEvento);
    const QString id = QStringLiteral("ID") + e.tpEvento + e.chave + seq.rightJustified(2, u'0');
    QString det = QStringLiteral("<descEvento>%1</descEvento>").arg(Escapa(e.descEvento));
    if (!e.nProt.isEmpty()) det += QStringLiteral("<nProt>%1</nProt>").arg(Escapa(e.nProt));
    if (!e.xJust.isEmpty()) det += QStringLiteral("<xJust>%1</xJust>").arg(Escapa(e.xJust));
    if (!e.xCorrecao.isEmpty())
        det += QStringLiteral("<xCorrecao>%1</xCorrecao><xCondUso>A Carta de Correção é disciplinada pelo § 1º-A do "
                              "art. 7º do Convênio S/N, de 15 de dezembro de 1970 e pode ser utilizada para "
                              "regularização de erro ocorrido na emissão de documento fiscal, desde que o erro não "
                              "esteja relacionado com: I - as variáveis que determinam o valor do imposto tais como: "
                              "base de cálculo, alíquota, diferença de preço, quantidade, valor da operação ou da "
                              "prestação; II - a correção de dados cadastrais que implique mudança do remetente ou do "
                              "destinatário; III - a data de emissão ou de saída.</xCondUso>")
                   .arg(Escapa(e.xCorrecao));
    const QString cnpjOuCpf = e.CNPJ.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    return QStringLiteral("<evento xmlns=\"%1\" versao=\"1.00\"><infEvento Id=\"%2\"><cOrgao>%3</cOrgao>"
                          "<tpAmb>%4</tpAmb><%5>%6</%5><chNFe>%7</chNFe><dhEvento>%8</dhEvento>"
                          "<tpEvento>%9</tpEvento><nSeqEvento>%10</nSeqEvento><verEvento>1.00</verEvento>"
                          "<detEvento versao=\"1.00\">%11</detEvento></infEvento></evento>")
        .arg(QString::fromLatin1(Ns), id, QString::number(e.cOrgao), QString::number(e.tpAmb), cnpjOuCpf,
             Escapa(e.CNPJ), Escapa(e.chave), nfe::DataHoraXml(e.dhEvento), Escapa(e.tpEvento))
        .arg(seq, det)
        .toUtf8();
}

QByteArray GeraXmlInutilizacao(const InutilizacaoNfe& i) {
    const QString ano = QString::number(i.ano % 100).rightJustified(2, u'0');
    const QString id = QStringLiteral("ID") + QString::number(i.cUF).rightJustified(2, u'0') + ano + i.CNPJ +
                       QString::number(i.mod).rightJustified(2, u'0') + QString::number(i.serie).rightJustified(3, u'0') +
                       QString::number(i.nNFIni).rightJustified(9, u'0') + QString::number(i.nNFFin).rightJustified(9, u'0');
    return QStringLiteral("<inutNFe xmlns=\"%1\" versao=\"4.00\"><infInut Id=\"%2\"><tpAmb>%3</tpAmb>"
                          "<xServ>INUTILIZAR</xServ><cUF>%4</cUF><ano>%5</ano><CNPJ>%6</CNPJ><mod>%7</mod>"
                          "<serie>%8</serie><nNFIni>%9</nNFIni><nNFFin>%10</nNFFin><xJust>%11</xJust>"
                          "</infInut></inutNFe>")
        .arg(QString::fromLatin1(Ns), id, QString::number(i.tpAmb), QString::number(i.cUF), ano, Escapa(i.CNPJ),
             QString::number(i.mod), QString::number(i.serie), QString::number(i.nNFIni))
        .arg(QString::number(i.nNFFin), Escapa(i.xJust))
        .toUtf8();
}
