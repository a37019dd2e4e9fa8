// The configuration editor's rows and save: the single-row rule, the checks
// that refuse a save before anything is written, the normalisations of the
// save, the password of the automatic login, the input rules and look-up
// checks of the fields, the option switches and the settings catalogue.

#include "maintenance/AmbienteConfiguracao.h"

#include "core/RotinasTexto.h"
#include "maintenance/CatalogoConfig.h"
#include "maintenance/OpcoesConfig.h"
#include "support/TabelaSincronia.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>

namespace {

// Seeds three sellers, opens the editor's rows and clears the presenter before each test, so the
// messages compared later come from the test itself. The tests put values into the open rows, run
// GravarConfiguracao or one of the narrower write functions, and then read the tables back by SQL
// instead of relying on the rows in memory. Network settings and workstation settings sit on two
// connections, rede and local, and a refused save has to be checked on both.
class EditorConfiguracao : public AmbienteConfiguracao {
protected:
    void SetUp() override {
        AmbienteConfiguracao::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so
        // without this test the inserts below would still run on an environment that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        // JOANA passes the seller checks, PEDRO has a dismissal date for the look-up filter to
        // exclude, and CAIO is still employed but a Gerente, which the till seller check refuses.
        rede->executa(QStringLiteral("insert into vendedor (nome,apelido,tipo) values ('JOANA','JO','Vendedor')"));
        rede->executa(QStringLiteral("insert into vendedor (nome,apelido,tipo,demissao) values ('PEDRO','PE','Vendedor','2020-01-01')"));
        rede->executa(QStringLiteral("insert into vendedor (nome,apelido,tipo) values ('CAIO','CA','Gerente')"));
        registros.AbrirArquivos();
        apresentador.limpa();
    }
    // Starts an edit only when the row is not in one already, so several fields can be changed
    // before a single save and a row left in edit by a refusal can be used again. The value goes
    // in through define, whereas the tests of the input rules use defineTexto.
    void edita(Consulta& q, const char16_t* coluna, const QString& valor) {
        if (!EmEdicao(q)) q.edita();
        q.campo(QStringView(coluna)).define(valor);
    }
    RegistrosConfig registros;
};

// The extra rows are inserted while the editor is closed, so it is the reopening in AbrirArquivos
// that has to remove them. For configgeral the survivor must be the row with the lowest recno; for
// the other two tables only the count is checked.
TEST_F(EditorConfiguracao, OpeningKeepsOnlyTheFirstRowOfEachSingleRowTable) {
    registros.FechaTodos();
    // Noted before the second row is added, so the test can tell which row survived and not just
    // that one did.
    const QString primeiro = Rede(QStringLiteral("select min(recno) from configgeral"));
    rede->executa(QStringLiteral("insert into configgeral (titulovenda) values ('SEGUNDA')"));
    local->executa(QStringLiteral("insert into configgrla0 (titulocaixa) values ('SEGUNDA')"));
    rede->executa(QStringLiteral("insert into configtavimax (jurosmora) values (1)"));
    rede->executa(QStringLiteral("insert into configtavimax (jurosmora) values (2)"));
    registros.AbrirArquivos();
    EXPECT_EQ(Rede(QStringLiteral("select count(*) from configgeral")), QStringLiteral("1"));
    EXPECT_EQ(Rede(QStringLiteral("select recno from configgeral")), primeiro);
    EXPECT_EQ(Local(QStringLiteral("select count(*) from configgrla0")), QStringLiteral("1"));
    EXPECT_EQ(Rede(QStringLiteral("select count(*) from configtavimax")), QStringLiteral("1"));
    // The workstation's row is read with its own column list, the repeated
    // column bound once.
    EXPECT_EQ(ColunasConfigMaq().size(), 168);
    EXPECT_GT(registros.ConfigMaq.quantidadeCampos(), 150);
    EXPECT_TRUE(registros.ConfigMaq.campo(u"balcaocliente").valido());
}

// All three rows are changed but only the service code in configtavimax is at fault. The untouched
// titles in configgeral and in the workstation table then show that the refusal held back the
// writes on both connections.
TEST_F(EditorConfiguracao, ServiceCodeRefusalSavesNothingAtAll) {
    // Each stock row breaks one condition and meets the others: S1 has an iss of 0, S2 has the
    // type Produto and S3 has an empty codigoservico. S9 is left out on purpose to be the code
    // that is not found.
    rede->executa(QStringLiteral("insert into estoque (codigo,tipoproduto,iss,codigoservico) values "
                                 "('S1','Serviço',0,'1.01'),('S2','Produto',5,'1.01'),('S3','Serviço',5,'')"));
    struct Caso {
        const char* codigo;
        const char16_t* mensagem;
    };
    const Caso casos[] = {
        {"S1", u"MARIA, o valor so Iss de [S1] está como [0]  corrija isso !!!"},
        {"S2", u"MARIA, o tipo de [S2] está como [Produto] mas deve ser do tipo [Serviço] corrija isso !!!"},
        {"S3", u"MARIA, o cód Serviço de [S3] está como [] mas deve ser preenchido no cadastro de estoque resolva isso !!!"},
        {"S9", u"MARIA, [S9] código de serviço não encontrado no cadastro de estoque !!!"},
    };
    // The rows are not reopened between the cases, so each pass after the first starts with the
    // edits that the previous refusal left pending, and in effect only the service code changes.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        apresentador.limpa();
        edita(registros.ConfigGeral, u"titulovenda", QStringLiteral("VENDA NOVA"));
        edita(registros.ConfigTavimax, u"cprnfeservicocodigoservico", QString::fromLatin1(c.codigo));
        edita(registros.ConfigMaq, u"titulocaixa", QStringLiteral("CAIXA NOVO"));
        const ResultadoGravacao r = GravarConfiguracao(registros);
        EXPECT_FALSE(r.gravado);
        // Compared in lower case, so the test fixes which page the result names but not how its
        // capitals are spelt.
        EXPECT_EQ(r.pagina.toLower(), QStringLiteral("pgnotafiscaleletronicadeservico"));
        EXPECT_EQ(apresentador.textos(), QStringList{QString::fromUtf16(c.mensagem)});
        EXPECT_NE(geral(QStringLiteral("titulovenda")), QStringLiteral("VENDA NOVA"));
        // ifnull makes a null and an empty string look alike, since either one means that the code
        // was not stored.
        EXPECT_EQ(Rede(QStringLiteral("select ifnull(cprnfeservicocodigoservico,'') from configtavimax")), QString());
        EXPECT_NE(maquina(QStringLiteral("titulocaixa")), QStringLiteral("CAIXA NOVO"));
        // The rows stay in edit for the next save.
        EXPECT_TRUE(EmEdicao(registros.ConfigGeral));
    }
    // Emptying the code removes the reason for the refusal. The two titles are not entered again,
    // so the values found in the tables below are the edits still pending from the loop.
    edita(registros.ConfigTavimax, u"cprnfeservicocodigoservico", QString());
    apresentador.limpa();
    EXPECT_TRUE(GravarConfiguracao(registros).gravado);
    EXPECT_EQ(geral(QStringLiteral("titulovenda")), QStringLiteral("VENDA NOVA"));
    EXPECT_EQ(maquina(QStringLiteral("titulocaixa")), QStringLiteral("CAIXA NOVO"));
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("Alterações Gravadas !!!")});
}

