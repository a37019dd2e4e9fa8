// The per-machine and network-wide loaders: the rules of their values, the
// switch to replication, and a number of statements that does not depend on
// the size of the catalogues.

#include "AmbienteConfig.h"

#include "core/Direitos.h"

namespace {

// Writes settings straight into the per-machine and network-wide rows, runs the loaders over them
// and checks the program-wide values that come out. The fixture declares the tables and adds a
// small one of its own; a test then changes columns through Maquina or Geral, calls
// SetConfiguracaoLocal or SetConfiguracaoGlobal, and reads ConfigLocal, ConfigGlobal and proceda.
// The order matters: a changed column is seen only after the next loader call. The last test
// counts statements instead of checking values.
class Carregadores : public AmbienteConfig {
protected:
    void SetUp() override {
        AmbienteConfig::SetUp();
        // The return in the base SetUp leaves only that method, so the check is repeated here
        // before any database is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* chave : {"configgrl", "cfgrlblob", "configgeral", "configventro", "configtavimax",
                                  "configdedized", "empresa", "vendedor", "venda", "serie", "estoqueunidade"})
            Declara(chave);
        local->executa(QStringLiteral("create table if not exists cfbalcaoa0 (recno int not null auto_increment primary key,"
                                      " p1 int, p2 int, p3 int, p4 int, p5 int, p6 int, p7 int)"));
        // One row with p1 at 0; the other p columns stay null.
        local->executa(QStringLiteral("insert into cfbalcaoa0 (p1) values (0)"));
        TabelaCfBalcao = QStringLiteral("cfbalcaoa0");
    }
    void TearDown() override {
        // The table name is program-wide, so it is put back before the base class clears the rest;
        // otherwise later tests would look for cfbalcaoa0.
        TabelaCfBalcao = QStringLiteral("cfbalcao");
        AmbienteConfig::TearDown();
    }
    // The text goes into the statement as it stands, so callers quote their own strings and can
    // pass null. Without a where clause the change reaches every row of the table.
    void Geral(const QString& atribuicoes) { rede->executa(QStringLiteral("update configgeral set ") + atribuicoes); }
    void Maquina(const QString& atribuicoes) { local->executa(QStringLiteral("update configgrla0 set ") + atribuicoes); }
};

// Fifteen minutes become 15 * 60 * 1000 = 900000 milliseconds, while 0 or null switches the count
// off with interval 0. An empty or zero message length gives 160, a missing login gives VENTRO,
// and MATRIZ0123 comes back as its first eight characters, MATRIZ01.
TEST_F(Carregadores, MachineRowValues) {
    struct Caso {
        const char* atribuicoes;
        bool contagem;
        int intervaloContagem;
        const char *sms, *funcionario, *matriz;
    };
    // Each case sets the same four columns, so nothing from the case before it leaks in.
    const Caso casos[] = {
        {"minutosautocontagem='15',smsqtcaracter='',ventrologin='',MatrizFTP='MATRIZ0123'", true, 900000, "160",
         "VENTRO", "MATRIZ01"},
        {"minutosautocontagem='0',smsqtcaracter='70',ventrologin='JOAO',MatrizFTP='M1'", false, 0, "70", "JOAO", "M1"},
        {"minutosautocontagem=null,smsqtcaracter='0',ventrologin=null,MatrizFTP=null", false, 0, "160", "VENTRO", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.atribuicoes);
        Maquina(QString::fromLatin1(c.atribuicoes));
        SetConfiguracaoLocal();
        EXPECT_EQ(ConfigLocal.ContagemEstoqueAtiva, c.contagem);
        EXPECT_EQ(ConfigLocal.IntervaloContagemEstoque, c.intervaloContagem);
        EXPECT_EQ(ConfigLocal.SmsQtCaracter, QString::fromLatin1(c.sms));
        EXPECT_EQ(proceda->FuncionarioVirtual, QString::fromLatin1(c.funcionario));
        EXPECT_EQ(proceda->MatrizFtp, QString::fromLatin1(c.matriz));
    }
    // No row was put into ipsincronia here, so replication stays off; the next test covers the
    // opposite.
    EXPECT_EQ(ReplicacaoAtiva, QStringLiteral("0"));
    EXPECT_EQ(ListaExclusaoSincronia, ListaExclusaoSincroniaPadrao);
    EXPECT_TRUE(TemConfigLocal(QStringLiteral("backupautomatico")));
    EXPECT_TRUE(ConfigLocal.backupautomatico);
}

