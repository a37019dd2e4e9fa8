/*
 * Copies the program's global state before a test and puts it back afterwards, so that one test's
 * changes do not reach the next. The X-macro lists above are the single source for the plain
 * variables: the same names generate the fields of InstantaneoPrograma, the copy, the restore and
 * the name lists. State reached through functions, such as the presenter, timers or folders, is
 * handled by hand in CapturaEstadoPrograma and RestauraEstadoPrograma, which must stay in step.
 * GuardaEstadoPrograma calls the two from GoogleTest's start and end events.
 */
#include "support/EstadoPrograma.h"

#include "common/CargaServidor.h"
#include "common/Contadores.h"
#include "common/CreditoCliente.h"
#include "common/PesquisaF3.h"
#include "common/RotinasSql.h"
#include "common/Sessao.h"
#include "common/TrocaEmpresa.h"
#include "common/VerificacoesNegocio.h"
#include "common/telas/AjudaSql.h"
#include "common/telas/Avisos.h"
#include "common/telas/Calculadora.h"
#include "common/telas/ConfigMySql.h"
#include "common/telas/QxFoto.h"
#include "core/ConexaoBanco.h"
#include "customers/Clientes.h"
#include "customers/PaginasVida.h"
#include "finance/Boletos.h"
#include "finance/CompromissoDeposito.h"
#include "finance/FaturasContas.h"
#include "fiscal/CompraXml.h"
#include "fiscal/ContingenciaNfce.h"
#include "fiscal/EmissaoNfce.h"
#include "fiscal/EmissaoNfe.h"
#include "fiscal/NotaFiscal.h"
#include "fiscal/telas/NFCe.h"
#include "movement/ClonarMovimento.h"
#include "movement/ConversaoMovimento.h"
#include "movement/TransferenciaMovimento.h"
#include "movement/UniaoMovimento.h"
#include "movement/Vidracaria.h"
#include "movement/EstMovDb.h"
#include "movement/EstornoEstoque.h"
#include "movement/FinanceiroMovimento.h"
#include "movement/ImpressaoCaixaGancho.h"
#include "movement/PagamentoVenda.h"
#include "movement/ImpostosItens.h"
#include "movement/TabelaIbpt.h"
#include "core/Datas.h"
#include "core/Empresas.h"
#include "core/EscolhePreco.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Impressoras.h"
#include "core/Proceda.h"
#include "core/Progresso.h"
#include "core/Servicos.h"
#include "core/Arquivos.h"
#include "core/Sql.h"
#include "core/Temporizadores.h"
#include "core/Variaveis.h"
#include "maintenance/Arquivamento.h"
#include "maintenance/Navegador.h"
#include "platform/db/TituloCampo.h"
#include "platform/report/BarrasModelo.h"
#include "platform/report/PreImprime.h"
#include "platform/sys/Apresentador.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/DesignerRelatorio.h"
#include "printing/DespachoCaixa.h"
#include "printing/Listagens.h"
#include "registry/TabDb.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/ListaImpressoras.h"
#include "schema/CarregaConfigLocal.h"
#include "common/Comunicacao.h"
#include "printing/Listagens.h"
#include "schema/CarregaConfiguracao.h"
#include "schema/EsquemaConfiguracao.h"
#include "schema/EsquemaMaquina.h"
#include "schema/EsquemaRestaurante.h"
#include "schema/GenericoDb.h"
#include "schema/MaquinaTabelas.h"
#include "schema/ReparosDados.h"
#include "schema/Replicacao.h"
#include "shell/FramesMenu.h"
#include "maintenance/ImpressaoConfig.h"
#include "shell/Inicio.h"
#include "shell/Menu.h"
#include "shell/MenuUtilitarios.h"
#include "shell/PainelInformacoes.h"
#include "shell/Splash.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>

#include <optional>
#include <type_traits>

