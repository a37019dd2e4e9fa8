// The save pipeline of the registration tables on the test server: the rules
// of the catalogue's vocabulary and the named ones, the write, the rename
// cascades in one transaction with the row, the delete guards and the detail
// grid's rules; and the companies of the group.

#include "support/ImprimeQString.h"
#include "support/SqlTeste.h"

#include "core/Globais.h"
#include "core/Proceda.h"
#include "core/Variaveis.h"
#include "platform/sys/Apresentador.h"
#include "platform/db/Consulta.h"
#include "platform/db/ErroBanco.h"
#include "registry/EmpresasGrupo.h"
#include "registry/GravacaoTabelas.h"
#include "registry/TabDb.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaTransporte.h"
#include "support/EsquemaTeste.h"
#include "support/EstacoesSimultaneas.h"
#include "support/PastaTeste.h"
#include "platform/sys/ArquivoIni.h"

#include <QFileInfo>

#include <QThread>

#include <functional>
#include <thread>

namespace {

QString Tx(const char* t) { return QString::fromUtf8(t); }

// Records the waiting banner.
class PaineisGravados : public PaineisProceda {
public:
    void mostraAviso(const QString& texto) override { avisos << texto; }
    QString pedeObservacao(const QString&, long long, int) override { return {}; }
    QStringList avisos;
};

class Gravacao : public SqlTeste {
protected:
    void SetUp() override {
        SqlTeste::SetUp();
        if (!preparado()) return;
        anterior_ = PaineisProcedaAtuais();
        DefinePaineisProceda(&paineis);
        tabela = std::make_unique<TTabela>(&rede());
        tabela->podeIncluir = [] { return true; };
        tabela->podeEditar = [] { return true; };
        tabela->podeExcluir = [] { return true; };
        tabela->leRedesExtras = [] { return QString(); };
        // The per-machine name, as the start-up sets it.
        TabelaTempEmpresaV = QStringLiteral("tempempresava0");
        banco().executa(Tx("create table ") + TabelaTempEmpresaV + Tx(" (descricao varchar(15))"));
        banco().executa(Tx("insert into ") + TabelaTempEmpresaV + Tx(" values ('LOJA')"));
    }
    void TearDown() override {
        tabela.reset();
        DefinePaineisProceda(anterior_);
        SqlTeste::TearDown();
    }
    void abre(const QString& sql) {
        tabela->TabGen.setSql(sql);
        ASSERT_TRUE(tabela->TabGen.abre()) << tabela->TabGen.erro().mensagem.toStdString();
        tabela->MontaTabela(TabelaDoSql(sql));
    }
    struct Resultado {
        bool gravou = false;
        QStringList mensagens;
    };
    // A new row (or the current one edited) filled and saved; a refused row
    // is cancelled after the look.
    Resultado salva(Consulta& c, const std::function<void(Consulta&)>& preenche, bool novo = true) {
        apresentador_.limpa();
        paineis.avisos.clear();
        if (novo) {
            EXPECT_TRUE(tabela->Incluir(c));
        } else {
            c.edita();
            tabela->Alterar(c);
        }
        preenche(c);
        try {
            c.grava();
        } catch (const AbortoSilencioso&) {
        }
        Resultado r{tabela->gravouPorConta(), apresentador_.textos()};
        if (!r.gravou && c.estado() != EstadoConsulta::Navegacao) c.cancela();
        return r;
    }

    // The company LOJA and a history row of it.
    void empresaComHistorico() {
        banco().executa(Tx("create table empresa (recno int auto_increment primary key, descricao varchar(15), "
                          "fantasia varchar(60), ativo char(1))"));
        banco().executa(Tx("insert into empresa (descricao) values ('LOJA')"));
        banco().executa(Tx("create table dethst (recno int auto_increment primary key, Empresa varchar(15))"));
        banco().executa(Tx("insert into dethst (Empresa) values ('LOJA')"));
    }
    // LOJA renamed to `nova` through the company's save: the recno, or empty
    // with `falha` told.
    QString renomeiaEmpresa(const QString& nova, QString* falha) {
        Consulta e(&rede());
        e.setSql(Tx("select * from empresa"));
        e.setTabela(Tx("empresa"));
        EXPECT_TRUE(e.abre());
        e.edita();
        e.define(u"descricao", nova);
        const QString recno = GravaEmpresa(e, Tx("LOJA"), rede(), falha);
        e.cancela();
        return recno;
    }

    std::unique_ptr<TTabela> tabela;
    PaineisGravados paineis;
    PaineisProceda* anterior_ = nullptr;
};

}  // namespace

TEST_F(Gravacao, VocabularyRulesRefuseInOrderAndFill) {
    banco().executa(Tx("create table grupo (recno int auto_increment primary key, Descricao varchar(30))"));
    banco().executa(Tx("insert into grupo (Descricao) values ('Ferragens')"));
    banco().executa(Tx("create table unidade (recno int auto_increment primary key, descricao varchar(6), "
                      "descricaounidade varchar(30), unidade varchar(6), relacao double)"));
    banco().executa(Tx("insert into unidade (descricao) values ('UN')"));
    banco().executa(Tx("create table perfilgrupo (recno int auto_increment primary key, Descricao varchar(30))"));
    banco().executa(Tx("create table cidade (recno int auto_increment primary key, cidade varchar(40), "
                      "CidadeCodigo varchar(10))"));
    banco().executa(Tx("insert into cidade (cidade, CidadeCodigo) values ('Limeira', '4106')"));
    const struct {
        const char* tabela;
        const char* coluna;
        const char* valor;
        const char* coluna2;  // "" none
        const char* valor2;
        const char* mensagem;  // "" saved
    } casos[] = {
        {"grupo", "Descricao", "O'Brien", "", "", "ANA não é permitido apóstrofo no nome do grupo !!!"},
        {"grupo", "Descricao", "", "", "", "ANA não é possível Gravar Registros em branco !!!"},
        {"grupo", "Descricao", "Ferragens", "", "", "ANA já existe um Grupo com esta descrição !!!"},
        {"grupo", "Descricao", "Tintas", "", "", ""},
        {"unidade", "descricao", "cx", "unidade", "un", ""},  // relacao below
        {"unidade", "descricao", "pc", "relacao", "2", "ANA, a quantidade relacionada não pode ter valor sem uma unidade relacionada !!!"},
        {"perfilgrupo", "Descricao", "A{B}", "", "", "ANA, não é permitido -> { no Grupo Perfil."},
        {"perfilgrupo", "Descricao", "A<B>", "", "", "ANA, não é permitido -> < no Grupo Perfil."},
        {"cidade", "cidade", "Sumaré", "CidadeCodigo", "04.106", "ANA, já existe uma cidade com esse código, verifique !!!"},
        {"cidade", "cidade", "Sumaré", "CidadeCodigo", "05.200", ""},
    };
    for (const auto& c : casos) {
        abre(Tx("select * from ") + Tx(c.tabela));
        const Resultado r = salva(tabela->TabGen, [&](Consulta& d) {
            d.define(Tx(c.coluna), Tx(c.valor));
            if (*c.coluna2) d.define(Tx(c.coluna2), Tx(c.valor2));
            if (QLatin1String(c.valor) == QLatin1String("cx")) d.define(u"relacao", Tx("2,5"));
        });
        EXPECT_EQ(r.gravou, !*c.mensagem) << c.tabela << " " << c.valor;
        EXPECT_EQ(r.mensagens, *c.mensagem ? QStringList{Tx(c.mensagem)} : QStringList()) << c.tabela << " " << c.valor;
    }
    // Saved: both units upper-cased, the city's code as the number it reads,
    // and the grid on the saved row.
    EXPECT_EQ(banco().consulta(Tx("select concat(descricao,'/',unidade,'/',relacao) from unidade where recno=2")),
              QStringList{Tx("CX/UN/2.5")});
    EXPECT_EQ(banco().consulta(Tx("select CidadeCodigo from cidade where cidade='Sumaré'")), QStringList{Tx("5200")});
    EXPECT_EQ(tabela->TabGen.campo(u"cidade").comoTexto(), Tx("Sumaré"));
    EXPECT_EQ(tabela->status[0], Tx("Gravado"));

    // The same group saved again under its own name passes.
    abre(Tx("select * from grupo"));
    ASSERT_TRUE(tabela->TabGen.localiza(Tx("Descricao"), Tx("Ferragens")));
    EXPECT_TRUE(salva(tabela->TabGen, [](Consulta& d) { d.define(u"Descricao", Tx("Ferragens")); }, false).gravou);

    // Related quantity 1, 0 and -3 refused.
    abre(Tx("select * from unidade"));
    for (const char* relacao : {"1", "0", "-3"}) {
        const Resultado r = salva(tabela->TabGen, [&](Consulta& d) {
            d.define(u"descricao", Tx("kg"));
            d.define(u"unidade", Tx("UN"));
            d.define(u"relacao", Tx(relacao));
        });
        EXPECT_EQ(r.mensagens, QStringList{Tx("ANA, a quantidade relacionada não pode ser 0 nem 1 nem negativo !!!")})
            << relacao;
    }
}

