/*
 * Declares the shared-database configuration tables of the program's modules and seeds each with
 * its starting values. A table is a column list plus a callback: the callback writes a first row
 * when the table is empty, brings over values from the old `configgr` table where asked, then runs
 * an optional filler for blank texts. The first row must come before the filler, because the
 * fillers only update and change nothing in a table without rows. The tables that copy share
 * `configgr` as their source, and one of them empties it. The list is built once and handed over
 * in its own order for registration.
 */
#include "schema/EsquemaModulos.h"

#include "core/Proceda.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "schema/Declaracao.h"
#include "schema/ExecutoresEsquema.h"

#include <functional>

namespace {

// The first-row insert in Monta and TextosTavimax write to columns of this list by name
// (ClienteExtra1, ClienteExtra2, AngolaNif, TextoCarta1, InstrucaoDeposito), so a rename here has
// to be made there too. CopiaConfigGr also matches by name: a renamed column no longer receives
// its old value from configgr.
const char* const Colunas_configtavimax =
        "Recno int, CprNfeServicoCodigoServico varchar(11), BaixaCentroResultadoTarifa varchar(30), "
        "BaixaPlanoContaTarifa varchar(30), BaixaCentroResultadoJuros varchar(30), "
        "BaixaPlanoContaJuros varchar(30), CustoPrincipaldefaultP varchar(30), "
        "CustoSecundariodefaultP varchar(30), FormaPagamentodefaultP varchar(30), "
        "HistoricodefaultC varchar(90), HistoricodefaultP varchar(90), ContaClientedefaultP varchar(20), "
        "ClientedefaultP varchar(60), LancamentodefaultP varchar(15), CustoPrincipaldefaultR varchar(30), "
        "CustoSecundariodefaultR varchar(30), FormaPagamentodefaultR varchar(30), "
        "HistoricodefaultR varchar(90), ContaClientedefaultR varchar(20), ClientedefaultR varchar(60), "
        "LancamentodefaultR varchar(15), ComissaoPrincipal varchar(30), ComissaoSecundario varchar(30), "
        "ComissaoForma varchar(30), ComissaoConta varchar(20), ComissaoLancamento varchar(15), "
        "AngolaNif varchar(20), ClienteExtra1 varchar(20), ClienteExtra2 varchar(20), "
        "LimiteInicialCliente double(10,4), Parcela1 int, Parcela2 int, Parcela3 int, Parcela4 int, "
        "Parcela5 int, Parcela6 int, Parcela7 int, BoletoFormaPagamento varchar(30), "
        "BoletoContacorrente varchar(20), BoletoCentroResultado varchar(30), BoletoPlanoConta varchar(30), "
        "VendaFormaPagamento varchar(30), VendaContaCliente varchar(20), VendaCustoPrincipal varchar(30), "
        "VendaCustoSecundario varchar(30), VendaVendedor varchar(40), CompraFormaPagamento varchar(30), "
        "CompraContaCliente varchar(20), CompraCustoPrincipal varchar(30), "
        "CompraCustoSecundario varchar(30), CompraVendedor varchar(40), MultaAtraso double(12,4), "
        "JurosMora double(12,4), DiasAtrasoBloqueio int, CartaoPrincipal varchar(30), "
        "CartaoSecundario varchar(30), TextoCarta1 longblob, TextoCarta2 longblob, TextoCarta3 longblob, "
        "TextoCarta4 longblob, TextoCarta5 longblob, ModeloContrato1 longblob, LogoContrato1 longblob, "
        "Contrato1Nome varchar(20), Contrato1TipoCabecalho varchar(1), ModeloContrato2 longblob, "
        "LogoContrato2 longblob, Contrato2Nome varchar(20), ModeloContrato3 longblob, "
        "LogoContrato3 longblob, Contrato3Nome varchar(20), ModeloContrato4 longblob, "
        "LogoContrato4 longblob, Contrato4Nome varchar(20), InstrucaoDeposito blob";

// This table has no insert of its own. Its row comes from CopiaConfigGr, and only when configgr
// holds a non-empty value for at least one of these columns other than Recno.
const char* const Colunas_configventro =
        "Recno int, TorpedoUltimaAtividade datetime, SindicatoLogoTop longblob, SindicatoLogoBot longblob, "
        "ExtratoEmpresa varchar(15), ExtratoContaDeposito varchar(20), ExtratoContaSaque varchar(20), "
        "ExtratoCustoPrincipal varchar(30), ExtratoCustoSecundario varchar(30), "
        "AjusteCustoSecundario varchar(30), AjusteCustoPrincipal varchar(30), "
        "AjusteContaCorrente varchar(20), AjusteFormaPagamento varchar(30), CobEndereco varchar(90), "
        "CobCidadeEstado varchar(60), CobCep varchar(20), CobMensagemCarta varchar(120), "
        "Cobemail varchar(120), Cobtelefone varchar(80), CobEncargos double(12,4), FtpPasta varchar(50), "
        "FtpEndereco varchar(50), FtpUsuario varchar(50), FTPSenha varchar(50), "
        "FtpPastaCliente varchar(50), FtpEnderecoCliente varchar(50), FtpUsuarioCliente varchar(50), "
        "FTPSenhaCliente varchar(50), Pop3Servidor varchar(50), Pop3Conta varchar(50), "
        "Pop3Senha varchar(50), Pop3Email varchar(100), Pop3Porta varchar(10), "
        "atendimentosexcludentescliente longblob, atendimentosexcludentesatendimento longblob, "
        "parlextempolimiteaberto int, SmtpServidor varchar(50), SmtpConta varchar(50), "
        "SmtpSenha varchar(50), SmtpTipoLogin varchar(30), SmtpPorta varchar(10), BoletoValor double(16,4), "
        "empresaatendimentoavulso varchar(15), validadesalariominimo date, ValorSalarioMinimo double(16,4), "
        "ProjetoAlertaOcorrencia int, ConversaoFidelidade double(16,4), "
        "FormaPagamentoFidelidade varchar(30), PosVendaDias1 int, PosVendaDias2 int, PosVendaDias3 int, "
        "PosVendaDias4 int, PosVendaDias5 int, PosVendaDias6 int, pontobatido longblob, "
        "datapontobatido date, CentralPastaRede varchar(100)";

// Only dedizedqtdemaximaitens gets a starting value, 100000; the other columns are filled only
// from configgr.
const char* const Colunas_configdedized =
        "Recno int, dedizedqtdelinhastopo int, dedizedqtdelinhasrodape int, dedizedtemposempedido int, "
        "dedizedqtdemaximaitens int, MornetaOrdemProdutos varchar(20), "
        "Mornetaprodutossemcomissao varchar(200), dedizedviascozinha int";

const char* const Colunas_configfuvela =
        "Recno int, didazodevededo int";

// The twelve TituloNN columns are seeded as 'Titulo 01' to 'Titulo 12', and a non-empty value in
// configgr replaces the seed.
const char* const Colunas_configproducao =
        "Recno int, Titulo01 varchar(25), Titulo02 varchar(25), Titulo03 varchar(25), Titulo04 varchar(25), "
        "Titulo05 varchar(25), Titulo06 varchar(25), Titulo07 varchar(25), Titulo08 varchar(25), "
        "Titulo09 varchar(25), Titulo10 varchar(25), Titulo11 varchar(25), Titulo12 varchar(25), "
        "ObservacaoProducao blob, ObservacaoOrcamentoProducao blob, TipoServicoPadraoProducao varchar(20), "
        "TempoEntregaPadraoProducao int, PagamentoClienteProducao varchar(60), "
        "PagamentoPrincipalProducao varchar(30), PagamentoSecundarioProducao varchar(30), "
        "PagamentoFormaProducao varchar(30)";

// The NomeLabel columns hold the captions of the vehicle fields, seeded as 'Placa', 'Marca' and so
// on, so that a workshop for something other than vehicles can rename them.
const char* const Colunas_configoficina =
        "Recno int, TipoImpressaoOficina blob, LogomarcaOficina longblob, NumeroOrcamentoInicial int, "
        "NumeroOsInicial int, tempoprevisaoconclusao double(16,4), OrcamentoTitulo varchar(20), "
        "ServicoTitulo varchar(20), NomeLabelPlaca varchar(20), NomeLabelMarca varchar(30), "
        "NomeLabelModelo varchar(20), NomeLabelAno varchar(20), NomeLabelCor varchar(20), "
        "NomeLabelChassi varchar(30), NomeLabelDescricao varchar(30), pesquisacampofoco varchar(30), "
        "TipoOficina varchar(20)";

const char* const Colunas_configtablet =
        "Recno int, pastausotablet varchar(100), conexaoutilizada varchar(15), "
        "Tabletemailrelatorio varchar(100), VidaExtratoPapel varchar(60), pizzasubgrupo varchar(30)";

// TextosPet builds the names of the reference columns from pieces: Hemo or Bio, then Cao or Gato,
// then Ref and the analyte. That makes 2 x 18 Hemo and 2 x 14 Bio columns, 64 in all. Each must
// stay spelled as the pieces give it, including "bilirrubinadiret", or the single update that
// fills them all fails.
const char* const Colunas_configpet =
        "Recno int, caminhofotoexame varchar(200), perfilservico longblob, situacaopadrao varchar(20), "
        "situacaoconclusao varchar(20), textoresponsabilidadegeral longblob, textoatestadosaude longblob, "
        "textoresponsabilidadecirurgia longblob, textoresponsabilidadeinternacao longblob, "
        "textoatestadocomparecimento longblob, textorequisicaodeexame longblob, "
        "textorelatoriomedico longblob, textoeutanasia longblob, qtdevacinaanual int, "
        "HemoCaoReferitrocitos varchar(80), HemoCaoRefhematocrito varchar(80), "
        "HemoCaoRefHemoglobina varchar(80), HemoCaoRefVcm varchar(80), HemoCaoRefHcm varchar(80), "
        "HemoCaoRefChcm varchar(80), HemoCaoRefproteinas varchar(80), HemoCaoRefPlaquetas varchar(80), "
        "HemoCaoRefLeucocitos varchar(80), HemoCaoRefMetamielocitos varchar(80), "
        "HemoCaoRefBastonetes varchar(80), HemoCaoRefsegmentados varchar(80), "
        "HemoCaoRefLinfocitos varchar(80), HemoCaoRefLinfocitosatipicos varchar(80), "
        "HemoCaoRefMonocitos varchar(80), HemoCaoRefEosinofilos varchar(80), "
        "HemoCaoRefBasofilos varchar(80), HemoCaoRefHemacias varchar(80), "
        "HemoGatoReferitrocitos varchar(80), HemoGatoRefhematocrito varchar(80), "
        "HemoGatoRefHemoglobina varchar(80), HemoGatoRefVcm varchar(80), HemoGatoRefHcm varchar(80), "
        "HemoGatoRefChcm varchar(80), HemoGatoRefproteinas varchar(80), HemoGatoRefPlaquetas varchar(80), "
        "HemoGatoRefLeucocitos varchar(80), HemoGatoRefMetamielocitos varchar(80), "
        "HemoGatoRefBastonetes varchar(80), HemoGatoRefsegmentados varchar(80), "
        "HemoGatoRefLinfocitos varchar(80), HemoGatoRefLinfocitosatipicos varchar(80), "
        "HemoGatoRefMonocitos varchar(80), HemoGatoRefEosinofilos varchar(80), "
        "HemoGatoRefBasofilos varchar(80), HemoGatoRefHemacias varchar(80), BioCaoRefcreatina varchar(80), "
        "BioCaoRefureia varchar(80), BioCaoReffosforo varchar(80), BioCaoRefsodio varchar(80), "
        "BioCaoRefpotassio varchar(80), BioCaoRefglicose varchar(80), BioCaoRefcolesterol varchar(80), "
        "BioCaoRefAlbumina varchar(80), BioCaoRefalt varchar(80), BioCaoRefast varchar(80), "
        "BioCaoReffosfatase varchar(80), BioCaoRefbilirrubinatotal varchar(80), "
        "BioCaoRefbilirrubinadiret varchar(80), BioCaoRefbilirrubinaindireta varchar(80), "
        "BioGatoRefcreatina varchar(80), BioGatoRefureia varchar(80), BioGatoReffosforo varchar(80), "
        "BioGatoRefsodio varchar(80), BioGatoRefpotassio varchar(80), BioGatoRefglicose varchar(80), "
        "BioGatoRefcolesterol varchar(80), BioGatoRefAlbumina varchar(80), BioGatoRefalt varchar(80), "
        "BioGatoRefast varchar(80), BioGatoReffosfatase varchar(80), "
        "BioGatoRefbilirrubinatotal varchar(80), BioGatoRefbilirrubinadiret varchar(80), "
        "BioGatoRefbilirrubinaindireta varchar(80)";

// The first two amounts start at 2; sindicatovalorlimite is left out of the first-row insert.
const char* const Colunas_configsindicato =
        "Recno int, sindicatotaxa double(16,4), sindicatocontribuicao double(16,4), "
        "sindicatovalorlimite double(16,4)";

const char* const Colunas_configparvim =
        "Recno int, pastaarquivoservidor varchar(80)";

// Each Lb_ column is a caption and has an entry in LegendasSped, 25 in all. Only ten of them have
// a matching Per_ percentage. A new caption column needs an entry there too, or it stays null.
const char* const Colunas_configsped =
        "Recno int, suframa varchar(12), SpedContadorNome varchar(60), SpedContadorCnpj varchar(20), "
        "SpedContadorCpf varchar(14), SpedContadorCrc varchar(20), SpedContadorCidade varchar(30), "
        "SpedContadorCidadeCodigo varchar(10), SpedContadorCep varchar(12), "
        "SpedContadorEndereco varchar(60), SpedContadorNum varchar(10), "
        "SpedContadorComplemento varchar(60), SpedContadorBairro varchar(60), "
        "SpedContadorEmail varchar(100), SpedContadorFone varchar(15), SpedContadorFax varchar(15), "
        "Lb_Suframa varchar(30), Per_Suframa double(10,4), Lb_cssl varchar(30), Per_cssl double(10,4), "
        "Lb_uea varchar(30), Per_uea double(10,4), Lb_fmpes varchar(30), Per_fmpes double(10,4), "
        "Lb_fti varchar(30), Per_fti double(10,4), Lb_creditoestimulo varchar(30), "
        "Per_creditoestimulo double(10,4), Lb_ext01 varchar(30), Per_ext01 double(10,4), "
        "Lb_ext02 varchar(30), Per_ext02 double(10,4), Lb_ext03 varchar(30), Per_ext03 double(10,4), "
        "Lb_ext04 varchar(30), Per_ext04 double(10,4), Lb_siscomex varchar(30), Lb_seguro varchar(30), "
        "Lb_li varchar(30), Lb_armazenagem varchar(30), Lb_tfc varchar(30), Lb_gru varchar(30), "
        "Lb_juroscartacredito varchar(30), Lb_diferfreteinternacional varchar(30), Lb_fininp varchar(30), "
        "Lb_transportelocal varchar(30), Lb_desembaracoaduaneiro varchar(30), Lb_ext05 varchar(30), "
        "Lb_ext06 varchar(30), Lb_ext07 varchar(30), Lb_ext08 varchar(30)";

// Reference values printed beside a blood count (Hemo) and a biochemistry
// panel (Bio) of dogs and cats; the column is the prefix plus the analyte.
struct Referencia {
    // End of the column name, spelled as in Colunas_configpet. It is read as Latin-1, so it must
    // stay plain ASCII.
    const char* analito;
    // Text for the Cao columns. It is UTF-8 and goes through U, since some entries have accents;
    // it must fit the varchar(80) of the column.
    const char* cao;
    // Text for the Gato columns, under the same rules as cao.
    const char* gato;
};
// The order carries meaning: an entry's position decides whether its column starts with Hemo or
// Bio.
const Referencia Referencias[] = {
    {"eritrocitos", "Ref: 5,5 a 8,5 ", "Ref: 5,1 a 10,0 "},
    {"hematocrito", "Ref: 37 a 55 ", "Ref: 24 a 45 "},
    {"Hemoglobina", "Ref: 12 a 18 ", "Ref: 8,0 a 18,0 "},
    {"Vcm", "Ref: 60 a 67 ", "Ref: 39 a 55 "},
    {"Hcm", "Ref: 19,0 a 23,0 ", "Ref: 13,0 a 17,0 "},
    {"Chcm", "Ref: 32,0 a 36,0 ", "Ref: 30,0 a 36,0 "},
    {"proteinas", "Ref: 6,0 a 8,0 ", "Ref: 6,0 a 8,0 "},
    {"Plaquetas", "Ref: 175.000 a 500.000 ", "Ref: 175.000 a 500.000 "},
    {"Leucocitos", "Ref: 6.000 a 17.000 ", "Ref: 5.500 a 19.500 "},
    {"Metamielocitos", "Ref: raros ", "Ref: raros "},
    {"Bastonetes", "Ref: 0 a 30 ", "Ref: 0 a 30,0 "},
    {"segmentados", "Ref: 3.000 a 11.500 ", "Ref: 2.500 a 12.500 "},
    {"Linfocitos", "Ref: 1.000 a 4.800 ", "Ref: 1.500 a 7.000 "},
    {"Linfocitosatipicos", "Ref: raros ", "Ref: raros "},
    {"Monocitos", "Ref: 150 a 1.350 ", "Ref: 0 a 850 "},
    {"Eosinofilos", "Ref: 100 a 1.250 ", "Ref: 0 a 1.500 "},
    {"Basofilos", "Ref: raros ", "Ref: raros "},
    {"Hemacias", "", " "},
    {"creatina", "Ref: 0,5 a 1,5 mg/dL  met: Cinética ", "Ref: 0,8 a 1,8 mg/dL  met: Cinética "},
    {"ureia", "Ref: 21,4 a 59,92 mg/dL  met: Cinética ", "Ref: 42,8 a 64,2 mg/dL  met: Cinética "},
    {"fosforo", "Ref: 0,84 a 2,00 mmol/L  met: UV ", "Ref: 1,45 a 2,61 mmol/L  met: UV "},
    {"sodio", " Ref: 141,1 a 152,3 mmol/L  met: Fotometria de Chama ", "Ref: 147 a 156 mmol/L  met: Fotometria de Chama "},
    {"potassio", "Ref: 4,37 a 5,65 mmol/L   met: Fotometria de Chama ", "Ref: 4,0 a 4,5 mmol/L   met: Fotometria de Chama "},
    {"glicose", "Ref: 70 a 110 mg/dL  met: Enzimático ", "Ref: 70 a 110 mg/dL  met: Enzimático "},
    {"colesterol", "Ref: 135 a 270 md/dL  met: Enzimático ", "Ref: 95 a 130 md/dL  met: Enzimático "},
    {"Albumina", "Ref: 2,6 a 3,3 g/dL  met: Verde de Bromocresol ", "Ref: 2,1 a 3,3 g/dL  met: Verde de Bromocresol "},
    {"alt", "Ref: 4,8 a 24 Ul/L   met: Cinética ", "Ref: 6 a 83 Ul/L   met: Cinética "},
    {"ast", "Ref: 6,2 a 19,2 Ul/L  met: Cinética ", "Ref: 6 a 83 Ul/L  met: Cinética "},
    {"fosfatase", "Ref: 20 a 156 Ul/L  met: Cinética ", "Ref: 25 a 93 Ul/L  met: Cinética "},
    {"bilirrubinatotal", "Ref: 0,10 a 0,30 mg/dL  met: Sims-Horn ", "Ref: 0,15 a 0,20 mg/dL  met: Sims-Horn "},
    {"bilirrubinadiret", "Ref: 0,06 a 0,12  met: Sims-Horn ", "Ref: 0 a 0,06  met: Sims-Horn "},
    {"bilirrubinaindireta", "Ref: 0,01 a 0,49 mg/dL  met: Sims-Horn ", "Ref: 0 a 0,23 mg/dL  met: Sims-Horn "},
};
// Index 17 (Hemacias) is the last to give a Hemo column and index 18 (creatina) the first to give
// a Bio one. A new blood count analyte goes before creatina and raises this number by one.
constexpr int AnalitosHemograma = 18;  // the first 18 belong to the blood count

// Captions of the tax incentives and import costs, written where still null.
const char* const LegendasSped[][2] = {
    {"Lb_Suframa", "Suframa"},          {"Lb_cssl", "CSSL"},
    {"Lb_uea", "UEA"},                  {"lb_fmpes", "FMPES"},
    {"Lb_creditoestimulo", "Créd estímulo"}, {"Lb_fti", "FTI"},
    {"Lb_siscomex", "Siscomex"},        {"Lb_seguro", "Seguro"},
    {"Lb_li", "Li"},                    {"Lb_Armazenagem", "Armazenagem"},
    {"Lb_tfc", "TFC"},                  {"Lb_gru", "GRU"},
    {"Lb_juroscartacredito", "Jur carta créd"}, {"lb_diferfreteinternacional", "Dif frete inter"},
    {"lb_fininp", "Fininp"},            {"Lb_TransporteLocal", "Transporte Local"},
    {"Lb_DesembaracoAduaneiro", "Desembaraço"},
    {"Lb_Ext01", "Extra 1"}, {"Lb_Ext02", "Extra 2"}, {"Lb_Ext03", "Extra 3"}, {"Lb_Ext04", "Extra 4"},
    {"Lb_Ext05", "Extra 5"}, {"Lb_Ext06", "Extra 6"}, {"Lb_Ext07", "Extra 7"}, {"Lb_Ext08", "Extra 8"},
};

// Decodes literals with accents. Read as Latin-1, the two UTF-8 bytes of the "é" in "Créd" would
// become two wrong characters.
QString U(const char* texto) { return QString::fromUtf8(texto); }

// Reads one value from whichever row the server returns first, as there is no "order by"; this
// suits tables meant to hold a single row. Both names go into the SQL as they are, so callers must
// pass plain identifiers.
QString PrimeiroValor(const QString& tabela, const QString& coluna) {
    return ValorSqlEm(ConexaoZelvarRede(), QStringLiteral("select ") + coluna + QStringLiteral(" from ") + tabela + QStringLiteral(" limit 0,1"));
}
// A value of spaces alone also counts as empty, so a text blanked by the user is filled again by
// the callers below.
bool Vazio(const QString& tabela, const QString& coluna) { return PrimeiroValor(tabela, coluna).trimmed().isEmpty(); }

// A column value of the old row as an SQL literal: binary columns as a
// hexadecimal literal (their bytes need not be text), the rest quoted.
QString LiteralDe(const Campo& c) {
    // The bytes 41 0A become 0x410a, with no quoting or character set involved. An empty blob
    // would give a bare 0x, which is why CopiaConfigGr leaves out empty values before it calls
    // this.
    if (c.definicao().tipo == TipoCampo::Blob) return QStringLiteral("0x") + QString::fromLatin1(c.comoBytes().toHex());
    return CitaTextoSql(c.comoTextoSql());
}

// Copies every non-empty value of the old single row of `configgr` into the
// column of the same name (letter case aside) of the new table's first row,
// making that row when the table has none.  The key is the new table's own.
bool CopiaConfigGr(const QString& tabela) {
    // False means a failure of the connection, the query or the write. A missing or empty configgr
    // is a success with nothing to copy, as in an installation that never had the old table.
    bool ok = true;
    Consulta velha(&ConexaoZelvarRede());
    velha.setSql(QStringLiteral("select * from configgr limit 0,1"));
    if (!ConexaoZelvarRede().conecta()) return false;
    if (!ExisteTabelaBanco(ConexaoZelvarRede(), QStringLiteral("configgr"))) return ok;
    if (!velha.abre()) return false;
    if (velha.vazio()) return ok;
    velha.primeiro();
    QStringList atribuicoes, nomes, valores;
    for (int i = 0; i < velha.quantidadeCampos(); ++i) {
        const Campo c = velha.campo(i);
        const QString nome = c.nome().toLower();
        // Skipping null and empty values leaves the new table's seeds standing: an empty old
        // NomeLabelPlaca does not wipe out 'Placa', while a filled one replaces it.
        if (nome == u"recno" || c.isNull() || c.comoTextoSql().isEmpty()) continue;
        // the name comes from the old table's structure: only a plain
        // identifier that the new table has is written
        if (!IdentificadorSqlValido(nome) || !ExisteColuna(ConexaoZelvarRede(), tabela, nome)) continue;
        // The same literal feeds both forms of the write below. nomes and valores grow together,
        // so that position i of one belongs to position i of the other in the insert.
        const QString valor = LiteralDe(c);
        atribuicoes << QLatin1Char('`') + nome + QStringLiteral("`=") + valor;
        nomes << QLatin1Char('`') + nome + QLatin1Char('`');
        valores << valor;
    }
    // Everything needed is already in the lists as text, so the query is closed before the write
    // goes out.
    velha.fecha();
    // Without a matching column the statements below would have an empty list and be invalid SQL.
    if (nomes.isEmpty()) return ok;
    // The key tells whether the table already has a row. configdedized has just received its
    // insert, so that row is updated by its recno; configventro has no insert, so the copied
    // values are inserted as a new row.
    const QString recno = PrimeiroValor(tabela, QStringLiteral("recno"));
    if (recno.isEmpty())
        ok &= ExecutaRedeJournal(QStringLiteral("insert into ") + tabela + QStringLiteral(" (") +
                                 nomes.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                                 valores.join(QLatin1Char(',')) + QLatin1Char(')'));
    else
        ok &= ExecutaRedeJournal(QStringLiteral("update ") + tabela + QStringLiteral(" set ") +
                                 atribuicoes.join(QLatin1Char(',')) + QStringLiteral(" where recno=") +
                                 CitaTextoSql(recno));
    return ok;
}

// How a table gets its first row. Monta fills this by position, so the order of the fields is part
// of its use: {sql, true, true} means copy from configgr and then empty it. A new field belongs at
// the end.
struct PrimeiraLinha {
    // The table name is written as {t} and put in by EscrevePrimeiraLinha.
    QString insercao;       // empty: no row of its own
    // Runs CopiaConfigGr after the insert, so old values win over the seeds.
    bool copiaConfigGr = false;
    // Deletes all rows of configgr once this table has had its copy. A CopiaConfigGr that runs
    // later finds no row and copies nothing.
    bool apagaConfigGr = false;
    // Applies to the insert alone; the copy and the delete go through ExecutaRedeJournal whatever
    // its value.
    bool semJournal = false;
};

// The first row, only on an empty table; then the copy from the old table.
bool EscrevePrimeiraLinha(const QString& t, const PrimeiraLinha& p) {
    bool ok = true;
    // This test guards the copy and the delete as well as the insert. Once the table has a row,
    // its settings are never overwritten from configgr again. A table still empty afterwards, such
    // as configventro with nothing to copy, is tried again on the next run.
    if (!TabelaSemLinhas(ConexaoZelvarRede(), t)) return ok;
    if (!p.insercao.isEmpty()) {
        // replace edits the string in place, so it works on a copy and leaves the declaration's
        // template with its {t} for the next run.
        const QString sql = QString(p.insercao).replace(QStringLiteral("{t}"), t);
        ok = (p.semJournal ? ExecutaRedeSemJournal(sql) : ExecutaRedeJournal(sql)) && ok;
    }
    // Comes after the insert so that it finds the seeded row and updates it instead of adding a
    // second one.
    if (p.copiaConfigGr) ok &= CopiaConfigGr(t);
    // Has to follow the copy, which reads the rows deleted here. The table is tested first because
    // an installation may not have it.
    if (p.apagaConfigGr && ExisteTabelaBanco(ConexaoZelvarRede(), QStringLiteral("configgr")))
        ok &= ExecutaRedeJournal(QStringLiteral("delete from configgr"));
    return ok;
}

// Starting text of the first collection letter. The XX and yyyy marks are plain text for the user
// to replace; nothing here fills them in.
const char* const TextoCarta =
    "  Gentileza entrar em contato através dos números (XX) (yyyy-yyyy) / (zzzz) em horário comercial de 08:00 as 18:00 "
    "de segunda a sexta para que possamos regularizar a situação.\r\n"
    "Caso já tenha efetuado o pagamento, favor desconsiderar o aviso e envoar comprovante de pagamento, para que possamos "
    "atualizar nossos registros\r\n"
    "  Mantenha os pagamentos em dia e evite suspensão dos serviços e registro do seu débito no serviço de proteção ao crédito.";

// Starting text of the deposit instructions; as in TextoCarta, its X marks are left for the user
// to edit.
const char* const TextoInstrucaoDeposito =
    "1 - Sempre identifique seu depósito com o CPF ou CNPJ do sacado.\r\n"
    "2 - Pague em dia para evitar multas e juros.\r\n"
    "3 - Juros de X,XXX % ao dia.\r\n"
    "4 - Nosso financeiro. (XX) XXXX-XXXX / (XX) XXXX-XXXX - financeiro@suaempresa.com.br";

// Runs each time the table's callback runs, not just with the first row. The two texts are tested
// separately, so blanking one brings back its default and leaves the other alone. The updates have
// no "where" and would set every row, in line with a single-row table.
bool TextosTavimax(const QString& t) {
    bool ok = true;
    if (Vazio(t, QStringLiteral("textocarta1")))
        ok &= ExecutaRedeJournal(QStringLiteral("update ") + t + QStringLiteral(" set textocarta1=") +
                                 CitaTextoSql(U(TextoCarta)));
    if (Vazio(t, QStringLiteral("instrucaodeposito")))
        ok &= ExecutaRedeJournal(QStringLiteral("update ") + t + QStringLiteral(" set instrucaodeposito=") +
                                 CitaTextoSql(U(TextoInstrucaoDeposito)));
    return ok;
}

// Fills the blank texts of configpet each time the callback runs. Each block tests one column but
// may write several, so the tested column stands for its whole group: while it is filled the group
// is left alone, and when it is blank all the group's columns are written.
bool TextosPet(const QString& t) {
    bool ok = true;
    // Takes a flat list of column, value, column, value and makes a single update: {a, x, b, y}
    // gives a='x',b='y'. A last name without a value is ignored. The column names are not quoted,
    // and a failure is kept in ok while the later blocks still run.
    auto atualiza = [&t, &ok](const QStringList& pares) {
        QStringList s;
        for (int i = 0; i + 1 < pares.size(); i += 2) s << pares[i] + QLatin1Char('=') + CitaTextoSql(pares[i + 1]);
        ok &= ExecutaRedeJournal(QStringLiteral("update ") + t + QStringLiteral(" set ") + s.join(QLatin1Char(',')));
    };
    // The service list comes from the form, one service per line, so FormProceda must already
    // point to it when this callback runs.
    if (Vazio(t, QStringLiteral("perfilservico")))
        atualiza({QStringLiteral("perfilservico"), FormProceda->PetServico.join(QStringLiteral("\r\n"))});
    // Only textoatestadosaude is tested, yet the update also sets the admission and surgery texts,
    // whatever they held.
    if (Vazio(t, QStringLiteral("textoatestadosaude")))
        atualiza({QStringLiteral("textoatestadosaude"), U("Atesto para os devidos fins que examinei o referido animal abaixo:"),
                  QStringLiteral("textoresponsabilidadeinternacao"),
                  U("Declaro como proprietário do animal abaixo citado que autorizo sua internação nesta clínica."),
                  QStringLiteral("textoresponsabilidadecirurgia"),
                  U("Declaro como proprietário do animal abaixo citado que autorizo a cirurgia a ser realizada no animal.")});
    // Sets textorelatoriomedico along with the tested column.
    if (Vazio(t, QStringLiteral("textorequisicaodeexame")))
        atualiza({QStringLiteral("textorelatoriomedico"), U("Atesto para os devidos fins que examinei o referido animal abaixo."),
                  QStringLiteral("textorequisicaodeexame"),
                  U("Solicito exames do animal abaixo citado que autorizo a cirurgia a ser realizada no animal.")});
    if (Vazio(t, QStringLiteral("textoatestadocomparecimento")))
        atualiza({QStringLiteral("textoatestadocomparecimento"),
                  U("Atesto para os devidos fins que compareceu na clínica o referido animal abaixo:")});
    if (Vazio(t, QStringLiteral("textoeutanasia")))
        atualiza({QStringLiteral("textoeutanasia"),
                  U("Para fins ordem legal, declaro por minha livre iniciativa, autorizo a eutanásia do animal de minha "
                    "propriedade abaixo especificado, nada havendo que possa reclamar em qualquer oportunidade.")});
    // This one column decides for all 64 reference columns. While it is filled, the clinic's
    // changes to the others are kept, blank ones included; blanking it rewrites the whole set with
    // the defaults.
    if (Vazio(t, QStringLiteral("HemoCaoReferitrocitos"))) {
        QStringList pares;
        const int n = int(std::size(Referencias));
        // The first letter of the species picks the text. For i = 0, "Cao" gives
        // HemoCaoReferitrocitos with "Ref: 5,5 a 8,5 " and "Gato" gives HemoGatoReferitrocitos
        // with "Ref: 5,1 a 10,0 ".
        for (const char* especie : {"Cao", "Gato"})
            for (int i = 0; i < AnalitosHemograma; ++i)
                pares << QStringLiteral("Hemo") + QLatin1String(especie) + QStringLiteral("Ref") + QLatin1String(Referencias[i].analito)
                      << U(especie[0] == 'C' ? Referencias[i].cao : Referencias[i].gato);
        // The same for indexes 18 to 31: index 18 with "Gato" gives BioGatoRefcreatina with the
        // cat's creatinine range.
        for (const char* especie : {"Cao", "Gato"})
            for (int i = AnalitosHemograma; i < n; ++i)
                pares << QStringLiteral("Bio") + QLatin1String(especie) + QStringLiteral("Ref") + QLatin1String(Referencias[i].analito)
                      << U(especie[0] == 'C' ? Referencias[i].cao : Referencias[i].gato);
        // One update carries all 64 columns, so they are written together or not at all.
        atualiza(pares);
    }
    // Outside any test, so a 0 saved by the user turns back into 1 on the next run; the smallest
    // count that lasts is 1.
    ok &=
        ExecutaRedeJournal(QStringLiteral("update ") + t +
                           QStringLiteral(" set qtdevacinaanual=1 where qtdevacinaanual=0 or qtdevacinaanual is null"));
    return ok;
}

// Tests for null and not for blank, unlike Vazio: a caption the user has emptied stays empty. Each
// caption has its own update, so one that fails makes the result false but does not stop the rest.
// None of them goes through the journal.
bool LegendasConfigSped(const QString& t) {
    bool ok = true;
    for (const auto& l : LegendasSped) {
        // Some names differ in letter case from Colunas_configsped (lb_fmpes, Lb_fmpes); this
        // works because MySQL ignores case in column names.
        const QString coluna = QLatin1String(l[0]);
        ok &= ExecutaRedeSemJournal(QStringLiteral("update ") + t + QStringLiteral(" set ") + coluna +
                                    QLatin1Char('=') + CitaTextoSql(U(l[1])) + QStringLiteral(" where ") + coluna +
                                    QStringLiteral(" is null"));
    }
    return ok;
}

// Joins a column list to its seeding. The row description and the filler are moved into the
// callback, which therefore owns them and does not depend on Monta's temporaries.
DeclaracaoTabela Modulo(const char* tabela, const char* colunas, PrimeiraLinha p,
                        std::function<bool(const QString&)> todaVez = {}) {
    DeclaracaoTabela d = DeclaracaoRede(tabela, colunas);
    d.depois = [p = std::move(p), todaVez = std::move(todaVez)](const QString& t) {
        // The row goes first because todaVez only updates. todaVez stands before ok in the next
        // line so that it runs even when the first row failed; the result is true only when both
        // succeeded.
        const bool ok = EscrevePrimeiraLinha(t, p);
        return (!todaVez || todaVez(t)) && ok;
    };
    return d;
}

// Builds the list in the order in which it is registered. In each entry the flags after the insert
// are, in turn, copy from configgr, empty configgr and skip the journal.
std::vector<DeclaracaoTabela> Monta() {
    std::vector<DeclaracaoTabela> v;
    // On an empty table the three seeds are inserted, configgr values replace them where filled,
    // and TextosTavimax then fills only the texts that are still blank.
    v.push_back(Modulo("configtavimax", Colunas_configtavimax,
                       {QStringLiteral("insert into {t} (ClienteExtra1,clienteextra2,angolanif) VALUES "
                                       "('Extra1 Configure','Extra2 Configure','NIF')"),
                        true},
                       TextosTavimax));
    // The empty QString means no insert, so CopiaConfigGr takes its insert branch.
    v.push_back(Modulo("configventro", Colunas_configventro, {QString(), true}));
    v.push_back(Modulo("configdedized", Colunas_configdedized,
                       {QStringLiteral("insert into {t} (dedizedqtdemaximaitens) VALUES ('100000')"), true}));
    v.push_back(Modulo("configfuvela", Colunas_configfuvela, {QStringLiteral("insert into {t} (didazodevededo) VALUES ('5')")}));
    // The second true empties configgr after this table's own copy.
    v.push_back(Modulo("configproducao", Colunas_configproducao,
                       {QStringLiteral("insert into {t} (titulo01,titulo02,titulo03,titulo04,titulo05,titulo06,titulo07,titulo08,"
                                       "titulo09,titulo10,titulo11,titulo12) VALUES ('Titulo 01','Titulo 02','Titulo 03',"
                                       "'Titulo 04','Titulo 05','Titulo 06','Titulo 07','Titulo 08','Titulo 09','Titulo 10',"
                                       "'Titulo 11','Titulo 12')"),
                        true, true}));
    v.push_back(Modulo("configoficina", Colunas_configoficina,
                       {QStringLiteral("insert into {t} (NomeLabelPlaca,NomeLabelMarca,NomeLabelModelo,NomeLabelAno,NomeLabelCor,"
                                       "NomeLabelChassi,NomeLabelDescricao,tipooficina,OrcamentoTitulo,servicotitulo)  VALUES "
                                       "('Placa','Marca','Modelo','Ano','Cor','Chassi','Descrição','VEICULO','Orçamento',"
                                       "'Nota de Serviço')"),
                        true}));
    // The blank value serves only to create the row; the other columns are left for later updates.
    v.push_back(Modulo("configtablet", Colunas_configtablet, {QStringLiteral("insert into {t} (pastausotablet) VALUES ('')")}));
    // The row made here is what lets the updates of TextosPet take effect in the same run.
    v.push_back(Modulo("configpet", Colunas_configpet, {QStringLiteral("insert into {t} (caminhofotoexame) VALUES ('')")}, TextosPet));
    v.push_back(Modulo("configsindicato", Colunas_configsindicato,
                       {QStringLiteral("insert into {t} (sindicatotaxa,sindicatocontribuicao)  VALUES (2,2)")}));
    v.push_back(Modulo("configparvim", Colunas_configparvim, {QStringLiteral("insert into {t} (pastaarquivoservidor) VALUES ('')")}));
    // The insert skips the journal, as the captions of LegendasConfigSped do; those columns are
    // not in the insert, so they are still null when the captions are written.
    v.push_back(Modulo("configsped", Colunas_configsped,
                       {QStringLiteral("insert into {t} (SpedContadorNome,SpedContadorCnpj,SpedContadorCpf,SpedContadorCrc,"
                                       "SpedContadorCidade)  VALUES ('','','','','')"),
                        false, false, true},
                       LegendasConfigSped));
    return v;
}

} // namespace

// Built on the first call and kept until the program ends, so references to the list or its
// elements stay valid.
const std::vector<DeclaracaoTabela>& DeclaracoesModulos() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

// Hands the declarations over in Monta's order and does not guard against a second call, which
// would hand them all over again.
void RegistraEsquemaModulos() {
    for (const auto& d : DeclaracoesModulos()) RegistraDeclaracao(d);
}
