/*
 * Guards a product's balance before goods leave, works out a seller's commission, spreads a
 * document's header discount over its lines and answers small lookups on codes and tax classes.
 * Everything reads and writes through the shared network connection held by FormProceda.
 * ValidarSaldoRestanteItens feeds the lines of a query to ValidarSaldoRestante, and
 * SugerirCodigoProduto wraps ProximoCodigoNumerico with the busy banner. ConverterOrcamentoTotais
 * does all its reading and early exits first, then changes lines and header inside one
 * transaction, and shows its message once that transaction is over.
 */
#include "movement/RotinasMovimento.h"

#include "core/Conversoes.h"
#include "core/Dinheiro.h"
#include <stdexcept>
#include "core/RegistroLog.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/sys/CoresPadrao.h"

// Tests the stored balance without changing it, so it has to run before the movement lowers the
// balance; afterwards the quantity would be counted twice.
bool ValidarSaldoRestante(const QString& empresa, const QString& codigo, double quantidade) {
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta produto(&rede);
    if (!AbreTabela(produto, rede, QStringLiteral("estoque"), QStringLiteral("saldo,tipoproduto"),
                    QStringList{QStringLiteral("codigo"), QStringLiteral("empresa")}, QStringList{codigo, empresa}) ||
        produto.campo(u"tipoproduto").comoTexto() == QStringLiteral("Serviço"))
        return true;
    // The small tolerance lets binary rounding through: a balance of 0.3 less a quantity computed
    // as 0.1 + 0.2 gives about -0.00000000000000006, which still passes as zero. Taking exactly
    // the whole balance is allowed.
    if (produto.campo(u"saldo").comoReal() - quantidade < -1e-9) {
        Mensagem(UsuarioLogado + QStringLiteral(" não é possivel realizar essa ") +
                     QStringLiteral("operação pois o produto [") + empresa + u' ' + codigo +
                     QStringLiteral("] ficará negativo !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
        return false;
    }
    return true;
}

// A query that returns no lines passes. The user sees at most one message, since the product test
// shows it and the loop ends there.
bool ValidarSaldoRestanteItens(const QString& sql) {
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta linhas(&rede);
    if (!AbreSql(linhas, rede, sql) || !linhas.ativo()) return true;
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        // Lines of type R are skipped before the product is read, so a removed line cannot block
        // the document.
        if (linhas.campo(u"tipo").comoTexto() == QLatin1String("R")) continue;
        if (!ValidarSaldoRestante(linhas.campo(u"empresa").comoTexto(), linhas.campo(u"codigo").comoTexto(),
                                  linhas.campo(u"qtde").comoReal()))
            return false;
    }
    return true;
}

// Looks from the most specific source to the most general: the product, then the rule for this
// seller and product in `vendedorcom`, then the person's own percentage. A rule percentage
// replaces the product's, while a money value from either place wins at the end: product 5 percent
// with a rule value of 3 gives "(3", and product value 2 with a rule of 4 percent gives "(2".
QString BuscarComissao(const QString& vendedor, const QString& codigo, const QString& empresa) {
    // The search is given up here just when all three keys are blank; with a blank product code
    // alone, the seller's own percentage can still be found.
    if (vendedor.trimmed().isEmpty() && codigo.trimmed().isEmpty() && empresa.trimmed().isEmpty()) return QString();
    Conexao& rede = FormProceda->ZelvarRede;
    QString percentual, valor;
    // Zero and negative amounts count as not filled in, which lets the search go on to the next
    // source.
    const auto positivo = [](const Campo& c) { return c.valido() && c.comoReal() > 0; };
    if (!codigo.isEmpty()) {
        Consulta produto(&rede);
        if (AbreTabela(produto, rede, QStringLiteral("estoque"), QStringLiteral("comissaoproduto,ComissaoValorProduto"),
                       QStringList{QStringLiteral("codigo"), QStringLiteral("empresa")}, QStringList{codigo, empresa})) {
            const double p = produto.campo(u"comissaoproduto").comoReal();
            // A negative product percentage means no commission whatever the seller has: the "0"
            // skips the rule below and also ends the person search, because the percentage is no
            // longer empty. Zero is different, it falls through to the product's money value.
            if (p < 0) percentual = QStringLiteral("0");
            else if (p > 0) percentual = produto.campo(u"comissaoproduto").comoTexto();
            else if (positivo(produto.campo(u"ComissaoValorProduto"))) valor = produto.campo(u"ComissaoValorProduto").comoTexto();
        }
    }
    if (percentual != QLatin1String("0")) {
        Consulta regra(&rede);
        if (AbreSql(regra, rede, QStringLiteral("select comper,comval from vendedorcom  where codigo=") + Aspas(codigo) +
                                     QStringLiteral(" and empresa=") + Aspas(empresa) + QStringLiteral(" and nome=") +
                                     Aspas(vendedor), false) &&
            regra.ativo() && !regra.vazio()) {
            if (positivo(regra.campo(u"comper"))) percentual = regra.campo(u"comper").comoTexto();
            else if (positivo(regra.campo(u"comval"))) valor = regra.campo(u"comval").comoTexto();
        }
    }
    // Sellers are tried before resellers, and the loop ends as soon as a percentage or value is
    // known, so the person's percentage is a last resort.
    for (const char* tabela : {"vendedor", "revenda"}) {
        if (!percentual.isEmpty() || !valor.isEmpty()) break;
        Consulta pessoa(&rede);
        if (AbreSql(pessoa, rede, QStringLiteral("select demissao,percentual from ") + QLatin1String(tabela) +
                                      QStringLiteral(" where nome=") + Aspas(vendedor), false) &&
            pessoa.ativo() && !pessoa.vazio()) {
            // A dismissal date turns the commission into "0", but just for someone who reaches
            // this step; a product or rule commission found earlier is kept without looking at the
            // date.
            if (!pessoa.campo(u"demissao").isNull() && !pessoa.campo(u"demissao").comoTexto().isEmpty())
                percentual = QStringLiteral("0");
            else if (positivo(pessoa.campo(u"percentual")))
                percentual = pessoa.campo(u"percentual").comoTexto();
        }
    }
    // The "0" goes out without a prefix and is tested first, so that it is not returned as "[0".
    // The prefix of the other answers tells the caller whether the number is money or a
    // percentage.
    if (percentual == QLatin1String("0")) return percentual;
    if (!valor.isEmpty()) return u'(' + valor;
    if (!percentual.isEmpty()) return u'[' + percentual;
    return QString();
}

namespace {

// Starts with " and", so it can be appended only after an existing condition. The same three codes
// are spelled out again in the fee sum of ConverterOrcamentoTotais; a fee added to one place alone
// would be shared the discount or be missing from the target.
const QString SemTaxas = QStringLiteral(" and codigo<>'TXSERVICO' and codigo<>'TXENTREGA' and codigo<>'COUVERT'");

}  // namespace

// Running it again on a converted document changes nothing: the header then keeps no discount
// beyond the return credit, and the early tests return true. True therefore also covers a document
// with nothing to spread.
bool ConverterOrcamentoTotais(const QString& empresa, const QString& numero) {
    Conexao& rede = FormProceda->ZelvarRede;
    // The prefix picks the pair of tables: "OS-15" is read from os and osdet, other numbers from
    // venda and vendadet. The length test is needed because a shorter number such as "OS", or an
    // empty one, would also be found inside the list.
    const bool os = QStringLiteral("OR-,DAV,OS-").contains(numero.left(3)) && numero.size() >= 3;
    const QString cabecalho = os ? QStringLiteral("os") : QStringLiteral("venda");
    const QString detalhe = os ? QStringLiteral("osdet") : QStringLiteral("vendadet");
    const QString doc = QStringLiteral(" where numero=") + Aspas(numero) + QStringLiteral(" and empresa=") + Aspas(empresa);
    Consulta h(&rede);
    if (!AbreSql(h, rede, QStringLiteral("select recno,numero,maquina,empresa,descontototal,AcrescimoTotal,total,placa from ") +
                              cabecalho + doc) ||
        h.vazio())
        return true;
    const auto din = [](double v) { return Dinheiro::deDouble(v); };
    const auto valor = [](const QString& sql) { return Dinheiro::deDouble(ValorSql(sql).toDouble()); };
    const Dinheiro descontoTotal = din(h.campo(u"descontototal").comoReal());
    const QString placa = h.campo(u"placa").comoTexto();
    Dinheiro r;
    // The credit is the sum of the type 7 lines stored under the return's number, which the header
    // carries in `placa`.
    if (placa.contains(QStringLiteral("DV-")))
        r = valor(QStringLiteral("select sum(total) from ") + detalhe + QStringLiteral(" where numero=") + Aspas(placa) +
                  QStringLiteral(" and tipo='7' and empresa=") + Aspas(empresa));
    // Just the part of the discount above the return credit is spread: a discount of 30 with a
    // credit of 20 leaves 10 for the lines. When both are equal there is nothing to spread.
    const Dinheiro d = r > Dinheiro() ? descontoTotal - r : descontoTotal;
    if (!(descontoTotal > Dinheiro()) || descontoTotal == r) return true;
    // The base is the gross value of the goods, before any discount, because a line's share is
    // proportional to its price. Removed lines, fees and lines whose product is not registered for
    // the company stay out.
    const double m = ValorSql(QStringLiteral("select sum(Qtde*PrecoVenda) from ") + detalhe + doc +
                              QStringLiteral(" and tipo<>'R'") + SemTaxas +
                              QStringLiteral(" and exists (select 1 from estoque e where e.codigo=") + detalhe +
                              QStringLiteral(".codigo and e.empresa=") + detalhe + QStringLiteral(".empresa)"))
                         .toDouble();
    const Dinheiro w = valor(QStringLiteral("select sum(total) from ") + detalhe + doc +
                             QStringLiteral(" and tipo<>'R' and (codigo='TXSERVICO' or codigo='TXENTREGA' or "
                                            "codigo='COUVERT')"));
    // What the goods lines must add up to after the spread. With goods of 130, a discount of 30 of
    // which 20 is credit, and fees of 5, the header total is 105 and the target is 105 + 20 - 5 =
    // 120, the goods less the 10 being spread.
    const Dinheiro alvo = din(h.campo(u"total").comoReal()) + r - w;
    Consulta linhas(&rede);
    if (!AbreSql(linhas, rede,
                 QStringLiteral("select recno,codigo,qtde,tipo,empresa,desconto,vldesconto,precovenda,acrescimo,"
                                "vlacrescimo,total from ") +
                     detalhe + QStringLiteral(" where numero=") + Aspas(numero) + QStringLiteral(" and  empresa=") +
                     Aspas(empresa) + SemTaxas + QStringLiteral(" and total>0 and precovenda>0 and tipo<>'R'")) ||
        linhas.vazio())
        return true;
    // Without a merchandise base there is nothing to share the discount by.
    if (m <= 0) return true;
    // Runs one statement of the unit; a failure is thrown so that the unit ends.
    const auto Executa = [](const QString& sql) {
        if (!ExecutaSql(sql, nullptr, false)) throw std::runtime_error("comando");
    };
    QString falha;
    {
        Transacao transacao(rede);
        try {
            if (!transacao.iniciada()) throw std::runtime_error("begin");
            Dinheiro somados;
            const int n = linhas.totalRegistros();
            int i = 0;
            for (linhas.primeiro(); !linhas.eof(); linhas.proximo(), ++i) {
                const QString recno = QStringLiteral(" where recno=") + Aspas(linhas.campo(u"recno").comoTexto());
                const QString update = QStringLiteral("update ") + detalhe;
                // The lines before the last take a rounded share and the last takes what is left,
                // so the sum meets the target to the cent. Three lines of one unit at 10.00
                // sharing 1.00 get 0.33 each on the first two, totals of 9.67, and the last total
                // becomes 29.00 - 19.34 = 9.66.
                if (i < n - 1) {
                    // The share is per unit and is added to the unit discount the line already
                    // had: 10 over a base of 130 takes 5.00 from a price of 65.
                    const Dinheiro parte = din(linhas.campo(u"vldesconto").comoReal() +
                                               d.paraDouble() / m * linhas.campo(u"precovenda").comoReal())
                                               .arredondado(2);
                    // The unit discount is stored first because the next two statements compute
                    // the percentage and the total from the stored column.
                    Executa(update + QStringLiteral(" set vldesconto=") + parte.textoSql() + recno);
                    Executa(update + QStringLiteral(" set desconto=(vldesconto*100)/PrecoVenda ") + recno);
                    Executa(update + QStringLiteral(" set total=ROUND((PrecoVenda-VlDesconto+ coalesce(Acrescimo,0) "
                                                    "/100*PrecoVenda)*Qtde,2) ") + recno);
                } else {
                    // Here the order is reversed: the total is fixed first, and the unit discount
                    // and percentage are worked back from it.
                    Executa(update + QStringLiteral(" set total=") + (alvo - somados).textoSql() + recno);
                    Executa(update + QStringLiteral(" set vldesconto=round((precovenda-(total/qtde)),2) ") + recno);
                    Executa(update + QStringLiteral(" set desconto=(vldesconto*100)/PrecoVenda ") + recno);
                }
                // Reads the total back from the server, so the remainder for the last line rests
                // on the stored, rounded amounts and not on a local estimate.
                somados += valor(QStringLiteral("select total from ") + detalhe + recno);
            }
            // The header is rebuilt from the lines just written, fees included, plus their IPI and
            // the header surcharge, so it has to come after the loop.
            const Dinheiro e = valor(QStringLiteral("select sum(total)+coalesce(sum(vlipi),0) from ") + detalhe + doc +
                                     QStringLiteral(" and tipo<>'R'")) +
                               din(h.campo(u"AcrescimoTotal").comoReal());
            const QString alvoCabecalho = QStringLiteral(" where recno=") + Aspas(h.campo(u"recno").comoTexto());
            // With a return credit the header keeps it as its discount and subtracts it from the
            // total; otherwise the discount is cleared, since it now lives in the lines and would
            // be taken off twice.
            if (r > Dinheiro())
                Executa(QStringLiteral("update ") + cabecalho + QStringLiteral(" set total=") + (e - r).textoSql() +
                        QStringLiteral(",DescontoTotal=") + r.textoSql() + alvoCabecalho);
            else
                Executa(QStringLiteral("update ") + cabecalho + QStringLiteral(" set total=") + e.textoSql() +
                        QStringLiteral(",DescontoTotal=null") + alvoCabecalho);
            if (!transacao.confirma()) falha = rede.erro().mensagem;
        } catch (const std::runtime_error&) {
            transacao.desfaz();
            // The text also serves as the failure mark tested below, so an error without a message
            // of its own, such as a begin that failed, still gets a word.
            falha = rede.erro().mensagem.isEmpty() ? QStringLiteral("falha") : rede.erro().mensagem;
        }
    }
    if (!falha.isEmpty()) {
        // After the rollback, so that the row stays.
        RegistraLog(QStringLiteral("Converter Orçamento Totais"), empresa + u' ' + numero + u' ' + falha);
        Mensagem(UsuarioLogado + QStringLiteral(", o desconto do movimento [") + numero +
                     QStringLiteral("] não foi distribuído, nada foi alterado !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"), 0, CorVermelha);
    }
    return falha.isEmpty();
}

// The numbers set here are overwritten by the search; a highest code of 00123 gives 00124.
QString SugerirCodigoProduto(const QString& empresa) {
    FormProceda->MostrarAvisoProcesso(QStringLiteral("Tentando Sugerir Código"));
    qint64 proximo = 1;
    int largura = 5;
    ProximoCodigoNumerico(empresa, proximo, largura);
    FormProceda->MostrarAvisoProcesso(QString());
    return ZerosEsquerda(proximo, largura);
}

// Both outputs are always set: when the query fails or finds nothing, they stay at 1 and 5.
void ProximoCodigoNumerico(const QString& empresa, qint64& proximo, int& largura) {
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    qint64 n = 0;
    largura = 5;
    // Codes with letters or punctuation are left out, and the sort uses the numeric alias, not the
    // text. Codes "9" and "00010" therefore come in the order 9, 10, and the answer is 11 with a
    // length of 5; sorted as text, "9" would come last.
    if (AbreSql(q, rede,
                QStringLiteral("select recno, cast(codigo as unsigned) as codigo, length(codigo) as tamanho from estoque "
                               "where codigo not regexp \"[A-Z]\" and codigo not regexp \"[.,!@#$%^&*-]\" and "
                               "cast(codigo as unsigned)>0 and empresa=") +
                    Aspas(empresa) + QStringLiteral(" order by codigo")) &&
        q.ativo() && !q.vazio()) {
        // Walks to the end because the last row holds the highest code; its value and its length
        // are kept together.
        for (q.primeiro(); !q.eof(); q.proximo()) {
            n = q.campo(u"codigo").comoInteiro();
            largura = int(q.campo(u"tamanho").comoInteiro());
        }
    }
    proximo = n + 1;
}

void AbrirUnidadeRelacionada(const QString& recno, const QString& codigo, const QString& nivel,
                             const QString& empresa) {
    // Cleared before the chooser opens, so that closing it without a choice cannot leave the
    // previous product's unit behind.
    UnidadeRelacionadaEscolhida = {};
    const QString n = TextoParaInteiro(nivel) == 0 ? QStringLiteral("1") : nivel;
    const QString classe = QStringLiteral("TEstoqueUnidadeRelacionada");
    AbreEntrada(classe, PedidoEntrada{QStringLiteral("Executar"), {recno, codigo, n, empresa}, true});
}

// The company's own row wins; the second query drops the company and so may answer with another
// company's row for the same code.
QString BuscarTribPisCofins(const QString& empresa, const QString& codigo) {
    const QString porEmpresa = ValorSql(QStringLiteral("select recno from tribpiscofins where empresa=") + Aspas(empresa) +
                                        QStringLiteral(" and codigo=") + Aspas(codigo));
    if (!porEmpresa.isEmpty()) return porEmpresa;
    return ValorSql(QStringLiteral("select recno from tribpiscofins where codigo=") + Aspas(codigo));
}
