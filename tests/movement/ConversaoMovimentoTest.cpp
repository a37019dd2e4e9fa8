// Conversions and cancellations of movements on the test server.

#include "AmbienteMovimento.h"
#include "support/FilhoMorto.h"
#include "core/Variaveis.h"
#include "movement/CancelamentoMovimento.h"
#include "movement/ConversaoMovimento.h"
#include "schema/EsquemaConfiguracao.h"
#include "platform/db/Conexao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <chrono>
#include <thread>

namespace {

// Number shared by both processes: orcamento() uses it by default, and the child test builds its
// line query from it. A test that starts the child must therefore leave its quotation under this
// number. Receivables hang on it by prefix, as in Or + "-F01".
const QString Or = QStringLiteral("OR-00000007/24");

// Fixture for running conversions against real tables. A test stocks products with produto(),
// writes a quotation with orcamento(), which returns its recno, loads it through movimento(), runs
// it with converte() and then reads the tables back with SQL. For refused or failed runs, foto()
// is taken before and compared after. Global settings and the stage hook outlive a test, so they
// are reset here and a test may change them freely.
class ConversaoTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // A skip or fatal failure in the base SetUp() ends just that function, not this one.
        // Without this check the statements below would run on an environment that was not
        // prepared.
        if (IsSkipped() || HasFatalFailure()) return;
        // The tables these tests need besides what the base prepares. A failed ASSERT returns from
        // SetUp(), so the inserts below do not run on a half-built schema, and the printed key
        // tells which declaration failed.
        for (const auto& [lista, chave] : std::initializer_list<std::pair<const std::vector<DeclaracaoTabela>*, const char*>>{
                 {&DeclaracoesGrades(), "serie"}, {&DeclaracoesGrades(), "serievn"},
                 {&DeclaracoesGrades(), "seriecp"}, {&DeclaracoesConfiguracao(), "configgeral"},
                 {&DeclaracoesConfiguracao(), "cfblob"}})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave))) << chave;
        // The counter row carries the current two-digit year. New movement numbers are expected to
        // end in it: the first sale test matches "VN-", eight digits, a slash and yy().
        sql(QStringLiteral("insert into contador (AnoAtual) values ('") + yy() + QStringLiteral("')"));
        // A limit of 0 does not block a conversion: a quotation of 25 goes through with it. The
        // credit test sets -1 and 5 to get the refusal and the request for release.
        sql(QStringLiteral("insert into cliente (fantasia, limitecredito) values ('JOSE', 0)"));
        // Process-wide setting that several tests turn on; reset here so that the stock check is
        // active at the start of each test.
        ConfigGlobal.EstoqueNegativo = false;
        EtapaConversaoGancho = nullptr;
    }
    void TearDown() override {
        // The hook may hold a test's lambda, and a failed ASSERT can leave the test before it
        // clears the hook itself. Dropping it here keeps it from running in a later test.
        EtapaConversaoGancho = nullptr;
        AmbienteMovimento::TearDown();
    }

    // One quotation line. Four values in braces leave `tipo` at "3", the quotation's own kind; a
    // fifth value "R" makes it a removed line, which conversions leave out. `servida` is the
    // quantity to convert now: 0 on all lines converts them whole, while a value above 0 on one
    // line makes the run partial and leaves lines with 0 behind.
    struct Linha {
        const char* codigo;
        double qtde, preco, servida;
        const char* tipo = "3";
    };
    // A quotation in `os`/`osdet`; `servida` goes to `altura`.
    QString orcamento(const QList<Linha>& linhas, const QString& numero = Or) {
        // The header gets kind '3' to match the default line kind. No total is written to it; the
        // amounts are in the lines.
        sql(QStringLiteral("insert into os (numero, empresa, tipo, cliente, data, nf, natureza, observacao) values "
                           "('%1','LOJA','3','JOSE','2024-03-01','','5102','obs')")
                .arg(numero));
        // %3 is used twice, for the code and for the description, so P1 is described as "D P1".
        // The total is derived: 2 at 10 gives 20. All arguments go into one arg() call, which
        // replaces the markers in a single pass and does not rescan inserted text.
        for (const Linha& l : linhas)
            sql(QStringLiteral("insert into osdet (numero, empresa, tipo, codigo, descricao, qtde, precovenda, total,"
                               " altura) values ('%1','LOJA','%2','%3','D %3',%4,%5,%6,%7)")
                    .arg(numero, QLatin1String(l.tipo), QLatin1String(l.codigo), QString::number(l.qtde),
                         QString::number(l.preco), QString::number(l.qtde * l.preco), QString::number(l.servida)));
        // The header is looked up by number alone, so a number may exist once in `os`. Tests that
        // write several quotations pass their own number or empty the table first.
        return valor(QStringLiteral("select recno from os where numero='%1'").arg(numero));
    }
    // Builds the request from what a caller knows and lets LeMovimentoConverter() complete it from
    // the stored record; `numero` and `empresa` are not set here, yet are filled afterwards. The
    // `numero` argument serves the line query alone. The check is EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    MovimentoConverter movimento(const QString& recno, const QString& tabela, const QString& tipoNome,
                                 const QString& numero, const QString& detalhe) {
        MovimentoConverter m;
        m.recno = recno;
        m.tabela = tabela;
        m.cliente = QStringLiteral("JOSE");
        m.tipoNome = tipoNome;
        // Ordering by Recno keeps the lines in the order they were inserted, which the expected
        // lists of the tests rely on.
        m.sqlItens = QStringLiteral("select * from %1 where empresa='LOJA' and numero='%2' order by Recno").arg(detalhe, numero);
        EXPECT_TRUE(LeMovimentoConverter(m));
        return m;
    }
    // Runs with default options apart from the conversion text and the keep flag. Tests that need
    // another option, such as `pedidoFornecedorVisivel`, fill OpcoesConversao themselves and call
    // ExecutarConversao() directly.
    bool converte(const MovimentoConverter& m, const QString& texto, bool manter = false) {
        OpcoesConversao o;
        o.conversao = texto;
        o.manterOrcamento = manter;
        return ExecutarConversao(m, o);
    }
    // Each line comes back as text with two fixed decimals, so 2 at 10 under kind 1 reads
    // "P1|1|2.00|20.00" whatever the column's own scale is. There is no filter on kind: a removed
    // line carried to this number would show up and fail the comparison.
    QStringList linhasDe(const QString& numero) {
        return banco().consulta(QStringLiteral("select concat(codigo,'|',tipo,'|',cast(qtde as decimal(10,2)),'|',"
                                               "cast(total as decimal(10,2))) from vendadet where numero='%1' order by recno")
                                    .arg(numero));
    }
    // What a failed or refused run must leave as it was.
    QString foto() {
        // Packs the state into one string so that before and after compare with a single
        // EXPECT_EQ. group_concat gives null for an empty table and concat_ws skips nulls, so an
        // empty table does not blank the whole result. The customer and the number counter are not
        // part of it: a test may change the credit limit between two pictures, and numbers used up
        // by a failed run do not count as a difference.
        return banco()
            .consulta(QStringLiteral(
                "select concat_ws('|',(select group_concat(concat(numero,tipo) order by recno) from os),"
                "(select group_concat(concat(codigo,qtde,altura) order by recno) from osdet),"
                "(select group_concat(concat(codigo,saldo,reservado) order by recno) from estoque),"
                "(select group_concat(documento order by recno) from recpag),"
                "(select count(*) from venda),(select count(*) from vendadet))"))
            .value(0);
    }
};

