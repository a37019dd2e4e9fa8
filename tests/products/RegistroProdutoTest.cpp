// The product row's insert, edit and delete paths and its field entry rules.
#include "AmbienteProdutos.h"

namespace {

// Takes a product row through insert, edit and delete and checks what the user is told, what the
// row holds and what the table keeps. A test seeds its rows with produto, calls cria before it
// uses arq, and moves to an existing row with vaiPara before editing or deleting it. Answers to
// questions are set on the presenter before the action that asks. A refused action shows as
// Recusou being true or as a false result of Alterar, depending on the path.
class RegistroProduto : public AmbienteProdutos {};

TEST_F(RegistroProduto, InsertWithoutACompanyIsCancelledWithTheCompanyMessage) {
    cria();
    // Every source of a company is taken away: no default, no choice made, and no product whose
    // company could be offered.
    proceda->EmpresaPadrao.clear();
    escolha_ = QString();
    EXPECT_TRUE(Recusou([&] { arq->Incluir(); }));
    // The half-made row must be gone, not left open without a company.
    EXPECT_EQ(arq->Estoque.estado(), EstadoConsulta::Navegacao);
    EXPECT_TRUE(arq->Estoque.vazio());
    ASSERT_FALSE(apresentador.pedidos().isEmpty());
    EXPECT_EQ(apresentador.pedidos().back().texto,
              QStringLiteral("ANA, é necessário definir a empresa antes de efetivar a solicitação !!!"));
    EXPECT_EQ(apresentador.pedidos().back().titulo, QStringLiteral("Atenção..."));
}

TEST_F(RegistroProduto, NewRowTakesTheCompanyAndTheDefaults) {
    produto(QStringLiteral("FILIAL"), QStringLiteral("00001"));
    cria();
    arq->Incluir();
    // The company of the row that was current is offered.
    EXPECT_EQ(campo("empresa"), QStringLiteral("FILIAL"));
    EXPECT_EQ(campo("tipoproduto"), QStringLiteral("Produto"));
    EXPECT_EQ(campo("ativo"), QStringLiteral("S"));
    EXPECT_EQ(campo("pesavel"), QStringLiteral("N"));
    EXPECT_EQ(campo("cobraricms"), QStringLiteral("F"));
    EXPECT_EQ(paineis.value(1), QStringLiteral("Inclusão"));
}

TEST_F(RegistroProduto, DeactivatingAProductWithABalanceNeedsTheSupervisor) {
    // The balance must be exactly zero, so a negative one needs the supervisor just as a positive
    // one would.
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("saldo=-1"));
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    liberar_ = false;
    // digita gives false here and also below, where the value is accepted, so its result does not
    // tell whether the entry was taken; the field has to be read.
    EXPECT_FALSE(digita("ativo", QStringLiteral("n")));
    EXPECT_EQ(campo("ativo"), QStringLiteral("S"));
    ASSERT_EQ(liberacoes_.size(), 1);
    EXPECT_EQ(liberacoes_[0], QStringLiteral("Produto Desativado|Supervisor|Foi Desativado produto [00001] saldo = -1"));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, só é possível Desativar um Produto com o Saldo Zerado !!!"));

    // Same entry on the same open row; the supervisor's answer alone makes the difference.
    liberar_ = true;
    EXPECT_FALSE(digita("ativo", QStringLiteral("N")));
    EXPECT_EQ(campo("ativo"), QStringLiteral("N"));
}

TEST_F(RegistroProduto, TypedBalanceAndKeptPricesNeverChangeAndABlankDescriptionKeepsTheOld) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("saldo=7"));
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    // Zero, a larger number, a blank, a negative and a text that is no number: each must leave the
    // 7 in place.
    for (const char* texto : {"0", "100", "", "-3", "abc"}) {
        SCOPED_TRACE(texto);
        digita("saldo", QString::fromLatin1(texto));
        EXPECT_EQ(campo("saldo"), QStringLiteral("7"));
    }
    EXPECT_TRUE(ultimaMensagem().startsWith(QStringLiteral("ANA, não é possível alterar o saldo diretamente")));
    // The seed gave this field no value, so an untouched field reads as empty.
    digita("precovendaantigo", QStringLiteral("99"));
    EXPECT_EQ(campo("precovendaantigo"), QString());

    // Spaces alone count as blank, and the old text is put back.
    EXPECT_FALSE(digita("descricao", QStringLiteral("   ")));
    EXPECT_EQ(campo("descricao"), QStringLiteral("P 00001"));
    EXPECT_FALSE(digita("descricao", QStringLiteral("ARROZ")));
    EXPECT_EQ(campo("descricao"), QStringLiteral("ARROZ"));
}

