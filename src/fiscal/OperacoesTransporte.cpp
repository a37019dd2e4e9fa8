#include "fiscal/OperacoesTransporte.h"

#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/PastasFiscais.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/Sql.h"
#include "fiscal/ConferenciaTransporte.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/fiscaldoc/AssinaturaXml.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace fiscal {

namespace {

QString Q(const QString& t) { return CitaTextoSql(t); }

struct Registro {
    bool existe = false;
    QString empresa, nf, emissao, autorizacao, chave, xmlAutorizado;
    QByteArray xml;  // the last signed document
};

Registro LeRegistro(const ContextoTransporte& c, qint64 id) {
    const auto& d = Definicao(c.tipo);
    Consulta q(c.conexao);
    q.setSql(QStringLiteral("select empresa,nf,emissao,autorizacao,%1 chave,xmlautorizado,xml from %2 where %3=%4")
                 .arg(d.colunaChave, d.tabela, d.colunaId, Q(QString::number(id))));
    Registro r;
    if (!q.abre() || q.vazio()) return r;
    r.existe = true;
    r.empresa = q.campo(u"empresa").comoTextoSql();
    r.nf = q.campo(u"nf").comoTextoSql().trimmed();
    r.emissao = q.campo(u"emissao").comoTextoSql().trimmed();
    r.autorizacao = q.campo(u"autorizacao").comoTextoSql().trimmed();
    r.chave = q.campo(u"chave").comoTextoSql().trimmed();
    r.xmlAutorizado = q.campo(u"xmlautorizado").comoTextoSql();
    r.xml = q.campo(u"xml").comoTextoSql().toUtf8();
    return r;
}

// One journalled statement on the record.  Each change of the record is a
// single statement, so none needs a transaction; but every one is checked:
// a record that claims less (or more) than the authority answered would be
// sent again or printed wrongly.
// The statement and its journal rows go in one transaction (the journal is
// never apart from its unit), and the watch keeps the server's reason,
// which the activity log's own write would otherwise replace.
thread_local QString UltimaFalhaRegistro;

[[nodiscard]] bool GravaRegistro(const ContextoTransporte& c, const QString& sql) {
    UltimaFalhaRegistro.clear();
    Transacao t(*c.conexao);
    VigiaFalhasSql vigia;
    if (t.iniciada() && ExecutaSql(sql, c.conexao, false) && vigia.falhas() == 0) {
        if (t.confirma()) return true;
        UltimaFalhaRegistro = c.conexao->erro().mensagem;
        return false;
    }
    UltimaFalhaRegistro = !vigia.erro().isEmpty() ? vigia.erro() : c.conexao->erro().mensagem;
    t.desfaz();
    return false;
}

[[nodiscard]] bool Atualiza(const ContextoTransporte& c, qint64 id, const QString& atribuicoes) {
    const auto& d = Definicao(c.tipo);
    return GravaRegistro(c, QStringLiteral("update %1 set %2 where %3=%4")
                                .arg(d.tabela, atribuicoes, d.colunaId, Q(QString::number(id))));
}

// The server's reason for the last record write that failed.
QString ErroDoBanco(const ContextoTransporte&) {
    return UltimaFalhaRegistro.isEmpty() ? QStringLiteral("erro desconhecido do banco de dados") : UltimaFalhaRegistro;
}

// The message of an answer the record could not take: what the authority
// said, that the record stays as it was, and the server's reason.
QString FalhaRegistro(const ContextoTransporte& c, const QString& resposta) {
    return QStringLiteral(", %1, mas o registro não pôde ser gravado e continua como estava: %2")
        .arg(resposta, ErroDoBanco(c));
}

// Wide enough for a tab's gaps on a line or two, inside the smallest display.
constexpr int LarguraMensagemLacunas = 900;

QString Ambiente(int tpAmb) { return tpAmb == 1 ? QStringLiteral("Produção") : QStringLiteral("Homologação"); }

QString Captura(const QString& texto, const QString& padrao) {
    return QRegularExpression(padrao).match(texto).captured(1);
}

bool EventoRegistrado(int cStat) { return cStat == 134 || cStat == 135 || cStat == 136; }

QStringList LinhasEvento(const RetornoTransporte& r) {
    return {QStringLiteral("Ambiente: ") + Ambiente(r.tpAmb), QStringLiteral("Status Código: ") + QString::number(r.cStat),
            QStringLiteral("Motivo: ") + r.xMotivo};
}

// A model that could not be built: its own reason, or the record is gone.
QString FalhaDoModelo(const FalhaMontagem& falha) {
    return falha.mensagem.isEmpty() ? QStringLiteral(", registro não encontrado.") : falha.mensagem;
}

// A refusal of the schema as the person reads it, in Portuguese and naming
// the field; the validator's own words go to the activity log for whoever
// supports the shop.
QString RecusaDoLeiaute(const ContextoTransporte& c, const transporte::ResultadoConferencia& conf,
                        const QString& documento) {
    RegistraLog(c.tipo == TipoTransporte::CTe ? QStringLiteral("CTe-ERRO") : QStringLiteral("MDFe-ERRO"),
                QStringLiteral("%1 recusado pelo leiaute %2: ").arg(documento, conf.versao) + conf.erros.join(u'\n'));
    return conf.mensagem();
}

// The document built from the record, as XML, the refusal of the schema
// named by its field, or the build's own refusal.
struct Montado {
    QByteArray xml;
    QString chave;
    QString falha;
    bool lacunas = false;             // the failure lists the fields the layout requires
    std::optional<cte::Documento> cte;
};

Montado Monta(const ContextoTransporte& contexto, qint64 id, bool previa = false) {
    // The check before a number is taken uses a stand-in number and date of
    // the same form where the record has none.
    ContextoTransporte c = contexto;
    c.cte.previa = c.mdfe.previa = previa;
    // The check names an issuer's city missing from the IBGE table among
    // the other gaps; the build it reads only needs a number there.
    bool cidadeNumerica = false;
    c.emitente.codigoCidade.trimmed().toLongLong(&cidadeNumerica);
    if (previa && !cidadeNumerica) c.emitente.codigoCidade = QStringLiteral("0");
    Montado m;
    FalhaMontagem falha;
    // Every field the layout requires, all at once, before the schema names
    // the first one it refuses.
    const auto lacunas = [&](const QVector<LacunaTransporte>& l) {
        m.lacunas = !l.isEmpty();
        if (m.lacunas) m.falha = MensagemLacunas(c.tipo, l);
        return m.lacunas;
    };
    // The certificate and the authority's address go with the document's
    // gaps: a number taken and then not signed nor sent is a number lost.
    const auto envio = [&] {
        const bool epec = c.tipo == TipoTransporte::CTe && TipoEmissaoCte(c.cte.formaEmissao) == 4;
        return LacunasAssinaturaEnvio(c.tipo, c.certificado, contexto.emitente, c.cliente, epec);
    };
    // The model, its XML, key and schema check, the same steps for both layouts.
    auto gera = [&](const auto& doc, auto xml, auto chave, auto valida) {
        if (!doc) {
            m.falha = FalhaDoModelo(falha);
            return;
        }
        m.xml = xml(*doc, true);
        m.chave = chave(*doc);
        const transporte::ResultadoConferencia conf = valida(m.xml, c.pastaSchemas);
        if (!conf.valido)
            m.falha = QStringLiteral(", ") + RecusaDoLeiaute(c, conf, c.tipo == TipoTransporte::CTe ? QStringLiteral("CT-e")
                                                                                                  : QStringLiteral("MDF-e"));
    };
    if (c.tipo == TipoTransporte::CTe) {
        auto doc = MontaModeloCte(*c.conexao, id, c.emitente, c.cte, &falha);
        if (doc && previa && lacunas(LacunasCte(*c.conexao, id, *doc, contexto.emitente, c.cte) + envio())) return m;
        // The authority refuses a CT-e without its QR code; the schema alone
        // lets it through.
        if (doc && doc->qrCodCTe.isEmpty()) {
            m.falha = QStringLiteral(", o endereço do QR Code do CT-e (UF %1) não está configurado.")
                          .arg(c.emitente.ufWebService);
            return m;
        }
        // In EPEC the reader of the QR code has no authorisation to look up:
        // the issuer signs the key instead.
        if (doc && doc->ide.tpEmis == 4) {
            doc->qrCodCTe = cte::TextoQrCodeCteAssinado(
                doc->qrCodCTe, c.certificado.assinaSha1Base64(cte::ChaveDocumento(*doc).toLatin1()));
            if (doc->qrCodCTe.isEmpty()) {
                m.falha = QStringLiteral(", não foi possível assinar o QR Code do CT-e em EPEC com o certificado.");
                return m;
            }
        }
        gera(doc, cte::GeraXmlCte, cte::ChaveDocumento, cte::ValidaXmlCte);
        m.cte = doc;
    } else {
        const auto doc = MontaModeloMdfe(*c.conexao, id, c.emitente, c.mdfe, &falha);
        if (doc && previa && lacunas(LacunasMdfe(*c.conexao, id, *doc, contexto.emitente) + envio())) return m;
        gera(doc, mdfe::GeraXmlMdfe, mdfe::ChaveDocumento, mdfe::ValidaXmlMdfe);
    }
    return m;
}

[[nodiscard]] bool GravaArquivo(const QString& caminho, const QByteArray& conteudo) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size() && f.flush();
}

