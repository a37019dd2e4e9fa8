// Declarations of the users, companies and system tables, the shared
// configuration tables and the module configuration tables, run on new
// databases and on databases of an older shape.

#include "support/EsquemaTeste.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaConfiguracao.h"
#include "schema/EsquemaModulos.h"
#include "schema/EsquemaUsuarios.h"
#include "schema/RegistroTabelas.h"

#include <QDate>
#include <QMap>
#include <QSet>

namespace {

// A small network option catalogue: a blank line and a line of blanks among
// five options, one of them a per-company tax option switched on.
const QStringList CatalogoTeste = {
    QStringLiteral("[Vendas]<Tela de venda>(Desconto)|Permite desconto!{permitedesconto}/T\\&mob1"),
    QString(),
    QStringLiteral("[Vendas]<Tela de venda>(Preço)|Altera preço!{alterapreco}/F\\"),
    QStringLiteral("   "),
    QStringLiteral("[Fiscal]<NF-e>(Frete)|Base com frete!{nfebasecalculocomfrete}/T\\"),
    QStringLiteral("[Fiscal]<NF-e>(IPI)|Base com IPI!{nfebasecalculocomipi}/F\\"),
    QStringLiteral("[Geral]{ultima}/F\\"),
};

// Gathers pointers to the declarations of the three modules under test, built anew on each call.
// ColumnCountsMatchTheDesignedTables expects 58 of them, so a table added to or taken from one of
// these lists also means changing that figure.
std::vector<const DeclaracaoTabela*> Todas() {
    return DeclaracoesDasListas({&DeclaracoesUsuarios(), &DeclaracoesConfiguracao(), &DeclaracoesModulos()});
}

// Finds one declaration by its key. The machine's own copies are asked for with the prefix loc\,
// as in loc\configcarne. The vector made by Todas() dies at the end of this statement but holds
// only pointers, so the reference has to be to the declaration itself and not to anything inside
// the vector.
const DeclaracaoTabela& Declaracao(const QString& chave) { return DeclaracaoEntre(Todas(), chave); }

// Fixture that gives each test the shared database (rede) and the workstation's own (local), with
// a fixed date and a fixed option catalogue, so that seeded values can be compared as literal
// texts. RodaTodas() plays the part of a whole start of the program, while tests of a single
// repair call ExecutaDeclaracao() on one key.
class EsquemaCoreA : public AmbienteBancoEsquema {
protected:
    void SetUp() override {
        AmbienteBancoEsquema::SetUp();
        // A skip or fatal failure in the base SetUp() returns only from that function, not from
        // this one. Without this check the lines below would go on to use databases that may never
        // have been opened.
        if (IsSkipped() || HasFatalFailure()) return;
        RegistroTabelas();  // the registry's order, and every schema in the catalogue
        // Fixed because seeded rows take values from it: the new database test expects anoatual 24
        // in contador and 2024-05-10 in configcarne.atualizado.
        DataHoje = QDate(2024, 5, 10);
        // Puts the catalogue above in place of the one in the global state. The hook is a global
        // that outlives the test, so TearDown() has to clear it.
        CatalogoOpcoesRedeGancho = [] { return CatalogoTeste; };
        // the workstation's configuration row, which takes the first company
        local->executa(QStringLiteral("create table configgrla0 (recno int not null auto_increment primary key, empresalocal varchar(15))"));
        // The company is left empty on purpose: the new database test expects the run to replace
        // it with Empresa, the description of the seeded company.
        local->executa(QStringLiteral("insert into configgrla0 (empresalocal) values ('')"));
    }
    // GoogleTest calls this even when SetUp() skipped or failed, so it may only do what is
    // harmless in a half-prepared fixture. The hook and the date are globals and would otherwise
    // carry over into the next test.
    void TearDown() override {
        CatalogoOpcoesRedeGancho = nullptr;
        DataHoje = QDate();
        AmbienteBancoEsquema::TearDown();
    }

    // Every declaration of these tables, in the registry's order (shared
    // list, then per-machine list), then those that no list holds.
    void RodaTodas() {
        // minhas restricts the registry's lists to the tables of these three modules, and feitas
        // remembers the keys already run, so that the last loop takes only those that neither list
        // named.
        QSet<QString> minhas, feitas;
        for (const auto* d : Todas()) minhas.insert(d->chave);
        for (const QStringList* lista : {&TabelasRede(), &TabelasMaquina()})
            for (const QString& chave : *lista)
                if (minhas.contains(chave)) {
                    // EXPECT rather than ASSERT: a declaration that fails is reported and the
                    // remaining ones still run.
                    EXPECT_TRUE(ExecutaDeclaracao(Declaracao(chave)));
                    feitas.insert(chave);
                }
        for (const auto* d : Todas())
            if (!feitas.contains(d->chave)) EXPECT_TRUE(ExecutaDeclaracao(*d));
    }

    // Reads the first value of the first row from the shared database only; for the machine's
    // tables the tests query local directly. When no row comes back, value(0) gives an empty text
    // instead of reading out of range.
    QString Valor(const QString& sql) const { return rede->consulta(sql).value(0); }

