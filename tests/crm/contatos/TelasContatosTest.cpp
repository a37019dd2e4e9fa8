// The three contact list screens driven offscreen: what they load, refuse
// and write.

#include "crm/CapturaContatos.h"
#include "crm/RegrasContatos.h"
#include "crm/contatos/AmbienteContatos.h"
#include "crm/telas/MktCliBy.h"
#include "crm/telas/MktCliMkt.h"
#include "crm/telas/MktCliPot.h"
#include "common/PesquisaF3.h"
#include "core/Servicos.h"
#include "formularios/RegistroFormularios.h"
#include "customers/Clientes.h"
#include "platform/sys/Apresentador.h"
#include "platform/report/Paginas.h"
#include "platform/report/PreImprime.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/GradeDados.h"
#include "printing/telas/Executores.h"
#include "support/ApresentadorModal.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"
#include "support/Pessoa.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>

namespace {

// Fixture for the three list screens. It owns one screen at a time through tela: Abre puts the new
// one there, TearDown deletes the last, and a test that opens another deletes the former itself.
class TelasContatos : public AmbienteContatos {
protected:
    void SetUp() override {
        AmbienteContatos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"cep", "estado"});
        tmp->executa(QStringLiteral("create table tempempresava0 (recno int auto_increment primary key, "
                                    "id_empresa int, Descricao varchar(40))"));
        // The user's one company. Tests below expect new records to carry MATRIZ as their Empresa.
        tmp->executa(QStringLiteral("insert into tempempresava0 (id_empresa,Descricao) values (1,'MATRIZ')"));
    }
    // The screen goes first, then the registered forms, whose functions may hold references to a
    // finished test's local variables, and the database environment last.
    void TearDown() override {
        delete tela;
        tela = nullptr;
        LimpaRegistroFormularios();
        AmbienteContatos::TearDown();
    }
    // Adds to the rights already held. They are stored in lower case and the list is sorted again
    // after each call, whatever order the test names them in.
    void Direitos(std::initializer_list<const char*> chaves) {
        for (const char* c : chaves) proceda->ListaDireitos << QString::fromLatin1(c).toLower();
        proceda->ListaDireitos.sort(Qt::CaseInsensitive);
    }
    // Does not delete the screen already in tela, so the pointer to it would be lost: delete it
    // before a second call. The typed pointer returned is the same object and stays the fixture's
    // to delete.
    template <class T>
    T* Abre() {
        auto* t = new T;
        tela = t;
        return t;
    }
    // Held as QWidget, whose virtual destructor lets any of the three screens be deleted through
    // it.
    QWidget* tela = nullptr;
};

// ---- prospects -------------------------------------------------------------------------------

TEST_F(TelasContatos, SellerWithoutTheRightSeesOnlyHisOwnProspectsEvenAfterCancellingTheFilter) {
    Sql(QStringLiteral("insert into clipot (Fantasia,Vendedor) values ('A','ANA PAULA'),('B','ANA PAULA SOUZA'),"
                       "('C','BETO'),('D','')"));
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QString(), QString());
    // The seller filter is locked for this user, so the restriction cannot be typed away.
    ASSERT_TRUE(t->campoFiltro(QStringLiteral("EdVendedor"))->isReadOnly());
    EXPECT_EQ(t->Lista.totalRegistros(), 2);
    // With the seller restriction in force the caption gives the plain count. The unrestricted
    // user further down gets the same list with the "Mostrado apenas 100" note, although there are
    // only four rows.
    EXPECT_EQ(t->windowTitle(), QStringLiteral("2 Cliente(s) Potencial(is)"));
    // Cancelling removes what the user filtered, not the seller's restriction: the count stays at
    // 2 and does not become 4.
    t->CancelaFiltroClick();
    EXPECT_EQ(t->Lista.totalRegistros(), 2);
    SalvaCaptura(t, QStringLiteral("cliente-potencial"));

    // tela is reused by the next Abre, so the first screen has to go here.
    delete tela;
    Direitos({"cliveroutrovendedor"});
    auto* livre = Abre<TClientePotencial>();
    livre->EditarCliente(QString(), QString());
    EXPECT_EQ(livre->Lista.totalRegistros(), 4);
    EXPECT_EQ(livre->windowTitle(), QStringLiteral("4 Cliente(s) Potencial(is) Mostrado apenas 100 - use Filtro"));
}

TEST_F(TelasContatos, UnknownNameAnsweredYesStartsANewProspectWithThatName) {
    Direitos({"cliveroutrovendedor"});
    Sql(QStringLiteral("insert into clipot (Fantasia,id_cliente) values ('OUTRO',7)"));
    // The answer is queued before the opening, because EditarCliente itself asks the question when
    // it does not find the name.
    apresentador.responde(QStringLiteral("SIM"));
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QStringLiteral("Modal"), QStringLiteral("PADARIA D'OESTE"));
    ASSERT_EQ(t->Lista.estado(), EstadoConsulta::Insercao);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, Cliente Potencial [PADARIA D'OESTE] deseja Cadastra-lo agora ?")));
    EXPECT_EQ(t->Lista.campo(u"Fantasia").comoTexto(), QStringLiteral("PADARIA D'OESTE"));
    EXPECT_EQ(t->Lista.campo(u"Nome").comoTexto(), QStringLiteral("PADARIA D'OESTE"));
    EXPECT_EQ(t->Lista.campo(u"Empresa").comoTexto(), QStringLiteral("MATRIZ"));
    // One above the 7 already stored. The name asked for fills both Fantasia and Nome.
    EXPECT_EQ(t->Lista.campo(u"id_cliente").comoInteiro(), 8);
    t->close();

    // any other answer lists every prospect
    delete tela;
    auto* u = Abre<TClientePotencial>();
    // No answer is queued this time, so the question is not answered yes and the screen stays
    // browsing.
    u->EditarCliente(QString(), QStringLiteral("NINGUEM"));
    EXPECT_EQ(u->Lista.estado(), EstadoConsulta::Navegacao);
    // Only OUTRO: the new prospect of the first part was closed without being saved.
    EXPECT_EQ(u->Lista.totalRegistros(), 1);
}

