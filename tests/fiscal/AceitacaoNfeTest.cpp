// What makes an authority take an NF-e: the note goes to the service of its
// emission form (the state's, or the state's own virtual contingency
// service), in the state and environment the settings keep for the issuer,
// with the technical responsible; the voiding uses the NF-e's own settings;
// a rejection is told as the NF-e screen tells it.
#include "fiscal/AmbienteNfe.h"

#include "core/Globais.h"
#include "fiscal/GravacaoDanfe.h"
#include "fiscal/InutilizacaoNfce.h"
#include "support/ConferenciaNotaTeste.h"
#include "support/RegrasAutoridadeTeste.h"

#include <QFile>
#include <QRegularExpression>

using namespace fiscal;

namespace nfe_teste {

namespace {

class AceitacaoNfe : public AmbienteNfe {
protected:
    void confereFora(const QByteArray& xml, const RegrasAutoridadeTeste& regras = {}) {
        EXPECT_EQ(XmllintNfe(xml), QString());
        EXPECT_EQ(Xmlsec1Nfe(xml), QString());
        const RejeicaoAutoridadeTeste r = ConfereRegrasNota(xml, regras);
        EXPECT_TRUE(r.aceita()) << r.cStat << ' ' << r.motivo.toStdString();
    }
};

}  // namespace

// An NF-e in SVC contingency reaches the virtual contingency service that
// serves its issuer's state (Bahia's SVC-RS, Minas Gerais' SVC-AN), never
// the state's own, and is recorded with its word.
TEST_F(AceitacaoNfe, SvcVaiAoServicoDeContingenciaDoEstado) {
    ASSERT_TRUE(QFile::link(QStringLiteral(ZELVAR_SOURCE_DIR "/resources/fiscal-webservices"),
                            pasta_->caminho(QStringLiteral("WebServices"))));
    const struct {
        const char *uf, *municipio, *forma, *servico;
        int tpEmis;
    } casos[] = {
        {"BA", "2927408", "teSVCRS", "SVCRS", 7},
        {"MG", "3106200", "teSVCAN", "SVCAN", 6},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.servico);
        if (n++) novaVenda(QStringLiteral("VN-%1/26").arg(n, 8, 10, QLatin1Char('0')));
        sql(QStringLiteral("update empresa set siglaestado='%1'").arg(QLatin1String(c.uf)));
        tela_.emitUF = QString::fromLatin1(c.uf);
        tela_.emitCodCidade = QString::fromLatin1(c.municipio);
        AutoridadeFiscalTeste svc;
        ASSERT_TRUE(svc.ativo());
        RegrasAutoridadeTeste regras;
        regras.contingencia = c.tpEmis;
        svc.defineRegras(regras);
        ArquivoIni ini(ArquivoConfiguracaoFiscal());
        for (ServicoNfe s : {ServicoNfe::Status, ServicoNfe::Autorizacao, ServicoNfe::Consulta, ServicoNfe::Evento})
            ini.escreve(QStringLiteral("WebServices"),
                        ChaveEnderecoServico(QStringLiteral("NFe"), QString::fromLatin1(c.servico), 2, s), svc.url());
        ASSERT_TRUE(ini.grava());
        EsqueceConexaoNfce();
        const int doEstado = pedidosDe(QStringLiteral("enviNFe"));
        contingencia(int(FormasEmissao().indexOf(QString::fromLatin1(c.forma))));
        if (!EmitirNfe(tela_)) {
            ADD_FAILURE() << mensagens().toStdString();
            continue;
        }
        EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QString::fromLatin1(c.servico));
        EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), doEstado) << "nothing to the state's own service";
        QByteArray enviada;
        for (const auto& r : svc.requisicoes())
            if (r.mensagem == u"enviNFe") enviada = r.xml;
        if (enviada.isEmpty()) {
            ADD_FAILURE() << "nothing sent to " << c.servico;
            continue;
        }
        EXPECT_TRUE(enviada.contains(QStringLiteral("<tpEmis>%1</tpEmis>").arg(c.tpEmis).toUtf8()));
        EXPECT_TRUE(enviada.contains(QStringLiteral("<UF>%1</UF>").arg(QLatin1String(c.uf)).toUtf8()));
        EXPECT_EQ(danfeNfe(QStringLiteral("danfe")).mid(34, 1), QString::number(c.tpEmis)) << "the form in the key";
        confereFora(enviada, regras);
    }
}

