/*
 * Reprices the items of a price table by a signed percentage, by each item's margin over cost or
 * by one percentage over cost, and fills a table from the stock products. Each of the four
 * operations reads its rows into memory with Le, opens an Execucao, writes row by row through
 * executa and ends in conclui, which commits the whole run or rolls it back. A
 * ResultadoTabelaPreco passes through these steps, and a non-empty erro in it is what makes
 * conclui roll back. Small helpers check the header and normalise the sign and percentage texts.
 */
#include "registry/TabelasPreco.h"

#include "core/Conversoes.h"
#include "core/Dinheiro.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/RegistroLog.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "platform/sys/MascaraNumerica.h"

#include <cmath>
#include <vector>

namespace {

QString Q(const QString& texto) { return CitaTextoSql(texto); }

// A statement of a run the server refused: its text for the log, the reason
// for the person (read while the unit is open: its rollback clears it).
void Falha(ResultadoTabelaPreco& r, const ErroBanco& erro) {
    r.erro = erro.mensagem;
    r.motivo = MotivoFalhaBanco(erro);
}

// A run of updates and inserts: every statement or none.
class Execucao {
public:
    explicit Execucao(Conexao& rede) : rede_(rede), t_(rede) {}
    // Has to be asked before the first executa. The failure is logged here because the callers
    // then return without reaching conclui, which does the logging for every later failure.
    bool iniciada(ResultadoTabelaPreco& r) {
        if (t_.iniciada()) return true;
        Falha(r, rede_.erro());
        RegistraLog(QStringLiteral("Tabela de Preço"), r.erro);
        return false;
    }
    // Runs one statement of the unit and counts it. On false, r.erro and falhou_ are set and the
    // caller has to leave its loop, so that conclui rolls back and logs the statement.
    bool executa(const QString& sql, ResultadoTabelaPreco& r) {
        if (!rede_.executa(sql)) {
            Falha(r, rede_.erro());
            falhou_ = sql;
            return false;
        }
        // With replication on, the statement's text is also recorded for synchronisation over the
        // same connection. If that record fails the run fails too, so no price change is kept
        // without its replication record.
        if (ReplicacaoAtiva == QLatin1String("1") &&
            !RegistraSincronia(rede_, QStringLiteral("sql"), QStringLiteral("estoquepreco"), QString(), sql,
                               QString())) {
            r.erro = QStringLiteral("sincronia");
            r.motivo = MotivoFalhaSincronia();
            falhou_ = sql;
            return false;
        }
        ++r.gravadas;
        return true;
    }
    // Commits; a failure is told in the activity log after the rollback, so
    // that the log row survives it.
    ResultadoTabelaPreco& conclui(ResultadoTabelaPreco& r, const QString& operacao) {
        // The reason for a failed commit is taken before desfaz, since the rollback clears the
        // connection's error. In that case falhou_ is still empty and the log row holds the error
        // alone.
        if (r.erro.isEmpty() && !t_.confirma()) Falha(r, rede_.erro());
        if (r.erro.isEmpty()) {
            r.ok = true;
            return r;
        }
        t_.desfaz();
        // Nothing written survives the rollback, so the count returns to zero. The linhas counter
        // keeps its value and tells how many rows had been gone through.
        r.gravadas = 0;
        RegistraLog(operacao, falhou_ + QStringLiteral("\r\n") + r.erro);
        return r;
    }

private:
    Conexao& rede_;
    Transacao t_;
    QString falhou_;
};

// A row read before any write: the writes of a run never move under its reading.
struct Linha {
    // Key for the update of this row; empty when the statement does not select recno, as in the
    // stock import, which only inserts.
    QString recno;
    // Values in the order of the column list given to Le; the operations read them by that
    // position.
    std::vector<QString> valores;
};

bool Le(Conexao& rede, const QString& sql, const std::vector<const char*>& colunas, std::vector<Linha>& linhas,
        ResultadoTabelaPreco& r) {
    Consulta q(&rede);
    q.setSql(sql);
    if (!q.abre()) {
        // Before the run's unit: logged here.
        r.erro = rede.erro().mensagem;
        r.motivo = MotivoFalhaRegistrada(QStringLiteral("Tabela de Preço"), rede.erro(), sql);
        return false;
    }
    for (q.primeiro(); !q.eof(); q.proximo()) {
        Linha l;
        const Campo recno = q.campoSeExiste(u"recno");
        l.recno = recno.valido() ? recno.comoTextoSql() : QString();
        for (const char* c : colunas) {
            const Campo f = q.campoSeExiste(QString::fromLatin1(c));
            // A column absent from the result still adds an empty text, so the positions in
            // valores stay aligned with colunas.
            l.valores.push_back(f.valido() ? f.comoTextoSql() : QString());
        }
        linhas.push_back(std::move(l));
    }
    return true;
}

// A number as the database writes it ("12.5"); empty or null is 0.
Dinheiro Valor(const QString& textoSql) { return Dinheiro::deTextoSql(textoSql).value_or(Dinheiro()); }

// value + value × rate / 100, exact, four decimals kept (nothing rounds a price here).
Dinheiro MaisPercentual(Dinheiro v, Decimal10 taxa) { return v + v.percentual(taxa, Dinheiro::Casas); }

QString UpdatePreco(const QString& recno, Dinheiro preco) {
    return QStringLiteral("update estoquepreco set preco=") + preco.textoSql() + QStringLiteral(" where recno=") + Q(recno);
}

}  // namespace

