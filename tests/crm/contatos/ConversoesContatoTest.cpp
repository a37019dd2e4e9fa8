// Moving a contact between the telemarketing, prospect and stand-by lists
// and into the customers: what each move carries, and that a move leaves the
// contact in exactly one place.

#include "crm/contatos/AmbienteContatos.h"
#include "crm/ConversoesContato.h"
#include "support/ImprimeQString.h"

namespace {

// Moves contacts between the climkt, clipot, clistdby and cliente tables and compares both ends of
// the move. A test inserts the source row, queues the answers, opens the source table with Lista
// and passes that dataset to ConverteContato, which converts its current row. The answers are
// taken in order: the first confirms the move, and a second one, where queued, replies to the
// offer to book a visit. Lista replaces the fixture's dataset on every call, so a reference from
// an earlier call must not be kept. The last tests cover deleting and renaming a prospect whose
// name is used in other tables.
class Conversoes : public AmbienteContatos {};

TEST_F(Conversoes, TelemarketingContactBecomesProspectWithItsNameAndNotes) {
    Sql(QStringLiteral("insert into climkt (Nome,Tipo,Empresa,ContatoNome,TelefoneComercial,Celular,Indicacao,"
                       "Observacao,Cidade,Vendedor) values ('PADARIA SOL','BOM','FILIAL','JOSE','3333-1111',"
                       "'99999-0000','JORNAL','ligar de manhã','CAMPINAS','ANA PAULA')"));
    // Queued beforehand because the question comes up inside ConverteContato.
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(ConverteContato(ConversaoContato::MarketingParaPotencial, Lista(QStringLiteral("climkt"))));
    EXPECT_EQ(Conta(QStringLiteral("climkt")), 0);
    // The two tables name their columns differently: Nome fills both Fantasia and Nome,
    // ContatoNome becomes Apelido, Tipo becomes TipoCli and Observacao becomes Historico. Empresa
    // is not carried over although the source says FILIAL. The ifnull calls keep a dash in place
    // of nulls, which concat_ws would otherwise leave out.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',Fantasia,Nome,ifnull(Empresa,'-'),Apelido,TipoCli,Historico,"
                                  "Indicacao,FoneComercial,Celular,Cidade,Vendedor,ifnull(id_cliente,'-'),"
                                  "Inclusao is not null) from clipot")),
              QStringList{QStringLiteral("PADARIA SOL|PADARIA SOL|-|JOSE|BOM|ligar de manhã|JORNAL|3333-1111|"
                                         "99999-0000|CAMPINAS|ANA PAULA|-|1")});
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, Deseja Agendar Visita ?")));

    // to stand-by instead: neither the referrer nor the notes go along
    Sql(QStringLiteral("insert into climkt (Nome,Indicacao,Observacao,Celular) values ('BAR LUA','JORNAL','obs','9')"));
    apresentador.responde(QStringLiteral("SIM"));
    ASSERT_TRUE(ConverteContato(ConversaoContato::MarketingParaStandBy, Lista(QStringLiteral("climkt"))));
    // The two dashes are nulls: JORNAL and obs were in the source row and were not copied.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',Fantasia,Nome,ifnull(Indicacao,'-'),ifnull(Observacao,'-'),Celular) "
                                  "from clistdby")),
              QStringList{QStringLiteral("BAR LUA|BAR LUA|-|-|9")});
    EXPECT_EQ(Conta(QStringLiteral("climkt")), 0);
}