TEST_F(Gravacao, FinanceAndSectorRules) {
    banco().executa(Tx("create table formapag (recno int auto_increment primary key, Empresa varchar(15), "
                      "Descricao varchar(30), UsarVenda char(1), UsarBoleto char(1))"));
    banco().executa(Tx("create table conta (recno int auto_increment primary key, Empresa varchar(15), "
                      "ClienteConta varchar(30), Tipo char(1), id_ContaCorrente int)"));
    banco().executa(Tx("create table empresa (recno int auto_increment primary key, descricao varchar(15))"));
    banco().executa(Tx("insert into empresa (descricao) values ('Loja')"));
    banco().executa(Tx("create table mesas (recno int auto_increment primary key, Empresa varchar(15), Mesa varchar(3), "
                      "mesanumero int, Situacao char(1), NumeroVenda varchar(10), Fumante char(1), PrecoPromocao char(1), "
                      "CobrarServicos char(1), GarcomPadrao varchar(40))"));
    banco().executa(Tx("create table bomba (recno int auto_increment primary key, empresa varchar(15), Nome varchar(10), "
                      "tanque varchar(10), preco double, Tipo_medicao char(1), status char(1))"));
    banco().executa(Tx("create table tanque (recno int auto_increment primary key, empresa varchar(15), nome varchar(10))"));
    banco().executa(Tx("insert into tanque (empresa, nome) values ('OUTRA', 'T1')"));

    const struct {
        const char* tabela;
        std::function<void(Consulta&)> preenche;
        const char* mensagem;  // "" saved
        bool gravou;
    } casos[] = {
        {"formapag", [](Consulta& d) { d.define(u"Descricao", Tx("Vale")); },
         "ANA, esta forma de pagamento é uma palavra reservada e não pode ser utilizada !!!", false},
        {"formapag", [](Consulta& d) { d.define(u"Descricao", Tx("Cartão")); }, "", true},
        {"formapag", [](Consulta& d) { d.define(u"Descricao", Tx("Pix")); d.define(u"UsarVenda", Tx("X")); },
         "ANA, deve ser preenchido com (S=Sim ou N=Não) !!! ", true},
        {"formapag", [](Consulta& d) { d.define(u"Descricao", Tx("Boleto")); d.define(u"UsarBoleto", Tx("X")); },
         "ANA, deve ser preenchido com (S=Sim ou N=Não) !!! ", false},
        {"conta", [](Consulta& d) { d.define(u"Empresa", Tx("loja")); d.define(u"Tipo", Tx("I")); }, "", true},
        {"conta", [](Consulta& d) { d.define(u"Empresa", Tx("loja")); d.define(u"Tipo", Tx("X")); },
         "ANA, use Tipo (C = conta comum , I = investimentos S = sigilosa !!!", false},
        {"mesas", [](Consulta& d) { d.define(u"Empresa", Tx("LOJA")); d.define(u"mesanumero", Tx("7")); d.define(u"CobrarServicos", Tx("S")); },
         "", true},
        {"mesas", [](Consulta& d) { d.define(u"Empresa", Tx("LOJA")); d.define(u"Mesa", Tx("07")); d.define(u"mesanumero", Tx("7")); d.define(u"CobrarServicos", Tx("S")); },
         "ANA, Número [007] de Mesa já existe, Verifique !!!", false},
        {"bomba", [](Consulta& d) {
             d.define(u"empresa", Tx("LOJA")); d.define(u"Nome", Tx("B1")); d.define(u"tanque", Tx("T1"));
             d.define(u"preco", Tx("5,9")); d.define(u"Tipo_medicao", Tx("1")); d.define(u"status", Tx("L")); },
         "Tanque [ T1 ] Empresa [ LOJA ] não cadastrado na tabela de tanques, verifique.", false},
    };
    for (const auto& c : casos) {
        abre(Tx("select * from ") + Tx(c.tabela));
        const Resultado r = salva(tabela->TabGen, c.preenche);
        EXPECT_EQ(r.gravou, c.gravou) << c.tabela << " " << c.mensagem;
        EXPECT_EQ(r.mensagens, *c.mensagem ? QStringList{Tx(c.mensagem)} : QStringList()) << c.tabela;
    }
    // The account type's refusal is only informative in its caption; an
    // empty type is refused too.
    abre(Tx("select * from conta"));
    for (const char* tipo : {"", "CI"}) {
        const Resultado r = salva(tabela->TabGen, [&](Consulta& d) {
            d.define(u"Empresa", Tx("Loja"));
            d.define(u"Tipo", Tx(tipo));
        });
        EXPECT_FALSE(r.gravou) << tipo;
        ASSERT_EQ(apresentador_.pedidos().size(), 1) << tipo;
        EXPECT_EQ(apresentador_.pedidos()[0].titulo, Tx("Informátivo")) << tipo;
    }
    // A saved account got the next id and its company in title case.
    EXPECT_EQ(banco().consulta(Tx("select concat(Empresa,'/',id_ContaCorrente) from conta")), QStringList{Tx("Loja/1")});
    EXPECT_EQ(banco().consulta(Tx("select Mesa from mesas")), QStringList{Tx("007")});
    EXPECT_EQ(banco().consulta(Tx("select Descricao from formapag order by recno")),
              (QStringList{Tx("Cartão"), Tx("Pix")}));
}

