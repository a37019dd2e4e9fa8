// The system information window with the program's start-up wiring: before
// any price type was chosen it starts from the counter customer's price
// level, read from the customer's row.

#include "support/AmbienteLogin.h"

#include "core/EscolhePreco.h"
#include "formularios/RegistroFormularios.h"
#include "schema/CarregaConfigLocal.h"
#include "shell/PainelInformacoes.h"
#include "shell/TelasAreas.h"

#include <QComboBox>

namespace {

class InfoPrecoCliente : public AmbienteLogin {
protected:
    void SetUp() override {
        AmbienteLogin::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        UsuarioLogado = QStringLiteral("ANA");
        rede->executa("create table cliente (recno int auto_increment primary key, fantasia varchar(60),"
                      " formapagamento varchar(30), preco varchar(2))");
        rede->executa("insert into cliente (fantasia, formapagamento, preco) values ('JOSE','BOLETO','3'),"
                      "('MARIA','DINHEIRO','')");
        RegistraTelasDasAreas();
    }
    void TearDown() override {
        LimpaRegistroFormularios();
        AmbienteLogin::TearDown();
    }
};

TEST_F(InfoPrecoCliente, StartsFromTheCounterCustomersPriceLevel) {
    struct Caso {
        const char* cliente;
        int indice;
        bool habilitado;
        const char* formaPagamento;
    } casos[] = {
        {"JOSE", 3, false, "BOLETO"},      // the customer's level, the list locked
        {"MARIA", 0, true, "DINHEIRO"},    // none: the workstation's rule ("Todos")
    };
    ConfigLocal.TipoPrecoAplicar.clear();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cliente);
        TipoPrecoAtivo.clear();
        proceda->NomeCliente = QLatin1String(c.cliente);
        auto* info = new TGeralInfoSistema();
        EXPECT_EQ(info->CbTipoPreco->currentIndex(), c.indice);
        EXPECT_EQ(info->CbTipoPreco->isEnabled(), c.habilitado);
        EXPECT_EQ(proceda->ClienteFormaPagamento, QLatin1String(c.formaPagamento));
        delete info;
    }
}

}  // namespace
