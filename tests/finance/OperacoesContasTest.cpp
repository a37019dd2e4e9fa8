// The entry operations on the test server: cloning into instalments, history
// marks, distribution and apportionment with their undos, and the transfer
// between own accounts; each one unit, nothing left behind when a row fails.

#include "finance/AmbienteContas.h"
#include "support/ImprimeQString.h"

#include "core/Globais.h"
#include "finance/OperacoesContas.h"
#include "platform/sys/Apresentador.h"

// Runs the operations on finance entries and compares the rows of recpag before and after. A
// typical test inserts entries, opens the list, places the cursor or adds marks, calls the Prepara
// or Pode step and then the step that writes. Distribution and apportionment also need lines typed
// into the scratch dataset modulo->ArqDistr, which AbreLinhas opens and linha() fills. Failures
// are provoked with database triggers, after which no part of the operation may remain. Pure
// calculations, such as clone names, month steps and custody charges, are tested without the
// fixture.
class OperacoesContasTest : public AmbienteContas {
protected:
    void SetUp() override {
        AmbienteContas::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ops = std::make_unique<OperacoesContas>(*modulo);
    }
    void TearDown() override {
        // ops was built on *modulo, so it is released before the base fixture takes the module
        // down.
        ops.reset();
        AmbienteContas::TearDown();
    }
    // Counts entries by a raw SQL condition. Passing 1 as the condition counts the whole table.
    int conta(const QString& condicao) {
        return um(QStringLiteral("select count(*) from recpag where ") + condicao).toInt();
    }
    // Marks an entry by adding its number to marcaa0. The list does not have to contain the entry,
    // which some tests rely on.
    void marca(const QString& recno) { banco().executa(QStringLiteral("insert into marcaa0 (marca) values ('") + recno + u'\'' + u')'); }
    // A trigger that fails any insert whose history says so: a failure in
    // the middle of an operation's rows.
    void falhaNoHistorico(const QString& texto) {
        // The text goes into the trigger unescaped, so it must not contain quotes. The trigger has
        // a fixed name and has to be dropped before another one is created under it.
        banco().executa(QStringLiteral("create trigger falha_recpag before insert on recpag for each row begin "
                                       "if new.historico like '%") +
                        texto + QStringLiteral("%' then signal sqlstate '45000' set message_text='falha'; end if; end"));
    }
    // Adds a line to the panel's scratch table as the grid would.
    void linha(double previsto, const QString& historico, const QString& principal = QStringLiteral("LOJA"),
               bool pago = false) {
        // Fills one line and saves it. The totals are not checked here, so the test has to choose
        // lines that add up to the value given to AbreLinhas.
        Consulta& d = modulo->ArqDistr;
        // A new line is started just when the dataset is browsing. If a line is already open for
        // input, that one is filled instead of a second one being added.
        if (d.estado() == EstadoConsulta::Navegacao) d.anexa();
        // Typed, as the grid does: the paid value follows the forecast.
        d.campo(u"ValorPrevisto").defineTexto(Dinheiro::deDouble(previsto).texto(2));
        d.campo(u"Historico").define(historico);
        d.campo(u"CustoPrincipal").define(principal);
        d.campo(u"FormaPagamento").define(QStringLiteral("DINHEIRO"));
        // Distribution lines carry their own payment date and paid value. Apportionment lines
        // leave both alone.
        if (pago) {
            d.campo(u"DataPagamento").defineData(hoje);
            d.campo(u"ValorReal").defineReal(previsto);
        }
        // A fatal failure here ends the helper and not the calling test, which then goes on to its
        // next statement.
        ASSERT_TRUE(d.grava());
    }

    std::unique_ptr<OperacoesContas> ops;
};

// ---- cloning ------------------------------------------------------------------------------------------

TEST(DocumentoClone, SuffixAndCut) {
    // The suffix is -C with a number of at least two digits, added to the trimmed document, and
    // the result is cut at 20 characters. With 18 characters of document only two are left for the
    // suffix, so the copy's number is lost.
    const struct { const char* doc; int k; const char* esperado; } casos[] = {
        {"NF123", 1, "NF123-C01"},
        {"  NF9 ", 10, "NF9-C10"},
        {"X", 100, "X-C100"},
        {"123456789012345678", 1, "123456789012345678-C"},   // 18 chars: only "-C" stays
        {"12345678901234567", 1, "12345678901234567-C0"},    // 17 chars: "-C0"
    };
    for (const auto& c : casos) EXPECT_EQ(Contas::DocumentoClone(QString::fromUtf8(c.doc), c.k), QString::fromUtf8(c.esperado)) << c.doc;
}

TEST(AvancaMeses, LastDayFallsBack) {
    const QDate base(2023, 1, 31);
    // The second argument is the day wanted, kept apart from the base date. That is why two months
    // after 31 January gives 31 March again and not the 28th that February had to settle for.
    EXPECT_EQ(Contas::AvancaMeses(base, 31, 1), QDate(2023, 2, 28));
    EXPECT_EQ(Contas::AvancaMeses(QDate(2024, 1, 31), 31, 1), QDate(2024, 2, 29));
    EXPECT_EQ(Contas::AvancaMeses(base, 31, 2), QDate(2023, 3, 31));
    EXPECT_EQ(Contas::AvancaMeses(base, 31, 3), QDate(2023, 4, 30));
    // Two months from November cross into the next year.
    EXPECT_EQ(Contas::AvancaMeses(QDate(2023, 11, 15), 15, 2), QDate(2024, 1, 15));
}