// Every hook (a std::function a subsystem plugs in), by the header's name.
#define ZV_GANCHOS(X) \
    X(PesquisaF3Gancho) X(PesquisaComboGancho) X(RegistraAtividadeOrganizadorGancho) X(AbreAssistenteGancho) \
    X(LucroMinimoVendaGancho) X(LiberacaoSupervisorGancho) X(AbreTabelaCadastroGancho) X(EscolheArquivoFotoGancho) \
    X(EscolheEmpresaGancho) X(EtapaConversaoGancho) X(EtapaTransferenciaGancho) X(EtapaClonarGancho) \
    X(EtapaUniaoGancho) X(EtapaVidroGancho) \
    X(ConfigMySqlGancho) X(NomesPrecoGancho) X(JanelaEscolhePrecoGancho) X(JanelaProgressoGancho) \
    X(LinhaAvisoGancho) X(BackupGenericoGancho) X(FormBackupAbertoGancho) X(ContagemSaldoGancho) \
    X(ExibirFilmeInatividadeGancho) X(TituloCampoGancho) X(MostraAlertaOndrelGancho) X(FechaAlertaOndrelGancho) X(AbreConversaAlertaGancho) X(TestaInternetGancho) \
    X(ExisteArquivoInternetGancho) X(ProfessorAbertoGancho) X(MostraProfessorGancho) X(TransferirAbertoGancho) \
    X(InternetReceberGancho) X(BaixarCursoWmvGancho) X(AbreAjudaGancho) X(MenuAjudaGancho) X(BaixaArquivoGancho) X(TocaSomGancho) \
    X(ReestruturaTabelaGancho) X(CriaLogGancho) X(EncerraProcessoGancho) X(EsperaGancho) X(RelogioServidorGancho) \
    X(AtualizarTabelaIbptGancho) X(CatalogoOpcoesRedeGancho) X(VerificaConfiguracaoRedeNovaGancho) \
    X(VerificaConfiguracaoLocalNovaGancho) X(EscolheMaquinaGancho) X(EncerraProgramaGancho) \
    X(VerificaCodigoTributarioGancho) X(EtapaReplicacaoGancho) \
    X(TestaAcessoReplicacaoGancho) X(PrecoClienteGancho) X(VendaIniciadaGancho) X(VersaoBancoGancho) \
    X(CalculadoraRelatorioGancho) X(EmailRelatorioGancho) X(FechaPreImprimeFastGancho) \
    X(ImpressorasPreContaGancho) \
    X(RecuperaMesasGancho) X(TransfereFtpGancho) \
    X(LancamentoGravadoGancho) X(MontaReciboGancho) X(NotaPromissoriaGancho) X(NotaVendaGancho) X(LayoutCaixaGancho) \
    X(ConsultarCnpjGancho) X(ValidaFormaPagamentoGancho) X(BaixaTabelaIbptGancho) \
    X(ImprimeBoletosGancho) X(AbreDesignerGancho) X(ImprimeCompromissoDepositoGancho) X(AbreEnderecoExternoGancho) \
    X(PassoArquivamentoGancho) X(FolhaEtiquetasGravadaGancho) X(MensagemDentroDaTransacao)