TEST_F(Gravacao, DedicatedDatasetsAndSpedRegisters) {
    banco().executa(Tx("create table ccustop (recno int auto_increment primary key, empresa varchar(15), descricao "
                      "varchar(40), tipox char(1), master varchar(40), ativo char(1), id_centroresultado int)"));
    Consulta& centro = *tabela->conjunto(Tx("ccustop"));
    ASSERT_TRUE(centro.abre());
    for (const char* nome : {"Vendas", "Compras"}) {
        const Resultado r = salva(centro, [&](Consulta& d) { d.define(u"descricao", Tx(nome)); });
        EXPECT_TRUE(r.gravou) << r.mensagens.join(u'|').toStdString();
    }
    EXPECT_EQ(banco().consulta(Tx("select id_centroresultado from ccustop order by recno")), (QStringList{Tx("1"), Tx("2")}));

    banco().executa(Tx("create table petvacina (recno int auto_increment primary key, descricao varchar(30), tipo "
                      "varchar(10), id_estoque int, dose int, codigo varchar(11))"));
    Consulta& vacina = *tabela->conjunto(Tx("PetVacina"));
    ASSERT_TRUE(vacina.abre());
    EXPECT_TRUE(salva(vacina, [](Consulta& d) { d.define(u"tipo", Tx("adulto")); d.define(u"id_estoque", Tx("3")); }).gravou);
    EXPECT_EQ(banco().consulta(Tx("select tipo from petvacina")), QStringList{Tx("Adulto")});
    EXPECT_EQ(salva(vacina, [](Consulta& d) { d.define(u"tipo", Tx("Idoso")); d.define(u"id_estoque", Tx("3")); }).mensagens,
              QStringList{Tx("ANA, o tipo da vacina só pode ser (Filhote ou Adulto) !!!")});

    banco().executa(Tx("create table estoque (recno int auto_increment primary key, codigo varchar(11), empresa "
                      "varchar(15), codigofornecedor varchar(20), descricao varchar(80), tipoproduto varchar(20))"));
    banco().executa(Tx("insert into estoque (codigo, empresa) values ('P1', 'LOJA')"));
    banco().executa(Tx("create table kit (recno int auto_increment primary key, kitcodigo varchar(11), sequencia int, "
                      "empresa varchar(15), codigoproduto varchar(11), descricao varchar(60), tipopreco varchar(30), "
                      "valor double, kitdoubleqtde double, kitqtde int)"));
    TVariaveis variaveis;
    Variaveis = &variaveis;
    variaveis.EmpresaVisivel = QStringList{Tx("LOJA")};
    Consulta& kit = *tabela->conjunto(Tx("Kit"));
    ASSERT_TRUE(kit.abre());
    for (const char* qtde : {"2,5", "3,5"}) {
        const Resultado r = salva(kit, [&](Consulta& d) {
            d.define(u"kitcodigo", Tx("K1"));
            d.define(u"empresa", Tx("LOJA"));
            d.define(u"codigoproduto", Tx("P1"));
            d.define(u"kitdoubleqtde", Tx(qtde));
        });
        EXPECT_TRUE(r.gravou) << r.mensagens.join(u'|').toStdString();
    }
    EXPECT_EQ(banco().consulta(Tx("select kitqtde from kit order by recno")), (QStringList{Tx("2"), Tx("4")}));
    EXPECT_EQ(UltimoKitCodigo, Tx("K1"));
    Variaveis = nullptr;

    banco().executa(Tx("create table spedE520_E530 (recno int auto_increment primary key, empresa varchar(15), "
                      "registro varchar(6), valor double)"));
    tabela->TabGen.setSql(Tx("select * from spedE520_E530 where locate(registro,'|E520|')>0"));
    ASSERT_TRUE(tabela->TabGen.abre());
    EXPECT_TRUE(salva(tabela->TabGen, [](Consulta& d) { d.define(u"valor", Tx("10")); }).gravou);
    EXPECT_EQ(banco().consulta(Tx("select registro from spedE520_E530")), QStringList{Tx("E520")});
}

TEST_F(Gravacao, RenameCascadesFollowTheKeyInOneTransaction) {
    banco().executa(Tx("create table formapag (recno int auto_increment primary key, Descricao varchar(30))"));
    banco().executa(Tx("insert into formapag (Descricao) values ('A'), ('C')"));
    for (const char* t : {"recpag", "hstconta", "cliente"}) {
        banco().executa(Tx("create table ") + Tx(t) + Tx(" (recno int auto_increment primary key, FormaPagamento varchar(30)) engine=InnoDB"));
        banco().executa(Tx("insert into ") + Tx(t) + Tx(" (FormaPagamento) values ('A'), ('C'), ('A')"));
    }
    abre(Tx("select * from formapag"));
    ASSERT_TRUE(tabela->TabGen.localiza(Tx("Descricao"), Tx("A")));
    Resultado r = salva(tabela->TabGen, [](Consulta& d) { d.define(u"Descricao", Tx("B")); }, false);
    ASSERT_TRUE(r.gravou) << r.mensagens.join(u'|').toStdString();
    for (const char* t : {"recpag", "hstconta", "cliente"})
        EXPECT_EQ(banco().consulta(Tx("select FormaPagamento from ") + Tx(t) + Tx(" order by recno")),
                  (QStringList{Tx("B"), Tx("C"), Tx("B")}))
            << t;
    EXPECT_EQ(paineis.avisos.mid(0, 3),
              (QStringList{Tx("Alterando Forma de Pagamento em Lançamento de Contas [ 1 / 4 ]"),
                           Tx("Alterando Forma de Pagamento em Histórico de Lançamento de Contas [ 2 / 4 ]"),
                           Tx("Alterando Forma de Pagamento em Clientes [ 3 / 4 ]")}));
    EXPECT_EQ(tabela->chaveAnterior(Tx("formapag")), QString());
    EXPECT_EQ(tabela->TabGen.campo(u"Descricao").comoTexto(), Tx("B"));

    // The same key saved again, or a new row: nothing else changes.
    banco().executa(Tx("insert into recpag (FormaPagamento) values ('')"));
    ASSERT_TRUE(tabela->TabGen.localiza(Tx("Descricao"), Tx("B")));
    EXPECT_TRUE(salva(tabela->TabGen, [](Consulta&) {}, false).gravou);
    EXPECT_TRUE(salva(tabela->TabGen, [](Consulta& d) { d.define(u"Descricao", Tx("D'Água")); }).gravou == false);
    EXPECT_TRUE(paineis.avisos.filter(Tx("Alterando")).isEmpty());

    // A rename whose key holds an apostrophe is carried exactly (the table's
    // own rule refuses apostrophes in new names, so the old name comes from
    // elsewhere).
    banco().executa(Tx("update formapag set Descricao='D''Água' where Descricao='C'"));
    banco().executa(Tx("update recpag set FormaPagamento='D''Água' where FormaPagamento='C'"));
    abre(Tx("select * from formapag"));
    ASSERT_TRUE(tabela->TabGen.localiza(Tx("Descricao"), Tx("D'Água")));
    EXPECT_TRUE(salva(tabela->TabGen, [](Consulta& d) { d.define(u"Descricao", Tx("Agua")); }, false).gravou);
    EXPECT_EQ(banco().consulta(Tx("select count(*) from recpag where FormaPagamento='Agua'")), QStringList{Tx("1")});

    // A statement of the cascade that fails undoes the row and every table
    // already rewritten; the row stays in edit, the log row is kept.
    banco().executa(Tx("create trigger falha_cliente before update on cliente for each row "
                      "signal sqlstate '45000' set message_text='cliente travado'"));
    ASSERT_TRUE(tabela->TabGen.localiza(Tx("Descricao"), Tx("B")));
    apresentador_.limpa();
    tabela->TabGen.edita();
    tabela->Alterar(tabela->TabGen);
    tabela->TabGen.define(u"Descricao", Tx("Boleto"));
    bool abortou = false;
    try {
        tabela->TabGen.grava();
    } catch (const AbortoSilencioso&) {
        abortou = true;
    }
    EXPECT_TRUE(abortou);
    EXPECT_FALSE(tabela->gravouPorConta());
    EXPECT_EQ(tabela->TabGen.estado(), EstadoConsulta::Edicao);
    ASSERT_EQ(apresentador_.textos().size(), 1);
    // Told in Portuguese; the server's words are the activity log's.
    EXPECT_TRUE(apresentador_.textos()[0].contains(Tx("nenhuma alteração foi feita: o banco de dados recusou a gravação")))
        << apresentador_.textos()[0].toStdString();
    EXPECT_FALSE(apresentador_.textos()[0].contains(Tx("cliente travado"))) << apresentador_.textos()[0].toStdString();
    EXPECT_EQ(banco().consulta(Tx("select Descricao from formapag order by recno")), (QStringList{Tx("B"), Tx("Agua")}));
    EXPECT_EQ(banco().consulta(Tx("select count(*) from recpag where FormaPagamento='B'")), QStringList{Tx("2")});
    EXPECT_EQ(banco().consulta(Tx("select count(*) from hstconta where FormaPagamento='B'")), QStringList{Tx("2")});
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(Tx("cliente travado")));
    tabela->TabGen.cancela();

    // An insert the server refuses is not reported as saved: the row stays
    // in insert with the message, and nothing is stored.
    banco().executa(Tx("create trigger falha_forma before insert on formapag for each row "
                       "signal sqlstate '45000' set message_text='forma travada'"));
    apresentador_.limpa();
    ASSERT_TRUE(tabela->Incluir(tabela->TabGen));
    tabela->TabGen.define(u"Descricao", Tx("Boleto"));
    EXPECT_THROW(tabela->TabGen.grava(), AbortoSilencioso);
    EXPECT_FALSE(tabela->gravouPorConta());
    EXPECT_EQ(tabela->TabGen.estado(), EstadoConsulta::Insercao);
    ASSERT_EQ(apresentador_.textos().size(), 1);
    EXPECT_TRUE(apresentador_.textos()[0].contains(Tx("nenhuma alteração foi feita: o banco de dados recusou a gravação")))
        << apresentador_.textos()[0].toStdString();
    EXPECT_FALSE(apresentador_.textos()[0].contains(Tx("forma travada"))) << apresentador_.textos()[0].toStdString();
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(Tx("forma travada")));
    EXPECT_EQ(banco().consulta(Tx("select count(*) from formapag")), QStringList{Tx("2")});
    tabela->TabGen.cancela();
}

