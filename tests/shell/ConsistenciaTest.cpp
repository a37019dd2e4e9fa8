// Consistency of what the program names in several places: rights keys the
// menus and screens check against the rights catalogue, menu targets against
// the form registry, registry table names against the declarations.  The
// lists of screens and tables not built yet are checked-in files that may
// only shrink.

#include "common/telas/TelasBase.h"
#include "formularios/RegistroFormularios.h"
#include "schema/Catalogos.h"
#include "schema/Declaracao.h"
#include "schema/RegistroTabelas.h"
#include "shell/FramesMenu.h"
#include "shell/TelasAreas.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

QString PastaTeste() { return QStringLiteral(ZELVAR_SOURCE_DIR "/tests/shell/"); }

// A checked-in list: one entry a line, "#" comments and blank lines ignored.
QStringList LeLista(const QString& arquivo) {
    QFile f(PastaTeste() + arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << arquivo.toStdString();
    QStringList linhas;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString l = in.readLine().trimmed();
        if (!l.isEmpty() && !l.startsWith(u'#')) linhas << l;
    }
    return linhas;
}

// The keys the rights catalogue defines, lower case (TemDireito compares so).
QSet<QString> ChavesCatalogo() {
    QSet<QString> chaves;
    for (const QString& linha : CatalogoDireitos())
        if (!linha.trimmed().isEmpty()) chaves.insert(InterpretaLinhaCatalogo(linha, false).nome.trimmed().toLower());
    return chaves;
}

