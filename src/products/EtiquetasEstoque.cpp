/*
 * Turns a product list into a label job: it settles how many labels each listed product gets,
 * writes the label rows through the workstation's connection and then stores the resulting counts
 * in the register. The shorter GerarEtiquetas fills in defaults and calls the longer one, which
 * takes the counts from documents, from a fixed one per product or from the register itself. All
 * reading comes first and is gathered in memory, so a failed query leaves both databases as they
 * were. Two separate transactions follow, the job before the register.
 */
#include "products/EtiquetasEstoque.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "schema/CarregaConfiguracao.h"

#include <QHash>
#include <QMap>

#include <cmath>
#include <utility>

namespace {

// Judges a date by its first two characters: "05/03/2024" gives 5 and counts as a limit, while a
// day that converts to 0 leaves that end of the period open.
bool diaPreenchido(const QString& data) { return TextoParaInteiro(data.left(2)) > 0; }

QString texto(const Consulta& q, QStringView c) { return Aspas(q.campo(c).comoTexto()); }
QString numero(const Consulta& q, QStringView c) { return FloatSql(q.campo(c).comoReal()); }

// These lists are searched with locate() in the variant query, so they are plain strings that
// contain the movement types; the configured one replaces the default.
QString tiposSoma() { return ValorPadrao(ConfigGlobal.TiposSomaEstoque, TiposSomaEstoquePadrao); }
QString tiposBaixa() { return ValorPadrao(ConfigGlobal.TiposBaixaEstoque, TiposBaixaEstoquePadrao); }

// A product as "codigo=... and empresa=..." finds it: the server compares
// without case and without trailing blanks.
QString chaveProduto(const QString& empresa, const QString& codigo) {
    // "ab1  " and "AB1" end up as the same key. Leading blanks are kept, since only the end is
    // trimmed. Document lines and register rows must both build their keys here, or the lookup by
    // product would miss.
    const auto parte = [](QString t) {
        while (t.endsWith(u' ')) t.chop(1);
        return t.toCaseFolded();
    };
    return parte(empresa) + QChar(0x1f) + parte(codigo);
}

// A label count as the column holds it: a whole number.
qint64 etiquetasDe(double v) { return v > 0 ? qint64(std::floor(v + 1e-9)) : 0; }

}  // namespace

// Works on a copy of the options because the caller's are const and an empty fantasia has to be
// replaced by the company name before the rows are built.
QString GerarEtiquetas(const QString& sqlLista, const QString& colunas, const OpcoesEtiqueta& o,
                       const std::function<void(int, int)>& progresso) {
    OpcoesEtiqueta opcoes = o;
    if (opcoes.fantasia.isEmpty()) opcoes.fantasia = FormProceda->NomeEmpresa;
    return GerarEtiquetas(FormProceda->ZelvarRede, FormProceda->Tmp, sqlLista, colunas, opcoes, progresso);
}

