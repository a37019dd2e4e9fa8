// Every registered screen opened on the databases a first start leaves: the
// tables the schema engine makes from its declarations and nothing more.  A
// screen's opening query that the schema cannot answer (an undeclared column,
// a table no declaration makes) shows the person the server's own English
// text; none may.

#include "support/AmbienteLogin.h"

#include "common/telas/TelasBase.h"
#include "formularios/ClassesRegistradas.h"
#include "formularios/RegistroFormularios.h"
#include "registry/Abridores.h"
#include "shell/TelasAreas.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

// The server's own words, as MariaDB writes its errors.
bool ErroDoServidor(const QString& texto) {
    static const QRegularExpression re(QStringLiteral(
        "Unknown column|doesn't exist|SQL syntax|Unknown table|Column count doesn't match|Incorrect \\w+ value|"
        "Data too long|Out of range value|Illegal mix of collations|Operand should contain|Subquery returns more|"
        "Invalid use of group function|isn't in GROUP BY|Unknown database|Column '[^']*' (cannot be null|in \\w+ "
        "clause is ambiguous)|Duplicate column name|Unknown (function|procedure)|FUNCTION \\S+ does not exist"));
    return re.match(texto).hasMatch();
}

class TelasEsquemaNovo : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UsuarioLogado = QStringLiteral("ADMIN");
        // What the version check of a first start runs on empty databases.
        CriaTodasTabelas();
        CriaTabelasLocaisMaquina();
        CriaTabelasTmp();
        EXPECT_TRUE(CriaLog());
        InstalaTelasBase();
        RegistraTelasDasAreas();
        // A window a screen opens modally as it shows is closed at once: its
        // own opening queries have run by then.
        fechaModais.setInterval(20);
        QObject::connect(&fechaModais, &QTimer::timeout, [] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
                else m->close();
            }
        });
        fechaModais.start();
    }
    void TearDown() override {
        fechaModais.stop();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LimpaRegistroFormularios();
        AmbienteLogin::TearDown();
    }
    QTimer fechaModais;
};

}  // namespace

TEST_F(TelasEsquemaNovo, EveryScreenOpensOnAFreshSchemaWithoutAServerError) {
    EXPECT_FALSE(ErroDoServidor(QStringLiteral("ADMIN, não foi possível gravar o registro")));
    EXPECT_TRUE(ErroDoServidor(QStringLiteral("Unknown column 'x.y' in 'field list'\nselect x.y from x")));
    const QStringList classes = ClassesRegistradas();
    ASSERT_GT(classes.size(), 80);
    // The screens, and the registration window on each of its tables.
    std::vector<std::pair<QString, std::function<QWidget*()>>> telas;
    for (const QString& classe : classes) telas.emplace_back(classe, [classe] { return CriaFormulario(classe); });
    for (const DefinicaoAbridor& d : CatalogoAbridores()) {
        if (!EntradaRegistrada(QStringLiteral("TTabelasAdmin"), d.nome)) continue;
        telas.emplace_back(QStringLiteral("TTabelasAdmin.") + d.nome, [nome = d.nome] {
            // An opener that shows its table modally has freed the window
            // that was closed there by the time it returns.
            QPointer<QWidget> f = CriaFormulario(QStringLiteral("TTabelasAdmin"));
            ChamaEntrada(f, QStringLiteral("TTabelasAdmin"), PedidoEntrada{nome, {QString()}, false});
            return f.data();
        });
    }
    std::printf("telas abertas no esquema novo: %d\n", int(telas.size()));
    QStringList falhas;
    for (const auto& [classe, cria] : telas) {
        apresentador.limpa();
        QPointer<QWidget> form;
        try {
            form = cria();
            if (form) {
                if (auto* d = qobject_cast<QDialog*>(form.data()); d && d->isModal()) d->setModal(false);
                form->show();
                QApplication::processEvents();
            }
        } catch (const std::exception& e) {
            falhas << classe + QStringLiteral(": não abriu: ") + QString::fromUtf8(e.what());
        } catch (...) {
            // a refusal the screen told the person about: its messages are read below
        }
        for (const QString& texto : apresentador.textos())
            if (ErroDoServidor(texto)) falhas << classe + QStringLiteral(": ") + texto.simplified().left(400);
        if (form) {
            form->close();
            delete form.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << " erro(s) do servidor ao abrir:\n"
                                  << falhas.join(u'\n').toStdString();
}