QString ArquivoDocumento(const ContextoTransporte& c, const QString& chave) {
    if (c.tipo == TipoTransporte::CTe)
        return QDir(c.pastaPrograma).filePath(PastaCte() + u'/' + chave + QStringLiteral("-cte.xml"));
    return QDir(c.pastaPrograma).filePath(PastaNfe() + u'/' + chave);
}

// The processed document (document and authorisation protocol) kept in the
// document's file; empty when the file holds none.  It outlives a record
// write that failed after the authorisation: the send refuses to go again
// while it is there and the record does not say so, and the consultation
// puts it back into the record.
QByteArray ProcessadoGuardado(const ContextoTransporte& c, const QString& chave) {
    if (chave.size() != 44) return {};
    QFile f(ArquivoDocumento(c, chave));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray xml = f.readAll();
    const bool processado = xml.contains(c.tipo == TipoTransporte::CTe ? "<cteProc" : "<mdfeProc") &&
                            xml.contains("<cStat>100</cStat>") && xml.contains("<nProt>");
    return processado ? xml : QByteArray();
}

// The EPEC of a CT-e as the contingency authority registered it (the event
// and its answer), kept beside the document's file; empty when none was.
QString ArquivoEpec(const ContextoTransporte& c, const QString& chave) {
    return QDir(c.pastaPrograma).filePath(PastaCte() + u'/' + chave + QStringLiteral("-epec.xml"));
}

QByteArray EpecGuardado(const ContextoTransporte& c, const QString& chave) {
    if (c.tipo != TipoTransporte::CTe || chave.size() != 44) return {};
    QFile f(ArquivoEpec(c, chave));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray xml = f.readAll();
    const QString cStat = Captura(QString::fromUtf8(xml), QStringLiteral("(?s)<retEventoCTe[^>]*>.*?<cStat>(\\d+)</cStat>"));
    return xml.contains("<tpEvento>110113</tpEvento>") && xml.contains(chave.toLatin1()) && EventoRegistrado(cStat.toInt())
               ? xml
               : QByteArray();
}

