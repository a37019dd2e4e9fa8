// The registration data module on the test server: the catalogue applied to
// opened tables, the field handlers, new-row defaults, the edit guard and
// the remembered keys, the calculated fields and the detail grids.

#include "support/ImprimeQString.h"
#include "support/SqlTeste.h"

#include "core/Globais.h"
#include "platform/sys/Apresentador.h"
#include "registry/TabDb.h"
#include "registry/TratadoresCampos.h"
#include "schema/CarregaConfiguracao.h"

namespace {

// Decodes the literal as UTF-8, so accented names and messages compare equal to what the module
// produces.
QString Q(const char* t) { return QString::fromUtf8(t); }

// Fixture that builds a new TTabela on the test connection for each case. A case creates its
// tables, opens TabGen or a named dataset, lets the module set up the fields, and then types,
// saves or scrolls as a form would.
class Cadastro : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        tabela = std::make_unique<TTabela>(&rede());
        // The hooks read the fixture's flags each time they are called, so a case can grant or
        // withdraw a right halfway just by changing incluir or editar.
        tabela->podeIncluir = [this] { return incluir; };
        tabela->podeEditar = [this] { return editar; };
        // No extra card networks by default, so the pick lists do not depend on how the
        // workstation is configured. The pick-list case replaces this hook.
        tabela->leRedesExtras = [] { return QString(); };
    }
    void TearDown() override {
        // The module holds a pointer to the connection, so it has to be destroyed before the base
        // fixture is taken down.
        tabela.reset();
        SqlTeste::TearDown();
    }
    // Opens the generic dataset on a statement and applies the catalogue.
    void abre(const QString& sql, const QString& nome) {
        // The dataset is opened before MontaTabela, which works on the fields of an open result.
        // The ASSERT leaves only this helper, so after a failed open the case itself goes on.
        tabela->TabGen.setSql(sql);
        ASSERT_TRUE(tabela->TabGen.abre()) << tabela->TabGen.erro().mensagem.toStdString();
        tabela->MontaTabela(nome);
    }
    QStringList colunas(Consulta& c) { return tabela->layout(c).nomes(); }
    // Types a text into a field of the edited row: what is stored, and
    // whether the handler ended the action.
    struct Digitado {
        QString valor;
        bool abortou = false;
    };
    Digitado digita(Consulta& c, const QString& campo, const QString& texto) {
        Digitado d;
        // Only the silent abort is caught; another exception fails the test. The field is read
        // afterwards in both cases, which shows whether a refused text was emptied, kept or
        // replaced.
        try {
            c.campo(campo).defineTexto(texto);
        } catch (const AbortoSilencioso&) {
            d.abortou = true;
        }
        d.valor = c.campo(campo).comoTexto();
        return d;
    }

    // The module writes the row itself and ends the dataset's post silently.
    bool grava(Consulta& c) {
        // The exception does not mean failure here, because the module's own write also ends that
        // way. The result is taken from gravouPorConta, and that is what callers must assert.
        try {
            c.grava();
        } catch (const AbortoSilencioso&) {
        }
        return tabela->gravouPorConta();
    }

    std::unique_ptr<TTabela> tabela;
    bool incluir = true, editar = true;
};

}  // namespace

TEST_F(Cadastro, PositionsShiftTheFieldsAfterThemInListedOrder) {
    // empresa is created second but expected sixteenth: the catalogue's positions move the fifteen
    // columns after it in front. recno and PodeRealizar fall behind these sixteen, which is why
    // only the first part is compared.
    banco().executa(Q("create table conta (recno int auto_increment primary key, empresa varchar(15), "
                      "id_ContaCorrente int, clienteconta varchar(30), nomebanco varchar(30), numeroconta varchar(15), "
                      "agencia varchar(10), lastro double, limite double, juroschequeespecial double, qtdediasjuros int, "
                      "tipo char(1), layoutboleto varchar(20), layoutcnab varchar(5), ativavendas char(1), ativa char(1), "
                      "tipoinscricao char(1), PodeRealizar char(1))"));
    abre(Q("select * from conta"), Q("conta"));
    EXPECT_EQ(colunas(tabela->TabGen).mid(0, 16),
              (QStringList{Q("id_ContaCorrente"), Q("clienteconta"), Q("nomebanco"), Q("numeroconta"), Q("agencia"),
                           Q("lastro"), Q("limite"), Q("juroschequeespecial"), Q("qtdediasjuros"), Q("tipo"),
                           Q("layoutboleto"), Q("layoutcnab"), Q("ativavendas"), Q("ativa"), Q("tipoinscricao"),
                           Q("empresa")}));
    // The boleto columns the entry names and this table lacks are skipped,
    // logged, and the rest of the entry still applies.
    EXPECT_EQ(tabela->layout(tabela->TabGen).coluna(u"tipoinscricao")->rotulo, Q("Tipo (F/J)"));
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(Q("campo codinstrucao1 ausente em conta")));

    banco().executa(Q("create table cep (recno int auto_increment primary key, cep varchar(9), uf char(2), "
                      "cidade varchar(40), bairro varchar(40), tipologradouro varchar(10), logradouro varchar(60))"));
    // The visible order puts logradouro before tipologradouro, the reverse of the table, and recno
    // is not shown. The same statement mounted as "Cep" below keeps recno, the table's order and
    // the raw field name as label.
    abre(Q("select * from cep"), Q("cep"));
    EXPECT_EQ(tabela->layout(tabela->TabGen).visiveis(),
              (QStringList{Q("cep"), Q("uf"), Q("cidade"), Q("bairro"), Q("logradouro"), Q("tipologradouro")}));
    // Letter case counts in table names: "Cep" keeps the raw fields.
    abre(Q("select * from cep"), Q("Cep"));
    EXPECT_EQ(colunas(tabela->TabGen), (QStringList{Q("recno"), Q("cep"), Q("uf"), Q("cidade"), Q("bairro"),
                                                    Q("tipologradouro"), Q("logradouro")}));
    EXPECT_EQ(tabela->layout(tabela->TabGen).coluna(u"cep")->rotulo, Q("cep"));
}