    // Every row of the table as one text (nulls told from empty texts), by recno.
    QStringList Conteudo(const BancoTemporario& b, const QString& tabela) const {
        // The columns are read from the live table in their stored order, so two readings of an
        // unchanged table line up and no column list has to be kept here.
        const QStringList cols = b.consulta(QStringLiteral("select column_name from information_schema.columns where table_schema='%1'"
                                                           " and table_name='%2' order by ordinal_position").arg(b.nome(), tabela));
        QStringList partes;
        // concat_ws leaves nulls out, which would shift later values to the left, so each null
        // gets a marker. Hex digits can contain neither the separator | nor the marker, whatever
        // text the column holds.
        for (const QString& c : cols) partes << QStringLiteral("ifnull(hex(`%1`),'<null>')").arg(c);
        // Needs a recno column in each table it is given; the order by keeps the server from
        // returning equal contents in a different order.
        return b.consulta(QStringLiteral("select concat_ws('|',%1) from `%2` order by recno").arg(partes.join(QLatin1Char(',')), tabela));
    }
};

// ---- structure -------------------------------------------------------------------

TEST_F(EsquemaCoreA, EveryTableHoldsExactlyItsDeclaredColumnsAndIndexes) {
    RodaTodas();
    for (const auto* d : Todas()) {
        SCOPED_TRACE(d->chave.toStdString());
        // The result is a list of differences in which empty means a match; joining it into the
        // message shows everything that differs in a table at once.
        const QStringList dif = DiferencasDeclaracao(rede->nome(), *d);
        EXPECT_TRUE(dif.isEmpty()) << dif.join(QLatin1Char('\n')).toStdString();
    }
    for (const char* t : {"configcarne", "configdp"}) {
        const QStringList dif = DiferencasDeclaracao(local->nome(), Declaracao(QStringLiteral("loc\\") + QLatin1String(t)));
        EXPECT_TRUE(dif.isEmpty()) << dif.join(QLatin1Char('\n')).toStdString();
    }
}

// How many columns each table has, counted from the column lists the tables
// were designed with: a column lost or doubled in a declaration shows here.
TEST_F(EsquemaCoreA, ColumnCountsMatchTheDesignedTables) {
    const QMap<QString, int> esperadas = {
        {"vendedor", 120}, {"vensenblob", 12}, {"revsenblob", 12}, {"usuario", 17}, {"usutmp", 7}, {"senhaperfil", 4},
        {"perfilgrupo", 2}, {"funcao", 4}, {"departamento", 6}, {"vendedorgruposalario", 6}, {"vendedorcom", 6},
        {"escvendedor", 4}, {"empresa", 144}, {"empresaftp", 2}, {"contador", 61}, {"mudancacadastro", 2}, {"randomico", 3},
        {"maquinarede", 5},
        {"master", 2}, {"maquina", 5}, {"operador", 3}, {"titulo01", 2}, {"titulo12", 2}, {"systip", 4}, {"sysmsg", 7},
        {"sysint", 10}, {"perfilbase", 36}, {"perfilbanconome", 2}, {"perfilbancostr", 9}, {"ventroperfil", 10},
        {"autorizadownload", 4}, {"codpass", 4}, {"configgeral", 137}, {"cfblob", 12}, {"impressaotipo", 10},
        {"configcarne", 88}, {"configdp", 52}, {"configtavimax", 75}, {"configventro", 57}, {"configdedized", 8},
        {"configfuvela", 2}, {"configproducao", 21}, {"configoficina", 17}, {"configtablet", 6}, {"configpet", 78},
        {"configsindicato", 4}, {"configparvim", 2}, {"configsped", 51},
    };
    RodaTodas();
    // Name and count travel in one text because consulta() is read as a plain list of texts. The
    // row funcao=4 is split at the equals sign into the key funcao and the number 4.
    const QStringList contagens = rede->consulta(QStringLiteral(
        "select concat(table_name,'=',count(*)) from information_schema.columns where table_schema=database() group by table_name"));
    QMap<QString, int> vivas;
    for (const QString& c : contagens) vivas.insert(c.section(QLatin1Char('='), 0, 0), c.section(QLatin1Char('='), 1).toInt());
    // A table that was never created is not in vivas and reads as 0, so it fails with its name
    // instead of passing unnoticed.
    for (auto it = esperadas.cbegin(); it != esperadas.cend(); ++it)
        EXPECT_EQ(vivas.value(it.key()), it.value()) << it.key().toStdString();
    // A declaration added to a module list but not to the map above is caught by this total. The
    // map names only the first and the last of the numbered titulo tables; the loop below checks
    // that all twelve, titulo01 to titulo12, exist.
    EXPECT_EQ(int(Todas().size()), 58);
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(vivas.contains(QStringLiteral("titulo%1").arg(i, 2, 10, QLatin1Char('0')))) << i;
}

// ---- a new database ------------------------------------------------------------------

struct Caso {
    // Normally a query whose first value is compared, as text, with esperado. The mobile number
    // test reuses the pair for the number as typed and the number expected after the repair. Both
    // are read as UTF-8, since they hold accented letters.
    const char* consulta;
    const char* esperado;
};

// Runs the whole set on empty databases and pins the seeded rows as literal texts, first in the
// shared database and then in the machine's. Changing a default in a declaration means changing
// its text here.
TEST_F(EsquemaCoreA, NewDatabaseReceivesTheSeedRows) {
    RodaTodas();
    // Several values are packed into one text. A sum over a comparison counts the rows that
    // satisfy it: sum(id_vendedor=recno) gives 2 when both seeded users have their recno as id.
    // concat_ws drops nulls, so columns expected to be null are wrapped in ifnull to stay visible.
    // Blanks in the expected texts count: in the configpet references the third value is empty and
    // the fourth is a single blank.
    const Caso casos[] = {
        {"select group_concat(concat(nome,'/',apelido,'/',tipo,'/',empresa,'/',sexo,'/',cidade,'/',estado,'/',situacaosaude) "
         "order by recno separator ';') from vendedor",
         "ZELVAR/ZELVAR/VENDEDOR/Empresa/M/SALVADOR/BA/NORMAL;ZELVAR Garçom/ZELVAR Garçom/GARÇOM/Empresa/M/SALVADOR/BA/NORMAL"},
        {"select concat(min(salario),'/',min(percentual),'/',sum(id_vendedor=recno)) from vendedor", "1.0000/2.00/2"},
        {"select concat(count(*),'/',descricao,'/',ativo,'/',id_empresa=recno) from empresa", "1/Empresa/S/1"},
        // per-company options from the network options: on, off, and the two left empty
        {"select concat_ws('/',nfebasecalculocomfrete,nfebasecalculocomipi,atividadenfeipibaseicms,"
         "ifnull(nfebasecalculocomacrescimo,'null'),ifnull(nfecalcimportacaoalternativo,'null')) from empresa",
         "T/F/F/null/null"},
        {"select concat(count(*),'/',anoatual,'/',ifnull(venda,'null'),'/',ifnull(dav,'null')) from contador", "1/24/null/null"},
        {"select group_concat(descricao order by recno) from funcao", "COMPRADOR,VENDEDOR,REVENDEDOR,MÃO DE OBRA,FUNCIONÁRIO,GARÇOM"},
        {"select sum(id_funcao=recno) from funcao", "6"},
        {"select group_concat(concat(id_systip,':',descricao) order by recno) from systip", "1:Crítico,2:Importante,3:Aviso,4:Dica"},
        {"select concat(count(*),'/',sum(id_erro=recno),'/',sum(id_pais=1 and id_tipoerro=1)) from sysmsg", "16/16/16"},
        {"select descricaoresumidaerro from sysmsg where id_erro=16",
         "Forma de pagamento cadastrada sem o código de referência da impressora fiscal"},
        {"select locate(concat('fiscal, refere-se ao indice de um tributo equivalente ao movimento dentro do sistema.',char(13,10),'Em posse'),"
         " descricaodetalhadaerro) > 0 from sysmsg where id_erro=2",
         "1"},
        {"select count(*) from configgeral", "1"},
        {"select concat_ws('|',empresa,enderecoempresa1,enderecoempresa2,titulovendedor,decimais,cidadeempresa,formatodata,"
         "VendedorMovelDiasManterRegistro,ajustecodigoposicao,ajustecodigocomprimento,ajusteqtdeposicao,ajusteqtdecomprimento) "
         "from configgeral",
         "Configure Nome da Sua Empresa|Configure Endereço da sua Empresa|Configure Endereço da sua Empresa|Responsável / Vendedor|"
         "2|SALVADOR|dd/mm/yyyy|60|1|14|15|6"},
        {"select concat_ws('|',nomeprecovenda,nomeprecorevenda,nomeprecopromocao,nomeprecopromocaorevenda,nomeextra1,nomeextra3,"
         "titulovenda,titulocompra,tituloorcamento,tituloordemservico,tituloentinterna,titulosaiinterna,titulopedido,"
         "titulodevcliente,titulodevfornecedor,rodape1,rodape2,nomemovimentoextra1,nomemovimentoextra3,diasvalidade) from configgeral",
         "R$ Venda|R$ Revenda|R$ Promoção|R$ Prom Revenda|Extra 1|Extra 3|Nota de Venda|Nota de Compra|Orçamento|Ordem de Serviço|"
         "Entrada Interna|Saída Interna|Pedido Cliente|Devolução do Cliente|Devolução pro Fornecedor|Configure dados para o Rodapé (1)|"
         "Configure dados para o Rodapé (2)|Extra 1|Extra 3|30"},
        {"select concat_ws('|',metodocustomedio,modelonfe,ifnull(tipoclinica,'null')) from configgeral",
         "Aritmética|(55)(65)(01)(02)|null"},
        {"select concat(count(*),'/',sum(id_cfblob=recno)) from cfblob", "5/5"},
        {"select concat_ws('|',principal,secundario,terciario,quaternario,mobile,status,configuracao) from cfblob where nome='permitedesconto'",
         "Vendas|Tela de venda|Desconto|Permite desconto|mob1|T|[Vendas]<Tela de venda>(Desconto)|Permite desconto!{permitedesconto}/T\\&mob1"},
        {"select group_concat(concat(nome,'=',status) order by recno) from cfblob",
         "permitedesconto=T,alterapreco=F,nfebasecalculocomfrete=T,nfebasecalculocomipi=F,ultima=F"},
        {"select count(*) from impressaotipo", "0"},
        {"select count(*) from configcarne", "0"},  // the shared copy: the row is the machine's
        {"select count(*) from configventro", "0"},
        {"select concat(count(*),'/',clienteextra1,'/',clienteextra2,'/',angolanif) from configtavimax", "1/Extra1 Configure/Extra2 Configure/NIF"},
        {"select concat(left(textocarta1,29),'/',left(instrucaodeposito,30)) from configtavimax",
         "  Gentileza entrar em contato/1 - Sempre identifique seu dep"},
        {"select locate(char(13,10), textocarta1) > 0 and locate(char(13,10), instrucaodeposito) > 0 from configtavimax", "1"},
        {"select concat(count(*),'/',dedizedqtdemaximaitens) from configdedized", "1/100000"},
        {"select concat(count(*),'/',didazodevededo) from configfuvela", "1/5"},
        {"select concat(count(*),'/',titulo01,'/',titulo12) from configproducao", "1/Titulo 01/Titulo 12"},
        {"select concat_ws('/',count(*),nomelabelplaca,nomelabeldescricao,tipooficina,orcamentotitulo,servicotitulo) from configoficina",
         "1/Placa/Descrição/VEICULO/Orçamento/Nota de Serviço"},
        {"select concat(count(*),'/[',pastausotablet,']') from configtablet", "1/[]"},
        {"select concat(count(*),'/',qtdevacinaanual) from configpet", "1/1"},
        {"select concat_ws('|',HemoCaoReferitrocitos,HemoGatoReferitrocitos,HemoCaoRefHemacias,HemoGatoRefHemacias,BioCaoRefsodio,"
         "BioGatoRefbilirrubinaindireta) from configpet",
         "Ref: 5,5 a 8,5 |Ref: 5,1 a 10,0 || | Ref: 141,1 a 152,3 mmol/L  met: Fotometria de Chama |"
         "Ref: 0 a 0,23 mg/dL  met: Sims-Horn "},
        {"select left(textoeutanasia,40) from configpet", "Para fins ordem legal, declaro por minha"},
        {"select concat(count(*),'/',sindicatotaxa,'/',sindicatocontribuicao) from configsindicato", "1/2.0000/2.0000"},
        {"select concat(count(*),'/[',pastaarquivoservidor,']') from configparvim", "1/[]"},
        {"select concat_ws('|',count(*),spedcontadornome,lb_suframa,lb_creditoestimulo,lb_juroscartacredito,lb_desembaracoaduaneiro,"
         "lb_ext01,lb_ext08,ifnull(per_suframa,'null')) from configsped",
         "1||Suframa|Créd estímulo|Jur carta créd|Desembaraço|Extra 1|Extra 8|null"},
    };
    for (const Caso& c : casos) EXPECT_EQ(Valor(QString::fromUtf8(c.consulta)), QString::fromUtf8(c.esperado)) << c.consulta;

    // every caption column of configsped holds its caption
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from information_schema.columns where table_schema=database() and "
                                   "table_name='configsped' and column_name like 'lb\\_%'")),
              QStringLiteral("25"));
    // Names the 25 caption columns one by one, so the count of lb_ columns checked above and this
    // list must change together.
    const QStringList legendas = rede->consulta(QStringLiteral(
        "select concat_ws(',',Lb_Suframa,Lb_cssl,Lb_uea,lb_fmpes,Lb_creditoestimulo,Lb_fti,Lb_siscomex,Lb_seguro,Lb_li,Lb_Armazenagem,"
        "Lb_tfc,Lb_gru,Lb_juroscartacredito,lb_diferfreteinternacional,lb_fininp,Lb_TransporteLocal,Lb_DesembaracoAduaneiro,"
        "Lb_Ext01,Lb_Ext02,Lb_Ext03,Lb_Ext04,Lb_Ext05,Lb_Ext06,Lb_Ext07,Lb_Ext08) from configsped"));
    // concat_ws leaves nulls out, so 25 pieces mean that no caption is null. This relies on
    // captions without commas, as a comma would add a piece.
    EXPECT_EQ(legendas.value(0).split(QLatin1Char(',')).size(), 25);
    EXPECT_FALSE(legendas.value(0).isNull());

    // The expected text is built from the list in the global state, one service per line with CR
    // LF between them, so the check follows that list when it changes.
    EXPECT_EQ(Valor(QStringLiteral("select perfilservico from configpet")), proceda->PetServico.join(QStringLiteral("\r\n")));
    EXPECT_EQ(local->consulta(QStringLiteral("select empresalocal from configgrla0")).value(0), QStringLiteral("Empresa"));

    // Layout rows that belong to the workstation, hence read from local; the shared configcarne
    // was expected to be empty above. configcarne is stamped with the fixed date, while configdp
    // starts with no date.
    const Caso locais[] = {
        {"select concat_ws('/',count(*),papelalt,papellargura,date(atualizado)) from configcarne", "1/450.0000/213/2024-05-10"},
        {"select concat_ws('/',cli1left,cli1top,cli1width,cli3left,cli4left,end4top,ven1top,val4left,val4top,val4width) from configcarne",
         "14/38/339/202/382/228/88/586/316/133"},
        {"select concat_ws('/',count(*),papelalt,papellargura,ifnull(atualizado,'null')) from configdp", "1/153.0000/213/null"},
        {"select concat_ws('/',ftvleft,ftvtop,ftvwidth,ftnleft,ftntop,fonewidth,extleft,exttop,extwidth,ufwidth) from configdp",
         "361/171/110/707/45/125/140/373/560/20"},
    };
    for (const Caso& c : locais)
        EXPECT_EQ(local->consulta(QString::fromUtf8(c.consulta)).value(0), QString::fromUtf8(c.esperado)) << c.consulta;
}

