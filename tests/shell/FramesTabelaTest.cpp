// Every button of every module menu, with its right and what it opens, as the
// menus' list gives them.

#include "MenusFixture.h"

#include "core/Direitos.h"

#include <QSet>

namespace {

struct Esperado {
    const char* frame;
    const char* botao;
    const char* direito;
    const char* alvo;
};

const Esperado Botoes[] = {
    {"TFrameMenuEstoque", "BtEstoque", "estverestoque", "TEstoqueCadastro.Show"},
    {"TFrameMenuEstoque", "Movimento", "MovimentoVer", "TEstoqueSaida.Show"},
    {"TFrameMenuEstoque", "Ajuste", "verajusteestoque", "TEstoqueAjuste.MostraAjuste"},
    {"TFrameMenuEstoque", "Sintegra60", "versintegra", "TTabelasAdmin.EditarSint60A"},
    {"TFrameMenuEstoque", "Contagem", "contagemver", "TFrmContagemEstoque.MostraContagem"},
    {"TFrameMenuEstoque", "Kit", "VerKit", "TTabelasAdmin.EditarKit"},
    {"TFrameMenuEstoque", "UnirVenda", "estoqueunirvendas", "TNotaFiscalUnica.Show"},
    {"TFrameMenuEstoque", "TabelaPreco", "estoquemultiplover", "TTabelasAdmin.EditarEstoquePreco"},
    {"TFrameMenuEstoque", "AjustePreco", "verajusteprecoestoque", "TEstoqueAjustePreco.MostraAjuste"},
    {"TFrameMenuEstoque", "btnMDFe", "", "TFormMDFe.Show"},
    {"TFrameMenuEstoque", "BtGrupo", "vergrupo", "TTabelasAdmin.EditarGrupo"},
    {"TFrameMenuEstoque", "BtSubGrupo", "versubgrupo", "TTabelasAdmin.EditarSubGrupo"},
    {"TFrameMenuEstoque", "GrupoxSubGrupo", "grusubver", "TTabelasAdmin.EditarGruSub"},
    {"TFrameMenuEstoque", "Tributo", "vertributo", "TTabelasAdmin.EditarTributo"},
    {"TFrameMenuEstoque", "Natureza", "vernatureza", "TTabelasAdmin.EditarNatureza"},
    {"TFrameMenuEstoque", "Unidade", "verunidade", "TTabelasAdmin.EditarUnidade"},
    {"TFrameMenuEstoque", "Transporte", "transportesver", "TTabelasAdmin.EditarTransportadora"},
    {"TFrameMenuEstoque", "ImMenuTransferencia", "estoquetransfere", "TEstoqueTransferencia.MostraTransfere"},
    {"TFrameMenuEstoque", "ImMenuPromocao", "tabelaestoquepromocao", "TPromocoesTela.Show"},
    {"TFrameMenuEstoque", "btnCTe", "", "TFormCTe.Show"},

    {"TFrameMenuTavimax", "Pagar", "CprVerPagar", "TCprContas.Pagar"},
    {"TFrameMenuTavimax", "Pago", "CprVerPago", "TCprContas.Pagas"},
    {"TFrameMenuTavimax", "Receber", "CprVerReceber", "TCprContas.Receber"},
    {"TFrameMenuTavimax", "Recebido", "CprVerRecebido", "TCprContas.Recebido"},
    {"TFrameMenuTavimax", "Perdido", "CprVerPerdido", "TCprContas.Perdido"},
    {"TFrameMenuTavimax", "ComissaoPagar", "cprvercomissaopagar", "TCprContas.Comiss Pagar"},
    {"TFrameMenuTavimax", "ComissaoPaga", "cprvercomissaopagas", "TCprContas.Comiss Paga"},
    {"TFrameMenuTavimax", "SaldoConta", "CprVerSaldo", "TFrmCprSaldo.DadosEntradaSaldo"},
    {"TFrameMenuTavimax", "CentroResultado", "CprVerCPrincipal", "TTabelasAdmin.EditarCcustoP"},
    {"TFrameMenuTavimax", "PlanoConta", "CprVerCSecundario", "TTabelasAdmin.EditarCcustoS"},
    {"TFrameMenuTavimax", "Master", "masterver", "TTabelasAdmin.EditarMaster"},
    {"TFrameMenuTavimax", "Rateio", "verrateio", "TTabelasAdmin.EditarRateio"},
    {"TFrameMenuTavimax", "ContaCorrente", "CprVerConta", "TTabelasAdmin.EditarConta"},
    {"TFrameMenuTavimax", "Banco", "CprVerBanco", "TTabelasAdmin.EditarBanco"},
    {"TFrameMenuTavimax", "Doc", "CprFazerDoc", "TFrmCprDoc.Doc"},
    {"TFrameMenuTavimax", "Extrato", "CprExtrato", "TExtratoBancario.GeraExtrato"},

    {"TFrameMenuTabelas", "Cliente", "AeiVerCliente", "TCadastroCliente.EditarCliente"},
    {"TFrameMenuTabelas", "Fornecedor", "FornecedorVer", "TCadastroFornecedor.EditarFornecedor"},
    {"TFrameMenuTabelas", "Vendedor", "VendedorVer", "TCadastroVendedor.EditarFuncionario"},
    {"TFrameMenuTabelas", "Empresa", "EmpresaVer", "TTabelaEmpresa.Show"},
    {"TFrameMenuTabelas", "FormaPagamento", "FormaPagamentoVer", "TTabelasAdmin.EditarFormaPag"},
    {"TFrameMenuTabelas", "Dolar", "DolarVer", "TTabelasAdmin.EditarDolar"},
    {"TFrameMenuTabelas", "Estado", "estadover", "TTabelasAdmin.EditarEstado"},
    {"TFrameMenuTabelas", "Cidade", "cidadever", "TTabelasAdmin.EditarCidade"},
    {"TFrameMenuTabelas", "BtClientePotencial", "clientepotencialver", "TClientePotencial.EditarCliente"},
    {"TFrameMenuTabelas", "Setor", "parlexorganizersetorver", "TTabelasAdmin.EditarSetor"},
    {"TFrameMenuTabelas", "OrigemIndicacao", "origemindicacaover", "TTabelasAdmin.EditarCiente"},

    {"TFrameMenuCobranca", "BtCobranca", "CobrancaVer", "TCobranca.EditarCobranca"},
    {"TFrameMenuCobranca", "BtOcorrencia", "OcorrenciaVer", "TTabelasAdmin.EditarTabOco"},
    {"TFrameMenuCobranca", "BtBordero", "BorderoVer", "TTabelasAdmin.EditarBordero"},
    {"TFrameMenuCobranca", "BtHistoricoCobranca", "", "TTabelasAdmin.EditarOcorreuHst"},

    {"TFrameMenuTelemarketing", "BtClienteTelemarketing", "ClienteMktVer", "TClienteMarketing.EditarCliente"},
    {"TFrameMenuTelemarketing", "BtClientePotencial", "clientepotencialver", "TClientePotencial.EditarCliente"},
    {"TFrameMenuTelemarketing", "BtClienteStandBy", "clientestandbyver", "TClienteStandBy.EditarCliente"},
    {"TFrameMenuTelemarketing", "BtControleLigacao", "false", ""},
    {"TFrameMenuTelemarketing", "BtPosVenda", "ClientePosVendaVer", "TAgendaPosVenda.EditarCliente"},
    {"TFrameMenuTelemarketing", "BtCliente", "AeiVerCliente", "TCadastroCliente.EditarCliente"},
    {"TFrameMenuTelemarketing", "BtAtividade", "parlexatividadever", "TProcedimentoOperacional.Show"},
    {"TFrameMenuTelemarketing", "BtAgendaVisita", "agendavisitaver", "TAgendaVisita.AgendaExecutar"},

    {"TFrameMenuVentro", "BtPerfil", "ventroperfilver", "TTabelasAdmin.EditarVentroPerfil"},
    {"TFrameMenuVentro", "BtAtividade", "ventroatividadesver", "TProcedimentoOperacional.Show"},
    {"TFrameMenuVentro", "BtMalaDireta", "ventromalaver", "TMalaCliente.Show"},

    {"TFrameMenuPisCofins", "ImReceitaBruta", "spedreceitabrutaver", ""},
    {"TFrameMenuPisCofins", "ImSpedF100", "spedf100ver", "TTabelasAdmin.EditarSpedF100"},
    {"TFrameMenuPisCofins", "ImSpedF120", "spedf120ver", "TTabelasAdmin.EditarSpedF120"},
    {"TFrameMenuPisCofins", "ImSpedF130", "spedf130ver", "TTabelasAdmin.EditarSpedF130"},
    {"TFrameMenuPisCofins", "ImSpedF600", "spedf600ver", "TTabelasAdmin.EditarSpedF600"},
    {"TFrameMenuPisCofins", "ImSpedF700", "spedf700ver", "TTabelasAdmin.EditarSpedF700"},
    {"TFrameMenuPisCofins", "ImSpedF800", "spedf800ver", "TTabelasAdmin.EditarSpedF800"},
    {"TFrameMenuPisCofins", "ImSped1200", "sped1200ver", "TTabelasAdmin.EditarSpedF1200"},
    {"TFrameMenuPisCofins", "ImSped1210", "sped1210ver", "TTabelasAdmin.EditarSpedF1210"},
    {"TFrameMenuSpedFiscal", "ImSpedE520", "spedE520ver", "TTabelasAdmin.EditarSpedE520_E530"},
    {"TFrameMenuSpedFiscal", "ImSpedE530", "spedE530ver", "TTabelasAdmin.EditarSpedE520_E530"},

    {"TFrameMenuUtil", "Config", "utilitarioconfigurar", "TConfiguracaoGlobal.MontaTela"},
    {"TFrameMenuUtil", "Rede", "systemrede", "TConfiguracaoMySql.ConfigMySql"},
    {"TFrameMenuUtil", "Direito", "utilitariodireitos", "TCadastroVendedor.EditarFuncionario"},
    {"TFrameMenuUtil", "Arquivar", "utilitarioarquivar", "TArquivamento.MostraArquivarAtivar"},
    {"TFrameMenuUtil", "Ativar", "utilitarioativar", "TArquivamento.MostraArquivarAtivar"},
    {"TFrameMenuUtil", "Log", "verlog", "TCadastroLog.EditarLog"},
    {"TFrameMenuUtil", "CargaServidor", "replicacaocargadados", "CargaServidor"},
    {"TFrameMenuUtil", "Ftp", "utilitarioftp", "TAutoria.MostraAntena"},
    {"TFrameMenuUtil", "Backup", "utilitariofazerbackup", "TBackupScript.BackupGenerico"},
    {"TFrameMenuUtil", "Restaura", "utilitariorestaurarbackup", "TBackupScript.BackupGenerico"},
    {"TFrameMenuUtil", "BtUsuario", "systemusuario", "TTabelasAdmin.EditarUsuarios"},
    {"TFrameMenuUtil", "ComandoSql", "systemsql", "TFormSql.Show"},
    {"TFrameMenuUtil", "ImportarTxt", "utilitarioimportartxt", "TAutoria.MostraCapturarTxt"},
    {"TFrameMenuUtil", "Sincronizar", "systemsincronizar", "TTabelasAdmin.EditarSincronia"},
    {"TFrameMenuUtil", "CapturarEmpresa", "utilitariocapturarempresa", "TAutoria.MostraAntena"},
    {"TFrameMenuUtil", "BtSysMsg", "", "TTabelasAdmin.EditarSysInt"},

    {"TFrameMenuRelato", "BtSpedPisCofins", "relatoriospedpiscofins", "zelvarspedpiscofins.exe"},
    {"TFrameMenuRelato", "GraficoNovo", "graficover", "TFrmMenuGrafico.Show"},
    {"TFrameMenuRelato", "Relatorio", "geralrelatoriover", "tobrixrelato.exe"},
    {"TFrameMenuRelato", "BtSped", "relatoriospedfiscal", "zelvarsped.exe"},
    {"TFrameMenuRelato", "Sintegra", "relatoriosintegra", "zelvarsintegra.exe"},
    {"TFrameMenuRelato", "BtDre", "drever", "TFormDre.Show"},

    {"TFrameSubMenu", "ImMenuTelefone", "", "TFrmTelefonesZelvar.AtivarTelefone"},
    {"TFrameSubMenu", "ImMenuPonto", "", "TPontoEletronico.Show"},
    {"TFrameSubMenu", "ImMenuOndrel", "", "OndrelUsuario"},
    {"TFrameSubMenu", "ImMenuAgendaTelefone", "agendaver", "TAgenda.Show"},
    {"TFrameSubMenu", "ImMenuAgendaVisita", "", "TAgendaVisita.AgendaExecutar"},
    {"TFrameSubMenu", "ImMenuMestre", "", "TProfessor.Mostrar"},
    {"TFrameSubMenu", "ImMenuParlex", "", "TParlexOrganizerGestaoAtividade.MostraTela"},
    {"TFrameSubMenu", "ImMenuDireitoAutoral", "", "TAutoria.Lob"},
    {"TFrameSubMenu", "ImMenuHelp", "", "AbreAjuda.COMOUSAR"},
    {"TFrameSubMenu", "ImMenuInternet", "webacesso", "TWebZelvar.Show"},
    {"TFrameSubMenu", "ImMenuCalculadora", "", "AbreCalculadora.M"},
    {"TFrameSubMenu", "ImMenuSaida", "", "TimerSubMenu"},
    {"TFrameSubMenu", "ImMenuInfo", "", "TGeralInfoSistema.MostrarInfo"},
};

} // namespace

