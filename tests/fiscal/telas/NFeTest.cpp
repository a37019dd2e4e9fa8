// The NF-e screen offscreen: registered for the sales screen's NF-e button,
// its create-and-send issues the loaded sale against the tax-authority
// stand-in and the list shows the authorised note (docs/screenshots/
// nfe-autorizada.png when ZELVAR_CAPTURAS names a folder).
#include "fiscal/AmbienteNfe.h"
#include "fiscal/telas/NFCe.h"
#include "formularios/RegistroFormularios.h"
#include "movement/ImpostosItens.h"
#include "platform/ui/DisplayZelvar.h"
#include "schema/EsquemaEnderecos.h"
#include "platform/ui/GradeDados.h"
#include "support/CapturaTela.h"
#include "support/ConferenciaNotaTeste.h"
#include "support/DevolucaoJanela.h"
#include "support/RespostasNaTela.h"

#include <QApplication>
#include <QCheckBox>
#include "platform/ui/ImageGen.h"
#include <QPlainTextEdit>
#include <QLabel>
#include <QComboBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace fiscal;

namespace nfe_teste {

class TelaNfe : public AmbienteNfe {
protected:
    // The registered NF-e screen with the fixture's sale loaded; its DANFE
    // goes to a PDF of the test folder.
    TNotaFiscalEletronica* abreTelaCarregada();
    // The company, the cities and the recipient complete in their
    // registers, as the loading from the database asks them.
    void cadastrosCompletos();
    // The registered screen loaded by the entry the sales screen's NF-e
    // button calls, with its arguments.
    TNotaFiscalEletronica* abrePelaEntradaDaVenda(const QString& cfop);
    // The shop of Bahia sells its product, of the tax code and rate given, to
    // a person of Rio de Janeiro without a state registration: the line as
    // the sales screen enters it for that customer and works out its share.
    void vendaAoConsumidorDoRio(const QString& tributaria, const QString& icms, bool simplesNacional = false);
};

TNotaFiscalEletronica* TelaNfe::abreTelaCarregada() {
    RegistraTelasFiscal();
    auto* tela = qobject_cast<TNotaFiscalEletronica*>(CriaFormulario(QStringLiteral("TNotaFiscalEletronica")));
    if (!tela) return nullptr;
    CarregaTela(tela->nota(), tela_);
    tela->destinoPdf = pasta_->caminho(QStringLiteral("danfe.pdf"));
    return tela;
}

TEST_F(TelaNfe, GerarEmiteAVendaEAListaMostraAutorizada) {
    RegistraTelasFiscal();
    ASSERT_TRUE(EntradaRegistrada(QStringLiteral("TNotaFiscalEletronica"), QStringLiteral("MostrarNotaFiscal")));
    auto* tela = qobject_cast<TNotaFiscalEletronica*>(CriaFormulario(QStringLiteral("TNotaFiscalEletronica")));
    ASSERT_NE(tela, nullptr);
    EXPECT_FALSE(tela->nota().nfce());
    EXPECT_EQ(tela->nota().modelo(), 55);
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Nota Fiscal Eletrônica - NF-e"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dadosnf")), QStringLiteral("1")) << "the invoice-data row once";
    // A line with an entry CFOP on an exit note asks (answered "no": the issue goes on).
    sql(QStringLiteral("update vendadet set natureza='2102'"));
    CarregaTela(tela->nota(), tela_);
    tela->destinoPdf = pasta_->caminho(QStringLiteral("danfe.pdf"));
    tela->resize(1100, 650);
    tela->show();
    QApplication::processEvents();
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"))
        << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    EXPECT_EQ(tela->nota().r.EdtNumeroNF, QStringLiteral("000001"));
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("que não é utilizado para documentos de saída")));
    EXPECT_TRUE(QFileInfo::exists(tela->destinoPdf)) << "the A4 DANFE";
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
    confereRequisicoes();
    auto* grade = tela->findChild<GradeDados*>(QStringLiteral("DbgNFE"));
    ASSERT_NE(grade, nullptr);
    EXPECT_TRUE(tela->nota().Danfe.ativo());
    EXPECT_EQ(tela->nota().Danfe.totalRegistros(), 1);
    SalvaCaptura(tela, QStringLiteral("nfe-autorizada"));
    tela->close();
}

// "Sair e gerar nota fiscal" of the references page (NF-e only): the settings
// pages close and, answered "SIM", the loaded sale is issued as create-and-send
// issues it; another answer issues nothing.
TEST_F(TelaNfe, SairEGerarDasReferenciasEmiteAoResponderSim) {
    auto* tela = abreTelaCarregada();
    ASSERT_NE(tela, nullptr);
    auto* siga = tela->findChild<QPushButton*>(QStringLiteral("ImSigaReferenciadas"));
    ASSERT_NE(siga, nullptr);
    siga->click();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral(", deseja gerar a nota fiscal ao fechar a tela de configuração?")));
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0) << "answered no";
    responde(QStringLiteral("deseja gerar a nota fiscal ao fechar"), QStringLiteral("SIM"));
    siga->click();
    EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"))
        << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
    delete tela;

    TNotaFiscalEletronicaConsumidor nfce;
    EXPECT_EQ(nfce.findChild<QPushButton*>(QStringLiteral("ImSigaReferenciadas")), nullptr) << "the NF-e's own";
}

