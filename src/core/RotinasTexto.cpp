/*
 * Cleans, pads and encodes text, keeps the database account in a small file, and offers helpers
 * for files, lists and the keyboard lights. Routines that count or cut characters turn the text
 * into code points with CodigosDe and back with TextoDe, so that no character is split. The
 * account file is written and read through CodificaTextoConfig and DecodificaTextoConfig, which
 * must stay exact inverses. SenhaCabe and SenhaConfere depend on the way CodificaSenha walks over
 * the digits, so the three change together.
 */
#include "core/RotinasTexto.h"
#include "platform/sys/CoresPadrao.h"

#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Proceda.h"
#include "platform/db/Consulta.h"

#include <QDir>
#include <limits>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>

#include <cstdio>

namespace {

// QString holds UTF-16, where a character above U+FFFF takes two units. With one entry per
// character, widths count whole characters and a cut cannot fall inside one.
QList<char32_t> CodigosDe(const QString& texto) {
    QList<char32_t> codigos;
    codigos.reserve(texto.size());
    for (uint c : texto.toUcs4())
        codigos.append(char32_t(c));
    return codigos;
}

QString TextoDe(const QList<char32_t>& codigos) { return QString::fromUcs4(codigos.constData(), codigos.size()); }

// Replaces one character by one, so the length stays the same. Letters that are not listed, such
// as ñ, pass unchanged.
char32_t SemAcento(char32_t c) {
    switch (c) {
    case U'á': case U'ã': case U'â': case U'à': return U'a';
    case U'Á': case U'Ã': case U'Â': case U'À': return U'A';
    case U'é': case U'ê': return U'e';
    case U'É': case U'Ê': return U'E';
    case U'í': case U'ì': return U'i';
    case U'Í': case U'Î': return U'I';
    case U'ó': case U'õ': case U'ô': case U'ò': return U'o';
    case U'Ó': case U'Õ': case U'Ô': case U'Ò': return U'O';
    case U'ú': case U'ù': case U'ü': return U'u';
    case U'Ú': case U'Ù': case U'Ü': return U'U';
    case U'ç': return U'c';
    case U'Ç': return U'C';
    case U'`': case U'~': return U' ';
    default: return c;
    }
}

bool LetraOuDigitoAscii(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

// The upper-case letters of Latin-1 and the punctuation kept in fixed-width
// fields; anything else there becomes a blank.
char32_t CaractereCampoFixo(char32_t c) {
    static const QString pontuacao = QStringLiteral("`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>");
    if (c == U' ' || LetraOuDigitoAscii(c))
        return c;
    // The range is tested before narrowing to 16 bits; without it U+10021 would be cut to U+0021
    // and pass as "!".
    if (c < 0x10000 && pontuacao.contains(QChar(char16_t(c))))
        return c;
    // These are the Latin-1 codes of accented capitals, for example 192 to 196 for À to Ä.
    // Lower-case letters have to be raised beforehand, as FiltraTexto does: ã is 227, fits no
    // range and would become a blank.
    if (c >= 192 && c <= 196) return U'A';
    if (c == 199) return U'C';
    if (c >= 200 && c <= 203) return U'E';
    if (c >= 204 && c <= 207) return U'I';
    if (c == 209) return U'N';
    if (c >= 210 && c <= 214) return U'O';
    if (c >= 217 && c <= 220) return U'U';
    return U' ';
}

char32_t Maiuscula(char32_t c) { return QChar::toUpper(c); }

void Avisa(const QString& texto, const QString& tipo) {
    Mensagem(texto, QStringLiteral("Atenção"), tipo, 0, CorVermelha);
}

QString DepoisDosDoisPontos(const QString& linha) {
    // Without a colon the position is -1, so the text is taken from the start of the line. At most
    // 200 characters are kept.
    const int pos = linha.indexOf(u':');
    return linha.mid(pos + 1, 200).trimmed();
}

// The answer has three states: empty when no matching light could be read, otherwise lit or unlit.
// This lets the caller tell "off" from "unknown".
std::optional<bool> EstadoLed(const QString& pastaLeds, const QString& sufixo) {
    const QDir pasta(pastaLeds);
    const QStringList nomes = pasta.entryList({QStringLiteral("*::") + sufixo}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    std::optional<bool> estado;
    for (const QString& nome : nomes) {
        QFile brilho(pasta.filePath(nome + QStringLiteral("/brightness")));
        if (!brilho.open(QIODevice::ReadOnly))
            continue;
        const bool aceso = QString::fromLatin1(brilho.readAll()).trimmed().toInt() > 0;
        // Several keyboards may each have a light of this name, and one that is lit is enough:
        // unlit then lit gives true, and a later unlit one does not undo it.
        estado = estado.value_or(false) || aceso;
    }
    return estado;
}

}  // namespace

// ---- text ------------------------------------------------------------------

QString RemoveAcentos(const QString& texto) {
    QList<char32_t> saida;
    for (char32_t c : CodigosDe(texto)) {
        // The apostrophe is dropped without leaving a blank: "d'água" becomes "dagua".
        if (c == U'\'')
            continue;
        saida.append(SemAcento(c));
    }
    // Leading blanks are removed only now because a ` or ~ at the front has just become one.
    // Trailing blanks stay.
    qsizetype inicio = 0;
    while (inicio < saida.size() && saida[inicio] == U' ')
        ++inicio;
    return TextoDe(saida.mid(inicio));
}

QString FiltraTexto(const QString& texto, int largura, bool alinhaEsquerda, QChar preenchimento) {
    QList<char32_t> codigos;
    // Raised to upper case first, since CaractereCampoFixo recognises accented letters only as
    // capitals. Each character gives exactly one, so the width can be counted afterwards.
    for (char32_t c : CodigosDe(texto.trimmed()))
        codigos.append(CaractereCampoFixo(Maiuscula(c)));
    // Only an ASCII letter or digit can fill the field; another character, such as "*", is
    // replaced by a blank.
    const char32_t enche = LetraOuDigitoAscii(preenchimento.unicode()) ? Maiuscula(preenchimento.unicode()) : U' ';
    if (largura <= 0)
        return QString();
    QList<char32_t> campo;
    if (alinhaEsquerda) {
        // A left-aligned text that is too long loses its end: "São José" in width 5 gives "SAO J".
        campo = codigos.mid(0, largura);
        while (campo.size() < largura)
            campo.append(enche);
    } else {
        // A right-aligned text that is too long loses its front. With "0" as filler, "12" in width
        // 5 gives "00012", and "12345" in width 3 gives "345".
        const QList<char32_t> fim = codigos.size() > largura ? codigos.mid(codigos.size() - largura) : codigos;
        campo = QList<char32_t>(largura - fim.size(), enche) + fim;
    }
    return TextoDe(campo);
}

QString UltimosCaracteres(const QString& texto, int n) {
    const QList<char32_t> codigos = CodigosDe(texto);
    if (n <= 0)
        return QString();
    return TextoDe(codigos.size() > n ? codigos.mid(codigos.size() - n) : codigos);
}

QString RemoveCaracteresEspeciais(const QString& texto) {
    static const QList<char32_t> especiais = CodigosDe(QStringLiteral("'ª°º¼½¾µ´Ñ~^|¨"));
    QList<char32_t> saida;
    for (char32_t c : CodigosDe(texto))
        if (!especiais.contains(c))
            saida.append(c);
    // Trimmed after the removal, because a dropped character at either end may leave a blank
    // exposed.
    return TextoDe(saida).trimmed();
}

// Only the listed letters change; "&" and "<" pass as they are, so markup already in the text
// survives and a second pass changes nothing.
QString AcentosHtml(const QString& texto) {
    static const struct { char16_t letra; const char* entidade; } entidades[] = {
        {u'á', "&aacute;"}, {u'Á', "&Aacute;"}, {u'â', "&acirc;"},  {u'Â', "&Acirc;"},  {u'é', "&eacute;"},
        {u'É', "&Eacute;"}, {u'ê', "&ecirc;"},  {u'Ê', "&Ecirc;"},  {u'í', "&iacute;"}, {u'Í', "&Iacute;"},
        {u'ó', "&oacute;"}, {u'Ó', "&Oacute;"}, {u'ô', "&ocirc;"},  {u'Ô', "&Ocirc;"},  {u'ú', "&uacute;"},
        {u'Ú', "&Uacute;"}, {u'ã', "&atilde;"}, {u'Ã', "&Atilde;"}, {u'õ', "&otilde;"}, {u'Õ', "&Otilde;"},
        {u'ç', "&ccedil;"}, {u'Ç', "&Ccedil;"},
    };
    QString saida;
    saida.reserve(texto.size());
    for (QChar c : texto) {
        bool trocou = false;
        for (const auto& e : entidades) {
            if (c.unicode() == e.letra) {
                saida += QLatin1String(e.entidade);
                trocou = true;
                break;
            }
        }
        if (!trocou)
            saida += c;
    }
    return saida;
}

QStringList AcentosHtml(const QStringList& linhas) {
    QStringList saida;
    saida.reserve(linhas.size());
    for (const QString& linha : linhas)
        saida.append(AcentosHtml(linha));
    return saida;
}

void AcentosHtml() {
    if (!FormProceda)
        return;
    // Takes its input from MemoApoio and replaces the whole of MemoDescricao, with one converted
    // line per source line.
    FormProceda->MemoDescricao = AcentosHtml(FormProceda->MemoApoio).join(u'\n');
}

QString ColunaConversao(const QString& rotulo) {
    return FormProceda ? ColunaConversao(rotulo, FormProceda->CampoConversao) : QString();
}

QString ColunaConversao(const QString& rotulo, const QStringList& camposConversao) {
    // Only the label is raised to upper case, so the tag in the list must already be written in
    // capitals.
    const QString marca = QStringLiteral("[") + rotulo.toUpper() + QStringLiteral("]");
    for (const QString& linha : camposConversao) {
        if (!linha.contains(marca))
            continue;
        // Takes up to 100 characters after the first parenthesis and drops the closing ones:
        // "[NOME](cliente)" gives "cliente". In a line without a parenthesis the position is -1
        // and the text starts at the beginning of the line. The first line with the tag decides.
        const int parentese = linha.indexOf(u'(');
        return linha.mid(parentese + 1, 100).remove(u')');
    }
    return QString();
}

// ---- dates -----------------------------------------------------------------

QString FormataData(const QDate& data) {
    if (!data.isValid())
        return QString();
    // Built from the numbers and not from the locale, so 5 March 2024 is "05/03/2024" on any
    // machine.
    return QStringLiteral("%1/%2/%3")
        .arg(data.day(), 2, 10, QLatin1Char('0'))
        .arg(data.month(), 2, 10, QLatin1Char('0'))
        .arg(data.year(), 4, 10, QLatin1Char('0'));
}

QDate DataUltimoDiaMes(const QDate& data) {
    if (!data.isValid())
        return QDate();
    // The length of the month follows leap years: a day in February 2024 gives the 29th, one in
    // February 2023 the 28th.
    return QDate(data.year(), data.month(), data.daysInMonth());
}

// ---- encodings ---------------------------------------------------------------

std::optional<QString> CodificaTextoConfig(const QString& texto) {
    QString saida;
    for (char32_t c : CodigosDe(texto)) {
        // One character above the limit refuses the whole text, so a caller does not store a
        // shortened one by mistake.
        if (c > char32_t(MaiorCodigoTextoConfig))
            return std::nullopt;
        // "A" has code 65 and is written as 130 plus the offset, padded to three digits. The
        // decoder cuts the text into groups of three, so a group of another length would shift all
        // those after it.
        saida += QStringLiteral("%1").arg(int(c) * 2 + DeslocamentoTextoConfig, 3, 10, QLatin1Char('0'));
    }
    return saida;
}

QString DecodificaTextoConfig(const QString& codificado) {
    QList<char32_t> saida;
    for (qsizetype i = 0; i < codificado.size(); i += 3) {
        bool ok = false;
        const int numero = codificado.mid(i, 3).toInt(&ok);
        // A group that is not a number, or that lies below the offset, is skipped and the reading
        // goes on with the next three digits.
        if (!ok || numero < DeslocamentoTextoConfig)
            continue;
        saida.append(char32_t((numero - DeslocamentoTextoConfig) / 2));
    }
    return TextoDe(saida);
}

QString CodificaSenha(const QString& senha, int comprimento) {
    // Offsets: 23 above the two-digit number, and 42 more for those that
    // would fall below "0"; every result is printable ASCII without quotes.
    constexpr int deslocamento = 23;
    constexpr int segundoDeslocamento = 42;
    QString codigos;
    // The decimal codes are joined without padding or separator: "AB" gives 65 and 66, thus
    // "6566".
    for (char32_t c : CodigosDe(senha))
        codigos += QString::number(uint(c));
    QString saida;
    for (qsizetype j = 0; j < codigos.size(); ++j) {
        // The pairs overlap, one starting at each digit. "6566" gives 65, 56, 66 and a lone 6;
        // adding 23 makes 88, 79, 89 and 29, and the last, being below "0" (48), rises to 71. The
        // code is "XOYG". It cannot be turned back into the password, so a check has to encode
        // what was typed.
        int caractere = codigos.mid(j, 2).toInt() + deslocamento;
        if (caractere < '0')
            caractere += segundoDeslocamento;
        saida += QChar(char16_t(caractere));
    }
    // A negative length is raised to 0 because QString::left would return the whole text for it.
    return saida.toUpper().left(std::max(comprimento, 0));
}

bool GravaArquivoContaBanco(const QString& caminho, const QString& usuario, const QString& senha) {
    // Both texts are encoded before the disk is touched, so one that cannot be encoded leaves the
    // existing file alone.
    const std::optional<QString> senhaCodificada = CodificaTextoConfig(senha);
    const std::optional<QString> usuarioCodificado = CodificaTextoConfig(usuario);
    if (!senhaCodificada || !usuarioCodificado)
        return false;
    // Written beside the target and renamed over it, so that a failure leaves
    // the old account intact; the temporary file is created owner-only.
    QTemporaryFile temporario(caminho + QStringLiteral(".XXXXXX"));
    if (!temporario.open())
        return false;
    if (!temporario.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // The password line has to come first: LeArquivoContaBanco recognises this layout by the word
    // "senha" in the first line.
    const QByteArray conteudo = (QStringLiteral("senha:") + *senhaCodificada + QStringLiteral("\nusuario:") +
                                 *usuarioCodificado + QStringLiteral("\n"))
                                    .toLatin1();
    // The flush is checked too, since a full disk may show only then, and the old file must not be
    // replaced by an incomplete one.
    if (temporario.write(conteudo) != conteudo.size() || !temporario.flush())
        return false;
    temporario.close();
    if (std::rename(QFile::encodeName(temporario.fileName()).constData(), QFile::encodeName(caminho).constData()) != 0)
        return false;
    // The temporary name no longer exists after the rename, so there is nothing left to remove. On
    // the earlier returns the destructor still deletes the temporary file.
    temporario.setAutoRemove(false);
    return true;
}

std::optional<ContaBanco> LeArquivoContaBanco(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    QTextStream entrada(&arquivo);
    const QString primeira = entrada.readLine();
    ContaBanco conta;
    // A first line without that word is the older layout, which holds just the encoded password;
    // the user stays empty and formaAntiga tells the caller so. An empty file also ends here, with
    // an empty password, while no value at all means the file could not be opened.
    if (!primeira.contains(QStringLiteral("senha"))) {
        conta.formaAntiga = true;
        conta.senha = DecodificaTextoConfig(primeira.trimmed()).trimmed();
        return conta;
    }
    const QString segunda = entrada.readLine();
    conta.senha = DecodificaTextoConfig(DepoisDosDoisPontos(primeira)).trimmed();
    conta.usuario = DecodificaTextoConfig(DepoisDosDoisPontos(segunda)).trimmed();
    return conta;
}

// ---- files -----------------------------------------------------------------

bool RenomeiaArquivo(const QString& origem, const QString& destino, const QString& mostra) {
    // The target is replaced only by a source that exists: deleting it first
    // and then failing to rename would lose both files.
    auto tenta = [&] {
        if (!QFileInfo::exists(origem))
            return false;
        if (std::rename(QFile::encodeName(origem).constData(), QFile::encodeName(destino).constData()) == 0)
            return true;
        // Another file system: copy and delete through Qt.
        QFile::remove(destino);
        return QFile::rename(origem, destino);
    };
    // A second attempt is made before the failure is reported. A missing source fails both at once
    // and leaves the target untouched.
    if (tenta() || tenta())
        return true;
    RegistraLog(QStringLiteral("Renomear Arquivo"), QStringLiteral("não foi possível Renomear o arquivo") +
                                                          QStringLiteral("\n Origem = ") + origem +
                                                          QStringLiteral("\nDestino = ") + destino);
    // The failure is logged in any case; this argument decides only whether the user sees it as
    // well.
    if (mostra == QStringLiteral("S"))
        Avisa(QStringLiteral("Não foi possível Renomear o arquivo (") + origem + QStringLiteral(") para (") + destino +
                  QStringLiteral(")"),
              QStringLiteral("ERRO"));
    return false;
}

void ApagaArquivos(const QString& mascara) {
    const QFileInfo info(mascara);
    const QDir pasta = info.dir();
    const QStringList nomes = pasta.entryList({info.fileName()}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& nome : nomes)
        QFile::remove(pasta.filePath(nome));
}

QString CopiaXmlNfe(const QString& pasta, const QString& cnpj, const QString& numero, const QString& modelo) {
    // Padded to the nine digits the number has in the access key: "123" becomes "000000123".
    const QString numeroNove = numero.rightJustified(9, u'0');
    const QStringList nomes = QDir(pasta).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QString& nome : nomes) {
        // The file name is expected to start with the 44-digit access key of the NF-e. Counting
        // from 0, the CNPJ is at 6 to 19, the model at 20 and 21, and the number at 25 to 33, so
        // the CNPJ must be passed as 14 digits without punctuation. The first match in name order
        // is returned.
        if (nome.mid(25, 9) == numeroNove && nome.mid(6, 14) == cnpj && nome.mid(20, 2) == modelo)
            return nome;
    }
    return QString();
}

// ---- keyboard state ------------------------------------------------------------

EstadoTeclado LeEstadoTeclado(const QString& pastaLeds) {
    return {EstadoLed(pastaLeds, QStringLiteral("capslock")), EstadoLed(pastaLeds, QStringLiteral("numlock"))};
}

// ---- lists and forms -------------------------------------------------------------

bool ExisteNaLista(const QStringList& itens, const QString& texto) {
    const QString procurado = texto.toUpper().trimmed();
    for (const QString& item : itens)
        if (item.toUpper().trimmed() == procurado)
            return true;
    return false;
}

// Blanks are not trimmed here, and an empty text is contained in any item, so it returns 0 for a
// list that is not empty.
int ProcuraNaLista(const QStringList& itens, const QString& texto) {
    const QString procurado = texto.toLower();
    for (int i = 0; i < itens.size(); ++i)
        if (itens[i].toLower().contains(procurado))
            return i;
    return -1;
}

QString ListaCamposConsulta(const QStringList& campos, bool comRecno, const QString& prefixo) {
    QStringList lista;
    for (const QString& campo : campos)
        if (comRecno || campo.toUpper() != QStringLiteral("RECNO"))
            lista.append(prefixo + campo);
    return lista.join(u',');
}

QString ListaCamposConsulta(const Consulta& consulta, bool comRecno, const QString& prefixo) {
    return ListaCamposConsulta(consulta.nomesCampos(), comRecno, prefixo);
}

bool SenhaCabe(const QString& senha) {
    // Each character of the code reads a pair of digits starting at its own
    // place, so a code of n characters holds n + 1 digits whole.
    qsizetype digitos = 0;
    // The room depends on the letters and not just on their number: "c" is 99 and takes two
    // digits, "d" is 100 and takes three. A code of 10 characters would hold 11 digits, so "abcd"
    // with its 9 would fit.
    for (char32_t c : CodigosDe(senha)) digitos += QString::number(uint(c)).size();
    return digitos <= ComprimentoCodigoSenha + 1;
}

bool SenhaConfere(const QString& digitada, const QString& armazenada) {
    // Tested first, because an empty typed password would otherwise equal an empty stored one and
    // be accepted.
    if (armazenada.isEmpty()) return false;
    if (digitada == armazenada) return true;
    // Codes stored by older versions keep only the front of a longer
    // password; the owner types the whole of it.
    return CodificaSenha(digitada, ComprimentoCodigoSenha) == armazenada || CodificaSenha(digitada, 10) == armazenada;
}
