// The visit board window: opened through the registry, its week, the panel
// a cell opens and the visits it saves.

#include "crm/AmbienteCrm.h"
#include "crm/telas/MkAgenda.h"
#include "crm/telas/Visualizar.h"
#include "common/PesquisaF3.h"
#include "core/Sql.h"
#include "formularios/RegistroFormularios.h"
#include "platform/report/Paginas.h"
#include "platform/ui/GradeDados.h"
#include "printing/telas/Genericos.h"
#include "schema/CarregaConfiguracao.h"
#include "support/CapturaTela.h"
#include "support/ConvencoesTeste.h"
#include "support/ImprimeQString.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

namespace {

// Drives the visit board against a seeded database: two sellers, one customer and two visits in
// the week of 10/04/2024. Every test but the listing one calls Abre, which creates the window
// through the form registry and leaves it in tela. The tests then act on its grid and panel
// directly and check cells, fields or rows read back by SQL. The clock, the day and the rights are
// process-wide values set in SetUp, so expected dates are exact. Tests that reach pick lists
// replace them through PesquisaComboGancho, which TearDown resets before the window goes.
class MkAgenda : public AmbienteCrm {
protected:
    void SetUp() override {
        AmbienteCrm::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here; otherwise the statements below would run without their environment.
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"agenda", "vendedor", "cliente", "clipot", "atendcli", "andamat", "icatividade", "recpag", "contador"});
        // 10/04/2024 is a Wednesday, so the board's week starts on Monday 08/04 and the seeded
        // visits of 10/04 and 12/04 fall on Wednesday and Friday. The time 14:47:05 comes back in
        // the tests as the proposed start. Both globals must name the same day.
        DataHoraAtual = QStringLiteral("10/04/2024 14:47:05");
        DataHoje = QDate(2024, 4, 10);
        ConfigGlobal.TipoClinica = QStringLiteral("Dentária");
        QStringList direitos{QStringLiteral("agendavisitaalterar"), QStringLiteral("agendavisitaexcluir"),
                             QStringLiteral("agendavisitaincluir")};
        proceda->ListaDireitos = direitos;
        // Staff rows already in the table would collide with ids 1 and 2 or turn up in the staff
        // lists that a later test compares exactly.
        Sql(QStringLiteral("delete from vendedor"));
        Sql(QStringLiteral("insert into vendedor (id_vendedor,nome,apelido,setor,empresa) VALUES "
                           "(1,'Ana Lima','ANA','Loja','01'),(2,'Bruno Reis','BRUNO','Externo','01')"));
        Sql(QStringLiteral("insert into cliente (fantasia,endereco,bairro,fonecomercial,apelido) VALUES "
                           "('Mercado Sol','Rua A, 1','Centro','1111','Sr. Sol')"));
        // The two visits differ on purpose. This one is confirmed and concluded (datafim and
        // conclusao filled), the next is only confirmed; the cell colours, the listing and the
        // read-only memo all depend on that difference.
        Sql(QStringLiteral("insert into agenda set vendedor='Ana Lima',fantasia='Mercado Sol',datainicio='2024-04-10 09:00:00',"
                           "observacao='Levar catálogo',datahoraconfirmado='2024-04-09 08:00:00',datafim='2024-04-10 10:00:00',"
                           "conclusao='Pedido feito'"));
        Sql(QStringLiteral("insert into agenda set vendedor='Ana Lima',fantasia='Padaria Lua',datainicio='2024-04-12 09:00:00',"
                           "observacao='Apresentar',datahoraconfirmado='2024-04-09 08:00:00'"));
        // The registry is shared by the whole process, so it is emptied before registering and
        // again in TearDown; no test then sees entries left by another.
        LimpaRegistroFormularios();
        RegistraTelasAgendaVisita();
    }
    void TearDown() override {
        // The hook may hold a lambda that captured a list local to the test body, which no longer
        // exists here. It is dropped before the window closes, since a focus change during closing
        // could still call it.
        PesquisaComboGancho = nullptr;
        if (tela) tela->close();
        // If closing already destroyed the window the QPointer is null, and deleting null does
        // nothing. The window goes before the base TearDown takes its environment away.
        delete tela.data();
        LimpaRegistroFormularios();
        AmbienteCrm::TearDown();
    }
    // The board's row of a seller and hour, -1 when absent.
    int Linha(const QString& vendedor, const QString& hora) {
        // Compares displayed text, so the hour must be written as the board shows it: a visit
        // saved at 14:47:05 is found under "14:47". The first match wins. Look the row up again
        // after a save, because the board's rows may have changed.
        QAbstractItemModel* m = tela->DbgAgenda->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == vendedor && m->index(r, 1).data().toString() == hora) return r;
        return -1;
    }
    // The column is found by its field name, so a change in column order does not break the tests.
    // Callers assert that the row from Linha is not -1 before using it here.
    QString Celula(int linha, const char* campo) {
        return tela->DbgAgenda->model()
            ->index(linha, tela->DbgAgenda->colunaDoCampo(QLatin1String(campo)))
            .data()
            .toString();
    }
    // The cast gives null when the registry hands out some other widget class, and the assertion
    // then ends only this method. That is why every caller checks HasFatalFailure before it
    // touches tela.
    void Abre() {
        QWidget* f = CriaFormulario(QStringLiteral("TAgendaVisita"));
        tela = qobject_cast<TAgendaVisita*>(f);
        ASSERT_TRUE(tela) << "the registry still opens a stand-in";
        // The entry point receives the seller's name as its argument, which is what the seller box
        // is expected to show once the window is open.
        ChamaEntrada(f, QStringLiteral("TAgendaVisita"), PedidoEntrada{QStringLiteral("AgendaExecutar"), {QStringLiteral("Ana Lima")}});
    }
    // Pictures at the size of a workstation's screen (Xvfb has no window
    // manager to maximize the window).
    void Captura(const QString& nome) {
        // The maximized state is cleared first so that the size set next applies to a normal
        // window.
        tela->setWindowState(Qt::WindowNoState);
        tela->resize(1360, 720);
        SalvaCaptura(tela, nome);
    }
    QPointer<TAgendaVisita> tela;
};