TEST_F(ConversaoTeste, TheCatalogueListsTheKindsOwnEntries) {
    // One kind of movement with the size of its list, the first entry, and which of the three
    // "keep the original" options the dialog should offer. At most one of the flags is true per
    // kind.
    struct Caso {
        const char* tipo;
        int quantos;
        const char* primeiro;
        bool orcamento, prePedido, fornecedor;
    };
    // "Venda" and "Venda Consignada" share a prefix but must give separate lists, of 1 and 2
    // entries. This fails if kinds are matched by how they begin instead of as a whole.
    const Caso casos[] = {
        {"Orçamento", 9, "Orçamento -> Adesão", true, false, false},
        {"Pré-Pedido", 4, "Pré-Pedido -> Ordem de Serviço", false, true, false},
        {"Pedido para Fornecedor", 2, "Pedido Fornecedor -> Compra", false, false, true},
        {"Venda", 1, "Venda -> Simples Remessa", false, false, false},  // not "[Venda Consignada]"
        {"Venda Consignada", 2, "Venda Consignada -> Pedido", false, false, false},
    };
    for (const Caso& c : casos) {
        // An empty second argument means that no choice was made, and the kind's full list is
        // returned.
        const ListaConversoes l = ConversoesDoTipo(QString::fromUtf8(c.tipo), {});
        EXPECT_EQ(l.itens.size(), c.quantos) << c.tipo;
        // value(0) yields an empty string when the list is empty, so a missing list is reported as
        // a mismatch instead of reading out of range.
        EXPECT_EQ(l.itens.value(0), QString::fromUtf8(c.primeiro)) << c.tipo;
        EXPECT_EQ(l.manterOrcamento, c.orcamento) << c.tipo;
        EXPECT_EQ(l.manterPrePedido, c.prePedido) << c.tipo;
        EXPECT_EQ(l.manterPedidoFornecedor, c.fornecedor) << c.tipo;
    }
    // A choice without the kind's entries offers nothing of the catalogue.
    const ListaConversoes escolha = ConversoesDoTipo(QStringLiteral("Venda"), {QStringLiteral("[Orçamento] Orçamento -> Venda")});
    EXPECT_TRUE(escolha.itens.isEmpty());
    // The dialog's caption names the stored number.
    produto("P1", 10);
    const QString r = orcamento({{"P1", 1, 10, 0}});
    const MovimentoConverter m = movimento(r, QStringLiteral("os"), QStringLiteral("Orçamento"), Or, QStringLiteral("osdet"));
    // movimento() sets neither field, so both values must have been read from the stored header.
    EXPECT_EQ(m.numero, Or);
    EXPECT_EQ(m.empresa, QStringLiteral("LOJA"));
}

TEST_F(ConversaoTeste, AQuotationBecomesASaleInOneRun) {
    produto("P1", 10);
    produto("P2", 10);
    // `servida` is 0 on all lines, which converts the quotation whole. The third line is a removed
    // one for 4 of P2; if it were counted, P2 would end at 5 instead of 9 and the total would be
    // 29 instead of 25.
    const QString r = orcamento({{"P1", 2, 10, 0}, {"P2", 1, 5, 0}, {"P2", 4, 1, 0, "R"}});
    // The same document exists in two companies, so a renumbering that matched by document alone
    // would change both rows and be caught below.
    sql(QStringLiteral("insert into recpag (empresa, documento, tipo, valorprevisto) values ('LOJA','%1-F01','0',25),"
                       "('OUTRA','%1-F01','0',9)")
            .arg(Or));
    const MovimentoConverter m = movimento(r, QStringLiteral("os"), QStringLiteral("Orçamento"), Or, QStringLiteral("osdet"));
    ASSERT_TRUE(converte(m, QStringLiteral("Orçamento -> Venda")));
    const QString novo = valor(QStringLiteral("select numero from venda"));
    // The number has to be read back because it is drawn during the run. The pattern pins its form
    // without fixing the sequence value.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^VN-\\d{8}/") + yy() + u'$').match(novo).hasMatch()) << qPrintable(novo);
    EXPECT_EQ(valor(QStringLiteral("select tipo from venda")), QStringLiteral("1"));
    // The removed line stays behind; stock goes out by the new kind.
    EXPECT_EQ(linhasDe(novo), (QStringList{QStringLiteral("P1|1|2.00|20.00"), QStringLiteral("P2|1|1.00|5.00")}));
    // 10 less the 2 sold. P2 below goes from 10 to 9 through its single live line.
    EXPECT_DOUBLE_EQ(saldo("P1"), 8);
    EXPECT_DOUBLE_EQ(saldo("P2"), 9);
    // 2 at 10 plus 1 at 5.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select total from venda")).toDouble(), 25);
    // Only this company's receivables follow the number.
    EXPECT_EQ(banco().consulta(QStringLiteral("select documento from recpag order by recno")),
              (QStringList{novo + QStringLiteral("-F01"), Or + QStringLiteral("-F01")}));
    // With nothing left to serve and no request to keep it, the quotation goes away together with
    // its lines, the removed one included.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from os")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from osdet")), QStringLiteral("0"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Orçamento (") + Or + QStringLiteral(") convertido para (") + novo + u')'));
    // Where Variaveis is null, the expression compares `novo` with itself, so the check applies
    // just when that object exists.
    EXPECT_EQ(Variaveis ? Variaveis->NumeroMovimentoConvertido : novo, novo);
}

TEST_F(ConversaoTeste, KeptQuotationAndPartialLinesStayWithWhatIsLeft) {
    produto("P1", 10);
    produto("P2", 10);
    // 2 of 5 served now; the second line is not served, so the run is partial.
    const QString r = orcamento({{"P1", 5, 10, 2}, {"P2", 1, 5, 0}});
    const MovimentoConverter m = movimento(r, QStringLiteral("os"), QStringLiteral("Orçamento"), Or, QStringLiteral("osdet"));
    // The keep flag is not passed. The header survives because lines remain open on it, not
    // because it was asked for.
    ASSERT_TRUE(converte(m, QStringLiteral("Orçamento -> Pedido")));
    const QString novo = valor(QStringLiteral("select numero from venda"));
    EXPECT_TRUE(novo.startsWith(u"PD-"));
    // The new line carries the served quantity and a recalculated total, 2 at 10 giving 20,
    // instead of the stored 50.
    EXPECT_EQ(linhasDe(novo), QStringList{QStringLiteral("P1|6|2.00|20.00")});
    // P1 keeps 5 - 2 = 3 and its served quantity goes back to 0, so a later conversion starts
    // afresh on the rest. P2 stays as it was.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(codigo,'|',cast(qtde as signed),'|',cast(altura as signed)) "
                                              "from osdet order by recno")),
              (QStringList{QStringLiteral("P1|3|0"), QStringLiteral("P2|1|0")}));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from os")), QStringLiteral("1"));
    // Stock falls by the 2 served, not by the 5 quoted.
    EXPECT_DOUBLE_EQ(saldo("P1"), 8);
}

