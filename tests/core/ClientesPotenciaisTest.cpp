// Prospect conversion, support contracts and organizer notices, on the
// declared tables of a new database.

#include "support/ImprimeQString.h"
#include "support/AmbienteBanco.h"
#include "support/EsquemaTeste.h"

#include "core/ClientesPotenciais.h"
#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Proceda.h"
#include "platform/db/Conexao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Transacao.h"
#include "schema/Declaracao.h"
#include "schema/RegistroTabelas.h"

#include <QDate>
#include <thread>

namespace {

// Shared ground for the conversion, contract and notice tests. SetUp creates the declared tables
// and fixes the globals that the tested code reads; Prospecto then supplies an open prospect row
// to convert, and the results are read back through rede for the shared tables and through local
// for the notices.
class ClientesPotenciais : public AmbienteBancoEsquema {
protected:
    void SetUp() override {
        AmbienteBancoEsquema::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        RegistroTabelas();
        for (const char* t : {"cliente", "clipot", "clicont", "projetoetapa", "projetoetapaanexo", "andamat", "atendcli", "loc\\ondrelalerta"})
            ASSERT_TRUE(ExecutaDeclaracaoRegistrada(QString::fromLatin1(t))) << t;
        // Holds the options that the validation looks up. Liga fills only the name and status
        // columns.
        rede->executa(QStringLiteral("create table cfblob (recno int not null auto_increment primary key, id_cfblob int,"
                                     " nome varchar(80), status varchar(1))"));
        UsuarioLogado = QStringLiteral("ANA");
        // Must stay the same name as the one written out in Avisos.
        TabelaOndrelAlerta = QStringLiteral("ondrelalertaa0");
        // A fixed day makes the derived values predictable: clientedesde 2026-03-15, contract end
        // 2027-03-15 and the /26 in contract numbers.
        DataHoje = QDate(2026, 3, 15);
        NomeModulo = QStringLiteral("ZELVAR ERP");
    }

    // Switches an option on by adding a row with status T; no row means off. The name goes into
    // the SQL as it is, so it must not contain quotes.
    void Liga(const char* opcao) {
        rede->executa(QStringLiteral("insert into cfblob (nome,status) values ('%1','T')").arg(QLatin1String(opcao)));
    }
    // First value of the result, or an empty string when no row comes back, so a query that finds
    // nothing shows up as a failed comparison and not as a crash.
    QString Valor(const QString& sql) const { return rede->consulta(sql).value(0); }
    QString Valor(const char* sql) const { return Valor(QString::fromUtf8(sql)); }