ResultadoTransporte Evento(const ContextoTransporte& c, EventoTransporte e) {
    ResultadoTransporte r;
    e.modelo = c.tipo == TipoTransporte::CTe ? ModeloTransporte::CTe : ModeloTransporte::MDFe;
    e.cOrgao = CodigoEstadoIbge(c.emitente.ufWebService).toInt();
    e.tpAmb = c.tipo == TipoTransporte::CTe ? c.cte.ambiente : c.mdfe.ambiente;
    e.CNPJ = SoNumeros(c.emitente.cnpj);
    e.dhEvento = QDateTime::currentDateTime();
    e.nSeqEvento = 1;
    const ResultadoAssinatura assinado = AssinaXml(GeraXmlEventoTransporte(e), c.certificado);
    if (!assinado.ok) {
        r.mensagem = QStringLiteral(", não foi possível assinar o evento: ") + assinado.erro;
        return r;
    }
    r.retorno = c.cliente->evento(assinado.xml);
    if (r.retorno.comunicou && EventoRegistrado(r.retorno.cStat)) {
        EventoImpressao p;
        p.tipo = c.tipo;
        p.tpEvento = e.tpEvento;
        p.chave = e.chave;
        p.cnpj = e.CNPJ;
        p.nProtDocumento = e.nProt;
        p.nProtEvento = r.retorno.nProt;
        p.dhEvento = e.dhEvento;
        p.dhRegistro = r.retorno.dhRecbto;
        p.tpAmb = r.retorno.tpAmb;
        p.cStat = r.retorno.cStat;
        p.xMotivo = r.retorno.xMotivo;
        p.xJust = e.xJust;
        p.dtEnc = e.dtEnc;
        p.cUFEnc = e.cUFEnc;
        p.cMunEnc = e.cMunEnc;
        r.evento = p;
    }
    return r;
}

EventoTransporte NovoEvento(const QString& chave, const QString& tpEvento, const QString& nProt) {
    EventoTransporte e;
    e.chave = chave;
    e.tpEvento = tpEvento;
    e.nProt = nProt;
    return e;
}

// The event signed and sent with the authority's answer in `r`; false with
// `r.mensagem` set when it could not be signed or did not reach the authority.
bool EventoEntregue(const ContextoTransporte& c, const EventoTransporte& e, ResultadoTransporte& r) {
    r = Evento(c, e);
    if (!r.mensagem.isEmpty()) return false;
    if (!r.retorno.comunicou) {
        r.mensagem = r.retorno.erro;
        return false;
    }
    return true;
}

}  // namespace

ClienteTransporte ClienteDoContexto(const ContextoTransporte& c) {
    const bool cte = c.tipo == TipoTransporte::CTe;
    ClienteTransporte cli(cte ? ModeloTransporte::CTe : ModeloTransporte::MDFe,
                          CodigoEstadoIbge(c.emitente.ufWebService).toInt(), c.emitente.ufWebService,
                          cte ? c.cte.ambiente : c.mdfe.ambiente, cte ? TipoEmissaoCte(c.cte.formaEmissao) : 1);
    cli.setCertificado(c.certificado);
    return cli;
}

QString DescricaoEventoTransporte(const QString& tpEvento) {
    if (tpEvento == u"110111") return QStringLiteral("Cancelamento");
    if (tpEvento == u"110113") return QStringLiteral("EPEC");
    if (tpEvento == u"110112") return QStringLiteral("Encerramento");
    return tpEvento;
}

QString StatusDaConsulta(int cStat) {
    if (cStat == 100) return QStringLiteral("Autorizado");
    if (cStat == 101 || cStat == 135) return QStringLiteral("Cancelado");
    if (cStat == 132) return QStringLiteral("Encerramento");
    return {};
}

