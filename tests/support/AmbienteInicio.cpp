/*
 * Gives startup tests a temporary program folder and a form, and makes server accounts for tests
 * that need their own. Construction changes process-wide values and destruction resets them, so
 * two AmbienteInicio objects must not overlap. ContaTeste works straight on the server and needs
 * no AmbienteInicio.
 */
#include "support/AmbienteInicio.h"

#include "support/AmbienteBanco.h"

#include "core/ConexaoBanco.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/sys/Caminhos.h"
#include "common/telas/ConfigMySql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <atomic>

AmbienteInicio::AmbienteInicio(const QString& modelo)
    : pasta_(QDir::tempPath() + QLatin1Char('/') + modelo), pastaAnterior_(PastaPrograma()) {
    DefinePastaPrograma(pasta_.path());
    ServidorLocalNoServidorTeste();
    IpMicro.clear();
    NomeMicro.clear();
    UsuarioLogado = QStringLiteral("ANA");
    // The hook returns, so the code that asked for the process end keeps running; the exit code is
    // ignored.
    EncerraProcessoGancho = [this](int) { ++encerramentos; };
    proceda_ = std::make_unique<TFormProceda>();
    FormProceda = proceda_.get();
}

AmbienteInicio::~AmbienteInicio() {
    FormProceda = nullptr;
    proceda_.reset();
    // The hook captures this and must not outlive the object.
    EncerraProcessoGancho = nullptr;
    RestauraServidorLocalPadrao();
    PapelMaquina = QStringLiteral("UNICO");
    IpMicro.clear();
    UsuarioLogado.clear();
    DefinePastaPrograma(pastaAnterior_);
    // pasta_ is destroyed after this body, so the working directory is moved to the earlier folder
    // first.
    QDir::setCurrent(pastaAnterior_);
}

QString AmbienteInicio::arquivo(const QString& nome) const { return pasta_.filePath(nome); }

void AmbienteInicio::escreve(const QString& nome, const QString& conteudo) const {
    QFile f(arquivo(nome));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(conteudo.toUtf8());
}

QString AmbienteInicio::primeiraLinha(const QString& nome) const {
    QFile f(arquivo(nome));
    // Keeps a file that cannot be opened apart from an empty one, which gives "".
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<ausente>");
    return QString::fromUtf8(f.readLine()).chopped(0).trimmed();
}

ContaTeste::ContaTeste(const QString& banco, const QString& senha) : senha_(senha) {
    static std::atomic<int> sequencia{0};
    // Process id and counter keep names distinct: process 4321 makes zvboot4321x1, then
    // zvboot4321x2.
    usuario_ = QStringLiteral("zvboot%1x%2").arg(QCoreApplication::applicationPid()).arg(++sequencia);
    ExecutaNoServidorTeste(QStringLiteral("create user '%1'@'%' identified by %2").arg(usuario_, CitaTextoSql(senha)));
    // The server matches the most specific host first, so an anonymous localhost user would
    // otherwise win over the '%' account.
    ExecutaNoServidorTeste(QStringLiteral("create user '%1'@'localhost' identified by %2").arg(usuario_, CitaTextoSql(senha)));
    // Four grants: the database and its name with "tmp" appended, for each host.
    for (const QString& b : {banco, banco + QStringLiteral("tmp")})
        for (const QString& h : {QStringLiteral("%"), QStringLiteral("localhost")})
            ExecutaNoServidorTeste(QStringLiteral("grant all on `%1`.* to '%2'@'%3'").arg(b, usuario_, h));
}

ContaTeste::~ContaTeste() {
    // An exception leaving a destructor would end the test process.
    try {
        ExecutaNoServidorTeste(QStringLiteral("drop user if exists '%1'@'%'").arg(usuario_));
        ExecutaNoServidorTeste(QStringLiteral("drop user if exists '%1'@'localhost'").arg(usuario_));
    } catch (...) {
    }
}
