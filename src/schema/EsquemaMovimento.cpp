/*
 * Describes eight tables of sales and service orders (headers, items and the archives of both) and
 * hands the descriptions to the schema registry. Monta builds one declaration per table from a
 * column list, its indexes, and optional repair statements or a hook. DeclaracoesMovimento keeps
 * the result for the life of the program, and RegistraEsquemaMovimento passes it on entry by
 * entry. The Cria functions then run a single table by its key, so registration has to come before
 * them. AjustaDuploSeteCasas is the step behind the hook of the item tables, and can also be
 * called on its own.
 */
#include "schema/EsquemaMovimento.h"

#include "core/Proceda.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "schema/Declaracao.h"
#include "schema/ExecutoresEsquema.h"

namespace {

// Adjacent literals are joined with nothing between them, so every line but the last must end with
// a comma; without it two columns would merge into one definition. The repairs in Monta rely on
// some widths here: status, with 20 characters, has room for the words moved out of NF, and
// PedidoDuracao has the same double(10,4) as IcmsFrete, so a duration moves across without losing
// digits.
const char* const Colunas_venda =
        "Recno int, id_empresa int, id_vendedor int, id_cliente int, id_clipot int, id_fornecedor int, "
        "Numero varchar(20), Maquina varchar(2), Data date, troco double(16,2), Total double(16,4), "
        "Tipo varchar(1), DescontoTotal double(14,4), AcrescimoTotal double(14,4), NF varchar(25), "
        "NFes varchar(10), RPS varchar(10), Observacao blob, Comissao double(6,2), "
        "VlComissao double(12,4), Placa varchar(25), DataRetorno date, status varchar(20), "
        "PedidoInicio datetime, PedidoFim datetime, PedidoDuracao double(10,4), Abertura datetime, "
        "Mesa int, QtdePessoas int, Frete double(14,4), IcmsFrete double(10,4), Serie varchar(5), "
        "modelo varchar(2), Natureza varchar(5), DefeitoReclamado varchar(50), emissao datetime, "
        "destinatario varchar(60), TipoNota varchar(1), Protocolo varchar(60), Danfe varchar(150), "
        "LoteRecibo int, ValorFidelidade double(16,4), TipoEmissaoNota varchar(1), "
        "vfcpufdest double(16,4), vicmsufdest double(16,4), vicmsufremet double(16,4), "
        "ValorBCIcms double(16,4), ValorIcms double(16,4), ValorBCIcmsST double(16,4), "
        "ValorIcmsST double(16,4), userAltBaseReg varchar(1), situacao varchar(10), "
        "Importacao double(16,4), imp_siscomex double(16,4), imp_seguro double(16,4), "
        "imp_li double(16,4), imp_armazenagem double(16,4), imp_tfc double(16,4), imp_gru double(16,4), "
        "imp_juroscartacredito double(16,4), imp_diferfreteinternacional double(16,4), "
        "imp_fininp double(16,4), imp_transportelocal double(16,4), "
        "imp_desembaracoaduaneiro double(16,4), imp_ext05 double(16,4), imp_ext06 double(16,4), "
        "imp_ext07 double(16,4), imp_ext08 double(16,4), Empresa varchar(15), operador varchar(40), "
        "Cliente varchar(60), Vendedor varchar(40), CupomFiscal varchar(10), "
        "NumeroFabricacao varchar(20), Numero_Usuario varchar(20), mf_adicional varchar(1), "
        "Modelo_Ecf varchar(20), ccf_cvc_cbp varchar(20), coo varchar(10), coopreconta varchar(8), "
        "cerpreconta varchar(8), md5 varchar(255)";

// Mva and IcmsSubstituicao carry seven decimals here, unlike the four of most amounts.
// AjustaDuploSeteCasas holds the same double(16,7) as its target, so the two places must change
// together; otherwise the hook would turn the column back to its own type.
const char* const Colunas_vendadet =
        "Recno int, Empresa varchar(15), Numero varchar(20), Maquina varchar(2), Codigo varchar(11), "
        "Descricao varchar(80), PrecoVenda double(16,4), CodigoFornecedor varchar(22), "
        "ICMS double(16,4), IcmsSubstituicao double(16,7), Reducaoicmssubstituicao double(16,4), "
        "id_fornecedor int, Mva double(16,7), LucroPresumido double(16,4), IPI double(16,4), "
        "VLIPI double(16,4), ipicst varchar(4), Qtde double(16,4), QtdeRelacionada double(16,4), "
        "Desconto double(16,4), VlDesconto double(16,4), Acrescimo double(16,4), "
        "VlAcrescimo double(16,4), Total double(16,4), SitTrib varchar(4), Unidade varchar(3), "
        "Vendedor varchar(40), Comissao double(16,4), VlComissao double(16,4), Detalhada blob, "
        "Tipo varchar(1), Converte varchar(1), Convertido varchar(1), Lote varchar(10), Data date, "
        "Natureza varchar(5), EmpresaBaixa varchar(15), ClassificacaoFiscal varchar(10), "
        "ReducaoBase double(16,4), prazo datetime, Contagem varchar(1), Iss double(16,4), "
        "InicioServico datetime, TerminoServico datetime, valorfrete double(16,4), "
        "despesaaduaneira double(16,4), valorImportacao double(16,4), Situacao varchar(30), "
        "vbcufdest double(16,4), picmsinterPart double(16,4), pfcpufdest double(16,4), "
        "vfcpufdest double(16,4), picmsufdest double(16,4), vicmsufdest double(16,4), "
        "picmsinter double(16,4), vicmsufremet double(16,4), piscst varchar(4), "
        "tipodecalculopis varchar(15), pisvbc double(16,4), pisppis double(16,4), pisvpis double(16,4), "
        "pisvaliqprod double(16,4), tipodecalculopisst varchar(15), pisstvbc double(16,4), "
        "pisstppis double(16,4), pisstvaliqprod double(16,4), pisstvpis double(16,4), "
        "tipodecalculocofins varchar(15), cofcst varchar(4), cofvbc double(16,4), "
        "cofpcofins double(16,4), cofvcofins double(16,4), cofvaliqprod double(16,4), "
        "tipodecalculocofinsst varchar(15), cofstvbc double(16,4), cofstpcofins double(16,4), "
        "cofstvcofins double(16,4), cofstvaliqprod double(16,4), vl_pis_ret double(16,4), "
        "vl_cofins_ret double(16,4), nat_bc_cred varchar(2), pis_nat_retencao varchar(2), "
        "cofins_nat_retencao varchar(2), xped varchar(15), nitemped int, extra1 varchar(30), "
        "extra2 varchar(30), extra3 varchar(30), ValorAcrescimo double(16,4), ValorBCIcms double(16,4), "
        "ValorIcms double(16,4), ValorBCIcmsST double(16,4), ValorIcmsST double(16,4), "
        "userAltBaseReg varchar(1), tipotributo varchar(1), motivoperda varchar(33), "
        "Suframa double(16,4), Irpj double(16,4), cssl double(16,4), uea double(16,4), "
        "fmpes double(16,4), creditoestimulo double(16,4), pis double(16,4), cofins double(16,4), "
        "imp_fti double(16,4), imp_ext01 double(16,4), imp_ext02 double(16,4), imp_ext03 double(16,4), "
        "imp_ext04 double(16,4), TotalImposto double(16,4), imp_frete double(16,4), "
        "imp_siscomex double(16,4), imp_seguro double(16,4), imp_li double(16,4), "
        "imp_armazenagem double(16,4), imp_tfc double(16,4), imp_gru double(16,4), "
        "imp_juroscartacredito double(16,4), imp_diferfreteinternacional double(16,4), "
        "imp_fininp double(16,4), imp_transportelocal double(16,4), "
        "imp_desembaracoaduaneiro double(16,4), imp_ext05 double(16,4), imp_ext06 double(16,4), "
        "imp_ext07 double(16,4), imp_ext08 double(16,4), indic_producao varchar(1), "
        "indic_arrend_truc varchar(1), indicador_cancelado varchar(1), canc_acres_item double(10,2), "
        "valor_cancelado double(10,2), totalizador varchar(7), qtd_cancelado double(10,2), "
        "mesaorigem varchar(4), md5 varchar(255)";

// Close to the list of venda but not interchangeable with it: NumeroPAF, Km, TipoServico,
// PrevisaoServico and ConclusaoServico exist only here, while the separate imp_ cost columns exist
// only in venda. The order of the columns differs too, so code that carries a header from one to
// the other must name the columns and not rely on their position.
const char* const Colunas_os =
        "Recno int, id_empresa int, id_Vendedor int, id_Cliente int, id_clipot int, id_fornecedor int, "
        "Empresa varchar(15), Numero varchar(20), NumeroPAF varchar(20), Maquina varchar(2), "
        "status varchar(20), Abertura datetime, Cliente varchar(60), Data date, DataRetorno date, "
        "Vendedor varchar(40), troco double(16,2), Total double(16,4), Tipo varchar(1), "
        "DescontoTotal double(14,4), AcrescimoTotal double(14,4), NF varchar(25), NFes varchar(10), "
        "RPS varchar(10), Observacao blob, Comissao double(6,2), VlComissao double(12,4), "
        "Placa varchar(25), Frete double(14,4), IcmsFrete double(10,4), PrevisaoServico datetime, "
        "ConclusaoServico datetime, CupomFiscal varchar(10), DefeitoReclamado varchar(50), "
        "Serie varchar(5), modelo varchar(2), Natureza varchar(5), TipoServico varchar(20), "
        "Operador varchar(40), Destinatario varchar(60), Km int, Emissao datetime, TipoNota varchar(1), "
        "Protocolo varchar(60), Danfe varchar(150), LoteRecibo int, Importacao double(16,4), "
        "ValorFidelidade double(16,4), TipoEmissaoNota varchar(1), vfcpufdest double(16,4), "
        "vicmsufdest double(16,4), vicmsufremet double(16,4), NumeroFabricacao varchar(20), "
        "Numero_Usuario varchar(20), mf_adicional varchar(1), Modelo_Ecf varchar(20), "
        "ccf_cvc_cbp varchar(20), coo varchar(10), coopreconta varchar(8), cerpreconta varchar(8), "
        "md5 varchar(255), ValorBCIcms double(16,4), ValorIcms double(16,4), ValorBCIcmsST double(16,4), "
        "ValorIcmsST double(16,4), userAltBaseReg varchar(1), Mesa int, PedidoInicio datetime, "
        "PedidoFim datetime, PedidoDuracao double(10,4), situacao varchar(10), QtdePessoas int";

// Differs from the list of vendadet in a few places that matter when items are copied between
// them. Altura, Largura, MetroQuadrado and PrecoUnitario are found only here, prazo only in
// vendadet, and situacao holds 20 characters here against 30 there, so a longer text does not fit.
const char* const Colunas_osdet =
        "Recno int, Empresa varchar(15), Numero varchar(20), Maquina varchar(2), Codigo varchar(11), "
        "Descricao varchar(80), PrecoVenda double(16,4), Reducaoicmssubstituicao double(16,4), "
        "id_fornecedor int, CodigoFornecedor varchar(22), ICMS double(16,4), "
        "IcmsSubstituicao double(16,7), Mva double(16,7), LucroPresumido double(16,4), IPI double(16,4), "
        "VLIPI double(16,4), ipicst varchar(4), Qtde double(16,4), QtdeRelacionada double(16,4), "
        "Desconto double(16,4), VlDesconto double(16,4), Acrescimo double(16,4), "
        "VlAcrescimo double(16,4), Total double(16,4), SitTrib varchar(4), Unidade varchar(3), "
        "Vendedor varchar(40), Comissao double(16,4), VlComissao double(16,4), Detalhada blob, "
        "Tipo varchar(1), Converte varchar(1), Convertido varchar(1), InicioServico datetime, "
        "TerminoServico datetime, Altura double(16,4), Largura double(16,4), MetroQuadrado double(12,4), "
        "PrecoUnitario double(12,4), Lote varchar(10), Data date, Natureza varchar(5), "
        "EmpresaBaixa varchar(15), ClassificacaoFiscal varchar(10), ReducaoBase double(16,4), "
        "Iss double(16,4), Contagem varchar(1), valorfrete double(16,4), despesaaduaneira double(16,4), "
        "valorImportacao double(16,4), situacao varchar(20), vbcufdest double(16,4), "
        "picmsinterPart double(16,4), pfcpufdest double(16,4), vfcpufdest double(16,4), "
        "picmsufdest double(16,4), vicmsufdest double(16,4), picmsinter double(16,4), "
        "vicmsufremet double(16,4), qtd_cancelado double(10,2), mesaorigem varchar(4), md5 varchar(255), "
        "piscst varchar(4), tipodecalculopis varchar(15), pisvbc double(16,4), pisppis double(16,4), "
        "pisvpis double(16,4), pisvaliqprod double(16,4), tipodecalculopisst varchar(15), "
        "pisstvbc double(16,4), pisstppis double(16,4), pisstvaliqprod double(16,4), "
        "pisstvpis double(16,4), tipodecalculocofins varchar(15), cofcst varchar(4), "
        "cofvbc double(16,4), cofpcofins double(16,4), cofvcofins double(16,4), "
        "cofvaliqprod double(16,4), tipodecalculocofinsst varchar(15), cofstvbc double(16,4), "
        "cofstpcofins double(16,4), cofstvcofins double(16,4), cofstvaliqprod double(16,4), "
        "vl_pis_ret double(16,4), vl_cofins_ret double(16,4), nat_bc_cred varchar(2), "
        "pis_nat_retencao varchar(2), cofins_nat_retencao varchar(2), ValorAcrescimo double(16,4), "
        "ValorBCIcms double(16,4), ValorIcms double(16,4), ValorBCIcmsST double(16,4), "
        "ValorIcmsST double(16,4), xped varchar(15), nitemped int, extra1 varchar(30), "
        "extra2 varchar(30), extra3 varchar(30), userAltBaseReg varchar(1), tipotributo varchar(1), "
        "motivoperda varchar(33), Suframa double(16,4), Irpj double(16,4), cssl double(16,4), "
        "uea double(16,4), fmpes double(16,4), creditoestimulo double(16,4), pis double(16,4), "
        "cofins double(16,4), imp_fti double(16,4), TotalImposto double(16,4), imp_frete double(16,4), "
        "imp_siscomex double(16,4), imp_seguro double(16,4), imp_li double(16,4), "
        "imp_armazenagem double(16,4), imp_tfc double(16,4), imp_gru double(16,4), "
        "imp_juroscartacredito double(16,4), imp_diferfreteinternacional double(16,4), "
        "imp_fininp double(16,4), imp_transportelocal double(16,4), "
        "imp_desembaracoaduaneiro double(16,4), imp_ext01 double(16,4), imp_ext02 double(16,4), "
        "imp_ext03 double(16,4), imp_ext04 double(16,4), imp_ext05 double(16,4), imp_ext06 double(16,4), "
        "imp_ext07 double(16,4), imp_ext08 double(16,4), indic_producao varchar(1), "
        "indic_arrend_truc varchar(1), indicador_cancelado varchar(1), valor_cancelado double(10,2), "
        "canc_acres_item double(10,2), totalizador varchar(7)";

// A header without its emission time takes it from the cash row of its
// company whose document, cut to 14 characters, is the header's number.
QString EmissaoDoCaixa(const char* t) {
    // QString::arg replaces every %1 at once, so a single argument names the table throughout. For
    // a documento of '12345678901234/2' the join compares '12345678901234' with the number; a
    // header number longer than 14 characters therefore finds no cash row. The inner join leaves
    // headers without a match untouched, with emissao still null, and the where clause keeps an
    // emission time that is already there. If several cash rows match, the header is still updated
    // once, with the time of one of them.
    return QStringLiteral("update %1 inner join caixa on %1.numero=substring(caixa.documento,1,14) and %1.empresa=caixa.empresa"
                          " set %1.emissao=caixa.datahoraemissao where %1.emissao is null").arg(QLatin1String(t));
}

// Restaurant orders once kept the order's duration in IcmsFrete and the
// number of people in Frete.
QStringList ColunasDoPedidoDeMesa(const char* t) {
    // The order inside each set matters: MySQL evaluates the assignments of a single-table update
    // from left to right, so the old column must be read before it is set to null. With icmsfrete
    // 12.5 the first statement leaves pedidoduracao 12.5 and icmsfrete null; the other way round
    // both would end up null. A moved row no longer satisfies the test for more than zero, so a
    // second run does not overwrite the result. The test on placa keeps real freight values of
    // other sales out of the move. QtdePessoas is an int, so a fraction in frete would be rounded.
    return {QStringLiteral("update %1 set pedidoduracao=icmsfrete,icmsfrete=null where icmsfrete>0 and placa like 'mesa%'").arg(QLatin1String(t)),
            QStringLiteral("update %1 set QtdePessoas=frete,frete=null where frete>0 and placa like 'mesa%'").arg(QLatin1String(t))};
}

// Brings the two rate columns of an item table to seven decimals. The &= operator does not
// short-circuit, so the second column is still tried when the first fails, and the result is true
// only if both succeed. The table name comes in as a parameter, which lets one function serve
// vendadet, osdet, dethst and osdethst.
bool TaxasSeteCasas(const QString& t) {
    bool ok = true;
    ok &= AjustaDuploSeteCasas(t, QStringLiteral("mva"));
    ok &= AjustaDuploSeteCasas(t, QStringLiteral("IcmsSubstituicao"));
    return ok;
}

// The archives movihst, dethst, oshst and osdethst take the column lists of
// venda, vendadet, os and osdet: archiving moves rows between the two, and a
// column that one of them lacked, or held narrower, would lose or cut values.
// Their indexes and repairs are their own.
std::vector<DeclaracaoTabela> Monta() {
    // The order of the push_back calls is the order in which RegistraEsquemaMovimento registers
    // the tables: the four current ones first, then their archives.
    std::vector<DeclaracaoTabela> v;
    {
        // EmpNum covers the same pair, company and number, on which EmissaoDoCaixa joins the cash
        // rows. These indexes start with Empresa, so MySQL can use them for a search by company
        // alone but not for one by number alone.
        auto d = DeclaracaoRede("venda", Colunas_venda,
                               {IndiceDe("EmpNum", "Empresa, Numero"), IndiceDe("EmpNF", "Empresa, NF"),
                                IndiceDe("EmpPlaca", "Empresa, Placa"), IndiceDe("NunFab", "numerofabricacao")});
        // The status words take two statements, and the copy must stay ahead of the clearing: once
        // nf is blank, the word is gone and the copy would find no row. A header with nf 'FAZENDO'
        // ends with status 'FAZENDO' and an empty nf, after which neither statement matches it
        // again.
        d.reparos << EmissaoDoCaixa("venda")
                  // an order status once kept in NF moves to status
                  << QStringLiteral("update venda set status=nf where nf='ESPERANDO' or nf='FAZENDO' or nf='VIAJANDO'")
                  << QStringLiteral("update venda set nf='' where nf='ESPERANDO' or nf='FAZENDO' or nf='VIAJANDO'")
                  << ColunasDoPedidoDeMesa("venda");
        v.push_back(std::move(d));
    }
    {
        // Item rows are tied to their header by Numero and Empresa. Here Numero leads the index,
        // the reverse of the header tables, so a search by number alone can use it too.
        auto d = DeclaracaoRede("vendadet", Colunas_vendadet,
                               {IndiceDe("NumEmp", "Numero, Empresa"), IndiceDe("NumEmpcod", "Numero, Empresa, codigo")});
        // Only the function is stored here; nothing is altered while the list is being built.
        d.depois = TaxasSeteCasas;
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("os", Colunas_os,
                               {IndiceDe("empnum", "Empresa, Numero"), IndiceDe("EmpNF", "Empresa, NF"),
                                IndiceDe("NunFab", "numerofabricacao")});
        // This one only copies: unlike the nf repair of venda, it leaves the source column as it
        // was.
        d.reparos << QStringLiteral("update os set status=cupomfiscal where cupomfiscal='ok'");
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("osdet", Colunas_osdet, {IndiceDe("NumEmp", "Numero, Empresa")});
        d.depois = TaxasSeteCasas;
        v.push_back(std::move(d));
    }
    {
        // Of the repairs of venda, the archive takes the emission time and the restaurant columns,
        // but not the move of status words out of nf. A new repair added to venda does not reach
        // the archive by itself, whereas a new column does, through the shared list.
        auto d = DeclaracaoRede("movihst", Colunas_venda, {IndiceDe("EmpNum", "Empresa, Numero"), IndiceDe("EmpNF", "Empresa, NF")});
        d.reparos << EmissaoDoCaixa("movihst") << ColunasDoPedidoDeMesa("movihst");
        v.push_back(std::move(d));
    }
    {
        auto d = DeclaracaoRede("dethst", Colunas_vendadet, {IndiceDe("NumEmp", "Numero, Empresa")});
        d.depois = TaxasSeteCasas;
        v.push_back(std::move(d));
    }
    // Needs neither repairs nor a hook, so the declaration goes straight into the vector. The
    // seven-decimal columns belong to the item lists and do not occur in Colunas_os.
    v.push_back(DeclaracaoRede("oshst", Colunas_os, {IndiceDe("EmpNum", "Empresa, Numero"), IndiceDe("EmpNF", "Empresa, NF")}));
    {
        auto d = DeclaracaoRede("osdethst", Colunas_osdet, {IndiceDe("NumEmp", "Numero, Empresa")});
        d.depois = TaxasSeteCasas;
        v.push_back(std::move(d));
    }
    return v;
}

// The key must be spelled exactly like the table name given to DeclaracaoRede in Monta. The caller
// gets no result back.
void Executa(const char* chave) { ExecutaDeclaracaoRegistrada(QString::fromLatin1(chave)); }

} // namespace

