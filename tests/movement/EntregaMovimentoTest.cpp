// Deliveries, assembly items and occurrences of a sale, on the test server.

#include "AmbienteMovimento.h"
#include "movement/EntregaMovimento.h"
#include "platform/db/Consulta.h"
#include "schema/EsquemaSetores.h"
#include "schema/EsquemaTemporarias.h"
#include "support/ImprimeQString.h"

namespace {

// The server tests follow a chain of tables: a sale gets a delivery in etentrega, the delivery
// gets assembly items in etmontagem, and an item can have occurrences in etmanutencao and
// etfabrica. GravaEntrega saves the delivery and creates the items, while the Recusa functions
// check the links in reverse and return a reason or an empty text. PreparaNotaMontagem gathers
// items and customer for the assembly note. SqlEntregas turns a filter into the listing query,
// whose text is checked here without a server.
TEST(EntregaFiltro, TheDescriptionNamesEachFieldAndTheNumberIsMatchedWhole) {
    FiltroEntrega f;
    f.empresa = QStringLiteral("matriz");
    f.prazoInicio = QStringLiteral("01/02/2024");
    f.entregaFim = QStringLiteral("  /  /    ");  // blank: does not count
    QString d;
    const QString sql = SqlEntregas(f, &d);
    EXPECT_EQ(d, QStringLiteral("(empresa=MATRIZ)(prazo>=01/02/2024)"));
    EXPECT_EQ(TituloListagemEntrega(d), QStringLiteral("Listagem de entrega (empresa=MATRIZ)(prazo>=01/02/2024)"));
    EXPECT_TRUE(sql.contains(QStringLiteral("etentrega.prazoentrega>='2024-02-01'")));
    EXPECT_FALSE(sql.contains(QStringLiteral("dataentrega<=")));
    // A quote typed into a field stays text.
    f.cliente = QStringLiteral("D'AVILA");
    // The customer is matched by its beginning. Without the backslash the typed quote would end
    // the SQL string after the D.
    EXPECT_TRUE(SqlEntregas(f).contains(QStringLiteral("like 'D\\'AVILA%'")));
}

TEST(EntregaFiltro, OccurrenceKindsAndTypedDates) {
    EXPECT_TRUE(TipoOcorrenciaAceito(QStringLiteral("mal")));
    EXPECT_TRUE(TipoOcorrenciaAceito(QStringLiteral("Fábrica")));
    EXPECT_FALSE(TipoOcorrenciaAceito(QStringLiteral("Garantia")));
    EXPECT_FALSE(TipoOcorrenciaAceito(QString()));
}

class EntregaTeste : public AmbienteMovimento {
protected:
    void SetUp() override {
        AmbienteMovimento::SetUp();
        // A skip or failed ASSERT in the base SetUp returns from that function alone, so without
        // this check the declarations below would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"etentrega", "etmontagem", "etmanutencao", "etfabrica"})
            ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesSetores(), t))) << t;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesUsuarios(), "vendedor")));
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesTemporarias(), "tmp\\detalhe")));
    }
    // An empty code list gives a header without lines. Short and long descriptions differ, so a
    // test can tell which one was used.
    void venda(const QString& numero, const QStringList& codigos) {
        sql(QStringLiteral("insert into venda (numero, empresa, tipo, cliente) values ('%1','LOJA','1','JOSE')").arg(numero));
        for (const QString& c : codigos)
            sql(QStringLiteral("insert into vendadet (numero, empresa, tipo, codigo, descricao, detalhada, qtde, precovenda, total)"
                               " values ('%1','LOJA','1','%2','D %2','Longo %2',1,10,10)")
                    .arg(numero, c));
    }
    // A new delivery of the sale through the screen's dataset.
    QString novaEntrega(const QString& numero, const QString& prazo, const QString& montagem = QString()) {
        Consulta q(&rede());
        // The condition 1=0 brings the columns without any row, so the append starts from an empty
        // dataset.
        EXPECT_TRUE(AbreSql(q, rede(), QStringLiteral("select * from etentrega where 1=0")));
        q.anexa();
        q.campo(u"Empresa").define(QStringLiteral("LOJA"));
        q.campo(u"Numero").define(numero);
        if (!prazo.isEmpty()) q.campo(u"PrazoEntrega").define(prazo);
        if (!montagem.isEmpty()) q.campo(u"DataMontagem").define(montagem);
        // The 7 is the user id that reappears in id_usuario of the items. The result is the
        // delivery's recno, or empty when the save is refused.
        return GravaEntrega(q, QStringLiteral("7"));
    }
    // The listing is wrapped as a derived table to read numero alone, so SqlEntregas must not
    // select two columns under one name.
    QStringList numerosListados(const FiltroEntrega& f) {
        return banco().consulta(QStringLiteral("select numero from (") + SqlEntregas(f) + QStringLiteral(") x"));
    }
};

