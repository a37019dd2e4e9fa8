/*
 * Checks that TemDireito and TemConfigLocal answer from the string lists held by the proceda()
 * object, one list for rights and one for local options. A key counts only when it equals a whole
 * entry, whatever the case of either side. The fixture's apresentador_ records message requests,
 * which lets the tests tell a silent refusal from one shown to the user.
 */
#include "support/DireitosTeste.h"

#include "core/Direitos.h"

namespace {

struct CasoLista {
    const char* chave;
    bool esperado;
};

} // namespace

// The lists in memory answer alone: no server is needed (and none is asked).
TEST_F(DireitosTeste, TemDireito_WholeEntryMatchIgnoringCase) {
    proceda().ListaDireitos = {QStringLiteral("vercustos"), QStringLiteral("estoqueveralgo"),
                               QStringLiteral("MovimentoVer"), QStringLiteral("clientepotencialver")};
    const CasoLista casos[] = {
        {"VerCustos", true},           // callers write keys in mixed case
        {"vercustos", true},
        {"VERCUSTOS", true},
        {"movimentover", true},        // an entry stored in mixed case
        {"estoqueveralgo", true},
        {"estoquever", false},         // a prefix of an entry is not the entry
        {"custos", false},             // nor a suffix
        {"vercustosx", false},
        {"clientepotencial", false},
        {"", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TemDireito(QString::fromUtf8(c.chave)), c.esperado) << c.chave;
    // None of the calls above passed the flag, so even the keys that were not found must leave no
    // message.
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());
}

TEST_F(DireitosTeste, TemDireito_EmptyListHoldsNothing) {
    proceda().ListaDireitos.clear();
    EXPECT_FALSE(TemDireito(QStringLiteral("vercustos")));
    // With no form there is no list to look in, and both functions must answer false instead of
    // reading through the null pointer.
    FormProceda = nullptr;
    EXPECT_FALSE(TemDireito(QStringLiteral("vercustos")));
    EXPECT_FALSE(TemConfigLocal(QStringLiteral("vercustos")));
}

TEST_F(DireitosTeste, TemDireito_RefusalShownOnlyWithFlagAndOnlyWhenNotHeld) {
    proceda().ListaDireitos = {QStringLiteral("vercustos")};

    EXPECT_FALSE(TemDireito(QStringLiteral("graficover"), false));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());

    // The flag alone shows nothing: a right that is held stays silent.
    EXPECT_TRUE(TemDireito(QStringLiteral("VerCustos"), true));
    EXPECT_TRUE(apresentador_.pedidos().isEmpty());

    EXPECT_FALSE(TemDireito(QStringLiteral("graficover"), true));
    // Stops unless there is exactly one request, because first() on an empty list is not allowed.
    ASSERT_EQ(apresentador_.pedidos().size(), 1);
    const PedidoMensagem& p = apresentador_.pedidos().first();
    EXPECT_EQ(p.texto, QStringLiteral("MARIA você não tem direito a usar essa função, consulte o administrador de "
                                      "direitos do sistema."));
    EXPECT_EQ(p.titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(p.tipo, QStringLiteral("OK"));
    EXPECT_EQ(p.corTexto, 255);
    EXPECT_EQ(p.tempoResposta, 0);
}

TEST_F(DireitosTeste, TemConfigLocal_WholeEntryMatchIgnoringCase) {
    proceda().ListaConfigLocal = {QStringLiteral("confirmaexclusao"), QStringLiteral("ImprimeDireto")};
    // The key sits only in the rights list, so looking in the wrong list would turn its row below
    // true.
    proceda().ListaDireitos = {QStringLiteral("balancaserial")};
    const CasoLista casos[] = {
        {"ConfirmaExclusao", true},
        {"imprimedireto", true},
        {"confirma", false},
        {"confirmaexclusaototal", false},
        {"balancaserial", false},  // a right is not an option
        {"", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TemConfigLocal(QString::fromUtf8(c.chave)), c.esperado) << c.chave;
}
