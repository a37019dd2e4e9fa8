// Transfers of a movement's products between companies, on the test server.

#include "AmbienteMovimento.h"
#include "support/ImprimeQString.h"
#include "movement/TransferenciaMovimento.h"
#include "schema/EsquemaConfiguracao.h"

namespace {

// Runs transfers of a stored movement of LOJA against the test database and compares the rows,
// stock and messages they leave. The fixture prepares tables, registers and settings; movimento()
// inserts the source rows, transferir() wraps them into the request, and ExecutarTransferencia()
// does the work being checked. retrato() condenses the affected tables into one text, taken before
// a run that must fail and compared after it. EtapaTransferenciaGancho is a global that outlives a
// test, so it is cleared on both sides. The last test checks the preset lookup and needs no
// database.
class TransferenciaTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // An ASSERT or skip inside the base SetUp returns from that function alone, so the outcome
        // has to be asked for here; going on would run SQL on a database that was not prepared.
        if (IsSkipped() || HasFatalFailure()) return;
        // The pairs hold pointers to the declaration lists, so the lists must outlive the loop. A
        // table that cannot be created ends SetUp at once and the key names it in the message.
        for (const auto& [lista, chave] : std::initializer_list<std::pair<const std::vector<DeclaracaoTabela>*, const char*>>{
                 {&DeclaracoesGrades(), "serie"}, {&DeclaracoesGrades(), "serievn"}, {&DeclaracoesGrades(), "seriecp"},
                 {&DeclaracoesGrades(), "grade"}, {&DeclaracoesGrades(), "gradedesc1"},
                 {&DeclaracoesGrades(), "gradedesc2"}, {&DeclaracoesClientes(), "fornec"},
                 {&DeclaracoesConfiguracao(), "configgeral"}})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(*lista, chave))) << chave;
        sql(QStringLiteral("insert into contador (AnoAtual) values ('") + yy() + QStringLiteral("')"));
        sql(QStringLiteral("insert into cliente (fantasia) values ('JOSE'),('FILIAL CLIENTE')"));
        sql(QStringLiteral("insert into fornec (fantasia) values ('MATRIZ FORNECEDOR')"));
        // These settings are process-wide, so they are set again for each test instead of relying
        // on what an earlier one left. The two grid titles reappear in the message about a missing
        // grid cell.
        ConfigGlobal.EstoqueNegativo = false;
        ConfigGlobal.TiTuloGrade1 = QStringLiteral("Cor");
        ConfigGlobal.TiTuloGrade2 = QStringLiteral("Tamanho");
        EtapaTransferenciaGancho = nullptr;
    }
    // GoogleTest also calls this after a failed test or a SetUp that stopped early, so a hook left
    // behind by a failure cannot reach the next test.
    void TearDown() override {
        EtapaTransferenciaGancho = nullptr;
        AmbienteMovimento::TearDown();
    }

    // A movement of LOJA with its lines: code, quantity, price, line kind.
    QString movimento(const QString& numero, const QString& tipo, const QList<std::tuple<const char*, double, double, const char*>>& linhas) {
        // The header total is a fixed 50 and does not follow the lines. Rows are inserted
        // directly, so the stock given to produto() is still untouched when the transfer starts.
        sql(QStringLiteral("insert into venda (numero, empresa, tipo, cliente, vendedor, data, nf, total, observacao, placa) "
                           "values ('%1','LOJA','%2','JOSE','BETO','2024-03-10','77',50,'','')")
                .arg(numero, tipo));
        // The line's own kind goes into vendadet.tipo and may differ from the header's tipo; a
        // sale of tipo 1 can thus hold a line of kind R. The line total is quantity times price,
        // for example 2 x 10 = 20.
        for (const auto& [codigo, qtde, preco, t] : linhas)
            sql(QStringLiteral("insert into vendadet (numero, empresa, tipo, codigo, descricao, qtde, precovenda, total) "
                               "values ('%1','LOJA','%2','%3','D %3',%4,%5,%6)")
                    .arg(numero, QLatin1String(t), QLatin1String(codigo), QString::number(qtde), QString::number(preco),
                         QString::number(qtde * preco)));
        // Tests keep this recno to reread the source header later, after the transfer has changed
        // its placa and observacao.
        return valor(QStringLiteral("select recno from venda where numero='%1'").arg(numero));
    }
    // Builds the request without running anything: the lines travel as a query text, ordered by
    // Recno so that they are handled in the order they were inserted. The company is fixed to
    // LOJA, the same one movimento() writes.
    MovimentoTransferir transferir(const QString& recno, const QString& tipoNome, const QString& numero) {
        return {tipoNome, QStringLiteral("select * from vendadet where empresa='LOJA' and numero='%1' order by Recno").arg(numero),
                recno, QStringLiteral("LOJA")};
    }
    double saldoEm(const QString& codigo, const QString& empresa) {
        return valor(QStringLiteral("select saldo from estoque where codigo='%1' and empresa='%2'").arg(codigo, empresa)).toDouble();
    }
    // Everything a refused or failed transfer must leave as it was.
    QString retrato() {
        // The ifnull calls matter because concat yields null when one part is null, and
        // group_concat then drops that row from the picture. The outer concat_ws skips the null
        // that an empty table gives. Ordering by recno makes two pictures of the same data equal
        // as text. The grid and serial tables are only counted, so a changed value inside them
        // would not show.
        return banco()
            .consulta(QStringLiteral(
                "select concat_ws('|',(select group_concat(concat(numero,tipo,empresa,placa,ifnull(observacao,'')) order by recno) from venda),"
                "(select group_concat(concat(numero,codigo,tipo,qtde) order by recno) from vendadet),"
                "(select group_concat(concat(codigo,empresa,saldo,ifnull(precocusto,''),ifnull(customedio,'')) order by recno) from estoque),"
                "(select count(*) from grademovimento),(select count(*) from serie),(select count(*) from seriecp))"))
            .value(0);
    }
};

