/*
 * Fills a work table for each of two charts by adding up sales and service orders, current and
 * archived. Both calculations take the same path: ticked companies and dates become SQL
 * conditions, LeAgrupado passes the rows read to a lambda that adds them up in memory, and an
 * AcumuladorGrafico turns the sums into rows that grava writes to the named table. Shares and
 * growth depend on finished sums, so they are worked out only after the last statement has been
 * read. Title lines and totals go back to the caller in the result struct.
 */
#include "charts/GraficosMovimento.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"

#include <QMap>

#include <algorithm>

namespace {

// The share of a value in a sum, in percent, as stored; a sum of 0 shares nothing.
QString Parte(Dinheiro valor, Dinheiro soma) {
    // The sum is the divisor below, so 0 has to leave here first. Otherwise 250 in a sum of 1000
    // gives 25.
    if (soma == Dinheiro()) return QStringLiteral("0");
    return FloatSql(valor.paraDouble() * 100.0 / soma.paraDouble());
}

}  // namespace

// ---- best seller -------------------------------------------------------------------------------

QString TituloMelhorVendedor(const QString& modo) {
    if (modo == u"total") return QStringLiteral("Melhor Vendedor no total");
    if (modo == u"produto") return QStringLiteral("Melhor Vendedor no produto");
    return QStringLiteral("Melhor Vendedor no total e produto");
}

