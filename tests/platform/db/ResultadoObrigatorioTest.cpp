// A result the compiler must not let a caller drop: code of this project
// that ignores one does not build.  A planted caller is compiled with the
// very command the build used for the database layer.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The build's compile_commands.json, in the test program's folder or above.
QString ComandosDaCompilacao() {
    QDir pasta(QCoreApplication::applicationDirPath());
    for (int i = 0; i < 5; ++i) {
        if (pasta.exists(QStringLiteral("compile_commands.json")))
            return pasta.filePath(QStringLiteral("compile_commands.json"));
        if (!pasta.cdUp()) break;
    }
    return {};
}

struct Compilacao {
    int codigo = -1;
    QString saida;
};

// Compiles `fonte` with the flags of the first command that builds a source
// of src/platform/db, only checking it (no object, no precompiled header).
Compilacao CompilaComoOProjeto(const QString& fonte, QString* erro) {
    const QString caminho = ComandosDaCompilacao();
    QFile f(caminho);
    if (caminho.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        *erro = QStringLiteral("compile_commands.json not found");
        return {};
    }
    QStringList argumentos;
    QString pastaTrabalho;
    for (const QJsonValue v : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonObject o = v.toObject();
        if (!o.value(QStringLiteral("file")).toString().contains(QLatin1String("platform_db"))) continue;
        argumentos = QProcess::splitCommand(o.value(QStringLiteral("command")).toString());
        pastaTrabalho = o.value(QStringLiteral("directory")).toString();
        break;
    }
    if (argumentos.isEmpty()) {
        *erro = QStringLiteral("no command for src/platform/db");
        return {};
    }
    // The launcher (ccache) goes; the compiler is the first word after it.
    if (argumentos.size() > 1 && argumentos[0].endsWith(QLatin1String("ccache"))) argumentos.removeFirst();
    const QString compilador = argumentos[0];
    QStringList limpos;
    for (int i = 1; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        // clang takes its precompiled header through -Xclang pairs; a check
        // without it must drop them, or the header's macros would not match.
        if (a == u"-o" || a == u"-c" || a == u"-include" || a == u"-MT" || a == u"-MF" || a == u"-Xclang") {
            ++i;
            continue;
        }
        if (a == u"-Winvalid-pch" || a == u"-MD") continue;
        limpos << a;
    }
    QTemporaryDir tmp;
    const QString arquivo = tmp.filePath(QStringLiteral("plantado.cpp"));
    QFile s(arquivo);
    if (!s.open(QIODevice::WriteOnly)) {
        *erro = QStringLiteral("cannot write the planted source");
        return {};
    }
    s.write(fonte.toUtf8());
    s.close();
    QProcess p;
    p.setWorkingDirectory(pastaTrabalho);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(compilador, limpos << QStringLiteral("-fsyntax-only") << arquivo);
    if (!p.waitForFinished(120000)) {
        *erro = QStringLiteral("the compiler did not finish");
        return {};
    }
    return {p.exitCode(), QString::fromLocal8Bit(p.readAll())};
}

TEST(ResultadoObrigatorio, IgnoredCommitResultDoesNotBuildAVoidedOneDoes) {
    const QString cabecalho = QStringLiteral("#include \"platform/db/Transacao.h\"\n");
    QString erro;
    const Compilacao plantada =
        CompilaComoOProjeto(cabecalho + QStringLiteral("void f(Transacao& t) { t.confirma(); }\n"), &erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_NE(plantada.codigo, 0) << plantada.saida.toStdString();
    EXPECT_TRUE(plantada.saida.contains(QLatin1String("confirma"))) << plantada.saida.toStdString();

    const Compilacao anulada = CompilaComoOProjeto(
        cabecalho + QStringLiteral("bool g(Transacao& t) { (void)t.confirma(); return t.confirma(); }\n"), &erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_EQ(anulada.codigo, 0) << anulada.saida.toStdString();
}

// The executors answer whether the statement ran: a caller that drops the
// answer does not build, one that voids it on purpose does.
TEST(ResultadoObrigatorio, IgnoredExecutorResultDoesNotBuildAVoidedOneDoes) {
    const QString cabecalho = QStringLiteral("#include \"core/Sql.h\"\n");
    QString erro;
    const Compilacao plantada = CompilaComoOProjeto(
        cabecalho + QStringLiteral("void f() { ExecutaSql(QStringLiteral(\"delete from venda\")); }\n"), &erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_NE(plantada.codigo, 0) << plantada.saida.toStdString();
    EXPECT_TRUE(plantada.saida.contains(QLatin1String("ExecutaSql"))) << plantada.saida.toStdString();

    const Compilacao anulada = CompilaComoOProjeto(
        cabecalho + QStringLiteral("bool g() { (void)ExecutaSql(QStringLiteral(\"delete from venda\"));"
                                   " return ExecutaSql(QStringLiteral(\"delete from venda\")); }\n"),
        &erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_EQ(anulada.codigo, 0) << anulada.saida.toStdString();
}

}  // namespace
