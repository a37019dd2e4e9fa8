/*
 * Builds the customer-side pages over the network tables: instalment booklets, statement values,
 * payment punctuality, purchase history and invoices. Some functions only return a statement, a
 * value or a label, while the larger ones read through `FormProceda->ZelvarRede` and write rows
 * into scratch tables. The history clears its scratch tables, inserts a row per document, then
 * hangs item lines and payments on that row through its `recno`. Scratch tables named with
 * `NumeroMaquina` must be the same in `MontaHistoricoCompras` and `AdicionaPagamento`, since one
 * inserts the row that the other updates.
 */
#include "customers/PaginasVida.h"

#include "common/RotinasSql.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Numeros.h"
#include "core/Proceda.h"
#include "core/RotinasBanco.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

namespace Vida {

namespace {

// An invalid date reaches `DataSql` as empty text. Callers paste the result straight into a
// statement without `Aspas`, unlike the other texts.
QString DataSqlDe(const QDate& d) { return DataSql(d.isValid() ? DataParaTexto(d) : QString()); }

// The document itself or one of its instalments, never a longer number that
// merely begins with it.
QString DocumentoOuParcelas(const QString& coluna, const QString& numero) {
    // The outer parentheses keep the `or` inside the caller's chain of `and` conditions; without
    // them a matching instalment of another customer would come through. For number 12 the result
    // accepts "12" and "12-1" but not "123".
    return u'(' + coluna + u'=' + Aspas(numero) + QStringLiteral(" or ") + coluna + QStringLiteral(" like ") +
           Aspas(numero + QStringLiteral("-%")) + u')';
}

}  // namespace

// Cuts at the first "-F": "1052-F2" gives "1052". A document without that mark gives an empty
// text, which `SqlCarne` takes as no sale to filter by.
QString VendaDoDocumento(const QString& documento) {
    const int i = documento.indexOf(QStringLiteral("-F"));
    return i < 0 ? QString() : documento.left(i);
}

// Selects the customer's `Tipo=2` rows of one document date, earliest due date first. A blank
// `venda` leaves the document condition out, so the instalments of every sale issued that day come
// together.
QString SqlCarne(const QString& cliente, const QString& venda, const QDate& emissao) {
    QString sql = QStringLiteral("select * from recpag where Cliente=") + Aspas(cliente) + QStringLiteral(" and Tipo=2 ");
    if (!venda.trimmed().isEmpty()) sql += QStringLiteral(" and ") + DocumentoOuParcelas(QStringLiteral("documento"), venda);
    return sql + QStringLiteral(" and DataDocumento=") + DataSqlDe(emissao) + QStringLiteral(" order by DataVencimento");
}

// Reads the rows carrying the mark 'C' whatever the customer; `ConsomeMarcasCarne` removes that
// same mark afterwards. The parentheses matter because `and` binds tighter than `or`: without them
// unmarked rows of tipo 2 would be listed too.
QString SqlCarneMarcado() {
    return QStringLiteral("select * from recpag where (tipo=2 or tipo=8) and Anexado='C' order by DataVencimento");
}

// Clears the mark only on the given rows, so one marked after the list was read stays for the next
// run. The `anexado='C'` condition also leaves alone a row whose mark has meanwhile changed to
// something else.
bool ConsomeMarcasCarne(const QStringList& recnos) {
    // Nothing to clear counts as success; an empty `in ()` would not be a valid statement.
    if (recnos.isEmpty()) return true;
    QStringList lista;
    for (const QString& r : recnos) lista << Aspas(r);
    return ExecutaSqlSemReplicacao(QStringLiteral("update recpag set anexado='' where anexado='C' and recno in (") +
                                       lista.join(u',') + u')',
                                   FormProceda ? &FormProceda->ZelvarRede : nullptr);
}

// Refills `impcarne` with two coupons to a row and returns the rows written, or -1 when the table
// could not be cleared. A failed insert is not counted and does not stop the rest, so a caller
// expecting (coupons + 1) / 2 rows can tell that some are absent. No coupons gives 0 and an empty
// table.
int GravaImpCarne(const std::vector<CupomCarne>& cupons) {
    if (!LimpaTabelaTmp(QStringLiteral("impcarne"), QStringLiteral("local"))) return -1;
    int linhas = 0;
    for (size_t i = 0; i < cupons.size(); i += 2) {
        QStringList colunas, valores;
        for (int par = 0; par < 2; ++par) {
            // With an odd number of coupons the last row has no second one: three coupons make two
            // rows, the second naming only the columns of slots 1 and 2.
            if (i + par >= cupons.size()) break;
            const CupomCarne& c = cupons[i + par];
            // Two coupons of the same instalment: slots 1-2, then 3-4.
            for (int via = 1; via <= 2; ++via) {
                // Slot number within the row: the first coupon (`par` 0) gets 1 and 2, the second
                // (`par` 1) gets 3 and 4. It is the suffix of the column names, as in `cli3`.
                const QString n = QString::number(par * 2 + via);
                colunas << QStringLiteral("cli") + n << QStringLiteral("end") + n << QStringLiteral("emi") + n
                        << QStringLiteral("ven") + n << QStringLiteral("doc") + n << QStringLiteral("val") + n
                        << QStringLiteral("tot") + n;
                // The values must follow the order in which the columns were added just above,
                // because the two lists are joined separately and matched only by position.
                valores << Aspas(c.cliente) << Aspas(c.endereco) << DataSqlDe(c.emissao) << DataSqlDe(c.vencimento)
                        << Aspas(c.documento) << Aspas(c.valor.textoSql()) << Aspas(c.total.textoSql());
            }
        }
        if (ExecutaSqlLocal(QStringLiteral("insert into impcarne (") + colunas.join(u',') + QStringLiteral(") values (") +
                            valores.join(u',') + u')'))
            ++linhas;
    }
    return linhas;
}

// The value of an instalment as of `hoje`. Overdue, it gains the `multa` share once and the
// `juros` share for each day late: shares of 2.00 and 0.10 at ten days make 100.00 into 103.00.
// With `projetar`, one not yet overdue, or without a due date, gains the `multa` share alone.
Dinheiro ValorExtrato(Dinheiro valor, const Decimal10& multa, const Decimal10& juros, const QDate& vencimento,
                      const QDate& hoje, bool projetar) {
    const bool taxas = multa > Decimal10() || juros > Decimal10();
    // The comparison is strict, so an instalment due today is not late. Rounding to 2 comes once,
    // after the daily share has been multiplied, so that a rounding difference is not repeated for
    // each day.
    if (taxas && vencimento.isValid() && vencimento < hoje)
        return (valor + valor.percentual(multa, 4) + valor.percentual(juros, 4) * vencimento.daysTo(hoje)).arredondado(2);
    if (projetar && (!vencimento.isValid() || vencimento >= hoje)) return (valor + valor.percentual(multa, 4)).arredondado(2);
    return valor;
}

// Labels a payment by its distance in days from the due date: three days early gives "Ótimo" with
// 3, the same day "Pontual" with 0, three days after "Atraso" with 3. Either date missing gives an
// empty text. The labels are blank-padded to one width so that the numbers line up.
QString SituacaoPago(const QDate& pagamento, const QDate& vencimento) {
    if (!pagamento.isValid() || !vencimento.isValid()) return QString();
    const qint64 d = vencimento.daysTo(pagamento);
    if (d < 0) return QStringLiteral("Ótimo   = ") + ZerosEsquerda(-d, 4);
    if (d == 0) return QStringLiteral("Pontual = ") + ZerosEsquerda(0, 4);
    return QStringLiteral("Atraso  = ") + ZerosEsquerda(d, 4);
}

// Looks for the words that `SituacaoPago` writes, so a change of wording there must be made here
// too. A text with none of them, such as the empty one of an unpaid instalment, gets the last
// pair.
CoresPago CoresDaSituacaoPago(const QString& situacao) {
    if (situacao.contains(QStringLiteral("Ótimo"))) return {0x00FFFF00, 0x00000000};
    if (situacao.contains(QStringLiteral("Pontual"))) return {0x0000FF00, 0x00000000};
    if (situacao.contains(QStringLiteral("Atraso"))) return {0x00FFFFFF, 0x000000FF};
    return {0x00FFFFFF, 0x00000000};
}

// Copies a document's payments into `recetmp` and adds their values to the totals of the `sangria`
// row `idSangria`, which the caller must already have inserted. False means that a query or a
// scratch write failed; rows written before that remain. Finding no payment is a success.
bool AdicionaPagamento(const QString& cliente, const QString& numero, const QString& nf, const QString& empresa,
                       const QString& tipoMovimento, const QString& idSangria) {
    if (!FormProceda) return true;
    Conexao& rede = FormProceda->ZelvarRede;
    // Both account tables are asked with the same columns and conditions; only the table and the
    // order differ. With an `nf`, payments filed under either number are accepted.
    const auto sql = [&](const QString& tabela, const QString& ordem) {
        QString s = QStringLiteral("select recno,Datapagamento,valorreal,formapagamento,clienteconta,datavencimento,"
                                   "valorprevisto from ") +
                    tabela + QStringLiteral(" where Cliente=") + Aspas(cliente) + QStringLiteral(" and Empresa=") +
                    Aspas(empresa) + QStringLiteral(" and ");
        if (nf.trimmed().isEmpty()) s += DocumentoOuParcelas(QStringLiteral("Documento"), numero);
        else
            s += u'(' + DocumentoOuParcelas(QStringLiteral("Documento"), numero) + QStringLiteral(" or ") +
                 DocumentoOuParcelas(QStringLiteral("Documento"), nf) + u')';
        return s + QStringLiteral(" order by ") + ordem;
    };
    Consulta q(&rede);
    QString texto = sql(QStringLiteral("recpag"), QStringLiteral("datavencimento"));
    q.setSql(texto);
    if (!q.abre()) return false;
    // The history table is consulted only when `recpag` has no row for the document, so the two
    // are never mixed. `texto` is replaced along with the query because the statement in use is
    // passed on to `ValorComTaxaAdministracao` below.
    if (q.vazio()) {
        texto = sql(QStringLiteral("hstconta"), QStringLiteral("datapagamento"));
        q.setSql(texto);
        if (!q.abre()) return false;
    }
    // A blank `numero` goes on only for the movement kinds listed here; a filled one goes on for
    // any kind. The separate test for empty is needed because `contains` answers true for an empty
    // text.
    if (!(QStringLiteral("012346").contains(tipoMovimento.trimmed()) && !tipoMovimento.trimmed().isEmpty()) &&
        numero.trimmed().isEmpty())
        return true;
    const QString maquina = NumeroMaquina;
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const QString forma = q.campo(u"formapagamento").comoTexto(), recno = q.campo(u"recno").comoTexto();
        const double previsto =
            ValorComTaxaAdministracao(forma, QStringLiteral("rede"), recno, texto, q.campo(u"valorprevisto").comoReal());
        const QDate pagamento = q.campo(u"Datapagamento").comoData();
        // An unpaid instalment counts 0 in the running total, yet its `VALORREAL` is stored as
        // null, which keeps it apart from a payment of zero.
        const double real = pagamento.isValid() ? ValorComTaxaAdministracao(forma, QStringLiteral("rede"), recno, texto,
                                                                            q.campo(u"valorreal").comoReal())
                                                : 0.0;
        if (!ExecutaSqlTmpLocal(QStringLiteral("insert into recetmp (custoprincipal,formapagamento,clienteconta,DATA,"
                                               "VALORPREVISTO,DATAPAGAMENTO,VALORREAL) values (") +
                                QStringList{Aspas(numero), Aspas(forma), Aspas(q.campo(u"clienteconta").comoTexto()),
                                            DataSqlDe(q.campo(u"datavencimento").comoData()), Aspas(FloatSql(previsto)),
                                            DataSqlDe(pagamento),
                                            pagamento.isValid() ? Aspas(FloatSql(real)) : QStringLiteral("null")}
                                    .join(u',') +
                                u')'))
            return false;
        // A total still null is taken as 0 first, since in SQL null plus a number stays null and
        // the sum would never start.
        if (!ExecutaSqlTmpLocal(QStringLiteral("update sangria") + maquina +
                                QStringLiteral(" set TotalPagamentosPrevisto=ifnull(TotalPagamentosPrevisto,0)+") +
                                FloatSql(previsto) +
                                QStringLiteral(",TotalPagamentosRealizado=ifnull(TotalPagamentosRealizado,0)+") +
                                FloatSql(real) + QStringLiteral(" where recno=") + Aspas(idSangria)))
            return false;
    }
    return true;
}