TEST_F(Cadastro, FixedFieldSetIsCreatedOnceAndReappliedUnchanged) {
    // Eleven stored columns and three calculated ones would make fourteen fields, but thirteen are
    // expected: the fixed set does not take in each column the table happens to have.
    banco().executa(Q("create table ocorreuhst (recno int auto_increment primary key, Empresa varchar(15), "
                      "Documento varchar(20), Tipo char(1), DataHoraContato datetime, Contato varchar(20), Observacao text, "
                      "id_cliente int, id_ocorrencia int, id_vendedor int, sobra varchar(5))"));
    banco().executa(Q("create table vendedor (recno int auto_increment primary key, id_vendedor int, apelido varchar(40))"));
    banco().executa(Q("insert into vendedor (id_vendedor, apelido) values (7, 'JOCA')"));
    // Id 7 leads to the row inserted in vendedor, so apelidovendedor must show JOCA although the
    // history table stores only the number.
    banco().executa(Q("insert into ocorreuhst (Empresa, id_vendedor) values ('LOJA', 7)"));
    abre(Q("select * from ocorreuhst"), Q("ocorreuhst"));
    const QStringList primeira = colunas(tabela->TabGen);
    ASSERT_EQ(primeira.size(), 13);
    EXPECT_EQ(primeira.mid(0, 7), (QStringList{Q("apelidovendedor"), Q("Empresa"), Q("Documento"), Q("nomecliente"),
                                               Q("DataHoraContato"), Q("Contato"), Q("nomeocorrencia")}));
    EXPECT_EQ(tabela->TabGen.campo(u"apelidovendedor").comoTexto(), Q("JOCA"));
    // Reads the rows again and applies the same entry a second time. Fields created on the first
    // pass must be recognised, or the three calculated ones would be duplicated and the column
    // list would grow.
    ASSERT_TRUE(tabela->TabGen.atualiza());
    tabela->MontaTabela(Q("ocorreuhst"));
    EXPECT_EQ(colunas(tabela->TabGen), primeira);
    EXPECT_EQ(tabela->layout(tabela->TabGen).coluna(u"DataHoraContato")->formato, Q("dd/mm/yyyy hh:mm"));
    // Counts in the dataset's own definitions, not in the layout, so a duplicate hidden from the
    // grid would be noticed too.
    int calculados = 0;
    for (const DefinicaoCampo& d : tabela->TabGen.definicoes()) calculados += d.calculado ? 1 : 0;
    EXPECT_EQ(calculados, 3);
}

TEST_F(Cadastro, SpedRegistersOutsideTheCatalogueAreSetByPosition) {
    banco().executa(Q("create table sped5 (recno int auto_increment primary key, empresa varchar(15), registro "
                      "varchar(6), data date, a varchar(5), b double, c varchar(5), d varchar(5), e varchar(5), f varchar(5), "
                      "g double)"));
    // The same table gets different headings depending on the registers named in the statement's
    // condition, so the SQL text matters here and not only the table name. Without a condition the
    // field name stays as the label.
    const struct {
        const char* sql;
        const char* rotulo4;
    } casos[] = {
        {"select * from sped5 where registro<>'|E530|'", "IND_AJ(0,1)"},
        {"select * from sped5 where registro not in ('|E530|','|E520|')", "VL_SD_ANT_IPI"},
        {"select * from sped5", "a"},
    };
    for (const auto& c : casos) {
        abre(Q(c.sql), Q("sped5"));
        // Index 4 is the column a, counting from 0 after recno, empresa, registro and data.
        EXPECT_EQ(tabela->layout(tabela->TabGen).colunas[4].rotulo, Q(c.rotulo4)) << c.sql;
    }
}