// Up to eight statements feed one list of sellers, so a name found in several tables ends as one
// row with one sum. The list is then totalled, sorted and written, in that order: the shares need
// the total, and the row numbers follow the sort.
ResultadoVendedor CalculaMelhorVendedor(const QString& inicio, const QString& fim, const EmpresasGrafico& empresas,
                                        const QString& modo, const QString& tabela,
                                        const ProgressoGrafico& progresso) {
    ResultadoVendedor r;
    QString condicaoEmpresas, nomes;
    for (int i = 0; i < empresas.itens.size(); ++i) {
        if (!empresas.marcados.value(i)) continue;
        // The first ticked company opens the parenthesis and the later ones join with "or", as in
        // (Empresa=A or Empresa=B). Without the parentheses the "and" conditions that follow would
        // bind to the last company only.
        condicaoEmpresas += (condicaoEmpresas.isEmpty() ? QStringLiteral(" (Empresa=") : QStringLiteral(" or Empresa=")) +
                            Aspas(empresas.itens.at(i));
        nomes += u'(' + PrimeiraMaiuscula(empresas.itens.at(i)) + u')';
    }
    if (!condicaoEmpresas.isEmpty()) condicaoEmpresas += u')';
    // With no company ticked the company part is left out and all of them count. The text ends in
    // a complete condition, because the statements below append " and tipo=1" straight after it.
    const QString condicao = (condicaoEmpresas.isEmpty() ? QString() : condicaoEmpresas + QStringLiteral(" and ")) +
                             QStringLiteral(" data>=") + DataSql(inicio) + QStringLiteral(" and ") +
                             QStringLiteral(" data<=") + DataSql(fim);
    r.titulo = {TituloMelhorVendedor(modo), nomes, QStringLiteral("Período de ") + inicio + QStringLiteral(" até ") + fim};

    // Sellers in the order met; names compared without regard to case.
    std::vector<std::pair<QString, Dinheiro>> vendedores;
    // Adds one result row to its seller. The first spelling met is the one kept: "Ana" with 100 in
    // one table and "ANA" with 50 in another become a single "Ana" with 150.
    auto soma = [&](Consulta& q) {
        const QString nome = q.campo(QStringLiteral("vendedor")).comoTexto().left(30);
        auto it = std::find_if(vendedores.begin(), vendedores.end(),
                               [&](const auto& v) { return v.first.compare(nome, Qt::CaseInsensitive) == 0; });
        if (it == vendedores.end()) {
            vendedores.emplace_back(nome, Dinheiro());
            // emplace_back may move the vector's storage and invalidate iterators, so the position
            // is taken again before the sum is touched.
            it = vendedores.end() - 1;
        }
        it->second += ValorCampo(q, "total");
    };
    // The mode "ambos" sets both flags, and a seller's value is then the document sums plus the
    // item sums.
    const bool documentos = modo == u"total" || modo == u"ambos";
    const bool itens = modo != u"total";
    // Each pair names a document table and then its item table; the loop picks the column by the
    // flags above.
    const char* pares[][2] = {{"movihst", "dethst"}, {"oshst", "osdethst"}, {"venda", "vendadet"}, {"os", "osdet"}};
    progresso.maximoEtapa(4);
    for (const auto& par : pares) {
        progresso.passoEtapa();
        if (documentos)
            LeAgrupado(QStringLiteral("select sum(total) as total,vendedor from ") + QLatin1String(par[0]) +
                           QStringLiteral(" where ") + condicao + QStringLiteral(" and tipo=1 and vendedor<>") +
                           Aspas(QString()) + QStringLiteral(" group by vendedor order by total"),
                       progresso, soma);
        if (itens)
            LeAgrupado(QStringLiteral("select sum(total) as total,vendedor from ") + QLatin1String(par[1]) +
                           QStringLiteral(" where ") + condicao + QStringLiteral(" and codigo<>") +
                           Aspas(QStringLiteral("TXSERVICO")) + QStringLiteral(" and tipo=1 and vendedor<>") +
                           Aspas(QString()) + QStringLiteral(" group by vendedor order by total"),
                       progresso, soma);
    }
    // The total must be complete before the first share is computed further down.
    for (const auto& v : vendedores) r.total += v.second;
    // The "order by" of each statement orders that statement alone, so the merged list needs its
    // own sort. Being stable, it leaves sellers with equal values in the order they were met.
    std::stable_sort(vendedores.begin(), vendedores.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    AcumuladorGrafico a;
    for (const auto& [nome, valor] : vendedores) {
        // The key is the lower-case name, in line with the comparison that merged the sellers. The
        // explicit capture of nome is needed because a structured binding cannot be captured by
        // the default [&] before C++20.
        LinhaGrafico& l = a.linha(nome.toLower(), [&, &nome = nome](LinhaGrafico& n, int seq) {
            n.texto(QStringLiteral("recno"), QString::number(seq));
            n.texto(QStringLiteral("custoprincipal"), nome);
        });
        l.define(QStringLiteral("entrada"), valor);
        l.texto(QStringLiteral("percentual"), Parte(valor, r.total));
    }
    a.grava(tabela);
    progresso.fim();
    return r;
}

// ---- invoicing ---------------------------------------------------------------------------------

QString TiposFaturamento(const QStringList& marcados, bool castellany) {
    // The same code stands for different items in the two maps: "0" is a service order in one and
    // "Adesão" in the other, so castellany must match the list the user ticked from.
    static const QMap<QString, QString> normal{{QStringLiteral("Venda"), QStringLiteral("1")},
                                              {QStringLiteral("Ordem de serviço"), QStringLiteral("0")},
                                              {QStringLiteral("Pedido"), QStringLiteral("6")},
                                              {QStringLiteral("Consignação"), QStringLiteral("A")}};
    static const QMap<QString, QString> modulo{{QStringLiteral("Venda"), QStringLiteral("1")},
                                              {QStringLiteral("Adesão"), QStringLiteral("0")},
                                              {QStringLiteral("Desenvolvimento"), QStringLiteral("6")}};
    QString r;
    // An item the chosen map lacks adds an empty text and so drops out. "Venda" and "Pedido" give
    // "16"; the codes are single characters, which lets the invoicing query look for tipo inside
    // this text.
    for (const QString& m : marcados) r += (castellany ? modulo : normal).value(m);
    return r;
}

// Reads the same months twice, once for the year of inicio and once for the year before, and keeps
// both sums side by side per month. The year is taken from inicio alone, so both dates must lie in
// one year.
ResultadoFaturamento CalculaFaturamento(const QString& inicio, const QString& fim, const QString& tipos,
                                        const EmpresasGrafico& empresas, const QString& tabela,
                                        const ProgressoGrafico& progresso) {
    ResultadoFaturamento r;
    // The dates arrive as dd/mm/yyyy: "01/03/2024" gives the year 2024 and the month 3. The day
    // plays no part in the query, which covers whole months.
    r.ano = int(TextoParaInteiro(inicio.mid(6, 4)));
    const int m1 = int(TextoParaInteiro(inicio.mid(3, 2))), m2 = int(TextoParaInteiro(fim.mid(3, 2)));
    r.titulo << QStringLiteral("Faturamento de ") + inicio + QStringLiteral(" até ") + fim;

    // No ticked company counts them all, as the other charts do (an empty
    // condition would be refused by the server).
    QString condicao;
    QStringList siglas;
    for (int i = 0; i < empresas.itens.size(); ++i) {
        if (!empresas.marcados.value(i)) continue;
        siglas << empresas.itens.at(i).left(3);
        condicao += (condicao.isEmpty() ? QStringLiteral("Empresa=") : QStringLiteral(" or Empresa=")) +
                    Aspas(empresas.itens.at(i));
    }
    r.titulo << QStringLiteral("(Emp=") + siglas.join(u',') + u')';

    progresso.maximoEtapa(18);
    QMap<int, std::pair<Dinheiro, Dinheiro>> meses;  // month: (this year, the year before)
    for (int passo = 1; passo <= 2; ++passo) {
        const int ano = passo == 1 ? r.ano : r.ano - 1;
        // Month and year are compared separately so that the second pass only has to change the
        // year. The company list gets parentheses because its parts are joined with "or".
        const QString clausula = QStringLiteral("month(data)>=") + QString::number(m1) + QStringLiteral(" and ") +
                                 QStringLiteral("month(data)<=") + QString::number(m2) + QStringLiteral(" and ") +
                                 QStringLiteral("year(data)=") + QString::number(ano) +
                                 QStringLiteral(" and locate(tipo,") + Aspas(tipos) + QStringLiteral(")>0") +
                                 (condicao.isEmpty() ? QString() : QStringLiteral(" and (") + condicao + u')');
        for (const char* fonte : {"venda", "os", "movihst", "oshst"}) {
            progresso.passoEtapa();
            if (TabelaVazia(QString::fromLatin1(fonte))) continue;
            // Only what reached the receivables ledger of its company counts,
            // archived or not.
            LeAgrupado(QStringLiteral("select month(data) as mes,numero,empresa,total from ") + QLatin1String(fonte) +
                           QStringLiteral(" where ") + clausula,
                       progresso, [&](Consulta& q) {
                           const QString onde = QStringLiteral(" where empresa=") +
                                                Aspas(q.campo(QStringLiteral("empresa")).comoTexto()) +
                                                QStringLiteral(" and documento like ") +
                                                Aspas(q.campo(QStringLiteral("numero")).comoTexto() + u'%');
                           // The archive is asked only when the current ledger does not answer
                           // Sim. The return leaves the lambda, so it skips this one document and
                           // the reading goes on.
                           if (ExisteLinha(QStringLiteral("select recno from recpag") + onde) != Existencia::Sim &&
                               ExisteLinha(QStringLiteral("select recno from hstconta") + onde) != Existencia::Sim)
                               return;
                           // The first document of a month creates its pair with both sums at
                           // zero, so a month met in only one of the years still has a value for
                           // the other. QMap keeps its keys sorted, and the rows below come out in
                           // month order.
                           auto& mes = meses[int(q.campo(QStringLiteral("mes")).comoInteiro())];
                           (passo == 1 ? mes.first : mes.second) += ValorCampo(q, "total");
                       });
            progresso.passoEtapa();
        }
    }
    AcumuladorGrafico a;
    for (auto it = meses.cbegin(); it != meses.cend(); ++it) {
        const QString mes = QString::number(it.key());
        LinhaGrafico& l = a.linha(mes, [&](LinhaGrafico& n, int) {
            n.texto(QStringLiteral("mesano"), mes);
            n.texto(QStringLiteral("custoprincipal"), u'(' + mes + u')');
        });
        l.define(QStringLiteral("Despesas"), it->first);
        l.define(QStringLiteral("ReceitaBruta"), it->second);
        // This column is the difference in money, not in percent: 1250 this year against 1000
        // gives 250. It is negative when the value fell.
        l.define(QStringLiteral("Comissoes"), it->first - it->second);
        r.atual += it->first;
        r.anterior += it->second;
    }
    a.grava(tabela);
    // Without a previous year there is no growth to measure: 0, not a division by zero.
    const double percentual =
        r.anterior == Dinheiro() ? 0.0 : (r.atual.paraDouble() / r.anterior.paraDouble() - 1.0) * 100.0;
    // With 1250 against 1000 the quotient is 1.25, which less 1 and times 100 is 25, shown with
    // two decimals.
    r.crescimento = Dinheiro::deDouble(percentual).texto(2);
    if (!meses.isEmpty())
        r.titulo << QStringLiteral("( ") + QString::number(r.ano) + QStringLiteral(" = ") + r.atual.texto(2) +
                        QStringLiteral("  ") + QString::number(r.ano - 1) + QStringLiteral(" = ") +
                        r.anterior.texto(2) + QStringLiteral(" )") + QStringLiteral("( R$ = ") +
                        (r.atual - r.anterior).texto(2) + QStringLiteral("  ") + r.crescimento +
                        QStringLiteral(" % )");
    progresso.fim();
    return r;
}
