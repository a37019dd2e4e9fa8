/*
 * Loads the settings shared by the whole installation into ConfigGlobal and into fields of
 * FormProceda. SetConfiguracaoGlobal runs the per-machine load first, since that fills the list of
 * network switches and the company name used later. It then reads the first row of several
 * configuration tables into hashes keyed by lower-cased column name, and copies the values into a
 * local TConfigGlobal that replaces ConfigGlobal in one assignment near the end. Last come a check
 * for the schema folder and the creation of this machine's grid-movement table, and neither result
 * stops the load.
 */
#include "schema/CarregaConfiguracao.h"

#include "core/PastasFiscais.h"
#include "core/RotinasBanco.h"

#include "core/Conversoes.h"
#include "core/Direitos.h"
#include "core/Mensagem.h"
#include "core/ConfigModulo.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/Caminhos.h"
#include "schema/CarregaConfigLocal.h"
#include "schema/MotorTabelas.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

namespace {

// A failed query and an empty table both return an empty hash, so callers go on with empty values
// instead of an error. Column names are stored in lower case because V lowers the name it looks
// up.
QHash<QString, QString> PrimeiraLinha(Conexao& conexao, const QString& sql) {
    QHash<QString, QString> linha;
    Consulta q(&conexao);
    AbreSql(q, conexao, sql, true);
    if (!q.ativo() || q.vazio()) return linha;
    q.primeiro();
    for (int i = 0; i < q.quantidadeCampos(); ++i) {
        const Campo c = q.campo(i);
        linha.insert(c.nome().toLower(), c.comoTexto());
    }
    return linha;
}

// A column the row does not have gives an empty string, exactly as an empty column does, so a
// misspelt name goes unnoticed. Case does not matter: "PontoSerial" is looked up as "pontoserial".
QString V(const QHash<QString, QString>& linha, const char* coluna) {
    return linha.value(QString::fromLatin1(coluna).toLower());
}

// Asks for one row at most, so the size of the table does not matter. A query that fails counts as
// no rows. The table name goes into the statement unquoted and unchecked, so callers must pass
// fixed names, not text from a user or a table.
bool TemLinhas(Conexao& conexao, const QString& tabela) {
    Consulta q(&conexao);
    AbreSql(q, conexao, QStringLiteral("select recno from ") + tabela + QStringLiteral(" limit 0,1"), true);
    return q.ativo() && !q.vazio();
}

// Writes the number the Brazilian way whatever the locale of the machine: the value 1234.5 with
// two places becomes "1.234,50". The result is for display, and casas is the exact number of
// digits after the comma.
QString Decimal(const QString& texto, int casas) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(TextoParaFloat(texto), 'f', casas);
}

