// What makes an authority take an NFC-e the day it is first issued: the
// notes sent (and the offline ones kept) pass the official schema, the
// signature check of xmlsec1 and the authority's content rules; what would
// be refused once built is refused before the movement spends a number,
// and a number spent on a refusal is told.
#include "fiscal/AmbienteNfce.h"

#include "core/Globais.h"
#include "core/PastasFiscais.h"
#include "fiscal/ConfiguracaoTelaFiscal.h"
#include "fiscal/NotaFiscal.h"
#include "platform/fiscaldoc/ChaveAcesso.h"
#include "support/ConferenciaNotaTeste.h"
#include "support/RegrasAutoridadeTeste.h"

#include <QRegularExpression>

using namespace fiscal;

namespace nfce_teste {

namespace {

class AceitacaoNfce : public AmbienteNfce {
protected:
    QList<QByteArray> enviadas() const {
        QList<QByteArray> l;
        for (const auto& r : sefaz_->requisicoes())
            if (r.mensagem == u"enviNFe") l << r.xml;
        return l;
    }
    static QString Etiqueta(const QByteArray& xml, const char* nome) {
        return QRegularExpression(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(nome)))
            .match(QString::fromUtf8(xml))
            .captured(1);
    }
    // The note passes everything an authority and the layouts' tools check.
    void confereFora(const QByteArray& xml) {
        EXPECT_EQ(XmllintNfe(xml), QString());
        EXPECT_EQ(Xmlsec1Nfe(xml), QString());
        const RejeicaoAutoridadeTeste r = ConfereRegrasNota(xml);
        EXPECT_TRUE(r.aceita()) << r.cStat << ' ' << r.motivo.toStdString();
    }
    void offline() {
        tela_.formaEmissao = int(FormasEmissao().indexOf(QStringLiteral("teOffLine")));
        tela_.motivoContingencia = QStringLiteral("Sem acesso a internet");
        tela_.dataHoraContingencia = QDateTime::currentDateTime().addSecs(-300).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
};

}  // namespace

// Online and offline: the key's numeric code is drawn (never the number),
// the authority authorises the online note, and the offline one kept for
// later passes the schema, the signature, the QR code's offline hash and the
// contingency fields.
TEST_F(AceitacaoNfce, NotasOnlineEOfflineComoAAutoridadeAceita) {
    ASSERT_TRUE(EmitirNfce(tela_)) << mensagens().toStdString();
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
    ASSERT_EQ(enviadas().size(), 1);
    const QByteArray enviada = enviadas().first();
    const QString cNF = Etiqueta(enviada, "cNF"), nNF = Etiqueta(enviada, "nNF");
    EXPECT_EQ(nNF, QStringLiteral("1"));
    EXPECT_TRUE(CodigoNumericoValido(cNF.toLongLong(), nNF.toLongLong())) << cNF.toStdString();
    EXPECT_EQ(danfe(QStringLiteral("danfe")).mid(35, 8), cNF) << "the key holds the code sent";
    confereFora(enviada);
    confereFora(danfe(QStringLiteral("xmlx")).toUtf8());

    venda(QStringLiteral("VN-00000002/26"));
    offline();
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    responde(QStringLiteral("deseja sair da contingência?"), QStringLiteral("NAO"));
    ASSERT_TRUE(EmitirNfce(tela_)) << mensagens().toStdString();
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("NFCEOFFLINE"));
    const QByteArray guardada = danfe(QStringLiteral("xmlx")).toUtf8();
    EXPECT_EQ(Etiqueta(guardada, "tpEmis"), QStringLiteral("9"));
    EXPECT_NE(Etiqueta(guardada, "cNF").toLongLong(), Etiqueta(guardada, "nNF").toLongLong());
    confereFora(guardada);
    EXPECT_EQ(enviadas().size(), 1) << "nothing sent offline";
}

// A note refused and sent again goes out under the same key: its code is
// kept with the note, not drawn anew.
TEST_F(AceitacaoNfce, NotaReenviadaGuardaOCodigo) {
    sefaz_->lembraAutorizadas(true);
    RespostaRoteiro recusada;
    recusada.cStat = 104;
    recusada.cStatProtocolo = 999;
    recusada.xMotivo = QStringLiteral("Rejeicao: Erro nao catalogado");
    sefaz_->roteiro(QStringLiteral("enviNFe"), recusada);
    (void)EmitirNfce(tela_);  // judged by the record it leaves pending
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Pendente Autorização"));
    ASSERT_TRUE(EmitirNfce(tela_)) << mensagens().toStdString();
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"));
    const QList<QByteArray> l = enviadas();
    ASSERT_EQ(l.size(), 2);
    const auto chave = [](const QByteArray& x) { return QRegularExpression(QStringLiteral("Id=\"NFe(\\d{44})\"")).match(QString::fromUtf8(x)).captured(1); };
    EXPECT_EQ(chave(l[0]), chave(l[1]));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QStringLiteral("000001"));
}