// Without a hook the options come from ConfigBase in the global state. The empty line between the
// two options yields no row and uses up no id. The closing 1 of each expected item is the truth of
// id_cfblob=recno, not the id itself.
TEST_F(EsquemaCoreA, UnsetCatalogueHookFillsFromTheGlobalStateCatalogue) {
    CatalogoOpcoesRedeGancho = nullptr;
    proceda->ConfigBase = {QStringLiteral("[A]{um}/T\\"), QStringLiteral(""), QStringLiteral("[A]{dois}/F\\")};
    // Only configgeral is run, yet cfblob is read next: this declaration also creates and fills
    // the option table.
    EXPECT_TRUE(ExecutaDeclaracao(Declaracao(QStringLiteral("configgeral"))));
    EXPECT_EQ(Valor(QStringLiteral("select group_concat(concat(nome,'=',status,'=',id_cfblob=recno) order by recno) from cfblob")),
              QStringLiteral("um=T=1,dois=F=1"));
}

// The symbol is put in front of the four price captions when the row is seeded, so it has to be
// set before the declaration runs. The new database test expects the same captions with R$.
TEST_F(EsquemaCoreA, CurrencySymbolOfTheGlobalStateNamesThePriceLevels) {
    proceda->Moeda = QStringLiteral("Kz");
    EXPECT_TRUE(ExecutaDeclaracao(Declaracao(QStringLiteral("configgeral"))));
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',nomeprecovenda,nomeprecorevenda,nomeprecopromocao,nomeprecopromocaorevenda) "
                                   "from configgeral")),
              QStringLiteral("Kz Venda|Kz Revenda|Kz Promoção|Kz Prom Revenda"));
}

