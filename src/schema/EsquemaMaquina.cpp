/*
 * Declares and creates the tables of the local database, many of them kept once per machine, and
 * carries the old single configuration tables over to the machine's own. Most tables are only
 * declared and registered, with their seed rows and clean-up steps; maq, configversao, configgrl
 * and cfgrlblob are registered through functions because they need decisions at run time. The
 * configuration comes in a fixed order: the settings table is created or moved, its defaults are
 * filled in, and then the option table is filled from the settings text or, if that is blank, from
 * the built-in catalogue. The functions share the globals TabelaConfigGrl, TabelaCfgrlBlob,
 * NumeroMaquina and FormProceda, and the creation functions return true without doing anything
 * while FormProceda is null.
 */
#include "schema/EsquemaMaquina.h"

#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/Esquemas.h"
#include "schema/ExecutoresEsquema.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Each row is one option line: configuracao keeps the line as it was read, and nome to status hold
// the pieces that InterpretaLinhaOpcao cuts out of it. A change to these names must also be made
// in the insert of CriaMaqCfGrlBlob and in the indexes of DeclaracaoCfgrlBlob.
const char* const Colunas_cfgrlblob =
        "Recno int, id_cfblob int, configuracao varchar(250), principal varchar(100), "
        "secundario varchar(170), terciario varchar(170), quaternario varchar(170), mobile varchar(80), "
        "nome varchar(80), status varchar(1), testado varchar(1), data date";

// The twelve Pagamento columns pair by number with the twelve Forma columns, so adding one to a
// series means adding its partner.
const char* const Colunas_cfbalcao =
        "Recno int, Cliente varchar(60), Vendedor varchar(40), endereco longblob, TipoPreco varchar(1), "
        "FormaPagamento varchar(30), LimiteCredito double(16,4), Pagamento1 double(16,4), "
        "Pagamento2 double(16,4), Pagamento3 double(16,4), Pagamento4 double(16,4), "
        "Pagamento5 double(16,4), Pagamento6 double(16,4), Pagamento7 double(16,4), "
        "Pagamento8 double(16,4), Pagamento9 double(16,4), Pagamento10 double(16,4), "
        "Pagamento11 double(16,4), Pagamento12 double(16,4), Forma1 varchar(30), Forma2 varchar(30), "
        "Forma3 varchar(30), Forma4 varchar(30), Forma5 varchar(30), Forma6 varchar(30), "
        "Forma7 varchar(30), Forma8 varchar(30), Forma9 varchar(30), Forma10 varchar(30), "
        "Forma11 varchar(30), Forma12 varchar(30), Data2 date, Data3 date, Data4 date, Q2 int, Q3 int, "
        "Q4 int, Banco varchar(15), Agencia varchar(15), NumeroCheque int, NumeroCartao varchar(30), "
        "DescontoTotal double(16,4), Observacoes varchar(80), Desconto double(16,4), "
        "TipoVenda varchar(20), Total double(16,4), Numero varchar(20), P1 int, P2 int, P3 int, P4 int, "
        "P5 int, P6 int, P7 int, P8 int, P9 int, P10 int, CPF varchar(14), obs longblob";

const char* const Colunas_itbalcao =
        "Recno int, Numero varchar(20), Maquina varchar(2), Codigo varchar(11), "
        "CodigoFornecedor varchar(22), Descricao varchar(70), PrecoVenda double(16,4), "
        "ICMS double(16,4), SitTrib varchar(4), Natureza varchar(5), Unidade varchar(3), "
        "Qtde double(16,4), QtdeRelacionada double(16,4), Total double(16,4), Tipo varchar(1), "
        "Checado varchar(2), Desconto double(16,4), VlDesconto double(16,4), Acrescimo double(16,4), "
        "VlAcrescimo double(16,4), Comissao double(16,4), VlComissao double(16,4), Ipi double(16,4), "
        "Vendedor varchar(40), TipoProduto varchar(1), Imprimiu varchar(1), Altura double(16,4), "
        "Largura double(16,4), MetroQuadrado double(16,4), PrecoUnitario double(16,4), "
        "InicioServico datetime, FimServico datetime, TipoPreco varchar(1), Tanque varchar(10), "
        "Bico varchar(2), EmpresaBaixa varchar(15), FormaPagamento varchar(30), Empresa varchar(15), "
        "ClassificacaoFiscal varchar(10), ReducaoBase double(16,4), Detalhada blob, "
        "numero_item varchar(4), qtd_cancelado double(10,2), mesaorigem varchar(4), Lote varchar(10), "
        "indicador_cancelado varchar(1), indic_producao varchar(1), indic_arrend_truc varchar(1), "
        "valor_cancelado double(10,2), canc_acres_item double(10,2), totalizador varchar(7)";

// Close to itbalcao but not interchangeable with it: Natureza, QtdeRelacionada and Lote are
// absent, and indicador_cancelado stands after the two indic_ columns instead of before them. A
// copy between the two tables has to name its columns, since one by position would put values in
// the wrong place.
const char* const Colunas_itpet =
        "Recno int, Numero varchar(20), Maquina varchar(2), Codigo varchar(11), "
        "CodigoFornecedor varchar(22), Descricao varchar(70), PrecoVenda double(16,4), "
        "ICMS double(16,4), SitTrib varchar(4), Unidade varchar(3), Qtde double(16,4), "
        "Total double(16,4), Tipo varchar(1), Checado varchar(2), Desconto double(16,4), "
        "VlDesconto double(16,4), Acrescimo double(16,4), VlAcrescimo double(16,4), "
        "Comissao double(16,4), VlComissao double(16,4), Ipi double(16,4), Vendedor varchar(40), "
        "TipoProduto varchar(1), Imprimiu varchar(1), Altura double(16,4), Largura double(16,4), "
        "MetroQuadrado double(16,4), PrecoUnitario double(16,4), InicioServico datetime, "
        "FimServico datetime, TipoPreco varchar(1), Tanque varchar(10), Bico varchar(2), "
        "EmpresaBaixa varchar(15), FormaPagamento varchar(30), Empresa varchar(15), "
        "ClassificacaoFiscal varchar(10), ReducaoBase double(16,4), Detalhada blob, "
        "numero_item varchar(4), qtd_cancelado double(10,2), mesaorigem varchar(4), "
        "indic_producao varchar(1), indic_arrend_truc varchar(1), indicador_cancelado varchar(1), "
        "valor_cancelado double(10,2), canc_acres_item double(10,2), totalizador varchar(7)";