// Whatever the built note would be refused for is refused before the
// movement takes a number: nothing numbered, nothing sent, and the user is
// taken where it is fixed.
TEST_F(AceitacaoNfce, RecusasConhecidasVemAntesDoNumero) {
    int abriuAutorizados = 0, abriuResponsavel = 0;
    ServicosNfce.abreConfiguracaoAutorizados = [&] { ++abriuAutorizados; };
    ServicosNfce.abreConfiguracaoResponsavel = [&] { ++abriuResponsavel; };
    const struct {
        const char* caso;
        std::function<void(TelaNfce&)> muda;
        AcaoNfce acao;
        const char* mensagem;
    } casos[] = {
        {"no reader allowed to download the XML", [](TelaNfce& t) { t.autorizadosXml.clear(); }, AcaoNfce::Emitir,
         "Deve ser identificado por CNPJ ou CPF uma entidade que poderá realizar o download do XML!"},
        {"a line's CFOP 0", [this](TelaNfce&) { sql(QStringLiteral("update vendadet set natureza='0'")); }, AcaoNfce::Emitir,
         "está com o CFOP [0], que não existe"},
        {"offline without its reason",
         [this](TelaNfce& t) {
             offline();  // on the record given, the fixture's own
             t.motivoContingencia.clear();
         },
         AcaoNfce::Emitir, "para contingência é necessário preencher o motivo, data e hora"},
        {"a state that requires the technical responsible", [](TelaNfce& t) { t.emitUF = QStringLiteral("PR"); },
         AcaoNfce::Emitir, "exige na nota o responsável técnico do sistema"},
        {"a complementary NFC-e", [](TelaNfce& t) { t.nota = NotaNfce::Complementar; }, AcaoNfce::Complementar,
         "a secretaria não autoriza NFC-e complementar"},
        {"a line without its tax code", [this](TelaNfce&) { sql(QStringLiteral("update vendadet set sittrib=null")); },
         AcaoNfce::Emitir, "ele está sem o código tributário"},
        {"a discount on a line and on the total",
         [this](TelaNfce&) {
             sql(QStringLiteral("update venda set descontototal=5"));
             sql(QStringLiteral("update vendadet set vldesconto=1"));
         },
         AcaoNfce::Emitir, "nao pode ser lançado nas 2 situações"},
        {"a line without CFOP where the CFOP is required",
         [this](TelaNfce&) {
             sql(QStringLiteral("insert into cfblob (nome, status) values ('cfopobrigatorionositens','T')"));
         },
         AcaoNfce::Emitir, "informe CFOP do item"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        sql(QStringLiteral("update vendadet set natureza=null, sittrib='0102', vldesconto=0"));
        sql(QStringLiteral("update venda set descontototal=0"));
        sql(QStringLiteral("delete from cfblob where nome='cfopobrigatorionositens'"));
        tela_ = TelaPadrao(tela_.numeroDocumento, tela_.arquivo, tela_.recno);
        respostas_.pedidos.clear();
        c.muda(tela_);
        EXPECT_FALSE(EmitirNfce(tela_, c.acao));
        EXPECT_TRUE(respostas_.algumContem(QString::fromUtf8(c.mensagem))) << mensagens().toStdString();
        EXPECT_FALSE(respostas_.algumContem(QStringLiteral("ficou reservada"))) << "no number was spent";
        EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
        EXPECT_TRUE(tela_.numeroNF.isEmpty());
    }
    EXPECT_EQ(abriuAutorizados, 1);
    EXPECT_EQ(abriuResponsavel, 1);
    EXPECT_EQ(enviadas().size(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from danfe")), QStringLiteral("0"));
}

// A number taken and the note then not issued: the user is told the number
// stays with the movement, and the next attempt issues under it.
TEST_F(AceitacaoNfce, NumeroTomadoSemNotaEAvisado) {
    offline();
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("NAO"));
    EXPECT_FALSE(EmitirNfce(tela_));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QStringLiteral("000001"));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("a NFC-e número 000001 ficou reservada para o movimento ") +
                                       tela_.numeroDocumento))
        << mensagens().toStdString();
    respostas_.roteiro.clear();
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    responde(QStringLiteral("deseja sair da contingência?"), QStringLiteral("NAO"));
    ASSERT_TRUE(EmitirNfce(tela_)) << mensagens().toStdString();
    EXPECT_EQ(danfe(QStringLiteral("notafiscal")), QStringLiteral("00000001"));
}

