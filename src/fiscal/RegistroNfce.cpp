/*
 * Keeps the `danfe` record of each NFC-e or NF-e in step with what the tax authority answered, and
 * holds the service connections used to ask it. The writers fill a DadosDanfe from the screen's
 * loaded document, from its raw answer or from a backup XML, translate the answer into a status
 * text and store it; three of them then reload the screen's record from the table. The
 * consultation goes the other way: it takes the key from the stored record, asks the service, and
 * updates the movement, the record and the backup file. One connection per screen type is built on
 * demand and reused until it is replaced or forgotten.
 */
#include "fiscal/RegistroNfce.h"
#include "fiscal/GravacaoDanfe.h"
#include "movement/CamposConsulta.h"

#include "core/Arquivos.h"
#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/fiscaldoc/DocumentoNfe.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace fiscal {

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

using campos::T;

// In this setting 1 means Homologação and any other value Produção, the reverse of the NF-e
// standard's tpAmb, where 1 is production. The two must not be interchanged.
QString Ambiente(const TelaNfce& tela) {
    const ConexaoNfce& c = ConexaoDaTela(tela);
    return c.config.ambiente == 1 ? QStringLiteral("Homologação") : QStringLiteral("Produção");
}

// Reads just the first row, so callers whose filter can match several add an order and a limit. A
// failed query and an empty result both give a blank record, which ConsultarNfce detects with
// existe().
RegistroDanfe LeRegistro(const QString& sql) {
    RegistroDanfe r;
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), sql) || !q.ativo() || q.vazio()) return r;
    r.recno = T(q, u"recno");
    r.empresa = T(q, u"empresa");
    r.numero = T(q, u"numero");
    r.notafiscal = T(q, u"notafiscal");
    r.danfe = T(q, u"danfe");
    r.autorizacao = T(q, u"autorizacao");
    r.xmlx = q.campo(u"xmlx").comoBytes();
    return r;
}

// Pads to the same eight digits GravarDanfeEnvio uses, "123" becoming "00000123", so a note has
// one spelling in the table whichever way it was written.
QString Nota8(const QString& numero) { return ZerosEsquerda(TextoParaInteiro(numero), 8); }

// One kept connection per screen: the NF-e's settings and services are not the NFC-e's.
std::unique_ptr<ConexaoNfce> ConexaoGuardada[2];
// The company each kept connection was built for, under the same index: 0 for the NFC-e, 1 for the
// NF-e. Both arrays must change together, or a connection would be reused for the wrong company.
QString EmpresaGuardada[2];

}  // namespace

// Returns the status text for an answer, or "0" when it settles nothing. Only in that case is the
// answer logged and, if `mostra` is set, its reason shown. Callers must handle "0" themselves:
// GravarDanfeMovimento stores it as pending, and ConsultarNfce leaves the tables alone.
QString TestaXmL(const QByteArray& resposta, int codigo, bool mostra, int modelo) {
    const QString texto = QString::fromUtf8(resposta);
    const QString status = StatusDaResposta(codigo, texto);
    if (status != u"0") return status;
    const bool nfe = modelo == 55;
    if (!texto.isEmpty()) RegistraLog(nfe ? QStringLiteral("NFE") : QStringLiteral("NFC"), texto);
    const QString motivo = MotivoDaResposta(texto);
    if (mostra && !motivo.trimmed().isEmpty()) {
        if (nfe)
            Mensagem(UsuarioLogado + QStringLiteral(", ") + motivo, QStringLiteral("Atenção"));
        else
            MostraMensagem(UsuarioLogado + QStringLiteral(", ") + motivo, {.corTexto = 0x00FFFF});
    }
    return status;
}