TEST_F(ConversaoTeste, CreditLimitDecidesBeforeAnythingIsWritten) {
    produto("P1", 10);
    const QString r = orcamento({{"P1", 2, 10, 0}});
    const MovimentoConverter m = movimento(r, QStringLiteral("os"), QStringLiteral("Orçamento"), Or, QStringLiteral("osdet"));
    // Taken before the limit is changed; this works because the picture does not cover the
    // customer table.
    const QString antes = foto();
    // A negative limit is a flat refusal. No release is asked for, which the count of requests
    // further down confirms.
    sql(QStringLiteral("update cliente set limitecredito=-1"));
    EXPECT_FALSE(converte(m, QStringLiteral("Orçamento -> Venda")));
    EXPECT_TRUE(apresentador_.algumContem(
        QStringLiteral("O cliente está com limite de crédito negativo não será possível fazer conversão !!!")));
    EXPECT_EQ(foto(), antes);
    // Exceeded: the supervisor is asked; refused, nothing happens.
    sql(QStringLiteral("update cliente set limitecredito=5"));
    // The answer the environment gives when a release is requested. The quotation is worth 20
    // against a limit of 5, so the request must come.
    liberar_ = false;
    EXPECT_FALSE(converte(m, QStringLiteral("Orçamento -> Venda")));
    // Exactly one request after two runs: the run with the negative limit added none.
    EXPECT_EQ(liberacoes_, QStringList{QStringLiteral("Liberação de Limite de crédito|caixaliberalimite")});
    EXPECT_EQ(foto(), antes);
    // The same loaded movement is used again with the release granted, so the refusals must have
    // left it convertible.
    liberar_ = true;
    EXPECT_TRUE(converte(m, QStringLiteral("Orçamento -> Venda")));
}

TEST_F(ConversaoTeste, AShortQuotationIsRefusedUnlessNegativeStockIsAllowed) {
    // 1 in stock against 2 quoted, the smallest shortage that triggers the refusal.
    produto("P1", 1);
    const QString r = orcamento({{"P1", 2, 10, 0}});
    const MovimentoConverter m = movimento(r, QStringLiteral("os"), QStringLiteral("Orçamento"), Or, QStringLiteral("osdet"));
    const QString antes = foto();
    EXPECT_FALSE(converte(m, QStringLiteral("Orçamento -> Venda")));
    // The product appears as "P P1", not as the line's own description "D P1".
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("O ítem [P P1] não tem saldo suficiente em estoque conversão abortada.")));
    EXPECT_EQ(foto(), antes);
    ConfigGlobal.EstoqueNegativo = true;
    EXPECT_TRUE(converte(m, QStringLiteral("Orçamento -> Venda")));
    // 1 - 2 = -1: with negative stock allowed, the whole quantity goes out and is not cut to what
    // is there.
    EXPECT_DOUBLE_EQ(saldo("P1"), -1);
}

TEST_F(ConversaoTeste, AReservationHoldsOnlyTheConvertedLinesAndIsRenumberedIntoASale) {
    produto("P1", 10);
    produto("P2", 10);
    // The row is replaced so that the 5 days below are the single setting to be found.
    sql(QStringLiteral("delete from configgeral"));
    sql(QStringLiteral("insert into configgeral (diasreservacancelar) values (5)"));
    // A partial run again: 2 of P1 are served, 3 of P2 are not, and 7 of P2 sit on a removed line.
    // Just the 2 of P1 may end up reserved.
    const QString r = orcamento({{"P1", 5, 10, 2}, {"P2", 3, 5, 0}, {"P2", 7, 1, 0, "R"}});
    const MovimentoConverter m = movimento(r, QStringLiteral("os"), QStringLiteral("Orçamento"), Or, QStringLiteral("osdet"));
    ASSERT_TRUE(converte(m, QStringLiteral("Orçamento -> Reserva")));
    const QString rs = valor(QStringLiteral("select numero from venda"));
    EXPECT_TRUE(rs.startsWith(u"RS-"));
    // The reservation ends 5 days from today, as configured. left(10) cuts a time part, should the
    // column return one.
    EXPECT_EQ(valor(QStringLiteral("select pedidofim from venda")).left(10),
              QDate::currentDate().addDays(5).toString(QStringLiteral("yyyy-MM-dd")));
    // P1 reserves the served 2 and not the quoted 5. P2 stays at 0, so neither its unserved nor
    // its removed line is held.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(codigo,'|',cast(reservado as signed)) from estoque where empresa='LOJA' order by recno")),
              (QStringList{QStringLiteral("P1|2"), QStringLiteral("P2|0")}));
    // The reservation becomes a sale in place; its receivables keep their documents.
    sql(QStringLiteral("insert into recpag (empresa, documento, tipo) values ('LOJA','%1-F01','2')").arg(rs));
    // The quotation gave one row in `venda`, so no filter is needed. The recno is kept because the
    // sale must end up in the same row.
    const QString recnoRs = valor(QStringLiteral("select recno from venda"));
    const MovimentoConverter reserva =
        movimento(recnoRs, QStringLiteral("venda"), QStringLiteral("Reserva"), rs, QStringLiteral("vendadet"));
    ASSERT_TRUE(converte(reserva, QStringLiteral("Reserva -> Venda")));
    // Same recno, kind 1 and a VN- number show that the row was renumbered and not copied. `placa`
    // keeps the old RS- number as the way back to the reservation.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(recno,'|',tipo,'|',placa,'|',left(numero,3)) from venda")),
              QStringList{recnoRs + QStringLiteral("|1|") + rs + QStringLiteral("|VN-")});
    // Unlike the customer order converted to a sale further down, whose receivables take the new
    // number, a reservation's document stays as it was.
    EXPECT_EQ(valor(QStringLiteral("select documento from recpag")), rs + QStringLiteral("-F01"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Reserva (") + rs + QStringLiteral(") convertido para (VN-")));
}

TEST_F(ConversaoTeste, AFailureAfterTheHeaderLeavesEverythingAsItWas) {
    produto("P1", 10);
    const QString r = orcamento({{"P1", 2, 10, 0}});
    sql(QStringLiteral("insert into recpag (empresa, documento, tipo) values ('LOJA','%1-F01','0')").arg(Or));
    const MovimentoConverter m = movimento(r, QStringLiteral("os"), QStringLiteral("Orçamento"), Or, QStringLiteral("osdet"));
    const QString antes = foto();
    // The hook is called at named stages, and returning false makes the run fail there.
    // "cabecalho" stops it right after the new header and "fim" at its last stage, so both an
    // early and a late failure must undo everything.
    for (const char* etapa : {"cabecalho", "fim"}) {
        EtapaConversaoGancho = [etapa](const QString& e) { return e != QLatin1String(etapa); };
        // Messages pile up, so they are cleared to make sure that the text checked below comes
        // from this round.
        apresentador_.limpa();
        EXPECT_FALSE(converte(m, QStringLiteral("Orçamento -> Venda"))) << etapa;
        EXPECT_EQ(foto(), antes) << etapa;
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("nada foi gravado"))) << etapa;
    }
    // No transaction may stay open after a failure, or the next statements on this connection
    // would join the abandoned one.
    EXPECT_EQ(rede().profundidadeTransacao(), 0);
    // The unused numbers are logged after the rollback.
    EXPECT_TRUE(detalhesLog().filter(QStringLiteral("número não usado [VN-")).size() >= 2);
    // A failing statement inside the unit (a missing column) is a failure, not a success.
    EtapaConversaoGancho = nullptr;
    // With the hook gone, the failure has to come from the database itself. foto() does not read
    // this column, so the pictures stay comparable.
    sql(QStringLiteral("alter table recpag drop column operador"));
    apresentador_.limpa();
    EXPECT_FALSE(converte(m, QStringLiteral("Orçamento -> Venda")));
    EXPECT_EQ(foto(), antes);
    // The run must not report success after a failed statement, even if other statements went
    // through.
    EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("Sucesso")));
}

