// The three contact list screens driven offscreen: what they load, refuse
// and write.

#include "crm/CapturaContatos.h"
#include "crm/RegrasContatos.h"
#include "crm/contatos/AmbienteContatos.h"
#include "crm/telas/MktCliBy.h"
#include "crm/telas/MktCliMkt.h"
#include "crm/telas/MktCliPot.h"
#include "core/Servicos.h"
#include "customers/Clientes.h"
#include "platform/sys/Apresentador.h"
#include "platform/ui/ControlesDados.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

class TelasContatos : public AmbienteContatos {
protected:
    void SetUp() override {
        AmbienteContatos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"cep", "estado"});
        tmp->executa(QStringLiteral("create table tempempresava0 (recno int auto_increment primary key, "
                                    "id_empresa int, Descricao varchar(40))"));
        tmp->executa(QStringLiteral("insert into tempempresava0 (id_empresa,Descricao) values (1,'MATRIZ')"));
    }
    void TearDown() override {
        delete tela;
        tela = nullptr;
        AmbienteContatos::TearDown();
    }
    void Direitos(std::initializer_list<const char*> chaves) {
        for (const char* c : chaves) proceda->ListaDireitos << QString::fromLatin1(c).toLower();
        proceda->ListaDireitos.sort(Qt::CaseInsensitive);
    }
    template <class T>
    T* Abre() {
        auto* t = new T;
        tela = t;
        return t;
    }
    QWidget* tela = nullptr;
};

// ---- prospects -------------------------------------------------------------------------------

TEST_F(TelasContatos, SellerWithoutTheRightSeesOnlyHisOwnProspectsEvenAfterCancellingTheFilter) {
    Sql(QStringLiteral("insert into clipot (Fantasia,Vendedor) values ('A','ANA PAULA'),('B','ANA PAULA SOUZA'),"
                       "('C','BETO'),('D','')"));
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QString(), QString());
    ASSERT_TRUE(t->campoFiltro(QStringLiteral("EdVendedor"))->isReadOnly());
    EXPECT_EQ(t->Lista.totalRegistros(), 2);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("2 Cliente(s) Potencial(is)"));
    t->CancelaFiltroClick();
    EXPECT_EQ(t->Lista.totalRegistros(), 2);
    SalvaCaptura(t, QStringLiteral("cliente-potencial"));

    delete tela;
    Direitos({"cliveroutrovendedor"});
    auto* livre = Abre<TClientePotencial>();
    livre->EditarCliente(QString(), QString());
    EXPECT_EQ(livre->Lista.totalRegistros(), 4);
    EXPECT_EQ(livre->windowTitle(), QStringLiteral("4 Cliente(s) Potencial(is) Mostrado apenas 100 - use Filtro"));
}

TEST_F(TelasContatos, UnknownNameAnsweredYesStartsANewProspectWithThatName) {
    Direitos({"cliveroutrovendedor"});
    Sql(QStringLiteral("insert into clipot (Fantasia,id_cliente) values ('OUTRO',7)"));
    apresentador.responde(QStringLiteral("SIM"));
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QStringLiteral("Modal"), QStringLiteral("PADARIA D'OESTE"));
    ASSERT_EQ(t->Lista.estado(), EstadoConsulta::Insercao);
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, Cliente Potencial [PADARIA D'OESTE] deseja Cadastra-lo agora ?")));
    EXPECT_EQ(t->Lista.campo(u"Fantasia").comoTexto(), QStringLiteral("PADARIA D'OESTE"));
    EXPECT_EQ(t->Lista.campo(u"Nome").comoTexto(), QStringLiteral("PADARIA D'OESTE"));
    EXPECT_EQ(t->Lista.campo(u"Empresa").comoTexto(), QStringLiteral("MATRIZ"));
    EXPECT_EQ(t->Lista.campo(u"id_cliente").comoInteiro(), 8);
    t->close();

    // any other answer lists every prospect
    delete tela;
    auto* u = Abre<TClientePotencial>();
    u->EditarCliente(QString(), QStringLiteral("NINGUEM"));
    EXPECT_EQ(u->Lista.estado(), EstadoConsulta::Navegacao);
    EXPECT_EQ(u->Lista.totalRegistros(), 1);
}