// Gives the first refusal found, company before table code, with the field it concerns; blanks
// alone count as empty. An empty result means the header is accepted.
RecusaTabelaPreco ConfereCabecalhoPreco(const CabecalhoTabelaPreco& c) {
    if (c.empresa.trimmed().isEmpty())
        return {QStringLiteral(", empresa não pode ficar em branco !!!"), QStringLiteral("Empresa")};
    if (c.tabelaCodigo.trimmed().isEmpty())
        return {QStringLiteral(", código da tabela não pode ficar em branco !!!"), QStringLiteral("TabelaCodigo")};
    return {};
}

// Any text other than "-" becomes "+", an empty one included.
QString SinalAjustePreco(const QString& texto) {
    return texto == u"-" ? QStringLiteral("-") : QStringLiteral("+");
}

// Drops the sign, which travels separately through SinalAjustePreco: an entry of -5 is shown as 5
// with two decimals.
QString PercentualAjustePreco(const QString& texto) {
    return FormataValorMascara(std::fabs(TextoParaFloat(texto)), QStringLiteral("#,##0.00"));
}

// Unlike PercentualAjustePreco, this keeps the sign, so a negative header adjustment yields a
// negative rate.
double AjusteDoCabecalho(const CabecalhoTabelaPreco& c) { return TextoParaFloat(c.ajustePercentual); }

// Filters by table code only, so the items of every company in that table are returned.
QString SqlItensTabelaPreco(const QString& tabelaCodigo) {
    return QStringLiteral("select * from estoquepreco where tabelacodigo=") + Q(tabelaCodigo) +
           QStringLiteral(" and codigo<>") + Q(QString());
}

// Works from the current price, so repeated runs compound: 80 raised by 5 becomes 84, and a second
// run gives 88.20.
ResultadoTabelaPreco AjustaPrecoPercentual(Conexao& rede, const QString& tabelaCodigo, const QString& sinal,
                                           const QString& percentual, const ProgressoTabelaPreco& progresso) {
    ResultadoTabelaPreco r;
    std::vector<Linha> itens;
    if (!Le(rede, SqlItensTabelaPreco(tabelaCodigo), {"preco"}, itens, r)) return r;
    const Decimal10 p = Decimal10::deDouble(std::fabs(TextoParaFloat(percentual)));
    Execucao e(rede);
    if (!e.iniciada(r)) return r;
    for (const Linha& l : itens) {
        const Dinheiro preco = Valor(l.valores[0]);
        // Only "+" raises; any other text lowers, the reverse of the default in SinalAjustePreco,
        // so the sign should be normalised first. With "-" and 5, a price of 80 becomes 76.
        const Dinheiro novo = sinal == u"+" ? MaisPercentual(preco, p) : MaisPercentual(preco, -p);
        // Leaves the loop instead of returning, so that conclui still rolls back and logs.
        if (!e.executa(UpdatePreco(l.recno, novo), r)) break;
        ++r.linhas;
        if (progresso) progresso(r.linhas, int(itens.size()));
    }
    return e.conclui(r, QStringLiteral("Ajuste de preço"));
}