// This refusal does write one thing: the stored caixavendedor goes from JOANA to an empty string,
// while the other pending edits, in the same row and in the network row, stay out of the tables.
TEST_F(EditorConfiguracao, TillSellerRefusalClearsTheSellerAndSavesNothingElse) {
    struct Caso {
        const char* vendedor;
        const char16_t* mensagem;
    };
    // ZE matches no row of vendedor, while CAIO is found there with the wrong tipo, so the two
    // cases end in different messages.
    const Caso casos[] = {
        {"ZE", u"MARIA, [ZE] não existe na tabela de vendedor !!!"},
        {"CAIO", u"MARIA, [CAIO] a função na empresa no cadastro de vendedor deve ser [VENDEDOR] !!!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.vendedor);
        // JOANA is written back for each case because the refusal empties the column. Without this
        // the second case would start from an empty seller and could not show that it had been
        // cleared.
        local->executa(QStringLiteral("update configgrla0 set caixavendedor='JOANA'"));
        // The edits of the previous case are dropped and the row is closed, so that Garante opens
        // it again with the seller just written by SQL.
        registros.ConfigMaq.cancela();
        registros.ConfigMaq.fecha();
        registros.Garante(QStringLiteral("configgrl"));
        apresentador.limpa();
        edita(registros.ConfigGeral, u"titulocompra", QStringLiteral("COMPRA NOVA"));
        edita(registros.ConfigMaq, u"caixavendedor", QString::fromLatin1(c.vendedor));
        edita(registros.ConfigMaq, u"titulocaixa", QStringLiteral("CAIXA NOVO"));
        const ResultadoGravacao r = GravarConfiguracao(registros);
        EXPECT_FALSE(r.gravado);
        EXPECT_EQ(r.campo, QStringLiteral("caixavendedor"));
        EXPECT_EQ(apresentador.textos(), QStringList{QString::fromUtf16(c.mensagem)});
        // A null would come back as x, so this passes only if the column holds an empty string.
        EXPECT_EQ(maquina(QStringLiteral("ifnull(caixavendedor,'x')")), QString());
        EXPECT_NE(maquina(QStringLiteral("titulocaixa")), QStringLiteral("CAIXA NOVO"));
        EXPECT_NE(geral(QStringLiteral("titulocompra")), QStringLiteral("COMPRA NOVA"));
    }
    // Both titles still hold the edits of the refused save, so a valid seller is all that is
    // needed for the three values to be stored.
    edita(registros.ConfigMaq, u"caixavendedor", QStringLiteral("JOANA"));
    EXPECT_TRUE(GravarConfiguracao(registros).gravado);
    EXPECT_EQ(maquina(QStringLiteral("caixavendedor")), QStringLiteral("JOANA"));
    EXPECT_EQ(maquina(QStringLiteral("titulocaixa")), QStringLiteral("CAIXA NOVO"));
    EXPECT_EQ(geral(QStringLiteral("titulocompra")), QStringLiteral("COMPRA NOVA"));
}

// The table number is padded to three digits, so 7 is stored as 007 and 12 as 012, while 0 and an
// empty entry both leave the column empty. The titles are treated unequally: an empty titulovenda
// gets a default text, but an empty tituloordemservico stays empty.
TEST_F(EditorConfiguracao, SaveNormalisesTheDefaultTableAndFillsEmptyTitles) {
    struct Caso {
        const char *digitado, *gravado;
    };
    for (const Caso& c : {Caso{"7", "007"}, Caso{"0", ""}, Caso{"12", "012"}, Caso{"", ""}}) {
        SCOPED_TRACE(c.digitado);
        edita(registros.ConfigMaq, u"mesapadrao", QString::fromLatin1(c.digitado));
        // The caption becomes 7x, 0x, 12x and x in turn, so no pass repeats the caption of the one
        // before and the row has a change to save besides the table number.
        edita(registros.ConfigMaq, u"titulocaixa", QString::fromLatin1(c.digitado) + QStringLiteral("x"));
        ASSERT_TRUE(GravarConfiguracao(registros).gravado);
        EXPECT_EQ(maquina(QStringLiteral("ifnull(mesapadrao,'')")), QString::fromLatin1(c.gravado));
    }
    edita(registros.ConfigGeral, u"titulovenda", QString());
    edita(registros.ConfigGeral, u"tituloordemservico", QString());
    ASSERT_TRUE(GravarConfiguracao(registros).gravado);
    EXPECT_EQ(geral(QStringLiteral("titulovenda")), QStringLiteral("Nota de Venda"));
    EXPECT_EQ(geral(QStringLiteral("ifnull(tituloordemservico,'')")), QString());
}

// Filling atividadesNfe is not enough to have it written. The first save succeeds and leaves the
// column empty; the second has a changed title in configgeral to store, and the list goes along
// with it, joined by CR LF.
TEST_F(EditorConfiguracao, ActivityListIsWrittenOnlyWithTheNetworkRow) {
    registros.atividadesNfe = {QStringLiteral("INDUSTRIA"), QStringLiteral("COMERCIO")};
    ASSERT_TRUE(GravarConfiguracao(registros).gravado);
    EXPECT_EQ(geral(QStringLiteral("ifnull(atividadenfeipibaseicms,'')")), QString());
    edita(registros.ConfigGeral, u"titulovenda", QStringLiteral("V"));
    ASSERT_TRUE(GravarConfiguracao(registros).gravado);
    EXPECT_EQ(geral(QStringLiteral("atividadenfeipibaseicms")), QStringLiteral("INDUSTRIA\r\nCOMERCIO"));
}

// Only a name that contains the currency sign is changed: R$ Venda becomes Kz Venda, while Atacado
// is stored as it was. The save also has to bring the country and the currency kept in FormProceda
// into line, because those live outside the editor's rows.
TEST_F(EditorConfiguracao, ChoosingAngolaRenamesThePriceNamesHoldingTheCurrency) {
    rede->executa(QStringLiteral("update configgeral set nomeprecovenda='R$ Venda', nomeprecorevenda='Atacado'"));
    // The price names were changed by SQL, so the rows are closed and opened again to make the
    // editor work from the new texts.
    registros.FechaTodos();
    registros.AbrirArquivos();
    registros.paisEscolhido = QStringLiteral("ANGOLA");
    ASSERT_TRUE(GravarConfiguracao(registros).gravado);
    EXPECT_EQ(geral(QStringLiteral("nomeprecovenda")), QStringLiteral("Kz Venda"));
    EXPECT_EQ(geral(QStringLiteral("nomeprecorevenda")), QStringLiteral("Atacado"));
    EXPECT_EQ(FormProceda->GlobalPais, QStringLiteral("ANGOLA"));
    EXPECT_EQ(FormProceda->Moeda, QStringLiteral("Kz"));
    EXPECT_EQ(MoedaDoPais(QStringLiteral("JAPÃO")), QString(QChar(165)));
}

// Follows a password from senhaLogin to the column ventrosenha. The save encodes it and puts the
// code back into senhaLogin in place of the typed text. The next save therefore finds the code
// there and has to leave it alone, because encoding it a second time would store something that no
// longer matches the password. The second half looks for the secrets in the activity log and in
// the replication journal.
TEST_F(EditorConfiguracao, AutomaticLoginPasswordIsStoredEncodedOnceAndNeverLogged) {
    registros.senhaLogin = QStringLiteral("segredo9");
    ASSERT_TRUE(GravarConfiguracao(registros).gravado);
    const QString codigo = CodificaSenha(QStringLiteral("segredo9"), 20);
    EXPECT_EQ(maquina(QStringLiteral("ventrosenha")), codigo);
    EXPECT_EQ(registros.senhaLogin, codigo);
    // Saving again with the box showing the code changes nothing.
    const QStringList antes = detalhesDoLog();
    ASSERT_TRUE(GravarConfiguracao(registros).gravado);
    EXPECT_EQ(maquina(QStringLiteral("ventrosenha")), codigo);
    EXPECT_EQ(detalhesDoLog(), antes);

    // No secret of the editor reaches the activity log.
    local->executa(SqlCriaSincronia());
    ReplicacaoAtiva = QStringLiteral("1");
    // The passwords are spread over ConfigMaq, ConfigGeral and ConfigVentro, so each of the three
    // rows has to keep its own out. The server name is the one ordinary setting among them and
    // serves below as the trace of a change that is allowed to travel.
    edita(registros.ConfigMaq, u"senhaftp", QStringLiteral("ftp-secreto"));
    edita(registros.ConfigMaq, u"senhaprovedor", QStringLiteral("prov-secreto"));
    edita(registros.ConfigGeral, u"senha", QStringLiteral("smtp-secreto"));
    edita(registros.ConfigGeral, u"servidor", QStringLiteral("smtp.loja.com.br"));
    edita(registros.ConfigVentro, u"pop3senha", QStringLiteral("pop-secreto"));
    edita(registros.ConfigVentro, u"ftpsenhacliente", QStringLiteral("nuvem-secreto"));
    ASSERT_TRUE(GravarConfiguracao(registros).gravado);
    EXPECT_EQ(maquina(QStringLiteral("senhaftp")), QStringLiteral("ftp-secreto"));
    const QString log = detalhesDoLog().join(u'\n');
    // The name of the column must appear in the log. This shows that the change was recorded at
    // all, since an empty log would pass the checks for absent secrets just as well.
    EXPECT_TRUE(log.contains(QStringLiteral("senhaftp"), Qt::CaseInsensitive)) << log.toStdString();
    for (const char* s : {"segredo9", "ftp-secreto", "prov-secreto", "smtp-secreto", "pop-secreto", "nuvem-secreto"})
        EXPECT_FALSE(log.contains(QString::fromLatin1(s))) << s;
    // The encoded form of the login password must stay out of the log as well as the typed one.
    EXPECT_FALSE(log.contains(codigo));
    // Nor the replication journal: the password columns are written apart and
    // only the rest of the change travels to the peers.
    EXPECT_EQ(Local(QStringLiteral("select count(*) from sincronia where conteudospesquisacomando like '%secreto%' "
                                   "or conteudospesquisacomando like '%segredo9%'")),
              QStringLiteral("0"));
    // Exactly one journal entry has to carry the server name, in an update of configgeral. Without
    // this check the zero above could simply mean that nothing was replicated.
    EXPECT_EQ(Local(QStringLiteral("select count(*) from sincronia where conteudospesquisacomando like "
                                   "'update configgeral set %smtp.loja.com.br%'")),
              QStringLiteral("1"));
    // Keeping senha out of the journal must not keep it out of the table, so it is read back
    // together with the server name.
    EXPECT_EQ(Rede(QStringLiteral("select concat(senha,' ',servidor) from configgeral")),
              QStringLiteral("smtp-secreto smtp.loja.com.br"));
}

// These rules run as soon as text is typed into a field, with no save involved. A refused duration
// or price list goes back to the value it had, with a message, whereas an unusable time is emptied
// without one. An accepted time is completed with seconds, so 08:00 becomes 08:00:00.
TEST_F(EditorConfiguracao, WorkstationInputRules) {
    struct Caso {
        const char16_t* coluna;
        const char* digitado;
        const char* fica;  // what the field holds afterwards
        bool mensagem;
    };
    // The order of the cases matters, because the row stays in edit through all of them: 30 leaves
    // 120 and 16 leaves 1235 only because those values were entered just before. Likewise -5
    // leaves the 0 of the previous case. That 0 is accepted although it lies below the minimum of
    // 60.
    const Caso casos[] = {
        {u"duracaotelainatividade", "120", "120", false}, {u"duracaotelainatividade", "30", "120", true},
        {u"duracaotelainatividade", "0", "0", false},     {u"duracaotelainatividade", "-5", "0", true},
        {u"backupprogramado", "08:00", "08:00:00", false},   {u"backupprogramado", "00:30", "", false},
        {u"backupprogramado", "ab:00", "", false},        {u"tipoprecoaplicar", "1235", "1235", false},
        {u"tipoprecoaplicar", "16", "1235", true},        {u"tipoprecoaplicar", "", "", false},
    };
    registros.ConfigMaq.edita();
    for (const Caso& c : casos) {
        SCOPED_TRACE((QString::fromUtf16(c.coluna) + u' ' + QString::fromLatin1(c.digitado)).toStdString());
        apresentador.limpa();
        const Campo f = registros.ConfigMaq.campo(QStringView(c.coluna));
        f.defineTexto(QString::fromLatin1(c.digitado));
        EXPECT_EQ(f.comoTexto(), QString::fromLatin1(c.fica));
        // Only the presence of a message is compared here; the wording is checked after the loop.
        EXPECT_EQ(!apresentador.textos().isEmpty(), c.mensagem);
    }
    apresentador.limpa();
    // The field holds 0 at this point and held 120 in the loop, so the refusal of 30 does not
    // depend on the earlier value.
    registros.ConfigMaq.campo(u"duracaotelainatividade").defineTexto(QStringLiteral("30"));
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("MARIA, O Valor mínimo é 60 segundos !!!")});
    apresentador.limpa();
    registros.ConfigMaq.campo(u"tipoprecoaplicar").defineTexto(QStringLiteral("16"));
    EXPECT_EQ(apresentador.textos(),
              QStringList{QStringLiteral("MARIA, só pode ser preenchido com os número 1 ou 2 ou 3 ou 4 ou 5 !!!")});
}

