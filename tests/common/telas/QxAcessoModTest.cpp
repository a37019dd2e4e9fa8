// The document opener by reference: which entries a reference gives, and
// what choosing one opens.

#include "common/AcessoModulo.h"
#include "common/telas/QxAcessoMod.h"
#include "formularios/RegistroFormularios.h"
#include "support/DevolucaoJanela.h"
#include "support/SqlTeste.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

// Checks which entries a document reference yields and what choosing one of them does to the
// window it was chosen from. The fixture creates the tables and the few rows the lookups read, and
// entradas flattens a lookup into strings so that whole lists can be compared. The other tests go
// through the form registry: they register the opener, create it by class name, ask it for a menu
// and trigger an action. That registry outlives a test, so each test that fills it clears it first
// and last, and registers before creating.
class AcessoModulo : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // The base set-up can end without a usable database; the statements below must not run
        // then.
        if (!preparado()) return;
        for (const char* t : {"recpag", "projeto", "clicont", "ata", "procedimento", "sindicatolicitacao",
                              "sindicatoprocesso", "sindicatojuridico", "sindicatodocumento", "sindicatocomunicacao",
                              "sindicatodespesa"})
            banco().executa(QStringLiteral("create table ") + QLatin1String(t) +
                            QStringLiteral(" (recno int not null auto_increment primary key) engine=InnoDB"));
        // These tables carry empresa and numero because a reference such as VN-000123 has no
        // record number of its own and is found through those two columns.
        for (const char* t : {"venda", "os", "producao"})
            banco().executa(QStringLiteral("create table ") + QLatin1String(t) +
                            QStringLiteral(" (recno int not null auto_increment primary key, empresa varchar(15),"
                                           " numero varchar(20), tipo char(1)) engine=InnoDB"));
        banco().executa(QStringLiteral("insert into recpag (recno) values (4567),(88)"));
        // Sale 4567 shares its number with a recpag row, so Fin= and Est= on [4567] must differ by
        // module and not by number. Sale 12 is there so that a lookup by numero has a wrong row it
        // could pick.
        banco().executa(QStringLiteral("insert into venda (recno,empresa,numero,tipo) values"
                                       " (4567,'LOJA 1','VN-000123','1'),(12,'LOJA 1','VN-000999','1')"));
        banco().executa(QStringLiteral("insert into os (recno,empresa,numero) values (45,'LOJA 1','OS-000045')"));
        banco().executa(QStringLiteral("insert into sindicatolicitacao (recno) values (77)"));
    }
    QStringList entradas(const QString& ref, const QString& empresa = QString()) {
        QStringList r;
        // The loop reads a data member of the result directly, so a result returned by value stays
        // alive until the loop ends. A getter returning a reference would not extend its life.
        for (const EntradaModulo& e : ModulosRelacionados(ref, empresa).entradas)
            r << e.titulo + u'/' + e.tipo + u'/' + QString::number(e.registro);
        return r;
    }
};