// A module's table this database keeps without the column a cascade
// rewrites is left out, as a table it does not have at all: the rename of
// the rest is saved instead of undone by an unknown column.
TEST_F(Gravacao, CascadesSkipATableKeptWithoutTheirColumn) {
    // A payment method's name: the customers' table without its column.
    banco().executa(Tx("create table formapag (recno int auto_increment primary key, Descricao varchar(30))"));
    banco().executa(Tx("insert into formapag (Descricao) values ('A')"));
    for (const char* t : {"recpag", "hstconta"}) {
        banco().executa(Tx("create table ") + Tx(t) + Tx(" (recno int auto_increment primary key, FormaPagamento varchar(30))"));
        banco().executa(Tx("insert into ") + Tx(t) + Tx(" (FormaPagamento) values ('A')"));
    }
    banco().executa(Tx("create table cliente (recno int auto_increment primary key, Nome varchar(30))"));
    abre(Tx("select * from formapag"));
    ASSERT_TRUE(tabela->TabGen.localiza(Tx("Descricao"), Tx("A")));
    const Resultado r = salva(tabela->TabGen, [](Consulta& d) { d.define(u"Descricao", Tx("B")); }, false);
    ASSERT_TRUE(r.gravou) << r.mensagens.join(u'|').toStdString();
    EXPECT_EQ(banco().consulta(Tx("select Descricao from formapag")), QStringList{Tx("B")});
    for (const char* t : {"recpag", "hstconta"})
        EXPECT_EQ(banco().consulta(Tx("select FormaPagamento from ") + Tx(t)), QStringList{Tx("B")}) << t;

    // A company's name: a history without the debited company, a tank table
    // without any company.
    empresaComHistorico();
    banco().executa(Tx("create table tanque (recno int auto_increment primary key, nome varchar(10))"));
    QString falha;
    EXPECT_FALSE(renomeiaEmpresa(Tx("LOJA NOVA"), &falha).isEmpty()) << falha.toStdString();
    EXPECT_EQ(banco().consulta(Tx("select descricao from empresa")), QStringList{Tx("LOJA NOVA")});
    EXPECT_EQ(banco().consulta(Tx("select Empresa from dethst")), QStringList{Tx("LOJA NOVA")});
}

// A company's rename the server refuses half-way is undone whole and told
// in Portuguese; the server's words are the activity log's.
TEST_F(Gravacao, ACompanyRenameTheServerRefusesIsToldInPortuguese) {
    empresaComHistorico();
    banco().executa(Tx("create trigger dethst_fica before update on dethst for each row "
                      "signal sqlstate '45000' set message_text='historico travado'"));
    QString falha;
    EXPECT_TRUE(renomeiaEmpresa(Tx("LOJA NOVA"), &falha).isEmpty());
    EXPECT_EQ(falha, Tx("o banco de dados recusou a gravação (o detalhe foi registrado no Log de Atividades)"));
    EXPECT_EQ(banco().consulta(Tx("select descricao from empresa")), QStringList{Tx("LOJA")});
    EXPECT_TRUE(detalhesLog().join(u'\n').contains(Tx("historico travado")));
}

TEST_F(Gravacao, CascadesByCompanyAndOfDedicatedDatasets) {
    banco().executa(Tx("create table bomba (recno int auto_increment primary key, empresa varchar(15), Nome varchar(10), "
                      "tanque varchar(10), preco double, Tipo_medicao char(1), status char(1))"));
    banco().executa(Tx("create table tanque (recno int auto_increment primary key, empresa varchar(15), nome varchar(10))"));
    banco().executa(Tx("insert into tanque (empresa, nome) values ('LOJA', 'T1')"));
    banco().executa(Tx("insert into bomba (empresa, Nome, tanque, preco, Tipo_medicao, status) values "
                      "('LOJA','B1','T1',5,'1','L')"));
    banco().executa(Tx("create table moviment (recno int auto_increment primary key, Empresa varchar(15), Bomba varchar(10))"));
    banco().executa(Tx("insert into moviment (Empresa, Bomba) values ('LOJA','B1'), ('OUTRA','B1')"));
    abre(Tx("select * from bomba"));
    // encerra and afere do not exist here: skipped, nothing undone.
    EXPECT_TRUE(salva(tabela->TabGen, [](Consulta& d) { d.define(u"Nome", Tx("B2")); }, false).gravou);
    EXPECT_EQ(banco().consulta(Tx("select concat(Empresa,'=',Bomba) from moviment order by recno")),
              (QStringList{Tx("LOJA=B2"), Tx("OUTRA=B1")}));

    banco().executa(Tx("create table convenio (recno int auto_increment primary key, planosaude varchar(30), tipo "
                      "varchar(10), regrafaturamento varchar(20), tabelaprocedimento varchar(30), indicerelacionado "
                      "varchar(30))"));
    banco().executa(Tx("insert into convenio (planosaude) values ('UNIMED')"));
    for (const char* t : {"procede", "radiog", "convenious", "cliente", "clipot"}) {
        banco().executa(Tx("create table ") + Tx(t) + Tx(" (recno int auto_increment primary key, PlanoSaude varchar(30))"));
        banco().executa(Tx("insert into ") + Tx(t) + Tx(" (PlanoSaude) values ('UNIMED')"));
    }
    Consulta& conv = *tabela->conjunto(Tx("Convenio"));
    ASSERT_TRUE(conv.abre());
    EXPECT_TRUE(salva(conv, [](Consulta& d) { d.define(u"planosaude", Tx("AMIL")); }, false).gravou);
    for (const char* t : {"procede", "radiog", "convenious", "cliente", "clipot"})
        EXPECT_EQ(banco().consulta(Tx("select PlanoSaude from ") + Tx(t)), QStringList{Tx("AMIL")}) << t;
    EXPECT_EQ(paineis.avisos.filter(Tx("Alterando")),
              (QStringList{Tx("Alterando Convênio em Procedimentos !!!"), Tx("Alterando Convênio em Pacientes !!!"),
                           Tx("Alterando Convênio em Indíce !!!"),
                           Tx("Alterando Plano de Saúde em Cliente. Aguarde um Instante !!!"),
                           Tx("Alterando Plano de Saúde em Cliente Potencial. Aguarde um Instante !!!")}));
}