TEST_F(Cadastro, KitHeadingsAndProductionMeasures) {
    banco().executa(Q("create table kitprima (recno int auto_increment primary key, empresa varchar(15), codigoproduto "
                      "varchar(11), codigo varchar(11), qtde double, empresabaixa varchar(15), precocusto double, "
                      "perdapercentual double, Altura double, Largura double)"));
    // The measures appear only when the module name is exactly PRODUCAO and the option is on. The
    // third case has the option on and still hides them, because the name differs in letter case.
    const struct {
        const char* modulo;
        bool opcao, mostra;
    } casos[] = {{"PRODUCAO", true, true}, {"PRODUCAO", false, false}, {"Producao", true, false}};
    for (const auto& c : casos) {
        NomeModulo = Q(c.modulo);
        ConfigModulo.producaoprodutoscomprimento = c.opcao;
        // An empty configured name falls back to "R$ Venda", while the promotion price takes the
        // configured "Oferta" as its heading.
        ConfigGlobal.NomePrecoVenda.clear();
        ConfigGlobal.NomePrecoPromocao = Q("Oferta");
        // A new module in each round, created after the globals are set, so no layout or
        // visibility from the round before can influence the result.
        TTabela t(&rede());
        t.TabGen.setSql(Q("select * from kitprima"));
        ASSERT_TRUE(t.TabGen.abre());
        t.MontaTabela(Q("kitprima"));
        // Only TabGen was opened, yet the columns are checked on AuxGen: mounting kitprima also
        // prepares the detail grid. The next line asks for "largura" while the column is Largura,
        // so look-ups ignore letter case.
        EXPECT_EQ(t.layout(t.AuxGen).coluna(u"Altura")->visivel, c.mostra) << c.modulo << c.opcao;
        EXPECT_EQ(t.layout(t.AuxGen).coluna(u"largura")->visivel, c.mostra) << c.modulo << c.opcao;
        EXPECT_EQ(t.layout(t.TabGen).coluna(u"precovenda")->rotulo, Q("R$ Venda"));
        EXPECT_EQ(t.layout(t.TabGen).coluna(u"precopromocao")->rotulo, Q("Oferta"));
    }
    banco().executa(Q("create table codorigfornec (recno int auto_increment primary key, empresa varchar(15), "
                      "qtderelacionada double, unidade varchar(15), codigo varchar(11), codigobarra varchar(22), "
                      "descricaofornec varchar(80), cst varchar(5), cfop varchar(5), fornecedor varchar(18), ncm varchar(15))"));
    abre(Q("select * from codorigfornec"), Q("codorigfornec"));
    // These four columns must be read-only in the grid, including descricaoproduto, which the
    // table does not have. cst shows that the lock is not applied to the whole grid.
    for (const char* campo : {"qtderelacionada", "unidade", "descricaoproduto", "fornecedor"})
        EXPECT_TRUE(tabela->layout(tabela->TabGen).coluna(Q(campo))->leitura) << campo;
    EXPECT_FALSE(tabela->layout(tabela->TabGen).coluna(u"cst")->leitura);
}

TEST_F(Cadastro, SetTextHandlersCleanOrRefuseWhatIsTyped) {
    banco().executa(Q("create table bomba (recno int auto_increment primary key, empresa varchar(15), Nome varchar(10), "
                      "tanque varchar(10), dt_aplicacao date, ultimopedido datetime, preco varchar(20))"));
    banco().executa(Q("insert into bomba (Nome, tanque, dt_aplicacao) values ('01', 'T1', '2020-01-05')"));
    abre(Q("select * from bomba"), Q("bomba"));
    // These two handlers are attached by name to columns of the same table, so their rules can run
    // through the same loop as those the catalogue attaches.
    LigaTratador(*tabela, tabela->TabGen, Q("preco"), Q("ForcaDecimal"));
    LigaTratador(*tabela, tabela->TabGen, Q("ultimopedido"), Q("DataHoraValida"));
    // Each case gives the typed text, the value left in the field, the message and whether the
    // action ended. The handlers differ here: a bad dt_aplicacao is emptied and work goes on,
    // while a bad ultimopedido keeps its old value and aborts.
    const struct {
        const char* campo;
        const char* texto;
        const char* valor;
        const char* mensagem;  // "" none
        bool abortou;
    } casos[] = {
        {"Nome", "7", "07", "", false},
        {"Nome", "0", "", "ANA, só é permitido utilização de números !!!", true},
        {"Nome", "abc", "", "ANA, só é permitido utilização de números !!!", true},
        {"dt_aplicacao", "31/02/2020", "", "ANA, data invalida !!!", false},
        {"dt_aplicacao", "  /  /    ", "", "", false},
        {"dt_aplicacao", "02/03/2021", "02/03/2021", "", false},
        {"tanque", "d'agua", "", "ANA, não é permitido utilização de Apóstrofo !!!", true},
        {"tanque", "gasolina", "GASOLINA", "", false},
        {"preco", "", "0,00", "", false},
        {"preco", "1234,5", "1.234,50", "", false},
        {"preco", " ", "", "", false},
        {"ultimopedido", "99/99/9999 10:00", "01/01/2019 10:00:00", "ANA, data e hora inválida !!!", true},
        {"ultimopedido", "", "", "", false},
    };
    for (const auto& c : casos) {
        // Messages pile up in the presenter, so they are cleared for each case; the comparison
        // below expects exactly one text or none.
        apresentador_.limpa();
        tabela->TabGen.primeiro();
        tabela->TabGen.edita();
        // A known value is put in first so that "emptied" and "left alone" look different
        // afterwards. The two date columns need a valid date, the others take X.
        const QString antes = QLatin1String(c.campo) == QLatin1String("dt_aplicacao")   ? Q("01/01/2019")
                              : QLatin1String(c.campo) == QLatin1String("ultimopedido") ? Q("01/01/2019 10:00:00")
                                                                                         : Q("X");
        // define stores the value without passing through the set-text handler, which is how X can
        // enter Nome although typed letters are refused there. digita uses defineTexto, the path
        // of typed input.
        tabela->TabGen.campo(Q(c.campo)).define(antes);
        const Digitado d = digita(tabela->TabGen, Q(c.campo), Q(c.texto));
        EXPECT_EQ(d.valor, Q(c.valor)) << c.campo << " " << c.texto;
        EXPECT_EQ(d.abortou, c.abortou) << c.campo << " " << c.texto;
        EXPECT_EQ(apresentador_.textos(), *c.mensagem ? QStringList{Q(c.mensagem)} : QStringList())
            << c.campo << " " << c.texto;
        // Drops the edit without writing, so the stored row is the same at the start of the next
        // case.
        tabela->TabGen.cancela();
    }

    // Title case; an apostrophe is refused and emptied but the work goes on.
    banco().executa(Q("create table cep (recno int auto_increment primary key, cidade varchar(40))"));
    banco().executa(Q("insert into cep (cidade) values ('X')"));
    abre(Q("select * from cep"), Q("cep"));
    tabela->TabGen.edita();
    apresentador_.limpa();
    Digitado d = digita(tabela->TabGen, Q("cidade"), Q("d'agua"));
    EXPECT_EQ(d.valor, QString());
    EXPECT_FALSE(d.abortou);
    EXPECT_EQ(apresentador_.textos(), QStringList{Q("ANA, não é permitido utilização de Apóstrofo !!!")});
    // Outer spaces are removed and each word gets a capital, accented letters included: " são
    // paulo " becomes "São Paulo".
    EXPECT_EQ(digita(tabela->TabGen, Q("cidade"), Q(" são paulo ")).valor, Q("São Paulo"));
}

