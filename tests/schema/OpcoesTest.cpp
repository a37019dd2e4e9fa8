// The network and per-machine option rows against their catalogues: the
// first filling through the table declarations, the date test that skips the
// check, and what a check keeps, moves, adds and removes.

#include "AmbienteConfig.h"

#include "core/Direitos.h"

#include <QSet>

namespace {

// The number of rows a catalogue should produce. Blank lines are skipped and keys are compared in
// lower case, so an option listed twice, or in two spellings, counts once.
int ChavesDistintas(const QStringList& catalogo) {
    QSet<QString> chaves;
    for (const QString& l : catalogo)
        if (!l.trimmed().isEmpty()) chaves.insert(InterpretaLinhaCatalogo(l, true).nome.toLower());
    return int(chaves.size());
}

class OpcoesCatalogo : public AmbienteConfig {};

TEST_F(OpcoesCatalogo, DeclaringTheTablesFillsAndDatesEveryOption) {
    Declara("configgeral");  // declares cfblob too, which the catalogue fills
    EXPECT_EQ(Rede(QStringLiteral("select count(*) from cfblob")).toInt(), ChavesDistintas(proceda->ConfigBase));
    // Counts the rows that break the rule, so 0 is the good result. The null test is needed
    // because comparing a null date with <> gives null, which would let an undated row pass
    // unseen.
    EXPECT_EQ(Rede(QStringLiteral("select count(*) from cfblob where data<>'2018-09-05' or data is null or "
                                  "testado<>'S' or id_cfblob is null")),
              QStringLiteral("0"));
    // One option followed through all its parts: off by default, with its mobile mark and its
    // second-level group taken from the catalogue line.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',status,mobile,secundario) from cfblob where nome='clientecepobriga'")),
              QStringLiteral("F|VM|Cliente"));

    Declara("cfgrlblob");
    // A fixed number, unlike the network count, which is worked out from the catalogue. Adding or
    // removing a machine option means changing 102 here and in the later checks that repeat it.
    EXPECT_EQ(Local(QStringLiteral("select count(*) from cfgrlbloba0")).toInt(), 102);
    EXPECT_EQ(Local(QStringLiteral("select count(*) from cfgrlbloba0 where data<>'2018-05-01' or data is null")),
              QStringLiteral("0"));

    // Loads the option lists from the stored rows, so both tables must have been declared and
    // filled by now. The Total lists hold all options, on or off.
    MontaMemoConfigoRedeLocalDireito();
    EXPECT_EQ(proceda->ListaConfigRedeTotal.size(), ChavesDistintas(proceda->ConfigBase));
    EXPECT_TRUE(proceda->ListaConfigRede.contains(QStringLiteral("confirmaexclusao")));
    EXPECT_EQ(proceda->ListaConfigLocalTotal.size(), 102);
    // Asked in mixed case although the row's name is in lower case: the look-up ignores case.
    EXPECT_TRUE(TemConfigLocal(QStringLiteral("BackupAutomatico")));
    EXPECT_FALSE(TemConfigLocal(QStringLiteral("mousevisivel")));
    EXPECT_TRUE(ConfigAtiva(QStringLiteral("confirmaexclusao")));
    EXPECT_FALSE(ConfigAtiva(QStringLiteral("mudadiautil")));
}

