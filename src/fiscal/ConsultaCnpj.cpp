/*
 * Asks a web service for a company's data by CNPJ and copies the answer into a register's record.
 * LeConfiguracaoCnpj supplies the addresses; ConsultaCnpjAlternativo needs only the number, while
 * the other way calls BaixaCaptchaCnpj and then ConsultaCnpjCaptcha with the characters typed.
 * Both queries end in LeRespostaCnpj, whose data CopiaDadosCnpj takes. The caller picks the way,
 * as neither query looks at usarAlternativo.
 */
#include "fiscal/ConsultaCnpj.h"

#include "core/Conversoes.h"
#include "core/Sql.h"
#include "fiscal/ConfiguracaoFiscal.h"
#include "platform/db/Consulta.h"
#include "platform/net/Https.h"
#include "platform/sys/ArquivoIni.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace fiscal {

namespace {
const QString Secao = QStringLiteral("consultarcnpj");

OpcoesHttps Opcoes(const ConfiguracaoCnpj& c) {
    OpcoesHttps o;
    o.arquivoCa = c.arquivoCa;
    return o;
}

// Only a transport failure fills erro. An answer with another HTTP status is still parsed, so a
// message sent in JSON with it reaches the caller.
RespostaCnpj Resposta(const RespostaHttps& h) {
    if (!h.ok) {
        RespostaCnpj r;
        r.erro = h.erro;
        return r;
    }
    return LeRespostaCnpj(h.corpo);
}
}  // namespace

// A body that is not a JSON object does not fail: each member reads empty and encontrado() is
// false. A member that is not a string, such as a bare number, reads empty too.
RespostaCnpj LeRespostaCnpj(const QByteArray& json) {
    RespostaCnpj r;
    r.comunicou = true;
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    auto m = [&](const char* nome) { return o.value(QLatin1String(nome)).toString(); };
    r.status = m("status");
    r.mensagem = m("message");
    // Filled by position: the order here must follow the declaration of DadosCnpj, or values land
    // in the wrong fields without a compile error.
    r.dados = {m("tipo"),   m("nome"),   m("data_situacao"), m("fantasia"), m("logradouro"), m("numero"),
               m("complemento"), m("bairro"), m("municipio"), m("uf"), m("cep"), m("situacao")};
    return r;
}

ConfiguracaoCnpj LeConfiguracaoCnpj() {
    const ArquivoIni ini(ArquivoConfiguracaoFiscal());
    ConfiguracaoCnpj c;
    const QString usar = ini.le(Secao, QStringLiteral("usarenderalternativo"), QStringLiteral("0")).trimmed().toLower();
    c.usarAlternativo = usar == u"1" || usar == u"true" || usar == u"t" || usar == u"s";
    c.enderecoAlternativo = ini.le(Secao, QStringLiteral("enderecoalternativo")).trimmed();
    c.enderecoCaptcha = ini.le(Secao, QStringLiteral("enderecocaptcha")).trimmed();
    c.enderecoConsulta = ini.le(Secao, QStringLiteral("enderecoconsulta")).trimmed();
    c.paginaReceita = ini.le(Secao, QStringLiteral("paginareceita")).trimmed();
    c.arquivoCa = ini.le(Secao, QStringLiteral("ArquivoCA")).trimmed();
    return c;
}

void GravaUsarEnderecoAlternativo(bool usar) {
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    ini.escreve(Secao, QStringLiteral("usarenderalternativo"), usar ? QStringLiteral("1") : QStringLiteral("0"));
    ini.grava();
}

// Writes the values as given, so the caller passes them through EnderecoCnpj and
// EnderecoCnpjSeguro beforehand. The choice of service and ArquivoCA are not written here.
bool GravaEnderecosCnpj(const ConfiguracaoCnpj& c) {
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    ini.escreve(Secao, QStringLiteral("enderecoalternativo"), c.enderecoAlternativo);
    ini.escreve(Secao, QStringLiteral("enderecocaptcha"), c.enderecoCaptcha);
    ini.escreve(Secao, QStringLiteral("enderecoconsulta"), c.enderecoConsulta);
    ini.escreve(Secao, QStringLiteral("paginareceita"), c.paginaReceita);
    return ini.grava();
}

