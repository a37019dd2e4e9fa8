/*
 * Asks a test server for its settings and checks how it stores table names.
 */
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

TEST(ServidorTeste, ServerRunsWithTheSettingsTheProgramRequires) {
    REQUER_SERVIDOR_TESTE();
    BancoTemporario banco;
    EXPECT_EQ(banco.consulta(QStringLiteral("select @@lower_case_table_names")).value(0), QStringLiteral("1"));
    EXPECT_EQ(banco.consulta(QStringLiteral("select @@character_set_server")).value(0), QStringLiteral("utf8mb4"));
    banco.executa(QStringLiteral("create table Venda (recno int auto_increment primary key)"));
    // Created as Venda, listed as venda: setting 1 stores table names in lower case.
    EXPECT_EQ(banco.consulta(QStringLiteral("show tables")).value(0), QStringLiteral("venda"));
}
