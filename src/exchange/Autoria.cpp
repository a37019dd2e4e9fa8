/*
 * Backs a few small screens with database reads and writes: a random verse, label layout settings,
 * test labels and a completeness check on exchange settings. The functions share no state; those
 * that touch the database work on the connection the caller passes in. Failures come back as false
 * or an empty string.
 */
#include "exchange/Autoria.h"

#include "core/Direitos.h"
#include "core/Sql.h"
#include "platform/db/Citacao.h"
#include "platform/db/Conexao.h"
#include "platform/db/Transacao.h"

#include <QRandomGenerator>

QString SorteiaVersiculo(Conexao& rede) {
    const QStringList versos = ValoresSql(QStringLiteral("select Descricao from biblia"), &rede);
    // An empty list must leave here, since the draw below needs at least one entry; with 3 verses
    // it yields index 0 to 2.
    if (versos.isEmpty()) return QString();
    return versos.at(int(QRandomGenerator::global()->bounded(qsizetype(versos.size()))));
}

bool VersiculoNoLogin(Conexao& rede) {
    return TemDireito(QStringLiteral("biblia")) && !ValorSql(QStringLiteral("select 1 from biblia limit 0,1"), &rede).isEmpty();
}

bool GravaConfigEtiqueta(Conexao& local, const QString& tabela, const ConfigEtiqueta& c) {
    // The table name is concatenated into the SQL as an identifier, so it has to be checked before
    // the first query.
    if (!IdentificadorSqlValido(tabela)) return false;
    const QString recno = ValorSql(QStringLiteral("select recno from ") + tabela + QStringLiteral(" order by recno limit 0,1"), &local);
    Transacao t(local);
    if (recno.isEmpty() && !local.executa(QStringLiteral("insert into ") + tabela + QStringLiteral(" (EtqColuna) values (0)")))
        return false;
    // A fresh row's key is taken from last_insert_id(), left unquoted so the server evaluates it;
    // this needs the insert and update to share one connection.
    const QString alvo = recno.isEmpty() ? QStringLiteral("last_insert_id()") : CitaTextoSql(recno);
    const QString sql =
        QStringLiteral("update ") + tabela +
        QStringLiteral(" set EtqColuna=%1,EtqAltura=%2,EtqComprimento=%3,EtqDistLat=%4,EtqDistAlt=%5,EtqTopo=%6,EtqMargem=%7,"
                       "EtqAlturaPapel=%8,EtqLarguraPapel=%9 where recno=")
            .arg(c.colunas)
            .arg(c.altura)
            .arg(c.comprimento)
            .arg(c.distLat)
            .arg(c.distAlt)
            .arg(c.topo)
            .arg(c.margem)
            .arg(c.alturaPapel, 0, 'f', 4)
            .arg(c.larguraPapel, 0, 'f', 4) +
        alvo;
    return local.executa(sql) && t.confirma();
}

QString TextoEtiquetaTeste(int k) {
    return QString::number(k) + QStringLiteral(" - Nome Cliente\rRua do Cliente\rBairro do Cliente\rCidade + Estado do "
                                               "Cliente\rCEP do Cliente");
}

bool AnexaEtiquetasTeste(Conexao& tmp) {
    if (!tmp.conectado() && !tmp.conecta()) return false;
    QStringList valores;
    for (int k = 1; k <= 6; ++k) valores << CitaTextoSql(TextoEtiquetaTeste(k));
    // One row holds labels 1 to 6, and sending it four times gives 24 labels in a single insert.
    const QString linha = u'(' + valores.join(u',') + u')';
    return tmp.executa(QStringLiteral("insert into etiqueta (ETIQUETA1,ETIQUETA2,ETIQUETA3,ETIQUETA4,ETIQUETA5,ETIQUETA6) "
                                      "values ") +
                       QStringList{linha, linha, linha, linha}.join(u','));
}

bool ConfiguracaoIntercambioCompleta(const QString& endereco, const QString& usuario, const QString& senha,
                                     const QString& filial, const QString& matriz) {
    // Values are trimmed first, so a field of only spaces counts as missing.
    for (const QString* s : {&endereco, &usuario, &senha, &filial, &matriz})
        if (s->trimmed().isEmpty()) return false;
    return true;
}