// The NF-e's own controls: the purpose "Devolução/Retorno" sends a return
// note (finNFe 4), which cites the note it returns.  Citing none, it is
// refused before the number and the screen opens its referenced documents'
// tab; the note returned typed there, the return goes out carrying it.
TEST_F(TelaNfe, DevolucaoEmiteNotaDeFinalidadeDevolucao) {
    auto* tela = abreTelaCarregada();
    ASSERT_NE(tela, nullptr);
    tela->resize(1366, 768);
    tela->show();
    QApplication::processEvents();
    auto* devolucao = tela->findChild<QRadioButton*>(QStringLiteral("RdDevolucao"));
    ASSERT_NE(devolucao, nullptr);
    devolucao->click();
    EXPECT_TRUE(tela->nota().r.RdDevolucao);
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("321 - NF-e de devolução de mercadoria não possui documento fiscal "
                                                      "referenciado")))
        << mensagens().toStdString();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Configurar › Dados › Documentos de Referência")));
    auto* dados = tela->findChild<QTabWidget*>(QStringLiteral("PgDados"));
    ASSERT_NE(dados, nullptr);
    EXPECT_TRUE(tela->findChild<QFrame*>(QStringLiteral("PnGeral"))->isVisible());
    EXPECT_EQ(dados->currentWidget()->objectName(), QStringLiteral("NotaReferenciadas"));
    EXPECT_EQ(tela->nota().r.EdtNumeroNF.trimmed(), QString()) << "no number taken";
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);
    SalvaCaptura(tela, QStringLiteral("nfe-devolucao-sem-referencia"));

    // The note returned, typed on that tab as a person does.
    const QString devolvida = QStringLiteral("29261212345678000195550010000000711000000075");
    tela->findChild<QPushButton*>(QStringLiteral("SpeedButton2"))->click();
    auto* tipo = tela->findChild<QComboBox*>(QStringLiteral("CbRefTipoConhecimento"));
    ASSERT_NE(tipo, nullptr);
    tipo->setCurrentText(QStringLiteral("NF-e"));
    tela->CbRefTipoConhecimentoChange();
    auto* chave = tela->findChild<QLineEdit*>(QStringLiteral("EdtRefChaveAcesso"));
    ASSERT_NE(chave, nullptr);
    EXPECT_TRUE(chave->hasFocus());
    QTest::keyClicks(chave, devolvida);
    tela->findChild<QPushButton*>(QStringLiteral("SpeedButton3"))->click();
    EXPECT_EQ(valor(QStringLiteral("select chvacesso from nfeconhecimento where numero='%1'").arg(tela_.numeroDocumento)),
              devolvida);
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"))
        << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    const QByteArray xml = danfeNfe(QStringLiteral("xmlx")).toUtf8();
    EXPECT_TRUE(xml.contains("<finNFe>4</finNFe>"));
    EXPECT_TRUE(xml.contains("<NFref><refNFe>" + devolvida.toLatin1() + "</refNFe></NFref>")) << xml.toStdString();
    EXPECT_EQ(XmllintNfe(xml), QString());
    confereRequisicoes();
    delete tela;
    TNotaFiscalEletronicaConsumidor nfce;
    EXPECT_EQ(nfce.findChild<QRadioButton*>(QStringLiteral("RdDevolucao")), nullptr) << "the NF-e's own";
    EXPECT_EQ(nfce.findChild<QWidget*>(QStringLiteral("TbExportacao")), nullptr);
}

// The export places and complementary values typed on their pages reach the
// issue; a blank volume quantity opens the transport tab; a return CFOP the
// authority refused, answered "SIM", turns the purpose to return on the
// references tab (docs/screenshots/nfe-valores-complementares.png and
// nfe-devolucao.png).
TEST_F(TelaNfe, PaginasDaNfeEOndeAEmissaoLevaOUsuario) {
    auto* tela = abreTelaCarregada();
    ASSERT_NE(tela, nullptr);
    tela->resize(1100, 650);
    tela->show();
    QApplication::processEvents();
    auto* local = tela->findChild<QLineEdit*>(QStringLiteral("ExportarEdtLocalEmbarq"));
    auto* base = tela->findChild<QLineEdit*>(QStringLiteral("edtBaseCalcIcms"));
    ASSERT_NE(local, nullptr);
    ASSERT_NE(base, nullptr);
    // typed: the text and the edit's signal of a user's change
    for (auto [e, texto] : {std::pair{local, QStringLiteral("PORTO DE SANTOS")}, std::pair{base, QStringLiteral("100,00")}}) {
        e->setText(texto);
        Q_EMIT e->textEdited(texto);
    }
    tela->BtnConfigurarClick();
    if (auto* dadosPagina = tela->findChild<QTabWidget*>(QStringLiteral("PgDados")))
        dadosPagina->setCurrentWidget(tela->findChild<QWidget*>(QStringLiteral("TbComplementar")));
    SalvaCaptura(tela, QStringLiteral("nfe-valores-complementares"));
    const fiscal::TelaNfce t = fiscal::TelaDaNota(tela->nota());
    EXPECT_EQ(t.exportarLocalEmbarque, QStringLiteral("PORTO DE SANTOS"));
    EXPECT_EQ(t.complBaseIcms, QStringLiteral("100,00"));

    auto* geral = tela->findChild<QFrame*>(QStringLiteral("PnGeral"));
    auto* pagina = tela->findChild<QTabWidget*>(QStringLiteral("Page"));
    auto* dados = tela->findChild<QTabWidget*>(QStringLiteral("PgDados"));
    ASSERT_TRUE(geral && pagina && dados);
    sql(QStringLiteral("update dadosnf set TransQtde=null"));
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("O campo quantidade está vazio na aba de dados da transportadora !")));
    EXPECT_TRUE(geral->isVisible());
    EXPECT_EQ(pagina->currentWidget()->objectName(), QStringLiteral("TbTransportadora"));
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);
    sql(QStringLiteral("update dadosnf set TransQtde='1'"));

    tela->BtnSaidaClick();
    sefaz_->defineResposta(QStringLiteral("enviNFe"), [](const RequisicaoRegistrada&, const RespostaRoteiro&) {
        return QByteArrayLiteral("<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                                 "<verAplic>SEFAZ-TESTE</verAplic><cStat>999</cStat><xMotivo>Rejeicao: 100245 CFOP de "
                                 "devolucao em nota de finalidade normal</xMotivo><cUF>29</cUF>"
                                 "<dhRecbto>2026-12-13T10:00:00-03:00</dhRecbto></retEnviNFe>");
    });
    responde(QStringLiteral("habilite a finalidade como Devolução"), QStringLiteral("SIM"));
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("Essa nota está com um CFOP de devolução")));
    EXPECT_TRUE(tela->nota().r.RdDevolucao);
    EXPECT_TRUE(tela->findChild<QRadioButton*>(QStringLiteral("RdDevolucao"))->isChecked());
    EXPECT_TRUE(geral->isVisible());
    EXPECT_EQ(dados->currentWidget()->objectName(), QStringLiteral("NotaReferenciadas"));
    QApplication::processEvents();
    SalvaCaptura(tela, QStringLiteral("nfe-devolucao"));
    tela->close();
}