// The order of the tests decides the result. DPEC and FSDA win over any code, then come denials,
// and a contingency service is named only for an authorised note: in an SVCRS mode, code 100 gives
// "SVCRS" but 302 gives "Denegada". A mode index outside the list yields an empty text and matches
// no mode.
QString StatusEnvioNfe(int formaEmissao, int cStat, const QString& motivoProtocolo) {
    const QString modo = FormasEmissao().value(formaEmissao).toUpper();
    if (modo.contains(u"DPEC")) return QStringLiteral("DPEC");
    if (modo.contains(u"FSDA")) return QStringLiteral("FSDA");
    if (cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302 || cStat == 303) return QStringLiteral("Denegada");
    // The reason text also counts, so an authorised note is recognised even when its code is
    // missing.
    const bool autorizado = cStat == 100 || cStat == 150 || motivoProtocolo.toUpper().contains(u"AUTORIZADO");
    if (!autorizado)
        return motivoProtocolo.toUpper().contains(u"CANCELAMENTO") ? QStringLiteral("Cancelada")
                                                                  : QStringLiteral("Pendente Autorização");
    if (modo.contains(u"SVCAN")) return QStringLiteral("SVCAN");
    if (modo.contains(u"SVCRS")) return QStringLiteral("SVCRS");
    if (modo.contains(u"SVCSP")) return QStringLiteral("SVCSP");
    return QStringLiteral("Autorizado");
}

// Unlike the NF-e version, the contingency mode is named only while the note is not authorised. In
// an OFFLINE mode, code 0 with an empty reason gives "NFCEOFFLINE", and once code 100 arrives the
// same note becomes "Autorizado". The reason text is trusted for authorisation only when there is
// no code at all.
QString StatusEnvioNfce(int formaEmissao, int cStat, const QString& motivoProtocolo) {
    const QString modo = FormasEmissao().value(formaEmissao).toUpper();
    const QString motivo = motivoProtocolo.toUpper();
    // "Autorizado" only with the authority's authorisation: a note of a
    // contingency mode that was never sent stays pending, so that the next
    // issue consults it and the contingency sending finds it.
    const bool autorizado = cStat == 100 || cStat == 150 || (cStat == 0 && motivo.contains(u"AUTORIZADO"));
    if (!autorizado && formaEmissao != 0) {
        if (modo.contains(u"DPEC")) return QStringLiteral("DPEC");
        if (modo.contains(u"FSDA")) return QStringLiteral("FSDA");
        if (modo.contains(u"OFFLINE")) return QStringLiteral("NFCEOFFLINE");
    }
    if (cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302 || cStat == 303) return QStringLiteral("Denegada");
    if (autorizado) return QStringLiteral("Autorizado");
    return motivo.contains(u"CANCELAMENTO") ? QStringLiteral("Cancelada") : QStringLiteral("Pendente Autorização");
}

// Stores the result of a send under the document's key. A true answer does not prove that a row
// was written, since it is also given when there was nothing to store.
bool GravarDanfeEnvio(TelaNfce& tela) {
    const DocumentoEmitido& e = tela.emitido;
    const int cStat = e.retorno.cStatProtocolo;
    // For the NF-e only authorisation and denial codes confirm the note; for the NFC-e any
    // protocol code does.
    const bool confirmado = tela.modelo == 55 ? QList<int>{100, 110, 150, 301, 302, 303}.contains(cStat) : cStat != 0;
    // In normal emission an unconfirmed note is skipped, so an NF-e rejected with some other code
    // leaves no record here. In contingency it goes on, because the record must exist before the
    // authority has answered.
    if (!e.carregado || (!confirmado && tela.formaEmissao == 0)) return true;
    const QString digitos = SoNumeros(e.chave).left(50).trimmed();
    DadosDanfe d;
    d.empresa = tela.empresa;
    d.cliente = tela.clienteBase;
    d.tipo = TipoDanfe(tela);
    d.notafiscal = ZerosEsquerda(e.documento.ide.nNF, 8);
    d.danfe = digitos + QStringLiteral("-nfe");
    d.xml = e.xml;
    d.numero = tela.numeroDocumento;
    d.ambiente = Ambiente(tela);
    d.autorizacao = tela.modelo == 55 ? StatusEnvioNfe(tela.formaEmissao, cStat, e.retorno.xMotivoProtocolo)
                                      : StatusEnvioNfce(tela.formaEmissao, cStat, e.retorno.xMotivoProtocolo);
    d.maquina = NumeroMaquina;
    // A note issued in contingency and not yet sent lives only in its record
    // and on the customer's print: a copy in the backup folder lets a lost
    // record be rebuilt with the printed key (its random numeric code).
    if (!confirmado && tela.formaEmissao != 0) {
        // The file is named after `danfe` plus ".xml", which lets GravarDanfeArquivo recover the
        // same `danfe` from the file name. A copy that cannot be written is logged and does not
        // stop the record from being saved.
        const QString pasta = JuntaCaminho(PastaPrograma(), PastaNfeBackup());
        QDir().mkpath(pasta);
        QFile f(JuntaCaminho(pasta, d.danfe + QStringLiteral(".xml")));
        if (!f.open(QIODevice::WriteOnly) || f.write(e.xml) != e.xml.size())
            RegistraLog(QStringLiteral("NFC"), QStringLiteral("cópia da nota em contingência não gravada: ") + f.fileName());
    }
    return GravaDanfeEnvio(d, digitos);
}

