/*
 * Builds the declarations of the product tables and hands them to the schema registry. Constant
 * strings hold the column lists; Monta joins each with its indexes and, where needed, with seed
 * rows, repair statements and a function stored in `depois`. Monta itself runs no SQL: it only
 * assembles text and function references, and the statements belong to the moment a declaration is
 * applied. DeclaracoesProdutos keeps the one list built, and RegistraEsquemaProdutos walks it and
 * registers its entries. DepoisEstoque and DepoisEstoquePreco fill gaps in existing rows, working
 * on the shared database without journalling.
 */
#include "schema/EsquemaProdutos.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaMovimento.h"
#include "schema/ExecutoresEsquema.h"
#include "schema/ReparosDados.h"

#include <QDateTime>

namespace {

// The adjacent literals are joined into one string, so each piece must end with its comma and
// space; a lost comma would fuse two column definitions. Empresa and Codigo together identify a
// product through the unique index declared in Monta. Mva alone has seven decimals, and
// DepoisEstoque adjusts that column separately; its size here and that call belong together.
const char* const Colunas_estoque =
        "Recno int, id_Est int, Codigo varchar(11), Descricao varchar(80), CodigoFornecedor varchar(22), "
        "Detalhada blob, id_Empresa int, Empresa varchar(15), minimo double(16,4), Saldo double(16,4), "
        "reservado double(16,4), Unidade varchar(3), id_Fornecedor int, Fornecedor varchar(60), "
        "id_Grupo int, Grupo varchar(30), id_SubGrupo int, SubGrupo varchar(30), "
        "Localizacao varchar(15), PrecoCompra double(16,4), PrecoDolar double(16,4), "
        "PrecoVenda double(16,4), CobrarIcms char(1), CobrarIcmsSN char(1), dificmscusto char(1), "
        "CobrarIcmsSubstituicao char(1), TributarApenasSaida char(1), Tributaria varchar(4), "
        "TributariaConsumidor varchar(4), cest varchar(7), Tributariasimples varchar(4), "
        "Natureza varchar(5), NaturezaEntrada varchar(5), Atualizado date, AtualizadoDataHora datetime, "
        "Validade date, ValidadeDias int, EstoqueExtra1 varchar(70), EstoqueExtra2 varchar(70), "
        "EstoqueExtra3 varchar(70), CodBarra int, PrecoCusto double(16,4), CustoMedio double(16,4), "
        "IPI double(16,4), codigoIpi varchar(2), MargemLucro double(16,4), "
        "MargemLucroRevenda double(16,4), TipoProduto varchar(15), Embalagem varchar(15), "
        "ComissaoProduto double(16,4), ComissaoValorProduto double(16,4), Observacao varchar(70), "
        "PrecoRevenda double(16,4), PrecoPromocao double(16,4), PrecoPromocaoRevenda double(16,4), "
        "Area double(16,4), Peso double(16,4), PesoLiquido double(16,4), CustoOperacional double(16,4), "
        "CustoFrete double(16,4), CreditoIcms double(16,4), Mva double(16,7), DebitoIcms double(16,4), "
        "Impostos double(16,4), ValorAdicional double(16,4), Pesavel varchar(1), Ativo varchar(1), "
        "EmpresaBaixa varchar(15), PrecoMinimo double(16,4), ClassificacaoFiscal varchar(10), "
        "PrecoCustoAntigo double(16,4), PrecoVendaAntigo double(16,4), PromocaoInicio datetime, "
        "PromocaoFim datetime, duracao int, DescricaoEtiqueta varchar(40), CodigoImpFiscal varchar(3), "
        "FotoProduto longblob, LocalFotoProduto varchar(150), CodigoServico varchar(5), "
        "codigocnae varchar(7), Pontuacao double(16,4), ReducaoBase double(16,4), "
        "Reducaoicmssubstituicao double(16,4), BaseCalculoIcmsFixa double(16,4), Icms double(16,4), "
        "Iss double(16,4), Pis double(16,4), Cofins double(16,4), Irpj double(16,4), "
        "SaldoTmp double(16,4), reservadoTmp double(16,4), Saldohistorico double(16,4), "
        "Suframa double(16,4), cssl double(16,4), uea double(16,4), fmpes double(16,4), "
        "creditoestimulo double(16,4), imp_fti double(16,4), imp_ext01 double(16,4), "
        "imp_ext02 double(16,4), imp_ext03 double(16,4), imp_ext04 double(16,4), "
        "Tempoduracaoservico int, sngpc char(1), CodigoAbcFarma varchar(13), codigodcb varchar(16), "
        "indicacao longblob, imprimeprecocozinha char(1), viasimpressao int, codimgtablet varchar(3), "
        "imgtablet longblob, ImpressoraDedized varchar(50), ImpressoraDedizedRede varchar(50), "
        "TempoPreparo int, ImpressoraDedizedPapel varchar(60), imfast int, mornetaimpticket char(1), "
        "Resumo blob, Descritiva blob, Ncm varchar(15), CodigoFabricanteImportacao varchar(60), "
        "md5 varchar(255), indic_arredondamento varchar(1), CodigoAnterior varchar(11), "
        "PisGeneroItem varchar(2), COFCST varchar(4), PISCST varchar(4), COFCSTCompra varchar(4), "
        "PISCSTCompra varchar(4), codigoanp varchar(22), codexipi varchar(3), indic_producao varchar(1)";

// `descricao` holds the short code, at most three characters ("UND"), and `descricaoUnidade` the
// full name. `Unidade` names the related unit and `Relacao` the factor. The repair in Monta
// decides what survives: a row CX with Unidade UND and Relacao 12 stays as it is, while UND
// related to UND, or a factor of 1, is reset to 0 and an empty unit.
const char* const Colunas_unidade =
        "Recno int, descricao varchar(3), Relacao double(10,4), Unidade varchar(3), "
        "descricaoUnidade varchar(30)";

const char* const Colunas_grupo =
        "Recno int, descricao varchar(30), JPEG longblob, MargemLucro double(16,4), imfast int, "
        "codimgtablet varchar(3), imgtablet longblob";

const char* const Colunas_subgrupo =
        "Recno int, descricao varchar(30), JPEG longblob";

// Links the two lists by their texts, not by ids. The widths match `descricao` in `grupo` and
// `subgrupo` and the Grupo and SubGrupo columns of `estoque`, so a change of length has to be made
// in all of them.
const char* const Colunas_grusub =
        "Recno int, grupo varchar(30), subgrupo varchar(30)";

// One layout serves the three tables `extra1`, `extra2` and `extra3`; a column added here reaches
// all three. The width of 70 equals that of EstoqueExtra1 to EstoqueExtra3 in `estoque`.
const char* const Colunas_extra1 =
        "Recno int, Descricao varchar(70)";

const char* const Colunas_margem =
        "Recno int, MargemInicio double(16,4), MargemFim double(16,4), Comissao double(16,4)";

// `id_estoque` holds the product's `recno`, as the join in Monta shows, and not its `id_Est`.
// `Empresa` is a copy of the product's company, refreshed by that same join.
const char* const Colunas_estoqueunidade =
        "Recno int, Empresa varchar(15), id_estoque int, Unidade varchar(3), qtde double(16,4), "
        "CodigoFornecedor varchar(22), Descricao varchar(80), PrecoVenda double(16,4), "
        "PrecoRevenda double(16,4), PrecoPromocao double(16,4), PrecoPromocaoRevenda double(16,4)";

// The index on `id_estoque` is not unique, so one product may have several barcodes. The index on
// the barcode is not unique either: the table itself does not stop two products from sharing one.
const char* const Colunas_estoquereferencia =
        "Recno int, id_estoque int, CodigoBarra varchar(22)";

// The two percentages have two decimals and reach 99999.99, while the prices keep four decimals.
// `Atualizado` may be missing in a row; DepoisEstoquePreco then stamps it.
const char* const Colunas_estoquepreco =
        "Recno int, TabelaCodigo int, Empresa varchar(15), Codigo varchar(11), descricao varchar(15), "
        "ajustepercentual double(7,2), margemlucro double(7,2), Preco double(16,4), "
        "MenorPreco double(16,4), Atualizado datetime";

const char* const Colunas_codorigfornec =
        "Recno int, Empresa varchar(15), Codigo varchar(11), CodigoBarra varchar(22), "
        "descricaofornec varchar(80), cst varchar(5), cfop varchar(5), cfopfornec varchar(5), "
        "Unidade varchar(3), QtdeRelacionada double(16,4), Ncm varchar(15), fornecedor varchar(18)";

const char* const Colunas_cotacao =
        "Recno int, Codigo varchar(11), Fornecedor varchar(60), Data date, Peso double(16,4), "
        "PrecoVenda double(16,4), Nota varchar(10), Tamanho varchar(10), PrecoTonelada double(16,4), "
        "Qtde double(16,4), CustoLiquido double(16,4), CustoBruto double(16,4)";

// The start and end are split into a date column and a five-character text for the hour, so a
// comparison of moments has to combine both. `precohora` differs here: its hours are real `time`
// columns.
const char* const Colunas_promocoes =
        "Recno int, Empresa varchar(15), Codigo varchar(11), Descricao varchar(80), DataInicio date, "
        "HoraInicio varchar(5), DataFim date, HoraFim varchar(5), NomePromocao varchar(40), "
        "operador varchar(40), dataCriacao datetime, operadorAlteracao varchar(40), "
        "dataAlteracao datetime, PrecoVenda double(16,4)";

const char* const Colunas_precohora =
        "Recno int, id_estoque int, diasemana varchar(1), horainicio time, horafim time, "
        "PrecoVenda double(16,4)";

// The test product (and, in the restaurant module, its fixed items) go into
// an empty table before the repairs, so that the repairs complete them too
// and a second run finds nothing to change.
bool DepoisEstoque(const QString& t) {
    // The result is gathered with `&=`, which does not short-circuit: a failed step makes the
    // function return false, yet the later steps still run.
    bool ok = true;
    ok &= AjustaDuploSeteCasas(t, QStringLiteral("mva"));
    if (TabelaSemLinhas(ConexaoZelvarRede(), t)) {
        // The row omits imprimeprecocozinha and id_empresa. The loop below then sets the first to
        // 'N' where it is null, and the second only if `empresa` has a row described as 'Empresa'.
        ok &= ExecutaRedeSemJournal(QStringLiteral(
            "insert into estoque "
            "(empresa,codigo,descricao,detalhada,tipoproduto,unidade,Ativo,precovenda,imfast,Pesavel)   "
            "VALUES ('Empresa','00001','Teste de Produto','Teste de Produto','Produto','UND','S',10,0,'N')"));
        ok &= CriarItensFixos(QStringLiteral("empresa"), NomeModulo);
    }
    // These statements touch only rows whose value is missing, so entered data is kept. A product
    // whose company name matches no row of `empresa` drops out of the inner join and keeps a null
    // id. The last statement turns a date into a date and time at midnight: 2020-05-03 becomes
    // 2020-05-03 00:00:00.
    for (const char* sql : {
             "update estoque set Ativo='S' where (Ativo is null) or (Ativo='')",
             "update estoque set imprimeprecocozinha='N' where imprimeprecocozinha is null",
             "update estoque set imfast=0 where imfast is null",
             "update estoque inner join empresa on estoque.empresa=empresa.descricao set estoque.id_empresa=empresa.id_empresa"
             " where estoque.id_empresa is null",
             "update estoque set detalhada=descricao where detalhada='' or detalhada is null",
             "update estoque set atualizadodatahora=atualizado where atualizadodatahora is null"})
        ok &= ExecutaRedeSemJournal(QString::fromLatin1(sql));
    return ok;
}

// The server's time as last read (DataServidor); null before any reading.
bool DepoisEstoquePreco(const QString&) {
    bool ok = true;
    // Without a valid time the statement reads "set atualizado=null where atualizado is null",
    // which changes nothing and leaves the rows open for a later run. The pattern has no AM/PM
    // mark, so Qt writes `hh` from 00 to 23.
    const QString quando = DataHoraHoje.isValid()
                               ? CitaTextoSql(DataHoraHoje.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                               : QStringLiteral("null");
    ok &= ExecutaRedeSemJournal(QStringLiteral("update estoquepreco set atualizado=") + quando +
                                QStringLiteral(" where atualizado is null"));
    return ok;
}

std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    {
        // Code '00001' may exist once in each company. MySQL does not count nulls as equal, so
        // rows with a null company or code escape the unique index, and it refuses to build such
        // an index over rows that already break it.
        auto d = DeclaracaoRede("estoque", Colunas_estoque,
                               {IndiceDe("codigoEmp", "codigo, Empresa"), IndiceDe("DescricaoEmp", "Descricao, Empresa"),
                                IndiceDe("CodigoFornecedorEmp", "CodigoFornecedor, Empresa"),
                                // one product per code in a company, whatever two workstations save at once
                                IndiceUnicoDe("EmpresaCodigoUnico", "Empresa, codigo")});
        d.depois = DepoisEstoque;
        // The declaration is moved into the list and `d` is spent afterwards, so `depois`, seeds
        // and repairs must be set before this line.
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("unidade", Colunas_unidade);
        const char* const unidades[][2] = {{"L", "Litro"}, {"G", "Grama"}, {"KG", "Kilo"},
                                           {"CX", "Caixa"}, {"TON", "Tonelada"}, {"UND", "Unidade"}};
        // Each pair becomes one insert with relation 0 and no related unit, a state the repair
        // below leaves unchanged. The texts go between the quotes unescaped, so a new entry must
        // not contain an apostrophe, and its code must fit three characters.
        for (const auto& u : unidades)
            d.sementes << QStringLiteral("insert into unidade (descricao,Relacao,descricaoUnidade,Unidade) VALUES ('%1',0,'%2','')")
                              .arg(QLatin1String(u[0]), QLatin1String(u[1]));
        // a unit related to itself, or by a factor of 1 or less, keeps no relation
        d.reparos << QStringLiteral("update unidade set relacao=0,unidade='' where descricao=unidade or relacao<=1");
        v.push_back(std::move(d));
    }
    v.push_back(DeclaracaoRede("grupo", Colunas_grupo, {IndiceDe("Descricao", "Descricao")}));
    v.push_back(DeclaracaoRede("subgrupo", Colunas_subgrupo, {IndiceDe("Descricao", "Descricao")}));
    v.push_back(DeclaracaoRede("grusub", Colunas_grusub));
    for (const char* extra : {"extra1", "extra2", "extra3"})
        v.push_back(DeclaracaoRede(extra, Colunas_extra1, {IndiceDe("Descricao", "Descricao")}));
    v.push_back(DeclaracaoRede("margem", Colunas_margem));
    {
        auto d = DeclaracaoRede("estoqueunidade", Colunas_estoqueunidade,
                               {IndiceDe("id_estoque", "id_estoque"), IndiceDe("id_estUnd", "id_estoque, unidade"),
                                IndiceDe("estundfornecedor", "empresa, CodigoFornecedor")});
        d.depois = [](const QString&) {
            // Unlike the other updates here this one is journalled, and it has no `where`: on each
            // run the product's company overwrites whatever the unit row held. Rows whose product
            // does not exist are left alone by the inner join.
            return ExecutaRedeJournal(
                QStringLiteral("update estoqueunidade inner join estoque on estoqueunidade.id_estoque=Estoque.recno"
                               " set estoqueunidade.empresa=estoque.empresa"));
        };
        v.push_back(std::move(d));
    }
    v.push_back(DeclaracaoRede("estoquereferencia", Colunas_estoquereferencia,
                              {IndiceDe("refestoque", "id_estoque"), IndiceDe("codigobarra", "codigobarra")}));
    {
        auto d = DeclaracaoRede("estoquepreco", Colunas_estoquepreco,
                               {IndiceDe("TabelaCodigo", "TabelaCodigo, codigo, empresa"), IndiceDe("Empresa", "Empresa, codigo")});
        d.depois = DepoisEstoquePreco;
        v.push_back(std::move(d));
    }
    v.push_back(DeclaracaoRede("CodOrigFornec", Colunas_codorigfornec,
                              {IndiceDe("empcodse", "codigo, empresa"), IndiceDe("empcodbarse", "codigobarra, empresa")}));
    v.push_back(DeclaracaoRede("cotacao", Colunas_cotacao, {IndiceDe("codrec", "recno"), IndiceDe("codigo", "codigo")}));
    v.push_back(DeclaracaoRede("promocoes", Colunas_promocoes,
                              {IndiceDe("EmpCod", "Empresa, Codigo"), IndiceDe("EmpNom", "Empresa, NomePromocao")}));
    // The index name `id_estUnd` also occurs in `estoqueunidade` over other columns; MySQL keeps
    // index names per table, so they do not collide.
    v.push_back(DeclaracaoRede("precohora", Colunas_precohora,
                              {IndiceDe("id_estoque", "id_estoque"), IndiceDe("id_estUnd", "id_estoque, diasemana")}));
    return v;
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Nothing rebuilds it later.
const std::vector<DeclaracaoTabela>& DeclaracoesProdutos() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

void RegistraEsquemaProdutos() {
    for (const auto& d : DeclaracoesProdutos()) RegistraDeclaracao(d);
}