// Returns the select that lists the products whose count is above zero, or an empty string when a
// query or a transaction fails. The progress callback may be empty, so it is tested before each
// call.
QString GerarEtiquetas(Conexao& rede, Conexao& tmp, const QString& sqlLista, const QString& colunas,
                       const OpcoesEtiqueta& o, const std::function<void(int, int)>& progresso) {
    const bool documentos = o.compras || o.entradasInternas;
    // This job's own label counts, by product, when the documents or the
    // one-label option set them; otherwise the counts typed in the register.
    const bool contagemPropria = documentos || o.umaEtiqueta;
    QHash<QString, qint64> dosDocumentos;
    if (documentos) {
        // The parentheses matter once dates are appended: "and" binds tighter than "or", so
        // without them the period would restrict just one of the two document types.
        QString condicao = o.compras && o.entradasInternas ? QStringLiteral("(Tipo=4 or Tipo=2)")
                           : o.compras                     ? QStringLiteral("(Tipo=2)")
                                                           : QStringLiteral("(Tipo=4)");
        // The two ends are tested separately, so a period may be open at the start, at the end or
        // at both.
        if (diaPreenchido(o.inicio)) condicao += QStringLiteral(" and Data>=") + DataSql(o.inicio);
        if (diaPreenchido(o.fim)) condicao += QStringLiteral(" and Data<=") + DataSql(o.fim);
        Consulta docs(&rede);
        if (!AbreSql(docs, rede, QStringLiteral("select recno,Numero,Empresa from venda where ") + condicao) || !docs.ativo())
            return QString();
        const int total = docs.totalRegistros();
        int n = 0;
        for (docs.primeiro(); !docs.eof(); docs.proximo()) {
            Consulta linhas(&rede);
            // The lines are matched by number together with company, as a document number alone
            // need not be unique across companies.
            if (!AbreSql(linhas, rede, QStringLiteral("select qtde,codigo,empresa from vendadet where Numero=") +
                                           texto(docs, u"Numero") + QStringLiteral(" and Empresa=") + texto(docs, u"Empresa") +
                                           QStringLiteral(" order by Codigo")) ||
                !linhas.ativo())
                return QString();
            for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
                // The count of the last line read wins, and a fractional quantity counts as none.
                const double q = linhas.campo(u"qtde").comoReal();
                dosDocumentos.insert(chaveProduto(linhas.campo(u"empresa").comoTexto(), linhas.campo(u"codigo").comoTexto()),
                                     q == std::floor(q) ? qint64(q) : 0);
            }
            if (progresso) progresso(++n, total);
        }
    }

    // The register's condition, order and limit: the products of the job
    // are those it lists; afterwards it lists those of them with labels.
    QString resto;
    // Takes the first "where" in whatever case and keeps the text after its five letters. What is
    // kept is limited to 300 characters, so condition, order and limit must fit in that length.
    const qsizetype onde = sqlLista.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    if (onde >= 0) {
        resto = sqlLista.mid(onde + 5, 300);
    } else {
        // Without a condition the list's order and limit still apply.
        const qsizetype ordem = sqlLista.indexOf(QLatin1String(" order by"), 0, Qt::CaseInsensitive);
        if (ordem >= 0) resto = sqlLista.mid(ordem, 300);
    }
    const QString base = QStringLiteral("select ") + colunas + QStringLiteral(" from estoque");
    // A list ending in "where grupo='A' order by codigo" becomes "where CodBarra>0 and grupo='A'
    // order by codigo"; with no condition the order simply follows CodBarra>0.
    const QString comEtiquetas = base + QStringLiteral(" where CodBarra>0") + (onde >= 0 ? QStringLiteral(" and ") : QString()) + resto;
    Consulta produtos(&rede);
    // When the job sets its own counts, the CodBarra>0 filter is left out, because a product with
    // nothing registered yet may still receive labels. Otherwise the register's counts decide and
    // the filtered query serves directly.
    if (!AbreSql(produtos, rede, contagemPropria ? base + (onde >= 0 ? QStringLiteral(" where") : QString()) + resto : comEtiquetas) ||
        !produtos.ativo())
        return QString();

    const int total = produtos.totalRegistros();
    // Progress starts again from zero here with the number of products as its total, after having
    // counted documents in the earlier loop.
    if (progresso) progresso(0, total);
    const QString fantasia = Aspas(o.fantasia);
    // The order name is joined straight into the SQL, so just these two column names are accepted;
    // whatever else was asked for falls back to the first variant description.
    const QString ordemGrade = (o.ordem.compare(QLatin1String("saldo"), Qt::CaseInsensitive) == 0 ||
                                o.ordem.compare(QLatin1String("codigofornecedor"), Qt::CaseInsensitive) == 0)
                                   ? QStringLiteral(" order by ") + o.ordem
                                   : QStringLiteral(" order by DescGrade1 ");
    // The job's rows, and the count each listed product keeps afterwards
    // (by the product's recno), decided before anything is written.
    QStringList linhasTrabalho;
    // A QMap is walked in ascending key order, and the register update below relies on that for
    // its fixed row order. A QHash would lose it.
    QMap<qint64, qint64> contagens;
    int n = 0;
    for (produtos.primeiro(); !produtos.eof(); produtos.proximo()) {
        const Consulta& p = produtos;
        const QString recno = p.campo(u"recno").comoTexto();
        const qint64 registrada = etiquetasDe(p.campo(u"codbarra").comoReal());
        // The one-label option comes before the documents, so it gives 1 even to a listed product
        // that appears in none of them. Without that option, value() gives 0 for a product the
        // documents don't mention, and that 0 replaces its old count.
        const qint64 etiquetas = o.umaEtiqueta ? 1
                                 : documentos  ? dosDocumentos.value(chaveProduto(p.campo(u"empresa").comoTexto(),
                                                                                  p.campo(u"codigo").comoTexto()))
                                               : registrada;
        // What stays in the register after the job. With 3 registered and 5 from the documents, 5
        // is stored, or 0 when zerar is on. A count equal to the registered one is not queued for
        // writing, unless the null case below applies.
        const qint64 fica = o.zerar && etiquetas > 0 ? 0 : etiquetas;
        // A product never counted (null) takes the job's count as well.
        if (fica != registrada || (contagemPropria && p.campo(u"codbarra").isNull())) contagens.insert(recno.toLongLong(), fica);
        // The product yields no rows, but its count was queued above and it still advances the
        // progress.
        if (etiquetas <= 0) {
            if (progresso) progresso(++n, total);
            continue;
        }
        // With codigoFabrica on, the supplier's code takes the place of the product code in the
        // codigo column of the job.
        const QString codigo = o.codigoFabrica ? texto(p, u"codigofornecedor") : texto(p, u"codigo");
        // A label description made up only of blanks counts as missing, and the normal description
        // is printed instead.
        const QString descricao = Aspas(p.campo(u"descricaoetiqueta").comoTexto().trimmed().isEmpty()
                                            ? p.campo(u"descricao").comoTexto()
                                            : p.campo(u"descricaoetiqueta").comoTexto());
        if (!o.porGrade) {
            // The values are joined by position, so a new column must be added at the same place
            // in both lists. The variant insert further down has its columns in a different order,
            // so the two value lists can't be swapped.
            linhasTrabalho << QStringLiteral("insert into detalhe (empresa,codigo,codigofornecedor,descricao,local,fantasia,PrecoPromocao,"
                                             "PrecoRevenda,PrecoPromocaoRevenda,extra1,extra2,extra3,grupo,precovenda,qtde) VALUES (") +
                                  QStringList{texto(p, u"empresa"), codigo, texto(p, u"codigofornecedor"), descricao,
                                              texto(p, u"localizacao"), fantasia, numero(p, u"precopromocao"),
                                              numero(p, u"precorevenda"), numero(p, u"precopromocaorevenda"),
                                              texto(p, u"estoqueextra1"), texto(p, u"estoqueextra2"), texto(p, u"estoqueextra3"),
                                              texto(p, u"grupo"), numero(p, u"precovenda"), FloatSql(double(etiquetas))}
                                      .join(u',') +
                                  u')';
        } else {
            QString variantes;
            // Without documents the variant's balance is the sum of its incoming movements minus
            // its outgoing ones, for example 10 - 3 = 7. The coalesce turns "no movement" into 0;
            // a null on either side would make the whole balance null.
            if (!documentos) {
                const QString soma = QStringLiteral("(select coalesce(sum(m.qtde),0) from grademovimento m where m.id_grade=grade.recno"
                                                    " and locate(m.tipo,%1)>0)");
                variantes = QStringLiteral("select grade.recno,grade.codigofornecedor,grade.id_gradedesc1,gradedesc1.gradedesc1 as "
                                           "DescGrade1,grade.id_gradedesc2,gradedesc2.gradedesc2 as DescGrade2,") +
                            soma.arg(Aspas(tiposSoma())) + u'-' + soma.arg(Aspas(tiposBaixa())) +
                            QStringLiteral(" as saldo from grade left join gradedesc1 on gradedesc1.recno=grade.id_gradedesc1 "
                                           "left join gradedesc2 on gradedesc2.recno=grade.id_gradedesc2 where grade.id_estoque=") +
                            Aspas(recno);
            } else {
                // The type is looked up inside this string: in "4,2", type 4 is found at position
                // 1 and type 2 at position 3, while type 5 gives 0 and is left out.
                const QString tipos = o.compras && o.entradasInternas ? QStringLiteral("4,2")
                                      : o.compras                     ? QStringLiteral("2")
                                                                      : QStringLiteral("4");
                QString periodo;
                // The limits are added to the "on" part of the inner join with vendadet, so a
                // movement whose document line falls outside the period drops out of the sum.
                if (diaPreenchido(o.inicio)) periodo += QStringLiteral(" and vendadet.data>=") + DataSql(o.inicio);
                if (diaPreenchido(o.fim)) periodo += QStringLiteral(" and vendadet.data<=") + DataSql(o.fim);
                // The balance is here the quantity moved by the chosen documents, summed for each
                // pair of variant descriptions. A variant without such movements gives no row at
                // all.
                variantes = QStringLiteral("select grade.recno, grade.codigofornecedor ,sum(grademovimento.qtde) as saldo,"
                                           "gradedesc1.gradedesc1 as DescGrade1,gradedesc2.gradedesc2 as DescGrade2 from "
                                           "grademovimento inner join vendadet on vendadet.recno=grademovimento.id_vendadet") +
                            periodo + QStringLiteral(" inner join grade on grade.recno=grademovimento.id_grade and grade.id_estoque=") +
                            Aspas(recno) +
                            QStringLiteral(" left join gradedesc1 on gradedesc1.recno=grade.id_gradedesc1 left join gradedesc2 on "
                                           "gradedesc2.recno=grade.id_gradedesc2 where locate(grademovimento.tipo,") +
                            Aspas(tipos) + QStringLiteral(")>0 group by gradedesc1,gradedesc2");
            }
            Consulta g(&rede);
            // Leaving here is still harmless to the data, because up to this point rows and counts
            // exist only in memory.
            if (!AbreSql(g, rede, variantes + ordemGrade) || !g.ativo()) return QString();
            for (g.primeiro(); !g.eof(); g.proximo()) {
                const double saldo = g.campo(u"saldo").comoReal();
                // Each variant is judged by its own balance; the product's count has merely let it
                // in and isn't used as a quantity here.
                if (saldo <= 0) continue;
                // The one-label option applies per variant: a product with three variants in stock
                // gets three rows of one label.
                const QString qtde = o.umaEtiqueta ? QStringLiteral("1") : FloatSql(saldo);
                // The variant's own supplier code is preferred, and the product's fills in when it
                // is blank.
                const QString fornecedor = g.campo(u"codigofornecedor").comoTexto().trimmed().isEmpty()
                                               ? texto(p, u"codigofornecedor")
                                               : texto(g, u"codigofornecedor");
                linhasTrabalho << QStringLiteral("insert into detalhe (empresa,codigo,codigofornecedor,descricao,local,fantasia,extra1,"
                                                 "extra2,extra3,grupo,PrecoPromocao,PrecoRevenda,PrecoPromocaoRevenda,gradedesc1,"
                                                 "gradedesc2,precovenda,qtde) VALUES (") +
                                      QStringList{texto(p, u"empresa"), codigo, fornecedor, descricao, texto(p, u"localizacao"),
                                                  fantasia, texto(p, u"estoqueextra1"), texto(p, u"estoqueextra2"),
                                                  texto(p, u"estoqueextra3"), texto(p, u"grupo"), numero(p, u"precopromocao"),
                                                  numero(p, u"precorevenda"), numero(p, u"precopromocaorevenda"),
                                                  texto(g, u"DescGrade1"), texto(g, u"DescGrade2"), numero(p, u"precovenda"), qtde}
                                          .join(u',') +
                                      u')';
            }
        }
        if (progresso) progresso(++n, total);
    }

    // The workstation's job, whole or not at all.
    {
        // Success has to show in three ways: the commands return true, the watcher has counted no
        // failures and the transaction confirms. The tests run in that order, so a job with a
        // failure is not confirmed.
        VigiaFalhasSql vigia;
        Transacao unidade(tmp);
        if (!unidade.iniciada()) return QString();
        // Both tables are emptied inside the same transaction that fills detalhe, so rows of the
        // previous job are not mixed in and are not lost if this one fails.
        bool ok = ExecutaSqlSemReplicacao(QStringLiteral("delete from detalhe"), &tmp, false) &&
                  ExecutaSqlSemReplicacao(QStringLiteral("delete from codbarra"), &tmp, false);
        // After the first failure the remaining inserts are skipped, although the loop still runs
        // to its end.
        for (const QString& sql : std::as_const(linhasTrabalho))
            if (ok) ok = ExecutaSqlSemReplicacao(sql, &tmp, false);
        if (!ok || vigia.falhas() > 0 || !unidade.confirma()) return QString();
    }
    // What the job leaves in the register, in one unit: the counts it set
    // and the zeroing of what it labelled.  The rows are taken in the order
    // of their key, in every job alike, so that two jobs writing the same
    // products wait for each other instead of locking each other out.
    if (!contagens.isEmpty()) {
        // Reached only after the job has been confirmed, so a job that couldn't be written leaves
        // the register's counts alone.
        VigiaFalhasSql vigia;
        Transacao unidade(rede);
        if (!unidade.iniciada()) return QString();
        bool ok = true;
        // Bounds the length of one command. With 1200 products there are three updates, of 500,
        // 500 and 200 rows, all in one transaction, so a failure in the last one keeps the first
        // two from being confirmed.
        constexpr int PorComando = 500;
        for (auto it = contagens.cbegin(); ok && it != contagens.cend();) {
            QString casos, chaves;
            // The inner loop moves the same iterator as the outer one, which is why it has its own
            // test for the end and the outer loop has no step.
            for (int k = 0; k < PorComando && it != contagens.cend(); ++k, ++it) {
                const QString r = QString::number(it.key());
                casos += QStringLiteral(" when ") + r + QStringLiteral(" then ") + QString::number(it.value());
                chaves += (chaves.isEmpty() ? QString() : QStringLiteral(",")) + r;
            }
            // Products 7 and 9 give "case recno when 7 then 0 when 9 then 4 end where recno in
            // (7,9)". The where part is essential: a case without a match yields null and would
            // wipe the count of the products not named.
            ok = ExecutaSql(QStringLiteral("update estoque set codbarra=case recno") + casos + QStringLiteral(" end where recno in (") +
                                chaves + u')',
                            &rede, false);
        }
        if (!ok || vigia.falhas() > 0 || !unidade.confirma()) return QString();
    }
    if (progresso) progresso(0, total);
    // The caller runs this text later, so it sees the counts just stored: a product that zerar
    // cleared no longer appears in it.
    return comEtiquetas;
}