// ---- a second workstation: this binary run again as a child -------------------------------

// The child's part: converts the quotation named in the environment and
// stops inside the unit, right after the new header, until told to go on.
TEST(ConversaoFilho, DISABLED_ConverteAteOCabecalho) {
    // Without the variable there is no parent, so running the disabled tests by hand ends here
    // with nothing done.
    const QString banco = qEnvironmentVariable("ZELVAR_CONVERSAO_BANCO");
    if (banco.isEmpty()) return;
    // A plain TEST has no fixture, so everything that AmbienteMovimento would prepare is set by
    // hand here. The global points to a local object and must be cleared before that object goes.
    TFormProceda proceda;
    FormProceda = &proceda;
    // The three connections are pointed at the parent's database before conecta() is called, so
    // that both processes work on the same rows.
    ApontaServidorTeste({&proceda.ZelvarRede, &proceda.ZelvarLocal, &proceda.Tmp}, banco);
    ASSERT_TRUE(proceda.ZelvarRede.conecta());
    UsuarioLogado = QStringLiteral("BIA");
    NumeroMaquina = QStringLiteral("a9");
    proceda.EmpresaPadrao = QStringLiteral("LOJA");
    // The child is a fresh process: the parent's settings do not reach it. These lists of kinds
    // decide how stock moves, and the parent checks the stock afterwards.
    ConfigGlobal.TiposSomaEstoque = TiposSomaEstoquePadrao;
    ConfigGlobal.TiposBaixaEstoque = TiposBaixaEstoquePadrao;
    ConfigGlobal.TiposSemEstoque = TiposSemEstoquePadrao;
    DataHoje = QDate::currentDate();
    // Unlike the hooks that return false to force a failure, this one merely pauses and then lets
    // the conversion go on.
    EtapaConversaoGancho = [](const QString& etapa) {
        if (etapa == QLatin1String("cabecalho")) {
            fputs("pronto\n", stdout);
            // Output to a pipe is buffered. Without the flush the parent would wait for "pronto"
            // while the child waits for the parent.
            fflush(stdout);
            // Goes on when the parent creates the signal file.
            const QString sinal = qEnvironmentVariable("ZELVAR_CONVERSAO_SINAL");
            // Checks every 10 ms, up to 12000 times, so for about two minutes. After that the
            // child goes on without the signal and cannot hang forever if the parent is gone.
            for (int i = 0; i < 12000 && !QFile::exists(sinal); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    };
    // The same request that movimento() builds, repeated because that helper belongs to the
    // fixture. The recno comes from the parent, while the line query relies on the shared number.
    MovimentoConverter m;
    m.recno = qEnvironmentVariable("ZELVAR_CONVERSAO_RECNO");
    m.tabela = QStringLiteral("os");
    m.cliente = QStringLiteral("JOSE");
    m.tipoNome = QStringLiteral("Orçamento");
    m.sqlItens = QStringLiteral("select * from osdet where empresa='LOJA' and numero='%1' order by Recno").arg(Or);
    ASSERT_TRUE(LeMovimentoConverter(m));
    OpcoesConversao o;
    o.conversao = QStringLiteral("Orçamento -> Venda");
    const bool feito = ExecutarConversao(m, o);
    // The parent learns the outcome from this word: it searches the output for "feito".
    fputs(feito ? "feito\n" : "recusado\n", stdout);
    fflush(stdout);
    EtapaConversaoGancho = nullptr;
    // `proceda` is destroyed on return, so the global must not keep its address.
    FormProceda = nullptr;
}

// Adds a second process to the fixture. inicia() starts this binary on the child test, the child
// reports "pronto" while holding its unit open, and the parent then either kills it or creates the
// signal file to let it finish.
class ConversaoConcorrente : public ConversaoTeste {
protected:
    void inicia(QProcess& filho, const QString& recno) {
        // The database name is part of the path, so runs on different databases do not release
        // each other's children.
        sinal_ = QDir::temp().filePath(QStringLiteral("zelvar-conversao-") + banco().nome());
        // A file left from an earlier run would let the child pass its pause at once. It has to go
        // before the child starts.
        QFile::remove(sinal_);
        // The test name must match the disabled test above, and the three variables are the ones
        // that it reads.
        IniciaFilhoTeste(filho, QStringLiteral("ConversaoFilho.DISABLED_ConverteAteOCabecalho"),
                         {{QStringLiteral("ZELVAR_CONVERSAO_BANCO"), banco().nome()},
                          {QStringLiteral("ZELVAR_CONVERSAO_RECNO"), recno},
                          {QStringLiteral("ZELVAR_CONVERSAO_SINAL"), sinal_}});
        // ASSERT leaves this helper but not the test that called it. A child that never started is
        // caught there by the wait for "pronto".
        ASSERT_TRUE(filho.waitForStarted());
    }
    void TearDown() override {
        // The path is empty when the test never called inicia(), and then there is nothing to
        // remove.
        if (!sinal_.isEmpty()) QFile::remove(sinal_);
        ConversaoTeste::TearDown();
    }
    // Path of the signal file, set by inicia(). The parent's thread and TearDown() use it, so it
    // is a member and not a local.
    QString sinal_;
};

TEST_F(ConversaoConcorrente, AWorkstationKilledMidConversionLeavesTheQuotationWhole) {
    produto("P1", 10);
    const QString r = orcamento({{"P1", 2, 10, 0}});
    sql(QStringLiteral("insert into recpag (empresa, documento, tipo) values ('LOJA','%1-F01','0')").arg(Or));
    // Taken before the child starts, so it shows the quotation untouched by either process.
    const QString antes = foto();
    QProcess filho;
    inicia(filho, r);
    // After this word the child is known to be past its header insert and waiting, so the kill
    // lands in the middle of the unit and not before or after it.
    ASSERT_TRUE(LeFilhoAte(filho, {"pronto"}).contains("pronto"));
    // The child holds the new header inside its unit: nothing of it is seen here.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("0"));
    // The child gets no chance to roll back by itself; undoing the header is left to the server
    // once the connection is lost.
    MataFilho(filho);
    EXPECT_EQ(foto(), antes);
    // The quotation converts normally afterwards.
    const MovimentoConverter m = movimento(r, QStringLiteral("os"), QStringLiteral("Orçamento"), Or, QStringLiteral("osdet"));
    // Shows that the killed child left neither rows nor a lock that stops the next conversion.
    EXPECT_TRUE(converte(m, QStringLiteral("Orçamento -> Venda")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("1"));
}

TEST_F(ConversaoConcorrente, TwoWorkstationsConvertingOneQuotationGiveOneSale) {
    produto("P1", 10);
    const QString r = orcamento({{"P1", 2, 10, 0}});
    // Loaded before the child starts, so this side works from a picture of the quotation taken
    // before the other conversion. The run itself has to notice the conflict.
    const MovimentoConverter m = movimento(r, QStringLiteral("os"), QStringLiteral("Orçamento"), Or, QStringLiteral("osdet"));
    QProcess filho;
    inicia(filho, r);
    ASSERT_TRUE(LeFilhoAte(filho, {"pronto"}).contains("pronto"));
    // The child goes on a moment after this run has asked for the header's
    // lock, so both units overlap; whichever order, one of them is refused.
    std::thread segue([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QFile f(sinal_);
        // Opening for writing creates the file. The child tests just for existence, so nothing is
        // written to it.
        f.open(QIODevice::WriteOnly);
    });
    const bool aqui = converte(m, QStringLiteral("Orçamento -> Venda"));
    // Joined before any ASSERT can leave the test, since destroying a thread that is still
    // joinable terminates the process.
    segue.join();
    ASSERT_TRUE(filho.waitForFinished(60000));
    const QByteArray saida = filho.readAllStandardOutput();
    // Both are bools, so "not equal" means exactly one of the two succeeded. Which one is left
    // open, as it depends on timing.
    EXPECT_NE(aqui, saida.contains("feito")) << saida.constData();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("1"));
    // 10 - 2, taken out once. Two conversions would leave 6.
    EXPECT_DOUBLE_EQ(saldo("P1"), 8);
}


TEST_F(ConversaoTeste, ACustomerOrderIsRenumberedInPlaceAndOnlyItsCompanysReceivablesFollow) {
    produto("P1", 10);
    const QString pd = QStringLiteral("PD-00000004/24");
    sql(QStringLiteral("insert into venda (numero, empresa, tipo, cliente, data, nf, total) values "
                       "('%1','LOJA','6','JOSE','2024-03-01','',30)").arg(pd));
    // A live line of 3 at 10, which makes up the header's 30, and a removed line for 1 more, both
    // under the same number.
    sql(QStringLiteral("insert into vendadet (numero, empresa, tipo, codigo, descricao, qtde, precovenda, total) values "
                       "('%1','LOJA','6','P1','D P1',3,10,30),('%1','LOJA','R','P1','D P1',1,10,10)").arg(pd));
    sql(QStringLiteral("insert into recpag (empresa, documento, tipo) values ('LOJA','%1-F01','2'),('OUTRA','%1-F01','2')")
            .arg(pd));
    const QString r = valor(QStringLiteral("select recno from venda"));
    ASSERT_TRUE(converte(movimento(r, QStringLiteral("venda"), QStringLiteral("Pedido Cliente"), pd, QStringLiteral("vendadet")),
                         QStringLiteral("Pedido Cliente -> Venda")));
    const QString vn = valor(QStringLiteral("select numero from venda"));
    EXPECT_TRUE(vn.startsWith(u"VN-"));
    // The row is the same one, now of kind 1, with the order's former number kept in `placa`.
    EXPECT_EQ(valor(QStringLiteral("select concat(tipo,'|',placa,'|',recno) from venda")), QStringLiteral("1|") + pd + u'|' + r);
    // The removed line keeps its kind under the new number.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(numero,'|',tipo) from vendadet order by recno")),
              (QStringList{vn + QStringLiteral("|1"), vn + QStringLiteral("|R")}));
    // LOJA's document takes the new number, while the other company's document of the same name
    // keeps the old one.
    EXPECT_EQ(banco().consulta(QStringLiteral("select documento from recpag order by recno")),
              (QStringList{vn + QStringLiteral("-F01"), pd + QStringLiteral("-F01")}));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Pedido cliente (") + pd + QStringLiteral(") convertido para (") + vn));
}

TEST_F(ConversaoTeste, GridRowsMoveWithTheLineOrAreCopiedWhenTheQuotationIsKept) {
    // G1 is never stocked with produto(), so negative stock is allowed to keep the stock check out
    // of a test about grid rows.
    ConfigGlobal.EstoqueNegativo = true;
    for (const bool manter : {false, true}) {
        // The second round writes the same quotation number again, so the first round's rows must
        // go. `venda` is not emptied, which is why the new sale is then read as the latest one.
        sql(QStringLiteral("delete from os"));
        sql(QStringLiteral("delete from osdet"));
        sql(QStringLiteral("delete from grademovimento"));
        const QString r = orcamento({{"G1", 2, 10, 0}});
        // The grid row is tied to the quotation by number and code and has no line reference yet.
        sql(QStringLiteral("insert into grademovimento (empresa, numero, codigo, id_grade, tipo, qtde) values "
                           "('LOJA','%1','G1','7','3',2)").arg(Or));
        ASSERT_TRUE(converte(movimento(r, QStringLiteral("os"), QStringLiteral("Orçamento"), Or, QStringLiteral("osdet")),
                             QStringLiteral("Orçamento -> Venda"), manter));
        const QString vn = valor(QStringLiteral("select numero from venda order by recno desc limit 1"));
        const QString linha = valor(QStringLiteral("select recno from vendadet where numero='%1'").arg(vn));
        // Not kept: the one row moves, taking the sale's number, kind 1 and the recno of the new
        // line. Kept: the original stays with kind 3 and no line reference, and a copy with those
        // new values follows it.
        const QStringList esperadas =
            manter ? QStringList{Or + QStringLiteral("|3||7"), vn + QStringLiteral("|1|") + linha + QStringLiteral("|7")}
                   : QStringList{vn + QStringLiteral("|1|") + linha + QStringLiteral("|7")};
        // coalesce turns a missing line reference into empty text. A null would otherwise make the
        // whole concat null and hide the original row.
        EXPECT_EQ(banco().consulta(QStringLiteral("select concat(numero,'|',tipo,'|',coalesce(id_vendadet,''),'|',id_grade) "
                                                  "from grademovimento order by recno")),
                  esperadas)
            << manter;
        EXPECT_EQ(valor(QStringLiteral("select count(*) from os")), manter ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// ---- line effects -----------------------------------------------------------------------------

TEST_F(ConversaoTeste, AServiceOrderOrdersFromTheSupplierWhatStockLacks) {
    // This setting, with status 'T', turns on the ordering of missing goods that the test is
    // about.
    sql(QStringLiteral("insert into cfblob (nome, status) values ('converterorcamentopedidofornecedor','T')"));
    ConfigGlobal.EstoqueNegativo = true;
    // The stock before the run and the quantity expected on the supplier order, for a need of 4.
    struct Caso {
        double saldo;
        double pedido;  // 0: nothing ordered
    };
    // 10 covers the 4, so nothing is ordered. With 3 in stock, 4 - 3 = 1 is ordered. With -2 the
    // order is 4 and not 6: a debt in stock counts as zero and is not ordered along.
    const Caso casos[] = {{10, 0}, {3, 1}, {-2, 4}};
    int n = 0;
    for (const Caso& c : casos) {
        const QString codigo = QStringLiteral("Q%1").arg(++n);
        const QString numero = QStringLiteral("OR-0000000%1/24").arg(n);
        produto(codigo, c.saldo);
        sql(QStringLiteral("update estoque set precocompra=2 where codigo='%1'").arg(codigo));
        // "X" is a placeholder. The update below gives the line its real code, quantity and price.
        const QString r = orcamento({{"X", 0, 0, 0}}, numero);
        sql(QStringLiteral("update osdet set codigo='%1', qtde=4, precovenda=9, total=36 where numero='%2'").arg(codigo, numero));
        const MovimentoConverter m = movimento(r, QStringLiteral("os"), QStringLiteral("Orçamento"), numero, QStringLiteral("osdet"));
        ASSERT_TRUE(converte(m, QStringLiteral("Orçamento -> Ordem de Serviço"))) << c.saldo;
        // When nothing was ordered, no row is found and the empty text converts to 0, which is
        // what the table expects for that case.
        const QString pedido = valor(QStringLiteral("select qtde from vendadet where tipo='9' and codigo='%1'").arg(codigo));
        EXPECT_DOUBLE_EQ(pedido.toDouble(), c.pedido) << c.saldo;
    }
    // Two short products in one run: one order of two lines and both totals.
    produto("S1", 0);
    produto("S2", 1);
    sql(QStringLiteral("update estoque set precocompra=3 where codigo in ('S1','S2')"));
    const QString numero = QStringLiteral("OR-00000009/24");
    // S1 lacks 2 - 0 = 2 and S2 lacks 3 - 1 = 2.
    const QString r = orcamento({{"S1", 2, 9, 0}, {"S2", 3, 9, 0}}, numero);
    // The rounds above already left supplier orders behind, so the check is on the increase, not
    // on the absolute count.
    const int antes = valor(QStringLiteral("select count(*) from venda where tipo='9'")).toInt();
    ASSERT_TRUE(converte(movimento(r, QStringLiteral("os"), QStringLiteral("Orçamento"), numero, QStringLiteral("osdet")),
                         QStringLiteral("Orçamento -> Ordem de Serviço")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where tipo='9'")).toInt(), antes + 1);
    const QString os = valor(QStringLiteral("select numero from os where numero like 'OS-%' order by recno desc limit 1"));
    // The supplier order names in `placa` the service order that caused it.
    const QString pf = valor(QStringLiteral("select numero from venda where placa='%1'").arg(os));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where numero='%1'").arg(pf)), QStringLiteral("2"));
    // Priced at the purchase price of 3, not at the 9 quoted: 2 pieces of each product give 6 + 6
    // = 12.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select total from venda where numero='%1'").arg(pf)).toDouble(), 3 * 2 + 3 * 2);
}

TEST_F(ConversaoTeste, APurchaseFromASupplierOrderAveragesTheCostAndASaleFreesTheSerial) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesProdutos(), "unidade")));
    ConfigGlobal.CustoMudaValor = true;
    ConfigGlobal.metodocalculocustomedio = true;
    produto("C1", 10);
    // No filter is needed, since C1 is the one product in stock at this point.
    sql(QStringLiteral("update estoque set precocusto=10, customedio=10"));
    sql(QStringLiteral("insert into venda (numero, empresa, tipo, cliente, data, nf) values "
                       "('PF-00000001/24','LOJA','9','FORNECEDOR','2024-03-01','')"));
    sql(QStringLiteral("insert into vendadet (numero, empresa, tipo, codigo, descricao, qtde, precovenda, total) values "
                       "('PF-00000001/24','LOJA','9','C1','D C1',10,12,120)"));
    const QString r = valor(QStringLiteral("select recno from venda"));
    // Built by hand because converte() has no parameter for `pedidoFornecedorVisivel`.
    OpcoesConversao o;
    o.conversao = QStringLiteral("Pedido Fornecedor -> Compra");
    o.pedidoFornecedorVisivel = true;
    ASSERT_TRUE(ExecutarConversao(movimento(r, QStringLiteral("venda"), QStringLiteral("Pedido para Fornecedor"),
                                            QStringLiteral("PF-00000001/24"), QStringLiteral("vendadet")),
                                  o));
    EXPECT_DOUBLE_EQ(saldo("C1"), 20);
    // Weighted average of old stock and entry: (10 x 10 + 10 x 12) / 20 = 11. The cost price below
    // takes the latest purchase price instead, 12.
    EXPECT_NEAR(valor(QStringLiteral("select customedio from estoque where codigo='C1'")).toDouble(), 11, 0.001);
    EXPECT_NEAR(valor(QStringLiteral("select precocusto from estoque where codigo='C1'")).toDouble(), 12, 0.001);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where numero like 'PF-%'")), QStringLiteral("0"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Pedido para Fornecedor (PF-00000001/24) convertido para (CP-")));

    // A serial leaves stock with a sale, not with an entry.
    produto("S1", 5);
    sql(QStringLiteral("insert into serie (empresa, codigobarra, codigo) values ('LOJA','SN1','S1'),('LOJA','SN2','S1')"));
    const QString r2 = orcamento({{"S1", 1, 10, 0}});
    // The line names its serial in `codigofornecedor`. The quotation just written is the one in
    // the table, so the update needs no filter.
    sql(QStringLiteral("update osdet set codigofornecedor='SN1'"));
    ASSERT_TRUE(converte(movimento(r2, QStringLiteral("os"), QStringLiteral("Orçamento"), Or, QStringLiteral("osdet")),
                         QStringLiteral("Orçamento -> Venda")));
    // SN1 was sold and is gone; SN2 belongs to the same product and must stay, so the delete has
    // to match the serial and not just the code.
    EXPECT_EQ(banco().consulta(QStringLiteral("select codigobarra from serie")), QStringList{QStringLiteral("SN2")});
}

