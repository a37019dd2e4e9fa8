/*
 * Carries the CT-e and MDF-e settings between ConfiguracaoTransporte and one INI section per
 * company, and prepares the A1 certificate for use. LeConfiguracaoTransporte and
 * GravaConfiguracaoTransporte mirror each other through the Logico, Inteiro and hexadecimal
 * helpers, so a new setting needs its key in both. The struct read then goes with an opened
 * certificate to ConexaoTransporte. No state is kept between calls; each one works on the file,
 * folder or values it is given.
 */
#include "fiscal/ConfiguracaoTransporte.h"

#include "platform/sys/ArquivoIni.h"

#include <QDir>

namespace fiscal {

namespace {

QString Logico(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
// Blank text takes the default, but other text that is not "1", "true" or "-1" reads as false even
// when the default is true: "0" turns Salvar off, while a missing key leaves it on.
bool Logico(const QString& t, bool padrao) {
    const QString v = t.trimmed().toLower();
    if (v.isEmpty()) return padrao;
    return v == u"1" || v == u"true" || v == u"-1";
}
// Only text that is not a whole number falls back to the default; " 2 " gives 2, and a number is
// returned without a look at its range.
int Inteiro(const QString& t, int padrao) {
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? v : padrao;
}

// The memo as the INI stream value of the original: the UTF-8 text in
// hexadecimal digits.
QString ParaHex(const QStringList& linhas) { return QString::fromLatin1(linhas.join(QStringLiteral("\r\n")).toUtf8().toHex().toUpper()); }
// Undoes ParaHex: the lines "Oi" and "x" are stored as 4F690D0A78, a single INI value with no line
// break in it, and split again at 0D0A. The blank test comes first because splitting an empty text
// would give one empty line instead of no lines.
QStringList DeHex(const QString& t) {
    if (t.trimmed().isEmpty()) return {};
    return QString::fromUtf8(QByteArray::fromHex(t.trimmed().toLatin1())).split(QStringLiteral("\r\n"));
}

}  // namespace

QString NomeArquivoConfiguracaoTransporte(TipoTransporte tipo) {
    return tipo == TipoTransporte::CTe ? QStringLiteral("ZelvarCTeConfig.ini") : QStringLiteral("ZelvarMDFeConfig.ini");
}

// Reads the keys of both kinds whatever the type; those the other kind alone writes are normally
// missing here and take their defaults. Only the orientation's key depends on the type.
ConfiguracaoTransporte LeConfiguracaoTransporte(TipoTransporte tipo, const QString& arquivo, const QString& empresa) {
    const ArquivoIni ini(arquivo);
    const bool cte = tipo == TipoTransporte::CTe;
    const auto le = [&](const char* chave) { return ini.le(empresa, QString::fromLatin1(chave)); };
    ConfiguracaoTransporte c;
    c.caminho = le("Caminho");
    c.senha = le("Senha");
    c.numSerie = le("NumSerie");
    c.formaEmissao = Inteiro(le("FormaEmissao"), 0);
    c.salvar = Logico(le("Salvar"), true);
    c.pathSalvar = le("PathSalvar");
    c.expandirLogo = Logico(le("expandirlogo"), false);
    c.versaoDf = Inteiro(le("VersaoDF"), 1);
    // A company nobody set up sends nothing of fiscal value: production only
    // once someone chose it and saved the settings.
    c.ambiente = Inteiro(le("Ambiente"), 1);
    c.visualizar = Logico(le("Visualizar"), false);
    c.proxyHost = le("Host");
    c.proxyPorta = le("Porta");
    c.proxyUser = le("User");
    c.proxyPass = le("Pass");
    c.orientacao = Inteiro(le(cte ? "DACTE" : "DAMDFe"), 0);
    c.logoMarca = le("LogoMarca");
    c.pathSchemas = le("PathSchemas");
    c.contingenciaMotivo = le("contingenciamotivo");
    // A missing or malformed start gives an invalid QDateTime, which the save turns back into an
    // empty text, so "no contingency" survives a read and a write.
    c.contingenciaDataHora = QDateTime::fromString(le("contingenciadatahora"), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    c.emailHost = le("EmailHost");
    c.emailPort = le("EmailPort");
    c.emailUser = le("EmailUser");
    c.emailPass = le("EmailPass");
    c.assunto = le("Assunto");
    c.ssl = Logico(le("SSL"), false);
    c.mensagem = DeHex(le("Mensagem"));
    return c;
}

bool GravaConfiguracaoTransporte(TipoTransporte tipo, const QString& arquivo, const QString& empresa,
                                 const ConfiguracaoTransporte& c) {
    // Stops before the file is opened, since the company's name is the section's name and a blank
    // one would belong to nobody.
    if (empresa.trimmed().isEmpty()) return false;
    ArquivoIni ini(arquivo);
    const auto grava = [&](const char* chave, const QString& valor) { ini.escreve(empresa, QString::fromLatin1(chave), valor); };
    // Each kind writes just its own keys. A field filled in for the other kind, such as the mail
    // account in an MDF-e, is not stored and comes back with its default.
    if (tipo == TipoTransporte::CTe) {
        grava("Caminho", c.caminho);
        grava("Senha", c.senha);
        grava("NumSerie", c.numSerie);
        grava("DACTE", QString::number(c.orientacao));
        grava("FormaEmissao", QString::number(c.formaEmissao));
        grava("LogoMarca", c.logoMarca);
        grava("Salvar", Logico(c.salvar));
        grava("PathSalvar", c.pathSalvar);
        grava("Ambiente", QString::number(c.ambiente));
        grava("Visualizar", Logico(c.visualizar));
        grava("Host", c.proxyHost);
        grava("Porta", c.proxyPorta);
        grava("User", c.proxyUser);
        grava("Pass", c.proxyPass);
        grava("EmailHost", c.emailHost);
        grava("EmailPort", c.emailPort);
        grava("EmailUser", c.emailUser);
        grava("EmailPass", c.emailPass);
        grava("Assunto", c.assunto);
        grava("SSL", Logico(c.ssl));
        grava("contingenciamotivo", c.contingenciaMotivo);
        grava("contingenciadatahora", c.contingenciaDataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        grava("Mensagem", ParaHex(c.mensagem));
    } else {
        grava("Caminho", c.caminho);
        grava("Senha", c.senha);
        grava("NumSerie", c.numSerie);
        grava("FormaEmissao", QString::number(c.formaEmissao));
        grava("Salvar", Logico(c.salvar));
        grava("expandirlogo", Logico(c.expandirLogo));
        grava("VersaoDF", QString::number(c.versaoDf));
        grava("Ambiente", QString::number(c.ambiente));
        grava("Visualizar", Logico(c.visualizar));
        grava("Host", c.proxyHost);
        grava("Porta", c.proxyPorta);
        grava("User", c.proxyUser);
        grava("Pass", c.proxyPass);
        grava("DAMDFe", QString::number(c.orientacao));
        grava("LogoMarca", c.logoMarca);
        grava("PathSchemas", c.pathSchemas);
    }
    return ini.grava(arquivo, SigiloArquivo::Secreto);
}

// The caller opens the certificate first: the path and password in the settings are not used here,
// only the PEM texts the object already holds. Fields not set below keep the defaults of
// ConfiguracaoConexao.
ConfiguracaoConexao ConexaoTransporte(const ConfiguracaoTransporte& c, const CertificadoA1& certificado) {
    ConfiguracaoConexao con;
    con.certificadoPem = certificado.certificadoPem();
    con.chavePem = certificado.chavePem();
    con.proxyHost = c.proxyHost;
    con.proxyPorta = c.proxyPorta;
    con.proxyUsuario = c.proxyUser;
    con.proxySenha = c.proxyPass;
    return con;
}

QVector<CertificadoListado> ListaCertificados(const QString& pasta, const QString& senha) {
    QVector<CertificadoListado> r;
    // QDir takes an empty path as the working directory, so an empty folder name lists the files
    // there; a folder that does not exist gives an empty list.
    const QDir dir(pasta);
    // Name filters ignore case unless QDir::CaseSensitive is asked for, so "A.PFX" is listed too.
    for (const QString& nome : dir.entryList({QStringLiteral("*.pfx"), QStringLiteral("*.p12")}, QDir::Files, QDir::Name)) {
        CertificadoListado l;
        l.arquivo = dir.filePath(nome);
        // A new object for each file, so nothing read from one certificate can show up in the next
        // entry.
        CertificadoA1 c;
        l.aberto = c.carregaArquivo(l.arquivo, senha);
        if (l.aberto) {
            l.titular = c.titular();
            l.cnpj = c.cnpj();
            l.numeroSerie = c.numeroSerie();
            l.validoAte = c.validoAte();
        } else {
            // A file that does not open, for instance because its password is another one, stays
            // in the list with the reason, and its holder, CNPJ and expiry stay empty.
            l.erro = c.erro();
        }
        r << l;
    }
    return r;
}

QString AvisoVencimentoTransporte(const QDateTime& validoAte, const QString& usuario, const QDate& hoje) {
    if (!validoAte.isValid()) return {};
    // The limit is the first instant of the tenth day ahead. With today on day 1 it is day 11 at
    // 00:00: an expiry on day 10 at 23:59 warns, one on day 11 at 00:00 does not. A certificate
    // already expired is before the limit as well and gets the same text.
    const QDateTime limite(hoje.addDays(10), QTime(0, 0));
    if (!(limite > validoAte.toLocalTime())) return {};
    return usuario + QStringLiteral(", Verifique o vencimento do certificado selecionado! Em breve ele irá vencer, "
                                    "validade para a data ") +
           validoAte.toLocalTime().date().toString(QStringLiteral("dd/MM/yy")) + u'.';
}

// The user's name opens the sentence, as the text after it starts with a comma; the reason stands
// unchanged on a line of its own, before the four checks.
QString MensagemFalhaCertificado(const QString& usuario, const QString& erro) {
    return usuario + QStringLiteral(", aconteceu um erro inesperado:") + u'\n' + erro + u'\n' +
           QStringLiteral("1 - Confira se o arquivo .pfx do certificado A1 existe e pode ser lido pelo seu usuário.") + u'\n' +
           QStringLiteral("2 - Confira a senha do certificado: ela é a que foi definida ao exportá-lo.") + u'\n' +
           QStringLiteral("3 - Arquivos exportados por programas antigos usam cifras legadas (3DES/RC2), que o sistema lê; "
                          "se ainda assim o arquivo não abrir, exporte-o novamente com AES.") +
           u'\n' +
           QStringLiteral("4 - Faça um teste no site da Receita Federal para verificar a integridade de seu certificado: "
                          "https://cav.receita.fazenda.gov.br/");
}

}  // namespace fiscal
