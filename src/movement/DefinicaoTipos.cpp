/*
 * Turns a fixed table of movement kinds into definitions and uses them to set up the movement
 * screen. The table's rows are converted once, on first use, and the lookups by text, number
 * prefix or table search that shared list. Rights travel as text, either the name of a right or a
 * fixed yes, no or hidden mark, and are resolved to a plain answer where one is needed. Choosing a
 * kind writes the tables, code and permissions into the configuration it is given and returns the
 * captions and rights for the screen, with the read-only and history restrictions applied last.
 */
#include "movement/DefinicaoTipos.h"

#include "core/Direitos.h"
#include "core/Globais.h"
#include "movement/TiposMovimento.h"
#include "schema/CarregaConfiguracao.h"

#include <algorithm>

namespace {

// These stand where the name of a right would, for an answer that does not depend on the user.
// DireitoLiberado recognises them before it asks for a right, so no right may be called "true" or
// "false".
const QString Sim = QStringLiteral("true");
const QString Nao = QStringLiteral("false");

// The rows of the table are filled by position, and the neighbouring text fields share one type. A
// field moved or inserted here without changing the rows would still compile and put captions
// where rights belong.
struct Linha {
    const char16_t *nome, *alternativo, *ver, *codigo, *prefixo, *tabela, *lateral, *legenda, *titulo, *tituloConfig;
    int ajuda;
    const char16_t* parte;
    ParteMovimento regra;
    // include, delete, delete key, alter, values, date, past, history, preview, print, convert, payment, serial
    const char16_t* direitos[13];
};

// Converts the table's short words to the marks used at run time. The match is exact and lower
// case, and it runs on captions as well as rights, so a caption consisting of just one of these
// words would be replaced too.
QString T(const char16_t* s) {
    const QString t = QString::fromUtf16(s);
    if (t == u"sim") return Sim;
    if (t == u"nao") return Nao;
    if (t == u"oculto") return Oculto;
    return t;
}

// Copies one row field by field; the texts pass through T, so the finished definition no longer
// contains the table's short words.
DefinicaoTipoTela Monta(const Linha& l) {
    DefinicaoTipoTela d;
    d.nome = T(l.nome);
    d.alternativo = T(l.alternativo);
    d.direitoVer = T(l.ver);
    d.codigo = T(l.codigo);
    d.prefixo = T(l.prefixo);
    d.tabela = T(l.tabela);
    d.rotuloLateral = T(l.lateral);
    d.legenda = T(l.legenda);
    d.titulo = T(l.titulo);
    d.tituloConfig = T(l.tituloConfig);
    d.ajuda = l.ajuda;
    d.rotuloParte = T(l.parte);
    d.parte = l.regra;
    // Decided by the main name, so renaming that row in the table without changing this line would
    // make cancelled quotations writable on the screen.
    d.somenteLeitura = d.nome == u"Orçamento Cancelado";
    // The order has to be that of `direitos` in the row, since the loop pairs them by index:
    // position 0 is include, 5 the date, 12 the serial. Swapping two entries would silently grant
    // one action by the right of another.
    QString* campos[] = {&d.incluir, &d.excluir, &d.chaveExcluir, &d.alterar,  &d.valores,   &d.data,     &d.passado,
                         &d.historico, &d.previa, &d.imprimir,   &d.converter, &d.pagamento, &d.serie};
    // The bound must match the length of both arrays; a new right needs a place in the row, in the
    // pointer list and here.
    for (int i = 0; i < 13; ++i) *campos[i] = T(l.direitos[i]);
    return d;
}

using P = ParteMovimento;

// clang-format off
const Linha Linhas[] = {
    {u"Entrada Interna", u"Transferência Entrada", u"InternoEntVer", u"4", u"EI-", u"venda", u"INTERNO", u"%1 (Qtde Itens=", u"", u"TituloEntInterna", 203, u"Fornecedor [F3]", P::Fornecedor,
     {u"InternoEntIncluir", u"InternoEntExcluir", u"InternoEntExcluir", u"internoentalterar", u"internoentvalor", u"internoentmudaantigo", u"internoentretroativo", u"InternoEntHistorico", u"InternoEntImprimir", u"InternoEntImprimir", u"nao", u"sim", u"entradainternanumeroserie"}},
    {u"Saída Interna", u"Transferência Saída", u"InternoSaiVer", u"5", u"SI-", u"venda", u"INTERNO", u"%1 (Qtde Itens=", u"", u"TituloSaiInterna", 204, u"Cliente [F3] Destino", P::Cliente,
     {u"InternoSaiIncluir", u"InternoSaiExcluir", u"InternoSaiExcluir", u"internosaialterar", u"internosaivalor", u"internasaimudaantigo", u"internosairetroativo", u"InternoSaiHistorico", u"InternoSaiImprimir", u"InternoSaiImprimir", u"nao", u"sim", u"saidainternanumeroserie"}},
    {u"Teste", u"", u"TesteVer", u"W", u"TE-", u"venda", u"TESTE", u"Teste (Qtde Itens=", u"Teste", u"", 0, u"Cliente [F3]  Potencial [F4]", P::Cliente,
     {u"locacaoincluir", u"locacaoexcluir", u"locacaoexcluir", u"locacaoalterar", u"locacaoalteravalor", u"locacaomudaantigo", u"locacaoretroativo", u"oculto", u"locacaoimprimir", u"locacaoimprimir", u"locacaoconverter", u"nao", u""}},
    {u"Reserva", u"", u"reservaver", u"H", u"RS-", u"venda", u"RESERVA", u"Reserva (Qtde Itens=", u"Reserva", u"", 0, u"Cliente [F3]", P::Cliente,
     {u"reservaincluir", u"reservaexcluir", u"reservaexcluir", u"reservaalterar", u"reservaalterar", u"sim", u"sim", u"nao", u"reservaImprimir", u"nao", u"reservaconverter", u"nao", u""}},
    {u"Reserva Cancelada", u"", u"reservacanceladaver", u"J", u"RC-", u"venda", u"RES.CANCEL", u"Reserva Cancelada (Qtde Itens=", u"Reserva", u"", 0, u"Cliente [F3]", P::Cliente,
     {u"nao", u"reservaexcluir", u"reservaexcluir", u"nao", u"nao", u"nao", u"sim", u"nao", u"reservacanceladaImprimir", u"nao", u"nao", u"nao", u""}},
    {u"Grade Saída", u"", u"gradesaidaver", u"M", u"GS-", u"venda", u"GRADE\n\nSAI", u"Grade Saída (Qtde Itens=", u"Grade sáida", u"", 0, u"", P::Oculta,
     {u"gradesaidaincluir", u"gradesaidaexcluir", u"gradesaidaexcluir", u"gradesaidaalterar", u"gradesaidaalteravalor", u"gradesaidaalteradata", u"gradesaidaretroativo", u"gradesaidaHistorico", u"gradesaidaImprimir", u"gradesaidaImprimir", u"nao", u"nao", u""}},
    {u"Grade Entrada", u"", u"gradeentradaver", u"I", u"GE-", u"venda", u"GRADE\n\nENT", u"Grade Entrada (Qtde Itens=", u"Grade Entrada", u"", 0, u"", P::Oculta,
     {u"gradeentradaincluir", u"gradeentradaexcluir", u"gradeentradaexcluir", u"gradeentradaalterar", u"gradeentradaalteravalor", u"gradeentradaalteradata", u"gradeentradaretroativo", u"gradeentradaHistorico", u"gradeentradaImprimir", u"gradeentradaImprimir", u"nao", u"nao", u""}},
    {u"Transportes", u"", u"transportesver", u"T", u"TR-", u"venda", u"TRANSPORTE", u"Transportes (Qtde Itens=", u"", u"TituloVenda", 0, u"Cliente [F3]", P::Cliente,
     {u"transportesincluir", u"transportesexcluir", u"transportesexcluir", u"transportesalterar", u"transportesalteravalor", u"transportesmudaantigo", u"transportesretroativo", u"sim", u"transportesimprimir", u"transportesimprimir", u"nao", u"sim", u""}},
    {u"Consumo", u"", u"consumover", u"U", u"", u"venda", u"CONSUMO", u"Consumo (Qtde Itens=", u"Consumo", u"", 0, u"Fornecedor [F3]", P::Cliente,
     {u"consumoincluir", u"consumoexcluir", u"consumoexcluir", u"consumoalterar", u"consumoalterar", u"sim", u"consumoretroativo", u"consumohistorico", u"consumoImprimir", u"consumoImprimir", u"nao", u"sim", u""}},
    {u"Cancelada", u"", u"canceladaver", u"C", u"", u"venda", u"CANCEL", u"Vendas Canceladas (Qtde Itens=", u"Venda Cancelada", u"", 207, u"Cliente [F3]", P::Cliente,
     {u"nao", u"canceladaexcluir", u"VendaExcluir", u"nao", u"nao", u"nao", u"canceladaretroativo", u"sim", u"canceladaimprimir", u"canceladaimprimir", u"nao", u"nao", u""}},
    {u"Compra", u"", u"compraver", u"2", u"CP-", u"venda", u"COMPRAS", u"Compra de Produtos (Qtde Itens=", u"", u"TiTuloCompra", 187, u"Fornecedor [F3]", P::Fornecedor,
     {u"compraincluir", u"compraexcluir", u"CompraExcluir", u"compraalterar", u"compravalor", u"compramudaantigo", u"compraretroativo", u"CompraHistorico", u"compraimprimir", u"compraimprimir", u"nao", u"sim", u"compranumeroserie"}},
    {u"Pré-Pedido", u"Nova Versão", u"prepedidover", u"D", u"PP-", u"venda", u"PRÉ-PEDIDO", u"Pré-Pedido para Cliente (Qtde Itens=", u"Pré-Pedido", u"", 0, u"Cliente [F3]", P::Cliente,
     {u"prepedidoincluir", u"prepedidoexcluir", u"prepedidoexcluir", u"prepedidoalterar", u"prepedidovalor", u"prepedidodata", u"", u"oculto", u"prepedidoimprimir", u"prepedidoimprimir", u"prepedidoconverter", u"prepedidopagar", u""}},
    {u"Pedido Cliente", u"Desenvolvimento", u"pedidover", u"6", u"PD-", u"venda", u"PEDIDO", u"Pedido de Cliente (Qtde Itens=", u"", u"TituloPedido", 202, u"Cliente [F3] Revenda [F4]", P::Cliente,
     {u"pedidoincluir", u"pedidoexcluir", u"PedidoExcluir", u"pedidoalterar", u"pedidovalor", u"pedidomudaantigo", u"pedidoretroativo", u"pedidohistorico", u"pedidoimprimir", u"pedidoimprimir", u"pedidoconverter", u"sim", u"pedidonumeroserie"}},
    {u"Ordem de Serviço", u"Adesão", u"osver", u"0", u"OS-", u"os", u"SERVIÇO", u"Ordem de Serviço (Qtde Itens=", u"", u"TituloOrdemServico", 197, u"Cliente [F3]", P::Cliente,
     {u"sim", u"osexcluir", u"OsExcluir", u"osalterar", u"osalteravalor", u"osmudaantigo", u"osretroativo", u"sim", u"osimprimir", u"osimprimir", u"nao", u"sim", u""}},
    {u"Frete / Remessa", u"", u"fretever", u"S", u"FR-", u"venda", u"FRETE", u"Frete Sintegra (Qtde Itens=", u"", u"TiTuloCompra", 0, u"Fornecedor [F3]", P::Fornecedor,
     {u"FreteIncluir", u"freteexcluir", u"freteexcluir", u"fretealterar", u"fretevalor", u"fretemudaantigo", u"freteretroativo", u"fretehistorico", u"freteimprimir", u"freteimprimir", u"nao", u"sim", u""}},
    {u"Compra Consignada", u"", u"compraconsignadaver", u"F", u"CC-", u"venda", u"CONSIGNA", u"Compra Consignada de Produtos (Qtde Itens=", u"Compra Consignada", u"", 0, u"Fornecedor [F3]", P::Fornecedor,
     {u"compraconsignadaincluir", u"compraconsignadaexcluir", u"compraconsignadaexcluir", u"compraconsignadaalterar", u"compraconsignadavalor", u"compraconsignadamudaantigo", u"compraconsignadaretroativo", u"sim", u"compraconsignadaimprimir", u"compraconsignadaimprimir", u"nao", u"sim", u""}},
    {u"Orçamento", u"", u"orcamentover", u"3", u"OR-", u"os", u"ORÇAR", u"Orçamento para Cliente (Qtde Itens=", u"", u"TituloOrcamento", 200, u"Cliente [F3] Potencial [F4]", P::Cliente,
     {u"OrcamentoIncluir", u"OrcamentoExcluir", u"OrcamentoExcluir", u"OrcamentoAlterar", u"orcamentovalor", u"orcamentomudaantigo", u"sim", u"oculto", u"orcamentoimprimir", u"orcamentoimprimir", u"orcamentoconverter", u"orcamentolancarpagamento", u""}},
    {u"Devolução Venda Consignada", u"", u"DevConsignacaoVer", u"B", u"", u"venda", u"DEVOLVE", u"Devolução de Consignação (Qtde Itens=", u"Consignação Devolvida", u"", 0, u"Cliente", P::Cliente,
     {u"DevConsignacaoIncluir", u"devconsignacaoexcluir", u"devconsignacaoexcluir", u"devconsignacaoalterar", u"devconsignacaovalor", u"devconsignacaomudaantigo", u"devconsignacaoretroativo", u"devconsignacaohistorico", u"devconsignacaoimprimir", u"devconsignacaoimprimir", u"devconsignacaoconverter", u"nao", u""}},
    {u"Locação", u"", u"locacaover", u"L", u"", u"venda", u"LOCAÇÃO", u"Locação (Qtde Itens=", u"Locação", u"", 0, u"Cliente [F3]", P::Cliente,
     {u"locacaoincluir", u"locacaoexcluir", u"locacaoexcluir", u"locacaoalterar", u"locacaoalteravalor", u"locacaomudaantigo", u"locacaoretroativo", u"oculto", u"locacaoimprimir", u"locacaoimprimir", u"locacaoconverter", u"sim", u""}},
    // A cancelled quotation is only looked at: it keeps its own code, tables
    // and rights so that none of the previous kind's stays in force.
    {u"Orçamento Cancelado", u"", u"orcamentocanceladover", u"C", u"OC-", u"os", u"ORÇ.CANCEL", u"Orçamento Cancelado (Qtde Itens=", u"Orçamento Cancelado", u"", 200, u"Cliente [F3]", P::Cliente,
     {u"nao", u"nao", u"", u"nao", u"nao", u"nao", u"sim", u"oculto", u"orcamentoimprimir", u"orcamentoimprimir", u"nao", u"nao", u""}},
    {u"Pedido para Fornecedor", u"", u"PedidoFornVer", u"9", u"PF-", u"venda", u"PED.FORN", u"Pedido para Fornecedor (Qtde Itens=", u"Pedido Fornecedor", u"", 201, u"Fornecedor [F3]", P::Fornecedor,
     {u"PedidoFornIncluir", u"PedidoFornExcluir", u"PedidoFornExcluir", u"pedidofornalterar", u"pedidofornvalor", u"pedidofornmudaantigo", u"pedidofornretroativo", u"sim", u"PedidoFornImprimir", u"PedidoFornImprimir", u"pedidofornconverter", u"sim", u""}},
    {u"Devolução do Cliente", u"", u"DevClienteVer", u"7", u"DV-", u"venda", u"DEVOLVE", u"Devolução do Cliente (Qtde Itens=", u"", u"TituloDevCliente", 205, u"Cliente [F3]", P::Cliente,
     {u"DevClienteIncluir", u"DevClienteExcluir", u"DevClienteExcluir", u"devclientealterar", u"devclientevalor", u"devclientemudaantigo", u"devclienteretroativo", u"DevClienteHistorico", u"devclienteimprimir", u"devclienteimprimir", u"nao", u"nao", u"devolucaoclientenumeroserie"}},
    {u"Devolução para Fornecedor", u"", u"DevFornecedorVer", u"8", u"DF-", u"venda", u"DEVOLVE", u"Devolução pro Fornecedor (Qtde Itens=", u"", u"TituloDevFornecedor", 206, u"Fornecedor [F3]", P::Fornecedor,
     {u"DevFornecedorIncluir", u"DevFornecedorExcluir", u"DevFornecedorExcluir", u"devfornecedoralterar", u"sim", u"devfornecedormudaantigo", u"devolucaofornecedorretroativo", u"DevFornecedorHistorico", u"devfornecedorimprimir", u"devfornecedorimprimir", u"nao", u"nao", u"devolucaofornecedornumeroserie"}},
    {u"Expedição", u"", u"ExpedicaoVer", u"E", u"", u"venda", u"EXPEDIR", u"Expedição (Qtde Itens=", u"Expedição", u"", 0, u"Cliente", P::SemRegra,
     {u"nao", u"expedicaoexcluir", u"ExpedicaoExcluir", u"expedicaoalterar", u"nao", u"expedicaomudaantigo", u"expedicaoretroativo", u"expedicaohistorico", u"expedicaoimprimir", u"expedicaoimprimir", u"nao", u"nao", u""}},
    {u"Venda Consignada", u"", u"consignacaover", u"A", u"VC-", u"venda", u"CONSIGNA", u"Venda Consignada de Produtos (Qtde Itens=", u"Venda Consignada", u"", 0, u"Cliente [F3]", P::Cliente,
     {u"consignacaoincluir", u"consignacaoexcluir", u"consignacaoexcluir", u"consignacaoalterar", u"consignacaoalteravalor", u"consignacaomudaantigo", u"consignacaoretroativo", u"oculto", u"consignacaoimprimir", u"consignacaoimprimir", u"consignacaoconverter", u"sim", u""}},
    {u"Perdas", u"", u"perdaver", u"P", u"PE-", u"venda", u"PERDA", u"Perda (Qtde Itens=", u"Perda", u"", 0, u"Cliente [F3]", P::Cliente,
     {u"perdaincluir", u"perdaexcluir", u"perdaexcluir", u"perdaalterar", u"perdaalteravalor", u"perdaalteradata", u"perdaretroativo", u"perdaHistorico", u"perdaImprimir", u"perdaImprimir", u"nao", u"sim", u""}},
    {u"Venda", u"", u"vendaver", u"1", u"VN-", u"venda", u"VENDAS", u"Venda de Produtos (Qtde Itens=", u"", u"TituloVenda", 186, u"Cliente [F3]", P::Cliente,
     {u"VendaIncluir", u"VendaExcluir", u"VendaExcluir", u"vendaalterar", u"VendaValor", u"VendaMudaAntigo", u"vendaretroativo", u"vendahistorico", u"vendaImprimir", u"vendaImprimir", u"vendaconverter", u"sim", u"vendanumeroserie"}},
};
// clang-format on

// The order in which a number's prefix is looked for.
const char16_t* const OrdemPrefixos[] = {
    u"TE-", u"VN-", u"CP-", u"SI-", u"OR-", u"OC-", u"OS-", u"EI-", u"PP-", u"PD-", u"PF-",
    u"DF-", u"DV-", u"VC-", u"FR-", u"TR-", u"CC-", u"RS-", u"RC-", u"GE-", u"GS-", u"PE-"};

// Finds a title by the name of its configuration field. The names are compared with case, so
// "TiTuloCompra" has to be written in the table just as it is here; an unknown name gives an empty
// title.
QString TituloConfigurado(const QString& coluna) {
    const TConfigGlobal& c = ConfigGlobal;
    // Pointers, not copies: the title is read from the configuration at the time of the call, so a
    // configuration loaded later is still seen.
    const std::pair<const char*, const QString*> colunas[] = {
        {"TituloVenda", &c.TituloVenda},           {"TiTuloCompra", &c.TiTuloCompra},
        {"TituloOrcamento", &c.TituloOrcamento},   {"TituloEntInterna", &c.TituloEntInterna},
        {"TituloPedido", &c.TituloPedido},         {"TituloSaiInterna", &c.TituloSaiInterna},
        {"TituloDevCliente", &c.TituloDevCliente}, {"TituloDevFornecedor", &c.TituloDevFornecedor},
        {"TituloOrdemServico", &c.TituloOrdemServico}};
    for (const auto& [nome, valor] : colunas)
        if (coluna == QLatin1String(nome)) return *valor;
    return QString();
}

}  // namespace