TEST_F(TelasContatos, ProspectSaveChecksNumbersBirthdayAndLog) {
    Direitos({"cliveroutrovendedor", "clientepotencialalterar"});
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QString(), QString());
    t->IncluirClick();
    auto define = [&](const char* c, const QString& v) { t->Lista.campo(QString::fromLatin1(c)).define(v); };
    // Nome is not typed anywhere in this test, yet the stored row holds LOJA X in both columns: it
    // is taken from Fantasia.
    define("Fantasia", QStringLiteral("LOJA X"));
    define("CGC", QStringLiteral("11222333/0001-81"));
    define("Nascimento", QStringLiteral("07/09/1990"));
    // Nome = Fantasia with a CNPJ: refused only with the option
    Opcao("clipotrazaosocialobriga");
    t->GravarClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, nome Fantasia não pode ser igual ao Razão Social")))
        << apresentador.textos().join(u'\n').toStdString();
    EXPECT_EQ(Conta(QStringLiteral("clipot")), 0);
    // Emptying cfblob switches the option off again. The refused row is still being inserted, so
    // the same data can be saved by a second click.
    Sql(QStringLiteral("delete from cfblob"));
    t->GravarClick();
    ASSERT_EQ(Conta(QStringLiteral("clipot")), 1);
    // The birthday is the day and month of the birth date, 07/09 out of 07/09/1990, and the number
    // is 1 because the table was empty. concat_ws skips nulls, so a missing value would shorten
    // the text.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',Fantasia,Nome,Aniversario,id_cliente) from clipot")),
              QStringList{QStringLiteral("LOJA X|LOJA X|07/09|1")});
    EXPECT_EQ(Log(QStringLiteral("Inclusão de Cli Potencial")), QStringList{QStringLiteral("Incluído cliente Potencial LOJA X")});
    EXPECT_EQ(t->windowTitle(), QStringLiteral("1 Clientes Potenciais"));

    // the birthday follows a changed birth date, and a rename carries the open visits
    Sql(QStringLiteral("insert into agenda (Fantasia) values ('LOJA X')"));
    apresentador.responde(QStringLiteral("SIM"));
    t->Lista.edita();
    define("Nascimento", QStringLiteral("25/12/1990"));
    define("Fantasia", QStringLiteral("LOJA Y"));
    t->GravarClick();
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',Fantasia,Aniversario) from clipot")),
              QStringList{QStringLiteral("LOJA Y|25/12")});
    // The agenda refers to the prospect by name and has no other link here, so a rename that left
    // it alone would cut the visits off from their prospect.
    EXPECT_EQ(Valor(QStringLiteral("select Fantasia from agenda")), QStringLiteral("LOJA Y"));
}

// A phone typed into a stored prospect and "Salvar" clicked at once: the
// press moves the focus to the button, and the phone's write first asks
// whether to alter the record, in a window that takes the click's release.
// Answered "Sim", that one click saves the phone.
TEST_F(TelasContatos, OneClickOfSalvarAnsweredToTheEditQuestionSavesTheTypedPhone) {
    Direitos({"cliveroutrovendedor", "clientepotencialalterar"});
    Sql(QStringLiteral("insert into clipot (Fantasia,Nome,Empresa,id_cliente) values ('LOJA X','LOJA X LTDA','MATRIZ',1)"));
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QString(), QString());
    t->show();
    QApplication::setActiveWindow(t);
    EditDados* fone = t->campoEntrada(QStringLiteral("FoneComercial"));
    ASSERT_NE(fone, nullptr);
    // Takes the place of the fixture's presenter, because this case needs a real question window
    // between the press and the release of the mouse button.
    ApresentadorModal perguntas;
    perguntas.responde(QStringLiteral("SIM"));
    fone->setFocus();
    QCoreApplication::processEvents();
    // The typed characters replace whatever the field holds instead of being added to it.
    fone->selectAll();
    QTest::keyClicks(fone, QStringLiteral("(19) 3333-2222"));
    Pessoa::ClicaPelaJanela(t->Gravar, t->Gravar->rect().center());
    // Exactly one question, so neither the field's write nor the save asks a second time.
    EXPECT_EQ(perguntas.textos(), QStringList{QStringLiteral("ANA, Deseja Realmente alterar este Arquivo ?")});
    // Back in browsing: the record was saved and is not left half edited.
    EXPECT_EQ(t->Lista.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(Valor(QStringLiteral("select FoneComercial from clipot")), QStringLiteral("(19) 3333-2222"));
}

TEST_F(TelasContatos, PostalCodeFoundFillsTheAddressAndOneNotFoundIsKept) {
    Direitos({"cliveroutrovendedor"});
    Sql(QStringLiteral("insert into cep (cep,Logradouro,Bairro,Uf,Cidade) values ('13010-000','RUA BARAO','CENTRO','SP',"
                       "'CAMPINAS')"));
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QString(), QString());
    t->IncluirClick();
    // Setting the field is enough to start the look-up; it takes neither a save nor a change of
    // focus.
    t->Lista.campo(u"Cep").defineTexto(QStringLiteral("13010-000"));
    EXPECT_EQ(QStringList({t->Lista.campo(u"Endereco").comoTexto(), t->Lista.campo(u"Bairro").comoTexto(),
                           t->Lista.campo(u"UF").comoTexto(), t->Lista.campo(u"Cidade").comoTexto()}),
              (QStringList{"RUA BARAO", "CENTRO", "SP", "CAMPINAS"}));
    // An unknown code brings a message but is not refused: the field keeps it, so an address
    // missing from the table can still be entered.
    t->Lista.campo(u"Cep").defineTexto(QStringLiteral("99999-999"));
    EXPECT_EQ(t->Lista.campo(u"Cep").comoTexto(), QStringLiteral("99999-999"));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, não encontrei o CEP [99999-999] na tabela de CEP")));
}

