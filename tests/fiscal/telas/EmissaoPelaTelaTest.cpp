// The invoice screens driven by their widgets against the tax-authority
// stand-in: what is corrected on the data pages reaches the note, the status
// line tells what the web services are doing, the letter, complementary and
// preview buttons lead where the user expects, and the NF-e settings keep the
// issuer's state.
#include "fiscal/AmbienteNfe.h"

#include "core/Globais.h"
#include "fiscal/InutilizacaoNfce.h"
#include "fiscal/RegistroNfce.h"
#include "fiscal/telas/NFCe.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/Consulta.h"
#include "platform/ui/ImageGen.h"
#include "registry/EmpresasGrupo.h"
#include "support/ConferenciaNotaTeste.h"
#include "support/CapturaTela.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>
#include <memory>

using namespace fiscal;

namespace nfe_teste {

namespace {

class EmissaoPelaTela : public AmbienteNfe {
protected:
    void TearDown() override {
        // A screen takes its own windows along when deleted: guarded pointers.
        QList<QPointer<TNotaFiscalEletronicaConsumidor>> telas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<TNotaFiscalEletronicaConsumidor*>(w)) telas << t;
        for (const auto& t : telas) delete t.data();
        AmbienteNfe::TearDown();
    }
    // The registered screen of the model with the fixture's sale on its record.
    TNotaFiscalEletronicaConsumidor* abre(bool nfce) {
        RegistraTelasFiscal();
        // The screen reads its settings again before a note: the regime too.
        ArquivoIni ini(ArquivoConfiguracaoFiscal());
        ini.escreve(empresa_, QStringLiteral("crt"), nfce ? QStringLiteral("1") : QStringLiteral("3"));
        if (!ini.grava()) return nullptr;
        auto* tela = qobject_cast<TNotaFiscalEletronicaConsumidor*>(
            CriaFormulario(nfce ? QStringLiteral("TNotaFiscalEletronicaConsumidor") : QStringLiteral("TNotaFiscalEletronica")));
        if (!tela) return nullptr;
        if (nfce) {
            sql(QStringLiteral("update vendadet set sittrib='0102', icms=0, natureza=null"));
            tela_ = nfce_teste::TelaPadrao(tela_.numeroDocumento, tela_.arquivo, tela_.recno);
        }
        tela_.empresa = empresa_;
        RegistroNotaFiscal& r = tela->nota().r;
        nfce_teste::PreencheNota(tela->nota(), tela_);
        r.edtEmitFantasia = tela_.emitFantasia;
        r.edtEmitFone = tela_.emitFone;
        r.EdtClienteFantasia = tela_.clienteBase;
        r.EdtClienteCnpj = tela_.clienteCnpj;
        r.EdtClienteCpf = nfce ? QStringLiteral("12345678909") : QString();
        r.EdtClienteRazaoSocial = nfce ? QStringLiteral("JOSE DA SILVA") : tela_.clienteRazaoSocial;
        r.EdtClienteInscricao = tela_.clienteInscricao;
        r.EdtClienteEndereco = nfce ? QStringLiteral("RUA VELHA") : tela_.clienteEndereco;
        r.EdtClienteNumero = QStringLiteral("10");
        r.EdtClienteBairro = QStringLiteral("CENTRO");
        r.EdtClienteCodigoCidade = nfce ? QStringLiteral("2927408") : tela_.clienteCodigoCidade;
        r.EdtClienteCidade = nfce ? QStringLiteral("SALVADOR") : tela_.clienteCidade;
        r.EdtClienteUf = nfce ? QStringLiteral("BA") : tela_.clienteUf;
        r.EdtClienteCep = nfce ? QStringLiteral("40000-000") : tela_.clienteCep;
        r.EdtClientePais = QStringLiteral("BRASIL");
        r.EdtDataEmissao = tela_.dataEmissao;
        r.CkConsumidorFinal = nfce;
        r.CbIndPress = tela_.indPres;
        r.EdtFreteValor = QStringLiteral("0");
        tela->nota().config = LerConfiguracao(tela->nota().tela(), tela_.empresa);
        tela->nota().config.crt = tela_.crt;
        tela->destinoPdf = pasta_->caminho(QStringLiteral("danfe.pdf"));
        tela->resize(1366, 768);
        tela->show();
        tela->atualizaTela();
        QApplication::processEvents();
        return tela;
    }
    // What the user types into an edit of the screen.
    static void digita(QWidget* tela, const char* nome, const QString& texto) {
        auto* e = tela->findChild<QLineEdit*>(QString::fromLatin1(nome));
        ASSERT_NE(e, nullptr) << nome;
        e->setText(texto);
        Q_EMIT e->textEdited(texto);
    }
    // The company of the sale the screens are opened on.
    QString empresa_ = QStringLiteral("LOJA");
    QByteArray ultimaEnviada() const {
        QByteArray x;
        for (const auto& r : sefaz_->requisicoes())
            if (r.mensagem == u"enviNFe") x = r.xml;
        return x;
    }
};

}  // namespace

