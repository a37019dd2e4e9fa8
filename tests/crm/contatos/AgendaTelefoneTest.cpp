// The phone book: which register it starts on, its searches and the
// partners kept in it.

#include "crm/AgendaTelefone.h"
#include "crm/contatos/AmbienteContatos.h"
#include "crm/telas/Telefone.h"
#include "platform/ui/ControlesDados.h"
#include "support/CapturaTela.h"
#include "support/ImprimeQString.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the phone book window and its two free functions against real tables. The rights held by
// the user decide which register opens first and which ones may be changed, so a test grants them
// before it creates the window. Searches are judged by the rows left in the window's dataset,
// Registro, and edits by what reaches the database. Questions are answered by queuing a reply
// before the click that asks them.
class AgendaTelefone : public AmbienteContatos {
protected:
    void SetUp() override {
        AmbienteContatos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Tabelas({"fornec", "vendedor", "revenda", "amigos", "indica", "contat"});
    }
    void TearDown() override {
        // The window goes before the base TearDown because its dataset works on the fixture's
        // database. Deleting a null pointer is harmless for tests that open no window.
        delete agenda;
        AmbienteContatos::TearDown();
    }
    // Adds to the rights already granted, in lower case, and sorts the list again. Rights from
    // earlier calls in the same test remain.
    void Direitos(std::initializer_list<const char*> chaves) {
        for (const char* c : chaves) proceda->ListaDireitos << QString::fromLatin1(c).toLower();
        proceda->ListaDireitos.sort(Qt::CaseInsensitive);
    }
    TAgenda* agenda = nullptr;
};

TEST_F(AgendaTelefone, StartsOnTheFirstRegisterTheUserMaySee) {
    // With neither right granted, the staff register is the fallback.
    EXPECT_EQ(RegistroInicialAgenda(), RegistroAgenda::Funcionario);
    Direitos({"FornecedorVer"});
    EXPECT_EQ(RegistroInicialAgenda(), RegistroAgenda::Fornecedor);
    Direitos({"AeiVerCliente"});
    // The supplier right is still held from the previous step, so this shows that customers come
    // before suppliers.
    EXPECT_EQ(RegistroInicialAgenda(), RegistroAgenda::Cliente);
}

TEST_F(AgendaTelefone, TypedSearchCoversTheWholeTableLiterally) {
    Direitos({"AeiVerCliente"});
    // The number is padded to two digits, giving the names A00 to A59.
    for (int i = 0; i < 60; ++i) Sql(QStringLiteral("insert into cliente (Fantasia) values ('A%1')").arg(i, 2, 10, QLatin1Char('0')));
    Sql(QStringLiteral("insert into cliente (Fantasia,FoneComercial) values ('ZECA','3333'),('Z_ECA',''),('O''BRIEN','1')"));
    agenda = new TAgenda;
    ASSERT_EQ(agenda->registro(), RegistroAgenda::Cliente);
    // There are 63 customers, but the list opens with 50 of them.
    EXPECT_EQ(agenda->Registro.totalRegistros(), 50);
    agenda->PesquisaNome(QStringLiteral("Z"));
    // ZECA and Z_ECA.
    EXPECT_EQ(agenda->Registro.totalRegistros(), 2);
    agenda->PesquisaNome(QStringLiteral("Z_"));
    // The underscore is taken literally and finds Z_ECA; as a LIKE wildcard it would match ZECA
    // too.
    EXPECT_EQ(agenda->Registro.totalRegistros(), 1);
    agenda->PesquisaNome(QStringLiteral("O'B"));
    EXPECT_EQ(agenda->Registro.campo(u"Fantasia").comoTexto(), QStringLiteral("O'BRIEN"));
    agenda->PesquisaNome(QStringLiteral("A"));
    // More than the 50 rows shown at first, so a search is not held to that limit. ZECA and Z_ECA
    // also contain an A, and a match anywhere in the name would give 62.
    EXPECT_EQ(agenda->Registro.totalRegistros(), 60);
    EXPECT_EQ(agenda->windowTitle(), QStringLiteral(" Clientes"));
    agenda->show();
    SalvaCaptura(agenda, QStringLiteral("agenda-telefone"));
}