// ---- running again ----------------------------------------------------------------------

TEST_F(EsquemaCoreA, SecondRunAddsNoRowAndChangesNoValue) {
    RodaTodas();
    QMap<QString, QStringList> antes;
    // Taken from the live database rather than from Todas(), so that tables created along the way
    // by another declaration are compared too.
    const QStringList tabelas = rede->consulta(QStringLiteral(
        "select table_name from information_schema.tables where table_schema=database() order by table_name"));
    for (const QString& t : tabelas) antes.insert(t, Conteudo(*rede, t));
    // The workstation's database is compared for the two tables declared there; configgrla0 is
    // made by the fixture itself.
    const QStringList locais = {QStringLiteral("configcarne"), QStringLiteral("configdp")};
    QMap<QString, QStringList> antesLocal;
    for (const QString& t : locais) antesLocal.insert(t, Conteudo(*local, t));

    // Runs under the same fixed date as the first time, so any difference found below comes from
    // running again and not from the calendar.
    RodaTodas();
    for (const QString& t : tabelas) EXPECT_EQ(Conteudo(*rede, t), antes.value(t)) << t.toStdString();
    for (const QString& t : locais) EXPECT_EQ(Conteudo(*local, t), antesLocal.value(t)) << t.toStdString();
}

// After the second run a null or zero id must have become the recno, and an id of its own must be
// untouched. The ids given are multiples of 11 that differ from the recno their rows receive,
// which is what the checks below rely on; a new case must keep to that.
TEST_F(EsquemaCoreA, IdsMissingOrZeroTakeTheRecnoAndOthersStay) {
    RodaTodas();
    struct CasoId {
        const char* tabela;
        const char* coluna;
        const char* insercao;  // two rows: one without id, one with its own id
    };
    const CasoId casos[] = {
        {"vendedor", "id_vendedor", "insert into vendedor (nome,apelido,id_vendedor) values ('A','A',0),('B','B',77)"},
        {"empresa", "id_empresa", "insert into empresa (descricao,ativo,id_empresa) values ('Filial','S',null),('Outra','S',88)"},
        {"funcao", "id_funcao", "insert into funcao (descricao,id_funcao) values ('CAIXA',null),('GERENTE',99)"},
        {"operador", "id_operador", "insert into operador (operador,id_operador) values ('Joao',0),('Maria',55)"},
        {"maquina", "id_maquina", "insert into maquina (maquina,id_maquina) values ('Torno',null),('Prensa',66)"},
    };
    for (const CasoId& c : casos) rede->executa(QString::fromUtf8(c.insercao));
    // The first run only created the tables and their seeds; this one meets the inserted rows and
    // repairs their ids.
    RodaTodas();
    for (const CasoId& c : casos) {
        const QString t = QLatin1String(c.tabela), col = QLatin1String(c.coluna);
        // Exactly one row may differ from its recno: the one inserted with its own id. A null id
        // would not be counted here, because null<>recno is not true in SQL.
        EXPECT_EQ(Valor(QStringLiteral("select count(*) from %1 where %2<>recno").arg(t, col)), QStringLiteral("1")) << c.tabela;
        // The row inserted last is the one with its own id, for example 77 in vendedor, so the
        // remainder by 11 is 0 if the id was kept.
        EXPECT_EQ(Valor(QStringLiteral("select %2 from %1 order by recno desc limit 1").arg(t, col)).toInt() % 11, 0) << c.tabela;
        // Covers what the two checks above let through: null is not counted by the first, and null
        // or 0 also leaves the remainder 0 in the second.
        EXPECT_EQ(Valor(QStringLiteral("select count(*) from %1 where %2 is null or %2=0").arg(t, col)), QStringLiteral("0")) << c.tabela;
    }
}

