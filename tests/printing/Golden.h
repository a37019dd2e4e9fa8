#pragma once
// Golden files of the text receipts: the exact bytes a receipt must give,
// one file per case under tests/printing/golden.  A thermal receipt's file
// holds the lines handed to the memo printer, UTF-8, each ended by LF; a raw
// job's file holds the printer's bytes.  On a difference the test shows the
// first lines that differ, readable.  ZELVAR_GRAVA_GOLDEN=1 writes the files
// from the code (review them before committing).

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

inline QString CaminhoGolden(const QString& nome) {
    return QStringLiteral(ZELVAR_SOURCE_DIR "/tests/printing/golden/") + nome;
}

// The receipt's date line read from the server's clock, which a print may
// read again, in a fixed shape (bytes kept as they are elsewhere).
inline QByteArray MascaraData(const QByteArray& bytes) {
    static const QRegularExpression data(QStringLiteral("Data   : \\d\\d/\\d\\d/\\d{4}  Hora : \\d\\d:\\d\\d"));
    QString t = QString::fromLatin1(bytes);
    t.replace(data, QStringLiteral("Data   : dd/mm/aaaa  Hora : hh:mm"));
    return t.toLatin1();
}

inline QByteArray BytesDasLinhas(const QStringList& linhas) {
    QByteArray b;
    for (const QString& l : linhas) b += l.toUtf8() + '\n';
    return b;
}

inline ::testing::AssertionResult ConfereGolden(const QString& nome, const QByteArray& obtido) {
    const QString caminho = CaminhoGolden(nome);
    if (qEnvironmentVariableIntValue("ZELVAR_GRAVA_GOLDEN") == 1) {
        QFile f(caminho);
        if (f.open(QIODevice::WriteOnly)) f.write(obtido);
    }
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return ::testing::AssertionFailure() << "no golden file " << caminho.toStdString();
    const QByteArray esperado = f.readAll();
    if (esperado == obtido) return ::testing::AssertionSuccess();
    // Lines as text, control bytes shown, so the difference reads.
    const auto visivel = [](const QByteArray& linha) {
        std::string s;
        for (const char ch : linha) {
            const auto u = static_cast<unsigned char>(ch);
            if (u < 32) s += "<" + std::to_string(u) + ">";
            else s += ch;
        }
        return s;
    };
    const QList<QByteArray> e = esperado.split('\n'), o = obtido.split('\n');
    auto falha = ::testing::AssertionFailure();
    falha << nome.toStdString() << " differs (" << esperado.size() << " bytes expected, " << obtido.size() << " got)\n";
    int mostradas = 0;
    for (int i = 0; i < std::max(e.size(), o.size()) && mostradas < 6; ++i) {
        const QByteArray a = e.value(i), b = o.value(i);
        if (a == b) continue;
        ++mostradas;
        falha << "line " << i + 1 << "\n  expected [" << visivel(a) << "]\n  got      [" << visivel(b) << "]\n";
    }
    return falha;
}
