#include "fiscal/RegistroNfce.h"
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
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/fiscaldoc/DocumentoNfe.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/sys/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace fiscal {

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }

using campos::T;

QString Ambiente(const TelaNfce&) {
    const ConexaoNfce& c = ConexaoAtualNfce(QString());
    return c.config.ambiente == 1 ? QStringLiteral("Homologação") : QStringLiteral("Produção");
}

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

QString Nota8(const QString& numero) { return ZerosEsquerda(TextoParaInteiro(numero), 8); }

std::unique_ptr<ConexaoNfce> ConexaoGuardada;
QString EmpresaGuardada;

}  // namespace

QString TestaXmL(const QByteArray& resposta, int codigo, bool mostra) {
    if (codigo == 100 || codigo == 150) return QStringLiteral("Autorizado");
    if (codigo == 101 || codigo == 151 || codigo == 218 || codigo == 420) return QStringLiteral("Cancelada");
    if (codigo == 110 || codigo == 205) return QStringLiteral("Denegada");
    const QString texto = QString::fromUtf8(resposta);
    if (texto.contains(u"<xEvento>Cancelamento Homologado</xEvento>")) return QStringLiteral("Cancelada");
    if (texto.contains(u"<xMotivo>Autorizado o uso da NF-e</xMotivo>")) return QStringLiteral("Autorizado");
    if (!texto.isEmpty()) RegistraLog(QStringLiteral("NFC"), texto);
    const qsizetype i = texto.indexOf(u"<xMotivo>");
    const qsizetype f = texto.indexOf(u"</xMotivo>");
    const QString motivo = i >= 0 && f > i ? texto.mid(i + 9, f - i - 9) : QString();
    if (mostra && !motivo.trimmed().isEmpty())
        MostraMensagem(UsuarioLogado + QStringLiteral(", ") + motivo, {.corTexto = 0x00FFFF});
    return QStringLiteral("0");
}

QString StatusEnvioNfce(int formaEmissao, const QString& motivoProtocolo) {
    const QString modo = FormasEmissao().value(formaEmissao).toUpper();
    const QString motivo = motivoProtocolo.toUpper();
    if (motivo.contains(u"AUTORIZADO") || formaEmissao != 0) {
        if (modo.contains(u"DPEC")) return QStringLiteral("DPEC");
        if (modo.contains(u"FSDA")) return QStringLiteral("FSDA");
        if (modo.contains(u"OFFLINE")) return QStringLiteral("NFCEOFFLINE");
        return QStringLiteral("Autorizado");
    }
    return motivo.contains(u"CANCELAMENTO") ? QStringLiteral("Cancelada") : QStringLiteral("Pendente Autorização");
}

void GravarDanfeEnvio(TelaNfce& tela) {
    const DocumentoEmitido& d = tela.emitido;
    const bool confirmado = d.retorno.cStatProtocolo != 0;
    if (!d.carregado || (!confirmado && tela.formaEmissao == 0)) return;
    const QString digitos = SoNumeros(d.chave).left(50).trimmed();
    const QString status = StatusEnvioNfce(tela.formaEmissao, d.retorno.xMotivoProtocolo);
    const QString numero = ZerosEsquerda(d.documento.ide.cNF, 8);
    const RegistroDanfe r =
        LeRegistro(QStringLiteral("select * from danfe where danfe like ") + LikePrefixo(digitos) +
                   QStringLiteral(" and empresa=") + Aspas(tela.empresa) + QStringLiteral(" and tiponfcnfe='NFC'"));
    if (r.existe()) {
        ExecutaSql(QStringLiteral("update danfe set xmlx=") + Aspas(QString::fromUtf8(d.xml)) + QStringLiteral(", autorizacao=") +
                   Aspas(status) + QStringLiteral(", ambiente=") + Aspas(Ambiente(tela)) +
                   QStringLiteral(", tiponfcnfe='NFC' where recno=") + Aspas(r.recno));
    } else {
        ExecutaSql(QStringLiteral("insert into danfe (empresa,cliente,tiponfcnfe,notafiscal,danfe,xmlx,numero,ambiente,"
                                  "autorizacao,maquina) values (") +
                   Aspas(tela.empresa) + u',' + Aspas(tela.clienteBase) + QStringLiteral(",'NFC',") + Aspas(numero) + u',' +
                   Aspas(digitos + QStringLiteral("-nfe")) + u',' + Aspas(QString::fromUtf8(d.xml)) + u',' +
                   Aspas(tela.numeroDocumento) + u',' + Aspas(Ambiente(tela)) + u',' + Aspas(status) + u',' +
                   Aspas(NumeroMaquina) + u')');
    }
}