// Stores the record by movement number, whether or not a document is loaded, and takes the status
// from the raw answer kept in the screen.
bool GravarDanfeMovimento(TelaNfce& tela, bool mensagens, bool aguardaRetorno) {
    const QString condicaoEmpresa =
        tela.empresa.trimmed().isEmpty() ? QString() : QStringLiteral(" and empresa=") + Aspas(tela.empresa);
    DadosDanfe d;
    d.empresa = tela.empresa;
    d.cliente = tela.clienteBase;
    d.tipo = TipoDanfe(tela);
    d.notafiscal = Nota8(tela.numeroNF);
    if (tela.emitido.carregado && !tela.emitido.chave.isEmpty()) d.danfe = SoNumeros(tela.emitido.chave) + QStringLiteral("-nfe");
    // Without a loaded document the record keeps its own XML.
    if (tela.emitido.carregado) d.xml = tela.emitido.xml;
    d.numero = tela.numeroDocumento;
    d.ambiente = Ambiente(tela);
    d.maquina = NumeroMaquina;
    d.autorizacao = TestaXmL(tela.resposta, tela.emitido.retorno.cStatProtocolo, mensagens, tela.modelo);
    // While a return is still awaited the note stays pending whatever the answer says, and an
    // inconclusive "0" never reaches the table.
    if (d.autorizacao == u"0" || aguardaRetorno) d.autorizacao = QStringLiteral("Pendente Autorização");
    const bool gravou = GravaDanfeMovimento(d);
    // Reloaded even when the write failed, so the screen holds what the table really has. If the
    // movement has several rows, the lowest `recno` is taken.
    tela.registro = LeRegistro(QStringLiteral("select * from danfe where numero=") + Aspas(tela.numeroDocumento) +
                               condicaoEmpresa + QStringLiteral(" and tiponfcnfe=") + Aspas(TipoDanfe(tela)) +
                               QStringLiteral(" order by recno limit 1"));
    return gravou;
}