TEST_F(TelasContatos, CompanyNumberLookUpAsksTheFederalServiceOnlyWithTheOptionAndTheInternet) {
    Direitos({"cliveroutrovendedor"});
    Opcao("buscacnpjpotcliente");
    QStringList consultados;
    // Stands in for the federal service and notes the number and the table asked for, so that no
    // request leaves the test.
    ConsultarCnpjGancho = [&](const QString& cnpj, Consulta&, const QString& tipo) {
        consultados << cnpj + u'|' + tipo;
    };
    bool internet = false;
    // Captured by reference: changing the variable further down switches the connection on for the
    // screen already open.
    TestaInternetGancho = [&] { return internet; };
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QString(), QString());
    t->IncluirClick();
    const QString cnpj = QStringLiteral("11222333/0001-81");
    // Refusing the number throws AbortoSilencioso out of the assignment. It is caught here so that
    // the test can look at the field afterwards.
    const auto digita = [&] {
        try {
            t->Lista.campo(u"CGC").defineTexto(cnpj);
        } catch (const AbortoSilencioso&) {}
    };
    // No internet: told why, and the number is not taken.
    digita();
    EXPECT_TRUE(
        apresentador.algumContem(QStringLiteral("ANA, podemos pesquisar no site na Receita Federal os dados desse "
                                                "cliente a partir do CNPJ")))
        << apresentador.textos().join(u'\n').toStdString();
    EXPECT_TRUE(t->Lista.campo(u"CGC").comoTexto().isEmpty());
    EXPECT_TRUE(consultados.isEmpty());
    // Online: a "NAO" keeps the number without a look-up, a "SIM" looks it up for the prospect.
    internet = true;
    // The number itself is the same in each attempt; only the connection and the answer change.
    apresentador.responde(QStringLiteral("NAO"));
    digita();
    EXPECT_EQ(t->Lista.campo(u"CGC").comoTexto(), cnpj);
    EXPECT_TRUE(consultados.isEmpty());
    apresentador.responde(QStringLiteral("SIM"));
    digita();
    EXPECT_EQ(consultados, QStringList{cnpj + QStringLiteral("|clipot")});
    // The hooks are global and refer to variables of this test, so they are cleared before those
    // variables go out of scope.
    ConsultarCnpjGancho = nullptr;
    TestaInternetGancho = nullptr;
}

// ---- stand-by ---------------------------------------------------------------------------------

TEST_F(TelasContatos, StandByNewRowDefaultsAndItsSaveChecks) {
    auto* t = Abre<TClienteStandBy>();
    t->EditarCliente();
    t->IncluirClick();
    EXPECT_EQ(t->Lista.campo(u"TipoCli").comoTexto(), QStringLiteral("BOM"));
    EXPECT_EQ(t->Lista.campo(u"Empresa").comoTexto(), QStringLiteral("MATRIZ"));
    t->Lista.campo(u"Fantasia").define(QStringLiteral("BAR LUA"));
    // The mask without digits counts as no CPF. The save at the end goes through with it.
    t->Lista.campo(u"CPF").define(QStringLiteral("   .   .   -"));
    // without city and state only the state is told
    t->GravarClick();
    // One message, though the city is missing too: the checks stop at the first failure. State,
    // then city, then CPF are put right in turn to reach the next one.
    EXPECT_EQ(apresentador.textos(),
              QStringList{QStringLiteral("ANA, o Estado deve ser Preenchido Para Tributação de ICMS. Verifique !!!")});
    t->Lista.campo(u"Estado").define(QStringLiteral("SAO PAULO"));
    // Cleared because the next check compares the complete list of messages, not just one of them.
    apresentador.limpa();
    t->GravarClick();
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("ANA, a Cidade do Cliente tem que ser preenchida.")});
    t->Lista.campo(u"Cidade").define(QStringLiteral("CAMPINAS"));
    // The nine digits 123456789 call for the check digits 09: the weighted sums are 210 and 255,
    // whose remainders by 11 are 1 and 2, giving 0 and 9. Ending in 00, the number fails on the
    // second digit.
    t->Lista.campo(u"CPF").define(QStringLiteral("123.456.789-00"));
    apresentador.limpa();
    t->GravarClick();
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("ANADígito Verificador do CPF Incorreto. Verifique !!!")});
    t->Lista.campo(u"CPF").define(QStringLiteral("   .   .   -"));
    t->Lista.campo(u"Nascimento").define(QStringLiteral("03/02/1985"));
    t->GravarClick();
    // Nome was left empty and is filled from Fantasia; the birthday 03/02 comes from the birth
    // date.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',Fantasia,Nome,TipoCli,Empresa,Aniversario) from clistdby")),
              QStringList{QStringLiteral("BAR LUA|BAR LUA|BOM|MATRIZ|03/02")});
    EXPECT_EQ(t->windowTitle(), QStringLiteral("1 Clientes Stand-By"));
    SalvaCaptura(t, QStringLiteral("cliente-standby"));
}

// ---- telemarketing ------------------------------------------------------------------------------

TEST_F(TelasContatos, CaptureAddsEachNameOnceKeepsApostrophesAndShortLines) {
    // Removed with its contents when the test ends.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("carga.txt"));
    // Builds a line of fixed columns. Counted from 0, the name starts at 0, the type at 37, the
    // seller at 57, the company at 85, the extra at 94, the city at 110, the state at 130 and the
    // phone at 136. leftJustified pads but does not cut, so a longer value would push the later
    // columns out of place.
    auto linha = [](QString nome, QString tipo, QString vendedor, QString empresa, QString extra, QString cidade,
                    QString uf, QString fone) {
        return nome.leftJustified(37) + tipo.leftJustified(18) + QStringLiteral("  ") + vendedor.leftJustified(28) +
               empresa.leftJustified(8) + u' ' + extra.leftJustified(15) + u' ' + cidade.leftJustified(19) + u' ' +
               uf.leftJustified(2) + QStringLiteral("    ") + fone;
    };
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Latin-1, as the files of other systems come
    f.write((linha(QStringLiteral("PADARIA D'OESTE"), QStringLiteral("BOM"), QStringLiteral("ANA PAULA"),
                   QStringLiteral("MATRIZ"), QStringLiteral("X1"), QStringLiteral("SÃO PAULO"), QStringLiteral("SP"),
                   QStringLiteral("11 3333-1111")) +
             QStringLiteral("\r\nBAR LUA\r\n\r\n"))
                .toLatin1());
    // Closing flushes the text to disk; the screen opens the file by its name afterwards.
    f.close();
    // Shows that the cut removes the padding: the company comes back as one letter and not as
    // eight characters.
    EXPECT_EQ(CortaLinhaCaptura(linha(QStringLiteral("N"), QStringLiteral("T"), QStringLiteral("V"), QStringLiteral("E"),
                                      QStringLiteral("X"), QStringLiteral("C"), QStringLiteral("UF"), QStringLiteral("F")))
                  .empresa,
              QStringLiteral("E"));
    auto* t = Abre<TClienteMarketing>();
    t->EditarCliente();
    // The same file is loaded twice. The second pass finds both names and adds nothing, so two
    // rows are left.
    t->CapturaClick(arquivo);
    t->CapturaClick(arquivo);
    // ifnull turns a null into "-", which keeps it apart from an empty text. The line with just
    // BAR LUA ends before the other columns begin, and these are stored empty, not null. The blank
    // line gives no row.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',nome,ifnull(tipo,'-'),ifnull(vendedor,'-'),ifnull(empresa,'-'),"
                                  "ifnull(extra1,'-'),ifnull(cidade,'-'),ifnull(uf,'-'),ifnull(telefonecomercial,'-')) "
                                  "from climkt order by nome")),
              (QStringList{QStringLiteral("BAR LUA|||||||"),
                           QStringLiteral("PADARIA D'OESTE|BOM|ANA PAULA|MATRIZ|X1|SÃO PAULO|SP|11 3333-1111")}));
    EXPECT_EQ(t->windowTitle(), QStringLiteral("2 Cliente(s) para Tele Marketing - exibido 50 registros usar filtro"));
    SalvaCaptura(t, QStringLiteral("cliente-telemarketing"));
}