const char* const Colunas_petservico =
        "Recno int, Descricao varchar(200)";

const char* const Colunas_ajuste =
        "Recno int, Codigo varchar(11), Descricao varchar(80), CodigoFornecedor varchar(22), "
        "SaldoDesejado double(16,4), SaldoAtual double(16,4), SaldoDiferenca double(16,4), "
        "Unidade varchar(3), Empresa varchar(15), Valor double(16,4)";

const char* const Colunas_ajustepreco =
        "Recno int, Codigo varchar(11), Descricao varchar(80), CodigoFornecedor varchar(22), "
        "precoatual double(16,4), preconovo double(16,4), Empresa varchar(15), id_estoque int";

const char* const Colunas_dadosnf =
        "Recno int, Natureza varchar(40), NumeroNotaFiscal int, Entrada char(1), Saida char(1), "
        "CFOP varchar(5), Emissao date, DataES date, HoraES varchar(5), BaseIcms double(16,4), "
        "ValorIcms double(16,4), BaseIcmsSubs double(16,4), ValorIcmsSubs double(16,4), "
        "ValorProdutos double(16,4), ValorFrete double(16,4), ValorSeguro double(16,4), "
        "OutrasDespesas double(16,4), ValorIPI double(16,4), ValorTotal double(16,4), "
        "ValorINSS double(16,4), ValorPIS double(16,4), ValorCOFINS double(16,4), "
        "ValorCSLL double(16,4), ValorIrrf double(16,4), PerINSS double(16,4), PerPIS double(16,4), "
        "PerCOFINS double(16,4), PerCSLL double(16,4), PerIrrf double(16,4), TransNome varchar(50), "
        "Frete varchar(1), Placa varchar(15), UF1 varchar(2), TransCGC varchar(20), "
        "TransEnd varchar(50), TransMun varchar(30), TransInsc varchar(20), UF2 varchar(2), "
        "TransQtde varchar(10), TransEspecie varchar(20), TransMarca varchar(20), "
        "TransNumero varchar(20), TransPesoBruto varchar(20), TransPesoLiquido varchar(20), "
        "Obs1 varchar(100), Obs2 varchar(50), Obs3 varchar(50), Obs4 varchar(50), Obs5 varchar(50), "
        "Obs6 varchar(50), Obs1Cab varchar(150), Obs2Cab varchar(150), Obs3Cab varchar(150), "
        "Obs4Cab varchar(150), Obs5Cab varchar(150), Obs6Cab varchar(150)";

const char* const Colunas_impdup =
        "Recno int, NumeroNota varchar(8), Cliente varchar(60), CPFCGC varchar(20), Emissao date, "
        "Endereco varchar(60), Bairro varchar(30), CEP varchar(12), Municipio varchar(30), "
        "FoneFax varchar(40), UF varchar(2), InscricaoEstadual varchar(20), Extenso varchar(200), "
        "ValorFatura double(16,4), Fatura varchar(18), ValorDuplicata double(16,4), "
        "Duplicata varchar(18), VencimentoFatura date";

// One row holds four blocks with the same seven columns, told apart by the suffixes 1 to 4, so a
// change to one block has to be repeated in the other three.
const char* const Colunas_impcarne =
        "recno int, Cli1 varchar(60), end1 varchar(100), emi1 date, ven1 date, doc1 varchar(40), "
        "tot1 double(16,4), val1 double(16,4), Cli2 varchar(60), end2 varchar(100), emi2 date, "
        "ven2 date, doc2 varchar(40), tot2 double(16,4), val2 double(16,4), Cli3 varchar(60), "
        "end3 varchar(100), emi3 date, ven3 date, doc3 varchar(40), tot3 double(16,4), "
        "val3 double(16,4), Cli4 varchar(60), end4 varchar(100), emi4 date, ven4 date, "
        "doc4 varchar(40), tot4 double(16,4), val4 double(16,4)";

const char* const Colunas_ondrelalerta =
        "Recno int, RecnoRelacionado int, AplicativoRelacionado varchar(50), "
        "ClienteAssunto varchar(60), Atividade varchar(100), Situacao varchar(30), "
        "Responsavel varchar(40), DataHoraAviso datetime, DataHoraCriacao datetime, "
        "usuario varchar(40), Documento varchar(20)";

// The number has room for two characters, the same width as the Maquina columns of the other
// tables here.
const char* const Colunas_maq =
        "Recno int, numero varchar(2)";