// A look-up hint packs a query into one string: the table in round brackets, the column to match
// in square brackets, an extra condition in braces, which may be empty, and a column list between
// slashes. LeDicaPesquisa takes it apart or returns no value, and VerificaConteudoCampo applies it
// to what a field holds.
TEST_F(EditorConfiguracao, LookUpHintsCheckTheValueOnLeaving) {
    const QString vendedores = QStringLiteral("(vendedor)[nome]{ where (Demissao='' or Demissao is null)}/recno/");
    const auto dica = LeDicaPesquisa(vendedores);
    ASSERT_TRUE(dica.has_value());
    EXPECT_EQ(dica->tabela, QStringLiteral("vendedor"));
    EXPECT_EQ(dica->coluna, QStringLiteral("nome"));
    EXPECT_EQ(dica->colunas, QStringLiteral("recno"));
    // The first two have the right brackets but a semicolon or a space inside a name, which makes
    // the whole hint invalid. The last two lack the bracketed form altogether.
    for (const char* ruim : {"(vendedor;drop)[nome]{}/recno/", "(vendedor)[nome x]{}/recno/", "vendedor.nome", ""})
        EXPECT_FALSE(LeDicaPesquisa(QString::fromLatin1(ruim)).has_value()) << ruim;

    // A dismissed employee is refused and the field cleared.
    edita(registros.ConfigMaq, u"caixavendedor", QStringLiteral("PEDRO"));
    EXPECT_FALSE(VerificaConteudoCampo(registros.ConfigMaq, QStringLiteral("caixavendedor"), vendedores, FormProceda->ZelvarRede));
    EXPECT_EQ(registros.ConfigMaq.campo(u"caixavendedor").comoTexto(), QString());
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("MARIA, Conteúdo Inexistente [PEDRO] !!!")});
    // An active one stands; an empty result centre is not checked at all.
    apresentador.limpa();
    edita(registros.ConfigMaq, u"caixavendedor", QStringLiteral("JOANA"));
    EXPECT_TRUE(VerificaConteudoCampo(registros.ConfigMaq, QStringLiteral("caixavendedor"), vendedores, FormProceda->ZelvarRede));
    // Counting starts after the look-up for JOANA, so a total of zero means that the empty field
    // was accepted without a single command on the network connection.
    ContaComandos contagem({&FormProceda->ZelvarRede});
    EXPECT_TRUE(VerificaConteudoCampo(registros.ConfigTavimax, QStringLiteral("boletocentroresultado"),
                                      QStringLiteral("(ccustop)[descricao]{}/descricao/"), FormProceda->ZelvarRede));
    EXPECT_EQ(contagem.total(), 0);
    EXPECT_TRUE(apresentador.textos().isEmpty());
    // A typed quote stays data.
    edita(registros.ConfigMaq, u"caixavendedor", QStringLiteral("JO' or '1'='1"));
    EXPECT_FALSE(VerificaConteudoCampo(registros.ConfigMaq, QStringLiteral("caixavendedor"), vendedores, FormProceda->ZelvarRede));
}