TEST_F(RegistroProduto, DatesTypedBlankOrInvalidStoreNoDate) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"), QStringLiteral("validade='2024-01-05'"));
    cria();
    vaiPara(recno);
    ASSERT_TRUE(arq->Alterar());
    // The entry mask without digits counts as blank and clears the stored date.
    EXPECT_FALSE(digita("validade", QStringLiteral("  /  /  ")));
    EXPECT_TRUE(arq->Estoque.campo(u"validade").isNull());
    // A year of two digits is completed: 24 is kept as 2024.
    EXPECT_FALSE(digita("validade", QStringLiteral("10/02/24")));
    EXPECT_EQ(campo("validade"), QStringLiteral("10/02/2024"));
    apresentador.limpa();
    // 31 February does not exist. The field is cleared rather than going back to 10/02/2024, and
    // the presenter was emptied first so that the message belongs to this entry.
    digita("validade", QStringLiteral("31/02/24"));
    EXPECT_TRUE(arq->Estoque.campo(u"validade").isNull());
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("Data Invalida !!!"));
}

TEST_F(RegistroProduto, DeletingAProductWithSaleLinesAsksAndOneWithAReferenceIsNeverDeleted) {
    const QString vendido = produto(QStringLiteral("LOJA"), QStringLiteral("00001"));
    const QString referenciado = produto(QStringLiteral("LOJA"), QStringLiteral("00002"));
    // Both products get a sale line, so the reference added next is the only thing that sets the
    // second one apart.
    rede->executa(QStringLiteral("insert into vendadet (empresa,codigo,qtde) values ('LOJA','00001',1),('LOJA','00002',1)"));
    rede->executa(QStringLiteral("insert into estoquereferencia (id_estoque,codigobarra) values (%1,'789')").arg(referenciado));
    cria();
    // Set by hand to the two seeded products, so that the one successful delete must bring it to
    // 1.
    arq->TotalProdutos = 2;

    vaiPara(vendido);
    // Answering no aborts the delete, and the row stays in the table.
    apresentador.responde(QStringLiteral("NAO"));
    EXPECT_TRUE(Recusou([&] { (void)arq->Estoque.apaga(); }));
    EXPECT_EQ(apresentador.pedidos().back().titulo, QStringLiteral("Operação Perigosa"));
    EXPECT_EQ(apresentador.pedidos().back().texto,
              QStringLiteral("ANA, registro LOJA 00001 usado em movimentação de estoque, deseja realmente excluir ?"));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from estoque where recno=") + vendido), QStringLiteral("1"));

    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_FALSE(Recusou([&] { (void)arq->Estoque.apaga(); }));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from estoque where recno=") + vendido), QStringLiteral("0"));
    // The log keeps that the user was warned and went ahead; the refused attempt before it left no
    // entry.
    EXPECT_EQ(Log(QStringLiteral("Exclusão Cadastro Estoque")),
              QStringList{QStringLiteral("usuário foi informado que não era recomendavel excluir [LOJA 00001]")});
    EXPECT_EQ(arq->TotalProdutos, 1);

    vaiPara(referenciado);
    // A yes is ready, yet it does not help: for a referenced product the refusal is final,
    // whatever the answer.
    apresentador.responde(QStringLiteral("SIM"));
    EXPECT_TRUE(Recusou([&] { (void)arq->Estoque.apaga(); }));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, registro usado em referência de produto impossivel excluir ?"));
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from estoque where recno=") + referenciado), QStringLiteral("1"));
}

TEST_F(RegistroProduto, EditStartedByTypingAsksFirstAndOneWithoutTheRightIsRefused) {
    const QString recno = produto(QStringLiteral("LOJA"), QStringLiteral("00001"));
    cria();
    vaiPara(recno);
    arq->tela.FiltroHabilitado = true;
    apresentador.responde(QStringLiteral("NAO"));
    // The false argument stands for an edit begun by typing. With the answer no, the row must not
    // enter edit state.
    EXPECT_FALSE(arq->Alterar(false));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA, deseja realmente alterar este arquivo ?"));
    EXPECT_EQ(arq->Estoque.estado(), EstadoConsulta::Navegacao);

    arq->tela.EditarHabilitado = false;
    // The right is checked for an explicit edit as well, so asking for it openly is no way round.
    EXPECT_FALSE(arq->Alterar(true));
    EXPECT_EQ(ultimaMensagem(), QStringLiteral("ANA você não tem direito a alterar esse arquivo !!!"));
}

}  // namespace