// The entry's arguments: the long form (six values, then origin, order,
// show flag, observation) and the sales screens' short form (the origin
// right after the recipient) give the same order and flag.
TEST(ArgumentosEntradaNota, FormaLongaECurtaDosBotoesDeVenda) {
    fiscal::ArgumentosNota longa;
    longa.empresa = QStringLiteral("LOJA");
    longa.ordem = QStringLiteral("descricao");
    longa.mostrar = true;
    longa.valores[0] = 12.5;
    const fiscal::ArgumentosNota lida = fiscal::ArgumentosNota::deLista(longa.comoLista());
    EXPECT_EQ(lida.ordem, QStringLiteral("descricao"));
    EXPECT_TRUE(lida.mostrar);
    EXPECT_EQ(lida.valores[0], 12.5);
    const fiscal::ArgumentosNota curta = fiscal::ArgumentosNota::deLista(
        {QStringLiteral("CxNotaFiscal"), QString(), QStringLiteral("LOJA"), QStringLiteral("VN-1/26"), QStringLiteral("5102"),
         QStringLiteral("JOSE"), QStringLiteral("ESTOQUE"), QStringLiteral("recno"), QStringLiteral("S"), QStringLiteral("obs")});
    EXPECT_EQ(curta.cliente, QStringLiteral("JOSE"));
    EXPECT_EQ(curta.origem, QStringLiteral("ESTOQUE"));
    EXPECT_EQ(curta.ordem, QStringLiteral("recno"));
    EXPECT_TRUE(curta.mostrar);
    EXPECT_EQ(curta.observacao, QStringLiteral("obs"));
}

// The road of the sales screen's NF-e button: the registered screen's
// "MostrarNotaFiscal" entry with the arguments that button passes loads the
// sale from the database (company, recipient, lines), and create-and-send
// issues it at the tax-authority stand-in.
void TelaNfe::cadastrosCompletos() {
    sql(QStringLiteral("update empresa set RazaoSocial='EMPRESA TESTE LTDA', fantasia='LOJA TESTE', cnpj='12.345.678/0001-95', "
                       "InscricaoEstadual='123456789', cep='40000-000', telefone='(71) 3333-4444', Cidade='SALVADOR', "
                       "Endereco='RUA DAS FLORES', numero='100', bairro='CENTRO', SpedContadorCnpj='11.222.333/0001-81'"));
    sql(QStringLiteral("create table if not exists cidade (recno int not null auto_increment primary key, cidade varchar(60),"
                       " cidadecodigo varchar(10), uf varchar(2))"));
    sql(QStringLiteral("insert into cidade (cidade, cidadecodigo, uf) values ('SALVADOR','2927408','BA'),"
                       "('SAO PAULO','3550308','SP')"));
    sql(QStringLiteral("delete from cliente where fantasia='CONSUMIDOR'"));
    sql(QStringLiteral("insert into cliente (fantasia, nome, cgc, InscricaoEstadual, endereco, numero, bairro, cidade, uf, cep, "
                       "pais) values ('CONSUMIDOR','CLIENTE TESTE LTDA','11.222.333/0001-81','12345678','AVENIDA BRASIL','10',"
                       "'CENTRO','SAO PAULO','SP','01000-000','BRASIL')"));
}

TNotaFiscalEletronica* TelaNfe::abrePelaEntradaDaVenda(const QString& cfop) {
    sql(QStringLiteral("update venda set natureza='%1'").arg(cfop));
    RegistraTelasFiscal();
    QWidget* formulario = CriaFormulario(QStringLiteral("TNotaFiscalEletronica"));
    auto* tela = qobject_cast<TNotaFiscalEletronica*>(formulario);
    if (!tela) return nullptr;
    tela->destinoPdf = pasta_->caminho(QStringLiteral("danfe.pdf"));
    PedidoEntrada pedido;
    pedido.entrada = QStringLiteral("MostrarNotaFiscal");
    pedido.argumentos = {QStringLiteral("EstoqueSaida"), QString(), QStringLiteral("LOJA"), tela_.numeroDocumento,
                         cfop, QStringLiteral("CONSUMIDOR"), QStringLiteral("ESTOQUE"), QStringLiteral("descricao")};
    ChamaEntrada(formulario, QStringLiteral("TNotaFiscalEletronica"), pedido);
    return tela;
}

