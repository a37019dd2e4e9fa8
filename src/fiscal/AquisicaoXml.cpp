/*
 * Fetches a supplier's note from the national distribution service and registers the buyer's
 * confirmation of the operation. ConfiguraComponenteXmlCompra has to succeed first, because it
 * fills the ComponenteXmlCompra with the settings, company CNPJ and certificate that the other two
 * actions read. BaixarXmlPorChave then queries by access key and writes the complete notes to
 * disk, while ManifestarConfirmacaoOperacao signs an event and sends it. Both report to the user
 * through Aviso and keep a Banner up only while the service is being asked.
 */
#include "fiscal/AquisicaoXml.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasBanco.h"
#include "core/Sql.h"
#include "fiscal/CompraXml.h"
#include "platform/fiscaldoc/AssinaturaXml.h"
#include "platform/fiscaldoc/DistribuicaoNfe.h"
#include "platform/fiscaldoc/NotaCompraXml.h"
#include "platform/fiscaldoc/ServicosNfe.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/CoresPadrao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace fiscal {

// The key starts with state (2 digits), year and month (4) and CNPJ (14), so the model sits at
// zero-based index 20. A key too short to reach it gives an empty or partial text and falls
// through to the current model.
int ModeloPelaChave(const QString& chave, int atual) {
    const QString k = chave.trimmed();
    if (k.isEmpty()) return 55;
    const QString modelo = k.mid(20, 2);
    if (modelo == u"65") return 65;
    if (modelo == u"55") return 55;
    return atual;
}

QString ChaveEnderecoDistribuicao(int tpAmb) {
    return QStringLiteral("NFe.AN.%1.DistribuicaoDFe").arg(tpAmb);
}