// Two functions depend on names in this list: EfetivaCriacaoConfigLocal writes its defaults by
// column name, and CriaMaqCfGrlBlob reads ConfiguracaoLocal as the source of the option lines.
// Renaming or removing such a column here breaks the statements there, and the compiler cannot
// notice because they are plain text.
const char* const Colunas_configgrl =
        "Recno int, id_cfblob int, Maquina varchar(2), VersaoTobrixErp varchar(15), "
        "VersaoZelvarErp varchar(15), VersaoSindicato varchar(15), VersaoVentro varchar(15), "
        "VersaoRevenda varchar(15), VersaoBens varchar(15), VersaoTavimax varchar(15), "
        "VersaoFuvela varchar(15), VersaoFrenteDeCaixa varchar(15), VersaoEstoque varchar(15), "
        "VersaoCobranca varchar(15), VersaoDentalzelvar varchar(15), VersaoOficina varchar(15), "
        "VersaoTelemarketing varchar(15), VersaoAmarive varchar(15), VersaoParvim varchar(15), "
        "VersaoProducao varchar(15), VersaoDedized varchar(15), concentradorporta varchar(5), "
        "concentradormodelo varchar(30), tamanhocelulaagenda varchar(3), DedizedMesaFixa varchar(4), "
        "DedizedSetor varchar(20), DedizedPerfil varchar(20), DedizedSubGrupoTela varchar(30), "
        "MicroTerminal varchar(20), MicroTerminalTimeOut int, MicroTerminalQtde int, RefreshMesa int, "
        "forcarimpressao int, ImpressoraPadraoLocal varchar(150), SmsModelo varchar(20), "
        "SmsPorta varchar(5), SmsVelocidade varchar(10), SmsQtCaracter varchar(4), "
        "PreContaPapel varchar(60), ImpressoraPadraoPreConta varchar(150), "
        "ImpressoraPadraoPreContaRede varchar(150), MsgPreconta01 varchar(48), "
        "MsgPreconta02 varchar(48), MsgPreconta03 varchar(48), "
        "ImpressoraPadraoBalcaoDedized varchar(150), MornetaImagemBalcao varchar(200), "
        "DedizedViasBalcao int, DedizedBalcaoPapel varchar(60), MsgBalcao01 varchar(48), "
        "MsgBalcao02 varchar(48), MsgBalcao03 varchar(48), VidaImpressoraBoleto varchar(150), "
        "VidaImpressoraContrato varchar(150), VidaImpressoraFatura varchar(150), "
        "VidaImpressoraCarne varchar(150), VidaImpressoraComprovante varchar(150), "
        "DedizedFastFoodPapel varchar(60), ImpressoraPadraoFastFood varchar(150), "
        "MsgFast01 varchar(48), MsgFast02 varchar(48), MsgFast03 varchar(48), TempoEntrega int, "
        "DedizedViasDelivery int, MotoBoyPadrao varchar(40), Deliverytipopreco varchar(20), "
        "DeliveryPapel varchar(60), DeliveryModelo varchar(60), ImpressoraPadraoDelivery varchar(150), "
        "MsgDelivery01 varchar(48), MsgDelivery02 varchar(48), MsgDelivery03 varchar(48), "
        "FormaPagamentoAssinatura varchar(30), portaimpressoramp4000 varchar(5), MesaPadrao varchar(3), "
        "CodigoPesagemAutomatico varchar(11), ConfiguracaoLocal longblob, VentroLogin varchar(15), "
        "VentroSenha varchar(20), PortaFiscal int, Fiscal01 varchar(48), Fiscal02 varchar(48), "
        "Fiscal03 varchar(48), MetodoAproximacao char(1), IdentificacaoFiscal varchar(100), "
        "PafVendaPad varchar(1), FormaPagamentoTroca varchar(30), FormaPagamentoValeTroco varchar(30), "
        "codigosangria varchar(5), codigosuprimento varchar(5), caminhoxmlcliente varchar(100), "
        "caminhoxmlvenda varchar(100), otm varchar(1), ModeloDAV varchar(30), "
        "NumeroFabricacao varchar(20), Numero_Usuario varchar(20), mf_adicional varchar(1), "
        "Modelo_Ecf varchar(20), Marca_Ecf varchar(30), Tipo_Ecf varchar(10), xxx varchar(1), "
        "tempoentreitem int, tempoesperaimpressora int, ExecBotao1 varchar(240), "
        "ExecBotao2 varchar(240), ExecBotao3 varchar(240), ExecBotao4 varchar(240), "
        "ExecBotao5 varchar(240), HintBotao1 varchar(40), HintBotao2 varchar(40), "
        "HintBotao3 varchar(40), HintBotao4 varchar(40), HintBotao5 varchar(40), "
        "EmpresaLocal varchar(15), UsuarioProvedor varchar(25), SenhaProvedor varchar(25), "
        "EnderecoFTP varchar(55), UsuarioFTP varchar(25), SenhaFTP varchar(25), MatrizFTP varchar(25), "
        "FilialFTP varchar(25), CaixaForma2 varchar(30), CaixaForma3 varchar(30), "
        "CaixaForma4 varchar(30), TipoCaixa varchar(20), TituloCaixa varchar(25), "
        "NumeroCaixa varchar(2), CaixaPapel varchar(60), CaixaPapelOrdemServico varchar(60), "
        "CaixaCliente varchar(40), CaixaVendedor varchar(40), Caixaviasvenda int, "
        "BeepProdutoPesavelFrequencia int, BeepProdutoPesavelDuracao int, "
        "BeepProdutoNaoPesavelFrequencia int, BeepProdutoNaoPesavelDuracao int, "
        "UltimaVenda varchar(14), PagamentoExcessao varchar(30), TipoPrecoAplicar varchar(6), "
        "ContaSangria varchar(20), PerLiberacaoLimiteCredito double(14,4), ultimacarga datetime, "
        "FormaPagamentoComprovante varchar(200), FormaPagamentoDias varchar(200), "
        "FormaPagamentoSenha varchar(200), OrdemImpressao varchar(20), OrdemProdutos varchar(20), "
        "FormaPagamentoPessoaFisica varchar(200), ObsOrcamento blob, BalcaoPapel varchar(60), "
        "TituloBalcao varchar(25), BalcaoVendedor varchar(40), BalcaoCliente varchar(40), "
        "ExpedicaoPapel varchar(50), TituloExpedicao varchar(25), Expedicaovias int, "
        "Expedicaofiscalvias int, CodigoFilizola varchar(2), CodigoToledo varchar(2), "
        "Balanca varchar(30), BalancaBaudrate varchar(15), BalancaStopbits varchar(10), "
        "BalancaDatabits varchar(10), BalancaParity varchar(10), PortaBalanca int, "
        "LeitorSerial varchar(30), LeitorBaudrate varchar(15), LeitorStopbits varchar(10), "
        "LeitorDatabits varchar(10), LeitorParity varchar(10), LeitorPorta varchar(10), EtqColuna int, "
        "EtqAltura int, EtqComprimento int, EtqDistLat int, EtqDistAlt int, EtqTopo int, EtqMargem int, "
        "EtqFontePreco int, EtqFonte int, EtqAlturaPapel double(12,4), EtqLarguraPapel double(12,4), "
        "TipoTef varchar(20), ViaTef int, linhastef int, redesCartoesTef varchar(100), "
        "DuracaoTelaInatividade int, Ipsitef varchar(20), codigoloja varchar(20), "
        "numeroterminal varchar(20), ImpressoraNotaFiscal varchar(150), "
        "ImpressoraNotaConsumidor varchar(150), minutosautocontagem varchar(5), BackupProgramado time, "
        "UltimoBackup datetime, PagamentoForma varchar(30), PagamentoPrincipal varchar(30), "
        "PagamentoSecundario varchar(30), temporeplicacao int, tipoeancodbarra varchar(40), "
        "QtdeColunas int, TopoBarra int, LeftBarra int, AlturaBarra int, ComprimentoBarra int, "
        "DistanciaBarras int, AlturaEtiqueta int, DistanciaLinhas int, AlturaRodape int, "
        "AlturaPapelBarra double(10,4), ImprimeNomeBarra char(1), ImprimeDesc2Linhas char(1), "
        "ImprimePreco char(1), ImprimePrecoacima char(1), ImprimePrecoabaixo char(1), "
        "ImpressoraBarra varchar(25), ImprimePrecoDireitaBarra char(1), PontoBiometrico varchar(30), "
        "ModeloDocFiscalCx varchar(20), RevendaNome varchar(60), RevendaFone varchar(40), "
        "RevendaContato varchar(40), RevendaHomePage varchar(100), RevendaEmail varchar(100)";

