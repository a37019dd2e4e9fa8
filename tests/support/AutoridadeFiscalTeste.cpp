#include "support/AutoridadeFiscalTeste.h"

#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/ValidadorXsd.h"
#include "support/CertificadosTeste.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <zlib.h>

#include <chrono>
#include <csignal>

QByteArray GunzipTeste(const QByteArray& dados) {
    if (dados.size() < 18) return {};
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    QByteArray saida;
    char bloco[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = sizeof bloco;
        rc = inflate(&z, Z_NO_FLUSH);
        saida.append(bloco, int(sizeof bloco - z.avail_out));
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? saida : QByteArray();
}

namespace {


const char* const NsNfe = "http://www.portalfiscal.inf.br/nfe";

QString Motivo(int cStat) {
    static const QHash<int, QString> m{
        {100, QStringLiteral("Autorizado o uso da NF-e")},
        {101, QStringLiteral("Cancelamento de NF-e homologado")},
        {102, QStringLiteral("Inutilizacao de numero homologado")},
        {103, QStringLiteral("Lote recebido com sucesso")},
        {104, QStringLiteral("Lote processado")},
        {105, QStringLiteral("Lote em processamento")},
        {106, QStringLiteral("Lote nao localizado")},
        {107, QStringLiteral("Servico em Operacao")},
        {108, QStringLiteral("Servico Paralisado Momentaneamente (curto prazo)")},
        {110, QStringLiteral("Uso Denegado")},
        {128, QStringLiteral("Lote de Evento Processado")},
        {135, QStringLiteral("Evento registrado e vinculado a NF-e")},
        {204, QStringLiteral("Rejeicao: Duplicidade de NF-e")},
        {972, QStringLiteral("Rejeicao: Obrigatoria as informacoes do responsavel tecnico")},
        {217, QStringLiteral("Rejeicao: NF-e nao consta na base de dados da SEFAZ")},
        {225, QStringLiteral("Rejeicao: Falha no Schema XML")},
        {297, QStringLiteral("Rejeicao: Assinatura difere do calculado")},
        {301, QStringLiteral("Uso Denegado: Irregularidade fiscal do emitente")},
        {302, QStringLiteral("Uso Denegado: Irregularidade fiscal do destinatario")},
        {539, QStringLiteral("Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso")},
        {573, QStringLiteral("Rejeicao: Duplicidade de Evento")},
    };
    return m.value(cStat, QStringLiteral("Rejeicao"));
}

QString Captura(const QByteArray& xml, const QString& padrao) {
    const auto m = QRegularExpression(padrao).match(QString::fromUtf8(xml));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString Agora() { return QDateTime::currentDateTime().toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate); }

QString Cabecalho(int cStat) {
    return QStringLiteral("<tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE</verAplic><cStat>%1</cStat><xMotivo>%2</xMotivo>")
        .arg(cStat)
        .arg(Motivo(cStat));
}

bool LeTudo(SSL* ssl, QByteArray& pedido) {
    char buf[16384];
    qsizetype fimCabecalho = -1;
    qsizetype tamanho = -1;
    for (;;) {
        if (fimCabecalho < 0) {
            fimCabecalho = pedido.indexOf("\r\n\r\n");
            if (fimCabecalho >= 0) {
                const QString cab = QString::fromLatin1(pedido.left(fimCabecalho)).toLower();
                const auto m = QRegularExpression(QStringLiteral("content-length:\\s*(\\d+)")).match(cab);
                tamanho = m.hasMatch() ? m.captured(1).toLongLong() : 0;
            }
        }
        if (fimCabecalho >= 0 && pedido.size() >= fimCabecalho + 4 + tamanho) return true;
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) return false;
        pedido.append(buf, n);
    }
}

}  // namespace