TEST_F(MkAgenda, OpensOnTheUsersWeekWithStateColours) {
    Abre();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(tela->CbVendedor->currentText(), QStringLiteral("Ana Lima"));
    // Wednesday 10/04 less two days gives Monday 08/04, the first day the board shows.
    EXPECT_EQ(tela->segunda(), QDate(2024, 4, 8));
    // Columns 0 and 1 hold seller and hour, so Monday 08/04 is column 2, Tuesday 3 and Wednesday
    // 10/04 column 4.
    EXPECT_EQ(tela->DbgAgenda->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Qua 10/04/2024"));
    const int linha = Linha(QStringLiteral("Ana Lima"), QStringLiteral("09:00"));
    ASSERT_GE(linha, 0);
    EXPECT_EQ(Celula(linha, "cliqua"), QStringLiteral("Mercado Sol"));
    EXPECT_EQ(Celula(linha, "clisex"), QStringLiteral("Padaria Lua"));
    // Confirmed and concluded: lime; confirmed only: blue with white text.
    const auto qua = tela->DbgAgenda->coresDaCelula(linha, tela->DbgAgenda->colunaDoCampo(QStringLiteral("cliqua")));
    EXPECT_EQ(qua.fundo, QColor(0, 255, 0));
    const auto sex = tela->DbgAgenda->coresDaCelula(linha, tela->DbgAgenda->colunaDoCampo(QStringLiteral("clisex")));
    EXPECT_EQ(sex.fundo, QColor(0, 0, 255));
    EXPECT_EQ(sex.texto, QColor(Qt::white));
    Captura(QStringLiteral("agenda-visita"));
}

TEST_F(MkAgenda, EmptyCellProposesTheDayAtTheClockAndSavesOnce) {
    Abre();
    ASSERT_FALSE(HasFatalFailure());
    const int linha = Linha(QStringLiteral("Ana Lima"), QStringLiteral("09:00"));
    ASSERT_GE(linha, 0);
    // The signal is emitted directly, so the test depends on no pixel position. The seeded visits
    // fall on Wednesday and Friday, which leaves Thursday's cell in this row empty.
    emit tela->DbgAgenda->doubleClicked(
        tela->DbgAgenda->model()->index(linha, tela->DbgAgenda->colunaDoCampo(QStringLiteral("cliqui"))));
    EXPECT_TRUE(tela->PainelDados->isVisible());
    EXPECT_FALSE(tela->alteracao());
    // The day comes from the clicked column (11/04) but the time from the clock: 14:47:05, not the
    // 09:00 of the row. The Include button behaves differently on the same cell, as a later test
    // shows.
    EXPECT_EQ(tela->DbHoraInicio->text(), QStringLiteral("11/04/2024 14:47:05"));
    EXPECT_EQ(tela->EdVendedor->text(), QStringLiteral("Ana Lima"));

    tela->EdCliente->setText(QStringLiteral("Mercado Sol"));
    // The double quotes and the apostrophe check that the text reaches the table unchanged through
    // the SQL statement that saves it.
    tela->EdObservacao->setPlainText(QStringLiteral("Levar a tabela \"nova\" d'água"));
    // The answer has to be waiting before the click, because the question is asked while the click
    // is being handled.
    apresentador.responde(QStringLiteral("SIM"));
    tela->BtGravar->click();
    EXPECT_EQ(Valor(QStringLiteral("select concat(fantasia,'|',datainicio,'|',observacao) from agenda where datainicio like '2024-04-11%'")),
              QStringLiteral("Mercado Sol|2024-04-11 14:47:05|Levar a tabela \"nova\" d'água"));
    EXPECT_FALSE(tela->PainelDados->isVisible());
    // The save is expected to refresh the board: the visit shows in a row with its own hour,
    // 14:47, not in the 09:00 row that was double-clicked.
    const int nova = Linha(QStringLiteral("Ana Lima"), QStringLiteral("14:47"));
    ASSERT_GE(nova, 0);
    EXPECT_EQ(Celula(nova, "cliqui"), QStringLiteral("Mercado Sol"));

    // The same visit opened again: "&Incluir Novo" without a new start is a duplicate.
    tela->AbrePainel(nova, QStringLiteral("cliqui"));
    EXPECT_TRUE(tela->alteracao());
    EXPECT_TRUE(tela->BtIncluirNovo->isEnabled());
    Captura(QStringLiteral("agenda-visita-painel"));
    // Earlier messages are dropped so that the check below can only be met by one this click
    // produced. The count of 1 afterwards shows that the refused copy was not written.
    apresentador.limpa();
    tela->BtIncluirNovo->click();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("não é possível Duplicar")));
    EXPECT_EQ(Conta(QStringLiteral("agenda"), QStringLiteral("datainicio like '2024-04-11%'")), 1);
}