// Typed over what the loading filled, the recipient's address, the issuer's
// phone and the observation go out in the note, on either screen (that the
// NF-e's reload of the same movement keeps them is NotaFiscalTest's).
TEST_F(EmissaoPelaTela, CorrecoesDasPaginasDeDadosChegamANota) {
    for (const bool nfce : {true, false}) {
        SCOPED_TRACE(nfce ? "NFC-e" : "NF-e");
        if (!nfce) novaVenda(QStringLiteral("VN-00000002/26"));
        auto* tela = abre(nfce);
        ASSERT_NE(tela, nullptr);
        tela->BtnConfigurarClick();
        digita(tela, "EdtClienteEndereco", QStringLiteral("RUA CORRIGIDA"));
        digita(tela, "edtEmitFone", QStringLiteral("(71) 3222-1111"));
        auto* obs = tela->findChild<QPlainTextEdit*>(QStringLiteral("MemoObservacao"));
        ASSERT_NE(obs, nullptr);
        obs->setPlainText(QStringLiteral("Entregar no portão lateral"));
        if (nfce) {
            auto* dados = tela->findChild<QTabWidget*>(QStringLiteral("PgDados"));
            ASSERT_NE(dados, nullptr);
            dados->setCurrentIndex(1);
            SalvaCaptura(tela, QStringLiteral("nfce-destinatario"));
        }
        tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
        const QByteArray xml = ultimaEnviada();
        ASSERT_FALSE(xml.isEmpty()) << mensagens().toStdString();
        EXPECT_TRUE(xml.contains("<xLgr>RUA CORRIGIDA</xLgr>")) << xml.toStdString();
        EXPECT_TRUE(xml.contains("<fone>7132221111</fone>"));
        EXPECT_TRUE(xml.contains("Entregar no portão lateral"));
        tela->close();
    }
}

