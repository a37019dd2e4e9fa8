/*
 * Builds SQL texts and screen texts from a configuration and parameters, without opening any
 * dataset. The list statement has two shapes, one built on the header table and one that uses the
 * item filter as the whole statement. The counting statement is cut out of a finished list
 * statement, so it relies on the order in which the clauses are written there. The discount
 * functions share one percentage formula, so the value shown and the value compared after typing
 * agree.
 */
#include "movement/ListaMovimento.h"

#include "core/AvaliaExpressao.h"
#include "core/Conversoes.h"

#include <cmath>

QString MontaMovimento(const ConfiguracaoMovimento& cfg, const ParametrosLista& p) {
    const QString& tabela = cfg.TabelaMovimento;
    const QString limite = p.mostrar10 ? QStringLiteral(" limit 0,") + QString::number(cfg.LimiteLista) : QString();
    const QString tipo = Aspas(cfg.TipoMovimento);
    // `FiltroItens` comes in two forms. With "select" in it, it is a statement of its own and
    // stays out of `base`; otherwise it is text spliced between the table name and the where, and
    // distinct keeps a header matched through several items from being listed more than once.
    QString base = cfg.FiltroItens.contains(u"select", Qt::CaseInsensitive)
                       ? QStringLiteral("select * from ") + tabela + QStringLiteral(" where Tipo=") + tipo
                       : QStringLiteral("select distinct ") + tabela + QStringLiteral(".* from ") + tabela +
                             cfg.FiltroItens + QStringLiteral(" where Tipo=") + tipo;
    if (!cfg.FiltroMovimento.isEmpty()) base += QStringLiteral(" and ") + cfg.FiltroMovimento;
    // In SQL "and" binds tighter than "or", so the included movements are listed whatever their
    // Tipo and whatever `FiltroMovimento` says.
    if (!cfg.MovimentosIncluidos.isEmpty()) base += QStringLiteral(" or (") + cfg.MovimentosIncluidos + u')';

    const QString ordem = QStringLiteral(" order by ");
    // Here `FiltroItens` opens the statement, so the order column is qualified with the header
    // table's name.
    const QString itens = cfg.FiltroItens +
                          (cfg.FiltroMovimento.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" and ") + cfg.FiltroMovimento) +
                          ordem + tabela + u'.' + p.colunaOrdem + u' ' + p.direcao + limite;
    const QString simples = base + ordem + p.colunaOrdem + u' ' + p.direcao + limite;
    // With the panel applied, the product fields alone decide; without it, the item form also
    // needs a non-empty `FiltroItens` and a table other than "os".
    bool usaItens;
    if (p.filtroAtivo)
        usaItens = p.filtroItensEmUso;
    else
        usaItens = tabela != u"os" && p.filtroItensEmUso && !cfg.FiltroItens.isEmpty();
    return usaItens ? itens : simples;
}

QString ContaMovimentos(const QString& sqlLista, const QString& tabelaMovimento) {
    const int de = sqlLista.indexOf(QStringLiteral("from"), 0, Qt::CaseInsensitive);
    if (de < 0) return QString();
    // The limit is written after the order, so cutting at the last "order" drops both. "select *
    // from venda where Tipo='V' order by data desc limit 0,10" gives "select count(venda.recno)
    // from venda where Tipo='V' ". Without an "order" after the "from", the text is kept to its
    // end.
    int ate = sqlLista.lastIndexOf(QStringLiteral("order"), -1, Qt::CaseInsensitive);
    if (ate < de) ate = sqlLista.size();
    return QStringLiteral("select count(") + tabelaMovimento + QStringLiteral(".recno) ") + sqlLista.mid(de, ate - de);
}

QString MontaDetalhe(const ConfiguracaoMovimento& cfg, const QString& empresa, const QString& numero,
                     const QString& ordem, bool ordemItens) {
    const bool os = cfg.TabelaMovimento == u"os" || cfg.TabelaMovimento == u"oshst";
    QString parteOrdem;
    if (!ordem.isEmpty())
        parteOrdem = QStringLiteral(" order by ") + ordem;
    else if (cfg.TextoTipo != u"Orçamento" && !ordemItens)
        parteOrdem = QStringLiteral(" order by Recno");
    // "limit 0,0" still answers the columns, so the grid has its fields while showing no row.
    if (parteOrdem.isEmpty() || numero.isEmpty())
        return os ? QStringLiteral("select * from osdet limit 0,0") : QStringLiteral("select * from vendadet limit 0,0");
    return QStringLiteral("select * from ") + cfg.TabelaDetalhe + QStringLiteral(" where empresa=") + Aspas(empresa) +
           QStringLiteral(" and numero=") + Aspas(numero) + QStringLiteral("  ") + parteOrdem;
}

QString MontaOrdem(const QString& campoColuna) {
    return campoColuna.compare(u"nomecliente", Qt::CaseInsensitive) == 0 ? QStringLiteral("cliente") : campoColuna;
}

QString LegendaComItens(const QString& legenda, int itens, bool historico, int totalMovimentos) {
    const QString marca = QStringLiteral("(Qtde Itens=");
    // Cutting at the mark keeps repeated calls from piling up counts: "Vendas (Qtde Itens=3)..."
    // called with 5 becomes "Vendas (Qtde Itens=5)...".
    const int i = legenda.indexOf(marca);
    const QString inicio = i >= 0 ? legenda.left(i) : legenda;
    return inicio + marca + QString::number(itens) + (historico ? QStringLiteral(") [ Histórico ]") : QStringLiteral(")")) +
           QStringLiteral(" (Total ") + QString::number(totalMovimentos) + QStringLiteral(" registros use filtro)");
}

namespace {
double Percentual(double total, double descontoTotal) {
    // `total` is already net of the discount, so the base is the sum of both: total 90 with
    // discount 10 gives 10 percent. The zero test guards the division.
    if (descontoTotal <= 0 || descontoTotal + total == 0) return 0;
    return descontoTotal * 100 / (descontoTotal + total);
}
}  // namespace

QString PercentualDesconto(double total, double descontoTotal) {
    return FormataValorMascara(Percentual(total, descontoTotal), QStringLiteral("0.00"));
}

ResultadoPercentual AplicaPercentualDesconto(double total, double descontoTotal, const QString& digitado,
                                             bool temReceber, const QString& numero) {
    ResultadoPercentual r;
    const double atual = Percentual(total, descontoTotal);
    const double novo = TextoParaFloat(digitado);
    // Compared in whole hundredths, because the field shows two decimals; retyping the shown value
    // returns with both flags false and changes nothing.
    if (std::round(novo * 100) == std::round(atual * 100)) return r;
    if (!temReceber) {
        r.altera = true;
        // The typed percentage applies to the amount before discount: total 90, discount 10 and 20
        // typed give 20 * 100 / 100 = "20,00".
        r.descontoTotal = FormataValorMascara(novo * (total + descontoTotal) / 100, QStringLiteral("#,##0.00"));
        return r;
    }
    r.recusado = true;
    r.mostrado = FormataValorMascara(atual, QStringLiteral("0.00"));
    r.mensagem = QStringLiteral(" não é possível alterar valores de um movimento que já tenha pagamentos associados ") +
                 QStringLiteral("a ela, para tal é necessário excluir todos os pagamentos referentes a [") + numero +
                 QStringLiteral("] no módulo financeiro.");
    return r;
}
