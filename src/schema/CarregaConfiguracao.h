#pragma once
// The network-wide settings: configgeral, configventro, configtavimax,
// configdedized and the network option switches, copied into memory after
// every login and when the configuration editor closes.  The per-machine
// load (CarregaConfigLocal.h) runs first.
//
// The values keep the names of their source columns or option keys.  Values
// that the whole program reads as form edits (Decimais, DisplayFinanceiro,
// NomeEmpresa ...) are written into FormProceda; the rest live here.

#include <QString>

struct TConfigGlobal {
    // FTP space of the customer files (configventro); the password is kept
    // in memory only.
    QString FtpPastaCliente, FtpEnderecoCliente, FtpUsuarioCliente, FTPSenhaCliente;
    bool osalterarinicioservico = false, osalterarfimservico = false;
    QString TiposSomaEstoque, TiposBaixaEstoque, TiposSemEstoque, TabelasCargaServidor;

    // configgeral
    QString microbackuprede, atividadenfeipibaseicms, metodoaproximacao;
    qint64 DiasReservaCancelar = 0;
    QString ImpressaoPadraoMovimento, titulovendedor, metodocustomedio, modeloNfe, CaixaCfopNfcecab;
    bool notafiscalunificada = false, nfenaotottribvenda = false, nfenaotottribdevolucaofornec = false,
         nfceenviarcodfornecedor = false, petcomissionadoexige = false, Petitemfornecedor = false;
    double percentualdevolucaoconsignacao = 0;
    QString TipoClinica, UnidadeInteira, TipoOrdenacao, TipoImpressao, TipoConversao;
    double PercentualMenorPreco = 0;
    QString FormulaCalculo, FormulaCalculoPro, FormulaCalculoProRev;
    QString ServicoMemo, PedidoMemo, OrcamentoMemo, PrePedidoMemo;
    qint64 DescartarDigitos = 0;
    QString VendaClientePadrao, VendaMemo, AtividadeBloqueio;
    double DescontoMaximo = 0;
    QString CnpjEmpresa;
    QString TituloVenda, TiTuloCompra, TituloOrcamento, TituloEntInterna, TituloPedido, TituloSaiInterna,
        TituloDevCliente, TituloDevFornecedor, TituloOrdemServico, TiTuloGrade1, TiTuloGrade2;
    double lucrominimovenda = 0;
    QString IssPadrao;
    QString NomeExtra1, NomeExtra2, NomeExtra3, NomeMovimentoExtra1, NomeMovimentoExtra2, NomeMovimentoExtra3;
    QString NomePrecoVenda, NomePrecoPromocao, NomePrecoRevenda, NomePrecoPromocaoRevenda;
    bool fracaopizza = false, MaiorValorPizza = false, naovendepizza = false, cfopobrigatorio = false;

    // configventro
    double BoletoValor = 0;

    // configtavimax
    QString CartaoPrincipal, CartaoSecundario, AngolaNif, ClienteExtra1, ClienteExtra2;
    QString VendaCustoPrincipal, VendaCustoSecundario, VendaFormaPagamento, VendaContaCliente;
    QString CompraCustoPrincipal, CompraCustoSecundario, CompraFormaPagamento, CompraContaCliente;
    QString CompraVendedor, VendaVendedor;
    QString Parcela1, Parcela2, Parcela3, Parcela4, Parcela5, Parcela6, Parcela7;
    double MultaAtraso = 0, JurosMora = 0;
    qint64 DiasAtrasoBloqueio = 0;
    bool producaoalteracustoestoque = false, dedizedcustoautomatico = false;
    bool PrincipalObrigaR = false, SecundarioObrigaR = false, ClienteObrigatorioR = false,
         NumeroChequeObrigatorioR = false, DocumentoObrigatorioR = false, DataDocumentoObrigatorioR = false,
         HistoricoObrigatorioR = false, FormaObrigatorioR = false, ContaObrigatorioR = false;
    bool clienteobrigatoriop = false, numerochequeobrigatoriop = false, documentoobrigatoriop = false,
         datadocumentoobrigatoriop = false, historicoobrigatoriop = false, formaobrigatoriop = false,
         contaobrigatoriop = false, principalobrigap = false, secundarioobrigap = false;
    bool ExibirSaldo = false, ExibirFornecedor = false, ExibirPrecoRevenda = false, ExibirPrecoPromocaoRevenda = false;
    bool CompraAlteraEstoqueFornecedor = false, movimentoexigirlote = false, CustoMudaValor = false,
         confirmaexclusao = false, confirmaexclusaocomsenha = false, NumeracaoAutomatica = false,
         ObrigatorioLancarDiferenca = false, mudadiautil = false, saidainternaprecocusto = false,
         saidainternaprecovenda = false, pedidoimprimeemissao = false, EstoqueGrupoObrigatorio = false,
         EstoqueSubGrupoObrigatorio = false, AbateDescontoComissao = false, ultimoprecovenda = false,
         clientevendaobrigacadastro = false;

    // configdedized: blank lines above and below a counter receipt
    qint64 dedizedqtdelinhastopo = 1, dedizedqtdelinhasRodape = 1;

    bool TemSerie = false, TemEstoqueUnidade = false;
    double CotacaoDolarDia = 1;
    bool visiveldestinatario = false, NotaFiscalCodigoBarra = false, EstoqueAvisoSaldo = false,
         EstoqueNegativo = false, estoquenegativoorcamentomovimento = false, contacorrenteviculada = false,
         UsoNaturezaProduto = false, usocfopitemcaixa = false, EstoqueAvisoAbaixoMinimo = false,
         metodocalculocustomedio = false, referenciarodape = false, EstoqueIcmsSubstituicao = false,
         compramudavalor = false;
    bool VisivelPrecoVenda = false, VisivelPrecoCompra = false, VisivelPrecoCusto = false,
         VisivelPrecoRevenda = false, VisivelPrecoPromocao = false, VisivelPrecoPromocaoRevenda = false;
};
inline TConfigGlobal ConfigGlobal;

inline const QString TiposSomaEstoquePadrao = QStringLiteral("247BFZ");
inline const QString TiposBaixaEstoquePadrao = QStringLiteral("01568AHLPU");
inline const QString TiposSemEstoquePadrao = QStringLiteral("39CDEGISNMRTXVYKJW");
inline const QString TabelasCargaServidorPadrao = QStringLiteral(
    " grupo subgrupo kit kitprima grade gradedesc1 gradedesc2 grademovimento extra1 extra2 extra3 configgeral "
    "configsped configoficina configventro configproducao configtavimax estado vendedor icatividade visiemp "
    "vendedoratividade vendedorrotina cliente tipocli contat fornec contador atividad  os osdet seriecp serievn "
    "serie promocoes natureza unidade transpor estoquepreco");

// Loads the per-machine settings, then the network-wide ones (see above).
void SetConfiguracaoGlobal();

// The display format of money for a number of decimals ("#,##0.00" for 2);
// empty for a number it has no format for.
QString FormatoFinanceiro(qint64 decimais);

// The option switches of "todos" and then of the running module's group.
void CarregaConfigSistema();
// The group of the running module's switches ("producao", "caixa", "pet",
// "morneta" or "zelvar").
QString GrupoSistemaAtivo();

// Checks the fiscal XML schema folder: when invoices are issued (danfe has
// rows) or when forced, and the schema folder lacks its files, the user is
// told where it must be.  True when nothing is missing.
bool VerificaSchemas(bool forcado);