void TelaNfe::vendaAoConsumidorDoRio(const QString& tributaria, const QString& icms, bool simplesNacional) {
    cadastrosCompletos();
    ASSERT_TRUE(ExecutaDeclaracao(DeclaracaoDaLista(DeclaracoesEnderecos(), "estado")));
    sql(QStringLiteral("insert into estado (codigo, descricao, icmsvenda, pfcpufdest) values ('BA','BAHIA',19,0),"
                       "('RJ','RIO DE JANEIRO',20,2)"));
    sql(QStringLiteral("update empresa set siglaestado='BA', icmsvendaestadocliente='T', empresasimplesnacional='%1'")
            .arg(simplesNacional ? QStringLiteral("T") : QStringLiteral("F")));
    sql(QStringLiteral("insert into cidade (cidade, cidadecodigo, uf) values ('RIO DE JANEIRO','3304557','RJ')"));
    sql(QStringLiteral("delete from cliente where fantasia='CONSUMIDOR'"));
    sql(QStringLiteral("insert into cliente (fantasia, nome, cpf, contribuinte, endereco, numero, bairro, cidade, uf, Estado, "
                       "cep, pais) values ('CONSUMIDOR','MARIA DA SILVA','123.456.789-09','T','RUA DO CATETE','10','CATETE',"
                       "'RIO DE JANEIRO','RJ','RIO DE JANEIRO','22220-000','BRASIL')"));
    sql(QStringLiteral("update estoque set CobrarIcms='T', tributaria='%1', icms=%2").arg(tributaria, icms));
    sql(QStringLiteral("update vendadet set natureza='6102', sittrib='%1', icms=0, maquina='a3'").arg(tributaria));
    Consulta l(&proceda().ZelvarRede);
    ASSERT_TRUE(AbreSql(l, proceda().ZelvarRede, QStringLiteral("select * from vendadet")));
    l.edita();
    DefinirIcmsCliente(QStringLiteral("LOJA"), QStringLiteral("P1"), true, true, l, QStringLiteral("Venda"),
                       QStringLiteral("CONSUMIDOR"));
    ASSERT_TRUE(l.grava());
    ASSERT_TRUE(CalcularDifalItem(QStringLiteral("vendadet"), l.campo(u"recno").comoTexto()));
}

// The sales screen hands itself over to the NF-e screen as to the NFC-e
// one (the same screen): minimised while the invoice is up, back -- not
// minimised, in front, with the keyboard -- once it has left the screen by
// every road, and not while it was still up, as its close handler did.
TEST_F(TelaNfe, TheSalesScreenComesBackOnceTheInvoiceIsGoneByEveryRoad) {
    cadastrosCompletos();
    sql(QStringLiteral("update venda set natureza='6102'"));
    RegistraTelasFiscal();
    respostas_.roteiro << qMakePair(QStringLiteral("deseja sair da nota fiscal"), QStringLiteral("SIM"));
    const auto ehNota = [](QWidget* w) { return qobject_cast<TNotaFiscalEletronica*>(w) != nullptr; };
    for (const SaidaJanela saida : {SaidaJanela::Botao, SaidaJanela::Esc, SaidaJanela::Fechar}) {
        SCOPED_TRACE(NomeSaida(saida));
        QWidget venda;
        venda.setObjectName(QStringLiteral("EstoqueSaida"));
        venda.showMaximized();
        const DevolucaoVista v = ConfereDevolucao(
            &venda,
            [&] {
                AbreEntrada(QStringLiteral("TNotaFiscalEletronica"), QStringLiteral("MostrarNotaFiscal"),
                            {QStringLiteral("EstoqueSaida"), QString(), QStringLiteral("LOJA"), tela_.numeroDocumento,
                             QStringLiteral("6102"), QStringLiteral("CONSUMIDOR"), QStringLiteral("ESTOQUE"),
                             QStringLiteral("descricao")},
                            true);
            },
            ehNota, saida, QStringLiteral("SelecionarSaida"));
        EXPECT_TRUE(v.boa()) << v.descricao().toStdString()
                             << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
        EXPECT_TRUE(venda.windowState() & Qt::WindowMaximized);
    }
}