namespace {

// The authority's answer to a signed document: authorised, the processed
// document goes to its file and the record; otherwise the record is left
// "Pendente" (when it had no status) and the number stays for the next send.
ResultadoTransporte TrataAutorizacao(const ContextoTransporte& c, qint64 id, const Registro& reg, const QString& chave,
                                     const QByteArray& assinado, ResultadoTransporte r) {
    const int tpAmb = c.tipo == TipoTransporte::CTe ? c.cte.ambiente : c.mdfe.ambiente;
    if (r.retorno.comunicou && r.retorno.cStatProtocolo == 100) {
        r.xmlAutorizado = DocumentoProcessadoTransporte(
            c.tipo == TipoTransporte::CTe ? ModeloTransporte::CTe : ModeloTransporte::MDFe, assinado,
            r.retorno.xmlProtocolo);
        // The file first: it is what stops a second send should the record
        // not take the answer.
        const QString arquivo = ArquivoDocumento(c, chave);
        const bool guardado = GravaArquivo(arquivo, r.xmlAutorizado);
        if (!Atualiza(c, id, QStringLiteral("xmlautorizado=%1, autorizacao='Autorizado', ambiente=%2")
                                 .arg(Q(QString::fromUtf8(r.xmlAutorizado)), Q(Ambiente(tpAmb))))) {
            r.mensagem = FalhaRegistro(c, QStringLiteral("a SEFAZ autorizou o documento (protocolo %1)").arg(r.retorno.nProt)) +
                         (guardado ? QStringLiteral("\nO XML autorizado foi guardado em %1; use \"Consultar\" para "
                                                    "atualizar o registro antes de qualquer outro envio.")
                                         .arg(arquivo)
                                   : QStringLiteral("\nO XML autorizado também não pôde ser guardado em %1; use "
                                                    "\"Consultar\" para atualizar o registro.")
                                         .arg(arquivo));
            r.ofereceConsulta = true;
            return r;
        }
        r.ok = true;
        r.autorizacao = QStringLiteral("Autorizado");
        r.titulo = QStringLiteral("Sucesso");
        r.mensagem = QStringLiteral(", documento autorizado: ") + r.retorno.xMotivoProtocolo;
        if (!guardado) r.mensagem += QStringLiteral("\nAtenção: o arquivo %1 não pôde ser gravado.").arg(arquivo);
        return r;
    }
    if (!r.retorno.comunicou) r.mensagem = r.retorno.erro;
    else if (r.retorno.cStatProtocolo) r.mensagem = QStringLiteral("%1 - %2").arg(r.retorno.cStatProtocolo).arg(r.retorno.xMotivoProtocolo);
    else r.mensagem = QStringLiteral("%1 - %2").arg(r.retorno.cStat).arg(r.retorno.xMotivo);
    if (reg.autorizacao.isEmpty()) {
        if (Atualiza(c, id, QStringLiteral("autorizacao='Pendente'"))) r.autorizacao = QStringLiteral("Pendente");
        else r.mensagem += QStringLiteral("\nO registro não pôde ser marcado como pendente: ") + ErroDoBanco(c);
    }
    // A document already processed stays in its file untouched.
    if (c.tipo == TipoTransporte::CTe && ProcessadoGuardado(c, chave).isEmpty() &&
        !GravaArquivo(ArquivoDocumento(c, chave), assinado))
        r.mensagem += QStringLiteral("\nO arquivo %1 não pôde ser gravado.").arg(ArquivoDocumento(c, chave));
    return r;
}

// What the contingency authority keeps of the CT-e: its values, the taker
// named by its code, the route and the issue date-time.
DadosEpec DadosEpecDoDocumento(const cte::Documento& d) {
    DadosEpec p;
    p.vICMS = transporte::Decimal(d.imp.vICMS);
    p.vTPrest = transporte::Decimal(d.vTPrest);
    p.vCarga = transporte::Decimal(d.vCarga.value_or(Dinheiro()));
    p.toma = d.ide.toma;
    const std::optional<cte::Participante>* participantes[] = {&d.rem, &d.exped, &d.receb, &d.dest, &d.ide.toma4};
    const std::optional<cte::Participante>& t = *participantes[p.toma >= 0 && p.toma <= 4 ? p.toma : 0];
    if (t) {
        p.tomaUF = t->endereco.UF;
        p.tomaCNPJCPF = !t->CNPJ.isEmpty() ? t->CNPJ : t->CPF;
        p.tomaIE = t->IE.trimmed();
    }
    p.modal = d.ide.modal;
    p.UFIni = d.ide.UFIni;
    p.UFFim = d.ide.UFFim;
    p.tpCTe = d.ide.tpCTe;
    p.dhEmi = d.ide.dhEmi;
    return p;
}

// The EPEC of a signed CT-e (emission form 4), to the contingency authority.
// Registered: the event and its answer go to the key's EPEC file, which is
// what later sends the stored document, as it was signed, to the state's
// own authority; the record stays "Pendente" and the DACTE may be printed.
// The EPEC of the built CT-e, unsigned, or why it cannot go: a taker
// without document or state, or a field its schema refuses.
struct EpecMontado {
    QByteArray xml;
    QString falha;
};

EpecMontado MontaEpec(const ContextoTransporte& c, const Montado& montado) {
    EpecMontado m;
    EventoTransporte e;
    e.modelo = ModeloTransporte::CTe;
    e.tpEvento = QStringLiteral("110113");
    e.chave = montado.chave;
    e.cOrgao = CodigoEstadoIbge(c.emitente.ufWebService).toInt();
    e.tpAmb = c.cte.ambiente;
    e.CNPJ = SoNumeros(c.emitente.cnpj);
    e.dhEvento = QDateTime::currentDateTime();
    e.xJust = c.cte.motivoContingencia.trimmed();
    e.epec = DadosEpecDoDocumento(*montado.cte);
    if (e.epec.tomaCNPJCPF.isEmpty() || e.epec.tomaUF.isEmpty()) {
        m.falha = QStringLiteral(", o EPEC precisa do CNPJ ou CPF e da UF do tomador do serviço: preencha o "
                                 "participante que o tipo de tomador indica.");
        return m;
    }
    m.xml = GeraXmlEventoTransporte(e);
    const transporte::ResultadoConferencia conf = ValidaXmlEventoCte(m.xml, c.pastaSchemas);
    if (!conf.valido)
        m.falha = QStringLiteral(", o EPEC não pode ser enviado: ") + RecusaDoLeiaute(c, conf, QStringLiteral("EPEC"));
    return m;
}

ResultadoTransporte RegistraEpec(const ContextoTransporte& c, qint64 id, const Registro& reg, const Montado& montado) {
    ResultadoTransporte r;
    const EpecMontado epec = MontaEpec(c, montado);
    if (!epec.falha.isEmpty()) {
        r.mensagem = epec.falha;
        return r;
    }
    const QByteArray& xml = epec.xml;
    const ResultadoAssinatura assinado = AssinaXml(xml, c.certificado);
    if (!assinado.ok) {
        r.mensagem = QStringLiteral(", não foi possível assinar o EPEC: ") + assinado.erro;
        return r;
    }
    r.retorno = c.cliente->eventoEpec(assinado.xml);
    if (!r.retorno.comunicou || !EventoRegistrado(r.retorno.cStat)) {
        r.mensagem = !r.retorno.comunicou ? r.retorno.erro
                                          : QStringLiteral("EPEC: %1 - %2").arg(r.retorno.cStat).arg(r.retorno.xMotivo);
        if (reg.autorizacao.isEmpty()) {
            if (Atualiza(c, id, QStringLiteral("autorizacao='Pendente'"))) r.autorizacao = QStringLiteral("Pendente");
            else r.mensagem += QStringLiteral("\nO registro não pôde ser marcado como pendente: ") + ErroDoBanco(c);
        }
        return r;
    }
    const QString arquivo = ArquivoEpec(c, montado.chave);
    if (!GravaArquivo(arquivo, EventoProcessadoCte(assinado.xml, r.retorno.xmlResposta))) {
        // Without the file the next send would build a new document instead
        // of sending the one the contingency authority registered.
        r.mensagem = QStringLiteral(", o EPEC foi registrado (protocolo %1), mas o arquivo %2 não pôde ser gravado; "
                                    "guarde o XML do CT-e antes de enviá-lo de novo.")
                         .arg(r.retorno.nProt, arquivo);
        return r;
    }
    QString falhaRegistro;
    if (reg.autorizacao.isEmpty()) {
        if (Atualiza(c, id, QStringLiteral("autorizacao='Pendente'"))) r.autorizacao = QStringLiteral("Pendente");
        else falhaRegistro = QStringLiteral("\nO registro não pôde ser marcado como pendente: ") + ErroDoBanco(c);
    }
    r.ok = true;
    r.titulo = QStringLiteral("Sucesso");
    r.mensagem = QStringLiteral(", EPEC registrado pela SVC (protocolo %1). O DACTE pode ser impresso; o CT-e fica "
                                "pendente e será enviado à SEFAZ autorizadora no próximo envio, quando ela voltar a "
                                "atender.")
                     .arg(r.retorno.nProt) +
                 falhaRegistro;
    return r;
}

}  // namespace