// Built on the first call and constant from then on. The lookups hand out pointers to its
// elements, which stay valid because the list is not changed after it is built.
const QList<DefinicaoTipoTela>& DefinicoesTipos() {
    static const QList<DefinicaoTipoTela> tipos = [] {
        QList<DefinicaoTipoTela> l;
        for (const Linha& linha : Linhas) l << Monta(linha);
        return l;
    }();
    return tipos;
}

// Accepts the main or the alternative name, so "Adesão" and "Ordem de Serviço" lead to the same
// definition. The test for an empty alternative matters: without it an empty text would match the
// first row that has none. Returns null when nothing matches.
const DefinicaoTipoTela* DefinicaoPorTexto(const QString& texto) {
    for (const auto& d : DefinicoesTipos())
        if (d.nome == texto || (!d.alternativo.isEmpty() && d.alternativo == texto)) return &d;
    return nullptr;
}

// The alternative name appears only with the module active and where the row has one, so a list
// can mix both sorts: "Adesão" beside "Venda".
QString TextoDoTipo(const DefinicaoTipoTela& tipo) {
    return ModuloCastellany() && !tipo.alternativo.isEmpty() ? tipo.alternativo : tipo.nome;
}

// Offers the kinds whose view right the user holds, under the name shown on screen. The result may
// be empty.
QStringList TiposOferecidos() {
    QStringList l;
    for (const auto& d : DefinicoesTipos())
        if (TemDireito(d.direitoVer)) l << TextoDoTipo(d);
    // Compares by the rules of the locale, because plain code order would put captions with an
    // accented first letter after the rest of the alphabet.
    std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    return l;
}