TEST_F(Cadastro, PickListColumnsTakeOnlyAWholeOption) {
    banco().executa(Q("create table convenio (recno int auto_increment primary key, planosaude varchar(30), "
                      "tipo varchar(10), indice double, tabelaprocedimento varchar(30), regrafaturamento varchar(20), "
                      "indicerelacionado varchar(30))"));
    banco().executa(Q("insert into convenio (planosaude, tipo) values ('UNIMED', 'DENTISTA')"));
    // conjunto returns the module's own dataset of that name, not the generic TabGen, so it only
    // has to be opened; MontaPickup then fills the option lists of its columns.
    Consulta& conv = *tabela->conjunto(Q("Convenio"));
    ASSERT_TRUE(conv.abre());
    tabela->MontaPickup(conv);
    EXPECT_EQ(tabela->listaDe(Q("tipo")), (QStringList{Q("DENTISTA"), Q("CLINICA")}));
    EXPECT_EQ(tabela->listaDe(Q("regrafaturamento")), (QStringList{Q("PAGAR REALIZADO"), Q("PAGAR TODOS")}));
    LigaTratador(*tabela, conv, Q("tipo"), Q("ExigePickup"));
    conv.edita();
    // Letter case is forgiven, but the list's spelling is what gets stored: "clinica" becomes
    // CLINICA.
    EXPECT_EQ(digita(conv, Q("tipo"), Q("clinica")).valor, Q("CLINICA"));
    apresentador_.limpa();
    // CLIN is only the beginning of an option. It is refused with an abort and the field keeps
    // CLINICA from the step before, so a partial text is neither completed nor stored.
    const Digitado parte = digita(conv, Q("tipo"), Q("CLIN"));
    EXPECT_TRUE(parte.abortou);
    EXPECT_EQ(parte.valor, Q("CLINICA"));
    EXPECT_EQ(apresentador_.textos(),
              QStringList{Q("ANA [CLIN] está incorreto, esse campo só pode ser alterado clicando e escolhendo entre "
                            "as opções disponíveis !!!")});
    // An empty text is accepted although it is not an option, so the user can clear the column.
    EXPECT_EQ(digita(conv, Q("tipo"), QString()).valor, QString());
}

TEST_F(Cadastro, GenericPickListsFollowTheirConditions) {
    banco().executa(Q("create table unidadetransportecarga (recno int auto_increment primary key, tipotransporte "
                      "varchar(30))"));
    abre(Q("select * from unidadetransportecarga"), Q("unidadetransportecarga"));
    // The second argument of MontaPickup decides the list: T in either letter case gives the
    // traction vehicles and C the containers. Other letters, or none, give no list.
    const struct {
        const char* destino;
        const char* primeira;  // "" no list
    } casos[] = {{"T", "Rodoviário tração"}, {"t", "Rodoviário tração"}, {"C", "Container"}, {"X", ""}, {"", ""}};
    for (const auto& c : casos) {
        // The same dataset is prepared again in each round. X comes after C and must find an empty
        // list, so options from an earlier call may not linger; value(0) on an empty list gives an
        // empty text.
        tabela->MontaPickup(tabela->TabGen, Q(c.destino));
        EXPECT_EQ(tabela->listaDe(Q("tipotransporte")).value(0), Q(c.primeira)) << c.destino;
    }
    // A payment-form grid without the card network still lists the payment
    // types; the workstation's networks follow the built-in ones.
    banco().executa(Q("create table formapag (recno int auto_increment primary key, tipopagamento varchar(30))"));
    abre(Q("select * from formapag"), Q("formapag"));
    // The workstation's text is split at semicolons, trimmed and put in upper case: "sodexo;
    // ticket" adds SODEXO and TICKET.
    tabela->leRedesExtras = [] { return Q("sodexo; ticket"); };
    tabela->MontaPickup(tabela->TabGen);
    EXPECT_TRUE(tabela->listaDe(Q("tefredecartao")).isEmpty());
    EXPECT_EQ(tabela->listaDe(Q("tipopagamento")).size(), 13);
    banco().executa(Q("alter table formapag add tefredecartao varchar(20)"));
    // The statement must be opened again after the alter, because the open result still has the
    // old columns.
    abre(Q("select * from formapag"), Q("formapag"));
    tabela->MontaPickup(tabela->TabGen);
    // Skipping seven entries leaves CIELO, the eighth and last built-in network, followed by the
    // two added ones. A change in the number of built-in networks shifts this position.
    EXPECT_EQ(tabela->listaDe(Q("tefredecartao")).mid(7), (QStringList{Q("CIELO"), Q("SODEXO"), Q("TICKET")}));
    // An account grid whose boleto layout is hidden gets neither list.
    banco().executa(Q("create table conta (recno int auto_increment primary key, layoutboleto varchar(20), "
                      "layoutcnab varchar(5))"));
    abre(Q("select * from conta"), Q("conta"));
    tabela->MontaPickup(tabela->TabGen);
    EXPECT_EQ(tabela->listaDe(Q("layoutcnab")), (QStringList{Q(" "), Q("400"), Q("240")}));
    // Hiding one column takes away both lists, although layoutcnab itself is still visible.
    tabela->layout(tabela->TabGen).coluna(u"layoutboleto")->visivel = false;
    tabela->MontaPickup(tabela->TabGen);
    EXPECT_TRUE(tabela->listaDe(Q("layoutcnab")).isEmpty());
    EXPECT_TRUE(tabela->listaDe(Q("layoutboleto")).isEmpty());
}