AutoridadeFiscalTeste::AutoridadeFiscalTeste(const QString& pastaSchemas)
    : pastaSchemas_(pastaSchemas.isEmpty() ? QStringLiteral(ZELVAR_SCHEMAS_DIR "/nfe-4.00") : pastaSchemas) {
    schemas_ = {{QStringLiteral("consStatServ"), QStringLiteral("consStatServ_v4.00.xsd")},
                {QStringLiteral("enviNFe"), QStringLiteral("enviNFe_v4.00.xsd")},
                {QStringLiteral("consSitNFe"), QStringLiteral("consSitNFe_v4.00.xsd")},
                {QStringLiteral("consReciNFe"), QStringLiteral("consReciNFe_v4.00.xsd")},
                {QStringLiteral("envEvento:110111"), QStringLiteral("envEventoCancNFe_v1.00.xsd")},
                {QStringLiteral("envEvento:110110"), QStringLiteral("envCCe_v1.00.xsd")},
                {QStringLiteral("envEvento"), QStringLiteral("envEvento_v1.00.xsd")},
                {QStringLiteral("inutNFe"), QStringLiteral("inutNFe_v4.00.xsd")}};
    // A client that gave up (a time-out) must not take the test program down
    // when the answer is written to its closed connection.
    std::signal(SIGPIPE, SIG_IGN);
    const CertificadosTeste& c = CertificadosTeste::padrao();
    if (!c.ok) {
        erro_ = c.erro;
        return;
    }
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    ctx_ = ctx;
    if (SSL_CTX_use_certificate_file(ctx, c.servidorPem.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, c.servidorChave.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_load_verify_locations(ctx, c.caPem.toLocal8Bit().constData(), nullptr) != 1) {
        erro_ = QStringLiteral("certificados do servidor de teste");
        return;
    }
    // The authority serves only clients with a certificate of its CA.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);

    escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int sim = 1;
    ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 16) != 0) {
        ::close(escuta_);
        escuta_ = -1;
        erro_ = QStringLiteral("porta de escuta");
        return;
    }
    socklen_t n = sizeof a;
    ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n);
    porta_ = ntohs(a.sin_port);
    fio_ = std::thread([this] { atende(); });
}