TEST_F(Gravacao, DeleteGuardsNameWhereTheRowIsUsed) {
    banco().executa(Tx("create table formapag (recno int auto_increment primary key, Descricao varchar(30))"));
    banco().executa(Tx("insert into formapag (Descricao) values ('Baixada'), ('Aberta')"));
    banco().executa(Tx("create table recpag (recno int auto_increment primary key, tipo char(1), formapagamento "
                      "varchar(30), CustoSecundario varchar(40))"));
    banco().executa(Tx("insert into recpag (tipo, formapagamento) values ('8','Baixada'), ('2','Aberta')"));
    banco().executa(Tx("create table ccustos (recno int auto_increment primary key, descricao varchar(40))"));
    banco().executa(Tx("insert into ccustos (descricao) values ('Luz')"));
    banco().executa(Tx("create table prisec (recno int auto_increment primary key, principal varchar(40), secundario varchar(40))"));
    banco().executa(Tx("insert into prisec (principal, secundario) values ('Vendas','Luz')"));
    banco().executa(Tx("create table indica (recno int auto_increment primary key, Indicacao varchar(40), ativo char(1))"));
    banco().executa(Tx("insert into indica (Indicacao) values ('Joana')"));
    banco().executa(Tx("create table correio (recno int auto_increment primary key, Fantasia varchar(40), Objeto "
                      "varchar(40), Documento varchar(20))"));
    banco().executa(Tx("insert into correio (Fantasia, Objeto, Documento) values ('ACME','Caixa','NF 12')"));
    banco().executa(Tx("create table unidade (recno int auto_increment primary key, descricao varchar(6), unidade varchar(6))"));
    banco().executa(Tx("insert into unidade (descricao) values ('CX'), ('PC'), ('KG')"));
    banco().executa(Tx("create table estoque (recno int auto_increment primary key, codigo varchar(11), empresa "
                       "varchar(15), unidade varchar(6))"));
    banco().executa(Tx("insert into estoque (codigo, empresa) values ('P7', 'LOJA')"));
    banco().executa(Tx("create table estoqueunidade (recno int auto_increment primary key, id_estoque int, unidade varchar(6))"));
    banco().executa(Tx("insert into estoqueunidade (id_estoque, unidade) values (1, 'PC')"));
    banco().executa(Tx("create table vendadet (recno int auto_increment primary key, numero varchar(12), empresa "
                       "varchar(15), unidade varchar(6))"));
    banco().executa(Tx("insert into vendadet (numero, empresa, unidade) values ('VE-000123', 'LOJA', 'CX')"));
    const struct {
        const char* tabela;
        const char* chave;
        const char* valor;
        const char* mensagem;  // "" deleted
    } casos[] = {
        {"formapag", "Descricao", "Baixada", ""},
        {"formapag", "Descricao", "Aberta", "ANA, impossível excluir. Registro usado em Contas a Receber !!!"},
        {"ccustos", "descricao", "Luz", "ANA, impossível excluir. Registro usado em Centro de Resultado x Plano de Contas !!!"},
        {"indica", "Indicacao", "Joana",
         "ANA esse tipo de registro não pode  ser excluído. Se não vai usar mais o indicador Inative ele preenchendo o "
         "campo (Ativo = N) !!!"},
        {"correio", "Fantasia", "ACME", ""},
        {"unidade", "descricao", "CX", "Impossível excluir. Unidade usada em produtos vendidos em [LOJA  VE-000123] !!!"},
        {"unidade", "descricao", "PC",
         "Impossível excluir. Unidade usada na tabela de Unidade relacionada no ítem do estoque [LOJA P7] !!!"},
        {"unidade", "descricao", "KG", ""},
    };
    for (const auto& c : casos) {
        abre(Tx("select * from ") + Tx(c.tabela));
        ASSERT_TRUE(tabela->TabGen.localiza(Tx(c.chave), Tx(c.valor))) << c.valor;
        apresentador_.limpa();
        try {
            (void)tabela->TabGen.apaga();  // the messages tell the outcome
        } catch (const AbortoSilencioso&) {
        }
        EXPECT_EQ(apresentador_.textos(), *c.mensagem ? QStringList{Tx(c.mensagem)} : QStringList()) << c.valor;
        EXPECT_EQ(banco().consulta(Tx("select count(*) from ") + Tx(c.tabela) + Tx(" where ") + Tx(c.chave) + Tx("='") +
                                   Tx(c.valor) + Tx("'")),
                  QStringList{*c.mensagem ? Tx("1") : Tx("0")})
            << c.valor;
    }
    EXPECT_EQ(operacoesLog().filter(Tx("exclusão")).size(), 1);
}

