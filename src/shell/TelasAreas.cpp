#include "shell/TelasAreas.h"
#include "shell/PainelInformacoes.h"

#include "common/VerificacaoFiscal.h"
#include "common/Sessao.h"
#include "core/EscolhePreco.h"
#include "core/Globais.h"
#include "core/Servicos.h"
#include "core/Variaveis.h"
#include "core/ClientesPotenciais.h"
#include "customers/Clientes.h"
#include "charts/telas/MenuGrafico.h"
#include "crm/telas/GrEmailEnviar.h"
#include "crm/telas/GrTorpedo.h"
#include "crm/telas/MkAgenda.h"
#include "crm/telas/PosVenda.h"
#include "crm/telas/MalaDireta.h"
#include "crm/telas/QxMalaCli.h"
#include "crm/telas/QxPesquisa.h"
#include "crm/telas/TelasContatos.h"
#include "crm/telas/Visualizar.h"
#include "customers/telas/CadastroCliente.h"
#include "customers/telas/CadastroFornecedor.h"
#include "customers/PaginasVida.h"
#include "customers/telas/Vida.h"
#include "exchange/telas/Autoria.h"
#include "exchange/telas/Transferir.h"
#include "finance/Boletos.h"
#include "finance/LimiteCredito.h"
#include "finance/telas/BoletoBancario.h"
#include "finance/telas/ImpressaoBoletos.h"
#include "fiscal/EmissaoNfe.h"
#include "fiscal/NotaFiscal.h"
#include "finance/telas/Cobranca.h"
#include "finance/telas/CprArq.h"
#include "fiscal/telas/FormTransporte.h"
#include "fiscal/telas/NFCe.h"
#include "fiscal/telas/FormConsultaCnpj.h"
#include "fiscal/telas/NFSEletronica.h"
#include "fiscal/telas/NotaEntradaXml.h"
#include "maintenance/telas/Arquivamento.h"
#include "maintenance/telas/BackupScript.h"
#include "maintenance/telas/CadastroLog.h"
#include "maintenance/telas/Global.h"
#include "maintenance/telas/UtilSql.h"
#include "maintenance/telas/Web.h"
#include "movement/OrdemServicoFinanceiro.h"
#include "organizer/telas/OndrelUsuario.h"
#include "organizer/telas/RegistroOrganizador.h"
#include "organizer/telas/QxProcedimento.h"
#include "movement/RegrasPreco.h"
#include "movement/telas/EstMov.h"
#include "movement/telas/EstMovConverter.h"
#include "movement/telas/EstEntrega.h"
#include "movement/telas/EstMovTransferencia.h"
#include "movement/telas/Vidracaria.h"
#include "movement/telas/PagamentoVenda.h"
#include "printing/telas/CxCaixaImp.h"
#include "printing/telas/ReciboNovo.h"
#include "printing/telas/Visualizadores.h"
#include "registry/telas/CadVend.h"
#include "registry/telas/TabelasAdmin.h"
#include "products/telas/UnidadeRelacionadaTela.h"
#include "schema/CarregaConfiguracao.h"
#include "sectors/agenda/telas/TabelaAgenda.h"
#include "sectors/agenda/telas/TabelaDentista.h"
#include "sectors/bens/telas/BeControle.h"
#include "sectors/filme/telas/MktFilme.h"
#include "sectors/filme/telas/Professor.h"
#include "sectors/filme/telas/QxTelefone.h"
#include "sectors/ponto/telas/QxPonto.h"
#include "schema/ReparosDados.h"
#include "platform/db/TituloCampo.h"
#include "registry/CatalogoCampos.h"
#include "formularios/RegistroFormularios.h"
#include "platform/ui/Formularios.h"
#include "shell/Menu.h"