ResultadoTransporte EnviaTransporte(const ContextoTransporte& c, qint64 id) {
    ResultadoTransporte r;
    const auto& def = Definicao(c.tipo);
    Registro reg = LeRegistro(c, id);
    if (!reg.existe) {
        r.mensagem = QStringLiteral(", registro não encontrado.");
        return r;
    }
    // An authorised document sent again would only be refused as a duplicate.
    if (reg.autorizacao.compare(QStringLiteral("Autorizado"), Qt::CaseInsensitive) == 0) {
        r.mensagem = QStringLiteral(", este documento já está autorizado e não pode ser enviado novamente. "
                                    "Use \"Consultar\" para conferir a sua situação.");
        r.ofereceConsulta = true;
        return r;
    }
    // Authorised before, but the record did not take the answer: it must be
    // repaired by the consultation, not sent again.
    const bool semResposta =
        reg.autorizacao.isEmpty() || reg.autorizacao.compare(QStringLiteral("Pendente"), Qt::CaseInsensitive) == 0;
    if (semResposta && !ProcessadoGuardado(c, reg.chave).isEmpty()) {
        r.mensagem = QStringLiteral(", a SEFAZ já autorizou este documento (chave %1), mas o registro não foi atualizado. "
                                    "Use \"Consultar\" para atualizar o registro; ele não será enviado novamente.")
                         .arg(reg.chave);
        r.ofereceConsulta = true;
        return r;
    }
    int tpEmis = 1;
    if (c.tipo == TipoTransporte::CTe) {
        tpEmis = TipoEmissaoCte(c.cte.formaEmissao);
        // A CT-e whose EPEC was registered goes to the state's authority as it
        // was signed then: the same key and form the EPEC announced.  A new
        // build would be another document.
        if (!EpecGuardado(c, reg.chave).isEmpty() && reg.xml.contains("<tpEmis>4</tpEmis>") &&
            reg.xml.contains(reg.chave.toLatin1())) {
            if (tpEmis == 7 || tpEmis == 8) {
                r.mensagem = QStringLiteral(", este CT-e teve o EPEC registrado e só pode ser enviado à SEFAZ "
                                            "autorizadora: escolha \"1 = Normal\" ou \"4 = EPEC\" nas configurações.");
                return r;
            }
            if (c.progresso) c.progresso(QStringLiteral("Iniciando envio..."));
            r.retorno = c.cliente->autoriza(reg.xml, 1);
            return TrataAutorizacao(c, id, reg, reg.chave, reg.xml, r);
        }
        if (tpEmis == 5) {
            r.mensagem = QStringLiteral(", o envio em contingência FSDA não está disponível: escolha \"1 = Normal\", "
                                        "\"4 = EPEC\" ou uma SVC nas configurações.");
            return r;
        }
    } else if (c.versaoDf == 0) {
        r.mensagem = QStringLiteral(", a versão 1.00 do MDF-e não é mais aceita pela SEFAZ: escolha a versão 3.00 nas "
                                    "configurações.");
        return r;
    }

    // The schema is asked before a number is taken: a record it cannot take
    // keeps its blank number.
    Montado previa = Monta(c, id, true);
    if (!previa.falha.isEmpty()) {
        r.mensagem = previa.falha;
        if (previa.lacunas) r.largura = LarguraMensagemLacunas;
        return r;
    }
    // The EPEC's layout knows the normal CT-e only, and its taker must be
    // identified; both are asked before a number is taken.
    if (tpEmis == 4 && previa.cte) {
        if (previa.cte->ide.tpCTe != 0) {
            r.mensagem = QStringLiteral(", em EPEC só o CT-e do tipo \"Normal\" pode ser emitido: aguarde a SEFAZ "
                                        "autorizadora para enviar este CT-e.");
            return r;
        }
        const EpecMontado epec = MontaEpec(c, previa);
        if (!epec.falha.isEmpty()) {
            r.mensagem = epec.falha;
            return r;
        }
    }

    QStringList numeracao;
    if (reg.nf.isEmpty()) {
        const QString numero = ProximoNumero(reg.empresa, def.contador, def.tabela, c.conexao);
        if (numero.isEmpty()) {
            r.mensagem = QStringLiteral(", não foi possível obter o próximo número do documento.");
            return r;
        }
        numeracao << QStringLiteral("nf=%1").arg(Q(numero));
    }
    if (reg.emissao.isEmpty()) numeracao << QStringLiteral("emissao=now()");
    if (!numeracao.isEmpty() && !Atualiza(c, id, numeracao.join(QStringLiteral(", ")))) {
        r.mensagem = QStringLiteral(", não foi possível gravar o número e a data de emissão do documento: ") + ErroDoBanco(c);
        return r;
    }

    const Montado montado = Monta(c, id);
    if (!montado.falha.isEmpty()) {
        r.mensagem = montado.falha;
        return r;
    }
    const ResultadoAssinatura assinado = AssinaXml(montado.xml, c.certificado);
    if (!assinado.ok) {
        r.mensagem = QStringLiteral(", não foi possível assinar o documento: ") + assinado.erro;
        return r;
    }
    // The key is stored before the trip: it is what a later consultation asks for.
    if (!Atualiza(c, id, QStringLiteral("%1=%2, xml=%3")
                             .arg(def.colunaChave, Q(montado.chave), Q(QString::fromUtf8(assinado.xml))))) {
        r.mensagem = QStringLiteral(", não foi possível gravar a chave e o XML assinado; o documento não foi enviado: ") +
                     ErroDoBanco(c);
        return r;
    }
    if (tpEmis == 4) return RegistraEpec(c, id, reg, montado);

    if (c.progresso) c.progresso(QStringLiteral("Iniciando envio..."));
    r.retorno = c.cliente->autoriza(assinado.xml, 1);
    return TrataAutorizacao(c, id, reg, montado.chave, assinado.xml, r);
}