TEST_F(Gravacao, DetailGridRules) {
    banco().executa(Tx("insert into ") + TabelaTempEmpresaV + Tx(" values ('OUTRA')"));
    banco().executa(Tx("create table estoque (recno int auto_increment primary key, codigo varchar(11), empresa "
                      "varchar(15), descricao varchar(80), tipoproduto varchar(20), precocusto double, precocompra "
                      "double, precovenda double, precopromocao double, precorevenda double)"));
    banco().executa(Tx("insert into estoque (codigo, empresa, tipoproduto) values ('P1','LOJA','Produto'), "
                      "('M1','OUTRA','Matéria Prima'), ('M2','LOJA','Matéria Prima')"));
    banco().executa(Tx("create table kitprima (recno int auto_increment primary key, empresa varchar(15), codigoproduto "
                      "varchar(11), codigo varchar(11), qtde double, empresabaixa varchar(15), precocusto double, "
                      "perdapercentual double, Altura double, Largura double)"));
    banco().executa(Tx("insert into kitprima (empresa, codigoproduto) values ('LOJA','P1'), ('LOJA','P9')"));
    banco().executa(Tx("insert into kitprima (empresa, codigoproduto, codigo) values ('LOJA','P9','')"));
    abre(Tx("select * from kitprima where codigo is null order by recno"));
    tabela->Scroll(&tabela->TabGen);
    Consulta& det = tabela->AuxGen;
    ASSERT_TRUE(det.ativo());
    auto componente = [&](const char* codigo) {
        apresentador_.limpa();
        det.anexa();
        det.define(u"empresa", Tx("LOJA"));
        det.define(u"codigoproduto", Tx("P1"));
        det.define(u"empresabaixa", Tx("LOJA"));
        det.define(u"codigo", Tx(codigo));
        det.define(u"qtde", Tx("2"));
        try {
            det.grava();
        } catch (const AbortoSilencioso&) {
        }
        const bool gravou = tabela->gravouPorConta();
        if (!gravou) det.cancela();
        return gravou;
    };
    EXPECT_FALSE(componente("M1"));
    EXPECT_EQ(apresentador_.textos(), QStringList{Tx("ANA, código não encontrado, verifique !!!")});
    // An incomplete line of this kit goes; another kit's stays.
    banco().executa(Tx("insert into kitprima (empresa, codigoproduto, codigo) values ('LOJA','P1','')"));
    EXPECT_TRUE(componente("M2"));
    EXPECT_EQ(banco().consulta(Tx("select concat(codigoproduto,'=',ifnull(codigo,'-')) from kitprima order by recno")),
              (QStringList{Tx("P1=-"), Tx("P9=-"), Tx("P9="), Tx("P1=M2")}));
    EXPECT_EQ(UltimaEmpresaBaixa, Tx("LOJA"));

    // A new component takes its kit and the last debited company.
    UltimaEmpresaBaixa = Tx("OUTRA");
    ASSERT_TRUE(tabela->IncluirDetalhe(det));
    EXPECT_EQ(det.campo(u"codigoproduto").comoTexto() + u'/' + det.campo(u"empresa").comoTexto() + u'/' +
                  det.campo(u"empresabaixa").comoTexto(),
              Tx("P1/LOJA/OUTRA"));
    det.cancela();
    // Deleting a component takes the kit's incomplete lines with it.
    banco().executa(Tx("insert into kitprima (empresa, codigoproduto, codigo) values ('LOJA','P1','')"));
    ASSERT_TRUE(det.atualiza());
    ASSERT_TRUE(det.localiza(Tx("codigo"), Tx("M2")));
    EXPECT_TRUE(tabela->ExcluirDetalhe(det));
    EXPECT_EQ(banco().consulta(Tx("select concat(codigoproduto,'=',ifnull(codigo,'-')) from kitprima order by recno")),
              (QStringList{Tx("P1=-"), Tx("P9=-"), Tx("P9=")}));

    banco().executa(Tx("create table kitprocesso (recno int auto_increment primary key, empresa varchar(15), "
                      "codigoproduto varchar(11), qtde double, id_prodativ int, atividade varchar(40), custo double)"));
    banco().executa(Tx("insert into kitprocesso (empresa, codigoproduto) values ('LOJA','P1')"));
    abre(Tx("select * from kitprocesso where qtde is null"));
    tabela->Scroll(&tabela->TabGen);
    apresentador_.limpa();
    det.anexa();
    det.define(u"qtde", Tx("0,5"));
    det.define(u"id_prodativ", Tx("1"));
    try {
        det.grava();
    } catch (const AbortoSilencioso&) {
    }
    EXPECT_EQ(apresentador_.textos(), QStringList{Tx("ANA, quantidade não pode ser menor que 1, verifique !!!")});
    det.cancela();

    banco().executa(Tx("create table estoquepreco (recno int auto_increment primary key, empresa varchar(15), "
                      "tabelacodigo int, descricao varchar(15), ajustepercentual double, codigo varchar(11), preco double, "
                      "menorpreco double, margemlucro double)"));
    banco().executa(Tx("insert into estoquepreco (empresa, tabelacodigo, descricao, codigo, preco) values "
                      "('LOJA',1,'ATACADO','',null), ('LOJA',1,null,'P1',9)"));
    abre(Tx("select * from estoquepreco where codigo=''"));
    tabela->Scroll(&tabela->TabGen);
    apresentador_.limpa();
    det.anexa();
    det.define(u"empresa", Tx("LOJA"));
    det.define(u"tabelacodigo", Tx("1"));
    det.define(u"codigo", Tx("P1"));
    det.define(u"preco", Tx("8"));
    try {
        det.grava();
    } catch (const AbortoSilencioso&) {
    }
    EXPECT_EQ(apresentador_.textos(), QStringList{Tx("ANA, código já [P1] cadastrado, verifique !!!")});
    det.cancela();
}

TEST_F(Gravacao, CompanyRenameFollowsTheNameIntoTheBusinessTables) {
    // The steps, as the rename walks them.
    const char* const esperadas[] = {
        "os",       "vendedor",  "recpag",      "hstconta",    "cliente",  "fornec",         "estoque",   "venda",
        "vendadet", "movihst",   "dethst",      "moviment",    "osdet",    "oshst",          "oshst",     "osdethst",
        "caixa",    "serie",     "seriecp",     "visiemp",     "producao", "produtos",       "matprima",  "processo",
        "prodhst",  "prodthst",  "matphst",     "prochst",     "clipot",   "kitprima",       "rateio",    "vendedorcom",
        "tanque",   "movdet",    "mesas",       "clicont",     "atendcli", "concluid",       "dentista",  "segunda",
        "terca",    "quarta",    "quinta",      "sexta",       "sabado",   "domingo",        "radiog",    "radiogdt",
        "radioghst", "radiogdthst", "espera",   "danfe",       "sint60a",  "grademovimento", "kit",       "formapag",
        "estoquepreco", "estoquepreco", "estoquepreco"};
    QStringList passos, baixa;
    for (const PassoCascataEmpresa& p : PassosCascataEmpresa()) {
        passos << Tx(p.tabela);
        if (p.baixa) baixa << Tx(p.tabela);
    }
    QStringList lista;
    for (const char* e : esperadas) lista << Tx(e);
    EXPECT_EQ(passos, lista);
    EXPECT_EQ(QSet<QString>(passos.begin(), passos.end()).size(), 56);
    EXPECT_EQ(baixa, (QStringList{Tx("estoque"), Tx("vendadet"), Tx("dethst"), Tx("osdet"), Tx("osdethst"), Tx("matprima"),
                                  Tx("kitprima")}));

    banco().executa(Tx("create table empresa (recno int auto_increment primary key, descricao varchar(15), "
                      "fantasia varchar(60), ativo char(1))"));
    banco().executa(Tx("insert into empresa (descricao) values ('A')"));
    banco().executa(Tx("create table cliente (recno int auto_increment primary key, Empresa varchar(15))"));
    banco().executa(Tx("insert into cliente (Empresa) values ('A'), (''), (null), ('Z')"));
    banco().executa(Tx("create table vendadet (recno int auto_increment primary key, Empresa varchar(15), "
                      "EmpresaBaixa varchar(15))"));
    banco().executa(Tx("insert into vendadet (Empresa, EmpresaBaixa) values ('Z','A')"));
    banco().executa(Tx("create table visiemp (recno int auto_increment primary key, Descricao varchar(15), empresa varchar(15))"));
    banco().executa(Tx("insert into visiemp (Descricao) values ('A')"));

    Consulta e(&rede());
    e.setSql(Tx("select * from empresa"));
    e.setTabela(Tx("empresa"));
    ASSERT_TRUE(e.abre());
    e.edita();
    e.define(u"descricao", Tx("  B "));
    VerificaEmpresa(e, rede(), nullptr);
    EXPECT_EQ(e.campo(u"descricao").comoTexto(), Tx("B"));
    paineis.avisos.clear();
    QString falha;
    EXPECT_EQ(GravaEmpresa(e, Tx("A"), rede(), &falha), Tx("1")) << falha.toStdString();
    e.cancela();
    EXPECT_EQ(banco().consulta(Tx("select ifnull(Empresa,'-') from cliente order by recno")),
              (QStringList{Tx("B"), Tx(""), Tx("-"), Tx("Z")}));
    EXPECT_EQ(banco().consulta(Tx("select concat(Empresa,'/',EmpresaBaixa) from vendadet")), QStringList{Tx("Z/B")});
    EXPECT_EQ(banco().consulta(Tx("select Descricao from visiemp")), QStringList{Tx("B")});
    const QStringList avisos = paineis.avisos.filter(Tx("Não Interrompa"));
    ASSERT_EQ(avisos.size(), 59);
    EXPECT_EQ(avisos.first(), Tx("Não Interrompa - 01/59"));
    EXPECT_EQ(avisos.last(), Tx("Não Interrompa - 59/59"));

    // Unchanged name: nothing but the row.
    ASSERT_TRUE(e.atualiza());
    e.edita();
    e.define(u"fantasia", Tx("Loja B"));
    paineis.avisos.clear();
    EXPECT_FALSE(GravaEmpresa(e, Tx("B"), rede(), &falha).isEmpty());
    e.cancela();
    EXPECT_TRUE(paineis.avisos.filter(Tx("Não Interrompa")).isEmpty());

    // A new company takes the rows without one; visiemp is left alone.
    e.anexa();
    e.define(u"descricao", Tx("C"));
    e.define(u"ativo", Tx("S"));
    VerificaEmpresa(e, rede(), nullptr);
    EXPECT_EQ(GravaEmpresa(e, QString(), rede(), &falha), Tx("2"));
    e.cancela();
    EXPECT_EQ(banco().consulta(Tx("select ifnull(Empresa,'-') from cliente order by recno")),
              (QStringList{Tx("B"), Tx("C"), Tx("C"), Tx("Z")}));
    EXPECT_EQ(banco().consulta(Tx("select Descricao from visiemp")), QStringList{Tx("B")});

    // Refusals: a name taken, an apostrophe, an active flag other than S or N.
    const struct {
        const char* nome;
        const char* ativo;
        const char* mensagem;
    } recusas[] = {{"C", "", "ANA, nome de Empresa já existe !!!"},
                   {"D'Água", "", "ANA, não é permitido Apóstrofo no Nome da Empresa !!!"},
                   {" ", "", "ANA, descricao não pode ficar em branco !!!"},
                   {"D", "X", "ANA ativo só pode ser (S=Sim ou N=Não) !!!"}};
    for (const auto& r : recusas) {
        apresentador_.limpa();
        e.anexa();
        e.define(u"descricao", Tx(r.nome));
        e.define(u"ativo", Tx(r.ativo));
        EXPECT_THROW(VerificaEmpresa(e, rede(), nullptr), AbortoSilencioso) << r.nome;
        EXPECT_EQ(apresentador_.textos(), QStringList{Tx(r.mensagem)}) << r.nome;
        e.cancela();
    }

    // A company used by one customer cannot go, even without `moviment`.
    QStringList analisadas;
    EXPECT_EQ(GuardaExclusaoEmpresa(Tx("B"), rede(), [&](const QString& t) { analisadas << t; }),
              Tx(", Impossível Excluir, Empresa utilizada no Arquivo de Clientes !!!"));
    EXPECT_EQ(analisadas, (QStringList{Tx("moviment"), Tx("vendedor"), Tx("recpag"), Tx("cliente")}));
    EXPECT_EQ(GuardaExclusaoEmpresa(Tx("Q"), rede()), QString());
    EXPECT_EQ(GuardaExclusaoEmpresa(QString(), rede()), QString());
}