// What a new installation starts with, by store and value: the columns,
// pages and boxes the product screens show, the customer register's
// duplicate and look-up switches, the yellow rows of the listings, the
// required fields that start free.  The configuration editor's row and the
// option test agree on each.
struct PadraoOpcao {
    // Selects the store: true reads the machine's table and asks TemConfigLocal, false reads
    // cfblob and asks ConfigAtiva.
    bool local;
    // The expected start value, stored as T or F in the status column.
    bool ligada;
    // Keys separated by blanks. Where a list runs over several literals, each piece but the last
    // must end in a blank, or two keys would join into one that names no option.
    const char* chaves;
};
// An option whose default changes has to move to the group with the other value; the same key in
// both groups could not pass.
const PadraoOpcao PadroesDeclarados[] = {
    // product register and its module
    {false, true,
     "estoquesincronizargrupo estoquesincronizarsubgrupo estoquesincronizarncm estoquesincronizarfornecedor "
     "estoquealterardetalhada estoqueabagradever estoqueabacotacaover estoqueabaprecohora estoqueabamornetaver "
     "estoqueabaformulapersonalizadaver estoqueabaoficinaver estoqueabatabletver estoqueabatelsuver "
     "estoqueabacomissaovendedorver estoqueabahomepagever estoqueabaproducaover"},
    {false, false,
     "estoquencmobrigatorio cadestoquecstobrigatorio cadestoquecstpiscofinsipiobrigatorio estoquecfopsaidaobrigatorio "
     "estoquecfopentradaobrigatorio estoquenaosincronizarpreco estoquesincronizarpeso estoquesincronizartipo "
     "estoquesincronizarunidade estoquesincronizardetalhada estoquesincronizarlocalizacao estoquelucroipi"},
    // product pick list
    {false, true,
     "exibirsaldo exibirfornecedor listaprodutoexibirreferencia listaprodutoexibirsubgrupo listaprodutoexibirembalagem "
     "listaprodutoexibirextra1"},
    {false, false, "exibirprecocusto exibirprecorevenda exibirprecopromocaorevenda"},
    // customer register, boletos, deletion, numbering
    {false, true,
     "clienteemailigual buscacnpjcliente clientepermitecpfigual clientepermitecnpjigual boletofantasia confirmaexclusao"},
    {false, false,
     "clientecpfobriga clientecnpjobriga clientepaisobriga clienteenderecoobriga clientecodigoobriga clientebairroobriga "
     "clientevendedorobriga clientecidadeobriga clienteestadoobriga clienteindicacaoobriga clienteorigemindicacaoobriga "
     "clienteatividadeobriga clienterazaosocialobriga clientecepobriga clienteinscricaoestadualobriga "
     "clienteinscricaomunicipalobriga clientetelefoneresidencialobriga clientetelefonecomercialobriga "
     "clientecelularobriga clientewhatsappobriga clientecelularcobrancaobriga clientetelefonecobrancaobriga "
     "clienteemailcobrancalobriga clienteemailobriga clientealertaemail clienteconvenioobriga clientedoutorobriga "
     "clientehoratecnicaobriga clienteformapagobriga sugiracodigocliente numeracaomultiempresa"},
    // animals and staff, all required fields off
    {false, false,
     "petracaobriga petchipobriga petpedigreeobriga petespecieobriga petfotoobriga petnascimentoobriga petpelagemobriga "
     "vendedorobrigaidentidade vendedorobrigacpf vendedorobrigaendereco vendedorobrigabairro vendedorobrigacep "
     "vendedorobrigatelfixo vendedorobrigatelcomercial vendedorobrigatelcelular vendedorobrigacidade "
     "vendedorobrigaestado vendedorobriganascimento vendedorobrigaemail"},
    // per machine
    {true, true, "imprimeamarelo backupautomatico"},
    {true, false, "paisvidatitular"},
};

TEST_F(OpcoesCatalogo, NewDatabaseStartsEachOptionWithItsStatedDefault) {
    Declara("configgeral");
    Declara("cfgrlblob");
    // Must follow both declarations: the look-ups in the loop answer from the lists loaded here,
    // not from the tables.
    MontaMemoConfigoRedeLocalDireito();
    for (const PadraoOpcao& p : PadroesDeclarados)
        for (const QString& chave : QString::fromLatin1(p.chaves).split(u' ', Qt::SkipEmptyParts)) {
            SCOPED_TRACE(chave.toStdString());
            // The row shows what was stored and the look-up what the program acts on. Both are
            // compared with the same expectation, so a value lost between table and list is
            // noticed.
            const QString status =
                p.local ? Local(QStringLiteral("select status from cfgrlbloba0 where nome='%1'").arg(chave))
                        : Rede(QStringLiteral("select status from cfblob where nome='%1'").arg(chave));
            EXPECT_EQ(status, p.ligada ? QStringLiteral("T") : QStringLiteral("F"));
            EXPECT_EQ(p.local ? TemConfigLocal(chave) : ConfigAtiva(chave), p.ligada);
        }
}

