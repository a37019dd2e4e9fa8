#include "products/EtiquetasEstoque.h"

#include "core/Conversoes.h"
#include "core/Datas.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Consulta.h"
#include "schema/CarregaConfiguracao.h"

#include <cmath>

namespace {

Conexao& rede() { return FormProceda->ZelvarRede; }

bool diaPreenchido(const QString& data) { return TextoParaInteiro(data.left(2)) > 0; }

QString texto(const Consulta& q, QStringView c) { return Aspas(q.campo(c).comoTexto()); }
QString numero(const Consulta& q, QStringView c) { return FloatSql(q.campo(c).comoReal()); }

QString tiposSoma() { return ValorPadrao(ConfigGlobal.TiposSomaEstoque, TiposSomaEstoquePadrao); }
QString tiposBaixa() { return ValorPadrao(ConfigGlobal.TiposBaixaEstoque, TiposBaixaEstoquePadrao); }

}  // namespace

QString GerarEtiquetas(const QString& sqlLista, const QString& colunas, const OpcoesEtiqueta& o,
                       const std::function<void(int, int)>& progresso) {
    if (!ExecutaSqlTmpLocal(QStringLiteral("delete from detalhe"), false, true)) return QString();
    if (!ExecutaSqlTmpLocal(QStringLiteral("delete from codbarra"), false, true)) return QString();

    const bool documentos = o.compras || o.entradasInternas;
    if (documentos) {
        QString condicao = o.compras && o.entradasInternas ? QStringLiteral("(Tipo=4 or Tipo=2)")
                           : o.compras                     ? QStringLiteral("(Tipo=2)")
                                                           : QStringLiteral("(Tipo=4)");
        if (diaPreenchido(o.inicio)) condicao += QStringLiteral(" and Data>=") + DataSql(o.inicio);
        if (diaPreenchido(o.fim)) condicao += QStringLiteral(" and Data<=") + DataSql(o.fim);
        if (!ExecutaSql(QStringLiteral("update estoque set codbarra=0"))) return QString();
        Consulta docs(&rede());
        AbreSql(docs, rede(), QStringLiteral("select recno,Numero,Empresa from venda where ") + condicao);
        const int total = docs.ativo() ? docs.totalRegistros() : 0;
        int n = 0;
        if (docs.ativo())
            for (docs.primeiro(); !docs.eof(); docs.proximo()) {
                Consulta linhas(&rede());
                AbreSql(linhas, rede(), QStringLiteral("select qtde,codigo,empresa from vendadet where Numero=") +
                                            texto(docs, u"Numero") + QStringLiteral(" and Empresa=") + texto(docs, u"Empresa") +
                                            QStringLiteral(" order by Codigo"));
                if (linhas.ativo())
                    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
                        // The count of the last line read wins, and a fractional quantity counts as none.
                        const double q = linhas.campo(u"qtde").comoReal();
                        const qint64 etiquetas = q == std::floor(q) ? qint64(q) : 0;
                        if (!ExecutaSql(QStringLiteral("update estoque set codbarra=") + Aspas(QString::number(etiquetas)) +
                                        QStringLiteral(" where codigo=") + texto(linhas, u"codigo") + QStringLiteral(" and Empresa=") +
                                        texto(linhas, u"empresa"))) return QString();
                    }
                if (progresso) progresso(++n, total);
            }
    }
    if (o.umaEtiqueta) {
        // One label for each product the register lists, not for every product of every company.
        Consulta lista(&rede());
        AbreSql(lista, rede(), sqlLista);
        QStringList recnos;
        if (lista.ativo())
            for (lista.primeiro(); !lista.eof(); lista.proximo()) recnos << Aspas(lista.campo(u"recno").comoTexto());
        if (!recnos.isEmpty())
            if (!ExecutaSql(QStringLiteral("update estoque set codbarra=1 where recno in (") + recnos.join(u',') + u')')) return QString();
    }

    QString sql = QStringLiteral("select ") + colunas + QStringLiteral(" from estoque where CodBarra>0");
    const qsizetype onde = sqlLista.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    if (onde >= 0) sql += QStringLiteral(" and ") + sqlLista.mid(onde + 5, 300);
    else {
        // Without a condition the list's order and limit still apply.
        const qsizetype ordem = sqlLista.indexOf(QLatin1String(" order by"), 0, Qt::CaseInsensitive);
        if (ordem >= 0) sql += sqlLista.mid(ordem, 300);
    }
    Consulta produtos(&rede());
    AbreSql(produtos, rede(), sql);
    if (!ExecutaSqlTmpLocal(QStringLiteral("delete from detalhe"), false, true)) return QString();
    const int total = produtos.ativo() ? produtos.totalRegistros() : 0;
    if (progresso) progresso(0, total);
    const QString fantasia = Aspas(FormProceda->NomeEmpresa);
    const QString ordemGrade = (o.ordem.compare(QLatin1String("saldo"), Qt::CaseInsensitive) == 0 ||
                                o.ordem.compare(QLatin1String("codigofornecedor"), Qt::CaseInsensitive) == 0)
                                   ? QStringLiteral(" order by ") + o.ordem
                                   : QStringLiteral(" order by DescGrade1 ");
    int n = 0;
    if (produtos.ativo())
        for (produtos.primeiro(); !produtos.eof(); produtos.proximo()) {
            const Consulta& p = produtos;
            const QString codigo = o.codigoFabrica ? texto(p, u"codigofornecedor") : texto(p, u"codigo");
            const QString descricao = Aspas(p.campo(u"descricaoetiqueta").comoTexto().trimmed().isEmpty()
                                                ? p.campo(u"descricao").comoTexto()
                                                : p.campo(u"descricaoetiqueta").comoTexto());
            const QString recno = p.campo(u"recno").comoTexto();
            if (!o.porGrade) {
                if (!ExecutaSqlTmpLocal(
                         QStringLiteral("insert into detalhe (empresa,codigo,codigofornecedor,descricao,local,fantasia,PrecoPromocao,"
                                        "PrecoRevenda,PrecoPromocaoRevenda,extra1,extra2,extra3,grupo,precovenda,qtde) VALUES (") +
                             QStringList{texto(p, u"empresa"), codigo, texto(p, u"codigofornecedor"), descricao,
                                         texto(p, u"localizacao"), fantasia, numero(p, u"precopromocao"), numero(p, u"precorevenda"),
                                         numero(p, u"precopromocaorevenda"), texto(p, u"estoqueextra1"), texto(p, u"estoqueextra2"),
                                         texto(p, u"estoqueextra3"), texto(p, u"grupo"), numero(p, u"precovenda"),
                                         numero(p, u"codbarra")}
                                 .join(u',') +
                             u')',
                         true, true)) return QString();
            } else {
                QString variantes;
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
                    const QString tipos = o.compras && o.entradasInternas ? QStringLiteral("4,2")
                                          : o.compras                     ? QStringLiteral("2")
                                                                          : QStringLiteral("4");
                    QString periodo;
                    if (diaPreenchido(o.inicio)) periodo += QStringLiteral(" and vendadet.data>=") + DataSql(o.inicio);
                    if (diaPreenchido(o.fim)) periodo += QStringLiteral(" and vendadet.data<=") + DataSql(o.fim);
                    variantes = QStringLiteral("select grade.recno, grade.codigofornecedor ,sum(grademovimento.qtde) as saldo,"
                                               "gradedesc1.gradedesc1 as DescGrade1,gradedesc2.gradedesc2 as DescGrade2 from "
                                               "grademovimento inner join vendadet on vendadet.recno=grademovimento.id_vendadet") +
                                periodo +
                                QStringLiteral(" inner join grade on grade.recno=grademovimento.id_grade and grade.id_estoque=") +
                                Aspas(recno) +
                                QStringLiteral(" left join gradedesc1 on gradedesc1.recno=grade.id_gradedesc1 left join gradedesc2 on "
                                               "gradedesc2.recno=grade.id_gradedesc2 where locate(grademovimento.tipo,") +
                                Aspas(tipos) + QStringLiteral(")>0 group by gradedesc1,gradedesc2");
                }
                Consulta g(&rede());
                AbreSql(g, rede(), variantes + ordemGrade);
                if (g.ativo())
                    for (g.primeiro(); !g.eof(); g.proximo()) {
                        const double saldo = g.campo(u"saldo").comoReal();
                        if (saldo <= 0) continue;
                        const QString qtde = o.umaEtiqueta ? QStringLiteral("1") : FloatSql(saldo);
                        const QString fornecedor = g.campo(u"codigofornecedor").comoTexto().trimmed().isEmpty()
                                                       ? texto(p, u"codigofornecedor")
                                                       : texto(g, u"codigofornecedor");
                        if (!ExecutaSqlTmpLocal(
                                 QStringLiteral("insert into detalhe (empresa,codigo,codigofornecedor,descricao,local,fantasia,extra1,"
                                                "extra2,extra3,grupo,PrecoPromocao,PrecoRevenda,PrecoPromocaoRevenda,gradedesc1,"
                                                "gradedesc2,precovenda,qtde) VALUES (") +
                                     QStringList{texto(p, u"empresa"), codigo, fornecedor, descricao, texto(p, u"localizacao"),
                                                 fantasia, texto(p, u"estoqueextra1"), texto(p, u"estoqueextra2"),
                                                 texto(p, u"estoqueextra3"), texto(p, u"grupo"), numero(p, u"precopromocao"),
                                                 numero(p, u"precorevenda"), numero(p, u"precopromocaorevenda"), texto(g, u"DescGrade1"),
                                                 texto(g, u"DescGrade2"), numero(p, u"precovenda"), qtde}
                                         .join(u',') +
                                     u')',
                                 true, true)) return QString();
                    }
            }
            if (o.zerar && p.campo(u"codbarra").comoReal() > 0)
                if (!ExecutaSql(QStringLiteral("update estoque set codbarra=0 where recno=") + Aspas(recno))) return QString();
            if (progresso) progresso(++n, total);
        }
    if (progresso) progresso(0, total);
    return sql;
}
