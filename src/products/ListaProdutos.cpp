/*
 * Builds the SQL text behind the product pick list and runs the look-ups that go with it. A list
 * statement is composed from FiltroBaseLista, a search filter and an order, joined by
 * SqlListaProdutos; the filters from FiltroDigitacao, FiltroLeitor and FiltroEnter start with "
 * and ", so they only fit after a base that already has its where clause. The payment-form prices
 * and the other companies' balances are read through FormProceda->ZelvarRede, and the balances are
 * also copied to the scratch table fimdia. ConfirmaEscolhaProduto ends the flow by storing the
 * chosen code in FormProceda->Produto.
 */
#include "products/ListaProdutos.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/MascaraNumerica.h"

// estoquereferencia has a recno of its own, so in the join the bare name would be ambiguous and
// has to be qualified. precovenda is selected twice, which counts for code that reads the columns
// by position.
QString ColunasListaProdutos(bool juncaoReferencia) {
    return QStringLiteral(
               "codigo,codigofornecedor,empresa,unidade,descricao,saldo,reservado,precocusto,precovenda,minimo,"
               "precocompra,cobraricms,tributaria,detalhada,atualizado,subgrupo,grupo,localizacao,comissaoproduto,"
               "observacao,estoqueextra1,precopromocao,tipoproduto,precovenda,precopromocaorevenda,precorevenda,"
               "pesavel,fornecedor,") +
           (juncaoReferencia ? QStringLiteral("estoque.recno") : QStringLiteral("recno")) +
           QStringLiteral(",cobraricmssubstituicao,embalagem");
}

bool AplicaMetodoBusca(const QString& metodo, MetodoBusca& m) {
    // A known method replaces all three parts at once, so no prefix or suffix of the previous one
    // survives. With "abc" typed, the four give like 'abc%', like '%abc%', ='abc' and <>'abc'.
    if (metodo == u"começando com") m = {QStringLiteral(" like "), QString(), QStringLiteral("%")};
    else if (metodo == u"em qualquer parte") m = {QStringLiteral(" like "), QStringLiteral("%"), QStringLiteral("%")};
    else if (metodo == u"exatamente igual") m = {QStringLiteral("="), QString(), QString()};
    else if (metodo == u"diferente") m = {QStringLiteral("<>"), QString(), QString()};
    else return false;
    return true;
}

QString ValorBusca(const MetodoBusca& m, const QString& texto) {
    // Under = and <> a "%" is ordinary text, and escaping it would change the value compared. For
    // LIKE only the typed text is escaped; prefix and suffix stay outside, since their "%" must
    // work as wildcards.
    if (!m.like()) return CitaTextoSql(m.prefixo + texto + m.sufixo);
    return CitaTextoSql(m.prefixo + EscapaLike(texto) + m.sufixo);
}

QString FiltroBaseLista(const QString& empresa, const QString& extra) {
    QString f = QStringLiteral("where Empresa=") + Aspas(empresa) + QStringLiteral(" and Ativo<>") + Aspas(QStringLiteral("N"));
    // extra is joined as raw SQL without parentheses, so a condition containing "or" has to bring
    // its own. Blank text adds nothing.
    if (!extra.trimmed().isEmpty()) f += QStringLiteral(" and ") + extra;
    return f;
}

QString OrdemInicialLista(bool saldoMaior) {
    return saldoMaior ? QStringLiteral("saldo desc,descricao") : QStringLiteral("descricao");
}

QString SqlListaProdutos(const QString& base, const QString& filtro, const QString& ordem, const QString& cauda) {
    QString sql = QStringLiteral("select ") + ColunasListaProdutos() + QStringLiteral(" from estoque ") + base + u' ' + filtro +
                  QStringLiteral(" order by ") + ordem;
    // The tail goes after the order because SQL takes limit last.
    if (!cauda.isEmpty()) sql += u' ' + cauda;
    return sql;
}

QString ColunaBusca(int caixa) {
    // The position here is the CaixaBusca value, so array and enum must change together. An index
    // outside 0 to 5 gives an empty name.
    static const char* const colunas[] = {"descricao", "codigo", "SubGrupo", "estoqueextra1", "codigofornecedor",
                                          "fornecedor"};
    return caixa >= 0 && caixa < 6 ? QString::fromLatin1(colunas[caixa]) : QString();
}