// ---- consignment ---------------------------------------------------------------------------------

TEST_F(ConversaoTeste, AConsignmentReturnLeavesASaleOfWhatWasKeptWithoutMovingStock) {
    for (const char* c : {"K1", "K2", "K3"}) produto(QLatin1String(c), 10);
    const QString vc = QStringLiteral("VC-00000001/24"), cd = QStringLiteral("CD-00000001/24");
    // The return's header says 25 although its lines below add up to 30. A sale total taken from
    // the headers would be 60 - 25 = 35, so the 30 expected later has to come from the lines.
    sql(QStringLiteral("insert into venda (numero, empresa, tipo, cliente, data, total, nf) values "
                       "('%1','LOJA','A','JOSE','2024-03-01',60,''),('%2','LOJA','B','JOSE','2024-03-01',25,'')")
            .arg(vc, cd));
    // The return points to its consignment through `placa`, which is how the conversion can reach
    // the goods that were not returned.
    sql(QStringLiteral("update venda set placa='%1' where numero='%2'").arg(vc, cd));
    for (const char* c : {"K1", "K2", "K3"})
        sql(QStringLiteral("insert into vendadet (numero, empresa, tipo, codigo, descricao, qtde, precovenda, total) "
                           "values ('%1','LOJA','A','%2','D %2',2,10,20)")
                .arg(vc, QLatin1String(c)));
    // The recnos of the consigned lines, in the order K1, K2, K3. The return lines store them in
    // `classificacaofiscal` to say which consigned line each one answers.
    const QStringList r = banco().consulta(QStringLiteral("select recno from vendadet order by recno"));
    // K1 came back whole, K2 one of two, K3 nothing.
    sql(QStringLiteral("insert into vendadet (numero, empresa, tipo, codigo, descricao, qtde, precovenda, total, "
                       "classificacaofiscal) values ('%1','LOJA','B','K1','D K1',2,10,20,'%2'),"
                       "('%1','LOJA','B','K2','D K2',1,10,10,'%3')")
            .arg(cd, r[0], r[1]));
    sql(QStringLiteral("insert into recpag (empresa, documento, tipo) values ('LOJA','%1-F01','2')").arg(vc));
    // The stock of all products as one string, compared after the run to show that no balance
    // moved.
    const QString saldos = banco().consulta(QStringLiteral("select group_concat(saldo) from estoque")).value(0);
    const QString recnoCd = valor(QStringLiteral("select recno from venda where numero='%1'").arg(cd));
    OpcoesConversao o;
    o.conversao = QStringLiteral("Devolução de Venda Consignada -> Venda");
    ASSERT_TRUE(ExecutarConversao(movimento(recnoCd, QStringLiteral("venda"), QStringLiteral("Devolução Venda Consignada"),
                                            cd, QStringLiteral("vendadet")),
                                  o));
    const QString vn = valor(QStringLiteral("select numero from venda where tipo='1'"));
    // Kept is consigned less returned: K1 2 - 2 = 0 gives no line, K2 2 - 1 = 1, and K3 was not
    // returned at all, so its 2 are sold in full.
    EXPECT_EQ(linhasDe(vn), (QStringList{QStringLiteral("K2|1|1.00|10.00"), QStringLiteral("K3|1|2.00|20.00")}));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select total from venda where tipo='1'")).toDouble(), 30);
    EXPECT_EQ(valor(QStringLiteral("select placa from venda where numero='%1'").arg(vc)), vn);
    // The receivable was written on the consignment and not on the return; it must still end up
    // under the sale's number.
    EXPECT_EQ(valor(QStringLiteral("select documento from recpag")), vn + QStringLiteral("-F01"));
    // One movement of each of these two kinds accompanies the sale, while the balances stay the
    // same.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from venda where tipo in ('4','5')")), QStringLiteral("2"));
    EXPECT_EQ(banco().consulta(QStringLiteral("select group_concat(saldo) from estoque")).value(0), saldos);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Gerado movimento número (") + vn + QStringLiteral(") ")));
}