// Business phone and mobile become one text when the list that receives the
// contact keeps no mobile of its own.
TEST_F(Conversoes, BusinessPhoneAndMobileAreJoinedEvenWhenBothAreBlank) {
    // The slash is added whatever the two parts hold, so two blank numbers give a lone "/" and not
    // an empty text.
    const struct {
        const char* comercial;
        const char* celular;
        const char* esperado;
    } casos[] = {{"3333-1111", "99999-0000", "3333-1111/99999-0000"}, {"", "", "/"}};
    for (const auto& c : casos) {
        // Removes the row made by the previous case, since the query below expects a single one.
        Sql(QStringLiteral("delete from clistdby"));
        Sql(QStringLiteral("insert into clipot (Fantasia,Nome,Empresa,FoneComercial,Celular,CPF,Nascimento) values "
                           "('LOJA X','LOJA X LTDA','MATRIZ','%1','%2','123.456.789-09','1980-05-02')")
                .arg(QLatin1String(c.comercial), QLatin1String(c.celular)));
        apresentador.responde(QStringLiteral("SIM"));
        ASSERT_TRUE(ConverteContato(ConversaoContato::PotencialParaStandBy, Lista(QStringLiteral("clipot"))));
        // Both sides of the date comparison are worked out by the database, so the clock of the
        // machine running the test plays no part.
        EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',FoneComercial,Empresa,CPF,Nascimento,date(Inclusao)=curdate()) from clistdby")),
                  QStringList{QLatin1String(c.esperado) + QStringLiteral("|MATRIZ|123.456.789-09|1980-05-02|1")});
        EXPECT_EQ(Conta(QStringLiteral("clipot")), 0);
    }
}

TEST_F(Conversoes, ProspectWhoseNameIsAlreadyACustomerStaysWhereItIs) {
    Sql(QStringLiteral("insert into cliente (Fantasia,id_cliente) values ('LOJA X',1)"));
    Sql(QStringLiteral("insert into clipot (Fantasia,Nome,Empresa) values ('LOJA X','LOJA X LTDA','MATRIZ')"));
    // The move is confirmed, so the refusal comes from the name check and not from the answer.
    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_FALSE(ConverteContato(ConversaoContato::PotencialParaCliente, Lista(QStringLiteral("clipot"))));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, [LOJA X] já cadastrado em cliente !!!")));
    // The prospect is still in its list, and the customer that already had the name has not been
    // doubled.
    EXPECT_EQ(Conta(QStringLiteral("clipot")), 1);
    EXPECT_EQ(Conta(QStringLiteral("cliente"), QStringLiteral("fantasia='LOJA X'")), 1);
}

TEST_F(Conversoes, ProspectBecomesCustomerAndIsLogged) {
    // The highest customer number is 41, so the converted prospect is expected to receive 42.
    Sql(QStringLiteral("insert into cliente (Fantasia,id_cliente) values ('OUTRA',41)"));
    Sql(QStringLiteral("insert into clipot (Fantasia,Nome,Empresa,Historico,Celular) values "
                       "('O''BRIEN \\\\ CIA','O''BRIEN LTDA','MATRIZ','nota','9')"));
    apresentador.responde(QStringLiteral("SIM"));
    // Declines the visit; the conversion has been confirmed by the first answer and still
    // succeeds.
    apresentador.responde(QStringLiteral("NAO"));
    ASSERT_TRUE(ConverteContato(ConversaoContato::PotencialParaCliente, Lista(QStringLiteral("clipot"))));
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',Fantasia,Nome,id_cliente,Historico,Celular,ClienteDesde=curdate()) "
                                  "from cliente where id_cliente=42")),
              QStringList{QStringLiteral("O'BRIEN \\ CIA|O'BRIEN LTDA|42|nota|9|1")});
    EXPECT_EQ(Conta(QStringLiteral("clipot")), 0);
    // The log text loses the apostrophe and the backslash. The backslash stood between two spaces,
    // so both spaces remain side by side.
    EXPECT_EQ(Log(QStringLiteral("Cenversão")),
              QStringList{QStringLiteral("Conversão de Cliente Potencial [OBRIEN  CIA] em Cliente Definitivo.")});
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, deseja marcar visita ?")));
}