// Every rights key written literally in the program's sources where a right
// is checked or a button is marked, with where it was found.
QHash<QString, QString> ChavesNoCodigo() {
    static const QRegularExpression padroes[] = {
        QRegularExpression(QString::fromLatin1(R"re(TemDireito\(\s*QStringLiteral\("([^"]+)"\))re")),
        QRegularExpression(QString::fromLatin1(R"re(ConfiguraBotao\([^,()]+,\s*QStringLiteral\("([^"]+)"\))re")),
    };
    QHash<QString, QString> chaves;
    QDirIterator it(QStringLiteral(ZELVAR_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString texto = QString::fromUtf8(f.readAll());
        for (const QRegularExpression& re : padroes)
            for (auto m = re.globalMatch(texto); m.hasNext();) chaves.insert(m.next().captured(1).toLower(), caminho);
    }
    return chaves;
}

// The form class a menu target names ("TTabelasAdmin.EditarGrupo"); empty for
// targets that are no form (external programs, routines, timers).
QString ClasseDoAlvo(const QString& alvo) {
    static const QRegularExpression classe(QStringLiteral("^T[A-Z][A-Za-z0-9_]*$"));
    const QString c = alvo.section(u'.', 0, 0).trimmed();
    return classe.match(c).hasMatch() ? c : QString();
}

}  // namespace

TEST(Consistencia, EveryRightKeyAMenuOrScreenChecksIsInTheCatalogue) {
    const QSet<QString> catalogo = ChavesCatalogo();
    ASSERT_GT(catalogo.size(), 1000);
    QStringList faltam;
    for (const DefinicaoMenu& d : DefinicoesMenus())
        for (const BotaoMenu& b : d.botoes) {
            const QString chave = b.direito.trimmed().toLower();
            if (chave.isEmpty() || chave == u"false") continue;
            if (!catalogo.contains(chave)) faltam << d.classe + u'.' + b.nome + QStringLiteral(": ") + b.direito;
        }
    const QHash<QString, QString> noCodigo = ChavesNoCodigo();
    for (auto it = noCodigo.cbegin(); it != noCodigo.cend(); ++it)
        if (!catalogo.contains(it.key())) faltam << it.value().section(u'/', -2) + QStringLiteral(": ") + it.key();
    faltam.sort();
    EXPECT_TRUE(faltam.isEmpty()) << "chaves fora do catálogo de direitos:\n"
                                  << faltam.join(u'\n').toStdString();
}

TEST(Consistencia, EveryMenuTargetIsRegisteredOrPending) {
    // What the program registers at start-up: the base's windows and the
    // areas' screens (another test may have emptied the registry).
    InstalaTelasBase();
    RegistraTelasDasAreas();
    const QStringList pendentes = LeLista(QStringLiteral("telas-pendentes.txt"));
    const QSet<QString> pendentesSet(pendentes.cbegin(), pendentes.cend());
    QSet<QString> alvos;
    for (const DefinicaoMenu& d : DefinicoesMenus())
        for (const BotaoMenu& b : d.botoes) {
            const QString classe = ClasseDoAlvo(b.alvo());
            if (!classe.isEmpty()) alvos.insert(classe);
        }
    QStringList semTela, jaFeitas, semUso;
    for (const QString& classe : alvos)
        if (!FormularioRegistrado(classe) && !pendentesSet.contains(classe)) semTela << classe;
    for (const QString& classe : pendentes) {
        if (FormularioRegistrado(classe)) jaFeitas << classe;
        else if (!alvos.contains(classe)) semUso << classe;
    }
    semTela.sort();
    EXPECT_TRUE(semTela.isEmpty()) << "alvos de menu sem tela registrada e fora da lista de pendentes:\n"
                                   << semTela.join(u'\n').toStdString();
    EXPECT_TRUE(jaFeitas.isEmpty()) << "telas registradas: tire-as de telas-pendentes.txt:\n"
                                    << jaFeitas.join(u'\n').toStdString();
    EXPECT_TRUE(semUso.isEmpty()) << "nenhum menu abre mais estas telas: tire-as de telas-pendentes.txt:\n"
                                  << semUso.join(u'\n').toStdString();
}

TEST(Consistencia, EveryRegistryTableIsDeclaredOrPending) {
    RegistroTabelas();
    const QStringList pendentes = LeLista(QStringLiteral("tabelas-pendentes.txt"));
    const QSet<QString> pendentesSet(pendentes.cbegin(), pendentes.cend());
    QSet<QString> nomes;
    for (const QStringList* lista : {&TabelasRede(), &TabelasMaquina(), &TabelasTmp()})
        for (const QString& nome : *lista) nomes.insert(nome);
    QStringList semDeclaracao, jaDeclaradas, semUso;
    for (const QString& nome : nomes)
        if (!DeclaracaoRegistrada(nome) && !pendentesSet.contains(nome)) semDeclaracao << nome;
    for (const QString& nome : pendentes) {
        if (DeclaracaoRegistrada(nome)) jaDeclaradas << nome;
        else if (!nomes.contains(nome)) semUso << nome;
    }
    semDeclaracao.sort();
    EXPECT_TRUE(semDeclaracao.isEmpty()) << "tabelas do registro sem declaração e fora da lista de pendentes:\n"
                                         << semDeclaracao.join(u'\n').toStdString();
    EXPECT_TRUE(jaDeclaradas.isEmpty()) << "tabelas já declaradas: tire-as de tabelas-pendentes.txt:\n"
                                        << jaDeclaradas.join(u'\n').toStdString();
    EXPECT_TRUE(semUso.isEmpty()) << "o registro não tem mais estas tabelas: tire-as de tabelas-pendentes.txt:\n"
                                  << semUso.join(u'\n').toStdString();
}

namespace {

// Form classes the sources name in a literal handed to the registry, each
// with the files that name it.
QMap<QString, QStringList> ClassesNomeadasNoFonte() {
    static const QRegularExpression chamada(
        QStringLiteral("\\b(?:CriaFormulario|InstanciaFormulario|AbreEntrada|CriaEChama|EntradaRegistrada|"
                       "ExigeEntradaRegistrada|NomeComponenteFormulario)\\(\\s*(?:QStringLiteral|QLatin1String|"
                       "QString::fromLatin1)?\\(?\\s*\"(T[A-Za-z0-9_]+)\"|\\bChamaEntrada\\([^,()]+,\\s*(?:QStringLiteral|"
                       "QLatin1String)?\\(?\\s*\"(T[A-Za-z0-9_]+)\""));
    QMap<QString, QStringList> classes;
    const QString raiz = QStringLiteral(ZELVAR_SOURCE_DIR "/src");
    QDirIterator it(raiz, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
        const QString texto = QString::fromUtf8(f.readAll());
        for (auto m = chamada.globalMatch(texto); m.hasNext();) {
            const auto r = m.next();
            const QString classe = r.captured(1).isEmpty() ? r.captured(2) : r.captured(1);
            classes[classe] << caminho.mid(raiz.size() + 1);
        }
    }
    return classes;
}

}  // namespace

TEST(Consistencia, EveryFormClassTheSourcesHandToTheRegistryIsRegistered) {
    InstalaTelasBase();
    RegistraTelasDasAreas();
    // Classes named by code paths that no screen of this program answers
    // yet, each with its reason.
    static const QHash<QString, QString> semTela{};
    const QMap<QString, QStringList> classes = ClassesNomeadasNoFonte();
    EXPECT_GT(classes.size(), 40);
    QStringList semRegistro, excecoesRegistradas;
    for (auto it = classes.cbegin(); it != classes.cend(); ++it) {
        if (FormularioRegistrado(it.key())) {
            if (semTela.contains(it.key())) excecoesRegistradas << it.key();
        } else if (!semTela.contains(it.key())) {
            semRegistro << it.key() + QStringLiteral(" (") + it.value().join(QStringLiteral(", ")) + u')';
        }
    }
    EXPECT_TRUE(semRegistro.isEmpty()) << "classes entregues ao registro que nada registra:\n"
                                       << semRegistro.join(u'\n').toStdString();
    EXPECT_TRUE(excecoesRegistradas.isEmpty()) << "já registradas: tire-as da lista de exceções:\n"
                                               << excecoesRegistradas.join(u'\n').toStdString();
}