// Stores the document under its key with a status chosen by the caller, without looking at the
// answer.
bool GravarDanfeDaChave(TelaNfce& tela, const QString& autorizacao) {
    const DocumentoEmitido& e = tela.emitido;
    const QString digitos = SoNumeros(e.chave).left(44);
    // The full 44 digits are required because the key serves as a search prefix below; a short or
    // empty one could match the records of other notes.
    if (digitos.size() != 44) return false;
    DadosDanfe d;
    d.empresa = tela.empresa;
    d.cliente = tela.clienteBase;
    d.tipo = TipoDanfe(tela);
    d.notafiscal = ZerosEsquerda(e.documento.ide.nNF, 8);
    d.danfe = digitos + QStringLiteral("-nfe");
    d.xml = e.xml;
    d.numero = tela.numeroDocumento;
    d.ambiente = Ambiente(tela);
    d.autorizacao = autorizacao;
    d.maquina = NumeroMaquina;
    const bool gravou = GravaDanfeEnvio(d, digitos);
    // The prefix search finds the row whether the key was stored bare or with its "-nfe" ending.
    tela.registro = LeRegistro(QStringLiteral("select * from danfe where danfe like ") + LikePrefixo(digitos) +
                               QStringLiteral(" and empresa=") + Aspas(tela.empresa) + QStringLiteral(" and tiponfcnfe=") +
                               Aspas(d.tipo) + QStringLiteral(" order by recno limit 1"));
    return gravou;
}

// Rebuilds a record from an XML in the backup folder; `arquivo` is a bare file name, not a path.
// An unreadable file returns false before the screen's record is touched.
bool GravarDanfeArquivo(TelaNfce& tela, const QString& arquivo, const QString& empresa, const QString& cliente,
                        const QString& numeroNota, const QString& numero, const QString& maquina) {
    QFile f(JuntaCaminho(PastaPrograma(), PastaNfeBackup(), arquivo));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray xml = f.readAll();
    // "<key>-nfe.xml" gives "<key>-nfe", the form the other writers use. A name without ".xml" is
    // used whole, because left() with a negative length returns the full text.
    const QString danfe = arquivo.left(arquivo.indexOf(QStringLiteral(".xml"), 0, Qt::CaseInsensitive));
    DadosDanfe d;
    // Status and environment are filled in from the XML itself, not from the screen's current
    // settings, which may have changed since the note was issued.
    StatusDoArquivo(xml, tela.modelo != 55, d.autorizacao, d.ambiente);
    d.empresa = empresa;
    d.cliente = cliente;
    d.tipo = TipoDanfe(tela);
    d.notafiscal = Nota8(numeroNota);
    d.danfe = danfe;
    d.xml = xml;
    d.numero = numero;
    d.maquina = maquina;
    const bool gravou = InsereDanfe(d);
    // Takes the highest `recno`, unlike the other reads, because the row wanted is the one just
    // inserted.
    tela.registro = LeRegistro(QStringLiteral("select * from danfe where danfe=") + Aspas(danfe) +
                               QStringLiteral(" and tiponfcnfe=") + Aspas(TipoDanfe(tela)) +
                               QStringLiteral(" order by recno desc limit 1"));
    return gravou;
}

RegistroDanfe LeRegistroNfce(const QString& empresa, const QString& numero) {
    return LeRegistroDanfe(empresa, numero, QStringLiteral("NFC"));
}

// When a movement has several records of the type, the oldest one, with the lowest `recno`, is
// returned.
RegistroDanfe LeRegistroDanfe(const QString& empresa, const QString& numero, const QString& tipo) {
    return LeRegistro(QStringLiteral("select * from danfe where tiponfcnfe=") + Aspas(tipo) + QStringLiteral(" and empresa=") +
                      Aspas(empresa) + QStringLiteral(" and numero=") + Aspas(numero) +
                      QStringLiteral(" order by recno limit 1"));
}

RegistroDanfe LeRegistroPorRecno(const QString& recno) {
    return LeRegistro(QStringLiteral("select * from danfe where recno=") + Aspas(recno));
}

// ConsultarNfce deletes the XML files in this folder before each call to the service, so nothing
// that must be kept may be stored here as XML.
QString PastaTrabalhoNfce() { return TemConfigLocal(QStringLiteral("poyntativo")) ? PastaNfeAutotemp() : PastaNfe(); }

namespace {
// A static inside a function is created at its first use, so an observer can register before this
// file's own globals have been set up.
QList<std::pair<int, ObservadorServicosNfe>>& Observadores() {
    static QList<std::pair<int, ObservadorServicosNfe>> l;
    return l;
}
}  // namespace