// "Incluir" proposes the day, seller and hour of the current cell, or, on
// a seller's name, the day chosen above the board: never Monday at the
// clock with no seller.
TEST_F(MkAgenda, IncludeProposesTheChosenDaySellerAndHour) {
    Abre();
    ASSERT_FALSE(HasFatalFailure());
    const int linha = Linha(QStringLiteral("Ana Lima"), QStringLiteral("09:00"));
    ASSERT_GE(linha, 0);
    // Each case gives the current column, the day typed above the board and the start expected. On
    // "cliqui" the typed 10/04 is ignored and the cell gives 11/04 with the row's 09:00. On the
    // seller or hour column there is no day in the cell, so the typed day is used with the clock's
    // time: 12/04/2024 becomes 12/04/2024 14:47:05.
    const struct {
        const char* campo;
        const char* diaEscolhido;
        const char* inicio;
    } casos[] = {
        {"cliqui", "10/04/2024", "11/04/2024 09:00:00"},
        {"vendedor", "12/04/2024", "12/04/2024 14:47:05"},
        {"horacurta", "10/04/2024", "10/04/2024 14:47:05"},
    };
    for (const auto& c : casos) {
        tela->DataInicial->setText(QString::fromUtf8(c.diaEscolhido));
        // The button works from the grid's current cell, so moving the current index is enough; no
        // click on the grid is needed. Nothing here closes the panel between cases, so each click
        // has to replace the previous proposal.
        tela->DbgAgenda->setCurrentIndex(
            tela->DbgAgenda->model()->index(linha, tela->DbgAgenda->colunaDoCampo(QString::fromUtf8(c.campo))));
        tela->BtIncluir->click();
        EXPECT_TRUE(tela->PainelDados->isVisible()) << c.campo;
        EXPECT_FALSE(tela->alteracao()) << c.campo;
        EXPECT_EQ(tela->DbHoraInicio->text(), QString::fromUtf8(c.inicio)) << c.campo;
        EXPECT_EQ(tela->EdVendedor->text(), QStringLiteral("Ana Lima")) << c.campo;
    }
}