void GravarDanfeMovimento(TelaNfce& tela, bool mensagens) {
    const QString condicaoEmpresa =
        tela.empresa.trimmed().isEmpty() ? QString() : QStringLiteral(" and empresa=") + Aspas(tela.empresa);
    const RegistroDanfe r = LeRegistro(QStringLiteral("select * from danfe where numero=") + Aspas(tela.numeroDocumento) +
                                       condicaoEmpresa + QStringLiteral(" and tiponfcnfe='NFC' order by recno limit 1"));
    QString danfe = r.danfe;
    if (tela.emitido.carregado && !tela.emitido.chave.isEmpty())
        danfe = SoNumeros(tela.emitido.chave) + QStringLiteral("-nfe");
    QString status = TestaXmL(tela.resposta, tela.emitido.retorno.cStatProtocolo, mensagens);
    if (status == u"0") status = QStringLiteral("Pendente Autorização");
    const QString xml = tela.emitido.carregado ? QString::fromUtf8(tela.emitido.xml) : QString::fromUtf8(r.xmlx);
    const QString valores = QStringLiteral("empresa=") + Aspas(tela.empresa) + QStringLiteral(", cliente=") +
                            Aspas(tela.clienteBase) + QStringLiteral(", notafiscal=") + Aspas(Nota8(tela.numeroNF)) +
                            QStringLiteral(", tiponfcnfe='NFC', danfe=") + Aspas(danfe) + QStringLiteral(", xmlx=") +
                            Aspas(xml) + QStringLiteral(", numero=") + Aspas(tela.numeroDocumento) +
                            QStringLiteral(", ambiente=") + Aspas(Ambiente(tela)) + QStringLiteral(", maquina=") +
                            Aspas(NumeroMaquina) + QStringLiteral(", autorizacao=") + Aspas(status);
    if (r.existe())
        ExecutaSql(QStringLiteral("update danfe set ") + valores + QStringLiteral(" where recno=") + Aspas(r.recno));
    else
        ExecutaSql(QStringLiteral("insert into danfe set ") + valores);
    tela.registro = LeRegistro(QStringLiteral("select * from danfe where numero=") + Aspas(tela.numeroDocumento) +
                               condicaoEmpresa + QStringLiteral(" and tiponfcnfe='NFC' order by recno limit 1"));
}

void GravarDanfeArquivo(TelaNfce& tela, const QString& arquivo, const QString& empresa, const QString& cliente,
                        const QString& numeroNota, const QString& numero, const QString& maquina) {
    QFile f(JuntaCaminho(PastaPrograma(), PastaNfeBackup(), arquivo));
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray xml = f.readAll();
    QString status = QStringLiteral("Pendente Autorização"), ambiente;
    for (const QByteArray& linhaBruta : xml.split('\n')) {
        const QString linha = QString::fromUtf8(linhaBruta).toLower();
        const qsizetype c = linha.indexOf(u"cstat");
        if (c >= 0) {
            const QString codigo = linha.mid(c + 6, 3);
            if (codigo == u"100" || codigo == u"150") status = QStringLiteral("Autorizado");
            else if (codigo == u"101" || codigo == u"151") status = QStringLiteral("Cancelada");
            else if (codigo == u"102") status = QStringLiteral("Inutilizada");
            else if (codigo == u"110" || codigo == u"205") status = QStringLiteral("Denegada");
            else status = QStringLiteral("Pendente Autorização");
        }
        const qsizetype a = linha.indexOf(u"tpamb");
        if (a >= 0) {
            const QString amb = linha.mid(a + 6, 1);
            if (amb == u"1") ambiente = QStringLiteral("Produção");
            else if (amb == u"2") ambiente = QStringLiteral("Homologação");
        }
    }
    const QString danfe = arquivo.left(arquivo.indexOf(QStringLiteral(".xml"), 0, Qt::CaseInsensitive));
    ExecutaSql(QStringLiteral("insert into danfe (empresa,cliente,notafiscal,danfe,tiponfcnfe,xmlx,numero,ambiente,"
                              "autorizacao,maquina) values (") +
               Aspas(empresa) + u',' + Aspas(cliente) + u',' + Aspas(Nota8(numeroNota)) + u',' + Aspas(danfe) +
               QStringLiteral(",'NFC',") + Aspas(QString::fromUtf8(xml)) + u',' + Aspas(numero) + u',' + Aspas(ambiente) +
               u',' + Aspas(status) + u',' + Aspas(maquina) + u')');
    tela.registro = LeRegistro(QStringLiteral("select * from danfe where danfe=") + Aspas(danfe) +
                               QStringLiteral(" and tiponfcnfe='NFC' order by recno desc limit 1"));
}

RegistroDanfe LeRegistroNfce(const QString& empresa, const QString& numero) {
    return LeRegistro(QStringLiteral("select * from danfe where tiponfcnfe='NFC' and empresa=") + Aspas(empresa) +
                      QStringLiteral(" and numero=") + Aspas(numero) + QStringLiteral(" order by recno limit 1"));
}

RegistroDanfe LeRegistroPorRecno(const QString& recno) {
    return LeRegistro(QStringLiteral("select * from danfe where recno=") + Aspas(recno));
}

QString PastaTrabalhoNfce() { return TemConfigLocal(QStringLiteral("poyntativo")) ? PastaNfeAutotemp() : PastaNfe(); }