// A group caption returns 0 and sends no command. For an option the status flips and the result
// tells the new state, 2 for on and 1 for off. The row is the one numbered in the caption: the
// call for [9] passes 1 as its second argument and still switches row 9.
TEST_F(EditorConfiguracao, OptionSwitchesWriteTheirRowAtOnce) {
    rede->executa(QStringLiteral("delete from cfblob"));
    rede->executa(QStringLiteral("insert into cfblob (id_cfblob,principal,secundario,terciario,nome,status) values "
                                 "(3,'Financeiro','Contas','Baixar','opcaoa','F'),(4,'Financeiro','Contas','Estornar','opcaob','T')"));
    ContaComandos contagem({&FormProceda->ZelvarRede, &FormProceda->ZelvarLocal});
    EXPECT_EQ(AlternaOpcaoConfig(QStringLiteral("Financeiro"), 0, false), 0);
    EXPECT_EQ(AlternaOpcaoConfig(QStringLiteral("Contas"), 0, false), 0);
    EXPECT_EQ(contagem.total(), 0);
    // Row 3 starts at F and row 4 at T, so the two calls cover both directions of the switch.
    EXPECT_EQ(AlternaOpcaoConfig(QStringLiteral("[3] Baixar"), 3, false), 2);
    EXPECT_EQ(Rede(QStringLiteral("select status from cfblob where id_cfblob=3")), QStringLiteral("T"));
    EXPECT_EQ(AlternaOpcaoConfig(QStringLiteral("[4] Estornar"), 4, false), 1);
    EXPECT_EQ(Rede(QStringLiteral("select status from cfblob where id_cfblob=4")), QStringLiteral("F"));

    // A workstation's switch leaves the other workstations as they were.
    local->executa(QStringLiteral("create table cfgrlblobb1 like cfgrlbloba0"));
    for (const char* t : {"cfgrlbloba0", "cfgrlblobb1"}) {
        local->executa(QStringLiteral("delete from ") + QString::fromLatin1(t));
        local->executa(QStringLiteral("insert into ") + QString::fromLatin1(t) +
                       QStringLiteral(" (id_cfblob,principal,nome,status,mobile) values (9,'Morneta','garcom','F','GM')"));
    }
    EXPECT_EQ(AlternaOpcaoConfig(QStringLiteral("[9] Garçom"), 1, true), 2);
    EXPECT_EQ(Local(QStringLiteral("select status from cfgrlbloba0 where id_cfblob=9")), QStringLiteral("T"));
    EXPECT_EQ(Local(QStringLiteral("select status from cfgrlblobb1 where id_cfblob=9")), QStringLiteral("F"));
}