TEST_F(OperacoesContasTest, ClonesCarryInterestNumbersAndTypes) {
    // Paid payable: its copies are open payables of type 3 without payment.
    const QString r = entrada(QStringLiteral("1"), 1000, QDate(2023, 1, 31), QStringLiteral(",NumeroDocumento,Historico,DataPagamento"),
                              QStringLiteral(",'000123','O''Brien \\\\ x','2023-01-20'"));
    // The list is opened after the entry is complete, and the cursor has to stand on the entry to
    // be cloned.
    lista(QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(r));
    ASSERT_TRUE(ops->PodeClonar());
    PedidoClone p;
    p.quantidade = QStringLiteral("3");
    // Interest of 2 percent is compounded per copy: 1000 becomes 1020, then 1040.40. The third
    // step gives 1061.208, which is stored as 1061.2 and not as 1061.21.
    p.juros = QStringLiteral("2");
    // The cheque number counts up from the source, so 000123 gives 124, 125 and 126 without the
    // leading zeros.
    p.incrementarDocumento = true;
    ASSERT_TRUE(ops->Clonar(p));
    // concat_ws skips nulls, which would shift the fields after them. ifnull puts a dash in place
    // of the missing payment date.
    const QStringList linhas = banco().consulta(
        QStringLiteral("select concat_ws('|',documento,datavencimento,cast(valorprevisto as double),numerodocumento,tipo,ifnull(datapagamento,'-'),"
                       "historico) from recpag where recno<>") +
        r + QStringLiteral(" order by recno"));
    ASSERT_EQ(linhas.size(), 3);
    // The quote and the backslash of the history must survive the copy unchanged, and a line break
    // is added at the end. Due dates follow the 31st of the source as far as the month allows.
    EXPECT_EQ(linhas[0], QStringLiteral("D1-C01|2023-02-28|1020|124|3|-|O'Brien \\ x\r\n"));
    EXPECT_EQ(linhas[1], QStringLiteral("D1-C02|2023-03-31|1040.4|125|3|-|O'Brien \\ x\r\n"));
    EXPECT_EQ(linhas[2], QStringLiteral("D1-C03|2023-04-30|1061.2|126|3|-|O'Brien \\ x\r\n"));
}

TEST_F(OperacoesContasTest, ClonesInDaysModeAndNothingForZero) {
    const QString r = entrada(QStringLiteral("2"), 50, QDate(2024, 5, 10));
    lista(QStringLiteral("2"));
    ASSERT_TRUE(vaiPara(r));
    PedidoClone p;
    p.modoDias = true;
    p.dias = QStringLiteral("30");
    // A quantity of zero or below is no error: the call succeeds and the source remains the single
    // entry.
    for (const char* q : {"0", "-2"}) {
        p.quantidade = QString::fromUtf8(q);
        EXPECT_TRUE(ops->Clonar(p));
        EXPECT_EQ(conta(QStringLiteral("1")), 1) << q;
    }
    p.quantidade = QStringLiteral("2");
    ASSERT_TRUE(ops->Clonar(p));
    // Days are counted from the source's due date: 10 May plus 30 is 9 June, and plus 60 is 9
    // July. The document date is today and the operator the current user, while the original value
    // is taken from the source.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(datavencimento,'|',datadocumento,'|',operador,'|',cast(valororiginal as double)) from recpag "
                                              "where recno<>") + r + QStringLiteral(" order by recno")),
              (QStringList{QStringLiteral("2024-06-09|") + hoje.toString(Qt::ISODate) + QStringLiteral("|ANA|50"),
                           QStringLiteral("2024-07-09|") + hoje.toString(Qt::ISODate) + QStringLiteral("|ANA|50")}));
}

TEST_F(OperacoesContasTest, CloneOfACloneOrDistributorIsRefused) {
    const QString clone = entrada(QStringLiteral("1"), 10, hoje);
    // A clone is recognised by the -C suffix of its document, as there is no other sign of it on
    // this row.
    banco().executa(QStringLiteral("update recpag set documento='NF-C10' where recno=") + clone);
    const QString dist = entrada(QStringLiteral("1"), 10, hoje);
    banco().executa(QStringLiteral("update recpag set tipolancamento='DISTRIBUIDOR' where recno=") + dist);
    lista(QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(clone));
    EXPECT_FALSE(ops->PodeClonar());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("não é possível fazer clone de um clone")));
    ASSERT_TRUE(vaiPara(dist));
    EXPECT_FALSE(ops->PodeClonar());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("clonar lançamento do tipo DISTRIBUIDOR")));
    // The right lifts the refusal for a distributor entry. The cursor has not moved since the
    // refused attempt.
    direitos({QStringLiteral("cprclonardistribuidor")});
    EXPECT_TRUE(ops->PodeClonar());
}

// The second of three copies fails, so one copy was already accepted at that point. It has to be
// withdrawn as well.
TEST_F(OperacoesContasTest, FailedCopyLeavesNoCopy) {
    const QString r = entrada(QStringLiteral("1"), 10, hoje, QStringLiteral(",Historico"), QStringLiteral(",'ok'"));
    lista(QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(r));
    // Matches on the document and not on the history, because the copies share the history text
    // but differ in their suffix.
    banco().executa(QStringLiteral("create trigger falha_recpag before insert on recpag for each row begin "
                                   "if new.documento like '%-C02' then signal sqlstate '45000' set message_text='falha'; end if; end"));
    PedidoClone p;
    p.quantidade = QStringLiteral("3");
    EXPECT_FALSE(ops->Clonar(p));
    EXPECT_EQ(conta(QStringLiteral("1")), 1);
}

