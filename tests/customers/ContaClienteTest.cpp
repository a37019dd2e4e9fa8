// The account desk's rules without its window: the search texts, the credit
// gate path by path with the hand-over values each path leaves, the overdue
// look-up on the test server (an apostrophe in the name included), the marks
// of this workstation and the fine projection.

#include "support/SqlTeste.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "customers/ContaCliente.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaFinanceiro.h"

namespace {

// Shorthand for amounts typed as doubles: they become Dinheiro here, so the expectations compare
// money with money and not raw floating point.
Dinheiro R(double v) { return Dinheiro::deDouble(v); }

TEST(ContaClienteBusca, CodeCpfCnpjAndModuleRules) {
    // A code made only of digits is filled with zeros on the left up to ten characters, so "123"
    // gains seven. A text with a letter is only put in upper case. The empty text is filled as
    // well and gives ten zeros, not an empty search.
    EXPECT_EQ(Vida::CodigoPesquisa(QStringLiteral("123")), QStringLiteral("0000000123"));
    EXPECT_EQ(Vida::CodigoPesquisa(QStringLiteral("ab12")), QStringLiteral("AB12"));
    EXPECT_EQ(Vida::CodigoPesquisa(QString()), QStringLiteral("0000000000"));
    // Any first digit starts the CPF look-up: CPFs beginning with 0 exist.
    EXPECT_TRUE(Vida::BuscaCpfNoEnter(QStringLiteral("012.345")));
    EXPECT_TRUE(Vida::BuscaCpfNoEnter(QStringLiteral("9")));
    // Spaces and dots without a digit do not start the look-up.
    EXPECT_FALSE(Vida::BuscaCpfNoEnter(QStringLiteral("   .")));
    EXPECT_FALSE(Vida::BuscaCpfNoEnter(QString()));
    // The CNPJ rule is stricter than the CPF one: zeros alone do not start it. "0012." passes
    // because of its 1 and 2, while "0000" and "00.0" fail. A text with letters fails even when it
    // holds digits, as "ab12" shows.
    EXPECT_TRUE(Vida::BuscaCnpjNoEnter(QStringLiteral("0012.")));
    EXPECT_FALSE(Vida::BuscaCnpjNoEnter(QStringLiteral("0000")));
    EXPECT_TRUE(Vida::BuscaCnpjNoEnter(QStringLiteral("11.222.333/0001-44")));
    EXPECT_FALSE(Vida::BuscaCnpjNoEnter(QStringLiteral("ab12")));
    EXPECT_FALSE(Vida::BuscaCnpjNoEnter(QStringLiteral("00.0")));
    // With the flag set, the two document fields search telephone columns instead.
    EXPECT_EQ(Vida::ColunaCpf(true), QStringLiteral("FoneResidencial"));
    EXPECT_EQ(Vida::ColunaCnpj(true), QStringLiteral("FoneComercial"));
    // Whole items of the list, never a piece of one.
    for (const char* m : {"movimento", "agenda", "oficina", "pet", "Movimento"})
        EXPECT_TRUE(Vida::ModuloTestaLimite(QString::fromUtf8(m))) << m;
    // "mov" and "genda" are pieces of accepted names and "agenda,movimento" joins two of them; a
    // substring search would let such texts through. The empty text, which every string contains,
    // has to be refused too.
    for (const char* m : {"", "teste", "a", "mov", "genda", "agenda,movimento"})
        EXPECT_FALSE(Vida::ModuloTestaLimite(QString::fromUtf8(m))) << m;
    // The typed name is trimmed and accents are ignored in the comparison, so " JOSE " begins
    // "JOSÉ DA SILVA".
    EXPECT_TRUE(Vida::NomeComecaLinha(QStringLiteral(" JOSE "), QStringLiteral("JOSÉ DA SILVA")));
    EXPECT_FALSE(Vida::NomeComecaLinha(QStringLiteral("MARIA"), QStringLiteral("JOSE")));
    // The typed text is quoted for the connection.
    EXPECT_EQ(Vida::ComecaCom(QStringLiteral("fantasia"), QStringLiteral("D'A")), QStringLiteral(" fantasia like 'D\\'A%'"));
}

// The desk's texts by country, workstation option and product.
TEST(ContaClienteBusca, LabelVariants) {
    // One row per variant: the input first, then each expected text. The texts are UTF-8, so the
    // comparisons below convert them with fromUtf8; fromLatin1 would spoil the accents.
    struct Caso {
        const char* nome;
        // Filled by position in the table: country, configured tax label, the patients option and
        // the product. Country, label and product are all strings, so swapping two of them would
        // still compile.
        Vida::VarianteRotulos v;
        const char* titulo;
        const char* fantasia;
        const char* razao;
        const char* identidade;
        bool cpfCnpj;
        const char* colFantasia;
        const char* colNome;
        const char* colIdentidade;
        // Compared as a list, so the order counts: "cpf" has to come before "cgc".
        QStringList ocultas;
        const char* atividade;
        const char* campoAtividade;
    };
    const QStringList cpfCgc{QStringLiteral("cpf"), QStringLiteral("cgc")};
    // The country decides the tax label and the hidden columns, the patients option decides the
    // title and the name prompts, and "Angola with patients" shows both at work together. Angola
    // without patients still heads its grid column "Nome Paciente", although the field keeps "Nome
    // Fantasia". The dental product changes only the activity label and the field behind it.
    const Caso casos[] = {
        {"Brazil", {QStringLiteral("BRASIL"), QString(), false, QString()}, "", "Nome Fantasia", "Razão Social",
         "Identidade", true, "Nome Fantasia", "Razão social", "Identidade", {}, " Atividade:", "atividade"},
        {"Angola, default tax label", {QStringLiteral("ANGOLA"), QString(), false, QString()}, "", "Nome Fantasia",
         "Razão Social", "NIF", false, "Nome Paciente", "Razão social", "NIF", cpfCgc, " Atividade:", "atividade"},
        {"Angola, configured tax label", {QStringLiteral("ANGOLA"), QStringLiteral("NIF/BI"), false, QString()}, "",
         "Nome Fantasia", "Razão Social", "NIF/BI", false, "Nome Paciente", "Razão social", "NIF/BI", cpfCgc,
         " Atividade:", "atividade"},
        {"patients and holders", {QStringLiteral("BRASIL"), QString(), true, QString()}, " Situação dos Pacientes",
         "Digite [Nome Paciente] + Enter", "Digite [Nome Titular] + Enter", "Identidade", true, "Nome Paciente",
         "Nome Titular", "Identidade", {}, " Atividade:", "atividade"},
        {"Angola with patients", {QStringLiteral("ANGOLA"), QString(), true, QString()}, " Situação dos Pacientes",
         "Digite [Nome Paciente] + Enter", "Digite [Nome Titular] + Enter", "NIF", false, "Nome Paciente",
         "Nome Titular", "NIF", cpfCgc, " Atividade:", "atividade"},
        {"dental product", {QStringLiteral("BRASIL"), QString(), false, QStringLiteral("Dental Zelvar")}, "",
         "Nome Fantasia", "Razão Social", "Identidade", true, "Nome Fantasia", "Razão social", "Identidade", {},
         " Plano Saúde:", "planosaude"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Vida::RotulosDesk r = Vida::RotulosDaDesk(c.v);
        EXPECT_EQ(r.titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(r.fantasia, QString::fromUtf8(c.fantasia));
        EXPECT_EQ(r.razaoSocial, QString::fromUtf8(c.razao));
        EXPECT_EQ(r.identidade, QString::fromUtf8(c.identidade));
        EXPECT_EQ(r.cpfCnpj, c.cpfCnpj);
        // The grid titles are looked up by column name. A missing entry comes back empty and fails
        // the comparison, naming the row through the trace.
        EXPECT_EQ(r.titulosGrade.value(QStringLiteral("fantasia")), QString::fromUtf8(c.colFantasia));
        EXPECT_EQ(r.titulosGrade.value(QStringLiteral("nome")), QString::fromUtf8(c.colNome));
        EXPECT_EQ(r.titulosGrade.value(QStringLiteral("identidade")), QString::fromUtf8(c.colIdentidade));
        EXPECT_EQ(r.colunasOcultas, c.ocultas);
        EXPECT_EQ(r.rotuloAtividade, QString::fromUtf8(c.atividade));
        EXPECT_EQ(r.campoAtividade, QString::fromUtf8(c.campoAtividade));
    }
}

TEST(ContaClienteRecebiveis, StatusColoursAndStatement) {
    // A fixed "today" keeps the results independent of the day the tests run.
    const QDate hoje(2024, 5, 10);
    struct Caso {
        const char* tipo;
        QDate venc;
        const char* situacao;
        long long fundo, texto;
    } casos[] = {
        {"2", hoje, "Vence Hoje", 0x00FFFFFF, 0x00000000},
        {"2", hoje.addDays(-1), "Vencido", 0x00FFFFFF, 0x000000FF},
        {"2", hoje.addDays(1), "A Vencer", 0x00FFFFFF, 0x00008000},
        {"8", hoje.addDays(5), "Lista Negra", 0x000000FF, 0x0000FFFF},
    };
    // The kind is decided before the date: a kind-8 item due in five days is "Lista Negra", not "A
    // Vencer". For kind 2, the due day itself is neither overdue nor upcoming, so the rows take
    // that day and its two neighbours.
    for (const Caso& c : casos) {
        const QString s = Vida::SituacaoRecebivel(QString::fromLatin1(c.tipo), c.venc, hoje);
        EXPECT_EQ(s, QString::fromUtf8(c.situacao));
        EXPECT_EQ(Vida::CoresDaSituacao(s).fundo, c.fundo) << c.situacao;
        EXPECT_EQ(Vida::CoresDaSituacao(s).texto, c.texto) << c.situacao;
    }
    // Without a customer or a document the list is cut at the first hundred rows; a customer's
    // name alone removes the cut.
    EXPECT_TRUE(Vida::SqlRecebiveis(QString(), QString()).endsWith(QStringLiteral(" limit 0,100")));
    EXPECT_FALSE(Vida::SqlRecebiveis(QStringLiteral("JOSE"), QString()).contains(QStringLiteral("limit")));
    // The customer is matched whole and the document by its beginning. The brackets round the two
    // kinds matter: "and" binds tighter than "or" in SQL, so without them kind-8 items of other
    // customers would be listed.
    EXPECT_TRUE(Vida::SqlRecebiveis(QStringLiteral("D'ÁVILA"), QStringLiteral("NF"))
                    .contains(QStringLiteral("Cliente='D\\'ÁVILA' and (Tipo=8 or Tipo=2)  and Documento like 'NF%'")));
}

// The third case below in numbers: 1.5% of 33.33 is 0.49995, the sum is 33.82995, and two places
// make it 33.83.
TEST(ContaClienteRecebiveis, ProjectionRoundsAndChargesTheFineOnce) {
    const Decimal10 multa2 = Decimal10::deDouble(2), juros0 = Decimal10::deDouble(0), juros1 = Decimal10::deDouble(1);
    // With no days late and no interest, only the 2% fine is added: 100 + 2 = 102.
    EXPECT_EQ(Vida::ValorProjetado(R(100), multa2, juros0, 0, 2), R(102));
    // 100 + 2 of fine + 10 days at 1% = 112. The interest runs on the original 100; on 102 the
    // result would be 112.20. A fine charged for each day would add 20 instead of 2.
    EXPECT_EQ(Vida::ValorProjetado(R(100), multa2, juros1, 10, 2), R(112));
    // Rounded to the configured places, not kept with four.
    EXPECT_EQ(Vida::ValorProjetado(R(33.33), Decimal10::deDouble(1.5), juros0, 0, 2), R(33.83));
    // An empty mark becomes "D" when the amounts are 100 and 80. A "C" already there is kept, even
    // against an amount of zero.
    EXPECT_EQ(Vida::AnexadoAntesGravar(QString(), R(100), R(80)), QStringLiteral("D"));
    EXPECT_EQ(Vida::AnexadoAntesGravar(QStringLiteral("C"), R(100), R(0)), QStringLiteral("C"));
    // With the flag false the text speaks of interest (Juros). The rates are written with two
    // decimals and a comma, so 1 reads "1,00".
    EXPECT_EQ(Vida::MotivoTaxa(false, 1, 2, QStringLiteral("JOSE")),
              QStringLiteral("Alteração do % de Juros de [1,00] para [2,00] Cliente JOSE"));
}

// ---- the gate, path by path ---------------------------------------------------------------------

class Gate : public ::testing::Test {
protected:
    // Every test starts from a customer who passes the gate, with nothing overdue and figures
    // below the limit, and changes just what it is about. The result is written to globals, so the
    // form is replaced by the fixture's own. The other globals, such as IdClienteEscolhido, are
    // not reset here and may hold values from an earlier test.
    void SetUp() override {
        // Kept before the swap and put back in TearDown. Otherwise the global would go on pointing
        // into a fixture that GoogleTest destroys after each test.
        anterior_ = FormProceda;
        FormProceda = &proceda_;
        UsuarioLogado = QStringLiteral("ANA");
        e.cliente.fantasia = QStringLiteral("JOSE");
        e.cliente.codigo = QStringLiteral("0000000007");
        e.cliente.idCliente = QStringLiteral("7");
        e.cliente.apelido = QStringLiteral("ZE");
        e.cliente.foneComercial = QStringLiteral("3333");
        e.cliente.formaPagamento = QStringLiteral("BOLETO");
        e.cliente.vendedor = QStringLiteral("RUI");
        e.cliente.preco = QStringLiteral("2");
        e.cliente.vencimento = QStringLiteral("5");
        e.cliente.atividade = QStringLiteral("COMERCIO");
        e.cliente.limite = R(1000);
        e.modulo = QStringLiteral("movimento");
        e.nomeDigitado = QStringLiteral("JOSE");
        // The last figure is the corrected total. It differs from the 400 before it so that the
        // credit left tells which one was used: 1000 - 450 gives 550, while 400 would give 600.
        e.figuras = {R(1000), R(400), R(450)};
        // Stands in for the message window: nothing is shown and only the title is kept for the
        // checks.
        ui.mostra = [this](const QString& t, const QString& titulo, const QString&) { titulos << titulo; Q_UNUSED(t); };
        // Stands in for the release dialog: it records what was asked and answers with the member
        // libera. Capturing this, not a copy of the value, lets a test change the answer between
        // two runs.
        ui.libera = [this](const PedidoLiberacao& p) {
            pedidos << p;
            return libera;
        };
        // What a caller finds before the gate runs.
        proceda_.VidaCliente = QStringLiteral("ANTERIOR");
        // Recognisable leftovers, so that a test can tell a field the gate left alone from one it
        // emptied or filled.
        proceda_.Contato = QStringLiteral("X");
        proceda_.ClienteFormaPagamento = QStringLiteral("X");
    }
    void TearDown() override { FormProceda = anterior_; }
    // Decision and hand-over are two steps. DecideGate returns the outcome and AplicaResultado
    // takes it to the form and the globals, so a test can check both the reason returned and the
    // values a caller would find afterwards.
    Vida::ResultadoGate roda() {
        const Vida::ResultadoGate r = Vida::DecideGate(e, ui);
        Vida::AplicaResultado(r);
        return r;
    }

    TFormProceda proceda_;
    TFormProceda* anterior_ = nullptr;
    // Shared by all runs within a test: a change made for one run stays in force for the next
    // unless it is set again.
    Vida::EntradaGate e;
    Vida::InterfaceGate ui;
    // Neither this list nor titulos is emptied by roda(), so a test that counts requests over
    // several runs has to clear them itself.
    QList<PedidoLiberacao> pedidos;
    QStringList titulos;
    // Refusing is the default; a test that wants the release granted has to say so.
    bool libera = false;
};

TEST_F(Gate, ReleasedCustomerHandsEveryValueOver) {
    const auto r = roda();
    EXPECT_EQ(r.fim, Vida::FimGate::Entregue);
    EXPECT_TRUE(r.liberado());
    EXPECT_TRUE(pedidos.isEmpty());
    EXPECT_EQ(proceda_.ClienteLiberado, QStringLiteral("T"));
    EXPECT_EQ(proceda_.VidaCliente, QStringLiteral("JOSE"));
    EXPECT_EQ(proceda_.ClienteCodigo, QStringLiteral("0000000007"));
    EXPECT_EQ(IdClienteEscolhido, QStringLiteral("7"));
    EXPECT_EQ(IdClipotEscolhido, QString());
    EXPECT_EQ(proceda_.Contato, QStringLiteral("ZE"));
    EXPECT_EQ(proceda_.Telefone, QStringLiteral("3333"));
    EXPECT_EQ(proceda_.ClienteFormaPagamento, QStringLiteral("BOLETO"));
    EXPECT_EQ(proceda_.ClienteVendedor, QStringLiteral("RUI"));
    EXPECT_EQ(proceda_.PrecoCliente, QStringLiteral("2"));
    EXPECT_EQ(proceda_.AtividadeCliente, QStringLiteral("COMERCIO"));
    // The customer's due day "5" is handed over with two digits.
    EXPECT_EQ(proceda_.VencimentoFidelidade, QStringLiteral("05"));
    // Credit left is the limit minus the corrected total.
    EXPECT_EQ(proceda_.LimiteRestante, QStringLiteral("550,00 "));
    // Both credit texts have a comma and a trailing space, while the limit goes over as a bare
    // "1000". Code that reads these values back meets two formats.
    EXPECT_EQ(SaldoCreditoRestante, QStringLiteral("550,00 "));
    EXPECT_EQ(LimiteCreditoEscolhido, QStringLiteral("1000"));
}

TEST_F(Gate, LimitZeroPassesAndNegativeLimitEmptiesTheFields) {
    // A limit of zero switches the credit test off. The open amount of 5000 would exceed the 1000
    // still standing in the figures, yet the customer passes without a message, so the zero in the
    // customer's record decides.
    e.cliente.limite = R(0);
    e.figuras.aberto = R(5000);
    EXPECT_EQ(roda().fim, Vida::FimGate::Entregue);
    EXPECT_TRUE(titulos.isEmpty());

    // One cent below zero is enough: zero passes and anything under it is refused. The run before
    // this one was released and filled the fields, so finding them empty now proves that this path
    // clears them.
    e.cliente.limite = R(-0.01);
    const auto r = roda();
    EXPECT_EQ(r.fim, Vida::FimGate::LimiteNegativo);
    EXPECT_EQ(proceda_.ClienteLiberado, QStringLiteral("F"));
    for (const QString* v : {&proceda_.VidaCliente, &proceda_.ClienteCodigo, &proceda_.LimiteRestante,
                             &proceda_.ClienteFormaPagamento, &proceda_.ClienteVendedor, &proceda_.PrecoCliente,
                             &proceda_.AtividadeCliente, &proceda_.VencimentoFidelidade, &IdClienteEscolhido})
        EXPECT_TRUE(v->isEmpty());
    // Not on that path's list: left as it was.
    EXPECT_EQ(proceda_.Contato, QStringLiteral("ZE"));
}

TEST_F(Gate, OverdueItemsAskTheReleaseAndARefusalHandsNothingOver) {
    // Overdue items were found, not only written-off ones, and the days used were 5. The
    // configured 30 below differs on purpose, so the message shows which of the two it names.
    e.pendencia = {Existencia::Sim, false, 5};
    e.diasAtrasoBloqueio = 30;
    e.campoSenhaLiberacao = QStringLiteral("SUPERVISOR");
    auto r = roda();
    EXPECT_EQ(r.fim, Vida::FimGate::LiberacaoRecusada);
    EXPECT_EQ(proceda_.ClienteLiberado, QStringLiteral("F"));
    // A refusal sets the flag to "F" but leaves the customer fields alone, so the earlier value is
    // still there.
    EXPECT_EQ(proceda_.VidaCliente, QStringLiteral("ANTERIOR"));
    // An assertion that stops the test, because the lines below read the first element.
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].titulo, QStringLiteral("Liberação de Cliente"));
    EXPECT_EQ(pedidos[0].chave, QStringLiteral("SUPERVISOR"));
    EXPECT_TRUE(pedidos[0].motivo) << "the gate always asks, even an authorised user";
    EXPECT_EQ(pedidos[0].texto, QStringLiteral("Liberada Venda / Pedido para o Cliente(a) JOSE"));
    // The message names the days the test used (the customer's 5), not the configured 30.
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_TRUE(r.mensagens[0].contains(QStringLiteral("dias Suportavel que é = 5. Será necessário entrar com a Senha do Supervisor")));

    // Only the answer changes; the same overdue items now pass. The request list then holds two
    // entries, which is why it is cleared before the next case.
    libera = true;
    r = roda();
    EXPECT_EQ(r.fim, Vida::FimGate::Entregue);
    EXPECT_EQ(proceda_.ClienteLiberado, QStringLiteral("T"));

    // Only written-off items, with neither days set: the supervisor's key.
    e.pendencia = {Existencia::Sim, true, 0};
    pedidos.clear();
    r = roda();
    ASSERT_EQ(pedidos.size(), 1);
    // The configured key is still "SUPERVISOR" in capitals. Getting "Supervisor" shows that the
    // path for written-off items does not use the configured key.
    EXPECT_EQ(pedidos[0].chave, QStringLiteral("Supervisor"));
    EXPECT_TRUE(pedidos[0].texto.endsWith(QStringLiteral(" Fundos Perdidos !!!")));
}

TEST_F(Gate, AFailedOverdueLookUpRefuses) {
    // The release would be granted if asked, yet the gate refuses without asking: a supervisor can
    // release known overdue items, not an unanswered question.
    e.pendencia = {Existencia::Falha, false, 5};
    libera = true;
    const auto r = roda();
    EXPECT_EQ(r.fim, Vida::FimGate::PendenciaIndefinida);
    EXPECT_TRUE(pedidos.isEmpty());
    EXPECT_EQ(proceda_.ClienteLiberado, QStringLiteral("F"));
    EXPECT_EQ(proceda_.VidaCliente, QStringLiteral("ANTERIOR"));
}

TEST_F(Gate, LimitTestedOnlyForSellingModules) {
    // One cent over the limit of 1000, so the limit test fails wherever it is applied.
    e.figuras = {R(1000), R(1000.01), R(1000.01)};
    struct Caso {
        const char* modulo;
        // With senhaCredito set, an exceeded limit is refused outright. The "agenda" row would be
        // granted a release, but none is asked for and the customer stays blocked.
        bool senhaCredito, libera;
        Vida::FimGate fim;
        const char* liberado;
        int pedidos;
    } casos[] = {
        {"movimento", false, false, Vida::FimGate::LimiteExcedido, "F", 1},
        {"movimento", false, true, Vida::FimGate::Entregue, "T", 1},
        {"agenda", true, true, Vida::FimGate::LimiteExcedido, "F", 0},
        {"", false, false, Vida::FimGate::Entregue, "T", 0},
        {"teste", false, false, Vida::FimGate::Entregue, "T", 0},
    };
    for (const Caso& c : casos) {
        e.modulo = QString::fromLatin1(c.modulo);
        e.senhaCredito = c.senhaCredito;
        libera = c.libera;
        // The fixture lives through the whole loop, so the records of the previous row have to go
        // before this one is counted.
        pedidos.clear();
        titulos.clear();
        const auto r = roda();
        EXPECT_EQ(r.fim, c.fim) << c.modulo;
        EXPECT_EQ(proceda_.ClienteLiberado, QString::fromLatin1(c.liberado)) << c.modulo;
        EXPECT_EQ(pedidos.size(), c.pedidos) << c.modulo;
        // An exceeded limit asks for a key of its own, not the one used for overdue items.
        if (c.pedidos) EXPECT_EQ(pedidos[0].chave, QStringLiteral("caixaliberalimite"));
        // The notice appears whenever the limit is exceeded in a tested module, even if the
        // release is then granted. The rows with an empty module and with "teste" must not show
        // it.
        EXPECT_EQ(titulos.contains(QStringLiteral("Limite Excedido !!!")), c.fim == Vida::FimGate::LimiteExcedido || c.pedidos)
            << c.modulo;
    }
}

TEST_F(Gate, BlockedActivityIsNeverHandedOver) {
    // The same activity the fixture gives the customer. Nothing is overdue and the limit holds, so
    // the activity alone causes the refusal.
    e.atividadeBloqueio = QStringLiteral("COMERCIO");
    const auto r = roda();
    EXPECT_EQ(r.fim, Vida::FimGate::AtividadeBloqueada);
    EXPECT_EQ(proceda_.ClienteLiberado, QStringLiteral("F"));
    EXPECT_EQ(proceda_.VidaCliente, QStringLiteral("ANTERIOR"));
}

TEST_F(Gate, ExitPathsEmptyTheirOwnFields) {
    Vida::AplicaResultado(roda());
    IdClienteEscolhido = QStringLiteral("7");
    // With false, the name, the contact and the credit left are emptied while the chosen id and
    // the payment form stay. With true, the id goes too.
    Vida::EsvaziaSaida(false);
    EXPECT_TRUE(proceda_.VidaCliente.isEmpty());
    EXPECT_TRUE(proceda_.Contato.isEmpty());
    EXPECT_TRUE(proceda_.LimiteRestante.isEmpty());
    EXPECT_EQ(IdClienteEscolhido, QStringLiteral("7"));
    EXPECT_EQ(proceda_.ClienteFormaPagamento, QStringLiteral("BOLETO"));
    Vida::EsvaziaSaida(true);
    EXPECT_TRUE(IdClienteEscolhido.isEmpty());
    // The exit for an unknown name goes further: it also empties the payment form and leaves the
    // customer not released.
    Vida::EsvaziaNomeDesconhecido();
    EXPECT_TRUE(proceda_.ClienteFormaPagamento.isEmpty());
    EXPECT_EQ(proceda_.ClienteLiberado, QStringLiteral("F"));
}

// ---- on the test server --------------------------------------------------------------------------

class ContaClienteBanco : public SqlTeste {
protected:
    // The base has to run first, as it prepares the connection. A skip or fatal failure in it only
    // ends the base's own function, so it is checked here before any SQL is sent.
    void SetUp() override {
        SqlTeste::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The table comes from the program's own declarations, so the look-ups run against the
        // real columns.
        EXPECT_TRUE(ExecutaDaLista(DeclaracoesFinanceiro(), "recpag"));
        banco().executa(QStringLiteral("create table marca (marca varchar(200))"));
        // The marks class finds its scratch table through this global name.
        TabelaMarca = QStringLiteral("marca");
    }
    // Aspas lets a name with an apostrophe through. QString::number writes the decimal point SQL
    // needs but keeps six significant digits by default, enough for amounts such as 50.5.
    void recebivel(const QString& cliente, const char* tipo, const QDate& venc, double valor) {
        banco().executa(QStringLiteral("insert into recpag (cliente,tipo,datavencimento,valorprevisto) values (") +
                        Aspas(cliente) + u',' + Aspas(QString::fromLatin1(tipo)) + u',' +
                        Aspas(venc.toString(QStringLiteral("yyyy-MM-dd"))) + u',' + QString::number(valor) + u')');
    }
};

TEST_F(ContaClienteBanco, OverdueLookUpByTheDaysUsed) {
    const QDate hoje(2024, 5, 10);
    const QString nome = QStringLiteral("D'ÁVILA");
    recebivel(nome, "2", QDate(2024, 5, 5), 10);
    // Customer's 5 days: due 05/05 is not beyond them.
    auto p = Vida::PendenciaCliente(nome, 0, 5, hoje);
    EXPECT_EQ(p.achou, Existencia::Nao);
    // The days reported are the ones the test used: the customer's 5, not the 0 passed beside it.
    EXPECT_EQ(p.dias, 5);
    // Due on 4 May and seen on 10 May, this item is six days late, one more than the five allowed.
    recebivel(nome, "2", QDate(2024, 5, 4), 10);
    // The apostrophe does not break the look-up: the item is found.
    p = Vida::PendenciaCliente(nome, 0, 5, hoje);
    EXPECT_EQ(p.achou, Existencia::Sim);
    // Neither days set: a kind-2 item 400 days overdue passes, a kind-8 one stops.
    p = Vida::PendenciaCliente(nome, 0, 0, hoje.addDays(400));
    // With neither number of days set, the search narrows to kind 8 and says so in this flag,
    // which the gate uses to choose its message and key.
    EXPECT_TRUE(p.soFundosPerdidos);
    EXPECT_EQ(p.achou, Existencia::Nao);
    // This item is due thirty days after the date of the look-up and still stops the customer: for
    // kind 8 the due date does not count.
    recebivel(nome, "8", hoje.addDays(30), 10);
    EXPECT_EQ(Vida::PendenciaCliente(nome, 0, 0, hoje).achou, Existencia::Sim);
    // A look-up that fails is a failure, never "nothing overdue".
    banco().executa(QStringLiteral("drop table recpag"));
    // The table exists again but without the columns the look-up reads, so the server rejects the
    // query.
    banco().executa(QStringLiteral("create table recpag (recno int)"));
    EXPECT_EQ(Vida::PendenciaCliente(nome, 0, 5, hoje).achou, Existencia::Falha);
}

TEST_F(ContaClienteBanco, ReceiptLineKeepsTwentyCharactersAndNullDates) {
    banco().executa(QStringLiteral("create table recpagtp (documento varchar(20), datadocumento date, datavencimento date,"
                                   " valorprevisto double(14,4), TipoLancamento varchar(15))"));
    // The document has 24 characters and is cut to the 20 the column holds, ending at the I. The
    // Brazilian date and amount are turned into 2024-05-01 and 1234.56, and the empty date is
    // stored as null.
    EXPECT_TRUE(Vida::MontaRecPagTp(QStringLiteral("NF 0001-01/ABCDEFGHIJKLM"), QStringLiteral("01/05/2024"), QString(),
                                    QStringLiteral("1.234,56"), QStringLiteral("DISTRIBUIDO")));
    EXPECT_TRUE(Vida::MontaRecPagTp(QStringLiteral("D'A"), QString(), QStringLiteral("10/05/2024"), QStringLiteral("0,5"),
                                    QStringLiteral("NORMAL")));
    // A null date has to be turned into "-" here, because concat_ws leaves nulls out and the
    // missing date would go unseen. The order by amount fixes which row comes first.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',documento,ifnull(datadocumento,'-'),"
                                              "ifnull(datavencimento,'-'),round(valorprevisto,2),TipoLancamento) "
                                              "from recpagtp order by valorprevisto desc")),
              (QStringList{QStringLiteral("NF 0001-01/ABCDEFGHI|2024-05-01|-|1234.56|DISTRIBUIDO"),
                           QStringLiteral("D'A|-|2024-05-10|0.50|NORMAL")}));
}