TEST_F(TelasContatos, TelemarketingRefusesASecondContactOfTheSameName) {
    Direitos({"clientemktincluir"});
    Sql(QStringLiteral("insert into climkt (Nome,Empresa) values ('BAR LUA','MATRIZ')"));
    auto* t = Abre<TClienteMarketing>();
    t->EditarCliente();
    t->IncluirClick();
    t->Lista.campo(u"Empresa").define(QStringLiteral("MATRIZ"));
    t->Lista.campo(u"Nome").define(QStringLiteral("BAR LUA"));
    t->GravarClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, Existe cliente com esse nome !!!")));
    // The refusal leaves the new row open, so correcting the name and saving again is enough.
    EXPECT_EQ(t->Lista.estado(), EstadoConsulta::Insercao);
    t->Lista.campo(u"Nome").define(QStringLiteral("BAR SOL"));
    t->GravarClick();
    EXPECT_EQ(Conta(QStringLiteral("climkt")), 2);

    // a call is recorded once, on a row without one
    t->Lista.localiza(QStringLiteral("Nome"), QStringLiteral("BAR SOL"));
    Direitos({"clientemktalterar"});
    EXPECT_TRUE(t->RegistraLigacao());
    EXPECT_EQ(Valor(QStringLiteral("select Ligacao is not null from climkt where nome='BAR SOL'")), QStringLiteral("1"));
}

// ---- the prospect's visits and e-mail ----------------------------------------------------------

// The page lists the shown prospect's visits (a quote in the name is no
// trouble), follows the list, takes a seller only through F3 on an existing
// visit, and the delete button deletes the visit while the page is shown.
TEST_F(TelasContatos, VisitsPageFollowsTheProspectTakesItsSellerFromF3AndDeletesAVisit) {
    Direitos({"cliveroutrovendedor", "clientepotencialexcluir"});
    Sql(QStringLiteral("insert into clipot (Fantasia,Inclusao) values ('BAR D''ABRIL','2026-01-01'),('MERCADO LUA','2026-01-02'),"
                       "('SEM VISITA','2026-01-03')"));
    // The visit of the 20th is inserted before that of the 10th, so the order shown on the page
    // can only come from the date. It is also the one without a seller, which F3 fills below.
    Sql(QStringLiteral("insert into agenda (Fantasia,DataInicio,Vendedor,Observacao) values "
                       "('BAR D''ABRIL','2026-12-20 09:00:00','','levar o catálogo'),"
                       "('BAR D''ABRIL','2026-12-10 14:00:00','ANA PAULA','primeira conversa'),"
                       "('MERCADO LUA','2026-12-11 10:00:00','BETO','')"));
    QList<ArgumentosPesquisaF3> pesquisas;
    // Stands in for the search window. It notes what was asked and, where a field is bound to the
    // search, writes the chosen name into it as a real choice would.
    PesquisaF3Gancho = [&pesquisas](const ArgumentosPesquisaF3& a) {
        pesquisas << a;
        if (a.campo.valido()) a.campo.define(QStringLiteral("CARLOS"));
        return QStringLiteral("CARLOS");
    };
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QString(), QString());
    ASSERT_TRUE(t->Lista.localiza(QStringLiteral("Fantasia"), QStringLiteral("BAR D'ABRIL")));
    t->Paginas->setCurrentWidget(t->PgVisitas);
    ASSERT_EQ(t->Visitas.totalRegistros(), 2);
    EXPECT_EQ(t->Visitas.campo(u"Vendedor").comoTexto(), QStringLiteral("ANA PAULA")) << "earliest first";
    EXPECT_EQ(t->MemoVisita->toPlainText(), QStringLiteral("primeira conversa"));
    // The grid takes no typing, which leaves F3 as the way to change a visit's seller in it.
    EXPECT_TRUE(t->DbgVisitas->somenteLeitura());

    // F3 on the seller: with no visit it is refused, otherwise the seller list fills it and Save writes it.
    const auto f3 = [&] {
        // The search depends on the selected column, so it is chosen before the key. The event
        // goes straight to the grid and needs no focus.
        t->DbgVisitas->selecionaColuna(QStringLiteral("Vendedor"));
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(t->DbgVisitas, &tecla);
    };
    ASSERT_TRUE(t->Lista.localiza(QStringLiteral("Fantasia"), QStringLiteral("SEM VISITA")));
    // Moving the prospects' list reads the visits again without any call on the page itself.
    EXPECT_EQ(t->Visitas.totalRegistros(), 0) << "the page follows the list";
    f3();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, Para alterar um é necessário Icnluir um Agendamento Primeiro !!!")));
    // The refusal comes before the search: the hook was not reached.
    EXPECT_TRUE(pesquisas.isEmpty());
    ASSERT_TRUE(t->Lista.localiza(QStringLiteral("Fantasia"), QStringLiteral("BAR D'ABRIL")));
    ASSERT_EQ(t->Visitas.totalRegistros(), 2);
    // From the visit of the 10th to that of the 20th, the one without a seller.
    t->Visitas.proximo();
    f3();
    ASSERT_EQ(pesquisas.size(), 1);
    EXPECT_EQ(pesquisas[0].tabela, QStringLiteral("vendedor"));
    EXPECT_EQ(pesquisas[0].titulo, QStringLiteral("Relação de Vendedores"));
    t->GravarClick();
    // The earlier visit keeps ANA PAULA, so the choice went into the current row alone.
    EXPECT_EQ(Rede(QStringLiteral("select Vendedor from agenda where Fantasia='BAR D''ABRIL' order by DataInicio")),
              (QStringList{QStringLiteral("ANA PAULA"), QStringLiteral("CARLOS")}));

    // Delete on the page deletes the visit asked about, not the prospect.
    apresentador.limpa();
    // The visits page is still the one shown, and this decides what the delete button works on.
    apresentador.responde(QStringLiteral("SIM"));
    t->ExcluirClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, Deseja Excluir o Agendamento do dia [ 20/12/2026")))
        << apresentador.textos().join(u'\n').toStdString();
    // Three visits become two while the three prospects remain; the page itself goes from two
    // visits to one.
    EXPECT_EQ(Conta(QStringLiteral("agenda")), 2);
    EXPECT_EQ(Conta(QStringLiteral("clipot")), 3);
    EXPECT_EQ(t->Visitas.totalRegistros(), 1);
    SalvaCaptura(t, QStringLiteral("cliente-potencial-visitas"));
}

