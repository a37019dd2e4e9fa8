#pragma once
// A program folder of its own for a test: a temporary directory that is the
// program folder (and the current folder) while the object lives.

#include "platform/sys/Caminhos.h"
#include "support/ApresentadorRoteirizado.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class PastaTeste {
public:
    explicit PastaTeste(const QString& modelo = QStringLiteral("zvshell-XXXXXX"))
        : pasta_(QDir::tempPath() + QLatin1Char('/') + modelo), anterior_(PastaPrograma()), atual_(QDir::currentPath()) {
        DefinePastaPrograma(pasta_.path());
        QDir::setCurrent(pasta_.path());
    }
    ~PastaTeste() {
        DefinePastaPrograma(anterior_);
        QDir::setCurrent(atual_);
    }
    QString caminho(const QString& relativo = QString()) const {
        return relativo.isEmpty() ? pasta_.path() : pasta_.filePath(relativo);
    }
    void escreve(const QString& relativo, const QByteArray& conteudo) const {
        QDir().mkpath(QFileInfo(caminho(relativo)).path());
        QFile f(caminho(relativo));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(conteudo);
    }
    QByteArray le(const QString& relativo) const {
        QFile f(caminho(relativo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }

private:
    QTemporaryDir pasta_;
    QString anterior_;
    QString atual_;
};