// A company prospect's tax number is compared with the customers' only
// when the prospect also has a personal number, or always when the option
// allowing equal numbers is off.
TEST_F(Conversoes, EqualCompanyNumberRefusedWithPersonalNumberUnlessAllowed) {
    Sql(QStringLiteral("insert into cliente (Fantasia,cgc,id_cliente) values ('OUTRA','11222333/0001-81',1)"));
    // The names differ from the existing customer's, which leaves the equal company number as the
    // cause of the refusal.
    Sql(QStringLiteral("insert into clipot (Fantasia,Nome,Empresa,CGC,CPF) values "
                       "('NOVA','NOVA LTDA','MATRIZ','11222333/0001-81','123.456.789-09')"));
    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_FALSE(ConverteContato(ConversaoContato::PotencialParaCliente, Lista(QStringLiteral("clipot"))));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, [11222333/0001-81] já cadastrado em cliente !!!")));
    EXPECT_EQ(Conta(QStringLiteral("cliente"), QStringLiteral("fantasia='NOVA'")), 0);

    // The refused prospect is still in clipot, so the same row is tried again with nothing changed
    // but this option.
    ConfigModulo.clientepermitecnpjigual = true;
    apresentador.limpa();
    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_TRUE(ConverteContato(ConversaoContato::PotencialParaCliente, Lista(QStringLiteral("clipot"))));
    // OUTRA and NOVA now share the number.
    EXPECT_EQ(Conta(QStringLiteral("cliente"), QStringLiteral("cgc='11222333/0001-81'")), 2);

    // Without a CPF the company number is not compared: the prospect converts.
    ConfigModulo.clientepermitecnpjigual = false;
    // Fantasia has to be new here as well, because NOVA is a customer by now and an equal name
    // would be refused before the numbers could show anything.
    Sql(QStringLiteral("insert into clipot (Fantasia,Nome,Empresa,CGC,CPF) values "
                       "('FILIAL SUL','NOVA LTDA','MATRIZ','11222333/0001-81','')"));
    apresentador.limpa();
    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_TRUE(ConverteContato(ConversaoContato::PotencialParaCliente, Lista(QStringLiteral("clipot"))));
    // OUTRA, NOVA and FILIAL SUL. The option is off again, so the blank CPF is what let the third
    // one in.
    EXPECT_EQ(Conta(QStringLiteral("cliente"), QStringLiteral("cgc='11222333/0001-81'")), 3);
}

// Stand-by rows go to prospects and customers with every text exactly as
// typed: an apostrophe or a backslash no longer breaks the statement.
TEST_F(Conversoes, StandByMovesCarryQuotesAndBackslashesExactly) {
    // Each round inserts its own row, since a successful move takes it out of clistdby. Both log
    // entries are checked together after the loop.
    for (auto conversao : {ConversaoContato::StandByParaPotencial, ConversaoContato::StandByParaCliente}) {
        Sql(QStringLiteral("insert into clistdby (Fantasia,Nome,Empresa,Observacao,FoneComercial,Celular,Nascimento) "
                           "values ('D''AVILA \\\\ FILHOS','D''AVILA LTDA','MATRIZ','diz \"oi\"','1','2',null)"));
        apresentador.responde(QStringLiteral("SIM"));
        ASSERT_TRUE(ConverteContato(conversao, Lista(QStringLiteral("clistdby"))));
        EXPECT_EQ(Conta(QStringLiteral("clistdby")), 0);
    }
    // Observacao arrives as Historico, and the phones 1 and 2 arrive joined as 1/2. The dash shows
    // that a null birth date stays null and does not turn into some default date.
    const QString esperado = QStringLiteral("D'AVILA \\ FILHOS|D'AVILA LTDA|diz \"oi\"|1/2|-");
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',Fantasia,Nome,Historico,FoneComercial,ifnull(Nascimento,'-')) "
                                  "from clipot")),
              QStringList{esperado});
    // Customers receive the same five values as prospects, plus today as the date they became one.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',Fantasia,Nome,Historico,FoneComercial,ifnull(Nascimento,'-'),"
                                  "ClienteDesde=curdate()) from cliente where Fantasia like 'D%'")),
              QStringList{esperado + QStringLiteral("|1")});
    // the activity log keeps its texts without quotes and backslashes
    EXPECT_EQ(Log(QStringLiteral("Cenversão")),
              (QStringList{QStringLiteral("Conversão de Cliente StandBy [DAVILA  FILHOS] em Cliente Potencial."),
                           QStringLiteral("Conversão de Cliente StandBy [DAVILA  FILHOS] em Cliente Definitivo.")}));
}