// The same list serves the local table and the one on the BaseRede connection, so a column added
// here reaches both. The first row is inserted through Versao alone and leaves the other columns
// to their defaults.
const char* const Colunas_configversao =
        "Recno int, Versao varchar(15), VersaoDentalzelvar varchar(15), VersaoTavimax varchar(15), "
        "VersaoEstoque varchar(15), VersaoProducao varchar(15), VersaoDedized varchar(15), "
        "VersaoFrenteDeCaixa varchar(15), VersaoCaptura varchar(15), VersaoAgenda varchar(15), "
        "VersaoEtiqueta varchar(15), VersaoParvim varchar(15), VersaoZelvarCaixa varchar(15), "
        "VersaoOficina varchar(15), VersaoCobranca varchar(15), VersaoFuvela varchar(15), "
        "VersaoOtica varchar(15), VersaoSindicato varchar(15), VersaoBens varchar(15), "
        "VersaoSped varchar(15), VersaoSpedPisCofins varchar(15), VersaoZelvar varchar(15), "
        "VersaoTobrixErp varchar(15), VersaoRelato varchar(15), VersaoSintegra varchar(15), "
        "VersaoGrafico varchar(15), VersaoMigrador varchar(15), VersaoOndrel varchar(15), "
        "VersaoVentro varchar(15), VersaoTablet varchar(15), VersaoRevenda varchar(15), "
        "VersaoTelemarketing varchar(15), VersaoZelvarErp varchar(15), VersaoVarOdevero varchar(15), "
        "VersaoRedeProducao varchar(15), VersaoRedeZelvarErp varchar(15), "
        "VersaoRedeVarOdevero varchar(15)";

DeclaracaoTabela PorMaquina(const char* base, const char* colunas, std::vector<IndiceDeclarado> indices = {}) {
    DeclaracaoTabela d = DeclaracaoLocal(base, colunas, std::move(indices));
    d.chave = QStringLiteral("loc\\") + d.chave;
    d.porMaquina = true;
    return d;
}

// CriaConfigMaq uses this as its test for a usable table, by asking for a column the table must
// have. Without FormProceda the answer is false and the database is not asked.
bool TemColuna(const QString& tabela, const QString& coluna) {
    return FormProceda && ExisteColuna(ConexaoZelvarLocal(), tabela, coluna);
}

// The count arrives as text, and text that is not a number converts to 0. The table name is joined
// in unquoted, so it has to be a plain identifier.
qint64 Linhas(const QString& tabela) {
    return ValorSqlEm(ConexaoZelvarLocal(), QStringLiteral("select count(*) from ") + tabela).toLongLong();
}

