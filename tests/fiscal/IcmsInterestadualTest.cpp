// The ICMS of a sale that leaves the company's state.  A line entered on the
// sales screen for a taxpayer of another state, and with the company's option
// "Lançar ICMS do produto da venda em função do estado do cliente" for anyone
// of another state, takes the interstate rate the law sets for the two states
// and the goods' origin, and the signed NF-e carries it, valid in the
// published layout; inside the state the state's rate stays.  Between
// taxpayers of two states a line at another rate is refused before the note
// takes its number.
#include "fiscal/AmbienteNfe.h"
#include "movement/ImpostosItens.h"
#include "schema/EsquemaClientes.h"
#include "schema/EsquemaEnderecos.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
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
    {"RS", "RIO GRANDE DO SUL", "4314902", "PORTO ALEGRE"},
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
        ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesClientes(), "fornec")));
        // The states' own purchase rates are not the law's between them: a
        // line that took them would be caught.
        sql(QStringLiteral("insert into estado (codigo, descricao, icmsvenda, icmscompra) values ('SP','SÃO PAULO',18,18),"
                           "('MG','MINAS GERAIS',18,18),('BA','BAHIA',19,19),('RS','RIO GRANDE DO SUL',17,17)"));
        sql(QStringLiteral("update estoque set CobrarIcms='T', tributaria='000', icms=18 where codigo='P1'"));
        // The authority of each issuer's state is the stand-in.
        ArquivoIni ini(ArquivoConfiguracaoFiscal());
        for (const char* uf : {"SP", "MG", "RS"})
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
    // The supplier of a return to it, a company that pays ICMS, in the
    // state: the movement's partner and the note's recipient.
    void fornecedorEm(const char* uf) {
        const Cidade& c = CidadeDe(uf);
        sql(QStringLiteral("delete from fornec"));
        sql(QStringLiteral("insert into fornec (fantasia, nome, cgc, InscricaoEstadual, Estado, uf) values "
                           "('FORNECEDOR','FORNECEDOR TESTE LTDA','11.444.777/0001-61','87654321','%1','%2')")
                .arg(QString::fromUtf8(c.estado), QLatin1String(uf)));
        sql(QStringLiteral("update venda set cliente='FORNECEDOR' where numero=") + Aspas(tela_.numeroDocumento));
        tela_.clienteBase = tela_.clienteFantasia = QStringLiteral("FORNECEDOR");
        tela_.clienteCnpj = QStringLiteral("11.444.777/0001-61");
        tela_.clienteRazaoSocial = QStringLiteral("FORNECEDOR TESTE LTDA");
        tela_.clienteInscricao = QStringLiteral("87654321");
        tela_.clienteUf = QLatin1String(uf);
        tela_.clienteCodigoCidade = QLatin1String(c.codigo);
        tela_.clienteCidade = QLatin1String(c.nome);
    }
    // The line's ICMS as the sales screen sets it when the product is chosen.
    void icmsDaLinha(const QString& tipo = QStringLiteral("Venda"), const QString& parceiro = QStringLiteral("CONSUMIDOR")) {
        Consulta l(&proceda().ZelvarRede);
        ASSERT_TRUE(AbreSql(l, proceda().ZelvarRede,
                            QStringLiteral("select * from vendadet where numero=") + Aspas(tela_.numeroDocumento)));
        l.edita();
        DefinirIcmsCliente(QStringLiteral("LOJA"), QStringLiteral("P1"), true, true, l, tipo, parceiro);
        ASSERT_TRUE(l.grava());
    }
    // The movement as a return of the kind and prefix, citing the note it
    // returns (the authority wants it of every return).
    void devolucao(const char* prefixo, const char* tipo) {
        const QString numero = QLatin1String(prefixo) + tela_.numeroDocumento.mid(2);
        for (const char* t : {"venda", "vendadet"})
            sql(QStringLiteral("update %1 set numero='%2' where numero='%3'")
                    .arg(QLatin1String(t), numero, tela_.numeroDocumento));
        sql(QStringLiteral("update venda set tipo='%1' where numero='%2'").arg(QLatin1String(tipo), numero));
        tela_.numeroDocumento = numero;
        tela_.devolucao = true;
        PartesChaveAcesso p;
        p.cUF = 35;
        p.emissao = QDate(2025, 3, 1);
        p.cnpjCpf = QStringLiteral("11222333000181");
        p.serie = 1;
        p.numero = 4711;
        p.codigoNumerico = 40302010;
        sql(QStringLiteral("insert into nfeconhecimento (numero,empresa,tipo,chvacesso) values ('%1','LOJA','NFe','%2')")
                .arg(numero, MontaChaveAcesso(p)));
    }
    QString contadorNfe() { return valor(QStringLiteral("select NumNotaFiscalEletronica from contador")); }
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
        {"the option off, to a taxpayer: still the interstate rate", "SP", "MG", "000", 18, false, "6102", "12.0000"},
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

