// E-mail, the SMS queue, organizer activities and the support-contract check.

#include "common/Comunicacao.h"
#include "common/ContratoCliente.h"
#include "schema/CarregaConfiguracao.h"
#include "support/SinkSmtp.h"
#include "support/SqlTeste.h"

namespace {

// Checks the outgoing messages and the support rules against a temporary database: address
// validation, the SMS queue, activities with their steps, mail sent to a local SMTP sink, and the
// contract check before an attendance. The base fixture fixes the program's clock and creates the
// activity tables, while each test adds the other tables it needs. Results are read back from the
// tables, from the messages caught by the presenter and from the log. Answers to questions must be
// queued before the call that asks them.
class Comunicacao : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        // Without a prepared database the statements below have nothing to run on. The derived
        // fixture repeats this check, because returning here ends only this SetUp.
        if (!preparado()) return;
        // A fixed time in the program's day-first format. The SMS test expects it back in the
        // inclusao column as 2024-04-10 09:30:00.
        DataHoraAtual = QStringLiteral("10/04/2024 09:30:00");
        banco().executa(QStringLiteral(
            "create table icatividade (recno int not null auto_increment primary key, NomeAtividade varchar(70),"
            " Responsavel varchar(40), Acompanhamento blob) engine=InnoDB"));
        banco().executa(QStringLiteral(
            "create table atendcli (recno int not null auto_increment primary key, Empresa varchar(15),"
            " Setor varchar(30), Numero varchar(20), Inicio datetime, Atendente varchar(40),"
            " ResumoProblema varchar(100), Prioridade varchar(20), Sistema varchar(20), Versao varchar(15),"
            " Cliente varchar(60), Contato varchar(40), Problema blob, Responsavel varchar(40), Objeto varchar(40),"
            " PrazoConclusao datetime, CobradoVentro int, Total double(16,4)) engine=InnoDB"));
        // InnoDB, like the other activity tables, because the all-or-nothing case needs rows
        // already inserted to vanish when a later insert fails, and that takes a transactional
        // engine.
        banco().executa(QStringLiteral(
            "create table andamat (recno int not null auto_increment primary key, tipo char(1), Numero varchar(20),"
            " atendenteorigem varchar(40), atendente varchar(40), Inicio datetime, Prazo datetime, Andamento longblob)"
            " engine=InnoDB"));
        banco().executa(QStringLiteral("create table vendedor (recno int not null auto_increment primary key,"
                                       " apelido varchar(40), setor varchar(30)) engine=InnoDB"));
        // CARLOS is the only seller with a sector. An activity of his gets SUPORTE as Setor, while
        // one of VASKELO, who has no row here, gets Indefinido.
        banco().executa(QStringLiteral("insert into vendedor (apelido,setor) values ('CARLOS','SUPORTE')"));
    }
    void TearDown() override {
        // The clock is global state, so it is cleared for the tests that follow.
        DataHoraAtual.clear();
        SqlTeste::TearDown();
    }
    // Lists the steps of all activities in the order they were written, as type:person. A test
    // that wants only its newest activity must empty andamat first.
    QStringList passos() {
        return banco().consulta(QStringLiteral("select concat(tipo,':',atendente) from andamat order by recno"));
    }
    // The table name goes into the SQL as it stands, so pass only fixed names.
    int conta(const char* tabela) {
        return um(QStringLiteral("select count(*) from ") + QLatin1String(tabela)).toInt();
    }
};

