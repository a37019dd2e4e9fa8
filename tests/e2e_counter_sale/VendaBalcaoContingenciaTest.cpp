// A shop's day with the tax authority out of reach, through the real
// program's windows: a counter sale's NFC-e goes offline, then the NF-e of a
// second sale asks which contingency the state allows and goes in FS-DA.
// Each note keeps its own emission form, carries the product's ICMS, every
// XML passes the official schema and its signature verifies with xmlsec1,
// and each number has one record.
#include "AmbienteVendaBalcao.h"
#include "support/CapturaTela.h"
#include "support/ConferenciaNotaTeste.h"

#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/telas/NFCe.h"
#include "fiscal/telas/NFCeEscolhaContingencia.h"
#include "movement/telas/EstMov.h"
#include "platform/db/Consulta.h"
#include "platform/sys/ArquivoIni.h"
#include "platform/ui/ImageGen.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

class VendaBalcaoContingencia : public AmbienteVendaBalcao {
protected:
    void SetUp() override {
        AmbienteVendaBalcao::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The address tables the installation brings: Bahia's virtual contingency is SVC-RS.
        ASSERT_TRUE(QFile::link(QStringLiteral(ZELVAR_SOURCE_DIR "/resources/fiscal-webservices"),
                                pasta->caminho(QStringLiteral("WebServices"))));
        // The hand run's product: ICMS 18 %, CST 000 and its switch "Cobrar
        // ICMS" on, a company of the normal regime.
        sql(QStringLiteral("insert into tributo (empresa,codigo,reducao,icms) values ('%1','000',0,18)").arg(empresa));
        sql(QStringLiteral("update estoque set tributaria='000', icms=18, CobrarIcms='T' where codigo='%1'").arg(codigoA));
        ArquivoIni ini(fiscal::ArquivoConfiguracaoFiscal());
        ini.escreve(empresa, QStringLiteral("crt"), QStringLiteral("3"));
        ASSERT_TRUE(ini.grava());
        // The NF-e's customer, with the register the NF-e needs.
        sql(QStringLiteral("insert into cliente (fantasia, nome, empresa, ativo, limitecredito, cpf, endereco, numero, bairro, "
                           "cidade, uf, cep, pais) values ('CLIENTE NFE', 'CLIENTE NFE DA SILVA', '%1', 'S', 0, "
                           "'529.982.247-25', 'AVENIDA SETE', '10', 'CENTRO', 'SALVADOR', 'BA', '40000-000', 'BRASIL')")
                .arg(empresa));
        // The cashier also issues NF-e.
        sql(QStringLiteral("update vensenblob set status='T' where lower(nome)='notaeletronicaemitir'"));
    }
    bool cabecalho(TEstoqueSaida* tela, const QString& cliente) {
        tela->IncluirClick();
        Consulta& v = tela->dados().Venda;
        tenta([&] { v.campo(u"cliente").defineTexto(cliente); });
        tenta([&] { v.campo(u"natureza").defineTexto(QStringLiteral("5102")); });
        entraNaGrade(tela->DbgVendaDetalhe);
        EXPECT_EQ(v.estado(), EstadoConsulta::Navegacao) << mensagens().toStdString();
        return v.estado() == EstadoConsulta::Navegacao;
    }
    QString nota(const QString& numero, const QString& coluna) {
        return valor(QStringLiteral("select %1 from danfe where numero='%2'").arg(coluna, numero));
    }
};

}  // namespace