TEST_F(Conversoes, EmptyListOrAnswerOtherThanYesConvertsNothing) {
    // No answer is queued: an empty list is reported and nothing is converted.
    EXPECT_FALSE(ConverteContato(ConversaoContato::MarketingParaPotencial, Lista(QStringLiteral("climkt"))));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, não existem dados para serem convertidos !!!")));
    Sql(QStringLiteral("insert into climkt (Nome) values ('X')"));
    // The list now has a row, so this time it is the answer that stops the move.
    apresentador.responde(QStringLiteral("NAO"));
    EXPECT_FALSE(ConverteContato(ConversaoContato::MarketingParaPotencial, Lista(QStringLiteral("climkt"))));
    EXPECT_EQ(Conta(QStringLiteral("climkt")), 1);
    EXPECT_EQ(Conta(QStringLiteral("clipot")), 0);
}

// A failure on either side of a move (the target row refused, or the source
// row that cannot be deleted) undoes the whole move and says so.
TEST_F(Conversoes, FailureOnEitherSideLeavesTheContactWhereItWas) {
    // Each case names a move and the trigger that makes it fail. A "before insert" trigger refuses
    // the row in the target table, and a "before delete" trigger refuses to let the source row go.
    // Together they show that neither a copy without a removal nor a removal without a copy
    // survives.
    const struct {
        ConversaoContato conversao;
        const char* origem;
        const char* destino;
        const char* gatilho;  // the table that refuses, and when
    } casos[] = {
        {ConversaoContato::MarketingParaPotencial, "climkt", "clipot", "before insert on clipot"},
        {ConversaoContato::MarketingParaStandBy, "climkt", "clistdby", "before delete on climkt"},
        {ConversaoContato::StandByParaCliente, "clistdby", "cliente", "before insert on cliente"},
        {ConversaoContato::StandByParaPotencial, "clistdby", "clipot", "before delete on clistdby"},
        {ConversaoContato::PotencialParaCliente, "clipot", "cliente", "before delete on clipot"},
    };
    for (const auto& c : casos) {
        const QString origem = QLatin1String(c.origem), destino = QLatin1String(c.destino);
        // climkt keeps the contact's name in Nome and is filled without Fantasia, so it needs an
        // insert of its own.
        Sql(origem == u"climkt" ? QStringLiteral("insert into climkt (Nome,Empresa) values ('ZE','MATRIZ')")
                                : QStringLiteral("insert into %1 (Fantasia,Nome,Empresa) values ('ZE','ZE','MATRIZ')").arg(origem));
        // Compared with the count after the failed move, so the check does not depend on the
        // target being empty.
        const int antes = Conta(destino);
        // The signal statement raises an error inside the trigger, which makes the insert or
        // delete that fired it fail.
        Sql(QStringLiteral("create trigger recusa %1 for each row signal sqlstate '45000' set message_text='recusado'")
                .arg(QLatin1String(c.gatilho)));
        apresentador.limpa();
        apresentador.responde(QStringLiteral("SIM"));
        // Written with EXPECT so that a failed check does not leave the test before the trigger is
        // dropped.
        EXPECT_FALSE(ConverteContato(c.conversao, Lista(origem))) << c.gatilho;
        // Dropped before the cleanup at the end of the loop, which a delete trigger on the source
        // table would refuse. The next case also creates a trigger of this name.
        Sql(QStringLiteral("drop trigger recusa"));
        EXPECT_EQ(Conta(origem), 1) << c.gatilho;
        EXPECT_EQ(Conta(destino), antes) << c.gatilho;
        // The message ends in a colon and a space because the reason follows, and its wording is
        // not tested.
        EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, não foi possível converter [ZE]: "))) << c.gatilho;
        Sql(QStringLiteral("delete from ") + origem);
    }
}

// ---- the prospect's name in other tables --------------------------------------------