// Between taxpayers of two states the line takes the law's rate by the pair
// of states and the goods' origin, with the company's option off as it
// ships, on a sale, a customer's return and a return to a supplier.  A return
// repeats the rate of the operation it undoes: the customer's return the
// sale's (from the company's state), the return to a supplier the purchase's
// (from the supplier's), whichever way the goods go back.  Each note is
// issued with that rate, valid in the published layout.
TEST_F(IcmsInterestadual, BetweenTaxpayersTheLineTakesTheRateOfTheStatesAndOriginOnSalesAndReturns) {
    struct Caso {
        const char* nome;
        const char* tipo;     // the kind as the sales screen names it
        const char* prefixo;  // and its movement's prefix and code
        const char* codigo;
        const char* empresa;
        const char* parceiro;
        const char* sittrib;  // the product's tax code: its first digit is the goods' origin
        const char* cfop;
        const char* aliquota;  // pICMS of the signed note
    };
    const Caso casos[] = {
        {"a sale, RS to SP", "Venda", "VN", "1", "RS", "SP", "000", "6102", "12.0000"},
        {"a sale, SP to BA", "Venda", "VN", "1", "SP", "BA", "000", "6102", "7.0000"},
        {"a sale of imported goods, SP to BA", "Venda", "VN", "1", "SP", "BA", "100", "6102", "4.0000"},
        {"a customer's return, the sale SP to MG", "Devolução do Cliente", "DV", "7", "SP", "MG", "000", "2202", "12.0000"},
        {"a customer's return, the sale SP to BA: its 7 %, not BA to SP's 12 %", "Devolução do Cliente", "DV", "7", "SP",
         "BA", "000", "2202", "7.0000"},
        {"a customer's return of imported goods, the sale RS to SP", "Devolução do Cliente", "DV", "7", "RS", "SP", "200",
         "2202", "4.0000"},
        {"a return to a supplier, the purchase SP to RS", "Devolução para Fornecedor", "DF", "8", "RS", "SP", "000", "6202",
         "12.0000"},
        {"a return to a supplier, the purchase SP to BA: its 7 %, not BA to SP's 12 %", "Devolução para Fornecedor", "DF",
         "8", "BA", "SP", "000", "6202", "7.0000"},
        {"a return to a supplier of imported goods, the purchase MG to SP", "Devolução para Fornecedor", "DF", "8", "SP",
         "MG", "300", "6202", "4.0000"},
    };
    sql(QStringLiteral("insert into natureza (codigo, descricao) values ('2202','DEVOLUCAO DE VENDA'),"
                       "('6202','DEVOLUCAO DE COMPRA')"));
    sql(QStringLiteral("update empresa set icmsvendaestadocliente='F'"));
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novaVenda(QStringLiteral("VN-0000050%1/26").arg(++n));
        sql(QStringLiteral("update estoque set tributaria='%1', icms=18 where codigo='P1'").arg(QLatin1String(c.sittrib)));
        sql(QStringLiteral("update vendadet set sittrib='%1', icms=0, natureza='%2' where numero='%3'")
                .arg(QLatin1String(c.sittrib), QLatin1String(c.cfop), tela_.numeroDocumento));
        if (qstrcmp(c.prefixo, "VN") != 0) devolucao(c.prefixo, c.codigo);
        empresaEm(c.empresa);
        const bool fornecedor = qstrcmp(c.prefixo, "DF") == 0;
        if (fornecedor) fornecedorEm(c.parceiro);
        else clienteEm(c.parceiro);
        tela_.cfop = QLatin1String(c.cfop);
        respostas_.pedidos.clear();
        icmsDaLinha(QString::fromUtf8(c.tipo), fornecedor ? QStringLiteral("FORNECEDOR") : QStringLiteral("CONSUMIDOR"));
        EXPECT_TRUE(respostas_.pedidos.isEmpty()) << mensagens().toStdString();
        ASSERT_TRUE(EmitirNfe(tela_)) << mensagens().toStdString();
        const QByteArray xml = danfeNfe(QStringLiteral("xmlx")).toUtf8();
        EXPECT_TRUE(xml.contains("<orig>" + QByteArray(c.sittrib).left(1) + "</orig><CST>00</CST>")) << xml.toStdString();
        EXPECT_TRUE(xml.contains("<pICMS>" + QByteArray(c.aliquota) + "</pICMS>")) << xml.toStdString();
        EXPECT_TRUE(xml.contains(qstrcmp(c.prefixo, "DV") == 0 ? "<tpNF>0</tpNF>" : "<tpNF>1</tpNF>"));
        EXPECT_EQ(XmllintNfe(xml), QString());
        EXPECT_EQ(Xmlsec1Nfe(xml), QString());
    }
    confereRequisicoes();
}

