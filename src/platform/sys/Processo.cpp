/*
 * Runs a program either detached or waited for, collecting its output, exit state and error text
 * in one result. Also writes the option file that hands an account to the MariaDB clients: the
 * constructor creates and fills it, valido tells whether that worked, and argumento gives the
 * option to pass. The object must outlive the program that reads the file, because the destructor
 * deletes it.
 */
#include "platform/sys/Processo.h"

#include "platform/sys/RemocaoNaSaida.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QDir>
#include <QElapsedTimer>

ResultadoProcesso ExecutaProcesso(const QString& programa, const QStringList& argumentos,
                                  const OpcoesProcesso& opcoes) {
    ResultadoProcesso r;
    if (!opcoes.esperar) {
        QProcess p;
        p.setProgram(programa);
        p.setArguments(argumentos);
        if (!opcoes.pastaTrabalho.isEmpty()) p.setWorkingDirectory(opcoes.pastaTrabalho);
        // A detached program may outlive this one, so its three streams are tied to the null
        // device rather than to ours.
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        r.iniciou = p.startDetached(&r.pid);
        if (!r.iniciou) r.mensagemErro = p.errorString();
        return r;
    }

    QProcess p;
    if (!opcoes.pastaTrabalho.isEmpty()) p.setWorkingDirectory(opcoes.pastaTrabalho);
    // An input file wins over entrada. With neither, the program reads end of file at once instead
    // of waiting for input.
    if (!opcoes.arquivoEntrada.isEmpty()) p.setStandardInputFile(opcoes.arquivoEntrada);
    else if (opcoes.entrada.isEmpty()) p.setStandardInputFile(QProcess::nullDevice());
    p.start(programa, argumentos);
    // Starting gets at least one second even under a shorter limit, and that time is not deducted
    // from the wait for the end.
    if (!p.waitForStarted(opcoes.tempoLimiteMs < 0 ? -1 : qMax(opcoes.tempoLimiteMs, 1000))) {
        r.mensagemErro = p.errorString();
        return r;
    }
    r.iniciou = true;
    r.pid = p.processId();
    if (opcoes.arquivoEntrada.isEmpty() && !opcoes.entrada.isEmpty()) {
        p.write(opcoes.entrada);
        // Closing comes after the write because a program that reads to the end of its input would
        // otherwise never finish.
        p.closeWriteChannel();
    }
    // waitForFinished keeps draining both pipes, so a chatty program cannot
    // block on a full pipe while we wait.
    bool terminou = false;
    if (opcoes.aoEsperar) {
        QElapsedTimer relogio;
        relogio.start();
        while (!(terminou = p.waitForFinished(100))) {
            // waitForFinished also returns false for a process that has already ended; without
            // this test such a process would be reported as timed out.
            if (p.state() == QProcess::NotRunning) {
                terminou = true;
                break;
            }
            // The limit is checked between slices of 100 ms, so the time spent in aoEsperar counts
            // towards it and can overrun it.
            if (opcoes.tempoLimiteMs >= 0 && relogio.elapsed() >= opcoes.tempoLimiteMs) break;
            opcoes.aoEsperar();
        }
    } else {
        terminou = p.waitForFinished(opcoes.tempoLimiteMs < 0 ? -1 : opcoes.tempoLimiteMs);
    }
    if (!terminou) {
        r.esgotouTempo = true;
        r.mensagemErro = QStringLiteral("tempo esgotado (%1 ms)").arg(opcoes.tempoLimiteMs);
        // Asks politely first and kills after two seconds, so a timed-out call can last up to
        // about four seconds beyond its limit.
        p.terminate();
        if (!p.waitForFinished(2000)) {
            p.kill();
            p.waitForFinished(2000);
        }
    }
    // Read after a timeout too, so the caller gets what the program had written until then.
    r.saida = p.readAllStandardOutput();
    r.erros = p.readAllStandardError();
    if (!r.esgotouTempo) {
        r.caiu = p.exitStatus() == QProcess::CrashExit;
        // The exit code has no meaning after a crash, so -1 stands in. After a timeout the field
        // keeps its initial -1.
        r.codigoSaida = r.caiu ? -1 : p.exitCode();
        if (r.caiu) r.mensagemErro = p.errorString();
    }
    return r;
}

// Escaping keeps each value on its own line: a line break inside a password would otherwise end
// the entry and start another. For example, a"b\c becomes "a\"b\\c", outer quotes included.
QString ArquivoOpcoesMariaDb::citaValor(const QString& valor) {
    QString out = QStringLiteral("\"");
    for (const QChar c : valor) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\b': out += QLatin1String("\\b"); break;
        default: out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

ArquivoOpcoesMariaDb::ArquivoOpcoesMariaDb(const QString& usuario, const QString& senha,
                                           const QString& socket, const QString& host,
                                           unsigned porta, const QString& pasta)
    : arquivo_(std::make_unique<QTemporaryFile>((pasta.isEmpty() ? QDir::tempPath() : pasta) +
                                                QStringLiteral("/zelvar-cli-XXXXXX.cnf"))) {
    // QTemporaryFile creates its file mode 0600.
    if (!arquivo_->open()) return;
    // Registered before the password is written, so an exit at any later point finds the path in
    // the registry.
    RemoveNaSaida(arquivo_->fileName());
    QString t = QStringLiteral("[client]\n");
    t += QStringLiteral("user=%1\n").arg(citaValor(usuario));
    t += QStringLiteral("password=%1\n").arg(citaValor(senha));
    if (!socket.isEmpty()) t += QStringLiteral("socket=%1\n").arg(citaValor(socket));
    if (!host.isEmpty()) t += QStringLiteral("host=%1\n").arg(citaValor(host));
    if (porta) t += QStringLiteral("port=%1\n").arg(porta);
    const QByteArray b = t.toUtf8();
    // flush puts the content on disk for the client to read while the file stays open. A failed
    // write closes it, which is how valido learns of the failure.
    if (arquivo_->write(b) != b.size() || !arquivo_->flush()) arquivo_->close();
}

ArquivoOpcoesMariaDb::~ArquivoOpcoesMariaDb() {
    if (!arquivo_) return;
    // The name is taken first because reset destroys the object and removes the file. The registry
    // forgets the path only afterwards, leaving no moment when the file exists unregistered. The
    // name is empty when the file was never opened.
    const QString nome = arquivo_->fileName();
    arquivo_.reset();
    if (!nome.isEmpty()) EsqueceRemocaoNaSaida(nome);
}

bool ArquivoOpcoesMariaDb::valido() const {
    return arquivo_ && arquivo_->isOpen();
}

QString ArquivoOpcoesMariaDb::caminho() const {
    return arquivo_ ? arquivo_->fileName() : QString();
}

QString ArquivoOpcoesMariaDb::argumento() const {
    return QStringLiteral("--defaults-file=") + caminho();
}