TEST_F(Carregadores, PeerRowTurnsReplicationOn) {
    Declara("ipsincronia");
    local->executa(QStringLiteral("insert into ipsincronia (IpServidor,login,senha,ipdatabase) values "
                                  "('10.0.0.9','filial','segredo','matriz')"));
    struct Caso {
        const char* tempo;
        int intervalo;
    };
    // Seconds turned into milliseconds with a floor of one minute: 30 would be 30000 and is raised
    // to 60000, 120 gives 120000, and null falls back to the floor.
    for (const Caso& c : {Caso{"30", 60000}, Caso{"120", 120000}, Caso{"null", 60000}}) {
        SCOPED_TRACE(c.tempo);
        // Set again in each round, so that UNICO can only come from this round's load.
        PapelMaquina = QStringLiteral("SERVIDOR");
        Maquina(QStringLiteral("temporeplicacao=%1").arg(QString::fromLatin1(c.tempo)));
        SetConfiguracaoLocal();
        EXPECT_EQ(ReplicacaoAtiva, QStringLiteral("1"));
        EXPECT_EQ(PapelMaquina, QStringLiteral("UNICO"));
        EXPECT_EQ(ConfigLocal.IntervaloReplicacao, c.intervalo);
    }
    EXPECT_EQ(ConfigLocal.ReplicacaoHostName, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(ConfigLocal.ReplicacaoDataBaseRemota, QStringLiteral("matriz"));
    EXPECT_EQ(ConfigLocal.ReplicacaPassword, QStringLiteral("segredo"));
    // The shared connection now goes to the local server.
    EXPECT_EQ(proceda->ZelvarRede.host(), proceda->ZelvarLocal.host());
    EXPECT_EQ(proceda->ZelvarRede.senha(), proceda->ZelvarLocal.senha());
}

// An unknown, empty or null rounding method becomes T, while A is kept. The display format follows
// the number of decimals, except that 1 still shows two places.
TEST_F(Carregadores, NetworkValues) {
    struct Caso {
        const char* atribuicoes;
        const char *metodo, *metodoGravado, *decimais, *formato;
    };
    const Caso casos[] = {
        {"metodoaproximacao='X',decimais=3", "T", "T", "3", "#,##0.000"},
        {"metodoaproximacao='',decimais=1", "T", "T", "1", "#,##0.00"},
        {"metodoaproximacao='A',decimais=0", "A", "A", "0", "#,##0"},
        {"metodoaproximacao=null,decimais=4", "T", "T", "4", "#,##0.0000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.atribuicoes);
        // The format outlives a load, so without this reset the three-decimal format of the first
        // case could carry into the second.
        proceda->DisplayFinanceiro = QStringLiteral("#,##0.00");
        Geral(QString::fromLatin1(c.atribuicoes));
        SetConfiguracaoGlobal();
        EXPECT_EQ(ConfigGlobal.metodoaproximacao, QString::fromLatin1(c.metodo));
        // Read from the table, not from memory: the loader also writes the corrected letter back.
        EXPECT_EQ(Rede(QStringLiteral("select metodoaproximacao from configgeral")), QString::fromLatin1(c.metodoGravado));
        EXPECT_EQ(proceda->Decimais, QString::fromLatin1(c.decimais));
        EXPECT_EQ(proceda->DisplayFinanceiro, QString::fromLatin1(c.formato));
    }
    // The three lists share no character, and each digit from 0 to 9 is in exactly one of them.
    EXPECT_EQ(ConfigGlobal.TiposSomaEstoque, QStringLiteral("247BFZ"));
    EXPECT_EQ(ConfigGlobal.TiposBaixaEstoque, QStringLiteral("01568AHLPU"));
    EXPECT_EQ(ConfigGlobal.TiposSemEstoque, QStringLiteral("39CDEGISNMRTXVYKJW"));
    EXPECT_EQ(proceda->CampoSenhaLiberacao, QStringLiteral("Supervisor"));
    EXPECT_TRUE(ConfigGlobal.confirmaexclusao);  // catalogue default on
}

// Empty texts get defaults, and the sellers' 15 percent wins over the configured 10. The company
// row is the one named by this machine's EmpresaLocal.
TEST_F(Carregadores, NetworkDefaultsAndCompanyRow) {
    Geral(QStringLiteral("NomePrecoVenda='',DescontoMaximo=10,EnderecoEmpresa2='Rua A',EnderecoEmpresa1='Centro',"
                         "titulovendedor='',IssPadrao=1234.5,decimais=2"));
    rede->executa(QStringLiteral("update vendedor set descontopercentual=15"));
    rede->executa(QStringLiteral("insert into vendedor (apelido,descontopercentual) values ('MARIA',15)"));
    rede->executa(QStringLiteral("insert into empresa (descricao,empresanomecompleto,vendadados,vendamensagem) values "
                                 "('LOJA','Loja Completa Ltda','','Obrigado')"));
    rede->executa(QStringLiteral("delete from configdedized"));
    rede->executa(QStringLiteral("insert into configdedized (dedizedqtdelinhastopo,dedizedqtdelinhasRodape) values (0,3)"));
    Maquina(QStringLiteral("EmpresaLocal='LOJA'"));
    // Must be set before the load, since the default price name is built from it: "R$" gives "R$
    // Venda".
    proceda->Moeda = QStringLiteral("R$");
    SetConfiguracaoGlobal();
    EXPECT_EQ(ConfigGlobal.NomePrecoVenda, QStringLiteral("R$ Venda"));
    EXPECT_DOUBLE_EQ(ConfigGlobal.DescontoMaximo, 15);
    EXPECT_EQ(ConfigGlobal.titulovendedor, QStringLiteral("Vendedor"));
    EXPECT_EQ(ConfigGlobal.IssPadrao, QStringLiteral("1.234,50"));
    EXPECT_EQ(proceda->EmpresaPadrao, QStringLiteral("LOJA"));
    EXPECT_EQ(proceda->NomeEmpresa, QStringLiteral("Loja Completa Ltda"));
    // Mind the crossed names: the column EnderecoEmpresa2 ends up in the field EnderecoEmpresa1,
    // and the company's vendamensagem fills the second field.
    EXPECT_EQ(proceda->EnderecoEmpresa1, QStringLiteral("Rua A"));  // empty vendadados keeps the configured line
    EXPECT_EQ(proceda->EnderecoEmpresa2, QStringLiteral("Obrigado"));
    // A stored 0 is raised to 1, while the 3 below is kept.
    EXPECT_EQ(ConfigGlobal.dedizedqtdelinhastopo, 1);
    EXPECT_EQ(ConfigGlobal.dedizedqtdelinhasRodape, 3);
}

// Counts one network load with the full option rows and one after cutting them down to a few.
TEST_F(Carregadores, StatementCountDoesNotDependOnTheCatalogues) {
    QList<int> contagens;
    for (bool pequeno : {false, true}) {
        if (pequeno) {
            rede->executa(QStringLiteral("delete from cfblob where nome not in ('confirmaexclusao','mudadiautil')"));
            local->executa(QStringLiteral("delete from cfgrlbloba0 where nome<>'backupautomatico'"));
        }
        SetConfiguracaoGlobal();  // connections made, tables settled
        // Created after the warm-up load and destroyed at the end of the round, which removes its
        // observers before the next round's deletes.
        ContaComandos conta({&proceda->ZelvarRede, &proceda->ZelvarLocal});
        SetConfiguracaoGlobal();
        contagens << conta.total();
    }
    // A query per option would make the two counts differ; the limit below also catches a count
    // that is constant but high.
    EXPECT_EQ(contagens[0], contagens[1]);
    EXPECT_LE(contagens[0], 40);
}

} // namespace