TEST_F(AgendaTelefone, EmailSearchMatchesTheStartOfEitherCustomerAddress) {
    Sql(QStringLiteral("insert into cliente (Fantasia,email,email1) values ('LOJA A','vendas@a.com',''),"
                       "('LOJA B','','COMPRAS@B.COM'),('LOJA C','x.vendas@c.com','')"));
    Sql(QStringLiteral("insert into fornec (Fantasia,email) values ('FORN','forn@f.com')"));
    // Found through the second address, email1, with upper and lower case treated alike.
    EXPECT_EQ(DonoEmail(QStringLiteral("compras@")), QStringLiteral("LOJA B"));
    // LOJA C has the same word, but after "x.", so its address does not start with it.
    EXPECT_EQ(DonoEmail(QStringLiteral("vendas")), QStringLiteral("LOJA A"));
    // The address belongs to a supplier, and suppliers are not searched.
    EXPECT_TRUE(DonoEmail(QStringLiteral("forn")).isEmpty());
    // Taken as a wildcard, the percent sign would match every customer.
    EXPECT_TRUE(DonoEmail(QStringLiteral("%")).isEmpty());
}

TEST_F(AgendaTelefone, PartnersAreKeptHereAndOtherRegistersFollowTheirRights) {
    agenda = new TAgenda;
    agenda->MostraRegistro(RegistroAgenda::Parceiro);
    // No right has been granted in this test, yet partners can be added.
    EXPECT_TRUE(agenda->Incluir->isEnabled());
    agenda->IncluirClick();
    // The refused save keeps the new row open, which is why the name can be filled in below
    // without another IncluirClick.
    agenda->SalvarClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("O Nome não pode Ficar em Branco !!!")));
    EXPECT_EQ(Conta(QStringLiteral("amigos")), 0);
    agenda->Registro.campo(u"Nome").define(QStringLiteral("JOÃO"));
    agenda->Registro.campo(u"FoneComercial").define(QStringLiteral("3333"));
    agenda->SalvarClick();
    EXPECT_EQ(Rede(QStringLiteral("select concat(Nome,'|',FoneComercial) from amigos")), QStringList{QStringLiteral("JOÃO|3333")});
    // The answer must be waiting before the click, because the question is asked while
    // ExcluirClick runs.
    apresentador.responde(QStringLiteral("SIM"));
    agenda->ExcluirClick();
    EXPECT_EQ(Conta(QStringLiteral("amigos")), 0);
    EXPECT_EQ(Log(QStringLiteral("Exclusão")), QStringList{QStringLiteral("Exclusão em Amigos:JOÃO")});

    // staff without the right stay as they are; prospects need none
    Sql(QStringLiteral("insert into vendedor (Nome,FoneComercial) values ('ANA','1')"));
    agenda->MostraRegistro(RegistroAgenda::Funcionario);
    // The window has not been shown, so isVisible would be false for every field. isVisibleTo asks
    // whether the field would appear if the window did.
    EXPECT_FALSE(agenda->campo(QStringLiteral("Fax"))->isVisibleTo(agenda));
    // Clears the earlier messages so that the refusal found below comes from this save.
    apresentador.limpa();
    agenda->SalvarClick();
    EXPECT_TRUE(apresentador.algumContem(QStringLiteral("Você não tem direito a Alterar Vendedor.")));
    Sql(QStringLiteral("insert into clipot (Fantasia,FoneComercial) values ('PROSP','1')"));
    agenda->MostraRegistro(RegistroAgenda::Potencial);
    agenda->Registro.edita();
    agenda->Registro.campo(u"FoneComercial").define(QStringLiteral("2"));
    agenda->SalvarClick();
    EXPECT_EQ(Valor(QStringLiteral("select FoneComercial from clipot")), QStringLiteral("2"));
}

} // namespace