TEST_F(OperacoesContasTest, MarkAppendsOnceToEveryListedEntry) {
    // The four entries cover the cases of the history: empty takes the text alone, filled takes a
    // line break and the text, null stays null, and an entry of another type is not touched.
    const QString vazio = entrada(QStringLiteral("1"), 10, hoje, QStringLiteral(",Historico"), QStringLiteral(",''"));
    const QString cheio = entrada(QStringLiteral("1"), 10, hoje, QStringLiteral(",Historico"), QStringLiteral(",'antes'"));
    const QString nulo = entrada(QStringLiteral("1"), 10, hoje);
    const QString outro = entrada(QStringLiteral("2"), 10, hoje, QStringLiteral(",Historico"), QStringLiteral(",''"));
    lista(QStringLiteral("1"));
    // An empty text is refused with a message before any entry is changed.
    EXPECT_FALSE(ops->MarcarHistorico(QString()));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Você deve definir qual o texto")));
    ASSERT_TRUE(ops->MarcarHistorico(QStringLiteral("PAGO")));
    EXPECT_EQ(coluna(vazio, QStringLiteral("historico")), QStringLiteral("PAGO"));
    EXPECT_EQ(coluna(cheio, QStringLiteral("historico")), QStringLiteral("antes\r\nPAGO"));
    // The dash stands for null, which tells an untouched history apart from an empty one.
    EXPECT_EQ(coluna(nulo, QStringLiteral("ifnull(historico,'-')")), QStringLiteral("-"));
    EXPECT_EQ(coluna(outro, QStringLiteral("historico")), QString());
}

// A saved entry kept on the list by its number gets the text once, like the
// rest, and with no type chosen the filter alone says what is marked.
TEST_F(OperacoesContasTest, MarkKeepsASavedEntryToOneAppendAndWorksWithoutAType) {
    const QString cheio = entrada(QStringLiteral("2"), 10, hoje, QStringLiteral(",Historico"), QStringLiteral(",'antes'"));
    const QString vazio = entrada(QStringLiteral("1"), 10, hoje, QStringLiteral(",Historico"), QStringLiteral(",''"));
    const QString outro = entrada(QStringLiteral("3"), 10, hoje, QStringLiteral(",Historico"), QStringLiteral(",''"));
    // The added condition brings a receivable into a payables list by its number, so the entry is
    // listed without matching the type.
    lista(QStringLiteral("1"), QStringLiteral(" or recpag.recno=") + cheio);
    ASSERT_TRUE(ops->MarcarHistorico(QStringLiteral("PAGO")));
    EXPECT_EQ(coluna(cheio, QStringLiteral("historico")), QStringLiteral("antes\r\nPAGO"));
    EXPECT_EQ(coluna(vazio, QStringLiteral("historico")), QStringLiteral("PAGO"));
    EXPECT_EQ(coluna(outro, QStringLiteral("historico")), QString());

    // The conditions are changed in the shared state and the list is not opened again. Marking
    // therefore has to build its selection from that state and not from the rows on screen.
    estado.CondicaoTipo.clear();
    estado.CondicaoFiltro = QStringLiteral(" and recpag.recno=") + outro;
    ASSERT_TRUE(ops->MarcarHistorico(QStringLiteral("VISTO")));
    EXPECT_EQ(coluna(outro, QStringLiteral("historico")), QStringLiteral("VISTO"));
    // Still a single PAGO: the second marking reached just the entry named in the filter.
    EXPECT_EQ(coluna(vazio, QStringLiteral("historico")), QStringLiteral("PAGO"));
}

// ---- distribution and apportionment ---------------------------------------------------------------