// Numbers start at 1 and are not reused after a removal, so an old number can never remove
// somebody else's observer.
int InstalaObservadorServicos(ObservadorServicosNfe observador) {
    static int proximo = 0;
    Observadores().append({++proximo, std::move(observador)});
    return proximo;
}

// A number that is unknown or already removed changes nothing.
void RemoveObservadorServicos(int id) {
    Observadores().removeIf([id](const auto& o) { return o.first == id; });
}

// The list is looked up at each phase, not when the client is built, so observers installed after
// the connection was made are told too.
void ObservaServicos(ClienteNfe& cliente, TelaFiscal tela) {
    cliente.setObservador([tela](FaseServicoNfe fase) {
        // A copy: an observer may remove itself while it is told.
        const auto lista = Observadores();
        // Since the loop runs over the copy, an observer removed during the round is still called
        // once more if its turn had not come, so what it uses must live until the round ends.
        for (const auto& [id, o] : lista)
            if (o) o(tela, fase);
    });
}

// Returns the screen type's kept connection, or builds one. The reference lasts until the
// connection is replaced or forgotten, so callers should ask again rather than store it.
ConexaoNfce& ConexaoAtualNfce(const QString& empresa, TelaFiscal tela) {
    const int i = tela == TelaFiscal::Nfe ? 1 : 0;
    // An empty company accepts whatever connection is kept. Settings are not compared, so a
    // changed configuration or certificate takes effect only after EsqueceConexaoNfce.
    if (ConexaoGuardada[i] && (empresa.isEmpty() || empresa == EmpresaGuardada[i])) return *ConexaoGuardada[i];
    auto c = std::make_unique<ConexaoNfce>();
    c->config = LerConfiguracao(tela, empresa);
    // A certificate that does not load does not stop the build; the outcome is kept in
    // `certificadoOk` for whoever uses the connection.
    c->certificadoOk = CarregaCertificadoConfigurado(c->config, c->certificado);
    c->ini = std::make_unique<ArquivoIni>(ArquivoConfiguracaoFiscal());
    const QString uf = c->config.uf.trimmed().toUpper();
    c->cliente = std::make_unique<ClienteNfe>(tela == TelaFiscal::Nfe ? QStringLiteral("NFe") : QStringLiteral("NFCe"),
                                              int(TextoParaInteiro(CodigoEstadoIbge(uf))), uf, c->config.tpAmb());
    // The client receives a plain pointer, so the ini file is owned by the same ConexaoNfce and
    // stays alive next to it.
    c->cliente->setEnderecos(c->ini.get());
    ObservaServicos(*c->cliente, tela);
    // An NF-e workstation in SVC talks to its state's contingency service
    // for every call: the notes it authorised are known there only.
    c->cliente->setContingencia(tela == TelaFiscal::Nfe && FormaSvc(c->config.formaEmissao));
    c->cliente->setConexao(ConexaoFiscal(c->config, c->certificado));
    // The NF-e's settings say how a batch taken for later processing is
    // asked for again; the NFC-e is answered at once.
    if (tela == TelaFiscal::Nfe)
        c->cliente->setEsperaRecibo({c->config.aguardarMs, c->config.numeroTentativas, c->config.intervaloMs, c->config.ajustarAut},
                                    EsperaMilissegundos);
    // Stored only once fully configured, so a half-built connection is never kept. This is the
    // point where the previous one is destroyed.
    ConexaoGuardada[i] = std::move(c);
    EmpresaGuardada[i] = empresa;
    return *ConexaoGuardada[i];
}

// Drops both connections, so the next request on either screen reads the settings and certificate
// again. References obtained earlier become invalid.
void EsqueceConexaoNfce() {
    for (int i = 0; i < 2; ++i) {
        ConexaoGuardada[i].reset();
        EmpresaGuardada[i].clear();
    }
}