// The groups are stored with accents while the names of the trees have none. There is one row for
// each tree, so a count of 1 shows both that the group was found and that the other two stayed
// out.
TEST_F(EditorConfiguracao, TreeConditionsFindAccentedGroupsThroughTheCollation) {
    rede->executa(QStringLiteral("delete from cfblob"));
    rede->executa(QStringLiteral("insert into cfblob (id_cfblob,principal,secundario,terciario,nome,status) values "
                                 "(1,'Pet Clínica','Agenda','Vacinas','peta','T'),(2,'Ótica','Receita','Grau','oticaa','F'),"
                                 "(3,'Geral','Tela','Confirmar','gerala','T')"));
    const auto conta = [&](const char* arvore) {
        return rede->consulta(SqlArvoreConfig(QString::fromLatin1(arvore))).size();
    };
    EXPECT_EQ(conta("TreePet"), 1);
    EXPECT_EQ(conta("TreeOtica"), 1);
    // The general tree leaves out the groups that have their own page.
    EXPECT_EQ(conta("TreeDirRede"), 1);
    // For the remaining trees this checks only that a statement exists; it is not run here.
    for (const ArvoreConfig& a : ArvoresConfig()) EXPECT_FALSE(SqlArvoreConfig(a.nome).isEmpty()) << a.nome.toStdString();
}