// "servidor/api" gets the https scheme, while an address typed with any scheme stays as it is,
// leaving a plain http one for EnderecoCnpjSeguro to refuse.
QString EnderecoCnpj(const QString& digitado) {
    const QString e = digitado.trimmed();
    if (e.isEmpty() || e.contains(QStringLiteral("://"))) return e;
    return QStringLiteral("https://") + e;
}

bool EnderecoCnpjSeguro(const QString& endereco) {
    return endereco.isEmpty() || endereco.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

RespostaCnpj ConsultaCnpjAlternativo(const ConfiguracaoCnpj& c, const QString& digitos) {
    if (c.enderecoAlternativo.isEmpty()) {
        RespostaCnpj r;
        r.erro = QStringLiteral("endereço do serviço de consulta de CNPJ não configurado");
        return r;
    }
    // Trailing slashes go so that a base typed with or without them gives the same path.
    QString base = c.enderecoAlternativo;
    while (base.endsWith(u'/')) base.chop(1);
    return Resposta(ObtemHttps(base + QStringLiteral("/v1/cnpj/") + SoNumeros(digitos).trimmed(), Opcoes(c)));
}

QByteArray BaixaCaptchaCnpj(const ConfiguracaoCnpj& c, QString* erro) {
    if (c.enderecoCaptcha.isEmpty()) {
        if (erro) *erro = QStringLiteral("endereço da imagem de verificação não configurado");
        return {};
    }
    OpcoesHttps o = Opcoes(c);
    o.aceita = QStringLiteral("image/*");
    const RespostaHttps h = ObtemHttps(c.enderecoCaptcha, o);
    if (!h.ok || h.status != 200 || h.corpo.isEmpty()) {
        // An answer that came but cannot be used is named by its status, so an empty picture reads
        // "HTTP 200". On success *erro is left untouched.
        if (erro) *erro = h.ok ? QStringLiteral("HTTP %1").arg(h.status) : h.erro;
        return {};
    }
    return h.corpo;
}

RespostaCnpj ConsultaCnpjCaptcha(const ConfiguracaoCnpj& c, const QString& cnpj, const QString& captcha) {
    if (c.enderecoConsulta.isEmpty()) {
        RespostaCnpj r;
        r.erro = QStringLiteral("endereço da consulta de CNPJ não configurado");
        return r;
    }
    return Resposta(EnviaFormularioHttps(c.enderecoConsulta,
                                         {{QStringLiteral("cnpj"), cnpj}, {QStringLiteral("captcha"), captcha}}, Opcoes(c)));
}

// "88010000" gives "88010-000"; digits after the eighth are dropped, and a short "880" gives
// "880-".
QString CepCnpj(const QString& cep) {
    const QString d = SoNumeros(cep).trimmed();
    return d.left(5) + u'-' + d.mid(5, 3);
}

void CopiaDadosCnpj(const DadosCnpj& d, Consulta& registro, const QString& tabela) {
    // Leaves before the record enters edit mode, so an answer without a street changes nothing.
    if (d.logradouro.trimmed().isEmpty()) return;
    // A record being inserted or edited stays in its state; saving it is left to the caller.
    if (registro.estado() != EstadoConsulta::Edicao && registro.estado() != EstadoConsulta::Insercao) registro.edita();
    auto define = [&](const char* coluna, const QString& valor) { registro.campo(QString::fromLatin1(coluna)).define(valor); };
    auto texto = [&](const char* coluna) { return registro.campo(QString::fromLatin1(coluna)).comoTexto(); };
    if (texto("nome").trimmed().isEmpty()) define("nome", d.nome.left(60));
    if (texto("fantasia").trimmed().isEmpty()) define("fantasia", d.fantasia.left(60));
    if (tabela.compare(u"cliente", Qt::CaseInsensitive) == 0) define("referencia", d.complemento);
    // These overwrite what the record held, even with an empty value: an answer without a number
    // clears the number.
    define("endereco", d.logradouro);
    define("numero", d.numero);
    define("bairro", d.bairro);
    define("cidade", d.municipio);
    define("uf", d.uf);
    define("cep", CepCnpj(d.cep));
    // The register keeps the state's name beside its code, so the code is looked up in the table;
    // it comes from the service's answer and is quoted by Aspas.
    define("estado", ValorSql(QStringLiteral("select descricao from estado where codigo=") + Aspas(d.uf.trimmed())));
}

}  // namespace fiscal