// The settings of the NF-e name the issuer's state, never an assumed one;
// a workstation nobody set up issues in homologation.
TEST_F(AceitacaoNfe, EstadoDoEmitenteEHomologacaoAteEscolherem) {
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    ini.removeChave(QStringLiteral("LOJA"), QStringLiteral("UF"));
    ini.removeChave(QStringLiteral("LOJA"), QStringLiteral("Ambiente"));
    ASSERT_TRUE(ini.grava());
    sql(QStringLiteral("update empresa set siglaestado='SC'"));
    const ConfiguracaoFiscal c = LerConfiguracao(TelaFiscal::Nfe, QStringLiteral("LOJA"));
    EXPECT_EQ(c.uf, QStringLiteral("SC"));
    EXPECT_EQ(c.tpAmb(), 2) << "homologation";
    // A file that kept another state (a save of the old default) no longer sends there.
    ini.escreve(QStringLiteral("LOJA"), QStringLiteral("UF"), QStringLiteral("BA"));
    ASSERT_TRUE(ini.grava());
    EXPECT_EQ(LerConfiguracao(TelaFiscal::Nfe, QStringLiteral("LOJA")).uf, QStringLiteral("SC"));
}

// A shop set up for the NF-e only voids its NF-e numbers with the NF-e's
// certificate and service.
TEST_F(AceitacaoNfe, InutilizacaoDaNfeComAsConfiguracoesDaNfe) {
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    ini.removeChave(QStringLiteral("LOJA"), QStringLiteral("Caminho"));
    ASSERT_TRUE(ini.grava());
    EsqueceConexaoNfce();
    ASSERT_TRUE(LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA")).caminhoCertificado.isEmpty());
    PedidoInutilizacao p;
    p.ano = QDate::currentDate().toString(QStringLiteral("yy"));
    p.modelo = QStringLiteral("55");
    p.inicio = p.fim = QStringLiteral("7");
    p.motivo = QStringLiteral("numero pulado na emissao");
    QByteArray resposta;
    ASSERT_TRUE(InutilizarNumeracao(QStringLiteral("LOJA"), tela_.emitCNPJ, p, resposta)) << mensagens().toStdString();
    EXPECT_TRUE(resposta.contains("<cStat>102</cStat>"));
    ASSERT_EQ(pedidosDe(QStringLiteral("inutNFe")), 1);
    EXPECT_TRUE(sefaz_->requisicoes().last().assinaturaValida);
    EXPECT_TRUE(sefaz_->requisicoes().last().xml.contains("<mod>55</mod>"));
}

// A rejection of the NF-e is the NF-e's: logged under "NFE" and told as an
// "Atenção" message, not the NFC-e's coloured one.
TEST_F(AceitacaoNfe, RejeicaoContadaComoNfe) {
    RespostaRoteiro rejeitada;
    rejeitada.cStat = 104;
    rejeitada.cStatProtocolo = 999;
    rejeitada.xMotivo = QStringLiteral("Rejeicao: Endereco do destinatario invalido");
    sefaz_->roteiro(QStringLiteral("enviNFe"), rejeitada);
    EXPECT_FALSE(EmitirNfe(tela_));
    bool contou = false;
    for (const auto& p : respostas_.pedidos)
        if (p.texto.contains(QStringLiteral("Endereco do destinatario invalido"))) {
            contou = true;
            EXPECT_EQ(p.titulo, QStringLiteral("Atenção"));
            EXPECT_EQ(p.corTexto, 0);
        }
    EXPECT_TRUE(contou) << mensagens().toStdString();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ") + TabelaLog +
                    QStringLiteral(" where operacao='NFE' and detalhe like '%Endereco do destinatario invalido%'")),
              QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ") + TabelaLog +
                    QStringLiteral(" where operacao='NFC' and detalhe like '%Endereco do destinatario invalido%'")),
              QStringLiteral("0"));
}

