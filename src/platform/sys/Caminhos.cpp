/*
 * Maps Windows-style path parts to Linux paths and answers questions about files, folders and
 * executables. JuntaCaminho does the mapping, and DefinePastaPrograma passes its folder through it
 * before storing it. The stored program folder is the only shared state, read and written under
 * one mutex.
 */
#include "platform/sys/Caminhos.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {

QString converte(QString parte) {
    // "C:" at the start of a part is the drive: on Linux there is none.
    if (parte.size() >= 2 && parte.at(1) == QLatin1Char(':') && parte.at(0).isLetter() &&
        parte.at(0).unicode() < 128)
        parte.remove(0, 2);
    parte.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return parte;
}

QMutex mutexPasta;
QString pastaPrograma;

} // namespace

QString JuntaCaminho(const QStringList& partes) {
    QString junto;
    for (const QString& p : partes) {
        if (p.isEmpty()) continue;
        const QString c = converte(p);
        // A part such as "C:" is empty only after conversion, hence the second test: it would
        // otherwise add a separator with nothing behind it.
        if (c.isEmpty()) continue;
        if (!junto.isEmpty()) junto += QLatin1Char('/');
        junto += c;
    }
    QString out;
    out.reserve(junto.size());
    // Collapses runs made by the join: "C:\zelvar\" and "\bmp" arrive as "/zelvar///bmp" and leave
    // as "/zelvar/bmp".
    for (const QChar c : junto) {
        if (c == QLatin1Char('/') && out.endsWith(QLatin1Char('/'))) continue;
        out += c;
    }
    return out;
}

QString PastaPrograma() {
    QMutexLocker l(&mutexPasta);
    // The first call fixes the folder, so a later change of current folder has no effect.
    if (pastaPrograma.isEmpty()) pastaPrograma = QDir::currentPath();
    return pastaPrograma;
}

void DefinePastaPrograma(const QString& pasta) {
    QMutexLocker l(&mutexPasta);
    // Trailing separators go, except that a lone "/" stays the root.
    QString p = JuntaCaminho(pasta);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    pastaPrograma = p;
}

bool ArquivoExiste(const QString& caminho) {
    const QFileInfo fi(caminho);
    return fi.exists() && !fi.isDir();
}

bool PastaExiste(const QString& caminho) {
    return QFileInfo(caminho).isDir();
}

bool CriaPasta(const QString& caminho) {
    if (caminho.isEmpty()) return false;
    return QDir().mkpath(caminho);
}

QString LocalizaPrograma(const QString& nome) {
    QString achado = QStandardPaths::findExecutable(nome);
    if (achado.isEmpty())
        achado = QStandardPaths::findExecutable(
            nome, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                   QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/local/bin")});
    return achado;
}
