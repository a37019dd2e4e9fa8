// The ICMS of a sale that leaves the company's state.  With the company's
// option "Lançar ICMS do produto da venda em função do estado do cliente" the
// line entered on the sales screen takes the interstate rate the law sets
// for the two states and the goods' origin, and the signed NF-e carries it,
// valid in the published layout; inside the state the state's rate stays.
#include "fiscal/AmbienteNfe.h"
#include "movement/ImpostosItens.h"
#include "schema/EsquemaEnderecos.h"
#include "support/ConferenciaNotaTeste.h"

using namespace fiscal;

namespace icms_interestadual_teste {

struct Cidade {
    const char* uf;
    const char* estado;  // as the customers' register names it
    const char* codigo;
    const char* nome;
};
const Cidade Cidades[] = {
    {"SP", "SÃO PAULO", "3550308", "SAO PAULO"},
    {"MG", "MINAS GERAIS", "3106200", "BELO HORIZONTE"},
    {"BA", "BAHIA", "2927408", "SALVADOR"},
};
const Cidade& CidadeDe(const char* uf) {
    for (const Cidade& c : Cidades)
        if (qstrcmp(c.uf, uf) == 0) return c;
    return Cidades[0];
}

class IcmsInterestadual : public nfe_teste::AmbienteNfe {
protected:
    void SetUp() override {
        AmbienteNfe::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesEnderecos(), "estado")));
        sql(QStringLiteral("insert into estado (codigo, descricao, icmsvenda) values ('SP','SÃO PAULO',18),"
                           "('MG','MINAS GERAIS',18),('BA','BAHIA',19)"));
        sql(QStringLiteral("update estoque set CobrarIcms='T', tributaria='000', icms=18 where codigo='P1'"));
        // The authority of each issuer's state is the stand-in.
        ArquivoIni ini(ArquivoConfiguracaoFiscal());
        for (const char* uf : {"SP", "MG"})
            for (ServicoNfe sv : {ServicoNfe::Status, ServicoNfe::Autorizacao, ServicoNfe::Consulta, ServicoNfe::Evento})
                ini.escreve(QStringLiteral("WebServices"), ChaveEnderecoServico(QStringLiteral("NFe"), QLatin1String(uf), 2, sv),
                            sefaz_->url());
        ASSERT_TRUE(ini.grava());
        EsqueceConexaoNfce();
    }
    // The company, its city and the screen's issuer in the state.
    void empresaEm(const char* uf) {
        const Cidade& c = CidadeDe(uf);
        sql(QStringLiteral("update empresa set siglaestado='%1'").arg(QLatin1String(uf)));
        tela_.emitUF = QLatin1String(uf);
        tela_.emitCodCidade = QLatin1String(c.codigo);
        tela_.emitCidade = QLatin1String(c.nome);
    }
    // The sale's customer, a company that pays ICMS, in the state.
    void clienteEm(const char* uf) {
        const Cidade& c = CidadeDe(uf);
        sql(QStringLiteral("delete from cliente where fantasia='CONSUMIDOR'"));
        sql(QStringLiteral("insert into cliente (fantasia, nome, cgc, InscricaoEstadual, contribuinte, Estado, uf) values "
                           "('CONSUMIDOR','CLIENTE TESTE LTDA','11.222.333/0001-81','12345678','T','%1','%2')")
                .arg(QString::fromUtf8(c.estado), QLatin1String(uf)));
        tela_.clienteUf = QLatin1String(uf);
        tela_.clienteCodigoCidade = QLatin1String(c.codigo);
        tela_.clienteCidade = QLatin1String(c.nome);
    }
    // The line's ICMS as the sales screen sets it when the product is chosen.
    void icmsDaLinha() {
        Consulta l(&proceda().ZelvarRede);
        ASSERT_TRUE(AbreSql(l, proceda().ZelvarRede,
                            QStringLiteral("select * from vendadet where numero=") + Aspas(tela_.numeroDocumento)));
        l.edita();
        DefinirIcmsCliente(QStringLiteral("LOJA"), QStringLiteral("P1"), true, true, l, QStringLiteral("Venda"),
                           QStringLiteral("CONSUMIDOR"));
        ASSERT_TRUE(l.grava());
    }
};

TEST_F(IcmsInterestadual, TheCustomersStateGivesTheLineItsRateAndTheSignedNoteCarriesIt) {
    struct Caso {
        const char* nome;
        const char* empresa;
        const char* cliente;
        const char* sittrib;   // the product's tax code: its first digit is the goods' origin
        double produto;        // the product's own rate
        bool opcao;            // the company's option
        const char* cfop;
        const char* aliquota;  // pICMS of the signed note
    };
    const Caso casos[] = {
        {"São Paulo to Minas Gerais", "SP", "MG", "000", 18, true, "6102", "12.0000"},
        {"São Paulo to Bahia", "SP", "BA", "000", 18, true, "6102", "7.0000"},
        {"Minas Gerais to São Paulo", "MG", "SP", "000", 18, true, "6102", "12.0000"},
        {"Bahia to São Paulo", "BA", "SP", "000", 18, true, "6102", "12.0000"},
        {"foreign goods, São Paulo to Minas Gerais", "SP", "MG", "100", 18, true, "6102", "4.0000"},
        {"foreign goods, São Paulo to Bahia", "SP", "BA", "200", 18, true, "6102", "4.0000"},
        {"inside São Paulo, a product without its own rate: the state's", "SP", "SP", "000", 0, true, "5102", "18.0000"},
        {"inside Bahia, the product's own rate", "BA", "BA", "000", 17, true, "5102", "17.0000"},
        {"the option off: the product's rate stays", "SP", "MG", "000", 18, false, "6102", "18.0000"},
    };
    sql(QStringLiteral("insert into natureza (codigo, descricao) values ('5102','VENDA DE MERCADORIA')"));
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novaVenda(QStringLiteral("VN-0000040%1/26").arg(++n));
        sql(QStringLiteral("update empresa set icmsvendaestadocliente='%1'").arg(c.opcao ? QStringLiteral("T") : QStringLiteral("F")));
        sql(QStringLiteral("update estoque set tributaria='%1', icms=%2 where codigo='P1'")
                .arg(QLatin1String(c.sittrib), QString::number(c.produto)));
        sql(QStringLiteral("update vendadet set sittrib='%1', icms=0, natureza='%2' where numero='%3'")
                .arg(QLatin1String(c.sittrib), QLatin1String(c.cfop), tela_.numeroDocumento));
        empresaEm(c.empresa);
        clienteEm(c.cliente);
        tela_.cfop = QLatin1String(c.cfop);
        respostas_.pedidos.clear();
        icmsDaLinha();
        EXPECT_TRUE(respostas_.pedidos.isEmpty()) << mensagens().toStdString();
        ASSERT_TRUE(EmitirNfe(tela_)) << mensagens().toStdString();
        const QByteArray xml = danfeNfe(QStringLiteral("xmlx")).toUtf8();
        const QByteArray orig = "<orig>" + QByteArray(c.sittrib).left(1) + "</orig><CST>00</CST>";
        EXPECT_TRUE(xml.contains(orig)) << xml.toStdString();
        EXPECT_TRUE(xml.contains("<pICMS>" + QByteArray(c.aliquota) + "</pICMS>")) << xml.toStdString();
        EXPECT_EQ(XmllintNfe(xml), QString());
        EXPECT_EQ(Xmlsec1Nfe(xml), QString());
    }
    confereRequisicoes();
}

}  // namespace icms_interestadual_teste