// Tries the kinds in this order of preference, so a user with both sales and purchases starts in
// "Venda". If none is offered, the first of the list is taken, and an empty list gives an empty
// text.
QString TipoInicial(const QStringList& oferecidos) {
    for (const char16_t* preferido : {u"Venda", u"Orçamento", u"Orçamento Cancelado", u"Compra", u"Ordem de Serviço", u"Adesão"})
        if (oferecidos.contains(QString::fromUtf16(preferido))) return QString::fromUtf16(preferido);
    return oferecidos.value(0);
}

// Looks for the prefix anywhere in the number, not just at its start; if two are present, the
// order of OrdemPrefixos decides. "VN-000123" gives "Venda". Kinds with an empty prefix, such as
// "Consumo", cannot be recognised this way, and a number without a known prefix gives an empty
// text.
QString TipoDoNumero(const QString& numero) {
    for (const char16_t* prefixo : OrdemPrefixos) {
        const QString p = QString::fromUtf16(prefixo);
        if (!numero.contains(p)) continue;
        for (const auto& d : DefinicoesTipos())
            if (d.prefixo == p) return TextoDoTipo(d);
    }
    return QString();
}

// Brings an alternative name back to the main one, so "Desenvolvimento" becomes "Pedido Cliente".
// Unknown text comes back unchanged.
QString TipoListagem(const QString& texto) {
    const DefinicaoTipoTela* d = DefinicaoPorTexto(texto);
    return d ? d->nome : texto;
}