TEST_F(TelaNfe, EntradaDaVendaCarregaEEmiteNaAutoridade) {
    cadastrosCompletos();
    auto* tela = abrePelaEntradaDaVenda(QStringLiteral("6102"));
    ASSERT_NE(tela, nullptr);
    const fiscal::RegistroNotaFiscal& r = tela->nota().r;
    EXPECT_EQ(r.EdtNumeroDocumento, tela_.numeroDocumento);
    EXPECT_EQ(r.EdtClienteUf, QStringLiteral("SP"));
    EXPECT_EQ(r.edtEmitCodCidade, QStringLiteral("2927408"));
    EXPECT_EQ(r.EdtOrdem, QStringLiteral("descricao")) << "the sales screen's line order arrives";
    tela->nota().config.crt = QStringLiteral("3");
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"))
        << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
    const QString xml = danfeNfe(QStringLiteral("xmlx"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<xNome>CLIENTE TESTE LTDA</xNome>"))) << "the recipient the loading read";
    EXPECT_TRUE(xml.contains(QStringLiteral("<CNPJ>11222333000181</CNPJ></autXML>"))) << "the accountant as downloader";
    confereRequisicoes();
    delete tela;
}


// A company of another state buys at the counter for its own use: on the
// screen the person ticks the final consumer, makes the operation internal,
// gives the exit date and time and corrects the recipient's state
// registration.  The first try, with the operation as loaded, was refused
// before the number; the second, after the reload the issue makes of the
// movement, carries what was typed, in a
// signed note that the official schema (xmllint) and xmlsec1 accept
// (docs/screenshots/nfe-operacao-consumidor.png, nfe-destinatario-inscricao.png).
TEST_F(TelaNfe, OperacaoEInscricaoCorrigidasNaTelaChegamANotaAssinada) {
    cadastrosCompletos();
    sql(QStringLiteral("update cliente set contribuinte='T' where fantasia='CONSUMIDOR'"));
    sql(QStringLiteral("update vendadet set natureza='5102'"));
    auto* tela = abrePelaEntradaDaVenda(QStringLiteral("5102"));
    ASSERT_NE(tela, nullptr);
    tela->nota().config.crt = QStringLiteral("3");
    tela->resize(1366, 768);
    tela->show();
    QApplication::processEvents();
    auto* consumidor = tela->findChild<QCheckBox*>(QStringLiteral("CkConsumidorFinal"));
    ASSERT_NE(consumidor, nullptr);
    EXPECT_FALSE(consumidor->isChecked()) << "a taxpayer recipient";
    const struct {
        const char* campo;
        QString carregado, digitado;
    } campos[] = {
        {"EdtDestIdDest", QStringLiteral("2"), QStringLiteral("1")},
        {"EdtClienteInscricao", QStringLiteral("12345678"), QStringLiteral("110042490114")},
        {"EdtDataSaida", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
         QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy"))},
        {"EdtHoraSaida", QString(), QStringLiteral("14:30:00")},
    };
    for (const auto& c : campos) {
        auto* e = tela->findChild<QLineEdit*>(QString::fromLatin1(c.campo));
        ASSERT_NE(e, nullptr) << c.campo;
        if (!c.carregado.isEmpty()) EXPECT_EQ(e->text(), c.carregado) << c.campo;
    }

    // The lines' internal CFOP on the interstate operation the loading
    // proposes: refused before the number, as the authority would refuse it.
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("733 - CFOP de operação interna e idDest diferente de 1")))
        << mensagens().toStdString();
    ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QString()) << "no number, no record";
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);

    tela->BtnConfigurarClick();
    auto* dados = tela->findChild<QTabWidget*>(QStringLiteral("PgDados"));
    ASSERT_NE(dados, nullptr);
    dados->setCurrentWidget(tela->findChild<QWidget*>(QStringLiteral("TbOperacao")));
    consumidor->click();
    for (const auto& c : campos) {
        auto* e = tela->findChild<QLineEdit*>(QString::fromLatin1(c.campo));
        // typed: the text and the edit's signal of a user's change
        e->setText(c.digitado);
        Q_EMIT e->textEdited(e->text());
        EXPECT_EQ(e->text(), c.digitado) << c.campo;
    }
    EmVista(consumidor);
    SalvaCaptura(CapturaDaTela(), QStringLiteral("nfe-operacao-consumidor"));
    dados->setCurrentIndex(1);
    EmVista(tela->findChild<QLineEdit*>(QStringLiteral("EdtClienteInscricao")));
    SalvaCaptura(CapturaDaTela(), QStringLiteral("nfe-destinatario-inscricao"));
    tela->BtnSaidaClick();

    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado")) << mensagens().toStdString();
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1);
    // The reload before the second try read the registers again and kept what was typed.
    EXPECT_TRUE(consumidor->isChecked());
    for (const auto& c : campos)
        EXPECT_EQ(tela->findChild<QLineEdit*>(QString::fromLatin1(c.campo))->text(), c.digitado) << c.campo;
    const QByteArray xml = danfeNfe(QStringLiteral("xmlx")).toUtf8();
    const QByteArray saida = QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + "T14:30:00";
    for (const QByteArray& trecho : {QByteArray("<idDest>1</idDest>"), QByteArray("<indFinal>1</indFinal>"),
                                     "<dhSaiEnt>" + saida, QByteArray("<indIEDest>1</indIEDest><IE>110042490114</IE>")})
        EXPECT_TRUE(xml.contains(trecho)) << trecho.toStdString();
    EXPECT_EQ(XmllintNfe(xml), QString());
    EXPECT_EQ(Xmlsec1Nfe(xml), QString());
    confereRequisicoes();
    // The NF-e's sending leaves no progress window over the screen.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->property("zelvarJanelaProgresso").toBool()) << w->windowTitle().toStdString();
    delete tela;
}