TEST_F(OperacoesContasTest, DistributionSettlesMarkedEntriesAndItsUndoReopensThem) {
    // Three kinds of marked entry: one open, one already paid and, further down, one that is
    // deleted after being marked.
    const QString aberto = entrada(QStringLiteral("1"), 100, hoje.addDays(3));
    // Paid two days ago, so the distribution must keep this date and value instead of replacing
    // them with its own.
    const QString pago = entrada(QStringLiteral("1"), 150, hoje.addDays(3), QStringLiteral(",DataPagamento"),
                                 QStringLiteral(",'") + hoje.addDays(-2).toString(Qt::ISODate) + u'\'');
    banco().executa(QStringLiteral("update recpag set valorreal=150, tipo='3' where recno=") + pago);
    const QString apagado = entrada(QStringLiteral("1"), 250, hoje);
    lista(QStringLiteral("1"));
    marca(aberto);
    marca(pago);
    marca(apagado);
    // The mark outlives its entry. It must add nothing to the total, which is 100 + 150 = 250 and
    // not 500.
    banco().executa(QStringLiteral("delete from recpag where recno=") + apagado);
    ASSERT_TRUE(vaiPara(aberto));
    double valor = 0;
    // Fills valor with the total to distribute. The entry already paid counts even though its type
    // 3 keeps it out of the open list.
    ASSERT_TRUE(ops->PreparaDistribuicao(true, valor));
    EXPECT_DOUBLE_EQ(valor, 250.0);
    ASSERT_TRUE(ops->AbreLinhas(valor));
    // The two cheques, 200 and 50, add up to the 250 that was prepared.
    linha(200, QStringLiteral("cheque 1"), QStringLiteral("LOJA"), true);
    linha(50, QStringLiteral("cheque 2"), QStringLiteral("LOJA"), true);
    // Returns the number shared by all rows of the operation, or an empty string when nothing was
    // written.
    const QString n = ops->ExecutaDistribuicao();
    ASSERT_FALSE(n.isEmpty());
    // Settled entries refer to the operation by its number followed by {M}. An entry that was paid
    // before gets {M}$ instead, so the two remain distinguishable afterwards.
    EXPECT_EQ(coluna(aberto, QStringLiteral("concat_ws('|',tipo,tipolancamento,documentoauxiliar,cast(valorreal as double),datapagamento,conciliado)")),
              QStringLiteral("3|DISTRIBUIDO|") + n + QStringLiteral("{M}|100|") + hoje.toString(Qt::ISODate) + QStringLiteral("|SIM"));
    EXPECT_EQ(coluna(pago, QStringLiteral("concat_ws('|',tipo,documentoauxiliar,cast(valorreal as double),datapagamento)")),
              QStringLiteral("3|") + n + QStringLiteral("{M}$|150|") + hoje.addDays(-2).toString(Qt::ISODate));
    // One settled DISTRIBUIDOR row per typed line, with the operation's number as both its
    // document and its auxiliary document.
    EXPECT_EQ(conta(QStringLiteral("tipolancamento='DISTRIBUIDOR' and documento='") + n + QStringLiteral("' and documentoauxiliar='") + n +
                    QStringLiteral("' and tipo='3' and anexado=''")),
              2);
    EXPECT_EQ(um(QStringLiteral("select count(*) from marcaa0")), QStringLiteral("0"));

    // The entry is now of type 3, so the list of paid entries has to be opened before the cursor
    // can find it.
    lista(QStringLiteral("3"));
    ASSERT_TRUE(vaiPara(aberto));
    // The undo asks for confirmation, and the answer has to be queued before the call.
    apresentador_.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(ops->DesfazDistribuicao());
    // The open entry goes back to type 1 with payment date, paid value and reference null again.
    EXPECT_EQ(coluna(aberto, QStringLiteral("concat_ws('|',tipo,tipolancamento,ifnull(documentoauxiliar,'-'),ifnull(valorreal,'-'),"
                                            "ifnull(datapagamento,'-'),conciliado)")),
              QStringLiteral("1|NORMAL|-|-|-|NÃO"));
    // The entry paid beforehand stays paid with its 150. It loses the kind and the reconciled mark
    // that the distribution gave it.
    EXPECT_EQ(coluna(pago, QStringLiteral("concat_ws('|',tipo,tipolancamento,cast(valorreal as double),conciliado)")), QStringLiteral("3|NORMAL|150|NÃO"));
    EXPECT_EQ(conta(QStringLiteral("tipolancamento='DISTRIBUIDOR'")), 0);
}

TEST_F(OperacoesContasTest, DistributionRefusals) {
    const QString r = entrada(QStringLiteral("1"), 100, hoje);
    lista(QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(r));
    double valor = 0;
    // The cursor stands on an entry, but the distribution works from marks and there are none yet.
    EXPECT_FALSE(ops->PreparaDistribuicao(true, valor));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("selecione os eventos a serem distribuidos com duplo click !!!")));
    marca(r);
    banco().executa(QStringLiteral("update recpag set tipolancamento='DISTRIBUIDO' where recno=") + r);
    // The kind was changed directly in the database, so the list is opened again for the current
    // row to show it.
    lista(QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(r));
    EXPECT_FALSE(ops->PreparaDistribuicao(true, valor));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Só é possível Distribuir lançamentos do tipo Normal !!!")));
    // From the keyboard the kind is not checked.
    EXPECT_TRUE(ops->PreparaDistribuicao(false, valor));
}

// The roles are the reverse of a distribution: here the source becomes DISTRIBUIDOR and the new
// shares are DISTRIBUIDO.
TEST_F(OperacoesContasTest, ApportionmentSplitsAReceivedEntryAndItsUndoRestoresIt) {
    // The due date differs from the payment date, which is today, so the result shows which of the
    // two the shares take.
    const QDate venc = hoje.addDays(-4);
    const QString r = entrada(QStringLiteral("4"), 1000, venc, QStringLiteral(",DataPagamento"),
                              QStringLiteral(",'") + hoje.toString(Qt::ISODate) + u'\'');
    // The value to split is expected to be 1000, the same in forecast and paid value.
    banco().executa(QStringLiteral("update recpag set valorreal=1000, formapagamento='DINHEIRO' where recno=") + r);
    lista(QStringLiteral("4"));
    ASSERT_TRUE(vaiPara(r));
    double valor = 0;
    ASSERT_TRUE(ops->PreparaRateio(valor));
    EXPECT_DOUBLE_EQ(valor, 1000.0);
    ASSERT_TRUE(ops->AbreLinhas(valor));
    linha(600, QStringLiteral("O'Brien \\ x"), QStringLiteral("LOJA"));
    linha(400, QStringLiteral("oficina"), QStringLiteral("OFICINA"));
    const QString n = ops->ExecutaRateio();
    ASSERT_FALSE(n.isEmpty());
    // The shares are received and reconciled at once, and their payment date is the due date of
    // the source. Quote and backslash of the typed history arrive unchanged.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',tipo,conciliado,datapagamento,cast(valorreal as double),custoprincipal,historico) "
                                              "from recpag where tipolancamento='DISTRIBUIDO' and documentoauxiliar='") +
                               n + QStringLiteral("' order by valorreal desc")),
              (QStringList{QStringLiteral("4|SIM|") + venc.toString(Qt::ISODate) + QStringLiteral("|600|LOJA|O'Brien \\ x"),
                           QStringLiteral("4|SIM|") + venc.toString(Qt::ISODate) + QStringLiteral("|400|OFICINA|oficina")}));
    EXPECT_EQ(coluna(r, QStringLiteral("concat(tipolancamento,'|',documentoauxiliar)")), QStringLiteral("DISTRIBUIDOR|") + n);

    lista(QStringLiteral("4"));
    ASSERT_TRUE(vaiPara(r));
    apresentador_.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(ops->DesfazRateio());
    // After the undo the auxiliary document is an empty string and not null, since concat would
    // otherwise give null. The undo of a distribution leaves null.
    EXPECT_EQ(coluna(r, QStringLiteral("concat(tipolancamento,'|',documentoauxiliar)")), QStringLiteral("NORMAL|"));
    EXPECT_EQ(conta(QStringLiteral("tipolancamento='DISTRIBUIDO'")), 0);
}