// Covers a sale: one entry is created in FILIAL and the sale is linked to it. That link in placa
// is what the second attempt runs into.
TEST_F(TransferenciaTeste, ASaleBecomesAnEntryOfTheOtherCompanyAndCannotGoTwice) {
    produto(QStringLiteral("P1"), 8);
    produto(QStringLiteral("P2"), 5);
    produto(QStringLiteral("P1"), 1, QStringLiteral("Produto"), QStringLiteral("FILIAL"));
    produto(QStringLiteral("P2"), 0, QStringLiteral("Produto"), QStringLiteral("FILIAL"));
    // No product filter, so both products of LOJA get cost 5 and no average cost. Together with
    // the average of 4 in FILIAL this feeds the cost check further down.
    sql(QStringLiteral("update estoque set precocusto=5, customedio=0 where empresa='LOJA'"));
    sql(QStringLiteral("update estoque set customedio=4 where empresa='FILIAL'"));
    const QString venda = QStringLiteral("VN-00000001/24");
    // P1 has kind 1, the same as the sale, and is expected to go; P2 has kind R and is expected to
    // stay behind.
    const QString r = movimento(venda, QStringLiteral("1"), {{"P1", 2, 10, "1"}, {"P2", 3, 1, "R"}});
    // A serial sold with the line goes into the other company's stock.
    sql(QStringLiteral("insert into serievn (empresa, numero, codigo, codigobarra) values ('LOJA','%1','P1','SN-9')").arg(venda));
    OpcoesTransferencia o;
    o.empresaDestino = QStringLiteral("FILIAL");
    o.cliente = QStringLiteral("FILIAL CLIENTE");
    // JOSE is registered as cliente and not in fornec, yet the sale goes through: its entry
    // carries the customer's name.
    o.fornecedor = QStringLiteral("JOSE");
    o.cfop = QStringLiteral("5152");
    ResultadoTransferencia res;
    ASSERT_TRUE(ExecutarTransferencia(transferir(r, QStringLiteral("Venda"), venda), o, {}, &res));
    const QString ei = res.numeroEntrada;
    EXPECT_TRUE(ei.startsWith(u"EI-")) << qPrintable(ei);
    // The first 36 characters of observacao are exactly "Transferido de [LOJA VN-00000001/24]";
    // whatever follows is left out of the comparison. Invoice number 77 and the date are those of
    // the sale, and placa holds the sale's number.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(empresa,'|',tipo,'|',placa,'|',cliente,'|',natureza,'|',nf,'|',"
                                              "data,'|',left(observacao,36)) from venda where numero='%1'").arg(ei)),
              QStringList{QStringLiteral("FILIAL|4|%1|FILIAL CLIENTE|5152|77|2024-03-10|Transferido de [LOJA VN-00000001/24]").arg(venda)});
    // Only the line still in the sale goes, adding to the other company's stock.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(codigo,'|',tipo,'|',cast(qtde as signed)) from vendadet where numero='%1'").arg(ei)),
              QStringList{QStringLiteral("P1|4|2")});
    // FILIAL started with 1 of P1 and receives 2, giving 3. P2 stays at 0 because its line did not
    // go, and LOJA keeps its 8 since transferring a sale writes no further exit there.
    EXPECT_DOUBLE_EQ(saldoEm(QStringLiteral("P1"), QStringLiteral("FILIAL")), 3);
    EXPECT_DOUBLE_EQ(saldoEm(QStringLiteral("P2"), QStringLiteral("FILIAL")), 0);
    EXPECT_DOUBLE_EQ(saldoEm(QStringLiteral("P1"), QStringLiteral("LOJA")), 8);
    // The sale points at the entry.
    EXPECT_EQ(valor(QStringLiteral("select placa from venda where recno=%1").arg(r)), ei);
    EXPECT_TRUE(valor(QStringLiteral("select observacao from venda where recno=%1").arg(r))
                    .startsWith(QStringLiteral("Transferido Para [FILIAL ") + ei + QStringLiteral("] em ")));
    // No average cost in the origin: the mean of the destination's and the origin's cost.
    EXPECT_EQ(valor(QStringLiteral("select concat(cast(precocusto as decimal(6,2)),'|',cast(customedio as decimal(6,2))) "
                                   "from estoque where codigo='P1' and empresa='FILIAL'")),
              QStringLiteral("5.00|4.50"));
    // The serial was stored in serievn under the sale; it must now be in serie under FILIAL with
    // the entry's number.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(empresa,'|',codigobarra,'|',numero) from serie")),
              QStringList{QStringLiteral("FILIAL|SN-9|") + ei});
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Transferência Efetivada com Sucesso entrada interna gerada com número (") + ei + u')'));

    // A second transfer of the same sale is refused, and nothing moves.
    const QString antes = retrato();
    apresentador_.limpa();
    EXPECT_FALSE(ExecutarTransferencia(transferir(r, QStringLiteral("Venda"), venda), o));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", este movimento já esta vinculado a outro movimento = ") + ei));
    EXPECT_EQ(retrato(), antes);
}