TEST_F(TelasContatos, ProspectSaveChecksNumbersBirthdayAndLog) {
    Direitos({"cliveroutrovendedor", "clientepotencialalterar"});
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QString(), QString());
    t->IncluirClick();
    auto define = [&](const char* c, const QString& v) { t->Lista.campo(QString::fromLatin1(c)).define(v); };
    define("Fantasia", QStringLiteral("LOJA X"));
    define("CGC", QStringLiteral("11222333/0001-81"));
    define("Nascimento", QStringLiteral("07/09/1990"));
    // Nome = Fantasia with a CNPJ: refused only with the option
    Opcao("clipotrazaosocialobriga");
    t->GravarClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, nome Fantasia não pode ser igual ao Razão Social")))
        << apresentador.textos().join(u'\n').toStdString();
    EXPECT_EQ(Conta(QStringLiteral("clipot")), 0);
    Sql(QStringLiteral("delete from cfblob"));
    t->GravarClick();
    ASSERT_EQ(Conta(QStringLiteral("clipot")), 1);
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',Fantasia,Nome,Aniversario,id_cliente) from clipot")),
              QStringList{QStringLiteral("LOJA X|LOJA X|07/09|1")});
    EXPECT_EQ(Log(QStringLiteral("Inclusão de Cli Potencial")), QStringList{QStringLiteral("Incluído cliente Potencial LOJA X")});
    EXPECT_EQ(t->windowTitle(), QStringLiteral("1 Clientes Potenciais"));

    // the birthday follows a changed birth date, and a rename carries the open visits
    Sql(QStringLiteral("insert into agenda (Fantasia) values ('LOJA X')"));
    apresentador.responde(QStringLiteral("SIM"));
    t->Lista.edita();
    define("Nascimento", QStringLiteral("25/12/1990"));
    define("Fantasia", QStringLiteral("LOJA Y"));
    t->GravarClick();
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',Fantasia,Aniversario) from clipot")),
              QStringList{QStringLiteral("LOJA Y|25/12")});
    EXPECT_EQ(Valor(QStringLiteral("select Fantasia from agenda")), QStringLiteral("LOJA Y"));
}

TEST_F(TelasContatos, PostalCodeFoundFillsTheAddressAndOneNotFoundIsKept) {
    Direitos({"cliveroutrovendedor"});
    Sql(QStringLiteral("insert into cep (cep,Logradouro,Bairro,Uf,Cidade) values ('13010-000','RUA BARAO','CENTRO','SP',"
                       "'CAMPINAS')"));
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QString(), QString());
    t->IncluirClick();
    t->Lista.campo(u"Cep").defineTexto(QStringLiteral("13010-000"));
    EXPECT_EQ(QStringList({t->Lista.campo(u"Endereco").comoTexto(), t->Lista.campo(u"Bairro").comoTexto(),
                           t->Lista.campo(u"UF").comoTexto(), t->Lista.campo(u"Cidade").comoTexto()}),
              (QStringList{"RUA BARAO", "CENTRO", "SP", "CAMPINAS"}));
    t->Lista.campo(u"Cep").defineTexto(QStringLiteral("99999-999"));
    EXPECT_EQ(t->Lista.campo(u"Cep").comoTexto(), QStringLiteral("99999-999"));
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, não encontrei o CEP [99999-999] na tabela de CEP")));
}