TEST_F(EntregaTeste, ADeliveryNeedsADeadlineAndItsAssemblyDateCreatesTheItemsOnce) {
    produto(QStringLiteral("M1"), 1);
    produto(QStringLiteral("M2"), 1);
    produto(QStringLiteral("C1"), 1);
    // The value montar marks a product for assembly. C1 stays without it, so the three sale lines
    // give two items.
    sql(QStringLiteral("update estoque set estoqueextra3='montar' where codigo like 'M%'"));
    venda(QStringLiteral("VN-12"), {QStringLiteral("M1"), QStringLiteral("C1"), QStringLiteral("M2")});
    apresentador_.limpa();
    EXPECT_TRUE(novaEntrega(QStringLiteral("VN-12"), QString()).isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("ANA, obrigatório colocar o prazo de entrega !!!")));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from etentrega")), QStringLiteral("0"));
    const QString e1 = novaEntrega(QStringLiteral("VN-12"), QStringLiteral("10/02/2024"), QStringLiteral("12/02/2024"));
    ASSERT_FALSE(e1.isEmpty());
    // concat_ws skips nulls, so a date left unsaved would shorten the text and fail the
    // comparison.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',empresa,numero,prazoentrega,datamontagem) from etentrega")),
              QStringLiteral("LOJA|VN-12|2024-02-10|2024-02-12"));
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(vendadet.codigo,'|',id_entrega,'|',id_usuario) from etmontagem "
                                              "join vendadet on vendadet.recno=id_vendadet order by etmontagem.recno")),
              (QStringList{QStringLiteral("M1|") + e1 + QStringLiteral("|7"), QStringLiteral("M2|") + e1 + QStringLiteral("|7")}));
    // A second delivery of the sale is allowed, and makes no second item.
    const QString e2 = novaEntrega(QStringLiteral("VN-12"), QStringLiteral("20/02/2024"), QStringLiteral("21/02/2024"));
    ASSERT_FALSE(e2.isEmpty());
    // M1 and M2 already have their items from e1, so the count stays 2 and e2 has none. The
    // deletion checks below depend on that.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from etmontagem")), QStringLiteral("2"));
    // A changed delivery writes only what changed.
    Consulta q(&rede());
    ASSERT_TRUE(AbreSql(q, rede(), QStringLiteral("select * from etentrega where recno=") + e2));
    // This runs after q was opened, so q still holds the old observacao. Writing the whole row
    // back would erase the new one.
    sql(QStringLiteral("update etentrega set observacao='outra estação' where recno=") + e2);
    // The starting values must be taken before any field changes, because GravaEntrega finds what
    // to write by comparing with them.
    const QHash<QString, QString> inicio = InicioEdicaoEntrega(q);
    q.edita();
    q.campo(u"DataEntrega").define(QStringLiteral("22/02/2024"));
    EXPECT_EQ(GravaEntrega(q, QStringLiteral("7"), &inicio), e2);
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',dataentrega,observacao) from etentrega where recno=") + e2),
              QStringLiteral("2024-02-22|outra estação"));

    // Deleting follows the chain the other way.
    const QString item = valor(QStringLiteral("select min(recno) from etmontagem"));
    // A non-empty text is the reason for refusing: e1 is held back by its assembly items, e2 has
    // none.
    EXPECT_FALSE(RecusaExcluirEntrega(e1).isEmpty());
    EXPECT_TRUE(RecusaExcluirEntrega(e2).isEmpty());
    sql(QStringLiteral("insert into etfabrica (id_montagem) values (") + item + u')');
    EXPECT_TRUE(RecusaExcluirMontagem(item).isEmpty()) << "factory occurrences do not hold an item back";
    // A maintenance occurrence does hold the item back, so the same call on the same item now
    // gives a reason.
    sql(QStringLiteral("insert into etmanutencao (id_montagem, tipo) values (") + item + QStringLiteral(",'Entrega')"));
    EXPECT_TRUE(RecusaExcluirMontagem(item).contains(QStringLiteral("existe assintência técnica associado")));
}