TEST_F(ConversaoTeste, AConsignedSaleConvertedWholeGivesASaleAndAnEntryOfTheSameTotal) {
    produto("K1", 10);
    const QString vc = QStringLiteral("VC-00000002/24");
    sql(QStringLiteral("insert into venda (numero, empresa, tipo, cliente, data, total, nf) values "
                       "('%1','LOJA','A','JOSE','2024-03-01',35,'')")
            .arg(vc));
    // Two live lines, 20 + 15 = 35, for the same product, and a removed one of 9 that must not
    // reach either new movement.
    sql(QStringLiteral("insert into vendadet (numero, empresa, tipo, codigo, descricao, qtde, precovenda, total) values "
                       "('%1','LOJA','A','K1','D K1',2,10,20),('%1','LOJA','A','K1','D K1',1,15,15),"
                       "('%1','LOJA','R','K1','D K1',9,1,9)")
            .arg(vc));
    const QString recno = valor(QStringLiteral("select recno from venda"));
    OpcoesConversao o;
    o.conversao = QStringLiteral("Venda Consignada -> Venda");
    ASSERT_TRUE(ExecutarConversao(
        movimento(recno, QStringLiteral("venda"), QStringLiteral("Venda Consignada"), vc, QStringLiteral("vendadet")), o));
    const QString vn = valor(QStringLiteral("select numero from venda where tipo='1'"));
    EXPECT_EQ(valor(QStringLiteral("select placa from venda where numero='%1'").arg(vc)), vn);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select total from venda where tipo='1'")).toDouble(), 35);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select total from venda where tipo='4'")).toDouble(), 35);
    // Two live lines in the sale and the same two in the entry. Lines of one product are not
    // merged, and the removed one is not carried over.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where tipo in ('1','4')")), QStringLiteral("4"));
    // The sale's 3 pieces are balanced by the entry's 3, so the stock does not change.
    EXPECT_DOUBLE_EQ(saldo("K1"), 10);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Gerado Venda Número (") + vn + QStringLiteral(") ")));
}