// The e-mail to the prospect: the typed message goes to the composer with
// the prospect's address and a subject naming it; no message, no e-mail.
TEST_F(TelasContatos, EmailToTheProspectGoesToTheComposerWithItsAddressAndSubject) {
    Direitos({"cliveroutrovendedor"});
    Sql(QStringLiteral("insert into clipot (Fantasia,Email) values ('BAR D''ABRIL','bar@abril.com.br')"));
    // Replaces the program's message box for typed notes: it records the title it was asked with
    // and returns the prepared reply. An empty reply is the same as typing nothing.
    struct Paineis : PaineisProceda {
        QString resposta, titulo;
        void mostraAviso(const QString&) override {}
        QString pedeObservacao(const QString& t, long long, int) override {
            titulo = t;
            return resposta;
        }
    } paineis;
    // The panels are a local object known to the program by its address, so the pointer is reset
    // at the end of the test, before the object is gone.
    DefinePaineisProceda(&paineis);
    QList<PedidoEntrada> emails;
    RegistraFormulario(QStringLiteral("TFormEmailEnviar"), [] { return new QWidget; });
    // The composer is replaced by an entry that keeps the request. The widget made for it is
    // handed over, so the entry deletes it.
    RegistraEntrada(QStringLiteral("TFormEmailEnviar"), QStringLiteral("CriarEmail"), [&emails](QWidget* f, const PedidoEntrada& p) {
        emails << p;
        delete f;
    });
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QString(), QString());
    t->BtEmail->click();
    EXPECT_EQ(paineis.titulo, QStringLiteral("Digite sua Mensagem de Email"));
    // The first click returned an empty message, which ends the action before the composer is
    // opened.
    EXPECT_TRUE(emails.isEmpty());
    paineis.resposta = QStringLiteral("Segue a proposta.");
    t->BtEmail->click();
    ASSERT_EQ(emails.size(), 1);
    // In order: the mode, the user's name, the prospect, the subject and the address.
    EXPECT_EQ(emails[0].argumentos, (QStringList{QStringLiteral("Direto"), QStringLiteral("ANA"), QStringLiteral("BAR D'ABRIL"),
                                                 QStringLiteral("(Retorno) BAR D'ABRIL"), QStringLiteral("bar@abril.com.br")}));
    // The message itself is not among the arguments; it reaches the composer through this shared
    // field.
    EXPECT_EQ(proceda->MemoDescricao, QStringLiteral("Segue a proposta."));
    DefinePaineisProceda(nullptr);
}

// ---- pick lists -------------------------------------------------------------------------------