// Covers a purchase, which needs two new movements: an exit from LOJA and an entry into FILIAL,
// both pointing back at the purchase through placa.
TEST_F(TransferenciaTeste, APurchaseLeavesAsAnInternalExitAndEntersTheOtherCompany) {
    produto(QStringLiteral("P1"), 10);
    produto(QStringLiteral("P1"), 0, QStringLiteral("Produto"), QStringLiteral("FILIAL"));
    const QString compra = QStringLiteral("CP-00000001/24");
    const QString r = movimento(compra, QStringLiteral("2"), {{"P1", 3, 10, "2"}});
    OpcoesTransferencia o;
    // For a purchase the exit is issued by empresaDestino and the goods enter empresaEntrada. LOJA
    // is therefore accepted here although it is also the origin, which a sale is refused for.
    o.empresaDestino = QStringLiteral("LOJA");
    o.empresaEntrada = QStringLiteral("FILIAL");
    o.cliente = QStringLiteral("FILIAL CLIENTE");
    o.fornecedor = QStringLiteral("MATRIZ FORNECEDOR");
    ResultadoTransferencia res;
    ASSERT_TRUE(ExecutarTransferencia(transferir(r, QStringLiteral("Compra"), compra), o, {}, &res));
    EXPECT_TRUE(res.numeroSaida.startsWith(u"SI-"));
    EXPECT_TRUE(res.numeroEntrada.startsWith(u"EI-"));
    // Ordered by recno, the exit comes first and the entry second. The exit names the customer and
    // the entry names the supplier, both in the cliente column.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(left(numero,3),empresa,'|',tipo,'|',cliente,'|',placa) from venda "
                                              "where numero<>'%1' order by recno").arg(compra)),
              (QStringList{QStringLiteral("SI-LOJA|5|FILIAL CLIENTE|") + compra,
                           QStringLiteral("EI-FILIAL|4|MATRIZ FORNECEDOR|") + compra}));
    // Ordered by company here, so FILIAL's entry line precedes LOJA's exit line, the reverse of
    // the header check.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(left(numero,3),empresa,'|',tipo,'|',cast(qtde as signed)) from "
                                              "vendadet where numero<>'%1' order by empresa").arg(compra)),
              (QStringList{QStringLiteral("EI-FILIAL|4|3"), QStringLiteral("SI-LOJA|5|3")}));
    // LOJA goes from 10 to 7 and FILIAL from 0 to 3. The purchase itself added nothing, as
    // movimento() leaves stock alone.
    EXPECT_DOUBLE_EQ(saldoEm(QStringLiteral("P1"), QStringLiteral("LOJA")), 7);
    EXPECT_DOUBLE_EQ(saldoEm(QStringLiteral("P1"), QStringLiteral("FILIAL")), 3);
    // Of the two new numbers the purchase keeps the exit's, not the entry's.
    EXPECT_EQ(valor(QStringLiteral("select placa from venda where recno=%1").arg(r)), res.numeroSaida);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Transferência Efetivada com Sucesso Saída Interna Gerada com Número (") +
                                          res.numeroSaida + u')'));
}