// The other inline variables of the headers, and the extern ones.
#define ZV_VARIAVEIS(X) \
    X(ValoresFast) X(DesenhaBarraModelo) X(ControleFocoRelatorio) X(FormRetornoRelatorio) X(AlternanciaGenerico01) X(AlternanciaGenerico05) \
    X(ProgramaDumpMariaDb) X(ProgramaClienteMariaDb) X(PausaReconexaoMs) X(LimiteReconexaoMs) X(TempoLimiteProvedor) X(NumeracaoMultiEmpresa) X(RecnoClonado) X(AssistenteIniciado) \
    X(FiltroEmpresasVisiveis) X(DriveSistema) X(PastaSistema) X(NumeroMaquina) X(VersaoPrograma) X(UsuarioBanco) \
    X(SenhaBanco) X(PapelMaquina) X(BaseRede) X(AssinaturaMaquina) X(PastaModulo) X(NomeMicro) X(IpMicro) \
    X(LarguraMenu) X(DriveMySql) X(NomeBanco) X(NomeModulo) X(UsuarioLogado) X(IdUsuarioLogado) X(SetorUsuario) \
    X(NomeUsuario) X(SexoUsuario) X(TipoUsuarioLogado) X(AssinaturaTorpedo) X(AssinaturaEmail) X(EmailUsuario) \
    X(SenhaEmailUsuario) X(TipoAcesso) X(DataAtual) X(DataHoraAtual) X(HoraAtual) X(DataHoje) X(DataHoraHoje) \
    X(TipoBackup) X(HoraBackupProgramado) X(UltimoBackup) X(MicroBackupRede) X(TabelaConfigGrl) X(TabelaCfgrlBlob) \
    X(TabelaMarca) X(TabelaVentp) X(TabelaDadosNf) X(TabelaItBalcao) X(TabelaItPet) X(TabelaPetServico) \
    X(TabelaAjuste) X(TabelaAjustePreco) X(TabelaCfBalcao) X(TabelaOndrelAlerta) X(TabelaTempAnalitic) \
    X(TabelaTempDre) X(TabelaTempEmpresaV) X(TabelaLog) X(MoedaSingular) X(MoedaPlural) X(EnderecoSite) \
    X(OndrelAtivo) X(MensagemOndrel) X(ReplicacaoAtiva) X(ListaExclusaoSincronia) X(ValoresBusca) \
    X(ValoresBuscaAux) X(ConfigModulo) X(VersaoSistema) X(NomeImpressora) X(NomeImpressoraBruta) X(ModuloAuxiliar) \
    X(MenuCursoAtual) X(ConfigLocal) X(ConfigGlobal) X(TabelaImpDup) X(LinhasPorCicloReplicacao) X(TipoPrecoAtivo) \
    X(FormProceda) X(Variaveis) X(GenericoDb) X(MenuPrincipal) X(Marketing) X(LarguraMenuErp) \
    X(UnidadeRelacionadaEscolhida) X(VendedorAnterior) X(VendedorAtual) X(UltimaSerie) X(TotalAnterior) \
    X(MetodoIcmsSubstituicao) X(DocumentoItensCancelados) X(LimiteCreditoAtual) X(LimiteCreditoSaldo) \
    X(IdClienteEscolhido) X(IdClipotEscolhido) X(SaldoCreditoRestante) X(LimiteCreditoEscolhido) X(AlternanciaImpGenerico01) \
    X(NivelPrecoAtual) X(TotalBaseIcms) X(TotalIcms) X(TotalBaseIcmsSt) X(TotalIcmsSt) X(TotalIpi) \
    X(ClienteImpressao) X(ModoImpressao) X(UltimoKitCodigo) X(UltimoKitDescricao) X(UltimoKitEmpresa) X(UltimoRateioConta) X(UltimoRateioEmpresa) X(UltimaEmpresaBaixa) X(VendedorItem) X(EnderecosWeb)

// Those declared inside a namespace, with it.
#define ZV_QUALIFICADAS(X) X(fiscal, AbreCadastroGancho) X(fiscal, ServicosNfce) \
    X(fiscal, ConsumidorCaixaImpressao) X(fiscal, EmitirBoletosGancho) X(fiscal, LinhaCompraXmlGravadaGancho) \
    X(Vida, GerarBoletosGancho) X(FaturasContas, GerarOrdemServicoGancho)

