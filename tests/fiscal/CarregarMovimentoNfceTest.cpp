// The NFC-e screen record filled from a movement without a window, as the
// rebuilding of lost offline notes does it: the counter consumer's name.

#include "fiscal/AmbienteNotaFiscal.h"
#include "fiscal/ContingenciaNfce.h"

#include "core/Globais.h"

namespace {

// Keeps the receipt's consumer name, a global, from leaking out of these tests into others run by
// the same process: TearDown clears it even when an ASSERT ends the test early.
class CarregarMovimentoNfceTeste : public AmbienteNotaFiscal {
protected:
    void TearDown() override {
        fiscal::ConsumidorCaixaImpressao.clear();
        AmbienteNotaFiscal::TearDown();
    }
};

TEST_F(CarregarMovimentoNfceTeste, ConsumidorDoBalcaoPeloNomeDigitadoNoRecibo) {
    struct Caso {
        const char *nomeBalcao, *nomeRecibo, *esperado;
    };
    // Order of preference: the counter's name wins over the one typed on the receipt, the
    // receipt's name fills in when the counter row has none, and with both blank the record shows
    // "Nome CONSUMIDOR".
    const Caso casos[] = {{"MARIA", "ANA PAULA", "MARIA"},
                          {"", "ANA PAULA", "ANA PAULA"},
                          {"", "", "Nome CONSUMIDOR"}};
    Variaveis->SistemaAtivo = QStringLiteral("Mercado");
    cliente(QStringLiteral("CONSUMIDOR"));
    venda(QStringLiteral("VE-000010"), QStringLiteral("CONSUMIDOR"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nomeRecibo);
        // Every case replaces the counter row, so a single row is there to read; its CPF stays the
        // same and only the name varies.
        sql(QStringLiteral("delete from ") + TabelaCfBalcao);
        sql(QStringLiteral("insert into ") + TabelaCfBalcao + QStringLiteral(" (cpf, cliente) values ('529.982.247-25', '%1')")
                .arg(QString::fromUtf8(c.nomeBalcao)));
        fiscal::ConsumidorCaixaImpressao = QString::fromUtf8(c.nomeRecibo);
        fiscal::NotaFiscal nota(fiscal::TelaFiscal::Nfce);
        ASSERT_TRUE(fiscal::CarregarMovimentoNfce(nota, QStringLiteral("LOJA"), QStringLiteral("codigo"),
                                                  QStringLiteral("CONSUMIDOR"), QStringLiteral("VE-000010")));
        EXPECT_EQ(nota.r.EdtClienteCpf, QStringLiteral("529.982.247-25"));
        EXPECT_EQ(nota.r.EdtClienteRazaoSocial, QString::fromUtf8(c.esperado));
        EXPECT_EQ(nota.r.EdtNumeroDocumento, QStringLiteral("VE-000010"));
        EXPECT_EQ(nota.r.EdtEmpresa, QStringLiteral("LOJA"));
    }
}

}  // namespace