// Asks until the service answers 107, in operation, or the attempts run out. With 3 attempts,
// another code followed by 107 gives true after two calls; zero attempts give false without any
// call.
bool StatusServicoTentativas(TelaNfce& tela, int tentativas) {
    ConexaoNfce& c = ConexaoDaTela(tela);
    bool ok = false;
    for (int i = 0; i < tentativas && !ok; ++i) {
        const RetornoNfe r = c.cliente->status();
        // A failed communication ends the loop at once; attempts are repeated only when the
        // service answered with another code.
        if (!r.comunicou) {
            RegistraLog(QStringLiteral("NFCe Consulta - STATUS"),
                        QStringLiteral("erro ao consultar status do serviço da NFCe \nerro: ") + r.erro);
            return false;
        }
        ok = r.cStat == 107;
    }
    return ok;
}

// Asks the authority about the movement's note and brings the table, the backup file and the
// screen's record up to date. Without a stored record it returns before changing anything.
void ConsultarNfce(TelaNfce& tela, bool mensagens) {
    const QString condicaoEmpresa =
        tela.empresa.trimmed().isEmpty() ? QString() : QStringLiteral(" and empresa=") + Aspas(tela.empresa);
    RegistroDanfe r = LeRegistro(QStringLiteral("select * from danfe where numero=") + Aspas(tela.numeroDocumento) +
                                 condicaoEmpresa + QStringLiteral(" and tiponfcnfe=") + Aspas(TipoDanfe(tela)) +
                                 QStringLiteral(" order by recno limit 1"));
    if (!r.existe()) return;
    // The key is the first 44 characters of `danfe`, ahead of the "-nfe" ending. If that does not
    // give 44 digits, the stored XML is searched, first for the protocol's chNFe and then for the
    // note's Id.
    QString chave = SoNumeros(r.danfe.left(44));
    if (chave.size() != 44) {
        static const QRegularExpression ch(QStringLiteral("<chNFe>(\\d{44})</chNFe>"));
        static const QRegularExpression id(QStringLiteral("Id=\"NFe(\\d{44})\""), QRegularExpression::CaseInsensitiveOption);
        const QString x = QString::fromUtf8(r.xmlx);
        QRegularExpressionMatch m = ch.match(x);
        if (!m.hasMatch()) m = id.match(x);
        if (m.hasMatch()) {
            chave = m.captured(1);
            // Shown by the executor; the consultation goes on with the key
            // read from the XML, which the next one reads again.
            (void)ExecutaSql(QStringLiteral("update danfe set danfe=") + Aspas(chave + QStringLiteral("-nfe")) +
                             QStringLiteral(" where recno=") + Aspas(r.recno));
        }
    }
    ApagaTodosXml(PastaTrabalhoNfce());
    const RetornoNfe ret = ConexaoDaTela(tela).cliente->consulta(chave);
    // The raw answer stays in the screen because GravarDanfeMovimento later works out the status
    // from it.
    tela.resposta = ret.xmlResposta;
    if (ServicosNfce.mostraResposta) ServicosNfce.mostraResposta(tela.resposta);
    // No communication says nothing about the note, so its stored status is kept and the record is
    // merely reloaded.
    if (!ret.comunicou) {
        RegistraLog(QStringLiteral("NFCe Consulta - ERRO"),
                    QStringLiteral("Erro ao consultar nota com a seguinte chave [") + chave + QStringLiteral("] erro: ") + ret.erro);
        tela.registro = LeRegistroPorRecno(r.recno);
        return;
    }
    // An answer without a protocol leaves the one the send brought.
    if (ret.cStatProtocolo != 0 && tela.emitido.chave == chave) {
        tela.emitido.retorno.cStatProtocolo = ret.cStatProtocolo;
        tela.emitido.retorno.xMotivoProtocolo = ret.xMotivoProtocolo;
        // A protocol number brought by the send is kept; the consultation only fills an empty one.
        if (tela.emitido.retorno.nProt.isEmpty()) tela.emitido.retorno.nProt = ret.nProt;
    }
    // The answer's own code comes first, then the code of the send, and that only if the screen
    // holds the same key. With 0 in the answer and 100 from the send, the result is 100 for the
    // same note and 0 for another, which must not inherit it.
    const int codigo = ret.cStatProtocolo != 0 ? ret.cStatProtocolo
                                              : (tela.emitido.chave == chave ? tela.emitido.retorno.cStatProtocolo : 0);
    const QString status = TestaXmL(tela.resposta, codigo, mensagens, tela.modelo);
    // A "0" changes neither the movement nor the record. Otherwise the issue date is set only
    // where it is still empty, so repeating the consultation does not move it.
    if (status != u"0") {
        // Both writes are shown by the executor when they fail; the user can
        // repeat the consultation, which writes the same answer again.
        (void)ExecutaSql(QStringLiteral("update ") +
                         (tela.arquivo == u"os" ? QStringLiteral("os") : QStringLiteral("venda")) +
                         QStringLiteral(" set emissao=now(), tiponota='E' where recno=") + Aspas(tela.recno) +
                         QStringLiteral(" and (emissao is null or emissao='')"));
        QByteArray xml = r.xmlx;
        // Joins the stored note and the protocol received into one nfeProc document. Copying
        // starts at "<NFe", which drops the old XML declaration; a second one in the middle would
        // make the result invalid. An XML that already has its protocol is left as it is.
        if (!xml.contains("<protNFe") && !ret.xmlProtocolo.isEmpty() && xml.contains("<NFe")) {
            const qsizetype ini = xml.indexOf("<NFe");
            xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                  "versao=\"4.00\">" + xml.mid(ini) + ret.xmlProtocolo + "</nfeProc>";
        }
        QDir().mkpath(JuntaCaminho(PastaPrograma(), PastaNfeBackup()));
        // Uses the same folder and "-nfe.xml" name as the contingency copy, so the version with
        // the protocol takes that copy's place.
        QFile f(JuntaCaminho(PastaPrograma(), PastaNfeBackup(), chave + QStringLiteral("-nfe.xml")));
        if (f.open(QIODevice::WriteOnly)) f.write(xml);
        // The second write: shown by the executor, repeated by the next consultation.
        (void)ExecutaSql(QStringLiteral("update danfe set xmlx=") + Aspas(QString::fromUtf8(xml)) +
                         QStringLiteral(", autorizacao=") + Aspas(status) + QStringLiteral(" where recno=") +
                         Aspas(r.recno));
    }
    // Read again by `recno`, so the screen shows what was really stored, even if one of the writes
    // failed.
    tela.registro = LeRegistroPorRecno(r.recno);
}

// Answers whether the caller may go on, not whether a record was rebuilt: true when no backup XML
// is found or when its record was restored. False means that an XML exists but its record could
// not be restored, and the caller must then not issue the note again.
bool RefazRegistroDoXml(TelaNfce& tela, const QString& modelo) {
    const QString arquivo = CopiaXmlNfe(JuntaCaminho(PastaPrograma(), PastaNfeBackup()), SoNumeros(tela.emitCNPJ),
                                        tela.numeroNF, modelo);
    // The order matters: the rebuild runs only if a file was found. Just the file name is passed,
    // since GravarDanfeArquivo adds the backup folder itself.
    if (arquivo.isEmpty() || GravarDanfeArquivo(tela, QFileInfo(arquivo).fileName(), tela.empresa, tela.clienteBase,
                                                tela.numeroNF, tela.numeroDocumento, tela.maquina))
        return true;
    Mensagem(UsuarioLogado + QStringLiteral(", o registro da nota ") + tela.numeroNF +
                 QStringLiteral(" não pôde ser refeito do seu XML, a nota não foi emitida de novo !!!"),
             QStringLiteral("Atenção"));
    return false;
}

}  // namespace fiscal