// Gathers a customer's documents between the two dates, both included, into the scratch tables and
// sums them by kind in the returned summary. An early return hands back what was summed so far
// without setting `completo`, so the caller must check that field before using the tables.
ResumoHistorico MontaHistoricoCompras(const QString& cliente, const QDate& inicio, const QDate& fim) {
    ResumoHistorico r;
    if (!FormProceda) return r;
    Conexao& rede = FormProceda->ZelvarRede;
    Conexao& tmp = FormProceda->Tmp;
    const QString sangria = QStringLiteral("sangria") + NumeroMaquina;
    // All three tables are emptied before anything is read, otherwise the documents of the
    // previous customer would be listed with this one's.
    if (!LimpaTabelaTmp(sangria, QStringLiteral("tmp")) ||
        !LimpaTabelaTmp(QStringLiteral("moviment"), QStringLiteral("tmp")) ||
        !LimpaTabelaTmp(QStringLiteral("recetmp"), QStringLiteral("tmp")))
        return r;
    const QString periodo = QStringLiteral(" and Data>=") + DataSqlDe(inicio) + QStringLiteral(" and Data<=") + DataSqlDe(fim);
    const auto existe = [&](const char* t) {
        return TabelaExiste(rede, QStringLiteral("select * from ") + QString::fromLatin1(t) + QStringLiteral(" limit 0"));
    };
    // A column that the table lacks reads as 0, and as an empty text in `texto` below, which lets
    // the same code run over tables with different columns.
    const auto real = [](const Consulta& q, const char* c) {
        const Campo f = q.campoSeExiste(QString::fromLatin1(c));
        return f.valido() ? f.comoReal() : 0.0;
    };
    const auto texto = [](const Consulta& q, const char* c) {
        const Campo f = q.campoSeExiste(QString::fromLatin1(c));
        return f.valido() ? f.comoTexto() : QString();
    };

    if (existe("radiog")) {
        Consulta q(&rede);
        q.setSql(QStringLiteral("select tipo,total,numero,cliente,data,descontototal,dentista,empresa from radiog where "
                                "Cliente=") +
                 Aspas(cliente) + periodo);
        if (q.abre()) {
            for (q.primeiro(); !q.eof(); q.proximo()) {
                const QString tipo = texto(q, "tipo").trimmed(), numero = texto(q, "numero");
                const Dinheiro total = Dinheiro::deDouble(real(q, "total"));
                // Only tipos 1 and 2 enter the sums; a row of another tipo is still listed and
                // counted in `documentos`.
                if (tipo == u"1") r.orcamento += total;
                else if (tipo == u"2") r.tratamento += total;
                if (!ExecutaSqlTmpLocal(QStringLiteral("insert into ") + sangria +
                                        QStringLiteral(" (documento,cliente,data,descontos,total,vendedor) VALUES (") +
                                        QStringList{Aspas(numero), Aspas(texto(q, "cliente")), DataSqlDe(q.campo(u"data").comoData()),
                                                    Aspas(FloatSql(real(q, "descontototal"))), Aspas(FloatSql(real(q, "total"))),
                                                    Aspas(texto(q, "dentista"))}
                                            .join(u',') +
                                        u')')) return r;
                // Taken right after the insert, before the inserts into `moviment` and `recetmp`
                // that follow. The item discounts and the payments find their document by this
                // value.
                const QString id = UltimoIdInserido(tmp);
                ++r.documentos;
                Consulta d(&rede);
                d.setSql(QStringLiteral("select * from radiogdt where Numero=") + Aspas(numero));
                if (d.abre())
                    for (d.primeiro(); !d.eof(); d.proximo()) {
                        // The quantity of the line is the number of filled fields among `Dente0`
                        // to `Dente15`: three filled give 3.
                        int dentes = 0;
                        for (int i = 0; i <= 15; ++i)
                            if (!texto(d, QStringLiteral("Dente%1").arg(i).toLatin1().constData()).trimmed().isEmpty()) ++dentes;
                        if (!ExecutaSqlTmpLocal(QStringLiteral("update ") + sangria + QStringLiteral(" set descontos=descontos+") +
                                                FloatSql(real(d, "desconto")) + QStringLiteral(" where recno=") + Aspas(id))) return r;
                        // `valorentrada` is the price before the discount, rebuilt from the two
                        // stored amounts: total 90 with discount 10 gives 100. Here `desconto` is
                        // an amount, while in the sales lines further down it is a percentage.
                        if (!ExecutaSqlTmpLocal(QStringLiteral("insert into moviment (codigo,descricao,documento,qtdeentrada,"
                                                               "valorentrada,valorsaida,desconto) values (") +
                                                QStringList{Aspas(texto(d, "planosaude")), Aspas(texto(d, "ocorrencia")), Aspas(numero),
                                                            QString::number(dentes),
                                                            Aspas(FloatSql(real(d, "desconto") + real(d, "total"))),
                                                            Aspas(FloatSql(real(d, "total"))), Aspas(FloatSql(real(d, "desconto")))}
                                                    .join(u',') +
                                                u')')) return r;
                    }
                // No `nf` and no movement kind are passed, so a document with a blank number gets
                // no payments.
                if (!AdicionaPagamento(cliente, numero, QString(), texto(q, "empresa"), QString(), id)) return r;
            }
        }
    }

    // Each pair is a document table and its item table. A pair is skipped when either is absent
    // from the database.
    const char* const passos[][2] = {{"movihst", "dethst"}, {"oshst", "osdethst"}, {"venda", "vendadet"}, {"os", "osdet"}};
    for (const auto& passo : passos) {
        if (!existe(passo[0]) || !existe(passo[1])) continue;
        Consulta q(&rede);
        q.setSql(QStringLiteral("select * from ") + QString::fromLatin1(passo[0]) + QStringLiteral(" where Cliente=") +
                 Aspas(cliente) + QStringLiteral(" and (Tipo=1 or Tipo=0 or Tipo=6 or tipo=7) ") + periodo);
        if (!q.abre()) continue;
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const QString tipo = texto(q, "tipo").trimmed(), numero = texto(q, "numero"), empresa = texto(q, "empresa");
            const Dinheiro total = Dinheiro::deDouble(real(q, "total"));
            // Returns have a sum of their own and are not taken off the sales.
            if (tipo == u"0") r.ordensServico += total;
            else if (tipo == u"1") r.vendas += total;
            else if (tipo == u"6") r.pedidos += total;
            else if (tipo == u"7") r.devolucao += total;
            if (!ExecutaSqlTmpLocal(QStringLiteral("insert into ") + sangria +
                                    QStringLiteral(" (documento,notafiscal,cliente,data,acrescimo,descontos,total,vendedor,serie) "
                                                   "VALUES (") +
                                    QStringList{Aspas(numero), Aspas(texto(q, "nf")), Aspas(texto(q, "cliente")),
                                                DataSqlDe(q.campo(u"data").comoData()), Aspas(FloatSql(real(q, "acrescimototal"))),
                                                Aspas(FloatSql(real(q, "descontototal"))), Aspas(FloatSql(real(q, "total"))),
                                                Aspas(texto(q, "vendedor")), Aspas(texto(q, "serie"))}
                                        .join(u',') +
                                    u')')) return r;
            const QString id = UltimoIdInserido(tmp);
            ++r.documentos;
            Consulta l(&rede);
            l.setSql(QStringLiteral("select codigo,descricao,numero,qtde,precovenda,total,desconto,acrescimo from ") +
                     QString::fromLatin1(passo[1]) + QStringLiteral(" where Empresa=") + Aspas(empresa) +
                     QStringLiteral(" and Numero=") + Aspas(numero));
            if (l.abre())
                for (l.primeiro(); !l.eof(); l.proximo()) {
                    const double p = real(l, "precovenda");
                    // The line holds percentages of its price: `precovenda` 50 with `desconto` 10
                    // gives 5. The amounts, not the percentages, go to the document row and to
                    // `moviment`.
                    const double desconto = real(l, "desconto") * p / 100, acrescimo = real(l, "acrescimo") * p / 100;
                    if (!ExecutaSqlTmpLocal(QStringLiteral("update ") + sangria + QStringLiteral(" set descontos=descontos+") +
                                            FloatSql(desconto) + QStringLiteral(",acrescimo=acrescimo+") + FloatSql(acrescimo) +
                                            QStringLiteral(" where recno=") + Aspas(id))) return r;
                    if (!ExecutaSqlTmpLocal(QStringLiteral("insert into moviment (codigo,descricao,documento,qtdeentrada,"
                                                           "valorentrada,valorsaida,desconto,acrescimo) values (") +
                                            QStringList{Aspas(texto(l, "codigo")), Aspas(texto(l, "descricao")), Aspas(numero),
                                                        Aspas(FloatSql(real(l, "qtde"))), Aspas(FloatSql(p)),
                                                        Aspas(FloatSql(real(l, "total"))), Aspas(FloatSql(desconto)),
                                                        Aspas(FloatSql(acrescimo))}
                                                .join(u',') +
                                            u')')) return r;
                }
            if (!AdicionaPagamento(cliente, numero, texto(q, "nf"), empresa, tipo, id)) return r;
        }
    }
    // Set nowhere else, so it is reached only when no scratch write and no `AdicionaPagamento`
    // call has failed.
    r.completo = true;
    return r;
}