// ---- repairs of users and companies -------------------------------------------------------

TEST_F(EsquemaCoreA, UsersFunctionsJoinTheFunctionListQuotedAsData) {
    RodaTodas();
    // Holds a quote, a backslash and the end of a values list, so a declaration that pasted it
    // into its SQL unescaped would break the statement.
    const QString hostil = QStringLiteral("O'BRIEN \\'); x");
    // The backslashes are doubled before the quotes are escaped; the other way round, the
    // backslash added for a quote would be doubled too and the quote would end the literal.
    // QString(hostil) makes a copy because replace() changes the text in place, and hostil is
    // compared again below.
    rede->executa(QStringLiteral("insert into vendedor (nome,apelido,tipo) values ('E','E','ENTREGADOR'),('H','H',%1),('V','V','vendedor')")
                      .arg(QLatin1Char('\'') + QString(hostil).replace(QStringLiteral("\\"), QStringLiteral("\\\\")).replace(QStringLiteral("'"), QStringLiteral("\\'")) + QLatin1Char('\'')));
    EXPECT_TRUE(ExecutaDeclaracao(Declaracao(QStringLiteral("funcao"))));
    // The six seeded functions are skipped by recno>6. ENTREGADOR and the quoted text are added,
    // but the lower case vendedor is not, since VENDEDOR is already in the list. hostil has 14
    // characters, so left(20) returns it whole.
    EXPECT_EQ(Valor(QStringLiteral("select group_concat(descricao order by recno separator '|') from funcao where recno>6")),
              QStringLiteral("ENTREGADOR|") + hostil.left(20));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from funcao where id_funcao is null or id_funcao<>recno")), QStringLiteral("0"));
    // The users still have the same functions, and running again must not add them twice: 6 seeded
    // plus 2 gives 8.
    EXPECT_TRUE(ExecutaDeclaracao(Declaracao(QStringLiteral("funcao"))));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from funcao")), QStringLiteral("8"));
}