// Resolves a right to yes or no. The fixed marks are settled first so that they are not looked up
// as names of rights. An empty text means no: "Pré-Pedido" has none for the past, which denies it
// to everyone.
bool DireitoLiberado(const QString& direito) {
    if (direito.isEmpty() || direito == Oculto || direito == Nao) return false;
    if (direito == Sim) return true;
    return TemDireito(direito);
}

// True for service orders, quotations and cancelled quotations, the rows stored in `os`. A text
// that matches no kind gives false, so the table functions below fall back to `venda`.
bool TipoEmOs(const QString& texto) {
    const DefinicaoTipoTela* d = DefinicaoPorTexto(texto);
    return d && d->tabela == u"os";
}

// The history flag changes the table, not the kind: the live name is chosen first and
// TabelaHistorico then translates it.
QString TabelaMovimentoDoTipo(const QString& texto, bool historico) {
    const QString t = TipoEmOs(texto) ? QStringLiteral("os") : QStringLiteral("venda");
    return historico ? TabelaHistorico(t) : t;
}

// Uses the same test as the header table, which keeps the two paired: `os` with `osdet`, `venda`
// with `vendadet`. Changing one alone would look for lines under the wrong header.
QString TabelaDetalheDoTipo(const QString& texto, bool historico) {
    const QString t = TipoEmOs(texto) ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    return historico ? TabelaHistorico(t) : t;
}

