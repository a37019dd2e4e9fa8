// The sales screen's vocabulary without a window: what each kind writes into
// the data module's settings, how a number finds its kind, the list and line
// texts and the command rules.
#include "movement/ComandosMovimento.h"
#include "movement/DefinicaoTipos.h"
#include "movement/ListaMovimento.h"
#include "support/DireitosTeste.h"

namespace {

// Fixture for rules that need no window. DefineTipo fills cfg and returns the screen state for a
// kind; the text builders then read cfg, so most tests choose a kind first and check the resulting
// text afterwards.
class DefinicaoTiposTeste : public DireitosTeste {
protected:
    // Replaces the whole list, so a right left out of the call is no longer held.
    void direitos(const QStringList& l) { proceda().ListaDireitos = l; }
    // GoogleTest builds a new fixture for each test, so cfg starts fresh there. Within a test it
    // carries over from one DefineTipo call to the next, which the tests on leftovers and line
    // order depend on.
    ConfiguracaoMovimento cfg;
};

TEST_F(DefinicaoTiposTeste, EachKindWritesItsCodeTablesAndCaption) {
    // Expected values for one kind. The pointers refer to string literals, which outlive the
    // table.
    struct Caso {
        const char16_t *tipo, *codigo, *tabela, *detalhe, *legenda, *lateral, *parte;
        ParteMovimento regra;
    };
    // The kinds with codes 3, 0 and C live in os and osdet; the others listed use venda and
    // vendadet.
    const Caso casos[] = {
        {u"Venda", u"1", u"venda", u"vendadet", u"Venda de Produtos (Qtde Itens=", u"VENDAS", u"Cliente [F3]", ParteMovimento::Cliente},
        {u"Compra", u"2", u"venda", u"vendadet", u"Compra de Produtos (Qtde Itens=", u"COMPRAS", u"Fornecedor [F3]", ParteMovimento::Fornecedor},
        {u"Orçamento", u"3", u"os", u"osdet", u"Orçamento para Cliente (Qtde Itens=", u"ORÇAR", u"Cliente [F3] Potencial [F4]", ParteMovimento::Cliente},
        {u"Ordem de Serviço", u"0", u"os", u"osdet", u"Ordem de Serviço (Qtde Itens=", u"SERVIÇO", u"Cliente [F3]", ParteMovimento::Cliente},
        {u"Orçamento Cancelado", u"C", u"os", u"osdet", u"Orçamento Cancelado (Qtde Itens=", u"ORÇ.CANCEL", u"Cliente [F3]", ParteMovimento::Cliente},
        {u"Saída Interna", u"5", u"venda", u"vendadet", u"Saída Interna (Qtde Itens=", u"INTERNO", u"Cliente [F3] Destino", ParteMovimento::Cliente},
        {u"Grade Saída", u"M", u"venda", u"vendadet", u"Grade Saída (Qtde Itens=", u"GRADE\n\nSAI", u"", ParteMovimento::Oculta},
        {u"Expedição", u"E", u"venda", u"vendadet", u"Expedição (Qtde Itens=", u"EXPEDIR", u"Cliente", ParteMovimento::SemRegra},
    };
    for (const Caso& c : casos) {
        const QString tipo = QString::fromUtf16(c.tipo);
        // Adds the kind's name to any failure below, since all cases share the same assertions.
        SCOPED_TRACE(tipo.toStdString());
        const EstadoTipoTela e = DefineTipo(cfg, tipo, false);
        // Asserted because e.tipo is dereferenced further down; a kind that is not found ends the
        // test here instead of crashing it.
        ASSERT_NE(e.tipo, nullptr);
        EXPECT_EQ(cfg.TextoTipo, tipo);
        EXPECT_EQ(cfg.TipoMovimento, QString::fromUtf16(c.codigo));
        EXPECT_EQ(cfg.TabelaMovimento, QString::fromUtf16(c.tabela));
        EXPECT_EQ(cfg.TabelaDetalhe, QString::fromUtf16(c.detalhe));
        EXPECT_EQ(e.legenda, QString::fromUtf16(c.legenda));
        EXPECT_EQ(e.rotuloLateral, QString::fromUtf16(c.lateral));
        EXPECT_EQ(e.rotuloParte, QString::fromUtf16(c.parte));
        EXPECT_EQ(e.tipo->parte, c.regra);
        // The list limit and order column are the same for every kind in the table, whatever the
        // previous one left in cfg.
        EXPECT_EQ(cfg.LimiteLista, 10);
        EXPECT_EQ(cfg.ColunaOrdem, 5);
    }
}

TEST_F(DefinicaoTiposTeste, HistoryDisablesEveryEditingCommandWhateverTheRights) {
    // This right is not specific to a kind, so it is added apart from those gathered from the
    // definitions.
    QStringList todos{QStringLiteral("movimentolancarpagamento")};
    // Gathers the four editing rights of every kind, in lower case like the names the other tests
    // put in the list.
    for (const auto& d : DefinicoesTipos())
        for (const QString& k : {d.incluir, d.excluir, d.pagamento, d.alterar}) todos << k.toLower();
    // With every editing right granted, a refusal below can only come from the history flag.
    direitos(todos);
    for (const auto& d : DefinicoesTipos()) {
        SCOPED_TRACE(d.nome.toStdString());
        const EstadoTipoTela e = DefineTipo(cfg, d.nome, true);
        // The state carries the name of a right rather than a yes or no, and DireitoLiberado turns
        // it into the answer.
        EXPECT_FALSE(DireitoLiberado(e.incluir));
        EXPECT_FALSE(DireitoLiberado(e.excluir));
        EXPECT_FALSE(DireitoLiberado(e.pagamento));
        EXPECT_FALSE(e.gravarHabilitado);
        EXPECT_FALSE(e.cancelarHabilitado);
        // History swaps both tables together: os and osdet become oshst and osdethst, and the rest
        // go to movihst and dethst. Mixing the pairs would show headers with another table's
        // lines.
        EXPECT_EQ(cfg.TabelaMovimento, d.tabela == u"os" ? QStringLiteral("oshst") : QStringLiteral("movihst"));
        EXPECT_EQ(cfg.TabelaDetalhe, d.tabela == u"os" ? QStringLiteral("osdethst") : QStringLiteral("dethst"));
    }
    // Live, the same user may include a sale.
    EXPECT_TRUE(DireitoLiberado(DefineTipo(cfg, QStringLiteral("Venda"), false).incluir));
}

TEST_F(DefinicaoTiposTeste, ACancelledQuotationKeepsNothingOfThePreviousKind) {
    // The rights of a sale, so that the first DefineTipo switches on permissions that could leak
    // into the next kind.
    direitos({QStringLiteral("vendaincluir"), QStringLiteral("vendaexcluir"), QStringLiteral("vendaalterar"),
              QStringLiteral("vendavalor"), QStringLiteral("vendamudaantigo"), QStringLiteral("movimentolancarpagamento")});
    DefineTipo(cfg, QStringLiteral("Venda"), false);
    // Proves the flag really was on; without this the false expected later would show nothing.
    ASSERT_TRUE(cfg.PodeAlterar);
    // Uses the same cfg on purpose, without resetting it.
    const EstadoTipoTela e = DefineTipo(cfg, QStringLiteral("Orçamento Cancelado"), false);
    EXPECT_EQ(cfg.TipoMovimento, QStringLiteral("C"));
    EXPECT_EQ(cfg.TabelaMovimento, QStringLiteral("os"));
    EXPECT_TRUE(cfg.DireitoExcluir.isEmpty());
    EXPECT_FALSE(cfg.PodeAlterar);
    EXPECT_FALSE(cfg.PodeAlterarValor);
    EXPECT_FALSE(cfg.PodeMudarAntigo);
    // The payment command is refused too, although the user holds movimentolancarpagamento.
    for (const QString& k : {e.incluir, e.excluir, e.pagamento}) EXPECT_FALSE(DireitoLiberado(k));
    EXPECT_FALSE(e.gravarHabilitado);
}

TEST_F(DefinicaoTiposTeste, LineOrderChangesOnlyForTheKindsThatSetIt) {
    // A starting order that none of the kinds below sets, so the first step shows that Venda
    // leaves it alone.
    cfg.OrdemDetalhe = QStringLiteral("Codigo");
    // The sequence matters, as each step starts from the order the previous one left. Compra and
    // Transportes set Recno and Orçamento sets LucroPresumido, while Venda and Perdas keep what
    // they find. Venda appears twice to show it keeping two different orders.
    const std::pair<const char16_t*, const char16_t*> passos[] = {
        {u"Venda", u"Codigo"}, {u"Compra", u"Recno"}, {u"Venda", u"Recno"},
        {u"Orçamento", u"LucroPresumido"}, {u"Perdas", u"LucroPresumido"}, {u"Transportes", u"Recno"}};
    for (const auto& [tipo, ordem] : passos) {
        DefineTipo(cfg, QString::fromUtf16(tipo), false);
        EXPECT_EQ(cfg.OrdemDetalhe, QString::fromUtf16(ordem)) << QString::fromUtf16(tipo).toStdString();
    }
}

TEST_F(DefinicaoTiposTeste, ANumberFindsItsKindByPrefixInTheFixedOrder) {
    const std::pair<const char16_t*, const char16_t*> casos[] = {
        {u"OS-00000012/24", u"Ordem de Serviço"},
        {u"VN-00000001/24 OS-00000002/24", u"Venda"},  // VN- is tested before OS-
        {u"CP-00000031/24", u"Compra"},
        {u"OC-00000003/24", u"Orçamento Cancelado"},
        {u"RC-00000001/24", u"Reserva Cancelada"},
        {u"123", u""},
    };
    // The number is added to the message because the loop has no trace of its own.
    for (const auto& [numero, tipo] : casos)
        EXPECT_EQ(TipoDoNumero(QString::fromUtf16(numero)), QString::fromUtf16(tipo)) << QString::fromUtf16(numero).toStdString();
}

TEST_F(DefinicaoTiposTeste, KindsOfferedFollowTheListRightsAndTheAlternativeNames) {
    direitos({QStringLiteral("compraver"), QStringLiteral("osver"), QStringLiteral("internoentver")});
    // Ordem de Serviço comes last although its right was given second, so the order does not
    // follow the user's list of rights.
    EXPECT_EQ(TiposOferecidos(), (QStringList{"Compra", "Entrada Interna", "Ordem de Serviço"}));
    EXPECT_EQ(TipoInicial(TiposOferecidos()), QStringLiteral("Compra"));
    // Ordem de Serviço is preferred over a kind listed before it; in the next case no such
    // preference applies and the first kind offered is taken.
    EXPECT_EQ(TipoInicial({"Perdas", "Ordem de Serviço"}), QStringLiteral("Ordem de Serviço"));
    EXPECT_EQ(TipoInicial({"Perdas", "Locação"}), QStringLiteral("Perdas"));

    // NomeModulo is a global, saved here and restored at the end so that later tests do not run
    // with the alternative names.
    const QString modulo = NomeModulo;
    NomeModulo = QStringLiteral("ZELVARCASTELLANY");
    // The rights have not changed: the one that offered Entrada Interna now offers it under the
    // other name.
    EXPECT_TRUE(TiposOferecidos().contains(QStringLiteral("Transferência Entrada")));
    const EstadoTipoTela e = DefineTipo(cfg, QStringLiteral("Transferência Entrada"), false);
    EXPECT_EQ(cfg.TipoMovimento, QStringLiteral("4"));
    EXPECT_EQ(e.legenda, QStringLiteral("Transferência Entrada (Qtde Itens="));
    EXPECT_EQ(e.rotuloParte, QStringLiteral("Cliente [F3]"));
    // Maps the alternative name back to the ordinary one, so code that expects the ordinary name
    // can still find the kind.
    EXPECT_EQ(TipoListagem(QStringLiteral("Transferência Entrada")), QStringLiteral("Entrada Interna"));
    NomeModulo = modulo;
}

// ---- list and line texts ----------------------------------------------------------------

TEST_F(DefinicaoTiposTeste, ListStatementCarriesFilterIncludedMovementsOrderAndLimit) {
    DefineTipo(cfg, QStringLiteral("Venda"), false);
    ParametrosLista p;
    // With default parameters the statement is limited to the LimiteLista of 10 that DefineTipo
    // has just set.
    EXPECT_EQ(MontaMovimento(cfg, p),
              QStringLiteral("select distinct venda.* from venda where Tipo='1' order by data desc limit 0,10"));
    // Two movements included since the kind was chosen.
    cfg.MovimentosIncluidos = QStringLiteral("venda.recno='7' or venda.recno='8'");
    // Ten plus the two included movements, so showing them does not push two others off the list.
    cfg.LimiteLista = 12;
    cfg.FiltroMovimento = QStringLiteral("cliente='JOSE'");
    // The included movements are joined with "or" after the filter. As "and" binds tighter, they
    // appear even when their customer is not JOSE, and the parentheses keep their own conditions
    // together.
    EXPECT_EQ(MontaMovimento(cfg, p), QStringLiteral("select distinct venda.* from venda where Tipo='1' and cliente='JOSE'"
                                                     " or (venda.recno='7' or venda.recno='8') order by data desc limit 0,12"));
    p.mostrar10 = false;
    EXPECT_TRUE(MontaMovimento(cfg, p).endsWith(QStringLiteral("order by data desc")));
    // An item filter leaves the included movements out.
    cfg.FiltroItens = QStringLiteral("select distinct venda.* from venda inner join vendadet on vendadet.numero=venda.numero"
                                     " where venda.tipo='1'");
    // The item filter supplies the whole beginning of the statement, and filtroAtivo adds the
    // movement filter after it.
    p.filtroItensEmUso = true;
    p.filtroAtivo = true;
    // The date is qualified with the table name because the joined line table has a data column
    // too. There is no limit, as mostrar10 is still off from the step above.
    EXPECT_EQ(MontaMovimento(cfg, p), cfg.FiltroItens + QStringLiteral(" and cliente='JOSE' order by venda.data desc"));
    // The counting statement is made from the list statement: the column list gives way to a count
    // and the ordering is dropped, while the joins and conditions stay. The space before the
    // removed "order by" remains and is part of the comparison.
    EXPECT_EQ(ContaMovimentos(MontaMovimento(cfg, p), cfg.TabelaMovimento),
              QStringLiteral("select count(venda.recno) from venda inner join vendadet on vendadet.numero=venda.numero"
                             " where venda.tipo='1' and cliente='JOSE' "));
}

TEST_F(DefinicaoTiposTeste, LinesQueryTakesTheKindsTableAndOrder) {
    DefineTipo(cfg, QStringLiteral("Compra"), false);
    // No order is passed, so the Recno that Compra left in cfg is used. The run of spaces before
    // "order by" is part of the text compared.
    EXPECT_EQ(MontaDetalhe(cfg, QStringLiteral("LOJA"), QStringLiteral("CP-00000001/24"), QString()),
              QStringLiteral("select * from vendadet where empresa='LOJA' and numero='CP-00000001/24'   order by Recno"));
    // Without a number there are no lines to show, and "limit 0,0" still yields a result with the
    // table's columns but no rows.
    EXPECT_EQ(MontaDetalhe(cfg, QStringLiteral("LOJA"), QString(), QStringLiteral("Codigo")),
              QStringLiteral("select * from vendadet limit 0,0"));
    DefineTipo(cfg, QStringLiteral("Orçamento"), false);
    // Unlike Compra, a quotation with no order passed gets an empty result even though a number is
    // given; the next case passes the order and gets the lines.
    EXPECT_EQ(MontaDetalhe(cfg, QStringLiteral("LOJA"), QStringLiteral("OR-1"), QString()),
              QStringLiteral("select * from osdet limit 0,0"));
    // The quote in the company name is escaped with a backslash so that it cannot end the SQL
    // string.
    EXPECT_EQ(MontaDetalhe(cfg, QStringLiteral("L'X"), QStringLiteral("OR-1"), QStringLiteral("LucroPresumido")),
              QStringLiteral("select * from osdet where empresa='L\\'X' and numero='OR-1'   order by LucroPresumido"));
    EXPECT_EQ(MontaOrdem(QStringLiteral("nomecliente")), QStringLiteral("cliente"));
    // The old figures are replaced in place, 3 by 2 and 9 by 14, so refreshing a caption does not
    // pile up suffixes.
    EXPECT_EQ(LegendaComItens(QStringLiteral("Venda de Produtos (Qtde Itens=3) (Total 9 registros use filtro)"), 2, false, 14),
              QStringLiteral("Venda de Produtos (Qtde Itens=2) (Total 14 registros use filtro)"));
    // A caption fresh from DefineTipo ends at the equals sign. The count completes it, and the
    // history mark goes between the count and the total.
    EXPECT_EQ(LegendaComItens(QStringLiteral("Compra de Produtos (Qtde Itens="), 0, true, 1),
              QStringLiteral("Compra de Produtos (Qtde Itens=0) [ Histórico ] (Total 1 registros use filtro)"));
}

TEST_F(DefinicaoTiposTeste, PercentageDiscountSetsTheTotalDiscountUnlessPaid) {
    // 10% of 90 is 9, answered as text with a decimal comma.
    ResultadoPercentual r = AplicaPercentualDesconto(90, 0, QStringLiteral("10"), false, QStringLiteral("VN-1"));
    EXPECT_TRUE(r.altera);
    EXPECT_EQ(r.descontoTotal, QStringLiteral("9,00"));
    // Same figures, but paid: the discount stays as it was, and mostrado returns to the percentage
    // in force, 0,00, so the field does not keep the refused 10.
    r = AplicaPercentualDesconto(90, 0, QStringLiteral("10"), true, QStringLiteral("VN-1"));
    EXPECT_FALSE(r.altera);
    EXPECT_TRUE(r.recusado);
    EXPECT_EQ(r.mostrado, QStringLiteral("0,00"));
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("referentes a [VN-1] no módulo financeiro.")));
    // The shown percentage typed again changes nothing.
    EXPECT_FALSE(AplicaPercentualDesconto(90, 10, QStringLiteral("10,00"), false, QString()).altera);
    // The 90 is already net of the discount, so the base is 90 + 10 = 100 and the percentage is
    // 10; measured on 90 alone it would be 11,11.
    EXPECT_EQ(PercentualDesconto(90, 10), QStringLiteral("10,00"));
}