// Each refusal has to return false, show its message and leave the retrato() text unchanged. The
// second half repeats this for grid products and then supplies what was lacking.
TEST_F(TransferenciaTeste, RefusalsComeBeforeAnythingIsWritten) {
    produto(QStringLiteral("P1"), 10);
    produto(QStringLiteral("P2"), 10);
    // The recno of FILIAL's P1 is kept because a grid cell is attached to it at the end. OUTRA
    // gets no products, which the last case of the table depends on.
    const QString p1Filial = produto(QStringLiteral("P1"), 0, QStringLiteral("Produto"), QStringLiteral("FILIAL"));
    const QString venda = QStringLiteral("VN-00000002/24");
    const QString r = movimento(venda, QStringLiteral("1"), {{"P1", 1, 10, "1"}});
    struct Caso {
        const char* nome;
        const char* destino;
        const char* cliente;
        const char* esperado;
    };
    // Each row breaks one condition and keeps the others valid, so the expected message can come
    // from that condition alone.
    const Caso casos[] = {
        {"same company", "LOJA", "FILIAL CLIENTE", " a Empresa destino não pode ser igual a Empresa Origem."},
        {"no customer", "FILIAL", "", " cliente destino não pode ficar em branco."},
        {"unknown customer", "FILIAL", "NINGUEM", " cliente destino não encontrado."},
        {"product missing", "OUTRA", "FILIAL CLIENTE", "O Produto de Código=P1 não existe para a Empresa OUTRA"},
    };
    const QString antes = retrato();
    for (const Caso& c : casos) {
        apresentador_.limpa();
        OpcoesTransferencia o;
        o.empresaDestino = QString::fromUtf8(c.destino);
        o.cliente = QString::fromUtf8(c.cliente);
        EXPECT_FALSE(ExecutarTransferencia(transferir(r, QStringLiteral("Venda"), venda), o)) << c.nome;
        EXPECT_TRUE(apresentador_.algumContem(QString::fromUtf8(c.esperado))) << c.nome;
        EXPECT_EQ(retrato(), antes) << c.nome;
    }
    // A grid cell the destination lacks stops the run too, and closes the dialog.
    sql(QStringLiteral("insert into gradedesc1 (recno, gradedesc1) values (1,'AZUL')"));
    sql(QStringLiteral("insert into gradedesc2 (recno, gradedesc2) values (1,'P')"));
    // id_estoque 1 stands for P1 of LOJA, the first product this test inserts. FILIAL has no cell
    // for the same colour and size yet.
    sql(QStringLiteral("insert into grade (recno, id_estoque, id_gradedesc1, id_gradedesc2) values (1, 1, 1, 1)"));
    // The sale has one line, so this select inserts one grid row, tied to that line through
    // id_vendadet.
    sql(QStringLiteral("insert into grademovimento (empresa, numero, codigo, id_vendadet, id_grade, tipo, qtde) "
                       "select 'LOJA', numero, codigo, recno, 1, '1', 1 from vendadet"));
    // A new picture is needed because the grid row just added changes the count inside retrato().
    const QString comGrade = retrato();
    apresentador_.limpa();
    OpcoesTransferencia o;
    o.empresaDestino = QStringLiteral("FILIAL");
    o.cliente = QStringLiteral("FILIAL CLIENTE");
    ResultadoTransferencia res;
    EXPECT_FALSE(ExecutarTransferencia(transferir(r, QStringLiteral("Venda"), venda), o, {}, &res));
    EXPECT_TRUE(res.fechaDialogo);
    EXPECT_TRUE(apresentador_.algumContem(
        QStringLiteral("[FILIAL] produto [P1] Cor [AZUL] Tamanho [P] não será possível continuar")));
    EXPECT_EQ(retrato(), comGrade);
    // With the destination's cell the grid row follows on that cell.
    sql(QStringLiteral("insert into grade (recno, id_estoque, id_gradedesc1, id_gradedesc2) values (2, %1, 1, 1)").arg(p1Filial));
    ASSERT_TRUE(ExecutarTransferencia(transferir(r, QStringLiteral("Venda"), venda), o, {}, &res));
    // Both cells share the same colour and size, so id_grade 2 shows that the row was moved from
    // LOJA's cell to the one of FILIAL's P1.
    EXPECT_EQ(valor(QStringLiteral("select concat(empresa,'|',id_grade,'|',tipo) from grademovimento where numero='%1'")
                        .arg(res.numeroEntrada)),
              QStringLiteral("FILIAL|2|4"));
}