// Entering a field of a row being typed drops its list under it, bound to
// that column; a browsed row opens none.  F3 on the grid's company column
// searches the user's companies, on the telemarketing type column the
// customer types, after the row goes into edit.
TEST_F(TelasContatos, FieldsDropTheirListsOnlyWhileTypingAndF3SearchesIntoTheRow) {
    Direitos({"cliveroutrovendedor", "clientepotencialincluir", "clientemktalterar"});
    Sql(QStringLiteral("insert into climkt (Nome,Empresa) values ('BAR LUA','MATRIZ')"));
    QList<ArgumentosPesquisaCombo> listas;
    // Records the lists that would drop, so the test can count them and see their table and column
    // without opening any window.
    PesquisaComboGancho = [&listas](const ArgumentosPesquisaCombo& a) { listas << a; };
    QList<ArgumentosPesquisaF3> pesquisas;
    PesquisaF3Gancho = [&pesquisas](const ArgumentosPesquisaF3& a) {
        pesquisas << a;
        if (a.campo.valido()) a.campo.define(QStringLiteral("FILIAL"));
        return QStringLiteral("FILIAL");
    };
    // The person's entry: the list drops once that focus change is over.
    const auto entra = [](QWidget* campo) {
        campo->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    };
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QString(), QString());
    t->show();
    QApplication::setActiveWindow(t);
    QCoreApplication::processEvents();
    entra(t->campoEntrada(QStringLiteral("TipoCli")));
    EXPECT_TRUE(listas.isEmpty()) << "nothing is typed";
    t->IncluirClick();
    // Column of the prospect, table the list reads, and column of that table. The names differ for
    // some fields: Vendedor takes its list from "nome".
    struct Caso {
        const char *coluna, *tabela, *colunaLista;
    } casos[] = {{"TipoCli", "tipocli", "tipo"},       {"Atividade", "atividad", "atividade"},
                 {"PlanoSaude", "convenio", "planosaude"}, {"Indicacao", "indica", "Indicacao"},
                 {"Ciente", "ciente", "Descricao"},     {"Situacao", "situacao", "situacao"},
                 {"Pais", "pais", "pais"},              {"Vendedor", "vendedor", "nome"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        // Emptied for each field, so that a size of 1 means this field dropped its list once.
        listas.clear();
        entra(t->campoEntrada(QString::fromLatin1(c.coluna)));
        ASSERT_EQ(listas.size(), 1);
        EXPECT_EQ(listas[0].tabela, QString::fromLatin1(c.tabela));
        EXPECT_EQ(listas[0].coluna, QString::fromLatin1(c.colunaLista));
        // Names are compared without regard to case, since the field may carry the table's own
        // spelling.
        EXPECT_EQ(listas[0].campo.nome().toLower(), QString::fromLatin1(c.coluna).toLower());
    }
    // What is left in listas belongs to the last case, Vendedor. Adding a case after it would
    // break this check.
    EXPECT_TRUE(listas[0].filtro.contains(QStringLiteral(" union "))) << "resellers and sellers";
    t->CancelarClick();
    delete tela;

    auto* m = Abre<TClienteMarketing>();
    m->EditarCliente();
    // The order counts: after the loop, pesquisas holds the search made on TIPO, and the two
    // checks that follow it read that one.
    for (const char* coluna : {"empresa", "TIPO"}) {
        SCOPED_TRACE(coluna);
        pesquisas.clear();
        m->DbgCliente->selecionaColuna(QString::fromLatin1(coluna));
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(m->DbgCliente, &f3);
        ASSERT_EQ(pesquisas.size(), 1);
        // F3 puts the browsed row into edit by itself, because the choice is written into it.
        EXPECT_EQ(m->Lista.estado(), EstadoConsulta::Edicao);
        // Back to browsing, so that the next column also starts from a row that is not in edit.
        m->CancelarClick();
    }
    EXPECT_EQ(pesquisas[0].titulo, QStringLiteral("Tabela de Cliente"));
    EXPECT_EQ(pesquisas[0].tabela, QStringLiteral("TipoCli"));
    // The company column a second time, now to look at its search: its table is on the temporary
    // connection, not with the other tables.
    m->DbgCliente->selecionaColuna(QStringLiteral("empresa"));
    pesquisas.clear();
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(m->DbgCliente, &f3);
    ASSERT_EQ(pesquisas.size(), 1);
    EXPECT_EQ(pesquisas[0].tabela, TabelaTempEmpresaV);
    EXPECT_EQ(pesquisas[0].conexao, QStringLiteral("tmp"));
    EXPECT_EQ(pesquisas[0].titulo, QStringLiteral("Empresas do Grupo"));
    EXPECT_EQ(m->Lista.campo(u"Empresa").comoTexto(), QStringLiteral("FILIAL"));
    m->CancelarClick();
}

// A field's list drops once the person's entry into it is over, never
// inside that focus change (the focus a refusal gives back to the field comes
// in the middle of its leaving, and a list opened there fell over), and the
// focus the field gets back with its window or from a pop-up opens none.
TEST_F(TelasContatos, AFieldsListDropsAfterThePersonsEntryNotWithTheFocusGivenBack) {
    Direitos({"cliveroutrovendedor", "clientepotencialincluir"});
    QList<ArgumentosPesquisaCombo> listas;
    PesquisaComboGancho = [&listas](const ArgumentosPesquisaCombo& a) { listas << a; };
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QString(), QString());
    t->show();
    QApplication::setActiveWindow(t);
    t->IncluirClick();
    QWidget* campo = t->campoEntrada(QStringLiteral("TipoCli"));
    // The field gets the real focus first. What this entry records is cleared in the loop, so it
    // does not count in the cases below.
    campo->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(campo->hasFocus());
    // Depois is the number of lists expected once the events have run: 1 when the person enters
    // the field, 0 when the focus comes back from a window or a pop-up.
    const struct {
        Qt::FocusReason razao;
        const char* nome;
        int depois;
    } casos[] = {{Qt::TabFocusReason, "Tab", 1}, {Qt::MouseFocusReason, "click", 1},
                 {Qt::ActiveWindowFocusReason, "the window back", 0}, {Qt::PopupFocusReason, "a pop-up closed", 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        listas.clear();
        // A focus event sent by hand lets the test choose the reason while the field keeps the
        // focus throughout.
        QFocusEvent entra(QEvent::FocusIn, c.razao);
        QApplication::sendEvent(campo, &entra);
        // Checked twice on purpose: nothing yet straight after the event, and the expected number
        // after the queue has run.
        EXPECT_TRUE(listas.isEmpty()) << "not inside the focus change";
        QCoreApplication::processEvents();
        EXPECT_EQ(listas.size(), c.depois);
    }
    t->CancelarClick();
}