// The global-state form's plain values (its connections and queries are the
// form's own and are not copied).
#define ZV_VALORES_PROCEDA(X) \
    X(NomeEmpresa) X(EnderecoEmpresa1) X(EnderecoEmpresa2) X(EmpresaPadrao) X(CnpjEmpresa) X(CidadePadrao) \
    X(EstadoEmpresa) X(GlobalPais) X(Moeda) X(Decimais) X(DisplayFinanceiro) X(FormatoData) X(AlturaCodigoBarra) \
    X(LarguraCodigoBarra) X(ExibirTipoCliente) X(CampoSenhaLiberacao) X(DriveLocal) X(DiretorioControl) \
    X(IpServidor) X(UsuarioRede) X(SenhaDados) X(IpRemoto) X(LimparFields) X(RestauraBackup) X(VersaoResumida) \
    X(NomeModuloResumido) X(DesligadoAnormal) X(FuncionarioVirtual) X(DataDireitos) X(DataConfigRede) \
    X(DataConfigLocal) X(EnderecoFtp) X(UsuarioFtp) X(SenhaFTP) X(MatrizFtp) X(FilialFTP) X(SiteZelvar) \
    X(TelefoneZelvar) X(ImpressoraAtual) X(ImpressoraNova) X(NomeImpressoraPadrao) X(ComprimentoPapelImpressora) \
    X(AlturaPapelImpressora) X(DefaultImpressao) X(ImpressoraNotaFiscal) X(NotaFim) X(TituloNotaA4) X(VidaCliente) \
    X(VidaAnimal) X(ClienteCodigo) X(NomeCliente) X(Contato) X(Telefone) X(AtividadeCliente) X(ClienteVendedor) \
    X(ClienteEmail) X(VendedorEmail) X(ClienteLiberado) X(LimiteRestante) X(ClienteFormaPagamento) X(PrecoCliente) \
    X(VencimentoFidelidade) X(ImagemCliente) X(IdVeterinarioPadrao) X(Produto) X(PrecoEscolhido) X(PrecoVenda) X(FormaPagamento) \
    X(EmpresaBaixa) X(EmpresaCaptura) X(Qtde) X(PagamentoLancado) X(LastBuy) X(NumeroDocumento) \
    X(UsuarioLiberadorSenha) X(CamposAntesQtde) X(ListaDireitos) X(ListaConfigLocal) X(ListaConfigRede) \
    X(ListaConfigRedeTotal) X(ListaConfigLocalTotal) X(SenhaBase) X(ConfigBase) X(ConfigBaseLocal) \
    X(TotalImpressao) X(GravaImpressao) X(TotalConversao) X(GravaConversao) X(CampoConversao) X(ListPontoSerial) \
    X(ListApoio) X(MemoApoio) X(MemoEmail) X(MemoX) X(MemoTelefone) X(PetServico) X(MemoDescricao) X(ModuloCodigo) \
    X(ModuloNome)

