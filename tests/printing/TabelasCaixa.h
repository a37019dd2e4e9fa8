#pragma once
// The workstation's two tables the counter receipts read, as the tests of
// the receipts need them: the counter row (cfbalcao) with its cash amount,
// and the settings row (configgrl) with the titles, the quotation
// observation and the copies as typed ("abc" included).

#include "core/Globais.h"
#include "support/BancoTeste.h"

#include <QString>

inline void CriaTabelasCaixa(BancoTemporario& banco, double dinheiro) {
    banco.executa(QStringLiteral(
        "create table cfbalcao (recno int auto_increment primary key, cliente varchar(60), endereco longblob,"
        " cpf varchar(14), Pagamento1 double(16,4), Pagamento2 double(16,4), Pagamento3 double(16,4),"
        " Pagamento4 double(16,4), forma2 varchar(30), forma3 varchar(30), forma4 varchar(30)) engine=InnoDB;"
        "insert into cfbalcao (cliente,cpf,pagamento1) values ('',''," ) + QString::number(dinheiro, 'f', 2) + QStringLiteral(");"
        "create table configgrl (recno int auto_increment primary key, TituloCaixa varchar(25),"
        " TituloBalcao varchar(25), ObsOrcamento blob, caixaviasvenda varchar(10)) engine=InnoDB;"
        "insert into configgrl (TituloCaixa,TituloBalcao,ObsOrcamento,caixaviasvenda) values"
        " ('Nota de Venda','Nota de Balcão','Validade da proposta: 10 dias','')"));
    TabelaCfBalcao = QStringLiteral("cfbalcao");
    TabelaConfigGrl = QStringLiteral("configgrl");
}