TEST_F(Cadastro, NewRowsTakeTheirDefaults) {
    banco().executa(Q("create table imgfastfood (recno int auto_increment primary key, imfast int, imreal blob)"));
    // Gives 40 for the food pictures and another number for the other types, so 40 in the new row
    // also proves that the right type was asked for.
    tabela->contaFiguras = [](const QString& tipo) { return tipo == u"alimentos" ? 40 : 7; };
    abre(Q("select * from imgfastfood"), Q("imgfastfood"));
    ASSERT_TRUE(tabela->Incluir(tabela->TabGen));
    EXPECT_EQ(tabela->TabGen.campo(u"imfast").comoTexto(), Q("40"));
    ASSERT_TRUE(grava(tabela->TabGen));
    ASSERT_TRUE(tabela->Incluir(tabela->TabGen));
    // Once a row with 40 is saved, the next one continues from it with 41. The row must really be
    // written by grava first, because a cancelled one leaves nothing to continue from.
    EXPECT_EQ(tabela->TabGen.campo(u"imfast").comoTexto(), Q("41"));
    tabela->TabGen.cancela();

    // Highest + 1 on an empty table is 1; the include button's state decides.
    banco().executa(Q("create table maquina (recno int auto_increment primary key, id_maquina int, maquina varchar(30))"));
    abre(Q("select * from maquina"), Q("maquina"));
    // The refusal must come before the dataset changes state: Incluir answers false and the
    // dataset is still browsing, with no blank row left open.
    incluir = false;
    EXPECT_FALSE(tabela->Incluir(tabela->TabGen));
    EXPECT_EQ(tabela->TabGen.estado(), EstadoConsulta::Navegacao);
    incluir = true;
    ASSERT_TRUE(tabela->Incluir(tabela->TabGen));
    EXPECT_EQ(tabela->TabGen.campo(u"id_maquina").comoTexto(), Q("1"));
    tabela->TabGen.cancela();

    // The apportionment continues the remembered account up to 100 %.
    banco().executa(Q("create table rateio (recno int auto_increment primary key, secundario varchar(40), "
                      "empresarateio varchar(15), percentual double, principalratiar varchar(40), "
                      "secundarioratiar varchar(40))"));
    banco().executa(Q("create table ccustos (recno int auto_increment primary key, descricao varchar(40))"));
    banco().executa(Q("create table ccustop (recno int auto_increment primary key, descricao varchar(40))"));
    banco().executa(Q("insert into ccustos (descricao) values ('ALUGUEL'), ('LUZ')"));
    banco().executa(Q("insert into ccustop (descricao) values ('LOJA')"));
    banco().executa(Q("insert into rateio (secundario, empresarateio, percentual) values ('ALUGUEL', 'LOJA', 60)"));
    // These globals carry the account and company from one new row to the next. 60 % of ALUGUEL in
    // LOJA is already stored, so the next row is offered the missing 40 with both names filled in.
    UltimoRateioConta = Q("ALUGUEL");
    UltimoRateioEmpresa = Q("LOJA");
    Consulta& rateio = *tabela->conjunto(Q("Rateio"));
    ASSERT_TRUE(rateio.abre());
    ASSERT_TRUE(tabela->Incluir(rateio));
    EXPECT_EQ(rateio.campo(u"percentual").comoReal(), 40);
    EXPECT_EQ(rateio.campo(u"secundario").comoTexto(), Q("ALUGUEL"));
    // The target centre and account are the part the defaults do not supply; LOJA and LUZ are
    // names that exist in ccustop and ccustos.
    rateio.define(u"principalratiar", Q("LOJA"));
    rateio.define(u"secundarioratiar", Q("LUZ"));
    ASSERT_TRUE(grava(rateio)) << apresentador_.textos().join(u'|').toStdString();
    ASSERT_TRUE(tabela->Incluir(rateio));
    // 60 + 40 completes the account, so nothing is left to continue. The next row starts a new
    // apportionment at 100 % with account and company blank.
    EXPECT_EQ(rateio.campo(u"percentual").comoReal(), 100);
    EXPECT_EQ(rateio.campo(u"secundario").comoTexto(), QString());
    EXPECT_EQ(rateio.campo(u"empresarateio").comoTexto(), QString());
}

