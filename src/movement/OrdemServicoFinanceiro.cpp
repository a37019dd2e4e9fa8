/*
 * Builds a one-line service order from a finance entry: GerarMovimento writes the header and gives
 * the number, and that number then ties the single item to it. Header total, item price and item
 * total share one formatted text, so the three cannot differ. An empty answer means that one of
 * the two writes did not succeed.
 */
#include "movement/OrdemServicoFinanceiro.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "movement/InclusaoItens.h"
#include "platform/sys/MascaraNumerica.h"

QString GerarOrdemServicoFinanceiro(const FaturasContas::PedidoOrdemServico& p) {
    const QString valor = FormataValorMascara(p.valor, QString());
    CabecalhoMovimento c;
    c.TipoContador = QStringLiteral("OS");
    c.placa = p.documento;
    c.Cliente = p.cliente;
    c.Operador = p.operador;
    c.vendedor = p.operador;
    c.Tipo = QStringLiteral("0");
    c.Total = valor;
    c.descontototal = c.acrescimototal = c.frete = c.comissao = QStringLiteral("0");
    const QString numero = GerarMovimento(QStringLiteral("os"), p.empresa, p.maquina, c);
    if (numero.isEmpty()) return {};
    ItemMovimento i;
    i.Numero = numero;
    i.Maquina = p.maquina;
    i.Data = DataParaTexto(DataHoje.isValid() ? DataHoje : QDate::currentDate());
    i.Codigo = p.servico.codigo;
    i.Tipo = QStringLiteral("0");
    i.Descricao = p.servico.descricao;
    i.Detalhada = p.servico.detalhada;
    i.ClassificacaoFiscal = p.servico.classificacao;
    i.SitTrib = p.servico.sittrib;
    i.Unidade = p.servico.unidade;
    i.iss = p.servico.iss;
    i.converte = p.servico.converte;
    i.Qtde = QStringLiteral("1");
    i.PrecoVenda = valor;
    i.Total = valor;
    for (QString* z : {&i.Desconto, &i.Acrescimo, &i.VlDesconto, &i.VlAcrescimo, &i.Comissao, &i.VlComissao, &i.ipi, &i.vlipi,
                       &i.Icms, &i.IcmsSubstituicao})
        *z = QStringLiteral("0");
    // By now the header is written, so an empty answer here tells the caller to undo its
    // transaction; otherwise a header without its line would stay.
    if (IncluirItemMovimento(QStringLiteral("osdet"), QStringLiteral("N"), p.empresa, i, false).isEmpty()) return {};
    return numero;
}