// Copies the marked receivables into a new scratch table and calls `mostra` while that table
// exists. It is dropped on return, so `mostra` must finish reading it before it comes back;
// afterwards `tabela` in the result is only a name. If the table cannot be made, `mostra` is not
// called.
ResultadoFatura MontaFatura(const QStringList& marcas, const std::function<void(const ResultadoFatura&)>& mostra) {
    ResultadoFatura r;
    r.tabela = NomeTabelaTmp();
    // Made on the scratch connection and dropped on every path, so a failure
    // leaves nothing behind in the shared database.
    struct Remove {
        QString tabela;
        // Clean-up of a scratch table that may not have been made.
        ~Remove() { (void)ExecutaSqlTmpLocal(QStringLiteral("drop table if exists ") + tabela, false); }
    } remove{r.tabela};
    // The guard above is declared before this statement, so the drop also runs when the creation
    // fails; `if exists` covers that case. The auto-increment `recno` numbers the rows in the
    // order of `marcas`.
    if (!ExecutaSqlTmpLocal(QStringLiteral("create table ") + r.tabela +
                            QStringLiteral("(empresa varchar(15),nf varchar(10),documento varchar(20),datavencimento "
                                           "date,valorprevisto double(14,4),valorextenso varchar(200),recno int(11) "
                                           "NOT NULL auto_increment,primary key (recno),INDEX NewIndex (empresa))")))
        return r;
    Conexao& rede = FormProceda->ZelvarRede;
    for (const QString& m : marcas) {
        Consulta q(&rede);
        q.setSql(QStringLiteral("select empresa, nf, valorprevisto, documento, datavencimento from recpag where recno=") +
                 Aspas(m));
        // A mark whose receivable cannot be read or no longer exists is passed over, so `linhas`
        // may be lower than the number of marks.
        if (!q.abre() || q.vazio()) continue;
        const double valor = q.campo(u"valorprevisto").comoReal();
        if (ExecutaSqlTmpLocal(QStringLiteral("INSERT INTO ") + r.tabela +
                               QStringLiteral("(empresa, nf, documento, datavencimento, valorprevisto, valorextenso) "
                                              " VALUES (") +
                               QStringList{Aspas(q.campo(u"empresa").comoTexto()), Aspas(q.campo(u"nf").comoTexto()),
                                           Aspas(q.campo(u"documento").comoTexto()),
                                           DataSqlDe(q.campo(u"datavencimento").comoData()), Aspas(FloatSql(valor)),
                                           Aspas(ValorPorExtenso(valor))}
                                   .join(u',') +
                               u')'))
            ++r.linhas;
    }
    // Called even when no row was written, so `mostra` has to handle `linhas` at 0.
    if (mostra) mostra(r);
    return r;
}

}  // namespace Vida
