/*
 * Mails the XML of the movement's consumer note to its recipient, with a body that names the note
 * and links to the address where its authorisation is checked. EnviarEmailXmlNfce drives the rest:
 * it takes the first `danfe` row that has both key and XML, writes that XML to disk as the
 * attachment, and reads the link's and the body's note fields from the same bytes, so mail and
 * attachment agree. The link's hash covers a text that holds the security code, while the address
 * sent out leaves the code out. BuscaValor answers through the shared ValoresBusca, which must be
 * read before another lookup refills it.
 */
#include "fiscal/EmailXmlNfce.h"
#include "movement/CamposConsulta.h"

#include "common/Comunicacao.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/PastasFiscais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "fiscal/NotaFiscal.h"
#include "fiscal/RegistroNfce.h"
#include "platform/fiscaldoc/EnderecosServicos.h"
#include "platform/db/Consulta.h"
#include "platform/fiscaldoc/LeituraNfe.h"
#include "platform/net/EmailSmtp.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/Caminhos.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace fiscal {

namespace {

// The red component sits in the low byte, so 0x0000FF is red, not blue as in web notation.
constexpr long long Vermelho = 0x0000FF, Verde = 0x008000;

Conexao& Rede() { return FormProceda->ZelvarRede; }

// Takes the first `<tag>` and the first closing tag after it, and gives an empty text when either
// is missing. An opening tag with attributes does not match, and entities stay escaped as the XML
// has them. With no opening tag `i` is -1, the second search starts at 0, and the `i >= 0` test
// discards whatever it finds.
QString EntreTags(const QByteArray& xml, const char* tag) {
    const QByteArray abre = QByteArray("<") + tag + '>', fecha = QByteArray("</") + tag + '>';
    const qsizetype i = xml.indexOf(abre);
    const qsizetype f = xml.indexOf(fecha, i + 1);
    return i >= 0 && f > i ? QString::fromUtf8(xml.mid(i + abre.size(), f - i - abre.size())) : QString();
}

// The value is read with a dot as decimal separator, as the XML writes it: "10.5" becomes "10.50".
// An empty or unreadable value converts to 0 and comes out as "0.00".
QString DuasCasas(const QString& valor) { return QString::number(valor.toDouble(), 'f', 2); }

struct ContaEmail {
    QString conta, senha, servidor, porta, protocolo;
    // The port is not part of the test: a blank one is handed to the sender as it stands.
    bool completa() const {
        return !conta.trimmed().isEmpty() && !senha.trimmed().isEmpty() && !servidor.trimmed().isEmpty() &&
               !protocolo.trimmed().isEmpty();
    }
};

// A failed query or an empty table gives back blank fields, which completa() then reports as an
// incomplete account. Where the table has several rows, the one the query stands on after opening
// is used.
ContaEmail LeConta() {
    ContaEmail c;
    Consulta q(&Rede());
    if (AbreSql(q, Rede(), QStringLiteral("select conta,senha,servidor,emailporta,emailprotocolossl from configgeral")) &&
        q.ativo() && !q.vazio()) {
        c.conta = campos::T(q, u"conta");
        c.senha = campos::T(q, u"senha");
        c.servidor = campos::T(q, u"servidor");
        c.porta = campos::T(q, u"emailporta");
        c.protocolo = campos::T(q, u"emailprotocolossl");
    }
    return c;
}

struct LinhaDanfe {
    QString danfe;
    QByteArray xml;
};

// The rows come in `recno` order, which decides the record the caller meets first. A blank company
// drops that condition, so the number alone then selects. A query that fails gives an empty list,
// the same as a note without records.
QVector<LinhaDanfe> Registros(const NotaFiscal& nota) {
    QVector<LinhaDanfe> r;
    QString sql = QStringLiteral("select danfe, xmlx from danfe where numero=") + Aspas(nota.r.EdtNumeroDocumento);
    if (!nota.r.EdtEmpresa.trimmed().isEmpty()) sql += QStringLiteral(" and empresa=") + Aspas(nota.r.EdtEmpresa);
    sql += QStringLiteral(" and tiponfcnfe='NFC' order by recno");
    Consulta q(&Rede());
    if (!AbreSql(q, Rede(), sql) || !q.ativo()) return r;
    for (q.primeiro(); !q.eof(); q.proximo()) r << LinhaDanfe{campos::T(q, u"danfe"), q.campo(u"xmlx").comoBytes()};
    return r;
}

}  // namespace

QString TextoHexadecimal(const QString& texto) {
    QString r;
    // The mask keeps the low byte alone, so each character gives exactly two digits: '2' becomes
    // "32" and '-' becomes "2D". A character above 0xFF loses its high byte.
    for (const QChar c : texto) r += QStringLiteral("%1").arg(c.unicode() & 0xFF, 2, 16, QChar(u'0')).toUpper();
    return r;
}