// Delete clears the seller (and the prospect's activity, the stand-by's
// referrer) of the row; elsewhere on those two screens it takes nothing away.
// Enter on the grid's last column goes on to the entry fields, and a typed
// address field that fills its column goes on to the next one.
TEST_F(TelasContatos, KeysDeleteClearsOnlySellerFieldsWhileEnterAndFullFieldsMoveOn) {
    Direitos({"cliveroutrovendedor", "clientepotencialalterar"});
    Sql(QStringLiteral("insert into clipot (Fantasia,Vendedor,Atividade,Cidade) values ('BAR LUA','BETO','PADARIA','FEIRA')"));
    Sql(QStringLiteral("insert into clistdby (Fantasia,Vendedor,Indicacao,Cidade) values ('BAR SOL','BETO','JORNAL','FEIRA')"));
    const auto deleta = [](QWidget* w) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(w, &tecla);
    };
    // One answer is enough for the two deletions further down: the first puts the row into edit,
    // and the second finds it there.
    apresentador.responde(QStringLiteral("SIM"));  // the prospect's "alterar?" question
    auto* p = Abre<TClientePotencial>();
    p->EditarCliente(QString(), QString());
    EditDados* cidade = p->campoEntrada(QStringLiteral("Cidade"));
    // With the cursor at the start, a Delete that did act would take the F of FEIRA, so the
    // unchanged text proves something.
    cidade->setCursorPosition(0);
    deleta(cidade);
    EXPECT_EQ(cidade->text(), QStringLiteral("FEIRA"));
    // The key did not even put the row into edit.
    EXPECT_EQ(p->Lista.estado(), EstadoConsulta::Navegacao);
    deleta(p->campoEntrada(QStringLiteral("Vendedor")));
    deleta(p->campoEntrada(QStringLiteral("Atividade")));
    EXPECT_EQ(p->Lista.estado(), EstadoConsulta::Edicao);
    EXPECT_EQ(p->Lista.campo(u"Vendedor").comoTexto(), QString());
    EXPECT_EQ(p->Lista.campo(u"Atividade").comoTexto(), QString());
    EXPECT_EQ(p->Lista.campo(u"Cidade").comoTexto(), QStringLiteral("FEIRA"));
    p->CancelarClick();
    delete tela;

    auto* b = Abre<TClienteStandBy>();
    b->EditarCliente();
    // On the stand-by screen the key goes first to a grid column that is not a seller field, and
    // the name has to survive it.
    b->DbgCliente->selecionaColuna(QStringLiteral("FANTASIA"));
    deleta(b->DbgCliente);
    deleta(b->campoEntrada(QStringLiteral("Indicacao")));
    EXPECT_EQ(b->Lista.campo(u"Indicacao").comoTexto(), QString());
    EXPECT_EQ(b->Lista.campo(u"Fantasia").comoTexto(), QStringLiteral("BAR SOL"));
    // The key was not sent to the seller field here, so clearing the referrer must leave it alone.
    EXPECT_EQ(b->Lista.campo(u"Vendedor").comoTexto(), QStringLiteral("BETO"));
    b->CancelarClick();

    // Enter on the grid's last column goes on to the first entry field.
    b->DbgCliente->selecionaColuna(QStringLiteral("FONERESIDENCIAL"));
    // FONERESIDENCIAL is the grid's last column; Enter has no further column to go to and leaves
    // the grid.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(b->DbgCliente, &enter);
    // The focus is asked of the window and not of the application, so it can be read without the
    // window being shown or active.
    EXPECT_EQ(b->focusWidget(), b->campoEntrada(QStringLiteral("TipoCli")));

    // Typing that fills the city goes on to the next field.
    EditDados* cidadeBy = b->campoEntrada(QStringLiteral("Cidade"));
    // Taken from the field itself, so the test holds for whatever width the column has. More than
    // one character is needed for there to be a moment before the field is full.
    const int tamanho = b->Lista.campo(u"Cidade").tamanho();
    ASSERT_GT(tamanho, 1);
    cidadeBy->setFocus();
    cidadeBy->clear();
    for (int i = 0; i < tamanho; ++i) {
        QKeyEvent letra(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
        // Each letter goes to the widget that has the focus at that moment, as a keyboard would.
        // If the focus moved on too early, the rest would land in another field and the text would
        // come out short.
        QApplication::sendEvent(b->focusWidget(), &letra);
        // Until the last letter the focus has to stay; the move belongs to the letter that fills
        // the column.
        if (i < tamanho - 1) EXPECT_EQ(b->focusWidget(), cidadeBy) << i;
    }
    EXPECT_EQ(cidadeBy->text(), QString(tamanho, u'A'));
    EXPECT_NE(b->focusWidget(), cidadeBy);
    // The field in focus stands out; the one left goes back to normal.
    QFocusEvent entra(QEvent::FocusIn), sai(QEvent::FocusOut);
    QApplication::sendEvent(cidadeBy, &entra);
    // The highlight is set through the style sheet on focus in and removed on focus out, which
    // leaves the sheet empty again.
    EXPECT_TRUE(cidadeBy->styleSheet().contains(QStringLiteral("#FFFFE1")));
    QApplication::sendEvent(cidadeBy, &sai);
    EXPECT_TRUE(cidadeBy->styleSheet().isEmpty());
    b->CancelarClick();
}

// The referrers' table opens modally (with its right where the list asks
// for one) and the list comes back on the row it was on.
TEST_F(TelasContatos, ReferrerTableOpensWithItsRightAndTheListKeepsItsRow) {
    Sql(QStringLiteral("insert into climkt (Nome) values ('ANA'),('BETO'),('CAIO')"));
    Sql(QStringLiteral("insert into clistdby (Fantasia) values ('ANA'),('BETO'),('CAIO')"));
    QList<PedidoEntrada> pedidos;
    RegistraFormulario(QStringLiteral("TTabelasAdmin"), [] { return new QWidget; });
    // Stands in for the table's window: it keeps the request, adds a row while the window is
    // supposedly open, and deletes the form handed to it.
    RegistraEntrada(QStringLiteral("TTabelasAdmin"), QStringLiteral("EditarIndica"), [&](QWidget* f, const PedidoEntrada& p) {
        pedidos << p;
        // A referrer added meanwhile by someone else: the list is read again.
        Sql(QStringLiteral("insert into clistdby (Fantasia) values ('AAA')"));
        delete f;
    });
    auto* m = Abre<TClienteMarketing>();
    m->EditarCliente();
    m->LbIndicacao->click();
    // The telemarketing screen asks for a right this user does not hold, so the table is not
    // opened. The stand-by screen below opens it without one.
    EXPECT_TRUE(pedidos.isEmpty());
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, você não tem direito a ver essa tabela")));
    delete tela;

    auto* b = Abre<TClienteStandBy>();
    b->EditarCliente();
    // BETO is second of three, neither first nor last, so a list that simply returned to one of
    // its ends would be noticed.
    ASSERT_TRUE(b->Lista.localiza(QStringLiteral("Fantasia"), QStringLiteral("BETO")));
    b->LbIndicacao->click();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].argumentos, QStringList{QStringLiteral("M")});
    // The three rows and the AAA added meanwhile. The new name sorts before BETO, which moves from
    // second to third place, so the row is found again by its record and not by its position.
    EXPECT_EQ(b->Lista.totalRegistros(), 4);
    EXPECT_EQ(b->Lista.campo(u"Fantasia").comoTexto(), QStringLiteral("BETO"));
}

// ---- listings ---------------------------------------------------------------------------------