TEST_F(Cadastro, EditNeedsTheRightAndRemembersTheKeyText) {
    banco().executa(Q("create table civil (recno int auto_increment primary key, descricao varchar(30))"));
    banco().executa(Q("insert into civil (descricao) values ('Casado')"));
    abre(Q("select * from civil"), Q("civil"));
    bool cancelou = false;
    // Stands in place of the form's cancel action and records that it was called. Without the
    // right, AntesEditar must call it, show the message and then abort.
    tabela->cancelaAlteracao = [&cancelou] { cancelou = true; };
    editar = false;
    EXPECT_THROW(tabela->AntesEditar(tabela->TabGen), AbortoSilencioso);
    EXPECT_TRUE(cancelou);
    EXPECT_EQ(apresentador_.textos(),
              QStringList{Q("ANA você não tem direito a alterar este arquivo, operação abortada !!!")});
    editar = true;
    EXPECT_NO_THROW(tabela->AntesEditar(tabela->TabGen));
    tabela->TabGen.edita();
    // Alterar is called once the row is in edit and still unchanged, so the text it remembers is
    // the stored key, "Casado".
    tabela->Alterar(tabela->TabGen);
    EXPECT_EQ(tabela->chaveAnterior(Q("civil")), Q("Casado"));
    EXPECT_EQ(tabela->status[0], Q("Alteração"));
    tabela->TabGen.cancela();
    ASSERT_TRUE(tabela->Incluir(tabela->TabGen));
    // A new row has no earlier key. Incluir must empty the remembered text, or "Casado" would be
    // taken as the previous key of the new row.
    EXPECT_EQ(tabela->chaveAnterior(Q("civil")), QString());
}

TEST_F(Cadastro, KitCostAndDescriptionsComeFromStockOncePerFetch) {
    banco().executa(Q("create table estoque (recno int auto_increment primary key, codigo varchar(11), empresa "
                      "varchar(15), descricao varchar(80), precocusto double, precocompra double, precovenda double, "
                      "precopromocao double, precorevenda double)"));
    banco().executa(Q("insert into estoque (codigo, empresa, descricao, precocusto, precocompra, precovenda) values "
                      "('P1','LOJA','KIT FESTA',0,0,25), ('B','LOJA','BALAO',10,0,0), ('C','LOJA','CORDA',0,4,9)"));
    banco().executa(Q("create table kitprima (recno int auto_increment primary key, empresa varchar(15), codigoproduto "
                      "varchar(11), codigo varchar(11), qtde double, empresabaixa varchar(15), precocusto double, "
                      "perdapercentual double, Altura double, Largura double)"));
    // Rows without codigo are the kit headers and rows with one are component lines. A has its own
    // cost and no stock row; B has cost 0 and must take it from stock.
    banco().executa(Q("insert into kitprima (empresa, codigoproduto, codigo, qtde, precocusto) values "
                      "('LOJA','P1',null,null,null), ('LOJA','P1',null,null,null), ('LOJA','P1',null,null,null), "
                      "('LOJA','P9',null,null,null), ('LOJA','P1','A',2,3.5), ('LOJA','P1','B',1,0)"));
    abre(Q("select * from kitprima where codigo is null order by recno"), Q("kitprima"));
    Consulta& kit = tabela->TabGen;
    // A costs 2 x 3.5 = 7 and B, by its stock cost, 1 x 10 = 10, which makes 17. The description
    // and the sale price come from P1's own stock row.
    EXPECT_EQ(kit.campo(u"custo").comoReal(), 17.0);
    EXPECT_EQ(kit.campo(u"descricaovirtual").comoTexto(), Q("KIT FESTA"));
    EXPECT_EQ(kit.campo(u"precovenda").comoReal(), 25.0);
    // Three headers of one kit share the look-ups of the fetch: its lines,
    // the one component without its own cost and the product; the fourth
    // header reads its lines and finds no product.
    EXPECT_EQ(tabela->consultasCalculo(kit), 3 + 2);
    kit.ultimo();
    EXPECT_EQ(kit.campo(u"codigoproduto").comoTexto(), Q("P9"));
    // A product code without a stock row gives a fixed text instead of an empty field or a
    // failure.
    EXPECT_EQ(kit.campo(u"descricaovirtual").comoTexto(), Q("dados incorretos"));

    // A component line without its own cost takes the stock cost, else the
    // purchase price.
    banco().executa(Q("insert into kitprima (empresa, codigoproduto, codigo, qtde, precocusto) values "
                      "('LOJA','P2','C',3,0)"));
    // AuxGen already has its calculated fields from the earlier MontaTabela call, so it only needs
    // a statement. C has neither a line cost nor a stock cost and uses the purchase price: 3 x 4 =
    // 12.
    tabela->AuxGen.setSql(Q("select * from kitprima where codigoproduto='P2'"));
    ASSERT_TRUE(tabela->AuxGen.abre());
    EXPECT_EQ(tabela->AuxGen.campo(u"CustoEstoque").comoReal(), 4.0);
    EXPECT_EQ(tabela->AuxGen.campo(u"totalcusto").comoReal(), 12.0);
    EXPECT_EQ(tabela->AuxGen.campo(u"DescricaoRelacionada").comoTexto(), Q("CORDA"));
}

TEST_F(Cadastro, PriceTableDetailShowsTheRoundedCostFormatted) {
    banco().executa(Q("create table estoque (recno int auto_increment primary key, codigo varchar(11), empresa "
                      "varchar(15), descricao varchar(80), precocusto double)"));
    banco().executa(Q("insert into estoque (codigo, empresa, descricao, precocusto) values ('X1','LOJA','PARAFUSO',1234.567)"));
    banco().executa(Q("create table estoquepreco (recno int auto_increment primary key, empresa varchar(15), "
                      "tabelacodigo int, descricao varchar(15), ajustepercentual double, codigo varchar(11), preco double, "
                      "menorpreco double, margemlucro double)"));
    // The row with an empty code is the price table's header and the rows with a code are its
    // items. X1 appears in tables 1 and 2, so a detail that ignored tabelacodigo would show two
    // records.
    banco().executa(Q("insert into estoquepreco (empresa, tabelacodigo, descricao, codigo) values "
                      "('LOJA',1,'ATACADO',''), ('LOJA',1,null,'X1'), ('LOJA',2,null,'X1')"));
    abre(Q("select * from estoquepreco where codigo=''"), Q("estoquepreco"));
    // Scroll opens the detail for the row the master stands on. The case calls it directly, as
    // opening a dataset here does not by itself promise a detail.
    tabela->Scroll(&tabela->TabGen);
    Consulta& det = tabela->AuxGen;
    ASSERT_TRUE(det.ativo());
    ASSERT_EQ(det.totalRegistros(), 1);
    const AjusteColuna* custo = tabela->layout(det).coluna(u"precocusto");
    ASSERT_NE(custo, nullptr);
    // Formatting is applied only to the displayed text: 1234.567 is rounded to two places and
    // shown as 1.234,57.
    EXPECT_EQ(LayoutCampos::textoFormatado(*custo, det.campo(u"precocusto")), Q("1.234,57"));
    EXPECT_EQ(det.campo(u"descricaoestoque").comoTexto(), Q("PARAFUSO"));
    EXPECT_EQ(tabela->layout(det).visiveis().first(), Q("codigo"));
}

