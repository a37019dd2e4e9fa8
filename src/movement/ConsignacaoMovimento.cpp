/*
 * Keeps a movement in step with the others that point to it through `placa`. For a consignment
 * sale, the lines are copied to the scratch table `detx`, the returned quantities are subtracted
 * there, and what remains is written back to the sale's lines and header. For a dispatch, the
 * header and lines are copied under a new number and source and copy are made to name each other.
 * RecusaExpedicao is the check to make before EnviaExpedicao, which does not repeat it. Both
 * operations need FormProceda to exist, since the connections come from it.
 */
#include "movement/ConsignacaoMovimento.h"

#include "common/Contadores.h"
#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Direitos.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/CamposConsulta.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"

#include <QDate>

using campos::N;
using campos::T;

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }

// True only when the query opened and has at least one row. A failed query and an empty result
// look the same to the callers, which treat both as nothing to read.
bool abre(Consulta& q, Conexao& c, const QString& sql) { return AbreSql(q, c, sql) && q.ativo() && !q.vazio(); }

// The scratch relation lives in the workstation's scratch database.
bool GaranteDetx() {
    // The table outlives the call that creates it, so each recomputation has to empty it before
    // filling it.
    return ExecutaSqlTmpLocal(QStringLiteral(
               "create table if not exists detx (recno int not null auto_increment primary key, codigo varchar(20), "
               "CodigoFornecedor varchar(30), descricao varchar(200), unidade varchar(10), desconto double(16,4), "
               "vldesconto double(16,4), acrescimo double(16,4), qtde double(16,4), classificacaofiscal varchar(20), "
               "precovenda double(16,4))"));
}

// Gives a complete SQL literal: a quoted date such as '2024-03-05', or the bare word null when the
// column is absent, null or not a valid date. Callers must not quote it again.
QString DataSqlDe(const Consulta& c, const char16_t* campo) {
    const Campo f = c.campoSeExiste(campo);
    if (!f.valido() || f.valor().isNull()) return QStringLiteral("null");
    const QDate d = f.valor().toDate();
    return d.isValid() ? Aspas(d.toString(QStringLiteral("yyyy-MM-dd"))) : QStringLiteral("null");
}

}  // namespace