// Copies an old single table into this machine's table: the copy takes the
// old table's key and auto-increment (create ... like), and the old table is
// dropped only once the copy holds all of its rows.  A copy that fails is
// removed again, so that the next start tries anew with the old rows intact.
bool MoveTabela(const QString& velha, const QString& nova) {
    // The target must not exist yet: otherwise this statement fails and the function returns
    // before either table has been changed. Since the new table is created in the likeness of the
    // old one, both have the same columns in the same order, which the select * of the next
    // statement relies on.
    if (!ExecutaLocalEsquema(QStringLiteral("create table ") + nova + QStringLiteral(" like ") + velha)) return false;
    const bool copiou = ExecutaLocalEsquema(QStringLiteral("insert into ") + nova + QStringLiteral(" select * from ") + velha);
    // A successful insert is not enough; the row counts must agree too. With 120 old rows and 119
    // copied ones, the copy is dropped, the old table stays and the caller gets false.
    if (!copiou || Linhas(nova) != Linhas(velha)) {
        RegistraLog(QStringLiteral("Migração Máquina"),
                    QStringLiteral("Cópia de ") + velha + QStringLiteral(" para ") + nova
                        + QStringLiteral(" incompleta; a tabela antiga foi mantida."));
        // A copy left behind is found incomplete again and dropped first.
        static_cast<void>(ExecutaLocalEsquema(QStringLiteral("drop table if exists ") + nova));
        return false;
    }
    // The rows are in the new table, which is read from now on; an old table
    // left behind (logged by the executor) is only kept.
    static_cast<void>(ExecutaLocalEsquema(QStringLiteral("drop table if exists ") + velha));
    // True means that the rows are in the new table, even if the drop of the old one did not
    // succeed.
    return true;
}

// Returns the text between the first opening mark and the next closing mark after it: from
// [Caixa]{Limite}<10>, the braces give Limite. No opening mark gives an empty string, and an
// opening mark that is never closed gives everything up to the end of the line. The search for the
// closing mark starts one character later, so a closing mark standing earlier in the line is
// ignored.
QString Entre(const QString& linha, QChar abre, QChar fecha) {
    const int i = linha.indexOf(abre);
    if (i < 0) return QString();
    const int j = linha.indexOf(fecha, i + 1);
    return j < 0 ? linha.mid(i + 1) : linha.mid(i + 1, j - i - 1);
}

} // namespace

const DeclaracaoTabela& DeclaracaoConfigGrl() {
    static const DeclaracaoTabela d = [] {
        DeclaracaoTabela x = DeclaracaoLocal("configgrl", Colunas_configgrl);
        x.porMaquina = true;
        return x;
    }();
    return d;
}

// Made in the same way as the settings declaration, with three indexes whose columns are the ones
// filled from each option line. CriaMaqCfGrlBlob passes the table name itself, taken from
// TabelaCfgrlBlob at the time of the call.
const DeclaracaoTabela& DeclaracaoCfgrlBlob() {
    static const DeclaracaoTabela d = [] {
        DeclaracaoTabela x = DeclaracaoLocal("cfgrlblob", Colunas_cfgrlblob,
                                             {IndiceDe("Id_cfblob", "Id_cfblob"), IndiceDe("cfblobnome", "nome"),
                                              IndiceDe("cfblobTot", "principal, secundario, terciario, quaternario")});
        x.porMaquina = true;
        return x;
    }();
    return d;
}

LinhaOpcao InterpretaLinhaOpcao(const QString& linha, bool doCatalogo) {
    LinhaOpcao o;
    o.configuracao = linha;
    o.nome = Entre(linha, u'{', u'}');
    const int fimPrincipal = linha.indexOf(u']');
    // The first character is skipped without being checked, because the line is expected to begin
    // with its opening bracket. In [Caixa]{Limite} the closing bracket is at position 6, so five
    // characters are taken from position 1, giving Caixa. Without a closing bracket the whole rest
    // of the line becomes principal.
    o.principal = fimPrincipal < 0 ? linha.mid(1) : linha.mid(1, fimPrincipal - 1);
    if (linha.contains(u'<')) o.secundario = Entre(linha, u'<', u'>');
    if (linha.contains(u'(')) o.terciario = Entre(linha, u'(', u')');
    if (linha.contains(u'|')) o.quaternario = Entre(linha, u'|', u'!');
    // This part has no closing mark: up to 50 characters after the first ampersand are taken,
    // which fits the 80 of the column, and whatever follows the ampersand in the line goes with
    // them.
    if (linha.contains(u'&')) o.mobile = linha.mid(linha.indexOf(u'&') + 1, 50);
    // The two sources mark the state differently. A catalogue line carries its initial state
    // between a slash and a backslash, while a line from the saved settings is on when [T] occurs
    // anywhere in it and otherwise off. Passing the wrong doCatalogo would therefore read the
    // state from a marker the line does not use.
    if (doCatalogo) o.status = Entre(linha, u'/', u'\\');
    else o.status = linha.contains(QLatin1String("[T]")) ? QStringLiteral("T") : QStringLiteral("F");
    return o;
}

