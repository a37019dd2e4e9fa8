/*
 * Answers the note service's requests inside the test process. The constructor hooks responde into
 * sefaz, and each request that reaches it is unpacked, checked, answered by method and path, and
 * then logged. A DPS that passes becomes a note in notas_, which later GETs and events look up by
 * key, so a test must issue a note before it can fetch or cancel it. trava_ guards the log, the
 * notes and, inside the handler, rejeicoes and proximoNumero.
 */
#include "support/NfseNacionalTeste.h"
#include "support/AutoridadeFiscalTeste.h"

#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/Certificado.h"
#include "platform/fiscaldoc/ValidadorXsd.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <zlib.h>

namespace {

QString PastaNacional() { return QStringLiteral(ZELVAR_SCHEMAS_DIR "/nfse-nacional-1.00/"); }

// Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own zlib
// ones. The zeroed z_stream selects zlib's default allocator.
QByteArray GzipNacional(const QByteArray& dados) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    // deflateBound gives the worst-case size for this input, so one deflate call with Z_FINISH can
    // write everything without a loop. The unused tail is cut off afterwards by total_out.
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))) + 32, '\0');
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    deflate(&z, Z_FINISH);
    saida.resize(int(z.total_out));
    deflateEnd(&z);
    return saida;
}

// Returns the first group of the first match, or an empty string when nothing matches. The
// patterns are matched against the raw text, so white space between tags such as <prest> and
// <CNPJ> would prevent a match.
QString Captura(const QByteArray& xml, const QString& padrao) {
    return QRegularExpression(padrao).match(QString::fromUtf8(xml)).captured(1);
}

QByteArray Json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QJsonObject Cabecalho() {
    QJsonObject o;
    o.insert(QStringLiteral("tipoAmbiente"), 2);
    o.insert(QStringLiteral("versaoAplicativo"), QStringLiteral("SefinNacional-TESTE"));
    // Converting to a fixed offset makes Qt::ISODate write the "-03:00" suffix, whatever the time
    // zone of the machine running the tests.
    o.insert(QStringLiteral("dataHoraProcessamento"),
             QDateTime::currentDateTime().toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate));
    return o;
}

AutoridadeFiscalTeste::RespostaHttp Erros(int status, const QList<QPair<QString, QString>>& erros) {
    QJsonObject o = Cabecalho();
    QJsonArray lista;
    for (const auto& [codigo, descricao] : erros) {
        QJsonObject e;
        e.insert(QStringLiteral("Codigo"), codigo);
        e.insert(QStringLiteral("Descricao"), descricao);
        e.insert(QStringLiteral("Complemento"), QString());
        lista.append(e);
    }
    o.insert(QStringLiteral("erros"), lista);
    return {status, "application/json", Json(o)};
}

}  // namespace

NfseNacionalTeste::NfseNacionalTeste() {
    // The handler keeps a plain pointer to this object, so the object must stay in place as long
    // as sefaz can call it.
    sefaz.defineHttp(QStringLiteral("/SefinNacional/nfse"),
                     [this](const QByteArray& metodo, const QByteArray& caminho, const QByteArray& corpo) {
                         return responde(metodo, caminho, corpo);
                     });
}

ConfiguracaoConexao NfseNacionalTeste::conexao(const CertificadoA1& certificado) const {
    ConfiguracaoConexao c;
    c.arquivoCa = sefaz.arquivoCa();
    c.certificadoPem = certificado.certificadoPem();
    c.chavePem = certificado.chavePem();
    c.tempoRespostaMs = 10000;
    return c;
}

// Hands out a copy made under the lock, so the caller can walk it while responde appends.
QList<RequisicaoNfseNacional> NfseNacionalTeste::requisicoes() const {
    std::lock_guard<std::mutex> g(trava_);
    return requisicoes_;
}

