#include "products/ListagemEstoque.h"

#include "core/Conversoes.h"

QString SqlListagemEstoque(const QString& filtroSql, const QString& empresa) {
    const qsizetype ordem = filtroSql.indexOf(QLatin1String("order"), 0, Qt::CaseInsensitive);
    const QString cabeca = ordem < 0 ? filtroSql : filtroSql.left(ordem);
    const QString cauda = ordem < 0 ? QString() : filtroSql.mid(ordem, 50);
    const bool filtra = filtroSql.contains(QLatin1String("where"), Qt::CaseInsensitive);
    return cabeca + (filtra ? QStringLiteral(" and empresa=") : QStringLiteral(" where empresa=")) + Aspas(empresa) + u' ' +
           cauda;
}

QString SubTituloListagem(const QString& empresa, const QString& filtroDescricao) {
    return QStringLiteral("(Emp:") + empresa + u')' + filtroDescricao;
}