TEST_F(OperacoesContasTest, FailedShareLeavesNothingOfTheOperation) {
    const QString a = entrada(QStringLiteral("1"), 100, hoje);
    const QString b = entrada(QStringLiteral("1"), 300, hoje);
    banco().executa(QStringLiteral("update recpag set formapagamento='DINHEIRO'"));
    // The trigger sits on recpag, so a line with this text can still be typed into the scratch
    // table and fails later, when the operation writes the entries.
    falhaNoHistorico(QStringLiteral("QUEBRA"));
    lista(QStringLiteral("1"));

    // Apportionment: the second share fails.
    ASSERT_TRUE(vaiPara(a));
    double valor = 0;
    ASSERT_TRUE(ops->PreparaRateio(valor));
    ASSERT_TRUE(ops->AbreLinhas(valor));
    linha(60, QStringLiteral("primeira"));
    linha(40, QStringLiteral("QUEBRA"));
    // The first share was accepted before the second failed. The count of two below shows that it
    // was withdrawn.
    EXPECT_TRUE(ops->ExecutaRateio().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("1")), 2);
    EXPECT_EQ(coluna(a, QStringLiteral("tipolancamento")), QStringLiteral("NORMAL"));

    // Distribution: the marked entries stay open and marked.
    marca(a);
    marca(b);
    ASSERT_TRUE(ops->PreparaDistribuicao(true, valor));
    ASSERT_TRUE(ops->AbreLinhas(valor));
    // Marked are 100 and 300, so the lines of 200 and 200 match the total of 400.
    linha(200, QStringLiteral("um"), QStringLiteral("LOJA"), true);
    linha(200, QStringLiteral("QUEBRA"), QStringLiteral("LOJA"), true);
    EXPECT_TRUE(ops->ExecutaDistribuicao().isEmpty());
    EXPECT_EQ(conta(QStringLiteral("1")), 2);
    EXPECT_EQ(conta(QStringLiteral("tipolancamento='NORMAL' and tipo='1' and valorreal=0")), 2);
    // The marks are cleared together with a successful distribution. After a failure they stay, so
    // the user can try again.
    EXPECT_EQ(um(QStringLiteral("select count(*) from marcaa0")), QStringLiteral("2"));
}

// ---- transfer ------------------------------------------------------------------------------------------

TEST_F(OperacoesContasTest, TransferChecksItsValue) {
    // An empty message means the value is accepted. A decimal comma is required and a thousands
    // point is refused, so 1234,56 passes while 1.234,56 does not.
    const struct { const char* valor; const char* mensagem; } casos[] = {
        {"1.234,56", "Valor Invalido !!!"},
        {"abc", "Valor Invalido !!!"},
        {"0", "Valor não pode ser menor ou igual a Zero !!!"},
        {"-3,00", "Valor não pode ser menor ou igual a Zero !!!"},
        {"1234,56", ""},
    };
    for (const auto& c : casos) EXPECT_EQ(OperacoesContas::ConfereValorTransferencia(QString::fromUtf8(c.valor)), QString::fromUtf8(c.mensagem)) << c.valor;
    PedidoTransferencia p;
    p.valor = QStringLiteral("10,00");
    p.data = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    p.empresaOrigem = QStringLiteral("MATRIZ");
    QString foco;
    // On refusal the result is empty and foco names the input to return to, here the destination
    // company that was left blank.
    EXPECT_TRUE(ops->Transferir(p, &foco).isEmpty());
    EXPECT_EQ(foco, QStringLiteral("CbEmpresaDestino"));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Nome da empresa destino não pode ficar em branco !!!")));
    EXPECT_EQ(conta(QStringLiteral("1")), 0);
}

TEST_F(OperacoesContasTest, TransferWritesBothRowsUnderOneNumberOrNone) {
    PedidoTransferencia p;
    p.valor = QStringLiteral("1234,56");
    p.data = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    p.empresaOrigem = p.empresaDestino = QStringLiteral("MATRIZ");
    // Using one account on both sides keeps the setup small. The histories still tell the rows
    // apart, since one speaks of the transfer to the account and the other of the transfer from
    // it.
    p.contaSaque = p.contaDeposito = QStringLiteral("CAIXA");
    p.forma = QStringLiteral("DINHEIRO");
    // Forty digits, of which the saved rows keep the first 30.
    p.cheque = QStringLiteral("1234567890123456789012345678901234567890");
    p.historico = QStringLiteral("O'Brien \\ x");
    const QString n = ops->Transferir(p);
    ASSERT_TRUE(n.startsWith(u"DOC-")) << n.toStdString();
    // The outgoing row is of type 3 and the incoming one of type 4. Both carry the returned number
    // in the two document fields, and the typed history follows the generated sentence on a new
    // line.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',empresa,tipo,tipolancamento,documento,documentoauxiliar,"
                                              "numerodocumento,cast(valorreal as double),historico) from recpag order by tipo")),
              (QStringList{QStringLiteral("MATRIZ|3|DISTRIBUIDOR|") + n + u'|' + n +
                               QStringLiteral("|123456789012345678901234567890|1234.56|Transferência para Conta CAIXA\r\nO'Brien \\ x"),
                           QStringLiteral("MATRIZ|4|DISTRIBUIDOR|") + n + u'|' + n +
                               QStringLiteral("|123456789012345678901234567890|1234.56|Transferência da Conta CAIXA\r\nO'Brien \\ x")}));
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("doc")));

    // This phrase appears in the history of the incoming row alone, so one half of the pair fails
    // while the other would be accepted. The count stays at the two rows of the first transfer.
    falhaNoHistorico(QStringLiteral("Transferência da Conta"));
    EXPECT_TRUE(ops->Transferir(p).isEmpty());
    EXPECT_EQ(conta(QStringLiteral("1")), 2);
}