ResultadoTransporte ConsultaTransporte(const ContextoTransporte& c, qint64 id) {
    ResultadoTransporte r;
    const Registro reg = LeRegistro(c, id);
    if (!reg.existe) {
        r.mensagem = QStringLiteral(", registro não encontrado.");
        return r;
    }
    r.retorno = c.cliente->consulta(reg.chave);
    if (!r.retorno.comunicou) {
        r.mensagem = r.retorno.erro;
        return r;
    }
    r.ok = true;
    const QString status = StatusDaConsulta(r.retorno.cStat);
    QString falhaRegistro;
    if (!status.isEmpty()) {
        QString atribuicoes = QStringLiteral("autorizacao=%1, ambiente=%2").arg(Q(status), Q(Ambiente(r.retorno.tpAmb)));
        // An authorisation whose answer the record missed is put back from
        // the document's file, protocol included.
        const QByteArray guardado = reg.xmlAutorizado.trimmed().isEmpty() && status == u"Autorizado"
                                        ? ProcessadoGuardado(c, reg.chave)
                                        : QByteArray();
        if (!guardado.isEmpty()) atribuicoes += QStringLiteral(", xmlautorizado=%1").arg(Q(QString::fromUtf8(guardado)));
        if (Atualiza(c, id, atribuicoes)) {
            r.autorizacao = status;
        } else {
            r.ok = false;
            falhaRegistro = QStringLiteral("\n\nO registro não pôde ser gravado e continua como estava: ") + ErroDoBanco(c);
        }
    }
    r.mensagem = QStringList{QStringLiteral("Ambiente: ") + Ambiente(r.retorno.tpAmb),
                             QStringLiteral("Versão aplicativo: ") + r.retorno.verAplic,
                             QStringLiteral("Status Código: ") + QString::number(r.retorno.cStat),
                             QStringLiteral("Motivo: ") + r.retorno.xMotivo, QStringLiteral("UF: ") + r.retorno.cUF,
                             QStringLiteral("Data hora recebimento: ") + r.retorno.dhRecbto.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                             QStringLiteral("Protocolo: ") + r.retorno.nProt,
                             QStringLiteral("Dados msn: ") + QString::fromUtf8(r.retorno.xmlEnviado)}
                     .join(u'\n') +
                 falhaRegistro;
    return r;
}