// The static local is built on the first call, which C++ guarantees to happen once even with
// several threads. Later calls return the same vector, so references to its elements stay valid
// until the program ends.
const std::vector<DeclaracaoTabela>& DeclaracoesMovimento() {
    static const std::vector<DeclaracaoTabela> v = Monta();
    return v;
}

// Changes one column to double(16,7), but only if it exists with another type. Seven decimals keep
// 0.0833333 where four would keep 0.0833; in exchange, nine digits remain before the decimal point
// instead of the twelve of double(16,4). True means that nothing had to be done or that the change
// succeeded. Both names enter the alter statement as they are, so callers must pass plain
// identifiers.
bool AjustaDuploSeteCasas(const QString& tabela, const QString& coluna) {
    bool ok = true;
    if (!FormProceda) return ok;
    // Filtering by database() keeps a table of the same name in another schema on the server from
    // answering. MySQL compares column names without regard to case, so 'mva' finds the column
    // declared as Mva.
    const QString tipo = ValorSqlEm(ConexaoZelvarRede(), QStringLiteral("select column_type from information_schema.columns where table_schema=database()"
                                                           " and table_name=%1 and column_name=%2")
                                                .arg(CitaTextoSql(tabela.toLower()), CitaTextoSql(coluna)));
    // An empty type covers a table or column that does not exist, where an alter would only fail.
    // A column already at double(16,7) also ends here, so repeated runs do not alter the table
    // again; one at double(16,4) goes on.
    if (tipo.isEmpty() || tipo.compare(QLatin1String("double(16,7)"), Qt::CaseInsensitive) == 0) return ok;
    // CHANGE takes the old and the new name, here the same one, followed by the whole definition.
    // MySQL does not carry over attributes left out of it, such as a default or not null, so a
    // column that needs them must have them stated here.
    ok &=
        ExecutaRedeSemJournal(QStringLiteral("alter table %1 CHANGE %2 %2 DOUBLE(16,7)").arg(tabela.toLower(), coluna));
    return ok;
}

// Each of these four runs a single header table. CriaVenda passes only the key venda, so the items
// in vendadet are not covered by it, and the item tables have no such shortcut here.
void CriaVenda() { Executa("venda"); }
void CriaMoviHst() { Executa("movihst"); }
void CriaOs() { Executa("os"); }
void CriaOsHst() { Executa("oshst"); }

// Must run before the Cria functions, which refer to a declaration only by its key. The first call
// also builds the list.
void RegistraEsquemaMovimento() {
    for (const auto& d : DeclaracoesMovimento()) RegistraDeclaracao(d);
}