TEST_F(Comunicacao, ValidaEmail_SeparatorAcceptedForbiddenCharactersAndFormatRefused) {
    // A null primeiraMensagem means that no message at all may appear. The cases show that an
    // empty address is accepted, that a space is allowed after the separator but not inside a
    // name, and that every address of a list counts: in the last case only the second one lacks
    // its @.
    struct Caso {
        const char* texto;
        bool aceito;
        const char* primeiraMensagem;
    } casos[] = {
        {"", true, nullptr},
        {"a@b.com;c@d.com", true, nullptr},
        {"a@b.com; c@d.com", true, nullptr},
        {"d'avila@b.com", false, "ANA não é permitido usar [ apostrofo ] por favor verifique !!!"},
        {"joão@b.com", false, "ANA não é permitido usar [ ã ] por favor verifique !!!"},
        {"jo ao@b.com", false, "ANA não é permitido usar [   ] por favor verifique !!!"},
        {"a@b.com;joao.b.com", false,
         "ANA, o email está com o formato incorreto o email deve teve um nome seguido do provendor [ Ex: "
         "contato@empresa.com.br ] verifique!!!"},
    };
    for (const Caso& c : casos) {
        // Messages pile up in the presenter, so without this each case would see the first message
        // of an earlier one.
        apresentador_.limpa();
        EXPECT_EQ(ValidaEmail(QString::fromUtf8(c.texto)), c.aceito) << c.texto;
        if (c.primeiraMensagem)
            EXPECT_EQ(apresentador_.textos().value(0), QString::fromUtf8(c.primeiraMensagem)) << c.texto;
        else
            EXPECT_TRUE(apresentador_.textos().isEmpty()) << c.texto;
    }
    // A forbidden character is followed by the separator hint.
    apresentador_.limpa();
    ValidaEmail(QStringLiteral("a,b@c.com"));
    // Index 1 is the second message; the first, at index 0, names the forbidden character, here
    // the comma.
    EXPECT_EQ(apresentador_.textos().value(1),
              QStringLiteral("ANA, se você quer informar 2 ou mais  emails coloque [ ; ponto e virgula para separar ] !!!"));
}

TEST_F(Comunicacao, EnfileiraTorpedo_EmptyWindowIsNullAndLongFieldsAreCut) {
    banco().executa(QStringLiteral(
        "create table torpedo (recno int not null auto_increment primary key, usuario varchar(40), id_vendedor int,"
        " NomeArqDoc varchar(40), CampoArqDoc varchar(40), Id_ArqDoc varchar(20), Nomedestino varchar(100),"
        " Nomearqdestino varchar(100), id_destino varchar(20), CampoArqDestino varchar(40), inclusao datetime,"
        " Origem varchar(50), assunto varchar(40), Telefone varchar(20), mensagem blob, dispararDatainicio date,"
        " dispararhorainicio varchar(8), dispararDatafim date, dispararhorafim varchar(8)) engine=InnoDB"));
    // The last four arguments are the sending window, left empty. The phone has 30 digits, ten
    // more than its column holds.
    EXPECT_TRUE(EnfileiraTorpedo(QStringLiteral("recpag"), QStringLiteral("recno"), QStringLiteral("12"),
                                 QStringLiteral("D'Ávila"), QStringLiteral("cliente"), QStringLiteral("7"),
                                 QStringLiteral("id_cliente"), QStringLiteral("Cobrança"), QStringLiteral("Aviso"),
                                 QString(30, u'9'), QStringLiteral("Olá, João! Vence em 10/04 (R$ 5,00)"), QString(),
                                 QString(), QString(), QString()));
    // concat_ws skips NULL values, so the window columns are read through isnull and must each
    // give 1. In the message accents are dropped and each punctuation mark becomes one space, so
    // "Olá, João!" turns into "Ola  Joao " with two spaces after the comma's place. The
    // recipient's name keeps both its apostrophe and its accent.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|', Nomedestino, Telefone, mensagem, inclusao,"
                                " isnull(dispararDatainicio), isnull(dispararhorainicio), isnull(dispararDatafim),"
                                " isnull(dispararhorafim)) from torpedo")),
              QStringLiteral("D'Ávila|") + QString(20, u'9') +
                  QStringLiteral("|Ola  Joao  Vence em 10 04  R  5 00 |2024-04-10 09:30:00|1|1|1|1"));
}

