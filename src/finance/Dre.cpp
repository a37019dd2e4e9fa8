/*
 * Builds a monthly statement of revenue and expenses in three stages that share scratch tables
 * instead of memory. CalculaDre sums `recpag` on the network connection and appends rows to the
 * table TabelaTempDre names; MontaGrid reads only those rows back, so it shows whatever the last
 * calculation left there. The resulting grid feeds the print table, and one of its lines feeds the
 * chart, which goes through `rdegraf`: PreparaGraficoDre must fill it before LeGraficoDre reads
 * it, and DescartaGraficoDre drops it afterwards. The remaining functions build the company
 * conditions and the subtitle, keep each user's company choice in `vendedor`, and map a cell to
 * the entry kinds behind it.
 */
#include "finance/Dre.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "common/RotinasSql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/sys/MascaraNumerica.h"

#include <QDate>
#include <QHash>
#include <QMap>

namespace {

Conexao& Rede() { return FormProceda->ZelvarRede; }
// Connects on first use, so whichever function here runs first opens the scratch database and the
// later ones reuse that connection.
Conexao& Tmp() {
    Conexao& t = FormProceda->Tmp;
    if (!t.conectado()) t.conecta();
    return t;
}

// Padding to fixed widths gives the year-month-day form SQL compares as a date: 2024, 3, 5 becomes
// 2024-03-05, quoted.
QString Dia(int ano, int mes, int dia) {
    return Aspas(QStringLiteral("%1-%2-%3").arg(ano, 4, 10, QLatin1Char('0')).arg(mes, 2, 10, QLatin1Char('0')).arg(dia, 2, 10, QLatin1Char('0')));
}

// One summing query of a month, kind and side, appended to tempdre<n>.
// False after the first insert that failed (the executor showed it): the
// months after it would only repeat the message.
bool IncluirMesAno(const QString& mesAno, const QString& tipo, const QString& selecao, const QString& condicao,
                   const QString& empresas) {
    Consulta q(&Rede());
    // The selection has to yield columns named custoprincipal and valor, which the loop below
    // reads by name. Both conditions are joined with "and", so each must arrive non-empty and
    // already in parentheses where it contains an "or". Entries whose tipolancamento is null drop
    // out together with the 'distribuidor' ones, because in SQL a comparison with null is not
    // true.
    const QString sql = QStringLiteral("select ") + selecao + QStringLiteral(" from recpag where ") + condicao +
                        QStringLiteral(" and ") + empresas +
                        QStringLiteral(" and tipolancamento<>'distribuidor' group by custoprincipal");
    if (!AbreSql(q, Rede(), sql) || !q.ativo()) return true;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        // The characters that once broke this statement are left out of the
        // name, so such names meet the clean one on one line.
        const QString centro = TiraCaracteresSql(q.campo(u"custoprincipal").comoTexto());
        // Only the first character of the kind is stored: "1 receita" becomes 1 and "2 despesa"
        // becomes 2, the code MontaGrid uses to pick the side. Two centres that become equal once
        // cleaned are written as two rows here and added together when the grid is built.
        if (!ExecutaSqlTmpLocal(QStringLiteral("insert into ") + TabelaTempDre +
                                    QStringLiteral(" (MesAno,tipo,CustoPrincipal,Valor)   VALUES (") + Aspas(mesAno) +
                                    u',' + Aspas(tipo.left(1)) + u',' + Aspas(centro) + u',' +
                                    FloatSql(q.campo(u"valor").comoReal()) + u')',
                                true, true))
            return false;
    }
    return true;
}

}  // namespace