// ---- cancellation --------------------------------------------------------------------------------

class CancelamentoTeste : public ConversaoTeste {
protected:
    // Writes a header without lines and returns the matching request. No stock is taken out, so
    // balances stay as produto() set them until the cancellation acts. `nf` and `placa` are not
    // filled in the request; tests that depend on them set them there as well.
    MovimentoCancelar venda(const QString& numero, const QString& tipo, const QString& tipoNome,
                            const QString& tabela = QStringLiteral("venda")) {
        sql(QStringLiteral("insert into %1 (numero, empresa, tipo, cliente, data, total, nf, placa) values "
                           "('%2','LOJA','%3','JOSE','2024-03-01',20,'','')")
                .arg(tabela, numero, tipo));
        MovimentoCancelar m;
        // Receivables are found by prefix, so "-F01" and "-F02" of the same number are both
        // covered.
        m.sqlRecPag = QStringLiteral("select * from recpag where empresa='LOJA' and documento like '%1%'").arg(numero);
        m.tipoNome = tipoNome;
        m.numero = numero;
        m.empresa = QStringLiteral("LOJA");
        m.cliente = QStringLiteral("JOSE");
        m.recno = valor(QStringLiteral("select recno from %1 where numero='%2'").arg(tabela, numero));
        m.tipo = tipo;
        return m;
    }
};

TEST_F(CancelamentoTeste, RefusalsComeBeforeTheReleaseAndChangeNothing) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFiscal(), "danfe")));
    // A request without a number must be turned down before anything else is looked at.
    MovimentoCancelar vazio;
    vazio.tipoNome = QStringLiteral("Venda");
    VerificacaoCancelamento v;
    EXPECT_FALSE(VerificarCancelamento(vazio, v));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, número inexistente não pode ser cancelado !!!")));
    MovimentoCancelar m = venda(QStringLiteral("VN-00000001/24"), QStringLiteral("1"), QStringLiteral("Venda"));
    // The note number ties the request to the authorised row in `danfe`, and that is what blocks
    // the cancellation.
    m.nf = QStringLiteral("123");
    sql(QStringLiteral("insert into danfe (empresa, numero, danfe, autorizacao) values ('LOJA','VN-00000001/24','123','sim')"));
    EXPECT_FALSE(VerificarCancelamento(m, v));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("existe uma nota fiscal eletrônica associado ao movimento")));
    EXPECT_TRUE(liberacoes_.isEmpty()) << "a refused request asks for no release";
    // Accepted: the release is asked with the kind's key.
    m.nf.clear();
    EXPECT_TRUE(VerificarCancelamento(m, v));
    // A single entry: the two refusals before it asked for nothing.
    EXPECT_EQ(liberacoes_, QStringList{QStringLiteral("Cancelamento de Movimento|vendacancelar")});
    EXPECT_TRUE(v.mantemVisivel);
    EXPECT_EQ(v.legenda, QStringLiteral(" Cancelar Movimento Número [VN-00000001/24]"));
    // A kind without a number of its own is only deleted.
    MovimentoCancelar teste = m;
    // For such a kind the option to keep the movement is hidden and deletion is preselected, the
    // reverse of what a sale offers.
    teste.tipoNome = QStringLiteral("Teste");
    EXPECT_TRUE(VerificarCancelamento(teste, v));
    EXPECT_FALSE(v.mantemVisivel);
    EXPECT_TRUE(v.excluiMarcado);
}