// A renamed company keeps naming what this workstation holds outside the
// shared database: the workstation's company (the running program's and
// every machine table's of its own database), the default of each new
// customer and document, and its section of the fiscal settings and
// passwords files, where the invoice screens look for its certificate and
// emission mode.  Another company's settings stay as they were; a section
// the new name already had, left by a company gone before, gives way to the
// renamed company's.  What cannot follow is logged, the rename itself
// standing.
TEST_F(Gravacao, CompanyRenameCarriesTheWorkstationsCompanyAndFiscalSettings) {
    PastaTeste pasta(Tx("zvempresa-XXXXXX"));
    banco().executa(Tx("create table empresa (recno int auto_increment primary key, descricao varchar(15), "
                      "fantasia varchar(60), ativo char(1))"));
    banco().executa(Tx("insert into empresa (descricao) values ('LOJA'), ('OUTRA')"));
    for (const char* t : {"configgrl", "configgrla1", "configgrlz9"}) {
        banco().executa(Tx("create table %1 (recno int auto_increment primary key, EmpresaLocal varchar(15))").arg(Tx(t)));
        banco().executa(Tx("insert into %1 (EmpresaLocal) values ('LOJA'), ('OUTRA')").arg(Tx(t)));
    }
    proceda().EmpresaPadrao = Tx("LOJA");
    pasta.escreve(Tx("zelvarnfe.ini"), "[Certificado]\nCaminho=/certificados/matriz.pfx\n"
                                       "[LOJA]\nCaminho=/certificados/loja.pfx\nAmbiente=1\nFormaEmissaoNFe=4\n"
                                       "contingenciamotivoNFe=Queda do provedor de internet\n"
                                       "contingenciadatahoraNFe=10/05/2026 09:30:00\n"
                                       "[LOJA NOVA]\nAmbiente=0\n"
                                       "[OUTRA]\nCaminho=/certificados/outra.pfx\n");
    pasta.escreve(Tx("zelvarnfe-senhas.ini"), "[Certificado]\nSenha=s1\n[LOJA]\nSenha=s2\n[OUTRA]\nSenha=s3\n");

    Consulta e(&rede());
    e.setSql(Tx("select * from empresa where descricao='LOJA'"));
    e.setTabela(Tx("empresa"));
    ASSERT_TRUE(e.abre());
    e.edita();
    e.define(u"descricao", Tx("LOJA NOVA"));
    QString falha;
    ASSERT_FALSE(GravaEmpresa(e, Tx("LOJA"), rede(), &falha).isEmpty()) << falha.toStdString();
    e.cancela();

    EXPECT_EQ(proceda().EmpresaPadrao, Tx("LOJA NOVA")) << "the default of the next customer and document";
    for (const char* t : {"configgrl", "configgrla1", "configgrlz9"})
        EXPECT_EQ(banco().consulta(Tx("select EmpresaLocal from %1 order by recno").arg(Tx(t))),
                  (QStringList{Tx("LOJA NOVA"), Tx("OUTRA")}))
            << t;
    ArquivoIni ini(pasta.caminho(Tx("zelvarnfe.ini")));
    EXPECT_FALSE(ini.existeSecao(Tx("LOJA")));
    EXPECT_EQ(ini.le(Tx("LOJA NOVA"), Tx("Caminho")), Tx("/certificados/loja.pfx"));
    EXPECT_EQ(ini.le(Tx("LOJA NOVA"), Tx("FormaEmissaoNFe")), Tx("4"));
    EXPECT_EQ(ini.le(Tx("LOJA NOVA"), Tx("contingenciamotivoNFe")), Tx("Queda do provedor de internet"));
    EXPECT_EQ(ini.le(Tx("LOJA NOVA"), Tx("contingenciadatahoraNFe")), Tx("10/05/2026 09:30:00"));
    EXPECT_EQ(ini.le(Tx("LOJA NOVA"), Tx("Ambiente")), Tx("1")) << "the renamed company's key wins";
    EXPECT_EQ(ini.le(Tx("OUTRA"), Tx("Caminho")), Tx("/certificados/outra.pfx"));
    EXPECT_EQ(ini.le(Tx("Certificado"), Tx("Caminho")), Tx("/certificados/matriz.pfx"));
    ArquivoIni senhas(pasta.caminho(Tx("zelvarnfe-senhas.ini")));
    EXPECT_FALSE(senhas.existeSecao(Tx("LOJA")));
    EXPECT_EQ(senhas.le(Tx("LOJA NOVA"), Tx("Senha")), Tx("s2"));
    EXPECT_EQ(senhas.le(Tx("OUTRA"), Tx("Senha")), Tx("s3"));
    EXPECT_EQ(QFileInfo(senhas.caminho()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions()) << "the passwords stay the owner's";

    // A machine table that refuses the new name: the rename stands, and
    // what did not follow is logged.
    banco().executa(Tx("create trigger configgrlz9_recusa before update on configgrlz9 for each row "
                      "signal sqlstate '45000' set message_text='recusado'"));
    e.setSql(Tx("select * from empresa where descricao='LOJA NOVA'"));
    ASSERT_TRUE(e.abre());
    e.edita();
    e.define(u"descricao", Tx("LOJA 3"));
    ASSERT_FALSE(GravaEmpresa(e, Tx("LOJA NOVA"), rede(), &falha).isEmpty()) << falha.toStdString();
    e.cancela();
    EXPECT_EQ(banco().consulta(Tx("select descricao from empresa order by recno")), (QStringList{Tx("LOJA 3"), Tx("OUTRA")}));
    EXPECT_EQ(proceda().EmpresaPadrao, Tx("LOJA 3"));
    EXPECT_EQ(banco().consulta(Tx("select EmpresaLocal from configgrl order by recno")), (QStringList{Tx("LOJA 3"), Tx("OUTRA")}));
    EXPECT_EQ(ArquivoIni(pasta.caminho(Tx("zelvarnfe.ini"))).le(Tx("LOJA 3"), Tx("Caminho")), Tx("/certificados/loja.pfx"));
    const QStringList naoLevado = detalhesLog().filter(Tx("mas não foi possível levar o novo nome"));
    ASSERT_EQ(naoLevado.size(), 1) << detalhesLog().join(u'\n').toStdString();
    EXPECT_TRUE(naoLevado[0].contains(Tx("tabela configgrlz9"))) << naoLevado[0].toStdString();
}

namespace {

// The child tables of the transport documents whose rows carry an id of
// their own, with what the opener hands the registration form.
struct TabelaIdProprio {
    const char* tabela;
    const char* coluna;
    const char* chavePai;  // the opener's key: becomes the link column
    const char* destino;   // the opener's part
    const char* colunaPai; // where the key goes (empty: no link)
    const char* campo;     // a column the user fills, and its value
    const char* valor;
};
const TabelaIdProprio TabelasIdProprio[] = {
    {"notareferencia", "id_referencia", "7", "", "id_tabela", "chave", "35200000000000000000550010000000011000000010"},
    {"unidadetransportecarga", "id_undtransporte", "12", "T", "id_referencia", "tipotransporte", "Navio"},
    {"veiculofiscal", "id_veiculo", "", "", "", "tipoveiculo", "Reboque"},
};

void CriaTabelasIdProprio() {
    const auto declaracoes = DeclaracoesDasListas({&DeclaracoesTransporte()});
    for (const TabelaIdProprio& t : TabelasIdProprio)
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoEntre(declaracoes, QString::fromLatin1(t.tabela)))) << t.tabela;
}

}  // namespace