TEST_F(MenusTeste, Frames_EveryButtonHasItsRightAndTarget) {
    QHash<QString, QStringList> porFrame;
    for (const Esperado& e : Botoes) porFrame[QLatin1String(e.frame)] << QLatin1String(e.botao);
    // Every module of the main window's list has its frame, and no frame more.
    EXPECT_EQ(porFrame.size(), DefinicoesMenus().size());
    for (const Esperado& e : Botoes) {
        SCOPED_TRACE(std::string(e.frame) + "." + e.botao);
        auto frame = Frame(QLatin1String(e.frame));
        ASSERT_TRUE(frame);
        TImageGen* bt = frame->botao(QLatin1String(e.botao));
        ASSERT_NE(bt, nullptr);
        EXPECT_EQ(bt->property("direito").toString(), QString::fromUtf8(e.direito));
        EXPECT_EQ(bt->property("alvo").toString(), QString::fromUtf8(e.alvo));
    }
    for (auto it = porFrame.cbegin(); it != porFrame.cend(); ++it) {
        auto frame = Frame(it.key());
        QStringList nomes;
        for (TImageGen* b : frame->botoes()) nomes << b->objectName();
        EXPECT_EQ(nomes, it.value()) << it.key().toStdString();
    }
}

// A user without a right sees its button marked and disabled; with every
// right every button of the table is usable.
TEST_F(MenusTeste, Frames_RightsMarkEveryKeyedButton) {
    for (const bool comDireitos : {false, true}) {
        QStringList todos;
        if (comDireitos)
            for (const Esperado& e : Botoes) todos << QLatin1String(e.direito);
        Direitos(todos);
        for (const Esperado& e : Botoes) {
            const QString direito = QLatin1String(e.direito);
            if (direito.isEmpty()) continue;
            SCOPED_TRACE(std::string(e.frame) + "." + e.botao + (comDireitos ? " com" : " sem"));
            auto frame = Frame(QLatin1String(e.frame));
            TImageGen* bt = frame->botao(QLatin1String(e.botao));
            const bool permitido = comDireitos && direito != u"false";
            EXPECT_EQ(bt->isEnabled(), permitido);
            EXPECT_EQ(bt->toolTip().endsWith(SufixoSemDireito), !permitido);
            if (permitido) EXPECT_FALSE(bt->isHidden());
        }
    }
}

// The stock menu's rows end at the menu pictures, the frame stands beside
// the module list.
TEST_F(MenusTeste, Frames_LayoutOfTheStockMenu) {
    Direitos({QStringLiteral("vergrupo")});
    Ambiente().larguraListaModulos = [] { return 100; };
    auto frame = Frame(QStringLiteral("TFrameMenuEstoque"));
    EXPECT_EQ(frame->geometry().topLeft(), QPoint(130, 80));
    TImageGen* cte = frame->botao(QStringLiteral("btnCTe"));
    EXPECT_EQ(frame->linha(1)->width(), cte->x() + cte->width() + 10);
    EXPECT_EQ(frame->width(), frame->linha(1)->width());
    EXPECT_EQ(frame->linha(1)->y(), frame->linha(0)->height() + 20);
    EXPECT_TRUE(frame->isVisible() || !frame->isHidden());
}
