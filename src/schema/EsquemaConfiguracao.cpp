/*
 * Declares five configuration tables as column texts, creates them through the shared declaration
 * engine and gives them their starting content. Monta builds the list of declarations once;
 * registration hands that list to the registry, while CriaConfigGeral and CriaCfBlob run a single
 * entry on demand. Four of the tables carry a `depois` step that works on the table once it is
 * there, and these steps insert default rows only into an empty table. The configgeral step may
 * start the creation of cfblob, whose own step reads the older option text back out of
 * configgeral. configcarne and configdp are also declared on the local connection, and their
 * default row goes there.
 */
#include "schema/EsquemaConfiguracao.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaMaquina.h"
#include "schema/ExecutoresEsquema.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

namespace {

// DepoisConfigGeral inserts the first row and fills blanks by naming columns of this text, so a
// column renamed or dropped here must be changed there too. The spelling may differ in case
// (`Empresa` here, `empresa` in the insert) because MySQL compares column names without regard to
// case.
const char* const Colunas_configgeral =
        "Recno int, Configuracao longblob, pastaprojeto varchar(100), pastaata varchar(100), "
        "pastaatendimento varchar(100), pastawordtipo char(1), VendaMemo blob, "
        "VendaClientePadrao varchar(60), DescontoMaximo double(10,4), TituloVenda varchar(25), "
        "TituloCompra varchar(25), TituloOrcamento varchar(25), TituloOrdemServico varchar(25), "
        "TituloEntInterna varchar(25), TituloSaiInterna varchar(25), TituloPedido varchar(25), "
        "TituloDevCliente varchar(25), TituloDevFornecedor varchar(25), MetodoAproximacao char(1), "
        "NfesRps longblob, PerINSS double(16,4), PerPIS double(16,4), PerCOFINS double(16,4), "
        "PerCSLL double(16,4), PerIrrf double(16,4), IssPadrao double(10,4), NotaFiscalQtdeItens int, "
        "Obs1 varchar(50), Obs2 varchar(50), Obs3 varchar(50), Obs4 varchar(50), Obs5 varchar(50), "
        "Obs6 varchar(50), LucroMinimoVenda double(16,4), TituloGrade1 varchar(30), "
        "TituloGrade2 varchar(30), NomePrecoVenda varchar(30), NomePrecoRevenda varchar(30), "
        "NomePrecoPromocao varchar(30), NomePrecoPromocaoRevenda varchar(30), NomeExtra1 varchar(10), "
        "NomeExtra2 varchar(10), NomeExtra3 varchar(10), CompraMensagem varchar(90), "
        "CompraDados varchar(90), CstIpi varchar(4), CstPis varchar(4), CstCofins varchar(4), "
        "MetodoCustoMedio varchar(20), VendedorMovelDiasManterRegistro int, ServicoFuncionario varchar(20), "
        "ClientePadrao varchar(60), DescartarDigitos int, ServicoMemo blob, FantasiaEmpresa varchar(60), "
        "CnpjEmpresa varchar(30), InscricaoEstadualEmpresa varchar(30), InscricaoMunicipal varchar(20), "
        "Atividade varchar(20), RazaoSocial varchar(35), SiglaEstado varchar(2), FaxEstado varchar(20), "
        "Endereco varchar(34), Numero varchar(5), Complemento varchar(22), Bairro varchar(15), "
        "Cep varchar(10), Contato varchar(28), Telefone varchar(20), FormulaCalculo blob, "
        "FormulaCalculoPro longblob, FormulaCalculoProRev longblob, Natureza varchar(40), "
        "CodigoConvenio varchar(1), CodigoNatureza varchar(1), CodigoArquivo varchar(1), Conta varchar(60), "
        "Senha varchar(60), Servidor varchar(60), emailporta varchar(10), emailprotocolossl varchar(30), "
        "Livre1 varchar(130), Rodape1 varchar(100), Rodape2 varchar(100), DiasValidade int, "
        "TipoClinica varchar(50), Diasreservacancelar int, ImpressaoPadraoMovimento varchar(150), "
        "EnderecoServidorLoginRede varchar(100), AtividadeBloqueio varchar(20), PontoSerial longblob, "
        "VidaExibirTipoCliente varchar(10), PercentualMenorPreco double(10,4), Empresa varchar(50), "
        "CidadeEmpresa varchar(40), EnderecoEmpresa1 varchar(90), EnderecoEmpresa2 varchar(90), "
        "titulovendedor varchar(40), EstadoEmpresa varchar(40), Decimais int, FormatoData varchar(10), "
        "Logomarca longblob, logodefinida varchar(1), UnidadeInteira varchar(50), "
        "CaminhoFotoEstoque varchar(40), CodigoCnae varchar(7), modeloNfe varchar(50), "
        "CaixaCfopNFCeCab varchar(6), OrcamentoMemo blob, Diasorcamentocancelar int, PrePedidoMemo blob, "
        "PedidoMemo blob, TipoImpressao blob, TipoConversao blob, TipoOrdenacao varchar(80), "
        "atividadenfeipibaseicms blob, percentualdevolucaoconsignacao double(10,4), "
        "ajustecodigoposicao varchar(3), ajustecodigocomprimento varchar(3), ajusteqtdeposicao varchar(3), "
        "ajusteqtdecomprimento varchar(3), NomeMovimentoExtra1 varchar(15), "
        "NomeMovimentoExtra2 varchar(15), NomeMovimentoExtra3 varchar(15), TrEmpOri1 varchar(15), "
        "TrEmpOri2 varchar(15), TrEmpOri3 varchar(15), TrEmpOri4 varchar(15), TrEmpDes1 varchar(15), "
        "TrEmpDes2 varchar(15), TrEmpDes3 varchar(15), TrEmpDes4 varchar(15), TrNat1 varchar(5), "
        "TrNat2 varchar(5), TrNat3 varchar(5), TrNat4 varchar(5), MicroBackupRede longblob";

// One row per option. The filling step leaves `id_cfblob`, `testado` and `data` out of its insert;
// `id_cfblob` is then copied from `Recno`, and the other two get no value there.
const char* const Colunas_cfblob =
        "Recno int, id_cfblob int, configuracao varchar(250), principal varchar(100), "
        "secundario varchar(170), terciario varchar(170), quaternario varchar(170), mobile varchar(80), "
        "nome varchar(80), status varchar(1), testado varchar(1), data date";

const char* const Colunas_impressaotipo =
        "Recno int, Modulo varchar(30), versao varchar(5), versaocompleta varchar(15), "
        "NomeResumido varchar(15), SintaxeSql varchar(50), tituloformulario varchar(50), "
        "nomeformulario varchar(50), ativo varchar(1), descricao longblob";

// Apart from the first four, the column names follow the pattern field, coupon number, axis: 7
// fields by 4 coupons by 3 axes make 84 columns. DepoisConfigCarne composes the same names from
// LayoutCarne, so a field added to one must be added to the other.
const char* const Colunas_configcarne =
        "Recno int, PapelAlt double(10,4), PapelLargura int, Atualizado datetime, cli1Left int, "
        "cli1Top int, cli1Width int, cli2Left int, cli2Top int, cli2Width int, cli3Left int, cli3Top int, "
        "cli3Width int, cli4Left int, cli4Top int, cli4Width int, End1Left int, End1Top int, End1Width int, "
        "End2Left int, End2Top int, End2Width int, End3Left int, End3Top int, End3Width int, End4Left int, "
        "End4Top int, End4Width int, Emi1Left int, Emi1Top int, Emi1Width int, Emi2Left int, Emi2Top int, "
        "Emi2Width int, Emi3Left int, Emi3Top int, Emi3Width int, Emi4Left int, Emi4Top int, Emi4Width int, "
        "Ven1Left int, Ven1Top int, Ven1Width int, Ven2Left int, Ven2Top int, Ven2Width int, Ven3Left int, "
        "Ven3Top int, Ven3Width int, Ven4Left int, Ven4Top int, Ven4Width int, Doc1Left int, Doc1Top int, "
        "Doc1Width int, Doc2Left int, Doc2Top int, Doc2Width int, Doc3Left int, Doc3Top int, Doc3Width int, "
        "Doc4Left int, Doc4Top int, Doc4Width int, Tot1Left int, Tot1Top int, Tot1Width int, Tot2Left int, "
        "Tot2Top int, Tot2Width int, Tot3Left int, Tot3Top int, Tot3Width int, Tot4Left int, Tot4Top int, "
        "Tot4Width int, Val1Left int, Val1Top int, Val1Width int, Val2Left int, Val2Top int, Val2Width int, "
        "Val3Left int, Val3Top int, Val3Width int, Val4Left int, Val4Top int, Val4Width int";

// The same pattern without coupons: 16 fields with Left, Top and Width make 48 columns, whose
// names DepoisConfigDp composes from LayoutDp.
const char* const Colunas_configdp =
        "Recno int, PapelAlt double(10,4), PapelLargura int, Atualizado datetime, FTVLeft int, FTVTop int, "
        "FTVWidth int, FTNLeft int, FTNTop int, FTNWidth int, DPVLeft int, DPVTop int, DPVWidth int, "
        "DPNLeft int, DPNTop int, DPNWidth int, FTDLeft int, FTDTop int, FTDWidth int, CliLeft int, "
        "CliTop int, CliWidth int, CPFLeft int, CPFTop int, CPFWidth int, EmtLeft int, EmtTop int, "
        "EmtWidth int, EndLeft int, EndTop int, EndWidth int, BaiLeft int, BaiTop int, BaiWidth int, "
        "CEPLeft int, CEPTop int, CEPWidth int, MunLeft int, MunTop int, MunWidth int, UFLeft int, "
        "UFTop int, UFWidth int, FoneLeft int, FoneTop int, FoneWidth int, InsLeft int, InsTop int, "
        "InsWidth int, ExtLeft int, ExtTop int, ExtWidth int";

// Reads one column of the first row the server returns; no order is asked for, so it relies on
// configgeral being used as a one-row table. `coluna` goes into the statement unquoted and must be
// a plain column name.
QString PrimeiroValor(const QString& coluna) {
    return ValorSqlEm(ConexaoZelvarRede(), QStringLiteral("select ") + coluna + QStringLiteral(" from configgeral limit 0,1"));
}

// Runs in a fixed order: seed the empty table, see that cfblob exists, call the hook, then fill
// settings still blank. A failed step turns the result false, but the later steps still run.
bool DepoisConfigGeral(const QString& t) {
    bool ok = true;
    if (TabelaSemLinhas(ConexaoZelvarRede(), t)) {
        // The currency text becomes part of four price labels stored in the row, for instance "R$"
        // gives "R$ Venda". Changing the currency later does not alter labels already written.
        const QString moeda = FormProceda->Moeda;
        // The values are matched to columns by position alone: these 7, then the bare number 60
        // for VendedorMovelDiasManterRegistro, then the 26 of `resto`, 34 in all as in the column
        // list of the insert. Adding or moving a value means doing the same in that list.
        const QStringList textos = {
            QStringLiteral("Configure Nome da Sua Empresa"), QStringLiteral("Configure Endereço da sua Empresa"),
            QStringLiteral("Configure Endereço da sua Empresa"), QStringLiteral("Responsável / Vendedor"), QStringLiteral("2"),
            QStringLiteral("SALVADOR"), QStringLiteral("dd/mm/yyyy")};
        // The first four are start and length pairs: code from 1 for 14, quantity from 15 for 6.
        // The quantity thus begins right after the code ends, and changing one length calls for
        // moving the next start.
        const QStringList resto = {
            QStringLiteral("1"), QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("6"),
            moeda + QStringLiteral(" Venda"), moeda + QStringLiteral(" Revenda"), moeda + QStringLiteral(" Promoção"),
            moeda + QStringLiteral(" Prom Revenda"), QStringLiteral("Extra 1"), QStringLiteral("Extra 2"), QStringLiteral("Extra 3"),
            QStringLiteral("Nota de Venda"), QStringLiteral("Nota de Compra"), QStringLiteral("Orçamento"),
            QStringLiteral("Ordem de Serviço"), QStringLiteral("Entrada Interna"), QStringLiteral("Saída Interna"),
            QStringLiteral("Pedido Cliente"), QStringLiteral("Devolução do Cliente"), QStringLiteral("Devolução pro Fornecedor"),
            QStringLiteral("Configure dados para o Rodapé (1)"), QStringLiteral("Configure dados para o Rodapé (2)"),
            QStringLiteral("Extra 1"), QStringLiteral("Extra 2"), QStringLiteral("Extra 3"), QStringLiteral("30")};
        QStringList valores;
        for (const QString& v : textos) valores << CitaTextoSql(v);
        valores << QStringLiteral("60");
        for (const QString& v : resto) valores << CitaTextoSql(v);
        // The seed row goes through the journalled executor, whereas the updates further down that
        // fill blanks use the one without journal.
        ok &= ExecutaRedeJournal(
            QStringLiteral("insert into ") + t +
            QStringLiteral(
                " (empresa,enderecoempresa1,enderecoempresa2,titulovendedor,decimais,cidadeempresa,"
                "formatodata,VendedorMovelDiasManterRegistro,ajustecodigoposicao,ajustecodigocomprimento,"
                "ajusteqtdeposicao,"
                "ajusteqtdecomprimento,nomeprecovenda,nomeprecorevenda,nomeprecopromocao,nomeprecopromocaorevenda,"
                "nomeextra1,"
                "nomeextra2,nomeextra3,titulovenda,titulocompra,tituloorcamento,tituloordemservico,tituloentinterna,"
                "titulosaiinterna,titulopedido,titulodevcliente,titulodevfornecedor,Rodape1,Rodape2,"
                "NomeMovimentoExtra1,"
                "NomeMovimentoExtra2,NomeMovimentoExtra3,DiasValidade)  VALUES (") +
            valores.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    // The missing `id_cfblob` column stands for a cfblob that is absent or still in an older
    // shape. This must come after configgeral exists, because the filling of cfblob reads
    // configgeral.
    if (!ExisteColuna(ConexaoZelvarRede(), QStringLiteral("cfblob"), QStringLiteral("id_cfblob"))) ok &= CriaCfBlob();
    // The hook is optional and may be unset. DepoisCfBlob calls it as well, so when cfblob has
    // just been created and filled above it runs twice in one pass and must bear repetition.
    if (VerificaConfiguracaoRedeNovaGancho) ok &= VerificaConfiguracaoRedeNovaGancho();
    // A blank `titulovendedor` decides for six columns at once, and the update has no condition,
    // so it writes them in whatever rows the table has. A row just seeded above already has this
    // title and does not come through here, so its `tipoclinica` stays unset.
    if (PrimeiroValor(QStringLiteral("titulovendedor")).trimmed().isEmpty())
        ok &= ExecutaRedeSemJournal(QStringLiteral(
            "update configgeral set ajustecodigoposicao='1',ajustecodigocomprimento='14',tipoclinica='Dentária',"
            "ajusteqtdeposicao='15',titulovendedor='Responsável / Vendedor',ajusteqtdecomprimento='6'"));
    // The seed insert leaves out this column and `modeloNfe`, so a new row gets both from these
    // two checks in the same run. A value already chosen is kept, since only a blank one is
    // replaced.
    if (PrimeiroValor(QStringLiteral("metodocustomedio")).trimmed().isEmpty())
        ok &= ExecutaRedeSemJournal(QStringLiteral("update configgeral set metodocustomedio='Aritmética'"));
    if (PrimeiroValor(QStringLiteral("modeloNfe")).trimmed().isEmpty())
        ok &= ExecutaRedeSemJournal(QStringLiteral("update configgeral set modeloNfe='(55)(65)(01)(02)'"));
    return ok;
}

// The hook, when set, replaces the built-in list entirely; the two are not merged.
QStringList CatalogoRede() {
    if (CatalogoOpcoesRedeGancho) return CatalogoOpcoesRedeGancho();
    return FormProceda->ConfigBase;
}

// First filling: the option text of an earlier version when there is one
// (its marking "[T]" gives the status), else the catalogue (its default
// between "/" and "\").  A key already written is skipped.
bool DepoisCfBlob(const QString& t) {
    bool ok = true;
    // A table with any row counts as filled, so the numbering and the hook at the end of this
    // function belong to the first filling too.
    if (!TabelaSemLinhas(ConexaoZelvarRede(), t)) return ok;
    const QString antiga = ValorSqlEm(ConexaoZelvarRede(), QStringLiteral("select configuracao from configgeral limit 0,1"));
    // This flag picks the source of the lines and also tells the parser which notation to expect,
    // so the two must stay in step.
    const bool doCatalogo = antiga.isEmpty();
    // A reference to the shared list, not a copy: whatever it held is overwritten and the option
    // lines stay in it afterwards. The loop below walks this same list, so nothing called from it
    // may change MemoApoio.
    auto& memo = FormProceda->MemoApoio;
    memo = doCatalogo ? CatalogoRede() : antiga.split(QRegularExpression(QStringLiteral("\r?\n")));

    QStringList valores;
    QSet<QString> vistos;
    for (const QString& linha : memo) {
        if (linha.trimmed().isEmpty()) continue;
        const LinhaOpcao o = InterpretaLinhaOpcao(linha, doCatalogo);
        // Names are compared in lower case and the first line wins: after "Cor", a later "COR" is
        // dropped together with its values.
        if (vistos.contains(o.nome.toLower())) continue;
        vistos.insert(o.nome.toLower());
        // The eight texts are passed in a single `arg` call, which replaces all the markers in one
        // pass. With chained calls, an option text containing "%2" would itself be taken for a
        // marker. The order here must match the column list of the insert below.
        valores << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8)")
                       .arg(CitaTextoSql(o.configuracao), CitaTextoSql(o.nome), CitaTextoSql(o.principal),
                            CitaTextoSql(o.secundario), CitaTextoSql(o.terciario), CitaTextoSql(o.quaternario),
                            CitaTextoSql(o.mobile), CitaTextoSql(o.status));
    }
    // in slices, so that no statement outgrows the server's packet limit
    for (qsizetype i = 0; i < valores.size(); i += 200)
        ok &= ExecutaRedeSemJournal(
            QStringLiteral("insert into ") + t +
            QStringLiteral(" (configuracao,nome,principal,secundario,terciario,quaternario,mobile,status) values ") +
            valores.mid(i, 200).join(QLatin1Char(',')));
    // Has to follow the last slice, since it copies the `recno` of rows already stored. Rows that
    // have an id keep it.
    ok &= ExecutaRedeSemJournal(QStringLiteral("update ") + t +
                                QStringLiteral(" set id_cfblob=recno where id_cfblob is null or id_cfblob=''"));
    if (VerificaConfiguracaoRedeNovaGancho) ok &= VerificaConfiguracaoRedeNovaGancho();
    return ok;
}

// Left, Top and Width of each field of the payment booklet, coupons 1 to 4.
struct CampoCarne {
    const char* campo;
    // First index is the coupon counted from 0, second the axis in the order Left, Top, Width, the
    // order of `eixos` in DepoisConfigCarne.
    int posicoes[4][3];
};
const CampoCarne LayoutCarne[] = {
    {"cli", {{14, 38, 339}, {380, 38, 339}, {202, 204, 339}, {382, 204, 339}}},
    {"End", {{14, 62, 339}, {380, 62, 339}, {14, 226, 339}, {380, 228, 339}}},
    {"Emi", {{14, 90, 177}, {380, 90, 177}, {14, 254, 177}, {380, 254, 177}}},
    {"Ven", {{220, 88, 133}, {586, 90, 133}, {220, 252, 133}, {586, 252, 133}}},
    {"Doc", {{14, 120, 177}, {380, 120, 177}, {14, 284, 177}, {380, 284, 177}}},
    {"Tot", {{14, 148, 177}, {380, 148, 177}, {14, 312, 177}, {380, 312, 177}}},
    {"Val", {{220, 152, 133}, {586, 152, 133}, {220, 316, 133}, {586, 316, 133}}},
};

// Left, Top and Width of each field of the invoice-and-duplicate form.
struct CampoDp {
    // Prefix of the column names, so it must spell the field as Colunas_configdp does.
    const char* campo;
    int left, top, width;
};
const CampoDp LayoutDp[] = {
    {"FTV", 361, 171, 110}, {"FTN", 707, 45, 63},   {"DPV", 194, 171, 80},  {"DPN", 35, 171, 100},
    {"FTD", 665, 171, 80},  {"Cli", 129, 258, 490}, {"CPF", 84, 308, 150},  {"Emt", 496, 103, 56},
    {"End", 84, 274, 250},  {"Bai", 348, 274, 164}, {"CEP", 463, 291, 75},  {"Mun", 84, 291, 194},
    {"UF", 637, 291, 20},   {"Fone", 624, 274, 125}, {"Ins", 531, 308, 169}, {"Ext", 140, 373, 560},
};

// The readers open the layouts on the local connection: the table is
// declared there too (a no-op where local and shared are one database), and
// the default row is written there.
bool DepoisConfigCarne(const QString& t, const std::vector<ColunaDeclarada>& colunas) {
    bool ok = true;
    // Without the local table there is nothing to test or fill, so this failure ends the step at
    // once.
    if (!CriaTabelaDeclarada(QStringLiteral("local"), t, colunas)) return false;
    // The emptiness test looks at the local table, the one the row is written to; a layout already
    // stored there is left as it is.
    if (!TabelaSemLinhas(ConexaoZelvarLocal(), t)) return ok;
    QStringList nomes = {QStringLiteral("PapelAlt"), QStringLiteral("PapelLargura"), QStringLiteral("Atualizado")};
    QStringList valores = {QStringLiteral("'450'"), QStringLiteral("'213'"),
                           CitaTextoSql(DataCorrente().toString(QStringLiteral("yyyy-MM-dd")))};
    static const char* const eixos[] = {"Left", "Top", "Width"};
    for (const CampoCarne& c : LayoutCarne)
        for (int cupom = 0; cupom < 4; ++cupom)
            for (int e = 0; e < 3; ++e) {
                // Coupons count from 0 in the table and from 1 in the names: "Ven" with `cupom` 1
                // gives Ven2Left, Ven2Top and Ven2Width with 586, 90 and 133. Name and value are
                // appended together, which keeps the two lists aligned for the insert.
                nomes << QString::fromLatin1(c.campo) + QString::number(cupom + 1) + QLatin1String(eixos[e]);
                valores << QLatin1Char('\'') + QString::number(c.posicoes[cupom][e]) + QLatin1Char('\'');
            }
    ok &= ExecutaLocalEsquema(QStringLiteral("insert into ") + t + QStringLiteral(" (") + nomes.join(QLatin1Char(',')) +
                              QStringLiteral(") values (") + valores.join(QLatin1Char(',')) + QLatin1Char(')'));
    return ok;
}

bool DepoisConfigDp(const QString& t, const std::vector<ColunaDeclarada>& colunas) {
    bool ok = true;
    // Same course as the booklet: declare locally, stop on failure, and write the default row only
    // when the local table is empty.
    if (!CriaTabelaDeclarada(QStringLiteral("local"), t, colunas)) return false;
    if (!TabelaSemLinhas(ConexaoZelvarLocal(), t)) return ok;
    // Unlike the booklet, `Atualizado` is left out here, so the default row carries no date.
    QStringList nomes = {QStringLiteral("PapelAlt"), QStringLiteral("PapelLargura")};
    QStringList valores = {QStringLiteral("153"), QStringLiteral("213")};
    for (const CampoDp& c : LayoutDp) {
        const QString campo = QString::fromLatin1(c.campo);
        // Three names and three values per field, in the same order: "UF" gives UFLeft 637, UFTop
        // 291 and UFWidth 20.
        nomes << campo + QStringLiteral("Left") << campo + QStringLiteral("Top") << campo + QStringLiteral("Width");
        valores << QString::number(c.left) << QString::number(c.top) << QString::number(c.width);
    }
    ok &= ExecutaLocalEsquema(QStringLiteral("insert into ") + t + QStringLiteral(" (") + nomes.join(QLatin1Char(',')) +
                              QStringLiteral(") values (") + valores.join(QLatin1Char(',')) + QLatin1Char(')'));
    return ok;
}

// Builds the list in the order in which it is later registered. Nothing touches the database here;
// the `depois` functions are merely stored for the engine to call.
std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    {
        auto d = DeclaracaoRede("configgeral", Colunas_configgeral);
        d.depois = DepoisConfigGeral;
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("cfblob", Colunas_cfblob,
                                {IndiceDe("Id_cfblob", "Id_cfblob"), IndiceDe("cfblobnome", "nome"),
                                 IndiceDe("cfblobTot", "principal, secundario, terciario, quaternario")});
        d.depois = DepoisCfBlob;
        v.push_back(std::move(d));
    }
    // Has no `depois` step, so this code puts no rows in it.
    v.push_back(DeclaracaoRede("impressaotipo", Colunas_impressaotipo));
    {
        auto d = DeclaracaoRede("configcarne", Colunas_configcarne);
        // The key carries the `loc\` prefix although the declaration is a shared one, the local
        // copy being made by the `depois` step.
        d.chave = QStringLiteral("loc\\configcarne");
        // The lambda keeps its own copy of the columns, taken before `d` is moved into the list. A
        // reference to `d` would dangle, as the step runs long after this block has ended.
        d.depois = [c = d.colunas](const QString& t) { return DepoisConfigCarne(t, c); };
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("configdp", Colunas_configdp);
        d.chave = QStringLiteral("loc\\configdp");
        d.depois = [c = d.colunas](const QString& t) { return DepoisConfigDp(t, c); };
        v.push_back(std::move(d));
    }
    return v;
}

} // namespace

// Built at the first call and kept until the program ends, so references to its entries stay
// valid. The steps run after the list is complete, which is why the configgeral step can call
// CriaCfBlob and come back here without starting the construction again.
const std::vector<DeclaracaoTabela>& DeclaracoesConfiguracao() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

// The name must match the one given in Monta, since the entry is looked up by it.
bool CriaConfigGeral() { return ExecutaDaLista(DeclaracoesConfiguracao(), "configgeral"); }
bool CriaCfBlob() { return ExecutaDaLista(DeclaracoesConfiguracao(), "cfblob"); }

// Registering only makes the declarations known; tables are created when the engine runs them.
void RegistraEsquemaConfiguracao() {
    for (const auto& d : DeclaracoesConfiguracao()) RegistraDeclaracao(d);
}