ResultadoTransporte CancelaTransporte(const ContextoTransporte& c, qint64 id, const QString& motivo) {
    ResultadoTransporte r;
    const QString justificativa = motivo.trimmed();
    // The authority refuses a shorter reason; it is not worth the trip.
    if (justificativa.size() < 15) {
        r.mensagem = QStringLiteral(", o motivo do cancelamento deve ter no mínimo 15 caracteres (digitados: %1).")
                         .arg(justificativa.size());
        return r;
    }
    const Registro reg = LeRegistro(c, id);
    if (!reg.existe) {
        r.mensagem = QStringLiteral(", registro não encontrado.");
        return r;
    }
    const QString xml = reg.xmlAutorizado;
    const QString chave = c.tipo == TipoTransporte::CTe ? Captura(xml, QStringLiteral("Id=\"CTe(\\d{44})\""))
                                                        : SoNumeros(reg.chave);
    const QString nProt = Captura(xml, QStringLiteral("<nProt>(\\d+)</nProt>"));
    if (xml.trimmed().isEmpty() || chave.size() != 44 || nProt.isEmpty()) {
        r.mensagem = QStringLiteral(", o documento não tem XML autorizado com protocolo: não pode ser cancelado.");
        return r;
    }
    EventoTransporte e = NovoEvento(chave, QStringLiteral("110111"), nProt);
    e.xJust = justificativa;
    if (!EventoEntregue(c, e, r)) return r;
    const RetornoTransporte& ret = r.retorno;
    const QStringList linhas = LinhasEvento(ret);
    if (EventoRegistrado(ret.cStat)) {
        if (ret.cStat == 135 || ret.cStat == 101) {
            if (!Atualiza(c, id, QStringLiteral("autorizacao='Cancelado', xmlcancelado=%1, ambiente=%2")
                                     .arg(Q(xml), Q(Ambiente(ret.tpAmb))))) {
                r.mensagem = FalhaRegistro(c, QStringLiteral("a SEFAZ registrou o cancelamento (protocolo %1)").arg(ret.nProt)) +
                             QStringLiteral("\nUse \"Consultar\" para atualizar o registro.");
                return r;
            }
            r.autorizacao = QStringLiteral("Cancelado");
            r.titulo = QStringLiteral("Sucesso");
        }
        r.ok = true;
        r.mensagem = linhas.join(u'\n');
        return r;
    }
    // The authority refuses a second cancellation as a duplicate event: the
    // document is cancelled all the same.
    if (ret.xMotivo.toUpper().contains(QStringLiteral("DUPLICIDADE DE EVENTO"))) {
        if (!Atualiza(c, id, QStringLiteral("autorizacao='Cancelado', ambiente=%1").arg(Q(Ambiente(ret.tpAmb))))) {
            r.mensagem = FalhaRegistro(c, QStringLiteral("o documento já foi cancelado na SEFAZ"));
            return r;
        }
        r.autorizacao = QStringLiteral("Cancelado");
        r.mensagem = QStringLiteral("Documento já foi cancelado: \r\n") + ret.xMotivo;
        return r;
    }
    r.mensagem = linhas.join(u'\n');
    return r;
}

ResultadoTransporte EncerraMdfe(const ContextoTransporte& c, qint64 id) {
    ResultadoTransporte r;
    const Registro reg = LeRegistro(c, id);
    const QString xml = reg.xmlAutorizado;
    const QString chave = Captura(xml, QStringLiteral("Id=\"MDFe(\\d{44})\""));
    const QString nProt = Captura(xml, QStringLiteral("<nProt>(\\d+)</nProt>"));
    const QString cMun = Captura(xml, QStringLiteral("<cMunDescarga>(\\d{7})</cMunDescarga>"));
    if (!reg.existe || chave.isEmpty() || nProt.isEmpty() || cMun.isEmpty()) {
        r.mensagem = QStringLiteral(", o manifesto não tem XML autorizado com protocolo: não pode ser encerrado.");
        return r;
    }
    EventoTransporte e = NovoEvento(chave, QStringLiteral("110112"), nProt);
    e.dtEnc = QDate::currentDate();
    e.cMunEnc = cMun;
    e.cUFEnc = cMun.left(2).toInt();
    if (!EventoEntregue(c, e, r)) return r;
    const RetornoTransporte& ret = r.retorno;
    if (EventoRegistrado(ret.cStat) || ret.cStat == 132) {
        if (!Atualiza(c, id, QStringLiteral("autorizacao='Encerrado'"))) {
            r.mensagem = FalhaRegistro(c, QStringLiteral("a SEFAZ registrou o encerramento"));
            return r;
        }
        r.autorizacao = QStringLiteral("Encerrado");
        r.ok = EventoRegistrado(ret.cStat);
        r.mensagem = LinhasEvento(ret).join(u'\n');
        return r;
    }
    if (ret.xMotivo.toUpper().contains(QStringLiteral("DUPLICIDADE DE EVENTO"))) {
        if (!Atualiza(c, id, QStringLiteral("autorizacao='Encerrado'"))) {
            r.mensagem = FalhaRegistro(c, QStringLiteral("o manifesto já foi encerrado na SEFAZ"));
            return r;
        }
        r.autorizacao = QStringLiteral("Encerrado");
        r.mensagem = QStringLiteral("Documento já foi encerrado: \r\n") + ret.xMotivo;
        return r;
    }
    r.mensagem = LinhasEvento(ret).join(u'\n');
    return r;
}

