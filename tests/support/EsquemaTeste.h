#pragma once
// Support for the tests of table declarations: a FormProceda whose shared,
// local and scratch connections point at throw-away databases of the test
// server, and the comparison of a declaration with the table the server
// holds (information_schema), so that a mistyped column list fails a test.

#include "schema/MotorTabelas.h"
#include "support/ApresentadorRoteirizado.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <vector>

class TFormProceda;
struct DeclaracaoTabela;

class AmbienteBancoEsquema : public ::testing::Test {
protected:
    // Machine "a0", role "SERVIDOR", per-machine names configgrla0/cfgrlbloba0.
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<BancoTemporario> rede, local, tmp;
    std::unique_ptr<TFormProceda> proceda;
    ApresentadorRoteirizado apresentador;
};

// Every declaration of some schema files' lists, in their order.
std::vector<const DeclaracaoTabela*> DeclaracoesDasListas(std::initializer_list<const std::vector<DeclaracaoTabela>*> listas);
// The declaration of a key among them; std::logic_error when none has it.
const DeclaracaoTabela& DeclaracaoEntre(const std::vector<const DeclaracaoTabela*>& declaracoes, const QString& chave);

// What differs between the declared columns (in order) and indexes and the
// table `tabela` of the database: one line per difference, empty when they
// agree.  Character columns compare their length, doubles their precision
// and scale, the other types their type name (an int's display width is
// not compared); `recno` must be the auto-increment key.
QStringList DiferencasTabela(const QString& banco, const QString& tabela, const std::vector<ColunaDeclarada>& colunas,
                             const std::vector<IndiceDeclarado>& indices = {});
// The same for a declaration, under its actual name (or the one given).
QStringList DiferencasDeclaracao(const QString& banco, const DeclaracaoTabela& d, const QString& tabela = QString());