// The authority out of reach: the program proposes the offline mode with its
// reason and start, once; a first attempt stopped after that goes offline at
// the next one, from the same screen, without asking again or refusing for
// a reason it set itself.
TEST_F(AceitacaoNfce, ContingenciaPropostaSegueNaTentativaSeguinte) {
    sefaz_->para();
    NotaFiscal nota(TelaFiscal::Nfce);
    PreencheNota(nota, tela_);
    nota.ganchos.imprimir = [](const nfe::Documento&, const NotaComponente&, const QString&) { return true; };
    responde(QStringLiteral("deseja entrar em contingência?"), QStringLiteral("SIM"));
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("NAO"));
    EXPECT_FALSE(EmitirNfce(nota, AcaoNfce::Emitir));
    respostas_.roteiro.clear();
    respostas_.pedidos.clear();
    responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
    ASSERT_TRUE(EmitirNfce(nota, AcaoNfce::Emitir)) << mensagens().toStdString();
    EXPECT_FALSE(respostas_.algumContem(QStringLiteral("deseja entrar em contingência?")));
    EXPECT_FALSE(respostas_.algumContem(QStringLiteral("necessário preencher o motivo")));
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("NFCEOFFLINE"));
    const QByteArray xml = danfe(QStringLiteral("xmlx")).toUtf8();
    EXPECT_EQ(Etiqueta(xml, "xJust"), QStringLiteral("Sem acesso a internet"));
    confereFora(xml);
}

// Neither the send nor the consultation reached the authority: both
// failures are logged, the user is told, the record waits.
TEST_F(AceitacaoNfce, ConsultaQueFalhaDepoisDoEnvioERegistrada) {
    RespostaRoteiro cai;
    cai.derruba = true;
    sefaz_->roteiro(QStringLiteral("enviNFe"), cai);
    sefaz_->roteiro(QStringLiteral("consSitNFe"), cai);
    EXPECT_FALSE(EmitirNfce(tela_));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ") + TabelaLog +
                    QStringLiteral(" where operacao='NFC - Erro' and detalhe like '%Erro ao tentar consultar: %'")),
              QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ") + TabelaLog +
                    QStringLiteral(" where operacao='NFC - Erro' and detalhe like '%Erro ao tentar gerar nota: %'")),
              QStringLiteral("1"));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("aconteceu erro(s) na tentativa de gerar a nota")));
    EXPECT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Pendente Autorização"));
}

// The program's technical responsible goes with every note once the
// settings name it; a state that requires it takes the note then.
TEST_F(AceitacaoNfce, ResponsavelTecnicoEnviadoQuandoPreenchido) {
    ConfiguracaoFiscal c = LerConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA"));
    c.respTecCnpj = QStringLiteral("11.222.333/0001-81");
    c.respTecContato = QStringLiteral("Suporte Zelvar");
    c.respTecEmail = QStringLiteral("suporte@zelvar.com.br");
    c.respTecFone = QStringLiteral("(41) 3333-4444");
    ASSERT_TRUE(GravarConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA"), c));
    EsqueceConexaoNfce();
    ASSERT_TRUE(EmitirNfce(tela_)) << mensagens().toStdString();
    ASSERT_EQ(enviadas().size(), 1);
    EXPECT_TRUE(enviadas().first().contains("<infRespTec><CNPJ>11222333000181</CNPJ><xContato>Suporte Zelvar</xContato>"
                                            "<email>suporte@zelvar.com.br</email><fone>4133334444</fone></infRespTec>"));
    RegrasAutoridadeTeste todas;
    todas.ufsResponsavelTecnico << QStringLiteral("BA");
    EXPECT_TRUE(ConfereRegrasNota(enviadas().first(), todas).aceita());
    confereFora(enviadas().first());
    EXPECT_FALSE(PendenciasConfiguracaoNfce(QStringLiteral("LOJA")).contains(QStringLiteral("responsável técnico")));

    // Filled in part: named by the readiness check and refused before a number.
    c.respTecEmail.clear();
    ASSERT_TRUE(GravarConfiguracao(TelaFiscal::Nfce, QStringLiteral("LOJA"), c));
    EsqueceConexaoNfce();
    EXPECT_TRUE(PendenciasConfiguracaoNfce(QStringLiteral("LOJA")).contains(QStringLiteral("responsável técnico")));
    venda(QStringLiteral("VN-00000002/26"));
    EXPECT_FALSE(EmitirNfce(tela_));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("o responsável técnico da configuração está incompleto")));
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString());
}

}  // namespace nfce_teste
