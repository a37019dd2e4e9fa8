// The copy of the program-wide state that every test gets: it must put back
// what a test changed, and it must know every process-wide variable the
// headers declare, or a new one would leak from test to test unseen.
#include "support/EstadoPrograma.h"
#include "support/ApresentadorRoteirizado.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString Texto(const QString& caminho) {
    // A file that cannot be opened gives an empty text, so a scan of it finds no names. The tests
    // look for well-known names first, so that an empty scan does not pass as complete coverage.
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The names of the inline and extern variables (not constants, not functions)
// that the headers under src/ declare at namespace scope.
QStringList VariaveisDosCabecalhos() {
    // A type with nested template arguments (std::function<QString(const QVector<X>&)>).
    static const QRegularExpression inlineVar(
        QStringLiteral(R"(^inline\s+(?!constexpr\b|const\b)[\w:]+(<(?:[^<>]|(?1))*>)?\s+(\w+)\s*(?:=[^;]*)?;)"),
        QRegularExpression::MultilineOption);
    // The lookahead leaves out constants and extern "C". The optional star takes pointers such as
    // FormProceda, and because the name must be followed by the semicolon, a function declaration
    // does not match.
    static const QRegularExpression externVar(QStringLiteral(R"(^extern\s+(?!"|const\b)[\w:<>]+\s*\*?\s*(\w+)\s*;)"),
                                              QRegularExpression::MultilineOption);
    QStringList nomes;
    QDirIterator it(QStringLiteral(ZELVAR_SOURCE_DIR "/src"), {QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString texto = Texto(it.next());
        // The name is in group 2 here, since group 1 is the template argument list that the
        // pattern calls again for nested brackets. In externVar the name is group 1.
        for (auto m = inlineVar.globalMatch(texto); m.hasNext();) nomes << m.next().captured(2);
        for (auto m = externVar.globalMatch(texto); m.hasNext();) nomes << m.next().captured(1);
    }
    nomes.sort();
    return nomes;
}

// The plain value members of TFormProceda (not its connections or queries).
QStringList ValoresDoProceda() {
    QString texto = Texto(QStringLiteral(ZELVAR_SOURCE_DIR "/src/core/Proceda.h"));
    const qsizetype inicio = texto.indexOf(QLatin1String("class TFormProceda {"));
    const qsizetype fim = texto.indexOf(QLatin1String("extern TFormProceda"));
    // Without both markers in this order there is no class body to read. The empty list then fails
    // the check for well-known names.
    if (inicio < 0 || fim < inicio) return {};
    texto = texto.mid(inicio, fim - inicio);
    // Literals go first because the member pattern stops at parentheses and the split below cuts
    // at commas. For example, QString a = QStringLiteral("b,c"), d; becomes QString a = x, d; and
    // yields a and d.
    texto.replace(QRegularExpression(QStringLiteral(R"(QStringLiteral\("[^"]*"\)|"[^"]*")")), QStringLiteral("x"));
    static const QRegularExpression membro(
        QStringLiteral(R"(^\s+(?:QString|QStringList|bool|int|double|long long|qint64)\s+([^();{]*);)"),
        QRegularExpression::MultilineOption);
    QStringList nomes;
    for (auto m = membro.globalMatch(texto); m.hasNext();)
        for (const QString& item : m.next().captured(1).split(QLatin1Char(',')))
            nomes << item.section(QLatin1Char('='), 0, 0).trimmed();
    nomes.sort();
    return nomes;
}

// One direction only: a saved name that the headers do not declare is not reported.
QStringList Faltando(const QStringList& declarados, const QStringList& guardados) {
    QStringList r;
    for (const QString& n : declarados)
        if (!guardados.contains(n)) r << n;
    return r;
}

}  // namespace

TEST(EstadoPrograma, CopyCoversEveryProcessWideVariableOfTheHeaders) {
    const QStringList declarados = VariaveisDosCabecalhos();
    // The reading of the headers itself works: the well-known ones are there.
    for (const char* n : {"EncerraProcessoGancho", "BackupGenericoGancho", "MostraProfessorGancho", "UsuarioLogado",
                          "ConfigModulo", "FormProceda"})
        EXPECT_TRUE(declarados.contains(QLatin1String(n))) << n;
    // Comparing the joined names with an empty text makes a failure print exactly which variables
    // are absent from the copy.
    EXPECT_EQ(Faltando(declarados, VariaveisGuardadas()).join(QLatin1Char(' ')).toStdString(), "")
        << "add them to the copy in tests/support/EstadoPrograma.cpp";
}

TEST(EstadoPrograma, CopyCoversEveryValueOfTheGlobalStateForm) {
    const QStringList declarados = ValoresDoProceda();
    for (const char* n : {"NomeEmpresa", "EnderecoFtp", "FilialFTP", "ListaDireitos", "MemoDescricao"})
        EXPECT_TRUE(declarados.contains(QLatin1String(n))) << n;
    EXPECT_EQ(Faltando(declarados, ValoresProcedaGuardados()).join(QLatin1Char(' ')).toStdString(), "")
        << "add them to the copy in tests/support/EstadoPrograma.cpp";
}

TEST(EstadoPrograma, RestorePutsBackValuesHooksTheFormAndThePresenter) {
    TFormProceda formulario;
    TFormProceda* formularioAntes = FormProceda;
    FormProceda = &formulario;
    formulario.NomeEmpresa = QStringLiteral("ANTES");
    UsuarioLogado = QStringLiteral("ANTES");
    EncerraProcessoGancho = nullptr;
    ApresentadorMensagem* apresentadorAntes = Apresentador();
    const QString pastaAntes = PastaPrograma();

    // The copy must be taken after the ANTES values are set and before the first DEPOIS, since
    // these are what the checks below expect back.
    const auto copia = CapturaEstadoPrograma();
    UsuarioLogado = QStringLiteral("DEPOIS");
    ConfigModulo.ClienteCpfObriga = !ConfigModulo.ClienteCpfObriga;
    EncerraProcessoGancho = [](int) {};
    formulario.NomeEmpresa = QStringLiteral("DEPOIS");
    formulario.ListaDireitos << QStringLiteral("x");
    // With the pointer moved to a second form, the restore has to bring back both the pointer and
    // the values inside the first form.
    TFormProceda outro;
    FormProceda = &outro;
    DefinePastaPrograma(QStringLiteral("/tmp/outra-pasta"));
    {
        ApresentadorRoteirizado deixadoPorUmTeste;
        // The restore runs while the leftover presenter is still in scope, so the check on the
        // next line sees the work of the restore and not that of a destructor.
        RestauraEstadoPrograma(*copia);
        EXPECT_EQ(Apresentador(), apresentadorAntes);
    }

    EXPECT_EQ(UsuarioLogado, QStringLiteral("ANTES"));
    EXPECT_FALSE(bool(EncerraProcessoGancho));
    EXPECT_EQ(FormProceda, &formulario);
    EXPECT_EQ(formulario.NomeEmpresa, QStringLiteral("ANTES"));
    EXPECT_TRUE(formulario.ListaDireitos.isEmpty());
    EXPECT_EQ(PastaPrograma(), pastaAntes);
    // The form is a local of this test, so the global pointer must leave it before it is
    // destroyed. The EXPECT checks above do not end the test, so this line is reached even when
    // one fails.
    FormProceda = formularioAntes;
}