TEST_F(TelasContatos, CompanyNumberLookUpAsksTheFederalServiceOnlyWithTheOptionAndTheInternet) {
    Direitos({"cliveroutrovendedor"});
    Opcao("buscacnpjpotcliente");
    QStringList consultados;
    ConsultarCnpjGancho = [&](const QString& cnpj, Consulta&, const QString& tipo) {
        consultados << cnpj + u'|' + tipo;
    };
    bool internet = false;
    TestaInternetGancho = [&] { return internet; };
    auto* t = Abre<TClientePotencial>();
    t->EditarCliente(QString(), QString());
    t->IncluirClick();
    const QString cnpj = QStringLiteral("11222333/0001-81");
    const auto digita = [&] {
        try {
            t->Lista.campo(u"CGC").defineTexto(cnpj);
        } catch (const AbortoSilencioso&) {}
    };
    // No internet: told why, and the number is not taken.
    digita();
    EXPECT_TRUE(
        apresentador.algumContem(QStringLiteral("ANA, podemos pesquisar no site na Receita Federal os dados desse "
                                                "cliente a partir do CNPJ")))
        << apresentador.textos().join(u'\n').toStdString();
    EXPECT_TRUE(t->Lista.campo(u"CGC").comoTexto().isEmpty());
    EXPECT_TRUE(consultados.isEmpty());
    // Online: a "NAO" keeps the number without a look-up, a "SIM" looks it up for the prospect.
    internet = true;
    apresentador.responde(QStringLiteral("NAO"));
    digita();
    EXPECT_EQ(t->Lista.campo(u"CGC").comoTexto(), cnpj);
    EXPECT_TRUE(consultados.isEmpty());
    apresentador.responde(QStringLiteral("SIM"));
    digita();
    EXPECT_EQ(consultados, QStringList{cnpj + QStringLiteral("|clipot")});
    ConsultarCnpjGancho = nullptr;
    TestaInternetGancho = nullptr;
}

// ---- stand-by ---------------------------------------------------------------------------------

TEST_F(TelasContatos, StandByNewRowDefaultsAndItsSaveChecks) {
    auto* t = Abre<TClienteStandBy>();
    t->EditarCliente();
    t->IncluirClick();
    EXPECT_EQ(t->Lista.campo(u"TipoCli").comoTexto(), QStringLiteral("BOM"));
    EXPECT_EQ(t->Lista.campo(u"Empresa").comoTexto(), QStringLiteral("MATRIZ"));
    t->Lista.campo(u"Fantasia").define(QStringLiteral("BAR LUA"));
    t->Lista.campo(u"CPF").define(QStringLiteral("   .   .   -"));
    // without city and state only the state is told
    t->GravarClick();
    EXPECT_EQ(apresentador.textos(),
              QStringList{QStringLiteral("ANA, o Estado deve ser Preenchido Para Tributação de ICMS. Verifique !!!")});
    t->Lista.campo(u"Estado").define(QStringLiteral("SAO PAULO"));
    apresentador.limpa();
    t->GravarClick();
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("ANA, a Cidade do Cliente tem que ser preenchida.")});
    t->Lista.campo(u"Cidade").define(QStringLiteral("CAMPINAS"));
    t->Lista.campo(u"CPF").define(QStringLiteral("123.456.789-00"));
    apresentador.limpa();
    t->GravarClick();
    EXPECT_EQ(apresentador.textos(), QStringList{QStringLiteral("ANADígito Verificador do CPF Incorreto. Verifique !!!")});
    t->Lista.campo(u"CPF").define(QStringLiteral("   .   .   -"));
    t->Lista.campo(u"Nascimento").define(QStringLiteral("03/02/1985"));
    t->GravarClick();
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',Fantasia,Nome,TipoCli,Empresa,Aniversario) from clistdby")),
              QStringList{QStringLiteral("BAR LUA|BAR LUA|BOM|MATRIZ|03/02")});
    EXPECT_EQ(t->windowTitle(), QStringLiteral("1 Clientes Stand-By"));
    SalvaCaptura(t, QStringLiteral("cliente-standby"));
}