TEST_F(Cadastro, ChartOfAccountsDetailStaysWithinTheCentreWhateverTheOrder) {
    banco().executa(Q("create table ccustop (recno int auto_increment primary key, descricao varchar(40))"));
    banco().executa(Q("create table ccustos (recno int auto_increment primary key, descricao varchar(40), codigo varchar(20))"));
    banco().executa(Q("create table prisec (recno int auto_increment primary key, principal varchar(40), secundario varchar(40))"));
    banco().executa(Q("insert into ccustop (descricao) values ('VENDAS'), ('O''BRIEN')"));
    // The accounts are inserted out of order. AGUA comes before LUZ both by name and by code, so
    // one expected list serves both orders; GAS belongs to other centres and must not appear.
    banco().executa(Q("insert into ccustos (descricao, codigo) values ('LUZ','3.2'), ('AGUA','3.1'), ('GAS','9')"));
    banco().executa(Q("insert into prisec (principal, secundario) values ('VENDAS','LUZ'), ('VENDAS','AGUA'), "
                      "('COMPRAS','GAS'), ('O''BRIEN','GAS')"));
    Consulta& centro = *tabela->conjunto(Q("ccustop"));
    Consulta& contas = *tabela->conjunto(Q("AuxPrisec"));
    ASSERT_TRUE(centro.abre());
    for (const char* ordem : {"codigocontabil", "secundario"}) {
        // The order has to be set before Scroll, because that is the call that fetches the detail
        // again. The master is located anew in each round for the same reason.
        tabela->OrdemPlanoContas = Q(ordem);
        ASSERT_TRUE(centro.localiza(Q("descricao"), Q("VENDAS")));
        tabela->Scroll(&centro);
        QStringList lidas;
        for (contas.primeiro(); !contas.eof(); contas.proximo())
            lidas << contas.campo(u"secundario").comoTexto() + u'=' + contas.campo(u"codigocontabil").comoTexto();
        EXPECT_EQ(lidas, (QStringList{Q("AGUA=3.1"), Q("LUZ=3.2")})) << ordem;
    }
    // A centre whose name holds an apostrophe is quoted, not broken.
    ASSERT_TRUE(centro.localiza(Q("descricao"), Q("O'BRIEN")));
    // The centre has one account, GAS. Finding it shows that the apostrophe reached the detail's
    // condition as part of the name.
    tabela->Scroll(&centro);
    EXPECT_EQ(contas.totalRegistros(), 1);
}

TEST_F(Cadastro, DedicatedDatasetsCarryTheirOwnFieldHandlers) {
    banco().executa(Q("create table kit (recno int auto_increment primary key, kitcodigo varchar(11), sequencia int, "
                      "empresa varchar(15), codigoproduto varchar(11), descricao varchar(60), tipopreco varchar(30), "
                      "valor double)"));
    // The row starts with a price type and no fixed value, so it can be seen that typing the value
    // empties the other column.
    banco().executa(Q("insert into kit (kitcodigo, empresa, tipopreco) values ('K1', 'LOJA', '2 - Varejo')"));
    Consulta& kit = *tabela->conjunto(Q("Kit"));
    ASSERT_TRUE(kit.abre());
    kit.edita();
    // A fixed value drops the price type, a price type the fixed value.
    EXPECT_EQ(digita(kit, Q("valor"), Q("12,5")).valor, Q("12,5"));
    EXPECT_EQ(kit.campo(u"tipopreco").comoTexto(), QString());
    // Uses define, not typed input, and the fixed value must still be cleared: the exclusion
    // between the two columns follows a change of value, however it is made.
    kit.campo(u"tipopreco").define(Q("1 - Atacado"));
    EXPECT_EQ(kit.campo(u"valor").comoTexto(), QString());
    // Codes are put in upper case as they are typed, so k2 is stored as K2.
    EXPECT_EQ(digita(kit, Q("kitcodigo"), Q("k2")).valor, Q("K2"));
    kit.cancela();

    banco().executa(Q("create table convenio (recno int auto_increment primary key, planosaude varchar(30), "
                      "tipo varchar(10), indicerelacionado varchar(30), tabelaprocedimento varchar(30))"));
    banco().executa(Q("create table convenious (recno int auto_increment primary key, PlanoSaude varchar(30))"));
    // convenious holds the index names that indicerelacionado may refer to. Only PARTICULAR
    // exists, so a different name must be refused.
    banco().executa(Q("insert into convenious (PlanoSaude) values ('PARTICULAR')"));
    banco().executa(Q("insert into convenio (planosaude, indicerelacionado) values ('UNIMED', 'PARTICULAR')"));
    Consulta& conv = *tabela->conjunto(Q("Convenio"));
    ASSERT_TRUE(conv.abre());
    conv.edita();
    apresentador_.limpa();
    // The message quotes AMIL although "amil" was typed, so the text is put in upper case before
    // the look-up.
    const Digitado d = digita(conv, Q("indicerelacionado"), Q("amil"));
    // The refusal is a validate handler's: the typed value is not stored.
    EXPECT_TRUE(d.abortou);
    EXPECT_EQ(d.valor, Q("PARTICULAR"));
    EXPECT_EQ(apresentador_.textos(), QStringList{Q("ANA, Índice [ AMIL ] não existe Verifique !!!")});
    EXPECT_FALSE(digita(conv, Q("indicerelacionado"), Q("particular")).abortou);
    EXPECT_EQ(conv.campo(u"indicerelacionado").comoTexto(), Q("PARTICULAR"));
}