// A page name is Pg followed by the entry without its spaces, commas and accents, so Ótica gives
// PgOtica. Letters keep their case, as the small de in the middle of
// PgNotaFiscalEletronicadeServico shows. The expected count has to change together with the list
// of entries.
TEST_F(EditorConfiguracao, PageNamesComeFromTheNavigationEntries) {
    EXPECT_EQ(EntradasNavegacaoConfig().size(), 63);
    EXPECT_EQ(NomePaginaConfig(QStringLiteral("Geral Rede")), QStringLiteral("PgGeralRede"));
    EXPECT_EQ(NomePaginaConfig(QStringLiteral("Sped, Sintegra e DMS")).toLower(), QStringLiteral("pgspedsintegraedms"));
    EXPECT_EQ(NomePaginaConfig(QStringLiteral("Nota Fiscal Eletrônica de Serviço")),
              QStringLiteral("PgNotaFiscalEletronicadeServico"));
    EXPECT_EQ(NomePaginaConfig(QStringLiteral("Ótica")), QStringLiteral("PgOtica"));
}

// Compares the catalogue with the structure of the database, so that a misspelt column, an unknown
// page or an unreadable hint shows up here. Problems are gathered in faltam and reported together
// instead of stopping at the first.
TEST_F(EditorConfiguracao, EverySettingOfTheCatalogueIsAColumnOfItsTable) {
    QStringList entradas = EntradasNavegacaoConfig();
    QStringList faltam;
    for (const CampoConfig& c : CatalogoConfig()) {
        if (!entradas.contains(c.entrada)) faltam << QStringLiteral("page ") + c.entrada;
        // The catalogue says configgrl for the workstation settings, but the table checked is
        // configgrla0 on the local connection, so the name and the connection have to switch
        // together.
        const bool porMaquina = c.tabela == QLatin1String("configgrl");
        const QString tabela = porMaquina ? QStringLiteral("configgrla0") : c.tabela.toLower();
        const QStringList r = (porMaquina ? local.get() : rede.get())
                                  ->consulta(QStringLiteral("select count(*) from information_schema.columns where "
                                                            "table_schema=database() and table_name='%1' and column_name='%2'")
                                                 .arg(tabela, c.coluna.toLower()));
        // value(0) gives an empty string when the list is empty, so a query that returned nothing
        // also counts as a missing column.
        if (r.value(0) != QLatin1String("1")) faltam << c.tabela + u'.' + c.coluna;
        // A setting may go without a hint; only one that is present has to be readable.
        if (!c.dica.isEmpty() && !LeDicaPesquisa(c.dica)) faltam << QStringLiteral("hint ") + c.dica;
    }
    // The column list of the workstation row is kept apart from the catalogue, so it needs a pass
    // of its own over the same table.
    for (const QString& coluna : ColunasConfigMaq()) {
        if (local->consulta(QStringLiteral("select count(*) from information_schema.columns where table_schema=database() "
                                           "and table_name='configgrla0' and column_name='%1'")
                                .arg(coluna.toLower()))
                .value(0) != QLatin1String("1"))
            faltam << QStringLiteral("configgrl.") + coluna;
    }
    EXPECT_TRUE(faltam.isEmpty()) << faltam.join(u'\n').toStdString();
    // An empty or cut-down catalogue would have nothing missing, so its size is checked too.
    EXPECT_GT(CatalogoConfig().size(), 200);
}