// Runs the listing and reads its preview, which is then closed: the band
// viewer stays open after the call, the quick preview is modal.
QString LeListagem(TListaContatos* t, const QString& captura = QString()) {
    QString texto;
    // Gathers the text of every page, counted from 1, and closes the preview. The picture of the
    // first page is saved only if the caller named one, a capture folder is set and there is a
    // page.
    const auto le = [&](TPreImprime* v) {
        if (const auto& paginas = v->paginasPreparadas()) {
            for (int p = 1; p <= paginas->total(); ++p) texto += paginas->textos(p).join(u'\n') + u'\n';
            if (!captura.isEmpty() && !PastaCapturas().isEmpty() && paginas->total() > 0)
                SalvaCaptura(paginas->imagem(1, 96), captura);
        }
        v->reject();
    };
    // A modal preview does not return until it is closed, so it has to be read from inside its own
    // event loop. The timer fires there; if no modal window comes up, it does nothing.
    QTimer modal;
    modal.setSingleShot(true);
    QObject::connect(&modal, &QTimer::timeout, [&] {
        if (auto* v = qobject_cast<TPreImprime*>(QApplication::activeModalWidget())) le(v);
    });
    modal.start(0);
    t->SigaImprimirClick();
    // When the preview was not modal the timer may still be waiting. It is stopped, and the viewer
    // left open is read directly.
    modal.stop();
    if (TPreImprime* v = VisualizadorAtual()) le(v);
    return texto;
}

// Each list prints its rows under its own title, the subtitle naming the
// filter (or the whole table) and the rows listed, in the seven columns
// read from that list's own fields.
TEST_F(TelasContatos, ListingsNameTheFilterAndCountAndReadEachListsOwnColumns) {
    Direitos({"cliveroutrovendedor", "clientepotencialimprimir", "clientemktimprimir"});
    Sql(QStringLiteral("insert into clipot (Fantasia,Cidade,UF,Apelido,FoneComercial,FoneResidencial,Email) values "
                       "('PADARIA D''OESTE','FEIRA','BA','ZECA','7532210000','7532219999','sol@padaria.com'),"
                       "('MERCADO LUA','SALVADOR','BA','','','','')"));
    // The same data under this list's other names: Nome, ContatoNome and TelefoneComercial where
    // the other two have Fantasia, Apelido and FoneComercial. One set of expected texts then
    // serves all three.
    Sql(QStringLiteral("insert into climkt (Nome,Cidade,UF,ContatoNome,TelefoneComercial,TelefoneResidencial,Email) values "
                       "('PADARIA D''OESTE','FEIRA','BA','ZECA','7532210000','7532219999','sol@padaria.com'),"
                       "('MERCADO LUA','SALVADOR','BA','','','','')"));
    Sql(QStringLiteral("insert into clistdby (Fantasia,Cidade,UF,Apelido,FoneComercial,FoneResidencial,Email) values "
                       "('PADARIA D''OESTE','FEIRA','BA','ZECA','7532210000','7532219999','sol@padaria.com'),"
                       "('MERCADO LUA','SALVADOR','BA','','','','')"));
    struct Caso {
        const char* titulo;
        const char* filtro;
        // A function and not a ready screen, so that each one is opened in its own turn, after the
        // former has been deleted.
        std::function<TListaContatos*()> abre;
        QString captura;
    } casos[] = {
        {"Cadastro de Clientes Potenciais Sintético", "EdNomeCliente",
         [this] {
             auto* t = Abre<TClientePotencial>();
             t->EditarCliente(QString(), QString());
             return t;
         },
         QStringLiteral("cliente-potencial-listagem")},
        {"Cadastro de Clientes TeleMarketing Sintético", "EdNomeCliente",
         [this] {
             auto* t = Abre<TClienteMarketing>();
             t->EditarCliente();
             return t;
         },
         QString()},
        {"Cadastro de Clientes Stand-By", "EdNomeCliente",
         [this] {
             auto* t = Abre<TClienteStandBy>();
             t->EditarCliente();
             return t;
         },
         QStringLiteral("cliente-standby-listagem")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        // The screen of the round before. In the first round the pointer is null and nothing
        // happens.
        delete tela;
        TListaContatos* t = c.abre();
        ASSERT_TRUE(t->Imprimir->isEnabled());
        t->ImprimirClick();
        // The window itself is not shown here, so isVisible would be false either way; isVisibleTo
        // tells whether the panel would appear along with it.
        EXPECT_TRUE(t->PnImprimir->isVisibleTo(t));
        QString texto = LeListagem(t, c.captura);
        // Printing closes the panel by itself.
        EXPECT_FALSE(t->PnImprimir->isVisibleTo(t));
        for (const char* trecho : {c.titulo, "Todo o Arquivo, Total de Clientes 2", "Nome Fantasia", "Fone Res",
                                   "PADARIA D'OESTE", "FEIRA", "ZECA", "7532210000", "7532219999", "sol@padaria.com",
                                   "MERCADO LUA"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(trecho))) << trecho << "\n" << texto.toStdString();

        // With a filter: what it asked and only what it found.
        QLineEdit* nome = t->campoFiltro(QString::fromLatin1(c.filtro));
        ASSERT_NE(nome, nullptr);
        // The text ends in an apostrophe, so the filter, the count and the subtitle all have to
        // cope with one.
        nome->setText(QStringLiteral("PADARIA D'"));
        t->SigaFiltroClick();
        texto = LeListagem(t);
        // The filter's description comes before the count, and the total follows the filter: 1 in
        // place of 2.
        EXPECT_TRUE(texto.contains(QStringLiteral("PADARIA D'), Total de Clientes 1"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("MERCADO LUA"))) << texto.toStdString();
    }
    // Without the right the prospects' listing stays shut.
    delete tela;
    // The rights were given in lower case, so the name is removed in that form. A new screen is
    // opened afterwards and shows the button disabled.
    proceda->ListaDireitos.removeAll(QStringLiteral("clientepotencialimprimir"));
    auto* semDireito = Abre<TClientePotencial>();
    semDireito->EditarCliente(QString(), QString());
    EXPECT_FALSE(semDireito->Imprimir->isEnabled());
}

} // namespace