// ---- difference posting ------------------------------------------------------------------------------

TEST_F(OperacoesContasTest, DifferenceOffersFollowTheListType) {
    // The rows hold the list type, the forecast, the paid value, the destination proposed and
    // those enabled. An underpaid payable proposes a new payable, an overpaid one proposes paid,
    // and type 6 offers nothing.
    const struct { const char* tipo; double previsto, pago; const char* escolhido; const char* habilitados; } casos[] = {
        {"1", 100, 90, "A Pagar", "Pago,A Pagar"},
        {"3", 100, 110, "Pago", "Pago"},
        {"2", 100, 90, "A Receber", "A Pagar,Pago,A Receber,Recebido"},
        {"5", 100, 90, "Comissão Pagar", "Comissão Pagar,Comissão Paga"},
        {"6", 100, 110, "", ""},
    };
    for (const auto& c : casos) {
        const QString r = entrada(QString::fromUtf8(c.tipo), c.previsto, hoje);
        banco().executa(QStringLiteral("update recpag set valorreal=") + QString::number(c.pago) + QStringLiteral(" where recno=") + r);
        lista(QString::fromUtf8(c.tipo));
        ASSERT_TRUE(vaiPara(r));
        const OfertaDiferenca o = ops->OfertasDiferenca();
        EXPECT_EQ(o.escolhido, QString::fromUtf8(c.escolhido)) << c.tipo;
        // The destinations are joined into one string, so their order is checked too.
        EXPECT_EQ(o.habilitados.join(u','), QString::fromUtf8(c.habilitados)) << c.tipo;
    }
}

TEST_F(OperacoesContasTest, PaidAboveForecastSplitsIntoTwoSettledParts) {
    const QString r = entrada(QStringLiteral("1"), 100, hoje.addDays(-1), QStringLiteral(",Historico,CustoPrincipal"),
                              QStringLiteral(",'compra','LOJA'"));
    // Twenty characters fill the document, so the parts have to cut it to 18 to make room for -D.
    banco().executa(QStringLiteral("update recpag set documento='12345678901234567890' where recno=") + r);
    lista(QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(r));
    // The paid value is typed into an entry being edited, as on screen. SigaDiferenca works from
    // this unsaved value.
    ASSERT_TRUE(modulo->IniciaEdicao());
    // Three decimals, to show that the difference of 10.005 is not rounded to cents.
    digita("ValorReal", QStringLiteral("110,005"));
    PedidoDiferenca p;
    p.destino = QStringLiteral("Pago");
    p.principal = QStringLiteral("JUROS");
    p.secundario = QStringLiteral("MULTAS");
    ASSERT_TRUE(ops->SigaDiferenca(p));
    EXPECT_EQ(coluna(r, QStringLiteral("concat_ws('|',tipo,tipolancamento,ifnull(anexado,'-'))")), QStringLiteral("3|DISTRIBUIDOR|-"));
    // The two parts add up to the amount paid, 100 + 10.005. The first keeps the cost centre and
    // history of the source, while the second takes its cost centre from the request and begins
    // its history with the secondary one.
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat_ws('|',documento,tipo,tipolancamento,cast(valorreal as double),custoprincipal,historico) "
                                              "from recpag where recno<>") + r + QStringLiteral(" order by recno")),
              (QStringList{QStringLiteral("123456789012345678-D|3|DISTRIBUIDO|100|LOJA|compra ( Diferença Valor Original )"),
                           QStringLiteral("123456789012345678-D|3|DISTRIBUIDO|10.005|JUROS|MULTAS Lanç. Autom. de Diferença ")}));
}