// The hand run's note from the screen: the company of Bahia sells to a
// company of São Paulo with the lines' CFOP 5102.  The create-and-send
// refuses it before the number, in the program's dialog over the NF-e
// screen, saying the rule, what it means and where to fix it
// (docs/screenshots/nfe-recusa-cfop-interestadual.png); with the
// interstate code the same sale goes out.
TEST_F(TelaNfe, AnInternalCfopToAnotherStateIsRefusedOverTheScreenBeforeTheNumber) {
    cadastrosCompletos();
    sql(QStringLiteral("update vendadet set natureza='5102'"));
    auto* tela = abrePelaEntradaDaVenda(QStringLiteral("5102"));
    ASSERT_NE(tela, nullptr);
    tela->nota().config.crt = QStringLiteral("3");
    tela->resize(1366, 768);
    tela->show();
    QApplication::processEvents();
    // The message in the program's dialog, as the person sees it over the screen.
    QStringList vistas;
    RespostasNaTela naTela(respostas_, [&](TDisplayZelvar* d) {
        vistas << d->MemoMensagem->toPlainText();
        SalvaCaptura(CapturaDaTela(), QStringLiteral("nfe-recusa-cfop-interestadual"));
    });
    DefineApresentador(&naTela);
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    DefineApresentador(&respostas_);
    ASSERT_FALSE(vistas.isEmpty());
    const QString texto = vistas.last();
    for (const QString& t : {QStringLiteral("[5102], de operação interna"), QStringLiteral("destinatário em SP"),
                             QStringLiteral("733 - CFOP de operação interna e idDest diferente de 1"),
                             QStringLiteral("o CFOP de operação interestadual (6102)")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    EXPECT_EQ(tela->nota().r.EdtNumeroNF.trimmed(), QString()) << "no number taken";
    EXPECT_EQ(danfeNfe(QStringLiteral("autorizacao")), QString());
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);

    sql(QStringLiteral("update vendadet set natureza='6102'"));
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado")) << mensagens().toStdString();
    EXPECT_EQ(tela->nota().r.EdtNumeroNF, QStringLiteral("000001"));
    const QByteArray xml = danfeNfe(QStringLiteral("xmlx")).toUtf8();
    EXPECT_TRUE(xml.contains("<CFOP>6102</CFOP>"));
    EXPECT_EQ(XmllintNfe(xml), QString());
    confereRequisicoes();
    delete tela;
}

// A person of Rio de Janeiro without a state registration, whom the
// customers' register stored as a taxpayer by default, buys from the shop of
// Bahia, whose company takes the ICMS by the customer's state: the loaded
// screen ticks "Consumidor Final", the line has the interstate rate and the
// signed note carries the destination state's share (the internal rate and
// the fund of the states' table) and its totals, valid in the published
// layout and taken by the authority's stand-in, which checks the share.
TEST_F(TelaNfe, AConsumerOfAnotherStateWithoutRegistrationGetsTheDestinationsShare) {
    vendaAoConsumidorDoRio(QStringLiteral("000"), QStringLiteral("18"));
    if (HasFatalFailure()) return;
    EXPECT_EQ(valor(QStringLiteral("select icms from vendadet")), QStringLiteral("12.0000"));
    auto* tela = abrePelaEntradaDaVenda(QStringLiteral("6102"));
    ASSERT_NE(tela, nullptr);
    tela->nota().config.crt = QStringLiteral("3");
    auto* consumidor = tela->findChild<QCheckBox*>(QStringLiteral("CkConsumidorFinal"));
    ASSERT_NE(consumidor, nullptr);
    EXPECT_TRUE(consumidor->isChecked()) << "a person without a state registration pays no ICMS";
    EXPECT_EQ(tela->findChild<QLineEdit*>(QStringLiteral("EdtDestIdDest"))->text(), QStringLiteral("2"));

    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado")) << mensagens().toStdString();
    const QByteArray xml = danfeNfe(QStringLiteral("xmlx")).toUtf8();
    for (const QByteArray& trecho :
         {QByteArray("<idDest>2</idDest>"), QByteArray("<indFinal>1</indFinal>"), QByteArray("<CPF>12345678909</CPF>"),
          QByteArray("<indIEDest>9</indIEDest>"), QByteArray("<pICMS>12.0000</pICMS><vICMS>12.00</vICMS>"),
          QByteArray("<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</vBCFCPUFDest>"
                     "<pFCPUFDest>2.0000</pFCPUFDest><pICMSUFDest>20.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter>"
                     "<pICMSInterPart>100.0000</pICMSInterPart><vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>8.00</vICMSUFDest>"
                     "<vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>"),
          QByteArray("<vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>8.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet>")})
        EXPECT_TRUE(xml.contains(trecho)) << trecho.toStdString() << "\n" << xml.toStdString();
    EXPECT_EQ(XmllintNfe(xml), QString());
    EXPECT_EQ(Xmlsec1Nfe(xml), QString());
    confereRequisicoes();
    delete tela;
}

// The same sale from a Simples Nacional shop, whose register gives the
// regime (the settings name no CRT), of a product of CSOSN 102 (a person
// who pays no ICMS takes no code of credit, rule 600): the line owes the
// destination state nothing, and the signed note, issued through the
// screen, declares no credit and no share, in its line or its totals.  The
// same line of CSOSN 101, which keeps its credit rate, is refused before
// the number.
TEST_F(TelaNfe, ASimplesNacionalShopsNoteToAConsumerOfAnotherStateDeclaresNoShare) {
    vendaAoConsumidorDoRio(QStringLiteral("0101"), QStringLiteral("2.56"), true);
    if (HasFatalFailure()) return;
    // The CSOSN 101 line keeps its credit rate and owes no share.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',icms,ifnull(vicmsufdest,0)+0) from vendadet")),
              QStringLiteral("2.5600|0.0000"));
    {
        auto* tela = abrePelaEntradaDaVenda(QStringLiteral("6102"));
        ASSERT_NE(tela, nullptr);
        tela->nota().config.crt.clear();
        tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
        EXPECT_TRUE(respostas_.algumContem(QStringLiteral("está com o CSOSN [101], que a secretaria rejeita na NF-e a "
                                                          "destinatário que não é contribuinte do ICMS")))
            << mensagens().toStdString();
        EXPECT_EQ(tela->nota().r.EdtNumeroNF.trimmed(), QString()) << "no number taken";
        EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0);
        delete tela;
    }
    // The product and its line corrected to CSOSN 102.
    sql(QStringLiteral("update estoque set tributaria='0102', icms=0"));
    sql(QStringLiteral("update vendadet set sittrib='0102', icms=0"));
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',icms,ifnull(vicmsufdest,0)+0) from vendadet")),
              QStringLiteral("0.0000|0.0000"));
    auto* tela = abrePelaEntradaDaVenda(QStringLiteral("6102"));
    ASSERT_NE(tela, nullptr);
    tela->nota().config.crt.clear();
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado")) << mensagens().toStdString();
    const QByteArray xml = danfeNfe(QStringLiteral("xmlx")).toUtf8();
    for (const QByteArray& trecho :
         {QByteArray("<CRT>1</CRT>"), QByteArray("<idDest>2</idDest>"), QByteArray("<indFinal>1</indFinal>"),
          QByteArray("<indIEDest>9</indIEDest>"), QByteArray("<CFOP>6102</CFOP>"), QByteArray("<tpEmis>1</tpEmis>"),
          QByteArray("<CSOSN>102</CSOSN>")})
        EXPECT_TRUE(xml.contains(trecho)) << trecho.toStdString() << "\n" << xml.toStdString();
    for (const QByteArray& ausente :
         {QByteArray("ICMSUFDest"), QByteArray("vICMSUFDest"), QByteArray("vFCPUFDest"), QByteArray("pCredSN")})
        EXPECT_FALSE(xml.contains(ausente)) << ausente.toStdString() << "\n" << xml.toStdString();
    if (const QString pasta = PastaCapturas(); !pasta.isEmpty()) {
        QFile f(pasta + QStringLiteral("/nfe-simples-consumidor-rj.xml"));
        if (f.open(QIODevice::WriteOnly)) f.write(xml);
    }
    EXPECT_EQ(XmllintNfe(xml), QString());
    EXPECT_EQ(Xmlsec1Nfe(xml), QString());
    confereRequisicoes();
    delete tela;
}