// Stops the transfer at three stages and expects each run to be undone as a whole, journal
// included. The final unhindered run shows that the same data can be transferred.
TEST_F(TransferenciaTeste, AFailureMidwayLeavesNothingWrittenAndNothingJournalled) {
    criaSincronia();
    // With replication on, a committed transfer fills sincronia, as the last check confirms;
    // without it the zero counts below would prove nothing.
    ReplicacaoAtiva = QStringLiteral("1");
    produto(QStringLiteral("P1"), 10);
    produto(QStringLiteral("P2"), 10);
    produto(QStringLiteral("P1"), 0, QStringLiteral("Produto"), QStringLiteral("FILIAL"));
    produto(QStringLiteral("P2"), 0, QStringLiteral("Produto"), QStringLiteral("FILIAL"));
    const QString venda = QStringLiteral("VN-00000003/24");
    const QString r = movimento(venda, QStringLiteral("1"), {{"P1", 1, 10, "1"}, {"P2", 2, 10, "1"}});
    sql(QStringLiteral("insert into serievn (empresa, numero, codigo, codigobarra) values ('LOJA','%1','P2','SN-1')").arg(venda));
    const QString antes = retrato();
    OpcoesTransferencia o;
    o.empresaDestino = QStringLiteral("FILIAL");
    o.cliente = QStringLiteral("FILIAL CLIENTE");
    for (const char* etapa : {"cabecalho", "linha", "fim"}) {
        int linhas = 0;
        // Returning false makes the transfer fail at that stage. For "linha" the first call passes
        // and the second fails; for "fim" both lines pass and the last stage fails. The counter is
        // captured by reference and lives for one iteration, so the hook must be replaced or
        // cleared before another transfer runs.
        EtapaTransferenciaGancho = [etapa, &linhas](const QString& e) {
            // Past the first line: half of the lines are in.
            if (e == u"linha" && ++linhas < 2) return true;
            return e != QLatin1String(etapa);
        };
        apresentador_.limpa();
        EXPECT_FALSE(ExecutarTransferencia(transferir(r, QStringLiteral("Venda"), venda), o)) << etapa;
        EXPECT_EQ(retrato(), antes) << etapa;
        EXPECT_EQ(valor(QStringLiteral("select count(*) from sincronia")), QStringLiteral("0")) << etapa;
        EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("nada foi gravado"))) << etapa;
        EXPECT_FALSE(apresentador_.algumContem(QStringLiteral("Sucesso"))) << etapa;
    }
    // A depth above 0 would mean that one of the three failed runs left its transaction open, and
    // later writes would then hang on it.
    EXPECT_EQ(rede().profundidadeTransacao(), 0);
    // The entry number is drawn before the failure and is not reused silently: each of the three
    // runs logs it as unused.
    EXPECT_GE(detalhesLog().filter(QStringLiteral("números não usados [EI-")).size(), 3);
    // Let through, the same transfer is journalled once it commits.
    EtapaTransferenciaGancho = nullptr;
    ASSERT_TRUE(ExecutarTransferencia(transferir(r, QStringLiteral("Venda"), venda), o));
    EXPECT_NE(valor(QStringLiteral("select count(*) from sincronia")), QStringLiteral("0"));
}