QString MontarLinkQrCode(const QByteArray& xml, const QString& urlConsulta, const QString& idToken, const QString& csc) {
    const NotaLida n = LeNotaXml(xml);
    const QString dest = !n.destCNPJ.isEmpty() ? n.destCNPJ : n.destCPF;
    // Items carry a `vICMS` tag too, and they come before the totals. Searching from `<ICMSTot>`
    // onwards makes EntreTags find the note's total instead of the first item's value.
    const qsizetype ini = xml.indexOf("<ICMSTot>");
    const QByteArray totais = ini >= 0 ? xml.mid(ini) : xml;
    QString p = QStringLiteral("chNFe=<chaveacesso>&nVersao=100&tpAmb=<ambiente>");
    if (!dest.isEmpty()) p += QStringLiteral("&cDest=<cnpj_dest>");
    p += QStringLiteral("&dhEmi=<data_hora>&vNF=<valor>&vICMS=<valor_icms>&digVal=<digito_val>&cIdToken=<id_token><token>");
    p.replace(QStringLiteral("<chaveacesso>"), n.chave);
    p.replace(QStringLiteral("<ambiente>"), QString::number(n.tpAmb));
    p.replace(QStringLiteral("<data_hora>"), TextoHexadecimal(EntreTags(xml, "dhEmi")));
    p.replace(QStringLiteral("<valor>"), DuasCasas(EntreTags(totais, "vNF")));
    p.replace(QStringLiteral("<valor_icms>"), DuasCasas(EntreTags(totais, "vICMS")));
    p.replace(QStringLiteral("<digito_val>"), TextoHexadecimal(n.digestValue));
    p.replace(QStringLiteral("<id_token>"), idToken);
    p.replace(QStringLiteral("<cnpj_dest>"), dest);
    // The code is glued to the identifier with no separator. With identifier 000001 and code ABC
    // the hashed text ends in "cIdToken=000001ABC", while the address keeps "cIdToken=000001" and
    // gains the hash. Both must start from the same `p`, or the hash would not answer for the
    // address it goes with.
    QString comToken = p;
    comToken.replace(QStringLiteral("<token>"), csc);
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(comToken.toUtf8(), QCryptographicHash::Sha1).toHex()).toUpper();
    p.remove(QStringLiteral("<token>"));
    return urlConsulta + u'?' + p + QStringLiteral("&cHashQRCode=") + hash;
}

QString CorpoEmailXml(const QString& documento, const QString& serie, const QString& numero, const QString& razaoSocial,
                      const QString& cnpj, const QString& link, const QString& chave, const QString& protocolo) {
    return QStringLiteral("<html><body><p>Esta mensagem refere-se a ") + documento + QStringLiteral(" de serie/número [") +
           serie + u'/' + numero + QStringLiteral("] emitida para:</p>") + QStringLiteral("<p>Razão Social: ") + razaoSocial +
           QStringLiteral("</p>") + QStringLiteral("<p>CNPJ: ") + cnpj + QStringLiteral("</p><br>") +
           QStringLiteral("<p>Para verificar a autorização da SEFAZ referente à nota acima mencionada, acesse o sitio <a href=") +
           u'"' + link + u'"' + u'>' + link + QStringLiteral("</a></p><br>") + QStringLiteral("<p>Chave de acesso: [") + chave +
           QStringLiteral("]</p>") + QStringLiteral("<p>Protocolo: [") + protocolo + QStringLiteral("]</p><br>") +
           QStringLiteral("Este e-mail foi enviado pelo Sistema de Nota Fiscal Eletrônica (NF-e) da ") +
           QStringLiteral("Zelvar") + QStringLiteral(".</p>") + QStringLiteral("</body></html>");
}

