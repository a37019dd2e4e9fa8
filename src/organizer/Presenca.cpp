#include "organizer/Presenca.h"

#include "core/Conversoes.h"
#include "core/Sql.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"

std::vector<RetratoUsuario> MontaRetratos(Conexao& conexao) {
    std::vector<RetratoUsuario> r;
    Consulta q(&conexao);
    if (!AbreSql(q, conexao, QStringLiteral("select recno,Foto32x32,sexo,usuario from usuario order by usuario"), true) ||
        !q.ativo())
        return r;
    int indice = 6;
    for (q.primeiro(); !q.eof(); q.proximo(), ++indice) {
        r.push_back({PrimeiraMaiuscula(q.campo(3).comoTextoSql()), q.campo(1).comoBytes(),
                     q.campo(2).comoTextoSql() == u"M", indice});
        // Shown and logged by the executor; the number only orders the pictures of the panel.
        (void)ExecutaSql(QStringLiteral("update usuario set IdFoto22=") + Aspas(QString::number(indice)) +
                             QStringLiteral(" where recno=") + Aspas(q.campo(0).comoTextoSql()),
                         &conexao);
    }
    return r;
}

PassoPresenca MontaPresenca(Conexao& conexao, const QString& usuario, const QDateTime& ultimoServidor) {
    PassoPresenca p;
    // Stamps are whole seconds: the limit goes up to the next whole second,
    // so a stamp 61 s old is stale and one 60 s old is not.
    QDateTime limite = ultimoServidor.addMSecs(-ValidadePresencaMs);
    if (const int ms = limite.time().msec()) limite = limite.addMSecs(1000 - ms);
    // Logged by the executor; the next pass of the panel clears the stale marks again.
    (void)ExecutaSqlSemReplicacao(QStringLiteral("update usuario set dataatividade=null where dataatividade<") +
                                      Aspas(limite.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                                  &conexao, false);
    Consulta q(&conexao);
    q.setSql(QStringLiteral("select usuario,dataatividade,sexo,IdFoto22 from usuario where usuario<>") + Aspas(usuario) +
             QStringLiteral(" order by dataatividade desc,usuario"));
    if (q.abre())
        for (q.primeiro(); !q.eof(); q.proximo())
            p.usuarios.push_back({PrimeiraMaiuscula(q.campo(0).comoTextoSql()), !q.campo(1).isNull(),
                                  int(q.campo(3).comoInteiro())});
    Consulta c(&conexao);
    c.setSql(QStringLiteral("select recno,usuarioorigem from conversa where usuariodestino=") + Aspas(usuario) +
             QStringLiteral(" and datahorarecebido is null limit 0,1"));
    if (c.abre() && !c.vazio()) p.remetente = PrimeiraMaiuscula(c.campo(1).comoTextoSql());
    return p;
}