// Rows typed with punctuation are cleaned when the declaration of vendedor runs again: (71)
// 9876-5432 becomes 7198765432. A number that is already plain and an empty one stay as they are.
TEST_F(EsquemaCoreA, MobileNumbersKeepOnlyTheirDigits) {
    RodaTodas();
    const Caso casos[] = {
        {"(71) 9876-5432", "7198765432"}, {"71.9876/5432", "7198765432"}, {"71\\98765432", "7198765432"},
        {"71987654321", "71987654321"},   {"", ""},
    };
    // Backslashes are doubled because MySQL reads them as escapes inside a literal; otherwise
    // 71\98765432 would lose its backslash before it reached the table. Quotes are not escaped
    // here, so a new case must not contain one.
    for (const Caso& c : casos)
        rede->executa(QStringLiteral("insert into vendedor (nome,apelido,fonecelular) values ('M','M',%1)")
                          .arg(QLatin1Char('\'') + QString::fromUtf8(c.consulta).replace(QStringLiteral("\\"), QStringLiteral("\\\\")) + QLatin1Char('\'')));
    EXPECT_TRUE(ExecutaDeclaracao(Declaracao(QStringLiteral("vendedor"))));
    // The name M leaves out the two seeded users, and the order by recno is the order of
    // insertion, which lets vistos[i] be matched with casos[i].
    const QStringList vistos = rede->consulta(QStringLiteral("select fonecelular from vendedor where nome='M' order by recno"));
    // ASSERT, because the loop below indexes the list directly and must not run on a shorter one.
    ASSERT_EQ(vistos.size(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(vistos[i], QString::fromUtf8(casos[i].esperado)) << casos[i].consulta;
}

// A company added after the first run takes its options from the network options, while one that
// already has values keeps them. A null and an empty ativo both become S.
TEST_F(EsquemaCoreA, LaterCompaniesTakeTheNetworkOptionsAndBecomeActive) {
    RodaTodas();
    // Sets the first company to the opposite of the catalogue, which has frete T and ipi F. If the
    // repair overwrote existing values, this row would come back as T/F instead of F/T.
    rede->executa(QStringLiteral("update empresa set nfebasecalculocomfrete='F', nfebasecalculocomipi='T'"));
    rede->executa(QStringLiteral("insert into empresa (descricao,ativo) values ('Nova',null),('Vazia','')"));
    EXPECT_TRUE(ExecutaDeclaracao(Declaracao(QStringLiteral("empresa"))));
    EXPECT_EQ(Valor(QStringLiteral("select group_concat(concat_ws('/',descricao,ativo,nfebasecalculocomfrete,nfebasecalculocomipi,"
                                   "empresasimplesnacional,ifnull(nfebasecalculocomacrescimo,'null')) order by recno separator ';') from empresa")),
              QStringLiteral("Empresa/S/F/T/F/null;Nova/S/T/F/F/null;Vazia/S/T/F/F/null"));
}

// A database brought from an older installation may hold the network switch
// of the custom ICMS formulas, which the catalogue no longer lists: the
// companies that never set theirs start from it, the others keep theirs.
TEST_F(EsquemaCoreA, CompaniesTakeTheCustomIcmsFormulasFromTheNetworkOptionOfTheSameName) {
    RodaTodas();
    // In each expected text only Nova and Outra, inserted with null, follow the network row;
    // Antiga keeps its F and Sim its T. With no row at all the unset ones become F. The member
    // rede is the status to store, not the database of the same name.
    const struct {
        const char* rede;  // the row of cfblob, or none
        const char* esperado;
    } casos[] = {{"T", "Antiga/F;Nova/T;Outra/T;Sim/T"}, {"F", "Antiga/F;Nova/F;Outra/F;Sim/T"},
                 {nullptr, "Antiga/F;Nova/F;Outra/F;Sim/T"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.rede ? c.rede : "sem linha");
        // Each round starts from the same four companies: those of the round before already have a
        // value and would no longer count as unset.
        rede->executa(QStringLiteral("delete from empresa"));
        rede->executa(QStringLiteral("insert into empresa (descricao,ativo,usarformulapersonalizadaicm) values "
                                     "('Antiga','S','F'),('Nova','S',null),('Outra','S',null),('Sim','S','T')"));
        // Removes the row left by the round before, so that the round with nullptr really runs
        // without the option.
        rede->executa(QStringLiteral("delete from cfblob where nome='usarformulapersonalizadaicm'"));
        if (c.rede)
            rede->executa(QStringLiteral("insert into cfblob (nome,status) values ('usarformulapersonalizadaicm','%1')")
                              .arg(QLatin1String(c.rede)));
        EXPECT_TRUE(ExecutaDeclaracao(Declaracao(QStringLiteral("empresa"))));
        EXPECT_EQ(Valor(QStringLiteral("select group_concat(concat_ws('/',descricao,ifnull(usarformulapersonalizadaicm,'null')) "
                                       "order by descricao separator ';') from empresa")),
                  QLatin1String(c.esperado));
    }
}

// A declaration also completes the tables it depends on: vendedor brings the rights table
// vensenblob up to its full shape, and empresa creates the settings and options that it reads.
TEST_F(EsquemaCoreA, OlderRightsAndSettingsTablesAreCompletedByTheDeclarationsThatNeedThem) {
    // a rights table of an earlier version, without id_cfblob, and no configgeral
    rede->executa(QStringLiteral("create table vensenblob (recno int not null auto_increment primary key, id_vendedor int, nome varchar(80))"));
    EXPECT_TRUE(ExecutaDeclaracao(Declaracao(QStringLiteral("vendedor"))));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from information_schema.columns where table_schema=database() and "
                                   "table_name='vensenblob'")),
              QStringLiteral("12"));
    // information_schema.statistics has one row per column of an index, so the names are counted
    // once each.
    EXPECT_EQ(Valor(QStringLiteral("select count(distinct index_name) from information_schema.statistics where "
                                   "table_schema=database() and table_name='vensenblob'")),
              QStringLiteral("5"));
    // Neither configgeral nor cfblob has been declared by name here. The general row and the five
    // catalogue options must exist once this call returns, because the company takes its options
    // from them.
    EXPECT_TRUE(ExecutaDeclaracao(Declaracao(QStringLiteral("empresa"))));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from configgeral")), QStringLiteral("1"));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from cfblob")), QStringLiteral("5"));
}