bool EnviarEmailXmlNfce(NotaFiscal& nota) {
    // No recipient address: nothing to send to.
    if (nota.r.EdtClienteEmail.trimmed().isEmpty()) {
        MostraMensagem(UsuarioLogado + QStringLiteral(", o e-mail do destinatário não está configurado. "), {.corTexto = Vermelho});
        return false;
    }
    // The list stands on the note being mailed.
    nota.RecarregarNotaFiscal();
    // the first record with its XML, with a complete account
    LinhaDanfe enviar;
    ContaEmail conta;
    // Tells two failures apart afterwards: while it is false no row had both key and XML, and the
    // person is told to issue the note first. When it is true the incomplete account has already
    // had its own message.
    bool enviavel = false;
    for (const LinhaDanfe& l : Registros(nota)) {
        if (l.xml.trimmed().isEmpty() || l.danfe.trimmed().isEmpty()) continue;
        enviavel = true;
        conta = LeConta();
        if (conta.completa()) {
            enviar = l;
            break;
        }
        MostraMensagem(UsuarioLogado + QStringLiteral(", preencha os dados de E-mail na configuração geral do sistema."),
                       {.corTexto = Vermelho});
    }
    // `enviar` is filled together with a complete account and nowhere else, so a blank key here
    // means that there is nothing to send or no account to send it with.
    if (enviar.danfe.isEmpty()) {
        if (!enviavel)
            MostraMensagem(UsuarioLogado + QStringLiteral(", primeiro envie a NFe."), {.corTexto = Vermelho});
        return false;
    }
    // the note's file, the only attachment
    nota.RecarregarNotaFiscal();
    nota.AbreListaMovimento();
    ApagaTodosXml(PastaTrabalhoNfce());
    const QString pasta = JuntaCaminho(PastaPrograma(), PastaNfe());
    QDir().mkpath(pasta);
    const QString anexo = JuntaCaminho(pasta, enviar.danfe.trimmed() + QStringLiteral(".xml"));
    {
        // The file object lives in this inner block, so its bytes are flushed and the file is
        // closed before the sender opens the attachment.
        QFile f(anexo);
        if (!f.open(QIODevice::WriteOnly) || f.write(enviar.xml) != enviar.xml.size()) {
            MostraMensagem(UsuarioLogado + QStringLiteral(", não foi possível gravar o arquivo ") + anexo, {.corTexto = Vermelho});
            return false;
        }
    }
    // the note the e-mail names is the one it carries
    const NotaLida lida = LeNotaXml(enviar.xml);
    QString documento, link;
    if (lida.mod == 65) {
        documento = QStringLiteral("Nota Fiscal de Consumidor Eletrônica");
        ConexaoNfce& con = ConexaoAtualNfce(nota.r.EdtEmpresa);
        // An address written in the installation's ini comes first: for state SP and environment 2
        // the key read is "NFCe.SP.2.QrCode". A blank entry, or no ini, falls back to the built-in
        // table of service addresses.
        QString url = con.ini ? con.ini->le(QStringLiteral("WebServices"), QStringLiteral("NFCe.%1.%2.QrCode")
                                                                                .arg(con.config.uf.toUpper())
                                                                                .arg(lida.tpAmb))
                                  : QString();
        if (url.trimmed().isEmpty())
            url = EnderecosServicosPadrao().endereco(65, con.config.uf, lida.tpAmb, QStringLiteral("NfeConsultaQR")).url;
        // The answers are read by position, counted from 1 in the order of the column list: 1 is
        // NfceToken and 2 is NfceCSC.
        BuscaValor(QStringLiteral("empresa"), &Rede(), QStringLiteral("descricao"), nota.r.EdtEmpresa,
                   QStringLiteral("NfceToken,NfceCSC"));
        link = MontarLinkQrCode(enviar.xml, url, ValoresBusca[1], ValoresBusca[2]);
    }
    // The body names the note and carries its QR link.
    const QString html = CorpoEmailXml(documento, EntreTags(enviar.xml, "serie"), EntreTags(enviar.xml, "nNF"),
                                       nota.r.EdtClienteRazaoSocial, nota.r.EdtClienteCnpj, link,
                                       EntreTags(enviar.xml, "chNFe"), EntreTags(enviar.xml, "nProt"));
    // Send, with the status line telling the user it is going.
    if (nota.ganchos.status) nota.ganchos.status(QStringLiteral("Enviando e-mail..."));
    EnvioEmailSmtp remetente;
    EnviarEmailSmtp(remetente, {anexo}, {}, 60, ModoSegurancaEmail(conta.protocolo), conta.senha, conta.conta, documento,
                    QString(), nota.r.EdtClienteEmail, AssinaturaEmail, conta.conta, AssinaturaEmail, conta.porta,
                    conta.servidor, QString(), QString(), {html}, {html});
    // The status line is cleared before the result is looked at, so it goes blank on success and
    // on failure alike.
    if (nota.ganchos.status) nota.ganchos.status(QString());
    // A failure is logged and told; a success is told.
    if (remetente.falhou()) {
        // The send has failed and says so below; the follow-up activity is a
        // reminder of it, whose own failure has been shown or logged.
        static_cast<void>(RegistraFalhaEmail(nota.r.EdtClienteEmail, QString(), QString(), remetente.StatusRegistro()));
        MostraMensagem(UsuarioLogado + QStringLiteral(", envio do e-mail falhou! ") + remetente.status(),
                       {.corTexto = Vermelho});
        return false;
    }
    MostraMensagem(UsuarioLogado + QStringLiteral(", e-mail enviado com sucesso!"), {.corTexto = Verde});
    return true;
}

}  // namespace fiscal