namespace {

// A vaccine dose shows its laboratory, vaccine, owner and animal by their
// ids; an empty id shows nothing.
TEST_F(Cadastro, VaccineDoseShowsTheNamesBehindItsIds) {
    // The client is found by id_cliente, 42 here, although its recno is 1; animal, vaccine and
    // laboratory are found by recno. The different numbers expose a look-up that uses the wrong
    // key.
    for (const char* sql : {
             "create table petdosevacina (recno int auto_increment primary key, id_animal int, id_cliente int,"
             " id_vacina int, id_laboratorio int, dose varchar(5))",
             "create table petlaboratorio (recno int auto_increment primary key, descricao varchar(60))",
             "create table petvacina (recno int auto_increment primary key, descricao varchar(80), tipo varchar(10))",
             "create table cliente (recno int auto_increment primary key, id_cliente int, fantasia varchar(60))",
             "create table petanimal (recno int auto_increment primary key, nome varchar(40))",
             "insert into petlaboratorio (descricao) values ('LAB SUL')",
             "insert into petvacina (descricao, tipo) values ('V10', 'Adulto')",
             "insert into cliente (id_cliente, fantasia) values (42, 'TUTOR JOAO')",
             "insert into petanimal (nome) values ('REX')",
             "insert into petdosevacina (id_animal, id_cliente, id_vacina, id_laboratorio, dose) values (1, 42, 1, 1, '1'),"
             " (null, null, null, null, '2')",
         })
        banco().executa(Q(sql));
    Consulta& doses = *tabela->conjunto(Q("PetDoseVacina"));
    ASSERT_TRUE(doses.abre());
    QStringList lidas;
    // Moving to each row recalculates the five fields, two of which, Tipo and vacina, come from
    // the same petvacina row. The second dose has null ids and must give five empty texts, not the
    // names of the row before.
    for (doses.primeiro(); !doses.eof(); doses.proximo()) {
        QStringList l;
        for (const char* c : {"laboratorio", "Tipo", "vacina", "nomeproprietario", "nomeanimal"})
            l << doses.campo(QString::fromLatin1(c)).comoTexto();
        lidas << l.join(u'|');
    }
    EXPECT_EQ(lidas, (QStringList{Q("LAB SUL|Adulto|V10|TUTOR JOAO|REX"), Q("||||")}));
}

// A vaccine shows the product it is sold as in place of its stored code,
// which neither the grid nor a look-up by name reaches; a save still keeps it.
TEST_F(Cadastro, VaccineCodeShowsItsStockLinkOverTheStoredColumn) {
    // The three vaccines cover a valid link, a link to a product that does not exist (99) and no
    // link. All of them store "guardado" in codigo, a text that must not appear on screen.
    for (const char* sql : {
             "create table petvacina (recno int auto_increment primary key, id_estoque int, descricao varchar(80),"
             " dose int, tipo varchar(10), codigo varchar(80))",
             "create table estoque (recno int auto_increment primary key, codigo varchar(20), empresa varchar(10))",
             "insert into estoque (codigo, empresa) values ('VAC10', 'LOJA')",
             "insert into petvacina (id_estoque, descricao, dose, tipo, codigo) values"
             " (1, 'A', 1, 'Adulto', 'guardado'), (99, 'B', 1, 'Adulto', 'guardado'), (null, 'C', 1, 'Adulto', 'guardado')",
         })
        banco().executa(Q(sql));
    Consulta& vacinas = *tabela->conjunto(Q("PetVacina"));
    ASSERT_TRUE(vacinas.abre());
    QStringList lidas;
    for (vacinas.primeiro(); !vacinas.eof(); vacinas.proximo()) lidas << vacinas.campo(u"codigo").comoTexto();
    // A valid link shows company and product code; a broken one and a missing one get different
    // texts, so the user can tell them apart.
    EXPECT_EQ(lidas, (QStringList{Q("LOJA VAC10"), Q("vinc est err"), Q("sem vinc est")}));
    // The calculated field replaces the stored column of the same name. Two fields called codigo
    // would make a look-up by name ambiguous.
    EXPECT_EQ(vacinas.nomesCampos().count(Q("codigo")), 1);

    vacinas.primeiro();
    vacinas.edita();
    vacinas.campo(u"descricao").defineTexto(Q("A2"));
    ASSERT_TRUE(grava(vacinas));
    // Read straight from the table: the new description was written and codigo still holds
    // "guardado". A save that copied the visible field would have stored LOJA VAC10 there.
    EXPECT_EQ(banco().consulta(Q("select concat(descricao,'/',codigo) from petvacina where recno=1")).value(0), Q("A2/guardado"));
}

}  // namespace
