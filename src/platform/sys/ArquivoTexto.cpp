/*
 * Turns file bytes into text or lines, and lines back into bytes. Reading tries UTF-8 and falls
 * back to Latin-1, while GravaLinhas() writes UTF-8 with "\n" after each line. Writing ends in
 * GravaArquivo(), which either replaces the file whole or, for secret content, rewrites it in
 * place for its owner only.
 */
#include "platform/sys/ArquivoTexto.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

QString DecodificaTexto(const QByteArray& bytes, bool* eraLatin1) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(b);
    // Known only after decoding. A lone byte E9 is not valid UTF-8, so the whole text is read
    // again as Latin-1, where it is "é".
    const bool latin1 = utf8.hasError();
    if (latin1) texto = QString::fromLatin1(b);
    if (eraLatin1) *eraLatin1 = latin1;
    return texto;
}

namespace {

bool leTudo(const QString& caminho, QByteArray& bytes) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return false;
    bytes = f.readAll();
    // readAll() returns no status of its own; the error state tells a failed read from an empty
    // file.
    return f.error() == QFileDevice::NoError;
}

QStringList divideLinhas(const QString& texto) {
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return linhas;
}

} // namespace

QString LePrimeiraLinha(const QString& caminho, bool* ok) {
    // value(0) gives an empty string for an empty file and for a failed read alike; `ok` tells
    // them apart.
    return LeLinhas(caminho, ok).value(0);
}

QStringList LeLinhas(const QString& caminho, bool* ok) {
    QByteArray bytes;
    const bool lido = leTudo(caminho, bytes);
    if (ok) *ok = lido;
    if (!lido) return {};
    return divideLinhas(DecodificaTexto(bytes));
}

bool GravaLinhas(const QString& caminho, const QStringList& linhas, SigiloArquivo sigilo) {
    QByteArray conteudo;
    for (const QString& l : linhas) {
        conteudo += l.toUtf8();
        conteudo += '\n';
    }
    return GravaArquivo(caminho, conteudo, sigilo);
}

bool GravaArquivo(const QString& caminho, const QByteArray& conteudo, SigiloArquivo sigilo) {
    const QFile::Permissions soDono = QFile::ReadOwner | QFile::WriteOwner;
    if (sigilo == SigiloArquivo::Secreto) {
        // Narrow an existing file first, then write in place: a temporary
        // copy renamed over it would be briefly readable by others.
        if (QFileInfo::exists(caminho) && !QFile::setPermissions(caminho, soDono)) return false;
        QFile f(caminho);
        // The permissions given here apply when open() creates the file; an existing one was
        // narrowed above.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, soDono)) return false;
        if (f.write(conteudo) != conteudo.size()) return false;
        // write() may only fill the buffer, so a full disk can first show here.
        if (!f.flush()) return false;
        f.close();
        return f.error() == QFileDevice::NoError;
    }
    // QSaveFile writes to a temporary file that commit() puts in place, so a failure before that
    // leaves the old content whole.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(conteudo) != conteudo.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}