TEST_F(Comunicacao, IncluiAtividadeParlex_NewTypeFollowersAndAllOrNothing) {
    // An unknown type is created with the default responsible.
    EXPECT_TRUE(IncluiAtividadeParlex(QStringLiteral("AT-00000001/24"), QStringLiteral("NOVO TIPO"),
                                      QStringLiteral("NORMAL"), QStringLiteral("ZELVAR"), QStringLiteral("9.99.999"),
                                      QStringLiteral("Cliente d'Oeste"), QStringLiteral("O MESMO"),
                                      QStringLiteral("texto"), QString(), QStringLiteral("11/04/2024 10:00:00"),
                                      QString(), QString(), QStringLiteral("1.234,50"), QString()));
    EXPECT_EQ(um(QStringLiteral("select concat(NomeAtividade,'/',Responsavel) from icatividade")),
              QStringLiteral("NOVO TIPO/VASKELO"));
    // A new activity writes two steps, R and then S, both for the responsible.
    EXPECT_EQ(passos(), (QStringList{QStringLiteral("R:VASKELO"), QStringLiteral("S:VASKELO")}));
    // The total arrives as 1.234,50, with a point for thousands and a comma for decimals, and is
    // stored as 1234.5. The column's four decimal places print it as 1234.5000.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',Cliente,Setor,Atendente,Total,PrazoConclusao) from atendcli")),
              QStringLiteral("Cliente d'Oeste|Indefinido|VENTRO|1234.5000|2024-04-11 10:00:00"));

    // Followers get an "A" step, except the responsible himself in any case.
    banco().executa(QStringLiteral("delete from andamat"));
    // The followers are stored one to a line. This list holds the responsible in lower case and a
    // blank line, and neither may produce a step.
    banco().executa(QStringLiteral("insert into icatividade (NomeAtividade,Responsavel,Acompanhamento) values"
                                   " ('SUPORTE','CARLOS','carlos\\r\\nMARIA\\r\\n\\r\\nJOSE')"));
    // Nearly all arguments are empty here, and the activity is still accepted.
    EXPECT_TRUE(IncluiAtividadeParlex(QStringLiteral("AT-00000002/24"), QStringLiteral("SUPORTE"), QString(), QString(),
                                      QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                                      QString(), QString(), QStringLiteral("LOJA 1")));
    EXPECT_EQ(passos(), (QStringList{QStringLiteral("R:CARLOS"), QStringLiteral("S:CARLOS"),
                                     QStringLiteral("A:MARIA"), QStringLiteral("A:JOSE")}));
    EXPECT_EQ(um(QStringLiteral("select Setor from atendcli where Numero='AT-00000002/24'")), QStringLiteral("SUPORTE"));

    // A failure on the "S" step leaves nothing of the activity.
    banco().executa(QStringLiteral("delete from andamat where tipo='S'"));
    // The S rows were removed first, as the constraint can't be added while rows break it. It lets
    // the R step in and refuses the S step, so the failure comes when part of the activity is
    // already written.
    banco().executa(QStringLiteral("alter table andamat add constraint semS check (tipo <> 'S')"));
    // Counted before the call, because rows of the earlier activities are still in the tables.
    const int atividades = conta("atendcli"), steps = conta("andamat");
    EXPECT_FALSE(IncluiAtividadeParlex(QStringLiteral("AT-00000003/24"), QStringLiteral("OUTRO NOVO"), QString(),
                                       QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                                       QString(), QString(), QString(), QString()));
    EXPECT_EQ(conta("atendcli"), atividades);
    EXPECT_EQ(conta("andamat"), steps);
    // The type is created on the fly, as in the first case, so it has to disappear together with
    // the activity.
    EXPECT_EQ(um(QStringLiteral("select count(*) from icatividade where NomeAtividade='OUTRO NOVO'")), QStringLiteral("0"));
    // The user is told which activity failed, by its number.
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral("AT-00000003/24")));
}