TEST_F(CancelamentoTeste, KeepingASaleContinuesItUnderANewNumber) {
    produto("P1", 10);
    MovimentoCancelar m = venda(QStringLiteral("VN-00000005/24"), QStringLiteral("1"), QStringLiteral("Venda"));
    sql(QStringLiteral("update venda set nf='77'"));
    m.nf = QStringLiteral("77");
    sql(QStringLiteral("insert into vendadet (numero, empresa, tipo, codigo, descricao, qtde, precovenda, total) values "
                       "('VN-00000005/24','LOJA','1','P1','D P1',2,10,20)"));
    sql(QStringLiteral("insert into serievn (numero, empresa, codigo, codigobarra) values ('VN-00000005/24','LOJA','P1','SN9')"));
    sql(QStringLiteral("insert into grademovimento (numero, empresa, codigo, qtde) values ('VN-00000005/24','LOJA','P1',2)"));
    sql(QStringLiteral("insert into recpag (empresa, documento, tipo, nf) values ('LOJA','VN-00000005/24-F01','2','77'),"
                       "('LOJA','VN-00000005/24-F02','2','77')"));
    // The second argument chooses the outcome: false keeps the business under a new number, true
    // deletes it and undoes its effects.
    ASSERT_TRUE(CancelarMovimento(m, false));
    const QString novo = valor(QStringLiteral("select numero from venda where tipo='1'"));
    const QString cv = valor(QStringLiteral("select numero from venda where tipo='C'"));
    EXPECT_TRUE(novo.startsWith(u"VN-") && novo != m.numero) << qPrintable(novo);
    EXPECT_TRUE(cv.startsWith(u"CV-"));
    EXPECT_EQ(valor(QStringLiteral("select placa from venda where tipo='C'")), m.numero);
    // The cancelled record takes over the original row and names the old number in `placa`; the
    // continuing sale is a new row. Anything that points to the old recno now reaches the
    // cancelled record.
    EXPECT_EQ(valor(QStringLiteral("select recno from venda where tipo='C'")), m.recno);
    EXPECT_EQ(valor(QStringLiteral("select nf from venda where tipo='1'")), QStringLiteral("77"));
    // Both records hold the full line, the sale with kind 1 and the cancelled one with kind C.
    EXPECT_EQ(linhasDe(novo), QStringList{QStringLiteral("P1|1|2.00|20.00")});
    EXPECT_EQ(linhasDe(cv), QStringList{QStringLiteral("P1|C|2.00|20.00")});
    EXPECT_EQ(valor(QStringLiteral("select numero from serievn")), novo);
    EXPECT_EQ(valor(QStringLiteral("select numero from grademovimento")), novo);
    // The receivables follow the new number but lose their note number, although the sale itself
    // keeps 77.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(documento,'|',nf) from recpag order by recno")),
              (QStringList{novo + QStringLiteral("-F01|"), novo + QStringLiteral("-F02|")}));
    EXPECT_DOUBLE_EQ(saldo("P1"), 10);  // kept business: stock stays out
    // No line may be left under this number after the run.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where numero='tttyyy'")), QStringLiteral("0"));
}

TEST_F(CancelamentoTeste, DeletingASaleUndoesItsStockReturnTransfersAndMoney) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesFinanceiro(), "caixa")));
    produto("P1", 10);
    produto("P2", 10);
    MovimentoCancelar m = venda(QStringLiteral("VN-00000006/24"), QStringLiteral("1"), QStringLiteral("Venda"));
    // The links run in opposite directions: the sale names its return in its own `placa`, while
    // the transfer names the sale in the transfer's `placa`.
    m.placa = QStringLiteral("DV-00000001/24");
    // Three lines with different effects on stock: a sale of 3, a return of 2 and a transfer of 4.
    // Deleting the sale has to undo each in its own direction.
    sql(QStringLiteral("insert into vendadet (numero, empresa, tipo, codigo, descricao, qtde) values "
                       "('VN-00000006/24','LOJA','1','P1','D P1',3),('DV-00000001/24','LOJA','7','P2','D P2',2),"
                       "('SI-00000001/24','LOJA','5','P2','D P2',4)"));
    sql(QStringLiteral("insert into venda (numero, empresa, tipo, placa) values ('DV-00000001/24','LOJA','7',''),"
                       "('SI-00000001/24','LOJA','5','VN-00000006/24')"));
    sql(QStringLiteral("insert into recpag (empresa, documento, tipo) values ('LOJA','VN-00000006/24-F01','2')"));
    // The second row belongs to another document and must survive, so cash entries may go just
    // when they match the cancelled number.
    sql(QStringLiteral("insert into caixa (empresa, documento) values ('LOJA','VN-00000006/24-F01'),('LOJA','VN-9')"));
    ASSERT_TRUE(CancelarMovimento(m, true));
    EXPECT_DOUBLE_EQ(saldo("P1"), 13);  // the sale's exit comes back
    EXPECT_DOUBLE_EQ(saldo("P2"), 8 + 4);  // the return's entry goes, the transfer's exit comes back
    // The return and the transfer lose their headers too. What remains is the sale's own row as a
    // cancelled record.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(tipo,'|',placa) from venda")),
              QStringList{QStringLiteral("C|VN-00000006/24")});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recpag")), QStringLiteral("0"));
    EXPECT_EQ(banco().consulta(QStringLiteral("select documento from caixa")), QStringList{QStringLiteral("VN-9")});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet where numero in ('DV-00000001/24','SI-00000001/24')")),
              QStringLiteral("0"));
}

TEST_F(CancelamentoTeste, DeletingAServiceOrderMovesItToTheCancelledRecords) {
    MovimentoCancelar m = venda(QStringLiteral("OS-00000003/24"), QStringLiteral("0"), QStringLiteral("Ordem de Serviço"),
                                QStringLiteral("os"));
    sql(QStringLiteral("insert into osdet (numero, empresa, tipo, codigo, descricao, qtde) values "
                       "('OS-00000003/24','LOJA','0','SV','D SV',1)"));
    ASSERT_TRUE(CancelarMovimento(m, true));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from os")), QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from osdet")), QStringLiteral("0"));
    // The order leaves `os` and reappears in `venda` with kind C and a CV- number, its old number
    // in `placa`. Cancelled sales are recorded in the same way.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(tipo,'|',placa,'|',left(numero,3)) from venda")),
              QStringList{QStringLiteral("C|OS-00000003/24|CV-")});
    EXPECT_EQ(valor(QStringLiteral("select tipo from vendadet")), QStringLiteral("C"));
}

TEST_F(CancelamentoTeste, AFailedCancellationIsRolledBackAndTold) {
    produto("P1", 10);
    MovimentoCancelar m = venda(QStringLiteral("VN-00000008/24"), QStringLiteral("1"), QStringLiteral("Venda"));
    sql(QStringLiteral("insert into vendadet (numero, empresa, tipo, codigo, descricao, qtde) values "
                       "('VN-00000008/24','LOJA','1','P1','D P1',3)"));
    // The table is put back without the columns that the cancellation works with, so the failure
    // comes in the middle of the unit, from the server.
    sql(QStringLiteral("drop table grademovimento"));
    sql(QStringLiteral("create table grademovimento (recno int primary key, numero int)"));  // a statement that fails
    EXPECT_FALSE(CancelarMovimento(m, false));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("o cancelamento não foi concluído e nada foi gravado")));
    // Number and kind are the original ones, and there is a single row: neither the renumbering
    // nor the continuing sale was left behind.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(numero,'|',tipo) from venda")),
              QStringList{QStringLiteral("VN-00000008/24|1")});
    // The line count shows that no copy of the line survived the rollback.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from vendadet")), QStringLiteral("1"));
}

}  // namespace