TEST_F(EditorConfiguracao, ResellerContactIsSavedWithTheWorkstationRow) {
    edita(registros.ConfigMaq, u"revendanome", QStringLiteral("INFO DO ZE"));
    edita(registros.ConfigMaq, u"revendaemail", QStringLiteral("ze@exemplo.com.br"));
    EXPECT_TRUE(GravarConfiguracao(registros).gravado);
    // concat returns null if either part is null, so this one comparison shows that both fields
    // were stored.
    EXPECT_EQ(maquina(QStringLiteral("concat(revendanome,'|',revendaemail)")), QStringLiteral("INFO DO ZE|ze@exemplo.com.br"));
}

// The stored text is a list of lines, and a printout is checked only if one line equals its name
// in full. Serviço Aberto com via pro Cliente therefore does not check Serviço Aberto, although it
// begins with it. Lines may end in CR LF or in a bare LF.
TEST(OficinaConfig, PrintoutsAreCheckedByWholeLines) {
    struct Caso {
        const char16_t* gravado;
        const char16_t* impressao;
        bool marcada;
    };
    const Caso casos[] = {
        {u"", u"Serviço Aberto", true},  // nothing stored: every printout is offered
        {u"Serviço Aberto com via pro Cliente", u"Serviço Aberto", false},
        {u"Carta Rápido\r\nServiço Aberto", u"Serviço Aberto", true},
        {u"Carta Rápido\nRecibo de Entrega", u"Recibo de Entrega", true},
        {u"Carta Rápido", u"Recibo de Entrega", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ImpressaoOficinaMarcada(QString::fromUtf16(c.gravado), QString::fromUtf16(c.impressao)), c.marcada)
            << QString::fromUtf16(c.gravado).toStdString() << " / " << QString::fromUtf16(c.impressao).toStdString();
    EXPECT_EQ(ImpressoesOficina().size(), 26);
    EXPECT_EQ(TiposOficina().size(), 7);
}

// Both functions write configoficina themselves, without GravarConfiguracao. The printouts are
// stored one per line with CR LF between them, a form that ImpressaoOficinaMarcada can read, and
// the row must not be left in edit afterwards.
TEST_F(EditorConfiguracao, WorkshopKindAndPrintoutsAreWrittenAtOnce) {
    EXPECT_TRUE(GravaTipoOficina(registros.ConfigOficina, QStringLiteral("MOTO")));
    EXPECT_EQ(Rede(QStringLiteral("select tipooficina from configoficina")), QStringLiteral("MOTO"));
    EXPECT_TRUE(GravaImpressoesOficina(registros.ConfigOficina,
                                       {QStringLiteral("Carta Rápido"), QStringLiteral("Serviço Concluído")}));
    EXPECT_EQ(Rede(QStringLiteral("select tipoimpressaooficina from configoficina")),
              QStringLiteral("Carta Rápido\r\nServiço Concluído"));
    EXPECT_FALSE(EmEdicao(registros.ConfigOficina));
}

// The picture in the row comes first, then bmp/lg.bmp under PastaSistema, and failing both an
// empty image. The sources are told apart by size alone: 20 by 10 for the row and 30 by 15 for the
// file.
TEST_F(EditorConfiguracao, LogoOnClosingIsTheNetworkRowsPictureOrTheProgramsOwn) {
    QImage azul(20, 10, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    azul.save(&buffer, "PNG");
    // This call serves to put the row in edit; the empty text is replaced by the PNG bytes on the
    // next line.
    edita(registros.ConfigGeral, u"logomarca", QString());
    registros.ConfigGeral.campo(u"logomarca").defineBytes(bytes);
    registros.ConfigGeral.grava();
    EXPECT_EQ(LogoAoFechar(registros.ConfigGeral).size(), QSize(20, 10));

    // Without a picture in the row: the program's own file, or nothing.
    QDir().mkpath(PastaSistema + QStringLiteral("/bmp"));
    const QString copia = PastaSistema + QStringLiteral("/bmp/logotipo.bmp");
    // With this file in place ApagaLogoEmpresa has two things to remove, the column and the copy
    // on disk, and both are checked.
    azul.save(copia, "BMP");
    EXPECT_TRUE(ApagaLogoEmpresa(registros.ConfigGeral));
    EXPECT_EQ(Rede(QStringLiteral("select logomarca is null from configgeral")), QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(copia));
    // The test has not written lg.bmp yet, so there is nothing left to show; once the file is
    // saved below, the same call finds it.
    EXPECT_TRUE(LogoAoFechar(registros.ConfigGeral).isNull());
    QImage(30, 15, QImage::Format_RGB32).save(PastaSistema + QStringLiteral("/bmp/lg.bmp"), "BMP");
    EXPECT_EQ(LogoAoFechar(registros.ConfigGeral).size(), QSize(30, 15));
}

}  // namespace