// Works in four stages: copy the lines to `detx`, subtract each return, write the remaining
// quantities to `reducaobase`, then update the header. Starting again from the stored lines each
// time keeps a second run from subtracting the same returns twice.
bool CriaRelacaoDevolucaoConsignacao(const QString& empresa, const QString& numero, double acrescimo, double desconto,
                                     double icmsSt, double* devolvido, double* total) {
    if (numero.trimmed().isEmpty()) return false;
    if (!GaranteDetx()) return false;
    // Rows left by an earlier sale would otherwise receive this sale's returns and be written back
    // to the wrong lines.
    if (!ExecutaSqlTmpLocal(QStringLiteral("delete from detx"))) return false;
    Consulta cab(&rede());
    if (!abre(cab, rede(), QStringLiteral("select recno from venda where empresa=") + Aspas(empresa) +
                               QStringLiteral(" and numero=") + Aspas(numero)))
        return false;
    const QString recno = T(cab, u"recno");
    // Clears the previous remainders first; the last loop over `detx` sets them again.
    if (!ExecutaSql(QStringLiteral("update vendadet set reducaobase=0 where empresa=") + Aspas(empresa) +
                    QStringLiteral(" and numero=") + Aspas(numero))) return false;
    Consulta linhas(&rede());
    // Here `classificacaofiscal` carries the `recno` of the original line, not a fiscal code: it
    // is the way back from a scratch row to its `vendadet` row. Inserting in `recno` order also
    // makes the numbering of `detx` follow the order of the lines.
    if (abre(linhas, rede(), QStringLiteral("select * from vendadet where empresa=") + Aspas(empresa) +
                                 QStringLiteral(" and numero=") + Aspas(numero) + QStringLiteral(" order by recno")))
        for (linhas.primeiro(); !linhas.eof(); linhas.proximo())
            if (!ExecutaSqlTmpLocal(
                     QStringLiteral("insert into detx (codigo,CodigoFornecedor,descricao,unidade,desconto,vldesconto,acrescimo,"
                                    "qtde,classificacaofiscal,precovenda) values (") +
                     Aspas(T(linhas, u"codigo")) + u',' + Aspas(T(linhas, u"codigofornecedor")) + u',' +
                     Aspas(T(linhas, u"descricao")) + u',' + Aspas(T(linhas, u"unidade")) + u',' + FloatSql(N(linhas, u"desconto")) +
                     u',' + FloatSql(N(linhas, u"vldesconto")) + u',' + FloatSql(N(linhas, u"acrescimo")) + u',' +
                     FloatSql(N(linhas, u"qtde")) + u',' + Aspas(T(linhas, u"recno")) + u',' + FloatSql(N(linhas, u"precovenda")) +
                     u')')) return false;

    double valorDevolvido = 0;
    QString lista;
    Conexao& tmp = FormProceda->Tmp;
    Consulta devolucoes(&rede());
    // A return is a movement of the same company whose `placa` equals the sale's number and whose
    // own number contains "CD-".
    if (abre(devolucoes, rede(), QStringLiteral("select numero,empresa from venda where empresa=") + Aspas(empresa) +
                                     QStringLiteral(" and placa=") + Aspas(numero) +
                                     QStringLiteral(" and locate('CD-',numero)>0 order by recno")))
        for (devolucoes.primeiro(); !devolucoes.eof(); devolucoes.proximo()) {
            const QString dev = T(devolucoes, u"numero");
            // Listed before its lines are read, so a return without lines still appears in
            // `destinatario`.
            lista += u'[' + dev + u']';
            Consulta l(&rede());
            if (!abre(l, rede(), QStringLiteral("select codigo,classificacaofiscal,qtde,total from vendadet where empresa=") +
                                     Aspas(empresa) + QStringLiteral(" and numero=") + Aspas(dev)))
                continue;
            for (l.primeiro(); !l.eof(); l.proximo()) {
                Consulta x(&tmp);
                // Lines are matched by product code alone, and the first consigned line of that
                // product takes the quantity. With two lines of 5 and 3 of one product, a return
                // of 4 leaves 1 and 3. A product that was not consigned is skipped.
                if (!abre(x, tmp, QStringLiteral("select recno from detx where codigo=") + Aspas(T(l, u"codigo")) +
                                      QStringLiteral(" order by recno limit 1")))
                    continue;
                // Added only after the match above, so the value of a skipped product does not
                // lower the sale's total.
                valorDevolvido += N(l, u"total");
                if (!ExecutaSqlTmpLocal(QStringLiteral("update detx set qtde=qtde-") + FloatSql(N(l, u"qtde")) +
                                        QStringLiteral(" where recno=") + Aspas(T(x, u"recno")))) return false;
            }
        }
    Consulta restante(&tmp);
    // Each remainder goes back to its line through the `recno` kept in `classificacaofiscal`.
    // Lines without returns get their full quantity.
    if (abre(restante, tmp, QStringLiteral("select qtde,classificacaofiscal from detx")))
        for (restante.primeiro(); !restante.eof(); restante.proximo())
            if (!ExecutaSql(QStringLiteral("update vendadet set reducaobase=") + Aspas(FloatSql(N(restante, u"qtde"))) +
                            QStringLiteral(" where recno=") + Aspas(T(restante, u"classificacaofiscal")))) return false;
    if (!ExecutaSql(QStringLiteral("update venda set IcmsFrete=0 where recno=") + Aspas(recno))) return false;
    if (!ExecutaSql(QStringLiteral("update venda set IcmsFrete=") + FloatSql(valorDevolvido) + QStringLiteral(",destinatario=") +
                    Aspas(lista) + QStringLiteral(" where recno=") + Aspas(recno))) return false;
    // Summed from the lines rather than taken from the header, whose total already has earlier
    // returns deducted. The point in the text becomes a comma before TextoParaFloat reads it.
    const double consignado = TextoParaFloat(ValorSqlNumerico(
        QStringLiteral("select sum(total) from vendadet where Numero=") + Aspas(numero) + QStringLiteral(" and empresa=") +
        Aspas(empresa)).replace(u'.', u','));
    // With 1000 consigned, 300 returned, a surcharge of 20, a discount of 50 and 10 of `icmsSt`,
    // the new total is 680.
    const double novo = consignado - valorDevolvido + acrescimo - desconto + icmsSt;
    if (!ExecutaSql(QStringLiteral("update venda set total=") + Aspas(FloatSql(novo)) + QStringLiteral(" where recno=") +
                    Aspas(recno))) return false;
    // The outputs are optional and are set only once every statement has succeeded; after a false
    // answer they keep what the caller had in them.
    if (devolvido) *devolvido = valorDevolvido;
    if (total) *total = novo;
    return true;
}