// For LOJA to FILIAL the first preset is passed over because its CFOP is empty; the second matches
// despite its lower case and wins over the later 5409. Direction counts, so the reverse pair gives
// 1152, and a pair without a preset gives an empty text.
TEST(TransferenciaPresets, TheFirstPresetOfBothCompaniesGivesTheCfop) {
    const QList<PresetTransferencia> p{{QStringLiteral("LOJA"), QStringLiteral("FILIAL"), QString()},
                                       {QStringLiteral("loja"), QStringLiteral("filial"), QStringLiteral("5152")},
                                       {QStringLiteral("LOJA"), QStringLiteral("FILIAL"), QStringLiteral("5409")},
                                       {QStringLiteral("FILIAL"), QStringLiteral("LOJA"), QStringLiteral("1152")}};
    EXPECT_EQ(PropoeCfopTransferencia(p, QStringLiteral("LOJA"), QStringLiteral("FILIAL")), QStringLiteral("5152"));
    EXPECT_EQ(PropoeCfopTransferencia(p, QStringLiteral("FILIAL"), QStringLiteral("LOJA")), QStringLiteral("1152"));
    EXPECT_EQ(PropoeCfopTransferencia(p, QStringLiteral("LOJA"), QStringLiteral("OUTRA")), QString());
    // The decision rests on the name of the movement type: these two count as entries, a sale does
    // not.
    EXPECT_TRUE(TipoEntradaTransferencia(QStringLiteral("Compra")));
    EXPECT_TRUE(TipoEntradaTransferencia(QStringLiteral("Transferência Entrada")));
    EXPECT_FALSE(TipoEntradaTransferencia(QStringLiteral("Venda")));
}

}  // namespace