// The panel's boxes stand at the window's right edge: their pick lists
// open inside the display, never running off its right side.
TEST_F(MkAgenda, PickListsOpenInsideTheDisplay) {
    QList<ArgumentosPesquisaCombo> pedidos;
    // The hook records each request instead of opening a list, which gives the test the position
    // and size the list would have had.
    PesquisaComboGancho = [&pedidos](const ArgumentosPesquisaCombo& a) { pedidos << a; };
    Abre();
    ASSERT_FALSE(HasFatalFailure());
    tela->setWindowState(Qt::WindowNoState);
    const QRect area = tela->screen()->availableGeometry();
    // With the window filling the available screen, the boxes at its right edge stand at the
    // display's edge, the position where a list could run off. Events are processed afterwards so
    // the layout is settled before any position is computed.
    tela->setGeometry(area);
    tela->show();
    QApplication::processEvents();
    // Row -1 with no field opens the panel without any cell of the board behind it.
    tela->AbrePainel(-1, QString());
    QApplication::processEvents();
    tela->EdCliente->setText(QStringLiteral("Mercado Sol"));
    for (QLineEdit* campo : {tela->EdClientePotencial, tela->DbAtividade}) {
        // The prospect box opens its list only while the customer is blank; with a customer filled
        // in, it sends the focus on and the expected request would never come.
        tela->EdCliente->setText(campo == tela->EdClientePotencial ? QString() : QStringLiteral("Mercado Sol"));
        pedidos.clear();
        QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(campo, &entra);
        ASSERT_EQ(pedidos.size(), 1) << campo->objectName().toStdString();
        const ArgumentosPesquisaCombo& a = pedidos.first();
        EXPECT_GE(a.esquerda, area.left());
        // QRect::right() is left + width - 1, hence the + 1: on an area 1280 wide starting at 0 it
        // returns 1279, and a list may end at 1280. The same holds for bottom() below.
        EXPECT_LE(a.esquerda + a.largura, area.right() + 1) << a.esquerda << "+" << a.largura;
        EXPECT_LE(a.topo + a.altura, area.bottom() + 1);
    }
}

// Works without the window: MontaListagemAgendados fills two temporary tables, totalmkt with the
// sellers and relmkt with their visits, and the report form is then laid out from one query over
// each.
TEST_F(MkAgenda, ListingLaysSellersOverTheirVisits) {
    Tabelas({"tmp\\relmkt", "tmp\\totalmkt"});
    ASSERT_TRUE(MontaListagemAgendados(QStringLiteral("Ana Lima"), QString(), QString()));
    Consulta vendedores(&proceda->Tmp), visitas(&proceda->Tmp);
    ASSERT_TRUE(AbreSql(vendedores, proceda->Tmp, QStringLiteral("select * from totalmkt order by vendedor")));
    ASSERT_TRUE(AbreSql(visitas, proceda->Tmp, QStringLiteral("select * from relmkt order by data")));
    // The form receives the queries by pointer. Declared after them, it is destroyed before them.
    TGenerico02 g;
    PreparaListagemAgendados(g, &vendedores, &visitas);
    // Takes the texts of page 1 as separate entries. The contains checks below match a whole
    // entry, not a part of one; on failure the joined page is printed.
    const QStringList t = g.relatorio.prepara()->textos(1);
    EXPECT_TRUE(t.contains(QStringLiteral("Clientes Agendados")));
    EXPECT_TRUE(t.contains(QStringLiteral("Ana Lima"))) << t.join(u'|').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Padaria Lua"))) << t.join(u'|').toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Mercado Sol"))) << "a concluded visit is not listed";
}

