// The customer register's outputs without a window: the label texts and the
// sender sheet, the record card's code and name, the built-in listings in
// their order, and the e-mail entries of customers and their contacts.

#include "support/SqlTeste.h"

#include "customers/SaidasCadastro.h"
#include "schema/Declaracao.h"
#include "schema/EsquemaClientes.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Checks the text side of the customer register: labels built from a record held as column and
// value pairs, code and title formatting, the list of built-in listings, and e-mail entries
// gathered from open queries and written to a file. The first tests work on values in memory; the
// e-mail test uses the cliente and contat tables. There, entries are first collected from the
// query and then passed to the function that writes them, which decides how they are separated.
// Label lines end in a bare carriage return, held in this constant.
const QChar CR(13);

// Three cases share one customer who has both a main and a billing address, so a mix-up between
// the two sets of columns shows in the text.
TEST(SaidasClientes, LabelTextsFollowTheChosenAddress) {
    // The blanks around the house number are deliberate: the label must show "RUA A, 12" with the
    // number trimmed.
    LinhaCadastro c{{QStringLiteral("nome"), QStringLiteral("JOSE DA SILVA")}, {QStringLiteral("endereco"), QStringLiteral("RUA A")},
                    {QStringLiteral("numero"), QStringLiteral(" 12 ")},          {QStringLiteral("bairro"), QStringLiteral("CENTRO")},
                    {QStringLiteral("cep"), QStringLiteral("80000-000")},        {QStringLiteral("cidade"), QStringLiteral("CURITIBA")},
                    {QStringLiteral("uf"), QStringLiteral("PR")},                {QStringLiteral("apelido"), QStringLiteral("ZE")},
                    {QStringLiteral("enderecocob"), QStringLiteral("CAIXA 9")},  {QStringLiteral("bairrocob"), QStringLiteral("PORTO")},
                    {QStringLiteral("cepcob"), QStringLiteral("88000-000")},     {QStringLiteral("cidadecob"), QStringLiteral("ITAJAI")},
                    {QStringLiteral("ufcob"), QStringLiteral("SC")}};
    // The contact line closes the third text without a carriage return, while the address lines
    // before it each end in one.
    const struct {
        const char* caso;
        bool cobranca, contato, semNumero;
        QString texto;
    } casos[] = {
        {"principal", false, false, false,
         QStringLiteral("JOSE DA SILVA") + CR + QStringLiteral("RUA A, 12") + CR + QStringLiteral("CENTRO") + CR +
             QStringLiteral("Cep:80000-000 CURITIBA - PR") + CR},
        {"sem número", false, false, true,
         QStringLiteral("JOSE DA SILVA") + CR + QStringLiteral("RUA A") + CR + QStringLiteral("CENTRO") + CR +
             QStringLiteral("Cep:80000-000 CURITIBA - PR") + CR},
        {"cobrança com contato", true, true, false,
         QStringLiteral("JOSE DA SILVA") + CR + QStringLiteral("CAIXA 9") + CR + QStringLiteral("PORTO") + CR +
             QStringLiteral("Cep:88000-000 ITAJAI - SC") + CR + QStringLiteral("Atenção de:ZE")},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        // Works on a copy, so the number blanked for one case does not carry over to the next.
        LinhaCadastro l = c;
        // A number made only of blanks counts as none, and the comma after the street goes with
        // it.
        if (k.semNumero) l.insert(QStringLiteral("numero"), QStringLiteral("  "));
        EXPECT_EQ(EtiquetaCliente(l, k.cobranca, k.contato), k.texto);
    }
    // Sender labels: quantity 4 on a sheet three across is 12 of one address.
    const std::vector<QStringList> remetente = LinhasRemetente(QStringLiteral("EU"), 4, 3);
    // The quantity is a number of sheet rows, not of labels: four rows with three columns each.
    ASSERT_EQ(remetente.size(), 4u);
    int etiquetas = 0;
    for (const QStringList& linha : remetente)
        for (const QString& e : linha) etiquetas += e == u"EU";
    EXPECT_EQ(etiquetas, 12);
    // Seven across is refused with an empty result, which a caller has to read as "nothing to
    // print".
    EXPECT_TRUE(LinhasRemetente(QStringLiteral("EU"), 4, 7).empty());
}

