// What each kind shows on the sales screen, and who may delete its lines.
#include "movement/LayoutTipos.h"
#include "support/DireitosTeste.h"

namespace {

// Pins down what LayoutDoTipo and RegraExclusaoItem answer for each kind of movement. LayoutDoTipo
// takes a kind and an OpcoesLayout and gives back a LayoutTela, whose buttons, header columns,
// line columns and labels the tests query; RegraExclusaoItem turns a kind and the delete control's
// state into two flags. Both also depend on the rights in proceda().ListaDireitos, state that
// outlives a single call. A test therefore assigns the whole list before the checks that need it,
// and checks placed earlier count on the fixture's starting rights.
class LayoutTiposTeste : public DireitosTeste {
protected:
    // Only the module name is set, and the other options keep their defaults, so a test turns on
    // just what it examines. The name matters: under another module the Venda layout loses BtNfe,
    // as the last check on the options shows.
    OpcoesLayout opcoes() const {
        OpcoesLayout o;
        o.modulo = QStringLiteral("ZELVAR CAIXA");
        return o;
    }
};

// Splits a table cell at its spaces. Empty parts are skipped, so an empty cell gives an empty list
// and its loop checks nothing. Label texts contain spaces themselves and must not go through here.
QStringList L(const char* s) { return QString::fromUtf8(s).split(u' ', Qt::SkipEmptyParts); }

// Each row is a partial statement about a kind: a name in neither the shown nor the hidden cell is
// not checked. The options are the defaults and no right is granted here, so columns that need a
// right, such as comissao in Venda, stand in the hidden cells.
TEST_F(LayoutTiposTeste, EveryKindShowsItsButtonsColumnsAndLabels) {
    struct Caso {
        // The cells go in pairs, shown then hidden, for buttons, header columns and line columns;
        // the label's name and its expected text close the row. The initialisers are positional,
        // so a new field in the middle would shift the cells of each row.
        const char *tipo, *botoes, *semBotoes, *cab, *semCab, *lin, *semLin, *rotulo, *texto;
    };
    // botões / cabeçalho / linhas que a espécie mostra e esconde, e um rótulo dela
    const Caso casos[] = {
        {"Venda", "BtEntrega BtGrade BtBoleto BtSerie BtCancelaVenda BtExpedicao BtValidade BtNfe BtNfc", "BtClonar BtTransfere",
         "placa serie cliente", "comissao", "reducaobase icms sittrib ipi vendedor mva icmssubstituicao", "lote comissao natureza",
         "LbSerieCp", "Serial da Venda"},
        {"Consumo", "BtGrade BtNfe", "BtVidro BtSerie", "serie placa", "", "icms sittrib", "ipi vendedor", "LbFrete", "  Frete em R$"},
        {"Reserva", "BtKit", "BtVidro BtFornecedor BtBoleto BtNfe", "pedidofim", "nf modelo serie placa natureza", "",
         "icms sittrib mva", "LbIcmsFrete", "  Icms Frete em R$"},
        {"Reserva Cancelada", "", "BtVidro BtNfe", "pedidofim", "nf", "", "icms", "LbIcmsFrete", "  Icms Frete em R$"},
        {"Pedido para Fornecedor", "BtClonar", "BtBoleto BtNfe", "", "", "qtd_cancelado ipi vlipi ipicst sittrib icms lote", "",
         "", ""},
        {"Entrada Interna", "PnChaveAcesso BtGrade BtSerie BtTransfere BtNfe", "PnRecibo", "placa serie", "destinatario",
         "reducaobase icms icmssubstituicao mva", "empresabaixa", "", ""},
        {"Expedição", "", "PnRecibo", "placa nf modelo", "natureza total", "lucropresumido", "sittrib desconto precovenda total",
         "", ""},
        {"Cancelada", "", "PnRecibo BtValidade", "serie", "", "icms vendedor", "", "", ""},
        {"Venda Consignada", "BtBoleto BtGrade BtValidade BtClonar DbFrete QtConsignacaoDevolvida VlConsignacaoTotal BtNfe",
         "BtHistorico", "placa destinatario dataretorno natureza serie", "",
         "inicioservico terminoservico natureza dias qtdedev qtdeatual totalatual vendedor", "", "LbIcmsFrete",
         "  Total Devolvido R$"},
        {"Locação", "BtBoleto BtValidade BtClonar QtConsignacaoDevolvida", "BtHistorico BtGrade", "destinatario natureza serie",
         "", "inicioservico dias qtdedev vendedor", "", "LbIcmsFrete", "  Total Devolvido R$"},
        {"Teste", "BtClonar BtClientePotencial", "BtNfe BtVidro BtKit BtPisCofins DbAcrescimo BtHistorico DbFrete",
         "pedidoinicio pedidofim", "emissao nf total placa", "codigo descricao qtde", "precovenda total lote vendedor", "", ""},
        {"Compra", "BtImposto PnChaveAcesso BtGrade BtCapturaXmlCompra BtSerie BtEtiqueta CalcularPreco BtValidade BtTransfere",
         "", "serie", "",
         "valorfrete despesaaduaneira valorimportacao reducaobase lote icmssubstituicao mva totalimposto cpprecoliquido icms",
         "cpprecovenda cpmargemlucro empresabaixa", "", ""},
        {"Frete / Remessa", "PnChaveAcesso", "", "serie placa", "", "ipi mva valorfrete sittrib reducaobase icms",
         "vlipi natureza", "", ""},
        {"Transportes", "", "", "destinatario serie placa", "", "sittrib icms classificacaofiscal", "", "", ""},
        {"Compra Consignada", "BtGrade BtValidade DbFrete", "", "serie", "placa",
         "sittrib ipi vlipi ipicst lote icmssubstituicao mva icms", "", "", ""},
        {"Ordem de Serviço", "BtExpedicao BtGrade BtBoleto BtClonar BtNfeSe BtNfe", "", "situacao tiposervico serie placa", "km",
         "icms sittrib inicioservico terminoservico vendedor", "lote lucropresumido reducaobase ipi", "LbFrete", "  % IRRF "},
        {"Orçamento", "AtividadePotencial PnRecibo BtClientePotencial BtClonar BtRecPagExcluir", "BtHistorico", "placa nf",
         "km", "reducaobase lote sittrib icms ipi vendedor classificacaofiscal lucropresumido altura",
         "situacao inicioservico empresabaixa", "", ""},
        {"Orçamento Cancelado", "", "BtHistorico BtKit", "placa nf", "", "lucropresumido", "", "", ""},
        {"Pré-Pedido", "BtBoleto BtNfe", "BtHistorico", "serie nf", "", "qtd_cancelado vendedor lote lucropresumido", "", "", ""},
        {"Saída Interna", "BtEntrega BtGrade BtSerie BtTransfere BtNfe", "", "placa destinatario serie", "",
         "reducaobase vendedor icms", "comissao", "", ""},
        {"Perdas", "BtGrade", "BtFornecedor", "natureza vendedor nf serie", "", "motivoperda lote reducaobase icms",
         "desconto vldesconto acrescimo", "", ""},
        {"Grade Saída", "BtGrade", "PnRecibo BtPisCofins BtVidro BtFornecedor", "empresa numero",
         "cliente natureza modelo vendedor nf serie", "codigo", "mva lucropresumido desconto vldesconto acrescimo", "", ""},
        {"Grade Entrada", "BtGrade", "PnRecibo", "", "cliente nf", "", "desconto", "", ""},
        {"Pedido Cliente", "BtEntrega BtBoleto BtGrade BtSerie BtValidade BtNfe", "", "serie placa", "status",
         "reducaobase vendedor icms", "", "", ""},
        {"Devolução do Cliente", "BtGrade PnChaveAcesso BtSerie BtValidade BtNfe", "PnRecibo",
         "tipoemissaonota serie comissao vlcomissao", "", "icms vendedor comissao vlcomissao reducaobase", "valorfrete", "", ""},
        {"Devolução para Fornecedor", "BtGrade BtSerie BtValidade DbFrete BtNfe", "PnRecibo", "serie", "",
         "valorfrete icms reducaobase", "", "", ""},
        {"Devolução Venda Consignada", "BtGrade", "PnRecibo", "natureza serie nf placa", "nfes", "icms ipi sittrib natureza", "",
         "", ""},
    };
    const OpcoesLayout o = opcoes();
    for (const Caso& c : casos) {
        const QString tipo = QString::fromUtf8(c.tipo);
        // The expectations do not stop the loop, so a single run can report several kinds. The
        // trace adds the kind to each failure, which otherwise names only the button or column.
        SCOPED_TRACE(c.tipo);
        const LayoutTela l = LayoutDoTipo(tipo, o);
        // The button cells also carry names such as PnRecibo, DbFrete and QtConsignacaoDevolvida;
        // mostra answers for panels and fields in the same way as for buttons.
        for (const QString& b : L(c.botoes)) EXPECT_TRUE(l.mostra(b)) << b.toStdString();
        for (const QString& b : L(c.semBotoes)) EXPECT_FALSE(l.mostra(b)) << b.toStdString();
        // Header and line columns are separate lists, and one name may differ between them:
        // natureza is shown in the header of Venda but hidden in its lines.
        const QStringList cab = l.colunasCabecalho(), lin = l.colunasLinhas();
        for (const QString& n : L(c.cab)) EXPECT_TRUE(cab.contains(n)) << "header " << n.toStdString();
        for (const QString& n : L(c.semCab)) EXPECT_FALSE(cab.contains(n)) << "header " << n.toStdString();
        for (const QString& n : L(c.lin)) EXPECT_TRUE(lin.contains(n)) << "line " << n.toStdString();
        for (const QString& n : L(c.semLin)) EXPECT_FALSE(lin.contains(n)) << "line " << n.toStdString();
        // An empty label name skips the check. The text is compared whole, spaces included: "  %
        // IRRF " for Ordem de Serviço has two leading spaces and a trailing one, and trimming
        // either side would fail.
        if (*c.rotulo) EXPECT_EQ(l.rotulos.value(QString::fromUtf8(c.rotulo)), QString::fromUtf8(c.texto));
    }
}

// Goes below visibility to the details of single columns: locked or free, label, format and
// position. The first half runs with the starting rights, and the rights and options are then
// varied one group at a time.
TEST_F(LayoutTiposTeste, ColumnDetailsOfTheCommonStateAndTheKinds) {
    const OpcoesLayout o = opcoes();
    LayoutTela venda = LayoutDoTipo(QStringLiteral("Venda"), o);
    EXPECT_TRUE(venda.linhas.value(QStringLiteral("total")).travada);
    EXPECT_EQ(venda.linhas.value(QStringLiteral("descricao")).rotulo, QStringLiteral("Descrição Resumida do Produto [F3]"));
    // The lock is read from the column's entry in cabecalho, although colunasCabecalho leaves
    // comissao out for Venda under these same options.
    EXPECT_TRUE(venda.cabecalho.value(QStringLiteral("comissao")).travada) << "without ComissaoAlterarPer";
    EXPECT_FALSE(venda.cabecalho.value(QStringLiteral("placa")).travada) << "Venda frees the object";
    // The order list also places hidden columns: Venda does not show lote here, yet it holds index
    // 18, the nineteenth place counting from zero. Inserting a column before it moves this number.
    EXPECT_EQ(venda.ordemLinhas.indexOf(QStringLiteral("lote")), 18);

    LayoutTela compra = LayoutDoTipo(QStringLiteral("Compra"), o);
    EXPECT_FALSE(compra.linhas.value(QStringLiteral("total")).travada) << "a typed total recomputes the price";
    EXPECT_TRUE(compra.linhas.value(QStringLiteral("precovenda")).formato.isEmpty());
    EXPECT_FALSE(compra.freteNoCabecalho);

    LayoutTela orcamento = LayoutDoTipo(QStringLiteral("Orçamento"), o);
    // The first visible column is asked for with value(0), which gives an empty string on an empty
    // list, so a layout without columns fails the comparison instead of ending the run.
    EXPECT_EQ(orcamento.colunasLinhas().value(0), QStringLiteral("lucropresumido"));
    // The same column name can carry another caption in one kind: in a quote lucropresumido leads
    // the lines under the caption of an item, and altura below is captioned as a quantity to
    // convert.
    EXPECT_EQ(orcamento.linhas.value(QStringLiteral("lucropresumido")).rotulo, QStringLiteral("Ítem"));
    EXPECT_EQ(orcamento.linhas.value(QStringLiteral("altura")).rotulo, QStringLiteral("Qtde Converter"));

    LayoutTela interna = LayoutDoTipo(QStringLiteral("Saída Interna"), o);
    // Index 7 is the eighth place in the header order, counted from zero.
    EXPECT_EQ(interna.ordemCabecalho.indexOf(QStringLiteral("placa")), 7);
    EXPECT_EQ(interna.cabecalho.value(QStringLiteral("placa")).rotulo, QStringLiteral("Vínculo"));
    EXPECT_TRUE(interna.cabecalho.value(QStringLiteral("destinatario")).travada);

    LayoutTela cancelado = LayoutDoTipo(QStringLiteral("Orçamento Cancelado"), o);
    // Walks the visible columns instead of a fixed list, so a column added later to the cancelled
    // quote must be locked too.
    for (const QString& n : cancelado.colunasLinhas()) EXPECT_TRUE(cancelado.linhas.value(n).travada) << n.toStdString();

    // Rights and options.
    proceda().ListaDireitos = {QStringLiteral("comissaoverper"), QStringLiteral("compraverprecovenda"),
                               QStringLiteral("emitirrecibo"), QStringLiteral("movimentoobjetoaltera")};
    // The assignment above replaces the whole list, so exactly these four rights hold from here to
    // the end of the test. With them the header of Venda gains comissao, which the table of kinds
    // expects hidden.
    EXPECT_TRUE(LayoutDoTipo(QStringLiteral("Venda"), o).colunasCabecalho().contains(QStringLiteral("comissao")));
    // Enabled is a separate question from shown. With the same rights in force the receipt button
    // is enabled for Venda and, in the next check, not for Compra, so the kind decides as well as
    // the right.
    EXPECT_TRUE(LayoutDoTipo(QStringLiteral("Venda"), o).habilitado(QStringLiteral("BtRecPagRecibo")));
    EXPECT_FALSE(LayoutDoTipo(QStringLiteral("Compra"), o).habilitado(QStringLiteral("BtRecPagRecibo")));
    // The table of kinds lists cpprecovenda as hidden for Compra; the options are unchanged, so
    // the rights alone bring it in.
    EXPECT_TRUE(LayoutDoTipo(QStringLiteral("Compra"), o).colunasLinhas().contains(QStringLiteral("cpprecovenda")));
    EXPECT_FALSE(LayoutDoTipo(QStringLiteral("Consumo"), o).cabecalho.value(QStringLiteral("placa")).travada);

    // A copy, so that o keeps both switches off for the module check further down.
    OpcoesLayout st = o;
    st.EstoqueIcmsSubstituicao = true;
    st.loteExiste = true;
    const QStringList vendaSt = LayoutDoTipo(QStringLiteral("Venda"), st).colunasLinhas();
    // The substitution option works in opposite directions by kind. Venda loses icmssubstituicao
    // and mva, which it shows by default, while Compra below still has them.
    for (const char* n : {"icmssubstituicao", "mva", "lucropresumido"}) EXPECT_FALSE(vendaSt.contains(QLatin1String(n))) << n;
    // By default lote is hidden in Venda; with loteExiste set it becomes visible.
    EXPECT_TRUE(vendaSt.contains(QStringLiteral("lote")));
    const QStringList compraSt = LayoutDoTipo(QStringLiteral("Compra"), st).colunasLinhas();
    for (const char* n : {"icmssubstituicao", "mva"}) EXPECT_TRUE(compraSt.contains(QLatin1String(n))) << n;
    OpcoesLayout outro = o;
    // Copied from o and not from st, so the module name is the only difference from the options
    // under which Venda shows BtNfe.
    outro.modulo = QStringLiteral("ZELVAR ERP");
    EXPECT_FALSE(LayoutDoTipo(QStringLiteral("Venda"), outro).mostra(QStringLiteral("BtNfe")));
}

// The line columns the shop's settings turn on, whatever the kind shows;
// the emission time free only with its right.
TEST_F(LayoutTiposTeste, SettingsColumnsAndTheEmissionTimeRight) {
    OpcoesLayout o = opcoes();
    // The baseline is built before the options change, so each column found later can be put down
    // to the settings made below.
    const LayoutTela desligado = LayoutDoTipo(QStringLiteral("Venda"), o);
    for (const char* n : {"extra1", "extra2", "extra3", "nitemped", "xped", "qtderelacionada"})
        EXPECT_FALSE(desligado.colunasLinhas().contains(QLatin1String(n))) << n;
    EXPECT_TRUE(desligado.cabecalho.value(QStringLiteral("emissao")).travada);

    // The array counts from zero and the column names from one: extra[1] turns on extra2 and
    // nomeExtra[1] is its caption. Only this slot is on, so extra1 must stay hidden, which would
    // expose an index shifted by one.
    o.extra[1] = true;
    o.nomeExtra[1] = QStringLiteral("Cor");
    // One switch brings two line columns, xped and nitemped.
    o.pedidoCompra = true;
    o.unidadesRelacionadas = true;
    const LayoutTela venda = LayoutDoTipo(QStringLiteral("Venda"), o);
    const QStringList linhas = venda.colunasLinhas();
    EXPECT_TRUE(linhas.contains(QStringLiteral("extra2")));
    EXPECT_FALSE(linhas.contains(QStringLiteral("extra1")));
    EXPECT_EQ(venda.linhas.value(QStringLiteral("extra2")).rotulo, QStringLiteral("Cor"));
    EXPECT_EQ(venda.linhas.value(QStringLiteral("xped")).rotulo, QStringLiteral("N. Ped compra"));
    EXPECT_TRUE(linhas.contains(QStringLiteral("nitemped")));
    // The related quantity stands before the quantity, grey.
    EXPECT_EQ(linhas.indexOf(QStringLiteral("qtderelacionada")) + 1, linhas.indexOf(QStringLiteral("qtde")));
    EXPECT_TRUE(venda.linhas.value(QStringLiteral("qtderelacionada")).travada);
    // The service-order lines carry no customer's purchase order.
    const QStringList os = LayoutDoTipo(QStringLiteral("Ordem de Serviço"), o).colunasLinhas();
    // The same options object is used as for Venda, so the extra column follows the setting while
    // the purchase order columns also depend on the kind.
    EXPECT_TRUE(os.contains(QStringLiteral("extra2")));
    EXPECT_FALSE(os.contains(QStringLiteral("xped")));

    proceda().ListaDireitos = {QStringLiteral("movimentoemissaoalterar")};
    EXPECT_FALSE(LayoutDoTipo(QStringLiteral("Venda"), o).cabecalho.value(QStringLiteral("emissao")).travada);
}

// Each row grants at most one right and gives the delete control's state beforehand. The two
// results are checked apart because they can differ: Locação ends enabled while podeExcluirItem
// stays false.
TEST_F(LayoutTiposTeste, LineDeletionRightsPerKind) {
    struct Caso {
        const char *tipo, *direito;
        // The first flag is the input handed to RegraExclusaoItem; the other two are the expected
        // results.
        bool excluirHabilitado, habilitado, podeExcluirItem;
    };
    // The incoming state does not always survive. Compra without a right goes from enabled to
    // disabled, and with its own right from disabled to enabled, whereas Reserva without a right
    // keeps the true it was given.
    const Caso casos[] = {
        {"Perdas", "movimentoexcluiritem", true, false, false},  // the general right does not count
        {"Perdas", "perdaexcluiritem", false, true, true},
        {"Locação", "movimentoexcluiritem", false, true, false},  // accepted, and the flag stays off
        {"Venda", "movimentovendaexcluiritem", true, true, false},
        {"Compra", "movimentocompraexcluiritem", false, true, true},
        {"Compra", "", true, false, false},
        {"Transportes", "movimentotransportesexcluiritem", false, true, true},
        {"Pedido para Fornecedor", "movimentopedidofornecedorxcluiritem", false, true, true},
        {"Devolução Venda Consignada", "movimentodevolucaoconsignacaoexcluiritem", false, true, true},
        {"Reserva", "", true, true, true},  // no key: the delete right's state
        {"Teste", "movimentoexcluiritem", false, false, false},
    };
    for (const Caso& c : casos) {
        // Perdas and Compra each have two rows, so the trace needs the right beside the kind to
        // tell them apart.
        SCOPED_TRACE(std::string(c.tipo) + " " + c.direito);
        // An empty cell becomes an empty list, not a list holding one empty string. Assigning on
        // each pass also drops the right of the row before.
        proceda().ListaDireitos = *c.direito ? QStringList{QString::fromUtf8(c.direito)} : QStringList{};
        const ExclusaoItem e = RegraExclusaoItem(QString::fromUtf8(c.tipo), c.excluirHabilitado);
        EXPECT_EQ(e.habilitado, c.habilitado);
        EXPECT_EQ(e.podeExcluirItem, c.podeExcluirItem);
    }
    // A kind that does not free line deletion does not keep the previous kind's freedom.
    proceda().ListaDireitos = {QStringLiteral("movimentoexcluiritem")};
    // The order of these two calls is the point: Compra comes out free first, and Venda, asked
    // straight after with the same right and state, must not inherit it. Swapped, they would no
    // longer show that.
    EXPECT_TRUE(RegraExclusaoItem(QStringLiteral("Compra"), true).podeExcluirItem);
    EXPECT_FALSE(RegraExclusaoItem(QStringLiteral("Venda"), true).podeExcluirItem);
}

}  // namespace