// The status line tells each web-service call as it happens: the service's
// status, the sending and the answer of the issue, the cancellation, the
// voiding, and idle again after each.
TEST_F(EmissaoPelaTela, LinhaDeStatusContaCadaChamada) {
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    ini.escreve(QStringLiteral("WebServices"),
                ChaveEnderecoServico(QStringLiteral("NFCe"), QStringLiteral("BA"), 2, ServicoNfe::Inutilizacao), sefaz_->url());
    ASSERT_TRUE(ini.grava());
    auto* tela = abre(true);
    ASSERT_NE(tela, nullptr);
    QList<std::pair<FaseServicoNfe, QString>> vistos;
    const int id = InstalaObservadorServicos([&](TelaFiscal t, FaseServicoNfe f) {
        if (t == TelaFiscal::Nfce) vistos << std::make_pair(f, tela->textoStatus());
    });
    // Taken off whatever way the test ends: it reads this test's screen.
    const std::unique_ptr<void, std::function<void(void*)>> remove(&vistos, [id](void*) { RemoveObservadorServicos(id); });
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    ASSERT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado")) << mensagens().toStdString();
    responde(QStringLiteral("tem certeza que deseja cancelar"), QStringLiteral("SIM"));
    ASSERT_TRUE(CancelarNfce(tela->nota(), true, false, QStringLiteral("Cancelamento por erro de digitacao")))
        << mensagens().toStdString();
    PedidoInutilizacao p;
    p.ano = QDate::currentDate().toString(QStringLiteral("yy"));
    p.inicio = p.fim = QStringLiteral("9");
    p.motivo = QStringLiteral("numero pulado na emissao");
    QByteArray resposta;
    ASSERT_TRUE(InutilizarNumeracao(QStringLiteral("LOJA"), tela_.emitCNPJ, p, resposta)) << resposta.toStdString() << mensagens().toStdString();
    const auto viu = [&](FaseServicoNfe f, const char* texto) {
        for (const auto& [fase, t] : vistos)
            if (fase == f) return t == QString::fromUtf8(texto);
        return false;
    };
    EXPECT_TRUE(viu(FaseServicoNfe::Status, "Verificando Status do serviço aguarde..."));
    EXPECT_TRUE(viu(FaseServicoNfe::Envio, "Enviando dados da NFe..."));
    EXPECT_TRUE(viu(FaseServicoNfe::Retorno, "Recebendo dados da NFe..."));
    EXPECT_TRUE(viu(FaseServicoNfe::Cancelamento, "Enviando cancelamento de NFe..."));
    EXPECT_TRUE(viu(FaseServicoNfe::Inutilizacao, "Enviando pedido de Inutilização..."));
    ASSERT_FALSE(vistos.isEmpty());
    EXPECT_EQ(vistos.last().first, FaseServicoNfe::Ocioso);
    EXPECT_TRUE(tela->textoStatus().isEmpty());
}

// The NFC-e screen's own buttons: the preview (shown by its setting) prints
// without numbering; the complementary note's buttons lead to the refusal
// the authorities give an NFC-e that is not normal, before any number.
TEST_F(EmissaoPelaTela, PreviaEComplementarDaNfce) {
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    ini.escreve(QStringLiteral("LOJA"), QStringLiteral("gerarprevianfe"), QStringLiteral("1"));
    ASSERT_TRUE(ini.grava());
    auto* tela = abre(true);
    ASSERT_NE(tela, nullptr);
    tela->show();
    TImageGen* previa = tela->botao(QStringLiteral("btnVisualizarNfe"));
    ASSERT_NE(previa, nullptr);
    EXPECT_TRUE(previa->isVisible());
    previa->click();
    EXPECT_TRUE(QFileInfo::exists(tela->destinoPdf)) << mensagens().toStdString();
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QString()) << "a preview takes no number";
    EXPECT_TRUE(ultimaEnviada().isEmpty());

    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    ASSERT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado")) << mensagens().toStdString();
    ASSERT_NE(tela->botao(QStringLiteral("ImNotaComplementar")), nullptr);
    ASSERT_NE(tela->botao(QStringLiteral("ImComplementar")), nullptr);
    tela->botao(QStringLiteral("ImNotaComplementar"))->click();
    tela->botao(QStringLiteral("ImComplementar"))->click();
    EXPECT_TRUE(tela->botao(QStringLiteral("DanfEnviarComplementar"))->isEnabled());
    respostas_.pedidos.clear();
    tela->botao(QStringLiteral("DanfEnviarComplementar"))->click();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("a secretaria não autoriza NFC-e complementar")))
        << mensagens().toStdString();
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
    EXPECT_EQ(cabecalho(QStringLiteral("nf")), QStringLiteral("000001"));
}