    // The prospect row with these values (column=value pairs of SQL).
    std::unique_ptr<Consulta> Prospecto(const QString& valores) {
        // The next free number is chosen here, 1 on an empty table, so that the same row can be
        // selected again below.
        const QString recno = Valor(QStringLiteral("select ifnull(max(recno),0)+1 from clipot"));
        // The values are raw SQL, so callers must escape quotes and backslashes themselves.
        rede->executa(QStringLiteral("insert into clipot set recno=%1, %2").arg(recno, valores));
        auto q = std::make_unique<Consulta>(&proceda->ZelvarRede);
        q->setSql(QStringLiteral("select * from clipot where recno=") + recno);
        // EXPECT because ASSERT cannot be used in a function that returns a value. The query is
        // handed over open and standing on its only row, as ValidaCliente expects to read it.
        EXPECT_TRUE(q->abre());
        q->primeiro();
        return q;
    }
    QStringList Avisos() const {
        // concat_ws leaves out null columns together with their separator, while empty strings
        // keep their place. An expected "||" therefore means an empty text, and a null would shift
        // the fields after it.
        return local->consulta(QStringLiteral("select concat_ws('|',situacao,clienteassunto,atividade,responsavel,usuario,"
                                              "aplicativorelacionado,recnorelacionado,documento) from ondrelalertaa0 order by recno"));
    }
};

TEST_F(ClientesPotenciais, MandatoryFieldsAndDuplicatesRefuseWithOneMessageEachAndWriteNothing) {
    // The one existing customer has a name, a CPF and a CNPJ, so that each kind of duplicate can
    // be hit.
    rede->executa(QStringLiteral("insert into cliente (id_cliente,fantasia,cpf,cgc) values (4,'JÁ EXISTE','123.456.789-09','11.222.333/0001-81')"));
    const QString clientes = Valor("select count(*) from cliente");
    // Missing mandatory fields are all reported together: the first case gives three messages, and
    // the one about empresa needs no option. Duplicates stop at the first hit in the order name,
    // CPF, CNPJ. The third case matches by name and CPF but reports only the name, and the fourth
    // matches by CPF and CNPJ but reports only the CPF.
    const struct {
        const char* nome;
        std::vector<const char*> opcoes;
        const char* prospecto;
        std::vector<const char*> mensagens;
    } casos[] = {
        {"empty prospect, CPF and address options on",
         {"ClienteCpfObriga", "ClienteEnderecoObriga"},
         "fantasia='NOVO', empresa='', cpf='', cgc='', endereco=''",
         {"ANA, CPF não pode ficar em Branco, você pode definir na configuração se este campo deve ser Obrigatório !!!",
          "ANA, empresa não pode ficar em branco !!!",
          "ANA, Endereço não pode ficar em Branco, você pode definir na configuração se este campo deve ser Obrigatório !!!"}},
        {"state registration only asked of a company",
         {"clienteinscricaoestadualobriga"},
         "fantasia='NOVO', empresa='E1', cpf='', cgc='22.333.444/0001-55', inscricaoestadual=''",
         {"ANA, Inscrição Estadual não pode ficar em Branco, você pode definir na configuração se este campo deve ser Obrigatório !!!"}},
        {"a known name is refused before its CPF",
         {},
         "fantasia='JÁ EXISTE', empresa='E1', cpf='123.456.789-09'",
         {"ANA, [JÁ EXISTE] já cadastrado em cliente !!!"}},
        {"a known CPF",
         {},
         "fantasia='OUTRO', empresa='E1', cpf='123.456.789-09', cgc='11.222.333/0001-81'",
         {"ANA, [123.456.789-09] já cadastrado em cliente !!!"}},
        {"a known CNPJ with a new CPF",
         {},
         "fantasia='OUTRO', empresa='E1', cpf='987.654.321-00', cgc='11.222.333/0001-81'",
         {"ANA, [11.222.333/0001-81] já cadastrado em cliente !!!"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Options and messages would otherwise carry over from the case before.
        rede->executa(QStringLiteral("delete from cfblob"));
        for (const char* o : c.opcoes) Liga(o);
        apresentador.limpa();
        auto p = Prospecto(QString::fromUtf8(c.prospecto));
        EXPECT_FALSE(ValidaCliente(*p));
        QStringList esperadas;
        for (const char* m : c.mensagens) esperadas << QString::fromUtf8(m);
        EXPECT_EQ(apresentador.textos(), esperadas);
        for (const auto& pedido : apresentador.pedidos()) EXPECT_EQ(pedido.titulo, QStringLiteral("Atenção"));
        // A refusal must leave the customer table as it was.
        EXPECT_EQ(Valor("select count(*) from cliente"), clientes);
    }
    // A company prospect without a CPF is not compared by its CNPJ.
    apresentador.limpa();
    // Success also performs the conversion, so FILIAL SUL is now a customer with the same CNPJ.
    // The next prospect needs another name to avoid the duplicate name rule.
    EXPECT_TRUE(ValidaCliente(*Prospecto(QStringLiteral("fantasia='FILIAL SUL', empresa='E1', cpf='', cgc='11.222.333/0001-81'"))));
    EXPECT_EQ(apresentador.textos(), QStringList());
    // the switch lets a second customer share a CNPJ
    ConfigModulo.clientepermitecnpjigual = true;
    apresentador.limpa();
    // The same CPF and CNPJ were refused in the last case of the table; only the switch makes the
    // difference.
    EXPECT_TRUE(ValidaCliente(*Prospecto(QStringLiteral("fantasia='FILIAL', empresa='E1', cpf='987.654.321-00', cgc='11.222.333/0001-81'"))));
    EXPECT_EQ(apresentador.textos(), QStringList());
}

TEST_F(ClientesPotenciais, ProspectWithQuotesAndBackslashesConvertsExactlyWithTheNextId) {
    // 41 is the highest id, so the converted prospect must become 42.
    rede->executa(QStringLiteral("insert into cliente (id_cliente,fantasia) values (41,'PRIMEIRO')"));
    const QString nome = QStringLiteral("D'Ávila \\ x");
    auto p = Prospecto(QStringLiteral("fantasia='D\\'Ávila \\\\ x', nome='Maria D\\'Ávila', empresa='E1', cpf='', cgc='',"
                                      " email='a\\'b@c.com', vendedor='JO\\'AO', nascimento='1980-02-29',"
                                      " emailconfirmadoquando='2025-01-02 03:04:05', historico='linha 1\\nlinha \\'2\\''"));
    ASSERT_TRUE(ValidaCliente(*p)) << apresentador.textos().join(u'\n').toStdString();
    // The prospect gave no clientedesde; the 2026-03-15 in the result is DataHoje.
    EXPECT_EQ(rede->consulta(QStringLiteral("select concat_ws('|',id_cliente,fantasia,nome,email,vendedor,nascimento,clientedesde,"
                                            "emailconfirmadoquando,historico) from cliente where id_cliente=42")),
              QStringList{QStringLiteral("42|D'Ávila \\ x|Maria D'Ávila|a'b@c.com|JO'AO|1980-02-29|2026-03-15|2025-01-02 03:04:05|linha 1\nlinha '2'")});
    // The module here is ZELVAR ERP, in which a conversion opens no contract. The support module
    // is tested further down.
    EXPECT_EQ(Valor("select count(*) from clicont"), QStringLiteral("0"));
    // The log table's full name is not known here, so it is looked up by its lg prefix.
    // QString::arg does not fold the doubled percent sign, and LIKE matches the same names with
    // two as with one. The operation is searched in exactly the spelling that is logged.
    const QString log = Valor(QStringLiteral("select detalhe from %1 where operacao='Cenversão'")
                                  .arg(Valor(QStringLiteral("select table_name from information_schema.tables where table_schema='%1'"
                                                            " and table_name like 'lg%%'").arg(rede->nome()))));
    // the activity log keeps its details free of quotes and backslashes itself
    EXPECT_TRUE(log.contains(QStringLiteral("Conversão de Cliente Potencial [") + TiraCaracteresSql(nome)
                             + QStringLiteral("] em Cliente Definitivo.")))
        << log.toStdString();
}

TEST_F(ClientesPotenciais, ContractNumbersFollowTheHighestAndNeverRepeatAcrossConnections) {
    // The counter goes on across years and only the suffix changes: after 0041/23 comes 0042/26.
    rede->executa(QStringLiteral("insert into clicont (cliente,numerocontrato) values ('VELHO','0041/23')"));
    ASSERT_TRUE(IncluiContratoCliente(QStringLiteral("FECHAMENTO DE CONTRATO"), QStringLiteral("NOVO"), QStringLiteral("0"),
                                      QStringLiteral("E1"), QStringLiteral("BETO")));
    EXPECT_EQ(Valor("select concat_ws('|',empresa,numerocontrato,clientedesde,inicio,termino,diavencimento,tipo,vendedor,status)"
                    " from clicont where cliente='NOVO'"),
              QStringLiteral("E1|0042/26|2026-03-15|2026-03-15|2027-03-15|5|Ouro|BETO|FECHAMENTO"));
    // a customer with a contract gets no second one
    ASSERT_TRUE(IncluiContratoCliente(QStringLiteral("FECHAMENTO DE CONTRATO"), QStringLiteral("NOVO"), QStringLiteral("0"),
                                      QStringLiteral("E1"), QStringLiteral("BETO")));
    // The second call returned true without inserting anything, so true means that the customer
    // has a contract and not that one was added.
    EXPECT_EQ(Valor("select count(*) from clicont where cliente='NOVO'"), QStringLiteral("1"));

    // two stations at once
    Conexao a, b;
    // Each thread gets a connection of its own to the same database. The number must be kept
    // unique by the database, since the two sides share nothing else.
    ApontaServidorTeste(a, rede->nome());
    ApontaServidorTeste(b, rede->nome());
    ASSERT_TRUE(a.conecta());
    ASSERT_TRUE(b.conecta());
    // Results are gathered in one flag per thread, written only by that thread and read after both
    // joins, so no lock is needed.
    auto estacao = [](Conexao* c, const char* prefixo, bool* ok) {
        for (int i = 0; i < 6; ++i)
            *ok &= IncluiContratoClienteEm(*c, QStringLiteral("%1%2").arg(QLatin1String(prefixo)).arg(i), QStringLiteral("E1"), QString());
    };
    bool okA = true, okB = true;
    std::thread ta(estacao, &a, "A", &okA), tb(estacao, &b, "B", &okB);
    ta.join();
    tb.join();
    EXPECT_TRUE(okA && okB);
    // The old contract, the one for NOVO and two times six from the threads make 14.
    EXPECT_EQ(Valor("select count(*) from clicont"), QStringLiteral("14"));
    EXPECT_EQ(Valor("select count(distinct numerocontrato) from clicont"), QStringLiteral("14"));
    // 0042 plus twelve new contracts gives 0054, so no number was skipped either. The maximum
    // compares text, which works because the numbers are padded to four digits.
    EXPECT_EQ(Valor("select max(numerocontrato) from clicont"), QStringLiteral("0054/26"));
}

TEST_F(ClientesPotenciais, ConversionInTheSupportModuleOpensTheContractInTheSameUnit) {
    // This module name is what makes the conversion open a support contract as well.
    NomeModulo = QStringLiteral("ZELVARCASTELLANY");
    auto p = Prospecto(QStringLiteral("fantasia='LOJA X', empresa='E1', vendedor='BETO', cpf='', cgc=''"));
    const QString clientes = Valor("select count(*) from cliente");
    // Worked out before the unit that is given up, so the later check also shows that the undone
    // conversion did not use up an id.
    const QString proximo = QString::number(Valor("select ifnull(max(id_cliente),0)+1 from cliente").toInt());
    {
        // a caller's unit that is given up takes the customer and its contract with it
        Transacao t(proceda->ZelvarRede);
        // The transaction object leaves its block without a commit, which rolls back.
        // GravaClientePotencial must therefore write everything on the connection it is given and
        // not commit by itself.
        ASSERT_TRUE(GravaClientePotencial(*p, proceda->ZelvarRede));
    }
    EXPECT_EQ(Valor("select count(*) from cliente"), clientes);
    EXPECT_EQ(Valor("select count(*) from clicont"), QStringLiteral("0"));
    // The same prospect converts normally after the rollback, this time with the unit handled
    // inside ValidaCliente.
    ASSERT_TRUE(ValidaCliente(*p));
    // The join fails to find a row unless the contract carries the customer's fantasia. The number
    // is 0001 because the contract that was rolled back left no trace.
    EXPECT_EQ(Valor("select concat_ws('|',c.id_cliente,k.numerocontrato,k.vendedor) from cliente c join clicont k on k.cliente=c.fantasia"),
              proximo + QStringLiteral("|0001/26|BETO"));
    const QString lg = Valor(QStringLiteral("select table_name from information_schema.tables where table_schema='%1'"
                                            " and table_name like 'lg%%'").arg(rede->nome()));
    // Exactly one entry, so the conversion that was given up is not in the log.
    EXPECT_EQ(rede->consulta(QStringLiteral("select count(*) from %1 where operacao='Inclusão de Contrato' and detalhe like '%%LOJA X'").arg(lg)),
              QStringList{QStringLiteral("1")});
}

TEST_F(ClientesPotenciais, OrganizerNoticesAreOnePerUnreadAttachmentAndAttendance) {
    rede->executa(QStringLiteral("insert into projetoetapa (numero,etapa,responsavel) values ('ET-1','Análise','CARLA')"));
    // Of the three attachments only the first is both unread and addressed to ANA; one was already
    // read and one belongs to BETO.
    rede->executa(QStringLiteral("insert into projetoetapaanexo (numero,atendente,lido,ciente,fim) values"
                                 " ('ET-1','ANA',null,null,null), ('ET-1','ANA','2026-01-01 10:00:00',null,null), ('ET-1','BETO',null,null,null)"));
    rede->executa(QStringLiteral("insert into atendcli (numero,cliente,resumoproblema,responsavel) values ('AT-9','LOJA D''OURO','Não imprime','CARLA')"));
    rede->executa(QStringLiteral("insert into andamat (numero,atendente,lido) values ('AT-9','ANA',null), ('AT-9','ANA','2026-01-01 10:00:00')"));
    // The notices refer to their source row by recno, so the numbers are read back and not
    // assumed.
    const QString anexo = Valor("select recno from projetoetapaanexo where atendente='ANA' and lido is null");
    const QString andamento = Valor("select recno from andamat where lido is null");
    GeraAvisosOrganizador();
    // The second run is deliberate: items that already have a notice must not get another.
    GeraAvisosOrganizador();
    // The two kinds differ in detail. An attachment names its attendant ANA as responsavel, while
    // an attendance takes CARLA from atendcli along with customer and problem. The capital in "Não
    // Visto" also differs and is compared exactly.
    EXPECT_EQ(Avisos(), (QStringList{QStringLiteral("Não visto|Integração||ANA|ANA|Projeto|%1|ET-1").arg(anexo),
                                     QStringLiteral("Não Visto|LOJA D'OURO|Não imprime|CARLA|ANA|Parlex|%1|AT-9").arg(andamento)}));
    // The times depend on the moment of the run, so they are only required to be filled in.
    EXPECT_EQ(local->consulta(QStringLiteral("select count(*) from ondrelalertaa0 where datahoraaviso is null or datahoracriacao is null")),
              QStringList{QStringLiteral("0")});
}

} // namespace