// An older database keeps the choices its rows hold; only the options it
// lacks start from the catalogue.
TEST_F(OpcoesCatalogo, OlderDatabaseKeepsItsRowsAndTakesDefaultsOnlyForMissingOptions) {
    Declara("configgeral");
    Declara("cfgrlblob");
    // Old dates on all rows make the check run in full; with current dates it would stop at the
    // date test and the deleted options would not come back.
    rede->executa(QStringLiteral("update cfblob set data='2017-01-01'"));
    // Both options start on by default, so an F that survives the check proves that the stored
    // choice wins over the catalogue.
    rede->executa(QStringLiteral("update cfblob set status='F' where nome in ('estoquealterardetalhada','exibirsaldo')"));
    // These two are also on by default. Their rows are gone, so there is no choice to keep and
    // they must return as T.
    rede->executa(QStringLiteral("delete from cfblob where nome in ('boletofantasia','estoquesincronizarncm')"));
    local->executa(QStringLiteral("update cfgrlbloba0 set data='2017-01-01'"));
    local->executa(QStringLiteral("update cfgrlbloba0 set status='F' where nome='backupautomatico'"));
    local->executa(QStringLiteral("delete from cfgrlbloba0 where nome='imprimeamarelo'"));
    EXPECT_TRUE(VerificaConfiguracaoRedeNova());
    EXPECT_TRUE(VerificaConfiguracaoLocalNova());
    EXPECT_EQ(Rede(QStringLiteral("select group_concat(concat(nome,'=',status) order by nome) from cfblob where nome in "
                                  "('boletofantasia','estoquealterardetalhada','estoquesincronizarncm','exibirsaldo')")),
              QStringLiteral("boletofantasia=T,estoquealterardetalhada=F,estoquesincronizarncm=T,exibirsaldo=F"));
    EXPECT_EQ(Local(QStringLiteral("select group_concat(concat(nome,'=',status) order by nome) from cfgrlbloba0 where "
                                   "nome in ('backupautomatico','imprimeamarelo')")),
              QStringLiteral("backupautomatico=F,imprimeamarelo=T"));
}

TEST_F(OpcoesCatalogo, DatedRowsSkipTheCheckButTheGroupIsStillRenamed) {
    Declara("configgeral");
    // Gives one row the former group name and leaves its date current, so a rename seen below
    // cannot come from the full check.
    rede->executa(QStringLiteral("update cfblob set principal='Dedized' where nome='fracaopizza'"));
    // Counting starts here, after the declaration and its many statements, so the total belongs to
    // the check alone.
    ContaComandos conta({&proceda->ZelvarRede});
    EXPECT_TRUE(VerificaConfiguracaoRedeNova());
    EXPECT_EQ(conta.total(), 2) << conta.comandos.join(u'\n').toStdString();  // the rename and the date test
    EXPECT_EQ(Rede(QStringLiteral("select principal from cfblob where nome='fracaopizza'")), QStringLiteral("Morneta"));
}