// An existing dispatch number is tested first, so it wins over the missing payment. The
// configuration is consulted only when there are no receivable rows.
QString RecusaExpedicao(const QString& placa, bool temReceber) {
    if (placa.contains(QLatin1String("EX"))) return QStringLiteral(" este evento já foi enviado para a expedição !!!");
    if (!temReceber && ConfigAtiva(QStringLiteral("expedicaopagamentoassociado")))
        return QStringLiteral(", foi definido na configuração para somente permitir o envio para expedição movimento com "
                              "pagamento associado!");
    return QString();
}

// The number, the copies and the link share one transaction on one connection. Any failure returns
// an empty text before `confirma` is reached.
QString EnviaExpedicao(Consulta& c, Consulta& linhas, const QString& tabelaMovimento) {
    const QString empresa = T(c, u"empresa"), numero = T(c, u"numero");
    Conexao& r = rede();
    Transacao t(r);
    if (!t.iniciada()) return QString();
    // Drawn on the same connection, so that taking the number belongs to the transaction as well.
    const QString novo = ProximoNumero(empresa, QStringLiteral("EX"), QStringLiteral("Venda"), &r);
    if (novo.isEmpty()) return QString();
    // Passes the connection explicitly; a statement run without it would not be tied to this
    // transaction by the code here.
    auto executa = [&](const QString& sql) { return ExecutaSql(sql, &r); };
    // The last value puts the source's number in the copy's `placa`, which is one half of the
    // link.
    if (!executa(QStringLiteral("insert into venda (numero,data,Total,nf,serie,modelo,natureza,empresa,tipo,cliente,vendedor,"
                                "operador,observacao,placa)  values (") +
                 Aspas(novo) + u',' + DataSqlDe(c, u"data") + u',' + Aspas(FloatSql(N(c, u"total"))) + u',' +
                 Aspas(T(c, u"nf")) + u',' + Aspas(T(c, u"serie")) + u',' + Aspas(T(c, u"modelo")) + u',' +
                 Aspas(T(c, u"natureza")) + u',' + Aspas(empresa) + QStringLiteral(",'E',") + Aspas(T(c, u"cliente")) + u',' +
                 Aspas(T(c, u"vendedor")) + u',' + Aspas(T(c, u"operador")) + u',' + Aspas(T(c, u"observacao")) + u',' +
                 Aspas(numero) + u')'))
        return QString();
    // The other half of the link: the source's `placa` now holds the new number, and its "EX" is
    // what RecusaExpedicao finds if the movement is sent again.
    if (!executa(QStringLiteral("update ") + tabelaMovimento + QStringLiteral(" set placa=") + Aspas(novo) +
                 QStringLiteral(" where numero=") + Aspas(numero) + QStringLiteral(" and empresa=") + Aspas(empresa)))
        return QString();
    // With the line query closed, only the header is copied. Otherwise the loop moves the caller's
    // cursor and leaves it at the end.
    if (linhas.ativo())
        for (linhas.primeiro(); !linhas.eof(); linhas.proximo())
            if (!executa(QStringLiteral("insert into vendadet (numero,data,Total,qtde,codigo,empresa,tipo,descricao,"
                                        "codigofornecedor,unidade)  values (") +
                         Aspas(novo) + u',' + DataSqlDe(linhas, u"data") + u',' + FloatSql(N(linhas, u"total")) + u',' +
                         FloatSql(N(linhas, u"qtde")) + u',' + Aspas(T(linhas, u"codigo")) + u',' +
                         Aspas(T(linhas, u"empresa")) + QStringLiteral(",'E',") + Aspas(T(linhas, u"descricao")) + u',' +
                         Aspas(T(linhas, u"codigofornecedor")) + u',' + Aspas(T(linhas, u"unidade")) + u')'))
                return QString();
    // The number is given out only after the commit succeeds, so a caller never shows a dispatch
    // that was not stored.
    return t.confirma() ? novo : QString();
}
