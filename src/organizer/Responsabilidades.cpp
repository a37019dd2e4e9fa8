#include "organizer/Responsabilidades.h"

#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"

#include <QLocale>

namespace {
QString Base(const QString& id, const QString& colunas = QStringLiteral("*")) {
    return QStringLiteral("select ") + colunas + QStringLiteral(" from vendedoratividade inner join icatividade on "
                          "vendedoratividade.id_atividade=icatividade.recno where vendedoratividade.id_vendedor=") +
           CitaTextoSql(id);
}
}  // namespace

QString SqlResponsabilidades(const QString& id) {
    return Base(id, QStringLiteral("vendedoratividade.recno,vendedoratividade.id_atividade,vendedoratividade.id_vendedor,"
                                   "icatividade.nomeatividade,icatividade.linknuvempdf,icatividade.descricaoatividade")) +
           QStringLiteral(" order by icatividade.nomeatividade");
}

ResumoResponsabilidades ContaResponsabilidades(const QString& id) {
    ResumoResponsabilidades r;
    if (!FormProceda) return r;
    // A null link is no PDF: "<>''" leaves it out as well.
    r.comProcedimento = ValorSql(Base(id, QStringLiteral("count(*)")) + QStringLiteral(" and linknuvempdf<>") + Aspas(QString()))
                            .toInt();
    r.atribuidas = ValorSql(Base(id, QStringLiteral("count(*)"))).toInt();
    return r;
}

QString ResumoResponsabilidades::texto() const {
    const double parte = atribuidas > 0 ? 100.0 * comProcedimento / atribuidas : 0.0;
    return QStringLiteral(" Qtde =") + QString::number(atribuidas) + QStringLiteral(" com Procedimento =") +
           QString::number(comProcedimento) + QStringLiteral(" Concluído = ") +
           QLocale(QLocale::Portuguese, QLocale::Brazil).toString(parte, 'f', 2) + QStringLiteral(" %");
}