namespace {

// One field per name in ZV_VALORES_PROCEDA, with the type the form declares for it. Adding a name
// to that list is enough to have it copied, restored and reported, provided its type can be copied
// and assigned.
struct ValoresProceda {
#define ZV_CAMPO(n) decltype(TFormProceda::n) n;
    ZV_VALORES_PROCEDA(ZV_CAMPO)
#undef ZV_CAMPO
};

// Takes a braced list, which allows a comma after its last element. The name macros below rely on
// that, since each of them ends in a comma.
QStringList Nomes(std::initializer_list<const char*> nomes) {
    QStringList r;
    for (const char* n : nomes) r << QString::fromLatin1(n);
    return r;
}

// A close that ends the program (QCoreApplication::exit) while no event loop
// runs leaves Qt's "quit now" mark on the thread: every later event loop of
// the process (a modal dialog, a wait) then returns at once.  Only
// QCoreApplication::exec clears the mark, so it runs for one turn when a probe
// loop shows the mark is there.
void LimpaSaidaPendente() {
    // The probe should end through its own timer with code 0. When the mark is set, exec() returns
    // -1 at once without waiting for the timer, and this difference is what tells the two cases
    // apart.
    QEventLoop sonda;
    QTimer::singleShot(0, &sonda, [&sonda] { sonda.exit(0); });
    if (sonda.exec() != -1) return;
    // The exit is queued before exec() starts, so the application loop ends after its first turn
    // instead of blocking the test run. The probe's timer may still fire during that turn; sonda
    // lives until the function returns, so its lambda still has a valid loop.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

}  // namespace

// Holds one copy of the state. decltype(::n) takes the type from the global variable, the leading
// :: keeping it apart from the field of the same name, and remove_cvref_t turns a const or
// reference type into a plain value that can be assigned. The namespaced variables are stored
// under their bare name, so a name may appear only once across the three lists; a repeat would not
// compile.
struct InstantaneoPrograma {
#define ZV_CAMPO(n) std::remove_cvref_t<decltype(::n)> n;
    ZV_GANCHOS(ZV_CAMPO)
    ZV_VARIAVEIS(ZV_CAMPO)
#undef ZV_CAMPO
#define ZV_CAMPO(ns, n) std::remove_cvref_t<decltype(ns::n)> n;
    ZV_QUALIFICADAS(ZV_CAMPO)
#undef ZV_CAMPO
    // The values of the form FormProceda pointed at, when it pointed at one.
    std::optional<ValoresProceda> proceda;
    // Its raw printer's settings (the component itself is not copyable).
    QString impressoraBruta, tituloBruto;