// What would refuse the built NF-e is refused before the movement takes a
// number; a number taken and the note then stopped is told as kept for the
// movement, and the next attempt issues under it.
TEST_F(AceitacaoNfe, RecusasAntesDoNumeroENumeroTomadoAvisado) {
    const struct {
        const char *caso, *sql, *mensagem;
    } casos[] = {
        {"a product's NCM of five digits", "update estoque set ncm='22030' where codigo='P1'", "tamanho do código NCM"},
        {"a line's CFOP 0", "update vendadet set natureza='0'", "está com o CFOP [0], que não existe"},
        {"a line without its tax code", "update vendadet set sittrib=null", "está sem o código tributário"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        sql(QStringLiteral("update estoque set ncm='22030000' where codigo='P1'"));
        sql(QStringLiteral("update vendadet set natureza='6102', sittrib='000'"));
        respostas_.pedidos.clear();
        sql(QString::fromUtf8(c.sql));
        EXPECT_FALSE(EmitirNfe(tela_));
        EXPECT_TRUE(respostas_.algumContem(QString::fromUtf8(c.mensagem))) << mensagens().toStdString();
        EXPECT_FALSE(respostas_.algumContem(QStringLiteral("ficou reservada"))) << "no number was spent";
        EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
    }
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);

    // A line without CFOP, the movement's refused for it: asked before the
    // number, so none is spent.
    sql(QStringLiteral("update estoque set ncm='22030000' where codigo='P1'"));
    sql(QStringLiteral("update vendadet set natureza=null, sittrib='000'"));
    respostas_.pedidos.clear();
    responde(QStringLiteral("Deseja usar o CFOP do movimento"), QStringLiteral("NAO"));
    EXPECT_FALSE(EmitirNfe(tela_));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
    EXPECT_FALSE(respostas_.algumContem(QStringLiteral("ficou reservada"))) << mensagens().toStdString();
    // Accepted, but the note still refused by the schema once numbered (a
    // description outside the layout's alphabet): the number stays, told so.
    respostas_.roteiro.clear();
    responde(QStringLiteral("Deseja usar o CFOP do movimento"), QStringLiteral("SIM"));
    sql(QStringLiteral("update vendadet set detalhada='PRODUTO \u2014 P1'"));
    EXPECT_FALSE(EmitirNfe(tela_));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QStringLiteral("000001"));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("a NF-e número 000001 ficou reservada para o movimento ") +
                                       tela_.numeroDocumento))
        << mensagens().toStdString();
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);
    sql(QStringLiteral("update vendadet set detalhada='PRODUTO P1'"));
    ASSERT_TRUE(EmitirNfe(tela_)) << mensagens().toStdString();
    EXPECT_EQ(danfeNfe(QStringLiteral("notafiscal")), QStringLiteral("00000001"));
    EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
}

// The reason told is the note's or the event's, never the batch's wrapper.
TEST(MotivoDaResposta, OMotivoDaNotaOuDoEventoAntesDoLote) {
    const struct {
        const char* resposta;
        const char* motivo;
    } casos[] = {
        {"<retEnviNFe><cStat>104</cStat><xMotivo>Lote processado</xMotivo><protNFe><infProt><cStat>225</cStat>"
         "<xMotivo>Rejeicao: Falha no Schema</xMotivo></infProt></protNFe></retEnviNFe>",
         "Rejeicao: Falha no Schema"},
        {"<retEnvEvento><cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo><retEvento><infEvento>"
         "<cStat>573</cStat><xMotivo>Rejeicao: Duplicidade de Evento</xMotivo></infEvento></retEvento></retEnvEvento>",
         "Rejeicao: Duplicidade de Evento"},
        {"<retConsStatServ><cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo></retConsStatServ>",
         "Servico em Operacao"},
        {"<retEnviNFe><cStat>225</cStat><xMotivo>Rejeicao: Falha no Schema</xMotivo></retEnviNFe>",
         "Rejeicao: Falha no Schema"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(MotivoDaResposta(QString::fromUtf8(c.resposta)), QString::fromUtf8(c.motivo)) << c.resposta;
}

}  // namespace nfe_teste