// ---- repairs of the shared settings ------------------------------------------------------------

TEST_F(EsquemaCoreA, EmptySettingsOfTheGeneralRowAreFilledAndTheRestKept) {
    RodaTodas();
    // Mixes empty, null and filled settings. With titulovendedor empty, ajustecodigoposicao comes
    // back as 1 instead of 9 and tipoclinica as Dentária, although both were filled;
    // metodocustomedio, set to null, gets its default, while modelonfe and empresa keep the values
    // given here.
    rede->executa(QStringLiteral("update configgeral set titulovendedor='', ajustecodigoposicao='9', tipoclinica='Veterinária', "
                                 "metodocustomedio=null, modelonfe='(55)', empresa='Minha Loja'"));
    EXPECT_TRUE(ExecutaDeclaracao(Declaracao(QStringLiteral("configgeral"))));
    EXPECT_EQ(Valor(QStringLiteral("select concat_ws('|',ajustecodigoposicao,ajustecodigocomprimento,tipoclinica,ajusteqtdeposicao,"
                                   "titulovendedor,ajusteqtdecomprimento,metodocustomedio,modelonfe,empresa,count(*)) from configgeral")),
              QStringLiteral("1|14|Dentária|15|Responsável / Vendedor|6|Aritmética|(55)|Minha Loja|1"));
}

// When cfblob is missing, its declaration fills it from the text stored in
// configgeral.configuracao instead of the catalogue, reading the state from the older marking [T]
// or [F] at the end of the line.
TEST_F(EsquemaCoreA, OptionsOfAnEarlierVersionFillTheOptionTableFromTheirMarking) {
    EXPECT_TRUE(ExecutaDeclaracao(Declaracao(QStringLiteral("configgeral"))));
    // configgeral has just created and filled this table; dropping it makes the next declaration
    // start from the stored text.
    rede->executa(QStringLiteral("drop table cfblob"));
    rede->executa(QStringLiteral("update configgeral set configuracao=concat('[Vendas]<Tela>(A)|Desc!{um}[T]',char(13,10),"
                                 "'[Vendas]<Tela>(B)|Desc!{dois}[F]',char(13,10),'  ',char(13,10),'[Outra]{um}[F]',char(10),"
                                 "'[Fim]{tres}/T\\\\')"));
    EXPECT_TRUE(ExecutaDeclaracao(Declaracao(QStringLiteral("cfblob"))));
    EXPECT_EQ(Valor(QStringLiteral("select group_concat(concat_ws('=',nome,status,principal,id_cfblob=recno) order by recno) from cfblob")),
              QStringLiteral("um=T=Vendas=1,dois=F=Vendas=1,tres=F=Fim=1"));
}