TEST_F(OpcoesCatalogo, CheckKeepsStatusFollowsTheCatalogueAndDropsRemovedOptions) {
    Declara("configgeral");
    // Read before any change, since the id expected for the new option further down is this one
    // plus 1.
    const QString antes = Rede(QStringLiteral("select max(id_cfblob) from cfblob"));
    rede->executa(QStringLiteral("update cfblob set status='F' where nome='confirmaexclusao'"));
    rede->executa(QStringLiteral("update cfblob set data=null where nome='mudadiautil'"));  // one stale row: full check
    // A second row for the same option, with the other status and a group of its own. The check
    // must bring the two down to one, and the surviving status shows which row was kept.
    rede->executa(QStringLiteral("insert into cfblob (nome,status,principal,data) values ('mudadiautil','T','Velho','2018-09-05')"));
    // Builds a changed catalogue from the real one: one option left out, one moved to another
    // group with its default turned to T, one added at the end, and the rest copied as they are.
    QStringList catalogo;
    for (const QString& l : proceda->ConfigBase) {
        if (l.contains(QLatin1String("{notafiscalpaulista}"))) continue;  // removed
        if (l.contains(QLatin1String("{mudadiautil}")))
            catalogo << QStringLiteral("[Financeiro]<Vencimentos>(Dia útil){mudadiautil}/T\\   &VM");  // moved
        else
            catalogo << l;
    }
    catalogo << QStringLiteral("[Estoque]<Geral>(Nova opção){opcaonova}/T\\");
    proceda->ConfigBase = catalogo;

    ContaComandos conta({&proceda->ZelvarRede});
    EXPECT_TRUE(VerificaConfiguracaoRedeNova());
    // The bound does not grow with the catalogue: a check that sent one statement per option would
    // go far beyond six.
    EXPECT_LE(conta.total(), 6);

    EXPECT_EQ(Rede(QStringLiteral("select status from cfblob where nome='confirmaexclusao'")), QStringLiteral("F"));
    // Taking min of each column allows the count and the values to come in one row; with a count
    // of 1 they are that row's own values. Status is still F, although both the new catalogue line
    // and the extra row say T, while group and mobile mark follow the catalogue.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',count(*),min(status),min(principal),min(secundario),min(mobile)) "
                                  "from cfblob where nome='mudadiautil'")),
              QStringLiteral("1|F|Financeiro|Vencimentos|VM"));
    EXPECT_EQ(Rede(QStringLiteral("select count(*) from cfblob where nome='notafiscalpaulista'")), QStringLiteral("0"));
    // The T comes from /T in the catalogue line, and the id continues from the highest one in use
    // before the check.
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',status,testado,data,id_cfblob) from cfblob where nome='opcaonova'")),
              QStringLiteral("T|S|2018-09-05|%1").arg(antes.toInt() + 1));
    EXPECT_EQ(Rede(QStringLiteral("select count(*) from cfblob")).toInt(), ChavesDistintas(catalogo));
    EXPECT_EQ(Rede(QStringLiteral("select count(*) from cfblob where data<>'2018-09-05' or data is null")),
              QStringLiteral("0"));
}

TEST_F(OpcoesCatalogo, MachineOptionsFollowTheirCatalogue) {
    Declara("cfgrlblob");
    // The missing date makes the check run; the status and the old group then show what it keeps
    // and what it replaces.
    local->executa(QStringLiteral("update cfgrlbloba0 set status='F',principal='Dedized',data=null where nome='backupautomatico'"));
    local->executa(QStringLiteral("delete from cfgrlbloba0 where nome='caixatablet'"));
    ContaComandos conta({&proceda->ZelvarLocal});
    EXPECT_TRUE(VerificaConfiguracaoLocalNova());
    EXPECT_LE(conta.total(), 6);
    // The status chosen on this machine stays F, while the group goes back to the catalogue's.
    EXPECT_EQ(Local(QStringLiteral("select concat_ws('|',status,principal) from cfgrlbloba0 where nome='backupautomatico'")),
              QStringLiteral("F|Todos os Módulos"));
    // The deleted row returns with its catalogue default, which for this option is off.
    EXPECT_EQ(Local(QStringLiteral("select status from cfgrlbloba0 where nome='caixatablet'")), QStringLiteral("F"));
    EXPECT_EQ(Local(QStringLiteral("select count(*) from cfgrlbloba0")), QStringLiteral("102"));
}

} // namespace