// A new child row takes the highest own id + 1 (1 on an empty table) and its
// parent's link.  When another workstation stores that id between the read
// and the insert, the unique index refuses the insert and the save takes the
// next id instead of failing or repeating it.
TEST_F(Gravacao, ChildRowsOwnIdsAreFreshAndRetakenWhenAnotherStationStoresThemFirst) {
    CriaTabelasIdProprio();
    for (const TabelaIdProprio& t : TabelasIdProprio) {
        SCOPED_TRACE(t.tabela);
        const QString tabelaNome = Tx(t.tabela), coluna = Tx(t.coluna);
        abre(Tx("select * from ") + tabelaNome);
        tabela->ChavePai = Tx(t.chavePai);
        tabela->TipoPai = Tx("CTe");
        tabela->DestinoUnidade = Tx(t.destino);
        const auto preenche = [&t](Consulta& c) { c.define(Tx(t.campo), Tx(t.valor)); };
        Resultado r = salva(tabela->TabGen, preenche);
        ASSERT_TRUE(r.gravou) << r.mensagens.join(u'|').toStdString();
        EXPECT_EQ(um(Tx("select max(%1) from %2").arg(coluna, tabelaNome)), Tx("1"));
        if (*t.colunaPai) {
            EXPECT_EQ(um(Tx("select concat_ws('|', %1, tipo) from %2").arg(Tx(t.colunaPai), tabelaNome)),
                      Tx(t.chavePai) + Tx("|CTe"));
        }

        // Another workstation inserts id 2 and has not committed yet: the
        // save reads 2 as the next id, and its insert waits on that row.
        Conexao outra;
        ApontaServidorTeste(outra, banco().nome());
        ASSERT_TRUE(outra.conecta());
        ASSERT_TRUE(outra.executa(Tx("begin")));
        ASSERT_TRUE(outra.executa(Tx("insert into %1 (%2) values (2)").arg(tabelaNome, coluna)));
        std::thread confirma([&] {
            Conexao vigia;
            ApontaServidorTeste(vigia, banco().nome());
            if (vigia.conecta()) {
                // Commits once the save's insert is under way, which can only
                // be waiting on the row.  Its own statement is watched, not
                // the lock tables: those are shared with every other test
                // program and may show a waiting transaction as running.
                for (int i = 0; i < 3000; ++i) {
                    Consulta q(&vigia);
                    q.setSql(Tx("select count(*) from information_schema.processlist "
                                "where db=database() and id<>connection_id() and lower(info) like 'insert%%%1%'")
                                 .arg(tabelaNome));
                    if (q.abre() && q.campo(0).comoInteiro() > 0) break;
                    QThread::msleep(10);
                }
            }
            outra.executa(Tx("commit"));
        });
        r = salva(tabela->TabGen, preenche);
        confirma.join();
        ASSERT_TRUE(r.gravou) << r.mensagens.join(u'|').toStdString();
        EXPECT_TRUE(r.mensagens.isEmpty()) << r.mensagens.join(u'|').toStdString();
        EXPECT_EQ(um(Tx("select concat_ws('|', count(*), count(distinct %1), max(%1)) from %2").arg(coluna, tabelaNome)),
                  Tx("3|3|3"));
    }
}

// An id typed by the user that is already taken is refused, not renumbered.
TEST_F(Gravacao, ChildRowTypedOwnIdAlreadyTakenIsRefused) {
    CriaTabelasIdProprio();
    banco().executa(Tx("insert into notareferencia (id_referencia, id_tabela, tipo) values (5, 1, 'CTe')"));
    abre(Tx("select * from notareferencia"));
    tabela->ChavePai = Tx("1");
    tabela->TipoPai = Tx("CTe");
    const Resultado r = salva(tabela->TabGen, [](Consulta& c) { c.define(u"id_referencia", Tx("5")); });
    EXPECT_FALSE(r.gravou);
    EXPECT_EQ(um(Tx("select count(*) from notareferencia")), Tx("1"));
}

// Eight workstations storing new child rows at once, each on its own
// connection: every own id is stored once.
TEST_F(Gravacao, ConcurrentStationsStoreDistinctChildRowOwnIds) {
    CriaTabelasIdProprio();
    constexpr int estacoes = 8;
    constexpr int linhas = 400;
    for (const TabelaIdProprio& t : TabelasIdProprio) {
        SCOPED_TRACE(t.tabela);
        const QString tabelaNome = Tx(t.tabela), coluna = Tx(t.coluna);
        const auto resultados = EstacoesSimultaneas(banco().nome(), estacoes, [&](Conexao& conexao, int) -> QString {
            Consulta c(&conexao);
            c.setSql(Tx("select * from %1 where 1=0").arg(tabelaNome));
            c.setTabela(tabelaNome);
            if (!c.abre()) return c.erro().mensagem;
            for (int n = 0; n < linhas; ++n) {
                c.anexa();
                c.define(coluna, ProximoIdProprio(conexao, tabelaNome));
                const bool ok = GravaComIdProprio(conexao, c, tabelaNome, coluna, [&](ErroBanco& erro) {
                    if (c.grava()) return true;
                    erro = c.erro();
                    return false;
                });
                if (!ok) return Tx("linha %1: erro %2 %3").arg(n).arg(c.erro().numero).arg(c.erro().mensagem);
            }
            return {};
        });
        for (int i = 0; i < estacoes; ++i) EXPECT_EQ(resultados[i], QString()) << "estação " << i;
        const QString total = QString::number(estacoes * linhas);
        EXPECT_EQ(um(Tx("select concat_ws('|', count(*), count(distinct %1), min(%1), max(%1)) from %2").arg(coluna, tabelaNome)),
                  total + u'|' + total + Tx("|1|") + total);
    }
}