// A correction letter under 15 characters takes the user to the letter's
// page of the settings panel, and sends nothing.
TEST_F(EmissaoPelaTela, CartaCurtaLevaAPaginaDaCarta) {
    auto* tela = abre(false);
    ASSERT_NE(tela, nullptr);
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado")) << mensagens().toStdString();
    tela->ImCartaDeCorrecaoClick();
    auto* carta = tela->findChild<QPlainTextEdit*>(QStringLiteral("MemoCartaDeCorrecao"));
    ASSERT_NE(carta, nullptr);
    carta->setPlainText(QStringLiteral("curta"));
    tela->BtnSaidaClick();
    auto* geral = tela->findChild<QFrame*>(QStringLiteral("PnGeral"));
    ASSERT_NE(geral, nullptr);
    ASSERT_FALSE(geral->isVisible());
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    EXPECT_TRUE(geral->isVisible());
    auto* dados = tela->findChild<QTabWidget*>(QStringLiteral("PgDados"));
    ASSERT_NE(dados, nullptr);
    EXPECT_EQ(dados->currentWidget()->objectName(), QStringLiteral("TbCartaDeCorrecao"));
    EXPECT_EQ(pedidosDe(QStringLiteral("envEvento")), 0);
}

// The letter typed on the NFC-e screen reaches its create-and-send: for a
// model-65 movement the screen says there is no letter for an NFC-e, for a
// model-55 movement the letter goes to the authority and is kept.
TEST_F(EmissaoPelaTela, CartaDaTelaDaNfcePorModeloDoMovimento) {
    auto* tela = abre(true);
    ASSERT_NE(tela, nullptr);
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    ASSERT_EQ(danfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado")) << mensagens().toStdString();
    const QString texto = QStringLiteral("Endereço de entrega correto: RUA NOVA, 20");
    const struct {
        const char* modelo;
        int cartas;
        const char* mensagem;
    } casos[] = {{"65", 0, "Não existe Carta de Correção para NFC-e!"}, {"55", 1, "Evento registrado e vinculado a NF-e"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        sql(QStringLiteral("update venda set modelo='%1'").arg(QString::fromLatin1(c.modelo)));
        respostas_.pedidos.clear();
        tela->botao(QStringLiteral("ImCartaDeCorrecao"))->click();
        auto* carta = tela->findChild<QPlainTextEdit*>(QStringLiteral("MemoCartaDeCorrecao"));
        ASSERT_NE(carta, nullptr);
        carta->setPlainText(texto);
        tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
        EXPECT_TRUE(respostas_.algumContem(QString::fromUtf8(c.mensagem))) << mensagens().toStdString();
        EXPECT_EQ(pedidosDe(QStringLiteral("envEvento")), c.cartas);
        EXPECT_EQ(valor(QStringLiteral("select count(*) from danfecc where correcao='%1'").arg(texto)),
                  QString::number(c.cartas));
    }
    EXPECT_EQ(valor(QStringLiteral("select danfe from danfecc")), danfe(QStringLiteral("danfe")));
}

// The NF-e settings saved from the screen name the issuer's state, whatever
// the field showed before.
TEST_F(EmissaoPelaTela, ConfiguracaoDaNfeGravaOEstadoDoEmitente) {
    sql(QStringLiteral("update empresa set siglaestado='SC'"));
    tela_.emitUF = QStringLiteral("SC");
    auto* tela = abre(false);
    ASSERT_NE(tela, nullptr);
    tela->AbreConfiguracao(QStringLiteral("LOJA"));
    EXPECT_EQ(tela->findChild<QLineEdit*>(QStringLiteral("cbUF"))->text(), QStringLiteral("SC"));
    respostas_.pedidos.clear();
    tela->findChild<QPushButton*>(QStringLiteral("btnSalvarConfig1"))->click();
    EXPECT_EQ(ArquivoIni(ArquivoConfiguracaoFiscal()).le(QStringLiteral("LOJA"), QStringLiteral("UF")), QStringLiteral("SC"))
        << mensagens().toStdString();
}

// The NF-e settings page's sending group: what is typed is written to the
// file, shown again when the page reads it back, and rules how the result of
// a batch the authority takes for later (103) is asked for: the first wait
// (the authority's average time when adjusted), at most so many queries and
// the pause between two (docs/screenshots/nfe-configuracao-envio.png).
TEST_F(EmissaoPelaTela, EnvioDaNfeDigitadoGravadoLidoEUsado) {
    {
        ArquivoIni ini(ArquivoConfiguracaoFiscal());
        ini.escreve(QStringLiteral("WebServices"),
                    ChaveEnderecoServico(QStringLiteral("NFe"), QStringLiteral("BA"), 2, ServicoNfe::RetAutorizacao),
                    sefaz_->url());
        ASSERT_TRUE(ini.grava());
    }
    const struct {
        bool ajustar;
        int emProcessamento;  // answers 105 before the result
        std::vector<int> esperas;
        const char* status;
    } casos[] = {
        {false, 3, {2000, 1500, 1500}, "Pendente Autorização"},
        {true, 1, {4000, 1500}, "Autorizado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ajustar ? "ajustada" : "aguardar");
        // Each case a sale of its own, on a screen of its own.
        if (c.ajustar) novaVenda(QStringLiteral("VN-00000002/26"));
        auto* tela = abre(false);
        ASSERT_NE(tela, nullptr);
        if (c.ajustar) {
            // "Não preencher qtde em transporte" saved before: the screen left
            // the volume quantity for the person to give.
            EXPECT_EQ(valor(QStringLiteral("select coalesce(transqtde,'') from dadosnf")), QString());
            sql(QStringLiteral("update dadosnf set transqtde='1'"));
        }
        tela->AbreConfiguracao(QStringLiteral("LOJA"));
        tela->findChild<QTabWidget*>(QStringLiteral("PgConfiguracao"))->setCurrentIndex(1);
        auto* ajustar = tela->findChild<QCheckBox*>(QStringLiteral("cbxAjustarAut"));
        auto* transporte = tela->findChild<QCheckBox*>(QStringLiteral("CkTranspQtdeNaoAuto"));
        ASSERT_TRUE(ajustar && transporte);
        ajustar->setChecked(c.ajustar);
        transporte->setChecked(true);
        const std::pair<const char*, const char*> campos[] = {
            {"edtAguardar", "2"}, {"edtTentativas", "3"}, {"edtIntervalo", "1500"}};
        for (const auto& [campo, texto] : campos) digita(tela, campo, QString::fromLatin1(texto));
        if (!c.ajustar) {
            if (auto* grupo = tela->findChild<QWidget*>(QStringLiteral("GbEnvioNfe"))) EmVista(grupo);
            SalvaCaptura(CapturaDaTela(), QStringLiteral("nfe-configuracao-envio"));
        }
        respostas_.pedidos.clear();
        tela->findChild<QPushButton*>(QStringLiteral("btnSalvarConfig1"))->click();
        const ArquivoIni arquivo(ArquivoConfiguracaoFiscal());
        const auto chave = [&arquivo](const char* k) { return arquivo.le(QStringLiteral("LOJA"), QString::fromLatin1(k)); };
        EXPECT_EQ(chave("Aguardar"), QStringLiteral("2")) << mensagens().toStdString();
        EXPECT_EQ(chave("Tentativas"), QStringLiteral("3"));
        EXPECT_EQ(chave("Intervalo"), QStringLiteral("1500"));
        EXPECT_EQ(chave("AjustarAut"), c.ajustar ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(chave("naopreencherqtdetransportadora"), QStringLiteral("1"));

        // Read back: the page shows the file again over whatever it held.
        ajustar->setChecked(!c.ajustar);
        transporte->setChecked(false);
        for (const auto& [campo, texto] : campos) digita(tela, campo, QString());
        tela->AbreConfiguracao(QStringLiteral("LOJA"));
        EXPECT_EQ(ajustar->isChecked(), c.ajustar);
        EXPECT_TRUE(transporte->isChecked());
        for (const auto& [campo, texto] : campos)
            EXPECT_EQ(tela->findChild<QLineEdit*>(QString::fromLatin1(campo))->text(), QString::fromLatin1(texto)) << campo;
        tela->BtnSaidaClick();

        RespostaRoteiro tomado;
        tomado.cStat = 103;
        tomado.tMed = 4;
        sefaz_->roteiro(QStringLiteral("enviNFe"), tomado);
        for (int i = 0; i < c.emProcessamento; ++i) sefaz_->roteiro(QStringLiteral("consReciNFe"), {105});
        const int consultas = pedidosDe(QStringLiteral("consReciNFe"));
        esperas_.clear();
        tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
        EXPECT_EQ(pedidosDe(QStringLiteral("consReciNFe")) - consultas, int(c.esperas.size()));
        EXPECT_EQ(esperas_, c.esperas);
        EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QString::fromUtf8(c.status)) << mensagens().toStdString();
        delete tela;
    }
    // The note authorised by its receipt's answer is stored with that protocol.
    EXPECT_TRUE(danfeNfe(QStringLiteral("xmlx")).contains(QStringLiteral("<cStat>100</cStat>")));
    confereRequisicoes();
}

// A logo file the NF-e settings name but the disk lost is told when the
// settings are read, logged and left blank in the file and on the page; the
// NFC-e screen does not look at it.
TEST_F(EmissaoPelaTela, LogoQueSumiuAvisadoEEmBrancoNaNfe) {
    for (const bool nfce : {true, false}) {
        SCOPED_TRACE(nfce ? "NFC-e" : "NF-e");
        const QString logo = pasta_->caminho(QStringLiteral("logo-que-sumiu.bmp"));
        {
            ArquivoIni ini(ArquivoConfiguracaoFiscal());
            ini.escreve(QStringLiteral("LOJA"), QStringLiteral("LogoMarca"), logo);
            ASSERT_TRUE(ini.grava());
        }
        respostas_.pedidos.clear();
        auto* tela = abre(nfce);
        ASSERT_NE(tela, nullptr);
        tela->AbreConfiguracao(QStringLiteral("LOJA"));
        const QString texto = QStringLiteral("ANA, não foi encontrado o arquivo de logo difinido na configuração para a nota "
                                             "fiscal, favor verificar!\r\nO caminho e arquivo definido é ") +
                              logo + QStringLiteral(", para evitar problemas o sistema irá deixar em branco!");
        int avisos = 0;
        for (const auto& p : respostas_.pedidos)
            if (p.texto == texto) ++avisos;
        EXPECT_EQ(avisos, nfce ? 0 : 1) << mensagens().toStdString();
        EXPECT_EQ(ArquivoIni(ArquivoConfiguracaoFiscal()).le(QStringLiteral("LOJA"), QStringLiteral("LogoMarca")),
                  nfce ? logo : QString());
        EXPECT_EQ(tela->findChild<QLineEdit*>(QStringLiteral("edtLogoMarca"))->text(), nfce ? logo : QString());
        EXPECT_EQ(detalhesLog().filter(QStringLiteral("não foi encontrado o arquivo de logo difinido")).size(), nfce ? 0 : 1);
        delete tela;
    }
}

namespace {

QString TextoDe(QWidget* tela, const char* nome) {
    auto* e = tela->findChild<QLineEdit*>(QString::fromLatin1(nome));
    return e ? e->text() : QStringLiteral("<sem %1>").arg(QString::fromLatin1(nome));
}

}  // namespace

// Opened again as a sale opens them (the movement loaded, then the screen
// shown) after the company was renamed in the register, the NF-e and NFC-e
// screens issue with what was saved for it, nobody saving their settings
// again; the settings page shows the reason and start of the last
// contingency as the file keeps them, and saving the page keeps them
// (docs/screenshots/laptop-1366-nfe-reaberta.png).
TEST_F(EmissaoPelaTela, ReabertasDepoisDeRenomearAEmpresaEmitemSemConfigurar) {
    const QString motivo = QStringLiteral("Queda do provedor de internet na loja");
    const QDateTime inicio(QDate::currentDate().addDays(-2), QTime(9, 30));
    const QString inicioTexto = inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    for (const TelaFiscal t : {TelaFiscal::Nfe, TelaFiscal::Nfce}) {
        ConfiguracaoFiscal c = LerConfiguracao(t, QStringLiteral("LOJA"));
        c.contingenciaMotivo = motivo;
        c.contingenciaDataHora = inicio;
        ASSERT_TRUE(GravarConfiguracao(t, QStringLiteral("LOJA"), c));
    }
    // The workstation works for the company, which the register renames.
    sql(QStringLiteral("create table configgrl (recno int not null auto_increment primary key, EmpresaLocal varchar(15))"));
    sql(QStringLiteral("insert into configgrl (EmpresaLocal) values ('LOJA')"));
    {
        Consulta e(&rede());
        e.setSql(QStringLiteral("select * from empresa where descricao='LOJA'"));
        e.setTabela(QStringLiteral("empresa"));
        ASSERT_TRUE(e.abre());
        e.edita();
        e.define(u"descricao", QStringLiteral("LOJA NOVA"));
        QString falha;
        ASSERT_FALSE(GravaEmpresa(e, QStringLiteral("LOJA"), rede(), &falha).isEmpty()) << falha.toStdString();
        e.cancela();
    }
    empresa_ = QStringLiteral("LOJA NOVA");
    for (const bool nfce : {false, true}) {
        SCOPED_TRACE(nfce ? "NFC-e" : "NF-e");
        if (nfce) {
            novaVenda(QStringLiteral("VN-00000002/26"));
            for (const char* t : {"venda", "vendadet"})
                sql(QStringLiteral("update %1 set empresa='LOJA NOVA' where numero='VN-00000002/26'").arg(QString::fromLatin1(t)));
        }
        respostas_.pedidos.clear();
        auto* tela = abre(nfce);
        ASSERT_NE(tela, nullptr);
        EXPECT_EQ(tela->empresaConfiguracao(), QStringLiteral("LOJA NOVA"));
        EXPECT_EQ(TextoDe(tela, "EdtMotivoContingencia"), motivo);
        EXPECT_EQ(TextoDe(tela, "EdtDataHoraContingencia"), inicioTexto);
        if (!nfce) {
            tela->AbreConfiguracao();
            tela->findChild<QTabWidget*>(QStringLiteral("PgConfiguracao"))->setCurrentIndex(1);
            if (auto* motivoPagina = tela->findChild<QWidget*>(QStringLiteral("EdtMotivoContingencia"))) EmVista(motivoPagina);
            SalvaCaptura(CapturaDaTela(), QStringLiteral("laptop-1366-nfe-reaberta"));
            tela->BtnSaidaClick();
        }
        tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
        EXPECT_EQ(nfce ? danfe(QStringLiteral("autorizacao")) : danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"))
            << mensagens().toStdString();
        EXPECT_FALSE(respostas_.algumContem(QStringLiteral("selecionar o certificado"))) << mensagens().toStdString();
        EXPECT_FALSE(respostas_.algumContem(QStringLiteral("preencher o motivo"))) << mensagens().toStdString();
        EXPECT_EQ(XmllintNfe((nfce ? danfe(QStringLiteral("xmlx")) : danfeNfe(QStringLiteral("xmlx"))).toUtf8()), QString());
        // Saved from the page as it shows them, the reason and start stay.
        tela->AbreConfiguracao();
        tela->findChild<QPushButton*>(QStringLiteral("btnSalvarConfig1"))->click();
        const ConfiguracaoFiscal salva = LerConfiguracao(nfce ? TelaFiscal::Nfce : TelaFiscal::Nfe, QStringLiteral("LOJA NOVA"));
        EXPECT_EQ(salva.contingenciaMotivo, motivo) << mensagens().toStdString();
        EXPECT_EQ(salva.contingenciaDataHora, inicio);
        delete tela;
    }
    confereRequisicoes();
}

// A screen opened on a sale of another company of the group than the
// workstation's issues with that company's settings, the ones its page shows
// and saves: the NF-e in the FS-DA contingency and the NFC-e offline, with
// the reason and start kept for them, never refused for a reason missing
// from the workstation company's settings.
TEST_F(EmissaoPelaTela, ReabertaNaVendaDeOutraEmpresaEmiteComAConfiguracaoDela) {
    proceda().EmpresaPadrao = QStringLiteral("MATRIZ");
    const QString motivo = QStringLiteral("Sem acesso ao servico da secretaria");
    const QDateTime inicio = QDateTime::currentDateTime().addSecs(-3600);
    const struct {
        bool nfce;
        int forma;
        const char* status;
    } casos[] = {{false, 4, "FSDA"}, {true, 8, "NFCEOFFLINE"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        if (c.nfce) novaVenda(QStringLiteral("VN-00000002/26"));
        const TelaFiscal t = c.nfce ? TelaFiscal::Nfce : TelaFiscal::Nfe;
        ConfiguracaoFiscal cfg = LerConfiguracao(t, QStringLiteral("LOJA"));
        cfg.formaEmissao = c.forma;
        cfg.contingenciaMotivo = motivo;
        cfg.contingenciaDataHora = QDateTime(inicio.date(), QTime(inicio.time().hour(), inicio.time().minute()));
        ASSERT_TRUE(GravarConfiguracao(t, QStringLiteral("LOJA"), cfg));
        respostas_.roteiro.clear();
        respostas_.pedidos.clear();
        responde(QStringLiteral("deseja continuar?"), QStringLiteral("SIM"));
        responde(QStringLiteral("deseja sair da contingência?"), QStringLiteral("NAO"));
        auto* tela = abre(c.nfce);
        ASSERT_NE(tela, nullptr);
        EXPECT_EQ(tela->findChild<QComboBox*>(QStringLiteral("cbFormaEmissao"))->currentText(), NomeFormaEmissao(c.forma));
        EXPECT_EQ(TextoDe(tela, "EdtMotivoContingencia"), motivo);
        EXPECT_EQ(TextoDe(tela, "EdtDataHoraContingencia"),
                  cfg.contingenciaDataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
        EXPECT_FALSE(respostas_.algumContem(QStringLiteral("preencher o motivo"))) << mensagens().toStdString();
        ASSERT_EQ(c.nfce ? danfe(QStringLiteral("autorizacao")) : danfeNfe(QStringLiteral("autorizacao")),
                  QString::fromLatin1(c.status))
            << mensagens().toStdString();
        const QString xml = c.nfce ? danfe(QStringLiteral("xmlx")) : danfeNfe(QStringLiteral("xmlx"));
        EXPECT_TRUE(xml.contains(QStringLiteral("<xJust>") + motivo + QStringLiteral("</xJust>"))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("<dhCont>") + cfg.contingenciaDataHora.toString(Qt::ISODate).left(19)))
            << xml.toStdString();
        EXPECT_EQ(XmllintNfe(xml.toUtf8()), QString());
        EXPECT_EQ(Xmlsec1Nfe(xml.toUtf8()), QString());
        delete tela;
    }
}

}  // namespace nfe_teste