AutoridadeFiscalTeste::~AutoridadeFiscalTeste() {
    para();
    if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

void AutoridadeFiscalTeste::para() {
    parar_ = true;
    if (fio_.joinable()) fio_.join();
    if (escuta_ >= 0) {
        ::close(escuta_);
        escuta_ = -1;
    }
}

QString AutoridadeFiscalTeste::url(const QString& servico) const {
    return QStringLiteral("https://localhost:%1/%2").arg(porta_).arg(servico);
}

QString AutoridadeFiscalTeste::arquivoCa() const { return CertificadosTeste::padrao().caPem; }

void AutoridadeFiscalTeste::roteiro(const QString& mensagem, RespostaRoteiro resposta) {
    std::lock_guard<std::mutex> g(trava_);
    roteiros_[mensagem].append(resposta);
}

void AutoridadeFiscalTeste::defineSchema(const QString& mensagem, const QString& arquivoXsd) {
    std::lock_guard<std::mutex> g(trava_);
    schemas_.insert(mensagem, arquivoXsd);
}

void AutoridadeFiscalTeste::defineResposta(const QString& mensagem, GeradorResposta gerador) {
    std::lock_guard<std::mutex> g(trava_);
    geradores_.insert(mensagem, std::move(gerador));
}

void AutoridadeFiscalTeste::defineHttp(const QString& prefixo, GeradorHttp gerador) {
    std::lock_guard<std::mutex> g(trava_);
    geradoresHttp_.append(qMakePair(prefixo, std::move(gerador)));
}

void AutoridadeFiscalTeste::aceitaSemCertificado(bool sim) { semCertificado_ = sim; }

void AutoridadeFiscalTeste::derrubaCada(int n) {
    std::lock_guard<std::mutex> g(trava_);
    derrubaCada_ = n;
}

void AutoridadeFiscalTeste::defineRegras(const RegrasAutoridadeTeste& regras) {
    std::lock_guard<std::mutex> g(trava_);
    regras_ = regras;
    comRegras_ = true;
}

void AutoridadeFiscalTeste::semRegras() {
    std::lock_guard<std::mutex> g(trava_);
    comRegras_ = false;
}

void AutoridadeFiscalTeste::lembraAutorizadas(bool sim) {
    std::lock_guard<std::mutex> g(trava_);
    lembra_ = sim;
}

QList<RequisicaoRegistrada> AutoridadeFiscalTeste::requisicoes() const {
    std::lock_guard<std::mutex> g(trava_);
    return requisicoes_;
}

void AutoridadeFiscalTeste::atende() {
    while (!parar_) {
        pollfd p{escuta_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int c = ::accept(escuta_, nullptr, nullptr);
        if (c < 0) continue;
        atendeConexao(c);
        ::close(c);
    }
}

void AutoridadeFiscalTeste::atendeConexao(int socket) {
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
    SSL_set_fd(ssl, socket);
    if (semCertificado_) SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    QByteArray pedido;
    const bool lido = SSL_accept(ssl) == 1 && LeTudo(ssl, pedido);
    if (lido && atendeHttp(ssl, pedido)) {
        SSL_shutdown(ssl);
    } else if (lido) {
        RequisicaoRegistrada req;
        if (X509* cli = SSL_get1_peer_certificate(ssl)) {
            char nome[512] = {};
            X509_NAME_oneline(X509_get_subject_name(cli), nome, sizeof nome);
            req.titularCliente = QString::fromUtf8(nome);
            X509_free(cli);
        }
        const qsizetype fimCab = pedido.indexOf("\r\n\r\n");
        const QByteArray cab = pedido.left(fimCab);
        const QByteArray corpo = pedido.mid(fimCab + 4);
        req.acao = Captura(cab, QStringLiteral("action=\"([^\"]*)\"")).toUtf8();
        req.caminho = cab.left(cab.indexOf("\r\n")).split(' ').value(1);
        // nfeDadosMsg, cteDadosMsg or mdfeDadosMsg, as the layout names it.
        const QString dados = Captura(corpo, QStringLiteral("<(\\w*DadosMsg)[\\s>]"));
        const QByteArray nomeDados = dados.isEmpty() ? QByteArray("nfeDadosMsg") : dados.toLatin1();
        const qsizetype ini = corpo.indexOf("<" + nomeDados);
        const qsizetype abre = corpo.indexOf('>', ini);
        const qsizetype fim = corpo.lastIndexOf("</" + nomeDados + ">");
        if (ini >= 0 && abre > ini && fim > abre) req.xml = corpo.mid(abre + 1, fim - abre - 1).trimmed();
        // The synchronous CT-e 4.00 sending carries the document compressed
        // with gzip and in Base64 as the text of cteDadosMsg.
        if (!req.xml.isEmpty() && !req.xml.startsWith('<')) {
            const QByteArray xml = GunzipTeste(QByteArray::fromBase64(req.xml, QByteArray::AbortOnBase64DecodingErrors));
            if (!xml.isEmpty()) {
                req.xml = xml;
                req.compactada = true;
            }
        }
        req.mensagem = Captura(req.xml, QStringLiteral("^\\s*<(?:\\w+:)?(\\w+)"));
        bool derruba = false;
        const QByteArray resposta = responde(req, derruba);
        const QByteArray http = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
                                "Content-Length: " + QByteArray::number(resposta.size()) +
                                "\r\nConnection: close\r\n\r\n" + resposta;
        if (!parar_ && !derruba) SSL_write(ssl, http.constData(), int(http.size()));
        if (!derruba) SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ERR_clear_error();
}

bool AutoridadeFiscalTeste::atendeHttp(void* conexao, const QByteArray& pedido) {
    const qsizetype fimLinha = pedido.indexOf("\r\n");
    const QList<QByteArray> linha = pedido.left(fimLinha).split(' ');
    if (linha.size() < 2) return false;
    const QByteArray caminho = linha.at(1);
    GeradorHttp gerador;
    {
        std::lock_guard<std::mutex> g(trava_);
        for (const auto& [prefixo, ger] : geradoresHttp_)
            if (caminho.startsWith(prefixo.toUtf8())) gerador = ger;
    }
    if (!gerador) return false;
    const qsizetype fimCab = pedido.indexOf("\r\n\r\n");
    RequisicaoRegistrada req;
    req.mensagem = QString::fromLatin1(linha.at(0) + ' ' + caminho);
    req.xml = pedido.mid(fimCab + 4);
    const RespostaHttp r = gerador(linha.at(0), caminho, req.xml);
    req.cStat = r.status;
    {
        std::lock_guard<std::mutex> g(trava_);
        requisicoes_.append(req);
    }
    const QByteArray http = "HTTP/1.1 " + QByteArray::number(r.status) + " OK\r\nContent-Type: " + r.tipo +
                            "\r\nContent-Length: " + QByteArray::number(r.corpo.size()) + "\r\nConnection: close\r\n\r\n" +
                            r.corpo;
    if (!parar_) SSL_write(static_cast<SSL*>(conexao), http.constData(), int(http.size()));
    return true;
}

QByteArray AutoridadeFiscalTeste::responde(RequisicaoRegistrada& req, bool& derruba) {
    RespostaRoteiro r;
    QString schema;
    GeradorResposta gerador;
    bool lembra = false;
    RegrasAutoridadeTeste regras;
    bool comRegras = false;
    {
        std::lock_guard<std::mutex> g(trava_);
        auto& fila = roteiros_[req.mensagem];
        if (!fila.isEmpty()) r = fila.takeFirst();
        ++contador_;
        derruba = r.derruba || (derrubaCada_ > 0 && contador_ % derrubaCada_ == 0);
        lembra = lembra_;
        regras = regras_;
        comRegras = comRegras_;
        const QString tpEvento = Captura(req.xml, QStringLiteral("<tpEvento>(\\d+)</tpEvento>"));
        schema = schemas_.value(req.mensagem + u':' + tpEvento, schemas_.value(req.mensagem));
        gerador = geradores_.value(req.mensagem);
    }
    if (!schema.isEmpty()) {
        const QString arquivo = QDir::isAbsolutePath(schema) ? schema : QDir(pastaSchemas_).filePath(schema);
        const ResultadoValidacao v = ValidaXml(req.xml, arquivo);
        req.schemaValido = v.valido;
        req.errosSchema = v.erros;
    } else {
        req.errosSchema << QStringLiteral("mensagem sem schema: %1").arg(req.mensagem);
    }
    req.assinada = req.xml.contains("Signature");
    req.assinaturaValida = req.assinada && VerificaAssinaturaXml(req.xml);

    // The answer may be held back (a service that does not answer in time).
    for (int esperado = 0; esperado < r.demoraMs && !parar_; esperado += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    if (!req.schemaValido) r = {225, -1, 0};
    else if (req.assinada && !req.assinaturaValida) r = {297, -1, 0};

    QString wsdl;
    const QString m = req.mensagem;
    const QString ns = QString::fromLatin1(NsNfe);
    QString corpo;
    auto rejeicao = [](int cStat, int sucesso) { return cStat != 0 && cStat != sucesso; };
    if (gerador) {
        corpo = QString::fromUtf8(gerador(req, r));
        wsdl = m;
    } else if (m == u"consStatServ") {
        wsdl = QStringLiteral("NFeStatusServico4");
        const int c = r.cStat ? r.cStat : 107;
        req.cStat = c;
        corpo = QStringLiteral("<retConsStatServ xmlns=\"%1\" versao=\"4.00\">%2<cUF>29</cUF><dhRecbto>%3</dhRecbto>"
                               "<tMed>1</tMed></retConsStatServ>")
                    .arg(ns, Cabecalho(c), Agora());
    } else if (m == u"enviNFe" || m == u"consReciNFe") {
        const bool recibo = m == u"consReciNFe";
        wsdl = recibo ? QStringLiteral("NFeRetAutorizacao4") : QStringLiteral("NFeAutorizacao4");
        QString nRec;
        QByteArray nota = req.xml;
        if (recibo) {
            nRec = Captura(req.xml, QStringLiteral("<nRec>(\\d+)</nRec>"));
            std::lock_guard<std::mutex> g(trava_);
            nota = lotes_.value(nRec);
        }
        const int c = r.cStat ? r.cStat : recibo && nota.isEmpty() ? 106 : 104;
        req.cStat = c;
        if (c == 103) {
            // Taken for later processing: the batch waits for its receipt's query.
            std::lock_guard<std::mutex> g(trava_);
            nRec = QStringLiteral("29260%1").arg(lotes_.size() + 1, 10, 10, QLatin1Char('0'));
            lotes_.insert(nRec, req.xml);
        }
        const QString chave = Captura(nota, QStringLiteral("Id=\"NFe(\\d{44})\""));
        const QString digVal = Captura(nota, QStringLiteral("<DigestValue>([^<]*)</DigestValue>"));
        QString prot;
        if (!rejeicao(c, 104) && r.cStatProtocolo >= 0) {
            int cp = r.cStatProtocolo ? r.cStatProtocolo : 100;
            QString motivo = r.xMotivo;
            // What no script decided the authority's own checks decide.
            if (!r.cStatProtocolo && comRegras) {
                const RejeicaoAutoridadeTeste rej = ConfereRegrasNota(nota, regras);
                if (!rej.aceita()) {
                    cp = rej.cStat;
                    motivo = rej.motivo;
                } else {
                    std::lock_guard<std::mutex> g(trava_);
                    if (autorizadas_.contains(chave)) {
                        cp = 204;
                        motivo = QStringLiteral("Rejeicao: Duplicidade de NF-e [nRec:129260000000001]");
                    }
                }
            }
            req.cStatProtocolo = cp;
            const bool comNumero = cp == 100 || cp == 110 || cp == 301 || cp == 302;
            prot = QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE</verAplic>"
                                  "<chNFe>%1</chNFe><dhRecbto>%2</dhRecbto>%3<digVal>%4</digVal><cStat>%5</cStat>"
                                  "<xMotivo>%6</xMotivo></infProt></protNFe>")
                       .arg(chave, Agora(), comNumero ? QStringLiteral("<nProt>129260000000001</nProt>") : QString(),
                            digVal, QString::number(cp), motivo.isEmpty() ? Motivo(cp) : motivo);
            if (cp == 100) {
                std::lock_guard<std::mutex> g(trava_);
                autorizadas_.insert(chave);
            }
        }
        if (recibo)
            corpo = QStringLiteral("<retConsReciNFe xmlns=\"%1\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE"
                                   "</verAplic><nRec>%2</nRec><cStat>%3</cStat><xMotivo>%4</xMotivo><cUF>29</cUF>"
                                   "<dhRecbto>%5</dhRecbto>%6</retConsReciNFe>")
                        .arg(ns, nRec, QString::number(c), Motivo(c), Agora(), prot);
        else if (c == 103)
            corpo = QStringLiteral("<retEnviNFe xmlns=\"%1\" versao=\"4.00\">%2<cUF>29</cUF><dhRecbto>%3</dhRecbto>"
                                   "<infRec><nRec>%4</nRec><tMed>%5</tMed></infRec></retEnviNFe>")
                        .arg(ns, Cabecalho(c), Agora(), nRec, QString::number(r.tMed));
        else
            corpo = QStringLiteral("<retEnviNFe xmlns=\"%1\" versao=\"4.00\">%2<cUF>29</cUF><dhRecbto>%3</dhRecbto>%4"
                                   "</retEnviNFe>")
                        .arg(ns, Cabecalho(c), Agora(), prot);
    } else if (m == u"consSitNFe") {
        wsdl = QStringLiteral("NFeConsultaProtocolo4");
        const QString chave = Captura(req.xml, QStringLiteral("<chNFe>(\\d{44})</chNFe>"));
        bool conhecida = true;
        if (lembra) {
            std::lock_guard<std::mutex> g(trava_);
            conhecida = autorizadas_.contains(chave);
        }
        const int c = r.cStat ? r.cStat : conhecida ? 100 : 217;
        req.cStat = c;
        QString prot;
        if (c == 100 || c == 101)
            prot = QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE</verAplic>"
                                  "<chNFe>%1</chNFe><dhRecbto>%2</dhRecbto><nProt>129260000000001</nProt>"
                                  "<cStat>100</cStat><xMotivo>%3</xMotivo></infProt></protNFe>")
                       .arg(chave, Agora(), Motivo(100));
        corpo = QStringLiteral("<retConsSitNFe xmlns=\"%1\" versao=\"4.00\">%2<cUF>29</cUF><dhRecbto>%3</dhRecbto>"
                               "<chNFe>%4</chNFe>%5</retConsSitNFe>")
                    .arg(ns, Cabecalho(c), Agora(), chave, prot);
    } else if (m == u"envEvento") {
        wsdl = QStringLiteral("NFeRecepcaoEvento4");
        const int c = r.cStat ? r.cStat : 128;
        req.cStat = c;
        QString ret;
        if (!rejeicao(c, 128) && r.cStatProtocolo >= 0) {
            // An event already registered (same key, type and sequence) is a
            // duplicate, as the authority answers a second cancellation.
            const QString evento = Captura(req.xml, QStringLiteral("<chNFe>(\\d{44})</chNFe>")) + u'|' +
                                   Captura(req.xml, QStringLiteral("<tpEvento>(\\d+)</tpEvento>")) + u'|' +
                                   Captura(req.xml, QStringLiteral("<nSeqEvento>(\\d+)</nSeqEvento>"));
            int ce = r.cStatProtocolo ? r.cStatProtocolo : 135;
            {
                std::lock_guard<std::mutex> g(trava_);
                if (!r.cStatProtocolo && eventos_.contains(evento)) ce = 573;
                if (ce == 135) eventos_.insert(evento);
            }
            ret = QStringLiteral("<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SEFAZ-TESTE</verAplic>"
                                 "<cOrgao>29</cOrgao><cStat>%1</cStat><xMotivo>%2</xMotivo><chNFe>%3</chNFe>"
                                 "<tpEvento>%4</tpEvento><nSeqEvento>%5</nSeqEvento><dhRegEvento>%6</dhRegEvento>%7"
                                 "</infEvento></retEvento>")
                      .arg(QString::number(ce), Motivo(ce), Captura(req.xml, QStringLiteral("<chNFe>(\\d{44})</chNFe>")),
                           Captura(req.xml, QStringLiteral("<tpEvento>(\\d+)</tpEvento>")),
                           Captura(req.xml, QStringLiteral("<nSeqEvento>(\\d+)</nSeqEvento>")), Agora(),
                           ce == 135 ? QStringLiteral("<nProt>129260000000002</nProt>") : QString());
        }
        corpo = QStringLiteral("<retEnvEvento xmlns=\"%1\" versao=\"1.00\"><idLote>%2</idLote>%3<cOrgao>29</cOrgao>%4"
                               "</retEnvEvento>")
                    .arg(ns, Captura(req.xml, QStringLiteral("<idLote>(\\d+)</idLote>")), Cabecalho(c), ret);
    } else if (m == u"inutNFe") {
        wsdl = QStringLiteral("NFeInutilizacao4");
        const int c = r.cStat ? r.cStat : 102;
        req.cStat = c;
        corpo = QStringLiteral("<retInutNFe xmlns=\"%1\" versao=\"4.00\"><infInut>%2<cUF>29</cUF><dhRecbto>%3</dhRecbto>"
                               "%4</infInut></retInutNFe>")
                    .arg(ns, Cabecalho(c), Agora(),
                         c == 102 ? QStringLiteral("<nProt>129260000000003</nProt>") : QString());
    } else {
        req.cStat = 225;
        corpo = QStringLiteral("<retorno>%1</retorno>").arg(Cabecalho(225));
        wsdl = QStringLiteral("Desconhecido");
    }
    {
        std::lock_guard<std::mutex> g(trava_);
        requisicoes_.append(req);
    }
    return ("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
            "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg "
            "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/" + wsdl + "\">" + corpo +
            "</nfeResultMsg></soap:Body></soap:Envelope>")
        .toUtf8();
}