// DataHoje wins over the machine's clock when it holds a valid date; the clock is only the
// fallback.
QString Hoje() { return (DataHoje.isValid() ? DataHoje : QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy")); }

// The per-machine copy of the grid-movement table in the server's scratch
// database, made the first time this machine needs it.  False when it could
// not be made (shown or logged by the executor and the table engine).
[[nodiscard]] bool GarantaGradeMovimentoMaquina(Conexao& rede) {
    // Without a machine number there is no table of its own to name, so there is nothing to make
    // and the answer is success.
    if (NumeroMaquina.isEmpty()) return true;
    const QString banco = rede.banco() + QStringLiteral("tmp");
    const QString tabela = QStringLiteral("grademovimento") + NumeroMaquina;
    // Both names are pasted into the statements, where an identifier cannot be a bound parameter,
    // so they are checked first. With the database "loja" and machine "3" the table is
    // lojatmp.grademovimento3.
    if (!IdentificadorSqlValido(banco) || !IdentificadorSqlValido(tabela)) return false;
    Consulta q(&rede);
    q.setSql(QStringLiteral("select recno from ") + banco + u'.' + tabela + QStringLiteral(" limit 0,1"));
    if (!rede.conecta()) return false;
    // Only the error for a missing table leads to its creation. An existing table returns here
    // even when it has no rows, and so does a query that failed for another reason, because
    // creating the table would not cure that.
    if (q.abre() || q.erro().classe != ClasseErroBanco::TabelaAusente) return true;
    // The select with limit 0,0 copies the columns of grademovimento without any row. A table made
    // from a select does not inherit the indexes, hence the separate CriaIndice, which runs only
    // when the creation succeeded.
    return ExecutaSqlSemReplicacao(QStringLiteral("create table if not exists ") + banco + u'.' + tabela +
                                       QStringLiteral(" select * from grademovimento limit 0,0"),
                                   &rede, true, true) &&
           CriaIndice(QStringLiteral("tmprede"), QStringLiteral("gradeMovimento") + NumeroMaquina,
                      QStringLiteral("id_venid_gra"), nullptr, QStringLiteral("id_vendadet, id_grade"));
}

} // namespace

// Only 0, 2, 3 and 4 decimals have a format. Other counts, 1 included, return an empty string,
// which SetConfiguracaoGlobal takes as a sign to keep the format in use.
QString FormatoFinanceiro(qint64 decimais) {
    switch (decimais) {
    case 0: return QStringLiteral("#,##0");
    case 2: return QStringLiteral("#,##0.00");
    case 3: return QStringLiteral("#,##0.000");
    case 4: return QStringLiteral("#,##0.0000");
    default: return {};
    }
}

// The name is searched for fragments in upper case and the first match wins, so the order of the
// tests is part of the result: a module name holding both PRODUCAO and PET gives "producao". A
// name that matches none falls to "zelvar", so a new module needs its own test here.
QString GrupoSistemaAtivo() {
    const QString m = NomeModulo.toUpper();
    if (m.contains(QLatin1String("PRODUCAO"))) return QStringLiteral("producao");
    if (m.contains(QLatin1String("PET"))) return QStringLiteral("pet");
    if (m.contains(QLatin1String("CAIXA"))) return QStringLiteral("caixa");
    if (m.contains(QLatin1String("MORNETA")) || m.contains(QLatin1String("DEDIZED"))) return QStringLiteral("morneta");
    return QStringLiteral("zelvar");
}

void CarregaConfigSistema() {
    CarregaConfigModulo(QStringLiteral("todos"));
    CarregaConfigModulo(GrupoSistemaAtivo());
}

// True means that the schemas are in place or that this machine does not need them; false means
// that the user was told where they must be, or that FormProceda does not exist yet. With forcado
// the question of need is skipped and the folder is checked in any case.
bool VerificaSchemas(bool forcado) {
    if (!FormProceda) return false;
    // The schemas count as needed when the local switch is on or when danfe has at least one row.
    // The table is queried only if the call is not forced and the switch is off; a failed query
    // reads as an empty table.
    if (!forcado && !TemConfigLocal(QStringLiteral("emitirnfcefinalvenda")) &&
        !TemLinhas(FormProceda->ZelvarRede, QStringLiteral("danfe")))
        return true;
    const QString pasta = JuntaCaminho(PastaPrograma(), PastaSchemasNfe());
    // Only the marker file is looked for. The folder alone is not enough, and the other schema
    // files are not examined.
    if (QFileInfo(JuntaCaminho(pasta, MarcadorSchemasNfe())).isFile()) return true;
    // The schemas are installed with the program; nothing is fetched or
    // unpacked here, the user is only told where they must be.
    Mensagem(UsuarioLogado + QStringLiteral(", é necessário a existência da pasta de schemas atualizado no seguinte "
                                            "caminho:") + pasta,
             QStringLiteral("Atenção"), QStringLiteral("OK"), 0, 255);
    return false;
}

// Can be called again to refresh the settings. While it runs, the fields of FormProceda change one
// by one, but ConfigGlobal keeps its former values until the assignment near the end, so a
// function called in between must not count on the new ones there.
void SetConfiguracaoGlobal() {
    if (!FormProceda) return;
    TFormProceda& p = *FormProceda;
    Conexao& rede = p.ZelvarRede;

    // Has to come before the reads below. It fills ListaConfigRede and EmpresaPadrao, and on a
    // machine that replicates it may point ZelvarRede at another server; rede is a reference to
    // that same connection, so the queries that follow go to the right place.
    SetConfiguracaoLocal();
    CarregaConfigSistema();
    // The network switches as the per-machine load read them: one query for all.
    QSet<QString> ligadas;
    // Trimmed and lowered in the same way as the keys in ativa, so a stored " FracaoPizza " still
    // answers to "fracaopizza". If cfblob could not be read the list is empty and every switch
    // below reads as off.
    for (const QString& nome : p.ListaConfigRede) ligadas.insert(nome.trimmed().toLower());
    auto ativa = [&ligadas](const char* chave) { return ligadas.contains(QString::fromLatin1(chave).toLower()); };

    TConfigGlobal c;
    // The table configventro, read once for both uses of its first row.
    const auto ventro = PrimeiraLinha(rede, QStringLiteral("select * from configventro limit 0,1"));
    c.FtpPastaCliente = V(ventro, "FtpPastaCliente");
    c.FtpEnderecoCliente = V(ventro, "FtpEnderecoCliente");
    c.FtpUsuarioCliente = V(ventro, "FtpUsuarioCliente");
    c.FTPSenhaCliente = V(ventro, "FTPSenhaCliente");
    c.osalterarinicioservico = TemDireito(QStringLiteral("osalterarinicioservico"));
    c.osalterarfimservico = TemDireito(QStringLiteral("osalterarfimservico"));
    c.TiposSomaEstoque = TiposSomaEstoquePadrao;
    c.TiposBaixaEstoque = TiposBaixaEstoquePadrao;
    c.TiposSemEstoque = TiposSemEstoquePadrao;
    c.TabelasCargaServidor = TabelasCargaServidorPadrao;
    // The server's root password is not copied to this machine's server:
    // credentials move only by the user's hand.
    p.CampoSenhaLiberacao = QStringLiteral("Supervisor");

    // The table configgeral.
    const auto g = PrimeiraLinha(rede, QStringLiteral("select * from configgeral limit 0,1"));
    c.microbackuprede = V(g, "microbackuprede");
    // This global is set at once, ahead of ConfigGlobal, so the two can differ until the load
    // ends.
    MicroBackupRede = c.microbackuprede;
    c.atividadenfeipibaseicms = V(g, "atividadenfeipibaseicms");
    c.metodoaproximacao = V(g, "metodoaproximacao");
    // The comparison is exact: an empty column, or a lower-case "t", is also replaced by "T" and
    // written back to the table.
    if (c.metodoaproximacao != QLatin1String("T") && c.metodoaproximacao != QLatin1String("A")) {
        c.metodoaproximacao = QStringLiteral("T");
        // The program runs with "T" either way; logged when it fails, and the
        // next load writes it again.
        (void)ExecutaSqlSemReplicacao(QStringLiteral("update configgeral set metodoaproximacao='T'"), &rede, false,
                                      true);
    }
    // The list outlives the load, so it is emptied first or each reload would repeat its entries.
    // The column holds one entry per line, with either kind of line ending; blank lines are
    // dropped, but the spaces around a kept entry stay.
    p.ListPontoSerial.clear();
    for (const QString& l : V(g, "PontoSerial").split(QRegularExpression(QStringLiteral("\r?\n"))))
        if (!l.trimmed().isEmpty()) p.ListPontoSerial << l;
    c.DiasReservaCancelar = TextoParaInteiro(V(g, "DiasReservaCancelar"));
    c.ImpressaoPadraoMovimento = V(g, "ImpressaoPadraoMovimento");
    c.titulovendedor = ValorPadrao(V(g, "titulovendedor"), QStringLiteral("Vendedor"));
    c.metodocustomedio = V(g, "metodocustomedio");
    c.modeloNfe = V(g, "modeloNfe");
    c.CaixaCfopNfcecab = V(g, "CaixaCfopNfcecab");
    c.notafiscalunificada = ativa("notafiscalunificada");
    c.nfenaotottribvenda = ativa("nfenaotottribvenda");
    c.nfenaotottribdevolucaofornec = ativa("nfenaotottribdevolucaofornec");
    c.nfceenviarcodfornecedor = ativa("nfceenviarcodfornecedor");
    c.petcomissionadoexige = ativa("petcomissionadoexige");
    c.Petitemfornecedor = ativa("Petitemfornecedor");
    c.percentualdevolucaoconsignacao = TextoParaFloat(V(g, "percentualdevolucaoconsignacao"));
    // Kept in a variable because the display format further down depends on it too. An empty
    // column leaves p.Decimais with the value it had.
    const QString decimais = V(g, "Decimais").trimmed();
    if (!decimais.isEmpty()) p.Decimais = decimais;
    c.TipoClinica = ValorPadrao(V(g, "TipoClinica"), QStringLiteral("Dentária"));
    p.CnpjEmpresa = V(g, "cnpjempresa");
    p.NomeEmpresa = V(g, "Empresa");
    p.EnderecoEmpresa1 = V(g, "EnderecoEmpresa2");
    p.EnderecoEmpresa2 = V(g, "EnderecoEmpresa1");
    {
        // The row of this machine's company, found by the name that the per-machine load put in
        // EmpresaPadrao. The name is free text and may hold an apostrophe, so it is quoted by
        // CitaTextoSql.
        const auto e = PrimeiraLinha(rede, QStringLiteral("select empresanomecompleto,vendadados,vendamensagem from "
                                                          "empresa where descricao=") +
                                               CitaTextoSql(p.EmpresaPadrao) + QStringLiteral(" limit 0,1"));
        // Each column replaces the value from configgeral on its own, and only when it is filled.
        // A company with nothing but vendadados keeps the general name and takes its own
        // EnderecoEmpresa1. The order matters: these lines must stay after the general values.
        if (!V(e, "empresanomecompleto").isEmpty()) p.NomeEmpresa = V(e, "empresanomecompleto");
        if (!V(e, "vendadados").isEmpty()) p.EnderecoEmpresa1 = V(e, "vendadados");
        if (!V(e, "vendamensagem").isEmpty()) p.EnderecoEmpresa2 = V(e, "vendamensagem");
    }
    p.FormatoData = V(g, "FormatoData");
    p.EstadoEmpresa = V(g, "EstadoEmpresa");
    p.CidadePadrao = V(g, "CidadeEmpresa");
    // An empty column leaves the format alone, as it leaves Decimais.
    if (!decimais.isEmpty()) {
        // A count without a format, such as 1, leaves DisplayFinanceiro as it was.
        const QString formato = FormatoFinanceiro(TextoParaInteiro(decimais));
        if (!formato.isEmpty()) p.DisplayFinanceiro = formato;
    }
    c.UnidadeInteira = V(g, "UnidadeInteira");
    c.TipoOrdenacao = V(g, "TipoOrdenacao");
    c.TipoImpressao = V(g, "TipoImpressao");
    c.TipoConversao = V(g, "TipoConversao");
    c.PercentualMenorPreco = TextoParaFloat(V(g, "PercentualMenorPreco"));
    c.FormulaCalculo = V(g, "FormulaCalculo");
    c.FormulaCalculoPro = V(g, "FormulaCalculoPro");
    c.FormulaCalculoProRev = V(g, "FormulaCalculoProRev");
    c.ServicoMemo = V(g, "ServicoMemo");
    c.PedidoMemo = V(g, "PedidoMemo");
    c.OrcamentoMemo = V(g, "OrcamentoMemo");
    c.PrePedidoMemo = V(g, "PrePedidoMemo");
    c.DescartarDigitos = TextoParaInteiro(V(g, "DescartarDigitos"));
    c.VendaClientePadrao = V(g, "VendaClientePadrao");
    c.VendaMemo = V(g, "VendaMemo");
    c.AtividadeBloqueio = V(g, "AtividadeBloqueio");
    {
        // This value depends on who is logged in, so UsuarioLogado must be set before the load,
        // and a change of user needs a new one.
        const auto u = PrimeiraLinha(rede, QStringLiteral("select descontopercentual from vendedor where apelido=") +
                                               CitaTextoSql(UsuarioLogado) + QStringLiteral(" limit 0,1"));
        c.DescontoMaximo = MaiorNumero(V(g, "DescontoMaximo"), V(u, "descontopercentual"));
    }
    c.CnpjEmpresa = V(g, "CnpjEmpresa");
    c.TituloVenda = V(g, "TituloVenda");
    c.TiTuloCompra = V(g, "TiTuloCompra");
    c.TituloOrcamento = V(g, "TituloOrcamento");
    c.TituloEntInterna = V(g, "TituloEntInterna");
    c.TituloPedido = V(g, "TituloPedido");
    c.TituloSaiInterna = V(g, "TituloSaiInterna");
    c.TituloDevCliente = V(g, "TituloDevCliente");
    c.TituloDevFornecedor = V(g, "TituloDevFornecedor");
    c.TituloOrdemServico = V(g, "TituloOrdemServico");
    c.TiTuloGrade1 = ValorPadrao(V(g, "TiTuloGrade1"), QStringLiteral("Descrição 1 - configure"));
    c.TiTuloGrade2 = ValorPadrao(V(g, "TiTuloGrade2"), QStringLiteral("Descrição 2 - configure"));
    c.lucrominimovenda = TextoParaFloat(V(g, "lucrominimovenda"));
    // Stored as formatted text, not as a number, so it must come after p.Decimais is settled
    // above: a rate of 5 with Decimais "2" is kept as "5,00".
    c.IssPadrao = Decimal(V(g, "IssPadrao"), int(TextoParaInteiro(p.Decimais)));
    p.ExibirTipoCliente = V(g, "VidaExibirTipoCliente");
    c.NomeExtra1 = V(g, "NomeExtra1");
    c.NomeExtra2 = V(g, "NomeExtra2");
    c.NomeExtra3 = V(g, "NomeExtra3");
    c.NomeMovimentoExtra1 = V(g, "NomeMovimentoExtra1");
    c.NomeMovimentoExtra2 = V(g, "NomeMovimentoExtra2");
    c.NomeMovimentoExtra3 = V(g, "NomeMovimentoExtra3");
    // The fallback names of the prices are put together from p.Moeda as it stands now, so Moeda
    // must already be set when the load runs.
    c.NomePrecoVenda = ValorPadrao(V(g, "NomePrecoVenda"), p.Moeda + QStringLiteral(" Venda"));
    c.NomePrecoPromocao = ValorPadrao(V(g, "NomePrecoPromocao"), p.Moeda + QStringLiteral(" Promoção"));
    c.NomePrecoRevenda = ValorPadrao(V(g, "NomePrecoRevenda"), p.Moeda + QStringLiteral(" Revenda"));
    c.NomePrecoPromocaoRevenda =
        ValorPadrao(V(g, "NomePrecoPromocaoRevenda"), p.Moeda + QStringLiteral(" Prom Revenda"));
    c.fracaopizza = ativa("fracaopizza");
    c.MaiorValorPizza = ativa("MaiorValorPizza");
    c.naovendepizza = ativa("naovendepizza");
    c.cfopobrigatorio = ativa("cfopobrigatorio");

    c.BoletoValor = TextoParaFloat(V(ventro, "BoletoValor"));

    // The table configtavimax.
    const auto t = PrimeiraLinha(rede, QStringLiteral("select * from configtavimax limit 0,1"));
    c.CartaoPrincipal = V(t, "CartaoPrincipal");
    c.CartaoSecundario = V(t, "CartaoSecundario");
    c.AngolaNif = ValorPadrao(V(t, "AngolaNif"), QStringLiteral("NIF"));
    c.ClienteExtra1 = V(t, "ClienteExtra1");
    c.ClienteExtra2 = V(t, "ClienteExtra2");
    c.VendaCustoPrincipal = V(t, "VendaCustoPrincipal");
    c.VendaCustoSecundario = V(t, "VendaCustoSecundario");
    c.VendaFormaPagamento = V(t, "VendaFormaPagamento");
    c.VendaContaCliente = V(t, "VendaContaCliente");
    c.CompraCustoPrincipal = V(t, "CompraCustoPrincipal");
    c.CompraCustoSecundario = V(t, "CompraCustoSecundario");
    c.CompraFormaPagamento = V(t, "CompraFormaPagamento");
    c.CompraContaCliente = V(t, "CompraContaCliente");
    c.CompraVendedor = PrimeiraMaiuscula(V(t, "CompraVendedor"));
    c.VendaVendedor = PrimeiraMaiuscula(V(t, "VendaVendedor"));
    // The addresses of the seven fields let the loops reach them by number: position 0 is Parcela1
    // and takes the column parcela1. The key is built in lower case already, so the hash is read
    // directly, without V.
    QString* parcelas[] = {&c.Parcela1, &c.Parcela2, &c.Parcela3, &c.Parcela4, &c.Parcela5, &c.Parcela6, &c.Parcela7};
    for (int i = 0; i < 7; ++i)
        *parcelas[i] = t.value(QStringLiteral("parcela") + QString::number(i + 1));
    c.MultaAtraso = TextoParaFloat(V(t, "MultaAtraso"));
    c.JurosMora = TextoParaFloat(V(t, "JurosMora"));
    c.DiasAtrasoBloqueio = TextoParaInteiro(V(t, "DiasAtrasoBloqueio"));
    {
        // With 30 and 60 in the first two instalments the statement begins "set p1=30,p2=60". Each
        // value passes through TextoParaInteiro, so only whole numbers enter the SQL, while c
        // keeps the original text. There is no where clause: every row of the table takes the same
        // values.
        QString sql = QStringLiteral("update ") + TabelaCfBalcao.toLower() + QStringLiteral(" set ");
        for (int i = 0; i < 7; ++i)
            sql += (i ? QStringLiteral(",p") : QStringLiteral("p")) + QString::number(i + 1) + u'=' +
                   QString::number(TextoParaInteiro(*parcelas[i]));
        // The machine's copy of the instalments, shown by the executor when it
        // fails; it is written again at every load of the settings.
        if (IdentificadorSqlValido(TabelaCfBalcao)) (void)ExecutaSqlLocal(sql, true, true);
    }
    c.producaoalteracustoestoque = ativa("producaoalteracustoestoque");
    c.dedizedcustoautomatico = ativa("dedizedcustoautomatico");
    c.PrincipalObrigaR = ativa("PrincipalObrigaR");
    c.SecundarioObrigaR = ativa("SecundarioObrigaR");
    c.ClienteObrigatorioR = ativa("ClienteObrigatorioR");
    c.NumeroChequeObrigatorioR = ativa("NumeroChequeObrigatorioR");
    c.DocumentoObrigatorioR = ativa("DocumentoObrigatorioR");
    c.DataDocumentoObrigatorioR = ativa("DataDocumentoObrigatorioR");
    c.HistoricoObrigatorioR = ativa("HistoricoObrigatorioR");
    c.FormaObrigatorioR = ativa("FormaObrigatorioR");
    c.ContaObrigatorioR = ativa("ContaObrigatorioR");
    // These keys are written in lower case and those ending in R in mixed case; ativa lowers them
    // all, so the spelling makes no difference to the lookup.
    c.clienteobrigatoriop = ativa("clienteobrigatoriop");
    c.numerochequeobrigatoriop = ativa("numerochequeobrigatoriop");
    c.documentoobrigatoriop = ativa("documentoobrigatoriop");
    c.datadocumentoobrigatoriop = ativa("datadocumentoobrigatoriop");
    c.historicoobrigatoriop = ativa("historicoobrigatoriop");
    c.formaobrigatoriop = ativa("formaobrigatoriop");
    c.contaobrigatoriop = ativa("contaobrigatoriop");
    c.principalobrigap = ativa("principalobrigap");
    c.secundarioobrigap = ativa("secundarioobrigap");
    c.ExibirSaldo = ativa("ExibirSaldo");
    c.ExibirFornecedor = ativa("ExibirFornecedor");
    c.ExibirPrecoRevenda = ativa("ExibirPrecoRevenda");
    c.ExibirPrecoPromocaoRevenda = ativa("ExibirPrecoPromocaoRevenda");
    c.CompraAlteraEstoqueFornecedor = ativa("CompraAlteraEstoqueFornecedor");
    c.movimentoexigirlote = ativa("movimentoexigirlote");
    c.CustoMudaValor = ativa("CustoMudaValor");
    c.confirmaexclusao = ativa("confirmaexclusao");
    c.confirmaexclusaocomsenha = ativa("confirmaexclusaocomsenha");
    c.NumeracaoAutomatica = ativa("NumeracaoAutomatica");
    c.ObrigatorioLancarDiferenca = ativa("ObrigatorioLancarDiferenca");
    c.mudadiautil = ativa("mudadiautil");
    c.saidainternaprecocusto = ativa("saidainternaprecocusto");
    c.saidainternaprecovenda = ativa("saidainternaprecovenda");
    c.pedidoimprimeemissao = ativa("pedidoimprimeemissao");
    c.EstoqueGrupoObrigatorio = ativa("EstoqueGrupoObrigatorio");
    c.EstoqueSubGrupoObrigatorio = ativa("EstoqueSubGrupoObrigatorio");
    c.AbateDescontoComissao = ativa("AbateDescontoComissao");
    c.ultimoprecovenda = ativa("ultimoprecovenda");
    c.clientevendaobrigacadastro = ativa("clientevendaobrigacadastro");

    // The table configdedized.
    const auto d = PrimeiraLinha(rede, QStringLiteral("select dedizedqtdelinhastopo,dedizedqtdelinhasRodape from "
                                                      "configdedized limit 0,1"));
    // Zero or a negative number becomes 1, while 4 stays 4, so code that uses these counts can
    // rely on at least one line. The explicit qint64 is needed because std::max wants both
    // arguments of one type.
    c.dedizedqtdelinhastopo = std::max<qint64>(TextoParaInteiro(V(d, "dedizedqtdelinhastopo")), 1);
    c.dedizedqtdelinhasRodape = std::max<qint64>(TextoParaInteiro(V(d, "dedizedqtdelinhasRodape")), 1);

    // These two flags are a picture taken at load time: the first row added to either table later
    // is noticed only by the next load.
    c.TemSerie = TemLinhas(rede, QStringLiteral("serie"));
    c.TemEstoqueUnidade = TemLinhas(rede, QStringLiteral("estoqueunidade"));
    c.CotacaoDolarDia = CotacaoDolar(Hoje(), QStringLiteral("N"));
    c.visiveldestinatario = ativa("visiveldestinatario");
    c.NotaFiscalCodigoBarra = ativa("NotaFiscalCodigoBarra");
    c.EstoqueAvisoSaldo = ativa("EstoqueAvisoSaldo");
    c.EstoqueNegativo = ativa("EstoqueNegativo");
    c.estoquenegativoorcamentomovimento = ativa("estoquenegativoorcamentomovimento");
    c.contacorrenteviculada = ativa("contacorrenteviculada");
    c.UsoNaturezaProduto = ativa("UsoNaturezaProduto");
    c.usocfopitemcaixa = ativa("usocfopitemcaixa");
    c.EstoqueAvisoAbaixoMinimo = ativa("EstoqueAvisoAbaixoMinimo");
    c.metodocalculocustomedio = ativa("metodocalculocustomedio");
    c.referenciarodape = ativa("referenciarodape");
    c.EstoqueIcmsSubstituicao = ativa("EstoqueIcmsSubstituicao");
    c.compramudavalor = ativa("compramudavalor");
    c.VisivelPrecoVenda = ativa("VisivelPrecoVenda");
    c.VisivelPrecoCompra = ativa("VisivelPrecoCompra");
    c.VisivelPrecoCusto = ativa("VisivelPrecoCusto");
    c.VisivelPrecoRevenda = ativa("VisivelPrecoRevenda");
    c.VisivelPrecoPromocao = ativa("VisivelPrecoPromocao");
    c.VisivelPrecoPromocaoRevenda = ativa("VisivelPrecoPromocaoRevenda");
    // Replaces the whole structure, including anything put in ConfigGlobal since the last load. A
    // field that is not filled in c above goes back to its initial value here, so a new setting
    // needs its line before this point.
    ConfigGlobal = c;

    // Runs without forcing, so a machine that does not need the schemas gets no message. The
    // answer is not used: where they are missing the user has been told, and the settings stay
    // loaded.
    VerificaSchemas(false);
    // The configuration is loaded whatever became of the grid table: a
    // failure was shown or logged, and the next load makes it again.
    static_cast<void>(GarantaGradeMovimentoMaquina(rede));
}