// An interstate NF-e to a taxpayer whose line carries another rate than the
// law's (typed, or worked out before the customer was chosen) is refused
// before the number, naming the item, the states, the rate due and where
// each part of it is set; at the law's 12 %, 7 % and 4 % it is issued, and so
// are lines whose code states no rate of their own or a Simples Nacional
// credit.  The refusals take no number.
TEST_F(IcmsInterestadual, AnInterstateLineToATaxpayerAtAnotherRateIsRefusedBeforeTheNumber) {
    struct Caso {
        const char* nome;
        const char* empresa;
        const char* cliente;
        const char* sittrib;
        double icms;
        const char* devida;  // the rate the refusal names; nullptr: issued
        const char* trecho;  // of the refusal, or of the signed note
    };
    const Caso casos[] = {
        {"18 % where the law gives 12 %", "BA", "SP", "000", 18, "12,00 %", "de BA para SP, origem 0"},
        {"12 % where it gives 7 %", "SP", "BA", "000", 12, "7,00 %", "de SP para BA, origem 0"},
        {"7 % on imported goods, where it gives 4 %", "SP", "BA", "100", 7, "4,00 %", "de SP para BA, origem 1"},
        {"12 %, BA to SP", "BA", "SP", "000", 12, nullptr, "<pICMS>12.0000</pICMS><vICMS>12.00</vICMS>"},
        {"7 %, SP to BA", "SP", "BA", "000", 7, nullptr, "<pICMS>7.0000</pICMS><vICMS>7.00</vICMS>"},
        {"4 %, imported goods, SP to MG", "SP", "MG", "100", 4, nullptr, "<pICMS>4.0000</pICMS><vICMS>4.00</vICMS>"},
        {"a code of ST charged before, its rate stated nowhere", "BA", "SP", "060", 18, nullptr, "<CST>60</CST>"},
        {"a Simples Nacional line: its rate is the buyer's credit", "BA", "SP", "0101", 3.1, nullptr,
         "<pCredSN>3.1000</pCredSN>"},
    };
    const QString contador = contadorNfe();
    int n = 0;
    bool primeira = true;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novaVenda(QStringLiteral("VN-0000060%1/26").arg(++n));
        sql(QStringLiteral("update vendadet set sittrib='%1', icms=%2 where numero='%3'")
                .arg(QLatin1String(c.sittrib), QString::number(c.icms), tela_.numeroDocumento));
        empresaEm(c.empresa);
        clienteEm(c.cliente);
        const bool simples = qstrlen(c.sittrib) == 4;
        sql(QStringLiteral("update empresa set empresasimplesnacional='%1'").arg(simples ? QStringLiteral("T") : QStringLiteral("F")));
        tela_.crt = simples ? QStringLiteral("1") : QStringLiteral("3");
        respostas_.pedidos.clear();
        const int enviadas = pedidosDe(QStringLiteral("enviNFe"));
        const bool emitiu = EmitirNfe(tela_);
        if (c.devida) {
            EXPECT_FALSE(emitiu);
            const QString m = mensagens();
            for (const QString& t :
                 {QStringLiteral("o item [P1]"), QStringLiteral("contribuintes do ICMS de estados diferentes"),
                  QString::fromUtf8(c.trecho), QString::fromUtf8(c.devida),
                  QStringLiteral("coluna Icms do item no movimento"), QStringLiteral("aba \"2 - Fiscal\""),
                  QStringLiteral("\"Lançar ICMS do produto da venda em função do estado do cliente\" (Tabelas Gerais › "
                                 "Empresas, aba \"Fiscal\")")})
                EXPECT_TRUE(m.contains(t)) << t.toStdString() << "\n" << m.toStdString();
            EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
            EXPECT_EQ(contadorNfe(), contador) << "no number taken";
            EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), enviadas);
        } else {
            ASSERT_TRUE(emitiu) << mensagens().toStdString();
            if (primeira) EXPECT_EQ(tela_.numeroNF, QStringLiteral("000001")) << "the refusals took no number";
            primeira = false;
            const QByteArray xml = danfeNfe(QStringLiteral("xmlx")).toUtf8();
            EXPECT_TRUE(xml.contains(c.trecho)) << xml.toStdString();
            EXPECT_EQ(XmllintNfe(xml), QString());
        }
    }
    confereRequisicoes();
}

}  // namespace icms_interestadual_teste