// Sets the configuration and the screen state together for the chosen kind. The text and the
// tables are written before the lookup, so an unknown text still gets the `venda` tables; the
// function then returns early with `tipo` null, and a caller has to test that before using the
// definition.
EstadoTipoTela DefineTipo(ConfiguracaoMovimento& cfg, const QString& texto, bool historico) {
    EstadoTipoTela e;
    cfg.TextoTipo = texto;
    cfg.Historico = historico;
    cfg.TabelaMovimento = TabelaMovimentoDoTipo(texto, historico);
    cfg.TabelaDetalhe = TabelaDetalheDoTipo(texto, historico);
    cfg.LimiteLista = 10;
    // Cleared, like the list limit and sort column are reset, so that choices made under the
    // previous kind do not carry over.
    cfg.MovimentosIncluidos.clear();
    cfg.ColunaOrdem = 5;
    const DefinicaoTipoTela* d = DefinicaoPorTexto(texto);
    e.tipo = d;
    if (!d) return e;

    // The code alone does not identify a kind: "C" belongs both to a cancelled sale and to a
    // cancelled quotation, and the table tells them apart.
    cfg.TipoMovimento = d->codigo;
    // Takes the delete key, which can differ from the right in `excluir`: a cancelled sale has
    // "VendaExcluir" here and "canceladaexcluir" there.
    cfg.DireitoExcluir = d->chaveExcluir;
    // The configuration receives resolved answers, taken from the user's rights at this moment,
    // while the returned state keeps the names of most rights. After a change of user this
    // function has to run again.
    cfg.PodeAlterar = DireitoLiberado(d->alterar);
    cfg.PodeAlterarValor = DireitoLiberado(d->valores);
    cfg.PodeMudarAntigo = DireitoLiberado(d->data);
    cfg.FiltroMovimento.clear();
    // The comparisons below use the main name and not `texto`, so a kind chosen as "Nova Versão"
    // is treated as "Pré-Pedido".
    const QString& n = d->nome;
    if (n == u"Orçamento" || n == u"Pré-Pedido")
        cfg.OrdemDetalhe = QStringLiteral("LucroPresumido");
    else if (n == u"Compra" || n == u"Frete / Remessa" || n == u"Transportes" || n == u"Compra Consignada")
        cfg.OrdemDetalhe = QStringLiteral("Recno");
    // Assigned for the other kinds too, as an empty text, so the right to cancel a sale does not
    // outlast a change of kind.
    cfg.DireitoCancelar = n == u"Venda" ? QStringLiteral("vendacancelar") : QString();

    // Works on a copy because the definitions are shared. The two internal kinds have the marker,
    // so "Transferência Entrada" gives "Transferência Entrada (Qtde Itens="; a caption without it
    // passes unchanged.
    e.legenda = QString(d->legenda).replace(QStringLiteral("%1"), texto);
    e.rotuloLateral = d->rotuloLateral;
    // A row names either a fixed title or a configuration field; the field wins when it is filled
    // in.
    e.titulo = d->tituloConfig.isEmpty() ? d->titulo : TituloConfigurado(d->tituloConfig);
    e.ajuda = d->ajuda;
    e.rotuloParte = d->rotuloParte;
    if (ModuloCastellany() && n == u"Entrada Interna") {
        e.rotuloParte = QStringLiteral("Cliente [F3]");
    }
    // A hidden mark becomes an empty text, so it cannot be mistaken for the name of a right. "No"
    // stays as it is.
    auto direito = [](const QString& chave) { return chave == Oculto ? QString() : chave; };
    e.incluir = direito(d->incluir);
    e.excluir = direito(d->excluir);
    e.historico = direito(d->historico);
    // Needed because the line above has turned hidden into empty. A quotation hides its history,
    // whereas a reservation, marked "no", shows it as denied.
    e.historicoVisivel = d->historico != Oculto;
    e.previa = direito(d->previa);
    e.imprimir = direito(d->imprimir);
    e.converter = direito(d->converter);
    e.pagamento = direito(d->pagamento);
    e.serie = d->serie;
    e.cancelaVenda = n == u"Venda" ? QStringLiteral("vendacancelar") : QString();
    // Resolved at once, unlike the rights around it: the state holds a yes or no for the past, not
    // the right's name.
    e.dataInicialLivre = DireitoLiberado(d->passado);
    if (d->somenteLeitura) {
        e.gravarHabilitado = e.cancelarHabilitado = false;
    }
    // History is only looked at, whatever the user's rights.
    if (historico) {
        // Has to follow the assignments above, which would otherwise put the user's rights back.
        // The fixed "no" replaces inclusion, deletion and payment; the view, print and conversion
        // entries keep what the kind gave them.
        e.incluir = e.excluir = e.pagamento = Nao;
        e.gravarHabilitado = e.cancelarHabilitado = false;
        e.validadeVisivel = false;
    }
    return e;
}