TEST_F(AcessoModulo, ReferenceGivesTheEntriesOfItsRecords) {
    struct Caso {
        const char* referencia;
        const char* empresa;
        // Title, type and record number joined by slashes, in the order the entries come:
        // OS-000045 must give Ordem de Serviço before Oficina, both on record 45.
        QStringList esperado;
    } casos[] = {
        {"Fin=VN-000123[4567]", "", {QStringLiteral("Financeiro/Financeiro/4567")}},
        {"Cob=000123[88]", "", {QStringLiteral("Financeiro/Financeiro/88")}},
        {"Est=VN-000123[4567]", "", {QStringLiteral("Movimento/Movimento/4567")}},
        {"VN-000123-F2", "LOJA 1", {QStringLiteral("Movimento/Movimento/4567")}},
        {"VN-000123", "LOJA 1", {QStringLiteral("Movimento/Movimento/4567")}},
        {"VN-000123", "", {}},  // a bare number needs the company
        {"OS-000045", "LOJA 1",
         {QStringLiteral("Ordem de Serviço/Ordem de Serviço/45"), QStringLiteral("Oficina/Oficina/45")}},
        {"Lic=Pregão 12/2024[77]", "", {QStringLiteral("Sindicato/sindicatolicitacao/77")}},
        {"Fin=X[4567", "", {}},  // no closing bracket: no number
        {"Tri=abc[1]", "", {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(entradas(QString::fromUtf8(c.referencia), QString::fromUtf8(c.empresa)), c.esperado) << c.referencia;
    // The message shows XX-1 for XX-1-F9: the -F part is cut off before the search, which is also
    // why VN-000123-F2 finds sale VN-000123 above.
    EXPECT_EQ(ModulosRelacionados(QStringLiteral("XX-1-F9"), QString()).mensagem(),
              QStringLiteral("ANA não foi encontrado nenhum documento relacionado a [XX-1] !!!"));
}

TEST_F(AcessoModulo, ChosenEntryOpensItsRecordAndNothingFoundOnlyTells) {
    LimpaRegistroFormularios();
    QStringList pedidos;
    RegistraEntrada(QStringLiteral("TCprContas"), QStringLiteral("CbTipoContaChange"),
                    [&pedidos](QWidget* f, const PedidoEntrada& p) {
                        // value(1) gives an empty string when there are too few arguments, so a
                        // wrong request fails the comparison below instead of stopping the
                        // program.
                        pedidos << p.argumentos.value(1);
                        f->close();
                    });
    RegistraQxAcessoModulo();
    // Listing entries works without this table and without recpag.tipo, as the test above shows;
    // they are added here for the opening of the record.
    banco().executa(QStringLiteral("create table hstconta (recno int not null auto_increment primary key,"
                                   " tipo char(1)) engine=InnoDB"));
    banco().executa(QStringLiteral("alter table recpag add tipo char(1)"));

    QWidget chamador;
    // Shown at normal size, so the maximised state checked further down can only come from the
    // opener.
    chamador.show();
    QWidget* form = CriaFormulario(QStringLiteral("TQxAcessoModulo"));
    QMenu* menu = qobject_cast<TQxAcessoModulo*>(form)->VerificarModulos(QStringLiteral("Fin=VN-000123[4567]"),
                                                                          QString(), 10, 10, &chamador);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    // The request is compared right after this with no events processed in between, so the entry
    // has to be opened inside the trigger itself.
    menu->actions().first()->trigger();
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("RegistroFilter=4567")});
    EXPECT_TRUE(chamador.windowState() & Qt::WindowMaximized);
    menu->close();

    form = CriaFormulario(QStringLiteral("TQxAcessoModulo"));
    EXPECT_EQ(qobject_cast<TQxAcessoModulo*>(form)->VerificarModulos(QStringLiteral("Nada=1[9]"), QString(), 0, 0,
                                                                      nullptr),
              nullptr);
    // The list covers the whole test, so this equality also shows that opening the Financeiro
    // entry told the user nothing.
    EXPECT_EQ(apresentador_.textos(),
              QStringList{QStringLiteral("ANA não foi encontrado nenhum documento relacionado a [Nada=1[9]] !!!")});
    // The registered handler holds a reference to the local pedidos; left in the registry it would
    // outlive that list.
    LimpaRegistroFormularios();
}

// The window the entry was chosen on is minimised while the record's
// window is up and comes back maximised, in front and with the keyboard,
// once that one has left the screen by any road; the workshop entry, which
// opens nothing, brings it back at once.  It came back at once while a
// window shown without waiting for it was still up, without the keyboard
// after a modal one, and never after the workshop entry.
TEST_F(AcessoModulo, TheCallerComesBackOnceTheRecordsWindowIsGoneByEveryRoad) {
    LimpaRegistroFormularios();
    RegistraQxAcessoModulo();
    // Both record screens are built as JanelaEntregue, so that ehRegistro can tell the record's
    // window from the others by its type.
    for (const char* classe : {"TCprContas", "TEstoqueSaida"})
        RegistraFormulario(QString::fromLatin1(classe), [] { return new JanelaEntregue; });
    banco().executa(QStringLiteral("alter table recpag add tipo char(1)"));
    banco().executa(QStringLiteral("update recpag set tipo='2'"));
    // The lambda returns nothing because ASSERT_NE needs a void function; a failure there leaves
    // only the lambda, and the caller's checks still run. Entries are matched by tool tip, which
    // has to equal the type exactly.
    const auto escolhe = [](QWidget* chamador, const QString& referencia, const QString& empresa, const QString& tipo) {
        QWidget* form = CriaFormulario(QStringLiteral("TQxAcessoModulo"));
        QMenu* menu = qobject_cast<TQxAcessoModulo*>(form)->VerificarModulos(referencia, empresa, 10, 10, chamador);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->toolTip() == tipo) a->trigger();
        menu->close();
    };
    const struct {
        const char* referencia;
        const char* tipo;  // the entry chosen
    } casos[] = {
        {"Fin=VN-000123[4567]", "Financeiro"},  // the entries screen, not waited for
        {"Est=VN-000123[4567]", "Movimento"},   // the sales screen, modal
    };
    const auto ehRegistro = [](QWidget* w) { return dynamic_cast<JanelaEntregue*>(w) != nullptr; };
    // Two entries by three ways out make six runs. The caller is created inside the loop, so no
    // window state passes from one run to the next.
    for (const auto& c : casos)
        for (const SaidaJanela saida : {SaidaJanela::Botao, SaidaJanela::Esc, SaidaJanela::Fechar}) {
            SCOPED_TRACE(std::string(c.tipo) + ", " + NomeSaida(saida));
            QWidget chamador;
            chamador.showMaximized();
            // The choice is handed over as a callable because a modal record window would hold the
            // test at this point until something closed it.
            const DevolucaoVista v = ConfereDevolucao(
                &chamador,
                [&] { escolhe(&chamador, QString::fromUtf8(c.referencia), QStringLiteral("LOJA 1"), QString::fromUtf8(c.tipo)); },
                ehRegistro, saida, QStringLiteral("BtSaida"));
            EXPECT_TRUE(v.boa()) << v.descricao().toStdString();
            EXPECT_TRUE(chamador.windowState() & Qt::WindowMaximized);
        }
    QWidget chamador;
    chamador.showMaximized();
    // This reference gives two entries on the same record 45, so the type is what selects the
    // workshop one.
    escolhe(&chamador, QStringLiteral("OS-000045"), QStringLiteral("LOJA 1"), QStringLiteral("Oficina"));
    // Window state and activation changes arrive as events; they have to be delivered before the
    // caller is examined.
    QApplication::processEvents();
    EXPECT_FALSE(chamador.isMinimized());
    EXPECT_TRUE(chamador.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(QApplication::activeWindow(), &chamador);
    LimpaRegistroFormularios();
}

}  // namespace
