#pragma once

#include <QString>

// The replication journal as the schema declares it, for fixtures that check
// what would travel to the peers.
inline QString SqlCriaSincronia() {
    return QStringLiteral(
        "create table if not exists sincronia (Recno int not null auto_increment primary key, RegistroOrigem varchar(15),"
        " arquivo varchar(30), funcao varchar(30), campopesquisa varchar(100), conteudospesquisacomando longblob,"
        " quandoorigem datetime, quandodestino datetime, retorno longblob, microorigem varchar(3),"
        " microexecutor varchar(3), microcapturou varchar(200), escreveuservidor datetime) engine=InnoDB");
}