// ---- telemarketing ------------------------------------------------------------------------------

TEST_F(TelasContatos, CaptureAddsEachNameOnceKeepsApostrophesAndShortLines) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("carga.txt"));
    auto linha = [](QString nome, QString tipo, QString vendedor, QString empresa, QString extra, QString cidade,
                    QString uf, QString fone) {
        return nome.leftJustified(37) + tipo.leftJustified(18) + QStringLiteral("  ") + vendedor.leftJustified(28) +
               empresa.leftJustified(8) + u' ' + extra.leftJustified(15) + u' ' + cidade.leftJustified(19) + u' ' +
               uf.leftJustified(2) + QStringLiteral("    ") + fone;
    };
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Latin-1, as the files of other systems come
    f.write((linha(QStringLiteral("PADARIA D'OESTE"), QStringLiteral("BOM"), QStringLiteral("ANA PAULA"),
                   QStringLiteral("MATRIZ"), QStringLiteral("X1"), QStringLiteral("SÃO PAULO"), QStringLiteral("SP"),
                   QStringLiteral("11 3333-1111")) +
             QStringLiteral("\r\nBAR LUA\r\n\r\n"))
                .toLatin1());
    f.close();
    EXPECT_EQ(CortaLinhaCaptura(linha(QStringLiteral("N"), QStringLiteral("T"), QStringLiteral("V"), QStringLiteral("E"),
                                      QStringLiteral("X"), QStringLiteral("C"), QStringLiteral("UF"), QStringLiteral("F")))
                  .empresa,
              QStringLiteral("E"));
    auto* t = Abre<TClienteMarketing>();
    t->EditarCliente();
    t->CapturaClick(arquivo);
    t->CapturaClick(arquivo);
    EXPECT_EQ(Rede(QStringLiteral("select concat_ws('|',nome,ifnull(tipo,'-'),ifnull(vendedor,'-'),ifnull(empresa,'-'),"
                                  "ifnull(extra1,'-'),ifnull(cidade,'-'),ifnull(uf,'-'),ifnull(telefonecomercial,'-')) "
                                  "from climkt order by nome")),
              (QStringList{QStringLiteral("BAR LUA|||||||"),
                           QStringLiteral("PADARIA D'OESTE|BOM|ANA PAULA|MATRIZ|X1|SÃO PAULO|SP|11 3333-1111")}));
    EXPECT_EQ(t->windowTitle(), QStringLiteral("2 Cliente(s) para Tele Marketing - exibido 50 registros usar filtro"));
    SalvaCaptura(t, QStringLiteral("cliente-telemarketing"));
}

TEST_F(TelasContatos, TelemarketingRefusesASecondContactOfTheSameName) {
    Direitos({"clientemktincluir"});
    Sql(QStringLiteral("insert into climkt (Nome,Empresa) values ('BAR LUA','MATRIZ')"));
    auto* t = Abre<TClienteMarketing>();
    t->EditarCliente();
    t->IncluirClick();
    t->Lista.campo(u"Empresa").define(QStringLiteral("MATRIZ"));
    t->Lista.campo(u"Nome").define(QStringLiteral("BAR LUA"));
    t->GravarClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("ANA, Existe cliente com esse nome !!!")));
    EXPECT_EQ(t->Lista.estado(), EstadoConsulta::Insercao);
    t->Lista.campo(u"Nome").define(QStringLiteral("BAR SOL"));
    t->GravarClick();
    EXPECT_EQ(Conta(QStringLiteral("climkt")), 2);

    // a call is recorded once, on a row without one
    t->Lista.localiza(QStringLiteral("Nome"), QStringLiteral("BAR SOL"));
    Direitos({"clientemktalterar"});
    t->RegistraLigacao();
    EXPECT_EQ(Valor(QStringLiteral("select Ligacao is not null from climkt where nome='BAR SOL'")), QStringLiteral("1"));
}

} // namespace