// ---- repairs of the module settings ---------------------------------------------------------------

TEST_F(EsquemaCoreA, FilledOldSettingsRowIsCopiedIntoTheFiveSplitTablesInRegistryOrder) {
    // The old single settings row, with columns that belong to five different tables of today.
    // Their names differ in case from those queried below, which MySQL ignores in column names.
    rede->executa(QStringLiteral(
        "create table configgr (recno int not null auto_increment primary key, ExtratoEmpresa varchar(15), SmtpPorta varchar(10),"
        " dedizedviascozinha int, TipoOficina varchar(20), NomeLabelPlaca varchar(20), AngolaNif varchar(20), JurosMora double(12,4),"
        " Titulo01 varchar(25), TempoEntregaPadraoProducao int, Coisa varchar(10), Contrato1Nome varchar(20), LogomarcaOficina longblob,"
        " CobMensagemCarta varchar(120))"));
    // The recno 41 shows whether the copies get a number of their own. The binary value begins
    // with a zero byte, so a copy made as text that ends at a zero would lose it, and the message
    // holds quotes that the copy has to preserve.
    rede->executa(QStringLiteral(
        "insert into configgr values (41,'MATRIZ','587',3,'MOTO',null,'CPF',0.5,'Cor',15,'x','',0x00FF10,'Pague, ''por favor''')"));
    RodaTodas();
    // Values found in the old row win over the defaults; what it left null, such as
    // nomelabelplaca, or never had, such as titulo02, takes the default of the new table. The
    // empty contrato1nome arrives as null. configventro is empty in a new database, so its single
    // row here can only be the copy. The old table is left without rows.
    const Caso casos[] = {
        {"select concat_ws('|',count(*),extratoempresa,smtpporta,cobmensagemcarta) from configventro", "1|MATRIZ|587|Pague, 'por favor'"},
        {"select concat_ws('|',count(*),dedizedviascozinha,dedizedqtdemaximaitens) from configdedized", "1|3|100000"},
        {"select concat_ws('|',count(*),tipooficina,nomelabelplaca,hex(logomarcaoficina)) from configoficina", "1|MOTO|Placa|00FF10"},
        {"select concat_ws('|',count(*),angolanif,jurosmora,clienteextra1,ifnull(contrato1nome,'null')) from configtavimax",
         "1|CPF|0.5000|Extra1 Configure|null"},
        {"select concat_ws('|',count(*),titulo01,titulo02,TempoEntregaPadraoProducao) from configproducao", "1|Cor|Titulo 02|15"},
        {"select count(*) from configgr", "0"},
        {"select recno<>41 from configventro", "1"},
    };
    for (const Caso& c : casos) EXPECT_EQ(Valor(QString::fromUtf8(c.consulta)), QString::fromUtf8(c.esperado)) << c.consulta;
}

// Blanks some seeded settings, gives others a text of their own, and expects the next run to fill
// only what that table regards as empty.
TEST_F(EsquemaCoreA, ModuleDefaultsReturnOnlyWhereEmpty) {
    RodaTodas();
    rede->executa(QStringLiteral("update configpet set qtdevacinaanual=0, textoeutanasia='', textoatestadocomparecimento='Meu texto'"));
    // A second row shows that the repair works on the value and not on the whole table: the 0 of
    // the first row becomes 1 and this 3 stays.
    rede->executa(QStringLiteral("insert into configpet (qtdevacinaanual) values (3)"));
    // In configsped only a null caption is refilled: lb_fti gets FTI back, while the empty
    // lb_suframa stays empty. This differs from textoeutanasia in configpet, where an empty text
    // is filled again.
    rede->executa(QStringLiteral("update configsped set lb_suframa='', lb_fti=null, lb_gru='Minha GRU'"));
    rede->executa(QStringLiteral("update configtavimax set textocarta1=null, instrucaodeposito='Minha instrução'"));
    RodaTodas();
    // The brackets around lb_suframa make an empty text show as [], whereas a null would make the
    // whole item vanish from the joined text.
    const Caso casos[] = {
        {"select group_concat(qtdevacinaanual order by recno) from configpet", "1,3"},
        {"select left(textoeutanasia,22) from configpet order by recno limit 1", "Para fins ordem legal,"},
        {"select textoatestadocomparecimento from configpet order by recno limit 1", "Meu texto"},
        {"select concat_ws('|',concat('[',lb_suframa,']'),lb_fti,lb_gru) from configsped", "[]|FTI|Minha GRU"},
        {"select concat_ws('|',left(textocarta1,11),instrucaodeposito) from configtavimax", "  Gentileza|Minha instrução"},
    };
    for (const Caso& c : casos) EXPECT_EQ(Valor(QString::fromUtf8(c.consulta)), QString::fromUtf8(c.esperado)) << c.consulta;
}

} // namespace