QString FiltroDigitacao(const TextosBusca& textos, int digitada, const QString& metodo, const MetodoBusca& m) {
    QString filtro;
    // This method makes one condition on detalhada; m and the other five boxes play no part in it.
    if (metodo == u"descrição detalhada") {
        // The detailed description is searched anywhere; from another box,
        // by the description box's text.
        const QString texto = textos[BuscaDescricao];
        filtro = QStringLiteral(" detalhada like ") +
                 CitaTextoSql(u'%' + EscapaLike(texto) + (digitada == BuscaDescricao ? QStringLiteral("%") : QString()));
    } else {
        for (int i = 0; i < 6; ++i) {
            // An empty box is skipped unless it is the one being typed in. Erasing the description
            // under "começando com" therefore still gives descricao like '%', and the other filled
            // boxes keep narrowing the list.
            if (textos[i].isEmpty() && i != digitada) continue;
            if (!filtro.isEmpty()) filtro += QStringLiteral(" and ");
            filtro += u' ' + ColunaBusca(i) + m.operador + u' ' + ValorBusca(m, textos[i]);
        }
    }
    if (!filtro.isEmpty()) filtro = QStringLiteral(" and ") + filtro;
    return filtro;
}

QString FiltroLeitor(const QString& texto) {
    // Without the parentheses "and" would bind tighter than "or", and a matching supplier code
    // would bring in products that fail the base filter.
    return QStringLiteral(" and (codigo=") + Aspas(texto) + QStringLiteral(" or codigofornecedor=") + Aspas(texto) + u')';
}

QString SqlReferenciaLista(const QString& referencia, const QString& ordem) {
    // distinct folds the repeated rows the join yields when several reference rows with this
    // barcode point at the same product.
    return QStringLiteral("select distinct ") + ColunasListaProdutos(true) +
           QStringLiteral(" from estoque inner join estoquereferencia on estoque.recno=estoquereferencia.id_estoque  where "
                          "estoquereferencia.codigobarra=") +
           Aspas(referencia) + QStringLiteral(" order by ") + ordem;
}

bool FiltroEnter(const TextosBusca& textos, const MetodoBusca& m, const QString& ordemLembrada, QString& filtro,
                 QString& ordem) {
    struct Caixa {
        int indice;
        const char* coluna;
    };
    // The order of this list is the precedence: a filled description hides the code, and a filled
    // code hides the supplier code. filtro and ordem are left untouched when all three are empty.
    for (const Caixa c : {Caixa{BuscaDescricao, "descricao"}, Caixa{BuscaCodigo, "codigo"},
                          Caixa{BuscaCodigoFornecedor, "CodigoFornecedor"}}) {
        if (textos[c.indice].isEmpty()) continue;
        filtro = QStringLiteral(" and ") + QString::fromLatin1(c.coluna) + m.operador + u' ' + ValorBusca(m, textos[c.indice]);
        ordem = c.indice == BuscaDescricao ? ordemLembrada : QString::fromLatin1(c.coluna);
        return true;
    }
    return false;
}

QString TrocaOrdem(const QString& sql, const QString& ordemAntiga, const QString& novaOrdem) {
    QString s = sql;
    const QString antigo = QStringLiteral("order by ") + ordemAntiga;
    // Only the first match is replaced, so a limit after it survives: "order by descricao limit
    // 50" with codigo becomes "order by codigo limit 50". ordemAntiga must be the whole old order;
    // passing just "saldo" for "saldo desc,descricao" would leave " desc,descricao" behind. With
    // no match the statement comes back unchanged.
    const int i = s.indexOf(antigo, 0, Qt::CaseInsensitive);
    if (i >= 0) s.replace(i, antigo.size(), QStringLiteral("order by ") + novaOrdem);
    return s;
}

// 200 with 5 gives 210; a negative percentage works as a discount.
double PrecoComPercentual(double preco, double percentual) { return preco + preco * percentual / 100.0; }

QList<PrecoForma> PrecosPorForma(double precoVenda, double precoRevenda) {
    // The payment forms live on the shared database; the price panel reads
    // them there.
    QList<PrecoForma> lista;
    Consulta q(&FormProceda->ZelvarRede);
    if (!AbreSql(q, FormProceda->ZelvarRede, QStringLiteral("select * from formapag order by descricao"))) return lista;
    const Campo nome = q.campo(u"descricao");
    // The column is optional: where formapag lacks it, the percentage is 0 and each form shows the
    // plain prices.
    const Campo pct = q.campoSeExiste(u"percentualpreco");
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const double p = pct.valido() ? pct.comoReal() : 0.0;
        lista << PrecoForma{nome.comoTexto(), PrecoComPercentual(precoVenda, p), PrecoComPercentual(precoRevenda, p)};
    }
    return lista;
}