TEST_F(Comunicacao, EnviaEmail_SendsThroughTheSmtpLayerAndRecordsWhatTheServerAccepted) {
    banco().executa(QStringLiteral(
        "create table email (recno int not null auto_increment primary key, Numero varchar(20), DataHora datetime,"
        " Usuario varchar(40), Destino varchar(100), Assinatura varchar(100), Copia varchar(100),"
        " Assunto varchar(100), Corpo longblob) engine=InnoDB"));
    banco().executa(QStringLiteral("create table configgeral (recno int not null auto_increment primary key,"
                                   " conta varchar(60), senha varchar(60), servidor varchar(60), emailporta varchar(6),"
                                   " emailprotocolossl varchar(40)) engine=InnoDB"));
    banco().executa(QStringLiteral("insert into configgeral (conta,senha,servidor,emailporta,emailprotocolossl) values"
                                   " ('loja@x.com','Segredo#1','smtp.x.com','587','Explicit (STARTTLS)')"));
    const QString argumentos = QStringLiteral("vendas@cliente.com");
    // Each attempt sends the same message, so the outcome depends only on the account held in
    // configgeral.
    auto envia = [&] {
        return EnviaEmail({}, QStringLiteral("Orçamento"), argumentos, QString(), QStringLiteral("Seu orçamento"),
                          QString(), QString(), QString(), QString(), QString(), QStringLiteral("r1"),
                          QStringLiteral("r2"), {});
    };
    // An incomplete account: told, nothing sent nor written.
    banco().executa(QStringLiteral("update configgeral set servidor=''"));
    EXPECT_FALSE(envia());
    EXPECT_TRUE(apresentador_.algumContem(QStringLiteral(", preencha os dados de E-mail na configuração geral")));
    // A mail that was not sent must leave no row in email.
    EXPECT_EQ(conta("email"), 0);

    SinkSmtp sink;
    // The skip comes after the incomplete account has been checked, as that part needs no SMTP
    // server.
    if (!sink.ok()) GTEST_SKIP() << "python3-aiosmtpd is not installed";
    // Points the account at the sink on this machine, on the port it listens to, with the protocol
    // option that uses no encryption.
    banco().executa(QStringLiteral("update configgeral set servidor='127.0.0.1', emailporta='%1', "
                                   "emailprotocolossl='Não usar'").arg(sink.porta()));
    // The signature address and the document number come from global state, not from the
    // arguments, so they must be set before sending.
    AssinaturaEmail = QStringLiteral("ana@loja.com");
    proceda().NumeroDocumento = QStringLiteral("OR-00000009/24");
    ASSERT_TRUE(envia());
    // Numero is the document number set above and Usuario the logged-in user.
    EXPECT_EQ(um(QStringLiteral("select concat_ws('|',Numero,Usuario,Destino,Assunto) from email")),
              QStringLiteral("OR-00000009/24|ANA|vendas@cliente.com|Seu orçamento"));
    ASSERT_EQ(sink.mensagens().size(), 1);
    const QByteArray m = sink.mensagens().first();
    // The account sends the mail, so From carries its address, while replies go to the user's
    // signature address.
    EXPECT_TRUE(m.contains("From: <loja@x.com>"));
    EXPECT_TRUE(m.contains("Reply-To: <ana@loja.com>"));
    EXPECT_TRUE(m.contains("X-MailFrom: ana@loja.com"));
    EXPECT_TRUE(sink.comandos().contains(QStringLiteral("AUTH PLAIN")));
    // The account password must not reach any log detail, even though the login has just used it.
    for (const QString& detalhe : detalhesLog()) EXPECT_FALSE(detalhe.contains(QStringLiteral("Segredo#1")));
}

// Adds contracts and sales to the activity tables, for the check that decides whether a client may
// be attended. Contracts of a head office and its branches are tied together by numerocontrato
// alone, and the start of support after a sale comes from venda.
class ContratoCliente : public Comunicacao {
protected:
    void SetUp() override {
        Comunicacao::SetUp();
        if (!preparado()) return;
        banco().executa(QStringLiteral(
            "create table clicont (recno int not null auto_increment primary key, cliente varchar(60),"
            " tipo varchar(20), status varchar(20), numerocontrato varchar(20), datasuportegratis date)"
            " engine=InnoDB"));
        banco().executa(QStringLiteral("create table venda (recno int not null auto_increment primary key,"
                                       " numero varchar(20), data date, cliente varchar(60), tipo char(1))"
                                       " engine=InnoDB"));
        // The price quoted to the client, which the message shows as R$ 50,00.
        ConfigGlobal.BoletoValor = 50;
    }
    // Type and status are read as UTF-8 because a status may carry an accent, as ADESÃO does;
    // client and number must stay plain ASCII. The default date is the zero date, for a contract
    // without extended support.
    void contrato(const char* cliente, const char* tipo, const char* status, const char* numero,
                  const char* suporte = "0000-00-00") {
        banco().executa(QStringLiteral("insert into clicont (cliente,tipo,status,numerocontrato,datasuportegratis) "
                                       "values ('%1','%2','%3','%4','%5')")
                            .arg(QLatin1String(cliente), QString::fromUtf8(tipo), QString::fromUtf8(status),
                                 QLatin1String(numero), QLatin1String(suporte)));
    }
};