namespace {

void Aviso(const QString& texto, long long cor, const QString& titulo = QStringLiteral("Atenção")) {
    Mensagem(texto, titulo, QStringLiteral("OK"), 0, cor);
}

// Shows the "please wait" banner while a service is asked, hidden after.
struct Banner {
    explicit Banner(const QString& texto) {
        if (FormProceda) FormProceda->MostrarAvisoProcesso(texto);
    }
    // An empty text takes the notice down. Being in the destructor, this also happens when the
    // call leaves by an exception.
    ~Banner() {
        if (FormProceda) FormProceda->MostrarAvisoProcesso(QString());
    }
};

// Takes the first element of that name, with or without a namespace prefix, provided its opening
// tag has no attributes and its content is plain text. XML entities come back undecoded, and a
// missing tag gives an empty string.
QString Valor(const QByteArray& xml, const char* tag) {
    const auto m = QRegularExpression(QStringLiteral("<(?:\\w+:)?%1>([^<]*)</").arg(QLatin1String(tag)))
                       .match(QString::fromUtf8(xml));
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

bool ConfiguraComponenteXmlCompra(ComponenteXmlCompra& c, const QString& empresa, const QString& chave) {
    c.empresa = empresa;
    c.cnpjEmpresa = SoNumeros(ValorSql(QStringLiteral("select cnpj from empresa where descricao=") + Aspas(empresa))).trimmed();
    // The previous model goes in as the fallback, so a key with an unknown model leaves the
    // component as it was.
    c.modelo = ModeloPelaChave(chave, c.modelo);
    c.versaoLayout = QStringLiteral("3.10");

    QString erro;
    c.config = LerConfiguracao(TelaFiscal::Nfe, empresa, &erro);
    if (!erro.isEmpty()) {
        Aviso(erro, CorVermelha);
        return false;
    }
    // This form keeps its certificate in the company's own section; the
    // password lives in the settings' secret file (mode 0600).
    const QString secao = SecaoEmpresa(empresa);
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    const QString caminho = ini.le(secao, QStringLiteral("Caminho")).trimmed();
    // Path and password are replaced as a pair. Without a path in the company's section, both stay
    // as LerConfiguracao delivered them, so a password is never combined with another
    // certificate's path.
    if (!caminho.isEmpty()) {
        c.config.caminhoCertificado = caminho;
        c.config.senhaCertificado = ArquivoIni(ArquivoSenhasFiscais()).le(secao, QStringLiteral("Senha"));
    }

    // A blank setting not written is only the next reading's message again.
    if (!ConfereLogoMarca(c.config, empresa))
        RegistraLog(QStringLiteral("NFE"), QStringLiteral("Logo marca em branco não gravado em ") + ArquivoConfiguracaoFiscal());
    // The support library the original fetched and registered here has no
    // counterpart on this system: nothing to install.
    RegistraDllsCertificado();
    // Comes last because it loads the certificate from the path and password settled above.
    return CarregaCertificadoConfigurado(c.config, c.certificado);
}

DownloadXmlCompra BaixarXmlPorChave(ComponenteXmlCompra& c, const QString& chave) {
    DownloadXmlCompra r;
    const ArquivoIni ini(ArquivoConfiguracaoFiscal());
    const QString url = ini.le(QStringLiteral("WebServices"), ChaveEnderecoDistribuicao(c.config.tpAmb())).trimmed();
    const int cUF = int(TextoParaInteiro(CodigoEstadoIbge(c.config.uf)));
    RetornoDistribuicao ret;
    {
        // The inner block ends the banner's life right after the call, so it is gone before any of
        // the messages below opens.
        Banner banner(QStringLiteral("Consultando NFe..."));
        ret = ConsultaDistribuicao(url, GeraXmlDistribuicaoChave(c.config.tpAmb(), cUF, c.cnpjEmpresa, chave.trimmed()),
                                   ConexaoFiscal(c.config, c.certificado));
    }
    if (!ret.comunicou) {
        Aviso(QStringLiteral("Erro ao tentar iniciar o download: \n\r") + ret.erro + QStringLiteral("\n\r - cStat: ") +
                  QString::number(ret.cStat),
              CorVermelha);
    } else if (ret.cStat == 138) {
        // cStat 138 means documents were found, not that the full note is among them. Any other
        // code skips this branch and ends in the general error message below.
        for (const DocumentoDistribuido& d : ret.documentos) {
            if (!d.notaCompleta()) continue;  // summaries and events
            const nfe::LeituraNotaCompra nota = nfe::LeNotaCompra(d.xml);
            if (!nota.ok) continue;
            const QString arquivo = ArquivoXmlCompra(nota.nota.emitente.xNome, nota.nota.chave);
            // Opening a file for writing does not create its folders, so they are made first.
            QDir().mkpath(QFileInfo(arquivo).path());
            QFile f(arquivo);
            // The byte count is compared as well, so a partly written file is not reported as a
            // download. The loop goes on with the next document.
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(d.xml) != d.xml.size()) continue;
            r.baixou = true;
            r.arquivo = arquivo;
        }
        // Reached when the service found something but no complete note was saved, for example
        // when it returned only a summary. The general error message still follows this one.
        if (!r.baixou)
            Aviso(QStringLiteral("O retorno foi [") + ret.xMotivo +
                      QStringLiteral("] mais não foi possível fazer o download da nota. ") +
                      QStringLiteral("Um dos motivos para isso ocorrer é a falta de manifesto, realize a dessa nota caso não "
                                     "tenha feito e volte a tentar!"),
                  CorAmarela);
    }
    if (r.baixou)
        Aviso(QStringLiteral("Arquivo baixado para o seguinte caminho: ") + r.arquivo, CorVerde, QStringLiteral("Sucesso"));
    else
        Aviso(QStringLiteral("Erro ao tentar baixar o arquivo!"), CorVermelha);
    return r;
}

bool ManifestarConfirmacaoOperacao(ComponenteXmlCompra& c, const QString& chave) {
    EventoNfe e;
    // 91 is the code of the national environment, which receives the recipient's events whatever
    // the issuer's state; the client below is therefore built with 91 and "AN".
    e.cOrgao = 91;
    e.tpAmb = c.config.tpAmb();
    e.CNPJ = c.cnpjEmpresa;
    e.chave = chave.trimmed();
    e.dhEvento = QDateTime::currentDateTime();
    e.tpEvento = QStringLiteral("210200");
    e.descEvento = QStringLiteral("Confirmacao da Operacao");
    const ResultadoAssinatura assinado = AssinaXml(GeraXmlEvento(e), c.certificado);
    if (!assinado.ok) {
        Aviso(QStringLiteral("Erro ao tentar: \r\n") + assinado.erro, CorVermelha);
        return false;
    }
    // Declared before cliente, which receives its address, so it is destroyed only after cliente.
    const ArquivoIni ini(ArquivoConfiguracaoFiscal());
    ClienteNfe cliente(QStringLiteral("NFe"), 91, QStringLiteral("AN"), c.config.tpAmb());
    cliente.setEnderecos(&ini);
    cliente.setConexao(ConexaoFiscal(c.config, c.certificado));
    RetornoNfe ret;
    {
        Banner banner(QStringLiteral("Enviando dados da NFe..."));
        ret = cliente.evento(assinado.xml, 1);
    }
    if (!ret.comunicou) {
        Aviso(QStringLiteral("Erro ao tentar: \r\n") + ret.erro, CorVermelha);
        return false;
    }
    // The event's own protocol is preferred; the whole response serves when there is none. The
    // reference points into ret, which must stay alive while x is read.
    const QByteArray& x = ret.xmlProtocolo.isEmpty() ? ret.xmlResposta : ret.xmlProtocolo;
    const auto id = QRegularExpression(QStringLiteral("<infEvento[^>]*Id=\"([^\"]*)\"")).match(QString::fromUtf8(x));
    // The protocol's code speaks for the event, the outer one for the batch. With batch 128 and
    // protocol 135, 135 is shown; with protocol 0, the batch's code and reason are shown.
    const QString cStat = ret.cStatProtocolo ? QString::number(ret.cStatProtocolo) : QString::number(ret.cStat);
    const QString motivo = ret.cStatProtocolo ? ret.xMotivoProtocolo : ret.xMotivo;
    const QStringList linhas{
        QStringLiteral("Id: ") + (id.hasMatch() ? id.captured(1) : QString()),
        QStringLiteral("Ambiente: ") + Valor(x, "tpAmb"),
        QStringLiteral("Versão Aplicativo: ") + Valor(x, "verAplic"),
        QStringLiteral("Orgão: ") + Valor(x, "cOrgao"),
        QStringLiteral("cStat: ") + cStat,
        QStringLiteral("Motivo: ") + motivo,
        QStringLiteral("Chave NFe: ") + Valor(x, "chNFe"),
        QStringLiteral("Evento: ") + Valor(x, "tpEvento"),
        QStringLiteral("Descrição Evento: ") + Valor(x, "xEvento"),
        QStringLiteral("N. Seq. Evento: ") + Valor(x, "nSeqEvento"),
        QStringLiteral("CNPJ Dest.: ") + Valor(x, "CNPJDest"),
        QStringLiteral("E-mail Dest: ") + Valor(x, "emailDest"),
        QStringLiteral("Data hora Reg. Evento: ") + Valor(x, "dhRegEvento"),
        QStringLiteral("N. Prot.: ") + Valor(x, "nProt"),
    };
    Aviso(linhas.join(QStringLiteral("\r\n")), CorAmarela);
    // 135 is registered and linked to the note, 136 registered without the link. The test reads
    // only the protocol's code, so a batch that was accepted without an event result counts as
    // false.
    return ret.cStatProtocolo == 135 || ret.cStatProtocolo == 136;
}

}  // namespace fiscal