// Who pays the freight, the buyer's presence and the substitute's state
// registration, chosen on the screen, reach the note; typed freight shared
// by three lines goes in cents with the rest on the last.  What was sent
// validates against the official schema (the stand-in checks it) and its
// signature verifies with the xmlsec1 tool, not only with our own verifier.
TEST_F(TelaNfe, FreteIndPresEIestDaTelaChegamANota) {
    linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 1, 10, QStringLiteral("000"));
    linha(tela_.numeroDocumento, QStringLiteral("venda"), QStringLiteral("P1"), 1, 10, QStringLiteral("000"));
    sql(QStringLiteral("update vendadet set icms=12, natureza='6102' where natureza is null or natureza=''"));
    // The movement's total holds its three lines.
    sql(QStringLiteral("update venda set total=120 where recno=") + tela_.recno);
    auto* tela = abreTelaCarregada();
    ASSERT_NE(tela, nullptr);
    tela->nota().r.EdtFreteValor = QStringLiteral("10,00");
    tela->resize(1366, 768);
    tela->show();
    QApplication::processEvents();
    auto* destinatario = tela->findChild<QRadioButton*>(QStringLiteral("rdTipoFrete1"));
    auto* presenca = tela->findChild<QComboBox*>(QStringLiteral("CbIndPress"));
    auto* iest = tela->findChild<QLineEdit*>(QStringLiteral("edtEmitIESubstituicao"));
    ASSERT_TRUE(destinatario && presenca && iest);
    destinatario->click();
    presenca->setCurrentText(QStringLiteral("Presencial"));
    iest->setText(QStringLiteral("123.456.789"));
    Q_EMIT iest->textEdited(iest->text());
    tela->BtnConfigurarClick();
    if (auto* dados = tela->findChild<QTabWidget*>(QStringLiteral("PgDados")))
        dados->setCurrentWidget(tela->findChild<QWidget*>(QStringLiteral("TbOperacao")));
    SalvaCaptura(tela, QStringLiteral("nfe-operacao"));
    tela->BtnSaidaClick();

    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"))
        << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    confereRequisicoes();
    const QString x = danfeNfe(QStringLiteral("xmlx"));
    for (const char* trecho : {"<modFrete>1</modFrete>", "<indPres>1</indPres>", "<IEST>123456789</IEST>"})
        EXPECT_TRUE(x.contains(QString::fromLatin1(trecho))) << trecho;
    EXPECT_EQ(x.count(QStringLiteral("<vFrete>3.33</vFrete>")), 2) << x.toStdString();
    EXPECT_EQ(x.count(QStringLiteral("<vFrete>3.34</vFrete>")), 1);
    EXPECT_TRUE(x.contains(QStringLiteral("<vFrete>10.00</vFrete>")));

    const QByteArray guardado = x.toUtf8();
    const qsizetype ini = guardado.indexOf("<NFe"), fim = guardado.indexOf("</NFe>") + 6;
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("nfe.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(guardado.mid(ini, fim - ini));
    f.close();
    QProcess xmlsec;
    xmlsec.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--insecure"),
                                             QStringLiteral("--enabled-key-data"), QStringLiteral("x509"),
                                             QStringLiteral("--id-attr:Id"),
                                             QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"), f.fileName()});
    ASSERT_TRUE(xmlsec.waitForFinished(30000));
    EXPECT_EQ(xmlsec.exitCode(), 0) << xmlsec.readAllStandardError().toStdString();
    delete tela;
}