TEST_F(ContaClienteBanco, MarksFollowTheLocalStateAndSumTheFaceValues) {
    recebivel(QStringLiteral("JOSE"), "2", QDate(2024, 5, 5), 100);
    recebivel(QStringLiteral("JOSE"), "2", QDate(2024, 6, 5), 50.5);
    // In order of recno, so the first is the item of 100 and the second the one of 50.50.
    const QStringList recnos = banco().consulta(QStringLiteral("select recno from recpag order by recno"));
    Vida::MarcasRecebiveis m;
    m.limpa();
    // Another workstation left the row marked: marking here sets it, not toggles it away.
    banco().executa(QStringLiteral("update recpag set anexado='C' where recno=") + recnos[0]);
    // The return value is the new state, true for marked. The choice follows this workstation's
    // own marks: a decision taken from the "C" already in the row would have unmarked it.
    EXPECT_TRUE(m.alterna(recnos[0]));
    EXPECT_EQ(um(QStringLiteral("select anexado from recpag where recno=") + recnos[0]), QStringLiteral("C"));
    // A mark lives in two places, the receivable's anexado column and a row of the scratch table,
    // and unmarking has to undo both.
    EXPECT_EQ(um(QStringLiteral("select count(*) from marca where marca=") + Aspas(recnos[0])), QStringLiteral("1"));
    EXPECT_EQ(Vida::TextoSoma(m.soma()), QStringLiteral("100,00"));
    EXPECT_FALSE(m.alterna(recnos[0]));
    EXPECT_EQ(um(QStringLiteral("select anexado from recpag where recno=") + recnos[0]), QString());
    EXPECT_EQ(um(QStringLiteral("select count(*) from marca")), QStringLiteral("0"));
    EXPECT_EQ(Vida::TextoSoma(m.soma()), QStringLiteral("0,00"));
    // Marking all touches only the marks table.
    EXPECT_TRUE(m.marcaTodas(recnos));
    EXPECT_EQ(um(QStringLiteral("select count(*) from marca")), QStringLiteral("2"));
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where anexado='C'")), QStringLiteral("0"));
    // 100 + 50.50, the face values, with no fine or interest although one item may be past its due
    // date.
    EXPECT_EQ(Vida::TextoSoma(m.soma()), QStringLiteral("150,50"));
    // A mark whose receivable is gone adds nothing.
    banco().executa(QStringLiteral("delete from recpag where recno=") + recnos[1]);
    // Nothing was called on the marks since the row was deleted, so the sum is read from the
    // receivables each time and not kept in memory.
    EXPECT_EQ(Vida::TextoSoma(m.soma()), QStringLiteral("100,00"));
    m.limpa();
    // Clearing covers both sides: the state held in the object and the scratch table.
    EXPECT_TRUE(m.vazia());
    EXPECT_EQ(um(QStringLiteral("select count(*) from marca")), QStringLiteral("0"));
}