TEST_F(EntregaTeste, TheListingShowsTheNumberWholeAndFiltersByDriverAndFitterTogether) {
    sql(QStringLiteral("insert into vendedor (id_vendedor, apelido, tipo, empresa) values (101,'BETO','motorista','LOJA'),"
                       "(102,'TONHO','montador','LOJA'),(103,'BERTO','montador','LOJA')"));
    // All three numbers begin with VN-12, so a prefix match would list them all where the check
    // below expects one.
    for (const char* n : {"VN-12", "VN-120", "VN-1234"}) {
        venda(QString::fromLatin1(n), {});
        sql(QStringLiteral("insert into etentrega (empresa, numero, prazoentrega, id_motorista) values ('LOJA','%1','2024-02-10',101)")
                .arg(QLatin1String(n)));
    }
    FiltroEntrega f;
    f.numero = QStringLiteral("VN-12");
    f.empresa = QStringLiteral("LOJA");
    EXPECT_EQ(numerosListados(f), QStringList{QStringLiteral("VN-12")});
    // One item of VN-120 by TONHO, one of VN-1234 by BERTO.
    sql(QStringLiteral("insert into etmontagem (id_entrega, id_montador) select recno, 102 from etentrega where numero='VN-120'"));
    sql(QStringLiteral("insert into etmontagem (id_entrega, id_montador) select recno, 103 from etentrega where numero='VN-1234'"));
    FiltroEntrega g;
    // BE fits the driver of all three deliveries and TON the fitter of VN-120 alone, so both
    // conditions must hold together. Lower case still finds the names stored in capitals.
    g.motorista = QStringLiteral("be");
    g.montador = QStringLiteral("ton");
    QString d;
    EXPECT_EQ(banco().consulta(QStringLiteral("select numero from (") + SqlEntregas(g, &d) + QStringLiteral(") x")),
              QStringList{QStringLiteral("VN-120")});
    EXPECT_EQ(d, QStringLiteral("(motorista=BE)(montador=TON)"));
    g.montador = QStringLiteral("BER");
    // The driver filter stays from above. BER leaves BERTO, and so VN-1234, while JO fits the JOSE
    // that venda() gives each sale.
    g.cliente = QStringLiteral("JO");
    EXPECT_EQ(banco().consulta(QStringLiteral("select numero from (") + SqlEntregas(g) + QStringLiteral(") x")),
              QStringList{QStringLiteral("VN-1234")});
}

TEST_F(EntregaTeste, TheAssemblyNoteTakesTheAssembledLinesAndTheCustomersData) {
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesClientes(), "cliente")));
    sql(QStringLiteral("insert into cliente (fantasia, foneresidencial, celular, bairro, cep, endereco, numero, referencia) "
                       "values ('JOSE','3333-1111','9999-2222','Centro','01000-000','Rua A','45','Praça')"));
    venda(QStringLiteral("VN-12345"), {QStringLiteral("M1"), QStringLiteral("C1")});
    NotaMontagem nota;
    apresentador_.limpa();
    EXPECT_FALSE(PreparaNotaMontagem(QStringLiteral("LOJA"), QStringLiteral("VN-12345"), QStringLiteral("JOSE"), QString(),
                                     QString(), nota));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", necessário definir a data da montagem !!!")));
    EXPECT_FALSE(PreparaNotaMontagem(QStringLiteral("LOJA"), QStringLiteral("VN-12345"), QStringLiteral("JOSE"),
                                     QStringLiteral("12/02/2024"), QString(), nota));
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", não existem itens lançados para a montagem !!!")));
    // C1 belongs to the same sale but gets no item, so it must not reach the note.
    sql(QStringLiteral("insert into etmontagem (id_vendadet) select recno from vendadet where codigo='M1'"));
    ASSERT_TRUE(PreparaNotaMontagem(QStringLiteral("LOJA"), QStringLiteral("VN-12345"), QStringLiteral("JOSE"),
                                    QStringLiteral("12/02/2024"), QStringLiteral("TONHO"), nota));
    EXPECT_EQ(nota.numero, QStringLiteral("12345"));
    EXPECT_EQ(nota.telefones, QStringLiteral("3333-1111,9999-2222"));
    EXPECT_EQ(nota.endereco, QStringLiteral("Rua A 45"));
    EXPECT_EQ(nota.linhas, 1);
    EXPECT_EQ(banco().consulta(QStringLiteral("select concat(codigo,'|',detalhada) from detalhe")),
              QStringList{QStringLiteral("M1|Longo M1")});
    // A customer not found leaves the party blank.
    ASSERT_TRUE(PreparaNotaMontagem(QStringLiteral("LOJA"), QStringLiteral("VN-12345"), QStringLiteral("NINGUEM"),
                                    QStringLiteral("12/02/2024"), QString(), nota));
    // nota still held JOSE's data from the previous call, so the blanks show that old values are
    // cleared. An unknown customer is no refusal.
    EXPECT_TRUE(nota.nome.isEmpty());
    EXPECT_TRUE(nota.telefones.isEmpty());
}

TEST_F(EntregaTeste, ADateThatCannotBeReadIsToldAndLeftEmpty) {
    bool ok = true;
    EXPECT_TRUE(ConfereDataEntrega(QStringLiteral("31/02/2024"), false, &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Data Invalida !!!")));
    // 2024 is a leap year, so the date is accepted. The call must also set ok back to true after
    // the failure above.
    EXPECT_EQ(ConfereDataEntrega(QStringLiteral("29/02/2024"), false, &ok), QStringLiteral("29/02/2024"));
    EXPECT_TRUE(ok);
    // An untouched mask gives an empty text like a wrong date does; ok staying true is what tells
    // them apart.
    EXPECT_TRUE(ConfereDataEntrega(QStringLiteral("  /  /    "), false, &ok).isEmpty());
    EXPECT_TRUE(ok);
    // With the second argument true a time follows the date. The hour 25 rejects the whole value,
    // including its valid date.
    EXPECT_TRUE(ConfereDataEntrega(QStringLiteral("10/02/2024 25:00"), true, &ok).isEmpty());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("Data Hora Invalida !!!")));
}

}  // namespace