// The other kinds from the screen's own controls: the preview button (shown
// by its setting) prints without sending; after the issue, the letter button
// and its text send a correction letter, and the complementary buttons with
// the list's choose button send a complementary note citing the first one.
TEST_F(TelaNfe, PreviaCartaDeCorrecaoEComplementarPelosBotoesDaTela) {
    ArquivoIni ini(ArquivoConfiguracaoFiscal());
    ini.escreve(QStringLiteral("LOJA"), QStringLiteral("gerarprevianfe"), QStringLiteral("1"));
    ASSERT_TRUE(ini.grava());
    auto* tela = abreTelaCarregada();
    ASSERT_NE(tela, nullptr);
    tela->resize(1366, 768);
    tela->show();
    QApplication::processEvents();
    tela->AbreConfiguracao();
    tela->BtnSaidaClick();
    TImageGen* previa = tela->botao(QStringLiteral("btnVisualizarNfe"));
    ASSERT_NE(previa, nullptr);
    ASSERT_TRUE(previa->isVisible()) << "shown by its setting";
    previa->click();
    EXPECT_TRUE(QFileInfo::exists(tela->destinoPdf)) << "the preview";
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 0) << "a preview sends nothing";
    QFile::remove(tela->destinoPdf);

    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    ASSERT_EQ(danfeNfe(QStringLiteral("autorizacao")), QStringLiteral("Autorizado"))
        << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    const QString chave = danfeNfe(QStringLiteral("danfe")).left(44);

    // Correction letter.
    tela->botao(QStringLiteral("ImCartaDeCorrecao"))->click();
    auto* carta = tela->findChild<QPlainTextEdit*>(QStringLiteral("MemoCartaDeCorrecao"));
    ASSERT_NE(carta, nullptr);
    EXPECT_TRUE(tela->findChild<QRadioButton*>(QStringLiteral("RdNotaCartaDeCorrecao"))->isChecked());
    EXPECT_EQ(tela->findChild<QTabWidget*>(QStringLiteral("PgDados"))->currentWidget()->objectName(),
              QStringLiteral("TbCartaDeCorrecao"));
    carta->setPlainText(QStringLiteral("Endereço correto: RUA B, 20"));
    SalvaCaptura(tela, QStringLiteral("nfe-carta-correcao"));
    EXPECT_EQ(tela->nota().r.RdgTpEmissao, 2);
    tela->acoes.value(QStringLiteral("btnCriarEnviar"))();
    ASSERT_EQ(pedidosDe(QStringLiteral("envEvento")), 1) << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|',danfe,correcao,nseqevento) from danfecc")),
              danfeNfe(QStringLiteral("danfe")) + QStringLiteral("|Endereço correto: RUA B, 20|1"));
    EXPECT_EQ(pedidosDe(QStringLiteral("enviNFe")), 1) << "a letter builds no note";

    // Complementary note: refused while the kind is normal, then chosen in the list.
    const QString registroCompletada = danfeNfe(QStringLiteral("concat_ws('|',recno,notafiscal,danfe,autorizacao,md5(xmlx))"));
    tela->findChild<QRadioButton*>(QStringLiteral("RdNotaNormal"))->click();
    respostas_.pedidos.clear();
    tela->botao(QStringLiteral("ImComplementar"))->click();
    EXPECT_TRUE(respostas_.algumContem(QStringLiteral("o modo de emissão está definido para normal")));
    tela->botao(QStringLiteral("ImNotaComplementar"))->click();
    EXPECT_TRUE(tela->findChild<QRadioButton*>(QStringLiteral("RdNotaComplementar"))->isChecked());
    EXPECT_FALSE(tela->botao(QStringLiteral("btnCriarEnviar"))->isVisible()) << "sent from the list's choose button";
    const std::pair<const char*, const char*> valores[] = {
        {"edtBaseCalcIcms", "100,00"}, {"edtValoricms", "18,00"}, {"EdtTotalNota", "100,00"}};
    for (const auto& [nome, texto] : valores) {
        auto* e = tela->findChild<QLineEdit*>(QString::fromLatin1(nome));
        ASSERT_NE(e, nullptr) << nome;
        e->setText(QString::fromLatin1(texto));
        Q_EMIT e->textEdited(e->text());
    }
    SalvaCaptura(tela, QStringLiteral("nfe-complementar"));
    tela->botao(QStringLiteral("ImComplementar"))->click();
    TImageGen* escolher = tela->botao(QStringLiteral("DanfEnviarComplementar"));
    ASSERT_TRUE(escolher->isEnabled());
    escolher->click();
    ASSERT_EQ(pedidosDe(QStringLiteral("enviNFe")), 2) << respostas_.pedidos.value(respostas_.pedidos.size() - 1).texto.toStdString();
    const auto pedidos = sefaz_->requisicoes();
    QByteArray complementar;
    for (const auto& r : pedidos)
        if (r.mensagem == u"enviNFe") complementar = r.xml;
    EXPECT_TRUE(complementar.contains("<finNFe>2</finNFe>")) << complementar.left(2000).toStdString();
    EXPECT_TRUE(complementar.contains("<refNFe>" + chave.toLatin1() + "</refNFe>")) << "cites the completed note";
    EXPECT_FALSE(tela->findChild<QRadioButton*>(QStringLiteral("RdNotaComplementar"))->isChecked()) << "back to normal";
    confereRequisicoes();
    // A note of its own beside the completed one, whose record stays as it was.
    const QStringList registros = banco().consulta(QStringLiteral(
        "select concat_ws('|',recno,notafiscal,danfe,autorizacao,md5(xmlx)) from danfe where tiponfcnfe='NFE' order by recno"));
    ASSERT_EQ(registros.size(), 2);
    EXPECT_EQ(registros[0], registroCompletada);
    const QString chaveComplementar = registros[1].section(u'|', 2, 2).left(44);
    EXPECT_NE(chaveComplementar, chave);
    EXPECT_EQ(registros[1].section(u'|', 1, 1).toLongLong(), registroCompletada.section(u'|', 1, 1).toLongLong() + 1);
    EXPECT_TRUE(complementar.contains("Id=\"NFe" + chaveComplementar.toLatin1() + '"'));
    EXPECT_EQ(tela->nota().r.EdtNumeroNF.toLongLong(), registroCompletada.section(u'|', 1, 1).toLongLong())
        << "the screen stays on the movement's note";
    delete tela;
}

// Voiding on the NF-e screen proposes the NF-e's model.
TEST_F(TelaNfe, InutilizacaoPropoeOModelo55) {
    auto* tela = abreTelaCarregada();
    ASSERT_NE(tela, nullptr);
    tela->acoes.value(QStringLiteral("btnInutilizar"))();
    auto* modelo = tela->findChild<QLineEdit*>(QStringLiteral("EdInutilizaModelo"));
    ASSERT_NE(modelo, nullptr);
    EXPECT_EQ(modelo->text(), QStringLiteral("55"));
    delete tela;
}

}  // namespace nfe_teste