TEST_F(Conversoes, ProspectNamedInASaleIsKeptUntilACustomerHasItsName) {
    // The sale refers to the prospect by name, not by number, so deleting the prospect would leave
    // that name without an owner.
    Sql(QStringLiteral("insert into venda (Numero,Cliente) values ('000123','LOJA X')"));
    Sql(QStringLiteral("insert into clipot (Fantasia,Nome) values ('LOJA X','LOJA X LTDA')"));
    // The row number is read once and used for both attempts; it stays valid because the refusals
    // in between leave the row in place.
    const qint64 recno = Valor(QStringLiteral("select recno from clipot")).toLongLong();
    EXPECT_FALSE(ExcluiClientePotencial(QStringLiteral("LOJA X"), recno));
    EXPECT_TRUE(apresentador.algumContem(
        QStringLiteral("Impossível Excluir. Registro Usado em Movimentação de Estoque [000123 !!!")));
    EXPECT_EQ(Conta(QStringLiteral("clipot")), 1);

    // to stand-by: the stand-by row is not left behind either
    apresentador.responde(QStringLiteral("SIM"));
    // The move is confirmed, but it includes removing the prospect, so the sale blocks it in the
    // same way as a direct deletion.
    EXPECT_FALSE(ConverteContato(ConversaoContato::PotencialParaStandBy, Lista(QStringLiteral("clipot"))));
    EXPECT_EQ(Conta(QStringLiteral("clistdby")), 0);
    EXPECT_EQ(Conta(QStringLiteral("clipot")), 1);

    // Once a customer has the same name, the sale has someone to refer to and the prospect can be
    // deleted.
    Sql(QStringLiteral("insert into cliente (Fantasia) values ('LOJA X')"));
    EXPECT_TRUE(ExcluiClientePotencial(QStringLiteral("LOJA X"), recno));
    EXPECT_EQ(Conta(QStringLiteral("clipot")), 0);
}

TEST_F(Conversoes, ContractsUnderTheProspectsNameGoOnlyWhereSoftwareIsRegistered) {
    // Inserted once for both rounds: it has to survive the first to be there for the second.
    Sql(QStringLiteral("insert into clicont (cliente) values ('LOJA X')"));
    // The order matters, because the software row added in the second round is not removed again.
    for (bool comSoftware : {false, true}) {
        // The row belongs to another customer, which shows that the table having rows is enough;
        // the name in it is not compared.
        if (comSoftware) Sql(QStringLiteral("insert into software (cliente) values ('OUTRA')"));
        Sql(QStringLiteral("insert into clipot (Fantasia) values ('LOJA X')"));
        // The prospect itself is deleted in both rounds. Only the contract under its name is
        // treated differently.
        ASSERT_TRUE(ExcluiClientePotencial(QStringLiteral("LOJA X"), Valor(QStringLiteral("select recno from clipot")).toLongLong()));
        // One contract is left after the first round and none after the second.
        EXPECT_EQ(Conta(QStringLiteral("clicont")), comSoftware ? 0 : 1);
    }
}

TEST_F(Conversoes, RenameMovesOpenVisitsAndQuotationsOnly) {
    // A visit with no datafim is still open and takes the new name; the finished one keeps the
    // name it was made under.
    Sql(QStringLiteral("insert into agenda (Fantasia,datafim) values ('VELHA',null),('VELHA','2024-01-01 10:00:00')"));
    // Of the two orders, the one with tipo 3 follows the rename and the one with tipo 1 does not.
    Sql(QStringLiteral("insert into os (Numero,Cliente,tipo) values ('1','VELHA','3'),('2','VELHA','1')"));
    // The new name has an apostrophe and an accent, so the updates must carry both unchanged.
    ASSERT_TRUE(RenomeiaClientePotencial(proceda->ZelvarRede, QStringLiteral("VELHA"), QStringLiteral("NOVA D'ÁGUA")));
    EXPECT_EQ(Rede(QStringLiteral("select concat(Fantasia,'|',ifnull(datafim,'-')) from agenda order by recno")),
              (QStringList{QStringLiteral("NOVA D'ÁGUA|-"), QStringLiteral("VELHA|2024-01-01 10:00:00")}));
    EXPECT_EQ(Rede(QStringLiteral("select concat(Numero,'|',Cliente) from os order by Numero")),
              (QStringList{QStringLiteral("1|NOVA D'ÁGUA"), QStringLiteral("2|VELHA")}));
}

} // namespace