// The result is pasted after an "and", so every form comes in its own parentheses. With A and B
// ticked out of five it is (empresa='A' or empresa='B'); without the parentheses the "or" would
// let B's entries past the date and kind conditions. The empty list is tested first, so it selects
// nothing even when the total is zero.
QString CondicaoEmpresasDre(const QStringList& marcadas, int totalEmpresas) {
    if (marcadas.isEmpty()) return QStringLiteral("(empresa=") + Aspas(QStringLiteral("#nenhuma empresa#")) + u')';
    if (marcadas.size() >= totalEmpresas) return QStringLiteral("(empresa<>") + Aspas(QString()) + u')';
    QStringList partes;
    for (const QString& e : marcadas) partes << QStringLiteral("empresa=") + Aspas(e);
    return u'(' + partes.join(QStringLiteral(" or ")) + u')';
}

bool CalculaDre(const QString& inicio, const QString& fim, const QString& condicaoReceita,
                const QString& condicaoDespesa, const QDate& hoje, const std::function<void(const QString&)>& aviso) {
    {
        Consulta q(&Tmp());
        AbreSql(q, Tmp(), QStringLiteral("select * from ") + TabelaTempDre + QStringLiteral(" limit 0,0"));
    }
    // Rows of the last run left in the table would be summed into this one.
    if (!ExecutaSqlTmpLocal(QStringLiteral("delete from ") + TabelaTempDre, false, true)) {
        Mensagem(UsuarioLogado + QStringLiteral(", não foi possível limpar a tabela de trabalho do DRE."),
                 QStringLiteral("Atenção"));
        return false;
    }
    const QDate de = TextoParaData(inicio), ate = TextoParaData(fim);
    // Only year and month are kept from the two dates. A period from 20 January to 5 March
    // therefore covers all of January, February and March.
    int ano = de.year(), mes = de.month();
    const int anoFim = ate.year(), mesFim = ate.month();
    do {
        // Year first and zero-padded, so that sorting the text also sorts by time: 2023/12 comes
        // before 2024/01. MontaGrid relies on this for its column order.
        const QString mesAno = QStringLiteral("%1/%2").arg(ano, 4, 10, QLatin1Char('0')).arg(mes, 2, 10, QLatin1Char('0'));
        const QString receita = QStringLiteral("1 receita"), despesa = QStringLiteral("2 despesa");
        const QString real = QStringLiteral("custoprincipal,sum(valorreal) as valor");
        const QString previsto = QStringLiteral("custoprincipal,sum(valorprevisto) as valor");
        // On 10 March the paid range is the 1st to the 10th and the due range the 10th to the
        // 31st. Today lies in both, yet no entry counts twice, because the paid queries and the
        // due queries ask for different values of tipo.
        if (ano == hoje.year() && mes == hoje.month()) {
            const int d = hoje.day(), l = hoje.daysInMonth();
            const QString pago = QStringLiteral("(Datapagamento>=") + Dia(ano, mes, 1) + QStringLiteral(" and ") +
                                 QStringLiteral("Datapagamento<=") + Dia(ano, mes, d) + QStringLiteral(") and ");
            const QString vence = QStringLiteral("(Datavencimento>=") + Dia(ano, mes, d) + QStringLiteral(" and ") +
                                  QStringLiteral("Datavencimento<=") + Dia(ano, mes, l) + QStringLiteral(") and ");
            // Paid entries are summed by valorreal and open ones by valorprevisto. Kinds 4 and 2
            // are the paid and open revenue, 3 or 6 and 1 or 5 the paid and open expenses;
            // AcessoFinanceiroDre uses the same grouping and has to change with it. A false result
            // ends the run at once, and the rows already written stay in the table.
            if (!IncluirMesAno(mesAno, receita, real, pago + QStringLiteral("(tipo=4)"), condicaoReceita)) return false;
            if (!IncluirMesAno(mesAno, receita, previsto, vence + QStringLiteral("(tipo=2)"), condicaoReceita))
                return false;
            if (!IncluirMesAno(mesAno, despesa, real, pago + QStringLiteral("(tipo=3 or tipo=6)"), condicaoDespesa))
                return false;
            if (!IncluirMesAno(mesAno, despesa, previsto, vence + QStringLiteral("(tipo=1 or tipo=5)"),
                               condicaoDespesa))
                return false;
        } else {
            // Any other month, past or future, is taken whole, with no cut at today. Entries still
            // open that fell due in a past month thus count at their expected amount, beside those
            // paid in that month.
            const QString m = Aspas(QString::number(mes)), a = Aspas(QString::number(ano));
            const QString vence = QStringLiteral("(month(datavencimento)=") + m + QStringLiteral(" and ") +
                                  QStringLiteral("Year(datavencimento)=") + a + QStringLiteral(") and ");
            const QString pago = QStringLiteral("(month(datapagamento)=") + m + QStringLiteral(" and ") +
                                 QStringLiteral("Year(Datapagamento)=") + a + QStringLiteral(") and ");
            if (!IncluirMesAno(mesAno, receita, previsto, vence + QStringLiteral("(tipo=2)"), condicaoReceita))
                return false;
            if (!IncluirMesAno(mesAno, receita, real, pago + QStringLiteral("(tipo=4)"), condicaoReceita)) return false;
            if (!IncluirMesAno(mesAno, despesa, previsto, vence + QStringLiteral("(tipo=1 or tipo=5)"),
                               condicaoDespesa))
                return false;
            if (!IncluirMesAno(mesAno, despesa, real, pago + QStringLiteral("(tipo=3 or tipo=6)"), condicaoDespesa))
                return false;
        }
        // December rolls over to January of the next year, and the loop condition compares years
        // before months. From 2023/11 to 2024/02 the passes are 11, 12, 1 and 2; comparing the
        // months alone would stop after the first, since 12 is greater than 2.
        if (++mes > 12) {
            mes = 1;
            ++ano;
        }
        if (aviso) aviso(QStringLiteral("%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano));
    } while (ano < anoFim || (ano == anoFim && mes <= mesFim));
    return true;
}

QString ValorDre(double v) { return FormataValorMascara(v, QStringLiteral("#,##0.00")); }

GradeDre MontaGrid() {
    GradeDre g;
    Consulta q(&Tmp());
    // A failed query gives a grid with no lines at all. An empty table still gives three: both
    // subtotals and the balance, without month cells and with a total of zero.
    if (!AbreSql(q, Tmp(), QStringLiteral("select mesano from ") + TabelaTempDre +
                               QStringLiteral(" group by mesano order by mesano")) ||
        !q.ativo())
        return g;
    for (q.primeiro(); !q.eof(); q.proximo()) g.meses << q.campo(0).comoTexto();
    const int k = int(g.meses.size());

    // Per kind, the centres in order (one line for names equal but for case).
    QMap<QString, LinhaDre> linhas[2];
    Consulta v(&Tmp());
    if (AbreSql(v, Tmp(), QStringLiteral("select tipo,custoprincipal,mesano,sum(valor) as valor from ") + TabelaTempDre +
                              QStringLiteral(" group by tipo,custoprincipal,mesano order by tipo,custoprincipal")) &&
        v.ativo()) {
        for (v.primeiro(); !v.eof(); v.proximo()) {
            const int lado = v.campo(u"tipo").comoTexto() == u"2" ? 1 : 0;
            const QString centro = v.campo(u"custoprincipal").comoTexto();
            // The key decides both merging and order, since QMap walks its keys sorted. "Aluguel"
            // and "ALUGUEL " meet under one key, and the line keeps the spelling of the first row
            // read.
            const QString chave = Maiusculo(centro.trimmed());
            auto it = linhas[lado].find(chave);
            if (it == linhas[lado].end()) {
                LinhaDre l;
                l.tipo = lado ? LinhaDre::Tipo::Despesa : LinhaDre::Tipo::Receita;
                l.centro = centro.trimmed();
                l.rotulo = (lado ? QStringLiteral("  (-) ") : QStringLiteral("  (+) ")) + PrimeiraMaiuscula(l.centro);
                // Every cell starts absent, which the grid can tell apart from an amount of zero.
                l.valores.resize(k);
                it = linhas[lado].insert(chave, l);
            }
            const int c = int(g.meses.indexOf(v.campo(u"mesano").comoTexto()));
            // A month the first query did not list has no column, and indexing with -1 would be
            // out of bounds.
            if (c < 0) continue;
            // Adds instead of assigning, because names merged under one key can bring several rows
            // for the same month: 100 and then 50 must give 150.
            it->valores[c] = it->valores[c].value_or(0) + v.campo(u"valor").comoReal();
        }
    }
    LinhaDre sub[2];
    // Revenue comes first, then expenses, each side closed by its subtotal, and the balance is
    // appended last.
    for (int lado = 0; lado < 2; ++lado) {
        sub[lado].tipo = lado ? LinhaDre::Tipo::SubDespesa : LinhaDre::Tipo::SubReceita;
        sub[lado].rotulo = lado ? QStringLiteral("  (-) Sub Total ") : QStringLiteral("  (+) Sub Total ");
        sub[lado].valores.resize(k);
        for (const LinhaDre& l : linhas[lado]) {
            g.linhas << l;
            // Absent cells are skipped, so a subtotal cell stays absent when no centre of that
            // side has an amount in the month.
            for (int c = 0; c < k; ++c)
                if (l.valores[c]) sub[lado].valores[c] = sub[lado].valores[c].value_or(0) + *l.valores[c];
        }
        g.linhas << sub[lado];
    }
    LinhaDre saldo;
    saldo.tipo = LinhaDre::Tipo::Saldo;
    saldo.rotulo = QStringLiteral("  Saldo ");
    saldo.valores.resize(k);
    // Unlike the subtotals, the balance has a number in every month: revenue of 500 and expenses
    // of 320 give 180, and a missing side counts as zero.
    for (int c = 0; c < k; ++c) saldo.valores[c] = sub[0].valores[c].value_or(0) - sub[1].valores[c].value_or(0);
    g.linhas << saldo;
    // Runs after all lines are in place, so the subtotals and the balance get their total column
    // in the same way, from their own cells.
    for (LinhaDre& l : g.linhas) {
        l.total = 0;
        for (const auto& c : l.valores) l.total += c.value_or(0);
    }
    return g;
}

bool PreparaGraficoDre(const LinhaDre& linha) {
    // A table that is not there is what the drop wants; the create below
    // tells the user when the name is still taken.
    (void)ExecutaSqlTmpLocal(QStringLiteral("drop table if exists rdegraf"), false, true);
    if (!ExecutaSqlTmpLocal(
            QStringLiteral("create table rdegraf (recno varchar(5), total double(16,2),media double(16,2))"), true,
            true))
        return false;
    double soma = 0;
    const int k = int(linha.valores.size());
    for (int c = 0; c < k; ++c) {
        // An absent month is written as zero and still counts in the average, keeping one row per
        // grid column: 300, absent and 300 average 200.
        const double v = linha.valores[c].value_or(0);
        soma += v;
        // The row number is text, padded to three digits so that LeGraficoDre's "order by recno"
        // follows the months; unpadded, "10" would sort before "2".
        if (!ExecutaSqlTmpLocal(QStringLiteral("insert into rdegraf (recno, media, total)  VALUES (") +
                                    Aspas(QStringLiteral("%1").arg(c + 1, 3, 10, QLatin1Char('0'))) +
                                    QStringLiteral(",0,") + FloatSql(v) + u')',
                                true, true))
            return false;
    }
    // Shown by the executor; the chart then draws without its average line.
    (void)ExecutaSqlTmpLocal(QStringLiteral("update rdegraf set media=") + FloatSql(k ? soma / k : 0), true, true);
    return true;
}

DadosGraficoDre LeGraficoDre() {
    DadosGraficoDre d;
    Consulta q(&Tmp());
    if (!AbreSql(q, Tmp(), QStringLiteral("select * from rdegraf order by recno")) || !q.ativo()) return d;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        d.rotulos << q.campo(u"recno").comoTexto();
        d.totais << q.campo(u"total").comoReal();
        d.total += d.totais.last();
    }
    // Recomputed from the rows read, not taken from the media column, so it does not depend on
    // that column having been updated. The test avoids dividing by zero when there are no rows.
    d.media = d.totais.isEmpty() ? 0 : d.total / d.totais.size();
    return d;
}

void DescartaGraficoDre() {
    // Clean-up of a scratch table on the private scratch database: one left
    // behind is dropped again by the next chart.
    (void)ExecutaSqlTmpLocal(QStringLiteral("drop table if exists rdegraf"), false, true);
}

QString SubtituloDre(const QString& inicio, const QString& fim, const QStringList& despesa, const QStringList& receita) {
    QString s = QStringLiteral("período de ") + inicio + QStringLiteral(" até ") + fim;
    // The separators appear only between parts that exist. With companies A and B for expenses and
    // C for revenue, the tail is " | empresas despesa(A,B) | empresas receita(C)"; with neither
    // side filled the period stands alone.
    if (!despesa.isEmpty() || !receita.isEmpty()) {
        s += QStringLiteral(" | ");
        if (!despesa.isEmpty()) s += QStringLiteral("empresas despesa(") + despesa.join(u',') + u')';
        if (!receita.isEmpty())
            s += (despesa.isEmpty() ? QString() : QStringLiteral(" | ")) + QStringLiteral("empresas receita(") +
                 receita.join(u',') + u')';
    }
    return s;
}

QString PreparaImpressaoDre(const GradeDre& grade) {
    // The print table has twelve month columns and one total column, so a longer period is turned
    // away before any table is created.
    if (grade.meses.size() > 12) return {};
    const QString nome = NomeTabelaTmp();
    // A fresh name: the drop only clears a leftover, the create tells.
    (void)ExecutaSqlTmpLocal(QStringLiteral("DROP TABLE IF EXISTS ") + nome, false, true);
    // Each failure is shown by the executor; an empty name tells the caller
    // there is nothing to print.
    if (!ExecutaSqlTmpLocal(QStringLiteral("create table ") + nome +
                                QStringLiteral("(recno int(11) NOT NULL auto_increment,primary key (recno) )"),
                            true, true) ||
        !ExecutaSqlTmpLocal(QStringLiteral("ALTER TABLE ") + nome + QStringLiteral(" add indice varchar(30)"), true,
                            true))
        return {};
    // All twelve columns are created even for a shorter period, because every insert below names
    // the full column list. They are text, since the cells arrive already formatted.
    for (int i = 1; i <= 12; ++i)
        if (!ExecutaSqlTmpLocal(QStringLiteral("ALTER TABLE ") + nome + QStringLiteral(" ADD ref") +
                                    QString::number(i) + QStringLiteral(" varchar(30)"),
                                true, true))
            return {};
    if (!ExecutaSqlTmpLocal(QStringLiteral("ALTER TABLE ") + nome + QStringLiteral(" ADD total varchar(30)"), true,
                            true))
        return {};

    QStringList colunas{QStringLiteral("indice")};
    for (int i = 1; i <= 12; ++i) colunas << QStringLiteral("ref") + QString::number(i);
    colunas << QStringLiteral("total");
    const QString lista = u'(' + colunas.join(u',') + u')';
    // Grid columns 1..13: the months, then the total column.
    QStringList titulos;
    const int k = int(grade.meses.size());
    // The total directly follows the last month, wherever that falls. With three months, positions
    // 1 to 3 hold the months, 4 the total and 5 to 13 blanks, so the sum lands in ref4; only with
    // twelve months does it land in the column named total.
    for (int c = 1; c <= 13; ++c)
        titulos << (c <= k ? grade.meses[c - 1] : c == k + 1 ? QStringLiteral("  Total ") : QString());
    // One label plus thirteen titles makes fourteen values, which must match the fourteen names in
    // the column list.
    QStringList valores{Aspas(QStringLiteral("Ano/Mês"))};
    for (const QString& t : titulos) valores << Aspas(t);
    if (!ExecutaSqlTmpLocal(QStringLiteral("insert into ") + nome + u' ' + lista + QStringLiteral(" value(") +
                                valores.join(u',') + QStringLiteral(");"),
                            true, true))
        return {};
    // Inserted in grid order, so the automatic recno reproduces that order when the table is read
    // by it.
    for (const LinhaDre& l : grade.linhas) {
        QStringList v{Aspas(l.rotulo.trimmed())};
        for (int c = 1; c <= 13; ++c) {
            // Absent cells are printed as a zero amount, so the difference the grid keeps between
            // absent and zero is lost on paper.
            if (c <= k) v << Aspas(ValorDre(l.valores[c - 1].value_or(0)));
            else if (c == k + 1) v << Aspas(ValorDre(l.total));
            else v << Aspas(QString());
        }
        if (!ExecutaSqlTmpLocal(QStringLiteral("insert into ") + nome + u' ' + lista + QStringLiteral(" value(") +
                                    v.join(u',') + QStringLiteral(");"),
                                true, true))
            return {};
    }
    return nome;
}

EscolhaEmpresasDre LeEscolhaEmpresasDre() {
    EscolhaEmpresasDre e;
    Consulta q(&Rede());
    if (AbreSql(q, Rede(), QStringLiteral("select RdeEmpresaDespesa,RdeEmpresaReceita from vendedor where id_vendedor=") +
                               Aspas(IdUsuarioLogado)) &&
        q.ativo() && !q.vazio()) {
        // Read by position, so the order of the columns in the select matters: swapping them would
        // swap the two sides. If the user's row is not found, both texts stay empty.
        e.despesa = q.campo(0).comoTexto();
        e.receita = q.campo(1).comoTexto();
    }
    return e;
}

bool GravaEscolhaEmpresasDre(const QStringList& despesa, const QStringList& receita) {
    // The two sides are saved by separate updates, and the second runs even when the first fails.
    // A false result can therefore mean that one side was stored and the other was not.
    const bool a = ExecutaSql(QStringLiteral("update vendedor set rdeempresadespesa=") + Aspas(despesa.join(u'\n')) +
                                  QStringLiteral(" where id_vendedor=") + Aspas(IdUsuarioLogado),
                              nullptr, true);
    const bool b = ExecutaSql(QStringLiteral("update vendedor set rdeempresareceita=") + Aspas(receita.join(u'\n')) +
                                  QStringLiteral(" where id_vendedor=") + Aspas(IdUsuarioLogado),
                              nullptr, true);
    return a && b;
}

AcessoDre AcessoFinanceiroDre(bool receita, int ano, int mes, int anoAtual, int mesAtual) {
    // Compares month numbers within the current or a later year. From 2024/06, the month 2024/09
    // counts as future, while 2025/02 does not, since 2 is below 6; that case reaches the last
    // return of its side, which lists open and paid kinds together.
    const bool futuro = mesAtual < mes && ano >= anoAtual;
    if (receita) {
        // Each digit of the last text is one value of tipo, as in CalculaDre: "2" is open revenue,
        // "24" open and paid.
        if (futuro) return {QStringLiteral("CprVerReceber"), QStringLiteral(" financeiro a rebeber !!!"), QStringLiteral("2")};
        if (ano <= anoAtual) return {QStringLiteral("CprVerRecebido"), QStringLiteral(" financeiro recebido !!!"), QStringLiteral("4")};
        return {QStringLiteral("CprVerRecebido"), QStringLiteral(" financeiro a recebido !!!"), QStringLiteral("24")};
    }
    if (futuro) return {QStringLiteral("CprVerPagar"), QStringLiteral(" financeiro a pagar !!!"), QStringLiteral("15")};
    if (ano <= anoAtual) return {QStringLiteral("CprVerPago"), QStringLiteral(" financeiro pago !!!"), QStringLiteral("36")};
    return {QStringLiteral("CprVerPago"), QStringLiteral(" financeiro pago !!!"), QStringLiteral("1356")};
}