TEST_F(ContratoCliente, TermsOfServiceByContract) {
    // A client with no row in clicont passes without a message and without a note in
    // MemoDescricao.
    EXPECT_TRUE(VerificaContratoCliente(QStringLiteral("SEM CONTRATO")));
    EXPECT_TRUE(apresentador_.textos().isEmpty());
    EXPECT_TRUE(proceda().MemoDescricao.isEmpty());

    contrato("PRATA LTDA", "PRATA", "Ativo", "C-1");
    // The answer is queued before the call. An active PRATA contract leads to a question with the
    // price, and NAO makes the check return false; the log still records that the notice was
    // received.
    apresentador_.responde(QStringLiteral("NAO"));
    EXPECT_FALSE(VerificaContratoCliente(QStringLiteral("PRATA LTDA")));
    EXPECT_TRUE(apresentador_.textos().value(0).contains(QStringLiteral("será cobrado o Valor de R$ 50,00.")));
    EXPECT_EQ(apresentador_.pedidos().value(0).titulo, QStringLiteral("O Cliente Tem Interesse ?"));
    EXPECT_TRUE(operacoesLog().contains(QStringLiteral("informativo recebido")));
    EXPECT_EQ(conta("atendcli"), 0);

    // A branch needs an active head-office contract; "ADESÃO" counts as "ADESAO".
    contrato("FILIAL 1", "OURO", "FILIAL", "C-2");
    contrato("MATRIZ", "OURO", "CANCELADO", "C-2");
    // Clears the PRATA messages, because the next check compares the whole list and not just one
    // entry.
    apresentador_.limpa();
    EXPECT_FALSE(VerificaContratoCliente(QStringLiteral("FILIAL 1")));
    EXPECT_EQ(apresentador_.textos(),
              QStringList{QStringLiteral("ANA, não foi encontrado Contrato da Empresa Matriz Para o Contrato Número  [ "
                                         "C-2 ]  portanto é impossível fazer Atendimento, Informe a Gerência !!!")});
    // Each pair has its own contract number. With C-2 again, this head office would also serve
    // FILIAL 1.
    contrato("MATRIZ 2", "OURO", "ADESÃO", "C-3");
    contrato("FILIAL 2", "OURO", "FILIAL", "C-3");
    EXPECT_TRUE(VerificaContratoCliente(QStringLiteral("FILIAL 2")));
}

TEST_F(ContratoCliente, FreeSupportAndTheGuaranteeAfterAPurchase) {
    // Dates from the server's today, which the global state reads itself.
    banco().executa(QStringLiteral("insert into clicont (cliente,tipo,status,numerocontrato,datasuportegratis) values"
                                   " ('ESTENDIDO','OURO','VENCIDO','C-4',curdate() + interval 7 day)"));
    // The contract has expired, but its support date is seven days ahead, and that is enough to
    // pass.
    EXPECT_TRUE(VerificaContratoCliente(QStringLiteral("ESTENDIDO")));
    EXPECT_EQ(proceda().MemoDescricao,
              QStringLiteral("[ SUPORTE ESTENDIDO ] Cliente está com suporte estendido até [") +
                  um(QStringLiteral("select date_format(curdate() + interval 7 day,'%d/%m/%Y')")) + u']');

    // Expired and with the zero support date, so only the purchase can still give support.
    contrato("RECENTE", "OURO", "VENCIDO", "C-5");
    // The older sale is inserted last, so taking the last row instead of the latest date would
    // pick 2001 and refuse the client.
    banco().executa(QStringLiteral("insert into venda (numero,data,cliente,tipo) values"
                                   " ('VN-1',curdate() - interval 10 day,'RECENTE','1'),"
                                   " ('VN-0','2001-01-01','RECENTE','1')"));
    EXPECT_TRUE(VerificaContratoCliente(QStringLiteral("RECENTE")));
    // The guarantee lasts 60 days from the purchase: 60 - 10 leaves 50.
    EXPECT_TRUE(proceda().MemoDescricao.contains(QStringLiteral("este tempo termina em 50 Dias")))
        << proceda().MemoDescricao.toStdString();

    // Long after the purchase the support is paid; "NAO" stops the activity.
    banco().executa(QStringLiteral("update venda set data=curdate() - interval 100 day where numero='VN-1'"));
    apresentador_.responde(QStringLiteral("NAO"));
    EXPECT_FALSE(VerificaContratoCliente(QStringLiteral("RECENTE")));
    // The purchase now lies 100 days back, so the 60 days ended 100 - 60 = 40 days ago. VN-0 is
    // older still and changes nothing.
    EXPECT_TRUE(proceda().MemoDescricao.contains(QStringLiteral("acabou a 40 Dias")));
}

}  // namespace