// Brings the option table up to its declaration and fills it only while it has no rows, so options
// already stored are never replaced by the catalogue. It reads the settings table named by
// TabelaConfigGrl, which is why CriaConfigMaq prepares that table first. The table it works on is
// whatever TabelaCfgrlBlob names at that moment.
bool CriaMaqCfGrlBlob() {
    bool ok = true;
    if (!FormProceda) return ok;
    const QString tabela = TabelaCfgrlBlob.toLower();
    // Without the table there is nothing to check or fill, so a failed declaration ends the
    // function here.
    if (!ExecutaDeclaracao(DeclaracaoCfgrlBlob(), tabela)) return false;
    if (!TabelaSemLinhas(ConexaoZelvarLocal(), tabela)) return ok;

    // A reference to the form's own list, not a copy: whatever it held before is lost, and the
    // lines chosen below remain in it after the function returns.
    auto& memo = FormProceda->MemoApoio;
    memo.clear();
    const QString antiga = ValorSqlEm(ConexaoZelvarLocal(), QStringLiteral("select configuracaolocal from ") + TabelaConfigGrl.toLower()
                                                   + QStringLiteral(" limit 0,1"));
    // A blank or missing settings text means this machine has no options of its own to carry over.
    // This one flag chooses the source of the lines and also tells the parser which state marker
    // to expect, so the two cannot disagree.
    const bool doCatalogo = antiga.trimmed().isEmpty();
    // The pattern accepts line ends with and without a carriage return, so no stray carriage
    // return is left at the end of a stored line.
    memo = doCatalogo ? FormProceda->ConfigBaseLocal : antiga.split(QRegularExpression(QStringLiteral("\r?\n")));

    QStringList valores;
    QSet<QString> vistos;
    for (const QString& linha : memo) {
        if (linha.trimmed().isEmpty()) continue;
        const LinhaOpcao o = InterpretaLinhaOpcao(linha, doCatalogo);
        // For a repeated name the first line wins and later ones are dropped. Lines without a name
        // in braces all share the empty name, so just the first of them is kept.
        if (vistos.contains(o.nome)) continue;
        vistos.insert(o.nome);
        // The order of the eight values must match the column list of the insert below. They go in
        // through a single arg() call, which replaces all the markers in one pass; chained calls
        // would also expand a %1 that happened to stand inside an option's own text.
        valores << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8)")
                       .arg(CitaTextoSql(o.configuracao), CitaTextoSql(o.nome), CitaTextoSql(o.principal),
                            CitaTextoSql(o.secundario), CitaTextoSql(o.terciario), CitaTextoSql(o.quaternario),
                            CitaTextoSql(o.mobile), CitaTextoSql(o.status));
    }
    // With no usable lines the statement would end at the word values and be refused, so it is
    // left out. Otherwise all options go in with one insert rather than one statement per line.
    if (!valores.isEmpty())
        ok &= ExecutaLocalEsquema(
            QStringLiteral("insert into ") + tabela +
            QStringLiteral(" (configuracao,nome,principal,secundario,terciario,quaternario,mobile,status) values ") +
            valores.join(QLatin1Char(',')));
    // The insert does not set id_cfblob, so each row takes its own recno as the identifier. In
    // MySQL an empty text compared with an integer column counts as 0, so rows holding 0 are
    // numbered along with those holding null.
    ok &= ExecutaLocalEsquema(QStringLiteral("update ") + tabela +
                              QStringLiteral(" set id_cfblob=recno where id_cfblob is null or id_cfblob=''"));
    // The hook is optional and is called only when it has been set. Because of the early return
    // for a table with rows, it runs only after a fill and not at each call.
    if (VerificaConfiguracaoLocalNovaGancho) ok &= VerificaConfiguracaoLocalNovaGancho();
    return ok;
}

