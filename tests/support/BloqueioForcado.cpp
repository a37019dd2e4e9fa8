#include "support/BloqueioForcado.h"

#include "support/BancoTeste.h"

BloqueioForcado::BloqueioForcado(const QString& banco, const QString& tabela, const QString& evento, int vezes)
    : banco_(banco), gatilho_(QStringLiteral("zt_bloqueio_") + tabela.toLower() + u'_' + evento.toLower()),
      contagem_(QStringLiteral("zt_bloqueio_contagem_") + tabela.toLower() + u'_' + evento.toLower()) {
    ExecutaNoServidorTeste(QStringLiteral("drop trigger if exists %1").arg(gatilho_), banco_);
    ExecutaNoServidorTeste(QStringLiteral("drop table if exists %1").arg(contagem_), banco_);
    ExecutaNoServidorTeste(QStringLiteral("create table %1 (vistas int not null) engine=MyISAM").arg(contagem_), banco_);
    ExecutaNoServidorTeste(QStringLiteral("insert into %1 values (0)").arg(contagem_), banco_);
    ExecutaNoServidorTeste(
        QStringLiteral("create trigger %1 before %2 on %3 for each row begin "
                       "update %4 set vistas=vistas+1; "
                       "if (select vistas from %4) <= %5 then "
                       "signal sqlstate '40001' set mysql_errno=1213, "
                       "message_text='Deadlock found when trying to get lock; try restarting transaction'; "
                       "end if; end")
            .arg(gatilho_, evento, tabela, contagem_)
            .arg(vezes),
        banco_);
}

BloqueioForcado::~BloqueioForcado() {
    try {
        ExecutaNoServidorTeste(QStringLiteral("drop trigger if exists %1").arg(gatilho_), banco_);
        ExecutaNoServidorTeste(QStringLiteral("drop table if exists %1").arg(contagem_), banco_);
    } catch (...) {
        // The database may be gone already with its test.
    }
}

int BloqueioForcado::vistas() const {
    return ConsultaNoServidorTeste(QStringLiteral("select vistas from %1").arg(contagem_), banco_).value(0).toInt();
}