AutoridadeFiscalTeste::RespostaHttp NfseNacionalTeste::responde(const QByteArray& metodo, const QByteArray& caminho,
                                                               const QByteArray& corpo) {
    RequisicaoNfseNacional req;
    req.metodo = QString::fromLatin1(metodo);
    req.caminho = QString::fromLatin1(caminho);
    req.json = corpo;
    const QJsonObject o = QJsonDocument::fromJson(corpo).object();
    req.chavesJson = o.keys();
    AutoridadeFiscalTeste::RespostaHttp r;
    // The number of parts picks the branch: /SefinNacional/nfse gives 2, with a key 3, and with a
    // key and "eventos" 4.
    const QStringList partes = req.caminho.split(u'/', Qt::SkipEmptyParts);  // SefinNacional, nfse, [key, eventos]
    const auto desempacota = [&](const QString& campo, const QString& xsd) {
        const QJsonValue v = o.value(campo);
        // Strict decoding: one bad Base64 character yields no result, so req.xml stays empty and
        // schemaValido is false.
        const auto b = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (b) req.xml = GunzipTeste(*b);
        const ResultadoValidacao val = ValidaXml(req.xml, PastaNacional() + xsd);
        req.schemaValido = !req.xml.isEmpty() && val.valido;
        req.errosSchema = val.erros;
        req.assinaturaValida = VerificaAssinaturaXml(req.xml);
    };
    if (metodo == "POST" && partes.size() == 2) {
        desempacota(QStringLiteral("dpsXmlGZipB64"), QStringLiteral("DPS_v1.00.xsd"));
        QList<QPair<QString, QString>> rejeitar;
        {
            // The planned refusals are taken and cleared in one step, so they serve a single DPS.
            // They are used up even when one of the checks below replaces them.
            std::lock_guard<std::mutex> g(trava_);
            rejeitar = rejeicoes;
            rejeicoes.clear();
        }
        // Real defects win over the planned refusals, and the earliest failure names the code: an
        // empty XML would also fail the schema, so it is tested first.
        if (req.xml.isEmpty()) rejeitar = {{QStringLiteral("E1235"), QStringLiteral("Falha na descompactação do DPS")}};
        else if (!req.schemaValido) rejeitar = {{QStringLiteral("E1229"), QStringLiteral("Falha no schema XML do DPS")}};
        else if (!req.assinaturaValida) rejeitar = {{QStringLiteral("E0714"), QStringLiteral("Assinatura inválida")}};
        if (!rejeitar.isEmpty()) {
            r = Erros(400, rejeitar);
        } else {
            // These two start the key, whose length adds up to 7 + 2 + 14 + 13 + 4 + 9 + 1 = 50
            // digits. A failed capture would shorten it.
            const QString cnpj = Captura(req.xml, QStringLiteral("<prest><CNPJ>(\\d{14})</CNPJ>"));
            const QString cMun = Captura(req.xml, QStringLiteral("<cLocEmi>(\\d{7})</cLocEmi>"));
            QString numero;
            {
                // Reading and advancing happen under one lock, so two accepted DPS cannot share a
                // number. With "1" set, this note gets 1 and the next 2; a refused DPS uses none.
                std::lock_guard<std::mutex> g(trava_);
                numero = proximoNumero;
                proximoNumero = QString::number(proximoNumero.toLongLong() + 1);
            }
            // municipality, environment, kind of registration, registration,
            // number (13), year and month, a code (9) and a check digit.
            const QString chave = cMun + QStringLiteral("22") + cnpj + numero.rightJustified(13, u'0') +
                                  QDate::currentDate().toString(QStringLiteral("yyMM")) + QStringLiteral("123456789") +
                                  QStringLiteral("0");
            QByteArray dps = req.xml;
            // An XML declaration is only allowed at the very start of a document, so it has to go
            // before the DPS is placed inside the note.
            if (dps.startsWith("<?xml")) dps = dps.mid(dps.indexOf("?>") + 2).trimmed();
            const QByteArray nota = "<NFSe xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.00\"><infNFSe Id=\"NFS" +
                                    chave.toLatin1() + "\"><nNFSe>" + numero.toLatin1() + "</nNFSe>" + dps +
                                    "</infNFSe></NFSe>";
            {
                std::lock_guard<std::mutex> g(trava_);
                notas_.insert(chave, nota);
            }
            QJsonObject a = Cabecalho();
            a.insert(QStringLiteral("idDps"), Captura(req.xml, QStringLiteral("Id=\"(DPS\\d{42})\"")));
            a.insert(QStringLiteral("chaveAcesso"), chave);
            a.insert(QStringLiteral("nfseXmlGZipB64"), QString::fromLatin1(GzipNacional(nota).toBase64()));
            r = {201, "application/json", Json(a)};
        }
    } else if (metodo == "GET" && partes.size() == 3) {
        QByteArray nota;
        {
            std::lock_guard<std::mutex> g(trava_);
            nota = notas_.value(partes.at(2));
        }
        // Stored notes are never empty, so an empty value can only mean an unknown key.
        if (nota.isEmpty()) {
            r = Erros(404, {{QStringLiteral("E2000"), QStringLiteral("NFS-e não encontrada")}});
        } else {
            QJsonObject a = Cabecalho();
            a.insert(QStringLiteral("chaveAcesso"), partes.at(2));
            a.insert(QStringLiteral("nfseXmlGZipB64"), QString::fromLatin1(GzipNacional(nota).toBase64()));
            r = {200, "application/json", Json(a)};
        }
    } else if (metodo == "POST" && partes.size() == 4 && partes.at(3) == u"eventos") {
        // Events neither consume rejeicoes nor change notas_: a GET after a cancellation still
        // returns the note as it was issued.
        desempacota(QStringLiteral("pedidoRegistroEventoXmlGZipB64"), QStringLiteral("pedRegEvento_v1.00.xsd"));
        bool conhecida = false;
        {
            std::lock_guard<std::mutex> g(trava_);
            // The key must belong to a note issued here and also appear in the signed request, so
            // that path and body speak of the same note.
            conhecida = notas_.contains(partes.at(2));
        }
        if (!req.schemaValido || !req.assinaturaValida)
            r = Erros(400, {{QStringLiteral("E1229"), QStringLiteral("Falha no schema XML ou na assinatura do evento")}});
        else if (!conhecida || !req.xml.contains(partes.at(2).toLatin1()))
            r = Erros(400, {{QStringLiteral("E0840"), QStringLiteral("NFS-e não encontrada para o evento")}});
        else {
            QByteArray pedido = req.xml;
            if (pedido.startsWith("<?xml")) pedido = pedido.mid(pedido.indexOf("?>") + 2).trimmed();
            const QByteArray evento =
                "<evento xmlns=\"http://www.sped.fazenda.gov.br/nfse\" versao=\"1.00\"><infEvento Id=\"EVT" +
                partes.at(2).toLatin1() + "101101001\"><ambGer>2</ambGer><nSeqEvento>1</nSeqEvento>" + pedido +
                "</infEvento></evento>";
            QJsonObject a = Cabecalho();
            a.insert(QStringLiteral("eventoXmlGZipB64"), QString::fromLatin1(GzipNacional(evento).toBase64()));
            r = {201, "application/json", Json(a)};
        }
    } else {
        r = Erros(404, {{QStringLiteral("E0000"), QStringLiteral("Recurso não encontrado")}});
    }
    req.status = r.status;
    {
        // Logged only now, when the status is known, but before the answer is returned: a client
        // that has its answer will find its request in requisicoes().
        std::lock_guard<std::mutex> g(trava_);
        requisicoes_.append(req);
    }
    return r;
}