// Makes sure the settings table has a row and that a few columns added to it have usable values.
// It needs the table to exist already with its declared columns, so CriaConfigMaq calls it after
// creating or moving the table. The defaults of the pair list go only into an empty table; the
// updates after them run each time.
bool EfetivaCriacaoConfigLocal() {
    bool ok = true;
    if (!FormProceda) return ok;
    const QString t = TabelaConfigGrl.toLower();
    if (TabelaSemLinhas(ConexaoZelvarLocal(), t)) {
        // Column name and value, both as text: the database converts a value such as 80 for an
        // integer column. The names need not match the declaration's capitals, since MySQL ignores
        // case in column names. A name that is not in Colunas_configgrl would make the whole
        // insert fail, not just its own pair.
        static const char* const pares[][2] = {
            {"EtqColuna", "3"}, {"EtqAltura", "80"}, {"EtqComprimento", "250"}, {"EtqDistLat", "15"},
            {"EtqDistAlt", "10"}, {"EtqTopo", "5"}, {"EtqMargem", "60"}, {"qtdecolunas", "3"},
            {"topobarra", "12"}, {"leftbarra", "10"}, {"alturabarra", "43"}, {"comprimentobarra", "250"},
            {"distanciabarras", "15"}, {"alturaetiqueta", "94"}, {"distancialinhas", "0"},
            {"PortaBalanca", "2"}, {"BalancaBaudrate", "3 - br9600"}, {"BalancaStopBits", "0 - sb10"},
            {"BalancaDatabits", "4 - da8"}, {"BalancaParity", "0 - paNone"},
            {"MsgPreconta01", "msg rodape preconta 1"}, {"MsgPreconta02", "msg rodape preconta 2"},
            {"MsgPreconta03", "msg rodape preconta 3"}, {"MsgBalcao01", "msg rodape balcao 1"},
            {"MsgBalcao02", "msg rodape balcao 2"}, {"MsgBalcao03", "msg rodape balcao 3"},
            {"MsgDelivery01", "msg rodape Delivery 1"}, {"MsgDelivery02", "msg rodape Delivery 2"},
            {"MsgDelivery03", "msg rodape Delivery 3"}, {"MsgFast01", "msg rodape fastfood 1"},
            {"MsgFast02", "msg rodape fastfood 2"}, {"MsgFast03", "msg rodape fastfood 3"},
            {"balcaopapel", "A4"}, {"caixapapel", "A4"}, {"expedicaopapel", "A4"}, {"viatef", "2"},
            {"titulocaixa", "Nota de Venda"}, {"titulobalcao", "Nota de Balcão"},
            {"tituloexpedicao", "Nota de Expedição"}, {"ordemprodutos", "CRONOLÓGICA"},
            {"ordemimpressao", "CRONOLÓGICA"}, {"caixacliente", "CONSUMIDOR"},
            {"motoboypadrao", "ENTREGADOR"}, {"tipocaixa", "Loja"}, {"metodoaproximacao", "T"},
            {"fiscal01", "msg rodape promocao 1"}, {"fiscal02", "msg rodape promocao 2"},
            {"fiscal03", "msg rodape promocao 3"}, {"portafiscal", "1"},
        };
        // Both lists are filled in the same loop, so the n-th value always belongs to the n-th
        // column of the insert.
        QStringList colunas, valores;
        for (const auto& p : pares) {
            colunas << QString::fromUtf8(p[0]);
            valores << CitaTextoSql(QString::fromUtf8(p[1]));
        }
        ok &= ExecutaLocalEsquema(QStringLiteral("insert into ") + t + QStringLiteral(" (") +
                                  colunas.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                                  valores.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    // Only null is replaced, so a stored 0 is kept as the user's choice. With no rows changed, a
    // repeated run has no effect, and the same holds for the update of Expedicaofiscalvias.
    ok &= ExecutaLocalEsquema(QStringLiteral("update ") + t +
                              QStringLiteral(" set Expedicaovias=2 where expedicaovias is null"));
    ok &= ExecutaLocalEsquema(QStringLiteral("update ") + t +
                              QStringLiteral(" set Expedicaofiscalvias=2 where Expedicaofiscalvias is null"));
    ok &= ExecutaLocalEsquema(QStringLiteral("update ") + t +
                              QStringLiteral(" set CaixaPapelOrdemServico='' where CaixaPapelOrdemServico is null"));
    // There is no condition here: the current machine number is written over the stored one at
    // each run, in every row of the table.
    ok &= ExecutaLocalEsquema(QStringLiteral("update ") + t + QStringLiteral(" set numerocaixa=") +
                              CitaTextoSql(NumeroMaquina));
    // Here an empty text counts as unset just like null, so clearing the field brings the default
    // back at the next run.
    ok &= ExecutaLocalEsquema(
        QStringLiteral("update ") + t +
        QStringLiteral(" set ModeloDocFiscalCx='NFCe' where ModeloDocFiscalCx is null or ModeloDocFiscalCx=''"));
    return ok;
}

// Settles which settings table this machine uses. If its own table exists, it is only brought up
// to the declaration; if only the old configgrl exists, that one is completed and moved, together
// with its option table; if neither exists, a new one is created. In all cases that reach the end,
// the defaults are filled in before the option table is checked, because the options may be read
// from the settings row.
bool CriaConfigMaq() {
    bool ok = true;
    if (!FormProceda) return ok;
    const QString nova = TabelaConfigGrl.toLower();
    const QString velha = QStringLiteral("configgrl");
    // When the machine's table is itself called configgrl there is nothing to move, and the name
    // comparison keeps the table from being treated as its own predecessor.
    const bool velhaExiste = nova != velha && TemColuna(velha, QStringLiteral("recno"));
    const bool novaExiste = TemColuna(nova, QStringLiteral("recno"));
    const auto& d = DeclaracaoConfigGrl();

    // The copy is created in the likeness of the old table, so a column missing there would be
    // missing in the new table as well.
    if (velhaExiste && !novaExiste) ok &= ExecutaDeclaracao(d, velha);  // every column before the copy
    if (novaExiste) {
        ok &= ExecutaDeclaracao(d, nova);
    } else if (velhaExiste) {
        // The number is written while the row is still in the old table, so the copy arrives with
        // it.
        ok &= ExecutaLocalEsquema(QStringLiteral("update configgrl set numerocaixa=") + CitaTextoSql(NumeroMaquina));
        if (!MoveTabela(velha, nova)) return false;  // the old row stays; the next start tries again
        // CriaMaqCfGrlBlob takes its table from the global, so the global is pointed at the old
        // option table for one call and then put back. That call completes the old table's columns
        // before the move. The name has to be restored before anything else uses it, since the
        // later calls in this function must work on the machine's own table.
        const QString blobMaquina = TabelaCfgrlBlob;
        if (blobMaquina.toLower() != u"cfgrlblob" && TemColuna(QStringLiteral("cfgrlblob"), QStringLiteral("id_cfblob"))) {
            TabelaCfgrlBlob = QStringLiteral("cfgrlblob");
            ok &= CriaMaqCfGrlBlob();
            TabelaCfgrlBlob = blobMaquina;
            ok &= MoveTabela(QStringLiteral("cfgrlblob"), blobMaquina.toLower());
        }
        // After a move that brought rows over, this only checks the declaration. If there was no
        // old option table, it creates the machine's table and fills it from the settings that
        // have just been moved.
        ok &= CriaMaqCfGrlBlob();
    } else {
        ok &= ExecutaDeclaracao(d, nova);
    }
    ok &= EfetivaCriacaoConfigLocal();
    // Covers the paths that did not go through the move: a new installation, or a settings table
    // whose option table is absent. A table that already has id_cfblob is not touched here.
    if (!TemColuna(TabelaCfgrlBlob, QStringLiteral("id_cfblob"))) ok &= CriaMaqCfGrlBlob();
    return ok;
}

// Creates maq and stores this machine's number in it. The declaration comes from DeclaracaoLocal
// without the per-machine flag, unlike those made by PorMaquina. A missing number still counts as
// success, because the table itself is ready; a failed insert is the one case reported to the user
// on screen as well as through the return value.
bool CriaMaq() {
    if (!FormProceda) return true;
    const DeclaracaoTabela d = DeclaracaoLocal("maq", Colunas_maq);
    if (!ExecutaDeclaracao(d)) return false;
    // An empty number is not stored: a blank first row would be taken as
    // "no number" at every start.
    if (NumeroMaquina.trimmed().isEmpty()) return true;
    const QString sql = QStringLiteral("insert into maq (numero) VALUES (") + CitaTextoSql(NumeroMaquina) + QLatin1Char(')');
    if (ExecutaLocalEsquema(sql)) return true;
    Mensagem(ConexaoZelvarLocal().erro().mensagem, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 0, 0, 0, nullptr,
             true);
    return false;
}

// Creates configversao on the local connection or on the one named by BaseRede, and gives it a
// first row if it has none. The check for rows keeps repeated runs from adding more. A failed
// creation does not end the function: the row check still follows, and ok carries the failure to
// the caller.
bool CriaConfigVersao(bool local) {
    bool ok = true;
    if (!FormProceda) return ok;
    // The column text is parsed once, on the first call that gets this far, and reused for both
    // targets.
    static const auto colunas = Colunas(QLatin1String(Colunas_configversao));
    if (local) {
        ok &= CriaTabelaDeclarada(QStringLiteral("local"), QStringLiteral("configversao"), colunas);
        if (TabelaSemLinhas(ConexaoZelvarLocal(), QStringLiteral("configversao")))
            ok &= ExecutaLocalEsquema(QStringLiteral("insert into configversao (versao) VALUES ('')"));
        FormProceda->MostrarAvisoProcesso(QStringLiteral("Criando config versão local"));
        FormProceda->MostrarAvisoProcesso(QString());
        return ok;
    }
    // This comparison affects only the notice shown to the user; the connection is chosen by
    // BaseRede itself in the calls below.
    const bool rede = BaseRede.toLower() == u"rede";
    FormProceda->MostrarAvisoProcesso(rede ? QStringLiteral("Criando config versão rede")
                                           : QStringLiteral("Criando config versão local 2"));
    ok &= CriaTabelaDeclarada(BaseRede, QStringLiteral("configversao"), colunas);
    // The connection may be null for the configured type, and then the first row is left out. The
    // condition tests the pointer before it is dereferenced.
    if (Conexao* c = ConexaoDoTipo(BaseRede); c && TabelaSemLinhas(*c, QStringLiteral("configversao")))
        ok &= ExecutaRedeJournal(QStringLiteral("insert into configversao (versao) VALUES ('')"));
    FormProceda->MostrarAvisoProcesso(QString());
    return ok;
}

void RegistraEsquemaMaquina() {
    RegistraDeclaracao(PorMaquina("ondrelalerta", Colunas_ondrelalerta));
    RegistraDeclaracao(PorMaquina("impdup", Colunas_impdup));
    RegistraDeclaracao(PorMaquina("ajuste", Colunas_ajuste, {{QStringLiteral("Codigo"), QStringLiteral("codigo")}}));
    RegistraDeclaracao(PorMaquina("ajustepreco", Colunas_ajustepreco, {{QStringLiteral("Codigo"), QStringLiteral("codigo")}}));
    {
        auto d = PorMaquina("cfbalcao", Colunas_cfbalcao);
        // the unsuffixed itbalcao belongs to earlier versions
        d.sementes = {QStringLiteral("drop table if exists itbalcao"),
                      QStringLiteral("insert into {t} (Cliente,vendedor)   VALUES ('','')")};
        RegistraDeclaracao(std::move(d));
    }
    RegistraDeclaracao(PorMaquina("itbalcao", Colunas_itbalcao,
                                  {{QStringLiteral("balcaocodigoempresa"), QStringLiteral("codigo, Empresa")}}));
    {
        // The seed gives the table one row with every column at its default, using MySQL's form
        // with empty column and value lists.
        auto d = PorMaquina("dadosnf", Colunas_dadosnf);
        d.sementes = {QStringLiteral("insert into {t} () values ()")};
        // the scratch dadosnf of earlier versions
        d.depois = [](const QString&) {
            // A scratch table that does not exist counts as success, and the drop is then not
            // attempted. The lambda reads FormProceda->Tmp without a test, so the form must be set
            // before this declaration is executed.
            return !ExisteTabelaBanco(FormProceda->Tmp, QStringLiteral("dadosnf")) ||
                   ExecutaTmpEsquema(QStringLiteral("drop table if exists dadosnf"));
        };
        RegistraDeclaracao(std::move(d));
    }
    RegistraDeclaracao(PorMaquina("petservico", Colunas_petservico));
    RegistraDeclaracao(PorMaquina("itpet", Colunas_itpet));
    {
        // Made through PorMaquina for the sake of the key, so it is still found as loc\impcarne
        // although its table is shared.
        auto d = PorMaquina("impcarne", Colunas_impcarne);
        d.porMaquina = false;  // one per database
        RegistraDeclaracao(std::move(d));
    }
    RegistraFuncaoDeclaracao(QStringLiteral("maq"), [] { return CriaMaq(); });
    // The registry entry is tied to the local variant; the table on the BaseRede connection needs
    // a direct call with false.
    RegistraFuncaoDeclaracao(QStringLiteral("configversao"), [] { return CriaConfigVersao(true); });
    // This one entry can also create and fill the option table, so cfgrlblob may already be
    // complete when its own entry runs; that run then finds rows and leaves them alone.
    RegistraFuncaoDeclaracao(QStringLiteral("configgrl"), [] { return CriaConfigMaq(); });
    RegistraFuncaoDeclaracao(QStringLiteral("cfgrlblob"), [] { return CriaMaqCfGrlBlob(); });
}