ResultadoNaoEncerrados ConsultaNaoEncerrados(const ContextoTransporte& c, const DialogosNaoEncerrados& dialogos) {
    ResultadoNaoEncerrados res;
    res.consulta = c.cliente->naoEncerrados(SoNumeros(c.emitente.cnpj));
    const RetornoTransporte& q = res.consulta;
    if (!q.comunicou) {
        res.linhas << QStringLiteral("Ambiente: ") << QStringLiteral("Status Código: ") << QStringLiteral("Motivo: ") + q.erro;
        return res;
    }
    res.linhas << QStringLiteral("Ambiente: ") + Ambiente(q.tpAmb) << QStringLiteral("Status Código: ") + QString::number(q.cStat);
    RetornoTransporte ultimoEvento;
    QString uf, municipio;
    const QString separador = QStringLiteral("\n\r");
    for (const MdfeNaoEncerrado& m : q.naoEncerrados) {
        const QString texto =
            QStringLiteral("Foi encontrado manifesto sem encerrar, deseja encerrar o manifesto a abaixo listado, lembrando que "
                           "será necessário informar a UF e Código do municipio de encerramento? ") +
            separador + QStringLiteral("Chave: ") + m.chave + separador + QStringLiteral("nProt: ") + m.nProt + u'\n' +
            QStringLiteral("Ambiente: ") + (ultimoEvento.comunicou ? Ambiente(ultimoEvento.tpAmb) : QString()) + u'\n' +
            QStringLiteral("Status Código: ") + (ultimoEvento.comunicou ? QString::number(ultimoEvento.cStat) : QString()) +
            u'\n' + QStringLiteral("Motivo: ") + ultimoEvento.xMotivo;
        if (!dialogos.pergunta(texto)) continue;
        const auto ufDigitada = dialogos.entrada(QStringLiteral("Encerramento sem XML"),
                                                 QStringLiteral("UF do estado de Encerramento: "), uf);
        if (!ufDigitada) {
            res.cancelado = true;
            return res;
        }
        uf = *ufDigitada;
        const auto municipioDigitado = dialogos.entrada(QStringLiteral("Encerramento sem XML"),
                                                        QStringLiteral("Cód. município IBGE de Encerramento: "), municipio);
        if (!municipioDigitado) {
            res.cancelado = true;
            return res;
        }
        municipio = *municipioDigitado;
        EventoTransporte e = NovoEvento(m.chave, QStringLiteral("110112"), m.nProt);
        e.dtEnc = QDate::currentDate();
        e.cUFEnc = CodigoEstadoIbge(uf.trimmed().toUpper()).toInt();
        e.cMunEnc = QString::number(municipio.trimmed().toLongLong());
        const ResultadoTransporte ev = Evento(c, e);
        ultimoEvento = ev.retorno;
        if (ev.retorno.comunicou && (EventoRegistrado(ev.retorno.cStat) || ev.retorno.cStat == 132)) {
            if (!GravaRegistro(c, QStringLiteral("update danfemdfe set Autorizacao='Encerrado' where chv_mdfe=%1")
                                      .arg(Q(m.chave))))
                res.linhas << QStringLiteral("Manifesto %1 encerrado na SEFAZ, mas o registro não pôde ser gravado: %2")
                                  .arg(m.chave, ErroDoBanco(c));
            else res.encerradas << m.chave;
            if (ev.evento && dialogos.registrado) dialogos.registrado(*ev.evento);
        }
        if (!ev.retorno.comunicou || !EventoRegistrado(ev.retorno.cStat))
            res.linhas << LinhasEvento(ev.retorno);
    }
    return res;
}

MarcasImpressao MarcasDaImpressao(TipoTransporte tipo, const QString& autorizacao) {
    MarcasImpressao m;
    const QString a = autorizacao.trimmed();
    m.cancelado = a == u"Cancelado";
    if (tipo == TipoTransporte::MDFe && !m.cancelado) m.encerrado = a == u"Encerrado" || a == u"Encerramento";
    return m;
}

ImpressaoTransporte PreparaImpressao(const ContextoTransporte& contexto, qint64 id) {
    ImpressaoTransporte p;
    const Registro reg = LeRegistro(contexto, id);
    if (!reg.existe) {
        p.mensagem = QStringLiteral(", registro não encontrado.");
        return p;
    }
    ContextoTransporte c = contexto;
    c.cte.previa = c.mdfe.previa = true;
    FalhaMontagem falha;
    if (c.tipo == TipoTransporte::CTe) {
        p.cte = MontaModeloCte(*c.conexao, id, c.emitente, c.cte, &falha);
        if (p.cte) p.chave = cte::ChaveDocumento(*p.cte);
    } else {
        p.mdfe = MontaModeloMdfe(*c.conexao, id, c.emitente, c.mdfe, &falha);
        if (p.mdfe) p.chave = mdfe::ChaveDocumento(*p.mdfe);
    }
    if (!p.cte && !p.mdfe) {
        p.mensagem = FalhaDoModelo(falha);
        return p;
    }
    // The authorised document's key is the one the authority knows.
    const QString autorizada = Captura(reg.xmlAutorizado, QStringLiteral("Id=\"(?:CTe|MDFe)(\\d{44})\""));
    if (!autorizada.isEmpty()) p.chave = autorizada;
    p.nProt = Captura(reg.xmlAutorizado, QStringLiteral("<nProt>(\\d+)</nProt>"));
    p.dhRecbto = QDateTime::fromString(Captura(reg.xmlAutorizado, QStringLiteral("<dhRecbto>([^<]+)</dhRecbto>")), Qt::ISODate);
    p.marcas = MarcasDaImpressao(c.tipo, reg.autorizacao);
    if (p.cte) {
        // The authorised document prints the text the authority received; a
        // document stored without one prints none.
        const QString guardado = Captura(reg.xmlAutorizado, QStringLiteral("<qrCodCTe>(?:<!\\[CDATA\\[)?([^<\\]]+)"));
        p.qrCode = reg.xmlAutorizado.trimmed().isEmpty() ? p.cte->qrCodCTe
                                                          : QString(guardado).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // Before its authorisation, a CT-e in EPEC prints the document the
        // contingency authority registered (its key, its signed QR code) and
        // the EPEC's protocol: that DACTE is what travels with the cargo.
        const QByteArray epec = reg.xmlAutorizado.trimmed().isEmpty() ? EpecGuardado(c, reg.chave) : QByteArray();
        if (!epec.isEmpty() && reg.xml.contains("<tpEmis>4</tpEmis>")) {
            const QString xml = QString::fromUtf8(reg.xml);
            p.chave = reg.chave;
            p.qrCode = Captura(xml, QStringLiteral("<qrCodCTe>(?:<!\\[CDATA\\[)?([^<\\]]+)"))
                           .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            const QString ret = QString::fromUtf8(epec.mid(epec.indexOf("<retEventoCTe")));
            p.nProt = Captura(ret, QStringLiteral("<nProt>(\\d+)</nProt>"));
            p.dhRecbto = QDateTime::fromString(Captura(ret, QStringLiteral("<dhRegEvento>([^<]+)</dhRegEvento>")), Qt::ISODate);
        }
    }
    return p;
}

}  // namespace fiscal