TEST_F(VendaBalcaoContingencia, CounterSaleOfflineThenTheNfeOfTheNextSaleInTheContingencyItsStateAllows) {
    entra();
    TEstoqueSaida* tela = abreMovimento();
    ASSERT_NE(tela, nullptr);

    // ---- a counter sale, its NFC-e with the authority out of reach: offline ----------------------
    ASSERT_TRUE(cabecalho(tela, QStringLiteral("CLIENTE TESTE")));
    ASSERT_TRUE(linha(*tela->dados().DetalheAtivo, codigoA, QStringLiteral("2"))) << mensagens().toStdString();
    ASSERT_TRUE(paga(tela)) << mensagens().toStdString();
    const QString balcao = tela->dados().Venda.campo(u"Numero").comoTexto();
    sefaz->para();
    responde(QStringLiteral("deseja entrar em contingência?"), QStringLiteral("SIM"));
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    int impressas = 0;
    bool emitiu = false;
    QuandoModal(
        [&](QWidget* janela) {
            emitiu = true;
            auto* nfce = qobject_cast<TNotaFiscalEletronicaConsumidor*>(janela);
            imprimePrevias(&impressas, 2);
            nfce->botao(QStringLiteral("btnCriarEnviar"))->click();
            nfce->close();
        },
        "TNotaFiscalEletronicaConsumidor");
    tela->BtNfcClick();
    ASSERT_TRUE(emitiu);
    ASSERT_EQ(nota(balcao, QStringLiteral("autorizacao")), QStringLiteral("NFCEOFFLINE")) << mensagens().toStdString();
    const QByteArray nfce = nota(balcao, QStringLiteral("xmlx")).toUtf8();
    EXPECT_TRUE(nfce.contains("<tpEmis>9</tpEmis>"));
    // The product's ICMS, 18 % of the line's 2 × 10,00, on the line and in the totals.
    EXPECT_TRUE(nfce.contains("<CST>00</CST>") && nfce.contains("<vBC>20.00</vBC><pICMS>18.0000</pICMS><vICMS>3.60</vICMS>"))
        << nfce.toStdString();
    EXPECT_TRUE(nfce.contains("<ICMSTot><vBC>20.00</vBC><vICMS>3.60</vICMS>")) << nfce.toStdString();
    EXPECT_EQ(XmllintNfe(nfce), QString());
    EXPECT_EQ(Xmlsec1Nfe(nfce), QString());

    // ---- the next sale's NF-e, the authority still out of reach -----------------------------------
    ASSERT_TRUE(cabecalho(tela, QStringLiteral("CLIENTE NFE")));
    ASSERT_TRUE(linha(*tela->dados().DetalheAtivo, codigoA, QStringLiteral("1"))) << mensagens().toStdString();
    ASSERT_TRUE(paga(tela)) << mensagens().toStdString();
    const QString segunda = tela->dados().Venda.campo(u"Numero").comoTexto();
    respostas.pedidos.clear();
    // The line takes the sale's nature of operation, as the person answers.
    responde(QStringLiteral("Deseja usar o CFOP do movimento"), QStringLiteral("SIM"));
    QString formaNaTela;
    QStringList opcoes;
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<TEscolhaContingencia*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        vigia.stop();
        for (const QRadioButton* r : d->RdFormas) opcoes << r->text();
        for (QRadioButton* r : d->RdFormas)
            if (r->objectName() == u"RdForma4") r->click();
        d->BtEmitir->click();
    });
    bool abriuNfe = false;
    const QString danfePdf = pasta->caminho(QStringLiteral("danfe-fsda.pdf"));
    QuandoModal(
        [&](QWidget* janela) {
            auto* nfe = qobject_cast<TNotaFiscalEletronicaConsumidor*>(janela);
            abriuNfe = true;
            nfe->destinoPdf = danfePdf;
            formaNaTela = nfe->findChild<QComboBox*>(QStringLiteral("cbFormaEmissao"))->currentText();
            vigia.start();
            nfe->botao(QStringLiteral("btnCriarEnviar"))->click();
            nfe->close();
        },
        "TNotaFiscalEletronicaConsumidor");
    tela->BtNfeClick();
    ASSERT_TRUE(abriuNfe) << mensagens().toStdString();
    // The NFC-e's offline contingency is not the NF-e's: it starts normal,
    // and the question offers what Bahia allows.
    EXPECT_EQ(formaNaTela, QStringLiteral("Normal"));
    EXPECT_FALSE(respostas.algumContem(QStringLiteral("Modo NFC-e offline existe apenas para NFC-e!"))) << mensagens().toStdString();
    EXPECT_EQ(opcoes, (QStringList{QStringLiteral("Contingência SVC-RS"), QStringLiteral("Contingência FS-DA")}))
        << mensagens().toStdString();
    ASSERT_EQ(valor(QStringLiteral("select count(*) from danfe where numero='%1'").arg(segunda)), QStringLiteral("1"))
        << "one record for the number\n" << mensagens().toStdString();
    EXPECT_EQ(nota(segunda, QStringLiteral("autorizacao")), QStringLiteral("FSDA")) << mensagens().toStdString();
    EXPECT_EQ(nota(segunda, QStringLiteral("tiponfcnfe")), QStringLiteral("NFE"));
    const QString chave = nota(segunda, QStringLiteral("danfe")).left(44);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(20, 2), QStringLiteral("55"));
    EXPECT_EQ(chave.mid(34, 1), QStringLiteral("5")) << "FS-DA in the key";
    const QByteArray nfe = nota(segunda, QStringLiteral("xmlx")).toUtf8();
    // 18 % of the line's 1 × 10,00.
    EXPECT_TRUE(nfe.contains("<CST>00</CST>") && nfe.contains("<vBC>10.00</vBC><pICMS>18.0000</pICMS><vICMS>1.80</vICMS>"))
        << nfe.toStdString();
    EXPECT_TRUE(nfe.contains("<ICMSTot><vBC>10.00</vBC><vICMS>1.80</vICMS>")) << nfe.toStdString();
    EXPECT_EQ(XmllintNfe(nfe), QString());
    EXPECT_EQ(Xmlsec1Nfe(nfe), QString());
    EXPECT_TRUE(nfe.contains("<xJust>Sem comunicação com a SEFAZ autorizadora</xJust>"));
    EXPECT_TRUE(nfe.contains("<dhCont>"));
    // The FS-DA copy under the note's own key, the DANFE with the legend.
    EXPECT_TRUE(QFileInfo::exists(pasta->caminho(QStringLiteral("nfe/fsda/") + chave + QStringLiteral("-nfe.xml"))));
    EXPECT_TRUE(TextoPdf(danfePdf).simplified().contains(
        QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos")));

    // Each screen keeps its own: the NFC-e offline, the NF-e in FS-DA.
    EXPECT_EQ(fiscal::FormasEmissao().value(fiscal::LerConfiguracao(fiscal::TelaFiscal::Nfce, empresa).formaEmissao),
              QStringLiteral("teOffLine"));
    EXPECT_EQ(fiscal::FormasEmissao().value(fiscal::LerConfiguracao(fiscal::TelaFiscal::Nfe, empresa).formaEmissao),
              QStringLiteral("teFSDA"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe")), QStringLiteral("2")) << "one record each";
}