void RegistraTelasDasAreas() {
    // Menu targets whose area has no screens yet still open their stand-in.
    // An area's screens add their RegistraTelas<Area>() call here.
    // Grids outside the registration window title a column by its caption
    // in the field catalogue, never by the column's raw name.
    TituloCampoGancho = [](const QString& tabela, const QString& coluna) {
        return TituloCatalogo(CatalogoCamposRegistro(), tabela, coluna);
    };
    RegistraTelasClientes();
    RegistraTelasFornecedores();
    RegistraTelasVida();
    // The customer save checks a payment form by the movement rules.
    ValidaFormaPagamentoGancho = ValidarFormaPagamento;
    // The upgrade's fiscal validation (schema) runs the fiscal data checks.
    VerificaCodigoTributarioGancho = [] { VerificaCodigoTributario(); };
    // The desk's boletos are the collection module's.
    Vida::GerarBoletosGancho = GerarBoletos;
    RegistraTelasFinanceiro();
    RegistraTelaCobranca();
    RegistraTelasOndrel();
    RegistraTelasGraficos();
    // Boletos are drawn on the report engine; the invoice e-mail's boletos
    // are those of the marks.
    ImprimeBoletosGancho = ImprimeBoletos;
    fiscal::EmitirBoletosGancho = EmitirBoletosDasMarcas;
    RegistraTelasBoleto();
    // An entry's service invoice starts as a service order of the movement area.
    FaturasContas::GerarOrdemServicoGancho = GerarOrdemServicoFinanceiro;
    RegistraTelasFiscal();
    // The NF-e loading offers the recipient's account desk or the company
    // register when their data are incomplete.
    fiscal::AbreCadastroGancho = [](const QString& classe, const QStringList& argumentos) {
        if (!FormularioRegistrado(classe)) return false;
        if (classe == u"TVidaCliente") {
            AbreEntrada(classe, PedidoEntrada{QStringLiteral("VidaMostrar"), argumentos, true});
        } else if (!FormAbertoNome(NomeComponenteFormulario(classe), 0, true)) {
            AbreEntrada(classe, QStringLiteral("Show"), argumentos, true);
        }
        return true;
    };
    RegistraTelasNfse();
    RegistraTelasTransporte();
    RegistraTelaNotaEntradaXml();
    // The customer, supplier and prospect registers look a CNPJ up here.
    RegistraTelaConsultaCnpj();
    RegistraTelasImpressao();
    RegistraTelasMovimento();
    RegistraTelasConversao();
    RegistraTelasSatelites();
    RegistraTelasEntrega();
    RegistraTelaVidracaria();
    RegistraTelasPagamento();
    RegistraTelasRecibos();
    RegistraTelasCaixa();
    RegistraTelasCadastroUsuarios();
    RegistraTelasTabelas();
    RegistraTelasProdutos();
    // The information window starts from the counter customer's price level.
    PrecoClienteGancho = [](const QString& cliente) {
        FormaPagamentoCliente(cliente);
        return NivelPrecoAtual;
    };
    // The price choosers name the sale levels as the configuration does.
    NomesPrecoGancho = [] {
        return std::array<QString, 4>{ConfigGlobal.NomePrecoVenda, ConfigGlobal.NomePrecoPromocao, ConfigGlobal.NomePrecoRevenda,
                                      ConfigGlobal.NomePrecoPromocaoRevenda};
    };
    RegistraTelasEmail();
    RegistraTelasTorpedo();
    RegistraTelasAgendaVisita();
    RegistraTelasPosVenda();
    RegistraTelasMala();
    RegistraTelasMalaDireta();
    RegistraTelasPesquisa();
    RegistraTelasVisualizar();
    RegistraTelasContatos();
    RegistraTelasOrganizador();
    RegistraTelasTransferir();
    RegistraTelasConfiguracao();
    RegistraTelasAutoria();
    // F2 of the main window: the authorship notice.
    RegistraAcaoMenu(QStringLiteral("TAutoria"), [] {
        AbreEntrada(QStringLiteral("TAutoria"), PedidoEntrada{QStringLiteral("Lob"), {}, true});
    });
    // The backup forms, and the backups of the heartbeat and the logout.
    RegistraTelasBackup();
    RegistraTelaComandoSql();
    RegistraTelaArquivamento();
    RegistraTelaCadastroLog();
    RegistraTelaWeb();
    RegistraAcaoMenu(QStringLiteral("GeraAvisosOrganizador"), [] { GeraAvisosOrganizador(); });
    // The organizer's register, the quick activity and the responsibilities
    // from the main window's Parlex menu.
    RegistraTelasGestaoAtividade();
    RegistraAcaoMenu(QStringLiteral("TParlexOrganizerGestaoAtividade"), [] {
        const QString c = QStringLiteral("TParlexOrganizerGestaoAtividade");
        AbreEntrada(c, PedidoEntrada{QStringLiteral("MostraTela"), {QStringLiteral("0")}});
    });
    // The organizer menu's "Gráficos": modal, or the open one brought forward.
    RegistraAcaoMenu(QStringLiteral("TParlexOrganizerGraficoSelecao"), [] {
        if (!FormAbertoNome(QStringLiteral("ParlexOrganizerGraficoSelecao"), 0, true))
            AbreEntrada(QStringLiteral("TParlexOrganizerGraficoSelecao"), PedidoEntrada{QStringLiteral("Show"), {}, true});
    });
    for (const char* c : {"TFrmQxAtividade", "TZelvarMegafone"}) {
        const QString classe = QLatin1String(c);
        RegistraAcaoMenu(classe, [classe] { AbreEntrada(classe, PedidoEntrada{QStringLiteral("Show"), {}, true}); });
    }
    RegistraTelaInfoSistema();
    RegistraTelasPonto();
    RegistraTelasBens();
    RegistraTelasDentista();
    RegistraTelasAgenda();
    // A menu naming the agenda brings an open one to the front instead of a
    // second; the main window's menus book customers, so it opens relabelled.
    RegistraAcaoMenu(QStringLiteral("TTabelaAgenda"), [] {
        if (!FormAbertoNome(QStringLiteral("TabelaAgenda"), 0, true))
            AbreEntrada(QStringLiteral("TTabelaAgenda"), PedidoEntrada{QStringLiteral("MostrarCliente"), {}, false});
    });
    RegistraTelasFilme();
    RegistraTelasProfessor();
    RegistraTelasTelefones();
    // The main window's films on request, and its keys putting the idle film off.
    RegistraAcaoMenu(QStringLiteral("Filme"), [] {
        if (ExibirFilmeInatividadeGancho) ExibirFilmeInatividadeGancho();
    });
    RegistraAcaoMenu(QStringLiteral("ReiniciaFilme"), [] {
        if (Variaveis && Variaveis->TempoFilme.enabled()) ReiniciaTimer(Variaveis->TempoFilme);
    });
    RegistraAcaoMenu(QStringLiteral("TControleBens"), AbreControleBens);
}