ConexaoNfce& ConexaoAtualNfce(const QString& empresa) {
    if (ConexaoGuardada && (empresa.isEmpty() || empresa == EmpresaGuardada)) return *ConexaoGuardada;
    auto c = std::make_unique<ConexaoNfce>();
    c->config = LerConfiguracao(TelaFiscal::Nfce, empresa);
    c->certificadoOk = CarregaCertificadoConfigurado(c->config, c->certificado);
    c->ini = std::make_unique<ArquivoIni>(ArquivoConfiguracaoFiscal());
    const QString uf = c->config.uf.trimmed().toUpper();
    c->cliente = std::make_unique<ClienteNfe>(QStringLiteral("NFCe"), int(TextoParaInteiro(CodigoEstadoIbge(uf))), uf,
                                              c->config.tpAmb());
    c->cliente->setEnderecos(c->ini.get());
    c->cliente->setConexao(ConexaoFiscal(c->config, c->certificado));
    ConexaoGuardada = std::move(c);
    EmpresaGuardada = empresa;
    return *ConexaoGuardada;
}

void EsqueceConexaoNfce() {
    ConexaoGuardada.reset();
    EmpresaGuardada.clear();
}

bool StatusServicoTentativas(TelaNfce& tela, int tentativas) {
    ConexaoNfce& c = ConexaoAtualNfce(tela.empresa);
    bool ok = false;
    for (int i = 0; i < tentativas && !ok; ++i) {
        const RetornoNfe r = c.cliente->status();
        if (!r.comunicou) {
            RegistraLog(QStringLiteral("NFCe Consulta - STATUS"),
                        QStringLiteral("erro ao consultar status do serviço da NFCe \nerro: ") + r.erro);
            return false;
        }
        ok = r.cStat == 107;
    }
    return ok;
}

void ConsultarNfce(TelaNfce& tela, bool mensagens) {
    const QString condicaoEmpresa =
        tela.empresa.trimmed().isEmpty() ? QString() : QStringLiteral(" and empresa=") + Aspas(tela.empresa);
    RegistroDanfe r = LeRegistro(QStringLiteral("select * from danfe where numero=") + Aspas(tela.numeroDocumento) +
                                 condicaoEmpresa + QStringLiteral(" and tiponfcnfe='NFC' order by recno limit 1"));
    if (!r.existe()) return;
    QString chave = SoNumeros(r.danfe.left(44));
    if (chave.size() != 44) {
        static const QRegularExpression ch(QStringLiteral("<chNFe>(\\d{44})</chNFe>"));
        static const QRegularExpression id(QStringLiteral("Id=\"NFe(\\d{44})\""), QRegularExpression::CaseInsensitiveOption);
        const QString x = QString::fromUtf8(r.xmlx);
        QRegularExpressionMatch m = ch.match(x);
        if (!m.hasMatch()) m = id.match(x);
        if (m.hasMatch()) {
            chave = m.captured(1);
            ExecutaSql(QStringLiteral("update danfe set danfe=") + Aspas(chave + QStringLiteral("-nfe")) +
                       QStringLiteral(" where recno=") + Aspas(r.recno));
        }
    }
    ApagaTodosXml(PastaTrabalhoNfce());
    const RetornoNfe ret = ConexaoAtualNfce(tela.empresa).cliente->consulta(chave);
    tela.resposta = ret.xmlResposta;
    if (ServicosNfce.mostraResposta) ServicosNfce.mostraResposta(tela.resposta);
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
        if (tela.emitido.retorno.nProt.isEmpty()) tela.emitido.retorno.nProt = ret.nProt;
    }
    const int codigo = ret.cStatProtocolo != 0 ? ret.cStatProtocolo
                                              : (tela.emitido.chave == chave ? tela.emitido.retorno.cStatProtocolo : 0);
    const QString status = TestaXmL(tela.resposta, codigo, mensagens);
    if (status != u"0") {
        ExecutaSql(QStringLiteral("update ") + (tela.arquivo == u"os" ? QStringLiteral("os") : QStringLiteral("venda")) +
                   QStringLiteral(" set emissao=now(), tiponota='E' where recno=") + Aspas(tela.recno) +
                   QStringLiteral(" and (emissao is null or emissao='')"));
        QByteArray xml = r.xmlx;
        if (!xml.contains("<protNFe") && !ret.xmlProtocolo.isEmpty() && xml.contains("<NFe")) {
            const qsizetype ini = xml.indexOf("<NFe");
            xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                  "versao=\"4.00\">" + xml.mid(ini) + ret.xmlProtocolo + "</nfeProc>";
        }
        QDir().mkpath(JuntaCaminho(PastaPrograma(), PastaNfeBackup()));
        QFile f(JuntaCaminho(PastaPrograma(), PastaNfeBackup(), chave + QStringLiteral("-nfe.xml")));
        if (f.open(QIODevice::WriteOnly)) f.write(xml);
        ExecutaSql(QStringLiteral("update danfe set xmlx=") + Aspas(QString::fromUtf8(xml)) + QStringLiteral(", autorizacao=") +
                   Aspas(status) + QStringLiteral(" where recno=") + Aspas(r.recno));
    }
    tela.registro = LeRegistroPorRecno(r.recno);
}

}  // namespace fiscal