TEST_F(OperacoesContasTest, ReceivableDifferenceSentToPaidAndOpenDifferenceWithTheSave) {
    // From receivables, "Pago": a paid payable dated the source's due date.
    const QDate venc = hoje.addDays(-3);
    // The entry already has Z in Anexado. The difference must append its D and keep what was
    // there.
    const QString r = entrada(QStringLiteral("2"), 100, venc, QStringLiteral(",Anexado"), QStringLiteral(",'Z'"));
    lista(QStringLiteral("2"));
    ASSERT_TRUE(vaiPara(r));
    ASSERT_TRUE(modulo->IniciaEdicao());
    digita("ValorReal", QStringLiteral("90"));
    PedidoDiferenca p;
    p.destino = QStringLiteral("Pago");
    p.secundario = QStringLiteral("DESCONTOS");
    ASSERT_TRUE(ops->SigaDiferenca(p));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Diferença lançada em Contas Pagas !!!")));
    // The receivable itself becomes type 4, settled as the distributor of the difference.
    EXPECT_EQ(coluna(r, QStringLiteral("concat_ws('|',tipo,tipolancamento,anexado)")), QStringLiteral("4|DISTRIBUIDOR|ZD"));
    // The amount is the missing 10, posted as a paid entry although the source is a receivable.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',tipo,datapagamento,cast(valorreal as double),historico) from recpag where recno<>") + r),
              QStringLiteral("3|") + venc.toString(Qt::ISODate) + QStringLiteral("|10|DESCONTOS Diferença Origem Recebido"));

    // A payable paid below its forecast: an open payable for the rest, saved with the entry.
    const QString a = entrada(QStringLiteral("1"), 100, hoje);
    banco().executa(QStringLiteral("update recpag set cliente='ACME', formapagamento='DINHEIRO' where recno=") + a);
    lista(QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(a));
    ASSERT_TRUE(modulo->IniciaEdicao());
    digita("ValorReal", QStringLiteral("90"));
    p = {};
    p.destino = QStringLiteral("A Pagar");
    p.vencimento = hoje.addDays(30).toString(QStringLiteral("dd/MM/yyyy"));
    // The refusal must leave the edit open with its typed value, because the next call continues
    // from it.
    EXPECT_FALSE(ops->SigaDiferenca(PedidoDiferenca{QString(), p.vencimento, {}, {}, {}}));   // no destination: refused
    ASSERT_TRUE(ops->SigaDiferenca(p));
    // With an open destination the source is not split: it stays NORMAL, with the 90 typed above
    // saved.
    EXPECT_EQ(coluna(a, QStringLiteral("concat_ws('|',cast(valorreal as double),tipolancamento,ifnull(anexado,'-'))")), QStringLiteral("90|NORMAL|-"));
    // The rest of 100 - 90 = 10 becomes an entry of its own, due on the date of the request, under
    // the source's document with -D added.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',tipo,datavencimento,cast(valorprevisto as double),tipolancamento,historico) from recpag "
                                "where documento='D1-D' and tipo='1'")),
              QStringLiteral("1|") + hoje.addDays(30).toString(Qt::ISODate) + QStringLiteral("|10|NORMAL|Lançamento Automático de Diferença"));
}

// ---- custody ------------------------------------------------------------------------------------------

TEST(LiquidoCustodia, ChargeByDaysBeforeTheDueDate) {
    // The days are the custody date minus the due date, so a cheque due later has a negative
    // count. The net is gross * (1 + rate / 100 * days / 30): for 1000 at 3 percent, -30 days give
    // 970 and 10 days give 1010.
    const auto liquido = [](const char* bruto, const char* taxa, qint64 dias) {
        return OperacoesContas::LiquidoCustodia(*Dinheiro::deTexto(QString::fromUtf8(bruto)),
                                                *Decimal10::deTexto(QString::fromUtf8(taxa)), dias)
            .texto(4);
    };
    EXPECT_EQ(liquido("1000", "3", -30), QStringLiteral("970,0000"));
    EXPECT_EQ(liquido("1000", "3", 0), QStringLiteral("1.000,0000"));
    // Due before the custody date: the net is above the gross.
    EXPECT_EQ(liquido("1000", "3", 10), QStringLiteral("1.010,0000"));
    // A rate that thirty days do not divide: 2,5 % a month for one day.
    EXPECT_EQ(liquido("1000", "2,5", -1), QStringLiteral("999,1667"));
    // Four decimals are kept, so the charge on ten cents does not vanish: 0,10 less 3 percent is
    // 0,0970.
    EXPECT_EQ(liquido("0,10", "3", -30), QStringLiteral("0,0970"));
}

TEST_F(OperacoesContasTest, CustodySettlesTheMarkedEntriesTheListShows) {
    const QString a = entrada(QStringLiteral("2"), 1000, hoje.addDays(30));
    // Due ten days ago and with half a cent in its value, which exercises both the surcharge and
    // the rounding.
    const QString b = entrada(QStringLiteral("2"), 500.005, hoje.addDays(-10));
    const QString fora = entrada(QStringLiteral("2"), 80, hoje.addDays(5));
    // This entry is marked further down but kept out of the list, so it must neither be totalled
    // nor settled.
    lista(QStringLiteral("2"), QStringLiteral(" and recpag.recno<>") + fora);
    marca(a);
    marca(b);
    marca(fora);
    Dinheiro bruto;
    ASSERT_TRUE(ops->PreparaCustodia(bruto));
    EXPECT_EQ(bruto.texto(4), QStringLiteral("1.500,0050"));
    PedidoCustodia p{hoje.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("0,00"), QStringLiteral("BANCO"), QStringLiteral("CARTAO")};
    TotaisCustodia t;
    QString foco;
    // A rate of zero is refused and the focus goes to the rate field.
    EXPECT_FALSE(ops->SimulaCustodia(p, t, &foco));
    EXPECT_EQ(foco, QStringLiteral("TaxaCustodia"));
    p.taxa = QStringLiteral("3,00");
    ASSERT_TRUE(ops->SimulaCustodia(p, t, &foco));
    // 970 + (500,005 + 5,00005 kept to four decimals)
    EXPECT_EQ(t.liquido.texto(4), QStringLiteral("1.475,0051"));
    // The gross 1.500,0050 is taken as the 1.500,01 shown on screen, and 1.500,01 - 1.475,0051
    // gives 25,0049. Subtracting the unrounded gross would give 24,9999.
    EXPECT_EQ(t.perda.texto(4), QStringLiteral("25,0049"));   // from the displayed gross total
    ASSERT_TRUE(ops->ExecutaCustodia(p));
    // The settled entry stores the net as its paid value and takes account and payment form from
    // the request.
    EXPECT_EQ(coluna(a, QStringLiteral("concat_ws('|',tipo,datapagamento,round(valorreal,2),clienteconta,formapagamento)")),
              QStringLiteral("4|") + hoje.toString(Qt::ISODate) + QStringLiteral("|970.00|BANCO|CARTAO"));
    EXPECT_EQ(coluna(fora, QStringLiteral("tipo")), QStringLiteral("2"));
    // The mark of the entry outside the list is removed as well, although that entry was not
    // settled.
    EXPECT_EQ(um(QStringLiteral("select count(*) from marcaa0")), QStringLiteral("0"));
}

