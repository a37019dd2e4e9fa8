#include "platform/db/BloqueioNomeado.h"

#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

namespace {

QString Escalar(Conexao& conexao, const QString& sql) {
    Consulta q(&conexao);
    q.setSql(sql);
    if (!q.abre() || q.vazio()) return QString();
    return q.campo(0).comoTextoSql();
}

}  // namespace

BloqueioNomeado::BloqueioNomeado(Conexao& conexao, const QString& nome, int segundos)
    : conexao_(conexao), nome_(nome) {
    // The server keeps lock names to 64 characters; longer names are refused,
    // which would read as "not obtained" forever.
    obtido_ = Escalar(conexao_, QStringLiteral("select get_lock(%1,%2)")
                                    .arg(CitaTextoSql(nome_.left(64)))
                                    .arg(segundos < 0 ? 0 : segundos)) == u"1";
}

BloqueioNomeado::~BloqueioNomeado() {
    if (obtido_ && conexao_.conectado())
        Escalar(conexao_, QStringLiteral("select release_lock(%1)").arg(CitaTextoSql(nome_.left(64))));
}