// ---- command rules ------------------------------------------------------------------------

TEST_F(DefinicaoTiposTeste, DeletionStepsInTheirOrder) {
    struct Caso {
        const char* nome;
        DadosExclusao d;
        PassoExclusao passo;
    };
    // Starts each case from the defaults plus a number and description, so a row states only what
    // makes it different.
    auto dados = [](auto f) {
        DadosExclusao d;
        d.numero = QStringLiteral("VN-1");
        d.descricao = QStringLiteral("ARROZ");
        f(d);
        return d;
    };
    // Several rows meet two conditions to fix which is tested first: paid lines are refused before
    // the disabled button is noticed, an electronic invoice is refused before the link in placa is
    // considered, and an empty grid is reported before confirmation is asked. A link prompts a
    // question for a whole movement, not for a line.
    const Caso casos[] = {
        {"paid lines", dados([](DadosExclusao& d) { d.linhas = true; d.temReceber = true; d.excluirHabilitado = false; }), PassoExclusao::Recusa},
        {"button off", dados([](DadosExclusao& d) { d.excluirHabilitado = false; }), PassoExclusao::Nada},
        {"invoice", dados([](DadosExclusao& d) { d.notaEletronica = true; d.placa = QStringLiteral("SI-2"); }), PassoExclusao::Recusa},
        {"transfer link", dados([](DadosExclusao& d) { d.placa = QStringLiteral("EI-00000002/24"); }), PassoExclusao::PerguntaVinculo},
        {"link on a line", dados([](DadosExclusao& d) { d.linhas = true; d.placa = QStringLiteral("EI-2"); }), PassoExclusao::Exclui},
        {"empty grid", dados([](DadosExclusao& d) { d.gradeVazia = true; d.confirma = true; }), PassoExclusao::Vazio},
        {"confirm", dados([](DadosExclusao& d) { d.confirma = true; }), PassoExclusao::Pergunta},
        {"at once", dados([](DadosExclusao&) {}), PassoExclusao::Exclui},
    };
    for (const Caso& c : casos) EXPECT_EQ(PlanejaExclusao(c.d).passo, c.passo) << c.nome;
    // Copies the paid case before the rights change. The cases here and below are picked by
    // position, so inserting a row earlier in the table would shift them.
    DadosExclusao pago = casos[0].d;
    direitos({QStringLiteral("vendamudavendapaga")});
    // With the right, the paid check no longer refuses and the plan moves on to the next test,
    // where the disabled button still stops the deletion.
    EXPECT_EQ(PlanejaExclusao(pago).passo, PassoExclusao::Nada) << "the right lets paid lines through";
    EXPECT_EQ(PlanejaExclusao(casos[6].d).mensagem, QStringLiteral(", deseja excluir VN-1 ?"));
    // The answer is the refusal text itself; an empty one, as for Venda below, means history is
    // available for that kind.
    EXPECT_EQ(RecusaHistorico(QStringLiteral("Orçamento")),
              QStringLiteral(" não é possível existir Histórico de Orçamento ou Pré-Pedido !!!"));
    EXPECT_TRUE(RecusaHistorico(QStringLiteral("Venda")).isEmpty());
    // The first argument decides here: when it is false, insertion is refused even though the
    // other two are true.
    EXPECT_FALSE(InsercaoPermitida(false, true, true));
    EXPECT_TRUE(InsercaoPermitida(true, true, true));
}

}  // namespace