// Forty cheques of 0,10: the gross and net totals are exact sums and the loss
// of a custody without days is nothing, not a remainder of binary error.
TEST_F(OperacoesContasTest, CustodyTotalsOfManyCentsAreExact) {
    // Nothing is marked in this test, so the custody takes all forty listed entries. They fall due
    // on the custody date, which makes the number of days zero.
    for (int i = 0; i < 40; ++i) entrada(QStringLiteral("2"), 0.10, hoje);
    lista(QStringLiteral("2"));
    Dinheiro bruto;
    ASSERT_TRUE(ops->PreparaCustodia(bruto));
    // Compared as decimal values and not as text, so a difference hidden by the display would
    // still fail.
    EXPECT_EQ(bruto, *Dinheiro::deTexto(QStringLiteral("4,00")));
    TotaisCustodia t;
    ASSERT_TRUE(ops->SimulaCustodia({hoje.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("3,00"), QStringLiteral("BANCO"),
                                     QStringLiteral("CARTAO")},
                                    t));
    EXPECT_EQ(t.bruto, *Dinheiro::deTexto(QStringLiteral("4,00")));
    EXPECT_EQ(t.liquido, *Dinheiro::deTexto(QStringLiteral("4,00")));
    EXPECT_EQ(t.perda, Dinheiro());
}

TEST_F(OperacoesContasTest, CustodyRefusesReconciledAndDistributedEntries) {
    const QString a = entrada(QStringLiteral("2"), 100, hoje);
    banco().executa(QStringLiteral("update recpag set conciliado='SIM' where recno=") + a);
    lista(QStringLiteral("2"));
    marca(a);
    Dinheiro bruto;
    EXPECT_FALSE(ops->PreparaCustodia(bruto));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" não é possível fazer Custódia de lançamentos Conciliados !!!")));
    // The marks are removed, so the next refusal concerns the listed entry itself.
    banco().executa(QStringLiteral("delete from marcaa0"));
    // The entry remains reconciled, yet the message about distributed entries has to appear.
    banco().executa(QStringLiteral("update recpag set tipolancamento='DISTRIBUIDO' where recno=") + a);
    lista(QStringLiteral("2"));
    ASSERT_TRUE(vaiPara(a));
    EXPECT_FALSE(ops->PreparaCustodia(bruto));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(" não é possível fazer Custódia de lançamentos do tipo Distribuído !!!")));
}

TEST_F(OperacoesContasTest, FailedRowLeavesCustodyAndDifferenceUnwritten) {
    // Custody: the second settlement fails, the first stays open too.
    const QString a = entrada(QStringLiteral("2"), 100, hoje.addDays(10));
    const QString b = entrada(QStringLiteral("2"), 200, hoje.addDays(10));
    lista(QStringLiteral("2"));
    // Fires when the entry of 200 turns into type 4, so the failure comes while the settlement is
    // being written. Preparing and simulating do not trigger it.
    banco().executa(QStringLiteral("create trigger falha_recpag before update on recpag for each row begin "
                                   "if new.valorprevisto=200 and new.tipo='4' then signal sqlstate '45000' set message_text='falha'; end if; end"));
    Dinheiro bruto;
    // Without marks both listed entries belong to the custody.
    ASSERT_TRUE(ops->PreparaCustodia(bruto));
    PedidoCustodia c{hoje.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("3,00"), QStringLiteral("BANCO"), QStringLiteral("CARTAO")};
    TotaisCustodia t;
    ASSERT_TRUE(ops->SimulaCustodia(c, t));
    EXPECT_FALSE(ops->ExecutaCustodia(c));
    EXPECT_EQ(coluna(a, QStringLiteral("tipo")), QStringLiteral("2"));
    EXPECT_EQ(coluna(b, QStringLiteral("tipo")), QStringLiteral("2"));
    // The next trigger uses the same name, so this one has to go first.
    banco().executa(QStringLiteral("drop trigger falha_recpag"));

    // Difference to a settled destination: the second part fails, the source is not changed.
    banco().executa(QStringLiteral("create trigger falha_recpag before insert on recpag for each row begin "
                                   "if new.historico like '%Lanç. Autom.%' then signal sqlstate '45000' set message_text='falha'; end if; end"));
    // Inserted with the trigger active, which does not matter because its history lacks the
    // phrase. Of the two parts of the difference, the one carrying the automatic text fails.
    const QString r = entrada(QStringLiteral("1"), 100, hoje);
    lista(QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(r));
    ASSERT_TRUE(modulo->IniciaEdicao());
    digita("ValorReal", QStringLiteral("110"));
    PedidoDiferenca p;
    p.destino = QStringLiteral("Pago");
    p.secundario = QStringLiteral("JUROS");
    EXPECT_FALSE(ops->SigaDiferenca(p));
    // The source keeps its type and kind, and the 110 typed into the edit was not saved either.
    EXPECT_EQ(coluna(r, QStringLiteral("concat_ws('|',tipo,tipolancamento,cast(ifnull(valorreal,0) as double))")), QStringLiteral("1|NORMAL|0"));
    // The two receivables of the custody part are still in the table, so type 2 is excluded from
    // the count.
    EXPECT_EQ(um(QStringLiteral("select count(*) from recpag where recno<>") + r + QStringLiteral(" and tipo<>'2'")), QStringLiteral("0"));
}