    // These four are borrowed pointers. The snapshot keeps which object was in place, not its
    // contents, so the object has to outlive the test for the restore to be valid.
    ApresentadorMensagem* apresentador = nullptr;
    ServicoControles* controles = nullptr;
    PaineisProceda* paineis = nullptr;
    const ProvedorImpressoras* impressoras = nullptr;
    // The start-up names the application after the module (a temporary
    // folder made afterwards carries that name).
    QString nomeAplicacao, nomeExibicao, organizacao, dominio, versao;
    QString pastaPrograma;
    QString pastaAtual;
    NomesBanco nomesBanco;
    // The initial values here and below only fill a new object; CapturaEstadoPrograma overwrites
    // them with what is current.
    unsigned portaServidorRede = 3306;
    bool relogioManual = false;
    // The index is the only link to a timer: 0 TimerContagemEstoque, 1 TimerSaidaOndrelAlerta, 2
    // TempoReplicacao, 3 TempoAlerta. Capture and restore must use the same order.
    bool temporizadores[4] = {};
    GanchosInicio ganchosInicio;
    IdentidadeModulo moduloAtivo;
    AmbienteMenus ambienteMenus;
    MotorCalculadora calculadora;
    ImpressaoMemo impressaoMemo;
};

// Reads the state without changing it. Listed variables are copied by value, so for a pointer such
// as FormProceda the address is kept; the contents of the form it points at are copied separately,
// field by field.
std::shared_ptr<InstantaneoPrograma> CapturaEstadoPrograma() {
    auto s = std::make_shared<InstantaneoPrograma>();
#define ZV_COPIA(n) s->n = ::n;
    ZV_GANCHOS(ZV_COPIA)
    ZV_VARIAVEIS(ZV_COPIA)
#undef ZV_COPIA
#define ZV_COPIA(ns, n) s->n = ns::n;
    ZV_QUALIFICADAS(ZV_COPIA)
#undef ZV_COPIA
    if (FormProceda) {
        // Created only when a form exists. Without one the optional stays empty, and the restore
        // uses that to skip the form's values.
        s->proceda.emplace();
#define ZV_COPIA(n) s->proceda->n = FormProceda->n;
        ZV_VALORES_PROCEDA(ZV_COPIA)
#undef ZV_COPIA
        s->impressoraBruta = FormProceda->PrintDos.PrinterName;
        s->tituloBruto = FormProceda->PrintDos.DocumentTitle;
    }
    s->apresentador = Apresentador();
    // The accessor gives a reference, and its address is kept because the matching setter,
    // DefineServicoControles, takes a pointer.
    s->controles = &Controles();
    s->paineis = PaineisProcedaAtuais();
    s->impressoras = &ProvedorImpressorasAtual();
    s->nomeAplicacao = QCoreApplication::applicationName();
    s->nomeExibicao = QGuiApplication::applicationDisplayName();
    s->organizacao = QCoreApplication::organizationName();
    s->dominio = QCoreApplication::organizationDomain();
    s->versao = QCoreApplication::applicationVersion();
    s->pastaPrograma = PastaPrograma();
    s->pastaAtual = QDir::currentPath();
    s->nomesBanco = NomesBancoAtual();
    s->portaServidorRede = PortaServidorRede();
    s->relogioManual = RelogioManualTemporizadores();
    // Only the on/off state of the four timers is kept, not their intervals.
    TTemporizadoresProceda& t = TemporizadoresProceda();
    s->temporizadores[0] = t.TimerContagemEstoque.enabled();
    s->temporizadores[1] = t.TimerSaidaOndrelAlerta.enabled();
    s->temporizadores[2] = t.TempoReplicacao.enabled();
    s->temporizadores[3] = t.TempoAlerta.enabled();
    // This and the next four are whole objects behind accessor functions. They are copied here,
    // and the restore assigns them back through the same accessors.
    s->ganchosInicio = Ganchos();
    s->moduloAtivo = ModuloAtivo();
    s->ambienteMenus = Ambiente();
    s->calculadora = EstadoCalculadora();
    s->impressaoMemo = RotinasImpressaoMemo();
    return s;
}

// The order counts. The listed globals go first, which also brings back the FormProceda pointer;
// only then are the form's values written, so they land in the form they were read from and not in
// one the test had put there. The clean-up of the event loop comes last.
void RestauraEstadoPrograma(const InstantaneoPrograma& s) {
#define ZV_VOLTA(n) ::n = s.n;
    ZV_GANCHOS(ZV_VOLTA)
    ZV_VARIAVEIS(ZV_VOLTA)
#undef ZV_VOLTA
#define ZV_VOLTA(ns, n) ns::n = s.n;
    ZV_QUALIFICADAS(ZV_VOLTA)
#undef ZV_VOLTA
    // FormProceda is back to the form of the copy, which outlived the test.
    if (FormProceda && s.proceda) {
// Both conditions above are needed: the pointer to have a form to write to, and the optional to
// have values to write.
#define ZV_VOLTA(n) FormProceda->n = s.proceda->n;
        ZV_VALORES_PROCEDA(ZV_VOLTA)
#undef ZV_VOLTA
        FormProceda->PrintDos.CancelarImpressao();
        // The cancel comes before these two lines, while the printer name and title are still
        // those the test left.
        FormProceda->PrintDos.PrinterName = s.impressoraBruta;
        FormProceda->PrintDos.DocumentTitle = s.tituloBruto;
    }
    // The replaced object may be a local of the finished test, so putting the earlier pointer back
    // also drops an address that may no longer be valid.
    DefineApresentador(s.apresentador);
    DefineServicoControles(s.controles);
    DefinePaineisProceda(s.paineis);
    DefineProvedorImpressoras(s.impressoras);
    QCoreApplication::setApplicationName(s.nomeAplicacao);
    QGuiApplication::setApplicationDisplayName(s.nomeExibicao);
    QCoreApplication::setOrganizationName(s.organizacao);
    QCoreApplication::setOrganizationDomain(s.dominio);
    QCoreApplication::setApplicationVersion(s.versao);
    DefinePastaPrograma(s.pastaPrograma);
    // The current folder belongs to the whole process, so a test that changed it would alter how
    // later tests resolve relative paths.
    QDir::setCurrent(s.pastaAtual);
    DefineNomesBanco(s.nomesBanco);
    DefinePortaServidorRede(s.portaServidorRede);
    // The clock mode goes back before the timers, so that they are switched on again under the
    // mode they had when the copy was made.
    UsaRelogioManualTemporizadores(s.relogioManual);
    TTemporizadoresProceda& t = TemporizadoresProceda();
    t.TimerContagemEstoque.setEnabled(s.temporizadores[0]);
    t.TimerSaidaOndrelAlerta.setEnabled(s.temporizadores[1]);
    t.TempoReplicacao.setEnabled(s.temporizadores[2]);
    t.TempoAlerta.setEnabled(s.temporizadores[3]);
    Ganchos() = s.ganchosInicio;
    ModuloAtivo() = s.moduloAtivo;
    Ambiente() = s.ambienteMenus;
    EstadoCalculadora() = s.calculadora;
    RotinasImpressaoMemo() = s.impressaoMemo;
    // What can be set but not read back has one value between tests: the
    // program's own, as no test program sets it outside a test.
    RestauraEnderecoServidorLocal();
    TConfiguracaoMySql::DefineIdentidadeMaquina(QString(), QString());
    DefineRelogioDatas({});
    // Runs event loops, in which queued events may be delivered. Placed at the end, it lets their
    // handlers meet the restored state and not the test's.
    LimpaSaidaPendente();
}

// Creating the guard copies nothing; the first copy is made when a test starts.
GuardaEstadoPrograma::GuardaEstadoPrograma() = default;
GuardaEstadoPrograma::~GuardaEstadoPrograma() = default;

// GoogleTest sends this event before it constructs the fixture, so the copy holds the state from
// before the fixture's constructor and SetUp. Each test gets a fresh copy.
void GuardaEstadoPrograma::OnTestStart(const ::testing::TestInfo&) { instantaneo_ = CapturaEstadoPrograma(); }

// Comes after TearDown and the fixture's destruction, so what those set is overwritten too:
// AmbienteBancoEsquema, for example, leaves FormProceda null, and the restore gives it the earlier
// pointer. The progress window is closed before that, while JanelaProgressoGancho is still the one
// the test left.
void GuardaEstadoPrograma::OnTestEnd(const ::testing::TestInfo&) {
    // A progress window a test left up (a screen driven without a window
    // the person worked in, which would have closed it) is state too: the
    // next test's work would show its steps in it and find it still up.
    JanelaProgresso(QString(), QStringLiteral("fechar"), QString(), 0, 0);
    // With no copy there is nothing to put back, though the window has been closed by then.
    if (!instantaneo_) return;
    RestauraEstadoPrograma(*instantaneo_);
    // Releases the copy at once instead of holding it until the next test starts, including
    // whatever its copied hooks capture.
    instantaneo_.reset();
}

// Lists what the guard covers, for comparison with other sources of names. The texts come from the
// same macros as the copy, so they cannot drift from it. The order is hooks, variables, then the
// namespaced ones, which appear without their namespace: AbreCadastroGancho, not
// fiscal::AbreCadastroGancho.
QStringList VariaveisGuardadas() {
#define ZV_NOME(n) #n,
#define ZV_NOME_NS(ns, n) #n,
    // The three expansions stand side by side without separators because each name brings its own
    // trailing comma.
    return Nomes({ZV_GANCHOS(ZV_NOME) ZV_VARIAVEIS(ZV_NOME) ZV_QUALIFICADAS(ZV_NOME_NS)});
#undef ZV_NOME_NS
#undef ZV_NOME
}

// The same for the form's values, kept apart because these are members of TFormProceda and not
// globals. The list begins NomeEmpresa, EnderecoEmpresa1 and follows the macro's order.
QStringList ValoresProcedaGuardados() {
#define ZV_NOME(n) #n,
    return Nomes({ZV_VALORES_PROCEDA(ZV_NOME)});
#undef ZV_NOME
}