// The server refusing the receivable's mark (a trigger stands for any
// refusal): the user is shown why, in Portuguese (the server's words go to
// the activity log), and the row stays unmarked in the list, the scratch
// table and the receivable alike.
TEST_F(ContaClienteBanco, ARefusedMarkIsShownAndLeavesTheRowUnmarked) {
    recebivel(QStringLiteral("JOSE"), "2", QDate(2024, 5, 5), 100);
    const QString recno = um(QStringLiteral("select recno from recpag"));
    Vida::MarcasRecebiveis m;
    m.limpa();
    // Created after the insert and only for updates, so the receivable exists and just the attempt
    // to mark it is refused.
    banco().executa(QStringLiteral("create trigger recusa_recpag before update on recpag for each row "
                                   "signal sqlstate '45000' set message_text='recusado pelo servidor'"));
    // False is also what a successful unmarking returns, so the state is asked for separately on
    // the next line.
    EXPECT_FALSE(m.alterna(recno));
    EXPECT_FALSE(m.marcada(recno));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("o banco de dados recusou a gravação")));
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("recusado pelo servidor")));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(QStringLiteral("recusado pelo servidor")));
    // A scratch row left behind would count the amount in the sum although the receivable was
    // never marked.
    EXPECT_EQ(um(QStringLiteral("select count(*) from marca")), QStringLiteral("0"));
    EXPECT_EQ(um(QStringLiteral("select ifnull(anexado,'') from recpag")), QString());
    EXPECT_EQ(Vida::TextoSoma(m.soma()), QStringLiteral("0,00"));
}

}  // namespace