double PrecoEscolhido(const PrecoForma& p, bool revenda) { return revenda && p.revenda > 0 ? p.revenda : p.venda; }

QString PrecoEmTexto(double valor, int casas) {
    // Two decimals give the mask "#,##0.00"; zero or fewer drop the decimal point as well.
    return FormataValorMascara(valor, casas <= 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.") + QString(casas, u'0'));
}

QList<SaldoOutraEmpresa> SaldosOutrasEmpresas(const QString& codigo, const QString& empresa, bool estoqueNegativo) {
    QList<SaldoOutraEmpresa> lista;
    // Emptied first, so balances of an earlier product cannot mix with these; if that fails,
    // nothing is listed.
    if (!ExecutaSqlTmpLocal(QStringLiteral("delete from fimdia"))) return lista;
    Consulta q(&FormProceda->ZelvarRede);
    const QString sql = QStringLiteral("select saldo,empresa from estoque where Codigo=") + Aspas(codigo) +
                        (estoqueNegativo ? QString() : QStringLiteral(" and Saldo>0 ")) + QStringLiteral(" and Empresa<>") +
                        Aspas(empresa) + QStringLiteral(" order by Saldo desc");
    if (!AbreSql(q, FormProceda->ZelvarRede, sql)) return lista;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const SaldoOutraEmpresa s{q.campo(u"empresa").comoTexto(), q.campo(u"saldo").comoReal()};
        lista << s;
        // A failed insert ends the walk, and the list returned holds what was read so far, this
        // row included.
        if (!ExecutaSqlTmpLocal(QStringLiteral("insert into fimdia (empresa,total) VALUES (") + Aspas(s.empresa) + u',' +
                                FloatSql(s.saldo) + u')')) return lista;
    }
    return lista;
}

QString MensagemSemOutraEmpresa(const QString& descricao) {
    return UsuarioLogado + QStringLiteral(", O Código (") + descricao +
           QStringLiteral(") não existe disponível em outras Empresas !!! Tecle (Enter).");
}

QString MensagemCapturaNegada() {
    return UsuarioLogado +
           QStringLiteral(", a captura de produtos de outra empresa só funciona nos módulos de PDV em outras situações só pode "
                          "ser utilizado pra pesquisar saldo em outra empresa !!! Tecle (Enter).");
}

void ConfirmaEscolhaProduto(const QString& codigo, const QString& referencia) {
    // Stored before the reference is dealt with, so the choice stands whatever happens to the log
    // or the delete.
    FormProceda->Produto = codigo.trimmed();
    if (referencia.isEmpty()) return;
    // The reference served its purpose once the product is taken; the rows
    // are logged before they go, so nothing disappears without a trace.
    Consulta q(&FormProceda->ZelvarRede);
    // The left join keeps references whose product no longer exists, so they are logged too, with
    // an empty code and company. The condition is the barcode alone, whatever product or company
    // the rows point at.
    if (AbreSql(q, FormProceda->ZelvarRede,
                QStringLiteral("select estoquereferencia.recno,estoquereferencia.id_estoque,estoque.codigo,estoque.empresa "
                               "from estoquereferencia left join estoque on estoque.recno=estoquereferencia.id_estoque "
                               "where estoquereferencia.CodigoBarra=") +
                    Aspas(referencia))) {
        for (q.primeiro(); !q.eof(); q.proximo())
            RegistraLog(QStringLiteral("Referência excluída"),
                        QStringLiteral("referência ") + referencia + QStringLiteral(" do produto ") +
                            q.campo(u"codigo").comoTexto() + QStringLiteral(" (") + q.campo(u"empresa").comoTexto() +
                            QStringLiteral(", registro ") + q.campo(u"id_estoque").comoTexto() + QStringLiteral(")"));
    }
    // Shown and logged by the executor; a reference left behind is only offered again.
    (void)ExecutaSql(QStringLiteral("delete from estoquereferencia where CodigoBarra=") + Aspas(referencia));
}