// Covers the small formatting functions and the catalogue of listings offered for printing.
TEST(SaidasClientes, CardCodeListingsAndTitles) {
    // Leading zeros are removed from a numeric code. A blank code takes the separator with it, and
    // a code with letters stays as written.
    EXPECT_EQ(CodigoFantasiaCliente(QStringLiteral("0000000042"), QStringLiteral("JOSE")), QStringLiteral("42 - JOSE"));
    EXPECT_EQ(CodigoFantasiaCliente(QStringLiteral("  "), QStringLiteral("JOSE")), QStringLiteral("JOSE"));
    EXPECT_EQ(CodigoFantasiaCliente(QStringLiteral("A-1"), QStringLiteral("JOSE")), QStringLiteral("A-1 - JOSE"));
    EXPECT_EQ(TituloTerciarioClientes(QStringLiteral("Todo o Arquivo"), 7), QStringLiteral("Todo o Arquivo, Total de Clientes 7"));
    // The argument is the caption used for the name column; it comes back as the heading of the
    // second column of the sixth listing.
    const std::vector<ListagemCliente> l = ListagensCliente(QStringLiteral("Nome Titular"));
    // The position matters, because the listings are picked by index below and the register's
    // print panel expects seven as well.
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l.front().forma, ListagemCliente::Forma::Analitica);
    // The trailing blank is part of the item's text. The register's print test looks the item up
    // by exact match, blank included.
    EXPECT_EQ(l.back().item, QStringLiteral("Ficha individual com dependente e financeiro "));
    EXPECT_EQ(l[5].colunas[1].titulo, QStringLiteral("Nome Titular"));
    EXPECT_EQ(l[1].titulo, QStringLiteral("Cadastro de Clientes com Data de Nascimento"));
    EXPECT_EQ(l[2].colunas.size(), 9u);
}

class ListaEmailClientes : public SqlTeste {};

// One customer with an address and two contacts, one without an address but with a contact that
// has one, and a third without contacts.
TEST_F(ListaEmailClientes, CustomersWithTheirContactsOnOneLineOrOneALine) {
    EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "cliente"));
    EXPECT_TRUE(ExecutaDaLista(DeclaracoesClientes(), "contat"));
    banco().executa(QStringLiteral("delete from cliente"));
    banco().executa(QStringLiteral("insert into cliente (fantasia,email) values ('ANA','ana@x.com'),('BETO',''),('CAIO','c@x.com')"));
    banco().executa(QStringLiteral("insert into contat (fantasia,contato,email) values ('ANA','RUI','rui@x.com'),('ANA','SEM',''),"
                                   "('BETO','LIA','lia@x.com')"));
    Consulta q(&proceda().ZelvarRede);
    q.setSql(QStringLiteral("select * from cliente order by fantasia"));
    ASSERT_TRUE(q.abre());
    // The cursor is placed on the last row before the call; the check of numeroRegistro afterwards
    // shows that walking the whole query puts it back.
    q.vaiPara(3);
    // The contact SEM has no address and gives no entry. A contact's entry is prefixed with the
    // customer's name.
    const QStringList e = EntradasEmailClientes(q, proceda().ZelvarRede);
    // A customer without an address is skipped with its contacts.
    EXPECT_EQ(e, (QStringList{QStringLiteral("ANA<ana@x.com>;"), QStringLiteral("ANA + RUI<rui@x.com>;"),
                              QStringLiteral("CAIO<c@x.com>;")}));
    EXPECT_EQ(q.numeroRegistro(), 3);
    QTemporaryDir pasta;
    // The txt folder is not created by the test, so writing must create it under the temporary
    // folder.
    const QString arquivo = pasta.filePath(QStringLiteral("txt/") + NomeArquivoListaEmail(QStringLiteral("clientes")));
    EXPECT_TRUE(arquivo.endsWith(QStringLiteral("txt/clientes.txt")));
    // Returns a question mark when the file can't be opened, so a missing file is told apart from
    // an empty one.
    const auto le = [&] {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("?");
    };
    // With false the entries follow each other with nothing between them, as each already ends in
    // a semicolon.
    ASSERT_TRUE(GravaEntradasEmail(arquivo, e, false));
    EXPECT_EQ(le(), QStringLiteral("ANA<ana@x.com>;ANA + RUI<rui@x.com>;CAIO<c@x.com>;"));
    // With true they are split by a carriage return and line feed, giving three lines.
    ASSERT_TRUE(GravaEntradasEmail(arquivo, e, true));
    EXPECT_EQ(le().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 3);

    Consulta contatos(&proceda().ZelvarRede);
    contatos.setSql(QStringLiteral("select * from contat where fantasia='ANA' order by contato"));
    ASSERT_TRUE(contatos.abre());
    // Taken from the contacts alone, the entry has no customer prefix, and the contact without an
    // address is left out again.
    EXPECT_EQ(EntradasEmailContatos(contatos), QStringList{QStringLiteral("RUI<rui@x.com>;")});
}

}  // namespace