// Sets each price from the product's cost and the item's own margin, ignoring the old price: cost
// 50 with margin 30 gives 65. The inner join leaves out items whose product does not exist in the
// same company.
ResultadoTabelaPreco AjustaPrecoMargem(Conexao& rede, const QString& tabelaCodigo, const ProgressoTabelaPreco& progresso) {
    ResultadoTabelaPreco r;
    std::vector<Linha> itens;
    const QString sql = QStringLiteral("select estoquepreco.recno,estoquepreco.preco,estoquepreco.margemlucro,"
                                       "estoque.precocusto as precocusto from estoquepreco inner join estoque on  "
                                       "estoquepreco.codigo=estoque.codigo and estoquepreco.empresa=estoque.empresa "
                                       "where tabelacodigo=") +
                        Q(tabelaCodigo);
    if (!Le(rede, sql, {"margemlucro", "precocusto"}, itens, r)) return r;
    Execucao e(rede);
    if (!e.iniciada(r)) return r;
    for (const Linha& l : itens) {
        const double margem = l.valores[0].toDouble();
        // Items without a positive margin or without a cost keep their price, yet still count in
        // linhas, so the progress reaches the total.
        if (margem > 0 && !l.valores[1].isEmpty()) {
            const Dinheiro novo = MaisPercentual(Valor(l.valores[1]), Decimal10::deDouble(margem));
            if (!e.executa(UpdatePreco(l.recno, novo), r)) break;
        }
        ++r.linhas;
        if (progresso) progresso(r.linhas, int(itens.size()));
    }
    return e.conclui(r, QStringLiteral("Ajuste de preço"));
}

// Applies one rate to every item's cost, and a negative rate goes below it: cost 100 with -5 gives
// 95. The old price plays no part, so a second run over unchanged costs gives the same prices.
ResultadoTabelaPreco AjustaPrecoCusto(Conexao& rede, const QString& tabelaCodigo, double percentual,
                                      const ProgressoTabelaPreco& progresso) {
    ResultadoTabelaPreco r;
    std::vector<Linha> itens;
    if (!Le(rede, SqlItensTabelaPreco(tabelaCodigo), {"codigo", "empresa"}, itens, r)) return r;
    const Decimal10 p = Decimal10::deDouble(percentual);
    Execucao e(rede);
    if (!e.iniciada(r)) return r;
    for (const Linha& l : itens) {
        // The cost of the item's product in the item's own company; without
        // that product the item keeps its price.
        Consulta q(&rede);
        q.setSql(QStringLiteral("select precocusto from estoque where codigo=") + Q(l.valores[0]) +
                 QStringLiteral(" and empresa=") + Q(l.valores[1]) + QStringLiteral(" limit 1"));
        if (!q.abre()) {
            Falha(r, rede.erro());
            break;
        }
        if (!q.vazio()) {
            const Dinheiro novo = MaisPercentual(Valor(q.campo(u"precocusto").comoTextoSql()), p);
            if (!e.executa(UpdatePreco(l.recno, novo), r)) break;
        }
        ++r.linhas;
        if (progresso) progresso(r.linhas, int(itens.size()));
    }
    return e.conclui(r, QStringLiteral("Ajuste de preço"));
}

// Adds only the company's products that the table lacks; items already there keep their prices, so
// the import can be repeated to pick up new products.
ResultadoTabelaPreco ImportaEstoqueTabelaPreco(Conexao& rede, const QString& empresa, const QString& tabelaCodigo,
                                               const ProgressoTabelaPreco& progresso) {
    ResultadoTabelaPreco r;
    std::vector<Linha> produtos;
    if (!Le(rede,
            QStringLiteral("select empresa,codigo,precovenda,precominimo from estoque where empresa=") + Q(empresa),
            {"empresa", "codigo", "precovenda", "precominimo"}, produtos, r))
        return r;
    Execucao e(rede);
    if (!e.iniciada(r)) return r;
    for (const Linha& l : produtos) {
        const QString existe = QStringLiteral("select recno from estoquepreco where tabelacodigo=") + Q(tabelaCodigo) +
                               QStringLiteral(" and codigo=") + Q(l.valores[1]) + QStringLiteral(" and empresa=") +
                               Q(empresa) + QStringLiteral(" limit 1");
        // Looked up on the run's own connection, so it also sees rows inserted earlier in this
        // run: a product code that occurs twice in the stock is inserted once.
        Consulta q(&rede);
        q.setSql(existe);
        if (!q.abre()) {
            Falha(r, rede.erro());
            break;
        }
        if (q.vazio()) {
            const QString sql = QStringLiteral("insert into estoquepreco (empresa,tabelacodigo,codigo,preco,menorpreco) "
                                               "values (") +
                                Q(l.valores[0]) + u',' + Q(tabelaCodigo) + u',' + Q(l.valores[1]) + u',' +
                                Valor(l.valores[2]).textoSql() + u',' + Valor(l.valores[3]).textoSql() + u')';
            if (!e.executa(sql, r)) break;
        }
        ++r.linhas;
        if (progresso) progresso(r.linhas, int(produtos.size()));
    }
    return e.conclui(r, QStringLiteral("Importação de tabela de preço"));
}