// Entering the panel's fields opens their pick lists, or sends the user back
// to what must be filled first; the lists' own statements run on the schema.
TEST_F(MkAgenda, PanelFieldsOpenTheirPickListsInOrder) {
    // These rows must stay out of the lists: a dismissed seller, a seller hidden from the board
    // and an activity marked not visible. Ana and Bruno set neither of those staff columns and
    // must still be offered.
    Sql(QStringLiteral("insert into vendedor (id_vendedor,nome,demissao) VALUES (3,'Caio Saiu','2024-01-05')"));
    Sql(QStringLiteral("insert into vendedor (id_vendedor,nome,exibiragendavisita) VALUES (4,'Dora Oculta','N')"));
    Sql(QStringLiteral("insert into icatividade (nomeatividade,visivel) VALUES ('Visita Técnica','S'),('Arquivada','N')"));
    QList<ArgumentosPesquisaCombo> pedidos;
    PesquisaComboGancho = [&pedidos](const ArgumentosPesquisaCombo& a) { pedidos << a; };
    Abre();
    ASSERT_FALSE(HasFatalFailure());
    const int linha = Linha(QStringLiteral("Ana Lima"), QStringLiteral("09:00"));
    ASSERT_GE(linha, 0);
    tela->AbrePainel(linha, QStringLiteral("cliqui"));
    ASSERT_TRUE(tela->PainelDados->isVisible());

    // A case ends in one of three ways: the field asks for its list, the focus is sent to another
    // field, or, with an empty lista and a null foco, the field just takes the focus and asks for
    // nothing.
    struct Caso {
        const char* nome;
        QLineEdit* campo;
        const char* cliente;
        const char* vendedor;
        const char* lista;   // "tabela.coluna", empty: no list
        QWidget* foco;       // where the focus is sent instead of a list
    } casos[] = {
        {"customer", tela->EdCliente, "", "Ana Lima", "cliente.fantasia", nullptr},
        {"prospect", tela->EdClientePotencial, "", "Ana Lima", "clipot.fantasia", nullptr},
        {"prospect after a customer", tela->EdClientePotencial, "Mercado Sol", "Ana Lima", "", tela->EdVendedor},
        {"seller without a customer", tela->EdVendedor, "", "Ana Lima", "", tela->EdCliente},
        {"seller", tela->EdVendedor, "Mercado Sol", "Ana Lima", "vendedor.nome", nullptr},
        {"start without a seller", tela->DbHoraInicio, "Mercado Sol", "", "", tela->EdVendedor},
        {"start", tela->DbHoraInicio, "Mercado Sol", "Ana Lima", "", nullptr},
        {"activity", tela->DbAtividade, "Mercado Sol", "Ana Lima", "icatividade.nomeatividade", nullptr},
        {"subject", tela->DbAssunto, "Mercado Sol", "Ana Lima", "assunto.assunto", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        pedidos.clear();
        tela->EdCliente->setText(QString::fromUtf8(c.cliente));
        tela->EdClientePotencial->clear();
        tela->EdVendedor->setText(QString::fromUtf8(c.vendedor));
        // The focus starts on the grid, so finding it on the expected field afterwards proves that
        // the event moved it. The panel is shown for every case because a field inside a hidden
        // panel cannot take the focus.
        tela->DbgAgenda->setFocus();
        tela->PainelDados->show();
        QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(c.campo, &entra);
        // Only the requests of the field under test are counted. When the focus is redirected, the
        // field that receives it may open its own list: a prospect entered after a customer goes
        // to the seller, which has one.
        const auto daquele = std::count_if(pedidos.begin(), pedidos.end(),
                                           [&c](const ArgumentosPesquisaCombo& a) { return a.controle == c.campo; });
        if (!*c.lista) {
            EXPECT_EQ(daquele, 0);
            if (c.foco) EXPECT_EQ(tela->focusWidget(), c.foco);
            continue;
        }
        ASSERT_EQ(daquele, 1);
        const ArgumentosPesquisaCombo& a = pedidos.first();
        EXPECT_EQ(a.tabela + u'.' + a.coluna, QString::fromUtf8(c.lista));
        EXPECT_EQ(a.controle, c.campo);
        // The list's return of the focus does not open it again.
        QFocusEvent volta(QEvent::FocusIn, Qt::PopupFocusReason);
        QApplication::sendEvent(c.campo, &volta);
        EXPECT_EQ(pedidos.size(), 1);
    }

    // A customer goes on to the start, a prospect too, a cancelled prospect to the seller.
    auto lista = [&](QLineEdit* campo) {
        pedidos.clear();
        QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(campo, &entra);
        return pedidos.value(0);
    };
    tela->EdCliente->clear();
    const ArgumentosPesquisaCombo cliente = lista(tela->EdCliente);
    EXPECT_EQ(cliente.focoEscolha, tela->DbHoraInicio);
    EXPECT_EQ(cliente.focoCancela, tela->EdClientePotencial);
    const ArgumentosPesquisaCombo potencial = lista(tela->EdClientePotencial);
    EXPECT_EQ(potencial.focoEscolha, tela->DbHoraInicio);
    EXPECT_EQ(potencial.focoCancela, tela->EdVendedor);

    // Staff dismissed or hidden from the board, and hidden activities, are not offered.
    tela->EdCliente->setText(QStringLiteral("Mercado Sol"));
    // Sellers are compared exactly, since SetUp emptied that table first. Activities are checked
    // only for presence and absence, so their expected list stays empty and unused.
    for (auto [campo, esperado] : {std::pair{tela->EdVendedor, QStringList{QStringLiteral("Ana Lima"), QStringLiteral("Bruno Reis")}},
                                   std::pair{tela->DbAtividade, QStringList{}}}) {
        const ArgumentosPesquisaCombo a = lista(campo);
        // Builds the search statement from the request's own column, table and filter and runs it,
        // so a filter the schema rejects would show here.
        const QStringList nomes =
            Rede(ComandoPesquisa(a.coluna, a.tabela, a.filtro, QString(), QString(), a.coluna, QString()));
        if (campo == tela->EdVendedor) {
            EXPECT_EQ(nomes, esperado);
        } else {
            EXPECT_TRUE(nomes.contains(QStringLiteral("Visita Técnica"))) << nomes.join(u'|').toStdString();
            EXPECT_FALSE(nomes.contains(QStringLiteral("Arquivada")));
        }
    }

    // The edition that schedules its resellers lists the workstation's staff list, refilled.
    Tabelas({"revenda"});
    ASSERT_TRUE(ExecutaSqlTmpLocal(QStringLiteral("create table ") + TabelaVentp + QStringLiteral(" (id varchar(10),nome varchar(60))")));
    // A null in exibiragendavisita counts as shown and 'N' as hidden, so only the first reseller
    // may reach the list; its capitals are expected to come out as "Loja Parceira".
    Sql(QStringLiteral("insert into revenda (id_revenda,nome,exibiragendavisita) VALUES "
                       "(5,'LOJA PARCEIRA',null),(6,'REVENDA OCULTA','N')"));
    const QString modulo = NomeModulo;
    // The module name is a global that selects the edition. It is put back right after this one
    // call, with no assertion in between that could return early and leave it changed for later
    // tests.
    NomeModulo = QStringLiteral("ZELVARCASTELLANY");
    const ArgumentosPesquisaCombo equipe = lista(tela->EdVendedor);
    NomeModulo = modulo;
    EXPECT_EQ(equipe.tabela, TabelaVentp);
    EXPECT_EQ(equipe.conexao, QStringLiteral("tmp"));
    // Entering the field filled the local table: the two sellers plus the visible reseller,
    // without the dismissed seller, the hidden one or the hidden reseller.
    EXPECT_EQ(tmp->consulta(QStringLiteral("select nome from ") + TabelaVentp + QStringLiteral(" order by nome")),
              (QStringList{QStringLiteral("Ana Lima"), QStringLiteral("Bruno Reis"), QStringLiteral("Loja Parceira")}));
}

// Leaving a customer edit shows the customer's data; a prospect is found by
// the beginning of its name in the prospects.
TEST_F(MkAgenda, LeavingTheCustomerShowsItsData) {
    Sql(QStringLiteral("insert into clipot (fantasia,endereco,apelido) VALUES ('Padaria Lua Nova','Av. Prospecto, 9','Dona Lua')"));
    // An empty hook keeps the pick lists from opening; only what happens on leaving the field
    // matters here.
    PesquisaComboGancho = [](const ArgumentosPesquisaCombo&) {};
    Abre();
    ASSERT_FALSE(HasFatalFailure());
    tela->AbrePainel(-1, QString());
    struct Caso {
        QLineEdit* campo;
        const char* texto;
        const char* mostra;
    } casos[] = {{tela->EdCliente, "Mercado Sol", "Rua A, 1"}, {tela->EdClientePotencial, "Padaria Lua", "Av. Prospecto, 9"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // Both are cleared for every case: the customer so that it does not stand beside the
        // prospect, and the data label so that the address of the first case cannot satisfy the
        // second.
        tela->EdCliente->clear();
        tela->DadosCliente->clear();
        c.campo->setText(QString::fromUtf8(c.texto));
        QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(c.campo, &sai);
        EXPECT_TRUE(tela->DadosCliente->text().contains(QString::fromUtf8(c.mostra))) << tela->DadosCliente->text().toStdString();
    }
}

// The magnifier shows the memo enlarged; a save puts the text back into the
// memo while the visit may be changed, a concluded visit's memo is only shown.
TEST_F(MkAgenda, MagnifierEditsTheMemoOnlyWhileItMayChange) {
    PesquisaComboGancho = [](const ArgumentosPesquisaCombo&) {};
    Abre();
    ASSERT_FALSE(HasFatalFailure());
    const int linha = Linha(QStringLiteral("Ana Lima"), QStringLiteral("09:00"));
    ASSERT_GE(linha, 0);
    // "cliqui" is an empty cell, so its panel holds a new visit that may be edited; "cliqua" is
    // the concluded visit, whose memo must come out as it went in.
    for (bool concluida : {false, true}) {
        SCOPED_TRACE(concluida);
        tela->AbrePainel(linha, concluida ? QStringLiteral("cliqua") : QStringLiteral("cliqui"));
        if (!concluida) tela->EdObservacao->setPlainText(QStringLiteral("Levar amostras"));
        const QString antes = tela->EdObservacao->toPlainText();
        bool visto = false;
        // Queued before the click because the viewer runs its own event loop inside the click: the
        // timer fires there, while the viewer is open. If no viewer is found, visto stays false
        // and the check after the click reports it.
        QTimer::singleShot(0, [&] {
            TVisualizar* v = TVisualizar::Aberto();
            if (!v) return;
            visto = true;
            EXPECT_EQ(v->windowTitle(), QStringLiteral("Observações do agendamento"));
            EXPECT_EQ(v->MemoView->toPlainText(), antes);
            EXPECT_EQ(v->BtSalvar->isHidden(), concluida);
            v->MemoView->setPlainText(QStringLiteral("Levar amostras e a tabela d'água"));
            // The save is called directly, even in the concluded case where its button is hidden,
            // so the test shows that saving itself leaves that memo alone. Closing the viewer then
            // lets the click return.
            v->BtSalvarClick();
            v->close();
        });
        tela->BtLupaObservacao->click();
        EXPECT_TRUE(visto);
        EXPECT_EQ(tela->EdObservacao->toPlainText(),
                  concluida ? antes : QStringLiteral("Levar amostras e a tabela d'água"));
    }
}

TEST_F(MkAgenda, RightClickOpensTheControlsHelpAndInputHoldsOffTheIdleFilm) {
    Abre();
    ASSERT_FALSE(HasFatalFailure());
    const ConvencoesVistas visto = ConfereConvencoesJanela(tela, tela->DataInicial);
    // The right click must ask for exactly one help topic, named after the control it was made on.
    EXPECT_EQ(visto.ajudas, QStringList{QStringLiteral("DataInicial")});
    EXPECT_TRUE(visto.teclaReinicia);
    EXPECT_TRUE(visto.mouseReinicia);
}

} // namespace
