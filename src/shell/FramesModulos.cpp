// The buttons of the module menus, one table per module, and the clicks of
// the stock and finance menus that do more than open a screen.

#include "core/Arquivos.h"
#include "common/telas/RotinasTela.h"
#include "core/Figuras.h"
#include "platform/ui/Formularios.h"
#include "core/Mensagem.h"
#include "core/Globais.h"
#include "platform/sys/Caminhos.h"
#include "shell/FramesMenu.h"
#include "platform/ui/ImageGen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>

namespace {

// Builds the menu definitions as plain data and holds the click handlers that some of their
// entries need. Each menu function fills one DefinicaoMenu without creating a frame or a screen,
// and DefinicoesMenusModulos gathers the eight, changes the agenda entry and returns the list. The
// handlers run later, on a click, and reach the screens through class and entry names passed as
// text, so a misspelt name still compiles. Where a screen's controls must be set before it shows,
// the handler creates the form, finds the controls by object name and calls the entry last.
const QString Tabelas = QStringLiteral("TTabelasAdmin");

// ---- stock menu ------------------------------------------------------------------------------

// The sales screen, on the road of a counter sale: one screen, raised when open.
void MovimentoClick(TFrameMenu&, TImageGen* botao) {
    // Qt keeps override cursors on a stack, so this one needs exactly one restoreOverrideCursor;
    // the destructor of Restaura below gives it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Disabled while the click runs, so that a second click on the same button cannot start
    // another opening before this one ends.
    botao->setEnabled(false);
    // Whatever ends the click (the workstation check included), the button
    // and the cursor come back.
    struct Restaura {
        // A QPointer turns null by itself when the button is destroyed, which can happen if the
        // menu frame goes away while the screen is being opened. A plain pointer would dangle in
        // the destructor.
        QPointer<TImageGen> b;
        // Runs on the early return, on the normal end and when an exception passes through. The
        // object is declared before the first call that can leave the click; moved below it, an
        // exception there would leave the wait cursor on and the button disabled.
        ~Restaura() {
            QApplication::restoreOverrideCursor();
            if (b) b->setEnabled(true);
        }
    } restaura{botao};
    ExigeNumeroCaixaMenu();
    // An open sales screen ends the click here, so the creation below is reached only when none is
    // open.
    if (FormAbertoNome(NomeComponenteFormulario(QStringLiteral("TEstoqueSaida")), 2, true)) return;
    CriaEChama(QStringLiteral("TEstoqueSaida"), QStringLiteral("Show"), {}, false, 2);
}

// Opens the stock adjustment and, when a marker file is found afterwards, goes on to the stock
// count. The marker is looked for once, as soon as CriaEChama returns; one written later is picked
// up by the next click on this button.
void AjusteClick(TFrameMenu&, TImageGen*) {
    ExigeNumeroCaixaMenu();
    CriaEChama(QStringLiteral("TEstoqueAjuste"), QStringLiteral("MostraAjuste"), {}, true);
    // The adjustment leaves this marker when it wants a recount.
    const QString marca = JuntaCaminho(PastaPrograma(), QStringLiteral("sigaajuste.db"));
    if (!ArquivoExiste(marca)) return;
    // Deleted before the count opens, so one marker gives one recount. Left in place, it would
    // start a count again after each later adjustment.
    ApagaArquivo(marca);
    // Both arguments are empty here, while ContagemClick passes "M" as the second. The two ways
    // into the same screen therefore differ, and a change to MostraContagem must keep both
    // working.
    QPointer<QWidget> contagem =
        CriaEChama(QStringLiteral("TFrmContagemEstoque"), QStringLiteral("MostraContagem"), {QString(), QString()});
    // The pointer is null if no screen came back or if it was destroyed in the meantime; then the
    // second entry is not called. BtSigaClick has to come after MostraContagem, on the same
    // screen.
    if (contagem)
        ChamaEntrada(contagem, QStringLiteral("TFrmContagemEstoque"), PedidoEntrada{QStringLiteral("BtSigaClick")});
}

// Opens the screen that joins several sales in one invoice. It creates the form and calls the
// entry in separate steps, unlike the other stock clicks, because the type list and the coupon box
// have to be prepared between the two.
void UnirVendaClick(TFrameMenu&, TImageGen*) {
    ExigeNumeroCaixaMenu();
    const QString classe = QStringLiteral("TNotaFiscalUnica");
    QWidget* aberto = InstanciaFormulario(classe);
    // An open screen keeps what the user has done in it: the click returns before the set-up
    // below, which would clear the type list. An instance that exists but is not open falls
    // through to CriaFormulario.
    if (aberto && FormAberto(aberto, 0, true)) {
        // WindowNoState brings a minimised window back, and also takes a maximised one to its
        // normal size.
        aberto->setWindowState(Qt::WindowNoState);
        return;
    }
    QWidget* f = CriaFormulario(classe);
    // findChild gives null when no list has this object name; the set-up is then skipped and the
    // screen still opens.
    if (auto* tipos = f->findChild<QListWidget*>(QStringLiteral("CkUniaoVendaTipo"))) {
        tipos->clear();
        // The hook is tested before it is called because it may be empty; calling an empty one
        // would fail. With no hook the answer is false and the list shows "Venda".
        const bool producao = Ambiente().sistemaAtivo && Ambiente().sistemaAtivo() == u"Producao";
        // The system name is compared without accents and the label is written with them:
        // "Producao" gives the item "Produção", while "Erp" or an empty name gives "Venda". The
        // text compared and the text shown must not be merged into one constant.
        ItemMarcavel(tipos, producao ? QStringLiteral("Produção") : QStringLiteral("Venda"), true);
        // The list holds this single item, already ticked, and is disabled so that the user cannot
        // untick it; the grey background makes that visible.
        tipos->setEnabled(false);
        tipos->setStyleSheet(QStringLiteral("background-color:#c0c0c0;"));
    }
    if (auto* cupom = f->findChild<QCheckBox*>(QStringLiteral("CkSocomcupom"))) cupom->setVisible(true);
    // Called last, so the screen appears with the list and the check box already prepared.
    ChamaEntrada(f, classe, PedidoEntrada{QStringLiteral("Show")});
}

// Opens the stock count, except at a point that replicates data to the server, where the user gets
// a message and no screen is created. The recount started by AjusteClick does not pass through
// this function, so a change to the refusal does not reach it.
void ContagemClick(TFrameMenu&, TImageGen*) {
    // Only the exact text "1" refuses the count; an empty value or "0" lets it open.
    if (ReplicacaoAtiva == u"1") {
        Mensagem(QStringLiteral("Este ponto está configurado para fazer replicação de dados no servidor e não pode "
                                "fazer contagem de estoque !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
        return;
    }
    CriaEChama(QStringLiteral("TFrmContagemEstoque"), QStringLiteral("MostraContagem"), {QString(), QStringLiteral("M")},
               true);
}

// The workstation check comes first, so when it ends the click by an exception no price screen has
// been created.
void AjustePrecoClick(TFrameMenu&, TImageGen*) {
    ExigeNumeroCaixaMenu();
    CriaEChama(QStringLiteral("TEstoqueAjustePreco"), QStringLiteral("MostraAjuste"), {}, true);
}

// Same order as AjustePrecoClick: the check runs before the transfer screen is created.
void TransferenciaClick(TFrameMenu&, TImageGen*) {
    ExigeNumeroCaixaMenu();
    CriaEChama(QStringLiteral("TEstoqueTransferencia"), QStringLiteral("MostraTransfere"), {}, true);
}

// MDF-e and CT-e belong to the systems that issue them.
void FigurasMenuEstoque(TFrameMenu& frame) {
    // Without the hook the name is empty, which matches neither system below, so the function
    // leaves without loading a picture.
    const QString sistema = Ambiente().sistemaAtivo ? Ambiente().sistemaAtivo() : QString();
    // The match is exact, letter case included: "Erp" goes on, "ERP" returns.
    if (sistema != u"Frente de Caixa" && sistema != u"Erp") return;
    const QString base = JuntaCaminho(PastaPrograma(), QStringLiteral("btn"), PastaBotoesMenu());
    // These names repeat those in the table and in fimLinha of MenuEstoque; a rename has to be
    // made in all three places.
    for (const char* nome : {"btnMDFe", "btnCTe"}) {
        TImageGen* bt = frame.botao(QLatin1String(nome));
        const BotaoMenu* b = frame.dadosBotao(bt);
        // The button and its data are both checked, so if one of the two tiles is missing it is
        // skipped and the other still gets its picture.
        if (bt && b) CarregaImagemMenu(bt, JuntaCaminho(base, b->figura), nullptr, QString(), true);
    }
}

// Describes the stock menu. The click handlers above and FigurasMenuEstoque are only stored in the
// definition here; none of them runs while it is being built.
DefinicaoMenu MenuEstoque() {
    DefinicaoMenu d;
    d.classe = QStringLiteral("TFrameMenuEstoque");
    // Names the last entry numbered 1 and the last entry numbered 2 in the table below. An entry
    // added at the end of either group calls for a change here too.
    d.fimLinha = {QStringLiteral("btnMDFe"), QStringLiteral("btnCTe")};
    d.linhaLargura = 1;
    d.aposFiguras = FigurasMenuEstoque;
    // For entries with their own handler, the text beside it repeats the class and entry which
    // that handler opens: MovimentoClick goes with "TEstoqueSaida.Show". The handler decides what
    // really opens, so keep the two in step.
    d.botoes = {
        B(1, "BtEstoque", "Cadastro de Produtos, Serviços, Mat Prima e Locação", "\\estoque", "estverestoque", 86)
            .L("Estoque")
            .F("TEstoqueCadastro", 2, "Show"),
        B(1, "Movimento", "Movimentação de Produtos, Serviços, Mat Prima e Locação", "\\movimento", "MovimentoVer", 87)
            .L("Movimento")
            .P(MovimentoClick, "TEstoqueSaida.Show"),
        B(1, "Ajuste", "Ajuste de saldo de Estoque", "\\Ajuste", "verajusteestoque", 89).L("Ajuste")
            .P(AjusteClick, "TEstoqueAjuste.MostraAjuste"),
        B(1, "Sintegra60", "Sintegra Tipo 60A", "\\sintegra60", "versintegra", 148)
            .L("Sintegra 60A").T("EditarSint60A"),
        B(1, "Contagem", "Contagem de Estoque", "\\Contagem", "contagemver", 149).L("Contagem")
            .P(ContagemClick, "TFrmContagemEstoque.MostraContagem"),
        // The tile opens the product kits, and its caption says so: no form of
        // this menu keeps expenses.
        B(1, "Kit", "Kit de Produtos", "\\Kit", "VerKit", 150).L("Kit").T("EditarKit"),
        B(1, "UnirVenda",
          "Gera uma única Nota Fiscal em Pré-pedido de Varias vendas,Ordem Serviço,Pedido...", "\\UnirVenda",
          "estoqueunirvendas", 151).L("Unir Vendas")
            .P(UnirVendaClick, "TNotaFiscalUnica.Show"),
        B(1, "TabelaPreco", "Tabela de multiplos preços de produto", "\\tabelapreco", "estoquemultiplover").L("Preços")
            .C("Multiplos Preços de produto", 0, "EditarEstoquePreco")
            .SemBusca()
            .Escondido(),
        B(1, "AjustePreco", "Alteração de preço de produtos", "\\Ajustepreco", "verajusteprecoestoque")
            .L("Alterar Preço")
            .P(AjustePrecoClick, "TEstoqueAjustePreco.MostraAjuste")
            .SemBusca()
            .Escondido(),
        B(1, "btnMDFe", "MDFe", "\\mdfe", "").L("MDFe").F("TFormMDFe", 2, "Show").Menu().Escondido(),
        B(2, "BtGrupo", "Grupo de Produtos, Mat Prima, Serviço e Locação", "\\grupo", "vergrupo", 152)
            .L("Grupo").T("EditarGrupo"),
        B(2, "BtSubGrupo", "Sub-Grupo de Produtos, Mat Prima, Serviço e Locação", "\\SubGrupo", "versubgrupo", 153)
            .L("Sub-Grupo")
            .T("EditarSubGrupo"),
        B(2, "GrupoxSubGrupo", "Relação Grupo x SubGrupo", "\\GrupoxSubGrupo", "grusubver", 154)
            .L("Grupo x Sub-Grupo").T("EditarGruSub"),
        B(2, "Tributo", "Tabela de Tributos", "\\Tributo", "vertributo", 155).L("Tributos").T("EditarTributo"),
        B(2, "Natureza", "Natureza da Operação", "\\Natureza", "vernatureza", 156).L("Natureza").T("EditarNatureza"),
        B(2, "Unidade", "Tabela de unidade", "\\Unidade", "verunidade", 157).L("Unidade").T("EditarUnidade"),
        B(2, "Transporte", "Tabela de Transportadora", "\\Transporte", "transportesver", 158).L("Transportadora")
            .C("Tabela de Transportadora", 0, "EditarTransportadora"),
        B(2, "ImMenuTransferencia", "Transferência de produtos entre empresas", "\\transferencia", "estoquetransfere", 5)
            .L("Transferência")
            .P(TransferenciaClick, "TEstoqueTransferencia.MostraTransfere"),
        B(2, "ImMenuPromocao", "Tabela de promoção", "\\Promocao", "tabelaestoquepromocao", 6).L("Promoção")
            .F("TPromocoesTela", 0, "Show"),
        B(2, "btnCTe", "CTe", "\\cte", "").L("CTe").F("TFormCTe", 2, "Show").Menu().Escondido(),
    };
    return d;
}

// ---- finance menu ------------------------------------------------------------------------------

// The seven ledger buttons share one screen: it is brought up (or created) and
// switched to the button's entry type.
void AbreContas(const QString& tipo) {
    const QString classe = QStringLiteral("TCprContas");
    QWidget* f = InstanciaFormulario(classe);
    // FormAberto is asked only when an instance exists. A form that exists but is not open is not
    // reused: a new one is created.
    if (!(f && FormAberto(f, 0, true))) f = CriaFormulario(classe);
    // findText looks for the exact text and gives -1 when the list lacks it, which leaves the
    // combo with nothing selected. The type texts in MenuFinanceiro must therefore equal the
    // combo's items letter by letter.
    if (auto* tipos = f->findChild<QComboBox*>(QStringLiteral("CbTipoConta"))) tipos->setCurrentIndex(tipos->findText(tipo));
    // Called explicitly because setting the combo to the index it already has emits no change
    // signal. Clicking "Pagar" twice still runs the entry twice, and the type goes along as an
    // argument whatever the combo holds.
    ChamaEntrada(f, classe, PedidoEntrada{QStringLiteral("CbTipoContaChange"), {tipo}});
}

// Gives a ledger button its click and its text, for example "TCprContas.Pagar". The lambda
// captures the type by value since it runs long after this call has returned; a reference would
// dangle. The type is not always the button's name: the button "Pago" passes "Pagas", and
// "ComissaoPagar" passes "Comiss Pagar".
BotaoMenu Lancamentos(BotaoMenu b, const QString& tipo) {
    return b.P([tipo](TFrameMenu&, TImageGen*) { AbreContas(tipo); }, QStringLiteral("TCprContas.") + tipo);
}

DefinicaoMenu MenuFinanceiro() {
    DefinicaoMenu d;
    d.classe = QStringLiteral("TFrameMenuTavimax");
    // Only the last entry numbered 1 is named here; the group numbered 2, which ends in Extrato,
    // has no name in the list.
    d.fimLinha = {QStringLiteral("SaldoConta")};
    // The first seven entries go through Lancamentos and differ in the type they pass to
    // AbreContas. A new ledger type needs an entry here and the same text among the items of
    // CbTipoConta.
    d.botoes = {
        Lancamentos(B(1, "Pagar", "Contas a Pagar", "\\pagar", "CprVerPagar", 385).L("A Pagar"), "Pagar"),
        Lancamentos(B(1, "Pago", "Contas Pagas", "\\Pago", "CprVerPago", 386).L("Pagas"), "Pagas"),
        Lancamentos(B(1, "Receber", "Contas a Receber", "\\Receber", "CprVerReceber", 387).L("A Receber"), "Receber"),
        Lancamentos(B(1, "Recebido", "Contas Recebidas", "\\Recebido", "CprVerRecebido", 388)
            .L("Recebidas"), "Recebido"),
        Lancamentos(B(1, "Perdido", "Fundos Perdidos", "\\Perdido", "CprVerPerdido", 389).L("Perdidos"), "Perdido"),
        Lancamentos(B(1, "ComissaoPagar", "Comissões a Pagar", "\\ComissaoPagar", "cprvercomissaopagar", 390)
            .L("Comissão a Pagar"),
                    "Comiss Pagar"),
        Lancamentos(B(1, "ComissaoPaga", "Comissões Pagas", "\\ComissaoPaga", "cprvercomissaopagas", 391)
            .L("Comissão Paga"),
                    "Comiss Paga"),
        B(1, "SaldoConta", "Saldo de Conta", "\\SaldoConta", "CprVerSaldo", 392).L("Saldo")
            .F("TFrmCprSaldo", 0, "DadosEntradaSaldo")
            .Sempre()
            .SemEspaco(),
        B(2, "CentroResultado", "Centro de resultado", "\\CentroResultado", "CprVerCPrincipal", 393)
            .L("Centro de Resultado").T("EditarCcustoP"),
        B(2, "PlanoConta", "Plano de contas", "\\PlanoConta", "CprVerCSecundario", 394)
            .L("Plano de Contas").T("EditarCcustoS"),
        B(2, "Master", "Centro de resultado master", "\\Master", "masterver", 395).L("Master").T("EditarMaster"),
        B(2, "Rateio", "Rateio de plano de contas", "\\Rateio", "verrateio", 396).L("Rateio").T("EditarRateio"),
        B(2, "ContaCorrente", "Conta corrente", "\\ContaCorrente", "CprVerConta", 397)
            .L("Conta Corrente").T("EditarConta"),
        B(2, "Banco", "Bancos", "\\Banco", "CprVerBanco", 398).L("Bancos").T("EditarBanco"),
        B(2, "Doc", "Transferência entre contas", "\\Doc", "CprFazerDoc", 399)
            .L("Transferência").F("TFrmCprDoc", 0, "Doc").Sempre(),
        B(2, "Extrato", "Extrato bancário", "\\Extrato", "CprExtrato", 400).L("Extrato")
            .F("TExtratoBancario", 0, "GeraExtrato")
            .Sempre()
            .SemEspaco(),
    };
    return d;
}

// ---- general tables menu ---------------------------------------------------------------------------

DefinicaoMenu MenuTabelas() {
    DefinicaoMenu d;
    d.classe = QStringLiteral("TFrameMenuTabelas");
    // Cidade closes the entries numbered 1 and OrigemIndicacao those numbered 2, as in the stock
    // menu.
    d.fimLinha = {QStringLiteral("Cidade"), QStringLiteral("OrigemIndicacao")};
    // The order matters beyond the layout: after the table, botoes[2] is given the class
    // TCadastroVendedor, and counting from zero that is Vendedor (Cliente 0, Fornecedor 1). An
    // entry inserted before Vendedor would hand that class to the wrong button unless the index
    // moves too.
    d.botoes = {
        B(1, "Cliente", "Tabela de clientes", "\\cliente", "AeiVerCliente", 33).L("Clientes")
            .N("CadastroCliente", 2, "TCadastroCliente", "EditarCliente"),
        B(1, "Fornecedor", "Fornecedores", "\\fornecedor", "FornecedorVer", 34).L("Fornecedores")
            .N("CadastroFornecedor", 0, "TCadastroFornecedor", "EditarFornecedor"),
        B(1, "Vendedor", "Vendedores", "\\vendedor", "VendedorVer", 35).L("Vendedores")
            .C("Funcionário(s)", 2, "EditarFuncionario"),
        B(1, "Empresa", "Relação de empresas do grupo", "\\empresa", "EmpresaVer", 36).L("Empresas")
            .F("TTabelaEmpresa", 0, "Show")
            .Modal(),
        B(1, "FormaPagamento", "Forma de Pagamento", "\\formapagamento", "FormaPagamentoVer", 37)
            .L("Forma de Pagamento")
            .C("Forma de Pagamento", 0, "EditarFormaPag"),
        B(1, "Dolar", "Tabela de dolar diário", "\\dolar", "DolarVer", 38)
            .L("Dólar").C("Dolar diário", 0, "EditarDolar", {"M"}),
        B(1, "Estado", "Tabela de estados", "\\estado", "estadover", 39).L("Estados").T("EditarEstado"),
        B(1, "Cidade", "Tabela de cidades", "\\cidade", "cidadever")
            .L("Cidades").T("EditarCidade").SemEspaco().Escondido(),
        B(2, "BtClientePotencial", "Cliente Potencial", "\\clientepotencial", "clientepotencialver", 41)
            .L("Cliente Potencial")
            .N("ClientePotencial", 0, "TClientePotencial", "EditarCliente")
            .Sempre(),
        B(2, "Setor", "Setores da Empresa", "\\setor", "parlexorganizersetorver").L("Setores").T("EditarSetor"),
        B(2, "OrigemIndicacao", "Tabela de origem da indicação", "\\origemindicacao", "origemindicacaover")
            .L("Indicação")
            .C("Mídia de Indicação", 0, "EditarCiente")
            .SemEspaco(),
    };
    // The salespeople's register is its own form, not the generic one.
    d.botoes[2].classe = QStringLiteral("TCadastroVendedor");
    return d;
}

// ---- collection, telemarketing and Ventro menus -----------------------------------------------------

DefinicaoMenu MenuCobranca() {
    // Unlike the telemarketing, Ventro and SPED menus, this one leaves carregaFiguras at its
    // default, and its entries carry picture names.
    DefinicaoMenu d;
    d.classe = QStringLiteral("TFrameMenuCobranca");
    d.fimLinha = {QStringLiteral("BtHistoricoCobranca")};
    d.botoes = {
        B(1, "BtCobranca", "Relação de clientes em débito", "\\cobranca", "CobrancaVer").L("Cobrança")
            .F("TCobranca", 2, "EditarCobranca"),
        B(1, "BtOcorrencia", "Tabela de ocorrência de débito", "\\ocorrencia", "OcorrenciaVer").L("Ocorrências")
            .T("EditarTabOco")
            .SemAjuda(),
        B(1, "BtBordero", "Borderô de cobrança", "\\bordero", "BorderoVer")
            .L("Borderô").T("EditarBordero").SemEspaco().SemAjuda(),
        B(1, "BtHistoricoCobranca", "Histórico de eventos de cobrança", "\\historicocobranca", "").L("Histórico")
            .T("EditarOcorreuHst")
            .SemEspaco()
            .SemAjuda(),
    };
    return d;
}

DefinicaoMenu MenuTelemarketing() {
    DefinicaoMenu d;
    d.classe = QStringLiteral("TFrameMenuTelemarketing");
    // Set to false because the entries of this menu have an empty picture name.
    d.carregaFiguras = false;
    d.fimLinha = {QStringLiteral("BtAgendaVisita")};
    // BtAgendaVisita is not final here: DefinicoesMenusModulos finds it by its class,
    // TAgendaVisita, and replaces its click. If that class name changes here and not there, the
    // agenda opens without the user's name. Button names may repeat between menus, as
    // BtClientePotencial does in the general tables, so a name identifies a button only within its
    // own menu.
    d.botoes = {
        B(1, "BtClienteTelemarketing", "Cliente para contato de telemarketing", "", "ClienteMktVer").L("Telemarketing")
            .F("TClienteMarketing", 0, "EditarCliente"),
        B(1, "BtClientePotencial", "Cliente potencial", "", "clientepotencialver").L("Cliente Potencial")
            .F("TClientePotencial", 0, "EditarCliente")
            .Sempre()
            .SemAjuda(),
        B(1, "BtClienteStandBy", "Cliente para posterior interação", "", "clientestandbyver").L("Stand By")
            .F("TClienteStandBy", 0, "EditarCliente")
            .SemAjuda(),
        // What this button should open is not settled: it stays refused.
        B(1, "BtControleLigacao", "Controle e distribuição de ligações", "", "false").L("Ligações").SemAjuda(),
        B(1, "BtPosVenda", "Acompanhamento Pós Venda", "", "ClientePosVendaVer").L("Pós Venda")
            .F("TAgendaPosVenda", 0, "EditarCliente")
            .SemAjuda(),
        B(1, "BtCliente", "Tabela de clientes efetivos", "", "AeiVerCliente").L("Clientes")
            .F("TCadastroCliente", 0, "EditarCliente")
            .SemAjuda(),
        B(1, "BtAtividade", "Atividades do Parlex", "", "parlexatividadever").L("Atividades")
            .N("ProcedimentoOperacional", 2, "TProcedimentoOperacional", "Show")
            .SemAjuda(),
        B(1, "BtAgendaVisita", "Agenda de visita", "", "agendavisitaver").L("Agenda de Visita")
            .F("TAgendaVisita", 0, "AgendaExecutar")
            .SemAjuda(),
    };
    return d;
}

DefinicaoMenu MenuVentro() {
    DefinicaoMenu d;
    d.classe = QStringLiteral("TFrameMenuVentro");
    d.carregaFiguras = false;
    d.fimLinha = {QStringLiteral("BtMalaDireta")};
    // BtAtividade exists in the telemarketing menu too and opens the same screen; the two entries
    // are separate, and a change to one does not touch the other.
    d.botoes = {
        B(1, "BtPerfil", "Perfil de atividades do ventro", "", "ventroperfilver").L("Perfil").T("EditarVentroPerfil"),
        B(1, "BtAtividade", "Tabela de atividades", "", "ventroatividadesver").L("Atividades")
            .N("ProcedimentoOperacional", 2, "TProcedimentoOperacional", "Show")
            .SemAjuda(),
        B(1, "BtMalaDireta", "Mala direta via email", "", "ventromalaver")
            .L("Mala Direta").F("TMalaCliente", 0, "Show").SemAjuda(),
    };
    return d;
}

// ---- SPED menus --------------------------------------------------------------------------------------------

DefinicaoMenu MenuSped(const QString& classe, QList<BotaoMenu> botoes, const QString& fim) {
    // Common frame of the two SPED menus: the caller gives the class, the buttons and the name of
    // the last one, and the layout values and switches are the same for both.
    DefinicaoMenu d;
    d.classe = classe;
    d.carregaFiguras = false;
    d.fimLinha = {fim};
    d.margemLinha = 20;
    d.alturaExtra = 60;
    // The loop works by reference on this function's own copy of the list, and must run before the
    // list is stored in the definition. It spares each SPED entry from turning help off by itself;
    // an entry that sets it on is overruled here.
    for (BotaoMenu& b : botoes) b.ajuda = false;
    d.botoes = botoes;
    return d;
}

} // namespace

// Returns a newly built list on each call: the six module menus first, then the two SPED ones. The
// agenda's click is replaced between the two steps, so the loop goes over the first six menus
// only; an agenda entry in a SPED menu would not be reached.
QList<DefinicaoMenu> DefinicoesMenusModulos() {
    QList<DefinicaoMenu> d{MenuEstoque(), MenuFinanceiro(), MenuTabelas(), MenuCobranca(), MenuTelemarketing(),
                           MenuVentro()};
    // The agenda's entry takes the logged user's full name when clicked.
    for (DefinicaoMenu& m : d)
        for (BotaoMenu& b : m.botoes)
            if (b.classe == u"TAgendaVisita")
                b.P([](TFrameMenu&, TImageGen*) {
                    // Built inside the click and not outside it, so NomeUsuario is read at the
                    // moment of the click. Captured when the list is built, it would keep the
                    // value of that time, even after another user signs in.
                    BotaoMenu agenda;
                    agenda.F(QStringLiteral("TAgendaVisita"), 0, QStringLiteral("AgendaExecutar"), {NomeUsuario});
                    // The temporary entry carries the name as its only argument and takes the
                    // standard opening path, so the stored definition is left unchanged.
                    AbrePadrao(agenda);
                }, QStringLiteral("TAgendaVisita.AgendaExecutar"));
    // Appends both SPED menus. In the second, E520 and E530 share the entry EditarSpedE520_E530
    // and are told apart only by the argument, "E520" or "E530", so that text must stay in line
    // with its button. In the first, the closing name ImSped1210 belongs to an entry marked
    // Escondido.
    d << MenuSped(QStringLiteral("TFrameMenuPisCofins"),
                  {
                      // What this button should open is not settled: no action.
                      B(1, "ImReceitaBruta", "Tabela de Receita bruta mensal", "", "spedreceitabrutaver")
                          .L("Receita Bruta"),
                      B(1, "ImSpedF100", "Registro F100", "", "spedf100ver").L("F100").T("EditarSpedF100"),
                      B(1, "ImSpedF120", "Registro F120", "", "spedf120ver").L("F120").T("EditarSpedF120"),
                      B(1, "ImSpedF130", "Registro F130", "", "spedf130ver").L("F130").T("EditarSpedF130"),
                      B(1, "ImSpedF600", "Registro F600", "", "spedf600ver").L("F600").T("EditarSpedF600"),
                      B(1, "ImSpedF700", "Registro F700", "", "spedf700ver").L("F700").T("EditarSpedF700"),
                      B(1, "ImSpedF800", "Registro F800", "", "spedf800ver").L("F800").T("EditarSpedF800"),
                      B(1, "ImSped1200", "Sped Registro 1200", "", "sped1200ver")
                          .L("1200").T("EditarSpedF1200").Escondido(),
                      B(1, "ImSped1210", "Sped Registro 1210", "", "sped1210ver")
                          .L("1210").T("EditarSpedF1210").Escondido(),
                  },
                  QStringLiteral("ImSped1210"))
      << MenuSped(QStringLiteral("TFrameMenuSpedFiscal"),
                  {
                      B(1, "ImSpedE520", "Registro E520", "", "spedE520ver")
                          .L("E520").T("EditarSpedE520_E530", {"E520"}),
                      B(1, "ImSpedE530", "Registro E530", "", "spedE530ver")
                          .L("E530").T("EditarSpedE520_E530", {"E530"}),
                  },
                  QStringLiteral("ImSpedE530"));
    return d;
}
